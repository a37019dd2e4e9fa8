#include "printing/telas/DefineCarne.h"

#include "common/Sessao.h"
#include "common/telas/Calculadora.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Servicos.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Consulta.h"
#include "platform/ui/Formularios.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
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

Conexao* Local() { return FormProceda ? &FormProceda->ZelvarLocal : nullptr; }

QPushButton* Botao(QWidget* pai, const char* nome, const QString& texto, const QString& dica) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setToolTip(dica);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Any key or mouse movement on the editor is activity: the idle film waits again.
void ReiniciaFilme() {
    if (Variaveis && Variaveis->TempoFilme.enabled()) ReiniciaTimer(Variaveis->TempoFilme);
}

QString Texto(const QLabel* l, const char* campo) {
    return QStringLiteral("( ") + QString::number(campo[0] == 'w' ? l->width() : l->x()) +
           (campo[0] == 'w' ? QString() : QStringLiteral(" , ") + QString::number(l->y())) + QStringLiteral(" )");
}

}  // namespace

TDefineCarne::TDefineCarne(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("DefineCarne"));
    setWindowTitle(QStringLiteral("Definição do Formato do Carnê Pré-Impresso"));
    setWindowFlag(Qt::Window);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    auto* barra = new QHBoxLayout;
    Gravar = Botao(this, "Gravar", QStringLiteral("&Salvar"), QStringLiteral("Gravar Lançamento"));
    Calcular = Botao(this, "Calcular", QStringLiteral("&Total"), QStringLiteral("Calculadora"));
    Imprimir = Botao(this, "Imprimir", QStringLiteral("&Preview"), QStringLiteral("Manda para Impressora"));
    Sair = Botao(this, "Sair", QStringLiteral("Esc"), QStringLiteral("Saída "));
    Help = Botao(this, "Help", QStringLiteral("F1 Help"), QStringLiteral("Click Botão Direito do Mouse em Cima da Dúvida"));
    Help->setProperty("helpContext", 216);
    for (QPushButton* b : {Gravar, Calcular, Imprimir, Sair, Help}) barra->addWidget(b);

    auto* coordenadas = new QGroupBox(QStringLiteral("Coordenadas"), this);
    auto* lc = new QHBoxLayout(coordenadas);
    lc->setContentsMargins(4, 0, 4, 2);
    PosicaoObjeto = new QLabel(QStringLiteral("( 0 , 0 )"), coordenadas);
    PosicaoObjeto->setObjectName(QStringLiteral("PosicaoObjeto"));
    lc->addWidget(PosicaoObjeto);
    barra->addWidget(coordenadas);
    auto* tamanho = new QGroupBox(QStringLiteral("Tamanho (pxs)"), this);
    auto* lt = new QHBoxLayout(tamanho);
    lt->setContentsMargins(4, 0, 4, 2);
    Tamanho = new QLabel(QStringLiteral("( 0 )"), tamanho);
    Tamanho->setObjectName(QStringLiteral("Tamanho"));
    lt->addWidget(Tamanho);
    barra->addWidget(tamanho);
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

    auto* linha = new QHBoxLayout;
    LbAtualizado = new QLabel(this);
    LbAtualizado->setObjectName(QStringLiteral("LbAtualizado"));
    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("Status"));
    linha->addWidget(LbAtualizado);
    linha->addStretch();
    linha->addWidget(Status);
    raiz->addLayout(linha);

    // The sheet: one report pixel to one screen pixel, from its top left
    // corner; four coupons, two across and two down.
    auto* rolagem = new QScrollArea(this);
    rolagem->setWidgetResizable(false);
    ModeloNotaFiscal = new QFrame;
    ModeloNotaFiscal->setObjectName(QStringLiteral("ModeloNotaFiscal"));
    ModeloNotaFiscal->resize(760, 360);
    ModeloNotaFiscal->setAutoFillBackground(true);
    QPalette pal = ModeloNotaFiscal->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 181));
    ModeloNotaFiscal->setPalette(pal);
    ModeloNotaFiscal->setFrameShape(QFrame::Box);
    ModeloNotaFiscal->setMouseTracking(true);
    ModeloNotaFiscal->installEventFilter(this);
    rolagem->setWidget(ModeloNotaFiscal);
    raiz->addWidget(rolagem, 1);

    QFont fonte(QStringLiteral("Arial"));
    fonte.setPointSize(8);
    for (const QString& nome : LayoutCarne::Itens()) {
        const QString campo = LayoutCarne::CampoDoItem(nome);
        QString amostra;
        for (int i = 0; i < LayoutCarne::TotalCampos; ++i)
            if (campo == QLatin1String(LayoutCarne::Campos()[i].campo)) amostra = QString::fromUtf8(LayoutCarne::Campos()[i].amostra);
        auto* l = new QLabel(amostra, ModeloNotaFiscal);
        l->setObjectName(nome);
        l->setToolTip(amostra);
        l->setFont(fonte);
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, QColor(192, 192, 192));
        l->setPalette(p);
        l->adjustSize();
        l->setMouseTracking(true);
        l->installEventFilter(this);
        itens_.insert(nome, l);
    }

    connect(Gravar, &QPushButton::clicked, this, [this] { GravarClick(); });
    connect(Imprimir, &QPushButton::clicked, this, [this] { ImprimirClick(); });
    connect(Calcular, &QPushButton::clicked, this, [] { AbreCalculadora(QStringLiteral("N")); });
    connect(Sair, &QPushButton::clicked, this, &QWidget::close);
    connect(Help, &QPushButton::clicked, this, [] {
        if (AbreAjudaGancho) AbreAjudaGancho(QStringLiteral("216"), QString());
    });
    Help->setContextMenuPolicy(Qt::CustomContextMenu);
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
    carregaLayout();
}

