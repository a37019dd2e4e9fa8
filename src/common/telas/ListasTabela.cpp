/*
 * Fills combo boxes and list widgets with the values of one table column. The PreencheListaTabela
 * pair takes its values ready from ValoresTabela, while the other functions build a select from
 * their arguments, connect if necessary, open it in a local query and walk the rows. They differ
 * in how they drop duplicates and in what a query that does not open leaves in the control.
 */
#include "common/telas/ListasTabela.h"
#include "common/telas/RotinasTela.h"
#include "core/ConexaoBanco.h"

#include "core/Conversoes.h"
#include "core/Sql.h"
#include "core/RotinasBanco.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

#include <QComboBox>
#include <QListWidget>

// A null list is ignored. The first row is selected only when there is one, so an empty table
// leaves no selection.
void PreencheListaTabela(QListWidget* lista, Conexao& conexao, const QString& tabela, bool vazioPrimeiro,
                         const QString& coluna) {
    if (!lista) return;
    lista->clear();
    lista->addItems(ValoresTabela(conexao, tabela, vazioPrimeiro, coluna));
    if (lista->count() > 0) lista->setCurrentRow(0);
}

void PreencheListaTabela(QComboBox* lista, Conexao& conexao, const QString& tabela, bool vazioPrimeiro,
                         const QString& coluna) {
    if (!lista) return;
    lista->clear();
    lista->addItems(ValoresTabela(conexao, tabela, vazioPrimeiro, coluna));
    if (lista->count() > 0) lista->setCurrentIndex(0);
}

void PreencheCombo(QComboBox* caixa, Conexao& conexao, const QString& tabela, const QString& coluna,
                   const QString& condicao, const QString& sufixoOrdem, bool adicionaBranco, bool limpa) {
    QString sql = QStringLiteral("select ") + coluna + QStringLiteral(" from ") + tabela.toLower();
    // A condition that already contains a lower-case "where" is appended as it stands, otherwise
    // the keyword is added: both "where grupo=1" and "grupo=1" end as " where grupo=1". A blank
    // condition adds nothing.
    if (condicao.contains(QLatin1String("where")))
        sql += u' ' + condicao;
    else if (!condicao.trimmed().isEmpty())
        sql += QStringLiteral(" where ") + condicao;
    sql += QStringLiteral(" order by ") + coluna + u' ' + sufixoOrdem;
    sql = sql.toLower();

    ConectaSeNecessario(conexao);
    Consulta q(&conexao);
    // Leaves before clear(), so the old items survive when the query does not open.
    if (!AbreSql(q, conexao, sql, true) || !q.ativo()) return;
    if (limpa) caixa->clear();
    if (adicionaBranco) caixa->addItem(QStringLiteral(" "));
    QString anterior;
    bool primeiro = true;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        const QString valor = q.campo(0).comoTexto();
        // The order by puts equal values next to each other, so the comparison with anterior skips
        // most repeats without a search: A, A, B searches twice. findText also catches items kept
        // from before when limpa is false. Without primeiro, an empty first value would equal the
        // still empty anterior and be lost.
        if ((primeiro || valor != anterior) && caixa->findText(valor, Qt::MatchExactly) < 0) caixa->addItem(valor);
        anterior = valor;
        primeiro = false;
    }
}

void PreencheLista(QComboBox* caixa, Conexao& conexao, const QString& tabela, const QString& coluna,
                   const QString& condicaoOuModo, bool limpa) {
    // The same argument carries either a condition or this mode word, so the mode must be kept out
    // of the where clause.
    const bool primeiraMaiuscula = condicaoOuModo == QLatin1String("Primeira Maiuscula");
    QString sql = QStringLiteral("select distinct ") + coluna + QStringLiteral(" from ") + tabela.toLower();
    if (!condicaoOuModo.isEmpty() && !primeiraMaiuscula) sql += QStringLiteral(" where ") + condicaoOuModo;
    sql = (sql + QStringLiteral(" order by ") + coluna).toLower();

    ConectaSeNecessario(conexao);
    Consulta q(&conexao);
    AbreSql(q, conexao, sql, true);
    // Emptied before the query is checked: unlike in PreencheCombo, with limpa a query that did
    // not open leaves the box empty.
    if (limpa) caixa->clear();
    if (!q.ativo()) return;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        const QString valor = q.campo(0).comoTexto();
        caixa->addItem(primeiraMaiuscula ? PrimeiraMaiuscula(valor) : valor);
    }
}

void PreencheCheckList(QListWidget* lista, Conexao& conexao, const QString& tabela, const QString& coluna,
                       const QString& condicao, bool marcado) {
    QString sql = QStringLiteral("select distinct ") + coluna + QStringLiteral(" from ") + tabela.toLower();
    if (!condicao.isEmpty()) sql += QStringLiteral("  where ") + condicao;
    ConectaSeNecessario(conexao);
    Consulta q(&conexao);
    AbreSql(q, conexao, sql, true);
    if (!q.ativo()) return;
    int n = 0;
    for (q.primeiro(); !q.eof(); q.proximo(), ++n) {
        const QString valor = q.campo(0).comoTexto();
        if (lista->findItems(valor, Qt::MatchExactly).isEmpty()) {
            ItemMarcavel(lista, valor);
        }
        // The mark goes by position, not by value: on a list that starts empty, rows A, B, C mark
        // items 0, 1, 2. Past the end item(n) is null and nothing is marked.
        if (QListWidgetItem* item = lista->item(n)) item->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
    }
}
