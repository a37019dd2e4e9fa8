/*
 * Declares two Qt windows whose widgets are public pointers that start out null, while the working
 * data stays private. The transfer dialog is loaded by MostraTransferencia or Prepara, which take
 * the same four strings, and its outcome is read back through resultado(). The joining form keeps
 * its rows in a query reached through VendaTmp() and turns its fields into a FiltroUniao through
 * filtro().
 */
#pragma once
// The transfer dialog ("Transferência de Produtos"), the joining form ("Unir
// movimentação") and the copy of a movement: thin windows over
// movement/TransferenciaMovimento.h, movement/UniaoMovimento.h and
// movement/ClonarMovimento.h.
#include "movement/TransferenciaMovimento.h"
#include "movement/UniaoMovimento.h"

#include <QDialog>
#include <QWidget>

// Forward declarations are enough here because the classes below hold these types by pointer or
// reference; code that uses their members must include the full headers.
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class GradeDados;
class Consulta;

class TEstoqueMovimentoTransferencia : public QDialog {
    Q_OBJECT
public:
    explicit TEstoqueMovimentoTransferencia(QWidget* pai = nullptr);
    ~TEstoqueMovimentoTransferencia() override;
    // Prepares the dialog for the movement and shows it modally.
    void MostraTransferencia(const QString& tipoNome, const QString& sqlItens, const QString& recno,
                             const QString& empresa);
    // The same without showing it (tests and the screenshot).
    bool Prepara(const QString& tipoNome, const QString& sqlItens, const QString& recno, const QString& empresa);
    void CbEmpresaTransfereChange();
    void TransfereSigaClick();
    // Hands out a reference into the dialog, so copy the result if it has to outlive the window.
    const ResultadoTransferencia& resultado() const { return resultado_; }

    QComboBox *CbEmpresaTransfere = nullptr, *CbEmpresaEntrada = nullptr;
    QLineEdit *EdClienteSaida = nullptr, *EdFornecedorEntrada = nullptr, *CfopTransfere = nullptr;
    QLabel *LbEmpresaTransfere = nullptr, *LbClienteSaida = nullptr, *LbEmpresaEntrada = nullptr,
           *LbFornecedorEntrada = nullptr;
    QProgressBar *Etapa = nullptr, *Progresso = nullptr;
    QPushButton *BtSiga = nullptr, *BtSaida = nullptr;

protected:
    // Qt calls this just for objects on which this dialog was installed as an event filter.
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Captura(bool cliente);
    bool SaidaDbEdit(QLineEdit* edit, const QString& tabela);
    MovimentoTransferir movimento_;
    QList<PresetTransferencia> presets_;
    ResultadoTransferencia resultado_;
};

class TNotaFiscalUnica : public QWidget {
    Q_OBJECT
public:
    explicit TNotaFiscalUnica(QWidget* pai = nullptr);
    ~TNotaFiscalUnica() override;
    void BtUnirVendaCapturaClick();
    void BtUnirVendaExcluirClick();
    void BtUnirVendaSigaClick();
    void BtCancelarClick();
    FiltroUniao filtro() const;
    // Dereferences vendaTmp_, which starts out null, so it may be called only once that pointer
    // has been set.
    Consulta& VendaTmp() { return *vendaTmp_; }

    QLineEdit *EdUnirVendaCliente = nullptr, *EdUnirVendaInicio = nullptr, *EdUnirVendaFim = nullptr;
    QComboBox* CbUniaoEmpresa = nullptr;
    QListWidget* CkUniaoVendaTipo = nullptr;
    QCheckBox *CkJuntarProdutoIgual = nullptr, *CkSocomcupom = nullptr;
    GradeDados* DbgUnirVenda = nullptr;
    QPushButton *BtUnirVendaCaptura = nullptr, *BtUnirVendaExcluir = nullptr, *BtUnirVendaSiga = nullptr,
                *BtCancelar = nullptr, *BtUnirVendaSaida = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void filtroEditavel(bool editavel);
    void reabre();
    Consulta* vendaTmp_ = nullptr;
};

void RegistraTelasSatelites();
