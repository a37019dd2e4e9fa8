/*
 * Prepares the stock listings: it adapts the register's SQL to one company, names the listing
 * types and fills the scratch tables their reports read. NumeroTipoListagem turns a chosen caption
 * back into a number, and that number selects the grouping rule, the kind of rows, the template
 * and the extra statements. The preparers that walk a product query share one shape: empty the
 * scratch tables, walk from the first row with the query's controls disabled, write at most one
 * row per product, and return the products read or -1 on failure. They reuse moviment, movitot and
 * vendadet, so a listing has to be consumed before another that uses the same table is prepared.
 * The grid listing instead creates its own table and runs its own join.
 */
#include "products/ListagemEstoque.h"

#include "core/Conversoes.h"
#include "core/Dinheiro.h"
#include "core/EscolhePreco.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Consulta.h"
#include "schema/CarregaConfiguracao.h"

#include <QDate>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <vector>

QString SqlListagemEstoque(const QString& filtroSql, const QString& empresa) {
    // The text is cut at the first "order", in any letter case, so that the company condition
    // lands before the sort clause. "select * from estoque where grupo='A' order by codigo" for
    // company 1 becomes "... where grupo='A' and empresa='1' order by codigo".
    const qsizetype ordem = filtroSql.indexOf(QLatin1String("order"), 0, Qt::CaseInsensitive);
    const QString cabeca = ordem < 0 ? filtroSql : filtroSql.left(ordem);
    // At most 50 characters of the sort clause are carried over, counted from the word "order"
    // itself.
    const QString cauda = ordem < 0 ? QString() : filtroSql.mid(ordem, 50);
    // Decides how the company condition is attached: a filter that already has a where gets " and
    // ", any other text gets its own " where ".
    const bool filtra = filtroSql.contains(QLatin1String("where"), Qt::CaseInsensitive);
    return cabeca + (filtra ? QStringLiteral(" and empresa=") : QStringLiteral(" where empresa=")) + Aspas(empresa) + u' ' +
           cauda;
}

QString SubTituloListagem(const QString& empresa, const QString& filtroDescricao) {
    return QStringLiteral("(Emp:") + empresa + u')' + filtroDescricao;
}

QString TituloTerciarioListagem(const QString& filtroSql, const QString& subTitulo, const QString& colunaOrdem) {
    // Only an empty filter counts as the whole register; in that case the subtitle, with its
    // company, is left out of the title.
    if (filtroSql.isEmpty()) return QStringLiteral("Todo o Arquivo Ordenado por ") + colunaOrdem;
    return subTitulo + QStringLiteral(" Ordenado por ") + colunaOrdem;
}

RotulosListagem RotulosListagemEstoque() {
    // An "&" marks a shortcut letter in a window caption and would be printed literally on paper.
    // The three extra-field names further down are taken as configured, without this step.
    const auto semE = [](const QString& s) { return RemoveTexto(s, QStringLiteral("&")); };
    const std::array<QString, 4> precos = NomesPreco();
    // Lets the captions be built while FormProceda is null, with "R$" standing for the configured
    // currency.
    const QString moeda = FormProceda ? FormProceda->Moeda : QStringLiteral("R$");
    RotulosListagem r;
    r.venda = semE(precos[0]);
    r.promocao = semE(precos[1]);
    r.revenda = semE(precos[2]);
    r.promoRevenda = semE(precos[3]);
    r.compra = semE(moeda + QStringLiteral(" Compra"));
    r.custo = semE(moeda + QStringLiteral(" Custo"));
    r.custoMedio = semE(moeda + QStringLiteral(" Custo Médio"));
    r.extra1 = ConfigGlobal.NomeExtra1;
    r.extra2 = ConfigGlobal.NomeExtra2;
    r.extra3 = ConfigGlobal.NomeExtra3;
    return r;
}

