/*
 * Shows three kinds of display window: a borderless notice that gathers progress lines or waits
 * for an answer, a viewer for long texts with a print button, and a small corner alert. The notice
 * is reached through the single pointer in AvisoAtual, so successive MostraAviso calls can add to
 * the same window until it is closed. The viewer is built for each MostraMemo call, blocks in
 * exec(), and passes its text to ImprimeMemoMostrado, which picks one of the routines registered
 * in RotinasImpressaoMemo. The alert is a single window found again by object name; closing it
 * only hides it.
 */
#include "common/telas/Avisos.h"

#include "core/Conversoes.h"
#include "core/Figuras.h"
#include "common/telas/FigurasTela.h"
#include "platform/ui/Formularios.h"
#include "core/Mensagem.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Variaveis.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"
#include "platform/sys/ArquivoTexto.h"
#include "platform/sys/Caminhos.h"
#include "platform/ui/Cores.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// The available geometry leaves out task bars and docks. With no screen attached a fixed 1024 by
// 768 area stands in, so the centring sums below still have numbers to work with.
QRect AreaTela() {
    if (auto* tela = QGuiApplication::primaryScreen()) return tela->availableGeometry();
    return QRect(0, 0, 1024, 768);
}

// QColor::name() gives the "#rrggbb" form, which can be put straight into a style sheet.
QString CorCss(long long cor) { return CorDeInteiro(cor).name(); }

// ---- notice window -------------------------------------------------------------------------

class TFrmAviso : public QDialog {
public:
    // Builds the window with its message panel and its three answer buttons hidden; Pergunta shows
    // what the mode needs. The object must be created with new, because WA_DeleteOnClose frees it
    // when it closes.
    TFrmAviso() {
        setObjectName(QStringLiteral("FrmAviso"));
        setWindowTitle(QStringLiteral("Aviso"));
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setAttribute(Qt::WA_DeleteOnClose);
        resize(962, 310);

        auto* raiz = new QHBoxLayout(this);
        raiz->setContentsMargins(5, 5, 5, 5);
        PnMensagem = new QWidget(this);
        // Stays hidden until Pergunta has set the colours, the font and the position for the first
        // text.
        PnMensagem->setVisible(false);
        raiz->addWidget(PnMensagem);
        auto* linha = new QHBoxLayout(PnMensagem);
        linha->setContentsMargins(0, 0, 0, 0);
        auto* lado = new QVBoxLayout;
        Btx1 = new QPushButton(QStringLiteral("x"), PnMensagem);
        Btx1->setFixedSize(18, 18);
        lado->addWidget(Btx1, 0, Qt::AlignLeft | Qt::AlignTop);
        Exclamacao = new QLabel(PnMensagem);
        Exclamacao->setFixedWidth(318);
        Exclamacao->setScaledContents(true);
        lado->addWidget(Exclamacao, 1);
        linha->addLayout(lado);
        auto* direita = new QVBoxLayout;
        MemoMensagem = new QTextEdit(PnMensagem);
        MemoMensagem->setReadOnly(true);
        MemoMensagem->setFrameShape(QFrame::NoFrame);
        QFont fonte(QStringLiteral("Arial"));
        fonte.setBold(true);
        fonte.setPixelSize(19);
        MemoMensagem->setFont(fonte);
        direita->addWidget(MemoMensagem, 1);
        PnResposta = new QWidget(PnMensagem);
        PnResposta->setVisible(false);
        auto* botoes = new QHBoxLayout(PnResposta);
        QFont fonteBotao(QStringLiteral("Comic Sans MS"));
        fonteBotao.setBold(true);
        fonteBotao.setPixelSize(16);
        BtSim = new QPushButton(QStringLiteral("&Sim"), PnResposta);
        BtNao = new QPushButton(QStringLiteral("&Não"), PnResposta);
        BtOk = new QPushButton(QStringLiteral("Ok"), PnResposta);
        for (QPushButton* b : {BtSim, BtNao, BtOk}) {
            b->setFixedSize(98, 39);
            b->setFont(fonteBotao);
            b->setVisible(false);
        }
        botoes->addStretch();
        botoes->addWidget(BtSim);
        botoes->addWidget(BtNao);
        botoes->addWidget(BtOk);
        botoes->addStretch();
        direita->addWidget(PnResposta);
        linha->addLayout(direita, 1);

        TempoResposta = new QTimer(this);
        // One tick a second, so segundos_ counts real seconds.
        TempoResposta->setInterval(1000);
        QObject::connect(TempoResposta, &QTimer::timeout, this, [this] { Conta(); });
        QObject::connect(Btx1, &QPushButton::clicked, this, [this] { close(); });
        // Ok and Sim give the same answer, "SIM"; callers cannot tell which of the two was
        // pressed.
        QObject::connect(BtOk, &QPushButton::clicked, this, [this] { Responde(QStringLiteral("SIM")); });
        QObject::connect(BtSim, &QPushButton::clicked, this, [this] { Responde(QStringLiteral("SIM")); });
        QObject::connect(BtNao, &QPushButton::clicked, this, [this] { Responde(QStringLiteral("NAO")); });

        AjustaForm(this);
        ImagemAleatoria(Exclamacao);
        // The program's own picture is the fallback when no random one was put on the label.
        // Because of this early return, set-up code added below would run only in the fallback
        // case; new steps belong above it.
        if (!Exclamacao->pixmap().isNull()) return;
        Exclamacao->setPixmap(QPixmap::fromImage(FiguraDoPrograma(QStringLiteral("g001.jpg"), QSize(318, 240))));
    }

