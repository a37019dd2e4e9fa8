#pragma once
// TPreImprime: the one viewer of the prepared pages of a report, in three
// profiles — the band reports' viewer (zoom ±10 from 90, adjusted by the
// screen's width), the quick preview (±30 from 100, pages shown as they are
// drawn, with the progress panel PnProgresso) and the template preview (a
// zoom factor ±1 from 1).  It pages, zooms, prints a page range on the
// printer chosen for that job only, saves text, PDF, spreadsheet and web
// page, and mails the pages as pictures.  Everything it shows, prints and
// saves comes from the pages prepared once (Paginas.h).
//
// What belongs to the program (the user's nickname in refusals, the program
// folder, the printer list and how a page range reaches a printer, the
// exports that clean their text) comes in through `contexto`; the calculator
// and the e-mail composer through the two hooks below.

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QPrinter;
class QPrintPreviewWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeView;
class PaginasPreparadas;
class Relatorio;

// Opens the calculator (modal).  Unset: the button does nothing.
inline std::function<void()> CalculadoraRelatorioGancho;
// Opens the e-mail composer with the body file and the page file.  Unset:
// the files are written and the viewer says the composer is not available.
inline std::function<void(const QString& corpo, const QString& pagina)> EmailRelatorioGancho;

struct ContextoVisualizador {
    QString apelido;         // begins every refusal
    QString pastaPrograma;   // its txt, pdf, xls and htm folders; the mail files
    QStringList impressoras; // the printer list
    QString impressora;      // the printer selected when the print panel opens
    // Prints pages inicio..fim on the named printer; the pages printed.
    std::function<int(const QString& impressora, const PaginasPreparadas& paginas, int inicio, int fim)> imprime;
    // Writes pages inicio..fim in the format ("TXT", "HTML", "XLS", "PDF") to
    // the file; false when nothing was written.  Unset formats: PDF and HTML
    // straight from the pages, text as the page grid.
    std::function<bool(const QString& formato, const QString& arquivo, const PaginasPreparadas& paginas, int inicio,
                       int fim)>
        grava;
    // Shows a message (texto, caption); unset: the program's message presenter.
    std::function<void(const QString& texto, const QString& titulo)> aviso;
    // A right click on a control of the viewer: the help at that control's
    // name.  Unset: nothing.
    std::function<void(const QString& controle)> ajuda;
    // Every key and every mouse movement over the viewer: the user is there
    // (the program restarts its idle film's count).  Unset: nothing.
    std::function<void()> atividade;
};

class TPreImprime : public QDialog {
    Q_OBJECT
public:
    enum class Perfil { Novo, Quick, Fast };
    explicit TPreImprime(QWidget* pai = nullptr, Perfil perfil = Perfil::Quick);
    ~TPreImprime() override;

    Perfil perfil() const { return perfil_; }
    ContextoVisualizador contexto;

    // Records the calling window and the report whose pages the window will
    // show (PreVisualizarQuick, or mostraPaginas of the report's pages); the
    // viewer takes the report's paper.  Nothing is prepared here.
    void FormOrigem(QWidget* origem, Relatorio* relatorio);
    Relatorio* relatorioRegistrado() const { return relatorio_; }
    QWidget* origem() const { return origem_; }
    // Shows pages prepared elsewhere.
    void mostraPaginas(std::shared_ptr<const PaginasPreparadas> paginas);
    const std::shared_ptr<const PaginasPreparadas>& paginasPreparadas() const { return paginasPreparadas_; }

    // Draws the pages again on the preview (shows the progress panel meanwhile).
    void atualiza();
    int paginas() const;
    int paginaAtual() const;
    void vaiPagina(int n);
    // The printer the preview draws on.
    QPrinter& impressora() { return *impressora_; }

    // ---- zoom ------------------------------------------------------------------------
    // Percent (Novo, Quick) or factor (Fast), as the zoom box shows it.
    int zoom() const { return zoom_; }
    // Applies the value; below the profile's least (10 %, factor 1) nothing changes.
    void aplicaZoom(int valor);
    // The band viewer's start: 90, then +10 on a 640-pixel-wide screen, -10 on
    // an 800 one, +15 above 800.
    static int ZoomInicial(int larguraTela);
    void BtZoomMaisClick();
    void BtZoomMenusClick();

