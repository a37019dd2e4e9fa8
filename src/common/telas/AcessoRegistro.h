#pragma once
// From what the user looks at to the editor of the thing it names:
//  - AbreTabelaCadastro: the register of an auxiliary table (cities, groups,
//    payment forms ...), after the rights key of viewing it;
//  - AbreRegistro: one record of a kind (a finance entry, a movement, a
//    project ...) in the editor of that kind.
// Both only route: every editor is opened through the form registry, so
// the owners of the screens plug them in by registering their classes and
// entry routines.
//
// What the editors are asked (class, entry, arguments):
//  - a registration table: TTabelasAdmin, its opener ("EditarCidade"), the
//    display mode ("M", the caller's for extra1..3, none for seven openers);
//  - TCadastroCliente.EditarCliente (name, "", "", "", ""),
//    TClientePotencial.EditarCliente ("modal", ""), TTabelaDentista.
//    EditarDentista, TPerfilZelvar, TEtapaZelvar and TProcedimentoOperacional
//    shown;
//  - TCprContas.CbTipoContaChange with the type item first (as the finance
//    menu passes it) and then "Campo=valor" settings, which are also put on
//    the form's controls of those names: "RegistroFilter=<recno>",
//    "RegistroFilter.ReadOnly=S", "CbTipoConta.Enabled=N",
//    "CbTipoConta=<item>" for one entry; "EdPrincipal=<centre>", "RegistroFilter.ReadOnly=S",
//    "CbEmpresa=<company>;...", "CbEmpresa.Checked=<company>;...", the two
//    dates ("InicioPrevisto=dd/mm/yyyy" ...), "CbTipoConta.Items=<a>;<b>" and
//    "CbTipoConta=<item>" for a result centre;
//  - TEstoqueSaida.Show with "CkDecrescente.Hint=<number>" and
//    "RecnoFiltro=<recno>".

#include <QString>
#include <QStringList>

class QWidget;

// The tables AbreTabelaCadastro knows (searched as text: a part of a name
// passes).
extern const QString TabelasCadastro;

// The opener of a registration table and the arguments it takes; empty
// class: no editor.
struct EditorTabela {
    QString classe;
    QString entrada;
    QStringList argumentos;
};
EditorTabela EditorTabelaCadastro(const QString& tabela, const QString& modo);

void AbreTabelaCadastro(const QString& tabela, const QString& modo, const QString& direito, QWidget* controle,
                        const QString& registro = QString());
// The calling form, when given, is minimised while the record's window is
// up and comes back maximised once it has left the screen.
void AbreRegistro(const QString& tipo, const QString& registro, QWidget* form = nullptr,
                  const QString& periodo = QString(), const QString& inicio = QString(),
                  const QString& fim = QString());
// The organizer at the activity linked to a document reference (the whole
// reference first, then its key alone), or a new activity for it: class
// TParlexOrganizerGestaoAtividade, entry MostraTela ("FtRecno=<recno>",
// "PgParlexLista=PgAtendimento", and "TreeAtividade=FullExpand" when found by
// the key) or IncluirClick ("FtRecno=0", "IncluirDocumento=<reference>",
// "IncluirCliente=<client>").  Always true.
bool AbreAtividadeParlex(const QString& referencia, const QString& cliente);
// Fills the F3 window's edit button with AbreTabelaCadastro.
void InstalaAcessoRegistro();
