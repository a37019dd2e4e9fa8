/*
 * Turns a sale or a service order into the text lines of a receipt, with a builder for each paper
 * width and layout. A typical builder reads the header, the items, the counter record and the
 * finance rows, then appends company, document, customer, items, totals, payments and foot in
 * print order. Databases are reached through FormProceda; while it is null the readers return
 * empty results and some builders return no lines. The counter record is read without a key, so it
 * must still hold the sale being printed when a builder runs.
 */
#include "printing/RecibosTermicos.h"

#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/RotinasBanco.h"
#include "core/RotinasTexto.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "printing/LinhasRecibo.h"
#include "schema/CarregaConfigLocal.h"

#include <QTime>

using namespace LinhaRecibo;

namespace {

// The blanks around the text are part of it: the line is added as it stands, without centring, so
// it has the same indent on 42, 46 and 48 columns.
const QString RodapeCupom = QStringLiteral("       Este Cupom nao tem validade Fiscal       ");

// Falls back to R$ while FormProceda is null, so headings and amounts still carry a currency.
QString Moeda() { return FormProceda ? FormProceda->Moeda : QStringLiteral("R$"); }
// ok turns true only when the configured text is a whole number. An empty or odd text, or a null
// FormProceda, leaves it false and the answer is 2. A number outside 0 to 4 passes through here
// and is clamped later by Numero.
int Decimais() {
    bool ok = false;
    const int d = FormProceda ? FormProceda->Decimais.trimmed().toInt(&ok) : 2;
    return ok ? d : 2;
}
QString NomeEmpresa() { return FormProceda ? FormProceda->NomeEmpresa : QString(); }
QString Endereco1() { return FormProceda ? FormProceda->EnderecoEmpresa1 : QString(); }
QString Endereco2() { return FormProceda ? FormProceda->EnderecoEmpresa2 : QString(); }

// A table name handed in by a caller goes into SQL only when it is a plain name.
QString TabelaSegura(const QString& nome) {
    // The name is trimmed and lower-cased before the check. One that fails it comes back empty,
    // which PrimeiraLinha, LeItens, LeFinanceiro and MontaBobina10Cm take as having no table to
    // read, so no SQL is built from it.
    const QString t = nome.trimmed().toLower();
    return IdentificadorSqlValido(t) ? t : QString();
}

// The first row of `tabela` whose keys equal the values, as texts by
// lower-case column name; empty when there is none.
QHash<QString, QString> PrimeiraLinha(Conexao& conexao, const QString& tabela, const QString& colunas,
                                      const QStringList& chaves, const QStringList& valores) {
    // An empty hash stands for four cases alike: name refused, no FormProceda, query not opened,
    // no row. Callers read the columns with value(), which gives an empty text for a missing key,
    // so a receipt can still be built with blanks in those places.
    QHash<QString, QString> r;
    const QString t = TabelaSegura(tabela);
    if (t.isEmpty() || !FormProceda) return r;
    Consulta q(&conexao);
    if (!AbreTabela(q, conexao, t, colunas, chaves, valores) || q.vazio()) return r;
    q.primeiro();
    // The keys are lower-cased whatever the case in the column list: Endereco is asked for in the
    // query but must be looked up as endereco. A lookup in mixed case would find nothing.
    for (const QString& c : colunas.split(u',')) r.insert(c.trimmed().toLower(), q.campo(c.trimmed()).comoTexto());
    return r;
}

// The header values of a document. The defaults, empty texts and zeros, are what stands in the
// receipt when FormProceda is null.
struct Cabecalho {
    QString cliente, vendedor;
    double descontototal = 0, total = 0;
};

// Matches the movement table on empresa and numero together. The amounts arrive from PrimeiraLinha
// as text and are turned back into numbers here. cliente is also the key of the later finance and
// register lookups, so it is kept as read, without a cut or accent removal; those are left to the
// lines that print it.
Cabecalho LeCabecalho(const DocumentoCaixa& doc) {
    Cabecalho c;
    if (!FormProceda) return c;
    const auto l = PrimeiraLinha(FormProceda->ZelvarRede, doc.tabelaMovimento, QStringLiteral("cliente,vendedor,descontototal,total"),
                                 {QStringLiteral("empresa"), QStringLiteral("numero")}, {doc.empresa, doc.numero});
    c.cliente = l.value(QStringLiteral("cliente"));
    c.vendedor = l.value(QStringLiteral("vendedor"));
    c.descontototal = TextoParaFloat(l.value(QStringLiteral("descontototal")));
    c.total = TextoParaFloat(l.value(QStringLiteral("total")));
    return c;
}

// One sold line. codigofornecedor, detalhada and ipi stay empty unless LeItens was asked for them;
// the other fields are read for each line.
struct Item {
    double qtde = 0, precovenda = 0, vldesconto = 0, total = 0;
    QString codigo, codigofornecedor, descricao, detalhada, unidade, numero, ipi;
};

// The three flags add columns to the query and are tested again when a row is read; both places
// must agree, since a column that was not selected is not in the result. A table that cannot be
// opened gives an empty list, the same answer as a document without lines.
QVector<Item> LeItens(const DocumentoCaixa& doc, bool comFornecedor, bool comDetalhada, bool comIpi = false) {
    QVector<Item> itens;
    const QString t = TabelaSegura(doc.tabelaItens);
    if (t.isEmpty() || !FormProceda) return itens;
    Conexao& rede = FormProceda->ZelvarRede;
    QString colunas = QStringLiteral("qtde,codigo,");
    if (comFornecedor) colunas += QStringLiteral("codigofornecedor,");
    colunas += QStringLiteral("descricao,");
    if (comDetalhada) colunas += QStringLiteral("detalhada,");
    if (comIpi) colunas += QStringLiteral("ipi,");
    colunas += QStringLiteral("unidade,vldesconto,precovenda,total,numero");
    Consulta q(&rede);
    if (!AbreTabela(q, rede, t, colunas, QStringList{QStringLiteral("empresa"), QStringLiteral("numero")},
                    QStringList{doc.empresa, doc.numero}, QString(), QStringLiteral("recno")))
        return itens;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        Item i;
        i.qtde = q.campo(u"qtde").comoReal();
        i.codigo = q.campo(u"codigo").comoTexto();
        if (comFornecedor) i.codigofornecedor = q.campo(u"codigofornecedor").comoTexto();
        i.descricao = q.campo(u"descricao").comoTexto();
        if (comDetalhada) i.detalhada = q.campo(u"detalhada").comoTexto();
        if (comIpi) i.ipi = q.campo(u"ipi").comoTexto();
        i.unidade = q.campo(u"unidade").comoTexto();
        i.vldesconto = q.campo(u"vldesconto").comoReal();
        i.precovenda = q.campo(u"precovenda").comoReal();
        i.total = q.campo(u"total").comoReal();
        i.numero = q.campo(u"numero").comoTexto();
        itens << i;
    }
    return itens;
}

// One finance row. valorreal above zero is how the receipts tell a payment received from one still
// due, and vencimento is printed for the latter. recno is filled only when the caller asked for
// it.
struct Financeiro {
    QString recno, forma, vencimento;
    double valorreal = 0, valorprevisto = 0;
};

// The document's finance rows.  The reference receipt leaves the rows a
// distribution created out; the others read them all.
QVector<Financeiro> LeFinanceiro(const QString& tabela0, const QString& numero, const QString& cliente, bool comRecno,
                                 QString* sqlUsado = nullptr) {
    QVector<Financeiro> rows;
    // An empty table name means recpag. A filled one has to pass TabelaSegura, and a refused name
    // ends in an empty list.
    const QString tabela = TabelaSegura(tabela0.isEmpty() ? QStringLiteral("recpag") : tabela0);
    if (tabela.isEmpty() || !FormProceda) return rows;
    Conexao& rede = FormProceda->ZelvarRede;
    // The document number is matched as a prefix, so for number 123 rows such as 123/1 and 123/2
    // both come in, and cliente holds them to the customer of the header. Both values go through
    // Aspas before they join the SQL.
    QString sql = QStringLiteral("select ") + (comRecno ? QStringLiteral("recno,") : QString()) +
                  QStringLiteral("Valorreal,FormaPagamento,valorprevisto,datavencimento from ") + tabela +
                  QStringLiteral(" where documento like ") + Aspas(numero + u'%') + QStringLiteral(" and cliente=") +
                  Aspas(cliente);
    // A row without a kind of entry is no distribution's row: it is listed
    // (a bare "<>" left it out, so such a payment vanished from the receipt).
    if (comRecno) sql += QStringLiteral(" and ifnull(tipolancamento,'')<>") + Aspas(QStringLiteral("DISTRIBUIDO"));
    // Handed out before the query is opened, so the caller holds the statement even if opening it
    // fails. MontaTermica46 passes it on to ValorComTaxaAdministracao together with the recno of a
    // row.
    if (sqlUsado) *sqlUsado = sql;
    Consulta q(&rede);
    if (!AbreSql(q, rede, sql) || !q.ativo()) return rows;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        Financeiro f;
        if (comRecno) f.recno = q.campo(u"recno").comoTexto();
        f.valorreal = q.campo(u"Valorreal").comoReal();
        f.forma = q.campo(u"FormaPagamento").comoTexto();
        f.valorprevisto = q.campo(u"valorprevisto").comoReal();
        f.vencimento = q.campo(u"datavencimento").comoTexto();
        rows << f;
    }
    return rows;
}

struct Registro {
    bool existe = false;
    QString codigo, endereco, numero, bairro, cidade, fonecomercial, foneresidencial;
};

// The customer register row of that exact name.
Registro LeCliente(const QString& fantasia) {
    Registro r;
    if (!FormProceda) return r;
    const auto l = PrimeiraLinha(FormProceda->ZelvarRede, QStringLiteral("cliente"),
                                 QStringLiteral("codigo,Endereco,numero,bairro,cidade,fonecomercial,foneresidencial"),
                                 {QStringLiteral("fantasia")}, {fantasia});
    // existe separates a customer without a register row from one whose columns are blank, since
    // both give empty texts.
    if (l.isEmpty()) return r;
    r.existe = true;
    r.codigo = l.value(QStringLiteral("codigo"));
    r.endereco = l.value(QStringLiteral("endereco"));
    r.numero = l.value(QStringLiteral("numero"));
    r.bairro = l.value(QStringLiteral("bairro"));
    r.cidade = l.value(QStringLiteral("cidade"));
    r.fonecomercial = l.value(QStringLiteral("fonecomercial"));
    r.foneresidencial = l.value(QStringLiteral("foneresidencial"));
    return r;
}

// Accents are removed before PrimeiraMaiuscula gets the text, so it works on plain letters.
QString Rotulo(const QString& forma) { return PrimeiraMaiuscula(RemoveAcentos(forma)); }

QString LinhaDataHora() { return QStringLiteral("Data   : ") + DataAtual + QStringLiteral("  Hora : ") + HoraAtual; }

// The date, number and seller lines under the title of the thermal receipts.
QStringList LinhasDocumento(const QString& numero, const QString& vendedor) {
    return {LinhaDataHora(), QStringLiteral("Numero :") + numero, QStringLiteral("Vendedor:") + RemoveAcentos(vendedor)};
}

// The opening of the thermal receipts: three blank lines, the company and the
// title centred between two rules, then the document's lines.
QStringList CabecalhoTermico(int W, const QString& titulo, const QString& numero, const QString& vendedor) {
    // The two rules and the centred lines share the width W, so one argument adapts the block to
    // the 46 and 41 column receipts. The name and address lines are added even when they are
    // empty, which keeps the title at a fixed height.
    QStringList L;
    L << QString() << QString() << QString() << Traco(W) << CentroSemAcento(NomeEmpresa(), W)
      << CentroSemAcento(Endereco1(), W) << CentroSemAcento(Endereco2(), W) << QString() << CentroSemAcento(titulo, W)
      << QString() << Traco(W);
    return L << LinhasDocumento(numero, vendedor);
}

// The consumer identified at the counter: the name (cut to `corte` when it
// is above 0), the CPF and the address in three slices of 38.
QStringList LinhasConsumidor(const ConsumidorBalcao& balcao, int corte) {
    // The result has five lines whatever the address holds: the slices cover characters 1 to 38,
    // 39 to 76 and 77 to 114, and a short address leaves the label or the indent standing alone.
    // What lies beyond character 114 is not printed.
    return {QStringLiteral("Nome :") + (corte > 0 ? Corta(balcao.cliente, corte) : balcao.cliente),
            QStringLiteral("Cpf / Cnpj :") + balcao.cpf, QStringLiteral("Ed:") + Fatia(balcao.endereco, 1, 38),
            QStringLiteral("   ") + Fatia(balcao.endereco, 39, 38), QStringLiteral("   ") + Fatia(balcao.endereco, 77, 38)};
}

