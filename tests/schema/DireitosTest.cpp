// The rights check of a user against the rights catalogue, the first access,
// the move of the earlier rights text, and the rights test answering from the
// list loaded at login.

#include "AmbienteConfig.h"

#include "core/Direitos.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"

#include <QSet>

namespace {

QSet<QString> ChavesDistintas(const QStringList& catalogo) {
    QSet<QString> chaves;
    for (const QString& l : catalogo)
        if (!l.trimmed().isEmpty()) chaves.insert(InterpretaLinhaCatalogo(l, false).nome.toLower());
    return chaves;
}

// The check as a plain loop of one look-up per catalogue line, the way it
// would be written without care for the number of statements; the result of
// the real check must be the same.
void VerificaLinhaALinha(Conexao& c, const QString& tabela, const QString& id, const QStringList& catalogo,
                         const QString& data) {
    ASSERT_TRUE(c.executa(QStringLiteral("update %1 set testado=null where id_vendedor=%2").arg(tabela, id)));
    for (const QString& texto : catalogo) {
        if (texto.trimmed().isEmpty()) continue;
        const LinhaCatalogo l = InterpretaLinhaCatalogo(texto, false);
        Consulta q(&c);
        q.setSql(QStringLiteral("select recno from %1 where id_vendedor=%2 and nome=%3 order by recno limit 1")
                     .arg(tabela, id, CitaTextoSql(l.nome)));
        ASSERT_TRUE(q.abre());
        QString recno;
        if (q.vazio()) {
            ASSERT_TRUE(c.executa(QStringLiteral("insert into %1 (id_vendedor,nome,status) values (%2,%3,%4)")
                                      .arg(tabela, id, CitaTextoSql(l.nome), CitaTextoSql(l.status))));
            recno = QString::number(c.ultimoIdInserido());
        } else {
            recno = q.campo(0).comoTextoSql();
        }
        ASSERT_TRUE(c.executa(QStringLiteral("update %1 set principal=%2,secundario=%3,terciario=%4,quaternario=%5,"
                                             "mobile=%6,data=%7,testado='S' where recno=%8")
                                  .arg(tabela, CitaTextoSql(l.principal), CitaTextoSql(l.secundario),
                                       CitaTextoSql(l.terciario), CitaTextoSql(l.quaternario), CitaTextoSql(l.mobile),
                                       CitaTextoSql(data), recno)));
    }
    ASSERT_TRUE(c.executa(QStringLiteral("delete from %1 where id_vendedor=%2 and testado is null").arg(tabela, id)));
    ASSERT_TRUE(c.executa(QStringLiteral("update %1 set id_cfblob=recno where id_vendedor=%2").arg(tabela, id)));
}

class DireitosCatalogo : public AmbienteConfig {
protected:
    void SetUp() override {
        AmbienteConfig::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Declara("vensenblob");
    }
    // The rows of a table as comparable texts (numbers aside: new rows may
    // get other recnos).
    QStringList Linhas(const QString& tabela) const {
        return rede->consulta(QStringLiteral(
            "select concat_ws('|',id_vendedor,nome,status,principal,secundario,terciario,quaternario,mobile,data,"
            "testado,id_cfblob=recno) from %1 order by id_vendedor,nome,status").arg(tabela));
    }
    // A user with earlier rows: a duplicate key in another letter case, a key
    // moved to another screen, a key the catalogue no longer has; and a
    // second user who is not checked.
    void Semeia(const QString& tabela) const {
        rede->executa(QStringLiteral(
            "insert into %1 (id_vendedor,nome,status,principal,secundario,data,testado) values "
            "(7,'vercustos','F','Estoque','Velha','2017-01-01','S'),"
            "(7,'VERCUSTOS','T','Estoque','','2017-01-01','S'),"
            "(7,'vendaincluir','T','Estoque','Tela antiga','2017-01-01',null),"
            "(7,'direitoquesaiu','T','Antigo','','2017-01-01','S'),"
            "(8,'direitoquesaiu','T','Antigo','','2017-01-01','S')").arg(tabela));
    }
};

TEST_F(DireitosCatalogo, NewUserGetsOneRowPerDistinctKeyWithTheCatalogueDefaults) {
    EXPECT_TRUE(VerificaDireitosNovos(QStringLiteral("7")));
    EXPECT_EQ(Rede(QStringLiteral("select count(*) from vensenblob where id_vendedor=7")).toInt(),
              ChavesDistintas(proceda->SenhaBase).size());
    EXPECT_EQ(Rede(QStringLiteral("select count(*) from vensenblob where id_vendedor=7 and (id_cfblob<>recno or "
                                  "id_cfblob is null or testado<>'S' or data<>'2026-12-12')")),
              QStringLiteral("0"));
    struct Caso {
        const char *nome, *status, *mobile, *secundario;
    };
    const Caso casos[] = {
        {"vidabaixareceberdesconto", "F", "", "Vida do Cliente"},
        {"dedizedemitirpreconta", "T", "GM", "Atendimento"},
        {"vendaincluir", "[", "VM", "Movimento"},  // no default: grants nothing
        {"estreferenciaver", "T", "", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',status,mobile,secundario) from vensenblob where "
                                      "id_vendedor=7 and nome='%1'").arg(QString::fromLatin1(c.nome))),
                  QStringLiteral("%1|%2|%3").arg(QString::fromLatin1(c.status), QString::fromLatin1(c.mobile),
                                                 QString::fromUtf8(c.secundario)))
            << c.nome;
}

