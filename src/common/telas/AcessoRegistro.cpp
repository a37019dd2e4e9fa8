/*
 * Routes a table name or a record kind to the window that edits it. A table name is turned into a
 * class, an entry routine and arguments; a record kind is resolved by a chain of tests, with a
 * database lookup first for finance entries, movements and activities. Both paths end in one
 * helper that packs the request and hands it to the form's entry routine. Settings travel as
 * "Campo=valor" texts, and for the finance form they are also written onto its controls before the
 * entry routine runs, so their order in the list matters. Forms already open are either brought
 * forward or closed before a new one is created.
 */
#include "common/telas/AcessoRegistro.h"
#include "common/telas/RotinasTela.h"

#include "common/telas/AjudaSql.h"
#include "common/telas/QxAcessoMod.h"
#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Consulta.h"
#include "platform/ui/EntregaJanela.h"
#include "platform/ui/Formularios.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QWidget>

// Tested with a plain text search, so "cli" passes as well as "cliente". Passing only lets the
// rights check run: a fragment without an opener of its own still gets an empty class from
// EditorTabelaCadastro and opens nothing.
const QString TabelasCadastro = QStringLiteral(
    "master,descconvenio,vendedor,tabocor,formapag,perfilgrupo,profissao,cliente,clipot,funcao,emailpergunta,"
    "subgrupobens,grupobens,petespecie,natureza,dentista,ibptax,pethabitacao,modulos,petpelagem,petraca,cidade,pais,"
    "planosaude,justipo,jusstatus,estado,bairro,cep,indicacao,logradouro,origemindicacao,tiposer,ipi,destino,"
    "vendedorgruposalario,petvacina,petexame,petsituacao,espdente,motivo,atividad,civil,tipocli,naturezaoperacao,"
    "conta,ccustos,centroresultados,tribpiscofins,generoitem,pisservico,piscredito,pisretencao,motivocancela,"
    "estoquepreco,extra1,extra2,extra3,grupo,treinamento,subgrupo,tributo,unidade,situacao,setor,certificacaomodulo,"
    "departamento,banco,gradedesc1,pisanp,gradedesc2,petlaboratorio,sindicatoorgao,orgaoexpedidor,"
    "documentoidentificacao,tabcest,projetoetapascript,projetotaborigem,perfilbase,perfilbanconome,"
    "sindicatotipocontribuicao,projetotabtipo,webhospedagem");

