// Every screen the registry knows, opened on a shop laptop's 1366×768 display:
// the window fits, every control can be reached, texts and column titles are
// not cut, fonts are readable, controls do not lie over each other and no
// English word is left on screen.  What a screen still does wrong is listed
// in telas-excecoes.txt with its reason; the list may only shrink.

#include "support/CapturaTela.h"
#include "support/SqlTeste.h"
#include "support/TelasParaExame.h"
#include "shell/ExameTela.h"

#include "common/telas/TelasBase.h"
#include "core/Variaveis.h"
#include "formularios/ClassesRegistradas.h"
#include "formularios/RegistroFormularios.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/DisplayZelvar.h"
#include "platform/ui/AplicacaoZelvar.h"
#include "platform/ui/Formularios.h"
#include "platform/db/Consulta.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/db/TituloCampo.h"
#include "registry/CatalogoCampos.h"
#include "schema/CarregaConfiguracao.h"
#include "schema/Declaracao.h"
#include "schema/RegistroTabelas.h"
#include "shell/TelasAreas.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QGridLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace telas_cabem {

// One line of the exceptions: "<screen> <rule> <reason>".
struct Excecao {
    QString tela, regra, motivo;
};

std::vector<Excecao> LeExcecoes() {
    std::vector<Excecao> r;
    QFile f(QStringLiteral(ZELVAR_SOURCE_DIR "/tests/shell/telas-excecoes.txt"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    while (!f.atEnd()) {
        const QString l = QString::fromUtf8(f.readLine()).trimmed();
        if (l.isEmpty() || l.startsWith(u'#')) continue;
        const QStringList partes = l.split(u' ', Qt::SkipEmptyParts);
        EXPECT_GE(partes.size(), 3) << "exceção sem motivo: " << l.toStdString();
        if (partes.size() < 3) continue;
        r.push_back({partes[0], partes[1], partes.mid(2).join(u' ')});
    }
    return r;
}

// A window with one of each fault the check is meant to catch.
TEST(TelasCabem, TheCheckNamesEveryKindOfFaultOnAWindowThatHasThem) {
    QWidget janela;
    janela.setObjectName(QStringLiteral("Defeitos"));
    janela.resize(1500, 400);
    auto* gravar = new QPushButton(QStringLiteral("Gravar"), &janela);
    gravar->setObjectName(QStringLiteral("BtGravar"));
    gravar->setGeometry(1400, 10, 80, 24);  // beyond the display's right edge
    auto* cortado = new QPushButton(QStringLiteral("Promissórias"), &janela);
    cortado->setObjectName(QStringLiteral("BtPromissoria"));
    cortado->setGeometry(10, 10, 40, 24);
    auto* miuda = new QLabel(QStringLiteral("Total"), &janela);
    miuda->setObjectName(QStringLiteral("LbMiuda"));
    QFont f = miuda->font();
    f.setPointSizeF(6.5);
    miuda->setFont(f);
    miuda->setGeometry(10, 50, 200, 20);
    auto* sobre = new QLabel(QStringLiteral("Logo"), &janela);
    sobre->setObjectName(QStringLiteral("LbSobre"));
    sobre->setGeometry(100, 45, 100, 30);
    auto* ingles = new QPushButton(QStringLiteral("&Refresh"), &janela);
    ingles->setObjectName(QStringLiteral("BtIngles"));
    ingles->setGeometry(10, 100, 120, 24);
    auto* grade = new QTableView(&janela);
    grade->setObjectName(QStringLiteral("Grade"));
    auto* modelo = new QStandardItemModel(1, 2, grade);
    modelo->setHorizontalHeaderLabels({QStringLiteral("Código Nacional de Produto"), QStringLiteral("UF")});
    grade->setModel(modelo);
    grade->setGeometry(10, 140, 500, 200);
    grade->horizontalHeader()->resizeSection(0, 40);
    // Inside a scroll area a control may lie beyond the edge: the user scrolls.
    auto* rolagem = new QTableView(&janela);
    rolagem->setGeometry(600, 140, 200, 100);
    auto* bemFeito = new QPushButton(QStringLiteral("Salvar e sair"), &janela);
    bemFeito->setObjectName(QStringLiteral("BtCerto"));
    bemFeito->setGeometry(600, 10, 200, 30);
    janela.show();
    // The program opens every window inside the display; grown after it
    // opened, this one is still too wide for the check to see.
    janela.resize(1500, 400);
    QApplication::processEvents();

    QStringList achados;
    for (const Problema& p : ExaminaJanela(&janela)) achados << p.regra + u' ' + p.onde;
    const QStringList esperados{
        QStringLiteral("janela (janela)"),
        QStringLiteral("fora BtGravar \"Gravar\""),
        QStringLiteral("texto BtPromissoria \"Promissórias\""),
        QStringLiteral("fonte LbMiuda \"Total\""),
        QStringLiteral("sobreposicao LbMiuda \"Total\" / LbSobre \"Logo\""),
        QStringLiteral("ingles BtIngles \"Refresh\""),
        QStringLiteral("titulo Grade [Código Nacional de Produto]"),
    };
    for (const QString& e : esperados) EXPECT_TRUE(achados.contains(e)) << e.toStdString() << "\n" << achados.join(u'\n').toStdString();
    for (const QString& a : achados) EXPECT_FALSE(a.contains(QStringLiteral("BtCerto"))) << a.toStdString();
    EXPECT_EQ(achados.size(), esperados.size()) << achados.join(u'\n').toStdString();
}

// Qt's own dialogs speak Portuguese once the program has installed Qt's
// translations, as the application object does at start-up.
TEST(TelasCabem, TheFileDialogSpeaksPortuguese) {
    ASSERT_TRUE(InstalaTraducoesQt()) << "instale qt6-translations-l10n (scripts/install-deps)";
    struct Remove {
        ~Remove() { RemoveTraducoesQt(); }
    } remove;
    QFileDialog d(nullptr, QStringLiteral("Abrir arquivo"));
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.show();
    QApplication::processEvents();
    QStringList ingles;
    for (const Problema& p : ExaminaJanela(&d))
        if (p.regra == u"ingles") ingles << p.onde;
    EXPECT_TRUE(ingles.isEmpty()) << ingles.join(u'\n').toStdString();
    QStringList textos;
    for (auto* b : d.findChildren<QPushButton*>()) textos << SemAtalho(b->text());
    EXPECT_TRUE(textos.contains(QStringLiteral("Cancelar"))) << textos.join(u',').toStdString();
    d.close();
}

// A long message (the fiscal readiness report, say) scrolls in its memo; the
// window and its OK button stay on the display.
TEST(TelasCabem, ALongMessageKeepsItsButtonOnScreen) {
    TDisplayZelvar d;
    PedidoMensagem p;
    p.titulo = QStringLiteral("Atenção");
    p.tipo = QStringLiteral("OK");
    for (int i = 0; i < 60; ++i) p.texto += QStringLiteral("Linha %1 do relatório de pendências da emissão fiscal.\n").arg(i);
    d.Pergunta(p);
    d.show();
    QApplication::processEvents();
    QStringList achados;
    for (const Problema& x : ExaminaJanela(&d)) achados << x.regra + u' ' + x.onde + u' ' + x.detalhe;
    EXPECT_TRUE(achados.isEmpty()) << achados.join(u'\n').toStdString();
    d.close();
}

// A settings window whose code sets up its form (AjustaForm) before anything
// sized it: it opens at the size its contents ask, not at Qt's default
// 640×480 (scaled for the display) with its buttons cut or its page to be
// scrolled on a display that has the room.
TEST(TelasCabem, AWindowNobodySizedOpensAtTheSizeItsContentsAsk) {
    const struct {
        const char* nome;
        std::function<QWidget*()> cria;
    } casos[] = {
        {"controles à mão", [] {
             auto* janela = new QWidget;
             auto* painel = new QWidget(janela);
             painel->setGeometry(0, 0, 900, 600);
             auto* gravar = new QPushButton(QStringLiteral("Gravar"), painel);
             gravar->setObjectName(QStringLiteral("BtGravar"));
             gravar->setGeometry(780, 560, 100, 30);
             AjustaForm(janela);
             return janela;
         }},
        {"página que rola", [] {
             auto* janela = new QWidget;
             auto* pagina = new QWidget;
             auto* campos = new QGridLayout(pagina);
             for (int i = 0; i < 16; ++i) {
                 campos->addWidget(new QLabel(QStringLiteral("Campo %1").arg(i), pagina), i, 0);
                 auto* e = new QLineEdit(pagina);
                 e->setMinimumWidth(700);
                 campos->addWidget(e, i, 1);
             }
             auto* rolagem = new QScrollArea(janela);
             rolagem->setObjectName(QStringLiteral("Rolagem"));
             rolagem->setWidgetResizable(true);
             rolagem->setWidget(pagina);
             auto* raiz = new QVBoxLayout(janela);
             raiz->addWidget(rolagem);
             raiz->addWidget(new QPushButton(QStringLiteral("Gravar"), janela));
             AjustaForm(janela);
             return janela;
         }},
    };
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        std::unique_ptr<QWidget> janela(c.cria());
        janela->show();
        QApplication::processEvents();
        QStringList achados;
        for (const Problema& p : ExaminaJanela(janela.get())) achados << p.regra + u' ' + p.onde + u' ' + p.detalhe;
        EXPECT_TRUE(achados.isEmpty()) << achados.join(u'\n').toStdString();
        for (auto* gravar : janela->findChildren<QPushButton*>())
            EXPECT_TRUE(janela->rect().contains(QRect(gravar->mapTo(janela.get(), QPoint(0, 0)), gravar->size())));
        if (auto* rolagem = janela->findChild<QScrollArea*>()) {
            const QSize pede = rolagem->widget()->sizeHint(), tem = rolagem->viewport()->size();
            EXPECT_TRUE(pede.width() <= tem.width() && pede.height() <= tem.height())
                << pede.width() << "x" << pede.height() << " em " << tem.width() << "x" << tem.height();
        }
        EXPECT_TRUE(area.contains(janela->frameGeometry()));
    }
}

class TodasAsTelas : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (!preparado()) return;
        ConfigGlobal = TConfigGlobal{};
        variaveis_ = std::make_unique<TVariaveis>();
        Variaveis = variaveis_.get();
        // A table a screen reads is created from its declaration, as the
        // query routine does at a customer's.
        RegistroTabelas();
        ReestruturaTabelaGancho = [](const QString& nome) { return ReestruturaTabela(nome); };
        InstalaTelasBase();
        RegistraTelasDasAreas();
    }
    void TearDown() override {
        ReestruturaTabelaGancho = nullptr;
        LimpaRegistroFormularios();
        InstalaTelasBase();
        Variaveis = nullptr;
        SqlTeste::TearDown();
    }
    std::unique_ptr<TVariaveis> variaveis_;
};

