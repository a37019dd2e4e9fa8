#include "schema/EsquemaProjetos.h"

#include "platform/db/Citacao.h"
#include "schema/Declaracao.h"
#include "schema/Esquemas.h"
#include "schema/ExecutoresEsquema.h"
#include "schema/MotorTabelas.h"
#include "schema/TextoProjetos.h"

namespace {

const char* const Desfechos[] = {
    "CARTA VOLTOU", "CARTEIRA EXTERNA", "CLIENTE RETORNOU A LIGAÇÃO", "DEIXAMOS RECADO", "DEVEDOR ALEGA",
    "DEVEDOR DESEMPREGADO", "DEVEDOR PEDE PRAZO", "DEVEDOR PROPÕE", "EMITIDA CARTA 1. AVISO", "EMITIDA CARTA 2. AVISO",
    "EMITIDA CARTA 3. AVISO", "EMITIDA CARTA 4. AVISO", "EMPRESA EM CONCORDATA", "EM NEGOCIAÇÃO", "JUDICIAL",
    "NEGA DÉBITO", "NEGOCIADO", "SEM PREVISÃO DE NEGOCIAÇÃO", "SEM CONTATO", "TELEFONE FORA DE SERVIÇO",
    "TELEFONE NÃO ATENDE", "TELEFONE NÃO PERTENCE AO DEVEDOR", "PAGAMENTO PARCIAL", "PROPOSTA NEGADA", "TÍTULO PAGO",
    "TÍTULO RENEGOCIADO"};

// A contact without customer or outcome cannot be shown by the collection
// desk: it goes, but written to the activity log first, whole.
bool AcertaOcorreu(const QString&) {
    bool ok = true;
    ok &= ExecutaRedeSemJournalMostra(
        QStringLiteral("update ocorreu inner join cliente on ocorreu.cliente=cliente.fantasia"
                       " set ocorreu.id_cliente=cliente.id_cliente"),
        true);
    ok &= ExcluiLinhasRegistradas(
        QStringLiteral("ocorreu"), QStringLiteral("ocorreu.id_cliente=0 or ocorreu.id_cliente is null"),
        QStringLiteral("Exclusão Ocorrência"), QStringLiteral("ocorreu excluído por não ter cliente: "));
    ok &= ExecutaRedeSemJournalMostra(
        QStringLiteral("update ocorreu inner join taboco on ocorreu.ocorrencia=taboco.ocorrencia"
                       " set ocorreu.id_ocorrencia=taboco.recno"),
        true);
    ok &= ExcluiLinhasRegistradas(
        QStringLiteral("ocorreu"), QStringLiteral("ocorreu.id_ocorrencia=0 or ocorreu.id_ocorrencia is null"),
        QStringLiteral("Exclusão Ocorrência"), QStringLiteral("ocorreu excluído por não ter ocorrência: "));
    ok &= ExecutaRedeSemJournalMostra(
        QStringLiteral("update ocorreu inner join vendedor on ocorreu.operador=vendedor.apelido"
                       " set ocorreu.id_vendedor=vendedor.id_vendedor"),
        true);
    return ok;
}

// The archive once kept the customer, outcome and operator as texts; each
// text column is turned into its id and dropped.  A column is dropped only
// after its ids were written, so that a failed move loses nothing, and the
// drop is not journalled: each replicated database moves its own columns
// when it declares the table.
bool MigraOcorreuHst(const QString&) {
    bool ok = true;
    Conexao& c = ConexaoZelvarRede();
    const QString t = QStringLiteral("ocorreuhst");
    if (!ExisteColuna(c, t, QStringLiteral("recno"))) return ok;
    struct Movida {
        const char* coluna;
        const char* atualiza;
        const char* semId;  // rows without the id afterwards; none when null
        const char* motivo;
    };
    const Movida movidas[] = {
        {"cliente", "update ocorreuhst inner join cliente on ocorreuhst.cliente=cliente.fantasia set ocorreuhst.id_cliente=cliente.id_cliente",
         "ocorreuhst.id_cliente=0 or ocorreuhst.id_cliente is null", "ocorreuhst excluído por não ter cliente: "},
        {"Ocorrencia", "update ocorreuhst inner join taboco on ocorreuhst.ocorrencia=taboco.ocorrencia set ocorreuhst.id_ocorrencia=taboco.recno",
         "ocorreuhst.id_ocorrencia=0 or ocorreuhst.id_ocorrencia is null", "ocorreuhst excluído por não ter ocorrência: "},
        {"Operador", "update ocorreuhst inner join vendedor on ocorreuhst.operador=vendedor.apelido set ocorreuhst.id_vendedor=vendedor.id_vendedor",
         nullptr, nullptr},
    };
    for (const auto& m : movidas) {
        const QString coluna = QLatin1String(m.coluna);
        if (!ExisteColuna(c, t, coluna)) continue;
        if (!ExecutaRedeSemJournalMostra(QLatin1String(m.atualiza), true)) continue;
        if (m.semId && !ExcluiLinhasRegistradas(t, QLatin1String(m.semId), QStringLiteral("Exclusão Ocorrência"), QString::fromUtf8(m.motivo)))
            continue;
        ok &= ExecutaRedeSemJournalMostra(QStringLiteral("alter table ocorreuhst drop ") + coluna, true);
    }
    return ok;
}

// The customers' lines of business that the list lacks, read and written on
// the shared connection (the local one reaches a workstation's own database).
bool CompletaAtividades(const QString&) {
    return ExecutaRedeSemJournal(
        QStringLiteral("insert into atividad (Atividade) select distinct cliente.atividade from cliente"
                       " where cliente.atividade<>%1 and cliente.atividade is not null"
                       " and not exists (select 1 from atividad where atividad.atividade=cliente.atividade)")
            .arg(CitaTextoSql(QString())));
}

std::vector<DeclaracaoTabela> Monta() {
    auto v = DeclaracoesDoTexto(TextoProjetos::Tabelas, TextoProjetos::Indices);
    DeclaracaoDaLista(v, "ocorreu").depois = AcertaOcorreu;
    DeclaracaoDaLista(v, "ocorreuhst").depois = MigraOcorreuHst;
    for (const char* o : Desfechos)
        DeclaracaoDaLista(v, "taboco").sementes
            << QStringLiteral("insert into taboco (Ocorrencia) VALUES (%1)").arg(CitaTextoSql(QString::fromUtf8(o)));
    DeclaracaoDaLista(v, "atividad").depois = CompletaAtividades;
    return v;
}

} // namespace

const std::vector<DeclaracaoTabela>& DeclaracoesProjetos() {
    static const std::vector<DeclaracaoTabela> v = Monta();
    return v;
}

void RegistraEsquemaProjetos() {
    for (const auto& d : DeclaracoesProjetos()) RegistraDeclaracao(d);
}
