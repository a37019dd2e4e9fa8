// Routines that read or write the database for the screens.

#include "common/telas/ListasTabela.h"
#include "support/SqlTeste.h"

#include "core/RotinasBanco.h"
#include "platform/db/Consulta.h"

#include <QListWidget>

namespace {

using Rotinas = SqlTeste;

// The list and ValoresTabela are checked against the same table. Its name goes into the SQL text,
// so a name that is not a plain identifier must be refused before anything is sent.
TEST_F(Rotinas, PreencheListaTabela_FillsFromTheColumnAndRefusesOddNames) {
    banco().executa(QStringLiteral("create table cor (recno int auto_increment primary key, descricao varchar(20))"));
    banco().executa(QStringLiteral("insert into cor (descricao) values ('AZUL'),('D''ÁGUA')"));
    QListWidget lista;
    lista.addItem(QStringLiteral("velho"));
    PreencheListaTabela(&lista, proceda().ZelvarRede, QStringLiteral("COR"), true, QStringLiteral("descricao"));
    // One blank entry, asked for by the true argument, plus the two colours. "velho" is gone
    // because the list is emptied before it is filled.
    ASSERT_EQ(lista.count(), 3);
    EXPECT_EQ(lista.item(0)->text(), QString());
    EXPECT_EQ(lista.item(2)->text(), QStringLiteral("D'ÁGUA"));
    EXPECT_EQ(lista.currentRow(), 0);

    EXPECT_EQ(ValoresTabela(proceda().ZelvarRede, QStringLiteral("cor"), false, QStringLiteral("descricao")),
              (QStringList{QStringLiteral("AZUL"), QStringLiteral("D'ÁGUA")}));
    // A refused name still gives the blank entry that was asked for, so the caller gets a usable
    // list with no values. The count below shows that the table is still there with both rows.
    EXPECT_EQ(ValoresTabela(proceda().ZelvarRede, QStringLiteral("cor; drop table cor"), true, QStringLiteral("descricao")),
              QStringList{QString()});
    EXPECT_EQ(um(QStringLiteral("select count(*) from cor")), QStringLiteral("2"));
}

TEST_F(Rotinas, FiltrarEmpresa_KeepsOnlyVisibleCompanies) {
    banco().executa(QStringLiteral("create table recpag (recno int auto_increment primary key, Empresa varchar(15))"));
    // One row for each way a name can compare: same company in other case, a company not on the
    // list, and no company.
    banco().executa(QStringLiteral("insert into recpag (Empresa) values ('MATRIZ'),('filial'),('OUTRA'),(null)"));
    Consulta q(&proceda().ZelvarRede);
    q.setSql(QStringLiteral("select * from recpag order by recno"));
    ASSERT_TRUE(q.abre());
    // Names are compared without regard to case or outer spaces: "Matriz" lets MATRIZ through and
    // " FILIAL " lets filial through. OUTRA and the null row drop out, which leaves 2 of 4.
    q.setFiltro(FiltroEmpresa({QStringLiteral("Matriz"), QStringLiteral(" FILIAL ")}));
    q.setFiltrado(true);
    EXPECT_EQ(q.totalRegistros(), 2);
}

TEST_F(Rotinas, CopiaTmpParaRede_CopiesCommonColumnsButRecno) {
    BancoTemporario scratch(QStringLiteral("z12tmp"));
    // Tmp is pointed at a second database, so source and target are on separate connections. The
    // scratch database has to exist before this call.
    ApontaServidorTeste(proceda().Tmp, scratch.nome());
    scratch.executa(QStringLiteral("create table tmpvenda (recno int auto_increment primary key, numero varchar(10),"
                                   " total double, so_tmp varchar(5))"));
    // The recnos start at 50 so that a copied recno would be noticed, and the quote in A'1 tests
    // that values are escaped.
    scratch.executa(QStringLiteral("insert into tmpvenda (recno,numero,total,so_tmp) values "
                                   "(50,'A''1',10.5,'x'),(51,'B',20,'y'),(52,'C',30,'z')"));
    banco().executa(QStringLiteral("create table venda (recno int auto_increment primary key, numero varchar(10),"
                                   " total double, so_rede varchar(5) default 'r')"));
    banco().executa(QStringLiteral("insert into venda (numero,total) values ('EXISTE',1)"));

    // total<30 takes A'1 (10.5) and B (20) but not C, whose total is exactly 30. The rows get new
    // recnos 2 and 3 from the target. so_tmp has no counterpart and is left out, and so_rede takes
    // its default 'r'.
    EXPECT_EQ(CopiaTmpParaRede(QStringLiteral("TmpVenda"), QStringLiteral("venda"), QStringLiteral("total<30")), 2);
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(recno,':',numero,':',total,':',so_rede) from venda order by recno")),
              (QStringList{QStringLiteral("1:EXISTE:1:r"), QStringLiteral("2:A'1:10.5:r"), QStringLiteral("3:B:20:r")}));
    // Without a condition all three rows are copied, again beside those already there: 1 + 2 + 3 =
    // 6.
    EXPECT_EQ(CopiaTmpParaRede(QStringLiteral("tmpvenda"), QStringLiteral("venda")), 3);
    EXPECT_EQ(um(QStringLiteral("select count(*) from venda")), QStringLiteral("6"));
    // -1 means refused, which a caller can tell apart from 0 rows copied.
    EXPECT_EQ(CopiaTmpParaRede(QStringLiteral("tmpvenda"), QStringLiteral("venda;drop")), -1);
}

