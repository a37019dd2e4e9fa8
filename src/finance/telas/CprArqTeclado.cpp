// The finance entries screen's keyboard map: the keys of its controls,
// the Alt+letter buttons and the F3 to F6 search windows of its grids.

#include "finance/telas/CprArq.h"
#include "finance/telas/CprArqApoio.h"

#include "common/telas/RotinasTela.h"
#include "finance/AtalhosContas.h"
#include "platform/ui/GradeDados.h"
#include "common/PesquisaF3.h"
#include "core/Servicos.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "finance/telas/PaineisContas.h"
#include "formularios/RegistroFormularios.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/ImageGen.h"
#include "platform/db/ModeloConsulta.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QSet>
#include <QTableView>
#include <QLabel>
#include <QObject>
#include <QPushButton>

using namespace cpr_contas;

// Runs before the target control sees the event, because instalaAtalhos makes the screen the
// filter of itself and of its children; returning true consumes the event. A key press that
// AtalhoDown declines goes on to the control, and if the control ignores it Qt offers it to the
// parent, whose filter may bring the same press here again with another target. An
// AbortoSilencioso raised by an action is caught here, since an exception must not travel through
// Qt's event loop, and the event then counts as handled.
bool TCprContas::eventFilter(QObject* objeto, QEvent* evento) {
    try {
        if (evento->type() == QEvent::KeyPress) {
            if (AtalhoDown(objeto, static_cast<QKeyEvent*>(evento))) return true;
        } else if (evento->type() == QEvent::FocusIn && objeto == campos_.value(QStringLiteral("ECustoSecundario"))) {
            // The branch does not return, so the control still receives its focus event after
            // SecundarioEntrada has run.
            dados_->SecundarioEntrada();
        } else if (evento->type() == QEvent::MouseButtonPress &&
                   static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
            // The footer's titles open their registers (the right button is
            // their help); the list is read again so that a new item shows
            // at once.
            static const QHash<QString, std::pair<const char*, const char*>> Registros = {
                {QStringLiteral("LbCustoPrincipal"), {"EditarCcustoP", "cprvercprincipal"}},
                {QStringLiteral("LbCustoSecundario"), {"EditarCcustoS", "cprvercsecundario"}},
                {QStringLiteral("LbformaPagamento"), {"EditarFormaPag", "formapagamentover"}},
                {QStringLiteral("LbContaCorrente"), {"EditarConta", "cprverconta"}},
            };
            // The titles are recognised by object name, so renaming one of these labels
            // disconnects its click without any compile error.
            const auto it = Registros.constFind(objeto->objectName());
            if (it != Registros.cend()) {
                // A refused right still consumes the click, so the label does not process it
                // further.
                if (!TemDireito(S(it->second), true)) return true;
                const QString classe = QStringLiteral("TTabelasAdmin");
                AbreEntrada(classe, PedidoEntrada{S(it->first), {QStringLiteral("M")}, true});
                // The list is reloaded just in browse state; while an entry is being inserted or
                // edited the reload is skipped, so the pending row is not disturbed.
                if (dados_->RecPag.estado() == EstadoConsulta::Navegacao) dados_->RecPag.atualiza();
                return true;
            }
            if (objeto == LbFiltroEmpresa || objeto == LbFiltroFormaPagamento) {
                QListWidget* lista = objeto == LbFiltroEmpresa ? CbEmpresa : CbFormaPag;
                // The click toggles the whole list: with 3 of 5 items marked, 3 < 5 passes true
                // and all get marked; with 5 of 5 it passes false. An empty list gives 0 < 0, also
                // false.
                MarcaTodos(lista, TextosMarcados(lista).size() < lista->count());
                return true;
            }
        }
    } catch (const AbortoSilencioso&) {
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

// The F3 to F6 search windows of the two grids: the chosen value goes into
// the column, and a customer, employee or supplier from another company
// offers its company to the entry.
bool TCprContas::PesquisaTecla(QObject* alvo, int tecla) {
    // Returning true tells AtalhoDown that the key is spent, even when nothing was chosen; false
    // lets it try its later tests.
    auto* w = qobject_cast<QWidget*>(alvo);
    if (!w) return false;
    GradeDados* distribuicao = PnDistribuir && PnDistribuir->isVisible() ? PnDistribuir->DbgDistribuir : nullptr;
    // The key may come from a widget inside the grid, such as its viewport or a cell editor, so
    // ancestors count as well as the grid itself. The distribution grid is tested first and takes
    // part just while its panel is visible.
    const bool naDistribuicao = distribuicao && (w == distribuicao || distribuicao->isAncestorOf(w));
    const bool naLista = !naDistribuicao && (w == DbgRecPag || DbgRecPag->isAncestorOf(w));
    if (!naDistribuicao && !naLista) return false;
    Consulta* q = naDistribuicao ? distribuicao->consulta() : &dados_->RecPag;
    if (!q || !q->ativo()) return false;
    QString campo;
    if (naDistribuicao) {
        campo = distribuicao->campoAtual();
    } else {
        // The column on screen is translated to a field index before the name is read. A negative
        // index means the column has no field, and campo then stays empty for the lookup below.
        const int i = modelo_->campoDaColuna(DbgRecPag->currentIndex().column());
        if (i >= 0) campo = q->definicoes()[size_t(i)].nome;
    }
    const auto p = AtalhosContas::PesquisaDaTecla(
        naDistribuicao ? AtalhosContas::Grade::Distribuicao : AtalhosContas::Grade::Lista, campo, tituloCliente(), tecla,
        q->vazio() ? QString() : q->campo(u"Empresa").comoTexto());
    if (!p) return false;
    // Moves on to the next column of the distribution grid and gives it the focus back; for the
    // main list it does nothing. From empresa it jumps to index 2, otherwise it goes one to the
    // right. With five columns and the last one current, atual is 4 and proxima 5, which is out of
    // range, so the column stays.
    const auto avanca = [&] {
        if (!naDistribuicao) return;
        const QStringList colunas = distribuicao->colunas();
        const int atual = colunas.indexOf(distribuicao->campoAtual());
        const int proxima = campo.compare(u"empresa", Qt::CaseInsensitive) == 0 ? 2 : atual + 1;
        if (proxima >= 0 && proxima < colunas.size()) distribuicao->selecionaColuna(colunas[proxima]);
        distribuicao->setFocus();
    };
    // This kind of key touches no data, so it is answered before the checks on rows and edit state
    // and works on an empty grid too.
    if (p->soAvanca) {
        avanca();
        return true;
    }
    // A search needs the row it writes into.
    if (q->vazio() && q->estado() == EstadoConsulta::Navegacao) return true;
    // A field can be written only while the query is editing or inserting, so browse state is left
    // before the search opens. In the main list IniciaEdicao may refuse, and then no window is
    // shown. A query already being edited or inserted is used as it is.
    if (q->estado() == EstadoConsulta::Navegacao) {
        if (naLista) {
            if (!dados_->IniciaEdicao()) return true;
        } else {
            q->edita();
        }
    }
    QString valor;
    if (p->fichaCliente) {
        // VidaCliente is shared and carries the choice back from the customer window. It is
        // cleared first so that leaving the window without choosing yields an empty text and not
        // the previous customer.
        FormProceda->VidaCliente.clear();
        VerClienteClick();
        valor = FormProceda->VidaCliente;
    } else {
        const ArgumentosPesquisaF3& a = p->argumentos;
        valor = PesquisaF3(a.tabela, a.conexao, a.coluna1, QString(), QString(), a.titulo, 100, 0, 0, 400, Campo(), QString(),
                           a.filtro, nullptr, QString(), true, QString(), a.direito);
    }
    // An empty answer means nothing was chosen: the field keeps its value, though the row stays in
    // the edit state opened above.
    if (!valor.isEmpty()) {
        q->campo(p->destino).defineTexto(valor);
        if (!p->tabelaEmpresa.isEmpty()) {
            // The company is looked up by the chosen name. When the lookup finds none, the default
            // company stands in, so the comparison below has a value to work with.
            QString empresa = BuscaValorAux(p->tabelaEmpresa, &FormProceda->ZelvarRede, p->colunaNome, valor,
                                            QStringLiteral("empresa"));
            if (empresa.isEmpty()) empresa = FormProceda->EmpresaPadrao;
            const QString atual = q->campo(u"Empresa").comoTexto();
            // An entry without a company takes the found one silently. One that already has a
            // different company changes only if the user agrees, and an equal company raises no
            // question.
            if (atual.isEmpty())
                q->campo(u"Empresa").defineTexto(empresa);
            else if (atual != empresa && Pergunta(AtalhosContas::PerguntaEmpresa(UsuarioLogado, atual, p->quem, empresa)))
                q->campo(u"Empresa").defineTexto(empresa);
        }
    }
    avanca();
    return true;
}

// Returns the title that the customer column shows now, found by its field name and not by
// position, so a retitled or moved column still works. PesquisaTecla passes it to the key lookup;
// without such a column the plain name is used.
QString TCprContas::tituloCliente() const {
    for (int c = 0; c < modelo_->columnCount(); ++c) {
        const int campo = modelo_->campoDaColuna(c);
        // The sign is tested before the cast, because a negative index turned into size_t would
        // read far outside the definitions.
        if (campo >= 0 && dados_->RecPag.definicoes()[size_t(campo)].nome.compare(u"Cliente", Qt::CaseInsensitive) == 0)
            return modelo_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    return QStringLiteral("Cliente");
}

// A grid with no column bound to Empresa answers false, the same as one whose column is hidden.
bool TCprContas::colunaEmpresaVisivel() const {
    for (int c = 0; c < modelo_->columnCount(); ++c) {
        const int campo = modelo_->campoDaColuna(c);
        if (campo >= 0 && dados_->RecPag.definicoes()[size_t(campo)].nome.compare(u"Empresa", Qt::CaseInsensitive) == 0)
            return !DbgRecPag->isColumnHidden(c);
    }
    return false;
}

void TCprContas::instalaAtalhos() {
    // Every control of the screen hands its keys to the screen first.
    installEventFilter(this);
    // Reaches the widgets that exist at the moment of the call, so it has to run after the screen
    // and its panels are built. Repeating the call is harmless: Qt keeps one installation of the
    // same filter per object.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// Decides what a key does; true stops it and false leaves it to the control. The order of the
// tests matters: the open panel decides before the list, and the Alt block answers each Alt
// combination that reaches it, so the tests further down do not see one.
bool TCprContas::AtalhoDown(QObject* alvo, QKeyEvent* e) {
    const int tecla = e->key();
    // The keypad flag is dropped so that the keypad's Enter, Insert and Del compare equal to the
    // unmodified keys in the tests below.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    // The grids never delete a row by Ctrl+Delete.
    if (tecla == Qt::Key_Delete && mods == Qt::ControlModifier) return true;
    // Shift+F1 and Ctrl+F1 open the help too, while Alt+F1 falls to the button lookup. Without an
    // installed hook the key is consumed and nothing opens.
    if (tecla == Qt::Key_F1 && mods != Qt::AltModifier) {
        if (AbreAjudaGancho) AbreAjudaGancho(QStringLiteral("COMOUSAR"), QStringLiteral("help_zelvar_operacional"));
        return true;
    }
    if (mods & Qt::AltModifier) {
        const AtalhosContas::Painel painel = PnDistribuir && PnDistribuir->isVisible() ? AtalhosContas::Painel::Distribuir
                                             : PnFiltro && PnFiltro->isVisible()      ? AtalhosContas::Painel::Filtro
                                                                                       : AtalhosContas::Painel::Nenhum;
        // The same letter may stand for different buttons depending on the open panel, and the
        // distribution panel wins when both are visible.
        const AtalhosContas::Atalho a = AtalhosContas::BotaoDoAtalho(tecla, e->modifiers(), painel);
        // An unmapped letter is left to the control. A mapped one whose button is missing, hidden
        // or disabled where that counts is swallowed, so it cannot trigger anything else.
        if (a.botao.isEmpty()) return false;
        auto* b = findChild<QAbstractButton*>(a.botao);
        if (!b || !b->isVisible() || (a.exigeHabilitado && !b->isEnabled())) return true;
        b->click();
        return true;
    }
    const bool distribuindo = PnDistribuir && PnDistribuir->isVisible();
    if (tecla == Qt::Key_Insert && mods == Qt::NoModifier) {
        if (distribuindo) {
            PnDistribuir->BtIncluirDistribuirClick();
            return true;
        }
        // A disabled include button means the user may not include: the key
        // follows the button.
        TImageGen* incluir = botoes_.value(QStringLiteral("BtIncluir"));
        if (incluir && incluir->isVisible() && incluir->isEnabled()) IncluirClick();
        return true;
    }
    // Qt numbers F3 to F6 consecutively, so the range test covers the four keys. If the search
    // declines, the key continues through the tests below.
    if (tecla >= Qt::Key_F3 && tecla <= Qt::Key_F6 && PesquisaTecla(alvo, tecla)) return true;
    // Tab on a grid's last column leaves the grid instead of wrapping to the next row.
    if (tecla == Qt::Key_Tab && mods == Qt::NoModifier) {
        QTableView* g = distribuindo ? static_cast<QTableView*>(PnDistribuir->DbgDistribuir) : DbgRecPag;
        if (g && alvo == g && g->model()) {
            // Hidden trailing columns do not count as the last one: with eight columns and the
            // final two hidden, ultima drops from 7 to 5, and Tab leaves from column 5.
            int ultima = g->model()->columnCount() - 1;
            while (ultima > 0 && g->isColumnHidden(ultima)) --ultima;
            if (g->currentIndex().isValid() && g->currentIndex().column() >= ultima) {
                focusNextChild();
                return true;
            }
        }
    }
    // The search keys of the distribution grid stop at F5.
    if (tecla == Qt::Key_F6 && distribuindo) {
        auto* grade = static_cast<QWidget*>(PnDistribuir->DbgDistribuir);
        auto* w = qobject_cast<QWidget*>(alvo);
        if (grade && w && (w == grade || grade->isAncestorOf(w))) return true;
    }
    // Escape closes the innermost thing first: the distribution panel, then the filter panel, then
    // the whole screen if no entry is being edited, then the difference panel. With an edit
    // pending and none of these panels open, the key is passed on, so this block does not close
    // the screen over unsaved data.
    if (tecla == Qt::Key_Escape) {
        if (distribuindo) {
            if (PnDistribuir->BtSairDistribuir) PnDistribuir->BtSairDistribuir->click();
            return true;
        }
        if (PnFiltro && PnFiltro->isVisible()) {
            PnFiltro->hide();
            DbgRecPag->setFocus();
            return true;
        }
        if (dados_->RecPag.estado() == EstadoConsulta::Navegacao) {
            SairClick();
            return true;
        }
        if (Pndiferenca && Pndiferenca->isVisible() && Pndiferenca->SaidaDiferenca) {
            Pndiferenca->SaidaDiferenca->click();
            return true;
        }
        return false;
    }
    const bool enter = (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && mods == Qt::NoModifier;
    QWidget* historico = campos_.value(QStringLiteral("EHistorico"));
    // Under incremental history a saved entry's history only grows, through
    // the append dialog.
    if (alvo == historico && ConfigAtiva(QStringLiteral("financeirohistoricoincremental")) &&
        dados_->RecPag.estado() != EstadoConsulta::Insercao) {
        static const QSet<int> Navegacao = {Qt::Key_Clear, Qt::Key_Pause, Qt::Key_CapsLock, Qt::Key_PageUp,
                                            Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home, Qt::Key_Left, Qt::Key_Up,
                                            Qt::Key_Right, Qt::Key_Down, Qt::Key_NumLock, Qt::Key_ScrollLock};
        const bool umModificador = mods == Qt::ShiftModifier || mods == Qt::AltModifier || mods == Qt::ControlModifier;
        // Copying does not change the text, so it is let through before the modifier rule below,
        // which could block it.
        if (mods == Qt::ControlModifier && tecla == Qt::Key_C) return false;
        // Movement keys and single-modifier combinations do not open the dialog. They pass unless
        // they carry a modifier and produce text: Shift+Left has no text and extends the
        // selection, Shift+A would type and is swallowed. A plain letter continues to the append
        // dialog.
        if (umModificador || Navegacao.contains(tecla)) return mods != Qt::NoModifier && e->text().size() > 0;
        Consulta& q = dados_->RecPag;
        // The key of the row is noted before saving, since the save and the refresh can both move
        // the current row; it is what finds the entry again later.
        const QString recno = q.ativo() && !q.vazio() ? q.campo(u"recno").comoTextoSql() : QString();
        if (q.estado() != EstadoConsulta::Navegacao) GravarClick();
        // The query must stand on the same entry before the dialog opens. If the saved row no
        // longer falls within the current filter, the user is told and nothing is appended.
        if (recno.isEmpty() || !q.localiza(QStringLiteral("recno"), recno)) {
            Mensagem(QStringLiteral("Atenção. O registro saiu da faixa de edição favor fazer novo filtro !!!"),
                     QStringLiteral("Atenção"));
            historico->setFocus();
            return true;
        }
        QVariant alterou;
        PedidoEntrada pedido{QStringLiteral("Ativar"),
                             {QStringLiteral("recpag"), QStringLiteral("historico"),
                              QStringLiteral("Complementar histórico do financeiro"), recno},
                             true};
        // The dialog answers through a pointer to this local variable, which is read as soon as
        // AbreEntrada returns. Left unset, the variant converts to false and the list is not
        // reloaded.
        pedido.resposta = &alterou;
        const QString classe = QStringLiteral("TFrmComplementarMemo");
        AbreEntrada(classe, pedido);
        if (alterou.toBool()) {
            // The reload brings in the appended text but may lose the position, hence the second
            // search for the same recno.
            RefreshClick();
            q.localiza(QStringLiteral("recno"), recno);
        }
        return true;
    }
    if (enter && alvo == DbgRecPag) {
        // Enter walks the columns; from the last one it leaves the grid.
        const QModelIndex i = DbgRecPag->currentIndex();
        // Skips hidden columns: from column 2 with column 3 hidden, the next stop is 4. Without a
        // current cell, Enter goes straight to the next control.
        int proxima = i.column() + 1;
        while (i.isValid() && proxima < DbgRecPag->model()->columnCount() && DbgRecPag->isColumnHidden(proxima)) ++proxima;
        if (i.isValid() && proxima < DbgRecPag->model()->columnCount())
            DbgRecPag->setCurrentIndex(DbgRecPag->model()->index(i.row(), proxima));
        else
            focusNextChild();
        return true;
    }
    QWidget* lancamento = campos_.value(QStringLiteral("ELancamento"));
    // Enter on the last field of the form saves the entry. ELancamento is normally that field;
    // when it is disabled, ECheque takes its place.
    if (enter && (alvo == lancamento || (alvo == campos_.value(QStringLiteral("ECheque")) && lancamento && !lancamento->isEnabled()))) {
        GravarClick();
        // After saving, the cursor goes to column 1 of the current row, so that Enter can walk the
        // grid from its start.
        if (DbgRecPag->currentIndex().isValid())
            DbgRecPag->setCurrentIndex(DbgRecPag->model()->index(DbgRecPag->currentIndex().row(), 1));
        DbgRecPag->setFocus();
        return true;
    }
    // A point typed in an amount is the decimal comma.
    if (e->text() == u"." && (alvo == FtMenorValor || alvo == FtMaiorValor)) {
        // insert() puts the comma at the cursor and replaces any selection, so typing 12.5 leaves
        // 12,5 in the field.
        auto* edit = static_cast<QLineEdit*>(alvo);
        edit->insert(QStringLiteral(","));
        return true;
    }
    return false;
}
