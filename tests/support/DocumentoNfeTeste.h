#pragma once
// Small NF-e / NFC-e documents for the fiscal tests: an issuer of Bahia
// (Simples Nacional), one to five items, paid in cash or by card, with no
// recipient, a CPF or a CNPJ.  The totals add up as the layout asks.

#include "platform/fiscaldoc/DocumentoNfe.h"
#include "platform/fiscaldoc/ServicosNfe.h"

enum class PagamentoTeste { Dinheiro, Cartao };
enum class DestinatarioTeste { Nenhum, Cpf, Cnpj };

// The NFC-e's infNFeSupl with a QR code (online form, CSC "1"/"ABCDEF0123456789")
// and consultation address of Bahia's homologation environment.
void PreencheQrCodeTeste(nfe::Documento& d);

nfe::Documento DocumentoNfeTeste(int modelo, PagamentoTeste pagamento = PagamentoTeste::Dinheiro,
                                 DestinatarioTeste destinatario = DestinatarioTeste::Nenhum, int itens = 1);

// The cancellation of the fixture's NFC-e (key of DocumentoNfeTeste(65)) and
// the voiding of its numbers 10 to 12, unsigned.
EventoNfe CancelamentoTeste();
InutilizacaoNfe InutilizacaoTeste();
