// The prospect screen's two batch panels: the name-and-phone import and the
// prospecting activities for the filtered list.

#include "crm/CapturaContatos.h"
#include "crm/contatos/AmbienteContatos.h"
#include "crm/telas/MktCliPot.h"
#include "support/CapturaTela.h"
#include "support/ImprimeQString.h"
#include "support/PastaTeste.h"

#include "platform/db/Conexao.h"
#include "support/AmbienteBanco.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSet>

#include <atomic>
#include <latch>
#include <thread>

namespace {

// Fixture that opens the prospect screen on a database seeded with two activities and two sellers,
// with the clock fixed at 10/04/2024 09:30. SetUp builds on the shared environment of
// AmbienteContatos, and TearDown takes the two apart in reverse order.
class ImportacaoContatos : public AmbienteContatos {
protected:
    void SetUp() override {
        AmbienteContatos::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that call, so it has to be
        // checked here. Returning now leaves tela null, which the delete in TearDown accepts.
        if (IsSkipped() || HasFatalFailure()) return;
        Tabelas({"atividad", "vendedor", "icatividade", "atendcli", "andamat", "concluid", "contador"});
        tmp->executa(QStringLiteral("create table if not exists tempempresava0 (recno int auto_increment primary key, "
                                    "id_empresa int, Descricao varchar(40))"));
        // Replaces the whole rights list. Without this right the screen narrows the prospects to
        // the user's own and locks the seller filter, and the tests here need those of BETO and
        // CARLA.
        proceda->ListaDireitos = {QStringLiteral("cliveroutrovendedor")};
        Sql(QStringLiteral("delete from atividad"));
        Sql(QStringLiteral("insert into atividad (Atividade) values ('PADARIA'),('MERCADO')"));
        Sql(QStringLiteral("insert into vendedor (nome) values ('BETO'),('CARLA')"));
        tela = new TClientePotencial;
        tela->EditarCliente(QString(), QString());
        // Opening reads the server's clock; the test keeps its own.
        DataHoraAtual = QStringLiteral("10/04/2024 09:30:00");
        // The date as text and the date as QDate are set to the same day: the expected inclusion
        // times follow the first, the activity deadlines are counted from the second.
        DataHoje = QDate(2024, 4, 10);
    }
    void TearDown() override {
        delete tela;
        AmbienteContatos::TearDown();
    }
    // Picks the item whose whole text matches. A failed ASSERT returns from this helper and not
    // from the test, which then goes on with the combo's old choice and a recorded failure.
    static void Escolhe(QComboBox* c, const QString& texto) {
        const int i = c->findText(texto);
        ASSERT_GE(i, 0) << texto.toStdString();
        c->setCurrentIndex(i);
    }
    PastaTeste pasta_;
    // Owned by the fixture; null until SetUp gets as far as opening the screen.
    TClientePotencial* tela = nullptr;
};

// The highest stored number is 7, so the five lines of the file take 8 to 12. The blank line
// counts too: it uses number 11 and becomes a prospect with empty names and phone.
TEST_F(ImportacaoContatos, EachLineBecomesAProspectWithTheNextNumber) {
    Sql(QStringLiteral("insert into clipot (Fantasia,id_cliente) values ('JA EXISTE',7)"));
    // One line for each case of the split: an apostrophe, a backslash and accents, a second
    // semicolon, no semicolon, nothing at all, and a name too long for its column.
    pasta_.escreve(QStringLiteral("txt/lista.txt"),
                   "Z\xc3\xa9 d'\xc3\x81vila \\ filhos;(11) 5555-1234\n"
                   "Loja B;fone;ramal 2\n"
                   "sem separador\n"
                   "\n"
                   "Nome comprido que passa dos sessenta caracteres permitidos no cadastro;1\n");
    tela->BtImportarClick();
    ASSERT_FALSE(tela->PnImportarTxt->isHidden());

    // Each missing choice is refused before anything is read.
    const struct {
        // An empty path leaves the file field blank. Each row of the table omits one of the three
        // choices and fills the other two, so its message can be put down to that choice.
        const char* arquivo;
        const char* atividade;
        const char* vendedor;
        const char* mensagem;
    } recusas[] = {
        {"", "PADARIA", "BETO", "ANA nome do arquivo não pode ficar em branco"},
        {"txt/lista.txt", " ", "BETO", "ANA Atividade não pode ficar em branco !!!"},
        {"txt/lista.txt", "PADARIA", " ", "ANA nome do vendedor não pode ficar em branco !!!"},
    };
    for (const auto& r : recusas) {
        SCOPED_TRACE(r.mensagem);
        // Messages from the round before are dropped, or an old text could satisfy the check of
        // this one.
        apresentador.limpa();
        tela->EdLocalArquivo->setText(*r.arquivo ? pasta_.caminho(QString::fromUtf8(r.arquivo)) : QString());
        // The blank choice is an item made of a single space. Escolhe compares whole texts, so the
        // combo has to hold exactly that item.
        Escolhe(tela->CbAtividade, QString::fromUtf8(r.atividade));
        Escolhe(tela->CbVendedor, QString::fromUtf8(r.vendedor));
        tela->SigaTxtClick();
        EXPECT_TRUE(apresentador.algumContem(QString::fromUtf8(r.mensagem))) << apresentador.textos().join(u'|').toStdString();
        // Still the one row inserted at the start: a refusal writes nothing.
        EXPECT_EQ(Conta(QStringLiteral("clipot")), 1);
    }

    tela->EdLocalArquivo->setText(pasta_.caminho(QStringLiteral("txt/lista.txt")));
    Escolhe(tela->CbAtividade, QStringLiteral("PADARIA"));
    Escolhe(tela->CbVendedor, QStringLiteral("BETO"));
    tela->SigaTxtClick();
    EXPECT_EQ(tela->EdProcessando->text(), QStringLiteral("5 - concluído"));
    SalvaCaptura(tela, QStringLiteral("cliente-potencial-importar"));
    // The split is at the first semicolon, so "fone;ramal 2" stays whole as the phone, and a line
    // without one goes entirely to the phone. The long name is cut after 60 characters, at the "n"
    // of "no". MySQL's concat gives null if any part is null, so these rows also show that the
    // missing parts are stored as empty text.
    EXPECT_EQ(Rede(QStringLiteral("select concat(id_cliente,'|',fantasia,'|',nome,'|',fonecomercial,'|',atividade,'|',"
                                  "vendedor,'|',inclusao) from clipot where id_cliente>7 order by id_cliente")),
              (QStringList{QStringLiteral("8|Zé d'Ávila \\ filhos|Zé d'Ávila \\ filhos|(11) 5555-1234|PADARIA|BETO|2024-04-10 09:30:00"),
                           QStringLiteral("9|Loja B|Loja B|fone;ramal 2|PADARIA|BETO|2024-04-10 09:30:00"),
                           QStringLiteral("10|||sem separador|PADARIA|BETO|2024-04-10 09:30:00"),
                           QStringLiteral("11||||PADARIA|BETO|2024-04-10 09:30:00"),
                           QStringLiteral("12|Nome comprido que passa dos sessenta caracteres permitidos n|Nome comprido que "
                                          "passa dos sessenta caracteres permitidos n|1|PADARIA|BETO|2024-04-10 09:30:00")}));
}

// Two workstations importing their lists at the same moment: every prospect
// gets a number of its own, whoever read the highest number first.
TEST_F(ImportacaoContatos, TwoWorkstationsImportingAtOnceGetDistinctNumbers) {
    constexpr int Linhas = 25;
    std::vector<QStringList> listas(2);
    for (int e = 0; e < 2; ++e)
        for (int i = 0; i < Linhas; ++i) listas[size_t(e)] << QStringLiteral("ESTACAO %1 LINHA %2;fone").arg(e).arg(i);
    // Read before the threads start, so that they work from a copy of the name and leave the
    // shared connection alone.
    const QString banco = rede->nome();
    std::atomic<int> gravadas{0};
    // One slot per thread, sized beforehand. Each thread writes to its own slot, so no lock is
    // needed; the counter above is shared and therefore atomic.
    std::vector<QString> erros(2);
    // Counts both threads in before either may import. The number must equal the number of
    // threads, or they would wait for ever.
    std::latch largada(2);
    // Each workstation is a program of its own: this process's log (kept
    // on its own shared connection) stays out of their way.
    struct SemProceda {
        // The pointer found on entry. The destructor puts it back on every way out of the test,
        // and the explicit restore after the joins does so earlier, before the checks.
        TFormProceda* antes = FormProceda;
        SemProceda() { FormProceda = nullptr; }
        ~SemProceda() { FormProceda = antes; }
    } semProceda;
    std::vector<std::thread> fios;
    // The station number is captured by value, because the loop variable changes and ends while
    // the threads are still running.
    for (int e = 0; e < 2; ++e)
        fios.emplace_back([&, e] {
            Conexao c(QStringLiteral("Estacao"));
            ApontaServidorTeste(c, banco);
            // The result is kept and looked at after the latch. Returning before arrive_and_wait
            // would leave the other station waiting for an arrival that does not come.
            const bool conectou = c.conecta();
            largada.arrive_and_wait();
            if (!conectou) return;
            gravadas += ImportaLinhasPotenciais(listas[size_t(e)], QStringLiteral("PADARIA"), QStringLiteral("BETO"),
                                                QStringLiteral("10/04/2024 09:30:00"), c, &erros[size_t(e)]);
        });
    // After the joins both threads are finished, so the error texts can be read without a lock.
    for (auto& f : fios) f.join();
    FormProceda = semProceda.antes;
    EXPECT_EQ(gravadas.load(), 2 * Linhas) << erros[0].toStdString() << erros[1].toStdString();
    const QStringList numeros = Rede(QStringLiteral("select id_cliente from clipot"));
    EXPECT_EQ(numeros.size(), 2 * Linhas);
    // A set drops duplicates, so it reaches 50 only if the 50 numbers all differ.
    EXPECT_EQ(QSet<QString>(numeros.begin(), numeros.end()).size(), 2 * Linhas);
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from clipot where fonecomercial='fone' and vendedor='BETO'")),
              QString::number(2 * Linhas));
}

