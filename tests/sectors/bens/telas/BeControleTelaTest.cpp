// The assets register offscreen with the scripted presenter: the listing with
// the corrected value, new assets numbered per company, a refused company
// change, the removal of an asset with its occurrences and the filtered
// synthetic listing.

#include "support/CapturaTela.h"
#include "support/SqlTeste.h"

#include "common/Contadores.h"
#include "core/Globais.h"
#include "formularios/RegistroFormularios.h"
#include "platform/report/Paginas.h"
#include "platform/report/PreImprime.h"
#include "platform/ui/GradeDados.h"
#include "printing/DadosRelatorio.h"
#include "printing/telas/Executores.h"
#include "platform/sys/Apresentador.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaFinanceiro.h"
#include "schema/EsquemaModulos.h"
#include "schema/EsquemaSetores.h"
#include "schema/EsquemaUsuarios.h"
#include "sectors/bens/telas/BeControle.h"
#include "common/telas/Calendario.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

// Drives the assets window offscreen: the tests fill fields and press buttons, then compare the
// lists on screen, the presenter's messages and the stored rows. SetUp makes the tables, two
// companies with their counters at zero, two dollar rates and the user's rights. The window keeps
// two lists, the assets and the occurrences of the current asset, and focus decides which one its
// buttons work on, so many tests set the focus first. Modal windows are answered by timers armed
// before the click that opens them.
class TelaBens : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (!preparado()) return;
        criaSincronia();
        for (const char* t : {"bens", "bensdet"}) ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesSetores(), t)));
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesFinanceiro(), "dolar")));
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesUsuarios(), "empresa")));
        // The contador table is made by hand with just the columns given here; its '24' agrees
        // with the year of DataHoje set below. The counters at 0 make the first number of each
        // company end in 001.
        banco().executa(QStringLiteral(
            "delete from empresa; insert into empresa (descricao,numerobens) values ('MATRIZ',0),('FILIAL',0);"
            "create table contador (recno int auto_increment primary key, anoatual char(2), numerobens int) engine=InnoDB;"
            "insert into contador (anoatual,numerobens) values ('24',0);"
            "insert into dolar (data,valor) values ('2024-01-02',4.5),('2024-03-01',5.1234)"));
        // The flag is global, so its former value is kept for TearDown to put back.
        guardaMulti_ = NumeracaoMultiEmpresa;
        NumeracaoMultiEmpresa = true;
        // The contract prints this day in words, and its test expects "05 de Março de 2024".
        DataHoje = QDate(2024, 3, 5);
        UsuarioLogado = QStringLiteral("ANA");
        proceda().EmpresaPadrao = QStringLiteral("MATRIZ");
        // The date test takes "bensalterar" away to see the refusal.
        proceda().ListaDireitos = {QStringLiteral("bensalterar"), QStringLiteral("bensexcluir"), QStringLiteral("bensincluir")};
    }
    void TearDown() override {
        // A preview left open by a test is closed before the window it came from is deleted.
        if (TPreImprime* v = VisualizadorAtual()) v->reject();
        if (janela) delete janela.data();
        NumeracaoMultiEmpresa = guardaMulti_;
        // A global too: emptied so that the numbers given in one test do not reach the next.
        UltimoNumero.clear();
        SqlTeste::TearDown();
    }
    TControleBens* abre() {
        janela = new TControleBens;
        janela->FormShow();
        janela->show();
        return janela;
    }
    // Types a new asset through "Ins" and saves it; false when the save
    // was refused (the action ended quietly after its message).
    bool novoBem(TControleBens* f, const QString& empresa, const QString& bem) {
        // The current list follows the focus, so the assets' grid must have it for the new row to
        // be an asset and not an occurrence.
        f->DbgBens->setFocus();
        f->InsClick();
        f->Bens.campo(u"empresa").defineTexto(empresa);
        f->Bens.campo(u"bem").defineTexto(bem);
        return salva(f);
    }
    // Turns the quiet abort of a refused save into false. Other exceptions pass through, so an
    // unexpected failure is not taken for a refusal.
    static bool salva(TControleBens* f) {
        try {
            f->SalvarClick();
        } catch (const AbortoSilencioso&) {
            return false;
        }
        return true;
    }
    // Does not own the window: TearDown deletes it, and the pointer turns null by itself if it was
    // deleted earlier.
    QPointer<TControleBens> janela;
    bool guardaMulti_ = false;
};

