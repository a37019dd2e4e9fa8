#include "platform/ui/LigacaoCampo.h"

#include "platform/db/TituloCampo.h"
#include "platform/db/ValorRecusado.h"
#include "platform/sys/Apresentador.h"

#include "platform/ui/DelegadoCelula.h"
#include "platform/ui/GradeDados.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QShortcutEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <exception>

void AvisaRecusa(const QString& texto) {
    Controles().restauraCursor();
    PedidoMensagem pedido;
    pedido.texto = texto;
    pedido.titulo = QStringLiteral("Atenção");
    pedido.tipo = QStringLiteral("OK");
    pedido.corTexto = 255;
    Apresentador()->apresenta(pedido);
}

namespace {

QString SemAtalho(QString texto) {
    texto.remove(QLatin1Char('&'));
    texto = texto.trimmed();
    while (texto.endsWith(u':')) texto.chop(1);
    return texto.trimmed();
}

// The text of a label that names no other control, empty otherwise.
QString TextoDeRotulo(const QLayoutItem* item, const QWidget* controle) {
    const auto* l = item ? qobject_cast<const QLabel*>(item->widget()) : nullptr;
    if (!l || (l->buddy() && l->buddy() != controle)) return QString();
    return SemAtalho(l->text());
}

// The layout that holds the widget, at any depth under `layout`.
QLayout* LayoutQueGuarda(QLayout* layout, const QWidget* widget) {
    if (!layout) return nullptr;
    if (layout->indexOf(widget) >= 0) return layout;
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout* achado = LayoutQueGuarda(layout->itemAt(i)->layout(), widget)) return achado;
    return nullptr;
}

// The label laid out beside the control that names it, where the screen did
// not tie the two: in a grid, the cell at its left or the one above it; in a
// form, the row's label; in a row or a column of controls, the one before it.
QString RotuloVizinho(const QWidget* widget) {
    const QWidget* pai = widget->parentWidget();
    QLayout* layout = pai ? LayoutQueGuarda(pai->layout(), widget) : nullptr;
    if (!layout) return QString();
    if (auto* grade = qobject_cast<QGridLayout*>(layout)) {
        int linha = 0, coluna = 0, linhas = 0, colunas = 0;
        grade->getItemPosition(grade->indexOf(widget), &linha, &coluna, &linhas, &colunas);
        if (const QString t = TextoDeRotulo(coluna > 0 ? grade->itemAtPosition(linha, coluna - 1) : nullptr, widget);
            !t.isEmpty())
            return t;
        return TextoDeRotulo(linha > 0 ? grade->itemAtPosition(linha - 1, coluna) : nullptr, widget);
    }
    if (auto* formulario = qobject_cast<QFormLayout*>(layout)) {
        QWidget* rotulo = formulario->labelForField(const_cast<QWidget*>(widget));
        const auto* l = qobject_cast<const QLabel*>(rotulo);
        return l ? SemAtalho(l->text()) : QString();
    }
    if (qobject_cast<QBoxLayout*>(layout)) {
        const int i = layout->indexOf(widget);
        return i > 0 ? TextoDeRotulo(layout->itemAt(i - 1), widget) : QString();
    }
    return QString();
}

// The title of the column of a grid's current cell, empty when none.
QString TituloDaColunaAtual(const QAbstractItemView* vista) {
    const QModelIndex i = vista->currentIndex();
    if (!i.isValid() || !vista->model()) return QString();
    return SemAtalho(vista->model()->headerData(i.column(), Qt::Horizontal).toString());
}

// Every data-aware control by its widget, to find the one the focus is in.
QHash<const QWidget*, LigacaoCampo*>& Ligacoes() {
    static QHash<const QWidget*, LigacaoCampo*> ligacoes;
    return ligacoes;
}

// A grid's cell editor is ended by its grid, which closes it before writing.
bool EditorDeCelula(const QWidget* widget) { return widget->property("campoGrade").isValid(); }

}  // namespace

