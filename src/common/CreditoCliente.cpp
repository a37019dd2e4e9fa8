/*
 * Works out how much credit a customer has left, decides whether overdue debts stop the caller,
 * and sums the unused loyalty bonus. The analysis by name opens the customer's row and its
 * receivables and hands both to the overload that does the arithmetic, which also takes datasets a
 * caller already has open. The debt check stands apart: it queries recpag itself and asks for a
 * release when it finds something. Results also go into shared state, the credit globals and
 * FormProceda, so those values belong to the customer handled last.
 */
#include "common/CreditoCliente.h"

#include "common/RotinasSql.h"
#include "common/VerificacoesNegocio.h"
#include "core/AvaliaExpressao.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/RotinasTexto.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/sys/CoresPadrao.h"
#include "schema/CarregaConfiguracao.h"

#include <QDate>
#include <QVariant>

namespace {

QString TextoGeral(Dinheiro valor) { return FormataValorMascara(valor.paraDouble(), QString()); }

// The customer's own rate counts only above zero. With a general rate of 2, an own rate of 3 gives
// 3, while 0 gives 2, so a zero in the record cannot exempt a customer.
Decimal10 Taxa(double propria, double geral) {
    return Decimal10::deDouble(propria > 0.0 ? propria : geral);
}

// DataAtual is used unless it is blank; only then is the server's date taken.
QDate Hoje() {
    const QString data = DataAtual.trimmed().isEmpty() ? DataServidor() : DataAtual;
    return TextoParaData(data);
}

// Minimises the caller's window while the release is asked and puts it back
// as it was; through the window's slots, so this unit needs no widgets.
class JanelaMinimizada {
public:
    explicit JanelaMinimizada(QObject* janela) : janela_(janela) {
        if (!janela_) return;
        // Both states must be read before minimising, because afterwards they would describe the
        // minimised window.
        maximizada_ = janela_->property("maximized").toBool();
        minimizada_ = janela_->property("minimized").toBool();
        QMetaObject::invokeMethod(janela_, "showMinimized");
    }
    ~JanelaMinimizada() {
        // A window that was already minimised on entry is left that way.
        if (!janela_ || minimizada_) return;
        QMetaObject::invokeMethod(janela_, maximizada_ ? "showMaximized" : "showNormal");
    }
    // A copy would restore the window a second time when it is destroyed, so copying is off.
    JanelaMinimizada(const JanelaMinimizada&) = delete;
    JanelaMinimizada& operator=(const JanelaMinimizada&) = delete;

private:
    QObject* janela_;
    bool maximizada_ = false;
    bool minimizada_ = false;
};

bool PedeLiberacao(const QString& chave, const QString& motivo, QObject* janela) {
    // Lives until the function returns, so the window comes back after a release as well as after
    // a refusal.
    JanelaMinimizada minimizada(janela);
    if (LiberacaoSupervisor(QStringLiteral("Liberação de Cliente"), chave, motivo, QString(), 0.0,
                            Variaveis ? Variaveis->CorSolida : 5723991))
        return true;
    if (FormProceda) FormProceda->ClienteLiberado = QStringLiteral("F");
    return false;
}

}  // namespace

// Without FormProceda the dataset is not touched and the answer is false.
bool AbreRecebiveisCredito(Consulta& recebiveis, const QString& cliente) {
    if (!FormProceda) return false;
    Conexao& rede = FormProceda->ZelvarRede;
    // The kinds as texts, as the one-letter column holds them: compared as
    // numbers the server could not seek them by customer and kind.
    return AbreSql(recebiveis, rede,
                   QStringLiteral("select datavencimento,valorprevisto,FormaPagamento,Tipo from recpag where Cliente=") +
                       Aspas(cliente) + QStringLiteral(" and (Tipo='8' or Tipo='2')")) &&
           recebiveis.ativo();
}

QString AnalisaCreditoCliente(const QString& cliente, CreditoCliente* valores) {
    // Cleared before any early return, so that the remaining limit of the previous customer does
    // not linger.
    LimiteCreditoSaldo.clear();
    if (!FormProceda) return QStringLiteral("[0](0)");
    Conexao& rede = FormProceda->ZelvarRede;
    Consulta registro;
    // Whatever failed shows as a dataset not open: the other overload tells it.
    (void)AbreSql(registro, rede,
                  QStringLiteral("select recno,") + QLatin1String(ColunasCreditoCliente) +
                      QStringLiteral(" from cliente where fantasia=") + Aspas(cliente));
    Consulta recebiveis;
    (void)AbreRecebiveisCredito(recebiveis, cliente);
    return AnalisaCreditoCliente(registro, recebiveis, valores);
}

