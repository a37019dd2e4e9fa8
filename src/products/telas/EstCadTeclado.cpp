// The product register's keyboard: its shortcuts, the keys and focus its
// controls pass to it, and its close.
#include "products/telas/EstCad.h"

#include "common/telas/Calendario.h"
#include "common/telas/PecasCadastro.h"
#include "common/telas/RotinasTela.h"
#include "core/Servicos.h"
#include "formularios/RegistroFormularios.h"
#include "products/telas/EstCadFerramentas.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"
#include "products/EntradaCadastro.h"
#include "products/EstDb.h"

#include <QPushButton>

// ---- keyboard ------------------------------------------------------------------------

EstadoAtalho TEstoqueCadastro::estadoAtalho() const {
    // A fresh snapshot is taken for each key pressed, so DecideAtalhoCadastro judges a shortcut by
    // the buttons as they are at that moment.
    EstadoAtalho e;
    // Qt reports a child as not visible while its window is not shown. Until the register is on
    // screen, the panel therefore counts as open unless it was hidden explicitly; afterwards
    // isVisible() alone decides.
    e.painelFiltro = PnFiltro->isVisible() || (!PnFiltro->isHidden() && !isVisible());
    // Each name must be a key of Botoes, because value() gives a null pointer for an unknown name
    // and the result is dereferenced at once.
    const auto ligado = [this](const char* nome) { return Botoes.value(QString::fromLatin1(nome))->isEnabled(); };
    e.calendario = ligado("BtCalendario");
    e.excluir = ligado("BtExcluir");
    e.imprimir = ligado("BtImprimir");
    e.gravar = ligado("BtGravar");
    e.clonar = ligado("BtEstoqueClonar");
    e.calculadora = ligado("BtCalculadora");
    e.incluir = ligado("BtIncluir");
    return e;
}

// Returns true when the key is used up and false when the caller should let it go on. The choice
// of action is made by DecideAtalhoCadastro from the key, the modifiers and the button states;
// this method only carries it out. Both eventFilter and keyPressEvent end up here, after they have
// dealt with Escape themselves.
bool TEstoqueCadastro::Atalho(int tecla, Qt::KeyboardModifiers mods) {
    // The lock keys refresh the status display and then still pass through the decision below.
    if (tecla == Qt::Key_CapsLock || tecla == Qt::Key_NumLock) MostraEstadoTeclado(Status);
    const DecisaoAtalho d = DecideAtalhoCadastro(tecla, mods, estadoAtalho());
    switch (d.acao) {
    case AcaoAtalho::Nenhuma: return false;
    case AcaoAtalho::Engole: return true;
    case AcaoAtalho::Encerra: return true;
    case AcaoAtalho::Ajuda:
        if (AbreAjudaGancho) AbreAjudaGancho(QStringLiteral("COMOUSAR"), QStringLiteral("help_zelvar_operacional"));
        return true;
    case AcaoAtalho::FocaPrecoVenda: focaPorNome(QStringLiteral("PrecoVenda")); return true;
    case AcaoAtalho::Calendario: AbreCalendario(nullptr, nullptr, 0, 0); return true;
    case AcaoAtalho::Excluir: ExcluirClick(); return true;
    // The three filter actions call the same handler and differ only in the sender they pass: the
    // FiltroSiga button here, Preview for the printing one and null for the one that filters
    // "aberto".
    case AcaoAtalho::FiltraFechando: FiltroSigaClick(FiltroSiga); return true;
    case AcaoAtalho::AbreFiltro: BtFiltroClick(); return true;
    case AcaoAtalho::LimpaFiltro: LimpaCamposClick(); return true;
    case AcaoAtalho::CancelaAtual: CancelarClick(); return true;
    case AcaoAtalho::FiltraImprime: FiltroSigaClick(Preview); return true;
    case AcaoAtalho::Imprime: DefineImprimir(); return true;
    case AcaoAtalho::FiltraAberto: FiltroSigaClick(nullptr); return true;
    case AcaoAtalho::Gravar: BtGravarClick(); return true;
    case AcaoAtalho::Clonar:
        // The key does what the clone button does (the clone window, on the product in focus).
        if (QPushButton* b = Botoes.value(QStringLiteral("BtEstoqueClonar")); b && b->isEnabled()) b->click();
        return true;
    case AcaoAtalho::Calculadora:
        AbreEntrada(QStringLiteral("TCalculadora"), QStringLiteral("Show"), {}, false);
        return true;
    case AcaoAtalho::Pagina: {
        // Both arrays are indexed by d.pagina and must stay in the same order; entry 0 is a
        // filler, so pages run from 1 to 9. For example, 3 looks for the tab "3 - Grade" and then
        // focuses DbgGradeNovo. The captions are compared with the tab texts, so a renamed tab has
        // to be renamed here too.
        static const char* const paginas[] = {"", "1 - Dados Complementares", "2 - Fiscal", "3 - Grade", "4 - Unidade Relacionada",
                                              "5 - Foto", "6 - Calcular preço / promoção", "7 - Cotação", "8 - Morneta",
                                              "9 - Fórmula Personalizada"};
        // Each page's first box, where the keyboard goes on.
        static const char* const focos[] = {"", "CbTipo", "DbCodigoTributario", "DbgGradeNovo", "DbgEstoqueUnidade",
                                            "DbCaminho", "DbCusto", "DbgCotacao", "DbImpressora", "MemoFormula"};
        // A page whose tab is hidden, or whose caption is not found, leaves the current page and
        // the focus alone, but the key still counts as taken.
        for (int i = 0; i < Pagina->count(); ++i)
            if (Pagina->tabText(i) == QString::fromUtf8(paginas[d.pagina]) && Pagina->isTabVisible(i)) {
                Pagina->setCurrentIndex(i);
                if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(focos[d.pagina]))) w->setFocus();
            }
        return true;
    }
    case AcaoAtalho::Incluir: BtIncluirClick(); return true;
    }
    return false;
}

