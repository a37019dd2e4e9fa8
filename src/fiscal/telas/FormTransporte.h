#pragma once
// The CT-e and MDF-e desks: the list of the company's transport documents,
// its filter panel, and creating, storing and deleting a document.  The two
// desks differ only where the kind says (table, columns, searches); the
// record rules, the filter statement and the delete are the fiscal area's
// (fiscal/DocumentosTransporte.h).

#include "fiscal/DocumentosTransporte.h"
#include "platform/db/Consulta.h"

#include <QWidget>

#include <functional>

class GradeDados;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormTransporte : public QWidget {
    Q_OBJECT
public:
    explicit TFormTransporte(fiscal::TipoTransporte tipo, QWidget* pai = nullptr);
    ~TFormTransporte() override;

    fiscal::TipoTransporte tipo() const { return tipo_; }

    // The handlers of the buttons (public: the tests press them).
    void FormShow();
    void DanfFiltroOnClick();
    void FiltroSigaClick();
    void CancelaFiltroClick();
    void btnIncluirClick();
    void btnSalvarDetalheClick();
    void BtCancelarClick();
    void ImExcluirClick();
    void SelecionarSaidaClick();
    void saidageral();
    void DBEDataHoraEmissaoDblClick();

    Consulta Lista;  // `Danfe11` / `DanfeMdfe`
    GradeDados* DbgNFE = nullptr;
    QWidget* PnEscolherNota = nullptr;
    QWidget* PnFiltro = nullptr;
    QComboBox* NotaFiscalStatus = nullptr;
    QComboBox* NotaFiscalEmpresa = nullptr;
    QLineEdit* NotaFiscalNumero = nullptr;
    QLineEdit* EdtChaveAcesso = nullptr;
    QLineEdit* EmissaoInicio = nullptr;
    QLineEdit* EmissaoFim = nullptr;
    QLabel* Status = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // Runs a handler of the desk: a silent abort ends it quietly; any other
    // error is shown and logged as "MDFe-ERRO" with its class and text, and
    // never leaves the desk.
    void Protegido(const std::function<void()>& acao);
    void abreLista(const QString& sql);
    bool teclaLista(int tecla, Qt::KeyboardModifiers mods);
    bool enterLista();
    void pesquisaColuna(const QString& campo);
    void antesGravar(Consulta& c);
    void escondePaineis();

    fiscal::TipoTransporte tipo_;
    bool mostrado_ = false;
};

class TFormCTe : public TFormTransporte {
    Q_OBJECT
public:
    explicit TFormCTe(QWidget* pai = nullptr) : TFormTransporte(fiscal::TipoTransporte::CTe, pai) {}
};

class TFormMDFe : public TFormTransporte {
    Q_OBJECT
public:
    explicit TFormMDFe(QWidget* pai = nullptr) : TFormTransporte(fiscal::TipoTransporte::MDFe, pai) {}
};

// Registers both desks in place of the stock menu's stand-ins.
void RegistraTelasTransporte();