// The register's address of the customer as four lines: street (cut to
// `corte` when above 0), district and number, city, phones.  All four are
// empty for a customer without an address; a missing city or phone is empty.
QStringList LinhasEnderecoCliente(const Registro& reg, int corte) {
    // Four slots are laid out first so that the count is fixed; BlocoClienteTermico drops the
    // empty ones while MontaEpsonT20 keeps them. Without a street the other three stay empty too,
    // whatever the register holds in them.
    QStringList bloco{QString(), QString(), QString(), QString()};
    if (reg.endereco.trimmed().isEmpty()) return bloco;
    bloco[0] = QStringLiteral("End:") + (corte > 0 ? Corta(reg.endereco, corte) : reg.endereco);
    bloco[1] = QStringLiteral("Bairro:") + reg.bairro + u' ' + (reg.numero.isEmpty() ? QString() : QStringLiteral("N.") + reg.numero);
    bloco[2] = reg.cidade;
    if (!reg.foneresidencial.isEmpty()) bloco[3] += QStringLiteral("Fone res:") + reg.foneresidencial + u' ';
    if (!reg.fonecomercial.isEmpty()) bloco[3] += QStringLiteral("Fone com:") + reg.fonecomercial;
    return bloco;
}
// The customer block of the thermal receipts: the consumer identified at the
// counter (the name cut to `corte`), else the customer's line and the
// register's address without its empty lines (the street cut to `corteRua`).
QStringList BlocoClienteTermico(const ConsumidorBalcao& balcao, const QString& fantasia, const QString& linhaCliente,
                                int corte, int corteRua) {
    // A filled cpf is the sign that a consumer was identified at the counter. It then replaces the
    // customer of the document in this block, and the register is not read at all.
    if (!balcao.cpf.isEmpty()) return LinhasConsumidor(balcao, corte);
    QStringList l = QStringList{linhaCliente} << LinhasEnderecoCliente(LeCliente(fantasia), corteRua);
    // Takes out the entries equal to an empty text. linhaCliente survives this because both
    // callers begin it with a label.
    l.removeAll(QString());
    return l;
}

}  // namespace

// Takes the first row of the counter table in the local database, with no key to tie it to a
// document. When FormProceda is null or there is no row, cpf comes back empty, and the receipts
// then print the customer of the sale instead of a counter consumer.
ConsumidorBalcao LeConsumidorBalcao() {
    ConsumidorBalcao c;
    if (!FormProceda) return c;
    const auto l = PrimeiraLinha(FormProceda->ZelvarLocal, TabelaCfBalcao,
                                 QStringLiteral("cpf,cliente,endereco,Pagamento1,Pagamento2,Pagamento3,Pagamento4,"
                                                "forma2,forma3,forma4"),
                                 {}, {});
    c.cpf = l.value(QStringLiteral("cpf")).trimmed();
    c.cliente = l.value(QStringLiteral("cliente"));
    c.endereco = l.value(QStringLiteral("endereco"));
    // Index 0 holds pagamento1, the cash, and indexes 1 to 3 hold pagamento2 to pagamento4. The
    // form names start at index 1 with forma2, so forma[0] is not filled here and the loops over
    // the named forms begin at 1.
    for (int i = 0; i < 4; ++i) c.pagamento[i] = TextoParaFloat(l.value(QStringLiteral("pagamento%1").arg(i + 1)));
    for (int i = 1; i < 4; ++i) c.forma[i] = l.value(QStringLiteral("forma%1").arg(i + 1));
    return c;
}

// The form is searched in upper case as a part of the list, so the list has to be kept in upper
// case, and an entry CHEQUE PRE also answers for CHEQUE. The test for an empty form matters:
// contains() is true for an empty text, and a missing form would otherwise ask for the term. An
// empty list matches no form.
bool FormaPedeTermo(const QString& formaPagamento, const QString& lista) {
    const QString forma = Maiusculo(formaPagamento);
    return !forma.isEmpty() && lista.contains(forma);
}

QString TituloRecibo(const QString& seletor) {
    // The words caixa and balcao, in upper or lower case, select a title from the configuration
    // table of the local database. Other text is itself the title and comes back with its own
    // case, without a query.
    const QString s = seletor.toLower();
    if (s != u"caixa" && s != u"balcao") return seletor;
    if (!FormProceda) return QString();
    const auto l = PrimeiraLinha(FormProceda->ZelvarLocal, TabelaConfigGrl, QStringLiteral("TituloCaixa,TituloBalcao"), {}, {});
    return s == u"caixa" ? l.value(QStringLiteral("titulocaixa")) : l.value(QStringLiteral("titulobalcao"));
}

// Writes the receipt from top to bottom into r.linhas and collects two side results on the way:
// cliente, and termo, which turns true as soon as a printed form other than received cash is found
// in FormaPagamentoComprovante and is not reset afterwards. descricaoPropria moves the description
// out of the item columns to lines of its own and gives its room to the supplier code.
ReciboTexto MontaTermica46(const QString& titulo0, const DocumentoCaixa& doc, const QString& modoFinanceiro,
                           double valorTroco, bool descricaoPropria) {
    constexpr int W = 46;
    ReciboTexto r;
    QStringList& L = r.linhas;
    const Cabecalho cab = LeCabecalho(doc);
    r.cliente = cab.cliente;
    const QString moeda = Moeda();

    L << CabecalhoTermico(W, TituloRecibo(titulo0), doc.numero, cab.vendedor);
    const ConsumidorBalcao balcao = LeConsumidorBalcao();
    // The cuts of 40 for the consumer's name and 42 for the street fill the width together with
    // their labels: "Nome :" takes 6 characters and "End:" takes 4, so both reach 46.
    L << BlocoClienteTermico(balcao, cab.cliente,
                             QStringLiteral("Cliente:") + RemoveAcentos(Corta(cab.cliente, 40)).trimmed(), 40, 42);

    L << Traco(W);
    L << (descricaoPropria ? QStringLiteral("Qtde|Codigo |  Cod Fabrica   |Uni ") + moeda + QStringLiteral(" |Valor ") + moeda
                           : QStringLiteral(" Qt| Cod | Descricao         |Uni ") + moeda + QStringLiteral(" |Valor ") + moeda);
    L << Traco(W);
    const bool semTroca = ConfigLocal.vendanotasimplesnaoimprimetroca;
    // detalhada is requested because its [Troca] mark is what tells an exchanged item. The
    // supplier code is requested only for the layout that has a column for it.
    for (const Item& i : LeItens(doc, descricaoPropria, true)) {
        const bool troca = i.detalhada.contains(QStringLiteral("[Troca]"));
        // Leaves out just the printed line. The totals further down come from the header and not
        // from a sum of the items, so hiding exchanges does not change them.
        if (troca && semTroca) continue;
        // The unit price is shown net of its discount: a price of 10,00 with a vldesconto of 1,50
        // prints as 8,50 with three blanks before it. The total of the line is taken as stored and
        // not multiplied here, so no rounding difference can arise between the receipt and the
        // table.
        const QString unitario = NumeroColuna(i.precovenda - i.vldesconto, 7);
        const QString total = NumeroColuna(i.total, 8);
        if (descricaoPropria) {
            // The widths add up to the coil: 4, 7, 16, 7 and 8 characters with four bars make 46.
            // A change to one column has to be taken from another.
            L << Texto(Quantidade(i.qtde), 4) + u'|' + Texto(i.codigo, 7) + u'|' + Texto(i.codigofornecedor, 16) + u'|' +
                     unitario + u'|' + total;
            const QString descricao = (troca ? QStringLiteral("[TROCA] ") : QString()) + i.descricao;
            // A description of 60 characters puts 46 on the first line and 14 on the second;
            // anything past character 92 is dropped. The [TROCA] mark is part of the text by now
            // and counts towards these limits.
            if (descricao.size() <= W) {
                L << descricao;
            } else {
                L << Fatia(descricao, 1, W) << Fatia(descricao, W + 1, W);
            }
        } else {
            // Without the mark the row has 3, 5, 19, 7 and 8 characters and four bars, which is 46
            // again.
            const QString descricao =
                troca ? QStringLiteral("[TROCA] ") + Texto(i.descricao, 12) : Texto(i.descricao, 19);
            L << Texto(Quantidade(i.qtde), 3) + u'|' + Texto(i.codigo, 5) + u'|' + descricao + u'|' + unitario + u'|' +
                     total;
        }
    }

    L << Traco(W);
    // cab.total already has the discount taken off, so the two amounts are printed side by side
    // and nothing is subtracted. TotaisMargem relies on the same meaning when it adds them to get
    // the amount before the discount.
    if (cab.descontototal > 0)
        L << Direita(QStringLiteral("Desconto: ") + Numero(cab.descontototal) + QStringLiteral("   Total : ") +
                         Numero(cab.total),
                     W);
    else
        L << Direita(QStringLiteral("Total : ") + NumeroColuna(cab.total, 10), W);

    const QString lista = ConfigLocal.FormaPagamentoComprovante;
    QString sqlParcelas;
    const QVector<Financeiro> financeiro =
        LeFinanceiro(QStringLiteral("recpag"), doc.numero, cab.cliente, true, &sqlParcelas);
    // Three outcomes follow. No finance rows and a mode other than recpag prints the counter's
    // amounts; no rows in mode recpag prints a notice; otherwise the rows themselves are listed.
    // modoFinanceiro matters only when the query came back empty, since recpag is read in both
    // modes.
    if (financeiro.isEmpty() && modoFinanceiro != u"recpag") {
        // The change is added to the cash so that the line shows what was handed over: 50,00 with
        // a change of 10,00 prints 60,00, and the Troco line below gives the 10,00. ValorImprime
        // tests the sum, so change alone is enough to bring up the line.
        const double dinheiro = balcao.pagamento[0] + valorTroco;
        if (ValorImprime(dinheiro))
            L << QStringLiteral("   Em Dinheiro  ") + moeda + u':' + Numero(dinheiro);
        // Index 0 was the cash handled above. An amount that rounds to 0,00 or is negative is
        // skipped, and its form then does not count for the term either.
        for (int k = 1; k < 4; ++k) {
            if (!ValorImprime(balcao.pagamento[k])) continue;
            L << QStringLiteral("   Em ") + RemoveAcentos(balcao.forma[k]) + u' ' + moeda + QStringLiteral(": ") +
                     Numero(balcao.pagamento[k]);
            r.termo = r.termo || FormaPedeTermo(balcao.forma[k], lista);
        }
    } else if (financeiro.isEmpty()) {
        L << QStringLiteral("   Sem fiananceiro associado");
    } else {
        for (const Financeiro& f : financeiro) {
            // The call needs the recno of the row and the SQL of the whole set, which is why this
            // receipt asks LeFinanceiro for both. Its result is printed for other received forms
            // and for open rows; received cash is written from valorprevisto and the change.
            const double valor =
                ValorComTaxaAdministracao(f.forma, QString(), f.recno, sqlParcelas, f.valorprevisto);
            if (f.valorreal > 0) {
                if (Maiusculo(f.forma) == u"DINHEIRO") {
                    L << QStringLiteral("   Em ") + RemoveAcentos(f.forma) + u' ' + moeda + u':' +
                             Numero(f.valorprevisto + valorTroco);
                } else {
                    L << QStringLiteral("   Em ") + RemoveAcentos(f.forma) + u' ' + moeda + u':' + Numero(valor);
                    r.termo = r.termo || FormaPedeTermo(f.forma, lista);
                }
            } else {
                // A valorreal of zero or less means the row is still open, so the due date leads
                // the line. Its form may ask for the term whatever it is, cash included, because
                // the debt has not been settled.
                L << QStringLiteral(" Venc:") + f.vencimento + QStringLiteral("  Em ") + f.forma + u' ' + moeda + u':' +
                         Numero(valor);
                r.termo = r.termo || FormaPedeTermo(f.forma, lista);
            }
        }
    }
    if (valorTroco > 0) L << QStringLiteral("   Troco: ") + Numero(valorTroco);

    L << QString() << QString() << RodapeCupom << QString() << Traco(W);
    // Seven empty lines move the paper on past the last rule.
    for (int k = 0; k < 7; ++k) L << QString();
    return r;
}

