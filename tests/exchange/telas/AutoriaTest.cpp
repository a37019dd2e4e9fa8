// The multi-purpose window "Autoria": the exchange panel by role, the
// settings check of its direction buttons, the label settings and their
// sheet, the verse of the day, the authorship notice and the text import.

#include "support/CapturaTela.h"
#include "support/SqlTeste.h"

#include "core/Globais.h"
#include "crm/telas/MalaDireta.h"
#include "customers/SaidasCadastro.h"
#include "exchange/Autoria.h"
#include "exchange/telas/Autoria.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Consulta.h"
#include "platform/report/Relatorio.h"
#include "platform/sys/Caminhos.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Each case starts from a freshly built window and a temporary program folder, creates the tables
// it needs through banco(), then drives the window by calling its methods, clicking its buttons or
// sending keys. Results are read back from the widgets, from the database and from the messages
// that apresentador_ recorded. Global state such as the program folder, the form registry and
// proceda() is shared with the code under test, so the set-up must come before the call that reads
// it. The text import cases build on this fixture and add their own tables and folder.
class AutoriaTeste : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // Without a prepared database the window is not created and programaAntes_ stays null,
        // which TearDown relies on to know that there is no folder to restore.
        if (!preparado()) return;
        programaAntes_ = PastaPrograma();
        // The folder is switched before the window is created, so that nothing the window does
        // from its constructor on can reach the real program folder.
        DefinePastaPrograma(pasta_.path());
        f_ = new TAutoria;
    }
    void TearDown() override {
        // A window that has already freed itself leaves the QPointer null, and deleting null does
        // nothing, so a case may close the window without a double delete here.
        delete f_.data();
        // A case may register lambdas that refer to its own local variables. Those variables are
        // gone once the body returns, so the registrations must not outlive the case.
        LimpaRegistroFormularios();
        if (!programaAntes_.isNull()) DefinePastaPrograma(programaAntes_);
        SqlTeste::TearDown();
    }
    // Asks for the tab's own visibility and not the page widget's, because a page behind another
    // tab is hidden as a widget although its tab can be chosen. A page that is not in the tab
    // widget has index -1 and reads as not visible.
    bool abaVisivel(QWidget* pagina) const { return f_->PgAntena->isTabVisible(f_->PgAntena->indexOf(pagina)); }

    QTemporaryDir pasta_;
    QString programaAntes_;
    QPointer<TAutoria> f_;
};

TEST_F(AutoriaTeste, ExchangePanelShowsThePagesOfItsRoleAndEmptiesTheExchangeFolders) {
    // One old file in each exchange folder, so that the emptiness checked after the loop is the
    // work of MontaAntena and not the starting state.
    for (const char* p : {"internet/enviar/velho.zip", "internet/recebido/Control.db"}) {
        const QString arquivo = QDir(pasta_.path()).filePath(QString::fromLatin1(p));
        // QFile creates the file but not its parent folders, so the path has to exist before the
        // open.
        QDir().mkpath(QFileInfo(arquivo).path());
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    banco().executa(QStringLiteral("create table empresa (recno int auto_increment primary key, descricao varchar(15))"));
    banco().executa(QStringLiteral("insert into empresa (descricao) values ('LOJA SUL'),('MATRIZ')"));
    // One row per role: which of the two role pages must show, and the title. Only LOCAL, which
    // shows neither page, loses the "FTP" from its title.
    struct Caso {
        const char* papel;
        bool matriz, filial;
        const char* titulo;
    } const casos[] = {
        {"MATRIZ", true, false, "Capturar Dados FTP"},
        {"FILIAL", false, true, "Capturar Dados FTP"},
        {"LOCAL", false, false, "Capturar Dados"},
    };
    // The same window goes through the three roles in turn, so each call must also undo the one
    // before: FILIAL has to hide the page that MATRIZ showed, and LOCAL has to hide the one that
    // FILIAL showed.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.papel);
        f_->MontaAntena(QString::fromLatin1(c.papel));
        EXPECT_EQ(abaVisivel(f_->PertinenteMatriz), c.matriz);
        EXPECT_EQ(abaVisivel(f_->PertinenteFilial), c.filial);
        EXPECT_TRUE(abaVisivel(f_->PgWinchester));
        EXPECT_EQ(f_->windowTitle(), QString::fromLatin1(c.titulo));
        EXPECT_FALSE(f_->Resultado);
    }
    EXPECT_TRUE(QDir(QDir(pasta_.path()).filePath(QStringLiteral("internet/enviar"))).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(QDir(pasta_.path()).filePath(QStringLiteral("internet/recebido"))).entryList(QDir::Files).isEmpty());
    // The capture page: the companies, the month so far, the sorted items.
    EXPECT_EQ(f_->CbEmpresaWinchester->count(), 2);
    // Only the day is compared, since the month and year depend on when the test runs.
    EXPECT_TRUE(f_->InicioWinchester->text().startsWith(QStringLiteral("01/")));
    EXPECT_EQ(f_->CbCaptura->count(), 12);
    EXPECT_EQ(f_->CbCaptura->item(0)->text(), QStringLiteral("Apuração de Caixa"));

    // The loop ended on LOCAL, so the panel is built again for the head office before the picture
    // is taken.
    f_->MontaAntena(QStringLiteral("MATRIZ"));
    f_->show();
    SalvaCaptura(f_.data(), QStringLiteral("TAutoria-intercambio"));
    f_->hide();
}

