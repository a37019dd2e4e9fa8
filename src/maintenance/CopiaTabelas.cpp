/*
 * Copies single tables of a MySQL or MariaDB database into SQL scripts and brings them back
 * without touching the live tables until everything is checked. A copy reads through one snapshot
 * transaction, or under a table lock for engines without transactions, and closes with a row count
 * and checksum. A restore prepares a side database, where the scripts are loaded, compares each
 * table with those figures, marks the database as checked, swaps the tables by one rename and then
 * drops the side databases. That order matters: the marker row in the side database is what the
 * resume step at start-up reads to decide whether an interrupted restore is finished or thrown
 * away.
 */
#include "maintenance/CopiaTabelas.h"

#include "core/Globais.h"
#include "core/Variaveis.h"
#include "platform/db/BloqueioNomeado.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Caminhos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <mysql.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// This table lives in the side database beside the restored ones and holds one row, whose `estado`
// goes from 'carregando' to 'conferida'. It is not part of the backup, so it has to be kept out of
// any list of tables to swap.
constexpr const char* TabelaMarcaRestauracao = "zz_restauracao_estado";

QString Crase(const QString& nome) { return u'`' + nome + u'`'; }

// Rows of a plain query on a link of our own: no retry, no repair, no
// message box (the backup decides what to say).
bool Linhas(Conexao& c, const QString& sql, QList<QList<QByteArray>>* linhas, QString* erro) {
    Consulta q(&c);
    q.setSql(sql);
    if (!q.abre()) {
        if (erro) *erro = q.erro().mensagem;
        return false;
    }
    // A null `linhas` asks only whether the query runs. A NULL cell becomes a null array, which
    // the checksum readers tell apart with isNull().
    if (linhas) {
        for (q.primeiro(); !q.eof(); q.proximo()) {
            QList<QByteArray> l;
            for (int i = 0; i < q.quantidadeCampos(); ++i)
                l << (q.campo(i).isNull() ? QByteArray() : q.campo(i).comoBytes());
            linhas->append(l);
        }
    }
    q.fecha();
    return true;
}

// First cell of the first row. An error, no row, a NULL and an empty value all come back as an
// empty string; only `erro`, when given, tells a failure from the rest.
QString Um(Conexao& c, const QString& sql, QString* erro = nullptr) {
    QList<QList<QByteArray>> l;
    if (!Linhas(c, sql, &l, erro) || l.isEmpty() || l.first().isEmpty()) return QString();
    return QString::fromUtf8(l.first().first());
}

// `erro` may be null and is written only on failure, so an earlier message survives a later
// success.
bool Executa(Conexao& c, const QString& sql, QString* erro) {
    if (c.executa(sql)) return true;
    if (erro) *erro = c.erro().mensagem;
    return false;
}

// What a value becomes in the script, by the column's type as the server
// names it.
enum class Forma { Numero, Binario, Texto };

// Expects the bare lower-case type name, "int" and not "int(11)", as `data_type` gives it. A type
// in neither list, such as a date or an enum, is written as quoted text.
Forma FormaDoTipo(const QString& tipo) {
    // "bit" counts as a number only because the SELECT in copia reads it with "+0"; its raw bytes
    // written unquoted would break the statement.
    static const QSet<QString> numeros{QStringLiteral("tinyint"), QStringLiteral("smallint"), QStringLiteral("mediumint"),
                                       QStringLiteral("int"), QStringLiteral("bigint"), QStringLiteral("decimal"),
                                       QStringLiteral("float"), QStringLiteral("double"), QStringLiteral("year"),
                                       QStringLiteral("bit")};
    static const QSet<QString> binarios{
        QStringLiteral("binary"), QStringLiteral("varbinary"), QStringLiteral("tinyblob"), QStringLiteral("blob"),
        QStringLiteral("mediumblob"), QStringLiteral("longblob"), QStringLiteral("geometry"), QStringLiteral("point"),
        QStringLiteral("linestring"), QStringLiteral("polygon"), QStringLiteral("multipoint"),
        QStringLiteral("multilinestring"), QStringLiteral("multipolygon"), QStringLiteral("geometrycollection")};
    if (numeros.contains(tipo)) return Forma::Numero;
    if (binarios.contains(tipo)) return Forma::Binario;
    return Forma::Texto;
}

// One column that goes into the script. Its place in the list is also its place in the SELECT, in
// the INSERT and in each fetched row.
struct ColunaCopia {
    QString nome;
    Forma forma = Forma::Texto;
    QString expressao;  // what the SELECT reads
    QString charset;    // of a text column; empty for dates and times
};

