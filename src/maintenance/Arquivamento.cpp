/*
 * Moves records between the active tables and their history tables, in either direction, for
 * finance, cash, stock, production and the dental clinic. A run turns the filter into an SQL
 * condition, logs its start, then hands pairs of tables to one mover and adds up the outcomes,
 * stopping at the first failure. The mover commits batch by batch, so a run that stops midway
 * keeps the batches already moved and reports their count. Where detail rows are found through the
 * numbers of a main table, the main table moves last. Progress goes to an optional hook, and the
 * connection is the application's shared one.
 */
#include "maintenance/Arquivamento.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Transacao.h"
#include "schema/MotorTabelas.h"

#include <QDateTime>

namespace {

// Rows per transaction, which also bounds the length of the "recno in (...)" list: 2500 rows go as
// 1000, 1000 and 500.
constexpr int LoteArquivo = 1000;

// The result is spliced into conditions as it comes, with no quotes added by the callers.
QString Data(const QDate& d) { return DataSql(DataParaTexto(d)); }
// `hora` is joined to the date's text after one space, so it must be a full "hh:mm:ss" in plain
// Latin-1.
QString DataHora(const QDate& d, const char* hora) {
    return DataHoraSql(DataParaTexto(d) + QLatin1Char(' ') + QLatin1String(hora));
}

QString Operacao(const FiltroArquivo& f) {
    return f.direcao == DirecaoArquivo::Arquivar ? QStringLiteral("Arquivamento") : QStringLiteral("Ativamento");
}

// The pair in the run's direction: archiving moves active → history.
ResultadoArquivo Move(const FiltroArquivo& f, const QString& ativo, const QString& historico, const QString& condicao) {
    // Callers name the active table first whatever the direction; only this swap decides which of
    // the two is emptied.
    return f.direcao == DirecaoArquivo::Arquivar ? MoveLinhas(ativo, historico, condicao)
                                                 : MoveLinhas(historico, ativo, condicao);
}

// Adds a move's outcome to the run's; false when the run must stop.
bool Soma(ResultadoArquivo& total, const ResultadoArquivo& passo) {
    // Added before looking at `ok`: a move that failed in its third batch has already committed
    // two, and those 2000 rows belong in the total.
    total.movidas += passo.movidas;
    if (passo.ok) return true;
    total.ok = false;
    total.mensagem = passo.mensagem;
    total.tabela = passo.tabela;
    return false;
}

// The outcome of a run that ends before its main moves: not ok, the form left open, and a message
// saying why.
ResultadoArquivo Parada(const QString& mensagem) {
    ResultadoArquivo r;
    r.ok = false;
    r.fechaForm = false;
    r.mensagem = mensagem;
    return r;
}

// The hook may be unset, and then progress is simply dropped. MoveLinhas passes an empty text
// after each batch, so a hook must accept a call that carries no new message.
void Passo(const QString& texto) {
    if (PassoArquivamentoGancho) PassoArquivamentoGancho(texto);
}

QString Duracao(const QDateTime& inicio) { return QStringLiteral("(Duração=") + TempoDecorrido(inicio) + u')'; }

} // namespace

