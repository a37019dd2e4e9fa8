/*
 * Works out the tax and import cost of one document line, and from it the product's cost price and
 * profit. MostraImposto loads the line, its product and its header, spreads the header's charges
 * over the line and saves it; it has to run before the other methods, which use the rows and
 * prices it leaves in the object. Calcula derives the figures from the open line and the price in
 * precoVenda, which Recalcular and AtualizarPreco can change. Saving goes through Grava into the
 * handler set in the constructor, which stores the total and the product's cost together.
 */
#include "movement/CustoImpostos.h"

#include "common/GravacaoPropria.h"
#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "movement/CamposConsulta.h"
#include "platform/db/Conexao.h"
#include "platform/db/Transacao.h"
#include "platform/sys/Apresentador.h"

#include <cmath>

using campos::N;
using campos::T;

// A row added here is more than a label: MostraImposto copies its column from the product and
// Calcula adds its amount to the total.
const std::vector<TaxaCusto>& TaxasCusto() {
    static const std::vector<TaxaCusto> v{
        {u"icms", u"RsIcms", u"% Icms", u""},
        {u"reducaobase", u"RsReducaobase", u"% Redução icms", u""},
        {u"mva", u"RsMva", u"MVA", u""},
        {u"iss", u"RsIss", u"ISS", u""},
        {u"pis", u"RsPis", u"PIS", u""},
        {u"cofins", u"RsCofins", u"Cofins", u""},
        {u"reducaoicmssubstituicao", u"Rsreducaoicmssubstituicao", u"% red Icms subs", u""},
        {u"ipi", u"RsIpi", u"IPI %", u""},
        {u"irpj", u"RsIrpj", u"IRPJ", u""},
        {u"suframa", u"RsSuframa", u"Suframa", u"Lb_Suframa"},
        {u"cssl", u"RsCssl", u"CSSL", u"Lb_Cssl"},
        {u"uea", u"RsUea", u"UEA", u"Lb_Uea"},
        {u"fmpes", u"RsFmpes", u"% FMPES", u"Lb_Fmpes"},
        {u"creditoestimulo", u"RsCreditoEstimulo", u"% Créd estímulo", u"Lb_CreditoEstimulo"},
        {u"imp_fti", u"RsFti", u"% FTI", u"Lb_Fti"},
        {u"imp_ext01", u"RsExtra1", u"% Extra 1", u"Lb_Ext01"},
        {u"imp_ext02", u"RsExtra2", u"% Extra 2", u"Lb_Ext02"},
        {u"imp_ext03", u"RsExtra3", u"% Extra3", u"Lb_Ext03"},
        {u"imp_ext04", u"RsExtra4", u"% Extra 4", u"Lb_Ext04"},
    };
    return v;
}

// Order matters for the first seven rows, because Calcula searches just those, from the top, for
// the charge behind perRateio. The two column names differ in the freight row alone.
const std::vector<RateioCusto>& RateiosCusto() {
    static const std::vector<RateioCusto> v{
        {u"imp_frete", u"frete", u"Frete ratiado", u""},
        {u"imp_siscomex", u"imp_siscomex", u"% Siscomex", u"Lb_Siscomex"},
        {u"imp_seguro", u"imp_seguro", u"% Seguro", u"Lb_Seguro"},
        {u"imp_li", u"imp_li", u"% LI", u"Lb_Li"},
        {u"imp_armazenagem", u"imp_armazenagem", u"% Armazenagem", u"Lb_Armazenagem"},
        {u"imp_tfc", u"imp_tfc", u"% TFC", u"Lb_Tfc"},
        {u"imp_gru", u"imp_gru", u"% GRU", u"Lb_Gru"},
        {u"imp_juroscartacredito", u"imp_juroscartacredito", u"% Jur carta créd", u"Lb_JurosCartaCredito"},
        {u"imp_diferfreteinternacional", u"imp_diferfreteinternacional", u"% Dif frete inter", u"Lb_DiferFreteinternacional"},
        {u"imp_fininp", u"imp_fininp", u"% FININP", u"Lb_Fininp"},
        {u"imp_transportelocal", u"imp_transportelocal", u"% Transp local", u"Lb_TransporteLocal"},
        {u"imp_desembaracoaduaneiro", u"imp_desembaracoaduaneiro", u"% Desenbaraço", u"Lb_DesembaracoAduaneiro"},
        {u"imp_ext05", u"imp_ext05", u"% Extra 5", u"Lb_Ext05"},
        {u"imp_ext06", u"imp_ext06", u"% Extra 6", u"Lb_Ext06"},
        {u"imp_ext07", u"imp_ext07", u"% Extra 7", u"Lb_Ext07"},
        {u"imp_ext08", u"imp_ext08", u"% Extra 8", u"Lb_Ext08"},
    };
    return v;
}

