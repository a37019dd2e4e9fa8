#pragma once
// Contacts brought in from text files: the fixed-width capture into the
// telemarketing list, the name-and-phone import into the prospects, and the
// prospecting activities created for a whole filtered list at once.

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class Conexao;

// One line of the fixed-width layout cut into its eight columns (nome, tipo,
// vendedor, empresa, extra1, cidade, uf, telefonecomercial), each trimmed.
struct LinhaCaptura {
    QString nome, tipo, vendedor, empresa, extra1, cidade, uf, telefone;
};
LinhaCaptura CortaLinhaCaptura(const QString& linha);

// Adds every line of the file whose name is not blank and not in the list
// yet; the file may be Latin-1 or UTF-8.  Returns the rows added, -1 when the
// file could not be read.  A line that fails is logged and skipped.
int CapturaMarketing(const QString& arquivo);

// One line of the prospect import: the name before the first ";" (at most 60
// characters), the phone after it (at most 40); nothing is trimmed.  A line
// without ";" is all phone.
struct LinhaImportacao {
    QString nome, fone;
};
LinhaImportacao CortaLinhaImportacao(const QString& linha);

// Registers every line of the file as a new prospect with the activity and
// seller given, each with the next free `id_cliente`.  `progresso` is told the
// count and the name of each line.  Returns the lines registered, -1 when the
// file could not be read (told); lines registered before a failure stay.
int ImportaPotenciais(const QString& arquivo, const QString& atividade, const QString& vendedor,
                      const std::function<void(int contador, const QString& nome)>& progresso = {});
// The same over lines already read, on the connection given, at the moment
// `agora` ("dd/mm/yyyy hh:mm:ss"); nothing is shown: a failure stops at its
// line with the server's reason in `erro`.
int ImportaLinhasPotenciais(const QStringList& linhas, const QString& atividade, const QString& vendedor,
                            const QString& agora, Conexao& rede, QString* erro,
                            const std::function<void(int contador, const QString& nome)>& progresso = {});

// The organizer activity of the type `nomeAtividade` for every prospect of
// the list's condition (a where clause as the list keeps it; the whole table
// when empty), unless the prospect has an open
// one of that type already.  Due on the server's date plus the type's days
// (3 when it has none) at 17:00:00.  Returns the activities created.
int GeraProspeccao(const QString& nomeAtividade, const QString& condicao,
                   const std::function<void(const QString& fantasia)>& progresso = {});
// The due moment of a type with `prazo` days, from the server's date.
QString PrazoProspeccao(int prazo, const QDate& hoje);
