#include "core/Mensagem.h"

#include "core/RegistroLog.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Apresentador.h"

#include <QPointer>

namespace {

// The dataset belongs to its owner (a member or a local of the caller), who
// frees it; the message only closes it.
void FechaConsulta(Consulta* consulta) {
    if (consulta) consulta->fecha();
}

} // namespace

QString Mensagem(const QString& texto, const QString& titulo, const QString& tipo, int codigoEspecial,
                 long long corTexto, int tempoResposta, int largura, QWidget* foco, bool registraLog,
                 QWidget* frente, Consulta* consulta, int topo, QString* resposta) {
    ServicoControles& controles = Controles();
    controles.restauraCursor();

    // The controls may be destroyed while the message is open (a timer can
    // close their form); they are only touched if they still exist.
    const QPointer<QObject> controleFoco(controles.objeto(foco));
    const QPointer<QObject> controleFrente(controles.objeto(frente));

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

    QString sim = QStringLiteral("NAO");
    try {
        sim = Apresentador()->apresenta(pedido);
    } catch (const AbortoSilencioso&) {
        throw;
    } catch (const std::exception&) {
        const QString fim = QStringLiteral("\r\n");
        RegistraLog(QStringLiteral("DisplayZelvar"),
                    QStringLiteral("-- antes de criar --") + texto + fim + QStringLiteral("texto:") + texto + fim +
                        QStringLiteral("titulo:") + titulo + fim + QStringLiteral("tipo:") + tipo + fim +
                        QStringLiteral("Linhas:") + QString::number(codigoEspecial) + fim);
    }
    if (resposta) *resposta = sim;

    if (controleFrente) controles.trazFrente(frente);

    if (foco) {
        if (controleFoco) controles.focaControle(foco);
        FechaConsulta(consulta);
        if (tipo != QLatin1String("?")) AbortaSilenciosamente();
    } else {
        FechaConsulta(consulta);
    }
    return sim;
}