TEST_F(TelaBens, ListingShowsTheValueCorrectedByTheLatestRate) {
    if (!preparado()) return;
    // One asset with a dollar value, one with zero and one disposed of, which the first listing
    // must leave out: the title counts 2.
    banco().executa(QStringLiteral("insert into bens (empresa,numero,bem,valordolar,databaixa) values "
                                   "('MATRIZ','BE1','MESA',1000,null),('MATRIZ','BE2','CADEIRA',0,null),"
                                   "('MATRIZ','BE3','COFRE',10,'2024-01-01')"));
    TControleBens* f = abre();
    EXPECT_EQ(f->windowTitle(), QStringLiteral(" Cadastro de Bens Patrimôniais - 2"));
    const int coluna = f->DbgBens->colunaDoCampo(QStringLiteral("valorcorrigidodolar"));
    // 1000 × 5.1234, the March rate; the January rate of 4.5 would show 4.500,00.
    EXPECT_EQ(f->DbgBens->model()->index(0, coluna).data().toString(), QStringLiteral("5.123,40"));
    // A zero dollar value leaves the cell empty instead of showing a zero amount.
    EXPECT_EQ(f->DbgBens->model()->index(1, coluna).data().toString(), QString());
    // Checking the button is enough to reload the list, here with the only asset that has a
    // disposal date.
    f->RbLiquidado->setChecked(true);
    ASSERT_EQ(f->Bens.totalRegistros(), 1);
    EXPECT_EQ(f->Bens.campo(u"bem").comoTexto(), QStringLiteral("COFRE"));
}

// However the window is shown (here as the registry makes it, without its
// menu's entry), its lists are open: "Ins" starts a new asset instead of
// failing on a closed list.
TEST_F(TelaBens, AWindowShownWithoutItsEntryOpensItsListsAndTakesANewAsset) {
    if (!preparado()) return;
    banco().executa(QStringLiteral("insert into bens (empresa,numero,bem,databaixa) values ('MATRIZ','BE1','MESA',null)"));
    // Made directly and not through abre(), which would call FormShow by hand.
    janela = new TControleBens;
    janela->show();
    EXPECT_EQ(janela->windowTitle(), QStringLiteral(" Cadastro de Bens Patrimôniais - 1"));
    ASSERT_TRUE(janela->Bens.ativo());
    janela->DbgBens->setFocus();
    // The real button is clicked, so its enabled state and connection are tested along with the
    // handler.
    EXPECT_NO_THROW(janela->BtIns->click());
    EXPECT_EQ(janela->Bens.estado(), EstadoConsulta::Insercao);
    EXPECT_TRUE(apresentador_.textos().isEmpty()) << apresentador_.textos().join(u'|').toStdString();
    janela->Bens.cancela();
}

TEST_F(TelaBens, NewAssetsAreNumberedInSequencePerCompanyAndKeepTheirCompany) {
    if (!preparado()) return;
    TControleBens* f = abre();
    // Typed in lower case on purpose: the stored row is expected as 'MATRIZ' and 'MESA'.
    EXPECT_TRUE(novoBem(f, QStringLiteral("matriz"), QStringLiteral("mesa")));
    EXPECT_TRUE(novoBem(f, QStringLiteral("FILIAL"), QStringLiteral("CADEIRA")));
    EXPECT_TRUE(novoBem(f, QStringLiteral("MATRIZ"), QStringLiteral("ARMARIO")));
    EXPECT_TRUE(apresentador_.textos().isEmpty()) << apresentador_.textos().join(u'|').toStdString();
    const QStringList numeros = banco().consulta(QStringLiteral("select concat(empresa,':',bem,':',numero) from bens order by recno"));
    ASSERT_EQ(numeros.size(), 3);
    // Takes the part after the second colon, cuts it at a slash if there is one and keeps the last
    // three characters: "MATRIZ:MESA:BE001/24" would give "BE001/24", then "BE001", then "001".
    const auto seq = [](const QString& s) { return s.section(u':', 2).section(u'/', 0, 0).right(3); };
    EXPECT_TRUE(numeros[0].startsWith(QStringLiteral("MATRIZ:MESA:BE"))) << numeros[0].toStdString();
    EXPECT_EQ(seq(numeros[0]), QStringLiteral("001"));
    EXPECT_EQ(seq(numeros[1]), QStringLiteral("001"));
    // 'MATRIZ' goes on to 002 although 'FILIAL' was numbered in between, so each company has its
    // own sequence.
    EXPECT_EQ(seq(numeros[2]), QStringLiteral("002"));
    EXPECT_EQ(f->LbStatus->text(), QStringLiteral("Gravado"));

    // A saved asset keeps its company; an unknown one is refused.
    f->Bens.primeiro();
    f->Bens.edita();
    f->Bens.campo(u"empresa").defineTexto(QStringLiteral("FILIAL"));
    apresentador_.limpa();
    EXPECT_FALSE(salva(f));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Não é possível alterar a Empresa")));
    // The refused row is still in edit with the wrong company, and must be dropped before another
    // asset is started.
    f->CancelarClick();
    EXPECT_FALSE(novoBem(f, QStringLiteral("OUTRA"), QStringLiteral("X")));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, Nome da Empresa não Cadastrado na Tabela de Empresas.")));
    // Neither refusal left a row behind: only the three assets saved at the start are there.
    EXPECT_EQ(um(QStringLiteral("select count(*) from bens")), QStringLiteral("3"));
}

