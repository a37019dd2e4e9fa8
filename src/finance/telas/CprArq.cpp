// The finance entries screen's construction: the button bar, the list with
// its colours, the footer; the switch of entry type with its columns,
// locked fields and buttons; the list's layout and title; the screen's
// events; and the registration of the finance screens.

#include "finance/telas/CprArq.h"
#include "finance/telas/CprArqApoio.h"

#include "finance/telas/CprSaldo.h"
#include "finance/ImpressaoContas.h"
#include "common/telas/QxEmpresa.h"
#include "core/Conversoes.h"
#include "core/Dinheiro.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "finance/OperacoesContas.h"
#include "finance/RegrasContas.h"
#include "finance/telas/CprDoc.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/BotaoTexto.h"
#include "platform/ui/CabecalhoColorido.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/ImageGen.h"
#include "platform/ui/LayoutFluxo.h"
#include "common/telas/ConvencoesJanela.h"
#include "finance/telas/PaineisContas.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSet>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

using namespace cpr_contas;

namespace {

// One entry type of the screen.
struct TipoTela {
    const char* item;       // combo text
    const char* direito;    // right to list it
    // The identity of the type everywhere else: TipoPorCodigo finds the row by it, IndiceTipo
    // turns it into a column of the operation rights, and it becomes Estado.TipoAtual.
    const char* codigo;
    // Qualified with its table. It seeds Estado.ColunaData, which decides the highlighted header,
    // but EditarContasRecPag replaces it while a default order is in force.
    const char* colunaData;
    // Each type is stored under a digit or a letter, so both must match. The outer parentheses
    // matter, because EditarContasRecPag may append an "and" clause that has to cover both
    // alternatives.
    const char* condicao;
    const char* condicaoHistorico;  // empty: no history mode
    const char* tipoX;
    const char* corBarra;
    const char* corLabel;
    const char* titulo;
    const char* tituloListagem;
    const char* deposito;
    const char* tituloCliente;
    // One digit per type in the family. aplicaTipo looks for "tipo=" plus each digit in the
    // previous condition, so these digits must agree with the ones written in condicao.
    const char* familia;    // the filter survives a switch inside the family
    // Rights of the buttons, empty: hidden; "sempre": shown without a right.
    const char* excluir;
    // Governs two buttons: BtAlterar and BtRealizado both take this right.
    const char* alterar;
    const char* incluir;
    const char* conciliar;
    // The first two show BtPerdido and BtAtivarPerdido. The third lets the type switch between the
    // active rows and the archive, and goes with a filled condicaoHistorico.
    bool perdido, ativarPerdido, historico;
};

// The combo is filled in this order, which is not the order of the rights columns in
// BotoesOperacao. The item texts must stay distinct, since the chosen type is found again by its
// text alone.
const TipoTela Tipos[] = {
    {"Pagar", "CprVerPagar", "1", "recpag.DataVencimento", "(recpag.tipo=1 or recpag.tipo='A')", "", "D", "#EDD069", "#97722F",
     "Contas a Pagar", "Contas a Pagar", "Conta Saque", "Fornec[F3] Funcion[F4] Indica[F5] Reven[F6]", "13", "CprExcluirPagar",
     "CprAlterarPagar", "CprIncluirPagar", "CprConciliarpagar", false, false, false},
    {"Pagas", "CprVerPago", "3", "recpag.DataPagamento", "(recpag.tipo=3 or recpag.tipo='C')",
     "(hstconta.tipo=3 or hstconta.tipo='C')", "D", "#E7AB63", "#800000", "Contas Pagas", "Contas Pagas", "Conta Saque",
     "Fornec[F3] Funcion[F4] Indica[F5] Reven[F6]", "13", "CprExcluirPago", "CprAlterarPago", "CprIncluirPago",
     "CprConciliarPago", false, false, true},
    {"Receber", "CprVerReceber", "2", "recpag.DataVencimento", "(recpag.tipo=2 or recpag.tipo='B')", "", "R", "#92C8E2",
     "#000080", "Contas a Receber", "Contas a Receber", "Conta Depósito", "Cliente[F3] Func[F4] Reven[F5]", "248",
     "CprExcluirReceber", "CprAlterarReceber", "CprIncluirReceber", "CprConciliarreceber", true, false, false},
    {"Recebido", "CprVerRecebido", "4", "recpag.DataPagamento", "(recpag.tipo=4 or recpag.tipo='D')",
     "(hstconta.tipo=4 or hstconta.tipo='D')", "R", "#6E97B3", "#000080", "Contas Recebido", "Contas Recebidas",
     "Conta Depósito", "Cliente[F3] Func[F4] Reven[F5]", "248", "CprExcluirRecebido", "CprAlterarRecebido",
     "CprIncluirRecebido", "CprConciliarRecebido", false, false, true},
    {"Perdido", "CprVerPerdido", "8", "recpag.DataPagamento", "(recpag.tipo=8 or recpag.tipo='P')", "", "R", "#C3C3C3",
     "#000000", "Fundos Perdidos", "Contas não Recebidas", "Conta Depósito", "Cliente[F3] Func[F4] Reven[F5]", "248",
     "CprExcluirPerdido", "CprAlterarPerdido", "CprIncluirPerdido", "CprConciliarperdido", false, true, false},
    {"Comiss Pagar", "cprvercomissaopagar", "5", "recpag.DataVencimento", "(recpag.tipo=5 or recpag.tipo='X')", "", "D",
     "#CE0000", "#800000", "Comissão a Pagar", "Comissões a Pagar", "Conta Saque", "Revenda [ F3 ] Funcionário [ F4 ]", "56",
     "CprExcluirComissaoPagar", "CprAlterarComissaoPagar", "CprIncluirComissaoPagar", "CprConciliarPagar", false, false, false},
    {"Comiss Paga", "cprvercomissaopagas", "6", "recpag.DataPagamento", "(recpag.tipo=6 or recpag.tipo='Y')",
     "(hstconta.tipo=6 or hstconta.tipo='Y')", "D", "#AE7D9F", "#6F006F", "Comissão Paga", "Comissões Pagas", "Conta Saque",
     "Revenda [ F3 ] Funcionário [ F4 ]", "56", "cprexcluircomissaopagas", "cpralterarcomissaopagas", "cprincluircomissaopagas",
     "cprconciliarcomissaopagas", false, false, true},
};

// Rights of the operation buttons by type ("1","2","3","4","5","6","8"); empty: hidden.
struct DireitosOperacao {
    // Must equal the name given to the button in montaTela, because it is the key used to look it
    // up in botoes_.
    const char* botao;
    const char* porTipo[7];
};
// Columns go by IndiceTipo, not by position in Tipos. For example, type 3 (Pagas) is the second
// row of Tipos but reads the third right here, so BtDistribuir takes CprDistribuirPago.
const DireitosOperacao BotoesOperacao[] = {
    {"BtDistribuir", {"CprDistribuirPagar", "CprDistribuirReceber", "CprDistribuirPago", "CprDistribuirRecebido", "", "", ""}},
    {"BtRateio", {"CprratiarPagar", "CprratiarReceber", "CprratiarPago", "CprratiarRecebido", "cprratiarcomissaopagar",
                  "cprratiarcomissaopagas", ""}},
    {"BtClonar", {"sempre", "sempre", "", "sempre", "sempre", "", ""}},
    {"BtCustodia", {"", "sempre", "", "sempre", "", "", ""}},
    {"BtCheque", {"sempre", "", "", "", "sempre", "", ""}},
    {"BtBaixaMultipla", {"financeirobaixamultipla", "financeirobaixamultipla", "", "", "financeirobaixamultipla", "", ""}},
    {"BtComissao", {"", "cprcomissaoreceber", "", "cprcomissaorecebido", "", "", ""}},
    {"BtRecibo", {"sempre", "sempre", "sempre", "sempre", "sempre", "sempre", ""}},
    {"BtAgrupar", {"sempre", "sempre", "", "sempre", "", "", ""}},
    {"BtImprimir", {"CprImprimirPagar", "CprImprimirReceber", "CprImprimirPago", "CprImprimirRecebido",
                    "CprImprimirComissaoPagar", "cprimprimircomissaopagas", "CprImprimirPerdido"}},
    {"BtBoleto", {"", "sempre", "", "", "", "", ""}},
    {"BtNfeServico", {"", "cpraemitirnfes", "", "cpraemitirnfes", "", "", ""}},
};
// Gives the column of a type in DireitosOperacao: "1" gives 0, "6" gives 5 and "8" gives 6, as
// there is no type 7. An unknown code gives -1, so callers test the result before indexing.
int IndiceTipo(const QString& codigo) {
    static const QStringList ordem = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                      QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("8")};
    return int(ordem.indexOf(codigo));
}

