/*
 * Runs MontaEmpresasVisiveis on real tables for several users and compares the results it leaves
 * behind: two company lists, an SQL filter and a scratch table. The cases run one after another on
 * the same database, so they also show that each run replaces what the previous one left.
 */
#include "support/AmbienteEstacao.h"

#include "core/Empresas.h"

TEST_F(AmbienteEstacao, VisibleCompaniesFollowTheUsersListTheActiveFlagAndTheResellerRule) {
    REQUER_SERVIDOR_TESTE();
    ASSERT_TRUE(ligaBanco());
    banco().executa(QStringLiteral("create table empresa (Recno int not null auto_increment primary key, id_empresa int, "
                                   "descricao varchar(15), ativo varchar(1)) engine=InnoDB"));
    // Only 'N' makes a company inactive here; an empty or null flag counts as active. The name
    // with an apostrophe tests the escaping in the filter.
    banco().executa(QStringLiteral("insert into empresa (id_empresa,descricao,ativo) values "
                                   "(1,'Alfa',''),(2,'Beta','S'),(3,'Gama','N'),(4,'Revenda','S'),(5,'D''Ouro',null)"));
    banco().executa(QStringLiteral("create table visiemp (Recno int not null auto_increment primary key, "
                                   "Descricao varchar(15), Apelido varchar(40)) engine=InnoDB"));
    // The second user in the cases has no row here and therefore sees all the active companies.
    banco().executa(QStringLiteral("insert into visiemp (Descricao,Apelido) values ('Beta','ANA'),('Gama','ANA'),"
                                   "('D''Ouro','ANA'),('Gama','CIDA')"));
    // the scratch table as its declaration leaves it (the registry, which
    // would declare a missing one, is not part of this test)
    banco().executa(QStringLiteral("create table tempempresav (Recno int not null auto_increment primary key, "
                                   "Descricao varchar(15), id_empresa int, index Descricao (Descricao)) engine=InnoDB"));
    // The user type is a global, so it is kept and put back after the loop.
    const QString guardaTipo = TipoUsuarioLogado;
    const struct {
        const char* usuario;
        const char* tipo;
        QStringList visiveis;
        const char* filtro;
    } casos[] = {
        {"ANA", "", {"BETA", "D'OURO"}, "(Empresa='Beta' or Empresa='D\\'Ouro')"},
        {"BETO", "", {"ALFA", "BETA", "D'OURO", "REVENDA"},
         "(Empresa='Alfa' or Empresa='Beta' or Empresa='D\\'Ouro' or Empresa='Revenda')"},
        {"ANA", "Revenda", {"REVENDA"}, "(Empresa='Revenda')"},
        // only an inactive company listed: nothing visible, and a filter that
        // still makes valid SQL
        {"CIDA", "", {}, "(1=0)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.usuario) + "/" + c.tipo);
        UsuarioLogado = QString::fromUtf8(c.usuario);
        TipoUsuarioLogado = QString::fromUtf8(c.tipo);
        EXPECT_TRUE(MontaEmpresasVisiveis());
        // The list is in upper case, while the filter keeps the names as stored.
        EXPECT_EQ(Variaveis->EmpresaVisivel, c.visiveis);
        // The same for all users: the active companies, whatever the user may see.
        EXPECT_EQ(Variaveis->EmpresaGrupo,
                  (QStringList{QStringLiteral("ALFA"), QStringLiteral("BETA"), QStringLiteral("D'OURO"),
                               QStringLiteral("REVENDA")}));
        EXPECT_EQ(FiltroEmpresasVisiveis, QString::fromUtf8(c.filtro));
        EXPECT_EQ(consulta(QStringLiteral("select upper(descricao) from tempempresav order by recno")), c.visiveis);
    }
    TipoUsuarioLogado = guardaTipo;
}