TEST_F(TelaBens, TheClipboardPictureIsStoredAsJpegInThePhotoOfItsPage) {
    if (!preparado()) return;
    TControleBens* f = abre();
    // The picture goes into the row of a stored asset, which the queries below read back.
    ASSERT_TRUE(novoBem(f, QStringLiteral("MATRIZ"), QStringLiteral("MESA")));
    // Nothing on the clipboard: nothing changes.
    QGuiApplication::clipboard()->clear();
    f->ColarFotoClick(QStringLiteral("fotobem"));
    EXPECT_EQ(um(QStringLiteral("select isnull(fotobem) from bens")), QStringLiteral("1"));
    QImage foto(64, 48, QImage::Format_RGB32);
    foto.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(foto);
    // The button is found by its object name, which ends in the photo column it fills.
    f->findChild<QPushButton*>(QStringLiteral("BtColar_fotodocumento"))->click();
    // A JPEG starts with FF D8.
    EXPECT_EQ(um(QStringLiteral("select hex(left(fotodocumento,2)) from bens")), QStringLiteral("FFD8"));
    // The other photo column stays null, so pasting changes only the one its button names.
    EXPECT_EQ(um(QStringLiteral("select isnull(fotobem) from bens")), QStringLiteral("1"));
    QImage lida;
    // Reads the bytes through the open list, not the database, so the window's own row must hold
    // the new picture too.
    ASSERT_TRUE(lida.loadFromData(f->Bens.campo(u"fotodocumento").comoBytes()));
    EXPECT_EQ(lida.size(), QSize(64, 48));
    // The clipboard is shared by the whole process, so the picture is not left for other tests.
    QGuiApplication::clipboard()->clear();
}

// Entering the occurrences' grid saves the pending asset after that focus
// change, not inside it.  A refusal is told once and takes the focus back to
// the asset; the focus its message gives back to the occurrences' grid
// starts no second save.  Once the asset is right, entering saves it.
TEST_F(TelaBens, EnteringTheOccurrencesSavesTheAssetOnceAfterTheFocusChange) {
    if (!preparado()) return;
    TControleBens* f = abre();
    f->DbgBens->setFocus();
    f->InsClick();
    ASSERT_EQ(f->Bens.estado(), EstadoConsulta::Insercao);
    apresentador_.limpa();
    // Sends the focus event straight to the occurrences' grid, which lets the test choose the
    // reason; the window tells a person's entry from focus given back by it.
    const auto foco = [f](Qt::FocusReason razao) {
        QFocusEvent entra(QEvent::FocusIn, razao);
        QApplication::sendEvent(f->DbgBensDet, &entra);
    };
    EXPECT_NO_THROW(foco(Qt::TabFocusReason));
    EXPECT_TRUE(apresentador_.textos().isEmpty()) << "nothing is saved inside the focus change";
    // Runs the save that the focus event only queued. The new asset has no name yet, so it is
    // refused here.
    QApplication::processEvents();
    EXPECT_EQ(apresentador_.textos(), QStringList{QStringLiteral("Não é possível deixar o Bem em Branco !!!")});
    EXPECT_EQ(f->atual(), &f->Bens);
    // The message closed: the window gives the focus back.
    EXPECT_NO_THROW(foco(Qt::ActiveWindowFocusReason));
    // If the returned focus had queued a second save, it would run here and add a second message.
    QApplication::processEvents();
    EXPECT_EQ(apresentador_.textos().size(), 1) << apresentador_.textos().join(u'|').toStdString();
    EXPECT_EQ(f->Bens.estado(), EstadoConsulta::Insercao);

    f->Bens.campo(u"bem").defineTexto(QStringLiteral("MESA"));
    // A real focus change this time, and with the name filled in the queued save goes through.
    f->DbgBensDet->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(f->Bens.estado(), EstadoConsulta::Navegacao);
    // After a successful save the focus stays where the person went, so the occurrences become the
    // current list.
    EXPECT_EQ(f->atual(), &f->BensDet);
    EXPECT_EQ(um(QStringLiteral("select count(*) from bens where bem='MESA'")), QStringLiteral("1"));
    // Still the one message of the first refusal: the successful save told nothing.
    EXPECT_EQ(apresentador_.textos().size(), 1) << apresentador_.textos().join(u'|').toStdString();
}

