/*
 * Settles customers' receivables in recpag, in full, in part, with a discount or by postponement,
 * and spreads a debt over several payment lines. A posting first works out its amounts and its
 * branch, then sends its statements through one Unidade, which commits them together or undoes
 * them together. Receipt lines are collected along the way and dropped if the unit fails; the
 * activity log is written only after the commit. The payment lines being edited live in the
 * temporary table pagartmp on a separate connection, outside that transaction. Amounts travel as
 * Dinheiro and become quoted text only when a statement is built.
 */
#include "customers/BaixaVida.h"

#include "common/Lancamentos.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "customers/ContaCliente.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "schema/CarregaConfiguracao.h"

#include <QRandomGenerator>
#include <QTime>

namespace Vida {

namespace {

Conexao& Rede() { return FormProceda->ZelvarRede; }

// An invalid date becomes empty text, so an unset payment or due date can go through the same
// calls as a real one.
QString Data(const QDate& d) { return d.isValid() ? DataParaTexto(d) : QString(); }

QString Q(Dinheiro v) { return Aspas(v.textoSql()); }

// Limits the configured number of decimals to 0 to 4: a setting of 7 gives 4, and a negative one
// gives 0.
int CasasConfiguradas() { return std::clamp(int(TextoParaInteiro(FormProceda->Decimais)), 0, 4); }

// One posting: its statements on the shared connection inside one
// transaction, each journalled for replication (held until the commit);
// the first failure stops the rest and is logged once the unit is undone.
// The person is told the reason in Portuguese; the server's text is the
// log's.
class Unidade {
public:
    // A transaction that could not begin closes the unit at once, so the calls that follow do
    // nothing and termina reports the reason.
    explicit Unidade(Conexao& c) : c_(c), t_(c) {
        if (!t_.iniciada()) falha(QStringLiteral("begin"), c_.erro());
    }
    bool ok() const { return ok_; }
    // Does nothing once the unit has failed, which lets the postings issue their statements one
    // after another without testing each result.
    bool executa(const QString& sql) {
        if (!ok_) return false;
        if (!c_.executa(sql)) return falha(sql, c_.erro());
        // With replication on, a statement that cannot be journalled fails the unit, so no change
        // is committed without its entry.
        if (ReplicacaoAtiva == QLatin1String("1") &&
            !RegistraSincronia(c_, QStringLiteral("sql"), TabelaDoSql(sql), QString(), sql, QString()))
            return falha(sql, QStringLiteral("sincronia"), MotivoFalhaSincronia());
        return true;
    }
    bool executa(const QStringList& comandos) {
        for (const QString& s : comandos)
            if (!executa(s)) return false;
        return true;
    }
    // The first row of a query, inside the unit; false when there is none or
    // it failed (a failure ends the unit).
    bool le(Consulta& q, const QString& sql) {
        // A false result has two meanings, told apart by ok(): still true means no row was found,
        // false means the query or an earlier step failed.
        if (!ok_) return false;
        q.setConexao(&c_);
        q.setSql(sql);
        if (!q.abre()) return falha(sql, q.erro());
        return !q.vazio();
    }
    // Commits, or undoes everything and logs the failure after the rollback.
    bool termina(QString* erro) {
        // The commit can fail too; it is recorded like any other step and then takes the same undo
        // path.
        if (ok_ && !t_.confirma()) falha(QStringLiteral("commit"), c_.erro());
        if (ok_) return true;
        t_.desfaz();
        RegistraLog(QStringLiteral("Executa Sql Rede"), comando_ + QStringLiteral("\r\n") + erro_);
        if (erro) *erro = motivo_;
        return false;
    }
    // For a refusal by a business rule, where no statement failed: the reason serves both as the
    // logged error and as the text for the person.
    void recusa(const QString& motivo) { falha(QString(), motivo, motivo); }

private:
    // Read while the unit is open: its rollback clears the error.
    bool falha(const QString& sql, const ErroBanco& erro) { return falha(sql, erro.mensagem, MotivoFalhaBanco(erro)); }
    // Returns false on each path so that callers can return it directly. Only the first failure is
    // stored, because later ones would hide the cause.
    bool falha(const QString& sql, const QString& erro, const QString& motivo) {
        if (ok_) {
            comando_ = sql;
            erro_ = erro;
            motivo_ = motivo;
        }
        ok_ = false;
        return false;
    }
    Conexao& c_;
    Transacao t_;
    bool ok_ = true;
    QString comando_, erro_, motivo_;
};

// A column absent from the result gives empty text instead of an error, so one reader serves
// queries with different column lists.
QString Texto(const Consulta& q, const char* campo) {
    const Campo c = q.campoSeExiste(QString::fromLatin1(campo));
    return c.valido() ? c.comoTexto() : QString();
}
// An absent column counts as zero money.
Dinheiro Valor(const Consulta& q, const char* campo) {
    const Campo c = q.campoSeExiste(QString::fromLatin1(campo));
    return c.valido() ? Dinheiro::deDouble(c.comoReal()) : Dinheiro();
}
QDate DataDe(const Consulta& q, const char* campo) {
    const Campo c = q.campoSeExiste(QString::fromLatin1(campo));
    return c.valido() ? c.comoData() : QDate();
}

// Pads to two digits for document suffixes: 2 gives "02" and 12 gives "12".
QString Numero2(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// The net of a payment after the card fee, cut (not rounded) to the
// configured decimals; the fee of each of n instalments.
Dinheiro Liquido(Dinheiro pago, const FormaPagamento& f) {
    Dinheiro n = pago;
    // With a fee of 3 %, a payment of 100.00 leaves 97.00. A form without a fee still has its
    // amount cut to the configured decimals below.
    if (f.administracao > Decimal10()) n = pago - pago.percentual(f.administracao, 4);
    return n.arredondado(CasasConfiguradas(), Arredondamento::Trunca);
}

// Writes in the unit the card entries of the n instalments of a
// settlement; a setting that cannot be read gives the unit up.  False when
// the unit was given up (the failure is kept in the unit).
[[nodiscard]] bool LancaCartao(Unidade& u, const QString& documento, const QString& empresa, const QString& cliente,
                 const QString& forma, const QDate& pagamento, const FormaPagamento& f, const QString& conta,
                 Dinheiro pago, int n) {
    // Without a fee or a principal card there are no card entries. ok() is returned rather than
    // true, so a unit that had already failed is still reported as failed.
    if (!(f.administracao > Decimal10()) || ConfigGlobal.CartaoPrincipal.isEmpty()) return u.ok();
    // The fee is worked out on one instalment's share: 300.00 in 3 parts at 3 % gives 100.00 each
    // and a fee of 3.0000.
    const Dinheiro taxa = pago.dividido(n, 4).percentual(f.administracao, 4);
    QStringList c;
    QString erro;
    // Entry i falls i times the form's days after the payment: with 30 days and a payment on 1
    // March, the dates are 31 March, 30 April and 30 May. The commands are only collected here, so
    // a refusal in the loop leaves no card entry executed.
    for (int i = 1; i <= n; ++i)
        if (!ComandosCartaoCredito(documento, empresa, cliente, forma, Data(pagamento.addDays(f.dias * i)), conta,
                                   taxa.texto(4), pago.texto(4), false, c, &erro)) {
            u.recusa(erro);
            return false;
        }
    return u.executa(c);
}

}  // namespace

// Adds the grace period to the calculation of ValorRecebidoMarcado. Grace is a threshold, not a
// deduction: with 5 days, an item due on the 10th is unchanged on the 15th, but on the 16th it is
// charged for all 6 days.
Dinheiro ValorCorrigido(Dinheiro previsto, const Decimal10& multa, const Decimal10& juros, const QDate& vencimento,
                        const QDate& hoje, qint64 diasCarencia) {
    // Nothing is added when both rates are zero, when there is no due date, or on the due date
    // itself.
    if (!(multa > Decimal10() || juros > Decimal10()) || !vencimento.isValid() || vencimento >= hoje) return previsto;
    const qint64 dias = vencimento.daysTo(hoje);
    if (diasCarencia > 0 && diasCarencia >= dias) return previsto;
    return ValorRecebidoMarcado(previsto, multa, juros, vencimento, hoje);
}

Dinheiro ValorRecebidoMarcado(Dinheiro previsto, const Decimal10& multa, const Decimal10& juros,
                              const QDate& vencimento, const QDate& hoje) {
    if (!(multa > Decimal10() || juros > Decimal10()) || !vencimento.isValid() || vencimento >= hoje) return previsto;
    const qint64 dias = vencimento.daysTo(hoje);
    return (previsto + previsto.percentual(multa, 4) + previsto.percentual(juros, 4) * dias).arredondado(2);
}

// Cuts the number at the first "-F": "123-F02" gives "123", while a number without that mark comes
// back whole.
QString BaseDocumento(const QString& documento) {
    const int i = documento.indexOf(QStringLiteral("-F"));
    return i < 0 ? documento : documento.left(i);
}

FormaPagamento LeFormaPagamento(const QString& descricao) {
    FormaPagamento f;
    f.descricao = descricao;
    // A blank name, a missing main form, a failed query and an unknown form all come back with
    // achou not set, so callers must test achou before relying on the other fields.
    if (descricao.trimmed().isEmpty() || !FormProceda) return f;
    Consulta q(&Rede());
    q.setSql(QStringLiteral("select * from formapag where descricao=") + Aspas(descricao));
    if (!q.abre() || q.vazio()) return f;
    f.achou = true;
    f.clienteConta = Texto(q, "clienteconta");
    f.dias = TextoParaInteiro(Texto(q, "dias"));
    const Campo adm = q.campoSeExiste(QStringLiteral("administracao"));
    f.administracao = adm.valido() ? Decimal10::deDouble(adm.comoReal()) : Decimal10();
    f.qtdeDiv = TextoParaInteiro(Texto(q, "qtdediv"));
    // Columns p1 to p6 go to indexes 0 to 5; DivideLinhaCartao skips those that are zero or
    // negative.
    for (int i = 0; i < 6; ++i)
        f.prazos[i] = TextoParaInteiro(Texto(q, QStringLiteral("p%1").arg(i + 1).toLatin1().constData()));
    return f;
}

// The order of the tests decides the answer. No discount needs no right, so zero passes first; a
// user without the right is told so before the amount is looked at. The limit itself is still
// accepted: at 5 % of 200.00, a discount of 10.00 passes and 10.01 does not.
Desconto VerificaDesconto(Dinheiro desconto, Dinheiro previsto, const Decimal10& limite, bool direito) {
    if (desconto == Dinheiro()) return Desconto::Zero;
    if (!direito) return Desconto::SemDireito;
    if (desconto < Dinheiro()) return Desconto::Negativo;
    // A limit of zero means that none was defined, and it gets a message of its own instead of
    // "above the limit".
    if (limite == Decimal10()) return Desconto::SemLimite;
    if (desconto > previsto.percentual(limite, 4)) return Desconto::AcimaLimite;
    return Desconto::Aceito;
}

QString MensagemDesconto(Desconto d, const Decimal10& limite) {
    switch (d) {
    case Desconto::SemDireito:
        return QStringLiteral(", usuário não tem direito a conceder desconto !!!");
    case Desconto::Negativo:
        return QStringLiteral(", desconto negativo não é permitido !!!");
    case Desconto::SemLimite:
        return QStringLiteral(", não foi definido limite de descontos nem na configuração nem no direito do usuário !!!");
    case Desconto::AcimaLimite: {
        // Drops trailing zeros and then a bare point: "12.5000000000" becomes "12.5" and
        // "10.0000000000" becomes "10". Testing for the point keeps the zero of "10" from being
        // cut as well.
        QString l = QString::number(limite.paraDouble(), 'f', 10);
        while (l.contains(u'.') && (l.endsWith(u'0') || l.endsWith(u'.'))) l.chop(1);
        l.replace(u'.', u',');
        return QStringLiteral(", o desconto está maior que o % definido na configuracao / direito do usuário [") + l +
               QStringLiteral("%] na configuração nem no direito do usuário !!!");
    }
    // Zero and accepted discounts have no message, so an empty result means there is nothing to
    // tell.
    default:
        return QString();
    }
}

QString SqlLancarRecebimento(const QString& documento, const QString& descricao, Dinheiro valor, const QString& forma,
                             const QString& agora) {
    // The cash row's own number: the time of day and a random number, as
    // the cash book's listing expects.
    const QString numero = QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) +
                           QString::number(QRandomGenerator::global()->bounded(99999));
    // The values follow the column list by position, and several columns hold something other than
    // their name suggests: formapagamento takes the description with its "( + )" mark, vendedor
    // takes the payment form, numerodocumento the document and documento the generated number.
    // Changing one list means changing the other in the same place.
    return QStringLiteral("insert into caixa (dataemissao,datahoraemissao,empresa,formapagamento,cliente,operador,"
                          "numerocaixa,numerodocumento,documento,vendedor,valor) VALUES (") +
           QStringList{DataSql(agora.left(10)), DataHoraSql(agora), Aspas(FormProceda ? FormProceda->EmpresaPadrao : QString()),
                       Aspas((QStringLiteral("( + ) ") + descricao).left(80)), Aspas(QStringLiteral("Tavimax")),
                       Aspas(UsuarioLogado), Aspas(NumeroMaquina), Aspas(documento), Aspas(numero), Aspas(forma),
                       Q(valor)}
               .join(u',') +
           u')';
}

// ---- settlement ---------------------------------------------------------------------------

RamoBaixa RamoDaBaixa(const PedidoBaixa& p) {
    // Tested in this order: a discount decides the branch even while postponing, and postponing
    // decides it whatever amount was entered. After that, a shortfall within the small tolerance
    // still counts as full payment, so no new item is opened for a trifle.
    if (p.desconto > Dinheiro()) return RamoBaixa::Desconto;
    if (p.prorrogando) return RamoBaixa::Prorrogacao;
    if (p.pago >= p.corrigido || p.corrigido - p.pago <= Dinheiro::deUnidades(100)) return RamoBaixa::Total;
    return RamoBaixa::Parcial;
}

// Chooses the branch, reads the item inside the unit and lets the branch issue its updates and
// inserts. The steps do not stop at a failure: the unit ignores what follows and termina gives the
// verdict at the end. The caller gets the receipt lines back and can hand them to
// GravaLinhasRecibo.
ResultadoBaixa PostaBaixa(const PedidoBaixa& p) {
    ResultadoBaixa r;
    r.ramo = RamoDaBaixa(p);
    const FormaPagamento forma = LeFormaPagamento(p.forma);
    // A form the ledger does not know would settle the item with no account,
    // no credit days and no value: refused by its name.
    if (!forma.achou && r.ramo != RamoBaixa::Prorrogacao) {
        r.erro = QStringLiteral(", Forma de Pagamento [") + p.forma + QStringLiteral("] não encontrada !!!");
        return r;
    }
    const QString hoje = DataParaTexto(p.hoje), pagamento = Data(p.pagamento);
    const QString maquina = NumeroMaquina;
    QStringList logs;  // operation, detail: written once the posting stands
    Conexao& rede = Rede();
    {
        // The block ends the unit and its transaction before the activity log is written further
        // down.
        Unidade u(rede);
        Consulta item;
        if (u.ok() &&
            !u.le(item, QStringLiteral("select recno,empresa,custoprincipal,custosecundario,historico,documento,"
                                       "datadocumento,datavencimento,valorprevisto,formapagamento,tipo from recpag "
                                       "where recno=") +
                            Aspas(p.recno))) {
            // le() returned false while the unit is still good, so the query worked but found no
            // row. Refusing here keeps the statements below, built from empty fields, from being
            // executed.
            if (u.ok()) u.recusa(QStringLiteral("o lançamento não foi encontrado"));
        }
        const QString empresa = Texto(item, "empresa"), documento = Texto(item, "documento"),
                      custo1 = Texto(item, "custoprincipal"), custo2 = Texto(item, "custosecundario"),
                      historico = Texto(item, "historico");
        // Filled from the row as it was before the settlement changes it.
        r.documento = documento;
        r.dataDocumento = Data(DataDe(item, "datadocumento"));
        const QString vencimentoItem = Data(DataDe(item, "datavencimento"));
        const QString recno = Aspas(p.recno);
        const QString textoPago = p.pago.texto(2);
        // Money came in on each branch but the postponement, so only there is no cash row written.
        if (r.ramo != RamoBaixa::Prorrogacao)
            u.executa(SqlLancarRecebimento(documento, p.cliente + QStringLiteral(" (") + documento + u')', p.pago,
                                           p.forma, p.agora));
        switch (r.ramo) {
        case RamoBaixa::Desconto: {
            const QString nota = QStringLiteral("[ ") + p.agora + QStringLiteral(" - ") + UsuarioLogado +
                                 QStringLiteral(" ] ") + QStringLiteral("desconto de R$ ") + p.desconto.texto(2) +
                                 QStringLiteral("\r\n");
            // The discount note goes in front of the existing history. ifnull is needed because
            // concat returns null if one of its parts is null, which would lose the note. The
            // amount is stored as paid, without taking off a card fee.
            u.executa(QStringLiteral("update recpag set datapagamento=") + DataSql(pagamento) +
                      QStringLiteral(",valorreal=") + Q(p.pago) + QStringLiteral(",tipo='4',historico=concat(") +
                      Aspas(nota) + QStringLiteral(",ifnull(historico,'')),formapagamento=") + Aspas(p.forma) +
                      QStringLiteral(" where recno=") + recno);
            logs << QStringLiteral("Baixa Pagamento")
                 << QStringLiteral("Empresa=") + empresa + QStringLiteral(" Documento ") + documento +
                        QStringLiteral(" Pagamento=") + pagamento + QStringLiteral(" Valor Pago=") + textoPago +
                        QStringLiteral("  Cliente:") + p.cliente + QStringLiteral("\r\n Houve desconto de R$ ") +
                        p.desconto.texto(2);
            break;
        }
        case RamoBaixa::Prorrogacao: {
            logs << QStringLiteral("Prorrogação")
                 << QStringLiteral("Prorrogado ") + documento + QStringLiteral(" de Vencimento=") + vencimentoItem +
                        QStringLiteral(" para Vencimento=") + Data(p.vencimento) + QStringLiteral("  Cliente:") +
                        p.cliente;
            u.executa(QStringLiteral("update recpag set datavencimento=") + DataSql(Data(p.vencimento)) +
                      QStringLiteral(",formapagamento=") + Aspas(p.forma) + QStringLiteral(" where recno=") + recno);
            // With a form that carries a card fee, only the due date and the form change.
            // Otherwise the item is also restated: the amount given becomes the new expected
            // value, the document date becomes today and the received value goes back to zero.
            if (!(forma.administracao > Decimal10()))
                u.executa(QStringLiteral("update recpag set numerodocumento=") + Aspas(p.numeroDocumento) +
                          QStringLiteral(",clienteconta=") + Aspas(ConfigGlobal.VendaContaCliente) +
                          QStringLiteral(",datadocumento=") + DataSql(hoje) + QStringLiteral(",valorprevisto=") +
                          Q(p.pago) + QStringLiteral(",valorreal=0,anexado=") + Aspas(maquina) +
                          QStringLiteral(",operador=") + Aspas(p.operador) + QStringLiteral(",DataHoraAtualizado=") +
                          DataHoraSql(p.agora) + QStringLiteral(" where recno=") + recno);
            break;
        }
        case RamoBaixa::Total: {
            // At least one instalment, since the amount is divided by n below.
            const int n = std::max(1, p.parcelas);
            const QString h = historico + QStringLiteral(" [") + hoje + u']';
            const QString dd = documento + u'D';
            // The form's own account comes first here and the configured sales account is the
            // fallback; the partial branch prefers them the other way round.
            const QString conta = forma.clienteConta.trimmed().isEmpty() ? ConfigGlobal.VendaContaCliente
                                                                         : forma.clienteConta;
            const Dinheiro liquido = Liquido(p.pago, forma);
            // A failure is kept in the unit: what follows writes nothing and the
            // posting is given up and told after the rollback.
            static_cast<void>(LancaCartao(u, dd, empresa, p.cliente, p.forma, p.pagamento, forma, conta, p.pago, n));
            logs << QStringLiteral("Baixa Pagamento")
                 << QStringLiteral("Documento ") + documento + QStringLiteral(" Pagamento=") + pagamento +
                        QStringLiteral(" Valor Pago=") + textoPago + QStringLiteral("  Cliente:") + p.cliente;
            // The net amount is shared equally with 4 decimals: 100.00 at a 3 % fee over 2
            // instalments leaves 97.00, or 48.5000 each.
            const Dinheiro parte = liquido.dividido(n, 4);
            // The existing item becomes the first instalment, paid one term after the payment
            // date, and is marked received with tipo '4'.
            u.executa(QStringLiteral("update recpag set valorreal=") + Q(parte) + QStringLiteral(",clienteconta=") +
                      Aspas(conta) + QStringLiteral(",formapagamento=") + Aspas(p.forma) +
                      QStringLiteral(",datapagamento=") + DataSql(Data(p.pagamento.addDays(forma.dias))) +
                      QStringLiteral(",operador=") + Aspas(p.operador) + QStringLiteral(",datahoraatualizado=") +
                      DataHoraSql(p.agora) + QStringLiteral(",numerodocumento=") + Aspas(p.numeroDocumento) +
                      QStringLiteral(",historico=") + Aspas(h) + QStringLiteral(",anexado=") + Aspas(maquina) +
                      QStringLiteral(",tipo='4' where recno=") + recno);
            QString di = dd;
            // For card payments with this option on, the first two characters of the number are
            // replaced in the further instalments: "1234D" becomes "CC34D".
            if (forma.administracao > Decimal10() && ConfigAtiva(QStringLiteral("vidaclientebaixacartaovalorcheio")))
                di = QStringLiteral("CC") + dd.mid(2);
            // Starts at 2 because the updated item is instalment 1. Each one is due and paid on
            // the same date, i terms after the payment, and is already marked received.
            for (int i = 2; i <= n; ++i) {
                const QString data = DataSql(Data(p.pagamento.addDays(forma.dias * i)));
                // At most 17 characters of the number are kept, so that with "F" and two digits it
                // stays within 20. For document "1234", the second instalment is "1234DF02".
                u.executa(QStringLiteral("insert into recpag (empresa,custosecundario,custoprincipal,historico,"
                                         "tipolancamento,tipo,documento,datadocumento,formapagamento,cliente,conciliado,"
                                         "datavencimento,valorprevisto,datapagamento,valorreal,operador,"
                                         "datahoraatualizado,clienteconta,anexado) VALUES (") +
                          QStringList{Aspas(empresa), Aspas(custo2), Aspas(custo1), Aspas(h),
                                      Aspas(QStringLiteral("NORMAL")), Aspas(QStringLiteral("4")),
                                      Aspas(di.left(17) + u'F' + Numero2(i)), DataSql(hoje), Aspas(p.forma),
                                      Aspas(p.cliente), Aspas(QStringLiteral("NÃO")), data, Q(parte), data, Q(parte),
                                      Aspas(p.operador), DataHoraSql(p.agora), Aspas(conta), Aspas(maquina)}
                              .join(u',') +
                          u')');
            }
            // The receipt shows the full amount paid in one line, before the card fee and
            // undivided.
            r.recibo.push_back({documento, r.dataDocumento, vencimentoItem, p.pago, QStringLiteral("NORMAL")});
            break;
        }
        case RamoBaixa::Parcial: {
            // Here the instalments only spread the card entries; the item itself is updated once
            // with the whole net amount.
            const int n = std::max(1, p.parcelas);
            const QString base = BaseDocumento(documento);
            Consulta cx;
            // Finding no such cash row is not an error and just skips the update. A failed query
            // closes the unit instead.
            if (u.le(cx, QStringLiteral("select recno,valor from caixa where empresa=") +
                             Aspas(FormProceda->EmpresaPadrao) + QStringLiteral(" and documento like ") +
                             Aspas(base + u'%') + QStringLiteral(" and dataemissao=") + DataSql(hoje) +
                             QStringLiteral(" order by recno limit 0,1")))
                u.executa(QStringLiteral("update caixa set valor=") + Q(Valor(cx, "valor") - p.pago) +
                          QStringLiteral(" where recno=") + Aspas(Texto(cx, "recno")));
            logs << QStringLiteral("Baixa Pagamento")
                 << QStringLiteral("Documento ") + documento + QStringLiteral(" Pagamento=") + pagamento +
                        QStringLiteral(" Valor Pago=") + textoPago + QStringLiteral("  Cliente:") + p.cliente;
            const QString hd = QStringLiteral("Diferença Doc:") + documento + QStringLiteral(" [") + hoje + u']';
            const QString dd = documento + u'D';
            // The rest is taken from the corrected value, so a fine and interest not yet paid stay
            // owed: 103.00 corrected and 60.00 paid leaves 43.00.
            r.resto = p.corrigido - p.pago;
            // The number of the new item is cut to 20 characters and also returned, so that the
            // caller can name it.
            r.documentoDiferenca = dd.left(20);
            r.recibo.push_back({documento, r.dataDocumento, vencimentoItem, p.pago, QStringLiteral("DISTRIBUIDO")});
            // The configured sales account comes first here, and the form's account only fills in
            // when it is blank.
            const QString conta = ConfigGlobal.VendaContaCliente.trimmed().isEmpty() ? forma.clienteConta
                                                                                     : ConfigGlobal.VendaContaCliente;
            const Dinheiro liquido = Liquido(p.pago, forma);
            // A failure is kept in the unit: what follows writes nothing and the
            // posting is given up and told after the rollback.
            static_cast<void>(LancaCartao(u, dd, empresa, p.cliente, p.forma, p.pagamento, forma, conta, p.pago, n));
            // The original item is closed as received with the net of what was paid; the link to
            // the rest is kept in the history text, which the new item shares.
            u.executa(QStringLiteral("update recpag set valorreal=") + Q(liquido) + QStringLiteral(",clienteconta=") +
                      Aspas(conta) + QStringLiteral(",formapagamento=") + Aspas(p.forma) +
                      QStringLiteral(",datapagamento=") + DataSql(Data(p.pagamento.addDays(forma.dias))) +
                      QStringLiteral(",numerodocumento=") + Aspas(p.numeroDocumento) + QStringLiteral(",operador=") +
                      Aspas(p.operador) + QStringLiteral(",datahoraatualizado=") + DataHoraSql(p.agora) +
                      QStringLiteral(",anexado=") + Aspas(maquina) + QStringLiteral(",historico=") + Aspas(hd) +
                      QStringLiteral(",tipo='4' where recno=") + recno);
            // Decided: with nothing chosen in the list, the rest keeps the item's own form.
            const QString formaResto =
                p.formaDiferenca.trimmed().isEmpty() ? Texto(item, "formapagamento") : p.formaDiferenca;
            // The rest becomes a new open item, with tipo '2' and no payment date or received
            // value, due on the date chosen for the difference. It keeps the company, the cost
            // centres and the customer of the original.
            u.executa(QStringLiteral("insert into recpag (empresa,custosecundario,custoprincipal,historico,tipolancamento,"
                                     "tipo,documento,datadocumento,formapagamento,cliente,conciliado,datavencimento,"
                                     "valorprevisto,operador,datahoraatualizado,anexado) VALUES (") +
                      QStringList{Aspas(empresa), Aspas(custo2), Aspas(custo1), Aspas(hd), Aspas(QStringLiteral("NORMAL")),
                                  Aspas(QStringLiteral("2")), Aspas(r.documentoDiferenca), DataSql(hoje),
                                  Aspas(formaResto), Aspas(p.cliente), Aspas(QStringLiteral("NÃO")),
                                  DataSql(Data(p.dataDiferenca)), Q(r.resto), Aspas(p.operador), DataHoraSql(p.agora),
                                  Aspas(maquina)}
                          .join(u',') +
                      u')');
            break;
        }
        }
        if (!u.termina(&r.erro)) {
            // The lines were collected before the commit; without clearing them, the caller could
            // print a receipt for a payment that was undone.
            r.recibo.clear();
            return r;
        }
    }
    // Walks the list in pairs of operation and detail, so each branch has to append both.
    for (int i = 0; i + 1 < logs.size(); i += 2) RegistraLog(logs[i], logs[i + 1]);
    r.ok = true;
    return r;
}

bool ElevaPrevistoProrrogacao(const QString& recno, Dinheiro corrigido, const QString& operador,
                              const QString& agora) {
    // greatest lets the expected value rise but not fall, so repeating the call with the same or a
    // lower amount leaves it as it is. The statement runs by itself, outside any Unidade.
    return ExecutaSql(QStringLiteral("update recpag set valorprevisto=greatest(valorprevisto,") + Q(corrigido) +
                          QStringLiteral("),operador=") + Aspas(operador) + QStringLiteral(",datahoraatualizado=") +
                          DataHoraSql(agora) + QStringLiteral(" where recno=") + Aspas(recno),
                      &Rede());
}

QStringList GravaLinhasRecibo(const std::vector<LinhaRecibo>& linhas) {
    QStringList faltam;
    // Goes on after a failure and returns the documents whose line could not be written, so an
    // empty list means that all were.
    for (const LinhaRecibo& l : linhas)
        if (!MontaRecPagTp(l.documento, l.dataDocumento, l.dataVencimento, l.valor.texto(4), l.tipoLancamento))
            faltam << l.documento;
    return faltam;
}

// ---- payment lines --------------------------------------------------------------------------

std::vector<LinhaPagamento> LinhasPagamento() {
    std::vector<LinhaPagamento> v;
    Consulta q(&FormProceda->Tmp);
    // The temporary connection is opened on first use, before the query runs.
    if (!FormProceda->Tmp.conectado()) FormProceda->Tmp.conecta();
    q.setSql(QStringLiteral("select * from pagartmp order by recno"));
    // A failed query gives the same empty list as a table without rows; callers cannot tell the
    // two apart.
    if (!q.abre()) return v;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        LinhaPagamento l;
        l.recno = Texto(q, "recno");
        l.vencimento = DataDe(q, "datavencimento");
        l.pagamento = DataDe(q, "datapagamento");
        l.previsto = Valor(q, "valorprevisto");
        // Keeps "no value entered" apart from an entered zero, which the amount alone cannot show.
        l.temReal = !q.campo(u"valorreal").isNull();
        l.real = Valor(q, "valorreal");
        l.taxa = Valor(q, "taxacartao");
        l.forma = Texto(q, "formapagamento");
        l.numeroDocumento = Texto(q, "numerodocumento");
        l.conta = Texto(q, "clienteconta");
        l.documento = Texto(q, "documento");
        l.tipoLancamento = Texto(q, "tipolancamento");
        v.push_back(l);
    }
    return v;
}

