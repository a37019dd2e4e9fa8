/*
 * Prints a sale's receipt at the till in the layout that the paper kind, the movement table and
 * the till's title select. NotaVenda drives a run: it stores the document's keys in the object,
 * opens the queries, asks the dispatch table for a row and calls that row's layout for the copies.
 * Text layouts build their lines and pass them, some through the shared MemoApoio buffer, to
 * replaceable print functions; the A4 and A5 notes fill report components instead. FormClose ends
 * a run and puts back the global customer name that the run changed.
 */
#include "printing/telas/CxCaixaImp.h"

#include "common/telas/ImpressaoRelatorio.h"
#include "common/telas/RotinasImpressao.h"
#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Impressoras.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "platform/db/Citacao.h"
#include "movement/ImpressaoCaixaGancho.h"
#include "platform/db/Conexao.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/EntregaJanela.h"
#include "printing/DadosRelatorio.h"
#include "printing/DespachoCaixa.h"
#include "printing/ImpressaoMovimento.h"
#include "printing/LinhasRecibo.h"
#include "platform/rawprint/RAWPrinter.h"
#include "printing/RecibosTermicos.h"
#include "printing/telas/Executores.h"
#include "printing/telas/NotasVenda.h"
#include "schema/CarregaConfigLocal.h"
#include "schema/CarregaConfiguracao.h"

#include <QScopeGuard>
#include <QApplication>
#include <QHash>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace {

// Held in a function so that the table is built on first use, whatever the order in which other
// parts of the program register their layouts at start-up.
QHash<QString, LayoutCaixa>& Layouts() {
    static QHash<QString, LayoutCaixa> layouts;
    return layouts;
}

// The workstation's consumer-note printer for one print: the program's
// printer comes back when the print ends (the old way made it the default
// for good, so every later report went to the receipt printer).
class ImpressoraDaNota {
public:
    // A blank name leaves the current printer alone. The old name is read before the change, and
    // trocou_ records whether the change was accepted, so the destructor restores nothing that was
    // not switched. Nested objects undo in reverse order: BalcaoFastReportImp inside NotaVenda
    // goes back to NotaVenda's printer first, then that one to the program's.
    explicit ImpressoraDaNota(const QString& nome) {
        if (nome.trimmed().isEmpty()) return;
        anterior_ = ImpressoraCorrente();
        trocou_ = DefineImpressoraCorrente(nome.trimmed());
    }
    ~ImpressoraDaNota() {
        if (trocou_) DefineImpressoraCorrente(anterior_);
    }

private:
    QString anterior_;
    bool trocou_ = false;
};

// Shows the wait cursor for the life of the object. Override cursors stack in Qt, so one restore
// must match one set; ativo_ keeps that pairing. Where the application object is not a
// QApplication, or there is none, the cursor is left untouched.
class CursorEspera {
public:
    CursorEspera() {
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            ativo_ = true;
        }
    }
    ~CursorEspera() {
        if (ativo_) QApplication::restoreOverrideCursor();
    }

private:
    bool ativo_ = false;
};

}  // namespace

// Registering a name again replaces its layout, and an empty function takes the name out of the
// table, which brings a built-in layout of that name back into use in NotaVenda.
void RegistraLayoutCaixa(const QString& nome, LayoutCaixa layout) {
    if (layout)
        Layouts().insert(nome, std::move(layout));
    else
        Layouts().remove(nome);
}

// Connects the sale screens to this printing through two global hooks. Each call works on a
// TCaixaImpressao of its own, so no query or document key passes from one print to the next, and
// its destructor closes the queries.
void RegistraTelasCaixa() {
    NotaVendaGancho = [](const PedidoNotaVenda& p) {
        TCaixaImpressao caixa;
        caixa.NotaVenda(p.TabelaMovimento, p.TabelaItens, p.Empresa, p.Numero, p.Modo, p.FormOrigem, p.ValorTroco,
                        p.PapelForcado, p.TabelaFinanceiro, p.TituloDocumento);
    };
    LayoutCaixaGancho = [](const QString& layout, const QStringList& a) {
        TCaixaImpressao caixa;
        // A missing argument reads as an empty text, so a short list is accepted; the numeric
        // conversions below then give 0.
        const auto arg = [&a](int i) { return a.value(i); };
        // The four built-in layouts are tested before the registered ones here, while NotaVenda
        // looks in the registered table first. Registering one of these four names therefore
        // changes NotaVenda but not a direct call through this hook.
        if (layout == u"TermicaBobina4200_48col_7pixs") {
            caixa.TermicaBobina4200_48col_7pixs(arg(0), arg(1), arg(2), arg(3), arg(4), arg(5), arg(6));
            return true;
        }
        if (layout == u"ImpNotaExpedicao") {
            caixa.ImpNotaExpedicao(arg(0), arg(1), arg(2), arg(3).toDouble(), arg(4).toInt(), arg(5), arg(6));
            return true;
        }
        if (layout == u"BobinaComprovanteServico") {
            caixa.BobinaComprovanteServico(arg(0), arg(1));
            return true;
        }
        if (layout == u"TermicaBobina4200_41col_8pixs") {
            caixa.TermicaBobina4200_41col_8pixs(arg(0), arg(1), arg(2), arg(3), arg(4), arg(5));
            return true;
        }
        // The other directly called layouts belong to other parts of the
        // printing; they run when registered under their name.
        const auto it = Layouts().constFind(layout);
        // False tells the caller that no layout has this name. True means that a layout was
        // called, not that paper came out.
        if (it == Layouts().constEnd()) return false;
        (*it)(caixa, a);
        return true;
    };
}
bool LayoutCaixaRegistrado(const QString& nome) { return Layouts().contains(nome); }

// The print functions are set before the check on FormProceda, so they exist even when the program
// object does not; the queries then have no connection and the settings keep their declared
// defaults. A caller may replace a function afterwards to send the output elsewhere, or empty it:
// the layouts test the functions before calling them.
TCaixaImpressao::TCaixaImpressao()
    : VendaX(FormProceda ? &FormProceda->ZelvarRede : nullptr, QStringLiteral("VendaX")),
      VendaDetX(FormProceda ? &FormProceda->ZelvarRede : nullptr, QStringLiteral("VendaDetX")),
      Cliente(FormProceda ? &FormProceda->ZelvarRede : nullptr, QStringLiteral("Cliente")),
      RecPag(FormProceda ? &FormProceda->ZelvarRede : nullptr, QStringLiteral("RecPag")),
      ConfigBalMaq(FormProceda ? &FormProceda->ZelvarLocal : nullptr, QStringLiteral("ConfigBalMaq")) {
    // A receipt that did not print has been told to the cashier, with the printer's name, by the routine.
    imprimeMemo = [](const QStringList& linhas, const QString& tipo, int fonte) { (void)ImprimeMemo(tipo, fonte, &linhas); };
    imprimeDos = [](const QStringList& linhas) { (void)ImprimeDocumentoDos(linhas); };
    pausa = [](int ms) { EsperaMilissegundos(ms); };
    imprimeModelo = [](const QString& modelo, const QString& titulo, const QString& titulo2, const QString& modo,
                       const QString& nomeTablet, int copias) {
        return ImprimeFastReport(modelo, titulo, titulo2, QString(), nullptr, modo, nomeTablet, copias);
    };
    // Without a port the lines go to the default printer, which is read again for this job. With a
    // port, a temporary printer object is made whose name is the prefix followed by the port. The
    // title takes Numero at the moment of printing, not of construction.
    imprimeBruto = [this](const QStringList& linhas, const QString& porta) {
        if (!FormProceda) return;
        const QString titulo = QStringLiteral("Cupom ") + Numero;
        if (porta.isEmpty()) {
            FormProceda->PrintDos.LerImpressoraPadrao();
            ImprimeLinhasBrutas(FormProceda->PrintDos, linhas, titulo);
            return;
        }
        TRAWPrinter paralela;
        paralela.PrinterName = PrefixoArquivoImpressora + porta;
        ImprimeLinhasBrutas(paralela, linhas, titulo);
    };
    if (!FormProceda) return;
    // A switch of this workstation: the configuration editor keeps it with
    // the till's options, not among the network's.
    ImprimirRazaoSocial = TemConfigLocal(QStringLiteral("imprimerazaosocial"));
    // The table name goes into the statement unquoted, so it must pass as an identifier first.
    // When the table has no row or the query fails, the observation text and the number of copies
    // stay as declared.
    Consulta q(&FormProceda->ZelvarLocal);
    if (IdentificadorSqlValido(TabelaConfigGrl) &&
        AbreSql(q, FormProceda->ZelvarLocal,
                QStringLiteral("select ObsOrcamento,caixaviasvenda from ") + TabelaConfigGrl + QStringLiteral(" limit 0,1"),
                false) &&
        q.ativo() && !q.vazio()) {
        TextoObsOrcamento = q.campo(u"ObsOrcamento").comoTexto();
        Vias = ViasConfiguradas(q.campo(u"caixaviasvenda").comoTexto());
    }
}

