// The supplier register offscreen with the scripted presenter: opened as the
// tables menu, the product register and the payables posting open it; a
// supplier shown or created by name and closed after its first save; the
// insert and edit guards; the filter, the order by title and the analytic
// listing's titles over the filtered list.

#include "support/TelaCadastroTeste.h"
#include "support/ApresentadorModal.h"
#include "support/Pessoa.h"
#include "support/ImprimeQString.h"
#include "support/CapturaTela.h"

#include "common/PesquisaF3.h"
#include "common/telas/AjudaSql.h"
#include "common/telas/ComboSql.h"
#include "core/Conversoes.h"
#include "core/Variaveis.h"
#include "customers/telas/CadastroFornecedor.h"
#include "core/Servicos.h"
#include "formularios/RegistroFormularios.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/ImageGen.h"
#include "printing/telas/Genericos.h"
#include "schema/CarregaConfiguracao.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaClientes.h"
#include "schema/EsquemaEnderecos.h"

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QStatusBar>
#include <QTest>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

class TelaFornecedor : public TelaCadastroTeste<TCadastroFornecedor> {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesClientes(), "fornec"));
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesClientes(), "forneccontato"));
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesClientes(), "fornecavaliacao"));
        banco().executa(QStringLiteral("delete from fornec"));
        for (const char* sql : {
                 "create table cfblob (recno int auto_increment primary key, nome varchar(60), status char(1))",
                 "create table atividad (recno int auto_increment primary key, atividade varchar(20))",
                 "create table estado (recno int auto_increment primary key, codigo varchar(2), descricao varchar(40))",
                 "create table impressaotipo (recno int auto_increment primary key, modulo varchar(40), ativo char(1),"
                 " nomeformulario varchar(60), tituloformulario varchar(60))",
                 "insert into atividad (atividade) values ('COMERCIO')",
                 "insert into estado (codigo,descricao) values ('PR','PARANA')",
                 "insert into impressaotipo (modulo,ativo,nomeformulario,tituloformulario) values"
                 " ('Cadastro Fornecedor','S','fichafornec','Ficha do Fornecedor'),('Cadastro Fornecedor','N','x','Inativo'),"
                 " ('venda','S','y','Da Venda')",
             })
            banco().executa(QString::fromUtf8(sql));
        for (int i = 1; i <= 12; ++i)
            banco().executa(QStringLiteral("insert into fornec (fantasia,nome,empresa,id_fornecedor,estado,uf,atividade,tipocli,"
                                           "email) values ('%1','%1 LTDA','MATRIZ',%2,'PARANA','PR','COMERCIO','%3','%4')")
                                .arg(i <= 2 ? QStringLiteral("AB%1").arg(i) : QStringLiteral("FORNEC %1").arg(i, 2, 10, QLatin1Char('0')))
                                .arg(i)
                                .arg(i == 1 ? QStringLiteral("BOM") : QStringLiteral("RUIM"))
                                .arg(i % 2 ? QStringLiteral("f%1@x.com").arg(i) : QString()));
        novaEstacao();
        Variaveis->EmpresaVisivel = {QStringLiteral("MATRIZ")};
        Variaveis->EmpresaGrupo = {QStringLiteral("MATRIZ")};
        proceda().EmpresaPadrao = QStringLiteral("MATRIZ");
        proceda().EstadoEmpresa = QStringLiteral("PARANA");
        proceda().GlobalPais = QStringLiteral("BRASIL");
        direitos({QStringLiteral("FornecedorVer"), QStringLiteral("AeiIncluirFornec"), QStringLiteral("AeiAlterarFornec"),
                  QStringLiteral("AeiExcluirFornec"), QStringLiteral("AeiImprimirFornec")});
        LimpaRegistroFormularios();
        RegistraTelasFornecedores();
    }
    // Opens the register as the tables menu, the product register and the
    // payables posting open it.
    TCadastroFornecedor* abre(const QStringList& argumentos, std::function<void(TCadastroFornecedor*)> durante = {}) {
        return abreCadastro(QStringLiteral("TCadastroFornecedor"), QStringLiteral("EditarFornecedor"), argumentos, durante);
    }
};

