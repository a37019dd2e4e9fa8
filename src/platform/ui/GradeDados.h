#pragma once
// The data-aware grid of the movement and product screens: a QTableView over
// a Consulta through its ModeloConsulta, titles by CabecalhoColorido.
//
//   GradeDados grade;
//   grade.setConsulta(&dados.VendaDet);
//   grade.setColunas({"codigo", "descricao", "qtde", "total"});
//   grade.setListaColuna("unidade", {"UN", "CX"});
//
// The grid's current row is the dataset's current row: a click or an arrow
// moves the dataset (posting a pending edit first, as a move does), and a move
// of the dataset moves the grid.  A post that a register makes itself, reading
// its rows again, still takes the move to the record and field the person
// chose, wherever the new order put them (SegueRegistroDaLinha); a refused
// post keeps the grid, its highlight included, on the row in edit.
//
// Typing in a cell opens one of the base's data-aware edits bound to that
// field (EditDados, or ComboDados for a column with a pick list), so the typed
// text goes through the field's set-text path and the row stays in edit until
// the screen posts it or the cursor leaves it.
//
// Grey columns.  A column is grey when the screen locked it
// (setColunaSomenteLeitura) or when the origin predicate says so (the "R"
// mark of DefineEventoCampo).  Grey cells are painted silver and refuse typing
// with the grey-cell message.
//
// Ending a cell's edit.  However the cell is left (Enter, Tab, an arrow, a
// click elsewhere, the window losing the keyboard), the editor is taken off
// the view first and only then is what was typed written through the field's
// set-text path (the rule of DelegadoCelula): a message or question that
// path shows (a refusal, a handler's question) opens with no editor left
// under it, so the view cannot close or destroy one behind a running write.  A refused text comes back in
// its cell, editor open and the text selected, to be corrected, once the event that left the cell
// is over (the row is not left meanwhile); a refusal that also dropped the
// row (an insert cancelled) has no cell to come back to.  Told once: left
// again as it came back, the text is given up (the cell shows what is
// stored) instead of being written and refused at every key; a post stops
// at it without a word, and a new line gives it up before it begins.  A
// choice in a column's pick list ends its cell's edit the same way, at once.  Nothing the
// grid itself tells the user opens inside the view's own events either: it
// is shown after them.
//
// Keys.  Enter moves to the next visible column (after committing an open
// edit) unless the screen's Enter hook moves the cursor itself; Tab and
// Shift+Tab move to the next and the previous visible column in the order
// shown, committing an open edit first, and stop at the row's ends; "."
// typed in a floating-point column is the decimal comma; F3, F4,
// Insert and Alt with a letter go to the screen's key hook, and nothing else
// happens with them; the down arrow on the last row stays there (no new row
// is appended by the grid, ever).
//
// Key columns.  A column the screen marks as a key (setColunaChave) takes
// typing only where the person put the cursor on it (a click, a key that
// moved there) or on a row being inserted; on an existing row where the
// program left the cursor, typing goes to the next column that is not a key.
#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QStyleOptionViewItem>
#include <QSet>
#include <QStringList>
#include <QTableView>

#include <functional>

class CabecalhoColorido;
class Campo;
class Consulta;
class ModeloConsulta;

class GradeDados : public QTableView {
    Q_OBJECT
public:
    explicit GradeDados(QWidget* pai = nullptr);
    ~GradeDados() override;

    // Binds the grid to a dataset (nullptr unbinds); the columns chosen stay.
    void setConsulta(Consulta* consulta);
    Consulta* consulta() const;
    ModeloConsulta* modelo() const { return modelo_; }
    CabecalhoColorido* cabecalho() const { return cabecalho_; }

    // Fields shown, in order; empty: every field.
    void setColunas(const QStringList& campos);
    QStringList colunas() const { return colunas_; }
    void setTitulo(const QString& campo, const QString& titulo);
    void setColunaVisivel(const QString& campo, bool visivel);
    bool colunaVisivel(const QString& campo) const;
    // The column of a field, -1 when it is not shown; the field of a column.
    int colunaDoCampo(const QString& campo) const;
    QString campoDaColuna(int coluna) const;

    // --- editing -----------------------------------------------------------------
    // The whole grid read-only (browsing only), whatever the columns say.
    void setSomenteLeitura(bool somenteLeitura);
    bool somenteLeitura() const { return somenteLeitura_; }
    void setColunaSomenteLeitura(const QString& campo, bool somenteLeitura);
    // Tells whether a field carries the read-only origin mark.
    void setOrigemSomenteLeitura(std::function<bool(const Campo&)> predicado) { origem_ = std::move(predicado); }
    // The text shown when the user types in a grey cell.
    void setMensagemCinza(const QString& texto) { mensagemCinza_ = texto; }
    const QString& mensagemCinza() const { return mensagemCinza_; }
    bool colunaCinza(int coluna) const;
    // A key column of the register (see above).
    void setColunaChave(const QString& campo, bool chave);

    // Pick lists per field (an empty list removes it).
    void setListaColuna(const QString& campo, const QStringList& itens);
    QStringList listaColuna(const QString& campo) const;
    void limpaListas() { listas_.clear(); }
    // The field of the cell being edited, or of the current cell.
    QString campoAtual() const;
    // The pick list of the column being edited (empty when it has none).
    QStringList listaColunaAtual() const { return listaColuna(campoAtual()); }

