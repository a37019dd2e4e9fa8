#include "fiscal/ContingenciaNfce.h"
#include "movement/CamposConsulta.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/PastasFiscais.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/RotinasBanco.h"
#include "core/RotinasTexto.h"
#include "core/Sql.h"
#include "fiscal/GravacaoDanfe.h"
#include "fiscal/NotaFiscal.h"
#include "fiscal/RegistroNfce.h"
#include "movement/ImpostosItens.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"
#include "platform/fiscaldoc/LeituraNfe.h"
#include "platform/sys/Caminhos.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

namespace fiscal {

namespace {

Conexao& Rede() { return FormProceda->ZelvarRede; }

using campos::T;

constexpr long long Vermelho = 0x0000FF, Verde = 0x008000;

bool Sim(const QString& texto, const QString& titulo) { return Mensagem(texto, titulo, QStringLiteral("?")) == u"SIM"; }

int PosicaoForma(const QString& nome) { return int(FormasEmissao().indexOf(nome)); }

bool SalvaBackup(const QString& nome, const QByteArray& xml) {
    const QString pasta = JuntaCaminho(PastaPrograma(), PastaNfeBackup());
    QDir().mkpath(pasta);
    QFile f(JuntaCaminho(pasta, nome + QStringLiteral(".xml")));
    return f.open(QIODevice::WriteOnly) && f.write(xml) == xml.size();
}

// A note printed for the customer is never lost: before its record is
// replaced, its XML is kept under its key in a folder the recovery
// of lost records does not read.
bool ArquivaImpressa(const QString& chave, const QByteArray& xml) {
    const QString pasta = JuntaCaminho(PastaPrograma(), PastaNfeBackup(), QStringLiteral("contingencia"));
    QDir().mkpath(pasta);
    QFile f(JuntaCaminho(pasta, chave + QStringLiteral("-nfe.xml")));
    return f.open(QIODevice::WriteOnly) && f.write(xml) == xml.size();
}

struct LinhaEnvio {
    QString recnoDanfe, nf, cliente, empresa, maquina, numero;
    QByteArray xml;
};

QVector<LinhaEnvio> Seleciona(ModoContingencia modo, const QString& empresa, const QDate& dia, const QString& ambiente) {
    QVector<LinhaEnvio> linhas;
    const QString d = DataSql(dia.toString(QStringLiteral("dd/MM/yyyy")));
    QString sql;
    if (modo == ModoContingencia::Remontar)
        sql = QStringLiteral("select danfe.recno as recnodanfe, venda.recno as recnovenda, venda.nf, venda.cliente, venda.empresa,"
                             " venda.maquina, venda.numero, danfe.xmlx, venda.modelo from venda left join danfe on"
                             " danfe.empresa=venda.empresa and danfe.numero=venda.numero and danfe.ambiente=") +
              Aspas(ambiente) +
              QStringLiteral(" and danfe.notafiscal=lpad(venda.nf,8,'0') and danfe.tiponfcnfe='NFC'"
                             " where venda.tipo='1' and venda.modelo='65' and venda.empresa=") +
              Aspas(empresa) + QStringLiteral(" and venda.data=") + d +
              QStringLiteral(" and venda.nf is not null and venda.nf<>'' order by venda.recno");
    else
        sql = QStringLiteral("select danfe.recno as recnodanfe,venda.nf,venda.cliente,venda.empresa,venda.maquina,venda.numero,"
                             "danfe.xmlx from danfe inner join venda on venda.empresa=danfe.empresa and "
                             "venda.numero=danfe.numero where danfe.autorizacao='NFCEOFFLINE' and danfe.ambiente=") +
              Aspas(ambiente) + QStringLiteral(" and venda.data=") + d + QStringLiteral(" and danfe.empresa=") +
              Aspas(empresa) + QStringLiteral(" order by danfe.recno");
    Consulta q(&Rede());
    if (!AbreSql(q, Rede(), sql) || !q.ativo()) return linhas;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        LinhaEnvio l{T(q, u"recnodanfe"), T(q, u"nf"), T(q, u"cliente"), T(q, u"empresa"), T(q, u"maquina"),
                     T(q, u"numero"), q.campo(u"xmlx").comoBytes()};
        if (modo == ModoContingencia::Remontar && !l.recnoDanfe.trimmed().isEmpty()) continue;
        linhas << l;
    }
    return linhas;
}

// The answer of a send or consultation turned into what the writers read.
TelaNfce TelaDoEnvio(const QByteArray& xml, const RetornoNfe& r, const QString& empresa, const QString& cliente,
                     const QString& numero) {
    TelaNfce t;
    t.empresa = empresa;
    t.clienteBase = cliente;
    t.numeroDocumento = numero;
    t.formaEmissao = 0;
    const NotaLida lida = LeNotaXml(xml);
    t.emitido.carregado = true;
    t.emitido.chave = lida.chave;
    t.emitido.documento.ide.cNF = lida.cNF;
    t.emitido.documento.ide.nNF = lida.nNF;
    t.emitido.retorno = r;
    t.emitido.xml = r.xmlProtocolo.isEmpty() ? xml : MontaNfeProc(xml, r.xmlProtocolo);
    t.resposta = r.xmlResposta;
    return t;
}

// Authorised (or already authorised) with its protocol.
bool Autorizada(const RetornoNfe& r) { return r.comunicou && (r.cStatProtocolo == 100 || r.cStatProtocolo == 150); }

// A note the authority already holds (rejection 204): an earlier send was
// authorised and its answer never reached the record.  The consultation
// brings that answer back; the note is never issued twice.
RetornoNfe ConsultaSeDuplicada(const RetornoNfe& r, ClienteNfe& servico, const QString& chave) {
    if (!r.comunicou || (r.cStatProtocolo != 204 && r.cStat != 204)) return r;
    const RetornoNfe c = servico.consulta(chave);
    return Autorizada(c) ? c : r;
}

// An authorised note whose record write failed: listed and logged with what
// to do, never taken for sent.
QString ErroRegistro(const QString& chave) {
    return QStringLiteral("nota autorizada pela Sefaz (chave ") + chave +
           QStringLiteral(") mas o registro não foi gravado: ") + FormProceda->ZelvarRede.erro().mensagem +
           QStringLiteral(" - envie novamente para gravar a autorização");
}

// The error text of a send that did not authorise; empty when the authority
// only took the note without deciding (nothing recorded, nothing listed).
QString ErroDoEnvio(const RetornoNfe& r) {
    if (!r.comunicou) return r.erro.isEmpty() ? QStringLiteral("Falha de comunicação com a Sefaz") : r.erro;
    if (r.cStatProtocolo != 0) return QString::number(r.cStatProtocolo) + QStringLiteral(" - ") + r.xMotivoProtocolo;
    if (r.cStat == 103 || r.cStat == 104 || r.cStat == 105) return QString();
    return QString::number(r.cStat) + QStringLiteral(" - ") + r.xMotivo;
}

void Espera(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
}

}  // namespace

