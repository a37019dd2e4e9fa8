// The NFC-e issue run from the screen's object: its record becomes the
// issue's, and what the issue changed goes back to the screen.

#include "fiscal/EmissaoNfce.h"
#include "fiscal/EmissaoNfe.h"

#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/PastasFiscais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "fiscal/NotaFiscal.h"
#include "fiscal/RegistroNfce.h"
#include "platform/fiscaldoc/LeituraNfe.h"
#include "platform/sys/Apresentador.h"

namespace fiscal {

TelaNfce TelaDaNota(const NotaFiscal& nota) {
    const RegistroNotaFiscal& r = nota.r;
    TelaNfce t;
    t.modelo = nota.modelo();
    t.numeroDocumento = r.EdtNumeroDocumento;
    t.empresa = r.EdtEmpresa;
    t.arquivo = r.EdtArquivo;
    t.recno = r.EdtRecno;
    t.numeroNF = r.EdtNumeroNF;
    t.maquina = r.EdtMaquina;
    t.clienteBase = r.EdtClienteBase;
    t.clienteFantasia = r.EdtClienteFantasia;
    t.ordem = r.EdtOrdem;
    t.cfop = r.EdtCfop;
    t.dataEmissao = r.EdtDataEmissao;
    t.emitCNPJ = r.edtEmitCNPJ;
    t.emitIE = r.edtEmitIE;
    t.emitRazao = r.edtEmitRazao;
    t.emitFantasia = r.edtEmitFantasia;
    t.emitLogradouro = r.edtEmitLogradouro;
    t.emitNumero = r.edtEmitNumero;
    t.emitComplemento = r.edtEmitComp;
    t.emitBairro = r.edtEmitBairro;
    t.emitCodCidade = r.edtEmitCodCidade;
    t.emitCidade = r.edtEmitCidade;
    t.emitUF = r.edtEmitUF;
    t.emitCEP = r.edtEmitCEP;
    t.emitFone = r.edtEmitFone;
    t.crt = CrtDaNota(nota.config.crt, nota.config.crt.trimmed().isEmpty() &&
                                           ConfigAtiva(QStringLiteral("empresasimplesnacional"), r.EdtEmpresa));
    t.clienteCnpj = r.EdtClienteCnpj;
    t.clienteCpf = r.EdtClienteCpf;
    t.clienteRazaoSocial = r.EdtClienteRazaoSocial;
    t.clienteEmail = r.EdtClienteEmail;
    t.clienteEndereco = r.EdtClienteEndereco;
    t.clienteNumero = r.EdtClienteNumero;
    t.clienteBairro = r.EdtClienteBairro;
    t.clienteCodigoCidade = r.EdtClienteCodigoCidade;
    t.clienteCidade = r.EdtClienteCidade;
    t.clienteUf = r.EdtClienteUf;
    t.clienteCep = r.EdtClienteCep;
    t.clienteTelefone = r.EdtClienteTelefone;
    t.clientePais = r.EdtClientePais;
    t.atividadeDestinatario = r.AtividadeDestinatario;
    t.freteValor = r.EdtFreteValor.isEmpty() ? QStringLiteral("0") : r.EdtFreteValor;
    t.freteSomenteLeitura = r.EdtFreteSomenteLeitura;
    t.declaracaoNumero = r.EdtDeclaNumerodi;
    t.declaracaoData = r.EdtDeclaDatadi;
    t.declaracaoLocal = r.EdtDeclaLocal;
    t.declaracaoUf = r.EdtDeclaUF;
    t.declaracaoDataDesembaraco = r.EdtDeclaDataDesem;
    t.declaracaoCodigoExportador = r.EdtDeclaCodExportador;
    t.codigoFabricante = r.EdtCodigoFabricante;
    t.acrescimoTotal = r.EdtAcrescimoTotal;
    t.importacao = r.EdtImportacao;
    t.valorImportacao = r.EdtValorImportacao;
    t.observacao = r.MemoObservacao;
    t.formaEmissao = nota.formaEmissao;
    t.enviandoLote = nota.enviandoLote;
    t.motivoContingencia = nota.config.contingenciaMotivo;
    t.dataHoraContingencia = nota.config.contingenciaDataHora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    t.numeroPedido = nota.config.enviaNumPedido;
    t.descricaoResumida = nota.config.descricaoResumida;
    // The list kept in the settings serves when neither the screen nor the
    // company's accountant gave one.
    t.autorizadosXml = r.LboxCpjCnpjAutXml.isEmpty() ? nota.config.autorizadosXml : r.LboxCpjCnpjAutXml;
    // the NF-e screen's own controls
    t.dataSaida = r.EdtDataSaida;
    t.horaSaida = r.EdtHoraSaida;
    t.destIdDest = r.EdtDestIdDest;
    t.cNF = r.Edt_cNF;
    t.tipoFrete = r.rdTipoFrete;
    t.indPres = r.CbIndPress;
    t.emitIEST = r.edtEmitIESubstituicao;
    t.clienteInscricao = r.EdtClienteInscricao;
    t.consumidorFinal = r.CkConsumidorFinal;
    t.devolucao = r.RdDevolucao;
    t.exportarUF = r.ExportarEdtUF;
    t.exportarLocalEmbarque = r.ExportarEdtLocalEmbarq;
    t.exportarUFSaida = r.ExportarEdtUFSaida;
    t.exportarLocalSaida = r.ExportarEdtLocalSaida;
    t.complBaseIcms = r.edtBaseCalcIcms;
    t.complValorIcms = r.edtValoricms;
    t.complBaseIcmsSt = r.EdtBaseCalcIcmsSt;
    t.complValorIcmsSt = r.edtValoricmsSt;
    t.complTotalNota = r.EdtTotalNota;
    t.complValorIpi = r.EdtValorIPI;
    t.registro = LeRegistroDanfe(t.empresa, t.numeroDocumento, TipoDanfe(t));
    t.nota = r.RdgTpEmissao == 1 ? NotaNfce::Complementar : r.RdgTpEmissao == 2 ? NotaNfce::CartaCorrecao : NotaNfce::Normal;
    t.cartaCorrecao = r.MemoCartaDeCorrecao;
    t.chaveComplementada = r.chaveComplementada;
    // A letter goes for the document selected in the list.
    if (t.nota == NotaNfce::CartaCorrecao && nota.Danfe.ativo() && !nota.Danfe.vazio()) {
        const RegistroDanfe selecionado = LeRegistroPorRecno(nota.Danfe.campoSeExiste(u"recno").comoTexto().trimmed());
        if (selecionado.existe()) t.registro = selecionado;
    }
    return t;
}

namespace {

// The issue of either model from the screen's object: its record becomes the
// issue's, the screen prints through its own DANFE, and what the issue
// changed goes back to the screen.
bool EmiteDaNota(NotaFiscal& nota, AcaoNfce acao) {
    TelaNfce t = TelaDaNota(nota);

    // The screen prints through its own DANFE.
    const ServicosTelaNfce antes = ServicosNfce;
    ServicosNfce.imprime = [&nota](const TelaNfce& tela, bool previa) {
        if (!nota.ganchos.imprimir) return;
        std::optional<nfe::Documento> d = tela.emitido.documento.itens.isEmpty()
                                              ? LeDocumentoNfe(tela.emitido.xml)
                                              : std::optional<nfe::Documento>(tela.emitido.documento);
        if (!d) return;
        if (d->qrCode.isEmpty()) {
            d->qrCode = tela.emitido.qrCode;
            d->urlChave = tela.emitido.urlChave;
        }
        NotaComponente n;
        n.xml = tela.emitido.xml;
        n.lida = LeNotaXml(tela.emitido.xml);
        n.confirmada = tela.emitido.retorno.cStatProtocolo != 0;
        n.protocolo.cStat = tela.emitido.retorno.cStatProtocolo;
        n.protocolo.xMotivo = tela.emitido.retorno.xMotivoProtocolo;
        n.protocolo.nProt = tela.emitido.retorno.nProt;
        n.protocolo.dhRecbto = tela.emitido.retorno.dhRecbto;
        nota.previaImpressao = previa;
        nota.ganchos.imprimir(*d, n, QString());
        nota.previaImpressao = true;
    };
    ServicosNfce.mostraResposta = [&nota](const QByteArray& resposta) { nota.r.MemoResp = QString::fromUtf8(resposta); };
    // The places the issue sends the user to are the screen's.
    if (nota.ganchos.abreAutorizados) ServicosNfce.abreConfiguracaoAutorizados = nota.ganchos.abreAutorizados;
    if (nota.ganchos.abreCartaCorrecao) ServicosNfce.abreCartaCorrecao = nota.ganchos.abreCartaCorrecao;
    if (nota.ganchos.abreResponsavelTecnico) ServicosNfce.abreConfiguracaoResponsavel = nota.ganchos.abreResponsavelTecnico;
    if (nota.ganchos.abreCertificado) ServicosNfce.abreConfiguracaoCertificado = nota.ganchos.abreCertificado;
    if (nota.ganchos.abreReferencias) ServicosNfce.abreReferencias = nota.ganchos.abreReferencias;
    // The lines of either model pass the screen's tax-code check: its
    // questions may end the issue.
    ServicosNfce.validarCodigoTributario = [&nota](const QString& icms, const QString& icmsSt, const QString& entradaSaida,
                                                       const QString& cfop, const QString& codigo, const QString& sittrib,
                                                       const QString& mva) {
            try {
                nota.ValidarCodigoTributario(icms, icmsSt, mva, sittrib, codigo, cfop, entradaSaida);
                return true;
            } catch (const AbortoSilencioso&) {
                return false;
            }
        };
    if (!nota.nfce()) {
        ServicosNfce.abreTransporte = [&nota] {
            if (nota.ganchos.abreTransporte) nota.ganchos.abreTransporte();
        };
        // The purpose becomes return on the screen record, which the next
        // issue reads.
        ServicosNfce.habilitaDevolucao = [&nota] {
            nota.r.RdDevolucao = true;
            if (nota.ganchos.devolucaoHabilitada) nota.ganchos.devolucaoHabilitada();
        };
        if (nota.ganchos.escolheContingencia) ServicosNfce.escolheContingencia = nota.ganchos.escolheContingencia;
    }
    if (!nota.nfce())
        ServicosNfce.recarregaNota = [&nota](TelaNfce& tela) {
            if (!nota.Danfe.ativo() || nota.Danfe.vazio()) return;
            nota.RecarregarNotaFiscal();
            // What the command itself decided stays: the kind of note, the
            // authority's status answer and the emission mode the person
            // chose when the authority did not answer, with its reason and start.
            const NotaNfce tipo = tela.nota;
            const QByteArray resposta = tela.resposta;
            const int forma = tela.formaEmissao;
            const QString motivo = tela.motivoContingencia, inicio = tela.dataHoraContingencia;
            tela = TelaDaNota(nota);
            tela.nota = tipo;
            tela.resposta = resposta;
            tela.formaEmissao = forma;
            tela.motivoContingencia = motivo;
            tela.dataHoraContingencia = inicio;
        };
    const bool ok = nota.nfce() ? EmitirNfce(t, acao) : EmitirNfe(t, acao);
    ServicosNfce = antes;

    nota.r.EdtNumeroNF = t.numeroNF;
    // The key's code stays with the note for the next attempt on this screen.
    nota.r.Edt_cNF = t.cNF;
    nota.formaEmissao = t.formaEmissao;
    // A mode the issue switched (the internet lost or back) stays the
    // screen's with its reason and start, as the settings file now has it:
    // the next attempt goes out the same way.
    nota.config.formaEmissao = t.formaEmissao;
    if (!t.motivoContingencia.trimmed().isEmpty()) {
        nota.config.contingenciaMotivo = t.motivoContingencia;
        const QDateTime inicio = QDateTime::fromString(t.dataHoraContingencia, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        if (inicio.isValid()) nota.config.contingenciaDataHora = inicio;
    }
    if (!t.resposta.isEmpty()) nota.r.MemoResp = QString::fromUtf8(t.resposta);
    nota.AbreListaMovimento();
    return ok;
}

}  // namespace

bool EmitirNfce(NotaFiscal& nota, AcaoNfce acao) { return EmiteDaNota(nota, acao); }
bool EmitirNfe(NotaFiscal& nota, AcaoNfce acao) { return EmiteDaNota(nota, acao); }

bool CancelarNfce(NotaFiscal& nota, bool manter, bool apagar, const QString& motivo) {
    TelaNfce t = TelaDaNota(nota);
    t.manterNota = manter;
    t.apagarNota = apagar;
    t.motivoCancelamento = motivo;
    const ServicosTelaNfce antes = ServicosNfce;
    ServicosNfce.mostraResposta = [&nota](const QByteArray& resposta) { nota.r.MemoResp = QString::fromUtf8(resposta); };
    const bool ok = CancelamentoSiga(t);
    ServicosNfce = antes;
    if (ok && t.registro.existe()) {
        // The record now points at the cancelled copy: the list stands on it.
        AbreSql(nota.Danfe, FormProceda->ZelvarRede, QStringLiteral("select * from danfe where recno=") + Aspas(t.registro.recno));
        if (nota.ganchos.listaAtualizada) nota.ganchos.listaAtualizada();
    } else {
        nota.AbreListaMovimento();
    }
    return ok;
}

}  // namespace fiscal