// Returns the column and message of the first rule broken, so the screen can lead the user to that
// cell; an empty result accepts the line. The caller looks up the form and the account beforehand.
// The fee is only set once the form has been checked, so an earlier refusal leaves the caller's
// value untouched.
RecusaLinha VerificaLinha(const LinhaPagamento& l, const QDate& hoje, const FormaPagamento& forma, bool contaExiste,
                          Dinheiro* taxa) {
    if (!(l.previsto > Dinheiro()))
        return {QStringLiteral("VALORPREVISTO"), QStringLiteral(", Valor Previsto não pode ser <= Zero !!!")};
    if (!l.vencimento.isValid())
        return {QStringLiteral("DATAVENCIMENTO"), QStringLiteral(", Data de Vencimento não pode ficar em Branco !!!")};
    if (l.vencimento < hoje)
        return {QStringLiteral("DATAVENCIMENTO"),
                QStringLiteral(", Data de Vencimento não pode ser menor que a data de hoje !!!")};
    // A payment date is what marks a line as paid, and a paid line must say which account received
    // the money.
    if (l.pagamento.isValid() && l.conta.trimmed().isEmpty())
        return {QStringLiteral("clienteconta"),
                QStringLiteral(", é necessário definir a conta Corrente para Registros com Valor Pago !!!")};
    if (l.pagamento.isValid() && l.pagamento < hoje)
        return {QStringLiteral("DATAPAGAMENTO"),
                QStringLiteral(", a data de Pagamento não pode ser menor que a data de hoje  !!!")};
    if (!l.conta.trimmed().isEmpty() && !contaExiste)
        return {QStringLiteral("clienteconta"), QStringLiteral(", Conta de Depósito não encontrada !!!")};
    if (l.forma.trimmed().isEmpty())
        return {QStringLiteral("formapagamento"), QStringLiteral(", Forma de Pagamento não pode ficar em Branco !!!")};
    if (!forma.achou) {
        if (taxa) *taxa = Dinheiro();
        return {QStringLiteral("formapagamento"),
                QStringLiteral(", Forma de Pagamento [") + l.forma + QStringLiteral("] não encontrada !!!")};
    }
    // The fee is taken on the amount actually received: 200.00 at 2.5 % gives 5.0000. For a line
    // with nothing received it is zero.
    if (taxa) *taxa = l.real.percentual(forma.administracao, 4);
    return {};
}

