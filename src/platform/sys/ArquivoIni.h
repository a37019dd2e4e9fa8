#pragma once
// Windows-style INI files, read and written the way other programs and people
// expect them: "[section]" headers, "key=value" lines, section and key names
// compared without regard to case, values kept as written (only the blanks
// around "=" and at the line end are dropped, as Windows does).  Rewriting a
// file keeps every other line as it was: comments, blank lines, unknown lines,
// the order of sections and keys, the line ends (CRLF or LF) and the encoding
// (Latin-1 or UTF-8) it was read in.  A duplicate section or key: the first
// one counts, as on Windows.

#include "platform/sys/ArquivoTexto.h"

#include <QString>
#include <QStringList>
#include <QVector>

class ArquivoIni {
public:
    ArquivoIni() = default;
    // Loads the file when it exists; a missing file gives an empty one that
    // grava() creates.
    explicit ArquivoIni(const QString& caminho);

    // false when the file cannot be read (a missing file included); the
    // content is then empty and the path kept for grava().
    bool carrega(const QString& caminho);
    // Writes to the path it was loaded from, or to the given one.
    bool grava(const QString& caminho = QString(),
               SigiloArquivo sigilo = SigiloArquivo::Comum) const;

    void defineTexto(const QString& texto);
    QString texto() const;  // the content as it would be written (line ends "\n")

    QString le(const QString& secao, const QString& chave,
               const QString& padrao = QString()) const;
    bool existe(const QString& secao, const QString& chave) const;
    bool existeSecao(const QString& secao) const;
    // Replaces the value of the key, or adds the key at the end of its
    // section, or the section at the end of the file.
    void escreve(const QString& secao, const QString& chave, const QString& valor);
    void removeChave(const QString& secao, const QString& chave);
    void removeSecao(const QString& secao);  // the header and its lines

    QStringList secoes() const;                    // in file order, as written
    QStringList chaves(const QString& secao) const;  // in file order, as written

    const QString& caminho() const { return caminho_; }

private:
    struct Linha {
        enum Tipo { Outra, Secao, Chave } tipo = Outra;
        QString texto;  // the line as read or written
        QString nome;   // section or key name, trimmed
        QString valor;  // value, for keys
    };
    static Linha interpreta(const QString& texto);
    int inicioSecao(const QString& secao) const;  // index of the header, -1
    int fimSecao(int inicio) const;                // first index after the section
    int linhaChave(const QString& secao, const QString& chave) const;

    QString caminho_;
    QVector<Linha> linhas_;
    bool crlf_ = false;
    bool latin1_ = false;
    bool bom_ = false;
};
