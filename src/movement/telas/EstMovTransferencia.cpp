/*
 * Builds two stock windows, a dialog that transfers one movement to another company and a window
 * that joins several movements into one, and registers them by name together with the cloning
 * entry. The screens gather and check input, while the work is done by the functions they call. In
 * the transfer, Prepara must run before the dialog is used: it stores the movement and fills the
 * fields that the execute button later turns into options. In the joining window, a capture fills
 * the temporary venda table, the grid shows it, and the join then runs on the same filter. Both
 * windows route focus, mouse and key events of their fields through an event filter.
 */
#include "movement/telas/EstMovTransferencia.h"
#include "common/telas/RotinasTela.h"

#include "common/PesquisaF3.h"
#include "common/telas/Calendario.h"
#include "common/telas/ListasTabela.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Direitos.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "movement/telas/BotoesSiga.h"
#include "movement/ClonarMovimento.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/CoresPadrao.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Dereferences FormProceda without a test, so call it only once the main form is known to exist;
// the joining constructor returns early when it does not.
Conexao& Rede() { return FormProceda->ZelvarRede; }

// The parent widget owns the label. The object name matters beyond styling: the joining window's
// event filter tells its two date labels apart by it.
QLabel* Rotulo(QWidget* pai, const QString& texto, const char* nome) {
    auto* l = new QLabel(texto, pai);
    l->setObjectName(QLatin1String(nome));
    return l;
}

// A field being entered turns light yellow, and back when left.  A pop-up
// opening or closing over it (its own drop-down, a pick list) neither enters
// nor leaves it; and the colour is the palette's, not a style sheet: a style
// set while a combo box opens its drop-down rebuilds the drop-down under it.
void PintaEntrada(QWidget* w, const QEvent* evento) {
    // The cast is valid only for focus events, so callers must pass nothing but FocusIn or
    // FocusOut; both event filters do so.
    if (static_cast<const QFocusEvent*>(evento)->reason() == Qt::PopupFocusReason) return;
    if (evento->type() != QEvent::FocusIn) {
        // A default palette drops the local colours, so the widget inherits its normal ones again
        // and no old colour has to be remembered.
        w->setPalette(QPalette());
        return;
    }
    QPalette p = w->palette();
    // Base is the background of text fields and Button the face of a combo box, so setting both
    // lets one function serve either kind of field.
    for (const QPalette::ColorRole papel : {QPalette::Base, QPalette::Button}) p.setColor(papel, QColor(0xff, 0xff, 0xc0));
    w->setPalette(p);
}

}  // namespace

// ---- transfer ----------------------------------------------------------------------------

