// The customer register's keyboard and the events of its fields: the
// captions that open their tables, the pick lists opened on entering a box,
// the e-mail confirmation by double-click, the toolbar keys, F3 and Enter.

#include "customers/telas/CadastroClienteApoio.h"
#include "common/telas/PecasCadastro.h"

#include "common/PesquisaF3.h"
#include "common/Revendas.h"
#include "common/telas/AcessoRegistro.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/GradeDados.h"

#include <QComboBox>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

using namespace cadastro_cliente;

namespace {

// Written in lower case because they are compared, case and all, with the campo property of the
// box; eventFilter uses them to turn a typed point into a comma.
const char* const CamposDecimais[] = {"limitecredito", "multa", "juros", "salarioliquido", "salariobruto"};

// Caption labels that open the registration table of their box.
const struct {
    // campo is the key of both the caption in Rotulos and the box in Campos, tabela the table to
    // open and direito the right handed over with it. The names need not agree: the caption of
    // ciente opens origemindicacao, and two different captions open descconvenio.
    const char *campo, *tabela, *direito;
    bool atualiza;  // the list is refreshed and put back on the customer afterwards
} Seletores[] = {
    {"civil", "civil", "civilver", true},
    {"tipocli", "tipocli", "tipocliver", true},
    {"ciente", "origemindicacao", "origemindicacaover", true},
    {"logradouro", "logradouro", "logradourover", false},
    {"indicacao", "indicacao", "indicacaover", false},
    {"cep", "cep", "cepver", false},
    {"bairro", "bairro", "bairrover", false},
    {"estado", "estado", "estadover", false},
    {"cidade", "cidade", "cidadever", false},
    {"pais", "pais", "paisver", false},
    {"planosaude", "planosaude", "conveniover", true},
    {"profissao", "funcao", "parlexorganizerfuncaover", true},
    {"tabelapreco", "estoquepreco", "estoquemultiplover", false},
    {"id_convenio", "descconvenio", "conveniodescontover", false},
    {"formapagamento", "descconvenio", "conveniodescontover", false},
    {"atividade", "atividad", "clienteveratividadetipocli", false},
};

// Boxes that open a pick list of their table's values when entered.
const struct {
    // filtro is a complete where clause with its leading space, or empty for the whole table.
    // proximo is the box handed over as the one that follows the choice, so tipocli leads to
    // vendedor. The search stops at the first match, so each campo should appear once.
    const char *campo, *tabela, *coluna, *filtro, *proximo;
} ListasSuspensas[] = {
    {"tipocli", "tipocli", "tipo", "", "vendedor"},
    {"ciente", "ciente", "descricao", "", "pai"},
    {"logradouro", "logradouro", "logradouro", "", "bairro"},
    {"bairro", "bairro", "bairro", "", "cidade"},
    {"pais", "pais", "pais", "", "matriz"},
    {"cidade", "cidade", "cidade", "", "uf"},
    {"uf", "estado", "codigo", "", "estado"},
    {"estado", "estado", "descricao", "", "referencia"},
    {"ufcob", "estado", "codigo", "", "cepcob"},
    {"civil", "civil", "descricao", "", "indicacao"},
    {"indicacao", "Indica", "Indicacao", "", "diaspagar1"},
    {"formapagamento", "formapag", "descricao", " where usarvenda<>'N' and ativo<>'N'", "id_convenio"},
    {"email1pergunta1", "emailpergunta", "pergunta", "", "email1resposta1"},
    {"email1pergunta2", "emailpergunta", "pergunta", "", "email1resposta2"},
    {"email1pergunta3", "emailpergunta", "pergunta", "", "email1resposta3"},
};

}  // namespace

