#pragma once
// The restricted browser's rules: the sites a user may open (the lines of
// vendedor.HomePage), who may type an address (supervisors), the addresses
// of the nine free pages kept for the whole run, and the sent e-mails.
// There is no web engine in the program: a page's address is opened in the
// system's browser.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

struct EnderecosPaginaWeb {
    QString primeiro;  // the page's home: the first address opened on it
    QString atual;
};
// Pages 1 to 9 (index 0 unused); they outlive the window.
inline std::array<EnderecosPaginaWeb, 10> EnderecosWeb;

// Opens an address outside the program.  Unset: the system's browser.
inline std::function<bool(const QString& endereco)> AbreEnderecoExternoGancho;
bool AbreEnderecoExterno(const QString& endereco);

QStringList SitesDoUsuario(const QString& apelido);
bool UsuarioSupervisor(const QString& apelido);
// The statement of the e-mail deposit: the user's newest 500.
QString ConsultaEmailsUsuario(const QString& apelido);

// Navigates free page `pagina` (1..9): remembers the address as its home
// when it has none yet, else as its current one, and opens it.  The tab's
// caption: the first 30 characters.  Empty: nothing happens.
QString NavegaPagina(int pagina, const QString& endereco);
