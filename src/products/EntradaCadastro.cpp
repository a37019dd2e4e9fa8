/*
 * Answers, by control name, how the product register's entry fields behave: which table and column
 * fill a box, which search a grid column opens, and which table a label leads to. The three
 * lookups search constant lists built at their first use and return a copy of the entry, or
 * nothing for an unknown name. The rest are small rules without state: conditions for the tax
 * searches, the step taken on Enter and the test for a typed date.
 */
#include "products/EntradaCadastro.h"

#include "core/Conversoes.h"
#include "core/Globais.h"

#include <QList>
#include <QStringList>

namespace {

// Controls named in many entries below as the one for a cancelled choice.
const QString Grade = QStringLiteral("DbgEstoque");
const QString CodigoFiltro = QStringLiteral("CodigoFiltro");

// The arguments are nearly all plain strings, so two in the wrong order still compile; keep to the
// order of the parameters. The last member, the filter, starts empty and is filled by
// ListaSubGrupoProduto.
ListaCaixaCadastro L(const char* caixa, const char* tabela, const char* coluna, const char* conexao, const char* campo,
                     const char* escolha, const QString& cancela) {
    return {QString::fromLatin1(caixa),  QString::fromLatin1(tabela),  QString::fromLatin1(coluna),
            QString::fromLatin1(conexao), QString::fromLatin1(campo),  QString::fromLatin1(escolha),
            cancela,                      QString()};
}

// The boxes of the register name the product field they belong to; the filter boxes at the end
// leave it empty. An empty table, as for DbEmpresaBaixa, is replaced at lookup with the
// workstation's company table.
QList<ListaCaixaCadastro> Listas() {
    return {
        L("DbCodigoAnp", "pisanp", "codigo", "rede", "codigoanp", "DbExcIpi", Grade),
        L("DbCodigoCest", "tabcest", "cest", "rede", "cest", "DbCodigoAnp", Grade),
        L("DbCodigoServico", "pisservico", "codigo", "rede", "codigoservico", "DbNcm", QStringLiteral("DbBaseFixa")),
        L("DbGeneroItem", "generoitem", "codigo", "rede", "pisgeneroitem", "DbPisCstCompra", Grade),
        L("DbCodigoIpi", "ipi", "codigoipi", "rede", "codigoipi", "DbCnae", Grade),
        L("DbPisCstCompra", "tribpiscofins", "codigo", "rede", "piscstcompra", "DbCofCstCompra", Grade),
        L("DbPisCst", "tribpiscofins", "codigo", "rede", "piscst", "DbCofCst", Grade),
        L("DbCofCst", "tribpiscofins", "codigo", "rede", "cofcst", "DbCodigoAnterior", Grade),
        L("DbCofCstCompra", "tribpiscofins", "codigo", "rede", "cofcstcompra", "DbCodTrib", Grade),
        L("DbEmpresaBaixa", "", "descricao", "tmp", "empresabaixa", "DbImpressora", Grade),
        L("DbUnidade", "unidade", "descricao", "rede", "unidade", "Obs", Grade),
        L("DbGrupo", "grupo", "descricao", "rede", "grupo", "DbSubGrupo", Grade),
        L("DbSubGrupo", "subgrupo", "descricao", "rede", "subgrupo", "PrecoMinimo", Grade),
        L("DbExtra1", "extra1", "descricao", "rede", "estoqueextra1", "DbExtra2", Grade),
        L("DbExtra2", "extra2", "descricao", "rede", "estoqueextra2", "DbExtra3", Grade),
        L("DbExtra3", "extra3", "descricao", "rede", "estoqueextra3", "DbQtdeBarra", Grade),
        L("DbeFornecedor", "fornec", "fantasia", "rede", "fornecedor", "DbGrupo", Grade),
        L("DbNcm", "ibptax", "codigo", "local", "ncm", "DbCfopEntrada", Grade),
        L("GrupoFiltro", "grupo", "descricao", "rede", "", "SubGrupoFiltro", CodigoFiltro),
        L("SubGrupoFiltro", "subgrupo", "descricao", "rede", "", "CbPesavel", CodigoFiltro),
        L("Extra1Filtro", "extra1", "descricao", "rede", "", "MenorVenda", CodigoFiltro),
        L("Extra2Filtro", "extra2", "descricao", "rede", "", "Extra3Filtro", CodigoFiltro),
        L("Extra3Filtro", "extra3", "descricao", "rede", "", "LocalFiltro", CodigoFiltro),
    };
}

PesquisaGradeCadastro P(const char* grade, const char* coluna, const char* tabela, const char* conexao, const char* c1,
                        const char* c2, const char* chave, const char* campo, const char* titulo, const char* direito,
                        const char* editor, const char* depois) {
    // UTF-8 here, because the titles contain accented letters that a Latin-1 conversion would
    // garble.
    const auto s = [](const char* t) { return QString::fromUtf8(t); };
    return {s(grade), s(coluna), s(tabela), s(conexao), s(c1), s(c2), s(chave), s(campo), s(titulo), s(direito), s(editor),
            s(depois)};
}

// Grid and column together identify an entry, as the two for DbgGradeNovo show. Those two have
// `recno` as key and an id column as field, while the others have a text column as key.
QList<PesquisaGradeCadastro> Pesquisas() {
    return {
        P("DbgEstoqueUnidade", "unidade", "unidade", "rede", "descricao", "recno", "descricao", "unidade",
          "Tabela de unidades", "verunidade", "unidade", ""),
        P("DbgGradeNovo", "descricao1", "gradedesc1", "rede", "gradedesc1", "recno", "recno", "id_gradedesc1",
          "Descrição da Grade", "gradedesc1ver", "gradedesc1", ""),
        P("DbgGradeNovo", "descricao2", "gradedesc2", "rede", "gradedesc2", "recno", "recno", "id_gradedesc2",
          "Descrição da Grade", "gradedesc2ver", "gradedesc2", ""),
        P("DbgEstoque", "empresa", "", "tmp", "Descricao", "", "Descricao", "empresa", "Empresas do Grupo", "", "", ""),
        P("DbgComissao", "nome", "vendedor", "rede", "Nome", "", "Nome", "nome", "Vendedores", "", "", "comper"),
        P("DbgCotacao", "fornecedor", "Fornec", "rede", "Nome", "", "Nome", "fornecedor", "Fornecedores", "", "", "DATA"),
    };
}

QList<RotuloCadastro> Rotulos() {
    QList<RotuloCadastro> r;
    // One call adds an entry per control, so a label and the image beside it share table, right
    // and modal flag.
    const auto add = [&r](std::initializer_list<const char*> controles, const char* tabela, const char* direito, bool modal) {
        for (const char* c : controles)
            r.append({QString::fromLatin1(c), QString::fromLatin1(tabela), QString::fromLatin1(direito), modal});
    };
    add({"LbGrupo", "ImGrupo"}, "Grupo", "vergrupo", false);
    add({"LbSubGrupo", "ImSubGrupo"}, "SubGrupo", "versubgrupo", false);
    add({"LbUnidade", "ImUnidade"}, "Unidade", "verunidade", false);
    add({"LbExtra1", "ImExtra1"}, "Extra1", "verextra1", true);
    add({"LbExtra2", "ImExtra2"}, "Extra2", "verextra2", true);
    add({"LbExtra3", "ImExtra3"}, "Extra3", "verextra3", true);
    add({"LbDescricaoNaturezaCodigo", "LbDescricaoCfopEntrada", "ImNatureza", "ImNaturezaEntrada"}, "NaturezaOperacao",
        "vernatureza", false);
    add({"LbPis", "LbCofins", "LbPisCompra", "LbCofinsCompra"}, "TribPisCofins", "piscofinsver", false);
    add({"LbGeneroItem"}, "generoitem", "generoitemver", false);
    add({"LbCodigoServico"}, "pisservico", "pisservicover", false);
    add({"LbCodigoAnp"}, "pisanp", "pisanpver", false);
    add({"LbCodigoIpi"}, "ipi", "ipiver", false);
    // An empty right is stored as it stands; the caller receives it as an empty text.
    add({"LbCest"}, "tabcest", "", false);
    add({"LbNcm"}, "ibptax", "", false);
    add({"LbFornecedor", "ImFornecedor"}, "Fornecedor", "", true);
    return r;
}

}  // namespace

