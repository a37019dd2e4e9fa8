#include "platform/ui/CursorDaGrade.h"

#include "platform/db/Consulta.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/DelegadoCelula.h"
#include "platform/ui/LigacaoCampo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QWidget>
#include <QTableView>

#include <exception>

namespace {
// The view's own double click edits through the protected overload, which
// weighs the view's triggers and state (a cell editor already open, a
// read-only cell) without a warning; the public slot warns whenever it finds
// nothing to edit.
struct EdicaoDaVista : QAbstractItemView {
    static bool porDuploClique(QAbstractItemView* vista, const QModelIndex& celula, QEvent* evento) {
        using Edicao = bool (QAbstractItemView::*)(const QModelIndex&, EditTrigger, QEvent*);
        return (vista->*static_cast<Edicao>(&EdicaoDaVista::edit))(celula, DoubleClicked, evento);
    }
};
}  // namespace

namespace {

// The recno of a row (invalid: the dataset has none, or the row is not stored yet).
QVariant RecnoDaLinha(const Consulta& consulta, int linha) {
    const int indice = consulta.indiceCampo(u"recno");
    if (indice < 0 || linha < 0 || linha >= consulta.totalRegistros()) return {};
    const QVariant recno = consulta.valorNaLinha(linha, indice);
    return recno.isNull() ? QVariant() : recno;
}

int LinhaDoRecno(const Consulta& consulta, const QVariant& recno) {
    const int indice = consulta.indiceCampo(u"recno");
    if (indice < 0 || !recno.isValid()) return -1;
    for (int l = 0; l < consulta.totalRegistros(); ++l)
        if (consulta.valorNaLinha(l, indice) == recno) return l;
    return -1;
}

}  // namespace

RegistroSeguido SegueRegistroDaLinha(Consulta& consulta, int linha) {
    RegistroSeguido r;
    const QVariant escolhido = RecnoDaLinha(consulta, linha);
    bool avisado = false;
    try {
        if (!consulta.vaiPara(linha + 1)) r.falha = consulta.erro().mensagem;
    } catch (const AbortoSilencioso&) {
        avisado = true;
    } catch (const std::exception& e) {
        r.falha = QString::fromUtf8(e.what());
    }
    if (!consulta.ativo()) return r;
    if (consulta.estado() != EstadoConsulta::Navegacao || !escolhido.isValid()) {
        // Still in edit (the post was refused), or no recno to find the
        // record by: the dataset stays where it is.
        r.chegou = consulta.estado() == EstadoConsulta::Navegacao && consulta.posicaoAtual() == linha;
        if (r.chegou || avisado) r.falha.clear();
        return r;
    }
    // The edit is over: stored, by the dataset or by the register itself.
    r.falha.clear();
    if (RecnoDaLinha(consulta, consulta.posicaoAtual()) == escolhido) {
        r.chegou = true;
        return r;
    }
    const int agora = LinhaDoRecno(consulta, escolhido);
    if (agora < 0) return r;  // gone meanwhile: the dataset shows where it stands
    if (consulta.posicaoAtual() != agora) {
        try {
            if (!consulta.vaiPara(agora + 1)) r.falha = consulta.erro().mensagem;
        } catch (const AbortoSilencioso&) {
        } catch (const std::exception& e) {
            r.falha = QString::fromUtf8(e.what());
        }
    }
    r.chegou = consulta.posicaoAtual() == agora;
    return r;
}

CursorDaGrade::CursorDaGrade(QAbstractItemView* vista) : QObject(vista), vista_(vista) {
    vista_->viewport()->installEventFilter(this);
}

CursorDaGrade::~CursorDaGrade() { desliga(); }

void CursorDaGrade::desliga() {
    for (const QMetaObject::Connection& c : conexoes_) disconnect(c);
    conexoes_.clear();
    if (consulta_ && observador_) consulta_->removeObservador(observador_);
    consulta_ = nullptr;
    observador_ = 0;
    modelo_ = nullptr;
    mudandoLinhas_ = 0;
}

