/*
 * Builds a working store around the real program and lets a test drive its sales screens as a
 * cashier would. SetUp installs the hooks and the message presenter, runs the program's start-up
 * on a temporary folder, then creates the cashier and the store's data. A test signs in, opens the
 * stock movement screen, writes a sale header, adds lines and pays, checking the outcome with
 * plain SQL on the same database. Modal windows block their caller, so their handlers are armed
 * beforehand on a timer. TearDown undoes the global state in an order that keeps pointers valid,
 * then drops the databases and the folder.
 */
#include "AmbienteVendaBalcao.h"

#include "support/AmbienteBanco.h"
#include "support/CertificadosTeste.h"

#include "common/TrocaEmpresa.h"
#include "common/telas/ImpressaoRelatorio.h"
#include "core/ConexaoBanco.h"
#include "platform/report/PreImprime.h"
#include "core/Globais.h"
#include "core/Impressoras.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "customers/Clientes.h"
#include "fiscal/ConfiguracaoFiscal.h"
#include "fiscal/EmissaoNfce.h"
#include "fiscal/RegistroNfce.h"
#include "schema/CarregaConfiguracao.h"
#include "schema/EsquemaMaquina.h"
#include "movement/SaldosEstoque.h"
#include "movement/telas/EstMov.h"
#include "platform/db/Consulta.h"
#include "platform/fiscaldoc/ServicosNfe.h"
#include "platform/sys/ArquivoIni.h"
#include "platform/sys/ListaImpressoras.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/ImageGen.h"
#include "products/EstDb.h"
#include "registry/DireitosUsuario.h"
#include "registry/Vendedores.h"
#include "schema/CarregaConfigLocal.h"
#include "schema/MaquinaTabelas.h"
#include "shell/FramesMenu.h"
#include "shell/Inicio.h"
#include "shell/Menu.h"
#include "shell/SenhaEntrada.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

#include <utility>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProcess>

// The tables contagens() counts, so a test can compare the row counts before and after a sale. A
// name whose table does not exist is harmless here: it counts as 0.
const QStringList AmbienteVendaBalcao::TabelasDaVenda = {
    QStringLiteral("venda"), QStringLiteral("vendadet"), QStringLiteral("recpag"), QStringLiteral("caixa"),
    QStringLiteral("danfe"), QStringLiteral("estoque"), QStringLiteral("cliente"), QStringLiteral("contador"),
    QStringLiteral("os"), QStringLiteral("osdet")};

namespace {


// Read through FormProceda at the time of the call, so the SQL helpers below work only between a
// start-up that created FormProceda and its deletion in TearDown.
QString BancoDoPrograma() { return FormProceda->ZelvarRede.banco(); }

}  // namespace

// The final "-" sends the text to standard output and "-layout" keeps the columns of the page side
// by side. Failure is not reported: if pdftotext cannot start, the result is an empty string, so a
// caller should look for text it expects rather than for text that is absent.
QString TextoPdf(const QString& arquivo) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

void AmbienteVendaBalcao::sql(const QString& s) { ExecutaNoServidorTeste(s, BancoDoPrograma()); }
QString AmbienteVendaBalcao::valor(const QString& s) { return ConsultaNoServidorTeste(s, BancoDoPrograma()).value(0); }
QStringList AmbienteVendaBalcao::linhas(const QString& s) { return ConsultaNoServidorTeste(s, BancoDoPrograma()); }
// A product without a stock row reads as 0, the same as one whose balance is 0. The balance is the
// one of the store in `empresa`, so preparaLoja() must have set it first.
double AmbienteVendaBalcao::saldo(const QString& codigo) {
    return valor(QStringLiteral("select saldo from estoque where codigo='%1' and empresa='%2'").arg(codigo, empresa)).toDouble();
}
QString AmbienteVendaBalcao::yy() const { return QDate::currentDate().toString(QStringLiteral("yy")); }