TEST_F(AutoriaTeste, DirectionButtonsNeedEveryExchangeSettingThenAskThePeriod) {
    f_->MontaAntena(QStringLiteral("MATRIZ"));
    proceda().EnderecoFtp = QStringLiteral("ftp.exemplo");
    proceda().UsuarioFtp = QStringLiteral("loja");
    // Four of the five settings are filled and one is empty. The message still names all five, so
    // it does not tell which one is missing.
    proceda().SenhaFTP.clear();
    proceda().FilialFTP = QStringLiteral("MATRIZ");
    proceda().MatrizFtp = QStringLiteral("MATRIZ");
    f_->BtAntena(f_->BtMatrizEnviarFilial);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Endereço FTP, Usuário FTP, Senha FTP, Empresa Local e Empresa Matriz")));
    // The refusal must come before any state changes: no direction is kept and the period panel
    // stays closed.
    EXPECT_TRUE(f_->Direcao.isEmpty());
    // The window is never shown in this case, so isVisible() would be false for each panel.
    // isVisibleTo(f_) tells whether the panel would appear if the window were shown.
    EXPECT_FALSE(f_->PnPeriodo->isVisibleTo(f_));

    proceda().SenhaFTP = QStringLiteral("segredo");
    // The same button is pressed again with just the password added, so the missing setting alone
    // accounts for the earlier refusal.
    f_->BtAntena(f_->BtMatrizEnviarFilial);
    EXPECT_EQ(f_->Direcao, QStringLiteral("MATRIZ-ENVIAR-FILIAL"));
    EXPECT_TRUE(f_->PnPeriodo->isVisibleTo(f_));
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(f_->Inicio->text(), hoje);
    EXPECT_EQ(f_->Fim->text(), hoje);
    // The head office's send asks for the tables: only "Estoque" ticked.
    f_->SigaPeriodoClick();
    ASSERT_TRUE(f_->PnFilial->isVisibleTo(f_));
    ASSERT_EQ(f_->BoxFilial->count(), 10);
    // Comparing the two conditions checks both directions at once: "Estoque" has to be ticked, and
    // an item with another text fails if it is ticked.
    for (int i = 0; i < f_->BoxFilial->count(); ++i)
        EXPECT_EQ(f_->BoxFilial->item(i)->checkState() == Qt::Checked, f_->BoxFilial->item(i)->text() == u"Estoque");
    // Esc at the choice goes back to the panel.
    f_->SaidaPeriodoClick();
    EXPECT_TRUE(f_->PnAntena->isVisibleTo(f_));
}

