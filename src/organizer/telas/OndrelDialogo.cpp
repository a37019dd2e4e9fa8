#include "organizer/telas/OndrelDialogo.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Servicos.h"
#include "formularios/RegistroFormularios.h"
#include "organizer/Chat.h"
#include "platform/db/Conexao.h"
#include "core/Variaveis.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The server's moment as this workstation last read it.
QDateTime Agora() { return DataHoraHoje.isValid() ? DataHoraHoje : QDateTime::currentDateTime(); }

QString TextoMomento(const QDateTime& d) { return d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")); }

}  // namespace

TOndrelDialogo::TOndrelDialogo(QWidget* pai) : QWidget(pai, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("OndrelDialogo"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(520, 420);
    auto* raiz = new QVBoxLayout(this);
    rich = new QTextEdit(this);
    rich->setObjectName(QStringLiteral("rich"));
    rich->setReadOnly(true);
    raiz->addWidget(rich, 3);
    MemoDigitacao = new QPlainTextEdit(this);
    MemoDigitacao->setObjectName(QStringLiteral("MemoDigitacao"));
    MemoDigitacao->setMaximumHeight(80);
    MemoDigitacao->installEventFilter(this);
    raiz->addWidget(MemoDigitacao, 1);
    auto* botoes = new QHBoxLayout;
    const auto botao = [&](const QString& texto, const QString& nome, void (TOndrelDialogo::*slot)()) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nome);
        connect(b, &QPushButton::clicked, this, slot);
        botoes->addWidget(b);
        return b;
    };
    botao(QStringLiteral("Distribuir"), QStringLiteral("BtDistribuir"), &TOndrelDialogo::BtDistribuirClick)
        ->setToolTip(QStringLiteral("Distribuir Mensagem"));
    botoes->addStretch();
    botao(QStringLiteral("Enviar"), QStringLiteral("BtEnviar"), &TOndrelDialogo::BtEnviarClick);
    auto* saida = new QPushButton(QStringLiteral("Esc"), this);
    connect(saida, &QPushButton::clicked, this, &QWidget::close);
    botoes->addWidget(saida);
    raiz->addLayout(botoes);

    PnDistribuir = new QFrame(this);
    PnDistribuir->setObjectName(QStringLiteral("PnDistribuir"));
    PnDistribuir->setFrameShape(QFrame::Box);
    PnDistribuir->setAutoFillBackground(true);
    auto* d = new QVBoxLayout(PnDistribuir);
    d->addWidget(new QLabel(QStringLiteral("Defina Destino"), PnDistribuir));
    auto* listas = new QHBoxLayout;
    const auto lista = [&](const QString& titulo, const QString& cor, QListWidget*& l, QPushButton*& marca,
                           void (TOndrelDialogo::*slot)()) {
        auto* col = new QVBoxLayout;
        auto* t = new QLabel(titulo, PnDistribuir);
        t->setStyleSheet(QStringLiteral("color:%1;font-weight:bold").arg(cor));
        col->addWidget(t);
        l = new QListWidget(PnDistribuir);
        col->addWidget(l);
        marca = new QPushButton(QStringLiteral("Marcar Todos"), PnDistribuir);
        connect(marca, &QPushButton::clicked, this, slot);
        col->addWidget(marca);
        listas->addLayout(col);
    };
    lista(QStringLiteral("On Line"), QStringLiteral("green"), CbOnLine, BtMarcarOnLine, &TOndrelDialogo::BtMarcarOnLineClick);
    lista(QStringLiteral("Off Line"), QStringLiteral("red"), CbOffLine, BtMarcarOffLine, &TOndrelDialogo::BtMarcarOffLineClick);
    CbOnLine->setObjectName(QStringLiteral("CbOnLine"));
    CbOffLine->setObjectName(QStringLiteral("CbOffLine"));
    d->addLayout(listas);
    auto* fim = new QHBoxLayout;
    auto* enviar = new QPushButton(QStringLiteral("Enviar"), PnDistribuir);
    connect(enviar, &QPushButton::clicked, this, &TOndrelDialogo::BtDistribuirEnviarClick);
    auto* sair = new QPushButton(QStringLiteral("Sair"), PnDistribuir);
    connect(sair, &QPushButton::clicked, this, &TOndrelDialogo::BtDistribuirSairClick);
    fim->addStretch();
    fim->addWidget(enviar);
    fim->addWidget(sair);
    d->addLayout(fim);
    PnDistribuir->hide();

    Leitura = new QTimer(this);
    Leitura->setObjectName(QStringLiteral("Leitura"));
    Leitura->setInterval(2000);
    connect(Leitura, &QTimer::timeout, this, &TOndrelDialogo::LeituraTimer);
    TempoVentro = new QTimer(this);
    TempoVentro->setObjectName(QStringLiteral("TempoVentro"));
    TempoVentro->setInterval(30000);
    TempoVentro->setSingleShot(true);
    connect(TempoVentro, &QTimer::timeout, this, &QWidget::close);
}