void CursorDaGrade::liga(Consulta* consulta, ModeloConsulta* modelo) {
    desliga();
    if (!consulta || !modelo || !vista_->selectionModel()) return;
    consulta_ = consulta;
    modelo_ = modelo;
    auto comeca = [this] {
        retrata();
        ++mudandoLinhas_;
    };
    auto termina = [this] {
        if (mudandoLinhas_ > 0) --mudandoLinhas_;
    };
    conexoes_ << connect(modelo, &QAbstractItemModel::rowsAboutToBeInserted, this, comeca)
              << connect(modelo, &QAbstractItemModel::rowsAboutToBeRemoved, this, comeca)
              << connect(modelo, &QAbstractItemModel::modelAboutToBeReset, this, comeca)
              << connect(modelo, &QAbstractItemModel::rowsInserted, this, termina)
              << connect(modelo, &QAbstractItemModel::rowsRemoved, this, termina)
              << connect(modelo, &QAbstractItemModel::modelReset, this, termina)
              << connect(vista_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                         [this](const QModelIndex& atual) { aoMudarLinhaDaVista(atual); });
    // After the model's own watcher: the rows are the dataset's by then.
    observador_ = consulta->adicionaObservador([this](MudancaConsulta m, int) {
        switch (m) {
            case MudancaConsulta::Destruida:
                consulta_ = nullptr;
                observador_ = 0;
                return;
            case MudancaConsulta::CursorMovido:
            case MudancaConsulta::Reiniciada:
            case MudancaConsulta::LinhaInserida:
            case MudancaConsulta::LinhaRemovida:
                sincroniza();
                return;
            case MudancaConsulta::AtualizaRegistro:
            case MudancaConsulta::IncluiRegistro:
                // A post, or an insert that leaves the row, takes the cell
                // being typed in first; refused (and told), it does not happen.
                if (!ConfirmaEditorDaVista(vista_)) throw AbortoSilencioso();
                return;
            default:
                return;
        }
    });
    sincroniza();
}

void CursorDaGrade::aoMudarLinhaDaVista(const QModelIndex& atual) {
    if (movendo_ || mudandoLinhas_ > 0 || !consulta_ || !consulta_->ativo() || !atual.isValid() ||
        atual.row() == consulta_->posicaoAtual())
        return;
    if (consulta_->estado() == EstadoConsulta::Navegacao) {
        segueVista();
        return;
    }
    // Leaving a row in edit posts it: after the view's event.
    if (pendente_) return;
    pendente_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            pendente_ = false;
            segueVista();
        },
        Qt::QueuedConnection);
}

void CursorDaGrade::segueVista() {
    if (!consulta_ || !consulta_->ativo() || !modelo_) return;
    const QModelIndex atual = vista_->currentIndex();
    if (!atual.isValid() || atual.row() == consulta_->posicaoAtual() || atual.row() >= modelo_->rowCount()) return;
    // The field the person chose: the post may read the rows again, and
    // the view loses its cell with them.
    const int indiceCampo = modelo_->campoDaColuna(atual.column());
    const QString campo = indiceCampo >= 0 ? consulta_->definicoes()[size_t(indiceCampo)].nome : QString();
    movendo_ = true;
    const RegistroSeguido r = SegueRegistroDaLinha(*consulta_, atual.row());
    movendo_ = false;
    if (!consulta_) return;
    // The chosen record and field, or the row still in edit (a refusal, told
    // once the view's move is undone): the view shows where the dataset is.
    if (r.chegou) poeNoCampo(campo);
    else sincroniza();
    if (!r.falha.isEmpty()) AvisaRecusa(r.falha);
}

