// The visit board window: opened through the registry, its week, the panel
// a cell opens and the visits it saves.

#include "crm/AmbienteCrm.h"
#include "crm/telas/MkAgenda.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "platform/report/Paginas.h"
#include "platform/ui/GradeDados.h"
#include "printing/telas/Genericos.h"
#include "schema/CarregaConfiguracao.h"
#include "support/CapturaTela.h"
#include "support/ImprimeQString.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <algorithm>

namespace {

class MkAgenda : public AmbienteCrm {
protected:
    void SetUp() override {
        AmbienteCrm::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Tabelas({"agenda", "vendedor", "cliente", "clipot", "atendcli", "andamat", "icatividade", "recpag", "contador"});
        DataHoraAtual = QStringLiteral("10/04/2024 14:47:05");
        DataHoje = QDate(2024, 4, 10);
        ConfigGlobal.TipoClinica = QStringLiteral("Dentária");
        QStringList direitos{QStringLiteral("agendavisitaalterar"), QStringLiteral("agendavisitaexcluir"),
                             QStringLiteral("agendavisitaincluir")};
        proceda->ListaDireitos = direitos;
        Sql(QStringLiteral("delete from vendedor"));
        Sql(QStringLiteral("insert into vendedor (id_vendedor,nome,apelido,setor,empresa) VALUES "
                           "(1,'Ana Lima','ANA','Loja','01'),(2,'Bruno Reis','BRUNO','Externo','01')"));
        Sql(QStringLiteral("insert into cliente (fantasia,endereco,bairro,fonecomercial,apelido) VALUES "
                           "('Mercado Sol','Rua A, 1','Centro','1111','Sr. Sol')"));
        Sql(QStringLiteral("insert into agenda set vendedor='Ana Lima',fantasia='Mercado Sol',datainicio='2024-04-10 09:00:00',"
                           "observacao='Levar catálogo',datahoraconfirmado='2024-04-09 08:00:00',datafim='2024-04-10 10:00:00',"
                           "conclusao='Pedido feito'"));
        Sql(QStringLiteral("insert into agenda set vendedor='Ana Lima',fantasia='Padaria Lua',datainicio='2024-04-12 09:00:00',"
                           "observacao='Apresentar',datahoraconfirmado='2024-04-09 08:00:00'"));
        LimpaRegistroFormularios();
        RegistraTelasAgendaVisita();
    }
    void TearDown() override {
        if (tela) tela->close();
        delete tela.data();
        LimpaRegistroFormularios();
        AmbienteCrm::TearDown();
    }
    // The board's row of a seller and hour, -1 when absent.
    int Linha(const QString& vendedor, const QString& hora) {
        QAbstractItemModel* m = tela->DbgAgenda->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 0).data().toString() == vendedor && m->index(r, 1).data().toString() == hora) return r;
        return -1;
    }
    QString Celula(int linha, const char* campo) {
        return tela->DbgAgenda->model()
            ->index(linha, tela->DbgAgenda->colunaDoCampo(QLatin1String(campo)))
            .data()
            .toString();
    }
    void Abre() {
        QWidget* f = CriaFormulario(QStringLiteral("TAgendaVisita"));
        tela = qobject_cast<TAgendaVisita*>(f);
        ASSERT_TRUE(tela) << "the registry still opens a stand-in";
        ChamaEntrada(f, QStringLiteral("TAgendaVisita"), PedidoEntrada{QStringLiteral("AgendaExecutar"), {QStringLiteral("Ana Lima")}});
    }
    // Pictures at the size of a workstation's screen (Xvfb has no window
    // manager to maximize the window).
    void Captura(const QString& nome) {
        tela->setWindowState(Qt::WindowNoState);
        tela->resize(1360, 720);
        SalvaCaptura(tela, nome);
    }
    QPointer<TAgendaVisita> tela;
};