namespace {

// What the two 48-column members share: header, consumer block, items,
// totals and payments; they differ in the prefixes and the details below.
struct Variante48 {
    // The callers set at most one of the two flags. With both false Monta48 writes the plain
    // thermal layout, the one MontaTermica48Desc2Linhas returns. The heading and the item rows
    // test bobina7cm first, so it would decide those if both were set.
    bool bobina7cm = false;
    bool generica = false;  // the raw generic printer's member
};

// tabelaFinanceiro has two jobs: it names the table LeFinanceiro reads and, for the generic
// variant, it decides what a document without finance rows shows. The title is printed as
// received, so callers resolve the configured one beforehand. cliente and termo are filled next to
// the lines, and MontaBobina7cm keeps the lines alone.
ReciboTexto Monta48(const QString& titulo, const DocumentoCaixa& doc, const QString& tabelaFinanceiro,
                    double valorTroco, const Variante48& v) {
    constexpr int W = 48;
    ReciboTexto r;
    QStringList& L = r.linhas;
    const Cabecalho cab = LeCabecalho(doc);
    r.cliente = cab.cliente;
    const QString moeda = Moeda();
    const QString branco = QStringLiteral(" ");

    L << branco << branco << branco;
    // DC2 is put in front after the name has been centred on 48 columns, so it takes no part in
    // counting the blanks. The two raw variants send it before their first visible text, which
    // puts the heading in normal pitch whatever was printed before.
    L << (v.bobina7cm || v.generica ? QString(QChar(DC2)) : QString()) + CentroSemAcento(NomeEmpresa(), W);
    L << CentroSemAcento(Endereco1(), W) << CentroSemAcento(Endereco2(), W);
    L << branco << CentroSemAcento(titulo, W) << branco << Traco(W);
    L << LinhaDataHora();
    L << QStringLiteral("Numero :") + doc.numero + QStringLiteral(" Vendedor:") + RemoveAcentos(cab.vendedor);

    const ConsumidorBalcao balcao = LeConsumidorBalcao();
    if (!balcao.cpf.isEmpty()) {
        L << Traco(W);
        // "Nome:" and 43 characters fill the 48 columns. The address below is sliced by the same
        // 43, from characters 1, 44 and 87, so it prints up to character 129.
        L << QStringLiteral("Nome:") + Corta(balcao.cliente, 43);
        if (v.bobina7cm) {
            // The customer code is not in the counter record, so it is looked up by the name found
            // there, uncut because the register is matched on the exact name. No line is written
            // when there is no row or the code is empty.
            const Registro reg = LeCliente(balcao.cliente);
            if (reg.existe && !reg.codigo.isEmpty()) L << QStringLiteral("Cod :") + reg.codigo;
        }
        L << QStringLiteral("CPF / CNPJ:") + balcao.cpf;
        L << QStringLiteral("End:") + Fatia(balcao.endereco, 1, 43);
        L << QStringLiteral("    ") + Fatia(balcao.endereco, 44, 43);
        L << QStringLiteral("    ") + Fatia(balcao.endereco, 87, 43);
    } else {
        L << QStringLiteral("Cliente:") + RemoveAcentos(cab.cliente).trimmed();
        if (v.bobina7cm) {
            const Registro reg = LeCliente(balcao.cliente);
            if (reg.existe && !reg.codigo.isEmpty()) L << QStringLiteral("Codigo :") + reg.codigo;
        }
    }

    L << Traco(W);
    // With R$ as the currency the headings have exactly the widths of the item columns below, so a
    // change in one has to be made in the other. The generic heading differs from the plain one in
    // its unit column, 7 characters against 3.
    L << (v.bobina7cm  ? QStringLiteral("Qtde| Cod |     Descricao      |Uni ") + moeda + QStringLiteral(" |Valor ") + moeda
          : v.generica ? QStringLiteral("Qtde|   Codigo  |unidade| Valor uni ") + moeda + QStringLiteral(" |Total ") + moeda
                       : QStringLiteral("Qtde|   Codigo  |und| Valor uni ") + moeda + QStringLiteral(" |Total ") + moeda);
    L << Traco(W);
    for (const Item& i : LeItens(doc, false, false)) {
        if (v.bobina7cm) {
            // Here 4, 5, 20, 7 and 8 characters with four bars give 48, and the item stays on one
            // line.
            L << Texto(Quantidade(i.qtde), 4) + u'|' + Texto(i.codigo, 5) + u'|' + Texto(i.descricao, 20) + u'|' +
                     NumeroColuna(i.precovenda - i.vldesconto, 7) + u'|' + NumeroColuna(i.total, 8);
        } else {
            // Two blanks on either side bring the unit to 7 characters, so the generic row has 4,
            // 11, 7, 14 and 8 characters and four bars, 48 in total. The plain thermal row keeps
            // the bare 3 and ends at 44.
            const QString unidade =
                v.generica ? QStringLiteral("  ") + Texto(i.unidade, 3) + QStringLiteral("  ") : Texto(i.unidade, 3);
            L << Texto(Quantidade(i.qtde), 4) + u'|' + Texto(i.codigo, 11) + u'|' + unidade + u'|' +
                     NumeroColuna(i.precovenda - i.vldesconto, 14) + u'|' + NumeroColuna(i.total, 8);
            // The description did not fit in the columns of these two variants, so it gets the
            // whole width below the figures, and a rule separates it from the next item.
            L << Texto(i.descricao, W) << Traco(W);
        }
    }

    L << Traco(W);
    // The configured decimals apply to the total of the document. The discount, the prices and the
    // payments keep the two decimals that Numero uses by default.
    const int casas = Decimais();
    const QString totais = cab.descontototal > 0
                               ? QStringLiteral("Desconto: ") + Numero(cab.descontototal) + QStringLiteral("  Total: ") +
                                     Numero(cab.total, casas)
                               : (v.bobina7cm ? QStringLiteral("             Total: ") : QStringLiteral("Total: ")) +
                                     Numero(cab.total, casas);
    // The 7 cm text goes out as composed, and its label already carries the blanks when there is
    // no discount. The other variants are pushed to the right edge.
    L << (v.bobina7cm ? totais : Direita(totais, W));

    const QString recuo = v.bobina7cm || v.generica ? QString(13, u' ') : QString(8, u' ');
    const QString lista = ConfigLocal.FormaPagamentoComprovante;
    const QVector<Financeiro> financeiro = LeFinanceiro(tabelaFinanceiro, doc.numero, cab.cliente, false);
    // The generic member lists the counter amounts unless the caller asked for
    // the finance rows; the thermal one always says they are missing.
    const bool semLancamento = v.generica ? tabelaFinanceiro == u"recpag" : !v.bobina7cm;
    // For the 7 cm coil semLancamento is false, so missing finance rows lead to the counter's
    // amounts there. For the plain thermal receipt it is true, so that variant does not reach the
    // branch with the counter's amounts.
    if (financeiro.isEmpty() && semLancamento) {
        L << QStringLiteral("    ") << QStringLiteral("    Pagamento não lançado ");
    } else if (financeiro.isEmpty()) {
        const double dinheiro = balcao.pagamento[0] + valorTroco;
        if (ValorImprime(dinheiro)) L << recuo + QStringLiteral("Em Dinheiro  ") + moeda + u':' + Numero(dinheiro);
        for (int k = 1; k < 4; ++k) {
            if (!ValorImprime(balcao.pagamento[k])) continue;
            L << recuo + QStringLiteral("Em ") + Rotulo(balcao.forma[k]) + u' ' + moeda + QStringLiteral(": ") +
                     Numero(balcao.pagamento[k]);
            // Of the two variants that can get here, the generic one reports the term to its
            // caller. The 7 cm builder returns lines alone and has no place for it.
            if (v.generica) r.termo = r.termo || FormaPedeTermo(balcao.forma[k], lista);
        }
    } else {
        for (const Financeiro& f : financeiro) {
            // A received row does not ask for the term in this receipt, whatever its form. That
            // differs from MontaTermica46, where received forms other than cash are checked as
            // well; here the check is made for open rows.
            if (f.valorreal > 0) {
                if (Maiusculo(f.forma) == u"DINHEIRO")
                    L << recuo + QStringLiteral("Em Dinheiro  ") + moeda + u':' + Numero(f.valorprevisto + valorTroco);
                else
                    L << recuo + QStringLiteral("Em ") + Rotulo(f.forma) + u' ' + moeda + u':' + Numero(f.valorprevisto);
            } else {
                L << QStringLiteral(" Venc:") + f.vencimento + QStringLiteral("  Em ") + Rotulo(f.forma) + u' ' + moeda +
                         u':' + Numero(f.valorprevisto);
                if (!v.bobina7cm) r.termo = r.termo || FormaPedeTermo(f.forma, lista);
            }
        }
    }
    if (valorTroco > 0) L << recuo + QStringLiteral("Troco: ") + Numero(valorTroco);

    L << QString() << QString() << RodapeCupom << QString() << Traco(W, u'*');
    for (int k = 0; k < (v.bobina7cm ? 1 : 7); ++k) L << QString();
    return r;
}

}  // namespace

// An empty title means the configured caixa title; a filled one is printed as it is. Both flags
// stay false, which selects the plain thermal variant.
ReciboTexto MontaTermica48Desc2Linhas(const QString& titulo, const DocumentoCaixa& doc, const QString& tabelaFinanceiro,
                                      double valorTroco) {
    return Monta48(titulo.isEmpty() ? TituloRecibo(QStringLiteral("caixa")) : titulo, doc, tabelaFinanceiro, valorTroco,
                   Variante48{false});
}

QStringList MontaBobina7cm(const DocumentoCaixa& doc, double valorTroco) {
    // The raw job opens with a line feed of its own.
    QStringList linhas{QString()};
    // The table is fixed to recpag. In this variant the name picks the source and nothing else,
    // because missing rows lead to the counter's amounts without looking at it. The block is
    // appended after the empty opening line, and its cliente and termo are dropped.
    linhas << Monta48(TituloRecibo(QStringLiteral("caixa")), doc, QStringLiteral("recpag"), valorTroco, Variante48{true})
                  .linhas;
    return linhas;
}

// Returns the payments as one text joined with line feeds, next to the termo flag, instead of a
// list of receipt lines. The change is written first, before the query, so it appears even when no
// row is found; in the receipts above it comes last.
PagamentoModelo MontaPagamentoModelo(const QString& numero, const QString& cliente, double valorTroco) {
    PagamentoModelo r;
    QStringList L;
    if (valorTroco > 0) L << QStringLiteral("   Troco: ") + Numero(valorTroco);
    // Stays false for an empty result, a failed query and a null FormProceda alike. The notice is
    // then added, after the change line if there is one.
    bool algum = false;
    if (FormProceda) {
        Conexao& rede = FormProceda->ZelvarRede;
        Consulta q(&rede);
        // A row without a kind of entry is no distribution's row: it is listed.
        if (AbreSql(q, rede,
                    QStringLiteral("select Valorreal,ValorPrevisto,FormaPagamento,ValorOriginal,datavencimento from recpag "
                                   "where documento like ") +
                        Aspas(numero + u'%') + QStringLiteral(" and cliente=") + Aspas(cliente) +
                        QStringLiteral(" and ifnull(tipolancamento,'')<>") + Aspas(QStringLiteral("DISTRIBUIDO"))) &&
            q.ativo()) {
            const QString moeda = Moeda();
            const QString lista = ConfigLocal.FormaPagamentoComprovante;
            for (q.primeiro(); !q.eof(); q.proximo()) {
                algum = true;
                const QString forma = q.campo(u"FormaPagamento").comoTexto();
                // This text shows the original amount of the row, where the receipts built on
                // LeFinanceiro show valorprevisto. That column is not part of Financeiro, so the
                // rows are read here directly.
                const double original = q.campo(u"ValorOriginal").comoReal();
                if (q.campo(u"Valorreal").comoReal() > 0) {
                    const bool dinheiro = Maiusculo(forma) == u"DINHEIRO";
                    L << QStringLiteral("   Em ") + RemoveAcentos(forma) + u' ' + moeda + u':' +
                             Numero(dinheiro ? original + valorTroco : original);
                    // Received cash needs no signature. Other received forms are checked against
                    // the list here, and open rows are checked below whatever their form.
                    if (!dinheiro) r.termo = r.termo || FormaPedeTermo(forma, lista);
                } else {
                    L << QStringLiteral(" Venc:") + q.campo(u"datavencimento").comoTexto() + QStringLiteral("  Em ") + forma +
                             u' ' + moeda + u':' + Numero(original);
                    r.termo = r.termo || FormaPedeTermo(forma, lista);
                }
            }
        }
    }
    if (!algum) L << QStringLiteral("   Sem fiananceiro associado");
    r.texto = L.join(u'\n');
    return r;
}

QStringList TermoReconhecimentoDivida(const QString& numero, const QString& cliente) {
    // Registro serves here for its codigo field alone. The register is searched by the exact
    // fantasia; if there is no row, codigo and atividade stay empty and their two lines are left
    // out, while the declaration and the signature line are printed all the same.
    Registro reg;
    QString atividade;
    if (FormProceda) {
        const auto l = PrimeiraLinha(FormProceda->ZelvarRede, QStringLiteral("cliente"), QStringLiteral("recno,codigo,atividade"),
                                     {QStringLiteral("fantasia")}, {cliente});
        reg.codigo = l.value(QStringLiteral("codigo"));
        atividade = l.value(QStringLiteral("atividade"));
    }
    QStringList L;
    L << QString() << QStringLiteral("------- Termo de reconhecimento de dívida ------") << QString()
      << QStringLiteral("  Declaro reconhecer o débito deste cupom anexo ")
      << QStringLiteral("Número: ") + numero + QStringLiteral(" como líquido e certo ")
      << QStringLiteral("referente a aquisição de mercadorias e/ou servi-") << QStringLiteral("ços recebidos. ")
      << QString() << QString() << QStringLiteral("Ass:--------------------------------------------")
      << QStringLiteral("    ") + Corta(cliente, 45);
    if (!reg.codigo.isEmpty()) L << QStringLiteral("cód:") + reg.codigo;
    if (!atividade.isEmpty()) L << QStringLiteral("Atv:") + atividade;
    L << QString() << LinhaDataHora();
    for (int k = 0; k < 6; ++k) L << QString();
    return L;
}

ReciboTexto MontaGenerica48Desc2Linhas(const QString& titulo, const DocumentoCaixa& doc,
                                       const QString& tabelaFinanceiro, double valorTroco) {
    // generica is the second field of the struct, so it is assigned by name: a braced list with a
    // single true would set bobina7cm instead.
    Variante48 v;
    v.generica = true;
    return Monta48(titulo.isEmpty() ? TituloRecibo(QStringLiteral("caixa")) : titulo, doc, tabelaFinanceiro, valorTroco,
                   v);
}