QStringList TiposListagemEstoque(const RotulosListagem& r) {
    // The slots of the captions, in the order the texts below number them.
    const QStringList v{r.venda, r.promocao, r.revenda, r.promoRevenda, r.compra,
                        r.custo, r.custoMedio, r.extra1, r.extra2, r.extra3};
    // %1 to %10 point into v counting from one, so %6 is v[5], the cost caption; moving an entry
    // of v changes the captions that use it. NumeroTipoListagem reads the two characters after
    // "Tipo " back as the number, so each text has to keep that prefix and both digits.
    static const char* const modelos[] = {
        "Tipo 01 ( Listagem Analítica com os Principais Campos do Estoque )",
        "Tipo 02 ( Código + Cód Fab + Descrição + Und + %6 + %1 + %3 + Margem % )",
        "Tipo 03 ( Código + Cód Fab + Descrição + Und + Saldo + Peso x Qtde + Peso )",
        "Tipo 04 ( Grupo + Código + Cód Fab + Descrição + Espaço para Colocar saldo da Contagem )",
        "Tipo 05 ( Código + Cód Fab + Descrição + Und + Saldo + Estoque Mínimo + %1 + %2 )",
        "Tipo 06 ( Código + Cód Fab + Descrição + Und + Saldo + %6 + Custo Médio + Custo Médio x Saldo )",
        "Tipo 07 ( Código + Cód Fab + Descrição + %8 + Und + Grupo + %1 )",
        "Tipo 08 ( Código + Cód Fab + Descrição + %2 + %1 + Saldo + %8 + %9 + %10 )",
        "Tipo 09 ( Código + Cód Fab + Descrição + %8 + %9 + %10 + Localização + Und + Saldo + %1 )",
        "Tipo 10 ( Código + Cód Fab + Descrição + Und + Saldo + Estoque Mínimo + %3 + %4 )",
        "Tipo 11 [Quebra por Grupo] ( Código + Descrição + Saldo + %1 + %7 + %6 + Inventário )",
        "Tipo 12 [Quebra por Sub Grupo] ( Código + Descrição + Saldo + %1 + %7 + %6 + Inventário )",
        "Tipo 13 ( Código + Cód Fab + Descrição + Und + %1 + %2 + %3 + %4 )",
        "Tipo 14 ( Código + Cód Fab + Descrição + Grupo + Sub Grupo + %8 + %1 )",
        "Tipo 15 ( Código + Cód Fab + Descrição + Sub Grupo + %8 + %1 )",
        "Tipo 16 ( Código + Cód Fab + Descrição + Grupo + Sub Grupo + %8 + %2 )",
        "Tipo 17 ( Código + Cód Fab + Descrição + Sub Grupo + %8 + %2 )",
        "Tipo 18 ( Código + Cód Fab + Descrição + Grupo + Sub Grupo + %8 + %3 )",
        "Tipo 19 ( Código + Cód Fab + Descrição + Sub Grupo + %8 + %3 )",
        "Tipo 20 ( Código + Cód Fab + Descrição + Grupo + Sub Grupo + %8 + %4 )",
        "Tipo 21 ( Código + Cód Fab + Descrição + Sub Grupo + %8 + %4 )",
        "Tipo 22 [Quebra por Fornecedor] ( Código + Descrição + Saldo + Unidade + %6 + %1 )",
        "Tipo 23 [Quebra de Página por Grupo] ( Código + Descrição + %1 )",
        "Tipo 24 [por Grupo] ( Código + Descrição + %1 )",
        "Tipo 25 ( Código + Descrição + % Icms + Cód Fisc na Imp Fiscal +%1 )",
        "Tipo 26 ( Código + Cód Fab + Descrição + Und + Saldo )",
        "Tipo 27 ( Código + Descrição + %1 + %3 + %6 + %7 )",
        "Tipo 28 ( Listagem Para Contagem de Estoque Mensal )",
        "Tipo 29 ( Código + Descrição + % Icms + Código Tributário + Classificação Fiscal + NCM )",
        "Tipo 30 [por Grupo] ( Código + Descrição + Und %6  %1 %2 % Icms + Cod Fiscal )",
        "Tipo 31 (Código + Descrição + Preço Compra + Seriais Disponiveis)",
        "Tipo 32 ( Código + Cód Fab + Descrição + Und + Saldo + %5 + %6 + %1 )",
        "Tipo 33 [Quebra por Sub Grupo] ( Código + Descrição + Saldo + %1 + %7 + %6 + %6 * Saldo )",
        "Tipo 34 ( Código + Descrição + Fornecedor + %8 + Unidade + %1 )",
        "Tipo 35 ( Código + Descrição + %8 + %9 + %10 + Saldo + %1 )",
        "Tipo 36 ( Código + Descrição + Fornecedor + %8 + Unidade + Saldo + %6 + %1 )",
        "Tipo 37 [Quebra por Sub Grupo] ( Código + Descrição + Peso + %6 + %3 + %1 +  Saldo )",
        "Tipo 38 ( Código + Cód Fab + Descrição + Saldo + Estoque Mínimo + %5 %8 )",
        "Tipo 39 ( Código + Cód Fab + Descrição + Und + Saldo + %5 + %6 + %1 % Lucro )",
        "Tipo 40 (Código + Descrição + %5 + Saldo)",
        "Tipo 41 ( Código + Cód Fab + Descrição + Und + Saldo + %1 + Imagem Produto)",
        "Tipo 42 ( Código + Cód Fab + Descrição + Und + %1 + % Icms)",
        "Tipo 43 [Quebra por Unidade] ( Código + Descrição + Saldo + %1 + %7 + %6 + Inventário )",
        "Tipo 44 ( Listagem de Saldo para Grade de Produtos)",
        "Tipo 45 [Quebra por Grupo x Menor Preço] ( Código + Descrição + Saldo + Meno Preço + %7 + %6 + Inventário )",
    };
    QStringList tipos;
    for (const char* m : modelos) {
        // The slots are filled by hand: a configured name may itself hold "%1",
        // and the captions hold bare "%" signs that QString::arg would eat.
        QString t = QString::fromUtf8(m), saida;
        for (qsizetype i = 0; i < t.size(); ++i) {
            // Only a "%" directly followed by a digit is a slot. "Margem % )" and "% Icms" have a
            // space there and are copied as they are.
            if (t[i] == u'%' && i + 1 < t.size() && t[i + 1].isDigit()) {
                int n = t[i + 1].digitValue();
                qsizetype fim = i + 2;
                // %10 is the one slot with two digits, so a "1" followed by "0" is read as ten.
                // The consequence for new texts is that %1 cannot be followed by a literal zero.
                if (n == 1 && fim < t.size() && t[fim] == u'0') {
                    n = 10;
                    ++fim;
                }
                // The value goes to saida and not back into t, so a "%" inside a configured name
                // is not scanned again. The index needs a slot from 1 to 10; a template must not
                // contain %0.
                saida += v[n - 1];
                // Stops on the slot's last character because the loop's own ++i steps past it: for
                // "%10" at position 20, fim is 23 and i becomes 22.
                i = fim - 1;
            } else {
                saida += t[i];
            }
        }
        tipos << saida;
    }
    return tipos;
}

int NumeroTipoListagem(const QString& item) {
    // "Tipo 07 ( ..." gives 7. Text without the prefix, or without a number after it, gives 0,
    // which the type checks in this code reject and for which ModeloListagemEstoque has no
    // template.
    if (!item.startsWith(QLatin1String("Tipo "))) return 0;
    bool ok = false;
    const int n = item.mid(5, 2).toInt(&ok);
    return ok ? n : 0;
}

QString AliquotaIcmsListagem(const QString& icmsProduto, const QString& respostaTributo) {
    // The product's own rate wins and is returned exactly as stored, spaces included.
    if (!icmsProduto.trimmed().isEmpty()) return icmsProduto;
    // A dash in second place means an answer without a rate. The test comes before the search for
    // parentheses, so "X-(12)" gives "0" and not "12".
    if (respostaTributo.size() > 1 && respostaTributo.at(1) == u'-') return QStringLiteral("0");
    // Takes what lies between the first "(" and the next ")": "T(18.00)" gives "18.00". Without
    // such a pair the rate is "0"; an empty pair gives an empty text.
    const qsizetype abre = respostaTributo.indexOf(u'(');
    const qsizetype fecha = abre < 0 ? -1 : respostaTributo.indexOf(u')', abre + 1);
    if (abre < 0 || fecha < 0) return QStringLiteral("0");
    return respostaTributo.mid(abre + 1, fecha - abre - 1);
}