bool StatusContingencia(const QString& autorizacao) {
    const QString s = autorizacao.trimmed();
    return !s.isEmpty() && QStringLiteral("DPEC,FSDA,NFCEOFFLINE").contains(s);
}

qsizetype IndiceErroNota(const QStringList& lista, const QString& numero) {
    for (qsizetype i = 0; i < lista.size(); ++i)
        if (lista[i].contains(numero)) return i;
    return -1;
}

bool GravarDanfeContingencia(TelaNfce& tela, const QString& empresa, const QString& maquina, const QString& cliente,
                             const QString& ambiente, const QString& numero) {
    const DocumentoEmitido& d = tela.emitido;
    if (!d.carregado || (d.retorno.cStatProtocolo == 0 && tela.formaEmissao == 0)) return true;
    const QString digitos = SoNumeros(d.chave).left(50).trimmed();
    const QString status = StatusEnvioNfce(tela.formaEmissao, d.retorno.cStatProtocolo, d.retorno.xMotivoProtocolo);
    DadosDanfe dados;
    dados.empresa = empresa;
    dados.cliente = cliente;
    dados.tipo = QStringLiteral("NFC");
    dados.notafiscal = ZerosEsquerda(d.documento.ide.nNF, 8);
    dados.numero = numero;
    dados.ambiente = ambiente;
    dados.autorizacao = status;
    dados.maquina = maquina;
    dados.danfe = digitos + QStringLiteral("-nfe");
    dados.xml = d.xml;
    if (!GravaDanfeEnvio(dados, digitos)) return false;
    // The record holds the note; a backup copy that could not be written is
    // written again by the next consultation.
    if (status == u"Autorizado" && !SalvaBackup(digitos + QStringLiteral("-nfe"), d.xml))
        RegistraLog(QStringLiteral("NFCe-ERRO"), QStringLiteral("cópia de segurança da nota ") + digitos +
                                                     QStringLiteral(" não gravada em ") + PastaNfeBackup());
    return true;
}

