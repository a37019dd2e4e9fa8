/*
 * Builds a replenishment list in the connection's temporary table `transfere` and turns its marked
 * rows into a linked pair of stock documents. Capture fills the table, the weight sum and the
 * suggestion check serve it while it is edited, and posting reads it back, so these share the
 * table and not a list passed between them. Capture must therefore come before posting, on the
 * same connection and for the same two companies. Posting runs as one unit: numbers, headers,
 * lines, totals and the emptying of the list are kept together or given up together.
 */
#include "movement/TransferenciaEstoque.h"

#include "core/Dinheiro.h"

#include "common/Contadores.h"
#include "common/RotinasSql.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "movement/InclusaoItens.h"
#include "platform/db/Conexao.h"
#include "platform/db/Transacao.h"

#include <cmath>

namespace {

// Colour argument of the refusals and of the failure message; the success message leaves it at its
// default.
constexpr long long Vermelho = 255;

// A temporary table is seen only by the connection that created it, so a statement on `transfere`
// sent through another link would miss this list.
Conexao& rede() { return FormProceda->ZelvarRede; }

// The user's name goes in front, which is why the texts passed in begin with a comma.
void Recusa(const QString& texto) { Mensagem(UsuarioLogado + texto, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, Vermelho); }

// Decimal comma, no thousands separator and no padding zeros: 12.5 gives "12,5" and 0.0001 gives
// "0,0001". Smaller values would come out in exponent form, as 'g' does below that.
QString Exibe(double v) { return QString::number(v, 'g', 15).replace(u'.', u','); }

// Values of one filter widen the choice (or), while separate filters narrow it (and). The
// parentheses keep the "or" from escaping the company condition in front. An empty list would give
// "and ()", which is not SQL, so callers test for that first. `coluna` goes in unquoted and must
// be a plain column name.
QString Condicao(const QStringList& itens, const char* coluna) {
    QStringList partes;
    for (const QString& i : itens) partes << QStringLiteral(" estoque.") + QLatin1String(coluna) + u'=' + Aspas(i);
    return QStringLiteral(" and (") + partes.join(QStringLiteral(" or ")) + u')';
}

}  // namespace

