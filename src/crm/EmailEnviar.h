#pragma once
// The rules of the e-mail composer (TFormEmailEnviar), apart from its window:
// the mail account of `configgeral`, the recipient suggestions drawn from the
// records around the customer in focus, the look-up lists, the checks before
// a send and the body of a typed ("Direto") message.

#include <QString>
#include <QStringList>

// The five account texts (the password only ever in memory and in its column).
struct ContaEmail {
    QString conta, senha, servidor, porta, protocolo;
};

// Reads the account; a blank port is stored as "25" and read again.
ContaEmail AssimilaConfigEmail();
// One UPDATE of the single `configgeral` row with the panel's values.
bool SalvaConfigEmail(const ContaEmail& conta);

// The suggestion entries, in order: name + " [" + tag + "] < " + address + " >",
// names title-cased, addresses lower-cased, entries without an address left out.
QStringList SugestoesEmail(const QString& clienteFoco, const QString& vendedorEmail);
// The address of a suggestion: the text between its first "<" and first ">",
// without the blanks around it.
QString EnderecoSugestao(const QString& sugestao);
// A field with one more address: ";" between, or the address alone.
QString AcrescentaEndereco(const QString& campo, const QString& endereco, bool apara = false);

// The six look-up lists ("cliente", "amigos", "fornec", "vendedor", "clipot",
// "indica"): name and e-mail of the rows whose name begins with the typed
// text (upper-cased, quoted as typed).  Empty for any other table.
QString SqlListaEmail(const QString& tabela, const QString& digitado);
// The contacts of a customer's trade name (customer mode only).
QString SqlContatosEmail(const QString& fantasia);

// The checks before a send, in order; each refusal shows its message.  With
// incomplete settings `abrePainel` tells whether the settings panel opens
// (the settings button is enabled only for supervisors).
bool VerificaEnvioEmail(const QString& destino, const QString& assunto, const ContaEmail& conta,
                        bool configuracaoHabilitada, bool* abrePainel = nullptr);

// The HTML of a typed message (the "Direto" mode), one line per entry.
QStringList HtmlEmailDireto(const QString& texto);
// The file the preview and the body come from: "estoque/email.htm" of the
// program folder when it exists, else "email.htm".
QString ArquivoCorpoEmail();
