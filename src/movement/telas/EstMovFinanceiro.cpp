// The finance grid and its panel: sorting, editing, receipts, promissory
// notes, the spread of the total discount and the deletion of an instalment.

#include "movement/telas/EstMov.h"
#include "movement/telas/EstMovApoio.h"

#include "common/telas/AcessoRegistro.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "movement/CamposConsulta.h"
#include "movement/EstMovDb.h"
#include "movement/FinanceiroMovimento.h"
#include "movement/RotinasMovimento.h"
#include "platform/sys/Apresentador.h"

using namespace estoque_saida;

// ---- finance grid ----------------------------------------------------------------------

void TEstoqueSaida::recarregaFinanceiro() {
    // The sort field is looked up again from the last clicked column at each reload, so callers
    // that edit or delete an entry keep the order the user chose.
    const QString campo = DbgRecPag->campoDaColuna(colunaRecPag_);
    Dados->Debitos(campo);
    // Receipt marks are held by recno and start over empty with each reload. Sorting, editing or
    // deleting therefore drops them, and the repaint below takes the old marks off the screen.
    marcasRecibo_ = MarcasRecibo();
    DbgRecPag->viewport()->update();
}

// The column must be stored before the reload, because recarregaFinanceiro takes its sort field
// from colunaRecPag_ and not from a parameter.
void TEstoqueSaida::DbgRecPagTitleClick(int coluna) {
    colunaRecPag_ = coluna;
    recarregaFinanceiro();
}

// Marks the current entry for the receipt, or unmarks it. It answers only while the receipt panel
// is visible and the row has a type that TipoRecibo accepts.
void TEstoqueSaida::DbgRecPagDblClick() {
    Consulta& r = Dados->RecPag;
    if (!PnRecibo->isVisible() || !r.ativo() || r.vazio() || !TipoRecibo(Texto(r, u"tipo"))) return;
    const QString recno = Texto(r, u"recno");
    // The answer is the new state of this recno: true adds it to the local set, false takes it
    // out, which keeps marcasRecibo_ in step with the mark just switched.
    if (AlternaMarcaRecibo(recno))
        marcasRecibo_.insert(recno);
    else
        marcasRecibo_.remove(recno);
    DbgRecPag->viewport()->update();
}

void TEstoqueSaida::BtRecPagEditarClick() {
    Consulta& r = Dados->RecPag;
    if (!r.ativo() || r.vazio()) return;
    setWindowState(Qt::WindowMinimized);
    AbreRegistro(QStringLiteral("Financeiro"), Texto(r, u"recno"), this);
    recarregaFinanceiro();
}

// The leading :: calls the free function of the same name; without it the method would name
// itself. With no current row the type goes as an empty text.
void TEstoqueSaida::BtRecPagReciboClick() {
    Consulta& r = Dados->RecPag;
    ::BtRecPagReciboClick(Texto(Dados->Venda, u"cliente"), r.ativo() && !r.vazio() ? Texto(r, u"tipo") : QString());
    recarregaFinanceiro();
    DbgRecPag->setFocus();
}

// The hook is optional: while nothing is assigned to it, the click does nothing.
void TEstoqueSaida::BtRecPagPromissoriaClick() {
    if (NotaPromissoriaGancho) NotaPromissoriaGancho(Texto(Dados->Venda, u"empresa"), Texto(Dados->Venda, u"Numero"));
}

// Spreads the total discount of the document over its products. History documents are refused
// before anything is saved, and the spread runs only after a "SIM".
void TEstoqueSaida::RatiarDescontoClick() {
    if (historico_) {
        Mensagem(UsuarioLogado + QStringLiteral(", não é possível ratiar desconto no histórico !!!"), QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"));
        return;
    }
    Consulta& v = Dados->Venda;
    // Pending edits are stored first, the line and then the header, because the spread is called
    // with only the company and number and so cannot see values still on the screen.
    if (Dados->DetalheAtivo->estado() != EstadoConsulta::Navegacao) ExecutaSemAborto([&] { Dados->DetalheAtivo->grava(); });
    if (v.estado() != EstadoConsulta::Navegacao) ExecutaSemAborto([&] { v.grava(); });
    if (!v.ativo() || v.vazio()) return;
    if (campos::N(v, u"DESCONTOTOTAL") == 0) {
        Mensagem(UsuarioLogado + QStringLiteral(", não existe desconto no total geral para ser ratiado !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, 0, 0, 0, DbgVenda);
        return;
    }
    if (Mensagem(UsuarioLogado + QStringLiteral(", deseja ratiar o desconto total entre os produtos deste lançamento ?"),
                 QStringLiteral("Responda-me"), QStringLiteral("?")) == u"SIM") {
        // The recno is kept before the refresh below, so that localiza can put the cursor back on
        // the same document.
        const QString recno = Texto(v, u"recno");
        // Told after the rollback when it fails: the costs then stay as they are.
        const bool rateado = ConverterOrcamentoTotais(Texto(v, u"empresa"), Texto(v, u"Numero"));
        // Costs follow only when the spread worked, CustoMudaValor is on and the type is "2". With
        // a failed spread the && stops before the recalculation.
        if (rateado && ConfigAtiva(QStringLiteral("CustoMudaValor")) && Texto(v, u"tipo") == u"2")
            // On its own it tells a failure after its rollback.
            static_cast<void>(Dados->RecalcularCusto(Texto(v, u"empresa"), Texto(v, u"Numero"), recno));
        // The header, lines and instalments are read again even after a failure, so the screen
        // shows what is stored.
        v.atualiza();
        v.localiza(QStringLiteral("recno"), recno);
        MontaDetalhe(tipo().OrdemDetalhe);
        recarregaFinanceiro();
    }
    DbgVenda->setFocus();
}

// Hands the recno, document and expected value of the current instalment to the free function of
// the same name, then reloads whatever the outcome, since no result is tested here.
void TEstoqueSaida::BtRecPagExcluirClick() {
    Consulta& r = Dados->RecPag;
    if (!r.ativo() || r.vazio()) return;
    ::BtRecPagExcluirClick(Texto(r, u"recno"), Texto(r, u"Documento"), r.campo(u"valorprevisto").comoReal());
    recarregaFinanceiro();
    DbgRecPag->setFocus();
}