// Replaces one line by a paid line per term of the form. 300.00 split by 3 with a fee of 3 % and
// terms of 30, 60 and 90 days gives three lines of 100.00, each with a fee of 3.00. The amount is
// divided by qtdeDiv but the lines come from the positive terms, so the two have to agree for the
// parts to add up to the original.
bool DivideLinhaCartao(const LinhaPagamento& l, const FormaPagamento& forma) {
    if (!forma.achou || forma.qtdeDiv <= 1) return false;
    const qint64 q = forma.qtdeDiv;
    const Dinheiro parte = l.previsto.dividido(q, 4);
    const Dinheiro taxa = l.previsto.percentual(forma.administracao, 4).dividido(q, 4);
    for (qint64 pk : forma.prazos) {
        if (pk <= 0) continue;
        // Terms count from the due date of the line being split, and the same date serves as due
        // date and payment date.
        const QString data = DataSql(Data(l.vencimento.addDays(pk)));
        if (!ExecutaSqlTmpLocal(QStringLiteral("insert into pagartmp (documento,datavencimento,datapagamento,valorprevisto,"
                                               "valorreal,Formapagamento,tipolancamento,clienteconta,numerodocumento,"
                                               "taxacartao) VALUES (") +
                                QStringList{Aspas(l.documento), data, data, Q(parte), Q(parte), Aspas(l.forma),
                                            Aspas(QStringLiteral("Normal")), Aspas(forma.clienteConta),
                                            Aspas(l.numeroDocumento), Q(taxa)}
                                    .join(u',') +
                                u')')) return false;  // shown by the executor;
    }
    // The original goes last, once its parts are in place; otherwise its data would be lost if an
    // insert failed.
    if (!ExecutaSqlTmpLocal(QStringLiteral("delete from pagartmp where recno=") + Aspas(l.recno))) return false;  // shown by the executor;
    return true;
}

