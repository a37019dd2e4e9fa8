/*
 * Maps the configuration editor's pages to their option trees, builds the SELECT that fills each
 * tree and writes the switch of one option. A tree's name is the key that ties these together:
 * ArvoreDaPagina gives the tree of a page, and its `nome` goes to SqlArvoreConfig. The `local`
 * flag must agree between the two tables of trees here and the call to AlternaOpcaoConfig, because
 * it decides whether the network table or the workstation's own is read and written.
 */
#include "maintenance/OpcoesConfig.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "maintenance/ConfiguracaoGlobal.h"

namespace {

// Ends in "from " so that a table name can follow directly. The statements here share this column
// list, so a column added or moved affects the network and the local trees alike.
const QString Colunas = QStringLiteral(
    "select recno,id_cfblob,principal,secundario,terciario,quaternario,nome,status from ");
const QString Ordem = QStringLiteral(" order by principal,secundario,terciario,quaternario ");

QString Igual(const QString& valor) { return QStringLiteral("principal=") + Aspas(valor); }

// The groups that have a page of their own stay out of the general tree.
QString ForaDasPaginas() {
    // These names must follow the groups that SqlArvoreConfig gives to a network tree. A group
    // with its own tree but missing here would show its options twice, once there and once in
    // TreeDirRede. A row whose `principal` is NULL is left out as well, since NOT IN is not true
    // for it.
    static const char16_t* grupos[] = {u"Estoque",   u"Financeiro",  u"Frente de caixa", u"Movimentação de Estoque",
                                       u"Clinica",   u"Oficina",     u"Pet Clinica",     u"Produção",
                                       u"Parlex",    u"Dedized",     u"Morneta",         u"Tablet",
                                       u"Sindicato", u"Cobrança",    u"Email",           u"Otica"};
    QStringList l;
    for (const char16_t* g : grupos) l << Aspas(QString::fromUtf16(g));
    return QStringLiteral("principal not in (") + l.join(u',') + u')';
}

// One row of the tree list; an empty `entrada` marks a tree that no page name leads to.
struct Definicao {
    const char16_t* nome;
    const char16_t* entrada;
    bool local;
};

}  // namespace

// Built on the first call and kept for the whole run, which is what lets ArvoreDaPagina hand out
// pointers into it.
const QList<ArvoreConfig>& ArvoresConfig() {
    static const QList<ArvoreConfig> arvores = [] {
        static const Definicao defs[] = {
            {u"TreeDirRede", u"Geral Rede", false},          {u"TreeDirLocal", u"Micro Local", true},
            {u"TreeFinanceiroRede", u"Financeiro", false},   {u"TreeCaixaRede", u"Frente de Caixa", false},
            {u"TreeMornetaRede", u"Morneta", false},         {u"TreeEmail", u"Email", false},
            {u"TreeOtica", u"Ótica", false},                 {u"TreeCobranca", u"Cobrança", false},
            {u"TreeSindicato", u"Sindicato", false},         {u"TreeParlex", u"Parlex", false},
            {u"TreeProducao", u"Produção", false},           {u"TreePet", u"Pet clínica", false},
            {u"TreeOficina", u"Oficina", false},             {u"TreeClinica", u"Clínica", false},
            {u"TreeMovimento", u"Movimentação de Estoque", false}, {u"TreeEstoque", u"Estoque", false},
            {u"TreeFinanceiroLocal", u"", true},             {u"TreeCaixaLocal", u"", true},
            {u"TreeMornetaLocal", u"", true},                {u"TreeGm", u"", true},
        };
        QList<ArvoreConfig> l;
        for (const Definicao& d : defs) {
            const QString entrada = QString::fromUtf16(d.entrada);
            // NomePaginaConfig is applied only to a real entry, so the trees without one keep an
            // empty `pagina`.
            l.append({QString::fromUtf16(d.nome), entrada.isEmpty() ? QString() : NomePaginaConfig(entrada), d.local});
        }
        return l;
    }();
    return arvores;
}

// Trees with an empty page are skipped; otherwise an empty page name would match the first of
// them, TreeFinanceiroLocal. The pointer belongs to the static list and must not be deleted.
const ArvoreConfig* ArvoreDaPagina(const QString& pagina) {
    for (const ArvoreConfig& a : ArvoresConfig())
        if (!a.pagina.isEmpty() && a.pagina.compare(pagina, Qt::CaseInsensitive) == 0) return &a;
    return nullptr;
}

