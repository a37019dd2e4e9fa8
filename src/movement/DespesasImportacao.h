#pragma once
// The import charges of one movement header: the customs, port and finance
// charges the cost build-up apportions over the lines, and the header's total
// import charges.  The row is edited in place; a save writes only the columns
// that changed since the stored row.
#include "platform/db/Consulta.h"

#include <QHash>
#include <QString>
#include <utility>
#include <vector>

// The header columns of the charges with their fixed captions and the
// `configsped` column that renames the caption (empty: none).
struct ColunaImportacao {
    const char16_t* coluna;
    const char16_t* rotulo;
    const char16_t* rotuloSped;
};
const std::vector<ColunaImportacao>& ColunasImportacao();

// The captions of the `configsped` row: by its column name, the text to show
// (empty text: the caption is hidden).  Columns the row lacks are absent.
QHash<QString, QString> RotulosConfigSped();

class DespesasImportacao {
public:
    DespesasImportacao();
    Consulta Venda;

    // Opens the header row; false when there is none.
    bool Abre(const QString& recno);
    // " Despesas de Importação [<numero> - <empresa>]"
    QString Titulo() const;
    // "Executar": posts the row (the changed columns only) and puts it back
    // into edit.  Nothing while the row is not in edit.  False when the row
    // was not written (it is read again as stored).
    [[nodiscard]] bool Executar();

private:
    bool gravou_ = false;  // set by the save event
};
