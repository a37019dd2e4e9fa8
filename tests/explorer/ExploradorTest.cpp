// The screen explorer over every window the registry knows, on a small
// seeded shop (a company, a customer, a product with stock, an open sale
// with a line, a receivable): each window is opened at 1366×768 and played
// by seeded random sequences of what a person does (explorer/Explorador.h).
//
//   ZELVAR_EXPLORER_SEED=<n>     plays the run of that seed again (the run
//                                prints its seed); "nova" draws a new one
//   ZELVAR_EXPLORER_TELA=<a,b>   only the windows named
//
// What a window still does wrong is listed in explorador-excecoes.txt with
// its reason; the list may only shrink: an exception that no longer happens
// fails the run until it is taken out.

#include "explorer/Explorador.h"

#include "support/AmbienteLogin.h"
#include "support/FilhoMorto.h"
#include "support/TelasParaExame.h"

#include "common/TrocaEmpresa.h"
#include "common/telas/TelasBase.h"
#include "core/Empresas.h"
#include "core/Mensagem.h"
#include "core/Progresso.h"
#include "core/Temporizadores.h"
#include "customers/Clientes.h"
#include "formularios/RegistroFormularios.h"
#include "movement/SaldosEstoque.h"
#include "platform/db/Consulta.h"
#include "platform/ui/RegrasJanelas.h"
#include "products/EstDb.h"
#include "registry/DireitosUsuario.h"
#include "registry/EmpresasGrupo.h"
#include "registry/Vendedores.h"
#include "schema/Catalogos.h"
#include "schema/MaquinaTabelas.h"
#include "shell/TelasAreas.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <malloc.h>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace explorador;

