#include "fiscal/ContingenciaNfce.h"
#include "fiscal/EmissaoNfe.h"
#include "movement/CamposConsulta.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/PastasFiscais.h"
#include "core/Proceda.h"
#include "core/Progresso.h"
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
#include "platform/fiscaldoc/Certificado.h"
#include "platform/fiscaldoc/LeituraNfe.h"
#include "platform/sys/Caminhos.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>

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

// What the authority would refuse in a held note, read from its XML: an
// item's CSOSN the document cannot carry, or the signature of a
// certificate of another CNPJ root than the issuer's (213).  Such a note was
// printed for the customer and never sent: it does not go out as it is.
// The day's sending builds it again from the sale, under its number and
// key, the checks before the number run once more; the note sent alone is
// left waiting, and the person told why.  Empty when nothing is wrong.
QString RecusaNotaGuardada(const QByteArray& xml) {
    const std::optional<nfe::Documento> d = LeDocumentoNfe(xml);
    if (!d) return {};
    const int indIEDest = d->dest ? d->dest->indIEDest : 9;
    for (const nfe::Item& it : d->itens)
        if (const QString r = RecusaCsosn(it.icms.CSOSN, d->ide.mod, indIEDest, d->ide.tpNF, it.CFOP,
                                          u'[' + it.cProd + QStringLiteral("] \"") + it.xProd + u'"');
            !r.isEmpty())
            return r;
    static const QRegularExpression certificado(QStringLiteral("<X509Certificate>([^<]+)</X509Certificate>"));
    const QRegularExpressionMatch m = certificado.match(QString::fromUtf8(xml));
    const QString cnpj = m.hasMatch() ? CnpjDoCertificadoX509(m.captured(1).toLatin1()) : QString();
    if (!RaizCnpjConfere(cnpj, d->emitente.CNPJ))
        return QStringLiteral(", a nota foi assinada com o certificado do CNPJ ") + cnpj +
               QStringLiteral(", de outra empresa que a emitente (CNPJ ") + SoNumeros(d->emitente.CNPJ).trimmed() +
               QStringLiteral("): a secretaria rejeitaria a nota (213 - CNPJ-Base do Emitente difere do CNPJ-Base do "
                              "Certificado Digital). Selecione o certificado da empresa na tela da nota, em Configurar › "
                              "Configuração › Certificado. Operação abortada!");
    return {};
}

