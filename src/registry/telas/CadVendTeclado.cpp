// The staff register's keyboard map and the events of its fields.

#include "registry/telas/CadVend.h"
#include "registry/telas/CadVendApoio.h"

#include "common/PesquisaF3.h"
#include "common/VerificacoesNegocio.h"
#include "common/telas/AcessoRegistro.h"
#include "common/telas/ArvoreOpcoes.h"
#include "common/telas/Calendario.h"
#include "common/telas/ImpressaoRelatorio.h"
#include "common/telas/PecasCadastro.h"
#include "common/telas/QxFoto.h"
#include "core/Conversoes.h"
#include "core/Dinheiro.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/RotinasTexto.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/CoresPadrao.h"
#include "platform/ui/CabecalhoColorido.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/ImageGen.h"
#include "printing/DadosRelatorio.h"
#include "printing/telas/Executores.h"
#include "printing/telas/Genericos.h"
#include "registry/DireitosUsuario.h"
#include "registry/Vendedores.h"
#include "schema/Catalogos.h"
#include "schema/CarregaConfiguracao.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

using namespace cadastro_vendedor;
namespace {

// A key in the notes opens the append window, except a key held with exactly
// one of Shift, Alt or Ctrl, and the keys that only move, lock or clear
// (clear, pause, caps lock, page and arrow keys, num lock, scroll lock);
// Tab and Escape keep leaving the memo.
bool TeclaAbreObservacao(int tecla, Qt::KeyboardModifiers modificadores) {
    // Keeps just Shift, Alt and Ctrl, so that exactly one of them can be told from several. Ctrl+C
    // leaves Ctrl alone and is let through to the memo; Ctrl+Shift+C leaves two, matches none of
    // the single tests and goes on to the list of keys.
    const Qt::KeyboardModifiers uns = modificadores & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    // The keypad flag is taken out as well, since it tells where a key sits and not that another
    // key is held. What is left, such as the Meta key, stops the early exit below.
    const Qt::KeyboardModifiers outros = modificadores & ~(uns | Qt::KeypadModifier);
    if (outros == Qt::NoModifier &&
        (uns == Qt::ShiftModifier || uns == Qt::AltModifier || uns == Qt::ControlModifier))
        return false;
    // The modifier keys are listed too, because pressing one sends a key event of its own; without
    // them, reaching for Ctrl+C would open the window before the C. Keys not listed, such as
    // letters, Enter, Backspace and Delete, open it.
    switch (tecla) {
    case Qt::Key_Clear: case Qt::Key_Pause: case Qt::Key_CapsLock: case Qt::Key_PageUp: case Qt::Key_PageDown:
    case Qt::Key_End: case Qt::Key_Home: case Qt::Key_Left: case Qt::Key_Up: case Qt::Key_Right: case Qt::Key_Down:
    case Qt::Key_NumLock: case Qt::Key_ScrollLock: case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Escape:
    case Qt::Key_Shift: case Qt::Key_Alt: case Qt::Key_Control: case Qt::Key_Meta:
        return false;
    default:
        return true;
    }
}

}  // namespace

