/*
 * Builds two modal dialogs, one converting a movement into another kind and one cancelling a
 * movement, and makes both callable by name. A caller's positional arguments arrive in the lambdas
 * of RegistraTelasConversao, which pass them to the dialog's Executar. Executar calls Prepara to
 * reset the result and set up the controls, then hands over to the modal loop. The action button
 * gathers the choices, runs the conversion or cancellation through ExecutaAguardando and stores
 * the outcome in resultado_ or cancelado_. Prepara must come before the button handlers, because
 * they work on the movimento_ it fills.
 */
#include "movement/telas/EstMovConverter.h"

#include "common/telas/ListasTabela.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "movement/telas/BotoesSiga.h"
#include "platform/db/Conexao.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/Formularios.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A click on a label ticks the box beside it.
class RotuloClicavel : public QObject {
public:
    // The filter is a child of the label it watches, so Qt deletes both together. That is why
    // callers write a bare new and keep no pointer.
    RotuloClicavel(QLabel* rotulo, QAbstractButton* caixa) : QObject(rotulo), caixa_(caixa) {
        rotulo->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease) {
            // A radio button is set rather than toggled, so a second click on its label leaves it
            // chosen. A check box flips with each click.
            if (auto* r = qobject_cast<QRadioButton*>(caixa_)) r->setChecked(true);
            else caixa_->toggle();
            // Returning true ends the release event here, and the label itself does not see it.
            return true;
        }
        return false;
    }

private:
    QAbstractButton* caixa_;
};

void Reinicia() {
    // Any key restarts the idle countdown.
    if (Variaveis) {
        Variaveis->TempoFilme.setEnabled(false);
        Variaveis->TempoFilme.setEnabled(true);
    }
}

}  // namespace

// Creates every control once; what depends on the movement is left to Prepara. The object names
// are set explicitly, so renaming one affects any lookup by name.
TEstoqueMovimentoConverter::TEstoqueMovimentoConverter(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("EstoqueMovimentoConverter"));
    setWindowTitle(QStringLiteral("Converter Movimento"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* raiz = new QVBoxLayout(this);
    CbConverter = new QListWidget(this);
    CbConverter->setObjectName(QStringLiteral("CbConverter"));
    CbConverter->setMinimumSize(420, 200);
    raiz->addWidget(CbConverter);
    auto* grade = new QGridLayout;
    // Makes one option row: "ManterOrcamento" gives the objects CkManterOrcamento and
    // LbManterOrcamento. The references let it assign the member pointers directly. Rows start
    // hidden because Prepara decides which of them the movement's kind offers, and the box gets
    // the dialog's key filter here, so the loop further down need not list it.
    const auto caixa = [&](QCheckBox*& ck, QLabel*& lb, const char* nome, const QString& texto, int linha) {
        ck = new QCheckBox(this);
        ck->setObjectName(QLatin1String("Ck") + QLatin1String(nome));
        lb = new QLabel(texto, this);
        lb->setObjectName(QLatin1String("Lb") + QLatin1String(nome));
        new RotuloClicavel(lb, ck);
        grade->addWidget(ck, linha, 0);
        grade->addWidget(lb, linha, 1);
        ck->hide();
        lb->hide();
        ck->installEventFilter(this);
    };
    caixa(CkManterOrcamento, LbManterOrcamento, "ManterOrcamento", QStringLiteral("Manter Orçamento Original"), 0);
    caixa(CkManterPrePedido, LbManterPrePedido, "ManterPrePedido", QStringLiteral("Manter pré-pedido"), 1);
    caixa(CkManterPedidoFornecedor, LbManterPedidoFornecedor, "ManterPedidoFornecedor",
          QStringLiteral("Manter Pedido pra fornecedor"), 2);
    auto* lbCfop = new QLabel(QStringLiteral("CFOP"), this);
    lbCfop->setObjectName(QStringLiteral("Lb1"));
    CbCfop = new QComboBox(this);
    CbCfop->setObjectName(QStringLiteral("CbCfop"));
    grade->addWidget(lbCfop, 3, 0);
    grade->addWidget(CbCfop, 3, 1);
    LbComissao = new QLabel(QStringLiteral("Comissão"), this);
    LbComissao->setObjectName(QStringLiteral("LbComissao"));
    EdComissao = new QLineEdit(QStringLiteral("0,00"), this);
    EdComissao->setObjectName(QStringLiteral("EdComissao"));
    grade->addWidget(LbComissao, 4, 0);
    grade->addWidget(EdComissao, 4, 1);
    grade->setColumnStretch(1, 1);
    raiz->addLayout(grade);
    MnAviso = new QPlainTextEdit(this);
    MnAviso->setObjectName(QStringLiteral("MnAviso"));
    MnAviso->setReadOnly(true);
    MnAviso->setPlainText(QStringLiteral(" Em caso de conversão parcial dos itens a opção manter movimento \n"
                                         "anterior não será acatada pois os itens atendidos completamente \n"
                                         "serão excluídos no movimento original e os atendidos parcialmente \n"
                                         "terão suas quantidades alteradas para o que falta completar."));
    MnAviso->setLineWrapMode(QPlainTextEdit::NoWrap);
    MnAviso->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MnAviso->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    {
        // With wrapping and both scroll bars off, text outside the box could not be reached, so
        // the size is computed from the font. The height allows for exactly the four lines of the
        // notice plus 14 pixels, and the width is measured on its third line plus 24. A longer
        // notice needs these figures changed too.
        const QFontMetrics fm(MnAviso->font());
        MnAviso->setFixedHeight(fm.lineSpacing() * 4 + 14);
        MnAviso->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("serão excluídos no movimento original e os atendidos "
                                                                     "parcialmente ")) + 24);
    }
    raiz->addWidget(MnAviso);
    const BotoesSiga botoes = CriaBotoesSiga(this, raiz, QStringLiteral("BtSigaConverter"), QStringLiteral("Executar"),
                                             QStringLiteral("BtSaidaConverter"));
    BtSigaConverter = botoes.siga;
    BtSaidaConverter = botoes.saida;
    connect(BtSigaConverter, &QPushButton::clicked, this, [this] { BtSigaConverterClick(); });
    // Key presses go to the focused child first, so the dialog has to filter the list and the
    // combo to handle Enter, Escape and the dot itself.
    for (QWidget* w : {static_cast<QWidget*>(CbConverter), static_cast<QWidget*>(CbCfop)}) w->installEventFilter(this);
    AjustaForm(this);
    // Shared state outside the dialog: emptied on construction, so a number from an earlier
    // conversion is not taken for the result of this one. Prepara does not repeat this.
    if (Variaveis) Variaveis->NumeroMovimentoConvertido.clear();
    // Without FormProceda the combo stays empty, and the conversion then receives an empty cfop.
    if (FormProceda) {
        CbCfop->clear();
        PreencheCombo(CbCfop, FormProceda->ZelvarRede, QStringLiteral("natureza"), QStringLiteral("codigo"), QString(),
                      QStringLiteral(" asc"), true, true);
    }
}

