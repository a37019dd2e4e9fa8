#pragma once
// The two booklets of fixed layout that the customer desk prints for the
// receivables it chose: TCarneConfigurado, data only at the places of the
// standard pre-printed form, and TCarneImpressao, the complete booklet on
// blank paper.  One coupon per row of `RecPag`, the customer's address from
// `Cliente`; no page when there is no receivable.

#include "printing/telas/Executores.h"

#include <memory>

class Consulta;
class QWidget;

class FormCarne : public FormRelatorio {
public:
    ~FormCarne() override;
    ComponenteRelatorio& c(const QString& nome);
    // Puts the company name into both company labels, then prints on
    // `impressora` when it is given and is not the current printer, else
    // previews ("V").
    bool imprime(QWidget* origem, const QString& empresa, const QString& impressora = QString());

protected:
    FormCarne(const QString& titulo, const QString& modelo);

private:
    // Declared before the references that name them: made first.
    std::unique_ptr<Consulta> recPag_, cliente_;

public:
    Consulta& RecPag;   // Cliente, Documento, DaTaVencimento, ValorPrevisto
    Consulta& Cliente;  // Endereco, Bairro, Cidade, CEP
};

class TCarneImpressao : public FormCarne {
public:
    TCarneImpressao();
};

class TCarneConfigurado : public FormCarne {
public:
    TCarneConfigurado();
    // Writes the coupon's daily late interest into both copies before they print.
    void QrEmpresa1Print();
};

// Registers both with the form registry.  Entry "Imprime": arguments are the
// receivables statement, the customer statement (shared database) and the
// printer the desk chose (empty: the preview).
void RegistraCarnes();
