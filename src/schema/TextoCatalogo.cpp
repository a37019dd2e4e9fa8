/*
 * Turns flat text lists of tables, indexes and first rows into table declarations and insert
 * statements. A table is looked up by name, gathers the index entries filed under that name and
 * goes to the declaration function of its kind; the list form repeats this table by table. Seed
 * statements are built apart from the declarations, and nothing is kept between calls.
 */
#include "schema/TextoCatalogo.h"

#include "platform/db/Citacao.h"
#include "schema/Declaracao.h"

#include <cstring>
#include <stdexcept>

DeclaracaoTabela DeclaracaoDoTexto(const std::vector<TabelaTexto>& tabelas, const std::vector<IndiceTexto>& indices,
                                   const char* nome, const char* tipo) {
    // The scan does not stop at a hit, so of two entries with the same name the later one counts.
    const TabelaTexto* t = nullptr;
    for (const auto& x : tabelas)
        if (std::strcmp(x.nome, nome) == 0) t = &x;
    if (!t) throw std::logic_error(nome);
    std::vector<IndiceDeclarado> ix;
    for (const auto& i : indices)
        if (std::strcmp(i.tabela, nome) == 0) ix.push_back(IndiceDe(i.nome, i.colunas));
    QString base = QString::fromUtf8(nome);
    const bool porMaquina = base.endsWith(QLatin1String("<n>"));
    // "marca<n>" becomes "marca" with porMaquina set. The indexes were matched above by the full
    // name, so their entries must carry the "<n>" too.
    if (porMaquina) base.chop(3);
    const QByteArray b = base.toUtf8();
    const QLatin1String k(tipo);
    // A kind other than "tmp" or "local" gives a network table, a misspelt one included.
    DeclaracaoTabela d = k == QLatin1String("tmp")     ? DeclaracaoTmp(b.constData(), t->colunas, std::move(ix))
                         : k == QLatin1String("local") ? DeclaracaoLocal(b.constData(), t->colunas, std::move(ix))
                                                       : DeclaracaoRede(b.constData(), t->colunas, std::move(ix));
    d.porMaquina = porMaquina;
    return d;
}

std::vector<DeclaracaoTabela> DeclaracoesDoTexto(const std::vector<TabelaTexto>& tabelas,
                                                 const std::vector<IndiceTexto>& indices,
                                                 const std::function<const char*(const char*)>& tipo) {
    std::vector<DeclaracaoTabela> v;
    v.reserve(tabelas.size());
    for (const auto& t : tabelas) v.push_back(DeclaracaoDoTexto(tabelas, indices, t.nome, tipo(t.nome)));
    return v;
}

std::vector<DeclaracaoTabela> DeclaracoesDoTexto(const std::vector<TabelaTexto>& tabelas,
                                                 const std::vector<IndiceTexto>& indices, const char* tipo) {
    return DeclaracoesDoTexto(tabelas, indices, [tipo](const char*) { return tipo; });
}

QStringList SementesDoTexto(const std::vector<SementeTexto>& sementes, const char* tabela) {
    QStringList sqls;
    for (const auto& s : sementes) {
        if (std::strcmp(s.tabela, tabela) != 0) continue;
        QStringList valores;
        // A null entry is skipped, not written as SQL null, so colunas must name as many columns
        // as there are non-null values.
        for (const char* v : s.valores)
            if (v) valores << CitaTextoSql(QString::fromUtf8(v));
        sqls << QStringLiteral("insert into {t} (%1) values (%2)")
                    .arg(QString::fromUtf8(s.colunas), valores.join(QStringLiteral(", ")));
    }
    return sqls;
}
