#pragma once
// A company "LOJA" of Bahia (Simples Nacional) ready to issue NFC-e against
// the tax-authority stand-in: the movement, product, finance and fiscal
// tables, the settings file with the test certificate and the stand-in's
// addresses, the schema package in the program folder, one sale of one
// product, and a presenter that answers questions by their text.
#include "fiscal/ConfiguracaoFiscal.h"
#include "fiscal/EmissaoNfce.h"
#include "fiscal/NotaFiscal.h"
#include "fiscal/RegistroNfce.h"
#include "movement/AmbienteMovimento.h"
#include "platform/fiscaldoc/ServicosNfe.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/ArquivoIni.h"
#include "schema/EsquemaConfiguracao.h"
#include "schema/EsquemaEnderecos.h"
#include "support/ApresentadorPorTexto.h"
#include "support/AutoridadeFiscalTeste.h"
#include "support/CertificadosTeste.h"
#include "support/EsquemaTeste.h"
#include "support/PastaTeste.h"

#include <QFile>
#include <QHash>

#include <memory>

namespace nfce_teste {

using ::ApresentadorPorTexto;

// The screen record of a sale of the company "LOJA" as the NFC-e screen loads it.
inline fiscal::TelaNfce TelaPadrao(const QString& numero, const QString& tabela, const QString& recno) {
    fiscal::TelaNfce t;
    t.numeroDocumento = numero;
    t.empresa = QStringLiteral("LOJA");
    t.arquivo = tabela;
    t.recno = recno;
    t.maquina = QStringLiteral("a3");
    t.clienteBase = QStringLiteral("CONSUMIDOR");
    t.cfop = QStringLiteral("5102");
    t.emitCNPJ = QStringLiteral("12.345.678/0001-95");
    t.emitIE = QStringLiteral("123456789");
    t.emitRazao = QStringLiteral("EMPRESA TESTE LTDA");
    t.emitFantasia = QStringLiteral("LOJA TESTE");
    t.emitLogradouro = QStringLiteral("RUA DAS FLORES");
    t.emitNumero = QStringLiteral("100");
    t.emitBairro = QStringLiteral("CENTRO");
    t.emitCodCidade = QStringLiteral("2927408");
    t.emitCidade = QStringLiteral("SALVADOR");
    t.emitUF = QStringLiteral("BA");
    t.emitCEP = QStringLiteral("40000-000");
    t.emitFone = QStringLiteral("(71) 3333-4444");
    t.crt = QStringLiteral("1");
    t.autorizadosXml = {QStringLiteral("11222333000181")};
    return t;
}

// The screen record as the loading fills it, from the fixture's sale.
inline void PreencheNota(fiscal::NotaFiscal& nota, const fiscal::TelaNfce& tela_) {
    auto& r = nota.r;
    r.EdtNumeroDocumento = tela_.numeroDocumento;
    r.EdtEmpresa = r.NotaFiscalEmpresa = tela_.empresa;
    r.EdtRecno = tela_.recno;
    r.EdtMaquina = tela_.maquina;
    r.EdtClienteBase = tela_.clienteBase;
    r.EdtCfop = tela_.cfop;
    r.edtEmitCNPJ = tela_.emitCNPJ;
    r.edtEmitIE = tela_.emitIE;
    r.edtEmitRazao = tela_.emitRazao;
    r.edtEmitLogradouro = tela_.emitLogradouro;
    r.edtEmitNumero = tela_.emitNumero;
    r.edtEmitBairro = tela_.emitBairro;
    r.edtEmitCodCidade = tela_.emitCodCidade;
    r.edtEmitCidade = tela_.emitCidade;
    r.edtEmitUF = tela_.emitUF;
    r.edtEmitCEP = tela_.emitCEP;
    r.LboxCpjCnpjAutXml = tela_.autorizadosXml;
    nota.config.crt = QStringLiteral("1");
}

class AmbienteNfce : public AmbienteMovimento {
protected:
    void SetUp() override {
        AmbienteMovimento::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        DefineApresentador(&respostas_);
        const auto declaracoes = DeclaracoesDasListas({&DeclaracoesConfiguracao(), &DeclaracoesUsuarios(), &DeclaracoesProdutos(),
                                                       &DeclaracoesFiscal(), &DeclaracoesEnderecos(), &DeclaracoesFinanceiro(),
                                                       &DeclaracoesMovimento(), &DeclaracoesGrades(), &DeclaracoesClientes()});
        for (const char* t : {"empresa", "natureza", "formapag", "configgeral", "cfblob", "serie", "seriecp", "serievn",
                              "validade", "transpor", "pais", "danfecc", "nfeconhecimento", "impostoformula", "tributo"})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoEntre(declaracoes, QString::fromLatin1(t)))) << t;
        sql(QStringLiteral("create table dadosnf (recno int not null auto_increment primary key, Frete varchar(1),"
                           " TransNome varchar(50), Placa varchar(15), UF1 varchar(2), TransCGC varchar(20),"
                           " TransEnd varchar(50), TransMun varchar(30), UF2 varchar(2), TransInsc varchar(20),"
                           " TransQtde varchar(10), TransEspecie varchar(20), TransMarca varchar(20), TransNumero varchar(20),"
                           " TransPesoBruto varchar(20), TransPesoLiquido varchar(20))"));
        sql(QStringLiteral("insert into dadosnf (TransQtde, TransPesoBruto, TransPesoLiquido) values ('1','1','1')"));
        TabelaDadosNf = QStringLiteral("dadosnf");
        sql(QStringLiteral("delete from empresa"));
        sql(QStringLiteral("insert into empresa (descricao, siglaestado, serienotafiscal, NfceToken, NfceCSC) values "
                           "('LOJA','BA','1','000001','ABCDEF0123456789')"));
        sql(QStringLiteral("insert into natureza (codigo, descricao) values ('5102','VENDA DE MERCADORIA')"));
        if (valor(QStringLiteral("select count(*) from contador")) == u"0")
            sql(QStringLiteral("insert into contador () values ()"));
        sql(QStringLiteral("delete from configgeral"));
        sql(QStringLiteral("insert into configgeral (cstpis, cstcofins, estadoempresa) values ('07','07','BA')"));

