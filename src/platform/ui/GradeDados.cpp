#include "platform/ui/GradeDados.h"

#include "platform/db/Consulta.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/CoresPadrao.h"
#include "platform/ui/CabecalhoColorido.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/Cores.h"
#include "platform/ui/CursorDaGrade.h"
#include "platform/ui/DelegadoCelula.h"

#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>

#include <exception>

namespace {

LigacaoCampo* LigacaoDoEditor(QWidget* editor) {
    if (auto* e = qobject_cast<EditDados*>(editor)) return &e->ligacao();
    if (auto* c = qobject_cast<ComboDados*>(editor)) return &c->ligacao();
    return nullptr;
}

}  // namespace

// The cell editors are the base's data-aware edits, bound to the dataset's
// field for as long as the cell is edited.  What was typed is written by the
// binding, once the view has let the editor go (DelegadoCelula).
class DelegadoGrade : public DelegadoCelula {
public:
    explicit DelegadoGrade(GradeDados* grade) : DelegadoCelula(grade), grade_(grade) {}

    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem&, const QModelIndex& indice) const override {
        Consulta* q = grade_->consulta();
        const QString campo = grade_->campoDaColuna(indice.column());
        if (!q || !q->ativo() || campo.isEmpty()) return nullptr;
        if (q->posicaoAtual() != indice.row() && !q->vaiPara(indice.row() + 1)) return nullptr;
        QWidget* editor;
        const QStringList lista = grade_->listaColuna(campo);
        if (!lista.isEmpty()) {
            auto* combo = new ComboDados(pai);
            combo->setItens(lista);
            combo->liga(q, campo);
            // A choice ends the cell's edit at once: the list is closed and
            // taken off the view before the choice is written.
            QObject::disconnect(combo, &QComboBox::activated, combo, nullptr);
            GradeDados* grade = grade_;
            QObject::connect(combo, &QComboBox::activated, combo, [grade, combo] {
                combo->ligacao().alteradoPeloUsuario();
                grade->terminaEdicao(combo, true, GradeDados::Passo::Fica);
            });
            editor = combo;
        } else {
            auto* edit = new EditDados(pai);
            edit->liga(q, campo);
            // The grid writes the cell once its editor is closed; the edit's
            // own write on leaving it would come while it is still open.
            QObject::disconnect(edit, &QLineEdit::editingFinished, edit, nullptr);
            editor = edit;
        }
        editor->setProperty("campoGrade", campo);
        grade_->editor_ = editor;
        return editor;
    }
    // The bound edit shows the field itself.
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    void destroyEditor(QWidget* editor, const QModelIndex& indice) const override {
        if (grade_->editor_ == editor) grade_->editor_ = nullptr;
        DelegadoCelula::destroyEditor(editor, indice);
    }
    void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const override {
        QStyledItemDelegate::initStyleOption(opcao, indice);
        const int casas = grade_->casasDecimais(grade_->campoDaColuna(indice.column()));
        if (casas >= 0 && grade_->colunaReal(indice.column())) {
            const QVariant valor = indice.data(Qt::EditRole);
            if (valor.isValid() && !valor.isNull())
                opcao->text = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor.toDouble(), 'f', casas);
        }
        const GradeDados::CoresCelula cores = grade_->coresDaCelula(indice.row(), indice.column());
        if (cores.fundo.isValid()) opcao->backgroundBrush = cores.fundo;
        if (cores.texto.isValid()) {
            opcao->palette.setColor(QPalette::Text, cores.texto);
            opcao->palette.setColor(QPalette::HighlightedText, cores.texto);
        }
        if (cores.negrito) opcao->font.setBold(true);
        if (cores.italico) opcao->font.setItalic(true);
        if (cores.riscado) opcao->font.setStrikeOut(true);
        if (!cores.figura.isNull()) {
            opcao->features |= QStyleOptionViewItem::HasDecoration;
            opcao->icon = QIcon(cores.figura);
            opcao->decorationSize = cores.figura.deviceIndependentSize().toSize();
            opcao->decorationPosition = QStyleOptionViewItem::Left;
            opcao->decorationAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        }
    }
    void opcao(QStyleOptionViewItem* o, const QModelIndex& indice) const { initStyleOption(o, indice); }

