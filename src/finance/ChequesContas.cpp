/*
 * Supports paying several ledger entries with one cheque, from the texts and print positions of
 * the slip to the database rows of the settlement. ContaCheque and BaixaCheque meet in the
 * workstation's mark table: the count marks the whole list when nothing is marked, and the
 * settlement later pays whatever the table holds. The count therefore has to run first, and the
 * marks must not change between the two. VerificaBaixaCheque checks the dialog's request before
 * BaixaCheque writes it. The functions in the Cheques namespace read nothing from the marks and
 * can be called on their own.
 */
#include "finance/ChequesContas.h"

#include "finance/OperacoesContas.h"

#include "common/Contadores.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Dinheiro.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Numeros.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "schema/CarregaConfiguracao.h"

#include <QRegularExpression>

namespace {

Conexao& Rede() { return FormProceda->ZelvarRede; }

// Reads the first two characters as the day number. "05/03/2024" gives 5 and counts as filled in;
// an empty mask such as "  /  /    " gives 0 and counts as blank.
bool Preenchida(const QString& data) { return data.left(2).trimmed().toInt() > 0; }

}  // namespace

namespace Cheques {

QString TextoValor(double valor) { return QStringLiteral("* ") + Dinheiro::deDouble(valor).texto(2) + QStringLiteral(" *"); }

QString TextoExtenso(double valor) {
    // The comparison is made after rounding to cents, so 0.004 is also written as "ZERO" instead
    // of going to the routine that spells numbers.
    const QString palavras = Dinheiro::deDouble(valor).arredondado(2) == Dinheiro() ? QStringLiteral("ZERO") : ValorPorExtenso(valor);
    return QStringLiteral("( ") + palavras + QStringLiteral(" )x.x.x.x.x.x.x.x.x.x.x.x.x.x.");
}

QString TextoData(const QDate& data) {
    return DiaDoisDigitos(data) + QString(22, u' ') + MesExtenso(data) + QString(13, u' ') + AnoQuatroDigitos(data);
}

// Goes from the account to its bank by name: `conta.nomebanco` has to equal `banco.Descricao`.
// `erro` and `bancoNome` may be null. The bank's name is handed back as soon as the account is
// found, so it is filled even when one of the later checks refuses the layout.
QHash<QString, Posicao> LayoutDaConta(const QString& conta, QString* erro, QString* bancoNome) {
    Consulta q(&Rede());
    if (!AbreSql(q, Rede(), QStringLiteral("select recno,nomebanco from conta where ClienteConta=") + Aspas(conta), false) || q.vazio()) {
        if (erro) *erro = QStringLiteral("Conta Bancária [") + conta + QStringLiteral("] não existe. Verifique na tabela de Conta Corrente.");
        return {};
    }
    const QString banco = q.campo(u"nomebanco").comoTexto();
    if (bancoNome) *bancoNome = banco;
    Consulta b(&Rede());
    if (!AbreSql(b, Rede(), QStringLiteral("select * from banco where Descricao=") + Aspas(banco), false) || b.vazio()) {
        if (erro)
            *erro = QStringLiteral("O Banco [") + banco + QStringLiteral("] associado a conta [") + conta +
                    QStringLiteral("] não foi enncontrado na tabela de bancos verifique.");
        return {};
    }
    // This one column stands for the whole layout: blank text means the bank has not been set up
    // for cheques. The test is on the text, so a stored "0" passes.
    if (b.campo(u"chequevalortop").comoTexto().trimmed().isEmpty()) {
        if (erro)
            *erro = QStringLiteral("O Banco [") + banco + QStringLiteral("] não tem configuração definida para impressão de Cheque. Faça a Configuração.");
        return {};
    }
    QHash<QString, Posicao> r;
    // These names serve twice: they are the keys of the result and the middle part of the column
    // names. "Valor" reads ChequeValorTop and ChequeValorLeft, so renaming one here changes the
    // query's columns too.
    for (const char* c : {"Valor", "Extenso", "Extenso2", "Nominal", "Cidade", "Dia", "Mes", "Ano"}) {
        const QString n = QString::fromUtf8(c);
        r.insert(n, {int(b.campo(QStringLiteral("Cheque") + n + QStringLiteral("Top")).comoInteiro()),
                     int(b.campo(QStringLiteral("Cheque") + n + QStringLiteral("Left")).comoInteiro())});
    }
    return r;
}

}  // namespace Cheques

