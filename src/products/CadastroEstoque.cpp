/*
 * Holds three independent rules of the product register: which option shows each optional page,
 * how a column is guarded for a user without the alter right, and whether an option counts as on.
 * The first two work on fixed tables; the last one reads the configuration.
 */
#include "products/CadastroEstoque.h"

#include <QList>

const QList<PaginaOpcional>& PaginasOpcionais() {
    static const QList<PaginaOpcional> paginas = {
        {QStringLiteral("3 - Grade"), QStringLiteral("estoqueabagradever")},
        {QStringLiteral("7 - Cotação"), QStringLiteral("estoqueabacotacaover")},
        {QStringLiteral("Preço Hora"), QStringLiteral("estoqueabaprecohora")},
        {QStringLiteral("8 - Morneta"), QStringLiteral("estoqueabamornetaver")},
        {QStringLiteral("9 - Fórmula Personalizada"), QStringLiteral("estoqueabaformulapersonalizadaver")},
        {QStringLiteral("Oficina"), QStringLiteral("estoqueabaoficinaver")},
        {QStringLiteral("Tablet"), QStringLiteral("estoqueabatabletver")},
        {QStringLiteral("Telsu"), QStringLiteral("estoqueabatelsuver")},
        {QStringLiteral("Comissão Vendedor"), QStringLiteral("estoqueabacomissaovendedorver")},
        {QStringLiteral("Home Page"), QStringLiteral("estoqueabahomepagever")},
        {QStringLiteral("Produção"), QStringLiteral("estoqueabaproducaover")},
    };
    return paginas;
}

GuardaCampo GuardaSemAlterar(const QString& coluna, bool direitoMinimo) {
    // Lowered once, because the comparisons below are all with lower-case names.
    const QString c = coluna.toLower();
    static const QStringList proprias = {QStringLiteral("precovenda"), QStringLiteral("precocompra"), QStringLiteral("precocusto"),
                                         QStringLiteral("precorevenda"), QStringLiteral("precopromocao")};
    if (proprias.contains(c)) return GuardaCampo::Propria;
    if (c == u"margemlucrorevenda" || c == u"precopromocaorevenda") return GuardaCampo::Livre;
    // Without direitoMinimo this column falls through to the refusal, like any column not named
    // here.
    if (c == u"minimo" && direitoMinimo) return GuardaCampo::Livre;
    return GuardaCampo::Negada;
}

#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/Sql.h"

bool OpcaoLigadaPorPadrao(const QString& nome) {
    // Only a row found for certain hands the decision to ConfigAtiva; any other answer of the
    // lookup leaves the option on.
    if (ExisteLinha(QStringLiteral("select nome from cfblob where nome=") + Aspas(nome)) != Existencia::Sim) return true;
    return ConfigAtiva(nome);
}
