#include "fiscal/InutilizacaoNfce.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/RegistroLog.h"
#include "core/RotinasBanco.h"
#include "core/Validacoes.h"
#include "fiscal/RegistroNfce.h"
#include "platform/fiscaldoc/AssinaturaXml.h"
#include "platform/net/FalhaRede.h"

#include <QDate>
#include <QRegularExpression>

namespace fiscal {

namespace {

constexpr long long Vermelho = 0x0000FF;

void RecusaCampo(const QString& texto) { MostraMensagem(UsuarioLogado + texto, {.corTexto = Vermelho}); }

bool SoDigitos(const QString& texto) {
    static const QRegularExpression digitos(QStringLiteral("^\\d+$"));
    return digitos.match(texto.trimmed()).hasMatch();
}

}  // namespace

QString ContadorMotivoInutilizacao(const QString& motivo) {
    const qsizetype n = motivo.size();
    return QStringLiteral("Caracteres digitados: ") + QString::number(n) +
           (n > 14 ? QStringLiteral(", mínimo obrigatório já foi atingindo")
                   : QStringLiteral(", Não atingiu o mínimo obrigatório de 15"));
}

CampoInutilizacao VerificaInutilizacao(const PedidoInutilizacao& p) {
    const qint64 ano = TextoParaInteiro(p.ano);
    const qint64 inicio = TextoParaInteiro(p.inicio), fim = TextoParaInteiro(p.fim);
    if (ano <= 0) {
        RecusaCampo(QStringLiteral(", o ano está com valor incorreto, Verifique !!!"));
        return CampoInutilizacao::Ano;
    }
    if (ano > 99) {
        RecusaCampo(QStringLiteral(", o ano deve ter apenas 2 dígitos (09, 10, 11 ...) , Verifique !!!"));
        return CampoInutilizacao::Ano;
    }
    // A model or series that is not a number would go out as 0 and void
    // numbers of a series nobody meant.
    if (!SoDigitos(p.modelo) || TextoParaInteiro(p.modelo) <= 0) {
        RecusaCampo(QStringLiteral(", o modelo está com valor incorreto, Verifique !!!"));
        return CampoInutilizacao::Modelo;
    }
    if (!SoDigitos(p.serie)) {
        RecusaCampo(QStringLiteral(", a série está com valor incorreto, Verifique !!!"));
        return CampoInutilizacao::Serie;
    }
    if (inicio <= 0) {
        RecusaCampo(QStringLiteral(", o número inicial está com valor incorreto, Verifique !!!"));
        return CampoInutilizacao::Inicio;
    }
    if (fim <= 0) {
        RecusaCampo(QStringLiteral(", o número final está com valor incorreto, Verifique !!!"));
        return CampoInutilizacao::Fim;
    }
    if (fim < inicio) {
        RecusaCampo(QStringLiteral(", o número final não pode ser menor que o incial, Verifique !!!"));
        return CampoInutilizacao::Fim;
    }
    if (p.motivo.trimmed().isEmpty()) {
        RecusaCampo(QStringLiteral(", o motivo não pode ficar em branco, Verifique !!!"));
        return CampoInutilizacao::Motivo;
    }
    return CampoInutilizacao::Nenhum;
}

bool InutilizarNumeracao(const QString& empresa, const QString& cnpjEmitente, const PedidoInutilizacao& p,
                         QByteArray& resposta, CampoInutilizacao* foco) {
    const CampoInutilizacao campo = VerificaInutilizacao(p);
    if (foco) *foco = campo;
    if (campo != CampoInutilizacao::Nenhum) return false;
    // A shop set up for one model only voids that model's numbers with its
    // own certificate: the settings follow the model, not the screen.
    const TelaFiscal tela = TextoParaInteiro(p.modelo) == 55 ? TelaFiscal::Nfe : TelaFiscal::Nfce;
    ConfiguraSchemas(tela);
    ConexaoNfce& con = ConexaoAtualNfce(empresa, tela);
    InutilizacaoNfe i;
    i.tpAmb = con.config.tpAmb();
    i.cUF = int(TextoParaInteiro(CodigoEstadoIbge(con.config.uf)));
    i.ano = int(TextoParaInteiro(p.ano));
    i.mod = int(TextoParaInteiro(p.modelo));
    i.serie = int(TextoParaInteiro(p.serie));
    i.CNPJ = SoNumeros(cnpjEmitente);
    i.nNFIni = TextoParaInteiro(p.inicio);
    i.nNFFin = TextoParaInteiro(p.fim);
    i.xJust = p.motivo;
    const ResultadoAssinatura a = AssinaXml(GeraXmlInutilizacao(i), con.certificado);
    if (!a.ok) {
        RegistraLog(QStringLiteral("NFCe-ERRO"), a.erro);
        MostraMensagem(a.erro, {.corTexto = Vermelho});
        return false;
    }
    // A voiding request of model 55 goes to the NF-e's own service.
    ClienteNfe nfe(QStringLiteral("NFe"), i.cUF, con.config.uf, i.tpAmb);
    nfe.setEnderecos(con.ini.get());
    nfe.setConexao(ConexaoFiscal(con.config, con.certificado));
    ObservaServicos(nfe, tela);
    const RetornoNfe r = i.mod == 55 ? nfe.inutiliza(a.xml) : con.cliente->inutiliza(a.xml);
    resposta = r.comunicou ? r.xmlResposta : r.erro.toUtf8();
    if (!r.comunicou) {
        RegistraLog(QStringLiteral("NFCe-ERRO"), QStringLiteral("inutilização: ") + TextoRegistroFalha(r.erro, r.detalhe));
        MostraMensagem(UsuarioLogado + QStringLiteral(", ") + r.erro, {.corTexto = Vermelho});
        return false;
    }
    return true;
}

bool IncluirAutorizadoXml(QStringList& lista, const QString& texto) {
    const QString d = SoNumeros(texto);
    if (d.size() == 14 && !ValidaCnpj(d)) {
        RecusaCampo(QStringLiteral(", Dígito Verificador do CNPJ Incorreto. Verifique !!!"));
        return false;
    }
    if (d.size() == 11 && !ValidaCpf(d)) {
        RecusaCampo(QStringLiteral(", Dígito Verificador do CNPJ Incorreto. Verifique !!!"));
        return false;
    }
    if (lista.size() >= 10) {
        RecusaCampo(QStringLiteral(", número máximo de 10 registros!"));
        return false;
    }
    if (d.size() != 14 && d.size() != 11) {
        RecusaCampo(QStringLiteral(", somente CNPJ ou CPF devem ser informados nesse campo!"));
        return false;
    }
    lista << d;
    return true;
}

}  // namespace fiscal