TEST_F(TelaFornecedor, TablesMenuOpensTheRealRegister) {
    TCadastroFornecedor* t = abre({});
    ASSERT_NE(t, nullptr) << "the registry still answers with the stand-in";
    EXPECT_FALSE(EhFormularioProvisorio(t));
    EXPECT_FALSE(modal_);
    EXPECT_EQ(t->windowTitle(), QStringLiteral("12 Fornecedore(s)"));
    EXPECT_EQ(t->Fornec.campo(u"fantasia").comoTexto(), QStringLiteral("AB1"));
    // The print list: the analytic listing, then the module's active templates.
    ASSERT_EQ(t->LbImprimir->count(), 2);
    EXPECT_EQ(t->LbImprimir->item(1)->text(), QStringLiteral("Ficha do Fornecedor"));
    // The down arrow on the last row adds nothing; Insert does, with the defaults.
    t->Fornec.ultimo();
    tecla(t->DbgFornecedor, Qt::Key_Down);
    EXPECT_EQ(t->Fornec.estado(), EstadoConsulta::Navegacao);
    EXPECT_EQ(t->Fornec.totalRegistros(), 12);
    tecla(t->DbgFornecedor, Qt::Key_Insert);
    ASSERT_EQ(t->Fornec.estado(), EstadoConsulta::Insercao);
    const auto v = [t](const char* c) { return t->Fornec.campo(QString::fromLatin1(c)).comoTexto(); };
    EXPECT_EQ(v("tipocli") + v("contribuinte") + v("empresa") + v("estado") + v("uf"), QStringLiteral("BOMFMATRIZPARANAPR"));
    EXPECT_EQ(v("id_fornecedor"), QStringLiteral("13"));
    EXPECT_EQ(t->Status->text(), QStringLiteral("Inclusão"));
    acao([&] { t->CancelarClick(); });
    EXPECT_EQ(t->Fornec.totalRegistros(), 12);

    if (const QByteArray pasta = qgetenv("ZELVAR_SCREENSHOT_DIR"); !pasta.isEmpty()) {
        t->resize(1360, 760);
        t->show();
        t->Fornec.primeiro();
        QCoreApplication::processEvents();
        t->grab().save(QDir(QString::fromLocal8Bit(pasta)).filePath(QStringLiteral("fornecedores.png")));
    }
}