Dinheiro RestanteDistribuir(Dinheiro total) {
    Dinheiro soma;
    // A line counts with what was received, or with its expected value while nothing was. For a
    // total of 500.00, one line received at 150.00 and one expected at 200.00 leave 150.00.
    for (const LinhaPagamento& l : LinhasPagamento()) soma += l.temReal && l.real != Dinheiro() ? l.real : l.previsto;
    const Dinheiro resto = total - soma;
    // Lines adding up to more than the total leave zero, not a negative rest.
    return resto > Dinheiro() ? resto : Dinheiro();
}

// ---- distribution ---------------------------------------------------------------------------

ResultadoDistribuicao Distribui(const PedidoDistribuicao& p) {
    // Two modes share the loop over the lines. For a single item, the lines replace it; with
    // multiplo, they are the new items that stand for several marked ones, which are then settled.
    // In both, the item in p.recno supplies the company, the cost centres and the history for the
    // new rows.
    ResultadoDistribuicao r;
    const QString hoje = DataParaTexto(p.hoje);
    const QString crlf = QStringLiteral("\r\n");
    QString log = QStringLiteral("Venc:") + Data(p.vencimento) + QStringLiteral(" Vl:") + p.previsto.texto(2) +
                  QStringLiteral(" Doc:") + p.documento + QStringLiteral(" Forma:") + p.forma + crlf;
    QString logBaixa;
    Conexao& rede = Rede();
    {
        Unidade u(rede);
        Consulta item;
        if (u.ok() && !u.le(item, QStringLiteral("select empresa,datapagamento,valorreal,custoprincipal,datadocumento,"
                                                 "valorprevisto,custosecundario,historico from recpag where recno=") +
                                      Aspas(p.recno)))
            if (u.ok()) u.recusa(QStringLiteral("o lançamento não foi encontrado"));
        const QString empresa = Texto(item, "empresa"), custo1 = Texto(item, "custoprincipal"),
                      custo2 = Texto(item, "custosecundario"), historico = Texto(item, "historico");
        const Dinheiro previstoItem = Valor(item, "valorprevisto");
        // Deleted after its fields were copied into local variables, since the inserts below still
        // need them. With multiplo, no item is deleted.
        if (!p.multiplo) u.executa(QStringLiteral("delete from recpag where recno=") + Aspas(p.recno));
        int n = 0;
        for (const LinhaPagamento& l : p.linhas) {
            ++n;
            const bool paga = l.pagamento.isValid();
            const QString docN = p.documento + u'D' + QString::number(n);
            if (paga) {
                log += QStringLiteral(" Venc:") + Data(l.vencimento) + QStringLiteral("   Vl:") + l.previsto.texto(2) +
                       QStringLiteral("  Doc:") + docN + QStringLiteral("  Pag:") + Data(l.pagamento) +
                       QStringLiteral(" Vl  :") + l.real.texto(2) + QStringLiteral(" Forma:") + l.forma + crlf;
                // Adds up the gross amounts received, before the card fee.
                r.recebido += l.real;
            } else {
                log += QStringLiteral(" Venc:") + Data(l.vencimento) + QStringLiteral("   Vl:") + l.previsto.texto(2) +
                       QStringLiteral("  Doc:") + docN + QStringLiteral(" Forma:") + l.forma + crlf;
            }
            QString tipoLanc = p.multiplo ? QStringLiteral("DISTRIBUIDOR") : QStringLiteral("NORMAL");
            // A type of its own on the line wins over the default. Comparing in upper case makes
            // the "Normal" written by DivideLinhaCartao count as no special type.
            if (!l.tipoLancamento.trimmed().isEmpty() && l.tipoLancamento.toUpper() != u"NORMAL")
                tipoLanc = l.tipoLancamento;
            QString dataDoc;
            // An unpaid line with the same amount as the item keeps the original document date
            // whatever the option says. The others keep it only if asked to, and otherwise take
            // today's date.
            if (!paga && l.previsto == previstoItem) dataDoc = Data(p.dataDocumento);
            else dataDoc = p.manterDataDocumento ? Data(p.dataDocumento) : hoje;
            const Dinheiro real = paga ? l.real : Dinheiro();
            // A paid line is stored as received with tipo '4' and its value net of the fee, so
            // 100.00 with a fee of 3.00 is stored as 97.00; an unpaid one is open with tipo '2'
            // and zero received. The first line of document "1234" gets the number "1234D01".
            u.executa(QStringLiteral("insert into recpag (empresa,custosecundario,custoprincipal,historico,tipolancamento,"
                                     "tipo,documento,datadocumento,formapagamento,clienteconta,cliente,conciliado,"
                                     "datavencimento,valorprevisto,datapagamento,valorreal,operador,datahoraatualizado,"
                                     "numerodocumento) VALUES (") +
                      QStringList{Aspas(empresa), Aspas(custo2), Aspas(custo1), Aspas(historico), Aspas(tipoLanc),
                                  Aspas(paga ? QStringLiteral("4") : QStringLiteral("2")),
                                  Aspas(p.documento.left(17) + u'D' + Numero2(n)), DataSql(dataDoc), Aspas(l.forma),
                                  Aspas(l.conta), Aspas(p.cliente), Aspas(QStringLiteral("NÃO")),
                                  DataSql(Data(l.vencimento)), Q(l.previsto), DataSql(Data(l.pagamento)),
                                  Q(real - (paga ? l.taxa : Dinheiro())), Aspas(p.operador), DataHoraSql(p.agora),
                                  Aspas(l.numeroDocumento)}
                          .join(u',') +
                      u')');
            // A line with a payment date but nothing received writes no card, receipt or cash
            // entry and is flagged like an unpaid one.
            if (paga && real > Dinheiro()) {
                if (!ConfigGlobal.CartaoPrincipal.isEmpty()) {
                    QStringList cartao;
                    QString erroCartao;
                    if (ComandosCartaoCredito(p.documento, empresa, p.cliente, l.forma, Data(l.vencimento), l.conta,
                                              l.taxa.texto(4), real.texto(4), false, cartao, &erroCartao))
                        u.executa(cartao);
                    else
                        u.recusa(erroCartao);
                }
                // The receipt carries the amount net of the fee, while the cash row below takes
                // the gross amount.
                r.recibo.push_back({docN, hoje, Data(l.vencimento), real - l.taxa, QStringLiteral("DISTRIBUIDOR")});
                u.executa(SqlLancarRecebimento(docN, p.cliente + QStringLiteral(" (") + docN + u')', real, l.forma,
                                               p.agora));
            } else {
                r.linhaSemPagamento = true;
            }
        }
        if (p.multiplo) {
            for (const QString& marca : p.marcas) {
                Consulta m;
                // A mark whose item no longer exists is passed over. If the query itself failed,
                // the unit is closed and the remaining marks change nothing.
                if (!u.le(m, QStringLiteral("select empresa,tipolancamento,tipo,valorreal,custoprincipal,valorprevisto,"
                                            "custosecundario,documento,datavencimento,datapagamento,datadocumento from "
                                            "recpag where recno=") +
                                 Aspas(marca)))
                    continue;
                // A mark left by a declined receipt may point at an item already received.
                const QString tipo = Texto(m, "tipo").trimmed();
                if (tipo != u"2" && tipo != u"8") continue;
                const Dinheiro v = Valor(m, "valorprevisto");
                const QDate venc = DataDe(m, "datavencimento");
                // Charges apply from the day after the due date; unlike in ValorCorrigido, no
                // grace period is considered here.
                const bool encargos = (p.multa > Decimal10() || p.juros > Decimal10()) && venc.isValid() && venc < p.hoje;
                const Dinheiro recebido = encargos ? ValorRecebidoMarcado(v, p.multa, p.juros, venc, p.hoje) : v;
                const QString doc = Texto(m, "documento");
                r.recibo.push_back({doc, Data(DataDe(m, "datadocumento")), Data(venc), recebido,
                                    QStringLiteral("DISTRIBUIDO")});
                // Without charges, the server copies its own expected value into the received one,
                // so the figure does not have to pass through a conversion and back.
                u.executa(QStringLiteral("update recpag set datapagamento=") + DataSql(hoje) +
                          (encargos ? QStringLiteral(",valorreal=") + Q(recebido) : QStringLiteral(",valorreal=valorprevisto")) +
                          QStringLiteral(",tipo=4,tipolancamento='DISTRIBUIDO',operador=") + Aspas(p.operador) +
                          QStringLiteral(",datahoraatualizado=") + DataHoraSql(p.agora) + QStringLiteral(" where recno=") +
                          Aspas(marca));
                logBaixa += QStringLiteral("Documento:") + doc + QStringLiteral(" Vencimento:") + Data(venc) +
                            QStringLiteral(" Previsto:") + Texto(m, "valorprevisto") + QStringLiteral(" Real:") +
                            recebido.texto(2) + crlf;
            }
        }
        if (!u.termina(&r.erro)) {
            r.recibo.clear();
            // The total grew while the unit was still open, so it is reset together with the
            // receipt once everything has been undone.
            r.recebido = Dinheiro();
            return r;
        }
    }
    RegistraLog(QStringLiteral("Distribuir"), log);
    // This second entry is written only if at least one marked item was settled.
    if (!logBaixa.isEmpty()) RegistraLog(QStringLiteral("Baixa Pagamento"), logBaixa + QStringLiteral("Cliente:") + p.cliente);
    r.ok = true;
    return r;
}

}  // namespace Vida
