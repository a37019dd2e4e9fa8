#pragma once
// The fiscal record of the NFC-e screen as the issue needs it: the answer
// test, the three record writers, the record look-up of a movement, the
// working-folder cleaner, the service status and the consultation.  The
// settings, certificate and web-service client of the screen are built here
// too, so that every NFC-e routine talks to the authority the same way.

#include "fiscal/ConfiguracaoFiscal.h"
#include "fiscal/EmissaoNfce.h"
#include "fiscal/NotaFiscal.h"
#include "platform/fiscaldoc/Certificado.h"
#include "platform/fiscaldoc/ServicosNfe.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace fiscal {

// The answer test: "Autorizado", "Cancelada", "Denegada" or "0"
// (undetermined).  `codigo` is the protocol's status the component holds
// (0: none); with `mostra` an undetermined answer's reason is shown.  An
// undetermined answer is logged under the model's name ("NFC", "NFE"); the
// NF-e screen tells the reason as its "Atenção" message.
QString TestaXmL(const QByteArray& resposta, int codigo, bool mostra, int modelo = 65);

// The status word of a record written after a send (mode text and reason).
QString StatusEnvioNfce(int formaEmissao, int cStat, const QString& motivoProtocolo);
// The NF-e's: a note sent to a contingency service (forms 5 to 7) takes the
// service's word only when the protocol authorised it; denied is "Denegada",
// anything else waits as "Pendente Autorização".  FS-DA and DPEC, which are
// not sent, take their word.
QString StatusEnvioNfe(int formaEmissao, int cStat, const QString& motivoProtocolo);

// False when the record could not be written (nothing to write is no failure).
[[nodiscard]] bool GravarDanfeEnvio(TelaNfce& tela);
// `aguardaRetorno`: the authority's answer is still to be written back to
// the movement (GravaRetorno's unit of work); until then the record only
// keeps the XML and waits as "Pendente Autorização", so that a program that
// dies in between never leaves an authorised record on a movement without
// its emission, ICMS figures and time stamp.  False when the record was not
// written (the record read back into `tela.registro` is what stands).
[[nodiscard]] bool GravarDanfeMovimento(TelaNfce& tela, bool mensagens = true, bool aguardaRetorno = false);
// The record of the note just built (tela.emitido), found by its own key and
// added when there is none, with its XML and `autorizacao`; every other
// record of the movement stays as it is.  A complementary note's record: the
// movement's own note keeps its record.  False when it could not be written
// (tela.registro is then the record as it stands).
[[nodiscard]] bool GravarDanfeDaChave(TelaNfce& tela, const QString& autorizacao);
// The record rebuilt from the note's backup XML; false when the file could
// not be read or the record not written.
[[nodiscard]] bool GravarDanfeArquivo(TelaNfce& tela, const QString& arquivo, const QString& empresa,
                                      const QString& cliente, const QString& numeroNota, const QString& numero,
                                      const QString& maquina);
// The record of a note already numbered, made again from its XML copy when
// the movement has lost it; false, told, when the copy is there and the
// record cannot be written (the note would be taken for one to send).
[[nodiscard]] bool RefazRegistroDoXml(TelaNfce& tela, const QString& modelo);
// The movement's NFC-e record (empty when there is none).
RegistroDanfe LeRegistroNfce(const QString& empresa, const QString& numero);
// The movement's record of a kind ("NFC" or "NFE").
RegistroDanfe LeRegistroDanfe(const QString& empresa, const QString& numero, const QString& tipo);
RegistroDanfe LeRegistroPorRecno(const QString& recno);
// The working folder: "nfe", or "nfe/autotemp" on a payment terminal.
QString PastaTrabalhoNfce();

// The settings, certificate and client of the screen's company.
struct ConexaoNfce {
    ConfiguracaoFiscal config;
    CertificadoA1 certificado;
    bool certificadoOk = false;
    std::unique_ptr<ClienteNfe> cliente;
    std::unique_ptr<ArquivoIni> ini;
};
// Built once per action; the certificate's own messages are shown.  The
// NF-e screen's (its settings, its web services) is kept apart from the
// NFC-e screen's.
ConexaoNfce& ConexaoAtualNfce(const QString& empresa, TelaFiscal tela = TelaFiscal::Nfce);

// The screens that tell what the fiscal web services are doing: each
// observer hears every phase of every client the fiscal routines make for a
// screen kind (ObservaServicos), until it is removed.
using ObservadorServicosNfe = std::function<void(TelaFiscal tela, FaseServicoNfe fase)>;
int InstalaObservadorServicos(ObservadorServicosNfe observador);
void RemoveObservadorServicos(int id);
void ObservaServicos(ClienteNfe& cliente, TelaFiscal tela);
inline ConexaoNfce& ConexaoDaTela(const TelaNfce& t) { return ConexaoAtualNfce(t.empresa, TelaDoModelo(t)); }
void EsqueceConexaoNfce();

bool StatusServicoTentativas(TelaNfce& tela, int tentativas);
// The consultation of the record the screen stands on (btnConsultarClick
// without a sender): answer, record, movement mark and backup file.
void ConsultarNfce(TelaNfce& tela, bool mensagens = false);

}  // namespace fiscal
