// The customer register's opening by name and its record: the current
// customer and its tabs, the include, edit, save, cancel and delete with
// their rights, and the closing.

#include "customers/telas/CadastroClienteApoio.h"
#include "common/telas/PecasCadastro.h"

#include "common/Contadores.h"
#include "common/VerificacoesNegocio.h"
#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "customers/Clientes.h"
#include "customers/ContatosAnimais.h"
#include "formularios/RegistroFormularios.h"
#include "platform/ui/GradeDados.h"
#include "schema/CarregaConfiguracao.h"
#include "platform/sys/Apresentador.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QTabWidget>

#include <algorithm>

using namespace cadastro_cliente;

// Runs the customer screen from opening to closing, with Cliente as the main query and Contat and
// PetAnimal as its dependents. TabelaAtiva, set by the page change or by the customer's own save
// button, decides which of the three the include, save, cancel and delete act on. A save goes from
// GravarClick through grava to the before-save hook, which for customers and animals writes the
// row itself and then leaves by AbortoSilencioso. scrollLigado_ holds back Scroll while rows move
// in bulk, so each such block ends with one Scroll of its own. Old values taken in Alteracao live
// until limpaAnteriores.
void TCadastroCliente::GravarClickCliente() {
    TabelaAtiva = &Cliente;
    GravarClick();
}

// Turns the user's rights into button states and the two flags that the field rules and
// AntesEditar read. The buttons are used without a null test, so they must already be in Botoes
// under these names; the code box and its label may be missing.
void TCadastroCliente::aplicaDireitos() {
    const struct {
        const char *botao, *chave;
    } botoes[] = {{"BtExcluir", "AeiExcluirCliente"}, {"BtIncluir", "AeiIncluirCliente"}};
    for (const auto& b : botoes) {
        TImageGen* bt = Botoes.value(S(b.botao));
        ConfiguraBotao(bt, S(b.chave), QStringLiteral("40"));
        bt->setEnabled(TemDireito(S(b.chave)));
    }
    PodeAlterar = TemDireito(QStringLiteral("AeiAlterarCliente"));
    PodeAlterarCampos = TemDireito(QStringLiteral("ClienteAlterarCampos"));
    // Saving serves both new and changed rows, so either right is enough to enable the button. A
    // user who may include but not alter still saves inclusions, and AntesEditar stops the
    // changes.
    Botoes.value(QStringLiteral("BtGravar"))->setEnabled(PodeAlterar || TemDireito(QStringLiteral("AeiIncluirCliente")));
    // The code is hidden in this one module whatever the user's right; elsewhere the right alone
    // decides.
    const bool veCodigo = NomeModulo != u"ZELVARCASTELLANY" && TemDireito(QStringLiteral("aeiclientevercodigo"));
    if (auto* codigo = Campos.value(QStringLiteral("codigo"))) codigo->setVisible(veCodigo);
    if (auto* rotulo = Rotulos.value(QStringLiteral("codigo"))) rotulo->setVisible(veCodigo);
}

// ---- opening ---------------------------------------------------------------------------------------