// Reads the keys of the matching rows once, then copies and deletes them by key, batch by batch. A
// row that starts to match after that reading is left for another run. `condicao` goes into the
// SQL as it is, right after "where", so it must not be empty and its values must already be
// quoted. No matching row is a success with zero moved.
ResultadoArquivo MoveLinhas(const QString& origem, const QString& destino, const QString& condicao,
                            const std::function<void()>& andamento) {
    ResultadoArquivo r;
    // Set before the first check, so that each failure below already names the destination table.
    r.tabela = destino;
    Conexao& rede = FormProceda->ZelvarRede;
    // Completes the shared result as a failure and returns a copy of it. `movidas` is left alone,
    // so it still counts the batches committed before the error.
    auto falha = [&](const QString& erro) {
        r.ok = false;
        r.mensagem = UsuarioLogado + QStringLiteral(", não foi possível transferir os registros de ") + origem +
                     QStringLiteral(" para ") + destino + QStringLiteral(", operação interrompida !!! ") + erro;
        RegistraLog(QStringLiteral("Arquivamento"), r.mensagem);
        return r;
    };
    // Table names cannot be passed as quoted values, so they are checked as identifiers before
    // being joined to any statement.
    if (!IdentificadorSqlValido(origem) || !IdentificadorSqlValido(destino)) return falha(QString());
    // One list, taken from the destination, serves both the insert and the select. Columns are
    // thus matched by name and not by position, and each listed column must exist in the source
    // too.
    const QString colunas = ColunasTabela(destino, QStringLiteral("rede"));
    if (colunas.isEmpty()) return falha(QStringLiteral("(tabela ") + destino + QStringLiteral(" não encontrada)"));
    Consulta q(&rede);
    if (!AbreSql(q, rede,
                 QStringLiteral("select recno from ") + origem + QStringLiteral(" where ") + condicao +
                     QStringLiteral(" order by recno")))
        return falha(q.erro().mensagem);
    QStringList recnos;
    // The keys are all in memory and the query is closed before the first delete, so the loop does
    // not walk a result whose rows it is removing.
    for (q.primeiro(); !q.eof(); q.proximo()) recnos << q.campo(0).comoTexto();
    q.fecha();
    // With 2500 keys, i takes 0, 1000 and 2000, and mid() returns just the 500 left in the last
    // round. With no keys the body does not run.
    for (qsizetype i = 0; i < recnos.size(); i += LoteArquivo) {
        const QString lista = recnos.mid(i, LoteArquivo).join(u',');
        // Declared outside the inner block, so that the transaction and the failure watcher are
        // already destroyed when the error is logged and returned.
        QString erro;
        {
            // Copy and delete stand or fall together: a row is never in
            // both tables, nor in neither.
            VigiaFalhasSql vigia;
            Transacao t(rede);
            // A transaction that did not start counts as a failed copy. Without this test the
            // insert and the delete could take effect separately.
            const bool copiou =
                t.iniciada() &&
                ExecutaSql(QStringLiteral("insert into ") + destino + QStringLiteral(" (") + colunas +
                               QStringLiteral(") select ") + colunas + QStringLiteral(" from ") + origem +
                               QStringLiteral(" where recno in (") + lista + u')',
                           &rede, false);
            // Runs only after a successful copy and uses the same key list, so it removes just the
            // rows asked of the insert.
            const bool apagou = copiou && ExecutaSql(QStringLiteral("delete from ") + origem +
                                                         QStringLiteral(" where recno in (") + lista + u')',
                                                     &rede, false);
            // The commit is tried only when both statements worked, and a refused commit takes the
            // same road as a failed statement.
            if (!apagou || !t.confirma()) {
                t.desfaz();
                // The watcher's text is preferred; the connection's own error serves when the
                // watcher caught nothing.
                erro = vigia.erro().isEmpty() ? rede.erro().mensagem : vigia.erro();
                // The code after the block knows of a failure only through a non-empty `erro`.
                // Without this last text, a failure with no message would be counted as a moved
                // batch.
                if (erro.isEmpty()) erro = QStringLiteral("falha da transação");
            }
        }
        if (!erro.isEmpty()) return falha(erro);
        // Reached only after the commit. It adds the size of the key batch, not a row count
        // reported by the database.
        r.movidas += recnos.mid(i, LoteArquivo).size();
        if (andamento) andamento();
        Passo(QString());
    }
    return r;
}

// The piece begins with " and ", so it can only follow another condition. A blank company gives an
// empty piece, which means all companies.
QString CondicaoEmpresa(const QString& empresa) {
    if (empresa.trimmed().isEmpty()) return {};
    return QStringLiteral(" and Empresa=") + Aspas(empresa);
}

