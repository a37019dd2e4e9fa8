/*
 * Keeps the booklet form's positions in the single `configcarne` row and works out the daily late
 * interest. Itens() builds the item names from Campos(), and ColunaBase turns each name back into
 * its column stem, so Carrega and Grava walk the same list and agree on the columns. Carrega fills
 * a Layout from the row; Grava sends one back, inserting or editing as the table requires.
 * PreencheTeste and the interest functions do not touch that layout.
 */
#include "printing/LayoutCarne.h"

#include "core/Datas.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"
#include "platform/sys/MascaraNumerica.h"

namespace LayoutCarne {

const Campo* Campos() {
    static const Campo campos[TotalCampos] = {
        {"cli", "Nome do Cliente"},         {"End", "Endereço do cliente"}, {"Emi", "Data Emissão / Compra"},
        {"Ven", "Data Vencimento"},         {"Doc", "Número do Documento"}, {"Tot", "Total da Compra"},
        {"Val", "Valor Parcela"},
    };
    return campos;
}

// Built once, on the first call: 4 coupons of 7 fields give 28 names. They are the keys of
// Layout::itens, and QHash compares case, so "Cli1" is found but "cli1" is not.
const QStringList& Itens() {
    static const QStringList itens = [] {
        QStringList l;
        for (int cupom = 1; cupom <= 4; ++cupom)
            for (int i = 0; i < TotalCampos; ++i) {
                // The first coupon's customer label is written with a capital, the others as the column.
                const QString campo = cupom == 1 && i == 0 ? QStringLiteral("Cli") : QLatin1String(Campos()[i].campo);
                l << campo + QString::number(cupom);
            }
        return l;
    }();
    return itens;
}

// Drops the last character and matches the rest whatever its case, so "Cli1" gives "cli", the
// table's own spelling. An unknown stem comes back as it was given. The coupon must stay a single
// digit.
QString CampoDoItem(const QString& item) {
    const QString stem = item.left(item.size() - 1);
    for (int i = 0; i < TotalCampos; ++i)
        if (stem.compare(QLatin1String(Campos()[i].campo), Qt::CaseInsensitive) == 0) return QLatin1String(Campos()[i].campo);
    return stem;
}

// Gives 0 when the last character is not a digit.
int CupomDoItem(const QString& item) { return item.right(1).toInt(); }

namespace {

// "Cli1" becomes "cli1", to which the callers add an axis: "cli1Left".
QString ColunaBase(const QString& item) { return CampoDoItem(item) + QString::number(CupomDoItem(item)); }

// Grava pairs these by index with esquerda, topo and largura, so the order matters.
const char* const Eixos[] = {"Left", "Top", "Width"};

// A column that is missing or null reads as 0. `::Campo` is the database field; plain Campo here
// would be this namespace's own struct.
int Inteiro(const Consulta& q, const QString& coluna) {
    const ::Campo f = q.campoSeExiste(coluna);
    return f.valido() && !f.isNull() ? int(f.comoInteiro()) : 0;
}

}  // namespace

// The layout is reset before the query, so a failed read leaves it empty rather than with the
// caller's old positions.
bool Carrega(Conexao& local, Layout& layout, QString* erro) {
    Consulta q(&local, QStringLiteral("ConfigCarne"));
    layout = Layout();
    if (!AbreSql(q, local, QStringLiteral("select * from configcarne")) || !q.ativo()) {
        if (erro) *erro = local.erro().mensagem;
        return false;
    }
    // Every item is entered before the empty-table return, so the caller finds all the keys even
    // when there is no row.
    for (const QString& item : Itens()) layout.itens.insert(item, {});
    if (q.vazio()) return true;
    layout.existe = true;
    for (const QString& item : Itens()) {
        const QString c = ColunaBase(item);
        layout.itens[item] = {Inteiro(q, c + QStringLiteral("Left")), Inteiro(q, c + QStringLiteral("Top")),
                              Inteiro(q, c + QStringLiteral("Width"))};
    }
    const ::Campo alt = q.campoSeExiste(QStringLiteral("PapelAlt"));
    layout.papelAlt = alt.valido() && !alt.isNull() ? alt.comoReal() : 0;
    layout.papelLargura = Inteiro(q, QStringLiteral("PapelLargura"));
    const ::Campo at = q.campoSeExiste(QStringLiteral("Atualizado"));
    layout.atualizado = at.valido() && !at.isNull() ? at.comoDataHora() : QDateTime();
    return true;
}

// Gathers 87 values, 3 for the sheet and 28 times 3 positions, in one list that serves both the
// insert and the edit. An item absent from the layout is written as 0, 0, 0.
bool Grava(Conexao& local, const Layout& layout, const QDateTime& agora, QString* erro) {
    QList<std::pair<QString, QVariant>> valores;
    valores.append({QStringLiteral("PapelAlt"), layout.papelAlt});
    valores.append({QStringLiteral("PapelLargura"), layout.papelLargura});
    valores.append({QStringLiteral("Atualizado"), agora});
    for (const QString& item : Itens()) {
        const Posicao p = layout.itens.value(item);
        const QString c = ColunaBase(item);
        valores.append({c + QLatin1String(Eixos[0]), p.esquerda});
        valores.append({c + QLatin1String(Eixos[1]), p.topo});
        valores.append({c + QLatin1String(Eixos[2]), p.largura});
    }
    Consulta q(&local, QStringLiteral("ConfigCarne"));
    if (!AbreSql(q, local, QStringLiteral("select * from configcarne order by recno limit 1")) || !q.ativo()) {
        if (erro) *erro = local.erro().mensagem;
        return false;
    }
    if (q.vazio()) {
        QStringList nomes, textos;
        for (const auto& [coluna, valor] : valores) {
            nomes << coluna;
            // Only the date needs quoting; the other values are numbers, which QVariant writes
            // with a decimal point whatever the locale.
            textos << (valor.typeId() == QMetaType::QDateTime
                           ? CitaTextoSql(valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                           : valor.toString());
        }
        const bool ok = ExecutaSqlSemReplicacao(QStringLiteral("insert into configcarne (") + nomes.join(u',') +
                                                    QStringLiteral(") values (") + textos.join(u',') + u')',
                                                &local, false);
        if (!ok && erro) *erro = local.erro().mensagem;
        return ok;
    }
    const QString recno = q.campo(u"recno").comoTexto();
    // The edit only holds the new values for GravaAlteracoes to compare and write; cancela then
    // closes it whether or not the write worked.
    q.edita();
    for (const auto& [coluna, valor] : valores) q.define(coluna, valor);
    const bool ok = GravaAlteracoes(q, QStringLiteral("configcarne"), recno);
    q.cancela();
    if (!ok && erro) *erro = local.erro().mensagem;
    return ok;
}

bool PreencheTeste(const QDate& hoje) {
    if (!LimpaTabelaTmp(QStringLiteral("ImpCarne"), QStringLiteral("local"))) return false;
    const QString dia = CitaTextoSql(hoje.toString(QStringLiteral("yyyy-MM-dd")));
    QStringList colunas, valores;
    // Columns and values are appended in the same field order, since the insert matches them by
    // position.
    for (int n = 1; n <= 4; ++n) {
        const QString k = QString::number(n);
        colunas << QStringLiteral("cli") + k << QStringLiteral("end") + k << QStringLiteral("emi") + k
                << QStringLiteral("ven") + k << QStringLiteral("doc") + k << QStringLiteral("tot") + k
                << QStringLiteral("val") + k;
        valores << QStringLiteral("'Nome de cliente teste'") << QStringLiteral("'endereco de cliente teste'") << dia << dia
                << QStringLiteral("'Numero Venda'") << QStringLiteral("123.45") << QStringLiteral("23.67");
    }
    const QString sql = QStringLiteral("insert into impcarne (") + colunas.join(u',') + QStringLiteral(") values (") +
                        valores.join(u',') + u')';
    // Each row holds the four coupons of one sheet, so running the same insert twice gives two
    // sheets; the second is skipped if the first fails.
    return ExecutaSqlLocal(sql) && ExecutaSqlLocal(sql);
}

// For example, 310.00 at 3 % a month due in a 31-day month gives 9.30 / 31 = 0.30 a day. Without a
// valid due date the month counts as 30 days, and the second test keeps the divisor above zero.
double JurosDiario(double valorPrevisto, double jurosMoraMensal, const QDate& vencimento) {
    const int dias = vencimento.isValid() ? DiasDoMes(vencimento) : 30;
    return valorPrevisto * (jurosMoraMensal / 100.0) / (dias > 0 ? dias : 30);
}

// Five decimals because the daily amount is small: 100.00 at 1 % over 31 days is about 0.03226,
// which two places would cut to 0.03.
QString TextoJurosDiario(double valorPrevisto, double jurosMoraMensal, const QDate& vencimento) {
    return FormataValorMascara(JurosDiario(valorPrevisto, jurosMoraMensal, vencimento), QStringLiteral("#,##0.00000"));
}

}  // namespace LayoutCarne
