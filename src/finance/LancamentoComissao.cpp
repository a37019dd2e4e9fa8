/*
 * Enters a commission as a new recpag entry that shares company and document with an existing one.
 * Executar must succeed first: it stores the base value and the data of the source entry, then
 * opens the record and prefills it. The percentage and the seller check work on that pending
 * record, and Gravar derives the last fields, applies the rules and inserts it. A refused record
 * stays pending so it can be corrected and saved again.
 */
#include "finance/LancamentoComissao.h"

#include "finance/OperacoesContas.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"

namespace {

Conexao& Rede() { return FormProceda->ZelvarRede; }

}  // namespace

// The query is limited to one row because it serves to supply the columns of recpag; the
// commission itself is an appended record.
LancamentoComissao::LancamentoComissao() : RecPagComissao(&FormProceda->ZelvarRede, QStringLiteral("RecPagComissao")) {
    RecPagComissao.setSql(QStringLiteral("select * from recpag limit 0,1"));
    RecPagComissao.setTabela(QStringLiteral("recpag"));
    // A payment date typed with a blank first clears it; a two-digit year is this century's.
    RecPagComissao.setAoDefinirTexto(QStringLiteral("DATAPAGAMENTO"), [](Campo c, const QString& t) {
        // "12/03/24" has 8 characters with a slash at index 5, so "20" goes in at index 6 and
        // gives "12/03/2024". A text with a four-digit year has 10 characters and is left alone.
        if (t.isEmpty() || t.startsWith(u' ')) {
            c.defineNulo();
            return;
        }
        QString texto = t.trimmed();
        ValidaData(texto, QStringLiteral("data"), nullptr);
        if (texto.size() == 8 && texto.at(5) == u'/') texto.insert(6, QStringLiteral("20"));
        c.defineData(QDate::fromString(texto, QStringLiteral("dd/MM/yyyy")));
    });
}

// Returns false without starting a record when the source entry cannot be read, though ValorBase
// has already been replaced by then.
bool LancamentoComissao::Executar(const QString& valorBase, const QString& recnoReceber) {
    ValorBase = TextoParaFloat(valorBase);
    Consulta q(&Rede());
    if (!AbreSql(q, Rede(), QStringLiteral("select empresa,documento,datapagamento from recpag where recno=") + Aspas(recnoReceber)) ||
        q.vazio())
        return false;
    empresa_ = q.campo(u"empresa").comoTexto();
    documento_ = q.campo(u"documento").comoTexto();
    pagamentoReceber_ = q.campo(u"datapagamento").comoTexto();
    if (!RecPagComissao.abre()) return false;
    DentroComissao();
    return true;
}

// Drops a pending edit before appending, so it can run again for another commission on the same
// document with the stored source data.
void LancamentoComissao::DentroComissao() {
    Consulta& r = RecPagComissao;
    if (r.estado() != EstadoConsulta::Navegacao) r.cancela();
    // The lookup leaves its columns in the shared ValoresBusca, read from index 1 in the order
    // asked for. They are copied at once, before another lookup can refill it.
    BuscaValor(QStringLiteral("configtavimax"), &Rede(), QString(), QString(),
               QStringLiteral("ComissaoPrincipal,ComissaoSecundario,ComissaoForma,ComissaoConta"));
    const QString principal = ValoresBusca[1], secundario = ValoresBusca[2], forma = ValoresBusca[3], conta = ValoresBusca[4];
    r.anexa();
    r.define(u"empresa", empresa_);
    r.define(u"documento", documento_);
    // Type 5 is the starting value; Gravar turns it into 6 when a payment date is present, which
    // the prefilled date of today makes the normal case.
    r.define(u"tipo", QStringLiteral("5"));
    r.campo(u"DATADOCUMENTO").defineData(DataHoje);
    r.campo(u"DATAVENCIMENTO").defineData(DataHoje);
    r.campo(u"DATAPAGAMENTO").defineData(DataHoje);
    r.define(u"custoprincipal", principal);
    r.define(u"custosecundario", secundario);
    r.define(u"formapagamento", forma);
    r.define(u"clienteconta", conta);
    r.define(u"tipolancamento", QStringLiteral("NORMAL"));
    // Zero is refused by Gravar, so a percentage has to be applied before saving.
    r.campo(u"VALORPREVISTO").defineReal(0);
    if (!pagamentoReceber_.isEmpty()) r.define(u"conciliado", QStringLiteral("NÃO"));
    r.campo(u"datahoraatualizado").define(DataHoraAtual);
    r.define(u"operador", UsuarioLogado);
}

// 5 percent of a base of 2000 gives 5 * 2000 / 100 = 100. It starts from ValorBase each time, so a
// new percentage replaces the earlier amount.
void LancamentoComissao::DefinePercentual(const QString& percentual) {
    RecPagComissao.campo(u"VALORPREVISTO").defineReal(TextoParaFloat(percentual) * ValorBase / 100);
}

