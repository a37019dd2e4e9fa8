/*
 * Prepares a scratch database, the global settings and a finance module for tests of payables and
 * receivables. Setup creates the tables, seeds a few rows, sets the globals the business code
 * reads and builds the module last, from the shared estado. Tests insert entries by SQL, list them
 * through the module and check the stored columns by SQL again. Derived fixtures add their own
 * tables after this setup has run.
 */
#pragma once
// The finance tables on the test server, the user "ANA" with the rights a
// test gives her, and a finance data module on them.

#include "common/VerificacoesNegocio.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "finance/CprDB.h"
#include "schema/CarregaConfiguracao.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaFinanceiro.h"
#include "schema/EsquemaUsuarios.h"
#include "support/SqlTeste.h"

#include <memory>

// Gives the date as a quoted SQL literal, for instance '2024-03-05' with its quotes, ready to be
// joined into a statement.
inline QString DataSqlTeste(const QDate& d) { return u'\'' + d.toString(QStringLiteral("yyyy-MM-dd")) + u'\''; }

class AmbienteContas : public SqlTeste {
protected:
    // The return after the base call is needed because a skip or a fatal failure inside it ends
    // that function and not this one. Derived fixtures repeat the same check after calling this
    // setup.
    void SetUp() override {
        SqlTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesFinanceiro(), "recpag"));
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesFinanceiro(), "recpageco"));
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesFinanceiro(), "rateio"));
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesUsuarios(), "contador"));
        // Leaves contador with at least one row whether or not its declaration inserts one. The
        // count is compared as text because um() hands back a string.
        if (um(QStringLiteral("select count(*) from contador")) == u"0")
            banco().executa(QStringLiteral("insert into contador (anoatual) values (null)"));
        // These tables hold a cut-down set of columns. A test that needs more adds them with alter
        // table, as the collection fixture does for cliente, vendedor and revenda.
        for (const char* sql : {
                 "create table cliente (recno int not null auto_increment primary key, fantasia varchar(60), nome varchar(60),"
                 " juros double, multa double, diasjuros int, codigo varchar(10), atividade varchar(40), indicacao varchar(40),"
                 " vendedor varchar(40)) engine=InnoDB",
                 "create table fornec (recno int not null auto_increment primary key, fantasia varchar(60)) engine=InnoDB",
                 "create table revenda (recno int not null auto_increment primary key, fantasia varchar(60)) engine=InnoDB",
                 "create table indica (recno int not null auto_increment primary key, indicacao varchar(60)) engine=InnoDB",
                 "create table vendedor (recno int not null auto_increment primary key, nome varchar(60), empresa varchar(15))"
                 " engine=InnoDB",
                 "create table conta (recno int not null auto_increment primary key, ClienteConta varchar(20), ativa char(1))"
                 " engine=InnoDB",
                 "create table formapag (recno int not null auto_increment primary key, Descricao varchar(30),"
                 " Administracao double, ativo char(1)) engine=InnoDB",
                 "create table ccustos (recno int not null auto_increment primary key, Descricao varchar(40), TipoX char(1))"
                 " engine=InnoDB",
                 "create table ccustop (recno int not null auto_increment primary key, Descricao varchar(40), TipoX char(1))"
                 " engine=InnoDB",
                 "create table prisec (recno int not null auto_increment primary key, Principal varchar(40),"
                 " Secundario varchar(40)) engine=InnoDB",
                 "create table cfblob (recno int not null auto_increment primary key, nome varchar(60), status char(1))"
                 " engine=InnoDB",
                 "create table configtavimax (recno int not null auto_increment primary key, LancamentoDefaultP varchar(15),"
                 " LancamentoDefaultR varchar(15), ComissaoLancamento varchar(15), HistoricoDefaultR varchar(40)) engine=InnoDB",
                 "create table marcaa0 (marca varchar(20)) engine=InnoDB",
                 "create table arqdistr (Recno int not null auto_increment primary key, Empresa varchar(15), Tipo varchar(1),"
                 " CustoSecundario varchar(40), CustoPrincipal varchar(40), Historico blob, FormaPagamento varchar(30),"
                 " Documento varchar(20), DataDocumento date, Cliente varchar(60), DaTaVencimento date,"
                 " ValorPrevisto double(14,4), DataPagamento date, ValorReal double(14,4), ClienteConta varchar(20),"
                 " NumeroDocumento varchar(30), TipoLancamento varchar(15), Conciliado varchar(3)) engine=InnoDB",
             })
            banco().executa(QString::fromUtf8(sql));
        // The settings table gets one row, with a blank payable default and nulls in the other
        // columns.
        banco().executa(QStringLiteral("insert into configtavimax (LancamentoDefaultP) values ('')"));
        banco().executa(QStringLiteral(
            "insert into conta (ClienteConta, ativa) values ('CAIXA','S'),('BANCO','S');"));
        banco().executa(QStringLiteral("insert into formapag (Descricao, Administracao) values ('DINHEIRO',0),('CARTAO',3)"));
        banco().executa(QStringLiteral("insert into cliente (fantasia, nome) values ('JOAO','JOAO DA SILVA')"));
        banco().executa(QStringLiteral("insert into fornec (fantasia) values ('ACME')"));
        TabelaMarca = QStringLiteral("marcaa0");
        // Global settings outlive a single test in the process, so they are put back to their
        // defaults here; otherwise a value set by one test would reach the next.
        ConfigGlobal = TConfigGlobal{};
        // The call comes before the copy because hoje is taken from DataHoje. Dates in the tests
        // are counted from hoje, so they follow the server's day and not a fixed one.
        DataServidor();
        hoje = DataHoje;
        proceda().EmpresaPadrao = QStringLiteral("MATRIZ");
        // Starts with no rights at all; a test grants what it needs by calling this again, which
        // replaces the whole list.
        direitos({});
        modulo = std::make_unique<TCprArquivos>(estado);
    }
    void TearDown() override {
        // The module goes before the base teardown, so it is gone by the time the test connection
        // is dealt with there.
        modulo.reset();
        SqlTeste::TearDown();
    }
    // Takes the list by value so that it can be lowered in case and sorted in place. The caller
    // may therefore give keys in any case and order, while the stored list has one form.
    void direitos(QStringList chaves) {
        for (QString& c : chaves) c = c.toLower();
        chaves.sort();
        proceda().ListaDireitos = chaves;
    }
    // Lists the entries of a type as the screen would after choosing it.
    void lista(const QString& tipo, const QString& filtro = QString()) {
        // The three fields must be set before AbrirContas, which lists by them. The type goes into
        // the condition as a bare number, so tipo 2 gives (recpag.tipo=2). The assertion ends this
        // helper only, not the calling test.
        estado.TipoAtual = tipo;
        estado.CondicaoTipo = QStringLiteral("(recpag.tipo=") + tipo + u')';
        estado.CondicaoFiltro = filtro;
        ASSERT_TRUE(modulo->AbrirContas(QStringLiteral("recpag.recno")));
    }
    // An entry written by SQL; returns its recno.
    QString entrada(const QString& tipo, double previsto, const QDate& vencimento, const QString& extra = QString(),
                    const QString& valoresExtra = QString()) {
        // extra continues the column list and valoresExtra the value list, so each must begin with
        // a comma and both must name the same number of items. The entry starts open, with
        // ValorReal 0, and belongs to customer JOAO and account CAIXA.
        banco().executa(QStringLiteral("insert into recpag (Empresa, Tipo, Cliente, Documento, DataDocumento, DaTaVencimento,"
                                       " ValorPrevisto, ValorReal, Conciliado, TipoLancamento, ClienteConta") +
                        extra + QStringLiteral(") values ('MATRIZ','") + tipo + QStringLiteral("','JOAO','D1','") +
                        hoje.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("','") +
                        vencimento.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("',") + QString::number(previsto) +
                        QStringLiteral(",0,'NÃO','NORMAL','CAIXA'") + valoresExtra + u')');
        // The highest recno is the row just written because the column is auto-increment and a
        // test inserts from a single connection here.
        return um(QStringLiteral("select max(recno) from recpag"));
    }
    bool vaiPara(const QString& recno) { return modulo->RecPag.localiza(QStringLiteral("recno"), recno); }
    QString coluna(const QString& recno, const QString& col) {
        return um(QStringLiteral("select ") + col + QStringLiteral(" from recpag where recno=") + recno);
    }
    // Sets the field from text, as typing would, on the module's current row; call vaiPara() or
    // lista() first to choose that row.
    void digita(const char* campo, const QString& texto) {
        modulo->RecPag.campo(QString::fromUtf8(campo)).defineTexto(texto);
    }

    // Declared before modulo, which is built from it, so it is destroyed after modulo. lista()
    // changes it once the module exists.
    EstadoContas estado;
    std::unique_ptr<TCprArquivos> modulo;
    QDate hoje;
};