// Returns an empty text when no kind of entry is chosen, which ArquivaFinanceiro takes as a
// refusal. Archiving paid and received accounts gives "(Tipo=3 or Tipo=4) and DataPagamento>=...
// and DataPagamento<=...", followed by the company if there is one.
QString CondicaoFinanceiro(const FiltroArquivo& f) {
    const bool arquivar = f.direcao == DirecaoArquivo::Arquivar;
    QStringList tipos;
    // Archiving takes one Tipo per choice, while bringing back also accepts a second one, here 1
    // beside 3. The inner parentheses keep each pair together.
    if (f.contasPagas) tipos << (arquivar ? QStringLiteral("Tipo=3") : QStringLiteral("(Tipo=3 or Tipo=1)"));
    if (f.contasRecebidas) tipos << (arquivar ? QStringLiteral("Tipo=4") : QStringLiteral("(Tipo=4 or Tipo=2)"));
    if (f.comissoesPagas) tipos << (arquivar ? QStringLiteral("Tipo=6") : QStringLiteral("(Tipo=6 or Tipo=5)"));
    if (tipos.isEmpty()) return {};
    const QString periodo = QStringLiteral("DataPagamento>=") + Data(f.inicio) + QStringLiteral(" and DataPagamento<=") +
                            Data(f.fim);
    // The parentheses are needed because "and" binds tighter than "or" in SQL: without them the
    // period would limit only the last type.
    QString c = u'(' + tipos.join(QStringLiteral(" or ")) + u')';
    if (arquivar) {
        // The reconciled-only choice narrows archiving alone; it has no effect when entries come
        // back.
        if (f.apenasConciliado) c += QStringLiteral(" and Conciliado=") + Aspas(QStringLiteral("SIM"));
        c += QStringLiteral(" and ") + periodo;
    } else {
        // Open entries have no payment date: they come back with the paid
        // ones, of the chosen types and company only.
        c += QStringLiteral(" and ((") + periodo + QStringLiteral(") or DataPagamento is null)");
    }
    return c + CondicaoEmpresa(f.empresa);
}

// The positions matter as much as the names. CondicaoEstoque pairs each name with the SQL test at
// the same index and treats index 0 as the service order, so an insertion or a reordering here
// must be repeated there.
const QStringList& TiposMovimentoArquivo() {
    static const QStringList t{QStringLiteral("Ordem de Serviço"), QStringLiteral("Venda"),
                               QStringLiteral("Transportes"), QStringLiteral("Frete"),
                               QStringLiteral("Compra"), QStringLiteral("Entrada Interna"),
                               QStringLiteral("Saída Interna"), QStringLiteral("Pedido de Cliente"),
                               QStringLiteral("Devolução do Cliente"), QStringLiteral("Devolução pro Fornecedor"),
                               QStringLiteral("Pedido pro Fornecedor"), QStringLiteral("Nota Cancelada"),
                               QStringLiteral("Expedição")};
    return t;
}

// Builds the condition and tells which groups of tables it concerns. Both pointers must be valid,
// since they are written on every path. An empty result means nothing was chosen, and both flags
// are then false.
QString CondicaoEstoque(const FiltroArquivo& f, bool* ordensServico, bool* movimentos) {
    // Parallel to TiposMovimentoArquivo, index by index: "Venda" is at 1 and gives Tipo=1,
    // "Compra" is at 4 and gives Tipo=2. A list shorter than the names would be read past its end.
    static const QStringList condicoes{QStringLiteral("Tipo=0"),   QStringLiteral("Tipo=1"),
                                       QStringLiteral("Tipo='T'"), QStringLiteral("Tipo='S'"),
                                       QStringLiteral("Tipo=2"),   QStringLiteral("Tipo=4"),
                                       QStringLiteral("Tipo=5"),   QStringLiteral("Tipo=6"),
                                       QStringLiteral("Tipo=7"),   QStringLiteral("Tipo=8"),
                                       QStringLiteral("Tipo=9"),   QStringLiteral("Tipo='C'"),
                                       QStringLiteral("Tipo='E'")};
    const QString periodo = QStringLiteral("Data>=") + Data(f.inicio) + QStringLiteral(" and Data<=") + Data(f.fim);
    *ordensServico = *movimentos = false;
    // Everything means no test on Tipo at all, so the individual choices are ignored and rows of
    // types outside the list move as well.
    if (f.todosMovimentos) {
        *ordensServico = *movimentos = true;
        return u' ' + periodo + CondicaoEmpresa(f.empresa);
    }
    QStringList marcadas;
    for (int i = 0; i < TiposMovimentoArquivo().size(); ++i) {
        // The names are compared exactly, accents and case included; a name that is not in the
        // list is silently ignored.
        if (!f.tiposMovimento.contains(TiposMovimentoArquivo()[i])) continue;
        // Index 0 switches on the service order tables and any other index the sale tables, so
        // ticking "Venda" and "Compra" sets only `movimentos`.
        marcadas << condicoes[i];
        (i == 0 ? *ordensServico : *movimentos) = true;
    }
    if (marcadas.isEmpty()) return {};
    return u'(' + marcadas.join(QStringLiteral(" or ")) + QStringLiteral(") and ") + periodo +
           CondicaoEmpresa(f.empresa);
}