QString RotuloDoControle(QWidget* widget, const Campo& campo) {
    if (widget) {
        // A grid is read by its columns: a label laid out beside it names
        // the list, not the cell.
        if (auto* vista = qobject_cast<QAbstractItemView*>(widget)) {
            if (const QString t = TituloDaColunaAtual(vista); !t.isEmpty()) return t;
        } else {
            if (const QString r = widget->property("rotulo").toString().trimmed(); !r.isEmpty()) return r;
            if (QWidget* janela = widget->window())
                for (QLabel* l : janela->findChildren<QLabel*>())
                    if (l->buddy() == widget && !SemAtalho(l->text()).isEmpty()) return SemAtalho(l->text());
            if (const QString t = RotuloVizinho(widget); !t.isEmpty()) return t;
            for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
                if (auto* vista = qobject_cast<QAbstractItemView*>(w)) {
                    if (const QString t = TituloDaColunaAtual(vista); !t.isEmpty()) return t;
                    break;
                }
        }
    }
    if (!campo.valido()) return QString();
    const DefinicaoCampo& d = campo.definicao();
    if (TituloCampoGancho && !d.colunaOrigem.isEmpty()) {
        const QString t = TituloCampoGancho(d.tabelaOrigem, d.colunaOrigem).trimmed();
        if (!t.isEmpty()) return t;
    }
    return d.nome;
}

void AvisaRecusaDepois(const QString& texto, QWidget* foco) {
    // The same refusal already on its way is not told twice (a key pressed
    // again before it showed).
    static QStringList pendentes;
    if (pendentes.contains(texto)) return;
    pendentes << texto;
    const QPointer<QWidget> volta = foco;
    QMetaObject::invokeMethod(
        qApp,
        [texto, volta] {
            pendentes.removeAll(texto);
            AvisaRecusa(texto);
            if (!volta || !volta->isVisible()) return;
            volta->setFocus(Qt::OtherFocusReason);
            if (auto* linha = qobject_cast<QLineEdit*>(volta.data())) linha->selectAll();
        },
        Qt::QueuedConnection);
}

bool AceitaDigitado(const Campo& campo, const QString& texto, QWidget* controle, QWidget* foco) {
    if (!campo.valido()) return true;
    const std::optional<ValorRecusado> recusa = RecusaTexto(campo, texto);
    if (!recusa) return true;
    AvisaRecusaDepois(recusa->mensagem(RotuloDoControle(controle, campo)), foco ? foco : controle);
    return false;
}

LigacaoCampo::LigacaoCampo(QWidget* widget, ControleDados* controle) : widget_(widget), controle_(controle) {
    Ligacoes().insert(widget_, this);
}

LigacaoCampo::~LigacaoCampo() {
    Ligacoes().remove(widget_);
    if (consulta_) consulta_->removeObservador(observador_);
}

LigacaoCampo* LigacaoCampo::doControle(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (LigacaoCampo* l = Ligacoes().value(w)) return l;
    return nullptr;
}

void LigacaoCampo::liga(Consulta* consulta, const QString& campo) {
    if (consulta_) consulta_->removeObservador(observador_);
    consulta_ = consulta;
    nomeCampo_ = campo;
    observador_ = 0;
    if (consulta_) observador_ = consulta_->adicionaObservador([this](MudancaConsulta m, int) { aoMudar(m); });
    mostra();
}

Campo LigacaoCampo::campo() const {
    if (!consulta_ || !consulta_->ativo() || nomeCampo_.isEmpty()) return Campo();
    return consulta_->campoSeExiste(nomeCampo_);
}

void LigacaoCampo::setAutoEdicao(bool autoEdicao) {
    autoEdicao_ = autoEdicao;
    atualizaEstado();
}

void LigacaoCampo::setSomenteLeitura(bool somenteLeitura) {
    somenteLeitura_ = somenteLeitura;
    atualizaEstado();
}