TEST_F(Rotinas, ConverteDolar_UsesTheLatestRateNotAfterTheDate) {
    banco().executa(QStringLiteral("create table dolar (recno int auto_increment primary key, Data date, Valor double)"));
    EXPECT_EQ(ConverteDolar(100, QDate(2024, 3, 5)), 0.0);  // no rates
    // The oldest rate is inserted last, so picking the latest by recno instead of by date would
    // give the wrong one.
    banco().executa(QStringLiteral("insert into dolar (Data,Valor) values ('2024-03-01',5),('2024-03-10',4),('2024-02-01',0)"));
    // On 5 March the rate of 1 March applies, 100 / 5 = 20. A rate counts from its own day, so 10
    // March gives 100 / 4 = 25. On 15 February the only rate is 0, which gives 0 instead of a
    // division by zero, and in 2023 there is no rate yet.
    struct Caso {
        QDate data;
        double esperado;
    } casos[] = {{QDate(2024, 3, 5), 20.0}, {QDate(2024, 3, 10), 25.0}, {QDate(2024, 2, 15), 0.0}, {QDate(2023, 1, 1), 0.0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.data.toString().toStdString());
        EXPECT_DOUBLE_EQ(ConverteDolar(100, c.data), c.esperado);
    }
}

TEST_F(Rotinas, ValorComTaxaAdministracao_FeeUnlessTheOriginalValueStands) {
    banco().executa(QStringLiteral("create table formapag (recno int auto_increment primary key, Descricao varchar(30), Administracao double)"));
    banco().executa(QStringLiteral("insert into formapag (Descricao,Administracao) values ('CARTÃO',5),('DINHEIRO',0),('ERRADA',100)"));
    banco().executa(QStringLiteral("create table recpag (recno int auto_increment primary key, valororiginal double,"
                                   " valorprevisto double, valorreal double)"));
    banco().executa(QStringLiteral("insert into recpag (recno,valororiginal,valorprevisto,valorreal) values "
                                   "(1,90,100,100),(2,90,100,80),(3,90,100,0),(4,0,100,100)"));
    // The recpag created here has no cliente column, so the where part cannot run as written. The
    // instalment has to be found by its recno.
    const QString sql = QStringLiteral("select * from recpag where cliente='X'");
    // The fee is taken on the final amount: 95 / (1 - 5/100) = 100. The original value, 90,
    // replaces it only when it is not zero and the instalment is unpaid or was paid exactly as
    // foreseen. At 100 % the divisor would be zero, so the value comes back unchanged.
    struct Caso {
        const char *forma, *recno;
        double valor, esperado;
    } casos[] = {
        {"CARTÃO", "999", 95, 100},  // instalment not found
        {"CARTÃO", "1", 95, 90},     // paid as foreseen: original value
        {"CARTÃO", "2", 95, 100},    // paid otherwise: with fee
        {"CARTÃO", "3", 95, 90},     // not paid: original value
        {"CARTÃO", "4", 95, 100},    // no original value
        {"DINHEIRO", "1", 95, 95},   // no fee
        {"NENHUMA", "1", 95, 95},
        {"ERRADA", "1", 95, 95},     // a fee of 100 % is not applied
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.forma) + " " + c.recno);
        // Compared with a tolerance, because dividing by 0.95 is not exact in floating point.
        EXPECT_NEAR(ValorComTaxaAdministracao(QString::fromUtf8(c.forma), QString(), QString::fromLatin1(c.recno), sql, c.valor),
                    c.esperado, 1e-9);
    }
}