    // Adds one text to the notice and shows it. Mode "+" returns at once so the caller can go on
    // working; the other modes block in exec() until the window is closed. A tempo above zero
    // starts a countdown that answers "SIM" by itself when it runs out.
    void Pergunta(const QString& texto, const QString& modo, long long corFundo, long long corTexto, int fonte,
                  int tempo) {
        segundos_ = tempo;
        Resposta = QStringLiteral("NAO");
        if (tempo > 0) TempoResposta->start();
        else BtSim->setFixedWidth(BtNao->width());
        // Only the first text sets colours, font size and position. Texts added later keep that
        // look, whatever colours they are passed with, and a window already on screen does not
        // jump.
        if (MemoMensagem->document()->isEmpty()) {
            setStyleSheet(QStringLiteral("QDialog{background:%1;} QTextEdit{background:%1;color:%2;}")
                              .arg(CorCss(corFundo), CorCss(corTexto)));
            QFont f = MemoMensagem->font();
            if (fonte > 0) f.setPixelSize(fonte);
            MemoMensagem->setFont(f);
            const QRect tela = AreaTela();
            // Centred across, and 10 pixels above the middle because of the 20 taken off the
            // height. On a 1024 by 768 area a 962 by 310 window lands at x = (1024 - 962) / 2 = 31
            // and y = (768 - 310 - 20) / 2 = 219.
            move(tela.x() + (tela.width() - width()) / 2, tela.y() + (tela.height() - height() - 20) / 2);
            PnMensagem->setVisible(true);
        }
        MemoMensagem->append(texto);
        MemoMensagem->setAlignment(Qt::AlignCenter);
        // Compared in upper case, so "ok" and "OK" both bring up the Ok button.
        const QString m = modo.toUpper();
        if (m == u"OK" || m == u"ERRO") {
            BtOk->setVisible(true);
            PnResposta->setVisible(true);
        }
        if (modo == u"+") {
            if (!isVisible()) show();
            raise();
            // The caller is usually busy between two lines and does not return to the event loop;
            // handling the pending events here is what gets the new line painted. It also means
            // that clicks and timers can run inside this call.
            QCoreApplication::processEvents();
        } else {
            // With WA_DeleteOnClose set, exec() deletes the dialog before it returns. No member
            // may be touched after this line.
            exec();
        }
    }

