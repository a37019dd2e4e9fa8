/*
 * Calculates a product's sale and resale prices, either by two built-in methods or by formulas the
 * user types. CalcularPreco1 and CalcularPreco2 work on the open product row: they save a pending
 * edit, read the costs and percentages, put the row back in edit, write the prices and save again.
 * Typed formulas are normalised, filled with the product's values and evaluated by the two Testa
 * functions, which write nothing. AplicarFormulaPersonalizada writes given prices straight to the
 * table, and GravarFormulas stores the formulas and refreshes ConfigGlobal.
 */
#include "products/FormulasPreco.h"

#include "core/AvaliaExpressao.h"
#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Numeros.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "movement/FormulaPreco.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Apresentador.h"
#include "products/EstDb.h"
#include "schema/CarregaConfiguracao.h"

#include <QHash>
#include <QLocale>

namespace {

// Two decimals when FormProceda does not exist yet; a setting of zero or below gives whole
// numbers.
int decimais() {
    const qint64 d = FormProceda ? TextoParaInteiro(FormProceda->Decimais) : 2;
    return d > 0 ? int(d) : 0;
}

// Applied after each step of the built-in methods, so intermediate prices are already cut before
// the next percentage is taken; merging steps can change the last digit.
double T(double v) { return TruncaDecimais(v); }

// The two price checks and the edit question are left out while a formula
// writes the prices, and put back whatever happens.
class PrecosSemChecagem {
public:
    explicit PrecosSemChecagem(Consulta& e) : e_(e) {
        for (const char* c : {"precovenda", "precorevenda"})
            e_.suspendeManipulador(QLatin1String(c), Consulta::SlotCampo::Validar);
    }
    // Runs also when a refused save throws. The column list must match the constructor's, or a
    // check would stay suspended.
    ~PrecosSemChecagem() {
        for (const char* c : {"precovenda", "precorevenda"})
            e_.retomaManipulador(QLatin1String(c), Consulta::SlotCampo::Validar);
    }

private:
    Consulta& e_;
};

bool editando(const Consulta& e) { return e.estado() == EstadoConsulta::Edicao || e.estado() == EstadoConsulta::Insercao; }

// The module writes the row itself in its before-post and then ends the
// dataset's own post silently: the row browsing again is a save, a row
// still in edit is a refusal, which goes on ending the action.
void salva(Consulta& e) {
    try {
        e.grava();
    } catch (const AbortoSilencioso&) {
        // Other exceptions are not caught here and reach the caller in either case.
        if (editando(e)) throw;
    }
}

// The row in edit without the before-edit question and rights check.
void editaDireto(TEstoqueArquivos& arq) {
    // A row already in edit is left alone, so EstoqueAfterEdit does not run a second time for it.
    if (editando(arq.Estoque)) return;
    arq.Estoque.edita();
    arq.EstoqueAfterEdit();
}

// A letter whose column is missing from the query gets 0, so each letter of the table has a value
// to put in the formula.
QHash<QChar, double> valoresLetras(const Consulta& produto) {
    QHash<QChar, double> v;
    for (const auto& [letra, coluna] : LetrasFormulaPreco()) {
        const Campo c = produto.campoSeExiste(coluna);
        v.insert(letra, c.valido() ? c.comoReal() : 0.0);
    }
    return v;
}

// The text after a marker, up to `tamanho` characters; the whole text without it.
QString depoisDe(const QString& texto, const QString& marca, int tamanho) {
    // Uses the first occurrence of the marker: "V=10+2" with the marker "V=" gives "10+2". Without
    // the marker the length limit does not apply.
    const qsizetype p = texto.indexOf(marca);
    return p < 0 ? texto.trimmed() : texto.mid(p + marca.size(), tamanho).trimmed();
}

// A blank expression and one that fails to evaluate both give 0, so the caller cannot tell them
// from a true zero.
double avalia(const QString& expressao) {
    if (expressao.trimmed().isEmpty()) return 0;
    // The formula's result is shown, and written, rounded to the decimals in use.
    int codigo = 0;
    const double v = AvaliaExpressao(expressao, &codigo);
    return codigo == 0 ? ArredondaCasas(decimais(), v) : 0;
}

}  // namespace