// ---- raw coil receipts -------------------------------------------------------------------------

namespace {

// Fifteen blanks that open the lines of the margin family. The indents written as 19 blanks in
// MontaBobina are this margin plus the 4 characters of "End:", so they have to follow if its
// length changes.
const QString Margem(15, u' ');
const QString Branco = QStringLiteral(" ");

// The register row a coil receipt prints the address from.
QHash<QString, QString> FichaCliente(const QString& fantasia) {
    // The columns are looked up in lower case by the callers. A customer that is not found gives
    // an empty hash, and the address labels are then printed with nothing after them.
    if (!FormProceda) return {};
    return PrimeiraLinha(FormProceda->ZelvarRede, QStringLiteral("cliente"),
                         QStringLiteral("endereco,numero,referencia,bairro,foneresidencial,fonecomercial,cidade,uf,cep,"
                                        "estado,apelido"),
                         {QStringLiteral("fantasia")}, {fantasia});
}

// The number the document's lines carry (empty without lines), which the
// coil receipts print as the document's number.
QString NumeroDasLinhas(const QVector<Item>& itens) { return itens.isEmpty() ? QString() : itens.first().numero; }

// The counter's amounts: cash, then the three other forms with their names.
void PagamentosBalcao(QStringList& L, const ConsumidorBalcao& b, const QString& dinheiro, const QString& outra,
                      bool semAcento) {
    // The callers pass the indent inside dinheiro and outra, so one routine serves layouts with
    // and without a margin. No change is added to the cash; MontaTermica41 adds it to a copy of
    // the record beforehand. Amounts refused by ValorImprime leave no line, so a record without
    // payments adds nothing to L.
    const QString moeda = Moeda();
    if (ValorImprime(b.pagamento[0])) L << dinheiro + moeda + u':' + Numero(b.pagamento[0]);
    for (int k = 1; k < 4; ++k)
        if (ValorImprime(b.pagamento[k]))
            L << outra + (semAcento ? RemoveAcentos(b.forma[k]) : b.forma[k]) + u' ' + moeda + QStringLiteral(": ") +
                     Numero(b.pagamento[k]);
}

// The totals of the 15-column margin family.
QString TotaisMargem(const Cabecalho& cab, const QString& rotuloLiquido, const QString& semDesconto) {
    // Total is the amount before the discount, rebuilt by adding it back: with 90,00 to pay and
    // 10,00 off, the line reads Total 100,00, Desconto 10,00 and then 90,00 under rotuloLiquido.
    // Without a discount semDesconto opens the line and has to bring its own indent.
    if (cab.descontototal > 0)
        return Margem + QStringLiteral("Total: ") + Numero(cab.total + cab.descontototal) + QStringLiteral("  Desconto: ") +
               Numero(cab.descontototal) + QStringLiteral("  ") + rotuloLiquido + Numero(cab.total);
    return semDesconto + Numero(cab.total);
}

}  // namespace

// Two widths are at work after the margin: the company and the title are centred on 46 columns,
// while the table and its rules run to 57. Payments come from the counter record alone; finance
// rows are not read and there is no change to add.
QStringList MontaBobina(const DocumentoCaixa& doc) {
    constexpr int W = 46;
    QStringList L;
    const QString titulo = TituloRecibo(QStringLiteral("caixa"));
    const Cabecalho cab = LeCabecalho(doc);
    const QVector<Item> itens = LeItens(doc, false, false);
    const QString moeda = Moeda();
    const QString regra = Margem + Traco(57);

    L << Branco << Branco;
    // A name wider than the coil prints whole after the margin.
    L << QString(QChar(SI)) + Margem + Centro(RemoveAcentos(NomeEmpresa()), W);
    // Accents are removed before Centro is called, so the blanks are counted on the text that is
    // really printed.
    L << Margem + Centro(RemoveAcentos(Endereco1()), W) << Margem + Centro(RemoveAcentos(Endereco2()), W);
    L << Branco << Margem + Centro(RemoveAcentos(titulo), W) << Branco;
    L << regra;
    L << Margem + QStringLiteral("Data   : ") + DataAtual + QStringLiteral("        Hora     : ") + HoraAtual;
    // The number is the one found in the item lines and not doc.numero, so a document without
    // lines prints the label with nothing after it.
    L << Margem + QStringLiteral("Numero : ") + NumeroDasLinhas(itens) + QStringLiteral("    Vendedor :") +
             RemoveAcentos(cab.vendedor);
    const ConsumidorBalcao balcao = LeConsumidorBalcao();
    if (!balcao.cpf.isEmpty()) {
        L << regra;
        L << Margem + QStringLiteral("Nome:") + Corta(balcao.cliente, 50);
        L << Margem + QStringLiteral("CPF / CNPJ:") + balcao.cpf;
        // Slices of 53 fill the 57 columns of the rule together with the 4 characters of "End:".
        // The two lines after it start at 19, under the text and not under the label, and the
        // address prints up to character 159.
        L << Margem + QStringLiteral("End:") + Fatia(balcao.endereco, 1, 53);
        L << QString(19, u' ') + Fatia(balcao.endereco, 54, 53);
        L << QString(19, u' ') + Fatia(balcao.endereco, 107, 53);
    } else {
        L << Margem + QStringLiteral("Cliente: ") + RemoveAcentos(cab.cliente);
    }
    L << regra;
    L << Margem + QStringLiteral("Qtde|Codigo|     Descricao      |Und| ") + moeda + QStringLiteral(" Unit | ") + moeda +
             QStringLiteral(" Total ");
    L << regra;
    // The columns take 4, 6, 20, 3, 9 and 8 characters with five bars, 55 in all, which stays
    // inside the rule of 57.
    for (const Item& i : itens)
        L << Margem + Texto(Quantidade(i.qtde), 4) + u'|' + Texto(i.codigo, 6) + u'|' + Texto(i.descricao, 20) + u'|' +
                 Texto(i.unidade, 3) + u'|' + NumeroColuna(i.precovenda - i.vldesconto, 9) + u'|' +
                 NumeroColuna(i.total, 8);
    L << regra;
    // The 47 blanks are the 15 of the margin and 32 more, which move a lone total towards the
    // amount columns. With a discount the line starts at the margin, because it has three amounts
    // to hold.
    L << TotaisMargem(cab, QStringLiteral("Total Pagar: "), QString(47, u' ') + QStringLiteral("Total: "));
    // The last argument is false, so the names of the payment forms are printed as stored, accents
    // included.
    PagamentosBalcao(L, balcao, Margem + QStringLiteral("Em Dinheiro  "), Margem + QStringLiteral("Em "), false);
    L << QString() << QString(20, u' ') + QStringLiteral("Este Cupom não tem validade Fiscal") << QString()
      << Margem + Traco(W, u'*');
    for (int k = 0; k < 4; ++k) L << QString();
    return L;
}

// The title is printed as the caller gives it, without a configuration lookup or accent removal,
// and no control byte opens the receipt, so it comes out in the pitch the printer already has.
// Items show the unit price without a line total, and the customer's register data follow the
// totals.
QStringList MontaBobinaDiretoImpressora(const QString& titulo, const DocumentoCaixa& doc) {
    constexpr int W = 46;
    QStringList L;
    const Cabecalho cab = LeCabecalho(doc);
    const QVector<Item> itens = LeItens(doc, false, false);
    const QString moeda = Moeda();
    const QString regra = Margem + Traco(W);

    L << Branco << Branco << Branco;
    L << Margem + Centro(RemoveAcentos(NomeEmpresa()), W) << Margem + Centro(RemoveAcentos(Endereco1()), W)
      << Margem + Centro(RemoveAcentos(Endereco2()), W);
    L << Branco << Margem + Centro(titulo, W) << Branco << regra;
    const ConsumidorBalcao balcao = LeConsumidorBalcao();
    // The counter's consumer adds two lines here and does not replace the register block further
    // down, which is printed in either case. His address is not printed by this layout.
    if (!balcao.cpf.isEmpty()) {
        L << Margem + QStringLiteral("Nome:") + Corta(balcao.cliente, 40);
        L << Margem + QStringLiteral("CPF / CNPJ:") + balcao.cpf;
    }
    L << Margem + QStringLiteral("Data   : ") + DataAtual + QStringLiteral("       Hora     : ") + HoraAtual;
    L << Margem + QStringLiteral("Numero : ") + NumeroDasLinhas(itens) + QStringLiteral("    Vendedor :") + cab.vendedor;
    L << regra << Margem + QStringLiteral("Qtde|Codigo|     Descricao      |Und| Valor ") + moeda << regra;
    // Without a total column the row takes 4, 6, 20, 3 and 8 characters with four bars, 45 under a
    // rule of 46.
    for (const Item& i : itens)
        L << Margem + Texto(Quantidade(i.qtde), 4) + u'|' + Texto(i.codigo, 6) + u'|' + Texto(i.descricao, 20) + u'|' +
                 Texto(i.unidade, 3) + u'|' + NumeroColuna(i.precovenda - i.vldesconto, 8);
    L << regra;
    L << TotaisMargem(cab, QStringLiteral("Total a Pagar: "), QString(42, u' ') + QStringLiteral("Total a Pagar: "));
    // The register row is found with the customer of the header, while the Cli: line prints
    // ClienteImpressao. A customer that is not found leaves the labels in place with empty values,
    // so the block keeps its six lines.
    const auto ficha = FichaCliente(cab.cliente);
    const auto f = [&ficha](const char* c) { return ficha.value(QString::fromLatin1(c)); };
    L << Margem + QStringLiteral("Cli:") + ClienteImpressao;
    L << Margem + QStringLiteral("End:") + f("endereco") + u' ' + f("numero");
    L << Margem + QStringLiteral("Ref:") + f("referencia");
    L << Margem + QStringLiteral("Bai:") + f("bairro") + QStringLiteral("   Tel:") + f("foneresidencial");
    L << Margem + QStringLiteral("Cid:") + f("cidade") + QStringLiteral("   UF:") + f("uf");
    L << Margem + QStringLiteral("CEP:") + f("cep") << QString();
    PagamentosBalcao(L, balcao, Margem + QStringLiteral("Em Dinheiro  "), Margem + QStringLiteral("Em "), false);
    L << QString() << QString(20, u' ') + QStringLiteral("Este Cupom nao tem validade Fiscal") << QString()
      << Margem + Traco(W, u'*');
    for (int k = 0; k < 11; ++k) L << QString();
    return L;
}

// Seventy-nine columns without the left margin, which comes back only for the total line's
// neighbours in the foot and the closing rule. The first flag of LeItens is set because
// codigofornecedor is printed under the bar code heading.
QStringList MontaBobina12cm(const DocumentoCaixa& doc) {
    constexpr int W = 79;
    QStringList L;
    const Cabecalho cab = LeCabecalho(doc);
    const QVector<Item> itens = LeItens(doc, true, false);
    const QString moeda = Moeda();

    L << Branco << Branco;
    L << QString(QChar(SI)) + CentroSemAcento(NomeEmpresa(), W) << CentroSemAcento(Endereco1(), W)
      << CentroSemAcento(Endereco2(), W);
    // The title is cut to 45 characters before it is centred on 79, so a long one loses its end
    // but keeps 17 blanks before it, (79 - 45) / 2.
    L << Branco << Centro(RemoveAcentos(Corta(TituloRecibo(QStringLiteral("caixa")), 45)), W) << Branco << Traco(W);
    L << QStringLiteral("Numero :") + doc.numero + QStringLiteral(" Vendedor:") + cab.vendedor;
    const ConsumidorBalcao balcao = LeConsumidorBalcao();
    if (!balcao.cpf.isEmpty()) {
        L << QStringLiteral("Nome:") + balcao.cliente << QStringLiteral("CPF / CNPJ:") + balcao.cpf;
        // Two slices of 75 with a lead of 4 fill the 79 columns, so the address prints up to
        // character 150.
        L << QStringLiteral("End:") + Fatia(balcao.endereco, 1, 75) << QStringLiteral("    ") + Fatia(balcao.endereco, 76, 75);
    } else {
        L << QStringLiteral("Cliente:") + RemoveAcentos(cab.cliente.trimmed());
    }
    L << Traco(W)
      << QStringLiteral("Qtde|  Codigo  |  Codigo Barra  |Und|            Descricao           | Valor ") + moeda
      << Traco(W);
    // The row takes 4, 10, 16, 3, 32 and 8 characters with five bars, 78 in all, one less than the
    // rule.
    for (const Item& i : itens)
        L << Texto(Quantidade(i.qtde), 4) + u'|' + Texto(i.codigo, 10) + u'|' + Texto(i.codigofornecedor, 16) + u'|' +
                 Texto(RemoveAcentos(i.unidade), 3) + u'|' + Texto(i.descricao, 32) + u'|' +
                 NumeroColuna(i.precovenda - i.vldesconto, 8);
    L << Traco(W);
    // In the line without a discount, 54 blanks, a label of 15 and an amount of 9 also end at 78,
    // so the total closes under the right edge of the price column. The line with a discount
    // starts at the left, because it needs the room.
    L << (cab.descontototal > 0 ? QStringLiteral("Desconto: ") + Numero(cab.descontototal) +
                                      QStringLiteral("  Total a Pagar: ") + Numero(cab.total)
                                : QString(54, u' ') + QStringLiteral("Total a Pagar: ") + NumeroColuna(cab.total, 9));
    PagamentosBalcao(L, balcao, QStringLiteral("  Em Dinheiro  "), QStringLiteral("  Em "), true);
    L << QString() << QString(20, u' ') + QStringLiteral("Este Cupom nao tem validade Fiscal") << QString()
      << Margem + Traco(45, u'*');
    for (int k = 0; k < 5; ++k) L << QString();
    return L;
}

