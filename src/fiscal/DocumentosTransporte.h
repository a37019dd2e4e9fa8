#pragma once
// The transport documents' records: a CT-e row of `danfecte` and an MDF-e
// row of `danfemdfe`, as the desks keep them.  Here live what the two desks
// share without a window: which table, id and key column a kind uses, the
// rules a record passes before it is stored, the first post with its fresh
// document id, the list filter and the supervised delete.
//
// The document id (`id_cte` / `id_mdfe`) keys every child row, so two
// workstations must never hand out the same one.  It is the highest id + 1,
// read just before the insert; the column's unique index refuses the slower
// of two workstations that read the same highest id, and that one reads it
// again and retries.

#include <QString>

class Conexao;
class Consulta;

namespace fiscal {

enum class TipoTransporte { CTe, MDFe };

struct DefinicaoTransporte {
    QString tabela;        // "danfecte" / "danfemdfe"
    QString colunaId;      // "id_cte" / "id_mdfe"
    QString colunaChave;   // "CHV_CTe" / "CHV_MDFe"
    QString tipo;          // the child rows' kind: "CTe" / "MDFe"
    QString colunaSerie;   // the company's series column: "seriecte" / "seriemdfe"
    QString contador;      // the number counter's kind: "CTE" / "MDFE"
};
const DefinicaoTransporte& Definicao(TipoTransporte tipo);

// The next document id on the connection: the highest stored + 1, 1 on an
// empty table.
qint64 ProximoIdTransporte(TipoTransporte tipo, Conexao& conexao);

// A record rule that refused the post: the text after the user's nickname
// and the list column the desk selects.  Empty: the record may be stored.
struct RecusaTransporte {
    QString mensagem;
    QString coluna;
    bool recusado() const { return !mensagem.isEmpty(); }
};

// The rules of a record about to be posted, in the order the desk applies
// them; the record (in insert or edit state) receives the values they fill:
// the operator (CT-e), the document id, the series from the company (else
// "1") and the company's RNTRC when the record has none (CT-e).  The CT-e
// refuses a blank company and an unregistered nature of operation; the
// MDF-e refuses a record without company or without traction vehicle.
RecusaTransporte RegrasRegistroTransporte(TipoTransporte tipo, Consulta& registro, Conexao& conexao,
                                          const QString& usuario);

// Posts the record (its dataset's own before-post handler runs first).  A
// post refused by the id's unique index, because another workstation took
// the same id meanwhile, takes the next free id and tries again (for a
// minute at most).  False when the post failed (the dataset tells why).
bool GravaRegistroTransporte(TipoTransporte tipo, Consulta& registro);

// The list filter of the desk.
struct FiltroTransporte {
    QString status;         // "Autorizado", "Cancelado", "Encerrado", "Pendente" or blank
    QString empresa;
    QString numero;         // matches anywhere in `nf`
    QString chave;          // matches the key's beginning
    QString emissaoInicio;  // "dd/mm/yyyy hh:mm" as the edits hold it; blank day = unfilled
    QString emissaoFim;
};
// A date edit counts as filled when its day converts to a non-zero number.
bool DataFiltroPreenchida(const QString& texto);
// The statement the list reopens with, or empty when exactly one date is
// filled (the desk then shows the period message and keeps its list).
QString SqlFiltroTransporte(TipoTransporte tipo, const FiltroTransporte& filtro);
// The message of a period with one end only (after the nickname).
QString MensagemPeriodoFiltro();

// The list queries: what the desk opens with, and "Cancelar filtro".
QString SqlListaInicialTransporte(TipoTransporte tipo, const QString& empresaPadrao);
QString SqlListaCompletaTransporte(TipoTransporte tipo);

// The picture the list draws in the number column for a status text:
// the first rule that holds of "AUTORIZADO" (issued), "PENDENTE",
// "DPEC"/"FSDA" (contingency), anything but "CANCELADO" (pending), else
// cancelled.
enum class FiguraStatus { Emitida, Contingencia, Pendente, Cancelada };
FiguraStatus FiguraDoStatus(const QString& autorizacao);

// "Excluir danfe": the supervisor's release, then the list record alone is
// deleted; its child rows stay where they are.  False when not released or
// when the delete failed.
bool ExcluiRegistroTransporte(Consulta& registro);

}  // namespace fiscal