// One pair of tables under one condition. The same condition text goes into the start and end log
// entries, so the log tells exactly which rows were asked for.
ResultadoArquivo ArquivaFinanceiro(const FiltroArquivo& f) {
    const bool arquivar = f.direcao == DirecaoArquivo::Arquivar;
    const QString c = CondicaoFinanceiro(f);
    if (c.isEmpty())
        return Parada(arquivar ? QStringLiteral("Defina primeiro o tipo de dados a Enviar para o Histórico (Pagas, "
                                                "Recebidas, Comissão), Operação Abortada !!!")
                               : QStringLiteral("Defina primeiro o tipo de dados a Trazer do Histórico (Pagas, "
                                                "Recebidas, Comissão), Operação Abortada !!!"));
    const QDateTime inicio = QDateTime::currentDateTime();
    RegistraLog(Operacao(f), (arquivar ? QStringLiteral("Começo do Arquivamento de Lançamentos de Contas Realizadas.")
                                       : QStringLiteral("Começo do Ativamento de Lançamentos de Contas Realizadas.")) +
                                 c);
    ResultadoArquivo r;
    Passo(arquivar ? QStringLiteral("Enviando Lançamento de Contas para Histórico - 1/2 ( Não Interrompa !!! )")
                   : QStringLiteral("Ativando Lançamento de Contas - 1/2 ( Não Interrompa !!! )"));
    // On failure the result goes back with the failed move's message and the rows moved so far,
    // and no end entry is logged.
    if (!Soma(r, Move(f, QStringLiteral("recpag"), QStringLiteral("hstconta"), c))) return r;
    // Only a notice to the user: Move has both copied and deleted by the time it returns.
    Passo(arquivar ? QStringLiteral("Apagando Lançamento de Contas do Ativo - 2/2 ( Não Interrompa !!! )")
                   : QStringLiteral("Apagando Lançamento de Contas do Histórico - 2/2 ( Não Interrompa !!! )"));
    RegistraLog(Operacao(f), (arquivar ? QStringLiteral("Fim do Arquivamento de Lançamentos de Contas Realizadas.")
                                       : QStringLiteral("Fim do Ativamento de Lançamentos de Contas Realizadas.")) +
                                 c + Duracao(inicio));
    r.mensagem = arquivar ? QStringLiteral("Arquivamento de Lançamentos de Contas Realizadas com Sucesso !!!")
                          : QStringLiteral("Ativamento de Lançamentos de Contas Realizada com Sucesso !!!");
    return r;
}

