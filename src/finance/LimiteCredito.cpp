/*
 * Decides whether a customer may take a further value on credit. The name is first compared with
 * the configured default customer. For that customer the registered price level and limit are
 * read, the open debts that count are summed when the limit is positive, and the new value is
 * added before comparing. A refusal or a failed read has already been shown when false comes back,
 * so the caller only has to stop. FormProceda->PrecoCliente is set as soon as the customer row is
 * read, even if the answer then turns out to be a refusal.
 */
#include "finance/LimiteCredito.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Consulta.h"
#include "platform/sys/CoresPadrao.h"
#include "schema/CarregaConfiguracao.h"

#include "core/Dinheiro.h"


// Both sides are upper-cased, so the case typed in the sale or in the configuration makes no
// difference.
bool LimiteCreditoSeAplica(const QString& cliente) {
    return Maiusculo(cliente) == Maiusculo(ConfigGlobal.VendaClientePadrao);
}

bool VerificaLimiteCredito(const QString& cliente, double valor) {
    // Only the configured default customer of sales buys on this limit; any
    // other customer passes without a query.
    if (!LimiteCreditoSeAplica(cliente)) return true;
    Conexao& rede = FormProceda->ZelvarRede;
    // A limit that could not be checked lets no sale grow on it.
    const auto naoVerificado = [&](const Consulta& q) {
        // Takes the query that failed as a parameter because the message quotes that query's own
        // error text.
        Mensagem(UsuarioLogado + QStringLiteral(", não foi possível verificar o limite de crédito de [") + cliente +
                     QStringLiteral("]: ") + q.erro().mensagem + QStringLiteral(". Operação cancelada !!!"),
                 QStringLiteral("Operação Cancelada..."), QStringLiteral("OK"), 0, CorVermelha);
        return false;
    };
    Consulta registro(&rede);
    if (!AbreLeitura(registro, rede,
                     QStringLiteral("select preco,limitecredito from cliente where fantasia=") + Aspas(cliente)))
        return naoVerificado(registro);
    // An unregistered customer passes here, and PrecoCliente keeps the value it had before the
    // call.
    if (registro.vazio()) return true;
    FormProceda->PrecoCliente = registro.campo(u"preco").comoTexto();
    const double limite = registro.campo(u"limitecredito").comoReal();

    // Payment forms marked "N" do not count against the limit.  Without a
    // positive limit the debts decide nothing: they are not read.
    Dinheiro devido;
    if (limite > 0) {
        Consulta abertos(&rede), formas(&rede);
        if (!AbreLeitura(abertos, rede,
                         QStringLiteral("select ValorPrevisto,formapagamento from recpag where Cliente=") +
                             Aspas(cliente) + QStringLiteral(" and (tipo='2' or tipo='8')")))
            return naoVerificado(abertos);
        if (!AbreLeitura(formas, rede,
                         QStringLiteral("select descricao from formapag where DebitarLimiteCreditoCliente='N'")))
            return naoVerificado(formas);
        QStringList naoDebitam;
        // Upper-cased here and again at the comparison below; a payment form that is not in this
        // list counts as debt.
        for (formas.primeiro(); !formas.eof(); formas.proximo()) naoDebitam << formas.campo(0).comoTexto().toUpper();
        for (abertos.primeiro(); !abertos.eof(); abertos.proximo())
            if (!naoDebitam.contains(abertos.campo(u"formapagamento").comoTexto().toUpper()))
                devido += Dinheiro::deTextoSql(abertos.campo(u"ValorPrevisto").comoTextoSql()).value_or(Dinheiro());
    }
    const Dinheiro pedido = devido + Dinheiro::deDouble(valor);
    // The comparison is strict and made in Dinheiro: with a limit of 1000.00 and debts of 800.00,
    // a value of 200.00 passes and 200.01 is refused.
    if (limite > 0 && Dinheiro::deDouble(limite) < pedido) {
        Mensagem(UsuarioLogado + QStringLiteral(", este cliente está com limite de crédito estourado ") +
                     QStringLiteral("Será necessário quitar os débitos ou aumentar o Limite !!!"),
                 QStringLiteral("Operação cancelada..."), QStringLiteral("OK"), 0, CorVermelha);
        return false;
    }
    // A limit of exactly zero fails both tests and passes, so zero means no limit.
    if (limite < 0) {
        Mensagem(UsuarioLogado + QStringLiteral(" este cliente está com limite de negativo, ") +
                     QStringLiteral("Será necessário regularizar isso Primeiro !!!"),
                 QStringLiteral("Operação Cancelada..."), QStringLiteral("OK"), 0, CorVermelha);
        return false;
    }
    return true;
}