namespace {

// FormProceda must exist before a CustoImpostos is built, since the constructor takes the address
// of its connection for the three queries.
Conexao& rede() { return FormProceda->ZelvarRede; }

// An empty result counts as failure, just like a statement that did not open.
bool Abre(Consulta& q, const QString& sql) { return AbreSql(q, rede(), sql) && q.ativo() && !q.vazio(); }

// A column the query does not carry is skipped, so the tables may list charges that a database
// lacks.
void Define(Consulta& q, const char16_t* campo, double v) {
    if (q.temCampo(campo)) q.campo(campo).defineReal(v);
}

}  // namespace

// The handler keeps a pointer to this object, so the object has to stay where it is while VendaDet
// can still post.
CustoImpostos::CustoImpostos() : VendaDet(&rede()), Estoque(&rede()), Venda(&rede()) {
    // The line is written by its changed columns, with the product's cost
    // price, in one unit; the dataset's own post is dropped.
    VendaDet.eventos().antesGravar = [this](Consulta& l) {
        const double total = Calcula().totalImposto;
        const double custo = precoCompra + total;
        Define(l, u"TotalImposto", total);
        // The callback answers with the line's recno on success and an empty string when a
        // statement or the commit fails. Returning early leaves the transaction unconfirmed, so
        // the product's cost is not kept without the line's changes.
        GravaPorConta(l, [&] {
            const QString recno = T(l, u"recno");
            Transacao t(rede());
            if (!recnoProduto.isEmpty() &&
                !ExecutaSql(QStringLiteral("update estoque set precocusto=") + FloatSql(custo) + QStringLiteral(" where recno=") +
                            Aspas(recnoProduto)))
                return QString();
            if (!GravaAlteracoes(l, QStringLiteral("vendadet"), recno)) return QString();
            return t.confirma() ? recno : QString();
        });
        // Ends the dataset's own post after the line has been written above; Grava catches this
        // abort.
        AbortaSilenciosamente();
    };
}

bool CustoImpostos::MostraImposto(const QString& recnoLinha, const QString& recnoCabecalho,
                                  const QString& totalMercadoria) {
    if (!Abre(VendaDet, QStringLiteral("select * from vendadet where  recno=") + Aspas(recnoLinha))) return false;
    // A missing product or header does not stop the run: prices then count as zero, no rates are
    // copied and the header's charges are zero.
    Abre(Estoque, QStringLiteral("select * from estoque where  codigo=") + Aspas(T(VendaDet, u"codigo")) +
                      QStringLiteral(" and  empresa=") + Aspas(T(VendaDet, u"empresa")));
    Abre(Venda, QStringLiteral("select * from venda where  recno=") + Aspas(recnoCabecalho));
    recnoProduto = Estoque.ativo() && !Estoque.vazio() ? T(Estoque, u"recno") : QString();
    VendaDet.edita();
    // The related quantity takes precedence as divisor; the line's own quantity serves when it is
    // zero.
    const double relacionada = N(VendaDet, u"qtderelacionada");
    const double divisor = relacionada != 0 ? relacionada : N(VendaDet, u"qtde");
    const double mercadoria = TextoParaFloat(QString(totalMercadoria).replace(u'.', u','));
    const double linha = N(VendaDet, u"total");
    // Shares are per unit and replaced at every opening. With a charge of 500, a line of 200 in
    // merchandise of 1000 and a quantity of 4, the line bears 20%, or 100, and each unit 25.
    for (const RateioCusto& r : RateiosCusto()) {
        const double cobranca = Venda.ativo() && !Venda.vazio() ? N(Venda, r.cabecalho) : 0;
        // A merchandise total or a quantity of zero leaves no share to compute.
        const double parte = mercadoria != 0 && divisor != 0 ? cobranca / 100 * (linha * 100 / mercadoria) / divisor : 0;
        Define(VendaDet, r.coluna, parte);
    }
    precoCompra = recnoProduto.isEmpty() ? 0 : N(Estoque, u"precocompra");
    precoVendaAtual = recnoProduto.isEmpty() ? 0 : N(Estoque, u"precovenda");
    precoVenda = precoVendaAtual;
    // An empty TotalImposto marks a line not yet costed, which takes its rates from the product.
    // The save below fills that field, so later openings keep the rates stored on the line.
    const Campo total = VendaDet.campoSeExiste(u"TotalImposto");
    if ((!total.valido() || total.isNull()) && !recnoProduto.isEmpty())
        for (const TaxaCusto& t : TaxasCusto())
            if (Estoque.temCampo(t.coluna)) Define(VendaDet, t.coluna, N(Estoque, t.coluna));
    return Grava();
}