QHash<QString, int> AmbienteVendaBalcao::contagens() {
    QHash<QString, int> r;
    for (const QString& t : TabelasDaVenda) {
        // Counting rows of a missing table would be an SQL error, so its existence is asked first.
        // The table still gets an entry, 0, which keeps the keys equal between two calls even if
        // the sale creates the table in between.
        const QString n = valor(QStringLiteral("select count(*) from information_schema.tables where table_schema=database()"
                                               " and table_name='%1'").arg(t));
        r.insert(t, n == u"0" ? 0 : valor(QStringLiteral("select count(*) from ") + t).toInt());
    }
    return r;
}

QStringList AmbienteVendaBalcao::log(const QString& coluna) {
    // The log has a table per month, named by month and four-digit year: in March 2024 it is
    // lg032024. The server's clock decides the month, not the test machine's.
    const QString tabela = QStringLiteral("lg") + valor(QStringLiteral("select date_format(now(),'%m%Y')"));
    if (valor(QStringLiteral("select count(*) from information_schema.tables where table_schema=database() and table_name='%1'")
                  .arg(tabela)) == u"0")
        return {};
    // Ordering by recno gives the entries in sequence, so a test may compare the list position by
    // position.
    return linhas(QStringLiteral("select %1 from %2 order by recno").arg(coluna, tabela));
}

// Catches AbortoSilencioso and nothing else; another exception goes on to the test and fails it.
// True means that the action ran to its end, which is not the same as having saved: some saves
// here succeed and still end silently.
bool AmbienteVendaBalcao::tenta(const std::function<void()>& f) {
    try {
        f();
        return true;
    } catch (const AbortoSilencioso&) {
        return false;
    }
}

// Joins the text of the requests recorded so far, oldest first, so a failure note shows what led
// to the refusal and not just the last message.
QString AmbienteVendaBalcao::mensagens() const {
    QStringList t;
    for (const auto& p : respostas.pedidos) t << p.texto;
    return t.join(u'\n');
}

