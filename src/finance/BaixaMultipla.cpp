/*
 * Settles a batch of open recpag entries: the request's dates are checked, its filters become a
 * where clause, the matching recno values are read, and one update per entry is then run in a
 * single transaction. All statements are built before the transaction begins, which keeps it
 * short. The first failure abandons the whole batch. User, dates, replication flag and connection
 * come from the program's globals, and the progress window opened before writing is closed on both
 * the failing and the successful path.
 */
#include "finance/BaixaMultipla.h"

#include "finance/OperacoesContas.h"

#include "common/RotinasSql.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Progresso.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"

#include <QDate>

namespace {

// A date is filled when its first two characters make a number other than 0.
bool Preenchida(const QString& data) { return data.left(2).trimmed().toInt() != 0; }

// The settlement's statements in one unit, each journalled as it runs and
// the progress window advanced by one per entry; false with the server's
// text after the rollback.
bool GravaComProgresso(Conexao& rede, const QStringList& comandos, QString& erro) {
    // Stays empty when the unit cannot start or commit; the log then carries the server's text
    // alone.
    QString falhou;
    bool ok = false;
    {
        // The inner block ends the unit before the failure is logged below.
        Transacao t(rede);
        if (!t.iniciada()) {
            erro = rede.erro().mensagem;
        } else {
            ok = true;
            for (const QString& sql : comandos) {
                if (!rede.executa(sql)) {
                    ok = false;
                    falhou = sql;
                    erro = rede.erro().mensagem;
                    break;
                }
                // The journal row goes through the same connection and so belongs to the same
                // unit: if it cannot be written, the entries are undone too.
                if (ReplicacaoAtiva == QLatin1String("1") &&
                    !RegistraSincronia(rede, QStringLiteral("sql"), QStringLiteral("recpag"), QString(), sql,
                                       QString())) {
                    ok = false;
                    falhou = sql;
                    erro = QStringLiteral("sincronia");
                    break;
                }
                JanelaProgresso(QString(), QStringLiteral("andamento"), QString(), 1, 0);
            }
            // Statements that all ran still count as failed when the commit does not succeed.
            if (ok && !t.confirma()) {
                ok = false;
                erro = rede.erro().mensagem;
            }
        }
    }
    if (ok) return true;
    RegistraLog(QStringLiteral("Executa Sql Rede"), falhou + QStringLiteral("\r\n") + erro);
    return false;
}

}  // namespace

// Other values pass unchanged, so a type already settled, such as "3", stays "3".
QString TipoBaixaMultipla(const QString& tipo) {
    if (tipo == u"1") return QStringLiteral("3");
    if (tipo == u"2") return QStringLiteral("4");
    if (tipo == u"5") return QStringLiteral("6");
    return tipo;
}

