#pragma once
// Text tidying, dates written for the screens, the encodings of the database
// account file and of user passwords, file renaming and deletion, the
// keyboard-state panels and searches in lists.  The text routines work on
// Unicode code points; in the Latin-1 range they treat the same characters
// the older versions did.

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

class Consulta;

// ---- text ------------------------------------------------------------------

// Accents stripped from the Portuguese letters, single quotes dropped, back
// quote and tilde turned into blanks, leading blanks removed:
// "  Conceição d'Ávila" gives "Conceicao dAvila".
QString RemoveAcentos(const QString& texto);

// A fixed-width upper-case field for fiscal and bank files: accents stripped,
// characters outside letters, digits and the usual punctuation become blanks,
// then cut or filled to `largura` with `preenchimento` (a fill character other
// than a letter or digit counts as a blank): left-aligned the text comes
// first, otherwise the fill comes first and the text keeps its last
// characters.  "ação", 6, left, '0' gives "ACAO00".
QString FiltraTexto(const QString& texto, int largura, bool alinhaEsquerda, QChar preenchimento);

// The last n characters.
QString UltimosCaracteres(const QString& texto, int n);

// The text without ' ª ° º ¼ ½ ¾ µ ´ Ñ ~ ^ | ¨, trimmed.
QString RemoveCaracteresEspeciais(const QString& texto);

// Accented letters of Portuguese (á Á â Â é É ê Ê í Í ó Ó ô Ô ú Ú ã Ã õ Õ ç Ç)
// turned into their HTML named entities for the e-mail composer.
QString AcentosHtml(const QString& texto);
QStringList AcentosHtml(const QStringList& linhas);
// The e-mail composer's form: the lines of the global-state form's MemoApoio
// converted into its MemoDescricao.
void AcentosHtml();

// The column of a search field of the document conversion screen, from the
// lines of the conversion field list: the first line holding "[LABEL]" (the
// label upper-cased) gives the text after its "(" (at most 100 characters)
// without ")"; empty when no line has it.
QString ColunaConversao(const QString& rotulo, const QStringList& camposConversao);
// Over the global-state form's CampoConversao.
QString ColunaConversao(const QString& rotulo);

// ---- dates -----------------------------------------------------------------

// "dd/mm/yyyy"; empty for an invalid date.
QString FormataData(const QDate& data);
// The last day of the date's month; an invalid date for an invalid date.
QDate DataUltimoDiaMes(const QDate& data);

// ---- encodings ---------------------------------------------------------------

// The offset of the database-account file encoding: each character becomes
// the three digits of 2 × code + 37, so codes up to 481 fit.
inline constexpr int DeslocamentoTextoConfig = 37;
inline constexpr int MaiorCodigoTextoConfig = (999 - DeslocamentoTextoConfig) / 2;

// The text scrambled for the database-account file; nothing when a character
// has a code above MaiorCodigoTextoConfig (it could not be read back).
std::optional<QString> CodificaTextoConfig(const QString& texto);
// The inverse; groups that are not three digits of a valid code are skipped.
QString DecodificaTextoConfig(const QString& codificado);

// The stored form of a user password: printable ASCII, upper case, at most
// `comprimento` characters.  Login, supervisor release, users screen and
// time clock all compare through this one routine.
QString CodificaSenha(const QString& senha, int comprimento);

// The stored code has room for this many characters (vendedor.direitosenha
// and revenda.direitosenha are varchar(20)).  It holds 21 digits of the
// characters' codes: an upper-case letter, a digit or a sign takes two, a
// lower-case or accented letter three, so a password holds ten of the first
// kind or seven of the second.
inline constexpr int ComprimentoCodigoSenha = 20;
// True when the stored code holds the whole password.  A longer one is
// refused when it is made or changed.
bool SenhaCabe(const QString& senha);

// The one password rule of the sign-in, the users register and the
// supervisor release: a stored text form matches the typed password exactly;
// a code form when the typed password's code, cut as the stored one was,
// equals it (older versions stored longer passwords cut).
bool SenhaConfere(const QString& digitada, const QString& armazenada);


// The database-account file zelsql.ini.
struct ContaBanco {
    QString usuario;  // empty in the older one-line form
    QString senha;
    bool formaAntiga = false;
};
// Writes the current two-line form, readable by its owner only (mode 0600),
// since it holds the password.  False when the file cannot be written or a
// character cannot be encoded (the file is then left as it was).
bool GravaArquivoContaBanco(const QString& caminho, const QString& usuario, const QString& senha);
// Reads either form; nothing when the file is missing or unreadable.
std::optional<ContaBanco> LeArquivoContaBanco(const QString& caminho);

// ---- files -----------------------------------------------------------------

// Deletes the target, renames the source to it, tries once more on failure;
// after two failures logs it, tells the user when `mostra` is "S" and
// returns false.
bool RenomeiaArquivo(const QString& origem, const QString& destino, const QString& mostra);
// Deletes every file matching the mask ("/path/*.tmp"); letter case of the
// pattern is ignored, the names found are deleted as they are.
void ApagaArquivos(const QString& mascara);
// The name of the first fiscal XML file of the folder whose access-key name
// holds the issuer's CNPJ (positions 7-20), the model (21-22) and the number
// zero-padded to 9 digits (26-34); empty when none.
QString CopiaXmlNfe(const QString& pasta, const QString& cnpj, const QString& numero, const QString& modelo);

// ---- keyboard state ------------------------------------------------------------

// What the platform tells about the lock keys; nothing where it tells nothing
// (no keyboard LEDs exposed, as in a remote session or a container).
struct EstadoTeclado {
    std::optional<bool> maiusculas;
    std::optional<bool> numerico;
};
// Read from the LED class folder of the kernel (any keyboard's lock LED).
EstadoTeclado LeEstadoTeclado(const QString& pastaLeds = QStringLiteral("/sys/class/leds"));

// ---- lists and forms -------------------------------------------------------------

// True when an item equals the text, both upper-cased and trimmed.
bool ExisteNaLista(const QStringList& itens, const QString& texto);
// Index of the first item whose lower-case text contains the lower-cased
// text; -1 when none.
int ProcuraNaLista(const QStringList& itens, const QString& texto);
// prefixo + name of every field, comma-separated, in field order; the field
// named recno (any case) only with `comRecno`.
QString ListaCamposConsulta(const QStringList& campos, bool comRecno, const QString& prefixo);
QString ListaCamposConsulta(const Consulta& consulta, bool comRecno, const QString& prefixo);