bool CarregarMovimentoNfce(NotaFiscal& nota, const QString& empresa, const QString& ordem, const QString& cliente,
                           const QString& numero) {
    ArgumentosNota a;
    // The screen's own name: a load that never issues by itself.
    a.formulario = QStringLiteral("NotaFiscalEletronicaConsumidor");
    a.empresa = empresa;
    a.numero = numero;
    a.cliente = cliente;
    a.ordem = ordem;
    if (!nota.MostrarNotaFiscal(a)) return false;
    // A counter sale with the consumer's CPF and no name takes the name
    // last typed on the counter receipt.
    RegistroNotaFiscal& r = nota.r;
    if (ConsumidorCaixaImpressao.trimmed().isEmpty() || TabelaCfBalcao.isEmpty()) return true;
    Consulta b(&FormProceda->ZelvarLocal);
    if (!AbreSql(b, FormProceda->ZelvarLocal, QStringLiteral("select cpf, cliente from ") + TabelaCfBalcao +
                                                   QStringLiteral(" limit 1")) ||
        !b.ativo() || b.vazio())
        return true;
    const QString cpf = T(b, u"cpf").trimmed();
    if (!cpf.isEmpty() && r.EdtClienteCpf.trimmed() == cpf && T(b, u"cliente").trimmed().isEmpty()) {
        r.EdtClienteRazaoSocial = ConsumidorCaixaImpressao;
        r.EdtClienteFantasia = ConsumidorCaixaImpressao;
    }
    return true;
}

bool EnvioContingenciaNfce::Executa(ModoContingencia modo, const QString& empresa, const QDate& dia, bool sincrono,
                                    int ambiente) {
    // the offline mode is left first
    if (FormasEmissao().value(nota_.formaEmissao).toUpper().contains(u"OFFLINE")) {
        if (!Sim(UsuarioLogado + QStringLiteral(", antes de continuar tem que ser mudado para emissão normal deseja alterar a "
                                                "configuração?"),
                 QStringLiteral("Atenção"))) {
            Mensagem(UsuarioLogado + QStringLiteral(", altere a configuração antes de continuar?"), QStringLiteral("Atenção"));
            return false;
        }
        nota_.formaEmissao = 0;
        const QString empresaTela = nota_.r.EdtEmpresa.trimmed().isEmpty() ? empresa : nota_.r.EdtEmpresa;
        ConfiguracaoFiscal c = LerConfiguracao(TelaFiscal::Nfce, empresaTela);
        c.formaEmissao = 0;
        GravarConfiguracao(TelaFiscal::Nfce, empresaTela, c);
        nota_.config.formaEmissao = 0;
        EsqueceConexaoNfce();
    }
    // A new run may go on until the stop button is pressed.
    ContinuarEnvio = true;
    // the note the list stands on
    if (modo == ModoContingencia::Focada) {
        const bool temNota = nota_.Danfe.ativo() && !nota_.Danfe.vazio();
        if (!temNota) {
            Mensagem(UsuarioLogado + QStringLiteral(", não há nota para enviar: este movimento ainda não tem NFC-e gerada. "
                                                    "Gere a NFC-e do movimento e depois envie."),
                     QStringLiteral("Atenção"));
            return false;
        }
        const QString status = T(nota_.Danfe, u"autorizacao");
        if (!StatusContingencia(status)) {
            Mensagem(UsuarioLogado + QStringLiteral(", esta nota não está pendente de envio para Sefaz, as notas pendentes devem "
                                                    "ter status de contingência!"),
                     QStringLiteral("Atenção"));
            return false;
        }
        nota_.RecarregarNotaFiscal();
        nota_.AbreListaMovimento();
        return EnviarNotaContingencia();
    }
    // the day's ways
    if (empresa.trimmed().isEmpty()) {
        Mensagem(QStringLiteral("Selecione a emrpesa para continuar!"), QStringLiteral("Atenção"));
        return false;
    }
    const int formaTela = nota_.formaEmissao;
    const int formaComponente = nota_.config.formaEmissao;
    EnviandoLote = true;
    bool ok = false;
    try {
        ok = EnviaDia(modo, empresa, dia, sincrono, ambiente);
    } catch (...) {
        ok = false;
    }
    // however the run ended
    EnviandoLote = false;
    erros.clear();
    nota_.formaEmissao = formaTela;
    nota_.config.formaEmissao = formaComponente;
    if (progresso) progresso(-1, 0);
    if (aviso) aviso(QString());
    return ok;
}

