/*
 * Keeps the cheque positions of a bank in its `banco` row. BancoDaConta leads from an account to
 * the recno that Carrega and Grava take. Carrega also writes: it stores default positions in a row
 * that has none, then reads the row again before filling the layout. Both go through GravaColunas,
 * and neither creates a row, so the bank must already exist.
 */
#include "printing/LayoutCheque.h"

#include "core/Conversoes.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

namespace LayoutCheque {

const QStringList& Itens() {
    static const QStringList itens{QStringLiteral("Valor"),   QStringLiteral("Extenso1"), QStringLiteral("Extenso2"),
                                   QStringLiteral("Nominal"), QStringLiteral("Cidade"),   QStringLiteral("Dia"),
                                   QStringLiteral("Mes"),     QStringLiteral("Ano")};
    return itens;
}

// The first words line has no digit in its columns, while the second keeps it: "ChequeExtenso2".
QString Coluna(const QString& item) {
    if (item == u"Extenso1") return QStringLiteral("ChequeExtenso");
    return QStringLiteral("Cheque") + item;
}

// Each pair is top, then left, following Posicao: "Valor" sits 14 down and 516 across. City, day,
// month and year share top 126, one printed line.
Layout Padrao() {
    return {{QStringLiteral("Valor"), {14, 516}},   {QStringLiteral("Extenso1"), {48, 74}}, {QStringLiteral("Extenso2"), {70, 74}},
            {QStringLiteral("Nominal"), {98, 26}},  {QStringLiteral("Cidade"), {126, 200}}, {QStringLiteral("Dia"), {126, 406}},
            {QStringLiteral("Mes"), {126, 470}},    {QStringLiteral("Ano"), {126, 602}}};
}

namespace {

// A failed query and a missing row both give false, so the callers report them alike.
bool AbreBanco(Consulta& q, Conexao& c, qint64 recno) {
    q.setSql(QStringLiteral("select * from banco where recno=") + QString::number(recno));
    return q.abre() && !q.vazio();
}

// Zero is not blank here: a stored "0" counts as a value, unlike in Carrega's `inteiro`, where
// null and 0 are the same.
bool Vazio(const Consulta& q, const QString& coluna) {
    const Campo f = q.campoSeExiste(coluna);
    return !f.valido() || f.isNull() || f.comoTexto().trimmed().isEmpty();
}

// Writes the given columns of the row (only those that changed).
bool GravaColunas(Consulta& q, qint64 recno, const QList<std::pair<QString, QVariant>>& valores, QString* erro) {
    // Expects q open on the row `recno`. The edit is cancelled on success too, as GravaAlteracoes
    // has done the writing by then.
    q.edita();
    for (const auto& [coluna, valor] : valores) q.define(coluna, valor);
    const bool ok = GravaAlteracoes(q, QStringLiteral("banco"), QString::number(recno));
    q.cancela();
    if (!ok && erro) *erro = q.conexao() ? q.conexao()->erro().mensagem : QString();
    return ok;
}

}  // namespace

bool Carrega(Conexao& conexao, qint64 recno, Layout& layout, QDateTime* atualizado, QString* erro) {
    Consulta q(&conexao);
    if (!AbreBanco(q, conexao, recno)) {
        if (erro) *erro = QStringLiteral("banco não encontrado");
        return false;
    }
    const Layout padrao = Padrao();
    QList<std::pair<QString, QVariant>> novos;
    const auto inteiro = [&q](const QString& c) {
        const Campo f = q.campoSeExiste(c);
        return f.valido() && !f.isNull() ? int(f.comoInteiro()) : 0;
    };
    // A city top of 0 means not placed yet, so top and left are both replaced, even if a left was
    // stored.
    if (inteiro(QStringLiteral("ChequeCidadeTop")) == 0) {
        novos.append({QStringLiteral("ChequeCidadeTop"), padrao[QStringLiteral("Cidade")].topo});
        novos.append({QStringLiteral("ChequeCidadeLeft"), padrao[QStringLiteral("Cidade")].esquerda});
    }
    // The amount's top stands for all six items: when it is blank, their stored positions are
    // overwritten together. A top of 0 does not trigger this.
    if (Vazio(q, QStringLiteral("ChequeValorTop"))) {
        // The second words line is not among them: it is stored at the first save.
        for (const char* item : {"Valor", "Extenso1", "Nominal", "Dia", "Mes", "Ano"}) {
            const QString i = QLatin1String(item);
            novos.append({Coluna(i) + QStringLiteral("Top"), padrao[i].topo});
            novos.append({Coluna(i) + QStringLiteral("Left"), padrao[i].esquerda});
        }
    }
    if (!novos.isEmpty()) {
        if (!GravaColunas(q, recno, novos, erro)) return false;
        // Opened again so that the layout is built from what the row now holds; `inteiro` refers
        // to q itself and so reads the new data.
        if (!AbreBanco(q, conexao, recno)) return false;
    }
    layout.clear();
    for (const QString& item : Itens())
        layout.insert(item, {inteiro(Coluna(item) + QStringLiteral("Top")), inteiro(Coluna(item) + QStringLiteral("Left"))});
    // The test looks at the top alone, so a row saved with top 0 and left 300 still comes back as
    // 70, 74.
    if (layout[QStringLiteral("Extenso2")].topo == 0) layout[QStringLiteral("Extenso2")] = padrao[QStringLiteral("Extenso2")];
    if (atualizado) {
        const Campo f = q.campoSeExiste(QStringLiteral("Atualizado"));
        *atualizado = f.valido() && !f.isNull() ? f.comoDataHora() : QDateTime();
    }
    return true;
}

// Writes 17 columns' worth of values: eight tops, eight lefts and the time. An item absent from
// the layout goes in as 0, 0.
bool Grava(Conexao& conexao, qint64 recno, const Layout& layout, QDateTime* quando, QString* erro) {
    Consulta q(&conexao);
    if (!AbreBanco(q, conexao, recno)) {
        if (erro) *erro = QStringLiteral("banco não encontrado");
        return false;
    }
    // Taken once, so the time handed back in `quando` is the one sent to the row; `quando` is left
    // alone on failure.
    const QDateTime agora = QDateTime::currentDateTime();
    QList<std::pair<QString, QVariant>> valores;
    for (const QString& item : Itens()) {
        const Posicao p = layout.value(item);
        valores.append({Coluna(item) + QStringLiteral("Top"), p.topo});
        valores.append({Coluna(item) + QStringLiteral("Left"), p.esquerda});
    }
    valores.append({QStringLiteral("Atualizado"), agora});
    if (!GravaColunas(q, recno, valores, erro)) return false;
    if (quando) *quando = agora;
    return true;
}

// Goes from account to bank name, then from name to bank row. A query that fails is reported as
// the absence of what it looked for. `recno` is set only on Encontrado.
Busca BancoDaConta(Conexao& conexao, const QString& conta, qint64* recno, QString* nomeBanco) {
    Consulta c(&conexao);
    c.setSql(QStringLiteral("select recno,nomebanco from conta where clienteconta=") + Aspas(conta));
    if (!c.abre() || c.vazio()) return Busca::ContaAusente;
    const QString banco = c.campo(u"nomebanco").comoTexto();
    // Filled before the bank is looked up, so the caller has the name even when the result is
    // BancoAusente.
    if (nomeBanco) *nomeBanco = banco;
    Consulta b(&conexao);
    // When several banks share the description, the order makes the lowest recno win.
    b.setSql(QStringLiteral("select recno from banco where upper(descricao)=upper(") + Aspas(banco) + QStringLiteral(") order by recno"));
    if (!b.abre() || b.vazio()) return Busca::BancoAusente;
    if (recno) *recno = b.campo(0).comoInteiro();
    return Busca::Encontrado;
}

}  // namespace LayoutCheque
