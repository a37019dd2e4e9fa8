#pragma once
// The cash-register printing object: one per print, never shown.  The
// movement screen's print dispatcher makes one, calls NotaVenda (or one of
// the receipt layouts directly) and lets it go; whatever path the print
// takes, the object puts the printed customer name back and closes its
// data sets when it ends, so a receipt never carries another sale's
// customer and no print leaves data sets open behind it.
//
// Text receipts are built by printing/RecibosTermicos.h and sent here: the
// thermal members through the memo printer (ImprimeMemo, kind "Bematech -
// MP4200TH", size 7), the 7 cm coil raw through ImprimeDos.  The
// consumer-note printer of the workstation serves this print only: the
// program's printer is put back when it ends.
//
// A layout registered by name (RegistraLayoutCaixa) runs instead of the
// built-in one of that name; a paper kind without a layout logs and tells
// the user the receipt was not printed.

#include "platform/db/Consulta.h"

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TCaixaImpressao;

// A receipt layout of another part.  From NotaVenda it runs on the loaded
// printing object (its data sets open, the document's tables, company and
// number in its fields) with the dispatch row's one argument; called
// directly by the sales screen, on a fresh object with the caller's
// arguments in order.  A null layout unregisters the name.
using LayoutCaixa = std::function<void(TCaixaImpressao& caixa, const QStringList& argumentos)>;
void RegistraLayoutCaixa(const QString& nome, LayoutCaixa layout);
bool LayoutCaixaRegistrado(const QString& nome);

// Fills the movement screens' hooks (movement/ImpressaoCaixaGancho.h): each
// call makes its own printing object.
void RegistraTelasCaixa();

class TCaixaImpressao {
public:
    // Reads the workstation's settings (FormCreate).
    TCaixaImpressao();
    ~TCaixaImpressao();
    TCaixaImpressao(const TCaixaImpressao&) = delete;
    TCaixaImpressao& operator=(const TCaixaImpressao&) = delete;

    // Loads the document and prints it in the layout the workstation's paper
    // selects, as many copies as configured; the print ends with FormClose.
    void NotaVenda(const QString& TabelaMovimento, const QString& TabelaItens, const QString& Empresa,
                   const QString& Numero, const QString& Modo, QWidget* FormOrigem, double ValorTroco,
                   const QString& PapelForcado, const QString& TabelaFinanceiro, const QString& TituloDocumento);