protected:
    // The field's set-text path, through the edit's binding as its own
    // commit would; a value put back as it was writes nothing.
    bool gravaEditor(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override {
        LigacaoCampo* ligacao = LigacaoDoEditor(editor);
        // A text refused and told already, left again as it came back, is
        // given up: the cell shows what is stored and the person goes on,
        // never told the same refusal again by every key that leaves it.
        if (ligacao && ligacao->recusaJaDita()) return true;
        return !ligacao || ligacao->confirma();
    }

    bool eventFilter(QObject* objeto, QEvent* evento) override {
        auto* editor = qobject_cast<QWidget*>(objeto);
        if (editor && evento->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(evento);
            if (grade_->teclaDaTela(k)) return true;
            if (grade_->pontoDecimal(k, editor)) return true;
            const Qt::KeyboardModifiers mod = k->modifiers() & ~Qt::KeypadModifier;
            // Enter and Tab end the cell here rather than through Qt's own
            // commit, so that the cursor moves only for a value accepted.
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && mod == Qt::NoModifier) {
                grade_->terminaEdicao(editor, true, GradeDados::Passo::Enter);
                return true;
            }
            if (k->key() == Qt::Key_Tab && mod == Qt::NoModifier) {
                grade_->terminaEdicao(editor, true, GradeDados::Passo::Proxima);
                return true;
            }
            if (k->key() == Qt::Key_Backtab || (k->key() == Qt::Key_Tab && mod == Qt::ShiftModifier)) {
                grade_->terminaEdicao(editor, true, GradeDados::Passo::Anterior);
                return true;
            }
        }
        return DelegadoCelula::eventFilter(objeto, evento);
    }

private:
    GradeDados* grade_;
};

GradeDados::GradeDados(QWidget* pai) : QTableView(pai) {
    cabecalho_ = new CabecalhoColorido(this);
    setHorizontalHeader(cabecalho_);
    setItemDelegate(new DelegadoGrade(this));
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    // Rows of one height: a list of many thousands of rows is not measured row by row.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    connect(cabecalho_, &QHeaderView::sectionClicked, this,
            [this](int coluna) { emit tituloClicado(coluna, campoDaColuna(coluna)); });
}

GradeDados::~GradeDados() {
    if (consulta_) consulta_->removeObservador(observador_);
}

void GradeDados::setConsulta(Consulta* consulta) {
    if (consulta_) consulta_->removeObservador(observador_);
    consulta_ = consulta;
    observador_ = 0;
    ModeloConsulta* antigo = modelo_;
    modelo_ = new ModeloConsulta(consulta, this);
    modelo_->setEditavel(true);
    modelo_->setColunas(colunas_);
    for (int i = 0; i + 1 < titulos_.size(); i += 2) modelo_->setTitulo(titulos_[i], titulos_[i + 1]);
    // While the dataset changes its rows the view moves its current cell by
    // itself; that move must not move the dataset in the middle of its own
    // change.  Connected before the view's own handlers, which run after.
    auto comeca = [this] { ++mudandoLinhas_; };
    auto termina = [this] {
        if (mudandoLinhas_ > 0) --mudandoLinhas_;
    };
    connect(modelo_, &QAbstractItemModel::rowsAboutToBeInserted, this, comeca);
    connect(modelo_, &QAbstractItemModel::rowsAboutToBeRemoved, this, comeca);
    connect(modelo_, &QAbstractItemModel::modelAboutToBeReset, this, comeca);
    connect(modelo_, &QAbstractItemModel::rowsInserted, this, termina);
    connect(modelo_, &QAbstractItemModel::rowsRemoved, this, termina);
    connect(modelo_, &QAbstractItemModel::modelReset, this, termina);
    setModel(modelo_);
    delete antigo;
    connect(modelo_, &QAbstractItemModel::modelReset, this, [this] {
        aplicaVisibilidade();
        sincronizaCursor();
    });
    // Registered after the model's own watcher, so the rows are already
    // those of the dataset when the cursor is followed.
    if (consulta_)
        observador_ = consulta_->adicionaObservador([this](MudancaConsulta m, int linha) { aoMudarConsulta(int(m), linha); });
    aplicaVisibilidade();
    sincronizaCursor();
}