namespace {

// A column the product query does not have reads as zero, so one preparer can serve queries with
// different column lists. The price of that leniency is that a misspelt column name shows up as
// zeros and not as an error.
Dinheiro Valor(const Consulta& c, const char* campo) {
    const Campo f = c.campoSeExiste(QString::fromLatin1(campo));
    return f.valido() ? Dinheiro::deDouble(f.comoReal()) : Dinheiro();
}

// The text counterpart of Valor: a column that is not there reads as empty text.
QString Texto(const Consulta& c, const char* campo) {
    const Campo f = c.campoSeExiste(QString::fromLatin1(campo));
    return f.valido() ? f.comoTextoSql() : QString();
}

// A quantity times a price, kept to the columns' four decimals.
Dinheiro Vezes(Dinheiro quantidade, Dinheiro preco) {
    return preco.multiplicado(Decimal10::de(quantidade), 4);
}

// The total rows of movitot while a grouped listing walks the products: a
// group's row is written when the group first shows up and its sums when the
// walk ends.  Keys are matched whatever their letter case, or, for the
// listings that ask the server, by the server's own comparison.
class TotaisGrupo {
public:
    // One total row: recno ties it to the row already in movitot, and the sums grow in memory
    // until TotaisGrupo::grava writes them. descricao keeps the key as first seen, and the product
    // rows copy that spelling.
    struct Grupo {
        qint64 recno = 0;
        QString descricao;
        Dinheiro saldo, valorSaida, qtdeEntrada, qtdeSaida, saldoHistorico, peso;
    };
    // The connection is held by reference and has to outlive this object.
    TotaisGrupo(Conexao& tmp, bool comparacaoServidor)
        : tmp_(tmp), moviTot_(&tmp, QStringLiteral("MoviTot")), servidor_(comparacaoServidor) {}
    bool abre() {
        // limit 0 brings the columns without any rows, which is enough to append to; setTabela
        // then names the table the new rows go to. This has to succeed before grupo is called.
        if (!AbreSql(moviTot_, tmp_, QStringLiteral("select * from movitot limit 0"))) return false;
        moviTot_.setTabela(QStringLiteral("movitot"));
        return true;
    }
    // The group of that key, created when new; nullptr when it cannot be written.
    Grupo* grupo(const QString& chave) {
        auto g = grupos_.end();
        if (servidor_) {
            // The server's collation may treat as equal keys that a comparison in memory would
            // keep apart, such as ones differing in accents. The recno it answers with is then
            // matched to the group held in memory; with no row found, g stays at the end and a new
            // group is made.
            const QString recno = ValorSql(QStringLiteral("select recno from movitot where Descricao=") + Aspas(chave) +
                                               QStringLiteral(" limit 1"),
                                           &tmp_);
            if (!recno.isEmpty())
                g = std::find_if(grupos_.begin(), grupos_.end(),
                                 [&](const Grupo& x) { return QString::number(x.recno) == recno; });
        } else {
            g = std::find_if(grupos_.begin(), grupos_.end(),
                             [&](const Grupo& x) { return x.descricao.compare(chave, Qt::CaseInsensitive) == 0; });
        }
        if (g != grupos_.end()) return &*g;
        moviTot_.anexa();
        moviTot_.define(u"descricao", chave);
        // Written at once with nothing but its description, for two reasons: the recno read just
        // below is given by the write, and the server look-up has to find this group when the next
        // product with the same key comes.
        if (!moviTot_.grava()) return nullptr;
        Grupo novo;
        novo.recno = moviTot_.campo(u"recno").comoInteiro();
        novo.descricao = chave;
        // Growing the vector may move its elements, so a pointer returned by an earlier call is
        // good only until the next new group is added. The callers fetch the group again for each
        // product.
        grupos_.push_back(novo);
        return &grupos_.back();
    }
    bool grava() {
        // One update per group, located by recno and not by description. The first failure stops
        // the loop, and the groups already updated stay so.
        for (const Grupo& g : grupos_) {
            const QString sql =
                QStringLiteral("update movitot set SALDO=%1,VALORSAIDA=%2,QTDEENTRADA=%3,QTDESAIDA=%4,SALDOHISTORICO=%5,"
                               "PESO=%6 where recno=%7")
                    .arg(g.saldo.textoSql(), g.valorSaida.textoSql(), g.qtdeEntrada.textoSql(), g.qtdeSaida.textoSql(),
                         g.saldoHistorico.textoSql(), g.peso.textoSql(), QString::number(g.recno));
            if (!tmp_.executa(sql)) return false;
        }
        return true;
    }

private:
    Conexao& tmp_;
    Consulta moviTot_;
    bool servidor_;
    std::vector<Grupo> grupos_;
};

// How one grouped listing builds its rows.
struct RegraAgrupada {
    const char* chave;      // the product column that names the group
    bool pulaVazio;         // products with an empty key stay out
    char linha;             // the kind of moviment row: 'A', 'B', 'C', 'D'
    char totalVenda;        // TOTALVENDA: 'v' sale price, 'c' cost, 'm' lowest price, 0 empty
    bool servidor;          // the server compares the keys
    bool historico, peso;   // SALDOHISTORICO and PESO are summed
    bool menorPreco;        // QTDESAIDA at the lowest price
};

// Answers nullptr for a type that is not grouped, which is also how ListagemEstoqueAgrupada
// decides. The table is static, so the pointer stays valid after the return.
const RegraAgrupada* Regra(int tipo) {
    // The values follow the field order of RegraAgrupada. Type 45, for example, groups by grupo,
    // leaves out products without one, writes 'D' rows, totals them at the lowest price, and sums
    // the history but not the weight. Types 23 and 24 have equal rules and differ only in their
    // template.
    static const QHash<int, RegraAgrupada> regras{
        {11, {"grupo", true, 'A', 'v', false, true, false, false}},
        {12, {"subgrupo", false, 'B', 'v', true, true, true, false}},
        {33, {"subgrupo", false, 'B', 'c', true, true, true, false}},
        {37, {"subgrupo", false, 'B', 0, true, true, true, false}},
        {22, {"fornecedor", true, 'C', 'v', false, false, false, false}},
        {23, {"grupo", true, 'A', 'v', false, false, false, false}},
        {24, {"grupo", true, 'A', 'v', false, false, false, false}},
        {43, {"unidade", false, 'B', 'v', false, true, true, false}},
        {45, {"grupo", true, 'D', 'm', false, true, false, true}},
    };
    const auto i = regras.constFind(tipo);
    return i == regras.constEnd() ? nullptr : &*i;
}

bool AbreMoviment(Consulta& moviment, Conexao& tmp) {
    if (!AbreSql(moviment, tmp, QStringLiteral("select * from moviment limit 0"))) return false;
    moviment.setTabela(QStringLiteral("moviment"));
    return true;
}

// The amount is handed over as its SQL text, so it does not pass through a floating-point number
// on its way to the column.
void Define(Consulta& c, const char16_t* campo, Dinheiro v) { c.define(QStringView(campo), v.textoSql()); }

}  // namespace

bool ListagemEstoqueAgrupada(int tipo) { return Regra(tipo) != nullptr; }

