#pragma once
// A Qt table model over a Consulta, for grids.  Rows are the dataset's
// visible rows, columns its fields (or the ones chosen with setColunas).
// Display text is the field's comoTexto(); EditRole gives the typed value.
// When editable, setData() moves the dataset to the row, edits, sets the
// typed text through the field's set-text path and posts.
// The model follows the dataset's changes; the dataset must outlive it.

#include <QAbstractTableModel>
#include <QStringList>

class Consulta;

class ModeloConsulta : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloConsulta(Consulta* consulta, QObject* parent = nullptr);
    ~ModeloConsulta() override;

    Consulta* consulta() const { return consulta_; }
    // Fields shown, in order (names); empty = every field.
    void setColunas(const QStringList& campos);
    // Header caption of a field (default: its name).
    void setTitulo(const QString& campo, const QString& titulo);
    void setEditavel(bool e) { editavel_ = e; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The field index behind a column, -1 when none.
    int campoDaColuna(int coluna) const;

private:
    void aoMudar(int mudanca, int linha);
    void recalculaColunas();
    Consulta* consulta_;
    int observador_ = 0;
    QStringList nomes_;
    QList<QPair<QString, QString>> titulos_;
    std::vector<int> colunas_;
    bool editavel_ = false;
};
