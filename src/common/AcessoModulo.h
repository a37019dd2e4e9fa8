#pragma once
// A reference text of one module (an organizer activity's relation, a
// receivable's document) turned into the records it names, one entry per
// module that can open it.  The pop-up that offers them is TQxAcessoModulo
// (common/telas/QxAcessoMod.h).
//
// Accepted references: a code and "=" with the record number between
// brackets ("Fin=VN-000123[4567]", "Cob=", "Prj=", "Ctr=", "Ata=", "Pro=",
// "Lic=", "Prc=", "Jur=", "Sdc=", "Com=", "Dps="); a document number with
// "OP-", "OR-" or "OS-"; a movement number whose first three characters, or
// the three from the fifth on, are a movement code; any of these followed by
// "-F" and more (the part before it counts).

#include <QString>
#include <QVector>

struct EntradaModulo {
    QString titulo;   // the entry's caption
    QString modulo;   // the module whose icon it shows ("ESTOQUE", "TAVIMAX" ...)
    int imagem = -1;  // the icon's position, when not by module
    QString tipo;     // the kind handed to AbreRegistro
    qint64 registro = 0;
};

struct DocumentosRelacionados {
    QString referencia;  // after the "-F" cut
    QVector<EntradaModulo> entradas;
    // " não foi encontrado nenhum documento relacionado a [" ... when empty.
    QString mensagem() const;
};

DocumentosRelacionados ModulosRelacionados(const QString& referencia, const QString& empresa);
