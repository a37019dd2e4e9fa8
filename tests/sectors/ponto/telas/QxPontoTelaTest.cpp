// The time clock window offscreen with the scripted presenter: a punch from
// password to saved row, the refusals on the way, the workstation list, and
// the sheet with its totals and a correction saved.

#include "support/CapturaTela.h"
#include "support/SqlTeste.h"

#include "core/Globais.h"
#include "core/RotinasTexto.h"
#include "formularios/RegistroFormularios.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaSetores.h"
#include "schema/EsquemaUsuarios.h"
#include "platform/report/Paginas.h"
#include "platform/report/PreImprime.h"
#include "printing/telas/Executores.h"
#include "sectors/ponto/telas/QxPonto.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace {

// Drives the time clock window through its own widgets and handlers, with messages collected by
// the scripted presenter and results read back from ponto. The fixture fixes the globals the
// window works from: the logged-in user, the clock, the list of workstations and this machine's
// signature. A test adds expected times or whole days, opens the window with abre(), acts on it
// and compares labels, messages and stored rows. The window stays in janela, so TearDown can
// remove it even when a test stops halfway.
class TelaPonto : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (!preparado()) return;
        criaSincronia();
        for (const char* t : {"ponto", "pontooco"}) ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesSetores(), t)));
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesUsuarios(), "vendedor")));
        banco().executa(QStringLiteral("delete from vendedor; delete from ponto"));
        // JOAO has only the coded form of SEGREDO and CAIXA 2 has no password in either column.
        // DEMITIDO is set up to punch like the others, so only the dismissal date below can keep
        // him off the list.
        banco().executa(QStringLiteral("insert into vendedor (apelido,senha,direitosenha,registrapontoeletronico) values "
                                       "('JOAO','',%1,'S'),('CAIXA 2','','','S'),('DEMITIDO','X','','S')")
                            .arg(Aspas(CodificaSenha(QStringLiteral("SEGREDO"), ComprimentoCodigoSenha))));
        banco().executa(QStringLiteral("update vendedor set demissao='2020-01-01' where apelido='DEMITIDO'"));
        UsuarioLogado = QStringLiteral("JOAO");
        // The 27 seconds are there to show that a punch is stored to the minute.
        DataHoraHoje = QDateTime(QDate(2024, 3, 5), QTime(8, 3, 27));
        // An empty list lets this machine punch. The test about workstations fills it before
        // opening the window.
        proceda().ListPontoSerial.clear();
        AssinaturaMaquina = QStringLiteral("ESTA-MAQUINA");
    }
    void TearDown() override {
        // A print preview may still be open from the test, so it is closed before the window that
        // opened it goes.
        if (TPreImprime* v = VisualizadorAtual()) v->reject();
        // The pointer clears itself if the window was already destroyed, so it is not deleted
        // twice.
        if (janela) delete janela.data();
        SqlTeste::TearDown();
    }
    // FormShow is called by hand before show(), so whatever a test needs in the globals or in the
    // tables must be in place before this call.
    TPontoEletronico* abre() {
        janela = new TPontoEletronico;
        janela->FormShow();
        janela->show();
        return janela;
    }
    // Takes the four expected times as SQL text in the order entry one, exit one, entry two, exit
    // two, with their own quotes or null. The punches stay empty.
    void previstas(const QString& usuario, const QString& data, const QString& valores) {
        banco().executa(QStringLiteral("insert into ponto (usuario,data,entradaprevistaturnoum,saidaprevistaturnoum,"
                                       "entradaprevistaturnodois,saidaprevistaturnodois) values ('%1','%2',%3)")
                            .arg(usuario, data, valores));
    }
    QPointer<TPontoEletronico> janela;
};

TEST_F(TelaPonto, APunchIsPreparedByThePasswordAndSavedBySiga) {
    if (!preparado()) return;
    previstas(QStringLiteral("JOAO"), QStringLiteral("2024-03-05"), QStringLiteral("'08:00','12:00','13:00','18:00'"));
    TPontoEletronico* f = abre();
    EXPECT_EQ(f->Pg->currentWidget(), f->TabRegistro);
    // Dismissed employees are not listed.
    QStringList nomes;
    for (int i = 0; i < f->CbNome->count(); ++i) nomes << f->CbNome->itemText(i);
    // The names come in alphabetical order, not in the order of insertion, and the logged-in user
    // is the one selected.
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("CAIXA 2"), QStringLiteral("JOAO")}));
    EXPECT_EQ(f->CbNome->currentText(), QStringLiteral("JOAO"));

    const struct {
        const char* senha;
        const char* mensagem;
    } recusas[] = {{"   ", "Senha em Branco !!!"}, {"ERRADA", "Senha Incorreta para [JOAO] !!!"}};
    for (const auto& r : recusas) {
        // Clearing first leaves only this round's message to compare.
        apresentador_.limpa();
        f->SenhaAcesso->setText(QString::fromLatin1(r.senha));
        f->SenhaAcessoEnter();
        EXPECT_EQ(apresentador_.textos(), QStringList{QString::fromUtf8(r.mensagem)});
        // A refused password must leave no way to save a punch.
        for (QPushButton* b : f->BtSiga) EXPECT_FALSE(b->isEnabled());
    }
    apresentador_.limpa();
    f->SenhaAcesso->setText(QStringLiteral("SEGREDO"));
    f->SenhaAcessoEnter();
    EXPECT_TRUE(apresentador_.textos().isEmpty()) << apresentador_.textos().join(u'|').toStdString();
    // The row has no punches yet, so the first slot, the entry of shift one, is the one offered.
    ASSERT_TRUE(f->BtSiga[0]->isEnabled());
    EXPECT_EQ(f->EdBatida[0]->text(), QStringLiteral("08:03"));
    // This click both writes the punch and closes the window, as the two checks below show.
    f->BtSiga[0]->click();
    // The clock stood at 08:03:27, yet the stored time ends in zero seconds, like the text shown
    // in the field.
    EXPECT_EQ(um(QStringLiteral("select time_format(entradaturnoum,'%H:%i:%s') from ponto where usuario='JOAO'")),
              QStringLiteral("08:03:00"));
    EXPECT_FALSE(f->isVisible());
}