int PreparaListagemAgrupada(int tipo, Consulta& estoque, Conexao& tmp, const std::function<void(int)>& progresso) {
    const RegraAgrupada* r = Regra(tipo);
    if (!r) return -1;
    // Both tables are emptied before the groups are set up. Rows left from an earlier listing
    // would be printed with the new ones, and the server look-up in TotaisGrupo::grupo could pick
    // one that has no group in memory.
    if (!LimpaTabelaTmp(QStringLiteral("moviment"), QStringLiteral("Tmp")) ||
        !LimpaTabelaTmp(QStringLiteral("movitot"), QStringLiteral("Tmp")))
        return -1;
    TotaisGrupo totais(tmp, r->servidor);
    Consulta moviment(&tmp, QStringLiteral("Moviment"));
    if (!totais.abre() || !AbreMoviment(moviment, tmp)) return -1;
    int lidos = 0;
    bool falhou = false;
    estoque.desabilitaControles();
    // ativo is tested on each pass, so a query that is not open, or stops being open, ends the
    // walk. falhou ends it after a row that could not be written.
    for (estoque.primeiro(); estoque.ativo() && !estoque.eof() && !falhou; estoque.proximo()) {
        ++lidos;
        const QString chave = Texto(estoque, r->chave);
        // A product left out for its empty key still counts in lidos and in the progress, so the
        // result is the number of products read and not of rows written. For types 12, 33, 37 and
        // 43 an empty key makes a group of its own.
        if (!(r->pulaVazio && chave.isEmpty())) {
            TotaisGrupo::Grupo* g = totais.grupo(chave);
            if (!g) {
                falhou = true;
                // Leaves the loop and not the function, because habilitaControles after it has to
                // run on failure too.
                break;
            }
            const Dinheiro saldo = Valor(estoque, "saldo"), custoMedio = Valor(estoque, "customedio");
            const Dinheiro venda = Valor(estoque, "precovenda"), custo = Valor(estoque, "precocusto");
            const Dinheiro minimo = Valor(estoque, "precominimo");
            // The stock value at average cost, added to both valorSaida and qtdeEntrada: 10 units
            // at an average of 2.50 add 25 to each.
            const Dinheiro emEstoque = Vezes(saldo, custoMedio);
            g->saldo += saldo;
            g->valorSaida += emEstoque;
            g->qtdeEntrada += emEstoque;
            // The stock value at the sale price, or at the lowest price for type 45: the same 10
            // units at 4.00 add 40. Set beside the value at average cost, it shows the margin of
            // the group.
            g->qtdeSaida += Vezes(saldo, r->menorPreco ? minimo : venda);
            if (r->historico) g->saldoHistorico += Vezes(saldo, custo);
            // The weight is added once per product, without multiplying it by the balance.
            if (r->peso) g->peso += Valor(estoque, "peso");

            moviment.anexa();
            moviment.define(u"codigo", Texto(estoque, "codigo"));
            moviment.define(u"descricao", Texto(estoque, "descricao"));
            // The group is written as its total row names it, so that a group's
            // products are found under it whatever their letter case.
            if (r->linha == 'C') {
                // The supplier listing keeps its key in codigofornecedor, and SqlGrupoListagem
                // sorts type 22 by that very column; the other grouped types use grupo in both
                // places.
                moviment.define(u"codigofornecedor", g->descricao);
                moviment.define(u"unidade", Texto(estoque, "unidade"));
            } else {
                moviment.define(u"grupo", g->descricao);
            }
            Define(moviment, u"SALDO", saldo);
            // For type 45 the sale price column carries the lowest price, in line with the group's
            // total.
            Define(moviment, u"PRECOVENDA", r->linha == 'D' ? minimo : venda);
            Define(moviment, u"PRECOCUSTO", custo);
            if (r->linha != 'C') Define(moviment, u"PRECOCUSTOMEDIO", custoMedio);
            // The 'B' rows, types 12, 33, 37 and 43, borrow two columns: valorsaida holds the
            // resale price and qtdesaida the product's weight. Neither is multiplied by the
            // balance.
            if (r->linha == 'B') {
                Define(moviment, u"valorsaida", Valor(estoque, "precorevenda"));
                Define(moviment, u"qtdesaida", Valor(estoque, "peso"));
            }
            // totalVenda holds a single letter, so one of these three lines applies at most. Type
            // 37 has 0 there and its rows leave TOTALVENDA undefined.
            if (r->totalVenda == 'v') Define(moviment, u"TOTALVENDA", Vezes(saldo, venda));
            if (r->totalVenda == 'c') Define(moviment, u"TOTALVENDA", Vezes(saldo, custo));
            if (r->totalVenda == 'm') Define(moviment, u"TOTALVENDA", Vezes(saldo, minimo));
            falhou = !moviment.grava();
        }
        if (progresso) progresso(lidos);
    }
    estoque.habilitaControles();
    // The group sums are written only when no product row failed. On -1 the scratch tables may be
    // partly filled, with total rows that still lack their sums, so they are not fit for printing.
    return falhou || !totais.grava() ? -1 : lidos;
}

QString SqlGrupoListagem(int tipo, const QString& colunaOrdem, const QStringList& colunasMoviment) {
    // Type 22 and the price lists 23 and 24 sort by their group column alone; the register's sort
    // column is ignored for them.
    if (tipo == 22) return QStringLiteral("select * from moviment order by codigofornecedor");
    if (tipo == 23 || tipo == 24) return QStringLiteral("select * from moviment order by Grupo");
    // The register's sort column names a product column; the scratch table may
    // not have it, and a name from elsewhere never reaches the statement.
    const bool conhecida = colunasMoviment.contains(colunaOrdem, Qt::CaseInsensitive);
    // With descricao the key becomes "grupo, descricao, recno". recno at the end keeps two
    // products with the same group and description from being folded into one row by the group by,
    // and it settles their order.
    const QString chave = conhecida ? QStringLiteral("grupo, ") + colunaOrdem + QStringLiteral(", recno") : QStringLiteral("grupo, recno");
    return QStringLiteral("select * from moviment group by ") + chave + QStringLiteral(" order by ") + chave;
}

