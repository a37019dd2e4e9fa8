// The finance entries screen's operations: the buttons on the current
// entry (include, change, save, delete, lost, reconcile, settle ...) and
// those on several entries (clone, commission, cheque, multiple
// settlement, custody, distribution, apportionment).

#include "finance/telas/CprArq.h"
#include "finance/telas/CprArqApoio.h"

#include "common/telas/AcessoRegistro.h"
#include "finance/ImpressaoContas.h"
#include "core/Dinheiro.h"
#include "core/RegistroLog.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "finance/OperacoesContas.h"
#include "finance/RegrasContas.h"
#include "finance/telas/BaixaMultiplaTela.h"
#include "finance/ChequesContas.h"
#include "finance/telas/CprBaixaUnica.h"
#include "finance/telas/CprCheque.h"
#include "finance/telas/CprLancarComissao.h"
#include "finance/telas/PaineisContas.h"
#include "formularios/RegistroFormularios.h"
#include "platform/ui/ImageGen.h"
#include "common/telas/Calculadora.h"
#include "platform/db/ModeloConsulta.h"

#include <QTableView>

using namespace cpr_contas;

// Carries the screen's buttons and the grid's double click to the query in dados_. Actions on one
// entry mostly call dados_, which reports its own refusals, while those on groups use ops_ and the
// panels that criaPaineis makes on first need. Handlers share Estado, which holds the type, filter
// and history mode of the list, and Marcas(this), the screen's copy of the marked recnos. The
// commission, cheque and multiple settlement handlers keep the current recno and look it up again
// afterwards, as their work may move the query.
void TCprContas::IncluirClick() {
    // A hidden button blocks the action for other callers too. isHidden tells only of a button
    // hidden on purpose, so a minimised window does not count. The button must exist, since the
    // pointer is not tested.
    if (botoes_.value(QStringLiteral("BtIncluir"))->isHidden()) return;
    if (dados_->Incluir()) focaCampo(QStringLiteral("ECliente"));
}

void TCprContas::BtAlterarClick() {
    if (dados_->IniciaEdicao()) focaCampo(QStringLiteral("ECliente"));
}

// Also called by other handlers to clear a pending edit before they go on. It returns nothing, so
// a caller that must know whether the save succeeded has to call dados_->Gravar itself, as
// DuploClick does.
void TCprContas::GravarClick() {
    // A first entry being typed into an empty list still has to be saved, so an empty query ends
    // the method only when no insertion is under way.
    if (!dados_->RecPag.ativo() || dados_->RecPag.vazio()) {
        if (dados_->RecPag.estado() != EstadoConsulta::Insercao) return;
    }
    // A value typed and not yet committed goes in first.
    if (QWidget* foco = focusWidget()) foco->clearFocus();
    // Refused or failed, it told why; the entry stays in edit.
    static_cast<void>(dados_->Gravar());
}

void TCprContas::CancelarClick() { dados_->Cancelar(); }

void TCprContas::ExcluirClick() {
    if (botoes_.value(QStringLiteral("BtExcluir"))->isHidden()) return;
    // Refused or failed, it told why.
    static_cast<void>(dados_->Excluir());
}

void TCprContas::PerdidoClick() {
    // Refused or failed, it told why; the entry stays in edit.
    static_cast<void>(dados_->EnviaPerdido());
}
void TCprContas::BtCalculadoraClick() { AbreCalculadora(QStringLiteral("N")); }

// Each operation below tells why it was refused or failed; the entry stays in edit.
void TCprContas::AtivarPerdidoClick() {
    static_cast<void>(dados_->AtivaPerdido());  // told by the operation
}
void TCprContas::ConciliarClick() {
    static_cast<void>(dados_->Conciliar());  // told by the operation
}
void TCprContas::BtRealizarClick() {
    static_cast<void>(dados_->Realizar());  // told by the operation
}

void TCprContas::ParlexClick() {
    Consulta& q = dados_->RecPag;
    if (!q.ativo() || q.vazio()) return;
    // The reference joins both texts: document A10 and recno 57 give Fin=A10[57].
    AbreAtividadeParlex(QStringLiteral("Fin=") + q.campo(u"documento").comoTextoSql() + u'[' + q.campo(u"recno").comoTextoSql() +
                            u']',
                        q.campo(u"cliente").comoTextoSql());
    DbgRecPag->setFocus();
}

