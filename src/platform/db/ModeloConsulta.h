#pragma once
// A Qt table model over a Consulta, for grids.  Rows are the dataset's
// visible rows, columns its fields (or the ones chosen with setColunas).
// Display text is the field's comoTexto(), numbers Brazilian with the
// thousands point and at least two decimals (TextoNumeroGrade); EditRole gives the typed value
// (numbers, dates, texts), so a QSortFilterProxyModel with
// setSortRole(Qt::EditRole) sorts numbers as numbers and dates as dates.
// PapelRecno gives the row's recno in any column (invalid for a row not yet
// written).  S/N fields named with setCamposMarcacao() show as check boxes.
// When editable, setData() moves the dataset to the row, edits, sets the
// typed text through the field's set-text path and posts.  A value that is
// refused (validate handler, bad typed text, the server) leaves the row as
// stored: setData() returns false and ultimaFalha() tells why.  A text is a
// person's typing (a cell editor's): one the field cannot take (letters in
// a number, a text longer than its column) is refused before anything is
// stored, and left for the view's delegate to tell (tomaRecusaDigitada).
// The model follows the dataset's changes in the order Qt's views expect
// (told before rows come or go), and becomes empty if the dataset is
// destroyed first.

#include <QAbstractTableModel>
#include <QStringList>

#include <functional>
#include <vector>

class Campo;
class Consulta;

// A number as grids show it: "1.234,50"; decimals past the second only when
// the column keeps them and they are not zero.
QString TextoNumeroGrade(double valor, int casasColuna);

class ModeloConsulta : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int PapelRecno = Qt::UserRole + 1;
    // headerData(coluna, Qt::Horizontal, PapelTextoMaisLargo): the widest
    // text a value of the column's kind shows when its width does not depend
    // on the value ("00/00/0000 00:00:00" for a date-time), so that a grid
    // makes the column wide enough for it; invalid for the other kinds.
    static constexpr int PapelTextoMaisLargo = Qt::UserRole + 2;

    explicit ModeloConsulta(Consulta* consulta, QObject* parent = nullptr);
    ~ModeloConsulta() override;

    // Null once the dataset has been destroyed.
    Consulta* consulta() const { return consulta_; }
    // Fields shown, in order (names); empty = every field.
    void setColunas(const QStringList& campos);
    // Header caption of a field (default: its name).
    void setTitulo(const QString& campo, const QString& titulo);
    void setEditavel(bool e) { editavel_ = e; }
    // Fields holding "S"/"N" shown as check boxes; checking writes "S",
    // unchecking "N".
    void setCamposMarcacao(const QStringList& campos);
    // Why the last setData() returned false (empty when it succeeded).
    const QString& ultimaFalha() const { return ultimaFalha_; }
    // The refusal of the typed text the last setData() was given, naming the
    // field by its column's title, which no one has told yet; taking it
    // clears it (empty: none).
    QString tomaRecusaDigitada();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The field index behind a column, -1 when none.
    int campoDaColuna(int coluna) const;

private:
    enum class Pendente { Nada, Reinicio, Insercao, Remocao };
    void aoMudar(int mudanca, int linha);
    void recalculaColunas();
    void reiniciaTudo();
    bool marcacao(int campo) const;
    // `titulo`: the column's, which names the field in a refusal of typed text.
    bool gravaNaLinha(int linha, int campo, const std::function<void(const Campo&)>& define,
                      const QString& titulo = QString());
    Consulta* consulta_;
    int observador_ = 0;
    // Rows as last told to views: changes only between begin... and end...,
    // so views never see a count ahead of the notices they were given.
    int linhas_ = 0;
    Pendente pendente_ = Pendente::Nada;
    QStringList nomes_;
    QStringList marcacoes_;
    QList<QPair<QString, QString>> titulos_;
    std::vector<int> colunas_;
    bool editavel_ = false;
    QString ultimaFalha_;
    QString recusaDigitada_;
};
