#pragma once
// A grid's column titles in chosen colours, centred, with one column that can
// stand out.  Painted by hand because the grid models do not carry header
// colours.  A column is never narrower than its title, nor than a date, a
// time or a date-time it shows (the model's ModeloConsulta::PapelTextoMaisLargo),
// when the titles come or change: a screen that sets the widths itself keeps
// them at least larguraMinima().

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
    // The width a column needs to show its whole title.
    int larguraTitulo(int coluna) const;
    // The width a column needs to show its whole title and a whole value of
    // a kind whose text is as wide whatever the value (a date-time is never
    // cut to "16/12/2026 ...").
    int larguraMinima(int coluna) const;

    void setModel(QAbstractItemModel* modelo) override;
    void reset() override;

protected:
    void paintSection(QPainter* pintor, const QRect& area, int coluna) const override;

private:
    void cabeTitulos(int primeira, int ultima);

    QColor fundo_, texto_, fundoDestaque_, textoDestaque_;
    int destaque_ = -1;
};