TOndrelDialogo::~TOndrelDialogo() = default;

Conexao& TOndrelDialogo::rede() { return FormProceda->ZelvarRede; }

void TOndrelDialogo::AbreConversa(const QString& parceiro) {
    setWindowTitle(parceiro);
    show();
    MemoDigitacao->setFocus();
    LeituraTimer();
}

void TOndrelDialogo::acrescenta(const QString& quem, const QString& quando, const QString& texto, const QColor& cor) {
    QTextCursor c(rich->document());
    c.movePosition(QTextCursor::End);
    QTextCharFormat cabecalho;
    cabecalho.setForeground(cor);
    cabecalho.setFontWeight(QFont::Bold);
    QTextCharFormat corpo;
    corpo.setForeground(Qt::black);
    if (!rich->document()->isEmpty()) c.insertBlock();
    c.insertText(u' ' + PrimeiraMaiuscula(quem) + QStringLiteral(" [ Escreve em ") + quando + QStringLiteral(" ]"), cabecalho);
    c.insertBlock();
    c.insertText(texto, corpo);
    c.insertBlock();
    c.insertText(QStringLiteral(" "), corpo);
    rich->ensureCursorVisible();
}

void TOndrelDialogo::LeituraTimer() {
    // A reading inside a modal loop of another reading, or while the shared
    // connection is inside someone's transaction, waits for the next tick.
    if (lendo_ || !FormProceda || rede().profundidadeTransacao() > 0) return;
    lendo_ = true;
    Leitura->stop();
    const auto mensagens = LeMensagensNaoLidas(rede(), UsuarioLogado, windowTitle());
    std::vector<qint64> recnos;
    for (const MensagemChat& m : mensagens) {
        acrescenta(m.origem, TextoMomento(m.enviado), m.assunto, Qt::red);
        recnos.push_back(m.recno);
    }
    if (RemetenteVentro(mensagens) && !TempoVentro->isActive()) TempoVentro->start();
    if (!mensagens.empty()) {
        if (isMinimized()) showNormal();
        const QString som = CaminhoPrograma(QStringLiteral("\\som2.wav"));
        if (TocaSomGancho && QFile::exists(som)) TocaSomGancho(som);
        RecebeMensagens(rede(), UsuarioLogado, recnos, Agora());
    }
    Leitura->start();
    lendo_ = false;
}

void TOndrelDialogo::BtEnviarClick() {
    const QString texto = MemoDigitacao->toPlainText();
    if (texto.trimmed().isEmpty()) return;
    const QDateTime quando = Agora();
    if (!EnviaMensagem(rede(), UsuarioLogado, windowTitle(), texto, quando)) {
        // The typed text stays, so the user can send it again.
        Mensagem(UsuarioLogado + QStringLiteral(", não foi possível enviar a mensagem, ela não foi entregue !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"));
        return;
    }
    acrescenta(UsuarioLogado, TextoMomento(quando), texto, Qt::blue);
    MemoDigitacao->clear();
}

