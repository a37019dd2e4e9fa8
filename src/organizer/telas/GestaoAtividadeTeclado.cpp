// The activity register's keyboard map and the events of its fields.

#include "organizer/telas/GestaoAtividade.h"
#include "organizer/telas/GestaoAtividadeApoio.h"

#include "organizer/telas/QxVelocidade.h"
#include "common/PesquisaF3.h"
#include "common/telas/ArrastaPainel.h"
#include "common/telas/Calendario.h"
#include "common/telas/ConvencoesJanela.h"
#include "core/Dinheiro.h"
#include "common/Sessao.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Figuras.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Variaveis.h"
#include "core/DataDigitada.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "organizer/AnexosAtividade.h"
#include "organizer/ArvoreAtividade.h"
#include "movement/telas/PagamentoVenda.h"
#include "organizer/ListagemAtividade.h"
#include "organizer/MovimentoAtividade.h"
#include "organizer/RegrasAtividade.h"
#include "organizer/RecebimentosAtividade.h"
#include "schema/CarregaConfiguracao.h"
#include "organizer/telas/ComplementarMemo.h"
#include "organizer/telas/Compatibilidade.h"
#include "organizer/telas/QxAtividade.h"
#include "organizer/telas/QxMegafone.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"
#include "platform/sys/Caminhos.h"
#include "printing/DadosRelatorio.h"
#include "printing/Listagens.h"
#include "printing/telas/Genericos.h"
#include "printing/telas/Executores.h"
#include "printing/telas/NotaServico.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>