std::optional<ListaCaixaCadastro> ListaDaCaixaCadastro(const QString& caixa) {
    static const QList<ListaCaixaCadastro> listas = Listas();
    // The loop works on copies on purpose: the table name is filled in on the copy, so the shared
    // list keeps its empty entry and TabelaTempEmpresaV is read afresh at each lookup.
    for (ListaCaixaCadastro l : listas) {
        if (l.caixa != caixa) continue;
        // The workstation's company table has a name of its own.
        if (l.tabela.isEmpty()) l.tabela = TabelaTempEmpresaV;
        return l;
    }
    return std::nullopt;
}

ListaCaixaCadastro ListaSubGrupoProduto(const QString& grupo, bool grupoTemSubgrupos) {
    // The result is used without a test, so the entry "DbSubGrupo" must stay in Listas under
    // exactly this name.
    ListaCaixaCadastro l = *ListaDaCaixaCadastro(QStringLiteral("DbSubGrupo"));
    // For a group that has subgroups the choice narrows to its rows in `grusub`. With no group, or
    // one without subgroups, the full `subgrupo` table is offered, so the box does not come up
    // empty.
    if (!grupo.isEmpty() && grupoTemSubgrupos) {
        l.tabela = QStringLiteral("grusub");
        l.coluna = QStringLiteral("subgrupo");
        l.filtro = QStringLiteral(" where grupo=") + Aspas(grupo);
    }
    return l;
}

