// The finance entries screen's filter panel: its controls, the condition
// they make, and clearing them.

#include "finance/telas/CprArq.h"
#include "finance/telas/CprArqApoio.h"

#include "common/telas/RotinasTela.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "finance/OperacoesContas.h"
#include "finance/RegrasContas.h"
#include "finance/telas/CprDoc.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/BotaoTexto.h"
#include "platform/ui/ImageGen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace cpr_contas;

namespace {

// Builds the filter window, turns its controls into the condition the list is read with, and
// resets them. montaFiltro creates the controls and loads their choices, controlesFiltro copies
// their contents into a plain structure, and FiltroSigaClick passes that to MontaFiltro, stores
// the result in Estado and refreshes the list. Cancelling empties the fields and then goes through
// the same FiltroSigaClick. montaFiltro has to run first, since the other methods use the control
// pointers without testing them.
void Preenche(QComboBox* combo, const QString& sql) {
    combo->clear();
    // The blank entry lets the user choose no value, and is all the combo holds when the query
    // cannot be opened.
    combo->addItem(QString());
    Consulta q(&FormProceda->ZelvarRede);
    if (!AbreSql(q, FormProceda->ZelvarRede, sql) || !q.ativo()) return;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        const QString v = q.campo(0).comoTexto();
        // Blanks and repeats are dropped: A, B, A gives the blank entry, A and B. The comparison
        // is case-sensitive, so A and a both stay.
        if (!v.isEmpty() && combo->findText(v) < 0) combo->addItem(v);
    }
}

// Unlike Preenche, this takes the connection from the caller, because the company list lives in
// the temporary database, and it filters out neither blanks nor repeats. The marcado argument is
// the starting check state of the rows; a failed query leaves the list empty.
void PreencheLista(QListWidget* lista, const QString& sql, Conexao& c, bool marcado) {
    lista->clear();
    Consulta q(&c);
    if (!AbreSql(q, c, sql) || !q.ativo()) return;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        ItemMarcavel(lista, q.campo(0).comoTexto(), marcado);
    }
}

}  // namespace