namespace {

// The seed CI plays; a person repeats any other with ZELVAR_EXPLORER_SEED.
constexpr std::uint64_t SementeCI = 547225;
// The walk is split in this many tests, shared by the program's shards.
constexpr int Grupos = 4;

std::uint64_t SementeDaCorrida() {
    static const std::uint64_t semente = [] {
        const QString pedida = qEnvironmentVariable("ZELVAR_EXPLORER_SEED").trimmed();
        if (pedida.isEmpty()) return SementeCI;
        if (pedida == u"nova") return std::uint64_t(QRandomGenerator::system()->bounded(1, 1000000));
        bool ok = false;
        const std::uint64_t n = pedida.toULongLong(&ok);
        return ok ? n : SementeCI;
    }();
    return semente;
}

QStringList TelasPedidas() {
    QStringList r;
    for (const QString& t : qEnvironmentVariable("ZELVAR_EXPLORER_TELA").split(QRegularExpression(QStringLiteral("[,\\s]+")),
                                                                              Qt::SkipEmptyParts))
        r << t;
    return r;
}

// ---- the exceptions ---------------------------------------------------------------------------

struct Excecao {
    QString tela, regra, motivo;
};

// The reason of a fault that does not come on every run begins so.
const QString Intermitente = QStringLiteral("(às vezes)");

std::vector<Excecao> LeExcecoes(QStringList* erros) {
    std::vector<Excecao> r;
    QFile f(QStringLiteral(ZELVAR_SOURCE_DIR "/tests/explorer/explorador-excecoes.txt"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *erros << QStringLiteral("sem tests/explorer/explorador-excecoes.txt");
        return r;
    }
    while (!f.atEnd()) {
        const QString l = QString::fromUtf8(f.readLine()).trimmed();
        if (l.isEmpty() || l.startsWith(u'#')) continue;
        const QStringList partes = l.split(u' ', Qt::SkipEmptyParts);
        if (partes.size() < 3) {
            *erros << QStringLiteral("exceção sem motivo: ") + l;
            continue;
        }
        r.push_back({partes[0], partes[1], partes.mid(2).join(u' ')});
    }
    return r;
}

// The failures no exception covers, and the exceptions of the windows
// walked that did not happen.
struct Confronto {
    QStringList falhas;
    QStringList sobras;
};

Confronto Confronta(const std::vector<Desfecho>& desfechos, const std::vector<Excecao>& excecoes, std::uint64_t semente) {
    Confronto c;
    std::vector<bool> usadas(excecoes.size(), false);
    QStringList andadas;
    for (const Desfecho& d : desfechos) {
        andadas << d.tela;
        for (const Falha& f : d.falhas) {
            bool coberta = false;
            for (size_t i = 0; i < excecoes.size(); ++i)
                if (excecoes[i].tela == d.tela && excecoes[i].regra == f.regra) coberta = usadas[i] = true;
            if (!coberta) c.falhas << DescreveFalha(d, f, semente);
        }
    }
    // A fault that comes only with some timings (a reply of the server or
    // of a timer racing the person) is marked so; it is not required.  The
    // list is that of the seed CI plays: another seed need not reach the same
    // faults, save one found with that seed and marked with it.
    const auto exigida = [&](const Excecao& e) {
        if (e.motivo.startsWith(Intermitente)) return false;
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^\\(semente (\\d+)\\)")).match(e.motivo);
        return m.hasMatch() ? m.captured(1).toULongLong() == semente : semente == SementeCI;
    };
    for (size_t i = 0; i < excecoes.size(); ++i)
        if (!usadas[i] && andadas.contains(excecoes[i].tela) && exigida(excecoes[i]))
            c.sobras << QStringLiteral("exceção que já não acontece: tire-a da lista: ") + excecoes[i].tela + u' ' +
                            excecoes[i].regra;
    return c;
}

// ---- a folder copied for each child -------------------------------------------------------------

bool CopiaPasta(const QString& de, const QString& para) {
    QDir origem(de);
    bool ok = true;
    QDirIterator it(de, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString caminho = it.next();
        const QFileInfo info = it.fileInfo();
        const QString destino = para + u'/' + origem.relativeFilePath(caminho);
        if (info.isSymLink()) ok = QFile::link(info.symLinkTarget(), destino) && ok;
        else if (info.isDir()) ok = QDir().mkpath(destino) && ok;
        else ok = QFile::copy(caminho, destino) && ok;
    }
    return ok;
}

// ---- the databases as seeded ---------------------------------------------------------------------
// Kept beside them, so that each window starts from the same shop whatever
// the windows before it wrote: the tables a walk changed (the server keeps
// when a table was last written) are copied back, the ones it made dropped.
class CopiaDosBancos {
public:
    ~CopiaDosBancos() {
        for (const QString& b : bancos_) try {
                ExecutaNoServidorTeste(QStringLiteral("drop database if exists `%1`").arg(copia(b)));
            } catch (...) {
            }
    }
    void guarda(const QStringList& bancos) {
        bancos_ = bancos;
        for (const QString& b : bancos) {
            ExecutaNoServidorTeste(QStringLiteral("drop database if exists `%1`; create database `%1`").arg(copia(b)));
            QString sql;
            const QStringList tabelas = tabelasDe(b);
            tabelas_.insert(b, tabelas);
            for (const QString& t : tabelas)
                sql += QStringLiteral("create table `%1`.`%3` like `%2`.`%3`; insert into `%1`.`%3` select * from `%2`.`%3`;")
                           .arg(copia(b), b, t);
            if (!sql.isEmpty()) ExecutaNoServidorTeste(Sessao + sql);
            confere(b);
        }
    }
    // The server's clock, before a walk.
    static qint64 agora() { return ConsultaNoServidorTeste(QStringLiteral("select unix_timestamp()")).value(0).toLongLong(); }
    // Every table written, made or dropped since `desde` put back as seeded.
    void restaura(qint64 desde) {
        for (const QString& b : bancos_) {
            const QStringList guardadas = tabelas_.value(b);
            QStringList presentes;
            QString sql;
            for (const QString& linha : ConsultaNoServidorTeste(
                     QStringLiteral("select concat(table_name,'|',ifnull(unix_timestamp(create_time),0),'|',"
                                    "ifnull(unix_timestamp(update_time),0)) from information_schema.tables"
                                    " where table_schema='%1'").arg(b))) {
                const QString t = linha.section(u'|', 0, 0);
                presentes << t;
                const bool mudou = linha.section(u'|', 1, 1).toLongLong() >= desde || linha.section(u'|', 2, 2).toLongLong() >= desde;
                if (!guardadas.contains(t)) sql += QStringLiteral("drop table `%1`.`%2`;").arg(b, t);
                else if (mudou) sql += recria(b, t);
            }
            for (const QString& t : guardadas)
                if (!presentes.contains(t)) sql += recria(b, t);
            if (!sql.isEmpty()) {
                ExecutaNoServidorTeste(Sessao + sql);
                confere(b);
            }
        }
    }

private:
    // The program's own session settings (the widest tables are accepted
    // only so), and a statement batch stops at its first failure without a
    // word: the tables are counted after it.
    static inline const QString Sessao = QStringLiteral("set session innodb_strict_mode=OFF, sql_mode='';");
    void confere(const QString& banco) const {
        const QString conta = QStringLiteral("select count(*) from information_schema.tables where table_schema='%1'");
        const int copiadas = ConsultaNoServidorTeste(conta.arg(copia(banco))).value(0).toInt();
        const int tabelas = ConsultaNoServidorTeste(conta.arg(banco)).value(0).toInt();
        if (copiadas != tabelas || tabelas != tabelas_.value(banco).size())
            throw std::runtime_error(QStringLiteral("cópia de %1 incompleta: %2 de %3 tabelas")
                                         .arg(banco)
                                         .arg(copiadas)
                                         .arg(tabelas)
                                         .toStdString());
    }
    static QString copia(const QString& banco) { return banco + QStringLiteral("_s"); }
    static QStringList tabelasDe(const QString& banco) {
        return ConsultaNoServidorTeste(
            QStringLiteral("select table_name from information_schema.tables where table_schema='%1' and table_type='BASE TABLE'")
                .arg(banco));
    }
    QString recria(const QString& b, const QString& t) const {
        return QStringLiteral("drop table if exists `%1`.`%3`; create table `%1`.`%3` like `%2`.`%3`;"
                              " insert into `%1`.`%3` select * from `%2`.`%3`;")
            .arg(b, copia(b), t);
    }
    QStringList bancos_;
    QHash<QString, QStringList> tabelas_;
};

// ---- the shop ----------------------------------------------------------------------------------

class ExploradorTelas : public AmbienteLogin, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        // Windows asked by name are all walked by the first test.
        if (!TelasPedidas().isEmpty() && GetParam() != 0) GTEST_SKIP() << "ZELVAR_EXPLORER_TELA: no primeiro grupo";
        AmbienteLogin::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        UsuarioLogado = QStringLiteral("ADMIN");
        // The scratch database beside the shared one, named as the program
        // names it ("<shared>tmp"), which some screens reach by that name.
        bancoTmp_ = rede->nome() + QStringLiteral("tmp");
        ExecutaNoServidorTeste(QStringLiteral("drop database if exists `%1`; create database `%1`").arg(bancoTmp_));
        ApontaServidorTeste({&proceda->Tmp, &proceda->TmpRede}, bancoTmp_);
        InstalaTelasBase();
        RegistraTelasDasAreas();
        semeia();
    }
    void TearDown() override {
        copia_.reset();
        if (!bancoTmp_.isEmpty()) try {
                proceda->Tmp.desconecta();
                proceda->TmpRede.desconecta();
                ExecutaNoServidorTeste(QStringLiteral("drop database if exists `%1`").arg(bancoTmp_));
            } catch (...) {
            }
        EscolheEmpresaGancho = nullptr;
        LimpaRegistroFormularios();
        AmbienteLogin::TearDown();
    }

