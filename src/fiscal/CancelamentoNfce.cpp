// The NFC-e screen's after-issue actions on one record: the cancellation
// (event and movement handling) and the correction-letter branch of the
// create-and-send command.

#include "fiscal/EmissaoNfce.h"
#include "fiscal/EmissaoComum.h"
#include "movement/CamposConsulta.h"

#include "common/Contadores.h"
#include "common/RotinasSql.h"
#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/PastasFiscais.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/RotinasBanco.h"
#include "core/Sql.h"
#include "fiscal/RegistroNfce.h"
#include "movement/EstornoEstoque.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "platform/fiscaldoc/AssinaturaXml.h"
#include "platform/sys/Caminhos.h"

#include <QTimeZone>

namespace fiscal {

namespace {

// The connection shared by the statements, copies and number requests of the movement handling.
// CancelarNotaFiscalNFE opens its transaction on this same connection, which is what lets a
// rollback undo them together. FormProceda must already exist.
Conexao& Rede() { return FormProceda->ZelvarRede; }

using campos::T;

// Blue for answers, red for refusals, green for success (0x00BBGGRR).
constexpr long long Azul = 0xFF0000, Vermelho = 0x0000FF, Verde = 0x008000;

// Finds the first exact <tag>, without attributes or prefix, and returns the text up to the next
// closing tag. When the opening tag is missing, i is -1 and the second search starts at 0; the i
// >= 0 test then rejects whatever it found.
QString EntreTags(const QByteArray& xml, const char* tag) {
    const QByteArray abre = QByteArray("<") + tag + '>', fecha = QByteArray("</") + tag + '>';
    const qsizetype i = xml.indexOf(abre);
    const qsizetype f = xml.indexOf(fecha, i + 1);
    return i >= 0 && f > i ? QString::fromUtf8(xml.mid(i + abre.size(), f - i - abre.size())) : QString();
}

bool Executa(const QString& sql) { return ExecutaSql(sql, &Rede(), false); }

// Returns a piece of SQL ready to be joined in: either a date already quoted or the bare call
// now(). Callers must not quote it again.
QString DataHoraSqlDoServidor() {
    QString agora = DataHoraAtual.trimmed();
    if (agora.isEmpty()) {
        // Called for its effect on the global DataHoraAtual, which is read again right after.
        DataServidor();
        agora = DataHoraAtual.trimmed();
    }
    const QDateTime d = QDateTime::fromString(agora, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    // Day-first text is turned into the year-first order SQL expects. Text that does not fit the
    // pattern leaves the time to the database server.
    return d.isValid() ? Aspas(d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : QStringLiteral("now()");
}


// Copies the rows the statement selects into `tabela`, with the columns
// given replaced; false when a copy failed.
bool Copia(const QString& selecao, const QString& tabela, const QString& coluna1, const QString& valor1,
           const QString& coluna2 = QString(), const QString& valor2 = QString()) {
    Consulta origem(&Rede());
    if (!AbreSql(origem, Rede(), selecao) || !origem.ativo()) return false;
    // Nothing to copy counts as success, so a movement without items does not stop the
    // cancellation.
    if (origem.vazio()) return true;
    return ClonaRegistro(origem, Rede(), tabela, coluna1, valor1, coluna2, valor2, QString());
}

// The movement of a cancelled note: given up (stock and serials back,
// receivables and cash gone) or kept under a new number; the old movement
// survives as type "C" under a "CV" number.  Answers that number.
QString TrataMovimento(const TelaNfce& tela, const QString& numeroOriginal, const QString& empresa, bool& ok) {
    // Keeps a blank number out of the conditions below. The prefix matches on recpag and caixa
    // would otherwise be built from empty text.
    const QString n = numeroOriginal.trimmed().isEmpty() ? QStringLiteral("INDEFINIDO") : numeroOriginal;
    const QString e = Aspas(empresa);
    // Stays fixed on the old number throughout. Once a table's rows are renumbered or deleted,
    // this condition no longer finds them there, so reads and copies must come before those steps.
    const QString doNumero = QStringLiteral(" where numero=") + Aspas(n) + QStringLiteral(" and empresa=") + e;
    const bool os = n.startsWith(u"OS");
    // After the first failure ok stays false and later statements are skipped. The caller sees the
    // flag and rolls the transaction back.
    const auto executa = [&](const QString& sql) { ok = ok && Executa(sql); };
    QString cv;
    // Tested before anything else, so giving the movement up wins if both choices are marked.
    if (tela.apagarNota) {
        // Matched by prefix because one movement can have several receivables, whose documents
        // carry the number followed by a suffix such as "-F01".
        executa(QStringLiteral("delete from recpag where Documento like ") + LikePrefixo(n) + QStringLiteral(" and empresa=") + e);
        executa(QStringLiteral("delete from caixa where Documento like ") + LikePrefixo(n) + QStringLiteral(" and empresa=") + e);
        const QString detalhe = os ? QStringLiteral("osdet") : QStringLiteral("vendadet");
        Consulta linhas(&Rede());
        // The items are returned to stock while they still carry the old number; the steps below
        // rename or delete these very rows.
        AbreSql(linhas, Rede(), QStringLiteral("select recno from ") + detalhe + doNumero);
        if (linhas.ativo())
            for (linhas.primeiro(); ok && !linhas.eof(); linhas.proximo())
                ok = EstornarItemCancelado(detalhe, T(linhas, u"recno"));
        if (!os) {
            cv = ProximoNumero(empresa, QStringLiteral("CV"), QStringLiteral("venda"), &Rede());
            // A sale already lives in venda, so it is renamed in place. The old number is kept in
            // placa, the trace back from the "CV" number to the original movement.
            executa(QStringLiteral("update venda set placa=") + Aspas(n) + QStringLiteral(", numero=") + Aspas(cv) +
                    QStringLiteral(", tipo='C'") + doNumero);
            executa(QStringLiteral("update vendadet set Numero=") + Aspas(cv) + QStringLiteral(", tipo='C'") + doNumero);
            executa(QStringLiteral("delete from grademovimento") + doNumero);
        } else {
            cv = ProximoNumero(empresa, QStringLiteral("CV"), QStringLiteral("os"), &Rede());
            // A service order lives in os and osdet, so its cancelled form has to be copied into
            // the sales tables before the originals are deleted below.
            ok = ok && Copia(QStringLiteral("select * from os") + doNumero, QStringLiteral("venda"), QStringLiteral("Tipo"),
                             QStringLiteral("C"), QStringLiteral("numero"), cv);
            ok = ok && Copia(QStringLiteral("select * from osdet") + doNumero, QStringLiteral("vendadet"), QStringLiteral("Tipo"),
                             QStringLiteral("C"), QStringLiteral("numero"), cv);
            executa(QStringLiteral("delete from grademovimento") + doNumero);
            executa(QStringLiteral("delete from os") + doNumero);
            executa(QStringLiteral("delete from osdet") + doNumero);
        }
        return cv;
    }
    // Moves the receivables to the kept movement's new number and clears their NF, one row at a
    // time by recno.
    const auto renumeraRecebimentos = [&](const QString& novo) {
        Consulta r(&Rede());
        AbreSql(r, Rede(), QStringLiteral("select recno,Documento from recpag where Documento like ") + LikePrefixo(n) +
                               QStringLiteral(" and empresa=") + e);
        if (!r.ativo()) return;
        for (r.primeiro(); !r.eof(); r.proximo()) {
            const QString documento = T(r, u"Documento");
            const qsizetype f = documento.indexOf(QStringLiteral("-F"));
            // Keeps four characters from "-F" on, the part that tells the instalments apart. With
            // novo "VN000200", the document "VN000150-F02" becomes "VN000200-F02".
            const QString sufixo = documento.mid(f < 0 ? 0 : f, 4);
            executa(QStringLiteral("update recpag set Documento=") + Aspas(novo + sufixo) +
                    QStringLiteral(", DataHoraAtualizado=") + DataHoraSqlDoServidor() + QStringLiteral(", NF='' where recno=") +
                    Aspas(T(r, u"recno")));
        }
    };
    if (!os) {
        const QString prefixo = n.left(2).toUpper();
        QString novo;
        // Only the prefixes listed here keep their own kind of number; for others novo stays empty
        // and the fallback below fills it.
        if (QStringLiteral("VN,DF,SI,EI,CP,PD,CC,FR,TR,FR,DV").split(u',').contains(prefixo))
            novo = ProximoNumero(empresa, prefixo, QStringLiteral("venda"), &Rede());
        // A kind without its own counter is kept as a sale.
        if (novo.isEmpty()) novo = ProximoNumero(empresa, QStringLiteral("VN"), QStringLiteral("venda"), &Rede());
        // Read before the old header is turned into type "C" further down; the copied items
        // receive this type.
        const QString tipo = ValorSql(QStringLiteral("select tipo from venda") + doNumero, &Rede());
        // Two movements come out of one: the copy under novo goes on as the live sale, and the
        // original rows become the cancelled "CV" record. The copies must come first, while the
        // originals still hold their number and type.
        ok = ok && Copia(QStringLiteral("select * from venda") + doNumero, QStringLiteral("venda"), QStringLiteral("numero"), novo);
        ok = ok && Copia(QStringLiteral("select * from vendadet") + doNumero, QStringLiteral("vendadet"), QStringLiteral("numero"),
                         novo, QStringLiteral("Tipo"), tipo);
        // The live copy must not carry over the cancelled note's number, issue date and note type,
        // which came along with select *.
        executa(QStringLiteral("update venda set NF='', emissao=null, tiponota='' where numero=") + Aspas(novo) +
                QStringLiteral(" and empresa=") + e);
        renumeraRecebimentos(novo);
        cv = ProximoNumero(empresa, QStringLiteral("CV"), QStringLiteral("venda"), &Rede());
        executa(QStringLiteral("update venda set Numero=") + Aspas(cv) + QStringLiteral(", placa=") + Aspas(n) +
                QStringLiteral(", tipo='C'") + doNumero);
        executa(QStringLiteral("update vendadet set Tipo='C', Numero=") + Aspas(cv) + doNumero);
        // Grid movements and serial numbers follow the live sale to novo, not the cancelled
        // record, since the goods stay sold.
        executa(QStringLiteral("update grademovimento set numero=") + Aspas(novo) + doNumero);
        executa(QStringLiteral("update serievn set Numero=") + Aspas(novo) + doNumero);
        return cv;
    }
    const QString novo = ProximoNumero(empresa, QStringLiteral("OS"), QStringLiteral("os"), &Rede());
    const QString tipo = ValorSql(QStringLiteral("select tipo from os where recno=") + Aspas(tela.recno), &Rede());
    // The header is picked by the screen's recno, while its items are found by the movement
    // number.
    ok = ok && Copia(QStringLiteral("select * from os where recno=") + Aspas(tela.recno), QStringLiteral("os"),
                     QStringLiteral("numero"), novo);
    ok = ok && Copia(QStringLiteral("select * from osdet") + doNumero, QStringLiteral("osdet"), QStringLiteral("numero"), novo,
                     QStringLiteral("Tipo"), tipo);
    executa(QStringLiteral("update os set NF='' where numero=") + Aspas(novo) + QStringLiteral(" and empresa=") + e);
    renumeraRecebimentos(novo);
    cv = ProximoNumero(empresa, QStringLiteral("CV"), QStringLiteral("venda"), &Rede());
    // The same order is copied a second time, now into the sales tables as the type "C" record.
    // The originals are therefore deleted only at the end.
    ok = ok && Copia(QStringLiteral("select * from os where recno=") + Aspas(tela.recno), QStringLiteral("venda"),
                     QStringLiteral("Tipo"), QStringLiteral("C"), QStringLiteral("numero"), cv);
    // Done as a separate update because Copia replaces at most two columns, and Tipo and numero
    // already take both.
    executa(QStringLiteral("update venda set placa=") + Aspas(n) + QStringLiteral(" where numero=") + Aspas(cv) +
            QStringLiteral(" and empresa=") + e);
    ok = ok && Copia(QStringLiteral("select * from osdet") + doNumero, QStringLiteral("vendadet"), QStringLiteral("Tipo"),
                     QStringLiteral("C"), QStringLiteral("numero"), cv);
    executa(QStringLiteral("update grademovimento set numero=") + Aspas(cv) + doNumero);
    executa(QStringLiteral("delete from grademovimento") + doNumero);
    executa(QStringLiteral("delete from os") + doNumero);
    executa(QStringLiteral("delete from osdet") + doNumero);
    return cv;
}

}  // namespace

// Reports only the first thing missing, the choice before the reason. A reason that is merely not
// blank passes here; the 15-character minimum is tested later, and only when an event has to be
// sent.
FaltaCancelamento ConfereCancelamento(bool manter, bool apagar, const QString& motivo) {
    if (!manter && !apagar) {
        Mensagem(QStringLiteral("Define se a venda deve ser mantida ou não !!!"), QStringLiteral("Atenção"));
        return FaltaCancelamento::Escolha;
    }
    if (motivo.trimmed().isEmpty()) {
        Mensagem(QStringLiteral("Motivo do concelamento não pode ficar em branco !!!"), QStringLiteral("Atenção"));
        return FaltaCancelamento::Motivo;
    }
    return FaltaCancelamento::Nada;
}

bool CancelamentoSiga(TelaNfce& tela) {
    if (ConfereCancelamento(tela.manterNota, tela.apagarNota, tela.motivoCancelamento) != FaltaCancelamento::Nada) return false;
    // The record is read afresh from the database, so the cancellation works on what is stored,
    // not on what the screen last held.
    tela.registro = LeRegistroDanfe(tela.empresa, tela.numeroDocumento, TipoDanfe(tela));
    if (!tela.registro.existe()) return false;
    // The recorded document becomes the component's again.
    emissao::CarregaXmlDoRegistro(tela);
    tela.emitido.carregado = !tela.emitido.xml.isEmpty();
    // The access key has 44 digits; anything stored after them is cut off.
    tela.emitido.chave = SoNumeros(tela.registro.danfe.left(44));
    if (Mensagem(UsuarioLogado + QStringLiteral(", tem certeza que deseja cancelar a nota fiscal [ ") + tela.registro.notafiscal +
                     QStringLiteral(" ] associado ao movimento de número [ ") + tela.registro.numero + QStringLiteral(" ] ? "),
                 QStringLiteral("Responda-me"), QStringLiteral("?")) != u"SIM")
        return false;
    // The number and company come from the record just read, the same ones the question showed to
    // the user.
    return CancelarNotaFiscalNFE(tela, tela.registro.numero, tela.registro.empresa);
}

bool CancelarNotaFiscalNFE(TelaNfce& tela, const QString& numero, const QString& empresa) {
    // The log tells which screen cancelled.
    const QString operacao = tela.modelo == 55 ? QStringLiteral("NFE") : QStringLiteral("NFC");
    // A denied note was never authorized, so there is nothing to cancel at the service: the whole
    // exchange is skipped and only the movement and record are handled.
    bool sucesso = tela.registro.autorizacao == u"Denegada";
    QString motivoResposta;
    if (!sucesso) {
        if (tela.motivoCancelamento.size() < 15) {
            Mensagem(QStringLiteral("Preencha pelo menos 15 caracteres no motivo do cancelamento!"), QStringLiteral("Cancelamento"));
            return false;
        }
        ConexaoNfce& con = ConexaoDaTela(tela);
        const RetornoNfe status = con.cliente->status();
        // 107 means the service is in operation. Stopping here leaves both the note and the
        // movement untouched.
        if (!status.comunicou || status.cStat != 107) {
            Mensagem(status.comunicou ? status.xMotivo : status.erro, QStringLiteral("Atenção"), QStringLiteral("ERRO"));
            return false;
        }
        EventoNfe ev;
        ev.chave = tela.registro.danfe.left(44);
        ev.CNPJ = SoNumeros(tela.emitCNPJ).trimmed();
        // The event must quote the protocol of the original authorization, which is taken from the
        // stored XML.
        ev.nProt = EntreTags(tela.registro.xmlx, "nProt");
        ev.cOrgao = int(TextoParaInteiro(CodigoEstadoIbge(tela.emitUF.trimmed().toUpper())));
        ev.tpAmb = con.config.tpAmb();
        // Dated three minutes back, so that a clock running slightly ahead does not put the event
        // in the service's future.
        ev.dhEvento = QDateTime::currentDateTime().addSecs(-180);
        // Replaces local time by the fixed offset valid at that moment. Clock time and instant
        // stay the same, but the value now states its distance from UTC.
        ev.dhEvento.setTimeZone(QTimeZone(QTimeZone::systemTimeZone().offsetFromUtc(ev.dhEvento)));
        ev.xJust = tela.motivoCancelamento;
        const ResultadoAssinatura a = AssinaXml(GeraXmlEvento(ev), con.certificado);
        const RetornoNfe r = a.ok ? con.cliente->evento(a.xml, TextoParaInteiro(tela.registro.recno)) : RetornoNfe{};
        tela.resposta = r.xmlResposta;
        if (ServicosNfce.mostraResposta) ServicosNfce.mostraResposta(tela.resposta);
        const int codigo = r.cStatProtocolo;
        // In order of preference: the service's reason for the event, the communication error, or
        // the signing error when nothing was sent.
        motivoResposta = r.comunicou ? r.xMotivoProtocolo : (a.ok ? r.erro : a.erro);
        const QString sufixo = codigo == 578 || codigo == 579 ? QStringLiteral(". Ajuste a data/hora do sistema.") : QString();
        // 155: cancelled after the deadline, still registered.
        sucesso = codigo == 135 || codigo == 155;
        if (codigo == 573) {
            // The event is already registered: an earlier attempt was
            // accepted and its movement was left undone.  Sending it again
            // can only be refused, so the movement is finished on the user's word.
            MostraMensagem(QStringLiteral("O documento encontra-se cancelado na sefaz: ") + motivoResposta + sufixo,
                           {.titulo = QStringLiteral("Cancelamento"), .corTexto = Vermelho});
            if (Mensagem(UsuarioLogado + QStringLiteral(", deseja continuar e realizar o cancelamento no movimento de estoque?"),
                         QStringLiteral("Responda-me"), QStringLiteral("?")) != u"SIM")
                return false;
            sucesso = true;
        } else {
            MostraMensagem(motivoResposta + sufixo, {.titulo = QStringLiteral("Cancelamento"), .corTexto = Azul});
        }
        // Written before the result is tested, so a refused attempt leaves this entry too; the
        // user's choice about the movement is recorded either way.
        RegistraLog(operacao, QStringLiteral("Usuário Cancelou nota e optou por ") +
                                               (tela.manterNota ? QStringLiteral("manter o movimento.")
                                                                : QStringLiteral("excluir o movimento.")) +
                                               QStringLiteral(" [número ") + numero + QStringLiteral("] [Empresa ") + empresa +
                                               QStringLiteral("] [NF ") + tela.registro.notafiscal + u']');
        if (!sucesso) {
            MostraMensagem(UsuarioLogado + QStringLiteral(", não foi possível cancelar : ") + motivoResposta,
                           {.corTexto = Vermelho});
            return false;
        }
        // A failure here is only logged. The service has already registered the cancellation, so
        // the movement still has to be brought into line with it.
        if (!GravarDanfeEnvio(tela))
            RegistraLog(operacao + QStringLiteral(" - Erro"), QStringLiteral("Erro ao gravar o registro da nota cancelada ") +
                                                          tela.registro.notafiscal + u' ' + Rede().erro().mensagem);
    }
    // The movement, its receivables and the record change together.
    Conexao& rede = Rede();
    bool ok = true;
    {
        Transacao t(rede);
        const QString cv = TrataMovimento(tela, numero, empresa, ok);
        // Links the fiscal record to the cancelled movement's "CV" number. The next update goes by
        // recno because the old number no longer finds the row.
        ok = ok && Executa(QStringLiteral("update danfe set numero=") + Aspas(cv) + QStringLiteral(" where numero=") +
                           Aspas(numero) + QStringLiteral(" and empresa=") + Aspas(empresa));
        ok = ok && Executa(QStringLiteral("update danfe set autorizacao='Cancelada' where recno=") + Aspas(tela.registro.recno));
        // The commit is not attempted after a failed step, and a failed commit is treated like a
        // failed step.
        if (!ok || !t.confirma()) {
            t.desfaz();
            ok = false;
        }
    }
    // The event stays registered even though the database went back. On a new attempt the service
    // answers 573, and that branch lets the user finish the movement.
    if (!ok) {
        RegistraLog(operacao, QStringLiteral("erro ao tratar o movimento ") + numero +
                                               QStringLiteral(" da nota cancelada: ") + rede.erro().mensagem);
        MostraMensagem(UsuarioLogado + QStringLiteral(", a nota foi cancelada mas o movimento não pôde ser tratado; nada foi "
                                                      "alterado no movimento, tente novamente."),
                       {.corTexto = Vermelho});
        return false;
    }
    RegistraLog(operacao, QStringLiteral("cancelada nota fiscal de número ") + tela.registro.notafiscal);
    MostraMensagem(QStringLiteral("Cancelamento de nota fiscal realizada com sucesso !!!"), {.corTexto = Verde});
    // Read by recno, since the record's number has just changed; the screen then shows the
    // cancelled state.
    tela.registro = LeRegistroPorRecno(tela.registro.recno);
    return true;
}

// Every check that can refuse the letter comes before the event is built, so a refusal leaves
// neither a sent event nor a row in danfecc.
bool EnviarCartaCorrecaoNfce(TelaNfce& tela) {
    if (!tela.registro.existe()) {
        Mensagem(QStringLiteral("Nenhuma nota fiscal disponível."), QStringLiteral("Carta de Correção"));
        return false;
    }
    if (tela.cartaCorrecao.size() < 15) {
        // Without a usable text the editor is opened, if one is connected, and the command ends.
        // Sending needs a new call once tela.cartaCorrecao is filled.
        if (ServicosNfce.abreCartaCorrecao) ServicosNfce.abreCartaCorrecao();
        return false;
    }
    ConexaoNfce& con = ConexaoDaTela(tela);
    const RetornoNfe status = con.cliente->status();
    if (!status.comunicou || status.cStat != 107) {
        Mensagem(status.comunicou ? status.xMotivo : status.erro, QStringLiteral("Atenção"), QStringLiteral("ERRO"));
        return false;
    }
    // A service order's note has its header in os, a sale's in venda.
    const QString cabecalho = tela.numeroDocumento.startsWith(u"OS") ? QStringLiteral("os") : QStringLiteral("venda");
    QString modelo = ValorSql(QStringLiteral("select modelo from ") + cabecalho + QStringLiteral(" where empresa=") +
                              Aspas(tela.empresa) + QStringLiteral(" and numero=") + Aspas(tela.numeroDocumento))
                         .trimmed();
    // A header without a model is treated as NFC-e, so the letter is refused unless the movement
    // names another model.
    if (modelo.isEmpty()) modelo = QStringLiteral("65");
    if (modelo == u"65") {
        Mensagem(QStringLiteral("Não existe Carta de Correção para NFC-e!"), QStringLiteral("NFC-e"));
        return false;
    }
    // Letters of one note are numbered in sequence. With 1 to 3 stored, the next is 4; with 19
    // stored the result is 20 and the limit below stops it.
    const qint64 sequencia = TextoParaInteiro(ValorSql(QStringLiteral("select max(nseqevento) from danfecc where danfe=") +
                                                       Aspas(tela.registro.danfe))) +
                             1;
    if (sequencia >= 20) {
        Mensagem(QStringLiteral("Limite de envios de Carta de Correção por Nota Fiscal alcançado: 19 envios."),
                 QStringLiteral("Carta de Correção"));
        return false;
    }
    EventoNfe ev;
    ev.chave = tela.registro.danfe.left(44);
    ev.CNPJ = SoNumeros(tela.emitCNPJ).trimmed();
    // The first two digits of the key are the issuer's state code, so a key starting with "35"
    // gives 35.
    ev.cOrgao = int(TextoParaInteiro(ev.chave.left(2)));
    ev.tpAmb = con.config.tpAmb();
    ev.dhEvento = QDateTime::currentDateTime().addSecs(-180);
    ev.dhEvento.setTimeZone(QTimeZone(QTimeZone::systemTimeZone().offsetFromUtc(ev.dhEvento)));
    ev.tpEvento = QStringLiteral("110110");
    ev.descEvento = QStringLiteral("Carta de Correcao");
    ev.nSeqEvento = int(sequencia);
    ev.xCorrecao = tela.cartaCorrecao;
    // The letter belongs to an NF-e: its own web service.
    ClienteNfe cliente(QStringLiteral("NFe"), int(TextoParaInteiro(CodigoEstadoIbge(con.config.uf))), con.config.uf,
                       con.config.tpAmb());
    cliente.setEnderecos(con.ini.get());
    cliente.setConexao(ConexaoFiscal(con.config, con.certificado));
    ObservaServicos(cliente, TelaDoModelo(tela));
    const ResultadoAssinatura a = AssinaXml(GeraXmlEvento(ev), con.certificado);
    // An event that could not be signed is not sent; an empty return takes its place.
    const RetornoNfe r = a.ok ? cliente.evento(a.xml, TextoParaInteiro(tela.registro.recno)) : RetornoNfe{};
    tela.resposta = r.xmlResposta;
    if (ServicosNfce.mostraResposta) ServicosNfce.mostraResposta(tela.resposta);
    // Text and answer may hold apostrophes: both are quoted for the server.
    // A failure is shown and logged with the whole statement by the
    // executor; the letter went either way, and the answer below says so.
    (void)ExecutaSql(QStringLiteral("insert into danfecc(danfe, correcao, xmlresp, nseqevento) value(") +
                     Aspas(tela.registro.danfe) + u',' + Aspas(tela.cartaCorrecao) + u',' +
                     Aspas(QString::fromUtf8(r.xmlResposta)) + u',' + QString::number(sequencia) + u')');
    const int codigo = r.cStatProtocolo;
    Mensagem((r.comunicou ? r.xMotivoProtocolo : r.erro) +
                 (codigo == 578 || codigo == 579 ? QStringLiteral(". Ajuste a data/hora do sistema.") : QString()),
             QStringLiteral("Carta de Correção"));
    // True says that the service answered, not that it accepted the letter; the message above
    // carries its verdict.
    return r.comunicou;
}

}  // namespace fiscal
