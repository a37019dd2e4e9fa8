// Prices, margins, costs and commissions of the product row.  A set-text
// rule runs when the user types the column (it decides what is stored); a
// validate rule runs whenever a value is stored, typed or computed, so a
// value computed here and stored into another column fires that column's
// validate rule but not its set-text rule.
#include "core/Direitos.h"
#include "platform/sys/Apresentador.h"
#include "products/EstDb.h"
#include "products/EstDbInterno.h"
#include "schema/CarregaConfiguracao.h"

#include <memory>

using namespace estdb;

namespace {

// Asked by the text rules of purchase, cost and sale price. A yes recomputes margemlucro from the
// prices; a no keeps the margin. The typed price is stored either way.
const QString PerguntaMargem = QStringLiteral(", deseja que recalcule o valor da margem de lucro ? ");

// Decides which way the margin works. In this module it is a share of the sale price and gives the
// cost: sale 200 with margin 25 gives 200 - 50 = 150. Elsewhere it is added on the base and gives
// the sale price: base 200 with margin 25 gives 250 (without the IPI option).
bool ModuloQuenlo() { return NomeModulo.compare(QLatin1String("QUENLO"), Qt::CaseInsensitive) == 0; }

// The margin of a price over a base, in percent.
double Margem(double preco, double base) { return Arredonda((preco * 100 - base * 100) / base); }

}  // namespace

// Holds references, not copies. The shared pointer caught by the field rules keeps this struct
// alive, but not the TEstoqueArquivos and its Estoque behind it, so no rule may run once that
// object is gone.
struct RegrasPrecosEstoque {
    TEstoqueArquivos& m;
    Consulta& e;

    // The rights of typed prices, only while editing (an insert is free).
    void direitos(const QString& coluna) {
        if (e.estado() != EstadoConsulta::Edicao) return;
        // The cost columns ask for two rights: the general price right and their own. Someone with
        // estalterarprecocusto but without estalterarpreco is still refused.
        bool pode = TemDireito(QStringLiteral("estalterarpreco"));
        if (coluna == QLatin1String("precocusto")) pode = pode && TemDireito(QStringLiteral("estalterarprecocusto"));
        else if (coluna == QLatin1String("customedio")) pode = pode && TemDireito(QStringLiteral("estalterarcustomedio"));
        if (!pode)
            m.recusa(QStringLiteral(" você não tem direito a alterar esse campo !!!"), QString(), PaginasEstoque::Complementar,
                     coluna);
    }

    // The sale price a margin gives over the base (the larger of cost and purchase price).
    double precoDaMargem() const {
        // Taking the larger of the two keeps the sale price from being built on the lower one:
        // cost 80, purchase price 100 and margin 25 give base 100 and, without the IPI option,
        // 125.
        const double base = MaiorNumero(Texto(e, u"precocusto"), Texto(e, u"precocompra"));
        const double margem = Numero(e, u"margemlucro");
        if (m.opcoes.EstoqueLucroIpi) return Arredonda(base + base * margem / 100 + margem * Numero(e, u"ipi") / 100);
        return Arredonda(base + base * margem / 100);
    }

    void precoCompraTexto(Campo c, const QString& t) {
        direitos(QStringLiteral("precocompra"));
        const double novo = NumeroDigitado(t);
        // c still holds the old purchase price here, so the margin is offered for a change of
        // price, not for the first one typed. Sale price 150 and a typed 100 give (15000 - 10000)
        // / 100 = 50. The new margin is stored from code, so margemTexto does not run and the sale
        // price stays.
        if (novo > 0 && Numero(e, u"precovenda") > 0 && c.comoReal() > 0 && PerguntaSim(PerguntaMargem, TituloAtencao))
            e.campo(u"margemlucro").defineReal(Margem(Numero(e, u"precovenda"), novo));
        DefineNumeroDigitado(c, t);
        m.AlterouPrecoCompra = true;
    }
    void precoCompraValida(Campo c) {
        // On an insert with cost 0, margin 30 and purchase price 100, the cost becomes 100, which
        // runs precoCustoValida for the minimum price, and then the sale price becomes 130
        // (without the IPI option). In edit mode this rule leaves the sale price alone.
        if (Numero(e, u"precocusto") == 0.0 && c.comoReal() > 0) e.campo(u"precocusto").defineReal(c.comoReal());
        if (e.estado() == EstadoConsulta::Insercao && Numero(e, u"margemlucro") > 0 && c.comoReal() > 0)
            e.campo(u"precovenda").defineReal(precoDaMargem());
    }