TCaixaImpressao::~TCaixaImpressao() { FormClose(); }

// Called at the end of NotaVenda and again by the destructor. The queries may be closed
// repeatedly, but the customer name is put back once per run: fechado_ keeps the second call from
// overwriting a name set since then with the old one.
void TCaixaImpressao::FormClose() {
    if (!fechado_) {
        ClienteImpressao = ClienteAnterior;
        fechado_ = true;
    }
    VendaX.fecha();
    VendaDetX.fecha();
    Cliente.fecha();
    RecPag.fecha();
    ConfigBalMaq.fecha();
}

// Runs one sale's print from start to end. The parameters are copied into the object first,
// because layouts such as ImprimirBobina16 and the A4 note take no document keys and read them, or
// the opened queries, from there.
void TCaixaImpressao::NotaVenda(const QString& tabelaMovimento, const QString& tabelaItens, const QString& empresa,
                                const QString& numero, const QString& modo, QWidget* formOrigem, double valorTroco,
                                const QString& papelForcado, const QString& tabelaFinanceiro,
                                const QString& tituloDocumento) {
    if (!FormProceda) return;
    // Whatever happens below, the print ends closed.
    struct Fecha {
        // Its destructor runs on each way out of the function. Being declared before the printer
        // and cursor objects, it is destroyed after them: the cursor comes back first, then the
        // printer, then the queries close.
        TCaixaImpressao* c;
        ~Fecha() { c->FormClose(); }
    } fecha{this};
    // The name is saved before fechado_ is cleared, since clearing it is what allows FormClose to
    // write the saved name back.
    ClienteAnterior = ClienteImpressao;
    fechado_ = false;

    FormOrigem = formOrigem;
    const ImpressoraDaNota impressora(ConfigLocal.ImpressoraNotaConsumidor);
    ValorTroco = valorTroco;
    ModoImpressao = modo;
    const CursorEspera cursor;

    // Lower case here, because the dispatch condition below receives this stored name and not the
    // caller's spelling.
    TabelaMovimento = tabelaMovimento.toLower();
    TabelaItens = tabelaItens.toLower();
    Empresa = empresa;
    Numero = numero;
    TabelaFinanceiro = tabelaFinanceiro;
    TituloDocumento = tituloDocumento;
    Conexao& rede = FormProceda->ZelvarRede;
    const QStringList chaves{QStringLiteral("empresa"), QStringLiteral("numero")};
    const QStringList valores{empresa, numero};
    // A table name that is not a valid identifier leaves its query closed. The reads below treat a
    // closed query like an empty one, so the run goes on with empty texts instead of stopping.
    if (IdentificadorSqlValido(TabelaMovimento)) AbreTabela(VendaX, rede, TabelaMovimento, QStringLiteral("*"), chaves, valores);
    if (IdentificadorSqlValido(TabelaItens)) AbreTabela(VendaDetX, rede, TabelaItens, QStringLiteral("*"), chaves, valores);
    const QString clienteVenda = VendaX.ativo() && !VendaX.vazio() ? VendaX.campo(u"cliente").comoTexto() : QString();
    const QString empresaVenda = VendaX.ativo() && !VendaX.vazio() ? VendaX.campo(u"empresa").comoTexto() : QString();
    AbreSql(Cliente, rede, QStringLiteral("select * from cliente where Fantasia=") + Aspas(clienteVenda));
    // Finds the receivables by the start of their document: sale "1234" searches for "1234%",
    // which takes in instalments numbered "1234/1" and "1234/2". The company comes from the sale's
    // row and not from the parameter, so a sale that was not found searches with an empty company.
    AbreSql(RecPag, rede,
            QStringLiteral("select * from recpag where Documento like ") + Aspas(numero + u'%') +
                QStringLiteral(" and empresa=") + Aspas(empresaVenda));
    if (IdentificadorSqlValido(TabelaCfBalcao))
        AbreSql(ConfigBalMaq, FormProceda->ZelvarLocal, QStringLiteral("select * from ") + TabelaCfBalcao);

    // A CPF typed at the counter means that the consumer was identified there, and
    // ClienteImpressao is left as it stands. Without one the customer registered on the sale takes
    // its place until FormClose restores the saved name.
    const ConsumidorBalcao balcao = LeConsumidorBalcao();
    if (balcao.cpf.isEmpty()) {
        ClienteImpressao = Cliente.ativo() && !Cliente.vazio() ? Cliente.campo(u"fantasia").comoTexto() : QString();
        // Shown by the executor when it fails; the receipts print the name
        // from ClienteImpressao, not from this copy.
        if (IdentificadorSqlValido(TabelaCfBalcao))
            (void)ExecutaSqlLocal(QStringLiteral("update ") + TabelaCfBalcao + QStringLiteral(" set cliente=") +
                                  Aspas(ClienteImpressao));
    }

    // Gathers what the choice of layout depends on. The forced paper travels beside the
    // workstation's own paper kind, so the dispatch table and not this function decides between
    // them.
    CondicaoDespacho condicao;
    condicao.caixaPapel = ConfigLocal.CaixaPapel;
    condicao.papelForcado = papelForcado;
    condicao.tabelaMovimento = TabelaMovimento;
    condicao.caixaPapelOrdemServico = ConfigModulo.CaixaPapelOrdemServico;
    condicao.tituloCaixa = ConfigLocal.TituloCaixa;
    const LinhaDespacho& linha = EscolheLinhaDespacho(condicao);
    linhaDespachada_ = linha.numero;

    // The row's argument is usually handed to the layout as it is. Two markers stand for values
    // known only now: "@titulo" becomes the document title of this call and "@tituloCaixa" the
    // title configured for the till.
    QString argumento = linha.argumento;
    if (argumento == u"@titulo") argumento = tituloDocumento;
    else if (argumento == u"@tituloCaixa") argumento = ConfigLocal.TituloCaixa;
    // With two copies configured, a row that honours copies runs the layout twice and another row
    // runs it once. A count of zero on a row that honours copies prints nothing.
    const int vezes = linha.vias ? Vias : 1;
    // Used for the log and the message alone; the layout has already been chosen.
    const QString papel = papelForcado.trimmed().isEmpty() ? ConfigLocal.CaixaPapel : papelForcado;

    if (linha.layout.isEmpty()) {
        naoDisponivel(papel, QString());
        return;
    }
    // Every copy of one sale shows the same moment: the server's clock is read
    // once for the run, not again by a layout between two copies.
    DataServidor();
    // Taken just after DataServidor and written back before each pass below, so a layout that
    // changes DataHoraAtual can't shift the time on the next copy. While momentoFixo_ is set,
    // ImprimirBobina16 and ImprimirCartaRapido don't read the clock themselves; the guard clears
    // it on the early return too.
    const QString momento = DataHoraAtual;
    momentoFixo_ = true;
    const auto solta = qScopeGuard([this] { momentoFixo_ = false; });
    for (int i = 0; i < vezes; ++i) {
        DataHoraAtual = momento;
        // The tests compare the row's layout name exactly, letter case included, so a name in the
        // dispatch table must match one here or a registered one. A registered layout receives
        // this object and a list holding just the argument; the document's keys are in the
        // object's fields.
        const QString& l = linha.layout;
        // A layout registered under the row's name runs instead of the built-in one.
        if (const auto it = Layouts().constFind(l); it != Layouts().constEnd())
            (*it)(*this, QStringList{argumento});
        else if (l == u"TermicaBobina4200_48col_7pixs")
            TermicaBobina4200_48col_7pixs(argumento, TabelaMovimento, TabelaItens, empresa, numero, linha.financeiro);
        else if (l == u"TermicaBobina4200_48col_7pixs2L")
            TermicaBobina4200_48col_7pixs2L(argumento, TabelaMovimento, TabelaItens, empresa, numero, linha.financeiro);
        else if (l == u"Termica48Desc2linhas")
            Termica48Desc2linhas(argumento, TabelaMovimento, TabelaItens, empresa, numero, modo, tabelaFinanceiro);
        else if (l == u"ImprimirBobina7cm")
            ImprimirBobina7cm(argumento, TabelaMovimento, TabelaItens, empresa, numero);
        else if (l == u"NSimplesA5")
            imprimeA5();
        else if (l == u"ImprimirBobina")
            ImprimirBobina(argumento, TabelaMovimento, TabelaItens, empresa, numero);
        else if (l == u"ImprimirBobina12cm")
            ImprimirBobina12cm(argumento, TabelaMovimento, TabelaItens, empresa, numero);
        else if (l == u"ImprimirBobina16")
            ImprimirBobina16();
        else if (l == u"ImprimirBobinaDiretoImpressora")
            ImprimirBobinaDiretoImpressora(argumento);
        else if (l == u"ImprimirBobina12cmSemBarra")
            ImprimirBobina12cmSemBarra(argumento);
        else if (l == u"TermicaBobina4200_41col_8pixs")
            TermicaBobina4200_41col_8pixs(argumento, TabelaMovimento, TabelaItens, empresa, numero, linha.financeiro);
        else if (l == u"ImprimirNotaA4") {
            // The calling screen is minimised while the note's preview is
            // up, and maximised again once it has left the screen.
            EntregaJanela entrega(FormOrigem, Qt::WindowMaximized);
            ImprimirNotaA4();
        } else if (l == u"ImprimirCartaRapido")
            ImprimirCartaRapido(argumento);
        else if (l == u"ImprimirCartaRapidoComprimida")
            ImprimirCartaRapidoComprimida(argumento,
                                          VendaX.ativo() && !VendaX.vazio() ? VendaX.campo(u"numero").comoTexto() : QString());
        else if (l == u"ImprimirEpsonT20")
            ImprimirEpsonT20(QStringLiteral("Caixa"), TabelaMovimento, TabelaItens, empresa, numero);
        else if (l == u"ImprimirBobina10Cm")
            ImprimirBobina10Cm(QStringLiteral("Caixa"));
        else if (l == u"ImprimirBobinaCartao") {
            // The slip is built once and printed once per copy.
            if (i == 0) ImprimirBobinaCartao(QStringLiteral("Caixa"), TabelaMovimento, TabelaItens, empresa, numero);
            // ImprimirBobinaCartao fills the buffer but does not print. Passes after the first
            // send the same buffer again, so nothing in the loop may change MemoApoio between
            // copies.
            if (imprimeMemo) imprimeMemo(FormProceda->MemoApoio, TipoImpressoraCartao, 7);
        } else if (l == u"BalcaoFastReportImp")
            BalcaoFastReportImp(argumento, TabelaMovimento, TabelaItens, empresa, numero, QStringLiteral("recpag"), QString(),
                                ValorTroco, Vias);
        else if (l == u"Generica48Desc2linhas")
            Generica48Desc2linhas(argumento, TabelaMovimento, TabelaItens, empresa, numero, modo, linha.financeiro);
        else {
            // The row names a layout that is neither built in nor registered. One notice is
            // enough, so the remaining copies are dropped.
            naoDisponivel(papel, linha.layout);
            return;
        }
    }
}

