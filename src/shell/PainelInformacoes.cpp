/*
 * Shows a frameless modal dialog with the facts of the session, such as user, machine, addresses,
 * versions and time, and lets the user change the price type and the company. The constructor
 * builds the controls, FormCreate fills the two lists and settles the starting price type, and
 * only then are the change handlers connected. MostrarInfo refreshes the labels through
 * PreencheInfo and runs the dialog. The choices are written to shared state: TipoPrecoAtivo,
 * NivelPrecoAtual and the data module's EmpresaPadrao. RegistraTelaInfoSistema lets other code
 * open the dialog by class and entry name.
 */
#include "shell/PainelInformacoes.h"

#include "common/telas/ListasTabela.h"

#include "core/Conversoes.h"
#include "platform/ui/Formularios.h"
#include "core/Mensagem.h"
#include "common/RotinasSql.h"
#include "core/EscolhePreco.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/Apresentador.h"
#include "schema/CarregaConfigLocal.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// A price type already active decides alone; the configured levels count only when it is empty.
// The result is an index in the price list and whether the user may change it.
EscolhaTipoPreco EscolheTipoPreco(const QString& tipoPrecoAtivo, const QString& tipoPrecoAplicar) {
    EscolhaTipoPreco e;
    if (!tipoPrecoAtivo.isEmpty()) {
        bool ok = false;
        const int v = tipoPrecoAtivo.toInt(&ok);
        e.indice = ok ? v : -1;
        // Only a number above zero locks the list: "2" gives index 2, locked; "0" gives index 0,
        // free. Text that is not a number gives -1, no selection, and leaves the list free.
        e.habilitado = !(ok && v > 0);
        return e;
    }
    if (tipoPrecoAplicar.isEmpty() || tipoPrecoAplicar == u"1") {
        e.indice = 0;
        e.habilitado = true;
    }
    // A later match overrides an earlier one: the smallest level present wins.
    const struct {
        QChar digito;
        int indice;
    } niveis[] = {{u'5', 4}, {u'4', 3}, {u'3', 2}, {u'2', 1}};
    // The index is the digit minus one. With "53" the 5 first sets index 4, then the 3 replaces it
    // with 2, and the list is locked.
    for (const auto& n : niveis)
        if (tipoPrecoAplicar.contains(n.digito)) {
            e.indice = n.indice;
            e.habilitado = false;
        }
    return e;
}

QString VersaoBancoVisivel(const QString& versao) { return RemoveTexto(versao, QStringLiteral("-beta")).trimmed(); }

namespace {

QString VersaoBancoPadrao() {
    if (!FormProceda) return QString();
    return DataHoraServidor(&FormProceda->ZelvarLocal, QStringLiteral("versao"));
}

// A sale counts as started once the local counter item table has a row. Without the data module
// there is none, so the price type may change.
bool VendaIniciadaPadrao() {
    if (!FormProceda) return false;
    return !TabelaVazia(TabelaItBalcao, QStringLiteral("recno"), QString(), &FormProceda->ZelvarLocal);
}

// Turns a stored colour into style-sheet form: 255 gives #ff0000, 16711680 gives #0000ff and
// 5723991 gives the grey #575757. Red sits in the lowest byte, the reverse of the written order.
QString CorCss(long long cor) {
    // 24-bit values are blue × 65536 + green × 256 + red.
    return QColor(int(cor & 0xff), int((cor >> 8) & 0xff), int((cor >> 16) & 0xff)).name();
}

QLabel* Rotulo(QWidget* pai, const char* nome, const QString& texto = QString()) {
    auto* l = new QLabel(texto, pai);
    l->setObjectName(QLatin1String(nome));
    return l;
}

void ReiniciaTimers() {
    if (Variaveis) {
        // Switching off first makes the second call a real change of state even when the timer was
        // already on.
        Variaveis->TempoFilme.setEnabled(false);
        Variaveis->TempoFilme.setEnabled(true);
    }
}

} // namespace

