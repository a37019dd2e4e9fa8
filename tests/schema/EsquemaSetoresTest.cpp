// Declarations of the sector modules (restaurant, reconciliation, fuel
// station, union, pet and dental clinics, the smaller sector tables) and of
// the software supplier's back office, run through the registry on new
// databases of the test server: their tables as declared, their first rows
// and fix-ups, and a second run that changes nothing.

#include "support/ImprimeQString.h"
#include "support/EsquemaTeste.h"

#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Progresso.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaServico.h"
#include "schema/MotorTabelas.h"
#include "schema/RegistroTabelas.h"

#include <QRegularExpression>
#include <QSet>
#include <map>

namespace EsquemaSetoresTeste {

std::vector<const DeclaracaoTabela*> Todas() {
    return DeclaracoesDasListas({&DeclaracoesServico()});
}

const DeclaracaoTabela& Declaracao(const QString& chave) { return DeclaracaoEntre(Todas(), chave); }

class EsquemaSetores : public AmbienteBancoEsquema {
protected:
    void SetUp() override {
        AmbienteBancoEsquema::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        RegistroTabelas();
        ReestruturaTabelaGancho = [](const QString& nome) { return ReestruturaTabela(nome); };
        for (Conexao* c : {&proceda->ZelvarRede, &proceda->ZelvarLocal, &proceda->Tmp})
            c->setObservador([this](const QString& sql) {
                static const QRegularExpression ddl(QStringLiteral("^\\s*(create|alter)\\s"),
                                                    QRegularExpression::CaseInsensitiveOption);
                static const QRegularExpression log(QStringLiteral("^\\s*create table (if not exists )?lg\\d"),
                                                    QRegularExpression::CaseInsensitiveOption);
                if (ddl.match(sql).hasMatch() && !log.match(sql).hasMatch()) ddl_ << sql;
            });
    }
    void TearDown() override {
        if (proceda)
            for (Conexao* c : {&proceda->ZelvarRede, &proceda->ZelvarLocal, &proceda->Tmp}) c->setObservador(nullptr);
        ReestruturaTabelaGancho = nullptr;
        AmbienteBancoEsquema::TearDown();
    }

    const BancoTemporario& Banco(const DeclaracaoTabela& d) const {
        return d.tipo == u"tmp" ? *tmp : d.tipo == u"local" ? *local : *rede;
    }
    void RodaTodas() {
        for (const auto* d : Todas()) ASSERT_TRUE(ExecutaDeclaracaoRegistrada(d->chave)) << d->chave.toStdString();
    }
    void Roda(const char* chave) { ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QLatin1String(chave))) << chave; }
    // every column of every row, so that any changed value shows (binary
    // columns by their bytes)
    QStringList Linhas(const BancoTemporario& b, const QString& tabela) const {
        const QStringList colunas = b.consulta(QStringLiteral("select column_name from information_schema.columns where "
                                                              "table_schema='%1' and table_name='%2' order by ordinal_position")
                                                   .arg(b.nome(), tabela.toLower()));
        QStringList partes;
        for (const QString& c : colunas) partes << QStringLiteral("ifnull(hex(`%1`),'<null>')").arg(c);
        return b.consulta(QStringLiteral("select concat_ws('|',%1) from %2 order by recno").arg(partes.join(u','), tabela));
    }
    int Conta(const BancoTemporario& b, const QString& sql) const { return b.consulta(sql).value(0).toInt(); }
    int Linhas(const char* tabela) const { return Conta(*rede, QStringLiteral("select count(*) from ") + QLatin1String(tabela)); }
    bool Existe(const BancoTemporario& b, const QString& tabela) const {
        return !b.consulta(QStringLiteral("select 1 from information_schema.tables where table_schema='%1' and table_name='%2'")
                               .arg(b.nome(), tabela)).isEmpty();
    }
    QString ColunasIndice(const BancoTemporario& b, const QString& tabela, const QString& indice) const {
        return b.consulta(QStringLiteral("select group_concat(lower(column_name) order by seq_in_index) from information_schema.statistics"
                                         " where table_schema='%1' and table_name='%2' and index_name='%3'")
                              .arg(b.nome(), tabela, indice)).value(0);
    }
    QStringList Coluna(const QString& sql) const { return rede->consulta(sql); }

    QStringList ddl_;
};

// ---- every declaration equals the catalogue ---------------------------------------

