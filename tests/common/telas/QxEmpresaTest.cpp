// The company chooser and the move of a document between companies.  With
// ZELVAR_CAPTURA_EMPRESA set (a .png path) the chooser is shown and saved
// there.

#include "common/TrocaEmpresa.h"
#include "common/telas/QxEmpresa.h"
#include "support/SqlTeste.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

namespace {

// Checks the choice of a company and the move of a sale, with its lines and stock, from one
// company to another. The fixture lays down one sale of LOJA 1 with two lines and their balances,
// and each test then lists the visible companies through empresas before anything is chosen.
// escolhe answers the modal chooser from a timer, while saldos and documento read the tables back
// as flat lists to compare before and after. The failure test depends on the stock, the lines and
// the header changing together or not at all.
class EscolherEmpresa : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (!preparado()) return;
        // Created empty: how many companies a test puts here decides whether the chooser has to
        // ask at all.
        banco().executa(QStringLiteral("create table ") + TabelaTempEmpresaV +
                        QStringLiteral(" (recno int not null auto_increment primary key, descricao varchar(15))"));
        // The document and stock tables name InnoDB because the failure test expects finished
        // updates to be undone, which needs a transactional engine.
        banco().executa(QStringLiteral("create table venda (recno int not null auto_increment primary key,"
                                       " Empresa varchar(15), Numero varchar(20), tipo char(1)) engine=InnoDB"));
        banco().executa(QStringLiteral(
            "create table vendadet (recno int not null auto_increment primary key, Empresa varchar(15),"
            " Numero varchar(20), codigo varchar(20), qtde double, tipo char(1), EmpresaBaixa varchar(15))"
            " engine=InnoDB"));
        banco().executa(QStringLiteral("create table estoque (recno int not null auto_increment primary key,"
                                       " empresa varchar(15), codigo varchar(20), saldo double) engine=InnoDB"));
        banco().executa(QStringLiteral("insert into venda (Empresa,Numero,tipo) values ('LOJA 1','VN-00000007/24','1')"));
        // EmpresaBaixa names the company that already carried the line's stock. Line A, quantity
        // 2, has none and its stock must move; line B, quantity 5, was carried by LOJA 1 and must
        // not.
        banco().executa(QStringLiteral(
            "insert into vendadet (Empresa,Numero,codigo,qtde,tipo,EmpresaBaixa) values"
            " ('LOJA 1','VN-00000007/24','A',2,'1',''),('LOJA 1','VN-00000007/24','B',5,'1','LOJA 1')"));
        // LOJA 2 has no product B, which is enough to refuse the move; a test that wants it to go
        // through adds that row.
        banco().executa(QStringLiteral("insert into estoque (empresa,codigo,saldo) values"
                                       " ('LOJA 1','A',10),('LOJA 1','B',10),('LOJA 2','A',10)"));
    }
    void empresas(std::initializer_list<const char*> nomes) {
        for (const char* n : nomes)
            banco().executa(QStringLiteral("insert into ") + TabelaTempEmpresaV +
                            QStringLiteral(" (descricao) values ('") + QLatin1String(n) + QStringLiteral("')"));
    }
    // The ordering by company and code gives each balance a fixed place in the list, which the
    // comparisons rely on.
    QStringList saldos() {
        return banco().consulta(
            QStringLiteral("select concat(empresa,':',codigo,'=',saldo) from estoque order by empresa,codigo"));
    }
    QStringList documento() {
        // union all keeps repeated values, so an unmoved document reads as LOJA 1 three times,
        // once for the header and twice for the lines; a plain union would give one.
        return banco().consulta(QStringLiteral("select Empresa from venda union all select Empresa from vendadet"));
    }
    QString escolhe(const QString& empresa) {
        QString escolhida;
        // Queued before the call below, which blocks in the chooser's modal loop; the timer fires
        // inside that loop, when the form is the active modal window. An empty name leaves by
        // BtSaida.
        QTimer::singleShot(0, [empresa] {
            auto* form = qobject_cast<TFrmEscolherEmpresa*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            if (empresa.isEmpty()) {
                form->BtSaida->click();
                return;
            }
            // findText gives -1 for a company not on the list, which clears the selection instead
            // of picking another.
            form->CbNovaEmpresa->setCurrentIndex(form->CbNovaEmpresa->findText(empresa));
            form->BtSiga->click();
        });
        EscolheEmpresa(QStringLiteral("LOJA 1"), QStringLiteral("LOJA 1"), QStringLiteral("VN-00000007/24"),
                       QStringLiteral("venda"), QStringLiteral("vendadet"), escolhida);
        // Still empty when the chooser was left or the move refused, which is how the tests read a
        // refusal.
        return escolhida;
    }
};