TEST_F(TelaBens, DeletingAnAssetAsksOnceAndTakesItsOccurrences) {
    if (!preparado()) return;
    banco().executa(QStringLiteral("insert into bens (empresa,numero,bem) values ('MATRIZ','BE1','MESA'),('MATRIZ','BE2','CADEIRA');"
                                   "insert into bensdet (empresa,numero,descricao) values ('MATRIZ','BE1','a'),('MATRIZ','BE1','b'),"
                                   "('MATRIZ','BE1','c'),('MATRIZ','BE2','d')"));
    TControleBens* f = abre();
    // The occurrences shown are those of the current asset: three of 'BE1', without the one of
    // 'BE2'.
    EXPECT_EQ(f->BensDet.totalRegistros(), 3);
    // "NAO" keeps everything.
    apresentador_.responde(QStringLiteral("NAO"));
    f->ExcluirClick();
    EXPECT_EQ(um(QStringLiteral("select count(*) from bensdet")), QStringLiteral("4"));
    // Emptied so that the count of requests below covers the second removal alone.
    apresentador_.limpa();
    apresentador_.responde(QStringLiteral("SIM"));
    f->ExcluirClick();
    EXPECT_EQ(apresentador_.pedidos().size(), 1);
    EXPECT_EQ(banco().consulta(QStringLiteral("select bem from bens")), QStringList{QStringLiteral("CADEIRA")});
    EXPECT_EQ(banco().consulta(QStringLiteral("select descricao from bensdet")), QStringList{QStringLiteral("d")});
    // With 'BE1' gone the current asset is 'BE2', and the detail list has followed it to its
    // single occurrence.
    EXPECT_EQ(f->BensDet.totalRegistros(), 1);
}

