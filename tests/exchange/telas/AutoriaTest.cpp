// The multi-purpose window "Autoria": the exchange panel by role, the
// settings check of its direction buttons, the label settings and their
// sheet, the verse of the day and the authorship notice.

#include "support/CapturaTela.h"
#include "support/SqlTeste.h"

#include "core/Globais.h"
#include "customers/SaidasCadastro.h"
#include "exchange/Autoria.h"
#include "exchange/telas/Autoria.h"
#include "platform/db/Consulta.h"
#include "platform/report/Relatorio.h"
#include "platform/sys/Caminhos.h"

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
#include <QTemporaryDir>

namespace {

class AutoriaTeste : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (!preparado()) return;
        programaAntes_ = PastaPrograma();
        DefinePastaPrograma(pasta_.path());
        f_ = new TAutoria;
    }
    void TearDown() override {
        delete f_.data();
        if (!programaAntes_.isNull()) DefinePastaPrograma(programaAntes_);
        SqlTeste::TearDown();
    }
    bool abaVisivel(QWidget* pagina) const { return f_->PgAntena->isTabVisible(f_->PgAntena->indexOf(pagina)); }

    QTemporaryDir pasta_;
    QString programaAntes_;
    QPointer<TAutoria> f_;
};

TEST_F(AutoriaTeste, ExchangePanelShowsThePagesOfItsRoleAndEmptiesTheExchangeFolders) {
    for (const char* p : {"internet/enviar/velho.zip", "internet/recebido/Control.db"}) {
        const QString arquivo = QDir(pasta_.path()).filePath(QString::fromLatin1(p));
        QDir().mkpath(QFileInfo(arquivo).path());
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    banco().executa(QStringLiteral("create table empresa (recno int auto_increment primary key, descricao varchar(15))"));
    banco().executa(QStringLiteral("insert into empresa (descricao) values ('LOJA SUL'),('MATRIZ')"));
    struct Caso {
        const char* papel;
        bool matriz, filial;
        const char* titulo;
    } const casos[] = {
        {"MATRIZ", true, false, "Capturar Dados FTP"},
        {"FILIAL", false, true, "Capturar Dados FTP"},
        {"LOCAL", false, false, "Capturar Dados"},
    };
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
    EXPECT_TRUE(f_->InicioWinchester->text().startsWith(QStringLiteral("01/")));
    EXPECT_EQ(f_->CbCaptura->count(), 12);
    EXPECT_EQ(f_->CbCaptura->item(0)->text(), QStringLiteral("Apuração de Caixa"));

    f_->MontaAntena(QStringLiteral("MATRIZ"));
    f_->show();
    SalvaCaptura(f_.data(), QStringLiteral("TAutoria-intercambio"));
    f_->hide();
}

TEST_F(AutoriaTeste, DirectionButtonsNeedEveryExchangeSettingThenAskThePeriod) {
    f_->MontaAntena(QStringLiteral("MATRIZ"));
    proceda().EnderecoFtp = QStringLiteral("ftp.exemplo");
    proceda().UsuarioFtp = QStringLiteral("loja");
    proceda().SenhaFTP.clear();
    proceda().FilialFTP = QStringLiteral("MATRIZ");
    proceda().MatrizFtp = QStringLiteral("MATRIZ");
    f_->BtAntena(f_->BtMatrizEnviarFilial);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Endereço FTP, Usuário FTP, Senha FTP, Empresa Local e Empresa Matriz")));
    EXPECT_TRUE(f_->Direcao.isEmpty());
    EXPECT_FALSE(f_->PnPeriodo->isVisibleTo(f_));

    proceda().SenhaFTP = QStringLiteral("segredo");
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
    for (int i = 0; i < f_->BoxFilial->count(); ++i)
        EXPECT_EQ(f_->BoxFilial->item(i)->checkState() == Qt::Checked, f_->BoxFilial->item(i)->text() == u"Estoque");
    // Esc at the choice goes back to the panel.
    f_->SaidaPeriodoClick();
    EXPECT_TRUE(f_->PnAntena->isVisibleTo(f_));
}

TEST_F(AutoriaTeste, LabelSettingsAreSavedAndTheSheetPlacesEachLabelByMarginLengthAndGap) {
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
    f_->EtqLarguraPapel->setValue(210);
    f_->GravarConfiguracaoClick();
    const ConfigEtiqueta c = LeConfigEtiqueta(proceda().ZelvarLocal, TabelaConfigGrl);
    EXPECT_EQ(c.colunas, 3);
    EXPECT_EQ(c.margem, 5);
    EXPECT_EQ(c.comprimento, 100);
    EXPECT_DOUBLE_EQ(c.larguraPapel, 210);
    EXPECT_DOUBLE_EQ(c.alturaPapel, 0);
    // Saved again: the one row changes.
    f_->EtqMargem->setValue(6);
    f_->GravarConfiguracaoClick();
    EXPECT_EQ(um(QStringLiteral("select concat(count(*),'/',max(EtqMargem)) from configgrl")), QStringLiteral("1/6"));

    ConfigEtiqueta g = c;
    Consulta dados(&proceda().Tmp);
    Relatorio r;
    const QSizeF papel = r.tamanhoPapel();
    MontaFolhaEtiquetas(r, g, &dados);
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        const ComponenteRelatorio* campo = r.componente(QStringLiteral("ETIQUETA%1").arg(k));
        ASSERT_NE(campo, nullptr);
        EXPECT_EQ(campo->visivel, k <= 3);
        if (k <= 3) {
            EXPECT_DOUBLE_EQ(campo->area.left(), 5 + (k - 1) * 110);
        }
        EXPECT_DOUBLE_EQ(campo->area.width(), 100);
        EXPECT_DOUBLE_EQ(campo->area.height(), 40);
    }
    EXPECT_DOUBLE_EQ(r.banda(QStringLiteral("Topo"))->altura, 12);
    EXPECT_DOUBLE_EQ(r.banda(QStringLiteral("EntreLinhas"))->altura, 8);
    // Width given, height 0: the page's own height stays.
    EXPECT_DOUBLE_EQ(r.tamanhoPapel().width(), 210);
    EXPECT_DOUBLE_EQ(r.tamanhoPapel().height(), papel.height());

    // Each test sheet adds four rows of the six sample labels; earlier rows stay.
    ASSERT_TRUE(AnexaEtiquetasTeste(proceda().Tmp));
    ASSERT_TRUE(AnexaEtiquetasTeste(proceda().Tmp));
    EXPECT_EQ(um(QStringLiteral("select count(*) from etiqueta")), QStringLiteral("8"));
    EXPECT_EQ(um(QStringLiteral("select etiqueta3 from etiqueta limit 1")),
              QStringLiteral("3 - Nome Cliente\rRua do Cliente\rBairro do Cliente\rCidade + Estado do Cliente\rCEP do Cliente"));
}