bool EnvioContingenciaNfce::EnviaDia(ModoContingencia modo, const QString& empresa, const QDate& dia, bool sincrono,
                                     int ambiente) {
    if (progresso) progresso(0, 0);
    EsqueceConexaoNfce();
    ConexaoAtualNfce(empresa).cliente->status();
    nota_.formaEmissao = 0;
    nota_.config.formaEmissao = PosicaoForma(QStringLiteral("teContingencia"));
    const QString e = ambiente != 0 ? QStringLiteral("Homologação") : QStringLiteral("Produção");
    const bool remontar = modo == ModoContingencia::Remontar;

    QVector<LinhaEnvio> linhas = Seleciona(modo, empresa, dia, e);
    // Nothing offline in the period: say so and leave the mode as it was.
    if (linhas.isEmpty()) {
        MostraMensagem(UsuarioLogado + (remontar ? QStringLiteral(", não foi encontrado notas nesse período para montagem do "
                                                                  "xml e envio contingência!")
                                                 : QStringLiteral(", não foi encontrado notas nesse período para envio como "
                                                                  "contingência!")),
                       {.corTexto = Vermelho});
        return false;
    }
    // Send every note, then offer to retry those that failed.
    erros.clear();
    const QString quebra = QStringLiteral("\r\n");
    for (int passada = 0;; ++passada) {
        if (progresso) progresso(0, int(linhas.size()));
        // One note at a time; the stop button is read only between notes.
        for (int i = 0; i < linhas.size(); ++i) {
            if (antesDeCadaNota) antesDeCadaNota();
            if (!ContinuarEnvio) {
                if (!erros.isEmpty()) {
                    const QString texto =
                        QStringLiteral("Processo interrompido pelo usuário, segue lista de notas que houve problemas ao enviar. "
                                       "Isso não confirma se ocorreu erro ou alguma outra inconsistência com a conexão, "
                                       "servidor ou dados nesse momento.") +
                        QStringLiteral("\n\r") + QStringLiteral("Somente servirá para sinalizar os registros que não foi enviado: ") +
                        quebra + erros.join(quebra);
                    Mensagem(texto, QStringLiteral("Atenção"));
                    if (remontar) RegistraLog(QStringLiteral("NFC"), texto);
                }
                return false;
            }
            const LinhaEnvio& l = linhas[i];
            if (remontar) {
                // A note is not built on taxes that could not be brought up to date.
                if (!AtualizarTributacaoItens(l.empresa, l.numero)) {
                    if (IndiceErroNota(erros, l.numero) < 0) {
                        erros << QStringLiteral("evento: ") + l.empresa + u'|' + l.maquina + u'|' + l.numero;
                        erros << QStringLiteral("Erro: impostos dos ítens não atualizados");
                    }
                    RegistraLog(QStringLiteral("NFCe-ERRO"),
                                QStringLiteral("envio em contingência do movimento ") + l.numero +
                                    QStringLiteral(" impostos dos ítens não atualizados"));
                    if (progresso) progresso(i + 1, int(linhas.size()));
                    continue;
                }
                const QByteArray xml = Reemite(l.empresa, l.cliente, l.numero, QByteArray());
                // A note that failed is kept in the error list, shown at the end.
                (void)EnviaLinha(modo, QString(), xml, l.empresa, l.maquina, l.cliente, l.numero, true, e, false);
            } else {
                (void)EnviaLinha(modo, l.recnoDanfe, l.xml, l.empresa, l.maquina, l.cliente, l.numero, sincrono, e,
                                 passada > 0);
            }
            if (progresso) progresso(i + 1, int(linhas.size()));
        }
        if (remontar) break;
        // The notes still unsent, once more when the user asks
        linhas = Seleciona(modo, empresa, dia, e);
        if (aviso) aviso(QStringLiteral("Verificando notas não enviadas para repetir o processo"));
        Espera(esperaRepeticaoMs);
        const bool repete =
            !linhas.isEmpty() && Mensagem(UsuarioLogado + QStringLiteral(", existem registros não enviados deseja continuar "
                                                                         "tentando?"),
                                          QStringLiteral("Responda-me"), QStringLiteral("?")) == u"SIM";
        if (aviso) aviso(QString());
        if (!repete) break;
    }
    // Tell how the run ended: success, or the list of failures.
    if (erros.isEmpty()) {
        MostraMensagem(UsuarioLogado + QStringLiteral(", fim de processo verifique os envios no seu arquivo de danfe!"),
                       {.titulo = QStringLiteral("Sucesso"), .corTexto = Verde});
    } else if (remontar) {
        MostraMensagem(QStringLiteral("Segue lista de notas que houve problemas ao enviar. Isso não confirma se ocorreu erro ou "
                                      "alguma outra inconsistência com a conexão, servidor ou dados nesse momento.") +
                           QStringLiteral("\n\r") +
                           QStringLiteral("Somente servirá para sinalizar os registros que não foi enviado: ") + quebra +
                           erros.join(quebra),
                       {.corTexto = Vermelho});
    } else {
        MostraMensagem(UsuarioLogado + QStringLiteral(", foi encontrado erros segue lista abaixo: ") + quebra + erros.join(quebra),
                       {.corTexto = Vermelho});
    }
    return true;
}

