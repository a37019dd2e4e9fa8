#include "finance/telas/CprArq.h"
#include "common/telas/AcessoRegistro.h"
#include "common/telas/RotinasTela.h"
#include "finance/telas/CprSaldo.h"
#include "finance/AtalhosContas.h"
#include "finance/ImpressaoContas.h"
#include "finance/FaturasContas.h"
#include "finance/LimiteCredito.h"
#include "platform/ui/GradeDados.h"

#include "common/telas/QxEmpresa.h"

#include "common/PesquisaF3.h"
#include "common/Sessao.h"
#include "core/Conversoes.h"
#include "core/Servicos.h"
#include "core/Dinheiro.h"
#include "core/Direitos.h"
#include "core/RegistroLog.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "finance/OperacoesContas.h"
#include "finance/RegrasContas.h"
#include "finance/telas/BaixaMultiplaTela.h"
#include "finance/ChequesContas.h"
#include "finance/telas/CprBaixaUnica.h"
#include "finance/telas/CprCheque.h"
#include "finance/telas/CprDoc.h"
#include "finance/telas/CprLancarComissao.h"
#include "finance/telas/PaineisContas.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/BotaoTexto.h"
#include "platform/ui/CabecalhoColorido.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/ImageGen.h"
#include "platform/ui/LayoutFluxo.h"
#include "common/telas/Calculadora.h"
#include "common/telas/ConvencoesJanela.h"
#include "schema/CarregaConfiguracao.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// One entry type of the screen.
struct TipoTela {
    const char* item;       // combo text
    const char* direito;    // right to list it
    const char* codigo;
    const char* colunaData;
    const char* condicao;
    const char* condicaoHistorico;  // empty: no history mode
    const char* tipoX;
    const char* corBarra;
    const char* corLabel;
    const char* titulo;
    const char* tituloListagem;
    const char* deposito;
    const char* tituloCliente;
    const char* familia;    // the filter survives a switch inside the family
    // Rights of the buttons, empty: hidden; "sempre": shown without a right.
    const char* excluir;
    const char* alterar;
    const char* incluir;
    const char* conciliar;
    bool perdido, ativarPerdido, historico;
};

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
    const char* botao;
    const char* porTipo[7];
};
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
int IndiceTipo(const QString& codigo) {
    static const QStringList ordem = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                      QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("8")};
    return int(ordem.indexOf(codigo));
}

const TipoTela* TipoPorCodigo(const QString& codigo) {
    for (const auto& t : Tipos)
        if (codigo == QLatin1String(t.codigo)) return &t;
    return nullptr;
}
const TipoTela* TipoPorItem(const QString& item) {
    for (const auto& t : Tipos)
        if (item == QString::fromUtf8(t.item)) return &t;
    return nullptr;
}

QString S(const char* t) { return QString::fromUtf8(t); }

QColor Cor(int rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Cell colours of the entries list.
class CoresContas : public QStyledItemDelegate {
public:
    CoresContas(TCprContas* tela, QSet<QString>* marcas, QSet<QString>* travados)
        : QStyledItemDelegate(tela), tela_(tela), marcas_(marcas), travados_(travados) {}

protected:
    void initStyleOption(QStyleOptionViewItem* op, const QModelIndex& i) const override {
        QStyledItemDelegate::initStyleOption(op, i);
        const auto* m = qobject_cast<const ModeloConsulta*>(i.model());
        Consulta* q = m ? m->consulta() : nullptr;
        if (!q || !q->ativo()) return;
        auto texto = [&](const char* campo) {
            const int c = q->indiceCampo(QString::fromUtf8(campo));
            return c < 0 ? QString() : q->textoNaLinha(i.row(), c);
        };
        Contas::LinhaParaCor l;
        l.tipo = texto("Tipo");
        l.vencimento = texto("DaTaVencimento");
        l.temPagamento = !texto("DataPagamento").isEmpty();
        l.valorReal = Dinheiro::deTexto(texto("ValorReal")).value_or(Dinheiro());
        l.marcada = marcas_->contains(texto("Recno"));
        const EstadoContas& e = tela_->Estado;
        Contas::CoresLinha c = Contas::CorDaLinha(l, e.TipoAtual, DataHoje, !marcas_->isEmpty());
        const int campo = m->campoDaColuna(i.column());
        const QString nome = campo >= 0 ? q->definicoes()[size_t(campo)].nome.toLower() : QString();
        if (e.Historico) c.fundo = 0xC0C0C0;
        if (travados_->contains(nome) || q->definicoes()[size_t(std::max(campo, 0))].calculado) c = {0xC0C0C0, 0x000000};
        if ((op->state & QStyle::State_Selected) && (op->state & QStyle::State_HasFocus)) c = {0xFFFF00, 0x000000};
        // Money with thousands points and two decimals, whatever the locale.
        if (campo >= 0 && q->definicoes()[size_t(campo)].tipo == TipoCampo::Real) {
            const QVariant v = q->valorNaLinha(i.row(), campo);
            op->text = v.isNull() ? QString() : Dinheiro::deDouble(v.toDouble()).texto(2);
            op->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
        }
        if (c.fundo >= 0) op->backgroundBrush = QBrush(Cor(c.fundo));
        if (c.letra >= 0) {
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
    QString textoDoCampo(const Campo& c) const override {
        return !c.valido() || c.isNull() ? QString() : Dinheiro::deDouble(c.comoReal()).texto(2);
    }
};

QSet<QString>& Marcas(TCprContas* t) {
    static QHash<TCprContas*, QSet<QString>> porTela;
    return porTela[t];
}
QSet<QString>& Travados(TCprContas* t) {
    static QHash<TCprContas*, QSet<QString>> porTela;
    return porTela[t];
}

void Preenche(QComboBox* combo, const QString& sql) {
    combo->clear();
    combo->addItem(QString());
    Consulta q(&FormProceda->ZelvarRede);
    if (!AbreSql(q, FormProceda->ZelvarRede, sql) || !q.ativo()) return;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        const QString v = q.campo(0).comoTexto();
        if (!v.isEmpty() && combo->findText(v) < 0) combo->addItem(v);
    }
}

void PreencheLista(QListWidget* lista, const QString& sql, Conexao& c, bool marcado) {
    lista->clear();
    Consulta q(&c);
    if (!AbreSql(q, c, sql) || !q.ativo()) return;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        ItemMarcavel(lista, q.campo(0).comoTexto(), marcado);
    }
}

void Marca(QListWidget* lista, const QString& texto, bool marcado) {
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->text() == texto) lista->item(i)->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
}

}  // namespace

// ---- creation ----------------------------------------------------------------------------------------

TCprContas::TCprContas(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("CprContas"));
    setWindowTitle(QStringLiteral("CprContas - Lançamentos de Contas a Pagar/Receber, Pagas/Recebidas, Conciliar Conta, Historico, Comissões"));
    dados_ = std::make_unique<TCprArquivos>(Estado, this);
    montaTela();
    montaFiltro();
    montaImprimir();
    CbTipoConta->clear();
    for (const auto& t : Tipos)
        if (TemDireito(S(t.direito))) CbTipoConta->addItem(S(t.item));
    CbTipoConta->setCurrentIndex(-1);
    FormProceda->MostrarAvisoProcesso(QStringLiteral("Fazendo Carga de Arquivos"));
    Estado.OrdemPadrao = QStringLiteral("desc");
    Estado.TextoFiltro = QStringLiteral("Todo o Arquivo");
    // The marks of this workstation start empty with every opening; marks that
    // stay have been told and show in the list.
    static_cast<void>(LimpaTabelaTmp(TabelaMarca, QStringLiteral("tmp")));
    dados_->CarregaPadroes();
    CkFirst50->setChecked(dados_->Recarrega50);
    FormProceda->MostrarAvisoProcesso(QString());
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
    Travados(this).clear();
}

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

