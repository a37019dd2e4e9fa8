/*
 * Runs a chat window between the logged user and one partner, whose name is kept in the window
 * title and serves from there as the address for reading and sending. AbreConversa has to set that
 * title before the first reading. LeituraTimer brings unread messages from the shared connection
 * into the transcript, while typed text goes out through EnviaMensagem and is then added to the
 * same transcript. A panel inside the window sends one text to several users. AbreConversaOndrel
 * is the way in that reuses a visible conversation instead of opening a second one.
 */
#include "organizer/telas/OndrelDialogo.h"

#include "common/telas/Avisos.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Servicos.h"
#include "formularios/RegistroFormularios.h"
#include "organizer/Chat.h"
#include "organizer/telas/OndrelUsuario.h"
#include "platform/db/Conexao.h"
#include "core/Variaveis.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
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

// Tells the picture's own size, which the label hides by scaling it to 96 x 96: a 200 x 300 photo
// gives "Largura=200 Altura=300".
QString DicaDimensoes(const QPixmap& foto) {
    return QStringLiteral("Dimensões  Largura=") + QString::number(foto.width()) + QStringLiteral(" Altura=") +
           QString::number(foto.height());
}

// A button keeps its caption as its face until the program's picture is installed.
void FiguraBotao(QPushButton* b, const QString& arquivo) {
    const QPixmap figura(CaminhoPrograma(arquivo));
    if (!figura.isNull()) b->setIcon(QIcon(figura));
}

}  // namespace

// Builds the controls and both timers but starts no timer and shows nothing; the partner is still
// unknown here and arrives with AbreConversa.
TOndrelDialogo::TOndrelDialogo(QWidget* pai) : QWidget(pai, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("OndrelDialogo"));
    // The window deletes itself on closing, whether by button, Escape or the TempoVentro timeout,
    // so a pointer kept elsewhere must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(520, 420);
    auto* raiz = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    rich = new QTextEdit(this);
    rich->setObjectName(QStringLiteral("rich"));
    rich->setReadOnly(true);
    grade->addWidget(rich, 0, 0);
    MemoDigitacao = new QPlainTextEdit(this);
    MemoDigitacao->setObjectName(QStringLiteral("MemoDigitacao"));
    MemoDigitacao->setMaximumHeight(96);
    MemoDigitacao->installEventFilter(this);
    grade->addWidget(MemoDigitacao, 1, 0);
    // The label pointers are taken by reference, so each call fills the member fields themselves.
    // Column 1 gets the partner beside the transcript in row 0 and the user beside the typing box
    // in row 1.
    const auto retrato = [&](QLabel*& foto, const char* nomeFoto, QLabel*& nome, const char* nomeNome, int linha) {
        auto* faixa = new FaixaDegradee(this, true);
        auto* h = new QHBoxLayout(faixa);
        h->setContentsMargins(2, 2, 2, 2);
        h->setSpacing(2);
        foto = new QLabel(this);
        foto->setObjectName(QString::fromLatin1(nomeFoto));
        foto->setFixedSize(96, 96);
        foto->setScaledContents(true);
        h->addWidget(foto, 0, Qt::AlignTop);
        nome = new QLabel(this);
        nome->setObjectName(QString::fromLatin1(nomeNome));
        nome->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // Narrow because the name is written downwards by PoeNomeVertical.
        nome->setFixedWidth(18);
        nome->setAutoFillBackground(true);
        QFont letras = nome->font();
        letras.setBold(true);
        nome->setFont(letras);
        h->addWidget(nome);
        grade->addWidget(faixa, linha, 1);
    };
    retrato(FotoOutro, "FotoOutro", PnNomeOutro, "PnNomeOutro", 0);
    retrato(FotoEu, "FotoEu", PnNomeEu, "PnNomeEu", 1);
    // Only the transcript row has a stretch factor, so extra height goes there and not to the
    // typing box, which is capped at 96.
    grade->setRowStretch(0, 3);
    raiz->addLayout(grade, 1);
    auto* rodape = new FaixaDegradee(this);
    auto* botoes = new QHBoxLayout(rodape);
    botoes->setContentsMargins(4, 4, 4, 4);
    const auto botao = [&](const QString& texto, const QString& nome, void (TOndrelDialogo::*slot)()) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nome);
        connect(b, &QPushButton::clicked, this, slot);
        botoes->addWidget(b);
        return b;
    };
    auto* distribuir = botao(QStringLiteral("Distribuir"), QStringLiteral("BtDistribuir"), &TOndrelDialogo::BtDistribuirClick);
    distribuir->setToolTip(QStringLiteral("Distribuir Mensagem"));
    botoes->addStretch();
    auto* enviarUm = botao(QStringLiteral("Enviar"), QStringLiteral("BtEnviar"), &TOndrelDialogo::BtEnviarClick);
    auto* saida = new QPushButton(QStringLiteral("Esc"), this);
    saida->setObjectName(QStringLiteral("BtSaida"));
    connect(saida, &QPushButton::clicked, this, &QWidget::close);
    botoes->addWidget(saida);
    raiz->addWidget(rodape);

    // The panel is a child of the window but belongs to none of its layouts, so it floats over the
    // conversation and BtDistribuirClick has to place it by hand.
    PnDistribuir = new QFrame(this);
    PnDistribuir->setObjectName(QStringLiteral("PnDistribuir"));
    PnDistribuir->setFrameShape(QFrame::Box);
    PnDistribuir->setAutoFillBackground(true);
    auto* d = new QVBoxLayout(PnDistribuir);
    d->addWidget(new QLabel(QStringLiteral("Defina Destino"), PnDistribuir));
    auto* listas = new QHBoxLayout;
    // Assigns the list and button members through the references, which is why the object names
    // can be set only after both calls.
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
    enviar->setObjectName(QStringLiteral("BtDistribuirEnviar"));
    auto* sair = new QPushButton(QStringLiteral("Sair"), PnDistribuir);
    sair->setObjectName(QStringLiteral("BtDistribuirSair"));
    connect(sair, &QPushButton::clicked, this, &TOndrelDialogo::BtDistribuirSairClick);
    fim->addStretch();
    fim->addWidget(enviar);
    fim->addWidget(sair);
    d->addLayout(fim);
    PnDistribuir->hide();
    FiguraBotao(distribuir, QStringLiteral("\\bmp\\rateio.bmp"));
    for (QPushButton* b : {enviarUm, enviar}) FiguraBotao(b, QStringLiteral("\\bmp\\siga.bmp"));
    for (QPushButton* b : {saida, sair}) FiguraBotao(b, QStringLiteral("\\bmp\\saida.bmp"));

    Leitura = new QTimer(this);
    Leitura->setObjectName(QStringLiteral("Leitura"));
    // LeituraTimer stops this timer while it works and restarts it at the end, so the 2 seconds
    // run from the end of one reading to the start of the next.
    Leitura->setInterval(2000);
    connect(Leitura, &QTimer::timeout, this, &TOndrelDialogo::LeituraTimer);
    TempoVentro = new QTimer(this);
    TempoVentro->setObjectName(QStringLiteral("TempoVentro"));
    // Single shot: 30 seconds after LeituraTimer starts it, the window closes by itself.
    TempoVentro->setInterval(30000);
    TempoVentro->setSingleShot(true);
    connect(TempoVentro, &QTimer::timeout, this, &QWidget::close);
}