// Sees the events of the watched controls before they do: true stops an event there, false lets
// the control handle it as usual. Clicks on labels act as commands, focus changes colour the boxes
// and move the current dataset, and keys go through a chain of special cases before the general
// shortcuts.
bool TEstoqueCadastro::eventFilter(QObject* objeto, QEvent* evento) {
    auto* w = qobject_cast<QWidget*>(objeto);
    const QEvent::Type tipo = evento->type();
    if (tipo == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton &&
        qobject_cast<QLabel*>(objeto)) {
        const QString nome = objeto->objectName();
        // Starts as true and is cleared only by the last branch, so a left click on a label
        // without a command still reaches the label.
        bool tratado = true;
        ExecutaSemAborto([&] {
            if (objeto == LbEmpresaFiltro) ImEmpresaEstoqueClick();
            else if (nome == u"LbFornecedorFiltro") LbFornecedorFiltroClick();
            else if (nome == u"LbSituacaoTributaria") LbSituacaoTributariaClick(false);
            else if (nome == u"LbSituacaoTributariaConsumidor") LbSituacaoTributariaClick(true);
            else if (nome == u"LbCsosn") LbCsosnClick();
            else if (nome == u"L20" || nome == u"L21" || nome == u"LbInicioAtualizado" || nome == u"LbFimAtualizado" ||
                     nome == u"LbInicioCompraFiltro" || nome == u"LbFimCompraFiltro")
                CalendarioRotulo(w);
            else if (nome == u"LbCustoMedio") LbCustoMedioClick(this);
            else if (RotuloDaTabelaCadastro(nome)) RotuloClick(nome);
            else tratado = false;
        });
        return tratado;
    }
    if (tipo == QEvent::FocusIn) {
        if (auto* e = qobject_cast<QLineEdit*>(objeto)) {
            CorEntradaSaida(QStringLiteral("1"), e, 0x80FFFF, 0xFFFFFF, 0xC0C0C0, 0xC0C0C0);
            // Queued because this filter runs before the box handles its own focus event, and the
            // mouse press that gave the focus would place the cursor and drop a selection made
            // now.
            QMetaObject::invokeMethod(e, &QLineEdit::selectAll, Qt::QueuedConnection);
        }
        if (objeto == DbgEstoque) QueryAtual = &Arquivos->Estoque;
        // A page grid entered becomes the one the commands work on.
        const Qt::FocusReason razao = static_cast<QFocusEvent*>(evento)->reason();
        // Only a grid that is itself the tab's page matches here. The last argument is false when
        // the focus merely came back with the window's activation or a closed popup, which is not
        // the user entering the grid.
        for (int i = 0; i < Pagina->count(); ++i)
            if (Pagina->widget(i) == w && w != DbgEstoque)
                paginaMudou(i, razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason);
        if (w && (ListaDaCaixaCadastro(w->objectName()) || w->objectName() == u"DbTributo" ||
                  w->objectName() == u"DbTributoConsumidor" || w->objectName() == u"DbCodTrib")) {
            // The entry work runs after the focus change has settled. By then the box may have
            // been destroyed, which the QPointer shows as null, or the focus may have moved on; in
            // both cases EntraCaixa is not called.
            QPointer<QWidget> caixa(w);
            QMetaObject::invokeMethod(
                this,
                [this, caixa] {
                    if (caixa && caixa->hasFocus()) ExecutaSemAborto([&] { EntraCaixa(caixa); });
                },
                Qt::QueuedConnection);
        }
        return false;
    }
    if (tipo == QEvent::FocusOut) {
        if (auto* e = qobject_cast<QLineEdit*>(objeto)) {
            // The four date boxes of the filter are checked on leaving them, before the colours go
            // back to the unfocused state.
            if (e == InicioAtualizado || e == FimAtualizado || e == InicioCompraFiltro || e == FimCompraFiltro)
                ExecutaSemAborto([&] { TesteData(e); });
            CorEntradaSaida(QStringLiteral("0"), e, 0x80FFFF, 0xFFFFFF, 0xC0C0C0, 0xC0C0C0);
        }
        return false;
    }
    if (tipo != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(evento);
    // The order of these tests matters: rules for one control come first, then Escape, then the
    // grids' own keys, and only then the shared shortcuts and the plain Enter.
    return TeclaTomada([&] {
        // Only Shift, Ctrl and Alt count, so Delete on the numeric keypad, which carries Qt's
        // keypad modifier, works like the ordinary one.
        const bool semModificador = (k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
        if (((qobject_cast<QComboBox*>(objeto) && PnFiltro->isAncestorOf(w)) || objeto == SubGrupoFiltro) &&
            teclaComboFiltro(objeto, k->key(), k->modifiers()))
            return true;
        if (k->key() == Qt::Key_Delete && semModificador) {
            // Delete on either control empties both the supplier box and the list collected from
            // it. On ComoFiltrar it also removes the selection, index -1 meaning no item.
            if (objeto == FornecedorMemo || objeto == ComoFiltrar) {
                FornecedorFiltro->clear();
                FornecedorMemo->clear();
                if (objeto == ComoFiltrar) ComoFiltrar->setCurrentIndex(-1);
                return true;
            }
            if (w && (w->objectName() == u"DbTributo" || w->objectName() == u"DbTributoConsumidor")) {
                // The field is set to null only if the product could be put in edit. The key is
                // taken either way, so Delete never alters the text of these two boxes directly.
                if (poeProdutoEmEdicao())
                    Arquivos->Estoque.campo(w->objectName() == u"DbTributo" ? u"tributaria" : u"tributariaconsumidor").defineNulo();
                return true;
            }
        }
        // Tab in the last column leaves the grid instead of moving on inside it. With 8 columns
        // the last index is 7, hence the minus one.
        if (objeto == DbgEstoque && k->key() == Qt::Key_Tab && semModificador &&
            DbgEstoque->currentIndex().column() == DbgEstoque->model()->columnCount() - 1) {
            focusNextChild();
            return true;
        }
        if (k->text() == u"." && k->modifiers() == Qt::NoModifier) {
            auto* e = qobject_cast<QLineEdit*>(objeto);
            // The box's name, the current field of both grids and the open tab together decide
            // whether a typed point becomes a decimal comma. DbgCotacao may be null, and an empty
            // field name then stands in for its column.
            const QString coluna = DbgEstoque->campoDaColuna(DbgEstoque->currentIndex().column());
            const QString cotacao = DbgCotacao ? DbgCotacao->campoDaColuna(DbgCotacao->currentIndex().column()) : QString();
            if (e && PontoViraVirgula(e->objectName(), coluna, cotacao, Pagina->tabText(Pagina->currentIndex()) == u"Impostos / custos")) {
                // insert() replaces selected text, just as typing would, which matters because
                // entering a box selects its whole content.
                e->insert(QStringLiteral(","));
                return true;
            }
        }
        if (objeto == FornecedorFiltro && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            // Each Enter adds the typed supplier as a new line of the list. An empty box adds
            // nothing, yet Enter is still taken, so the focus stays here.
            if (!FornecedorFiltro->text().isEmpty()) FornecedorMemo->appendPlainText(FornecedorFiltro->text());
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            // While the filter panel is showing, Escape belongs to it; only without the panel does
            // the key close the register.
            if (PnFiltro->isVisible()) SaidaObjetosClick();
            else close();
            return true;
        }
        // The grids take F3 and Enter through their own hooks.
        if (qobject_cast<GradeDados*>(objeto) &&
            (k->key() == Qt::Key_F3 || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter))
            return false;
        // Shortcuts are asked before the plain Enter rule, so a combination that uses Enter is not
        // mistaken for a move to the next control.
        if (Atalho(k->key(), k->modifiers())) return true;
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        const PassoEnter passo = DecideEnterCadastro(objeto->objectName(), 0, 0);
        if (passo == PassoEnter::ProximoControle) focusNextChild();
        // A step other than Nada uses up the key even when the focus was not moved here.
        return passo != PassoEnter::Nada;
    });
}

// Serves the keys that reach the register itself without having been taken by a control. It
// repeats the Escape rule and the shortcuts, and leaves out the rules tied to a particular box or
// grid.
void TEstoqueCadastro::keyPressEvent(QKeyEvent* evento) {
    const bool tratado = TeclaTomada([&] {
        if (evento->key() == Qt::Key_Escape) {
            if (PnFiltro->isVisible()) SaidaObjetosClick();
            else close();
            return true;
        }
        return Atalho(evento->key(), evento->modifiers());
    });
    if (!tratado) QWidget::keyPressEvent(evento);
}

// Each of the six datasets is looked at on its own: one that is closed or merely browsing is
// skipped, and one being edited or inserted into is cancelled before the base class handles the
// close.
void TEstoqueCadastro::closeEvent(QCloseEvent* evento) {
    // A pending edit is not posted by closing.
    for (Consulta* c : {&Arquivos->Estoque, &Arquivos->GradeNovo, &Arquivos->Cotacao, &Arquivos->EstUnidade,
                        &Arquivos->PrecoHora, &Arquivos->VendedorCom})
        if (c->ativo() && c->estado() != EstadoConsulta::Navegacao) c->cancela();
    QWidget::closeEvent(evento);
}