// Creates the panel once and leaves it hidden until FiltroOffClick shows it. The order of the
// calls below is the order on screen, as each field takes the next free cell of a four-column
// grid. CbEmpresa is created empty here; LimpaCamposClick loads it.
void TCprContas::montaFiltro() {
    PnFiltro = new QFrame(this);
    PnFiltro->setObjectName(QStringLiteral("PnFiltro"));
    // As a tool window the frame floats on its own, although the screen still owns and destroys
    // it.
    PnFiltro->setWindowFlags(Qt::Tool);
    PnFiltro->setWindowTitle(QStringLiteral("  Filtrar Eventos"));
    PnFiltro->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(PnFiltro);
    int linha = 0, coluna = 0;
    // Each field takes two grid rows, label above control, and after the fourth column the
    // position moves down by two. The fifth field, HistoricoFilter, therefore has its label in row
    // 2 and its control in row 3, both in column 0.
    auto adiciona = [&](const QString& rotulo, QWidget* w, int largura = 1) {
        auto* l = new QLabel(rotulo, PnFiltro);
        g->addWidget(l, linha, coluna, 1, largura);
        g->addWidget(w, linha + 1, coluna, 1, largura);
        coluna += largura;
        if (coluna >= 4) {
            coluna = 0;
            linha += 2;
        }
    };
    // The pointer comes by reference so that the screen's own member receives the new control; the
    // same holds for combo below.
    auto edit = [&](QLineEdit*& e, const char* nome, const char* rotulo) {
        e = new QLineEdit(PnFiltro);
        e->setObjectName(S(nome));
        adiciona(S(rotulo), e);
    };
    auto combo = [&](QComboBox*& c, const char* nome, const char* rotulo) {
        c = new QComboBox(PnFiltro);
        c->setObjectName(S(nome));
        // Free text is accepted as well as the listed choices, and controlesFiltro reads whichever
        // is shown.
        c->setEditable(true);
        adiciona(S(rotulo), c);
    };
    combo(EdPrincipal, "EdPrincipal", "Centro de Resultado");
    combo(EdSecundario, "EdSecundario", "Plano de Contas");
    edit(ClienteFilter, "ClienteFilter", "Cliente / Fornecedor / Vendedor");
    combo(EdConta, "EdConta", "Conta Bancária");
    edit(HistoricoFilter, "HistoricoFilter", "Histórico");
    edit(DocumentoFilter, "DocumentoFilter", "Documento");
    edit(ChequeFilter, "ChequeFilter", "Cheque / Cartão / Banco / Boleto");
    combo(EdAtividadeFiltro, "EdAtividadeFiltro", "Atividade");
    combo(EdVendedorFiltro, "EdVendedorFiltro", "Vendedor da Venda");
    combo(EdVendedorCliente, "EdVendedorCliente", "Vendedor Cadastro Cliente");
    edit(RegistroFilter, "RegistroFilter", "Registro");
    edit(EdIndicacaoFiltro, "EdIndicacaoFiltro", "Indicação");
    edit(EdOperador, "EdOperador", "Operador");
    edit(NotaFiscalFilter, "NotaFiscalFilter", "NF");
    edit(DocAuxiliarFiltro, "DocAuxiliarFiltro", "Doc Relacional");
    edit(LoteFilter, "LoteFilter", "Lote");
    edit(FtOperadorVenda, "FtOperadorVenda", "Operador venda");
    edit(FtCodigoCliente, "FtCodigoCliente", "Código cliente");
    // The code is only a shortcut: it is looked up and replaces the client name, and
    // controlesFiltro does not read it. An empty code leaves the name already typed alone.
    connect(FtCodigoCliente, &QLineEdit::editingFinished, this, [this] {
        if (FtCodigoCliente->text().trimmed().isEmpty()) return;
        ClienteFilter->setText(BuscaValorAux(QStringLiteral("cliente"), &FormProceda->ZelvarRede, QStringLiteral("codigo"),
                                             FtCodigoCliente->text().trimmed(), QStringLiteral("fantasia")));
    });
    edit(InicioPrevisto, "InicioPrevisto", "Vencimento Início");
    edit(FimPrevisto, "FimPrevisto", "Vencimento Fim");
    edit(InicioRealizado, "InicioRealizado", "Pagamento Início");
    edit(FimRealizado, "FimRealizado", "Pagamento Fim");
    edit(InicioEmissao, "InicioEmissao", "Emissão Início");
    edit(FimEmissao, "FimEmissao", "Emissão Fim");
    edit(InicioAtualizado, "InicioAtualizado", "Atualizado Início");
    edit(FimAtualizado, "FimAtualizado", "Atualizado Fim");
    // The member names give the bound and the captions the comparison, so the lower bound
    // FtMenorValor is captioned as "greater than".
    edit(FtMenorValor, "FtMenorValor", "Maior que");
    edit(FtMaiorValor, "FtMaiorValor", "Menor que");
    CkRazao = new QCheckBox(QStringLiteral("Cliente Razão Social"), PnFiltro);
    CkChequeBranco = new QCheckBox(PnFiltro);
    CkSentido = new QCheckBox(QStringLiteral("Ordem Decrescente"), PnFiltro);
    CkFirst50 = new QCheckBox(QStringLiteral("Mostrar 50 Registro"), PnFiltro);
    CkFirst50->setObjectName(QStringLiteral("CkFirst50"));
    CkSentido->setObjectName(QStringLiteral("CkSentido"));
    // Steps over a row pair that may be only partly filled. With the present 28 fields the last
    // wrap has already put linha at 14, so the check boxes land in row 16.
    linha += 2;
    g->addWidget(CkRazao, linha, 0);
    g->addWidget(CkChequeBranco, linha, 1);
    g->addWidget(CkSentido, linha, 2);
    g->addWidget(CkFirst50, linha, 3);
    linha += 1;
    CbTipoEspecial = new QListWidget(PnFiltro);
    CbTipoEspecial->setObjectName(QStringLiteral("CbTipoEspecial"));
    for (const char* t : {"Normal", "Distribuidor", "Distribuído", "Sem Lote", "Com Lote", "Conciliado SIM", "Conciliado NÃO",
                          "Cheque em Branco", "Cheque Preenchido", "Pago < Recebido"}) {
        ItemMarcavel(CbTipoEspecial, S(t));
    }
    // Marca finds items by exact text and does nothing when none matches, so these two words must
    // stay equal to entries of the table above.
    Marca(CbTipoEspecial, QStringLiteral("Normal"), true);
    Marca(CbTipoEspecial, QStringLiteral("Distribuído"), true);
    CbEmpresa = new QListWidget(PnFiltro);
    CbEmpresa->setObjectName(QStringLiteral("CbEmpresa"));
    CbFormaPag = new QListWidget(PnFiltro);
    CbFormaPag->setObjectName(QStringLiteral("CbFormaPag"));
    g->addWidget(new QLabel(QStringLiteral("Tipo Especial"), PnFiltro), linha, 0);
    LbFiltroEmpresa = new QLabel(QStringLiteral("Empresa"), PnFiltro);
    LbFiltroFormaPagamento = new QLabel(QStringLiteral("Forma de Pagamento"), PnFiltro);
    // Events for these two labels go through the screen's eventFilter before the labels get them.
    LbFiltroEmpresa->installEventFilter(this);
    LbFiltroFormaPagamento->installEventFilter(this);
    g->addWidget(LbFiltroEmpresa, linha, 1);
    g->addWidget(LbFiltroFormaPagamento, linha, 2);
    g->addWidget(CbTipoEspecial, linha + 1, 0);
    g->addWidget(CbEmpresa, linha + 1, 1);
    g->addWidget(CbFormaPag, linha + 1, 2);
    auto* siga = new QPushButton(QStringLiteral("Filtrar Agora (Alt + F)"), PnFiltro);
    // FiltroSigaClick compares this object name to recognise the button; if the two differ, the
    // button no longer resets the default order.
    siga->setObjectName(QStringLiteral("BtFiltroSiga"));
    auto* limpa = new QPushButton(QStringLiteral("Limpar campos do filtro (Alt + L)"), PnFiltro);
    auto* cancela = new QPushButton(QStringLiteral("Cancelar filtro (Alt + C)"), PnFiltro);
    auto* botoes = new QVBoxLayout;
    botoes->addWidget(siga);
    botoes->addWidget(limpa);
    botoes->addWidget(cancela);
    botoes->addStretch();
    g->addLayout(botoes, linha + 1, 3);
    // Wraps a handler so that AbortoSilencioso ends it quietly instead of leaving a Qt slot, which
    // Qt does not support; other exceptions still pass. The handler is captured by copy because
    // the connection outlives this method.
    auto protegido = [this](auto f) {
        return [this, f] {
            try {
                f();
            } catch (const AbortoSilencioso&) {
            }
        };
    };
    connect(siga, &QPushButton::clicked, this, protegido([this, siga] { FiltroSigaClick(siga); }));
    connect(limpa, &QPushButton::clicked, this, protegido([this] { LimpaCamposClick(); }));
    connect(cancela, &QPushButton::clicked, this, protegido([this] { CancelaFiltroEstoqueClick(); }));
    PnFiltro->hide();

    Preenche(EdPrincipal, QStringLiteral("select descricao from ccustop order by descricao"));
    Preenche(EdSecundario, QStringLiteral("select descricao from ccustos order by descricao"));
    Preenche(EdConta, QStringLiteral("select clienteconta from conta where ativa<>'N' order by clienteconta"));
    Preenche(EdAtividadeFiltro, QStringLiteral("select atividade from atividad order by atividade"));
    // The two seller combos read different tables with different tests: revenda needs a null
    // Demissao and a direitosenha that is not null, while vendedor takes an empty Demissao as well
    // as a null one.
    Preenche(EdVendedorFiltro, QStringLiteral("select nome from revenda where Demissao is null and direitosenha is not null order by nome"));
    Preenche(EdVendedorCliente, QStringLiteral("select nome from vendedor where Demissao='' or Demissao is null order by nome"));
    // Payment forms start unmarked, whereas LimpaCamposClick loads the companies marked.
    PreencheLista(CbFormaPag, QStringLiteral("select distinct descricao from formapag order by descricao"), FormProceda->ZelvarRede, false);
}

