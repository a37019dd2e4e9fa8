// The hand-overs to the invoice screens (NF-e, NFC-e, NFS-e, a purchase's XML)
// and the invoice number they are given.

#include "movement/telas/EstMov.h"
#include "movement/telas/EstMovApoio.h"

#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "movement/EstMovDb.h"
#include "movement/ImpostosItens.h"
#include "movement/NotaMovimento.h"
#include "platform/sys/CoresPadrao.h"
#include "platform/ui/Formularios.h"

#include <QComboBox>

using namespace estoque_saida;

// ---- invoices ------------------------------------------------------------------------

namespace {

const QString Atencao3 = QStringLiteral("Atenção !!!");

// An address number that reads as zero, unless it begins with "S" ("S/N").
bool NumeroEnderecoZerado(const QString& numero) {
    // Trimmed first, so that " s/n" is recognised by its first letter in either case and never
    // reaches the numeric test below.
    const QString t = numero.trimmed();
    if (t.startsWith(u'S', Qt::CaseInsensitive)) return false;
    return TextoParaFloat(t) == 0;
}

// Reads the address number of the register row whose fantasia equals the given name. The name
// passes through Aspas before it is joined to the SQL, but the table name is joined as it is: pass
// only fixed literals here, as the callers do with "fornec" and "cliente".
QString NumeroEnderecoDe(const QString& tabela, const QString& fantasia) {
    return ValorSql(QStringLiteral("select numero from ") + tabela + QStringLiteral(" where fantasia=") + Aspas(fantasia));
}

}  // namespace

// Decides whether an invoice may go on when the movement has no payment entries. The configuration
// is tested before the exemption for a customer's return, so with that option on a return without
// entries is refused too; with it off, the return passes without a question.
bool TEstoqueSaida::confereFinanceiroNota() {
    if (temReceber()) return true;
    if (ConfigAtiva(QStringLiteral("notafiscalobrigatoriopagamento"))) {
        Mensagem(UsuarioLogado + QStringLiteral(" foi definido na configuração que não é permitido emitir Nfe sem "
                                                "financeiro. Verifique !!!"),
                 Atencao3, QStringLiteral("OK"), 0, CorVermelha);
        return false;
    }
    if (CbTipo->currentText() == u"Devolução do Cliente") return true;
    const QString resposta = Mensagem(UsuarioLogado + QStringLiteral(", não existe pagamentos associados deseja gerar "
                                                                     "mesmo assim ?"),
                                      QStringLiteral("Responda-me"), QStringLiteral("?"), 0, CorAmarela);
    // Only the exact answer "NAO" stops the invoice; any other goes on and leaves a log entry with
    // the movement's number.
    if (resposta == u"NAO") return false;
    RegistraLog(QStringLiteral("Nfe sem financeiro"),
                QStringLiteral("Emissão de Nfe sem financeiro associado, informado ao usuário que forma de pagamento "
                               "será (a vista)") +
                    Texto(Dados->Venda, u"Numero"));
    return true;
}

// Fills the invoice number and the header's recno for the invoice screens. False means that the
// header's nf was refused and the user already told; recno is then left as the caller had it. True
// does not promise a number: with a blank nf, nota can come back empty.
bool TEstoqueSaida::numeroNotaHandover(QString* nota, QString* recno) {
    Consulta& v = Dados->Venda;
    const QString nf = Texto(v, u"nf").trimmed();
    if (!nf.isEmpty() && !NumeroNotaPassado(nf, nota)) {
        // The column is selected before the message opens, so the grid already stands on the
        // number to be corrected.
        DbgVenda->selecionaColuna(QStringLiteral("nf"));
        Mensagem(UsuarioLogado + QStringLiteral(" o número [") + nf +
                     QStringLiteral("] não é um número de Nota Fiscal válido."),
                 Atencao3, QStringLiteral("OK"), 0, CorVermelha);
        return false;
    }
    *recno = Texto(v, u"recno");
    if (nf.isEmpty()) {
        *nota = SincronizaNotaMovimento(Texto(v, u"empresa"), Texto(v, u"Numero"), *recno);
        if (!nota->isEmpty()) {
            // The header is read again because its number has just been synchronised. The same row
            // is then found by recno, since the callers go on reading the company, number and
            // customer from the current row.
            v.atualiza();
            v.localiza(QStringLiteral("recno"), *recno);
        }
    }
    return true;
}

// Common way back from an invoice screen. Rebuilding the list reopens its query and loses the
// position, so the callers read recno before they open the screen and the row is searched for only
// after the rebuild.
void TEstoqueSaida::retornaDaNota(const QString& recno) {
    MontaMovimento(MontaOrdem());
    setWindowState(windowState() | Qt::WindowMaximized);
    if (!recno.isEmpty()) Dados->Venda.localiza(QStringLiteral("recno"), recno);
    Dados->ScrollVenda();
    FocaCampo(DbgVendaDetalhe, QStringLiteral("N"));
    FocaCampo(DbgVenda, QStringLiteral("N"));
}

