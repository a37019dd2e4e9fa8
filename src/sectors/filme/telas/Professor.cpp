/*
 * Turns a flat list of lessons into menus and plays the one picked, in a modal player or through
 * TocaLicaoGancho when that is set. Creating the form stops the idle films and closing it lets
 * them run again. The hooks set at the end open the form by its registered class name and reach
 * Mostrar(), which either shows the catalogue or plays one lesson out of sight and closes. Both
 * ways of playing meet in toca(), which checks that the lesson file exists before anything is
 * opened.
 */
#include "sectors/filme/telas/Professor.h"

#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Servicos.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "platform/sys/Caminhos.h"
#include "sectors/filme/telas/ProfessorDisplay.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The open catalogue, if any: a second request plays in it instead of a second window.
QPointer<TProfessor> Aberto;

}  // namespace

TProfessor::TProfessor(const std::vector<ItemCurso>& catalogo, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Professor"));
    setWindowFlags(windowFlags() | Qt::Window);
    setWindowTitle(QStringLiteral("Curso Audio Visual Zelvar ®"));
    Aberto = this;
    // No film over a lesson.
    if (Variaveis) Variaveis->TempoFilme.setEnabled(false);

    Menu = new QMenuBar(this);
    // Keeps the menu inside this window on platforms that would otherwise move it to a global menu
    // bar.
    Menu->setNativeMenuBar(false);
    QMenu* grupo = nullptr;
    QMenu* sub = nullptr;
    // The level of each entry gives the tree: 0 opens a group, 1 goes into that group, and deeper
    // ones go into the latest submenu. Levels 0, 1, 2, 2, 1 make a group with a submenu of two
    // lessons followed by one direct lesson.
    for (size_t i = 0; i < catalogo.size(); ++i) {
        const ItemCurso& item = catalogo[i];
        const QString titulo = QString::fromUtf8(item.titulo), dica = QString::fromUtf8(item.dica);
        // An entry has children when the next one is deeper; the last entry of the list has no
        // next one and so is a leaf.
        const bool temFilhos = i + 1 < catalogo.size() && catalogo[i + 1].nivel > item.nivel;
        if (item.nivel == 0) {
            grupo = Menu->addMenu(titulo);
            sub = nullptr;
            continue;
        }
        QMenu* pai = item.nivel == 1 ? grupo : sub;
        // An entry with no parent yet, such as a level 2 right after its group, is left out of the
        // menu.
        if (!pai) continue;
        if (temFilhos && item.nivel == 1) {
            sub = pai->addMenu(titulo);
            sub->menuAction()->setStatusTip(dica);
            continue;
        }
        QAction* a = pai->addAction(titulo);
        a->setToolTip(dica);
        // More than a hint for the user: habilitaCatalogo() searches this text for the "[" that
        // marks a lesson code.
        a->setStatusTip(dica);
        connect(a, &QAction::triggered, this, [this, titulo, dica] { TocaCurso(titulo + u' ' + dica); });
    }
    Memo = new QPlainTextEdit(this);
    Memo->setReadOnly(true);
    auto* l = new QVBoxLayout(this);
    l->setMenuBar(Menu);
    l->addWidget(Memo);
    resize(1000, 420);
}

TProfessor::~TProfessor() = default;

void TProfessor::habilitaCatalogo() {
    // Two levels below the groups: a leaf without a lesson cannot be chosen;
    // a sub-item with a hint that names no lesson neither.
    for (QAction* g : Menu->actions()) {
        QMenu* grupo = g->menu();
        if (!grupo) continue;
        for (QAction* a : grupo->actions()) {
            // An empty hint is treated differently by depth: a direct entry of the group is
            // disabled, while one inside a submenu stays enabled. The entry that opens the submenu
            // is enabled whatever its children are.
            if (QMenu* sub = a->menu()) {
                a->setEnabled(true);
                for (QAction* s : sub->actions())
                    if (!s->statusTip().isEmpty() && !s->statusTip().contains(u'['))
                        s->setEnabled(false);
            } else if (!a->statusTip().contains(u'[')) {
                a->setEnabled(false);
            }
        }
    }
}

