/*
 * Supplies the finance print panel with its menu, report kinds, column layouts and scratch rows.
 * The entry type filters the menu, the chosen item is turned into a report kind, and kind and type
 * together select a layout. The rows are copied from the list into recpagtp in the scratch
 * database, with phone and address looked up through Rede(). AtrasoMedioRomaneio then updates
 * those same rows, so PreencheRecPagTp has to run before it. Each fill empties recpagtp first, so
 * the table holds one listing at a time.
 */
#include "finance/ListagensContas.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

#include <QCollator>
#include <algorithm>

namespace {

Conexao& Rede() { return FormProceda->ZelvarRede; }

// The types are single digits packed into one string and tested by substring: type "2" is offered
// an item marked "248" but not one marked "13".
struct Item {
    const char* texto;
    const char* tipos;  // the entry types that offer it
};
// The texts also serve as keys: OfereceApenasSelecionados and TipoListagem compare against the
// same wording, accents included, so an item renamed here must be renamed there too. The order in
// this table has no effect, since ItensImpressao sorts what it picks.
const Item Itens[] = {
    {"Gerar Arquivo TXT", "1234568"},
    {"Cópia de Cheque", "13"},
    {"Fatura", "2"},
    {"Fatura Completa", "2"},
    {"Listagem Analítica", "1234568"},
    {"Listagem de Boletos Emitidos", "234"},
    {"Listagem Sintética", "1234568"},
    {"Listagem Sintética sem quebrar texto", "1234568"},
    {"Listagem Sintética com Histórico", "1234568"},
    {"Romaneio de Cobrança", "2"},
    {"Listagem Fr3", "1234568"},
    {"Compromisso de depósito", "24"},
    {"Total por fornecedor", "13"},
    {"Total por cliente", "248"},
    {"Total por vendedor", "56"},
};

// A column that the list's query does not select gives empty text instead of an error, so lists
// with different columns can feed the same insert.
QString Texto(const Consulta& q, const char* nome) {
    const Campo f = q.campoSeExiste(QString::fromLatin1(nome));
    return f.valido() ? f.comoTexto() : QString();
}

// Returns a finished SQL literal that must not be quoted again. A missing column or an invalid
// date becomes the bare word null.
QString Data(const Consulta& q, const char* nome) {
    const Campo f = q.campoSeExiste(QString::fromLatin1(nome));
    const QDate d = f.valido() ? f.comoData() : QDate();
    return d.isValid() ? DataSql(DataParaTexto(d)) : QStringLiteral("null");
}

// A null amount stays null in the scratch row instead of turning into zero; a missing column is
// treated the same way.
QString Numero(const Consulta& q, const char* nome) {
    const Campo f = q.campoSeExiste(QString::fromLatin1(nome));
    return f.valido() && !f.isNull() ? FloatSql(f.comoReal()) : QStringLiteral("null");
}

// The counterpart's address and phone by the entry type.
std::pair<QString, QString> Contraparte(const QString& tipo, const QString& nome) {
    // An empty optional means that no row was found or the query failed, which is different from a
    // row whose phone and address are blank. Type 8 depends on that difference to decide whether
    // to try a second table. The address is read only when asked for, which here means for
    // customers.
    const auto busca = [&](const QString& tabela, const QString& chave, bool endereco) -> std::optional<std::pair<QString, QString>> {
        Consulta c(&Rede());
        if (!AbreSql(c, Rede(), QStringLiteral("select * from ") + tabela + QStringLiteral(" where ") + chave + u'=' +
                                    Aspas(nome) + QStringLiteral(" limit 1")) ||
            !c.ativo() || c.vazio())
            return std::nullopt;
        const QString fone = ValorPadrao(Texto(c, "FoneComercial"), Texto(c, "FoneResidencial"));
        const QString end = endereco ? ValorPadrao(Texto(c, "EnderecoCob"), Texto(c, "Endereco")) : QString();
        return std::make_pair(end, fone);
    };
    std::optional<std::pair<QString, QString>> r;
    if (tipo == u"1" || tipo == u"3") r = busca(QStringLiteral("fornec"), QStringLiteral("fantasia"), false);
    else if (tipo == u"2" || tipo == u"4") r = busca(QStringLiteral("cliente"), QStringLiteral("fantasia"), true);
    else if (tipo == u"5" || tipo == u"6") r = busca(QStringLiteral("vendedor"), QStringLiteral("nome"), false);
    else if (tipo == u"8") {
        r = busca(QStringLiteral("cliente"), QStringLiteral("fantasia"), true);
        // A type 8 name can belong to a customer or to a salesperson. Customers are tried first,
        // so a name present in both tables gets the customer's phone and address.
        if (!r) r = busca(QStringLiteral("vendedor"), QStringLiteral("nome"), false);
    }
    // An unknown type or a name that was not found gives two empty texts, so the listing row is
    // still written, just without contact data.
    return r.value_or(std::make_pair(QString(), QString()));
}

}  // namespace