// Trees that show a single group are looked up in `pares`; the three with a condition of their own
// follow. TreeCaixaLocal, for example, reads the local table where `principal` is "Frente de
// caixa". An unknown name gives an empty text, so a tree added to ArvoresConfig needs its
// statement here too.
QString SqlArvoreConfig(const QString& nome) {
    const QString rede = Colunas + QStringLiteral("cfblob where ");
    const QString local = Colunas + TabelaCfgrlBlob + QStringLiteral(" where ");
    // The comparisons lean on the columns' case- and accent-insensitive
    // collation: the catalogue writes "Pet Clínica" and "Ótica".
    struct Par {
        const char16_t* arvore;
        const char16_t* grupo;
        bool local;
    };
    static const Par pares[] = {
        {u"TreeFinanceiroRede", u"Financeiro", false}, {u"TreeFinanceiroLocal", u"financeiro", true},
        {u"TreeCaixaRede", u"Frente de caixa", false}, {u"TreeCaixaLocal", u"Frente de caixa", true},
        {u"TreeMornetaRede", u"morneta", false},       {u"TreeMornetaLocal", u"Morneta", true},
        {u"TreeEmail", u"email", false},               {u"TreeOtica", u"Otica", false},
        {u"TreeCobranca", u"Cobrança", false},         {u"TreeSindicato", u"Sindicato", false},
        {u"TreeParlex", u"Parlex", false},             {u"TreeProducao", u"Produção", false},
        {u"TreePet", u"Pet Clinica", false},           {u"TreeOficina", u"Oficina", false},
        {u"TreeClinica", u"Clinica", false},           {u"TreeMovimento", u"Movimentação de Estoque", false},
        {u"TreeEstoque", u"Estoque", false},
    };
    for (const Par& p : pares)
        if (nome == QString::fromUtf16(p.arvore))
            return (p.local ? local : rede) + Igual(QString::fromUtf16(p.grupo)) + Ordem;
    if (nome == QLatin1String("TreeDirRede")) return rede + ForaDasPaginas() + Ordem;
    // Besides the groups shown elsewhere, this leaves out the rows whose `secundario` is "cupom
    // fiscal". A NULL `secundario` also fails the "<>" test, so such a row does not appear.
    if (nome == QLatin1String("TreeDirLocal"))
        return local + QStringLiteral("principal not in (") + Aspas(QStringLiteral("financeiro")) + u',' +
               Aspas(QStringLiteral("frente de caixa")) + u',' + Aspas(QStringLiteral("morneta")) + u',' +
               Aspas(QStringLiteral("dedized")) + QStringLiteral(") and secundario<>") +
               Aspas(QStringLiteral("cupom fiscal")) + Ordem;
    if (nome == QLatin1String("TreeGm")) return local + QStringLiteral("mobile like ") + Aspas(QStringLiteral("%GM%")) + Ordem;
    return QString();
}

// Selects by the content of `mobile` and not by group, so a row can appear here as well as in its
// group's tree.
QString SqlArvoreVendedorMovel() {
    return Colunas + QStringLiteral("cfblob  where mobile like ") + Aspas(QStringLiteral("%VM%")) + Ordem;
}

// The entry's text must start with its number in brackets: "[123] Nome" has "]" at position 4, and
// the three characters from position 1 give id_cfblob 123. Text without "[" is taken as a group
// and nothing is written.
int AlternaOpcaoConfig(const QString& texto, int figura, bool local) {
    if (!texto.contains(u'[')) return 0;
    const qsizetype fim = texto.indexOf(u']');
    if (fim < 1) return 0;
    const QString numero = texto.mid(1, fim - 1);
    // Pictures 1 and 3 switch the option on; every other value switches it off.
    const bool liga = figura == 1 || figura == 3;
    const QString status = liga ? QStringLiteral("T") : QStringLiteral("F");
    // An option not stored (shown by the executor) keeps its figure.
    const bool gravou =
        local ? ExecutaSqlLocal(QStringLiteral("update ") + TabelaCfgrlBlob + QStringLiteral(" set status=") +
                                Aspas(status) + QStringLiteral(" where id_cfblob=") + Aspas(numero))
              : ExecutaSql(QStringLiteral("update cfblob set status=") + Aspas(status) +
                           QStringLiteral(" where id_cfblob=") + Aspas(numero));
    if (!gravou) return 0;
    // The new picture drops the "found" variant: 3 becomes 2 and 4 becomes 1.
    return liga ? 2 : 1;
}