    // The shop, written through the program's own routines: every table a
    // fresh installation makes, a company, a customer, a product with stock,
    // an open sale with a line and a receivable.
    void semeia() {
        // As the start-up does: the workstation's own table names, then every
        // table of a fresh installation.
        ASSERT_TRUE(NomesTabelasMaquina());
        CriaTodasTabelas();
        CriaTabelasLocaisMaquina();
        CriaTabelasTmp();
        ASSERT_TRUE(CriaLog());
        // The company.
        {
            Consulta q(&proceda->ZelvarRede);
            ASSERT_TRUE(AbreSql(q, proceda->ZelvarRede, QStringLiteral("select * from empresa where 1=0")));
            q.anexa();
            q.campo(u"descricao").define(Empresa);
            q.campo(u"razaosocial").define(QStringLiteral("LOJA TESTE LTDA"));
            q.campo(u"fantasia").define(QStringLiteral("LOJA TESTE"));
            q.campo(u"cnpj").define(QStringLiteral("12.345.678/0001-95"));
            q.campo(u"siglaestado").define(QStringLiteral("BA"));
            q.campo(u"cidade").define(QStringLiteral("SALVADOR"));
            QString falha;
            ASSERT_FALSE(GravaEmpresa(q, QString(), proceda->ZelvarRede, &falha).isEmpty()) << falha.toStdString();
        }
        proceda->EmpresaPadrao = Empresa;
        // The shop's owner, signed in, with every right: the whole of each
        // window is in reach.
        {
            QMap<QString, QString> colunas{{QStringLiteral("apelido"), QStringLiteral("ADMIN")},
                                           {QStringLiteral("nome"), QStringLiteral("ADMINISTRADOR")},
                                           {QStringLiteral("tipousuario"), QStringLiteral("SUPERVISOR")}};
            const VendedorGravado v = InsereVendedor(proceda->ZelvarRede, colunas, QStringLiteral("1"));
            ASSERT_TRUE(v.gravado) << v.recusa.toStdString();
            IdUsuarioLogado = QString::number(v.idVendedor);
            TipoUsuarioLogado = QStringLiteral("SUPERVISOR");
            ASSERT_TRUE(RecriaDireitos(QStringLiteral("ADMIN"), IdUsuarioLogado, QStringLiteral("T")));
            CarregaListaDireitos(IdUsuarioLogado);
            ASSERT_GT(proceda->ListaDireitos.size(), 100);
        }
        // The companies the signed-in user sees, as the sign-in lists them.
        ASSERT_TRUE(MontaEmpresasVisiveis());
        ASSERT_TRUE(variaveis->EmpresaVisivel.contains(Empresa)) << variaveis->EmpresaVisivel.join(u',').toStdString();
        EscolheEmpresaGancho = [](const QString&, const QString&, const QString&, const QString&, const QString&) {
            return Empresa;
        };
        // The customer.
        {
            Consulta q(&proceda->ZelvarRede);
            ASSERT_TRUE(AbreSql(q, proceda->ZelvarRede, QStringLiteral("select * from cliente where 1=0")));
            q.anexa();
            q.campo(u"fantasia").define(QStringLiteral("CLIENTE TESTE"));
            q.campo(u"nome").define(QStringLiteral("CLIENTE TESTE DA SILVA"));
            q.campo(u"empresa").define(Empresa);
            q.campo(u"ativo").define(QStringLiteral("S"));
            q.campo(u"uf").define(QStringLiteral("BA"));
            q.campo(u"cidade").define(QStringLiteral("SALVADOR"));
            const ClienteGravado g = GravaCliente(q, {});
            ASSERT_TRUE(g.gravado) << g.erro.toStdString() << g.recusa.mensagem.toStdString();
        }
        // The product, through the product register's insert, and its stock.
        {
            ASSERT_TRUE(ExecutaSql(QStringLiteral("insert into unidade (descricao, relacao) values ('UN', 0)")));
            TEstoqueArquivos arq;
            arq.tela.Empresas = QStringList{Empresa};
            arq.tela.SqlLista = QStringLiteral("select * from estoque order by recno");
            ASSERT_TRUE(AbreSql(arq.Estoque, proceda->ZelvarRede, arq.tela.SqlLista));
            ExecutaSemAborto([&] { arq.Incluir(); });
            const std::pair<const char16_t*, QString> campos[] = {
                {u"codigo", QStringLiteral("1001")}, {u"descricao", QStringLiteral("PRODUTO TESTE")},
                {u"unidade", QStringLiteral("UN")},  {u"precovenda", QStringLiteral("10,00")},
                {u"ncm", QStringLiteral("22030000")}};
            for (const auto& [coluna, texto] : campos)
                ExecutaSemAborto([&, c = coluna, t = texto] { arq.Estoque.campo(QStringView(c)).defineTexto(t); });
            ExecutaSemAborto([&] { arq.Estoque.grava(); });
            ASSERT_EQ(arq.Estoque.estado(), EstadoConsulta::Navegacao) << apresentador.textos().join(u'\n').toStdString();
        }
        ASSERT_EQ(Valor(QStringLiteral("select count(*) from estoque where codigo='1001'")), QStringLiteral("1"))
            << apresentador.textos().join(u'\n').toStdString();
        ASSERT_TRUE(AtualizarSaldoEstoque(QString(), Empresa, QStringLiteral("codigo"), QStringLiteral("1001"),
                                          QStringLiteral("50"), QStringLiteral("2"), QString()));
        ASSERT_EQ(Valor(QStringLiteral("select saldo from estoque where codigo='1001'")).toDouble(), 50);
        // The open sale with its line, and a receivable of the customer.
        ASSERT_TRUE(ExecutaSql(QStringLiteral(
            "insert into venda (empresa, numero, tipo, cliente, data, vendedor, total, maquina)"
            " values ('%1', 'VN-1', '1', 'CLIENTE TESTE', curdate(), 'ADMIN', 20, 'a0')").arg(Empresa)));
        ASSERT_TRUE(ExecutaSql(QStringLiteral(
            "insert into vendadet (empresa, numero, tipo, codigo, descricao, unidade, qtde, precovenda, total, data, maquina)"
            " values ('%1', 'VN-1', '1', '1001', 'PRODUTO TESTE', 'UN', 2, 10, 20, curdate(), 'a0')").arg(Empresa)));
        // Receivable, open ("2"), due in a month.
        ASSERT_TRUE(ExecutaSql(QStringLiteral(
            "insert into recpag (empresa, tipo, cliente, documento, valorprevisto, datadocumento, datavencimento,"
            " historico, maquina) values ('%1', '2', 'CLIENTE TESTE', 'VN-1/1', 20, curdate(),"
            " curdate() + interval 30 day, 'VENDA VN-1', 'a0')").arg(Empresa)));
        copia_ = std::make_unique<CopiaDosBancos>();
        try {
            copia_->guarda({rede->nome(), local->nome(), bancoTmp_});
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
    }

    // Around each child: the program's links let go before (the child makes
    // its own), taken again after, the databases put back as seeded.
    std::vector<Conexao*> conexoes() {
        return {&proceda->ZelvarRede, &proceda->ZelvarLocal, &proceda->Tmp, &proceda->TmpRede, &proceda->ZelvarCaptura,
                &proceda->zCriar, &proceda->ZComparador, &proceda->ConexaoRede, &proceda->ConexaoLocal,
                &proceda->ConexaoOndrel};
    }

    Desfecho anda(const TelaParaExame& tela, const Opcoes& opcoes) {
        std::vector<Conexao*> ligadas;
        qint64 desde = 0;
        QTemporaryDir pastaFilho;
        const QString base = PastaSistema;
        const auto antes = [&] {
            EXPECT_TRUE(pastaFilho.isValid() && CopiaPasta(base, pastaFilho.path()));
            desde = CopiaDosBancos::agora();
            for (Conexao* c : conexoes())
                if (c->conectado()) {
                    ligadas.push_back(c);
                    c->desconecta();
                }
        };
        const auto noFilho = [&] {
            PastaSistema = pastaFilho.path();
            QDir::setCurrent(pastaFilho.path());
            for (Conexao* c : ligadas) (void)c->conecta();
        };
        const auto depois = [&] {
            PastaSistema = base;
            try {
                if (copia_) copia_->restaura(desde);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "a cópia dos bancos não voltou: " << e.what();
            }
            for (Conexao* c : ligadas) EXPECT_TRUE(c->conecta());
        };
        return ExploraEmFilho(tela, opcoes, antes, noFilho, depois);
    }

    static inline const QString Empresa = QStringLiteral("LOJA");
    std::unique_ptr<CopiaDosBancos> copia_;
    QString bancoTmp_;
};

}  // namespace