// Returns a pointer into the static table, so nobody frees it; null means the code is unknown.
const TipoTela* TipoPorCodigo(const QString& codigo) {
    for (const auto& t : Tipos)
        if (codigo == QLatin1String(t.codigo)) return &t;
    return nullptr;
}
// Compares as UTF-8 because the combo was filled from these same texts. An empty combo text
// matches no row and gives null.
const TipoTela* TipoPorItem(const QString& item) {
    for (const auto& t : Tipos)
        if (item == QString::fromUtf8(t.item)) return &t;
    return nullptr;
}


// Unpacks 0xRRGGBB. For example, 0xC0C0C0 gives 192 for each channel. The negative values that
// mean "no colour" must be sifted out before calling.
QColor Cor(int rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Cell colours of the entries list.
class CoresContas : public QStyledItemDelegate {
public:
    // Both sets belong to others and are read through these pointers at each paint; the delegate
    // neither copies nor frees them.
    CoresContas(TCprContas* tela, QSet<QString>* marcas, QSet<QString>* travados)
        : QStyledItemDelegate(tela), tela_(tela), marcas_(marcas), travados_(travados) {}

protected:
    // Colours are decided in layers and the later one wins: the entry's own colour, then the
    // archive's grey background, then the grey of locked or calculated fields, then yellow for the
    // focused cell. Moving one of these steps changes which colour prevails.
    void initStyleOption(QStyleOptionViewItem* op, const QModelIndex& i) const override {
        QStyledItemDelegate::initStyleOption(op, i);
        const auto* m = qobject_cast<const ModeloConsulta*>(i.model());
        Consulta* q = m ? m->consulta() : nullptr;
        // Without an open query there are no rows or field definitions to read, so the cell keeps
        // the default style.
        if (!q || !q->ativo()) return;
        // Reads from the row being painted, not from the current record. A field the query does
        // not have gives an empty text, so the colour rule still runs.
        auto texto = [&](const char* campo) {
            const int c = q->indiceCampo(QString::fromUtf8(campo));
            return c < 0 ? QString() : q->textoNaLinha(i.row(), c);
        };
        Contas::LinhaParaCor l;
        l.tipo = texto("Tipo");
        l.vencimento = texto("DaTaVencimento");
        l.temPagamento = !texto("DataPagamento").isEmpty();
        // An amount that cannot be read as money counts as zero for the colour.
        l.valorReal = Dinheiro::deTexto(texto("ValorReal")).value_or(Dinheiro());
        l.marcada = marcas_->contains(texto("Recno"));
        const EstadoContas& e = tela_->Estado;
        // The last argument tells the rule whether anything in the list is marked, apart from
        // whether this row is.
        Contas::CoresLinha c = Contas::CorDaLinha(l, e.TipoAtual, DataHoje, !marcas_->isEmpty());
        const int campo = m->campoDaColuna(i.column());
        const QString nome = campo >= 0 ? q->definicoes()[size_t(campo)].nome.toLower() : QString();
        // Only the background changes; the letter colour chosen by the rule stays.
        if (e.Historico) c.fundo = 0xC0C0C0;
        // The locked names are kept in lower case, which is why nome was lowered above. The max
        // keeps the index from going negative for a column that has no field behind it.
        if (travados_->contains(nome) || q->definicoes()[size_t(std::max(campo, 0))].calculado) c = {0xC0C0C0, 0x000000};
        // Needs both states, so a selected cell loses the yellow when the focus leaves the grid.
        if ((op->state & QStyle::State_Selected) && (op->state & QStyle::State_HasFocus)) c = {0xFFFF00, 0x000000};
        // Money with thousands points and two decimals, whatever the locale.
        if (campo >= 0 && q->definicoes()[size_t(campo)].tipo == TipoCampo::Real) {
            // A null amount is left blank, so that it can be told apart from a real zero.
            const QVariant v = q->valorNaLinha(i.row(), campo);
            op->text = v.isNull() ? QString() : Dinheiro::deDouble(v.toDouble()).texto(2);
            op->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
        }
        // A negative colour means none was chosen, and the default brush stays.
        if (c.fundo >= 0) op->backgroundBrush = QBrush(Cor(c.fundo));
        if (c.letra >= 0) {
            // The same letter colour goes to both palette roles, otherwise a selected cell would
            // fall back to the theme's highlighted text.
            op->palette.setColor(QPalette::Text, Cor(c.letra));
            op->palette.setColor(QPalette::HighlightedText, Cor(c.letra));
        }
    }

private:
    TCprContas* tela_;
    QSet<QString>* marcas_;
    QSet<QString>* travados_;
};

// A money field shown "1.234,56"; what is typed still goes through the
// field's own typing rule.
class EditDinheiro : public EditDados {
public:
    using EditDados::EditDados;

protected:
    // Changes only what is displayed. An invalid or null field shows blank instead of a zero
    // amount.
    QString textoDoCampo(const Campo& c) const override {
        return !c.valido() || c.isNull() ? QString() : Dinheiro::deDouble(c.comoReal()).texto(2);
    }
};
// The locked fields of each screen, keyed by its address. The first call for a screen creates an
// empty set; aplicaTipo fills it and the list's delegate paints from it.
QSet<QString>& Travados(TCprContas* t) {
    static QHash<TCprContas*, QSet<QString>> porTela;
    return porTela[t];
}

}  // namespace

