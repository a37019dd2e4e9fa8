/*
 * Replaces a customer's marked receivables with a plan of instalments, prepared first and
 * committed later. CalculaDivida and CorrigidoComEncargos work out the amounts, and
 * CalculaParcelas splits those given to it in a PedidoParcelamento. GravaParcelas and LeParcelas
 * pass the plan through the scratch table parcela, so EfetivaParcelamento receives no plan and
 * commits whatever that table holds at the time. ProblemaEfetivacao has to be called before it,
 * because the commit does not repeat the field checks.
 */
#include "finance/CobrancaParcelamento.h"

#include "common/Contadores.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "finance/CobrancaArquivos.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"

#include <QStringList>

namespace {

// The receivables, hstcobra and bordero are reached through rede, the scratch table through tmp.
// The transaction covers rede only, so a rollback leaves the prepared instalments in place for
// another attempt.
Conexao& rede() { return FormProceda->ZelvarRede; }
Conexao& tmp() { return FormProceda->Tmp; }

Dinheiro Corta(const Dinheiro& v) { return v.arredondado(2, Arredondamento::Trunca); }

QString Sql(const Dinheiro& v) { return Aspas(v.textoSql()); }
QString Sql(const QDate& d) { return d.isValid() ? DataSql(DataParaTexto(d)) : QStringLiteral("null"); }

// The guards of the list are off only while the renegotiation writes.
class GuardasDesligadas {
public:
    // Both guards stay off until the enclosing block ends, on failure too. The destructor sets
    // them to true instead of restoring earlier values, so two of these must not overlap on one
    // module: the inner one would switch them on too early.
    explicit GuardasDesligadas(TCobrancaArquivos& m) : m_(m) {
        m_.GuardaInclusao = false;
        m_.GuardaExclusao = false;
    }
    ~GuardasDesligadas() {
        m_.GuardaInclusao = true;
        m_.GuardaExclusao = true;
    }

private:
    TCobrancaArquivos& m_;
};

}  // namespace

// Works on the rows already loaded in the list; a closed list gives zero totals. A row counts only
// when it is marked and belongs to ClienteSelecionado, so marks on other customers add nothing.
DividaCobranca CalculaDivida(const TCobrancaArquivos& m, double multaCliente, double jurosCliente) {
    DividaCobranca d;
    const Consulta& q = m.RecPag;
    if (!q.ativo()) return d;
    const QStringList marcas = m.Marcas();
    const int cRecno = q.indiceCampo(u"recno"), cCliente = q.indiceCampo(u"cliente"), cValor = q.indiceCampo(u"ValorPrevisto"),
              cVenc = q.indiceCampo(u"DataVencimento"), cCorr = q.indiceCampo(u"corrigido");
    const QDate hoje = m.hoje();
    for (int i = 0; i < q.totalRegistros(); ++i) {
        if (q.valorNaLinha(i, cCliente).toString() != m.ClienteSelecionado) continue;
        if (!marcas.contains(q.valorNaLinha(i, cRecno).toString())) continue;
        const Dinheiro v = Dinheiro::deTextoSql(q.valorNaLinha(i, cValor).toString()).value_or(Dinheiro());
        ++d.quantidade;
        d.original += v;
        // Interest is simple: the daily percentage times the days, applied to the value. For
        // 100.00 at 0.1 a day, 10 days and a fine of 2, the row adds 1.00 + 100.00 + 2.00 =
        // 103.00. With jurosCliente at zero, multaCliente is not used either.
        if (jurosCliente > 0) {
            const qint64 x = DiasAtrasoCobranca(q.valorNaLinha(i, cVenc).toDate(), hoje);
            const Dinheiro multa = multaCliente > 0 ? v.percentual(Decimal10::deDouble(multaCliente), 4) : Dinheiro();
            d.corrigida += v.percentual(Decimal10::deDouble(jurosCliente * double(x)), 4) + v + multa;
        } else {
            d.corrigida += Dinheiro::deDouble(q.valorNaLinha(i, cCorr).toDouble());
        }
    }
    return d;
}

// Charges are taken on k before the discount comes off: 1000.00 with 10 percent and a discount of
// 50.00 gives 1050.00.
Dinheiro CorrigidoComEncargos(const Dinheiro& k, double encargos, const Dinheiro& desconto) {
    return k + k.percentual(Decimal10::deDouble(encargos), 4) - desconto;
}