// Centring is computed on 80 columns, while the rules and the item rows are 79 long. The totals
// and the payments are indented by the 15 blanks of the margin family, although the table itself
// starts at the left.
QStringList MontaBobina16(const DocumentoCaixa& doc) {
    constexpr int W = 80;
    QStringList L;
    const Cabecalho cab = LeCabecalho(doc);
    const QVector<Item> itens = LeItens(doc, false, false);
    const QString moeda = Moeda();

    L << Branco << Branco << Branco;
    L << QString(QChar(SI)) + Centro(RemoveAcentos(NomeEmpresa()), W) << Centro(RemoveAcentos(Endereco1()), W)
      << Centro(RemoveAcentos(Endereco2()), W);
    L << Branco << Centro(RemoveAcentos(TituloRecibo(QStringLiteral("caixa"))), W) << Branco << Traco(79);
    L << QStringLiteral(" Data   : ") + DataAtual + QStringLiteral("       Hora     : ") + HoraAtual;
    L << QStringLiteral(" Numero : ") + NumeroDasLinhas(itens) + QStringLiteral("    Vendedor :") + cab.vendedor;
    const ConsumidorBalcao balcao = LeConsumidorBalcao();
    if (!balcao.cpf.isEmpty()) {
        // The counter's consumer appears under the same Cliente: label as a registered customer.
        // Without a cpf the name comes from ClienteImpressao and not from the header that was
        // read.
        L << QStringLiteral(" Cliente:") + balcao.cliente << QStringLiteral(" Cpf / Cnpj :") + balcao.cpf;
        L << QStringLiteral(" End:") + Fatia(balcao.endereco, 1, 75) << QString(5, u' ') + Fatia(balcao.endereco, 76, 75);
    } else {
        L << QStringLiteral(" Cliente:") + ClienteImpressao;
    }
    L << Traco(79)
      << QStringLiteral(" Qtde | Codigo |               Descricao                |Und| ") + moeda + QStringLiteral(" Unit | ") +
             moeda + QStringLiteral(" Total ")
      << Traco(79);
    // NumeroColuna writes the quantity with two decimals, so 2,5 prints as 2,50, where MontaBobina
    // prints 2,5. The row takes 6, 8, 40, 3, 9 and 8 characters with five bars, which is the 79 of
    // the rule.
    for (const Item& i : itens)
        L << NumeroColuna(i.qtde, 6) + u'|' + Texto(i.codigo, 8) + u'|' + RemoveAcentos(Texto(i.descricao, 40)) + u'|' +
                 Texto(i.unidade, 3) + u'|' + NumeroColuna(i.precovenda - i.vldesconto, 9) + u'|' +
                 NumeroColuna(i.total, 8);
    L << Traco(79);
    L << TotaisMargem(cab, QStringLiteral("Total Pagar: "), QString(47, u' ') + QStringLiteral("Total: "));
    PagamentosBalcao(L, balcao, Margem + QStringLiteral("Em Dinheiro  "), Margem + QStringLiteral("Em "), false);
    L << QString() << QString(20, u' ') + QStringLiteral("Este Cupom não tem validade Fiscal") << QString()
      << Margem + Traco(46, u'*');
    for (int k = 0; k < 5; ++k) L << QString();
    return L;
}

// Two layouts share this routine: CaixaMI on 48 columns with two lines per item, and CaixaCI on 79
// with one. The result is a list of copies to print: none for another variant name, one in
// general, and two when the first named payment form of a CaixaMI sale asks for a signature.
QList<QStringList> MontaBobina12cmSemBarra(const QString& variante, const DocumentoCaixa& doc) {
    const bool mi = variante == u"CaixaMI";
    if (!mi && variante != u"CaixaCI") return {};
    const int W = mi ? 48 : 79;
    const Cabecalho cab = LeCabecalho(doc);
    const QVector<Item> itens = LeItens(doc, false, true);
    const ConsumidorBalcao balcao = LeConsumidorBalcao();
    // Read without recno, so rows created by a distribution are included here, while
    // MontaTermica46 leaves them out.
    const QVector<Financeiro> financeiro = LeFinanceiro(QStringLiteral("recpag"), doc.numero, cab.cliente, false);
    const QString moeda = Moeda();
    const QString lista = ConfigLocal.FormaPagamentoComprovante;
    const bool semTroca = ConfigLocal.vendanotasimplesnaoimprimetroca;
    const QString cliente = RemoveAcentos(ClienteImpressao.trimmed());

    QStringList L;
    L << Branco << Branco << Branco;
    if (mi) {
        L << QString(QChar(SI)) + CentroSemAcento(NomeEmpresa(), W) << CentroSemAcento(Endereco1(), W)
          << CentroSemAcento(Endereco2(), W);
    } else {
        // The name is centred as if it held at most 45 characters.
        const QString nome = RemoveAcentos(NomeEmpresa());
        // A name of 60 characters gets the 17 blanks of one with 45, (79 - 45) / 2, and is then
        // printed whole, because the cut that applies to the text is the full width.
        L << QString(QChar(SI)) + QString(std::max(0, (W - int(Corta(nome, 45).size())) / 2), u' ') + Corta(nome, W);
        L << Centro(RemoveAcentos(Corta(Endereco1(), W)), W) << Centro(RemoveAcentos(Corta(Endereco2(), W)), W);
    }
    L << Branco << Branco << Traco(W);
    if (mi) {
        L << QStringLiteral("Data    :") + DataAtual + QStringLiteral("  Hora : ") + HoraAtual;
        L << QStringLiteral("Vendedor:") + Corta(RemoveAcentos(cab.vendedor.trimmed()), 39);
        L << QStringLiteral("Numero  :") + NumeroDasLinhas(itens);
    } else {
        L << QStringLiteral("Numero :") + NumeroDasLinhas(itens) + QStringLiteral(" Vendedor:") + cab.vendedor;
    }
    // Used for the name and for the address slices, whose starts are derived from it: 1, 44 and 87
    // for CaixaMI, 1, 74 and 147 for CaixaCI. A new value therefore moves the slices along without
    // a gap or an overlap.
    const int largura = mi ? 43 : 73;
    if (!balcao.cpf.isEmpty()) {
        L << Traco(W) << QStringLiteral("Nome:") + Corta(balcao.cliente, largura)
          << QStringLiteral("CPF / CNPJ:") + balcao.cpf << QStringLiteral("End:") + Fatia(balcao.endereco, 1, largura)
          << QStringLiteral("    ") + Fatia(balcao.endereco, largura + 1, largura)
          << QStringLiteral("    ") + Fatia(balcao.endereco, 2 * largura + 1, largura);
    } else {
        L << QStringLiteral("Cliente:") + RemoveAcentos(ClienteImpressao);
    }
    if (mi) L << QStringLiteral("Cliente:") + cliente << Traco(W);
    if (mi) {
        L << QStringLiteral("ITEM    CODIGO     P.UNIT     DESCRI.  ") + moeda + QStringLiteral("      TOTAL") << Traco(W);
    } else {
        L << Traco(W)
          << QStringLiteral("Qtde|  Codigo  |Und|                    Descricao                   | Valor ") + moeda
          << Traco(W);
    }
    for (const Item& i : itens) {
        // The mark is searched in detalhada, which is why LeItens was asked for it. A hidden
        // exchange loses its line, and the totals, taken from the header, stay as they are.
        const bool troca = i.detalhada.contains(QStringLiteral("[Troca]"));
        if (troca && semTroca) continue;
        const double unitario = i.precovenda - i.vldesconto;
        if (mi) {
            L << (troca ? RemoveAcentos(QStringLiteral("[TROCA] ") + Corta(i.descricao, 44).leftJustified(40, u' '))
                        : Corta(RemoveAcentos(i.descricao), 52));
            L << Texto(Quantidade(i.qtde), 5) + u' ' + RemoveAcentos(Texto(i.codigo, 10)) + u' ' +
                     Texto(RemoveAcentos(i.unidade), 3) + u' ' + Numero(unitario) + QString(18, u' ') + Numero(i.total);
        } else {
            // The mark takes 8 characters and the description gives up 8, 40 instead of 48, so the
            // column keeps its width and the bars stay aligned. The row has 4, 10, 3, 48 and 8
            // characters with four bars, 77 in all.
            const QString descricao = troca ? QStringLiteral("[TROCA] ") + Texto(i.descricao, 40) : Texto(i.descricao, 48);
            L << Texto(Quantidade(i.qtde), 4) + u'|' + Texto(i.codigo, 10) + u'|' + Texto(RemoveAcentos(i.unidade), 3) +
                     u'|' + RemoveAcentos(descricao) + u'|' + NumeroColuna(unitario, 8);
        }
    }
    L << Traco(W);
    // With a discount CaixaMI starts from the amount before it, rebuilt as total plus discount,
    // and ends with what is to be paid; CaixaCI shows the discount and the amount to pay. Without
    // one, both pad the amount to nine characters.
    if (mi)
        L << (cab.descontototal > 0 ? QStringLiteral("Total:") + Numero(cab.total + cab.descontototal) +
                                          QStringLiteral("   Desconto: ") + Numero(cab.descontototal) +
                                          QStringLiteral(" A Pagar: ") + Numero(cab.total)
                                    : QStringLiteral(" Total a Pagar: ") + NumeroColuna(cab.total, 9));
    else
        L << (cab.descontototal > 0 ? QStringLiteral("Desconto: ") + Numero(cab.descontototal) +
                                          QStringLiteral("  Total a Pagar: ") + Numero(cab.total)
                                    : QString(39, u' ') + QStringLiteral("Total a Pagar: ") + NumeroColuna(cab.total, 9));
    L << Traco(W);
    // This block belongs to CaixaMI and also needs the ImprimeDadosClienteMI setting. The register
    // row is found by the customer of the header, but the first line prints ClienteImpressao, and
    // a missing row leaves the labels with empty values.
    if (mi && TemConfigLocal(QStringLiteral("ImprimeDadosClienteMI"))) {
        const auto ficha = FichaCliente(cab.cliente);
        // A label of 9 characters and a cut of 39 fill the 48 columns. The house number is taken
        // from ficha directly and follows the street outside this cut.
        const auto f = [&ficha](const char* c) { return Corta(RemoveAcentos(ficha.value(QString::fromLatin1(c)).trimmed()), 39); };
        L << QStringLiteral("Cliente :") + Corta(RemoveAcentos(ClienteImpressao.trimmed()), 39);
        L << QStringLiteral("Endereco:") + f("endereco") + ficha.value(QStringLiteral("numero"));
        L << QStringLiteral("Compleme:") + f("referencia") << QStringLiteral("Bairro  :") + f("bairro")
          << QStringLiteral("Cidade  :") + f("cidade") << QStringLiteral("Estado  :") + f("estado")
          << QStringLiteral("Fone Res:") + f("foneresidencial") << QStringLiteral("Fone Com:") + f("fonecomercial")
          << QStringLiteral("Contato :") + f("apelido");
    }
    const QString recuo = mi ? QStringLiteral("  ") : QString(13, u' ');
    // Finance rows take the place of the counter's amounts, and the two sources are not mixed in
    // one receipt. This routine receives no change, so cash is printed as recorded.
    if (financeiro.isEmpty()) {
        PagamentosBalcao(L, balcao, recuo + QStringLiteral("Em Dinheiro  "), recuo + QStringLiteral("Em "), mi);
    } else {
        for (const Financeiro& f : financeiro) {
            if (f.valorreal > 0)
                L << (mi ? QStringLiteral(" Em ") + RemoveAcentos(f.forma) : QString(13, u' ') + QStringLiteral("Em ") + f.forma) +
                         u' ' + moeda + u':' + Numero(f.valorprevisto);
            else
                L << QStringLiteral(" Venc:") + f.vencimento + QStringLiteral("  Em ") + f.forma + u' ' + moeda + u':' +
                         Numero(f.valorprevisto);
        }
    }
    L << QString();
    // CaixaCI ends here with its own foot and a single copy, so the rules about signatures below
    // concern CaixaMI alone.
    if (!mi) {
        L << QString(20, u' ') + QStringLiteral("Este Cupom nao tem validade Fiscal") << QString() << Margem + Traco(45, u'*');
        for (int k = 0; k < 5; ++k) L << QString();
        return {L};
    }
    L << QStringLiteral("      Este Cupom nao tem validade Fiscal") << QString() << Traco(W, u'*');
    // The ten feed lines are withheld when one of the three named counter forms asks for the term.
    // forma[0] is not tested, because LeConsumidorBalcao leaves the cash entry without a name.
    const bool algumaForma = FormaPedeTermo(balcao.forma[1], lista) || FormaPedeTermo(balcao.forma[2], lista) ||
                             FormaPedeTermo(balcao.forma[3], lista);
    if (lista.isEmpty() || !algumaForma)
        for (int k = 0; k < 10; ++k) L << QString();
    // The number of copies depends on forma[1] by itself. When it matches, L received no feed
    // lines above, so the ten can be given to the first copy while the second still ends at its
    // rule.
    if (!FormaPedeTermo(balcao.forma[1], lista)) return {L};
    // The first copy, for the shop, is signed: it feeds out past the tear bar.
    QStringList primeira = L;
    for (int k = 0; k < 10; ++k) primeira << QString();
    return {primeira, L};
}