// Selects by issue date and company only, unlike the finance run, which goes by payment date.
ResultadoArquivo ArquivaCaixa(const FiltroArquivo& f) {
    const bool arquivar = f.direcao == DirecaoArquivo::Arquivar;
    // The flag has to be tested by itself, because the condition built below holds the period in
    // any case and could not show that nothing was chosen.
    if (!f.movimentoCaixa)
        return Parada(arquivar ? QStringLiteral("Defina primeiro o tipo de dados a Enviar para o Histórico de Caixa, "
                                                "Operação Abortada !!!")
                               : QStringLiteral("Defina primeiro o tipo de dados para Trazer do Histórico de Caixa, "
                                                "Operação Abortada !!!"));
    const QString c = QStringLiteral("DataEmissao>=") + Data(f.inicio) + QStringLiteral(" and DataEmissao<=") +
                      Data(f.fim) + CondicaoEmpresa(f.empresa);
    const QDateTime inicio = QDateTime::currentDateTime();
    RegistraLog(Operacao(f), (arquivar ? QStringLiteral("Começo do Arquivamento de Movimento de Caixa.")
                                       : QStringLiteral("Começo do Ativamento de Movimento de Caixa.")) +
                                 c);
    ResultadoArquivo r;
    Passo(arquivar ? QStringLiteral("Enviando Movimento de Caixa para Histórico - 1/2 ( Não Interrompa !!! )")
                   : QStringLiteral("Ativando Movimento de Caixa - 1/2 ( Não Interrompa !!! )"));
    if (!Soma(r, Move(f, QStringLiteral("caixa"), QStringLiteral("caixahst"), c))) return r;
    Passo(arquivar ? QStringLiteral("Apagando Movimento de Caixa Ativo - 2/2 ( Não Interrompa !!! )")
                   : QStringLiteral("Apagando Movimento de Caixa do Histórico - 2/2 ( Não Interrompa !!! )"));
    RegistraLog(Operacao(f), (arquivar ? QStringLiteral("Fim do Arquivamento de Movimento de Caixa.")
                                       : QStringLiteral("Fim do Ativamento de Movimento de Caixa Histórico.")) +
                                 c + Duracao(inicio));
    r.mensagem = arquivar ? QStringLiteral("Arquivamento de Movimento de Caixa Realizada com Sucesso !!!")
                          : QStringLiteral("Ativamento de Movimento de Caixa Histórico Realizada com Sucesso !!!");
    return r;
}

// Moves up to two pairs of tables for each group that CondicaoEstoque reports. Main and detail
// rows are chosen by the same condition and not through each other, so the detail tables must
// carry the type, date and company columns too.
ResultadoArquivo ArquivaEstoque(const FiltroArquivo& f) {
    const bool arquivar = f.direcao == DirecaoArquivo::Arquivar;
    bool os = false, movimentos = false;
    const QString c = CondicaoEstoque(f, &os, &movimentos);
    if (c.isEmpty()) return Parada(QStringLiteral("Defina primeiro o tipo de dados (Venda, Compra, Pedido), Operação Abortada !!!"));
    const QDateTime inicio = QDateTime::currentDateTime();
    RegistraLog(Operacao(f), (arquivar ? QStringLiteral("Começo do Arquivamento de Movimento de Estoque.")
                                       : QStringLiteral("Começo do Ativamento de Movimento de Estoque.")) +
                                 c);
    ResultadoArquivo r;
    // The texts arrive as char pointers with accents, hence fromUtf8; reading them as Latin-1
    // would garble the letters.
    const auto passo = [&](const char* enviando, const char* ativando) {
        Passo(QString::fromUtf8(arquivar ? enviando : ativando) + QStringLiteral(" - Não Interrompa !!!"));
    };
    if (os) {
        passo("Enviando Ordem de Serviço para Histórico", "Ativando Ordem de Serviço");
        // The whole condition is used even when both groups are chosen. With "Ordem de Serviço"
        // and "Venda" ticked, these tables and the sale tables are all searched for "(Tipo=0 or
        // Tipo=1)".
        if (!Soma(r, Move(f, QStringLiteral("os"), QStringLiteral("oshst"), c))) return r;
        passo("Enviando Produtos para Histórico", "Ativando Produtos");
        if (!Soma(r, Move(f, QStringLiteral("osdet"), QStringLiteral("osdethst"), c))) return r;
    }
    // Not an alternative to the block above: both run when both groups are chosen, and a failure
    // up there means this one is not reached.
    if (movimentos) {
        passo("Enviando Venda para Histórico", "Ativando Venda");
        if (!Soma(r, Move(f, QStringLiteral("venda"), QStringLiteral("movihst"), c))) return r;
        passo("Enviando Produtos da venda para Histórico", "Ativando Produtos da venda");
        if (!Soma(r, Move(f, QStringLiteral("vendadet"), QStringLiteral("dethst"), c))) return r;
    }
    RegistraLog(Operacao(f), (arquivar ? QStringLiteral("Fim do Arquivamento de Movimento de Estoque.")
                                       : QStringLiteral("Fim do Ativamento de Movimento de Estoque.")) +
                                 c + Duracao(inicio));
    // Set only once all the chosen tables have moved; a run that stopped earlier returns without
    // touching it.
    r.movimentoEstoque = true;
    r.mensagem = arquivar ? QStringLiteral("Arquivamento de Movimento de estoque realizado com Sucesso !!!")
                          : QStringLiteral("Ativamento de Movimento de Estoque Realizado com Sucesso !!!");
    return r;
}