    // Decimals a floating-point column shows, with the thousands point
    // ("1.234,50"); -1: the field's own text.
    void setCasasDecimais(const QString& campo, int casas);
    int casasDecimais(const QString& campo) const { return casas_.value(campo.toLower(), -1); }
    // A column whose decimal keys both type a point (a dotted item number),
    // whatever the field's type.
    void setColunaPonto(const QString& campo, bool ponto);

    // --- colours, fonts and pictures of the cells ---------------------------------------
    struct CoresCelula {
        QColor fundo, texto;  // invalid: as the grid would paint it
        bool negrito = false, italico = false, riscado = false;
        // Drawn at the cell's left edge, the text after it (a status mark).
        QPixmap figura;
    };
    // Asked for every cell painted (row is the visible position).
    void setCorCelula(std::function<CoresCelula(int linha, const QString& campo)> cor) { corCelula_ = std::move(cor); }
    CoresCelula coresDaCelula(int linha, int coluna) const;
    // How a cell is drawn (text, colours, font, picture): what the painter uses.
    QStyleOptionViewItem opcaoDaCelula(int linha, int coluna) const;

    // --- program control ------------------------------------------------------------
    // Returns true when the screen handled the key (F3, F4, Insert, Alt+letter).
    void setAoTecla(std::function<bool(int tecla, Qt::KeyboardModifiers modificadores)> f) { aoTecla_ = std::move(f); }
    // Enter on a cell (after an accepted edit, or without one): true when the
    // screen moved the cursor itself; otherwise the grid goes one column right.
    void setAoEnter(std::function<bool()> f) { aoEnter_ = std::move(f); }
    // Makes the field's column the current one (on the current row).
    void selecionaColuna(const QString& campo);
    void focaGrade();
    // Freezes the grid while the program moves the dataset (posting, totals):
    // cursor moves are not shown; releasing shows the dataset as it is.  Nests.
    void desabilitaControles();
    void habilitaControles();
    // Writes a text into the current cell as typing it would (set-text path,
    // grey cells refused).  False when refused or there is no cell.
    bool gravaTextoCelula(const QString& texto);
    // Ends the cell being typed in, as leaving it would: the editor is closed
    // and what was typed written.  True when there was none or it was
    // written; a refused text comes back in its cell.  A post of the dataset
    // and an insert into it call it first, and a refusal stops them.
    bool confirmaEdicao();
    // Whether the cell being typed in holds a text already refused and told.
    bool celulaRecusada() const;

signals:
    // A click on a column title (the screen orders the dataset by it).
    void tituloClicado(int coluna, const QString& campo);

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    bool edit(const QModelIndex& indice, EditTrigger gatilho, QEvent* evento) override;
    void currentChanged(const QModelIndex& atual, const QModelIndex& anterior) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint dica) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseDoubleClickEvent(QMouseEvent* evento) override;

private:
    friend class DelegadoGrade;
    // Where the cursor goes once a cell's edit has ended and was accepted.
    enum class Passo { Fica, Enter, Proxima, Anterior };
    bool teclaDaTela(QKeyEvent* evento);
    bool pontoDecimal(QKeyEvent* evento, QWidget* destino);
    bool colunaReal(int coluna) const;
    void recusaCinza();
    void proximaColuna();
    void vaiNaLinha(int sentido);
    // Takes the open editor off the view, what was typed (when `grava`, or
    // when the view asked for it) written after; true when nothing was refused.
    bool terminaEdicao(QWidget* editor, bool grava, Passo passo);
    void voltaARecusada();
    void avisaDepois(const QString& texto);
    bool chaveProtegida(int coluna) const;
    void aoMudarConsulta(int mudanca, int linha);
    void sincronizaCursor();
    // The cursor on the dataset's row, in the column of `campo` (kept when
    // the field is not shown).
    void poeNoCampo(const QString& campo);
    void aplicaVisibilidade();

    ModeloConsulta* modelo_ = nullptr;
    CabecalhoColorido* cabecalho_ = nullptr;
    Consulta* consulta_ = nullptr;
    int observador_ = 0;
    QStringList colunas_;
    QStringList ocultas_;
    QStringList titulos_;  // pairs: field, title
    QStringList travadas_;
    QHash<QString, QStringList> listas_;
    QHash<QString, int> casas_;
    QSet<QString> pontos_;
    std::function<bool(const Campo&)> origem_;
    std::function<CoresCelula(int, const QString&)> corCelula_;
    std::function<bool(int, Qt::KeyboardModifiers)> aoTecla_;
    std::function<bool()> aoEnter_;
    QStringList chaves_;
    QString mensagemCinza_ = QStringLiteral(" os Campos em Cinza não podem ser Alterados !!!");
    QStringList avisosPendentes_;
    QPointer<QWidget> editor_;  // the cell editor open now
    // A refused text on its way back into its cell.
    struct Recusada {
        bool pendente = false;
        QString campo, texto;
        int linha = -1, total = -1;
    } recusada_;
    QPersistentModelIndex escolhida_;  // the cell the person last put the cursor on
    QPersistentModelIndex seguida_;    // the record a press's save went on to
    QPersistentModelIndex desviada_;   // that cell, when another stands under the pointer now
    QPoint pontoDesviado_;
    bool somenteLeitura_ = false;
    bool movendo_ = false;  // the grid is moving the dataset (or the other way round)
    int mudandoLinhas_ = 0; // the dataset is adding, removing or resetting rows
    int congelado_ = 0;
};