void TDefineCarne::carregaLayout() {
    if (!Local()) return;
    LayoutCarne::Layout layout;
    if (!LayoutCarne::Carrega(*Local(), layout)) return;
    for (auto it = itens_.cbegin(); it != itens_.cend(); ++it) {
        const LayoutCarne::Posicao p = layout.itens.value(it.key());
        it.value()->move(p.esquerda, p.topo);
        it.value()->resize(p.largura, it.value()->height());
    }
    PapelAlt->setText(layout.existe ? QString::number(layout.papelAlt, 'f', 4).replace(u'.', u',') : QString());
    PapelLargura->setText(layout.existe ? QString::number(layout.papelLargura) : QString());
    alterado_ = false;
    mostraAtualizado(layout.atualizado);
}

void TDefineCarne::mostraAtualizado(const QDateTime& quando) {
    LbAtualizado->setText(QStringLiteral("Atualizado em ") +
                          (quando.isValid() ? quando.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString()));
}

LayoutCarne::Layout TDefineCarne::layoutAtual() const {
    LayoutCarne::Layout l;
    for (auto it = itens_.cbegin(); it != itens_.cend(); ++it)
        l.itens.insert(it.key(), {it.value()->x(), it.value()->y(), it.value()->width()});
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
    if (evento->type() == QEvent::MouseMove || evento->type() == QEvent::KeyPress) ReiniciaFilme();
    if (alvo == ModeloNotaFiscal) return filtraFolha(evento) || QWidget::eventFilter(alvo, evento);
    auto* l = qobject_cast<QLabel*>(alvo);
    if (!l || !itens_.contains(l->objectName()) || itens_.value(l->objectName()) != l) return QWidget::eventFilter(alvo, evento);
    return filtraItem(l, evento) || QWidget::eventFilter(alvo, evento);
}

bool TDefineCarne::filtraItem(QLabel* l, QEvent* evento) {
    switch (evento->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(evento);
        if (e->button() != Qt::LeftButton) return false;
        arrasto_ = l;
        pega_ = e->position().toPoint();
        redimensiona_ = pega_.x() >= l->width() - 3;
        alterado_ = true;
        l->setCursor(redimensiona_ ? Qt::SplitHCursor : Qt::PointingHandCursor);
        return true;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(evento);
        const QPoint p = e->position().toPoint();
        if (arrasto_ == l) {
            if (redimensiona_) {
                // A pixel per movement: narrower while the mouse is well inside,
                // wider while it is at or beyond the right edge.
                if (p.x() < l->width() - 3)
                    l->resize(l->width() - 1, l->height());
                else if (p.x() >= l->width() - 1)
                    l->resize(l->width() + 1, l->height());
            } else {
                l->move(l->pos() + p - pega_);
            }
        } else {
            l->setCursor(p.x() >= l->width() - 3 ? Qt::SplitHCursor : Qt::ArrowCursor);
        }
        Status->setText(QStringLiteral("Em Foco -> ") + l->toolTip());
        PosicaoObjeto->setText(Texto(l, "pos"));
        Tamanho->setText(Texto(l, "width"));
        return true;
    }
    case QEvent::MouseButtonRelease:
        arrasto_ = nullptr;
        l->setCursor(Qt::ArrowCursor);
        return true;
    default: return false;
    }
}

bool TDefineCarne::filtraFolha(QEvent* evento) {
    QFrame* f = ModeloNotaFiscal;
    switch (evento->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(evento);
        if (e->button() != Qt::LeftButton || e->position().y() < f->height() - 3) return false;
        folha_ = true;
        alterado_ = true;
        return true;
    }
    case QEvent::MouseMove: {
        const int y = int(static_cast<QMouseEvent*>(evento)->position().y());
        // The picture's height only helps the eye: it is not stored.
        if (folha_) {
            if (y < f->height() - 2) f->resize(f->width(), f->height() - 1);
        } else {
            f->setCursor(y >= f->height() - 3 ? Qt::SplitVCursor : Qt::ArrowCursor);
        }
        return folha_;
    }
    case QEvent::MouseButtonRelease:
        if (!folha_) return false;
        folha_ = false;
        return true;
    default: return false;
    }
}

void TDefineCarne::keyPressEvent(QKeyEvent* e) {
    ReiniciaFilme();
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (e->key() == Qt::Key_F1) {
        if (AbreAjudaGancho) AbreAjudaGancho(QStringLiteral("216"), QString());
        return;
    }
    QWidget::keyPressEvent(e);
}

void TDefineCarne::closeEvent(QCloseEvent* e) {
    if (!fechado_ && alterado_ && Pergunta(UsuarioLogado + QStringLiteral(", O Lay-Out foi Alterado deseja grava-lo ?")))
        GravarClick();
    fechado_ = true;
    QWidget::closeEvent(e);
}

void RegistraDefineCarne() {
    RegistraFormulario(QStringLiteral("TDefineCarne"), [] {
        auto* f = new TDefineCarne;
        f->setAttribute(Qt::WA_DeleteOnClose);
        return f;
    });
}
