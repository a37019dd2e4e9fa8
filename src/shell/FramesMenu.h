#pragma once
// The module menu frames: the panels of picture buttons that the main window
// shows beside its module list, one per module, and the side sub-menu.
//
// A frame is data: a table of buttons (name, row, hint, picture, rights key,
// help context and what a click does), read by one frame class, TFrameMenu.
// A click follows one of the four patterns of the menus:
//   T  a new generic registration form with one of its openers (every click);
//   F  one form of its class: brought to the front when open, else created;
//   N  the same, the open form found by its component name;
//   C  a form whose caption holds a text is brought up, else pattern T;
// or a routine of its own (the sales screen, the stock recount ...).  The
// screens are reached through the form registry (RegistroFormularios.h).
//
// The frames are registered with the main window by RegistraFramesMenu().

#include "formularios/RegistroFormularios.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QLabel;
class QToolButton;
class TImageGen;
class TFrameMenu;

// ---- what the menus take from the rest of the program --------------------------------

// The services the frames call that belong to other subsystems.  Each has a
// sound default; the owning subsystem (or a test) replaces it.
struct AmbienteMenus {
    // The active business system ("Erp", "Frente de Caixa", "Producao" ...).
    std::function<QString()> sistemaAtivo;
    // Returns when the workstation has a number; otherwise shows the message
    // and ends the action silently.
    std::function<void()> exigeNumeroCaixa;
    // The module list's width.
    std::function<int()> larguraListaModulos;
    // Back to the login screen, after the current click has returned.
    std::function<void()> trocaUsuario;
    // Whether the assistant's user window exists in this run, and bringing it up.
    std::function<bool()> assistenteAtivo;
    // The help pop-up of a button (right mouse button).
    std::function<void(TImageGen* botao, const QString& nomeHelp)> menuAjuda;
    // The help contents.
    std::function<void(const QString& topico, const QString& arquivo)> abreAjuda;
    // The calculator ("M": modal).
    std::function<void(const QString& modo)> abreCalculadora;
    // The main window, brought to the front maximized after the configuration.
    std::function<QWidget*()> janelaPrincipal;
};
AmbienteMenus& Ambiente();

// The workstation check of the cash-register screens, through the environment.
void ExigeNumeroCaixaMenu();
// The default of that check: a workstation without a number is refused.
void ExigeNumeroCaixaPadrao();

// The sub-folder of "btn/" with the active system's button pictures: its name
// in lower case without blanks ("erp", "frentedecaixa").
QString PastaBotoesMenu();

// ---- the button table ------------------------------------------------------------------

enum class Padrao { Nenhum, Tabela, Instancia, Nome, Legenda, Proprio };

struct BotaoMenu {
    QString nome;
    int linha = 1;
    QString dica;
    QString figura;   // "\estoque"; empty: the form's own picture
    QString legenda;  // the short caption under the tile's picture (module menus)
    QString direito;  // empty: open to every user; "false": never
    int contexto = 0;

    Padrao padrao = Padrao::Nenhum;
    QString classe;      // form class (T: "TTabelasAdmin")
    QString entrada;     // entry routine; "Show" shows the form
    QStringList argumentos;
    bool modal = false;
    int estado = 0;      // 0 normal, 2 maximized
    QString guarda;      // N: component name; C: caption text
    bool entradaSempre = false;  // F/N: the entry also runs on an open form

    bool buscaFigura = true;  // fetch missing pictures (else: hidden without them)
    bool espaco = true;       // a 5-pixel spacer after it
    bool escondido = false;   // hidden until a step shows it
    bool figuraMenu = false;  // a menu picture, only for the systems that have it
    bool ajuda = true;        // binds the help pop-up
    std::function<void(TFrameMenu& frame, TImageGen* botao)> acao;  // Proprio