void TCprContas::configuraBotao(TImageGen* b, const QString& chave) {
    b->setVisible(!chave.isEmpty());
    if (chave.isEmpty()) return;
    if (chave == u"sempre") {
        b->setEnabled(true);
        return;
    }
    ConfiguraBotao(b, chave, QStringLiteral("40"));
    b->setEnabled(TemDireito(chave));
}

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
        const auto acao = d.acao;
        if (!acao) {
            connect(b, &QAbstractButton::clicked, this, [this, b] {
                try {
                    EscolheImpressao(b);
                } catch (const AbortoSilencioso&) {
                }
            });
            barra->addWidget(b);
            continue;
        }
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
    DbgRecPag->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbgRecPag->verticalHeader()->setDefaultSectionSize(20);
    DbgRecPag->verticalHeader()->hide();
    DbgRecPag->setItemDelegate(new CoresContas(this, &Marcas(this), &Travados(this)));
    modelo_ = new ModeloConsulta(&dados_->RecPag, this);
    modelo_->setEditavel(false);
    DbgRecPag->setModel(modelo_);
    connect(DbgRecPag, &QTableView::doubleClicked, this, [this] {
        try {
            DuploClick();
        } catch (const AbortoSilencioso&) {
        }
    });
    connect(DbgRecPag->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        if (!i.isValid() || dados_->RecPag.estado() != EstadoConsulta::Navegacao) return;
        if (dados_->RecPag.numeroRegistro() != i.row() + 1) dados_->RecPag.vaiPara(i.row() + 1);
    });
    connect(cabecalho_, &QHeaderView::sectionClicked, this, [this](int coluna) {
        const int campo = modelo_->campoDaColuna(coluna);
        if (campo < 0) return;
        const QString nome = dados_->RecPag.definicoes()[size_t(campo)].nome;
        if (dados_->RecPag.estado() != EstadoConsulta::Navegacao) {
            if (!Pergunta(UsuarioLogado + QStringLiteral(", Atenção. você click no barra de títulos [") + nome +
                          QStringLiteral("] para ordenar por este campo porém ") + QStringLiteral(" você está no modo de [") +
                          textoStatus(1) + QStringLiteral("] de itens, se o sistema ordenar pelo título que clickou os dados alterados serão perdidos,  ") +
                          QStringLiteral(" confirma operação ?")))
                return;
            dados_->Cancelar();
        }
        const QString recno = dados_->RecPag.vazio() ? QString() : dados_->RecPag.campo(u"Recno").comoTextoSql();
        Estado.OrdemPadrao.clear();
        if (nome == u"DiasAtraso" || nome == u"Corrigido") {
            Estado.OrdemAtual = Estado.Historico ? QStringLiteral("hstconta.datavencimento") : QStringLiteral("recpag.datavencimento");
            EditarContasRecPag(Estado.TipoAtual, QStringLiteral("DataVencimento"));
        } else {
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
    static const QSet<QString> SomenteLeitura = {QStringLiteral("EAtualizado"), QStringLiteral("EOperador"),
                                                 QStringLiteral("ERegistro"), QStringLiteral("EOriginal"),
                                                 QStringLiteral("EDocAuxiliar")};
    for (const auto& e : edits) {
        auto* rotulo = new QLabel(S(e.rotulo), PnRodape);
        rotulo->setObjectName(QStringLiteral("Lb") + S(e.nome).mid(1));
        rotulo->setAutoFillBackground(true);
        if (S(e.nome) == u"EContaCorrente") LbDeposito = rotulo;
        const QString campo = S(e.campo).toLower();
        const bool dinheiro = campo == u"valorprevisto" || campo == u"valorreal" || campo == u"valororiginal";
        EditDados* edit = dinheiro ? new EditDinheiro(PnRodape) : new EditDados(PnRodape);
        if (dinheiro) edit->setAlignment(Qt::AlignRight);
        edit->setObjectName(S(e.nome));
        edit->liga(&dados_->RecPag, S(e.campo));
        edit->ligacao().setAutoEdicao(false);
        if (SomenteLeitura.contains(S(e.nome))) edit->setReadOnly(true);
        rotulo->installEventFilter(this);
        rodape->addWidget(rotulo, e.linha, e.coluna, 1, e.largura);
        rodape->addWidget(edit, e.linha + 1, e.coluna, 1, e.largura);
        campos_.insert(S(e.nome), edit);
    }
    campos_.value(QStringLiteral("ECustoSecundario"))->installEventFilter(this);
    auto* rotuloLanc = new QLabel(QStringLiteral("Tipo de Lançamento"), PnRodape);
    rotuloLanc->setAutoFillBackground(true);
    auto* lanc = new ComboDados(PnRodape);
    lanc->setObjectName(QStringLiteral("ELancamento"));
    lanc->setItens({QStringLiteral("NORMAL"), QStringLiteral("DISTRIBUIDO"), QStringLiteral("DISTRIBUIDOR")});
    lanc->liga(&dados_->RecPag, QStringLiteral("TipoLancamento"));
    lanc->ligacao().setAutoEdicao(false);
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
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(barraStatus);
        l->setMinimumWidth(i == 3 ? 420 : 120);
        barraStatus->addWidget(l, i == 3 ? 1 : 0);
        status_ << l;
    }
    raiz->addWidget(barraStatus);
}

void TCprContas::montaFiltro() {
    PnFiltro = new QFrame(this);
    PnFiltro->setObjectName(QStringLiteral("PnFiltro"));
    PnFiltro->setWindowFlags(Qt::Tool);
    PnFiltro->setWindowTitle(QStringLiteral("  Filtrar Eventos"));
    PnFiltro->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(PnFiltro);
    int linha = 0, coluna = 0;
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
    auto edit = [&](QLineEdit*& e, const char* nome, const char* rotulo) {
        e = new QLineEdit(PnFiltro);
        e->setObjectName(S(nome));
        adiciona(S(rotulo), e);
    };
    auto combo = [&](QComboBox*& c, const char* nome, const char* rotulo) {
        c = new QComboBox(PnFiltro);
        c->setObjectName(S(nome));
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
    edit(FtMenorValor, "FtMenorValor", "Maior que");
    edit(FtMaiorValor, "FtMaiorValor", "Menor que");
    CkRazao = new QCheckBox(QStringLiteral("Cliente Razão Social"), PnFiltro);
    CkChequeBranco = new QCheckBox(PnFiltro);
    CkSentido = new QCheckBox(QStringLiteral("Ordem Decrescente"), PnFiltro);
    CkFirst50 = new QCheckBox(QStringLiteral("Mostrar 50 Registro"), PnFiltro);
    CkFirst50->setObjectName(QStringLiteral("CkFirst50"));
    CkSentido->setObjectName(QStringLiteral("CkSentido"));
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
    Marca(CbTipoEspecial, QStringLiteral("Normal"), true);
    Marca(CbTipoEspecial, QStringLiteral("Distribuído"), true);
    CbEmpresa = new QListWidget(PnFiltro);
    CbEmpresa->setObjectName(QStringLiteral("CbEmpresa"));
    CbFormaPag = new QListWidget(PnFiltro);
    CbFormaPag->setObjectName(QStringLiteral("CbFormaPag"));
    g->addWidget(new QLabel(QStringLiteral("Tipo Especial"), PnFiltro), linha, 0);
    LbFiltroEmpresa = new QLabel(QStringLiteral("Empresa"), PnFiltro);
    LbFiltroFormaPagamento = new QLabel(QStringLiteral("Forma de Pagamento"), PnFiltro);
    LbFiltroEmpresa->installEventFilter(this);
    LbFiltroFormaPagamento->installEventFilter(this);
    g->addWidget(LbFiltroEmpresa, linha, 1);
    g->addWidget(LbFiltroFormaPagamento, linha, 2);
    g->addWidget(CbTipoEspecial, linha + 1, 0);
    g->addWidget(CbEmpresa, linha + 1, 1);
    g->addWidget(CbFormaPag, linha + 1, 2);
    auto* siga = new QPushButton(QStringLiteral("Filtrar Agora (Alt + F)"), PnFiltro);
    siga->setObjectName(QStringLiteral("BtFiltroSiga"));
    auto* limpa = new QPushButton(QStringLiteral("Limpar campos do filtro (Alt + L)"), PnFiltro);
    auto* cancela = new QPushButton(QStringLiteral("Cancelar filtro (Alt + C)"), PnFiltro);
    auto* botoes = new QVBoxLayout;
    botoes->addWidget(siga);
    botoes->addWidget(limpa);
    botoes->addWidget(cancela);
    botoes->addStretch();
    g->addLayout(botoes, linha + 1, 3);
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
    Preenche(EdVendedorFiltro, QStringLiteral("select nome from revenda where Demissao is null and direitosenha is not null order by nome"));
    Preenche(EdVendedorCliente, QStringLiteral("select nome from vendedor where Demissao='' or Demissao is null order by nome"));
    PreencheLista(CbFormaPag, QStringLiteral("select distinct descricao from formapag order by descricao"), FormProceda->ZelvarRede, false);
}

// ---- type switch -----------------------------------------------------------------------------------------------

void TCprContas::CbTipoContaChange() {
    const TipoTela* t = TipoPorItem(CbTipoConta->currentText());
    if (!t || CbTipoConta->currentIndex() < 0) return;
    EditarContasRecPag(S(t->codigo), S(t->colunaData));
}

void TCprContas::aplicaTipo(const QString& tipo) {
    const TipoTela* t = TipoPorCodigo(tipo);
    if (!t) return;
    // The filter survives a switch inside one family of types.
    const QString anterior = Estado.CondicaoTipo;
    bool mantem = false;
    for (QChar c : S(t->familia))
        if (anterior.contains(QStringLiteral("tipo=") + c)) mantem = true;
    if (!mantem && !ConfigAtiva(QStringLiteral("financeiromanterfiltro"))) LimpaCamposClick();
    Estado.TipoAtual = tipo;
    Estado.CondicaoTipo = Estado.Historico && *t->condicaoHistorico ? S(t->condicaoHistorico) : S(t->condicao);
    if (tipo == u"1") Estado.CondicaoTipo = QStringLiteral("(recpag.tipo=1 or recpag.tipo=") + Aspas(QStringLiteral("A")) + u')';
    Estado.TipoXConta = S(t->tipoX);
    Estado.TituloTipo = S(t->titulo);
    Estado.TituloListagem = S(t->tituloListagem);
    corLabel_ = S(t->corLabel);
    QPalette p = PnIconis->palette();
    p.setColor(QPalette::Window, QColor(S(t->corBarra)));
    PnIconis->setPalette(p);
    PnRodape->setPalette(p);
    if (LbDeposito) LbDeposito->setText(S(t->deposito));
    modelo_->setTitulo(QStringLiteral("Cliente"), S(t->tituloCliente));

    // Columns.
    QStringList colunas = {QStringLiteral("Empresa"),       QStringLiteral("Cliente"),    QStringLiteral("Documento"),
                           QStringLiteral("DataDocumento"), QStringLiteral("DaTaVencimento"), QStringLiteral("ValorPrevisto"),
                           QStringLiteral("DataPagamento"), QStringLiteral("ValorReal"),  QStringLiteral("Conciliado"),
                           QStringLiteral("nf")};
    if (tipo == u"1" || tipo == u"2" || tipo == u"5" || tipo == u"8") colunas << QStringLiteral("DiasAtraso");
    if (tipo == u"2" || tipo == u"8") colunas << QStringLiteral("Corrigido");
    const bool layout = ExisteLinha(QStringLiteral("select recno from conta where layoutcnab<>'' limit 0,1")) == Existencia::Sim;
    if ((tipo == u"2" || tipo == u"4") && layout) colunas << QStringLiteral("LoteConta");
    if ((tipo == u"2" || tipo == u"4") && ConfigAtiva(QStringLiteral("contavisivelprotocolonfse"))) colunas << QStringLiteral("numeroprotocolo");
    modelo_->setColunas(colunas);
    const std::pair<const char*, const char*> titulos[] = {
        {"Empresa", "Empresa [ F3 ]"}, {"Documento", "Documento"}, {"DataDocumento", "Emissão"}, {"DaTaVencimento", "Vencimento"},
        {"DataPagamento", "Pagamento"}, {"Conciliado", "Con"}, {"nf", "NF"}, {"DiasAtraso", "Dias"}, {"Corrigido", "Corrigido"},
        {"LoteConta", "Lote Banco [F3]"}, {"numeroprotocolo", "NFSe"}};
    for (const auto& [c, ti] : titulos) modelo_->setTitulo(S(c), S(ti));
    modelo_->setTitulo(QStringLiteral("ValorPrevisto"), FormProceda->Moeda + QStringLiteral(" Previsto"));
    modelo_->setTitulo(QStringLiteral("ValorReal"), FormProceda->Moeda + QStringLiteral(" Pago"));

    // Fields locked without their right.
    QSet<QString>& travados = Travados(this);
    travados = {QStringLiteral("nf"), QStringLiteral("recno")};
    TCprArquivos& d = *dados_;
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
    configuraBotao(botoes_.value(QStringLiteral("BtExcluir")), S(t->excluir));
    configuraBotao(botoes_.value(QStringLiteral("BtAlterar")), S(t->alterar));
    configuraBotao(botoes_.value(QStringLiteral("BtIncluir")), S(t->incluir));
    configuraBotao(botoes_.value(QStringLiteral("BtRealizado")), S(t->alterar));
    configuraBotao(botoes_.value(QStringLiteral("BtConciliado")), S(t->conciliar));
    for (const char* b : {"BtCancelar", "BtGravar", "BtRefresh", "BtSair", "BtVinculado", "BtFiltro", "BtCalculadora", "BtParlex"})
        configuraBotao(botoes_.value(S(b)), sempre);
    if (t->perdido) configuraBotao(botoes_.value(QStringLiteral("BtPerdido")), sempre);
    if (t->ativarPerdido) configuraBotao(botoes_.value(QStringLiteral("BtAtivarPerdido")), QStringLiteral("cpralterarperdido"));
    if (t->historico) {
        if (Estado.Historico) {
            configuraBotao(botoes_.value(QStringLiteral("BtAtivo")), sempre);
        } else {
            configuraBotao(botoes_.value(QStringLiteral("BtHistorico")), QStringLiteral("CprVerHistorico"));
        }
    }
    if (const int i = IndiceTipo(S(t->codigo)); i >= 0 && !Estado.Historico)
        for (const auto& b : BotoesOperacao) configuraBotao(botoes_.value(S(b.botao)), S(b.porTipo[i]));
    // The archive prints too: its listings and totals read the archive's own rows.
    if (const int i = IndiceTipo(S(t->codigo)); i >= 0 && Estado.Historico)
        for (const auto& b : BotoesOperacao)
            if (QLatin1String(b.botao) == u"BtImprimir") configuraBotao(botoes_.value(S(b.botao)), S(b.porTipo[i]));
    PreencheImpressao();
    if (Estado.Historico) {
        botoes_.value(QStringLiteral("BtRealizado"))->hide();
        botoes_.value(QStringLiteral("BtHistorico"))->hide();
    }
    ColorirRecpag();
}

void TCprContas::ColorirRecpag() {
    for (QLabel* l : PnRodape->findChildren<QLabel*>()) {
        QPalette p = l->palette();
        p.setColor(QPalette::Window, QColor(corLabel_));
        p.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(p);
    }
}

void TCprContas::EditarContasRecPag(const QString& tipo, const QString& colunaData) {
    Estado.ColunaData = colunaData;
    aplicaTipo(tipo);
    if (!TemDireito(QStringLiteral("cprverusuariologado")))
        Estado.CondicaoTipo += QStringLiteral(" and operador=") + Aspas(UsuarioLogado);
    if (!Estado.OrdemPadrao.isEmpty()) {
        const QString tabela = Estado.Historico ? QStringLiteral("hstconta.") : QStringLiteral("recpag.");
        Estado.OrdemAtual = (tipo == u"1" || tipo == u"2" || tipo == u"5") ? QStringLiteral("recpag.datavencimento")
                                                                          : tabela + QStringLiteral("datadocumento");
        Estado.ColunaData = Estado.OrdemAtual;
    }
    PnDbgRecPag->setEnabled(true);
    FiltroSigaClick(nullptr);
    if (jaExibido_) DbgRecPag->setFocus();
}

// ---- list ---------------------------------------------------------------------------------------------------------

void TCprContas::MontaDbg() {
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
    if (t == u"2" || t == u"8") pct << 4 << 4 << 6;
    else if (t == u"1" || t == u"5") pct << 4 << 5;
    else pct << 4;
    // Columns past the table keep a width of their own, outside the share.
    const int extras = std::max(0, modelo_->columnCount() - int(pct.size()));
    const int largura = std::max(DbgRecPag->viewport()->width() - 60 * extras - 4, 600);
    for (int c = 0; c < modelo_->columnCount(); ++c)
        DbgRecPag->setColumnWidth(c, c < pct.size() ? largura * pct[c] / 100 : 60);
}

void TCprContas::TituloFormulario() {
    Estado.ArquivoTxt = Contas::ArquivoTxtTipo(Estado.TipoAtual);
    setWindowTitle(Contas::TituloContas(Estado.TipoAtual, Estado.Historico, Estado.QuantidadeEventos, Estado.TotalEventos,
                                        FormProceda->Moeda, CkFirst50->isChecked()));
}

void TCprContas::RefreshClick() {
    Estado.Decrescente = CkSentido->isChecked();
    Estado.Primeiros50 = CkFirst50->isChecked();
    dados_->AbrirContas(Estado.OrdemAtual);
    RefreshMarcas();
    MontaDbg();
    TituloFormulario();
}

void TCprContas::SaidaObjetos() {
    PnFiltro->hide();
    if (PnClonar) PnClonar->hide();
    if (PnDistribuir) PnDistribuir->hide();
    if (Pndiferenca) Pndiferenca->hide();
    PnDbgRecPag->setEnabled(true);
    DbgRecPag->setFocus();
}

// ---- filter ----------------------------------------------------------------------------------------------------------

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

void TCprContas::FiltroOffClick() {
    if (dados_->RecPag.estado() != EstadoConsulta::Navegacao) GravarClick();
    PnFiltro->adjustSize();
    PnFiltro->move(mapToGlobal(rect().center()) - QPoint(PnFiltro->width() / 2, PnFiltro->height() / 2));
    PnFiltro->show();
    PnFiltro->raise();
    EdPrincipal->setFocus();
}

void TCprContas::FiltroSigaClick(QObject* remetente) {
    if (remetente && remetente->objectName() == u"BtFiltroSiga") Estado.OrdemPadrao.clear();
    ContextoFiltro ctx;
    ctx.tipoAtual = Estado.TipoAtual;
    ctx.historico = Estado.Historico;
    ctx.prefixoHistorico = Estado.OrdemAtual.contains(u"hstconta");
    ctx.documentoAtual = dados_->RecPag.ativo() && !dados_->RecPag.vazio() ? dados_->RecPag.campo(u"Documento").comoTexto() : QString();
    ctx.empresasVisiveis = Variaveis ? int(Variaveis->EmpresaVisivel.size()) : 0;
    ctx.empresasGrupo = Variaveis ? int(Variaveis->EmpresaGrupo.size()) : 0;
    ctx.moeda = FormProceda->Moeda;
    const ResultadoFiltro r = MontaFiltro(controlesFiltro(), ctx);
    Estado.CondicaoFiltro = r.condicao;
    Estado.JuncaoFiltro = r.juncao;
    Estado.TextoFiltro = r.texto;
    Estado.NomeRazao = r.nomeRazao;
    Estado.SemLote = TextosMarcados(CbTipoEspecial).contains(QStringLiteral("Sem Lote"));
    SaidaObjetos();
    ImagemFiltro(Estado.CondicaoFiltro.isEmpty() ? QStringLiteral("off") : QStringLiteral("on"));
    RefreshClick();
}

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
    if (RegistroFilter->isReadOnly()) return;
    PreencheLista(CbEmpresa, QStringLiteral("select descricao from ") + TabelaTempEmpresaV, FormProceda->Tmp, true);
    for (QLineEdit* e : {RegistroFilter, InicioPrevisto, FimPrevisto, InicioRealizado, FimRealizado}) e->clear();
}

void TCprContas::CancelaFiltroEstoqueClick() {
    LimpaCamposClick();
    Estado.CondicaoFiltro.clear();
    Estado.JuncaoFiltro.clear();
    Estado.OrdemPadrao.clear();
    CkFirst50->setChecked(false);
    ImagemFiltro(QStringLiteral("off"));
    FiltroSigaClick(nullptr);
}

QString TCprContas::EmpresaSelecionada() const {
    const QStringList m = TextosMarcados(CbEmpresa);
    return m.size() == 1 ? m.first() : QString();
}

// ---- operations -------------------------------------------------------------------------------------------------------

void TCprContas::IncluirClick() {
    if (botoes_.value(QStringLiteral("BtIncluir"))->isHidden()) return;
    if (dados_->Incluir()) focaCampo(QStringLiteral("ECliente"));
}

void TCprContas::BtAlterarClick() {
    if (dados_->IniciaEdicao()) focaCampo(QStringLiteral("ECliente"));
}

void TCprContas::GravarClick() {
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

bool TCprContas::eventFilter(QObject* objeto, QEvent* evento) {
    try {
        if (evento->type() == QEvent::KeyPress) {
            if (AtalhoDown(objeto, static_cast<QKeyEvent*>(evento))) return true;
        } else if (evento->type() == QEvent::FocusIn && objeto == campos_.value(QStringLiteral("ECustoSecundario"))) {
            dados_->SecundarioEntrada();
        } else if (evento->type() == QEvent::MouseButtonPress &&
                   static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
            // The footer's titles open their registers (the right button is
            // their help); the list is read again so that a new item shows
            // at once.
            static const QHash<QString, std::pair<const char*, const char*>> Registros = {
                {QStringLiteral("LbCustoPrincipal"), {"EditarCcustoP", "cprvercprincipal"}},
                {QStringLiteral("LbCustoSecundario"), {"EditarCcustoS", "cprvercsecundario"}},
                {QStringLiteral("LbformaPagamento"), {"EditarFormaPag", "formapagamentover"}},
                {QStringLiteral("LbContaCorrente"), {"EditarConta", "cprverconta"}},
            };
            const auto it = Registros.constFind(objeto->objectName());
            if (it != Registros.cend()) {
                if (!TemDireito(S(it->second), true)) return true;
                const QString classe = QStringLiteral("TTabelasAdmin");
                AbreEntrada(classe, PedidoEntrada{S(it->first), {QStringLiteral("M")}, true});
                if (dados_->RecPag.estado() == EstadoConsulta::Navegacao) dados_->RecPag.atualiza();
                return true;
            }
            if (objeto == LbFiltroEmpresa || objeto == LbFiltroFormaPagamento) {
                QListWidget* lista = objeto == LbFiltroEmpresa ? CbEmpresa : CbFormaPag;
                MarcaTodos(lista, TextosMarcados(lista).size() < lista->count());
                return true;
            }
        }
    } catch (const AbortoSilencioso&) {
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}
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
    AbreAtividadeParlex(QStringLiteral("Fin=") + q.campo(u"documento").comoTextoSql() + u'[' + q.campo(u"recno").comoTextoSql() +
                            u']',
                        q.campo(u"cliente").comoTextoSql());
    DbgRecPag->setFocus();
}

void TCprContas::BtAgruparClick() {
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
    QWidget* f = InstanciaFormulario(classe);
    if (!f) f = CriaFormulario(classe);
    const QPoint p = QCursor::pos();
    ChamaEntrada(f, classe, PedidoEntrada{QStringLiteral("VerificarModulos"),
                                           {documento, q.campo(u"Empresa").comoTexto(), QString::number(p.x()), QString::number(p.y())}});
    DbgRecPag->setFocus();
}

void TCprContas::VerClienteClick() {
    Consulta& q = dados_->RecPag;
    if (!q.ativo() || q.vazio()) return;
    const QString classe = QStringLiteral("TVidaCliente");
    showMinimized();
    AbreEntrada(classe, PedidoEntrada{QStringLiteral("VidaMostrar"),
                                      {q.campo(u"Cliente").comoTexto(), q.campo(u"Empresa").comoTexto(), QString(),
                                       QStringLiteral("C"), QString(), QString()},
                                      true});
    showMaximized();
}

void TCprContas::DuploClick() {
    TCprArquivos& d = *dados_;
    Consulta& q = d.RecPag;
    if (!q.ativo() || q.vazio() || Estado.Historico) return;
    if (q.estado() != EstadoConsulta::Navegacao && !d.Gravar()) return;
    const int campo = modelo_->campoDaColuna(DbgRecPag->currentIndex().column());
    const QString nome = campo >= 0 ? q.definicoes()[size_t(campo)].nome.toLower() : QString();
    if (nome == u"conciliado") {
        if (!d.IniciaEdicao()) return;
        EventosSuspensos pausa(q);
        if (q.campo(u"Conciliado").comoTexto() == u"SIM") {
            q.define(u"Conciliado", QStringLiteral("NÃO"));
        } else {
            q.define(u"Conciliado", QStringLiteral("SIM"));
            if (q.campo(u"DataPagamento").isNull()) {
                q.campo(u"ValorReal").defineReal(q.campo(u"ValorPrevisto").comoReal());
                q.campo(u"DataPagamento").defineData(DataHoje);
            }
        }
        return;
    }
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
    if (t == u"1" && q.campo(u"TipoLancamento").comoTexto() == u"DISTRIBUIDO" && !d.EstaMarcado(recno) &&
        !Pergunta(UsuarioLogado + QStringLiteral(", Este Evento é do Tipo (DISTRIBUIDO) tem certeza de que quer gerar Cheque / Baixa ?")))
        return;
    // Not changed (a statement refused and shown by its executor): the
    // screen's marks stay as the stored ones.
    if (!d.AlternaMarca()) return;
    if (Marcas(this).contains(recno)) Marcas(this).remove(recno);
    else Marcas(this).insert(recno);
    DbgRecPag->viewport()->update();
}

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
    DbgRecPag->setPalette(QPalette());
    EditarContasRecPag(Estado.TipoAtual, Estado.ColunaData);
}

void TCprContas::SairClick() {
    dados_->Cancelar();
    close();
}

void TCprContas::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    if (jaExibido_) return;
    jaExibido_ = true;
    // From the first showing on, the filter lists the distributors too.
    if (!RegistroFilter->isReadOnly()) Marca(CbTipoEspecial, QStringLiteral("Distribuidor"), true);
    instalaAtalhos();
    DbgRecPag->setFocus();
}

