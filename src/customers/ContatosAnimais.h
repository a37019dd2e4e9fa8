#pragma once
// The two lists under a customer: its contacts (`contat`, linked by the
// customer's `Fantasia`) and its animals (`petanimal`, linked by
// `id_cliente`).  The save rules of each, the animal's write (its number and
// code checked under a lock, in one transaction) and its age text.

#include "customers/Clientes.h"

#include <QDate>

class Conexao;
class Consulta;

// The contact's save rules: "msg" S or N, the e-mail check, a name.
RecusaCliente ConfereContato(const LinhaCliente& linha);

// The animal's sex: "M" male, "m" neutered male, "F" female, "f" spayed female.
bool SexoAnimalValido(const QString& sexo);
// The save rules in their order; `recno` 0 for a new animal; `temFoto`:
// the animal has a picture.
RecusaCliente ConfereAnimal(Conexao& conexao, const LinhaCliente& linha, qint64 recno, bool temFoto);
// Another animal (not `recno`) already carries the code.
bool CodigoAnimalEmUso(Conexao& conexao, const QString& codigo, qint64 recno);

struct AnimalGravado {
    bool gravado = false;
    qint64 recno = 0;
    RecusaCliente recusa;
    QString erro;    // the server's message of a failed write, for the log
    QString motivo;  // why, for the person (MotivoFalhaBanco)
};
// Writes the animal being inserted or edited: under the animals' lock and in
// one transaction, the code checked again, a new animal's `id_animal` kept
// when free (else the highest + 1) and `atualizado` stamped; then the insert
// or the update of the changed columns by recno.
AnimalGravado GravaAnimal(Consulta& dados);

// The age from birth to death (or to `hoje` while alive), "02a 02m 10d ";
// empty without a birth date.
QString IdadeAnimal(const QDate& nascimento, const QDate& falecimento, const QDate& hoje);