namespace {

const QString Admin = QStringLiteral("TTabelasAdmin");

// The openers of the generic registration form, spelt as the form has them.
const QStringList& Abridores() {
    // The spelling is kept because the text is sent on as the entry routine's name; Abridor
    // ignores case when it compares. A new table whose opener is "Editar" plus its name needs only
    // an entry here and one in TabelasCadastro.
    static const QStringList lista = QStringLiteral(
        "EditarAtividad,EditarBairro,EditarBanco,EditarCep,EditarCidade,EditarCivil,EditarConta,EditarDepartamento,"
        "EditarDescConvenio,EditarDestino,EditarEmailPergunta,EditarEspDente,EditarEstado,EditarEstoquePreco,"
        "EditarExtra1,EditarExtra2,EditarExtra3,EditarFormaPag,EditarFuncao,EditarGeneroItem,EditarGradeDesc1,"
        "EditarGradeDesc2,EditarGrupo,EditarGrupoBens,EditarIpi,EditarJusStatus,EditarJusTipo,EditarLogradouro,"
        "EditarMaster,EditarModulos,EditarMotivoCancela,EditarOrgaoExpedidor,EditarPais,EditarPerfilBancoNome,"
        "EditarPerfilGrupo,EditarPetEspecie,EditarPetExame,EditarPetHabitacao,EditarPetLaboratorio,EditarPetPelagem,"
        "EditarPetRaca,EditarPetSituacao,EditarPetVacina,EditarPisAnp,EditarPisCredito,EditarPisRetencao,"
        "EditarPisServico,EditarProfissao,EditarProjetoEtapaScript,EditarProjetoTabOrigem,EditarProjetoTabTipo,"
        "EditarSetor,EditarSindicatoOrgao,EditarVendedorGrupoSalario,EditarSindicatoTipoContribuicao,EditarSituacao,EditarSubGrupo,"
        "EditarSubGrupoBens,EditarTabCEST,EditarTabOcor,EditarTipoCli,EditarTipoSer,EditarTreinamento,"
        "EditarTribPisCofins,EditarTributo,EditarUnidade,EditarWebHospedagem,Editaribptax")
                                         .split(u',');
    return lista;
}

// Finds the opener of a table given in lower case, or an empty text when there is none. The
// exceptions are the tables whose name cannot be had from the opener's own: "ccustos" is edited by
// EditarCcustoS, and both natureza and naturezaoperacao by EditarNatureza.
QString Abridor(const QString& tabela) {
    static const QHash<QString, QString> excecoes{
        {QStringLiteral("planosaude"), QStringLiteral("EditarDentalConvenio")},
        {QStringLiteral("motivo"), QStringLiteral("EditarDentalMotivo")},
        {QStringLiteral("indicacao"), QStringLiteral("EditarIndica")},
        {QStringLiteral("origemindicacao"), QStringLiteral("EditarCiente")},
        {QStringLiteral("natureza"), QStringLiteral("EditarNatureza")},
        {QStringLiteral("naturezaoperacao"), QStringLiteral("EditarNatureza")},
        {QStringLiteral("centroresultados"), QStringLiteral("EditarCcustoP")},
        {QStringLiteral("ccustos"), QStringLiteral("EditarCcustoS")},
        {QStringLiteral("documentoidentificacao"), QStringLiteral("Editardocumento")},
    };
    if (excecoes.contains(tabela)) return excecoes.value(tabela);
    // mid(6) drops the "Editar" in front: "EditarTabCEST" leaves "TabCEST", which in lower case
    // equals "tabcest". The whole rest must match, so "grupo" does not pick EditarGrupoBens.
    for (const QString& nome : Abridores())
        if (nome.mid(6).toLower() == tabela) return nome;
    return QString();
}

// An open top-level form by its component name.
QWidget* FormPorNome(const QString& nome) {
    // Hidden windows are passed over, so a form that was closed but not yet freed is not taken for
    // an open one. A minimised window still counts as visible.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == nome && w->isVisible()) return w;
    return nullptr;
}

// Closes the form and lets it be freed now, in the event loop, instead of
// pausing the screen: true when it is gone (or hidden for good).
bool FechaFormulario(QWidget* form) {
    // No form counts as closed, which lets callers pass the result of FormPorNome straight in.
    if (!form) return true;
    // The guard turns null when the form is deleted, so the last line can ask about it without
    // touching freed memory.
    QPointer<QWidget> guarda(form);
    // close() gives false when the form's close event is refused, and the form then stays as it
    // is.
    if (!form->close()) return false;
    // Runs the pending deletions now rather than when control returns to the event loop. The null
    // receiver means those of other objects too, so a caller must not keep a bare pointer to a
    // widget already due for deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return !guarda || !guarda->isVisible();
}

// Packs the call for ChamaEntrada. The arguments are positional for the entry routine, even where
// some of them read "Campo=valor".
void Pede(QWidget* form, const QString& classe, const QString& entrada, const QStringList& argumentos, bool modal,
          int estado = 0) {
    PedidoEntrada pedido;
    pedido.entrada = entrada;
    pedido.argumentos = argumentos;
    pedido.modal = modal;
    pedido.estado = estado;
    ChamaEntrada(form, classe, pedido);
}

// Puts the settings "Campo=valor" on the controls of that name the form has
// (the entry routine gets them as arguments too).
void AplicaAjustes(QWidget* form, const QStringList& ajustes) {
    for (const QString& ajuste : ajustes) {
        const int igual = ajuste.indexOf(u'=');
        // A text without "=" is a positional argument, such as the type item that comes first for
        // the finance form, and is meant for the entry routine alone. Only the first "=" splits,
        // so a value may contain others.
        if (igual < 0) continue;
        const QString campo = ajuste.left(igual);
        const QString valor = ajuste.mid(igual + 1);
        // "CbTipoConta.Enabled" gives the control CbTipoConta and the property Enabled; a plain
        // "CbTipoConta" gives an empty property, which means the control's value.
        const QString nome = campo.section(u'.', 0, 0);
        const QString propriedade = campo.section(u'.', 1);
        // The control's type decides what a property means: line edit, combo box and check list
        // are tried in that order. A name that is none of these, or a property its type does not
        // know, is skipped without a message.
        if (auto* edit = form->findChild<QLineEdit*>(nome)) {
            if (propriedade.isEmpty()) {
                edit->setText(valor);
            } else if (propriedade == u"ReadOnly") {
                edit->setReadOnly(valor == u"S");
                QPalette cores = edit->palette();
                cores.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
                edit->setPalette(cores);
            }
        } else if (auto* lista = form->findChild<QComboBox*>(nome)) {
            if (propriedade.isEmpty()) {
                // findText gives -1 for a text not in the list, which leaves the combo box with
                // nothing selected. The items must therefore be set before the value.
                lista->setCurrentIndex(lista->findText(valor));
            } else if (propriedade == u"Enabled") {
                // Here anything but "N" enables, whereas ReadOnly above is switched on by "S"
                // alone.
                lista->setEnabled(valor != u"N");
            } else if (propriedade == u"Items") {
                lista->clear();
                // Splitting an empty text gives one empty item, not none; the test keeps a blank
                // line out of the box.
                if (!valor.isEmpty()) lista->addItems(valor.split(u';'));
            }
        } else if (auto* marcas = form->findChild<QListWidget*>(nome)) {
            const QStringList itens = valor.isEmpty() ? QStringList() : valor.split(u';');
            if (propriedade.isEmpty()) {
                // A plain value replaces the list, ticks included, so "CbEmpresa=" has to come
                // before "CbEmpresa.Checked=".
                marcas->clear();
                for (const QString& item : itens) {
                    ItemMarcavel(marcas, item);
                }
            } else if (propriedade == u"Checked") {
                // Only adds ticks: items not named keep the state they had. The match is on the
                // full text, case included.
                for (int i = 0; i < marcas->count(); ++i)
                    if (itens.contains(marcas->item(i)->text())) marcas->item(i)->setCheckState(Qt::Checked);
            }
        }
    }
}

// Holds the wait cursor for the length of a scope, so that each return gives it back. Qt stacks
// override cursors, so nested holders undo only their own.
class CursorEspera {
public:
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
};

// The text follows the user's name directly, which is why callers begin it with a comma.
void AvisoRegistro(const QString& texto) {
    Mensagem(UsuarioLogado + texto, QStringLiteral("Atenção  !!!"), QStringLiteral("OK"), 0, 255);
}

}  // namespace