// The customer register's rights as its catalogue entries default them: a
// new user gets those defaults, a user who already holds the right keeps
// what was chosen for him.
TEST_F(DireitosCatalogo, CustomerRegisterRightsTakeTheirCatalogueDefaultsAndKeptRowsStay) {
    rede->executa(QStringLiteral("insert into vensenblob (id_vendedor,nome,status,data) values "
                                 "(8,'cliveroutrovendedor','F','2017-01-01'),(8,'clientenuvemremover','T','2017-01-01')"));
    EXPECT_TRUE(VerificaDireitosNovos(QStringLiteral("7")));
    EXPECT_TRUE(VerificaDireitosNovos(QStringLiteral("8")));
    const struct {
        const char *nome, *novo, *antigo;  // "[": no default, which grants nothing
    } casos[] = {
        {"cliveroutrovendedor", "T", "F"}, {"clientenuvemenviar", "F", "F"}, {"clientenuvemremover", "F", "T"},
        {"clientenuvemtrazer", "[", "["},  {"clientenuvemver", "[", "["},    {"petanimalexcluir", "[", "["},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Rede(QStringLiteral("select group_concat(status order by id_vendedor separator '|') from vensenblob "
                                      "where nome='%1'").arg(QLatin1String(c.nome))),
                  QStringLiteral("%1|%2").arg(QLatin1String(c.novo), QLatin1String(c.antigo)));
    }
    proceda->ListaDireitos.clear();
    CarregaListaDireitos(QStringLiteral("7"));
    EXPECT_TRUE(TemDireito(QStringLiteral("cliveroutrovendedor")));
    EXPECT_FALSE(TemDireito(QStringLiteral("clientenuvemremover")));
}

TEST_F(DireitosCatalogo, ResultEqualsTheLineByLineCheck) {
    rede->executa(QStringLiteral("create table vensenref like vensenblob"));
    Semeia(QStringLiteral("vensenblob"));
    Semeia(QStringLiteral("vensenref"));
    QStringList catalogo = proceda->SenhaBase;
    catalogo.insert(3, QStringLiteral("[Estoque]<Nova Tela>(Venda)|Incluir!{vendaincluir}#F    &VM"));  // listed twice
    catalogo << QStringLiteral("   ") << QStringLiteral("[Todos]<Geral>(Nova função){direitonovo}#F");
    proceda->SenhaBase = catalogo;

    EXPECT_TRUE(VerificaDireitosNovos(QStringLiteral("7")));
    VerificaLinhaALinha(proceda->ZelvarRede, QStringLiteral("vensenref"), QStringLiteral("7"), catalogo,
                        QStringLiteral("2026-12-12"));
    EXPECT_EQ(Linhas(QStringLiteral("vensenblob")), Linhas(QStringLiteral("vensenref")));

    // What that means, spelled out.
    EXPECT_EQ(Rede(QStringLiteral("select group_concat(status) from vensenblob where id_vendedor=7 and nome='vercustos'")),
              QStringLiteral("F"));  // one row, the first, keeps its status
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',status,secundario) from vensenblob where id_vendedor=7 and "
                                  "nome='vendaincluir'")),
              QStringLiteral("T|Movimento"));  // status kept; the last line of the key gives the screen
    EXPECT_EQ(Rede(QStringLiteral("select status from vensenblob where id_vendedor=7 and nome='direitonovo'")),
              QStringLiteral("F"));
    EXPECT_EQ(Rede(QStringLiteral("select count(*) from vensenblob where nome='direitoquesaiu'")),
              QStringLiteral("1"));  // gone for the checked user only
}