void TCadastroCliente::EditarCliente(const QString& fantasiaCliente, const QString& empresaCliente, const QString& cpfNovo,
                                     const QString& modo, QWidget* controleFoco) {
    // A customer without a name is never kept.
    // House-keeping: a failure is logged by the executor and the next opening tries again.
    (void)ExecutaSql(QStringLiteral("delete from cliente where Fantasia='' or fantasia is null or fantasia='0'"), nullptr, false);
    // Old values of an earlier opening must go before another customer is loaded, or a later save
    // would compare against the wrong record.
    limpaAnteriores();
    // Has to run before the inclusion branch below, which sets PodeAlterar to true and would
    // otherwise be overwritten by the user's right.
    aplicaDireitos();
    preencheEmpresas();
    // The counter layout opens first in the restaurant module only.
    Pagina->setTabVisible(Pagina->indexOf(PgMorneta), NomeModulo == u"DEDIZED");
    if (NomeModulo == u"DEDIZED") Pagina->setCurrentWidget(PgMorneta);
    if (NomeModulo == u"DENTAL ZELVAR") {
        // The dental clinic's customers are seen by an attendant, and the
        // long name gives room to the other columns.
        if (QLabel* l = Rotulos.value(QStringLiteral("vendedor"))) l->setText(QStringLiteral("Atendente"));
        // The column number is negative when the grid has no such column. Otherwise the width is
        // twenty zeros of the grid's font plus 8 pixels: with a zero 7 pixels wide, 20 * 7 + 8 =
        // 148.
        const int coluna = DbgCliente->colunaDoCampo(QStringLiteral("Nome"));
        if (coluna >= 0)
            DbgCliente->setColumnWidth(coluna, DbgCliente->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 20 + 8);
    }
    preencheListas();
    // From here until the list or record is ready, the depoisRolar hook does nothing; the single
    // Scroll after the three branches shows the final row.
    scrollLigado_ = false;
    // A name means that the screen was opened for one customer, so it is modal even without mode
    // "M". A given controleFoco overrides both further down.
    bool modal = modo == u"M" || !fantasiaCliente.isEmpty();
    if (fantasiaCliente.isEmpty()) {
        SigaFiltroClick(false);
        MontaIndice(QStringLiteral("Fantasia"));
    } else if (ExisteLinha(QStringLiteral("select recno from cliente where fantasia=") + Aspas(fantasiaCliente)) ==
               Existencia::Sim) {
        Cliente.setSql(QStringLiteral("select * from cliente where fantasia=") + Aspas(fantasiaCliente));
        AbreSql(Cliente, FormProceda->ZelvarRede, Cliente.sql());
        setWindowTitle(QStringLiteral(" Edição de Cliente Específico"));
        if (Variaveis && Variaveis->SistemaAtivo == u"Pet") Pagina->setCurrentWidget(Abas.value(QStringLiteral("Animal")));
    } else {
        // Inclusion mode: a customer typed on another screen is registered here.
        Filtros.value(QStringLiteral("EdNomeCliente"))->setText(fantasiaCliente);
        Botoes.value(QStringLiteral("BtFiltro"))->setToolTip(QStringLiteral("Filtro ativo"));
        Cliente.setSql(QStringLiteral("select * from cliente where fantasia=") + Aspas(fantasiaCliente));
        AbreSql(Cliente, FormProceda->ZelvarRede, Cliente.sql());
        PodeAlterar = true;
        // The flag is up only while anexa runs. anexa fires novoRegistro, so Inclusao has already
        // filled the defaults when the lines below put the caller's values over them.
        incluindoPorBotao_ = true;
        Cliente.anexa();
        incluindoPorBotao_ = false;
        // Holds the query's events back until the end of this branch, while the row is filled by
        // code and not by the user.
        EventosSuspensos pausa(Cliente);
        if (!cpfNovo.isEmpty()) Cliente.campo(u"cpf").define(cpfNovo);
        Cliente.campo(u"tipocli").define(QStringLiteral("BOM"));
        // Without a company from the caller, the default that Inclusao set stays in the row.
        if (!empresaCliente.isEmpty()) Cliente.campo(u"empresa").define(empresaCliente);
        // The typed name fills both name columns: opened with "MARIA", the new row starts with
        // fantasia and nome equal to "MARIA".
        Cliente.campo(u"fantasia").define(fantasiaCliente);
        Cliente.campo(u"nome").define(fantasiaCliente);
        Cliente.campo(u"cgc").define(QString());
        Cliente.campo(u"estado").define(FormProceda->EstadoEmpresa);
        Cliente.campo(u"cidade").define(FormProceda->CidadePadrao);
        // The name came from the calling screen, so it is locked here. CancelarClick and a
        // successful AntesGravar unlock it again.
        if (auto* f = Campos.value(QStringLiteral("fantasia"))) f->setEnabled(false);
        setWindowTitle(QStringLiteral("Inclusão de Clientes"));
    }
    scrollLigado_ = true;
    Scroll();
    // The caller wants the focus back in its own control, which a modal window would not allow.
    if (controleFoco) modal = false;
    ExibeFormulario(this, modal, 2);
    if (!modal) {
        if (controleFoco) controleFoco->setFocus();
        else DbgCliente->setFocus();
    }
}