void TCprContas::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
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
    Estado.CondicaoFiltro.clear();
    Estado.JuncaoFiltro.clear();
    CbTipoConta->setEnabled(true);
    RegistroFilter->setReadOnly(false);
    evento->accept();
}

// ---- TelaContas ---------------------------------------------------------------------------------------------------------

void TCprContas::mostraStatus(int painel, const QString& texto) {
    if (painel >= 1 && painel <= status_.size()) status_[painel - 1]->setText(texto);
}

QString TCprContas::textoStatus(int painel) const {
    return painel >= 1 && painel <= status_.size() ? status_[painel - 1]->text() : QString();
}

void TCprContas::focaCampo(const QString& nome) {
    if (QWidget* w = campos_.value(nome)) {
        w->setFocus();
        return;
    }
    // A grid column: the column of that field.
    for (int c = 0; c < modelo_->columnCount(); ++c) {
        const int campo = modelo_->campoDaColuna(c);
        if (campo >= 0 && dados_->RecPag.definicoes()[size_t(campo)].nome.compare(nome, Qt::CaseInsensitive) == 0) {
            DbgRecPag->setCurrentIndex(modelo_->index(std::max(0, dados_->RecPag.numeroRegistro() - 1), c));
            break;
        }
    }
    DbgRecPag->setFocus();
}

