#pragma once
// This machine's identity on the network, as the start-up and the database
// set-up form show it (IpMicro, NomeMicro).

#include <QString>

// The host name.
QString NomeMaquinaLocal();
// The first IPv4 address of an interface that is up and not the loopback;
// "127.0.0.1" on a machine without network.
QString EnderecoIpLocal();
