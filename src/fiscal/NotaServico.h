#pragma once
// The service invoice (NFS-e) of one movement, without a window: what the
// form TNFSEletronica loads, its company settings and the configuration file
// of the municipal layer, the RPS number and the TX2 of the batch, the
// signature with the certificate chosen, and what the answers write back.
// The form holds the texts in its edits; these routines take and give them
// by the edits' names.

#include "fiscal/Tx2Nfse.h"
#include "platform/fiscaldoc/ConversorNfse.h"

#include <QHash>
#include <QString>
#include <QStringList>

class CertificadoA1;

namespace fiscal {

// The texts of the form's edits, by the edits' names (EdtArquivo,
// EdtClienteCnpj, edtEmitCidade ...).
using CamposNfse = QHash<QString, QString>;

// Header and line tables of a movement number: "OS" os/osdet, "OP"
// producao/produtos, any other venda/vendadet.
struct TabelasNfse {
    QString cabecalho, linhas;
};
TabelasNfse TabelasMovimentoNfse(const QString& numero);
// FR, DF, CP, EI and CC movements invoice a supplier.
bool TomadorFornecedorNfse(const QString& numero);
// "3" abroad (uf EX in any case), "2" another state, "1" the issuer's.
QString IdDestinoNfse(const QString& uf, const QString& ufEmitente);
// A total read with its decimals that is zero or below.
bool TotalRecusadoNfse(const QString& total);

// The logo path as the company row keeps it ("\" as "|") and back.
QString LogoParaBancoNfse(const QString& caminho);
QString LogoDoBancoNfse(const QString& guardado);

// The loading of a movement (MostrarNotaFiscal).  False when the header
// cannot be read or its total is refused (after the message): the form
// closes then.  The logo check's message and the clearing of a missing logo
// happen here too.
struct ResultadoCargaNfse {
    bool ok = false;
    CamposNfse campos;
    QString logo;  // the settings' logo path after the check
};
ResultadoCargaNfse CarregaMovimentoNfse(const QString& ordem, const QString& tomador, const QString& numero,
                                        const QString& empresa);

// ---- settings --------------------------------------------------------------------------

struct ConfiguracaoNfse {
    QString natureza, regime, tipo, incentivo, iss, codigo, email, certificado, logo, ambiente, tipoEnvio,
        impressao;
    QString cidade;  // the company's city as stored
};
ConfiguracaoNfse LerConfiguracaoNfse(const QString& empresa);
// One update of the company row; the message of a failure is shown.
bool GravarConfiguracaoNfse(const QString& empresa, const ConfiguracaoNfse& c);

// The combo boxes' items (a trailing blank is part of an item).
const QStringList& ItensNaturezaNfse();
const QStringList& ItensRegimeNfse();
const QStringList& ItensTipoTributacaoNfse();
const QStringList& ItensIssRetidoNfse();
const QStringList& ItensIncentivoNfse();
// The item whose text equals the stored one, case aside; -1 when none.
int ItemGuardadoNfse(const QStringList& itens, const QString& guardado);

// <program folder>/Arquivos and the files in it.
QString PastaArquivosNfse();
// Writes section NFSE of nfseConfig.ini key by key; false (nothing written)
// when the Arquivos folder is missing.
bool GravarDadosComponenteNfse(const QString& cnpj, const QString& inscricaoMunicipal, int ambiente, int impressao);
// The city key: the city without blanks followed by the state, upper case
// and without accents; `atual` when there is no city.
QString DefinirCidadeNfse(const QString& cidade, const QString& uf, const QString& atual);
// The national API of the environment (1 production, 2 "produção
// restrita"): the address in section NFSE of nfseConfig.ini ("UrlProducao",
// "UrlHomologacao") when there is one, else the one the program ships.
QString UrlNfseNacional(int tpAmb);

// The A1 certificates the fiscal settings name (their common names), and the
// one of that name loaded with its password.
QStringList CertificadosNfse();
bool CarregaCertificadoNfse(const QString& nome, CertificadoA1& certificado, QString* erro = nullptr);

// ---- generation ----------------------------------------------------------------------------

// The movement's RPS number: the one it has (on the form, else in the
// database, where another workstation may have given it since the form
// loaded), or the next of the counter written at once to the movement (rps
// and loterecibo) in one unit with the counter, under a server lock of the
// movement.  Empty when no number could be given (told to the user).
QString NumeroRpsNfse(CamposNfse& campos);

// The note the movement holds in the database now: its national key
// (`protocolo`) and number (`nf`).
struct NotaMovimentoNfse {
    QString chave, numero;
};
NotaMovimentoNfse NotaNfseDoMovimento(const QString& tabela, const QString& recno);
// The server lock under which a movement's note is sent and recorded, so
// that two workstations never issue two notes for one movement.
QString NomeTravaNfse(const QString& empresa, const QString& recno);

// Empty when the lines carry one ISS rate; else the refusal (after the
// user's nickname): the note declares a single rate, so lines of different
// rates would be taxed at the first one's.
QString RecusaAliquotasNfse(const CamposNfse& campos);

// The TX2's data from the edits, the settings and the movement's lines
// (ordered by EdtOrdem, or codigo); false when the lines cannot be read.
bool DadosTx2DoMovimento(const CamposNfse& campos, const ConfiguracaoNfse& c, DadosTx2Nfse& dados);

// ---- answers written back ------------------------------------------------------------------

// The note's number on the movement and on every receivable of the company
// whose documentoauxiliar is the movement number, in one transaction.  False
// when the unit failed: rolled back, and the reason shown after the rollback.
[[nodiscard]] bool GravaNumeroNfse(const QString& tabela, const QString& recno, const QString& empresa, const QString& movimento,
                     const QString& numeroNfse);

// The note the national API authorised: its access key in protocolo, its
// number in nf, emissao (only when empty) and tiponota "E" of the movement's
// row, and the number on every receivable of the company whose
// documentoauxiliar is the movement number, in one transaction.  False when
// the unit failed: rolled back, logged and told after the rollback.
[[nodiscard]] bool GravaNotaNacionalNfse(const QString& tabela, const QString& recno, const QString& empresa,
                                         const QString& movimento, const QString& chave, const QString& numeroNfse);
// A 50-digit national access key (a protocol of the municipal layouts is none).
bool ChaveNacionalNfse(const QString& protocolo);

// The result list of the page "Respostas".
QStringList LinhasResultadoNotasNfse(const nfse::ResultadoNfse& r);

// ---- e-mail --------------------------------------------------------------------------------

// "p001pdfrel.jpg" ...
QString ArquivoPaginaNfse(int pagina);
// Deletes the page pictures from 001 up while the next exists.
void ApagaPaginasNfse(const QString& pasta);
// The page pictures present, from 001 up.
QStringList PaginasNfse(const QString& pasta);
// The mail body (cid:IMAGEn) and its preview (the files' paths).
QStringList CorpoEmailNfse(const QStringList& paginas);
QStringList PreviaEmailNfse(const QStringList& paginas);

}  // namespace fiscal