void AmbienteVendaBalcao::entraNaGrade(QWidget* grade) {
    QFocusEvent e(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(grade, &e);
    // What entering starts runs once the focus event is over.
    QCoreApplication::processEvents();
}

// Success cannot be read from tenta(), since a good save may end by a silent abort too. It is
// judged by two signs together: the dataset is back in Navegacao and no new message was recorded.
// A handled question during the typing therefore also makes this return false.
bool AmbienteVendaBalcao::linha(Consulta& itens, const QString& codigo, const QString& qtde, const QString& coluna) {
    // A line's save ends silently once the data module wrote it.
    const int antes = respostas.pedidos.size();
    // Each typing is an event of its own: a code read from a barcode ends
    // its handler silently once it has put the product on the line.
    tenta([&] { itens.anexa(); });
    tenta([&] { itens.campo(coluna).defineTexto(codigo); });
    tenta([&] { itens.campo(u"Qtde").defineTexto(qtde); });
    tenta([&] { itens.grava(); });
    return itens.estado() == EstadoConsulta::Navegacao && respostas.pedidos.size() == antes;
}

void AmbienteVendaBalcao::tecla(QWidget* w, int k) {
    // Sent straight to the widget, so it needs no keyboard focus or active window. There is a
    // press without a release, and no modifier keys.
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

namespace {
// The watchers still waiting for their window: a test that ends before its
// window came must not leave one to answer the next test's window.
QList<QPointer<QTimer>>& VigiasModais() {
    // QPointer turns null when a timer deletes itself after its window came, so TearDown can tell
    // finished watchers from waiting ones.
    static QList<QPointer<QTimer>> vigias;
    return vigias;
}
}  // namespace

// Call this before the action that opens the window: that action may not return until the window
// closes, and the timer then fires from inside the window's own event loop. With `classe` null the
// first visible modal window is taken, whatever its type.
void AmbienteVendaBalcao::QuandoModal(std::function<void(QWidget*)> acao, const char* classe) {
    auto* relogio = new QTimer;
    VigiasModais() << relogio;
    relogio->setInterval(20);
    // A window that never comes leaves no watcher behind for the next test.
    auto voltas = std::make_shared<int>(0);
    QObject::connect(relogio, &QTimer::timeout, [relogio, acao, classe, voltas] {
        // 3000 rounds of 20 ms give the window about 60 seconds to appear; after that the watcher
        // gives up without failing the test, so the caller must check for itself that `acao` ran.
        if (++*voltas > 3000) {
            relogio->stop();
            relogio->deleteLater();
            return;
        }
        QWidget* m = QApplication::activeModalWidget();
        if (!m || !m->isVisible() || (classe && !m->inherits(classe))) return;
        // Stopped before `acao` runs, because `acao` may process events or open another window,
        // and a live timer would run it a second time. The timer is the sender of this signal,
        // hence deleteLater() instead of delete.
        relogio->stop();
        relogio->deleteLater();
        acao(m);
    });
    relogio->start();
}

void AmbienteVendaBalcao::SetUp() {
    REQUER_SERVIDOR_TESTE();
    pasta = std::make_unique<PastaTeste>(QStringLiteral("zvbalcao-XXXXXX"));
    ServidorLocalNoServidorTeste();
    EncerraProcessoGancho = [](int) {};
    EscolheMaquinaGancho = [] {
        NumeroMaquina = QStringLiteral("a0");
        EXPECT_TRUE(CriaMaq());
    };
    // The presenter, the hooks and zelvar.ini must be in place before PreparaInicio(), which runs
    // the start-up that may use them.
    DefineApresentador(&respostas);
    pasta->escreve(QStringLiteral("zelvar.ini"), QByteArray("LOCAL IP\n"));

    // The program's start-up, as main() runs it.
    int codigo = -1;
    // The result is kept and asserted further down, so that the database names are recorded first.
    // TearDown runs even when SetUp fails, and drops what a half-finished start-up left.
    const bool iniciou = PreparaInicio(&codigo);
    // The databases the start-up made for the folder go with the test.
    if (FormProceda) {
        // A database named "x" puts "x" and "xtmp" on the list to drop.
        const QString banco = FormProceda->ZelvarRede.banco();
        if (!banco.isEmpty()) bancos = {banco, banco + QStringLiteral("tmp")};
    }
    ASSERT_TRUE(iniciou) << codigo;
    ASSERT_NE(MenuPrincipal, nullptr);

    // ---- the cashier, with the rights of the road ---------------------------------------------
    {
        QMap<QString, QString> colunas{{QStringLiteral("apelido"), QStringLiteral("CAIXA1")},
                                       {QStringLiteral("nome"), QStringLiteral("CAIXA UM")},
                                       {QStringLiteral("tipousuario"), QStringLiteral("VENDEDOR")}};
        // The nickname CAIXA1 and the "1" given here are what entra() types on the login frame;
        // change them together.
        const VendedorGravado v = InsereVendedor(FormProceda->ZelvarRede, colunas, QStringLiteral("1"));
        ASSERT_TRUE(v.gravado) << v.recusa.toStdString();
        ASSERT_TRUE(RecriaDireitos(QStringLiteral("CAIXA1"), QString::number(v.idVendedor), QStringLiteral("F")));
        // The rights tree marks one node at a time by its caption: the keys are marked directly.
        sql(QStringLiteral("update vensenblob set status='T' where id_vendedor='%1' and lower(nome) in ('movimentover',"
                           "'nfceemitir','vendaver','vendaincluir','vendaalterar','vendaexcluir','movimentolancarpagamento','zelvarerpvisivelestoque')")
                .arg(v.idVendedor));
        // The update says nothing about a key that does not exist, so the count proves that the
        // eight names were found. It also fails if this user holds a right beyond those eight.
        ASSERT_EQ(valor(QStringLiteral("select count(*) from vensenblob where status='T' and id_vendedor='%1'").arg(v.idVendedor)),
                  QStringLiteral("8"));
    }
    // A refusal inside preparaLoja() would escape as an exception; tenta() turns it into a failure
    // that shows the messages. A failed ASSERT inside it merely returns, so tenta() gives true,
    // but the recorded fatal failure still keeps the test body from running.
    ASSERT_TRUE(tenta([this] { preparaLoja(); })) << mensagens().toStdString();
}

void AmbienteVendaBalcao::TearDown() {
    // The list is emptied by the exchange before the timers are deleted, so the next test starts
    // with none.
    for (const QPointer<QTimer>& vigia : std::exchange(VigiasModais(), {}))
        if (vigia) {
            vigia->stop();
            delete vigia.data();
        }
    fiscal::ServicosNfce = {};
    fiscal::EsqueceConexaoNfce();
    // The screens the road opened; deleting one may take others with it.
    QList<QPointer<QWidget>> telas;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TEstoqueSaida*>(w)) telas << w;
    for (const QPointer<QWidget>& w : telas) delete w.data();
    // Runs the pending deleteLater() calls now, while the main window and data module still exist,
    // since the event loop may not run again before they go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EncerraInicio();
    delete FormProceda;
    // SetUp tests this pointer after the start-up, so it must not keep the address of the deleted
    // module.
    FormProceda = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EscolheMaquinaGancho = nullptr;
    // This hook captured the fixture's `this`, and the presenter below is its member `respostas`.
    // Both would dangle once the fixture is destroyed.
    EscolheEmpresaGancho = nullptr;
    EncerraProcessoGancho = nullptr;
    DefineApresentador(nullptr);
    RestauraServidorLocalPadrao();
    UsuarioLogado.clear();
    NomeModulo = QStringLiteral("ZELVAR ERP");
    sefaz.reset();
    // An exception from the server must not leave TearDown, or the folder would not be released
    // below.
    try {
        for (const QString& b : bancos)
            if (!b.isEmpty()) ExecutaNoServidorTeste(QStringLiteral("drop database if exists `%1`").arg(b));
    } catch (...) {
    }
    pasta.reset();
}

// Needs the program started by SetUp. UsuarioLogado is the proof of the sign-in: a refused
// password shows up as a message, and the first one is printed on failure.
void AmbienteVendaBalcao::entra() {
    QApplication::setActiveWindow(MenuPrincipal);
    QCoreApplication::processEvents();
    QWidget* login = MenuPrincipal->frameLogin();
    ASSERT_NE(login, nullptr);
    login->findChild<QComboBox*>(QStringLiteral("ApelidoAcesso"))->setEditText(QStringLiteral("CAIXA1"));
    login->findChild<QLineEdit*>(QStringLiteral("SenhaAcesso"))->setText(QStringLiteral("1"));
    qobject_cast<QAbstractButton*>(login->findChild<QWidget*>(QStringLiteral("SigaSenha")))->click();
    ASSERT_EQ(UsuarioLogado, QStringLiteral("CAIXA1")) << respostas.pedidos.value(0).texto.toStdString();
}

void AmbienteVendaBalcao::preparaLoja() {
    // ---- the company, its NFC-e CSC and the store's settings -----------------------------------
    // The start-up's own company is the store.
    ASSERT_EQ(valor(QStringLiteral("select count(*) from empresa")), QStringLiteral("1"));
    // Takes the first row, which is unambiguous because the line above requires exactly one
    // company.
    empresa = valor(QStringLiteral("select descricao from empresa"));
    ASSERT_FALSE(empresa.isEmpty());
    FormProceda->EmpresaPadrao = empresa;
    ASSERT_TRUE(ExecutaSql(QStringLiteral(
        "update empresa set razaosocial='EMPRESA TESTE LTDA', fantasia='LOJA TESTE',"
        " cnpj='12.345.678/0001-95', inscricaoestadual='123456789', siglaestado='BA', cidade='SALVADOR',"
        " endereco='RUA DAS FLORES', numero='100', bairro='CENTRO', cep='40000-000',"
        " telefone='(71) 3333-4444', serienotafiscal='1', NfceToken='000001', NfceCSC='ABCDEF0123456789',"
        " SpedContadorCnpj='11.222.333/0001-81'")));
    // The settings the sign-in loads: values rounded, no negative stock, the
    // sales' result centre, account and payment form.
    sql(QStringLiteral("update configgeral set metodoaproximacao='A', cstpis='07', cstcofins='07', estadoempresa='BA'"));
    sql(QStringLiteral("delete from cfblob where lower(nome)='estoquenegativo'"));
    // An update on an empty table changes nothing, so a row is created first if there is none.
    if (valor(QStringLiteral("select count(*) from configtavimax")) == u"0") sql(QStringLiteral("insert into configtavimax () values ()"));
    sql(QStringLiteral("update configtavimax set VendaCustoPrincipal='VENDAS', VendaContaCliente='CAIXA',"
                       " VendaFormaPagamento='DINHEIRO', VendaCustoSecundario='MERCADORIAS'"));

    // ---- products A and B through the product register ------------------------------------------
    // The units' and tax codes' tables are the generic registration window's:
    // their rows are written directly.  Simples Nacional, CSOSN 102.
    if (!lojaComoInstalada())
        sql(QStringLiteral("insert into tributo (empresa,codigo,reducao,icms) values ('%1','0102',0,0)").arg(empresa));
    // The second value is how many base units the unit holds: 1 CX is 12, in step with the box of
    // B below. A unit already there is left as it is.
    for (const auto& [unidade, relacao] : {std::pair{"UN", "0"}, std::pair{"CX", "12"}})
        if (valor(QStringLiteral("select count(*) from unidade where descricao='%1'").arg(QLatin1String(unidade))) == u"0")
            sql(QStringLiteral("insert into unidade (descricao, relacao) values ('%1', %2)").arg(QLatin1String(unidade), QLatin1String(relacao)));
    // The company chooser of a new product answers with the store.
    EscolheEmpresaGancho = [this](const QString&, const QString&, const QString&, const QString&, const QString&) {
        return empresa;
    };
    auto arq = std::make_unique<TEstoqueArquivos>();
    auto& t = arq->tela;
    t.Empresas = QStringList{empresa};
    t.PaginaAtiva = PaginasEstoque::Complementar;
    t.SqlLista = QStringLiteral("select * from estoque order by recno");
    ASSERT_TRUE(AbreSql(arq->Estoque, FormProceda->ZelvarRede, t.SqlLista));
    // Registers one product through the register's own dataset, so its field rules run as they do
    // for typed text; that is why the prices use a decimal comma. The lambda returns a value,
    // which rules out ASSERT inside it, so its checks are EXPECTs.
    auto produto = [&](const QString& codigo, const QString& descricao, const QString& preco, const QString& ncm) {
        arq->Incluir();
        for (const auto& [coluna, texto] : {std::pair{u"codigo", codigo}, std::pair{u"descricao", descricao}, std::pair{u"unidade", QStringLiteral("UN")},
                                           std::pair{u"precovenda", preco}, std::pair{u"ncm", ncm},
                                           std::pair{u"tributaria", QStringLiteral("0102")}})
            EXPECT_TRUE(tenta([&, &coluna = coluna, &texto = texto] { arq->Estoque.campo(QStringView(coluna)).defineTexto(texto); }))
                << respostas.pedidos.value(respostas.pedidos.size() - 1).texto.toStdString();
        // The register writes the row itself and ends the dataset's post silently.
        tenta([&] { arq->Estoque.grava(); });
        // grava() ends silently on success, so the dataset's state is what shows whether the row
        // was written.
        EXPECT_EQ(arq->Estoque.estado(), EstadoConsulta::Navegacao) << mensagens().toStdString();
        // Read back after the save, so codigoA and codigoB hold the code the register kept, even
        // if it differs from the one typed.
        return arq->Estoque.campo(u"codigo").comoTexto();
    };
    codigoA = produto(QStringLiteral("1001"), QStringLiteral("PRODUTO A"), QStringLiteral("10,00"), QStringLiteral("22030000"));
    codigoB = produto(QStringLiteral("1002"), QStringLiteral("PRODUTO B"), QStringLiteral("1,00"), QStringLiteral("22021000"));
    // Stops here if an EXPECT inside `produto` failed, instead of building stock and units on a
    // missing product.
    ASSERT_FALSE(HasFailure());
    // The box of 12 of B, at 5,00, with a code of its own.
    arq->MontaEstoqueUnidade();
    // No field below names the product: the row belongs to B because B was registered last on this
    // same object. Adding another product before this point would change the owner.
    arq->IncluiSatelite(arq->EstUnidade);
    codigoCaixaB = QStringLiteral("7890000000012");
    arq->EstUnidade.campo(u"Unidade").defineTexto(QStringLiteral("CX"));
    arq->EstUnidade.campo(u"qtde").defineReal(12);
    // Twelve loose units of B cost 12 x 1,00 = 12,00 and the box costs 5,00, so a sale's total
    // tells which price was used.
    arq->EstUnidade.campo(u"PrecoVenda").defineReal(5);
    arq->EstUnidade.campo(u"CodigoFornecedor").define(codigoCaixaB);
    tenta([&] { arq->EstUnidade.grava(); });
    ASSERT_EQ(arq->EstUnidade.estado(), EstadoConsulta::Navegacao)
        << respostas.pedidos.value(respostas.pedidos.size() - 1).texto.toStdString();
    // The opening balances come in as the stock routine adds an entry.
    ASSERT_TRUE(AtualizarSaldoEstoque(QString(), empresa, QStringLiteral("codigo"), codigoA, QStringLiteral("10"),
                          QStringLiteral("2"), QString()));
    ASSERT_TRUE(AtualizarSaldoEstoque(QString(), empresa, QStringLiteral("codigo"), codigoB, QStringLiteral("100"),
                          QStringLiteral("2"), QString()));
    // Exact comparison is fine here: whole numbers of this size have an exact double value. These
    // balances are the starting point for a test's stock arithmetic.
    ASSERT_EQ(saldo(codigoA), 10);
    ASSERT_EQ(saldo(codigoB), 100);

    // ---- the customer through the customer register's save --------------------------------------
    {
        Consulta q(&FormProceda->ZelvarRede);
        // The false condition loads no customer but still gives the dataset the table's columns,
        // ready for a new record.
        q.setSql(QStringLiteral("select * from cliente where 1=0"));
        ASSERT_TRUE(q.abre());
        q.anexa();
        q.campo(u"fantasia").define(QStringLiteral("CLIENTE TESTE"));
        q.campo(u"nome").define(QStringLiteral("CLIENTE TESTE"));
        q.campo(u"empresa").define(empresa);
        q.campo(u"ativo").define(QStringLiteral("S"));
        q.campo(u"limitecredito").define(QStringLiteral("0"));
        q.campo(u"uf").define(QStringLiteral("BA"));
        q.campo(u"cidade").define(QStringLiteral("SALVADOR"));
        const ClienteGravado g = GravaCliente(q, {});
        ASSERT_TRUE(g.gravado) << g.erro.toStdString() << g.recusa.mensagem.toStdString();
    }

    // ---- cash: the payment form, its account and result centre -----------------------------------
    sql(QStringLiteral("delete from formapag"));
    sql(QStringLiteral("insert into formapag (descricao,administracao,dias,DebitarLimiteCreditoCliente) values ('DINHEIRO',0,0,'N')"));
    sql(QStringLiteral("delete from conta"));
    sql(QStringLiteral("insert into conta (clienteconta,tipo,ativa,ativavendas) values ('CAIXA','C','S','S')"));
    sql(QStringLiteral("insert into ccustop (descricao,tipox) values ('VENDAS','R')"));
    sql(QStringLiteral("insert into ccustos (descricao,tipox) values ('MERCADORIAS','R')"));

    // ---- the fiscal settings: every address at the stand-in -------------------------------------
    if (valor(QStringLiteral("select count(*) from natureza where codigo='5102'")) == u"0")
        sql(QStringLiteral("insert into natureza (codigo, descricao) values ('5102','VENDA DE MERCADORIA')"));
    // The city's IBGE code and Brazil's country code, as the address tables ship them.
    if (!lojaComoInstalada()) {
        if (valor(QStringLiteral("select count(*) from cidade where cidade='SALVADOR'")) == u"0")
            sql(QStringLiteral("insert into cidade (cidade, uf) values ('SALVADOR', 'BA')"));
        sql(QStringLiteral("update cidade set cidadecodigo='2927408' where cidade='SALVADOR'"));
        if (valor(QStringLiteral("select count(*) from pais where pais='BRASIL'")) == u"0")
            sql(QStringLiteral("insert into pais (pais) values ('BRASIL')"));
        sql(QStringLiteral("update pais set codigo='01058' where pais='BRASIL'"));
    }
    // The schema package where the installation puts it.
    const QString schemas = pasta->caminho(QStringLiteral("Schemas/ve400"));
    // A link cannot be created over an existing path, so whatever stands there is removed first,
    // and the parent folder is made because link() does not create it.
    QDir(schemas).removeRecursively();
    QDir().mkpath(pasta->caminho(QStringLiteral("Schemas")));
    ASSERT_TRUE(QFile::link(QStringLiteral(ZELVAR_SCHEMAS_DIR "/nfe-4.00"), schemas));
    // Started before apontaServicos(), which needs its address, and before the settings, which
    // take its CA file.
    sefaz = std::make_unique<AutoridadeFiscalTeste>();
    ASSERT_TRUE(sefaz->ativo()) << sefaz->erro().toStdString();
    const auto& certs = CertificadosTeste::padrao();
    ASSERT_TRUE(certs.ok) << certs.erro.toStdString();
    fiscal::ConfiguracaoFiscal c;
    c.caminhoCertificado = certs.pfxLegado;
    c.senhaCertificado = certs.senha;
    c.arquivoCa = sefaz->arquivoCa();
    c.ambiente = 1;
    c.tempoLimite = 20;
    c.tentativas = QStringLiteral("1");
    if (!lojaComoInstalada()) c.crt = QStringLiteral("1");
    ASSERT_TRUE(fiscal::GravarConfiguracao(fiscal::TelaFiscal::Nfce, empresa, c));
    apontaServicos();
    ConfigLocal.ImpressoraNotaConsumidor = ImpressoraPdfInterna;
}

// Writes 2 documents x 4 services = 8 keys for BA, all with the same address. Requires a live
// `sefaz`; a test that replaces it must call this again.
void AmbienteVendaBalcao::apontaServicos() {
    ArquivoIni ini(fiscal::ArquivoConfiguracaoFiscal());
    for (const char* doc : {"NFCe", "NFe"})
        for (ServicoNfe s : {ServicoNfe::Status, ServicoNfe::Autorizacao, ServicoNfe::Consulta, ServicoNfe::Evento})
            ini.escreve(QStringLiteral("WebServices"), ChaveEnderecoServico(QString::fromLatin1(doc), QStringLiteral("BA"), 2, s),
                        sefaz->url());
    // The QR code and key addresses are printed, never reached.
    ini.escreve(QStringLiteral("WebServices"), QStringLiteral("NFCe.BA.2.QrCode"), QStringLiteral("http://127.0.0.1:9/qrcode"));
    ini.escreve(QStringLiteral("WebServices"), QStringLiteral("NFCe.BA.2.UrlChave"), QStringLiteral("http://127.0.0.1:9/consulta"));
    ASSERT_TRUE(ini.grava());
    // Done after the file is written, so the next NFC-e connection is not set up from the earlier
    // addresses.
    fiscal::EsqueceConexaoNfce();
}

// Keeps one watcher at a time, and its handler arms the next. With `maximo` 2 and the counter at
// 0, the first preview makes it 1 and arms again, the second makes it 2 and stops. The first
// watcher is armed regardless of `maximo`. The counter is held by pointer, so it must outlive the
// watchers.
void AmbienteVendaBalcao::imprimePrevias(int* contador, int maximo) {
    QuandoModal(
        [this, contador, maximo](QWidget* janela) {
            // The cast needs no null check, because the class name given to QuandoModal already
            // filters the windows.
            auto* p = qobject_cast<TPreImprime*>(janela);
            p->ImprimirPreImpressaoClick();
            p->NomeImpressora->setCurrentText(ImpressoraPdfInterna);
            p->SigaImpressaoClick();
            // Read right after the print, before another one can replace the last file name.
            pdfs << UltimoPdfImpresso();
            p->close();
            // Armed after close(), so the new watcher cannot pick up the preview just handled: it
            // skips windows that are not visible.
            if (++*contador < maximo) imprimePrevias(contador, maximo);
        },
        "TPreImprime");
}

// Requires a signed-in cashier. It returns a pointer, so the checks are EXPECTs followed by an
// explicit return of nullptr, which the caller must test for.
TEstoqueSaida* AmbienteVendaBalcao::abreMovimento() {
    QListWidget* modulos = MenuPrincipal->MenuErp;
    const auto itens = modulos->findItems(QStringLiteral("Estoque"), Qt::MatchExactly);
    EXPECT_EQ(itens.size(), 1);
    if (itens.isEmpty()) return nullptr;
    modulos->setCurrentItem(itens.first());
    auto* frame = qobject_cast<TFrameMenu*>(MenuPrincipal->frameModulo());
    EXPECT_NE(frame, nullptr);
    if (!frame) return nullptr;
    TImageGen* mov = frame->botao(QStringLiteral("Movimento"));
    EXPECT_TRUE(mov && mov->isEnabled());
    if (!mov) return nullptr;
    mov->click();
    // The click gives back no screen, so it is looked up among the top-level windows. The first
    // visible one wins, so a sales screen already open could be returned instead of a new one.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<TEstoqueSaida*>(w); t && t->isVisible()) return t;
    return nullptr;
}

bool AmbienteVendaBalcao::novoCabecalho(TEstoqueSaida* tela) {
    tela->IncluirClick();
    Consulta& v = tela->dados().Venda;
    // Customer and nature are separate events, as on the screen: a silent abort in one must not
    // skip the other.
    tenta([&] { v.campo(u"cliente").defineTexto(QStringLiteral("CLIENTE TESTE")); });
    tenta([&] { v.campo(u"natureza").defineTexto(QStringLiteral("5102")); });
    // There is no explicit save: moving into the item grid is what posts the header, and the state
    // below tells whether that worked.
    entraNaGrade(tela->DbgVendaDetalhe);
    EXPECT_EQ(v.estado(), EstadoConsulta::Navegacao) << mensagens().toStdString();
    return v.estado() == EstadoConsulta::Navegacao;
}

// The handler is armed before the button is clicked because the click blocks until the dialog
// closes. That is also why it can use the locals by reference. `abriu` separates a dialog that did
// not come from one that refused the payment.
bool AmbienteVendaBalcao::paga(TEstoqueSaida* tela, const std::function<void(QWidget*)>& antesDeF8) {
    bool fechou = false, abriu = false;
    QuandoModal([&](QWidget* janela) {
        abriu = true;
        auto* forma = janela->findChild<QComboBox*>(QStringLiteral("CbForma"));
        tecla(janela, Qt::Key_F2);
        // The form is chosen after F2 and before F7, so that F7 works with DINHEIRO already
        // selected.
        if (forma) forma->setCurrentText(QStringLiteral("DINHEIRO"));
        tecla(janela, Qt::Key_F7);
        if (antesDeF8) antesDeF8(janela);
        tecla(janela, Qt::Key_F8);
        // Posted, the dialog closes itself; a refusal leaves it open.
        fechou = !janela->isVisible();
        // A dialog left open would keep BtComoPagarClick() from returning and hang the test.
        if (!fechou) janela->close();
    });
    tela->BtComoPagarClick();
    EXPECT_TRUE(abriu);
    return fechou;
}