int PreparaListaPrecoPorGrupo(Consulta& estoque, Conexao& tmp,
                              const std::function<QString(const QString&, const QString&)>& tributo,
                              const std::function<void(int)>& progresso) {
    if (!LimpaTabelaTmp(QStringLiteral("movitot"), QStringLiteral("Tmp")) ||
        !LimpaTabelaTmp(QStringLiteral("moviment"), QStringLiteral("Tmp")))
        return -1;
    // The keys are compared in memory, ignoring letter case. This preparer does not skip products
    // without a group; they gather under an empty description.
    TotaisGrupo totais(tmp, false);
    Consulta moviment(&tmp, QStringLiteral("Moviment"));
    if (!totais.abre() || !AbreMoviment(moviment, tmp)) return -1;
    int lidos = 0;
    estoque.desabilitaControles();
    bool falhou = false;
    for (estoque.primeiro(); estoque.ativo() && !estoque.eof() && !falhou; estoque.proximo()) {
        ++lidos;
        // The price list by group prints only products bought from someone.
        if (!Texto(estoque, "fornecedor").trimmed().isEmpty()) {
            TotaisGrupo::Grupo* g = totais.grupo(Texto(estoque, "grupo"));
            if (!g) {
                falhou = true;
                break;
            }
            const Dinheiro saldo = Valor(estoque, "saldo"), custoMedio = Valor(estoque, "customedio");
            const Dinheiro venda = Valor(estoque, "precovenda"), promocao = Valor(estoque, "precopromocao");
            const Dinheiro emEstoque = Vezes(saldo, custoMedio);
            g->saldo += saldo;
            g->valorSaida += emEstoque;
            g->qtdeEntrada += emEstoque;
            g->qtdeSaida += Vezes(saldo, venda);

            const QString empresa = Texto(estoque, "empresa"), codigoTributo = Texto(estoque, "tributaria");
            moviment.anexa();
            // The group is written as its total row names it, so that the report
            // finds the products of "bebidas" under "BEBIDAS" as the server would.
            moviment.define(u"grupo", g->descricao);
            moviment.define(u"codigo", Texto(estoque, "codigo"));
            moviment.define(u"descricao", Texto(estoque, "descricao"));
            moviment.define(u"unidade", Texto(estoque, "unidade"));
            // PRECOCOMPRA carries the ICMS rate in this listing, and empresa, just below, the tax
            // code. tributo is called for each product kept, even one with a rate of its own,
            // because the arguments are evaluated before AliquotaIcmsListagem runs. Without a
            // callback the answer is empty, and a product lacking its own rate gets "0".
            moviment.define(u"PRECOCOMPRA",
                            AliquotaIcmsListagem(Texto(estoque, "icms"), tributo ? tributo(empresa, codigoTributo) : QString()));
            moviment.define(u"empresa", codigoTributo);
            Define(moviment, u"SALDO", saldo);
            Define(moviment, u"PRECOVENDA", venda);
            // The promotional price goes into both PRECOCUSTOMEDIO and TOTALVENDA here, whereas
            // the grouped listings put the average cost and a total in those columns. The same
            // moviment column therefore means different things from one listing to another.
            Define(moviment, u"PRECOCUSTOMEDIO", promocao);
            Define(moviment, u"PRECOCUSTO", Valor(estoque, "precocusto"));
            Define(moviment, u"TOTALVENDA", promocao);
            falhou = !moviment.grava();
        }
        if (progresso) progresso(lidos);
    }
    estoque.habilitaControles();
    return falhou || !totais.grava() ? -1 : lidos;
}

QString ModeloListagemEstoque(int tipo) {
    // Types 12 and 33 share a template, although the rule of type 33 totals at cost and that of
    // type 12 at the sale price. A type without an entry, such as 1 or 30, ends with an empty
    // name.
    static const QHash<int, const char*> modelos{
        {2, "margemdelucroporproduto02-22052017.fr3"},
        {3, "listagempesoxsaldo03-22052017.fr3"},
        {4, "listagemcontagem04-22052017.fr3"},
        {5, "listagemsinteticadeestoque05-22052017.fr3"},
        {6, "listagemdeprodutosporprecodecusto06-22052017.fr3"},
        {7, "tabeladepreco07-22052017.fr3"},
        {8, "tabeladeprecocompromocao08-22052017.fr3"},
        {9, "tabeladepreco09-22052017.fr3"},
        {10, "tabeladeprecoderevenda10-22052017.fr3"},
        {11, "listagemporgrupocusto11-17012017.fr3"},
        {12, "listagemporgrupocusto12-17012017.fr3"},
        {22, "listagemporfornecedor22-17012017.fr3"},
        {23, "listadeprecoporgrupo23-17012017.fr3"},
        {24, "listadeprecoporgrupo24-17012017.fr3"},
        {25, "listagemprodutoscomtributacaoevalor25-17012017.fr3"},
        {26, "listagemdesaldo26-17012017.fr3"},
        {27, "listagemdecustosstoque27-17012017.fr3"},
        {28, "listagemcontagemestoquemensal28-17012017.fr3"},
        {29, "listagemprodutoscomtributacao29-17012017.fr3"},
        {31, "produtoscomserialdisponivel31-17012017.fr3"},
        {32, "produtosporprecocompra32-17012017.fr3"},
        {33, "listagemporgrupocusto12-17012017.fr3"},
        {34, "tabeladepreco34-17012017.fr3"},
        {35, "tabeladepreco35-17012017.fr3"},
        {36, "tabeladepreco36-17012017.fr3"},
        {37, "listagemporgrupocusto37-25052017.fr3"},
        {38, "tabeladepreco38-17012017.fr3"},
        {39, "produtosporprecodecompra39-17012017.fr3"},
        {40, "listagemdeprodutos40-17012017.fr3"},
        {41, "listagemdeprodutos41-17012017.fr3"},
        {42, "listagemaliquatoicms42-17012017.fr3"},
        {43, "listagemporunidadecusto43-17012017.fr3"},
        {44, "estoquelistagemgrade-17012017.fr3"},
        {45, "listagemporgrupocusto45-07082017.fr3"},
    };
    if (tipo == 13) return QStringLiteral("tabeladepreco13-22052017.fr3");
    // For these types only the number in the name changes, so they need no entry in the table
    // above.
    if (tipo >= 14 && tipo <= 21) return QStringLiteral("tabeladepreco%1-22052017.fr3").arg(tipo);
    const char* m = modelos.value(tipo, nullptr);
    return m ? QString::fromLatin1(m) : QString();
}

bool ListagemEstoqueSimples(int tipo) {
    // None of these types is also in the table of Regra or in ListagemEstoqueLinhas, and each has
    // a template in ModeloListagemEstoque. Types 1, 28, 30, 41 and 44 belong to none of the three
    // sets. A new type has to be placed in the right one, since the sets are written out
    // separately.
    return (tipo >= 2 && tipo <= 10) || (tipo >= 13 && tipo <= 21) || tipo == 26 || tipo == 27 || tipo == 32 ||
           (tipo >= 34 && tipo <= 36) || tipo == 38 || tipo == 39 || tipo == 42;
}