Consulta* GradeDados::consulta() const { return modelo_ ? modelo_->consulta() : nullptr; }

void GradeDados::setColunas(const QStringList& campos) {
    colunas_ = campos;
    if (modelo_) modelo_->setColunas(campos);
    aplicaVisibilidade();
}

void GradeDados::setTitulo(const QString& campo, const QString& titulo) {
    bool achou = false;
    for (int i = 0; i + 1 < titulos_.size(); i += 2)
        if (titulos_[i].compare(campo, Qt::CaseInsensitive) == 0) {
            titulos_[i + 1] = titulo;
            achou = true;
        }
    if (!achou) titulos_ << campo << titulo;
    if (modelo_) modelo_->setTitulo(campo, titulo);
}

void GradeDados::setColunaVisivel(const QString& campo, bool visivel) {
    const QString nome = campo.toLower();
    ocultas_.removeAll(nome);
    if (!visivel) ocultas_ << nome;
    aplicaVisibilidade();
}

bool GradeDados::colunaVisivel(const QString& campo) const {
    const int c = colunaDoCampo(campo);
    return c >= 0 && !isColumnHidden(c);
}

void GradeDados::aplicaVisibilidade() {
    if (!modelo_) return;
    for (int c = 0; c < modelo_->columnCount(); ++c) setColumnHidden(c, ocultas_.contains(campoDaColuna(c).toLower()));
}

