/*
 * Runs table declarations and keeps them in a process-wide catalogue by key. Data declarations and
 * code declarations are both stored as a callable, so ExecutaDeclaracaoRegistrada runs either kind
 * the same way. A data declaration goes through ExecutaDeclaracao: the table engine first, then
 * the seeds if the table is empty, the repairs, and the optional later step. The builders further
 * down only fill structs; nothing reaches a database until a declaration is executed. The shared
 * and local connections are reached through FormProceda, which must exist by then.
 */
#include "schema/Declaracao.h"

#include "core/RegistroLog.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"

#include <QDate>
#include <QHash>
#include <memory>
#include <stdexcept>

namespace {

struct Registrada {
    std::shared_ptr<DeclaracaoTabela> dados;  // null for a code declaration
    std::function<bool()> funcao;
};

QHash<QString, Registrada>& Catalogo() {
    // Built on the first call, so it is there for whichever schema registers first.
    static QHash<QString, Registrada> c;
    return c;
}

// Every statement runs; false when one of them failed (logged).
bool ExecutaLista(Conexao& conexao, const QStringList& sqls, const QString& tabela) {
    bool ok = true;
    // A copy, because the replacement edits the text: the declaration keeps its "{t}" for the next
    // run, perhaps under another table name.
    for (QString sql : sqls) {
        sql.replace(QStringLiteral("{t}"), tabela);
        if (!conexao.executa(sql)) {
            RegistraLog(QStringLiteral("Executa Sql Local"), sql + QLatin1Char('\n') + conexao.erro().mensagem);
            ok = false;
        }
    }
    return ok;
}

} // namespace

QString DeclaracaoTabela::nomeAtual() const {
    // With tabela "cfgrlblob" and NumeroMaquina "3" a per-machine table becomes "cfgrlblob3".
    return (porMaquina ? tabela + NumeroMaquina : tabela).toLower();
}

bool ExecutaDeclaracao(const DeclaracaoTabela& d, const QString& nomeTabela) {
    const QString tabela = nomeTabela.isEmpty() ? d.nomeAtual() : nomeTabela.toLower();
    const bool ok = CriaTabelaDeclarada(d.tipo, tabela, d.colunas, d.indices);
    Conexao* conexao = ConexaoDoTipo(d.tipo);
    if (!ok || !conexao) return ok;
    bool passos = true;
    // Emptiness is tested after the engine ran, so a table just created gets its seeds, and so
    // does one that was emptied later.
    if (!d.sementes.isEmpty() && TabelaSemLinhas(*conexao, tabela)) passos = ExecutaLista(*conexao, d.sementes, tabela);
    // The call stands left of the && so that the repairs run even when a seed failed; the later
    // step below follows the same pattern.
    passos = ExecutaLista(*conexao, d.reparos, tabela) && passos;
    if (d.depois) passos = d.depois(tabela) && passos;
    // The steps repair data and run again whenever the table is declared: a
    // failed statement of theirs is logged, and the table is there all the same.
    static_cast<void>(passos);
    return ok;
}

void RegistraDeclaracao(DeclaracaoTabela d) {
    auto p = std::make_shared<DeclaracaoTabela>(std::move(d));
    // The closure shares ownership of the declaration, so a copy of it taken before a run keeps
    // the data alive even if the key is registered again meanwhile.
    Catalogo().insert(p->chave, {p, [p] { return ExecutaDeclaracao(*p); }});
}

void RegistraFuncaoDeclaracao(const QString& chave, std::function<bool()> funcao) {
    Catalogo().insert(chave, {nullptr, std::move(funcao)});
}

bool ExecutaDeclaracaoRegistrada(const QString& chave) {
    auto it = Catalogo().constFind(chave);
    if (it == Catalogo().constEnd()) return false;
    const auto funcao = it->funcao;  // the catalogue may change while it runs
    LimpaCampos();
    // The catalogue answers whether it knows the table: what failed in the
    // run has been logged, and a statement on a table still missing reports it.
    static_cast<void>(funcao());
    return true;
}