// ---- the current customer and its tabs ---------------------------------------------------------------

QString TCadastroCliente::texto(const char* campo) const { return TextoDoAtual(Cliente, campo); }

qint64 TCadastroCliente::recnoAtual() const { return RecnoDoAtual(Cliente); }

// Reads the layout from the visibility of the tab, which EditarCliente sets from the module name.
// Changing that visibility elsewhere would also change which rules ConfereCliente is told to
// apply.
bool TCadastroCliente::layoutRestaurante() const { return Pagina->isTabVisible(Pagina->indexOf(PgMorneta)); }

// Brings the screen in line with the current customer. Contacts, animals and descriptions are read
// only when their tab is in front, so moving through the list costs no query for hidden tabs;
// PaginaChange calls this again when a tab is opened.
void TCadastroCliente::Scroll() {
    StatusInativo->setText(texto("ativo") == u"N" ? QStringLiteral("Cliente inativado não poderá ser usado") : QString());
    // The status is wiped only while browsing, so "Inclusão" and "Alteração" stay visible during
    // typing.
    if (Cliente.estado() == EstadoConsulta::Navegacao) mostraStatus(QString());
    QWidget* atual = Pagina->currentWidget();
    if (atual == Abas.value(QStringLiteral("Animal"))) abreAnimais();
    else if (atual == Abas.value(QStringLiteral("Contatos / Dependentes"))) abreContatos();
    else if (atual == Abas.value(QStringLiteral("Condições Comerciais"))) mostraDescricoes();
}

// Shows the names behind the price table and agreement codes. A blank code clears its label
// without a query, and rows with an empty description are passed over.
void TCadastroCliente::mostraDescricoes() {
    const QString tabela = texto("tabelapreco").trimmed(), convenio = texto("id_convenio").trimmed();
    LbTabelaPreco->setText(tabela.isEmpty() ? QString()
                                            : ValorSql(QStringLiteral("select Descricao from estoquepreco where tabelacodigo=") +
                                                       Aspas(tabela) +
                                                       QStringLiteral(" and descricao<>'' and descricao is not null")));
    LbConvenio->setText(convenio.isEmpty() ? QString()
                                           : ValorSql(QStringLiteral("select Descricao from descconvenio where id_convenio=") +
                                                      Aspas(convenio) +
                                                      QStringLiteral(" and descricao<>'' and descricao is not null")));
}

// Contacts hang on the customer's trade name, not on its id, so the new-contact hook copies
// fantasia to make the row appear in this list.
void TCadastroCliente::abreContatos() {
    Contat.setSql(QStringLiteral("select * from contat where Fantasia=") + Aspas(texto("fantasia")) +
                  QStringLiteral(" order by contato"));
    AbreSql(Contat, FormProceda->ZelvarRede, Contat.sql());
}

// Animals are tied to the customer by id_cliente, unlike the contacts, so a change of trade name
// does not touch this link.
void TCadastroCliente::abreAnimais() {
    PetAnimal.setSql(QStringLiteral("select * from petanimal where id_cliente=") + Aspas(texto("id_cliente")) +
                     QStringLiteral(" order by nome"));
    AbreSql(PetAnimal, FormProceda->ZelvarRede, PetAnimal.sql());
}

// Points TabelaAtiva at the query behind the front tab; tabs without a query of their own act on
// the customer. It is set before Scroll, which then opens that query for the current customer.
void TCadastroCliente::PaginaChange() {
    QWidget* atual = Pagina->currentWidget();
    if (atual == Abas.value(QStringLiteral("Contatos / Dependentes"))) TabelaAtiva = &Contat;
    else if (atual == Abas.value(QStringLiteral("Animal"))) TabelaAtiva = &PetAnimal;
    else TabelaAtiva = &Cliente;
    Scroll();
}

