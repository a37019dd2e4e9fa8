#include "platform/db/ModeloConsulta.h"

#include "platform/db/Consulta.h"
#include "platform/db/TituloCampo.h"
#include "platform/db/ValorRecusado.h"

#include <QLocale>

#include <algorithm>
#include <exception>

QString TextoNumeroGrade(double valor, int casasColuna) {
    // At least the two places of money, up to what the column keeps, so that
    // R$ 11 reads "11,00" and a weight of 1,235 kg still shows its grams.
    const int maximo = std::clamp(casasColuna > 0 ? casasColuna : 4, 2, 6);
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    QString t = br.toString(valor, 'f', maximo);
    const int virgula = int(t.lastIndexOf(u','));
    if (virgula >= 0)
        while (t.size() > virgula + 3 && t.endsWith(u'0')) t.chop(1);
    if (t == u"-0,00") t = QStringLiteral("0,00");
    return t;
}

ModeloConsulta::ModeloConsulta(Consulta* consulta, QObject* parent)
    : QAbstractTableModel(parent), consulta_(consulta) {
    recalculaColunas();
    if (!consulta_) return;
    linhas_ = consulta_->totalRegistros();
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
    bool achou = false;
    for (auto& t : titulos_)
        if (t.first.compare(campo, Qt::CaseInsensitive) == 0) {
            t.second = titulo;
            achou = true;
            break;
        }
    if (!achou) titulos_.append({campo, titulo});
    // before the dataset opens there is no column to tell about
    if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void ModeloConsulta::setCamposMarcacao(const QStringList& campos) {
    marcacoes_ = campos;
    if (linhas_ > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(linhas_ - 1, columnCount() - 1));
}

void ModeloConsulta::recalculaColunas() {
    colunas_.clear();
    if (!consulta_) return;
    if (nomes_.isEmpty()) {
        for (int i = 0; i < consulta_->quantidadeCampos(); ++i)
            if (!consulta_->campo(i).definicao().encoberto) colunas_.push_back(i);
    } else {
        for (const QString& n : nomes_) colunas_.push_back(consulta_->indiceCampo(n));
    }
}

int ModeloConsulta::campoDaColuna(int coluna) const {
    // A column is read only while its field is there: a dataset changed
    // behind a model that was not told yet has no field at a stale index.
    if (coluna < 0 || coluna >= int(colunas_.size()) || !consulta_) return -1;
    const int campo = colunas_[coluna];
    return campo < consulta_->quantidadeCampos() ? campo : -1;
}

bool ModeloConsulta::marcacao(int campo) const {
    if (!consulta_ || campo < 0 || marcacoes_.isEmpty()) return false;
    return marcacoes_.contains(consulta_->definicoes()[campo].nome, Qt::CaseInsensitive);
}

// The dataset changed without the notice before it: start over.
void ModeloConsulta::reiniciaTudo() {
    beginResetModel();
    recalculaColunas();
    linhas_ = consulta_ ? consulta_->totalRegistros() : 0;
    endResetModel();
}

void ModeloConsulta::aoMudar(int mudanca, int linha) {
    switch (MudancaConsulta(mudanca)) {
    case MudancaConsulta::AntesReiniciar:
        if (pendente_ != Pendente::Nada) break;
        beginResetModel();
        pendente_ = Pendente::Reinicio;
        break;
    case MudancaConsulta::Reiniciada:
        if (pendente_ == Pendente::Reinicio) {
            recalculaColunas();
            linhas_ = consulta_->totalRegistros();
            pendente_ = Pendente::Nada;
            endResetModel();
        } else if (pendente_ == Pendente::Nada) {
            reiniciaTudo();
        }
        break;
    case MudancaConsulta::AntesInserir:
        // a notice that does not fit the rows views know is left to the
        // closing one, which then starts over
        if (pendente_ != Pendente::Nada || linha < 0 || linha > linhas_) break;
        beginInsertRows(QModelIndex(), linha, linha);
        pendente_ = Pendente::Insercao;
        break;
    case MudancaConsulta::LinhaInserida:
        if (pendente_ == Pendente::Insercao) {
            ++linhas_;
            pendente_ = Pendente::Nada;
            endInsertRows();
        } else if (pendente_ == Pendente::Nada) {
            reiniciaTudo();
        }
        break;
    case MudancaConsulta::AntesRemover:
        if (pendente_ != Pendente::Nada || linha < 0 || linha >= linhas_) break;
        beginRemoveRows(QModelIndex(), linha, linha);
        pendente_ = Pendente::Remocao;
        break;
    case MudancaConsulta::LinhaRemovida:
        if (pendente_ == Pendente::Remocao) {
            --linhas_;
            pendente_ = Pendente::Nada;
            endRemoveRows();
        } else if (pendente_ == Pendente::Nada) {
            reiniciaTudo();
        }
        break;
    case MudancaConsulta::LinhaAlterada:
        if (pendente_ == Pendente::Nada && linha >= 0 && linha < linhas_ && columnCount() > 0)
            emit dataChanged(index(linha, 0), index(linha, columnCount() - 1));
        break;
    case MudancaConsulta::Destruida:
        // close what views were told is under way, then show nothing
        if (pendente_ == Pendente::Insercao) endInsertRows();
        if (pendente_ == Pendente::Remocao) endRemoveRows();
        if (pendente_ != Pendente::Reinicio) beginResetModel();
        consulta_ = nullptr;
        observador_ = 0;
        colunas_.clear();
        linhas_ = 0;
        pendente_ = Pendente::Nada;
        endResetModel();
        break;
    case MudancaConsulta::CursorMovido:
    case MudancaConsulta::EstadoMudou:
    case MudancaConsulta::AtualizaRegistro:
    case MudancaConsulta::IncluiRegistro:
        break;
    }
}

int ModeloConsulta::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : linhas_;
}