void TCadastroCliente::ligaSeletores() {
    // Writes the table above into the captions as dynamic properties, which eventFilter and
    // AbreSeletor read back when one is clicked. It has to run after the captions, boxes and
    // question pictures have been created; what does not exist on the current screen is skipped.
    for (const auto& sel : Seletores) {
        QLabel* rotulo = Rotulos.value(S(sel.campo));
        if (!rotulo) continue;
        rotulo->setProperty("tabela", S(sel.tabela));
        rotulo->setProperty("direito", S(sel.direito));
        // AbreSeletor uses this name to find the box that belongs to the caption, and also to
        // recognise tipocli.
        rotulo->setProperty("controle", S(sel.campo));
        rotulo->setProperty("atualiza", sel.atualiza);
        rotulo->setCursor(Qt::PointingHandCursor);
        rotulo->setStyleSheet(QStringLiteral("color: rgb(0,0,160); text-decoration: underline"));
        // Labels have no click signal, so the press is caught by eventFilter. Without this line
        // the caption would look like a link and do nothing.
        rotulo->installEventFilter(this);
    }
    for (int n = 0; n < int(ImPergunta.size()); ++n) {
        QLabel* figura = ImPergunta[n];
        if (!figura) continue;
        figura->setProperty("tabela", QStringLiteral("emailpergunta"));
        figura->setProperty("direito", QStringLiteral("sitetobrixemailperguntaver"));
        // The pictures are counted from 0 and the fields from 1, so the first picture belongs to
        // email1pergunta1.
        figura->setProperty("controle", QStringLiteral("email1pergunta%1").arg(n + 1));
        figura->setProperty("atualiza", false);
        figura->setCursor(Qt::PointingHandCursor);
        figura->installEventFilter(this);
    }
    for (const char* campo : {"vendedor", "dentista"})
        if (QLabel* rotulo = Rotulos.value(S(campo))) {
            // These two open a complete registration form and not a simple table, so they carry
            // the property cadastro in place of tabela. AbreSeletor tests it first.
            rotulo->setProperty("cadastro", S(campo));
            rotulo->setCursor(Qt::PointingHandCursor);
            rotulo->setStyleSheet(QStringLiteral("color: rgb(0,0,160); text-decoration: underline"));
            rotulo->installEventFilter(this);
        }
    // Double-click on "Quando Confirmou" confirms the address.
    for (const char* campo : {"emailconfirmadoquando", "email1confirmadoquando"})
        if (QWidget* w = Campos.value(S(campo))) w->setProperty("confirmaEmail", true);
}

void TCadastroCliente::AbreSeletor(QLabel* rotulo) {
    // Opens what a caption stands for. Captions with the property cadastro go to the seller's or
    // the dentist's form; the others go to the general table form with the values that
    // ligaSeletores stored in them.
    if (!rotulo->property("cadastro").toString().isEmpty()) {
        const QString cadastro = rotulo->property("cadastro").toString();
        if (cadastro == u"vendedor") {
            // The right is checked here because this form is opened directly; for the simple
            // tables its name is passed on to AbreTabelaCadastro.
            if (!TemDireito(QStringLiteral("vendedorver"))) {
                Mensagem(UsuarioLogado + QStringLiteral(", Você não tem direito a ver a tabela de vendedor !!!"),
                         QStringLiteral("Atenção"), QStringLiteral("Erro"), 0, CorRecusa);
                DbgCliente->setFocus();
                throw AbortoSilencioso();
            }
            // The form is created and sent to the current customer's seller only when no instance
            // of it exists yet.
            QWidget* f = InstanciaFormulario(QStringLiteral("TCadastroVendedor"));
            if (!f) {
                f = CriaFormulario(QStringLiteral("TCadastroVendedor"));
                ChamaEntrada(f, QStringLiteral("TCadastroVendedor"),
                             PedidoEntrada{QStringLiteral("EditarFuncionario"), {texto("vendedor")}});
            }
            return;
        }
        // The customer's number is taken before the other form opens, so that the list can be read
        // again afterwards and return to the same customer. This happens only while browsing; an
        // edit under way is left alone.
        const QString recno = texto("recno");
        QWidget* f = CriaFormulario(QStringLiteral("TTabelaDentista"));
        ChamaEntrada(f, QStringLiteral("TTabelaDentista"), PedidoEntrada{QStringLiteral("EditarDentista"), {}, true});
        if (Cliente.estado() == EstadoConsulta::Navegacao) static_cast<void>(releClientes(recno));  // told
        return;
    }
    const QString recno = texto("recno");
    // On the counter layout the same field has another box, so the property restaurante decides in
    // which of the two maps the box is looked up.
    const QString controle = rotulo->property("controle").toString();
    AbreTabelaCadastro(rotulo->property("tabela").toString(), QStringLiteral("M"), rotulo->property("direito").toString(),
                       rotulo->property("restaurante").toBool() ? CamposRestaurante.value(controle) : Campos.value(controle));
    if (rotulo->property("atualiza").toBool() && Cliente.estado() == EstadoConsulta::Navegacao)
        static_cast<void>(releClientes(recno));  // told
    // The customer types may just have been changed in their table, so the lists are filled again
    // even when the customers themselves were not reread.
    if (controle == u"tipocli") preencheListas();
}