        pasta_ = std::make_unique<PastaTeste>(QStringLiteral("zvnfce-XXXXXX"));
        QDir().mkpath(pasta_->caminho(QStringLiteral("Schemas")));
        ASSERT_TRUE(QFile::link(QStringLiteral(ZELVAR_SCHEMAS_DIR "/nfe-4.00"), pasta_->caminho(QStringLiteral("Schemas/ve400"))));
        sefaz_ = std::make_unique<AutoridadeFiscalTeste>();
        ASSERT_TRUE(sefaz_->ativo()) << sefaz_->erro().toStdString();
        const auto& certs = CertificadosTeste::padrao();
        ASSERT_TRUE(certs.ok) << certs.erro.toStdString();
        fiscal::ConfiguracaoFiscal c;
        c.caminhoCertificado = certs.pfxAes;
        c.senhaCertificado = certs.senha;
        c.arquivoCa = sefaz_->arquivoCa();
        c.ambiente = 1;
        c.tempoLimite = 20;
        c.tentativas = QStringLiteral("1");
        ASSERT_TRUE(fiscal::GravarConfiguracao(fiscal::TelaFiscal::Nfce, QStringLiteral("LOJA"), c));
        ArquivoIni ini(fiscal::ArquivoConfiguracaoFiscal());
        for (const char* doc : {"NFCe", "NFe"})
            for (ServicoNfe s : {ServicoNfe::Status, ServicoNfe::Autorizacao, ServicoNfe::Consulta, ServicoNfe::Evento})
                ini.escreve(QStringLiteral("WebServices"), ChaveEnderecoServico(QString::fromLatin1(doc), QStringLiteral("BA"), 2, s),
                            sefaz_->url());
        ini.escreve(QStringLiteral("WebServices"), QStringLiteral("NFCe.BA.2.QrCode"),
                    QStringLiteral("http://hnfe.sefaz.ba.gov.br/servicos/nfce/qrcode.aspx"));
        ini.escreve(QStringLiteral("WebServices"), QStringLiteral("NFCe.BA.2.UrlChave"),
                    QStringLiteral("http://hinternet.sefaz.ba.gov.br/nfce/consulta"));
        ASSERT_TRUE(ini.grava());
        fiscal::EsqueceConexaoNfce();
        fiscal::ServicosNfce = {};
        fiscal::ServicosNfce.imprime = [this](const fiscal::TelaNfce& t, bool previa) {
            impressoes_ << previa;
            ultimaImpressa_ = t.emitido.xml;
        };
        venda();
    }
    void TearDown() override {
        fiscal::ServicosNfce = {};
        fiscal::EsqueceConexaoNfce();
        DefineApresentador(&apresentador_);
        sefaz_.reset();
        pasta_.reset();
        AmbienteMovimento::TearDown();
    }

    // A sale of one line (2 units of 50, CSOSN 102) and its screen record.
    void venda(const QString& numero = QStringLiteral("VN-00000001/26"), const QString& tabela = QStringLiteral("venda")) {
        sql(QStringLiteral("insert into %1 (empresa,numero,maquina,tipo,cliente,data,total,descontototal,modelo,serie,nf) "
                           "values ('LOJA','%2','a3','1','CONSUMIDOR',curdate(),100,0,'','','')")
                .arg(tabela, numero));
        if (valor(QStringLiteral("select count(*) from estoque where codigo='P1'")) == u"0") {
            produto(QStringLiteral("P1"), 10);
            sql(QStringLiteral("update estoque set ncm='22030000', unidade='UN', peso=2, pesoliquido=1.8 where codigo='P1'"));
        }
        linha(numero, tabela, QStringLiteral("P1"), 2, 50);
        tela_ = TelaPadrao(numero, tabela, valor(QStringLiteral("select recno from %1 where numero='%2'").arg(tabela, numero)));
    }
    QString linha(const QString& numero, const QString& tabela, const QString& codigo, double qtde, double preco,
                  const QString& sittrib = QStringLiteral("0102")) {
        sql(QStringLiteral("insert into %1det (empresa,numero,codigo,descricao,qtde,unidade,PrecoVenda,total,sittrib,icms,"
                           "piscst,cofcst,tipo) values ('LOJA','%2','%3','PRODUTO %3',%4,'UN',%5,%6,'%7',0,'07','07','1')")
                .arg(tabela, numero, codigo, QString::number(qtde), QString::number(preco), QString::number(qtde * preco),
                     sittrib));
        return valor(QStringLiteral("select max(recno) from %1det").arg(tabela));
    }
    QString danfe(const QString& coluna) {
        return valor(QStringLiteral("select %1 from danfe where numero='%2' and tiponfcnfe='NFC'").arg(coluna, tela_.numeroDocumento));
    }
    QString cabecalho(const QString& coluna) {
        return valor(QStringLiteral("select %1 from %2 where recno=%3").arg(coluna, tela_.arquivo, tela_.recno));
    }
    int pedidosDe(const QString& mensagem) const {
        int n = 0;
        for (const auto& r : sefaz_->requisicoes())
            if (r.mensagem == mensagem) ++n;
        return n;
    }
    void responde(const QString& trecho, const QString& resposta) { respostas_.roteiro << qMakePair(trecho, resposta); }
    // Every message the user was shown, one a line: a failure's explanation.
    QString mensagens() const {
        QStringList l;
        for (const auto& p : respostas_.pedidos) l << p.texto;
        return l.join(u'\n');
    }

    ApresentadorPorTexto respostas_;
    std::unique_ptr<PastaTeste> pasta_;
    std::unique_ptr<AutoridadeFiscalTeste> sefaz_;
    fiscal::TelaNfce tela_;
    QList<bool> impressoes_;
    QByteArray ultimaImpressa_;
};

}  // namespace nfce_teste
