/*
 * Builds the organizer's declarations from TextoOrganizador, choosing the database by table name
 * and adding first rows and repairs. The list is made once, on first use, and then registered.
 * RestauraDescartes is kept as a later step of `icatividade` and shares InsereAtividade with the
 * first rows, so both write the same kind of row.
 */
#include "schema/EsquemaOrganizador.h"

#include "platform/db/Citacao.h"
#include "schema/Declaracao.h"
#include "schema/Esquemas.h"
#include "schema/ExecutoresEsquema.h"
#include "schema/TextoOrganizador.h"

#include <QSet>

namespace {

// The names must match those in TextoOrganizador letter for letter; a name not found here goes to
// "rede".
const QSet<QString>& Temporarias() {
    static const QSet<QString> t{QStringLiteral("icexecutando"), QStringLiteral("velocidade"), QStringLiteral("tree")};
    return t;
}

QStringList Insercoes(const char* tabela, const char* coluna, std::initializer_list<const char*> valores) {
    QStringList s;
    // Values are quoted, but table and column names go in as they are. The three arguments are
    // replaced in one pass, so a "%1" inside a value stays plain text.
    for (const char* v : valores)
        s << QStringLiteral("insert into %1 (%2) VALUES (%3)")
                 .arg(QLatin1String(tabela), QLatin1String(coluna), CitaTextoSql(QString::fromUtf8(v)));
    return s;
}

QString InsereAtividade(const QString& nome, const char* programada) {
    return QStringLiteral("insert into icatividade (NomeAtividade,visivel,programada) VALUES (%1,%2,%3)")
        .arg(CitaTextoSql(nome), CitaTextoSql(QStringLiteral("S")), CitaTextoSql(QLatin1String(programada)));
}

// The two kinds the sales screens use to discard quotations and reservations
// come back whenever they are missing: the organizer files those discards
// under them.
bool RestauraDescartes(const QString&) {
    bool tudoOk = true;
    // These names must stay equal to the ones seeded in Monta, since the search goes by name;
    // otherwise a second pair would appear.
    for (const QString nome : {QStringLiteral("Descartar Orçamento"), QStringLiteral("Descartar Reserva")}) {
        bool ok = false;
        const auto linhas = LinhasSql(ConexaoZelvarRede(),
                                      QStringLiteral("select recno from icatividade where NomeAtividade=") + CitaTextoSql(nome)
                                          + QStringLiteral(" limit 0,1"), &ok);
        // `ok` separates a search that found nothing from one that failed. Without it, a failed
        // search could insert a kind that already exists.
        if (ok && linhas.isEmpty()) tudoOk &= ExecutaRedeSemJournal(InsereAtividade(nome, "S"));
    }
    return tudoOk;
}

std::vector<DeclaracaoTabela> Monta() {
    auto v = DeclaracoesDoTexto(TextoOrganizador::Tabelas, TextoOrganizador::Indices, [](const char* nome) {
        return Temporarias().contains(QString::fromLatin1(nome)) ? "tmp" : "rede";
    });
    DeclaracaoDaLista(v, "priori").sementes = Insercoes("priori", "Prioridade", {"URGENTE", "IMEDIATO", "NORMAL"});
    DeclaracaoDaLista(v, "assunto").sementes =
        Insercoes("assunto", "Assunto", {"ASSUNTOS INTERNOS", "ATA DE REUNIÃO", "MARCAÇÃO DE REUNIÃO"});
    {
        auto& d = DeclaracaoDaLista(v, "setor");
        // The repair below compares these texts with `vendedor.setor`: staff with "Diretoria"
        // there get the recno of that sector as `id_setor`.
        d.sementes = Insercoes("setor", "descricao", {"Financeiro", "Administração", "Diretoria"});
        // staff whose sector text names no sector keep the id they had
        d.reparos << QStringLiteral("update vendedor inner join setor on vendedor.setor=setor.descricao set vendedor.id_setor=setor.recno");
    }
    {
        auto& d = DeclaracaoDaLista(v, "icatividade");
        d.sementes << InsereAtividade(QStringLiteral("Descartar Orçamento"), "S") << InsereAtividade(QStringLiteral("Descartar Reserva"), "S");
        // These four are seeded with `programada` "N", the two discards with "S";
        // RestauraDescartes does not bring these back.
        for (const char* nome : {"Assuntos Internos", "Ata de Reunião", "Marcação de Reunião", "Agendamento de Visita"})
            d.sementes << InsereAtividade(QString::fromUtf8(nome), "N");
        d.depois = RestauraDescartes;
    }
    return v;
}

} // namespace

const std::vector<DeclaracaoTabela>& DeclaracoesOrganizador() {
    static const std::vector<DeclaracaoTabela> v = Monta();
    return v;
}

void RegistraEsquemaOrganizador() {
    for (const auto& d : DeclaracoesOrganizador()) RegistraDeclaracao(d);
}