void CursorDaGrade::poeNoCampo(const QString& campo) {
    if (!consulta_ || !modelo_ || vista_->model() != modelo_ || !consulta_->ativo()) return;
    const int linha = consulta_->posicaoAtual();
    int coluna = -1;
    auto* tabela = qobject_cast<QTableView*>(vista_);
    for (int c = 0; c < modelo_->columnCount() && coluna < 0 && !campo.isEmpty(); ++c) {
        const int i = modelo_->campoDaColuna(c);
        if (i >= 0 && !(tabela && tabela->isColumnHidden(c)) &&
            consulta_->definicoes()[size_t(i)].nome.compare(campo, Qt::CaseInsensitive) == 0)
            coluna = c;
    }
    if (coluna < 0 || linha < 0 || linha >= modelo_->rowCount() || editorAberto()) {
        sincroniza();
        return;
    }
    const QModelIndex alvo = modelo_->index(linha, coluna);
    if (vista_->currentIndex() == alvo) return;
    movendo_ = true;
    vista_->setCurrentIndex(alvo);
    movendo_ = false;
}

bool CursorDaGrade::editorAberto() const {
    const QWidget* area = vista_->viewport();
    for (const QObject* o : area->children())
        if (const auto* w = qobject_cast<const QWidget*>(o); w && !w->isHidden()) return true;
    return false;
}

void CursorDaGrade::sincroniza() {
    if (movendo_ || mudandoLinhas_ > 0 || !consulta_ || !modelo_ || vista_->model() != modelo_) return;
    // Moving the view closes the cell editor it has open, and the view then
    // writes what was typed: never in the middle of the dataset's own move
    // (an insert still filling its defaults).  Once that is over, and only if
    // the person is not typing in a cell any more.
    if (editorAberto()) {
        if (adiada_) return;
        adiada_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                adiada_ = false;
                if (!editorAberto()) sincroniza();
            },
            Qt::QueuedConnection);
        return;
    }
    if (!consulta_->ativo() || consulta_->vazio()) return;
    const int linha = consulta_->posicaoAtual();
    if (linha < 0 || linha >= modelo_->rowCount()) return;
    const QModelIndex atual = vista_->currentIndex();
    int coluna = atual.isValid() ? atual.column() : -1;
    auto* tabela = qobject_cast<QTableView*>(vista_);
    const auto oculta = [tabela](int c) { return tabela && tabela->isColumnHidden(c); };
    if (coluna < 0 || oculta(coluna))
        for (coluna = 0; coluna < modelo_->columnCount() && oculta(coluna); ++coluna) {}
    if (coluna >= modelo_->columnCount()) return;
    if (atual.row() == linha && atual.column() == coluna) return;
    movendo_ = true;
    vista_->setCurrentIndex(modelo_->index(linha, coluna));
    movendo_ = false;
}

// ---- the click on the cell the person meant ---------------------------------------------

void CursorDaGrade::retrata() {
    // Only under a cell's write (its editor, hidden or not, is still in the
    // view): the rows a click's focus change saves and reads again.
    if (retrato_.valido || !consulta_ || !modelo_ || vista_->model() != modelo_ || !consulta_->ativo()) return;
    bool comEditor = false;
    for (const QObject* o : vista_->viewport()->children()) comEditor = comEditor || qobject_cast<const QWidget*>(o);
    if (!comEditor) return;
    const int linhas = modelo_->rowCount(), colunas = modelo_->columnCount();
    if (linhas <= 0 || colunas <= 0) return;
    const QRect area = vista_->viewport()->rect();
    Retrato r;
    int visivel = -1;
    for (int c = 0; c < colunas; ++c) {
        const QRect v = vista_->visualRect(modelo_->index(0, c));
        const int i = modelo_->campoDaColuna(c);
        if (v.width() <= 0 || v.right() < area.left() || v.left() > area.right() || i < 0) continue;
        if (visivel < 0) visivel = c;
        r.colunas.push_back({v.left(), v.width(), consulta_->definicoes()[size_t(i)].nome});
    }
    if (visivel < 0) return;
    const QModelIndex primeira = vista_->indexAt(QPoint(r.colunas.front().esquerda, 0));
    const bool editando =
        consulta_->estado() == EstadoConsulta::Edicao || consulta_->estado() == EstadoConsulta::Insercao;
    for (int l = primeira.isValid() ? primeira.row() : 0; l < linhas; ++l) {
        const QModelIndex indice = modelo_->index(l, visivel);
        const QRect v = vista_->visualRect(indice);
        if (v.top() > area.bottom()) break;
        if (v.height() <= 0 || v.bottom() < area.top()) continue;
        r.linhas.push_back({v.top(), v.height(), indice.data(ModeloConsulta::PapelRecno),
                            editando && l == consulta_->posicaoAtual()});
    }
    r.valido = true;
    retrato_ = std::move(r);
    // The gesture's own: gone once its events are over.
    QMetaObject::invokeMethod(this, [this] { retrato_ = Retrato(); }, Qt::QueuedConnection);
}

