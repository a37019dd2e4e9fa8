/*
 * Provides two small dialogs about the price levels of a product. The first loads one estoque row,
 * shows only the levels that NiveisEditaveis marks visible and writes those back. The second
 * settles on one price and leaves it as text in FormProceda->PrecoEscolhido, where "0" means none
 * was chosen; the customer's level may decide that without showing the window. Both are opened
 * through Executar, which the registration at the end exposes by name.
 */
#include "products/telas/EstoqueNiveisPreco.h"

#include "core/Conversoes.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Conexao.h"
#include "platform/sys/MascaraNumerica.h"
#include "platform/ui/Formularios.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The size is adjusted here, after the callers have shown or hidden their rows, so that the window
// fits what is visible.
void MostraJanela(QDialog* janela, bool modal) {
    janela->adjustSize();
    MostraDialogo(janela, modal);
}

}  // namespace

// ---- price edit -----------------------------------------------------------------------------

TEstoqueAlterarPreco::TEstoqueAlterarPreco(QWidget* pai) : QDialog(pai), Precos(nullptr, QStringLiteral("Precos")) {
    setObjectName(QStringLiteral("EstoqueAlterarPreco"));
    setWindowTitle(QStringLiteral("Alterar preço de Estoque"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* raiz = new QVBoxLayout(this);
    // The order matters: the index is shared by Painel, Legenda, Edit and niveis_, and both the
    // focus order and eventFilter refer to fixed positions. Index 0, for example, gives
    // PnPrecoVenda and EdPrecoVenda.
    static const char* const nomes[4] = {"PrecoVenda", "PrecoRevenda", "PrecoPromocao", "PrecoPromocaoRevenda"};
    for (int i = 0; i < 4; ++i) {
        Painel[size_t(i)] = new QWidget(this);
        Painel[size_t(i)]->setObjectName(QStringLiteral("Pn") + QLatin1String(nomes[i]));
        auto* l = new QHBoxLayout(Painel[size_t(i)]);
        l->setContentsMargins(0, 0, 0, 0);
        Legenda[size_t(i)] = new QLabel(Painel[size_t(i)]);
        Legenda[size_t(i)]->setMinimumWidth(160);
        Edit[size_t(i)] = new QLineEdit(Painel[size_t(i)]);
        Edit[size_t(i)]->setObjectName(QStringLiteral("Ed") + QLatin1String(nomes[i]));
        Edit[size_t(i)]->setAlignment(Qt::AlignRight);
        Edit[size_t(i)]->installEventFilter(this);
        l->addWidget(Legenda[size_t(i)]);
        l->addWidget(Edit[size_t(i)]);
        raiz->addWidget(Painel[size_t(i)]);
    }
    Dica = new QLabel(QStringLiteral("defina direitos e configurações"), this);
    Dica->setObjectName(QStringLiteral("Dica"));
    raiz->addWidget(Dica);
    auto* botoes = new QHBoxLayout;
    BtSalvar = new QPushButton(QStringLiteral("Gravar"), this);
    BtSalvar->setObjectName(QStringLiteral("BtSalvar"));
    BtSalvar->setToolTip(QStringLiteral("Gravar dados ( Alt + G )"));
    BtSaida = new QPushButton(QStringLiteral("Saída"), this);
    BtSaida->setObjectName(QStringLiteral("BtSaida"));
    BtSaida->setToolTip(QStringLiteral("Saída (Esc)"));
    botoes->addStretch();
    botoes->addWidget(BtSalvar);
    botoes->addWidget(BtSaida);
    raiz->addLayout(botoes);
    connect(BtSalvar, &QPushButton::clicked, this, &TEstoqueAlterarPreco::BtSalvarClick);
    connect(BtSaida, &QPushButton::clicked, this, &TEstoqueAlterarPreco::BtSaidaClick);
    AjustaForm(this);
}

// The result is 1 in every case, even when no row was found or nothing was saved, so it only tells
// that the screen was run.
int TEstoqueAlterarPreco::Executar(const QString& empresa, const QString& codigo, bool modal) {
    Conexao& rede = FormProceda->ZelvarRede;
    Precos.setTabela(QStringLiteral("estoque"));
    AbreSql(Precos, rede,
            QStringLiteral("select recno,precovenda,precorevenda,precopromocao,precopromocaorevenda from estoque where codigo=") +
                Aspas(codigo) + QStringLiteral(" and empresa=") + Aspas(empresa));
    // Read at each opening and kept, because BtSalvarClick must use the same visibility and
    // columns that were shown. Without a row the fields stay blank.
    niveis_ = NiveisEditaveis();
    const bool temLinha = Precos.ativo() && !Precos.vazio();
    bool algum = false;
    for (size_t i = 0; i < 4; ++i) {
        Painel[i]->setVisible(niveis_[i].visivel);
        Legenda[i]->setText(niveis_[i].legenda);
        Edit[i]->setText(temLinha ? FormataValorMascara(Precos.campo(niveis_[i].coluna).comoReal(), QStringLiteral("#,##0.00"))
                                  : QString());
        algum = algum || niveis_[i].visivel;
    }
    // The hint takes the place of the fields when no level at all is visible.
    Dica->setVisible(!algum);
    // Sale price first, then the promotional sale price, then the resale price.
    for (size_t i : {size_t(0), size_t(2), size_t(1)})
        if (niveis_[i].visivel) {
            Edit[i]->setFocus();
            break;
        }
    MostraJanela(this, modal);
    return 1;
}

void TEstoqueAlterarPreco::BtSalvarClick() {
    if (Precos.ativo() && !Precos.vazio()) {
        Precos.edita();
        // Hidden levels are skipped, so a price the person could not see keeps its stored value.
        // Without a loaded row nothing is written and the screen just closes.
        for (size_t i = 0; i < 4; ++i)
            if (niveis_[i].visivel) Precos.campo(niveis_[i].coluna).defineReal(TextoParaFloat(Edit[i]->text().trimmed()));
        Precos.grava();
    }
    BtSaidaClick();
}

void TEstoqueAlterarPreco::BtSaidaClick() {
    Precos.fecha();
    close();
}

bool TEstoqueAlterarPreco::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        // The first and last fields take Alt+G as save. Escape and Enter are handled here only for
        // the first one; in the other fields they follow QDialog's normal course.
        const bool venda = objeto == Edit[0], promocaoRevenda = objeto == Edit[3];
        if ((venda || promocaoRevenda) && k->key() == Qt::Key_G && (k->modifiers() & Qt::AltModifier)) {
            BtSalvarClick();
            return true;
        }
        if (venda && k->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        if (venda && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            // Enter moves on to the next field and is consumed, since QDialog would otherwise pass
            // it to its default button.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// ---- level choice ----------------------------------------------------------------------------

TEstoqueEscolherPreco::TEstoqueEscolherPreco(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("EstoqueEscolherPreco"));
    setWindowTitle(QStringLiteral("Escolha o Preço de Venda"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The hand-over starts empty at every choice.
    FormProceda->PrecoEscolhido = QStringLiteral("0");
    auto* raiz = new QVBoxLayout(this);
    // Labels are stored under their level number, 1 to 6, so Executar can index them directly with
    // the level offered. They start hidden and only the offered ones are shown.
    for (int n = 1; n <= 6; ++n) {
        Nivel[size_t(n)] = new QLabel(this);
        Nivel[size_t(n)]->setObjectName(QStringLiteral("PnPreco") + QString::number(n));
        Nivel[size_t(n)]->hide();
        raiz->addWidget(Nivel[size_t(n)]);
    }
    auto* escolha = new QHBoxLayout;
    escolha->addWidget(new QLabel(QStringLiteral(" Sua Escolha --->"), this));
    EdEscolha = new QLineEdit(this);
    EdEscolha->setObjectName(QStringLiteral("EdEscolha"));
    // Levels are single digits, so one character is a complete choice and needs no Enter.
    EdEscolha->setMaxLength(1);
    escolha->addWidget(EdEscolha);
    raiz->addLayout(escolha);
    Dica = new QLabel(QStringLiteral("defina direitos"), this);
    Dica->setObjectName(QStringLiteral("Dica"));
    Dica->hide();
    raiz->addWidget(Dica);
    BtSaida = new QPushButton(QStringLiteral("Saída"), this);
    BtSaida->setObjectName(QStringLiteral("BtSaida"));
    BtSaida->setToolTip(QStringLiteral("Saída ( esc )"));
    raiz->addWidget(BtSaida, 0, Qt::AlignRight);
    connect(BtSaida, &QPushButton::clicked, this, &TEstoqueEscolherPreco::BtSaidaClick);
    // textEdited reacts only to the user's typing. With textChanged, the clear() in Executar could
    // close the window before it was shown.
    connect(EdEscolha, &QLineEdit::textEdited, this, &TEstoqueEscolherPreco::EdEscolhaChange);
    AjustaForm(this);
}

// True means that PrecoEscolhido no longer holds "0". The second argument is not used.
bool TEstoqueEscolherPreco::Executar(const QString& recno, const QString&, bool modal) {
    FormProceda->PrecoEscolhido = QStringLiteral("0");
    const PrecosNiveis precos = LePrecosNiveis(recno);
    if (TextoParaInteiro(FormProceda->PrecoCliente.trimmed()) > 0) {
        // The customer's level decides without asking.
        const int nivel = NivelDoCliente(FormProceda->PrecoCliente);
        // If there is no valid level or the product was not found, the price stays "0" and the
        // method returns false, still without asking.
        if (nivel > 0 && precos.achado) FormProceda->PrecoEscolhido = PrecoEntregue(precos.preco[size_t(nivel)]);
        close();
        return FormProceda->PrecoEscolhido != u"0";
    }
    oferecidos_ = NiveisOferecidos(precos);
    EdEscolha->clear();
    for (const NivelOferecido& o : oferecidos_) {
        Nivel[size_t(o.nivel)]->setText(o.legenda);
        Nivel[size_t(o.nivel)]->show();
        // Overwritten at each turn, so it ends with the last level offered: levels 1, 3 and 5
        // leave 5. With none offered it keeps its former value.
        Padrao = o.nivel;
    }
    Dica->setVisible(oferecidos_.isEmpty());
    // Typing is open only when there is something to choose. A single level is handed over at
    // once, before the window appears, and the window then only shows it.
    EdEscolha->setEnabled(oferecidos_.size() > 1);
    if (oferecidos_.size() == 1) FormProceda->PrecoEscolhido = PrecoEntregue(oferecidos_.first().preco);
    else if (oferecidos_.size() > 1) EdEscolha->setFocus();
    MostraJanela(this, modal);
    return FormProceda->PrecoEscolhido != u"0";
}

// With levels 1 and 3 offered, typing 3 hands over the price of level 3. Typing 2, or a letter,
// which toInt reads as 0, matches nothing and leaves "0".
void TEstoqueEscolherPreco::EdEscolhaChange(const QString& texto) {
    const int nivel = texto.trimmed().toInt();
    for (const NivelOferecido& o : oferecidos_)
        if (o.nivel == nivel) FormProceda->PrecoEscolhido = PrecoEntregue(o.preco);
    // Any key that changes the choice ends it; a level not shown gives nothing.
    close();
}

// Leaving does not reset PrecoEscolhido: when a single level was offered, its price is still
// delivered.
void TEstoqueEscolherPreco::BtSaidaClick() { close(); }

void TEstoqueEscolherPreco::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        BtSaidaClick();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void RegistraTelasNiveisPreco() {
    RegistraFormulario(QStringLiteral("TEstoqueAlterarPreco"), [] { return new TEstoqueAlterarPreco; });
    RegistraEntrada(QStringLiteral("TEstoqueAlterarPreco"), QStringLiteral("Executar"),
                    [](QWidget* f, const PedidoEntrada& p) {
                        auto* t = qobject_cast<TEstoqueAlterarPreco*>(f);
                        if (!t) return;
                        // Arguments go by position: company, then product code. A missing one
                        // arrives as an empty string. The answer is stored only if the caller gave
                        // a place for it.
                        const int r = t->Executar(p.argumentos.value(0), p.argumentos.value(1), p.modal);
                        if (p.resposta) *p.resposta = r;
                    });
    RegistraFormulario(QStringLiteral("TEstoqueEscolherPreco"), [] { return new TEstoqueEscolherPreco; });
    RegistraEntrada(QStringLiteral("TEstoqueEscolherPreco"), QStringLiteral("Executar"),
                    [](QWidget* f, const PedidoEntrada& p) {
                        auto* t = qobject_cast<TEstoqueEscolherPreco*>(f);
                        if (!t) return;
                        // Here the first argument is the product's recno, not its company, and the
                        // answer tells whether a price was chosen.
                        const bool r = t->Executar(p.argumentos.value(0), p.argumentos.value(1), p.modal);
                        if (p.resposta) *p.resposta = r;
                    });
}
