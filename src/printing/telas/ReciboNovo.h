#pragma once
// The payment receipt and the promissory notes of a document's instalments:
// what the finance lists of the sales screen and of the payables and
// receivables screen print.

#include "printing/BaixaRecibo.h"

#include <QDate>
#include <QDialog>
#include <QString>

#include <functional>

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Consulta;
class Relatorio;

// The payment receipt of the finance entries marked in the workstation's
// marks table (TabelaMarca, scratch database): a customer receipt
// ("Recebemos de ") for receivables, a supplier or employee receipt ("Eu, ")
// for payables and commissions ("1", "3", "5", "6").  Late fine and interest
// are added to open entries; printing can settle the open receivables in one
// transaction ("Dar Baixa Automaticamente") and prints the template
// "recibofinanceirofast-17012017".
class TReciboNovo : public QDialog {
public:
    explicit TReciboNovo(QWidget* pai = nullptr);

    // Sets the receipt up and shows it modally; false, after the message,
    // when the party is not registered (the form is then closed).
    bool MontaRecibo(const QString& nome, const QString& tipo);
    // The set-up alone (tests, and the step before exec).
    bool prepara(const QString& nome, const QString& tipo);

    QLineEdit *RcPrincipal, *EdMulta, *RcMulta, *EdJuros, *RcJuros, *RcTaxas, *RcOutros, *RcProtesto, *RcTotal, *RcCheque;
    QLabel *RcValor, *RcNumero, *RcNotaFiscal, *RcData, *RcRodape, *RcImagem;
    QPlainTextEdit* RcCorpo;
    QCheckBox *CkBaixaAutomatica, *CkDadosCliente;
    QPushButton *BtPreview, *BtImprimir, *BtRecalcular, *BtTotal, *BtSair;

    QString ReciboNome, ReciboTipo, ReciboDocumento;
    bool ReciboVarios = false;
    bool fornecedor() const { return fornecedor_; }
    bool bloqueado() const { return bloqueado_; }

    // Total and text again from the fields.
    void Recalcular();
    // Leaving "% Multa" and "% Juros".
    void SaiMulta();
    void SaiJuros();
    // "&Preview" (imprimir false) and "&Imprimir": settles, fills the data
    // module and runs the template; false when nothing was printed.
    bool Emite(bool imprimir);
    // How the template runs: ImprimeFastReport by default ("S" preview, "P" print).
    std::function<bool(const QString& modelo, const QString& titulo, const QString& modo)> executa;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    QString blocoCliente() const;
    double valor(const QLineEdit* e) const;
    void escreve(QLineEdit* e, double v);
    std::vector<ReciboFinanceiro::Entrada> entradas_;
    double principal_ = 0;
    QDate hoje_;  // the server's date when the receipt was set up
    bool fornecedor_ = false, bloqueado_ = false;
};

// One note per instalment of a document.
struct NotaPromissoria {
    QString numero;           // the instalment's document ("VN-.../24-F01")
    QString emitente, documentoEmitente, enderecoEmitente;
    QString empresa;          // the payee, the company's full name
    QString documentoEmpresa, enderecoEmpresa;
    QDate vencimento, dataDocumento;
    QString dia, mes, ano;    // of the due date: "05", "Março", "2024"
    double valor = 0;
    QString extenso;          // the value in words
};

namespace TRelNotaPromissoria {
// The notes of the instalments of `numero` (the document itself or its
// instalments "numero-…" of the company, every company when empresa is
// empty; receivables "2" and "4", in due-date order).  The payee is the
// company's row (empresa.descricao), or configgeral without a company.
std::vector<NotaPromissoria> MontaNotaPromissoria(const QString& empresa, const QString& numero);
// The notes as the rows of one statement, in the columns the template reads
// (documento, valorreal, cliente, datadocumento, diavencimento ...).
QString SqlNotas(const std::vector<NotaPromissoria>& notas);
// Opens `linhas` on the notes and loads the template into the report.
bool PreparaNotas(Relatorio& relatorio, Consulta& linhas, const std::vector<NotaPromissoria>& notas);
// Runs the template "relgennotapromissoria-17012017" over the notes: the
// preview by default, "P" prints.
bool ImprimeNotaPromissoria(const std::vector<NotaPromissoria>& notas, const QString& modo = QString());
}  // namespace TRelNotaPromissoria

// Installs the two as the sales screen's printers (MontaReciboGancho and
// NotaPromissoriaGancho of movement/FinanceiroMovimento.h), which reach them
// without including this header, and registers TReciboNovo (entry
// "MontaRecibo": the party's name and the entry kind) with the form registry.
void RegistraTelasRecibos();
