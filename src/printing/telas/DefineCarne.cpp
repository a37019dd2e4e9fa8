/*
 * Shows the fields of a pre-printed booklet sheet as labels over a picture of it and keeps their
 * places in the local database. The constructor builds the toolbar, the sheet and one label for
 * each item LayoutCarne names, then carregaLayout puts the labels where the stored row wants them.
 * Mouse events go through eventFilter, first to the inherited item handling and then to the drag
 * of the sheet's height. GravarClick turns what is on screen back into a Layout through
 * layoutAtual and stores it. The test print works from the stored row, so moves not yet saved do
 * not appear in it.
 */
#include "printing/telas/DefineCarne.h"

#include "common/telas/Calculadora.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Servicos.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Consulta.h"
#include "platform/ui/Formularios.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Null while FormProceda is null; loading and saving both test for that and then do nothing.
Conexao* Local() { return FormProceda ? &FormProceda->ZelvarLocal : nullptr; }

}  // namespace

TDefineCarne::TDefineCarne(QWidget* pai) : QWidget(pai), EditorLayout(this, true, true) {
    setObjectName(QStringLiteral("DefineCarne"));
    setWindowTitle(QStringLiteral("Definição do Formato do Carnê Pré-Impresso"));
    setWindowFlag(Qt::Window);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    Calcular = Botao(this, "Calcular", QStringLiteral("&Total"), QStringLiteral("Calculadora"));
    QHBoxLayout* barra = criaBarra(Calcular);
    Help->setProperty("helpContext", 216);
    Tamanho = criaCaixa(barra, QStringLiteral("Tamanho (pxs)"), QStringLiteral("( 0 )"), "Tamanho");
    const auto edicao = [this, barra](const char* nome, const QString& rotulo) {
        barra->addWidget(new QLabel(rotulo, this));
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setMaximumWidth(80);
        barra->addWidget(e);
        return e;
    };
    PapelAlt = edicao("PapelAlt", QStringLiteral("Altura (mm)"));
    PapelLargura = edicao("PapelLargura", QStringLiteral("Largura (mm)"));
    barra->addStretch();
    raiz->addLayout(barra);
    criaLinhaStatus(raiz);

    // The sheet: one report pixel to one screen pixel, from its top left
    // corner; four coupons, two across and two down.
    auto* rolagem = new QScrollArea(this);
    // The sheet keeps its own size and the area scrolls over it; a resizable widget would be
    // stretched to the viewport.
    rolagem->setWidgetResizable(false);
    ModeloNotaFiscal = criaFolha("ModeloNotaFiscal");
    ModeloNotaFiscal->resize(760, 360);
    rolagem->setWidget(ModeloNotaFiscal);
    raiz->addWidget(rolagem, 1);

    QFont fonte(QStringLiteral("Arial"));
    fonte.setPointSize(8);
    for (const QString& nome : LayoutCarne::Itens()) {
        const QString campo = LayoutCarne::CampoDoItem(nome);
        QString amostra;
        // The sample is found by the item's field, not by its own name; a field missing from the
        // table leaves the label empty.
        for (int i = 0; i < LayoutCarne::TotalCampos; ++i)
            if (campo == QLatin1String(LayoutCarne::Campos()[i].campo)) amostra = QString::fromUtf8(LayoutCarne::Campos()[i].amostra);
        criaItem(ModeloNotaFiscal, nome, amostra, amostra, fonte);
    }

    connect(Gravar, &QPushButton::clicked, this, [this] { GravarClick(); });
    connect(Imprimir, &QPushButton::clicked, this, [this] { ImprimirClick(); });
    connect(Calcular, &QPushButton::clicked, this, [] { AbreCalculadora(QStringLiteral("N")); });
    connect(Sair, &QPushButton::clicked, this, &QWidget::close);
    connect(Help, &QPushButton::clicked, this, [] {
        if (AbreAjudaGancho) AbreAjudaGancho(QStringLiteral("216"), QString());
    });
    Help->setContextMenuPolicy(Qt::CustomContextMenu);
    // The topic is read from the property at the time of the click; a property that is no number
    // gives 0 and opens nothing.
    connect(Help, &QWidget::customContextMenuRequested, this, [this] {
        const int contexto = Help->property("helpContext").toInt();
        if (contexto > 0 && AbreAjudaGancho) AbreAjudaGancho(QString::number(contexto), QString());
    });
    mostraImpressao = [] {
        // The booklet report belongs to the movement prints: it reads the
        // layout and the coupons itself.
        QWidget* f = CriaFormulario(QStringLiteral("TEstoqueMovimentoCarne"));
        PedidoEntrada p;
        p.entrada = QStringLiteral("VendaNotaPreview");
        p.argumentos = {QStringLiteral("select * from impcarne")};
        p.modal = true;
        ChamaEntrada(f, QStringLiteral("TEstoqueMovimentoCarne"), p);
    };

    AjustaForm(this);
    if (QScreen* tela = QGuiApplication::primaryScreen()) setGeometry(tela->availableGeometry());
    // Comes last because it moves the labels and fills the paper boxes built above.
    carregaLayout();
}