// Whether the bytes are UTF-8 as the server takes it: no overlong form, no
// surrogate, nothing above U+10FFFF.
bool Utf8Valido(const QByteArray& b) {
    // Read as unsigned: where plain char is signed, a byte such as 0xC3 would be negative and fail
    // every range test below.
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData());
    const qsizetype n = b.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        int resto;
        // Limits of the second byte alone, narrowed for four lead bytes. ED A0 80, the surrogate
        // U+D800, is refused because A0 is above 9F; E0 80 80, an overlong form, because 80 is
        // below A0. C0 and C1 can only start overlong forms, so they match no branch.
        unsigned char min = 0x80, max = 0xBF;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            resto = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            resto = 2;
            if (c == 0xE0) min = 0xA0;
            if (c == 0xED) max = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            resto = 3;
            if (c == 0xF0) min = 0x90;
            if (c == 0xF4) max = 0x8F;
        } else {
            return false;
        }
        // A sequence cut by the end of the value: for E2 82 alone, i=0, resto=2 and n=2, so the
        // third byte would lie past the data.
        if (i + resto >= n) return false;
        if (p[i + 1] < min || p[i + 1] > max) return false;
        for (int k = 2; k <= resto; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF) return false;
        i += resto + 1;
    }
    return true;
}

// The bytes between single quotes, escaped as the server's own escape
// routine does for an ASCII-compatible character set; nothing is decoded,
// so nothing is lost (a leading byte-order mark, a NUL).
QByteArray CitaBytes(const QByteArray& v) {
    QByteArray out;
    // Two quotes plus an eighth for escapes; a value that needs more only makes the array grow.
    out.reserve(v.size() + 2 + v.size() / 8);
    out += '\'';
    // Working byte by byte is enough because in UTF-8 no part of a multi-byte character equals a
    // quote or a backslash. TextoDoScript sends text of other character sets through hexadecimal
    // instead.
    for (const char c : v) {
        switch (c) {
        case '\0': out += "\\0"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\\': out += "\\\\"; break;
        case '\'': out += "\\'"; break;
        case '"': out += "\\\""; break;
        case '\x1a': out += "\\Z"; break;
        default: out += c;
        }
    }
    out += '\'';
    return out;
}

// A text value as the script must give it back byte for byte.  The script
// is read as utf8mb4: a UTF-8 column's valid value goes as it is, anything
// else (another character set, bytes that are not UTF-8) as its bytes in
// hexadecimal under the column's own character set.
QByteArray TextoDoScript(const QByteArray& v, const QString& charset) {
    // An empty value must take this way, since 0x without digits is not a literal. An empty
    // charset means a date or time, which is plain ASCII.
    if (charset.isEmpty() || v.isEmpty() || (charset.startsWith(QLatin1String("utf8")) && Utf8Valido(v)))
        return CitaBytes(v);
    // The introducer keeps the server from converting the bytes: an "é" held in a latin1 column is
    // the byte E9 and becomes _latin1 0xe9.
    return '_' + charset.toLatin1() + " 0x" + v.toHex();
}

// A file only its owner reads, written whole or removed.
class ArquivoPrivado {
public:
    // The old file is removed first because the permissions given to open apply only to a file it
    // creates; an existing one would keep its wider access.
    explicit ArquivoPrivado(const QString& caminho) : f_(caminho) {
        QFile::remove(caminho);
        ok_ = f_.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    bool ok() const { return ok_; }
    // The first failure sticks: later writes are skipped and fecha() reports it, so callers can
    // write many pieces and test once at the end.
    void escreve(const QByteArray& b) {
        if (ok_ && f_.write(b) != b.size()) ok_ = false;
    }
    // The flush comes before the close because a full disk may show only when the buffered bytes
    // reach the file.
    bool fecha() {
        if (ok_ && !f_.flush()) ok_ = false;
        f_.close();
        return ok_;
    }
    void descarta() {
        f_.close();
        f_.remove();
    }

private:
    QFile f_;
    bool ok_ = false;
};

const QByteArray CabecalhoScript =
    "/*!40101 SET @OLD_CHARACTER_SET_CLIENT=@@CHARACTER_SET_CLIENT */;\n"
    "/*!40101 SET NAMES utf8mb4 */;\n"
    "/*!40103 SET @OLD_TIME_ZONE=@@TIME_ZONE */;\n"
    "/*!40103 SET TIME_ZONE='+00:00' */;\n"
    "/*!40014 SET @OLD_UNIQUE_CHECKS=@@UNIQUE_CHECKS, UNIQUE_CHECKS=0 */;\n"
    "/*!40014 SET @OLD_FOREIGN_KEY_CHECKS=@@FOREIGN_KEY_CHECKS, FOREIGN_KEY_CHECKS=0 */;\n"
    "/*!40101 SET @OLD_SQL_MODE=@@SQL_MODE, SQL_MODE='NO_AUTO_VALUE_ON_ZERO' */;\n"
    "/*!100000 SET SESSION innodb_strict_mode=OFF */;\n\n";

const QByteArray RodapeScript =
    "/*!40101 SET SQL_MODE=@OLD_SQL_MODE */;\n"
    "/*!40014 SET FOREIGN_KEY_CHECKS=@OLD_FOREIGN_KEY_CHECKS */;\n"
    "/*!40014 SET UNIQUE_CHECKS=@OLD_UNIQUE_CHECKS */;\n"
    "/*!40103 SET TIME_ZONE=@OLD_TIME_ZONE */;\n"
    "/*!40101 SET CHARACTER_SET_CLIENT=@OLD_CHARACTER_SET_CLIENT */;\n\n";

// Statements of one INSERT are kept near the size the dump tool uses.
constexpr qsizetype TamanhoInsert = 1 << 20;

} // namespace

