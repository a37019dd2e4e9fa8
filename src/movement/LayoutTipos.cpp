/*
 * Builds the description of the movement screen for one kind of document: which buttons, header
 * columns and line columns show, and their captions, order and locks. LeOpcoesLayout gathers the
 * settings, Comum lays down a base shared by every kind, and the kind's branch in LayoutDoTipo
 * then changes that base through Montagem. Later calls override earlier ones, so the order inside
 * a branch matters. User rights are asked for while the layout is built, so the result holds for
 * the user of that moment. The last part decides from a table of rights whether lines may be
 * deleted.
 */
#include "movement/LayoutTipos.h"

#include "core/Direitos.h"
#include "movement/DefinicaoTipos.h"
#include "schema/CarregaConfiguracao.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "core/Variaveis.h"

#include <initializer_list>

namespace {

using Nomes = std::initializer_list<const char16_t*>;

// The header grid's columns as designed: shown ones first.
const char16_t* const Cabecalho[] = {
    u"empresa", u"numero", u"data", u"emissao", u"cliente", u"destinatario", u"vendedor", u"nf", u"nfes",
    u"modelo", u"serie", u"natureza", u"total", u"comissao", u"vlcomissao", u"placa", u"dataretorno",
    u"status", u"situacao", u"tiposervico", u"tipoemissaonota", u"frete", u"km", u"pedidoinicio",
    u"pedidofim", u"pedidoduracao", u"qtdepessoas", u"mesa"};
// Comum switches these on before the kind's branch runs. A name must also stand in Cabecalho,
// because the visible columns are listed by walking that order.
const char16_t* const CabecalhoVisivel[] = {u"empresa", u"numero", u"data", u"emissao", u"cliente", u"vendedor",
                                            u"nf", u"modelo", u"natureza", u"total"};

// The item grid's columns as designed.
const char16_t* const Linhas[] = {
    u"lucropresumido", u"codigo", u"codigofornecedor", u"descricao", u"unidade", u"qtde", u"precovenda",
    u"desconto", u"vldesconto", u"acrescimo", u"vlacrescimo", u"total", u"lote", u"vendedor", u"comissao",
    u"vlcomissao", u"icms", u"sittrib", u"ipi", u"vlipi", u"ipicst", u"reducaobase", u"icmssubstituicao", u"mva",
    u"reducaoicmssubstituicao", u"natureza", u"classificacaofiscal", u"valorfrete", u"despesaaduaneira",
    u"valorimportacao", u"totalimposto", u"cpprecovenda", u"cpprecoliquido", u"cpmargemlucro", u"qtd_cancelado",
    u"qtdedev", u"qtdeatual", u"totalatual", u"dias", u"inicioservico", u"terminoservico", u"empresabaixa",
    u"motivoperda", u"fornecedor", u"situacao", u"altura", u"precocusto", u"ultimavenda", u"margem",
    u"qtderelacionada", u"nitemped", u"xped", u"extra1", u"extra2", u"extra3"};
// The line columns that are on by default; each kind adds to these or takes away from them.
const char16_t* const LinhasVisiveis[] = {u"codigo", u"codigofornecedor", u"descricao", u"unidade", u"qtde",
                                          u"precovenda", u"desconto", u"vldesconto", u"acrescimo", u"vlacrescimo",
                                          u"total"};

// Compared with the module name after toUpper(), so an entry must be written in capitals to match.
const char16_t* const ModulosNfe[] = {u"ZELVAR CAIXA", u"TELSU",  u"TOBRIX ERP", u"PRODUCAO",   u"OFICINA",
                                      u"DENTALZELVAR", u"DEDIZED", u"OTICA",     u"VARODEVERO", u"FUVELA",
                                      u"ZELVARCASTELLANY", u"MERCADO"};

// Short names for the changes a layout branch makes. It holds references to the layout and the
// options and copies neither, so both must outlive it. Visible buttons and disabled buttons are
// separate sets: hiding a button does not disable it, and showing one does not enable it.
class Montagem {
public:
    Montagem(LayoutTela& l, const OpcoesLayout& o) : l_(l), o_(o) {}

    void mostra(Nomes nomes) { for (auto n : nomes) l_.botoesVisiveis.insert(QString::fromUtf16(n)); }
    // Taking out a name that is not in the set does nothing, so a branch may hide a button that
    // Comum did not show, as Reserva does with BtBoleto.
    void esconde(Nomes nomes) { for (auto n : nomes) l_.botoesVisiveis.remove(QString::fromUtf16(n)); }
    void desabilita(Nomes nomes) { for (auto n : nomes) l_.botoesDesabilitados.insert(QString::fromUtf16(n)); }
    // Undoes desabilita by taking the name out of the disabled set; it does not make the button
    // visible.
    void habilita(Nomes nomes) { for (auto n : nomes) l_.botoesDesabilitados.remove(QString::fromUtf16(n)); }
    // The last caption written wins, which is how a kind replaces the texts set by Comum.
    void rotulo(const char16_t* controle, const QString& texto) { l_.rotulos[QString::fromUtf16(controle)] = texto; }

    // Looking up a name creates its entry when it is missing. A misspelt name therefore raises no
    // error: it fills an entry that is not in the order list and so does not show.
    ColunaLayout& cab(const char16_t* n) { return l_.cabecalho[QString::fromUtf16(n)]; }
    ColunaLayout& lin(const char16_t* n) { return l_.linhas[QString::fromUtf16(n)]; }
    // Changes just the visible flag; caption, width and lock stay, so a column can be prepared
    // first and shown later.
    void cabVisivel(Nomes nomes, bool v) { for (auto n : nomes) cab(n).visivel = v; }
    void linVisivel(Nomes nomes, bool v) { for (auto n : nomes) lin(n).visivel = v; }
    void cabTrava(Nomes nomes, bool t = true) { for (auto n : nomes) cab(n).travada = t; }
    void linTrava(Nomes nomes, bool t = true) { for (auto n : nomes) lin(n).travada = t; }

