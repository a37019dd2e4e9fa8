/*
 * Brings database tables to a declared structure: a missing table is created, and an existing one
 * gets its absent columns and indexes, its character sizes and its recno key through one ALTER.
 * Columns come from the shared Buffer, filled by DefineCampo and used up by CriaTabela, or
 * straight from the caller of CriaTabelaDeclarada; both paths read the present structure and then
 * choose between CriaNova and Altera. While a PassagemEstrutura object lives, structures come from
 * a cache for each database, and Mudou must mark a table before it is changed. Buffer and cache
 * are plain globals without a lock, so calls have to come from one thread at a time.
 */
#include "schema/MotorTabelas.h"

#include "core/Mensagem.h"
#include "core/RegistroLog.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <stdexcept>

namespace {

// The columns gathered for the next declaration, in the order of the DefineCampo calls.
std::vector<ColunaDeclarada> Buffer;

// Empties the buffer when the declaration ends, by return or by exception:
// a declaration must never inherit the columns of the one before it.
struct LimpaBufferAoSair {
    ~LimpaBufferAoSair() { Buffer.clear(); }
};

// Names and types are compared by exact equality further on, so both sides have to be brought to
// this form first.
QString Minusculo(const QString& s) { return s.trimmed().toLower(); }

bool TipoCaractere(const QString& tipo) { return tipo == u"varchar" || tipo == u"char"; }
bool TipoTextoLongo(const QString& tipo) {
    return tipo == u"tinytext" || tipo == u"text" || tipo == u"mediumtext" || tipo == u"longtext";
}
bool TipoBinarioLongo(const QString& tipo) {
    return tipo == u"tinyblob" || tipo == u"blob" || tipo == u"mediumblob" || tipo == u"longblob";
}
// A size declared for one of these types is left out of the SQL: "date(10)" is written as plain
// date, since the server would refuse the size.
bool SemTamanho(const QString& tipo) {
    return TipoTextoLongo(tipo) || TipoBinarioLongo(tipo) || tipo == u"date" || tipo == u"datetime"
           || tipo == u"time" || tipo == u"timestamp";
}

// Column names are quoted: a declaration may use a word the server reserves.
QString Nome(const QString& coluna) { return QLatin1Char('`') + coluna + QLatin1Char('`'); }

// "nome tipo(tamanho)" of a declared column.
QString DefinicaoColuna(const ColunaDeclarada& c) {
    // The declared type and size of recno are ignored. The same statement must also give it a key,
    // because MySQL refuses an auto-increment column that has none.
    if (c.nome == u"recno") return QStringLiteral("recno int NOT NULL AUTO_INCREMENT");
    QString d = Nome(c.nome) + QLatin1Char(' ') + c.tipo;
    if (!c.tamanho.isEmpty() && !SemTamanho(c.tipo)) d += QLatin1Char('(') + c.tamanho + QLatin1Char(')');
    return d;
}

// Copies the whole result as text, so the query is finished before the caller runs its next
// statement. An empty list can mean no rows or a refused query; callers that must tell these apart
// pass ok.
QList<QStringList> LeLinhas(Conexao& conexao, const QString& sql, bool* ok = nullptr) {
    QList<QStringList> linhas;
    Consulta q(&conexao);
    q.setSql(sql);
    const bool aberto = q.abre();
    if (ok) *ok = aberto;
    if (!aberto) return linhas;
    const int n = q.quantidadeCampos();
    for (q.primeiro(); !q.eof(); q.proximo()) {
        QStringList l;
        l.reserve(n);
        for (int i = 0; i < n; ++i) l << q.campo(i).comoTexto();
        linhas << l;
    }
    return linhas;
}

// The match is on the first two letters alone, so any table whose name begins with "lg" is kept
// out of the entries written through Registra.
bool TabelaDeLog(const QString& tabela) { return tabela.startsWith(u"lg"); }

void Registra(const QString& tabela, const QString& operacao, const QString& detalhe) {
    if (!TabelaDeLog(tabela)) RegistraLog(operacao, detalhe);
}

struct ColunaExistente {
    QString nome;      // lower case
    QString tipo;      // data_type, lower case
    int tamanho = 0;   // character_maximum_length; 0 for the others
    QString chave;     // column_key
    bool autoIncremento = false;
};

// What the server says about one table. existe false means a missing table only while leu is true;
// with leu false nothing is known and nothing may be created.
struct Estrutura {
    bool existe = false;
    bool leu = true;  // false: the server did not answer the look-up
    QString motor;
    std::vector<ColunaExistente> colunas;
    // Holds indexes and not pointers, so it stays right while colunas grows and when the structure
    // is copied.
    QHash<QString, int> posicao;  // name → index in colunas
    bool temPrimaria = false;
    // The name must be in lower case. The pointer is good only as long as this structure lives and
    // its column list is not changed.
    const ColunaExistente* coluna(const QString& nome) const {
        auto it = posicao.find(nome);
        return it == posicao.end() ? nullptr : &colunas[size_t(*it)];
    }
};

// Reads one table from the server, past the cache. The given name must already be in lower case,
// like the names it is compared with later.
Estrutura LeEstruturaDireto(Conexao& conexao, const QString& tabela) {
    Estrutura e;
    bool ok = false;
    // The server narrows an information_schema table to one table only for
    // constants in that table's own WHERE; joined to another, the column
    // list would open every table of every database on each call.  A table
    // always has columns, so no column row means no table.
    const QString esquema = EsquemaSql(conexao);
    const QString nome = CitaTextoSql(tabela);
    const auto linhas = LeLinhas(conexao,
        QStringLiteral("select (select t.engine from information_schema.tables t"
                       " where t.table_schema=%1 and t.table_name=%2), c.column_name, c.data_type,"
                       " c.character_maximum_length, c.column_key, c.extra from information_schema.columns c"
                       " where c.table_schema=%1 and c.table_name=%2"
                       " order by c.ordinal_position").arg(esquema, nome), &ok);
    e.leu = ok;
    if (linhas.isEmpty()) return e;
    e.existe = true;
    // The engine comes from a subselect and is repeated on every row, so the first row is enough.
    e.motor = linhas.first().value(0);
    for (const auto& l : linhas) {
        if (l.value(1).isEmpty()) continue;
        ColunaExistente c;
        c.nome = l.value(1).toLower();
        c.tipo = l.value(2).toLower();
        // A longtext reports 4294967295, which does not fit an int and becomes 0; this does no
        // harm because sizes are used for char and varchar alone.
        c.tamanho = l.value(3).toInt();
        c.chave = l.value(4);
        c.autoIncremento = l.value(5).contains(QLatin1String("auto_increment"), Qt::CaseInsensitive);
        if (c.chave == u"PRI") e.temPrimaria = true;
        e.posicao.insert(c.nome, int(e.colunas.size()));
        e.colunas.push_back(c);
    }
    return e;
}

QSet<QString> IndicesDireto(Conexao& conexao, const QString& tabela) {
    QSet<QString> nomes;
    for (const auto& l : LeLinhas(conexao,
             QStringLiteral("select distinct index_name from information_schema.statistics"
                            " where table_schema=") + EsquemaSql(conexao) + QStringLiteral(" and table_name=%1")
                 .arg(CitaTextoSql(tabela))))
        nomes.insert(l.value(0).toLower());
    return nomes;
}


// During a pass the structure of each database is read once, in three queries,
// instead of two queries a table; a table the engine changes is read again
// on its own.
struct CacheBanco {
    // Keyed by lower-case table name. A name in mudadas overrides its entries in the other two,
    // which stay as they were first read until the pass ends.
    QHash<QString, Estrutura> tabelas;
    QHash<QString, QSet<QString>> indices;
    QSet<QString> mudadas;
};
// A count and not a flag, so that a pass opened inside another keeps sharing the cache until the
// outer one ends.
int PassagensAtivas = 0;
QHash<QString, CacheBanco> Cache;

// Built from host, port and database, as in "localhost|3306|dados", so that two connections to one
// database share an entry and a change made through one is seen through the other.
QString ChaveBanco(const Conexao& c) { return c.host() + QLatin1Char('|') + QString::number(c.porta()) + QLatin1Char('|') + c.banco().toLower(); }

// Loads the database at its first use within a pass. Null means no cache: no pass is active, the
// connection names no database or a structure read failed; callers then ask the server for the
// single table. The pointer should be used at once, since loading another database may move the
// entries.
CacheBanco* CacheDe(Conexao& conexao) {
    if (PassagensAtivas == 0 || conexao.banco().isEmpty()) return nullptr;
    const QString chave = ChaveBanco(conexao);
    auto it = Cache.find(chave);
    if (it != Cache.end()) return &*it;
    CacheBanco cb;
    // Tables and columns are read apart and matched here: joining the two
    // information_schema views makes the server rebuild the column list for
    // each table, a second for some hundred tables against a few hundredths.
    bool ok = false;
    const auto tabelas = LeLinhas(conexao, QStringLiteral("select table_name, engine from information_schema.tables"
                                                          " where table_schema=") + EsquemaSql(conexao), &ok);
    // Nothing is stored after a failed read, so the next call tries again and does not work from
    // half a picture.
    if (!ok) return nullptr;
    for (const auto& l : tabelas) {
        Estrutura& e = cb.tabelas[l.value(0).toLower()];
        e.existe = true;
        e.motor = l.value(1);
    }
    const auto linhas = LeLinhas(conexao,
        QStringLiteral("select table_name, column_name, data_type, character_maximum_length, column_key, extra"
                       " from information_schema.columns where table_schema=") + EsquemaSql(conexao)
            + QStringLiteral(" order by table_name, ordinal_position"), &ok);
    if (!ok) return nullptr;
    for (const auto& l : linhas) {
        auto it = cb.tabelas.find(l.value(0).toLower());
        if (it == cb.tabelas.end()) continue;  // made between the two reads: read on its own later
        // Rows arrive in ordinal order within each table, so colunas keeps the order of the table
        // itself.
        Estrutura& e = *it;
        ColunaExistente c;
        c.nome = l.value(1).toLower();
        c.tipo = l.value(2).toLower();
        c.tamanho = l.value(3).toInt();
        c.chave = l.value(4);
        c.autoIncremento = l.value(5).contains(QLatin1String("auto_increment"), Qt::CaseInsensitive);
        if (c.chave == u"PRI") e.temPrimaria = true;
        e.posicao.insert(c.nome, int(e.colunas.size()));
        e.colunas.push_back(c);
    }
    for (const auto& l : LeLinhas(conexao, QStringLiteral("select distinct table_name, index_name from information_schema.statistics"
                                                          " where table_schema=") + EsquemaSql(conexao)))
        cb.indices[l.value(0).toLower()].insert(l.value(1).toLower());
    return &*Cache.insert(chave, cb);
}

// A table the cache does not know comes back with existe false and leu true. That can be out of
// date when something else made the table during the pass, which is why CriaTabelaDeclarada probes
// before it creates.
Estrutura LeEstrutura(Conexao& conexao, const QString& tabela) {
    CacheBanco* cb = CacheDe(conexao);
    if (!cb || cb->mudadas.contains(tabela)) return LeEstruturaDireto(conexao, tabela);
    return cb->tabelas.value(tabela);
}

// Follows the same rule as LeEstrutura: cached names for an untouched table, a fresh read for a
// changed one.
QSet<QString> IndicesExistentes(Conexao& conexao, const QString& tabela) {
    CacheBanco* cb = CacheDe(conexao);
    if (!cb || cb->mudadas.contains(tabela)) return IndicesDireto(conexao, tabela);
    return cb->indices.value(tabela);
}

// The engine changed the table: read it from the server from now on.
void Mudou(Conexao& conexao, const QString& tabela) {
    // Outside a pass the cache is empty and there is nothing to mark.
    auto it = Cache.find(ChaveBanco(conexao));
    if (it != Cache.end()) it->mudadas.insert(tabela);
}

// Bytes one column takes in an index key under utf8mb4.
int BytesNoIndice(const QString& tipo, int tamanho) {
    // utf8mb4 takes up to four bytes a character, so varchar(100) counts 400.
    if (TipoCaractere(tipo)) return tamanho * 4;
    if (tipo == u"tinyint") return 1;
    if (tipo == u"smallint") return 2;
    if (tipo == u"int" || tipo == u"integer" || tipo == u"date" || tipo == u"time") return 4;
    // Any other type counts eight bytes, and so does a column whose type the caller could not
    // supply.
    return 8;
}

struct TipoColuna {
    QString tipo;
    int tamanho = 0;
};

// The column list of an index, each character column cut to a prefix when
// the whole key would pass the engine's limit; long text and blob columns
// always need a prefix.
QString ColunasDoIndice(const QString& colunas, const QHash<QString, TipoColuna>& tipos, int limiteBytes) {
    // prefixoDado is the prefix length written in the declaration, empty when there was none.
    struct Parte { QString nome; QString prefixoDado; TipoColuna tipo; };
    std::vector<Parte> partes;
    // Recognises a column with its own prefix, such as "nome(50)"; anything else is taken whole as
    // a column name.
    static const QRegularExpression comPrefixo(QStringLiteral("^(\\w+)\\s*\\((\\d+)\\)$"));
    for (const QString& bruto : colunas.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        Parte p;
        const QString c = Minusculo(bruto);
        const auto m = comPrefixo.match(c);
        p.nome = m.hasMatch() ? m.captured(1) : c;
        if (m.hasMatch()) p.prefixoDado = m.captured(2);
        p.tipo = tipos.value(p.nome);
        partes.push_back(p);
    }
    // The key is split into bytes that cannot shrink and characters that can be cut to a prefix.
    int fixos = 0, caracteres = 0, nVariaveis = 0;
    for (const auto& p : partes) {
        if (!p.prefixoDado.isEmpty()) { caracteres += p.prefixoDado.toInt(); ++nVariaveis; continue; }
        // A long text or blob without a prefix counts as 1048576 characters, far over either
        // limit, so the key never fits and the column is sure to receive the prefix it needs.
        if (TipoCaractere(p.tipo.tipo)) { caracteres += p.tipo.tamanho; ++nVariaveis; }
        else if (TipoTextoLongo(p.tipo.tipo) || TipoBinarioLongo(p.tipo.tipo)) { caracteres += 1 << 20; ++nVariaveis; }
        else fixos += BytesNoIndice(p.tipo.tipo, p.tipo.tamanho);
    }
    // With a limit of 1000 bytes, varchar(255) and varchar(100) need 355 * 4 = 1420 and do not
    // fit. Each may then use 1000 / 4 / 2 = 125 characters.
    const bool cabe = fixos + caracteres * 4 <= limiteBytes;
    // At least one character is kept, since a prefix of zero is not valid SQL.
    const int porColuna = nVariaveis ? std::max(1, (limiteBytes - fixos) / 4 / nVariaveis) : 0;
    QStringList saida;
    for (const auto& p : partes) {
        QString s = Nome(p.nome);
        const bool variavel = !p.prefixoDado.isEmpty() || TipoCaractere(p.tipo.tipo)
                              || TipoTextoLongo(p.tipo.tipo) || TipoBinarioLongo(p.tipo.tipo);
        if (variavel && !cabe) {
            // Each column takes the smaller of its own length and its share: in the example above
            // 125 and 100, which makes 900 bytes. A text column beside an int under 3072 gets
            // (3072 - 4) / 4 = 767.
            const int tamanho = !p.prefixoDado.isEmpty() ? p.prefixoDado.toInt()
                                : TipoCaractere(p.tipo.tipo) ? p.tipo.tamanho : porColuna;
            s += QStringLiteral("(%1)").arg(std::min(tamanho, porColuna));
        } else if (!p.prefixoDado.isEmpty()) {
            // The key fits, so a declared prefix stays as written and character columns go in
            // whole.
            s += QLatin1Char('(') + p.prefixoDado + QLatin1Char(')');
        }
        saida << s;
    }
    return saida.join(QStringLiteral(", "));
}

int LimiteIndice(const QString& motor) {
    // MyISAM allows 1000 bytes in a key and InnoDB 3072 with its dynamic row format. An unknown
    // engine gets the larger figure.
    return motor.compare(QLatin1String("MyISAM"), Qt::CaseInsensitive) == 0 ? 1000 : 3072;
}

// The clause that adds an index ("ADD PRIMARY KEY (...)" / "ADD INDEX n (...)").
QString ClausulaIndice(const IndiceDeclarado& i, const QHash<QString, TipoColuna>& tipos, int limite) {
    // For a primary key the two fields trade roles: colunas holds the word "primary" and nome
    // holds the key's columns, so nome "recno" gives ADD PRIMARY KEY (`recno`).
    if (Minusculo(i.colunas) == u"primary")
        return QStringLiteral("ADD PRIMARY KEY (%1)").arg(ColunasDoIndice(i.nome, tipos, limite));
    return QStringLiteral("ADD %1 %2 (%3)")
        .arg(i.unico ? QStringLiteral("UNIQUE INDEX") : QStringLiteral("INDEX"), Nome(Minusculo(i.nome)),
             ColunasDoIndice(i.colunas, tipos, limite));
}

// The repair step of a unique index about to be added to a table that has
// rows: the groups of rows that repeat the index's values are written to the
// activity log and left as they are.  True when there is none (the index may
// be added); false when some remain or they could not be counted.
bool SemDuplicadosParaIndiceUnico(Conexao& conexao, const QString& tabela, const IndiceDeclarado& i,
                                  const QHash<QString, TipoColuna>& existentes) {
    // colunas serves both as the select list and as the grouping; naoNulas holds the matching
    // conditions.
    QStringList colunas, naoNulas;
    for (const QString& bruto : i.colunas.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString c = Minusculo(bruto.trimmed()).section(QLatin1Char('('), 0, 0).trimmed();
        // The name is placed in the query text, so one that is not a plain identifier ends the
        // check and the index is not added.
        if (!IdentificadorSqlValido(c)) return false;
        // A column the same change adds is null in every row: nothing repeats.
        if (!existentes.contains(c)) return true;
        colunas << Nome(c);
        // A unique index accepts repeated nulls, so a row with a null in one of its columns cannot
        // collide and is left out of the count.
        naoNulas << Nome(c) + QStringLiteral(" is not null");
    }
    if (colunas.isEmpty()) return false;
    bool ok = false;
    // The limit bounds the log entry; a single group is already enough to hold the index back.
    const auto grupos = LeLinhas(conexao,
                                 QStringLiteral("select %1, count(*) from %2 where %3 group by %1 having count(*)>1 limit 500")
                                     .arg(colunas.join(QLatin1Char(',')), tabela, naoNulas.join(QStringLiteral(" and "))),
                                 &ok);
    if (!ok) return false;
    if (grupos.isEmpty()) return true;
    QStringList linhas;
    for (const auto& g : grupos) {
        QStringList valores;
        for (int k = 0; k < colunas.size(); ++k) valores << colunas[k] + QStringLiteral("=[") + g.value(k) + u']';
        // The count is the value after the index's columns. Three rows with code 7 are written as
        // "`codigo`=[7] x3".
        linhas << valores.join(QLatin1Char(' ')) + QStringLiteral(" x") + g.value(colunas.size());
    }
    Registra(tabela, QStringLiteral("Indice Unico Duplicados"),
             QStringLiteral("Índice único ") + Minusculo(i.nome) + QStringLiteral(" de ") + tabela +
                 QStringLiteral(" não criado, registros repetidos:\n") + linhas.join(QLatin1Char('\n')));
    return false;
}

// The shared database answers to the word "rede" and also to the name held in BaseRede.
bool EhTipoRede(const QString& tipo) { return tipo == u"rede" || tipo == Minusculo(BaseRede); }

// Text for the messages; no file is opened by it.
QString Caminho(const Conexao& c, const QString& tabela) {
    return c.host() + QStringLiteral("/mysql/data/") + c.banco() + QLatin1Char('/') + tabela + QStringLiteral(".frm");
}

// A table that could not be created in one statement: made with its key
// alone and given its columns one by one, so that one bad declaration does
// not cost the others.
bool CriaColunaAColuna(Conexao& conexao, const QString& tabela, const std::vector<ColunaDeclarada>& colunas) {
    // MySQL cannot create a table without columns, so recno comes first even when the declaration
    // does not name it.
    const QString cria = QStringLiteral("create table %1 (recno int NOT NULL AUTO_INCREMENT, PRIMARY KEY (recno)) ENGINE=%2")
                             .arg(tabela, QLatin1String(MotorArmazenamento));
    if (!conexao.executa(cria)) {
        Registra(tabela, QStringLiteral("Criação Sql"),
                 QStringLiteral("Tentativa 2\n") + cria + QLatin1Char('\n') + conexao.erro().mensagem);
        Mensagem(QStringLiteral("1 - Não foi Possível Criar ") + Caminho(conexao, tabela) + QLatin1Char('\n')
                     + conexao.erro().mensagem + QStringLiteral("\n. Verifique."),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0, 20);
        return false;
    }
    for (const auto& c : colunas) {
        // Already made together with the table.
        if (c.nome == u"recno") continue;
        const QString sql = QStringLiteral("alter table %1 ADD ( %2 )").arg(tabela, DefinicaoColuna(c));
        if (!conexao.executa(sql)) {
            Registra(tabela, QStringLiteral("Criação Sql"), sql + QLatin1Char('\n') + conexao.erro().mensagem);
            Mensagem(QStringLiteral("3 - Não foi Possível Criar ") + Caminho(conexao, tabela) + QLatin1Char('\n')
                         + conexao.erro().mensagem + QStringLiteral("\n. Verifique."),
                     QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0, 20);
            return false;
        }
    }
    return true;
}

bool CriaNova(Conexao& conexao, const QString& tabela, const std::vector<ColunaDeclarada>& colunas,
              const std::vector<IndiceDeclarado>& indices) {
    // Columns and indexes go into one CREATE; tipos gives the index clauses the declared sizes, as
    // there is no table to read them from yet.
    QStringList partes;
    QHash<QString, TipoColuna> tipos;
    bool temRecno = false;
    for (const auto& c : colunas) {
        // Only the first recno counts; a second would define the auto-increment column twice.
        if (c.nome == u"recno") { if (temRecno) continue; temRecno = true; }
        partes << DefinicaoColuna(c);
        tipos.insert(c.nome, {c.tipo, c.tamanho.toInt()});
    }
    if (temRecno) partes << QStringLiteral("PRIMARY KEY (recno)");
    for (const auto& i : indices) {
        QString clausula = ClausulaIndice(i, tipos, 3072);
        if (clausula.startsWith(u"ADD PRIMARY KEY")) continue;  // recno holds it
        // Turns the ALTER clause into its CREATE form: "ADD UNIQUE INDEX `x` (`codigo`)" becomes
        // "UNIQUE KEY `x` (`codigo`)". The replacement is case-sensitive and names are in lower
        // case, so it cannot touch a name.
        partes << clausula.mid(4).replace(QStringLiteral("INDEX "), QStringLiteral("KEY "));
    }
    const QString sql = QStringLiteral("create table %1 (%2) ENGINE=%3")
                            .arg(tabela, partes.join(QStringLiteral(", ")), QLatin1String(MotorArmazenamento));
    if (conexao.executa(sql)) return true;
    Registra(tabela, QStringLiteral("Criação Sql"),
             QStringLiteral("Tentativa 1\n") + sql + QLatin1Char('\n') + conexao.erro().mensagem);
    if (!CriaColunaAColuna(conexao, tabela, colunas)) return false;
    bool ok = true;
    // "temporary" is not one of the fixed types of ConexaoDoTipo, which makes CriaIndice fall back
    // to the connection passed here. The call stands before "&& ok" so that each index is tried
    // even after one has failed.
    for (const auto& i : indices)
        ok = CriaIndice(QStringLiteral("temporary"), tabela, i.nome, &conexao, i.colunas) && ok;
    return ok;
}

// Brings an existing table up to its declaration with one ALTER.
bool Altera(Conexao& conexao, const QString& tabela, const Estrutura& e,
            const std::vector<ColunaDeclarada>& colunas, const std::vector<IndiceDeclarado>& indices) {
    // Clauses are gathered here and sent together, so their order in the list is the order in the
    // ALTER.
    QStringList partes;
    QHash<QString, TipoColuna> tipos;
    for (const auto& c : e.colunas) tipos.insert(c.nome, {c.tipo, c.tamanho});
    // A copy from before the declared columns are mixed in. The duplicate check needs to know
    // which columns already hold data, while the index clauses need the sizes that will hold after
    // the ALTER.
    const QHash<QString, TipoColuna> existentesAntes = tipos;
    QSet<QString> declaradas;
    // Set once this change deals with recno's key, so that a declared primary key is not added a
    // second time.
    bool recnoRefeito = false;

    for (const auto& c : colunas) {
        // When a name is declared twice, the first declaration wins.
        if (declaradas.contains(c.nome)) continue;
        declaradas.insert(c.nome);
        const ColunaExistente* x = e.coluna(c.nome);
        if (!x) {
            if (c.nome == u"recno") {
                // A table has one primary key at most, so the old one must go before recno can
                // take its place.
                if (e.temPrimaria) partes << QStringLiteral("DROP PRIMARY KEY");
                partes << QStringLiteral("ADD COLUMN recno int NOT NULL AUTO_INCREMENT FIRST")
                       << QStringLiteral("ADD PRIMARY KEY (recno)");
                recnoRefeito = true;
            } else {
                partes << QStringLiteral("ADD COLUMN ") + DefinicaoColuna(c);
            }
            tipos.insert(c.nome, {c.tipo, c.tamanho.toInt()});
            continue;
        }
        // An existing recno is not compared by type; its repair comes further down.
        if (c.nome == u"recno") continue;
        if (TipoCaractere(c.tipo) && TipoCaractere(x->tipo) && !c.tamanho.isEmpty()
            && c.tamanho.toInt() != x->tamanho) {
            // A difference in either direction leads here: a stored varchar(30) declared as
            // varchar(50) is widened, and a declared varchar(20) is applied as well. A char
            // declared as varchar of the same size is left alone.
            Registra(tabela, QStringLiteral("Reestruturação de Tamanho"),
                     QStringLiteral("Restruturação de tamanho Campo [") + c.nome + QStringLiteral("]\n[Arquivo ")
                         + conexao.banco() + QLatin1Char('/') + tabela + QStringLiteral("]"));
            partes << QStringLiteral("MODIFY COLUMN ") + DefinicaoColuna(c);
            tipos.insert(c.nome, {c.tipo, c.tamanho.toInt()});
        } else if (TipoTextoLongo(x->tipo) && (TipoBinarioLongo(c.tipo) || c.tipo == u"text")
                   && c.tipo != x->tipo) {
            // A long text column is converted only to text or to a blob type. A stored text
            // declared as mediumtext stays text, and differences between other types are not acted
            // on.
            partes << QStringLiteral("MODIFY COLUMN ") + DefinicaoColuna(c);
        }
    }

    // With this setting each column absent from the declaration is dropped together with its data,
    // so the declaration must then name the whole table.
    if (FormProceda && FormProceda->LimparFields == u"S") {
        for (const auto& x : e.colunas) {
            if (declaradas.contains(x.nome)) continue;
            Registra(tabela, QStringLiteral("Reestruturação Exclusão"),
                     QStringLiteral("Restruturação Exclusão Campo [") + x.nome + QStringLiteral("]\n[Arquivo ")
                         + conexao.banco() + QLatin1Char('/') + tabela + QStringLiteral("]"));
            partes << QStringLiteral("DROP COLUMN ") + Nome(x.nome);
        }
    }

    // A recno that is not the auto-increment key (a table copied with
    // create ... select, or made by hand) is repaired; rows with 0, null or
    // repeated numbers get new ones.
    const ColunaExistente* recno = e.coluna(QStringLiteral("recno"));
    if (recno && !recno->autoIncremento && declaradas.contains(QStringLiteral("recno"))) {
        const auto l = LeLinhas(conexao,
            QStringLiteral("select count(*), count(distinct recno), coalesce(sum(recno is null or recno=0),0) from %1").arg(tabela));
        // The three figures are all rows, distinct numbers, and rows with null or 0. Numbers 1, 2,
        // 2, 3 and null give 5, 3 and 1, so they must be renewed; a count that could not be read
        // is treated the same way.
        const bool ruim = l.isEmpty() || l[0].value(0) != l[0].value(1) || l[0].value(2).toLongLong() > 0;
        if (ruim) {
            // Making the column again lets the server number the rows afresh, so the old numbers
            // are lost.
            partes << QStringLiteral("DROP COLUMN recno") << QStringLiteral("ADD COLUMN recno int NOT NULL AUTO_INCREMENT FIRST");
            // Needed only when the key lies on other columns: if recno is the key, dropping the
            // column takes the key with it.
            if (e.temPrimaria && recno->chave != u"PRI") partes << QStringLiteral("DROP PRIMARY KEY");
            partes << QStringLiteral("ADD PRIMARY KEY (recno)");
        } else {
            // The numbers are sound, so they are kept and only the attribute and, where absent,
            // the key are added.
            partes << QStringLiteral("MODIFY COLUMN recno int NOT NULL AUTO_INCREMENT");
            if (recno->chave != u"PRI") {
                if (e.temPrimaria) partes << QStringLiteral("DROP PRIMARY KEY");
                partes << QStringLiteral("ADD PRIMARY KEY (recno)");
            }
        }
        Registra(tabela, QStringLiteral("Reestruturação auto incremento"),
                 QStringLiteral("Restruturação de Campo [recno]\n[Arquivo ") + tabela + QStringLiteral("]"));
        recnoRefeito = true;
    }

    if (!indices.empty()) {
        const QSet<QString> existentes = IndicesExistentes(conexao, tabela);
        const int limite = LimiteIndice(e.motor);
        for (const auto& i : indices) {
            const bool primaria = Minusculo(i.colunas) == u"primary";
            // Ordinary indexes are matched by name alone. One that exists under the same name with
            // other columns is left as it is.
            if (primaria ? (e.temPrimaria || recnoRefeito) : existentes.contains(Minusculo(i.nome))) continue;
            // Only this index is left out; the rest of the change goes on, and the next
            // declaration checks the rows again.
            if (i.unico && !SemDuplicadosParaIndiceUnico(conexao, tabela, i, existentesAntes)) continue;
            partes << ClausulaIndice(i, tipos, limite);
        }
    }

    // A table that already matches its declaration costs no ALTER.
    if (partes.isEmpty()) return true;
    // Marked before the statement runs, because even when the whole ALTER is refused some of its
    // pieces may still be applied below.
    Mudou(conexao, tabela);
    const QString sql = QStringLiteral("alter table %1 ").arg(tabela) + partes.join(QStringLiteral(", "));
    if (conexao.executa(sql)) return true;

    // The whole change was refused: apply it piece by piece so that what can
    // be done is done, and tell which piece failed.
    bool ok = true;
    // A refused piece makes the result false but does not stop the ones after it.
    for (const QString& p : partes) {
        const QString um = QStringLiteral("alter table %1 ").arg(tabela) + p;
        if (conexao.executa(um)) continue;
        ok = false;
        Mensagem(QStringLiteral("2 - Não foi Possível Alterar a Estrutura do arquivo ") + tabela
                     + QStringLiteral(".frm \n") + conexao.erro().mensagem + QStringLiteral("\nVerifique."),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0, 0, 0, nullptr, true);
        Registra(tabela, QStringLiteral("Criação Sql"), QStringLiteral("2 -") + um + QLatin1Char('\n') + conexao.erro().mensagem);
    }
    return ok;
}

} // namespace