void TProfessor::Mostrar(const QString&, const QString&, const QString& tipo, const QString& codigo, const QString& titulo) {
    Memo->setPlainText(QStringLiteral("Bemvindo ao Curso áudio visual da Zelvar ® \n\naqui você irá aprender a utilizar \n\n"
                                      "todos os recursosdos nossos sistemas.\n\nClick no Menu superior e escolha sua opção.\n\n"
                                      "Bom Aproveitamento..."));
    habilitaCatalogo();
    if (codigo.trimmed().isEmpty()) {
        ExibeFormulario(this, false);
        if (const QScreen* tela = QGuiApplication::primaryScreen()) move(tela->availableGeometry().center() - rect().center());
        return;
    }
    // Played straight from a help menu: the catalogue stays out of sight.
    move(0, -50000);
    // Without a title the code serves as one, and a kind other than "wmv" is played as "avi". The
    // built-in player returns when its window is closed, so close() then comes after the lesson.
    toca(titulo.isEmpty() ? codigo : titulo, codigo.trimmed(), tipo == u"wmv" ? tipo : QStringLiteral("avi"));
    close();
}

void TProfessor::TocaCurso(const QString& pedido) { toca(TituloLicao(pedido), CodigoLicao(pedido), QStringLiteral("avi")); }

void TProfessor::TocaCursoWmv(const QString& pedido) { toca(TituloLicao(pedido), CodigoLicao(pedido), QStringLiteral("wmv")); }

void TProfessor::toca(const QString& titulo, const QString& codigo, const QString& tipo) {
    const QString arquivo = ArquivoLicao(codigo, tipo);
    if (!ArquivoExiste(arquivo)) {
        Mensagem(MensagemLicaoAusente(UsuarioLogado, codigo, tipo), QStringLiteral("Atenção"), QStringLiteral("ERRO"));
        return;
    }
    // Remembered before minimizing, so that a catalogue Mostrar() keeps out of sight is not
    // brought up after the lesson.
    const bool visivel = isVisible();
    if (visivel) showMinimized();
    if (TocaLicaoGancho) {
        TocaLicaoGancho(titulo, arquivo);
    } else {
        TProfessorDisplay player(this);
        player.setWindowTitle(titulo);
        player.Toca(arquivo);
    }
    if (visivel) {
        showNormal();
        raise();
    }
}

// Undoes the constructor's stop of the idle films. The destructor does not do it, so the form has
// to end through close() and not by plain deletion.
void TProfessor::closeEvent(QCloseEvent* e) {
    if (Variaveis) Variaveis->TempoFilme.setEnabled(true);
    QWidget::closeEvent(e);
}

void RegistraTelasProfessor() {
    const QString classe = QStringLiteral("TProfessor");
    RegistraFormulario(classe, [] {
        auto* f = new TProfessor;
        f->setAttribute(Qt::WA_DeleteOnClose);
        return f;
    });
    RegistraEntrada(classe, QStringLiteral("Mostrar"), [](QWidget* form, const PedidoEntrada& p) {
        if (auto* f = qobject_cast<TProfessor*>(form))
            f->Mostrar(p.argumentos.value(0), p.argumentos.value(1), p.argumentos.value(2), p.argumentos.value(3), p.argumentos.value(4));
    });
    // The pointer clears itself when the form is destroyed, which WA_DeleteOnClose arranges after
    // closing.
    ProfessorAbertoGancho = [] { return !Aberto.isNull(); };
    // The lesson code is passed twice, as code and as title, so the player's caption shows the
    // code.
    MostraProfessorGancho = [classe](const QString& modulo, const QString& tipo, const QString& licao, const QString&) {
        AbreEntrada(classe, PedidoEntrada{QStringLiteral("Mostrar"), {modulo, QString(), tipo, licao, licao}, false});
    };
    BaixarCursoWmvGancho = [](const QString& licao) { BaixarCursoWmv(licao); };
}