TEST_F(TelaPonto, AnEmployeeWithoutPasswordNeverPunches) {
    if (!preparado()) return;
    // An open slot exists at 08:00, so if no punch is prepared the cause is the password and not
    // the schedule.
    previstas(QStringLiteral("CAIXA 2"), QStringLiteral("2024-03-05"), QStringLiteral("'08:00','12:00',null,null"));
    TPontoEletronico* f = abre();
    f->CbNome->setCurrentText(QStringLiteral("CAIXA 2"));
    f->SenhaAcesso->setText(QStringLiteral("QUALQUER"));
    f->SenhaAcessoEnter();
    EXPECT_EQ(apresentador_.textos(), QStringList{QStringLiteral("Senha Incorreta para [CAIXA 2] !!!")});
    // The refusal also leaves the window's own punch unprepared, besides showing the message.
    EXPECT_EQ(f->batida().resultado, BatidaPonto::NadaAPreparar);
}

TEST_F(TelaPonto, AWorkstationOffTheListOnlySeesTheSheet) {
    if (!preparado()) return;
    // The list names another machine, so ESTA-MAQUINA is not allowed to punch.
    proceda().ListPontoSerial = {QStringLiteral("OUTRA-MAQUINA")};
    TPontoEletronico* f = abre();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("JOAO, Este Micro não está Cadastrado para Lançamento de Ponto !!!")));
    // The first tab is hidden, not just disabled, and the window opens on the sheet instead.
    EXPECT_FALSE(f->Pg->isTabVisible(0));
    EXPECT_EQ(f->Pg->currentWidget(), f->TabCompleto);
}