TCprContas::TCprContas(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("CprContas"));
    setWindowTitle(QStringLiteral("CprContas - Lançamentos de Contas a Pagar/Receber, Pagas/Recebidas, Conciliar Conta, Historico, Comissões"));
    // Must exist before montaTela, which binds the list's model and the footer edits to this
    // module's RecPag.
    dados_ = std::make_unique<TCprArquivos>(Estado, this);
    montaTela();
    montaFiltro();
    montaImprimir();
    CbTipoConta->clear();
    // A type the user may not list never enters the combo, so it cannot be picked there.
    for (const auto& t : Tipos)
        if (TemDireito(S(t.direito))) CbTipoConta->addItem(S(t.item));
    // A combo selects its first item by itself when filled. Going back to -1 opens the screen with
    // no type chosen, and CbTipoContaChange then does nothing.
    CbTipoConta->setCurrentIndex(-1);
    FormProceda->MostrarAvisoProcesso(QStringLiteral("Fazendo Carga de Arquivos"));
    // While this is not empty, EditarContasRecPag imposes the default order of the type. A click
    // on a column header clears it.
    Estado.OrdemPadrao = QStringLiteral("desc");
    Estado.TextoFiltro = QStringLiteral("Todo o Arquivo");
    // The marks of this workstation start empty with every opening; marks that
    // stay have been told and show in the list.
    static_cast<void>(LimpaTabelaTmp(TabelaMarca, QStringLiteral("tmp")));
    dados_->CarregaPadroes();
    // RefreshClick copies this box to Estado.Primeiros50 before each load, so the default has to
    // be in place before the first type is opened.
    CkFirst50->setChecked(dados_->Recarrega50);
    FormProceda->MostrarAvisoProcesso(QString());
    // The activated signal comes only from the user's choice, not from setCurrentIndex. Code that
    // sets the combo must call CbTipoContaChange itself, as the registered entry does.
    connect(CbTipoConta, &QComboBox::activated, this, [this] { CbTipoContaChange(); });
    // A right click on a control opens its help; a key or a mouse move
    // keeps the idle film away.
    InstalaConvencoesJanela(this);
}

TCprContas::~TCprContas() {
    // Closing the data module disables the bound edits, which moves the
    // focus: the filter must not reach the half-destroyed module then.
    for (QObject* filho : findChildren<QObject*>()) filho->removeEventFilter(this);
    Marcas(this).clear();
    // The set outlives the screen in a static map. Without emptying it, a later screen created at
    // the same address would start with these locks.
    Travados(this).clear();
}

// Creates a button on the bar and enters it in botoes_ under its name, which is how aplicaTipo and
// botaoUsavel reach it. Placing it in the layout and connecting its click are left to the caller.
TImageGen* TCprContas::botao(const QString& nome, const QString& texto, const QString& dica) {
    auto* b = new TImageGen(PnIconis);
    b->setObjectName(nome);
    b->setToolTip(dica);
    b->setAccessibleName(texto);
    b->setFixedSize(84, 40);
    b->setPicture1(PixmapTextoBotao(texto, QColor(0x55, 0x55, 0x55)));
    botoes_.insert(nome, b);
    return b;
}

// Three outcomes: an empty key hides the button, "sempre" shows it enabled, and any other key is a
// right. A button whose right is missing is disabled here rather than hidden by this rule.
void TCprContas::configuraBotao(TImageGen* b, const QString& chave) {
    b->setVisible(!chave.isEmpty());
    if (chave.isEmpty()) return;
    if (chave == u"sempre") {
        b->setEnabled(true);
        return;
    }
    ConfiguraBotao(b, chave, QStringLiteral("40"));
    // Comes after ConfiguraBotao so that the right has the last word on whether the button is
    // enabled.
    b->setEnabled(TemDireito(chave));
}