void TCprContas::BtAgruparClick() {
    // Set before the call so that EditarContasRecPag runs with grouping already on.
    Estado.AgruparSelecionados = true;
    EditarContasRecPag(Estado.TipoAtual, Estado.ColunaData);
}

void TCprContas::BtVinculadoClick() {
    Consulta& q = dados_->RecPag;
    if (!q.ativo() || q.vazio()) return;
    const QString documento = q.campo(u"Documento").comoTexto();
    if (documento.isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(" o documento que você selecionou para procurar relacionamentos está em branco !!!"),
                 QStringLiteral("Atenção"));
        DbgRecPag->setFocus();
        return;
    }
    const QString classe = QStringLiteral("TQxAcessoModulo");
    // A form already open is reused, and one is created only when there is none.
    QWidget* f = InstanciaFormulario(classe);
    if (!f) f = CriaFormulario(classe);
    const QPoint p = QCursor::pos();
    // The arguments are texts read by position: document, company, then the mouse position as x
    // and y.
    ChamaEntrada(f, classe, PedidoEntrada{QStringLiteral("VerificarModulos"),
                                           {documento, q.campo(u"Empresa").comoTexto(), QString::number(p.x()), QString::number(p.y())}});
    DbgRecPag->setFocus();
}

void TCprContas::VerClienteClick() {
    Consulta& q = dados_->RecPag;
    if (!q.ativo() || q.vazio()) return;
    const QString classe = QStringLiteral("TVidaCliente");
    showMinimized();
    // The empty strings hold the places of arguments not given here, so they cannot be dropped.
    AbreEntrada(classe, PedidoEntrada{QStringLiteral("VidaMostrar"),
                                      {q.campo(u"Cliente").comoTexto(), q.campo(u"Empresa").comoTexto(), QString(),
                                       QStringLiteral("C"), QString(), QString()},
                                      true});
    showMaximized();
}

// The column clicked decides the action: conciliado flips the reconciliation, an empty
// datapagamento settles the entry today, and anything else toggles its mark. The first two leave
// the entry in edit for the user to save. History rows take no action.
void TCprContas::DuploClick() {
    TCprArquivos& d = *dados_;
    Consulta& q = d.RecPag;
    if (!q.ativo() || q.vazio() || Estado.Historico) return;
    // A save that is refused stops here, so the click does not act on an entry still in edit.
    if (q.estado() != EstadoConsulta::Navegacao && !d.Gravar()) return;
    // A column that maps to no field gives a negative index and an empty name, which falls through
    // to marking.
    const int campo = modelo_->campoDaColuna(DbgRecPag->currentIndex().column());
    const QString nome = campo >= 0 ? q.definicoes()[size_t(campo)].nome.toLower() : QString();
    if (nome == u"conciliado") {
        if (!d.IniciaEdicao()) return;
        // pausa lives to the end of this block, so it covers the assignments to the fields below.
        EventosSuspensos pausa(q);
        if (q.campo(u"Conciliado").comoTexto() == u"SIM") {
            q.define(u"Conciliado", QStringLiteral("NÃO"));
        } else {
            q.define(u"Conciliado", QStringLiteral("SIM"));
            // Reconciling an unpaid entry also settles it: with 150 planned, ValorReal becomes 150
            // and the date today. An entry already paid keeps its value and date, and going back
            // to NÃO does not undo a payment.
            if (q.campo(u"DataPagamento").isNull()) {
                q.campo(u"ValorReal").defineReal(q.campo(u"ValorPrevisto").comoReal());
                q.campo(u"DataPagamento").defineData(DataHoje);
            }
        }
        return;
    }
    // Only an empty date is filled; a double click on a date already there goes on to toggle the
    // mark.
    if (nome == u"datapagamento" && q.campo(u"DataPagamento").isNull()) {
        if (!d.IniciaEdicao()) return;
        EventosSuspensos pausa(q);
        q.campo(u"ValorReal").defineReal(q.campo(u"ValorPrevisto").comoReal());
        q.campo(u"DataPagamento").defineData(DataHoje);
        return;
    }
    const QString& t = Estado.TipoAtual;
    if (t == u"8") return;
    const QString recno = q.campo(u"Recno").comoTextoSql();
    // The question is asked when marking a distributed entry of type 1, not when taking its mark
    // off.
    if (t == u"1" && q.campo(u"TipoLancamento").comoTexto() == u"DISTRIBUIDO" && !d.EstaMarcado(recno) &&
        !Pergunta(UsuarioLogado + QStringLiteral(", Este Evento é do Tipo (DISTRIBUIDO) tem certeza de que quer gerar Cheque / Baixa ?")))
        return;
    // Not changed (a statement refused and shown by its executor): the
    // screen's marks stay as the stored ones.
    if (!d.AlternaMarca()) return;
    // Repeats in the screen's set the toggle just stored: a recno present is removed, an absent
    // one added.
    if (Marcas(this).contains(recno)) Marcas(this).remove(recno);
    else Marcas(this).insert(recno);
    DbgRecPag->viewport()->update();
}