// Takes a snapshot of the panel so that MontaFiltro needs no widgets. Texts, dates and values go
// on as typed, with no trimming or conversion here.
ControlesFiltro TCprContas::controlesFiltro() const {
    ControlesFiltro c;
    c.principal = EdPrincipal->currentText();
    c.secundario = EdSecundario->currentText();
    c.cliente = ClienteFilter->text();
    c.conta = EdConta->currentText();
    c.historico = HistoricoFilter->text();
    c.documento = DocumentoFilter->text();
    c.cheque = ChequeFilter->text();
    c.atividade = EdAtividadeFiltro->currentText();
    // Decided by the entry type and not by the combo's own state: true for types 2 and 4, false
    // for type 1, for example.
    c.atividadeVisivel = Estado.TipoAtual == u"2" || Estado.TipoAtual == u"4";
    c.vendedorVenda = EdVendedorFiltro->currentText();
    c.vendedorCliente = EdVendedorCliente->currentText();
    c.registro = RegistroFilter->text();
    c.indicacao = EdIndicacaoFiltro->text();
    c.operador = EdOperador->text();
    c.notaFiscal = NotaFiscalFilter->text();
    c.docAuxiliar = DocAuxiliarFiltro->text();
    c.lote = LoteFilter->text();
    c.operadorVenda = FtOperadorVenda->text();
    c.razaoSocial = CkRazao->isChecked();
    c.chequeBranco = CkChequeBranco->isChecked();
    c.inicioAtualizado = InicioAtualizado->text();
    c.fimAtualizado = FimAtualizado->text();
    c.inicioPrevisto = InicioPrevisto->text();
    c.fimPrevisto = FimPrevisto->text();
    c.inicioRealizado = InicioRealizado->text();
    c.fimRealizado = FimRealizado->text();
    c.inicioEmissao = InicioEmissao->text();
    c.fimEmissao = FimEmissao->text();
    c.menorValor = FtMenorValor->text();
    c.maiorValor = FtMaiorValor->text();
    c.tiposEspeciais = TextosMarcados(CbTipoEspecial);
    c.empresas = TextosMarcados(CbEmpresa);
    c.formas = TextosMarcados(CbFormaPag);
    return c;
}

