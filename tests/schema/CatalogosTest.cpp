// The three catalogues as compiled into the program: their sizes, their
// groups, their defaults and mobile tags, and the reading of a line.

#include "schema/Catalogos.h"

#include <gtest/gtest.h>

#include <QMap>

namespace {

struct Contagem {
    int entradas = 0, verdadeiros = 0, falsos = 0, vm = 0, gm = 0;
    QMap<QString, int> grupos;
};

Contagem Conta(const QStringList& catalogo, bool opcao) {
    Contagem c;
    for (const QString& texto : catalogo) {
        if (texto.trimmed().isEmpty()) continue;
        const LinhaCatalogo l = InterpretaLinhaCatalogo(texto, opcao);
        EXPECT_FALSE(l.nome.isEmpty()) << texto.toStdString();
        ++c.entradas;
        ++c.grupos[l.principal];
        if (opcao ? texto.contains(QLatin1String("/T\\")) : texto.contains(QLatin1String("#T"))) ++c.verdadeiros;
        if (opcao ? texto.contains(QLatin1String("/F\\")) : texto.contains(QLatin1String("#F"))) ++c.falsos;
        if (l.mobile == QLatin1String("VM")) ++c.vm;
        if (l.mobile == QLatin1String("GM")) ++c.gm;
    }
    return c;
}

void ConfereGrupos(const Contagem& c, const QMap<QString, int>& esperado) {
    for (auto it = esperado.begin(); it != esperado.end(); ++it)
        EXPECT_EQ(c.grupos.value(it.key()), it.value()) << it.key().toStdString();
}

TEST(Catalogos, RightsCatalogueHasItsEntriesGroupsDefaultsAndTags) {
    const Contagem c = Conta(CatalogoDireitos(), false);
    // 1,809 as shipped, plus "clienteimprimiratividadetipocli": the customer
    // activity table's opener asks for it and the shipped list lacked it.
    // Plus nine more the openers ask for and the shipped list lacked (so no
    // supervisor could grant them): "generoitemincluir" (the list had the
    // delete key twice), "sindicatoorgaoexcluir" (it had "sindicatoorgaoxcluir"),
    // the four "tabelasdepartamento" keys and three "castellanytreinamento" keys.
    // The customer register's cloud and seller rights carry the defaults its
    // entries give: seeing other sellers' customers granted, sending and
    // removing cloud files refused, seeing them and the animal's deletion
    // without a default.
    EXPECT_EQ(c.entradas, 1819);
    EXPECT_EQ(c.grupos.size(), 32);
    EXPECT_EQ(c.verdadeiros, 331);
    EXPECT_EQ(c.falsos, 146);
    EXPECT_EQ(c.vm, 14);
    EXPECT_EQ(c.gm, 5);
    ConfereGrupos(c, {{QStringLiteral("Estoque"), 429}, {QStringLiteral("Castellany"), 145},
                      {QStringLiteral("Financeiro"), 139}, {QStringLiteral("Relatório"), 112},
                      {QStringLiteral("Tabelas Gerais"), 102}, {QStringLiteral("Produção"), 90},
                      {QStringLiteral("Sindicato"), 90}, {QStringLiteral("Pet clínica"), 85},
                      {QStringLiteral("Parlex Organizer"), 71}, {QStringLiteral("Tabelas Secundárias"), 51},
                      {QStringLiteral("Fuvela"), 50}, {QStringLiteral("Morneta"), 48}, {QStringLiteral("Todos"), 43},
                      {QStringLiteral("Oficina"), 38}, {QStringLiteral("Dental"), 36},
                      {QStringLiteral("Frente de Caixa"), 36}, {QStringLiteral("Sped Pis Cofins"), 36},
                      {QStringLiteral("Parvim"), 30}, {QStringLiteral("Sistemas Visiveis"), 28},
                      {QStringLiteral("Tele-Marketing"), 23}, {QStringLiteral("Sped Fiscal"), 20},
                      {QStringLiteral("Ondrel"), 15}, {QStringLiteral("Utilitários"), 15},
                      {QStringLiteral("Gráficos"), 14}, {QStringLiteral("Bens"), 12}, {QStringLiteral("Ventro"), 12},
                      {QStringLiteral("Telsu"), 11}, {QStringLiteral("Revenda"), 11}, {QStringLiteral("Cobrança"), 9},
                      {QStringLiteral("Ponto Eletrônico"), 7}, {QStringLiteral("Planejamento orçamentário"), 7},
                      {QStringLiteral("Ótica"), 4}});
}

TEST(Catalogos, NetworkOptionCatalogueHasItsEntriesGroupsAndTags) {
    const Contagem c = Conta(CatalogoOpcoesRede(), true);
    // 509 as shipped, plus two that the program reads and no page could
    // switch on: "movimentoimprimaorcamentosempreco" (the quotation printed
    // without prices) and "estoquealterarsaldo" (the balance typed in the
    // product register).
    EXPECT_EQ(c.entradas, 511);
    EXPECT_EQ(c.grupos.size(), 20);
    EXPECT_EQ(c.verdadeiros + c.falsos, 511);  // every option has a default
    EXPECT_EQ(c.vm, 58);
    ConfereGrupos(c, {{QStringLiteral("Tabelas Gerais"), 93}, {QStringLiteral("Movimentação de Estoque"), 84},
                      {QStringLiteral("Morneta"), 61}, {QStringLiteral("Produção"), 49},
                      {QStringLiteral("Todos os Módulos"), 35}, {QStringLiteral("Estoque"), 36},
                      {QStringLiteral("Clinica"), 31}, {QStringLiteral("Financeiro"), 27},
                      {QStringLiteral("Oficina"), 26}, {QStringLiteral("Frente de Caixa"), 15},
                      {QStringLiteral("Parlex"), 13}, {QStringLiteral("Sistemas Visiveis"), 12},
                      {QStringLiteral("Pet Clínica"), 12}, {QStringLiteral("Sindicato"), 6},
                      {QStringLiteral("Vendedor Móvel"), 4}, {QStringLiteral("Fuvela"), 3}, {QStringLiteral("Email"), 1},
                      {QStringLiteral("Cobrança"), 1}, {QStringLiteral("Sintegra"), 1}, {QStringLiteral("Ótica"), 1}});
}

TEST(Catalogos, MachineOptionCatalogueHasItsEntriesGroupsAndTags) {
    const Contagem c = Conta(CatalogoOpcoesLocal(), true);
    EXPECT_EQ(c.entradas, 102);
    EXPECT_EQ(c.grupos.size(), 6);
    EXPECT_EQ(c.verdadeiros + c.falsos, 102);
    EXPECT_EQ(c.gm, 8);
    ConfereGrupos(c, {{QStringLiteral("Frente de Caixa"), 51}, {QStringLiteral("Todos os Módulos"), 24},
                      {QStringLiteral("Morneta"), 23}, {QStringLiteral("Financeiro"), 2},
                      {QStringLiteral("Configuração Regional País"), 1}, {QStringLiteral("Tablet"), 1}});
}

TEST(Catalogos, LineParts) {
    struct Caso {
        const char* linha;
        bool opcao;
        const char *principal, *secundario, *terciario, *quaternario, *nome, *status, *mobile;
    };
    const Caso casos[] = {
        {"[Estoque]<Movimento>(Venda)|Incluir!{vendaincluir}    &VM", false, "Estoque", "Movimento", "Venda",
         "Incluir", "vendaincluir", "[", "VM"},
        {"[Morneta]<Atendimento>(Restaurante)|Emitir Pré-Conta!{dedizedemitirpreconta}#T  &GM", false, "Morneta",
         "Atendimento", "Restaurante", "Emitir Pré-Conta", "dedizedemitirpreconta", "T", "GM"},
        {"[Todos]<Vida do Cliente>(Dar desconto na baixa de recebimento){vidabaixareceberdesconto}#F", false, "Todos",
         "Vida do Cliente", "Dar desconto na baixa de recebimento", "", "vidabaixareceberdesconto", "F", ""},
        {"[Tabelas Gerais]<Cliente>(Obrigatório)|CEP!{clientecepobriga}/F\\   &VM", true, "Tabelas Gerais", "Cliente",
         "Obrigatório", "CEP", "clientecepobriga", "F", "VM"},
        {"[Geral]{ultima}/T\\", true, "Geral", "", "", "", "ultima", "T", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.linha);
        const LinhaCatalogo l = InterpretaLinhaCatalogo(QString::fromUtf8(c.linha), c.opcao);
        EXPECT_EQ(l.principal, QString::fromUtf8(c.principal));
        EXPECT_EQ(l.secundario, QString::fromUtf8(c.secundario));
        EXPECT_EQ(l.terciario, QString::fromUtf8(c.terciario));
        EXPECT_EQ(l.quaternario, QString::fromUtf8(c.quaternario));
        EXPECT_EQ(l.nome, QString::fromUtf8(c.nome));
        EXPECT_EQ(l.status, QString::fromUtf8(c.status));
        EXPECT_EQ(l.mobile, QString::fromUtf8(c.mobile));
    }
}

} // namespace