ContagemCheque ContaCheque(const QList<LinhaCheque>& linhas) {
    ContagemCheque c;
    const QStringList marcas = Contas::MarcasEstacao();
    // Decided once, before the loop starts writing marks. Asked again inside the loop, the first
    // mark written would make the remaining entries look unmarked and leave them out.
    const bool nenhuma = marcas.isEmpty();
    for (const LinhaCheque& l : linhas) {
        if (nenhuma) {
            // The settlement pays the marked entries: one counted here but not
            // marked would be in the total and not settled.
            if (!ExecutaSqlTmpLocal(QStringLiteral("insert into ") + TabelaMarca + QStringLiteral(" (marca) values (") +
                                    Aspas(l.recno) + u')')) {
                // The marks written before this one stay in the table and the totals cover part of
                // the list, so the caller has to look at `falhou` before using the figures.
                c.falhou = true;
                return c;
            }
        } else if (!marcas.contains(l.recno)) {
            continue;
        }
        ++c.quantidade;
        // The paid amount counts when it is above zero, otherwise the expected one: paid 0 and
        // expected 150 adds 150, paid 120 and expected 150 adds 120. BaixaCheque follows the same
        // idea and leaves the payment of an entry already paid as it is.
        c.total += Dinheiro::deDouble(l.valorReal > 0 ? l.valorReal : l.valorPrevisto);
        c.documentos += u' ' + l.documento;
        // These are the two kinds BaixaCheque writes, so the flag tells the caller that a counted
        // entry already carries one of them.
        if (l.tipoLancamento == u"DISTRIBUIDO" || l.tipoLancamento == u"DISTRIBUIDOR") c.distribuicao = true;
    }
    return c;
}

QStringList FavorecidosCheque() {
    // The list opens with an empty name, the same blank payee that VerificaBaixaCheque accepts.
    // Names stay grouped by source, sorted within each query and not across the whole list.
    QStringList nomes = {QString()};
    for (const QString& sql : {QStringLiteral("select Fantasia from fornec order by Fantasia"),
                               QStringLiteral("select nome from vendedor where Demissao is null or Demissao='' order by nome"),
                               QStringLiteral("select Indicacao from Indica order by Indicacao")})
        for (const QString& n : ValoresSql(sql))
            if (!nomes.contains(n)) nomes << n;
    return nomes;
}

bool VerificaBaixaCheque(const PedidoBaixaCheque& p, const QStringList& fornecedores, QString* foco) {
    ValidaData(p.data, QStringLiteral("a data do pagamento"), nullptr);
    // The list shows the names in capitals while the entry's payee keeps its
    // own case; the server would take either, so the check does too.
    const bool favorecidoConhecido = p.fornecedor.isEmpty() || fornecedores.contains(p.fornecedor, Qt::CaseInsensitive);
    const auto& cfg = ConfigGlobal;
    // The tests are evaluated while the table is built; the loop then reports the first row that
    // fails. The order of the rows is thus the order in which the user meets the messages. The
    // cost centre and the chart of accounts are required when their configuration option is on.
    const struct { bool falha; const char* texto; const char* campo; } checagens[] = {
        {!favorecidoConhecido, "Nome destino do cheque não encontrado !!!", "ChequeFornecedor"},
        {QString(p.cheque).remove(QRegularExpression(QStringLiteral("\\s+$"))).isEmpty(),
         "Número do Cheque / Cartão não pode Ficar em Branco. !!!", "ChequeCartao"},
        {p.forma.trimmed().isEmpty(), "A Forma de Pagamento do Cheque tem que ser Preenchida !!!", "ChequeFormaPagamento"},
        {p.principal.trimmed().isEmpty() && cfg.principalobrigap, "Centro de Resultado não pode Ficar em Branco !!!", "ChequeCustoPrincipal"},
        {p.secundario.trimmed().isEmpty() && cfg.secundarioobrigap, "Plano de Contas não pode Ficar em Branco !!!", "ChequeCustoSecundario"},
        {p.conta.trimmed().isEmpty(), "A conta do Cheque tem que ser Preenchida !!!", "ChequeConta"},
        {p.empresa.trimmed().isEmpty(), "Empresa do cheque deve ser preenchida !!!", "EmpresaChequeCb"},
    };
    for (const auto& c : checagens) {
        if (c.falha) return Contas::RecusaCampo(QString::fromUtf8(c.texto), c.campo, foco);
    }
    return true;
}