TGeralInfoSistema::TGeralInfoSistema(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("GeralInfoSistema"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    MenuGeral = new QWidget(this);
    MenuGeral->setObjectName(QStringLiteral("MenuGeral"));
    raiz->addWidget(MenuGeral);
    auto* g = new QGridLayout(MenuGeral);
    NomeUsuario = Rotulo(MenuGeral, "NomeUsuario");
    NumeroSerie = Rotulo(MenuGeral, "NumeroSerie");
    IpServidor = Rotulo(MenuGeral, "IpServidor");
    IpCliente = Rotulo(MenuGeral, "IpCliente");
    VersaoMySql = Rotulo(MenuGeral, "VersaoMySql");
    Horario = Rotulo(MenuGeral, "Horario");
    VersaoSistema = Rotulo(MenuGeral, "VersaoSistema");
    NomeCliente = Rotulo(MenuGeral, "NomeCliente");
    NomeVendedor = Rotulo(MenuGeral, "NomeVendedor");
    LbCaixa = Rotulo(MenuGeral, "LbCaixa", QStringLiteral("Cx"));
    NumCaixa = Rotulo(MenuGeral, "NumCaixa");
    LbUsar = Rotulo(MenuGeral, "LbUsar");
    LbEmpresa = Rotulo(MenuGeral, "LbEmpresa", QStringLiteral("Empresa"));
    CbTipoPreco = new QComboBox(MenuGeral);
    CbTipoPreco->setObjectName(QStringLiteral("CbTipoPreco"));
    // The buddy makes the & in the label text, set in PreencheInfo, a keyboard shortcut that moves
    // the focus to the price list.
    LbUsar->setBuddy(CbTipoPreco);
    CbEmpresa = new QComboBox(MenuGeral);
    CbEmpresa->setObjectName(QStringLiteral("CbEmpresa"));
    BtInfoSaida = new QPushButton(QStringLiteral("Esc"), MenuGeral);
    BtInfoSaida->setObjectName(QStringLiteral("BtInfoSaida"));
    EdEsc = new QLineEdit(MenuGeral);
    EdEsc->setObjectName(QStringLiteral("EdEsc"));
    // One pixel wide: the field is there to receive keys, which eventFilter hands to trataTecla.
    EdEsc->setFixedWidth(1);

    int r = 0;
    g->addWidget(NomeUsuario, r, 0, 1, 2);
    g->addWidget(LbCaixa, r, 2);
    g->addWidget(NumCaixa, r++, 3);
    g->addWidget(NumeroSerie, r++, 0, 1, 4);
    g->addWidget(IpServidor, r, 0, 1, 2);
    g->addWidget(IpCliente, r++, 2, 1, 2);
    g->addWidget(VersaoSistema, r, 0, 1, 2);
    g->addWidget(VersaoMySql, r++, 2, 1, 2);
    g->addWidget(Horario, r++, 0, 1, 4);
    g->addWidget(NomeCliente, r, 0, 1, 2);
    g->addWidget(NomeVendedor, r++, 2, 1, 2);
    g->addWidget(LbUsar, r, 0);
    g->addWidget(CbTipoPreco, r++, 1, 1, 3);
    g->addWidget(LbEmpresa, r, 0);
    g->addWidget(CbEmpresa, r++, 1, 1, 3);
    g->addWidget(EdEsc, r, 0);
    g->addWidget(BtInfoSaida, r, 3);

    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(LbUsar), static_cast<QWidget*>(LbEmpresa)}) {
        // Without tracking, Qt sends mouse moves only while a button is held, and moving over the
        // labels would not restart the timer.
        w->setMouseTracking(true);
        if (w != this) w->installEventFilter(this);
    }
    EdEsc->installEventFilter(this);
    connect(BtInfoSaida, &QPushButton::clicked, this, &QWidget::close);
    FormCreate();
    connect(CbTipoPreco, &QComboBox::currentIndexChanged, this, &TGeralInfoSistema::CbTipoPrecoChange);
    connect(CbEmpresa, &QComboBox::currentIndexChanged, this, &TGeralInfoSistema::CbEmpresaChange);
}

void TGeralInfoSistema::FormCreate() {
    AjustaForm(this);
    NomeVendedor->setText(QStringLiteral(" "));
    NomeCliente->setText(QLatin1Char(' ') + (FormProceda ? FormProceda->NomeCliente : QString()));
    NumCaixa->setText(NumeroMaquina);

    CbEmpresa->clear();
    if (FormProceda) {
        try {
            PreencheCombo(CbEmpresa, FormProceda->Tmp, TabelaTempEmpresaV, QStringLiteral("descricao"), QString(),
                          QString(), false, true);
        } catch (const AbortoSilencioso&) {
        }
        // findText gives -1 when the default company is not in the list, for instance after an
        // aborted fill, and the combo then shows no selection.
        CbEmpresa->setCurrentIndex(CbEmpresa->findText(FormProceda->EmpresaPadrao));
    }

    CbTipoPreco->clear();
    CbTipoPreco->addItem(QStringLiteral("Todos"));
    for (const QString& n : NomesPreco()) CbTipoPreco->addItem(n);

    // The counter customer's price level counts when none was chosen yet.
    if (TipoPrecoAtivo.isEmpty() && PrecoClienteGancho) {
        const QString cliente = FormProceda ? FormProceda->NomeCliente : QString();
        TipoPrecoAtivo = PrecoClienteGancho(cliente);
    }
    // Also true for a type left by an earlier opening, not only for the customer's. It has to be
    // read before TipoPrecoAtivo is filled below.
    const bool doCliente = !TipoPrecoAtivo.isEmpty();
    const EscolhaTipoPreco e = EscolheTipoPreco(TipoPrecoAtivo, ConfigLocal.TipoPrecoAplicar);
    CbTipoPreco->setCurrentIndex(e.indice);
    CbTipoPreco->setEnabled(e.habilitado);
    // Keeps the configured choice for the next opening: with level "3" the index is 2, "2" is
    // stored, and the dialog opens again at index 2, still locked.
    if (!doCliente) TipoPrecoAtivo = QString::number(e.indice);

    adjustSize();
    MenuGeral->move(0, 0);
}

