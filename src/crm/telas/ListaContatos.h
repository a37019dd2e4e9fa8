#pragma once
// The screen the three contact lists are built on: a grid over one list,
// the entry fields of the current row, the command buttons, and the panels
// for the filter and the e-mail address list.  Each list says which fields
// it shows and filters, and adds its own rules and commands.

#include "crm/ListaContatos.h"
#include "platform/db/Consulta.h"

#include <QWidget>

#include <memory>
#include <vector>

class EditDados;
class LayoutFluxo;
class GradeDados;
class QCheckBox;
class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TGenerico;

class TListaContatos : public QWidget {
    Q_OBJECT
public:
    ~TListaContatos() override;

    Consulta Lista;
    GradeDados* DbgCliente = nullptr;
    QTabWidget* Paginas = nullptr;
    QPushButton *Incluir = nullptr, *Gravar = nullptr, *Cancelar = nullptr, *Excluir = nullptr, *Refresh = nullptr,
                *Imprimir = nullptr, *ListaEmail = nullptr, *FiltroOn = nullptr, *FiltroOff = nullptr, *Saida = nullptr,
                *LbIndicacao = nullptr;
    QGroupBox* PnFiltro = nullptr;
    QPushButton *SigaFiltro = nullptr, *CancelaFiltro = nullptr, *SaidaFiltrar = nullptr;
    QLineEdit *InicioFiltro = nullptr, *FimFiltro = nullptr;
    QGroupBox* PnImprimir = nullptr;
    QRadioButton* RbSintetica = nullptr;
    QPushButton *SigaImprimir = nullptr, *SaidaImprimir = nullptr;
    QGroupBox* PnListaEmail = nullptr;
    QLineEdit* NomeLista = nullptr;
    QPushButton* SigaListaEmail = nullptr;

    // The filter field of a column ("Fantasia"), or nullptr.
    QLineEdit* campoFiltro(const QString& nome) const;
    // The entry field bound to a column, or nullptr.
    EditDados* campoEntrada(const QString& coluna) const;

    const QString& condicao() const { return condicao_; }
    const QString& descricaoFiltro() const { return descricao_; }
    int contador() const { return contador_; }
    // The synthetic listing over the list as it stands (the stand-by list
    // has the flat listing with separators).
    std::unique_ptr<TGenerico> MontaListagem();

public slots:
    void MontaPrincipal(bool primeira = false);
    void SigaFiltroClick();
    virtual void CancelaFiltroClick();
    void FiltroClick();
    void SaidaFiltrarClick();
    void IncluirClick();
    void GravarClick();
    void CancelarClick();
    virtual void ExcluirClick();
    void RefreshClick();
    void SigaListaEmailClick();
    void ImprimirClick();
    void SigaImprimirClick();
    void SaidaImprimirClick();
    // The referrers' table editor; the list is read again and stays on its row.
    void LbIndicacaoClick();
    void DbgClienteTitleClick(int coluna, const QString& campo);

protected:
    TListaContatos(TipoListaContato tipo, QWidget* pai);

    // The filter fields, in the order their conditions join.
    enum class TipoFiltro { Prefixo, Igual, Contem, DataInicio, DataFim, DataHoraInicio, DataHoraFim };
    static QString Texto(const char* s) { return QString::fromUtf8(s); }
    static QString Texto(const QString& s) { return s; }
    struct FiltroCampo {
        template <class A, class B>
        FiltroCampo(const char* n, const A& r, const char* c, const B& p, TipoFiltro t)
            : nome(Texto(n)), rotulo(Texto(r)), coluna(Texto(c)), peca(Texto(p)), tipo(t) {}
        QString nome;     // the field's name, EdNomeCliente ...
        QString rotulo;   // its caption
        QString coluna;   // the column it tests
        QString peca;     // the description's label
        TipoFiltro tipo = TipoFiltro::Prefixo;
    };
    // An entry field: the column and its caption.
    struct CampoEntrada {
        template <class A>
        CampoEntrada(const char* c, const A& r) : coluna(Texto(c)), rotulo(Texto(r)) {}
        QString coluna, rotulo;
    };
    // A pick list that drops under an entry field when it is entered while
    // the row is being edited: the values of `colunaLista` of `tabela`
    // (connection "rede" or "tmp"; a filter holding "union" is the whole
    // statement).
    struct ListaSuspensa {
        QString coluna, tabela, conexao, colunaLista, filtro;
    };
    // F3 on a grid column: the search window over `tabela` into the row.
    struct PesquisaGrade {
        QString coluna, tabela, conexao, colunaLista, titulo;
    };
    // The lists and searches of the screen (after montaTela).  The grid's
    // company column always searches the companies the user may use.
    void defineListas(std::vector<ListaSuspensa> listas, std::vector<PesquisaGrade> pesquisas = {});
    // Builds the widgets; called by the subclass's constructor once its
    // tables are set.
    void montaTela(const QString& titulo, const std::vector<const char*>& colunasGrade,
                   const std::vector<const char*>& titulosGrade, const std::vector<CampoEntrada>& camposEntrada,
                   const std::vector<FiltroCampo>& filtros, bool aniversario, bool comListaEmail);
    // Conditions besides the filter fields (ticked boxes), appended last.
    virtual void completaFiltro(FiltroContatos&) {}
    // What the delete button removes once confirmed; true when it did.
    virtual bool apagaLinha();
    // Saves the row; false when refused (the row stays as it was).
    virtual bool gravaLinha();
    // The name the delete question and the e-mail list show.
    virtual QString colunaNome() const { return QStringLiteral("Fantasia"); }
    virtual QString colunaRazao() const { return QStringLiteral("Nome"); }
    // Whether the title click may re-order now.
    virtual bool podeOrdenar();
    // Runs a handler that may end at a refusal.
    template <class F>
    void acao(F&& f);

    // Delete on these columns' fields (and grid cells) clears the row's
    // value; `engoleDelete_`: on every other field and cell Delete does
    // nothing, so it never takes characters away.
    QStringList limpaveis_{QStringLiteral("Vendedor")};
    bool engoleDelete_ = false;
    QString direitoIndicacao_{QStringLiteral("indicacaover")};  // empty: none asked
    // Typing that fills one of these columns goes on to the next field
    // (with a beep when `bipaCheio_`).
    QStringList avancaCheio_;
    bool bipaCheio_ = false;
    LayoutFluxo* barra_ = nullptr;  // the command buttons; subclasses add theirs
    QFormLayout* entrada_ = nullptr;     // the entry fields
    QWidget* paginaFiltro_ = nullptr;
    TipoListaContato tipo_;
    QString condicao_, descricao_, ordem_;
    int colunaOrdem_ = 0;
    int contador_ = 0;
    bool guardaInclusao_ = true;  // inserts come only from the include command
    bool clinica_ = false;

private:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void abreListaSuspensa(const ListaSuspensa& lista, QWidget* campo);
    void pesquisaGrade(const PesquisaGrade& pesquisa);
    // Delete on the column's field or cell; true when the key was used.
    bool teclaDelete(const QString& coluna);
    std::vector<ListaSuspensa> listas_;
    std::vector<PesquisaGrade> pesquisas_;
    std::vector<std::pair<QString, QLineEdit*>> filtros_;
    std::vector<FiltroCampo> definicaoFiltros_;
    std::vector<std::pair<QString, EditDados*>> entradas_;
};
