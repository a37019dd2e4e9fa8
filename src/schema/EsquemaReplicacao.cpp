#include "schema/EsquemaReplicacao.h"

#include "schema/Declaracao.h"

void RegistraEsquemaReplicacao() {
    DeclaracaoTabela diario;
    diario.chave = diario.tabela = QStringLiteral("sincronia");
    diario.tipo = QStringLiteral("local");
    diario.colunas = Colunas(QStringLiteral(
        "Recno int, RegistroOrigem varchar(15), arquivo varchar(30), funcao varchar(30), "
        "campopesquisa varchar(100), conteudospesquisacomando longblob, quandoorigem datetime, "
        "quandodestino datetime, retorno longblob, microorigem varchar(3), microexecutor varchar(3), "
        "microcapturou varchar(200), escreveuservidor datetime"));
    diario.indices = {{QStringLiteral("quandoorigem"), QStringLiteral("quandoorigem")},
                      {QStringLiteral("microcapturou"), QStringLiteral("microcapturou")}};
    RegistraDeclaracao(std::move(diario));

    DeclaracaoTabela par;
    par.chave = par.tabela = QStringLiteral("ipsincronia");
    par.tipo = QStringLiteral("local");
    par.colunas = Colunas(QStringLiteral(
        "Recno int, IpServidor varchar(100), login varchar(50), senha varchar(50), ipdatabase varchar(50)"));
    par.indices = {{QStringLiteral("IpServidor"), QStringLiteral("IpServidor")}};
    RegistraDeclaracao(std::move(par));
}
