/*
 * Turns the controls of a filter screen into three texts for a query on recpag or hstconta: a
 * condition, the joins it needs and a description for the reader. MontaFiltro checks the dates,
 * gathers each control's condition under a name while its description is appended at once, and
 * finally joins the conditions in a fixed order. A condition may name a joined table, so condicao
 * and juncao have to be used together. Translacao stands apart: it runs a fixed series of updates
 * that bring the type codes of recpag in line with whether each entry was paid.
 */
#include "finance/FiltroContas.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Progresso.h"
#include "core/Sql.h"
#include "core/Validacoes.h"
#include "platform/db/Consulta.h"

namespace {

// A date field counts as filled by its first character alone, so a text such as "  /  /    " is
// taken as no date.
bool Preenchido(const QString& data) { return !data.isEmpty() && data.at(0) != u' '; }

// Only trailing blanks go; leading ones stay, because they are part of the prefix the like
// patterns compare. A text of blanks alone becomes empty and so sets no filter.
QString TrimDireita(const QString& t) {
    int n = int(t.size());
    while (n > 0 && t.at(n - 1).isSpace()) --n;
    return t.left(n);
}

// Shortens names for the description only; the conditions compare the whole name.
QString Tres(const QString& t) { return t.left(3); }

// A typed text as a like pattern: "%" and "_" keep their meaning, a backslash
// is itself (like reads it as its escape otherwise).
QString Padrao(const QString& t) {
    QString s = t;
    // The doubling serves like and must come before Aspas, which turns the finished pattern into
    // an SQL literal: a typed a\b is passed on as a\\b.
    s.replace(u'\\', QStringLiteral("\\\\"));
    return Aspas(s);
}

}  // namespace