// Searches recpag for an entry with the same client and document, whatever its type. On a match
// the name is cleared, and Gravar then refuses the record as having no employee; Gravar does not
// repeat this search. A blank name passes here for the same reason.
bool LancamentoComissao::VerificaVendedor() {
    const QString nome = RecPagComissao.campo(u"cliente").comoTexto();
    if (nome.isEmpty()) return true;
    const QString recno = BuscaValor(QStringLiteral("recpag"), &Rede(), QStringLiteral("cliente;documento"),
                                     nome + u';' + RecPagComissao.campo(u"documento").comoTexto(), QStringLiteral("recno,cliente"));
    if (recno.isEmpty()) return true;
    RecPagComissao.define(u"cliente", QString());
    Mensagem(UsuarioLogado + QStringLiteral(" já existe comissão para ") + nome + QStringLiteral(" no registro [") + recno +
                 QStringLiteral("] com este número de documento. Impossível realizar tarefa !!!"),
             QStringLiteral("Atenção"));
    return false;
}

bool LancamentoComissao::Gravar(QString* foco) {
    Consulta& r = RecPagComissao;
    const auto texto = [&r](const char* c) { return r.campo(QString::fromUtf8(c)).comoTexto().trimmed(); };
    const QDate pagamento = r.campo(u"DATAPAGAMENTO").comoData(), documento = r.campo(u"DATADOCUMENTO").comoData(),
                vencimento = r.campo(u"DATAVENCIMENTO").comoData();
    // Must be above zero and at most the base value. The 1e-9 margin in the check lets a full 100
    // percent pass when the floating-point product lands a hair above the base.
    const double previsto = r.campo(u"VALORPREVISTO").comoReal();
    // The real value follows the payment date, and it is set before the checks because the first
    // one reads it: a reconciled entry without a payment has 0 here and is refused.
    if (pagamento.isValid()) {
        r.define(u"tipo", QStringLiteral("6"));
        r.campo(u"VALORREAL").defineReal(previsto);
    } else {
        r.campo(u"VALORREAL").defineReal(0);
    }
    const double real = r.campo(u"VALORREAL").comoReal();
    // All conditions are computed up front, and their order decides which message is shown when
    // several fail. The date comparisons test validity first because an invalid QDate sorts before
    // a valid one: an unpaid entry would otherwise be refused as paid before its document date.
    const struct { bool falha; const char* texto; const char* controle; } checagens[] = {
        {texto("conciliado") == u"SIM" && !(real > 0), " evento Conciliado sem Data de Pagamento !!!", "DtPagamento"},
        {pagamento.isValid() && pagamento > QDate::currentDate(), " data de Pagamento > que Data Atual !!!", "DtPagamento"},
        {texto("clienteconta").isEmpty(), " conta de saque em branco !!!", "CbConta"},
        {!documento.isValid(), " data do documento em branco !!!", "DtDocumento"},
        {texto("cliente").isEmpty(), " nome do funcionário em branco !!!", "CbVendedor"},
        {!(previsto > 0), " valor da comissão deve ser maior que zero !!!", "Percentual"},
        {previsto > ValorBase + 1e-9, " a comissão não pode ser maior que o valor base !!!", "Percentual"},
        {texto("tipolancamento").isEmpty(), " tipo de lancamento errado !!!", "CbTipoLancamento"},
        {texto("formapagamento").isEmpty(), " Forma de pagamento em branco !!!", "CbForma"},
        {texto("custosecundario").isEmpty(), " Plano de contas em branco !!!", "CbSecundario"},
        {texto("custoprincipal").isEmpty(), " Centro de Resultado em Branco !!!", "CbPrincipal"},
        {!vencimento.isValid(), " Data Vencimento em Branco !!!", "DtVencimento"},
        {documento.isValid() && vencimento.isValid() && documento > vencimento, " Data Vencimento Menor que a data do Documento !!!",
         "DtVencimento"},
        {pagamento.isValid() && documento.isValid() && pagamento < documento, " Data Pagamento Menor que a data do Documento !!!",
         "DtPagamento"},
    };
    for (const auto& c : checagens) {
        if (c.falha) return Contas::RecusaCampo(UsuarioLogado + QString::fromUtf8(c.texto), c.controle, foco);
    }
    // An empty or "0" recno means no row was inserted, and the pending record is kept. After a
    // successful insert the row is already in the table, so the pending copy is cancelled instead
    // of posted.
    const QString recno = InsereRegistro(r, QStringLiteral("recpag"));
    if (recno.isEmpty() || recno == u"0") return false;
    r.cancela();
    return true;
}