bool LigacaoCampo::editavel() const {
    const Campo c = campo();
    if (!c.valido() || somenteLeitura_ || c.calculado()) return false;
    switch (consulta_->estado()) {
        case EstadoConsulta::Edicao:
        case EstadoConsulta::Insercao:
            return true;
        case EstadoConsulta::Navegacao:
            return autoEdicao_;
        default:
            return false;
    }
}

void LigacaoCampo::aoMudar(MudancaConsulta mudanca) {
    switch (mudanca) {
        case MudancaConsulta::Destruida:
            // The dataset is going away: its notices end here and nothing of it
            // may be read any more.
            consulta_ = nullptr;
            observador_ = 0;
            mostra();
            return;
        case MudancaConsulta::AntesReiniciar:
        case MudancaConsulta::AntesInserir:
        case MudancaConsulta::AntesRemover:
        // A box's typing is written by the post of an edit under way; while
        // browsing, an insert leaves the row and the typing as a move does.
        case MudancaConsulta::IncluiRegistro:
            return;
        case MudancaConsulta::AtualizaRegistro:
            // The post takes what was typed here, or does not happen.
            if (!EditorDeCelula(widget_) && !confirmaAntesDeGravar()) throw AbortoSilencioso();
            return;
        case MudancaConsulta::EstadoMudou:
            // The end of an edit (post or cancel) also ends what was typed
            // for it; the start of one leaves the widget as it is.
            if (!iniciando_ && consulta_->estado() == EstadoConsulta::Navegacao) {
                mostra();
                return;
            }
            atualizaEstado();
            return;
        case MudancaConsulta::LinhaAlterada:
            // Another field of the same row changed: what the user is typing
            // here stays.  This field given a value by the program (a handler,
            // a look-up) shows that value: the typing it replaced is not
            // written over it later.
            if (iniciando_ || (pendente_ && valorDoCampo() == valorMostrado_)) {
                atualizaEstado();
                return;
            }
            mostra();
            return;
        default:  // another row, or everything
            if (iniciando_) {
                atualizaEstado();
                return;
            }
            mostra();
            return;
    }
}

std::optional<QByteArray> LigacaoCampo::valorDoCampo() const {
    const Campo c = campo();
    if (!c.valido() || c.isNull()) return std::nullopt;
    return c.comoBytes();
}

void LigacaoCampo::mostra() {
    pendente_ = false;
    recusado_.reset();
    const Campo c = campo();
    valorMostrado_ = valorDoCampo();
    controle_->mostraCampo(c);
    mostrado_ = controle_->valorControle();
    atualizaEstado();
}

void LigacaoCampo::recarrega() { mostra(); }

void LigacaoCampo::atualizaEstado() {
    const bool ligado = campo().valido();
    if (!ligado && widget_->isEnabled()) {
        widget_->setEnabled(false);
        desabilitou_ = true;
    } else if (ligado && desabilitou_) {
        widget_->setEnabled(true);
        desabilitou_ = false;
    }
    controle_->defineSomenteLeitura(!editavel());
}

bool LigacaoCampo::confirma() {
    if (!pendente_ || gravando_) return true;
    if (controle_->valorControle() == mostrado_) {
        pendente_ = false;
        return true;
    }
    return grava([this](const Campo& c) { controle_->gravaCampo(c); });
}

void LigacaoCampo::marcaRecusado() {
    if (pendente_) recusado_ = controle_->valorControle();
}

bool LigacaoCampo::recusaJaDita() const {
    return pendente_ && recusado_ && controle_->valorControle() == *recusado_;
}