bool TCprContas::botaoUsavel(const QString& nome) const {
    const TImageGen* b = botoes_.value(nome);
    return b && !b->isHidden() && b->isEnabled();
}

bool TCprContas::listaHabilitada() const { return PnDbgRecPag->isEnabled(); }

void TCprContas::defineDicas(const QString& rateio, const QString& distribuir) {
    if (TImageGen* b = botoes_.value(QStringLiteral("BtRateio"))) b->setToolTip(rateio);
    if (TImageGen* b = botoes_.value(QStringLiteral("BtDistribuir"))) b->setToolTip(distribuir);
}

// ---- operations on several entries ------------------------------------------------------------------------------

void TCprContas::criaPaineis() {
    if (ops_) return;
    ops_ = std::make_unique<OperacoesContas>(*dados_);
    RetornoPainel r{[this] { RefreshClick(); }, [this] { SaidaObjetos(); }};
    PnClonar = new PainelClonar(this, *ops_, r);
    PnDistribuir = new PainelDistribuir(this, *dados_, *ops_, r);
    Pndiferenca = new PainelDiferenca(this, *ops_, r);
    instalaAtalhos();
}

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
        TFrmCprLancarComissao dialogo(this);
        if (dialogo.Executar(base, recno)) dialogo.exec();
    }
    showMaximized();
    dados_->RecPag.localiza(QStringLiteral("Recno"), recno);
}