// Shows the history table instead of the live one. The flag and the table are set before
// EditarContasRecPag so that it runs in history mode, and the grey background tells the user which
// list is open.
void TCprContas::HistoricoClick() {
    Estado.OrdemPadrao = QStringLiteral("desc");
    PnFiltro->hide();
    Estado.Historico = true;
    dados_->RecPag.setTabela(QStringLiteral("hstconta"));
    EditarContasRecPag(Estado.TipoAtual, Estado.ColunaData);
    QPalette p = DbgRecPag->palette();
    p.setColor(QPalette::Base, QColor(192, 192, 192));
    DbgRecPag->setPalette(p);
}

void TCprContas::AtivoClick() {
    Estado.Historico = false;
    PnFiltro->hide();
    // A default palette drops the grey set by HistoricoClick and lets the grid inherit its colours
    // again.
    DbgRecPag->setPalette(QPalette());
    EditarContasRecPag(Estado.TipoAtual, Estado.ColunaData);
}

void TCprContas::SairClick() {
    // A pending edit is discarded, not saved, before the window closes.
    dados_->Cancelar();
    close();
}

// Creates the operations object and the panels on first use; ops_ itself is the sign that this was
// done, so repeated calls cost nothing. Methods that use ops_ or a panel pointer call this first.
void TCprContas::criaPaineis() {
    if (ops_) return;
    ops_ = std::make_unique<OperacoesContas>(*dados_);
    // Gives the panels two ways back into the screen, to reload the list and to run SaidaObjetos.
    RetornoPainel r{[this] { RefreshClick(); }, [this] { SaidaObjetos(); }};
    PnClonar = new PainelClonar(this, *ops_, r);
    PnDistribuir = new PainelDistribuir(this, *dados_, *ops_, r);
    Pndiferenca = new PainelDiferenca(this, *ops_, r);
    instalaAtalhos();
}

// Can be asked before criaPaineis has run, when there is no panel yet and the answer is false.
bool TCprContas::diferencaVisivel() const { return Pndiferenca && Pndiferenca->isVisible(); }

void TCprContas::abreDiferenca(const QString& texto) {
    criaPaineis();
    Pndiferenca->abre(texto);
}

void TCprContas::ClonarClick() {
    criaPaineis();
    if (!ops_->PodeClonar()) {
        DbgRecPag->setFocus();
        return;
    }
    PnClonar->abre();
}

void TCprContas::ComissaoClick() {
    if (dados_->RecPag.estado() != EstadoConsulta::Navegacao) GravarClick();
    if (!dados_->RecPag.ativo() || dados_->RecPag.vazio()) return;
    const QString recno = dados_->RecPag.campo(u"Recno").comoTexto();
    if (dados_->RecPag.campo(u"Documento").comoTexto().trimmed().isEmpty()) {
        Mensagem(QStringLiteral("É necessário ter o Documento Preenchido, pois é o vínculo entre a Conta e a Comissão"),
                 QStringLiteral("Atenção"));
        DbgRecPag->setFocus();
        return;
    }
    const QString base = dados_->RecPag.campo(u"ValorPrevisto").comoTexto();
    showMinimized();
    {
        // The dialog is shown only if Executar accepts the value and the entry, and the block
        // destroys it before the screen is maximised.
        TFrmCprLancarComissao dialogo(this);
        if (dialogo.Executar(base, recno)) dialogo.exec();
    }
    showMaximized();
    dados_->RecPag.localiza(QStringLiteral("Recno"), recno);
}