bool LigacaoCampo::confirmaAntesDeGravar() {
    if (!pendente_ || gravando_) return true;
    // Typing left in a box that may no longer change its field (made read-only
    // since) is no value to save.
    if (!editavel()) {
        mostra();
        return true;
    }
    if (recusaJaDita()) {
        // Told already, and still as typed: back to it, without a second message.
        QWidget* foco = QApplication::focusWidget();
        if (widget_->isVisible() && !EditorDeCelula(widget_) && !(foco && (foco == widget_ || widget_->isAncestorOf(foco))))
            widget_->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return confirma();
}

bool LigacaoCampo::grava(const std::function<void(const Campo&)>& define) {
    if (gravando_) return false;
    const Campo c = campo();
    if (!c.valido() || !editavel()) {
        mostra();
        return false;
    }
    // A handler may show a message, and a timer may close the form while it
    // is open: after each call out, nothing of this object is touched unless
    // it is still alive.
    const std::weak_ptr<char> vivo = vida_;
    gravando_ = true;
    Consulta& q = *consulta_;
    // What the person typed, and the record it was typed for, so that a
    // refusal leaves the text there to be corrected.
    const QString digitado = controle_->valorControle();
    const QString mostradoAntes = mostrado_;
    const EstadoConsulta estadoAntes = q.estado();
    const int posicaoAntes = q.posicaoAtual();
    bool comecou = false;
    bool avisado = false;
    QString motivo;
    try {
        if (q.estado() == EstadoConsulta::Navegacao) {
            // On an empty dataset the edit is an insert, whose new row would
            // be shown here over the value about to be written.
            iniciando_ = true;
            try {
                q.edita();
            } catch (...) {
                iniciando_ = false;
                throw;
            }
            iniciando_ = false;
            comecou = true;
        }
        // Cleared first, so that the row's change notice shows the value as
        // stored (a set-text handler may have reshaped it).
        pendente_ = false;
        {
            // The person's typing: what the field cannot take is refused.
            EscopoDigitacao digitando;
            define(c);
        }
        if (vivo.expired()) return true;
        gravando_ = false;
        mostra();
        return true;
    } catch (const AbortoSilencioso&) {
        avisado = true;
    } catch (const ValorRecusado& e) {
        motivo = e.mensagem(RotuloDoControle(widget_, c));
    } catch (const std::exception& e) {
        motivo = QString::fromUtf8(e.what());
    } catch (...) {}
    if (vivo.expired()) return false;
    // A dataset destroyed by a handler has already emptied the widget.
    if (!consulta_) {
        gravando_ = false;
        return false;
    }
    if (comecou && (q.estado() == EstadoConsulta::Edicao || q.estado() == EstadoConsulta::Insercao) && !q.modificado())
        q.cancela();
    mostra();
    // The typed text stays for the person to correct, still to be written,
    // unless a handler chose otherwise: it stored another value in the field,
    // or left the record (cancelled it, moved away).
    const bool mesmoRegistro = q.posicaoAtual() == posicaoAntes &&
                               (q.estado() == estadoAntes || (comecou && q.estado() == EstadoConsulta::Navegacao));
    if (mesmoRegistro && mostrado_ == mostradoAntes && digitado != mostrado_ && editavel()) {
        if (auto* linha = qobject_cast<QLineEdit*>(widget_)) {
            linha->setText(digitado);
            pendente_ = true;
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget_)) {
            memo->setPlainText(digitado);
            pendente_ = true;
        }
    }
    // A post that comes before the text is changed is stopped by it without
    // telling it again.
    if (pendente_) recusado_ = digitado;
    // Still "writing" while the message is open: the focus change it causes
    // must not write the kept text again and refuse it a second time.
    if (!avisado) AvisaRecusa(motivo.isEmpty() ? QStringLiteral("Valor recusado !!!") : motivo);
    if (vivo.expired()) return false;
    gravando_ = false;
    // Back to the box to correct it; a grid's cell editor is the grid's to place.
    if (pendente_ && !avisado && widget_->isVisible() && !widget_->property("campoGrade").isValid())
        widget_->setFocus(Qt::OtherFocusReason);
    return false;
}

// ---- the roads to a save that leave the focus where it is -------------------------------------

