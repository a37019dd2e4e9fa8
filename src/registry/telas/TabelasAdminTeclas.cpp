// The registration window from the keyboard: the Alt shortcuts of the
// toolbar, Enter through the columns, the grids' own keys and the F3
// look-ups of the columns.

#include "registry/telas/TabelasAdmin.h"

#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Servicos.h"
#include "core/Variaveis.h"
#include "core/Mensagem.h"
#include "core/Sql.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/DelegadoCelula.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/ImageGen.h"
#include "registry/PesquisasTabelas.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTimer>

namespace {

// Turns keystrokes into the window's actions, for the main grid, the detail grid and the cell
// editors inside them. The key handler tests from the most specific case to the most general: an
// open cell editor, blocked and global keys, Alt shortcuts, grid keys, then F3, Enter, Escape and
// the decimal point. Enter and F3 hand over to methods that take a flag for the detail grid and
// pick the grid, model and query by it. Those methods move the query between browsing and editing,
// and this helper tells whether it is in edit or insert; a null query counts as neither.
bool Editando(const Consulta* q) {
    return q && (q->estado() == EstadoConsulta::Edicao || q->estado() == EstadoConsulta::Insercao);
}

}  // namespace

// True marks the key as dealt with and false lets it go on to its target. The order of the tests
// matters, as the first match ends the method.
bool TTabelasAdmin::teclaJanela(QObject* alvo, QKeyEvent* e) {
    // Every key restarts the count of the idle film.
    if (Variaveis) {
        Variaveis->TempoFilme.setEnabled(false);
        Variaveis->TempoFilme.setEnabled(true);
    }
    // Only Ctrl, Alt and Shift are kept. The keypad's Enter carries Qt's keypad modifier, which
    // would otherwise make the comparisons with NoModifier fail.
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    const int k = e->key();
    const bool naGrade = alvo == Grid1;
    const bool noDetalhe = alvo == DbgQuery;
    // A cell being typed into: only the decimal comma is the window's.
    auto* editor = qobject_cast<QLineEdit*>(alvo);
    // An editor belongs to a grid when its parent is that grid's viewport; other line edits fall
    // through to the general keys below.
    if (editor && (editor->parentWidget() == Grid1->viewport() || editor->parentWidget() == DbgQuery->viewport())) {
        const bool detalhe = editor->parentWidget() == DbgQuery->viewport();
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) && mods == Qt::NoModifier) {
            // The event's address is remembered so that, if the same Enter goes on to the grid, it
            // is known to have come from the editor. The zero timer clears it once control is back
            // in the event loop, before another event at the same address could be mistaken for
            // it.
            enterDoEditor_ = e;
            QTimer::singleShot(0, this, [this] { enterDoEditor_ = nullptr; });
        }
        // In a floating-point column, typing 12.5 leaves 12,5 in the editor; in other columns the
        // point goes through as typed.
        if (e->text() == u"." && colunaReal(detalhe)) {
            editor->insert(QStringLiteral(","));
            return true;
        }
        return false;
    }
    // The grids' own delete-record keystroke never runs.
    if (mods == Qt::ControlModifier && k == Qt::Key_Delete) return true;
    if (k == Qt::Key_F1) {
        if (AbreAjudaGancho) AbreAjudaGancho(QStringLiteral("COMOUSAR"), QString());
        return true;
    }
    if (mods == Qt::AltModifier) {
        // isHidden asks about the button itself, so a button not hidden on its own still counts as
        // visible while its parent is not shown. A button that is not found counts as neither
        // visible nor enabled.
        auto visivel = [this](const char* nome) {
            const TImageGen* b = botao(QString::fromLatin1(nome));
            return b && !b->isHidden();
        };
        auto habilitado = [this](const char* nome) {
            const TImageGen* b = botao(QString::fromLatin1(nome));
            return b && b->isEnabled();
        };
        // A listed letter is consumed even when its button is unavailable, so it does not reach
        // the grid; other Alt keys go on to the tests below.
        switch (k) {
        case Qt::Key_R: RefreshClick(); return true;
        case Qt::Key_F:
            if (visivel("BtFiltro") && !PnFiltrar->isVisible()) FiltroClick();
            return true;
        case Qt::Key_P:
            if (visivel("BtImprimir") && habilitado("BtImprimir")) ImprimirClick();
            return true;
        case Qt::Key_S:
            if (habilitado("BtGravar")) GravarClick();
            return true;
        case Qt::Key_L:
            if (habilitado("BtCancelar")) CancelarClick();
            return true;
        case Qt::Key_E:
            if (visivel("BtExcluir")) ExcluirClick();
            return true;
        default: break;
        }
    }
    if (naGrade || noDetalhe) {
        Consulta* q = naGrade ? consulta_ : consultaDetalhe();
        // On a record still being inserted, Up abandons it instead of moving; in any other state
        // the key is left to the grid.
        if (k == Qt::Key_Up && q && q->estado() == EstadoConsulta::Insercao) {
            if (naGrade) CancelarClick();
            else CancelarAuxClick();
            return true;
        }
        if (k == Qt::Key_Insert) {
            if (naGrade && botaoUsavel(QStringLiteral("BtIncluir"))) IncluirClick();
            if (noDetalhe && botaoUsavel(QStringLiteral("BtIncluirAux"))) IncluirAuxClick();
            return true;
        }
    }
    if (k == Qt::Key_F3) {
        // Only the detail grid as target selects the detail look-up; from anywhere else F3 works
        // on the main grid's current column.
        PesquisaColunaF3(noDetalhe);
        return true;
    }
    if ((k == Qt::Key_Return || k == Qt::Key_Enter) && mods == Qt::NoModifier) {
        if (naGrade || noDetalhe) {
            // The cell's own Enter wrote it; a refusal was told there and
            // the record is not saved a second time to be refused again.
            const bool doEditor = e == enterDoEditor_;
            // Cleared at once, so the mark serves a single Enter.
            enterDoEditor_ = nullptr;
            const auto* delegado = qobject_cast<const DelegadoCelula*>((noDetalhe ? DbgQuery : Grid1)->itemDelegate());
            if (doEditor && delegado && !delegado->ultimaGravacaoAceita()) return true;
            enterNaGrade(noDetalhe);
            return true;
        }
        if (qobject_cast<EditDados*>(alvo)) {
            focusNextChild();
            return true;
        }
    }
    // Escape acts here only while the main query is browsing. With the print or filter panel open
    // it closes both and the window stays; a second Escape then leaves the window.
    if (k == Qt::Key_Escape && consulta_ && consulta_->estado() == EstadoConsulta::Navegacao) {
        if (PnImprimir->isVisible() || PnFiltrar->isVisible()) {
            PnImprimir->hide();
            PnFiltrar->hide();
        } else {
            Saida();
        }
        return true;
    }
    // A decimal point typed in a floating-point column is the decimal comma.
    if ((naGrade || noDetalhe) && e->text() == u"." && colunaReal(noDetalhe)) {
        // Typing on a cell starts it afresh with the key typed: here a comma.
        QTableView* grade = naGrade ? Grid1 : DbgQuery;
        grade->edit(grade->currentIndex());
        // The editor exists only after edit() has opened it, so the search must come second; the
        // visibility test skips editors that are hidden.
        for (QLineEdit* editor : grade->viewport()->findChildren<QLineEdit*>())
            if (editor->isVisibleTo(grade)) editor->setText(QStringLiteral(","));
        return true;
    }
    return false;
}