void TGeralInfoSistema::PreencheInfo() {
    const long long fundo = Variaveis ? Variaveis->CorSolida : 5723991;
    const long long letra = Variaveis ? Variaveis->CorSolidaFonte : 16777215;
    MenuGeral->setStyleSheet(QStringLiteral("#MenuGeral{background:%1;} QLabel{color:%2;background:%1;}")
                                 .arg(CorCss(fundo), CorCss(letra)));
    NomeUsuario->setText(UsuarioLogado);
    NumeroSerie->setText(AssinaturaMaquina);
    LbUsar->setText(QStringLiteral("&Usar ") + (FormProceda ? FormProceda->Moeda : QStringLiteral("R$")));
    const QString servidor = FormProceda ? FormProceda->IpServidor.trimmed() : QString();
    IpServidor->setText(servidor);
    IpServidor->setVisible(!servidor.isEmpty());
    IpCliente->setText(IpMicro);
    VersaoMySql->setText(VersaoBancoVisivel(VersaoBancoGancho ? VersaoBancoGancho() : VersaoBancoPadrao()));
    Horario->setText(DataHoraAtual);
    // The :: is needed because the label of the same name hides the global text inside this class.
    VersaoSistema->setText(::VersaoSistema);
}

void TGeralInfoSistema::MostrarInfo() {
    PreencheInfo();
    // The dialog has WA_DeleteOnClose, so exec deletes it on return. Nothing may touch a member
    // after this line, and the object must have been created with new.
    exec();
}

void TGeralInfoSistema::CbTipoPrecoChange(int indice) {
    // Putting the old index back below emits the signal again; the flag stops that inner call,
    // which would otherwise show the refusal a second time.
    if (mudandoPreco_) return;
    const bool iniciada = VendaIniciadaGancho ? VendaIniciadaGancho() : VendaIniciadaPadrao();
    if (iniciada) {
        mudandoPreco_ = true;
        // TipoPrecoAtivo still holds the previous choice, since it is written only after the sale
        // test has passed.
        CbTipoPreco->setCurrentIndex(TipoPrecoAtivo.isEmpty() ? -1 : TipoPrecoAtivo.toInt());
        mudandoPreco_ = false;
        // This runs as a Qt slot, and Qt does not support exceptions that leave a slot, so the
        // silent abort is caught here.
        try {
            Mensagem(UsuarioLogado + QStringLiteral(", não é possível alterar o tipo de preço uma vez já iniciada a "
                                                    "venda de produtos !!!"),
                     QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255, 0, 0, CbTipoPreco);
        } catch (const AbortoSilencioso&) {
            // The change ends at its message.
        }
        return;
    }
    TipoPrecoAtivo = QString::number(indice);
    NivelPrecoAtual = TipoPrecoAtivo;
}

// Stores the name and not the position, since FormCreate finds the company again by its text.
void TGeralInfoSistema::CbEmpresaChange(int) {
    // For the rest of the run; nothing is written to the database.
    if (FormProceda) FormProceda->EmpresaPadrao = CbEmpresa->currentText();
}

bool TGeralInfoSistema::trataTecla(QKeyEvent* e) {
    // Enter is consumed without any action; passed on, QDialog would press its default button, and
    // the only button here closes the dialog.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return true;
    if (e->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    // Ctrl combinations are all consumed, but only Ctrl+U acts, by moving the focus to the price
    // list.
    if (e->modifiers() & Qt::ControlModifier) {
        if (e->key() == Qt::Key_U) CbTipoPreco->setFocus();
        return true;
    }
    return false;
}

void TGeralInfoSistema::keyPressEvent(QKeyEvent* e) {
    if (!trataTecla(e)) QDialog::keyPressEvent(e);
}

bool TGeralInfoSistema::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseMove) ReiniciaTimers();
    // A true result stops the key before the field sees it; with false the field handles it as
    // usual.
    if (o == EdEsc && e->type() == QEvent::KeyPress) return trataTecla(static_cast<QKeyEvent*>(e));
    return QDialog::eventFilter(o, e);
}

void RegistraTelaInfoSistema() {
    RegistraFormulario(QStringLiteral("TGeralInfoSistema"), [] {
        auto* f = new TGeralInfoSistema;
        f->setAttribute(Qt::WA_DeleteOnClose);
        return f;
    });
    RegistraEntrada(QStringLiteral("TGeralInfoSistema"), QStringLiteral("MostrarInfo"), [](QWidget* w, const PedidoEntrada&) {
        // A widget of another class makes the cast give nullptr, and the entry then does nothing.
        if (auto* f = qobject_cast<TGeralInfoSistema*>(w)) f->MostrarInfo();
    });
}