// Decides class, entry and arguments without opening anything. The special classes come first,
// then the tables without an editor, then the openers of the generic form. "Cidade" gives
// TTabelasAdmin, EditarCidade and "M" whatever the mode; "extra1" with mode "X" gives EditarExtra1
// and "X".
EditorTabela EditorTabelaCadastro(const QString& tabela, const QString& modo) {
    const QString t = tabela.toLower();
    // The argument list stays empty because the record is not known here; AbreTabelaCadastro puts
    // it together for the customer registers.
    if (t == u"cliente") return {QStringLiteral("TCadastroCliente"), QStringLiteral("EditarCliente"), {}};
    if (t == u"clipot") return {QStringLiteral("TClientePotencial"), QStringLiteral("EditarCliente"), {}};
    if (t == u"dentista") return {QStringLiteral("TTabelaDentista"), QStringLiteral("EditarDentista"), {}};
    if (t == u"perfilbase") return {QStringLiteral("TPerfilZelvar"), QStringLiteral("Show"), {}};
    // Both names are in TabelasCadastro, so the rights check still runs for them, but the empty
    // class means no window opens.
    if (t == u"vendedor" || t == u"certificacaomodulo") return {};
    const QString abridor = Abridor(t);
    if (abridor.isEmpty()) return {};
    static const QStringList semModo = QStringLiteral(
        "justipo,jusstatus,vendedorgruposalario,gradedesc1,gradedesc2,orgaoexpedidor,documentoidentificacao").split(u',');
    // With no arguments AbreTabelaCadastro finds no "M" in front, so these tables open
    // non-modally.
    if (semModo.contains(t)) return {Admin, abridor, {}};
    if (t == u"extra1" || t == u"extra2" || t == u"extra3") return {Admin, abridor, {modo}};
    return {Admin, abridor, {QStringLiteral("M")}};
}