// Opens a pass for as long as the object lives; passes may be nested.
PassagemEstrutura::PassagemEstrutura() { ++PassagensAtivas; }
PassagemEstrutura::~PassagemEstrutura() {
    // The end of the last pass discards what was read, so the next one starts from the server's
    // present state.
    if (--PassagensAtivas == 0) Cache.clear();
}

// Gives an SQL expression ready to be joined into a query: the quoted name in lower case or, when
// the connection names no database, the call database(), which must stay unquoted.
QString EsquemaSql(const Conexao& conexao) {
    return conexao.banco().isEmpty() ? QStringLiteral("database()") : CitaTextoSql(conexao.banco().toLower());
}

// Reads a declaration written as text: "codigo varchar(20), valor double(16, 4)" gives codigo,
// varchar, "20" and valor, double, "16,4".
std::vector<ColunaDeclarada> Colunas(const QString& texto) {
    std::vector<ColunaDeclarada> saida;
    // A name, a type and at most one size of one or two numbers. Extra words such as "not null" do
    // not match.
    static const QRegularExpression item(QStringLiteral("^(\\w+)\\s+(\\w+)\\s*(?:\\(\\s*([0-9]+(?:\\s*,\\s*[0-9]+)?)\\s*\\))?$"));
    QString limpo = texto;
    limpo.remove(QLatin1Char('`'));
    // split on commas outside parentheses ("double(16,4)")
    QString atual;
    int nivel = 0;
    auto fecha = [&] {
        const QString t = atual.trimmed();
        atual.clear();
        // Empty pieces are passed over, so a comma at the end of the text does no harm.
        if (t.isEmpty()) return;
        const auto m = item.match(t);
        // An item that cannot be read stops the whole declaration by exception, so no table is
        // built from part of it.
        if (!m.hasMatch()) throw std::invalid_argument("bad column declaration: " + t.toStdString());
        QString tamanho = m.captured(3);
        tamanho.remove(QLatin1Char(' '));
        saida.push_back({m.captured(1).toLower(), m.captured(2).toLower(), tamanho});
    };
    for (QChar ch : limpo) {
        if (ch == u'(') ++nivel;
        if (ch == u')') --nivel;
        // Inside "(16,4)" the level is 1, so that comma stays in the item.
        if (ch == u',' && nivel == 0) { fecha(); continue; }
        atual += ch;
    }
    // The last item has no comma after it and is closed here.
    fecha();
    return saida;
}