void TCprContas::ChequeClick() {
    Consulta& q = dados_->RecPag;
    if (!q.ativo() || q.vazio()) return;
    const QString recno = q.campo(u"Recno").comoTexto();
    if (q.estado() != EstadoConsulta::Navegacao) GravarClick();
    QList<LinhaCheque> linhas;
    const auto indice = [&q](const char* c) { return q.indiceCampo(QString::fromUtf8(c)); };
    const int iRecno = indice("Recno"), iDoc = indice("Documento"), iLanc = indice("TipoLancamento"), iReal = indice("ValorReal"),
              iPrev = indice("ValorPrevisto");
    for (int i = 0; i < q.totalRegistros(); ++i)
        linhas.push_back({q.valorNaLinha(i, iRecno).toString(), q.valorNaLinha(i, iDoc).toString(), q.valorNaLinha(i, iLanc).toString(),
                          q.valorNaLinha(i, iReal).toDouble(), q.valorNaLinha(i, iPrev).toDouble()});
    const ContagemCheque c = ContaCheque(linhas);
    RefreshMarcas();
    if (c.falhou) return;
    if (c.quantidade > 1 && c.distribuicao) {
        Mensagem(QStringLiteral("não é possível gerar cheque para eventos multiplos do tipo Distribuidor e Distribuído, Verifique."),
                 QStringLiteral("Atenção"));
        focaCampo(QStringLiteral("ECheque"));
        return;
    }
    q.localiza(QStringLiteral("Recno"), recno);
    if (c.total != Dinheiro() && c.quantidade != 1) {
        TFrmCprBaixaUnica dialogo(this);
        const QString filtro =
            dialogo.Executar(c.total.texto(std::clamp(FormProceda->Decimais.toInt(), 0, 4)), q.campo(u"Cliente").comoTexto(),
                             Estado.CondicaoFiltro, c.documentos, q.campo(u"ClienteConta").comoTexto(), q.campo(u"FormaPagamento").comoTexto(),
                             q.campo(u"CustoSecundario").comoTexto(), q.campo(u"CustoPrincipal").comoTexto(), Estado.TipoAtual);
        if (filtro != Estado.CondicaoFiltro) {
            Estado.CondicaoFiltro = filtro;
            RefreshClick();
        }
        DbgRecPag->setFocus();
        return;
    }
    bool inteiro = false;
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
    const QString data = q.campo(u"DataPagamento").isNull() ? q.campo(u"DataVencimento").comoTexto() : q.campo(u"DataPagamento").comoTexto();
    TFrmCprCheque dialogo(this);
    if (dialogo.Executar(q.campo(u"ClienteConta").comoTexto(), data, q.sql(), q.campo(u"historico").comoTexto(),
                         q.campo(u"CustoSecundario").comoTexto(), q.campo(u"CustoPrincipal").comoTexto(),
                         q.campo(u"Numerodocumento").comoTexto(), q.campo(u"Documento").comoTexto(), q.campo(u"Cliente").comoTexto(),
                         std::max(q.campo(u"ValorReal").comoReal(), q.campo(u"ValorPrevisto").comoReal())))
        RegistraLog(QStringLiteral("Cheque Simples"), QStringLiteral("Documento=") + q.campo(u"Documento").comoTexto() + QStringLiteral(" Cheque:") +
                                                          q.campo(u"Numerodocumento").comoTexto() + QStringLiteral(" Histórico ") +
                                                          q.campo(u"historico").comoTexto());
    DbgRecPag->setFocus();
}