QString SqlValoresListagem(int tipo, const QString& sqlEstoque) {
    // The statements give one row per product, each price multiplied by the balance, and no sum.
    // The margin of type 39 is the profit's share of the sale price times the balance: price 10,
    // cost 6 and balance 5 give 0.4 * 5 = 2. A zero price answers 0 there, which avoids the
    // division.
    QString cabeca;
    if (tipo == 32)
        cabeca = QStringLiteral("select (precocompra*Saldo) precocomprat, (precocusto*Saldo) precocustot, "
                                "(precovenda*Saldo) precovendat from estoque where ");
    else if (tipo == 36)
        cabeca = QStringLiteral("select (precocusto*Saldo) precocustot, (precovenda*Saldo) precovendat from estoque where ");
    else if (tipo == 39)
        cabeca = QStringLiteral("select (if(precovenda=0,0,(PrecoVenda-precocusto)/precovenda*Saldo)) margemt, "
                                "(precocompra*Saldo) precocomprat, (precocusto*Saldo) precocustot, "
                                "(precovenda*Saldo) precovendat from estoque where ");
    else
        return QString();
    // Everything after the register's where is reused, sort clause included, so the values cover
    // the same products in the same order; 5 is the length of "where". A statement without a where
    // gives an empty text, the same answer as a type without values.
    const qsizetype onde = sqlEstoque.indexOf(QLatin1String("where"), 0, Qt::CaseInsensitive);
    return onde < 0 ? QString() : cabeca + sqlEstoque.mid(onde + 5);
}

QString SqlRotulosListagem(const RotulosListagem& r) {
    const std::pair<const char*, QString> colunas[] = {
        {"Venda", r.venda},       {"Compra", r.compra},
        {"Custo", r.custo},       {"CustoMedio", r.custoMedio},
        {"MenorPreco", QStringLiteral("Menor Preço")},
        {"Revenda", r.revenda},   {"Promocao", r.promocao},
        {"PromocaoRevenda", r.promoRevenda},
        {"Extra1", r.extra1},     {"Extra2", r.extra2},
        {"Extra3", r.extra3},
    };
    QStringList partes;
    // Each caption becomes a quoted constant with the short name as its column alias, as in ('R$
    // Custo')Custo. The statement has no table, so it returns exactly one row from which the
    // captions can be read as fields.
    for (const auto& [nome, valor] : colunas) partes << u'(' + Aspas(valor) + u')' + QLatin1String(nome);
    return QStringLiteral("select ") + partes.join(u',');
}

bool ListagemEstoqueLinhas(int tipo) { return tipo == 25 || tipo == 29 || tipo == 31 || tipo == 40; }

namespace {

// The fiscal printer code of a tax code: the company's row first, else any
// row of the code; the product's own code when the row has none.
QString CodigoFiscalTributo(Conexao& rede, const QString& empresa, const QString& tributaria, const QString& proprio) {
    Consulta t(&rede);
    const QString base = QStringLiteral("select CodigoFiscal from tributo where codigo=") + Aspas(tributaria);
    // The wider query runs when the first one fails or finds no row. A company row whose code is
    // blank does count as found: the other companies are not asked then, and the product's own
    // code is used.
    if (!AbreSql(t, rede, base + QStringLiteral(" and empresa=") + Aspas(empresa) + QStringLiteral(" limit 1")) || t.vazio())
        AbreSql(t, rede, base + QStringLiteral(" limit 1"));
    const QString codigo = t.ativo() && !t.vazio() ? t.campo(u"CodigoFiscal").comoTexto().trimmed() : QString();
    return codigo.isEmpty() ? proprio : codigo;
}

// "(serial validade) " for each serial number of the product, in the order they were recorded.
QString SeriaisProduto(Conexao& rede, const QString& empresa, const QString& codigo, bool* tem) {
    Consulta seriais(&rede), validade(&rede);
    AbreSql(seriais, rede,
            QStringLiteral("select recno,codigobarra from serie where empresa=") + Aspas(empresa) + QStringLiteral(" and codigo=") +
                Aspas(codigo) + QStringLiteral(" order by recno"));
    *tem = seriais.ativo() && !seriais.vazio();
    QString texto;
    // *tem is tested before eof, so a query that did not open ends the loop at once.
    for (seriais.primeiro(); *tem && !seriais.eof(); seriais.proximo()) {
        const QString serial = seriais.campo(u"codigobarra").comoTexto();
        AbreSql(validade, rede,
                QStringLiteral("select numeroserie,validade from validade where numeroserie=") + Aspas(serial) +
                    QStringLiteral(" limit 1"));
        // A serial without a row in validade, or with an invalid date there, is still listed, with
        // no date: "(A1) ".
        const QDate data = validade.ativo() && !validade.vazio() ? validade.campo(u"validade").comoData() : QDate();
        texto += data.isValid() ? u'(' + serial + u' ' + data.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(") ")
                                : u'(' + serial + QStringLiteral(") ");
    }
    return texto;
}

}  // namespace

int PreparaListagemLinhas(int tipo, Consulta& estoque, Conexao& tmp, Conexao& rede, const std::function<void(int)>& progresso) {
    if (!ListagemEstoqueLinhas(tipo)) return -1;
    // Types 31 and 40 write item rows to vendadet; the tax listings 25 and 29 write to moviment.
    // Both the table emptied and the columns filled below depend on this flag.
    const bool itens = tipo == 31 || tipo == 40;
    const QString tabela = itens ? QStringLiteral("vendadet") : QStringLiteral("moviment");
    if (!LimpaTabelaTmp(tabela, QStringLiteral("Tmp"))) return -1;
    Consulta linhas(&tmp);
    if (!AbreSql(linhas, tmp, QStringLiteral("select * from ") + tabela + QStringLiteral(" limit 0"))) return -1;
    linhas.setTabela(tabela);
    int lidos = 0;
    bool falhou = false;
    estoque.desabilitaControles();
    for (estoque.primeiro(); estoque.ativo() && !estoque.eof() && !falhou; estoque.proximo()) {
        ++lidos;
        const QString empresa = Texto(estoque, "empresa"), codigo = Texto(estoque, "codigo");
        QString seriais;
        // Only type 31 can turn this off, for a product without serial numbers. That product is
        // still counted and reported as read.
        bool escreve = true;
        if (tipo == 31) seriais = SeriaisProduto(rede, empresa, codigo, &escreve);
        if (escreve) {
            linhas.anexa();
            linhas.define(u"codigo", codigo);
            linhas.define(u"descricao", Texto(estoque, "descricao"));
            if (itens) {
                const Dinheiro saldo = Valor(estoque, "saldo"), compra = Valor(estoque, "precocompra");
                Define(linhas, u"QTDE", saldo);
                // For these rows PRECOVENDA holds the purchase price, and TOTAL is the balance
                // times it: 4 units at 2.50 give 10.
                Define(linhas, u"PRECOVENDA", compra);
                Define(linhas, u"TOTAL", Vezes(saldo, compra));
                if (tipo == 31) linhas.define(u"DETALHADA", seriais);
            } else {
                Define(linhas, u"PRECOVENDA", Valor(estoque, "precovenda"));
                // In the tax listings TOTALVENDA carries the product's ICMS rate, not an amount of
                // money. The rate comes from the product alone; AliquotaIcmsListagem is not
                // consulted here.
                Define(linhas, u"TOTALVENDA", Valor(estoque, "icms"));
                if (tipo == 25) {
                    // Type 25 uses the unidade column for the fiscal printer code.
                    linhas.define(u"unidade", CodigoFiscalTributo(rede, empresa, Texto(estoque, "tributaria"),
                                                                  Texto(estoque, "codigoimpfiscal")));
                } else {
                    // Type 29 spreads its tax data over text columns of moviment: the tax code in
                    // sittrib, the fiscal classification in grupo and the NCM in
                    // inscricaoestadual.
                    linhas.define(u"sittrib", Texto(estoque, "tributaria"));
                    linhas.define(u"grupo", Texto(estoque, "classificacaofiscal"));
                    linhas.define(u"inscricaoestadual", Texto(estoque, "ncm"));
                }
            }
            falhou = !linhas.grava();
        }
        if (progresso) progresso(lidos);
    }
    estoque.habilitaControles();
    return falhou ? -1 : lidos;
}