    // The groups the layout table names.
    void impostos() { linVisivel({u"icms", u"sittrib", u"ipi", u"vlipi", u"ipicst"}, true); }
    // Assigns rather than adds, so with the setting off it also hides a column shown earlier.
    void natureza() { lin(u"natureza").visivel = o_.UsoNaturezaProduto; }
    // The substitution columns show when EstoqueIcmsSubstituicao is off and hide when it is on.
    // With item true, lucropresumido follows the same rule. Kinds that use that column for
    // something else must pass false, or its visibility would be overwritten.
    void st(bool item) {
        linVisivel({u"icmssubstituicao", u"mva"}, !o_.EstoqueIcmsSubstituicao);
        if (item) lin(u"lucropresumido").visivel = !o_.EstoqueIcmsSubstituicao;
    }
    // The right decides in both directions: without ComissaoVerPer the columns are hidden even if
    // shown before. The two flags let a kind apply this to the header or to the lines alone.
    void comissao(bool cabecalho = true, bool linhas = true) {
        const bool v = TemDireito(QStringLiteral("ComissaoVerPer"));
        if (cabecalho) cabVisivel({u"comissao", u"vlcomissao"}, v);
        if (linhas) linVisivel({u"comissao", u"vlcomissao"}, v);
    }
    // Lots show as soon as validade holds a row, even if the setting does not demand them.
    void lote() { lin(u"lote").visivel = o_.loteExiste || o_.movimentoexigirlote; }
    // Adds the two buttons for a listed module. For any other module it changes nothing, so
    // buttons shown earlier stay.
    void nfe() {
        for (auto m : ModulosNfe)
            if (o_.modulo.toUpper() == QString::fromUtf16(m)) {
                mostra({u"BtNfe", u"BtNfc"});
                return;
            }
    }
    // The same test as nfe() without its effect, for a branch that shows a different set of
    // buttons.
    bool moduloNfe() const {
        for (auto m : ModulosNfe)
            if (o_.modulo.toUpper() == QString::fromUtf16(m)) return true;
        return false;
    }
    // Comum disables the receipt button for every kind. A kind that calls this after it gives the
    // button back to users with the right; for the others it stays disabled.
    void recibo() {
        if (TemDireito(QStringLiteral("EmitirRecibo"))) habilita({u"BtRecPagRecibo"});
    }
    void frete() { mostra({u"LbFrete", u"DbFrete", u"ImFrete", u"LbIcmsFrete", u"DbIcmsFrete"}); }
    void semFrete() { esconde({u"LbFrete", u"DbFrete", u"ImFrete", u"LbIcmsFrete", u"DbIcmsFrete"}); }
    // The freight ICMS field serves here to show the returned total, so its caption is replaced
    // and it becomes read-only.
    void consignacao() {
        mostra({u"QtConsignacaoDevolvida", u"VlConsignacaoTotal"});
        rotulo(u"LbIcmsFrete", QStringLiteral("  Total Devolvido ") + o_.moeda);
        l_.icmsFreteSomenteLeitura = true;
    }

private:
    LayoutTela& l_;
    const OpcoesLayout& o_;
};

// The position counts in the list after the name has been taken out. A negative position or an
// unknown name leaves the order as it was, and a position past the end puts the name last.
void MovePara(QStringList& ordem, const QString& nome, int posicao) {
    if (posicao < 0 || !ordem.removeOne(nome)) return;
    ordem.insert(qMin(posicao, int(ordem.size())), nome);
}

// Must run once and first on a new layout: it appends to the order lists, so a second run would
// list every column twice, and it would write its defaults over a kind's choices.
void Comum(LayoutTela& l, Montagem& m, const OpcoesLayout& o, const QString& k) {
    for (auto n : Cabecalho) l.ordemCabecalho << QString::fromUtf16(n);
    for (auto n : Linhas) l.ordemLinhas << QString::fromUtf16(n);
    // Gives every designed column an entry up front, so later lookups of these names find one and
    // need not insert while a reference to another column is held.
    for (const QString& n : l.ordemCabecalho) l.cabecalho[n];
    for (const QString& n : l.ordemLinhas) l.linhas[n];
    for (auto n : CabecalhoVisivel) m.cab(n).visivel = true;
    for (auto n : LinhasVisiveis) m.lin(n).visivel = true;

    // 1. Buttons.
    m.mostra({u"BtPisCofins", u"LbFrete", u"DbFrete", u"ImFrete", u"LbIcmsFrete", u"DbIcmsFrete", u"LbAcrescimoTotal",
              u"DbAcrescimo", u"BtImportacao", u"BtKit", u"BtFornecedor", u"PnRecibo", u"BtHistorico"});
    // The currency text comes from the options. Consignments and service orders write other
    // captions over these two later.
    m.rotulo(u"LbIcmsFrete", QStringLiteral("  Icms Frete em ") + o.moeda);
    m.rotulo(u"LbFrete", QStringLiteral("  Frete em ") + o.moeda);
    // Kinds that call recibo() may enable BtRecPagRecibo again; nothing in this code enables the
    // other three.
    m.desabilita({u"PreviewGeral", u"BtImprimir", u"BtConverter", u"BtRecPagRecibo"});
    // 5. Panels.
    if (o.Petitemfornecedor) m.mostra({u"LbFornecedor", u"FtFornecedor"});
    m.rotulo(u"LbSerieCp", QStringLiteral("Serial da Compra"));
    // Kinds that do not cut glass, such as Consumo and Reserva, take this button out again in
    // their branch.
    if (TemDireito(QStringLiteral("cortevidrover"))) m.mostra({u"BtVidro"});

    // 2. Header columns.
    ColunaLayout& placa = m.cab(u"placa");
    // Starts from a blank column, so nothing set before survives. Position 15 is placa's place in
    // Cabecalho, counted from zero; the moves some kinds make later change the order list and
    // leave this number alone.
    placa = ColunaLayout{};
    placa.largura = 10;
    placa.posicao = 15;
    placa.rotulo = QStringLiteral("Objeto");
    placa.maiusculas = true;
    // The default lock follows the user's right. Several kinds, Venda among them, set it to false
    // afterwards and so open the field to everyone.
    placa.travada = !TemDireito(QStringLiteral("movimentoobjetoaltera"));
    m.cab(u"serie").rotulo = QStringLiteral("Ser NF");
    m.cab(u"frete").formato = QStringLiteral("#,##0.00");
    // The setting is the default for this column; kinds that need the field, such as Transportes
    // and Locação, show it regardless.
    m.cab(u"destinatario").visivel = o.visiveldestinatario;
    m.cab(u"destinatario").maiusculas = true;
    // Editing and seeing are separate rights: this sets the lock, while comissao() decides whether
    // the columns show.
    m.cab(u"comissao").travada = m.cab(u"vlcomissao").travada = !TemDireito(QStringLiteral("ComissaoAlterarPer"));

    // 3. Line columns.
    m.lin(u"total").travada = true;
    // Four decimals for unit prices; Compra clears this format again in its branch.
    m.lin(u"precovenda").formato = QStringLiteral("#,##0.0000");
    m.lin(u"classificacaofiscal").rotulo = QStringLiteral("Class Fisc");
    // The options count from 0 and the columns from 1, so extra[0] drives extra1. The caption
    // changes when a name is configured; otherwise the column keeps its own.
    for (int n = 0; n < 3; ++n) {
        ColunaLayout& extra = l.linhas[QStringLiteral("extra%1").arg(n + 1)];
        extra.visivel = o.extra[n];
        if (!o.nomeExtra[n].isEmpty()) extra.rotulo = o.nomeExtra[n];
    }
    ColunaLayout& relacionada = m.lin(u"qtderelacionada");
    relacionada.visivel = o.unidadesRelacionadas;
    relacionada.travada = true;
    relacionada.rotulo = QStringLiteral("Qt");
    // Lands just before qtde. That column stands at index 5 and the related quantity further
    // right, so taking it out does not shift qtde; it goes in at 5 and qtde moves to 6.
    MovePara(l.ordemLinhas, QStringLiteral("qtderelacionada"), int(l.ordemLinhas.indexOf(QStringLiteral("qtde"))));
    // The customer's purchase order belongs to the sale-side lines only.
    m.lin(u"nitemped").rotulo = QStringLiteral("N. it ped compra");
    m.lin(u"xped").rotulo = QStringLiteral("N. Ped compra");
    m.linVisivel({u"nitemped", u"xped"}, o.pedidoCompra && !TipoEmOs(k));
    // The emission time is the fiscal document's: only a user with the right moves it.
    m.cab(u"emissao").travada = !TemDireito(QStringLiteral("movimentoemissaoalterar"));
    m.lin(u"lote").rotulo = QStringLiteral("Lote [F3]");
    // With the related quantity already moved, index 18 falls between sittrib and ipi. The moves
    // depend on one another, so changing their order changes where the columns end up.
    MovePara(l.ordemLinhas, QStringLiteral("lote"), 18);
    // For these two kinds the lucropresumido column carries the item number, so it is shown and
    // kept as the first column.
    if (k == u"Pré-Pedido" || k == u"Orçamento") {
        m.lin(u"lucropresumido").visivel = true;
        m.lin(u"lucropresumido").rotulo = QStringLiteral("Ítem");
        MovePara(l.ordemLinhas, QStringLiteral("lucropresumido"), 0);
    } else {
        m.lin(u"lucropresumido").rotulo = QStringLiteral("Lc Presum");
        // Taking the column out of index 0 shifts the rest left, so index 10 puts it between
        // acrescimo and vlacrescimo. The lot column, which this shift moved to 17, is pushed back
        // to 18.
        MovePara(l.ordemLinhas, QStringLiteral("lucropresumido"), 10);
    }
    m.lin(u"reducaoicmssubstituicao").visivel = o.estoquereducaoicmssubstituicao;
    // 4. The kind's line dataset.
    m.lin(u"fornecedor").visivel = o.Petitemfornecedor;
    m.lin(u"descricao").rotulo = QStringLiteral("Descrição Resumida do Produto [F3]");
}

}  // namespace

