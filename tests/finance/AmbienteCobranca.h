/*
 * Builds on the finance fixture to give collection tests a desk over a scratch database. Setup
 * runs the base first, widens its customer, seller and reseller tables, creates the occurrence
 * tables and only then constructs the desk, so the desk finds its tables in place. The helpers
 * write receivables and call-backs by SQL, and a test then reads them through the desk. Teardown
 * drops the desk before the base takes its own parts down.
 */
#pragma once
// The collection desk's tables beside the finance ones: customers with their
// rates and phones, occurrences and their archive, kinds, the bordereau, the
// replaced receivables and the scratch instalments.

#include "finance/AmbienteContas.h"
#include "core/Datas.h"
#include "finance/CobrancaArquivos.h"
#include "schema/EsquemaTemporarias.h"

class AmbienteCobranca : public AmbienteContas {
protected:
    // The base may have skipped the test or failed fatally, and neither stops this function by
    // itself, so both are asked before any table is touched.
    void SetUp() override {
        AmbienteContas::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Each list entry is one statement, its adjacent literals joined by the compiler. The
        // order counts: the update of id_cliente needs the column added just before it, and the
        // last insert needs the new seller columns.
        for (const char* sql : {
                 "alter table cliente add id_cliente int, add FoneComercial varchar(40), add FoneResidencial varchar(40),"
                 " add celular varchar(20), add celularcob varchar(20), add historico blob, add cgc varchar(20),"
                 " add cpf varchar(20), add endereco varchar(60), add bairro varchar(40), add cep varchar(10),"
                 " add cidade varchar(40), add uf char(2), add logradouro varchar(20), add numero varchar(10),"
                 " add inscricaoestadual varchar(20)",
                 "update cliente set id_cliente=recno",
                 "alter table vendedor add id_vendedor int, add apelido varchar(40), add fonecomercial varchar(40),"
                 " add foneresidencial varchar(40)",
                 "alter table revenda add nome varchar(60), add celular varchar(20), add fonecomercial varchar(40),"
                 " add foneresidencial varchar(40)",
                 "create table ocorreu (Recno int not null auto_increment primary key, Cliente varchar(60), id_cliente int,"
                 " Ocorrencia varchar(40), id_ocorrencia int, Operador varchar(40), id_vendedor int, Empresa varchar(15),"
                 " Documento varchar(20), DataHoraContato datetime, Contato varchar(20), Observacao blob,"
                 " DataHoraRetornar datetime, marca varchar(1)) engine=InnoDB",
                 "create table ocorreuhst (Recno int not null auto_increment primary key, Empresa varchar(15),"
                 " Documento varchar(20), DataHoraContato datetime, Contato varchar(20), Observacao blob, Tipo varchar(1),"
                 " id_cliente int, id_ocorrencia int, id_vendedor int) engine=InnoDB",
                 "create table taboco (Recno int not null auto_increment primary key, Ocorrencia varchar(40)) engine=InnoDB",
                 "insert into taboco (Ocorrencia) values ('DEIXAMOS RECADO'),('DEVEDOR PEDE PRAZO')",
                 "insert into vendedor (nome, id_vendedor, apelido) values ('ANA PAULA', 7, 'ANA')",
             })
            banco().executa(QString::fromUtf8(sql));
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesFinanceiro(), "bordero"));
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesFinanceiro(), "hstcobra"));
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesTemporarias(), "tmp\\parcela")));
        // Matches the seller inserted above with id_vendedor 7, so the logged user and the ANA row
        // agree.
        IdUsuarioLogado = QStringLiteral("7");
        // Relies on hoje, which the base setup filled from the server's date.
        DataAtual = DataParaTexto(hoje);
        DataHoraAtual = DataAtual + QStringLiteral(" 10:00:00");
        desk = std::make_unique<TCobrancaArquivos>();
    }
    void TearDown() override {
        desk.reset();
        AmbienteContas::TearDown();
    }
    // A receivable of a customer, due `atraso` days before today.
    QString divida(const QString& cliente, double valor, int atraso, const QString& documento = QString()) {
        // A negative atraso gives a future due date. Without a document the recno makes one, recno
        // 12 giving D12, so two debts of a customer do not share a document.
        const QString r = entrada(QStringLiteral("2"), valor, hoje.addDays(-atraso));
        banco().executa(QStringLiteral("update recpag set cliente=") + Aspas(cliente) + QStringLiteral(", documento=") +
                        Aspas(documento.isEmpty() ? QStringLiteral("D") + r : documento) + QStringLiteral(" where recno=") + r);
        return r;
    }
    // A call-back scheduled today about one of the customer's receivables.
    void retornoHoje(const QString& cliente, const QString& recno) {
        // Copies company, customer and document from the receivable, so the call-back matches it
        // on those columns. An unknown recno selects nothing and inserts nothing, without an
        // error.
        banco().executa(QStringLiteral("insert into ocorreu (empresa, cliente, documento, id_ocorrencia, datahoracontato,"
                                       " datahoraretornar) select empresa, cliente, documento, 1, now(), '") +
                        hoje.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 15:00:00' from recpag where recno=") +
                        recno);
    }
    // Everything listed, whatever the call-backs.
    FiltroCobranca tudo() {
        FiltroCobranca f;
        f.dias = QStringLiteral("1");
        f.dataRetorno.clear();
        return f;
    }
    // Hides the base's helper of the same name: this one moves the desk's cursor, while the base's
    // moves the finance module's.
    bool vaiPara(const QString& recno) { return desk->RecPag.localiza(QStringLiteral("recno"), recno); }

    std::unique_ptr<TCobrancaArquivos> desk;
};