TEST_F(AutoriaTeste, TheVerseComesFromBibliaAndTheLoginShowsItOnlyWithTheRight) {
    banco().executa(QStringLiteral("create table biblia (recno int auto_increment primary key, descricao varchar(250))"));
    proceda().ListaDireitos = QStringList{QStringLiteral("biblia")};
    EXPECT_FALSE(VersiculoNoLogin(proceda().ZelvarRede));  // no verse yet
    banco().executa(QStringLiteral("insert into biblia (descricao) values ('O Senhor é o meu pastor; nada me faltará.')"));
    EXPECT_TRUE(VersiculoNoLogin(proceda().ZelvarRede));
    proceda().ListaDireitos.clear();
    EXPECT_FALSE(VersiculoNoLogin(proceda().ZelvarRede));
    // One verse: always that one.
    for (int i = 0; i < 5; ++i) {
        f_->MontaProverbios(125);
        EXPECT_EQ(f_->L01->text(), QStringLiteral("O Senhor é o meu pastor; nada me faltará."));
    }
    EXPECT_EQ(f_->windowTitle(), QStringLiteral(" Mensagens Bíblicas"));
    EXPECT_GE(f_->PnPapiro->minimumHeight(), 175);
    EXPECT_GE(f_->PnPapiro->minimumWidth(), f_->L01->sizeHint().width() * 3 / 2);
    f_->MontaLob();
    EXPECT_EQ(f_->windowTitle(), QStringLiteral("Autoria (Copywrite)"));
    EXPECT_TRUE(f_->Memo1->isReadOnly());
    EXPECT_EQ(f_->Memo1->toPlainText().split(u'\n').size(), 6);
    EXPECT_FALSE(f_->Figura->pixmap().isNull());
}

}  // namespace