// Each check returns before the invoice screen is opened: address and payment first, then the
// invoice number, and the item taxes last.
void TEstoqueSaida::BtNfeClick() {
    Consulta& v = Dados->Venda;
    if (!v.ativo() || v.vazio()) return;
    CursorEspera cursor;
    const QString numero = Texto(v, u"Numero");
    // The first two letters of the number choose the branch: "cp00123" gives "CP" and checks the
    // supplier's address, without the payment question; a prefix outside the five listed takes the
    // customer's branch.
    const QString lado = numero.left(2).toUpper();
    const bool compra = lado == u"DF" || lado == u"CP" || lado == u"FR" || lado == u"EI" || lado == u"CC";
    if (compra) {
        if (NumeroEnderecoZerado(NumeroEnderecoDe(QStringLiteral("fornec"), Texto(v, u"cliente")))) {
            Mensagem(UsuarioLogado + QStringLiteral(" O número do endereço do fornecedor não pode ficar zerado."), Atencao3,
                     QStringLiteral("OK"), 0, CorVermelha);
            return;
        }
    } else {
        if (!confereFinanceiroNota()) return;
        if (NumeroEnderecoDe(QStringLiteral("cliente"), Texto(v, u"cliente")).trimmed().isEmpty()) {
            Mensagem(UsuarioLogado + QStringLiteral(" O número do endereço do cliente não pode ficar zerado."), Atencao3,
                     QStringLiteral("OK"), 0, CorVermelha);
            return;
        }
    }
    QString nota, recno;
    if (!numeroNotaHandover(&nota, &recno)) return;
    // Runs after the number hand-over, which may have refreshed the header, so these values come
    // from the row as it stands now. A failed calculation keeps the screen closed.
    if (!CalcularIcmsItens(tipo().TabelaDetalhe, Texto(v, u"cliente"), Texto(v, u"empresa"), Texto(v, u"Numero"),
                           Texto(v, u"acrescimototal"), Texto(v, u"importacao"))) {
        Mensagem(TextoImpostosNaoCalculados(Texto(v, u"Numero")), Atencao3, QStringLiteral("OK"), 0, CorVermelha);
        return;
    }
    abreTela(QStringLiteral("TNotaFiscalEletronica"), QStringLiteral("MostrarNotaFiscal"),
                    {objectName(), nota, Texto(v, u"empresa"), Texto(v, u"Numero"), Texto(v, u"natureza"),
                     Texto(v, u"cliente"), QStringLiteral("ESTOQUE"), tipo().OrdemDetalhe},
                    true);
    retornaDaNota(recno);
}

// Unlike the NF-e entry, this one has no purchase branch and no address check: the payment check
// applies whatever the number's prefix.
void TEstoqueSaida::BtNfcClick() {
    Consulta& v = Dados->Venda;
    if (!v.ativo() || v.vazio()) return;
    CursorEspera cursor;
    if (!confereFinanceiroNota()) return;
    QString nota, recno;
    if (!numeroNotaHandover(&nota, &recno)) return;
    const QString empresa = Texto(v, u"empresa"), numero = Texto(v, u"Numero");
    if (!AtualizarTributacaoItens(empresa, numero)) {
        Mensagem(TextoImpostosNaoCalculados(numero), Atencao3, QStringLiteral("OK"), 0, CorVermelha);
        return;
    }
    QString aviso;
    // What the invoice will miss, a tax calculation that failed included, is
    // shown by the check; the invoice screen is opened all the same, and
    // handed the list shown here, so that it does not list the company's
    // missing fields again when it refuses the movement.
    QVariant mostrada;
    // Stays an invalid QVariant when the check passes and carries the warning text only when it
    // fails. Its address is handed over in both cases.
    if (!VerificarConfiguracaoNfce(empresa, numero, &aviso, true)) mostrada = aviso;
    abreTela(QStringLiteral("TNotaFiscalEletronicaConsumidor"), QStringLiteral("MostrarNotaFiscal"),
                    {objectName(), nota, empresa, numero, Texto(v, u"natureza"), Texto(v, u"cliente"),
                     QStringLiteral("ESTOQUE"), tipo().OrdemDetalhe, QStringLiteral("N"), QString()},
                    true, &mostrada);
    retornaDaNota(recno);
}

void TEstoqueSaida::BtNfeSeClick() {
    Consulta& v = Dados->Venda;
    if (!v.ativo() || v.vazio()) return;
    const QString codigo = Texto(v, u"tipo");
    // For the codes S, F and 2 the condition stops before the address is queried, so a zero number
    // does not hold them back.
    if (codigo != u"S" && codigo != u"F" && codigo != u"2" &&
        NumeroEnderecoZerado(NumeroEnderecoDe(QStringLiteral("cliente"), Texto(v, u"cliente")))) {
        Mensagem(UsuarioLogado + QStringLiteral(" O Número do endereço do cliente não pode ficar zerado."), Atencao3,
                 QStringLiteral("OK"), 0, CorVermelha);
        return;
    }
    setWindowState(windowState() | Qt::WindowMinimized);
    const QString recno = Texto(v, u"recno");
    // The service invoices are that module's own: no library to install here.
    abreTela(QStringLiteral("TNFSEletronica"), QStringLiteral("MostrarNotaFiscal"),
                    {objectName(), QString(), Texto(v, u"empresa"), Texto(v, u"Numero"), Texto(v, u"natureza"),
                     Texto(v, u"cliente"), QStringLiteral("ESTOQUE"), tipo().OrdemDetalhe},
                    true);
    // The minimized flag has to be cleared here: retornaDaNota only adds the maximized one and
    // would leave it set.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    retornaDaNota(recno);
}

void TEstoqueSaida::BtCapturaXmlCompraClick() {
    // A screen found open under this name ends the click, so no second one is created. The capture
    // is not modal, and nothing is reloaded after it.
    if (FormAbertoNome(QStringLiteral("NotaEntradaXml"), 0, true)) return;
    abreTela(QStringLiteral("TNotaEntradaXml"), QStringLiteral("NotaEletronicaCompra"), {}, false);
}