void TCadastroCliente::AbreListaSuspensa(QWidget* caixa) {
    // Called each time a box receives the focus. While browsing there is nothing to open, since a
    // choice could not be written into a record that is not in edit.
    if (Cliente.estado() == EstadoConsulta::Navegacao) return;
    const QString campo = caixa->property("campo").toString();
    // The rows may lack the box's column: reopened by a narrower statement,
    // or closed by a reopening that failed.  Then there is nothing for a
    // list to fill.
    const Campo alvo = Cliente.campoSeExiste(campo);
    if (!alvo.valido()) return;
    if (caixa->property("restaurante").toBool()) {
        // On the counter layout only the district has its list; the rest are combos.
        if (campo != u"bairro") return;
        // The list opens right under the box: the point is its lower left corner, turned into
        // screen coordinates. Its width is at least 200, so a box of 120 gets a list of 200 and
        // one of 260 keeps 260.
        const QPoint p = caixa->mapToGlobal(QPoint(0, caixa->height()));
        PesquisaCombo(QStringLiteral("bairro"), QStringLiteral("rede"), QStringLiteral("bairro"), QString(),
                      qMax(caixa->width(), 200), p.x(), p.y(), 200, nullptr, false, alvo,
                      CamposRestaurante.value(QStringLiteral("referencia")));
        return;
    }
    // A combo box has its own list, and a second one on top of it would only be in the way.
    if (qobject_cast<QComboBox*>(caixa)) return;
    if (campo == u"vendedor") {
        // The active resellers and sellers, read afresh into the workstation's list.
        if (!CarregarRevendas(QString())) return;  // shown by the executor
        const QPoint p = caixa->mapToGlobal(QPoint(0, caixa->height()));
        // The sellers come from the table that CarregarRevendas has just filled, which is read
        // through the tmp connection and not through the network one like the lists below.
        PesquisaCombo(TabelaVentp, QStringLiteral("tmp"), QStringLiteral("nome"), QString(), qMax(caixa->width(), 200), p.x(),
                      p.y(), 200, nullptr, false, alvo, Campos.value(QStringLiteral("foneresidencial")));
        return;
    }
    // A box that has no entry in the table simply falls out of the loop and opens nothing.
    for (const auto& l : ListasSuspensas) {
        if (campo != S(l.campo)) continue;
        const QPoint p = caixa->mapToGlobal(QPoint(0, caixa->height()));
        PesquisaCombo(S(l.tabela), QStringLiteral("rede"), S(l.coluna), S(l.filtro), qMax(caixa->width(), 200), p.x(), p.y(),
                      200, nullptr, false, alvo, Campos.value(S(l.proximo)));
        return;
    }
}

void TCadastroCliente::ConfirmaEmail(const QString& campoQuando) {
    // The two addresses have parallel fields: email1confirmadoquando gives true and is paired with
    // email1confirmadoquem, while emailconfirmadoquando has a letter where the 1 would be and
    // gives the main address.
    const bool alternativo = campoQuando.startsWith(u"email1");
    const QString quem = alternativo ? QStringLiteral("email1confirmadoquem") : QStringLiteral("emailconfirmadoquem");
    // A confirmation is recorded once. If somebody is already registered, the name and the moment
    // stay as they are.
    if (!texto(quem.toUtf8().constData()).trimmed().isEmpty()) {
        Mensagem(UsuarioLogado + (alternativo ? QStringLiteral(", esse email alternativo já foi confirmado !!!")
                                              : QStringLiteral(", esse email já foi confirmado !!!")),
                 QStringLiteral("Atenção"));
        return;
    }
    // AntesEditar may end the whole action by throwing, so it comes before either field is
    // touched. A record that is already in edit is used as it is.
    if (Cliente.estado() == EstadoConsulta::Navegacao) AntesEditar();
    {
        // Both fields are set without setting off the dataset's events. The inner block ends the
        // suspension before the save, which needs them again.
        EventosSuspensos pausa(Cliente);
        Cliente.campo(quem).define(UsuarioLogado);
        Cliente.campo(campoQuando).defineDataHora(QDateTime::currentDateTime());
    }
    // The save covers the whole record, so other changes pending in the same edit are stored
    // together with the confirmation.
    GravarClickCliente();
}

