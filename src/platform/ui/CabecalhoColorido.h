#pragma once
// A grid's column titles in chosen colours, centred, with one column that can
// stand out.  Painted by hand because the grid models do not carry header
// colours.

#include <QColor>
#include <QHeaderView>

class CabecalhoColorido : public QHeaderView {
    Q_OBJECT
public:
    explicit CabecalhoColorido(QWidget* pai = nullptr);

    void defineCores(const QColor& fundo, const QColor& texto);
    void defineDestaque(int coluna, const QColor& fundo, const QColor& texto);

    QColor fundoDaColuna(int coluna) const { return coluna == destaque_ ? fundoDestaque_ : fundo_; }
    QColor textoDaColuna(int coluna) const { return coluna == destaque_ ? textoDestaque_ : texto_; }

protected:
    void paintSection(QPainter* pintor, const QRect& area, int coluna) const override;

private:
    QColor fundo_, texto_, fundoDestaque_, textoDestaque_;
    int destaque_ = -1;
};
