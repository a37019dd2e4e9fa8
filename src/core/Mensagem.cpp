/*
 * Shows messages through the Apresentador, turns the answers into texts or enum values, and turns
 * database errors into reasons a user can read. The typed helpers end in Mensagem, which logs,
 * presents, moves the focus and closes the dataset, in that order. Mensagem either returns the
 * answer or leaves by the silent abort, so callers that pass a control to focus must have finished
 * their own work before the call.
 */
#include "core/Mensagem.h"

#include "platform/sys/CoresPadrao.h"

#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Apresentador.h"

#include <QPointer>

namespace {

// The dataset belongs to its owner (a member or a local of the caller), who
// frees it; the message only closes it.
void FechaConsulta(Consulta* consulta) {
    if (consulta) consulta->fecha();
}

int apresentadas = 0;

} // namespace

int MensagensApresentadas() { return apresentadas; }

QString Mensagem(const QString& texto, const QString& titulo, const QString& tipo, int codigoEspecial,
                 long long corTexto, int tempoResposta, int largura, QWidget* foco, bool registraLog,
                 QWidget* frente, Consulta* consulta, int topo, QString* resposta) {
    ServicoControles& controles = Controles();
    controles.restauraCursor();

    // The controls may be destroyed while the message is open (a timer can
    // close their form); they are only touched if they still exist.
    const QPointer<QObject> controleFoco(controles.objeto(foco));
    const QPointer<QObject> controleFrente(controles.objeto(frente));

    // The transaction depth is reached through FormProceda, so while there is no form the check is
    // skipped and the message is simply shown.
    if (FormProceda && FormProceda->ZelvarRede.profundidadeTransacao() > 0) {
        if (MensagemDentroDaTransacao)
            MensagemDentroDaTransacao(texto);
        else
            RegistraLog(QStringLiteral("Mensagem em transação"), texto);  // written when the unit ends
    }

    if (registraLog) {
        RegistraLog(QStringLiteral("msg:") + titulo, texto);
        RegistraLog(QStringLiteral("Informativo Recebido"), texto);
    }

    PedidoMensagem pedido;
    pedido.texto = texto;
    pedido.titulo = titulo;
    pedido.tipo = tipo;
    pedido.tempoResposta = tempoResposta;
    pedido.topo = topo;
    pedido.largura = largura;
    pedido.corTexto = corTexto;
    pedido.codigoEspecial = codigoEspecial;

    // Stands when the presentation fails, so a question that could not be shown counts as refused
    // and Pergunta answers false.
    QString sim = QStringLiteral("NAO");
    // Raised before the window opens, so a message whose presentation throws is counted as well.
    ++apresentadas;
    try {
        sim = Apresentador()->apresenta(pedido);
    } catch (const AbortoSilencioso&) {
        // This handler must stay ahead of the general one, so that an abort raised while the
        // window is open still ends the caller's action and is not logged as a display failure.
        throw;
    } catch (const std::exception&) {
        // Any other standard exception is logged with the message's contents and goes no further;
        // the steps below still run, with the answer "NAO".
        const QString fim = QStringLiteral("\r\n");
        RegistraLog(QStringLiteral("DisplayZelvar"),
                    QStringLiteral("-- antes de criar --") + texto + fim + QStringLiteral("texto:") + texto + fim +
                        QStringLiteral("titulo:") + titulo + fim + QStringLiteral("tipo:") + tipo + fim +
                        QStringLiteral("Linhas:") + QString::number(codigoEspecial) + fim);
    }
    if (resposta) *resposta = sim;

    if (controleFrente) controles.trazFrente(frente);

    // Tests the pointer received, not the guarded one: the caller's action must end even when the
    // control was destroyed while the message was open. Only the focusing depends on the control
    // still existing.
    if (foco) {
        if (controleFoco) controles.focaControle(foco);
        // Closed before the abort, since nothing after that call runs in this function.
        FechaConsulta(consulta);
        if (tipo != QLatin1String("?")) AbortaSilenciosamente();
    } else {
        FechaConsulta(consulta);
    }
    return sim;
}

