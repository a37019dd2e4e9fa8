/*
 * Keeps the balances of products and lots in step with movements, recounts one product from its
 * history, and answers the balance questions for grid variants and kits. AtualizarSaldoEstoque
 * turns a movement kind and operation into a sign and applies it through AjusteSaldo, while
 * AtualizarSaldoValidade does the same for a lot with the sign given by the caller. SaldoEstoque
 * replaces the balance instead of adjusting it: it copies the product into a scratch table, lets
 * ContarSaldoEstoque fill that copy, and writes the result back. SaldoGrade and ValidarSaldoKit
 * just read.
 */
#include "movement/SaldosEstoque.h"

#include "common/Lancamentos.h"
#include "common/RotinasSql.h"
#include "core/ConexaoBanco.h"
#include "core/RegistroLog.h"
#include "movement/ContagemEstoque.h"
#include "platform/db/Conexao.h"
#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "movement/TiposMovimento.h"
#include "platform/db/Consulta.h"
#include "platform/sys/CoresPadrao.h"

#include <cmath>

namespace {

// Compared with its accent and capital as stored; SaldoEstoque alone ignores case when it
// compares.
const QString Servico = QStringLiteral("Serviço");

// "saldo=saldo+?" or "saldo=saldo-?" with the quantity: a negative
// quantity turns the sign instead of giving "saldo=saldo--2".  Every line of
// a document sends one, prepared.  A product no movement reached yet has no
// balance at all, which counts as zero: null plus a quantity stays null.
ComandoSql AjusteSaldo(bool soma, double quantidade, const QString& recno) {
    if (quantidade < 0) {
        soma = !soma;
        quantidade = -quantidade;
    }
    // The quantity bound here is not negative any more, so the sign in the text alone decides the
    // direction. The change time is stamped in the same statement.
    return {QStringLiteral("update estoque set saldo=ifnull(saldo,0)") + (soma ? u'+' : u'-') +
                QStringLiteral("?,atualizadodatahora=now() where recno=?"),
            {ParametroSql::numero(FloatSql(quantidade)), ParametroSql::texto(recno)}};
}

}  // namespace

// Works in two steps: the kind and the operation settle the sign, and an empty sign means no
// update. An exit of 3 subtracts 3 when entered and adds 3 when deleted with "excluir". Adding and
// deleting must pass the same quantity and kind, or the balance does not return to where it was.
bool AtualizarSaldoEstoque(const QString& recno, const QString& empresa, const QString& campoChave,
                           const QString& valorChave, const QString& quantidade, const QString& tipo,
                           const QString& operacao) {
    QString sinal = operacao.toLower();
    const bool excluir = sinal == QLatin1String("excluir");
    // Tested before the other lists so that a kind without stock effect drops even an explicit "+"
    // or "-".
    if (TipoEm(tipo, TiposSemEstoque())) {
        sinal.clear();
    } else if (TipoEm(tipo, TiposSubtraiEstoque())) {
        // An explicit sign passes through unchanged, since neither branch matches it.
        if (sinal.isEmpty()) sinal = QStringLiteral("-");
        else if (excluir) sinal = QStringLiteral("+");
    } else if (TipoEm(tipo, TiposSomaEstoque())) {
        if (sinal.isEmpty()) sinal = QStringLiteral("+");
        else if (excluir) sinal = QStringLiteral("-");
    }
    if (!sinal.isEmpty()) {
        const bool soma = sinal == QLatin1String("+");
        const double qtde = TextoParaFloat(quantidade);
        // With a recno the update goes straight out without reading the product, so the service
        // test below does not apply to this path; it belongs to the search by key.
        if (!recno.trimmed().isEmpty()) {
            if (!ExecutaSql(AjusteSaldo(soma, qtde, recno))) return false;
        } else {
            Consulta produto(&FormProceda->ZelvarRede);
            if (AbreTabela(produto, FormProceda->ZelvarRede, QStringLiteral("estoque"),
                           QStringLiteral("recno,tipoproduto"), QStringList{campoChave, QStringLiteral("Empresa")},
                           QStringList{valorChave, empresa})) {
                // A service is passed over and still counts as success, as does a product that
                // does not exist, so neither makes the caller undo its document.
                if (produto.campo(u"tipoproduto").comoTexto() != Servico &&
                    !ExecutaSql(AjusteSaldo(soma, qtde, produto.campo(u"recno").comoTexto()), nullptr, false))
                    return false;
            } else if (LeituraFalhou(produto)) {
                // A product that could not be read (logged by the opener) is
                // not one that does not exist.
                return false;
            }
        }
    }
    // Outside the sign test on purpose of order: the reservations are rebuilt after the balance
    // step, and also when that step had nothing to change. Their outcome becomes the answer.
    if (tipo == QLatin1String("H")) return RecalculaReservas();
    return true;
}

