#pragma once
// The database fixture with the capture connection on the database too, the
// user "ANA" signed in, and hooks that make the process end and the pauses
// observable instead of real.  What it changes is put back by the program-state
// copy every test gets (support/EstadoPrograma.h).

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "support/AmbienteBanco.h"
#include "support/TabelaSincronia.h"

#include <vector>

class SqlTeste : public AmbienteBanco {
protected:
    SqlTeste() : AmbienteBanco(QStringLiteral("zq"), true) {}

    void SetUp() override {
        AmbienteBanco::SetUp();
        if (!preparado()) return;
        UsuarioLogado = QStringLiteral("ANA");
        ReplicacaoAtiva.clear();
        ListaExclusaoSincronia.clear();
        EsperaGancho = [this](int ms) { esperas_.push_back(ms); };
        EncerraProcessoGancho = [](int codigo) { throw ProcessoEncerrado{codigo}; };
        ReestruturaTabelaGancho = nullptr;
        CriaLogGancho = nullptr;
    }

    // This month's activity-log table, by the server's clock.
    QString tabelaLog() {
        return QStringLiteral("lg") + banco().consulta(QStringLiteral("select date_format(now(),'%m%Y')")).value(0);
    }
    bool existeTabela(const QString& tabela) {
        return !banco().consulta(QStringLiteral("select table_name from information_schema.tables where "
                                                "table_schema=database() and table_name='") + tabela + u'\'')
                    .isEmpty();
    }
    // Operations logged so far, lower case, in order.
    QStringList operacoesLog() {
        if (!existeTabela(tabelaLog())) return {};
        return banco().consulta(QStringLiteral("select lower(Operacao) from ") + tabelaLog() +
                                QStringLiteral(" order by recno"));
    }
    QStringList detalhesLog() {
        if (!existeTabela(tabelaLog())) return {};
        return banco().consulta(QStringLiteral("select Detalhe from ") + tabelaLog() + QStringLiteral(" order by recno"));
    }
    void criaSincronia() { banco().executa(SqlCriaSincronia()); }

    QString um(const QString& sql) { return banco().consulta(sql).value(0); }

    // Makes every read of a table fail, as on a server that refuses it: the
    // table goes aside and a view whose filter fails takes its name.
    // `legivel` puts it back.
    void ilegivel(const QString& tabela) {
        banco().executa(QStringLiteral("rename table %1 to %1_ilegivel").arg(tabela));
        banco().executa(QStringLiteral("create view %1 as select * from %1_ilegivel where (select 1 union select 2)")
                            .arg(tabela));
    }
    void legivel(const QString& tabela) {
        banco().executa(QStringLiteral("drop view %1").arg(tabela));
        banco().executa(QStringLiteral("rename table %1_ilegivel to %1").arg(tabela));
    }

    std::vector<int> esperas_;
};