// A reset of exactly "S" drops what was gathered before, which suits the first column of a table;
// any other value adds to the list.
void DefineCampo(const QString& nome, const QString& tipo, const QString& tamanho, const QString& reset) {
    if (reset == u"S") Buffer.clear();
    Buffer.push_back({Minusculo(nome), Minusculo(tipo), tamanho.trimmed()});
}

void LimpaCampos() { Buffer.clear(); }

// A reference to the live buffer: it changes with the next DefineCampo and is empty after a
// declaration, so copy it to keep it.
const std::vector<ColunaDeclarada>& CamposDefinidos() { return Buffer; }

// The connections belong to FormProceda and must not be deleted by the caller. Null for an unknown
// type is an expected answer, on which CriaIndice relies.
Conexao* ConexaoDoTipo(const QString& tipoDado) {
    if (!FormProceda) return nullptr;
    const QString tipo = Minusculo(tipoDado);
    if (EhTipoRede(tipo)) return &FormProceda->ZelvarRede;
    if (tipo == u"local") return &FormProceda->ZelvarLocal;
    if (tipo == u"tmp") return &FormProceda->Tmp;
    if (tipo == u"tmprede") return &FormProceda->TmpRede;
    return nullptr;
}

bool CriaTabela(const QString& tipo, const QString& tabela) {
    LimpaBufferAoSair limpa;
    // The list is copied so that nothing which touches Buffer while the table is being built can
    // change the columns in use.
    const std::vector<ColunaDeclarada> colunas = Buffer;
    return CriaTabelaDeclarada(tipo, tabela, colunas);
}

