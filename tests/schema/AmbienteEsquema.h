#pragma once
// The schema fixture (a FormProceda whose shared, local and scratch
// connections point at three throw-away databases of the test server) with
// the DDL each connection sends counted.

#include "core/Globais.h"
#include "core/Proceda.h"
#include "platform/db/Conexao.h"
#include "support/AmbienteBanco.h"
#include "support/EsquemaTeste.h"

#include <QRegularExpression>

class AmbienteEsquema : public AmbienteBancoEsquema {
protected:
    void SetUp() override {
        AmbienteBancoEsquema::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (Conexao* c : {&proceda->ZelvarRede, &proceda->ZelvarLocal, &proceda->Tmp, &proceda->TmpRede}) ContaDdl(*c);
    }

    // Points a connection at a database and counts the DDL it sends.
    void Aponta(Conexao& c, const QString& banco) {
        ApontaServidorTeste(c, banco);
        ContaDdl(c);
    }
    void ContaDdl(Conexao& c) {
        c.setObservador([this](const QString& sql) {
            static const QRegularExpression ddl(QStringLiteral("^\\s*(create|alter)\\s"),
                                                QRegularExpression::CaseInsensitiveOption);
            // the activity log makes its monthly table on its own; not counted
            static const QRegularExpression log(QStringLiteral("^\\s*create table (if not exists )?lg\\d"),
                                                QRegularExpression::CaseInsensitiveOption);
            if (ddl.match(sql).hasMatch() && !log.match(sql).hasMatch()) comandosDdl << sql;
        });
    }

    // column_type of a column ("" when missing)
    QString TipoColuna(const BancoTemporario& b, const QString& tabela, const QString& coluna) const {
        const auto l = b.consulta(QStringLiteral("select column_type from information_schema.columns where table_schema='%1'"
                                                 " and table_name='%2' and column_name='%3'").arg(b.nome(), tabela, coluna));
        return l.value(0);
    }
    bool Existe(const BancoTemporario& b, const QString& tabela) const {
        return !b.consulta(QStringLiteral("select 1 from information_schema.tables where table_schema='%1' and table_name='%2'")
                               .arg(b.nome(), tabela)).isEmpty();
    }

    // Every column of every row (binary columns by their bytes), so that any
    // changed value shows.
    QStringList ConteudoTabela(const BancoTemporario& b, const QString& tabela) const {
        const QStringList colunas = b.consulta(QStringLiteral("select column_name from information_schema.columns where "
                                                              "table_schema='%1' and table_name='%2' order by ordinal_position")
                                                   .arg(b.nome(), tabela.toLower()));
        QStringList partes;
        for (const QString& c : colunas) partes << QStringLiteral("ifnull(hex(`%1`),'<null>')").arg(c);
        return b.consulta(QStringLiteral("select concat_ws('|',%1) from %2 order by recno").arg(partes.join(u','), tabela));
    }
    // The columns of an index in order, lower case, comma-separated.
    QString ColunasIndice(const BancoTemporario& b, const QString& tabela, const QString& indice) const {
        return b.consulta(QStringLiteral("select group_concat(lower(column_name) order by seq_in_index) from "
                                         "information_schema.statistics where table_schema='%1' and table_name='%2' "
                                         "and index_name='%3'").arg(b.nome(), tabela, indice)).value(0);
    }

    QStringList comandosDdl;
};
