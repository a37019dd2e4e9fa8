// The hand-overs to other screens: payment, conversion, cancellation,
// transfer, delivery, cloning, glass cutting and the other modules' registers.

#include "movement/telas/EstMov.h"
#include "movement/telas/EstMovApoio.h"

#include "common/telas/AcessoRegistro.h"
#include "common/telas/ImpressaoRelatorio.h"
#include "core/ClientesPotenciais.h"
#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Servicos.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "movement/CamposConsulta.h"
#include "movement/ConsignacaoMovimento.h"
#include "movement/EstMovDb.h"
#include "movement/FinanceiroMovimento.h"
#include "movement/FormulaPreco.h"
#include "movement/ImpostosItens.h"
#include "movement/telas/DialogosMovimento.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/CoresPadrao.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/EntregaJanela.h"
#include "platform/ui/ImageGen.h"

#include <QComboBox>
#include <QLineEdit>

using namespace estoque_saida;

// ---- hand-overs -----------------------------------------------------------------------

void TEstoqueSaida::abreTela(const QString& classe, const QString& entrada, const QStringList& argumentos, bool modal,
                             QVariant* resposta) {
    // Shared passage to AbreEntrada for this window's hand-overs. The optional resposta lets a
    // caller read an answer once a modal screen has closed, as the conversion does.
    AbreEntrada(classe, entrada, argumentos, modal, resposta);
}

// Saves what is pending, gathers the payment arguments, runs the dialog and reloads the movement.
// It is also called by DescontoTotalExit without a click, which is why the button's enabled state
// is tested inside.
void TEstoqueSaida::BtComoPagarClick() {
    TImageGen* pagar = botoes_.value(QStringLiteral("BtComoPagar"));
    if (!pagar->isEnabled()) return;
    Consulta& v = Dados->Venda;
    // The dialog reads the header and the lines from the server: pending
    // edits must be there first.
    if (Dados->DetalheAtivo->estado() != EstadoConsulta::Navegacao) ExecutaSemAborto([&] { Dados->DetalheAtivo->grava(); });
    if (v.estado() != EstadoConsulta::Navegacao) ExecutaSemAborto([&] { v.grava(); });
    if (!v.ativo() || v.vazio()) return;
    // Kept as a copy, because the refresh after the dialog reloads the list and the row is then
    // found again by this value.
    const QString recno = Texto(v, u"recno");
    std::optional<ArgumentosPagamento> argumentos;
    ExecutaSemAborto([&] { argumentos = PreparaPagamento(*Dados); });
    // Empty both when the preparation returns nothing and when it is interrupted before the
    // assignment. The dialog stays closed and the user goes back to the header.
    if (!argumentos) {
        DbgVenda->setFocus();
        return;
    }
    abreTela(QStringLiteral("TPagamentoVenda"), QStringLiteral("PagamentoMostrar"), argumentos->comoLista(), true);
    ExecutaSemAborto([this] { BtRefreshClick(); });
    if (!recno.isEmpty()) v.localiza(QStringLiteral("recno"), recno);
    // The closed dialog gives the keyboard back to the sale, for its save.
    if (isVisible()) activateWindow();
}

