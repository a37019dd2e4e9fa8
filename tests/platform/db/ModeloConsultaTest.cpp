// The grid model over a dataset, checked against Qt's own model tester and a
// sorting proxy on the real server: every change must reach views in the
// order Qt's item-model contract asks for.
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/ModeloConsulta.h"
#include "support/BancoTeste.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <gtest/gtest.h>

#include <functional>
#include <malloc.h>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Collects what QAbstractItemModelTester reports (it only warns in this mode,
// so that a failure shows as a test failure with the tester's own text).
class AvisosDoTestador {
public:
    AvisosDoTestador() {
        avisos_.clear();
        anterior_ = qInstallMessageHandler(&AvisosDoTestador::trata);
    }
    ~AvisosDoTestador() { qInstallMessageHandler(anterior_); }
    AvisosDoTestador(const AvisosDoTestador&) = delete;
    AvisosDoTestador& operator=(const AvisosDoTestador&) = delete;
    // What was reported since the last call, one report a line.
    std::string retira() {
        const QString texto = avisos_.join(QLatin1Char('\n'));
        avisos_.clear();
        return texto.toStdString();
    }

private:
    static void trata(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
        if (tipo != QtDebugMsg && qstrcmp(contexto.category, "qt.modeltest") == 0) avisos_ << texto;
        else if (anterior_) anterior_(tipo, contexto, texto);
    }
    static inline QStringList avisos_;
    static inline QtMessageHandler anterior_ = nullptr;
};

class ModeloConsultaTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUER_SERVIDOR_TESTE();
        banco = std::make_unique<BancoTemporario>();
        const auto e = ServidorTeste();
        c = std::make_unique<Conexao>(QStringLiteral("ZelvarRede"));
        c->setHost(e.host);
        c->setPorta(e.port);
        c->setUsuario(e.usuario);
        c->setSenha(e.senha);
        c->setBanco(banco->nome());
        ASSERT_TRUE(c->conecta()) << c->erro().mensagem.toStdString();
        banco->executa(QStringLiteral(
            "create table produto (recno int auto_increment primary key, codigo varchar(20) unique,"
            " nome varchar(60), preco decimal(16,4), data date, ativo char(1)) engine=InnoDB;"
            "insert into produto (codigo, nome, preco, data, ativo) values"
            " ('001', 'Arroz', 12.5, '2024-12-25', 'S'),"
            " ('002', 'Feijão', 8.9, '2024-01-02', 'N'),"
            " ('003', 'Aveia', 1234.5678, null, null),"
            " ('004', 'Café', 0, '2023-06-30', 's')"));
        q = std::make_unique<Consulta>(c.get());
        q->setSql(QStringLiteral("select recno, codigo, nome, preco, data, ativo from produto order by recno"));
        ASSERT_TRUE(q->abre()) << q->erro().mensagem.toStdString();
    }
    QString noBanco(const QString& coluna, const QString& codigo) const {
        return banco->consulta(QStringLiteral("select ifnull(%1, 'NULL') from produto where codigo='%2'")
                                   .arg(coluna, codigo))
            .value(0);
    }
    std::unique_ptr<BancoTemporario> banco;
    std::unique_ptr<Conexao> c;
    std::unique_ptr<Consulta> q;
};

QStringList Coluna(const QAbstractItemModel& m, int coluna, int papel = Qt::DisplayRole) {
    QStringList l;
    for (int r = 0; r < m.rowCount(); ++r) l << m.data(m.index(r, coluna), papel).toString();
    return l;
}

} // namespace