int ModeloConsulta::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(colunas_.size());
}

QVariant ModeloConsulta::data(const QModelIndex& index, int role) const {
    if (!consulta_ || !index.isValid() || index.row() >= linhas_) return QVariant();
    if (role == PapelRecno) {
        const int recno = consulta_->indiceCampo(u"recno");
        return recno < 0 ? QVariant() : consulta_->valorNaLinha(index.row(), recno);
    }
    const int campo = campoDaColuna(index.column());
    if (campo < 0) return QVariant();
    if (marcacao(campo)) {
        if (role == Qt::CheckStateRole) {
            const bool sim = consulta_->textoNaLinha(index.row(), campo).trimmed().compare(
                                 QStringLiteral("S"), Qt::CaseInsensitive) == 0;
            return int(sim ? Qt::Checked : Qt::Unchecked);
        }
        if (role == Qt::DisplayRole) return QVariant();  // the box says it
    }
    if (role == Qt::DisplayRole) {
        const DefinicaoCampo& d = consulta_->definicoes()[campo];
        if (d.tipo == TipoCampo::Real) {
            const QVariant v = consulta_->valorNaLinha(index.row(), campo);
            if (!v.isNull()) return TextoNumeroGrade(v.toDouble(), d.casasDecimais);
        }
        return consulta_->textoNaLinha(index.row(), campo);
    }
    if (role == Qt::EditRole) return consulta_->valorNaLinha(index.row(), campo);
    if (role == Qt::TextAlignmentRole) {
        const TipoCampo t = consulta_->definicoes()[campo].tipo;
        if (t == TipoCampo::Inteiro || t == TipoCampo::Real)
            return QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
    }
    return QVariant();
}