// ---- keys --------------------------------------------------------------------------------------------

bool TCadastroCliente::teclaTela(int tecla, Qt::KeyboardModifiers m, GradeDados* grade) {
    // Handles the keys that belong to the screen as a whole and answers true when the key has been
    // used up. The grid it came from decides which dataset Insert and F3 work on.
    if (tecla == Qt::Key_Insert) {
        // A grid that is neither the customers' nor the contacts' is taken for the animals'. The
        // active dataset is set before IncluirClick runs, so the new row goes to the grid where
        // the key was pressed.
        TabelaAtiva = grade == DbgCliente ? &Cliente : grade == DbgContato ? &Contat : &PetAnimal;
        if (Botoes.value(QStringLiteral("BtIncluir"))->isEnabled()) Protegido([this] { IncluirClick(); })();
        // The key counts as used even when the button is disabled; otherwise it would travel on to
        // the grid.
        return true;
    }
    if (tecla == Qt::Key_F3) {
        Protegido([this, grade] { pesquisaF3(grade); })();
        return true;
    }
    if (m & Qt::AltModifier) {
        // Each letter is tied to the button that does the same, so a disabled button also switches
        // its key off. The letter is still consumed in that case.
        const struct {
            int tecla;
            const char* botao;
            void (TCadastroCliente::*acao)();
        } teclas[] = {{Qt::Key_S, "BtGravar", &TCadastroCliente::GravarClick},
                      {Qt::Key_L, "BtCancelar", &TCadastroCliente::CancelarClick},
                      {Qt::Key_E, "BtExcluir", &TCadastroCliente::ExcluirClick},
                      {Qt::Key_R, "BtRefresh", &TCadastroCliente::RefreshClick},
                      {Qt::Key_B, "BtBusca", &TCadastroCliente::PesquisarClick}};
        for (const auto& t : teclas)
            if (t.tecla == tecla) {
                if (Botoes.value(S(t.botao))->isEnabled()) Protegido([this, a = t.acao] { (this->*a)(); })();
                return true;
            }
        // One key for both steps: the first Alt+F opens the filter panel, and the next one, with
        // the panel visible, applies it.
        if (tecla == Qt::Key_F) {
            Protegido([this] { PnFiltro->isVisible() ? SigaFiltroClick(false) : BtFiltroClick(); })();
            return true;
        }
    }
    return false;
}

void TCadastroCliente::pesquisaF3(GradeDados* grade) {
    // Opens the search table that belongs to the grid's current column and lets the choice fill
    // the current row. The name is put in lower case because the comparisons below are exact.
    const QString campo = grade->campoAtual().toLower();
    Consulta& dados = grade == DbgCliente ? Cliente : grade == DbgContato ? Contat : PetAnimal;
    // An empty dataset that is browsing has no row to receive a value. An empty one that is
    // inserting its first row goes on.
    if (!dados.ativo() || (dados.vazio() && dados.estado() == EstadoConsulta::Navegacao)) return;
    // Customers pass through AntesEditar, which can refuse by throwing; contacts and animals go
    // straight into edit. Either way the row is in edit before the search writes to it.
    if (&dados == &Cliente && dados.estado() == EstadoConsulta::Navegacao) AntesEditar();
    if (&dados != &Cliente && dados.estado() == EstadoConsulta::Navegacao) dados.edita();
    // alvo is the field that receives the choice and chave the column of the table whose value is
    // stored, when it is not the one shown. For veterinario the user sees nome, while recno goes
    // into id_veterinario.
    const auto f3 = [&](const char* tabela, const char* coluna, const char* titulo, const char* alvo, const char* chave = "",
                        const char* conexao = "rede") {
        PesquisaF3(S(tabela), S(conexao), S(coluna), QString(), QString(), S(titulo), 100, 0, 0, 400, dados.campo(S(alvo)),
                   S(chave));
    };
    if (&dados == &Cliente) {
        // The columns not named here have no table, and F3 opens nothing on them.
        if (campo == u"atividade") f3("Atividad", "Atividade", "Tabela de Atividade", "atividade");
        else if (campo == u"empresa") f3("Empresa", "Descricao", "Empresas do Grupo", "empresa", "", "tmp");
    } else if (&dados == &Contat) {
        if (campo == u"setor") f3("setor", "Descricao", "Setores", "setor");
    } else {
        if (campo == u"veterinario") f3("dentista", "nome", "Tabela de Veterinário", "id_veterinario", "recno");
        else if (campo == u"habitacao") f3("pethabitacao", "descricao", "Tabela de Tipos de habitação", "id_habitacao", "id_habitacao");
        else if (campo == u"especie") f3("petespecie", "Descricao", "Espécie", "especie");
        else if (campo == u"raca") f3("petraca", "Descricao", "Raça", "raca");
        else if (campo == u"pelagem") f3("petpelagem", "Descricao", "Pelagem", "pelagem");
    }
}

