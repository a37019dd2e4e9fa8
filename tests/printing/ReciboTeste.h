/*
 * Gives each receipt test the same starting point: SetUp creates the tables, sets the global
 * texts, clock and settings, and writes a sale with two items. A test then adjusts the rows
 * through venda, item and balcao and hands doc() to the receipt function it checks. The company
 * LOJA and the number VN-00000001/24 are written out both in the SQL and in doc(), so they must
 * change together or the receipts find no sale.
 */
#pragma once
// A counter sale written to the test database, with the workstation's two
// tables and the company texts the text receipts print.

#include "core/Globais.h"
#include "core/Proceda.h"
#include "platform/db/Citacao.h"
#include "printing/RecibosTermicos.h"
#include "schema/CarregaConfigLocal.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaClientes.h"
#include "schema/EsquemaFinanceiro.h"
#include "schema/EsquemaMovimento.h"
#include "support/SqlTeste.h"
#include "TabelasCaixa.h"

class RecibosTeste : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // Without a prepared database the statements below have nothing to run on. The return
        // leaves this function only, so a derived SetUp has to ask again.
        if (!preparado()) return;
        for (const char* t : {"venda", "vendadet"})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesMovimento(), t)));
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesClientes(), "cliente")));
        for (const char* t : {"recpag", "formapag"})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesFinanceiro(), t)));
        CriaTabelasCaixa(banco(), 0);
        proceda().NomeEmpresa = QStringLiteral("LOJA DO CENTRO LTDA");
        proceda().EnderecoEmpresa1 = QStringLiteral("Rua das Flores, 100 - Centro");
        proceda().EnderecoEmpresa2 = QStringLiteral("Salvador - BA  Fone (71) 3333-4444");
        proceda().Moeda = QStringLiteral("R$");
        proceda().Decimais = QStringLiteral("2");
        // A fixed date and time keep the printed bytes equal to the golden files on any day.
        DataAtual = QStringLiteral("10/03/2024");
        HoraAtual = QStringLiteral("14:35");
        // The settings are global and tests change them, so each test starts from the defaults.
        ConfigLocal = TConfigLocal{};
        // The total matches the two items: 45 + 8.90 = 53.90.
        venda(QStringLiteral("JOSE DA SILVA"), 53.90, 0);
        item(QStringLiteral("2"), QStringLiteral("0001"), QStringLiteral("ARROZ TIPO 1 PACOTE 5KG"), 22.5, 0, 45);
        item(QStringLiteral("1"), QStringLiteral("0002"), QStringLiteral("FEIJÃO CARIOCA 1KG"), 8.9, 0, 8.9);
    }

    // Replaces the sale header and leaves the items alone, so a test can call it again just to
    // change the totals. The total is net of the discount.
    void venda(const QString& cliente, double total, double desconto) {
        banco().executa(QStringLiteral("delete from venda"));
        banco().executa(QStringLiteral("insert into venda (empresa,numero,cliente,vendedor,total,descontototal) values "
                                       "('LOJA','VN-00000001/24',") + Aspas(cliente) +
                        QStringLiteral(",'MARIA JOSÉ',%1,%2)").arg(QString::number(total, 'f', 4), QString::number(desconto, 'f', 4)));
    }
    // Adds a line to those already there and does not touch the sale's total. The quantity goes
    // into the SQL unquoted, so it must be a numeric literal. An empty detalhada takes the
    // description.
    void item(const QString& qtde, const QString& codigo, const QString& descricao, double preco, double vldesconto,
              double total, const QString& detalhada = QString(), const QString& fornecedor = QString()) {
        banco().executa(QStringLiteral("insert into vendadet (empresa,numero,qtde,codigo,codigofornecedor,descricao,"
                                       "detalhada,unidade,precovenda,vldesconto,total) values ('LOJA','VN-00000001/24',") +
                        qtde + u',' + Aspas(codigo) + u',' + Aspas(fornecedor) + u',' + Aspas(descricao) + u',' +
                        Aspas(detalhada.isEmpty() ? descricao : detalhada) +
                        QStringLiteral(",'UN',%1,%2,%3)")
                            .arg(QString::number(preco, 'f', 4), QString::number(vldesconto, 'f', 4),
                                 QString::number(total, 'f', 4)));
    }
    // Takes a raw SET list, so the caller quotes its own texts. Columns not named keep the values
    // of an earlier call.
    void balcao(const QString& sets) { banco().executa(QStringLiteral("update cfbalcao set ") + sets); }
    DocumentoCaixa doc() const {
        return {QStringLiteral("venda"), QStringLiteral("vendadet"), QStringLiteral("LOJA"), QStringLiteral("VN-00000001/24")};
    }
    // Returns the first match or -1. Callers assert on the result before they use it to reach the
    // neighbouring lines.
    static int Indice(const QStringList& l, const QString& inicio) {
        for (int i = 0; i < l.size(); ++i)
            if (l[i].startsWith(inicio)) return i;
        return -1;
    }
};