// Tells the two cases apart by the layout name: empty when the paper kind has no layout at all,
// filled when the layout exists in the table but can't run. The log keeps the document's number
// and the layout for support, for example "Documento 1234 não impresso: papel [A4] sem layout",
// while the cashier is told the paper kind.
void TCaixaImpressao::naoDisponivel(const QString& papel, const QString& layout) {
    // A paper kind that prints nothing used to end the sale's print without a
    // word; the cashier then waited for a receipt that never came.
    RegistraLog(QStringLiteral("Impressão Caixa"),
                QStringLiteral("Documento ") + Numero + QStringLiteral(" não impresso: papel [") + papel + u']' +
                    (layout.isEmpty() ? QStringLiteral(" sem layout") : QStringLiteral(" layout ") + layout +
                                                                             QStringLiteral(" indisponível")));
    Mensagem(UsuarioLogado + QStringLiteral(", o cupom não foi impresso: o papel [") + papel.trimmed() +
                 (layout.isEmpty() ? QStringLiteral("] não tem layout de impressão no caixa !!!")
                                   : QStringLiteral("] ainda não está disponível !!!")),
             QStringLiteral("Atenção"));
}

// Prints whatever MemoApoio holds at this moment, with the type and font of the 48-column thermal
// printer. Callers must have filled the buffer first; it is not cleared afterwards.
void TCaixaImpressao::imprimeBuffer() {
    if (FormProceda && imprimeMemo) imprimeMemo(FormProceda->MemoApoio, TipoImpressoraTermica48, FonteTermica48);
}

// Prints the receipt as one job and, when the builder asks for it, the acknowledgement of debt as
// a second one. The last argument of MontaTermica46 is what separates this layout from the 2L one,
// which passes true.
void TCaixaImpressao::TermicaBobina4200_48col_7pixs(const QString& titulo, const QString& tabelaMovimento,
                                                    const QString& tabelaItens, const QString& empresa,
                                                    const QString& numero, const QString& modoFinanceiro,
                                                    const QString&) {
    if (!FormProceda) return;
    const DocumentoCaixa doc{tabelaMovimento, tabelaItens, empresa, numero};
    const ReciboTexto r = MontaTermica46(titulo, doc, modoFinanceiro, ValorTroco, false);
    FormProceda->MemoApoio = r.linhas;
    imprimeBuffer();
    if (r.termo) {
        // The term goes on a paper of its own, for the customer to sign.
        FormProceda->MemoApoio.clear();
        // Appends to the buffer, which is why it was cleared just before: otherwise the receipt
        // would come out a second time above the term.
        ImprimirReconhecimentoDivida(numero, r.cliente, {}, {}, {}, TipoImpressoraTermica48);
        imprimeBuffer();
    }
}

// Differs from the layout above in the paper too: the term is appended while the receipt is still
// in the buffer, so both leave in a single job on one strip.
void TCaixaImpressao::TermicaBobina4200_48col_7pixs2L(const QString& titulo, const QString& tabelaMovimento,
                                                      const QString& tabelaItens, const QString& empresa,
                                                      const QString& numero, const QString& modoFinanceiro,
                                                      const QString&) {
    if (!FormProceda) return;
    const DocumentoCaixa doc{tabelaMovimento, tabelaItens, empresa, numero};
    const ReciboTexto r = MontaTermica46(titulo, doc, modoFinanceiro, ValorTroco, true);
    FormProceda->MemoApoio = r.linhas;
    if (r.termo) ImprimirReconhecimentoDivida(numero, r.cliente, {}, {}, {}, TipoImpressoraTermica48);
    imprimeBuffer();
}