bool EnvioContingenciaNfce::EnviaLinha(ModoContingencia modo, const QString& recnoDanfe, const QByteArray& xml,
                                       const QString& empresa, const QString& maquina, const QString& cliente,
                                       const QString& numero, bool sincrono, const QString& ambiente, bool consultaAntes) {
    const auto falhou = [&](const QString& erro) {
        if (IndiceErroNota(erros, numero) < 0) {
            erros << QStringLiteral("evento: ") + empresa + u'|' + maquina + u'|' + numero;
            erros << QStringLiteral("Erro: ") + erro;
        }
        RegistraLog(QStringLiteral("NFCe-ERRO"), QStringLiteral("envio em contingência do movimento ") + numero + u' ' + erro);
        return false;
    };
    if (xml.trimmed().isEmpty()) return falhou(QStringLiteral("nota sem XML"));
    const NotaLida lida = LeNotaXml(xml);
    // Only NFC-e go out from this screen.
    if (lida.mod != 65) return false;
    // Never kept across the rebuild: the issue makes the connection anew.
    const auto servico = [&empresa]() -> ClienteNfe& { return *ConexaoAtualNfce(empresa).cliente; };
    RetornoNfe r;
    // A note that failed before may have reached the authority: it is
    // consulted first, so that it is never sent twice.
    if (consultaAntes) {
        r = servico().consulta(lida.chave);
        if (!r.comunicou) return falhou(r.erro);
        if (!Autorizada(r)) r = RetornoNfe();
    }
    if (!Autorizada(r)) r = ConsultaSeDuplicada(servico().autoriza(xml, 0, sincrono), servico(), lida.chave);
    if (Autorizada(r)) {
        TelaNfce t = TelaDoEnvio(xml, r, empresa, cliente, numero);
        if (!GravarDanfeContingencia(t, empresa, maquina, cliente, ambiente, numero)) return falhou(ErroRegistro(lida.chave));
        if (const qsizetype i = IndiceErroNota(erros, numero); i >= 0) erros.removeAt(i);
        nota_.AbreListaMovimento();
        return true;
    }
    const QString erro = ErroDoEnvio(r);
    if (erro.isEmpty()) return false;
    if (modo != ModoContingencia::Periodo || !erro.toLower().contains(u"cfop nao permitido para o cst informado"))
        return falhou(erro);

    // The authority refuses the items' fiscal codes: the note is built again
    // from the sale, keeping its number, series, emission type and code, so
    // that the key the customer holds stays whenever the content allows.
    falhou(erro);
    ArquivaImpressa(lida.chave, xml);
    RegistraLog(QStringLiteral("NFC"), QStringLiteral("nota em contingência do movimento ") + numero +
                                           QStringLiteral(" recusada (") + erro + QStringLiteral("), arquivada com a chave ") +
                                           lida.chave + QStringLiteral(" e montada novamente"));
    // Shown by the executor; the refused note is not built again while its
    // record is still there, or the movement would hold two.
    if (!ExecutaSql(QStringLiteral("delete from danfe where recno=") + Aspas(recnoDanfe))) return false;
    const QByteArray nova = Reemite(empresa, cliente, numero, xml);
    const NotaLida novaLida = LeNotaXml(nova);
    RegistraLog(QStringLiteral("NFC"), QStringLiteral("movimento ") + numero + QStringLiteral(" chave anterior ") + lida.chave +
                                           QStringLiteral(", chave nova ") + novaLida.chave);
    if (nova.trimmed().isEmpty()) return false;
    r = ConsultaSeDuplicada(servico().autoriza(nova, 0, sincrono), servico(), novaLida.chave);
    if (Autorizada(r)) {
        TelaNfce t = TelaDoEnvio(nova, r, empresa, cliente, numero);
        if (!GravarDanfeContingencia(t, empresa, maquina, cliente, ambiente, numero))
            return falhou(ErroRegistro(novaLida.chave));
        if (const qsizetype i = IndiceErroNota(erros, numero); i >= 0) erros.removeAt(i);
        nota_.AbreListaMovimento();
        return true;
    }
    const QString erroNovo = ErroDoEnvio(r);
    return erroNovo.isEmpty() ? false : falhou(erroNovo);
}

