/*
 * Prepares what the activity printouts need. A listing type chosen by its text is turned into a
 * select with its headings, ending in the tail that the register's filter composed. The service
 * note is instead filled from one activity row, then completed with address and telephones looked
 * up by the customer's name over the shared connection.
 */
#include "organizer/ListagemAtividade.h"

#include "core/Dinheiro.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"

#include <algorithm>

namespace {

// These texts are both the choices offered and the keys compared when a listing is built, and two
// of them are printed as titles too. Changing one changes all its uses.
const QString Sintetica = QStringLiteral("Listagem Sintética");
const QString ComAssunto = QStringLiteral("Listagem Sintética com assunto");
const QString ComResumo = QStringLiteral("Listagem Sintética com Resumo da Atividade");

// A column the query did not select gives empty text, so the note can be filled from statements
// with differing column lists.
QString Texto(const Consulta& q, const char* campo) {
    const Campo c = q.campoSeExiste(QString::fromLatin1(campo));
    return c.valido() ? c.comoTextoSql() : QString();
}

}  // namespace

QStringList TiposListagemAtividade(bool comOrdemExterna) {
    QStringList tipos{Sintetica, ComAssunto, ComResumo, NotaDeServico};
    if (comOrdemExterna) tipos << OrdemServicoExterna;
    return tipos;
}

// The type must match one of the constants exactly. `filtro` goes straight after the table name,
// so it has to be a complete tail: a join, a where, an order, or nothing for the whole table.
ListagemAtividade MontaListagemAtividade(const QString& tipo, const QString& tabelaAtividade, const QString& filtro) {
    const QString& T = tabelaAtividade;
    ListagemAtividade l;
    QString colunas;
    if (tipo == Sintetica || tipo == ComResumo) {
        // The summary's own listing prints `problema` under each row; both read it.
        colunas = T + QStringLiteral(".setor,") + T + QStringLiteral(".recno,") + T +
                  QStringLiteral(".fim,sistema,responsavel,") + T + QStringLiteral(".numero,") + T +
                  QStringLiteral(".inicio,versao,prazoconclusao,contato,empresa,assunto,cliente,") + T +
                  QStringLiteral(".atendente,problema,") + T + QStringLiteral(".responsavel,resumoproblema");
        // Only the plain listing has a title that differs from its key.
        l.titulo = tipo == Sintetica ? QStringLiteral("Registro de Atividades Sintético") : ComResumo;
        l.colunas = {{QStringLiteral("Número"), QStringLiteral("Numero")},
                     {QStringLiteral("Responsável"), QStringLiteral("responsavel")},
                     {QStringLiteral("Setor"), QStringLiteral("setor")},
                     {QStringLiteral("início"), QStringLiteral("Inicio"), QStringLiteral("DD/MM/AA"), true},
                     {QStringLiteral("Criador"), QStringLiteral("Atendente")},
                     {QStringLiteral("Cliente"), QStringLiteral("Cliente")},
                     {QStringLiteral("Contato"), QStringLiteral("Contato")},
                     {QStringLiteral("Tipo"), QStringLiteral("ResumoProblema")},
                     {QStringLiteral("Prazo"), QStringLiteral("PrazoConclusao"), QString(), true}};
        if (tipo == ComResumo) l.detalhe = QStringLiteral("problema");
    } else if (tipo == ComAssunto) {
        colunas = T + QStringLiteral(".setor,") + T + QStringLiteral(".recno,") + T + QStringLiteral(".fim,") + T +
                  QStringLiteral(".assunto,sistema,responsavel,") + T + QStringLiteral(".numero,") + T +
                  QStringLiteral(".inicio,versao,prazoconclusao,contato,assunto,empresa,cliente,") + T +
                  QStringLiteral(".atendente,") + T + QStringLiteral(".responsavel,problema,resumoproblema");
        l.titulo = ComAssunto;
        l.colunas = {{QStringLiteral("Assunto"), QStringLiteral("assunto")},
                     {QStringLiteral("Responsável"), QStringLiteral("responsavel")},
                     {QStringLiteral("Número"), QStringLiteral("numero")},
                     {QStringLiteral("Setor"), QStringLiteral("setor")},
                     {QStringLiteral("início"), QStringLiteral("Inicio"), QStringLiteral("DD/MM/AA"), true},
                     {QStringLiteral("Cliente"), QStringLiteral("Cliente")},
                     {QStringLiteral("Contato"), QStringLiteral("Contato")},
                     {QStringLiteral("Prazo"), QStringLiteral("PrazoConclusao"), QStringLiteral("DD/MM/AA"), true}};
        l.detalhe = QStringLiteral("problema");
    } else {
        // Other types, the service note among them, get no columns and no statement; a caller has
        // to check before running the sql.
        return l;
    }
    // The filter may join progress rows, and an activity with three matching rows would come back
    // three times. The distinct folds those equal rows into one.
    l.sql = QStringLiteral("select distinct ") + colunas + QStringLiteral(" from ") + T + u' ' + filtro;
    return l;
}