// Opened modally, as the product register's supplier label opens it, and
// closed by the person: the window is freed while the entry waits on it, and
// the entry touches nothing of it afterwards.
TEST_F(TelaFornecedor, AModalRegisterClosedAndFreedIsLeftAloneByItsEntry) {
    QPointer<TCadastroFornecedor> aberta;
    bool grade = false;
    abre({QStringLiteral("M")}, [&](TCadastroFornecedor* t) {
        aberta = t;
        grade = t->focusWidget() == t->DbgFornecedor;
        t->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    EXPECT_TRUE(modal_);
    EXPECT_TRUE(grade) << "the grid takes the focus when the window shows";
    EXPECT_TRUE(aberta.isNull());
}

TEST_F(TelaFornecedor, ExistingNameShowsOnlyThatSupplierAndClosesAfterSaving) {
    int linhas = 0;
    QString titulo;
    bool fechou = false;
    abre({QString(), QStringLiteral("AB2")}, [&](TCadastroFornecedor* t) {
        titulo = t->windowTitle();
        linhas = t->Fornec.totalRegistros();
        acao([&] { t->EditarClick(); });  // the Editar button asks nothing
        ASSERT_EQ(t->Fornec.estado(), EstadoConsulta::Edicao);
        t->Fornec.campo(u"contato").define(QStringLiteral("RUI"));
        acao([&] { t->GravarClick(); });
        QCoreApplication::processEvents();
        fechou = !tela || !tela->isVisible();
    });
    EXPECT_TRUE(modal_);
    EXPECT_EQ(titulo, QStringLiteral("Inclusão de Fornecedor"));
    EXPECT_EQ(linhas, 1);
    EXPECT_TRUE(fechou);
    EXPECT_TRUE(apresentador_.textos().isEmpty()) << apresentador_.textos().join(u'\n').toStdString();
    EXPECT_EQ(um(QStringLiteral("select contato from fornec where fantasia='AB2'")), QStringLiteral("RUI"));
}

TEST_F(TelaFornecedor, UnknownNameOpensANewSupplierSavedOnceOrCancelled) {
    // Cancelled: nothing is written.
    abre({QStringLiteral("MATRIZ"), QStringLiteral("NOVA DISTRIBUIDORA")}, [&](TCadastroFornecedor* t) {
        ASSERT_EQ(t->Fornec.estado(), EstadoConsulta::Insercao);
        acao([&] { t->CancelarClick(); });
    });
    EXPECT_EQ(um(QStringLiteral("select count(*) from fornec where fantasia='NOVA DISTRIBUIDORA'")), QStringLiteral("0"));
    delete tela.data();

    bool fechou = false;
    abre({QStringLiteral("MATRIZ"), QStringLiteral("NOVA DISTRIBUIDORA")}, [&](TCadastroFornecedor* t) {
        ASSERT_EQ(t->Fornec.estado(), EstadoConsulta::Insercao);
        const auto v = [t](const char* c) { return t->Fornec.campo(QString::fromLatin1(c)).comoTexto(); };
        EXPECT_EQ(v("fantasia"), QStringLiteral("NOVA DISTRIBUIDORA"));
        EXPECT_EQ(v("nome"), QStringLiteral("NOVA DISTRIBUIDORA"));
        EXPECT_EQ(v("empresa"), QStringLiteral("MATRIZ"));
        EXPECT_EQ(v("tipocli"), QStringLiteral("BOM"));
        t->Fornec.campo(u"atividade").define(QStringLiteral("COMERCIO"));
        // The empty CNPJ mask is neither checked nor looked up.
        t->Fornec.campo(u"cgc").define(QStringLiteral("/-"));
        acao([&] { t->GravarClick(); });
        QCoreApplication::processEvents();
        fechou = !tela || !tela->isVisible();
    });
    EXPECT_TRUE(modal_);
    EXPECT_TRUE(fechou);
    EXPECT_TRUE(apresentador_.textos().isEmpty()) << apresentador_.textos().join(u'\n').toStdString();
    EXPECT_EQ(um(QStringLiteral("select concat_ws('|',nome,empresa,id_fornecedor) from fornec where fantasia='NOVA DISTRIBUIDORA'")),
              QStringLiteral("NOVA DISTRIBUIDORA|MATRIZ|13"));
}

TEST_F(TelaFornecedor, EditGuardAsksUnlessTheEditButtonStartedIt) {
    TCadastroFornecedor* t = abre({});
    ASSERT_NE(t, nullptr);
    apresentador_.responde(QStringLiteral("NÃO"));
    acao([&] { t->Fornec.edita(); });
    EXPECT_EQ(t->Fornec.estado(), EstadoConsulta::Navegacao);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, deseja realmente alterar este Arquivo ?")));
    apresentador_.responde(QStringLiteral("SIM"));
    acao([&] { t->Fornec.edita(); });
    EXPECT_EQ(t->Fornec.estado(), EstadoConsulta::Edicao);
    EXPECT_EQ(t->FantasiaAnterior, QStringLiteral("AB1"));
    EXPECT_EQ(t->Status->text(), QStringLiteral("Alteração"));
    // A failing save leaves the record in edit with the rule's message.
    t->Fornec.campo(u"estado").define(QString());
    apresentador_.limpa();
    acao([&] { t->GravarClick(); });
    EXPECT_EQ(t->Fornec.estado(), EstadoConsulta::Edicao);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("o Estado do fornecedor deve ser preenchido")));
    acao([&] { t->CancelarClick(); });

    // Without the right to edit, the edit is refused with its message.
    delete tela.data();
    direitos({QStringLiteral("FornecedorVer")});
    t = abre({});
    ASSERT_NE(t, nullptr);
    apresentador_.limpa();
    acao([&] { t->Fornec.edita(); });
    EXPECT_EQ(t->Fornec.estado(), EstadoConsulta::Navegacao);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("você não tem direito a alterar este arquivo, operação Abortada !!!")));
}