TEST_F(ModeloConsultaTest, EveryChangeReachesViewsInTheItemModelOrder) {
    AvisosDoTestador avisos;
    ModeloConsulta m(q.get());
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&m);
    proxy.setSortRole(Qt::EditRole);
    proxy.sort(1);
    QAbstractItemModelTester testador(&m, QAbstractItemModelTester::FailureReportingMode::Warning);
    QAbstractItemModelTester testadorProxy(&proxy, QAbstractItemModelTester::FailureReportingMode::Warning);
    ASSERT_EQ(avisos.retira(), "");

    Consulta& d = *q;
    const Campo ativo = d.campo(u"ativo");
    d.setFiltro([ativo](Consulta&) {
        return ativo.comoTexto().compare(QStringLiteral("S"), Qt::CaseInsensitive) == 0;
    });
    // what views hear of each change: rows inserted or removed where they
    // were, a reset only when everything changed
    QStringList sinais;
    QObject::connect(&m, &QAbstractItemModel::rowsInserted, [&] { sinais << QStringLiteral("inserted"); });
    QObject::connect(&m, &QAbstractItemModel::rowsRemoved, [&] { sinais << QStringLiteral("removed"); });
    QObject::connect(&m, &QAbstractItemModel::modelReset, [&] { sinais << QStringLiteral("reset"); });
    QObject::connect(&m, &QAbstractItemModel::dataChanged, [&] { sinais << QStringLiteral("changed"); });
    const struct {
        const char* passo;
        std::function<void()> faz;
        int linhas;
        const char* sinais;
    } passos[] = {
        {"append", [&] { d.anexa(); }, 5, "inserted"},
        {"field set on the new row", [&] { d.define(u"codigo", QStringLiteral("005")); }, 5, "changed"},
        {"cancel of the append", [&] { d.cancela(); }, 4, "removed"},
        {"insert before the second row", [&] { d.vaiPara(2); d.insere(); }, 5, "inserted"},
        {"post of the insert",
         [&] { d.define(u"codigo", QStringLiteral("006")); ASSERT_TRUE(d.grava()); }, 5, "changed"},
        {"edit and post",
         [&] { d.primeiro(); d.edita(); d.define(u"nome", QStringLiteral("Arroz agulha")); ASSERT_TRUE(d.grava()); },
         5, "changed"},
        {"cancel of an edit", [&] { d.edita(); d.define(u"nome", QStringLiteral("x")); d.cancela(); }, 5, "changed"},
        {"delete", [&] { d.vaiPara(3); ASSERT_TRUE(d.apaga()); }, 4, "removed"},
        {"delete of the last row", [&] { d.ultimo(); ASSERT_TRUE(d.apaga()); }, 3, "removed"},
        {"filter on", [&] { d.setFiltrado(true); }, 1, "reset"},
        {"append while filtered", [&] { d.anexa(); }, 2, "inserted"},
        {"cancel while filtered", [&] { d.cancela(); }, 1, "removed"},
        {"filter off", [&] { d.setFiltrado(false); }, 3, "reset"},
        {"refresh",
         [&] {
             banco->executa(QStringLiteral("insert into produto (codigo) values ('007')"));
             ASSERT_TRUE(d.atualiza());
         },
         4, "reset"},
        {"controls disabled around an append",
         [&] { d.desabilitaControles(); d.anexa(); d.cancela(); d.anexa(); d.habilitaControles(); }, 5, "reset"},
        {"cancel after the controls", [&] { d.cancela(); }, 4, "removed"},
        {"reopen", [&] { ASSERT_TRUE(d.abre()); }, 4, "reset"},
        {"close", [&] { d.fecha(); }, 0, "reset"},
        {"open again", [&] { ASSERT_TRUE(d.abre()); }, 4, "reset"},
        {"insert into an empty result",
         [&] { d.setSql(QStringLiteral("select * from produto where 1=0")); ASSERT_TRUE(d.abre()); d.insere(); },
         1, "inserted reset"},
        {"delete of the unposted row", [&] { ASSERT_TRUE(d.apaga()); }, 0, "removed"},
    };
    for (const auto& p : passos) {
        SCOPED_TRACE(p.passo);
        sinais.clear();
        p.faz();
        sinais.removeDuplicates();
        sinais.sort();
        EXPECT_EQ(sinais.join(QLatin1Char(' ')).toStdString(), p.sinais);
        EXPECT_EQ(avisos.retira(), "");
        EXPECT_EQ(m.rowCount(), p.linhas);
        EXPECT_EQ(m.rowCount(), d.totalRegistros());
        EXPECT_EQ(proxy.rowCount(), p.linhas);
        // the row a view shows at each position is the dataset's row there
        for (int r = 0; r < m.rowCount(); ++r)
            EXPECT_EQ(m.data(m.index(r, 1)).toString(), d.textoNaLinha(r, 1)) << "row " << r;
    }
}