// A grid over a registration table that its screen did not title: the
// catalogue's caption heads the column; without it the check names the raw
// field name.
TEST_F(TodasAsTelas, AGridColumnIsTitledByItsCatalogueCaptionNotItsFieldName) {
    if (!preparado()) return;
    {
        // Before its dataset opens, a grid shows the titles its screen gave.
        Consulta fechada(&rede(), QStringLiteral("fechada"));
        ModeloConsulta m(&fechada);
        m.setColunas({QStringLiteral("empresa"), QStringLiteral("emissao")});
        m.setTitulo(QStringLiteral("emissao"), QStringLiteral("Emissão"));
        EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("empresa"));
        EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Emissão"));
    }
    ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QStringLiteral("conta")));
    Consulta contas(&rede(), QStringLiteral("contas"));
    ASSERT_TRUE(AbreSql(contas, rede(), QStringLiteral("select recno, nomebanco, nomebanco as banco from conta")));
    QWidget janela;
    auto* grade = new QTableView(&janela);
    grade->setObjectName(QStringLiteral("Grade"));
    auto* modelo = new ModeloConsulta(&contas, grade);
    grade->setModel(modelo);
    grade->setGeometry(0, 0, 600, 200);
    for (int c = 0; c < 3; ++c) grade->setColumnWidth(c, 190);
    janela.resize(620, 220);
    janela.show();
    QApplication::processEvents();
    const auto titulo = [&](int c) { return modelo->headerData(c, Qt::Horizontal).toString(); };
    // recno has no caption: its name stays, and is no fault of the screen's.
    EXPECT_EQ(titulo(0), QStringLiteral("recno"));
    EXPECT_EQ(titulo(1), QStringLiteral("Nome do Banco"));
    EXPECT_EQ(titulo(2), QStringLiteral("Nome do Banco"));
    std::vector<Problema> achados = ExaminaJanela(&janela);
    EXPECT_TRUE(achados.empty()) << (achados.empty() ? std::string() : achados.front().onde.toStdString());

    TituloCampoGancho = nullptr;
    achados = ExaminaJanela(&janela);
    QStringList nomes;
    for (const Problema& x : achados) nomes << x.regra + u' ' + x.onde;
    // An alias in lower case is as raw as the column's own name.
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("titulo Grade [nomebanco]"), QStringLiteral("titulo Grade [banco]")}));
}