// Reads the row `a` stands on and does not move it. The customer's name from that row is also the
// key of the lookup below.
NotaServicoAtividade DadosNotaServico(const Consulta& a, const QString& moeda, int decimais) {
    NotaServicoAtividade n;
    n.fantasia = Texto(a, "cliente");
    n.criador = Texto(a, "atendente");
    n.responsavel = Texto(a, "responsavel");
    const Campo prazo = a.campoSeExiste(QStringLiteral("prazoconclusao"));
    // Uses comoTexto, not the SQL text that the helper returns, because the deadline is printed as
    // a date for the reader.
    n.dataVisita = prazo.valido() ? prazo.comoTexto() : QString();
    n.numero = Texto(a, "numero");
    n.problema = Texto(a, "problema");
    n.solucao = Texto(a, "solucao");
    const auto total = Dinheiro::deTextoSql(Texto(a, "total").trimmed());
    // A total that cannot be read falls back to a default Dinheiro, so the note still prints an
    // amount. The decimals are held between 0 and 4: 7 becomes 4 and -1 becomes 0.
    n.valor = moeda + u' ' + (total ? *total : Dinheiro()).texto(std::clamp(decimais, 0, 4));
    // With no main form there is no connection to query, and the note goes back with only the
    // activity's own data.
    if (!FormProceda) return n;
    Conexao& rede = FormProceda->ZelvarRede;
    // Customers are tried before prospects and the first table with a match ends the loop, so a
    // name present in both takes the customer's data.
    for (const char* tabela : {"cliente", "clipot"}) {
        const bool cliente = QLatin1String(tabela) == QLatin1String("cliente");
        Consulta q(&rede);
        // The fields are read back by position, so the column order here is bound to the indexes 0
        // to 5 below. Only the last column differs between the two tables.
        AbreSql(q, rede, QStringLiteral("select endereco,bairro,referencia,fonecomercial,foneresidencial,") +
                             (cliente ? QStringLiteral("apelido") : QStringLiteral("contato")) +
                             QStringLiteral(" from ") + QLatin1String(tabela) + QStringLiteral(" where fantasia=") +
                             CitaTextoSql(n.fantasia));
        // A failed statement and a name not found are treated alike: the next table is tried, and
        // after the last one the contact fields stay unset.
        if (!q.ativo() || q.vazio()) continue;
        // A prospect's `contato` is the moment of the contact, shown as a date.
        n.contato = q.campo(5).comoTexto();
        // "Rua A 10", "Centro" and "perto da praça" print as "Rua A 10 Centro, perto da praça".
        n.endereco = q.campo(0).comoTextoSql() + u' ' + q.campo(1).comoTextoSql() + QStringLiteral(", ") +
                     q.campo(2).comoTextoSql();
        n.telefones = q.campo(3).comoTextoSql() + u' ' + q.campo(4).comoTextoSql();
        break;
    }
    return n;
}