    // Each appended text is a paragraph, which toPlainText() separates with line breaks. Blank
    // lines are dropped, so the count can be lower than the number of texts added.
    QStringList Linhas() const {
        return MemoMensagem->toPlainText().split(u'\n', Qt::SkipEmptyParts);
    }

    QString Resposta = QStringLiteral("NAO");

protected:
    void closeEvent(QCloseEvent* e) override {
        // Stops the countdown, so that no tick answers for a window that is already closed.
        TempoResposta->stop();
        for (QPushButton* b : {BtSim, BtNao, BtOk}) b->setVisible(false);
        QDialog::closeEvent(e);
    }

private:
    // Runs once a second and writes the time left on the button. With a tempo of 3 the Ok button
    // reads 2 after the first second and 1 after the next, and the third tick answers "SIM".
    void Conta() {
        --segundos_;
        if (BtOk->isVisible()) BtOk->setText(QStringLiteral("Ok [ %1 seg ]").arg(segundos_));
        else BtSim->setText(QStringLiteral("&Sim [ %1 seg ]").arg(segundos_));
        if (segundos_ <= 0) Responde(QStringLiteral("SIM"));
    }
    // Common end for the buttons and the countdown. The answer is stored before the window goes,
    // since closing may free it.
    void Responde(const QString& r) {
        Resposta = r;
        TempoResposta->stop();
        // Under exec() the window is modal and done() also ends the waiting loop; a window shown
        // by mode "+" has no such loop and is just closed.
        if (isModal()) done(0);
        else close();
    }

    QWidget* PnMensagem;
    QWidget* PnResposta;
    QLabel* Exclamacao;
    QTextEdit* MemoMensagem;
    QPushButton *Btx1, *BtSim, *BtNao, *BtOk;
    QTimer* TempoResposta;
    int segundos_ = 0;
};

// A QPointer turns null by itself when the window is deleted, so a notice the user closed never
// leaves a dangling pointer here. Being a function's static, it is made on first use.
QPointer<TFrmAviso>& AvisoAtual() {
    static QPointer<TFrmAviso> aviso;
    return aviso;
}

// ---- memo viewer -------------------------------------------------------------------------------

class TShowMemoForm : public QDialog {
public:
    TShowMemoForm() {
        setObjectName(QStringLiteral("ShowMemoForm"));
        setWindowTitle(QStringLiteral("Form show"));
        setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
        setAttribute(Qt::WA_DeleteOnClose);
        auto* raiz = new QVBoxLayout(this);
        auto* titulo = new QWidget(this);
        titulo->setObjectName(QStringLiteral("Panel9"));
        titulo->setStyleSheet(QStringLiteral("#Panel9{background:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 #1d3f74,stop:1 #5f8fd0);}"));
        auto* linhaTitulo = new QHBoxLayout(titulo);
        LbExibeRelatorio = new QLabel(titulo);
        LbExibeRelatorio->setStyleSheet(QStringLiteral("color:white;font-weight:bold;"));
        linhaTitulo->addWidget(LbExibeRelatorio, 1);
        BtImprime = new QPushButton(QIcon(QStringLiteral(":/figuras/icones/document-print.png")), QStringLiteral("Imprimir"), titulo);
        BtImprime->setObjectName(QStringLiteral("BtImprime"));
        BtSaida = new QPushButton(QIcon(QStringLiteral(":/figuras/icones/application-exit.png")), QStringLiteral("Sair"), titulo);
        BtSaida->setObjectName(QStringLiteral("BtSaida"));
        linhaTitulo->addWidget(BtImprime);
        linhaTitulo->addWidget(BtSaida);
        raiz->addWidget(titulo);
        Memo = new QPlainTextEdit(this);
        Memo->setObjectName(QStringLiteral("Memo"));
        Memo->setReadOnly(true);
        Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // The memo takes the keyboard focus, so Escape and the focus changes have to be caught on
        // it before it handles them itself.
        Memo->installEventFilter(this);
        raiz->addWidget(Memo, 1);
        PnRodape = new QWidget(this);
        PnRodape->setObjectName(QStringLiteral("PnRodape"));
        auto* linhaRodape = new QHBoxLayout(PnRodape);
        LbImpressora = new QLabel(PnRodape);
        LbImpressora->setObjectName(QStringLiteral("LbImpressora"));
        linhaRodape->addWidget(LbImpressora);
        raiz->addWidget(PnRodape);
        QObject::connect(BtSaida, &QPushButton::clicked, this, [this] { close(); });
        QObject::connect(BtImprime, &QPushButton::clicked, this, [this] {
            // Prints what is on the screen, both as one text and as lines. The split keeps empty
            // lines, which a laid-out receipt needs for its spacing. The viewer closes afterwards
            // whether or not anything was printed.
            ImprimeMemoMostrado(Memo->toPlainText(), Memo->toPlainText().split(u'\n'), tipo_, relatorio_, modo_);
            close();
        });
        AjustaForm(this);
    }