TEstoqueMovimentoTransferencia::TEstoqueMovimentoTransferencia(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("EstoqueMovimentoTransferencia"));
    setWindowTitle(QStringLiteral("Transferência de Produtos"));
    // Closing the dialog also destroys it, so a pointer kept by a caller must not be used after
    // close().
    setAttribute(Qt::WA_DeleteOnClose);
    auto* raiz = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    LbEmpresaTransfere = Rotulo(this, QStringLiteral("Empresa Destino Saída"), "LbEmpresaTransfere");
    CbEmpresaTransfere = new QComboBox(this);
    CbEmpresaTransfere->setObjectName(QStringLiteral("CbEmpresaTransfere"));
    LbClienteSaida = Rotulo(this, QStringLiteral("Cliente Destino Saída"), "LbClienteSaida");
    LbClienteSaida->setCursor(Qt::PointingHandCursor);
    EdClienteSaida = new QLineEdit(this);
    EdClienteSaida->setObjectName(QStringLiteral("EdClienteSaida"));
    EdClienteSaida->setToolTip(QStringLiteral("(cliente)[fantasia]{}/recno/"));
    auto* lbCfop = Rotulo(this, QStringLiteral("CFOP"), "LbCfop");
    CfopTransfere = new QLineEdit(this);
    CfopTransfere->setObjectName(QStringLiteral("CfopTransfere"));
    CfopTransfere->setMaxLength(5);
    LbEmpresaEntrada = Rotulo(this, QStringLiteral("Empresa Destino Entrada"), "LbEmpresaEntrada");
    CbEmpresaEntrada = new QComboBox(this);
    CbEmpresaEntrada->setObjectName(QStringLiteral("CbEmpresaEntrada"));
    LbFornecedorEntrada = Rotulo(this, QStringLiteral("Fornecedor Destino Entrada"), "LbFornecedorEntrada");
    LbFornecedorEntrada->setCursor(Qt::PointingHandCursor);
    EdFornecedorEntrada = new QLineEdit(this);
    EdFornecedorEntrada->setObjectName(QStringLiteral("EdFornecedorEntrada"));
    EdFornecedorEntrada->setToolTip(QStringLiteral("(fornec)[fantasia]{}/fantasia/"));
    int linha = 0;
    // Label and field share a row because linha grows only in the second addWidget: the CFOP pair,
    // third in the list, lands in row 2. Each field gets the event filter here, so a field added
    // to this list also gains the Enter, Escape and focus handling.
    for (auto [rotulo, campo] : std::initializer_list<std::pair<QLabel*, QWidget*>>{
             {LbEmpresaTransfere, CbEmpresaTransfere}, {LbClienteSaida, EdClienteSaida}, {lbCfop, CfopTransfere},
             {LbEmpresaEntrada, CbEmpresaEntrada}, {LbFornecedorEntrada, EdFornecedorEntrada}}) {
        grade->addWidget(rotulo, linha, 0);
        grade->addWidget(campo, linha++, 1);
        campo->installEventFilter(this);
    }
    grade->setColumnMinimumWidth(1, 260);
    raiz->addLayout(grade);
    Etapa = new QProgressBar(this);
    Etapa->setObjectName(QStringLiteral("Etapa"));
    // TransfereSigaClick puts the bar at 1 when it starts, at 6 on success and back at 0 on
    // failure, so this range and those values must change together.
    Etapa->setRange(0, 6);
    Etapa->setValue(0);
    Progresso = new QProgressBar(this);
    Progresso->setObjectName(QStringLiteral("Progresso"));
    Progresso->setValue(0);
    raiz->addWidget(Etapa);
    raiz->addWidget(Progresso);
    const BotoesSiga botoes =
        CriaBotoesSiga(this, raiz, QStringLiteral("BtSiga"), QStringLiteral("Executar"), QStringLiteral("BtSaida"));
    BtSiga = botoes.siga;
    BtSaida = botoes.saida;
    connect(BtSiga, &QPushButton::clicked, this, [this] { TransfereSigaClick(); });
    // Also fires when code changes the current text, so the handler may run while Prepara is still
    // filling the box. It is harmless during construction, as the box is still empty.
    connect(CbEmpresaTransfere, &QComboBox::currentTextChanged, this, [this] { CbEmpresaTransfereChange(); });
    // A QLabel has no clicked signal, so the two labels that open a pick list are watched for the
    // mouse release instead.
    LbClienteSaida->installEventFilter(this);
    LbFornecedorEntrada->installEventFilter(this);
    AjustaForm(this);
    // The dialog can be built without the main form; the presets then keep their default state.
    if (FormProceda) presets_ = PresetsTransferencia();
}

TEstoqueMovimentoTransferencia::~TEstoqueMovimentoTransferencia() = default;

