// The movement list and its lines: their queries, the legend and the
// discount boxes, and the entry into and exit from the two grids.

#include "movement/telas/EstMov.h"
#include "movement/telas/EstMovApoio.h"

#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "movement/EstMovDb.h"
#include "movement/FiltroMovimento.h"
#include "movement/FinanceiroMovimento.h"
#include "movement/NotaMovimento.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/CoresPadrao.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/ImageGen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>

using namespace estoque_saida;

// ---- list and lines -------------------------------------------------------------------

void TEstoqueSaida::MontaMovimento(const QString& colunaOrdem) {
    CursorEspera cursor;
    lista_.colunaOrdem = colunaOrdem.isEmpty() ? QStringLiteral("data") : colunaOrdem;
    lista_.mostrar10 = Ck10->isChecked();
    const QString sql = ::MontaMovimento(tipo(), lista_);
    figurasNota_.clear();
    AbreSql(Dados->Venda, FormProceda->ZelvarRede, sql);
    formataGrade(DbgVenda, layout_.cabecalho, layout_.ordemCabecalho);
    // A customer's return says who emitted its invoice: this company or a third party.
    DbgVenda->setListaColuna(QStringLiteral("tipoemissaonota"),
                             CbTipo->currentText() == u"Devolução do Cliente" ? QStringList{QStringLiteral("P"), QStringLiteral("T")}
                                                                             : QStringList());
    DbgVenda->selecionaColuna(layout_.cabecalho.value(QStringLiteral("empresa")).visivel ? QStringLiteral("empresa")
                                                                                         : QStringLiteral("cliente"));
    excluirLembrado_ = botoes_.value(QStringLiteral("BtExcluir"))->isEnabled();
    if (Dados->Venda.vazio()) MontaDetalhe(QString());
}

FiguraNota TEstoqueSaida::figuraNota(const QString& empresa, const QString& numero, const QString& nf,
                                     const QString& tiponota) const {
    // Asked at every paint: each movement's fiscal record is read once per list.
    const QString chave = empresa + u'\x1f' + numero + u'\x1f' + nf;
    auto it = figurasNota_.constFind(chave);
    if (it != figurasNota_.constEnd()) return it.value();
    FiguraNota figura = FiguraNota::Nenhuma;
    ExecutaSemAborto([&] { figura = FiguraNotaMovimento(empresa, numero, nf, tiponota); });
    figurasNota_.insert(chave, figura);
    return figura;
}

void TEstoqueSaida::MontaDetalhe(const QString& ordem) {
    Consulta* linhas = TipoEmOs(CbTipo->currentText()) ? &Dados->OsDet : &Dados->VendaDet;
    Dados->DetalheAtivo = linhas;
    const QString sql = ::MontaDetalhe(tipo(), Texto(Dados->Venda, u"empresa"), Texto(Dados->Venda, u"Numero"), ordem);
    Dados->AbreLinhas(*linhas, sql);
    Dados->AbrirFrete();
    if (DbgVendaDetalhe->consulta() != linhas) DbgVendaDetalhe->setConsulta(linhas);
    formataGrade(DbgVendaDetalhe, layout_.linhas, layout_.ordemLinhas);
    atualizaLegenda();
}

void TEstoqueSaida::atualizaLegenda() {
    if (!estado_.tipo) return;
    const int itens = Dados->DetalheAtivo && Dados->DetalheAtivo->ativo() ? Dados->DetalheAtivo->totalRegistros() : 0;
    setWindowTitle(LegendaComItens(estado_.legenda, itens, historico_, tipo().TotalMovimentos));
}

void TEstoqueSaida::mostraPercentual() {
    const double desconto = Texto(Dados->Venda, u"descontototal").replace(u',', u'.').toDouble();
    const double total = Texto(Dados->Venda, u"total").replace(u',', u'.').toDouble();
    DescontoPercentual->setText(PercentualDesconto(total, desconto));
}

bool TEstoqueSaida::temReceber() const { return Dados->RecPag.ativo() && !Dados->RecPag.vazio(); }

void TEstoqueSaida::DescontoPercentualExit() {
    Consulta& v = Dados->Venda;
    if (!v.ativo() || v.vazio()) return;
    const double desconto = v.campo(u"descontototal").comoReal();
    const double total = v.campo(u"total").comoReal();
    const ResultadoPercentual r =
        AplicaPercentualDesconto(total, desconto, DescontoPercentual->text(), temReceber(), Texto(v, u"Numero"));
    if (r.recusado) {
        DescontoPercentual->setText(r.mostrado);
        Mensagem(UsuarioLogado + r.mensagem, QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha, 0, 0,
                 DescontoPercentual);
        return;
    }
    if (!r.altera) return;
    if (v.estado() == EstadoConsulta::Navegacao) v.edita();
    v.campo(u"descontototal").defineTexto(r.descontoTotal);
}

