#include "platform/ui/CursorDaGrade.h"

#include "platform/db/Consulta.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/LigacaoCampo.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QWidget>
#include <QTableView>

#include <exception>

CursorDaGrade::CursorDaGrade(QAbstractItemView* vista) : QObject(vista), vista_(vista) {}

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
    auto comeca = [this] { ++mudandoLinhas_; };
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
    const int linha = atual.row();
    QString falha;
    movendo_ = true;
    try {
        if (!consulta_->vaiPara(linha + 1)) falha = consulta_->erro().mensagem;
    } catch (const AbortoSilencioso&) {
        // told already
    } catch (const std::exception& e) {
        falha = QString::fromUtf8(e.what());
    }
    movendo_ = false;
    if (!consulta_ || consulta_->posicaoAtual() == linha) return;
    // The row in edit could not be posted: the view stays on it.
    sincroniza();
    if (!falha.isEmpty()) AvisaRecusa(falha);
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