// Loads the dialog for one movement and returns whether the sale's client could be read: a null
// string gives false, an empty but non-null one gives true. MostraTransferencia shows the dialog
// in either case.
bool TEstoqueMovimentoTransferencia::Prepara(const QString& tipoNome, const QString& sqlItens, const QString& recno,
                                             const QString& empresa) {
    // Must come before the boxes are filled: their change signal can call
    // CbEmpresaTransfereChange, which reads movimento_.empresa.
    movimento_ = MovimentoTransferir{tipoNome, sqlItens, recno, empresa};
    const QString cliente = ValorSql(QStringLiteral("select cliente from venda where recno=") + Aspas(recno));
    const QString tabela = TabelaTempEmpresaV;
    // The condition on descricao leaves the movement's own company out of both lists, so it cannot
    // be picked as its own destination.
    for (QComboBox* c : {CbEmpresaTransfere, CbEmpresaEntrada})
        PreencheCombo(c, FormProceda->Tmp, tabela, QStringLiteral("Descricao"),
                      QStringLiteral(" descricao<>") + Aspas(empresa), QStringLiteral(" asc"), false, true);
    const bool entrada = TipoEntradaTransferencia(tipoNome);
    // The sale's client is only the starting value for both fields; the user may overwrite either,
    // and each is checked against its own table on leaving.
    EdClienteSaida->setText(cliente);
    EdFornecedorEntrada->setText(cliente);
    for (QWidget* w : {static_cast<QWidget*>(CbEmpresaEntrada), static_cast<QWidget*>(EdFornecedorEntrada),
                       static_cast<QWidget*>(LbEmpresaEntrada), static_cast<QWidget*>(LbFornecedorEntrada)})
        w->setVisible(entrada);
    if (entrada) {
        // The goods leave the movement's own company: the box shows it, fixed.
        CbEmpresaTransfere->clear();
        // After clear() the box is empty, so Qt makes this single item the current one.
        // TransfereSigaClick therefore sends the movement's own company as empresaDestino, and the
        // other company travels in empresaEntrada.
        CbEmpresaTransfere->addItem(empresa);
        CbEmpresaTransfere->setEnabled(false);
        CbEmpresaTransfere->setStyleSheet(QStringLiteral("background-color:rgb(219,219,219);"));
    } else {
        // Without an entry side there is one destination, so the box is open to choice and the
        // labels lose the exit and entry wording.
        CbEmpresaTransfere->setEnabled(true);
        CbEmpresaTransfere->setStyleSheet(QStringLiteral("background-color:white;"));
        LbEmpresaTransfere->setText(QStringLiteral("Empresa destino"));
        LbClienteSaida->setText(QStringLiteral("Cliente destino"));
    }
    // Called directly because currentTextChanged stays silent when the text does not change, and
    // the CFOP must still be worked out for the new movement.
    CbEmpresaTransfereChange();
    // Comes after the entry fields are shown or hidden, so the dialog fits the rows that remain.
    adjustSize();
    return !cliente.isNull();
}

void TEstoqueMovimentoTransferencia::MostraTransferencia(const QString& tipoNome, const QString& sqlItens,
                                                         const QString& recno, const QString& empresa) {
    Prepara(tipoNome, sqlItens, recno, empresa);
    MostraDialogo(this);
}

// Proposes the CFOP from the presets and the two companies. A proposal is locked and greyed; when
// there is none the field is emptied and left open, and entering it then offers the list of codes.
// A code typed by hand is lost when the company changes.
void TEstoqueMovimentoTransferencia::CbEmpresaTransfereChange() {
    const QString cfop = PropoeCfopTransferencia(presets_, movimento_.empresa, CbEmpresaTransfere->currentText());
    CfopTransfere->setText(cfop);
    CfopTransfere->setReadOnly(!cfop.isEmpty());
    CfopTransfere->setStyleSheet(cfop.isEmpty() ? QString() : QStringLiteral("background-color:silver;"));
}

void TEstoqueMovimentoTransferencia::TransfereSigaClick() {
    OpcoesTransferencia o;
    o.empresaDestino = CbEmpresaTransfere->currentText();
    // isHidden() reports whether the box itself was hidden by Prepara, whatever the state of the
    // dialog. An empty company tells the transfer that there is no entry side.
    o.empresaEntrada = CbEmpresaEntrada->isHidden() ? QString() : CbEmpresaEntrada->currentText();
    o.cliente = EdClienteSaida->text();
    o.fornecedor = EdFornecedorEntrada->text();
    o.cfop = CfopTransfere->text();
    Etapa->setValue(1);
    // Disabled before the work starts so that a second click cannot launch the same transfer again
    // while it runs.
    BtSiga->setEnabled(false);
    const bool feito = ExecutaAguardando([&] {
        return ExecutarTransferencia(movimento_, o, {EdClienteSaida, EdFornecedorEntrada, CbEmpresaTransfere, CbEmpresaEntrada},
                                     &resultado_);
    });
    // Success leaves the button off and closes the dialog. On failure the button comes back for
    // another try, unless resultado_.fechaDialogo asks to close as well.
    Etapa->setValue(feito ? 6 : 0);
    BtSiga->setEnabled(!feito);
    if (feito || resultado_.fechaDialogo) close();
}