// A result of 0 means the checks passed and nothing matched, which callers must keep apart from
// -1.
int BaixaMultipla(const PedidoBaixaMultipla& p, QString* foco) {
    auto recusa = [foco](const QString& texto, const char* campo) {
        Contas::RecusaCampo(texto, campo, foco);
        return -1;
    };
    for (const auto& [data, campo] : {std::pair{p.inicioVencimento, "InicioMultiVencimento"}, std::pair{p.fimVencimento, "FimMultiVencimento"}}) {
        // "05/03/2024" starts with 5 and counts as filled; an empty mask such as "  /  /    "
        // gives 0 and is refused.
        if (!Preenchida(data))
            return recusa(UsuarioLogado + QStringLiteral(", a Data do Vencimento não pode Ficar em Branco !!!"), campo);
        ValidaData(data, QStringLiteral("a data do Vencimento"), nullptr);
    }
    if (Preenchida(p.pagamento)) {
        ValidaData(p.pagamento, QStringLiteral("a data do Pagamento"), nullptr);
        // Today itself is accepted; only a later day is refused.
        if (QDate::fromString(p.pagamento, QStringLiteral("dd/MM/yyyy")) > DataHoje)
            return recusa(UsuarioLogado + QStringLiteral(", a Data do Pagamento não pode ser maior que a data de Hoje !!!"), "MultiPagamento");
    }
    // The brackets keep the "or" from escaping the other conditions. Both ends of the due date
    // range are included.
    QStringList condicao = {QStringLiteral("(recpag.valorreal<=0 or recpag.valorreal is null) and recpag.tipo=") + Aspas(p.tipo),
                            QStringLiteral("recpag.DataVencimento>=") + DataSql(p.inicioVencimento),
                            QStringLiteral("recpag.DataVencimento<=") + DataSql(p.fimVencimento)};
    // The columns carry their table's name because the activity filter may join `cliente`. Blank
    // values add no condition.
    const struct { const QString& valor; const char* coluna; } filtros[] = {
        {p.empresa, "recpag.Empresa="}, {p.formaFiltro, "recpag.FormaPagamento="}, {p.documento, "recpag.Documento="}, {p.cliente, "recpag.Cliente="}};
    for (const auto& f : filtros)
        if (!f.valor.trimmed().isEmpty()) condicao << QString::fromUtf8(f.coluna) + Aspas(f.valor);
    QString juncao;
    if (!p.atividade.trimmed().isEmpty()) {
        // An inner join also leaves out entries whose client has no matching fantasia in
        // `cliente`.
        juncao = QStringLiteral("inner join cliente on recpag.cliente=cliente.fantasia");
        condicao << QStringLiteral("cliente.atividade=") + Aspas(p.atividade);
    }
    // Without a payment date each entry is paid on its own due date: one due on 10/03 gets 10/03,
    // another due on 15/03 gets 15/03.
    QString atribuicao = QStringLiteral("set recpag.datapagamento=") +
                         (Preenchida(p.pagamento) ? DataSql(p.pagamento) : QStringLiteral("recpag.datavencimento")) +
                         QStringLiteral(" , recpag.valorreal=recpag.valorprevisto");
    if (p.conciliado) atribuicao += QStringLiteral(" ,recpag.conciliado='SIM'");
    atribuicao += QStringLiteral(" ,recpag.operador=") + Aspas(UsuarioLogado) + QStringLiteral(" ,recpag.datahoraatualizado=") +
                  DataHoraSql(DataHoraAtual);
    // A blank field is left out of the update, so the entry keeps what it has stored.
    if (!p.conta.trimmed().isEmpty()) atribuicao += QStringLiteral(" ,recpag.clienteconta=") + Aspas(p.conta);
    if (!p.tipoLancamento.trimmed().isEmpty()) atribuicao += QStringLiteral(" ,recpag.tipolancamento=") + Aspas(p.tipoLancamento);
    if (!p.forma.trimmed().isEmpty()) atribuicao += QStringLiteral(" ,recpag.formapagamento=") + Aspas(p.forma);
    atribuicao += QStringLiteral(" ,recpag.tipo=") + Aspas(TipoBaixaMultipla(p.tipo));
    const QString onde = condicao.join(QStringLiteral(" and "));

    Conexao& rede = FormProceda->ZelvarRede;
    Consulta q(&rede);
    if (!AbreSql(q, rede, QStringLiteral("select recpag.recno from recpag ") + juncao + QStringLiteral(" where ") + onde)) return -1;
    QStringList comandos;
    // Each update addresses its entry by recno, not by the filter, so changing tipo and valorreal
    // cannot disturb the selection.
    for (q.primeiro(); !q.eof(); q.proximo())
        comandos << QStringLiteral("update recpag ") + atribuicao + QStringLiteral(" where recpag.recno=") + Aspas(q.campo(0).comoTexto());
    // Every entry or none: a settlement half written would leave the
    // batch's totals wrong with no way to tell which entries went.
    JanelaProgresso(QStringLiteral("Baixa Multipla"), QStringLiteral("criar"), QString(), 0, int(comandos.size()));
    QString erro;
    // An empty list opens no transaction and goes on to the log with a count of 0.
    if (!comandos.isEmpty() && !GravaComProgresso(rede, comandos, erro)) {
        JanelaProgresso(QString(), QStringLiteral("fechar"), QString(), 0, 0);
        Mensagem(UsuarioLogado + QStringLiteral(", a baixa múltipla não foi gravada e nada foi alterado.\n") + erro, QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"));
        return -1;
    }
    // This single update is a summary for the log; it is not run in this form.
    RegistraLog(QStringLiteral("Baixa Multipla"), QStringLiteral("update recpag ") + juncao + u' ' + atribuicao + QStringLiteral(" where ") + onde +
                                                     QStringLiteral(" ( Qtde=") + QString::number(comandos.size()) + QStringLiteral(" )"));
    JanelaProgresso(QString(), QStringLiteral("fechar"), QString(), 0, 0);
    return int(comandos.size());
}
