// The approximate tax table of a state: when its file is fetched again, when
// the local table is loaded, the batches of the load, and what a failed fetch
// leaves.  The fetch is a double that delivers a file or fails.
#include "AmbienteMovimento.h"

#include "movement/TabelaIbpt.h"
#include "support/PastaTeste.h"

#include <QDateTime>
#include <QFile>

namespace {

// Fixture that puts a double in place of the fetch: buscas records what was asked for and entregar
// holds what will be delivered, an empty one making the fetch fail. Each database test prepares
// the local file or the delivery, calls AtualizarTabelaIbpt and then looks at the table, the file
// and the requests.
class TabelaIbptTeste : public AmbienteMovimento {
protected:
    void SetUp() override {
        AmbienteMovimento::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that call, so this one has
        // to stop by itself.
        if (IsSkipped() || HasFatalFailure()) return;
        // File ages are counted back from this fixed day, which lets the tests land exactly on the
        // 180 day limit.
        DataHoje = QDate(2024, 6, 30);
        BaixaTabelaIbptGancho = [this](const QString& pasta, const QString& remoto, const QString& arquivo) {
            // Recorded before the outcome is decided, so a fetch that fails is counted too.
            buscas << remoto;
            if (entregar.isEmpty()) return false;
            QFile f(pasta + u'/' + arquivo);
            f.open(QIODevice::WriteOnly);
            f.write(entregar);
            return true;
        };
    }
    void TearDown() override {
        // The hook captures this fixture; left in place, a later test would call it on a destroyed
        // object.
        BaixaTabelaIbptGancho = nullptr;
        AmbienteMovimento::TearDown();
    }
    // Codes rise from 10000001 in the order of the names given, so descricoes(), which sorts by
    // code, gives the names back in that same order.
    static QByteArray arquivo(const QStringList& descricoes) {
        QByteArray t = "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;vigenciainicio\n";
        int n = 1;
        for (const QString& d : descricoes)
            t += QStringLiteral("%1;;0;%2;13.45;15.45;18.00;0.00;01/01/2024\n").arg(10000000 + n++).arg(d).toUtf8();
        return t;
    }
    void arquivoExistente(const QByteArray& conteudo, int diasAtras) {
        pasta_.escreve(QStringLiteral("TabelaIBPTaxBA15.1.B.csv"), conteudo);
        // The date is set after the content because writing renews it. setFileTime needs an open
        // file, and ReadWrite opens it without cutting what was written.
        QFile f(pasta_.caminho(QStringLiteral("TabelaIBPTaxBA15.1.B.csv")));
        f.open(QIODevice::ReadWrite);
        f.setFileTime(QDateTime(DataHoje.addDays(-diasAtras), QTime(12, 0)), QFileDevice::FileModificationTime);
    }
    QStringList descricoes() { return banco().consulta(QStringLiteral("select Descricao from ibptax order by Codigo")); }