TEST_F(ModeloConsultaTest, ModelOutlivingItsDatasetBecomesEmpty) {
    AvisosDoTestador avisos;
    auto m = std::make_unique<ModeloConsulta>(q.get());
    QAbstractItemModelTester testador(m.get(), QAbstractItemModelTester::FailureReportingMode::Warning);
    m->setEditavel(true);
    // as on a screen whose member dataset goes before its child grid
    QTableView vista;
    vista.setModel(m.get());
    vista.resize(300, 200);
    vista.show();
    vista.setCurrentIndex(m->index(2, 1));
    QSignalSpy reinicios(m.get(), &QAbstractItemModel::modelReset);
    ASSERT_EQ(m->rowCount(), 4);
    q.reset();
    EXPECT_EQ(reinicios.count(), 1);
    EXPECT_EQ(m->consulta(), nullptr);
    EXPECT_EQ(m->rowCount(), 0);
    EXPECT_EQ(m->columnCount(), 0);
    EXPECT_FALSE(vista.currentIndex().isValid());
    EXPECT_FALSE(vista.grab().isNull());  // paints the empty grid
    EXPECT_FALSE(m->data(m->index(0, 0)).isValid());
    EXPECT_FALSE(m->setData(m->index(0, 1), QStringLiteral("x")));
    m->setColunas({QStringLiteral("codigo")});
    EXPECT_EQ(m->columnCount(), 0);
    EXPECT_EQ(avisos.retira(), "");
    m.reset();  // must not reach back into the dataset that is gone
}

// A screen freezes its grid (its controls disabled while a listing panel is
// up) and is left meanwhile: its close closes the dataset, whose fields go
// with it, while the grid's header still asks its model for titles as the
// window hides.  The model resets before the fields go, whatever the
// controls say; once they are enabled again it shows the dataset as it is.
// Freed memory is scribbled over meanwhile, so that a title read from a
// field that is gone falls over here instead of passing on stale memory.
TEST_F(ModeloConsultaTest, ADatasetClosedBehindAFrozenViewResetsItsModelFirst) {
    AvisosDoTestador avisos;
    const struct {
        const char* caso;
        std::function<void(Consulta&)> muda;
        int colunasDepois;  // fields once the controls are enabled again
    } casos[] = {
        {"closed", [](Consulta& d) { d.fecha(); }, 0},
        {"given another statement",
         [](Consulta& d) {
             d.setSql(QStringLiteral("select codigo from produto"));
             ASSERT_TRUE(d.abre());
         },
         1},
    };
    mallopt(M_PERTURB, 0x5a);
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        q->setSql(QStringLiteral("select recno, codigo, nome, preco, data, ativo from produto order by recno"));
        ASSERT_TRUE(q->abre());
        // every field, and two named ones with their titles
        ModeloConsulta todos(q.get()), nomeados(q.get());
        nomeados.setColunas({QStringLiteral("codigo"), QStringLiteral("nome")});
        nomeados.setTitulo(QStringLiteral("codigo"), QStringLiteral("Código"));
        nomeados.setTitulo(QStringLiteral("nome"), QStringLiteral("Descrição"));
        QAbstractItemModelTester testador(&todos, QAbstractItemModelTester::FailureReportingMode::Warning);
        QTableView vistaTodos, vistaNomeados;
        vistaTodos.setModel(&todos);
        vistaNomeados.setModel(&nomeados);
        for (QTableView* v : {&vistaTodos, &vistaNomeados}) {
            v->resize(400, 200);
            v->show();
        }
        QSignalSpy reinicios(&todos, &QAbstractItemModel::modelAboutToBeReset);
        q->desabilitaControles();
        caso.muda(*q);
        EXPECT_EQ(reinicios.count(), 1);
        // the frozen views paint and hide, asking every title
        for (QTableView* v : {&vistaTodos, &vistaNomeados}) {
            EXPECT_FALSE(v->grab().isNull());
            v->hide();
        }
        QStringList titulos;
        for (int c = 0; c < todos.columnCount(); ++c) titulos << todos.headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(titulos, QStringList());
        titulos.clear();
        for (int c = 0; c < nomeados.columnCount(); ++c) titulos << nomeados.headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(titulos, (QStringList{QStringLiteral("Código"), QStringLiteral("Descrição")}));
        q->habilitaControles();
        EXPECT_EQ(todos.columnCount(), caso.colunasDepois);
        EXPECT_EQ(todos.rowCount(), q->totalRegistros());
        EXPECT_EQ(avisos.retira(), "");
    }
    mallopt(M_PERTURB, 0);
}