// Of its false answers, just those that set `falhou` mean the server failed; the rest mean there
// is no lot to move. A caller that treats these alike would drop the lot from a line after a mere
// read error. The serial parameter has no name because the search uses company, code and lot.
bool AtualizarSaldoValidade(const QString& operacao, const QString& empresa, const QString& codigo,
                            const QString& lote, const QString&, const QString& tipoProduto, double quantidade,
                            QString* aviso, bool* falhou) {
    // Reset at the start, so a caller can reuse one variable over several lines.
    if (falhou) *falhou = false;
    const auto falha = [&] {
        if (falhou) *falhou = true;
        return false;
    };
    // A line without a lot asks the server nothing.
    if (tipoProduto == QStringLiteral("Locação") || lote.trimmed().isEmpty() || TabelaVazia(QStringLiteral("Validade")))
        return false;
    Consulta lido(&FormProceda->ZelvarRede);
    if (!AbreSql(lido, FormProceda->ZelvarRede,
                 QStringLiteral("select recno from validade where Empresa=") + Aspas(empresa) + QStringLiteral(" and Codigo=") +
                     Aspas(codigo) + QStringLiteral(" and Lote=") + Aspas(lote)) ||
        !lido.ativo()) {
        // An open that failed and a query that gave no active result both arrive here; only a real
        // read failure raises the flag.
        if (LeituraFalhou(lido)) return falha();
        return false;
    }
    if (lido.vazio()) {
        const QString texto = UsuarioLogado + QStringLiteral(" não foi encontrado o registro de validade para [") + empresa +
                              u',' + codigo + u',' + lote + QStringLiteral("] !!!");
        if (aviso) *aviso = texto;
        else MostraMensagem(texto, {.corTexto = CorVermelha});
        return false;
    }
    // The update goes by recno, so a single row changes even if the same lot was registered twice.
    const QString recno = lido.campo(0).comoTexto();
    // Relative, so that two workstations moving the same lot both count; not
    // journalled, as the lot balance never was.
    if (operacao == QLatin1String("+") || operacao == QLatin1String("-"))
        if (!ExecutaSqlSemReplicacao(QStringLiteral("update validade set Saldo=Saldo") + operacao + FloatSql(quantidade) +
                                     QStringLiteral(" where recno=") + Aspas(recno))) return falha();
    return true;
}

