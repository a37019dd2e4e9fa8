#include "movement/RotinasMovimento.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Consulta.h"
#include "platform/sys/CoresPadrao.h"

bool ValidarSaldoRestante(const QString& empresa, const QString& codigo, double quantidade) {
    Conexao& rede = FormProceda->ZelvarRede;
    Consulta produto(&rede);
    if (!AbreTabela(produto, rede, QStringLiteral("estoque"), QStringLiteral("saldo,tipoproduto"),
                    QStringList{QStringLiteral("codigo"), QStringLiteral("empresa")}, QStringList{codigo, empresa}) ||
        produto.campo(u"tipoproduto").comoTexto() == QStringLiteral("Serviço"))
        return true;
    if (produto.campo(u"saldo").comoReal() - quantidade < -1e-9) {
        Mensagem(UsuarioLogado + QStringLiteral(" não é possivel realizar essa ") +
                     QStringLiteral("operação pois o produto [") + empresa + u' ' + codigo +
                     QStringLiteral("] ficará negativo !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha);
        return false;
    }
    return true;
}

bool ValidarSaldoRestanteItens(const QString& sql) {
    Conexao& rede = FormProceda->ZelvarRede;
    Consulta linhas(&rede);
    if (!AbreSql(linhas, rede, sql) || !linhas.ativo()) return true;
    for (linhas.primeiro(); !linhas.eof(); linhas.proximo()) {
        if (linhas.campo(u"tipo").comoTexto() == QLatin1String("R")) continue;
        if (!ValidarSaldoRestante(linhas.campo(u"empresa").comoTexto(), linhas.campo(u"codigo").comoTexto(),
                                  linhas.campo(u"qtde").comoReal()))
            return false;
    }
    return true;
}
