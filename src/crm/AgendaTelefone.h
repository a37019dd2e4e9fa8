#pragma once
// The phone book: one window over the registers of the people the company
// deals with (no table of its own), each with its opening query, the
// column the list shows, the extra field and the right that allows editing.

#include <QString>

enum class RegistroAgenda { Cliente, Fornecedor, Funcionario, Revenda, Potencial, Parceiro, Indicador };

struct DefinicaoAgenda {
    QString tabela;
    QString abertura;       // the query of the opening list
    QString colunaLista;    // the name the list shows
    QString colunaExtra;    // shown in the field "Contato" (empty: none)
    QString rotuloExtra;
    QString titulo;         // the window's caption
    QString direito;        // the right to edit a row here (empty: none needed)
    QString recusa;         // the message without it
};
const DefinicaoAgenda& DefinicaoRegistroAgenda(RegistroAgenda registro);

// The register shown first: customers when the user may see them, else
// suppliers, else staff.
RegistroAgenda RegistroInicialAgenda();

// The query of a typed search of the registers searched by query (customers,
// suppliers, prospects, resellers, referrers): the whole table, the text
// matched literally at the start; empty for the registers searched in the
// list (staff, partners).
QString SqlPesquisaAgenda(RegistroAgenda registro, const QString& texto);

// The customer whose e-mail or second e-mail begins with the text; empty
// when none.
QString DonoEmail(const QString& texto);

// Whether the user may edit a row of the register here; tells him when not.
bool PodeEditarAgenda(RegistroAgenda registro);
