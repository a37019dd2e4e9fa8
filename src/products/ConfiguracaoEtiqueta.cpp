/*
 * Loads the workstation's label settings from the local database into a plain structure. The
 * structure starts with its defaults, and a query that fails or finds no row returns them
 * unchanged; otherwise the columns of the single row are converted one by one.
 */
#include "products/ConfiguracaoEtiqueta.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

ConfiguracaoEtiqueta CarregaConfiguracaoEtiqueta() {
    ConfiguracaoEtiqueta c;
    Conexao& local = FormProceda->ZelvarLocal;
    Consulta q(&local);
    if (!AbreSql(q, local,
                 QStringLiteral("select ImpressoraBarra,TopoBarra,ImprimeNomeBarra,LeftBarra,AlturaRodape,DistanciaLinhas,"
                                "AlturaEtiqueta,ComprimentoBarra,AlturaBarra,AlturaPapelBarra,imprimePreco,imprimeprecoacima,"
                                "imprimeprecoabaixo,QtdeColunas,DistanciaBarras,ImprimePrecoDireitaBarra,etqfontepreco,etqfonte,"
                                "tipoeancodbarra from ") +
                     TabelaConfigGrl + QStringLiteral(" limit 0,1")) ||
        !q.ativo() || q.vazio())
        return c;
    // Both helpers read the row `q` stands on, so they are usable just after the check above.
    // Texts are trimmed before they are compared or turned into numbers.
    const auto t = [&q](const char* campo) { return q.campo(QString::fromLatin1(campo)).comoTexto().trimmed(); };
    const auto n = [&t](const char* campo) { return int(TextoParaInteiro(t(campo))); };
    c.impressoraBarra = t("ImpressoraBarra");
    c.tipoEan = t("tipoeancodbarra");
    c.qtdeColunas = n("QtdeColunas");
    c.topoBarra = n("TopoBarra");
    c.leftBarra = n("LeftBarra");
    c.alturaRodape = n("AlturaRodape");
    c.distanciaLinhas = n("DistanciaLinhas");
    c.alturaEtiqueta = n("AlturaEtiqueta");
    c.comprimentoBarra = n("ComprimentoBarra");
    c.alturaBarra = n("AlturaBarra");
    c.distanciaBarras = n("DistanciaBarras");
    c.alturaPapelBarra = q.campo(u"AlturaPapelBarra").comoReal();
    // The comparisons decide what a blank column means: prices are not printed, the positions
    // above and below stay on, and name and right-hand price stay off.
    c.semPreco = t("imprimePreco") != u"T";
    c.precoAcima = t("imprimeprecoacima") != u"F";
    c.precoAbaixo = t("imprimeprecoabaixo") != u"F";
    c.imprimeNome = t("ImprimeNomeBarra") == u"T";
    c.precoDireita = t("ImprimePrecoDireitaBarra") == u"T";
    // A blank font column must not overwrite the default of 7, so these two are tested first,
    // unlike the measures above.
    if (!t("etqfontepreco").isEmpty()) c.fontePreco = n("etqfontepreco");
    if (!t("etqfonte").isEmpty()) c.fonte = n("etqfonte");
    return c;
}