ResultadoFiltro MontaFiltro(const ControlesFiltro& c, const ContextoFiltro& ctx) {
    ResultadoFiltro r;
    // entrada names the table for nearly all conditions, prefixo only for those on company and
    // payment form. They come from separate flags, so both flags have to fit the tables the
    // caller's query reads.
    const QString entrada = ctx.historico ? QStringLiteral("hstconta") : QStringLiteral("recpag");
    const QString prefixo = ctx.prefixoHistorico ? QStringLiteral("hstconta") : QStringLiteral("recpag");

    // Dates are checked before anything is built: a wrong one ends the run.
    const std::pair<const QString*, const char*> datas[] = {
        {&c.inicioAtualizado, "a data Início Atualizado"}, {&c.fimAtualizado, "a data Fim Atualizado"},
        {&c.inicioPrevisto, "a data Início Vencimento"},   {&c.fimPrevisto, "a data Fim Vencimento"},
        {&c.inicioRealizado, "a data Início Pagamento"},   {&c.fimRealizado, "a data Fim Pagamento"},
        {&c.inicioEmissao, "a data Início da Emissão"},    {&c.fimEmissao, "a data Fim da Emissão"},
    };
    // Only the first ten characters are checked, since the updated dates may carry a time:
    // "01/03/2024 08:30" is checked as "01/03/2024". Blank dates are skipped because every bound
    // is optional.
    for (const auto& [texto, rotulo] : datas)
        if (Preenchido(*texto)) ValidaData(texto->left(10), QString::fromUtf8(rotulo));

    QString movimento;
    // The document's prefix decides which table holds its movement: "os-" in any letter case leads
    // to os or oshst, "PD-" to producao or prodhst, and the rest to venda or movihst.
    const QString inicioDoc = ctx.documentoAtual.left(3).toUpper();
    if (inicioDoc == u"OS-") movimento = ctx.historico ? QStringLiteral("oshst") : QStringLiteral("os");
    else if (inicioDoc == u"PD-") movimento = ctx.historico ? QStringLiteral("prodhst") : QStringLiteral("producao");
    else movimento = ctx.historico ? QStringLiteral("movihst") : QStringLiteral("venda");

    r.texto = QStringLiteral("Todo o Arquivo");

    // Companies.
    QString condEmpresa;
    // Two checked companies, MATRIZ and FILIAL, give one bracketed "or" condition and the
    // description "(Emp=MAT)(Emp=FIL)". With none checked and the whole group visible to the user,
    // no company condition is set.
    if (!c.empresas.isEmpty()) {
        QStringList partes;
        for (int i = 0; i < c.empresas.size(); ++i) {
            partes << prefixo + QStringLiteral(".Empresa=") + Aspas(c.empresas[i]);
            const QString desc = QStringLiteral("(Emp=") + Tres(c.empresas[i]) + u')';
            if (i == 0) r.texto = desc;
            else r.texto += desc;
        }
        condEmpresa = u'(' + partes.join(QStringLiteral(" or ")) + u')';
    } else if (ctx.empresasVisiveis < ctx.empresasGrupo) {
        // A user limited to some companies who unchecks them all sees nothing,
        // never the other companies' entries.
        condEmpresa = prefixo + QStringLiteral(".Empresa='x1.#3bz'");
    }

    QString condForma;
    if (!c.formas.isEmpty()) {
        QStringList partes;
        for (const QString& f : c.formas) {
            partes << prefixo + QStringLiteral(".formapagamento=") + Aspas(f);
            r.texto += QStringLiteral("(Fp=") + Tres(f) + u')';
        }
        // The brackets keep the "or" between payment forms from spreading to the conditions this
        // is joined to by "and".
        condForma = u'(' + partes.join(QStringLiteral(" or ")) + u')';
    }

    // Conditions by control; each named so that they are joined in the
    // fixed order below whatever order the descriptions took.
    QHash<QString, QString> cond;
    // Set by the conditions that name a column of another table; the joins at the end are built
    // from these flags.
    bool juntaCliente = false, juntaVenda = false, juntaMovimento = false;
    auto desc = [&](const QString& d) { r.texto += d; };
    const QString col = entrada + u'.';

    if (Preenchido(c.inicioAtualizado)) {
        cond[QStringLiteral("inicioAtualizado")] = col + QStringLiteral("DataHoraAtualizado>=") + DataHoraSql(c.inicioAtualizado);
        desc(QStringLiteral(" (Atualizado>=") + c.inicioAtualizado + u')');
    }
    if (Preenchido(c.fimAtualizado)) {
        cond[QStringLiteral("fimAtualizado")] = col + QStringLiteral("DataHoraAtualizado<=") + DataHoraSql(c.fimAtualizado);
        desc(QStringLiteral(" (Atualizado<=") + c.fimAtualizado + u')');
    }
    // Matches by prefix, as most text filters here do: "ana" also finds an operator whose name
    // merely begins so.
    if (const QString t = c.operador.trimmed(); !t.isEmpty()) {
        cond[QStringLiteral("operador")] = col + QStringLiteral("Operador like ") + Padrao(t + u'%');
        desc(QStringLiteral(" (Operador=") + t + u')');
    }
    if (const QString t = TrimDireita(c.principal); !t.isEmpty()) {
        cond[QStringLiteral("principal")] = col + QStringLiteral("CustoPrincipal like ") + Padrao(t + u'%');
        desc(QStringLiteral(" (C.Resultado=") + t + u')');
    }
    if (const QString t = TrimDireita(c.lote); !t.isEmpty()) {
        cond[QStringLiteral("lote")] = col + QStringLiteral("loteconta like ") + Padrao(t + u'%');
        desc(QStringLiteral(" (Lote=") + t + u')');
    }
    // Blanks alone do not count as a filter, but the text is used as typed. A trailing blank
    // therefore narrows the match: "1.1 " no longer finds "1.1.5". The cheque and account filters
    // below work the same way.
    if (!c.secundario.isEmpty() && !TrimDireita(c.secundario).isEmpty()) {
        cond[QStringLiteral("secundario")] = col + QStringLiteral("CustoSecundario like ") + Padrao(c.secundario + u'%');
        desc(QStringLiteral(" (P.Contas=") + c.secundario + u')');
    }
    // When razaoSocial is set the typed text is a legal name, not the name stored in the entry,
    // and is resolved further down instead.
    if (const QString t = TrimDireita(c.cliente); !t.isEmpty() && !c.razaoSocial) {
        cond[QStringLiteral("cliente")] = col + QStringLiteral("Cliente like ") + Padrao(t + u'%');
        // The label follows the kind of entry shown. A type outside 1 to 6 still gets the
        // condition, only without a description.
        const QString& tp = ctx.tipoAtual;
        if (tp == u"1" || tp == u"3") desc(QStringLiteral(" (Fornecedor=") + t + u')');
        else if (tp == u"2" || tp == u"4") desc(QStringLiteral(" (Cliente=") + t + u')');
        else if (tp == u"5" || tp == u"6") desc(QStringLiteral(" (Vendedor=") + t + u')');
    }
    if (!c.cheque.isEmpty() && !TrimDireita(c.cheque).isEmpty()) {
        cond[QStringLiteral("cheque")] = col + QStringLiteral("NumeroDocumento like ") + Padrao(c.cheque + u'%');
        desc(QStringLiteral(" (Ch/Ct/Bc=") + c.cheque + u')');
    }
    if (!c.conta.isEmpty() && !TrimDireita(c.conta).isEmpty()) {
        cond[QStringLiteral("conta")] = col + QStringLiteral("ClienteConta like ") + Padrao(c.conta + u'%');
        desc(QStringLiteral(" (Conta=") + c.conta + u')');
    }
    // The second element is the key under which the condition is stored, so it must be spelled as
    // in Ordem below or the condition is lost.
    const std::tuple<const QString*, const char*, const char*, const char*> periodos[] = {
        {&c.inicioPrevisto, "inicioPrevisto", "DataVencimento>=", " (Venc>="},
        {&c.fimPrevisto, "fimPrevisto", "DataVencimento<=", " (Venc<="},
        {&c.inicioRealizado, "inicioRealizado", "DataPagamento>=", " (Pag>="},
        {&c.fimRealizado, "fimRealizado", "DataPagamento<=", " (Pag<="},
    };
    // Each bound works alone and includes its own day; a missing start or end leaves that side
    // open.
    for (const auto& [texto, nome, sql, d] : periodos) {
        if (!Preenchido(*texto)) continue;
        cond[QString::fromUtf8(nome)] = col + QString::fromUtf8(sql) + DataSql(*texto);
        desc(QString::fromUtf8(d) + *texto + u')');
    }
    if (const QString t = TrimDireita(c.historico); !t.isEmpty()) {
        // Four spellings are tried, so a match does not depend on the collation ignoring letter
        // case: typing "Luz" looks for the text as typed, in upper case and in lower case anywhere
        // in the history, and for the PrimeiraMaiuscula form only at its start.
        cond[QStringLiteral("historico")] =
            u'(' + col + QStringLiteral("Historico like ") + Padrao(u'%' + t + u'%') + QStringLiteral(" or ") + col +
            QStringLiteral("Historico like ") + Padrao(u'%' + Maiusculo(t) + u'%') + QStringLiteral(" or ") + col +
            QStringLiteral("Historico like ") + Padrao(u'%' + Minusculo(t) + u'%') + QStringLiteral(" or ") + col +
            QStringLiteral("Historico like ") + Padrao(PrimeiraMaiuscula(t) + u'%') + u')';
        desc(QStringLiteral(" (Histórico=") + t + u')');
    }
    const auto marcado = [&](const char* item) { return c.tiposEspeciais.contains(QString::fromUtf8(item)); };
    const bool concSim = marcado("Conciliado SIM"), concNao = marcado("Conciliado NÃO");
    // The two marks cancel each other: with both set there is no condition, though the description
    // shows both.
    if (concSim && !concNao) cond[QStringLiteral("conciliado")] = col + QStringLiteral("Conciliado='SIM'");
    if (concNao && !concSim) cond[QStringLiteral("conciliado")] = col + QStringLiteral("Conciliado<>'SIM'");
    if (concSim) desc(QStringLiteral(" (Conc=SIM)"));
    if (concNao) desc(QStringLiteral(" (Conc=NÃO)"));
    // The filled mark wins when both are set, since the two conditions together would match
    // nothing.
    if (marcado("Cheque Preenchido")) cond[QStringLiteral("chequeTipo")] = col + QStringLiteral("NumeroDocumento<>''");
    else if (marcado("Cheque em Branco")) cond[QStringLiteral("chequeTipo")] = col + QStringLiteral("NumeroDocumento=''");
    {
        // The marked kinds widen one another with "or", unlike the separate filters, which narrow;
        // with none marked, entries of every kind are kept.
        QStringList tipos;
        if (marcado("Normal")) { tipos << col + QStringLiteral("tipoLancamento='NORMAL'"); desc(QStringLiteral(" (Tipo=Normal)")); }
        if (marcado("Distribuído")) { tipos << col + QStringLiteral("tipoLancamento='DISTRIBUIDO'"); desc(QStringLiteral(" (Tipo=Distribuido)")); }
        if (marcado("Distribuidor")) { tipos << col + QStringLiteral("tipoLancamento='DISTRIBUIDOR'"); desc(QStringLiteral(" (Tipo=Distribuidor)")); }
        if (!tipos.isEmpty()) cond[QStringLiteral("tipos")] = u'(' + tipos.join(QStringLiteral(" or ")) + u')';
    }
    if (const QString t = TrimDireita(c.documento); !t.isEmpty()) {
        // The typed text may stand anywhere in the document number, so a part from its middle is
        // enough.
        cond[QStringLiteral("documento")] = col + QStringLiteral("Documento like ") + Padrao(u'%' + t + u'%');
        desc(QStringLiteral(" (Doc=") + t + u')');
    }
    // Value range: the expected value while open, the paid one once settled.
    {
        // Types 1, 2 and 5 are the open ones. Any other value of tipoAtual, an empty one included,
        // is compared by the paid value.
        const bool previsto = ctx.tipoAtual == u"1" || ctx.tipoAtual == u"2" || ctx.tipoAtual == u"5";
        const QString coluna = col + (previsto ? QStringLiteral("ValorPrevisto") : QStringLiteral("ValorReal"));
        const QString palavra = previsto ? QStringLiteral(" (Previsto ") : QStringLiteral(" (Real ");
        // A bound counts only above zero, so 0 means no limit on that side.
        const double menor = TextoParaFloat(c.menorValor), maior = TextoParaFloat(c.maiorValor);
        // Both bounds are inclusive: 100 and 500 keep entries of exactly 100 and exactly 500. A
        // lower bound above the upper one matches nothing.
        if (menor > 0 && maior > 0) {
            cond[QStringLiteral("valor")] = QStringLiteral("( ") + coluna + QStringLiteral("<=") + Aspas(FloatSql(maior)) +
                                            QStringLiteral(" and  ") + coluna + QStringLiteral(">=") + Aspas(FloatSql(menor)) + u')';
            desc(palavra + ctx.moeda + QStringLiteral(" >=") + c.menorValor + (previsto ? QStringLiteral(" Previsto ") : QStringLiteral(" Real ")) +
                 ctx.moeda + QStringLiteral(" <=") + c.maiorValor + u')');
        } else if (menor > 0) {
            ValidaValorPadrao(c.menorValor.trimmed(), QStringLiteral(", o menor Valor"), nullptr);
            cond[QStringLiteral("valor")] = coluna + QStringLiteral(">=") + Aspas(FloatSql(menor));
            desc(palavra + ctx.moeda + QStringLiteral(" >=") + c.menorValor + u')');
        } else if (maior > 0) {
            ValidaValorPadrao(c.maiorValor.trimmed(), QStringLiteral(", o maior Valor"), nullptr);
            cond[QStringLiteral("valor")] = coluna + QStringLiteral("<=") + Aspas(FloatSql(maior));
            desc(palavra + ctx.moeda + QStringLiteral(" <=") + c.maiorValor + u')');
        }
    }
    if (Preenchido(c.inicioEmissao)) {
        cond[QStringLiteral("inicioEmissao")] = col + QStringLiteral("DataDocumento>=") + DataSql(c.inicioEmissao);
        desc(QStringLiteral(" (Emissão>=") + c.inicioEmissao + u')');
    }
    if (Preenchido(c.fimEmissao)) {
        cond[QStringLiteral("fimEmissao")] = col + QStringLiteral("DataDocumento<=") + DataSql(c.fimEmissao);
        desc(QStringLiteral(" (Emissão<=") + c.fimEmissao + u')');
    }
    if (c.razaoSocial) {
        // Entries refer to a customer by the cliente table's fantasia, so the legal name is first
        // turned into the list of fantasia names it belongs to.
        Consulta q(&FormProceda->ZelvarRede);
        if (AbreSql(q, FormProceda->ZelvarRede,
                    QStringLiteral("select fantasia,Nome from cliente where nome like ") + Padrao(c.cliente.trimmed() + u'%')) &&
            q.ativo() && !q.vazio()) {
            // Only one customer's legal name is returned here, while the condition below covers
            // every customer found.
            r.nomeRazao = q.campo(u"Nome").comoTexto();
            QStringList partes;
            for (q.primeiro(); !q.eof(); q.proximo())
                partes << u'(' + col + QStringLiteral("Cliente=") + Aspas(q.campo(u"fantasia").comoTexto()) + u')';
            // Three customers found give three equalities joined by "or"; the outer brackets hold
            // them together among the other conditions.
            cond[QStringLiteral("razao")] = u'(' + partes.join(QStringLiteral(" or ")) + u')';
        }
    }
    // Text left in the activity control while it is not visible is ignored. The match is on the
    // whole value and needs the join with cliente.
    if (const QString t = c.atividade.trimmed(); !t.isEmpty() && c.atividadeVisivel) {
        cond[QStringLiteral("atividade")] = QStringLiteral("cliente.atividade=") + Aspas(t);
        juntaCliente = true;
        desc(QStringLiteral(" (Atividade=") + t + u')');
    }
    if (const QString t = c.indicacao.trimmed(); !t.isEmpty()) {
        cond[QStringLiteral("indicacao")] = QStringLiteral("cliente.indicacao=") + Aspas(t);
        juntaCliente = true;
        desc(QStringLiteral(" (Indicacao=") + t + u')');
    }
    if (const QString t = c.vendedorVenda.trimmed(); !t.isEmpty()) {
        // The second half ties the sale to the entry by the first 14 characters of its document.
        // The join with venda goes by customer alone, so without it an entry would be paired with
        // every sale of that customer.
        cond[QStringLiteral("vendedorVenda")] = QStringLiteral("venda.vendedor like ") + Padrao(t + u'%') +
                                                QStringLiteral(" and venda.numero=substring(") + entrada + QStringLiteral(".documento,1,14)");
        juntaVenda = true;
        desc(QStringLiteral(" (Vendedor=") + t + u')');
    }
    // This is the seller in the customer's record, not the one of the sale. Both filters can be
    // set together and then appear under the same label.
    if (const QString t = c.vendedorCliente.trimmed(); !t.isEmpty()) {
        cond[QStringLiteral("vendedorCliente")] = QStringLiteral("cliente.vendedor like ") + Padrao(t + u'%');
        juntaCliente = true;
        desc(QStringLiteral(" (Vendedor=") + t + u')');
    }
    // The record number and the invoice number below are compared whole, without a pattern.
    if (const QString t = c.registro.trimmed(); !t.isEmpty()) {
        cond[QStringLiteral("registro")] = col + QStringLiteral("Recno=") + Aspas(t);
        desc(QStringLiteral(" (Registro=") + t + u')');
    }
    if (const QString t = c.notaFiscal.trimmed(); !t.isEmpty()) {
        cond[QStringLiteral("nf")] = col + QStringLiteral("NF=") + Aspas(t);
        desc(QStringLiteral(" (NF=") + t + u')');
    }
    // Kept under its own key, apart from chequeTipo, so one does not overwrite the other; it adds
    // nothing to the description.
    if (c.chequeBranco) cond[QStringLiteral("chequeBranco")] = col + QStringLiteral("numerodocumento=''");
    if (const QString t = TrimDireita(c.docAuxiliar); !t.isEmpty()) {
        cond[QStringLiteral("docAuxiliar")] = col + QStringLiteral("documentoauxiliar like ") + Padrao(t + u'%');
        desc(QStringLiteral(" (Doc Aux=") + t + u')');
    }
    // Finds entries paid in part: 60 paid of 100 expected matches, while 0 paid is left out
    // because it is still open.
    if (marcado("Pago < Recebido"))
        cond[QStringLiteral("pagoMenor")] = col + QStringLiteral("valorreal<") + col + QStringLiteral("valorprevisto and ") + col +
                                            QStringLiteral("valorreal>0");
    // An entry without a batch may hold either an empty text or null, and both count. The opposite
    // test below needs no null check, since a comparison with null does not hold in SQL.
    if (marcado("Sem Lote"))
        cond[QStringLiteral("semLote")] = u'(' + col + QStringLiteral("loteconta='' or ") + col + QStringLiteral("loteconta is null)");
    if (marcado("Com Lote")) cond[QStringLiteral("comLote")] = col + QStringLiteral("loteconta<>''");
    if (const QString t = c.operadorVenda.trimmed(); !t.isEmpty()) {
        // The table was chosen from the current document's prefix, so this filter looks for the
        // operator in one kind of movement only.
        cond[QStringLiteral("operadorVenda")] = movimento + QStringLiteral(".operador=") + Aspas(t);
        juntaMovimento = true;
        desc(QStringLiteral(" (Operador venda=") + t + u')');
    }

    // Every key stored in cond has to be listed here. One that is missing would drop its condition
    // without a message, while the description would still claim the filter.
    static const char* const Ordem[] = {
        "principal",   "lote",        "secundario",   "cliente",          "cheque",       "conta",
        "inicioPrevisto", "fimPrevisto", "inicioRealizado", "fimRealizado", "historico",   "conciliado",
        "chequeTipo",  "tipos",       "documento",    "valor",            "inicioEmissao", "fimEmissao",
        "razao",       "atividade",   "indicacao",    "vendedorVenda",    "vendedorCliente", "registro",
        "nf",          "chequeBranco", "inicioAtualizado", "docAuxiliar", "fimAtualizado", "pagoMenor",
        "operador",    "semLote",     "comLote",      "operadorVenda",
    };
    QStringList partes;
    // A name with no stored condition is passed over, so controls left blank leave no trace in the
    // result.
    for (const char* nome : Ordem)
        if (const auto it = cond.constFind(QString::fromUtf8(nome)); it != cond.cend()) partes << *it;
    if (!condEmpresa.isEmpty()) partes << condEmpresa;
    if (!condForma.isEmpty()) partes << condForma;
    // The text starts with " and ", so it is meant to follow a condition already in the caller's
    // where clause. With no filter set it stays empty and that clause stands unchanged.
    if (!partes.isEmpty()) r.condicao = QStringLiteral(" and ") + partes.join(QStringLiteral(" and "));

    // Each joined table once; the entry table's columns are always named
    // with their table, so the joined tables' recno, historico or nf never
    // stand in for them.
    if (juntaCliente)
        r.juncao += QStringLiteral(" join cliente on ") + entrada + QStringLiteral(".cliente=cliente.fantasia");
    // When the movement table is venda too, the join below already brings it in, and naming one
    // table twice without an alias is an error. With movihst as the movement table both joins are
    // made.
    if (juntaVenda && !(juntaMovimento && movimento == u"venda"))
        r.juncao += QStringLiteral(" join venda on ") + entrada + QStringLiteral(".cliente=venda.cliente");
    // The first 14 characters of the document are matched with the movement's number, and the
    // company must agree too. As with the other joins this is an inner one, so an entry with no
    // matching movement drops out of the list.
    if (juntaMovimento) {
        r.juncao += QStringLiteral(" join ") + movimento + QStringLiteral(" on substring(") + entrada +
                    QStringLiteral(".documento,1,14)=") + movimento + QStringLiteral(".numero and ") + entrada +
                    QStringLiteral(".empresa=") + movimento + QStringLiteral(".empresa");
    }
    return r;
}

