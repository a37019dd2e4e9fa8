/*
 * Builds and runs the SQL behind card payment entries, customer repairs on recpag, the danfe
 * lookup and the recount of reserved stock, all starting from the shared network connection. A
 * card payment passes through three stages: the settings are read, the inserts are built as text,
 * and the list is run in one transaction. The first two stages only return false with a reason in
 * erro, so that a caller with its own transaction can use them; LancaCartaoCredito joins all three
 * and is the one that shows the message.
 */
#include "common/Lancamentos.h"

#include "common/RotinasSql.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Mensagem.h"
#include "core/RegistroLog.h"
#include "core/ConexaoBanco.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"

#include <stdexcept>

namespace {

// Gives the shared connection itself, not a copy, connecting it first when it is down. Callers
// therefore work inside whatever transaction is already open on it.
Conexao& Rede() {
    if (!FormProceda) throw std::logic_error("FormProceda ainda não foi criado");
    Conexao& c = FormProceda->ZelvarRede;
    if (!c.conectado()) c.conecta();
    return c;
}

// The program's own date wins over the workstation clock, which serves only while DataHoje is not
// valid. Agora follows the same rule with DataHoraAtual.
QString Hoje() { return DataParaTexto(DataHoje.isValid() ? DataHoje : QDate::currentDate()); }
QString Agora() {
    return DataHoraAtual.isEmpty() ? DataHoraParaTexto(QDateTime::currentDateTime()) : DataHoraAtual;
}

}  // namespace

// config is cleared before reading, so values from an earlier call cannot survive a failure. It
// may still be half filled when false is returned: the result centres are read before the option,
// so the caller must go by the result.
bool LeConfigCartaoCredito(ConfigCartaoCredito& config, QString* erro) {
    Conexao& rede = Rede();
    config = {};
    {
        Consulta q(&rede);
        if (!AbreLeitura(q, rede, QStringLiteral("select CartaoPrincipal,CartaoSecundario from configtavimax limit 0,1"))) {
            // The server's text is the log's; the person reads the reason.
            if (erro)
                *erro = QStringLiteral("centros de custo do cartão (configtavimax): ") +
                        MotivoFalhaRegistrada(QStringLiteral("Cartão de Crédito"), q.erro(), q.sql());
            return false;
        }
        // No row: nothing was set up, the entries go to no result centre.
        if (!q.vazio()) {
            // Read by position, so the order of the columns in the select above matters.
            config.principal = q.campo(0).comoTexto();
            config.secundario = q.campo(1).comoTexto();
        }
    }
    QString motivo;
    // An empty optional means the option could not be read, which is kept apart from an option
    // that is switched off.
    const std::optional<bool> valorCheio = LeConfigAtiva(QStringLiteral("vidaclientebaixacartaovalorcheio"), QString(), &motivo);
    if (!valorCheio) {
        if (erro) *erro = QStringLiteral("opção vidaclientebaixacartaovalorcheio (cfblob): ") + motivo;
        return false;
    }
    config.valorCheio = *valorCheio;
    return true;
}