// Pays what the mark table holds, not a list handed in. `p.total` is written as given, so it has
// to be the total of those same marks.
QString BaixaCheque(const PedidoBaixaCheque& p, const QString& condicaoFiltro) {
    const QString conciliado = p.conciliado ? QStringLiteral("SIM") : QStringLiteral("NÃO");
    // Lists "5" and "6" settle to type 6, the others to type 3. The new payment entry and the
    // entries under it receive the same type.
    const QString tipo = (p.tipoLista == u"5" || p.tipoLista == u"6") ? QStringLiteral("6") : QStringLiteral("3");
    const double total = TextoParaFloat(p.total);
    const QString data = Preenchida(p.data) ? p.data : DataHoje.toString(QStringLiteral("dd/MM/yyyy"));
    // The number is drawn before the unit: inside it the counter row would
    // stay locked for every workstation until the commit.
    const QString numero = ProximoNumero(p.empresa, QStringLiteral("DC"), QStringLiteral("recpag")) + QStringLiteral("-D");
    // Holds two values, the operator and the time, already joined by a comma. That is why the
    // insert below lists 18 items for 19 columns.
    const QString carimbo = Aspas(UsuarioLogado) + u',' + DataHoraSql(DataHoraAtual);
    const QStringList marcas = Contas::MarcasEstacao();
    Conexao& rede = Rede();
    QString filtro = condicaoFiltro, erro;
    bool ok;
    {
        // The inner block closes the unit before the log and the message that follow it, so no
        // lock waits for the user to answer a message box.
        Transacao unidade(rede);
        ok = unidade.iniciada() &&
             rede.executa(QStringLiteral("insert into recpag  (Empresa,cliente,DataPagamento,DataDocumento,Documento,DataVencimento,"
                                         "ValorPrevisto,ValorReal,Conciliado,Tipo,CustoSecundario,CustoPrincipal,FormaPagamento,"
                                         "NumeroDocumento,ClienteConta,TipoLancamento,Operador,DataHoraAtualizado,Historico)  VALUES (") +
                          QStringList{Aspas(p.empresa), Aspas(p.fornecedor), DataSql(data), DataSql(DataHoje.toString(QStringLiteral("dd/MM/yyyy"))),
                                      Aspas(numero), DataSql(data), Aspas(FloatSql(total)), Aspas(FloatSql(total)), Aspas(conciliado),
                                      Aspas(tipo), Aspas(p.secundario), Aspas(p.principal), Aspas(p.forma), Aspas(p.cheque), Aspas(p.conta),
                                      Aspas(QStringLiteral("DISTRIBUIDOR")), carimbo, Aspas(QStringLiteral("Ref: ") + p.documentos)}
                              .join(u',') +
                          u')');
        // Named with its table: a filter that joins the customer or its
        // movements has a recno of theirs too, and the list would not open.
        if (ok) filtro += QStringLiteral(" or recpag.recno=") + Aspas(UltimoIdInserido(rede));
        Consulta q(&rede);
        for (const QString& r : std::as_const(marcas)) {
            // After the first failed statement no further entry is touched and the confirmation
            // below is skipped, so the payment entry is not kept without its settled entries.
            if (!ok) break;
            if (!AbreSql(q, rede, QStringLiteral("select valorprevisto,valorreal from recpag where recno=") + Aspas(r), false) || q.vazio())
                continue;
            QString sql = QStringLiteral("update recpag set clienteconta=") + Aspas(p.conta) + QStringLiteral(",TipoLancamento='DISTRIBUIDO'") +
                          QStringLiteral(",NumeroDocumento=") + Aspas(QStringLiteral("Ref.") + numero) + QStringLiteral(",operador=") +
                          Aspas(UsuarioLogado) + QStringLiteral(",DataHoraAtualizado=") + DataHoraSql(DataHoraAtual) +
                          QStringLiteral(",conciliado=") + Aspas(conciliado) + QStringLiteral(",tipo=") + Aspas(tipo);
            // An entry already paid keeps its own payment.
            if (q.campo(u"valorreal").comoReal() == 0)
                sql += QStringLiteral(",datapagamento=") + DataSql(data) + QStringLiteral(",valorreal=") + Aspas(FloatSql(q.campo(u"valorprevisto").comoReal()));
            ok = rede.executa(sql + QStringLiteral(" where recno=") + Aspas(r));
            // The filter grows by one condition for each settled row. With payment entry 57 and
            // mark 41 it ends in an "or" for recno 57 and another for recno 41, so both show in
            // the list even when they no longer match the user's filter.
            filtro += QStringLiteral(" or recpag.recno=") + Aspas(r);
        }
        if (ok) ok = unidade.confirma();
        if (!ok) erro = rede.erro().mensagem;
    }
    if (!ok) {
        RegistraLog(QStringLiteral("Cheque Multiplo"), erro);
        Mensagem(UsuarioLogado + QStringLiteral(", a baixa com cheque não foi gravada e nada foi alterado.\n") + erro, QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"));
        // The marks are still there at this point, so the user can try the same settlement again.
        return {};
    }
    RegistraLog(QStringLiteral("Cheque Multiplo"),
                QStringLiteral("Documento=") + numero + QStringLiteral(" Cheque:") + p.cheque + QStringLiteral(" Histórico ") + p.documentos);
    // The settlement stands; marks left behind have been told.
    static_cast<void>(LimpaTabelaTmp(TabelaMarca, QStringLiteral("tmp")));
    return filtro;
}
