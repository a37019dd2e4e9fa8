/*
 * Remembers the columns a table answered on a connection, so that a list known to be empty can be
 * opened later without a query. A normal read through `AbreListaGuardandoColunas` fills the store,
 * and `AbreListaSabidaVazia` uses it only while the connection and the structure change counter
 * still match what was recorded. When it returns false the caller has to read the list itself.
 */
#include "movement/ListaVazia.h"

#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

#include <QHash>

#include <vector>

namespace {

struct ColunasDaLista {
    const Conexao* conexao = nullptr;
    // A connection made at the address of one gone may point elsewhere.
    QString host, banco, socket;
    unsigned porta = 0;
    // The value of the counter when the columns were stored; any later change of it makes the
    // entry unusable.
    unsigned long long mudancas = 0;
    std::vector<DefinicaoCampo> colunas;
};

// One store per thread, so it needs no lock; columns read in one thread are not found from
// another.
thread_local QHash<QString, ColunasDaLista> colunasDasListas;

// The address alone does not prove it is the same connection, so `mesmoLink` compares the rest.
QString chaveDaLista(const Conexao& conexao, const QString& tabela) {
    return QString::number(reinterpret_cast<quintptr>(&conexao), 16) + u'|' + tabela.trimmed().toLower();
}

bool mesmoLink(const ColunasDaLista& c, const Conexao& conexao) {
    return c.conexao == &conexao && c.host == conexao.host() && c.banco == conexao.banco() && c.socket == conexao.socket() &&
           c.porta == conexao.porta() && c.mudancas == Conexao::mudancasExternas();
}

}  // namespace

void GuardaColunasDaLista(const Consulta& lida, const QString& tabela) {
    const Conexao* conexao = lida.conexao();
    if (!conexao || !lida.ativo()) return;
    // A `select *` of that table, so that the columns are all of them.
    const QString prefixo = QStringLiteral("select * from ") + tabela.trimmed();
    // The character after the table name must be a space or the end of the text, or "select * from
    // vendadet" would pass as a read of "venda".
    const QString sql = lida.sql().trimmed();
    if (!sql.startsWith(prefixo, Qt::CaseInsensitive) || (sql.size() > prefixo.size() && sql.at(prefixo.size()) != u' '))
        return;
    std::vector<DefinicaoCampo> colunas = lida.colunasDoServidor();
    // Only the table's own columns, every one of them from that table.
    if (colunas.empty()) return;
    // One computed or foreign column is enough to store nothing.
    for (const DefinicaoCampo& d : colunas)
        if (d.colunaOrigem.isEmpty() || d.tabelaOrigem.compare(tabela.trimmed(), Qt::CaseInsensitive) != 0) return;
    // Inserting under an existing key replaces the entry, so a fresh read renews columns made
    // stale by a structure change.
    colunasDasListas.insert(chaveDaLista(*conexao, tabela),
                            ColunasDaLista{conexao, conexao->host(), conexao->banco(), conexao->socket(), conexao->porta(),
                                           Conexao::mudancasExternas(), std::move(colunas)});
}

bool AbreListaSabidaVazia(Consulta& lista, Conexao& conexao, const QString& sql, const QString& tabela) {
    const auto it = colunasDasListas.constFind(chaveDaLista(conexao, tabela));
    // Tested before `lista` is touched, so a refusal here leaves its connection and contents as
    // they were.
    if (it == colunasDasListas.constEnd() || !mesmoLink(it.value(), conexao) || !conexao.conectado()) return false;
    if (lista.conexao() != &conexao) lista.setConexao(&conexao);
    return lista.abreSemLinhas(sql, it.value().colunas);
}

bool AbreListaGuardandoColunas(Consulta& lista, Conexao& conexao, const QString& sql, const QString& tabela) {
    const bool abriu = AbreSql(lista, conexao, sql);
    if (abriu && lista.ativo()) GuardaColunasDaLista(lista, tabela);
    return abriu;
}