// Charges and margin are taken as shares of the final price, not as additions to the cost. Cost
// 100 with 10% freight and 5% IPI starts at 115; a 10% operating cost and a 20% margin leave 70%
// of the price for it, so the sale price is 100*115/70 = 164.28. Without charges the margin is a
// plain markup: 115 + 23 = 138. Does nothing without an active query or a row.
void CalcularPreco1(TEstoqueArquivos& arq) {
    Consulta& e = arq.Estoque;
    if (!e.ativo() || (e.vazio() && !editando(e))) return;
    PrecosSemChecagem semChecagem(e);
    // The pending edit is saved before the fields are read. If the save is refused the exception
    // leaves the function here, with no price calculated.
    if (editando(e)) salva(e);
    const auto N = [&](const char16_t* c) { return e.campo(QStringView(c)).comoReal(); };
    const double custo = N(u"PrecoCusto");
    const double frete = N(u"CustoFrete") * custo / 100;
    const double ipi = N(u"IPI") * custo / 100;
    const double credito = N(u"CreditoIcms") / 100 * (custo + ipi);
    const double inicial = custo + frete + ipi - credito;
    const double operacional = N(u"CustoOperacional"), comissao = N(u"ComissaoProduto"), debito = N(u"DebitoIcms"),
                 impostos = N(u"Impostos"), margem = N(u"MargemLucro"), margemRevenda = N(u"MargemLucroRevenda"),
                 adicional = N(u"ValorAdicional");
    editaDireto(arq);
    // Builds the price charge by charge, dividing by what the charge leaves: 90 with 10% becomes
    // 100, of which 10% is the charge. This stepwise price survives only where the margin and
    // charges leave no divisor; the other branches start again from `inicial`.
    double venda = T(inicial);
    if (operacional > 0) venda = T(venda * 100 / (100 - operacional));
    const double valorOperacional = comissao * venda / 100;
    if (comissao > 0) venda = T((comissao / 100 * valorOperacional + venda) * 100 / (100 - comissao));
    const double valorComissao = comissao * venda / 100;
    if (debito > 0) venda = T(((valorOperacional + valorComissao + frete) * debito / 100 + venda) * 100 / (100 - debito));
    const double valorDebito = debito * venda / 100;
    if (impostos > 0)
        venda = T(((valorOperacional + valorComissao + frete + valorDebito) * impostos / 100 + venda) * 100 / (100 - impostos));
    const double encargos = debito + impostos + comissao + operacional;
    // Starts from the stored resale price, which stays when none of the branches below sets a new
    // one.
    double revenda = N(u"PrecoRevenda");
    if (encargos == 0) {
        venda = T(margem * inicial / 100 + inicial + adicional);
    } else if ((100 - margem) - encargos <= 0) {
        // No divisor left: the price built so far is marked up instead.
        revenda = T(margemRevenda * venda / 100 + venda);
        // Must follow the resale line, which needs the price before the sale margin goes on.
        // ValorAdicional takes no part in this branch.
        venda = T(margem * venda / 100 + venda);
    } else {
        venda = T(100 * inicial / ((100 - margem) - encargos) + adicional);
    }
    // With charges but no divisor left for the resale margin, neither line applies: the resale
    // price is then the marked-up one from the branch above or, if the sale price had a divisor,
    // the one already stored.
    if (encargos <= 0) revenda = T(margemRevenda * inicial / 100 + inicial + adicional);
    else if ((100 - margemRevenda) - encargos > 0) revenda = T(100 * inicial / ((100 - margemRevenda) - encargos) + adicional);
    e.campo(u"PrecoVenda").defineReal(venda);
    e.campo(u"PrecoRevenda").defineReal(revenda);
    salva(e);
}

