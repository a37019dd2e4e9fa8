#include "schema/Declaracao.h"

#include "common/RegistroLog.h"
#include "core/Globais.h"
#include "platform/db/Conexao.h"

#include <QHash>
#include <memory>

namespace {

struct Registrada {
    std::shared_ptr<DeclaracaoTabela> dados;  // null for a code declaration
    std::function<void()> funcao;
};

QHash<QString, Registrada>& Catalogo() {
    static QHash<QString, Registrada> c;
    return c;
}

void ExecutaLista(Conexao& conexao, const QStringList& sqls, const QString& tabela) {
    for (QString sql : sqls) {
        sql.replace(QStringLiteral("{t}"), tabela);
        if (!conexao.executa(sql))
            RegistraLog(QStringLiteral("Executa Sql Local"), sql + QLatin1Char('\n') + conexao.erro().mensagem);
    }
}

} // namespace

QString DeclaracaoTabela::nomeAtual() const {
    return (porMaquina ? tabela + NumeroMaquina : tabela).toLower();
}

bool ExecutaDeclaracao(const DeclaracaoTabela& d, const QString& nomeTabela) {
    const QString tabela = nomeTabela.isEmpty() ? d.nomeAtual() : nomeTabela.toLower();
    const bool ok = CriaTabelaDeclarada(d.tipo, tabela, d.colunas, d.indices);
    Conexao* conexao = ConexaoDoTipo(d.tipo);
    if (!ok || !conexao) return ok;
    if (!d.sementes.isEmpty() && TabelaSemLinhas(*conexao, tabela)) ExecutaLista(*conexao, d.sementes, tabela);
    ExecutaLista(*conexao, d.reparos, tabela);
    if (d.depois) d.depois(tabela);
    return ok;
}

void RegistraDeclaracao(DeclaracaoTabela d) {
    auto p = std::make_shared<DeclaracaoTabela>(std::move(d));
    Catalogo().insert(p->chave, {p, [p] { ExecutaDeclaracao(*p); }});
}

void RegistraFuncaoDeclaracao(const QString& chave, std::function<void()> funcao) {
    Catalogo().insert(chave, {nullptr, std::move(funcao)});
}

bool ExecutaDeclaracaoRegistrada(const QString& chave) {
    auto it = Catalogo().constFind(chave);
    if (it == Catalogo().constEnd()) return false;
    const auto funcao = it->funcao;  // the catalogue may change while it runs
    LimpaCampos();
    funcao();
    return true;
}

bool DeclaracaoRegistrada(const QString& chave) { return Catalogo().contains(chave); }

const DeclaracaoTabela* BuscaDeclaracao(const QString& chave) {
    auto it = Catalogo().constFind(chave);
    return it == Catalogo().constEnd() ? nullptr : it->dados.get();
}

QStringList ChavesRegistradas() { return Catalogo().keys(); }