bool CapturaTransferencia(const QString& origem, const QString& destino, const FiltroTransferencia& filtro) {
    if (origem.trimmed().isEmpty()) {
        Recusa(QStringLiteral(", defina a Empresa Origem para capturar !!!"));
        return false;
    }
    if (destino.trimmed().isEmpty()) {
        Recusa(QStringLiteral(", defina a Empresa Destino para capturar !!!"));
        return false;
    }
    // Compared without outer spaces but with case, so two spellings that differ in case count as
    // different companies here.
    if (origem.trimmed() == destino.trimmed()) {
        Recusa(QStringLiteral(", Empresa Origem não pode ser igual a Destino !!!"));
        return false;
    }
    QString w = QStringLiteral(" where estoque.empresa=") + Aspas(origem);
    if (!filtro.fornecedores.isEmpty()) w += Condicao(filtro.fornecedores, "fornecedor");
    if (!filtro.grupos.isEmpty()) w += Condicao(filtro.grupos, "grupo");
    if (!filtro.subGrupos.isEmpty()) w += Condicao(filtro.subGrupos, "subgrupo");
    // Only this connection's list goes: the declared shared table stays.
    const QStringList passos{
        QStringLiteral("drop temporary table if exists transfere"),
        QStringLiteral("create temporary table transfere engine=InnoDB select recno,codigo,ativo as transfere,codigofornecedor,descricao,"
                       "unidade,fornecedor,precocusto,minimo as minimoorigem,saldo as saldoorigem,saldo as disponivelorigem,"
                       "saldo as minimodestino,saldo as saldodestino,saldo as sugestao,peso, saldo as qtderelacionada from "
                       "estoque ") + w,
        QStringLiteral("update transfere set qtderelacionada=null"),
        QStringLiteral("update transfere set disponivelorigem=saldoorigem-minimoorigem,saldodestino=0,sugestao=0"),
        QStringLiteral("update transfere set saldoorigem=0 where saldoorigem is null"),
        QStringLiteral("update transfere set minimoorigem=0 where minimoorigem is null"),
        QStringLiteral("update transfere set disponivelorigem=0 where disponivelorigem is null"),
        QStringLiteral("delete from transfere where saldoorigem<=0"),
        QStringLiteral("update transfere set saldodestino=0,minimodestino=0,sugestao=0"),
        QStringLiteral("update transfere inner join estoque on transfere.codigo=estoque.codigo  set "
                       "transfere.saldodestino=estoque.saldo,transfere.minimodestino=estoque.minimo  where estoque.empresa=") +
            Aspas(destino),
        QStringLiteral("update transfere set sugestao=minimodestino-saldodestino"),
        QStringLiteral("update transfere set sugestao=saldoorigem where sugestao>saldoorigem"),
        QStringLiteral("delete from transfere where sugestao<=0 or minimodestino is null"),
        QStringLiteral("update transfere set transfere='N' where disponivelorigem<0 or sugestao<=0"),
    };
    // The order matters: the copies of `saldo` only give the new columns a type and are
    // overwritten afterwards. With an origin balance of 6 and a destination holding 2 against a
    // minimum of 10, the suggestion is 8, cut to 6. A product the destination does not have keeps
    // minimum 0, suggests 0 and is deleted. The mark starts as the product's `ativo` and becomes
    // 'N' when the origin is below its own minimum: balance 6 with minimum 8 leaves -2 available,
    // so the row stays listed but unmarked.
    for (const QString& s : passos)
        if (!ExecutaSql(s, &rede())) return false;  // shown by the executor
    return true;
}

// Read from the table at the moment of the call, so an edited suggestion or mark counts only once
// it has been written there.
double PesoTransferencia() {
    return SomaCampo(QStringLiteral("transfere"), QStringLiteral("peso*sugestao"), QStringLiteral("where transfere='S'"),
                     QStringLiteral("temporary"), &rede());
}

// Equality passes: 6 out of 6 may go. Zero and negative suggestions pass too, and posting skips
// them later.
bool SugestaoTransferenciaValida(double sugestao, double saldoOrigem) {
    if (sugestao <= saldoOrigem) return true;
    Recusa(QStringLiteral(", o saldo sugerido não pode ser maior que o disponivel na Origem !!!"));
    return false;
}

// Works in whole ten-thousandths to keep binary fractions out of the rounding. 1.5 × 0.0333 is
// 15000 × 333 = 4995000, that is 499 and a rest of exactly 5000; 499 is odd, so it becomes 500, or
// 0.05. With 0.5 the quotient is 166, already even, and the result stays 0.0166.
double ValorTransferencia(double sugestao, double custo) {
    if (custo <= 0) return 0;
    // Both have four places: their product has eight, cut back to four with
    // a half going to the even neighbour.
    const __int128 q = std::llround(sugestao * 10000), c = std::llround(custo * 10000);
    // The product is scaled by 100 million, so 64 bits would overflow from a value of about 92
    // billion on.
    const __int128 p = q * c;
    // C++ division cuts toward zero and the rest takes the sign of the product. A negative
    // suggestion therefore needs its own branch, which steps down instead of up: -1.5 × 0.0333
    // gives -499 and -5000, then -500.
    __int128 inteiro = p / 10000, resto = p % 10000;
    if (resto < 0) {
        resto = -resto;
        if (resto > 5000 || (resto == 5000 && (inteiro % 2 != 0))) --inteiro;
    } else if (resto > 5000 || (resto == 5000 && (inteiro % 2 != 0))) {
        ++inteiro;
    }
    return double(qint64(inteiro)) / 10000.0;
}