// The view's column is first mapped to a field index, since the two need not agree. No model, no
// query or a column without a field gives false, which leaves the point as typed.
bool TTabelasAdmin::colunaReal(bool detalhe) const {
    QTableView* grade = detalhe ? DbgQuery : Grid1;
    const ModeloConsulta* m = detalhe ? modeloDetalhe_ : modelo_;
    if (!m || !m->consulta()) return false;
    const int i = m->campoDaColuna(grade->currentIndex().column());
    if (i < 0) return false;
    const TipoCampo t = m->consulta()->definicoes()[i].tipo;
    return t == TipoCampo::Real;
}

// Enter walks right through the row and saves at the end. With 5 columns, Enter on columns 0 to 3
// moves one to the right and on column 4 saves. After a save the detail grid starts a new record,
// while the main grid returns to the first column.
void TTabelasAdmin::enterNaGrade(bool detalhe) {
    QTableView* grade = detalhe ? DbgQuery : Grid1;
    ModeloConsulta* m = detalhe ? modeloDetalhe_ : modelo_;
    Consulta* q = m ? m->consulta() : nullptr;
    if (!q || !q->ativo()) return;
    const QModelIndex atual = grade->currentIndex();
    // Without a current cell Qt gives -1 for row and column, taken here as the first cell.
    const int coluna = std::max(0, atual.column());
    const int linha = std::max(0, atual.row());
    if (coluna < m->columnCount() - 1) {
        grade->setCurrentIndex(m->index(linha, coluna + 1));
        return;
    }
    // The last column saves the record, even unchanged.
    if (!Editando(q)) {
        // An empty query has no record to put in edit, so there is nothing to save.
        if (q->vazio()) return;
        tabela_->AntesEditar(*q);
        q->edita();
    }
    // A save the data module makes itself ends the post silently; a refused
    // one leaves the record in edit with its message shown.
    try {
        q->grava();
    } catch (const AbortoSilencioso&) {
    }
    // Still in edit or insert means the save did not go through; the cursor stays so the user can
    // correct the record.
    if (Editando(q)) return;
    if (detalhe) {
        IncluirAuxClick();
        return;
    }
    // The position is read after the save and held to the last row: position 7 in a grid of 5 rows
    // selects row 4.
    const int posicao = std::max(0, q->posicaoAtual());
    grade->setCurrentIndex(m->index(std::min(posicao, m->rowCount() - 1), 0));
    FocaCampo(grade, QStringLiteral("N"));
}

