#pragma once
// The replication journal `sincronia` and the peer `ipsincronia` of the local
// database; no registry list holds them: the start-up declares them by their
// keys "sincronia" and "ipsincronia" (GaranteTabelasReplicacao, schema/Replicacao.h).
void RegistraEsquemaReplicacao();