// Walks the order list, since the order of showing is kept there and not in the column entries.
// value() yields a default column for an unknown name and adds nothing to the layout. A hidden
// column keeps its place for when it is shown.
QStringList LayoutTela::colunasCabecalho() const {
    QStringList l;
    for (const QString& n : ordemCabecalho)
        if (cabecalho.value(n).visivel) l << n;
    return l;
}

QStringList LayoutTela::colunasLinhas() const {
    QStringList l;
    for (const QString& n : ordemLinhas)
        if (linhas.value(n).visivel) l << n;
    return l;
}

// Collects the settings once into a plain struct, so LayoutDoTipo depends on its arguments and the
// user's rights and does not query the database for options itself.
OpcoesLayout LeOpcoesLayout() {
    OpcoesLayout o;
    // Pairs each field with its setting's name, so one loop fills them all; a new yes/no option
    // needs its field and one more pair here. The pointers lead into the local o and are used
    // before it is returned.
    const std::pair<bool*, const char*> opcoes[] = {
        {&o.UsoNaturezaProduto, "UsoNaturezaProduto"},
        {&o.EstoqueIcmsSubstituicao, "EstoqueIcmsSubstituicao"},
        {&o.visiveldestinatario, "visiveldestinatario"},
        {&o.movimentoexigirlote, "movimentoexigirlote"},
        {&o.Petitemfornecedor, "Petitemfornecedor"},
        {&o.estoquereducaoicmssubstituicao, "estoquereducaoicmssubstituicao"},
        {&o.movimentovendavalorfretenoproduto, "movimentovendavalorfretenoproduto"},
        {&o.movimentoordemservicokm, "movimentoordemservicokm"},
        {&o.movimentoorcamentokm, "movimentoorcamentokm"},
        {&o.movimentoordemservicoipi, "movimentoordemservicoipi"}};
    for (const auto& [valor, nome] : opcoes) *valor = ConfigAtiva(QString::fromLatin1(nome));
    // Any answer other than Sim counts as no lots, so an unclear result leaves the column to the
    // movimentoexigirlote setting.
    o.loteExiste = ExisteLinha(QStringLiteral("select recno from validade limit 0,1")) == Existencia::Sim;
    for (int n = 0; n < 3; ++n) o.extra[n] = ConfigAtiva(QStringLiteral("movimentoativarextra%1").arg(n + 1));
    o.nomeExtra[0] = ConfigGlobal.NomeMovimentoExtra1;
    o.nomeExtra[1] = ConfigGlobal.NomeMovimentoExtra2;
    o.nomeExtra[2] = ConfigGlobal.NomeMovimentoExtra3;
    o.pedidoCompra = ConfigAtiva(QStringLiteral("movimentoativarxpednitemped"));
    // One row in estoqueunidade is enough to turn the related-quantity column on for every kind.
    o.unidadesRelacionadas = ExisteLinha(QStringLiteral("select recno from estoqueunidade limit 0,1")) == Existencia::Sim;
    o.modulo = NomeModulo;
    o.edicao = Variaveis ? Variaveis->SistemaAtivo : QString();
    // Without the main form, or with an empty currency, the default of OpcoesLayout stays.
    if (FormProceda && !FormProceda->Moeda.isEmpty()) o.moeda = FormProceda->Moeda;
    return o;
}