void TOndrelDialogo::BtDistribuirClick() {
    CbOnLine->clear();
    CbOffLine->clear();
    for (const DestinoChat& d : DestinosDistribuicao(rede(), UsuarioLogado)) {
        auto* item = new QListWidgetItem(d.nome, d.presente ? CbOnLine : CbOffLine);
        item->setCheckState(d.presente ? Qt::Checked : Qt::Unchecked);
    }
    BtMarcarOnLine->setText(QStringLiteral("Desmarcar Todos"));
    BtMarcarOffLine->setText(QStringLiteral("Marcar Todos"));
    PnDistribuir->adjustSize();
    PnDistribuir->move(qMax(0, (width() - PnDistribuir->width()) / 2), qMax(0, (height() - PnDistribuir->height()) / 2));
    PnDistribuir->show();
    PnDistribuir->raise();
    CbOnLine->setFocus();
}

namespace {

void Alterna(QPushButton* b, QListWidget* l) {
    const bool marca = b->text() != u"Desmarcar Todos";
    b->setText(marca ? QStringLiteral("Desmarcar Todos") : QStringLiteral("Marcar Todos"));
    for (int i = 0; i < l->count(); ++i) l->item(i)->setCheckState(marca ? Qt::Checked : Qt::Unchecked);
}

}  // namespace

void TOndrelDialogo::BtMarcarOnLineClick() {
    Alterna(BtMarcarOnLine, CbOnLine);
    BtMarcarOffLine->setText(QStringLiteral("Marcar Todos"));
}

void TOndrelDialogo::BtMarcarOffLineClick() { Alterna(BtMarcarOffLine, CbOffLine); }

void TOndrelDialogo::BtDistribuirEnviarClick() {
    const QString texto = MemoDigitacao->toPlainText();
    const QDateTime quando = Agora();
    QStringList falharam;
    for (QListWidget* l : {CbOnLine, CbOffLine})
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->checkState() == Qt::Checked &&
                !EnviaMensagem(rede(), UsuarioLogado, l->item(i)->text(), texto, quando))
                falharam << l->item(i)->text();
    acrescenta(UsuarioLogado, TextoMomento(quando), texto, Qt::blue);
    if (!falharam.isEmpty())
        Mensagem(UsuarioLogado + QStringLiteral(", a mensagem não foi entregue a: ") + falharam.join(QStringLiteral(", ")) +
                     QStringLiteral(" !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"));
    MemoDigitacao->clear();
    for (QListWidget* l : {CbOnLine, CbOffLine})
        for (int i = 0; i < l->count(); ++i) l->item(i)->setCheckState(Qt::Unchecked);
    BtDistribuirSairClick();
}

void TOndrelDialogo::BtDistribuirSairClick() {
    PnDistribuir->hide();
    MemoDigitacao->setFocus();
}

bool TOndrelDialogo::eventFilter(QObject* alvo, QEvent* evento) {
    if (alvo == MemoDigitacao && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            BtEnviarClick();
            return true;
        }
        if (tecla == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    if (alvo == MemoDigitacao && (evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut))
        MemoDigitacao->setStyleSheet(evento->type() == QEvent::FocusIn ? QStringLiteral("background:#FFFFC6") : QString());
    return QWidget::eventFilter(alvo, evento);
}

void TOndrelDialogo::closeEvent(QCloseEvent* evento) {
    Leitura->stop();
    TempoVentro->stop();
    QWidget::closeEvent(evento);
}

TOndrelDialogo* ConversaAberta(const QString& usuario) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<TOndrelDialogo*>(w))
            if (d->isVisible() && d->windowTitle().compare(usuario, Qt::CaseInsensitive) == 0) return d;
    return nullptr;
}

TOndrelDialogo* AbreConversaOndrel(const QString& usuario) {
    if (TOndrelDialogo* aberta = ConversaAberta(usuario)) {
        aberta->showNormal();
        aberta->raise();
        aberta->activateWindow();
        return aberta;
    }
    auto* d = qobject_cast<TOndrelDialogo*>(CriaFormulario(QStringLiteral("TOndrelDialogo")));
    if (!d) return nullptr;
    d->AbreConversa(usuario);
    return d;
}
