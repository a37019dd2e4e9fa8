#pragma once
// The recorded lessons: the catalogue's items, the lesson a request names,
// its file under the program folder and the download of a missing ".wmv"
// lesson from the update site.

#include <QString>

#include <vector>

// One catalogue item: its depth (0 a top-level group), caption and hint
// ("[ <code> ] (<hh>:<mm>:<ss>)" for an item that plays a lesson).
struct ItemCurso {
    int nivel;
    const char* titulo;
    const char* dica;
};
const std::vector<ItemCurso>& CatalogoCurso();

// The code between the first "[" and the first "]" of a request ("<caption>
// [ <code> ] (<time>)"), trimmed; empty without one.
QString CodigoLicao(const QString& pedido);
// The player's title: the request without its "&".
QString TituloLicao(const QString& pedido);
// "<program folder>/curso/<code>.avi", or ".../curso/wmv/<code>.wmv" for the
// kind "wmv".
QString ArquivoLicao(const QString& codigo, const QString& tipo);
// The message of a lesson file that is not there.
QString MensagemLicaoAusente(const QString& usuario, const QString& codigo, const QString& tipo);

// Fetches "<code>.wmv" (code in lower case) from the update site into the
// lesson folder through the transfer window, one download at a time; says
// why when it cannot.  Always probes the internet, whatever the option
// that skips the probe says.
void BaixarCursoWmv(const QString& codigo);

// The maker's server for the database start-up: on the maker's own network
// (mode "3"), its public address (mode "1"), or the address the update site
// publishes in "/public/fixoipx.txt" (mode "2"; the host name below when the
// file is missing or its first line blank).  Goes into FormProceda->IpRemoto
// and is returned; another mode leaves IpRemoto as it was.  The local copy
// of "fixoipx.txt" is deleted before and after, so an old one is never read.
QString DefineIpServidor(const QString& modo);
inline const QString IpFabricanteRede = QStringLiteral("192.168.0.250");
inline const QString IpFabricantePublico = QStringLiteral("servidor.zelvar.com.br");
inline const QString HostFabricante = QStringLiteral("zelvar.com.br");