void TCprContas::RefreshMarcas() {
    Marcas(this).clear();
    for (const QString& m : Contas::MarcasEstacao()) Marcas(this).insert(m);
    DbgRecPag->viewport()->update();
}

void TCprContas::BtBaixaMultiplaClick() {
    if (dados_->RecPag.estado() != EstadoConsulta::Navegacao) GravarClick();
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
    if (!PnDistribuir->abreCustodia()) DbgRecPag->setFocus();
}

void TCprContas::BtDistribuirClick() { DistribuirClick(true); }

void TCprContas::DistribuirClick(bool doBotao) {
    criaPaineis();
    const TImageGen* b = botoes_.value(QStringLiteral("BtDistribuir"));
    if (doBotao && b && b->toolTip().contains(u"Desfazer")) {
        if (ops_->DesfazDistribuicao()) dados_->RecPag.atualiza();
        DbgRecPag->setFocus();
        return;
    }
    double valor = 0;
    if (!ops_->PreparaDistribuicao(doBotao, valor)) {
        DbgRecPag->setFocus();
        return;
    }
    // Lines that could not be prepared were told; the panel stays closed then.
    static_cast<void>(
        PnDistribuir->abre(PainelDistribuir::Modo::Distribuir, valor, tituloCliente(), colunaEmpresaVisivel()));
}