// Works in three steps: the materials and processes of each order, then the products, then the
// orders themselves. The orders go last because their numbers are what leads to the first step's
// rows: after an interruption the orders are still where they were, and a new run finds them
// again. There is no choice to check here, only the period and the company.
ResultadoArquivo ArquivaProducao(const FiltroArquivo& f) {
    const bool arquivar = f.direcao == DirecaoArquivo::Arquivar;
    const QString c = QStringLiteral("Tipo='Z' and Data>=") + Data(f.inicio) + QStringLiteral(" and Data<=") +
                      Data(f.fim) + CondicaoEmpresa(f.empresa);
    RegistraLog(Operacao(f), (arquivar ? QStringLiteral("Começo do Arquivamento de Ordem de Produção.")
                                       : QStringLiteral("Começo do Ativamento de Ordem de Produção.")) +
                                 c);
    ResultadoArquivo r;
    const auto passo = [arquivar](int n) {
        Passo((arquivar ? QStringLiteral("Arquivando Ordem de Produção - ") : QStringLiteral("Ativamento Ordem de Produção - ")) +
              QString::number(n) + QStringLiteral("/3 ( Não Interrompa !!! )"));
    };
    passo(1);
    Conexao& rede = FormProceda->ZelvarRede;
    Consulta ordens(&rede);
    // The orders are read from the side the rows are leaving: the active table when archiving, the
    // history when bringing back.
    if (!AbreSql(ordens, rede,
                 QStringLiteral("select empresa,numero from ") +
                     (arquivar ? QStringLiteral("producao") : QStringLiteral("prodhst")) + QStringLiteral(" where ") + c))
        return Parada(ordens.erro().mensagem);
    // Kept in memory so that the query can be closed before the moves start on the same
    // connection.
    QList<std::pair<QString, QString>> lista;
    for (ordens.primeiro(); !ordens.eof(); ordens.proximo())
        lista.append({ordens.campo(0).comoTexto(), ordens.campo(1).comoTexto()});
    ordens.fecha();
    for (const auto& [empresa, numero] : lista) {
        // Rows with no company are accepted as belonging to the order, so they follow the first
        // listed order that has their number.
        const QString porOrdem = QStringLiteral("Numero=") + Aspas(numero) + QStringLiteral(" and (Empresa=") +
                                 Aspas(empresa) + QStringLiteral(" or empresa is null)");
        // The second move is tried only if the first one worked. Each commits on its own, so a
        // failure in the second leaves the order's materials already moved.
        if (!Soma(r, Move(f, QStringLiteral("matprima"), QStringLiteral("matphst"), porOrdem)) ||
            !Soma(r, Move(f, QStringLiteral("processo"), QStringLiteral("prochst"), porOrdem)))
            return r;
    }
    passo(2);
    // Products are not searched order by order: they carry the type, date and company themselves
    // and answer to the run's own condition.
    if (!Soma(r, Move(f, QStringLiteral("produtos"), QStringLiteral("prodthst"), c))) return r;
    passo(3);
    if (!Soma(r, Move(f, QStringLiteral("producao"), QStringLiteral("prodhst"), c))) return r;
    RegistraLog(Operacao(f), arquivar ? QStringLiteral("Fim do Arquivamento de Produção.")
                                      : QStringLiteral("Fim do Ativamento de Produção."));
    r.mensagem = arquivar ? QStringLiteral("Arquivamento de Produção Realizada com Sucesso !!!")
                          : QStringLiteral("Ativamento de Produção Realizada com Sucesso !!!");
    return r;
}