std::optional<PesquisaGradeCadastro> PesquisaDaGradeCadastro(const QString& grade, const QString& coluna) {
    static const QList<PesquisaGradeCadastro> pesquisas = Pesquisas();
    for (PesquisaGradeCadastro p : pesquisas) {
        // The grid's name must match exactly, but the column is compared without regard to case,
        // so "Unidade" finds the entry "unidade".
        if (p.grade != grade || p.coluna.compare(coluna, Qt::CaseInsensitive) != 0) continue;
        if (p.tabela.isEmpty()) p.tabela = TabelaTempEmpresaV;
        return p;
    }
    return std::nullopt;
}

std::optional<RotuloCadastro> RotuloDaTabelaCadastro(const QString& controle) {
    // The entries need no completion at lookup, so they are returned as listed.
    static const QList<RotuloCadastro> rotulos = Rotulos();
    for (const RotuloCadastro& r : rotulos)
        if (r.controle == controle) return r;
    return std::nullopt;
}

// Takes the company's own rows and those that belong to no company. The terms are not in brackets,
// so this must be the complete condition: an "and" added behind it would bind to the last term
// alone.
QString FiltroTributoEmpresa(const QString& empresa) {
    return QStringLiteral(" where tributo.empresa=") + Aspas(empresa) +
           QStringLiteral(" or tributo.empresa is null or empresa=''");
}

// Besides the company, the code must have four characters after trimming: "0102" is offered, "102"
// is not.
QString FiltroCsosnEmpresa(const QString& empresa) {
    // Brackets: the search adds the typed text with an "and".
    return QStringLiteral(" where (tributo.empresa=") + Aspas(empresa) +
           QStringLiteral(" or tributo.empresa is null or tributo.empresa='') and char_length(trim(tributo.codigo))=4");
}

PassoEnter DecideEnterCadastro(const QString& controle, int coluna, int colunas) {
    // Columns count from 0. With three columns, 0 and 1 move on, and 2 saves and returns to the
    // first.
    if (controle == u"DbgComissao")
        return coluna + 1 < colunas ? PassoEnter::ProximaColuna : PassoEnter::GravaEVoltaPrimeira;
    // This grid is left two columns before its end: with ten columns, 0 to 7 move on, while 8 and
    // 9 lead to the complementary page.
    if (controle == u"DbgEstoque") return coluna < colunas - 2 ? PassoEnter::ProximaColuna : PassoEnter::PaginaComplementar;
    // The same last-column test as for the commission grid, but with the step that puts the row
    // into edit before saving.
    if (controle == u"DbgEstoqueUnidade" || controle == u"DbgPrecoHora" || controle == u"DbgGradeNovo" ||
        controle == u"DbgCotacao")
        return coluna + 1 < colunas ? PassoEnter::ProximaColuna : PassoEnter::EditaGravaEVoltaPrimeira;
    if (controle == u"MemoFormula") return PassoEnter::Nada;
    // Controls not named above, including unknown ones, pass the focus on.
    return PassoEnter::ProximoControle;
}

// Tells whether something was entered in a masked field, not whether it is a valid date. An empty
// mask such as "  /  /    " gives false, and so does an empty text; a single digit, as in "1 /  /
// ", gives true.
bool DataDigitada(const QString& texto) {
    for (QChar c : texto)
        if (c != u' ' && c != u'/' && c != u'_' && c != u':') return true;
    return false;
}