TEST_P(ExploradorTelas, EveryWindowSurvivesAPerson) {
    const int grupo = GetParam();
    const std::uint64_t semente = SementeDaCorrida();
    const QStringList pedidas = TelasPedidas();
    std::vector<TelaParaExame> telas;
    int indice = 0;
    for (const TelaParaExame& t : TelasParaExame()) {
        const bool minha = indice++ % Grupos == grupo;
        if (pedidas.isEmpty() ? minha : pedidas.contains(t.nome)) telas.push_back(t);
    }
    if (pedidas.isEmpty()) ASSERT_GT(telas.size(), 40u);
    QStringList erros;
    const std::vector<Excecao> excecoes = LeExcecoes(&erros);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
    Opcoes opcoes;
    opcoes.semente = semente;
    // The sanitized build (scripts/explorer-sanitizado) gives each window longer.
    if (const int limite = qEnvironmentVariableIntValue("ZELVAR_EXPLORER_LIMITE"); limite > 0) opcoes.limiteSegundos = limite;
    std::printf("explorador: semente %llu (de novo: ZELVAR_EXPLORER_SEED=%llu)\n", (unsigned long long)semente,
                (unsigned long long)semente);
    std::fflush(stdout);
    QElapsedTimer relogio;
    relogio.start();
    std::vector<Desfecho> desfechos;
    int sequencias = 0, acoes = 0, abertas = 0;
    QStringList notas;
    for (const TelaParaExame& t : telas) {
        desfechos.push_back(anda(t, opcoes));
        const Desfecho& d = desfechos.back();
        sequencias += d.sequencias;
        acoes += d.jogadas;
        abertas += d.abriu ? 1 : 0;
        for (const QString& n : d.notas) notas << d.tela + QStringLiteral(": ") + n;
        if (qEnvironmentVariableIsSet("ZELVAR_EXPLORER_DETALHE"))
            std::printf("  %s: %.1f s, %d sequências, %d ações, %d falhas\n", qPrintable(d.tela), d.segundos, d.sequencias,
                        d.jogadas, int(d.falhas.size()));
        const int detalhe = qEnvironmentVariableIntValue("ZELVAR_EXPLORER_DETALHE");
        if (detalhe > 2 || (detalhe > 1 && !d.falhas.isEmpty()))
            std::printf("    %s\n", qPrintable(d.acoes.join(QStringLiteral("\n    "))));
        if (HasFatalFailure()) return;
    }
    notas.removeDuplicates();
    std::printf("explorador, grupo %d de %d: %d janelas (%d abertas), %d sequências, %d ações, semente %llu, %.0f s\n",
                grupo + 1, Grupos, int(telas.size()), abertas, sequencias, acoes, (unsigned long long)semente,
                relogio.elapsed() / 1000.0);
    for (const QString& n : notas) std::printf("  nota: %s\n", qPrintable(n));
    const Confronto c = Confronta(desfechos, excecoes, semente);
    EXPECT_TRUE(c.falhas.isEmpty()) << c.falhas.size() << " falhas:\n" << c.falhas.join(u'\n').toStdString();
    EXPECT_TRUE(c.sobras.isEmpty()) << c.sobras.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Grupos, ExploradorTelas, ::testing::Range(0, Grupos));