// Chooses between two forms. Counted entries with a total go to the joint settlement, while a
// single one, or a zero total, goes to the cheque form, which first needs a valid cheque number
// and an account.
void TCprContas::ChequeClick() {
    Consulta& q = dados_->RecPag;
    if (!q.ativo() || q.vazio()) return;
    const QString recno = q.campo(u"Recno").comoTexto();
    if (q.estado() != EstadoConsulta::Navegacao) GravarClick();
    QList<LinhaCheque> linhas;
    const auto indice = [&q](const char* c) { return q.indiceCampo(QString::fromUtf8(c)); };
    const int iRecno = indice("Recno"), iDoc = indice("Documento"), iLanc = indice("TipoLancamento"), iReal = indice("ValorReal"),
              iPrev = indice("ValorPrevisto");
    // Reads the whole list by row number, with the field positions looked up once before the loop.
    for (int i = 0; i < q.totalRegistros(); ++i)
        linhas.push_back({q.valorNaLinha(i, iRecno).toString(), q.valorNaLinha(i, iDoc).toString(), q.valorNaLinha(i, iLanc).toString(),
                          q.valorNaLinha(i, iReal).toDouble(), q.valorNaLinha(i, iPrev).toDouble()});
    const ContagemCheque c = ContaCheque(linhas);
    // Done before the failure test so that the grid shows the stored marks even when the count
    // failed.
    RefreshMarcas();
    if (c.falhou) return;
    if (c.quantidade > 1 && c.distribuicao) {
        Mensagem(QStringLiteral("não é possível gerar cheque para eventos multiplos do tipo Distribuidor e Distribuído, Verifique."),
                 QStringLiteral("Atenção"));
        focaCampo(QStringLiteral("ECheque"));
        return;
    }
    q.localiza(QStringLiteral("Recno"), recno);
    // Three entries totalling 900 open the joint form; one entry of 900 passes on to the checks
    // below.
    if (c.total != Dinheiro() && c.quantidade != 1) {
        TFrmCprBaixaUnica dialogo(this);
        // The decimals setting is held between 0 and 4: "2" gives 2, "7" gives 4, and an empty or
        // non-numeric text gives 0.
        const QString filtro =
            dialogo.Executar(c.total.texto(std::clamp(FormProceda->Decimais.toInt(), 0, 4)), q.campo(u"Cliente").comoTexto(),
                             Estado.CondicaoFiltro, c.documentos, q.campo(u"ClienteConta").comoTexto(), q.campo(u"FormaPagamento").comoTexto(),
                             q.campo(u"CustoSecundario").comoTexto(), q.campo(u"CustoPrincipal").comoTexto(), Estado.TipoAtual);
        // The dialog hands back a filter, and the list is reloaded only if it differs from the one
        // in force.
        if (filtro != Estado.CondicaoFiltro) {
            Estado.CondicaoFiltro = filtro;
            RefreshClick();
        }
        DbgRecPag->setFocus();
        return;
    }
    bool inteiro = false;
    // Only the success flag matters here. "00123" passes; "12A", an empty text or a number too
    // large for an int is refused.
    q.campo(u"Numerodocumento").comoTexto().trimmed().toInt(&inteiro);
    if (!inteiro) {
        Mensagem(QStringLiteral("O Número do Cheque está Incorreto, Verifique."), QStringLiteral("Atenção"));
        focaCampo(QStringLiteral("ECheque"));
        return;
    }
    if (q.campo(u"ClienteConta").comoTexto().trimmed().isEmpty()) {
        Mensagem(QStringLiteral("O Nome da Conta de Saque não pode Ficar em Branco, Verifique."), QStringLiteral("Atenção"));
        focaCampo(QStringLiteral("EContaCorrente"));
        return;
    }
    // An unpaid entry has no payment date, so its due date is used for the cheque.
    const QString data = q.campo(u"DataPagamento").isNull() ? q.campo(u"DataVencimento").comoTexto() : q.campo(u"DataPagamento").comoTexto();
    TFrmCprCheque dialogo(this);
    // The amount is the larger of the real and planned values: 0 and 250 give 250, 260 and 250
    // give 260. The log line is written only when Executar returns true.
    if (dialogo.Executar(q.campo(u"ClienteConta").comoTexto(), data, q.sql(), q.campo(u"historico").comoTexto(),
                         q.campo(u"CustoSecundario").comoTexto(), q.campo(u"CustoPrincipal").comoTexto(),
                         q.campo(u"Numerodocumento").comoTexto(), q.campo(u"Documento").comoTexto(), q.campo(u"Cliente").comoTexto(),
                         std::max(q.campo(u"ValorReal").comoReal(), q.campo(u"ValorPrevisto").comoReal())))
        RegistraLog(QStringLiteral("Cheque Simples"), QStringLiteral("Documento=") + q.campo(u"Documento").comoTexto() + QStringLiteral(" Cheque:") +
                                                          q.campo(u"Numerodocumento").comoTexto() + QStringLiteral(" Histórico ") +
                                                          q.campo(u"historico").comoTexto());
    DbgRecPag->setFocus();
}