// Steps that fail before the result is written return the balance read at the start, so the caller
// gets a usable number but not a sign that the recount was skipped. `aviso` is handed on to the
// count.
double SaldoEstoque(const QString& codigo, const QString& empresa, bool pergunta, bool relata,
                    const std::function<void(const QString&)>& aviso) {
    Conexao& rede = FormProceda->ZelvarRede;
    const QString onde = QStringLiteral(" where empresa=") + Aspas(empresa) + QStringLiteral(" and codigo=") + Aspas(codigo);
    Consulta produto(&rede);
    const bool achado = AbreTabela(produto, rede, QStringLiteral("estoque"), QStringLiteral("saldo,tipoproduto"),
                                   QStringList{QStringLiteral("codigo"), QStringLiteral("empresa")},
                                   QStringList{codigo, empresa});
    // Kept as text because it serves as fallback answer, as the old value in the log and as one
    // side of the comparison at the end.
    const QString antes = achado ? produto.campo(u"saldo").comoTexto() : QString();
    // Handled before the question and the recount, since a service has no stock to count.
    if (achado && Maiusculo(produto.campo(u"tipoproduto").comoTexto()) == Maiusculo(Servico)) {
        MostraMensagem(UsuarioLogado + QStringLiteral(", Tipo de Produto [Serviço] o saldo é sempre zero."),
                       {.titulo = QStringLiteral("Atençao"), .tipo = TipoMensagem::Erro, .corTexto = CorAmarela});
        // Shown and logged by the executor; a service's balance reads as zero anyway.
        (void)ExecutaSqlSemReplicacao(QStringLiteral("update estoque set saldo=0") + onde);
        return 0;
    }
    if (pergunta && Mensagem(UsuarioLogado + QStringLiteral(", deseja que reconte o código [") + codigo +
                                 QStringLiteral("] ?"),
                             QStringLiteral("Responda-me"), QStringLiteral("?"), 0, CorAmarela) != QLatin1String("SIM"))
        return TextoParaFloat(antes);

    // A connection of its own, with the shared one's parameters, creates, sums and drops the
    // scratch table.
    Conexao privada(QStringLiteral("SaldoEstoque"));
    CopiaConexaoRede(privada);
    if (!privada.conecta()) {
        RegistraLog(QStringLiteral("contagem de produto"), privada.erro().mensagem);
        return TextoParaFloat(antes);
    }
    const QString rascunho = NomeTabelaTmp();
    // A scratch table that may not exist.
    (void)ExecutaSqlSemReplicacao(QStringLiteral("drop table if exists ") + rascunho, &privada, false);
    // Has to come before the copy: the scratch table takes over `reservado`, so the count starts
    // from zero reservations and not on top of the old ones.
    if (!ExecutaSqlSemReplicacao(QStringLiteral("update estoque set reservado=0") + onde)) return TextoParaFloat(antes);
    // A plain table and not a temporary one, because ContarSaldoEstoque receives just its name and
    // not this connection; a temporary table is visible only to the connection that made it.
    if (!ExecutaSqlSemReplicacao(QStringLiteral("create table ") + rascunho +
                                     QStringLiteral(" select recno,saldo,saldotmp,saldohistorico,reservadotmp,codigo,empresa,"
                                                    "reservado,empresabaixa,unidade from estoque where codigo=") +
                                     Aspas(codigo) + QStringLiteral(" and  Empresa=") + Aspas(empresa),
                                 &privada)) return TextoParaFloat(antes);
    // As in the whole count, a step that fails (a movement table this server
    // lacks) is logged and the others still apply: the count's answer is the
    // number of such steps, read by the count's own screens.
    static_cast<void>(ContarSaldoEstoque(
        rascunho, QStringLiteral("9999-12-30"), aviso, codigo,
        QStringLiteral("(Empresa=") + Aspas(empresa) + QStringLiteral(" or EmpresaBaixa=") + Aspas(empresa) + u')',
        QString()));
    // Both results are read before the table is dropped, and one statement stores them, so balance
    // and reservation change together.
    const double s = SomaCampo(rascunho, QStringLiteral("saldo"), QString(), QStringLiteral("temporary"), &privada);
    const double r = SomaCampo(rascunho, QStringLiteral("reservado"), QString(), QStringLiteral("temporary"), &privada);
    const bool gravado = ExecutaSqlSemReplicacao(QStringLiteral("update estoque set saldo=") + FloatSql(s) +
                                                 QStringLiteral(", reservado=") + FloatSql(r) + onde);
    // A scratch copy left behind is private to this machine and replaced by the next count.
    (void)ExecutaSqlSemReplicacao(QStringLiteral("drop table if exists ") + rascunho, &privada, false);
    // The executor showed the failure; the stored balance is still the old one.
    if (!gravado) return TextoParaFloat(antes);

    // Read back from the table, so the log and the message show the value as the column holds it,
    // in the same text form as the earlier one.
    const QString depois = ValorSql(QStringLiteral("select saldo from estoque") + onde);
    RegistraLog(antes != depois ? QStringLiteral("contagem de produto") : QStringLiteral("contagem correta"),
                QStringLiteral("código:") + codigo + QStringLiteral("  ") + empresa + QStringLiteral(" cadastro=") + antes +
                    QStringLiteral(" saldo depois=") + depois);
    if (relata) {
        if (antes != depois)
            MostraMensagem(UsuarioLogado + QStringLiteral(", a contagem do produto foi concluída o novo saldo do produto é ") +
                               depois + QStringLiteral(" o saldo anterior era [") + antes + QStringLiteral("]."),
                           {.tipo = TipoMensagem::Erro, .corTexto = CorAmarela});
        else
            MostraMensagem(UsuarioLogado + QStringLiteral(", a contagem do produto estava correta não houve alteração no saldo."),
                           {.tipo = TipoMensagem::Erro, .corTexto = CorVerde});
    }
    return s;
}