TEST_F(TelaBens, TheSyntheticListingNamesTheFilterAndCountsTheAssets) {
    if (!preparado()) return;
    QStringList linhas;
    // The first arg() fills each %1 of the text at once and the second fills %2. For i = 3 the row
    // is 'BE3', 'MESA 3', '2024-01-03' and 3234.5, written with a dot as SQL needs.
    for (int i = 1; i <= 4; ++i)
        linhas << QStringLiteral("('MATRIZ','BE%1','MESA %1','2024-01-0%1',%2)").arg(i).arg(i * 1000 + 234.5);
    // The one asset whose name does not begin with "MESA": it must vanish from the filtered list
    // and from the printed text.
    linhas << QStringLiteral("('MATRIZ','BE9','CADEIRA','2024-01-09',0)");
    banco().executa(QStringLiteral("insert into bens (empresa,numero,bem,dataaquicao,valororiginal) values ") +
                    linhas.join(u','));
    TControleBens* f = abre();
    EXPECT_EQ(f->Bens.totalRegistros(), 5);
    f->FiltroClick();
    EXPECT_TRUE(f->PnFiltro->isVisibleTo(f));
    f->BtFiltrar->click();  // nothing filled: the listing stays
    EXPECT_EQ(f->Bens.totalRegistros(), 5);
    // The panel is opened again because applying the filter closes it, even when nothing was
    // filled in.
    f->FiltroClick();
    f->FiltroBem->setText(QStringLiteral("MESA"));
    f->BtFiltrar->click();
    EXPECT_EQ(f->Bens.totalRegistros(), 4);
    EXPECT_FALSE(f->PnFiltro->isVisibleTo(f));
    SalvaCaptura(f, QStringLiteral("controle-bens"));
    f->RbSintetica->setChecked(true);
    f->BtPreview->click();
    TPreImprime* v = VisualizadorAtual();
    ASSERT_NE(v, nullptr);
    QString texto;
    // The text of all pages is joined, so the checks do not depend on where a page breaks.
    for (const auto& p : v->paginasPreparadas()->paginas) texto += p.textos;
    EXPECT_TRUE(texto.contains(QStringLiteral("(Bem=MESA), Total de Bens 4")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Listagem Sintética de Patrimonio")));
    EXPECT_FALSE(texto.contains(QStringLiteral("CADEIRA")));
    // The purchase value is the sixth column, one the layout does not fill itself.
    EXPECT_TRUE(texto.contains(QStringLiteral("3.234,50"))) << texto.toStdString();
}

TEST_F(TelaBens, TheMainMenuButtonOpensTheRegister) {
    if (!preparado()) return;
    RegistraTelasBens();
    AbreControleBens();
    // Kept in janela so that TearDown deletes the window the registry made.
    janela = qobject_cast<TControleBens*>(InstanciaFormulario(QStringLiteral("TControleBens")));
    ASSERT_TRUE(janela);
    EXPECT_TRUE(janela->isVisible());
    // A second click finds the open one.
    AbreControleBens();
    // The same pointer as before: the second call made no new window.
    EXPECT_EQ(InstanciaFormulario(QStringLiteral("TControleBens")), janela.data());
    LimpaRegistroFormularios();
}

TEST_F(TelaBens, TheLeaseContractPrintsTheSettingsTextForALesseeWithoutCompanyNumber) {
    if (!preparado()) return;
    ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesModulos(), "configtavimax")));
    // The customer's cgc holds only the empty mask, so the contract must identify the lessee by
    // the cpf. The asset points to the customer by its fantasia, 'LOJA X'.
    banco().executa(QStringLiteral(
        "delete from configtavimax; insert into configtavimax (ModeloContrato3) values ('CLÁUSULA PRIMEIRA - do bem "
        "locado');"
        "create table cliente (Recno int auto_increment primary key, Fantasia varchar(60), Nome varchar(60), Cgc "
        "varchar(20),"
        " Cpf varchar(20), Endereco varchar(60));"
        "insert into cliente (fantasia,nome,cgc,cpf,endereco) values ('LOJA X','MARIA LOCATARIA','  .   .   /    -  ',"
        " '123.456.789-09','RUA B, 2');"
        "insert into bens (empresa,numero,bem,cliente) values ('MATRIZ','BE1','MESA','LOJA X')"));
    proceda().CidadePadrao = QStringLiteral("FEIRA DE SANTANA");
    TControleBens* f = abre();
    QStringList textos;
    bool aberto = false;
    // Armed before the click because the viewer runs its own event loop while the click is still
    // being handled; the timer fires inside that loop, collects the text and closes the viewer so
    // that the click can return.
    QTimer::singleShot(0, [&] {
        if (TPreImprime* v = PreImprimeFastAtual()) {
            aberto = true;
            // Pages are counted from 1 here, so the last one is total() itself.
            for (int p = 1; p <= v->paginasPreparadas()->total(); ++p) textos << v->paginasPreparadas()->textos(p);
            v->reject();
        }
    });
    f->BtContrato->click();
    // If the viewer never opened, the presenter's messages tell why.
    ASSERT_TRUE(aberto) << apresentador_.textos().join(u'|').toStdString();
    const QString tudo = textos.join(u'|');
    for (const char* trecho : {"CLÁUSULA PRIMEIRA - do bem locado", "MARIA LOCATARIA", "CPF:", "123.456.789-09",
                               "RUA B, 2", "FEIRA DE SANTANA, 05 de Março de 2024"})
        EXPECT_TRUE(tudo.contains(QString::fromUtf8(trecho))) << trecho << " in " << tudo.toStdString();
    EXPECT_FALSE(tudo.contains(QStringLiteral("CGC:")));
    EXPECT_EQ(DbFrp(), nullptr) << "the report module is freed";
}