QDate VencimentoParcela(const QDate& primeira, int i) {
    if (!primeira.isValid() || i <= 1) return primeira;
    // Counting from the month of primeira, not from the previous instalment, keeps a short month
    // from affecting later ones: 31 January gives 28 or 29 February for i = 2 and 31 March again
    // for i = 3.
    const QDate mes = QDate(primeira.year(), primeira.month(), 1).addMonths(i - 1);
    return QDate(mes.year(), mes.month(), qMin(primeira.day(), mes.daysInMonth()));
}

std::vector<ParcelaCobranca> CalculaParcelas(const PedidoParcelamento& p) {
    std::vector<ParcelaCobranca> r;
    if (p.parcelas <= 0) return r;
    const QString n = QString::number(p.parcelas);
    // parcela is the share of the corrected total, base that of the debt without charges, both
    // after the down payment. Division truncates to cents: 1000.00 in 3 gives 333.33.
    const Dinheiro parcela = (p.corrigido - p.entrada).dividido(p.parcelas, 2, Arredondamento::Trunca);
    const Dinheiro base = (p.divida - p.desconto - p.entrada).dividido(p.parcelas, 2, Arredondamento::Trunca);
    // The down payment comes on top of the N instalments and bears no interest.
    // EfetivaParcelamento recognises it by the prefix NP-00/ alone, so both places must change
    // together.
    if (p.entrada > Dinheiro()) r.push_back({QStringLiteral("NP-00/") + n, p.dataEntrada, p.entrada, p.entrada, {}, {}});
    for (int i = 1; i <= p.parcelas; ++i) {
        ParcelaCobranca c;
        c.documento = QStringLiteral("NP-") + QString::number(i).rightJustified(2, u'0') + u'/' + n;
        c.vencimento = VencimentoParcela(p.primeira, i);
        // Interest runs from hoje to each due date: 333.33 at 0.1 percent a day over 30 days bears
        // 9.9999, and 343.3299 is cut to 343.32. With an invalid primeira, daysTo returns 0 and no
        // interest is added.
        const qint64 dias = p.hoje.daysTo(c.vencimento);
        const Dinheiro juros = parcela.percentual(Decimal10::deDouble(p.juros * double(dias)), 4);
        c.valor = Corta(parcela + juros);
        c.semEncargos = Corta(juros + base);
        r.push_back(c);
    }
    return r;
}

// Stops at the first failed statement, so after false the table may hold only part of a plan and
// must not be committed. recno is not supplied: the table has to number the rows itself for
// LeParcelas to return them in this order.
bool GravaParcelas(const std::vector<ParcelaCobranca>& parcelas) {
    if (!ExecutaSql(QStringLiteral("delete from parcela"), &tmp())) return false;
    for (const ParcelaCobranca& p : parcelas)
        if (!ExecutaSql(QStringLiteral("insert into parcela (Documento,Vencimento,Valor,ValorSemEncargos,Cheque,Banco) values (") +
                            QStringList{Aspas(p.documento), Sql(p.vencimento), Sql(p.valor), Sql(p.semEncargos),
                                        Aspas(p.cheque), Aspas(p.banco)}
                                .join(u',') +
                            u')',
                        &tmp()))
            return false;
    return true;
}

// An empty result means an empty table or a query that did not open. The columns are selected in
// the member order of ParcelaCobranca, which is filled by position.
std::vector<ParcelaCobranca> LeParcelas() {
    std::vector<ParcelaCobranca> r;
    Consulta q(&tmp());
    q.setSql(QStringLiteral("select Documento,Vencimento,Valor,ValorSemEncargos,Cheque,Banco from parcela order by recno"));
    if (!q.abre()) return r;
    for (q.primeiro(); !q.eof(); q.proximo())
        r.push_back({q.campo(0).comoTextoSql(), q.campo(1).comoData(),
                     Dinheiro::deTextoSql(q.campo(2).comoTextoSql()).value_or(Dinheiro()),
                     Dinheiro::deTextoSql(q.campo(3).comoTextoSql()).value_or(Dinheiro()), q.campo(4).comoTextoSql(),
                     q.campo(5).comoTextoSql()});
    return r;
}