// Despite its name this opens the panel.
void TCprContas::FiltroOffClick() {
    // A pending edit goes in before the user can apply a filter, which reloads the list.
    if (dados_->RecPag.estado() != EstadoConsulta::Navegacao) GravarClick();
    PnFiltro->adjustSize();
    // The size has to be settled by adjustSize first. With the screen's centre at 960,540 and a
    // panel of 800 by 600, the corner goes to 560,240.
    PnFiltro->move(mapToGlobal(rect().center()) - QPoint(PnFiltro->width() / 2, PnFiltro->height() / 2));
    PnFiltro->show();
    PnFiltro->raise();
    EdPrincipal->setFocus();
}

// Applies the panel to the list. The steps depend on their order: Estado must hold the new
// condition before the image is chosen from it and before RefreshClick reloads.
void TCprContas::FiltroSigaClick(QObject* remetente) {
    // Only the panel's own button drops the default order. A call with a null sender keeps it,
    // such as the descending order set by HistoricoClick.
    if (remetente && remetente->objectName() == u"BtFiltroSiga") Estado.OrdemPadrao.clear();
    ContextoFiltro ctx;
    ctx.tipoAtual = Estado.TipoAtual;
    ctx.historico = Estado.Historico;
    // True when the current order text mentions hstconta, the table HistoricoClick switches the
    // query to.
    ctx.prefixoHistorico = Estado.OrdemAtual.contains(u"hstconta");
    ctx.documentoAtual = dados_->RecPag.ativo() && !dados_->RecPag.vazio() ? dados_->RecPag.campo(u"Documento").comoTexto() : QString();
    // With no Variaveis object both company counts are passed as zero.
    ctx.empresasVisiveis = Variaveis ? int(Variaveis->EmpresaVisivel.size()) : 0;
    ctx.empresasGrupo = Variaveis ? int(Variaveis->EmpresaGrupo.size()) : 0;
    ctx.moeda = FormProceda->Moeda;
    const ResultadoFiltro r = MontaFiltro(controlesFiltro(), ctx);
    // These four values come from one MontaFiltro result and belong together. Other handlers rely
    // on them later: BtReciboClick takes NomeRazao and ChequeClick takes CondicaoFiltro.
    Estado.CondicaoFiltro = r.condicao;
    Estado.JuncaoFiltro = r.juncao;
    Estado.TextoFiltro = r.texto;
    Estado.NomeRazao = r.nomeRazao;
    Estado.SemLote = TextosMarcados(CbTipoEspecial).contains(QStringLiteral("Sem Lote"));
    SaidaObjetos();
    // The image follows the condition obtained, not the click, so applying a panel that yields no
    // condition shows the filter as off.
    ImagemFiltro(Estado.CondicaoFiltro.isEmpty() ? QStringLiteral("off") : QStringLiteral("on"));
    RefreshClick();
}