bool DeclaracaoRegistrada(const QString& chave) { return Catalogo().contains(chave); }

// The catalogue owns the result: do not keep the pointer across a new registration of the same
// key.
const DeclaracaoTabela* BuscaDeclaracao(const QString& chave) {
    auto it = Catalogo().constFind(chave);
    return it == Catalogo().constEnd() ? nullptr : it->dados.get();
}

QStringList ChavesRegistradas() { return Catalogo().keys(); }

Conexao& ConexaoZelvarRede() { return FormProceda->ZelvarRede; }
Conexao& ConexaoZelvarLocal() { return FormProceda->ZelvarLocal; }

QDate DataCorrente() { return DataHoje.isValid() ? DataHoje : QDate::currentDate(); }

IndiceDeclarado IndiceDe(const char* nome, const char* colunas) {
    return {QString::fromUtf8(nome), QString::fromUtf8(colunas)};
}

IndiceDeclarado IndiceUnicoDe(const char* nome, const char* colunas) {
    return {QString::fromUtf8(nome), QString::fromUtf8(colunas), true};
}

QStringList SementesDe(const char* coluna, std::initializer_list<const char*> valores) {
    QStringList sqls;
    // Both markers are filled by one arg call, so a "%1" inside a value stays as it is; "{t}" is
    // left for ExecutaLista.
    for (const char* v : valores)
        sqls << QStringLiteral("insert into {t} (%1) VALUES (%2)").arg(QLatin1String(coluna), CitaTextoSql(QString::fromUtf8(v)));
    return sqls;
}

namespace {

DeclaracaoTabela DeclaracaoDoTipo(const char* tipo, const char* tabela, const char* colunas,
                                  std::vector<IndiceDeclarado> indices) {
    DeclaracaoTabela d;
    d.tabela = QString::fromUtf8(tabela);
    d.chave = d.tabela.toLower();
    d.tipo = QString::fromLatin1(tipo);
    d.colunas = Colunas(QString::fromUtf8(colunas));
    d.indices = std::move(indices);
    return d;
}

} // namespace

DeclaracaoTabela DeclaracaoRede(const char* tabela, const char* colunas, std::vector<IndiceDeclarado> indices) {
    return DeclaracaoDoTipo("rede", tabela, colunas, std::move(indices));
}

DeclaracaoTabela DeclaracaoLocal(const char* tabela, const char* colunas, std::vector<IndiceDeclarado> indices) {
    return DeclaracaoDoTipo("local", tabela, colunas, std::move(indices));
}

DeclaracaoTabela DeclaracaoTmp(const char* tabela, const char* colunas, std::vector<IndiceDeclarado> indices) {
    auto d = DeclaracaoDoTipo("tmp", tabela, colunas, std::move(indices));
    // The prefix keeps a scratch table apart from a shared or local one of the same name, whose
    // entry it would otherwise replace.
    d.chave = QStringLiteral("tmp\\") + d.chave;
    return d;
}

const DeclaracaoTabela& DeclaracaoDaLista(const std::vector<DeclaracaoTabela>& lista, const char* chave) {
    for (const auto& d : lista)
        if (d.chave == QLatin1String(chave)) return d;
    throw std::logic_error(chave);
}

// The reference points into the vector, so finish with it before adding another declaration to the
// list.
DeclaracaoTabela& DeclaracaoDaLista(std::vector<DeclaracaoTabela>& lista, const char* chave) {
    for (auto& d : lista)
        if (d.chave == QLatin1String(chave)) return d;
    throw std::logic_error(chave);
}

bool ExecutaDaLista(const std::vector<DeclaracaoTabela>& lista, const char* chave) {
    if (!FormProceda) return true;
    for (const auto& d : lista)
        if (d.chave == QLatin1String(chave)) return ExecutaDeclaracao(d);
    return true;
}