// Stops at the first failure, so campo names one field at a time; a field holding only spaces
// counts as empty. The texts start with a comma because the nickname goes in front. campo may be
// null, and is reset to Nenhum when everything passes.
QString ProblemaEfetivacao(const EfetivacaoParcelamento& e, bool haParcelas, CampoParcelamento* campo) {
    const auto falha = [&](CampoParcelamento c, const QString& texto) {
        if (campo) *campo = c;
        return texto;
    };
    if (!haParcelas)
        return falha(CampoParcelamento::Parcelas,
                     QStringLiteral(", é necessário Realizar o Parcelamento ") + QStringLiteral("antes de Efetivar !!!"));
    if (e.principal.trimmed().isEmpty())
        return falha(CampoParcelamento::Principal, QStringLiteral(", Centro de Custo Principal não Pode Ficar em Branco !!!"));
    if (e.secundario.trimmed().isEmpty())
        return falha(CampoParcelamento::Secundario,
                     QStringLiteral(", Centro de Custo Secundário não Pode Ficar em Branco !!!"));
    if (e.formaPagamento.trimmed().isEmpty())
        return falha(CampoParcelamento::FormaPagamento, QStringLiteral(", Forma de Pagamento não pode Ficar em Branco !!!"));
    if (e.origem.trimmed().isEmpty())
        return falha(CampoParcelamento::Origem, QStringLiteral(", é necessário Preencher a Origem da Dívida !!!"));
    if (campo) *campo = CampoParcelamento::Nenhum;
    return {};
}