// Every counted kind falls on one side: those in the letter list are exits, the others entries,
// and type 3 is on neither. The list appears in both queries and must stay equal; a kind added to
// one alone would be counted twice or not at all.
QString SaldoGrade(const QString& idGrade) {
    const QString id = Aspas(idGrade);
    // A Z movement counts once its production row has a conclusion date. The left join keeps the
    // other kinds, which may have no such row and would vanish with an inner join.
    const QString entradas = ValorSqlNumerico(
        QStringLiteral("select sum(grademovimento.qtde) from grademovimento left join produtos on "
                       "produtos.recno=grademovimento.id_vendadet where (produtos.dataconclusao is not null and "
                       "grademovimento.tipo='Z' and grademovimento.tipo<>3 and grademovimento.id_grade=") +
        id +
        QStringLiteral(")or (grademovimento.tipo<>'Z' and grademovimento.tipo<>3 and "
                       "locate(grademovimento.tipo,'0158AP6MU')=0 and grademovimento.id_grade=") +
        id + u')');
    const QString saidas = ValorSqlNumerico(
        QStringLiteral("select sum(qtde) from grademovimento where tipo<>3 and locate(tipo,'0158AP6MU')>0 and "
                       "id_grade=") + id);
    // Grid quantities are whole units; a fraction left in a sum is cut.
    const auto inteiro = [](const QString& soma) { return qint64(std::trunc(soma.toDouble())); };
    return InteiroParaTexto(inteiro(entradas) - inteiro(saidas));
}

// An empty kit code and a kit without raw materials both pass. The quantity is compared as stored
// in `kitprima`, with no multiplier for the number of kits sold.
bool ValidarSaldoKit(const QString& empresa, const QString& kit) {
    if (kit.isEmpty()) return true;
    Conexao& rede = FormProceda->ZelvarRede;
    Consulta materias(&rede);
    bool resultado = true;
    if (!AbreTabela(materias, rede, QStringLiteral("kitprima"), QStringLiteral("recno,qtde,codigo,Empresa,EmpresaBaixa"),
                    QStringList{QStringLiteral("empresa"), QStringLiteral("codigoproduto")}, QStringList{empresa, kit}))
        return true;
    // Goes on after a shortage, so the user learns of all the missing materials in one pass.
    for (materias.primeiro(); !materias.eof(); materias.proximo()) {
        // The company the material is taken from comes first; the row's own company stands in when
        // that column is empty.
        QString empresaEstoque = materias.campo(u"EmpresaBaixa").comoTexto();
        if (empresaEstoque.isEmpty()) empresaEstoque = materias.campo(u"Empresa").comoTexto();
        Consulta produto(&rede);
        if (!AbreTabela(produto, rede, QStringLiteral("estoque"), QStringLiteral("recno,saldo,descricao,tipoproduto"),
                        QStringList{QStringLiteral("empresa"), QStringLiteral("codigo")},
                        QStringList{empresaEstoque, materias.campo(u"codigo").comoTexto()}))
            continue;
        // Services have no balance to run short of, so they are passed over.
        if (produto.campo(u"tipoproduto").comoTexto() == Servico) continue;
        const double saldo = produto.campo(u"saldo").comoReal();
        const double pedido = materias.campo(u"qtde").comoReal();
        // An exact match is enough: a need of 3 passes with a balance of 3 and fails with 2.
        if (saldo < pedido) {
            MostraMensagem(UsuarioLogado + QStringLiteral(", matéria prima [") + produto.campo(u"descricao").comoTexto() +
                               QStringLiteral(" empresa ") + empresaEstoque +
                               QStringLiteral("] com saldo insuficiente Solicitado [ ") +
                               materias.campo(u"qtde").comoTexto() + QStringLiteral(" ] Disponível [ ") +
                               produto.campo(u"saldo").comoTexto() + QStringLiteral(" ]"),
                           {.corTexto = CorVermelha});
            resultado = false;
        }
    }
    return resultado;
}
