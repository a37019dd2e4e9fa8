#pragma once
// The NFC-e fixture's company, sale and tax-authority stand-in, with the
// screen record as the NF-e screen loads it: model 55, a recipient company
// of another state, normal regime, one line of CST 00 at the interstate rate
// of Bahia to that taxpayer in São Paulo (12 %).
#include "fiscal/AmbienteNfce.h"
#include "fiscal/EmissaoNfe.h"
#include "fiscal/NotaFiscal.h"
#include "support/RegrasAutoridadeTeste.h"

namespace nfe_teste {

// The NF-e screen's record of the fixture's sale.
inline void TelaNfePadrao(fiscal::TelaNfce& t) {
    t.modelo = 55;
    t.crt = QStringLiteral("3");
    t.cfop = QStringLiteral("6102");
    t.clienteBase = QStringLiteral("CONSUMIDOR");
    t.clienteFantasia = QStringLiteral("CONSUMIDOR");
    t.clienteCnpj = QStringLiteral("11.222.333/0001-81");
    t.clienteRazaoSocial = QStringLiteral("CLIENTE TESTE LTDA");
    t.clienteInscricao = QStringLiteral("12345678");
    t.clienteEndereco = QStringLiteral("AVENIDA BRASIL");
    t.clienteNumero = QStringLiteral("10");
    t.clienteBairro = QStringLiteral("CENTRO");
    t.clienteCodigoCidade = QStringLiteral("3550308");
    t.clienteCidade = QStringLiteral("SAO PAULO");
    t.clienteUf = QStringLiteral("SP");
    t.clienteCep = QStringLiteral("01000-000");
    t.clientePais = QStringLiteral("BRASIL");
    t.indPres = QStringLiteral("Presencial");
    t.dataEmissao = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// The screen record as the loading fills it, from the fixture's sale.
inline void CarregaTela(fiscal::NotaFiscal& n, const fiscal::TelaNfce& t) {
    fiscal::RegistroNotaFiscal& r = n.r;
    r.EdtNumeroDocumento = t.numeroDocumento;
    r.EdtEmpresa = t.empresa;
    r.EdtArquivo = t.arquivo;
    r.EdtRecno = t.recno;
    r.EdtMaquina = t.maquina;
    r.EdtClienteBase = r.EdtClienteFantasia = t.clienteBase;
    r.EdtCfop = t.cfop;
    r.EdtDataEmissao = t.dataEmissao;
    r.edtEmitCNPJ = t.emitCNPJ;
    r.edtEmitIE = t.emitIE;
    r.edtEmitRazao = t.emitRazao;
    r.edtEmitFantasia = t.emitFantasia;
    r.edtEmitLogradouro = t.emitLogradouro;
    r.edtEmitNumero = t.emitNumero;
    r.edtEmitBairro = t.emitBairro;
    r.edtEmitCodCidade = t.emitCodCidade;
    r.edtEmitCidade = t.emitCidade;
    r.edtEmitUF = t.emitUF;
    r.edtEmitCEP = t.emitCEP;
    r.edtEmitFone = t.emitFone;
    r.EdtClienteCnpj = t.clienteCnpj;
    r.EdtClienteRazaoSocial = t.clienteRazaoSocial;
    r.EdtClienteInscricao = t.clienteInscricao;
    r.EdtClienteEndereco = t.clienteEndereco;
    r.EdtClienteNumero = t.clienteNumero;
    r.EdtClienteBairro = t.clienteBairro;
    r.EdtClienteCodigoCidade = t.clienteCodigoCidade;
    r.EdtClienteCidade = t.clienteCidade;
    r.EdtClienteUf = t.clienteUf;
    r.EdtClienteCep = t.clienteCep;
    r.EdtClientePais = t.clientePais;
    r.CkConsumidorFinal = false;
    r.LboxCpjCnpjAutXml = t.autorizadosXml;
    r.EdtFreteValor = QStringLiteral("0");
    n.config = fiscal::LerConfiguracao(fiscal::TelaFiscal::Nfe, t.empresa);
    n.config.crt = t.crt;
}

class AmbienteNfe : public nfce_teste::AmbienteNfce {
protected:
    void SetUp() override {
        AmbienteNfce::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ArquivoIni ini(fiscal::ArquivoConfiguracaoFiscal());
        ini.escreve(QStringLiteral("WebServices"),
                    ChaveEnderecoServico(QStringLiteral("NFe"), QStringLiteral("BA"), 2, ServicoNfe::Inutilizacao), sefaz_->url());
        ASSERT_TRUE(ini.grava());
        sql(QStringLiteral("update vendadet set sittrib='000', icms=12, piscst='07', cofcst='07', natureza='6102'"));
        sql(QStringLiteral("insert into natureza (codigo, descricao) values ('6102','VENDA FORA DO ESTADO')"));
        paraNfe(tela_);
    }

    void paraNfe(fiscal::TelaNfce& t) { TelaNfePadrao(t); }
    // A new sale of the fixture's product as the NF-e screen loads it.
    void novaVenda(const QString& numero) {
        venda(numero);
        sql(QStringLiteral("update vendadet set sittrib='000', icms=12, piscst='07', cofcst='07', natureza='6102' where numero='%1'")
                .arg(numero));
        paraNfe(tela_);
    }
    // The sale in a contingency form, its reason and time given and confirmed.
    void contingencia(int forma) {
        tela_.formaEmissao = forma;
        tela_.motivoContingencia = QStringLiteral("Sem acesso ao servico da secretaria");
        tela_.dataHoraContingencia = QDateTime::currentDateTime().addSecs(-600).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        responde(QStringLiteral("deseja continuar?"), QStringLiteral("SIM"));
    }
    // A stand-in of Bahia's virtual contingency service (SVC-RS), where the
    // settings send the NF-e's SVC-RS calls.
    void servicoSvcRs(AutoridadeFiscalTeste& svc) {
        RegrasAutoridadeTeste regras;
        regras.contingencia = 7;
        svc.defineRegras(regras);
        ArquivoIni ini(fiscal::ArquivoConfiguracaoFiscal());
        for (ServicoNfe s : {ServicoNfe::Status, ServicoNfe::Autorizacao, ServicoNfe::Consulta, ServicoNfe::Evento})
            ini.escreve(QStringLiteral("WebServices"), ChaveEnderecoServico(QStringLiteral("NFe"), QStringLiteral("SVCRS"), 2, s),
                        svc.url());
        ASSERT_TRUE(ini.grava());
        fiscal::EsqueceConexaoNfce();
    }
    QString danfeNfe(const QString& coluna) {
        return valor(QStringLiteral("select %1 from danfe where numero='%2' and tiponfcnfe='NFE'").arg(coluna, tela_.numeroDocumento));
    }
    // Every message the authority received was valid and, when signed, verified.
    void confereRequisicoes() {
        for (const auto& r : sefaz_->requisicoes()) {
            EXPECT_TRUE(r.schemaValido) << r.mensagem.toStdString() << " " << r.errosSchema.join(u'\n').toStdString();
            if (r.assinada) EXPECT_TRUE(r.assinaturaValida) << r.mensagem.toStdString();
        }
    }
};

}  // namespace nfe_teste
