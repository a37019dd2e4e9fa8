#include "platform/db/Conexao.h"

#include "platform/db/Citacao.h"

#include <algorithm>

#include <errmsg.h>
#include <mysql.h>
#include <poll.h>

#include <atomic>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace {
MYSQL* M(void* p) { return static_cast<MYSQL*>(p); }

// Structure statements and announced outside changes, process-wide: the
// values routines keep are checked against it.
std::atomic<unsigned long long> mudancasExternas_{0};
// Structure statements and announced outside changes of the whole database:
// the column lists and prepared statements of every connection are checked
// against it.  A change of rows by another workstation leaves it.
std::atomic<unsigned long long> mudancasEstrutura_{0};
std::atomic<unsigned long long> seriesTransacao_{0};

enum class Natureza { Leitura, Escrita, Estrutura };

// Where the statement's first word begins, past blanks, parentheses and
// comments; -1 when a comment does not end.
int InicioDoComando(const QByteArray& sql) {
    int i = 0;
    const int n = sql.size();
    for (;;) {
        while (i < n && (sql[i] == ' ' || sql[i] == '\t' || sql[i] == '\n' || sql[i] == '\r' || sql[i] == '(')) ++i;
        if (i + 1 < n && sql[i] == '/' && sql[i + 1] == '*') {
            const int fim = sql.indexOf("*/", i + 2);
            if (fim < 0) return -1;
            i = fim + 2;
        } else if (i + 1 < n && ((sql[i] == '-' && sql[i + 1] == '-') || sql[i] == '#')) {
            const int fim = sql.indexOf('\n', i);
            if (fim < 0) return -1;
            i = fim + 1;
        } else {
            return i;
        }
    }
}

// The statement's first word, past blanks, parentheses and comments.
Natureza NaturezaDe(const QByteArray& sql) {
    const int i = InicioDoComando(sql);
    if (i < 0) return Natureza::Escrita;
    const int n = sql.size();
    int j = i;
    while (j < n && ((sql[j] >= 'a' && sql[j] <= 'z') || (sql[j] >= 'A' && sql[j] <= 'Z'))) ++j;
    const QByteArray palavra = sql.mid(i, j - i).toLower();
    if (palavra == "select" || palavra == "show" || palavra == "describe" || palavra == "desc" || palavra == "explain")
        return Natureza::Leitura;
    if (palavra == "alter" || palavra == "create" || palavra == "drop" || palavra == "rename" || palavra == "truncate" ||
        palavra == "use")
        return Natureza::Estrutura;
    return Natureza::Escrita;
}
// Where `palavra` first stands in `texto` from `desde` with no letter,
// digit, "_" or "$" on either side (both lower case); -1 when it does not.
qsizetype PosicaoPalavra(const QByteArray& texto, const QByteArray& palavra, qsizetype desde = 0) {
    const auto daPalavra = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' || (c & 0x80);
    };
    for (qsizetype i = texto.indexOf(palavra, desde); i >= 0; i = texto.indexOf(palavra, i + 1)) {
        const qsizetype fim = i + palavra.size();
        if ((i == 0 || !daPalavra(texto[i - 1])) && (fim >= texto.size() || !daPalavra(texto[fim]))) return i;
    }
    return -1;
}
bool CitaPalavra(const QByteArray& texto, const QByteArray& palavra) { return PosicaoPalavra(texto, palavra) >= 0; }
// The part of a write statement that names the tables it writes, in lower
// case: the table after INSERT or REPLACE, what stands between UPDATE and
// SET, or between DELETE and WHERE.  Empty for any other statement.  Only
// the statement's head is read: a row's values can be long.
QByteArray AlvoDaEscrita(const QByteArray& sql) {
    const int inicio = InicioDoComando(sql);
    if (inicio < 0) return {};
    const QByteArray t = sql.mid(inicio, 2048).toLower();
    if (t.startsWith("insert") || t.startsWith("replace")) {
        const QList<QByteArray> palavras = QByteArray(t.left(300)).replace('(', ' ').simplified().split(' ');
        for (qsizetype k = 1; k < palavras.size(); ++k) {
            const QByteArray& p = palavras[k];
            if (p != "low_priority" && p != "delayed" && p != "high_priority" && p != "ignore" && p != "into") return p;
        }
        return {};
    }
    const auto ate = [&](qsizetype desde, std::initializer_list<const char*> fins) {
        qsizetype fim = t.size();
        for (const char* f : fins) {
            const qsizetype k = PosicaoPalavra(t, QByteArray(f), desde);
            if (k >= 0) fim = std::min(fim, k);
        }
        return t.mid(desde, fim - desde);
    };
    if (PosicaoPalavra(t, "update") == 0) return ate(6, {"set"});
    if (PosicaoPalavra(t, "delete") == 0) return ate(6, {"where", "order", "limit"});
    return {};
}
// Where the "?" marks of a statement stand: outside quotes, backquoted
// names and comments, as the server finds them.
template <typename F>
void ParaCadaMarca(const QString& sql, F&& f) {
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"' || c == u'`') {
            for (++i; i < n && sql[i] != c; ++i)
                if (sql[i] == u'\\' && c != u'`') ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype fim = sql.indexOf(QLatin1String("*/"), i + 2);
            i = fim < 0 ? n : fim + 1;
        } else if (c == u'#' || (c == u'-' && i + 2 < n && sql[i + 1] == u'-' && sql[i + 2].isSpace())) {
            const qsizetype fim = sql.indexOf(u'\n', i);
            i = fim < 0 ? n : fim;
        } else if (c == u'?') {
            f(i);
        }
    }
}