// The deadline is a day count from 10/04 at 17:00. VISITAR has 10 days and falls on 20/04; LIGAR
// has 0 and is expected three days on, 13/04.
TEST_F(ImportacaoContatos, ProspectingCreatesOneOpenActivityPerFilteredProspect) {
    Sql(QStringLiteral("insert into icatividade (NomeAtividade,TipoAtividade,Prazo,EnviarTexto) values "
                       "('LIGAR','Automática Ventro',0,'Apresentar a loja'),('VISITAR','Automática Ventro',10,''),"
                       "('MANUAL','Outra',1,'')"));
    Sql(QStringLiteral("insert into clipot (Fantasia,Vendedor,FoneComercial) values ('ANA D\\'ARC','BETO','1'),"
                       "('BAR DO ZE','BETO','2'),('CASA','CARLA','3')"));
    tela->BtParlexClick();
    QStringList tipos;
    // The combo's blank item trims to empty and is removed, leaving the types on offer. MANUAL is
    // absent because its type is not "Automática Ventro".
    for (int i = 0; i < tela->CbAtividadeProspectar->count(); ++i) tipos << tela->CbAtividadeProspectar->itemText(i).trimmed();
    tipos.removeAll(QString());
    EXPECT_EQ(tipos, (QStringList{"LIGAR", "VISITAR"}));

    // Only the prospects of the filter; twice gives no second activity.
    tela->campoFiltro(QStringLiteral("EdVendedor"))->setText(QStringLiteral("BETO"));
    tela->SigaFiltroClick();
    ASSERT_EQ(tela->Lista.totalRegistros(), 2);
    // Set again so that the deadlines count from the 10th, whatever date the screen has read since
    // SetUp.
    DataHoje = QDate(2024, 4, 10);
    Escolhe(tela->CbAtividadeProspectar, QStringLiteral("LIGAR"));
    for (int vez = 0; vez < 2; ++vez) {
        // Each click asks once, so an answer is queued for each round. Two texts in all show that
        // the second round brought no further message.
        apresentador.responde(QStringLiteral("SIM"));
        tela->SigaProspectarClick();
    }
    EXPECT_EQ(apresentador.textos().size(), 2) << apresentador.textos().join(u'|').toStdString();
    EXPECT_EQ(Rede(QStringLiteral("select concat(cliente,'|',resumoproblema,'|',problema,'|',contato,'|',prazoconclusao) "
                                  "from atendcli order by cliente")),
              (QStringList{"ANA D'ARC|LIGAR|Apresentar a loja|O MESMO|2024-04-13 17:00:00",
                           "BAR DO ZE|LIGAR|Apresentar a loja|O MESMO|2024-04-13 17:00:00"}));
    EXPECT_FALSE(tela->PnProspeccao->isVisible());

    // Without a filter, every prospect; a type with days counts them from the server's date.
    tela->CancelaFiltroClick();
    EXPECT_TRUE(tela->condicao().isEmpty());
    DataHoje = QDate(2024, 4, 10);
    // An empty condition takes in all three prospects. Two of them already have an open LIGAR and
    // still get a VISITAR, so an open activity blocks only another of its own type.
    EXPECT_EQ(GeraProspeccao(QStringLiteral("VISITAR"), QString()), 3);
    EXPECT_EQ(Rede(QStringLiteral("select distinct prazoconclusao from atendcli where resumoproblema='VISITAR'")),
              QStringList{"2024-04-20 17:00:00"});
    // A concluded activity is no longer open: the prospect gets a new one.
    Sql(QStringLiteral("delete from atendcli where cliente='CASA'"));
    // Removing the row of CASA stands for concluding it. The other two still have their VISITAR
    // open and are passed over, hence 1.
    EXPECT_EQ(GeraProspeccao(QStringLiteral("VISITAR"), QString()), 1);

    // Answering no creates nothing.
    Sql(QStringLiteral("delete from atendcli"));
    apresentador.responde(QStringLiteral("NAO"));
    tela->SigaProspectarClick();
    EXPECT_EQ(Conta(QStringLiteral("atendcli")), 0);
}

} // namespace

