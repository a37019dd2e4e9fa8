#pragma once
// Complete CT-e (layout 4.00) and MDF-e (3.00) documents for the fiscal tests: an
// issuer of Bahia, a road trip from Salvador to Feira de Santana, one NF-e
// key with a transport unit, a cargo unit and seals.

#include "platform/fiscaldoc/DocumentoCte.h"
#include "platform/fiscaldoc/DocumentoMdfe.h"

cte::Documento CteTeste();
QString UrlQrCodeCteTeste();
mdfe::Documento MdfeTeste();

// Folders of the official schema packages the tests validate against.
QString PastaSchemasCteTeste();
QString PastaSchemasMdfeTeste();

// The desks' tables on the test database, as the schema declares them: the
// companies, the natures of operation, both document tables and every child
// list of their detail.  Empty when all were created, else the first that failed.
QString CriaTabelasDesksTransporte();