// An unknown type, an empty column list or a name that is not an identifier gives false before the
// server is contacted.
bool CriaTabelaDeclarada(const QString& tipo, const QString& tabelaDada,
                         const std::vector<ColunaDeclarada>& colunas,
                         const std::vector<IndiceDeclarado>& indices) {
    // Needed here too: a direct call with its own columns also discards whatever DefineCampo had
    // gathered.
    LimpaBufferAoSair limpa;
    const QString tabela = Minusculo(tabelaDada);
    Conexao* conexao = ConexaoDoTipo(tipo);
    if (!conexao || colunas.empty() || !IdentificadorSqlValido(tabela)) return false;
    if (!conexao->conecta()) {
        RegistraLog(QStringLiteral("Criação Sql"), tabela + QLatin1Char('\n') + conexao->erro().mensagem);
        return false;
    }
    const Estrutura e = LeEstrutura(*conexao, tabela);
    // An unanswered look-up must stop here, or an existing table would be treated as missing.
    if (!e.leu) {
        RegistraLog(QStringLiteral("Criação Sql"), tabela + QLatin1Char('\n') + conexao->erro().mensagem);
        return false;
    }
    if (!e.existe) {
        // The cache holds this table as absent, so later reads have to go to the server.
        Mudou(*conexao, tabela);
        // information_schema leaves out a table it cannot open at that moment
        // (another session's DDL): "already exists" means alter it instead.
        const QString sonda = QStringLiteral("select 1 from %1 limit 0").arg(tabela);
        // A probe that fails means the table is really not there. One that succeeds leads to a
        // direct read, past the cache, and to Altera.
        if (!conexao->executa(sonda)) return CriaNova(*conexao, tabela, colunas, indices);
        const Estrutura real = LeEstruturaDireto(*conexao, tabela);
        // The table answers but is still not listed, so its columns are unknown and no change can
        // be worked out.
        if (!real.existe) return false;
        return Altera(*conexao, tabela, real, colunas, indices);
    }
    return Altera(*conexao, tabela, e, colunas, indices);
}