TOndrelDialogo::~TOndrelDialogo() = default;

// The connection belongs to FormProceda and is shared with the rest of the program, so FormProceda
// must exist before this is called; LeituraTimer tests it first in its condition for that reason.
Conexao& TOndrelDialogo::rede() { return FormProceda->ZelvarRede; }

// Prepares the window for one partner and shows it. The title comes first because the reading at
// the end takes the partner's name from it.
void TOndrelDialogo::AbreConversa(const QString& parceiro) {
    setWindowTitle(parceiro);
    // The user's own photo is the one the presence bar shows.
    QPixmap eu;
    if (auto* barra = qobject_cast<TOndrelUsuario*>(InstanciaFormulario(QStringLiteral("TOndrelUsuario"))))
        eu = barra->FotoEu->pixmap();
    // The photo is sought in three steps, each tried only when the one before gave a null picture:
    // the presence bar, the stored photo of the user, the assistant's figure. The partner's photo
    // has only the last two.
    if (eu.isNull()) eu = FotoVendedor(UsuarioLogado);
    if (eu.isNull()) eu = FiguraAssistente();
    FotoEu->setPixmap(eu);
    FotoEu->setToolTip(DicaDimensoes(eu));
    QPixmap outro = FotoVendedor(parceiro);
    if (outro.isNull()) outro = FiguraAssistente();
    FotoOutro->setPixmap(outro);
    FotoOutro->setToolTip(DicaDimensoes(outro));
    for (auto [painel, nome] : {std::pair{PnNomeEu, PrimeiraMaiuscula(UsuarioLogado)}, std::pair{PnNomeOutro, PrimeiraMaiuscula(parceiro)}}) {
        PoeNomeVertical(painel, nome);
        painel->setToolTip(nome);
    }
    show();
    MemoDigitacao->setFocus();
    // Called directly so that waiting messages can appear on opening, without a first tick of 2
    // seconds.
    LeituraTimer();
}

// Writes through a cursor of its own placed at the end of the document, so a selection the user
// has made in the transcript is not replaced. Each entry is a bold coloured header, the text in
// black and a closing line holding one space, which separates it from the next entry. The first
// entry gets no new block before it, so the transcript does not begin with an empty line.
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