// Past this many kept statements a link starts again: the server caps
// prepared statements for all its sessions together.
constexpr int MaximoPreparados = 32;
constexpr int MaximoVistos = 64;
}  // namespace

QString ParametroSql::literal() const {
    switch (tipo) {
    case Tipo::Nulo:
        return QStringLiteral("NULL");
    case Tipo::Texto:
        return CitaTextoSql(QString::fromUtf8(bytes));
    case Tipo::Numero:
        return QString::fromLatin1(bytes);
    case Tipo::Binario:
        if (bytes.isEmpty()) return QStringLiteral("''");
        return QStringLiteral("X'") + QString::fromLatin1(bytes.toHex()) + QLatin1Char('\'');
    }
    return QStringLiteral("NULL");
}

QString ComandoSql::texto() const {
    QString r;
    r.reserve(modelo.size() + qsizetype(valores.size()) * 8);
    qsizetype desde = 0;
    size_t k = 0;
    ParaCadaMarca(modelo, [&](qsizetype i) {
        r += QStringView(modelo).mid(desde, i - desde);
        // A mark without a value stays, so that the server refuses the text.
        r += k < valores.size() ? valores[k++].literal() : QStringLiteral("?");
        desde = i + 1;
    });
    r += QStringView(modelo).mid(desde);
    return r;
}

Conexao::EscritasNaTabela::EscritasNaTabela(Conexao& conexao, const QString& tabela)
    : conexao_(&conexao), tabela_(tabela.trimmed().toLower().toUtf8()) {
    conexao_->vigias_.push_back(this);
}