    // Builders, so that a table reads as the menus' own list.
    BotaoMenu& T(const QString& opener, const QStringList& args = {});
    BotaoMenu& F(const QString& cls, int est, const QString& ent, const QStringList& args = {});
    BotaoMenu& N(const QString& componente, int est, const QString& cls, const QString& ent,
                 const QStringList& args = {});
    BotaoMenu& C(const QString& legenda, int est, const QString& opener, const QStringList& args = {});
    BotaoMenu& P(std::function<void(TFrameMenu&, TImageGen*)> f, const QString& alvoDescrito = {});
    BotaoMenu& L(const QString& texto) { legenda = texto; return *this; }
    BotaoMenu& Modal() { modal = true; return *this; }
    BotaoMenu& Sempre() { entradaSempre = true; return *this; }
    BotaoMenu& SemBusca() { buscaFigura = false; return *this; }
    BotaoMenu& SemEspaco() { espaco = false; return *this; }
    BotaoMenu& Escondido() { escondido = true; return *this; }
    BotaoMenu& Menu() { figuraMenu = true; return *this; }
    BotaoMenu& SemAjuda() { ajuda = false; return *this; }

    // "TTabelasAdmin.EditarGrupo", "TEstoqueSaida.Show" ...: what the button opens.
    QString alvo() const;
};
BotaoMenu B(int linha, const QString& nome, const QString& dica, const QString& figura, const QString& direito,
            int contexto = 0);

struct DefinicaoMenu {
    QString classe;          // "TFrameMenuEstoque"
    QList<BotaoMenu> botoes;
    QStringList fimLinha;    // per row: the button that ends it (empty: form width)
    bool carregaFiguras = true;
    int margemLinha = 10;     // added to the end button's right edge
    int alturaExtra = 40;     // added to the rows' heights
    int linhaLargura = 0;     // the row (0-based) that gives the frame its width
    int linhas = 0;           // rows at least (buttons of other kinds on the last)
    bool submenu = false;     // the side sub-menu's small buttons and place
    // Runs after the pictures and before the rights (the stock menu's menu pictures).
    std::function<void(TFrameMenu&)> aposFiguras;
    // Runs at the end of MontaMenu (the utilities' own buttons).
    std::function<void(TFrameMenu&)> aposMontar;
};

// The tables of the module frames (Estoque, Financeiro, Tabelas Gerais,
// Cobrança, Tele Marketing, Ventro and the two SPED menus).
QList<DefinicaoMenu> DefinicoesMenusModulos();
// The definitions of every frame, by class name.
const QList<DefinicaoMenu>& DefinicoesMenus();
const DefinicaoMenu* DefinicaoMenuDe(const QString& classe);

// ---- the frame ---------------------------------------------------------------------------

// Button sizes: the large reference picture of the module menus and the
// small one of the side sub-menu.
inline constexpr int AlturaBotaoGrande = 64;
inline constexpr int AlturaBotaoPequeno = 32;

class TFrameMenu : public QFrame {
    Q_OBJECT
public:
    TFrameMenu(const DefinicaoMenu& definicao, QWidget* pai = nullptr);

    const DefinicaoMenu& definicao() const { return definicao_; }
    TImageGen* botao(const QString& nome) const;
    QList<TImageGen*> botoes() const;
    QWidget* linha(int indice) const;  // Pn1, Pn2, Pn3 (0-based)
    const BotaoMenu* dadosBotao(const TImageGen* botao) const;

    // The utilities menu's five user-defined buttons and their commands.
    QList<QToolButton*> botoesUsuario;
    QStringList comandos;

public slots:
    void MontaMenu();
    // What a click does; every click of a button comes here.
    void Clique(TImageGen* botao);

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    void posiciona();

    DefinicaoMenu definicao_;
    QList<QWidget*> linhas_;
    QList<TImageGen*> botoes_;
    QList<QLabel*> espacos_;
};

// ---- the click patterns (also used by the routines of the tables) ---------------------------

// Opens what a T, F, N or C button names.
void AbrePadrao(const BotaoMenu& dados);
// Creates a form of the class and calls one entry on it (pattern T's step);
// answers the form, or null once the entry has freed it (a form closed as
// the modal window goes as the entry returns).
QWidget* CriaEChama(const QString& classe, const QString& entrada, const QStringList& argumentos = {},
                    bool modal = false, int estado = 0);

// The text of the refusal of a program that this platform does not have.
QString TextoProgramaAusente(const QString& programa, const QString& descricao);

// Registers every frame class through the main window's frame registry
// (RegistraFrame): the module frames and the side sub-menu.
using RegistradorFrame = std::function<void(const QString& classe, std::function<QWidget*(QWidget*)> fabrica)>;
void RegistraFramesMenu(const RegistradorFrame& registra);
// Creates the frame of a class (nullptr for an unknown class).
TFrameMenu* CriaFrameMenu(const QString& classe, QWidget* pai);