// Loads one movement into the dialog without showing it. The kind name selects the conversions and
// which "keep" options appear, and the return value tells whether LeMovimentoConverter found the
// movement.
bool TEstoqueMovimentoConverter::Prepara(const QString& recno, const QString& tabela, const QString& cliente,
                                         const QString& sqlItens, const QString& tipoNome) {
    resultado_ = false;
    // The whole struct is replaced, so nothing from a previously prepared movement survives. The
    // two trailing members start empty.
    movimento_ = MovimentoConverter{recno, tabela, cliente, sqlItens, tipoNome, {}, {}};
    EdComissao->hide();
    LbComissao->hide();
    const ListaConversoes lista = ConversoesDoTipo(tipoNome, ConversoesEscolhidas());
    CkManterPrePedido->setVisible(lista.manterPrePedido);
    LbManterPrePedido->setVisible(lista.manterPrePedido);
    CkManterPedidoFornecedor->setVisible(lista.manterPedidoFornecedor);
    LbManterPedidoFornecedor->setVisible(lista.manterPedidoFornecedor);
    CkManterOrcamento->setVisible(lista.manterOrcamento);
    LbManterOrcamento->setVisible(lista.manterOrcamento);
    CbConverter->clear();
    CbConverter->addItems(lista.itens);
    // Preselecting the first row lets Enter run at once. With no conversions there is no current
    // item, and BtSigaConverterClick passes an empty name.
    if (CbConverter->count() > 0) CbConverter->setCurrentRow(0);
    // Must run before the title is composed: numero and empresa are not among the arguments of
    // this method, so they come from this read.
    const bool achou = LeMovimentoConverter(movimento_);
    setWindowTitle(QStringLiteral("Converter ") + movimento_.numero + u' ' + movimento_.empresa);
    return achou;
}

bool TEstoqueMovimentoConverter::Executar(const QString& recno, const QString& tabela, const QString& cliente,
                                          const QString& sqlItens, const QString& tipoNome) {
    Prepara(recno, tabela, cliente, sqlItens, tipoNome);
    // Takes off one override cursor, such as a wait cursor set by the caller, so the user does not
    // work in the dialog under it. Qt ignores the call when none is set.
    QApplication::restoreOverrideCursor();
    MostraDialogo(this);
    return resultado_;
}

