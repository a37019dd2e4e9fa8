#pragma once
// Small text files read line by line (zelvar.ini, zelsql.ini, lists the
// program keeps).  Files written by older installations are in Latin-1, new
// ones in UTF-8: reading accepts both (valid UTF-8 is taken as UTF-8, anything
// else as Latin-1), CRLF or LF.  Writing is UTF-8 with LF.

#include <QByteArray>
#include <QString>
#include <QStringList>

enum class SigiloArquivo {
    Comum,    // the permissions the user's umask gives
    Secreto,  // mode 0600: the file holds a password
};

// The bytes as text: UTF-8 when they are valid UTF-8 (a leading byte-order
// mark is dropped), else Latin-1.
QString DecodificaTexto(const QByteArray& bytes, bool* eraLatin1 = nullptr);

// The first line without its line end; empty when the file is missing or
// empty.  *ok says whether the file could be read.
QString LePrimeiraLinha(const QString& caminho, bool* ok = nullptr);
// Every line without line ends; a final line end adds no empty line.
QStringList LeLinhas(const QString& caminho, bool* ok = nullptr);

// Replaces the file with the lines, each ended by LF.  The old content stays
// whole until the new one is complete.  A secret file is 0600 from the moment
// it holds the new content, even when it existed with wider permissions.
bool GravaLinhas(const QString& caminho, const QStringList& linhas,
                 SigiloArquivo sigilo = SigiloArquivo::Comum);
// The same for raw bytes (the INI writer keeps its own line ends and encoding).
bool GravaArquivo(const QString& caminho, const QByteArray& conteudo,
                  SigiloArquivo sigilo = SigiloArquivo::Comum);