// A phone typed into a stored supplier and "Salvar" clicked at once: the
// press moves the focus to the toolbar's button, and the phone's write first
// asks whether to alter the record, in a window that takes the click's
// release.  Answered "Não", nothing is written and the record is left as it
// was; answered "Sim", that one click saves the phone.
TEST_F(TelaFornecedor, OneClickOfSalvarAnsweredToTheEditQuestionSavesTheTypedPhone) {
    TCadastroFornecedor* t = abre({});
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->Fornec.localiza(QStringLiteral("fantasia"), QStringLiteral("AB2")));
    auto* fone = qobject_cast<EditDados*>(t->Campos.value(QStringLiteral("fonecomercial")));
    ASSERT_NE(fone, nullptr);
    t->Pagina->setCurrentWidget(fone->parentWidget());
    TImageGen* salvar = t->Botoes.value(QStringLiteral("BtGravar"));
    QApplication::setActiveWindow(t);
    ApresentadorModal perguntas;
    const struct {
        const char *resposta, *digitado, *gravado;
    } casos[] = {{"NAO", "(41) 3333-1111", ""}, {"SIM", "(41) 3333-2222", "(41) 3333-2222"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.resposta);
        perguntas.limpa();
        perguntas.responde(QString::fromLatin1(c.resposta));
        fone->setFocus();
        QApplication::processEvents();
        fone->selectAll();
        QTest::keyClicks(fone, QString::fromLatin1(c.digitado));
        Pessoa::ClicaPelaJanela(salvar, salvar->rect().center());
        EXPECT_EQ(perguntas.textos(), QStringList{QStringLiteral("ANA, deseja realmente alterar este Arquivo ?")});
        EXPECT_EQ(t->Fornec.estado(), EstadoConsulta::Navegacao);
        EXPECT_EQ(um(QStringLiteral("select coalesce(fonecomercial,'') from fornec where fantasia='AB2'")),
                  QString::fromLatin1(c.gravado));
    }
    EXPECT_EQ(t->Status->text(), QStringLiteral("Gravado"));
}

// The register as the person sees it, with its pick list open over it,
// for the documentation (ZELVAR_CAPTURAS).
void captura(QWidget* tela, QWidget* lista, const char* nome) {
    if (PastaCapturas().isEmpty()) return;
    QApplication::processEvents();
    QImage imagem = QGuiApplication::platformName() == u"xcb" ? QGuiApplication::primaryScreen()->grabWindow(0).toImage()
                                                                : tela->grab().toImage();
    if (lista && QGuiApplication::platformName() != u"xcb") {
        QPainter pintor(&imagem);
        pintor.drawPixmap(tela->mapFromGlobal(lista->mapToGlobal(QPoint(0, 0))), lista->grab());
    }
    SalvaCaptura(imagem, QString::fromLatin1(nome));
}

