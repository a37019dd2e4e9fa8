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

QString BuscarComissao(const QString& vendedor, const QString& codigo, const QString& empresa) {
    if (vendedor.trimmed().isEmpty() && codigo.trimmed().isEmpty() && empresa.trimmed().isEmpty()) return QString();
    Conexao& rede = FormProceda->ZelvarRede;
    QString percentual, valor;
    const auto positivo = [](const Campo& c) { return c.valido() && c.comoReal() > 0; };
    if (!codigo.isEmpty()) {
        Consulta produto(&rede);
        if (AbreTabela(produto, rede, QStringLiteral("estoque"), QStringLiteral("comissaoproduto,ComissaoValorProduto"),
                       QStringList{QStringLiteral("codigo"), QStringLiteral("empresa")}, QStringList{codigo, empresa})) {
            const double p = produto.campo(u"comissaoproduto").comoReal();
            if (p < 0) percentual = QStringLiteral("0");
            else if (p > 0) percentual = produto.campo(u"comissaoproduto").comoTexto();
            else if (positivo(produto.campo(u"ComissaoValorProduto"))) valor = produto.campo(u"ComissaoValorProduto").comoTexto();
        }
    }
    if (percentual != QLatin1String("0")) {
        Consulta regra(&rede);
        if (AbreSql(regra, rede, QStringLiteral("select comper,comval from vendedorcom  where codigo=") + Aspas(codigo) +
                                     QStringLiteral(" and empresa=") + Aspas(empresa) + QStringLiteral(" and nome=") +
                                     Aspas(vendedor), false) &&
            regra.ativo() && !regra.vazio()) {
            if (positivo(regra.campo(u"comper"))) percentual = regra.campo(u"comper").comoTexto();
            else if (positivo(regra.campo(u"comval"))) valor = regra.campo(u"comval").comoTexto();
        }
    }
    for (const char* tabela : {"vendedor", "revenda"}) {
        if (!percentual.isEmpty() || !valor.isEmpty()) break;
        Consulta pessoa(&rede);
        if (AbreSql(pessoa, rede, QStringLiteral("select demissao,percentual from ") + QLatin1String(tabela) +
                                      QStringLiteral(" where nome=") + Aspas(vendedor), false) &&
            pessoa.ativo() && !pessoa.vazio()) {
            if (!pessoa.campo(u"demissao").isNull() && !pessoa.campo(u"demissao").comoTexto().isEmpty())
                percentual = QStringLiteral("0");
            else if (positivo(pessoa.campo(u"percentual")))
                percentual = pessoa.campo(u"percentual").comoTexto();
        }
    }
    if (percentual == QLatin1String("0")) return percentual;
    if (!valor.isEmpty()) return u'(' + valor;
    if (!percentual.isEmpty()) return u'[' + percentual;
    return QString();
}
