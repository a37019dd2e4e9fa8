/*
 * Builds the widgets of a layout editor and turns mouse events on its sample labels into moves and
 * width changes. criaItem registers each label in itens_ and makes the editor's window its event
 * filter; filtraItem then accepts only registered labels and keeps the drag state from press to
 * release. A press also sets alterado_, which perguntaGravar reads on closing to decide whether to
 * ask about saving. criaBarra and criaLinhaStatus have to run before the mouse reaches an item,
 * because filtraItem writes to the labels they create.
 */
#include "printing/telas/EditorLayout.h"

#include "common/Sessao.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Servicos.h"
#include "core/Variaveis.h"

#include <QDateTime>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

EditorLayout::EditorLayout(QWidget* janela, bool alarga, bool rotuloSempre)
    : janela_(janela), alarga_(alarga), rotuloSempre_(rotuloSempre) {}

// Without a focus policy a click on the toolbar leaves the keyboard focus where it was.
QPushButton* EditorLayout::Botao(QWidget* pai, const char* nome, const QString& texto, const QString& dica) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setToolTip(dica);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The buttons already belong to the window, but the layout comes back without a parent: the caller
// has to add it to its own.
QHBoxLayout* EditorLayout::criaBarra(QPushButton* proprio) {
    auto* barra = new QHBoxLayout;
    Gravar = Botao(janela_, "Gravar", QStringLiteral("&Salvar"), QStringLiteral("Gravar Lançamento"));
    Imprimir = Botao(janela_, "Imprimir", QStringLiteral("&Preview"), QStringLiteral("Manda para Impressora"));
    Sair = Botao(janela_, "Sair", QStringLiteral("Esc"), QStringLiteral("Saída "));
    Help = Botao(janela_, "Help", QStringLiteral("F1 Help"), QStringLiteral("Clique com o Botão Direito do Mouse em Cima da Dúvida"));
    barra->addWidget(Gravar);
    if (proprio) barra->addWidget(proprio);
    for (QPushButton* b : {Imprimir, Sair, Help}) barra->addWidget(b);
    PosicaoObjeto = criaCaixa(barra, QStringLiteral("Coordenadas"), QStringLiteral("( 0 , 0 )"), "PosicaoObjeto");
    return barra;
}

// Returns the inner label, not the box, so the caller can rewrite the value under a fixed title.
QLabel* EditorLayout::criaCaixa(QHBoxLayout* barra, const QString& titulo, const QString& inicial, const char* nome) {
    auto* caixa = new QGroupBox(titulo, janela_);
    auto* lc = new QHBoxLayout(caixa);
    lc->setContentsMargins(4, 0, 4, 2);
    auto* rotulo = new QLabel(inicial, caixa);
    rotulo->setObjectName(QLatin1String(nome));
    lc->addWidget(rotulo);
    barra->addWidget(caixa);
    return rotulo;
}

void EditorLayout::criaLinhaStatus(QVBoxLayout* raiz) {
    auto* linha = new QHBoxLayout;
    LbAtualizado = new QLabel(janela_);
    LbAtualizado->setObjectName(QStringLiteral("LbAtualizado"));
    Status = new QLabel(janela_);
    Status->setObjectName(QStringLiteral("Status"));
    linha->addWidget(LbAtualizado);
    linha->addStretch();
    linha->addWidget(Status);
    raiz->addLayout(linha);
}

// The frame is created without a parent, so the caller has to place it. Mouse tracking delivers
// movements even with no button down.
QFrame* EditorLayout::criaFolha(const char* nome) {
    auto* folha = new QFrame;
    folha->setObjectName(QLatin1String(nome));
    folha->setAutoFillBackground(true);
    QPalette pal = folha->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 181));
    folha->setPalette(pal);
    folha->setFrameShape(QFrame::Box);
    folha->setMouseTracking(true);
    folha->installEventFilter(janela_);
    return folha;
}

// Names must be unique within an editor: a second label of the same name replaces the first in
// itens_, and filtraItem then ignores the first. The size is adjusted after the font is set, so
// that it fits the text as drawn.
QLabel* EditorLayout::criaItem(QWidget* folha, const QString& nome, const QString& texto, const QString& dica,
                               const QFont& fonte) {
    auto* l = new QLabel(texto, folha);
    l->setObjectName(nome);
    l->setToolTip(dica);
    l->setFont(fonte);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, QColor(192, 192, 192));
    l->setPalette(p);
    l->adjustSize();
    l->setMouseTracking(true);
    l->installEventFilter(janela_);
    itens_.insert(nome, l);
    return l;
}