// A city typed into a stored supplier, one the cities table lacks: into
// the box of the browsed record and "Salvar" clicked, it is asked about and
// saved; one longer than the column was cut to 30 characters without a word
// and is now refused by name, the typed text left in the box.  Typed into
// the city's list, which opens on entering the box after "Editar", "Alt+S"
// did nothing at all and the city was then lost to the Escape that closed
// the list; it now saves the typed city.
TEST_F(TelaFornecedor, ACityTypedIsAskedAboutAndSavedOrRefusedByName) {
    InstalaPesquisasF3();
    ASSERT_TRUE(ExecutaDaLista(DeclaracoesEnderecos(), "cidade"));
    TCadastroFornecedor* t = abre({});
    ASSERT_NE(t, nullptr);
    t->resize(1366, 740);
    t->show();
    QApplication::setActiveWindow(t);
    auto* cidade = qobject_cast<EditDados*>(t->Campos.value(QStringLiteral("cidade")));
    ASSERT_NE(cidade, nullptr);
    t->Pagina->setCurrentWidget(cidade->parentWidget());
    TImageGen* salvar = t->Botoes.value(QStringLiteral("BtGravar"));
    ApresentadorModal perguntas;
    const QString pergunta = QStringLiteral("ANA, deseja realmente alterar este Arquivo ?");
    const QString longa = QStringLiteral("SAO JOSE DO BELO HORIZONTE DO NORTE");
    const struct {
        const char* caso;
        QString digitada;
        bool editar;  // "Editar" first: the city's list opens on entering the box
        QStringList mensagens;
        const char* gravada;
    } casos[] = {
        {"box, Salvar", QStringLiteral("PEDRA AZUL DO NORTE"), false, {pergunta}, "PEDRA AZUL DO NORTE"},
        {"box, Salvar, too long", longa, false,
         {pergunta, QStringLiteral("O campo \"Cidade\" não aceita um texto de 35 caracteres: use no máximo 30.")}, "CURITIBA"},
        {"list, Alt+S", QStringLiteral("VILA SERENA DO OESTE"), true, {}, "VILA SERENA DO OESTE"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        banco().executa(QStringLiteral("update fornec set cidade='CURITIBA' where fantasia='AB2'"));
        acao([&] { t->Fornec.atualiza(); });
        ASSERT_TRUE(t->Fornec.localiza(QStringLiteral("fantasia"), QStringLiteral("AB2")));
        ASSERT_EQ(um(QStringLiteral("select count(*) from cidade where cidade=") + Aspas(c.digitada)), QStringLiteral("0"));
        perguntas.limpa();
        perguntas.responde(QStringLiteral("SIM"));
        t->DbgFornecedor->setFocus();
        if (c.editar) acao([&] { t->EditarClick(); });
        Pessoa::Clica(cidade, QPoint(5, 5));
        auto* lista = qobject_cast<TF3ComboSql*>(QApplication::activePopupWidget());
        ASSERT_EQ(lista != nullptr, c.editar);
        QLineEdit* onde = lista ? lista->EditF2 : static_cast<QLineEdit*>(cidade);
        onde->selectAll();
        Pessoa::Digita(c.digitada);
        if (lista) captura(t, lista, "cadastro-fornecedor-cidade-lista");
        if (lista) QTest::keyClick(onde, Qt::Key_S, Qt::AltModifier);
        else Pessoa::ClicaPelaJanela(salvar, salvar->rect().center());
        Pessoa::Espera();
        if (c.mensagens.size() > 1) captura(t, nullptr, "cadastro-fornecedor-cidade-recusada");
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(perguntas.textos(), c.mensagens);
        EXPECT_EQ(um(QStringLiteral("select cidade from fornec where fantasia='AB2'")), QString::fromUtf8(c.gravada));
        if (QString::fromUtf8(c.gravada) == c.digitada) {
            EXPECT_EQ(t->Fornec.estado(), EstadoConsulta::Navegacao);
            EXPECT_EQ(t->Status->text(), QStringLiteral("Gravado"));
        } else {
            // Refused: the text stays to be corrected, nothing was written.
            EXPECT_EQ(cidade->text(), c.digitada);
            EXPECT_EQ(QApplication::focusWidget(), cidade);
            acao([&] { t->CancelarClick(); });
        }
    }
}

TEST_F(TelaFornecedor, WithoutTheRightToSeeTheRegisterCloses) {
    direitos({});
    TCadastroFornecedor* t = abre({});
    QCoreApplication::processEvents();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Você não tem Direito a Ver o Arquivo de Fornecedores")));
    EXPECT_TRUE(!tela || !t->isVisible());
}

TEST_F(TelaFornecedor, FilterOrderAndListingWorkOnTheFilteredList) {
    TCadastroFornecedor* t = abre({});
    ASSERT_NE(t, nullptr);
    // The analytic listing of the whole file.
    {
        auto g = t->MontaListagemAnalitica();
        EXPECT_EQ(g->TituloTerciario().texto, QStringLiteral("(Todo o Arquivo) (Total de Fornecedores 12)"));
        EXPECT_EQ(g->Db(13).campo, QStringLiteral("Email"));
    }
    t->Filtros.value(QStringLiteral("Nome do Fornecedor"))->setText(QStringLiteral("AB"));
    t->Filtros.value(QStringLiteral("Qualidade"))->setText(QStringLiteral("BOM"));
    acao([&] { t->SigaFiltroClick(); });
    EXPECT_EQ(t->FiltroSql, QStringLiteral("where Fantasia like 'AB%' and TipoCli like 'BOM%'"));
    EXPECT_EQ(t->FiltroDescricao, QStringLiteral("(Nome=AB)(Tipo Cliente=BOM)"));
    EXPECT_EQ(t->windowTitle(), QStringLiteral("1 Fornecedore(s)"));
    EXPECT_EQ(t->Botoes.value(QStringLiteral("BtFiltro"))->toolTip(), QStringLiteral("Filtro ativo"));
    // A title click keeps the filter and cuts the list to 500 rows.
    acao([&] { t->TituloClick(QStringLiteral("Nome")); });
    EXPECT_EQ(t->Fornec.sql(), QStringLiteral("select * from fornec where Fantasia like 'AB%' and TipoCli like 'BOM%' order by "
                                              "Nome limit 0,500"));
    EXPECT_EQ(t->Fornec.totalRegistros(), 1);
    EXPECT_EQ(t->MontaListagemAnalitica()->TituloTerciario().texto,
              QStringLiteral("((Nome=AB)(Tipo Cliente=BOM)) (Total de Fornecedores 1)"));
    acao([&] { t->CancelaFiltroClick(); });
    EXPECT_EQ(t->Fornec.totalRegistros(), 12);
    EXPECT_EQ(t->Botoes.value(QStringLiteral("BtFiltro"))->toolTip(), QStringLiteral("Filtrar fornecedor"));
    // The search moves to the first name that begins with the text.
    t->EdCliente->setText(QStringLiteral("fornec 1"));
    acao([&] { t->SigaPesquisarClick(); });
    EXPECT_EQ(t->Fornec.campo(u"fantasia").comoTexto(), QStringLiteral("FORNEC 10"));
    t->EdCliente->setText(QStringLiteral("ZZZ"));
    acao([&] { t->SigaPesquisarClick(); });
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("não foi localizado nada parecido")));
    EXPECT_EQ(t->Fornec.campo(u"fantasia").comoTexto(), QStringLiteral("FORNEC 10"));
    // "Siga" without a chosen entry prints nothing.
    acao([&] { t->ImprimirClick(); });
    acao([&] { t->SigaImprimirClick(); });
    EXPECT_TRUE(t->PnImprimir->isVisible());
}