TEST_F(AutoriaTeste, LabelSettingsAreSavedAndTheSheetPlacesEachLabelByMarginLengthAndGap) {
    // The paper sizes are the only fractional columns; the label measures are whole numbers. The
    // table starts without a row, so the first save has to insert one.
    banco().executa(QStringLiteral(
        "create table configgrl (recno int auto_increment primary key, EtqColuna int, EtqAltura int, EtqComprimento int, "
        "EtqDistLat int, EtqDistAlt int, EtqTopo int, EtqMargem int, EtqAlturaPapel double(12,4), EtqLarguraPapel double(12,4))"));
    banco().executa(QStringLiteral("create table etiqueta (recno int auto_increment primary key, tipo varchar(10), "
                                   "etiqueta1 blob, etiqueta2 blob, etiqueta3 blob, etiqueta4 blob, etiqueta5 blob, "
                                   "etiqueta6 blob)"));
    f_->MontaConfiguracao();
    EXPECT_EQ(f_->windowTitle(), QStringLiteral("Configuração de Etiqueta"));
    f_->EtqColuna->setValue(3);
    f_->EtqMargem->setValue(5);
    f_->EtqComprimento->setValue(100);
    f_->EtqDistLat->setValue(10);
    f_->EtqAltura->setValue(40);
    f_->EtqDistAlt->setValue(8);
    f_->EtqTopo->setValue(12);
    // The paper height is left alone on purpose. It is read back as 0 below, and the paper check
    // at the end depends on having a width without a height.
    f_->EtqLarguraPapel->setValue(210);
    f_->GravarConfiguracaoClick();
    // Read back from the table with the program's own reader, so that writer and reader are shown
    // to agree on the columns.
    const ConfigEtiqueta c = LeConfigEtiqueta(proceda().ZelvarLocal, TabelaConfigGrl);
    EXPECT_EQ(c.colunas, 3);
    EXPECT_EQ(c.margem, 5);
    EXPECT_EQ(c.comprimento, 100);
    EXPECT_DOUBLE_EQ(c.larguraPapel, 210);
    EXPECT_DOUBLE_EQ(c.alturaPapel, 0);
    // Saved again: the one row changes.
    f_->EtqMargem->setValue(6);
    f_->GravarConfiguracaoClick();
    // One query checks both facts: "1/6" means one row with margin 6. A second insert would give
    // "2/6", and a save that changed nothing "1/5".
    EXPECT_EQ(um(QStringLiteral("select concat(count(*),'/',max(EtqMargem)) from configgrl")), QStringLiteral("1/6"));

    // The test sheet goes to the address-label sheet with the edited
    // settings, after four rows of sample labels; earlier rows stay.
    QList<PedidoEntrada> folhas;
    // A plain widget takes the place of the real sheet window, so that the request sent to it can
    // be caught and nothing is printed.
    RegistraFormulario(QStringLiteral("TMalaDireta"), [] { return new QWidget; });
    // The handler receives the form and owns it from then on, so it deletes the widget after
    // keeping a copy of the request.
    RegistraEntrada(QStringLiteral("TMalaDireta"), QStringLiteral("ImprimeEtiqueta"),
                    [&folhas](QWidget* f, const PedidoEntrada& p) {
                        folhas << p;
                        delete f;
                    });
    // The stored margin is 6 at this point and the save button is not pressed again. Finding 5 in
    // the table after printing therefore shows that printing saves the edited settings first.
    f_->EtqMargem->setValue(5);
    f_->ImprimirMalaDiretaClick();
    // The second print shows that rows are added and not replaced: two prints of four rows give
    // the 8 counted below.
    f_->ImprimirMalaDiretaClick();
    ASSERT_EQ(folhas.size(), 2);
    EXPECT_EQ(LeConfigEtiqueta(proceda().ZelvarLocal, TabelaConfigGrl).margem, 5);
    EXPECT_EQ(um(QStringLiteral("select count(*) from etiqueta")), QStringLiteral("8"));
    EXPECT_EQ(um(QStringLiteral("select etiqueta3 from etiqueta limit 1")),
              QStringLiteral("3 - Nome Cliente\rRua do Cliente\rBairro do Cliente\rCidade + Estado do Cliente\rCEP do Cliente"));
    // A busy cursor set during the print must be taken off again, or it would stay on for the
    // whole application.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // On that sheet the labels stand at 5, 115 and 225 mm (margin, then
    // length and gap per label), 40 mm high, and only three across.
    Consulta dados(&proceda().Tmp);
    // Declared after the query it reads from, so the report is destroyed first and does not
    // outlive its data.
    Relatorio r;
    // The sheet is built from the arguments caught in the first request, not from the table, so
    // this also checks that the settings travel whole inside the request.
    MontaMalaDireta(r, ConfigDosArgumentos(folhas[0].argumentos), &dados);
    const BandaRelatorio* banda = r.banda(u"EtiquetaBanda");
    ASSERT_NE(banda, nullptr);
    // Report coordinates count 96 units to the inch and an inch is 25.4 mm, so 1 mm is about 3.78
    // units and the 5 mm margin is about 18.9.
    const double mm = 96 / 25.4;
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        // The first six components of the band must be the six label fields in order, since they
        // are looked up by position.
        const ComponenteRelatorio& campo = banda->componentes[k - 1];
        EXPECT_EQ(campo.visivel, k <= 3);
        // The step of 110 is the length 100 plus the gap 10. Labels 4 to 6 are hidden but still
        // get their place: the sixth starts at 5 + 5 * 110 = 555 mm.
        EXPECT_NEAR(campo.area.left(), (5 + (k - 1) * 110) * mm, 0.01);
        EXPECT_NEAR(campo.area.width(), 100 * mm, 0.01);
        EXPECT_NEAR(campo.area.height(), 40 * mm, 0.01);
    }
    // The band is as high as one label. The gap of 8 and the top of 12 set above are not part of
    // it.
    EXPECT_NEAR(banda->altura, 40 * mm, 0.01);
    // A page width without a length keeps the sheet's own Letter paper.
    EXPECT_EQ(r.tamanhoPapel(), QSizeF(215.9, 279.4));
}