// A film timer that is off is left off.
void EditorLayout::ReiniciaFilme() {
    // Any key or mouse movement on the editor is activity: the idle film waits again.
    if (Variaveis && Variaveis->TempoFilme.enabled()) ReiniciaTimer(Variaveis->TempoFilme);
}

bool EditorLayout::filtraItem(QObject* alvo, QEvent* evento) {
    if (evento->type() == QEvent::MouseMove || evento->type() == QEvent::KeyPress) ReiniciaFilme();
    auto* l = qobject_cast<QLabel*>(alvo);
    // Both name and pointer must match, so the paper and foreign labels go on to their normal
    // handling.
    if (!l || itens_.value(l->objectName()) != l) return false;
    switch (evento->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(evento);
        if (e->button() != Qt::LeftButton) return false;
        arrasto_ = l;
        pega_ = e->position().toPoint();
        // The last three pixels are the resize edge: on a label 100 wide, x from 97 on.
        borda_ = pega_.x() >= l->width() - 3;
        alterado_ = true;
        l->setCursor(borda_ ? Qt::SplitHCursor : Qt::PointingHandCursor);
        return true;
    }
    case QEvent::MouseMove: {
        const QPoint p = static_cast<QMouseEvent*>(evento)->position().toPoint();
        if (arrasto_ == l) {
            // At a width of 100, x below 97 gives 99, x from 99 on gives 101, and 97 or 98 changes
            // nothing.
            if (borda_) {
                // A pixel per movement: narrower while the mouse is well
                // inside, wider (where the editor allows it) while it is at or
                // beyond the right edge.  The width is the screen's only.
                if (p.x() < l->width() - 3)
                    l->resize(l->width() - 1, l->height());
                else if (alarga_ && p.x() >= l->width() - 1)
                    l->resize(l->width() + 1, l->height());
            } else {
                // p is relative to the label, which moves along: grabbed at (5, 5) with the mouse
                // now at (8, 5), a label at (40, 20) goes to (43, 20), and the mouse is over (5,
                // 5) again.
                l->move(l->pos() + p - pega_);
            }
        } else {
            l->setCursor(p.x() >= l->width() - 3 ? Qt::SplitHCursor : Qt::ArrowCursor);
        }
        Status->setText(QStringLiteral("Em Foco -> ") + l->toolTip());
        PosicaoObjeto->setText(QStringLiteral("( ") + QString::number(l->x()) + QStringLiteral(" , ") +
                               QString::number(l->y()) + QStringLiteral(" )"));
        if (Tamanho) Tamanho->setText(QStringLiteral("( ") + QString::number(l->width()) + QStringLiteral(" )"));
        return true;
    }
    case QEvent::MouseButtonRelease:
        arrasto_ = nullptr;
        l->setCursor(Qt::ArrowCursor);
        return true;
    default: return false;
    }
}

// Returns 0 for a key not taken, 1 for Esc and 2 for F1; teclaEditor closes only on 1. F1 counts
// as taken even with no help hook set.
int EditorLayout::teclaComum(QKeyEvent* e, const QString& topico) {
    ReiniciaFilme();
    if (e->key() == Qt::Key_Escape) return 1;
    if (e->key() == Qt::Key_F1) {
        if (AbreAjudaGancho) AbreAjudaGancho(topico, QString());
        return 2;
    }
    return 0;
}

// With an invalid date the label shows the bare prefix if rotuloSempre_ is set, otherwise nothing.
void EditorLayout::mostraAtualizado(const QDateTime& quando) {
    const QString hora = quando.isValid() ? quando.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
    LbAtualizado->setText(quando.isValid() || rotuloSempre_ ? QStringLiteral("Atualizado em ") + hora : QString());
}

// fechado_ is set whatever the answer, so a second call while closing does not ask again.
void EditorLayout::perguntaGravar() {
    if (!fechado_ && alterado_ && Pergunta(UsuarioLogado + QStringLiteral(", O Lay-Out foi Alterado deseja grava-lo ?")))
        GravarClick();
    fechado_ = true;
}