    // ---- printing --------------------------------------------------------------------------
    void ImprimirPreImpressaoClick();
    void SigaImpressaoClick();
    void CancelaImpressaoClick();

    // ---- saving ------------------------------------------------------------------------------
    // Opens the save panel for "TXT", "XLS", "HTML" or "PDF".
    void GravarClick(const QString& formato);
    void BtGravarClick();
    void BtCancelarClick();
    // Saves the pages of the range as PDF under the name (".pdf" added to a
    // name without a point; relative names in the program's pdf folder).
    bool gravaPdfComo(const QString& nome);
    // The folder the save panel writes to.
    QString pastaGravacao() const { return pastaGravacao_; }
    void setPastaGravacao(const QString& pasta);

    // ---- mailing --------------------------------------------------------------------------------
    // Writes pdfrel.pdf, the page pictures, webmail.htm and webxml.htm in the
    // program folder and opens the composer.
    void BtEmailClick();

    // Called once when the window closes.
    std::function<void()> AoFechar;

    QWidget* PnProgresso = nullptr;
    QProgressBar* ProgressoPreview = nullptr;
    QLineEdit* spZoom = nullptr;
    QLabel* LblPreviewPage = nullptr;
    // print panel
    QFrame* EscolherImpressora = nullptr;
    QComboBox* NomeImpressora = nullptr;
    QRadioButton* Todas = nullptr;
    QRadioButton* FaixaPagina = nullptr;
    QLineEdit* PaginaInicio = nullptr;
    QLineEdit* PaginaFim = nullptr;
    QPushButton* SigaImpressao = nullptr;
    QPushButton* CancelaImpressao = nullptr;
    // save panel
    QFrame* PnGravar = nullptr;
    QLabel* LbGravar = nullptr;
    QTreeView* GravarDiretorio = nullptr;
    QListView* GravarArquivos = nullptr;
    QLineEdit* FileName = nullptr;
    QRadioButton* GravarTodas = nullptr;
    QRadioButton* FaixaGravar = nullptr;
    QLineEdit* GravarInicio = nullptr;
    QLineEdit* GravarFim = nullptr;
    QPushButton* BtGravar = nullptr;
    QPushButton* BtCancelar = nullptr;

protected:
    void done(int resultado) override;
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void desenha(QPrinter* impressora);
    void montaBarra();
    void montaPainelImpressao();
    void montaPainelGravacao();
    void mostraZoom();
    void atualizaRotulo();
    void preparaFaixa(QRadioButton* todas, QRadioButton* faixa, QLineEdit* inicio, QLineEdit* fim);
    void avisa(const QString& texto, const QString& titulo);
    void centraliza(QWidget* painel);
    void rola(int dx, int dy);

    Perfil perfil_;
    int zoom_ = 100;
    QPrinter* impressora_ = nullptr;
    QPrintPreviewWidget* previa_ = nullptr;
    QWidget* origem_ = nullptr;
    Relatorio* relatorio_ = nullptr;
    std::shared_ptr<const PaginasPreparadas> paginasPreparadas_;
    QFileSystemModel* modeloPastas_ = nullptr;
    QFileSystemModel* modeloArquivos_ = nullptr;
    QString pastaGravacao_;
    QString formatoGravacao_;
    int paginasDesenhadas_ = 0;
    bool fechado_ = false;
    // Pages arrived while hidden: the view goes to their top left corner
    // when the window shows.
    bool noCanto_ = false;
};

// The quick preview window open now (one at a time: the first quick window
// created while none is open); nullptr when none.
TPreImprime* PreImprimeQuickAberto();

// The preview step every quick report ends with, after its own last layout
// work (the report's antesPreparar runs as it is prepared): binds the
// report's pages to the open quick preview window and shows it modally over
// the whole screen, captioned "Pré Impressão", with the progress panel
// hidden.  Returns when the window closes; false (nothing shown) when no
// quick window is open.
bool PreVisualizarQuick(Relatorio& relatorio);