// Receives the events of the watched boxes, grids and captions before they do. The order of the
// blocks matters: the start of an edit comes before the click itself, and Enter is offered to the
// record's boxes before the panels. Answering true swallows the event; what is not used reaches
// the base class. The widget may be null, because a filter can also be installed on objects that
// are not widgets.
bool TCadastroCliente::eventFilter(QObject* objeto, QEvent* evento) {
    auto* w = qobject_cast<QWidget*>(objeto);
    if (evento->type() == QEvent::MouseButtonPress && w &&
        static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
        if (w == LbFt14) {
            LbFt14Click();
            return true;
        }
        // The property tells which date the calendar caption belongs to: DataInicio goes to the
        // first handler and whatever else is stored there goes to the second.
        const QString calendario = w->property("calendario").toString();
        if (!calendario.isEmpty()) {
            if (calendario == u"DataInicio") LbFt22Click();
            else LbFt23Click();
            return true;
        }
        // A choice in a browsed record begins the edit after its question.
        if ((qobject_cast<ComboDados*>(w) || qobject_cast<MarcacaoDados*>(w)) && !w->property("campo").toString().isEmpty() &&
            Cliente.ativo() &&
            !Cliente.vazio() && Cliente.estado() == EstadoConsulta::Navegacao) {
            // When the edit is not to begin, AntesEditar throws. The press is then swallowed, so
            // the box does not show a choice that the record never received.
            try {
                AntesEditar();
            } catch (const AbortoSilencioso&) {
                return true;
            }
            // The question's window took the button's release, so the box
            // would never see its click: the one click that was answered
            // "Sim" changes the box, as it does in a record already in edit.
            if (auto* marca = qobject_cast<MarcacaoDados*>(w)) {
                marca->click();
                return true;
            }
        }
    }
    // Enter in this box adds the seller. It is handled here, ahead of the general Enter rules,
    // which would only move the focus.
    if (evento->type() == QEvent::KeyPress && w == CbVendedorAdicional) {
        const int k = static_cast<QKeyEvent*>(evento)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            Protegido([this] { IncluiVendedorAdicional(); })();
            return true;
        }
    }
    if (evento->type() == QEvent::FocusIn && w) {
        // The focus decides which dataset the screen treats as active, so that including a row
        // acts where the user is.
        if (w == DbgContato) TabelaAtiva = &Contat;
        else if (w == DbgPetAnimal || w->objectName().startsWith(u"DbAnimal")) {
            // Entering the animals posts a pending customer edit first.
            if (Cliente.estado() != EstadoConsulta::Navegacao) Protegido([this] { Cliente.grava(); })();
            TabelaAtiva = &PetAnimal;
        } else if (w == DbgCliente || !w->property("campo").toString().isEmpty()) {
            // The opposite of the case above: going back to the customer's grid or to one of its
            // boxes first posts a pending edit of an animal.
            if (PetAnimal.ativo() && PetAnimal.estado() != EstadoConsulta::Navegacao) Protegido([this] { PetAnimal.grava(); })();
            TabelaAtiva = &Cliente;
        }
    }
    // Comes after the block that chooses the active dataset. The focus event is not swallowed, so
    // the box still receives it as usual.
    if (evento->type() == QEvent::FocusIn && w && !w->property("campo").toString().isEmpty())
        Protegido([this, w] { AbreListaSuspensa(w); })();
    // Reached by any mouse button, since the test for the left one belongs to the first block
    // only. The captions were given these properties by ligaSeletores.
    if (evento->type() == QEvent::MouseButtonPress && w &&
        (!w->property("tabela").toString().isEmpty() || !w->property("cadastro").toString().isEmpty())) {
        if (auto* rotulo = qobject_cast<QLabel*>(w)) Protegido([this, rotulo] { AbreSeletor(rotulo); })();
        return true;
    }
    // The box's own field name tells ConfirmaEmail which of the two addresses is meant.
    if (evento->type() == QEvent::MouseButtonDblClick && w && w->property("confirmaEmail").toBool()) {
        Protegido([this, w] { ConfirmaEmail(w->property("campo").toString()); })();
        return true;
    }
    if (evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        // Every key keeps the idle film away.
        if (Variaveis && Variaveis->TempoFilme.enabled()) Variaveis->TempoFilme.setEnabled(true);
        // The first offer goes to EnterNoRegistro, which takes the customers' grid and the boxes
        // bound to a field. It answers false for the contacts' grid and for the search and filter
        // boxes, and these are handled below.
        if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) && w && EnterNoRegistro(w)) return true;
        // Enter in the contacts' last column stores the contact, changed or not.
        if (w == DbgContato && (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) &&
            DbgContato->currentIndex().column() == DbgContato->model()->columnCount() - 1 && Contat.ativo() && !Contat.vazio()) {
            // A contact that is only being browsed is put in edit first, so that the save has a
            // row to post. The column then goes back to setor.
            Protegido([this] {
                if (Contat.estado() == EstadoConsulta::Navegacao) Contat.edita();
                Contat.grava();
                DbgContato->selecionaColuna(QStringLiteral("setor"));
            })();
            return true;
        }
        // It does not matter which of the two panels has the focus: Esc runs the exit of both.
        if (tecla->key() == Qt::Key_Escape && w && (PnFiltro->isAncestorOf(w) || PnPesquisar->isAncestorOf(w))) {
            SaidaFiltrarClick();
            SaidaPesquisarClick();
            return true;
        }
        if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) && w && PnPesquisar->isAncestorOf(w)) {
            // Enter in a filled box searches by it; in an empty one it walks on.
            auto* caixa = qobject_cast<QLineEdit*>(w);
            const QString t = caixa ? caixa->text() : QString();
            // The text of a document box may consist of nothing but punctuation, such as the
            // points and the dash of a CPF, and would not count as empty after trimming. For these
            // two boxes at least one digit is therefore required.
            const bool documento = w == BcCpf || w == BcCnpj;
            const bool preenchida =
                documento ? std::any_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); }) : !t.trimmed().isEmpty();
            // BcCnpj searches even when it is empty, so the walk through the boxes ends there
            // instead of going round.
            if (w == BcCnpj || (caixa && preenchida)) Protegido([this] { SigaPesquisarClick(); })();
            else w->nextInFocusChain()->setFocus();
            return true;
        }
        if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) && w && PnFiltro->isAncestorOf(w)) {
            // From the final date the focus is sent to the customer's name by hand; the other
            // boxes follow the normal focus order.
            if (w == Filtros.value(QStringLiteral("DataFim"))) Filtros.value(QStringLiteral("EdNomeCliente"))->setFocus();
            else w->nextInFocusChain()->setFocus();
            return true;
        }
        const QString campo = w ? w->property("campo").toString() : QString();
        if (!campo.isEmpty()) {
            // In the money boxes a "." is the decimal comma.
            if (tecla->text() == u"." && std::any_of(std::begin(CamposDecimais), std::end(CamposDecimais),
                                                      [&](const char* c) { return campo == S(c); })) {
                if (auto* e = qobject_cast<QLineEdit*>(w)) {
                    // This branch returns before the general rule for typed keys, so it has to
                    // begin the edit itself.
                    if (Cliente.estado() == EstadoConsulta::Navegacao) {
                        try {
                            AntesEditar();
                        } catch (const AbortoSilencioso&) {
                            return true;
                        }
                    }
                    // The comma goes in at the cursor and replaces a selection, as typing would,
                    // and the point itself is swallowed. Typing 1500.50 therefore leaves 1500,50
                    // in the box.
                    e->insert(QStringLiteral(","));
                    return true;
                }
            }
            // A typed key in a browsed record: the edit begins after the question.
            if (!tecla->text().isEmpty() && Cliente.ativo() && !Cliente.vazio() && Cliente.estado() == EstadoConsulta::Navegacao &&
                !(tecla->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) && tecla->key() != Qt::Key_Escape &&
                tecla->key() != Qt::Key_Return && tecla->key() != Qt::Key_Enter && tecla->key() != Qt::Key_Tab) {
                // Esc, Enter and Tab are excluded by name above because they too carry a text, a
                // tab character for instance, without being content. After the question the key is
                // not swallowed, so the first character typed still reaches the box.
                try {
                    AntesEditar();
                } catch (const AbortoSilencioso&) {
                    return true;
                }
            }
        }
    } else if (evento->type() == QEvent::MouseButtonPress && w && !w->property("ordem").toString().isEmpty()) {
        // The filter page's captions add their columns to the order.
        auto* rotulo = qobject_cast<QLabel*>(w);
        const bool verde = rotulo->styleSheet().contains(QStringLiteral("0,128,0"));
        rotulo->setStyleSheet(verde ? QStringLiteral("color: rgb(92,92,92)") : QStringLiteral("color: rgb(0,128,0)"));
        // Each column is followed by its own comma, so from an empty start cidade and then bairro
        // give "cidade,bairro,". MontaIndice then rebuilds the order around the current main
        // column.
        OrdemExtra += w->property("ordem").toString() + u',';
        Protegido([this] { MontaIndice(CampoOrdem); })();
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

bool TCadastroCliente::EnterNoRegistro(QWidget* w) {
    // Decides where Enter leads in the record and answers true when it has dealt with the key.
    // False leaves it to the rest of eventFilter, so the grid, for example, goes on handling Enter
    // in every column before its last.
    if (w == DbgCliente) {
        // From the last column, on to the record's first tab.
        if (DbgCliente->currentIndex().column() != DbgCliente->model()->columnCount() - 1) return false;
        // The first box depends on the layout: the counter layout has a page of its own, the
        // normal one begins on the tab with the customer's type.
        if (layoutRestaurante()) {
            Pagina->setCurrentWidget(PgMorneta);
            TipoClienteDedized->setFocus();
        } else {
            mostraAba(QStringLiteral("Dados Complementares"));
            if (QWidget* q = Campos.value(QStringLiteral("tipocli"))) q->setFocus();
        }
        return true;
    }
    const QString campo = w->property("campo").toString();
    // A memo needs Enter for its own line breaks, and a widget without a field is no part of this
    // walk.
    if (campo.isEmpty() || qobject_cast<MemoDados*>(w)) return false;
    if (!Campos.contains(campo) && !w->property("restaurante").toBool()) return false;
    // Text that was typed but not yet handed to the field is confirmed before the focus moves or
    // the record is saved. If that fails, Enter is used up and the focus stays in the box.
    if (auto* e = qobject_cast<EditDados*>(w))
        if (e->ligacao().pendente() && !e->ligacao().confirma()) return true;
    if (w->property("restaurante").toBool()) {
        // The counter layout's last box stores the customer and goes back to the list.
        if (campo == u"clientedesde") {
            // The save happens only if an edit is under way, but the focus returns to the grid in
            // both cases.
            if (Cliente.estado() != EstadoConsulta::Navegacao) Protegido([this] { GravarClickCliente(); })();
            DbgCliente->focaGrade();
        } else {
            w->nextInFocusChain()->setFocus();
        }
        return true;
    }
    // The tab is brought forward before the focus is set, because a box on a hidden page cannot
    // take it at that moment.
    const auto vaiPara = [this](const char* aba, const char* caixa) {
        mostraAba(S(aba));
        if (QWidget* q = Campos.value(S(caixa))) q->setFocus();
    };
    // These are the boxes where the normal focus order is left: zona and tabelapreco lead on to
    // another tab, email and celularcob return to the grid without saving, and cepcomercial saves
    // as well.
    if (campo == u"zona") vaiPara("Endereço", "cep");
    else if (campo == u"tabelapreco") vaiPara("Análise de Crédito", "salariobruto");
    else if (campo == u"email" || campo == u"celularcob") DbgCliente->focaGrade();
    else if (campo == u"cepcomercial") {
        // The first tab is shown again before the save, so the next customer is entered from the
        // beginning.
        mostraAba(QStringLiteral("Dados Complementares"));
        if (Cliente.estado() != EstadoConsulta::Navegacao) Protegido([this] { GravarClickCliente(); })();
        DbgCliente->focaGrade();
    } else {
        w->nextInFocusChain()->setFocus();
    }
    return true;
}