using namespace gestao_atividade;
// Handles the events of the watched controls in a fixed order, where returning true ends the event
// and keeps it from the control. Earlier tests therefore win over later ones: a key is checked for
// Ctrl, decimal point and Enter before the client search and the detail rules see it. Whatever is
// not consumed reaches the control through the base call at the end.
bool TParlexOrganizerGestaoAtividade::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // The controls' own Ctrl shortcuts (paste, undo, grid copy) would bypass the editing rules.
        if (k->modifiers() == Qt::ControlModifier) return true;
        // The numeric keypad's point must still give a Brazilian decimal comma.
        if ((o == IncluirValor || o->objectName() == u"Total") && k->text() == u".") {
            // A comma key press replaces the point, so typing 12.50 enters 12,50. The sent event
            // passes through this filter again, but its text is no longer a point, so it goes on
            // to the field instead of looping.
            QKeyEvent virgula(QEvent::KeyPress, Qt::Key_Comma, k->modifiers(), QStringLiteral(","));
            QApplication::sendEvent(o, &virgula);
            return true;
        }
        // Enter moves on only from single-line edits; in a multi-line edit it is not caught here.
        // The key is delivered by calling event() directly, which does not run the filters again,
        // and returning true then keeps the field from handling it a second time.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && qobject_cast<QLineEdit*>(o)) {
            // The field finishes its entry (and its rules) before the focus leaves it.
            o->event(e);
            focusNextChild();
            return true;
        }
    }
    if ((e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) &&
        (qobject_cast<QLineEdit*>(o) || qobject_cast<QPlainTextEdit*>(o))) {
        CorEntradaSaida(e->type() == QEvent::FocusIn ? QStringLiteral("1") : QStringLiteral("0"), static_cast<QWidget*>(o),
                        CorFocada, CorJanela, CorFocada, CorSomenteLeitura);
        // On leaving, the amount is rewritten with the configured decimals, held between 0 and 4:
        // a setting of 7 gives 4 and one of -1 gives 0. Text that cannot be read as an amount
        // stays as typed.
        if (o == IncluirValor && e->type() == QEvent::FocusOut)
            if (const auto valor = Dinheiro::deTexto(IncluirValor->text()))
                IncluirValor->setText(valor->texto(std::clamp(FormProceda->Decimais.toInt(), 0, 4)));
    }
    // Labels work as buttons here and their object names choose the action. A label that is
    // neither a document nor the deadline hands its name to EditarTabela, so renaming one changes
    // what its click does.
    if (e->type() == QEvent::MouseButtonPress && qobject_cast<QLabel*>(o)) {
        const QString nome = o->objectName();
        if (nome == u"CapturaDocumento" || nome.startsWith(QLatin1String("ImDocumentoAssociado"))) {
            AbreDocumentoAssociado(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
            return true;
        }
        if (nome == u"ImPrazoConclusao") {
            CalendarioPrazo();
            return true;
        }
        EditarTabela(o->objectName());
        return true;
    }
    // F3 and F4 are taken here, before the detail key rules below can refuse them; they differ
    // only in the flag given to EscolheCliente, true for F3.
    if (o->objectName() == u"Cliente" && e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if (tecla == Qt::Key_F3 || tecla == Qt::Key_F4) {
            EscolheCliente(tecla == Qt::Key_F3);
            return true;
        }
    }
    // Applies to single-line edits inside PgEsquerdo only. A key that aceitaTeclaDetalhe refuses
    // is dropped, so the field's text does not change.
    if (e->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(o) && PgEsquerdo->isAncestorOf(static_cast<QWidget*>(o)) &&
        !aceitaTeclaDetalhe(static_cast<QLineEdit*>(o), static_cast<QKeyEvent*>(e)))
        return true;
    if (o == IncluirCliente && e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if (tecla >= Qt::Key_F3 && tecla <= Qt::Key_F6) {
            // Turns the key into its own number, since the key codes are consecutive: F3 gives 0 +
            // 3 = 3 and F6 gives 3 + 3 = 6.
            PesquisaClienteInclusao(tecla - Qt::Key_F3 + 3);
            return true;
        }
    }
    // The panel must be visible, so focus reaching these fields while it is hidden opens no
    // search. The event is not consumed, and the field still completes its own focus handling.
    if ((o == IncluirProblema || o == IncluirAssunto) && e->type() == QEvent::FocusIn && PnInclusao->isVisible()) {
        // Entering the field offers its table's names; a choice moves on.
        const bool atividade = o == IncluirProblema;
        auto* edit = static_cast<QLineEdit*>(o);
        const QPoint p = edit->mapToGlobal(QPoint(0, edit->height()));
        PesquisaCombo(atividade ? QStringLiteral("icatividade") : QStringLiteral("assunto"), QStringLiteral("rede"),
                      atividade ? QStringLiteral("nomeatividade") : QStringLiteral("assunto"),
                      atividade ? QStringLiteral(" where visivel<>'N'") : QString(), edit->width(), p.x(), p.y(), 200,
                      edit, false, Campo(), atividade ? static_cast<QWidget*>(IncluirAssunto) : IncluirDescricaoProblema);
    }
    static const QStringList duplos{QStringLiteral("Fim"), QStringLiteral("PnFim"), QStringLiteral("ResumoProblema"),
                                    QStringLiteral("PnRetornoCliente"), QStringLiteral("RetornoCliente"), QStringLiteral("Contato"),
                                    QStringLiteral("Situacao"), QStringLiteral("Objeto"), QStringLiteral("Prioridade"),
                                    QStringLiteral("Total"), QStringLiteral("Atendente"), QStringLiteral("Responsavel"),
                                    QStringLiteral("Setor"), QStringLiteral("PrazoConclusao"), QStringLiteral("Alerta")};
    // Being in the list only lets a field react. A listed name not tested below falls to
    // RetornarAoCliente(false), so a new name added to the list gets that action unless it has its
    // own test.
    if (e->type() == QEvent::MouseButtonDblClick && qobject_cast<QLineEdit*>(o) && duplos.contains(o->objectName())) {
        const QString nome = o->objectName();
        if (nome == u"Fim" || nome == u"PnFim" || nome == u"ResumoProblema") ConcluirPelosDetalhes();
        else if (nome == u"PnRetornoCliente") RetornarAoCliente(true);
        else RetornarAoCliente(false);
    }
    // Mouse events of a scrolling text control arrive at its viewport, so comparing with
    // MemoDescricao itself would not match.
    if (e->type() == QEvent::MouseButtonDblClick && o == MemoDescricao->viewport()) ComplementarDescricao();
    return QWidget::eventFilter(o, e);
}

void TParlexOrganizerGestaoAtividade::keyPressEvent(QKeyEvent* e) {
    if (e->modifiers() == Qt::ControlModifier) return;
    if (e->key() == Qt::Key_Escape) {
        if (PnFiltro->isVisible()) PnFiltro->hide();
        // Escape closes one of these two panels per press, the inclusion first; the window itself
        // closes only when neither is showing.
        if (PnInclusao->isVisible()) return PnInclusao->hide();
        if (PnNovoAndamento->isVisible()) return PnNovoAndamento->hide();
        close();
        return;
    }
    if (e->key() == Qt::Key_Insert) {
        // The key follows the button's enabled state, so it cannot start an inclusion while the
        // button is disabled.
        if (Incluir->isEnabled()) IncluirClick();
        return;
    }
    QWidget::keyPressEvent(e);
}