// Comum sets the base and then at most one branch applies. The kind is compared exactly, accents
// and capitals included; a kind that matches no branch gets the common layout unchanged.
LayoutTela LayoutDoTipo(const QString& k, const OpcoesLayout& o) {
    LayoutTela l;
    Montagem m(l, o);
    Comum(l, m, o, k);
    // One test looks at the module and the other at the edition, both ignoring case; they switch
    // small variations inside some branches.
    const bool castellany = o.modulo.toUpper() == u"ZELVARCASTELLANY";
    const bool dedized = o.edicao.compare(u"Dedized", Qt::CaseInsensitive) == 0;

    if (k == u"Venda") {
        m.mostra({u"BtEntrega", u"BtGrade", u"BtBoleto", u"BtSerie", u"BtCancelaVenda", u"BtExpedicao", u"BtValidade"});
        m.nfe();
        m.recibo();
        // Replaces the purchase caption that Comum gave the same button.
        m.rotulo(u"LbSerieCp", QStringLiteral("Serial da Venda"));
        m.cab(u"placa").visivel = true;
        // Lifts the lock Comum set from the user's right, so on a sale everyone may edit the
        // field.
        m.cab(u"placa").travada = false;
        m.cab(u"serie").visivel = true;
        if (dedized) {
            m.cabVisivel({u"qtdepessoas", u"mesa", u"pedidoduracao", u"pedidoinicio", u"pedidofim"}, true);
            m.cab(u"pedidoinicio").rotulo = QStringLiteral("Abriu");
            m.cab(u"pedidofim").rotulo = QStringLiteral("Fechou");
            m.cab(u"pedidoinicio").formato = m.cab(u"pedidofim").formato = QStringLiteral("dd/mm/yyyy hh:mm");
            // Opening time, closing time and duration are shown for information and are not typed
            // in here.
            m.cabTrava({u"pedidoinicio", u"pedidofim", u"pedidoduracao"});
        }
        m.linVisivel({u"reducaobase", u"vendedor"}, true);
        m.impostos();
        m.natureza();
        m.lin(u"valorfrete").visivel = o.movimentovendavalorfretenoproduto;
        m.lote();
        m.comissao();
        // Passing true lets lucropresumido appear together with the substitution columns, under
        // the caption "Lc Presum" from Comum.
        m.st(true);
    } else if (k == u"Consumo") {
        m.mostra({u"BtGrade"});
        m.nfe();
        m.esconde({u"BtVidro"});
        m.cabVisivel({u"serie", u"placa"}, true);
        m.cab(u"placa").travada = false;
        m.natureza();
        m.st(false);
        m.linVisivel({u"icms", u"sittrib"}, true);
    } else if (k == u"Reserva" || k == u"Reserva Cancelada") {
        m.esconde({u"BtVidro", u"BtFornecedor", u"BtBoleto", u"BtNfe", u"BtNfc"});
        m.desabilita({u"BtKit"});
        // Takes away the fiscal columns, some of which Comum shows by default, since a reservation
        // carries no note.
        m.cabVisivel({u"nfes", u"natureza", u"nf", u"modelo", u"serie", u"placa"}, false);
        m.cab(u"pedidofim").visivel = true;
        m.linVisivel({u"natureza", u"icmssubstituicao", u"mva", u"icms", u"sittrib"}, false);
        if (k == u"Reserva Cancelada") {
            // A cancelled reservation shares the reservation's layout; the locks on its main
            // fields are what sets it apart.
            m.cabTrava({u"empresa", u"emissao", u"data", u"vendedor"});
            m.linTrava({u"codigo", u"descricao", u"unidade", u"codigofornecedor", u"qtde", u"desconto", u"vldesconto",
                        u"acrescimo"});
        }
    } else if (k == u"Pedido para Fornecedor") {
        m.esconde({u"BtBoleto", u"BtNfe", u"BtNfc"});
        m.mostra({u"BtClonar"});
        m.linVisivel({u"qtd_cancelado", u"ipi", u"vlipi", u"ipicst", u"sittrib", u"icms", u"lote"}, true);
        // The lot column is reused for the delivery term. It is shown outright above instead of
        // through lote(), so it does not depend on lots being in use.
        m.lin(u"lote").rotulo = QStringLiteral("Prazo");
        m.natureza();
        m.st(false);
    } else if (k == u"Entrada Interna" || k == u"Transferência Entrada") {
        m.mostra({u"PnChaveAcesso", u"BtGrade", u"BtSerie", u"BtTransfere"});
        m.esconde({u"PnRecibo"});
        m.desabilita({u"BtKit"});
        m.nfe();
        // Entries do not carry freight in the header; Compra sets the same flag.
        l.freteNoCabecalho = false;
        ColunaLayout& placa = m.cab(u"placa");
        placa.visivel = true;
        placa.largura = 13;
        placa.rotulo = QStringLiteral("Vínculo");
        // Leaving index 15 for index 7 puts the link column between vendedor and nf.
        MovePara(l.ordemCabecalho, QStringLiteral("placa"), 7);
        m.cab(u"serie").visivel = true;
        // One module keeps the ceding customer in this field, so it shows here even when the
        // visiveldestinatario setting is off.
        if (castellany) {
            m.cab(u"destinatario").visivel = true;
            m.cab(u"destinatario").maiusculas = true;
            m.cab(u"destinatario").rotulo = QStringLiteral("Cliente Cedente [F3]");
        }
        m.lin(u"reducaobase").visivel = true;
        m.impostos();
        m.linVisivel({u"icmssubstituicao", u"mva"}, true);
        m.lin(u"empresabaixa").visivel = false;
        m.natureza();
        m.lote();
    } else if (k == u"Expedição") {
        m.esconde({u"PnRecibo"});
        m.cabVisivel({u"natureza", u"total"}, false);
        m.cabVisivel({u"placa", u"nf", u"modelo"}, true);
        // The object and the note's data are shown so that the goods can be matched to them, but
        // cannot be changed while dispatching.
        m.cabTrava({u"placa", u"nf", u"modelo"});
        m.cab(u"placa").largura = 15;
        m.linVisivel({u"sittrib", u"desconto", u"acrescimo", u"precovenda", u"total"}, false);
        // The same column that holds the item number on a quotation holds the delivered quantity
        // here.
        m.lin(u"lucropresumido").visivel = true;
        m.lin(u"lucropresumido").rotulo = QStringLiteral("Qtde Entregue");
    } else if (k == u"Cancelada") {
        m.esconde({u"PnRecibo", u"BtValidade"});
        m.desabilita({u"BtKit"});
        m.cab(u"serie").visivel = true;
        m.impostos();
        m.lin(u"vendedor").visivel = true;
        m.lote();
        m.comissao();
        m.st(true);
    } else if (k == u"Venda Consignada" || k == u"Locação") {
        m.mostra({u"BtBoleto", u"BtValidade", u"BtClonar"});
        m.frete();
        m.esconde({u"BtHistorico"});
        // Must follow Comum, whose caption for the freight ICMS field it replaces with the
        // returned total.
        m.consignacao();
        m.recibo();
        l.recriaDetx = true;
        if (k == u"Venda Consignada") {
            m.mostra({u"BtGrade"});
            m.nfe();
            // On a consigned sale this field holds the link to another movement, so it is locked,
            // unlike on a plain sale.
            ColunaLayout& placa = m.cab(u"placa");
            placa.visivel = true;
            placa.travada = true;
            placa.largura = 13;
            placa.rotulo = QStringLiteral("Vínculo");
            m.cab(u"destinatario").visivel = true;
            m.cab(u"destinatario").rotulo = QStringLiteral("Núm Devolução Consignação");
            m.cabVisivel({u"dataretorno", u"natureza", u"serie"}, true);
            // Shown here whatever UsoNaturezaProduto says, as this branch does not call
            // natureza().
            m.linVisivel({u"natureza"}, true);
            m.lin(u"descricao").travada = true;
        } else {
            m.cab(u"destinatario").visivel = true;
            m.cab(u"destinatario").travada = true;
            m.cab(u"destinatario").rotulo = QStringLiteral("Devolução");
            m.cabVisivel({u"natureza", u"serie"}, true);
            m.cab(u"placa").travada = false;
        }
        // Both kinds follow goods that come back, so the lines show the period, the quantity
        // returned and what remains in quantity and value.
        m.linVisivel({u"inicioservico", u"terminoservico", u"dias", u"qtdedev", u"qtdeatual", u"totalatual", u"vendedor"},
                     true);
        m.impostos();
        m.lote();
        m.comissao();
        m.st(true);
    } else if (k == u"Teste") {
        m.esconde({u"BtNfe", u"BtNfc", u"BtVidro", u"BtKit", u"BtPisCofins", u"BtImportacao", u"LbAcrescimoTotal",
                   u"DbAcrescimo", u"BtImposto", u"BtHistorico", u"BtValidade", u"BtBoleto"});
        m.semFrete();
        m.mostra({u"BtClonar", u"BtClientePotencial"});
        m.recibo();
        // Of the default header columns, company, number, date, customer and seller remain; start
        // and end are added below.
        m.cabVisivel({u"emissao", u"nf", u"nfes", u"modelo", u"status", u"destinatario", u"natureza", u"serie", u"placa",
                      u"dataretorno", u"comissao", u"vlcomissao", u"total"},
                     false);
        m.cabVisivel({u"pedidoinicio", u"pedidofim"}, true);
        // Leaves code, description, unit and quantity from the default line columns, plus those
        // switched on by settings, such as the extra columns.
        m.linVisivel({u"codigofornecedor", u"qtdedev", u"qtdeatual", u"totalatual", u"lote", u"icmssubstituicao", u"mva",
                      u"lucropresumido", u"icms", u"sittrib", u"ipi", u"vlipi", u"ipicst", u"precovenda", u"desconto",
                      u"vldesconto", u"acrescimo", u"vlacrescimo", u"dias", u"total", u"inicioservico",
                      u"terminoservico", u"vendedor", u"comissao", u"vlcomissao"},
                     false);
    } else if (k == u"Compra") {
        m.mostra({u"BtImposto", u"PnChaveAcesso", u"BtGrade", u"BtCapturaXmlCompra", u"BtSerie", u"BtEtiqueta",
                  u"CalcularPreco", u"BtValidade", u"BtTransfere"});
        m.nfe();
        // This branch does not call recibo(), so the receipt button stays disabled even for users
        // with the right.
        m.desabilita({u"BtRecPagRecibo", u"BtPromissoria"});
        l.freteNoCabecalho = false;
        m.cab(u"serie").visivel = true;
        m.cab(u"placa").travada = false;
        m.linVisivel({u"valorfrete", u"despesaaduaneira", u"valorimportacao", u"reducaobase", u"lote",
                      u"icmssubstituicao", u"mva", u"totalimposto", u"cpprecoliquido"},
                     true);
        m.impostos();
        // The sale price and margin beside the cost are shown to users holding this right; the
        // other cost columns do not depend on it.
        const bool precoVenda = TemDireito(QStringLiteral("compraverprecovenda"));
        m.linVisivel({u"cpprecovenda", u"cpmargemlucro"}, precoVenda);
        m.lin(u"empresabaixa").visivel = false;
        m.natureza();
        m.lin(u"precovenda").formato.clear();
        // Lifts the lock from Comum, so that on a purchase the line total can be typed as the
        // supplier's document gives it.
        m.lin(u"total").travada = false;
    } else if (k == u"Frete / Remessa") {
        m.mostra({u"PnChaveAcesso"});
        m.desabilita({u"BtKit"});
        m.cab(u"serie").visivel = true;
        ColunaLayout& placa = m.cab(u"placa");
        placa.visivel = true;
        placa.travada = false;
        // The object field holds the freight mode here, and the caption tells the user the two
        // codes.
        placa.rotulo = QStringLiteral("1=CIF 2=FOB");
        m.linVisivel({u"ipi", u"mva", u"valorfrete", u"sittrib", u"reducaobase", u"icms"}, true);
        // These three follow one setting together, in place of the separate natureza() and st()
        // rules used by other kinds.
        m.linVisivel({u"vlipi", u"icmssubstituicao", u"natureza"}, o.UsoNaturezaProduto);
    } else if (k == u"Transportes") {
        m.desabilita({u"BtKit"});
        m.cab(u"destinatario").visivel = true;
        m.cab(u"destinatario").maiusculas = true;
        m.cab(u"destinatario").rotulo = QStringLiteral("Destinatário [F3]");
        m.cab(u"serie").visivel = true;
        // The series field holds the freight code for transport documents, so its caption lists
        // the values.
        m.cab(u"serie").rotulo = QStringLiteral("1=Cif 2=Fob 0=Out");
        ColunaLayout& placa = m.cab(u"placa");
        placa.visivel = true;
        placa.travada = false;
        placa.rotulo = QStringLiteral("mm/s/ss/Conhec");
        // Four parts split by slashes, 2, 1, 2 and 6 characters long, in step with the caption;
        // the last part takes digits.
        placa.mascara = QStringLiteral("AA/A/AA/999999");
        m.linVisivel({u"sittrib", u"icms", u"classificacaofiscal"}, true);
        m.lin(u"classificacaofiscal").rotulo = QStringLiteral("Nota Fiscal");
        m.natureza();
    } else if (k == u"Compra Consignada") {
        m.mostra({u"BtGrade", u"BtValidade"});
        m.desabilita({u"BtKit"});
        m.frete();
        m.cab(u"serie").visivel = true;
        ColunaLayout& placa = m.cab(u"placa");
        placa.rotulo = QStringLiteral("Data Devolução");
        placa.mascara = QStringLiteral("99/99/9999");
        placa.travada = false;
        m.linVisivel({u"sittrib", u"ipi", u"vlipi", u"ipicst", u"lote", u"icmssubstituicao", u"mva", u"icms"}, true);
        m.natureza();
    } else if (k == u"Ordem de Serviço" || k == u"Adesão") {
        m.mostra({u"BtExpedicao", u"BtGrade", u"BtBoleto", u"BtClonar"});
        // Asks moduloNfe() instead of calling nfe(), because a service order also gets the
        // service-note button.
        if (m.moduloNfe()) m.mostra({u"BtNfeSe", u"BtNfe", u"BtNfc"});
        // The freight fields are reused for withheld tax on services, so both captions from Comum
        // are replaced.
        m.rotulo(u"LbFrete", QStringLiteral("  % IRRF "));
        m.rotulo(u"LbIcmsFrete", QStringLiteral("  IRRF ") + o.moeda + QStringLiteral(" / ISS %"));
        m.frete();
        m.recibo();
        if (k == u"Ordem de Serviço") m.cab(u"situacao").visivel = true;
        m.cabVisivel({u"tiposervico", u"serie"}, true);
        m.cab(u"km").visivel = o.movimentoordemservicokm;
        m.cab(u"placa").visivel = true;
        m.cab(u"placa").largura = 15;
        // In this module the service is done on an animal: the recipient field names it and the
        // object field is locked.
        if (o.modulo.toUpper() == u"VARODEVERO") {
            m.cab(u"destinatario").visivel = true;
            m.cab(u"destinatario").rotulo = QStringLiteral("Animal");
            m.cab(u"placa").travada = true;
            m.lin(u"situacao").visivel = true;
        }
        // The edition can ask for the same lock even when the module name differs; the other
        // changes depend on the module.
        if (o.edicao.toUpper() == u"VARODEVERO") m.cab(u"placa").travada = true;
        m.linVisivel({u"icms", u"sittrib", u"inicioservico", u"terminoservico", u"vendedor"}, true);
        m.linVisivel({u"lote", u"lucropresumido", u"reducaobase"}, false);
        m.linVisivel({u"ipi", u"vlipi", u"ipicst"}, o.movimentoordemservicoipi);
        m.comissao();
        // Must pass false: true would let the substitution rule show lucropresumido again, just
        // after it was hidden above.
        m.st(false);
        m.natureza();
    } else if (k == u"Orçamento") {
        m.mostra({u"AtividadePotencial", u"PnRecibo", u"BtClientePotencial", u"BtClonar", u"BtRecPagExcluir"});
        m.esconde({u"BtHistorico"});
        // A quotation is not yet a debt, so editing, receipts and promissory notes are disabled;
        // the branch does not call recibo(), which would enable the receipt again.
        m.desabilita({u"BtRecPagEditar", u"BtRecPagRecibo", u"BtPromissoria"});
        m.cab(u"km").visivel = o.movimentoorcamentokm;
        m.cabVisivel({u"placa", u"nf"}, true);
        m.comissao(true, false);
        m.linVisivel({u"reducaobase", u"lote", u"sittrib", u"icms", u"ipi", u"vendedor", u"classificacaofiscal",
                      u"lucropresumido", u"altura"},
                     true);
        // Three columns are reused on a quotation: the lot for the term, lucropresumido for the
        // item number and the height for the quantity to convert.
        m.lin(u"lote").rotulo = QStringLiteral("Prazo");
        m.lin(u"lucropresumido").rotulo = QStringLiteral("Ítem");
        m.lin(u"altura").rotulo = QStringLiteral("Qtde Converter");
        m.linVisivel({u"situacao", u"inicioservico", u"terminoservico", u"empresabaixa"}, false);
        m.comissao(false, true);
        // False keeps the item number column visible whatever the substitution setting says.
        m.st(false);
    } else if (k == u"Orçamento Cancelado") {
        // Looked at only: the quotation's columns, every one locked.
        m.esconde({u"BtHistorico", u"BtKit", u"BtClonar"});
        m.cabVisivel({u"placa", u"nf"}, true);
        m.linVisivel({u"vendedor", u"lucropresumido"}, true);
        m.lin(u"lucropresumido").rotulo = QStringLiteral("Ítem");
        // Comum puts the item number first for the open quotation but not for the cancelled one,
        // where it stands at index 10, so it is moved here.
        MovePara(l.ordemLinhas, QStringLiteral("lucropresumido"), 0);
        // The locks come last and cover every entry, hidden columns included, so no field stays
        // open, whatever Comum or the rights allowed.
        for (auto it = l.cabecalho.begin(); it != l.cabecalho.end(); ++it) it->travada = true;
        for (auto it = l.linhas.begin(); it != l.linhas.end(); ++it) it->travada = true;
    } else if (k == u"Pré-Pedido" || k == u"Nova Versão") {
        m.mostra({u"BtBoleto"});
        m.nfe();
        m.esconde({u"BtHistorico"});
        m.recibo();
        m.cabVisivel({u"serie", u"nf"}, true);
        m.comissao();
        m.linVisivel({u"qtd_cancelado", u"vendedor", u"lote"}, true);
        m.impostos();
        // The lot column shows the term here too. Pré-Pedido also has its item number column from
        // Comum, which Nova Versão does not get.
        m.lin(u"lote").rotulo = QStringLiteral("Prazo");
        m.natureza();
        m.st(false);
    } else if (k == u"Saída Interna" || k == u"Transferência Saída") {
        m.mostra({u"BtEntrega", u"BtGrade", u"BtSerie", u"BtTransfere"});
        m.nfe();
        m.recibo();
        ColunaLayout& placa = m.cab(u"placa");
        placa.visivel = true;
        placa.largura = 13;
        placa.rotulo = QStringLiteral("Vínculo");
        // The same move as for internal entries, so the link column stands in the same place on
        // both sides of a transfer.
        MovePara(l.ordemCabecalho, QStringLiteral("placa"), 7);
        m.cab(u"destinatario").visivel = true;
        m.cab(u"destinatario").travada = true;
        // The recipient field names the related kit and is locked, so it is for reading alone.
        m.cab(u"destinatario").rotulo = QStringLiteral("Kit relacionado");
        m.cab(u"serie").visivel = true;
        m.linVisivel({u"reducaobase", u"vendedor"}, true);
        m.impostos();
        // Commission is considered on the lines alone; the header columns are left as Comum set
        // them.
        m.comissao(false, true);
        m.natureza();
        m.lote();
        m.st(false);
    } else if (k == u"Perdas") {
        m.mostra({u"BtGrade"});
        m.esconde({u"BtFornecedor"});
        m.desabilita({u"BtKit"});
        m.cabVisivel({u"natureza", u"vendedor", u"nf", u"serie"}, true);
        // A loss line needs its reason, so motivoperda is shown; price adjustments are hidden
        // further down.
        m.linVisivel({u"motivoperda", u"lote", u"reducaobase"}, true);
        m.impostos();
        m.linVisivel({u"desconto", u"vldesconto", u"acrescimo"}, false);
        m.natureza();
        m.st(true);
    } else if (k == u"Grade Saída" || k == u"Grade Entrada") {
        m.mostra({u"BtGrade"});
        m.esconde({u"PnRecibo", u"BtPisCofins", u"BtVidro", u"BtFornecedor"});
        m.desabilita({u"BtKit"});
        // Grid movements have no partner, seller or note, so the default columns for these are
        // taken away.
        m.cabVisivel({u"cliente", u"natureza", u"modelo", u"vendedor", u"nf", u"serie"}, false);
        m.linVisivel({u"mva", u"lucropresumido", u"reducaoicmssubstituicao", u"desconto", u"vldesconto", u"acrescimo"},
                     false);
    } else if (k == u"Pedido Cliente" || k == u"Desenvolvimento") {
        m.mostra({u"BtEntrega", u"BtBoleto", u"BtGrade", u"BtSerie", u"BtValidade"});
        m.nfe();
        m.recibo();
        m.cab(u"serie").visivel = true;
        m.cab(u"placa").visivel = true;
        m.cab(u"placa").rotulo = QStringLiteral("Objeto");
        // In this edition the opening and closing times take the place of the object, so placa,
        // shown just above, is hidden again.
        if (dedized) {
            m.cab(u"placa").visivel = false;
            m.cabVisivel({u"status", u"pedidoduracao", u"pedidoinicio", u"pedidofim"}, true);
            m.cabTrava({u"pedidoduracao", u"pedidoinicio", u"pedidofim"});
            m.cab(u"pedidoinicio").rotulo = QStringLiteral("Abriu");
            m.cab(u"pedidofim").rotulo = QStringLiteral("Fechou");
            m.cab(u"pedidoinicio").formato = m.cab(u"pedidofim").formato = QStringLiteral("dd/mm/yyyy hh:mm");
        }
        m.linVisivel({u"reducaobase", u"vendedor"}, true);
        m.impostos();
        m.natureza();
        m.lote();
        m.comissao();
        m.st(true);
    } else if (k == u"Devolução do Cliente") {
        m.mostra({u"BtGrade", u"PnChaveAcesso", u"BtSerie", u"BtValidade"});
        m.esconde({u"PnRecibo"});
        m.nfe();
        m.cabVisivel({u"tipoemissaonota", u"serie", u"comissao", u"vlcomissao"}, true);
        // Freight per line follows the same setting as on the sale, so a return shows the value
        // the sale had.
        m.lin(u"valorfrete").visivel = o.movimentovendavalorfretenoproduto;
        m.impostos();
        m.linVisivel({u"vendedor", u"comissao", u"vlcomissao", u"reducaobase"}, true);
        m.natureza();
        m.lote();
        m.st(false);
    } else if (k == u"Devolução para Fornecedor") {
        m.mostra({u"BtGrade", u"BtSerie", u"BtValidade"});
        m.frete();
        m.esconde({u"PnRecibo"});
        m.nfe();
        m.cab(u"serie").visivel = true;
        m.linVisivel({u"valorfrete", u"reducaobase"}, true);
        m.impostos();
        m.natureza();
        m.lote();
        m.st(false);
    } else if (k == u"Devolução Venda Consignada") {
        m.mostra({u"BtGrade"});
        m.esconde({u"PnRecibo"});
        l.recriaDetx = true;
        m.cabVisivel({u"natureza", u"serie", u"nf"}, true);
        m.cab(u"nfes").visivel = false;
        ColunaLayout& placa = m.cab(u"placa");
        placa.visivel = true;
        placa.largura = 20;
        placa.rotulo = QStringLiteral("Venda consignada [F3]");
        // From index 15 to 1: the consigned sale being returned stands right after the company,
        // ahead of the document's own number.
        MovePara(l.ordemCabecalho, QStringLiteral("placa"), 1);
        m.linVisivel({u"icms", u"ipi", u"sittrib", u"natureza"}, true);
        // Comum's caption ends in [F3]; the description is locked just below, so the caption here
        // goes without it.
        m.lin(u"descricao").rotulo = QStringLiteral("Descrição Resumida do Produto");
        // The goods and prices come from the consigned sale. Of the default columns, codigo and
        // qtde are the ones this code leaves unlocked, since Comum already locks the total.
        m.linTrava({u"descricao", u"unidade", u"desconto", u"vldesconto", u"acrescimo", u"vlacrescimo", u"precovenda",
                    u"codigofornecedor"});
        m.lote();
        m.st(false);
    }
    return l;
}

