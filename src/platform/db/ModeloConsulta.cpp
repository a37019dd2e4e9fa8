#include "platform/db/ModeloConsulta.h"

#include "platform/db/Consulta.h"

ModeloConsulta::ModeloConsulta(Consulta* consulta, QObject* parent)
    : QAbstractTableModel(parent), consulta_(consulta) {
    recalculaColunas();
    observador_ = consulta_->adicionaObservador(
        [this](MudancaConsulta m, int linha) { aoMudar(int(m), linha); });
}

ModeloConsulta::~ModeloConsulta() {
    if (consulta_) consulta_->removeObservador(observador_);
}

void ModeloConsulta::setColunas(const QStringList& campos) {
    beginResetModel();
    nomes_ = campos;
    recalculaColunas();
    endResetModel();
}

void ModeloConsulta::setTitulo(const QString& campo, const QString& titulo) {
    for (auto& t : titulos_)
        if (t.first.compare(campo, Qt::CaseInsensitive) == 0) {
            t.second = titulo;
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
            return;
        }
    titulos_.append({campo, titulo});
    emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
}

void ModeloConsulta::recalculaColunas() {
    colunas_.clear();
    if (nomes_.isEmpty()) {
        for (int i = 0; i < consulta_->quantidadeCampos(); ++i) colunas_.push_back(i);
    } else {
        for (const QString& n : nomes_) colunas_.push_back(consulta_->indiceCampo(n));
    }
}

int ModeloConsulta::campoDaColuna(int coluna) const {
    return coluna >= 0 && coluna < int(colunas_.size()) ? colunas_[coluna] : -1;
}

void ModeloConsulta::aoMudar(int mudanca, int linha) {
    switch (MudancaConsulta(mudanca)) {
    case MudancaConsulta::Reiniciada:
        beginResetModel();
        recalculaColunas();
        endResetModel();
        break;
    case MudancaConsulta::LinhaAlterada:
        if (linha >= 0 && linha < rowCount() && columnCount() > 0)
            emit dataChanged(index(linha, 0), index(linha, columnCount() - 1));
        break;
    case MudancaConsulta::LinhaInserida:
        // the dataset has already changed; views only need the notice
        beginInsertRows(QModelIndex(), linha, linha);
        endInsertRows();
        break;
    case MudancaConsulta::LinhaRemovida:
        beginRemoveRows(QModelIndex(), linha, linha);
        endRemoveRows();
        break;
    case MudancaConsulta::CursorMovido:
    case MudancaConsulta::EstadoMudou:
        break;
    }
}

int ModeloConsulta::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : consulta_->totalRegistros();
}

int ModeloConsulta::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(colunas_.size());
}

QVariant ModeloConsulta::data(const QModelIndex& index, int role) const {
    const int campo = campoDaColuna(index.column());
    if (!index.isValid() || campo < 0) return QVariant();
    if (role == Qt::DisplayRole) return consulta_->textoNaLinha(index.row(), campo);
    if (role == Qt::EditRole) return consulta_->valorNaLinha(index.row(), campo);
    if (role == Qt::TextAlignmentRole) {
        const TipoCampo t = consulta_->definicoes()[campo].tipo;
        if (t == TipoCampo::Inteiro || t == TipoCampo::Real)
            return QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
    }
    return QVariant();
}

QVariant ModeloConsulta::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole) return QVariant();
    if (o == Qt::Vertical) return section + 1;
    const int campo = campoDaColuna(section);
    if (campo < 0) return section < nomes_.size() ? QVariant(nomes_[section]) : QVariant();
    const QString& nome = consulta_->definicoes()[campo].nome;
    for (const auto& t : titulos_)
        if (t.first.compare(nome, Qt::CaseInsensitive) == 0) return t.second;
    return nome;
}

Qt::ItemFlags ModeloConsulta::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (editavel_ && campoDaColuna(index.column()) >= 0) f |= Qt::ItemIsEditable;
    return f;
}

bool ModeloConsulta::setData(const QModelIndex& index, const QVariant& value, int role) {
    const int campo = campoDaColuna(index.column());
    if (!editavel_ || role != Qt::EditRole || campo < 0) return false;
    Consulta& q = *consulta_;
    if (q.posicaoAtual() != index.row() || q.estado() == EstadoConsulta::Navegacao) {
        if (!q.vaiPara(index.row() + 1)) return false;
    }
    q.edita();
    const Campo c = q.campo(campo);
    if (value.typeId() == QMetaType::QString) c.defineTexto(value.toString());
    else c.defineValor(value);
    return q.grava();
}
