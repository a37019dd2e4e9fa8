/*
 * Reads the host name and picks one IPv4 address by walking the network interfaces in the order Qt
 * lists them.
 */
#include "platform/sys/Maquina.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>

QString NomeMaquinaLocal() {
    return QHostInfo::localHostName();
}

QString EnderecoIpLocal() {
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        const auto flags = nic.flags();
        // An interface can be enabled without being operational, so both flags are required.
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : nic.addressEntries()) {
            const QHostAddress a = e.ip();
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
                return a.toString();
        }
    }
    // Also reached when the active interfaces have only IPv6 addresses.
    return QStringLiteral("127.0.0.1");
}