// Shows the unread messages from the partner in the title, in red, and hands exactly their record
// numbers to RecebeMensagens. A message that arrives between the reading and that call is not in
// the list and is left for a later reading.
void TOndrelDialogo::LeituraTimer() {
    // A reading inside a modal loop of another reading, or while the shared
    // connection is inside someone's transaction, waits for the next tick.
    if (lendo_ || !FormProceda || rede().profundidadeTransacao() > 0) return;
    // Stopping the timer is not enough by itself, as the method can also be called directly;
    // lendo_ turns away a second entry while this one is running.
    lendo_ = true;
    Leitura->stop();
    const auto mensagens = LeMensagensNaoLidas(rede(), UsuarioLogado, windowTitle());
    std::vector<qint64> recnos;
    for (const MensagemChat& m : mensagens) {
        acrescenta(m.origem, TextoMomento(m.enviado), m.assunto, Qt::red);
        recnos.push_back(m.recno);
    }
    // The countdown is started only when it is not already running, so further messages of this
    // kind do not postpone the closing.
    if (RemetenteVentro(mensagens) && !TempoVentro->isActive()) TempoVentro->start();
    if (!mensagens.empty()) {
        // Only a minimised window is restored; one already open behind or in front is left as the
        // user placed it.
        if (isMinimized()) showNormal();
        const QString som = CaminhoPrograma(QStringLiteral("\\som2.wav"));
        // The sound needs both an installed hook and an existing file; without either the messages
        // are still shown and received.
        if (TocaSomGancho && QFile::exists(som)) TocaSomGancho(som);
        // A failed unit changed nothing: the rows show again at the next tick.
        static_cast<void>(RecebeMensagens(rede(), UsuarioLogado, recnos, Agora()));
    }
    Leitura->start();
    lendo_ = false;
}

// Text made only of blanks is not sent, but the test works on a trimmed copy: what goes out keeps
// its leading and trailing spaces and line breaks.
void TOndrelDialogo::BtEnviarClick() {
    const QString texto = MemoDigitacao->toPlainText();
    if (texto.trimmed().isEmpty()) return;
    // One moment serves both the sent message and the transcript, so the two show the same time.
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

// Fills both lists afresh at each opening, so marks from an earlier distribution do not survive.
// Users who are present start checked and the others unchecked.
void TOndrelDialogo::BtDistribuirClick() {
    CbOnLine->clear();
    CbOffLine->clear();
    for (const DestinoChat& d : DestinosDistribuicao(rede(), UsuarioLogado)) {
        // Giving the list as parent inserts the item and makes the list its owner, so the clear()
        // calls above also free the old items.
        auto* item = new QListWidgetItem(d.nome, d.presente ? CbOnLine : CbOffLine);
        item->setCheckState(d.presente ? Qt::Checked : Qt::Unchecked);
    }
    // The captions are more than text: Alterna reads them to decide what the next click does, so
    // they must agree with the marks set in the loop.
    BtMarcarOnLine->setText(QStringLiteral("Desmarcar Todos"));
    BtMarcarOffLine->setText(QStringLiteral("Marcar Todos"));
    // The size has to be settled before the centring uses it. In a window 520 wide, a panel of 300
    // goes to x = 110, while one of 600 would give -40 and is held at 0.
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

// Sends the typed text separately to each checked name in both lists, so one failed delivery does
// not stop the rest. The failed names are gathered and shown in a single message, and the
// transcript receives the text once however many users were chosen.
void TOndrelDialogo::BtDistribuirEnviarClick() {
    const QString texto = MemoDigitacao->toPlainText();
    const QDateTime quando = Agora();
    QStringList falharam;
    // The text of the item is itself the address given to EnviaMensagem, so the lists must show
    // the user names unaltered.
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

// Enter sends and is consumed, so no line break enters the box; modifiers are not examined, so
// Shift with Enter sends as well. Escape closes the whole conversation. The focus events only
// change the background and still reach the control.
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

// Deletion after closing is deferred to the event loop, so both timers are stopped here to keep a
// pending tick from reaching a window already closed.
void TOndrelDialogo::closeEvent(QCloseEvent* evento) {
    Leitura->stop();
    TempoVentro->stop();
    QWidget::closeEvent(evento);
}

// Finds a conversation by its title, ignoring case. The visibility test leaves out windows that
// were closed and still await deletion, while a minimised window still counts as visible and is
// found.
TOndrelDialogo* ConversaAberta(const QString& usuario) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<TOndrelDialogo*>(w))
            if (d->isVisible() && d->windowTitle().compare(usuario, Qt::CaseInsensitive) == 0) return d;
    return nullptr;
}

// Returns the conversation with this user, restored and brought to the front when one is already
// open, or a new one. The result is null when the form cannot be created, and the caller does not
// own it, since the window deletes itself on closing.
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