void TEstoqueSaida::DescontoTotalExit() {
    Consulta& v = Dados->Venda;
    if (!v.ativo()) return;
    saindoDesconto_ = true;
    struct Volta {
        bool& f;
        ~Volta() { f = false; }
    } volta{saindoDesconto_};
    // A pending header is saved, and that ends the exit, saved or refused
    // (told by the save).
    if (v.estado() != EstadoConsulta::Navegacao) {
        static_cast<void>(gravaCabecalhoAgora());  // see above
        return;
    }
    DbgVenda->setFocus();
    recarregaFinanceiro();
    if (v.vazio()) return;
    if (OfereceLancarPagamento(CbTipo->currentText(), temReceber())) BtComoPagarClick();
}

void TEstoqueSaida::DbgVendaEnter() {
    if (PnImprimir) PnImprimir->hide();
    MontaPicktListDetalhe();
    modoExclusao_ = 1;
    botoes_.value(QStringLiteral("BtExcluir"))->setEnabled(excluirLembrado_);
    tipo().GradeItensAtiva = false;
    Dados->DetalheAtivo = TipoEmOs(CbTipo->currentText()) ? &Dados->OsDet : &Dados->VendaDet;
    Consulta* linhas = Dados->DetalheAtivo;
    if (linhas->estado() == EstadoConsulta::Edicao || linhas->estado() == EstadoConsulta::Insercao) linhas->cancela();
}

void TEstoqueSaida::DbgVendaDetalheExit() { botoes_.value(QStringLiteral("BtMenuEstoque"))->setProperty("tag", 0); }

void TEstoqueSaida::DbgVendaDetalheEnter() {
    // From the item grid the product register opens on the current line's product.
    botoes_.value(QStringLiteral("BtMenuEstoque"))->setProperty("tag", 1);
    MontaPicktListDetalhe();
    modoExclusao_ = 2;
    tipo().GradeItensAtiva = true;
    const ExclusaoItem e = RegraExclusaoItem(CbTipo->currentText(), excluirLembrado_ && !historico_);
    botoes_.value(QStringLiteral("BtExcluir"))->setEnabled(e.habilitado && !historico_);
    tipo().PodeExcluirItem = e.podeExcluirItem;
    // A pending header is written first: the lines need its number.  Not
    // inside the focus change: what its save asks or refuses opens after it.
    Consulta& v = Dados->Venda;
    if ((v.estado() == EstadoConsulta::Edicao || v.estado() == EstadoConsulta::Insercao) && !cabecalhoAGravar_) {
        cabecalhoAGravar_ = true;
        QMetaObject::invokeMethod(this, [this] { ExecutaSemAborto([this] { GravaCabecalhoPendente(); }); },
                                  Qt::QueuedConnection);
    }
}

bool TEstoqueSaida::gravaCabecalhoAgora() {
    Consulta& v = Dados->Venda;
    // The header's save writes the row itself and ends the post silently:
    // browsing again, it was saved; still in edit, it was refused and told.
    ExecutaSemAborto([&v] { v.grava(); });
    return v.estado() == EstadoConsulta::Navegacao;
}

void TEstoqueSaida::GravaCabecalhoPendente() {
    cabecalhoAGravar_ = false;
    Consulta& v = Dados->Venda;
    const auto pendente = [&v] { return v.estado() == EstadoConsulta::Edicao || v.estado() == EstadoConsulta::Insercao; };
    if (!pendente()) return;
    const QString antes = Texto(v, u"Numero");
    if (!gravaCabecalhoAgora() || pendente()) {
        // A refused access key took the focus to its own field while the
        // message was open: that is where it is corrected.
        if (DbChaveAcesso && focusWidget() == DbChaveAcesso) return;
        // Refused: the header is where it is corrected, the customer first
        // when there is none.  Entering the header grid sets nothing off.
        DbgVenda->setFocus(Qt::OtherFocusReason);
        if (Texto(v, u"cliente").trimmed().isEmpty()) DbgVenda->selecionaColuna(QStringLiteral("cliente"));
        return;
    }
    if (Texto(v, u"Numero") != antes) MontaDetalhe(tipo().OrdemDetalhe);
}
