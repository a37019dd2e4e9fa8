#pragma once
// "Promoções": the promotions of the group above, the products of the
// selected one below (products/Promocoes.h).
#include "platform/db/Consulta.h"

#include <QDialog>

class GradeDados;
class QGroupBox;
class QLineEdit;
class QPushButton;

class TPromocoesTela : public QDialog {
    Q_OBJECT
public:
    explicit TPromocoesTela(QWidget* pai = nullptr);
    ~TPromocoesTela() override;

    // Opens the 50 newest promotions and shows the screen.
    void Mostra(bool modal = true);

    void BtIncluirClick();
    void BtGravarClick();
    void BtExcluirClick();
    void BtCancelarClick();
    void FiltroOffClick();
    void FiltroSigaClick();
    void FiltroAnularClick();
    // F3 on the header's company and on the item's code.
    void EmpresaF3();
    void ProdutoF3();

    Consulta ArqPromo, ArqPromoDet;
    GradeDados *DbgPromo = nullptr, *DbgPromoDet = nullptr;
    QPushButton *BtIncluir = nullptr, *BtGravar = nullptr, *BtExcluir = nullptr, *BtCancelar = nullptr,
                *FiltroOff = nullptr, *BtSaida = nullptr;
    QGroupBox* PnFiltro = nullptr;
    QLineEdit *FiltroNome = nullptr, *FiltroInicioDe = nullptr, *FiltroInicioAte = nullptr, *FiltroFimDe = nullptr,
              *FiltroFimAte = nullptr;
    // Which grid "Incluir" and "Excluir" work on.
    bool AlvoItens = false;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void abreItens();
    void preparaGrades();
    QString empresa() const;
    QString nome() const;
    // The focus on the header grid or on its cell editor.
    bool focoNoCabecalho() const;
};

void RegistraTelaPromocoes();