// Takes the name of the financial table where the two layouts above take a financial mode. A
// receipt without a term prints once. With a term, receipt and term are joined in the buffer and
// the same buffer is printed twice.
void TCaixaImpressao::Termica48Desc2linhas(const QString& titulo, const QString& tabelaMovimento,
                                           const QString& tabelaItens, const QString& empresa, const QString& numero,
                                           const QString&, const QString& tabelaFinanceiro) {
    if (!FormProceda) return;
    const DocumentoCaixa doc{tabelaMovimento, tabelaItens, empresa, numero};
    const ReciboTexto r = MontaTermica48Desc2Linhas(titulo, doc, tabelaFinanceiro, ValorTroco);
    FormProceda->MemoApoio = r.linhas;
    if (!r.termo) {
        imprimeBuffer();
        return;
    }
    ImprimirReconhecimentoDivida(numero, r.cliente, {}, {}, {},
                                 QStringLiteral("Térmica 48 colunas descrição em 2 linhas"));
    // Two copies of receipt and term: one stays with the shop, signed.
    imprimeBuffer();
    // Waits five seconds between the copies, when a pause function is set.
    if (pausa) pausa(5000);
    imprimeBuffer();
}

// Hands the lines directly to the text printer function, so the shared buffer keeps its former
// contents.
void TCaixaImpressao::ImprimirBobina7cm(const QString&, const QString& tabelaMovimento, const QString& tabelaItens,
                                        const QString& empresa, const QString& numero) {
    if (!FormProceda) return;
    const QStringList linhas = MontaBobina7cm(DocumentoCaixa{tabelaMovimento, tabelaItens, empresa, numero}, ValorTroco);
    if (imprimeDos) imprimeDos(linhas);
}

// The keys as NotaVenda last stored them. A layout that builds from this must run inside
// NotaVenda, or on an object whose fields have been set; the layouts that take tables and number
// as parameters don't depend on it.
DocumentoCaixa TCaixaImpressao::documento() const { return {TabelaMovimento, TabelaItens, Empresa, Numero}; }

void TCaixaImpressao::ImprimirBobina(const QString&, const QString& tabelaMovimento, const QString& tabelaItens,
                                     const QString& empresa, const QString& numero) {
    if (FormProceda && imprimeDos) imprimeDos(MontaBobina(DocumentoCaixa{tabelaMovimento, tabelaItens, empresa, numero}));
}

void TCaixaImpressao::ImprimirBobina12cm(const QString&, const QString& tabelaMovimento, const QString& tabelaItens,
                                         const QString& empresa, const QString& numero) {
    if (FormProceda && imprimeDos)
        imprimeDos(MontaBobina12cm(DocumentoCaixa{tabelaMovimento, tabelaItens, empresa, numero}));
}

void TCaixaImpressao::ImprimirBobina16() {
    if (!FormProceda || !imprimeBruto) return;
    // Inside a run the moment is already fixed for the copies. A direct call has no such moment,
    // so the clock is read here before the lines are built.
    if (!momentoFixo_) DataServidor();
    imprimeBruto(MontaBobina16(documento()), QString());
}

// The one built-in layout that prints to portaParalela. If that is empty, the print function set
// in the constructor falls back to the default printer.
void TCaixaImpressao::ImprimirBobinaDiretoImpressora(const QString& titulo) {
    if (FormProceda && imprimeBruto) imprimeBruto(MontaBobinaDiretoImpressora(titulo, documento()), portaParalela);
}

// The builder decides from the variant how many copies there are and what each contains; each goes
// out as a job of its own. With three copies the message appears twice, before the second and
// before the third.
void TCaixaImpressao::ImprimirBobina12cmSemBarra(const QString& variante) {
    if (!FormProceda || !imprimeBruto) return;
    const QList<QStringList> vias = MontaBobina12cmSemBarra(variante, documento());
    for (int i = 0; i < vias.size(); ++i) {
        // The operator tears off the signed copy before the next one prints.
        if (i > 0) Mensagem(QStringLiteral("Pausa para Retirar Documento !!!"), QStringLiteral("Atenção"));
        imprimeBruto(vias[i], QString());
    }
}

// Same route through the buffer as the 48-column layouts, but with the type and font of the
// 41-column printer, which is why it does not use imprimeBuffer.
void TCaixaImpressao::TermicaBobina4200_41col_8pixs(const QString& titulo, const QString& tabelaMovimento,
                                                    const QString& tabelaItens, const QString& empresa,
                                                    const QString& numero, const QString& tabelaFinanceiro) {
    if (!FormProceda) return;
    const ReciboTexto r =
        MontaTermica41(titulo, DocumentoCaixa{tabelaMovimento, tabelaItens, empresa, numero}, tabelaFinanceiro, ValorTroco);
    FormProceda->MemoApoio = r.linhas;
    if (imprimeMemo) imprimeMemo(FormProceda->MemoApoio, TipoImpressoraTermica41, FonteTermica41);
}

// NotaVenda passes the dispatch row's financial text as the last argument here, but its own
// financial table to Termica48Desc2linhas, although the two signatures look alike. Keep that in
// mind when changing either.
void TCaixaImpressao::Generica48Desc2linhas(const QString& titulo, const QString& tabelaMovimento,
                                            const QString& tabelaItens, const QString& empresa, const QString& numero,
                                            const QString&, const QString& tabelaFinanceiro) {
    if (!FormProceda) return;
    const ReciboTexto r = MontaGenerica48Desc2Linhas(titulo, DocumentoCaixa{tabelaMovimento, tabelaItens, empresa, numero},
                                                     tabelaFinanceiro, ValorTroco);
    FormProceda->MemoApoio = r.linhas;
    if (r.termo) ImprimirReconhecimentoDivida(numero, r.cliente);
    if (!imprimeMemo) return;
    // A receipt without a term ends after this print. Otherwise the buffer, holding receipt and
    // term, goes out a second time below.
    imprimeMemo(FormProceda->MemoApoio, TipoImpressoraGenerica, 0);
    if (!r.termo) return;
    // The second copy stays with the customer; the first, signed, with the shop.
    if (pausa) pausa(5000);
    imprimeMemo(FormProceda->MemoApoio, TipoImpressoraGenerica, 0);
}

// Reads the clock under the same condition as ImprimirBobina16: not while NotaVenda holds the
// moment fixed.
void TCaixaImpressao::ImprimirCartaRapido(const QString& titulo) {
    if (!FormProceda || !imprimeBruto) return;
    if (!momentoFixo_) DataServidor();
    imprimeBruto(MontaCartaRapido(titulo, documento()), QString());
}

// The number is a parameter apart from the stored keys because NotaVenda takes it from the opened
// sale row; it is empty when the sale was not found.
void TCaixaImpressao::ImprimirCartaRapidoComprimida(const QString& titulo, const QString& numero) {
    if (FormProceda && imprimeBruto) imprimeBruto(MontaCartaRapidoComprimida(titulo, numero, documento()), QString());
}

void TCaixaImpressao::ImprimirEpsonT20(const QString&, const QString& tabelaMovimento, const QString& tabelaItens,
                                       const QString& empresa, const QString& numero) {
    if (!FormProceda) return;
    FormProceda->MemoApoio = MontaEpsonT20(DocumentoCaixa{tabelaMovimento, tabelaItens, empresa, numero}, ValorTroco);
    if (imprimeMemo) imprimeMemo(FormProceda->MemoApoio, TipoImpressoraTermica48, FonteTermica48);
}

