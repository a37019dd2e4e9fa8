/*
 * Gives table tests a program form wired to temporary databases, and checks declared tables
 * against what the server reports. AmbienteBancoEsquema creates the databases, points the form's
 * connections at them and publishes the form through the global FormProceda; TearDown undoes this
 * in reverse. The comparison goes the other way round, reading information_schema over the test
 * server connection and returning its findings as text, so a test can expect an empty list and
 * print the rest.
 */
#include "support/EsquemaTeste.h"

#include "support/AmbienteBanco.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "platform/db/Conexao.h"
#include "schema/Declaracao.h"
#include "schema/MotorTabelas.h"

#include <stdexcept>

namespace {

// Quotes a value for the SQL text below by doubling the apostrophes inside it: d'agua becomes
// 'd''agua'. The inner QString(s) makes a copy, since replace() changes the string it is called
// on.
QString Literal(const QString& s) { return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

} // namespace

// Databases come first, then the form, then the connections that need both. FormProceda is set
// only once the connections have their targets. Tmp and TmpRede share one database, while
// ZelvarRede and ZelvarLocal have one each.
void AmbienteBancoEsquema::SetUp() {
    REQUER_SERVIDOR_TESTE();
    rede = std::make_unique<BancoTemporario>(QStringLiteral("zt_rede"));
    local = std::make_unique<BancoTemporario>(QStringLiteral("zt_local"));
    tmp = std::make_unique<BancoTemporario>(QStringLiteral("zt_tmp"));
    proceda = std::make_unique<TFormProceda>();
    ApontaServidorTeste(proceda->ZelvarRede, rede->nome());
    ApontaServidorTeste(proceda->ZelvarLocal, local->nome());
    ApontaServidorTeste({&proceda->Tmp, &proceda->TmpRede}, tmp->nome());
    // A borrowed pointer: the fixture's proceda keeps ownership, so TearDown has to clear the
    // global before it destroys the form.
    FormProceda = proceda.get();
    NumeroMaquina = QStringLiteral("a0");
    PapelMaquina = QStringLiteral("SERVIDOR");
    TabelaConfigGrl = QStringLiteral("configgrla0");
    TabelaCfgrlBlob = QStringLiteral("cfgrlbloba0");
    TabelaLog.clear();
}

// Returns pointers to the elements of the given lists, so those lists must outlive the result and
// must not grow meanwhile.
std::vector<const DeclaracaoTabela*> DeclaracoesDasListas(std::initializer_list<const std::vector<DeclaracaoTabela>*> listas) {
    std::vector<const DeclaracaoTabela*> v;
    for (const auto* lista : listas)
        for (const auto& d : *lista) v.push_back(&d);
    return v;
}

// Takes the first declaration whose key matches exactly, case included. The reference leads to the
// declaration itself, so it stays valid after the vector of pointers is gone.
const DeclaracaoTabela& DeclaracaoEntre(const std::vector<const DeclaracaoTabela*>& declaracoes, const QString& chave) {
    for (const auto* d : declaracoes)
        if (d->chave == chave) return *d;
    throw std::logic_error("no declaration " + chave.toStdString());
}

// The global goes first so that it does not point at a destroyed form, and the form with its
// connections goes before the databases they point at. GoogleTest also calls this when SetUp
// stopped early; resetting an empty pointer does nothing.
void AmbienteBancoEsquema::TearDown() {
    FormProceda = nullptr;
    proceda.reset();
    tmp.reset();
    local.reset();
    rede.reset();
}

// Compares by position, not by name, so one missing column shifts what follows. Declared a, b, c
// against a server table a, c gives "server has c" at position 2 and "column c missing" at
// position 3. The first line is usually the one to look at.
QStringList DiferencasTabela(const QString& banco, const QString& tabela, const std::vector<ColunaDeclarada>& colunas,
                             const std::vector<IndiceDeclarado>& indices) {
    QStringList dif;
    const QString t = tabela.toLower();
    // Each row is one text of six fields split by '|', such as nome|varchar|20|varchar(20)||. The
    // ifnull matters: concat_ws leaves NULLs out, so without it an int column, which has no
    // length, would lose a field and its column type would be read as the length.
    const QStringList vivas = ConsultaNoServidorTeste(
        QStringLiteral("select concat_ws('|', lower(column_name), data_type, ifnull(character_maximum_length,''), column_type,"
                       " column_key, extra) from information_schema.columns where table_schema=%1 and table_name=%2"
                       " order by ordinal_position")
            .arg(Literal(banco), Literal(t)));
    if (vivas.isEmpty()) return {QStringLiteral("%1: table missing").arg(t)};
    // Runs to the longer of the two lists, so that surplus columns on either side are reported.
    const int n = int(std::max<size_t>(colunas.size(), size_t(vivas.size())));
    for (int i = 0; i < n; ++i) {
        if (i >= int(colunas.size())) {
            dif << QStringLiteral("%1: undeclared column %2").arg(t, vivas[i].section(QLatin1Char('|'), 0, 0));
            continue;
        }
        const ColunaDeclarada& c = colunas[size_t(i)];
        if (i >= vivas.size()) {
            dif << QStringLiteral("%1: column %2 missing").arg(t, c.nome);
            continue;
        }
        const QStringList v = vivas[i].split(QLatin1Char('|'));
        const QString nome = v.value(0), tipo = v.value(1), comprimento = v.value(2), tipoColuna = v.value(3);
        const QString onde = QStringLiteral("%1.%2 (position %3)").arg(t, c.nome).arg(i + 1);
        if (nome != c.nome.toLower()) {
            dif << QStringLiteral("%1: server has %2").arg(onde, nome);
            continue;
        }
        // The key column is judged by type, key and auto-increment alone, and the continue keeps
        // it out of the declared type comparison below.
        if (c.nome == u"recno") {
            if (tipo != u"int" || v.value(4) != u"PRI" || v.value(5) != u"auto_increment")
                dif << QStringLiteral("%1: not the int auto-increment key (%2)").arg(onde, vivas[i]);
            continue;
        }
        // "integer" is the server's synonym of "int", stored as int
        if (tipo != (c.tipo == u"integer" ? QStringLiteral("int") : c.tipo)) {
            dif << QStringLiteral("%1: type %2, declared %3").arg(onde, tipoColuna, c.tipo);
        } else if ((c.tipo == u"varchar" || c.tipo == u"char") && !c.tamanho.isEmpty() && comprimento != c.tamanho) {
            // Lengths are compared as text, and a declaration without a size accepts whatever
            // length the server has.
            dif << QStringLiteral("%1: %2, declared %3(%4)").arg(onde, tipoColuna, c.tipo, c.tamanho);
        } else if (c.tipo == u"double" && !c.tamanho.isEmpty() && tipoColuna != QStringLiteral("double(%1)").arg(c.tamanho)) {
            // The size is matched against the full column type, so it has to be written as the
            // server does: "10,2" gives double(10,2), while "10, 2" would count as a difference.
            dif << QStringLiteral("%1: %2, declared double(%3)").arg(onde, tipoColuna, c.tamanho);
        }
    }
    for (const IndiceDeclarado& ix : indices) {
        if (ix.colunas.trimmed().compare(u"primary", Qt::CaseInsensitive) == 0) continue;
        // Column order is part of the comparison, because seq_in_index sorts the names: an index
        // on (a,b) differs from one on (b,a). The declared list is trimmed and lowered below to
        // match, so "Empresa, Codigo" becomes empresa,codigo.
        const QString vivo = ConsultaNoServidorTeste(
            QStringLiteral("select group_concat(lower(column_name) order by seq_in_index separator ',') from information_schema.statistics"
                           " where table_schema=%1 and table_name=%2 and index_name=%3")
                .arg(Literal(banco), Literal(t), Literal(ix.nome))).value(0);
        QStringList esperadas;
        for (const QString& c : ix.colunas.split(QLatin1Char(','))) esperadas << c.trimmed().toLower();
        if (vivo != esperadas.join(QLatin1Char(',')))
            dif << QStringLiteral("%1: index %2 on (%3), declared (%4)").arg(t, ix.nome, vivo, esperadas.join(QLatin1Char(',')));
    }
    return dif;
}

QStringList DiferencasDeclaracao(const QString& banco, const DeclaracaoTabela& d, const QString& tabela) {
    return DiferencasTabela(banco, tabela.isEmpty() ? d.nomeAtual() : tabela, d.colunas, d.indices);
}