// ---- line deletion -------------------------------------------------------------------

namespace {

// One row of the line-deletion rules, for one kind or for two that share a right; an unused second
// place is null. When defineFlag is set, a granted right also sets podeExcluirItem; when it is
// not, the right sets just habilitado.
struct RegraItem {
    const char16_t* tipos[2];
    const char16_t* chave;  // empty: none
    bool geralConta;        // the general right counts too
    bool defineFlag;
};

// The keys are those of the rights catalogue, the ones users can be granted.
const RegraItem RegrasItem[] = {
    {{u"Venda", nullptr}, u"movimentovendaexcluiritem", true, false},
    {{u"Pedido Cliente", u"Desenvolvimento"}, u"movimentopedidoexcluiritem", true, false},
    {{u"Ordem de Serviço", u"Adesão"}, u"movimentoosexcluiritem", true, false},
    {{u"Venda Consignada", nullptr}, u"movimentoconsignacaoexcluiritem", true, false},
    {{u"Locação", nullptr}, u"locacaoexcluiritem", true, false},
    {{u"Cancelada", nullptr}, u"movimentovendacanceladaexcluiritem", true, false},
    {{u"Pré-Pedido", u"Nova Versão"}, u"movimentoprepedidoexcluiritem", true, false},
    {{u"Orçamento", nullptr}, u"movimentoorcamentoexcluiritem", true, true},
    {{u"Compra", nullptr}, u"movimentocompraexcluiritem", true, true},
    {{u"Pedido para Fornecedor", nullptr}, u"movimentopedidofornecedorxcluiritem", true, true},
    {{u"Entrada Interna", u"Transferência Entrada"}, u"movimentoentradainternaexcluiritem", true, true},
    {{u"Saída Interna", u"Transferência Saída"}, u"movimentosaidainternaexcluiritem", true, true},
    {{u"Devolução para Fornecedor", nullptr}, u"movimentodevolucaofornecedorexcluiritem", true, true},
    {{u"Compra Consignada", nullptr}, u"movimentocompraconsignadaexcluiritem", true, true},
    {{u"Devolução Venda Consignada", nullptr}, u"movimentodevolucaoconsignacaoexcluiritem", true, true},
    {{u"Devolução do Cliente", nullptr}, u"movimentodevolucaoclienteexcluiritem", true, true},
    {{u"Frete / Remessa", nullptr}, u"movimentofreteexcluiritem", true, true},
    {{u"Transportes", nullptr}, u"movimentotransportesexcluiritem", true, true},
    {{u"Perdas", nullptr}, u"perdaexcluiritem", false, true},
    {{u"Consumo", nullptr}, u"movimentoconsumoexcluiritem", false, true},
};

// Returns a pointer into the constant table, valid for the whole run, or null for a kind without a
// row. The null test on t matters: a null name would turn into an empty text and match an empty
// kind.
const RegraItem* RegraDoTipo(const QString& tipo) {
    for (const auto& r : RegrasItem)
        for (auto t : r.tipos)
            if (t && tipo == QString::fromUtf16(t)) return &r;
    return nullptr;
}

}  // namespace

