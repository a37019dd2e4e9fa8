// Two workstations issuing NF-e at the same moment: two child processes of
// this test program, each with its own connections to the same database,
// each issuing ten notes.  No number and no access key is handed out twice.
#include "fiscal/AmbienteNfe.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

using namespace fiscal;

namespace nfe_teste {

namespace {
constexpr int Estacoes = 2;
constexpr int NotasPorEstacao = 10;
// The suffix is /27, so sale 3 is VN-00000003/27. The number is the only link between the rows the
// parent inserts and the sales a child looks up.
QString NumeroVendaNfe(int i) { return QStringLiteral("VN-%1/27").arg(i, 8, 10, QLatin1Char('0')); }
}  // namespace

// Does nothing in an ordinary run. Started by the parent test, it takes the database, the folder
// and the first sale from the environment, issues its block and reports through its exit code.
TEST(EmissaoNfeFilho, EmiteDezNotas) {
    const QByteArray banco = qgetenv("ZELVAR_NFE_FILHO_BANCO");
    if (banco.isEmpty()) GTEST_SKIP() << "run by EmissaoNfeConcorrente";
    TFormProceda proceda;
    // The globals point to locals of this test while it runs, so the earlier pointer and folder
    // are kept here and put back after the last note.
    TFormProceda* anterior = FormProceda;
    FormProceda = &proceda;
    ApontaServidorTeste({&proceda.ZelvarRede, &proceda.ZelvarLocal, &proceda.Tmp}, QString::fromLatin1(banco));
    ASSERT_TRUE(proceda.ZelvarRede.conecta());
    const QString pastaAnterior = PastaPrograma();
    DefinePastaPrograma(QString::fromLocal8Bit(qgetenv("ZELVAR_NFE_FILHO_PASTA")));
    nfce_teste::ApresentadorPorTexto respostas;
    DefineApresentador(&respostas);
    UsuarioLogado = QStringLiteral("ANA");
    TabelaDadosNf = QStringLiteral("dadosnf");
    ServicosNfce = {};
    EsqueceConexaoNfce();
    // The station with p = 0 gets 1 and issues sales 1 to 10, the one with p = 1 gets 11 and
    // issues 11 to 20.
    const int inicio = qgetenv("ZELVAR_NFE_FILHO_INICIO").toInt();
    int emitidas = 0;
    for (int i = inicio; i < inicio + NotasPorEstacao; ++i) {
        const QString numero = NumeroVendaNfe(i);
        TelaNfce tela = nfce_teste::TelaPadrao(numero, QStringLiteral("venda"),
                                               ValorSql(QStringLiteral("select recno from venda where numero=") + Aspas(numero)));
        // The screen starts as the NFC-e tests' default and goes through this step before it is
        // issued as an NF-e.
        TelaNfePadrao(tela);
        if (EmitirNfe(tela)) ++emitidas;
        else ADD_FAILURE() << numero.toStdString() << ": " << respostas.pedidos.value(respostas.pedidos.size() - 1).texto.toStdString();
    }
    EXPECT_EQ(emitidas, NotasPorEstacao);
    EsqueceConexaoNfce();
    DefineApresentador(nullptr);
    DefinePastaPrograma(pastaAnterior);
    FormProceda = anterior;
}

class EmissaoNfeConcorrente : public AmbienteNfe {};

TEST_F(EmissaoNfeConcorrente, DuasEstacoesNumeramSemRepetir) {
    sql(QStringLiteral("delete from venda"));
    sql(QStringLiteral("delete from vendadet"));
    QStringList vendas, linhas;
    for (int i = 1; i <= Estacoes * NotasPorEstacao; ++i) {
        vendas << QStringLiteral("('LOJA','%1','a3','1','CONSUMIDOR',curdate(),100,0,'','','')").arg(NumeroVendaNfe(i));
        // Each sale has one item, 2 units at 50, which agrees with the 100 in the sale's own
        // total. Unlike the NFC-e rows, these also fill natureza.
        linhas << QStringLiteral("('LOJA','%1','P1','PRODUTO P1',2,'UN',50,100,'000',18,'07','07','1','6102')").arg(NumeroVendaNfe(i));
    }
    sql(QStringLiteral("insert into venda (empresa,numero,maquina,tipo,cliente,data,total,descontototal,modelo,serie,nf) values ") +
        vendas.join(u','));
    sql(QStringLiteral("insert into vendadet (empresa,numero,codigo,descricao,qtde,unidade,PrecoVenda,total,sittrib,icms,"
                       "piscst,cofcst,tipo,natureza) values ") +
        linhas.join(u','));
    // Owns the running children, so they stay alive after the loop that starts them; the parent
    // waits only once both are up.
    std::vector<std::unique_ptr<QProcess>> filhos;
    for (int p = 0; p < Estacoes; ++p) {
        auto f = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZELVAR_NFE_FILHO_BANCO"), banco().nome());
        env.insert(QStringLiteral("ZELVAR_NFE_FILHO_PASTA"), pasta_->caminho());
        env.insert(QStringLiteral("ZELVAR_NFE_FILHO_INICIO"), QString::number(1 + p * NotasPorEstacao));
        f->setProcessEnvironment(env);
        // Joins standard error to standard output, so the text read after a failure holds both.
        f->setProcessChannelMode(QProcess::MergedChannels);
        f->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=EmissaoNfeFilho.EmiteDezNotas"), QStringLiteral("--gtest_brief=1")});
        ASSERT_TRUE(f->waitForStarted());
        filhos.push_back(std::move(f));
    }
    for (auto& f : filhos) {
        ASSERT_TRUE(f->waitForFinished(280000));
        // On failure the last 3000 characters of the child's output are shown, which is where
        // gtest lists the failed tests.
        EXPECT_EQ(f->exitCode(), 0) << f->readAll().right(3000).toStdString();
    }
    // Taken from the constants, 2 * 10 = 20, so these checks follow a change in the number of
    // stations or notes.
    const QString total = QString::number(Estacoes * NotasPorEstacao);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from danfe where tiponfcnfe='NFE' and autorizacao='Autorizado'")), total);
    EXPECT_EQ(valor(QStringLiteral("select count(distinct notafiscal) from danfe")), total);
    EXPECT_EQ(valor(QStringLiteral("select count(distinct danfe) from danfe")), total);
    // The sales were inserted with an empty nf, so this counts those that got a number, and a
    // number given to two sales would make it fall below the total.
    EXPECT_EQ(valor(QStringLiteral("select count(distinct nf) from venda where nf<>''")), total);
}

}  // namespace nfe_teste
