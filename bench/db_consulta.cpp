// Opening a 10,000-row query of a dozen mixed columns and reading every field
// of every row through Consulta, beside the same walk done straight on the
// MariaDB C API with the same typed conversions.  Consulta should stay within
// twice the raw time.
//
// Needs the test server (ZELVAR_TEST_* as for the tests).

#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "support/BancoTeste.h"

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <QDate>
#include <malloc.h>
#include <charconv>
#include <cstdio>
#include <memory>

namespace {

// BM_Bruto reads these columns by position, 0 for recno to 11 for grupo, and picks the conversion
// by that position. A column moved or added here must be changed there too; the other two
// benchmarks go by name.
const QString kSql = QStringLiteral(
    "select recno, codigo, nome, preco, qtde, custo, data, momento, hora, obs, ativo, grupo"
    " from produto order by recno");

// bruto is borrowed from conexao and must not be closed on its own. conexao is declared after
// banco, so it is destroyed before it.
struct Ambiente {
    std::unique_ptr<BancoTemporario> banco;
    std::unique_ptr<Conexao> conexao;
    MYSQL* bruto = nullptr;
};

// Built by whichever benchmark asks first, ahead of its timed loop, and shared by the rest, so
// that they read the same rows over the same connection.
Ambiente& Amb() {
    static Ambiente a;
    if (a.banco) return a;
    a.banco = std::make_unique<BancoTemporario>(QStringLiteral("zb"));
    // The rows come from MariaDB's sequence table seq_1_to_10000, so the data is the same on each
    // run. Row 3 gets codigo 000003, preco 3.75, data 2020-01-04, momento 2020-01-01 08:03:00 and
    // ativo N. Its obs is null, as in every third row, so the null branch of the conversions is
    // measured too.
    a.banco->executa(QStringLiteral(
        "create table produto (recno int auto_increment primary key, codigo varchar(20),"
        " nome varchar(60), preco decimal(16,4), qtde int, custo double, data date,"
        " momento datetime, hora time, obs text, ativo char(1), grupo int) engine=InnoDB;"
        "insert into produto (codigo, nome, preco, qtde, custo, data, momento, hora, obs, ativo, grupo)"
        " select lpad(seq, 6, '0'), concat('Produto número ', seq, ' de teste'), seq * 1.25,"
        " seq % 97, seq / 7, date_add('2020-01-01', interval seq % 1500 day),"
        " date_add('2020-01-01 08:00:00', interval seq minute), sec_to_time(seq % 86400),"
        " if(seq % 3 = 0, null, concat('observação ', seq)), if(seq % 2 = 0, 'S', 'N'), seq % 13"
        " from seq_1_to_10000"));
    const auto e = ServidorTeste();
    a.conexao = std::make_unique<Conexao>(QStringLiteral("ZelvarRede"));
    a.conexao->setHost(e.host);
    a.conexao->setPorta(e.port);
    a.conexao->setUsuario(e.usuario);
    a.conexao->setSenha(e.senha);
    a.conexao->setBanco(a.banco->nome());
    if (!a.conexao->conecta()) std::fprintf(stderr, "connect: %s\n", qPrintable(a.conexao->erro().mensagem));
    // Taken only after conecta, so that the raw walk uses the connection just opened and both ways
    // share one session.
    a.bruto = static_cast<MYSQL*>(a.conexao->handle());
    return a;
}

// The conversions a caller needs, written straight on the C API's texts.
qint64 Inteiro(const char* p, unsigned long n) {
    // A null field arrives as a null pointer and gives 0, as does text from_chars cannot read,
    // because v is then left alone. The length bounds the read, so no terminator is needed.
    qint64 v = 0;
    if (p) std::from_chars(p, p + n, v);
    return v;
}
double Real(const char* p, unsigned long n) {
    double v = 0;
    if (p) std::from_chars(p, p + n, v);
    return v;
}
// Reads digits at fixed places (0-3, 5-6, 8-9), so a date-time works as well: 2020-01-01 08:03:00
// gives 2020-01-01. Null or fewer than 10 characters gives an invalid date, whose day and month
// are 0 and add nothing to the sum.
QDate Data(const char* p, unsigned long n) {
    if (!p || n < 10) return QDate();
    auto d = [p](int i, int k) { int v = 0; for (int j = 0; j < k; ++j) v = v * 10 + (p[i + j] - '0'); return v; };
    return QDate(d(0, 4), d(5, 2), d(8, 2));
}
QString Texto(const char* p, unsigned long n) { return p ? QString::fromUtf8(p, qsizetype(n)) : QString(); }

// The yardstick for the other two: the same SQL, the same twelve conversions per row and the same
// sums, without Consulta.
void BM_Bruto(benchmark::State& st) {
    Ambiente& a = Amb();
    const QByteArray sql = kSql.toUtf8();
    long linhas = 0;
    for (auto _ : st) {
        mysql_real_query(a.bruto, sql.constData(), sql.size());
        // Brings the whole result to the client before the walk starts. It must be freed before
        // the next iteration, or each pass would leak 10,000 rows.
        MYSQL_RES* r = mysql_store_result(a.bruto);
        double soma = 0;
        qsizetype letras = 0;
        linhas = 0;
        while (MYSQL_ROW row = mysql_fetch_row(r)) {
            ++linhas;
            // The lengths belong to the row just fetched, so they are asked for again after each
            // fetch.
            const unsigned long* n = mysql_fetch_lengths(r);
            soma += double(Inteiro(row[0], n[0]));
            letras += Texto(row[1], n[1]).size();
            letras += Texto(row[2], n[2]).size();
            soma += Real(row[3], n[3]);
            soma += double(Inteiro(row[4], n[4]));
            soma += Real(row[5], n[5]);
            soma += Data(row[6], n[6]).day();
            soma += Data(row[7], n[7]).month();  // date part of the date-time
            letras += Texto(row[8], n[8]).size();
            letras += Texto(row[9], n[9]).size();
            letras += Texto(row[10], n[10]).size();
            soma += double(Inteiro(row[11], n[11]));
        }
        mysql_free_result(r);
        // Without a use of the sums the compiler could drop the conversions that feed them, and
        // the loop would time only the fetch.
        benchmark::DoNotOptimize(soma);
        benchmark::DoNotOptimize(letras);
    }
    // The 10,000 is the row count fixed in Amb and has to follow it; the linhas counter shows what
    // the last pass really read.
    st.SetItemsProcessed(st.iterations() * 10000);
    st.counters["linhas"] = double(linhas);
}

// Sets the SQL once and opens and closes the same Consulta on every pass, so the time covers the
// query, the storing of its rows and the typed reads.
void BM_Consulta(benchmark::State& st) {
    Ambiente& a = Amb();
    Consulta q(a.conexao.get());
    q.setSql(kSql);
    long linhas = 0;
    for (auto _ : st) {
        if (!q.abre()) {
            st.SkipWithError(qPrintable(q.erro().mensagem));
            break;
        }
        // names looked up once per open, as callers that walk rows do
        const Campo recno = q.campo(u"recno"), codigo = q.campo(u"codigo"), nome = q.campo(u"nome"),
                    preco = q.campo(u"preco"), qtde = q.campo(u"qtde"), custo = q.campo(u"custo"),
                    data = q.campo(u"data"), momento = q.campo(u"momento"), hora = q.campo(u"hora"),
                    obs = q.campo(u"obs"), ativo = q.campo(u"ativo"), grupo = q.campo(u"grupo");
        double soma = 0;
        qsizetype letras = 0;
        linhas = 0;
        for (q.primeiro(); !q.eof(); q.proximo()) {
            ++linhas;
            soma += double(recno.comoInteiro());
            letras += codigo.comoTextoSql().size();
            letras += nome.comoTextoSql().size();
            soma += preco.comoReal();
            soma += double(qtde.comoInteiro());
            soma += custo.comoReal();
            soma += data.comoData().day();
            soma += momento.comoData().month();
            letras += hora.comoTextoSql().size();
            letras += obs.comoTextoSql().size();
            letras += ativo.comoTextoSql().size();
            soma += double(grupo.comoInteiro());
        }
        q.fecha();
        benchmark::DoNotOptimize(soma);
        benchmark::DoNotOptimize(letras);
    }
    st.SetItemsProcessed(st.iterations() * 10000);
    st.counters["linhas"] = double(linhas);
}

// The same walk asking every field by name on every row (the convenient
// way; shows what the name look-up costs).
void BM_ConsultaPorNome(benchmark::State& st) {
    // Makes twelve look-ups a row, 120,000 a pass, where BM_Consulta makes twelve a pass. The
    // conversions are the same, so the gap between the two is the price of the names.
    Ambiente& a = Amb();
    Consulta q(a.conexao.get());
    q.setSql(kSql);
    long linhas = 0;
    for (auto _ : st) {
        q.abre();
        double soma = 0;
        qsizetype letras = 0;
        linhas = 0;
        for (q.primeiro(); !q.eof(); q.proximo()) {
            ++linhas;
            soma += double(q.campo(u"recno").comoInteiro());
            letras += q.campo(u"codigo").comoTextoSql().size();
            letras += q.campo(u"nome").comoTextoSql().size();
            soma += q.campo(u"preco").comoReal();
            soma += double(q.campo(u"qtde").comoInteiro());
            soma += q.campo(u"custo").comoReal();
            soma += q.campo(u"data").comoData().day();
            soma += q.campo(u"momento").comoData().month();
            letras += q.campo(u"hora").comoTextoSql().size();
            letras += q.campo(u"obs").comoTextoSql().size();
            letras += q.campo(u"ativo").comoTextoSql().size();
            soma += double(q.campo(u"grupo").comoInteiro());
        }
        q.fecha();
        benchmark::DoNotOptimize(soma);
        benchmark::DoNotOptimize(letras);
    }
    st.SetItemsProcessed(st.iterations() * 10000);
    st.counters["linhas"] = double(linhas);
}

BENCHMARK(BM_Bruto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Consulta)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConsultaPorNome)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Keep freed memory in the process: otherwise the walk that happens to
    // leave the heap top free pays page faults on every store of the result
    // and the comparison measures the allocator instead of the code.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    // Up to 256 MiB of free memory at the top of the heap stays with the process. This has to be
    // set before the first benchmark allocates its rows.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    if (!ServidorTesteDisponivel()) {
        std::fprintf(stderr, "no test server (set ZELVAR_TEST_*)\n");
        // Exits with 0, so a machine without the server does not count as a failed run.
        return 0;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