    void precoCustoTexto(Campo c, const QString& t) {
        direitos(QStringLiteral("precocusto"));
        const double novo = NumeroDigitado(t);
        const double antigo = c.comoReal();
        if (novo > 0 && Numero(e, u"precovenda") > 0 && antigo > 0 && PerguntaSim(PerguntaMargem, TituloAtencao))
            e.campo(u"margemlucro").defineReal(Margem(Numero(e, u"precovenda"), novo));
        // Keeps the cost being replaced: 80 changed to 100 stores 80. Typing the same value or 0
        // leaves precocustoantigo as it was. antigo has to be read before DefineNumeroDigitado,
        // which overwrites the field.
        if (novo != antigo && novo != 0.0) e.campo(u"precocustoantigo").defineReal(antigo);
        DefineNumeroDigitado(c, t);
        m.AlterouPrecoCusto = true;
    }
    void precoCustoValida(Campo c) {
        // The minimum price stays as computed: it is not rounded.
        if (ConfigGlobal.PercentualMenorPreco > 0)
            e.campo(u"precominimo").defineReal(c.comoReal() + c.comoReal() * ConfigGlobal.PercentualMenorPreco / 100);
    }

    void precoVendaTexto(Campo c, const QString& t) {
        direitos(QStringLiteral("precovenda"));
        const double novo = NumeroDigitado(t);
        if (novo > 0) {
            const double custo = Numero(e, u"precocusto"), compra = Numero(e, u"precocompra");
            // The cost is the base when there is one, the purchase price otherwise. The test
            // before the question makes sure that the chosen base is above 0, since Margem divides
            // by it.
            if ((custo > 0 || compra > 0) && PerguntaSim(PerguntaMargem, TituloAtencao))
                e.campo(u"margemlucro").defineReal(custo > 0 ? Margem(novo, custo) : Margem(novo, compra));
            const double antigo = c.comoReal();
            if (novo != antigo) e.campo(u"precovendaantigo").defineReal(antigo);
        }
        DefineNumeroDigitado(c, t);
        m.AlterouPrecoVenda = true;
    }
    void precoVendaValida(Campo c) {
        if (c.comoReal() < 0) {
            Mensagem(QStringLiteral("Não são permitidos valores negativos !!!"), TituloAtencao, ErroTipo, 0, CorVermelha);
            if (m.tela.FocaControle) m.tela.FocaControle(PaginasEstoque::Complementar, QStringLiteral("precovenda"));
            AbortaSilenciosamente();
        }
        const double margem = Numero(e, u"margemlucro");
        // A sale price of 200 with margin 25 stores 150 in both cost and purchase price. They are
        // stored from code, so their validate rules run, while their text rules and the margin
        // question do not.
        if (ModuloQuenlo() && margem > 0 && c.comoReal() > 0) {
            const double custo = Arredonda(c.comoReal() - margem * c.comoReal() / 100);
            e.campo(u"precocusto").defineReal(custo);
            e.campo(u"precocompra").defineReal(custo);
        }
    }

    void margemTexto(Campo c, const QString& t) {
        DefineNumeroDigitado(c, t);
        const double margem = c.comoReal();
        if (margem <= 0) return;
        if (!ModuloQuenlo()) {
            // Needs a cost, even though precoDaMargem could work from the purchase price alone,
            // and the Complementar page in front. A margin typed while another page is active is
            // stored without touching the sale price.
            if (Numero(e, u"precocusto") > 0 && m.tela.PaginaAtiva == PaginasEstoque::Complementar)
                e.campo(u"precovenda").defineReal(precoDaMargem());
        } else if (Numero(e, u"precovenda") > 0) {
            // Stores just the purchase price; precoCompraValida then copies it to the cost when
            // that is 0.
            const double venda = Numero(e, u"precovenda");
            e.campo(u"precocompra").defineReal(Arredonda(venda - margem * venda / 100));
        }
    }

    void margemRevendaTexto(Campo c, const QString& t) {
        DefineNumeroDigitado(c, t);
        const double custo = Numero(e, u"precocusto");
        // Cost 40 and margin 25 give 50. The store runs precoRevendaValida, which offers to
        // recompute this same margin; its result is stored from code, so this rule does not start
        // again.
        if (c.comoReal() > 0 && custo > 0) e.campo(u"precorevenda").defineReal(custo * (1 + c.comoReal() / 100));
    }

