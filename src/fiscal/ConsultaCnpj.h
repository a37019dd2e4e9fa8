#pragma once
// The CNPJ look-up that fills a customer's, supplier's or prospect's names
// and address.  Two ways: a JSON web service queried by the CNPJ's digits
// ("the alternative address"), or a captcha mode in which the program
// fetches a picture from a configured address and posts the typed
// characters with the CNPJ to another, whose JSON answer is read alike.
// Addresses and the choice between them are kept in the section
// "consultarcnpj" of the fiscal settings file, written by the look-up's form.

#include <QByteArray>
#include <QString>

class Consulta;

namespace fiscal {

struct DadosCnpj {
    QString tipo, nome, abertura, fantasia, logradouro, numero, complemento, bairro, municipio, uf, cep, situacao;
};

struct RespostaCnpj {
    bool comunicou = false;  // an answer came
    QString erro;            // transport failure
    QString status, mensagem;
    DadosCnpj dados;
    bool encontrado() const { return comunicou && status.trimmed().toUpper() == u"OK"; }
};

// The answer's members; a missing member reads empty.
RespostaCnpj LeRespostaCnpj(const QByteArray& json);

struct ConfiguracaoCnpj {
    bool usarAlternativo = false;  // usarenderalternativo
    QString enderecoAlternativo;   // base of "/v1/cnpj/<digits>"
    QString enderecoCaptcha;       // the picture (GET)
    QString enderecoConsulta;      // the typed characters and the CNPJ (POST)
    QString paginaReceita;         // the revenue's page, opened by the form's label
    QString arquivoCa;             // the services' CA bundle; empty: the system's store
};
ConfiguracaoCnpj LeConfiguracaoCnpj();
void GravaUsarEnderecoAlternativo(bool usar);
// The addresses as the look-up's form types them (the alternative service,
// the captcha picture and query, the revenue's page) written into the
// section; false when the file could not be written.
[[nodiscard]] bool GravaEnderecosCnpj(const ConfiguracaoCnpj& c);
// An address as typed, ready for the look-up: blanks trimmed and "https://"
// put before one typed without a scheme.  Empty stays empty.
QString EnderecoCnpj(const QString& digitado);
// The services are reached over TLS only: an address is taken when empty or
// https.
bool EnderecoCnpjSeguro(const QString& endereco);

// One GET of the alternative service.
RespostaCnpj ConsultaCnpjAlternativo(const ConfiguracaoCnpj& c, const QString& digitos);
// The captcha picture; empty with *erro when it could not be fetched (or no
// address is configured).
QByteArray BaixaCaptchaCnpj(const ConfiguracaoCnpj& c, QString* erro);
// One POST of the CNPJ as typed and the captcha characters.
RespostaCnpj ConsultaCnpjCaptcha(const ConfiguracaoCnpj& c, const QString& cnpj, const QString& captcha);

// "nnnnn-nnn" from the first eight digits; "-" when there are none.
QString CepCnpj(const QString& cep);

// Copies into the register's record (put in edit mode, left there): names
// only when empty (60 characters), the address always, the complement only
// for "cliente" (in `referencia`), the state's name from table `estado`.
// Nothing when the street is blank.
void CopiaDadosCnpj(const DadosCnpj& d, Consulta& registro, const QString& tabela);

}  // namespace fiscal