// tabelaFinanceiro does not choose the table here, which is recpag in any case. It decides what a
// document without finance rows shows: a notice for recpag, the counter's amounts for another
// value. The result carries lines and cliente; the term flag is not worked out by this layout.
ReciboTexto MontaTermica41(const QString& titulo0, const DocumentoCaixa& doc, const QString& tabelaFinanceiro,
                           double valorTroco) {
    constexpr int W = 41;
    ReciboTexto r;
    QStringList& L = r.linhas;
    const Cabecalho cab = LeCabecalho(doc);
    r.cliente = cab.cliente;
    const QString moeda = Moeda();

    L << CabecalhoTermico(W, TituloRecibo(titulo0), doc.numero, cab.vendedor);
    const ConsumidorBalcao balcao = LeConsumidorBalcao();
    // A cut of 0 stands for no cut, so the name and the street are printed whole and may run past
    // the 41 columns.
    L << BlocoClienteTermico(balcao, cab.cliente, QStringLiteral("Cliente:") + RemoveAcentos(cab.cliente.trimmed()), 0, 0);
    L << Traco(W) << QStringLiteral("Qtde| Cod |  Descricao  |Uni ") + moeda + QStringLiteral(" |Valor ") + moeda << Traco(W);
    // The columns take 4, 5, 13, 7 and 8 characters, which with four bars is exactly 41.
    for (const Item& i : LeItens(doc, false, false))
        L << Texto(Quantidade(i.qtde), 4) + u'|' + Texto(i.codigo, 5) + u'|' + Texto(i.descricao, 13) + u'|' +
                 NumeroColuna(i.precovenda - i.vldesconto, 7) + u'|' + NumeroColuna(i.total, 8);
    L << Traco(W);
    // A lone total is padded twice: the amount to 10 characters, which makes 18 with its label,
    // and then the whole by 23 blanks to the width. For ordinary amounts the label therefore stays
    // in one place.
    L << Direita(cab.descontototal > 0 ? QStringLiteral("Desconto: ") + Numero(cab.descontototal) +
                                             QStringLiteral("   Total : ") + Numero(cab.total)
                                       : QStringLiteral("Total : ") + NumeroColuna(cab.total, 10),
                 W);
    const QVector<Financeiro> financeiro = LeFinanceiro(QStringLiteral("recpag"), doc.numero, cab.cliente, false);
    if (financeiro.isEmpty() && tabelaFinanceiro != u"recpag") {
        // PagamentosBalcao knows nothing of change, so it is added to a copy of the record, which
        // leaves balcao as read. The printing test then sees the sum, as it does in
        // MontaTermica46.
        ConsumidorBalcao comTroco = balcao;
        comTroco.pagamento[0] += valorTroco;
        PagamentosBalcao(L, comTroco, QStringLiteral("   Em Dinheiro  "), QStringLiteral("   Em "), true);
    } else if (financeiro.isEmpty()) {
        L << QStringLiteral("   Sem fiananceiro associado");
    } else {
        for (const Financeiro& f : financeiro) {
            if (f.valorreal > 0) {
                // The change is added to received cash and to no other form. An open row shows
                // valorprevisto as it is, whatever its form.
                const double valor = Maiusculo(f.forma) == u"DINHEIRO" ? f.valorprevisto + valorTroco : f.valorprevisto;
                L << QStringLiteral("   Em ") + RemoveAcentos(f.forma) + u' ' + moeda + u':' + Numero(valor);
            } else {
                L << QStringLiteral(" Venc:") + f.vencimento + QStringLiteral("  Em ") + f.forma + u' ' + moeda + u':' +
                         Numero(f.valorprevisto);
            }
        }
    }
    if (valorTroco > 0) L << QStringLiteral("   Troco: ") + Numero(valorTroco);
    L << QString() << QString() << QStringLiteral("    Este Cupom nao tem validade Fiscal    ") << QString() << Traco(W);
    for (int k = 0; k < 7; ++k) L << QString();
    return r;
}

// ---- Epson, credit-card slip and 10 cm coil ----------------------------------------------------

namespace {

// (base − l) div 2 blanks, l the length of the text cut to `largura`, then
// the text without accents cut to `largura`.
QString CentroEm(const QString& texto, int base, int largura) {
    // base may be smaller than largura: with 33 and 42, a text of 21 characters gets 6 blanks,
    // while one of 40 gives a negative difference that max turns into none. The centre then shifts
    // but the text is still cut at 42.
    const int l = int(Corta(texto, largura).size());
    return QString(std::max(0, (base - l) / 2), u' ') + Corta(RemoveAcentos(texto), largura);
}

// The payments of the Epson and card receipts: the counter's amounts when
// the document has no finance rows (cash with the change), else the rows.
void PagamentosRecibo(QStringList& L, const QVector<Financeiro>& financeiro, const ConsumidorBalcao& balcao,
                      double valorTroco, const QString& recuo, bool rotulo) {
    // rotulo decides how form names are written: through Rotulo for the card slip, without accents
    // and otherwise unchanged for the Epson. The routine appends to L and leaves the Troco line to
    // its callers.
    const QString moeda = Moeda();
    const auto forma = [rotulo](const QString& f) { return rotulo ? Rotulo(f) : RemoveAcentos(f); };
    if (financeiro.isEmpty()) {
        // The test looks at the cash before the change is added, unlike in MontaTermica46: with
        // pagamento[0] at zero no cash line appears, even if there is change.
        if (ValorImprime(balcao.pagamento[0]))
            L << recuo + QStringLiteral("Em Dinheiro  ") + moeda + u':' + Numero(balcao.pagamento[0] + valorTroco);
        for (int k = 1; k < 4; ++k)
            if (ValorImprime(balcao.pagamento[k]))
                L << recuo + QStringLiteral("Em ") + forma(balcao.forma[k]) + u' ' + moeda + QStringLiteral(": ") +
                         Numero(balcao.pagamento[k]);
        return;
    }
    for (const Financeiro& f : financeiro) {
        if (f.valorreal > 0)
            L << recuo + QStringLiteral("Em ") + forma(f.forma) + u' ' + moeda + u':' +
                     Numero(f.valorprevisto + (Maiusculo(f.forma) == u"DINHEIRO" ? valorTroco : 0.0));
        else
            L << QStringLiteral(" Venc:") + f.vencimento + QStringLiteral("  Em ") + forma(f.forma) + u' ' + moeda + u':' +
                     Numero(f.valorprevisto);
    }
}

}  // namespace

// Three widths meet in this receipt: 42 for the title and the table, 48 for the first rule, and 33
// for the company lines and the closing rule. It returns lines alone, so a caller learns nothing
// about the term from it.
QStringList MontaEpsonT20(const DocumentoCaixa& doc, double valorTroco) {
    constexpr int W = 42;
    QStringList L;
    const QString titulo = TituloRecibo(QStringLiteral("caixa"));
    const Cabecalho cab = LeCabecalho(doc);
    const QString moeda = Moeda();
    L << QString() << QString() << QString() << Traco(48);
    // The company lines are centred on 33 columns, as the printer's font needs.
    L << CentroEm(NomeEmpresa(), 33, W) << CentroEm(Endereco1(), 33, W) << CentroEm(Endereco2(), 33, W);
    L << QString() << CentroEm(titulo, W, W) << QString() << Traco(W);
    L << LinhasDocumento(doc.numero, cab.vendedor);
    const ConsumidorBalcao balcao = LeConsumidorBalcao();
    // With a cut of 0 the consumer's name is printed whole; his address still goes in slices of
    // 38.
    if (!balcao.cpf.isEmpty())
        L << LinhasConsumidor(balcao, 0);
    else
        // The Epson keeps the four address lines, empty or not.
        L << QStringLiteral("Cliente:") + RemoveAcentos(cab.cliente).trimmed() << LinhasEnderecoCliente(LeCliente(cab.cliente), 0);
    L << Traco(W) << QStringLiteral("Qtde| Cod |  Descricao   |Uni ") + moeda + QStringLiteral(" |Valor ") + moeda << Traco(W);
    // A description of 14 characters brings the row to the width: 4, 5, 14, 7 and 8 with four bars
    // make 42.
    for (const Item& i : LeItens(doc, false, false))
        L << Texto(Quantidade(i.qtde), 4) + u'|' + Texto(i.codigo, 5) + u'|' + Texto(i.descricao, 14) + u'|' +
                 NumeroColuna(i.precovenda - i.vldesconto, 7) + u'|' + NumeroColuna(i.total, 8);
    L << Traco(W);
    // The line is not passed through Direita, so it starts at the left edge. A lone amount is
    // padded to nine characters after its label.
    L << (cab.descontototal > 0 ? QStringLiteral("Desconto: ") + Numero(cab.descontototal) + QStringLiteral("   Total : ") +
                                      Numero(cab.total)
                                : QStringLiteral("   Total : ") + NumeroColuna(cab.total, 9));
    // The rows are read without recno, which keeps distributed ones in. An empty result makes
    // PagamentosRecibo use the counter record read above, so balcao is needed even when no
    // consumer was identified.
    PagamentosRecibo(L, LeFinanceiro(QStringLiteral("recpag"), doc.numero, cab.cliente, false), balcao, valorTroco,
                     QStringLiteral("   "), false);
    if (valorTroco > 0) L << QStringLiteral("   Troco: ") + Numero(valorTroco);
    L << QString() << RodapeCupom << QString() << Traco(33);
    for (int k = 0; k < 7; ++k) L << QString();
    return L;
}

// The narrowest layout here, with 35 columns for centring and rules. Blanks instead of bars
// separate the item columns, although the heading has bars in those places.
QStringList MontaBobinaCartao(const DocumentoCaixa& doc, double valorTroco) {
    constexpr int W = 35;
    QStringList L;
    const QString titulo = TituloRecibo(QStringLiteral("caixa"));
    const Cabecalho cab = LeCabecalho(doc);
    // Formatted once with the configured decimals and used in both forms of the totals line. The
    // discount next to it keeps two decimals.
    const QString total = Numero(cab.total, Decimais());
    L << Branco << Branco << Branco << CentroEm(NomeEmpresa(), W, W) << CentroEm(Endereco1(), W, W)
      << CentroEm(Endereco2(), W, W) << Branco << CentroEm(titulo, W, W) << Branco << Traco(W);
    L << QStringLiteral("Data : ") + DataAtual + QStringLiteral(" Hora : ") + HoraAtual;
    L << QStringLiteral("Numero :") + doc.numero << QStringLiteral("Vendedor:") + RemoveAcentos(cab.vendedor.left(30));
    const ConsumidorBalcao balcao = LeConsumidorBalcao();
    if (!balcao.cpf.isEmpty()) {
        L << Traco(W) << QStringLiteral("Nome:") + Corta(balcao.cliente, W) << QStringLiteral("CPF / CNPJ:") + balcao.cpf;
        L << QStringLiteral("End:") + Fatia(balcao.endereco, 1, 35) << QStringLiteral("    ") + Fatia(balcao.endereco, 36, 35)
          << QStringLiteral("    ") + Fatia(balcao.endereco, 71, 35);
    } else {
        L << QStringLiteral("Cliente:") + RemoveAcentos(cab.cliente).trimmed();
    }
    L << Traco(W) << QStringLiteral("qt|   Descricao  |Valor|SubTot") << Traco(W);
    // The columns take 4, 13, 5 and 6 characters with three blanks, 31 of the 35. A price of
    // 123,45 already has six characters and widens its column of 5 by one, which the spare room
    // absorbs.
    for (const Item& i : LeItens(doc, false, false))
        L << Texto(Quantidade(i.qtde), 4) + u' ' + Texto(i.descricao, 13) + u' ' +
                 NumeroColuna(i.precovenda - i.vldesconto, 5) + u' ' + NumeroColuna(i.total, 6);
    L << Traco(W);
    L << (cab.descontototal > 0 ? QStringLiteral("Desconto: ") + Numero(cab.descontototal) + QStringLiteral("  Total: ") + total
                                : QStringLiteral("       Total: ") + total);
    PagamentosRecibo(L, LeFinanceiro(QStringLiteral("recpag"), doc.numero, cab.cliente, false), balcao, valorTroco,
                     QString(7, u' '), true);
    if (valorTroco > 0) L << QString(7, u' ') + QStringLiteral("Troco: ") + Numero(valorTroco);
    L << QString() << QString() << QStringLiteral(" Cupom nao tem validade Fiscal") << QString() << Traco(W, u'*');
    for (int k = 0; k < 7; ++k) L << QString();
    return L;
}