// Only builds the slip into MemoApoio. The caller prints it, as NotaVenda does with the card
// printer's type and a font of 7.
void TCaixaImpressao::ImprimirBobinaCartao(const QString&, const QString& tabelaMovimento, const QString& tabelaItens,
                                           const QString& empresa, const QString& numero) {
    if (FormProceda)
        FormProceda->MemoApoio = MontaBobinaCartao(DocumentoCaixa{tabelaMovimento, tabelaItens, empresa, numero}, ValorTroco);
}

// Any type other than "Caixa" prints nothing and gives no message.
void TCaixaImpressao::ImprimirBobina10Cm(const QString& tipo) {
    if (FormProceda && imprimeBruto && tipo == u"Caixa") imprimeBruto(MontaBobina10Cm(documento()), QString());
}

namespace {

// Keeps the note inside the form that is handed to the viewer, so the report, its queries and its
// components live exactly as long as that form.
struct FormCaixaA4 : FormRelatorio {
    TCaixaSimplesA4 nota;
};

}  // namespace

// Turns the A4 cash note into a goods list. The sale and its lines come from two ready statements,
// run as received, so NotaVenda need not have run before. The template is loaded with the prices
// in it and adjusted here: price parts are hidden, two columns move into the freed places and the
// closing text depends on the title.
void TCaixaImpressao::ImpNotaExpedicao(const QString& sqlCabecalho, const QString& sqlLinhas, const QString& modo,
                                       double quantidade, int copias, const QString& numeroTexto, const QString& titulo) {
    if (!FormProceda) return;
    ModoImpressao = modo;
    auto form = std::make_unique<FormCaixaA4>();
    TCaixaSimplesA4& n = form->nota;
    Conexao& rede = FormProceda->ZelvarRede;
    AbreSql(n.VendaX, rede, sqlCabecalho);
    const bool temVenda = n.VendaX.ativo() && !n.VendaX.vazio();
    // Gives an empty text when there is no sale, so the lookups and labels below need no check of
    // their own.
    const auto venda = [&](const char16_t* campo) { return temVenda ? n.VendaX.campo(campo).comoTexto() : QString(); };
    AbreSql(n.Cliente, rede, QStringLiteral("select * from cliente where fantasia=") + Aspas(venda(u"cliente")));
    AbreSql(n.VendaDetX, rede, sqlLinhas);

    n.c(QStringLiteral("DataVenda")).texto = DataAtual;
    // The given text wins, then the plate, then the sale's number. With no text given, a plate of
    // blanks and number "1234", the note shows "1234".
    n.c(QStringLiteral("QrNumero")).texto =
        !numeroTexto.isEmpty() ? numeroTexto : !venda(u"placa").trimmed().isEmpty() ? venda(u"placa") : venda(u"numero");
    if (Variaveis) n.c(QStringLiteral("Imagem")).imagem = Variaveis->LogoEmpresa;
    n.c(QStringLiteral("QrMensagem")).texto = FormProceda->EnderecoEmpresa2;
    n.c(QStringLiteral("QrDados")).texto = FormProceda->EnderecoEmpresa1;
    n.c(QStringLiteral("EmpresaVenda")).texto = FormProceda->NomeEmpresa;

    // A list of goods: no prices, discounts or totals (our cash note draws
    // no column rules, so there are none to hide).
    for (const char* nome : {"Soma", "LbTotalNota", "Liquido", "Desconto", "LbOutrosDescontos", "LbTotalPagar", "LbTotal",
                             "QrTotal", "LbDesconto", "QrDesconto", "LbAcrescimo", "QrAcrescimo", "LbPreco", "QrPrecoVenda"})
        n.c(QLatin1String(nome)).visivel = false;
    n.c(QStringLiteral("QrVisto")).texto = QStringLiteral("Recebido");
    // Moves parts sideways: left edge and width come from the hidden part, while top and height
    // stay, so a heading and its row value line up in the new column without leaving their bands.
    const auto mudaPara = [&n](const char* origem, std::initializer_list<const char*> nomes) {
        const QRectF alvo = n.c(QLatin1String(origem)).area;
        for (const char* nome : nomes) {
            QRectF& a = n.c(QLatin1String(nome)).area;
            a.moveLeft(alvo.left());
            a.setWidth(alvo.width());
        }
    };
    // Quantity takes the place of the line total and unit that of the discount. The source parts
    // are hidden but still have their areas, which is what is copied here.
    mudaPara("LbTotal", {"LbQtde", "QrQtde"});
    mudaPara("LbDesconto", {"LbUnidade", "QrUnidade"});
    for (const char* nome : {"LbDetalhada", "QrDetalhada"}) n.c(QLatin1String(nome)).area.setWidth(481);
    n.c(QStringLiteral("QrDetalhada")).campo = QStringLiteral("detalhada");

    const bool temCliente = n.Cliente.ativo() && !n.Cliente.vazio();
    const QString cpf = temCliente ? n.Cliente.campo(u"cpf").comoTexto() : QString();
    // The CPF is preferred and the CGC fills in when it is empty; without a customer row the label
    // is emptied.
    n.c(QStringLiteral("CpfCnpj")).texto = !cpf.isEmpty() ? cpf : temCliente ? n.Cliente.campo(u"cgc").comoTexto() : QString();
    n.relatorio.setConsulta(&n.VendaDetX);
    ComponenteRelatorio& tipoNota = n.c(QStringLiteral("QrTipoNota"));
    tipoNota.pontos = 10;
    tipoNota.texto = (titulo.isEmpty() ? QStringLiteral("Expedição") : titulo) + u' ' + venda(u"numero");
    // The caller supplies the quantity; it is not summed from the lines here, as ImprimirNotaA4
    // does.
    n.c(QStringLiteral("QtdeItens")).texto = LinhaRecibo::Quantidade(quantidade);

    QStringList memo;
    const QString observacao = venda(u"OBSERVACAO");
    if (!observacao.isEmpty()) memo << observacao << LinhaRecibo::Traco(100);
    // The exact title "Custódia", accent included, selects the custody conditions. Any other
    // title, an empty one too, gets the confirmation of receipt.
    if (titulo != u"Custódia")
        memo << QStringLiteral("Confirmo Recebimento de Todas as Mercadorias acima citadas.");
    else
        memo << QStringLiteral("As Mercadorias Relacionadas nesta nota de Custódia devem ser Retiradas no prazo máximo "
                               "de 5 dias. ")
             << QStringLiteral("Atenção: O extravio desta Nota de Custódia impossibilitará a Retirada dos Materiais "
                               "acima.");
    n.c(QStringLiteral("QrMemo1")).texto = memo.join(u'\n');

    // A hook receives the finished note in place of the viewer. The form is still owned here and
    // is destroyed on return, so the hook must not keep the reference.
    if (notaA4Gancho) {
        notaA4Gancho(n, copias);
        return;
    }
    // From here on the unique_ptr no longer deletes the form; the bare pointer goes to the viewer
    // together with the report inside it.
    FormCaixaA4* f = form.release();
    // One copy follows the mode the caller asked for. More than one goes out in mode "P" with the
    // count, whatever that mode was.
    if (copias <= 1)
        VisualizarRelatorioFortes(f, f->nota.relatorio, QStringLiteral("S"), false, ModoImpressao, 1, QString(), QString());
    else
        VisualizarRelatorioFortes(f, f->nota.relatorio, QString(), false, QStringLiteral("P"), copias, QString(), QString());
}