void TCadastroCliente::mostraStatus(const QString& t) { Status->setText(t); }

void TCadastroCliente::mostraAba(const QString& aba) {
    if (QWidget* w = Abas.value(aba)) Pagina->setCurrentWidget(w);
}

// Passes a refusal on with the tab, box and grid column it concerns. The callers go on as if the
// value were accepted when this returns, so they count on it leaving by an exception.
void TCadastroCliente::recusa(const QString& mensagem, const QString& aba, const QString& controle, const QString& coluna,
                              const QString& tipo) {
    RecusaNoCadastro(Pagina, Abas, Campos, DbgCliente, mensagem, aba, controle, coluna, tipo);
}

// ---- include, edit, save, delete ---------------------------------------------------------------------

void TCadastroCliente::limpaAnteriores() {
    // These four describe the row as it was before one edit and are only valid for that edit. They
    // are cleared together, since AntesGravar hands them over as one set.
    FantasiaAnterior.clear();
    LimiteAnterior.clear();
    VencimentoAnterior.clear();
    InicioEdicao.clear();
}

// Starts a new row in the active table. It needs an enabled button and a query that is open and
// browsing, so a row already being typed is not abandoned by a second click.
void TCadastroCliente::IncluirClick() {
    if (!Botoes.value(QStringLiteral("BtIncluir"))->isEnabled()) return;
    Consulta& t = *TabelaAtiva;
    if (!t.ativo() || t.estado() != EstadoConsulta::Navegacao) return;
    // A contact or animal takes its link from the current customer, so there must be one.
    if (&t != &Cliente && Cliente.vazio()) return;
    // The flag must come down again even when a new-row hook throws, hence the catch that resets
    // it and passes the same exception on.
    incluindoPorBotao_ = true;
    try {
        t.anexa();
    } catch (...) {
        incluindoPorBotao_ = false;
        throw;
    }
    incluindoPorBotao_ = false;
    if (&t == &Cliente) {
        mostraAbaInclusao();
        if (auto* f = Campos.value(QStringLiteral("fantasia"))) f->setFocus();
    } else {
        (&t == &Contat ? DbgContato : DbgPetAnimal)->focaGrade();
    }
}

// Fills a new customer's defaults; it runs inside anexa, through the novoRegistro hook, for the
// button and for the opening by name alike.
void TCadastroCliente::Inclusao(Consulta& c) {
    limpaAnteriores();
    mostraAbaInclusao();
    // The next id is one above the last one found: 120 gives 121.
    c.campo(u"id_cliente").defineInteiro(UltimoValorCampo(QStringLiteral("cliente"), QStringLiteral("rede"),
                                                          QStringLiteral("id_cliente")) + 1);
    c.campo(u"tipocli").define(QStringLiteral("BOM"));
    c.campo(u"ativo").define(QStringLiteral("S"));
    c.campo(u"contribuinte").define(QStringLiteral("T"));
    c.campo(u"estado").define(FormProceda->EstadoEmpresa);
    c.campo(u"cidade").define(FormProceda->CidadePadrao);
    c.campo(u"empresa").define(FormProceda->EmpresaPadrao);
    c.campo(u"clientedesde").defineData(QDate::currentDate());
    c.campo(u"pais").define(FormProceda->GlobalPais);
    c.campo(u"limitecredito").defineReal(LimiteInicial);
    // A code is proposed only when the setting asks for it; otherwise the column is left for the
    // user.
    if (ConfigModulo.SugiraCodigoCliente) c.campo(u"codigo").define(ProximoCodigo(QStringLiteral("cliente")));
    mostraStatus(QStringLiteral("Inclusão"));
}