// "&Data" opens the calendar for the date where the person stands: the
// purchase date of the current asset, the disposal date with its column
// under the cursor, the occurrence's date on the occurrences.  The chosen
// day goes into the row, left in edit for "&Salvar"; left without a day the
// row is as it was, and a user who may not alter assets gets no calendar.
TEST_F(TelaBens, TheDateButtonFillsTheDateWhereThePersonStands) {
    if (!preparado()) return;
    banco().executa(QStringLiteral("insert into bens (empresa,numero,bem) values ('MATRIZ','BE1','MESA');"
                                   "insert into bensdet (empresa,numero,data,tipo) values ('MATRIZ','BE1','2024-01-02','REPARO')"));
    TControleBens* f = abre();
    // Qt gives keyboard focus only within the active window, and the current list depends on it.
    QApplication::setActiveWindow(f);
    // The focus into a grid, as the person's click gives it.
    const auto entra = [](QWidget* grade) {
        // setFocus() does nothing on a grid that already has the focus, so the event is also sent
        // by hand; the events it queues are then run before going on.
        grade->setFocus(Qt::MouseFocusReason);
        QFocusEvent e(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(grade, &e);
        QApplication::processEvents();
    };
    int abertos = 0;
    // The calendar, when it opens, is answered with the month given (0: left with Esc).
    const auto escolhe = [&](int mes) {
        // The month is captured by value because the timer fires after this helper has returned;
        // the counter is captured by reference and outlives it.
        QTimer::singleShot(0, [&abertos, mes] {
            auto* j = qobject_cast<TCalendario*>(QApplication::activeModalWidget());
            // No calendar on screen: the counter stays as it was, and that is how the refusal is
            // recognised at the end.
            if (!j) return;
            ++abertos;
            if (mes == 0) {
                j->reject();
                return;
            }
            // Choosing the month moves the calendar's date, and confirming hands it back to the
            // window.
            j->EscolheMes(mes);
            j->Confirma();
        });
    };
    struct Caso {
        const char* nome;
        std::function<void()> posiciona;
        Consulta* dados;
        const char* campo;
        int mes;
    };
    // The months 2, 6 and 9 differ from each other, from the January of the stored occurrence and
    // from the March of DataHoje, so a default date cannot pass for the chosen one.
    const Caso casos[] = {
        {"purchase date", [&] {
             entra(f->DbgBens);
             f->DbgBens->selecionaColuna(QStringLiteral("bem"));
         }, &f->Bens,
         "dataaquicao", 2},
        {"disposal date", [&] {
             entra(f->DbgBens);
             f->DbgBens->selecionaColuna(QStringLiteral("databaixa"));
         },
         &f->Bens, "databaixa", 6},
        {"occurrence", [&] { entra(f->DbgBensDet); }, &f->BensDet, "data", 9},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        c.posiciona();
        QApplication::processEvents();
        // Checked before the click: with the wrong list current, the date would go into another
        // table.
        ASSERT_EQ(f->atual(), c.dados);
        abertos = 0;
        escolhe(c.mes);
        f->BtData->click();
        QApplication::processEvents();
        EXPECT_EQ(abertos, 1);
        // The chosen day is only in the edited row at this point; the save below is what writes
        // it.
        EXPECT_EQ(c.dados->estado(), EstadoConsulta::Edicao);
        const QDate d = c.dados->campo(QString::fromLatin1(c.campo)).comoData();
        EXPECT_EQ(d.month(), c.mes) << d.toString(Qt::ISODate).toStdString();
        f->SalvarClick();
        EXPECT_EQ(c.dados->estado(), EstadoConsulta::Navegacao) << apresentador_.textos().join(u'|').toStdString();
        // The list's address tells which table to read the saved month back from.
        const QString tabela = c.dados == &f->Bens ? QStringLiteral("bens") : QStringLiteral("bensdet");
        EXPECT_EQ(um(QStringLiteral("select month(%1) from %2").arg(QLatin1String(c.campo), tabela)), QString::number(c.mes));
    }
    // Left with Esc: nothing changes and the row is not kept in edit.
    entra(f->DbgBens);
    f->DbgBens->selecionaColuna(QStringLiteral("bem"));
    ASSERT_EQ(f->atual(), &f->Bens);
    abertos = 0;
    // 0 makes the timer leave the calendar with Esc.
    escolhe(0);
    f->BtData->click();
    QApplication::processEvents();
    EXPECT_EQ(abertos, 1);
    EXPECT_EQ(f->Bens.estado(), EstadoConsulta::Navegacao);
    // Still the February saved by the first case.
    EXPECT_EQ(um(QStringLiteral("select month(dataaquicao) from bens")), QStringLiteral("2"));
    // Without the right to alter, the refusal and no calendar.
    proceda().ListaDireitos.removeAll(QStringLiteral("bensalterar"));
    apresentador_.limpa();
    abertos = 0;
    // Armed although no calendar is expected: should one open, it is answered and counted instead
    // of leaving the test waiting.
    escolhe(4);
    f->BtData->click();
    // Lets the unused timer fire now, while the counter it refers to still exists.
    QApplication::processEvents();
    EXPECT_EQ(abertos, 0);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("você não tem direito a alterar este arquivo")));
    EXPECT_EQ(um(QStringLiteral("select month(dataaquicao) from bens")), QStringLiteral("2"));
}

}  // namespace