TEST_F(Rotinas, NumeroAleatorio_NeverRepeatsWithinTheWindow) {
    banco().executa(QStringLiteral("create table randomico (recno int auto_increment primary key, numero varchar(20), segundos varchar(20))"));
    QSet<qint64> vistos;
    // Numbers run from 0 to 2, so three draws without repetition use up all of them and the next
    // one has nothing left.
    for (int i = 0; i < 3; ++i) {
        const qint64 n = NumeroAleatorio(3, 10);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 3);
        EXPECT_FALSE(vistos.contains(n));
        vistos.insert(n);
    }
    EXPECT_EQ(NumeroAleatorio(3, 10), -1);  // every number taken: gives up instead of waiting for ever
    // The draw that gave up left no row behind: still one for each number handed out.
    EXPECT_EQ(um(QStringLiteral("select count(*) from randomico")), QStringLiteral("3"));
    // A window of 0 minutes forgets everything drawn up to now.
    EXPECT_GE(NumeroAleatorio(3, 0), 0);
}

TEST_F(Rotinas, CodigoCidadeIbge_LooksUpWithinTheState) {
    banco().executa(QStringLiteral("create table cidade (recno int auto_increment primary key, cidade varchar(60), cidadecodigo varchar(7))"));
    banco().executa(QStringLiteral("insert into cidade (cidade,cidadecodigo) values ('SALVADOR','2927408'),"
                                   "('SANTA BÁRBARA','2928406'),('SANTA BÁRBARA','3157005'),('PINGO D''ÁGUA','3150539')"));
    // The first two digits of a code are the state, 29 for BA and 31 for MG, which tells the two
    // SANTA BÁRBARA apart. The state may be given in small letters. SALVADOR under SP finds
    // nothing, as its code starts with 29, and an unknown state gives an empty code too.
    struct Caso {
        const char *cidade, *uf, *codigo;
    } casos[] = {
        {"SALVADOR", "BA", "2927408"}, {"SANTA BÁRBARA", "mg", "3157005"}, {"PINGO D'ÁGUA", "MG", "3150539"},
        {"SALVADOR", "SP", ""},        {"SALVADOR", "XX", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cidade);
        EXPECT_EQ(CodigoCidadeIbge(QString::fromUtf8(c.cidade), QString::fromLatin1(c.uf)), QString::fromLatin1(c.codigo));
    }
    EXPECT_EQ(CodigoEstadoIbge(QStringLiteral("ex")), QStringLiteral("99"));
    // A city that is not found is reported only by the empty result; no message goes to the user.
    EXPECT_TRUE(apresentador_.pedidos().isEmpty());
}

TEST_F(Rotinas, DesligaEventos_SilencesHandlersAndFilterUntilRestored) {
    banco().executa(QStringLiteral("create table t (recno int auto_increment primary key, v int)"));
    banco().executa(QStringLiteral("insert into t (v) values (1),(2),(3)"));
    Consulta q(&proceda().ZelvarRede);
    q.setSql(QStringLiteral("select * from t order by recno"));
    int gravacoes = 0;
    q.eventos().antesGravar = [&gravacoes](Consulta&) { ++gravacoes; };
    ASSERT_TRUE(q.abre());
    // Hides the row with v = 2, so 2 of the 3 rows are visible while the filter is on.
    q.setFiltro([](Consulta& c) { return c.campo(u"v").comoInteiro() != 2; });
    q.setFiltrado(true);
    Consulta outra(&proceda().ZelvarRede);
    int outras = 0;
    outra.eventos().antesGravar = [&outras](Consulta&) { ++outras; };

    DesligaEventos(q);
    DesligaEventos(outra);  // a second dataset must not overwrite the first one's handlers
    // With the filter off as well, all three rows are back.
    EXPECT_EQ(q.totalRegistros(), 3);
    q.edita();
    q.campo(u"v").defineInteiro(10);
    // The record must still be saved; only the handler stays quiet.
    ASSERT_TRUE(q.grava());
    EXPECT_EQ(gravacoes, 0);

    RestauraEventos(q);
    RestauraEventos(outra);
    // The filter is back and again hides one row.
    EXPECT_EQ(q.totalRegistros(), 2);
    q.edita();
    q.campo(u"v").defineInteiro(11);
    ASSERT_TRUE(q.grava());
    // Only the second save is counted, the one made after restoring.
    EXPECT_EQ(gravacoes, 1);
    // outra was switched off after q and restored after it, and still got its own handler back.
    EXPECT_TRUE(bool(outra.eventos().antesGravar));
    RestauraEventos(q);  // unpaired: nothing happens
    EXPECT_TRUE(bool(q.eventos().antesGravar));
}

}  // namespace
