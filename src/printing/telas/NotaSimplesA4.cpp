/*
 * Prints a sale, quotation, service order, dispatch or purchase as a note and hands it to the
 * report runner. ImprimeNotaSimplesA4 creates the form, PreparaNotaSimplesA4 fills it, and Executa
 * passes it on; the plain layout under "Pet" takes a shorter path that binds the document's tables
 * directly. The preparation copies the document's lines into a scratch table on FormProceda->Tmp,
 * reworking quantities, prices and texts for the chosen layout, and the totals come from the same
 * loop. Columns are moved and hidden through small lists of changes applied to the template's
 * components. Later steps read positions and captions left by earlier ones, so their order has to
 * be kept.
 */
#include "printing/telas/NotaSimplesA4.h"

#include "common/Impressao.h"
#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/Numeros.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/RotinasBanco.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "printing/LinhasRecibo.h"
#include "printing/telas/Executores.h"
#include "printing/telas/NotasVenda.h"
#include "schema/CarregaConfigLocal.h"
#include "schema/CarregaConfiguracao.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaTemporarias.h"

#include <QApplication>
#include <QWidget>

#include <memory>
#include <vector>

namespace {

// FormProceda is used without a test, so it must exist before a note is prepared or printed.
Conexao& Rede() { return FormProceda->ZelvarRede; }

// These names are compared whole with the layout the caller passes, accents and spaces included. A
// changed letter makes the note fall through to the plain treatment without an error.
const QString kRestante = QStringLiteral("Nota Simples A4 Restante da Venda");
const QString kExpedicao = QStringLiteral("Nota Expedição");
const QString kCustodia = QStringLiteral("Nota Custódia");
const QString kRecibo = QStringLiteral("Recibo");
const QString kPrecoCusto = QStringLiteral("Nota Simples A4 Preço de Custo");
const QString kDolar = QStringLiteral("Carta / A4 com Dolar");
const QString kLocalizacao = QStringLiteral("Nota Simples A4 com Localização");
const QString kLocalizacaoPreco = QStringLiteral("Nota Simples A4 com Localização Preço Venda");

// A missing column and a query without rows both read as empty text, so callers need no test of
// their own before building the page.
QString Txt(const Consulta& c, QStringView campo) {
    const Campo f = c.campoSeExiste(campo);
    return f.valido() && !c.vazio() ? f.comoTexto() : QString();
}
// The numeric counterpart of Txt: a missing column or row reads as 0 and adds nothing to a sum.
double Real(const Consulta& c, QStringView campo) {
    const Campo f = c.campoSeExiste(campo);
    return f.valido() && !c.vazio() ? f.comoReal() : 0.0;
}

// A negative setting, or no FormProceda, falls back to two decimals: "3" gives 3 and "-1" gives 2.
int Decimais() { return FormProceda && TextoParaInteiro(FormProceda->Decimais) >= 0 ? int(TextoParaInteiro(FormProceda->Decimais)) : 2; }
// Money as the note prints it: thousands points and the program's decimals.
QString Dinheiro(double v) { return LinhaRecibo::Numero(v, Decimais()); }
// A quantity or weight in its shortest general form ("3", "2,5").
QString Geral(double v) { return LinhaRecibo::Quantidade(v); }

// One change a layout makes to the note's components.  Every element that
// takes the left or the width of another copies it as it is at that moment,
// so the order of a layout's changes matters.
struct Ajuste {
    // The moves keep the component's width and the width changes keep its left edge, so a column
    // that takes another's whole place needs both operations.
    enum Op { Esconde, Mostra, EsquerdaDe, LarguraDe, Esquerda, Largura, MaisLargura, Legenda, Campo };
    Op op;
    // These pointers are kept, not copied, so they must point to string literals or other text
    // that outlives the list. Component names are read as Latin-1 and captions as UTF-8.
    const char* alvo;
    const char* origem = nullptr;  // EsquerdaDe, LarguraDe: the element copied; Legenda: the caption (UTF-8); Campo: the column
    double valor = 0;
};

std::vector<Ajuste> Escondidos(std::initializer_list<const char*> nomes) {
    std::vector<Ajuste> v;
    for (const char* n : nomes) v.push_back({Ajuste::Esconde, n});
    return v;
}
// The left list is taken by value, so a named list stays unchanged when it is extended. A bare
// braced list cannot be an operand of +, which is why the tables spell out std::initializer_list.
std::vector<Ajuste> operator+(std::vector<Ajuste> a, std::initializer_list<Ajuste> b) {
    a.insert(a.end(), b);
    return a;
}
std::vector<Ajuste> operator+(std::vector<Ajuste> a, const std::vector<Ajuste>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The layouts' own columns and footer, in the order the note applies them.
struct AjustesLayout {
    QString layout;
    std::vector<Ajuste> ajustes;
};
// Built on the first call and shared by later notes. The lists hold instructions, not components,
// so applying them to one note leaves the table as it was.
const std::vector<AjustesLayout>& TabelaLayouts() {
    using A = Ajuste;
    static const std::vector<AjustesLayout> tabela = [] {
        // Quantity and unit move to the left edges of the hidden LbPagar and LbAcrescimo but keep
        // their own widths. Hiding changes visibility and not the area, so a hidden column can
        // still serve as a position to copy.
        const auto semPrecos =
            Escondidos({"QrPrecoVenda", "QrTotal", "Soma", "Liquido", "Desconto", "QrDesconto", "QrAcrescimo", "LbTotalNota",
                        "LbOutrosDescontos", "LbTotalPagar"}) +
            std::initializer_list<Ajuste>{{A::EsquerdaDe, "LbQtde", "LbPagar"},       {A::EsquerdaDe, "QrQtde", "LbPagar"},
                                          {A::EsquerdaDe, "LbUnidade", "LbAcrescimo"}, {A::EsquerdaDe, "QrUnidade", "LbAcrescimo"}} +
            Escondidos({"LbPagar", "LbAcrescimo", "LbDesconto", "LbPrecoVenda", "linha05", "Linha04", "Linha03", "Linha02", "Linha00"}) +
            std::initializer_list<Ajuste>{{A::Largura, "LbDescricao", nullptr, 428}, {A::Largura, "QrDetalhada", nullptr, 428}};
        // The label is moved and widened first, and the row's text copies it afterwards. A label
        // 200 wide becomes 280 at left 113, and QrDetalhada ends with the same 113 and 280; copied
        // earlier, it would keep the old measures.
        const auto semCodigoFabrica =
            Escondidos({"QrCodigoFornecedor", "LbCodigoFornecedor", "Sh2"}) +
            std::initializer_list<Ajuste>{{A::Esquerda, "LbDescricao", nullptr, 113}, {A::MaisLargura, "LbDescricao", nullptr, 80},
                                          {A::LarguraDe, "QrDetalhada", "LbDescricao"}, {A::EsquerdaDe, "QrDetalhada", "LbDescricao"}};
        // Two price columns become blank spaces to fill in by hand, under "Produzido" and "Visto".
        // PreparaNotaSimplesA4 recognises this form by the caption "Visto" and then keeps the
        // LbIPI column, so the two texts must change together.
        const auto formularioCustomizado =
            Escondidos({"QrPrecoVenda", "QrTotal", "Soma", "Liquido", "Desconto", "LbOutrosDescontos", "LbTotalPagar", "LbTotalNota"}) +
            std::initializer_list<Ajuste>{{A::Largura, "LbIPI", nullptr, 174}, {A::Legenda, "LbIPI", "Produzido"}} +
            Escondidos({"QrIpi", "LbPrecoVenda"}) + std::initializer_list<Ajuste>{{A::Legenda, "LbPagar", "Visto"}} +
            Escondidos({"LbAcrescimo", "QrAcrescimo", "LbDesconto", "QrDesconto", "Linha04", "linha05", "Linha06"});
        // Serves both the dispatch and the custody note. Quantity and unit take the width as well
        // as the left edge of the columns they replace. The description is switched to the
        // Descricao column, which lacks the marks and the grid that the preparation adds to
        // DETALHADA.
        const auto entrega =
            Escondidos({"Linha00", "linha05", "Linha04", "Linha03", "Linha02", "LbAcrescimo", "QrAcrescimo", "LbIPI", "QrIpi",
                        "LbPrecoVenda", "QrPrecoVenda", "LbDesconto", "QrDesconto", "LbPagar", "QrTotal", "LbTotalNota", "Soma",
                        "LbOutrosDescontos", "LbTotalPagar", "Liquido", "Desconto"}) +
            std::initializer_list<Ajuste>{{A::LarguraDe, "LbQtde", "LbPagar"},        {A::EsquerdaDe, "LbQtde", "LbPagar"},
                                          {A::LarguraDe, "QrQtde", "LbPagar"},        {A::EsquerdaDe, "QrQtde", "LbPagar"},
                                          {A::LarguraDe, "LbUnidade", "LbAcrescimo"}, {A::EsquerdaDe, "LbUnidade", "LbAcrescimo"},
                                          {A::LarguraDe, "QrUnidade", "LbAcrescimo"}, {A::EsquerdaDe, "QrUnidade", "LbAcrescimo"},
                                          {A::Largura, "LbDescricao", nullptr, 428},  {A::Largura, "QrDetalhada", nullptr, 428},
                                          {A::Campo, "QrDetalhada", "Descricao"}};
        return std::vector<AjustesLayout>{{QStringLiteral("Nota Simples A4 sem Preços"), semPrecos},
                                          {QStringLiteral("Nota Simples A4 sem Código de Fábrica"), semCodigoFabrica},
                                          {QStringLiteral("Nota Simples sem Preço Formulário Customizado"), formularioCustomizado},
                                          {kExpedicao, entrega},
                                          {kCustodia, entrega}};
    }();
    return tabela;
}

// A quotation printed without prices in its lines.
const std::vector<Ajuste>& AjustesOrcamentoSemPrecoItens() {
    using A = Ajuste;
    // Hides the amounts of the lines while leaving Soma and Liquido alone, so the quotation still
    // shows its totals. Positions are copied from LbPagar and LbAcrescimo as they stand when the
    // list is applied, near the end of the preparation.
    static const std::vector<Ajuste> v =
        Escondidos({"LbIPI", "QrIpi", "LbPrecoVenda", "QrPrecoVenda", "LbDesconto", "QrDesconto", "LbAcrescimo", "QrAcrescimo",
                    "LbPagar", "QrTotal", "Linha00", "Linha02", "Linha03", "Linha04", "linha05"}) +
        std::initializer_list<Ajuste>{{A::EsquerdaDe, "LbUnidade", "LbAcrescimo"}, {A::EsquerdaDe, "QrUnidade", "LbAcrescimo"},
                                      {A::LarguraDe, "QrUnidade", "LbAcrescimo"},  {A::EsquerdaDe, "LbQtde", "LbPagar"},
                                      {A::EsquerdaDe, "QrQtde", "LbPagar"},        {A::LarguraDe, "QrQtde", "LbPagar"}};
    return v;
}

// A purchase on the cost-price layout: old and new cost, old and new sale price.
const std::vector<Ajuste>& AjustesPrecoCustoFornecedor() {
    using A = Ajuste;
    // The captions follow the order in which the preparation reuses the scratch columns:
    // PRECOVENDA holds the old cost, DESCONTO the new cost, ACRESCIMO the old sale price and TOTAL
    // the new one. Changing either side alone puts prices under the wrong heading.
    static const std::vector<Ajuste> v =
        std::vector<Ajuste>{{A::Largura, "LbDescricao", nullptr, 255}, {A::Largura, "QrDetalhada", nullptr, 255}} +
        Escondidos({"Linha00", "LbUnidade", "QrUnidade", "QrIpi", "LbIPI"}) +
        std::initializer_list<Ajuste>{{A::Legenda, "LbDesconto", "Novo"}, {A::Legenda, "LbAcrescimo", "Venda"}, {A::Legenda, "LbPagar", "Novo"}};
    return v;
}

// Runs the list from first to last on the live components, so a later entry sees the areas that
// earlier entries left.
void Aplica(NotaPagina& n, const std::vector<Ajuste>& ajustes) {
    for (const Ajuste& a : ajustes) {
        ComponenteRelatorio& c = n.c(QLatin1String(a.alvo));
        switch (a.op) {
        case Ajuste::Esconde: c.visivel = false; break;
        case Ajuste::Mostra: c.visivel = true; break;
        case Ajuste::EsquerdaDe: c.area.moveLeft(n.c(QLatin1String(a.origem)).area.left()); break;
        case Ajuste::LarguraDe: c.area.setWidth(n.c(QLatin1String(a.origem)).area.width()); break;
        case Ajuste::Esquerda: c.area.moveLeft(a.valor); break;
        case Ajuste::Largura: c.area.setWidth(a.valor); break;
        // Adds to the current width, so applying a list with this operation twice to the same note
        // would widen the column twice: 200, 280, 360.
        case Ajuste::MaisLargura: c.area.setWidth(c.area.width() + a.valor); break;
        case Ajuste::Legenda: c.texto = QString::fromUtf8(a.origem); break;
        case Ajuste::Campo: c.campo = QLatin1String(a.origem); break;
        }
    }
}

void Esconde(NotaPagina& n, std::initializer_list<const char*> nomes) {
    for (const char* nome : nomes) n.c(QLatin1String(nome)).visivel = false;
}

// The first row of a statement on the shared connection (an empty, closed
// query when it fails).
std::unique_ptr<Consulta> Le(const QString& sql) {
    // The caller owns the query, and a failed read still returns an object. Test it with Achou
    // before relying on a row.
    auto q = std::make_unique<Consulta>(&Rede());
    AbreSql(*q, Rede(), sql);
    return q;
}
bool Achou(const Consulta& q) { return q.ativo() && !q.vazio(); }

// A payment row's document: the invoice with the instalment's "-Fnn", else the document.
QString DocumentoParcela(const Consulta& p) {
    // For Documento "1234-F02" and invoice "987" the marker is found at position 4, the four
    // characters "-F02" are taken, and the result is "987-F02". Without the marker the invoice
    // number stands alone.
    const QString documento = Txt(p, u"Documento");
    QString comNota;
    if (!Txt(p, u"Nf").trimmed().isEmpty()) {
        const int i = documento.indexOf(QStringLiteral("-F"));
        comNota = Txt(p, u"NF") + (i >= 0 ? documento.mid(i, 4) : QString());
    }
    return ValorPadrao(comNota, documento);
}

// Which finance rows a movement type lists: a sale its receivables, a
// purchase its payables, the internal movements all of them.
bool ParcelaListada(const QString& tipoMovimento, const QString& tipoParcela) {
    // The movement type here is the code stored in the document's header, not the word the caller
    // passes. Type "1" lists finance rows "2" and "4", type "2" lists "1" and "3", and a code
    // found in none of the three groups lists nothing.
    if (QStringList{QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("6")}.contains(tipoMovimento))
        return tipoParcela == u"2" || tipoParcela == u"4";
    if (tipoMovimento == u"2" || tipoMovimento == u"4") return tipoParcela == u"1" || tipoParcela == u"3";
    return QStringList{QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"),
                       QStringLiteral("D")}
        .contains(tipoMovimento);
}

// Turns the finance rows into one text line each for the note's memo. An empty statement or a
// failed read gives an empty list, so the note prints without payment lines.
QStringList LinhasParcelas(const QString& sqlRecPag, const QString& tipoMovimento, const QString& moeda) {
    QStringList linhas;
    if (sqlRecPag.trimmed().isEmpty()) return linhas;
    Consulta p(&Rede());
    if (!AbreSql(p, Rede(), sqlRecPag) || !p.ativo()) return linhas;
    for (p.primeiro(); !p.eof() && !p.vazio(); p.proximo()) {
        if (!ParcelaListada(tipoMovimento, Txt(p, u"Tipo").trimmed())) continue;
        const QString d = DocumentoParcela(p);
        const QString forma = Txt(p, u"FormaPagamento");
        const QString recno = Txt(p, u"Recno");
        QString linha;
        // ValorReal decides between paid and due: 150 there gives a "Pag Efetivado" line, while 0
        // gives a "Pag a Vencer" line built from ValorPrevisto. Both amounts pass through the
        // administration fee calculation before they are formatted.
        if (Real(p, u"ValorReal") > 0) {
            const QString pago = Dinheiro(ValorComTaxaAdministracao(forma, QStringLiteral("rede"), recno, sqlRecPag, Real(p, u"ValorReal")));
            linha = QStringLiteral("Pag Efetivado :") + d + QStringLiteral("  Venc:") + Txt(p, u"dataVencimento") + QStringLiteral("  ") + moeda +
                    u':' + pago + QStringLiteral("  Pago:") + Txt(p, u"DataPagamento") + QStringLiteral("  ") + moeda + u':' + pago +
                    QStringLiteral("  ") + forma + QStringLiteral("  Doc:") + Txt(p, u"NumeroDocumento");
        } else {
            const QString previsto =
                Dinheiro(ValorComTaxaAdministracao(forma, QStringLiteral("rede"), recno, sqlRecPag, Real(p, u"ValorPrevisto")));
            linha = QStringLiteral("Pag a Vencer  :") + d + QStringLiteral("  Venc:") + Txt(p, u"DataVencimento") + QStringLiteral("  ") +
                    moeda + u':' + previsto + QStringLiteral("  ") + forma + QStringLiteral("  Doc.:") + Txt(p, u"NumeroDocumento");
        }
        if (!linha.trimmed().isEmpty()) linhas << linha;
    }
    return linhas;
}

// The size and colour grid of a product in the document, "P AZUL=2, M AZUL=1".
QString GradeDoItem(const QString& tabelaDetalhe, const QString& codigo, const QString& empresa, const QString& numero) {
    // The left joins keep movements that have no size or no colour. The inner joins drop those
    // whose grid, product or document line no longer exists.
    const QString sql =
        QStringLiteral("select grademovimento.qtde,gradedesc1.gradedesc1,gradedesc2.gradedesc2 \r from grademovimento \r inner join ") +
        tabelaDetalhe + QStringLiteral(" on ") + tabelaDetalhe + QStringLiteral(".recno=grademovimento.id_vendadet \r") +
        QStringLiteral(" inner join grade on grade.recno=grademovimento.id_grade \r") +
        QStringLiteral(" inner join estoque on estoque.recno=grade.id_estoque \r") +
        QStringLiteral(" left join gradedesc1 on gradedesc1.recno=grade.id_gradedesc1 \r") +
        QStringLiteral(" left join gradedesc2 on gradedesc2.recno=grade.id_gradedesc2 \r") +
        QStringLiteral(" where grademovimento.codigo=") + Aspas(codigo) + QStringLiteral(" and \r grademovimento.empresa=") + Aspas(empresa) +
        QStringLiteral(" and \r grademovimento.numero=") + Aspas(numero) + QStringLiteral(" order by gradedesc1,gradedesc2,qtde ");
    Consulta g(&Rede());
    QStringList partes;
    if (AbreSql(g, Rede(), sql) && g.ativo())
        for (g.primeiro(); !g.eof() && !g.vazio(); g.proximo())
            partes << Txt(g, u"gradedesc1") + u' ' + Txt(g, u"gradedesc2") + u'=' + Geral(Real(g, u"qtde"));
    // No rows give an empty text, which the caller tests so that it does not print empty brackets.
    return partes.join(QStringLiteral(", "));
}

}  // namespace

// Besides naming the layouts on offer, this list is consulted by PreparaNotaSimplesA4 to decide
// whether the early layout pass runs, so a layout left out of it also loses that pass.
const QStringList& LayoutsNotaSimplesA4() {
    static const QStringList l{QStringLiteral("Nota Simples A4"),
                               QStringLiteral("Nota Simples Carta"),
                               QStringLiteral("Nota Simples A4 sem Preços"),
                               QStringLiteral("Nota Simples A4 sem Preço nos Itens"),
                               QStringLiteral("Nota Simples A4 sem Código de Fábrica"),
                               QStringLiteral("Nota Simples sem Preço Formulário Customizado"),
                               kLocalizacao,
                               kLocalizacaoPreco,
                               kRestante,
                               kPrecoCusto,
                               kDolar,
                               kExpedicao,
                               kCustodia,
                               kRecibo};
    return l;
}

// Decides where the other party is looked up. A type in this list is searched among customers and
// resellers, and a type missing from it is searched among suppliers.
bool TipoNotaDeCliente(const QString& tipo) {
    static const QStringList clientes{
        QStringLiteral("Venda"),        QStringLiteral("Expedição"),         QStringLiteral("Cancelada"),
        QStringLiteral("Venda Consignada"), QStringLiteral("Locação"),       QStringLiteral("Devolução do Cliente"),
        QStringLiteral("Devolução Venda Consignada"), QStringLiteral("Orçamento"), QStringLiteral("Pré-Pedido"),
        QStringLiteral("Nova Versão"),  QStringLiteral("Saída Interna"),     QStringLiteral("Transferência Saída"),
        QStringLiteral("Perdas"),       QStringLiteral("Ordem de Serviço"),  QStringLiteral("Transportes"),
        QStringLiteral("Adesão"),       QStringLiteral("Pedido Cliente"),    QStringLiteral("Reserva"),
        QStringLiteral("Desenvolvimento")};
    return clientes.contains(tipo);
}

// Works in order: header, layout changes, scratch lines, totals, party, memo, and last the touches
// of single layouts. It returns false when a scratch table cannot be cleared; a header that is not
// found just leaves empty texts and zeros. valorDevolvido and totalRestante are read for the
// remaining-sale layout alone.
bool PreparaNotaSimplesA4(TNotaSimplesA4& n, const QString& tipoMovimento, const QString& layout,
                          const QString& empresa, const QString& numero, const QString& atencao,
                          const QString& sqlDetalhe, const QString& sqlRecPag, const QString& valorDevolvido,
                          const QString& totalRestante) {
    const QString moeda = FormProceda->Moeda;
    const bool restante = layout == kRestante;
    // This is the movement type, not the layout. A dispatch can be printed as a dispatch note or
    // as a custody note, and both share the branches that test this flag.
    const bool expedicao = tipoMovimento == u"Expedição";

    // The header: service orders and quotations of the workshop live in `os`.
    const bool daOs = numero.startsWith(QStringLiteral("OS")) || numero.startsWith(QStringLiteral("OR"));
    const QString tabela = daOs ? QStringLiteral("os") : QStringLiteral("venda");
    // Used for the grid join; the lines themselves come from the caller's sqlDetalhe. A number
    // such as "OR000123" gives `os` and OsDet, any number without the two prefixes gives `venda`
    // and VendaDet.
    const QString tabelaDetalhe = daOs ? QStringLiteral("OsDet") : QStringLiteral("VendaDet");
    n.Venda.setConexao(&Rede());
    AbreSql(n.Venda, Rede(),
            QStringLiteral("select * from ") + tabela + QStringLiteral(" where Empresa=") + Aspas(empresa) + QStringLiteral(" and numero=") +
                Aspas(numero));
    const QString dataTexto = Txt(n.Venda, u"data");
    const double descontoTotal = Real(n.Venda, u"descontototal");
    const double acrescimoTotal = Real(n.Venda, u"acrescimototal");
    const double totalDocumento = Real(n.Venda, u"total");
    const QString tipoDocumento = Txt(n.Venda, u"tipo").trimmed();
    const QString nomeParte = Txt(n.Venda, u"cliente");
    const QString observacao = Txt(n.Venda, u"observacao");

    // A layout missing from the table passes through unchanged. This has to come before the passes
    // below, which adjust components further from where these changes leave them.
    for (const AjustesLayout& l : TabelaLayouts())
        if (l.layout == layout) Aplica(n, l.ajustes);

    n.c(QStringLiteral("QrApelido")).texto = atencao;
    n.c(QStringLiteral("DataVenda")).texto = dataTexto;
    if (Variaveis) n.c(QStringLiteral("Imagem")).imagem = Variaveis->LogoEmpresa;
    n.c(QStringLiteral("QrMensagem")).texto = FormProceda->EnderecoEmpresa1;
    n.c(QStringLiteral("QrDados")).texto = FormProceda->EnderecoEmpresa2;
    n.c(QStringLiteral("EmpresaVenda")).texto = FormProceda->NomeEmpresa;

    // The layout's own pass runs now, before the party and the IPI total are
    // known (it hides the IPI total, which is written only later); it runs
    // again right before the note is laid out.
    if (LayoutsNotaSimplesA4().contains(layout) && layout != u"Nota Simples A4 sem Código de Fábrica" &&
        layout != u"Nota Simples sem Preço Formulário Customizado" && layout != kRecibo) {
        // For the remaining-sale layout this caption is replaced by "Total Devolução:" once the
        // lines are read.
        n.c(QStringLiteral("LbTotalNota")).texto = QStringLiteral("Total  da Nota ") + moeda + QStringLiteral(" :");
        n.c(QStringLiteral("LbTotalPagar")).texto = QStringLiteral("Total  a Pagar ") + moeda + QStringLiteral(" :");
        n.Monta();
    }

    // The header receives pointers to the note's own texts and image, so the data of the company
    // passed in can replace what was just taken from FormProceda.
    ControlesCabecalho cabecalho;
    cabecalho.rlNome = &n.c(QStringLiteral("EmpresaVenda")).texto;
    cabecalho.rlMensagem = &n.c(QStringLiteral("QrDados")).texto;
    cabecalho.rlDados = &n.c(QStringLiteral("QrMensagem")).texto;
    cabecalho.rlImagem = &n.c(QStringLiteral("Imagem")).imagem;
    DadosEmpresaRelatorio(empresa, cabecalho);

    const bool comPrazo = tipoMovimento == u"Orçamento" || tipoMovimento == u"Pré-Pedido" || tipoMovimento == u"Nova Versão";
    if (comPrazo) {
        // Quotations print a delivery term where other documents print the addition. The term is
        // text taken from the Lote column, so the numeric mask has to be cleared.
        n.c(QStringLiteral("QrAcrescimo")).campo = QStringLiteral("Lote");
        n.c(QStringLiteral("QrAcrescimo")).mascara.clear();
        n.c(QStringLiteral("LbAcrescimo")).texto = QStringLiteral("Prazo");
        n.c(QStringLiteral("LbItem")).visivel = n.c(QStringLiteral("QrItem")).visivel = true;
    } else {
        // The item number is not switched on here, and the code column runs from 4 to 108: the
        // width is set to 104 and the move keeps it.
        for (const char* nome : {"LbCodigo", "QrCodigo"}) {
            n.c(QLatin1String(nome)).area.setWidth(104);
            n.c(QLatin1String(nome)).area.moveLeft(4);
        }
    }

    double dolar = 1;
    if (layout == kDolar) {
        dolar = CotacaoDolar(dataTexto, QStringLiteral("N"));
        // A quotation of zero becomes 1, which keeps the division further below defined. A price
        // of 50 at a rate of 5 prints 10, and with no rate it prints 50 again.
        if (dolar == 0) dolar = 1;
    }

    // The scratch lines are this workstation's own and never journalled.
    Conexao& tmp = FormProceda->Tmp;
    Consulta& imp = n.ImpTmp;
    imp.setConexao(&tmp);
    // The scratch `lote` is also the sort key. The location layout stores the shelf there and the
    // remaining-sale layout the product group, so their lines come out ordered by those values;
    // recno keeps equal keys in the order they were added.
    const QString sqlImp = QStringLiteral("select * from vendadet order by lote,recno");
    // The open further below reports a table still missing.
    if (!AbreSql(imp, tmp, sqlImp, false) || !imp.ativo())
        static_cast<void>(ExecutaDaLista(DeclaracoesTemporarias(), "tmp\\vendadet"));
    // Closed before the tables are emptied and opened again afterwards, so the query does not keep
    // rows of the previous note.
    imp.fecha();
    // Told by LimpaTabelaTmp: a note over another's lines is no note.
    if (!LimpaTabelaTmp(QStringLiteral("vendadet"), QStringLiteral("Tmp")) ||
        !LimpaTabelaTmp(QStringLiteral("detalhe"), QStringLiteral("Tmp")))
        return false;
    AbreSql(imp, tmp, sqlImp);

    // Asked once for the whole document, so a document without any grid does not run the long join
    // for each of its lines.
    const bool comGrade =
        !ValorSql(QStringLiteral("select recno from grademovimento where empresa=") + Aspas(empresa) + QStringLiteral(" and numero=") +
                      Aspas(numero) + QStringLiteral(" and recno is not null limit 1"),
                  &Rede())
             .trimmed()
             .isEmpty();
    const bool loteNaDescricao = ConfigLocal.movimentoimprimaloteproduto;

    double peso = 0, somaItens = 0, somaIpi = 0, quantidadeItens = 0;
    Consulta linhas(&Rede());
    if (AbreSql(linhas, Rede(), sqlDetalhe) && linhas.ativo() && imp.ativo()) {
        for (linhas.primeiro(); !linhas.eof() && !linhas.vazio(); linhas.proximo()) {
            // Lines of type "R" are skipped before anything is added up, so they appear neither on
            // the page nor in the weight, the sums or the item count.
            if (Txt(linhas, u"tipo") == u"R") continue;
            const QString codigo = Txt(linhas, u"Codigo");
            const double qtde = Real(linhas, u"Qtde");
            const double precoVenda = Real(linhas, u"PrecoVenda");
            {
                // The sums take the line when its product exists under the note's company, while
                // the lookup that follows uses the line's own company and decides whether it is
                // printed. A unit weight of 2.5 and a quantity of 4 add 10 to the weight.
                const auto p = Le(QStringLiteral("select recno,peso,unidade,TipoProduto from estoque where Codigo=") + Aspas(codigo) +
                                  QStringLiteral(" and Empresa=") + Aspas(empresa));
                if (Achou(*p)) {
                    peso += Real(*p, u"peso") * qtde;
                    somaItens += Real(linhas, u"Total");
                    somaIpi += Real(linhas, u"VlIpi");
                }
            }
            // A line whose product is gone from its company is left off the note.
            const auto produto = Le(QStringLiteral("select * from estoque where codigo=") + Aspas(codigo) + QStringLiteral(" and empresa=") +
                                    Aspas(Txt(linhas, u"Empresa")));
            if (!Achou(*produto)) continue;

            // Appended only after the product has been found, so skipping a line cannot leave a
            // half-filled row. The row is stored by grava at the end of the loop body.
            imp.anexa();
            imp.define(u"numero", Txt(linhas, u"Numero"));
            imp.define(u"codigo", codigo);
            imp.define(u"descricao", Txt(linhas, u"Descricao"));
            imp.campo(u"PRECOVENDA").defineReal(precoVenda);
            imp.define(u"codigofornecedor", Txt(linhas, u"CodigoFornecedor"));

            const QString detalhada = Txt(linhas, u"Detalhada");
            QString lote;
            QString texto;
            // The first matching case sets the text, so an exchanged item is marked as such and
            // gets neither location nor lot in its description. A text that already contains
            // "[Troca]" goes on to the other cases.
            if (Txt(linhas, u"tipo") == u"X" && !detalhada.contains(QStringLiteral("[Troca]"))) {
                texto = detalhada + QStringLiteral(" [ Troca ]");
            } else if (layout == kLocalizacao) {
                texto = detalhada;
                // The location travels in the scratch `lote` column. Being filled here, it keeps
                // the line's own lot from being used further below; a product without a location
                // falls back to that lot.
                lote = Txt(*produto, u"Localizacao").left(10);
                ComponenteRelatorio& local = n.c(QStringLiteral("QrLocal"));
                local.visivel = true;
                local.area.setWidth(50);
                n.c(QStringLiteral("LbDescricao")).texto = QStringLiteral("Descrição + Localização");
                // Computed from the label and not from the row's own width, because this runs for
                // every located line. With a label of 300 the result stays 250 however many lines
                // there are.
                n.c(QStringLiteral("QrDetalhada")).area.setWidth(n.c(QStringLiteral("LbDescricao")).area.width() - 50);
            } else if (layout == kLocalizacaoPreco) {
                // The sale price comes from the product register, not from the document's line,
                // and has two decimals whatever the program's setting.
                texto = detalhada + QStringLiteral(" [ Local ") + Txt(*produto, u"Localizacao") + QStringLiteral(" ] ") +
                        QStringLiteral(" [Venda R$ ") + LinhaRecibo::Numero(Real(*produto, u"precovenda"), 2) + QStringLiteral(" ]");
            } else if (loteNaDescricao && !Txt(linhas, u"lote").trimmed().isEmpty()) {
                texto = detalhada + QStringLiteral(" Lote ") + Txt(linhas, u"lote");
            } else {
                texto = detalhada;
            }
            imp.define(u"unidade", Txt(linhas, u"Unidade"));

            double quantidade = qtde;
            double total = Real(linhas, u"Total");
            if (expedicao) {
                const double entregue = Real(linhas, u"LucroPresumido");
                // LucroPresumido holds the quantity delivered on a dispatch. With 10 sold and 4
                // delivered, the dispatch note prints 4 and the other layouts print the 6 still to
                // collect.
                quantidade = layout == kExpedicao ? entregue : qtde - entregue;
            } else if (restante) {
                n.c(QStringLiteral("LbTotalNota")).texto = QStringLiteral("Total Devolução:");
                // The group goes into the sort column, so the remaining goods are listed by
                // product group.
                lote = Txt(*produto, u"grupo");
                // The consignment returns point at the sold line through classificacaofiscal.
                const double unitario = precoVenda - Real(linhas, u"VlDesconto");
                Consulta devolucoes(&Rede());
                AbreSql(devolucoes, Rede(),
                        QStringLiteral("select recno,qtde,classificacaofiscal,reducaobase from vendadet where classificacaofiscal=") +
                            Aspas(Txt(linhas, u"recno")));
                if (devolucoes.ativo())
                    for (devolucoes.primeiro(); !devolucoes.eof() && !devolucoes.vazio(); devolucoes.proximo())
                        quantidade -= Real(devolucoes, u"Qtde");
                total = quantidade * unitario;
            }
            // Each line counts its printed quantity once, whatever the layout.
            quantidadeItens += quantidade;
            imp.campo(u"QTDE").defineReal(quantidade);
            imp.campo(u"IPI").defineReal(Real(linhas, u"Ipi"));
            double desconto = Real(linhas, u"Desconto");
            // Reached with a blank value unless a layout above filled it. For quotations this is
            // the text shown under "Prazo".
            if (lote.trimmed().isEmpty()) lote = Txt(linhas, u"Lote");
            double acrescimo = Real(linhas, u"Acrescimo");
            if (layout == kDolar) {
                n.c(QStringLiteral("LbAcrescimo")).texto = QStringLiteral("US$");
                // The addition column is reused for the price in dollars, which is why its caption
                // changes as well.
                acrescimo = precoVenda / dolar;
            }
            // The four amount columns are reused for old and new cost and old and new sale price,
            // replacing the PRECOVENDA written earlier. If the product is not found under the
            // note's company, the line keeps its own amounts.
            if (layout == kPrecoCusto) {
                const auto custo = Le(QStringLiteral("select recno,PrecoCustoAntigo,PrecoCusto,PrecoVendaAntigo,PrecoVenda from estoque where codigo=") +
                                      Aspas(codigo) + QStringLiteral(" and empresa=") + Aspas(empresa));
                if (Achou(*custo)) {
                    imp.campo(u"PRECOVENDA").defineReal(Real(*custo, u"PrecoCustoAntigo"));
                    desconto = Real(*custo, u"PrecoCusto");
                    acrescimo = Real(*custo, u"PrecoVendaAntigo");
                    total = Real(*custo, u"PrecoVenda");
                }
            }
            imp.campo(u"DESCONTO").defineReal(desconto);
            imp.campo(u"ACRESCIMO").defineReal(acrescimo);
            imp.campo(u"TOTAL").defineReal(total);
            imp.define(u"lote", lote.left(10));
            // The grid is added after the layout has chosen the description, so it follows the
            // location or lot. The carriage return puts it on a line of its own, as in "Camisa"
            // followed by "[P AZUL=2]".
            if (comGrade) {
                const QString grade = GradeDoItem(tabelaDetalhe, codigo, empresa, numero);
                if (!grade.trimmed().isEmpty()) texto += QStringLiteral("\r[") + grade + u']';
            }
            imp.define(u"DETALHADA", texto);
            imp.grava();
        }
    }
    if (restante) {
        // The caller's figures replace the sum of the lines: the items' total shows what was
        // returned and Liquido what remains. The totals block below leaves Liquido alone for this
        // layout.
        somaItens = TextoParaFloat(valorDevolvido);
        n.c(QStringLiteral("Liquido")).texto = Dinheiro(TextoParaFloat(totalRestante));
        // The print's own copy of the lines: a failure only leaves the
        // returned lines on the page with no quantity, so it is logged.
        if (!ExecutaSqlTmpLocal(QStringLiteral("delete from vendadet where qtde=0 or qtde is null"), false, false))
            RegistraLog(QStringLiteral("Impressão"),
                        QStringLiteral("linhas devolvidas não retiradas da nota: ") + FormProceda->Tmp.erro().mensagem);
        // The rows were deleted by a separate statement, so the open query has to be read again
        // before it is printed. An item with 5 sold and 5 returned is one of those removed.
        imp.atualiza();
    }
    imp.primeiro();
    // The sum of the printed quantities, not the number of lines: two lines of 2 and 3 give "5".
    n.c(QStringLiteral("QtdeItens")).texto = Geral(quantidadeItens);

    // Without IPI its column is dropped and the neighbours are spread over the space. The "Visto"
    // form is left out because there the same column is the "Produzido" space to fill in by hand.
    if (!(somaIpi != 0) && n.c(QStringLiteral("LbPagar")).texto != u"Visto") {
        Esconde(n, {"LbIPI", "QrIpi", "Linha03"});
        for (const char* nome : {"LbQtde", "QrQtde"}) n.c(QLatin1String(nome)).area.setWidth(51);
        for (const char* nome : {"LbPrecoVenda", "QrPrecoVenda"}) {
            n.c(QLatin1String(nome)).area.setWidth(70);
            n.c(QLatin1String(nome)).area.moveLeft(512);
        }
        // Read after the label got its new width, so the rule falls 3 units past the column's new
        // right edge: a label at 400 puts it at 400 + 51 + 3 = 454.
        const QRectF qtde = n.c(QStringLiteral("LbQtde")).area;
        n.c(QStringLiteral("Linha04")).area.moveLeft(qtde.left() + qtde.width() + 3);
    }
    // A zero weight leaves the label and the value as the template defines them.
    if (peso > 0) {
        n.c(QStringLiteral("LbPeso")).visivel = n.c(QStringLiteral("QrPEso")).visivel = true;
        n.c(QStringLiteral("QrPEso")).texto = Geral(peso);
    }
    // The general title goes in first because the transport note and the receipt replace it
    // further down.
    n.c(QStringLiteral("QrTipoNota")).texto = FormProceda->TituloNotaA4;

    // The party block.
    QString referencia;
    n.Cliente.setConexao(&Rede());
    if (TipoNotaDeCliente(tipoMovimento)) {
        if (tipoMovimento == u"Transportes") n.c(QStringLiteral("QrTipoNota")).texto = QStringLiteral("Nota de Transporte");
        // The prospect table is queried for quotations alone, since the test stops at the movement
        // type otherwise. A name found there takes precedence over a customer of the same name.
        const bool prospecto = tipoMovimento == u"Orçamento" &&
                               Achou(*Le(QStringLiteral("select recno from clipot where Fantasia=") + Aspas(nomeParte)));
        if (prospecto) {
            AbreSql(n.Cliente, Rede(), QStringLiteral("select * from clipot where fantasia=") + Aspas(nomeParte));
        } else {
            // A name missing from `cliente` is searched in `revenda`. If it is there neither,
            // n.Cliente stays without a row and the address is not written.
            const bool cliente = Achou(*Le(QStringLiteral("select recno from cliente where fantasia=") + Aspas(nomeParte)));
            AbreSql(n.Cliente, Rede(),
                    QStringLiteral("select * from ") + (cliente ? QStringLiteral("cliente") : QStringLiteral("revenda")) +
                        QStringLiteral(" where fantasia=") + Aspas(nomeParte));
            if (Achou(n.Cliente)) {
                // Simplifying removes the gaps left by empty parts: "Rua", "das Flores" and "12"
                // give "Rua das Flores 12", and without the first part the text starts at "das".
                n.c(QStringLiteral("Endereco")).texto =
                    (Txt(n.Cliente, u"logradouro") + u' ' + Txt(n.Cliente, u"endereco") + u' ' + Txt(n.Cliente, u"numero")).simplified();
                referencia = Txt(n.Cliente, u"referencia");
                n.c(QStringLiteral("QrReferencia")).texto = referencia;
            }
        }
    } else {
        AbreSql(n.Cliente, Rede(), QStringLiteral("select * from fornec where fantasia=") + Aspas(nomeParte));
        if (layout == kPrecoCusto) {
            // The captions for old and new prices are applied to supplier documents, after the
            // line loop has filled the matching columns.
            Aplica(n, AjustesPrecoCustoFornecedor());
            n.c(QStringLiteral("LbPrecoVenda")).texto = moeda + QStringLiteral(" Custo");
        }
    }

    QString memo;
    if (!expedicao) {
        n.c(QStringLiteral("Soma")).texto = Dinheiro(somaItens);
        // One pair of components serves both the discount and the addition, so it is hidden first
        // and shown again when there is an amount. A discount wins when the header has both; with
        // no discount and an addition of 15 the label becomes "Acréscimo:".
        n.c(QStringLiteral("Desconto")).visivel = n.c(QStringLiteral("LbOutrosDescontos")).visivel = false;
        if (descontoTotal > 0) {
            n.c(QStringLiteral("Desconto")).texto = Dinheiro(descontoTotal);
            n.c(QStringLiteral("Desconto")).visivel = n.c(QStringLiteral("LbOutrosDescontos")).visivel = true;
        } else if (acrescimoTotal > 0) {
            n.c(QStringLiteral("Desconto")).texto = Dinheiro(acrescimoTotal);
            n.c(QStringLiteral("Desconto")).visivel = n.c(QStringLiteral("LbOutrosDescontos")).visivel = true;
            n.c(QStringLiteral("LbOutrosDescontos")).texto = QStringLiteral("Acréscimo:");
        }
        if (!restante) n.c(QStringLiteral("Liquido")).texto = Dinheiro(totalDocumento);
        n.c(QStringLiteral("Ipi")).texto = Dinheiro(somaIpi);
        // The shared MemoApoio is left holding this note's payment lines, observation and
        // reference point. The receipt text added further down goes to the printed memo and not to
        // this list.
        FormProceda->MemoApoio.clear();
        // Passes the type code read from the header, because the rules for choosing finance rows
        // work on codes and not on the movement's name.
        QStringList linhasMemo = LinhasParcelas(sqlRecPag, tipoDocumento, moeda);
        if (!observacao.trimmed().isEmpty()) linhasMemo << observacao;
        if (ConfigGlobal.referenciarodape && !referencia.trimmed().isEmpty())
            linhasMemo << QStringLiteral("Ponto Referência:") + referencia;
        FormProceda->MemoApoio = linhasMemo;
        memo = linhasMemo.join(QStringLiteral("\n"));
    } else if (layout == kExpedicao) {
        memo = QStringLiteral("Confirmo Recebimento de Todas as Mercadorias acima citadas.");
    } else {
        // Reached by a dispatch in any layout other than the dispatch note, so the custody wording
        // is the default for this movement type.
        memo = QStringLiteral("As Mercadorias Relacionadas nesta nota de Custódia devem ser Retiradas no prazo máximo de 5 dias. ") +
               QStringLiteral("\r\n") +
               QStringLiteral("Atenção: O extravio desta Nota de Custódia impossibilitará a Retirada dos Materiais acima.");
    }

    // Has to follow the totals and the memo: it blanks fields they have just written and appends
    // its own text to the payment lines.
    if (layout == kRecibo) {
        n.c(QStringLiteral("Numero")).visivel = false;
        ComponenteRelatorio& titulo = n.c(QStringLiteral("QrTipoNota"));
        titulo.texto = QStringLiteral("RECIBO");
        titulo.area.setHeight(40);
        titulo.pontos = 20;
        Esconde(n, {"LbEmpresa", "Empresa", "LbData", "DataVenda", "LbNF", "QrNf"});
        const QString traco(92, u'-');
        QStringList recibo{QStringLiteral(" Valor deste Recibo"), traco,
                           Dinheiro(totalDocumento) + QStringLiteral(" -  ") + ValorPorExtenso(totalDocumento), traco,
                           QStringLiteral("Este Recibo foi feito em duas vias de igual teor."), QString(),
                           QStringLiteral("Servindo assim como comprovante de quitação.")};
        memo = memo.isEmpty() ? recibo.join(u'\n') : memo + u'\n' + recibo.join(u'\n');
        // A fixed-width font gives the 92-dash rules and the text lines above them a predictable
        // length.
        n.c(QStringLiteral("QrMemo1")).fonte = QStringLiteral("Monospace");
        for (const char* nome : {"LbTotalNota", "QrItens", "QtdeItens", "QrResponsavel", "Soma", "Desconto"})
            n.c(QLatin1String(nome)).texto.clear();
        Esconde(n, {"LbOutrosDescontos", "QrVendedor"});
        // Written again because the totals block skips dispatches, and a receipt must show the
        // document's total in either case.
        n.c(QStringLiteral("Liquido")).texto = Dinheiro(totalDocumento);
    }
    n.c(QStringLiteral("QrMemo1")).texto = memo;

    if (tipoMovimento == u"Orçamento" && layout == u"Nota Simples A4 sem Preço nos Itens") {
        Aplica(n, AjustesOrcamentoSemPrecoItens());
        ComponenteRelatorio& d = n.c(QStringLiteral("QrDetalhada"));
        // The description takes twice its width, for example 200 becomes 400, using room freed by
        // the hidden price columns. The list applied just before does not touch this component, so
        // the base is the width left by the earlier steps.
        d.area.setWidth(d.area.width() * 2);
    }
    if (tipoMovimento == u"Venda Consignada") {
        const auto retorno = Le(QStringLiteral("select dataretorno from ") + tabela + QStringLiteral(" where recno=") +
                                Aspas(Txt(n.Venda, u"recno")));
        const QString data = Txt(*retorno, u"dataretorno");
        // Without a return date the template's own text stays in place.
        if (!data.trimmed().isEmpty())
            n.c(QStringLiteral("QrDataVisto")).texto = QStringLiteral("Data Retorno:") + data + QStringLiteral(" Recebimento:___/___/___");
    }
    return true;
}

namespace {

// Keeps the note inside the form, so the components and queries the runner reads live exactly as
// long as the form does. That is why the form is created on the heap and not as a local variable.
template <class Nota>
struct FormNota : FormRelatorio {
    Nota nota;
};

// What the runner does with the note for the caller's letter.
void Executa(FormRelatorio* form, Relatorio& r, const QString& encerra, const QString& nomeImagens) {
    // The letter feeds two arguments: "S" gives "S" with mode "V", "P" gives "N" with mode "P",
    // and anything else gives "N" with mode "V".
    const QString modo = encerra == u"P" ? QStringLiteral("P") : QStringLiteral("V");
    VisualizarRelatorioFortes(form, r, encerra == u"S" ? QStringLiteral("S") : QStringLiteral("N"), true, modo, 1, QStringLiteral("N"),
                              nomeImagens);
}

// The short path for the "Pet" system: the report reads the document's header, lines and customer
// directly from the network connection, with no scratch table and no layout changes.
void ImprimeNotaPet(const QString& empresa, const QString& numero, const QString& encerra, const QString& nomeImagens,
                    const QString& formatoPreco) {
    auto* form = new FormNota<TNotaNovaA4>;
    TNotaNovaA4& n = form->nota;
    n.c(QStringLiteral("QrPrecoVenda")).mascara = formatoPreco;
    ControlesCabecalho cabecalho;
    cabecalho.rlNome = &n.c(QStringLiteral("EmpresaVenda")).texto;
    cabecalho.rlMensagem = &n.c(QStringLiteral("QrDados")).texto;
    cabecalho.rlDados = &n.c(QStringLiteral("QrMensagem")).texto;
    cabecalho.rlImagem = &n.c(QStringLiteral("Imagem")).imagem;
    DadosEmpresaRelatorio(empresa, cabecalho);
    // Must follow the company header, which supplies the image being copied. A template without a
    // footer image is accepted and simply gets none.
    if (!ConfigAtiva(QStringLiteral("peta4logo")))
        if (ComponenteRelatorio* rodape = n.relatorio.componente(u"ImagemRodape")) rodape->imagem = n.c(QStringLiteral("Imagem")).imagem;
    // Service orders are in `os`; any other number is a sale of the counter.
    const bool daOs = numero.startsWith(QStringLiteral("OS"));
    const QString cabecalhoTabela = daOs ? QStringLiteral("os") : QStringLiteral("venda");
    const QString detalheTabela = daOs ? QStringLiteral("osdet") : QStringLiteral("vendadet");
    const QString filtro = QStringLiteral(" where numero=") + Aspas(numero) + QStringLiteral(" and Empresa=") + Aspas(empresa);
    // The customer's name is read on its own first, because the customer query needs it before the
    // header query is opened.
    const QString cliente = ValorSql(QStringLiteral("select cliente from ") + cabecalhoTabela + filtro, &Rede());
    for (Consulta* q : {&n.Cliente, &n.VendaDet, &n.Venda}) q->setConexao(&Rede());
    AbreSql(n.Cliente, Rede(), QStringLiteral("select * from cliente where fantasia=") + Aspas(cliente));
    AbreSql(n.VendaDet, Rede(), QStringLiteral("select * from ") + detalheTabela + filtro);
    AbreSql(n.Venda, Rede(), QStringLiteral("select * from ") + cabecalhoTabela + filtro);
    Executa(form, n.relatorio, encerra, nomeImagens);
}

}  // namespace

// The wait cursor covers both the preparation and the run. The parameters from sqlDetalhe to
// atencao are passed to the preparation as they come, so their statements must already be
// complete.
void ImprimeNotaSimplesA4(const QString& tipoMovimento, const QString& layout, const QString& empresa, const QString& numero,
                          const QString& sistemaAtivo, const QString& sqlDetalhe, const QString& sqlRecPag,
                          const QString& qtConsignacaoDevolvida, const QString& vlConsignacaoTotal, const QString& atencao,
                          const QString& encerra, const QString& nomeImagens, const QString& formatoPreco) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Its destructor restores the cursor on both early returns, at the normal end and when an
    // exception leaves the function.
    struct Cursor {
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    if (layout == u"Nota Simples A4" && sistemaAtivo == u"Pet") {
        ImprimeNotaPet(empresa, numero, encerra, nomeImagens, formatoPreco);
        return;
    }
    auto* form = new FormNota<TNotaSimplesA4>;
    TNotaSimplesA4& n = form->nota;
    // An empty format keeps the mask that the template gives the price column.
    if (!formatoPreco.isEmpty()) n.c(QStringLiteral("QrPrecoVenda")).mascara = formatoPreco;
    // The two consignment values arrive under other names: the first is read as the amount
    // returned and the second as the total remaining.
    if (!PreparaNotaSimplesA4(n, tipoMovimento, layout, empresa, numero, atencao, sqlDetalhe, sqlRecPag,
                              qtConsignacaoDevolvida, vlConsignacaoTotal)) {
        // The form has not reached the runner at this point, so it is freed here. After Executa
        // this function no longer touches it.
        delete form;  // what failed has been told
        return;
    }
    Executa(form, n.relatorio, encerra, nomeImagens);
}

void RegistraNotaSimplesA4() {
    // A printing routine, not a screen: the registry's form is a bare
    // holder, freed once the note has been handed to the runner.
    RegistraFormulario(QStringLiteral("TNotaSimplesA4"), [] { return new QWidget; });
    RegistraEntrada(QStringLiteral("TNotaSimplesA4"), QStringLiteral("ImprimeNotaSimplesA4"), [](QWidget* f, const PedidoEntrada& p) {
        const QStringList& a = p.argumentos;
        // Deletion waits for the event loop, so the holder is still valid while this handler runs,
        // and nothing below uses it.
        f->deleteLater();
        // The arguments are positional and must stay in the order of the function's parameters. A
        // short list is accepted, since value gives an empty string past the end: with twelve
        // arguments the price format is empty and the template's mask is kept.
        ImprimeNotaSimplesA4(a.value(0), a.value(1), a.value(2), a.value(3), a.value(4), a.value(5), a.value(6), a.value(7), a.value(8),
                             a.value(9), a.value(10), a.value(11), a.value(12));
    });
}