// Fills the A4 note from the state NotaVenda prepared: the statements of the sale, customer and
// item queries, the open receivables and the document's number. It has no document parameters, so
// calling it on a fresh object would find no statements to run.
void TCaixaImpressao::ImprimirNotaA4() {
    if (!FormProceda) return;
    auto form = std::make_unique<FormCaixaA4>();
    TCaixaSimplesA4& n = form->nota;
    Conexao& rede = FormProceda->ZelvarRede;
    const ConsumidorBalcao balcao = LeConsumidorBalcao();
    if (!balcao.cpf.isEmpty()) {
        // The consumer identified at the counter, over the customer's rows.
        ComponenteRelatorio& cpf = n.c(QStringLiteral("QrCpf"));
        const QRectF nome = n.c(QStringLiteral("LbNome")).area, referencia = n.c(QStringLiteral("LbReferencia")).area;
        cpf.texto = QStringLiteral("Nome:") + balcao.cliente + u'\n' + QStringLiteral("Cpf / Cnpj:") + balcao.cpf + u'\n' +
                    QStringLiteral("Endereço:") + balcao.endereco;
        // Covers the customer's rows with one white box, from the top of LbNome to the bottom of
        // LbReferencia and across to 752. With LbNome at left 10, top 100 and LbReferencia at top
        // 140, height 16, the box starts at 10, 100 and measures 742 by 56.
        cpf.area = QRectF(nome.left(), nome.top(), 752 - nome.left(), referencia.top() + referencia.height() - nome.top());
        cpf.fundo = Qt::white;
        cpf.visivel = true;
        BandaRelatorio& cabecalho = n.banda(QStringLiteral("Cabecalho"));
        // Shrinks the heading to eight tenths in whole numbers: 120 becomes 96, and 123 becomes 98
        // because the fraction is cut.
        cabecalho.altura = int(cabecalho.altura) * 8 / 10;
    }
    // The report runs on the note's own queries, so the statements are copied and opened again
    // there. This object's queries stay available for the weight calculation below without
    // disturbing the report's position.
    n.VendaX.setSql(VendaX.sql());
    n.Cliente.setSql(Cliente.sql());
    n.VendaDetX.setSql(VendaDetX.sql());
    n.VendaX.abre();
    n.Cliente.abre();
    n.VendaDetX.abre();
    const bool temVenda = n.VendaX.ativo() && !n.VendaX.vazio();
    const bool temCliente = n.Cliente.ativo() && !n.Cliente.vazio();

    double quantidade = 0;
    if (n.VendaDetX.ativo()) {
        // Summing moves the query to its end, so it is put back on the first row before the report
        // uses it.
        for (n.VendaDetX.primeiro(); !n.VendaDetX.eof(); n.VendaDetX.proximo()) quantidade += n.VendaDetX.campo(u"QTDE").comoReal();
        n.VendaDetX.primeiro();
    }
    n.c(QStringLiteral("QtdeItens")).texto = LinhaRecibo::Quantidade(quantidade);
    if (!ImprimirRazaoSocial) n.c(QStringLiteral("QrRsocial")).visivel = n.c(QStringLiteral("QrNome")).visivel = false;
    const QString cpf = temCliente ? n.Cliente.campo(u"cpf").comoTexto() : QString();
    // A CPF that holds nothing but the punctuation of its mask counts as missing, and the CGC is
    // used instead.
    n.c(QStringLiteral("CpfCnpj")).texto =
        !cpf.isEmpty() && cpf != u".   .  -" ? cpf : temCliente ? n.Cliente.campo(u"cgc").comoTexto() : QString();
    n.c(QStringLiteral("DataVenda")).texto = DataAtual;
    n.c(QStringLiteral("QrNumero")).texto = Numero;
    if (Variaveis) n.c(QStringLiteral("Imagem")).imagem = Variaveis->LogoEmpresa;
    n.c(QStringLiteral("QrMensagem")).texto = FormProceda->EnderecoEmpresa2;
    n.c(QStringLiteral("QrDados")).texto = FormProceda->EnderecoEmpresa1;
    n.c(QStringLiteral("EmpresaVenda")).texto = FormProceda->NomeEmpresa;
    n.c(QStringLiteral("QrTipoNota")).texto = ConfigLocal.TituloCaixa;

    // The payments at the value the customer pays: a form's administration
    // fee is added back to the instalment.
    const QString moeda = FormProceda->Moeda;
    QStringList memo;
    if (RecPag.ativo())
        for (RecPag.primeiro(); !RecPag.eof(); RecPag.proximo()) {
            const QString forma = RecPag.campo(u"formapagamento").comoTexto();
            double taxa = 0;
            Consulta f(&rede);
            // Looks up the fee once per receivable. A payment form that is not in the table leaves
            // the fee at 0, which means no correction.
            if (AbreSql(f, rede, QStringLiteral("select Administracao from formapag where descricao=") + Aspas(forma)) &&
                f.ativo() && !f.vazio()) {
                f.primeiro();
                taxa = f.campo(u"Administracao").comoReal();
            }
            const double previsto = RecPag.campo(u"valorprevisto").comoReal();
            // The stored value is what remains after the fee, so it is divided by the remaining
            // share: 95.00 with a fee of 5 gives 95 × 100 / 95 = 100.00. A fee of 100 or more is
            // ignored, which also avoids dividing by zero.
            const double valor = taxa != 0 && taxa < 100 ? previsto * 100 / (100 - taxa) : previsto;
            QString l = QStringLiteral("Doc:") + RecPag.campo(u"documento").comoTexto() + QStringLiteral("  Venc:") +
                        RecPag.campo(u"datavencimento").comoTexto() + QStringLiteral("  ") + moeda + u':' +
                        LinhaRecibo::Numero(valor) + QStringLiteral("  ") + forma +
                        (taxa != 0 ? QStringLiteral("  Doc.:") : QStringLiteral("  Doc:")) +
                        RecPag.campo(u"NumeroDocumento").comoTexto();
            if (RecPag.campo(u"valorreal").comoReal() > 0)
                l += QStringLiteral(" Pg:") + RecPag.campo(u"datapagamento").comoTexto() + u' ' + moeda + u':' +
                     LinhaRecibo::Numero(valor);
            memo << l;
        }
    n.c(QStringLiteral("QrMemo1")).texto = memo.join(u'\n') + u'\n' + ConfigGlobal.VendaMemo;

    const double total = temVenda ? n.VendaX.campo(u"TOTAL").comoReal() : 0.0;
    const double desconto = temVenda ? n.VendaX.campo(u"DESCONTOTOTAL").comoReal() : 0.0;
    // TOTAL already has the discount taken off, so the sum before discount is rebuilt: 90.00 plus
    // a discount of 10.00 shows 100.00, then 10.00, then 90.00 as the net value.
    n.c(QStringLiteral("Soma")).texto = LinhaRecibo::Numero(total + desconto);
    if (desconto > 0)
        n.c(QStringLiteral("Desconto")).texto = LinhaRecibo::Numero(desconto);
    else
        n.c(QStringLiteral("Desconto")).visivel = n.c(QStringLiteral("LbOutrosDescontos")).visivel = false;
    n.c(QStringLiteral("Liquido")).texto = LinhaRecibo::Numero(total);

    // Only this paper kind shows a weight. It goes through this object's item query and looks up
    // the stock weight by company and code: 3 units of 2.5 add 7.5. An item without a stock row
    // adds nothing, and the weight labels are switched on only when the sum is above zero.
    if (ConfigLocal.CaixaPapel == u"PERSONALIZADO" && VendaDetX.ativo()) {
        double peso = 0;
        for (VendaDetX.primeiro(); !VendaDetX.eof(); VendaDetX.proximo()) {
            Consulta e(&rede);
            if (AbreSql(e, rede,
                        QStringLiteral("select recno,peso from estoque where empresa=") +
                            Aspas(VendaDetX.campo(u"empresa").comoTexto()) + QStringLiteral(" and codigo=") +
                            Aspas(VendaDetX.campo(u"codigo").comoTexto()),
                        false) &&
                e.ativo() && !e.vazio()) {
                e.primeiro();
                peso += VendaDetX.campo(u"qtde").comoReal() * e.campo(u"peso").comoReal();
            }
        }
        if (peso > 0) {
            n.c(QStringLiteral("LbPeso")).visivel = n.c(QStringLiteral("QrPEso")).visivel = true;
            n.c(QStringLiteral("QrPEso")).texto = LinhaRecibo::Quantidade(peso);
        }
    }

    if (notaA4Gancho) {
        notaA4Gancho(n, Vias);
        return;
    }
    FormCaixaA4* f = form.release();
    // Several copies go out in mode "P"; one copy opens in mode "V". ModoImpressao is not
    // consulted here, unlike in ImpNotaExpedicao.
    if (Vias > 1)
        VisualizarRelatorioFortes(f, f->nota.relatorio, QString(), false, QStringLiteral("P"), Vias, QString(), QString());
    else
        VisualizarRelatorioFortes(f, f->nota.relatorio, QString(), false, QStringLiteral("V"), 1, QString(), QString());
}