// With total 100, taxa 3.50, valorCheio on, no earlier entry and semComplemento false, this gives
// three inserts: 100 of Tipo 4, 3.50 of Tipo 3 and 3.50 of Tipo 4. With valorCheio off and
// semComplemento true only the Tipo 3 fee remains.
bool ComandosCartaoCredito(const ConfigCartaoCredito& config, const QString& documento, const QString& empresa,
                           const QString& cliente, const QString& formaPagamento, const QString& vencimento,
                           const QString& conta, const QString& taxa, const QString& total, bool semComplemento,
                           QStringList& comandos, QString* erro) {
    Conexao& rede = Rede();
    // Taken once, so that the inserts of one payment carry the same date and time stamp.
    const QString hoje = Hoje(), agora = Agora();
    auto linha = [&](const QString& tipo, const QString& historico, const QString& dataPagamento,
                     const QString& tipoLancamento, const QString& contaLinha, const QString& valor) {
        // One amount fills both ValorPrevisto and valorreal, because the entry is written as
        // already settled.
        const QString v = Aspas(FloatSql(TextoParaFloat(valor)));
        // The 19 values below follow the column list by position; a column added to one must be
        // added at the same place in the other.
        return QStringLiteral("insert into recpag (Documento,Empresa,DataDocumento,Cliente,Tipo,CustoPrincipal,"
                              "CustoSecundario,Historico,FormaPagamento,Datavencimento,datapagamento,NumeroDocumento,"
                              "TipoLancamento,Conciliado,ClienteConta,Operador,DataHoraAtualizado,ValorPrevisto,"
                              "valorreal)  VALUES (") +
               QStringList{Aspas(documento), Aspas(empresa), DataSql(hoje), Aspas(cliente), Aspas(tipo),
                           Aspas(config.principal), Aspas(config.secundario), Aspas(historico), Aspas(formaPagamento),
                           DataSql(vencimento), DataSql(dataPagamento), Aspas(QString()), Aspas(tipoLancamento),
                           Aspas(QStringLiteral("SIM")), Aspas(contaLinha), Aspas(UsuarioLogado), DataHoraSql(agora), v, v}
                   .join(u',') +
               u')';
    };

    // Gathered apart from comandos, so a failed read below leaves the caller's list untouched.
    QStringList novos;
    if (config.valorCheio) {
        Consulta q(&rede);
        if (!AbreLeitura(q, rede,
                         QStringLiteral("select documento from recpag where documento=") + Aspas(documento) +
                             QStringLiteral(" and empresa=") + Aspas(empresa.trimmed()) + QStringLiteral(" limit 1"))) {
            if (erro)
                *erro = QStringLiteral("lançamentos do documento ") + documento + QStringLiteral(": ") +
                        MotivoFalhaRegistrada(QStringLiteral("Cartão de Crédito"), q.erro(), q.sql());
            return false;
        }
        // A later payment of the same document finds the entry and does not book the whole
        // transaction again. The query sees rows already written, not inserts still waiting in
        // comandos, so a caller with several payments must run one batch before building the next.
        if (q.vazio())
            novos << linha(QStringLiteral("4"), QStringLiteral("Valor total da transação do Cartão"), hoje,
                           QStringLiteral("NORMAL"), QStringLiteral("XXX-XXX-XXX-XXX"), total);
    }
    // The fee is dated as paid on its due date, whereas the whole transaction above is dated as
    // paid today.
    novos << linha(QStringLiteral("3"), QStringLiteral("taxa de administração de cartao de crédito"), vencimento,
                   QStringLiteral("DISTRIBUIDO"), conta, taxa);
    // Same amount, dates and account as the fee, but with Tipo 4 in place of 3, so the two entries
    // balance each other.
    if (!semComplemento)
        novos << linha(QStringLiteral("4"),
                       QStringLiteral("taxa de administração de cartao de crédito complemento do Valor líquido"),
                       vencimento, QStringLiteral("DISTRIBUIDO"), conta, taxa);
    // Appended rather than assigned: the caller's earlier statements stay in front and run first.
    comandos << novos;
    return true;
}

bool ComandosCartaoCredito(const QString& documento, const QString& empresa, const QString& cliente,
                           const QString& formaPagamento, const QString& vencimento, const QString& conta,
                           const QString& taxa, const QString& total, bool semComplemento, QStringList& comandos,
                           QString* erro) {
    ConfigCartaoCredito config;
    // The && stops at the first failure, so no statement is built from settings that could not be
    // read, and erro keeps the reason of the step that failed.
    return LeConfigCartaoCredito(config, erro) &&
           ComandosCartaoCredito(config, documento, empresa, cliente, formaPagamento, vencimento, conta, taxa, total,
                                 semComplemento, comandos, erro);
}