// Copies the state of the controls into OpcoesConversao and passes it with movimento_ to
// ExecutarConversao. On failure the dialog stays open and resultado_ remains false.
void TEstoqueMovimentoConverter::BtSigaConverterClick() {
    // The button stays off for the rest of the dialog's life; Enter and Alt+S still run.
    BtSigaConverter->setEnabled(false);
    OpcoesConversao o;
    o.conversao = CbConverter->currentItem() ? CbConverter->currentItem()->text() : QString();
    o.cfop = CbCfop->currentText();
    o.manterOrcamento = CkManterOrcamento->isChecked();
    o.manterPrePedido = CkManterPrePedido->isChecked();
    // isHidden() reports the widget's own hide flag, whereas isVisible() would also be false while
    // the dialog itself is not on screen. The option is therefore reported correctly after a bare
    // Prepara as well.
    o.prePedidoVisivel = !CkManterPrePedido->isHidden();
    o.manterPedidoFornecedor = CkManterPedidoFornecedor->isChecked();
    o.pedidoFornecedorVisivel = !CkManterPedidoFornecedor->isHidden();
    o.comissao = EdComissao->text();
    if (ExecutaAguardando([&] { return ExecutarConversao(movimento_, o, CbConverter); })) {
        // Set before close(), since closing ends the modal loop and Executar then returns this
        // value.
        resultado_ = true;
        close();
    }
}