TEST_F(AutoriaTeste, TheVerseComesFromBibliaAndTheLoginShowsItOnlyWithTheRight) {
    banco().executa(QStringLiteral("create table biblia (recno int auto_increment primary key, descricao varchar(250))"));
    // The right is granted before the table has a verse, so the first refusal comes from the
    // missing verse and the last one from the missing right alone.
    proceda().ListaDireitos = QStringList{QStringLiteral("biblia")};
    EXPECT_FALSE(VersiculoNoLogin(proceda().ZelvarRede));  // no verse yet
    banco().executa(QStringLiteral("insert into biblia (descricao) values ('O Senhor é o meu pastor; nada me faltará.')"));
    EXPECT_TRUE(VersiculoNoLogin(proceda().ZelvarRede));
    proceda().ListaDireitos.clear();
    EXPECT_FALSE(VersiculoNoLogin(proceda().ZelvarRede));
    // One verse: always that one.
    for (int i = 0; i < 5; ++i) {
        // The same window is filled five times, so a call that adds to the earlier text, or picks
        // past the single row, is noticed.
        f_->MontaProverbios(125);
        EXPECT_EQ(f_->L01->text(), QStringLiteral("O Senhor é o meu pastor; nada me faltará."));
    }
    EXPECT_EQ(f_->windowTitle(), QStringLiteral(" Mensagens Bíblicas"));
    EXPECT_GE(f_->PnPapiro->minimumHeight(), 175);
    // The panel leaves at least half the text's width as extra room. The product is taken before
    // the integer division: a hint of 401 gives 1203 / 2 = 601.
    EXPECT_GE(f_->PnPapiro->minimumWidth(), f_->L01->sizeHint().width() * 3 / 2);
    // Built on the window that has just shown the verse, so the title must be replaced as well.
    f_->MontaLob();
    EXPECT_EQ(f_->windowTitle(), QStringLiteral("Autoria (Copywrite)"));
    EXPECT_TRUE(f_->Memo1->isReadOnly());
    // split() yields one piece more than there are line breaks, so six pieces mean five breaks,
    // and a break at the very end would count as a further line.
    EXPECT_EQ(f_->Memo1->toPlainText().split(u'\n').size(), 6);
    EXPECT_FALSE(f_->Figura->pixmap().isNull());
}