// True only when the path ends as a real directory, owned by the effective user, with mode 0700. A
// folder that already exists is accepted on the same terms.
bool CriaPastaPrivada(const QString& pasta) {
    if (pasta.isEmpty() || !QDir().mkpath(pasta)) return false;
    const QByteArray c = QFile::encodeName(pasta);
    struct stat st {};
    // lstat looks at the name itself, so a symbolic link is refused even when it leads to a
    // suitable directory.
    if (::lstat(c.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    // Only the permission bits count: a folder at 0755 differs from 0700 and is changed, and a
    // chmod that fails refuses the folder.
    return (st.st_mode & 0777) == 0700 || ::chmod(c.constData(), 0700) == 0;
}

// An empty result means there is no usable folder, either because the program folder is not set or
// because the private one could not be made; callers have to test for it.
QString PastaTrabalhoBackup() {
    if (PastaSistema.trimmed().isEmpty()) return QString();
    const QString pasta = CaminhoPrograma(QStringLiteral("\\tmp\\copia"));
    return CriaPastaPrivada(pasta) ? pasta : QString();
}

// ---- snapshot -------------------------------------------------------------------------------

InstantaneoBanco::InstantaneoBanco(const Conexao& origem)
    : instantaneo_(std::make_unique<Conexao>(QStringLiteral("BackupInstantaneo"))),
      trava_(std::make_unique<Conexao>(QStringLiteral("BackupTrava"))) {
    // Two links are needed because LOCK TABLES commits the open transaction of its own session and
    // would end the snapshot. Only the parameters are copied here; abre() connects.
    instantaneo_->copiaParametrosDe(origem);
    trava_->copiaParametrosDe(origem);
}

InstantaneoBanco::~InstantaneoBanco() {
    // Ends the snapshot's transaction, which only read. The server can then let go of the old row
    // versions it kept for it.
    if (instantaneo_->conectado()) (void)instantaneo_->executa(QStringLiteral("ROLLBACK"));
}

// Must succeed before any copia(). The session settings go first because the isolation level
// applies to transactions started later, and a consistent snapshot exists only under REPEATABLE
// READ.
bool InstantaneoBanco::abre() {
    for (Conexao* c : {instantaneo_.get(), trava_.get()}) {
        // TIMESTAMP columns are read and written in UTC, so that a change of
        // the clock (summer time) cannot shift them; a slow disk must not
        // make the server drop a long read.
        if (!c->conecta() ||
            !Executa(*c, QStringLiteral("SET SESSION time_zone='+00:00', net_write_timeout=3600"), &erro_) ||
            !Executa(*c, QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ"), &erro_)) {
            // Executa has already filled `erro_` when a statement failed; it is still empty here
            // when the connection itself did.
            if (erro_.isEmpty()) erro_ = c->erro().mensagem;
            return false;
        }
    }
    QList<QList<QByteArray>> l;
    if (!Linhas(*instantaneo_,
                QStringLiteral("select lower(table_name), ifnull(engine,'') from information_schema.tables "
                               "where table_schema=database() and table_type='BASE TABLE'"),
                &l, &erro_))
        return false;
    // Keys are lower-case table names, so transacional() and copia() must be given names in lower
    // case.
    for (const auto& r : l) motores_.insert(QString::fromUtf8(r.value(0)), QString::fromUtf8(r.value(1)));
    return Executa(*instantaneo_, QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT"), &erro_);
}

// A table missing from the list, for instance one created after abre(), yields an empty engine and
// is copied under a lock.
bool InstantaneoBanco::transacional(const QString& tabela) {
    return motores_.value(tabela).compare(QLatin1String("InnoDB"), Qt::CaseInsensitive) == 0;
}

// `erro` must not be null: every failure writes to it. Once the file has been started, a failure
// removes it, so a script left behind by this call is a finished one.
bool InstantaneoBanco::copia(const QString& tabela, const QString& arquivo, QString* erro) {
    const bool transacional = this->transacional(tabela);
    Conexao& c = transacional ? *instantaneo_ : *trava_;
    QString e;
    // Releases the lock on every way out of copia(). Each path frees the streamed result before
    // returning, which matters because the link takes no other statement while one is pending.
    struct Destrava {
        Conexao& c;
        bool ativa = false;
        ~Destrava() {
            if (ativa) (void)c.executa(QStringLiteral("UNLOCK TABLES"));
        }
    } destrava{c};
    if (!transacional) {
        // A READ lock lets others read but holds writers back until the copy ends, so the checksum
        // and the rows describe the same content.
        if (!Executa(c, QStringLiteral("LOCK TABLES ") + Crase(tabela) + QStringLiteral(" READ"), &e)) {
            *erro = e;
            return false;
        }
        destrava.ativa = true;
    }
    // Definition, columns and checksum are read on the link that later reads the rows, hence
    // inside the same snapshot or lock. The checksum taken here is what a restored table must
    // reproduce.
    QList<QList<QByteArray>> criacao, colunas, soma;
    if (!Linhas(c, QStringLiteral("SHOW CREATE TABLE ") + Crase(tabela), &criacao, &e) || criacao.isEmpty() ||
        !Linhas(c,
                QStringLiteral("select column_name, lower(data_type), extra, ifnull(character_set_name,'') "
                               "from information_schema.columns "
                               "where table_schema=database() and table_name=") +
                    CitaTextoSql(tabela) + QStringLiteral(" order by ordinal_position"),
                &colunas, &e) ||
        !Linhas(c, QStringLiteral("CHECKSUM TABLE ") + Crase(tabela), &soma, &e) || soma.isEmpty()) {
        *erro = e.isEmpty() ? QStringLiteral("tabela ilegível") : e;
        return false;
    }
    QList<ColunaCopia> cols;
    for (const auto& r : colunas) {
        // The server computes generated columns and takes no value for them in an INSERT, so they
        // are left out of both column lists; the CREATE TABLE text still defines them.
        const QString extra = QString::fromUtf8(r.value(2)).toLower();
        if (extra.contains(QLatin1String("generated")) || extra.contains(QLatin1String("virtual")) ||
            extra.contains(QLatin1String("persistent")) || extra.contains(QLatin1String("stored")))
            continue;
        ColunaCopia col;
        col.nome = QString::fromUtf8(r.value(0));
        const QString tipo = QString::fromUtf8(r.value(1));
        col.forma = FormaDoTipo(tipo);
        // A FLOAT printed as text keeps six digits; as a DOUBLE its exact
        // value.  A BIT column comes as raw bytes; as a number it loads back.
        // A text column comes as the bytes it holds, not converted to the
        // link's character set.
        if (col.forma == Forma::Texto) col.charset = QString::fromUtf8(r.value(3)).toLower();
        // A FLOAT holding 1234567 would print as 1234570, and a BIT holding b'101' becomes 5.
        // These expressions serve the SELECT only; the INSERT names the plain column.
        if (tipo == u"float") col.expressao = QStringLiteral("cast(%1 as double)").arg(Crase(col.nome));
        else if (tipo == u"bit") col.expressao = Crase(col.nome) + QStringLiteral("+0");
        else if (!col.charset.isEmpty()) col.expressao = QStringLiteral("cast(%1 as binary)").arg(Crase(col.nome));
        else col.expressao = Crase(col.nome);
        cols << col;
    }
    if (cols.isEmpty()) {
        *erro = QStringLiteral("tabela sem colunas");
        return false;
    }

    // Up to this point a failure leaves an existing file of that name alone; from here on it is
    // gone.
    ArquivoPrivado f(arquivo);
    if (!f.ok()) {
        *erro = QStringLiteral("não foi possível gravar ") + arquivo;
        return false;
    }
    f.escreve("-- Copia da tabela `" + tabela.toUtf8() + "`\n\n" + CabecalhoScript);
    f.escreve("DROP TABLE IF EXISTS `" + tabela.toUtf8() + "`;\n");
    // SHOW CREATE TABLE answers with the name in its first column and the statement in its second.
    f.escreve(criacao.first().value(1) + ";\n\n");

    // Both lists are built in step, so that field i of a fetched row belongs to cols[i] and to the
    // i-th name of the INSERT.
    QString lista, nomes;
    for (const ColunaCopia& col : cols) {
        if (!lista.isEmpty()) {
            lista += u',';
            nomes += u',';
        }
        lista += col.expressao;
        nomes += Crase(col.nome);
    }
    const QByteArray inicioInsert = "INSERT INTO `" + tabela.toUtf8() + "` (" + nomes.toUtf8() + ") VALUES ";
    const QString sql = QStringLiteral("select ") + lista + QStringLiteral(" from ") + Crase(tabela);
    c.notificaSql(sql);
    if (!c.enviaConsulta(sql.toUtf8())) {
        f.descarta();
        *erro = c.erro().mensagem;
        return false;
    }
    MYSQL* m = static_cast<MYSQL*>(c.handle());
    // Rows are streamed rather than gathered in memory, which keeps a large table from filling it.
    // The server waits while the file is written, hence the long net_write_timeout set in abre().
    MYSQL_RES* res = mysql_use_result(m);
    if (!res) {
        f.descarta();
        *erro = QString::fromUtf8(mysql_error(m));
        return false;
    }
    qint64 linhas = 0;
    QByteArray bloco;
    bool abertoTransacao = false;
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        // Values may hold NUL bytes, so their length comes from here and not from a terminator;
        // the array is valid for the current row only.
        const unsigned long* tam = mysql_fetch_lengths(res);
        QByteArray t = "(";
        for (int i = 0; i < cols.size(); ++i) {
            if (i) t += ',';
            // A null pointer is an SQL NULL; an empty value has a pointer and length 0.
            if (!row[i]) {
                t += "NULL";
                continue;
            }
            const QByteArray v(row[i], qsizetype(tam[i]));
            switch (cols[i].forma) {
            case Forma::Numero: t += v; break;
            // Bytes 00 FF become 0x00ff. An empty value needs the quotes, as 0x must be followed
            // by digits.
            case Forma::Binario: t += v.isEmpty() ? QByteArray("''") : "0x" + v.toHex(); break;
            case Forma::Texto: t += TextoDoScript(v, cols[i].charset); break;
            }
        }
        t += ')';
        // Done at the first row, so an empty table gets neither this block nor the COMMIT that
        // `abertoTransacao` calls for after the loop.
        if (!abertoTransacao) {
            // One commit per table rather than one per statement.
            f.escreve("/*!40000 ALTER TABLE `" + tabela.toUtf8() + "` DISABLE KEYS */;\nSET autocommit=0;\n");
            abertoTransacao = true;
        }
        // With 1,048,570 bytes gathered, a row of 10 would reach 1,048,580, over 1,048,576, so the
        // statement is closed first. The size is a target and not a ceiling: a larger single row
        // still goes out, in a statement of its own.
        if (!bloco.isEmpty() && bloco.size() + t.size() > TamanhoInsert) {
            f.escreve(bloco + ";\n");
            bloco.clear();
        }
        bloco += bloco.isEmpty() ? inicioInsert + t : "," + t;
        ++linhas;
    }
    // The fetch returns null both at the end and on a broken read; only the error number tells
    // them apart. It is taken before other calls on the link can replace it.
    const bool falhou = mysql_errno(m) != 0;
    const QString erroLeitura = falhou ? QString::fromUtf8(mysql_error(m)) : QString();
    mysql_free_result(res);
    if (falhou) {
        f.descarta();
        *erro = erroLeitura;
        return false;
    }
    if (!bloco.isEmpty()) f.escreve(bloco + ";\n");
    if (abertoTransacao)
        f.escreve("COMMIT;\nSET autocommit=1;\n/*!40000 ALTER TABLE `" + tabela.toUtf8() + "` ENABLE KEYS */;\n");
    f.escreve("\n" + RodapeScript);
    const QByteArray checksum = soma.first().value(1).isNull() ? QByteArray("NULL") : soma.first().value(1);
    // LeConferencia matches this line by its exact wording, so both must change together. The
    // closing line has to stay last: a script cut short lacks it and counts as incomplete.
    f.escreve("-- Conferencia: linhas=" + QByteArray::number(linhas) + " checksum=" + checksum + "\n");
    f.escreve("-- Dump completed\n");
    if (!f.fecha()) {
        f.descarta();
        *erro = QStringLiteral("não foi possível gravar ") + arquivo;
        return false;
    }
    return true;
}

// Reads the tail of a script without loading it whole. A file that cannot be opened returns the
// result with its initial values.
ConferenciaScript LeConferencia(const QString& arquivo) {
    ConferenciaScript r;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return r;
    const qint64 tamanho = f.size();
    // A file of 10,000 bytes is read from 5,904; one shorter than 4,096 from its start.
    f.seek(qMax<qint64>(0, tamanho - 4096));
    const QByteArray fim = f.readAll();
    // Accepts the bare line written by copia() or the dated one that ends a mysqldump script. The
    // latter has no figures, so `temConferencia` is not set for it.
    r.completo = fim.trimmed().endsWith("-- Dump completed") || fim.contains("\n-- Dump completed on ");
    static const QRegularExpression linha(QStringLiteral("\\n-- Conferencia: linhas=(\\d+) checksum=(\\d+|NULL)\\n"));
    // Latin-1 turns each byte into one character, so a tail that begins in the middle of a UTF-8
    // character does no harm to the match.
    const QRegularExpressionMatch m = linha.match(QString::fromLatin1(fim));
    if (m.hasMatch()) {
        r.temConferencia = true;
        r.linhas = m.captured(1).toLongLong();
        r.checksum = m.captured(2);
    }
    return r;
}

// For "Loja" the side database that receives the scripts is loja_zrst, and the one that holds the
// replaced tables is loja_zant.
QString BancoRestauracao(const QString& banco) { return banco.trimmed().toLower() + QStringLiteral("_zrst"); }
QString BancoAnterior(const QString& banco) { return banco.trimmed().toLower() + QStringLiteral("_zant"); }

// ---- restore --------------------------------------------------------------------------------

QString NomeTravaRestauracao(const QString& banco) { return QStringLiteral("zelvar.restauracao.") + banco.toLower(); }

// Built from what the server says of itself, so connections that reach one server by different
// addresses give the same text.
QString IdentidadeServidor(Conexao& c) {
    return Um(c, QStringLiteral("select concat(@@hostname, ':', @@port, ':', @@datadir)"));
}

namespace {

bool BancoExiste(Conexao& c, const QString& banco) {
    return !Um(c, QStringLiteral("select 1 from information_schema.schemata where schema_name=") + CitaTextoSql(banco))
                .isEmpty();
}

// Names come in lower case, and Renomeacoes compares them exactly, so the table lists passed to
// the swap must be in lower case too. Views are listed as well, as the query has no filter on the
// type.
QStringList TabelasDe(Conexao& c, const QString& banco) {
    QList<QList<QByteArray>> l;
    QStringList t;
    if (!Linhas(c,
                QStringLiteral("select lower(table_name) from information_schema.tables where table_schema=") +
                    CitaTextoSql(banco) + QStringLiteral(" order by 1"),
                &l, nullptr))
        return t;
    for (const auto& r : l) t << QString::fromUtf8(r.value(0));
    return t;
}

} // namespace

// Leaves an empty side database with its marker at 'carregando' and no holding database. Whatever
// an earlier, unfinished load left in the side database is dropped.
bool PreparaBancoRestauracao(Conexao& controle, const QString& banco, QString* erro) {
    const QString rst = BancoRestauracao(banco), ant = BancoAnterior(banco);
    if (!IdentificadorSqlValido(rst)) {
        *erro = QStringLiteral("nome de banco inválido: ") + banco;
        return false;
    }
    // A holding database with tables is the only copy of data some earlier
    // swap replaced: it is never dropped here.
    if (BancoExiste(controle, ant) && !TabelasDe(controle, ant).isEmpty()) {
        *erro = QStringLiteral("o banco ") + ant + QStringLiteral(" de uma restauração anterior ainda tem tabelas");
        return false;
    }
    QList<QList<QByteArray>> l;
    // Taken over from the live database, so that a table whose definition names no character set
    // gets the same default; these values serve when the live one cannot be read.
    QString cs = QStringLiteral("utf8mb4"), col = QStringLiteral("utf8mb4_general_ci");
    if (Linhas(controle,
               QStringLiteral("select default_character_set_name, default_collation_name from "
                              "information_schema.schemata where schema_name=") +
                   CitaTextoSql(banco.toLower()),
               &l, nullptr) &&
        !l.isEmpty()) {
        cs = QString::fromUtf8(l.first().value(0));
        col = QString::fromUtf8(l.first().value(1));
    }
    // The chain stops at the first failure, whose message stays in `erro`. The marker row comes
    // last; until it exists, RetomaRestauracoes treats the database as an interrupted load.
    return Executa(controle, QStringLiteral("DROP DATABASE IF EXISTS ") + Crase(rst), erro) &&
           Executa(controle, QStringLiteral("DROP DATABASE IF EXISTS ") + Crase(ant), erro) &&
           Executa(controle,
                   QStringLiteral("CREATE DATABASE %1 CHARACTER SET %2 COLLATE %3").arg(Crase(rst), cs, col), erro) &&
           Executa(controle,
                   QStringLiteral("CREATE TABLE %1.%2 (estado varchar(20), inicio datetime) ENGINE=InnoDB")
                       .arg(Crase(rst), QLatin1String(TabelaMarcaRestauracao)),
                   erro) &&
           Executa(controle,
                   QStringLiteral("INSERT INTO %1.%2 VALUES ('carregando', now())")
                       .arg(Crase(rst), QLatin1String(TabelaMarcaRestauracao)),
                   erro);
}

// Checks one loaded table in the side database, before any swap. `erro` must not be null.
bool ConfereTabelaRestaurada(Conexao& controle, const QString& banco, const QString& tabela,
                             const ConferenciaScript& esperado, QString* erro) {
    const QString nome = Crase(BancoRestauracao(banco)) + u'.' + Crase(tabela);
    QString e;
    const QString linhas = Um(controle, QStringLiteral("select count(*) from ") + nome, &e);
    // An empty table counts as "0", so an empty string here means the query itself failed, usually
    // for want of the table.
    if (linhas.isEmpty()) {
        *erro = QStringLiteral("a tabela não foi criada") + (e.isEmpty() ? QString() : QStringLiteral(" (") + e + u')');
        return false;
    }
    // A script without figures can only be held to its closing line; the table merely has to
    // exist.
    if (!esperado.temConferencia) {
        if (esperado.completo) return true;
        *erro = QStringLiteral("arquivo incompleto");
        return false;
    }
    if (linhas.toLongLong() != esperado.linhas) {
        *erro = QStringLiteral("%1 linhas carregadas, o backup tem %2").arg(linhas).arg(esperado.linhas);
        return false;
    }
    QList<QList<QByteArray>> l;
    if (!Linhas(controle, QStringLiteral("CHECKSUM TABLE ") + nome, &l, &e) || l.isEmpty()) {
        *erro = e;
        return false;
    }
    // A checksum the server gives as NULL is compared as the word NULL, just as copia() wrote it.
    const QString soma = l.first().value(1).isNull() ? QStringLiteral("NULL") : QString::fromUtf8(l.first().value(1));
    if (soma != esperado.checksum) {
        *erro = QStringLiteral("conferência (checksum) diferente do backup");
        return false;
    }
    return true;
}

// Belongs after the last table is checked and before the swap: from this moment an interrupted
// restore is completed at the next start instead of discarded.
bool MarcaRestauracaoConferida(Conexao& controle, const QStringList& bancos) {
    // One statement for every database of the server: a kill cannot leave
    // one of them to be finished and another to be undone.
    QStringList tabelas, sets;
    // For databases a and b the statement updates both marker tables, as m0 and m1, and sets
    // m0.estado and m1.estado together. They must all be on the server of `controle`.
    for (int i = 0; i < bancos.size(); ++i) {
        tabelas << QStringLiteral("%1.%2 m%3").arg(Crase(BancoRestauracao(bancos[i])),
                                                   QLatin1String(TabelaMarcaRestauracao)).arg(i);
        sets << QStringLiteral("m%1.estado='conferida'").arg(i);
    }
    return bancos.isEmpty() ||
           controle.executa(QStringLiteral("UPDATE ") + tabelas.join(QStringLiteral(", ")) + QStringLiteral(" SET ") +
                            sets.join(QStringLiteral(", ")));
}

namespace {

// The pairs of one RENAME TABLE, forward or back.
QString Renomeacoes(Conexao& c, const QList<QPair<QString, QStringList>>& bancos, bool volta) {
    // RENAME TABLE works from left to right, so a live name must be vacated before the restored
    // table takes it. For table t of loja the forward pairs are loja.t to loja_zant.t, then
    // loja_zrst.t to loja.t; the way back runs the reverse.
    QStringList pares;
    for (const auto& [banco, tabelas] : bancos) {
        const QString vivo = Crase(banco.toLower()), rst = Crase(BancoRestauracao(banco)),
                      ant = Crase(BancoAnterior(banco));
        // Forward, this tells which tables have a live version to put aside; backward, which of
        // them were put aside. A table new to the live database has no such pair in either
        // direction.
        const QStringList existentes = TabelasDe(c, volta ? BancoAnterior(banco) : banco.toLower());
        for (const QString& t : tabelas) {
            const QString n = Crase(t);
            if (!volta) {
                if (existentes.contains(t)) pares << vivo + u'.' + n + QStringLiteral(" TO ") + ant + u'.' + n;
                pares << rst + u'.' + n + QStringLiteral(" TO ") + vivo + u'.' + n;
            } else {
                pares << vivo + u'.' + n + QStringLiteral(" TO ") + rst + u'.' + n;
                if (existentes.contains(t)) pares << ant + u'.' + n + QStringLiteral(" TO ") + vivo + u'.' + n;
            }
        }
    }
    return pares.isEmpty() ? QString() : QStringLiteral("RENAME TABLE ") + pares.join(QStringLiteral(", "));
}

} // namespace

// Moves the tables of all the databases in a single RENAME, so that a failing pair leaves every
// one where it was. The lists must not include the marker table, which stays behind to identify
// the side database.
bool TrocaTabelasRestauradas(Conexao& controle, const QList<QPair<QString, QStringList>>& bancos, QString* erro) {
    for (const auto& par : bancos) {
        const QString ant = BancoAnterior(par.first);
        // RENAME does not create its target database, and the holding one was dropped in the
        // preparation.
        if (!BancoExiste(controle, ant) &&
            !Executa(controle, QStringLiteral("CREATE DATABASE ") + Crase(ant), erro))
            return false;
    }
    const QString sql = Renomeacoes(controle, bancos, false);
    return sql.isEmpty() || Executa(controle, sql, erro);
}

// Takes the same lists as the swap and works only while the holding databases still exist, so it
// has to come before LimpaBancosRestauracao.
bool DesfazTroca(Conexao& controle, const QList<QPair<QString, QStringList>>& bancos, QString* erro) {
    const QString sql = Renomeacoes(controle, bancos, true);
    return sql.isEmpty() || Executa(controle, sql, erro);
}

// After this the replaced tables are gone and the swap cannot be undone.
bool LimpaBancosRestauracao(Conexao& controle, const QString& banco) {
    // The result is kept in a variable so that the second drop is tried even when this one fails.
    // With the holding database dropped first, a stop in between leaves the side database and its
    // marker for the next start to clean up.
    const bool anterior = controle.executa(QStringLiteral("DROP DATABASE IF EXISTS ") + Crase(BancoAnterior(banco)));
    return controle.executa(QStringLiteral("DROP DATABASE IF EXISTS ") + Crase(BancoRestauracao(banco))) && anterior;
}

// Settles what interrupted restores left behind and returns the messages for the person. A side
// database marked 'conferida' is swapped in if needed and cleaned up; with any other state, or
// none, it is dropped. A holding database alone means that only the cleaning was missing.
QStringList RetomaRestauracoes(const QList<Conexao*>& conexoes) {
    QStringList avisos;
    QSet<QString> vistos;
    for (Conexao* origem : conexoes) {
        if (!origem || origem->banco().trimmed().isEmpty()) continue;
        Conexao c(QStringLiteral("RetomaRestauracao"));
        c.copiaParametrosDe(*origem);
        if (!c.conecta()) continue;
        const QString banco = origem->banco().trimmed().toLower();
        // The same database reached through two connections is handled once; the server's identity
        // keeps equal names on different servers apart.
        const QString chave = IdentidadeServidor(c) + u'|' + banco;
        if (vistos.contains(chave)) continue;
        vistos.insert(chave);
        const QString rst = BancoRestauracao(banco), ant = BancoAnterior(banco);
        const bool temRst = BancoExiste(c, rst), temAnt = BancoExiste(c, ant);
        if (!temRst && !temAnt) continue;
        // A restore still running elsewhere holds its lock: left alone.
        BloqueioNomeado trava(c, NomeTravaRestauracao(banco), 0);
        // `trava` is declared after `c`, so at the end of each round it is destroyed first, while
        // its connection is still there.
        if (!trava.obtido()) continue;
        if (!temRst) {
            // Swapped and checked; only the old tables were left to drop (a
            // database not dropped is met again at the next start).
            static_cast<void>(LimpaBancosRestauracao(c, banco));
            avisos << QStringLiteral("A restauração do backup no banco %1 foi interrompida depois de trocar as "
                                     "tabelas: os dados são os do backup.")
                          .arg(banco);
            continue;
        }
        QList<QList<QByteArray>> marca;
        (void)Linhas(c,
                     QStringLiteral("select estado, date_format(inicio, '%d/%m/%Y %H:%i:%s') from %1.%2")
                         .arg(Crase(rst), QLatin1String(TabelaMarcaRestauracao)),
                     &marca, nullptr);
        // A missing table or row gives an empty state and so falls to the interrupted case, as
        // when the stop came before the marker was inserted.
        const QString estado = marca.isEmpty() ? QString() : QString::fromUtf8(marca.first().value(0));
        const QString inicio = marca.isEmpty() ? QString() : QString::fromUtf8(marca.first().value(1));
        QStringList restantes = TabelasDe(c, rst);
        // The marker would otherwise be moved into the live database along with the restored
        // tables.
        restantes.removeAll(QLatin1String(TabelaMarcaRestauracao));
        const QString quando = inicio.isEmpty() ? QString() : QStringLiteral(" (iniciada em ") + inicio + u')';
        if (estado == u"conferida") {
            // Every table was loaded and checked: the swap is finished now,
            // so that no database of the restore stays behind the others.
            QString e;
            // An empty list means the rename had already happened, since it moves all tables or
            // none, and only the cleaning remains. If the swap fails, both databases are kept and
            // the next start tries again.
            if (!restantes.isEmpty() && !TrocaTabelasRestauradas(c, {{banco, restantes}}, &e)) {
                avisos << QStringLiteral("A restauração do backup no banco %1%2 foi interrompida e não pôde ser "
                                         "concluída: %3. As tabelas restauradas estão em %4.")
                              .arg(banco, quando, e, rst);
                continue;
            }
            // A database not dropped is met again at the next start.
            static_cast<void>(LimpaBancosRestauracao(c, banco));
            avisos << QStringLiteral("A restauração do backup no banco %1%2 foi interrompida depois de conferir "
                                     "as tabelas e foi concluída agora: os dados são os do backup.")
                          .arg(banco, quando);
            continue;
        }
        // Interrupted while loading: nothing was swapped.  A holding
        // database with tables would be data of its own: kept.
        (void)c.executa(QStringLiteral("DROP DATABASE IF EXISTS ") + Crase(rst));
        // An empty holding database has nothing to preserve, and left in place it would be found
        // again at each start.
        if (temAnt && TabelasDe(c, ant).isEmpty()) (void)c.executa(QStringLiteral("DROP DATABASE IF EXISTS ") + Crase(ant));
        avisos << QStringLiteral("A restauração do backup no banco %1%2 foi interrompida antes de terminar: "
                                 "nenhuma tabela foi trocada, os dados são os de antes da restauração.")
                      .arg(banco, quando);
    }
    return avisos;
}