namespace {

// The item view other than GradeDados whose open cell editor holds the
// focus (the registers' grids, the grids of a screen's own table), if any.
QAbstractItemView* VistaDoEditor(QWidget* foco) {
    for (QWidget* w = foco; w && !w->isWindow(); w = w->parentWidget())
        if (auto* vista = qobject_cast<QAbstractItemView*>(w)) {
            if (qobject_cast<GradeDados*>(vista)) return nullptr;
            QWidget* editor = vista->indexWidget(vista->currentIndex());
            const bool doEditor = editor && !editor->isHidden() && (editor == foco || editor->isAncestorOf(foco));
            return doEditor ? vista : nullptr;
        }
    return nullptr;
}

// `celulas`: a grid's cell being typed in too (its grid ends it, editor
// closed before the write); a key typed in a cell is the grid's own.
bool Confirma(bool celulas) {
    QWidget* foco = QApplication::focusWidget();
    if (!foco) return true;
    for (QWidget* w = foco; w && !w->isWindow(); w = w->parentWidget())
        if (auto* grade = qobject_cast<GradeDados*>(w))
            return !celulas || grade->celulaRecusada() || grade->confirmaEdicao();
    if (QAbstractItemView* vista = VistaDoEditor(foco)) return !celulas || ConfirmaEditorDaVista(vista);
    LigacaoCampo* l = LigacaoCampo::doControle(foco);
    // A text already refused and told lets the command go: a cancel or a
    // close is never held by it, and a save stops at it by itself.
    if (!l || !l->pendente() || l->recusaJaDita()) return true;
    return l->confirmaAntesDeGravar();
}

}  // namespace

bool ConfirmaDigitacao() { return Confirma(true); }

bool TeclaDeComando(const QKeyEvent* evento) {
    const int tecla = evento->key();
    const Qt::KeyboardModifiers mods =
        evento->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (mods == Qt::AltModifier)
        return (tecla >= Qt::Key_A && tecla <= Qt::Key_Z) || (tecla >= Qt::Key_0 && tecla <= Qt::Key_9);
    return tecla == Qt::Key_F2 || (tecla >= Qt::Key_F5 && tecla <= Qt::Key_F12);
}

namespace {

// Writes what was typed before a command that does not take the focus.  A
// refused value holds the command back this once (the person is told and the
// box has the focus); tried again with the text unchanged, it goes on.
class ConfirmacaoDigitacao : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override {
        switch (evento->type()) {
            case QEvent::WindowBlocked:
                ++bloqueios_;
                return false;
            case QEvent::MouseButtonPress:
                // The press as the display gives it, before Qt hands it to a
                // control and moves the focus by its policy.
                if (alvo->isWindowType())
                    return cliqueComFoco(static_cast<QWindow*>(alvo), static_cast<QMouseEvent*>(evento));
                return clique(alvo, static_cast<QMouseEvent*>(evento));
            case QEvent::MouseButtonDblClick:
                return clique(alvo, static_cast<QMouseEvent*>(evento));
            case QEvent::Shortcut: {
                const QKeySequence tecla = static_cast<QShortcutEvent*>(evento)->key();
                // Leaving and help are no roads to a save.
                if (tecla == QKeySequence(Qt::Key_Escape) || tecla == QKeySequence(Qt::Key_F1)) return false;
                return !ConfirmaDigitacao();
            }
            case QEvent::KeyPress:
                // Where the key first arrives, before the box or a screen's
                // filter on it runs the command.
                return alvo == QApplication::focusWidget() && TeclaDeComando(static_cast<QKeyEvent*>(evento)) &&
                       !Confirma(false);
            case QEvent::Close: {
                // Closing asks the screen whether to save what is in edit.
                auto* janela = qobject_cast<QWidget*>(alvo);
                QWidget* foco = QApplication::focusWidget();
                if (!janela || !janela->isWindow() || !foco || foco->window() != janela || ConfirmaDigitacao())
                    return false;
                evento->ignore();
                return true;
            }
            default:
                return false;
        }
    }

private:
    // A button that takes no focus leaves the box as it is: what was typed
    // goes before the button does anything.  One that takes the focus is
    // seen before, as its window gets the press (cliqueComFoco).
    static bool clique(QObject* alvo, const QMouseEvent* evento) {
        auto* botao = qobject_cast<QAbstractButton*>(alvo);
        if (!botao || evento->button() != Qt::LeftButton || !botao->isEnabled() ||
            (botao->focusPolicy() & Qt::ClickFocus))
            return false;
        QWidget* foco = QApplication::focusWidget();
        if (!foco || foco->window() != botao->window()) return false;
        // The tools of the control being typed in (a rich editor's bold) are
        // part of the typing.
        if (LigacaoCampo* l = LigacaoCampo::doControle(foco); l && l->widget()->isAncestorOf(botao)) return false;
        const int antes = bloqueios_;
        const QPointer<QAbstractButton> vivo(botao);
        if (!ConfirmaDigitacao()) return true;
        if (bloqueios_ == antes || !vivo) return false;
        // The write asked a question ("deseja realmente alterar…") in a
        // window of its own, which took the release of this press: the
        // button would stay down waiting for it.  The person's click,
        // answered, goes on here.
        if (vivo->isEnabled() && vivo->isVisible()) vivo->click();
        return true;
    }

