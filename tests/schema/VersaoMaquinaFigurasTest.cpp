// Base routines that work on the database: the version upgrade's progress
// window, the end of the program when no machine number is given, and the
// fast-food picture lists.

#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Progresso.h"
#include "core/Sql.h"
#include "core/Temporizadores.h"
#include "core/Variaveis.h"
#include "platform/db/Conexao.h"
#include "schema/EsquemaMaquina.h"
#include "schema/GenericoDb.h"
#include "schema/MaquinaTabelas.h"
#include "schema/RegistroTabelas.h"
#include "support/AmbienteBanco.h"
#include "support/EsquemaTeste.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <cstdlib>
#include <memory>

namespace {

// One call of the progress hook, copied by value so that the whole sequence can be examined after
// the upgrade has returned.
struct PassoProgresso {
    QString titulo, acao, texto;
    int passo = 0, maximo = 0;
};

// Besides the database environment, the fixture owns the object behind the global Variaveis and
// resets the hooks, which are globals too and would otherwise stay set for the next test.
class BaseBanco : public AmbienteBancoEsquema {
protected:
    void SetUp() override {
        AmbienteBancoEsquema::SetUp();
        // A skip raised in the base set-up only returns from that function, so it has to be tested
        // again here before the rest of the preparation runs.
        if (IsSkipped()) return;
        RegistroTabelas();
        UsaRelogioManualTemporizadores(true);
        variaveis = std::make_unique<TVariaveis>();
        Variaveis = variaveis.get();
    }
    void TearDown() override {
        // The hooks go first: a lambda set by a test may hold references to locals of its body,
        // and those are already gone when this runs.
        JanelaProgressoGancho = nullptr;
        EscolheMaquinaGancho = nullptr;
        EncerraProcessoGancho = nullptr;
        EncerraProgramaGancho = nullptr;
        // The upgrade test creates this object with new and leaves its release to this line;
        // deleting a null pointer does nothing. It goes while Variaveis still points at a live
        // object.
        delete GenericoDb;
        GenericoDb = nullptr;
        Variaveis = nullptr;
        variaveis.reset();
        UsaRelogioManualTemporizadores(false);
        AmbienteBancoEsquema::TearDown();
    }
    std::unique_ptr<TVariaveis> variaveis;
};

// ---- the version upgrade -----------------------------------------------------------------------

TEST_F(BaseBanco, AtualizaVersao_ShowsItsProgressWhileItWorksAndClosesIt) {
    // One database for local and shared, as on a stand-alone machine.
    proceda->ZelvarLocal.desconecta();
    ApontaServidorTeste(proceda->ZelvarLocal, rede->nome());
    PapelMaquina = QStringLiteral("UNICO");
    // Answers the machine chooser without a window. The number is set before CriaMaq runs, so the
    // call already finds machine a0 chosen.
    EscolheMaquinaGancho = [] {
        NumeroMaquina = QStringLiteral("a0");
        EXPECT_TRUE(CriaMaq());
    };
    QList<PassoProgresso> passos;
    // The recorder keeps a reference to passos, so the list has to be declared before the hook and
    // live as long as progress can be reported.
    JanelaProgressoGancho = [&passos](const QString& titulo, const QString& acao, const QString& texto, int passo,
                                      int maximo) {
        passos << PassoProgresso{titulo, acao, texto, passo, maximo};
    };
    Variaveis->SistemaAtivo = QStringLiteral("Dedized");
    GenericoDb = new TGenericoDb();
    GenericoDb->Parametros.clear();
    GenericoDb->PastaPrograma.clear();
    GenericoDb->EsperaBloqueioSegundos = 1;
    GenericoDb->DataModuleCreate();
    // Drops whatever DataModuleCreate reported, so that first() below is the first call made by
    // AtualizaVersao itself.
    passos.clear();

    ASSERT_TRUE(GenericoDb->AtualizaVersao(QStringLiteral("4.90.000-77"), QStringLiteral("configversao"),
                                           QStringLiteral("VersaoZelvarErp"), QStringLiteral("configversao"),
                                           QStringLiteral("VersaoRedeZelvarErp")));
    // Stops the test here when too little was recorded: first() and last() may not be called on an
    // empty list.
    ASSERT_GE(passos.size(), 3);
    EXPECT_EQ(passos.first().acao, QStringLiteral("criar"));
    EXPECT_EQ(passos.first().titulo, QStringLiteral("Atualizando Morneta"));
    EXPECT_EQ(passos.first().texto, QStringLiteral("iniciando..."));
    EXPECT_EQ(passos.first().maximo, 800);
    EXPECT_EQ(passos.last().acao, QStringLiteral("fechar"));
    int avancos = 0;
    QStringList tabelas;
    bool fiscal = false;
    for (const PassoProgresso& p : passos) {
        // Step value 1 marks the calls counted as advances; calls with another value are left out
        // of the count.
        if (p.acao == u"andamento" && p.passo == 1) ++avancos;
        // Names are gathered in the order reported, so the comparison below fails on a missing
        // table, a repeated one or a changed order.
        if (p.acao == u"andamento" && TabelasRede().contains(p.texto)) tabelas << p.texto;
        // A later call with the same text overwrites the result, so the last one decides whether
        // the maximum was 5.
        if (p.texto == u"Validação para emissão fiscal") fiscal = p.maximo == 5;
    }
    // Every registered table is a step of its own, and the phases after them.
    EXPECT_EQ(tabelas, TabelasRede());
    EXPECT_GT(avancos, int(TabelasRede().size()));
    EXPECT_TRUE(fiscal);

    // Nothing to upgrade: no window at all.
    passos.clear();
    // The same version and the same names again: the first run must have recorded the version for
    // this one to find nothing to do.
    ASSERT_TRUE(GenericoDb->AtualizaVersao(QStringLiteral("4.90.000-77"), QStringLiteral("configversao"),
                                           QStringLiteral("VersaoZelvarErp"), QStringLiteral("configversao"),
                                           QStringLiteral("VersaoRedeZelvarErp")));
    // Passes on an empty list as well: a closing call without a window is accepted, but one that
    // creates or advances a window is not.
    for (const PassoProgresso& p : passos) EXPECT_EQ(p.acao, QStringLiteral("fechar")) << p.texto.toStdString();
}

// ---- the machine chooser declined -----------------------------------------------------------------

// Declining ends the program the way every other end does (private server
// stopped, crash marker removed), not by leaving the process at once.  Run
// apart: a routine that left the process by itself would end this test
// program with code 0, which would pass for success.
TEST_F(BaseBanco, NoMachineNumberDeclined_EndsThroughTheProgramsExit) {
    // The threadsafe style starts the test program anew for the child, which repeats the set-up
    // and opens its own connections instead of inheriting the parent's through a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code carries the verdict to the parent: 3 when the chooser was called once, the
    // exit hook got code 0 once and the warning was shown, 4 otherwise. The exit hook only records
    // its code, so control comes back to this block, and _Exit then leaves without running
    // destructors or TearDown.
    EXPECT_EXIT(
        {
            int escolhas = 0;
            QList<int> saidas;
            EscolheMaquinaGancho = [&escolhas] { ++escolhas; };
            EncerraProcessoGancho = [&saidas](int codigo) { saidas << codigo; };
            apresentador.responde(QStringLiteral("NAO"));
            const bool conectou = proceda->ZelvarLocal.conecta();
            EXPECT_TRUE(VerificaNumeroMaquina());
            const bool avisou = apresentador.algumContem(QStringLiteral("você não definiu o número da máquina"));
            std::_Exit(conectou && escolhas == 1 && saidas == QList<int>{0} && avisou ? 3 : 4);
        },
        ::testing::ExitedWithCode(3), "");
}

// ---- fast-food pictures ----------------------------------------------------------------------------

QByteArray Png(const QColor& cor, int lado) {
    // The side length is what identifies a picture later: the tests compare sizes, which survive
    // the trip through PNG and the database.
    QImage img(lado, lado, QImage::Format_RGB32);
    img.fill(cor);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

TEST_F(BaseBanco, MontaImagemFast_BasePicturesThenTheUsersInNumberOrder) {
    QList<QImage> lista;
    Variaveis->MontaImagemFast(lista);  // no table yet: the built-in pictures only
    const int base = Variaveis->AlimentosBase().size();
    ASSERT_GT(base, 0);
    EXPECT_EQ(lista.size(), base);

    rede->executa(
        QStringLiteral("create table imgfastfood (recno int auto_increment primary key, imfast int, "
                       "imreal longblob)"));
    // Rows go in out of order: number base+1 is the 7-pixel picture, base+5 is empty and base is
    // the 9-pixel one. Sorted by number, the 9-pixel picture must come first. The hexadecimal text
    // after 0x is a binary literal for the server.
    rede->executa(QStringLiteral("insert into imgfastfood (imfast,imreal) values (%1,0x%2),(%3,''),(%4,0x%5)")
                      .arg(base + 1)
                      .arg(QString::fromLatin1(Png(Qt::red, 7).toHex()))
                      .arg(base + 5)
                      .arg(base)
                      .arg(QString::fromLatin1(Png(Qt::blue, 9).toHex())));
    // The list still holds the built-in pictures from the first call; a size of base+2 shows that
    // it is rebuilt, not appended to.
    Variaveis->MontaImagemFast(lista);
    ASSERT_EQ(lista.size(), base + 2);  // the row without a picture is left out
    EXPECT_EQ(lista.at(base).size(), QSize(9, 9));
    EXPECT_EQ(lista.at(base + 1).size(), QSize(7, 7));
    for (int i = 0; i < base; ++i) EXPECT_EQ(lista.at(i), Variaveis->AlimentosBase().at(i));
}

TEST_F(BaseBanco, MontaImagemGrupoFast_ListViewByNumberOrByGroup) {
    rede->executa(
        QStringLiteral("create table imggrupofastfood (recno int auto_increment primary key, imfast int, "
                       "imreal longblob)"));
    const int base = Variaveis->GrupoBase().size();
    rede->executa(QStringLiteral("insert into imggrupofastfood (imfast,imreal) values (%1,0x%2)")
                      .arg(base)
                      .arg(QString::fromLatin1(Png(Qt::green, 5).toHex())));
    rede->executa(
        QStringLiteral("create table grupo (recno int auto_increment primary key, descricao varchar(30), "
                       "imfast int)"));
    // The four groups cover a built-in picture, picture 0, which is a valid number, -1 for no
    // picture, and the user's picture numbered base.
    rede->executa(QStringLiteral("insert into grupo (descricao,imfast) values ('BEBIDAS',4),('lanches',0),"
                                 "('SEM FIGURA',-1),('acai',%1)")
                      .arg(base));

    QList<QImage> lista;
    QList<ItemImagemFast> itens;
    Variaveis->MontaImagemGrupoFast(lista, &itens);
    ASSERT_EQ(lista.size(), base + 1);
    ASSERT_EQ(itens.size(), base + 1);
    // With no group table named, each picture is an item whose caption is its own position in the
    // list.
    for (int i = 0; i < itens.size(); ++i) EXPECT_EQ(itens.at(i), (ItemImagemFast{QString::number(i), i}));

    Variaveis->MontaImagemGrupoFast(lista, &itens, QString(), QStringLiteral("grupo"));
    // With the group table, items come sorted by caption, captions get a capital first letter and
    // small letters after it, and the group with -1 is left out.
    EXPECT_EQ(itens,
              (QList<ItemImagemFast>{
                  {QStringLiteral("Acai"), base}, {QStringLiteral("Bebidas"), 4}, {QStringLiteral("Lanches"), 0}}));

    // Without a list view only the pictures are made.
    Variaveis->MontaImagemGrupoFast(lista, nullptr);
    EXPECT_EQ(lista.size(), base + 1);
}

}  // namespace