// The connection comes from the type if it is known, else from the caller, else from FormProceda's
// zCriar. An index that is already there counts as success, so the call may be repeated.
bool CriaIndice(const QString& tipo, const QString& tabelaDada, const QString& nomeIndice, Conexao* conexaoDada,
                const QString& colunas) {
    const QString tabela = Minusculo(tabelaDada);
    Conexao* conexao = ConexaoDoTipo(tipo);
    if (!conexao) conexao = conexaoDada ? conexaoDada : (FormProceda ? &FormProceda->zCriar : nullptr);
    if (!conexao || !conexao->conecta()) return false;
    const Estrutura e = LeEstrutura(*conexao, tabela);
    if (!e.existe) return false;
    IndiceDeclarado i{nomeIndice, colunas};
    if (Minusculo(colunas) == u"primary") {
        if (e.temPrimaria) return true;
    } else if (IndicesExistentes(*conexao, tabela).contains(Minusculo(nomeIndice))) {
        return true;
    }
    QHash<QString, TipoColuna> tipos;
    for (const auto& c : e.colunas) tipos.insert(c.nome, {c.tipo, c.tamanho});
    const QString sql = QStringLiteral("alter table %1 ").arg(tabela) + ClausulaIndice(i, tipos, LimiteIndice(e.motor));
    Mudou(*conexao, tabela);
    // "Duplicate key name" means that the index appeared after the look-up, for example from
    // another workstation, and counts as done. Repeated values give "Duplicate entry", which does
    // not match and is reported as a failure.
    if (conexao->executa(sql) || conexao->erro().mensagem.contains(QLatin1String("Duplicate key"))) return true;
    Registra(tabela, QStringLiteral("Indexa Sql"),
             tabela + QLatin1Char(' ') + sql + QLatin1Char('\n') + conexao->erro().mensagem);
    return false;
}