    // A button that takes the focus: the press would move the focus to it,
    // and the box's write on leaving could ask a question ("deseja realmente
    // alterar…") whose window takes the release, so that the button stays
    // down and the click is lost.  What was typed is written here first,
    // while the focus is still in the box, as for a button that takes none.
    static bool cliqueComFoco(QWindow* janelaDaTela, const QMouseEvent* evento) {
        if (evento->button() != Qt::LeftButton || QApplication::activePopupWidget()) return false;
        QWidget* foco = QApplication::focusWidget();
        if (!foco || foco->window()->windowHandle() != janelaDaTela) return false;
        auto* botao = qobject_cast<QAbstractButton*>(foco->window()->childAt(evento->position().toPoint()));
        if (!botao || botao == foco || !botao->isEnabled() || !(botao->focusPolicy() & Qt::ClickFocus)) return false;
        if (!digitacaoPendente(foco)) return false;
        if (LigacaoCampo* l = LigacaoCampo::doControle(foco); l && l->widget()->isAncestorOf(botao)) return false;
        const int antes = bloqueios_;
        const QPointer<QAbstractButton> vivo(botao);
        if (!ConfirmaDigitacao()) return true;
        if (!vivo) return true;
        // A text refused and told, still as typed, lets the command go on
        // with the focus left in its box: leaving the box would write it
        // again and refuse it again.
        const bool retida = digitacaoPendente(QApplication::focusWidget());
        if (bloqueios_ == antes && !retida) return false;
        if (!vivo->isEnabled() || !vivo->isVisible()) return true;
        if (!retida) {
            // Written after a question, whose window took the release: the
            // person's click, answered, goes on here, the focus first where
            // the press would have put it.  A box whose leaving is refused
            // (the focus put back to it) holds the click, as it would a press.
            vivo->setFocus(Qt::MouseFocusReason);
            if (!vivo || vivo->window()->focusWidget() != vivo) return true;
        }
        if (vivo->isEnabled() && vivo->isVisible()) vivo->click();
        return true;
    }

    // The control with the focus holds typing not yet written to its field:
    // a bound box, or a cell editor open on a view that writes it when left.
    static bool digitacaoPendente(QWidget* foco) {
        const LigacaoCampo* l = foco ? LigacaoCampo::doControle(foco) : nullptr;
        return (l && l->pendente()) || (foco && VistaDoEditor(foco));
    }

    // Windows blocked by a modal one, counted: whether a write put a question up.
    static inline int bloqueios_ = 0;
};

}  // namespace

void InstalaConfirmacaoDigitacao() {
    static QPointer<ConfirmacaoDigitacao> filtro;
    if (filtro || !qApp) return;
    filtro = new ConfirmacaoDigitacao(qApp);
    qApp->installEventFilter(filtro);
}