// Here each percentage is added to the amount reached so far, not taken as a share of the final
// price. Cost 100 with 10% operating cost and 5% freight gives 110, then 115.50; a 10% ICMS credit
// lowers it to 103.95 before the taxes are added. Percentages of zero or below are skipped. The
// saving and editing steps are those of CalcularPreco1.
void CalcularPreco2(TEstoqueArquivos& arq) {
    Consulta& e = arq.Estoque;
    if (!e.ativo() || (e.vazio() && !editando(e))) return;
    PrecosSemChecagem semChecagem(e);
    if (editando(e)) salva(e);
    const auto N = [&](const char16_t* c) { return e.campo(QStringView(c)).comoReal(); };
    double base = N(u"PrecoCusto");
    for (const char16_t* c : {u"CustoOperacional", u"CustoFrete", u"ComissaoProduto"})
        if (N(c) > 0) base += base * N(c) / 100;
    if (N(u"CreditoIcms") > 0) base -= base * N(u"CreditoIcms") / 100;
    for (const char16_t* c : {u"DebitoIcms", u"Impostos", u"IPI"})
        if (N(c) > 0) base += base * N(c) / 100;
    const double adicional = N(u"ValorAdicional"), margem = N(u"MargemLucro"), margemRevenda = N(u"MargemLucroRevenda");
    editaDireto(arq);
    // Without a resale margin the stored resale price is kept, whereas the sale price is written
    // in either case. ValorAdicional is added after the truncation, so its own decimals are not
    // cut.
    if (margemRevenda > 0) e.campo(u"PrecoRevenda").defineReal(T(base + base * margemRevenda / 100) + adicional);
    const double venda = margem > 0 ? T(base + base * margem / 100) : base;
    e.campo(u"PrecoVenda").defineReal(adicional + venda);
    salva(e);
}

// Describes the steps of CalcularPreco1 in words, with the configured currency sign or "R$". It is
// plain text apart from the calculation: a change to one does not reach the other.
QString TextoFormulaPadrao() {
    const QString m = FormProceda ? FormProceda->Moeda : QStringLiteral("R$");
    const QStringList linhas{
        QStringLiteral("(VL Frete = ") + m + QStringLiteral(" de Custo * Custo Frete) / 100 "),
        QStringLiteral("(VL IPI = ") + m + QStringLiteral(" de Custo * IPI ) /100 "),
        QStringLiteral("(VL Crédito Icms =(Credito Icms/100)*(") + m + QStringLiteral(" Custo + VL IPI)"),
        u'(' + m + QStringLiteral(" Venda =(") + m + QStringLiteral(" de Custo)+(VL Frete)+(VL IPI)-(VL Crédito Icms)"),
        u'(' + m + QStringLiteral(" Custo Inicial =(") + m + QStringLiteral(" Custo)+(VL Frete)+(VL IPI)-(VL Crédito Icms)"),
        QStringLiteral(" Se Custo Operacional>0 então "),
        u'(' + m + QStringLiteral(" Venda =(100*(") + m + QStringLiteral(" Venda))/(100-Custo Operacional)"),
        QStringLiteral("(Se Comissão Produto>0 então "),
        u'(' + m + QStringLiteral(" Venda =(100*(") + m +
            QStringLiteral(" Venda+(Comissão Produto/100*VL Operacional)))/(100-Comissão Produto)"),
        QStringLiteral("(VL Operacional = ") + m + QStringLiteral(" Venda * Comissão Produto/100)"),
        QStringLiteral("(VL Comissão = ") + m + QStringLiteral(" Venda * Comissão Produto/100)"),
        QStringLiteral(" Se Déb Icms>0 então "),
        u'(' + m + QStringLiteral(" Venda =(100*(") + m +
            QStringLiteral(" Venda+(Déb Icms/100*(VL Operacional+VL Comissão+VL Frete))))/(100-Déb Icms)"),
        QStringLiteral("(VL Déb Icms = ") + m + QStringLiteral(" Venda * Déb Icms/100)"),
        QStringLiteral(" Se Imposto>0 então "),
        u'(' + m + QStringLiteral(" Venda =((100*(") + m +
            QStringLiteral(" Venda+(Imposto/100*(VL Operacional+VL Comissão+VL Frete+VL Déb Icms))))/(100-Imposto)"),
        QStringLiteral("(VL Imposto = ") + m + QStringLiteral(" Venda * Imposto/100)"),
        QStringLiteral(" Se Imposto+Déb Icms+Comissão Produto+Custo Operacional<>0 então "),
        u'(' + m + QStringLiteral(" Venda = (100*") + m +
            QStringLiteral(" Custo Inicial)/(100-Margem Lucro-(Imposto+Déb Icms+Comissão Produto+Custo Operacional))+Valor "
                           "Adicional"),
        QStringLiteral(" Caso Contrário "),
        u'(' + m + QStringLiteral(" Venda = (Margem Lucro * ") + m + QStringLiteral(" Custo Inicial/100)+") + m +
            QStringLiteral(" Custo Inicial+Valor Adicional)"),
        QStringLiteral(" Se Imposto+Déb Icms+Comissão Produto+Custo Operacional>0 então "),
        u'(' + m + QStringLiteral(" Revenda = (100*") + m +
            QStringLiteral(" Custo Inicial)/(100-Margem Lucro Revenda-(Imposto+Déb Icms+Comissão Produto+Custo "
                           "Operacional))+Valor Adicional)"),
        QStringLiteral(" Caso Contrário "),
        u'(' + m + QStringLiteral(" Revenda =(Margem Lucro Revenda * ") + m + QStringLiteral(" Custo Inicial/100)+") + m +
            QStringLiteral(" Custo Inicial+Valor Adicional)"),
    };
    return linhas.join(u'\n') + u'\n';
}