QByteArray EnvioContingenciaNfce::Reemite(const QString& empresa, const QString& cliente, const QString& numero,
                                          const QByteArray& xmlAnterior) {
    NotaFiscal n(TelaFiscal::Nfce);
    n.config = LerConfiguracao(TelaFiscal::Nfce, empresa);
    n.enderecoServico = nota_.enderecoServico;
    n.ganchos.imprimir = nota_.ganchos.imprimir;
    if (!CarregarMovimentoNfce(n, empresa, QStringLiteral("codigo"), cliente, numero)) return {};
    n.formaEmissao = PosicaoForma(QStringLiteral("teOffLine"));
    n.enviandoLote = true;
    // Without its record, the note printed for the customer is the copy the
    // issue kept in the backup folder (same issuer, model and number).
    QByteArray xmlImpresso = xmlAnterior;
    if (xmlImpresso.isEmpty() && TextoParaInteiro(n.r.EdtNumeroNF) > 0) {
        const QString pasta = JuntaCaminho(PastaPrograma(), PastaNfeBackup());
        const QString nome = CopiaXmlNfe(pasta, SoNumeros(n.r.edtEmitCNPJ), n.r.EdtNumeroNF, QStringLiteral("65"));
        QFile f(JuntaCaminho(pasta, nome));
        if (!nome.isEmpty() && f.open(QIODevice::ReadOnly)) xmlImpresso = f.readAll();
    }
    // The contingency's reason and start are those of the note it replaces.
    const std::optional<nfe::Documento> anterior = xmlImpresso.isEmpty() ? std::nullopt : LeDocumentoNfe(xmlImpresso);
    if (anterior && anterior->ide.dhCont.isValid()) {
        n.config.contingenciaMotivo = anterior->ide.xJust;
        n.config.contingenciaDataHora = anterior->ide.dhCont;
    }
    // The key printed for the buyer holds the note's numeric code: the
    // rebuilt note keeps it.
    if (anterior && anterior->ide.cNF > 0) n.r.Edt_cNF = QString::number(anterior->ide.cNF);
    // The readers allowed to download the XML stay those the printed note named.
    if (n.r.LboxCpjCnpjAutXml.isEmpty()) {
        static const QRegularExpression leitor(QStringLiteral("<autXML><(?:CNPJ|CPF)>(\\d+)</(?:CNPJ|CPF)></autXML>"));
        for (auto it = leitor.globalMatch(QString::fromUtf8(xmlImpresso)); it.hasNext();)
            n.r.LboxCpjCnpjAutXml << it.next().captured(1);
    }
    if (n.config.contingenciaMotivo.trimmed().isEmpty()) {
        n.config.contingenciaMotivo = QStringLiteral("Sem acesso a internet");
        n.config.contingenciaDataHora = QDateTime::currentDateTime();
    }
    if (!EmitirNfce(n, AcaoNfce::Emitir)) return {};
    return LeRegistroNfce(empresa, numero).xmlx;
}