TEST_F(EsquemaSetores, EveryDeclarationLeavesItsTableAsDeclaredInTheListOfItsDatabase) {
    RodaTodas();
    const QSet<QString> rede_(TabelasRede().begin(), TabelasRede().end()), tmp_(TabelasTmp().begin(), TabelasTmp().end()),
        maquina(TabelasMaquina().begin(), TabelasMaquina().end());
    for (const auto* d : Todas()) {
        SCOPED_TRACE(d->chave.toStdString());
        EXPECT_EQ(DiferencasDeclaracao(Banco(*d).nome(), *d), QStringList());
        ASSERT_NE(BuscaDeclaracao(d->chave), nullptr);
        // the support server's tables are in no list: no pass creates them here
        if (d->chave.startsWith(u"net\\")) {
            EXPECT_FALSE(rede_.contains(d->chave) || rede_.contains(d->tabela.toLower()));
            continue;
        }
        if (d->tipo == u"tmp") EXPECT_TRUE(tmp_.contains(d->chave));
        else if (d->tipo == u"local") EXPECT_TRUE(maquina.contains(QStringLiteral("loc\\") + d->chave));
        else EXPECT_TRUE(rede_.contains(d->chave));
    }
}

TEST_F(EsquemaSetores, ColumnCountsFollowTheCatalogue) {
    RodaTodas();
    const struct {
        const char* chave;
        const char* tabela;
        int colunas;
    } casos[] = {
        {"clicont", "clicont", 67},          {"modulos", "modulos", 16},   {"webcliente", "webcliente", 23},
        {"dskpasta", "dskpasta", 9},         {"manual", "manual", 6},      {"util", "util", 6},
        {"beta", "beta", 8},                 {"net\\requisicao", "requisicao", 8},
        {"net\\atendimento", "atendimento", 15},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.chave);
        const auto& d = Declaracao(QString::fromLatin1(c.chave));
        EXPECT_EQ(d.nomeAtual(), QLatin1String(c.tabela));
        EXPECT_EQ(int(d.colunas.size()), c.colunas);
        EXPECT_EQ(Conta(Banco(d), QStringLiteral("select count(*) from information_schema.columns where table_schema='%1' and "
                                                 "table_name='%2'").arg(Banco(d).nome(), QLatin1String(c.tabela))),
                  c.colunas);
    }
}

TEST_F(EsquemaSetores, IndexesCoverTheirColumns) {
    RodaTodas();
    const struct {
        const char* tabela;
        const char* indice;
        const char* colunas;
    } casos[] = {
        {"clicont", "numcont", "numerocontrato"},
        // the declared column `Pasta` does not exist: the folder's database name
        {"dskpasta", "dskPasta", "mysqlpasta"},
        {"webcontador", "webcontador", "pais,estado"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ColunasIndice(*rede, QLatin1String(c.tabela), QLatin1String(c.indice)), QLatin1String(c.colunas))
            << c.tabela << "." << c.indice;
}

// ---- fix-ups -----------------------------------------------------------------------

TEST_F(EsquemaSetores, ContractWithoutFirstContractDateTakesItsStart) {
    Roda("clicont");
    rede->executa(QStringLiteral("insert into clicont (cliente,inicio,dataprimeirocontrato) values "
                                 "('SEM','2021-03-04',null),('COM','2022-01-01','2019-05-06'),('NADA',null,null)"));
    ddl_.clear();
    Roda("clicont");
    EXPECT_EQ(Coluna(QStringLiteral("select concat(cliente,'=',ifnull(dataprimeirocontrato,'-')) from clicont order by recno")),
              (QStringList{QStringLiteral("SEM=2021-03-04"), QStringLiteral("COM=2019-05-06"), QStringLiteral("NADA=-")}));
    EXPECT_TRUE(ddl_.isEmpty()) << ddl_.join(u'\n').toStdString();
}

// ---- a second pass -------------------------------------------------------------------

TEST_F(EsquemaSetores, SecondRunSendsNoDdlAndChangesNoRow) {
    RodaTodas();
    std::map<QString, QStringList> antes;
    for (const auto* d : Todas()) antes[d->chave] = Linhas(Banco(*d), d->nomeAtual());
    ddl_.clear();
    RodaTodas();
    EXPECT_TRUE(ddl_.isEmpty()) << ddl_.join(u'\n').toStdString();
    for (const auto* d : Todas()) EXPECT_EQ(Linhas(Banco(*d), d->nomeAtual()), antes[d->chave]) << d->chave.toStdString();
}

} // namespace EsquemaSetoresTeste