// Opens the pick list for the client when the flag is true, otherwise for the supplier. Both
// search on fantasia, the same column SaidaDbEdit checks when the field is left.
void TEstoqueMovimentoTransferencia::Captura(bool cliente) {
    if (cliente)
        PesquisaF3(QStringLiteral("cliente"), QStringLiteral("rede"), QStringLiteral("fantasia"), QString(), QString(),
                   QStringLiteral("Tabela de Clientes"), 100, 0, 0, 450, Campo(), QString(), QString(), EdClienteSaida);
    else
        PesquisaF3(QStringLiteral("fornec"), QStringLiteral("rede"), QStringLiteral("fantasia"), QString(), QString(),
                   QStringLiteral("Tabela de Fornecedor"), 100, 0, 0, 450, Campo(), QString(), QString(),
                   EdFornecedorEntrada);
}

// Accepts an empty field or a name found in fantasia; any answer other than Existencia::Sim is
// handled as not found. The table name goes into the query as it is, so pass a fixed name from
// code, while the typed text is quoted by Aspas.
bool TEstoqueMovimentoTransferencia::SaidaDbEdit(QLineEdit* edit, const QString& tabela) {
    const QString texto = edit->text();
    if (texto.isEmpty() ||
        ExisteLinha(QStringLiteral("select recno from ") + tabela + QStringLiteral(" where fantasia=") + Aspas(texto)) ==
            Existencia::Sim)
        return true;
    Mensagem(UsuarioLogado + QStringLiteral(", Conteúdo Inexistente [") + texto + QStringLiteral("] !!!"),
             QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha);
    // Puts the user back in the field after the message, so the wrong name is corrected before
    // going on.
    edit->setFocus();
    return false;
}