// An unknown table causes neither a rights check nor a message, only the focus change at the end.
// An empty `direito` skips the check. Of all the editors only the customer register receives
// `registro`.
void AbreTabelaCadastro(const QString& tabela, const QString& modo, const QString& direito, QWidget* controle,
                        const QString& registro) {
    const QString t = tabela.toLower();
    if (TabelasCadastro.contains(t)) {
        if (!direito.isEmpty() && !TemDireito(direito)) {
            // With a control the message moves the focus there and ends the
            // caller's action.
            Mensagem(UsuarioLogado + QStringLiteral(", você não tem direito a ver essa ") +
                         QStringLiteral("tabela, fale com seu SUPERVISOR !!!"),
                     QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255, 0, 0, controle);
            // Needed for calls without a control, such as those of the F3 window's button, which
            // pass none.
            return;
        }
        // Set only after the rights check, so the refusal message is not shown under the wait
        // cursor.
        CursorEspera cursor;
        const EditorTabela editor = EditorTabelaCadastro(t, modo);
        if (t == u"perfilbase") {
            FechaFormulario(FormPorNome(QStringLiteral("PerfilZelvar")));
            Pede(CriaFormulario(editor.classe), editor.classe, editor.entrada, {}, true);
        } else if (t == u"dentista") {
            // An open dentist table is brought forward as it stands, unlike the registers below,
            // which are closed and created anew.
            QWidget* aberto = InstanciaFormulario(editor.classe);
            if (aberto && aberto->isVisible())
                FormAberto(aberto, 0, true);
            else
                Pede(CriaFormulario(editor.classe), editor.classe, editor.entrada, {}, false);
        } else if (t == u"cliente" || t == u"clipot") {
            // An open register is closed first, so that the one asked for
            // shows the record from the start.
            const QString nome = NomeComponenteFormulario(editor.classe);
            FechaFormulario(FormPorNome(nome));
            QWidget* form = CriaFormulario(editor.classe);
            if (t == u"cliente") {
                Pede(form, editor.classe, editor.entrada, {registro, QString(), QString(), QString(), QString()}, false);
            } else {
                // The form may be closed and freed while the modal request runs; the window state
                // is touched only if it still exists.
                QPointer<QWidget> guarda(form);
                Pede(form, editor.classe, editor.entrada, {QStringLiteral("modal"), QString()}, true, 1);
                if (guarda) guarda->setWindowState(Qt::WindowMaximized);
            }
        } else if (!editor.classe.isEmpty()) {
            // "M" both tells the opener its display mode and makes the window modal here. value(0)
            // gives an empty text for an empty list, so openers without arguments are no special
            // case.
            const bool modal = editor.argumentos.value(0) == u"M";
            Pede(CriaFormulario(editor.classe), editor.classe, editor.entrada, editor.argumentos, modal);
        }
    }
    // Reached for unknown tables and tables without an editor as well; only the refused right
    // leaves earlier.
    if (controle) FocaCampo(controle, QStringLiteral("N"));
}