// Takes the events of the register's fields before the fields themselves do. The notes memo comes
// first, then keys, the focus of the copy box and mouse presses. Returning true keeps the event
// from the control; what no branch takes goes on to the base class. The actions called here can
// end in a silent abort, which is caught on the spot because an exception must not travel through
// Qt's event delivery.
bool TCadastroVendedor::eventFilter(QObject* objeto, QEvent* evento) {
    // Only the notes memo and its viewport: the screen's own members may be
    // gone already while its children still get events on the way out.
    auto* obs = objeto->objectName() == u"DbObservacao" ? qobject_cast<MemoDados*>(objeto)
                : objeto->parent() && objeto->parent()->objectName() == u"DbObservacao"
                    ? qobject_cast<MemoDados*>(objeto->parent())
                    : nullptr;
    if (obs && (evento->type() == QEvent::MouseButtonPress || evento->type() == QEvent::KeyPress)) {
        auto* incluir = findChild<QPushButton*>(QStringLiteral("BtIncluirObs"));
        // A scrolling editor gets its mouse presses on the viewport but its keys on the editor
        // itself, so each kind is accepted from one of the two objects only.
        const bool clique = objeto == obs->viewport() && evento->type() == QEvent::MouseButtonPress;
        const bool tecla = objeto == obs && evento->type() == QEvent::KeyPress &&
                           TeclaAbreObservacao(static_cast<QKeyEvent*>(evento)->key(),
                                               static_cast<QKeyEvent*>(evento)->modifiers());
        if (clique || tecla) {
            // With the button missing or disabled nothing opens, yet the event is still consumed,
            // so such a key does not change the note in place.
            if (incluir && incluir->isEnabled()) {
                try {
                    BtIncluirObsClick();
                } catch (const AbortoSilencioso&) {
                }
            }
            return true;
        }
    }
    if (evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        // The copy box is not part of the filter panel, so it needs its own test, though Escape
        // does the same in both.
        if (tecla->key() == Qt::Key_Escape && objeto == EdVendedorClone) {
            SaidaPesquisarClick();
            return true;
        }
        if (tecla->key() == Qt::Key_Escape && PnFiltroVendedor->isAncestorOf(qobject_cast<QWidget*>(objeto))) {
            SaidaPesquisarClick();
            return true;
        }
        // F3 in the company grid picks a company from the group's list. The row must be in edit
        // first, because the choice is written into its Descricao field.
        if (objeto == DbgEmpresa && tecla->key() == Qt::Key_F3 && VisiEmp.ativo()) {
            try {
                if (VisiEmp.estado() == EstadoConsulta::Navegacao) VisiEmp.edita();
                PesquisaF3(QStringLiteral("Empresa"), QStringLiteral("rede"), QStringLiteral("Descricao"), QString(), QString(),
                           QStringLiteral("Empresas do Grupo"), 200, 0, 0, 400, VisiEmp.campo(u"Descricao"));
            } catch (const AbortoSilencioso&) {
            }
            return true;
        }
        // A typed key in a browsed row: the edit begins after the question.
        auto* w = qobject_cast<QWidget*>(objeto);
        // Only controls that carry a "campo" property count as fields of the row. Keys without
        // text, such as arrows and function keys, do not start an edit, and neither does a key
        // pressed when the row is already being edited.
        if (w && !w->property("campo").toString().isEmpty() && !tecla->text().isEmpty() && Vendedor.ativo() &&
            !Vendedor.vazio() && Vendedor.estado() == EstadoConsulta::Navegacao) {
            try {
                // A refusal swallows the key, so nothing is typed into a row that may not change.
                // When it is accepted the key goes on to the control and becomes the first
                // character of the edit.
                AntesEditar();
            } catch (const AbortoSilencioso&) {
                return true;
            }
        }
    } else if (evento->type() == QEvent::FocusIn && objeto == EdVendedorClone &&
               static_cast<QFocusEvent*>(evento)->reason() != Qt::PopupFocusReason) {
        // Seven box heights of active users with a password, under the box.  The
        // list hands the focus to "Siga" when it closes, so that coming back to
        // the box does not open it again and Enter runs the copy.
        auto* siga = PnPesquisar->findChild<QPushButton*>(QStringLiteral("BtEscolherVendedorSiga"));
        // The lower left corner of the box in screen coordinates, since the list is a window of
        // its own. With a box 24 pixels high the list is 168 high, and it is never narrower than
        // 200.
        const QPoint p = EdVendedorClone->mapToGlobal(QPoint(0, EdVendedorClone->height()));
        PesquisaCombo(QStringLiteral("vendedor"), QStringLiteral("rede"), QStringLiteral("apelido"), FiltroOrigemCopiaDireitos(),
                      qMax(EdVendedorClone->width(), 200), p.x(), p.y(), EdVendedorClone->height() * 7, EdVendedorClone,
                      false, Campo(), siga, 0, siga);
    } else if (evento->type() == QEvent::MouseButtonPress) {
        auto* w = qobject_cast<QWidget*>(objeto);
        // The mobile label acts as a button for the message window.
        if (w && w->objectName() == u"LbCelular") {
            try {
                LbCelularClick();
            } catch (const AbortoSilencioso&) {
            }
            return true;
        }
        // Labels with a "tabela" property open the table behind their field. The label also
        // carries the right to ask for and the name of the control it belongs to, so a new one
        // needs only its properties and no branch here.
        if (w && !w->property("tabela").toString().isEmpty()) {
            try {
                QWidget* controle = findChild<QWidget*>(w->property("controle").toString());
                AbreTabelaCadastro(w->property("tabela").toString(), QStringLiteral("M"), w->property("direito").toString(),
                                   controle);
                // The sector table may have changed while it was open, so the combo is filled
                // again. The list is then put back on the same person, unless there was none.
                if (w->property("tabela").toString() == u"setor") {
                    const QString recno = texto("recno");
                    preencheSetores();
                    if (!recno.isEmpty()) Vendedor.localiza(QStringLiteral("recno"), recno);
                }
            } catch (const AbortoSilencioso&) {
            }
            return true;
        }
        // The calendar writes into a field of the row, so it needs a current row.
        if (w && !w->property("calendario").toString().isEmpty() && Vendedor.ativo() && !Vendedor.vazio()) {
            try {
                // A row only being browsed is put to the question first; a refusal ends the
                // attempt by exception, before the calendar is opened.
                if (Vendedor.estado() == EstadoConsulta::Navegacao) AntesEditar();
                auto* edit = findChild<QLineEdit*>(w->property("calendario").toString());
                // The calendar is placed by the top right corner of the clicked control, in screen
                // coordinates.
                const QPoint p = w->mapToGlobal(QPoint(w->width(), 0));
                AbreCalendario(edit, nullptr, p.y(), p.x());
            } catch (const AbortoSilencioso&) {
            }
            return true;
        }
        // The four photos are recognised by their pointers, and other picture targets by a
        // non-empty "alvo" property.
        if (w && (w == Im100 || w == Im48 || w == Im32 || w == Im22 || !w->property("alvo").toString().isEmpty())) {
            try {
                ImFotoAlterar(w);
            } catch (const AbortoSilencioso&) {
            }
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}
