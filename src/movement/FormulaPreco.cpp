/*
 * Reprices the products on a movement's lines from up to three configured formulas. For each line
 * CalcularPrecoMovimento reads the product's cost columns once, PreencheFormulaPreco puts them in
 * place of the letters, SeparaFormulaPreco or a marker search isolates each expression, and
 * AvaliaFormulaPreco computes it. A result of 0 means "no price" along the whole path, so the
 * stored price is then left alone. The Letras table ties each letter to its column and serves both
 * the filling and the reading.
 */
#include "movement/FormulaPreco.h"

#include "core/AvaliaExpressao.h"
#include "core/Conversoes.h"
#include "core/Numeros.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "movement/CamposConsulta.h"
#include "platform/db/Conexao.h"
#include "schema/CarregaConfiguracao.h"

#include <QHash>

using campos::N;
using campos::T;

namespace {

// The letters in the order they are replaced, with the product column each stands for.
const std::pair<char16_t, const char16_t*> Letras[] = {
    {u'P', u"precocompra"},    {u'C', u"precocusto"},    {u'O', u"custooperacional"}, {u'F', u"custofrete"},
    {u'S', u"comissaoproduto"}, {u'G', u"creditoicms"},  {u'D', u"debitoicms"},       {u'I', u"impostos"},
    {u'H', u"ipi"},            {u'M', u"margemlucro"},   {u'K', u"margemlucrorevenda"}, {u'Y', u"customedio"}};

// The text after a marker ("X=", "Z=") up to `tamanho` characters, or the whole text.
QString DepoisDe(const QString& texto, const QString& marca, int tamanho) {
    // A missing marker gives an empty text, so callers that accept a bare expression test for the
    // marker themselves.
    const qsizetype p = texto.indexOf(marca);
    return p < 0 ? QString() : texto.mid(p + marca.size(), tamanho).trimmed();
}

QString PrecoSql(double v) { return QString::number(v, 'f', 2); }

}  // namespace

const QList<std::pair<QChar, QString>>& LetrasFormulaPreco() {
    // Built once, on the first call, and then shared by reference.
    static const QList<std::pair<QChar, QString>> letras = [] {
        QList<std::pair<QChar, QString>> l;
        for (const auto& [letra, coluna] : Letras) l.append({QChar(letra), QString::fromUtf16(coluna)});
        return l;
    }();
    return letras;
}

QString PreencheFormulaPreco(const QString& formula, const QHash<QChar, double>& valores, int casas) {
    QString texto = formula;
    // "V=C*1,5" with C at 10 becomes "V=10,00*1,5" and finally "V=10.00*1.5". Only capitals match,
    // and a letter without a value counts as 0. The markers V, R, X and Z are not in Letras, so
    // they survive; a new letter must not reuse one of them.
    for (const auto& [letra, coluna] : Letras) {
        Q_UNUSED(coluna);
        const QChar c(letra);
        // Fixed decimals with the installation's comma, no thousands separator.
        const QString valor = QString::number(valores.value(c, 0.0), 'f', qMax(0, casas)).replace(u'.', u',');
        texto.replace(c, valor);
    }
    return texto.replace(u',', u'.');
}

ExpressoesPreco SeparaFormulaPreco(const QString& t) {
    ExpressoesPreco e;
    const qsizetype ponto = t.indexOf(u';');
    if (ponto >= 0) {
        // In "V=10.00*2;R=10.00*3" the ";" is at index 9, so 9 + 1 - 3 = 7 characters are taken
        // after "V=": "10.00*2".
        const qsizetype v = t.indexOf(QLatin1String("V="));
        // As long as the position of ";" (counted from 1) less 3: the text up
        // to ";" when the formula begins with "V=".
        if (v >= 0) e.venda = t.mid(v + 2, std::max<qsizetype>(0, ponto + 1 - 3)).trimmed();
        e.revenda = DepoisDe(t, QStringLiteral("R="), 500);
        return e;
    }
    // Without ";" only one price comes out: "V=" is tried before "R=", and a text with neither is
    // the sale expression.
    if (t.contains(QLatin1String("V="))) e.venda = DepoisDe(t, QStringLiteral("V="), 300);
    else if (t.contains(QLatin1String("R="))) e.revenda = DepoisDe(t, QStringLiteral("R="), 300);
    else e.venda = t.trimmed();
    return e;
}

double AvaliaFormulaPreco(const QString& expressao) {
    if (expressao.trimmed().isEmpty()) return 0;
    int codigo = 0;
    const double v = AvaliaExpressao(expressao, &codigo);
    // An expression that fails gives the same 0 as an empty one, which callers take as nothing to
    // write.
    return codigo == 0 ? Arredonda2(v) : 0;
}