// Every exception names a window of the list, a rule of the explorer and a
// reason.
TEST(ExploradorExcecoes, EveryExceptionNamesAWindowOfTheListAndARule) {
    InstalaTelasBase();
    RegistraTelasDasAreas();
    QStringList nomes;
    for (const TelaParaExame& t : TelasParaExame()) nomes << t.nome;
    LimpaRegistroFormularios();
    InstalaTelasBase();
    const QStringList regras{QStringLiteral("queda"), QStringLiteral("travou"), QStringLiteral("mensagem-sem-fim"),
                             QStringLiteral("sem-saida"), QStringLiteral("modal-fora"),
                             QStringLiteral("progresso-sobre-pergunta"), QStringLiteral("aviso-qt"),
                             QStringLiteral("erro-servidor"), QStringLiteral("excecao"),
                             QStringLiteral("mensagem-em-transacao")};
    QStringList erros;
    for (const Excecao& e : LeExcecoes(&erros)) {
        if (!nomes.contains(e.tela)) erros << QStringLiteral("janela que não existe mais: tire-a da lista: ") + e.tela;
        if (!regras.contains(e.regra)) erros << QStringLiteral("regra desconhecida: ") + e.tela + u' ' + e.regra;
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
}

// The list may only shrink: a failure the list covers passes, one it does
// not fails with its seed and its last actions, and an exception of a window
// walked without that failure fails until it is taken out -- unless it is
// marked as one that comes only with some timings.
TEST(ExploradorExcecoes, TheListCoversItsFailuresAndMayOnlyShrink) {
    Desfecho comFalha;
    comFalha.tela = QStringLiteral("TJanelaA");
    comFalha.acoes = {QStringLiteral("abre TJanelaA"), QStringLiteral("[TJanelaA] Tab em EdNome")};
    comFalha.falhas = {Falha{QStringLiteral("queda"), QStringLiteral("sinal 11")}};
    Desfecho limpa;
    limpa.tela = QStringLiteral("TJanelaB");
    const struct {
        const char* caso;
        std::vector<Excecao> excecoes;
        int falhas, sobras;
        std::uint64_t semente = SementeCI;
    } casos[] = {
        {"coberta", {{QStringLiteral("TJanelaA"), QStringLiteral("queda"), QStringLiteral("motivo")}}, 0, 0},
        {"outra regra", {{QStringLiteral("TJanelaA"), QStringLiteral("travou"), QStringLiteral("motivo")}}, 1, 1},
        {"sem exceção", {}, 1, 0},
        {"já não acontece", {{QStringLiteral("TJanelaA"), QStringLiteral("queda"), QStringLiteral("m")},
                             {QStringLiteral("TJanelaB"), QStringLiteral("queda"), QStringLiteral("m")}}, 0, 1},
        {"janela não andada", {{QStringLiteral("TJanelaA"), QStringLiteral("queda"), QStringLiteral("m")},
                               {QStringLiteral("TJanelaC"), QStringLiteral("queda"), QStringLiteral("m")}}, 0, 0},
        {"às vezes, e não desta vez", {{QStringLiteral("TJanelaA"), QStringLiteral("queda"), QStringLiteral("m")},
                                       {QStringLiteral("TJanelaB"), QStringLiteral("travou"), QStringLiteral("(às vezes) m")}}, 0, 0},
        // The list is that of the CI seed: another seed need not reach its
        // faults, save those found with that seed and marked with it.
        {"outra semente", {{QStringLiteral("TJanelaA"), QStringLiteral("queda"), QStringLiteral("m")},
                           {QStringLiteral("TJanelaB"), QStringLiteral("queda"), QStringLiteral("m")}}, 0, 0, 4242},
        {"achada com esta semente", {{QStringLiteral("TJanelaB"), QStringLiteral("queda"), QStringLiteral("(semente 4242) m")}},
         1, 1, 4242},
        {"achada com outra semente", {{QStringLiteral("TJanelaA"), QStringLiteral("queda"), QStringLiteral("m")},
                                      {QStringLiteral("TJanelaB"), QStringLiteral("queda"), QStringLiteral("(semente 4242) m")}},
         0, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const Confronto r = Confronta({comFalha, limpa}, c.excecoes, c.semente);
        EXPECT_EQ(r.falhas.size(), c.falhas) << r.falhas.join(u'\n').toStdString();
        EXPECT_EQ(r.sobras.size(), c.sobras) << r.sobras.join(u'\n').toStdString();
        for (const QString& f : r.falhas) {
            EXPECT_TRUE(f.contains(QStringLiteral("ZELVAR_EXPLORER_SEED=") + QString::number(c.semente))) << f.toStdString();
            EXPECT_TRUE(f.contains(QStringLiteral("ZELVAR_EXPLORER_TELA=TJanelaA"))) << f.toStdString();
            EXPECT_TRUE(f.contains(QStringLiteral("Tab em EdNome"))) << f.toStdString();
        }
        for (const QString& s : r.sobras) EXPECT_TRUE(s.contains(QStringLiteral("tire-a da lista"))) << s.toStdString();
    }
}

// ---- the explorer on windows made to fail --------------------------------------------------------

namespace {

// A window of a few controls that sets off its fault at the first thing the
// person does there (a key or a click), or at once.
class JanelaDefeituosa : public QWidget {
public:
    explicit JanelaDefeituosa(std::function<void(QWidget*)> defeito, bool jaAoAbrir = false)
        : defeito_(std::move(defeito)) {
        setObjectName(QStringLiteral("JanelaDefeituosa"));
        setWindowTitle(QStringLiteral("Defeituosa"));
        setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QHBoxLayout(this);
        auto* nome = new QLineEdit(this);
        nome->setObjectName(QStringLiteral("EdNome"));
        layout->addWidget(nome);
        auto* gravar = new QPushButton(QStringLiteral("&Gravar"), this);
        gravar->setObjectName(QStringLiteral("BtGravar"));
        layout->addWidget(gravar);
        auto* sair = new QPushButton(QStringLiteral("&Sair"), this);
        sair->setObjectName(QStringLiteral("BtSair"));
        connect(sair, &QPushButton::clicked, this, &QWidget::close);
        layout->addWidget(sair);
        resize(500, 120);
        if (jaAoAbrir) QTimer::singleShot(0, this, [this] { dispara(); });
        else qApp->installEventFilter(this);
    }
    void dispara() {
        if (disparou_) return;
        disparou_ = true;
        qApp->removeEventFilter(this);
        defeito_(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if ((e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress) && o->isWidgetType() &&
            static_cast<QWidget*>(o)->window() == this)
            dispara();
        return false;
    }

private:
    std::function<void(QWidget*)> defeito_;
    bool disparou_ = false;
};

// A dialog nothing leaves: no exit button, Escape and closing refused.
class DialogoSemSaida : public QDialog {
public:
    DialogoSemSaida() {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("Sem saída"));
        new QLineEdit(this);
        resize(300, 100);
    }
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
};

// A window whose controls grow with time: a timer of its own and one of the
// program's each add a button at every tick.  On a loaded machine ("lenta":
// every key takes a while) more ticks come between two actions than on an
// idle one.
class JanelaComRelogios : public QWidget {
public:
    explicit JanelaComRelogios(bool lenta)
        : relogioPrograma_(QStringLiteral("RelogioDaJanela"), 30, [this] { acrescenta(QStringLiteral("BtPrograma")); }) {
        setObjectName(QStringLiteral("JanelaComRelogios"));
        setWindowTitle(QStringLiteral("Relógios"));
        setAttribute(Qt::WA_DeleteOnClose);
        layout_ = new QHBoxLayout(this);
        layout_->addWidget(new QLineEdit(this));
        auto* sair = new QPushButton(QStringLiteral("&Sair"), this);
        sair->setObjectName(QStringLiteral("BtSair"));
        connect(sair, &QPushButton::clicked, this, &QWidget::close);
        layout_->addWidget(sair);
        resize(900, 120);
        auto* relogio = new QTimer(this);
        connect(relogio, &QTimer::timeout, this, [this] { acrescenta(QStringLiteral("BtRelogio")); });
        relogio->start(30);
        relogioPrograma_.setEnabled(true);
        if (lenta) qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) std::this_thread::sleep_for(std::chrono::milliseconds(40));
        return false;
    }

private:
    void acrescenta(const QString& nome) {
        if (botoes_ >= 40) return;
        auto* b = new QPushButton(QString::number(++botoes_), this);
        b->setObjectName(nome + QString::number(botoes_));
        layout_->addWidget(b);
        b->show();
    }
    QHBoxLayout* layout_ = nullptr;
    int botoes_ = 0;
    Temporizador relogioPrograma_;
};

class ExploradorDefeitos : public AmbienteLogin {
protected:
    void SetUp() override {
        AmbienteLogin::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        InstalaTelasBase();
    }
    Desfecho anda(const QString& nome, std::function<QWidget*()> abre, int limite = 60) {
        Opcoes o;
        o.semente = 99;
        o.sequencias = 2;
        o.acoesPorSequencia = 12;
        o.limiteSegundos = limite;
        bool ligada = false;
        return ExploraEmFilho(
            TelaParaExame{nome, std::move(abre)}, o,
            [&] {
                ligada = proceda->ZelvarRede.conectado();
                proceda->ZelvarRede.desconecta();
            },
            [&] { (void)proceda->ZelvarRede.conecta(); },
            [&] {
                if (ligada) EXPECT_TRUE(proceda->ZelvarRede.conecta());
            });
    }
    static QStringList regras(const Desfecho& d) {
        QStringList r;
        for (const Falha& f : d.falhas) r << f.regra;
        r.removeDuplicates();
        return r;
    }
};

}  // namespace

TEST_F(ExploradorDefeitos, EachKindOfFaultFailsItsWindowWithItsRule) {
    const struct {
        const char* regra;
        std::function<QWidget*()> abre;
        int limite;
    } casos[] = {
        {"queda", [] { return new JanelaDefeituosa([](QWidget*) { std::raise(SIGSEGV); }); }, 60},
        {"travou",
         [] {
             return new JanelaDefeituosa([](QWidget*) {
                 for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(100));
             });
         },
         3},
        {"mensagem-sem-fim",
         [] {
             // The field's own check, set off again by the focus the message gives back.
             auto* w = new JanelaDefeituosa([](QWidget*) {});
             struct Recusa : QObject {
                 bool eventFilter(QObject* o, QEvent* e) override {
                     if (e->type() == QEvent::FocusIn) {
                         QTimer::singleShot(0, o, [] { Atencao(QStringLiteral("nome do Cliente não pode ficar em branco !!!")); });
                     }
                     return false;
                 }
             };
             auto* nome = w->findChild<QLineEdit*>(QStringLiteral("EdNome"));
             nome->installEventFilter(new Recusa);
             return w;
         },
         60},
        {"sem-saida",
         [] {
             return new JanelaDefeituosa([](QWidget* j) {
                 auto* d = new DialogoSemSaida;
                 d->setParent(j, Qt::Dialog);
                 d->exec();
             });
         },
         60},
        {"modal-fora",
         [] {
             return new JanelaDefeituosa([](QWidget* j) {
                 auto* d = new QDialog(j);
                 d->setAttribute(Qt::WA_DeleteOnClose);
                 d->setMinimumSize(1600, 300);
                 d->exec();
             });
         },
         60},
        {"progresso-sobre-pergunta",
         [] {
             return new JanelaDefeituosa([](QWidget*) {
                 auto* progresso = new QWidget(nullptr, Qt::Window);
                 progresso->setAttribute(Qt::WA_DeleteOnClose);
                 MarcaJanelaProgresso(progresso);
                 progresso->resize(400, 120);
                 progresso->show();
                 // It comes back over the question once the question is open.
                 auto* relogio = new QTimer(progresso);
                 QObject::connect(relogio, &QTimer::timeout, progresso, [progresso, relogio] {
                     if (QWidget* m = QApplication::activeModalWidget(); m && m->isVisible()) {
                         progresso->move(m->pos());
                         relogio->stop();
                     }
                 });
                 relogio->start(0);
                 (void)Pergunta(QStringLiteral("Deseja continuar?"));
                 progresso->close();
             });
         },
         60},
        {"aviso-qt",
         [] {
             return new JanelaDefeituosa([](QWidget* j) {
                 QObject::connect(j, SIGNAL(sinalQueNaoExiste()), j, SLOT(close()));
             });
         },
         60},
        {"erro-servidor",
         [] {
             return new JanelaDefeituosa(
                 [](QWidget*) {
                     Consulta q(&FormProceda->ZelvarRede);
                     (void)AbreConsulta(q, FormProceda->ZelvarRede, QStringLiteral("select coluna_que_nao_existe from dual"));
                 },
                 true);
         },
         60},
        {"excecao",
         [] { return new JanelaDefeituosa([](QWidget*) { throw std::runtime_error("falha que escapou do tratador"); }); }, 60},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.regra);
        const Desfecho d = anda(QStringLiteral("JanelaDefeituosa"), c.abre, c.limite);
        EXPECT_TRUE(regras(d).contains(QString::fromLatin1(c.regra))) << regras(d).join(u',').toStdString() << "\n"
                                                                       << d.acoes.join(u'\n').toStdString();
        EXPECT_TRUE(d.abriu);
        for (const Falha& f : d.falhas) {
            const QString texto = DescreveFalha(d, f, 99);
            EXPECT_TRUE(texto.contains(QStringLiteral("ZELVAR_EXPLORER_SEED=99"))) << texto.toStdString();
            EXPECT_TRUE(texto.contains(QStringLiteral("últimas ações"))) << texto.toStdString();
        }
        // A crash is told with the frames the child died in (the signal
        // still ends it): the raise and the Qt event delivery around it.
        if (QLatin1String(c.regra) == "queda" && PilhaNasQuedas()) {
            Falha queda;
            for (const Falha& f : d.falhas)
                if (f.regra == u"queda") queda = f;
            const QString texto = DescreveFalha(d, queda, 99);
            EXPECT_TRUE(texto.contains(QStringLiteral("sinal 11"))) << texto.toStdString();
            EXPECT_TRUE(texto.contains(QStringLiteral("pilha do processo da janela"))) << texto.toStdString();
            EXPECT_TRUE(d.pilha.filter(QStringLiteral("libQt6")).size() > 0) << d.pilha.join(u'\n').toStdString();
        }
    }
}

