#pragma once
// Getting a supplier's NF-e for the purchase entry: the fiscal component's
// set-up for the form (certificate, web services and their waits, from the
// company's section of the fiscal settings), the download of a note by its
// access key from the national distribution service, and the recipient's
// confirmation of the operation (event 210200) that the service asks for
// before it releases a note.

#include "fiscal/ConfiguracaoFiscal.h"
#include "platform/fiscaldoc/Certificado.h"

#include <QString>

namespace fiscal {

// What the form's fiscal component keeps between its actions.
struct ComponenteXmlCompra {
    int modelo = 55;          // 55 NF-e, 65 NFC-e
    QString versaoLayout = QStringLiteral("3.10");
    ConfiguracaoFiscal config;
    CertificadoA1 certificado;
    QString empresa;
    QString cnpjEmpresa;      // digits of empresa.cnpj
};

// The model a typed key asks for: positions 21-22 "65" NFC-e, "55" or an
// empty key NF-e, anything else keeps the current one.
int ModeloPelaChave(const QString& chave, int atual);

// The set-up that runs before every download and confirmation.  False after
// its message when the certificate cannot be used.  A logo file that does
// not exist is reported, logged and cleared in the settings.
bool ConfiguraComponenteXmlCompra(ComponenteXmlCompra& c, const QString& empresa, const QString& chave);

// The key "NFe.AN.<environment>.DistribuicaoDFe" of the settings' web-service
// addresses; the confirmation goes to "NFe.AN.<environment>.RecepcaoEvento".
QString ChaveEnderecoDistribuicao(int tpAmb);

struct DownloadXmlCompra {
    bool baixou = false;
    QString arquivo;  // the saved note
};
// Asks the distribution service for the key, saves each complete note under
// nfe/XmlCompra and tells the user what happened.
DownloadXmlCompra BaixarXmlPorChave(ComponenteXmlCompra& c, const QString& chave);

// Sends the confirmation of the operation for the key and shows the
// service's first return.  True when the event was registered (135/136).
[[nodiscard]] bool ManifestarConfirmacaoOperacao(ComponenteXmlCompra& c, const QString& chave);

}  // namespace fiscal