void TCprContas::BtRateioClick() {
    criaPaineis();
    const TImageGen* b = botoes_.value(QStringLiteral("BtRateio"));
    if (b && b->toolTip().contains(u"Desfazer")) {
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

// The F3 to F6 search windows of the two grids: the chosen value goes into
// the column, and a customer, employee or supplier from another company
// offers its company to the entry.
bool TCprContas::PesquisaTecla(QObject* alvo, int tecla) {
    auto* w = qobject_cast<QWidget*>(alvo);
    if (!w) return false;
    GradeDados* distribuicao = PnDistribuir && PnDistribuir->isVisible() ? PnDistribuir->DbgDistribuir : nullptr;
    const bool naDistribuicao = distribuicao && (w == distribuicao || distribuicao->isAncestorOf(w));
    const bool naLista = !naDistribuicao && (w == DbgRecPag || DbgRecPag->isAncestorOf(w));
    if (!naDistribuicao && !naLista) return false;
    Consulta* q = naDistribuicao ? distribuicao->consulta() : &dados_->RecPag;
    if (!q || !q->ativo()) return false;
    QString campo;
    if (naDistribuicao) {
        campo = distribuicao->campoAtual();
    } else {
        const int i = modelo_->campoDaColuna(DbgRecPag->currentIndex().column());
        if (i >= 0) campo = q->definicoes()[size_t(i)].nome;
    }
    const auto p = AtalhosContas::PesquisaDaTecla(
        naDistribuicao ? AtalhosContas::Grade::Distribuicao : AtalhosContas::Grade::Lista, campo, tituloCliente(), tecla,
        q->vazio() ? QString() : q->campo(u"Empresa").comoTexto());
    if (!p) return false;
    const auto avanca = [&] {
        if (!naDistribuicao) return;
        const QStringList colunas = distribuicao->colunas();
        const int atual = colunas.indexOf(distribuicao->campoAtual());
        const int proxima = campo.compare(u"empresa", Qt::CaseInsensitive) == 0 ? 2 : atual + 1;
        if (proxima >= 0 && proxima < colunas.size()) distribuicao->selecionaColuna(colunas[proxima]);
        distribuicao->setFocus();
    };
    if (p->soAvanca) {
        avanca();
        return true;
    }
    // A search needs the row it writes into.
    if (q->vazio() && q->estado() == EstadoConsulta::Navegacao) return true;
    if (q->estado() == EstadoConsulta::Navegacao) {
        if (naLista) {
            if (!dados_->IniciaEdicao()) return true;
        } else {
            q->edita();
        }
    }
    QString valor;
    if (p->fichaCliente) {
        FormProceda->VidaCliente.clear();
        VerClienteClick();
        valor = FormProceda->VidaCliente;
    } else {
        const ArgumentosPesquisaF3& a = p->argumentos;
        valor = PesquisaF3(a.tabela, a.conexao, a.coluna1, QString(), QString(), a.titulo, 100, 0, 0, 400, Campo(), QString(),
                           a.filtro, nullptr, QString(), true, QString(), a.direito);
    }
    if (!valor.isEmpty()) {
        q->campo(p->destino).defineTexto(valor);
        if (!p->tabelaEmpresa.isEmpty()) {
            QString empresa = BuscaValorAux(p->tabelaEmpresa, &FormProceda->ZelvarRede, p->colunaNome, valor,
                                            QStringLiteral("empresa"));
            if (empresa.isEmpty()) empresa = FormProceda->EmpresaPadrao;
            const QString atual = q->campo(u"Empresa").comoTexto();
            if (atual.isEmpty())
                q->campo(u"Empresa").defineTexto(empresa);
            else if (atual != empresa && Pergunta(AtalhosContas::PerguntaEmpresa(UsuarioLogado, atual, p->quem, empresa)))
                q->campo(u"Empresa").defineTexto(empresa);
        }
    }
    avanca();
    return true;
}

QString TCprContas::tituloCliente() const {
    for (int c = 0; c < modelo_->columnCount(); ++c) {
        const int campo = modelo_->campoDaColuna(c);
        if (campo >= 0 && dados_->RecPag.definicoes()[size_t(campo)].nome.compare(u"Cliente", Qt::CaseInsensitive) == 0)
            return modelo_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    return QStringLiteral("Cliente");
}

bool TCprContas::colunaEmpresaVisivel() const {
    for (int c = 0; c < modelo_->columnCount(); ++c) {
        const int campo = modelo_->campoDaColuna(c);
        if (campo >= 0 && dados_->RecPag.definicoes()[size_t(campo)].nome.compare(u"Empresa", Qt::CaseInsensitive) == 0)
            return !DbgRecPag->isColumnHidden(c);
    }
    return false;
}

QString TCprContas::escolheEmpresa(const QString& padrao) const {
    if (!Variaveis || Variaveis->EmpresaVisivel.size() < 2) return TelaContas::escolheEmpresa(padrao);
    // The program's one company chooser; a new entry moves no document.
    QString escolhida;
    EscolheEmpresa(QString(), padrao.toUpper(), QString(), QString(), QString(), escolhida);
    return escolhida;
}

// ---- registration -------------------------------------------------------------------------------------------------------

void RegistraTelasFinanceiro() {
    RegistraTelaCprDoc();
    RegistraTelasVisoesFinanceiras();
    RegistraFormulario(QStringLiteral("TCprContas"), [] { return new TCprContas; });
    RegistraEntrada(QStringLiteral("TCprContas"), QStringLiteral("CbTipoContaChange"), [](QWidget* f, const PedidoEntrada&) {
        auto* tela = qobject_cast<TCprContas*>(f);
        if (!tela) return;
        if (!tela->isVisible()) ExibeFormulario(tela, false, 2);
        try {
            tela->CbTipoContaChange();
        } catch (const AbortoSilencioso&) {
        }
    });
}

// ---- keys -----------------------------------------------------------------------------------------------------

void TCprContas::instalaAtalhos() {
    // Every control of the screen hands its keys to the screen first.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

bool TCprContas::AtalhoDown(QObject* alvo, QKeyEvent* e) {
    const int tecla = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    // The grids never delete a row by Ctrl+Delete.
    if (tecla == Qt::Key_Delete && mods == Qt::ControlModifier) return true;
    if (tecla == Qt::Key_F1 && mods != Qt::AltModifier) {
        if (AbreAjudaGancho) AbreAjudaGancho(QStringLiteral("COMOUSAR"), QStringLiteral("help_zelvar_operacional"));
        return true;
    }
    if (mods & Qt::AltModifier) {
        const AtalhosContas::Painel painel = PnDistribuir && PnDistribuir->isVisible() ? AtalhosContas::Painel::Distribuir
                                             : PnFiltro && PnFiltro->isVisible()      ? AtalhosContas::Painel::Filtro
                                                                                       : AtalhosContas::Painel::Nenhum;
        const AtalhosContas::Atalho a = AtalhosContas::BotaoDoAtalho(tecla, e->modifiers(), painel);
        if (a.botao.isEmpty()) return false;
        auto* b = findChild<QAbstractButton*>(a.botao);
        if (!b || !b->isVisible() || (a.exigeHabilitado && !b->isEnabled())) return true;
        b->click();
        return true;
    }
    const bool distribuindo = PnDistribuir && PnDistribuir->isVisible();
    if (tecla == Qt::Key_Insert && mods == Qt::NoModifier) {
        if (distribuindo) {
            PnDistribuir->BtIncluirDistribuirClick();
            return true;
        }
        // A disabled include button means the user may not include: the key
        // follows the button.
        TImageGen* incluir = botoes_.value(QStringLiteral("BtIncluir"));
        if (incluir && incluir->isVisible() && incluir->isEnabled()) IncluirClick();
        return true;
    }
    if (tecla >= Qt::Key_F3 && tecla <= Qt::Key_F6 && PesquisaTecla(alvo, tecla)) return true;
    // Tab on a grid's last column leaves the grid instead of wrapping to the next row.
    if (tecla == Qt::Key_Tab && mods == Qt::NoModifier) {
        QTableView* g = distribuindo ? static_cast<QTableView*>(PnDistribuir->DbgDistribuir) : DbgRecPag;
        if (g && alvo == g && g->model()) {
            int ultima = g->model()->columnCount() - 1;
            while (ultima > 0 && g->isColumnHidden(ultima)) --ultima;
            if (g->currentIndex().isValid() && g->currentIndex().column() >= ultima) {
                focusNextChild();
                return true;
            }
        }
    }
    // The search keys of the distribution grid stop at F5.
    if (tecla == Qt::Key_F6 && distribuindo) {
        auto* grade = static_cast<QWidget*>(PnDistribuir->DbgDistribuir);
        auto* w = qobject_cast<QWidget*>(alvo);
        if (grade && w && (w == grade || grade->isAncestorOf(w))) return true;
    }
    if (tecla == Qt::Key_Escape) {
        if (distribuindo) {
            if (PnDistribuir->BtSairDistribuir) PnDistribuir->BtSairDistribuir->click();
            return true;
        }
        if (PnFiltro && PnFiltro->isVisible()) {
            PnFiltro->hide();
            DbgRecPag->setFocus();
            return true;
        }
        if (dados_->RecPag.estado() == EstadoConsulta::Navegacao) {
            SairClick();
            return true;
        }
        if (Pndiferenca && Pndiferenca->isVisible() && Pndiferenca->SaidaDiferenca) {
            Pndiferenca->SaidaDiferenca->click();
            return true;
        }
        return false;
    }
    const bool enter = (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && mods == Qt::NoModifier;
    QWidget* historico = campos_.value(QStringLiteral("EHistorico"));
    // Under incremental history a saved entry's history only grows, through
    // the append dialog.
    if (alvo == historico && ConfigAtiva(QStringLiteral("financeirohistoricoincremental")) &&
        dados_->RecPag.estado() != EstadoConsulta::Insercao) {
        static const QSet<int> Navegacao = {Qt::Key_Clear, Qt::Key_Pause, Qt::Key_CapsLock, Qt::Key_PageUp,
                                            Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home, Qt::Key_Left, Qt::Key_Up,
                                            Qt::Key_Right, Qt::Key_Down, Qt::Key_NumLock, Qt::Key_ScrollLock};
        const bool umModificador = mods == Qt::ShiftModifier || mods == Qt::AltModifier || mods == Qt::ControlModifier;
        if (mods == Qt::ControlModifier && tecla == Qt::Key_C) return false;
        if (umModificador || Navegacao.contains(tecla)) return mods != Qt::NoModifier && e->text().size() > 0;
        Consulta& q = dados_->RecPag;
        const QString recno = q.ativo() && !q.vazio() ? q.campo(u"recno").comoTextoSql() : QString();
        if (q.estado() != EstadoConsulta::Navegacao) GravarClick();
        if (recno.isEmpty() || !q.localiza(QStringLiteral("recno"), recno)) {
            Mensagem(QStringLiteral("Atenção. O registro saiu da faixa de edição favor fazer novo filtro !!!"),
                     QStringLiteral("Atenção"));
            historico->setFocus();
            return true;
        }
        QVariant alterou;
        PedidoEntrada pedido{QStringLiteral("Ativar"),
                             {QStringLiteral("recpag"), QStringLiteral("historico"),
                              QStringLiteral("Complementar histórico do financeiro"), recno},
                             true};
        pedido.resposta = &alterou;
        const QString classe = QStringLiteral("TFrmComplementarMemo");
        AbreEntrada(classe, pedido);
        if (alterou.toBool()) {
            RefreshClick();
            q.localiza(QStringLiteral("recno"), recno);
        }
        return true;
    }
    if (enter && alvo == DbgRecPag) {
        // Enter walks the columns; from the last one it leaves the grid.
        const QModelIndex i = DbgRecPag->currentIndex();
        int proxima = i.column() + 1;
        while (i.isValid() && proxima < DbgRecPag->model()->columnCount() && DbgRecPag->isColumnHidden(proxima)) ++proxima;
        if (i.isValid() && proxima < DbgRecPag->model()->columnCount())
            DbgRecPag->setCurrentIndex(DbgRecPag->model()->index(i.row(), proxima));
        else
            focusNextChild();
        return true;
    }
    QWidget* lancamento = campos_.value(QStringLiteral("ELancamento"));
    if (enter && (alvo == lancamento || (alvo == campos_.value(QStringLiteral("ECheque")) && lancamento && !lancamento->isEnabled()))) {
        GravarClick();
        if (DbgRecPag->currentIndex().isValid())
            DbgRecPag->setCurrentIndex(DbgRecPag->model()->index(DbgRecPag->currentIndex().row(), 1));
        DbgRecPag->setFocus();
        return true;
    }
    // A point typed in an amount is the decimal comma.
    if (e->text() == u"." && (alvo == FtMenorValor || alvo == FtMaiorValor)) {
        auto* edit = static_cast<QLineEdit*>(alvo);
        edit->insert(QStringLiteral(","));
        return true;
    }
    return false;
}

void TCprContas::BtReciboClick() {
    if (dados_->RecPag.estado() != EstadoConsulta::Navegacao) GravarClick();
    if (ImpressaoContas::Marcas().isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", você tem que dar duplo click sobre o Evento que quer emitir Recibo !!!,") +
                     QStringLiteral(" só é possível emitir um recibo por vez !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, 0, 0, 0, DbgRecPag);
        return;
    }
    Consulta& q = dados_->RecPag;
    const QString tipo = q.ativo() && !q.vazio() ? q.campo(u"Tipo").comoTexto() : Estado.TipoAtual;
    const QString nome = CkRazao->isChecked() && !ClienteFilter->text().trimmed().isEmpty()
                             ? Estado.NomeRazao
                             : (q.ativo() && !q.vazio() ? q.campo(u"Cliente").comoTexto() : QString());
    const QString classe = QStringLiteral("TReciboNovo");
    AbreEntrada(classe, PedidoEntrada{QStringLiteral("MontaRecibo"), {nome, tipo}, true});
    RefreshClick();
    DbgRecPag->setFocus();
}

int TCprContas::MontaDuplicata() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int n = 0;
    try {
        n = ImpressaoContas::MontaDuplicata(dados_->RecPag);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    return n;
}

void TCprContas::BtNfeServicoClick() {
    // A service order written here carries the workstation number, which must exist.
    if (NomeModulo != u"ZELVARCASTELLANY") ExigeNumeroCaixa();
    Consulta& q = dados_->RecPag;
    if (!q.ativo() || q.vazio()) return;
    const QString recno = q.campo(u"recno").comoTextoSql();
    const QString antes = q.campo(u"Documentoauxiliar").comoTexto().trimmed();
    setWindowState(Qt::WindowMinimized);
    QString numero;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            numero = FaturasContas::OrdemServicoDoLancamento(recno);
        } catch (...) {
            QApplication::restoreOverrideCursor();
            setWindowState(Qt::WindowMaximized);
            throw;
        }
        QApplication::restoreOverrideCursor();
    }
    if (!numero.isEmpty() && numero != antes) {
        RefreshClick();
        q.localiza(QStringLiteral("recno"), recno);
    }
    if (!numero.isEmpty()) {
        // A sales screen left open would keep its own document: a new one
        // opens on the order.
        const QString classe = QStringLiteral("TEstoqueSaida");
        if (QWidget* aberta = InstanciaFormulario(classe)) aberta->close();
        const QString tipo = NomeModulo == u"ZELVARCASTELLANY" ? QStringLiteral("Adesão") : QStringLiteral("Ordem de Serviço");
        AbreEntrada(classe,
                    PedidoEntrada{QStringLiteral("Show"),
                                  {QStringLiteral("DocumentoFiltro=") + numero, QStringLiteral("CbTipo=") + tipo},
                                  true});
    }
    setWindowState(Qt::WindowMaximized);
    DbgRecPag->setFocus();
}

void TCprContas::BtBoletoClick() {
    if (dados_->RecPag.estado() != EstadoConsulta::Navegacao) GravarClick();
    Consulta& q = dados_->RecPag;
    const QString recno = q.ativo() && !q.vazio() ? q.campo(u"recno").comoTextoSql() : QString();
    QString saida;
    GerarBoletos(q.sql(), objectName(), saida);
    RefreshClick();
    if (!recno.isEmpty()) q.localiza(QStringLiteral("recno"), recno);
    DbgRecPag->setFocus();
}