namespace {

// Serves AbreRegistro both as the test of the kind and as the source of the entry routine. The
// lookup is case-sensitive, so the kind must arrive in lower case.
const QHash<QString, QString>& TabelasSindicato() {
    static const QHash<QString, QString> t{
        {QStringLiteral("sindicatocomunicacao"), QStringLiteral("EditarSindicatoComunicacao")},
        {QStringLiteral("sindicatolicitacao"), QStringLiteral("EditarSindicatoLicitacao")},
        {QStringLiteral("sindicatoprocesso"), QStringLiteral("EditarSindicatoProcesso")},
        {QStringLiteral("sindicatojuridico"), QStringLiteral("EditarSindicatoJuridico")},
        {QStringLiteral("sindicatodespesa"), QStringLiteral("EditarSindicatoDespesa")},
        {QStringLiteral("sindicatodocumento"), QStringLiteral("EditarSindicatoDocumento")},
    };
    return t;
}

// Turns the stored type into the item text the finance form shows; blanks around the code are
// dropped. A code not listed, such as "7", gives an empty text, and the caller then leaves the
// combo box's choice alone.
QString ItemTipoConta(const QString& tipo) {
    static const QHash<QString, QString> itens{
        {QStringLiteral("1"), QStringLiteral("Pagar")},        {QStringLiteral("2"), QStringLiteral("Receber")},
        {QStringLiteral("3"), QStringLiteral("Pagas")},        {QStringLiteral("4"), QStringLiteral("Recebido")},
        {QStringLiteral("5"), QStringLiteral("Comiss Pagar")}, {QStringLiteral("6"), QStringLiteral("Comiss Paga")},
        {QStringLiteral("8"), QStringLiteral("Perdido")},
    };
    return itens.value(tipo.trimmed());
}

const QString Contas = QStringLiteral("TCprContas");

// The entries form, a fresh one unless an open one refuses to close.
QWidget* FormContas() {
    QWidget* aberto = FormPorNome(NomeComponenteFormulario(Contas));
    // After a successful close the form may already be freed, so `aberto` is used again only in
    // the branch where closing was refused.
    if (aberto && !FechaFormulario(aberto)) {
        aberto->setWindowState(Qt::WindowMaximized);
        aberto->raise();
        return aberto;
    }
    return CriaFormulario(Contas);
}

// Looks for the entry in recpag first and opens the finance form on it. Only when it is not there
// is hstconta asked, merely to choose between the "in the history" message and the "not found"
// one.
void AbreLancamento(const QString& registro) {
    Consulta q(&FormProceda->ZelvarRede);
    if (AbreTabela(q, FormProceda->ZelvarRede, QStringLiteral("recpag"), QStringLiteral("tipo"),
                   QStringList{QStringLiteral("recno")}, QStringList{registro})) {
        const QString tipo = q.campoSeExiste(u"tipo").comoTexto();
        q.fecha();
        // The item first, as the finance menu hands it.
        const QString item = ItemTipoConta(tipo);
        // For record 120 of type "2" the list is "Receber", "RegistroFilter=120",
        // "RegistroFilter.ReadOnly=S", "CbTipoConta.Enabled=N" and "CbTipoConta=Receber".
        QStringList args{item, QStringLiteral("RegistroFilter=") + registro,
                         QStringLiteral("RegistroFilter.ReadOnly=S"), QStringLiteral("CbTipoConta.Enabled=N")};
        if (!item.isEmpty()) args << QStringLiteral("CbTipoConta=") + item;
        QWidget* contas = FormContas();
        // The controls are filled before the entry routine is called, so it finds the filter and
        // the type already in place.
        AplicaAjustes(contas, args);
        Pede(contas, Contas, QStringLiteral("CbTipoContaChange"), args, false, 2);
        return;
    }
    Consulta h(&FormProceda->ZelvarRede);
    if (AbreTabela(h, FormProceda->ZelvarRede, QStringLiteral("hstconta"), QStringLiteral("tipo"),
                   QStringList{QStringLiteral("recno")}, QStringList{registro}))
        AvisoRegistro(QStringLiteral(", este registro está no ") +
                      QStringLiteral("Arquivo de Histórico e não pode ser Alterado !!!"));
    else
        AvisoRegistro(QStringLiteral(", Registro não encontrado !!!"));
}

// Opens the finance form on a result centre: the companies come from the temporary table, the
// ticks from the current filter, and the date fields and types from `periodo`.
void AbreCentroResultado(const QString& centro, const QString& periodo, const QString& inicio, const QString& fim) {
    QStringList empresas;
    {
        Consulta e(&FormProceda->Tmp);
        // When the read fails the list stays empty, and the form's company list is emptied with
        // it.
        if (AbreSql(e, FormProceda->Tmp, QStringLiteral("select descricao from ") + TabelaTempEmpresaV, false))
            for (e.primeiro(); !e.eof(); e.proximo()) empresas << e.campo(0).comoTexto();
    }
    QStringList marcadas;
    // Without Variaveis no company is ticked. The names are joined with ";" below and split on it
    // again by AplicaAjustes.
    if (Variaveis)
        for (const QString& empresa : empresas)
            if (Variaveis->CkFiltro.contains(empresa)) marcadas << empresa;
    // The empty first place is kept for the type item, filled in further down once the period is
    // known.
    QStringList args{QString(), QStringLiteral("EdPrincipal=") + centro, QStringLiteral("RegistroFilter.ReadOnly=S"),
                     QStringLiteral("CbEmpresa=") + empresas.join(u';'),
                     QStringLiteral("CbEmpresa.Checked=") + marcadas.join(u';')};
    // `previsto` chooses between the planned and the realised date fields, `itens` is the ";" list
    // offered in the combo box, and `item` is the one selected, which must be among them.
    struct Periodo {
        const char* codigo;
        bool previsto;
        const char* itens;
        const char* item;
    };
    // The digits of a code are the types of ItemTipoConta: "36" is 3 (Pagas) and 6 (Comiss Paga).
    // The code is compared as a whole, though, so "63" would match nothing.
    static const Periodo periodos[] = {
        {"15", true, "Pagar;Comiss Pagar", "Pagar"},
        {"36", false, "Pagas;Comiss Paga", "Pagas"},
        {"1356", false, "Pagar;Pagas;Comiss Paga;Comiss Pagar", "Pagas"},
        {"24", true, "Receber;Recebido", "Receber"},
        {"2", true, "Receber", "Receber"},
        {"4", false, "Recebido", "Recebido"},
    };
    const Periodo* escolhido = nullptr;
    // The codes are all different, so at most one row matches and the loop needs no early end.
    for (const Periodo& p : periodos)
        if (periodo == QLatin1String(p.codigo)) escolhido = &p;
    if (escolhido) {
        args << (escolhido->previsto ? QStringLiteral("InicioPrevisto=") : QStringLiteral("InicioRealizado=")) + inicio
             << (escolhido->previsto ? QStringLiteral("FimPrevisto=") : QStringLiteral("FimRealizado=")) + fim;
    }
    // Must stand before "CbTipoConta=", since filling the items clears the selection. An unknown
    // period sends an empty list: the combo box is emptied, no dates are set and the type item
    // stays empty.
    args << QStringLiteral("CbTipoConta.Items=") + (escolhido ? QString::fromLatin1(escolhido->itens) : QString());
    if (escolhido) {
        args[0] = QString::fromLatin1(escolhido->item);
        args << QStringLiteral("CbTipoConta=") + QLatin1String(escolhido->item);
    }
    QWidget* contas = FormContas();
    AplicaAjustes(contas, args);
    Pede(contas, Contas, QStringLiteral("CbTipoContaChange"), args, false, 2);
}

// "Movimento" is looked up in venda; the other two kinds AbreRegistro lets through share the table
// os. The record is read first because the sales screen is given its number as well as its recno.
void AbreMovimento(const QString& tipo, const QString& registro) {
    const QString tabela = tipo == u"Movimento" ? QStringLiteral("venda") : QStringLiteral("os");
    Consulta q(&FormProceda->ZelvarRede);
    if (!AbreTabela(q, FormProceda->ZelvarRede, tabela, QStringLiteral("tipo,numero"),
                    QStringList{QStringLiteral("recno")}, QStringList{registro})) {
        AvisoRegistro(QStringLiteral(", Registro não encontrado !!!"));
        return;
    }
    const QString numero = q.campoSeExiste(u"numero").comoTexto();
    q.fecha();
    const QString classe = QStringLiteral("TEstoqueSaida");
    // These settings go to the entry routine only; AplicaAjustes is not called for this form.
    const QStringList args{QStringLiteral("CkDecrescente.Hint=") + numero, QStringLiteral("RecnoFiltro=") + registro};
    // An open sales screen cannot be shown modally again: it is brought
    // forward on the record.
    if (QWidget* aberto = FormPorNome(NomeComponenteFormulario(classe))) {
        Pede(aberto, classe, QStringLiteral("Show"), args, false, 2);
        return;
    }
    Pede(CriaFormulario(classe), classe, QStringLiteral("Show"), args, true, 2);
}

}  // namespace