// Without a connection or when the load fails, the screen and alterado_ stay as they were.
void TDefineCarne::carregaLayout() {
    if (!Local()) return;
    LayoutCarne::Layout layout;
    if (!LayoutCarne::Carrega(*Local(), layout)) return;
    for (auto it = itens_.cbegin(); it != itens_.cend(); ++it) {
        const LayoutCarne::Posicao p = layout.itens.value(it.key());
        it.value()->move(p.esquerda, p.topo);
        // The height stays the label's own: a place holds left, top and width.
        it.value()->resize(p.largura, it.value()->height());
    }
    // Four decimals with a decimal comma, so 93.1 is shown as 93,1000. Both boxes stay empty while
    // no row exists.
    PapelAlt->setText(layout.existe ? QString::number(layout.papelAlt, 'f', 4).replace(u'.', u',') : QString());
    PapelLargura->setText(layout.existe ? QString::number(layout.papelLargura) : QString());
    alterado_ = false;
    mostraAtualizado(layout.atualizado);
}

LayoutCarne::Layout TDefineCarne::layoutAtual() const {
    LayoutCarne::Layout l;
    for (auto it = itens_.cbegin(); it != itens_.cend(); ++it)
        l.itens.insert(it.key(), {it.value()->x(), it.value()->y(), it.value()->width()});
    // Dots are dropped as thousands marks and the comma becomes the decimal point: 1.093,5 turns
    // into 1093,5 and then 1093.5. Text that is no number gives 0.
    l.papelAlt = QString(PapelAlt->text()).replace(u'.', QString()).replace(u',', u'.').toDouble();
    l.papelLargura = PapelLargura->text().trimmed().toInt();
    return l;
}

void TDefineCarne::GravarClick() {
    if (!Local()) return;
    // The server's time as last read; the machine's before any read.
    const QDateTime agora = DataHoraHoje.isValid() ? DataHoraHoje : QDateTime::currentDateTime();
    QString erro;
    if (!LayoutCarne::Grava(*Local(), layoutAtual(), agora, &erro)) {
        Erro(UsuarioLogado + QStringLiteral(", o Lay-Out não pôde ser gravado: ") + erro);
        return;
    }
    // Reached after a successful save; a failed one leaves the changes marked as unsaved.
    alterado_ = false;
    mostraAtualizado(agora);
}

void TDefineCarne::ImprimirClick() {
    // The test print shows the layout as last saved: nothing is saved here.
    if (!LayoutCarne::PreencheTeste(DataHoje.isValid() ? DataHoje : QDate::currentDate())) return;
    if (mostraImpressao) mostraImpressao();
    activateWindow();
}

bool TDefineCarne::eventFilter(QObject* alvo, QEvent* evento) {
    if (filtraItem(alvo, evento)) return true;
    if (alvo == ModeloNotaFiscal) return filtraFolha(evento) || QWidget::eventFilter(alvo, evento);
    return QWidget::eventFilter(alvo, evento);
}

bool TDefineCarne::filtraFolha(QEvent* evento) {
    QFrame* f = ModeloNotaFiscal;
    switch (evento->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(evento);
        // A drag starts in the bottom three pixel rows: on a sheet 360 high, from y 357 on. Other
        // presses go on to the normal handling.
        if (e->button() != Qt::LeftButton || e->position().y() < f->height() - 3) return false;
        folha_ = true;
        alterado_ = true;
        return true;
    }
    case QEvent::MouseMove: {
        const int y = int(static_cast<QMouseEvent*>(evento)->position().y());
        // The picture's height only helps the eye: it is not stored.
        if (folha_) {
            // Each move event above the bottom edge takes one pixel off: at height 360 with the
            // pointer at 350 the sheet becomes 359 high. It never grows here.
            if (y < f->height() - 2) f->resize(f->width(), f->height() - 1);
        } else {
            f->setCursor(y >= f->height() - 3 ? Qt::SplitVCursor : Qt::ArrowCursor);
        }
        return folha_;
    }
    case QEvent::MouseButtonRelease:
        // A release that ends no drag of the sheet is left to the normal handling.
        if (!folha_) return false;
        folha_ = false;
        return true;
    default: return false;
    }
}

void TDefineCarne::keyPressEvent(QKeyEvent* e) {
    if (!teclaEditor(e, QStringLiteral("216"), [this] { close(); })) QWidget::keyPressEvent(e);
}

void TDefineCarne::closeEvent(QCloseEvent* e) {
    // The question comes before the window goes; its answer does not hold the window open.
    perguntaGravar();
    QWidget::closeEvent(e);
}

void RegistraDefineCarne() {
    RegistraFormulario(QStringLiteral("TDefineCarne"), [] {
        auto* f = new TDefineCarne;
        // The window deletes itself when closed, so whoever asked the registry for it must not
        // delete it.
        f->setAttribute(Qt::WA_DeleteOnClose);
        return f;
    });
}