    // Fills the viewer from memo, or from a file when memo is null, and blocks until it is closed.
    // It throws before the window is shown if the file cannot be read; MostraMemo then frees the
    // window.
    void Executar(const QStringList* memo, const QString& arquivo, const QString& alinhamento, const QString& titulo,
                  const QString& tipo, const QString& relatorio, const QString& modo) {
        // Kept in members because the print button's handler reads them later, while exec() is
        // running.
        tipo_ = tipo;
        relatorio_ = relatorio;
        modo_ = modo;
        LbImpressora->setText(RodapeImpressoraMemo(relatorio, tipo));
        if (titulo.isEmpty()) {
            PnRodape->setVisible(false);
            BtImprime->setEnabled(false);
            BtImprime->setToolTip(QStringLiteral("Imprimir [você não tem direito]"));
        }
        setWindowTitle(titulo);
        LbExibeRelatorio->setText(titulo);
        const QRect tela = AreaTela();
        // At most 800 pixels wide and 80% of the available height: on a 1024 by 768 area that is
        // 800 by 614.
        resize(qMin(tela.width() - 40, 800), tela.height() * 80 / 100);
        QStringList linhas;
        if (memo) {
            linhas = *memo;
        } else {
            bool ok = false;
            const QString caminho = JuntaCaminho(PastaPrograma(), QStringLiteral("txt"), arquivo);
            linhas = LeLinhas(caminho, &ok);
            // The path must also be a regular file, so a folder, as an empty arquivo may lead to,
            // is refused as well.
            if (!ok || !QFileInfo(caminho).isFile())
                throw std::runtime_error((QStringLiteral("Não foi possível ler o arquivo ") + caminho).toStdString());
        }
        // Text receipts are laid out in columns: on the screen too they need
        // letters of one width, or the columns do not line up.
        if (ImpressoraDeBobina(tipo)) {
            QFont fixa(QStringLiteral("DejaVu Sans Mono"));
            fixa.setStyleHint(QFont::Monospace);
            fixa.setPointSize(9);
            Memo->setFont(fixa);
        }
        Memo->setPlainText(linhas.join(u'\n'));
        if (alinhamento == u"C" || alinhamento == u"E") {
            QTextCursor c(Memo->document());
            c.select(QTextCursor::Document);
            QTextBlockFormat f;
            f.setAlignment(alinhamento == u"C" ? Qt::AlignHCenter : Qt::AlignLeft);
            c.mergeBlockFormat(f);
        }
        exec();
    }

    QLabel* LbImpressora;
    QPushButton* BtImprime;
    QWidget* PnRodape;

protected:
    // Escape closes the viewer and is swallowed. Focus changes only recolour the memo and still go
    // on to the normal handling, so the memo's cursor keeps working.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == Memo) {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
                close();
                return true;
            }
            if (e->type() == QEvent::FocusIn)
                Memo->setStyleSheet(QStringLiteral("background:%1;").arg(CorCss(CorAmareloClaro)));
            if (e->type() == QEvent::FocusOut) Memo->setStyleSheet(QString());
        }
        return QDialog::eventFilter(o, e);
    }