// Returning true ends the event here; the other cases reach the base class and then the widget,
// which still needs its own focus handling to show the cursor and take input.
bool TEstoqueMovimentoTransferencia::eventFilter(QObject* objeto, QEvent* evento) {
    auto* w = qobject_cast<QWidget*>(objeto);
    switch (evento->type()) {
    case QEvent::MouseButtonRelease:
        if (objeto == LbClienteSaida || objeto == LbFornecedorEntrada) {
            Captura(objeto == LbClienteSaida);
            return true;
        }
        break;
    case QEvent::FocusIn:
        // The CFOP field is left out because its background is set by CbEmpresaTransfereChange,
        // where silver means locked.
        if (w && objeto != CfopTransfere) PintaEntrada(w, evento);
        // A locked CFOP offers no choice, so the list opens only for an editable field. It is
        // placed in screen coordinates just under the field and is seven field heights tall: 24
        // pixels give 168.
        if (objeto == CfopTransfere && !CfopTransfere->isReadOnly())
            PesquisaCombo(QStringLiteral("natureza"), QStringLiteral("rede"), QStringLiteral("codigo"), QString(),
                          CfopTransfere->width(), CfopTransfere->mapToGlobal(QPoint(0, 0)).x(),
                          CfopTransfere->mapToGlobal(QPoint(0, CfopTransfere->height())).y(),
                          CfopTransfere->height() * 7, CfopTransfere);
        break;
    case QEvent::FocusOut:
        if (w && objeto != CfopTransfere) PintaEntrada(w, evento);
        if (objeto == EdClienteSaida) SaidaDbEdit(EdClienteSaida, QStringLiteral("cliente"));
        if (objeto == EdFornecedorEntrada) SaidaDbEdit(EdFornecedorEntrada, QStringLiteral("fornec"));
        break;
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        // Enter moves on like Tab. The event must be consumed, or the dialog could take it as a
        // press of its default button.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(objeto, evento);
}

// ---- joining -----------------------------------------------------------------------------

TNotaFiscalUnica::TNotaFiscalUnica(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("NotaFiscalUnica"));
    setWindowTitle(QStringLiteral("Unir movimentação"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* raiz = new QVBoxLayout(this);
    auto* filtro = new QGridLayout;
    EdUnirVendaCliente = new QLineEdit(this);
    EdUnirVendaCliente->setObjectName(QStringLiteral("EdUnirVendaCliente"));
    EdUnirVendaInicio = new QLineEdit(this);
    EdUnirVendaInicio->setObjectName(QStringLiteral("EdUnirVendaInicio"));
    // With this mask text() keeps the separators, so a date left blank reads as "//" and not as an
    // empty string; filtro() passes it on in that form.
    EdUnirVendaInicio->setInputMask(QStringLiteral("99/99/9999"));
    EdUnirVendaFim = new QLineEdit(this);
    EdUnirVendaFim->setObjectName(QStringLiteral("EdUnirVendaFim"));
    EdUnirVendaFim->setInputMask(QStringLiteral("99/99/9999"));
    CbUniaoEmpresa = new QComboBox(this);
    CbUniaoEmpresa->setObjectName(QStringLiteral("CbUniaoEmpresa"));
    CkUniaoVendaTipo = new QListWidget(this);
    CkUniaoVendaTipo->setObjectName(QStringLiteral("CkUniaoVendaTipo"));
    CkUniaoVendaTipo->setMaximumHeight(48);
    // The names Image8 and Image9 are what the event filter uses to choose the date field, so
    // renaming the first would send its clicks to the end date.
    auto* inicio = Rotulo(this, QStringLiteral("Início"), "Image8");
    auto* fim = Rotulo(this, QStringLiteral("Fim"), "Image9");
    inicio->setCursor(Qt::PointingHandCursor);
    fim->setCursor(Qt::PointingHandCursor);
    filtro->addWidget(Rotulo(this, QStringLiteral("Nome do Cliente"), "LbCliente"), 0, 0);
    filtro->addWidget(EdUnirVendaCliente, 0, 1, 1, 3);
    filtro->addWidget(inicio, 1, 0);
    filtro->addWidget(EdUnirVendaInicio, 1, 1);
    filtro->addWidget(fim, 1, 2);
    filtro->addWidget(EdUnirVendaFim, 1, 3);
    filtro->addWidget(Rotulo(this, QStringLiteral("Empresa"), "LbEmpresa"), 2, 0);
    filtro->addWidget(CbUniaoEmpresa, 2, 1, 1, 3);
    filtro->addWidget(Rotulo(this, QStringLiteral("Tipo Movimento"), "LbTipo"), 3, 0);
    filtro->addWidget(CkUniaoVendaTipo, 3, 1, 1, 3);
    CkJuntarProdutoIgual = new QCheckBox(QStringLiteral("Juntar produtos iguais e mesmo preço"), this);
    CkJuntarProdutoIgual->setObjectName(QStringLiteral("CkJuntarProdutoIgual"));
    CkSocomcupom = new QCheckBox(QStringLiteral("Juntar só se tiver cupom fiscal"), this);
    CkSocomcupom->setObjectName(QStringLiteral("CkSocomcupom"));
    // While this box is hidden filtro() ignores its check mark, so it cannot narrow a capture
    // unseen.
    CkSocomcupom->hide();
    filtro->addWidget(CkJuntarProdutoIgual, 4, 1, 1, 3);
    filtro->addWidget(CkSocomcupom, 5, 1, 1, 3);
    raiz->addLayout(filtro);
    DbgUnirVenda = new GradeDados(this);
    DbgUnirVenda->setObjectName(QStringLiteral("DbgUnirVenda"));
    DbgUnirVenda->setMinimumSize(560, 200);
    raiz->addWidget(DbgUnirVenda, 1);
    auto* botoes = new QHBoxLayout;
    // Takes the member pointer by reference, so one call both creates the button and fills the
    // member. The order of the calls is the order on screen, and the stretch before the last one
    // pushes Esc to the right.
    const auto botao = [&](QPushButton*& b, const QString& texto, const char* nome, const QString& dica) {
        b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        b->setToolTip(dica);
        botoes->addWidget(b);
    };
    botao(BtUnirVendaCaptura, QStringLiteral("Capturar"), "BtUnirVendaCaptura",
          QStringLiteral("Capturar e exibir os Movimentos que serão unidos"));
    botao(BtUnirVendaExcluir, QStringLiteral("Excluir"), "BtUnirVendaExcluir", QStringLiteral("Excluir"));
    botao(BtUnirVendaSiga, QStringLiteral("Siga"), "BtUnirVendaSiga", QStringLiteral("Executar"));
    botao(BtCancelar, QStringLiteral("Cancelar"), "BtCancelar", QStringLiteral("Cancelar"));
    botoes->addStretch();
    botao(BtUnirVendaSaida, QStringLiteral("Esc"), "BtUnirVendaSaida", QStringLiteral("Saída"));
    raiz->addLayout(botoes);
    // Stays off until a capture returns at least one movement, so there is nothing to join before
    // that.
    BtUnirVendaSiga->setEnabled(false);
    connect(BtUnirVendaCaptura, &QPushButton::clicked, this, [this] { BtUnirVendaCapturaClick(); });
    connect(BtUnirVendaExcluir, &QPushButton::clicked, this, [this] { BtUnirVendaExcluirClick(); });
    connect(BtUnirVendaSiga, &QPushButton::clicked, this, [this] { BtUnirVendaSigaClick(); });
    connect(BtCancelar, &QPushButton::clicked, this, [this] { BtCancelarClick(); });
    connect(BtUnirVendaSaida, &QPushButton::clicked, this, &QWidget::close);
    for (QWidget* w : {static_cast<QWidget*>(EdUnirVendaCliente), static_cast<QWidget*>(EdUnirVendaInicio),
                       static_cast<QWidget*>(EdUnirVendaFim), static_cast<QWidget*>(CbUniaoEmpresa),
                       static_cast<QWidget*>(inicio), static_cast<QWidget*>(fim)})
        w->installEventFilter(this);
    AjustaForm(this);
    // The rest needs the main form's connections. Without it no query is created, which is why
    // reabre() and BtUnirVendaExcluirClick test vendaTmp_ first.
    if (!FormProceda) return;
    // When the setting is on, the choice is ticked and locked. A disabled box still reports
    // isChecked(), so the join receives true.
    if (ConfigAtiva(QStringLiteral("estoqueunirvendajuntaritensiguais"))) {
        CkJuntarProdutoIgual->setChecked(true);
        CkJuntarProdutoIgual->setEnabled(false);
    }
    PreencheCombo(CbUniaoEmpresa, Rede(), QStringLiteral("empresa"), QStringLiteral("descricao"), QString(),
                  QStringLiteral(" asc"), false, true);
    // filtro() recognises the kinds by this exact text, so changing the caption here would make
    // the ticked item count for nothing.
    ItemMarcavel(CkUniaoVendaTipo, QStringLiteral("Venda"), true);
    // The window owns this query and its destructor frees it. The old capture is then cleared
    // before reabre(), so the grid does not open on a list left from an earlier use.
    vendaTmp_ = new Consulta(&FormProceda->Tmp);
    // A list that stays has been told and shows in the grid.
    static_cast<void>(LimpaCapturaUniao());
    reabre();
}

TNotaFiscalUnica::~TNotaFiscalUnica() { delete vendaTmp_; }

// Reads the temporary venda table again and rebuilds the grid. Call it after each step that
// changes the captured list, as the grid does not follow the table by itself.
void TNotaFiscalUnica::reabre() {
    if (!vendaTmp_) return;
    // The grid is detached first so that it does not read the query while its result is being
    // replaced.
    DbgUnirVenda->setConsulta(nullptr);
    if (!FormProceda->Tmp.conectado()) FormProceda->Tmp.conecta();
    AbreSql(*vendaTmp_, FormProceda->Tmp, QStringLiteral("select * from venda"));
    DbgUnirVenda->setConsulta(vendaTmp_);
    DbgUnirVenda->setColunas({QStringLiteral("empresa"), QStringLiteral("numero"), QStringLiteral("data"),
                              QStringLiteral("descontototal"), QStringLiteral("total"), QStringLiteral("nf"),
                              QStringLiteral("cupomfiscal")});
    const QStringList titulos{QStringLiteral("Empresa"), QStringLiteral("Número"), QStringLiteral("Data"),
                              QStringLiteral("Desc"),    QStringLiteral("Total"),  QStringLiteral("Nota Fiscal"),
                              QStringLiteral("Cupom")};
    const QStringList campos = DbgUnirVenda->colunas();
    // Titles are matched to columns by position: index 3 pairs descontototal with "Desc". A column
    // added above needs its title at the same place, or this index runs past the end of titulos.
    for (int i = 0; i < campos.size(); ++i) DbgUnirVenda->setTitulo(campos[i], titulos[i]);
    DbgUnirVenda->setSomenteLeitura(true);
}

FiltroUniao TNotaFiscalUnica::filtro() const {
    FiltroUniao f;
    f.cliente = EdUnirVendaCliente->text();
    f.inicio = EdUnirVendaInicio->text();
    f.fim = EdUnirVendaFim->text();
    f.empresa = CbUniaoEmpresa->currentText();
    // Both kinds start as false so that only ticked items switch them on. With nothing ticked both
    // stay false, and BtUnirVendaSigaClick then does nothing.
    f.producao = f.venda = false;
    for (int i = 0; i < CkUniaoVendaTipo->count(); ++i) {
        const QListWidgetItem* item = CkUniaoVendaTipo->item(i);
        if (item->checkState() != Qt::Checked) continue;
        if (item->text() == u"Produção") f.producao = true;
        if (item->text() == u"Venda") f.venda = true;
    }
    if (!CkSocomcupom->isHidden() && CkSocomcupom->isChecked()) f.soComCupom = true;
    return f;
}

// Locks client, dates and company after a capture. BtUnirVendaSigaClick reads the filter again
// from these fields, so they must still say what the captured list was chosen by.
void TNotaFiscalUnica::filtroEditavel(bool editavel) {
    for (QWidget* w : {static_cast<QWidget*>(EdUnirVendaCliente), static_cast<QWidget*>(EdUnirVendaInicio),
                       static_cast<QWidget*>(EdUnirVendaFim), static_cast<QWidget*>(CbUniaoEmpresa)})
        w->setEnabled(editavel);
}

void TNotaFiscalUnica::BtUnirVendaCapturaClick() {
    // Starting at -1 makes a silent abort end like a capture that found nothing. The exception is
    // stopped here so that it does not leave the click handler.
    int n = -1;
    try {
        n = CapturaUniao(filtro(), {EdUnirVendaCliente, EdUnirVendaInicio, EdUnirVendaFim, CbUniaoEmpresa});
    } catch (const AbortoSilencioso&) {
    }
    // With 3 movements found the filter is locked and Siga opens; with 0 or -1 Siga closes and the
    // fields stay as they were, since BtCancelarClick is what unlocks them.
    if (n > 0) {
        filtroEditavel(false);
        BtUnirVendaSiga->setEnabled(true);
    } else {
        BtUnirVendaSiga->setEnabled(false);
    }
    reabre();
}

void TNotaFiscalUnica::BtUnirVendaExcluirClick() {
    // The record number is read from the current row below, so there must be an open query with at
    // least one row.
    if (!vendaTmp_ || !vendaTmp_->ativo() || vendaTmp_->vazio()) return;
    if (Mensagem(UsuarioLogado + QStringLiteral(", Deseja Excluir este Registro ?"), QStringLiteral("Responda-me"),
                 QStringLiteral("?")) != u"SIM")
        return;
    // Not removed (told): the list read again still shows it.
    static_cast<void>(RetiraCapturaUniao(vendaTmp_->campo(u"recno").comoTexto()));
    reabre();
}

void TNotaFiscalUnica::BtUnirVendaSigaClick() {
    const FiltroUniao f = filtro();
    if (!f.producao && !f.venda) return;
    // A non-empty result means the join was made, and the capture is then cleared and the filter
    // unlocked. An empty one keeps the list and the locked filter, so the user can try again.
    if (!UnirMovimentos(f, CkJuntarProdutoIgual->isChecked()).isEmpty()) BtCancelarClick();
    reabre();
}

// Returns the window to its state before a capture; also used after a successful join. The table
// is cleared before reabre(), so the grid shows the outcome.
void TNotaFiscalUnica::BtCancelarClick() {
    // A list that stays has been told and shows in the grid.
    static_cast<void>(LimpaCapturaUniao());
    BtUnirVendaSiga->setEnabled(false);
    filtroEditavel(true);
    reabre();
}

bool TNotaFiscalUnica::eventFilter(QObject* objeto, QEvent* evento) {
    auto* w = qobject_cast<QWidget*>(objeto);
    // The date labels carry this filter too, so they are left out of the colouring meant for input
    // fields.
    if (evento->type() == QEvent::FocusIn && w && !qobject_cast<QLabel*>(w)) {
        PintaEntrada(w, evento);
        if (objeto == EdUnirVendaCliente)
            PesquisaCombo(QStringLiteral("cliente"), QStringLiteral("rede"), QStringLiteral("fantasia"), QString(),
                          EdUnirVendaCliente->width(), EdUnirVendaCliente->mapToGlobal(QPoint(0, 0)).x(),
                          EdUnirVendaCliente->mapToGlobal(QPoint(0, EdUnirVendaCliente->height())).y(),
                          EdUnirVendaCliente->height() * 12, EdUnirVendaCliente);
    } else if (evento->type() == QEvent::FocusOut && w && !qobject_cast<QLabel*>(w)) {
        PintaEntrada(w, evento);
    } else if (evento->type() == QEvent::MouseButtonRelease && qobject_cast<QLabel*>(w)) {
        QLineEdit* edit = w->objectName() == u"Image8" ? EdUnirVendaInicio : EdUnirVendaFim;
        // The calendar gets a position relative to this window, unlike the client list above,
        // which gets screen coordinates. Note that the call takes y before x.
        const QPoint p = edit->mapTo(this, QPoint(0, edit->height()));
        AbreCalendario(edit, nullptr, p.y(), p.x());
        return true;
    } else if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

// ---- registry ----------------------------------------------------------------------------

void RegistraTelasSatelites() {
    // The sales screen hands over: kind name, line query, company, recno.
    RegistraFormulario(QStringLiteral("TEstoqueMovimentoTransferencia"), [] { return new TEstoqueMovimentoTransferencia; });
    RegistraEntrada(QStringLiteral("TEstoqueMovimentoTransferencia"), QStringLiteral("MostraTransferencia"),
                    [](QWidget* f, const PedidoEntrada& pedido) {
                        auto* tela = qobject_cast<TEstoqueMovimentoTransferencia*>(f);
                        if (!tela) return;
                        const QStringList& a = pedido.argumentos;
                        // The request carries the company at 2 and the record number at 3, while
                        // the method takes them the other way round, hence the swap. value() gives
                        // an empty string for a missing argument instead of failing.
                        tela->MostraTransferencia(a.value(0), a.value(1), a.value(3), a.value(2));
                    });
    // The copy shows no window of its own: a question and the outcome.
    RegistraFormulario(QStringLiteral("TGeralClonar"), [] {
        // The registry works with a widget, so cloning supplies an empty one just to have
        // something to pass to the entry.
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("GeralClonar"));
        w->setAttribute(Qt::WA_DeleteOnClose);
        return w;
    });
    RegistraEntrada(QStringLiteral("TGeralClonar"), QStringLiteral("ExibirClonar"), [](QWidget* f, const PedidoEntrada& pedido) {
        const QStringList& a = pedido.argumentos;
        const QString novo = ExibirClonar(a.value(0), a.value(1), a.value(2), a.value(3), a.value(4), a.value(5));
        // The caller may leave resposta null when it does not want the result of the cloning.
        if (pedido.resposta) *pedido.resposta = novo;
        // This widget is not shown or closed here, so its delete-on-close setting would not free
        // it; deleteLater() does so once control is back in the event loop.
        f->deleteLater();
    });
    RegistraFormulario(QStringLiteral("TNotaFiscalUnica"), [] { return new TNotaFiscalUnica; });
    RegistraEntrada(QStringLiteral("TNotaFiscalUnica"), QStringLiteral("Show"), [](QWidget* f, const PedidoEntrada&) {
        // Not modal: the user may work on other screens while it is open.
        f->adjustSize();
        ExibeFormulario(f, false);
    });
}