TEST_F(DireitosCatalogo, StatementCountDoesNotGrowWithTheCatalogue) {
    const QStringList pequeno = {QStringLiteral("[Todos]<Geral>(Ver){um}#T"), QStringLiteral("[Todos]<Geral>(Ver){dois}")};
    struct Caso {
        QStringList catalogo;
        const char* usuario;
    };
    const Caso casos[] = {{pequeno, "7"}, {CatalogoDireitos(), "8"}};
    QList<int> primeira, segunda;
    for (const Caso& c : casos) {
        proceda->SenhaBase = c.catalogo;
        {
            ContaComandos conta({&proceda->ZelvarRede});
            EXPECT_TRUE(VerificaDireitosNovos(QString::fromLatin1(c.usuario)));
            primeira << conta.total();
        }
        ContaComandos conta({&proceda->ZelvarRede});
        EXPECT_TRUE(VerificaDireitosNovos(QString::fromLatin1(c.usuario)));
        segunda << conta.total();
    }
    EXPECT_EQ(primeira[0], primeira[1]);
    EXPECT_LE(primeira[1], 3);  // read, write the rows, number the new ones
    EXPECT_EQ(segunda, (QList<int>{1, 1}));  // nothing changed: the read alone
}

TEST_F(DireitosCatalogo, FirstAccessAndEarlierRightsText) {
    Declara("vendedor");
    rede->executa(QStringLiteral("delete from vendedor"));
    rede->executa(QStringLiteral("insert into vendedor (id_vendedor,apelido,direitos) values (7,'MARIA',"
                                 "'[Estoque]<Movimento>(Venda){vendaver}[T]\\n\\n[Estoque]<Movimento>(Venda){vendaexcluir}[F]')"));
    EXPECT_TRUE(TransfereDireitoAntigo(QStringLiteral("7")));
    EXPECT_EQ(rede->consulta(QStringLiteral("select concat(nome,'=',status) from vensenblob where id_vendedor=7 order by nome")),
              (QStringList{QStringLiteral("vendaexcluir=F"), QStringLiteral("vendaver=T")}));

    {
        ContaComandos conta({&proceda->ZelvarRede});
        CriarPrimeiroDireito(QStringLiteral("MARIA"), QStringLiteral("T"));
        EXPECT_LE(conta.total(), 4);
    }
    EXPECT_EQ(Rede(QStringLiteral("select count(*) from vensenblob where id_vendedor=7")).toInt(),
              ChavesDistintas(proceda->SenhaBase).size());
    // Rows already there keep their status; the new ones all get the given one.
    EXPECT_EQ(Rede(QStringLiteral("select status from vensenblob where id_vendedor=7 and nome='vendaexcluir'")),
              QStringLiteral("F"));
    EXPECT_EQ(Rede(QStringLiteral("select count(*) from vensenblob where id_vendedor=7 and status<>'T'")),
              QStringLiteral("1"));
    EXPECT_EQ(Rede(QStringLiteral("select count(*) from vensenblob where id_cfblob is null or id_cfblob<>recno")),
              QStringLiteral("0"));
}

TEST_F(DireitosCatalogo, RightsTestAnswersFromTheLoadedList) {
    EXPECT_TRUE(VerificaDireitosNovos(QStringLiteral("7")));
    CarregaListaDireitos(QStringLiteral("7"));
    EXPECT_TRUE(TemDireito(QStringLiteral("DedizedEmitirPreConta")));
    EXPECT_FALSE(TemDireito(QStringLiteral("vidabaixareceberdesconto")));
    EXPECT_TRUE(apresentador.textos().isEmpty());
    EXPECT_FALSE(TemDireito(QStringLiteral("vendaincluir"), true));
    ASSERT_EQ(apresentador.textos().size(), 1);
    EXPECT_EQ(apresentador.textos().first(),
              QStringLiteral("MARIA você não tem direito a usar essa função, consulte o administrador de direitos do "
                             "sistema."));
}

} // namespace