// A refusal's text as a line of the sending's account: without the
// leading comma that follows the user's name, nor the closing words of a
// refused issue.
QString DetalheDaRecusa(const QString& recusa) {
    QString t = recusa.startsWith(u", ") ? recusa.mid(2) : recusa;
    const QString fim = QStringLiteral(" Operação abortada!");
    if (t.endsWith(fim)) t.chop(fim.size());
    return t;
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

QString TextoContaEnvio(const QList<ResultadoEnvio>& resultados) {
    using S = ResultadoEnvio::Situacao;
    const std::pair<S, QString> titulos[] = {{S::Enviada, QStringLiteral("Enviadas e autorizadas")},
                                             {S::Recusada, QStringLiteral("Recusadas pela SEFAZ (continuam em contingência)")},
                                             {S::Pendente, QStringLiteral("Ainda pendentes de envio")}};
    QStringList linhas;
    for (const auto& [situacao, titulo] : titulos) {
        QStringList notas;
        for (const ResultadoEnvio& r : resultados)
            if (r.situacao == situacao)
                notas << QStringLiteral("  movimento ") + r.numero +
                             (r.notaFiscal.trimmed().isEmpty() ? QString() : QStringLiteral(", nota ") + r.notaFiscal) +
                             (r.detalhe.isEmpty() ? QString() : QStringLiteral(": ") + r.detalhe);
        if (notas.isEmpty()) continue;
        linhas << titulo + QStringLiteral(" (") + QString::number(notas.size()) + QStringLiteral("):");
        linhas << notas;
    }
    return linhas.join(u'\n');
}

QString TotaisContaEnvio(const QList<ResultadoEnvio>& resultados) {
    int enviadas = 0, recusadas = 0, pendentes = 0;
    for (const ResultadoEnvio& r : resultados) {
        switch (r.situacao) {
        case ResultadoEnvio::Situacao::Enviada: ++enviadas; break;
        case ResultadoEnvio::Situacao::Recusada: ++recusadas; break;
        case ResultadoEnvio::Situacao::Pendente: ++pendentes; break;
        }
    }
    return QStringLiteral("Enviadas e autorizadas: %1; recusadas pela SEFAZ: %2; ainda pendentes: %3.")
        .arg(enviadas)
        .arg(recusadas)
        .arg(pendentes);
}

void EnvioContingenciaNfce::anota(const QString& numero, const QString& notaFiscal, ResultadoEnvio::Situacao situacao,
                                  const QString& detalhe) {
    // A note tried again counts by its last try.
    resultados.removeIf([&numero](const ResultadoEnvio& r) { return r.numero == numero; });
    resultados << ResultadoEnvio{numero, notaFiscal, situacao, detalhe};
    if (aoAnotar) aoAnotar(resultados);
}

void EnvioContingenciaNfce::passo(const QString& texto) {
    if (EnviandoLote) {
        if (aviso) aviso(texto);
        return;
    }
    JanelaProgresso(QStringLiteral("Enviando nota em contingência..."), QStringLiteral("andamento"), texto, 1, 1);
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
    resultados.clear();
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
        // The list stays on the note chosen: a complementary note held in
        // contingency is one of the movement's rows, not its first.
        const QString escolhida = T(nota_.Danfe, u"recno");
        nota_.RecarregarNotaFiscal();
        nota_.AbreListaMovimento();
        if (nota_.Danfe.ativo()) nota_.Danfe.localiza(QStringLiteral("recno"), escolhida);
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
    passo(QStringLiteral("Consultando o status do serviço da SEFAZ..."));
    EsqueceConexaoNfce();
    ConexaoAtualNfce(empresa).cliente->status();
    nota_.formaEmissao = 0;
    nota_.config.formaEmissao = PosicaoForma(QStringLiteral("teContingencia"));
    const QString e = ambiente != 0 ? QStringLiteral("Homologação") : QStringLiteral("Produção");
    const bool remontar = modo == ModoContingencia::Remontar;

    QVector<LinhaEnvio> linhas = Seleciona(modo, empresa, dia, e);
    // Nothing offline in the period: say so and leave the mode as it was.
    if (linhas.isEmpty()) {
        passo(QString());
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
                // The notes never started wait as they were: the account names them.
                for (int j = i; j < linhas.size(); ++j)
                    if (!std::any_of(resultados.cbegin(), resultados.cend(),
                                     [&](const ResultadoEnvio& r) { return r.numero == linhas[j].numero; }))
                        anota(linhas[j].numero, linhas[j].nf, ResultadoEnvio::Situacao::Pendente,
                              QStringLiteral("não enviada: processo interrompido pelo usuário"));
                passo(QString());
                if (!erros.isEmpty()) {
                    const QString texto =
                        QStringLiteral("Processo interrompido pelo usuário, segue lista de notas que houve problemas ao enviar. "
                                       "Isso não confirma se ocorreu erro ou alguma outra inconsistência com a conexão, "
                                       "servidor ou dados nesse momento.") +
                        QStringLiteral("\n\r") + QStringLiteral("Somente servirá para sinalizar os registros que não foi enviado: ") +
                        quebra + erros.join(quebra);
                    Mensagem(texto + quebra + quebra + TotaisContaEnvio(resultados), QStringLiteral("Atenção"));
                    if (remontar) RegistraLog(QStringLiteral("NFC"), texto);
                } else {
                    Mensagem(UsuarioLogado + QStringLiteral(", processo interrompido pelo usuário. ") +
                                 TotaisContaEnvio(resultados),
                             QStringLiteral("Atenção"));
                }
                return false;
            }
            const LinhaEnvio& l = linhas[i];
            passo(QStringLiteral("Enviando a nota %1 de %2 (movimento %3)...")
                      .arg(i + 1)
                      .arg(linhas.size())
                      .arg(l.numero));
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
                    anota(l.numero, l.nf, ResultadoEnvio::Situacao::Pendente,
                          QStringLiteral("não remontada: impostos dos ítens não atualizados"));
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
        passo(QString());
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
    // Tell how the run ended: success, or the list of failures; either way
    // how many notes went, were refused or still wait (note by note on the
    // screen's account).
    const QString totais = quebra + quebra + TotaisContaEnvio(resultados);
    if (erros.isEmpty()) {
        MostraMensagem(UsuarioLogado + QStringLiteral(", fim de processo verifique os envios no seu arquivo de danfe!") + totais,
                       {.titulo = QStringLiteral("Sucesso"), .corTexto = Verde});
    } else if (remontar) {
        MostraMensagem(QStringLiteral("Segue lista de notas que houve problemas ao enviar. Isso não confirma se ocorreu erro ou "
                                      "alguma outra inconsistência com a conexão, servidor ou dados nesse momento.") +
                           QStringLiteral("\n\r") +
                           QStringLiteral("Somente servirá para sinalizar os registros que não foi enviado: ") + quebra +
                           erros.join(quebra) + totais,
                       {.corTexto = Vermelho});
    } else {
        MostraMensagem(UsuarioLogado + QStringLiteral(", foi encontrado erros segue lista abaixo: ") + quebra +
                           erros.join(quebra) + totais,
                       {.corTexto = Vermelho});
    }
    return true;
}

bool EnvioContingenciaNfce::EnviaLinha(ModoContingencia modo, const QString& recnoDanfe, const QByteArray& xml,
                                       const QString& empresa, const QString& maquina, const QString& cliente,
                                       const QString& numero, bool sincrono, const QString& ambiente, bool consultaAntes) {
    using S = ResultadoEnvio::Situacao;
    const NotaLida lida = LeNotaXml(xml);
    const QString nf = lida.nNF > 0 ? ZerosEsquerda(lida.nNF, 6) : QString();
    // A note the authority answered with a refusal is refused; one it never
    // answered still waits.
    const auto falhou = [&](const QString& erro, S situacao = S::Pendente) {
        if (IndiceErroNota(erros, numero) < 0) {
            erros << QStringLiteral("evento: ") + empresa + u'|' + maquina + u'|' + numero;
            erros << QStringLiteral("Erro: ") + erro;
        }
        RegistraLog(QStringLiteral("NFCe-ERRO"), QStringLiteral("envio em contingência do movimento ") + numero + u' ' + erro);
        anota(numero, nf, situacao, erro);
        return false;
    };
    const auto situacaoDe = [](const RetornoNfe& r) { return r.comunicou ? S::Recusada : S::Pendente; };
    const auto autorizada = [&](const RetornoNfe& r, const QByteArray& nota, const QString& chave) {
        TelaNfce t = TelaDoEnvio(nota, r, empresa, cliente, numero);
        if (!GravarDanfeContingencia(t, empresa, maquina, cliente, ambiente, numero)) return falhou(ErroRegistro(chave));
        if (const qsizetype i = IndiceErroNota(erros, numero); i >= 0) erros.removeAt(i);
        const NotaLida enviada = LeNotaXml(nota);
        anota(numero, enviada.nNF > 0 ? ZerosEsquerda(enviada.nNF, 6) : nf, S::Enviada,
              r.nProt.isEmpty() ? QString() : QStringLiteral("protocolo ") + r.nProt);
        nota_.AbreListaMovimento();
        return true;
    };
    // Taken by the authority without a decision: nothing recorded, nothing
    // listed, the record still waits to be sent again.
    const QString semDecisao = QStringLiteral("recebida pela SEFAZ sem decisão: será enviada de novo");
    if (xml.trimmed().isEmpty()) return falhou(QStringLiteral("nota sem XML"));
    // Only NFC-e go out from this screen.
    if (lida.mod != 65) {
        anota(numero, nf, S::Pendente, QStringLiteral("nota de modelo %1: não é enviada por aqui").arg(lida.mod));
        return false;
    }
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
    // What the authority would refuse is not sent: built again from the sale.
    const QString recusada = Autorizada(r) || modo != ModoContingencia::Periodo ? QString() : RecusaNotaGuardada(xml);
    if (!Autorizada(r) && recusada.isEmpty())
        r = ConsultaSeDuplicada(servico().autoriza(xml, 0, sincrono), servico(), lida.chave);
    if (Autorizada(r)) return autorizada(r, xml, lida.chave);
    const QString erro = recusada.isEmpty() ? ErroDoEnvio(r) : DetalheDaRecusa(recusada);
    if (erro.isEmpty()) {
        anota(numero, nf, S::Pendente, semDecisao);
        return false;
    }
    if (modo != ModoContingencia::Periodo ||
        (recusada.isEmpty() && !erro.toLower().contains(u"cfop nao permitido para o cst informado")))
        return falhou(erro, situacaoDe(r));

    // The authority refuses the items' fiscal codes: the note is built again
    // from the sale, keeping its number, series, emission type and code, so
    // that the key the customer holds stays whenever the content allows.
    falhou(erro, situacaoDe(r));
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
    if (nova.trimmed().isEmpty()) {
        anota(numero, nf, S::Pendente, erro + QStringLiteral("; não foi possível montá-la de novo pela venda"));
        return false;
    }
    r = ConsultaSeDuplicada(servico().autoriza(nova, 0, sincrono), servico(), novaLida.chave);
    if (Autorizada(r)) return autorizada(r, nova, novaLida.chave);
    const QString erroNovo = ErroDoEnvio(r);
    if (erroNovo.isEmpty()) {
        anota(numero, nf, S::Pendente, semDecisao);
        return false;
    }
    return falhou(erroNovo, situacaoDe(r));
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
    using S = ResultadoEnvio::Situacao;
    // Only a workstation back in normal emission sends a held note.
    if (nota_.formaEmissao != 0) {
        MostraMensagem(UsuarioLogado + QStringLiteral(", Mude o modo de emissão para normal, antes de usar esta função!"),
                       {.corTexto = Vermelho});
        return false;
    }
    const QString empresa = nota_.r.EdtEmpresa, numero = nota_.r.EdtNumeroDocumento;
    // The record of this screen's kind: the NF-e screen sends its NF-e.  The
    // list's row when it is one of the movement's (a complementary note
    // held in contingency has a record of its own beside the movement's
    // note), else the movement's note.
    const QString tipo = nota_.nfce() ? QStringLiteral("NFC") : QStringLiteral("NFE");
    RegistroDanfe reg;
    if (nota_.Danfe.ativo() && !nota_.Danfe.vazio() &&
        nota_.Danfe.campoSeExiste(u"tiponfcnfe").comoTexto().trimmed() == tipo) {
        const RegistroDanfe selecionado = LeRegistroPorRecno(nota_.Danfe.campoSeExiste(u"recno").comoTexto().trimmed());
        if (selecionado.existe() && selecionado.numero == numero.trimmed() && selecionado.empresa == empresa.trimmed())
            reg = selecionado;
    }
    if (!reg.existe()) reg = LeRegistroDanfe(empresa, numero, tipo);
    const auto conta = [&](S situacao, const QString& nf, const QString& detalhe) {
        anota(numero, nf, situacao, detalhe);
        JanelaProgresso(QString(), QStringLiteral("fechar"), QString(), 0, 0);
        const QString nota = (nf.isEmpty() ? QStringLiteral("a nota") : QStringLiteral("a nota ") + nf) +
                             QStringLiteral(" do movimento ") + numero;
        switch (situacao) {
        case S::Enviada:
            MostraMensagem(UsuarioLogado + QStringLiteral(", ") + nota + QStringLiteral(" foi enviada e autorizada pela SEFAZ") +
                               (detalhe.isEmpty() ? QString() : QStringLiteral(" (") + detalhe + u')') + u'.',
                           {.titulo = QStringLiteral("Sucesso"), .corTexto = Verde});
            break;
        case S::Recusada:
            MostraMensagem(UsuarioLogado + QStringLiteral(", ") + nota + QStringLiteral(" foi recusada pela SEFAZ: ") + detalhe +
                               QStringLiteral(". Ela continua em contingência: corrija e envie de novo."),
                           {.corTexto = Vermelho});
            break;
        case S::Pendente:
            MostraMensagem(UsuarioLogado + QStringLiteral(", ") + nota + QStringLiteral(" não foi autorizada e continua pendente de "
                                                                                         "envio: ") +
                               detalhe + u'.',
                           {.corTexto = Vermelho});
            break;
        }
    };
    if (!reg.existe() || reg.xmlx.trimmed().isEmpty()) {
        conta(S::Pendente, QString(), QStringLiteral("o registro da nota (") + (nota_.nfce() ? QStringLiteral("NFC-e") : QStringLiteral("NF-e")) +
                                          QStringLiteral(") não tem o XML para enviar"));
        return false;
    }
    const NotaLida lida = LeNotaXml(reg.xmlx);
    const QString nf = lida.nNF > 0 ? ZerosEsquerda(lida.nNF, 6) : reg.notafiscal;
    // What the authority would refuse of a held NFC-e is not sent: the
    // day's sending builds it again from its sale once that is corrected.
    if (const QString recusa = lida.mod == 65 ? RecusaNotaGuardada(reg.xmlx) : QString(); !recusa.isEmpty()) {
        conta(S::Pendente, nf,
              DetalheDaRecusa(recusa) +
                  QStringLiteral(" A nota não foi enviada: corrija e envie o dia da venda em \"Enviar por período\", que "
                                 "monta a NFC-e de novo pela venda, com o mesmo número e a mesma chave"));
        return false;
    }
    // The settings, certificate and web services of the note's own model,
    // whichever screen sends it.
    const TelaFiscal tela = lida.mod == 55 ? TelaFiscal::Nfe : TelaFiscal::Nfce;
    const TrabalhoComProgresso trabalho;
    passo(QStringLiteral("Consultando o status do serviço da SEFAZ..."));
    EsqueceConexaoNfce();
    ConexaoNfce& con = ConexaoAtualNfce(empresa, tela);
    // The certificate's own message was shown.
    if (!con.certificadoOk) {
        conta(S::Pendente, nf, QStringLiteral("o certificado da configuração não pôde ser usado"));
        return false;
    }
    const RetornoNfe status = con.cliente->status();
    if (!status.comunicou || status.cStat != 107) {
        conta(S::Pendente, nf,
              status.comunicou ? QStringLiteral("a SEFAZ não está em operação (") + QString::number(status.cStat) +
                                     QStringLiteral(" - ") + status.xMotivo + QStringLiteral("); tente de novo mais tarde")
                               : QStringLiteral("a SEFAZ não respondeu à consulta de status (") + status.erro.trimmed() +
                                     QStringLiteral("); tente de novo mais tarde"));
        return false;
    }
    passo(QStringLiteral("Enviando a nota ") + nf + QStringLiteral(" à SEFAZ..."));
    const RetornoNfe r = ConsultaSeDuplicada(con.cliente->autoriza(reg.xmlx, 0, false), *con.cliente, lida.chave);
    nota_.r.MemoResp = QString::fromUtf8(r.xmlResposta);
    if (!Autorizada(r)) {
        const QString erro = ErroDoEnvio(r);
        if (!erro.isEmpty()) RegistraLog(QStringLiteral("NFCe-ERRO"), erro);
        nota_.AbreListaMovimento();
        if (erro.isEmpty())
            conta(S::Pendente, nf, QStringLiteral("recebida pela SEFAZ sem decisão; consulte a nota ou envie de novo"));
        else
            conta(r.comunicou ? S::Recusada : S::Pendente, nf, erro);
        return false;
    }
    passo(QStringLiteral("Gravando a autorização da nota ") + nf + QStringLiteral("..."));
    TelaNfce t = TelaDoEnvio(reg.xmlx, r, empresa, nota_.r.EdtClienteBase, numero);
    t.modelo = lida.mod == 55 ? 55 : 65;
    if (!GravarDanfeEnvio(t)) {
        // Authorised at the authority, still in contingency here: told, and
        // the next send finds it there (duplicity) and records it.
        const QString erro = ErroRegistro(lida.chave);
        RegistraLog(QStringLiteral("NFC - Erro"), erro);
        nota_.AbreListaMovimento();
        conta(S::Pendente, nf, erro);
        return false;
    }
    if (!SalvaBackup(SoNumeros(lida.chave) + QStringLiteral("-nfe"), t.emitido.xml))
        RegistraLog(QStringLiteral("NFCe-ERRO"), QStringLiteral("cópia de segurança da nota ") + lida.chave +
                                                     QStringLiteral(" não gravada em ") + PastaNfeBackup());
    JanelaProgresso(QString(), QStringLiteral("fechar"), QString(), 0, 0);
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
    nota_.AbreListaMovimento();
    conta(S::Enviada, nf, r.nProt.isEmpty() ? QString() : QStringLiteral("protocolo ") + r.nProt);
    return true;
}

}  // namespace fiscal
