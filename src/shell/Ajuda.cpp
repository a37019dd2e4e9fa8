/*
 * Turns a help context into a local HTML file and hands it to a replaceable opener. MenuAjuda
 * reads the context from a control and calls AbreAjuda, which checks the folder, asks PaginaAjuda
 * for a page and opens it. An empty path means there is nothing to open, and AbreAjuda then ends
 * without a message.
 */
#include "shell/Ajuda.h"

#include "core/Conversoes.h"
#include "core/Mensagem.h"
#include "core/Globais.h"
#include "platform/sys/ArquivoTexto.h"
#include "platform/sys/Caminhos.h"

#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QVariant>
#include <QWidget>

// The opener is created on the first call and returned by reference, so assigning to the result
// changes it for all later calls.
std::function<bool(const QUrl&)>& AbridorAjuda() {
    static std::function<bool(const QUrl&)> abridor = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return abridor;
}

QString PastaAjuda(const QString& arquivo) {
    return JuntaCaminho(PastaPrograma(), QStringLiteral("help"), arquivo.isEmpty() ? ArquivoAjudaPadrao : arquivo);
}

namespace {

QString Pagina(const QString& pasta, qint64 contexto) {
    const QString p = contexto == 0 ? JuntaCaminho(pasta, QStringLiteral("index.html"))
                                    : JuntaCaminho(pasta, QString::number(contexto) + QStringLiteral(".html"));
    // A numbered page that does not exist gives an empty path; it does not fall back to
    // index.html.
    return QFileInfo(p).isFile() ? p : QString();
}

// The first page, in name order, whose text holds the keyword (case ignored).
QString ProcuraPalavra(const QString& pasta, const QString& palavra) {
    // A folder that does not exist gives an empty list, so the search simply finds nothing.
    QStringList paginas = QDir(pasta).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    for (const QString& nome : paginas) {
        const QString texto = LeLinhas(JuntaCaminho(pasta, nome)).join(u'\n');
        if (texto.contains(palavra, Qt::CaseInsensitive)) return JuntaCaminho(pasta, nome);
    }
    return QString();
}

} // namespace

QString PaginaAjuda(const QString& contexto, const QString& arquivo) {
    const QString pasta = PastaAjuda(arquivo);
    const qint64 numero = TextoParaInteiro(contexto);
    const QString minusculo = contexto.trimmed().toLower();
    // Numbers are settled before keywords, so "12" opens 12.html and is never searched for as
    // text.
    if (numero > 0) return Pagina(pasta, numero);
    if (minusculo == u"comousar" || minusculo.isEmpty() || minusculo == u"0") return Pagina(pasta, 0);
    // A keyword only searches the default help.
    if (!arquivo.isEmpty() && arquivo != ArquivoAjudaPadrao) return QString();
    return ProcuraPalavra(pasta, contexto.trimmed());
}

void AbreAjuda(const QString& contexto, const QString& arquivo) {
    const QString pasta = PastaAjuda(arquivo);
    if (!QFileInfo(pasta).isDir()) {
        Mensagem(UsuarioLogado + QStringLiteral(", não foi possivel fazer download do arquivo de HELP (") + pasta +
                     QStringLiteral(")"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
        return;
    }
    const QString pagina = PaginaAjuda(contexto, arquivo);
    if (!pagina.isEmpty()) AbridorAjuda()(QUrl::fromLocalFile(pagina));
}

void MenuAjuda(QWidget* controle, QWidget* form, Qt::MouseButton botao, const QString& nomeAjuda) {
    if (botao != Qt::RightButton || !controle) return;
    Q_UNUSED(form);
    // A control without the property yields 0, which leads to the first page.
    const QString contexto = QString::number(controle->property("helpContext").toInt());
    QMenu menu;
    QAction* como = menu.addAction(QStringLiteral("Como funciona ?"));
    como->setToolTip(contexto);
    QAction* curso = menu.addAction(QStringLiteral("Curso Áudio-visual"));
    curso->setToolTip(controle->objectName());
    curso->setVisible(false);
    curso->setEnabled(false);
    // exec blocks until the menu closes and returns null when it is dismissed, so that case opens
    // nothing.
    if (menu.exec(QCursor::pos()) == como) AbreAjuda(contexto, nomeAjuda);
}
