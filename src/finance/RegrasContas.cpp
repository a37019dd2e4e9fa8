/*
 * Works out, from its arguments alone, how a finance entry is typed, valued, captioned and
 * coloured. The one-digit type code drives nearly everything: it moves between open and settled by
 * the paid value, decides the paying or receiving side, and picks names, captions and export
 * files. Late values come in two variants, one for the list and one for listings, which share a
 * single formula but disagree about the due date itself. No state is kept between calls, so the
 * functions can be called in any order.
 */
#include "finance/RegrasContas.h"

#include "core/Datas.h"

namespace Contas {

// "8" settles to "4" just as "2" does, but TipoEmAberto turns "4" back into "2": an "8" that is
// settled and reopened does not become "8" again.
QString TipoQuitado(const QString& tipo) {
    if (tipo == u"1") return QStringLiteral("3");
    if (tipo == u"2" || tipo == u"8") return QStringLiteral("4");
    if (tipo == u"5") return QStringLiteral("6");
    return tipo;
}

QString TipoEmAberto(const QString& tipo) {
    if (tipo == u"3") return QStringLiteral("1");
    if (tipo == u"4") return QStringLiteral("2");
    if (tipo == u"6") return QStringLiteral("5");
    return tipo;
}

// Only a value above zero settles. A "3" saved with 0 goes back to "1", while an "8" saved with 0
// stays "8" because TipoEmAberto leaves it alone.
QString TipoAoGravar(const QString& tipo, Dinheiro valorReal) {
    return valorReal > Dinheiro() ? TipoQuitado(tipo) : TipoEmAberto(tipo);
}

// "8", an empty code and any unknown code fall to the receiving side, so TipoResultado gives "R"
// for them.
bool LadoPagador(const QString& tipo) {
    return tipo == u"1" || tipo == u"3" || tipo == u"5" || tipo == u"6";
}

QString TipoResultado(const QString& tipo) { return LadoPagador(tipo) ? QStringLiteral("D") : QStringLiteral("R"); }

namespace {

// V + V × multa / 100 + V × juros × dias / 100, kept to the money type's four
// places: the list shows two, and the value is never rounded before that.
Dinheiro ComMultaEJuros(Dinheiro valor, double multa, double juros, qint64 dias) {
    // Fine and interest are both taken on the original value, so neither compounds. The interest
    // of one day is brought to four places before it is multiplied by the days: 50.00 at 2 % and
    // 0.033 % for 10 days is 50.00 + 1.00 + 0.0165 × 10 = 51.165.
    const Dinheiro comMulta = valor.percentual(Decimal10::deDouble(multa), Dinheiro::Casas);
    const Dinheiro comJuros =
        valor.percentual(Decimal10::deDouble(juros), Dinheiro::Casas).multiplicado(Decimal10::deInteiro(dias), Dinheiro::Casas);
    return valor + comMulta + comJuros;
}

}  // namespace

Correcao CorrigeLista(Dinheiro valor, const QDate& vencimento, const QDate& hoje, double multa, double juros,
                      const TaxasCliente* taxas) {
    Correcao c;
    // Positive when late, negative when not yet due. An invalid due date counts as 0 days, and so
    // is treated like an entry due today.
    c.dias = vencimento.isValid() ? vencimento.daysTo(hoje) : 0;
    if (c.dias < 0) {
        c.corrigido = valor;
        return c;
    }
    if (!taxas) {
        c.corrigido = ComMultaEJuros(valor, multa, juros, c.dias);
        return c;
    }
    // Within the grace days the entry is shown as not late at all. Past them every day counts:
    // with 5 grace days, 8 days late pays interest for 8, not 3. A customer whose rates are both
    // zero still keeps the grace days but is charged the global rates.
    if (c.dias <= taxas->diasJuros) {
        c.dias = 0;
        c.corrigido = valor;
        return c;
    }
    // Interest counts from the due date, not from the end of the grace days.
    if (taxas->multa + taxas->juros > 0)
        c.corrigido = ComMultaEJuros(valor, taxas->multa, taxas->juros, c.dias);
    else
        c.corrigido = ComMultaEJuros(valor, multa, juros, c.dias);
    return c;
}

Correcao CorrigeListagem(Dinheiro valor, const QDate& vencimento, const QDate& hoje, double multa, double juros) {
    Correcao c;
    c.dias = vencimento.isValid() ? vencimento.daysTo(hoje) : 0;
    // Strictly above zero, unlike CorrigeLista: 100.00 due today with a 2 % fine stays 100.00 here
    // and becomes 102.00 there under the global rates.
    c.corrigido = c.dias > 0 ? ComMultaEJuros(valor, multa, juros, c.dias) : valor;
    return c;
}

// Padding never cuts, so a number above 999 keeps all its digits and lengthens the document.
QString DocumentoCota(const QString& codigo, int sequencia, int total) {
    return codigo + u'-' + QString::number(sequencia).rightJustified(3, u'0') + u'/' +
           QString::number(total).rightJustified(3, u'0');
}

QString NomeTipo(const QString& tipo) {
    if (tipo == u"1") return QStringLiteral("Contas a Pagar");
    if (tipo == u"2") return QStringLiteral("Contas a Receber");
    if (tipo == u"3") return QStringLiteral("Contas Pagas");
    if (tipo == u"4") return QStringLiteral("Contas Recebidas");
    if (tipo == u"5") return QStringLiteral("Comissão a Pagar");
    if (tipo == u"6") return QStringLiteral("Comissões Pagas");
    if (tipo == u"8") return QStringLiteral("Fundos Perdidos");
    return {};
}

CoresLinha CorDaLinha(const LinhaParaCor& l, const QString& tipoAtual, const QDate& hoje, bool haMarcas) {
    constexpr int Branco = 0xFFFFFF, Vermelho = 0xFF0000, Azul = 0x0000FF, Verde = 0x008000, Marinho = 0x000080,
                  Preto = 0x000000;
    CoresLinha c;
    if (l.tipo == u"8" && tipoAtual == u"2") {
        c = {Vermelho, Branco};
    } else {
        // An empty or unreadable due date counts as before today.
        QDate venc = TextoParaData(l.vencimento);
        if (!venc.isValid()) venc = QDate(1, 1, 1);
        const bool aberto = !l.temPagamento;
        const bool pagoParte = l.valorReal > Dinheiro() && (tipoAtual == u"1" || tipoAtual == u"2" || tipoAtual == u"5");
        const bool quitadoSemData = aberto && (tipoAtual == u"3" || tipoAtual == u"4" || tipoAtual == u"6");
        // The order of the tests decides the colour. An unpaid entry due in 1 to 30 days passes
        // the first three and reaches the last one, where it turns navy if partly paid or listed
        // among settled types; otherwise it keeps the grid's own colours.
        if (aberto && venc < hoje)
            c = {Branco, Vermelho};
        else if (aberto && venc == hoje)
            c = {Branco, Azul};
        else if (aberto && venc > hoje.addDays(30))
            c = {Branco, Verde};
        else if (pagoParte || quitadoSemData)
            c = {Branco, Marinho};
    }
    // Comes last so that a mark replaces whatever colour the due date gave. In a list of type "8"
    // a marked row keeps its earlier colours.
    if (haMarcas && l.marcada) {
        if (tipoAtual == u"2" || tipoAtual == u"4")
            c = {0xFFFF9D, Preto};
        else if (tipoAtual == u"1" || tipoAtual == u"3" || tipoAtual == u"5" || tipoAtual == u"6")
            c = {0x00FFFF, Preto};
    }
    return c;
}

QString TituloContas(const QString& tipoAtual, bool historico, qint64 quantidade, const QString& total,
                     const QString& moeda, bool primeiros50) {
    QString t = historico ? QStringLiteral("Histórico de ") : QString();
    if (tipoAtual == u"1") t += QStringLiteral("Contas a Pagar => ");
    else if (tipoAtual == u"2") t += QStringLiteral("Contas a Receber => ");
    else if (tipoAtual == u"3") t += QStringLiteral("Contas Pagas => ");
    else if (tipoAtual == u"4") t += QStringLiteral("Contas Recebidas => ");
    else if (tipoAtual == u"5") t += QStringLiteral("Comissões a Pagar => ");
    else if (tipoAtual == u"6") t += QStringLiteral("Comissões Pagas => ");
    else if (tipoAtual == u"8") t += QStringLiteral("Contas não Recebidas => ");
    // A negative quantity adds neither count nor total, leaving just the type's caption.
    if (quantidade == 0)
        t += QStringLiteral(" Nenhum Evento");
    else if (quantidade > 0)
        t += QString::number(quantidade) + QStringLiteral(" Eventos ( ") + moeda + u' ' + total + QStringLiteral(" )");
    if (primeiros50) t += QStringLiteral("(Exibido 50 registros use filtro)");
    return t;
}

QString ArquivoTxtTipo(const QString& tipoAtual) {
    // "1" and "5" share one file name, so the exports of both types are called the same.
    if (tipoAtual == u"1" || tipoAtual == u"5") return QStringLiteral("pagar.txt");
    if (tipoAtual == u"2") return QStringLiteral("receber.txt");
    if (tipoAtual == u"3") return QStringLiteral("pagas.txt");
    if (tipoAtual == u"4") return QStringLiteral("recebido.txt");
    if (tipoAtual == u"6") return QStringLiteral("comissaopaga.txt");
    if (tipoAtual == u"8") return QStringLiteral("perdido.txt");
    return {};
}

}  // namespace Contas
