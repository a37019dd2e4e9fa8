#pragma once
// The field handlers of the registration data module, registered by name so
// that the field catalogue (a text) can bind them: set-text handlers receive
// the typed text and store a cleaned value or nothing, validate handlers
// react to a column's new value, change handlers to a value just changed.
// A refusal shows its message after the user's nickname; where the action
// must end, the message focuses the module's grid and the action ends
// silently, so the cell keeps what it had.

#include "platform/db/Consulta.h"

#include <QString>
#include <QStringList>

class TTabela;
struct CatalogoCampos;

enum class TipoTratador { DefineTexto, Valida, Altera };

// Whether a handler of that name exists, and its kind.
bool TratadorExiste(const QString& id);
TipoTratador TipoDoTratador(const QString& id);
QStringList NomesTratadores();

// Binds the handler to the field of the dataset (kept across reopens); false
// when no handler has that name.
bool LigaTratador(TTabela& tabela, Consulta& consulta, const QString& campo, const QString& id);

// The start-up check of the catalogue: its table count, the lines it could
// not read and handler names that name no handler.  Empty when sound.
QStringList ProblemasCatalogoCampos(const CatalogoCampos& catalogo, int tabelasEsperadas, const QStringList& errosLeitura = {});
// The number of table names the compiled catalogue holds.
inline constexpr int TabelasCatalogoCampos = 138;
// Checks the compiled catalogue once; problems go to the activity log.
bool VerificaCatalogoCampos();