TEST_F(ModeloConsultaTest, RecnoRoleAndConstReads) {
    ModeloConsulta m(q.get());
    m.setColunas({QStringLiteral("codigo"), QStringLiteral("nome")});
    const QStringList recnos = banco->consulta(QStringLiteral("select recno from produto order by recno"));
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 2; ++col)
            EXPECT_EQ(m.data(m.index(r, col), ModeloConsulta::PapelRecno).toString(), recnos[r]) << r << "," << col;
    q->anexa();
    EXPECT_FALSE(m.data(m.index(4, 0), ModeloConsulta::PapelRecno).isValid());  // not written yet
    q->define(u"codigo", QStringLiteral("009"));
    ASSERT_TRUE(q->grava());
    EXPECT_EQ(m.data(m.index(4, 0), ModeloConsulta::PapelRecno).toString(), noBanco(QStringLiteral("recno"), "009"));

    // reading through a const dataset
    const Consulta& leitura = *q;
    EXPECT_EQ(leitura.textoNaLinha(2, 3), QStringLiteral("1234,5678"));
    EXPECT_DOUBLE_EQ(leitura.valorNaLinha(2, 3).toDouble(), 1234.5678);
    EXPECT_EQ(leitura.campo(u"codigo").comoTexto(), QStringLiteral("009"));
    EXPECT_EQ(leitura.campo(1).comoTexto(), QStringLiteral("009"));
    EXPECT_FALSE(leitura.campoSeExiste(u"naoha").valido());
    EXPECT_THROW(leitura.campo(u"codigo").define(QStringLiteral("x")), ErroConsulta);  // browsing: no write
}

