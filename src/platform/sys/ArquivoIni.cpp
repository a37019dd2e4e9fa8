/*
 * Keeps an INI file in memory as a list of classified lines, each holding its raw text beside the
 * parsed name and value. Loading decodes the bytes, splits them and classifies each line. Lookups
 * and edits find their place through the index helpers, and writing joins the raw texts again, so
 * comments and unknown lines survive. Flags set on loading decide the line ends and encoding
 * written, and edits reach the disk only through grava().
 */
#include "platform/sys/ArquivoIni.h"

#include <QFile>

namespace {
bool mesmoNome(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

ArquivoIni::ArquivoIni(const QString& caminho) {
    carrega(caminho);
}

ArquivoIni::Linha ArquivoIni::interpreta(const QString& texto) {
    Linha l;
    l.texto = texto;
    const QString t = texto.trimmed();
    if (t.startsWith(QLatin1Char('[')) ) {
        const int fecha = t.indexOf(QLatin1Char(']'));
        if (fecha > 0) {
            // Text after the "]" is ignored for the name: "[ Rede ] x" is the section "Rede".
            l.tipo = Linha::Secao;
            l.nome = t.mid(1, fecha - 1).trimmed();
        }
        // A line opening with "[" never becomes a key, so "[a=b" without its "]" stays Outra.
        return l;
    }
    if (t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'))) return l;
    // Only the first "=" splits, so a value may hold more of them: "a = b=c" gives the key "a" and
    // the value "b=c".
    const int igual = texto.indexOf(QLatin1Char('='));
    if (igual < 0) return l;
    const QString nome = texto.left(igual).trimmed();
    if (nome.isEmpty()) return l;
    l.tipo = Linha::Chave;
    l.nome = nome;
    l.valor = texto.mid(igual + 1).trimmed();
    return l;
}

bool ArquivoIni::carrega(const QString& caminho) {
    caminho_ = caminho;
    linhas_.clear();
    // Cleared before the file is opened, so that a failed load keeps nothing of an earlier file:
    // what grava() then creates is UTF-8 without a mark, with "\n" line ends.
    crlf_ = latin1_ = bom_ = false;
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = f.readAll();
    bom_ = bytes.startsWith("\xEF\xBB\xBF");
    crlf_ = bytes.contains("\r\n");
    defineTexto(DecodificaTexto(bytes, &latin1_));
    return true;
}

void ArquivoIni::defineTexto(const QString& texto) {
    linhas_.clear();
    QStringList partes = texto.split(QLatin1Char('\n'));
    // A final line break leaves an empty last piece that is not a line: "a\nb\n" splits into three
    // pieces but holds two lines. Kept, it would add a blank line at each load and save.
    if (!partes.isEmpty() && partes.last().isEmpty()) partes.removeLast();
    for (QString& p : partes) {
        if (p.endsWith(QLatin1Char('\r'))) p.chop(1);
        linhas_.append(interpreta(p));
    }
}

QString ArquivoIni::texto() const {
    QString out;
    for (const Linha& l : linhas_) {
        out += l.texto;
        out += QLatin1Char('\n');
    }
    return out;
}

bool ArquivoIni::grava(const QString& caminho, SigiloArquivo sigilo) const {
    const QString destino = caminho.isEmpty() ? caminho_ : caminho;
    if (destino.isEmpty()) return false;
    QString t = texto();
    // defineTexto() took the "\r" off the line ends, so putting it back here does not double it.
    if (crlf_) t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    QByteArray bytes;
    if (latin1_) {
        // A value typed outside Latin-1 cannot go into a Latin-1 file
        // without loss: the file becomes UTF-8 instead.
        bool cabe = true;
        for (const QChar c : t)
            if (c.unicode() > 0xFF) { cabe = false; break; }
        bytes = cabe ? t.toLatin1() : t.toUtf8();
    } else {
        // DecodificaTexto() removes the mark from the text, so it has to be written again.
        if (bom_) bytes = "\xEF\xBB\xBF";
        bytes += t.toUtf8();
    }
    return GravaArquivo(destino, bytes, sigilo);
}

int ArquivoIni::inicioSecao(const QString& secao) const {
    for (int i = 0; i < linhas_.size(); ++i)
        if (linhas_[i].tipo == Linha::Secao && mesmoNome(linhas_[i].nome, secao)) return i;
    return -1;
}

int ArquivoIni::fimSecao(int inicio) const {
    int i = inicio + 1;
    while (i < linhas_.size() && linhas_[i].tipo != Linha::Secao) ++i;
    // The index is exclusive, and for the last section it is the size of the list.
    return i;
}

int ArquivoIni::linhaChave(const QString& secao, const QString& chave) const {
    const int ini = inicioSecao(secao);
    if (ini < 0) return -1;
    const int fim = fimSecao(ini);
    for (int i = ini + 1; i < fim; ++i)
        if (linhas_[i].tipo == Linha::Chave && mesmoNome(linhas_[i].nome, chave)) return i;
    return -1;
}

QString ArquivoIni::le(const QString& secao, const QString& chave, const QString& padrao) const {
    const int i = linhaChave(secao, chave);
    // The default stands in for a missing key only: "Porta=" is found and gives an empty string.
    return i < 0 ? padrao : linhas_[i].valor;
}

bool ArquivoIni::existe(const QString& secao, const QString& chave) const {
    return linhaChave(secao, chave) >= 0;
}

bool ArquivoIni::existeSecao(const QString& secao) const {
    return inicioSecao(secao) >= 0;
}

void ArquivoIni::escreve(const QString& secao, const QString& chave, const QString& valor) {
    // A line break inside the value would become a line of its own.
    QString v = valor;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const int existente = linhaChave(secao, chave);
    if (existente >= 0) {
        Linha& l = linhas_[existente];
        // The name comes from the stored line, so the file's own spelling stays: writing "porta"
        // as 2 over "Porta = 1" gives "Porta=2".
        l.texto = l.nome + QLatin1Char('=') + v;
        l.valor = v.trimmed();
        return;
    }
    Linha nova = interpreta(chave.trimmed() + QLatin1Char('=') + v);
    int ini = inicioSecao(secao);
    if (ini < 0) {
        // A blank line sets the new section apart, unless the file is empty or already ends in
        // one.
        if (!linhas_.isEmpty() && !linhas_.last().texto.trimmed().isEmpty())
            linhas_.append(interpreta(QString()));
        linhas_.append(interpreta(QLatin1Char('[') + secao.trimmed() + QLatin1Char(']')));
        linhas_.append(nova);
        return;
    }
    // After the section's last key, so that blank lines and comments that
    // separate it from the next section stay where they are.
    const int fim = fimSecao(ini);
    // Without keys the new line goes right under the header. With a header at 0, a key at 1 and a
    // blank line at 2, it goes in at 2.
    int pos = ini + 1;
    for (int i = ini + 1; i < fim; ++i)
        if (linhas_[i].tipo == Linha::Chave) pos = i + 1;
    linhas_.insert(pos, nova);
}

void ArquivoIni::removeChave(const QString& secao, const QString& chave) {
    const int i = linhaChave(secao, chave);
    if (i >= 0) linhas_.removeAt(i);
}

void ArquivoIni::removeSecao(const QString& secao) {
    const int ini = inicioSecao(secao);
    if (ini < 0) return;
    linhas_.remove(ini, fimSecao(ini) - ini);
}

QStringList ArquivoIni::secoes() const {
    QStringList out;
    // A repeated section is listed once per header, though lookups reach only the first.
    for (const Linha& l : linhas_)
        if (l.tipo == Linha::Secao) out << l.nome;
    return out;
}

QStringList ArquivoIni::chaves(const QString& secao) const {
    QStringList out;
    const int ini = inicioSecao(secao);
    if (ini < 0) return out;
    const int fim = fimSecao(ini);
    for (int i = ini + 1; i < fim; ++i)
        if (linhas_[i].tipo == Linha::Chave) out << linhas_[i].nome;
    return out;
}
