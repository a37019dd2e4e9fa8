#pragma once
// Paths.  The business code composes paths the Windows way ("C:\zelvar\nfe\",
// PastaPrograma() + "\bmp\lgreg.bmp"); every such path goes through
// JuntaCaminho, which turns it into a Linux path: a drive letter becomes
// empty, "\" becomes "/", runs of separators collapse into one.  Case is kept:
// the file system is case-sensitive and the installation keeps the names as
// they were shipped.

#include <QString>
#include <QStringList>

// Joins the parts with one separator between them and maps each one from the
// Windows form.  Empty parts are skipped.  A trailing separator of the last
// part is kept ("C:\zelvar\nfe\" gives "/zelvar/nfe/").
QString JuntaCaminho(const QStringList& partes);
template <typename... T>
QString JuntaCaminho(const T&... partes) {
    return JuntaCaminho(QStringList{QString(partes)...});
}

// The program folder: where zelvar.ini, zelsql.ini, bmp/ and mysql/ live.
// Until DefinePastaPrograma is called it is the current folder of the process
// when first asked (the installation starts the program from its folder).
QString PastaPrograma();
void DefinePastaPrograma(const QString& pasta);

bool ArquivoExiste(const QString& caminho);  // a file (not a folder)
bool PastaExiste(const QString& caminho);
// Creates the folder and its parents; true when it exists afterwards.
bool CriaPasta(const QString& caminho);

// The path of an executable: searched on PATH, then in /usr/sbin, /usr/bin,
// /usr/local/sbin and /usr/local/bin (server programs live in sbin, which is
// not on every user's PATH).  Empty when not found.
QString LocalizaPrograma(const QString& nome);