namespace ListagensContas {

QStringList ItensImpressao(const QString& tipo, const QStringList& modelosUsuario) {
    QStringList r;
    // An empty type would count as contained in any string and would offer the whole table; the
    // test inside the loop leaves just the user's templates in that case.
    for (const Item& i : Itens)
        if (!tipo.isEmpty() && QLatin1String(i.tipos).contains(tipo)) r << QString::fromUtf8(i.texto);
    // Orders the names by Brazilian Portuguese rules, so that an accented letter sorts beside its
    // plain form and not by its character code.
    QCollator c(QLocale(QLocale::Portuguese, QLocale::Brazil));
    std::sort(r.begin(), r.end(), [&c](const QString& a, const QString& b) { return c.compare(a, b) < 0; });
    // The templates are appended after the sort, so they stay a separate tail in their own order
    // even when a title would fall among the built-in items.
    return r + modelosUsuario;
}

QStringList ModelosUsuario() {
    return ValoresSql(QStringLiteral("select tituloformulario from impressaotipo where modulo='Financeiro' and ativo='S' "
                                     "order by tituloformulario"),
                      &Rede());
}

// The "Total por" test covers the three totals items in one go. The rest is by exclusion: a text
// that is neither in the menu nor a template, the empty one included, also answers true, so
// callers should pass a real menu item.
bool OfereceApenasSelecionados(const QString& item, const QStringList& modelosUsuario) {
    return item != u"Cópia de Cheque" && item != u"Fatura" && !item.contains(QStringLiteral("Total por")) &&
           !modelosUsuario.contains(item);
}

// The second text of each pair is the key that LayoutListagem compares with, so both places must
// change together. Items with no column layout, such as "Fatura" or "Total por cliente", and the
// user's templates fall through to the empty text.
QString TipoListagem(const QString& item) {
    static const QList<std::pair<QString, QString>> tipos = {
        {QStringLiteral("Listagem Sintética"), QStringLiteral("CprSintetico")},
        {QStringLiteral("Listagem Sintética sem quebrar texto"), QStringLiteral("CprSinteticoSemQuebrar")},
        {QStringLiteral("Listagem Sintética com Histórico"), QStringLiteral("CprHistorico")},
        {QStringLiteral("Romaneio de Cobrança"), QStringLiteral("Romaneio de Cobrança")},
        {QStringLiteral("Listagem de Boletos Emitidos"), QStringLiteral("Boletos Emitidos")},
        {QStringLiteral("Listagem Analítica"), QStringLiteral("CprAnalitico")},
    };
    for (const auto& [i, t] : tipos)
        if (i == item) return t;
    return {};
}

QString SubtituloListagem(const QString& textoFiltro, bool apenasSelecionados) {
    const QString base = textoFiltro.trimmed().isEmpty() ? QStringLiteral("Todo o Arquivo") : textoFiltro;
    return apenasSelecionados ? base + QStringLiteral(" (apenas selecionados)") : base;
}

// The scratch table is emptied before the list is even looked at, so an inactive list gives 0 and
// leaves no rows of an earlier listing behind. A table that could not be emptied gives -1, as a
// failed insert does. The method walks the caller's own list, so its cursor moves.
int PreencheRecPagTp(Consulta& lista, const QString& tipo, bool apenasSelecionados, const QSet<QString>& marcas) {
    if (!LimpaTabelaTmp(QStringLiteral("recpagtp"), QStringLiteral("Tmp"))) return -1;
    int n = 0;
    if (!lista.ativo()) return 0;
    for (lista.primeiro(); !lista.eof(); lista.proximo()) {
        // The marks are compared with recno in its SQL text form, so whoever fills the set has to
        // use that same form.
        if (apenasSelecionados && !marcas.contains(lista.campo(u"recno").comoTextoSql())) continue;
        // Runs after the mark filter because it costs a query per row, or two for a type 8 name
        // that is not a customer; skipped rows cost nothing.
        const auto [endereco, fone] = Contraparte(tipo, Texto(lista, "Cliente"));
        // Texts go through Aspas, while Data and Numero already return literals or null. The order
        // of the values must follow the column list exactly, and phone and address are the two
        // values that do not come from the list.
        if (!ExecutaSqlTmpLocal(
                QStringLiteral(
                    "insert into recpagtp (empresa,cliente,documento,DATADOCUMENTO,DATAVENCIMENTO,VALORPREVISTO,"
                    "DATAPAGAMENTO,VALORREAL,conciliado,telefone,numerodocumento,formapagamento,nf,endereco,"
                    "historico,custoprincipal,custosecundario,clienteconta,tipolancamento,tipo) values (") +
                    Aspas(Texto(lista, "Empresa")) + u',' + Aspas(Texto(lista, "Cliente")) + u',' +
                    Aspas(Texto(lista, "Documento")) + u',' + Data(lista, "DataDocumento") + u',' +
                    Data(lista, "DataVencimento") + u',' + Numero(lista, "ValorPrevisto") + u',' +
                    Data(lista, "DataPagamento") + u',' + Numero(lista, "ValorReal") + u',' +
                    Aspas(Texto(lista, "Conciliado")) + u',' + Aspas(fone) + u',' +
                    Aspas(Texto(lista, "NumeroDocumento")) + u',' + Aspas(Texto(lista, "FormaPagamento")) + u',' +
                    Aspas(Texto(lista, "nf")) + u',' + Aspas(endereco) + u',' + Aspas(Texto(lista, "Historico")) +
                    u',' + Aspas(Texto(lista, "CustoPrincipal")) + u',' + Aspas(Texto(lista, "CustoSecundario")) +
                    u',' + Aspas(Texto(lista, "ClienteConta")) + u',' + Aspas(Texto(lista, "TipoLancamento")) + u',' +
                    Aspas(Texto(lista, "Tipo")) + u')',
                true, true)) {
            // Shown by the executor; a listing missing an entry must not print.
            lista.primeiro();
            // The rows inserted so far remain in recpagtp until the next fill, so the caller has
            // to look at -1 before printing.
            return -1;
        }
        ++n;
    }
    // The loop leaves the list past its end; this puts it back on a row, though not on the one it
    // was on before the call.
    lista.primeiro();
    return n;
}

// Fills the ate7 column of the rows that PreencheRecPagTp wrote. The average is worked out per
// scratch row, so a customer with two rows is queried twice and both rows get the same figure.
bool AtrasoMedioRomaneio(const QDate& hoje) {
    Consulta t(&FormProceda->Tmp);
    if (!AbreSql(t, FormProceda->Tmp, QStringLiteral("select recno,cliente from recpagtp")) || !t.ativo()) return false;
    // The limit is counted from the date passed in, not from the server's clock. The comparison is
    // strict, so a payment made exactly 180 days before hoje is left out.
    const QString desde = Aspas(hoje.addDays(-180).toString(QStringLiteral("yyyy-MM-dd")));
    for (t.primeiro(); !t.eof(); t.proximo()) {
        Consulta q(&Rede());
        double media = 0;
        // Only payments more than five days late enter both the sum and the count, so this is the
        // average of the real delays and not of all payments. Delays of 2, 10 and 20 days give (10
        // + 20) / 2 = 15. A customer with no such payment keeps 0.
        if (AbreSql(q, Rede(), QStringLiteral("select sum(datediff(datapagamento,datavencimento)) as media,count(recno) as qtde "
                                              "from recpag where datapagamento is not null and datapagamento>") +
                                   desde + QStringLiteral(" and cliente=") + Aspas(t.campo(u"cliente").comoTexto()) +
                                   QStringLiteral(" and (datapagamento>date_add(datavencimento, interval 5 day)) and "
                                                  "datavencimento is not null and tipo='4' group by cliente")) &&
            q.ativo() && !q.vazio() && q.campo(u"qtde").comoReal() > 0)
            media = std::abs(q.campo(u"media").comoReal() / q.campo(u"qtde").comoReal());
        // Shown by the executor; one message is enough for the whole listing.
        if (!ExecutaSqlTmpLocal(QStringLiteral("update recpagtp set ate7=") + FloatSql(media) +
                                    QStringLiteral(" where recno=") + Aspas(t.campo(u"recno").comoTextoSql()),
                                true, true))
            return false;
    }
    return true;
}

// Starts from an empty Layout and fills the branch of the kind k. An unknown kind, such as the
// empty text TipoListagem returns for other items, comes back without title, columns or totals.
Layout LayoutListagem(const QString& k, const QString& tipo, const QString& tituloListagem, const QString& moeda) {
    Layout l;
    // Types 3, 4 and 6 are the settled forms of 1, 2 and 5. They switch the columns from forecast
    // to payment data; type 8 is laid out as an open type.
    const bool pagos = tipo == u"3" || tipo == u"4" || tipo == u"6";
    const QString valor = QStringLiteral("Valor ") + moeda;
    // Lost funds belong to customers: their name column says so.
    const QString nome = (tipo == u"1" || tipo == u"3")   ? QStringLiteral("Fornecedor")
                         : (tipo == u"5" || tipo == u"6") ? QStringLiteral("Vendedor")
                                                           : QStringLiteral("Cliente");
    const Qt::Alignment centro = Qt::AlignHCenter, direita = Qt::AlignRight;
    const QString m2 = QStringLiteral("#,##0.00");
    // The two kinds share columns and totals and differ only in the title and in whether rows grow
    // with long texts.
    if (k == u"CprSintetico" || k == u"CprSinteticoSemQuebrar") {
        l.titulo = (k == u"CprSintetico" ? QStringLiteral("Listagem Sintética de ")
                                         : QStringLiteral("Listagem Sintética sem quebrar texto de ")) +
                   tituloListagem;
        l.quebraTexto = k == u"CprSintetico";
        // The values of a Coluna are title, width, field, alignment, mask and small type. Those
        // left out take the defaults of the struct: left aligned, no mask, 7-point type.
        l.colunas = {{QStringLiteral("Emp"), 60, QStringLiteral("empresa")},
                     {nome, 90, QStringLiteral("cliente")},
                     {QStringLiteral("Telefone"), 68, QStringLiteral("telefone")},
                     {QStringLiteral("Chq/Ban/Agc"), 78, QStringLiteral("numerodocumento")},
                     {QStringLiteral("Documento"), 96, QStringLiteral("documento")},
                     {QStringLiteral("NF"), 40, QStringLiteral("nf")},
                     {QStringLiteral("Emissão"), 46, QStringLiteral("DATADOCUMENTO"), centro},
                     {tipo == u"8" ? QStringLiteral("Vencido") : QStringLiteral("Vencim."), 46, QStringLiteral("DATAVENCIMENTO"), centro},
                     {valor, 50, QStringLiteral("VALORPREVISTO"), direita, m2}};
        // The columns above add up to 574. The three variants add 128, 120 or 130, for totals of
        // 702, 694 or 704, so the listing keeps nearly the same width for all types. A column
        // widened in one variant should be paid for in the same variant.
        if (pagos) {
            l.colunas << Coluna{QStringLiteral("Pagam."), 42, QStringLiteral("DATAPAGAMENTO"), centro, QString(), false}
                      << Coluna{valor, 60, QStringLiteral("VALORREAL"), direita, m2}
                      << Coluna{QStringLiteral("Conc"), 26, QStringLiteral("conciliado"), Qt::AlignLeft, QString(), false};
        } else if (tipo == u"2") {
            l.colunas << Coluna{QStringLiteral("Forma Pag"), 60, QStringLiteral("formapagamento")}
                      << Coluna{QStringLiteral("Corrigido"), 60, QStringLiteral("corrigido"), direita, m2};
        } else {
            l.colunas << Coluna{QStringLiteral("Forma Pag"), 130, QStringLiteral("formapagamento")};
        }
        l.totais = {{QStringLiteral("Total Previsto:"), QStringLiteral("VALORPREVISTO")},
                    tipo == u"2" ? Total{QStringLiteral("Corrigido:"), QStringLiteral("corrigido")}
                                 : Total{QStringLiteral("Total Real:"), QStringLiteral("VALORREAL")}};
    } else if (k == u"CprHistorico") {
        l.titulo = QStringLiteral("Listagem Sintética de ") + tituloListagem + QStringLiteral(" com Histórico");
        l.historico = true;
        // For settled types the name column shrinks from 180 to 76, which makes room for the
        // payment date (60) and the paid value (52) that replace the single value column of 80.
        l.colunas = {{QStringLiteral("Empresa"), 50, QStringLiteral("empresa")},
                     {nome, pagos ? 76 : 180, QStringLiteral("cliente"), Qt::AlignLeft, QString(), false},
                     {QStringLiteral("Chq/Ban/Agc"), 130, QStringLiteral("numerodocumento")},
                     {QStringLiteral("Documento"), 104, QStringLiteral("documento")},
                     {QStringLiteral("NF"), 48, QStringLiteral("nf")},
                     {QStringLiteral("Emissão"), 60, QStringLiteral("DATADOCUMENTO"), centro},
                     {QStringLiteral("Vencimento"), 60, QStringLiteral("DATAVENCIMENTO"), centro}};
        if (pagos)
            l.colunas << Coluna{QStringLiteral("Pagamento"), 60, QStringLiteral("DATAPAGAMENTO"), centro}
                      << Coluna{valor, 52, QStringLiteral("VALORREAL"), direita, m2};
        else
            l.colunas << Coluna{valor, 80, QStringLiteral("VALORPREVISTO"), direita, m2};
        l.totais = {{QStringLiteral("Total Previsto..:   "), QStringLiteral("VALORPREVISTO")}};
        // For settled types the columns show only the paid value, so the forecast appears just in
        // the totals and can be compared with the real total there.
        if (pagos) l.totais << Total{QStringLiteral("Total Real..:   "), QStringLiteral("VALORREAL")};
    } else if (k == u"Romaneio de Cobrança") {
        // The ate7 column, headed "Md Atra", is the one written by AtrasoMedioRomaneio, so that
        // call has to succeed before this layout is printed. This kind has no totals.
        l.titulo = QStringLiteral("Romaneio de Cobrança");
        // Column 2 holds the result centre: the scratch rows carry no taxpayer number.
        l.colunas = {{QStringLiteral("Cliente"), 110, QStringLiteral("cliente")},
                     {QStringLiteral("Centro de Resultado"), 66, QStringLiteral("custoprincipal")},
                     {QStringLiteral("Documento"), 86, QStringLiteral("documento")},
                     {QStringLiteral("NF"), 40, QStringLiteral("nf")},
                     {QStringLiteral("Vencim."), 46, QStringLiteral("DATAVENCIMENTO")},
                     {QStringLiteral("Atraso"), 32, QStringLiteral("diasatraso"), direita},
                     {QStringLiteral("Md Atra"), 38, QStringLiteral("ate7"), direita, m2},
                     {valor, 50, QStringLiteral("VALORPREVISTO"), direita, m2},
                     {QStringLiteral("Corrigido"), 46, QStringLiteral("corrigido"), direita, m2},
                     {QStringLiteral("Endereço / Bairro"), 126, QStringLiteral("endereco")},
                     {QStringLiteral("Telefone"), 70, QStringLiteral("telefone")}};
    } else if (k == u"Boletos Emitidos") {
        l.titulo = QStringLiteral("Boletos Emitidos");
        l.colunas = {{QStringLiteral("Emp"), 60, QStringLiteral("empresa")},
                     {nome, 150, QStringLiteral("cliente")},
                     {QStringLiteral("Chq/Ban/Agc"), 60, QStringLiteral("numerodocumento")},
                     {QStringLiteral("Documento"), 106, QStringLiteral("documento")},
                     {QStringLiteral("Emissão"), 54, QStringLiteral("DATADOCUMENTO"), centro},
                     {QStringLiteral("Vencimento"), 58, QStringLiteral("DATAVENCIMENTO")},
                     {valor, 52, QStringLiteral("VALORPREVISTO"), direita, m2},
                     {QStringLiteral("Histórico"), 140, QStringLiteral("historico")},
                     {QStringLiteral("NF"), 60, QStringLiteral("nf")}};
        l.totais = {{QStringLiteral("Total Previsto:"), QStringLiteral("VALORPREVISTO")}};
    } else if (k == u"CprAnalitico") {
        l.titulo = QStringLiteral("Listagem Analítica de ") + tituloListagem;
        l.colunas = {{QString(), 56, QStringLiteral("Empresa")},
                     {nome, 203, QStringLiteral("Cliente")},
                     {QStringLiteral("Centro Resultado:"), 158, QStringLiteral("CustoPrincipal")},
                     {QStringLiteral("Plano de Contas:"), 163, QStringLiteral("CustoSecundario")},
                     {QStringLiteral("Documento:"), 112, QStringLiteral("Documento")},
                     {QStringLiteral("Emissão:"), 62, QStringLiteral("DataDocumento")},
                     {QStringLiteral("Tipo:"), 158, QStringLiteral("TipoLancamento")},
                     {QStringLiteral("C.Corrente:"), 83, QStringLiteral("ClienteConta")},
                     {QStringLiteral("Conciliado"), 28, QStringLiteral("Conciliado")},
                     {QStringLiteral("Forma Pag:"), 112, QStringLiteral("FormaPagamento")},
                     {QStringLiteral("Cheque/Cartão:"), 108, QStringLiteral("NumeroDocumento")},
                     {QStringLiteral("Vc:"), 55, QStringLiteral("DataVencimento")},
                     {QString(), 70, QStringLiteral("ValorPrevisto"), direita, m2},
                     {QStringLiteral("Pagam:"), 50, QStringLiteral("DataPagamento")},
                     {QString(), 57, QStringLiteral("ValorReal"), direita, m2}};
        // The value columns of this kind have empty titles, so the currency text in moeda appears
        // in the labels of the totals instead.
        l.totais = {{QStringLiteral("Previsto ") + moeda, QStringLiteral("ValorPrevisto")},
                    {QStringLiteral("Real ") + moeda, QStringLiteral("ValorReal")}};
    }
    // This kind alone is printed from the list, so its field names must exist in the list's query;
    // the other kinds need recpagtp filled beforehand.
    l.doRecPag = k == u"Boletos Emitidos";
    return l;
}

}  // namespace ListagensContas