// Builds from top to bottom: button bar, list, footer, status bar. Only the list's frame is added
// with a stretch, so it takes the height left over when the window grows.
void TCprContas::montaTela() {
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(2);

    PnIconis = new QFrame(this);
    PnIconis->setObjectName(QStringLiteral("PnIconis"));
    PnIconis->setAutoFillBackground(true);
    // The thirty commands wrap onto more lines on a narrow display.
    auto* barra = new LayoutFluxo(PnIconis);
    barra->setContentsMargins(4, 4, 4, 4);
    CbTipoConta = new QComboBox(PnIconis);
    CbTipoConta->setObjectName(QStringLiteral("CbTipoConta"));
    CbTipoConta->setMinimumWidth(130);
    barra->addWidget(CbTipoConta);
    // A null action marks the one button that needs itself passed along: BtImprimir hands its own
    // pointer to EscolheImpressao. The names are the keys used by the rights tables.
    const struct { const char* nome; const char* texto; const char* dica; void (TCprContas::*acao)(); } bts[] = {
        {"BtIncluir", "Incluir", "Incluir Lançamento (Insert)", &TCprContas::IncluirClick},
        {"BtAlterar", "Editar", "Editar lançamento", &TCprContas::BtAlterarClick},
        {"BtGravar", "Salvar", "Salvar Lançamento", &TCprContas::GravarClick},
        {"BtCancelar", "Cancelar", "Desfazer última alteração (Alt + L)", &TCprContas::CancelarClick},
        {"BtExcluir", "Excluir", "Excluir lançamento (Alt + E)", &TCprContas::ExcluirClick},
        {"BtRefresh", "Rearrumar", "Rearumar Arquivo (Alt + Z)", &TCprContas::RefreshClick},
        {"BtFiltro", "Filtrar", "Filtrar Lançamento", &TCprContas::FiltroOffClick},
        {"BtRealizado", "Realizado", "Efetivar realização do evento - Alt + R", &TCprContas::BtRealizarClick},
        {"BtConciliado", "Conciliado", "Efetivar conciliação do evento - Alt + C", &TCprContas::ConciliarClick},
        {"BtPerdido", "Perdido", "Transfere para fundos perdidos", &TCprContas::PerdidoClick},
        {"BtAtivarPerdido", "Ativar", "Ativar Fundos Perdidos", &TCprContas::AtivarPerdidoClick},
        {"BtParlex", "Parlex", "Acesso a Ocorrências do Parlex - Alt + K", &TCprContas::ParlexClick},
        {"BtVinculado", "Vinculado", "Vínculo documento gerador - Alt + V", &TCprContas::BtVinculadoClick},
        {"BtHistorico", "Histórico", "Histórico de Lançamentos", &TCprContas::HistoricoClick},
        {"BtAtivo", "Ativo", "Ativo de Lançamentos", &TCprContas::AtivoClick},
        {"BtCalculadora", "Calculadora", "Calculadora", &TCprContas::BtCalculadoraClick},
        {"BtDistribuir", "Distribuir", "Distribuir valores (Alt + U)", &TCprContas::BtDistribuirClick},
        {"BtRateio", "Rateio", "Rateio", &TCprContas::BtRateioClick},
        {"BtClonar", "Clonar", "Clonar Lançamento (Alt + N)", &TCprContas::ClonarClick},
        {"BtCheque", "Cheque", "Cheque / Baixa (Alt + H)", &TCprContas::ChequeClick},
        {"BtBaixaMultipla", "Baixa", "Baixa múltipla (Alt + X)", &TCprContas::BtBaixaMultiplaClick},
        {"BtComissao", "Comissao", "Lançar comissão (Alt + M)", &TCprContas::ComissaoClick},
        {"BtCustodia", "Custodia", "Custódia de Cheque / Antecipação de Cartão", &TCprContas::CustodiaClick},
        {"BtRecibo", "Recibo", "Recibo", &TCprContas::BtReciboClick},
        {"BtAgrupar", "Agrupar", "Agrupar os itens Selecionados no Topo", &TCprContas::BtAgruparClick},
        {"BtImprimir", "Preview", "Visualiza Impressão (Alt + P)", nullptr},
        {"BtBoleto", "Boleto", "Emitir boleto bancário (Alt + O)", &TCprContas::BtBoletoClick},
        {"BtNfeServico", "NFSe", "Nota Fiscal Eletrônica de Serviços", &TCprContas::BtNfeServicoClick},
        {"BtSair", "Sair", "Saída ", &TCprContas::SairClick},
    };
    for (const auto& d : bts) {
        TImageGen* b = botao(S(d.nome), S(d.texto), S(d.dica));
        // Copied out of the table because the lambda below outlives it; capturing the row by
        // reference would leave it dangling once montaTela returns.
        const auto acao = d.acao;
        if (!acao) {
            // An operation is given up by throwing AbortoSilencioso. It is caught here because an
            // exception must not travel out of a slot into Qt's event loop.
            connect(b, &QAbstractButton::clicked, this, [this, b] {
                try {
                    EscolheImpressao(b);
                } catch (const AbortoSilencioso&) {
                }
            });
            barra->addWidget(b);
            continue;
        }
        // Same guard as for the print button: a silent abort ends the command and goes no further.
        connect(b, &QAbstractButton::clicked, this, [this, acao] {
            try {
                (this->*acao)();
            } catch (const AbortoSilencioso&) {
            }
        });
        barra->addWidget(b);
    }
    raiz->addWidget(PnIconis);

    PnDbgRecPag = new QFrame(this);
    PnDbgRecPag->setObjectName(QStringLiteral("PnDbgRecPag"));
    auto* pnGrade = new QVBoxLayout(PnDbgRecPag);
    pnGrade->setContentsMargins(0, 0, 0, 0);
    DbgRecPag = new QTableView(PnDbgRecPag);
    DbgRecPag->setObjectName(QStringLiteral("DbgRecPag"));
    cabecalho_ = new CabecalhoColorido(DbgRecPag);
    DbgRecPag->setHorizontalHeader(cabecalho_);
    DbgRecPag->setSelectionBehavior(QAbstractItemView::SelectItems);
    DbgRecPag->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are not edited in place. Changes go through the footer's bound fields, and a double
    // click is handed to DuploClick.
    DbgRecPag->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbgRecPag->verticalHeader()->setDefaultSectionSize(20);
    DbgRecPag->verticalHeader()->hide();
    DbgRecPag->setItemDelegate(new CoresContas(this, &Marcas(this), &Travados(this)));
    modelo_ = new ModeloConsulta(&dados_->RecPag, this);
    modelo_->setEditavel(false);
    // Must come before the connection to selectionModel below, since setting a model gives the
    // view a new selection model.
    DbgRecPag->setModel(modelo_);
    connect(DbgRecPag, &QTableView::doubleClicked, this, [this] {
        try {
            DuploClick();
        } catch (const AbortoSilencioso&) {
        }
    });
    // Keeps the query on the record of the selected cell, so that the footer and the commands work
    // on the line the user sees.
    connect(DbgRecPag->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        // While an entry is being included or changed the query must stay where it is, so a new
        // selection does not move it.
        if (!i.isValid() || dados_->RecPag.estado() != EstadoConsulta::Navegacao) return;
        // Rows count from 0 and records from 1, so row 4 is record 5. The comparison skips a move
        // when the query is already there, as when the selection came from focaCampo.
        if (dados_->RecPag.numeroRegistro() != i.row() + 1) dados_->RecPag.vaiPara(i.row() + 1);
    });
    // Sorts by the clicked column: settles any pending edit, remembers the entry, sets the new
    // order, reloads through EditarContasRecPag and goes back to the same entry.
    connect(cabecalho_, &QHeaderView::sectionClicked, this, [this](int coluna) {
        const int campo = modelo_->campoDaColuna(coluna);
        if (campo < 0) return;
        const QString nome = dados_->RecPag.definicoes()[size_t(campo)].nome;
        // Reloading would lose an open edit, so the user is asked first. Refusing leaves both the
        // order and the edit as they were; accepting cancels the edit before the reload.
        if (dados_->RecPag.estado() != EstadoConsulta::Navegacao) {
            if (!Pergunta(UsuarioLogado + QStringLiteral(", Atenção. você click no barra de títulos [") + nome +
                          QStringLiteral("] para ordenar por este campo porém ") + QStringLiteral(" você está no modo de [") +
                          textoStatus(1) + QStringLiteral("] de itens, se o sistema ordenar pelo título que clickou os dados alterados serão perdidos,  ") +
                          QStringLiteral(" confirma operação ?")))
                return;
            dados_->Cancelar();
        }
        // Taken before the reload, which may put the entry on another line. An empty list has no
        // entry to remember.
        const QString recno = dados_->RecPag.vazio() ? QString() : dados_->RecPag.campo(u"Recno").comoTextoSql();
        // Without this, EditarContasRecPag would put the type's default order over the one chosen
        // here.
        Estado.OrdemPadrao.clear();
        // These two columns sort by due date instead of by themselves, and the due date column is
        // the one passed on to be highlighted.
        if (nome == u"DiasAtraso" || nome == u"Corrigido") {
            Estado.OrdemAtual = Estado.Historico ? QStringLiteral("hstconta.datavencimento") : QStringLiteral("recpag.datavencimento");
            EditarContasRecPag(Estado.TipoAtual, QStringLiteral("DataVencimento"));
        } else {
            // The prefix follows the table being listed: a click on Documento gives
            // "recpag.Documento", or "hstconta.Documento" in the archive.
            Estado.OrdemAtual = (Estado.Historico ? QStringLiteral("hstconta.") : QStringLiteral("recpag.")) + nome;
            EditarContasRecPag(Estado.TipoAtual, nome);
        }
        if (!recno.isEmpty()) dados_->RecPag.localiza(QStringLiteral("recno"), recno);
    });
    pnGrade->addWidget(DbgRecPag);
    raiz->addWidget(PnDbgRecPag, 1);

    // The entry being edited: the grid's fields and the footer.
    PnRodape = new QFrame(this);
    PnRodape->setObjectName(QStringLiteral("PnRodape"));
    PnRodape->setAutoFillBackground(true);
    auto* rodape = new QGridLayout(PnRodape);
    rodape->setContentsMargins(4, 4, 4, 4);
    rodape->setHorizontalSpacing(6);
    rodape->setVerticalSpacing(2);
    // Each field takes two grid rows, the label on linha and the edit just below, so linha goes in
    // steps of two. ECustoPrincipal, with linha 2 and largura 2, has its label on row 2 and its
    // edit on row 3, both over columns 0 and 1.
    const struct { const char* nome; const char* campo; const char* rotulo; int linha, coluna, largura; } edits[] = {
        {"EEmpresa", "Empresa", "Empresa [ F3 ]", 0, 0, 1},
        {"ECliente", "Cliente", "Cliente [ F3 ]", 0, 1, 2},
        {"EDocumento", "Documento", "Documento", 0, 3, 1},
        {"EEmissao", "DataDocumento", "Emissão", 0, 4, 1},
        {"EVencimento", "DaTaVencimento", "Vencimento", 0, 5, 1},
        {"EPrevisto", "ValorPrevisto", "R$ Previsto", 0, 6, 1},
        {"EPagamento", "DataPagamento", "Pagamento", 0, 7, 1},
        {"EPago", "ValorReal", "R$ Pago", 0, 8, 1},
        {"ECustoPrincipal", "CustoPrincipal", "Centro de Resultado", 2, 0, 2},
        {"ECustoSecundario", "CustoSecundario", "Plano de Contas", 2, 2, 2},
        {"EformaPagamento", "FormaPagamento", "Forma de Pagamento", 2, 4, 2},
        {"EContaCorrente", "ClienteConta", "Conta Saque", 2, 6, 1},
        {"ECheque", "NumeroDocumento", "Chq / Crt / Bol / Banco / Agência", 2, 7, 2},
        {"EHistorico", "Historico", "Histórico do Lançamento", 4, 0, 4},
        {"EAtualizado", "datahoraatualizado", "Atualizado", 4, 5, 1},
        {"EOperador", "operador", "Usuário", 4, 6, 1},
        {"ERegistro", "recno", "Registro", 4, 7, 1},
        {"EOriginal", "valororiginal", "R$ Original", 6, 0, 1},
        {"EDocAuxiliar", "documentoauxiliar", "Doc Relacional", 6, 1, 2},
    };
    // Shown for information only. These edits are still bound to the query, so they follow the
    // current entry, but they take no typing.
    static const QSet<QString> SomenteLeitura = {QStringLiteral("EAtualizado"), QStringLiteral("EOperador"),
                                                 QStringLiteral("ERegistro"), QStringLiteral("EOriginal"),
                                                 QStringLiteral("EDocAuxiliar")};
    for (const auto& e : edits) {
        auto* rotulo = new QLabel(S(e.rotulo), PnRodape);
        // The label's name drops the edit's leading E: "EEmpresa" gives "LbEmpresa".
        rotulo->setObjectName(QStringLiteral("Lb") + S(e.nome).mid(1));
        rotulo->setAutoFillBackground(true);
        // Kept apart because aplicaTipo changes its text between "Conta Saque" and "Conta
        // Depósito".
        if (S(e.nome) == u"EContaCorrente") LbDeposito = rotulo;
        const QString campo = S(e.campo).toLower();
        // Compared in lower case, so the spelling used in the table above does not matter.
        const bool dinheiro = campo == u"valorprevisto" || campo == u"valorreal" || campo == u"valororiginal";
        EditDados* edit = dinheiro ? new EditDinheiro(PnRodape) : new EditDados(PnRodape);
        if (dinheiro) edit->setAlignment(Qt::AlignRight);
        edit->setObjectName(S(e.nome));
        edit->liga(&dados_->RecPag, S(e.campo));
        edit->ligacao().setAutoEdicao(false);
        if (SomenteLeitura.contains(S(e.nome))) edit->setReadOnly(true);
        // The label's events pass through this screen's own filter. The destructor takes the
        // filters off again before the data module goes.
        rotulo->installEventFilter(this);
        rodape->addWidget(rotulo, e.linha, e.coluna, 1, e.largura);
        rodape->addWidget(edit, e.linha + 1, e.coluna, 1, e.largura);
        // focaCampo finds the edits through this map, by control name and not by field name.
        campos_.insert(S(e.nome), edit);
    }
    // This edit is watched as well as its label; for the others in the table the loop above
    // watches only the label.
    campos_.value(QStringLiteral("ECustoSecundario"))->installEventFilter(this);
    auto* rotuloLanc = new QLabel(QStringLiteral("Tipo de Lançamento"), PnRodape);
    rotuloLanc->setAutoFillBackground(true);
    auto* lanc = new ComboDados(PnRodape);
    lanc->setObjectName(QStringLiteral("ELancamento"));
    lanc->setItens({QStringLiteral("NORMAL"), QStringLiteral("DISTRIBUIDO"), QStringLiteral("DISTRIBUIDOR")});
    lanc->liga(&dados_->RecPag, QStringLiteral("TipoLancamento"));
    lanc->ligacao().setAutoEdicao(false);
    // Fills the column left free in the table above: EHistorico covers columns 0 to 3 of this row
    // and EAtualizado starts at column 5.
    rodape->addWidget(rotuloLanc, 4, 4);
    rodape->addWidget(lanc, 5, 4);
    campos_.insert(QStringLiteral("ELancamento"), lanc);
    auto* con = new EditDados(PnRodape);
    con->setObjectName(QStringLiteral("EConciliado"));
    con->liga(&dados_->RecPag, QStringLiteral("Conciliado"));
    con->setReadOnly(true);
    auto* rotuloCon = new QLabel(QStringLiteral("Con"), PnRodape);
    rotuloCon->setAutoFillBackground(true);
    rodape->addWidget(rotuloCon, 6, 3);
    rodape->addWidget(con, 7, 3);
    raiz->addWidget(PnRodape);

    auto* barraStatus = new QStatusBar(this);
    barraStatus->setObjectName(QStringLiteral("Status"));
    barraStatus->setSizeGripEnabled(false);
    // The fourth panel takes the spare width and starts wider. The others keep to their content,
    // with a minimum of 120.
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(barraStatus);
        l->setMinimumWidth(i == 3 ? 420 : 120);
        barraStatus->addWidget(l, i == 3 ? 1 : 0);
        status_ << l;
    }
    raiz->addWidget(barraStatus);
}