Conexao::EscritasNaTabela::~EscritasNaTabela() {
    auto& v = conexao_->vigias_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

unsigned long long Conexao::proximaSerieTransacao() { return ++seriesTransacao_; }

unsigned long long Conexao::mudancasExternas() { return mudancasExternas_.load(); }

void Conexao::avisaMudancaExterna() {
    ++mudancasEstrutura_;
    ++mudancasExternas_;
}

void Conexao::avisaMudancaDeDados() { ++mudancasExternas_; }

void Conexao::defineContagemDeMudancas(const QStringList& tabelas, const QString& comando) {
    tabelasContadas_.clear();
    for (const QString& t : tabelas) tabelasContadas_ << t.trimmed().toLower().toUtf8();
    comandoContagem_ = comando;
    contagemSemTabela_ = 0;
}

void Conexao::notaEscritaContada(const QByteArray& sql) {
    if (tabelasContadas_.isEmpty() || comandoContagem_.isEmpty() || contagemNaUnidade_) return;
    if (contagemSemTabela_ == mudancasEstrutura_.load() + 1) return;
    const QByteArray alvo = AlvoDaEscrita(sql);
    if (alvo.isEmpty()) return;
    for (const QByteArray& t : std::as_const(tabelasContadas_))
        if (CitaPalavra(alvo, t)) {
            escritaContada_ = true;
            return;
        }
}

bool Conexao::enviaContagem() {
    if (executa(comandoContagem_)) return true;
    if (erro_.classe != ClasseErroBanco::TabelaAusente) return false;
    // Until the structure changes (the upgrade creates the table), the
    // command is not sent again.
    contagemSemTabela_ = mudancasEstrutura_.load() + 1;
    erro_.limpa();
    return true;
}

// Once a statement that wrote a counted table is done: nothing when it
// changed no row; else the count goes before the unit's COMMIT, or now for a
// statement outside a unit, keeping what the caller reads of the statement.
class ContagemAposComando {
public:
    explicit ContagemAposComando(Conexao& c) : c_(c) { c_.escritaContada_ = false; }
    ~ContagemAposComando() {
        if (!c_.escritaContada_) return;
        c_.escritaContada_ = false;
        // A statement that failed may have changed part of what it meant to.
        if (!c_.erro_.houve() && c_.linhasAfetadas_ == 0) return;
        if (c_.profundidadeTransacao_ > 0) {
            if (c_.contagemNaUnidade_) return;
            c_.contagemNaUnidade_ = true;
            Conexao* c = &c_;
            c_.antesDaConfirmacao_.push_back([c] { return c->enviaContagem(); });
            return;
        }
        const ErroBanco erro = c_.erro_;
        const unsigned long long afetadas = c_.linhasAfetadas_, ultimo = c_.ultimoId_, doUltimo = c_.idDoUltimo_;
        // A failure here is the count's own: the statement's result stands.
        (void)c_.enviaContagem();
        c_.erro_ = erro;
        c_.linhasAfetadas_ = afetadas;
        c_.ultimoId_ = ultimo;
        c_.idDoUltimo_ = doUltimo;
    }
    ContagemAposComando(const ContagemAposComando&) = delete;
    ContagemAposComando& operator=(const ContagemAposComando&) = delete;

private:
    Conexao& c_;
};

const QSet<QString>* Conexao::colunasGuardadas(const QString& tabela) const {
    if (!mysql_ || colunasMudancas_ != mudancasEstrutura_.load()) return nullptr;
    const auto it = colunas_.constFind(tabela);
    return it == colunas_.constEnd() ? nullptr : &it.value();
}

void Conexao::guardaColunas(const QString& tabela, QSet<QString> colunas) {
    const unsigned long long agora = mudancasEstrutura_.load();
    if (colunasMudancas_ != agora) {
        colunas_.clear();
        colunasMudancas_ = agora;
    }
    colunas_.insert(tabela, std::move(colunas));
}

Conexao::Conexao(const QString& nome) : nome_(nome) {}

Conexao::~Conexao() { fechaLink(); }

void Conexao::fechaLink() {
    const bool haviaLink = mysql_ != nullptr;
    // Another link may reach another server or database.
    colunas_.clear();
    if (mysql_) {
        // Closing the link first makes the statements' handles dead: their
        // close then frees memory without writing to a link that may be gone
        // (the server drops a session's statements with it).
        mysql_close(M(mysql_));
        mysql_ = nullptr;
    }
    descartaPreparados();
    linkCaido_ = false;
    // The guards still hold their depth: they must learn, at confirma(), that
    // the server has rolled their work back.
    if (profundidadeTransacao_ > 0 && haviaLink) {
        transacaoPerdida_ = true;
        transacaoFalhou_ = true;
    }
}

bool Conexao::conecta() {
    if (mysql_) return true;
    if (transacaoPerdida_) {
        // A new link would run the rest of the unit in autocommit.
        erro_ = MontaErroBanco(CR_SERVER_LOST, QStringLiteral("Lost connection to MySQL server during an open "
                                                              "transaction; the transaction was rolled back"));
        return false;
    }
    erro_.limpa();
    MYSQL* m = mysql_init(nullptr);
    if (!m) {
        erro_ = MontaErroBanco(CR_OUT_OF_MEMORY, QStringLiteral("MySQL client out of memory"));
        return false;
    }
    const unsigned tempo = parametros_.tempoLimiteConexao ? parametros_.tempoLimiteConexao : 10;
    mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &tempo);
    mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // Reconnection is ours to decide (a silent reconnect would lose the
    // session settings and any transaction without telling).
    my_bool naoReconecta = 0;
    mysql_options(m, MYSQL_OPT_RECONNECT, &naoReconecta);

    const QByteArray host = parametros_.host.toUtf8(), usuario = parametros_.usuario.toUtf8(),
                     senha = parametros_.senha.toUtf8(), banco = parametros_.banco.toUtf8(),
                     socket = parametros_.socket.toUtf8();
    const bool usaSocket = !parametros_.socket.isEmpty() &&
                           parametros_.host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
    if (!mysql_real_connect(m, host.isEmpty() ? nullptr : host.constData(), usuario.constData(),
                            senha.constData(), banco.isEmpty() ? nullptr : banco.constData(),
                            parametros_.porta, usaSocket ? socket.constData() : nullptr, 0)) {
        erro_ = ErroDoHandle(m);
        mysql_close(m);
        return false;
    }
    mysql_ = m;
    if (!configuraSessao()) {
        const ErroBanco e = erro_;
        fechaLink();
        erro_ = e;
        return false;
    }
    return true;
}