private:
    QLabel* LbExibeRelatorio;
    QPushButton* BtSaida;
    QPlainTextEdit* Memo;
    QString tipo_, relatorio_, modo_;
};

// ---- assistant alert window -------------------------------------------------------------------

class TOndrelAlerta : public QWidget {
public:
    // A tool window that is shown without being activated, so an alert does not take the keyboard
    // from the form the user is typing in.
    TOndrelAlerta() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
        setObjectName(QStringLiteral("OndrelDisplay"));
        setAttribute(Qt::WA_ShowWithoutActivating);
        auto* l = new QHBoxLayout(this);
        ImagemLado = new QLabel(this);
        ImagemLado->setObjectName(QStringLiteral("ImagemLado"));
        ImagemLado->setScaledContents(true);
        ImagemLado->setFixedWidth(70);
        ImagemLado->setPixmap(FiguraAssistente());
        l->addWidget(ImagemLado);
        texto_ = new QLabel(this);
        texto_->setObjectName(QStringLiteral("MemoDisplay"));
        texto_->setWordWrap(true);
        texto_->setMargin(10);
        texto_->setAlignment(Qt::AlignCenter);
        l->addWidget(texto_);
        fecha_ = new QTimer(this);
        fecha_->setObjectName(QStringLiteral("TimerSaida"));
        fecha_->setSingleShot(true);
        QObject::connect(fecha_, &QTimer::timeout, this, [this] { close(); });
        resize(320, 110);
    }
    // Puts new lines and colours in the alert and shows it. A tag below zero marks an alert that
    // belongs to no user, and the name is then dropped so that a click does nothing.
    void AlertaShow(const QStringList& linhas, int tag, const QString& usuario, long long corFundo, long long corTexto) {
        setProperty("tag", tag);
        ImagemLado->setProperty("tag", tag);
        texto_->setProperty("tag", tag);
        // The alert keeps the name itself: the presence list it came from
        // is rebuilt every pass.
        usuario_ = tag >= 0 ? usuario : QString();
        texto_->setText(linhas.join(u'\n'));
        setStyleSheet(QStringLiteral("background:%1;color:%2;font-weight:bold;font-size:16pt;")
                          .arg(CorCss(corFundo), CorCss(corTexto)));
        if (!isVisible()) {
            const QRect tela = AreaTela();
            // Lower left corner: 15 pixels in, and 40 above the bottom edge. On a 1024 by 768 area
            // the bottom is 767, so a window 110 high starts at y = 767 - 110 - 40 = 617.
            move(tela.left() + 15, tela.bottom() - height() - 40);
            // A second alert while this one is up replaces its lines but
            // keeps its time: the window goes 4 s after it appeared.
            fecha_->start(4000);
        }
        show();
        raise();
        // Paints at once instead of waiting for the event loop, which a busy caller may not reach
        // soon.
        repaint();
    }
    QString usuario() const { return usuario_; }

protected:
    // Labels pass on the mouse presses they do not use, so a click on the picture or the text
    // arrives here too. The chat opens only for an alert with a user and once the hook has been
    // installed.
    void mousePressEvent(QMouseEvent*) override {
        if (property("tag").toInt() < 0 || usuario_.isEmpty() || !AbreConversaAlertaGancho) return;
        AbreConversaAlertaGancho(usuario_);
    }
    // Hides the window and refuses the close, so the object lives on for the next alert. The timer
    // is stopped because a leftover shot would cut short an alert shown soon after.
    void closeEvent(QCloseEvent* e) override {
        fecha_->stop();
        hide();
        e->ignore();
    }

private:
    QLabel* ImagemLado;
    QLabel* texto_;
    QTimer* fecha_;
    QString usuario_;
};

} // namespace

// ---- notices ----------------------------------------------------------------------------------