TEST_F(ModeloConsultaTest, SnFieldsShowAsCheckBoxesAndWriteSOrN) {
    AvisosDoTestador avisos;
    ModeloConsulta m(q.get());
    QAbstractItemModelTester testador(&m, QAbstractItemModelTester::FailureReportingMode::Warning);
    m.setColunas({QStringLiteral("codigo"), QStringLiteral("ativo")});
    m.setCamposMarcacao({QStringLiteral("ATIVO")});
    QStringList estados;
    for (int r = 0; r < 4; ++r) estados << QString::number(m.data(m.index(r, 1), Qt::CheckStateRole).toInt());
    EXPECT_EQ(estados, (QStringList{"2", "0", "0", "2"}));  // S, N, null, lower-case s
    EXPECT_FALSE(m.data(m.index(0, 0), Qt::CheckStateRole).isValid());  // plain column
    EXPECT_FALSE(m.flags(m.index(0, 1)) & Qt::ItemIsUserCheckable);     // read-only grid
    EXPECT_FALSE(m.setData(m.index(1, 1), Qt::Checked, Qt::CheckStateRole));

    m.setEditavel(true);
    EXPECT_TRUE(m.flags(m.index(0, 1)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(m.flags(m.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m.flags(m.index(0, 0)) & Qt::ItemIsEditable);
    QSignalSpy mudou(&m, &QAbstractItemModel::dataChanged);
    const struct { int linha; Qt::CheckState estado; const char* codigo; const char* gravado; } casos[] = {
        {1, Qt::Checked, "002", "S"},
        {0, Qt::Unchecked, "001", "N"},
        {2, Qt::Checked, "003", "S"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.codigo);
        mudou.clear();
        ASSERT_TRUE(m.setData(m.index(k.linha, 1), k.estado, Qt::CheckStateRole)) << m.ultimaFalha().toStdString();
        EXPECT_EQ(noBanco(QStringLiteral("ativo"), k.codigo), QString::fromLatin1(k.gravado));
        EXPECT_EQ(m.data(m.index(k.linha, 1), Qt::CheckStateRole).toInt(), int(k.estado));
        EXPECT_FALSE(mudou.isEmpty());
    }
    EXPECT_EQ(avisos.retira(), "");
}

TEST_F(ModeloConsultaTest, SortingThroughAProxyUsesTypedValues) {
    ModeloConsulta m(q.get());
    m.setColunas({QStringLiteral("codigo"), QStringLiteral("nome"), QStringLiteral("preco"), QStringLiteral("data")});
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&m);
    proxy.setSortRole(Qt::EditRole);
    const struct { int coluna; Qt::SortOrder ordem; QStringList codigos; } casos[] = {
        // as text "1234,5678" would come before "8,9"
        {2, Qt::AscendingOrder, {"004", "002", "001", "003"}},
        {2, Qt::DescendingOrder, {"003", "001", "002", "004"}},
        // as text "02/01/2024" would come before "30/06/2023"; a null date goes last
        {3, Qt::AscendingOrder, {"004", "002", "001", "003"}},
        {1, Qt::AscendingOrder, {"001", "003", "004", "002"}},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.coluna);
        proxy.sort(k.coluna, k.ordem);
        EXPECT_EQ(Coluna(proxy, 0), k.codigos);
    }
    // the proxy follows a change of value and a new row
    proxy.sort(2, Qt::AscendingOrder);
    m.setEditavel(true);
    ASSERT_TRUE(m.setData(m.index(3, 2), QStringLiteral("99999,5")));
    q->anexa();
    q->define(u"codigo", QStringLiteral("005"));
    q->define(u"preco", 1.5);
    ASSERT_TRUE(q->grava());
    EXPECT_EQ(Coluna(proxy, 0), (QStringList{"005", "002", "001", "003", "004"}));
}

TEST_F(ModeloConsultaTest, RefusedEditLeavesTheStoredRow) {
    q->setAoValidar(QStringLiteral("nome"), [](Campo f) {
        if (f.comoTexto().isEmpty()) throw std::runtime_error("Nome em branco");
    });
    ModeloConsulta m(q.get());
    m.setColunas({QStringLiteral("codigo"), QStringLiteral("nome"), QStringLiteral("preco")});
    m.setEditavel(true);
    const struct { const char* caso; int coluna; QVariant valor; const char* falha; } casos[] = {
        {"validate handler refuses", 1, QStringLiteral(""), "Nome em branco"},
        {"typed text is not a number", 2, QStringLiteral("doze"), "doze"},
        {"server refuses (duplicate key)", 0, QStringLiteral("001"), "Duplicate"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        const QString antes = m.data(m.index(1, k.coluna)).toString();
        EXPECT_FALSE(m.setData(m.index(1, k.coluna), k.valor));
        EXPECT_TRUE(m.ultimaFalha().contains(QLatin1String(k.falha))) << m.ultimaFalha().toStdString();
        EXPECT_EQ(q->estado(), EstadoConsulta::Navegacao);
        EXPECT_EQ(m.data(m.index(1, k.coluna)).toString(), antes);
        EXPECT_EQ(banco->consulta(QStringLiteral("select concat_ws('|', codigo, nome, preco) from produto"
                                                 " where recno=2")),
                  QStringList{QStringLiteral("002|Feijão|8.9000")});
    }
    // a before-post handler that throws (a silent abort, say)
    q->eventos().antesGravar = [](Consulta&) { throw 42; };
    EXPECT_FALSE(m.setData(m.index(1, 1), QStringLiteral("Feijão preto")));
    EXPECT_EQ(q->estado(), EstadoConsulta::Navegacao);
    EXPECT_EQ(m.data(m.index(1, 1)).toString(), QStringLiteral("Feijão"));
    q->eventos().antesGravar = nullptr;
    ASSERT_TRUE(m.setData(m.index(1, 1), QStringLiteral("Feijão preto"))) << m.ultimaFalha().toStdString();
    EXPECT_TRUE(m.ultimaFalha().isEmpty());
    EXPECT_EQ(noBanco(QStringLiteral("nome"), "002"), QStringLiteral("Feijão preto"));

    // a row the caller is inserting stays its own: the refused write stays
    // pending, and a later good value posts it
    q->anexa();
    EXPECT_FALSE(m.setData(m.index(4, 0), QStringLiteral("001")));
    EXPECT_EQ(q->estado(), EstadoConsulta::Insercao);
    EXPECT_EQ(m.rowCount(), 5);
    ASSERT_TRUE(m.setData(m.index(4, 0), QStringLiteral("008"))) << m.ultimaFalha().toStdString();
    EXPECT_EQ(banco->consulta(QStringLiteral("select count(*) from produto")).value(0), QStringLiteral("5"));
    EXPECT_EQ(m.data(m.index(4, 0), ModeloConsulta::PapelRecno).toString(), noBanco(QStringLiteral("recno"), "008"));
}

TEST_F(ModeloConsultaTest, NumbersShowTwoDecimalsAndTheThousandsPointWhateverTheLocale) {
    ModeloConsulta m(q.get());
    m.setColunas({QStringLiteral("codigo"), QStringLiteral("preco")});
    // 12,5 is R$ 12,50, not "12,5"; the kept places past the second show when
    // they say something.
    EXPECT_EQ(Coluna(m, 1), (QStringList{"12,50", "8,90", "1.234,5678", "0,00"}));
    const struct { double valor; int casas; const char* texto; } casos[] = {
        {11, 4, "11,00"}, {-1234567.5, 2, "-1.234.567,50"}, {5.5, 4, "5,50"}, {1.235, 3, "1,235"},
        {0.1 + 0.2, 0, "0,30"}, {-0.001, 2, "0,00"},
    };
    for (const auto& k : casos) EXPECT_EQ(TextoNumeroGrade(k.valor, k.casas), QString::fromUtf8(k.texto)) << k.valor;
}
