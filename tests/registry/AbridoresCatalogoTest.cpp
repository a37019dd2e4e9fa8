// The openers' catalogue and the filter pages as data: every rights key they
// use is one the rights catalogue defines (so a supervisor can grant it),
// every dataset they name exists in the data module, and the conditions a
// filter run builds, quoted and in order.

#include "support/ImprimeQString.h"
#include "core/Datas.h"
#include "registry/Abridores.h"
#include "registry/FiltrosTabelas.h"
#include "registry/TabDb.h"
#include "schema/Catalogos.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

QString U(const char* t) { return QString::fromUtf8(t); }

}  // namespace

TEST(CatalogoAbridores, KeysAreGrantableAndDatasetsExist) {
    // Catalogue names are trimmed and lowercased here, but the openers' keys are looked up as they
    // come, so a key with a capital letter counts as missing.
    QSet<QString> direitos;
    for (const QString& linha : CatalogoDireitos())
        if (!linha.trimmed().isEmpty()) direitos.insert(InterpretaLinhaCatalogo(linha, false).nome.trimmed().toLower());
    QStringList faltam;
    for (const QString& k : ChavesAbridores())
        if (!direitos.contains(k)) faltam << k;
    EXPECT_TRUE(faltam.isEmpty()) << faltam.join(u' ').toStdString();

    TTabela modulo;
    QSet<QString> nomes;
    // An opener gets its rows in one of two ways: it names a dataset that must exist in the
    // module, or it leaves the name empty and must yield a select of its own. Names may not
    // repeat.
    for (const DefinicaoAbridor& d : CatalogoAbridores()) {
        EXPECT_FALSE(nomes.contains(d.nome)) << d.nome.toStdString();
        nomes.insert(d.nome);
        if (!d.conjunto.isEmpty()) EXPECT_NE(modulo.conjunto(d.conjunto), nullptr) << d.nome.toStdString();
        else EXPECT_TRUE(SqlAbridor(d).startsWith(U("select "))) << d.nome.toStdString();
    }
    for (const PaginaFiltroTabela& p : PaginasFiltro())
        if (!p.conjunto.isEmpty()) EXPECT_NE(modulo.conjunto(p.conjunto), nullptr) << p.tabela.toStdString();
}

TEST(CatalogoAbridores, KeyFormsAndStatements) {
    // {acao} takes the action as written and {Acao} capitalises its first letter, so Dolar{Acao}
    // with imprimir gives DolarImprimir. A pattern without a placeholder, such as true or false,
    // comes back unchanged whatever the action.
    const struct {
        const char* padrao;
        const char* acao;
        const char* chave;
    } chaves[] = {
        {"estado{acao}", "excluir", "estadoexcluir"},
        {"{acao}unidade", "incluir", "incluirunidade"},
        {"Dolar{Acao}", "imprimir", "DolarImprimir"},
        {"Cpr{Acao}Conta", "excluir", "CprExcluirConta"},
        {"cliente{acao}atividadetipocli", "alterar", "clientealteraratividadetipocli"},
        {"true", "excluir", "true"},
        {"false", "incluir", "false"},
    };
    for (const auto& c : chaves) EXPECT_EQ(ChaveAbridor(U(c.padrao), U(c.acao)), U(c.chave)) << c.padrao;
    EXPECT_EQ(SqlAbridor(*ProcuraAbridor(U("EditarDolar"))), U("select * from dolar order by data desc"));
    EXPECT_EQ(SqlAbridor(*ProcuraAbridor(U("EditarCep"))), U("select * from cep order by cep limit 0,100"));
    // This opener has no statement of its own, so the text is empty.
    EXPECT_EQ(SqlAbridor(*ProcuraAbridor(U("EditarDescConvenio"))), QString());
    EXPECT_EQ(ModoDoAbridor(*ProcuraAbridor(U("EditarEstado")), U("M")), U("M"));
    // The mode asked for is not always the one returned: EditarCidade answers M even when nothing
    // is asked, while EditarPontoOco answers empty even when M is.
    EXPECT_EQ(ModoDoAbridor(*ProcuraAbridor(U("EditarCidade")), QString()), U("M"));
    EXPECT_EQ(ModoDoAbridor(*ProcuraAbridor(U("EditarPontoOco")), U("M")), QString());
}