void MostraAviso(const QString& texto, const QString&, const QString& modo, long long corFundo, long long corTexto,
                 int tamanhoFonte, QWidget* foco, int tempoResposta, QString& resposta) {
    // Takes off one level of wait cursor, so the user gets a normal pointer while the notice is
    // up.
    QApplication::restoreOverrideCursor();
    QPointer<TFrmAviso>& aviso = AvisoAtual();
    if (!aviso) {
        // Mode "x" with no window open is harmless. In both "x" cases resposta is left as the
        // caller passed it.
        if (modo == u"x") return;
        aviso = new TFrmAviso();
    } else if (modo == u"x") {
        aviso->close();
        return;
    } else if (modo == u"ok") {
        aviso->close();
        // Lower case "ok" starts a fresh window, without the progress lines gathered so far; "OK"
        // and "ERRO" add their text to the open one.
        aviso = new TFrmAviso();
    }
    // A second QPointer follows this very window through the blocking call, during which
    // AvisoAtual may come to point at another one.
    QPointer<TFrmAviso> janela = aviso;
    janela->Pergunta(texto, modo, corFundo, corTexto, tamanhoFonte, tempoResposta);
    // A modal notice may have been closed (and freed) by its own buttons.
    resposta = janela ? janela->Resposta : QStringLiteral("SIM");
    if (foco) FocaCampo(foco, QStringLiteral("N"));
}

QStringList LinhasAviso() { return AvisoAtual() ? AvisoAtual()->Linhas() : QStringList(); }

// Visibility is tested as well because a closed window is deleted later, from the event loop, and
// the pointer stays set until then.
bool AvisoAberto() { return !AvisoAtual().isNull() && AvisoAtual()->isVisible(); }

// ---- memo viewer ---------------------------------------------------------------------------------

QString RodapeImpressoraMemo(const QString& relatorio, const QString& tipoImpressora) {
    // A report template wins over the printer kind. The test is case-sensitive, as it is in
    // ImprimeMemoMostrado, so the footer and the printing agree on what a template is.
    if (relatorio.contains(QStringLiteral(".fr3")))
        return QStringLiteral(" Fast impressora = ") + PrimeiraMaiuscula(tipoImpressora);
    if (!tipoImpressora.isEmpty())
        return QStringLiteral(" Tipo de impressora = ") + PrimeiraMaiuscula(tipoImpressora);
    return QStringLiteral(" Não definido impressora sistema assumirá genérica");
}

bool ImpressoraDeBobina(const QString& tipoImpressora) {
    const QString tipo = tipoImpressora.toUpper();
    // An empty text is contained in every string, so without this line an undefined printer would
    // count as a roll printer.
    if (tipo.isEmpty()) return false;
    static const QString lista = QStringLiteral(
        "TÉRMICA FAST,EPSON TM-T20,EPSON TM-T81,BEMATECH - MP4200TH,BEMATECH - MP2100TH,BEMATECH - MP2500TH,"
        "BOBINA 7 CM,BEMATECH - MP20CI,PAPEL DE CARTÃO DE CRÉDITO,BEMATECH - MP20MI,BEMATECH - TERMICA,"
        "BEMATECH - MP4200,BOBINA 15 CM,BOBINA 10 CM,BOBINA 12 CM");
    // Looks for the kind anywhere in the list as one string, so part of a name counts too:
    // "BOBINA" alone gives true. The last two names must match whole.
    return lista.contains(tipo) || tipo == u"PROCOMP" || tipo == u"BEMATECH - MP4000TH";
}

// Builds a query without a table: one row whose only column, forma, holds the text.
QString SqlImpressaoMemo(const QString& texto) {
    return QStringLiteral("select (") + CitaTextoSql(texto) + QStringLiteral(") forma");
}

// Built on first use, so routines may register at any point of the start-up, in any order.
ImpressaoMemo& RotinasImpressaoMemo() {
    static ImpressaoMemo rotinas;
    return rotinas;
}

