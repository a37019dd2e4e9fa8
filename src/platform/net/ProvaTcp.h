#pragma once
// Whether a host answers on a TCP port within a time limit: the reachability
// test of the replication peer and of the tax authority's services.  Safe on
// any thread (the socket lives and dies inside the call).

#include <QString>

bool ProvaTcp(const QString& host, unsigned porta, int milissegundos, QString* erro = nullptr);
