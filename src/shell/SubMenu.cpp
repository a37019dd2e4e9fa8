/*
 * Describes the side strip's buttons as a table and holds the click code of those that must decide
 * something at run time. Rows with .F name a form class and the entry to call, while rows with .P
 * carry one of the local handlers. Nothing opens while the table is built; the handlers run on a
 * click. Several of them go through function hooks in Ambiente(), which may be empty and are
 * therefore tested before each call.
 */
#include "shell/SubMenu.h"

#include "platform/ui/Formularios.h"
#include "core/Mensagem.h"
#include "core/Globais.h"
#include "platform/ui/ImageGen.h"
#include "organizer/telas/OndrelUsuario.h"
#include "shell/PainelInformacoes.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace {

// Brings up the assistant when it is active, and otherwise tells the logged user that it is
// switched off.
void OndrelClick(TFrameMenu&, TImageGen*) {
    // An empty hook counts as inactive, because && stops before calling it, and the click then
    // ends in the message.
    const bool ativo = Ambiente().assistenteAtivo && Ambiente().assistenteAtivo();
    if (ativo) {
        // Minimized and back to normal: brings the assistant up.
        FormAbertoNome(QStringLiteral("OndrelUsuario"), 1, true);
        FormAbertoNome(QStringLiteral("OndrelUsuario"), 0, true);
        return;
    }
    Mensagem(UsuarioLogado + QStringLiteral(", o ondrel esta desativado verificar configuração local !!!"),
             QStringLiteral("Atenção  !!!"), QStringLiteral("OK"), 0, 255);
}

// Creates the form first, positions it, and only then calls its Show entry, so that it appears
// already in place.
void AgendaTelefoneClick(TFrameMenu&, TImageGen*) {
    QWidget* f = CriaFormulario(QStringLiteral("TAgenda"));
    if (QScreen* tela = QGuiApplication::primaryScreen()) {
        const QRect r = tela->geometry();
        // Centres by the form's present size: on a screen 1920 wide, a form 800 wide goes to x =
        // 560.
        f->move((r.width() - f->width()) / 2, (r.height() - f->height()) / 2);
    }
    ChamaEntrada(f, QStringLiteral("TAgenda"), PedidoEntrada{QStringLiteral("Show"), {}, true});
}

void AgendaVisitaClick(TFrameMenu&, TImageGen*) {
    // A true result ends the click here, so a new visit board is created only when none was found
    // under this name.
    if (FormAbertoNome(QStringLiteral("AgendaVisita"), 2, true)) return;
    CriaEChama(QStringLiteral("TAgendaVisita"), QStringLiteral("AgendaExecutar"), {NomeUsuario});
}

void ParlexClick(TFrameMenu&, TImageGen*) { AbreOrganizadorUsuario(); }

void HelpClick(TFrameMenu&, TImageGen*) {
    // Without a help hook the click does nothing.
    if (Ambiente().abreAjuda) Ambiente().abreAjuda(QStringLiteral("COMOUSAR"), QString());
}

void CalculadoraClick(TFrameMenu&, TImageGen*) {
    // The hook has precedence; the TCalculadora form is created only when no hook is set.
    if (Ambiente().abreCalculadora) Ambiente().abreCalculadora(QStringLiteral("M"));
    else CriaEChama(QStringLiteral("TCalculadora"), QStringLiteral("Show"), {}, true);
}

void SaidaClick(TFrameMenu&, TImageGen*) {
    // The main window takes the user back to the login screen after this
    // click has returned: the frame is freed on the way.
    if (Ambiente().trocaUsuario) Ambiente().trocaUsuario();
}

void InfoClick(TFrameMenu&, TImageGen*) {
    CriaEChama(QStringLiteral("TGeralInfoSistema"), QStringLiteral("MostrarInfo"));
}

} // namespace

// Returns a fresh table by value on each call, so a caller may change its copy freely. The order
// of the rows matters, because the lines after the table address some of them by index.
DefinicaoMenu DefinicaoSubMenu() {
    DefinicaoMenu d;
    d.classe = QStringLiteral("TFrameSubMenu");
    d.submenu = true;
    // Must stay equal to the name of the last row below, the one marked SemEspaco.
    d.fimLinha = {QStringLiteral("ImMenuInfo")};
    d.botoes = {
        B(1, "ImMenuTelefone", "Telefones da Zelvar", "\\submenutelefone", "", 18)
            .F("TFrmTelefonesZelvar", 0, "AtivarTelefone")
            .Modal(),
        B(1, "ImMenuPonto", "Ponto Eletrônico", "\\submenuponto", "", 17).F("TPontoEletronico", 0, "Show").Modal(),
        B(1, "ImMenuOndrel", "Ondrel", "\\submenuOndrel", "", 19).P(OndrelClick, "OndrelUsuario"),
        B(1, "ImMenuAgendaTelefone", "Agenda de telefone", "\\submenuAgendaTelefone", "agendaver", 22)
            .P(AgendaTelefoneClick, "TAgenda.Show"),
        B(1, "ImMenuAgendaVisita", "Agenda de visita", "\\submenuAgendaVisita", "", 23)
            .P(AgendaVisitaClick, "TAgendaVisita.AgendaExecutar"),
        B(1, "ImMenuMestre", "Curso áudio visual", "\\submenuMestre", "", 8)
            .F("TProfessor", 0, "Mostrar", {QString(), QStringLiteral("0"), QStringLiteral("avi"), QString(), QString()}),
        B(1, "ImMenuParlex", "Parlex", "\\submenuParlex", "", 9)
            .P(ParlexClick, "TParlexOrganizerGestaoAtividade.MostraTela"),
        B(1, "ImMenuDireitoAutoral", "Direitos Autorais", "\\submenuDireitoAutoral", "", 11).F("TAutoria", 0, "Lob"),
        B(1, "ImMenuHelp", "Como usar o sistema", "\\submenuhelp", "").P(HelpClick, "AbreAjuda.COMOUSAR"),
        B(1, "ImMenuInternet", "Browser e Email", "\\submenuInternet", "webacesso", 20).F("TWebZelvar", 0, "Show"),
        B(1, "ImMenuCalculadora", "Calculadora", "\\submenuCalculadora", "", 347)
            .P(CalculadoraClick, "AbreCalculadora.M"),
        B(1, "ImMenuSaida", "Trocar de Usuário", "\\submenuSaida", "", 21).P(SaidaClick, "TimerSubMenu"),
        B(1, "ImMenuInfo", "Informações do sistema", "\\submenuinfo", "", 15)
            .P(InfoClick, "TGeralInfoSistema.MostrarInfo")
            .SemEspaco(),
    };
    // The contact list and the authorship window are made anew on each click.
    d.botoes[0].padrao = Padrao::Tabela;
    d.botoes[0].classe = QStringLiteral("TFrmTelefonesZelvar");
    // Index 7 is the ImMenuDireitoAutoral row, counting from 0. A row inserted above it shifts the
    // count, and these settings would then land on another button.
    d.botoes[7].padrao = Padrao::Tabela;
    d.botoes[7].classe = QStringLiteral("TAutoria");
    // The time clock, row 1, gets the same pattern, with no class assigned here.
    d.botoes[1].padrao = Padrao::Tabela;
    return d;
}
