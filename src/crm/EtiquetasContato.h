#pragma once
// The address label of a telemarketing contact, as the label sheet prints it.

#include <QString>

struct EnderecoEtiqueta {
    QString nome, endereco, bairro, cep, cidade, uf, contato;
};

// Name, street, district and "Cep:" CEP city " - " UF, each line ended by a
// carriage return; with `usarContato` the line "Atenção de:" and the contact
// person follow.
QString EtiquetaMarketing(const EnderecoEtiqueta& e, bool usarContato);
