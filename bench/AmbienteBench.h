#pragma once
// What the database benchmarks set up before they time anything: a
// throw-away database of the test server with one connection to it, tables
// created as the program declares them, and the row counts they report.
//
// Needs the test server (ZELVAR_TEST_* as for the tests).

#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "schema/Declaracao.h"
#include "support/AmbienteBanco.h"
#include "support/BancoTeste.h"

#include <benchmark/benchmark.h>

#include <QStringList>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <memory>

// The database, filled by `carga` in order, and its connection (named as
// the program names the one the timed code expects).
struct BancoBench {
    std::unique_ptr<BancoTemporario> banco;
    std::unique_ptr<Conexao> conexao;

    BancoBench(const QString& prefixo, const QString& nomeConexao, std::initializer_list<QString> carga)
        : banco(std::make_unique<BancoTemporario>(prefixo)), conexao(std::make_unique<Conexao>(nomeConexao)) {
        for (const QString& sql : carga) banco->executa(sql);
        ApontaServidorTeste(*conexao, banco->nome());
        // A run against no server still prints its table, so say why it is empty.
        if (!conexao->conecta()) std::fprintf(stderr, "connect: %s\n", qPrintable(conexao->erro().mensagem));
    }
};

// The CREATE of a declared table, recno its auto-increment key; with
// `comIndices` the declared indexes too, for timings that search over them.
inline QString CriacaoDeclarada(const DeclaracaoTabela& d, bool comIndices = false) {
    QStringList partes;
    for (const ColunaDeclarada& c : d.colunas) {
        QString t = c.nome + u' ' + c.tipo + (c.tamanho.isEmpty() ? QString() : u'(' + c.tamanho + u')');
        if (c.nome == u"recno") t += QStringLiteral(" auto_increment primary key");
        partes << t;
    }
    if (comIndices)
        for (const IndiceDeclarado& i : d.indices)
            if (i.colunas != u"primary")
                partes << (i.unico ? QStringLiteral("unique ") : QString()) + QStringLiteral("index ") + i.nome + u'(' +
                              i.colunas + u')';
    return QStringLiteral("create table ") + d.tabela + QStringLiteral(" (") + partes.join(QStringLiteral(", ")) +
           QStringLiteral(") engine=InnoDB");
}

// Opens `sql` once an iteration on `lista` and reports the rows it read;
// the first failure marks the run as failed rather than timing an error.
inline void AbreAcadaVolta(benchmark::State& st, Consulta& lista, const QString& sql) {
    long linhas = 0;
    for (auto _ : st) {
        lista.setSql(sql);
        if (!lista.abre()) st.SkipWithError(qPrintable(lista.erro().mensagem));
        linhas = lista.totalRegistros();
    }
    st.counters["linhas"] = double(linhas);
}

// For the page-count timings: the first `paginas × linhasPorPagina` rows of
// a table by recno, each count's query opened once, before the timing.
class ConsultasPorPagina {
public:
    ConsultasPorPagina(Conexao* conexao, QString tabela, int linhasPorPagina)
        : conexao_(conexao), tabela_(std::move(tabela)), linhas_(linhasPorPagina) {}

    Consulta& de(int paginas) {
        auto& c = consultas_[paginas];
        if (!c) {
            c = std::make_unique<Consulta>(conexao_);
            c->setSql(QStringLiteral("select * from %1 where recno <= %2 order by recno").arg(tabela_).arg(paginas * linhas_));
            c->abre();
        }
        return *c;
    }

private:
    Conexao* conexao_;
    QString tabela_;
    int linhas_;
    std::map<int, std::unique_ptr<Consulta>> consultas_;
};

// The pages a report made and the time each took.
inline void ContaPaginas(benchmark::State& st, int paginas) {
    st.counters["paginas"] = paginas;
    st.counters["ms_por_pagina"] = benchmark::Counter(
        double(paginas) / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