TEST_F(EscolherEmpresa, OneVisibleCompanyIsTheAnswerAndMovesNothing) {
    empresas({"LOJA 2"});
    QString escolhida;
    // No timer answers here, so a chooser that opened would hold the test. The answer, LOJA 2,
    // differs from the document's company and the document still stays where it was.
    EscolheEmpresa(QStringLiteral("LOJA 1"), QString(), QStringLiteral("VN-00000007/24"), QStringLiteral("venda"),
                   QStringLiteral("vendadet"), escolhida);
    EXPECT_EQ(escolhida, QStringLiteral("LOJA 2"));
    EXPECT_EQ(documento(), QStringList(3, QStringLiteral("LOJA 1")));
}

TEST_F(EscolherEmpresa, MoveCarriesTheStockOfLinesNotYetCarriedAndRewritesTheDocument) {
    empresas({"LOJA 1", "LOJA 2"});
    banco().executa(QStringLiteral("insert into estoque (empresa,codigo,saldo) values ('LOJA 2','B',10)"));
    // Line A moves 2 units: LOJA 1 goes from 10 to 12 and LOJA 2 from 10 to 8. Line B leaves both
    // companies at 10.
    EXPECT_EQ(escolhe(QStringLiteral("LOJA 2")), QStringLiteral("LOJA 2"));
    // An exit goes back into the old company and out of the new one; the
    // line carried by LOJA 1 already keeps its stock there.
    EXPECT_EQ(saldos(), (QStringList{QStringLiteral("LOJA 1:A=12"), QStringLiteral("LOJA 1:B=10"),
                                     QStringLiteral("LOJA 2:A=8"), QStringLiteral("LOJA 2:B=10")}));
    EXPECT_EQ(documento(), QStringList(3, QStringLiteral("LOJA 2")));
    EXPECT_TRUE(escolhe(QString()).isEmpty());  // Esc: nothing chosen
}

TEST_F(EscolherEmpresa, MissingProductOrAFailureMidwayLeavesEverythingAsItWas) {
    empresas({"LOJA 1", "LOJA 2"});
    EXPECT_TRUE(escolhe(QStringLiteral("LOJA 2")).isEmpty());
    EXPECT_EQ(apresentador_.textos(),
              QStringList{QStringLiteral("ANA não foi encontrado o ítem [B] na empresa [LOJA 2] não vai ser possível "
                                         "trocar para esta empresa até que o ítem seja incluído no cadastro de estoque "
                                         "para essa empresa !!!")});
    // Taken before LOJA 2 gets product B. The new row sorts last, so the first three balances read
    // later line up with these.
    const QStringList antes = saldos();

    banco().executa(QStringLiteral("insert into estoque (empresa,codigo,saldo) values ('LOJA 2','B',10)"));
    // The header's rewrite, the last statement, fails.
    banco().executa(QStringLiteral("alter table venda add constraint semloja2 check (Empresa <> 'LOJA 2')"));
    // Called without the chooser: with B present the check on products passes and the move gets as
    // far as its updates.
    EXPECT_FALSE(TrocaEmpresaDocumento(QStringLiteral("LOJA 1"), QStringLiteral("LOJA 2"),
                                       QStringLiteral("VN-00000007/24"), QStringLiteral("venda"),
                                       QStringLiteral("vendadet")));
    EXPECT_EQ(saldos().mid(0, 3), antes);
    // The lines are rewritten before the header, so finding all three values on LOJA 1 shows that
    // finished updates were undone too.
    EXPECT_EQ(documento(), QStringList(3, QStringLiteral("LOJA 1")));
    EXPECT_TRUE(operacoesLog().contains(QStringLiteral("executa sql rede")));
    // One bad name is enough for a refusal, even though vendadet is a good one.
    EXPECT_FALSE(TabelasDocumentoValidas(QStringLiteral("venda; drop table x"), QStringLiteral("vendadet")));
}

TEST_F(EscolherEmpresa, Screenshot) {
    const QString captura = qEnvironmentVariable("ZELVAR_CAPTURA_EMPRESA");
    // An ordinary run has no variable set and skips this test, so it writes no picture.
    if (captura.isEmpty()) GTEST_SKIP() << "ZELVAR_CAPTURA_EMPRESA not set";
    empresas({"LOJA 1", "LOJA 2", "DEPOSITO"});
    TFrmEscolherEmpresa form;
    ASSERT_TRUE(form.Prepara(QStringLiteral("LOJA 1"), QStringLiteral("LOJA 2"), QString(), QString(), QString()));
    form.adjustSize();
    form.show();
    // A fixed number of rounds lets the window lay itself out and paint before it is grabbed,
    // without waiting on a condition that might not come.
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    EXPECT_TRUE(form.grab().save(captura));
    form.hide();
}

}  // namespace