// A sound window is played to the end and left; the same seed plays the
// same actions, another seed others.
TEST_F(ExploradorDefeitos, ASoundWindowPassesAndTheSeedRepeatsItsActions) {
    const auto abre = [] { return new JanelaDefeituosa([](QWidget*) {}); };
    const Desfecho a = anda(QStringLiteral("JanelaSa"), abre);
    EXPECT_TRUE(a.falhas.isEmpty()) << regras(a).join(u',').toStdString() << "\n" << a.acoes.join(u'\n').toStdString();
    EXPECT_TRUE(a.abriu);
    EXPECT_EQ(a.sequencias, 2);
    EXPECT_GE(a.jogadas, 12);
    const Desfecho b = anda(QStringLiteral("JanelaSa"), abre);
    EXPECT_EQ(a.acoes, b.acoes);
    const Desfecho outra = anda(QStringLiteral("OutraJanelaSa"), abre);
    // After the child's preparation and the opening, which name the window.
    EXPECT_NE(a.acoes.mid(2), outra.acoes.mid(2));
}

// A seed plays the same actions whatever the machine's load: the timers a
// window or the program sets never decide what the person finds in front of
// them.
TEST_F(ExploradorDefeitos, TheSeedPlaysTheSameActionsOnALoadedMachine) {
    const Desfecho livre = anda(QStringLiteral("JanelaComRelogios"), [] { return new JanelaComRelogios(false); });
    const Desfecho carregada = anda(QStringLiteral("JanelaComRelogios"), [] { return new JanelaComRelogios(true); });
    EXPECT_TRUE(livre.falhas.isEmpty()) << regras(livre).join(u',').toStdString();
    EXPECT_TRUE(carregada.falhas.isEmpty()) << regras(carregada).join(u',').toStdString();
    EXPECT_GE(livre.jogadas, 12);
    EXPECT_EQ(livre.acoes, carregada.acoes) << "livre:\n"
                                            << livre.acoes.join(u'\n').toStdString() << "\ncarregada:\n"
                                            << carregada.acoes.join(u'\n').toStdString();
}