// Runs the refusals first, then turns a quotation's unregistered customer into a registered one if
// the user agrees, and only then saves and opens the conversion screen. The refusals must stay
// ahead of that customer step, because it can write to the registers.
void TEstoqueSaida::BtConverterClick() {
    Consulta& v = Dados->Venda;
    const QString numero = Texto(v, u"Numero");
    const QString texto = CbTipo->currentText();
    // Gives the refusals one title and DbgVenda as their control. It only shows the message: each
    // call needs its own return after it.
    auto recusa = [&](const QString& mensagem, const QString& tipoMensagem, long long cor) {
        Mensagem(mensagem, QStringLiteral("Atenção"), tipoMensagem, 0, cor, 0, 0, DbgVenda);
    };
    if (historico_) {
        recusa(UsuarioLogado + QStringLiteral(" não é possível converter no histórico !!!  Verifique Por Favor."),
               QStringLiteral("OK"), CorVermelha);
        return;
    }
    // Matches the capital letters anywhere in the number, not just at its start, so "DAV00012" is
    // refused.
    if (numero.contains(u"DAV")) {
        recusa(UsuarioLogado + QStringLiteral(", Este registro foi gerado em um aplicativo PAF, não pode ser editado ou "
                                              "alterado. De acordo com ATO COTEPE/ICMS Nº 06/08 !!!"),
               QStringLiteral("ERRO"), CorAmarela);
        return;
    }
    // For these two kinds a filled destinatario marks a return already under way, and the message
    // shows its content. A field with only blanks counts as empty and lets the conversion go on.
    if ((texto == u"Venda Consignada" || texto == u"Locação") && !Texto(v, u"destinatario").trimmed().isEmpty()) {
        recusa(UsuarioLogado + QStringLiteral(" não é possível converter pois já existe devolução em andamento ") +
                   Texto(v, u"destinatario") + QStringLiteral(" !!!"),
               QStringLiteral("ERRO"), CorVermelha);
        return;
    }
    // An empty object links to nothing: the test would otherwise find every
    // sale without one, this one included, and no sale could be converted.
    if ((texto == u"Devolução Venda Consignada" || texto == u"Venda") && !Texto(v, u"placa").trimmed().isEmpty() &&
        !Dados->TestaVinculoConsignacao(Texto(v, u"empresa"), Texto(v, u"placa"), Texto(v, u"tipo")))
        return;
    const QString cliente = Texto(v, u"cliente");
    // Anything but a confirmed Sim leads to the question. Only quotations get here, so the other
    // kinds go on without this lookup.
    if (texto == u"Orçamento" &&
        ExisteLinha(QStringLiteral("select recno from cliente where fantasia=") + Aspas(cliente)) != Existencia::Sim) {
        const QString resposta =
            Mensagem(UsuarioLogado + QStringLiteral(" O cliente [") + cliente +
                         QStringLiteral("] não existe no cadastro de Clientes, é necessário converter para cliente. "
                                        "Gostaria que eu Convertesse em Cliente definitivo agora ?"),
                     QStringLiteral("Atenção"), QStringLiteral("?"), 0, CorAmarela);
        // Only the exact answer "SIM" goes on; closing the question in another way leaves the
        // quotation unconverted.
        if (resposta != u"SIM") {
            Mensagem(QStringLiteral("Conversão Abortada Tecle (Enter) !!!"), QStringLiteral("Atenção"), QStringLiteral("ERRO"),
                     0, CorVermelha);
            return;
        }
        // The existence test also opens the row: on Sim, prospecto holds the prospect's data that
        // ValidaCliente works from.
        Consulta prospecto(&FormProceda->ZelvarRede);
        if (AbreExistencia(prospecto, FormProceda->ZelvarRede,
                           QStringLiteral("select * from clipot where fantasia=") + Aspas(cliente)) == Existencia::Sim) {
            // The prospect is deleted only after ValidaCliente has accepted it, so a refusal keeps
            // its data.
            if (ValidaCliente(prospecto))
                // Shown and logged by the executor; the customer was made, and a prospect left
                // behind is only a duplicate in the prospects' list.
                (void)ExecutaSql(QStringLiteral("delete from clipot where fantasia=") + Aspas(cliente));
        } else {
            Mensagem(UsuarioLogado + QStringLiteral(" O cliente [") + cliente +
                         QStringLiteral("] não existe no cadastro de Clientes Potencial será necessário você criar "
                                        "manualmente pois não existem dados para converter !!!"),
                     QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha);
        }
    }
    if (!v.ativo() || v.vazio()) {
        recusa(UsuarioLogado + QStringLiteral(" não existem dados para serem convertidos."), QStringLiteral("OK"),
               CorVermelha);
        return;
    }
    // The conversion screen receives the recno and the SQL of the lines, not the rows shown here,
    // so pending edits are saved before it opens.
    GravarClick();
    // Hidden while the conversion runs. No return stands between this line and show(), so the
    // window also comes back after a conversion that was given up.
    hide();
    QVariant convertido;
    abreTela(QStringLiteral("TEstoqueMovimentoConverter"), QStringLiteral("Executar"),
                    {Texto(v, u"recno"), tipo().TabelaMovimento, texto, Dados->DetalheAtivo->sql(), QString(), cliente},
                    true, &convertido);
    // With no answer from the screen the QVariant is invalid and toBool() gives false; the list is
    // rebuilt only after a conversion that answered true.
    if (convertido.toBool()) MontaMovimento(MontaOrdem());
    show();
}