// Turns the combo's text into a type and opens it. With nothing selected, or a text that matches
// no type, the screen stays as it is.
void TCprContas::CbTipoContaChange() {
    const TipoTela* t = TipoPorItem(CbTipoConta->currentText());
    if (!t || CbTipoConta->currentIndex() < 0) return;
    EditarContasRecPag(S(t->codigo), S(t->colunaData));
}

// Moves the whole screen to a type: condition, titles, colours, columns, locks and buttons. It
// does not load the list; EditarContasRecPag calls it first and triggers the reload afterwards.
void TCprContas::aplicaTipo(const QString& tipo) {
    const TipoTela* t = TipoPorCodigo(tipo);
    // An unknown code changes nothing, so the previous type's state stays whole.
    if (!t) return;
    // The filter survives a switch inside one family of types.
    const QString anterior = Estado.CondicaoTipo;
    // Going from Pagar to Pagas, the family is "13" and the old condition holds "tipo=1", so the
    // filter stays. From Pagas to Receber the family is "248" and "tipo=3" is not among them, so
    // it is cleared. The old condition has to be read before it is overwritten below.
    bool mantem = false;
    for (QChar c : S(t->familia))
        if (anterior.contains(QStringLiteral("tipo=") + c)) mantem = true;
    // On the first choice of a type the old condition is normally empty, so this clears the fields
    // unless the setting asks for the filter to be kept.
    if (!mantem && !ConfigAtiva(QStringLiteral("financeiromanterfiltro"))) LimpaCamposClick();
    Estado.TipoAtual = tipo;
    // The archive's condition is used only when the type has one; the others keep the condition on
    // the active table.
    Estado.CondicaoTipo = Estado.Historico && *t->condicaoHistorico ? S(t->condicaoHistorico) : S(t->condicao);
    if (tipo == u"1") Estado.CondicaoTipo = QStringLiteral("(recpag.tipo=1 or recpag.tipo=") + Aspas(QStringLiteral("A")) + u')';
    Estado.TipoXConta = S(t->tipoX);
    Estado.TituloTipo = S(t->titulo);
    Estado.TituloListagem = S(t->tituloListagem);
    // Only stored here. ColorirRecpag uses it for the footer labels, and MontaDbg later for the
    // list's header.
    corLabel_ = S(t->corLabel);
    QPalette p = PnIconis->palette();
    p.setColor(QPalette::Window, QColor(S(t->corBarra)));
    // The bar and the footer share one palette, so both show the colour of the type.
    PnIconis->setPalette(p);
    PnRodape->setPalette(p);
    if (LbDeposito) LbDeposito->setText(S(t->deposito));
    modelo_->setTitulo(QStringLiteral("Cliente"), S(t->tituloCliente));

    // Columns.
    QStringList colunas = {QStringLiteral("Empresa"),       QStringLiteral("Cliente"),    QStringLiteral("Documento"),
                           QStringLiteral("DataDocumento"), QStringLiteral("DaTaVencimento"), QStringLiteral("ValorPrevisto"),
                           QStringLiteral("DataPagamento"), QStringLiteral("ValorReal"),  QStringLiteral("Conciliado"),
                           QStringLiteral("nf")};
    // The open types and the lost funds carry the days column; the paid and received ones do not.
    // MontaDbg gives widths by position, so a change to this order must be matched there.
    if (tipo == u"1" || tipo == u"2" || tipo == u"5" || tipo == u"8") colunas << QStringLiteral("DiasAtraso");
    if (tipo == u"2" || tipo == u"8") colunas << QStringLiteral("Corrigido");
    // The bank lot column appears only if some account has a CNAB layout filled in. Any answer
    // other than Sim leaves it out.
    const bool layout = ExisteLinha(QStringLiteral("select recno from conta where layoutcnab<>'' limit 0,1")) == Existencia::Sim;
    if ((tipo == u"2" || tipo == u"4") && layout) colunas << QStringLiteral("LoteConta");
    if ((tipo == u"2" || tipo == u"4") && ConfigAtiva(QStringLiteral("contavisivelprotocolonfse"))) colunas << QStringLiteral("numeroprotocolo");
    modelo_->setColunas(colunas);
    const std::pair<const char*, const char*> titulos[] = {
        {"Empresa", "Empresa [ F3 ]"}, {"Documento", "Documento"}, {"DataDocumento", "Emissão"}, {"DaTaVencimento", "Vencimento"},
        {"DataPagamento", "Pagamento"}, {"Conciliado", "Con"}, {"nf", "NF"}, {"DiasAtraso", "Dias"}, {"Corrigido", "Corrigido"},
        {"LoteConta", "Lote Banco [F3]"}, {"numeroprotocolo", "NFSe"}};
    // Titles are given by field name for every optional column, including those the current type
    // does not show.
    for (const auto& [c, ti] : titulos) modelo_->setTitulo(S(c), S(ti));
    modelo_->setTitulo(QStringLiteral("ValorPrevisto"), FormProceda->Moeda + QStringLiteral(" Previsto"));
    modelo_->setTitulo(QStringLiteral("ValorReal"), FormProceda->Moeda + QStringLiteral(" Pago"));

    // Fields locked without their right.
    QSet<QString>& travados = Travados(this);
    // Starts over for each type, so locks from the previous one are not painted. These two are
    // grey in all types and, like the names trava adds, must be in lower case.
    travados = {QStringLiteral("nf"), QStringLiteral("recno")};
    TCprArquivos& d = *dados_;
    // Without the right, a field is locked twice over: its name joins the grey columns, and
    // writing text to it is answered with a message and a silent abort, so the new text is not
    // taken.
    auto trava = [&](const char* campo, const char* chave) {
        if (TemDireito(S(chave))) return;
        travados.insert(S(campo).toLower());
        d.RecPag.setAoDefinirTexto(S(campo), [](Campo, const QString&) {
            Mensagem(UsuarioLogado + QStringLiteral(" os Campos em Cinza não podem ser Alterados !!!"), QStringLiteral("Atenção"));
            AbortaSilenciosamente();
        });
    };
    if (tipo == u"2") {
        trava("Cliente", "cpraltclireceber");
        trava("DaTaVencimento", "cpraltdatavencimento");
        trava("DataDocumento", "cpraltemireceber");
        trava("Documento", "cpraltdocreceber");
    }

    // Buttons.
    for (TImageGen* b : std::as_const(botoes_)) b->hide();
    const QString sempre = QStringLiteral("sempre");
    // All buttons were hidden just above, so only those named from here on can appear. A button
    // left out of these steps stays hidden, whatever the previous type showed.
    configuraBotao(botoes_.value(QStringLiteral("BtExcluir")), S(t->excluir));
    configuraBotao(botoes_.value(QStringLiteral("BtAlterar")), S(t->alterar));
    configuraBotao(botoes_.value(QStringLiteral("BtIncluir")), S(t->incluir));
    configuraBotao(botoes_.value(QStringLiteral("BtRealizado")), S(t->alterar));
    configuraBotao(botoes_.value(QStringLiteral("BtConciliado")), S(t->conciliar));
    for (const char* b : {"BtCancelar", "BtGravar", "BtRefresh", "BtSair", "BtVinculado", "BtFiltro", "BtCalculadora", "BtParlex"})
        configuraBotao(botoes_.value(S(b)), sempre);
    if (t->perdido) configuraBotao(botoes_.value(QStringLiteral("BtPerdido")), sempre);
    if (t->ativarPerdido) configuraBotao(botoes_.value(QStringLiteral("BtAtivarPerdido")), QStringLiteral("cpralterarperdido"));
    // The two buttons are opposite ways of one switch, so only the one leading to the other mode
    // is offered.
    if (t->historico) {
        if (Estado.Historico) {
            configuraBotao(botoes_.value(QStringLiteral("BtAtivo")), sempre);
        } else {
            configuraBotao(botoes_.value(QStringLiteral("BtHistorico")), QStringLiteral("CprVerHistorico"));
        }
    }
    // Operations are offered only on active entries. The index is tested first because an unknown
    // code gives -1.
    if (const int i = IndiceTipo(S(t->codigo)); i >= 0 && !Estado.Historico)
        for (const auto& b : BotoesOperacao) configuraBotao(botoes_.value(S(b.botao)), S(b.porTipo[i]));
    // The archive prints too: its listings and totals read the archive's own rows.
    if (const int i = IndiceTipo(S(t->codigo)); i >= 0 && Estado.Historico)
        for (const auto& b : BotoesOperacao)
            if (QLatin1String(b.botao) == u"BtImprimir") configuraBotao(botoes_.value(S(b.botao)), S(b.porTipo[i]));
    PreencheImpressao();
    // Must follow the steps above, since BtRealizado was shown there with the right to alter, and
    // archived entries do not offer it.
    if (Estado.Historico) {
        botoes_.value(QStringLiteral("BtRealizado"))->hide();
        botoes_.value(QStringLiteral("BtHistorico"))->hide();
    }
    ColorirRecpag();
}

