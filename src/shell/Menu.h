#pragma once
// tMenuPrincipal: the program's main window.  It stays maximised for the whole
// run and hosts, one at a time, the frames of the user interface over its
// background picture: the login frame, the module list on its left edge, the
// menu frame of the chosen module, the organizer panel, the software
// information panel, the fixed-assets page and the side sub-menu.
//
// Its first show frees the splash and runs the version check; its first
// activation puts up the login frame; a sign-in calls MontaMenu and
// MontaSubMenu.  Work that must run after the current handler has returned
// (back to the login screen, the end of the process) goes through the two
// 5-millisecond single-shot timers; frames are freed with deleteLater, so a
// frame whose own button asked for the change finishes its event first.

#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QTabWidget;
class QTimer;
class TImageGen;

// The transparent frame from which the login frame, the module menu frames
// and the side sub-menu derive: only its child controls paint, the main
// window's background shows through.
class TFrameTransparent : public QFrame {
    Q_OBJECT
public:
    explicit TFrameTransparent(QWidget* pai = nullptr);
};

// The module list's width, as it is after the form set-up of the first show;
// the module frames and the side sub-menu place themselves with it.
extern int LarguraMenuErp;

// Creates a frame by its class name ("TFrameMenuEstoque", "TFrameSubMenu",
// "TFrameSenhaEntrada"), with the main window as owner and parent.  The
// subsystems that build the real frames register them here; a class without
// a registration gets a placeholder frame of that name.  A frame that has a
// MontaMenu slot gets it called after creation.
using FabricaFrame = std::function<QWidget*(QWidget* pai)>;
void RegistraFrame(const QString& classe, FabricaFrame fabrica);

// Actions of the main window's buttons that open other subsystems' forms
// ("TControleBens", "TProcedimentoOperacional", "EditarSetor", "TAutoria",
// "Filme" ...); an action nobody registered does nothing.
void RegistraAcaoMenu(const QString& nome, std::function<void()> acao);

// The module list's width for a screen width.
int LarguraListaModulos(int larguraTela);

// One item of the module list: caption, right key (empty: always shown) and
// icon index.
struct ItemModulo {
    QString legenda;
    QString direito;
    int icone;
};
const QList<ItemModulo>& ItensModulos();
// The captions the rights list gives, in list order.
QStringList ModulosVisiveis();

class tMenuPrincipal : public QWidget {
    Q_OBJECT
public:
    // The close handler of the moment.
    enum class Fechamento { FormClose, AbortarSaida, DesativarSistema, Nenhum };

    explicit tMenuPrincipal(QWidget* pai = nullptr);
    ~tMenuPrincipal() override;

    // Version check of the first show; by default the data module's.  Tests
    // replace it.
    std::function<bool()> VerificaVersao;

    Fechamento fechamento() const { return fechamento_; }
    void setFechamento(Fechamento f) { fechamento_ = f; }

    // The frame of the module on screen (nullptr when none), the login frame,
    // the side sub-menu frame.
    QWidget* frameModulo() const;
    QWidget* frameLogin() const { return frameLogin_; }
    QWidget* frameSubMenu() const { return frameSubMenu_; }

    QListWidget* MenuErp = nullptr;
    QLabel* ImagemFundo = nullptr;
    QLabel* ImagemZadudeze = nullptr;
    QWidget* PnRevendaLogo = nullptr;
    QTabWidget* Pg = nullptr;
    QWidget* PgBens = nullptr;
    QLabel* ImBens = nullptr;
    TImageGen* BtMenuPatrimonio = nullptr;
    QWidget* PnParlexOrganizer = nullptr;
    QMenu* PmParlex = nullptr;
    QWidget* PnInformacaoSoftware = nullptr;
    TImageGen *BtMenuNovidade = nullptr, *BtMenuBugs = nullptr, *BtCursoAudioVisual = nullptr, *BtMenuInfor = nullptr;
    QHash<QString, TImageGen*> BotoesParlex;  // by component name
    QTimer* TimerSubMenu = nullptr;
    QTimer* TimerSaidaSenha = nullptr;

public slots:
    void EntradaSenha();
    void MontaMenu(int = 0);
    void MontaSubMenu();
    void DesabilitaForm();
    void PosicionaZadudeze();
    void ResetaBotao(QWidget* controle);
    // The window commands: minimise, restore, maximise, close.
    void WMSysCommand(int comando);
    // The login frame's sign-in: the module list and the side sub-menu.
    void SessaoIniciada();
    // The first activation: places the login frame (once).
    void PrimeiraAtivacao();

protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormShow();
    void MenuErpChange(QListWidgetItem* item);
    void CriaFrameModulo(const QString& classe);
    void BotaoMove(QWidget* controle);
    void MostraPnParlex();
    void ColocaMascote();
    void ImAdicionalClick();
    QWidget* CriaFrame(const QString& classe);
    void LiberaFrame(QPointer<QWidget>& frame);

    Fechamento fechamento_ = Fechamento::FormClose;
    bool primeiraExibicao_ = true;
    bool primeiraAtivacao_ = true;
    QHash<QString, QPointer<QWidget>> framesModulo_;
    QPointer<QWidget> frameLogin_;
    QPointer<QWidget> frameSubMenu_;
    struct BotaoInfo {
        TImageGen* botao;
        QPixmap normal, hover;
    };
    QList<BotaoInfo> botoesInfo_;
};

// The main window of the run.
extern tMenuPrincipal* MenuPrincipal;

// Whether the program's parameters ask for the NFC-e screen at start: the
// fifteenth is "VENDA" or "CANCELA" (the others describe the movement).
bool NotaNaLinhaDeComando(const QStringList& parametros);