QString TextoTipoMensagem(TipoMensagem tipo) {
    switch (tipo) {
    case TipoMensagem::Erro: return QStringLiteral("ERRO");
    case TipoMensagem::Pergunta: return QStringLiteral("?");
    case TipoMensagem::Erro1: return QStringLiteral("ERRO1");
    case TipoMensagem::Ok: break;
    }
    // Ok arrives here through its break, and so would a value outside the enum, so every input
    // yields a text.
    return QStringLiteral("OK");
}

RespostaMensagem MostraMensagem(const QString& texto, const OpcoesMensagem& o) {
    // The focus argument is always nullptr, so the abort branch of Mensagem is not taken and the
    // caller gets an answer to act on.
    const QString sim = Mensagem(texto, o.titulo, TextoTipoMensagem(o.tipo), o.codigoEspecial, o.corTexto,
                                 o.tempoResposta, o.largura, nullptr, o.registraLog, o.frente, o.consulta, o.topo);
    // Only the exact text "SIM" counts as yes; anything else the presenter returns becomes Nao.
    return sim == QLatin1String("SIM") ? RespostaMensagem::Sim : RespostaMensagem::Nao;
}

void Atencao(const QString& texto) { MostraMensagem(texto); }

void Erro(const QString& texto) { MostraMensagem(texto, {.tipo = TipoMensagem::Erro}); }

bool Pergunta(const QString& texto, int segundos) {
    return MostraMensagem(texto, {.titulo = QStringLiteral("Responda-me"),
                                  .tipo = TipoMensagem::Pergunta,
                                  .tempoResposta = segundos}) == RespostaMensagem::Sim;
}

void AtencaoEFoca(const QString& texto, QWidget* controle) {
    Mensagem(texto, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha, 0, 0, controle);
    // Without a control Mensagem returns; the caller's action ends all the same.
    AbortaSilenciosamente();
}

QString MotivoFalhaBanco(const ErroBanco& erro) {
    QString motivo;
    // Tested before the class, so an error that gave way to a lock gets the advice to try again
    // whatever its class says.
    if (erro.cedeuBloqueio()) {
        motivo = QStringLiteral("outra estação estava gravando os mesmos registros, tente novamente");
    } else {
        switch (erro.classe) {
        case ClasseErroBanco::ConexaoPerdida:
            motivo = QStringLiteral("a conexão com o servidor do banco de dados foi perdida");
            break;
        case ClasseErroBanco::TabelaAusente:
            motivo = QStringLiteral("falta uma tabela no banco de dados");
            break;
        case ClasseErroBanco::ColunaDesconhecida:
            motivo = QStringLiteral("falta uma coluna numa tabela do banco de dados");
            break;
        case ClasseErroBanco::ChaveDuplicada:
            motivo = QStringLiteral("já existe um registro com a mesma chave");
            break;
        case ClasseErroBanco::TabelaCorrompida:
            motivo = QStringLiteral("uma tabela do banco de dados está danificada");
            break;
        // Classes without a sentence of their own get this general reason, so the text is never
        // left without one.
        default:
            motivo = QStringLiteral("o banco de dados recusou a gravação");
            break;
        }
    }
    return motivo + QStringLiteral(" (o detalhe foi registrado no Log de Atividades)");
}

QString MotivoFalhaRegistrada(const QString& operacao, const ErroBanco& erro, const QString& comando) {
    // The error text is masked as well as the statement, because a server's message can quote part
    // of the statement it refused.
    const QString texto = OcultaSenhasMensagem(erro.mensagem, comando);
    RegistraLog(operacao, comando.isEmpty() ? texto : OcultaSenhas(comando) + QStringLiteral("\r\n") + texto);
    return MotivoFalhaBanco(erro);
}

QString MotivoFalhaSincronia() {
    return QStringLiteral("a alteração não pôde ser registrada para a replicação (o detalhe foi registrado no Log de "
                          "Atividades)");
}