QString CustoImpostos::Titulo() const {
    return QStringLiteral(" Custos de impostos de [") + T(VendaDet, u"codigo") + QStringLiteral(" - ") +
           T(VendaDet, u"descricao") + u']';
}

// Changes nothing, so it can run both for display and inside the save handler.
CalculoCusto CustoImpostos::Calcula() const {
    CalculoCusto c;
    double soma = N(VendaDet, u"valorfrete");
    for (const TaxaCusto& t : TaxasCusto()) {
        // Rates are percentages of precoVenda, rounded to four decimals before they are summed:
        // 1.65% of 19.99 gives 0.329835, kept as 0.3298.
        const double v = std::round(N(VendaDet, t.coluna) * precoVenda / 100 * 10000) / 10000;
        c.dinheiro.insert(QString::fromUtf16(t.dinheiro), v);
        soma += v;
    }
    for (const RateioCusto& r : RateiosCusto()) soma += N(VendaDet, r.coluna);
    // The share is told against the first of the first seven charges the header carries.
    const auto& rateios = RateiosCusto();
    for (size_t i = 0; i < 7 && i < rateios.size(); ++i) {
        const double cobranca = Venda.ativo() && !Venda.vazio() ? N(Venda, rateios[i].cabecalho) : 0;
        if (cobranca > 0) {
            // Continuing the example of 25 per unit from a charge of 500, this gives 5%.
            c.perRateio = N(VendaDet, rateios[i].coluna) * 100 / cobranca;
            break;
        }
    }
    c.totalImposto = soma;
    if (precoCompra > 0) {
        c.lucroRs = precoVenda - (c.totalImposto + precoCompra);
        // Profit is measured against full cost, not the selling price: price 200, purchase 100 and
        // taxes 60 leave 40, which is 25% of 160. The purchase price above zero also keeps the
        // usual divisor from being zero.
        c.lucroPer = c.lucroRs / (precoCompra + c.totalImposto) * 100;
    } else {
        c.aviso = QStringLiteral("Impossível calcular lucro pois não tem preço de compra...");
    }
    if (c.lucroRs < 0) c.aviso = QStringLiteral("Atenção lucro negativo...");
    return c;
}

// Zero keeps the price last used. A trial price stays in precoVenda, so the next save computes its
// total and cost from it, although the product's selling price is untouched.
CalculoCusto CustoImpostos::Recalcular(double precoTeste) {
    if (precoTeste != 0) precoVenda = precoTeste;
    return Calcula();
}

bool CustoImpostos::AtualizarPreco(double precoTeste) {
    if (precoTeste <= 0) {
        Mensagem(UsuarioLogado + QStringLiteral(" preço de venda não pode ser menor ou igual a zero."),
                 QStringLiteral("Atenção !!!"), QStringLiteral("OK"));
        return false;
    }
    // This cost still rests on the price held before the change. The Grava at the end runs the
    // handler with precoVenda already updated and writes the cost again.
    const double custo = precoCompra + Calcula().totalImposto;
    if (!ExecutaSql(QStringLiteral("update estoque set precovenda=") + FloatSql(precoTeste) + QStringLiteral(" where recno=") +
                    Aspas(recnoProduto))) return false;  // shown by the executor;
    if (!ExecutaSql(QStringLiteral("update estoque set precocusto=") + FloatSql(custo) + QStringLiteral(" where recno=") +
                    Aspas(recnoProduto))) return false;  // shown by the executor;
    Estoque.atualiza();
    precoVenda = precoVendaAtual = precoTeste;
    Mensagem(UsuarioLogado + QStringLiteral(" preço atualizado com sucesso."), QStringLiteral("Sucesso !!!"),
             QStringLiteral("OK"));
    return Grava();
}

// Posts pending edits, then reopens the line for editing, so the next call has something to post.
// The silent abort is the normal end of a post here, hence the empty catch; true means that a line
// is open again.
bool CustoImpostos::Grava() {
    if (VendaDet.estado() != EstadoConsulta::Navegacao) {
        try {
            VendaDet.grava();
        } catch (const AbortoSilencioso&) {
        }
    }
    if (!VendaDet.ativo() || VendaDet.vazio()) return false;
    VendaDet.edita();
    return true;
}
