#include "schema/EsquemaReplicacao.h"

#include "schema/Declaracao.h"

void RegistraEsquemaReplicacao() {
    RegistraDeclaracao(DeclaracaoLocal(
        "sincronia",
        "Recno int, RegistroOrigem varchar(15), arquivo varchar(30), funcao varchar(30), "
        "campopesquisa varchar(100), conteudospesquisacomando longblob, quandoorigem datetime, "
        "quandodestino datetime, retorno longblob, microorigem varchar(3), microexecutor varchar(3), "
        "microcapturou varchar(200), escreveuservidor datetime",
        {IndiceDe("quandoorigem", "quandoorigem"), IndiceDe("microcapturou", "microcapturou")}));
    // A unit on the shared server records its journal rows here, committed
    // with it, when the journal lives on another server (the local one of a
    // workstation over the network); they move to the journal after the
    // commit, or at the next start after a kill.
    RegistraDeclaracao(DeclaracaoRede(
        "sincroniapendente",
        "Recno int, unidade varchar(60), RegistroOrigem varchar(15), arquivo varchar(30), funcao varchar(30), "
        "campopesquisa varchar(100), conteudospesquisacomando longblob, quandoorigem datetime, "
        "microorigem varchar(3), microexecutor varchar(3), microcapturou varchar(200)",
        {IndiceDe("unidade", "unidade"), IndiceDe("microorigem", "microorigem")}));
    RegistraDeclaracao(DeclaracaoLocal(
        "ipsincronia", "Recno int, IpServidor varchar(100), login varchar(50), senha varchar(50), ipdatabase varchar(50)",
        {IndiceDe("IpServidor", "IpServidor")}));
}