QString AnalisaCreditoCliente(Consulta& registro, Consulta& recebiveis, CreditoCliente* valores) {
    LimiteCreditoSaldo.clear();
    if (!FormProceda) return QStringLiteral("[0](0)");
    Conexao& rede = FormProceda->ZelvarRede;
    // An open but empty dataset means the customer was not found, which is no failure: the limit
    // is then 0, the general rates apply and every receivable counts.
    const bool achou = registro.ativo() && !registro.vazio();
    LimiteCreditoAtual = achou ? registro.campo(u"LimiteCredito").comoTexto() : QString();
    const Dinheiro limite = Dinheiro::deDouble(TextoParaFloat(LimiteCreditoAtual));
    const qint64 carencia = achou ? TextoParaInteiro(registro.campo(u"DiasJuros").comoTexto()) : 0;
    const Decimal10 multa =
        Taxa(achou ? TextoParaFloat(registro.campo(u"multa").comoTexto()) : 0.0, ConfigGlobal.MultaAtraso);
    const Decimal10 juros =
        Taxa(achou ? TextoParaFloat(registro.campo(u"juros").comoTexto()) : 0.0, ConfigGlobal.JurosMora);

    // A position worked out from reads that failed would let a customer
    // through on debts nobody saw.
    QString falha;
    // Only the first failure is kept, the customer's before the receivables'. The sums and the
    // shared texts are still produced, so callers must look at `falha` before relying on them.
    if (!registro.ativo())
        falha = QStringLiteral("o cadastro do cliente não pôde ser lido") +
                (registro.erro().mensagem.isEmpty() ? QString() : QStringLiteral(" (") + registro.erro().mensagem + u')');
    else if (!recebiveis.ativo())
        falha = QStringLiteral("as contas a receber do cliente não puderam ser lidas") +
                (recebiveis.erro().mensagem.isEmpty() ? QString()
                                                      : QStringLiteral(" (") + recebiveis.erro().mensagem + u')');

    const QDate hoje = Hoje();
    Dinheiro aberto, corrigido;
    if (recebiveis.ativo()) {
        Consulta forma;
        // Stops at the first failure; the amounts then cover only the rows before it.
        for (recebiveis.primeiro(); !recebiveis.eof() && falha.isEmpty(); recebiveis.proximo()) {
            if (limite > Dinheiro()) {
                // Only instalments of a payment form that debits the limit use it up.
                const QString descricao = recebiveis.campo(u"FormaPagamento").comoTexto();
                // This `achou` concerns the payment form and hides the outer one, which concerns
                // the customer.
                const bool achou = AbreTabela(forma, rede, QStringLiteral("formapag"),
                                              QStringLiteral("DebitarLimiteCreditoCliente"),
                                              QStringList{QStringLiteral("Descricao")}, QStringList{descricao});
                // Not found with the dataset closed is a failed read and ends the analysis. Not
                // found with it open means there is no such payment form, and the receivable is
                // skipped below.
                if (!achou && !forma.ativo()) {
                    falha = QStringLiteral("a forma de pagamento ") + descricao + QStringLiteral(" não pôde ser lida") +
                            (forma.erro().mensagem.isEmpty() ? QString() : QStringLiteral(" (") + forma.erro().mensagem + u')');
                    break;
                }
                if (!achou || forma.campo(u"DebitarLimiteCreditoCliente").comoTexto().trimmed().toUpper() != u"S")
                    continue;
            }
            const QDate vencimento = TextoParaData(recebiveis.campo(u"datavencimento").comoTexto());
            const Dinheiro valor = Dinheiro::deDouble(TextoParaFloat(recebiveis.campo(u"valorprevisto").comoTexto()));
            aberto += valor;
            // A due date that cannot be read gives 0 days, so the receivable counts at face value
            // in both sums.
            const qint64 dias = vencimento.isValid() && hoje.isValid() ? vencimento.daysTo(hoje) : 0;
            // Not yet due, due today or still within the grace days: no charges. With a grace of
            // 5, a receivable 4 days late stays at face value, and one 5 days late is charged for
            // all 5 days.
            if (dias <= 0 || (carencia != 0 && dias < carencia)) {
                corrigido += valor;
                continue;
            }
            // The fine once, and the interest of every day since the due
            // date, the grace days included.
            corrigido += valor + valor.percentual(multa, 4) + valor.percentual(juros, 4) * dias;
        }
        forma.fecha();
    }

    std::optional<Dinheiro> restante;
    if (limite != Dinheiro()) {
        // The larger sum is taken off, and the result may be negative. A limit of 1000 with 300
        // open and 320 corrected leaves 680.
        restante = limite - std::max(aberto, corrigido);
        LimiteCreditoSaldo = TextoGeral(*restante);
    }
    // Written even when there is no limit, so that the empty text replaces the previous
    // customer's.
    FormProceda->LimiteRestante = LimiteCreditoSaldo;
    if (!falha.isEmpty()) RegistraLog(QStringLiteral("Analisa Crédito"), falha);
    if (valores) *valores = CreditoCliente{aberto, corrigido, restante, limite, falha};
    return u'[' + TextoGeral(aberto) + QStringLiteral("](") + TextoGeral(corrigido) + u')';
}

