#pragma once
// Teaches the tax-authority stand-in (AutoridadeFiscalTeste) the CT-e and
// MDF-e 3.00 services: every message is validated against its official
// schema (the modal and the event detail, which sit in open slots, on their
// own too), signatures are verified, and the answers follow the services:
//
//   enviCTe/enviMDFe      103 with a receipt (script: another code refuses the batch)
//   consReciCTe/MDFe      104 with the protocol: 100, or the script's cStatProtocolo
//   consSitCTe/MDFe       100, or the script's code (101, 132, 135 ...)
//   eventoCTe/MDFe        135, or the script's code and xMotivo
//   consStatServCte/MDFe  107
//   consMDFeNaoEnc        111 with each authorised manifest not closed, 112 when none
//
// Scripts are keyed by the message's root element, as for the NF-e.

#include "support/AutoridadeFiscalTeste.h"

#include "platform/fiscaldoc/ServicosTransporte.h"

void EnsinaTransporte(AutoridadeFiscalTeste& sefaz);

// A client of the stand-in for the kind (Bahia, homologation), with the
// stand-in's CA and the test certificate.
ClienteTransporte ClienteTransporteTeste(const AutoridadeFiscalTeste& sefaz, ModeloTransporte modelo);