// Two independent halves, the agenda first and then the treatments, odontograms and reports. A
// failure in the agenda ends the run before the second half starts. The company filter applies
// only to the second half.
ResultadoArquivo ArquivaDental(const FiltroArquivo& f) {
    const bool arquivar = f.direcao == DirecaoArquivo::Arquivar;
    if (!f.agendaConcluida && !f.tratamentos && !f.odontograma && !f.laudo)
        return Parada(QStringLiteral("Defina primeiro o tipo de dados a Arquivar (Agenda, Tratamento, Laudo ou "
                                     "Odontograma), Operação Abortada !!!"));
    ResultadoArquivo r;
    if (f.agendaConcluida) {
        // From one second past midnight: an appointment at 00:00:00 of the
        // first day stays where it is.
        const QString c = QStringLiteral("Data>=") + DataHora(f.inicio, "00:00:01") + QStringLiteral(" and Data<=") +
                          DataHora(f.fim, "23:59:59");
        // The agenda has seven active tables, one per weekday, and a single history table. Move
        // expects a one-to-one pair, so each direction calls MoveLinhas with its own tables.
        if (arquivar) {
            RegistraLog(Operacao(f), QStringLiteral("Começo do Arquivamento de Agendamento.") + c);
            for (const char* dia : {"segunda", "terca", "quarta", "quinta", "sexta", "sabado", "domingo"}) {
                const QString tabela = QLatin1String(dia);
                // Only a day with appointments of the period announces itself.
                if (ExisteLinha(QStringLiteral("select recno from ") + tabela + QStringLiteral(" where ") + c +
                                    QStringLiteral(" limit 1"),
                                &FormProceda->ZelvarRede) == Existencia::Sim)
                    Passo(QStringLiteral("Arquivando Agenda - ") + tabela + QStringLiteral(" ( Não Interrompa !!! )"));
                // Called whether or not the day announced itself: a table with no matching rows
                // returns ok with zero moved.
                if (!Soma(r, MoveLinhas(tabela, QStringLiteral("agnhst"), c))) return r;
            }
            RegistraLog(Operacao(f), QStringLiteral("Fim do Arquivamento de Agendamento.") + c);
            r.mensagem = QStringLiteral("Arquivamento de Agendamento Concluído com Sucesso!!!");
        } else {
            RegistraLog(Operacao(f), QStringLiteral("Começo do Ativamento de Agendamento.") + c);
            // The order must follow the SQL dayofweek numbering, where 1 is Sunday and 7 is
            // Saturday. For n=3 the rows that fall on a Tuesday go to dias[2], "terca". When
            // archiving, the order of the days has no such meaning.
            const char* dias[] = {"domingo", "segunda", "terca", "quarta", "quinta", "sexta", "sabado"};
            for (int n = 1; n <= 7; ++n) {
                Passo(QStringLiteral("Ativando Agenda - ") + QString::number(n) + QStringLiteral("/7 ( Não Interrompa !!! )"));
                if (!Soma(r, MoveLinhas(QStringLiteral("agnhst"), QLatin1String(dias[n - 1]),
                                        c + QStringLiteral(" and dayofweek(data)=") + QString::number(n))))
                    return r;
            }
            r.mensagem = QStringLiteral("Ativamento de Agendamento Concluído com Sucesso!!!");
        }
        // With only the agenda chosen the run ends here and asks for the form to stay open.
        // Otherwise it goes on with the same result, so the row count accumulates and the second
        // half's message replaces this one.
        if (!f.tratamentos && !f.odontograma && !f.laudo) {
            r.fechaForm = false;
            return r;
        }
    }
    QStringList tipos;
    if (f.tratamentos) tipos << QStringLiteral("(Tipo=2)");
    if (f.odontograma) tipos << QStringLiteral("(Tipo=3)");
    if (f.laudo) tipos << QStringLiteral("(Tipo=4)");
    // At least one kind is set by now; the guard keeps an empty "()" from ever reaching the SQL.
    if (tipos.isEmpty()) return r;
    QString c = u'(' + tipos.join(QStringLiteral(" or ")) + QStringLiteral(") and Data>=") + Data(f.inicio) +
                QStringLiteral(" and Data<=") + Data(f.fim);
    // Archiving also requires the conclusion to fall in the period. A null never satisfies a
    // comparison in SQL, so unfinished treatments stay active. Coming back, the date alone
    // decides.
    if (arquivar)
        c += QStringLiteral(" and conclusao>=") + DataHora(f.inicio, "00:00:01") + QStringLiteral(" and conclusao<=") +
             DataHora(f.fim, "23:59:59");
    c += CondicaoEmpresa(f.empresa);
    const QString operacao = arquivar ? QStringLiteral("Arquivamento") : QStringLiteral("Artivamento");
    RegistraLog(operacao, (arquivar ? QStringLiteral("Começo do Arquivamento de Tratamento.")
                                    : QStringLiteral("Começo do Artivamento de Tratamento.")) +
                              c);
    const QString tratamento = arquivar ? QStringLiteral("Arquivando Tratamento - ") : QStringLiteral("Artivamento Tratamento - ");
    Passo(tratamento + QStringLiteral("1/2 ( Não Interrompa !!! )"));
    Conexao& rede = FormProceda->ZelvarRede;
    Consulta q(&rede);
    // Read from the side being left, as the production run does: these numbers are the way to the
    // detail rows.
    if (!AbreSql(q, rede,
                 QStringLiteral("select numero,tipo from ") +
                     (arquivar ? QStringLiteral("radiog") : QStringLiteral("radioghst")) + QStringLiteral(" where ") + c))
        return Parada(q.erro().mensagem);
    QStringList numeros;
    for (q.primeiro(); !q.eof(); q.proximo()) numeros << q.campo(0).comoTexto();
    q.fecha();
    // One number can appear in several rows, for instance under different types. The details move
    // by number, so a second pass would find nothing left.
    numeros.removeDuplicates();
    for (const QString& numero : numeros) {
        // Type, date and company play no part here: all the detail rows under the number go along.
        const QString porNumero = QStringLiteral("Numero=") + Aspas(numero);
        if (!Soma(r, Move(f, QStringLiteral("radiogdt"), QStringLiteral("radiogdthst"), porNumero)) ||
            !Soma(r, Move(f, QStringLiteral("fotorad"), QStringLiteral("fotoradhst"), porNumero)))
            return r;
    }
    Passo(tratamento + QStringLiteral("2/2 ( Não Interrompa !!! )"));
    // The main rows go last, so that a run stopped among the details can be repeated and still
    // find their numbers.
    if (!Soma(r, Move(f, QStringLiteral("radiog"), QStringLiteral("radioghst"), c))) return r;
    RegistraLog(operacao, arquivar ? QStringLiteral("Fim do Arquivamento de Tratamento.")
                                   : QStringLiteral("Fim do Artivamento de Tratamento."));
    r.mensagem = arquivar ? QStringLiteral("Arquivamento de Tratamento Concluído com Sucesso!!!")
                          : QStringLiteral("Artivamento de Tratamento Concluído com Sucesso !!!");
    // Set explicitly, since a finished second half lets the form close, unlike a run of the agenda
    // alone.
    r.fechaForm = true;
    return r;
}