// ClienteLiberado is only written here as "F", on a failed look-up or a refused release; finding
// no debt leaves it unchanged, so its earlier value is the caller's concern.
bool VerificaPendenciaCliente(const QString& cliente, const QString& chave, const QString& dias, QObject* janela) {
    if (!FormProceda) return false;
    const qint64 tolerados = TextoParaInteiro(dias);
    const qint64 bloqueio = ConfigGlobal.DiasAtrasoBloqueio;
    Consulta pendencia;
    // Runs one look-up into the shared `pendencia`. False means the read failed and the refusal
    // has already been shown and recorded, so the caller of the lambda just returns false.
    const auto consulta = [&](const QString& sql) {
        if (AbreConsulta(pendencia, FormProceda->ZelvarRede, sql, false)) return true;
        // The customer is not let through unchecked when the look-up fails.
        MostraMensagem(UsuarioLogado + QStringLiteral(", não foi possível verificar as pendências do cliente ") +
                           cliente + QStringLiteral(" !!!\n") + pendencia.erro().mensagem,
                       {.titulo = QStringLiteral("Cliente em Débito !!!"), .corTexto = CorVermelha});
        FormProceda->ClienteLiberado = QStringLiteral("F");
        return false;
    };
    const QString condicao = QStringLiteral("select recno from recpag where Cliente=") + Aspas(cliente);
    bool resultado = true;
    // Neither the caller nor the configuration sets a number of days, so lateness is not tested
    // and only kind 8 blocks.
    if (bloqueio <= 0 && tolerados <= 0) {
        if (!consulta(condicao + QStringLiteral(" and Tipo=8"))) return false;
        if (!pendencia.vazio()) {
            pendencia.fecha();
            MostraMensagem(UsuarioLogado + QStringLiteral(" Cliente com pendência Financeira em Fundos Perdidos . "
                                                          "Será necessário entrar com a Senha do Supervisor ou "
                                                          "desistir da Operação. Tecle (Enter) !!!"),
                           {.titulo = QStringLiteral("Cliente em Débito !!!"), .corTexto = CorVermelha});
            // The key is fixed here: debts written off need the supervisor, whatever `chave` the
            // caller passed.
            resultado = PedeLiberacao(QStringLiteral("Supervisor"),
                                      QStringLiteral("Liberada Venda / Pedido para o Cliente(a) ") + cliente +
                                          QStringLiteral(" Fundos Perdidos !!!"),
                                      janela);
        }
    } else {
        // The caller's days win over the configured ones, even when they are stricter: 10 against
        // a configured 30 gives 10.
        const qint64 limiteDias = tolerados > 0 ? tolerados : bloqueio;
        // The comparison below is strict. With 10 days and today being the 20th, the cut-off is
        // the 10th: a debt due on the 10th passes, one due on the 9th blocks.
        const QDate corte = Hoje().addDays(-limiteDias);
        if (!consulta(condicao + QStringLiteral(" and (Tipo=2 or Tipo=8) and DataVencimento<") +
                      DataSql(corte.toString(QStringLiteral("dd/MM/yyyy")))))
            return false;
        if (!pendencia.vazio()) {
            pendencia.fecha();
            // Changes only the wording of the message; the release is asked with `chave` as it was
            // given.
            const bool supervisor = chave.toUpper() == u"SUPERVISOR";
            MostraMensagem(UsuarioLogado +
                               QStringLiteral(" Cliente com pendência Financeira em aberto maior que a qtde de "
                                              "dias Suportavel que é = ") +
                               QString::number(limiteDias) +
                               (supervisor ? QStringLiteral(". Será necessário entrar com a Senha do Supervisor ou "
                                                            "desistir da Operação. Tecle (Enter) !!!")
                                           : QStringLiteral(". Será necessário entrar com a Senha de liberação ou "
                                                            "desistir da Operação. Tecle (Enter) !!!")),
                           {.titulo = QStringLiteral("Cliente em Débito !!!"), .corTexto = CorAmarela});
            resultado = PedeLiberacao(chave, QStringLiteral("Liberada Negociação para o Cliente(a) ") + cliente,
                                      janela);
        }
    }
    pendencia.fecha();
    return resultado;
}

double SaldoFidelidade(const QString& cliente) {
    // Rows used up or overdrawn are left out, so an overdrawn one cannot reduce the others. Rows
    // of 10 granted with 4 used and 5 granted with 5 used give 6.
    return SomaCampo(QStringLiteral("clientefidelidade"), QStringLiteral("valorbonus-valorutilizado"),
                     QStringLiteral("where fantasia=") + Aspas(cliente.trimmed()) +
                         QStringLiteral(" and valorutilizado<valorbonus"),
                     QStringLiteral("rede"));
}