// The labels show this background only because montaTela turned on their automatic fill; a label
// added without it would keep the footer's colour behind white text.
void TCprContas::ColorirRecpag() {
    for (QLabel* l : PnRodape->findChildren<QLabel*>()) {
        QPalette p = l->palette();
        p.setColor(QPalette::Window, QColor(corLabel_));
        p.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(p);
    }
}

// The one way into a type's list, used by the combo and by the header click. The order counts:
// aplicaTipo rewrites the condition, then the user's restriction and the sort order are added, and
// only then is FiltroSigaClick called.
void TCprContas::EditarContasRecPag(const QString& tipo, const QString& colunaData) {
    Estado.ColunaData = colunaData;
    aplicaTipo(tipo);
    // Without this right, users see only their own entries. The clause does not pile up from call
    // to call, because aplicaTipo has just written the condition anew.
    if (!TemDireito(QStringLiteral("cprverusuariologado")))
        Estado.CondicaoTipo += QStringLiteral(" and operador=") + Aspas(UsuarioLogado);
    if (!Estado.OrdemPadrao.isEmpty()) {
        const QString tabela = Estado.Historico ? QStringLiteral("hstconta.") : QStringLiteral("recpag.");
        // Types 1, 2 and 5 sort by due date and have no archive condition, so their prefix is
        // fixed. The others sort by document date: type 4 in the archive gives
        // "hstconta.datadocumento".
        Estado.OrdemAtual = (tipo == u"1" || tipo == u"2" || tipo == u"5") ? QStringLiteral("recpag.datavencimento")
                                                                          : tabela + QStringLiteral("datadocumento");
        // The highlight follows the order actually used. Choosing Pagas passes
        // "recpag.DataPagamento", but with the default order this becomes "recpag.datadocumento".
        Estado.ColunaData = Estado.OrdemAtual;
    }
    PnDbgRecPag->setEnabled(true);
    FiltroSigaClick(nullptr);
    // Before the first showing the focus is left to showEvent.
    if (jaExibido_) DbgRecPag->setFocus();
}