bool EnvioContingenciaNfce::EnviarNotaContingencia() {
    // Only a workstation back in normal emission sends a held note.
    if (nota_.formaEmissao != 0) {
        MostraMensagem(UsuarioLogado + QStringLiteral(", Mude o modo de emissão para normal, antes de usar esta função!"),
                       {.corTexto = Vermelho});
        return false;
    }
    const QString empresa = nota_.r.EdtEmpresa;
    const RegistroDanfe reg = LeRegistroNfce(empresa, nota_.r.EdtNumeroDocumento);
    if (!reg.existe() || reg.xmlx.trimmed().isEmpty()) return false;
    // no answer: nothing sent, nothing shown
    EsqueceConexaoNfce();
    ConexaoNfce& con = ConexaoAtualNfce(empresa);
    const RetornoNfe status = con.cliente->status();
    if (!status.comunicou || status.cStat != 107) return false;
    const NotaLida lida = LeNotaXml(reg.xmlx);
    RetornoNfe r;
    if (lida.mod == 55) {
        ClienteNfe nfe(QStringLiteral("NFe"), int(TextoParaInteiro(CodigoEstadoIbge(con.config.uf))), con.config.uf,
                       con.config.tpAmb());
        nfe.setEnderecos(con.ini.get());
        nfe.setConexao(ConexaoFiscal(con.config, con.certificado));
        ObservaServicos(nfe, TelaFiscal::Nfce);
        r = ConsultaSeDuplicada(nfe.autoriza(reg.xmlx, 0, false), nfe, lida.chave);
    } else {
        r = ConsultaSeDuplicada(con.cliente->autoriza(reg.xmlx, 0, false), *con.cliente, lida.chave);
    }
    nota_.r.MemoResp = QString::fromUtf8(r.xmlResposta);
    const bool ok = Autorizada(r);
    if (ok) {
        TelaNfce t = TelaDoEnvio(reg.xmlx, r, empresa, nota_.r.EdtClienteBase, nota_.r.EdtNumeroDocumento);
        if (!GravarDanfeEnvio(t)) {
            // Authorised at the authority, still "offline" here: told, and the
            // next send finds it there (duplicity) and records it.
            const QString erro = ErroRegistro(lida.chave);
            RegistraLog(QStringLiteral("NFC - Erro"), erro);
            MostraMensagem(UsuarioLogado + QStringLiteral(", ") + erro, {.corTexto = Vermelho});
            nota_.AbreListaMovimento();
            return false;
        }
        if (!SalvaBackup(SoNumeros(lida.chave) + QStringLiteral("-nfe"), t.emitido.xml))
            RegistraLog(QStringLiteral("NFCe-ERRO"), QStringLiteral("cópia de segurança da nota ") + lida.chave +
                                                         QStringLiteral(" não gravada em ") + PastaNfeBackup());
        // Sent one by one, the note is printed as the issue prints it.
        if (lida.mod == 65 && nota_.ganchos.imprimir) {
            if (const std::optional<nfe::Documento> d = LeDocumentoNfe(t.emitido.xml)) {
                NotaComponente c;
                c.xml = t.emitido.xml;
                c.lida = LeNotaXml(c.xml);
                c.confirmada = true;
                c.protocolo.cStat = r.cStatProtocolo;
                c.protocolo.xMotivo = r.xMotivoProtocolo;
                c.protocolo.nProt = r.nProt;
                c.protocolo.dhRecbto = r.dhRecbto;
                nota_.ganchos.imprimir(*d, c, r.nProt);
            }
        }
    } else {
        const QString erro = ErroDoEnvio(r);
        if (!erro.isEmpty()) {
            RegistraLog(QStringLiteral("NFCe-ERRO"), erro);
            MostraMensagem(UsuarioLogado + QStringLiteral(", ") + erro, {.corTexto = Vermelho});
        }
    }
    nota_.AbreListaMovimento();
    return ok;
}

}  // namespace fiscal
