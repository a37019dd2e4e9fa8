#pragma once
// The invoice screens' database: the movement tables with the fiscal record,
// suppliers, companies and the workstation's counter table, a program folder
// of the test's own, and the NFC-e logic on it.
#include "core/Globais.h"
#include "core/Variaveis.h"
#include "fiscal/NotaFiscal.h"
#include "movement/AmbienteMovimento.h"
#include "platform/fiscaldoc/DocumentoNfe.h"
#include "schema/EsquemaClientes.h"
#include "schema/EsquemaUsuarios.h"
#include "support/DocumentoNfeTeste.h"
#include "support/PastaTeste.h"

#include <QDir>

class AmbienteNotaFiscal : public AmbienteMovimento {
protected:
    void SetUp() override {
        AmbienteMovimento::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesClientes(), "fornec")));
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesUsuarios(), "empresa")));
        sql(QStringLiteral("create table cidade (recno int not null auto_increment primary key, cidade varchar(60),"
                           " cidadecodigo varchar(10), uf varchar(2))"));
        sql(QStringLiteral("insert into cidade (cidade, cidadecodigo, uf) values ('SALVADOR', '2927408', 'BA')"));
        sql(QStringLiteral("create table ") + TabelaCfBalcao +
            QStringLiteral(" (recno int not null auto_increment primary key, cpf varchar(20), cliente varchar(60))"));
        sql(QStringLiteral("insert into empresa (descricao, RazaoSocial, fantasia, cnpj, SiglaEstado, cidade, serienotafiscal)"
                           " values ('LOJA', 'Loja Teste Ltda', 'Loja', '12.345.678/0001-95', 'BA', 'SALVADOR', '1')"));
        // The workstation's invoice-data row, which the loading fills with the transport weights.
        sql(QStringLiteral("create table dadosnf (recno int not null auto_increment primary key, Frete varchar(1),"
                           " TransNome varchar(50), Placa varchar(15), UF1 varchar(2), TransCGC varchar(20),"
                           " TransEnd varchar(50), TransMun varchar(30), UF2 varchar(2), TransInsc varchar(20),"
                           " TransQtde varchar(10), TransEspecie varchar(20), TransMarca varchar(20), TransNumero varchar(20),"
                           " TransPesoBruto varchar(20), TransPesoLiquido varchar(20))"));
        TabelaDadosNf = QStringLiteral("dadosnf");
        pasta_ = std::make_unique<PastaTeste>(QStringLiteral("zvnfce-XXXXXX"));
        pasta_->escreve(QStringLiteral("Schemas/ve400/Averb_v1.00.xsd"), "<xs:schema/>");
        for (const char* p : {"nfe", "nfe/Backup", "nfe/autotemp", "xml/contabilidade"}) QDir().mkpath(pasta_->caminho(QString::fromLatin1(p)));
        variaveis_ = std::make_unique<TVariaveis>();
        Variaveis = variaveis_.get();
        nota_ = std::make_unique<fiscal::NotaFiscal>(fiscal::TelaFiscal::Nfce);
    }
    void TearDown() override {
        nota_.reset();
        Variaveis = nullptr;
        variaveis_.reset();
        pasta_.reset();
        AmbienteMovimento::TearDown();
    }

    void venda(const QString& numero, const QString& cliente = QStringLiteral("JOSE"), const QString& nf = QString(),
               const QString& tabela = QStringLiteral("venda"), const QString& extra = QString()) {
        sql(QStringLiteral("insert into %1 (empresa, numero, tipo, cliente, natureza, data, nf, serie%5) values"
                           " ('LOJA', '%2', '1', '%3', '5102', curdate(), '%4', '1'%6)")
                .arg(tabela, numero, cliente, nf, extra.isEmpty() ? QString() : QStringLiteral(", ") + extra.section(u'=', 0, 0),
                     extra.isEmpty() ? QString() : QStringLiteral(", ") + extra.section(u'=', 1)));
    }
    void cliente(const QString& fantasia, const QString& tabela = QStringLiteral("cliente"), const QString& cpf = QString()) {
        sql(QStringLiteral("insert into %1 (fantasia, nome, cpf, uf, cidade) values ('%2', 'Nome %2', '%3', 'BA', 'SALVADOR')")
                .arg(tabela, QString(fantasia).replace(u'\'', QStringLiteral("''")), cpf));
    }
    bool carrega(const QString& numero, const QString& cliente = QStringLiteral("JOSE"),
                 const QString& formulario = QStringLiteral("EstoqueSaida")) {
        fiscal::ArgumentosNota a;
        a.formulario = formulario;
        a.empresa = QStringLiteral("LOJA");
        a.numero = numero;
        a.cliente = cliente;
        a.ordem = QStringLiteral("codigo");
        return nota_->MostrarNotaFiscal(a);
    }
    // An NFC-e of the fixture issuer, as the layer writes it.
    QByteArray xmlNfce(qint64 numero = 10) {
        nfe::Documento d = DocumentoNfeTeste(65, PagamentoTeste::Dinheiro, DestinatarioTeste::Cpf, 1);
        d.ide.nNF = numero;
        d.ide.cNF = int(numero);
        return nfe::GeraXmlNfe(d);
    }
    QString chaveNfce(qint64 numero = 10) {
        nfe::Documento d = DocumentoNfeTeste(65, PagamentoTeste::Dinheiro, DestinatarioTeste::Cpf, 1);
        d.ide.nNF = numero;
        d.ide.cNF = int(numero);
        return nfe::ChaveDocumento(d);
    }
    void danfe(const QString& numero, const QString& notaFiscal, const QString& danfe, const QByteArray& xml,
               const QString& status, const QString& empresa = QStringLiteral("LOJA")) {
        banco().executa(QStringLiteral("insert into danfe (empresa, numero, notafiscal, danfe, xmlx, autorizacao, tiponfcnfe,"
                                       " cliente) values ('%1', '%2', '%3', '%4', x'%5', '%6', 'NFC', 'JOSE')")
                            .arg(empresa, numero, notaFiscal, danfe, QString::fromLatin1(xml.toHex()), status));
    }

    std::unique_ptr<PastaTeste> pasta_;
    std::unique_ptr<TVariaveis> variaveis_;
    std::unique_ptr<fiscal::NotaFiscal> nota_;
};
