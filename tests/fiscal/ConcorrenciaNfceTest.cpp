// Eight workstations issuing NFC-e at the same moment: eight child
// processes of this test program, each with its own connections to the same
// database and the same program folder, each issuing 100 notes.  No number
// and no access key may be handed out twice.
#include "fiscal/AmbienteNfce.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

using namespace fiscal;

namespace nfce_teste {

namespace {
// The parent's final checks compare with the literal 800, which is 8 * 100, so a change to either
// constant must reach those strings too.
constexpr int Processos = 8;
constexpr int NotasPorProcesso = 100;
// Pads with zeros to eight digits, so 7 gives VN-00000007/26. Parent and child both build the
// names here, which is how a child finds the sales the parent inserted.
QString NumeroVenda(int i) { return QStringLiteral("VN-%1/26").arg(i, 8, 10, QLatin1Char('0')); }
}  // namespace

// The child's part: runs only when the parent names the database.
TEST(EmissaoNfceFilho, EmiteCemNotas) {
    // An ordinary run has no such variable and skips here. A skip also exits with 0, so it is the
    // parent's database counts that prove the children issued.
    const QByteArray banco = qgetenv("ZELVAR_NFCE_FILHO_BANCO");
    if (banco.isEmpty()) GTEST_SKIP() << "run by EmissaoNfceConcorrente";
    TFormProceda proceda;
    TFormProceda* anterior = FormProceda;
    FormProceda = &proceda;
    ApontaServidorTeste({&proceda.ZelvarRede, &proceda.ZelvarLocal, &proceda.Tmp}, QString::fromLatin1(banco));
    ASSERT_TRUE(proceda.ZelvarRede.conecta());
    const QString pastaAnterior = PastaPrograma();
    DefinePastaPrograma(QString::fromLocal8Bit(qgetenv("ZELVAR_NFCE_FILHO_PASTA")));
    ApresentadorPorTexto respostas;
    DefineApresentador(&respostas);
    UsuarioLogado = QStringLiteral("ANA");
    TabelaDadosNf = QStringLiteral("dadosnf");
    ServicosNfce = {};
    EsqueceConexaoNfce();
    // First sale of this child's own block: the child with p = 2 receives 201 and issues 201 to
    // 300, so no two children issue for the same sale.
    const int inicio = qgetenv("ZELVAR_NFCE_FILHO_INICIO").toInt();
    int emitidas = 0;
    for (int i = inicio; i < inicio + NotasPorProcesso; ++i) {
        const QString numero = NumeroVenda(i);
        TelaNfce tela = TelaPadrao(numero, QStringLiteral("venda"),
                                   ValorSql(QStringLiteral("select recno from venda where numero=") + Aspas(numero)));
        // A refused sale does not end the loop; it is recorded with the last message shown.
        // value() gives a default entry when there was no message, where indexing with -1 would be
        // invalid.
        if (EmitirNfce(tela)) ++emitidas;
        else ADD_FAILURE() << numero.toStdString() << ": " << respostas.pedidos.value(respostas.pedidos.size() - 1).texto.toStdString();
    }
    EXPECT_EQ(emitidas, NotasPorProcesso);
    EsqueceConexaoNfce();
    DefineApresentador(nullptr);
    DefinePastaPrograma(pastaAnterior);
    FormProceda = anterior;
}

class EmissaoNfceConcorrente : public AmbienteNfce {};

TEST_F(EmissaoNfceConcorrente, OitoProcessosNumeramOitocentasVendasSemRepetir) {
    // Leaves just the 800 sales inserted below. The danfe table is not cleared here, so the counts
    // at the end also rely on the fixture starting without notes.
    sql(QStringLiteral("delete from venda"));
    sql(QStringLiteral("delete from vendadet"));
    QStringList vendas, linhas;
    for (int i = 1; i <= Processos * NotasPorProcesso; ++i) {
        vendas << QStringLiteral("('LOJA','%1','a3','1','CONSUMIDOR',curdate(),100,0,'','','')").arg(NumeroVenda(i));
        linhas << QStringLiteral("('LOJA','%1','P1','PRODUTO P1',2,'UN',50,100,'0102',0,'07','07','1')").arg(NumeroVenda(i));
    }
    sql(QStringLiteral("insert into venda (empresa,numero,maquina,tipo,cliente,data,total,descontototal,modelo,serie,nf) values ") +
        vendas.join(u','));
    sql(QStringLiteral("insert into vendadet (empresa,numero,codigo,descricao,qtde,unidade,PrecoVenda,total,sittrib,icms,"
                       "piscst,cofcst,tipo) values ") +
        linhas.join(u','));

    std::vector<std::unique_ptr<QProcess>> filhos;
    for (int p = 0; p < Processos; ++p) {
        auto f = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZELVAR_NFCE_FILHO_BANCO"), banco().nome());
        env.insert(QStringLiteral("ZELVAR_NFCE_FILHO_PASTA"), pasta_->caminho());
        // The blocks start at 1, 101 and so on up to 701, which ends at 800, the last sale
        // inserted.
        env.insert(QStringLiteral("ZELVAR_NFCE_FILHO_INICIO"), QString::number(1 + p * NotasPorProcesso));
        f->setProcessEnvironment(env);
        f->setProcessChannelMode(QProcess::MergedChannels);
        // The child is this same executable, filtered to one test so that it does not start the
        // parent test again.
        f->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=EmissaoNfceFilho.EmiteCemNotas"), QStringLiteral("--gtest_brief=1")});
        ASSERT_TRUE(f->waitForStarted());
        filhos.push_back(std::move(f));
    }
    for (auto& f : filhos) {
        // The children run side by side while they are waited for in turn; each wait allows up to
        // 280 seconds.
        ASSERT_TRUE(f->waitForFinished(280000));
        EXPECT_EQ(f->exitCode(), 0) << f->readAll().right(3000).toStdString();
    }
    // The row count and the distinct counts work together: 800 rows with 800 different numbers and
    // keys leave no room for a repeat.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from danfe where tiponfcnfe='NFC'")), QStringLiteral("800"));
    EXPECT_EQ(valor(QStringLiteral("select count(distinct notafiscal) from danfe")), QStringLiteral("800"));
    EXPECT_EQ(valor(QStringLiteral("select count(distinct danfe) from danfe")), QStringLiteral("800"));
    EXPECT_EQ(valor(QStringLiteral("select count(distinct nf) from venda where nf<>''")), QStringLiteral("800"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from danfe where autorizacao='Autorizado'")), QStringLiteral("800"));
}

}  // namespace nfce_teste