// `gravado` is the sign of success. The refusals ahead of the unit return an untouched result with
// `erro` empty, since their message has already been shown; a failure inside the unit fills
// `erro`.
ResultadoTransferenciaEstoque EfetivaTransferencia(const QString& origem, const QString& destino) {
    ResultadoTransferenciaEstoque r;
    // Tested again because the companies arrive anew and the table holds no trace of those it was
    // captured for.
    if (origem.trimmed() == destino.trimmed()) {
        Recusa(QStringLiteral(", empresa destino não pode ser igual a origem !!!"));
        return r;
    }
    if (TextoParaInteiro(ValorSql(QStringLiteral("select count(*) from transfere"), &rede())) == 0) {
        Recusa(QStringLiteral(", não existe nada a ser transferido para [") + destino + QStringLiteral("] !!!"));
        return r;
    }
    // Lives outside the block because the log and the message come after the transaction has
    // ended.
    QString falha;
    {
        // Watches the statements run in this block, so that one whose result is not tested on the
        // spot, such as the opening of the list, still counts at the end.
        VigiaFalhasSql vigia;
        Transacao t(rede());
        bool falhou = !t.iniciada();
        if (!falhou) {
            // Each number belongs to the company its document is written for: the exit's to the
            // origin, the entry's to the destination. An empty one gives the unit up before
            // anything is inserted.
            r.saida = ProximoNumero(origem, QStringLiteral("SI"), QStringLiteral("Venda"), &rede());
            r.entrada = ProximoNumero(destino, QStringLiteral("EI"), QStringLiteral("Venda"), &rede());
            falhou = r.saida.isEmpty() || r.entrada.isEmpty();
        }
        if (!falhou) {
            const QString quando = DataHoraServidor(&rede(), QStringLiteral("datahora"));
            const QString data = DataSql(DataParaTexto(DataHoje));
            // Inserts a header without its total, which is known only after the lines. `data`
            // comes from DataSql ready for the statement and so is not quoted again.
            const auto cabecalho = [&](const QString& empresa, const QString& numero, const QString& placa, const char* tipo,
                                       const QString& observacao) {
                if (!ExecutaSql(QStringLiteral("insert into venda (Data,Cliente,Vendedor,Empresa,Operador,Numero,Placa,Tipo,Observacao) "
                                               "values (") +
                                    QStringList{data, Aspas(QStringLiteral("AJUSTE DE ESTOQUE")), Aspas(QStringLiteral("Zelvar")),
                                                Aspas(empresa), Aspas(UsuarioLogado), Aspas(numero), Aspas(placa),
                                                Aspas(QLatin1String(tipo)), Aspas(observacao)}
                                        .join(u',') +
                                    u')',
                                &rede())) falhou = true;
            };
            // `Placa` carries the number of the opposite document, so each header leads to the
            // other.
            cabecalho(destino, r.entrada, r.saida, "4", QStringLiteral("Transferido de [") + r.saida + QStringLiteral("] em ") + quando);
            cabecalho(origem, r.saida, r.entrada, "5", QStringLiteral("Transferido Para [") + r.entrada + QStringLiteral("] em ") + quando);
            Consulta l(&rede());
            AbreSql(l, rede(), QStringLiteral("select * from transfere order by transfere desc"));
            // Summed in money: many lines of cents carried in double drift off the cent.
            Dinheiro total;
            for (l.primeiro(); !falhou && l.ativo() && !l.eof(); l.proximo()) {
                const double sugestao = l.campo(u"sugestao").comoReal();
                // Rows left out here reach neither the documents nor the total, yet they go with
                // the rest when the list is emptied.
                if (l.campo(u"transfere").comoTexto().trimmed() != u"S" || sugestao <= 0) continue;
                const double custo = l.campo(u"precocusto").comoReal();
                const double valor = ValorTransferencia(sugestao, custo);
                // One line serves as the pattern for both documents; only number and kind differ.
                // The goods move at cost, so `PrecoVenda` takes `precocusto`.
                ItemMovimento item;
                item.Maquina = NumeroMaquina;
                item.Codigo = l.campo(u"codigo").comoTexto().trimmed();
                item.Descricao = l.campo(u"descricao").comoTexto().trimmed();
                item.Detalhada = item.Descricao;
                item.PrecoVenda = Exibe(custo);
                item.Total = Exibe(valor);
                item.Qtde = Exibe(sugestao);
                item.Unidade = l.campo(u"unidade").comoTexto().trimmed();
                // Null is kept apart from zero: the capture leaves this column null, and the line
                // then gets an empty text, not "0".
                item.qtderelacionada = l.campo(u"qtderelacionada").isNull() ? QString()
                                                                              : Exibe(l.campo(u"qtderelacionada").comoReal());
                // The suggestion was held to the origin balance when it was
                // typed; the balance check would only ask again inside the unit.
                ItemMovimento entrada = item, saida = item;
                entrada.Numero = r.entrada;
                entrada.Tipo = QStringLiteral("4");
                saida.Numero = r.saida;
                saida.Tipo = QStringLiteral("5");
                // An empty return means the line was not written. When the entry fails the exit is
                // not tried, and the flag ends the loop.
                if (IncluirItemMovimento(QStringLiteral("vendadet"), QStringLiteral("S"), destino, entrada, false).isEmpty() ||
                    IncluirItemMovimento(QStringLiteral("vendadet"), QStringLiteral("S"), origem, saida, false).isEmpty())
                    falhou = true;
                total += Dinheiro::deDouble(valor);
            }
            // Both headers get the same total, found by company and number because the inserts
            // gave back no key.
            for (const auto& [empresa, numero] : {std::pair{origem, r.saida}, std::pair{destino, r.entrada}})
                if (!ExecutaSql(QStringLiteral("update venda set total='") + total.textoSql() + QStringLiteral("' where empresa=") +
                                    Aspas(empresa) + QStringLiteral(" and numero=") + Aspas(numero),
                                &rede()))
                    falhou = true;
        }
        // The list goes with the documents: the temporary table is this
        // connection's, inside the same unit, and journals nothing.
        if (!falhou && !ExecutaSqlSemReplicacao(QStringLiteral("delete from transfere"), &rede())) falhou = true;
        // Must come after the last statement of the unit and before the decision to confirm, or a
        // failure nobody tested would be committed.
        if (vigia.falhas() > 0) falhou = true;
        if (falhou) {
            // The text is taken before the rollback, which runs on the same connection and could
            // replace its error. The watcher comes first because it also knows the failing
            // command; the last text covers a line refused without an SQL error.
            falha = !vigia.erro().isEmpty() ? vigia.erro() + QStringLiteral(" [") + vigia.comando() + u']'
                                            : (rede().erro().houve() ? rede().erro().mensagem : QStringLiteral("um ítem foi recusado"));
            t.desfaz();
        } else if (!t.confirma()) {
            falhou = true;
            falha = rede().erro().mensagem;
        }
        // Reached with `falhou` still false only when the commit itself succeeded.
        if (!falhou) r.gravado = true;
    }
    if (!r.gravado) {
        RegistraLog(QStringLiteral("Transferência de Estoque"), QStringLiteral("Não concluída, nada foi gravado: ") + falha);
        // Clears the numbers already drawn, so the caller never receives those of documents that
        // were rolled back.
        r = ResultadoTransferenciaEstoque{};
        r.erro = UsuarioLogado + QStringLiteral(", a transferência não foi concluída e nada foi gravado: ") + falha;
        Mensagem(r.erro, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, Vermelho);
        return r;
    }
    Mensagem(UsuarioLogado + QStringLiteral(", Transferência efetivada com Sucesso, Documentos \n[") + r.entrada +
                 QStringLiteral("] [") + r.saida + QStringLiteral("] !!!"),
             QStringLiteral("Atenção"), QStringLiteral("OK"));
    return r;
}