// Tries the choices in a fixed order: report template, mode "S", roll printer, raw text. The first
// that fits decides, and a routine not registered ends the call with false instead of falling
// through to the next.
bool ImprimeMemoMostrado(const QString& texto, const QStringList& linhas, const QString& tipoImpressora,
                         const QString& relatorio, const QString& modoImpressao) {
    ImpressaoMemo& r = RotinasImpressaoMemo();
    if (relatorio.contains(QStringLiteral(".fr3"))) {
        if (!FormProceda) return false;
        Consulta consulta(&FormProceda->ZelvarRede, QStringLiteral("QueryRelatorioMemo"));
        consulta.setSql(SqlImpressaoMemo(texto));
        // Opened here as a trial: the report routine gets the SQL text and not this query, so a
        // failure is reported before a report is started.
        if (!consulta.abre() || consulta.vazio()) {
            Mensagem(QStringLiteral("Não foi encontrado registro para os dados informados!!!)"), QStringLiteral("Atenção"),
                     QStringLiteral("ERRO"), 0, 255);
            return false;
        }
        if (!r.imprimeRelatorio) return false;
        r.imprimeRelatorio(relatorio, tipoImpressora, SqlImpressaoMemo(texto));
        return true;
    }
    if (modoImpressao == u"S") return false;
    if (ImpressoraDeBobina(tipoImpressora)) {
        if (!r.imprimeMemo) return false;
        // Prints the shared MemoApoio, not linhas. Whoever opens the viewer for a roll printer has
        // to leave the text to be printed there.
        r.imprimeMemo(FormProceda ? FormProceda->MemoApoio : QStringList(), tipoImpressora, 7);
        return true;
    }
    if (!r.imprimeDos) return false;
    r.imprimeDos(linhas);
    return true;
}

void MostraMemo(const QStringList* memo, const QString& arquivo, const QString& alinhamento, const QString& titulo,
                const QString& tipoImpressora, const QString& relatorio, const QString&, const QString& modoImpressao) {
    auto* janela = new TShowMemoForm();
    try {
        // Blocks until the viewer is closed; the window has then freed itself, so janela must not
        // be used after this call.
        janela->Executar(memo, arquivo, alinhamento, titulo, tipoImpressora, relatorio, modoImpressao);
    } catch (...) {
        // A file that cannot be read throws before exec(), so the window never closes by itself
        // and has to be freed here.
        delete janela;
        throw;
    }
}

// ---- assistant alerts -------------------------------------------------------------------------------

void MostraAlertaOndrel(const QString& linha1, const QString& linha2, const QString& linha3, int tag,
                        long long corFundo, long long corTexto) {
    // One window, made on first use and then only hidden and shown again.
    TOndrelAlerta* alerta = nullptr;
    // The name narrows the search and the cast confirms the type. The class has no Q_OBJECT, which
    // qobject_cast would need, hence dynamic_cast.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"OndrelDisplay")
            if (auto* a = dynamic_cast<TOndrelAlerta*>(w)) alerta = a;
    if (!alerta) alerta = new TOndrelAlerta();
    QStringList linhas;
    for (const QString& l : {linha1, linha2, linha3})
        if (!l.isEmpty()) linhas << l;
    // linha3 goes in twice: as a line of text and as the name of the user whose chat a click
    // opens.
    alerta->AlertaShow(linhas, tag, linha3, corFundo, corTexto);
}

QPixmap FiguraAssistente() {
    // A picture file that is absent or cannot be decoded gives a null pixmap, which leads to the
    // built-in one.
    QPixmap figura(CaminhoPrograma(QStringLiteral("\\bmp\\ondrel.bmp")));
    if (figura.isNull()) figura = QPixmap::fromImage(FiguraDoPrograma(QStringLiteral("ondrel.bmp"), QSize(96, 96)));
    return figura;
}

void FechaAlertaOndrel() {
    // Going through close() also stops the alert's timer; the hidden window stays in memory for
    // reuse.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"OndrelDisplay" && w->isVisible()) w->close();
}
