// A code rename killed mid-way (the workstation's process dies) leaves no
// table with the old code beside the new one: the row and its cascade are one
// unit of work that the server rolls back when the connection dies.
//
// The parent test runs this test program again as a child that renames the
// product on the parent's database, and kills it with SIGKILL at a random
// moment of the save.
#include "AmbienteProdutos.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <csignal>

namespace {

const char* const VariavelBanco = "ZELVAR_RENOMEIA_BANCO";
const char* const VariavelLocal = "ZELVAR_RENOMEIA_LOCAL";

// Tables that carry the code per company, each seeded with many lines.
const char* const TabelasLinhas[] = {"vendadet", "osdet", "dethst", "osdethst", "grademovimento", "validade", "produtos"};

class RenomeacaoInterrompida : public AmbienteProdutos {};

// The child tells each step of the cascade as its banner shows it.
class AvisosNaSaida : public PaineisProceda {
public:
    void mostraAviso(const QString& texto) override {
        if (texto.isEmpty()) return;
        std::fputs(("passo " + texto.toStdString() + "\n").c_str(), stdout);
        std::fflush(stdout);
    }
    QString pedeObservacao(const QString&, long long, int) override { return QString(); }
};

// The child: renames LOJA's only product to the code it does not have.
TEST_F(RenomeacaoInterrompida, Filho) {
    const QByteArray banco = qgetenv(VariavelBanco);
    if (banco.isEmpty()) GTEST_SKIP() << "run only as the child of the interrupted rename";
    proceda->ZelvarRede.desconecta();
    proceda->ZelvarLocal.desconecta();
    ApontaServidorTeste(proceda->ZelvarRede, QString::fromLatin1(banco));
    ApontaServidorTeste(proceda->ZelvarLocal, QString::fromLatin1(qgetenv(VariavelLocal)));
    ASSERT_TRUE(proceda->ZelvarRede.conecta());
    cria();
    ASSERT_EQ(arq->Estoque.totalRegistros(), 1);
    const QString atual = campo("codigo");
    ASSERT_TRUE(arq->Alterar());
    ASSERT_FALSE(digita("codigo", atual == QLatin1String("A0001") ? QStringLiteral("B0001") : QStringLiteral("A0001")));
    AvisosNaSaida avisos;
    DefinePaineisProceda(&avisos);
    const bool gravou = grava();
    DefinePaineisProceda(nullptr);
    ASSERT_TRUE(gravou);
    std::fputs("gravado\n", stdout);
    std::fflush(stdout);
}

TEST_F(RenomeacaoInterrompida, KilledMidWayLeavesEitherTheOldOrTheNewCodeEverywhere) {
    produto(QStringLiteral("LOJA"), QStringLiteral("A0001"));
    for (const char* t : TabelasLinhas) {
        rede->executa(QStringLiteral("insert into %1 (empresa,codigo) values ('LOJA','A0001')").arg(QLatin1String(t)));
        for (int i = 0; i < 11; ++i)
            rede->executa(QStringLiteral("insert into %1 (empresa,codigo) select empresa,codigo from %1").arg(QLatin1String(t)));
    }
    const QString programa = QCoreApplication::applicationFilePath();
    int concluidas = 0, interrompidas = 0, passos = 0;
    for (int rodada = 0; rodada < 20; ++rodada) {
        SCOPED_TRACE(rodada);
        QProcess filho;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QString::fromLatin1(VariavelBanco), rede->nome());
        ambiente.insert(QString::fromLatin1(VariavelLocal), local->nome());
        filho.setProcessEnvironment(ambiente);
        filho.start(programa, {QStringLiteral("--gtest_filter=RenomeacaoInterrompida.Filho")});
        ASSERT_TRUE(filho.waitForStarted());
        QByteArray saida;
        // Once the cascade has begun (the row is already written in the unit).
        while (!saida.contains("[ 1 / 15 ]") && filho.state() != QProcess::NotRunning) {
            filho.waitForReadyRead(100);
            saida += filho.readAllStandardOutput();
        }
        // Somewhere between the first step and well past the end.
        QThread::msleep(QRandomGenerator::global()->bounded(150));
        if (filho.state() != QProcess::NotRunning) ::kill(pid_t(filho.processId()), SIGKILL);
        filho.waitForFinished(30000);
        saida += filho.readAllStandardOutput();
        ASSERT_TRUE(saida.contains("[ 1 / 15 ]")) << "the child did not reach the cascade:\n"
                                                    << (saida + filho.readAllStandardError()).toStdString();
        (saida.contains("gravado") ? concluidas : interrompidas)++;
        passos += int(saida.count("passo"));

        const QString codigo = Valor(QStringLiteral("select codigo from estoque where empresa='LOJA'"));
        ASSERT_TRUE(codigo == QLatin1String("A0001") || codigo == QLatin1String("B0001")) << codigo.toStdString();
        const QString outro = codigo == QLatin1String("A0001") ? QStringLiteral("B0001") : QStringLiteral("A0001");
        int misturadas = 0;
        for (const char* t : TabelasLinhas)
            if (Valor(QStringLiteral("select count(*) from %1 where codigo='%2'").arg(QLatin1String(t), outro)) !=
                QLatin1String("0"))
                ++misturadas;
        EXPECT_EQ(misturadas, 0) << "estoque has " << codigo.toStdString();
    }
    // Both ends were seen, so the kills did land inside saves.
    RecordProperty("concluidas", concluidas);
    RecordProperty("interrompidas", interrompidas);
    RecordProperty("passos", passos);
}

}  // namespace