// The text import runs on the window's choice list; its maps and files are
// set up per case.
class ImportacaoTxtTela : public AutoriaTeste {
protected:
    void SetUp() override {
        AutoriaTeste::SetUp();
        // The return inside the base SetUp leaves only that method, so the check is repeated here
        // before the database is used.
        if (!preparado()) return;
        banco().executa(QStringLiteral("create table migratxt (recno int auto_increment primary key, estoque longblob, "
                                       "cliente longblob, fornecedor longblob)"));
        // The maps live in one row, and mapa() updates the table without a condition. Without this
        // row its updates would change nothing.
        banco().executa(QStringLiteral("insert into migratxt (estoque) values (null)"));
        banco().executa(QStringLiteral("create table estoque (recno int auto_increment primary key, codigo varchar(20), "
                                       "descricao varchar(60), tipoproduto varchar(20), unidade varchar(5), ativo varchar(1))"));
        // The supplier table is called "fornec", while its map column above is "fornecedor".
        for (const char* t : {"cliente", "fornec"})
            banco().executa(QStringLiteral("create table %1 (recno int auto_increment primary key, fantasia varchar(60), "
                                           "tipocli varchar(10))")
                                .arg(QString::fromLatin1(t)));
        // The import looks for its files in "txt" under the program folder, which is the temporary
        // one here.
        pastaTxt_ = QDir(pasta_.path()).filePath(QStringLiteral("txt"));
        QDir().mkpath(pastaTxt_);
    }
    // Builds one line of a field map: the column name in parentheses, padded to 25 characters,
    // then both numbers with three digits. campo("codigo", 1, 3) gives "(codigo)", 17 spaces and
    // "[Ini=001 Fim=003]".
    static QString campo(const QString& coluna, int inicio, int tamanho) {
        return (u'(' + coluna + u')').leftJustified(25, u' ') +
               QStringLiteral("[Ini=%1 Fim=%2]").arg(inicio, 3, 10, QLatin1Char('0')).arg(tamanho, 3, 10, QLatin1Char('0'));
    }
    // Sets one map column of the single row. An empty text is stored as an empty string, not as
    // null, so a column that was never set and one set to nothing are two different cases of a
    // missing map.
    void mapa(const QString& coluna, const QString& texto) {
        banco().executa(QStringLiteral("update migratxt set ") + coluna + QStringLiteral("='") + texto + u'\'');
    }
    // Writes a text file with CRLF after each line, the last one included, replacing any earlier
    // content. The ASSERT leaves only this helper, not the test that called it.
    void arquivo(const QString& nome, const QStringList& linhas) {
        QFile f(QDir(pastaTxt_).filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    }
    // Sets the state of each item and not just the named ones, so ticks from an earlier step are
    // cleared.
    void marca(const QStringList& itens) {
        for (int i = 0; i < f_->BoxFilial->count(); ++i) {
            QListWidgetItem* item = f_->BoxFilial->item(i);
            item->setCheckState(itens.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
        }
    }
    // A key as the user types it on the list: what the list ignores reaches the window.
    static void tecla(QWidget* alvo, int tecla) {
        QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier);
        QApplication::sendEvent(alvo, &e);
    }
    QStringList itensDaLista() const {
        QStringList r;
        for (int i = 0; i < f_->BoxFilial->count(); ++i) r << f_->BoxFilial->item(i)->text();
        return r;
    }
    QStringList valores(const QString& sql) { return banco().consulta(sql); }

    QString pastaTxt_;
};

TEST_F(ImportacaoTxtTela, EnterImportsTheTickedItemsCountingEveryRecordLineAndTheWindowStaysOpen) {
    // The first map line names a text whose lines are dropped, so "TOTAL 2" leaves no product. In
    // " 12ARROZ" the code is the first three characters, " 12", and is stored as "012"; the name
    // starts at the fourth.
    mapa(QStringLiteral("estoque"), QStringLiteral("descartar[TOTAL]\n") + campo(QStringLiteral("codigo"), 1, 3) + u'\n' +
                                        campo(QStringLiteral("descricao"), 4, 10));
    mapa(QStringLiteral("cliente"), campo(QStringLiteral("fantasia"), 1, 20));
    arquivo(QStringLiteral("estoque.txt"), {QStringLiteral(" 12ARROZ"), QStringLiteral("par"), QStringLiteral("TOTAL 2"),
                                            QStringLiteral("par"), QStringLiteral("  7FEIJAO"), QStringLiteral("par")});
    // ANA comes twice on record lines, so three records end up as two rows while the counter still
    // says 3.
    arquivo(QStringLiteral("cliente.txt"), {QStringLiteral("ANA"), QStringLiteral("par"), QStringLiteral("ANA"),
                                            QStringLiteral("par"), QStringLiteral("BIA")});

    f_->MontaCapturarTxt();
    f_->show();
    EXPECT_EQ(f_->windowTitle(), QStringLiteral("Importar Arquivo Txt"));
    EXPECT_TRUE(f_->PnFilial->isVisible());
    EXPECT_FALSE(f_->PnAntena->isVisible());
    EXPECT_FALSE(f_->PnImportar->isVisible());
    EXPECT_EQ(itensDaLista(), (QStringList{QStringLiteral("Cliente"), QStringLiteral("Estoque"), QStringLiteral("Fornecedor")}));
    for (int i = 0; i < f_->BoxFilial->count(); ++i) EXPECT_EQ(f_->BoxFilial->item(i)->checkState(), Qt::Unchecked);

    // Nothing ticked: nothing runs, no period is asked.
    tecla(f_->BoxFilial, Qt::Key_Return);
    EXPECT_TRUE(apresentador_.textos().isEmpty()) << qPrintable(apresentador_.textos().join(u'|'));
    EXPECT_EQ(um(QStringLiteral("select count(*) from estoque")), QStringLiteral("0"));

    // "Cliente" stands first in the list, yet the products are imported first, so the counter read
    // below belongs to the customers.
    marca({QStringLiteral("Estoque"), QStringLiteral("Cliente")});
    tecla(f_->BoxFilial, Qt::Key_Return);
    EXPECT_TRUE(apresentador_.textos().isEmpty()) << qPrintable(apresentador_.textos().join(u'|'));
    // The type "Produto", like the customers' "BOM" below, is in neither file nor map; the import
    // fills it in for new rows.
    EXPECT_EQ(valores(QStringLiteral("select concat(codigo,'|',descricao,'|',tipoproduto) from estoque order by recno")),
              (QStringList{QStringLiteral("012|ARROZ|Produto"), QStringLiteral("007|FEIJAO|Produto")}));
    EXPECT_EQ(valores(QStringLiteral("select concat(fantasia,'|',tipocli) from cliente order by recno")),
              (QStringList{QStringLiteral("ANA|BOM"), QStringLiteral("BIA|BOM")}));
    // The counter is the last import's, repeated key and every record line included.
    EXPECT_TRUE(f_->PnImportar->isVisible());
    EXPECT_EQ(f_->QtdeImportado->text(), QStringLiteral("Qtde Importado = 3"));
    EXPECT_TRUE(f_->isVisible());
    SalvaCaptura(f_.data(), QStringLiteral("TAutoria-importar-txt"));

    // Run again with the suppliers too: the same keys update their rows, and the
    // suppliers' missing map stops with its message.
    marca({QStringLiteral("Estoque"), QStringLiteral("Cliente"), QStringLiteral("Fornecedor")});
    // The earlier run was started with Enter; this one uses the button, so both ways in are
    // covered.
    f_->EscolhaSiga->click();
    EXPECT_EQ(um(QStringLiteral("select count(*) from estoque")), QStringLiteral("2"));
    EXPECT_EQ(um(QStringLiteral("select count(*) from cliente")), QStringLiteral("2"));
    ASSERT_EQ(apresentador_.pedidos().size(), 1);
    EXPECT_EQ(apresentador_.pedidos()[0].texto,
              QStringLiteral("Não existe definição dos campos para importação de fornecedor, defina isso em Configuração Global !!!"));
    EXPECT_EQ(apresentador_.pedidos()[0].titulo, QStringLiteral("Atenção"));
    EXPECT_EQ(apresentador_.pedidos()[0].tipo, QStringLiteral("OK"));
    EXPECT_TRUE(f_->isVisible());
    f_->hide();
}

TEST_F(ImportacaoTxtTela, AProductsImportThatCannotRunSaysWhyAndTheCustomersAfterItDoNotRun) {
    mapa(QStringLiteral("cliente"), campo(QStringLiteral("fantasia"), 1, 20));
    arquivo(QStringLiteral("cliente.txt"), {QStringLiteral("ANA")});
    // Each row breaks the products import in one way, while the customers' map and file stay
    // valid. Customers missing afterwards can therefore only come from the stop.
    struct Caso {
        const char* nome;
        QString mapaEstoque;
        bool arquivoEstoque;
        QString mensagem;  // the whole message, or a part of it after '~'
    } const casos[] = {
        {"no map", QString(), true,
         QStringLiteral("Não existe definição dos campos para importação do estoque, defina isso em Configuração Global !!!")},
        {"no file", campo(QStringLiteral("codigo"), 1, 3), false,
         QStringLiteral("Não foi encontrado o arquivo [Estoque.txt] na pasta ") + pastaTxt_ +
             QStringLiteral(" impossível fazer importação !!!")},
        {"unknown column", campo(QStringLiteral("codigo"), 1, 3) + u'\n' + campo(QStringLiteral("descrisao"), 4, 10), true,
         QStringLiteral("~[descrisao]")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Messages add up over the loop, so they are cleared for the count of exactly one to hold
        // for each case.
        apresentador_.limpa();
        mapa(QStringLiteral("estoque"), c.mapaEstoque);
        // The previous case may have left the file behind, and "no file" needs it gone.
        QFile::remove(QDir(pastaTxt_).filePath(QStringLiteral("estoque.txt")));
        if (c.arquivoEstoque) arquivo(QStringLiteral("estoque.txt"), {QStringLiteral("001ARROZ")});

        f_->MontaCapturarTxt();
        marca({QStringLiteral("Estoque"), QStringLiteral("Cliente")});
        f_->ImportarTxtSiga();
        ASSERT_EQ(apresentador_.pedidos().size(), 1) << qPrintable(apresentador_.textos().join(u'|'));
        const QString texto = apresentador_.pedidos()[0].texto;
        // mid(1) takes off the '~', so "~[descrisao]" asks only that the message contain
        // "[descrisao]", a column the table does not have.
        if (c.mensagem.startsWith(u'~')) EXPECT_TRUE(texto.contains(c.mensagem.mid(1))) << qPrintable(texto);
        else EXPECT_EQ(texto, c.mensagem);
        // The tables are not emptied between cases, so a row written by any of them would also
        // show in the later ones. For the unknown column this means that nothing was written
        // before the stop.
        EXPECT_EQ(um(QStringLiteral("select count(*) from estoque")), QStringLiteral("0"));
        EXPECT_EQ(um(QStringLiteral("select count(*) from cliente")), QStringLiteral("0"));
    }
}

TEST_F(ImportacaoTxtTela, TheMenuEntryOpensThePanelAndEscClosesTheWindowWhileTheExchangeChoiceGoesBack) {
    RegistraTelasAutoria();
    ASSERT_TRUE(EntradaRegistrada(QStringLiteral("TAutoria"), QStringLiteral("MostraCapturarTxt")));
    QPointer<TAutoria> aberta;
    QStringList itens;
    // The entry call below does not return until its window closes, so the look at the list and
    // the Esc are queued beforehand and run inside that window's event loop.
    QTimer::singleShot(0, [&] {
        aberta = qobject_cast<TAutoria*>(InstanciaFormulario(QStringLiteral("TAutoria")));
        if (!aberta) return;
        for (int i = 0; i < aberta->BoxFilial->count(); ++i) itens << aberta->BoxFilial->item(i)->text();
        tecla(aberta->BoxFilial, Qt::Key_Escape);
    });
    ChamaEntrada(CriaFormulario(QStringLiteral("TAutoria")), QStringLiteral("TAutoria"),
                 PedidoEntrada{QStringLiteral("MostraCapturarTxt")});
    // This also proves that the timer found the window; without it the null pointer checked below
    // would say nothing.
    EXPECT_EQ(itens, (QStringList{QStringLiteral("Cliente"), QStringLiteral("Estoque"), QStringLiteral("Fornecedor")}));
    // A window that frees itself on close is only marked for deletion. The pending deletions are
    // carried out here, so the pointer can be checked at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(aberta.isNull()) << "the window frees itself on close";

    // "(Esc) Saída" of the import leaves the window ...
    f_->MontaCapturarTxt();
    f_->show();
    f_->SaidaFilial->click();
    EXPECT_FALSE(f_->isVisible());
    // ... while on the head office's table choice it goes back to the exchange panel.
    f_->MontaAntena(QStringLiteral("MATRIZ"));
    f_->show();
    // The same list panel serves both uses, so what leaving it does depends on which method built
    // the window's content: the import closes the window, the exchange returns to its panel.
    f_->EscolheArquivo();
    ASSERT_TRUE(f_->PnFilial->isVisible());
    tecla(f_->BoxFilial, Qt::Key_Escape);
    EXPECT_TRUE(f_->isVisible());
    EXPECT_TRUE(f_->PnAntena->isVisible());
    f_->hide();
}

}  // namespace