// Throws away the screen's set and rebuilds it from the marks MarcasEstacao returns, so
// differences between the two end here.
void TCprContas::RefreshMarcas() {
    Marcas(this).clear();
    for (const QString& m : Contas::MarcasEstacao()) Marcas(this).insert(m);
    DbgRecPag->viewport()->update();
}

void TCprContas::BtBaixaMultiplaClick() {
    if (dados_->RecPag.estado() != EstadoConsulta::Navegacao) GravarClick();
    // Stays empty when the list has no row, and then no search is made after the dialog.
    const QString recno = dados_->RecPag.ativo() && !dados_->RecPag.vazio() ? dados_->RecPag.campo(u"Recno").comoTexto() : QString();
    showMinimized();
    {
        TBaixaMultipla dialogo(this);
        dialogo.MontaBaixaMultipla(Estado.TipoAtual);
        dialogo.exec();
    }
    showMaximized();
    if (!recno.isEmpty()) dados_->RecPag.localiza(QStringLiteral("Recno"), recno);
}

void TCprContas::CustodiaClick() {
    criaPaineis();
    // Custody has no panel of its own; it opens the distribution panel in another way, and the
    // grid takes the focus back if that is refused.
    if (!PnDistribuir->abreCustodia()) DbgRecPag->setFocus();
}

void TCprContas::BtDistribuirClick() { DistribuirClick(true); }

// Serves both the button and other callers. Only a button click can undo a distribution; with
// doBotao false the method goes straight to preparing one.
void TCprContas::DistribuirClick(bool doBotao) {
    criaPaineis();
    const TImageGen* b = botoes_.value(QStringLiteral("BtDistribuir"));
    // The tooltip carries the state: while it contains "Desfazer" the click undoes. Changing that
    // text elsewhere changes what this button does.
    if (doBotao && b && b->toolTip().contains(u"Desfazer")) {
        if (ops_->DesfazDistribuicao()) dados_->RecPag.atualiza();
        DbgRecPag->setFocus();
        return;
    }
    double valor = 0;
    // valor is filled by the preparation and is the amount the panel then opens with.
    if (!ops_->PreparaDistribuicao(doBotao, valor)) {
        DbgRecPag->setFocus();
        return;
    }
    // Lines that could not be prepared were told; the panel stays closed then.
    static_cast<void>(
        PnDistribuir->abre(PainelDistribuir::Modo::Distribuir, valor, tituloCliente(), colunaEmpresaVisivel()));
}

// Follows the same course as DistribuirClick, with the tooltip choosing between undoing and
// preparing, and shares its panel, opened in the Ratear mode.
void TCprContas::BtRateioClick() {
    criaPaineis();
    const TImageGen* b = botoes_.value(QStringLiteral("BtRateio"));
    if (b && b->toolTip().contains(u"Desfazer")) {
        // The query is read again only after an undo that succeeded.
        if (ops_->DesfazRateio()) dados_->RecPag.atualiza();
        return;
    }
    double valor = 0;
    if (!ops_->PreparaRateio(valor)) {
        DbgRecPag->setFocus();
        return;
    }
    // Lines that could not be prepared were told; the panel stays closed then.
    static_cast<void>(
        PnDistribuir->abre(PainelDistribuir::Modo::Ratear, valor, tituloCliente(), colunaEmpresaVisivel()));
}