// Handles keys for the widgets that installed this filter. Returning true consumes the key;
// whatever is not handled goes on to QDialog and then to the widget.
bool TEstoqueMovimentoConverter::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        Reinicia();
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            BtSigaConverterClick();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        if (k->text() == u".") {
            // The dot is swallowed and a comma sent to the same widget in its place. The new event
            // passes through this filter again, but its text is "," and not ".", so it falls
            // through and does not loop. sendEvent delivers synchronously, which is why the event
            // can live on the stack.
            QKeyEvent virgula(QEvent::KeyPress, Qt::Key_Comma, k->modifiers(), QStringLiteral(","));
            QApplication::sendEvent(objeto, &virgula);
            return true;
        }
        // This shortcut is tied to the conversion list; the same keys on the other filtered
        // widgets are passed on.
        if (objeto == CbConverter && k->key() == Qt::Key_S && (k->modifiers() & Qt::AltModifier)) {
            BtSigaConverterClick();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// ---- cancellation -------------------------------------------------------------------------

TEstoqueMovimentoCancelamento::TEstoqueMovimentoCancelamento(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("EstoqueMovimentoCancelamento"));
    setWindowTitle(QStringLiteral("Cancelar movimentação"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* raiz = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    // Both radio buttons have the dialog as parent, so Qt makes them exclusive: choosing one
    // clears the other. Neither is checked here.
    CkCancelaMantem = new QRadioButton(this);
    CkCancelaMantem->setObjectName(QStringLiteral("CkCancelaMantem"));
    LbCancelaMantem = new QLabel(QStringLiteral("Cancelar e manter o movimento."), this);
    LbCancelaMantem->setObjectName(QStringLiteral("LbCancelaMantem"));
    CkCancelaExclui = new QRadioButton(this);
    CkCancelaExclui->setObjectName(QStringLiteral("CkCancelaExclui"));
    LbCancelaExclui = new QLabel(QStringLiteral("Cancelar excluindo o movimento."), this);
    LbCancelaExclui->setObjectName(QStringLiteral("LbCancelaExclui"));
    new RotuloClicavel(LbCancelaMantem, CkCancelaMantem);
    new RotuloClicavel(LbCancelaExclui, CkCancelaExclui);
    grade->addWidget(CkCancelaMantem, 0, 0);
    grade->addWidget(LbCancelaMantem, 0, 1);
    grade->addWidget(CkCancelaExclui, 1, 0);
    grade->addWidget(LbCancelaExclui, 1, 1);
    grade->setColumnStretch(1, 1);
    raiz->addLayout(grade);
    const BotoesSiga botoes =
        CriaBotoesSiga(this, raiz, QStringLiteral("BtSiga"), QStringLiteral("Efetivar Cancelamento"), QStringLiteral("BtSaida"));
    BtSiga = botoes.siga;
    BtSaida = botoes.saida;
    connect(BtSiga, &QPushButton::clicked, this, [this] { BtSigaClick(); });
    CkCancelaMantem->installEventFilter(this);
    CkCancelaExclui->installEventFilter(this);
    AjustaForm(this);
    setMinimumWidth(360);
}

// Stores the movement and clears the earlier result before checking, so a refused cancellation
// reports cancelado() as false. False means VerificarCancelamento refused, and the controls are
// then left untouched.
bool TEstoqueMovimentoCancelamento::Prepara(const MovimentoCancelar& m) {
    movimento_ = m;
    cancelado_ = false;
    VerificacaoCancelamento v;
    if (!VerificarCancelamento(m, v)) return false;
    // The check may withdraw the "keep" option and preselect deletion. The window title changes
    // only when the check supplies a caption.
    CkCancelaMantem->setVisible(v.mantemVisivel);
    LbCancelaMantem->setVisible(v.mantemVisivel);
    CkCancelaExclui->setChecked(v.excluiMarcado);
    if (!v.legenda.isEmpty()) setWindowTitle(v.legenda);
    return true;
}

void TEstoqueMovimentoCancelamento::Executar(const MovimentoCancelar& m) {
    if (!Prepara(m)) {
        // With WA_DeleteOnClose set, close() also disposes of a dialog that was never shown.
        close();
        return;
    }
    MostraDialogo(this);
}

// Closes whether or not the cancellation succeeded, unlike the conversion dialog, which stays open
// on failure. The caller learns the outcome from cancelado().
void TEstoqueMovimentoCancelamento::BtSigaClick() {
    // With neither option chosen the movement is kept.
    cancelado_ = ExecutaAguardando([this] { return CancelarMovimento(movimento_, CkCancelaExclui->isChecked()); });
    close();
}

bool TEstoqueMovimentoCancelamento::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // On the radio buttons Enter moves to the next control instead of confirming, so
            // choosing an option does not start the cancellation.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// Catches Escape when the focused control, such as a button, leaves it unhandled; the radio
// buttons go through eventFilter.
void TEstoqueMovimentoCancelamento::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(evento);
}

// Registers for each dialog a factory and an "Executar" entry. The entries read arguments by
// position, so the order is a contract with the callers.
void RegistraTelasConversao() {
    // The sales screen hands over: recno, header table, kind name, line
    // query, (unused), customer.
    RegistraFormulario(QStringLiteral("TEstoqueMovimentoConverter"), [] { return new TEstoqueMovimentoConverter; });
    RegistraEntrada(QStringLiteral("TEstoqueMovimentoConverter"), QStringLiteral("Executar"),
                    [](QWidget* f, const PedidoEntrada& pedido) {
                        auto* tela = qobject_cast<TEstoqueMovimentoConverter*>(f);
                        if (!tela) return;
                        const QStringList& a = pedido.argumentos;
                        // The order 0, 1, 5, 3, 2 maps the caller's list onto recno, tabela,
                        // cliente, sqlItens and tipoNome. value() gives an empty string for a
                        // missing position, so a short list does not read out of bounds.
                        const bool r = tela->Executar(a.value(0), a.value(1), a.value(5), a.value(3), a.value(2));
                        // The caller may pass no place for the answer, hence the null check. A
                        // form of another class returns earlier and leaves the answer untouched.
                        if (pedido.resposta) *pedido.resposta = r;
                    });
    // receivables query, kind name, kind code, recno, object, customer,
    // addressee, fiscal note, cancel-rights key, company, number.
    RegistraFormulario(QStringLiteral("TEstoqueMovimentoCancelamento"), [] { return new TEstoqueMovimentoCancelamento; });
    RegistraEntrada(QStringLiteral("TEstoqueMovimentoCancelamento"), QStringLiteral("Executar"),
                    [](QWidget* f, const PedidoEntrada& pedido) {
                        auto* tela = qobject_cast<TEstoqueMovimentoCancelamento*>(f);
                        if (!tela) return;
                        const QStringList& a = pedido.argumentos;
                        MovimentoCancelar m;
                        // Positions 0 to 10 follow the order listed above; inserting an argument
                        // shifts all the later ones.
                        m.sqlRecPag = a.value(0);
                        m.tipoNome = a.value(1);
                        m.tipo = a.value(2);
                        m.recno = a.value(3);
                        m.placa = a.value(4);
                        m.cliente = a.value(5);
                        m.destinatario = a.value(6);
                        m.nf = a.value(7);
                        m.direito = a.value(8);
                        m.empresa = a.value(9);
                        m.numero = a.value(10);
                        tela->Executar(m);
                        if (pedido.resposta) *pedido.resposta = tela->cancelado();
                    });
}