bool Conexao::configuraSessao() {
    // One statement so that a connect costs one round trip for the session.
    static const QString sessao = QStringLiteral(
        "SET NAMES utf8mb4, sql_mode='NO_ENGINE_SUBSTITUTION', innodb_strict_mode=OFF");
    if (!executa(sessao)) return false;
    static const QByteArray pergunta("select @@lower_case_table_names");
    notificaSql(QString::fromLatin1(pergunta));
    if (mysql_real_query(M(mysql_), pergunta.constData(), pergunta.size()) != 0) {
        erro_ = ErroDoHandle(mysql_);
        return false;
    }
    if (MYSQL_RES* r = mysql_store_result(M(mysql_))) {
        if (MYSQL_ROW row = mysql_fetch_row(r)) lowerCaseTableNames_ = row[0] ? atoi(row[0]) : -1;
        mysql_free_result(r);
    }
    return true;
}

void Conexao::desconecta() { fechaLink(); }

bool Conexao::reconecta() {
    if (!mysql_) return !transacaoPerdida_;
    fechaLink();
    return conecta();
}

bool Conexao::linkVivo() const {
    if (!mysql_ || linkCaido_) return false;
    const my_socket s = mysql_get_socket(M(mysql_));
    if (s < 0) return true;
    // Between two statements the server sends nothing: a readable socket
    // means it closed the link or announced that it is going away.
    pollfd p{};
    p.fd = s;
    p.events = POLLIN;
    return ::poll(&p, 1, 0) == 0;
}

void Conexao::notaErro(const ErroBanco& e) {
    erro_ = e;
    if (e.cedeuBloqueio() && profundidadeTransacao_ > 0 && mysql_ && !cedeuBloqueio_) {
        encerraUnidadeCedida();
        return;
    }
    if (!e.repetivel() || !mysql_) return;
    linkCaido_ = true;
    // Inside a transaction the server has lost (or will roll back) the unit:
    // closing our end makes sure of it and keeps later statements of the
    // unit from reaching a new link.
    if (profundidadeTransacao_ > 0) fechaLink();
}

void Conexao::registraErro(const ErroBanco& e) { notaErro(e); }

void Conexao::encerraUnidadeCedida() {
    cedeuBloqueio_ = true;
    transacaoFalhou_ = true;
    erroCedido_ = erro_;
    // A lock wait past its time undoes only its statement: the unit would
    // keep its locks, and other workstations waiting on them, until its
    // owner gives it up.  After a deadlock the server has undone the unit
    // and this changes nothing.
    static const QByteArray desfaz("ROLLBACK");
    notificaSql(QString::fromLatin1(desfaz));
    contaEnvio(desfaz);
    if (mysql_real_query(M(mysql_), desfaz.constData(), static_cast<unsigned long>(desfaz.size())) != 0) {
        if (ErroDoHandle(mysql_).repetivel()) {
            linkCaido_ = true;
            fechaLink();
        }
    }
    erro_ = erroCedido_;
}

