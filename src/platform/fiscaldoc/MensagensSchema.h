#pragma once
// The schema validator's messages in Portuguese.  libxml2 reports a document
// that breaks its layout in English ("Element '{...}CFOP': [facet 'pattern']
// The value '0' is not accepted by the pattern ..."); where such a message
// still reaches a person, it is read here by its kind (the facet broken, an
// element out of place or missing, a value of the wrong type, an attribute)
// and said again naming the field by its tag and, for the tags the fiscal
// documents share, by what the screens call it.  The NF-e, NFC-e, CT-e,
// MDF-e and NFS-e roads all validate through ValidaXml and read its errors
// through this.

#include <QString>
#include <QStringList>

// One message of ValidaXml ("linha N: ..." or the bare text).  A text that
// is no schema message of libxml2 (one of our own, already Portuguese) comes
// back unchanged; a message of a schema that did not compile says that the
// package is incomplete or broken, naming the missing file.
QString TraduzErroSchema(const QString& erro);
// Each of them, in order.
QStringList TraduzErrosSchema(const QStringList& erros);
// What the screens call a layout's tag ("cEAN": "código de barras (GTIN)");
// empty for a tag without a name of its own.
QString NomeCampoLeiaute(const QString& tag);