    // The receipt layouts the sales screen may call directly; they read
    // their data themselves.  One call, one copy.
    void TermicaBobina4200_48col_7pixs(const QString& titulo, const QString& tabelaMovimento, const QString& tabelaItens,
                                       const QString& empresa, const QString& numero,
                                       const QString& modoFinanceiro = QString(), const QString& vazio = QString());
    void TermicaBobina4200_48col_7pixs2L(const QString& titulo, const QString& tabelaMovimento,
                                         const QString& tabelaItens, const QString& empresa, const QString& numero,
                                         const QString& modoFinanceiro = QString(), const QString& vazio = QString());
    void Termica48Desc2linhas(const QString& titulo, const QString& tabelaMovimento, const QString& tabelaItens,
                              const QString& empresa, const QString& numero, const QString& modo = QString(),
                              const QString& tabelaFinanceiro = QStringLiteral("recpag"));
    void ImprimirBobina7cm(const QString& titulo, const QString& tabelaMovimento, const QString& tabelaItens,
                           const QString& empresa, const QString& numero);
    // The raw coil receipts: ImprimeDos (the 46- and 12 cm coils), the raw
    // printer (16 cm and the exchange-line coil) or the parallel port.
    void ImprimirBobina(const QString& titulo, const QString& tabelaMovimento, const QString& tabelaItens,
                        const QString& empresa, const QString& numero);
    void ImprimirBobina12cm(const QString& titulo, const QString& tabelaMovimento, const QString& tabelaItens,
                            const QString& empresa, const QString& numero);
    void ImprimirBobina16();
    void ImprimirBobinaDiretoImpressora(const QString& titulo);
    // "CaixaMI" or "CaixaCI"; any other variant prints nothing.
    void ImprimirBobina12cmSemBarra(const QString& variante);
    // The 41-column thermal receipt (the object stays open) and the generic
    // printer's 48-column receipt (two copies with the term when asked).
    void TermicaBobina4200_41col_8pixs(const QString& titulo, const QString& tabelaMovimento,
                                       const QString& tabelaItens, const QString& empresa, const QString& numero,
                                       const QString& tabelaFinanceiro = QString());
    void Generica48Desc2linhas(const QString& titulo, const QString& tabelaMovimento, const QString& tabelaItens,
                               const QString& empresa, const QString& numero, const QString& modo = QString(),
                               const QString& tabelaFinanceiro = QString());
    // The letter-width receipts, straight to the raw printer.
    void ImprimirCartaRapido(const QString& titulo);
    void ImprimirCartaRapidoComprimida(const QString& titulo, const QString& numero);
    // The Epson TM-T20 receipt, the credit-card slip (it only fills the
    // buffer; the dispatch prints it per copy) and the 10 cm raw coil (only
    // for the kind "Caixa").
    void ImprimirEpsonT20(const QString& tipo, const QString& tabelaMovimento, const QString& tabelaItens,
                          const QString& empresa, const QString& numero);
    void ImprimirBobinaCartao(const QString& tipo, const QString& tabelaMovimento, const QString& tabelaItens,
                              const QString& empresa, const QString& numero);
    void ImprimirBobina10Cm(const QString& tipo);
    // The dispatch note (empty title) or the custody note ("Custódia") of a
    // sale: the cash A4 note turned into a list of goods, from the caller's
    // header and line queries.  Copies above 1 print; else the mode runs.
    void ImpNotaExpedicao(const QString& sqlCabecalho, const QString& sqlLinhas, const QString& modo, double quantidade,
                          int copias, const QString& numeroTexto, const QString& titulo);
    // The cash A4 note of the document NotaVenda loaded: previewed, or
    // printed without a dialog when more than one copy is configured.
    void ImprimirNotaA4();
    // The customer's acknowledgement of the debt through its template, printed
    // at once; due date, value and limit print as given.
    void FastReconhecimentoDivida(const QString& numero, const QString& cliente, const QString& vencimento,
                                  const QString& valor, const QString& limite, const QString& impressora,
                                  const QString& = QString());
    // The counter receipt through its template ("termica48caixa29112017") on
    // the report data module, printed at once on the consumer-note printer,
    // `copias` copies; then the acknowledgement when a listed form paid.  The
    // title selector "caixa" or "balcao" takes the workstation's title.
    void BalcaoFastReportImp(const QString& titulo, const QString& tabelaMovimento, const QString& tabelaItens,
                             const QString& empresa, const QString& numero,
                             const QString& tabelaFinanceiro = QStringLiteral("recpag"), const QString& = QString(),
                             double troco = 0, int copias = 1);
    // Runs a template (ImprimeFastReport); tests record the run instead.
    std::function<bool(const QString& modelo, const QString& titulo, const QString& titulo2, const QString& modo,
                       const QString& nomeTablet, int copias)>
        imprimeModelo;
    // The filled note and its copies instead of the report runner (tests).
    std::function<void(class TCaixaSimplesA4& nota, int copias)> notaA4Gancho;
    // The service order's voucher, called directly by the sales screen.
    void BobinaComprovanteServico(const QString& numero, const QString& empresa);
    // Appends the debt acknowledgement term to FormProceda->MemoApoio.
    void ImprimirReconhecimentoDivida(const QString& numero, const QString& cliente, const QString& = QString(),
                                      const QString& = QString(), const QString& = QString(),
                                      const QString& layout = QString(), const QString& = QString());

    // Puts the printed customer name back and closes the data sets; runs by
    // itself when the object goes, and is harmless twice.
    void FormClose();

    // The data sets NotaVenda loads (the layouts of other parts read them).
    Consulta VendaX, VendaDetX, Cliente, RecPag, ConfigBalMaq;

    // Settings (FormCreate) and the print's values.
    QString TextoObsOrcamento;
    QString ClienteAnterior;
    bool ImprimirRazaoSocial = false;
    int Vias = 1;
    QWidget* FormOrigem = nullptr;
    double ValorTroco = 0;
    QString TabelaMovimento, TabelaItens, Empresa, Numero, TabelaFinanceiro, TituloDocumento;

    // Where the lines go; the defaults print (ImprimeMemo, ImprimeDos "P",
    // a real pause).  Tests put their own in.
    std::function<void(const QStringList& linhas, const QString& tipo, int fonte)> imprimeMemo;
    std::function<void(const QStringList& linhas)> imprimeDos;
    std::function<void(int milissegundos)> pausa;
    // One raw job: to the program's printer (`porta` empty) or to the
    // parallel port's device.  A printer that does not open loses the job
    // with a log row and a message; the program goes on.
    std::function<void(const QStringList& linhas, const QString& porta)> imprimeBruto;
    QString portaParalela = QStringLiteral("/dev/lp0");
    // The A5 note, filled, instead of the print (tests read it).
    std::function<void(class TNSimplesA5& nota)> a5Gancho;

    // The dispatch row the last NotaVenda took (0 before one).
    int LinhaDespachada() const { return linhaDespachada_; }

private:
    struct DocumentoCaixa documento() const;
    void imprimeBuffer();
    void naoDisponivel(const QString& papel, const QString& layout);
    void imprimeA5();
    int linhaDespachada_ = 0;
    bool momentoFixo_ = false;  // a sale's copies are being printed: keep their moment
    bool fechado_ = true;
};
