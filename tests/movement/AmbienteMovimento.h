/*
 * Builds the tables and the process-wide settings that the movement routines read, so a test need
 * only insert its own rows. SetUp creates the tables first and then assigns the settings anew for
 * each test, which undoes what a test before it changed there. The helpers write and read through
 * the same connection, banco(), and the supervisor hook turns requests for release into a list
 * that a test can inspect. A derived fixture calls this SetUp first and puts its own tables and
 * values on top.
 */
#pragma once
// A database with the movement, product, finance and fiscal tables as the
// program declares them, one company "LOJA" in the workstation's group list,
// the user "ANA" with the rights the movement rules ask for.
#include "common/VerificacoesNegocio.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "platform/db/Conexao.h"
#include "schema/CarregaConfiguracao.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaClientes.h"
#include "schema/EsquemaFinanceiro.h"
#include "schema/EsquemaFiscal.h"
#include "schema/EsquemaGrades.h"
#include "schema/EsquemaMovimento.h"
#include "schema/EsquemaProducao.h"
#include "schema/EsquemaProdutos.h"
#include "schema/EsquemaUsuarios.h"
#include "support/SqlTeste.h"

#include <QDate>

class AmbienteMovimento : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // A return in the base SetUp leaves only that function, so this one has to ask whether it
        // may go on. Derived fixtures repeat the check for the same reason.
        if (IsSkipped() || HasFatalFailure()) return;
        for (const auto& [lista, chave] : std::initializer_list<std::pair<const std::vector<DeclaracaoTabela>*, const char*>>{
                 {&DeclaracoesMovimento(), "venda"}, {&DeclaracoesMovimento(), "vendadet"},
                 {&DeclaracoesMovimento(), "os"}, {&DeclaracoesMovimento(), "osdet"},
                 {&DeclaracoesProdutos(), "estoque"}, {&DeclaracoesFinanceiro(), "recpag"},
                 {&DeclaracoesFinanceiro(), "caixa"}, {&DeclaracoesFiscal(), "danfe"},
                 {&DeclaracoesClientes(), "cliente"}, {&DeclaracoesGrades(), "grademovimento"},
                 {&DeclaracoesProducao(), "produtos"}, {&DeclaracoesProducao(), "kitprima"},
                 {&DeclaracoesUsuarios(), "contador"}})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(*lista, chave))) << chave;
        sql(QStringLiteral("create table ") + TabelaTempEmpresaV +
            QStringLiteral(" (recno int not null auto_increment primary key, Descricao varchar(60), id_empresa int)"));
        sql(QStringLiteral("insert into ") + TabelaTempEmpresaV + QStringLiteral(" (Descricao, id_empresa) values ('LOJA', 7)"));
        proceda().EmpresaPadrao = QStringLiteral("LOJA");
        proceda().ListaDireitos = QStringList{QStringLiteral("vendaalteralivre"), QStringLiteral("vendaexcluir")};
        ConfigGlobal.TiposSomaEstoque = TiposSomaEstoquePadrao;
        ConfigGlobal.TiposBaixaEstoque = TiposBaixaEstoquePadrao;
        ConfigGlobal.TiposSemEstoque = TiposSemEstoquePadrao;
        NumeroMaquina = QStringLiteral("a3");
        // Stands in for the supervisor: each request is kept as "title|key" and answered with
        // liberar_. A test that wants a refusal sets liberar_ to false before the call.
        LiberacaoSupervisorGancho = [this](const PedidoLiberacao& p) {
            liberacoes_ << p.titulo + u'|' + p.chave;
            return liberar_;
        };
        DataHoje = QDate::currentDate();
    }

    QStringList liberacoes_;
    bool liberar_ = true;

    // Gives the first value of the result. No row gives an empty string and no failure, so a wrong
    // filter shows up only in the comparison.
    QString valor(const QString& sql) { return banco().consulta(sql).value(0); }
    void sql(const QString& s) { banco().executa(s); }
    QString produto(const QString& codigo, double saldo, const QString& tipo = QStringLiteral("Produto"),
                    const QString& empresa = QStringLiteral("LOJA")) {
        sql(QStringLiteral("insert into estoque (empresa,codigo,descricao,saldo,tipoproduto) values ('%1','%2','P %2',%3,'%4')")
                .arg(empresa, codigo, QString::number(saldo), tipo));
        return valor(QStringLiteral("select recno from estoque where codigo='%1' and empresa='%2'").arg(codigo, empresa));
    }
    // Filters by code alone, not by company, and gives 0 for a product that does not exist.
    double saldo(const QString& codigo) {
        return valor(QStringLiteral("select saldo from estoque where codigo='%1'").arg(codigo)).toDouble();
    }
    QString yy() const { return QDate::currentDate().toString(QStringLiteral("yy")); }
};