int GradeDados::colunaDoCampo(const QString& campo) const {
    if (!modelo_) return -1;
    for (int c = 0; c < modelo_->columnCount(); ++c)
        if (campoDaColuna(c).compare(campo, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

QString GradeDados::campoDaColuna(int coluna) const {
    Consulta* q = consulta();
    if (!modelo_ || !q) return colunas_.value(coluna);
    const int indice = modelo_->campoDaColuna(coluna);
    if (indice < 0 || indice >= q->quantidadeCampos()) return colunas_.value(coluna);
    return q->definicoes()[indice].nome;
}

// ---- editing ----------------------------------------------------------------------

void GradeDados::setSomenteLeitura(bool somenteLeitura) { somenteLeitura_ = somenteLeitura; }

void GradeDados::setColunaSomenteLeitura(const QString& campo, bool somenteLeitura) {
    const QString nome = campo.toLower();
    travadas_.removeAll(nome);
    if (somenteLeitura) travadas_ << nome;
    viewport()->update();
}

bool GradeDados::colunaCinza(int coluna) const {
    const QString campo = campoDaColuna(coluna);
    if (campo.isEmpty()) return false;
    if (travadas_.contains(campo.toLower())) return true;
    Consulta* q = consulta();
    if (!origem_ || !q || !q->ativo()) return false;
    const Campo c = q->campoSeExiste(campo);
    return c.valido() && origem_(c);
}

void GradeDados::setColunaPonto(const QString& campo, bool ponto) {
    if (ponto)
        pontos_.insert(campo.toLower());
    else
        pontos_.remove(campo.toLower());
}

bool GradeDados::colunaReal(int coluna) const {
    Consulta* q = consulta();
    if (!q || !q->ativo()) return false;
    const Campo c = q->campoSeExiste(campoDaColuna(coluna));
    return c.valido() && c.tipo() == TipoCampo::Real;
}

void GradeDados::setListaColuna(const QString& campo, const QStringList& itens) {
    if (itens.isEmpty())
        listas_.remove(campo.toLower());
    else
        listas_.insert(campo.toLower(), itens);
}

void GradeDados::setCasasDecimais(const QString& campo, int casas) {
    if (casas < 0)
        casas_.remove(campo.toLower());
    else
        casas_.insert(campo.toLower(), casas);
    viewport()->update();
}

QStringList GradeDados::listaColuna(const QString& campo) const { return listas_.value(campo.toLower()); }

QString GradeDados::campoAtual() const {
    if (auto* editor = QApplication::focusWidget(); editor && isAncestorOf(editor)) {
        const QString campo = editor->property("campoGrade").toString();
        if (!campo.isEmpty()) return campo;
    }
    return currentIndex().isValid() ? campoDaColuna(currentIndex().column()) : QString();
}

void GradeDados::recusaCinza() { AvisaRecusa(mensagemCinza_); }

void GradeDados::avisaDepois(const QString& texto) {
    // The same notice already on its way is not told twice (keys typed fast
    // on a grey cell).
    if (avisosPendentes_.contains(texto)) return;
    avisosPendentes_ << texto;
    QMetaObject::invokeMethod(
        this,
        [this, texto] {
            avisosPendentes_.removeAll(texto);
            AvisaRecusa(texto);
        },
        Qt::QueuedConnection);
}

void GradeDados::setColunaChave(const QString& campo, bool chave) {
    const QString nome = campo.toLower();
    chaves_.removeAll(nome);
    if (chave) chaves_ << nome;
}

bool GradeDados::chaveProtegida(int coluna) const {
    if (!chaves_.contains(campoDaColuna(coluna).toLower())) return false;
    Consulta* q = consulta();
    if (!q || q->estado() == EstadoConsulta::Insercao) return false;
    return !(escolhida_.isValid() && escolhida_.row() == currentIndex().row() && escolhida_.column() == coluna);
}

bool GradeDados::edit(const QModelIndex& indice, EditTrigger gatilho, QEvent* evento) {
    const bool abriria = indice.isValid() && gatilho != QAbstractItemView::CurrentChanged &&
                         gatilho != QAbstractItemView::NoEditTriggers &&
                         (gatilho == QAbstractItemView::AllEditTriggers || (editTriggers() & gatilho));
    if (abriria && state() != QAbstractItemView::EditingState) {
        Consulta* q = consulta();
        if (somenteLeitura_ || !q || !q->ativo()) return false;
        const bool digitando = gatilho == QAbstractItemView::AnyKeyPressed || gatilho == QAbstractItemView::EditKeyPressed;
        if (digitando && indice == currentIndex() && chaveProtegida(indice.column())) {
            // The person did not put the cursor on this key: what is typed
            // goes to the next column that takes it, never into the key.
            for (int c = indice.column() + 1; c < modelo_->columnCount(); ++c)
                if (!isColumnHidden(c) && !colunaCinza(c) && !chaves_.contains(campoDaColuna(c).toLower())) {
                    const QModelIndex outra = modelo_->index(indice.row(), c);
                    setCurrentIndex(outra);
                    return QTableView::edit(outra, gatilho, evento);
                }
            return false;
        }
        if (colunaCinza(indice.column())) {
            // Only typing is told; a click on a grey cell just selects it.
            if (digitando) avisaDepois(mensagemCinza_);
            return false;
        }
    }
    return QTableView::edit(indice, gatilho, evento);
}

void GradeDados::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint) {
    // An editor already taken off the view (a second close of the same
    // editor, from its focus leaving while the first close ran) has nothing
    // left to close.
    if (!editor || editor != editor_) return;
    terminaEdicao(editor, false, Passo::Fica);
}

bool GradeDados::terminaEdicao(QWidget* editor, bool grava, Passo passo) {
    if (!editor || editor != editor_) return true;
    const QPointer<GradeDados> vivo(this);
    Consulta* q = consulta();
    Recusada celula;
    celula.campo = editor->property("campoGrade").toString();
    if (auto* e = qobject_cast<EditDados*>(editor)) celula.texto = e->text();
    else if (auto* c = qobject_cast<ComboDados*>(editor)) celula.texto = c->currentText();
    celula.linha = q ? q->posicaoAtual() : -1;
    celula.total = q && q->ativo() ? q->totalRegistros() : -1;
    const bool tinhaFoco = editor->hasFocus();
    // What was typed is kept (the view asks for it on its own roads: a click
    // elsewhere, an arrow); the view then lets the editor go and the
    // delegate writes it.
    if (grava) commitData(editor);
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    editor_ = nullptr;
    if (!vivo) return false;
    const auto* delegado = static_cast<DelegadoGrade*>(itemDelegate());
    if (!delegado->ultimaGravacaoAceita()) {
        recusada_ = celula;
        recusada_.pendente = true;
        QMetaObject::invokeMethod(this, [this] { voltaARecusada(); }, Qt::QueuedConnection);
        return false;
    }
    if (passo == Passo::Fica) return true;
    if (tinhaFoco || !QApplication::focusWidget()) setFocus();
    switch (passo) {
        case Passo::Enter:
            if (!aoEnter_ || !aoEnter_()) proximaColuna();
            break;
        case Passo::Proxima:
            vaiNaLinha(1);
            break;
        case Passo::Anterior:
            vaiNaLinha(-1);
            break;
        case Passo::Fica:
            break;
    }
    return true;
}

void GradeDados::voltaARecusada() {
    if (!recusada_.pendente) return;
    const Recusada r = recusada_;
    recusada_ = Recusada();
    Consulta* q = consulta();
    // A refusal that dropped the row (an insert cancelled) or a screen that
    // moved on has no cell to give back.
    if (!q || !q->ativo() || !modelo_ || q->posicaoAtual() != r.linha || q->totalRegistros() != r.total) return;
    if (state() == QAbstractItemView::EditingState || !isVisible() || !isEnabled()) return;
    const int coluna = colunaDoCampo(r.campo);
    if (coluna < 0 || isColumnHidden(coluna) || r.linha >= modelo_->rowCount()) return;
    const QModelIndex indice = modelo_->index(r.linha, coluna);
    movendo_ = true;
    setCurrentIndex(indice);
    movendo_ = false;
    setFocus();
    if (!edit(indice, QAbstractItemView::AllEditTriggers, nullptr) || !editor_) return;
    // What the person typed, to be corrected; written again when the cell is
    // left.  It comes back selected: the next typing replaces it, as a
    // person who read the refusal expects, instead of going on after it.
    if (auto* e = qobject_cast<EditDados*>(editor_.data())) {
        e->setText(r.texto);
        e->ligacao().alteradoPeloUsuario();
        e->ligacao().marcaRecusado();
        e->setFocus();
        e->selectAll();
        return;
    }
    if (auto* c = qobject_cast<ComboDados*>(editor_.data())) {
        c->setCurrentIndex(c->findText(r.texto));
        c->ligacao().alteradoPeloUsuario();
        c->ligacao().marcaRecusado();
    }
    editor_->setFocus();
}

// ---- keys -----------------------------------------------------------------------------

bool GradeDados::teclaDaTela(QKeyEvent* evento) {
    const int tecla = evento->key();
    const bool alt = (evento->modifiers() & Qt::AltModifier) && tecla >= Qt::Key_A && tecla <= Qt::Key_Z;
    if (tecla != Qt::Key_F3 && tecla != Qt::Key_F4 && tecla != Qt::Key_Insert && !alt) return false;
    // A command (a new line, a button's letter) acts on what the cell being
    // typed in says: it is written to its own row first, before the command
    // moves the cursor to another; a refused value is told and the command
    // waits for its correction.
    // A text already refused and told lets the command go: a new line
    // gives it up, a save stops at it by itself.
    if ((tecla == Qt::Key_Insert || alt) && !celulaRecusada()) {
        const QPointer<GradeDados> vivo(this);
        if (!confirmaEdicao() || !vivo) return true;
    }
    const bool tratada = aoTecla_ && aoTecla_(tecla, evento->modifiers());
    // Alt+letter the screen did not take goes on to the window's own shortcuts.
    if (alt && !tratada) evento->ignore();
    return true;
}

bool GradeDados::pontoDecimal(QKeyEvent* evento, QWidget* destino) {
    const bool ponto = pontos_.contains(campoDaColuna(currentIndex().column()).toLower());
    if (ponto) {
        if (evento->text() != u"," || destino == nullptr) return false;
        QKeyEvent p(QEvent::KeyPress, Qt::Key_Period, evento->modifiers(), QStringLiteral("."));
        if (destino == this)
            QTableView::keyPressEvent(&p);
        else
            QApplication::sendEvent(destino, &p);
        return true;
    }
    if (evento->text() != u"." || !colunaReal(currentIndex().column())) return false;
    QKeyEvent virgula(QEvent::KeyPress, Qt::Key_Comma, evento->modifiers(), QStringLiteral(","));
    if (destino == this)
        QTableView::keyPressEvent(&virgula);
    else
        QApplication::sendEvent(destino, &virgula);
    return true;
}

void GradeDados::keyPressEvent(QKeyEvent* evento) {
    if (teclaDaTela(evento)) return;
    if (pontoDecimal(evento, this)) return;
    // The view letting an editor go (its rows read again under it) hides it
    // first, and the focus it had moves on through a Tab of the view's own:
    // no key of the person's, and no editor left to end.
    if (editor_ && editor_->isHidden() && (evento->key() == Qt::Key_Tab || evento->key() == Qt::Key_Backtab)) return;
    const bool comEditor = editor_ && state() == QAbstractItemView::EditingState;
    switch (evento->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!comEditor) {
                if (!aoEnter_ || !aoEnter_()) proximaColuna();
                return;
            }
            break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (comEditor) {
                terminaEdicao(editor_, true, evento->key() == Qt::Key_Tab ? Passo::Proxima : Passo::Anterior);
            } else {
                vaiNaLinha(evento->key() == Qt::Key_Tab ? 1 : -1);
                escolhida_ = currentIndex();
            }
            return;
        case Qt::Key_Down:
            // The last row is the end: the grid never appends one.
            if (modelo_ && currentIndex().row() >= modelo_->rowCount() - 1) return;
            [[fallthrough]];
        case Qt::Key_Up:
        case Qt::Key_PageDown:
        case Qt::Key_PageUp:
            // An arrow leaving an edited cell (the edit passes it on): the
            // cell is written first and a refused one keeps the cursor.
            if (comEditor && !terminaEdicao(editor_, true, Passo::Fica)) return;
            break;
        default:
            break;
    }
    QTableView::keyPressEvent(evento);
    switch (evento->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            escolhida_ = currentIndex();
            break;
        default:
            break;
    }
}

void GradeDados::mousePressEvent(QMouseEvent* evento) {
    seguida_ = QPersistentModelIndex();
    desviada_ = QPersistentModelIndex();
    QTableView::mousePressEvent(evento);
    const QPoint ponto = evento->position().toPoint();
    const QModelIndex clicada = indexAt(ponto);
    if (clicada.isValid() && clicada == currentIndex()) escolhida_ = clicada;
    if (seguida_.isValid() && seguida_ == currentIndex()) {
        // The click left a row in edit, whose save read the rows again: the
        // clicked record is where the grid's cursor went, whatever row now
        // stands under the pointer, and the second click of a double click
        // edits it there.
        escolhida_ = seguida_;
        if (clicada != seguida_) {
            desviada_ = seguida_;
            pontoDesviado_ = ponto;
        }
    }
    seguida_ = QPersistentModelIndex();
    // The press selects the cell under the pointer after the cursor moved:
    // a move the grid undid or sent elsewhere leaves the highlight on a
    // record the form and the cursor are not on.
    const QModelIndex atual = currentIndex();
    if (atual.isValid() && selectionModel() && !selectionModel()->isSelected(atual))
        selectionModel()->select(atual, QItemSelectionModel::ClearAndSelect);
}

void GradeDados::mouseDoubleClickEvent(QMouseEvent* evento) {
    const QPoint ponto = evento->position().toPoint();
    const QModelIndex desviada = desviada_;
    desviada_ = QPersistentModelIndex();
    if (!desviada.isValid() || evento->button() != Qt::LeftButton ||
        (ponto - pontoDesviado_).manhattanLength() > QApplication::startDragDistance()) {
        QTableView::mouseDoubleClickEvent(evento);
        return;
    }
    if (currentIndex() != desviada) setCurrentIndex(desviada);
    if (currentIndex() == desviada) edit(desviada, DoubleClicked, evento);
}

void GradeDados::proximaColuna() {
    const QModelIndex atual = currentIndex();
    if (!atual.isValid() || !modelo_) return;
    for (int c = atual.column() + 1; c < modelo_->columnCount(); ++c)
        if (!isColumnHidden(c)) {
            setCurrentIndex(modelo_->index(atual.row(), c));
            return;
        }
}

void GradeDados::vaiNaLinha(int sentido) {
    // The columns in the order they are shown, the row's ends staying put.
    const QModelIndex atual = currentIndex();
    if (!atual.isValid() || !modelo_) return;
    QHeaderView* h = horizontalHeader();
    for (int v = h->visualIndex(atual.column()) + sentido; v >= 0 && v < h->count(); v += sentido) {
        const int c = h->logicalIndex(v);
        if (!isColumnHidden(c)) {
            setCurrentIndex(modelo_->index(atual.row(), c));
            return;
        }
    }
}

// ---- cursor --------------------------------------------------------------------------

void GradeDados::currentChanged(const QModelIndex& atual, const QModelIndex& anterior) {
    QTableView::currentChanged(atual, anterior);
    Consulta* q = consulta();
    if (movendo_ || mudandoLinhas_ > 0 || !q || !q->ativo() || !atual.isValid() || atual.row() == q->posicaoAtual())
        return;
    // A refused text is on its way back into its row: that row stays.
    if (recusada_.pendente) {
        sincronizaCursor();
        return;
    }
    // The field the person chose: a post that reads the rows again takes
    // the view's cell with them.
    const QString campo = campoDaColuna(atual.column());
    const bool posta = q->estado() == EstadoConsulta::Edicao || q->estado() == EstadoConsulta::Insercao;
    movendo_ = true;
    const RegistroSeguido r = SegueRegistroDaLinha(*q, atual.row());
    movendo_ = false;
    if (r.chegou) {
        poeNoCampo(campo);
        // A press goes on to select the cell under the pointer, where the
        // save may have put another record: the press puts the selection
        // back on this one (mousePressEvent).
        if (posta) seguida_ = currentIndex();
        return;
    }
    // The pending edit could not be posted: the grid stays on its row, and
    // says why once the view's own event is over.
    if (!r.falha.isEmpty()) avisaDepois(r.falha);
    sincronizaCursor();
}

void GradeDados::poeNoCampo(const QString& campo) {
    Consulta* q = consulta();
    const int coluna = colunaDoCampo(campo);
    if (!q || !modelo_ || coluna < 0 || isColumnHidden(coluna) || q->posicaoAtual() < 0 ||
        q->posicaoAtual() >= modelo_->rowCount()) {
        sincronizaCursor();
        return;
    }
    const QModelIndex alvo = modelo_->index(q->posicaoAtual(), coluna);
    if (currentIndex() == alvo) return;
    movendo_ = true;
    setCurrentIndex(alvo);
    movendo_ = false;
}

void GradeDados::aoMudarConsulta(int mudanca, int) {
    switch (MudancaConsulta(mudanca)) {
        case MudancaConsulta::Destruida:
            consulta_ = nullptr;
            observador_ = 0;
            return;
        case MudancaConsulta::AtualizaRegistro:
            // The post takes the cell being typed in, or does not happen (a
            // text already refused and told stops it without a word).
            if (celulaRecusada() || !confirmaEdicao()) throw AbortoSilencioso();
            return;
        case MudancaConsulta::IncluiRegistro:
            // The cell being typed in is written to its own row before the
            // new one begins (a text already refused and told is given up);
            // a refusal now is told and the insert waits for the correction.
            if (!confirmaEdicao()) throw AbortoSilencioso();
            return;
        case MudancaConsulta::CursorMovido:
        case MudancaConsulta::Reiniciada:
        case MudancaConsulta::LinhaInserida:
        case MudancaConsulta::LinhaRemovida:
            sincronizaCursor();
            return;
        default:
            return;
    }
}

void GradeDados::sincronizaCursor() {
    Consulta* q = consulta();
    if (movendo_ || mudandoLinhas_ > 0 || congelado_ > 0 || !q || !modelo_) return;
    if (!q->ativo() || q->vazio()) return;
    const int linha = q->posicaoAtual();
    if (linha < 0 || linha >= modelo_->rowCount()) return;
    int coluna = currentIndex().isValid() ? currentIndex().column() : -1;
    if (coluna < 0 || isColumnHidden(coluna))
        for (coluna = 0; coluna < modelo_->columnCount() && isColumnHidden(coluna); ++coluna) {}
    if (coluna >= modelo_->columnCount()) return;
    if (currentIndex().row() == linha && currentIndex().column() == coluna) return;
    movendo_ = true;
    setCurrentIndex(modelo_->index(linha, coluna));
    movendo_ = false;
}

// ---- program control -----------------------------------------------------------------

void GradeDados::selecionaColuna(const QString& campo) {
    const int coluna = colunaDoCampo(campo);
    Consulta* q = consulta();
    if (coluna < 0 || !modelo_ || !q || q->vazio()) return;
    movendo_ = true;
    setCurrentIndex(modelo_->index(q->posicaoAtual(), coluna));
    movendo_ = false;
}

void GradeDados::focaGrade() {
    if (isVisible() && isEnabled()) setFocus();
}

void GradeDados::desabilitaControles() {
    if (congelado_++ == 0) setUpdatesEnabled(false);
    if (Consulta* q = consulta()) q->desabilitaControles();
}

void GradeDados::habilitaControles() {
    if (congelado_ == 0) return;
    --congelado_;
    if (Consulta* q = consulta()) q->habilitaControles();
    if (congelado_ == 0) {
        setUpdatesEnabled(true);
        sincronizaCursor();
    }
}

GradeDados::CoresCelula GradeDados::coresDaCelula(int linha, int coluna) const {
    CoresCelula cores;
    if (colunaCinza(coluna)) cores.fundo = CorDeInteiro(CorPrata);
    if (corCelula_) {
        const CoresCelula dela = corCelula_(linha, campoDaColuna(coluna));
        if (dela.fundo.isValid()) cores.fundo = dela.fundo;
        if (dela.texto.isValid()) cores.texto = dela.texto;
        cores.negrito = dela.negrito;
        cores.italico = dela.italico;
        cores.riscado = dela.riscado;
        cores.figura = dela.figura;
    }
    return cores;
}

QStyleOptionViewItem GradeDados::opcaoDaCelula(int linha, int coluna) const {
    QStyleOptionViewItem o;
    o.initFrom(viewport());
    o.font = font();
    if (!modelo_) return o;
    const QModelIndex indice = modelo_->index(linha, coluna);
    if (auto* d = dynamic_cast<DelegadoGrade*>(itemDelegate()); d && indice.isValid()) d->opcao(&o, indice);
    return o;
}

bool GradeDados::confirmaEdicao() {
    QWidget* editor = editor_;
    if (!editor || state() != QAbstractItemView::EditingState) return true;
    LigacaoCampo* ligacao = LigacaoDoEditor(editor);
    if (ligacao && !ligacao->pendente()) return true;
    return terminaEdicao(editor, true, Passo::Fica);
}

bool GradeDados::celulaRecusada() const {
    LigacaoCampo* ligacao = editor_ ? LigacaoDoEditor(editor_) : nullptr;
    return ligacao && ligacao->recusaJaDita();
}

bool GradeDados::gravaTextoCelula(const QString& texto) {
    const QModelIndex indice = currentIndex();
    Consulta* q = consulta();
    if (!indice.isValid() || !q || !q->ativo() || somenteLeitura_) return false;
    if (editor_) terminaEdicao(editor_, false, Passo::Fica);
    if (colunaCinza(indice.column())) {
        recusaCinza();
        return false;
    }
    if (q->posicaoAtual() != indice.row() && !q->vaiPara(indice.row() + 1)) return false;
    // The same road as a cell editor's: the binder begins the edit, runs the
    // set-text path and handles a refusal.
    EditDados editor;
    editor.liga(q, campoDaColuna(indice.column()));
    return editor.ligacao().grava([&texto](const Campo& c) { c.defineTexto(texto); });
}
