/*
 * Turns the marked recpag rows into entries, works out what they owe and writes the receipt back
 * to them. Marcadas builds the list that Calcula and Grava take; Calcula totals it for the
 * receipt, while Grava prices each settled entry through ValorBaixa. The percentages and `hoje`
 * are passed in, so both must get the same ones to count the same charges and days.
 */
#include "printing/BaixaRecibo.h"

#include "common/RotinasSql.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Numeros.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/RotinasBanco.h"
#include "core/Sql.h"
#include "platform/db/Consulta.h"

namespace ReciboFinanceiro {

std::vector<Entrada> Marcadas() {
    std::vector<Entrada> v;
    if (!FormProceda) return v;
    Consulta m(&FormProceda->Tmp);
    if (!AbreSql(m, FormProceda->Tmp, QStringLiteral("select marca from ") + TabelaMarca, false)) return v;
    Conexao& rede = FormProceda->ZelvarRede;
    for (m.primeiro(); !m.eof(); m.proximo()) {
        Consulta q(&rede);
        // A mark whose row cannot be read or no longer exists is passed over and the rest still
        // load, so the list can be shorter than the marks table.
        if (!AbreSql(q, rede, QStringLiteral("select * from recpag where recno=") + Aspas(m.campo(0).comoTexto()), false) || q.vazio())
            continue;
        Entrada e;
        const auto t = [&q](const char* c) { return q.campo(QString::fromLatin1(c)).comoTexto(); };
        e.recno = t("recno");
        e.tipo = t("tipo");
        e.formaPagamento = t("formapagamento");
        e.documento = t("documento");
        e.nf = t("nf");
        e.numeroDocumento = t("numerodocumento");
        e.historico = t("historico");
        e.cliente = t("cliente");
        e.empresa = t("empresa");
        e.valorPrevisto = q.campo(u"valorprevisto").comoReal();
        e.valorReal = q.campo(u"valorreal").comoReal();
        e.vencimento = q.campo(u"datavencimento").comoData();
        e.pagamento = q.campo(u"datapagamento").comoData();
        v.push_back(e);
    }
    return v;
}

double ValorComTaxa(const Entrada& e, double valor) {
    return ValorComTaxaAdministracao(e.formaPagamento, QString(), e.recno, QStringLiteral("select * from recpag"), valor);
}

Encargos Calcula(const std::vector<Entrada>& entradas, double pcMulta, double pcJuros, const QDate& hoje) {
    Encargos r;
    r.bloqueado = entradas.size() > 1;
    for (const Entrada& e : entradas) {
        if (e.paga()) {
            r.bloqueado = true;
            r.principal += ValorComTaxa(e, e.valorReal);
            continue;
        }
        const double v = ValorComTaxa(e, e.valorPrevisto);
        // The due day itself carries no charge, nor does an entry without a due date. With 2 and
        // 0.1 percent, 200.00 ten days late adds a fine of 4.00 and interest of 0.1 * 200 * 10 /
        // 100 = 2.00.
        if (e.vencimento.isValid() && e.vencimento < hoje) {
            if (pcMulta > 0) r.multa += pcMulta * v / 100.0;
            if (pcJuros > 0) r.juros += pcJuros * v * double(e.vencimento.daysTo(hoje)) / 100.0;
        }
        r.principal += v;
    }
    // Rounded once, over the totals; ValorBaixa rounds the charges of each entry.
    r.principal = Arredonda2(r.principal);
    r.multa = Arredonda2(r.multa);
    r.juros = Arredonda2(r.juros);
    return r;
}

double ValorBaixa(const Entrada& e, double pcMulta, double pcJuros, const QDate& hoje) {
    double valor = e.valorPrevisto;
    if (e.vencimento.isValid() && e.vencimento < hoje) {
        if (pcMulta > 0) valor += Arredonda2(pcMulta * e.valorPrevisto / 100.0);
        if (pcJuros > 0) valor += Arredonda2(pcJuros * e.valorPrevisto * double(e.vencimento.daysTo(hoje)) / 100.0);
    }
    return Arredonda2(valor);
}

bool Grava(const std::vector<Entrada>& entradas, bool baixa, double pcMulta, double pcJuros, const QString& cheque,
           const QDate& hoje, QString* erro) {
    if (!FormProceda) return false;
    QStringList comandos, baixadas;
    for (const Entrada& e : entradas) {
        // An entry with a payment date is left untouched, cheque number included.
        if (e.pagamento.isValid()) continue;
        QString sql = QStringLiteral("update recpag set NumeroDocumento=") + Aspas(cheque);
        // Only an open receivable is received by the receipt.
        if (baixa && e.tipo.trimmed() == u"2") {
            sql += QStringLiteral(",DataPagamento=") + DataSql(hoje.toString(QStringLiteral("dd/MM/yyyy"))) + QStringLiteral(",Tipo='4'") +
                   QStringLiteral(",ValorReal=") + FloatSql(ValorBaixa(e, pcMulta, pcJuros, hoje)) + QStringLiteral(",operador=") +
                   Aspas(UsuarioLogado);
            // The bar lets the log split the pair again: the first section is the recno,
            // everything after it the client, further bars included.
            baixadas << e.recno + u'|' + e.cliente;
        }
        comandos << sql + QStringLiteral(" where recno=") + Aspas(e.recno);
    }
    // Nothing open to write counts as success, and `erro` stays as it was.
    if (comandos.isEmpty()) return true;
    if (!ExecutaEmTransacao(FormProceda->ZelvarRede, comandos, erro)) return false;
    // Logged only once the transaction has succeeded, so an undone settlement leaves no log line.
    for (const QString& b : baixadas)
        RegistraLog(QStringLiteral("Baixa Pagamento"),
                    QStringLiteral("Baixa via Recibo, Registro=") + b.section(u'|', 0, 0) + QStringLiteral(" Cliente=") + b.section(u'|', 1));
    return true;
}

}  // namespace ReciboFinanceiro