// ---- list ---------------------------------------------------------------------------------------------------------

void TCprContas::MontaDbg() {
    // ColunaData may carry a table prefix, so the field name is searched for inside it:
    // "RECPAG.DATAVENCIMENTO" contains "DATAVENCIMENTO". If several columns match, the last one
    // wins; if none does, the previous highlight stays.
    const QString coluna = Maiusculo(Estado.ColunaData);
    for (int c = 0; c < modelo_->columnCount(); ++c) {
        const int campo = modelo_->campoDaColuna(c);
        if (campo >= 0 && coluna.contains(Maiusculo(dados_->RecPag.definicoes()[size_t(campo)].nome))) Estado.ColunaOrdenada = c;
    }
    cabecalho_->defineCores(QColor(corLabel_), Qt::white);
    cabecalho_->defineDestaque(Estado.ColunaOrdenada, QColor(0x00, 0x80, 0x00), Qt::white);
    // Widths in percent of the grid, by position, as the type lays them out.
    QList<int> pct = {10, 20, 13, 7, 8, 8, 8, 8};
    const QString& t = Estado.TipoAtual;
    // The shares added here follow the column order set in aplicaTipo. For types 2 and 8 they fall
    // on Conciliado, nf and DiasAtraso, which leaves Corrigido among the extras.
    if (t == u"2" || t == u"8") pct << 4 << 4 << 6;
    else if (t == u"1" || t == u"5") pct << 4 << 5;
    else pct << 4;
    // Columns past the table keep a width of their own, outside the share.
    const int extras = std::max(0, modelo_->columnCount() - int(pct.size()));
    // For type 2 with 12 columns there are 11 shares and 1 extra. A viewport of 1264 leaves 1264 -
    // 60 - 4 = 1200, so Cliente gets 20 percent, 240, and the extra gets 60. Below 600 the shares
    // stop shrinking and the list scrolls sideways.
    const int largura = std::max(DbgRecPag->viewport()->width() - 60 * extras - 4, 600);
    for (int c = 0; c < modelo_->columnCount(); ++c)
        DbgRecPag->setColumnWidth(c, c < pct.size() ? largura * pct[c] / 100 : 60);
}