// Kinds are compared exactly, accents and case included, and one that matches nothing opens no
// window and gives no message. The period and the two dates matter only for a result centre.
void AbreRegistro(const QString& tipo, const QString& registro, QWidget* form, const QString& periodo,
                  const QString& inicio, const QString& fim) {
    CursorEspera cursor;
    // The calling form is out of the way while the record's window is up,
    // and maximised again once that one has left the screen (at once when
    // nothing opened, or the window was modal).
    EntregaJanela entrega(form, Qt::WindowMaximized);
    if (tipo == u"Projeto") {
        QWidget* aberto = InstanciaFormulario(QStringLiteral("TEtapaZelvar"));
        if (aberto && aberto->isVisible())
            FormAberto(aberto, 0, true);
        else
            Pede(CriaFormulario(QStringLiteral("TEtapaZelvar")), QStringLiteral("TEtapaZelvar"), QStringLiteral("Show"),
                 {}, true);
    } else if (tipo == u"Procedimento") {
        const QString classe = QStringLiteral("TProcedimentoOperacional");
        QWidget* aberto = InstanciaFormulario(classe);
        if (aberto && aberto->isVisible())
            FormAberto(aberto, 0, true);
        else
            Pede(CriaFormulario(classe), classe, QStringLiteral("Show"), {}, false);
    } else if (TabelasSindicato().contains(tipo)) {
        Pede(CriaFormulario(Admin), Admin, TabelasSindicato().value(tipo), {QStringLiteral("M"), registro}, true);
    } else if (tipo == u"Financeiro" && FormProceda) {
        // The same argument carries two things: a text that reads as a non-zero number is the
        // recno of an entry, and anything else, "0" included, is taken as a result centre.
        if (TextoParaInteiro(registro) != 0)
            AbreLancamento(registro);
        else
            AbreCentroResultado(registro, periodo, inicio, fim);
    } else if (tipo == u"Cobrança") {
        // One desk: an open one moves to the receivable.
        const QString classe = QStringLiteral("TCobranca");
        QWidget* aberto = InstanciaFormulario(classe);
        Pede(aberto && aberto->isVisible() ? aberto : CriaFormulario(classe), classe, QStringLiteral("EditarCobranca"),
             {registro}, false);
    } else if ((tipo == u"Movimento" || tipo == u"Orçamento" || tipo == u"Ordem de Serviço") && FormProceda) {
        // FormProceda is tested first because the lookup goes over its connection.
        AbreMovimento(tipo, registro);
    }
}