TEST(FiltrosTabelas, ConditionsAreQuotedJoinedAndSkipEmptyFields) {
    // The expected texts are exact, spaces included. In the O'Brien case the quote gets one
    // backslash and each wildcard two: the server's string parsing takes one away, and the other
    // makes like read % and _ as plain characters. A day filter on a date and time column becomes
    // a half-open range, so 31/01/2024 runs from that midnight up to, but not including,
    // 2024-02-01. Ticking both confirmation boxes selects everything and so adds no condition.
    const struct {
        const char* tabela;
        std::vector<std::pair<const char*, const char*>> valores;
        const char* condicao;
    } casos[] = {
        {"cidade", {}, ""},
        {"cidade", {{"FtCidadeCodigo", "35"}}, " where cidadecodigo like '35%'"},
        {"cidade", {{"FtCidadeDescricao", "O'Brien %_"}}, " where cidade like '%O\\'Brien \\\\%\\\\_%'"},
        {"sindicatocomunicacao", {{"FtComunicacaoNumero", "12"}, {"FtComunicacaoAno", "2024"}},
         " where numero like '12%' and ano like '2024%'"},
        // The code alone, even with the description typed.
        {"codorigfornec", {{"FtCodigoXml", "A1"}, {"FtDescricaoXml", "PARAFUSO"}}, " where codigo like '%A1%'"},
        {"codorigfornec", {{"FtDescricaoXml", "PARAFUSO"}}, " where descricaofornec = 'PARAFUSO'"},
        // A blank or zero day is no date.
        {"sindicatocomunicacao", {{"FtComunicacaoDataInicio", "00/01/2024"}, {"FtComunicacaoDataFim", "  /  /    "}}, ""},
        {"sindicatocomunicacao", {{"FtComunicacaoDataInicio", "05/01/2024"}}, " where data >= '2024-01-05'"},
        {"sindicatodocumento", {{"FtSecretariaConclusao", "31/01/2024"}},
         " where conclusao>='2024-01-31 00:00:00' and conclusao<'2024-02-01 00:00:00'"},
        {"correio", {{"CkConfirmado", "S"}, {"CkPendenteConfirmacao", "S"}}, ""},
        {"correio", {{"CkPendenteConfirmacao", "S"}}, " where quemconfirmou=''"},
        {"correio", {{"CkConfirmado", "S"}, {"CorreioUsuario", "ANA"}}, " where usuario like 'ANA%' and quemconfirmou<>''"},
        {"cursoaudio", {{"FtCursoModulo", "ERP"}, {"FtCursoVisivel", "S"}, {"CkCursoLink", "S"}},
         " where modulo like 'ERP%' and visivel = 'S' and link<>''"},
        {"sindicatoprocesso", {{"FtProcessoTrabalhador", "JOAO"}, {"FtProcessoAndamento", "ARQ"}},
         " where autor like 'JOAO%' and andamento like 'ARQ%'"},
        {"sindicatojuridico", {{"FtJuridicoDataInicio", "01/02/2024 08:30"}}, " where datahora>='2024-02-01 08:30:00'"},
        {"bordero", {{"FtBorderoEmpresa", "LOJA"}, {"FtBorderoFim", "28/02/2024"}},
         " where empresa like 'LOJA%' and datapagamento <= '2024-02-28'"},
        {"assunto", {{"FtAssuntoDescritiva", "nada"}}, ""},
    };
    for (const auto& c : casos) {
        const PaginaFiltroTabela* p = PaginaFiltroDe(U(c.tabela));
        // Stops the test at an unknown table, because the page is dereferenced below.
        ASSERT_NE(p, nullptr) << c.tabela;
        // A hash keeps no order, so the order of the conditions has to come from the page:
        // CorreioUsuario is listed second in its case, yet usuario comes first in the expected
        // text.
        QHash<QString, QString> v;
        for (const auto& [k, t] : c.valores) v.insert(U(k), U(t));
        EXPECT_EQ(MontaCondicaoFiltro(*p, v), U(c.condicao)) << c.tabela;
    }
}

TEST(FiltrosTabelas, StatementShapesAndOrderTexts) {
    // The condition brings its own leading space and the statement already ends in one, hence the
    // double space in the expected texts.
    const QString w = U(" where x like 'a%'");
    EXPECT_EQ(SqlFiltro(*PaginaFiltroDe(U("cidade")), w, U("cidade")), U("select * from cidade  where x like 'a%' order by cidade"));
    // Here a fixed group by takes the place of the requested order.
    EXPECT_EQ(SqlFiltro(*PaginaFiltroDe(U("estoquepreco")), w, U("codigo")),
              U("select * from estoquepreco  where x like 'a%' group by tabelacodigo"));
    // This table gets no order at all, although recno is asked for.
    EXPECT_EQ(SqlFiltro(*PaginaFiltroDe(U("ventroperfil")), w, U("recno")), U("select * from ventroperfil  where x like 'a%'"));
    // The order column is prefixed with the table name, and an empty condition still leaves both
    // spaces.
    EXPECT_EQ(SqlFiltro(*PaginaFiltroDe(U("tabcest")), QString(), U("cest")), U("select * from tabcest  order by tabcest.cest"));
    // Accepted are column names, optionally qualified by a table, each with at most one direction
    // and separated by commas.
    for (const char* boa : {"cidade", "versao desc,modulo", "data desc", "cliente.fantasia"})
        EXPECT_TRUE(OrdemTabelaSegura(U(boa))) << boa;
    // Rejected are the empty text, a semicolon, parentheses and a repeated direction.
    for (const char* ruim : {"", "cidade; drop table x", "(select 1)", "a desc desc"})
        EXPECT_FALSE(OrdemTabelaSegura(U(ruim))) << ruim;
    // An order text that does not pass is dropped whole: the statement keeps its trailing space
    // and has no order by.
    EXPECT_EQ(SqlTabelaOrdenada(U("cidade"), QString(), U("1;x")), U("select * from cidade "));
}