// Asks the server each time and not the cache. False can also mean that there was no connection or
// that the query failed.
bool ExisteTabelaBanco(Conexao& conexao, const QString& tabela) {
    if (!conexao.conecta()) return false;
    return !LeLinhas(conexao, QStringLiteral("select 1 from information_schema.tables where table_schema=") + EsquemaSql(conexao) + QStringLiteral(""
                                             " and table_name=%1").arg(CitaTextoSql(Minusculo(tabela)))).isEmpty();
}

bool ExisteColuna(Conexao& conexao, const QString& tabela, const QString& coluna) {
    if (!conexao.conecta()) return false;
    // arg works on the last literal alone, so the schema text joined before it is never searched
    // for place markers.
    return !LeLinhas(conexao, QStringLiteral("select 1 from information_schema.columns where table_schema=") + EsquemaSql(conexao) + QStringLiteral(""
                                             " and table_name=%1 and column_name=%2")
                                  .arg(CitaTextoSql(Minusculo(tabela)), CitaTextoSql(Minusculo(coluna)))).isEmpty();
}

// Compares the start of the full type, such as "varchar(20)", without regard to case. A short
// prefix can match more than one type: "date" also fits "datetime".
bool CampoDoTipo(Conexao& conexao, const QString& tabela, const QString& coluna, const QString& prefixo) {
    if (!conexao.conecta()) return false;
    const auto l = LeLinhas(conexao, QStringLiteral("select column_type from information_schema.columns where table_schema=") + EsquemaSql(conexao) + QStringLiteral(""
                                                    " and table_name=%1 and column_name=%2")
                                         .arg(CitaTextoSql(Minusculo(tabela)), CitaTextoSql(Minusculo(coluna))));
    return !l.isEmpty() && l[0].value(0).startsWith(prefixo, Qt::CaseInsensitive);
}

// Each name has a blank on both sides, as in " recno , nome ", so a search for " nome " cannot hit
// "sobrenome". The text is empty when the table is missing or cannot be reached.
QString ColunasTabela(const QString& tabela, const QString& tipo) {
    Conexao* c = ConexaoDoTipo(tipo);
    if (!c || !c->conecta()) return QString();
    const Estrutura e = LeEstrutura(*c, Minusculo(tabela));
    QStringList nomes;
    for (const auto& x : e.colunas) nomes << QLatin1Char(' ') + x.nome + QLatin1Char(' ');
    return nomes.join(QLatin1Char(','));
}

// True only when the read succeeded and found nothing; a table that is missing, unreadable or
// without recno gives false, so it is never taken for an empty one.
bool TabelaSemLinhas(Conexao& conexao, const QString& tabela) {
    if (!conexao.conecta() || !IdentificadorSqlValido(tabela)) return false;
    bool ok = false;
    const auto l = LeLinhas(conexao, QStringLiteral("select recno from %1 limit 0,1").arg(tabela), &ok);
    return ok && l.isEmpty();
}