// Any text other than "on" counts as off. FiltroAtivo is set even when the screen has no BtFiltro
// button to repaint.
void TCprContas::ImagemFiltro(const QString& estado) {
    const bool on = estado == u"on";
    Estado.FiltroAtivo = on;
    if (TImageGen* b = botoes_.value(QStringLiteral("BtFiltro"))) {
        b->setToolTip(on ? QStringLiteral("Filtro ativo") : QStringLiteral("Filtrar Lançamento"));
        b->setPicture1(PixmapTextoBotao(on ? QStringLiteral("Filtro ativo") : QStringLiteral("Filtrar"),
                                   on ? QColor(0x00, 0x80, 0x00) : QColor(0x55, 0x55, 0x55)));
    }
}

void TCprContas::LimpaCamposClick() {
    for (QComboBox* c : {EdPrincipal, EdSecundario, EdAtividadeFiltro, EdConta, EdVendedorFiltro, EdVendedorCliente})
        c->setCurrentText(QString());
    for (QLineEdit* e : {ClienteFilter, ChequeFilter, DocAuxiliarFiltro, HistoricoFilter, FtMenorValor, FtMaiorValor, NotaFiscalFilter,
                         LoteFilter, InicioAtualizado, FimAtualizado, EdOperador, EdIndicacaoFiltro, FtOperadorVenda})
        e->clear();
    // A read-only RegistroFilter marks a locked selection: the register, the companies and the due
    // and payment dates then keep their values, while the fields above are already empty.
    if (RegistroFilter->isReadOnly()) return;
    // Reloading the list discards the user's marks and leaves the companies all checked.
    PreencheLista(CbEmpresa, QStringLiteral("select descricao from ") + TabelaTempEmpresaV, FormProceda->Tmp, true);
    for (QLineEdit* e : {RegistroFilter, InicioPrevisto, FimPrevisto, InicioRealizado, FimRealizado}) e->clear();
}

// The final FiltroSigaClick decides the outcome: it rebuilds the condition from whatever
// LimpaCamposClick left in the controls, such as a locked register, and sets the image again
// accordingly.
void TCprContas::CancelaFiltroEstoqueClick() {
    LimpaCamposClick();
    Estado.CondicaoFiltro.clear();
    Estado.JuncaoFiltro.clear();
    // Cleared here because the null sender below makes FiltroSigaClick leave it as it is.
    Estado.OrdemPadrao.clear();
    CkFirst50->setChecked(false);
    ImagemFiltro(QStringLiteral("off"));
    FiltroSigaClick(nullptr);
}

// Gives a name only when exactly one company is marked; none, two or more give an empty string.
QString TCprContas::EmpresaSelecionada() const {
    const QStringList m = TextosMarcados(CbEmpresa);
    return m.size() == 1 ? m.first() : QString();
}
