#pragma once
// TDefineCarne, "Definição do Formato do Carnê Pré-Impresso": the 28 fields of
// the four coupons of a pre-printed booklet sheet as labels over a picture of
// the sheet; the user drags them to their places and narrows or widens them
// by their right edge; saving writes the workstation's `configcarne` row.

#include "printing/LayoutCarne.h"
#include "printing/telas/EditorLayout.h"

#include <QWidget>

#include <functional>

class QFrame;
class QLineEdit;

class TDefineCarne : public QWidget, public EditorLayout {
public:
    explicit TDefineCarne(QWidget* pai = nullptr);

    QPushButton* Calcular;
    QLineEdit *PapelAlt, *PapelLargura;
    QFrame* ModeloNotaFiscal;
    // The items' places and widths and the paper as shown now.
    LayoutCarne::Layout layoutAtual() const;

    // Reads the layout again from the row.
    void carregaLayout();
    void GravarClick() override;
    void ImprimirClick();
    // How the test print reaches the booklet report (through the form
    // registry by default).
    std::function<void()> mostraImpressao;

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool filtraFolha(QEvent* evento);
    // The sheet's height being dragged by its bottom edge.
    bool folha_ = false;
};

// Registers the editor with the form registry (TDefineCarne: shown without
// blocking).
void RegistraDefineCarne();
