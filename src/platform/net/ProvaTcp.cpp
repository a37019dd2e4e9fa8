#include "platform/net/ProvaTcp.h"

#include <QTcpSocket>

bool ProvaTcp(const QString& host, unsigned porta, int milissegundos, QString* erro) {
    QTcpSocket s;
    s.connectToHost(host, static_cast<quint16>(porta));
    const bool ok = s.waitForConnected(milissegundos);
    if (!ok && erro) *erro = s.errorString();
    s.abort();
    return ok;
}