// Gate to changing a customer: right first, then the question, then the edit state. Both refusals
// leave by AbortoSilencioso, so the caller's action stops without a second message.
void TCadastroCliente::AntesEditar() {
    if (!PodeAlterar) {
        Mensagem(UsuarioLogado + QStringLiteral(" você não tem direito a alterar este arquivo, operação abortada !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorRecusa);
        throw AbortoSilencioso();
    }
    if (!Pergunta(UsuarioLogado + QStringLiteral(", deseja realmente alterar este arquivo ?"))) throw AbortoSilencioso();
    Cliente.edita();
    Alteracao();
}

// Takes the old values right after the edit starts. Called after typing had begun, it would store
// new values as old ones and AntesGravar would pass them on as such.
void TCadastroCliente::Alteracao() {
    FantasiaAnterior = texto("fantasia");
    LimiteAnterior = texto("limitecredito");
    VencimentoAnterior = texto("vencimento");
    InicioEdicao = LinhaDoCliente(Cliente);
    mostraStatus(QStringLiteral("Alteração"));
}

// Saves the active row if it is being included or edited; while browsing it does nothing. Checks
// and messages come from the before-save hook that grava fires.
void TCadastroCliente::GravarClick() {
    if (!Botoes.value(QStringLiteral("BtGravar"))->isEnabled()) return;
    Consulta& t = *TabelaAtiva;
    if (t.estado() != EstadoConsulta::Insercao && t.estado() != EstadoConsulta::Edicao) return;
    // Text still in the box with the focus has to reach the row before grava reads it.
    ConfirmaDigitacaoPendente();
    t.grava();
}

// Before-save hook of the customer, which never returns normally. It checks the row, lets
// GravaCliente write it, re-reads the list and throws, so that grava does not go on to write the
// same row itself.
void TCadastroCliente::AntesGravar() {
    // Taken now because the later cancela ends the insertion state.
    const bool novo = Cliente.estado() == EstadoConsulta::Insercao;
    const qint64 recno = recnoAtual();
    const LinhaCliente linha = LinhaDoCliente(Cliente);
    const RecusaCliente r = ConfereCliente(FormProceda->ZelvarRede, linha, recno, layoutRestaurante(),
                                           [](const QString& p) { return Pergunta(p); });
    if (r.recusado) recusa(r.mensagem, r.aba, r.controle, r.coluna, r.tipo);

    // A new customer has no earlier values, so each member goes empty. For an edit they are the
    // ones Alteracao took.
    ClienteAnterior anterior;
    anterior.fantasia = novo ? QString() : FantasiaAnterior;
    anterior.limite = novo ? QString() : LimiteAnterior;
    anterior.vencimento = novo ? QString() : VencimentoAnterior;
    anterior.inicio = novo ? QHash<QString, QString>() : InicioEdicao;
    FantasiaNova = texto("fantasia").trimmed();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ClienteGravado g =
        GravaCliente(Cliente, anterior, [](const QString& aviso) { FormProceda->MostrarAvisoProcesso(aviso); });
    // The normal cursor returns before any refusal is shown, since the user must answer it.
    QApplication::restoreOverrideCursor();
    if (!g.gravado) {
        // Nothing was written: the record stays as typed for the user to
        // correct or cancel.
        if (g.recusa.recusado) recusa(g.recusa.mensagem, g.recusa.aba, g.recusa.controle, g.recusa.coluna, g.recusa.tipo);
        // Reached when the failure carries no refusal of its own; the reason then comes from
        // g.motivo and no box or tab is pointed at.
        recusa(UsuarioLogado + QStringLiteral(", o cliente não foi gravado, nada foi alterado: ") + g.motivo +
                   QStringLiteral(" !!!"),
               QString(), QString(), QString(), QStringLiteral("ERRO"));
    }
    // cancela and the new reading both move the current row; with Scroll held back, the tabs are
    // refreshed once at the end and not at each move.
    scrollLigado_ = false;
    // The row is already stored, so the typed copy is dropped and the stored one is read again.
    // g.recno finds it, which also works for a customer that had no recno before.
    Cliente.cancela();
    static_cast<void>(releClientes(QString::number(g.recno)));  // told; the title's count is read all the same
    mostraTotal();
    limpaAnteriores();
    FantasiaNova.clear();
    if (auto* f = Campos.value(QStringLiteral("fantasia"))) f->setEnabled(true);
    scrollLigado_ = true;
    Scroll();
    // Must follow Scroll, which clears the status while browsing and would wipe this text.
    mostraStatus(QStringLiteral("Gravado"));
    DbgCliente->setFocus();
    // Signals success here, not a refusal: it only keeps grava from its own write.
    throw AbortoSilencioso();
}

// The animals' counterpart of AntesGravar, also ending in an exception on every path because
// GravaAnimal has done the writing.
void TCadastroCliente::AntesGravarAnimal() {
    // The column is tested first, so a query without a photo column counts as no photo.
    const bool temFoto = PetAnimal.temCampo(u"foto") && !PetAnimal.campo(u"foto").comoBytes().isEmpty();
    // A row not yet stored is checked with recno 0.
    const qint64 recno = PetAnimal.estado() == EstadoConsulta::Insercao ? 0 : PetAnimal.campo(u"recno").comoInteiro();
    const RecusaCliente r = ConfereAnimal(FormProceda->ZelvarRede, LinhaDoCliente(PetAnimal), recno, temFoto);
    // The focus is set after the message, so the box has it when the user returns. The control's
    // name is built from a prefix: "Nome" looks for "DbAnimalNome", and an unknown name leaves the
    // focus alone.
    const auto refusa = [this](const RecusaCliente& r) {
        if (!r.coluna.isEmpty()) DbgPetAnimal->selecionaColuna(r.coluna);
        if (!r.mensagem.isEmpty()) Mensagem(r.mensagem, QStringLiteral("Atenção"), r.tipo, 0, CorRecusa);
        if (!r.controle.isEmpty())
            if (auto* w = findChild<QWidget*>(QStringLiteral("DbAnimal") + r.controle)) w->setFocus();
        throw AbortoSilencioso();
    };
    if (r.recusado) refusa(r);
    const AnimalGravado g = GravaAnimal(PetAnimal);
    if (!g.gravado) {
        if (g.recusa.recusado) refusa(g.recusa);
        Mensagem(UsuarioLogado + QStringLiteral(", o animal não foi gravado, nada foi alterado: ") + g.motivo +
                     QStringLiteral(" !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorRecusa);
        throw AbortoSilencioso();
    }
    PetAnimal.cancela();
    PetAnimal.atualiza();
    PetAnimal.localiza(QStringLiteral("recno"), QString::number(g.recno));
    mostraStatus(QStringLiteral("Gravado"));
    DbgPetAnimal->focaGrade();
    throw AbortoSilencioso();
}

// Drops the typed row of the active table. The old values are cleared even while browsing, and the
// name box is unlocked in case the inclusion by name had locked it.
void TCadastroCliente::CancelarClick() {
    limpaAnteriores();
    Consulta& t = *TabelaAtiva;
    if (t.estado() == EstadoConsulta::Navegacao) return;
    t.cancela();
    if (auto* f = Campos.value(QStringLiteral("fantasia"))) f->setEnabled(true);
    mostraStatus(QString());
}

// Deletes from the active table. The same button, and so the same customer-deletion right, guards
// all three; beyond it a contact asks for confirmation, an animal needs a supervisor's release,
// and a customer must have no contacts in the open list.
void TCadastroCliente::ExcluirClick() {
    if (!Botoes.value(QStringLiteral("BtExcluir"))->isEnabled()) return;
    if (TabelaAtiva == &Contat) {
        if (!Contat.ativo() || Contat.vazio()) return;
        if (Pergunta(UsuarioLogado + QStringLiteral(", deseja excluir este contato (") + Contat.campo(u"contato").comoTexto() +
                     QStringLiteral(") ?")))
            ApagaRegistro(Contat);
        return;
    }
    if (TabelaAtiva == &PetAnimal) {
        if (!PetAnimal.ativo() || PetAnimal.vazio()) return;
        // Put together before the delete, while the animal's row can still be read, so the
        // supervisor sees what is to go.
        const QString detalhe = QStringLiteral("Animal excluído:") + PetAnimal.campo(u"nome").comoTexto() +
                                QStringLiteral("\ncódigo:") + PetAnimal.campo(u"codigo").comoTexto() +
                                QStringLiteral("\nchip:") + PetAnimal.campo(u"chip").comoTexto() +
                                QStringLiteral("\nProprietário: Id [") + texto("id_cliente") + QStringLiteral("] ") +
                                texto("fantasia");
        if (!LiberacaoSupervisor(QStringLiteral("Exclusão de Animal"), QStringLiteral("petanimalexcluir"), detalhe)) return;
        if (!ExecutaSql(QStringLiteral("delete from petanimal where recno=") + Aspas(PetAnimal.campo(u"recno").comoTexto()))) return;  // shown by the executor; the animal stays;
        PetAnimal.atualiza();
        return;
    }
    if (!Cliente.ativo() || Cliente.vazio()) {
        Mensagem(UsuarioLogado + QStringLiteral(", não existe nada a excluir, arquivo vazio !!!"), QStringLiteral("Atenção"));
        return;
    }
    if (Cliente.estado() != EstadoConsulta::Navegacao) CancelarClick();
    if (Contat.ativo() && !Contat.vazio()) {
        Mensagem(UsuarioLogado + QStringLiteral(", exclua primeiro o arquivo de contatos !!!"), QStringLiteral("Atenção"));
        return;
    }
    if (ConfigGlobal.confirmaexclusao && !Pergunta(UsuarioLogado + QStringLiteral(", deseja excluir este registro ?"))) return;
    // An empty text means deleted; anything else is the reason it was not, and the list is then
    // left as it is.
    const QString r = ExcluiCliente(FormProceda->ZelvarRede, recnoAtual());
    if (!r.isEmpty()) {
        // The user's name is put in front unless the reason already starts with it: for user ANA,
        // "possui vendas" becomes "ANA, possui vendas".
        Mensagem(r.startsWith(UsuarioLogado) ? r : UsuarioLogado + QStringLiteral(", ") + r, QStringLiteral("Atenção"),
                 QStringLiteral("OK"), 0, CorRecusa);
        DbgCliente->setFocus();
        return;
    }
    limpaAnteriores();
    static_cast<void>(releClientes());  // told; the title's count is read all the same
    mostraTotal();
    Scroll();
    DbgCliente->setFocus();
}

void TCadastroCliente::RefreshClick() {
    // A record being typed stays; a list a failed read left closed is read again.
    if (Cliente.ativo() && Cliente.estado() != EstadoConsulta::Navegacao) return;
    static_cast<void>(releClientes());  // told; the title's count is read all the same
    mostraTotal();
    Scroll();
}

// Reads the list again and, when a recno is given, returns to that row. On failure it tells the
// user and returns false; callers ignore the result because the message has already been shown.
bool TCadastroCliente::releClientes(const QString& recno) {
    if (Cliente.atualiza()) {
        if (!recno.isEmpty()) Cliente.localiza(QStringLiteral("recno"), recno);
        return true;
    }
    Mensagem(UsuarioLogado + QStringLiteral(", a lista de clientes não pôde ser lida de novo do servidor (") +
                 Cliente.erro().mensagem + QStringLiteral("); use Atualizar para lê-la outra vez !!!"),
             QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorRecusa);
    return false;
}

void TCadastroCliente::SaidaClick() { close(); }

void TCadastroCliente::closeEvent(QCloseEvent* evento) {
    // House-keeping: a failure is logged by the executor and the next opening tries again.
    (void)ExecutaSql(QStringLiteral("delete from cliente where Fantasia='' or fantasia is null or fantasia='0'"), nullptr, false);
    // Cancelling and closing move rows too, and Scroll would reopen the contacts or animals while
    // they are being closed.
    scrollLigado_ = false;
    // The dependents go before the customer they belong to. A row still being typed is cancelled
    // without a question.
    for (Consulta* c : {&Contat, &PetAnimal, &Cliente}) {
        if (c->ativo() && c->estado() != EstadoConsulta::Navegacao) c->cancela();
        c->fecha();
    }
    // The filter does not outlive the window.
    FiltroSql.clear();
    evento->accept();
}