// Finds the look-up registered for the current table and column, runs it and passes the chosen
// value on. A column with no registered look-up does nothing, and the record is not put in edit.
void TTabelasAdmin::PesquisaColunaF3(bool detalhe) {
    QTableView* grade = detalhe ? DbgQuery : Grid1;
    ModeloConsulta* m = detalhe ? modeloDetalhe_ : modelo_;
    Consulta* q = m ? m->consulta() : nullptr;
    if (!q || !q->ativo()) return;
    if (detalhe) {
        if (q->estado() == EstadoConsulta::Edicao && !botaoUsavel(QStringLiteral("BtAlterarAux")))
            Mensagem(QStringLiteral("você não tem direito a alterar essa tabela !!!"), QStringLiteral("Atenção"),
                     QStringLiteral("Erro"), 0, 0, 0, 0, DbgQuery);
        if (q->estado() == EstadoConsulta::Insercao && !botaoUsavel(QStringLiteral("BtIncluirAux")))
            Mensagem(QStringLiteral("você não tem direito a incluir nessa tabela !!!"), QStringLiteral("Atenção"),
                     QStringLiteral("Erro"), 0, 0, 0, 0, DbgQuery);
    }
    const QModelIndex atual = grade->currentIndex();
    const int indice = atual.isValid() ? m->campoDaColuna(atual.column()) : -1;
    if (indice < 0) return;
    const QString coluna = q->definicoes()[indice].nome;
    // The shared AuxGen query takes its table name from its SQL; other detail queries go by their
    // own name in lower case.
    const QString tabela = detalhe ? (q == &tabela_->AuxGen ? TabelaDoSql(q->sql()) : q->nome().toLower()) : TabelaAtual();
    const PesquisaColuna* p = PesquisaDaColuna(tabela, coluna, detalhe);
    if (!p) return;
    ArgumentosPesquisaF3 a = p->monta(*q);
    if (!detalhe && tabela == u"kit" && coluna.compare(QStringLiteral("codigoproduto"), Qt::CaseInsensitive) == 0) {
        // A component is looked up within its kit's company: that comes first.
        const int colunaEmpresa = IndexFieldGrid(QStringLiteral("empresa"));
        const Campo empresa = q->campoSeExiste(u"empresa");
        const QString nome = empresa.valido() ? empresa.comoTexto().trimmed() : QString();
        if (colunaEmpresa >= 0 && nome.isEmpty()) {
            Grid1->setCurrentIndex(m->index(atual.row(), colunaEmpresa));
            Mensagem(UsuarioLogado + QStringLiteral(", defina primeiro qual a empresa !!!"), QStringLiteral("Atenção"),
                     QStringLiteral("ERRO"), 0, 0, 0, 0, Grid1);
            return;
        }
        // The filter prepared by the registered look-up is replaced by one made from the four kit
        // settings and the company's name.
        a.filtro = CondicaoComponentesKit(ConfigAtiva(QStringLiteral("kitexibirservico")),
                                          ConfigAtiva(QStringLiteral("kitexibirproduto")),
                                          ConfigAtiva(QStringLiteral("kitexibirmatprima")),
                                          ConfigAtiva(QStringLiteral("kitexibirlocacao")), nome);
    }
    // Editing starts before the look-up opens, so the destination field handed to it belongs to a
    // record already in edit. A record already being edited or inserted is left as it is.
    if (q->estado() == EstadoConsulta::Navegacao) {
        tabela_->AntesEditar(*q);
        q->edita();
    }
    // The value is meant for the column under the cursor unless the look-up names another field.
    const QString destino = p->destino.isEmpty() ? coluna : p->destino;
    const QString valor = PesquisaF3(a.tabela, a.conexao, a.coluna1, a.coluna2, a.coluna3, a.titulo, a.largura1,
                                     a.largura2, a.largura3, a.largura, q->campoSeExiste(destino), a.colunaChave,
                                     a.filtro, nullptr, QString(), true, a.tabelaEditor, a.direito);
    // An empty result skips both the follow-up and the move to the next column.
    if (valor.isEmpty()) return;
    if (p->depois) p->depois(*q, valor);
    // The cursor steps right only if the look-up asks for it and a column remains; on the last
    // column it stays.
    if (p->proxima && atual.column() + 1 < m->columnCount()) grade->setCurrentIndex(m->index(atual.row(), atual.column() + 1));
}