// "r = 10 * 2" becomes "R=10*2". The marker searches below depend on this, since they look for
// upper-case text without spaces.
QString NormalizaFormula(const QString& formula) {
    QString t;
    for (QChar c : formula)
        if (!c.isSpace()) t += c;
    return t.toUpper();
}

// Normalises first and then replaces the letters with the values of the product's current row.
QString TransformaFormula(const QString& formula, const Consulta& produto) {
    return PreencheFormulaPreco(NormalizaFormula(formula), valoresLetras(produto), decimais());
}

// temRevenda separates a formula without a resale part from one whose resale part came to 0;
// `revenda` is 0 in both cases.
ResultadoFormula TestaFormulaVenda(const QString& formula, const Consulta& produto) {
    ResultadoFormula r;
    r.transformada = TransformaFormula(formula, produto);
    const ExpressoesPreco e = SeparaFormulaPreco(r.transformada);
    r.venda = avalia(e.venda);
    r.temRevenda = r.transformada.contains(QLatin1String("R="));
    r.revenda = avalia(e.revenda);
    return r;
}

// The marker is looked up in the transformed text, so it has to be given in upper case and without
// spaces. If it is not found the whole formula is evaluated. The result goes into `venda`,
// whatever price the marker stands for.
ResultadoFormula TestaFormulaMarcada(const QString& formula, const QString& marca, const Consulta& produto) {
    ResultadoFormula r;
    r.transformada = TransformaFormula(formula, produto);
    r.venda = avalia(depoisDe(r.transformada, marca, 900));
    return r;
}

// The database is updated first and ConfigGlobal only after it succeeded, so the formulas in
// memory never run ahead of the stored ones. The statement has no "where" and sets the formulas on
// every row of configgeral. The formulas are not evaluated here, so one with an error is stored as
// well.
bool GravarFormulas(const QString& venda, const QString& promocao, const QString& promocaoRevenda) {
    const QString v = NormalizaFormula(venda), p = NormalizaFormula(promocao), pr = NormalizaFormula(promocaoRevenda);
    // Shown by the executor; the formulas in force stay.
    if (!ExecutaSql(QStringLiteral("update configgeral set FormulaCalculo=") + Aspas(v) +
                    QStringLiteral(",FormulaCalculoPro=") + Aspas(p) + QStringLiteral(",FormulaCalculoProRev=") +
                    Aspas(pr)))
        return false;
    ConfigGlobal.FormulaCalculo = v;
    ConfigGlobal.FormulaCalculoPro = p;
    ConfigGlobal.FormulaCalculoProRev = pr;
    return true;
}

// Writes each price with its own statement and stops at the first failure. True means that at
// least one price was written, not all of them: if the sale price succeeds and the resale price
// fails, the answer is true and the promotion prices are not tried.
bool AplicarFormulaPersonalizada(const QString& recno, double venda, double revenda, double promocao,
                                 double promocaoRevenda) {
    bool algum = false;
    const std::pair<const char*, double> colunas[] = {
        {"precovenda", venda}, {"precorevenda", revenda}, {"precopromocao", promocao}, {"precopromocaorevenda", promocaoRevenda}};
    for (const auto& [coluna, valor] : colunas) {
        // Zero, which is also what a blank or failed formula evaluates to, leaves the stored price
        // alone.
        if (valor <= 0) continue;
        // Shown by the executor; the prices not reached keep their values.
        if (!ExecutaSql(QStringLiteral("update estoque set ") + QLatin1String(coluna) + u'=' +
                        FloatSql(ArredondaCasas(decimais(), valor)) + QStringLiteral(" where recno=") + Aspas(recno)))
            return algum;
        algum = true;
    }
    return algum;
}

// The locale is fixed, so the text does not depend on the workstation's settings: 1234.5 with two
// decimals shows as "1.234,50".
QString TextoResultadoFormula(double valor) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor, 'f', decimais());
}