bool LancaCartaoCredito(const QString& documento, const QString& empresa, const QString& cliente,
                        const QString& formaPagamento, const QString& vencimento, const QString& conta,
                        const QString& taxa, const QString& total, bool semComplemento) {
    QStringList comandos;
    QString erro;
    if (!ComandosCartaoCredito(documento, empresa, cliente, formaPagamento, vencimento, conta, taxa, total,
                               semComplemento, comandos, &erro)) {
        // A failure while building never reaches the executor, so it is logged here.
        RegistraLog(QStringLiteral("Lança Cartão"), documento + QStringLiteral("\r\n") + erro);
    } else if (ExecutaEmTransacao(Rede(), comandos, &erro)) {
        return true;
    }
    // Both kinds of failure end here, with erro filled by whichever step failed.
    Mensagem(UsuarioLogado + QStringLiteral(", os lançamentos do cartão do documento [") + documento +
                 QStringLiteral("] não foram gravados.\n") + erro,
             QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
    return false;
}

void IntegridadeFinanceiro() {
    Conexao& rede = Rede();
    struct Ordem {
        const char* selecao;
        const char* atualizacao;
    };
    // Each select shares its join and condition with its update, so the rows looked for are the
    // rows repaired; change them together. The first 14 characters of recpag.documento are
    // compared with the order number, so "12345678901234-2" belongs to order "12345678901234".
    static const Ordem ordens[] = {
        {"select os.numero,os.empresa from os inner join recpag on os.numero=substring(recpag.documento,1,14)and "
         "os.empresa=recpag.empresa where os.tipo='0' and os.cliente<>recpag.cliente",
         "update recpag inner join os on os.numero=substring(recpag.documento,1,14)and os.empresa=recpag.empresa set "
         "recpag.cliente=os.cliente where os.tipo='0' and os.cliente<>recpag.cliente"},
        {"select producao.numero,producao.empresa from producao inner join recpag on "
         "producao.numero=substring(recpag.documento,1,14)and producao.empresa=recpag.empresa where "
         "substring(producao.numero,1,2)='OP' and producao.cliente<>recpag.cliente",
         "update recpag inner join producao on producao.numero=substring(recpag.documento,1,14)and "
         "producao.empresa=recpag.empresa set recpag.cliente=producao.cliente where substring(producao.numero,1,2)='OP' "
         "and producao.cliente<>recpag.cliente"},
    };
    for (const Ordem& o : ordens) {
        Consulta q(&rede);
        AbreSql(q, rede, QString::fromLatin1(o.selecao), true);
        // A failed or empty check skips only its own repair; the next pair is still tried.
        if (!q.ativo() || q.vazio()) continue;
        // Logs the first row found, as a sample; the update below repairs every row that matches.
        RegistraLog(QStringLiteral("Integridade Financeiro"),
                    q.campo(QStringLiteral("empresa")).comoTexto() + u' ' + q.campo(QStringLiteral("numero")).comoTexto());
        q.fecha();
        // Shown and logged by the executor; each repair stands alone and the
        // check finds the same rows again at the next start.
        (void)ExecutaSql(QString::fromLatin1(o.atualizacao), &rede, true);
    }
}

QString DanfeMovimento(const QString& empresa, const QString& numero, const QString& notaFiscal) {
    Conexao& rede = Rede();
    // chaves and valores are read in parallel by index, so entry i of one must fit entry i of the
    // other.
    const QString chaves[] = {QStringLiteral("empresa;numero"), QStringLiteral("empresa;notafiscal"),
                              QStringLiteral("empresa;notafiscal"), QStringLiteral("empresa;notafiscal")};
    // For notaFiscal "1234" the values tried after the movement number are "001234", "0001234" and
    // "00001234".
    const QString valores[] = {numero, QStringLiteral("00") + notaFiscal, QStringLiteral("000") + notaFiscal,
                               QStringLiteral("0000") + notaFiscal};
    // The first hit returns, so a match on the movement's number wins over one on the fiscal note.
    for (int i = 0; i < 4; ++i) {
        Consulta q(&rede);
        if (AbreTabela(q, rede, QStringLiteral("danfe"), QStringLiteral("danfe,autorizacao"), chaves[i],
                       empresa + u';' + valores[i]))
            return q.campo(QStringLiteral("danfe")).comoTexto() + u'(' +
                   q.campo(QStringLiteral("autorizacao")).comoTexto().toUpper() + u')';
    }
    return QString();
}

// Sums the kept lines per product and company into estoque. A product held by two documents at 3
// and 2 ends with reservado 5; one held by none gets 0, because the left join keeps every estoque
// row and coalesce replaces the missing sum.
bool RecalculaReservas() {
    Conexao& rede = Rede();
    // Each database recomputes its own reservations: nothing is journalled.
    // Inside a unit of work (a reservation line being saved) the rebuild runs
    // in it: a second connection would neither see the line just written nor
    // get past the product rows the unit has already locked.
    Conexao propria(QStringLiteral("Reservas"));
    // Decides both which connection does the work and, at the end, whether it is closed.
    const bool naUnidade = rede.profundidadeTransacao() > 0;
    Conexao& privada = naUnidade ? rede : propria;
    if (!naUnidade) {
        CopiaConexaoRede(propria);
        if (!propria.conecta()) {
            RegistraLog(QStringLiteral("Recalcula Reservas"), propria.erro().mensagem);
            return false;
        }
    }
    // Only a leftover of an earlier run on this connection; the create below tells.
    (void)ExecutaSqlSemReplicacao(QStringLiteral("drop temporary table if exists saldoreserva"), &privada, false, true);
    // Grouped by document too, so that each document's own dates decide
    // whether its lines count.
    if (!ExecutaSqlSemReplicacao(
            QStringLiteral("create temporary table saldoreserva engine=InnoDB select codigo,empresa,unidade,numero,"
                           "converte,icms, SUM(qtde) as qtde from vendadet where empresa<>'' and empresa is not null "
                           "and tipo='H' group by codigo,empresa,numero"),
            &privada, true, true))
        return false;
    // converte serves as the keep mark: a document with data on the 10th and pedidofim on the 12th
    // has its lines set to 1, while one without a pedidofim is not marked here.
    if (!ExecutaSqlSemReplicacao(
            QStringLiteral("update saldoreserva inner join venda on saldoreserva.empresa=venda.empresa and "
                           "saldoreserva.numero=venda.numero set converte=1 where venda.pedidofim is not null and "
                           "venda.pedidofim>=venda.data"),
            &privada, true, true))
        return false;
    // Must come after the marking above, since it removes the lines by that mark before they are
    // summed.
    if (!ExecutaSqlSemReplicacao(QStringLiteral("delete from saldoreserva where converte<>'1'"), &privada, true, true))
        return false;
    // One statement: the old figures stay visible until the new ones replace
    // them.  A failure is logged by the executor and, inside a unit, counted
    // by the unit's watch; outside one the old figures stay until the next
    // rebuild.
    const bool feito = ExecutaSqlSemReplicacao(
        QStringLiteral("update estoque left join (select codigo,empresa,SUM(qtde) as qtde from saldoreserva group by "
                       "codigo,empresa) s on estoque.codigo=s.codigo and estoque.empresa=s.empresa set "
                       "estoque.reservadotmp=0,estoque.reservado=coalesce(s.qtde,0)"),
        &privada, false, true);
    // The temporary table ends with the connection or is dropped by the next run.
    (void)ExecutaSqlSemReplicacao(QStringLiteral("drop temporary table if exists saldoreserva"), &privada, false,
                                  false);
    // Only the connection opened here is closed; the shared one still carries the caller's
    // transaction. That is also why the temporary table is dropped explicitly above: inside a unit
    // its connection lives on.
    if (!naUnidade) propria.desconecta();
    return feito;
}