// A window freed by a modifier's press (the inactivity film closes at any
// key) gets nothing more of the key: QTest sent the key and the releases to
// the freed window, writing into freed memory through the guard each event
// takes, and a child's allocator broke some actions later.  Freed memory is
// scribbled, so that such a send crashes here instead of going unseen.
TEST(ExploradorTeclas, AModifierThatFreesItsWindowSendsNothingMoreToIt) {
    struct SomeNaTecla : QWidget {
        QStringList* recebidas = nullptr;
        void keyPressEvent(QKeyEvent* e) override {
            *recebidas << QKeySequence(e->key()).toString();
            hide();
            // Freed by the events the key's delivery lets run, as a
            // window closed with WA_DeleteOnClose inside a nested loop is.
            QMetaObject::invokeMethod(qApp, [this] { delete this; }, Qt::QueuedConnection);
        }
    };
    for (const Qt::KeyboardModifiers m : {Qt::KeyboardModifiers(Qt::ShiftModifier),
                                          Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier)}) {
        SCOPED_TRACE(int(m));
        QStringList recebidas;
        auto* janela = new SomeNaTecla;
        janela->recebidas = &recebidas;
        janela->setFocusPolicy(Qt::StrongFocus);
        janela->resize(200, 100);
        janela->show();
        QApplication::setActiveWindow(janela);
        janela->setFocus();
        QCoreApplication::processEvents();
        ASSERT_TRUE(janela->windowHandle());
        QPointer<QWidget> guarda(janela);
        mallopt(M_PERTURB, 0x5a);
        TeclaNaJanelaViva(janela->windowHandle(), Qt::Key_Tab, m);
        QCoreApplication::processEvents();
        mallopt(M_PERTURB, 0);
        EXPECT_TRUE(guarda.isNull());
        EXPECT_EQ(recebidas.size(), 1) << recebidas.join(u',').toStdString();
    }
}

// Each window is walked in a child forked from the run: the fork waits until
// the threads of Qt's pool have ended, not only until they have said they are
// done.  A thread still ending when the process forks leaves the child the
// locks it holds (the sanitized allocator's, for one), and the child then
// hangs at its first use of one.  The child reports what it found of a
// thread's end that takes a while.
TEST(ExploradorFilho, TheForkWaitsUntilThePoolsThreadsHaveEnded) {
    static std::atomic<bool> terminou{false};
    struct FimDemorado {
        ~FimDemorado() {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            terminou = true;
        }
    };
    terminou = false;
    QThreadPool::globalInstance()->start([] {
        thread_local FimDemorado fim;
        (void)fim;
    });
    const pid_t filho = BifurcaSemPiscina();
    ASSERT_GE(filho, 0);
    if (filho == 0) ::_exit(terminou ? 0 : 1);
    int estado = 0;
    ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "the child was forked while a pool thread was ending";
}