QString EfetivaParcelamento(TCobrancaArquivos& m, const EfetivacaoParcelamento& e) {
    const std::vector<ParcelaCobranca> parcelas = LeParcelas();
    if (parcelas.empty()) return {};
    const QStringList marcas = m.Marcas();
    const QDate hoje = m.hoje();
    const QString hojeSql = Sql(hoje);
    // Names the first scratch row: NP-00/3 when there is a down payment, NP-01/3 otherwise. The
    // collection number cannot appear here, as it is drawn after the old debts are moved.
    const QString historico = QStringLiteral("Parcelamento N.") + parcelas.front().documento + QStringLiteral(" Data:") +
                              DataParaTexto(hoje);
    const QString nomeBordero =
        !e.nomeCliente.isEmpty() && e.nomeCliente != e.cliente ? e.cliente + u'/' + e.nomeCliente : e.cliente;

    QString numero, falha;
    QStringList novas;
    {
        // Leaving this block destroys its objects in reverse order, so the transaction ends and
        // then the guards return, both before the error message is shown or the marks are cleared.
        VigiaFalhasSql vigia;
        GuardasDesligadas guardas(m);
        Transacao t(rede());
        bool ok = t.iniciada();
        // The replaced receivables, read again under lock: another
        // workstation cannot settle one while it is being replaced.
        Consulta velhas(&rede());
        // Without marks the `in ()` list would be invalid SQL, so velhas stays closed and the loop
        // below does nothing. The customer condition leaves other customers' marked rows
        // untouched.
        if (ok && !marcas.isEmpty()) {
            velhas.setSql(QStringLiteral("select * from recpag where recno in (") + [&] {
                QStringList l;
                for (const QString& r : marcas) l << Aspas(r);
                return l.join(u',');
            }() + QStringLiteral(") and cliente=") + Aspas(m.ClienteSelecionado) + QStringLiteral(" order by recno for update"));
            ok = velhas.abre();
        }
        for (velhas.primeiro(); ok && velhas.ativo() && !velhas.eof(); velhas.proximo()) {
            const auto c = [&](const char* nome) { return velhas.campo(QString::fromLatin1(nome)).comoTextoSql(); };
            // The copy comes first and && ties the delete to its success, so a receivable is not
            // removed without its history. hstcobra shows it as paid today at its ValorPrevisto.
            ok = ExecutaSql(QStringLiteral("insert into hstcobra (Empresa,FormaPagamento,Documento,DataDocumento,Cliente,"
                                           "DataVencimento,ValorPrevisto,DataPagamento,ValorReal,Historico) values (") +
                                QStringList{Aspas(c("Empresa")), Aspas(c("FormaPagamento")), Aspas(c("Documento")),
                                            Sql(velhas.campo(u"DataDocumento").comoData()), Aspas(c("Cliente")),
                                            Sql(velhas.campo(u"DataVencimento").comoData()), Aspas(c("ValorPrevisto")),
                                            hojeSql, Aspas(c("ValorPrevisto")), Aspas(historico)}
                                    .join(u',') +
                                u')',
                            &rede()) &&
                 ExecutaSql(QStringLiteral("delete from recpag where recno=") + Aspas(c("recno")), &rede());
        }
        if (ok) {
            // One number serves the whole plan. Appended to each document, it turns NP-01/3 and
            // -00000042 into NP-01/3-00000042.
            numero = ProximoNumero(e.empresa, QStringLiteral("CO"), QStringLiteral("recpag"), &rede());
            ok = !numero.isEmpty();
        }
        for (const ParcelaCobranca& p : parcelas) {
            if (!ok) break;
            // The down payment is entered as already settled, with its due date as payment date
            // and its value as ValorReal; the others get a null date and 0.
            const bool entrada = p.documento.startsWith(u"NP-00/");
            const QString documento = p.documento + numero;
            const QString ocorrencia = entrada ? QStringLiteral("Liquidado") : QStringLiteral("Pendente");
            // ValorPrincipal and ValorNegociado repeat the plan's totals on every row;
            // ValorSemEncargos and ValorParcela are the instalment's own. Plano is the document
            // without NP-, such as 01/3 or 01/12.
            ok = ExecutaSql(QStringLiteral("insert into bordero (Empresa,Cliente,Documento,DataEmissao,DataVencimento,"
                                           "ValorPrincipal,ValorNegociado,ValorSemEncargos,Plano,ValorParcela,DataPagamento,"
                                           "Ocorrencia) values (") +
                                QStringList{Aspas(e.empresa), Aspas(nomeBordero), Aspas(documento), hojeSql, Sql(p.vencimento),
                                            Sql(e.divida), Sql(e.negociado), Sql(p.semEncargos), Aspas(p.documento.mid(3, 5)),
                                            Sql(p.valor), entrada ? Sql(p.vencimento) : QStringLiteral("null"),
                                            Aspas(ocorrencia)}
                                    .join(u',') +
                                u')',
                            &rede());
            ok = ok &&
                 ExecutaSql(QStringLiteral("insert into recpag (Tipo,Empresa,Cliente,Documento,NumeroDocumento,ClienteConta,"
                                           "DataDocumento,DataVencimento,ValorPrevisto,Conciliado,TipoLancamento,"
                                           "CustoPrincipal,CustoSecundario,FormaPagamento,Historico,Operador,"
                                           "DataHoraAtualizado,DataPagamento,ValorReal) values (") +
                                QStringList{Aspas(entrada ? QStringLiteral("4") : QStringLiteral("2")), Aspas(e.empresa),
                                            Aspas(e.cliente), Aspas(documento), Aspas(p.cheque), Aspas(p.banco), hojeSql,
                                            Sql(p.vencimento), Sql(p.valor), Aspas(QStringLiteral("NÃO")),
                                            Aspas(QStringLiteral("NORMAL")), Aspas(e.principal), Aspas(e.secundario),
                                            Aspas(e.formaPagamento), Aspas(e.origem), Aspas(UsuarioLogado),
                                            DataHoraSql(DataHoraAtual), entrada ? Sql(p.vencimento) : QStringLiteral("null"),
                                            entrada ? Sql(p.valor) : QStringLiteral("0")}
                                    .join(u',') +
                                u')',
                            &rede());
            // Has to follow the recpag insert directly: the connection reports its latest id,
            // which after the bordero insert would be that row's.
            if (ok) novas << QString::number(rede().ultimoIdInserido());
        }
        if (ok) ok = t.confirma();
        // A failed commit is treated like a failed statement. numero may already be drawn by then,
        // and clearing it is what signals the failure after the block.
        if (!ok) {
            t.desfaz();
            falha = vigia.erro().isEmpty() ? rede().erro().mensagem : vigia.erro();
            numero.clear();
        }
    }
    if (numero.isEmpty()) {
        RegistraLog(QStringLiteral("Parcelamento de Dívida"), m.ClienteSelecionado + QStringLiteral(": ") + falha);
        Mensagem(UsuarioLogado + QStringLiteral(", não foi possível efetivar o parcelamento, nada foi gravado !!! ") + falha,
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"));
        return {};
    }
    // The instalments stand; marks that stay have been told.
    static_cast<void>(m.LimpaMarcas());
    m.Mantidos << novas;
    return numero;
}

// The day is read from the last due date. valorTexto and valorExtenso go in as given, so the
// caller must pass the same total in figures and in words.
QString ClausulaPagamento(int parcelas, const QDate& ultimoVencimento, const QString& valorTexto, const QString& valorExtenso) {
    return QStringLiteral("O(s) Devedor(es) pagará(ão) o valor confessado, em (") + QString::number(parcelas) +
           QStringLiteral(") parcelas, vincendas no dia ") + DiaDoisDigitos(ultimoVencimento) +
           QStringLiteral(" de cada mês, amortizadas em Nota ") + QStringLiteral("Promissória no valor Total de R$ ") +
           valorTexto + QStringLiteral(" (") + valorExtenso + QStringLiteral("), a qual será substituída posteriormente ") +
           QStringLiteral("por cheques no valor de cada parcela relacionada conforme tabela acima especificada, ") +
           QStringLiteral(" de emissão do confidente devedor.");
}