namespace {

// Accepts one bare identifier. "codigo desc", "estoque.codigo", a name starting with a digit and
// the empty text are all refused.
bool NomeSimplesColuna(const QString& nome) {
    static const QRegularExpression simples(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return simples.match(nome).hasMatch();
}

}  // namespace

QString SqlListagemFotos(const QString& filtroSql, const QString& colunaOrdem) {
    const QString colunas = QStringLiteral(
        "select recno,empresa,fotoproduto,precovenda,localfotoproduto,codigo,descricao,unidade,codigofornecedor,saldo "
        "from estoque ");
    // A filter with a where is taken from that word to its end, with whatever order it brings, and
    // colunaOrdem is then ignored.
    const qsizetype onde = filtroSql.indexOf(QLatin1String("where"), 0, Qt::CaseInsensitive);
    // The whole filter: a condition cut short would select other products.
    if (onde >= 0) return colunas + filtroSql.mid(onde);
    // Without a where the whole register is listed. A sort column that is not a plain name is
    // dropped, leaving the rows unordered, so it never becomes part of the SQL.
    return NomeSimplesColuna(colunaOrdem) ? colunas + QStringLiteral("order by ") + colunaOrdem : colunas.trimmed();
}

int PreparaListagemFotos(Consulta& produtos, Conexao& tmp,
                         const std::function<bool(Consulta& linha, const QString& arquivo)>& carregaFoto,
                         const std::function<void(int)>& progresso) {
    if (!LimpaTabelaTmp(QStringLiteral("vendadet"), QStringLiteral("Tmp"))) return -1;
    Consulta linha(&tmp, QStringLiteral("ImpTmp"));
    if (!AbreSql(linha, tmp, QStringLiteral("select * from vendadet limit 0"))) return -1;
    linha.setTabela(QStringLiteral("vendadet"));
    int lidos = 0;
    bool falhou = false;
    produtos.desabilitaControles();
    for (produtos.primeiro(); produtos.ativo() && !produtos.eof() && !falhou; produtos.proximo()) {
        ++lidos;
        linha.anexa();
        linha.define(u"codigo", Texto(produtos, "codigo"));
        linha.define(u"codigofornecedor", Texto(produtos, "codigofornecedor"));
        linha.define(u"descricao", Texto(produtos, "descricao"));
        linha.define(u"unidade", Texto(produtos, "unidade"));
        // TOTAL holds the balance in this listing, not a value in money.
        Define(linha, u"TOTAL", Valor(produtos, "saldo"));
        Define(linha, u"PRECOVENDA", Valor(produtos, "precovenda"));
        // The row is written before its picture is looked for, so a product with a missing or
        // refused picture is still listed. Both ways of adding the picture work on this row once
        // it has been written.
        falhou = !linha.grava();
        if (falhou) break;
        const QString arquivo = Texto(produtos, "localfotoproduto").trimmed();
        const Campo guardada = produtos.campoSeExiste(QStringLiteral("fotoproduto"));
        // A file on disk has precedence over the picture stored in the product. isFile also turns
        // down a folder and a path that no longer exists, and those fall through to the stored
        // bytes.
        if (!arquivo.isEmpty() && QFileInfo(arquivo).isFile()) {
            // A refused picture leaves the row without one, whatever the product keeps.
            if (carregaFoto) carregaFoto(linha, arquivo);
        } else if (guardada.valido() && !guardada.isNull() && !guardada.comoBytes().isEmpty()) {
            // Reopens the row written just above, so the picture completes it and no second row
            // appears; this change needs a grava of its own.
            linha.edita();
            linha.campo(u"fotoproduto").defineBytes(guardada.comoBytes());
            falhou = !linha.grava();
        }
        if (progresso) progresso(lidos);
    }
    produtos.habilitaControles();
    return falhou ? -1 : lidos;
}

QString CondicoesListagemGrade(const QString& sqlEstoque, const QStringList& colunasEstoque) {
    // The register's condition was written for estoque alone, but the grid listing joins it to
    // grade, gradedesc1 and gradedesc2, where a bare recno would be ambiguous. This scan puts
    // "estoque." before each bare column: "grupo='A' and saldo>0 order by descricao" becomes
    // "estoque.grupo='A' and estoque.saldo>0 order by estoque.descricao". The result starts with
    // "where" in each case, so sqlEstoque is expected to bring a condition.
    const qsizetype onde = sqlEstoque.indexOf(QLatin1String("where"), 0, Qt::CaseInsensitive);
    const QString texto = onde < 0 ? QString() : sqlEstoque.mid(onde + 5);
    // Words of the statement itself are never taken for columns.
    static const QStringList palavras{QStringLiteral("and"),   QStringLiteral("or"),     QStringLiteral("not"),
                                      QStringLiteral("xor"),   QStringLiteral("like"),   QStringLiteral("in"),
                                      QStringLiteral("is"),    QStringLiteral("null"),   QStringLiteral("between"),
                                      QStringLiteral("order"), QStringLiteral("by"),     QStringLiteral("limit"),
                                      QStringLiteral("asc"),   QStringLiteral("desc"),   QStringLiteral("regexp"),
                                      QStringLiteral("div"),   QStringLiteral("mod"),    QStringLiteral("where"),
                                      QStringLiteral("true"),  QStringLiteral("false"),  QStringLiteral("escape")};
    // Both tests ignore letter case. The word list has the last say: a column that shares its name
    // with one of those words stays without a prefix.
    const auto coluna = [&](const QString& nome) {
        return colunasEstoque.contains(nome, Qt::CaseInsensitive) && !palavras.contains(nome, Qt::CaseInsensitive);
    };
    const auto letra = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    QString saida;
    saida.reserve(texto.size() + 64);
    qsizetype i = 0;
    while (i < texto.size()) {
        const QChar c = texto[i];
        if (c == u'\'' || c == u'"' || c == u'`') {
            // A quoted text or name runs to its closing mark; doubled or
            // backslashed marks stay inside.
            qsizetype fim = i + 1;
            while (fim < texto.size()) {
                // Inside single or double quotes a backslash protects the next character, so
                // 'a\'b' is one text. Between backticks a backslash is an ordinary character and
                // must not hide the closing mark.
                if (c != u'`' && texto[fim] == u'\\' && fim + 1 < texto.size()) {
                    fim += 2;
                    continue;
                }
                if (texto[fim] == c) {
                    if (fim + 1 < texto.size() && texto[fim + 1] == c) {
                        fim += 2;
                        continue;
                    }
                    break;
                }
                ++fim;
            }
            // With no closing mark fim stops at the end of the text; mid then takes all that
            // remains and the outer loop ends.
            const QString trecho = texto.mid(i, fim - i + 1);
            // A dot on either side means the name is already qualified or is itself the qualifier.
            // In `estoque`.`grupo` the first part is followed by a dot and the second preceded by
            // one, so neither gets a prefix.
            const bool anterior = !saida.isEmpty() && saida.back() == u'.';
            const bool seguinte = fim + 1 < texto.size() && texto[fim + 1] == u'.';
            // Only backticks enclose a name; text in single or double quotes is a value and is
            // copied whole, even when it equals a column's name.
            if (c == u'`' && !anterior && !seguinte && coluna(trecho.mid(1, trecho.size() - 2)))
                saida += QStringLiteral("estoque.");
            saida += trecho;
            i = fim + 1;
            continue;
        }
        if (letra(c) && !c.isDigit()) {
            qsizetype fim = i;
            while (fim < texto.size() && letra(texto[fim])) ++fim;
            const QString nome = texto.mid(i, fim - i);
            // Spaces are skipped before looking for "(" or ".", so "max (saldo)" is still seen as
            // a function call; its name gets no prefix, while saldo inside it does.
            qsizetype depois = fim;
            while (depois < texto.size() && texto[depois].isSpace()) ++depois;
            const bool anterior = !saida.isEmpty() && saida.back() == u'.';
            const bool seguinte = depois < texto.size() && (texto[depois] == u'.' || texto[depois] == u'(');
            if (!anterior && !seguinte && coluna(nome)) saida += QStringLiteral("estoque.");
            saida += nome;
            i = fim;
            continue;
        }
        if (c.isDigit()) {
            // A number (1e5, 0x1F) is never a name.
            while (i < texto.size() && letra(texto[i])) saida += texto[i++];
            continue;
        }
        saida += c;
        ++i;
    }
    return QStringLiteral("where ") + saida;
}

// tabela goes into the statements unquoted, so it has to be a plain table name. The result is -1
// only when the table cannot be created; a query or an insert that fails gives 0, the same as
// having nothing to list.
int PreparaListagemGrade(const QString& tabela, const QString& sqlEstoque, Conexao& rede,
                         const std::function<QString(const QString& idGrade)>& saldo,
                         const std::function<void(int)>& aCada) {
    // A table of an earlier listing that may not exist.
    (void)ExecutaSqlLocal(QStringLiteral("DROP TABLE IF EXISTS ") + tabela, false, true);
    // Created anew on each run, so no row of an earlier listing remains and recno starts over.
    if (!ExecutaSqlLocal(QStringLiteral("CREATE TABLE ") + tabela +
                         QStringLiteral("(empresa varchar(15),codigo varchar(11),descricao varchar(80),descricao1 varchar(30),"
                                        "descricao2 varchar(30),id_gradedesc1 int(11),id_gradedesc2 int(11),id_grade int(11),"
                                        "saldo double(10,4),recno int(11) NOT NULL auto_increment,"
                                        "primary key (recno, codigo, id_grade))")))
        return -1;
    Consulta colunas(&rede);
    QStringList nomes;
    // Fetches the column names without any rows. If this query fails the list stays empty and
    // CondicoesListagemGrade adds no prefix at all.
    if (AbreSql(colunas, rede, QStringLiteral("select * from estoque limit 0"))) nomes = colunas.nomesCampos();
    Consulta variantes(&rede);
    // The inner joins keep only the variants that have a product and both descriptions. substring
    // shortens the texts to 40, 20 and 20 characters, within the 80, 30 and 30 of the table's
    // columns.
    if (!AbreSql(variantes, rede,
                 QStringLiteral("select (estoque.empresa) empresa, (grade.recno) id_grade, estoque.codigo, "
                                "substring(estoque.descricao,1,40) descricao, substring(gradedesc1.gradedesc1,1,20) descricao1,"
                                "substring(gradedesc2.gradedesc2,1,20) descricao2  from grade  inner join estoque    on "
                                "estoque.recno=grade.id_estoque  inner join gradedesc1 on gradedesc1.recno=grade.id_gradedesc1  "
                                "inner join gradedesc2 on gradedesc2.recno=grade.id_gradedesc2 ") +
                     CondicoesListagemGrade(sqlEstoque, nomes)))
        return 0;
    int lidos = 0;
    for (variantes.primeiro(); !variantes.eof(); variantes.proximo()) {
        ++lidos;
        const QString id = variantes.campo(u"id_grade").comoTexto();
        // The balance is asked for variant by variant, under the recno of grade, and arrives as
        // text; TextoParaFloat and FloatSql turn it into a number for the insert.
        const QString quantidade = saldo ? saldo(id) : QString();
        QStringList valores;
        // The order of these five names has to match the first five columns of the insert below;
        // the variant's number and its balance follow them as the sixth and seventh values.
        for (const char16_t* c : {u"empresa", u"codigo", u"descricao", u"descricao1", u"descricao2"})
            valores << Aspas(variantes.campo(QStringView(c)).comoTexto());
        valores << Aspas(id) << FloatSql(TextoParaFloat(quantidade));
        if (!ExecutaSqlLocal(QStringLiteral("INSERT INTO ") + tabela +
                             QStringLiteral(" (empresa, codigo, descricao, descricao1, descricao2, id_grade, saldo)  VALUES (") +
                             valores.join(u',') + u')')) return 0;  // shown by the executor: nothing to list;
        if (aCada) aCada(lidos);
    }
    return lidos;
}