QModelIndex CursorDaGrade::celulaPretendida(const QPoint& ponto) const {
    if (!retrato_.valido || !consulta_ || !modelo_ || vista_->model() != modelo_ || !consulta_->ativo()) return {};
    const Retrato::Linha* linha = nullptr;
    for (const Retrato::Linha& l : retrato_.linhas)
        if (ponto.y() >= l.topo && ponto.y() < l.topo + l.altura) linha = &l;
    const Retrato::Coluna* coluna = nullptr;
    for (const Retrato::Coluna& c : retrato_.colunas)
        if (ponto.x() >= c.esquerda && ponto.x() < c.esquerda + c.largura) coluna = &c;
    if (!linha || !coluna) return {};
    int l = -1;
    if (linha->recno.isValid() && !linha->recno.isNull()) {
        const QModelIndexList achadas =
            modelo_->match(modelo_->index(0, 0), ModeloConsulta::PapelRecno, linha->recno, 1, Qt::MatchExactly);
        if (!achadas.isEmpty()) l = achadas.first().row();
    } else if (linha->editada && consulta_->estado() == EstadoConsulta::Navegacao && !consulta_->vazio()) {
        // A new row: the save left the dataset on the row it stored.
        l = consulta_->posicaoAtual();
    }
    if (l < 0 || l >= modelo_->rowCount()) return {};
    auto* tabela = qobject_cast<QTableView*>(vista_);
    for (int c = 0; c < modelo_->columnCount(); ++c) {
        const int i = modelo_->campoDaColuna(c);
        if (i < 0 || (tabela && tabela->isColumnHidden(c))) continue;
        if (consulta_->definicoes()[size_t(i)].nome.compare(coluna->campo, Qt::CaseInsensitive) == 0)
            return modelo_->index(l, c);
    }
    return {};
}

bool CursorDaGrade::eventFilter(QObject* alvo, QEvent* evento) {
    const QEvent::Type tipo = evento->type();
    // The type first: the viewport's last events come while the view is
    // being destroyed, when it can no longer be asked for its viewport.
    if ((tipo != QEvent::MouseButtonPress && tipo != QEvent::MouseButtonDblClick) || alvo != vista_->viewport())
        return false;
    const auto* e = static_cast<const QMouseEvent*>(evento);
    if (e->button() != Qt::LeftButton) return false;
    const QPoint ponto = e->position().toPoint();
    if (tipo == QEvent::MouseButtonDblClick) {
        // The second click of a double click whose first was sent to the
        // cell meant: it edits that cell, not the one now under the pointer.
        if (!desviada_.isValid() || (ponto - pontoDesviado_).manhattanLength() > QApplication::startDragDistance())
            return false;
        const QModelIndex celula = desviada_;
        desviada_ = QPersistentModelIndex();
        if (vista_->currentIndex() != celula) vista_->setCurrentIndex(celula);
        EdicaoDaVista::porDuploClique(vista_, celula, evento);
        return true;
    }
    desviada_ = QPersistentModelIndex();
    const QModelIndex pretendida = celulaPretendida(ponto);
    retrato_ = Retrato();
    if (!pretendida.isValid() || pretendida == vista_->indexAt(ponto)) return false;
    // The view's own press would take the cell under the pointer.
    vista_->setCurrentIndex(pretendida);
    desviada_ = pretendida;
    pontoDesviado_ = ponto;
    return true;
}