TEST_F(TelaFornecedor, EnteringADistrictDuringAnEditOpensItsPickList) {
    QList<ArgumentosPesquisaCombo> listas;
    PesquisaComboGancho = [&](const ArgumentosPesquisaCombo& a) {
        listas << a;
        a.campo.define(QStringLiteral("CENTRO"));
    };
    TCadastroFornecedor* t = abre({});
    ASSERT_NE(t, nullptr);
    t->show();
    QWidget* bairro = t->Campos.value(QStringLiteral("bairro"));
    // Browsing: no list.
    QFocusEvent entra(QEvent::FocusIn);
    QApplication::sendEvent(bairro, &entra);
    EXPECT_TRUE(listas.isEmpty());
    acao([&] { t->EditarClick(); });
    ASSERT_EQ(t->Fornec.estado(), EstadoConsulta::Edicao);
    QApplication::sendEvent(bairro, &entra);
    ASSERT_EQ(listas.size(), 1);
    EXPECT_EQ(listas[0].tabela, QStringLiteral("bairro"));
    EXPECT_EQ(listas[0].focoEscolha, t->Campos.value(QStringLiteral("numero")));
    EXPECT_EQ(t->Fornec.campo(u"bairro").comoTexto(), QStringLiteral("CENTRO"));
    acao([&] { t->CancelarClick(); });

    // A state picked during an edit stores the supplier with its code, and
    // the list takes the focus.
    banco().executa(QStringLiteral("insert into estado (codigo,descricao) values ('BA','BAHIA')"));
    PesquisaComboGancho = [&](const ArgumentosPesquisaCombo& a) {
        listas << a;
        a.campo.define(QStringLiteral("BAHIA"));
        if (a.focoEscolha) a.focoEscolha->setFocus();
        QFocusEvent chega(QEvent::FocusIn);
        QApplication::sendEvent(a.focoEscolha, &chega);
    };
    acao([&] { t->EditarClick(); });
    QApplication::sendEvent(t->Campos.value(QStringLiteral("estado")), &entra);
    ASSERT_EQ(listas.size(), 2);
    EXPECT_EQ(listas[1].tabela, QStringLiteral("estado"));
    EXPECT_EQ(t->Fornec.estado(), EstadoConsulta::Navegacao) << apresentador_.textos().join(u'\n').toStdString();
    EXPECT_EQ(um(QStringLiteral("select concat(estado,'|',uf) from fornec where fantasia='AB1'")), QStringLiteral("BAHIA|BA"));
    PesquisaComboGancho = nullptr;
}