// Makes the type codes follow the payment data, with a progress window around the steps. The
// argument affects only the first update; the others run for every type.
bool Translacao(const QString& tipoAtual) {
    JanelaProgresso(QStringLiteral("Transferindo financeiro"), QStringLiteral("criar"), QStringLiteral("Aguarde 1/11"), 1, 11);
    // Each step stands alone (a type brought to its settled or open code);
    // one that failed is logged by the executor and told once at the end.
    bool ok = true;
    if (tipoAtual == u"1")
        ok = ExecutaSql(QStringLiteral("update recpag set anexado='' where anexado='Z'"), nullptr, false);
    // Order matters, as each settling step comes before its reopening step and their tests
    // overlap. A type 1 entry with a payment date but a paid value of 0 becomes 3 in step 2 and
    // returns to 1 in step 3, so it ends as settled only with both a date and a value. Codes K, Z
    // and 8 are converted after the steps that would test their new code, so those entries are
    // tested again only in the next run.
    static const char* const Passos[][2] = {
        {"Aguarde 2/9", "update recpag Set Tipo=3 where (DataPagamento is not null or valorreal>0) and (Tipo='1' or Tipo='A')"},
        {"Aguarde 3/11", "update recpag Set Tipo=1 where (DataPagamento is null or valorreal=0 or valorreal is null) and (Tipo='3' or Tipo='C')"},
        {"Aguarde 4/11", "update recpag Set Tipo=1 where Tipo='K'"},
        {"Aguarde 5/11", "update recpag Set Tipo=4 where (DataPagamento is not null or valorreal>0) and (Tipo='2' or Tipo='B')"},
        {"Aguarde 6/11", "update recpag Set Tipo=2 where (DataPagamento is null or valorreal=0 or valorreal is null) and (Tipo='4' or Tipo='D')"},
        {"Aguarde 7/11", "update recpag Set Tipo=3 where Tipo='Z'"},
        {"Aguarde 8/11", "update recpag Set Tipo=6 where (DataPagamento is not null or valorreal>0) and (Tipo='5' or Tipo='X')"},
        {"Aguarde 9/11", "update recpag Set Tipo=5 where (DataPagamento is null or valorreal=0 or valorreal is null) and (Tipo='6' or Tipo='Y')"},
        {"Aguarde 10/11", "update recpag Set Tipo=4 where (DataPagamento is not null or valorreal>0) and Tipo='8'"},
    };
    // The codes are compared as texts: a legacy letter compared with a number
    // makes the server's strict mode refuse the whole update.
    for (const auto& p : Passos) {
        // The first text of each pair is only shown in the window; the second is the statement
        // that is run.
        JanelaProgresso(QStringLiteral("Transferindo financeiro"), QStringLiteral("andamento"), QString::fromUtf8(p[0]), 1, 0);
        // ok is only ever lowered here, so a failure in the first update is still reported after
        // later steps succeed.
        if (!ExecutaSql(QString::fromUtf8(p[1]), nullptr, false)) ok = false;
    }
    JanelaProgresso(QStringLiteral("Transferindo financeiro"), QStringLiteral("andamento"), QStringLiteral("Aguarde 11/11"), 1, 0);
    // The window is closed whether or not a step failed, and before the message is shown.
    JanelaProgresso(QStringLiteral("Transferindo financeiro"), QStringLiteral("fechar"), QString(), 0, 0);
    if (!ok)
        Mensagem(UsuarioLogado + QStringLiteral(", nem todos os lançamentos puderam ser transferidos; ") +
                     QStringLiteral("veja o log de atividades."),
                 QStringLiteral("Atenção"));
    // False means that at least one update failed; the ones that succeeded are not undone here.
    return ok;
}