// Prints the acknowledgement of debt through a report template instead of text lines. The template
// reads its values from query 1 of the shared report data, so they are put there as the columns of
// a single row. A customer who is not found leaves code and activity empty, and the term still
// prints.
void TCaixaImpressao::FastReconhecimentoDivida(const QString& numero, const QString& cliente, const QString& vencimento,
                                               const QString& valor, const QString& limite, const QString& impressora,
                                               const QString&) {
    if (!FormProceda) return;
    QString codigo, atividade;
    {
        Consulta c(&FormProceda->ZelvarRede);
        // The name is looked up as given, accents and all.
        if (AbreSql(c, FormProceda->ZelvarRede,
                    QStringLiteral("select recno,codigo,atividade from cliente where fantasia=") + CitaTextoSql(cliente)) &&
            c.ativo() && !c.vazio()) {
            c.primeiro();
            codigo = c.campo(u"codigo").comoTexto();
            atividade = c.campo(u"atividade").comoTexto();
        }
    }
    AtivaDbFrp(QStringLiteral("1"));
    TDbFrp* m = DbFrp();
    // Every value goes in quoted: a name with an apostrophe still prints.
    const bool achou =
        m && AbreSql(*m->Zq(1), FormProceda->ZelvarLocal,
                     QStringLiteral("select (") + CitaTextoSql(codigo) + QStringLiteral(") CodCli, (") + CitaTextoSql(atividade) +
                         QStringLiteral(") AtividadeCli, (") + CitaTextoSql(cliente) + QStringLiteral(") cliente, (") +
                         CitaTextoSql(numero) + QStringLiteral(") Numero, (") + CitaTextoSql(vencimento) +
                         QStringLiteral(") Vencimento, (") + CitaTextoSql(limite) + QStringLiteral(") Limite, (") +
                         CitaTextoSql(valor) + QStringLiteral(") Valor")) &&
        m->Zq(1)->ativo() && !m->Zq(1)->vazio();
    // The statement names no table and yields its row whenever it runs, so this branch means that
    // the report data was unavailable or the query failed. The report data is switched off here as
    // well as at the end, to match the switching on above.
    if (!achou) {
        AtivaDbFrp(QStringLiteral("0"));
        Mensagem(QStringLiteral("Não foi encontrado registro para os dados informados!!!)"), QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"));
        return;
    }
    if (imprimeModelo)
        imprimeModelo(QStringLiteral("reconhecimentofast.fr3"), FormProceda->NomeEmpresa, QString(), QStringLiteral("P"),
                      impressora, 1);
    AtivaDbFrp(QStringLiteral("0"));
}

// Fills the shared report queries, one part of the receipt in each, and prints the thermal
// template from them. The header must be found or the print stops with a message; the later
// queries only add to it. The copies are passed to the template's print, not looped here.
void TCaixaImpressao::BalcaoFastReportImp(const QString& seletor, const QString& tabelaMovimento,
                                          const QString& tabelaItens, const QString& empresa, const QString& numero,
                                          const QString&, const QString&, double troco, int copias) {
    if (!FormProceda) return;
    const QString titulo = TituloRecibo(seletor);
    Conexao& rede = FormProceda->ZelvarRede;
    AtivaDbFrp(QStringLiteral("1"));
    TDbFrp* m = DbFrp();
    if (!m) return;
    const QString movimento = tabelaMovimento.trimmed().toLower(), itens = tabelaItens.trimmed().toLower();
    // The same key selects the header and the items, so both belong to one company and number.
    const QString chave = QStringLiteral(" where empresa=") + Aspas(empresa) + QStringLiteral(" and numero=") + Aspas(numero);
    Consulta& cab = *m->Zq(1);
    // The identifier test comes first in the chain: a bad table name stops it before a statement
    // is built from that name.
    const bool achou = IdentificadorSqlValido(movimento) &&
                       AbreSql(cab, rede,
                               QStringLiteral("select empresa, numero, cliente, vendedor, descontototal, total, (") +
                                   CitaTextoSql(FormProceda->EnderecoEmpresa1) + QStringLiteral(")EndEmp1, (") +
                                   CitaTextoSql(FormProceda->EnderecoEmpresa2) + QStringLiteral(")EndEmp2 from ") +
                                   movimento + chave) &&
                       cab.ativo() && !cab.vazio();
    if (!achou) {
        AtivaDbFrp(QStringLiteral("0"));
        Mensagem(QStringLiteral("Não foi encontrado registro para os dados informados!!!)"), QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"));
        return;
    }
    cab.primeiro();
    const QString cliente = cab.campo(u"cliente").comoTexto();

    Consulta& emp = *m->Zq(2);
    AbreSql(emp, rede,
            QStringLiteral("select logomarca, empresanomecompleto, vendadados, vendamensagem from empresa where descricao=") +
                Aspas(empresa));
    // When the company has no row or no logo, the general configuration supplies the heading. Its
    // columns are renamed to those of the first statement, so the template finds the same field
    // names either way.
    if (!emp.ativo() || emp.vazio() || emp.campo(u"logomarca").comoBytes().isEmpty())
        AbreSql(emp, rede,
                QStringLiteral("select logomarca, (empresa) empresanomecompleto, (enderecoempresa2) vendadados, "
                               "(enderecoempresa1) vendamensagem, empresa from configgeral"));
    AbreSql(*m->Zq(3), rede, QStringLiteral("select * from cliente where fantasia=") + Aspas(cliente));
    if (IdentificadorSqlValido(itens))
        AbreSql(*m->Zq(4), rede,
                QStringLiteral("select qtde, codigo, descricao, detalhada, unidade, vldesconto, precovenda, total, numero "
                               "from ") +
                    itens + chave);

    // The payment text reaches the template as a field value: put into the
    // SQL text, a form name or a date with a quote in it broke the receipt.
    const PagamentoModelo pagamento = MontaPagamentoModelo(numero, cliente, troco);
    FormProceda->MemoApoio = pagamento.texto.split(u'\n');
    Consulta& obs = *m->Zq(5);
    // Cleared first, so that a query that has served an earlier receipt does not end up with a
    // second Obs field or an old one.
    obs.removeCamposCalculados();
    obs.adicionaCampoCalculado(QStringLiteral("Obs"), TipoCampo::Memo);
    // The text is captured by copy and belongs to the function, so it does not depend on the local
    // variable. The statement opened next returns one row, which gives the calculated field a
    // record to appear on.
    obs.setCalculaCampos([texto = pagamento.texto](Consulta& q) { q.campo(u"Obs").define(texto); });
    AbreSql(obs, rede, QStringLiteral("select 1 linha"));
    AbreSql(*m->Zq(6), rede, QStringLiteral("select ('') GrPromo01, ('') GrPromo02, ('') GrPromo03"));
    AbreSql(*m->Zq(7), rede, QStringLiteral("select substring(nomeprecovenda,1,2) moeda from configgeral"));

    // The consumer-note printer serves this receipt and its acknowledgement only.
    const ImpressoraDaNota impressora(ConfigLocal.ImpressoraNotaConsumidor);
    // At least one copy is asked for, even when the configured number is zero or negative.
    if (imprimeModelo)
        imprimeModelo(QStringLiteral("termica48caixa29112017.fr3"), FormProceda->NomeEmpresa, titulo, QStringLiteral("P"),
                      ConfigLocal.ImpressoraNotaConsumidor, std::max(1, copias));
    // Switched off before the acknowledgement, which switches the report data on again and
    // overwrites query 1 with its own row.
    AtivaDbFrp(QStringLiteral("0"));
    if (pagamento.termo) FastReconhecimentoDivida(numero, cliente, {}, {}, {}, ConfigLocal.ImpressoraNotaConsumidor);
}

// Builds from the number and company alone and needs none of this object's queries, so the hook
// can call it on a fresh object.
void TCaixaImpressao::BobinaComprovanteServico(const QString& numero, const QString& empresa) {
    if (!FormProceda) return;
    Numero = numero;
    FormProceda->MemoApoio = MontaComprovanteServico(numero, empresa);
    // An empty kind sends every line to the raw printer.
    if (imprimeMemo) imprimeMemo(FormProceda->MemoApoio, QString(), 0);
}

// Adds the term to the end of the buffer and prints nothing. The caller sets the result by order:
// clearing the buffer first gives the term a paper of its own, leaving it gives one strip with the
// receipt. Of the parameters only number and customer are used.
void TCaixaImpressao::ImprimirReconhecimentoDivida(const QString& numero, const QString& cliente, const QString&,
                                                   const QString&, const QString&, const QString&, const QString&) {
    if (!FormProceda) return;
    FormProceda->MemoApoio << TermoReconhecimentoDivida(numero, cliente);
}

// Fills and shows the A5 note from the statements NotaVenda prepared, as the A4 note does, but
// with the payments at their original value and no fee added. The calling window, when there is
// one, is minimised during the report.
void TCaixaImpressao::imprimeA5() {
    if (!FormProceda) return;
    auto nota = std::make_unique<TNSimplesA5>();
    const ConsumidorBalcao balcao = LeConsumidorBalcao();
    if (!balcao.cpf.isEmpty()) {
        ComponenteRelatorio& cpf = nota->c(QStringLiteral("QrCpf"));
        const ComponenteRelatorio& linha1 = nota->c(QStringLiteral("Linha1"));
        cpf.texto = QStringLiteral("Nome:") + balcao.cliente + u'\n' + QStringLiteral("Cpf / Cnpj:") + balcao.cpf + u'\n' +
                    QStringLiteral("Endereço:") + balcao.endereco;
        // The consumer identified at the counter takes the place of the
        // customer's rows, just under the note's first rule.
        cpf.area = QRectF(linha1.area.left(), linha1.area.top() + 3, linha1.area.width(), 54);
        cpf.fundo = Qt::white;
        cpf.visivel = true;
    }
    nota->VendaX.setSql(VendaX.sql());
    nota->ClienteX.setSql(Cliente.sql());
    nota->VendaDetX.setSql(VendaDetX.sql());
    nota->VendaX.abre();
    nota->ClienteX.abre();
    nota->VendaDetX.abre();

    const bool temVenda = nota->VendaX.ativo() && !nota->VendaX.vazio();
    const bool temCliente = nota->ClienteX.ativo() && !nota->ClienteX.vazio();
    nota->c(QStringLiteral("QrNF")).texto = temVenda ? nota->VendaX.campo(u"nf").comoTexto() : QString();
    nota->c(QStringLiteral("DataVenda")).texto = DataAtual;
    if (temCliente) {
        const QString cgc = nota->ClienteX.campo(u"cgc").comoTexto();
        // A CGC without a digit is just an empty mask, and the CPF is used then. The preference is
        // the reverse of the A4 note's, which tries the CPF first.
        const bool temDigito = std::any_of(cgc.cbegin(), cgc.cend(), [](QChar ch) { return ch.isDigit(); });
        nota->c(QStringLiteral("CpfCnpj")).texto = temDigito ? cgc : nota->ClienteX.campo(u"cpf").comoTexto();
    }
    if (Variaveis) nota->c(QStringLiteral("Imagem")).imagem = Variaveis->LogoEmpresa;
    nota->c(QStringLiteral("QrMensagem")).texto = FormProceda->EnderecoEmpresa2;
    nota->c(QStringLiteral("QrDados")).texto = FormProceda->EnderecoEmpresa1;
    nota->c(QStringLiteral("EmpresaVenda")).texto = FormProceda->NomeEmpresa;
    nota->c(QStringLiteral("QrTipoNota")).texto = ConfigLocal.TituloCaixa;

    QStringList memo;
    int linhas = 0;
    const QString moeda = FormProceda->Moeda;
    if (RecPag.ativo())
        for (RecPag.primeiro(); !RecPag.eof(); RecPag.proximo()) {
            // Counts the payment lines, since the memo and the footer are sized from this number
            // below.
            ++linhas;
            QString l = QStringLiteral("Pag Doc:") + RecPag.campo(u"documento").comoTexto() + QStringLiteral("  Venc:") +
                        RecPag.campo(u"datavencimento").comoTexto() + QStringLiteral("  ") + moeda + u':' +
                        LinhaRecibo::Numero(RecPag.campo(u"valororiginal").comoReal()) + QStringLiteral("  ") +
                        RecPag.campo(u"formapagamento").comoTexto() + QStringLiteral("  Doc.:");
            if (RecPag.campo(u"valorreal").comoReal() > 0)
                l += QStringLiteral("  Pago:") + RecPag.campo(u"datapagamento").comoTexto() + QStringLiteral("  ") + moeda +
                     u':' + LinhaRecibo::Numero(RecPag.campo(u"valororiginal").comoReal());
            memo << l;
        }
    ComponenteRelatorio& qrMemo = nota->c(QStringLiteral("QRMemo1"));
    if (ConfigLocal.TituloCaixa != u"Orçamento") {
        qrMemo.texto = memo.join(u'\n');
        // Allows 20 for each line, one spare line and a margin of 20: three payments give 20 × 4 +
        // 20 = 100, and none gives 40. The quotation's observation has a fixed height instead.
        qrMemo.area.setHeight(20 * (linhas + 1) + 20);
    } else {
        qrMemo.texto = TextoObsOrcamento + u'\n';
        qrMemo.area.setHeight(70);
    }
    // The footer must grow with the memo inside it: a memo of 100 makes it 210, and the
    // quotation's 70 makes it 180.
    nota->banda(QStringLiteral("Rodape")).altura = qrMemo.area.height() + 110;
    const double total = temVenda ? nota->VendaX.campo(u"TOTAL").comoReal() : 0.0;
    const double desconto = temVenda ? nota->VendaX.campo(u"DESCONTOTOTAL").comoReal() : 0.0;
    nota->c(QStringLiteral("Soma")).texto = LinhaRecibo::Numero(total + desconto);
    nota->c(QStringLiteral("Desconto")).texto = LinhaRecibo::Numero(desconto);
    nota->c(QStringLiteral("Liquido")).texto = LinhaRecibo::Numero(total);

    if (FormOrigem) FormOrigem->showMinimized();
    if (a5Gancho)
        a5Gancho(*nota);
    else
        ImprimirQuickReport(FormOrigem, nota->relatorio, ModoImpressao);
    // The note's queries are closed and the note destroyed before the calling window is shown
    // again. A hook must therefore have finished with the note when it returns.
    nota->VendaX.fecha();
    nota->ClienteX.fecha();
    nota->VendaDetX.fecha();
    nota.reset();
    if (FormOrigem) FormOrigem->showMaximized();
}