TEST_F(TelaFornecedor, KeysShowTheKeyboardStateAndTheRightButtonOpensHelp) {
    QStringList pedidos;
    AbreAjudaGancho = [&](const QString& topico, const QString& arquivo) { pedidos << topico + u'|' + arquivo; };
    TCadastroFornecedor* t = abre({});
    ASSERT_NE(t, nullptr);
    QWidget* nome = t->Campos.value(QStringLiteral("bairro"));
    nome->setProperty("helpContext", 7);
    QContextMenuEvent direito(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(2, 2));
    QApplication::sendEvent(nome, &direito);
    EXPECT_EQ(pedidos, QStringList{QStringLiteral("7|help_zelvar_operacional")});
    // The bar keeps the status text and gains the keyboard's panels after a key.
    EXPECT_EQ(t->BarraStatus->findChild<QLabel*>(QStringLiteral("PainelMaiusculas")), nullptr);
    QKeyEvent solta(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(nome, &solta);
    EXPECT_NE(t->BarraStatus->findChild<QLabel*>(QStringLiteral("PainelMaiusculas")), nullptr);
    EXPECT_NE(t->BarraStatus->findChild<QLabel*>(QStringLiteral("PainelNumerico")), nullptr);
    EXPECT_EQ(t->Status->parentWidget(), static_cast<QWidget*>(t->BarraStatus));
    AbreAjudaGancho = nullptr;
}

// Every message of the look-up is answered and the window's place above the
// others noted at that moment.
class ApresentadorNoTopo final : public ApresentadorMensagem {
public:
    ApresentadorNoTopo(ApresentadorMensagem* resto, QWidget* janela) : resto_(resto), janela_(janela) {
        DefineApresentador(this);
    }
    ~ApresentadorNoTopo() override { DefineApresentador(resto_); }
    QString apresenta(const PedidoMensagem& pedido) override {
        noTopo << janela_->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
        return resto_->apresenta(pedido);
    }
    QList<bool> noTopo;

private:
    ApresentadorMensagem* resto_;
    QWidget* janela_;
};

TEST_F(TelaFornecedor, CepLookUpLeavesTheTopForItsMessagesAndGoesOnAtTheNumber) {
    for (const char* sql : {"create table cep (recno int auto_increment primary key, cep varchar(12), bairro varchar(30),"
                            " tipologradouro varchar(10), logradouro varchar(60), uf varchar(2), cidade varchar(30))",
                            "create table bairro (recno int auto_increment primary key, bairro varchar(30))",
                            "create table logradouro (recno int auto_increment primary key, logradouro varchar(10))",
                            "insert into cep (cep,bairro,tipologradouro,logradouro,uf,cidade) values"
                            " ('80010-000','CENTRO','RUA','XV DE NOVEMBRO','PR','CURITIBA')",
                            "update fornec set endereco='RUA VELHA' where fantasia='AB1'"})
        banco().executa(QString::fromUtf8(sql));
    TCadastroFornecedor* t = abre({});
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->isVisible());
    ASSERT_TRUE(t->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    const struct {
        const char *cep, *resposta, *endereco, *mensagem;
    } casos[] = {
        // Found over another address: asked, replaced on "SIM".
        {"80010-000", "SIM", "XV DE NOVEMBRO", "deseja substitur por [XV DE NOVEMBRO]"},
        // Missing from the table: told, the entry goes on with it.
        {"99999-999", "", "RUA VELHA", "não encontrei o CEP [99999-999]"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cep);
        acao([&] { t->EditarClick(); });
        ASSERT_EQ(t->Fornec.estado(), EstadoConsulta::Edicao);
        ASSERT_EQ(t->Fornec.campo(u"fantasia").comoTexto(), QStringLiteral("AB1"));
        apresentador_.limpa();
        if (*c.resposta) apresentador_.responde(QString::fromUtf8(c.resposta));
        t->Campos.value(QStringLiteral("cep"))->setFocus();
        {
            ApresentadorNoTopo vigia(&apresentador_, t);
            acao([&] { t->Fornec.campo(u"cep").defineTexto(QString::fromUtf8(c.cep)); });
            EXPECT_EQ(vigia.noTopo, QList<bool>{false});
        }
        EXPECT_TRUE(apresentador_.algumContem(QString::fromUtf8(c.mensagem))) << apresentador_.textos().join(u'\n').toStdString();
        EXPECT_EQ(t->Fornec.campo(u"cep").comoTexto(), QString::fromUtf8(c.cep));
        EXPECT_EQ(t->Fornec.campo(u"endereco").comoTexto(), QString::fromUtf8(c.endereco));
        // Back on top without having been hidden, the focus at the number.
        EXPECT_TRUE(t->isVisible());
        EXPECT_TRUE(t->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(t->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_EQ(t->focusWidget(), t->Campos.value(QStringLiteral("numero")));
        acao([&] { t->CancelarClick(); });
    }
}

}  // namespace