// Shows the counts and totals held in Estado, so it has to run after they change; RefreshClick
// calls it last.
void TCprContas::TituloFormulario() {
    Estado.ArquivoTxt = Contas::ArquivoTxtTipo(Estado.TipoAtual);
    setWindowTitle(Contas::TituloContas(Estado.TipoAtual, Estado.Historico, Estado.QuantidadeEventos, Estado.TotalEventos,
                                        FormProceda->Moeda, CkFirst50->isChecked()));
}

// Reloads with the current order and condition. The two boxes are copied to Estado before the
// load, and the marks, widths and title are redone after it because they depend on the new rows
// and columns.
void TCprContas::RefreshClick() {
    Estado.Decrescente = CkSentido->isChecked();
    Estado.Primeiros50 = CkFirst50->isChecked();
    dados_->AbrirContas(Estado.OrdemAtual);
    RefreshMarcas();
    MontaDbg();
    TituloFormulario();
}

// Returns from any open panel to the list. The filter panel exists from construction on, while the
// other three may not have been created yet, hence the tests.
void TCprContas::SaidaObjetos() {
    PnFiltro->hide();
    if (PnClonar) PnClonar->hide();
    if (PnDistribuir) PnDistribuir->hide();
    if (Pndiferenca) Pndiferenca->hide();
    PnDbgRecPag->setEnabled(true);
    DbgRecPag->setFocus();
}

void TCprContas::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    // A window can be shown many times. What follows, including the installation of the shortcuts,
    // must happen only once.
    if (jaExibido_) return;
    jaExibido_ = true;
    // From the first showing on, the filter lists the distributors too.
    if (!RegistroFilter->isReadOnly()) Marca(CbTipoEspecial, QStringLiteral("Distribuidor"), true);
    instalaAtalhos();
    DbgRecPag->setFocus();
}

void TCprContas::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    // The widths depend on the type, so there is nothing to lay out before one is chosen.
    if (!Estado.TipoAtual.isEmpty()) MontaDbg();
    // An open panel stays centred over the list.
    for (QWidget* p : {static_cast<QWidget*>(PnClonar), static_cast<QWidget*>(PnDistribuir), static_cast<QWidget*>(Pndiferenca)})
        if (p && p->isVisible()) p->move((width() - p->width()) / 2, (height() - p->height()) / 2);
}

void TCprContas::closeEvent(QCloseEvent* evento) {
    PnFiltro->hide();
    // The window closes whatever became of it: a step that failed was told,
    // and the next close after a save runs them all again.
    if (Estado.LancamentoGravado) static_cast<void>(Translacao(Estado.TipoAtual));
    // The filter is dropped on closing, and the combo and the record filter are released, so a
    // later showing of this same screen does not inherit them.
    Estado.CondicaoFiltro.clear();
    Estado.JuncaoFiltro.clear();
    CbTipoConta->setEnabled(true);
    RegistroFilter->setReadOnly(false);
    evento->accept();
}

// ---- TelaContas ---------------------------------------------------------------------------------------------------------

void TCprContas::mostraStatus(int painel, const QString& texto) {
    // Panels count from 1, as the callers name them; a number outside the bar is ignored.
    if (painel >= 1 && painel <= status_.size()) status_[painel - 1]->setText(texto);
}

// Counts from 1 as well. Panel 1 holds the mode text that the header click quotes in its question.
QString TCprContas::textoStatus(int painel) const {
    return painel >= 1 && painel <= status_.size() ? status_[painel - 1]->text() : QString();
}

// Accepts two kinds of name: a footer control such as "ECliente", tried first, or a field such as
// "Cliente", which selects that column on the current record. If neither is found, the list simply
// gets the focus.
void TCprContas::focaCampo(const QString& nome) {
    if (QWidget* w = campos_.value(nome)) {
        w->setFocus();
        return;
    }
    // A grid column: the column of that field.
    for (int c = 0; c < modelo_->columnCount(); ++c) {
        const int campo = modelo_->campoDaColuna(c);
        if (campo >= 0 && dados_->RecPag.definicoes()[size_t(campo)].nome.compare(nome, Qt::CaseInsensitive) == 0) {
            // Record numbers start at 1 and rows at 0. The max covers an empty list, where the
            // subtraction could go below zero.
            DbgRecPag->setCurrentIndex(modelo_->index(std::max(0, dados_->RecPag.numeroRegistro() - 1), c));
            break;
        }
    }
    DbgRecPag->setFocus();
}

// Uses isHidden and not isVisible, since a button on a screen not yet shown is never visible even
// when the type offers it. An unknown name counts as not usable.
bool TCprContas::botaoUsavel(const QString& nome) const {
    const TImageGen* b = botoes_.value(nome);
    return b && !b->isHidden() && b->isEnabled();
}

// The frame is what gets disabled, not the grid; EditarContasRecPag and SaidaObjetos enable it
// again.
bool TCprContas::listaHabilitada() const { return PnDbgRecPag->isEnabled(); }

void TCprContas::defineDicas(const QString& rateio, const QString& distribuir) {
    if (TImageGen* b = botoes_.value(QStringLiteral("BtRateio"))) b->setToolTip(rateio);
    if (TImageGen* b = botoes_.value(QStringLiteral("BtDistribuir"))) b->setToolTip(distribuir);
}

QString TCprContas::escolheEmpresa(const QString& padrao) const {
    // With fewer than two visible companies there is nothing to choose, so the answer comes from
    // TelaContas.
    if (!Variaveis || Variaveis->EmpresaVisivel.size() < 2) return TelaContas::escolheEmpresa(padrao);
    // The program's one company chooser; a new entry moves no document.
    QString escolhida;
    // The choice comes back through the last argument, so the result is empty if the chooser does
    // not fill it.
    EscolheEmpresa(QString(), padrao.toUpper(), QString(), QString(), QString(), escolhida);
    return escolhida;
}

void RegistraTelasFinanceiro() {
    RegistraTelaCprDoc();
    RegistraTelasVisoesFinanceiras();
    // Each request creates a new screen without a parent; whoever asks for it takes care of its
    // life.
    RegistraFormulario(QStringLiteral("TCprContas"), [] { return new TCprContas; });
    RegistraEntrada(QStringLiteral("TCprContas"), QStringLiteral("CbTipoContaChange"), [](QWidget* f, const PedidoEntrada&) {
        auto* tela = qobject_cast<TCprContas*>(f);
        if (!tela) return;
        // Shown before the type is opened, so showEvent has already run and EditarContasRecPag can
        // give the list the focus.
        if (!tela->isVisible()) ExibeFormulario(tela, false, 2);
        try {
            // Works on whatever item the combo holds at this moment, so the type must be selected
            // beforehand. The catch plays the part of the guard the buttons have, as this path
            // does not pass through them.
            tela->CbTipoContaChange();
        } catch (const AbortoSilencioso&) {
        }
    });
}