// Gives no lines at all while FormProceda is null, since it runs its own queries on rede. It does
// not read the counter record: the customer comes from the header and the register, and the
// payments from recpag. Unit prices are printed as stored, without taking off a discount per item.
QStringList MontaBobina10Cm(const DocumentoCaixa& doc) {
    constexpr int W = 65;
    QStringList L;
    if (!FormProceda) return L;
    Conexao& rede = FormProceda->ZelvarRede;
    const Cabecalho cab = LeCabecalho(doc);
    const QString moeda = Moeda();

    // A row type of its own, because the receipt prints the date kept in the lines, which Item
    // does not hold. The rows are filled from a braced list, so its values must keep the order of
    // these fields: six texts and then three numbers.
    struct Linha10 {
        QString codigo, fornecedor, unidade, descricao, numero, data;
        double qtde = 0, precovenda = 0, total = 0;
    };
    QVector<Linha10> linhas;
    // The rows are collected before anything is printed: the heading takes number and date from
    // the first one, and the item loop later runs another query for each of them. A refused table
    // name leaves the list empty and the receipt goes on without items.
    if (const QString t = TabelaSegura(doc.tabelaItens); !t.isEmpty()) {
        Consulta q(&rede);
        if (AbreTabela(q, rede, t, QStringLiteral("numero,data,codigo,codigofornecedor,qtde,precovenda,total,unidade,descricao"),
                       {QStringLiteral("empresa"), QStringLiteral("numero")}, {doc.empresa, doc.numero}))
            for (q.primeiro(); !q.eof(); q.proximo())
                linhas << Linha10{q.campo(u"codigo").comoTexto(),     q.campo(u"codigofornecedor").comoTexto(),
                                  q.campo(u"unidade").comoTexto(),    q.campo(u"descricao").comoTexto(),
                                  q.campo(u"numero").comoTexto(),     q.campo(u"data").comoTexto(),
                                  q.campo(u"qtde").comoReal(),        q.campo(u"precovenda").comoReal(),
                                  q.campo(u"total").comoReal()};
    }

    L << Branco << Branco << Branco;
    L << QString(QChar(SI)) + CentroEm(NomeEmpresa(), W, W) << CentroEm(Endereco1(), W, W) << CentroEm(Endereco2(), W, W);
    // The title is taken from ConfigLocal and not through TituloRecibo, so no query is made for
    // it.
    L << Branco << CentroEm(ConfigLocal.TituloCaixa, W, W) << Branco << Traco(W);
    // Number and date stay empty for a document without lines, and first() is not called on an
    // empty list. DataHoraAtual is printed in both cases.
    L << QStringLiteral("Numero  :") + (linhas.isEmpty() ? QString() : linhas.first().numero) + QStringLiteral(" Data:") +
             (linhas.isEmpty() ? QString() : linhas.first().data) + u' ' + DataHoraAtual;
    L << QStringLiteral("Cliente:") + RemoveAcentos(cab.cliente).trimmed();
    L << QStringLiteral("Vendedor:") + RemoveAcentos(cab.vendedor);

    const auto ficha = PrimeiraLinha(rede, QStringLiteral("cliente"),
                                     QStringLiteral("nome,fantasia,cpf,cgc,inscricaoestadual,foneresidencial,fonecomercial,"
                                                    "endereco,bairro,numero,referencia,cidade,cep"),
                                     {QStringLiteral("fantasia")}, {RemoveAcentos(cab.cliente).trimmed()});
    // Without a register row the whole block is left out. Inside it the fields are tested one by
    // one, so a blank phone or street takes no paper.
    if (!ficha.isEmpty()) {
        const auto f = [&ficha](const char* c) { return ficha.value(QString::fromLatin1(c)); };
        // Accents are ignored in the comparison, so a legal name that differs from the trade name
        // by nothing else is not repeated.
        if (RemoveAcentos(f("nome")) != RemoveAcentos(f("fantasia"))) L << QStringLiteral("Razao Social:") + f("nome");
        // A cpf that reads as a number above zero settles the identification and keeps the CNPJ
        // and INSC lines out. Otherwise each of those two is printed if it is filled.
        if (TextoParaInteiro(SoNumeros(f("cpf"), 15)) > 0) {
            L << QStringLiteral("CPF:") + f("cpf").trimmed();
        } else {
            if (!f("cgc").trimmed().isEmpty()) L << QStringLiteral("CNPJ:") + f("cgc").trimmed();
            if (!f("inscricaoestadual").trimmed().isEmpty())
                L << QStringLiteral("INSC:") + f("inscricaoestadual").trimmed();
        }
        if (!f("foneresidencial").trimmed().isEmpty())
            L << QStringLiteral("Telefone Residencial:") + f("foneresidencial").trimmed();
        if (!f("fonecomercial").trimmed().isEmpty())
            L << QStringLiteral("Telefone Comercial:") + f("fonecomercial").trimmed();
        if (!RemoveAcentos(f("endereco")).trimmed().isEmpty())
            L << QStringLiteral("Endereco:") + (RemoveAcentos(f("endereco")) + u' ' + f("numero")).trimmed();
        if (!RemoveAcentos(f("bairro")).trimmed().isEmpty())
            L << QStringLiteral("Bairro:") + RemoveAcentos(f("bairro")).trimmed() + QStringLiteral("  CEP:") + f("cep");
        // Reference and city share one line, printed as soon as either is filled. The dash between
        // them is part of the line even when the other one is blank.
        if (!RemoveAcentos(f("referencia")).trimmed().isEmpty() || !f("cidade").trimmed().isEmpty())
            L << QStringLiteral("Referencia:") + RemoveAcentos(f("referencia")).trimmed() + QStringLiteral("  - ") +
                     f("cidade");
    }

    L << Traco(W)
      << QStringLiteral("Codigo|Codigo Fabrica|  Localizacao   | Qtde |") + moeda + QStringLiteral(" Unit| ") + moeda +
             QStringLiteral(" Total  ")
      << Traco(W);
    for (const Linha10& i : linhas) {
        // One lookup in estoque for each item, to find where the product is kept. A product
        // without a row gives an empty text, which is still padded to 17 blanks so that the next
        // columns keep their place. A longer location is padded but not cut and moves them.
        const auto estoque = PrimeiraLinha(rede, QStringLiteral("estoque"), QStringLiteral("localizacao"),
                                           {QStringLiteral("codigo")}, {i.codigo});
        L << Texto(i.codigo, 6) + u'|' + Texto(i.fornecedor, 14) + u'|' +
                 estoque.value(QStringLiteral("localizacao")).leftJustified(17, u' ') + u'|' +
                 Texto(Quantidade(i.qtde), 6) + u'|' + NumeroColuna(i.precovenda, 7) + u'|' + NumeroColuna(i.total, 11);
        L << u'(' + i.unidade + u')' + Corta(RemoveAcentos(i.descricao), 60);
    }
    // Counts the lines of the document and not the pieces sold: a line with quantity 5 adds 1.
    L << Traco(W) << QStringLiteral("                                            Qtde Itens: ") + QString::number(linhas.size());
    const int casas = Decimais();
    // Without a discount the blanks are counted on the amount with two decimals and aim at nine
    // characters: 90,00 has five and gets four. The amount itself is then written with the
    // configured decimals, as in the other case.
    if (cab.descontototal > 0)
        L << QStringLiteral("    Desconto: ") + Numero(cab.descontototal) + QStringLiteral("     Total a Pagar: ") +
                 Numero(cab.total, casas);
    else
        L << QStringLiteral("                                 Total a Pagar: ") +
                 QString(std::max(0, 9 - int(Numero(cab.total).size())), u' ') + Numero(cab.total, casas);

    // Read directly because the amount shown is valororiginal, which Financeiro does not hold.
    // There is no condition on tipolancamento, so distributed rows are listed. Heading and closing
    // rule are written only when at least one row came back, and no counter amounts take their
    // place.
    Consulta q(&rede);
    if (AbreSql(q, rede,
                QStringLiteral("select valorreal,formapagamento,valororiginal,datavencimento from recpag where documento like ") +
                    Aspas(doc.numero + u'%') + QStringLiteral(" and cliente=") + Aspas(cab.cliente)) &&
        q.ativo() && !q.vazio()) {
        L << QStringLiteral("--------------------------- Pagamentos --------------------------");
        for (q.primeiro(); !q.eof(); q.proximo()) {
            const QString forma = RemoveAcentos(q.campo(u"formapagamento").comoTexto());
            const QString valor = Numero(q.campo(u"valororiginal").comoReal());
            if (q.campo(u"valorreal").comoReal() > 0)
                L << QStringLiteral("    Pago em ") + forma + u' ' + moeda + u':' + valor;
            else
                L << QStringLiteral(" Vencimento:") + q.campo(u"datavencimento").comoTexto() + QStringLiteral("  Em ") + forma +
                         u' ' + moeda + u':' + valor;
        }
        L << Traco(W);
    }
    L << QString() << QString() << QStringLiteral("                Este Cupom nao tem validade Fiscal")
      << QStringLiteral("                ----------------------------------") << QString() << QString() << QString()
      << Traco(W) << QStringLiteral("        --> Zelvar - Sistema de Gestao Empresarial <--");
    for (int k = 0; k < 14; ++k) L << QString();
    return L;
}

// Prints the receipt of a service order, gathering the order from os, the company from empresa,
// the customer from cliente and the services from osdet. An order that is not found leaves its
// values empty, but the form with its labels and signature fields is still produced. Without
// FormProceda there are no lines.
QStringList MontaComprovanteServico(const QString& numero, const QString& empresa) {
    constexpr int W = 42;
    QStringList L;
    if (!FormProceda) return L;
    Conexao& rede = FormProceda->ZelvarRede;
    const QString moeda = Moeda();
    const auto os = PrimeiraLinha(rede, QStringLiteral("os"), QStringLiteral("numero,cliente,descontototal,total,observacao"),
                                  {QStringLiteral("numero"), QStringLiteral("empresa")}, {numero, empresa});
    const auto v = [&os](const char* c) { return os.value(QString::fromLatin1(c)); };

    L << Traco(W) << QStringLiteral("Data:") + DataAtual + QString(14, u' ') + QStringLiteral("Hora:") +
                         QTime::currentTime().toString(QStringLiteral("hh:mm:ss"))
      << Traco(W, u'*');
    // The company row is found by its descricao, so the empresa passed in has to be that text; the
    // same value also selects the order and its lines.
    const auto dadosEmpresa = PrimeiraLinha(rede, QStringLiteral("empresa"),
                                            QStringLiteral("telefone,vendadados,empresanomecompleto"),
                                            {QStringLiteral("descricao")}, {empresa});
    // trimmed() serves the test alone: a name made of blanks falls back to the general one, and a
    // filled one is taken as stored. The address follows the same rule, with vendadados first and
    // Endereco1 behind it.
    const QString nome = dadosEmpresa.value(QStringLiteral("empresanomecompleto")).trimmed().isEmpty()
                             ? NomeEmpresa()
                             : dadosEmpresa.value(QStringLiteral("empresanomecompleto"));
    const QString endereco = dadosEmpresa.value(QStringLiteral("vendadados")).trimmed().isEmpty()
                                 ? Endereco1()
                                 : dadosEmpresa.value(QStringLiteral("vendadados"));
    L << CentroSemAcento(nome, W) << Traco(W, u'*') << endereco
      << QStringLiteral("Telefone:") + dadosEmpresa.value(QStringLiteral("telefone")) << QStringLiteral("Numero:") + numero;
    L << Traco(W) << QStringLiteral("         COMPROVANTE DE SERVICOS          ") << Traco(W);

    const QString cliente = v("cliente");
    L << QStringLiteral("Cliente:") + RemoveAcentos(cliente).trimmed();
    const auto ficha = PrimeiraLinha(rede, QStringLiteral("cliente"),
                                     QStringLiteral("fantasia,nome,cpf,cgc,FoneResidencial,FoneComercial"),
                                     {QStringLiteral("fantasia")}, {cliente});
    if (!ficha.isEmpty()) {
        const auto f = [&ficha](const char* c) { return ficha.value(QString::fromLatin1(c)); };
        if (RemoveAcentos(f("nome")) != RemoveAcentos(f("fantasia")))
            L << QStringLiteral("Razao Social:") + RemoveAcentos(f("nome")).trimmed();
        // The CNPJ line is the plain alternative to the CPF and is printed even when cgc is empty,
        // while MontaBobina10Cm leaves it out in that case.
        if (TextoParaInteiro(SoNumeros(f("cpf"), 15)) > 0)
            L << QStringLiteral("CPF:") + RemoveAcentos(f("cpf")).trimmed();
        else
            L << QStringLiteral("CNPJ:") + RemoveAcentos(f("cgc")).trimmed();
        if (!f("foneresidencial").trimmed().isEmpty()) L << QStringLiteral("Telefone Residencial:") + f("foneresidencial");
        if (!f("fonecomercial").trimmed().isEmpty()) L << QStringLiteral("Telefone Comercial:  ") + f("fonecomercial");
    }

    L << Traco(W) << QStringLiteral("Qtde|  Valor Unitario  |    Total Item    ") << Traco(W);
    Consulta q(&rede);
    if (AbreSql(q, rede,
                QStringLiteral("select Qtde,Detalhada,tipo,PrecoVenda,total from osdet where numero = ") + Aspas(numero) +
                    QStringLiteral(" and empresa=") + Aspas(empresa)) &&
        q.ativo())
        for (q.primeiro(); !q.eof(); q.proximo()) {
            // A removed line stays in the order but is no service rendered.
            if (q.campo(u"tipo").comoTexto() == u"R") continue;
            // Centro puts blanks before a text and none after it, so each piece starts where the
            // last one ended. R$123,45 has 8 characters in a field of 23, which leaves 15 and puts
            // 7 blanks in front; a quantity of 2 in a field of 4 gets one. Corta comes first, so
            // an overlong amount loses its end here instead of widening the line.
            L << Centro(Corta(Quantidade(q.campo(u"Qtde").comoReal()), 4), 4) +
                     Centro(Corta(moeda + Numero(q.campo(u"PrecoVenda").comoReal()), 23), 23) +
                     Centro(Corta(moeda + Numero(q.campo(u"total").comoReal()), 33), 33);
            L << q.campo(u"Detalhada").comoTexto() << Traco(W);
        }
    // The order is ready when its last service is, hence the greatest terminoservico among its
    // lines. The number is taken from the os row read above. If the query cannot be opened,
    // termino stays empty and the label is printed alone.
    QString termino;
    Consulta fim(&rede);
    if (AbreSql(fim, rede, QStringLiteral("SELECT MAX(terminoservico) AS data FROM osdet WHERE numero=") + Aspas(v("numero"))) &&
        fim.ativo() && !fim.vazio()) {
        fim.primeiro();
        termino = fim.campo(u"data").comoTexto();
    }
    // Both amounts come from the order's own row and are not summed from the printed lines, so
    // skipping a removed line has no effect on them.
    L << QStringLiteral("DESCONTO:") + QString(21, u' ') + moeda + Numero(TextoParaFloat(v("descontototal")));
    L << QStringLiteral("TOTAL A PAGAR:") + QString(16, u' ') + moeda + Numero(TextoParaFloat(v("total"))) << Traco(W);
    L << QStringLiteral("          Entrega a partir de:            ") << QStringLiteral("     Data e Hora:") + termino
      << Traco(W);
    // The underscores leave room to write the hour and a name by hand; nothing from the database
    // goes into this part.
    L << QStringLiteral("              Area Passada:               ") << QStringLiteral("Hora:___:___                              ")
      << QString() << QStringLiteral("Passadeira:_______________________________") << QString() << Traco(W);
    L << QStringLiteral("                 ATENCAO                  ") << QStringLiteral("Obs:") + RemoveAcentos(v("observacao"))
      << Traco(W) << QString() << QStringLiteral("    Este Cupom nao tem validade Fiscal    ") << Traco(W) << QString();
    return L;
}