void TEstoqueSaida::BtCancelaVendaClick() {
    Consulta& v = Dados->Venda;
    if (!v.ativo() || v.vazio()) return;
    // The cancellation screen gets the query of the payment entries, the header's fields and the
    // right that the kind requires. No answer is asked for, so the list is refreshed afterwards
    // whatever was done there.
    abreTela(QStringLiteral("TEstoqueMovimentoCancelamento"), QStringLiteral("Executar"),
                    {Dados->RecPag.sql(), CbTipo->currentText(), Texto(v, u"tipo"), Texto(v, u"recno"), Texto(v, u"placa"),
                     Texto(v, u"cliente"), Texto(v, u"destinatario"), Texto(v, u"nf"), Dados->tipo().DireitoCancelar,
                     Texto(v, u"empresa"),
                     Texto(v, u"Numero")},
                    true);
    DbgVenda->setFocus();
    ExecutaSemAborto([this] { BtRefreshClick(); });
}

// The history and empty-list refusals come before the saves, and the link test after them, so that
// it reads the placa as stored.
void TEstoqueSaida::BtTransfereClick() {
    Consulta& v = Dados->Venda;
    if (historico_) {
        Mensagem(UsuarioLogado + QStringLiteral(" não é possível Transferir no histórico !!!  Verifique Por Favor."),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha, 0, 0, DbgVenda);
        return;
    }
    if (!v.ativo() || v.vazio()) {
        Mensagem(UsuarioLogado + QStringLiteral(" não Existem Lançamentos para Transferir."), QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"), 0, CorVermelha, 0, 0, DbgVenda);
        return;
    }
    // Lines first, then the header. These saves are not wrapped in ExecutaSemAborto as in
    // BtComoPagarClick: an abort raised by one of them leaves the method before the transfer
    // screen is opened.
    if (Dados->DetalheAtivo->estado() != EstadoConsulta::Navegacao) Dados->DetalheAtivo->grava();
    if (v.estado() != EstadoConsulta::Navegacao) v.grava();
    const QString placa = Texto(v, u"placa").trimmed();
    // placa is compared with the numbers of other movements. If it holds "VE00100" and venda has a
    // row with that number, the transfer is refused; text that matches no number does not block
    // it.
    if (!placa.isEmpty() &&
        ExisteLinha(QStringLiteral("select recno from venda where numero=") + Aspas(placa)) == Existencia::Sim) {
        Mensagem(UsuarioLogado + QStringLiteral(", este movimento já esta vinculado a outro movimento = ") + placa +
                     QStringLiteral(" !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha, 0, 0, DbgVenda);
        return;
    }
    abreTela(QStringLiteral("TEstoqueMovimentoTransferencia"), QStringLiteral("MostraTransferencia"),
                    {CbTipo->currentText(), Dados->DetalheAtivo->sql(), Texto(v, u"empresa"), Texto(v, u"recno")}, true);
    DbgVenda->setFocus();
    ExecutaSemAborto([this] { BtRefreshClick(); });
}

void TEstoqueSaida::BtEntregaClick() {
    Consulta& v = Dados->Venda;
    // The deliveries screen takes the whole screen while it is open.
    showMinimized();
    abreTela(QStringLiteral("TEstoqueEntrega"), QStringLiteral("Ativar"), {Texto(v, u"empresa"), Texto(v, u"Numero")},
                    true);
    // Reached once the modal screen has closed. The window comes back maximized whatever its state
    // was before, and the list is not reloaded on this path.
    showMaximized();
    DbgVenda->setFocus();
}

void TEstoqueSaida::BtClonarClick() {
    Consulta& v = Dados->Venda;
    // The kind supplies both table names, so the same cloning screen serves each kind with its own
    // header and line tables. The refresh after it brings in what was cloned.
    abreTela(QStringLiteral("TGeralClonar"), QStringLiteral("ExibirClonar"),
                    {CbTipo->currentText(), tipo().TabelaMovimento, tipo().TabelaDetalhe, Texto(v, u"empresa"),
                     Texto(v, u"Numero"), QStringLiteral("N")},
                    true);
    ExecutaSemAborto([this] { BtRefreshClick(); });
}

void TEstoqueSaida::BtVidroClick() {
    Consulta& v = Dados->Venda;
    // Read before the glass screen opens, so that the totals go to the movement it was opened for.
    // Without a recno there is nothing to total.
    const QString recno = Texto(v, u"recno");
    abreTela(QStringLiteral("TVidracaria"), QStringLiteral("Executar"),
                    {UsuarioLogado.trimmed(), QStringLiteral("M"), Texto(v, u"tipo"), Texto(v, u"maquina"),
                     Texto(v, u"Numero"), Texto(v, u"empresa")},
                    true);
    // The pieces came in as lines: the movement's totals follow.
    // A failure was shown; the screen shows the header as stored.
    if (!recno.isEmpty()) ExecutaSemAborto([&] { static_cast<void>(Dados->TotalizaMovimento(recno)); });
}

// Opened without modality, so the sale stays usable beside the calculator.
void TEstoqueSaida::CalcularClick() { AbreEntrada(QStringLiteral("TCalculadora"), QStringLiteral("Show"), {}, false); }

void TEstoqueSaida::DefineImpressoraClick() { EscolheImpressora(this); }

void TEstoqueSaida::BtFornecedorClick() {
    CursorEspera cursor;
    // One supplier register at a time: an open one is brought forward.
    QWidget* cadastro = InstanciaFormulario(QStringLiteral("TCadastroFornecedor"));
    // Created only when no instance exists. Should that fail too, the click ends without a call;
    // otherwise the new and the already open register get the same entry call with the movement's
    // company.
    if (!cadastro) cadastro = CriaFormulario(QStringLiteral("TCadastroFornecedor"));
    if (!cadastro) return;
    ChamaEntrada(cadastro, QStringLiteral("TCadastroFornecedor"),
                 PedidoEntrada{QStringLiteral("EditarFornecedor"), {Texto(Dados->Venda, u"empresa"), QString()}, false});
}

// ---- other modules ---------------------------------------------------------------------

void TEstoqueSaida::BtMenuClienteClick() {
    Consulta& v = Dados->Venda;
    // The code W changes two arguments together: the letter "P" goes with "teste", and every other
    // code sends "C" with "movimento".
    const bool teste = Texto(v, u"tipo") == u"W";
    setWindowState(windowState() | Qt::WindowMinimized);
    {
        // The block ends the wait cursor as soon as the customer screen has closed, before this
        // window is restored.
        CursorEspera cursor;
        abreTela(QStringLiteral("TVidaCliente"), QStringLiteral("VidaMostrar"),
                        {Texto(v, u"cliente"), Texto(v, u"empresa"), QString(), QString(),
                         teste ? QStringLiteral("P") : QStringLiteral("C"),
                         teste ? QStringLiteral("teste") : QStringLiteral("movimento")},
                        true);
    }
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

// Opens the customer screen for the register that the caller names, unless a fiscal document
// already ties the movement to its customer. BtMenuClienteClick, by contrast, derives that letter
// from the movement's code and has no such refusal.
void TEstoqueSaida::ChamaCliente(const QString& cadastro) {
    Consulta& v = Dados->Venda;
    const QString codigo = Texto(v, u"tipo");
    // The string is a set of one-character codes searched as text. An empty code would be found in
    // any string and the blank is one of its characters, so both are excluded. With an nf filled
    // in, code "5" is refused and code "2" goes on.
    if (!Texto(v, u"nf").trimmed().isEmpty() && !codigo.isEmpty() && QStringLiteral("0156 8A").contains(codigo) &&
        codigo != u" ") {
        Mensagem(UsuarioLogado + QStringLiteral(" não é possível alterar o nome do cliente com documento fiscal associado !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha, 0, 0, DbgVenda);
        return;
    }
    // Here both W and 3 select "teste", while BtMenuClienteClick tests W alone.
    const bool teste = codigo == u"W" || codigo == u"3";
    setWindowState(windowState() | Qt::WindowMinimized);
    abreTela(QStringLiteral("TVidaCliente"), QStringLiteral("VidaMostrar"),
                    {Texto(v, u"cliente"), Texto(v, u"empresa"), QString(), QString(), cadastro,
                     teste ? QStringLiteral("teste") : QStringLiteral("movimento")},
                    true);
    // Clears the minimized flag and sets the maximized one in a single call, keeping the other
    // state bits.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    // Restored, the sale takes the keyboard back: the next key of a user
    // without a mouse goes on with the header, not to no window at all.
    activateWindow();
}

void TEstoqueSaida::BtClientePotencialClick() {
    // An instance left open is closed first, so that the one opened below starts on this
    // movement's customer.
    if (QWidget* aberto = InstanciaFormulario(QStringLiteral("TClientePotencial"))) aberto->close();
    const QString cliente = Texto(Dados->Venda, u"cliente");
    hide();
    abreTela(QStringLiteral("TClientePotencial"), QStringLiteral("EditarCliente"), {QStringLiteral("Modal"), cliente},
                    true);
    show();
}

void TEstoqueSaida::BtMenuEstoqueClick() {
    // A register already open is closed, so the new one starts with the arguments built here
    // instead of keeping an earlier filter.
    if (QWidget* aberto = InstanciaFormulario(QStringLiteral("TEstoqueCadastro"))) aberto->close();
    QStringList argumentos;
    // From the item grid the register opens on the current line's product.
    if (botoes_.value(QStringLiteral("BtMenuEstoque"))->property("tag").toInt() == 1) {
        // The tag is 1 between DbgVendaDetalheEnter and DbgVendaDetalheExit. With any other value
        // the list stays empty and the register opens without a filter.
        Consulta* l = Dados->DetalheAtivo;
        // Arguments travel as name=value texts: code 789 of company LOJA gives "CodigoFiltro=789"
        // and "Empresa=LOJA". A purchase adds the page to open on.
        argumentos << QStringLiteral("CodigoFiltro=") + Texto(*l, u"codigo") << QStringLiteral("Empresa=") + Texto(*l, u"empresa");
        if (CbTipo->currentText() == u"Compra") argumentos << QStringLiteral("Pagina=6 - Calcular preço / promoção");
    }
    {
        CursorEspera cursor;
        abreTela(QStringLiteral("TEstoqueCadastro"), QStringLiteral("Show"), argumentos, true);
    }
    DbgVenda->setFocus();
}

// Works on the current line of the active item query: it is saved, checked for a price, handed
// over with the movement's total, and read again afterwards.
void TEstoqueSaida::BtImpostoClick() {
    Consulta* l = Dados->DetalheAtivo;
    if (l->estado() != EstadoConsulta::Navegacao) l->grava();
    if (!l->ativo() || l->vazio()) return;
    // Zero and negative prices are both refused. The column is selected first, so the grid stands
    // on the price to be corrected.
    if (l->campo(u"PrecoVenda").comoReal() <= 0) {
        DbgVendaDetalhe->selecionaColuna(QStringLiteral("PrecoVenda"));
        Mensagem(UsuarioLogado + QStringLiteral(", preço não pode ser < = 0 !!!"), QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"), 0, CorVermelha, 0, 0, DbgVendaDetalhe);
        return;
    }
    // Serves twice: it tells the tax screen which line to open, and it finds that line again after
    // the refresh.
    const QString recno = Texto(*l, u"recno");
    // The merchandise total of the movement, in SQL notation.
    const QString total = QString::number(
        ValorSqlNumerico(QStringLiteral("select sum(total) from vendadet where Numero=") + Aspas(Texto(*l, u"numero")) +
                         QStringLiteral(" and empresa=") + Aspas(Texto(*l, u"empresa")))
            .toDouble(),
        'f', 2);
    {
        CursorEspera cursor;
        // The total goes as text with two decimals and a point, since QString::number does not
        // follow the locale: lines of 100 and 50.5 give "150.50".
        abreTela(QStringLiteral("TEstoqueMovimentoImposto"), QStringLiteral("MostraImposto"),
                        {recno, Texto(Dados->Venda, u"recno"), total}, true);
    }
    // The tax screen may have changed the stored line, so the query is read again and the cursor
    // put back on it.
    l->atualiza();
    l->localiza(QStringLiteral("recno"), recno);
    DbgVendaDetalhe->setFocus();
}

void TEstoqueSaida::ImDespesaImportacaoClick() {
    Consulta& v = Dados->Venda;
    // Saved before the tests, because recno is all that the import screen receives: a header
    // without one is refused like an empty list.
    if (v.estado() != EstadoConsulta::Navegacao) v.grava();
    if (!v.ativo() || v.vazio() || Texto(v, u"recno").isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", não existem valores lançados !!!"), QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"), 0, CorVermelha, 0, 0, DbgVenda);
        return;
    }
    abreTela(QStringLiteral("TEstoqueMovimentoImportacao"), QStringLiteral("MostraImportacao"), {Texto(v, u"recno")},
                    true);
}

void TEstoqueSaida::BtPisCofinsClick() {
    Consulta* l = Dados->DetalheAtivo;
    // A line in edit is saved before its recno, tipo and descricao are read for the detail screen.
    // A closed or empty query ends the click without a message.
    if (l->estado() != EstadoConsulta::Navegacao) l->grava();
    if (!l->ativo() || l->vazio()) return;
    abreTela(QStringLiteral("TFormDetalheItem"), QStringLiteral("CarregarDetalhe"),
                    {Texto(*l, u"recno"), Texto(*l, u"tipo"), Texto(*l, u"descricao"), QString()}, true);
}

void TEstoqueSaida::ParlexClick() {
    Consulta& v = Dados->Venda;
    // Out of the way while the organizer is up, and back once it has left
    // the screen: nothing else brings the sale back from it.
    EntregaJanela entrega(this);
    // The activity is labelled with both keys of the movement: number VE001 with recno 57 becomes
    // "Est=VE001[57]".
    AbreAtividadeParlex(QStringLiteral("Est=") + Texto(v, u"Numero") + u'[' + Texto(v, u"recno") + u']',
                        Texto(v, u"cliente"));
}

// Sends the movement to dispatch after a rule check and a confirmation, then reloads the header on
// the same row.
void TEstoqueSaida::BtExpedicaoClick() {
    Consulta& v = Dados->Venda;
    if (!v.ativo() || v.vazio()) return;
    // The rule answers with the text of its refusal, and an empty text means that sending is
    // allowed.
    const QString recusa = RecusaExpedicao(Texto(v, u"placa"), temReceber());
    if (!recusa.isEmpty()) {
        // A text that begins with a comma continues the user's name as one sentence, and it also
        // selects the title with exclamation marks.
        Mensagem(UsuarioLogado + recusa, recusa.startsWith(u',') ? QStringLiteral("Atenção !!!") : QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"), 0, CorVermelha, 0, 0, DbgVenda);
        return;
    }
    if (Mensagem(UsuarioLogado + QStringLiteral(" confirma enviar evento para expedição ?"), QStringLiteral("Responda-me"),
                 QStringLiteral("?"), 0, CorAmarela) != u"SIM")
        return;
    const QString recno = Texto(v, u"recno");
    const QString novo = EnviaExpedicao(v, *Dados->DetalheAtivo, tipo().TabelaMovimento);
    // An empty result ends the click here, without the refresh and without the success message.
    if (novo.isEmpty()) return;
    v.atualiza();
    v.localiza(QStringLiteral("recno"), recno);
    // The item cursor goes back to the first line, but only on an open query.
    if (Dados->DetalheAtivo->ativo()) Dados->DetalheAtivo->primeiro();
    Mensagem(UsuarioLogado + QStringLiteral(" o evento foi enviada para expedição com sucesso !!!"), QStringLiteral("Atenção"),
             QStringLiteral("OK"), 0, CorVerde);
}

void TEstoqueSaida::CalcularPrecoClick() {
    // Recalculates the lines through the kind's detail table for the current company and number. A
    // false result is reported as a missing custom formula in the stock register.
    if (!CalcularPrecoMovimento(tipo().TabelaDetalhe, Texto(Dados->Venda, u"empresa"), Texto(Dados->Venda, u"Numero"))) {
        Mensagem(UsuarioLogado + QStringLiteral(" essa função só pode ser executada se você definir no cadastro de Estoque a "
                                                "Fórmula de Calculo Personalizada."),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha, 0, 0, DbgVenda);
        return;
    }
    Mensagem(UsuarioLogado + QStringLiteral(" Calculo de Preço de Produtos Realizado com Sucesso!!!"), QStringLiteral("Sucesso"),
             QStringLiteral("ERRO"), 0, CorVerde);
}

void TEstoqueSaida::CalcularPrecoSilencioso() {
    // Silent on success only: a failure shows the same message as CalcularPrecoClick.
    if (!CalcularPrecoMovimento(tipo().TabelaDetalhe, Texto(Dados->Venda, u"empresa"), Texto(Dados->Venda, u"Numero")))
        Mensagem(UsuarioLogado + QStringLiteral(" essa função só pode ser executada se você definir no cadastro de Estoque a "
                                                "Fórmula de Calculo Personalizada."),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha, 0, 0, DbgVenda);
}

// Relates a return to the consignment sale given by number and shows the returned quantity and the
// total in their boxes.
void TEstoqueSaida::RelacaoConsignacao(const QString& empresa, const QString& numero) {
    if (numero.trimmed().isEmpty()) {
        // Without a number there is nothing to relate. The reminder is left out for the
        // consignment sale itself, and the boxes keep their content in both cases.
        if (CbTipo->currentText() != u"Venda Consignada")
            Mensagem(UsuarioLogado + QStringLiteral(" o número da venda consignada deve ser colocada no objeto, Verifique !!!"),
                     QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorAmarela, 0, 0, DbgVenda);
        return;
    }
    Consulta& v = Dados->Venda;
    // A closed or empty header counts as zero for the surcharge and the discount, so no field is
    // read without a current row.
    const double acrescimo = v.ativo() && !v.vazio() ? campos::N(v, u"AcrescimoTotal") : 0;
    const double desconto = v.ativo() && !v.vazio() ? campos::N(v, u"DescontoTotal") : 0;
    double devolvido = 0, total = 0;
    // When the relation fails, the method returns before the boxes are touched, so they keep what
    // they showed.
    if (!CriaRelacaoDevolucaoConsignacao(empresa, numero, acrescimo, desconto, TotalIcmsSt, &devolvido, &total)) return;
    // The Brazilian format is fixed here and does not depend on the system's locale: 1234.5 is
    // shown as "1.234,50". Each box is tested because it may be null.
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    if (QtConsignacaoDevolvida) QtConsignacaoDevolvida->setText(br.toString(devolvido, 'f', 2));
    if (VlConsignacaoTotal) VlConsignacaoTotal->setText(br.toString(total, 'f', 2));
}

// Does nothing while no help hook is set. A kind without the "ajuda" property gives an invalid
// value, which toInt() turns into topic "0".
void TEstoqueSaida::MouseHelpClick() {
    // The kind's help context is the topic.
    if (AbreAjudaGancho)
        AbreAjudaGancho(QString::number(CbTipo->property("ajuda").toInt()), QStringLiteral("help_zelvar_operacional"));
}
