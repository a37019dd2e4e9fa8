#pragma once
// What happens to a sale after the counter: its deliveries (`etentrega`), the
// items to be assembled (`etmontagem`), and under each item the technical
// assistance (`etmanutencao`) and factory (`etfabrica`) occurrences.  The
// rules of the deliveries screen that do not need the screen: the filter, the
// saves and their checks, the automatic assembly items, the deletion
// guards, the typed dates and kinds, the listing's title and the assembly
// note's data.
#include <QHash>
#include <QString>
#include <QStringList>

class Consulta;
class QWidget;

// The filter panel's fields; dates "dd/mm/yyyy" (a field counts when its
// first character is not blank).
struct FiltroEntrega {
    QString numero, empresa, cliente, prazoInicio, prazoFim, motorista, entregaInicio, entregaFim, montador,
        montagemInicio, montagemFim;
    bool comObservacao = false;
};
// The deliveries' statement for the filter and, in `descricao`, the text
// that names the filter ("(empresa=MATRIZ)(prazo>=01/02/2024)").  The number
// is matched whole: VN-12 lists the deliveries of VN-12, not of VN-120.  The
// driver and the fitter are each their own staff row, so both filters work
// together.
QString SqlEntregas(const FiltroEntrega& filtro, QString* descricao = nullptr);
// The delivery listing's third title.
QString TituloListagemEntrega(const QString& descricaoFiltro);

// The kinds of a technical-assistance occurrence, in the pick list's order.
QStringList TiposOcorrencia();
// Whether a typed kind may stand: its upper-case text occurs within the
// options' (so "mal" stands, "Garantia" and a blank text do not).
bool TipoOcorrenciaAceito(const QString& texto);

// A typed date ("dd/mm/yyyy", or with "hh:mm" when `comHora`): empty when
// its first two characters are blank; `valido` false (and the text to store
// empty) when it cannot be read.
QString ConfereDataEntrega(const QString& texto, bool comHora, bool* valido);

// Saves the delivery being edited or inserted in `entrega` (a dataset of
// `etentrega`): refused without "Prazo"; a new row is inserted, a changed one
// updates only the columns this edit changed (`inicio`: the row's texts when
// the edit began), so that another workstation's change of another column
// stays.  Then, with "Prev Montagem" filled, the assembly items are created.
// Returns the delivery's recno, empty after a refusal (told, focus on
// `foco`).  The dataset's own edit is cancelled.
QString GravaEntrega(Consulta& entrega, const QString& idUsuario, const QHash<QString, QString>* inicio = nullptr,
                     QWidget* foco = nullptr);
// The row's texts by lower-case column name, taken when an edit begins.
QHash<QString, QString> InicioEdicaoEntrega(const Consulta& linha);
// One assembly item for each line of the sale whose product is marked
// "montar" and that has none yet (in any delivery).  The number created.
int CriaItensMontagem(const QString& recnoEntrega, const QString& empresa, const QString& numero,
                      const QString& idUsuario);

// Saves an occurrence being edited or inserted (`tabela` "etmanutencao" or
// "etfabrica"), after its checks.  The recno, empty after a refusal.
QString GravaOcorrencia(Consulta& ocorrencia, const QString& tabela, bool haMontagem,
                        const QHash<QString, QString>* inicio = nullptr, QWidget* foco = nullptr);

// The deletion guards: the refusal's text (after the nickname), empty when
// the row may go.
QString RecusaExcluirEntrega(const QString& recno);
QString RecusaExcluirMontagem(const QString& recno);

// What the assembly note prints for a delivery.
struct NotaMontagem {
    QString empresa, numero, montador, dataMontagem;
    QString nome, endereco, bairro, cep, telefones, referencia;
    int linhas = 0;  // lines put into the scratch `detalhe`
};
// Fills the scratch `detalhe` with the sale's lines that have an assembly
// item and gathers the note's header; false after telling why (no planned
// assembly date, no assembly items).
bool PreparaNotaMontagem(const QString& empresa, const QString& numero, const QString& nomeCliente,
                         const QString& dataMontagem, const QString& montador, NotaMontagem& nota);