// ---- letter-width receipts ---------------------------------------------------------------------

QStringList MontaCartaRapido(const QString& titulo, const DocumentoCaixa& doc) {
    constexpr int W = 80;
    QStringList L;
    // Tested before anything else, because ZelvarLocal is reached through the pointer further
    // down. The caller gets an empty list and not a receipt with blanks.
    if (!FormProceda) return L;
    const Cabecalho cab = LeCabecalho(doc);
    const QVector<Item> itens = LeItens(doc, false, false);
    const QString moeda = Moeda();
    L << QString(QChar(SI)) + Branco << Branco << Branco;
    L << Centro(RemoveAcentos(NomeEmpresa()), W) << Centro(RemoveAcentos(Endereco1()), W)
      << Centro(RemoveAcentos(Endereco2()), W) << Branco << Centro(RemoveAcentos(titulo), W) << Branco;
    L << Traco(W)
      << QStringLiteral("| Data: ") + DataAtual + QStringLiteral(" Hora:") + HoraAtual + QStringLiteral("  Numero:") +
             NumeroDasLinhas(itens) + QStringLiteral(" Vendedor:") + cab.vendedor
      << Traco(W);
    // The item rows that follow take 11, 6, 35, 3, 8 and 10 characters, which with seven bars fill
    // the 80 columns as long as no code, unit or amount is longer than its column.
    L << QStringLiteral("|  Codigo   | Qtde |            Descricao              |Und|Preco ") + moeda + QStringLiteral("| Total ") +
             moeda + QStringLiteral("  |")
      << Traco(W);
    // The code and the unit are padded, not cut: a long one widens the row.
    for (const Item& i : itens)
        L << u'|' + i.codigo.leftJustified(11, u' ') + u'|' + Texto(Quantidade(i.qtde), 6) + u'|' +
                 RemoveAcentos(Texto(i.descricao, 35)) + u'|' + i.unidade.leftJustified(3, u' ') + u'|' +
                 NumeroColuna(i.precovenda - i.vldesconto, 8) + u'|' + NumeroColuna(i.total, 10) + u'|';
    L << Traco(W);
    L << Direita(cab.descontototal > 0 ? QStringLiteral("Desconto: ") + Numero(cab.descontototal) +
                                             QStringLiteral(" Total a  Pagar: ") + Numero(cab.total)
                                       : QStringLiteral("Total a Pagar: ") + Numero(cab.total),
                 W);
    L << QStringLiteral("    Cliente     :") + RemoveAcentos(ClienteImpressao) << QString();
    const QVector<Financeiro> financeiro = LeFinanceiro(QStringLiteral("recpag"), doc.numero, cab.cliente, false);
    // Without finance rows the counter's amounts are listed, and the loop that follows has nothing
    // to go through. The counter record is read just for this case; the customer line above uses
    // ClienteImpressao.
    if (financeiro.isEmpty())
        PagamentosBalcao(L, LeConsumidorBalcao(), QStringLiteral("    Em Dinheiro  "), QStringLiteral("    Em "), true);
    // Received and open rows look the same in this layout: the expected amount without a due date,
    // and no change added to cash.
    for (const Financeiro& f : financeiro)
        L << QStringLiteral("  Em ") + RemoveAcentos(f.forma) + u' ' + moeda + u':' + Numero(f.valorprevisto);
    L << QString() << Traco(W);
    QString observacao;
    // The table name is a setting that goes into SQL, so it has to be a plain identifier. A
    // refused name or a missing row leaves observacao empty, and it is then added as an empty
    // line, which keeps the height of the foot.
    if (IdentificadorSqlValido(TabelaConfigGrl)) {
        const auto c = PrimeiraLinha(FormProceda->ZelvarLocal, TabelaConfigGrl, QStringLiteral("ObsOrcamento"), {}, {});
        observacao = c.value(QStringLiteral("obsorcamento"));
    }
    L << observacao;
    for (int k = 0; k < 5; ++k) L << QString();
    return L;
}

// One receipt on 135 columns. The numero argument is what gets printed at the top, while the
// payments are searched by the number found in the item lines, so the caller can show another
// number than the one stored. Payments found in recpag are listed with their dates; otherwise the
// counter's amounts are used.
QStringList MontaCartaRapidoComprimida(const QString& titulo, const QString& numero, const DocumentoCaixa& doc) {
    constexpr int W = 135;
    QStringList L;
    if (!FormProceda) return L;
    const Cabecalho cab = LeCabecalho(doc);
    // The fourth argument brings the ipi column along, and this is the one layout that prints it.
    const QVector<Item> itens = LeItens(doc, false, false, true);
    const QString moeda = Moeda();
    // Put in front of a text after it has been centred, so the blanks are counted without the
    // control byte.
    const QString si = QString(QChar(SI));
    L << si + Branco << Branco << Branco;
    L << si + Centro(RemoveAcentos(NomeEmpresa()), W) << si + Centro(RemoveAcentos(Endereco1()), W)
      << si + Centro(RemoveAcentos(Endereco2()), W) << Branco
      << si + Centro(RemoveAcentos(titulo + QStringLiteral(" - ") + DataAtual), W) << Branco;
    L << Traco(W) << QStringLiteral("Numero     :") + numero;
    const auto ficha = FichaCliente(cab.cliente);
    // Trims, removes accents and then cuts to 43, in that order, so outer blanks do not use up the
    // width. The values read from ficha directly, such as the house number and the phones, are
    // printed at full length.
    const auto f = [&ficha](const char* c) { return Corta(RemoveAcentos(ficha.value(QString::fromLatin1(c)).trimmed()), 43); };
    L << si + QStringLiteral("Cliente    :") + Corta(RemoveAcentos(ClienteImpressao.trimmed()), 43);
    L << si + QStringLiteral("Endereco   :") + f("endereco") + u' ' + ficha.value(QStringLiteral("numero"));
    L << si + QStringLiteral("Complemeto :") + f("referencia") << si + QStringLiteral("Bairro     :") + f("bairro");
    L << si + QStringLiteral("Cidade     :") + RemoveAcentos(ficha.value(QStringLiteral("cidade"))) +
             QStringLiteral("   UF.:") + ficha.value(QStringLiteral("estado"));
    L << si + QStringLiteral("Telefones  :") + ficha.value(QStringLiteral("foneresidencial")) + QStringLiteral(" / ") +
             ficha.value(QStringLiteral("fonecomercial"));
    L << si + QStringLiteral("Contato    :") + RemoveAcentos(ficha.value(QStringLiteral("apelido"))) +
             QStringLiteral("      Vendedor:") + cab.vendedor;
    L << Traco(W)
      << QStringLiteral("                  Descricao do Produto                  |  UND  |   IPI   | Referencia  | Quantidade | "
                        "Valor Unitario |   Valor Total  ")
      << Traco(W);
    // The columns take 56, 7, 9, 13, 12, 16 and 16 characters, blanks around unit and IPI
    // included, and six bars bring the row to 135. Unit, IPI and code are padded but not cut.
    // Quantities have three decimals here, so 2,5 prints as 2,500.
    for (const Item& i : itens)
        L << Texto(i.descricao, 56) + QStringLiteral("|  ") + i.unidade.leftJustified(3, u' ') + QStringLiteral("  |   ") +
                 i.ipi.leftJustified(3, u' ') + QStringLiteral("   |") + i.codigo.leftJustified(13, u' ') + u'|' +
                 NumeroColuna(i.qtde, 12, 3) + u'|' + NumeroColuna(i.precovenda - i.vldesconto, 16) + u'|' +
                 NumeroColuna(i.total, 16);
    L << Traco(W);
    L << (cab.descontototal > 0 ? QString(65, u' ') + QStringLiteral("  Desconto: ") + Numero(cab.descontototal) +
                                      QStringLiteral(" Total a  Pagar: ") + Numero(cab.total)
                                : QString(75, u' ') + QStringLiteral("Total a Pagar: ") + Numero(cab.total));
    L << QString();
    Consulta q(&FormProceda->ZelvarRede);
    // Records that at least one payment was listed. A failed query and an empty result both leave
    // it false, and the counter's amounts are printed in their place.
    bool algum = false;
    if (AbreSql(q, FormProceda->ZelvarRede,
                QStringLiteral("select documento,datavencimento,valorprevisto,formapagamento,datapagamento,valorreal "
                               "from recpag where Documento like ") +
                    Aspas(NumeroDasLinhas(itens) + u'%') + QStringLiteral(" order by Documento")) &&
        q.ativo())
        for (q.primeiro(); !q.eof(); q.proximo()) {
            algum = true;
            QString l = QStringLiteral("Pag Doc:") + q.campo(u"documento").comoTexto() + QStringLiteral("  Venc:") +
                        q.campo(u"datavencimento").comoTexto() + QStringLiteral("  ") + moeda + u':' +
                        Numero(q.campo(u"valorprevisto").comoReal()) + QStringLiteral("  ") +
                        q.campo(u"formapagamento").comoTexto();
            const QString pago = q.campo(u"datapagamento").comoTexto();
            // The payment date, and not valorreal, decides here whether the row counts as paid.
            // The date and the amount received are then added behind the expected amount on the
            // same line.
            if (!pago.trimmed().isEmpty())
                l += QStringLiteral("  Pago:") + pago + QStringLiteral("  ") + moeda + u':' +
                     Numero(q.campo(u"valorreal").comoReal());
            L << l;
        }
    if (!algum)
        PagamentosBalcao(L, LeConsumidorBalcao(), QStringLiteral("    Em Dinheiro  "), QStringLiteral("    Em "), true);
    L << QString() << Traco(W);
    for (int k = 0; k < 5; ++k) L << QString();
    // The signature needs the imprimeassinaturaclientecaixa setting. Fifteen blanks match the
    // length of the "Assinatura    :" label, so the underscores, as many as ClienteImpressao has
    // characters, stand right above the printed name.
    if (TemConfigLocal(QStringLiteral("imprimeassinaturaclientecaixa"))) {
        L << si + QString(15, u' ') + QString(ClienteImpressao.size(), u'_');
        L << si + QStringLiteral("Assinatura    :") + RemoveAcentos(ClienteImpressao.trimmed());
    }
    for (int k = 0; k < 3; ++k) L << QString();
    return L;
}
