#pragma once
// TDefineCarne, "Definição do Formato do Carnê Pré-Impresso": the 28 fields of
// the four coupons of a pre-printed booklet sheet as labels over a picture of
// the sheet; the user drags them to their places and narrows or widens them
// by their right edge; saving writes the workstation's `configcarne` row.

#include "printing/LayoutCarne.h"

#include <QHash>
#include <QPoint>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class TDefineCarne : public QWidget {
public:
    explicit TDefineCarne(QWidget* pai = nullptr);

    QPushButton *Gravar, *Calcular, *Imprimir, *Sair, *Help;
    QLabel *LbAtualizado, *Status, *PosicaoObjeto, *Tamanho;
    QLineEdit *PapelAlt, *PapelLargura;
    QFrame* ModeloNotaFiscal;
    QLabel* item(const QString& nome) const { return itens_.value(nome); }
    // The items' places and widths and the paper as shown now.
    LayoutCarne::Layout layoutAtual() const;
    bool alterado() const { return alterado_; }

    // Reads the layout again from the row.
    void carregaLayout();
    void GravarClick();
    void ImprimirClick();
    // How the test print reaches the booklet report (through the form
    // registry by default).
    std::function<void()> mostraImpressao;

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool filtraItem(QLabel* l, QEvent* evento);
    bool filtraFolha(QEvent* evento);
    void mostraAtualizado(const QDateTime& quando);
    QHash<QString, QLabel*> itens_;
    bool alterado_ = false;
    bool fechado_ = false;
    // The drag under way: the label, where it was grabbed, and whether it is
    // a resize by the right edge; or the sheet's height by its bottom edge.
    QLabel* arrasto_ = nullptr;
    QPoint pega_;
    bool redimensiona_ = false;
    bool folha_ = false;
};

// Registers the editor with the form registry (TDefineCarne: shown without
// blocking).
void RegistraDefineCarne();