bool Conexao::recusaNaUnidadeCedida() {
    if (!cedeuBloqueio_ || profundidadeTransacao_ == 0) return false;
    erro_ = erroCedido_;
    return true;
}

void Conexao::depoisDaTransacao(std::function<void(bool)> acao) {
    if (!acao) return;
    if (profundidadeTransacao_ == 0) {
        acao(true);
        return;
    }
    depoisDaTransacao_.push_back(std::move(acao));
}

bool Conexao::antesDaConfirmacao(std::function<bool()> acao) {
    if (!acao) return true;
    if (profundidadeTransacao_ == 0) return acao();
    antesDaConfirmacao_.push_back(std::move(acao));
    return true;
}

bool Conexao::confirmaAcoesAntes() {
    // Taken first: an action may add rows through routines that ask again.
    std::vector<std::function<bool()>> acoes;
    acoes.swap(antesDaConfirmacao_);
    for (auto& acao : acoes) {
        bool ok = false;
        try {
            ok = acao();
        } catch (...) {
            ok = false;
        }
        if (!ok) return false;
    }
    return true;
}

void Conexao::terminaTransacao(bool confirmada) {
    profundidadeTransacao_ = 0;
    antesDaConfirmacao_.clear();
    contagemNaUnidade_ = false;
    transacaoFalhou_ = false;
    transacaoPerdida_ = false;
    ultimaCedeu_ = cedeuBloqueio_ && !confirmada;
    if (ultimaCedeu_) ++unidadesCedidas_;
    cedeuBloqueio_ = false;
    // Taken first: an action may use this connection, even open a new unit.
    std::vector<std::function<void(bool)>> acoes;
    acoes.swap(depoisDaTransacao_);
    for (auto& acao : acoes) {
        try {
            acao(confirmada);
        } catch (...) {
            // Runs from a guard's destructor too; one failing action must
            // neither stop the others nor escape an unwinding stack.
        }
    }
}

void Conexao::contaEnvio(const QByteArray& sql) {
    // Counted before it is sent: a statement that failed may still have
    // changed something (a DDL half done, a multi-row insert cut short).
    const Natureza natureza = NaturezaDe(sql);
    switch (natureza) {
    case Natureza::Leitura:
        break;
    case Natureza::Estrutura:
        ++mudancasEstrutura_;
        ++mudancasExternas_;
        ++escritas_;
        break;
    case Natureza::Escrita:
        ++escritas_;
        notaEscritaContada(sql);
        break;
    }
    if (!vigias_.empty() && natureza != Natureza::Leitura) {
        const QByteArray texto = sql.toLower();
        for (EscritasNaTabela* v : vigias_)
            if (CitaPalavra(texto, v->tabela_)) ++v->quantas_;
    }
}

bool Conexao::enviaConsulta(const QByteArray& sql) {
    if (recusaNaUnidadeCedida()) return false;
    if (!mysql_) {
        erro_ = ErroSemLink();
        return false;
    }
    contaEnvio(sql);
    if (mysql_real_query(M(mysql_), sql.constData(), sql.size()) != 0) {
        notaErro(ErroDoHandle(mysql_));
        return false;
    }
    erro_.limpa();
    return true;
}

bool Conexao::executa(const QString& sql) {
    const ContagemAposComando contagem(*this);
    notificaSql(sql);
    if (sql.trimmed().isEmpty()) {
        erro_ = MontaErroBanco(1065, QStringLiteral("SQL text is empty"));
        return false;
    }
    if (!enviaConsulta(sql.toUtf8())) return false;
    MYSQL* m = M(mysql_);
    if (MYSQL_RES* r = mysql_store_result(m)) {
        mysql_free_result(r);
    } else if (mysql_field_count(m) != 0) {
        // the rows failed on their way (e.g. a subquery with several rows)
        notaErro(ErroDoHandle(m));
        return false;
    }
    guardaResultadoEscrita(mysql_affected_rows(m), mysql_insert_id(m));
    return true;
}

void Conexao::guardaResultadoEscrita(unsigned long long afetadas, unsigned long long id) {
    linhasAfetadas_ = afetadas == my_ulonglong(-1) ? 0 : afetadas;
    idDoUltimo_ = id;
    if (id) ultimoId_ = id;
}