TEST_F(TelaPonto, TheSheetTotalsTheMonthAndSavesACorrection) {
    if (!preparado()) return;
    // JOAO works on the sheet of another employee here, with these two rights in his list.
    proceda().ListaDireitos = {QStringLiteral("pontoeletronicoadministracao"), QStringLiteral("pontoeletronicoadministracaoalterar")};
    // The balance work table of a blank nickname.
    banco().executa(QStringLiteral(
        "insert into ponto (usuario,data,entradaprevistaturnoum,saidaprevistaturnoum,entradaprevistaturnodois,saidaprevistaturnodois,"
        "entradaturnoum,saidaturnoum,entradaturnodois,saidaturnodois) values "
        "('CAIXA 2','2024-03-04','08:00','12:00','13:00','18:00','08:05','12:00','13:00','18:30'),"
        "('CAIXA 2','2024-03-05','08:00','12:00','13:00','18:00','08:00','12:00','13:00',null)"));
    TPontoEletronico* f = abre();
    f->CbFuncionario->setCurrentText(QStringLiteral("CAIXA 2"));
    // The period covers just the two days inserted above; the month is a field of its own.
    f->DataInicio->setText(QStringLiteral("04/03/2024"));
    f->DataFim->setText(QStringLiteral("05/03/2024"));
    f->DataPonto->setText(QStringLiteral("03/2024"));
    f->Pg->setCurrentWidget(f->TabCompleto);
    f->MontarClick();
    // Day 4: 540 expected, 565 worked; day 5 (today): 540 expected, 240 worked.
    EXPECT_EQ(f->LbPrevisto->text(), QStringLiteral(" 18:00"));
    // 565 + 240 = 805 minutes. Shift two of the 5th has an entry without an exit and adds nothing.
    EXPECT_EQ(f->LbRealizado->text(), QStringLiteral(" 13:25"));
    // 805 - 1080 = -275 minutes, so the debit is filled and the credit stays empty.
    EXPECT_EQ(f->LbDebito->text(), QStringLiteral("-04:35"));
    EXPECT_EQ(f->LbCredito->text(), QString());
    EXPECT_EQ(f->LbAjustes->text(), QStringLiteral("0"));
    ASSERT_EQ(f->DbgPonto->model()->rowCount(), 2);
    // Column 13 holds the day's balance: 565 - 540 = 25 minutes on the 4th.
    EXPECT_EQ(f->DbgPonto->model()->index(0, 13).data().toString(), QStringLiteral("00:25"));
    // 4 March 2024 was a Monday.
    EXPECT_EQ(f->DbgPonto->model()->index(0, 0).data().toString(), QStringLiteral("Seg"));

    // The missing exit of the 5th, corrected.
    f->DbgAjustado->setCurrentIndex(f->DbgAjustado->model()->index(1, 2));
    // A time that does not exist is refused and emptied before anything is checked.
    f->EdCorrecao[3]->setText(QStringLiteral("25:70"));
    apresentador_.limpa();
    f->SalvarClick();
    // One message only: the reason and the detail are still empty, but the bad time stops the save
    // before they are looked at.
    EXPECT_EQ(apresentador_.textos(), QStringList{QStringLiteral("Horário Invalido !!!")});
    // The colon belongs to the field's mask, so this is what an emptied time reads as.
    EXPECT_EQ(f->EdCorrecao[3]->text(), QStringLiteral(":"));
    f->EdCorrecao[3]->setText(QStringLiteral("18:00"));
    f->DbOcorrencia->setText(QStringLiteral("esqueceu"));
    // The time and the detail are good now, which leaves the reason as the only cause for refusal.
    f->DbMotivo->setText(QStringLiteral("Férias"));
    apresentador_.limpa();
    f->SalvarClick();
    EXPECT_EQ(apresentador_.textos(), QStringList{QStringLiteral("JOAO, Ocorrência incorreta !!!")});
    // The refusal must leave the row untouched. The date alone finds it, since this test has a
    // single row on the 5th.
    EXPECT_EQ(um(QStringLiteral("select ifnull(correcaosaidaturnodois,'-') from ponto where data='2024-03-05'")), QStringLiteral("-"));
    f->DbMotivo->setText(QStringLiteral("Médico"));
    apresentador_.limpa();
    f->SalvarClick();
    EXPECT_TRUE(apresentador_.textos().isEmpty()) << apresentador_.textos().join(u'|').toStdString();
    // The correction goes to its own column and the punched exit remains null, shown as a dash.
    // The name recorded is the logged-in user, not the employee whose sheet it is.
    EXPECT_EQ(um(QStringLiteral("select concat_ws('|',time_format(correcaosaidaturnodois,'%H:%i'),motivo,ocorrencia,usuarioocorrencia,"
                                "ifnull(saidaturnodois,'-')) from ponto where data='2024-03-05'")),
              QStringLiteral("18:00|Médico|esqueceu|JOAO|-"));
    // The 5th now counts 240 + 300 = 540, so the total is 565 + 540 = 1105 minutes. Against 1080
    // that turns the debit into a credit of 25.
    EXPECT_EQ(f->LbRealizado->text(), QStringLiteral(" 18:25"));
    EXPECT_EQ(f->LbCredito->text(), QStringLiteral("00:25"));
    EXPECT_EQ(f->LbAjustes->text(), QStringLiteral("1"));
    // One corrected day out of two rows.
    EXPECT_EQ(f->LbAjustesPercentual->text(), QStringLiteral("50 %"));
    SalvaCaptura(f, QStringLiteral("ponto-eletronico"));

    // The printed balance shows the corrected punches and leaves no work table.
    f->BtImprimir->click();
    TPreImprime* v = VisualizadorAtual();
    ASSERT_NE(v, nullptr);
    QString texto;
    // The texts of the pages are joined, so a passage is found on whichever page it was printed.
    for (const auto& p : v->paginasPreparadas()->paginas) texto += p.textos;
    // The two spaces before 18:00 agree with the leading space the total also has on screen. 09:25
    // is the 565 minutes worked on the 4th.
    for (const char* trecho : {"Horas Trabalhadas de CAIXA 2 Mês/Ano=03/2024", "Horas Devidas =  18:00", "Saldo = 00:25", "18:00",
                               "09:25", "Ass: CAIXA 2"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(trecho))) << trecho;
    // The query runs on the connection that did the calculation, where a work table left behind
    // would still be visible.
    Consulta q(&rede());
    q.setSql(QStringLiteral("select 1 from imphora"));
    EXPECT_FALSE(q.abre());
}

TEST_F(TelaPonto, TheSideMenuOpensTheRealWindow) {
    if (!preparado()) return;
    RegistraTelasPonto();
    EXPECT_TRUE(FormularioRegistrado(QStringLiteral("TPontoEletronico")));
    // The cast gives null for a window of another class, which the assertion catches. Keeping the
    // result in janela hands its removal to TearDown.
    janela = qobject_cast<TPontoEletronico*>(CriaFormulario(QStringLiteral("TPontoEletronico")));
    ASSERT_TRUE(janela);
    ChamaEntrada(janela, QStringLiteral("TPontoEletronico"), PedidoEntrada{QStringLiteral("Show"), {}, false});
    EXPECT_TRUE(janela->isVisible());
    // The registry is shared by the whole process, so it is emptied for the tests that follow.
    LimpaRegistroFormularios();
}

}  // namespace
