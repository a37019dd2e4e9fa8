/*
 * Works out how the registration window opens, how wide it gets, and which complementary fields
 * and picture page it shows. The functions keep no state between calls and do not call one
 * another, so they can be used in any order. The caller passes in names and measures and applies
 * the returned numbers itself.
 */
#include "registry/JanelaTabelas.h"

#include "core/Conversoes.h"

#include <algorithm>
#include <cmath>

ModoExibicao InterpretaModoExibicao(const QString& modo) {
    ModoExibicao m;
    // "2" opens without being modal, "M" opens modally, and "0" does not open and is therefore
    // modal.
    m.abre = modo.isEmpty() || modo == u"M" || TextoParaInteiro(modo) > 0;
    m.modal = modo == u"M" || !m.abre;
    return m;
}

QString LegendaContagem(const QString& titulo, int registros) {
    return u' ' + titulo + QStringLiteral(" - ") + QString::number(registros) + QStringLiteral(" Registro(s)");
}

int LarguraJanelaTabelas(int larguraTela, int somaColunas, const QString& conjunto, const QString& tabela,
                         int direitaGeraNumero) {
    // These datasets and `envelope` are decided first and skip the cap below. Otherwise, on a
    // screen of 1000, columns of 500 give 580 and columns of 2000 give 970.
    if (conjunto == u"Saldo" || conjunto == u"SindicatoLicitacao" || conjunto == u"SindicatoHomologacao")
        return larguraTela * 90 / 100;
    if (tabela == u"envelope") return direitaGeraNumero + 5;
    return std::min(larguraTela - 30, 80 + somaColunas);
}

namespace {
struct Linha {
    int primeiro, ultimo;
};
constexpr Linha Linhas[5] = {{0, 10}, {11, 19}, {21, 29}, {31, 40}, {41, 51}};
}  // namespace

LayoutComplemento CalculaPaginaComplementar(const CamposComplementaresSlots& campos,
                                            const std::function<int(const QString&)>& largura, int larguraPainel,
                                            int alturaLinha, int alturaJanela) {
    LayoutComplemento r;
    int ultima = 0;
    for (int l = 0; l < 5; ++l) {
        // An empty first slot drops the whole row, even if later slots of it are filled.
        if (campos[Linhas[l].primeiro].isEmpty()) continue;
        r.linhas[l] = true;
        r.pagina = true;
        ultima = l + 1;
        std::vector<int> usados;
        double total = 0;
        for (int s = Linhas[l].primeiro; s <= Linhas[l].ultimo; ++s)
            if (!campos[s].isEmpty()) {
                usados.push_back(s);
                // The 10 added per field also counts in the shares: widths 30 and 10 total 60, so
                // a panel of 600 gives 300 and 100.
                total += largura(campos[s]) + 10;
            }
        int esquerda = 10;
        for (int s : usados) {
            // Cut after writing the value with 15 significant digits, as the
            // layout always did, so that 374.99999999999994 counts as 375.
            const double v = double(largura(campos[s])) * 100.0 / total * larguraPainel / 100.0;
            const int w = int(std::floor(QString::number(v, 'g', 15).toDouble()));
            r.itens.push_back({s, l + 1, esquerda, w});
            esquerda += w + 10;
        }
    }
    // Hidden rows above the last shown one still count: rows 1 and 3 at height 25 give 100.
    r.alturaPg = ultima ? alturaLinha * (ultima + 1) : alturaJanela * 30 / 100;
    return r;
}

PaginaImagemTabela PaginaImagemDe(const QString& tabela, const QString& conjunto) {
    if (conjunto == u"PetRaca") return {QStringLiteral("Imagem do Animal"), QStringLiteral("fotoraca"), true};
    // The table name matters only without a dataset or with TabGen.
    if (!conjunto.isEmpty() && conjunto != u"TabGen") return {};
    const QString t = tabela.toLower();
    if (t == u"grupo") return {QStringLiteral("Imagem do Grupo"), QStringLiteral("jpeg"), true};
    if (t == u"subgrupo") return {QStringLiteral("Imagem do Sub Grupo"), QStringLiteral("jpeg")};
    // The fast-food pictures are small buttons.
    if (t == u"imgfastfood" || t == u"imggrupofastfood")
        return {QStringLiteral("Imagem Fast Food"), QStringLiteral("imreal"), false, 50};
    static const QStringList simbolos{QStringLiteral("periapic"), QStringLiteral("anomalia"), QStringLiteral("outros"),
                                      QStringLiteral("motivo"),   QStringLiteral("orgaodt"),  QStringLiteral("procede"),
                                      QStringLiteral("periodonto")};
    if (simbolos.contains(t)) return {QStringLiteral("Imagem"), QStringLiteral("simbolo")};
    return {};
}