void Conexao::descartaPreparados() {
    for (void* st : std::as_const(preparados_)) mysql_stmt_close(static_cast<MYSQL_STMT*>(st));
    preparados_.clear();
}

void* Conexao::preparado(const QByteArray& sql) {
    // Kept like the column lists: a structure statement may have changed
    // what a kept statement names, and a handle must not outlive the table
    // it was prepared for (the server would prepare it again on its own, but
    // only for the changes it can see).
    const unsigned long long agora = mudancasEstrutura_.load();
    if (preparadosMudancas_ != agora || preparados_.size() >= MaximoPreparados) {
        descartaPreparados();
        preparadosMudancas_ = agora;
    }
    if (void* st = preparados_.value(sql)) return st;
    MYSQL_STMT* st = mysql_stmt_init(M(mysql_));
    if (!st) {
        notaErro(MontaErroBanco(CR_OUT_OF_MEMORY, QStringLiteral("MySQL client out of memory")));
        return nullptr;
    }
    if (mysql_stmt_prepare(st, sql.constData(), static_cast<unsigned long>(sql.size())) != 0) {
        const ErroBanco e = ErroDoComando(st);
        mysql_stmt_close(st);
        notaErro(e);
        return nullptr;
    }
    preparados_.insert(sql, st);
    return st;
}

bool Conexao::executa(const ComandoSql& comando, Preparo preparo) {
    const ContagemAposComando contagem(*this);
    const QByteArray sql = comando.modelo.toUtf8();
    if (preparo == Preparo::SeRepete && !preparados_.contains(sql)) {
        if (vistos_.size() >= MaximoVistos) vistos_.clear();
        if (!vistos_.contains(sql)) {
            vistos_.insert(sql);
            return executa(comando.texto());
        }
    }
    if (observador_) observador_(comando.texto());
    if (sql.trimmed().isEmpty()) {
        erro_ = MontaErroBanco(1065, QStringLiteral("SQL text is empty"));
        return false;
    }
    if (recusaNaUnidadeCedida()) return false;
    if (!mysql_) {
        erro_ = ErroSemLink();
        return false;
    }
    contaEnvio(sql);
    MYSQL_STMT* st = static_cast<MYSQL_STMT*>(preparado(sql));
    if (!st) return false;
    const size_t n = comando.valores.size();
    if (mysql_stmt_param_count(st) != n) {
        erro_ = MontaErroBanco(CR_PARAMS_NOT_BOUND,
                               QStringLiteral("%1 values for the marks of: %2").arg(n).arg(comando.modelo));
        return false;
    }
    std::vector<MYSQL_BIND> binds(n);
    std::vector<unsigned long> tamanhos(n);
    for (size_t i = 0; i < n; ++i) {
        const ParametroSql& v = comando.valores[i];
        MYSQL_BIND& b = binds[i];
        std::memset(&b, 0, sizeof b);
        switch (v.tipo) {
        case ParametroSql::Tipo::Nulo: b.buffer_type = MYSQL_TYPE_NULL; continue;
        case ParametroSql::Tipo::Texto: b.buffer_type = MYSQL_TYPE_STRING; break;
        case ParametroSql::Tipo::Numero: b.buffer_type = MYSQL_TYPE_NEWDECIMAL; break;
        case ParametroSql::Tipo::Binario: b.buffer_type = MYSQL_TYPE_BLOB; break;
        }
        tamanhos[i] = static_cast<unsigned long>(v.bytes.size());
        // The library reads the buffer only; an empty value still needs one.
        b.buffer = const_cast<char*>(v.bytes.constData());
        b.buffer_length = tamanhos[i];
        b.length = &tamanhos[i];
    }
    if ((n > 0 && mysql_stmt_bind_param(st, binds.data()) != 0) || mysql_stmt_execute(st) != 0) {
        notaErro(ErroDoComando(st));
        return false;
    }
    if (mysql_stmt_field_count(st) != 0) {
        // a write that answered with rows: they are not wanted
        mysql_stmt_store_result(st);
        mysql_stmt_free_result(st);
    }
    guardaResultadoEscrita(mysql_stmt_affected_rows(st), mysql_stmt_insert_id(st));
    erro_.limpa();
    return true;
}
