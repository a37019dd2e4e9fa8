// Workstations issuing notes at the same moment, for each model: child
// processes of this test program, each with its own connections to the same
// database and the same program folder, each issuing its share of the
// sales.  No number and no access key may be handed out twice.
#include "fiscal/AmbienteNfe.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

using namespace fiscal;

namespace nfe_teste {

namespace {

// One model's run: how many workstations, how many notes each, and the line
// every sale of the run carries (its tax code, rate and CFOP).
struct CasoConcorrencia {
    int modelo;
    int processos;
    int notasPorProcesso;
    const char* linha;  // sittrib, icms, natureza as SQL values
};

QString NumeroVenda(int modelo, int i) {
    return QStringLiteral("VN-%1/%2").arg(i, 8, 10, QLatin1Char('0')).arg(modelo == 55 ? 27 : 26);
}

}  // namespace

// The child's part: runs only when the parent names the database.
TEST(EmissaoFilho, EmiteAsNotasDaEstacao) {
    const QByteArray banco = qgetenv("ZELVAR_EMISSAO_FILHO_BANCO");
    if (banco.isEmpty()) GTEST_SKIP() << "run by EmissaoConcorrente";
    TFormProceda proceda;
    TFormProceda* anterior = FormProceda;
    FormProceda = &proceda;
    ApontaServidorTeste({&proceda.ZelvarRede, &proceda.ZelvarLocal, &proceda.Tmp}, QString::fromLatin1(banco));
    ASSERT_TRUE(proceda.ZelvarRede.conecta());
    const QString pastaAnterior = PastaPrograma();
    DefinePastaPrograma(QString::fromLocal8Bit(qgetenv("ZELVAR_EMISSAO_FILHO_PASTA")));
    nfce_teste::ApresentadorPorTexto respostas;
    DefineApresentador(&respostas);
    UsuarioLogado = QStringLiteral("ANA");
    TabelaDadosNf = QStringLiteral("dadosnf");
    ServicosNfce = {};
    EsqueceConexaoNfce();
    const int modelo = qgetenv("ZELVAR_EMISSAO_FILHO_MODELO").toInt();
    const int inicio = qgetenv("ZELVAR_EMISSAO_FILHO_INICIO").toInt();
    const int notas = qgetenv("ZELVAR_EMISSAO_FILHO_NOTAS").toInt();
    int emitidas = 0;
    for (int i = inicio; i < inicio + notas; ++i) {
        const QString numero = NumeroVenda(modelo, i);
        TelaNfce tela = nfce_teste::TelaPadrao(numero, QStringLiteral("venda"),
                                               ValorSql(QStringLiteral("select recno from venda where numero=") + Aspas(numero)));
        if (modelo == 55) TelaNfePadrao(tela);
        if (modelo == 55 ? EmitirNfe(tela) : EmitirNfce(tela)) ++emitidas;
        else ADD_FAILURE() << numero.toStdString() << ": " << respostas.pedidos.value(respostas.pedidos.size() - 1).texto.toStdString();
    }
    EXPECT_EQ(emitidas, notas);
    EsqueceConexaoNfce();
    DefineApresentador(nullptr);
    DefinePastaPrograma(pastaAnterior);
    FormProceda = anterior;
}

class EmissaoConcorrente : public AmbienteNfe, public ::testing::WithParamInterface<CasoConcorrencia> {};

TEST_P(EmissaoConcorrente, EstacoesNumeramSemRepetir) {
    const CasoConcorrencia c = GetParam();
    const int total = c.processos * c.notasPorProcesso;
    sql(QStringLiteral("delete from venda"));
    sql(QStringLiteral("delete from vendadet"));
    QStringList vendas, linhas;
    for (int i = 1; i <= total; ++i) {
        vendas << QStringLiteral("('LOJA','%1','a3','1','CONSUMIDOR',curdate(),100,0,'','','')").arg(NumeroVenda(c.modelo, i));
        linhas << QStringLiteral("('LOJA','%1','P1','PRODUTO P1',2,'UN',50,100,%2,'07','07','1')")
                      .arg(NumeroVenda(c.modelo, i), QString::fromLatin1(c.linha));
    }
    sql(QStringLiteral("insert into venda (empresa,numero,maquina,tipo,cliente,data,total,descontototal,modelo,serie,nf) values ") +
        vendas.join(u','));
    sql(QStringLiteral("insert into vendadet (empresa,numero,codigo,descricao,qtde,unidade,PrecoVenda,total,sittrib,icms,"
                       "natureza,piscst,cofcst,tipo) values ") +
        linhas.join(u','));

    std::vector<std::unique_ptr<QProcess>> filhos;
    for (int p = 0; p < c.processos; ++p) {
        auto f = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A child of a sharded run must still run its one test, whatever shard the parent is.
        env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        env.insert(QStringLiteral("ZELVAR_EMISSAO_FILHO_BANCO"), banco().nome());
        env.insert(QStringLiteral("ZELVAR_EMISSAO_FILHO_PASTA"), pasta_->caminho());
        env.insert(QStringLiteral("ZELVAR_EMISSAO_FILHO_MODELO"), QString::number(c.modelo));
        env.insert(QStringLiteral("ZELVAR_EMISSAO_FILHO_INICIO"), QString::number(1 + p * c.notasPorProcesso));
        env.insert(QStringLiteral("ZELVAR_EMISSAO_FILHO_NOTAS"), QString::number(c.notasPorProcesso));
        f->setProcessEnvironment(env);
        f->setProcessChannelMode(QProcess::MergedChannels);
        f->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=EmissaoFilho.EmiteAsNotasDaEstacao"), QStringLiteral("--gtest_brief=1")});
        ASSERT_TRUE(f->waitForStarted());
        filhos.push_back(std::move(f));
    }
    for (auto& f : filhos) {
        ASSERT_TRUE(f->waitForFinished(280000));
        EXPECT_EQ(f->exitCode(), 0) << f->readAll().right(3000).toStdString();
    }
    const QString n = QString::number(total), tipo = c.modelo == 55 ? QStringLiteral("NFE") : QStringLiteral("NFC");
    EXPECT_EQ(valor(QStringLiteral("select count(*) from danfe where tiponfcnfe='%1'").arg(tipo)), n);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from danfe where tiponfcnfe='%1' and autorizacao='Autorizado'").arg(tipo)), n);
    EXPECT_EQ(valor(QStringLiteral("select count(distinct notafiscal) from danfe")), n);
    EXPECT_EQ(valor(QStringLiteral("select count(distinct danfe) from danfe")), n);
    EXPECT_EQ(valor(QStringLiteral("select count(distinct nf) from venda where nf<>''")), n);
}

// The NFC-e at the counters (Simples Nacional, no CFOP on the line) and the
// NF-e of the office (normal regime, CST 00 to another state).
INSTANTIATE_TEST_SUITE_P(Modelos, EmissaoConcorrente,
                         ::testing::Values(CasoConcorrencia{65, 8, 100, "'0102',0,null"},
                                           CasoConcorrencia{55, 2, 10, "'000',12,'6102'"}),
                         [](const ::testing::TestParamInfo<CasoConcorrencia>& i) {
                             return i.param.modelo == 55 ? std::string("Nfe") : std::string("Nfce");
                         });

}  // namespace nfe_teste