namespace {

// Either batch panel opens over the list, with the focus on its first field:
// the window keeps a size a 1366×768 display shows whole, title bar
// included (in the window's layout the import panel made it 797 pixels
// high at least).
TEST_F(ImportacaoContatos, EachBatchPanelOpensWithTheWindowInsideTheDisplay) {
    // Allowance for the title bar, which minimumSizeHint leaves out: the contents may need at most
    // 768 - 30 = 738 pixels.
    constexpr int BarraTitulo = 30;
    for (const bool importa : {true, false}) {
        SCOPED_TRACE(importa ? "import" : "prospecting");
        tela->resize(1222, 700);
        tela->show();
        // QApplication::focusWidget answers for the active window, so the focus check below
        // depends on this.
        QApplication::setActiveWindow(tela);
        if (importa) tela->BtImportarClick();
        else tela->BtParlexClick();
        // Lets the pending layout and focus events run before positions and focus are read.
        QCoreApplication::processEvents();
        QWidget* painel = importa ? static_cast<QWidget*>(tela->PnImportarTxt) : static_cast<QWidget*>(tela->PnProspeccao);
        QWidget* foco = importa ? static_cast<QWidget*>(tela->EdLocalArquivo) : static_cast<QWidget*>(tela->CbAtividadeProspectar);
        EXPECT_TRUE(painel->isVisible());
        EXPECT_TRUE(tela->rect().contains(painel->geometry())) << painel->geometry().height();
        EXPECT_EQ(QApplication::focusWidget(), foco);
        EXPECT_LE(tela->minimumSizeHint().height() + BarraTitulo, 768);
        EXPECT_LE(tela->minimumSizeHint().width(), 1366);
        SalvaCaptura(tela, importa ? QStringLiteral("contatos-importar") : QStringLiteral("contatos-prospeccao"));
        // Closes the panel, so that the second round starts from the list as the first one did.
        tela->SaidaPaineisClick();
    }
}

}  // namespace