QVariant ModeloConsulta::headerData(int section, Qt::Orientation o, int role) const {
    if (role == PapelTextoMaisLargo && o == Qt::Horizontal) {
        const int campo = campoDaColuna(section);
        if (campo < 0) return QVariant();
        // As Campo::comoTexto writes them.
        switch (consulta_->definicoes()[campo].tipo) {
            case TipoCampo::Data: return QStringLiteral("00/00/0000");
            case TipoCampo::DataHora: return QStringLiteral("00/00/0000 00:00:00");
            case TipoCampo::Hora: return QStringLiteral("00:00:00");
            default: return QVariant();
        }
    }
    if (role != Qt::DisplayRole) return QVariant();
    if (o == Qt::Vertical) return section + 1;
    const int campo = campoDaColuna(section);
    // Before the dataset opens, the columns chosen by name still show the
    // titles the screen gave them.
    const QString& nome = campo >= 0 ? consulta_->definicoes()[campo].nome
                          : section < nomes_.size() ? nomes_[section] : QString();
    if (nome.isEmpty()) return QVariant();
    for (const auto& t : titulos_)
        if (t.first.compare(nome, Qt::CaseInsensitive) == 0) return t.second;
    if (campo < 0) return nome;
    const DefinicaoCampo& d = consulta_->definicoes()[campo];
    if (TituloCampoGancho && !d.tabelaOrigem.isEmpty())
        if (QString t = TituloCampoGancho(d.tabelaOrigem, d.colunaOrigem.isEmpty() ? nome : d.colunaOrigem); !t.isEmpty())
            return t;
    return nome;
}

Qt::ItemFlags ModeloConsulta::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const int campo = campoDaColuna(index.column());
    if (!editavel_ || campo < 0) return f;
    // a check box is toggled, not typed into
    return f | (marcacao(campo) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

bool ModeloConsulta::setData(const QModelIndex& index, const QVariant& value, int role) {
    recusaDigitada_.clear();
    const int campo = campoDaColuna(index.column());
    if (!consulta_ || !editavel_ || !index.isValid() || campo < 0) return false;
    if (role == Qt::CheckStateRole && marcacao(campo)) {
        const QString sn = value.toInt() == Qt::Checked ? QStringLiteral("S") : QStringLiteral("N");
        return gravaNaLinha(index.row(), campo, [&](const Campo& c) { c.define(sn); });
    }
    if (role != Qt::EditRole) return false;
    if (value.typeId() != QMetaType::QString)
        return gravaNaLinha(index.row(), campo, [&](const Campo& c) { c.defineValor(value); });
    // A text a cell editor gives is what a person typed: what the field
    // cannot take is refused before anything is stored, named by the
    // column's title.
    return gravaNaLinha(
        index.row(), campo,
        [&](const Campo& c) {
            EscopoDigitacao digitando;
            c.defineTexto(value.toString());
        },
        headerData(index.column(), Qt::Horizontal).toString().trimmed());
}

QString ModeloConsulta::tomaRecusaDigitada() {
    QString r;
    r.swap(recusaDigitada_);
    return r;
}

// Views call setData() from their event handlers, where an exception has no
// one to go to: a refusal (validate handler, bad typed text, a before-post
// handler, the server) becomes false.  An edit this call began is cancelled,
// so the row shows what is stored.  An edit or insert the caller had under way
// on that row stays the caller's: a refused value is not kept, and a write
// the server refused stays pending for the caller to post or cancel.
bool ModeloConsulta::gravaNaLinha(int linha, int campo, const std::function<void(const Campo&)>& define,
                                  const QString& titulo) {
    ultimaFalha_.clear();
    Consulta& q = *consulta_;
    if (linha < 0 || linha >= q.totalRegistros()) return false;
    bool nossaEdicao = false;
    try {
        if (q.posicaoAtual() != linha || q.estado() == EstadoConsulta::Navegacao) {
            if (!q.vaiPara(linha + 1)) {
                ultimaFalha_ = q.erro().mensagem;
                return false;
            }
        }
        nossaEdicao = q.estado() == EstadoConsulta::Navegacao;
        q.edita();
        define(q.campo(campo));
        if (q.grava()) return true;
        ultimaFalha_ = q.erro().mensagem;
    } catch (const ValorRecusado& e) {
        ultimaFalha_ = recusaDigitada_ = titulo.isEmpty() ? QString::fromUtf8(e.what()) : e.mensagem(titulo);
    } catch (const std::exception& e) {
        ultimaFalha_ = QString::fromUtf8(e.what());
    } catch (...) {
        // the ui layer's silent abort: whoever threw it has told the user
    }
    if (ultimaFalha_.isEmpty()) ultimaFalha_ = QStringLiteral("Valor recusado");
    if (nossaEdicao) q.cancela();
    return false;
}