// Empty for kinds outside the table, such as Reserva or Expedição, so a caller must be ready for
// no key.
QString ChaveExclusaoItem(const QString& tipo) {
    const RegraItem* r = RegraDoTipo(tipo);
    return r ? QString::fromUtf16(r->chave) : QString();
}

// Rights are read on each call, so the answer follows the current user. excluirHabilitado counts
// just for kinds without a row in the table; for the others the rights alone decide.
ExclusaoItem RegraExclusaoItem(const QString& tipo, bool excluirHabilitado) {
    ExclusaoItem e;
    const RegraItem* r = RegraDoTipo(tipo);
    if (!r) {
        // Kinds without a key of their own keep what the delete right gave.
        e.habilitado = excluirHabilitado;
        e.podeExcluirItem = excluirHabilitado;
        return e;
    }
    // Either right is enough where geralConta is set: for Compra the general right alone gives
    // true for both results, and for Venda it gives habilitado true and podeExcluirItem false. For
    // Perdas the general right does not count, and perdaexcluiritem is needed.
    e.habilitado = (r->geralConta && TemDireito(QStringLiteral("movimentoexcluiritem"))) ||
                   TemDireito(QString::fromUtf16(r->chave));
    // Kinds that do not free line deletion leave it to the supervisor's
    // release; the previous kind's freedom must not carry over.
    e.podeExcluirItem = r->defineFlag && e.habilitado;
    return e;
}
