#include "movement/ContagemEstoque.h"

#include "core/ConexaoBanco.h"
#include "core/Conversoes.h"
#include "core/Progresso.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "movement/TiposMovimento.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"

namespace {

void Avisa(const AvisoContagem& aviso, const QString& texto) {
    if (aviso) aviso(texto);
    else JanelaProgresso(QStringLiteral("Contagem de Estoque"), QStringLiteral("andamento"), texto, 0, 0);
}

// The counted quantity of the lines of one line table, by product and
// stock-bearing company: entries add, exits subtract, kinds without stock
// effect and removed lines count nothing.
QString SomaLinhas(const QString& detalhe, const QString& cabecalho, const QString& dataFim, const QString& codigo,
                   const QString& condicao, bool fiscal) {
    const QString base = QStringLiteral("d.Qtde*greatest(coalesce(d.QtdeRelacionada,0),1)");
    QString sql = QStringLiteral("select d.codigo as codigo, coalesce(nullif(d.EmpresaBaixa,''),d.Empresa) as empresa, "
                                 "sum(case when locate(d.tipo,") +
                  Aspas(TiposSomaEstoque()) + QStringLiteral(")>0 then ") + base +
                  QStringLiteral(" when locate(d.tipo,") + Aspas(TiposSubtraiEstoque()) + QStringLiteral(")>0 then -") +
                  base + QStringLiteral(" else 0 end) as qtde from ") + detalhe +
                  QStringLiteral(" d where coalesce(d.tipo,'')<>'' and d.tipo<>'R' and d.Data<=") + Aspas(dataFim);
    if (!codigo.isEmpty()) sql += QStringLiteral(" and d.codigo=") + Aspas(codigo);
    if (!condicao.isEmpty()) sql += QStringLiteral(" and (") + condicao + u')';
    if (fiscal)
        sql += QStringLiteral(" and exists (select 1 from ") + cabecalho +
               QStringLiteral(" h where h.empresa=d.empresa and h.numero=d.numero and (coalesce(h.nf,'')<>''") +
               (cabecalho == QLatin1String("venda") ? QStringLiteral(" or coalesce(h.CupomFiscal,'')<>''") : QString()) +
               QStringLiteral("))");
    return sql + QStringLiteral(" group by 1,2");
}

}  // namespace

void ContagemSaldo(const QString& tabela, const QString& dataFim, const AvisoContagem& aviso, const QString& codigo,
                   const QString& condicao, const QString& tipo) {
    if (!IdentificadorSqlValido(tabela)) return;
    Conexao privada(QStringLiteral("ContagemSaldo"));
    CopiaConexaoRede(privada);
    if (!privada.conecta()) {
        RegistraLog(QStringLiteral("Contagem Saldo"), privada.erro().mensagem);
        return;
    }
    const bool fiscal = tipo == QLatin1String("FISCAL");
    const QString doProduto = codigo.isEmpty() ? QString() : QStringLiteral(" where codigo=") + Aspas(codigo);
    const auto executa = [&](const QString& sql) { return ExecutaSqlSemReplicacao(sql, &privada, true, true); };

    Avisa(aviso, QStringLiteral("Atualizando estoque"));
    if (!executa(QStringLiteral("update ") + tabela + QStringLiteral(" set saldotmp=0,saldohistorico=0,reservadotmp=0") +
                 doProduto))
        return;
    for (const auto& [detalhe, cabecalho] : {std::pair{QStringLiteral("osdet"), QStringLiteral("os")},
                                             std::pair{QStringLiteral("vendadet"), QStringLiteral("venda")}}) {
        Avisa(aviso, detalhe == QLatin1String("osdet") ? QStringLiteral("Contando Estoque Ordem de Serviço")
                                                       : QStringLiteral("Contando Estoque [") + tabela + u']');
        if (!TabelaExiste(privada, QStringLiteral("select recno from ") + detalhe + QStringLiteral(" limit 0"))) continue;
        if (!executa(QStringLiteral("update ") + tabela + QStringLiteral(" t inner join (") +
                     SomaLinhas(detalhe, cabecalho, dataFim, codigo, condicao, fiscal) +
                     QStringLiteral(") s on t.codigo=s.codigo and t.empresa=s.empresa set t.saldotmp=t.saldotmp+s.qtde")))
            return;
    }
    Avisa(aviso, QStringLiteral("Contando Reserva"));
    QString reservas = QStringLiteral("select d.codigo as codigo, d.empresa as empresa, sum(d.qtde) as qtde from vendadet d "
                                      "inner join venda h on h.empresa=d.empresa and h.numero=d.numero where d.tipo='H' "
                                      "and h.pedidofim is not null and h.pedidofim>=h.data");
    if (!codigo.isEmpty()) reservas += QStringLiteral(" and d.codigo=") + Aspas(codigo);
    if (!executa(QStringLiteral("update ") + tabela + QStringLiteral(" t inner join (") + reservas +
                 QStringLiteral(" group by 1,2) s on t.codigo=s.codigo and t.empresa=s.empresa set t.reservadotmp=s.qtde")))
        return;
    Avisa(aviso, QStringLiteral("Finalizando contagem"));
    if (TabelaExiste(privada, QStringLiteral("select recno from saldohst limit 0")) &&
        !executa(QStringLiteral("update ") + tabela +
                 QStringLiteral(" t inner join (select codigo,empresa,sum(saldo) as saldo from saldohst group by 1,2) s "
                                "on t.codigo=s.codigo and t.empresa=s.empresa set t.saldohistorico=s.saldo")))
        return;
    // A scratch copy of the stock rows may come without the product type.
    const QString saldo = QStringLiteral("coalesce(saldohistorico,0)+coalesce(saldotmp,0)");
    executa(QStringLiteral("update ") + tabela + QStringLiteral(" set saldo=") +
            (ExisteCampo(privada, tabela, QStringLiteral("tipoproduto"))
                 ? QStringLiteral("case when tipoproduto=") + Aspas(QStringLiteral("Serviço")) +
                       QStringLiteral(" then 0 else ") + saldo + QStringLiteral(" end")
                 : saldo) +
            QStringLiteral(",reservado=coalesce(reservadotmp,0)") + doProduto);
}

void ContarSaldoEstoque(const QString& tabela, const QString& dataFim, const AvisoContagem& aviso,
                        const QString& codigo, const QString& condicao, const QString& tipo) {
    ContagemSaldo(tabela, dataFim, aviso, codigo, condicao, tipo);
}