    void precoRevendaValida(Campo c) {
        const double custo = Numero(e, u"precocusto"), compra = Numero(e, u"precocompra");
        if (c.comoReal() > 0 && (custo > 0 || compra > 0) &&
            PerguntaSim(QStringLiteral(", deseja que recalcule o valor da margem de lucro da revenda ? "), TituloAtencao))
            e.campo(u"margemlucrorevenda").defineReal(custo > 0 ? Margem(c.comoReal(), custo) : Margem(c.comoReal(), compra));
    }

    void precoPromocaoValida(Campo c) {
        if (c.comoReal() >= 0) return;
        Mensagem(UsuarioLogado + QStringLiteral(" não são permitidos valores negativos !!!"), TituloAtencao, ErroTipo, 0,
                 CorVermelha);
        if (m.tela.FocaControle) m.tela.FocaControle(PaginasEstoque::Complementar, QStringLiteral("precopromocao"));
        AbortaSilenciosamente();
    }

    // Typing one commission above 0 blanks the other.
    void comissaoTexto(Campo c, const QString& t, const char16_t* outra) {
        if (NumeroDigitado(t) > 0) e.campo(QStringView(outra)).defineNulo();
        DefineNumeroDigitado(c, t);
    }
};

void TEstoqueArquivos::ligaPrecos() {
    auto r = std::make_shared<RegrasPrecosEstoque>(RegrasPrecosEstoque{*this, Estoque});
    auto& e = Estoque;
    e.setAoDefinirTexto(QStringLiteral("precocompra"), [r](Campo c, const QString& t) { r->precoCompraTexto(c, t); });
    e.setAoValidar(QStringLiteral("precocompra"), [r](Campo c) { r->precoCompraValida(c); });
    e.setAoDefinirTexto(QStringLiteral("precocusto"), [r](Campo c, const QString& t) { r->precoCustoTexto(c, t); });
    e.setAoValidar(QStringLiteral("precocusto"), [r](Campo c) { r->precoCustoValida(c); });
    e.setAoDefinirTexto(QStringLiteral("precovenda"), [r](Campo c, const QString& t) { r->precoVendaTexto(c, t); });
    e.setAoValidar(QStringLiteral("precovenda"), [r](Campo c) { r->precoVendaValida(c); });
    e.setAoDefinirTexto(QStringLiteral("margemlucro"), [r](Campo c, const QString& t) { r->margemTexto(c, t); });
    e.setAoDefinirTexto(QStringLiteral("margemlucrorevenda"),
                        [r](Campo c, const QString& t) { r->margemRevendaTexto(c, t); });
    e.setAoDefinirTexto(QStringLiteral("precorevenda"), [this, r](Campo c, const QString& t) {
        r->direitos(QStringLiteral("precorevenda"));
        DefineNumeroDigitado(c, t);
        AlterouPrecoRevenda = true;
    });
    e.setAoValidar(QStringLiteral("precorevenda"), [r](Campo c) { r->precoRevendaValida(c); });
    e.setAoDefinirTexto(QStringLiteral("precopromocao"), [this, r](Campo c, const QString& t) {
        r->direitos(QStringLiteral("precopromocao"));
        DefineNumeroDigitado(c, t);
        // Comes after the store: a negative price is refused inside DefineNumeroDigitado by
        // precoPromocaoValida, and the abort then leaves the flag as it was.
        AlterouPrecoPromocao = true;
    });
    e.setAoValidar(QStringLiteral("precopromocao"), [r](Campo c) { r->precoPromocaoValida(c); });
    e.setAoDefinirTexto(QStringLiteral("precopromocaorevenda"), [this, r](Campo c, const QString& t) {
        r->direitos(QStringLiteral("precopromocaorevenda"));
        DefineNumeroDigitado(c, t);
        AlterouPrecoPromocaoRevenda = true;
    });
    e.setAoDefinirTexto(QStringLiteral("precominimo"), [this](Campo c, const QString& t) {
        DefineNumeroDigitado(c, t);
        AlterouPrecoMinimo = true;
    });
    e.setAoDefinirTexto(QStringLiteral("customedio"), [this, r](Campo c, const QString& t) {
        r->direitos(QStringLiteral("customedio"));
        DefineNumeroDigitado(c, t);
        AlterouCustoMedio = true;
    });
    e.setAoDefinirTexto(QStringLiteral("comissaoproduto"),
                        [r](Campo c, const QString& t) { r->comissaoTexto(c, t, u"comissaovalorproduto"); });
    e.setAoDefinirTexto(QStringLiteral("comissaovalorproduto"),
                        [r](Campo c, const QString& t) { r->comissaoTexto(c, t, u"comissaoproduto"); });
}