TEST_F(TodasAsTelas, EveryRegisteredScreenFitsAShopLaptop) {
    if (!preparado()) return;
    const QStringList classes = ClassesRegistradas();
    ASSERT_GT(classes.size(), 80);
    // The test programs' offscreen display is the laptop's (tests/support/
    // tela-laptop.json): a window sized from the screen sees what it would see there.
    if (QGuiApplication::platformName() == u"offscreen") {
        const QScreen* tela = QGuiApplication::primaryScreen();
        ASSERT_TRUE(tela);
        ASSERT_EQ(tela->geometry(), QRect(0, 0, LarguraTela, AlturaTela));
    }
    // The states' grid shows the rows its table sows.
    ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QStringLiteral("estado")));
    const std::vector<TelaParaExame> telas = TelasParaExame();
    ASSERT_GT(telas.size(), classes.size());
    const std::vector<Excecao> excecoes = LeExcecoes();
    std::vector<bool> usadas(excecoes.size(), false);
    QStringList falhas;
    int examinadas = 0;
    // A window a screen opens modally while it shows is examined under the
    // screen's name and closed, so that the walk goes on.
    std::vector<Problema> modais;
    int modaisVistos = 0;  // a modal window without any fault is examined too
    QTimer fechaModal;
    fechaModal.setInterval(20);
    QObject::connect(&fechaModal, &QTimer::timeout, [&] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            ++modaisVistos;
            for (Problema p : ExaminaJanela(m)) {
                p.onde = m->objectName() + QStringLiteral(" > ") + p.onde;
                modais.push_back(p);
            }
            m->close();
        }
    });
    fechaModal.start();
    for (const auto& [classe, cria] : telas) {
        QPointer<QWidget> form;
        std::vector<Problema> problemas;
        modais.clear();
        modaisVistos = 0;
        try {
            form = cria();
            // A modal entry has been examined and closed by the timer above.
            if (form) {
                if (auto* d = qobject_cast<QDialog*>(form.data()); d && d->isModal()) d->setModal(false);
                form->show();
                QApplication::processEvents();
            }
            if (form) {
                problemas = ExaminaJanela(form);
                // The pictures of docs/screenshots (only with ZELVAR_CAPTURAS).
                static const QStringList capturadas{QStringLiteral("TEstoqueCadastro"), QStringLiteral("TCprContas"),
                                                    QStringLiteral("TPreImprime.Novo"),
                                                    QStringLiteral("TTabelasAdmin.EditarEstado"),
                                                    QStringLiteral("TNotaFiscalEletronicaConsumidor.Painel"),
                                                    QStringLiteral("TNotaFiscalEletronica.Painel"),
                                                    QStringLiteral("TConfiguracaoGlobal"), QStringLiteral("TTabelaEmpresa"),
                                                    QStringLiteral("TFormCTe"), QStringLiteral("TFormMDFe"),
                                                    QStringLiteral("TEstoqueTransferencia"), QStringLiteral("TVidaCliente")};
                if (capturadas.contains(classe)) SalvaCaptura(form, QStringLiteral("laptop-") + classe);
            }
            if (form || modaisVistos > 0) ++examinadas;
            else std::printf("não examinada (fechou-se ao abrir): %s\n", qPrintable(classe));
        } catch (const std::exception& e) {
            falhas << classe + QStringLiteral(": não abriu: ") + QString::fromUtf8(e.what());
        } catch (...) {
            // a refusal the screen told the user about: still examined if it opened
            if (form && form->isVisible()) problemas = ExaminaJanela(form), ++examinadas;
        }
        problemas.insert(problemas.end(), modais.begin(), modais.end());
        for (const Problema& p : problemas) {
            bool coberto = false;
            for (size_t i = 0; i < excecoes.size(); ++i)
                if (excecoes[i].tela == classe && excecoes[i].regra == p.regra) coberto = usadas[i] = true;
            if (!coberto) falhas << classe + u' ' + p.regra + QStringLiteral(": ") + p.onde + QStringLiteral(" — ") + p.detalhe;
        }
        if (form) {
            form->close();
            delete form.data();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QStringList sobras;
    for (size_t i = 0; i < excecoes.size(); ++i)
        if (!usadas[i]) sobras << excecoes[i].tela + u' ' + excecoes[i].regra;
    std::printf("telas examinadas: %d de %d\n", examinadas, int(telas.size()));
    EXPECT_TRUE(falhas.isEmpty()) << falhas.size() << " problemas:\n" << falhas.join(u'\n').toStdString();
    EXPECT_TRUE(sobras.isEmpty()) << "já corrigidas: tire-as de telas-excecoes.txt:\n" << sobras.join(u'\n').toStdString();
}

}  // namespace telas_cabem