bool FormulaPrecoConfigurada() {
    return !ConfigGlobal.FormulaCalculo.trimmed().isEmpty() || !ConfigGlobal.FormulaCalculoPro.trimmed().isEmpty() ||
           !ConfigGlobal.FormulaCalculoProRev.trimmed().isEmpty();
}

// Updates already executed are not undone here when a later one fails, so any rollback belongs to
// the caller. A movement without lines returns true.
bool CalcularPrecoMovimento(const QString& tabelaDetalhe, const QString& empresa, const QString& numero) {
    const QString formula = ConfigGlobal.FormulaCalculo.trimmed();
    const QString promocao = ConfigGlobal.FormulaCalculoPro.trimmed();
    const QString promocaoRevenda = ConfigGlobal.FormulaCalculoProRev.trimmed();
    if (formula.isEmpty() && promocao.isEmpty() && promocaoRevenda.isEmpty()) return false;
    Conexao& rede = FormProceda->ZelvarRede;
    Consulta linhas(&rede);
    if (!AbreSql(linhas, rede, QStringLiteral("select codigo,empresa from ") + tabelaDetalhe + QStringLiteral(" where numero=") +
                                   Aspas(numero) + QStringLiteral(" and empresa=") + Aspas(empresa)) ||
        !linhas.ativo())
        return !LeituraFalhou(linhas);
    for (linhas.primeiro(); !linhas.eof(); linhas.proximo()) {
        const QString codigo = T(linhas, u"codigo"), empresaLinha = T(linhas, u"empresa");
        Consulta p(&rede);
        if (!AbreSql(p, rede,
                     QStringLiteral("select precocompra,precovenda,precocusto,custooperacional,custofrete,comissaoproduto,"
                                    "creditoicms,debitoicms,impostos,ipi,margemlucro,margemlucrorevenda,customedio,"
                                    "PrecoVendaAntigo from estoque where Codigo=") +
                         Aspas(codigo) + QStringLiteral(" and empresa=") + Aspas(empresaLinha)) ||
            !p.ativo() || p.vazio()) {
            // A product that could not be read keeps prices that no longer follow its cost.
            if (LeituraFalhou(p)) return false;
            // A product absent from the register is skipped and the remaining lines go on.
            continue;
        }
        // One reading of the costs feeds all three formulas.
        QHash<QChar, double> valores;
        for (const auto& [letra, coluna] : Letras) valores.insert(QChar(letra), N(p, coluna));
        const QString onde = QStringLiteral(" where codigo=") + Aspas(codigo) + QStringLiteral(" and empresa=") + Aspas(empresaLinha);
        if (!formula.isEmpty()) {
            const ExpressoesPreco e = SeparaFormulaPreco(PreencheFormulaPreco(formula, valores));
            const double venda = AvaliaFormulaPreco(e.venda);
            const double revenda = AvaliaFormulaPreco(e.revenda);
            // A refused statement is shown by the executor and ends the pass.
            if ((N(p, u"PrecoVendaAntigo") == 0 || std::abs(venda - N(p, u"precovenda")) > 0.004) &&
                !ExecutaSql(QStringLiteral("update estoque set precovendaantigo=precovenda ") + onde))
                return false;
            // The statement above must run first, because it saves the price that this one
            // overwrites. Its 0.004 tolerance is under half a cent: 12.50 against 12.50 saves
            // nothing, 12.51 does. A product repeated on another line therefore does not normally
            // lose its saved price.
            if (venda > 0 && !ExecutaSql(QStringLiteral("update estoque set precovenda=") + Aspas(PrecoSql(venda)) + onde))
                return false;
            if (revenda > 0 && !ExecutaSql(QStringLiteral("update estoque set precorevenda=") + Aspas(PrecoSql(revenda)) + onde))
                return false;
        }
        const std::pair<const QString*, std::pair<const char*, const char*>> promocoes[] = {
            {&promocao, {"X=", "precopromocao"}}, {&promocaoRevenda, {"Z=", "precopromocaorevenda"}}};
        for (const auto& [texto, par] : promocoes) {
            if (texto->isEmpty()) continue;
            const QString cheia = PreencheFormulaPreco(*texto, valores);
            const QString marca = QString::fromLatin1(par.first);
            // Unlike the sale formula, a promotion text holds one expression: "X=8.00*1.5" and a
            // bare "8.00*1.5" both give 12.00.
            const QString expressao = cheia.contains(marca) ? DepoisDe(cheia, marca, 500) : cheia.trimmed();
            const double valor = AvaliaFormulaPreco(expressao);
            if (valor > 0 && !ExecutaSql(QStringLiteral("update estoque set ") + QString::fromLatin1(par.second) + u'=' +
                                         Aspas(PrecoSql(valor)) + onde))
                return false;
        }
    }
    return true;
}