    PastaTeste pasta_{QStringLiteral("zvibpt-XXXXXX")};
    QStringList buscas;
    QByteArray entregar;
};

TEST_F(TabelaIbptTeste, RowsGoInBatchesOf501ThenOf500AndAnApostropheBecomesADoubleQuote) {
    auto linhas = [](int n) {
        QList<LinhaIbpt> l;
        for (int i = 0; i < n; ++i) l << LinhaIbpt{QString::number(i), QString(), QStringLiteral("0"), QStringLiteral("X")};
        return l;
    };
    // Counts the rows of each command by the parenthesis and quote that open a row's values.
    auto tamanhos = [](const QStringList& comandos) {
        QList<int> t;
        for (const QString& c : comandos) t << int(c.count(QStringLiteral("('")));
        return t;
    };
    // The first command takes one row more than the following ones: 1002 rows leave 1 for a third
    // command, while 1001 fill two exactly and must not produce an empty third.
    EXPECT_EQ(tamanhos(ComandosCargaIbpt(linhas(1002))), (QList<int>{501, 500, 1}));
    EXPECT_EQ(tamanhos(ComandosCargaIbpt(linhas(1001))), (QList<int>{501, 500}));
    for (const QString& c : ComandosCargaIbpt(linhas(1002))) EXPECT_TRUE(c.endsWith(QStringLiteral(");")));

    entregar = arquivo({QStringLiteral("CERVEJA D'AGUA"), QStringLiteral("VINHO")});
    // The state comes in lower case with blanks around it, yet the request must name BA.
    EXPECT_TRUE(AtualizarTabelaIbpt(QStringLiteral(" ba ")));
    EXPECT_EQ(buscas, QStringList{QStringLiteral("/public/versao490/nfe/TabelaIBPTaxBA15.1.B.csv")});
    EXPECT_EQ(descricoes(), (QStringList{QStringLiteral("CERVEJA D\"AGUA"), QStringLiteral("VINHO")}));
    // Both rows carry the same rates, so either may answer the limit 1. The blank ex column must
    // arrive as null, not as an empty text.
    EXPECT_EQ(valor(QStringLiteral("select concat(AliqNac,'|',AliqEst,'|',coalesce(Ex,'nulo')) from ibptax limit 1")),
              QStringLiteral("13.4500|18.0000|nulo"));
    EXPECT_FALSE(banco().consulta(QStringLiteral("show index from ibptax where Column_name='Codigo'")).isEmpty())
        << "every item of every consumer invoice looks its code up";
}

TEST_F(TabelaIbptTeste, AFileOlderThan180DaysIsFetchedAgainAndReloadedAYoungerOneOnlyFillsAnEmptyTable) {
    arquivoExistente(arquivo({QStringLiteral("VELHO")}), 180);
    EXPECT_TRUE(AtualizarTabelaIbpt(QStringLiteral("BA")));
    EXPECT_TRUE(buscas.isEmpty());
    EXPECT_EQ(descricoes(), QStringList{QStringLiteral("VELHO")}) << "an empty table is loaded";
    arquivoExistente(arquivo({QStringLiteral("OUTRO")}), 180);
    EXPECT_TRUE(AtualizarTabelaIbpt(QStringLiteral("BA")));
    EXPECT_EQ(descricoes(), QStringList{QStringLiteral("VELHO")}) << "a filled table stays";

    // One day past the limit: 181 days before 30 June 2024 is 1 January, where 180 was 2 January.
    // The new rows replace VELHO instead of joining it.
    arquivoExistente(arquivo({QStringLiteral("VELHO")}), 181);
    entregar = arquivo({QStringLiteral("NOVO 1"), QStringLiteral("NOVO 2")});
    EXPECT_TRUE(AtualizarTabelaIbpt(QStringLiteral("BA")));
    EXPECT_EQ(buscas.size(), 1);
    EXPECT_EQ(descricoes(), (QStringList{QStringLiteral("NOVO 1"), QStringLiteral("NOVO 2")}));
    EXPECT_TRUE(pasta_.le(QStringLiteral("TabelaIBPTaxBA15.1.B.csv")).contains("NOVO 2"));
}

TEST_F(TabelaIbptTeste, AFailedFetchOrAnUnreadableFileLeavesTheFileAndTheTableAsTheyWere) {
    arquivoExistente(arquivo({QStringLiteral("VELHO")}), 10);
    EXPECT_TRUE(AtualizarTabelaIbpt(QStringLiteral("BA")));
    ASSERT_EQ(descricoes(), QStringList{QStringLiteral("VELHO")});
    arquivoExistente(arquivo({QStringLiteral("VELHO")}), 200);
    entregar.clear();  // the fetch fails
    // A failed fetch still returns true, since the old table remains usable. The single request
    // also shows that the 10 day old file caused none.
    EXPECT_TRUE(AtualizarTabelaIbpt(QStringLiteral("BA")));
    EXPECT_EQ(buscas.size(), 1);
    EXPECT_TRUE(pasta_.le(QStringLiteral("TabelaIBPTaxBA15.1.B.csv")).contains("VELHO"));
    EXPECT_EQ(descricoes(), QStringList{QStringLiteral("VELHO")});
    entregar = "isto não é uma tabela";  // fetched, but unreadable
    EXPECT_TRUE(AtualizarTabelaIbpt(QStringLiteral("BA")));
    EXPECT_TRUE(pasta_.le(QStringLiteral("TabelaIBPTaxBA15.1.B.csv")).contains("VELHO"));
    EXPECT_EQ(descricoes(), QStringList{QStringLiteral("VELHO")});
}

}  // namespace