bool AbreAtividadeParlex(const QString& referencia, const QString& cliente) {
    const QString classe = QStringLiteral("TParlexOrganizerGestaoAtividade");
    // The key: from the fifth character up to the first "[".
    const int abre = referencia.indexOf(u'[');
    // With "DOC:123[4]" the bracket is at 7, so three characters from position 4 give "123";
    // without a bracket the rest of the text is the key. A reference of four characters or fewer
    // gives an empty key, which finds nothing.
    const QString chave = referencia.mid(4, abre < 0 ? -1 : abre - 4);
    auto achaAtividade = [](const QString& objeto) -> QString {
        // An empty text is refused here so that it cannot match an activity whose objeto is blank.
        if (!FormProceda || objeto.isEmpty()) return QString();
        Consulta q(&FormProceda->ZelvarRede);
        if (AbreTabela(q, FormProceda->ZelvarRede, QStringLiteral("atendcli"), QStringLiteral("recno"),
                       QStringList{QStringLiteral("objeto")}, QStringList{objeto}))
            return q.campo(0).comoTextoSql();
        return QString();
    };
    // Closes an open organizer before creating the next, so the new one starts from the arguments
    // given here.
    auto novaJanela = [&classe] {
        FechaFormulario(FormPorNome(NomeComponenteFormulario(classe)));
        return CriaFormulario(classe);
    };
    CursorEspera cursor;
    QString recno = referencia.isEmpty() ? QString() : achaAtividade(referencia);
    bool pelaChave = false;
    // The key alone is tried only after the whole reference failed; `pelaChave` remembers it,
    // since only then is the tree asked to expand.
    if (recno.isEmpty() && !referencia.isEmpty()) {
        recno = achaAtividade(chave);
        pelaChave = !recno.isEmpty();
    }
    if (!recno.isEmpty()) {
        QStringList args{QStringLiteral("FtRecno=") + recno, QStringLiteral("PgParlexLista=PgAtendimento")};
        if (pelaChave) args << QStringLiteral("TreeAtividade=FullExpand");
        Pede(novaJanela(), classe, QStringLiteral("MostraTela"), args, false);
        return true;
    }
    // Also the way taken for an empty reference, or when FormProceda is not there to search with:
    // the new activity then gets whatever reference and client were passed, empty or not.
    Pede(novaJanela(), classe, QStringLiteral("IncluirClick"),
         {QStringLiteral("FtRecno=0"), QStringLiteral("IncluirDocumento=") + referencia,
          QStringLiteral("IncluirCliente=") + cliente},
         false);
    return true;
}

void InstalaAcessoRegistro() {
    RegistraQxAcessoModulo();
    // The hook has no control to offer, so a refused right ends in a plain return and no focus is
    // moved. Its `valor` becomes `registro`.
    AbreTabelaCadastroGancho = [](const QString& tabela, const QString& modo, const QString& direito,
                                  const QString& valor) { AbreTabelaCadastro(tabela, modo, direito, nullptr, valor); };
}