TEST_F(MkAgenda, OpensOnTheUsersWeekWithStateColours) {
    Abre();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(tela->CbVendedor->currentText(), QStringLiteral("Ana Lima"));
    EXPECT_EQ(tela->segunda(), QDate(2024, 4, 8));
    EXPECT_EQ(tela->DbgAgenda->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Qua 10/04/2024"));
    const int linha = Linha(QStringLiteral("Ana Lima"), QStringLiteral("09:00"));
    ASSERT_GE(linha, 0);
    EXPECT_EQ(Celula(linha, "cliqua"), QStringLiteral("Mercado Sol"));
    EXPECT_EQ(Celula(linha, "clisex"), QStringLiteral("Padaria Lua"));
    // Confirmed and concluded: lime; confirmed only: blue with white text.
    const auto qua = tela->DbgAgenda->coresDaCelula(linha, tela->DbgAgenda->colunaDoCampo(QStringLiteral("cliqua")));
    EXPECT_EQ(qua.fundo, QColor(0, 255, 0));
    const auto sex = tela->DbgAgenda->coresDaCelula(linha, tela->DbgAgenda->colunaDoCampo(QStringLiteral("clisex")));
    EXPECT_EQ(sex.fundo, QColor(0, 0, 255));
    EXPECT_EQ(sex.texto, QColor(Qt::white));
    Captura(QStringLiteral("agenda-visita"));
}

TEST_F(MkAgenda, EmptyCellProposesTheDayAtTheClockAndSavesOnce) {
    Abre();
    ASSERT_FALSE(HasFatalFailure());
    const int linha = Linha(QStringLiteral("Ana Lima"), QStringLiteral("09:00"));
    ASSERT_GE(linha, 0);
    tela->AbrePainel(linha, QStringLiteral("cliqui"));
    EXPECT_FALSE(tela->alteracao());
    EXPECT_EQ(tela->DbHoraInicio->text(), QStringLiteral("11/04/2024 14:47:05"));
    EXPECT_EQ(tela->EdVendedor->text(), QStringLiteral("Ana Lima"));

    tela->EdCliente->setText(QStringLiteral("Mercado Sol"));
    tela->EdObservacao->setPlainText(QStringLiteral("Levar a tabela \"nova\" d'água"));
    apresentador.responde(QStringLiteral("SIM"));
    tela->BtGravar->click();
    EXPECT_EQ(Valor(QStringLiteral("select concat(fantasia,'|',datainicio,'|',observacao) from agenda where datainicio like '2024-04-11%'")),
              QStringLiteral("Mercado Sol|2024-04-11 14:47:05|Levar a tabela \"nova\" d'água"));
    EXPECT_FALSE(tela->PainelDados->isVisible());
    const int nova = Linha(QStringLiteral("Ana Lima"), QStringLiteral("14:47"));
    ASSERT_GE(nova, 0);
    EXPECT_EQ(Celula(nova, "cliqui"), QStringLiteral("Mercado Sol"));

    // The same visit opened again: "&Incluir Novo" without a new start is a duplicate.
    tela->AbrePainel(nova, QStringLiteral("cliqui"));
    EXPECT_TRUE(tela->alteracao());
    EXPECT_TRUE(tela->BtIncluirNovo->isEnabled());
    Captura(QStringLiteral("agenda-visita-painel"));
    apresentador.limpa();
    tela->BtIncluirNovo->click();
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("não é possível Duplicar")));
    EXPECT_EQ(Conta(QStringLiteral("agenda"), QStringLiteral("datainicio like '2024-04-11%'")), 1);
}

TEST_F(MkAgenda, ListingLaysSellersOverTheirVisits) {
    Tabelas({"tmp\\relmkt", "tmp\\totalmkt"});
    ASSERT_TRUE(MontaListagemAgendados(QStringLiteral("Ana Lima"), QString(), QString()));
    Consulta vendedores(&proceda->Tmp), visitas(&proceda->Tmp);
    ASSERT_TRUE(AbreSql(vendedores, proceda->Tmp, QStringLiteral("select * from totalmkt order by vendedor")));
    ASSERT_TRUE(AbreSql(visitas, proceda->Tmp, QStringLiteral("select * from relmkt order by data")));
    TGenerico02 g;
    PreparaListagemAgendados(g, &vendedores, &visitas);
    const QStringList t = g.relatorio.prepara()->textos(1);
    EXPECT_TRUE(t.contains(QStringLiteral("Clientes Agendados")));
    EXPECT_TRUE(t.contains(QStringLiteral("Ana Lima"))) << t.join(u'|').toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Padaria Lua"))) << t.join(u'|').toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Mercado Sol"))) << "a concluded visit is not listed";
}

} // namespace
