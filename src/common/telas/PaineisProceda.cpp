#include "common/telas/PaineisProceda.h"

#include "core/Proceda.h"
#include "platform/db/Conexao.h"
#include "platform/ui/Cores.h"
#include "platform/ui/RegrasJanelas.h"

#include <QApplication>
#include <QPointer>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

#include <memory>

namespace {

// The busy banner.  Made on first use: the form itself exists before the
// first window may be shown.
class BannerAviso {
public:
    // The busy banner: a frameless window with one label.
    QWidget* alerta() {
        if (!alerta_) {
            // A notice, never a place for the keyboard: a banner that took the
            // activation would leave the window below it without focus once
            // hidden, and the next key of a user without a mouse would go
            // nowhere.
            alerta_ = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool |
                                                             Qt::WindowDoesNotAcceptFocus);
            alerta_->setAttribute(Qt::WA_ShowWithoutActivating);
            alerta_->setObjectName(QStringLiteral("PnAlerta"));
            MarcaJanelaProgresso(alerta_.get());
            auto* layout = new QHBoxLayout(alerta_.get());
            layout->setContentsMargins(8, 8, 8, 8);
            alertaLabel_ = new QLabel(alerta_.get());
            alertaLabel_->setObjectName(QStringLiteral("AlertaLabel"));
            QFont fonte = alertaLabel_->font();
            fonte.setPointSize(fonte.pointSize() + 4);
            fonte.setBold(true);
            alertaLabel_->setFont(fonte);
            layout->addWidget(alertaLabel_);
            alerta_->setStyleSheet(QStringLiteral("#PnAlerta { background: #FFFFC0; border: 2px solid #000080; }"));
        }
        return alerta_.get();
    }
    QLabel* alertaLabel() {
        alerta();
        return alertaLabel_;
    }

    std::unique_ptr<QWidget> alerta_;
    QLabel* alertaLabel_ = nullptr;
};

// The observation entry: "Siga" keeps the text, "Esc" (button or key)
// leaves it empty.
class PainelObservacao : public QDialog {
public:
    PainelObservacao(const QString& titulo, long long cor) {
        setObjectName(QStringLiteral("PnObservacao"));
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        auto* layout = new QVBoxLayout(this);
        auto* rotulo = new QLabel(titulo.isEmpty() ? QStringLiteral("Descreva sua Observação") : titulo, this);
        rotulo->setObjectName(QStringLiteral("LbObservacao"));
        QPalette paleta = rotulo->palette();
        paleta.setColor(QPalette::WindowText, CorDeInteiro(cor));
        rotulo->setPalette(paleta);
        layout->addWidget(rotulo);
        memo_ = new QPlainTextEdit(this);
        memo_->setObjectName(QStringLiteral("MemoDescricao"));
        memo_->installEventFilter(this);
        layout->addWidget(memo_);
        auto* botoes = new QHBoxLayout;
        auto* siga = new QPushButton(QStringLiteral("Siga"), this);
        siga->setObjectName(QStringLiteral("MemoObservacaoSiga"));
        auto* saida = new QPushButton(QStringLiteral("Esc"), this);
        saida->setObjectName(QStringLiteral("MemoObservacaoSaida"));
        botoes->addStretch();
        botoes->addWidget(siga);
        botoes->addWidget(saida);
        layout->addLayout(botoes);
        resize(520, 260);
        QObject::connect(siga, &QPushButton::clicked, this, [this] { MemoObservacaoSigaClick(); });
        QObject::connect(saida, &QPushButton::clicked, this, [this] { SaidaGeral(); });
    }
    QString texto() const { return texto_; }

protected:
    void MemoObservacaoSigaClick() {
        texto_ = memo_->toPlainText();
        accept();
    }
    void SaidaGeral() {
        texto_.clear();
        reject();
    }
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (objeto == memo_) {
            // Light yellow while typing, the window colour again afterwards.
            if (evento->type() == QEvent::FocusIn)
                memo_->setStyleSheet(QStringLiteral("background: #FFFF80;"));
            else if (evento->type() == QEvent::FocusOut)
                memo_->setStyleSheet(QString());
        }
        return QDialog::eventFilter(objeto, evento);
    }
    void keyPressEvent(QKeyEvent* evento) override {
        if (evento->key() == Qt::Key_Escape) {
            SaidaGeral();
            return;
        }
        QDialog::keyPressEvent(evento);
    }
    void reject() override {
        texto_.clear();
        QDialog::reject();
    }

private:
    QPlainTextEdit* memo_ = nullptr;
    QString texto_;
};

QRect AreaTela() {
    if (QScreen* tela = QGuiApplication::primaryScreen()) return tela->geometry();
    return QRect(0, 0, 1024, 768);
}

class PaineisQt final : public PaineisProceda {
public:
    void mostraAviso(const QString& texto) override {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return;  // no screen to show it on (a tool run without widgets)
        QWidget* janela = banner_.alerta();
        QLabel* rotulo = banner_.alertaLabel();
        // Inside a transaction the loop is not let run (see below): a save's
        // own notices (a rename cascade) come in the middle of its write, and
        // what the loop delivers then (the window's activation moving the
        // focus, which writes a cell left open; a queued save) would write
        // again inside it and show its refusal there.  A banner not up yet
        // would reach the display only after the commit, its activation with
        // it: it is not brought up then.  One already up takes the new text.
        const bool emTransacao = FormProceda && FormProceda->ZelvarRede.profundidadeTransacao() > 0;
        if (!texto.isEmpty()) {
            if (!janela->isVisible()) {
                if (emTransacao) return;
                anterior_ = QApplication::activeWindow();
                foco_ = QApplication::focusWidget();
            }
            rotulo->setText(QStringLiteral(" ") + texto + QStringLiteral(" "));
            janela->adjustSize();
            const QRect tela = AreaTela();
            janela->move(tela.x() + (tela.width() - janela->width()) / 2,
                         tela.y() + (tela.height() - janela->height()) / 2);
            janela->show();
            janela->raise();
            janela->repaint();
        } else {
            rotulo->clear();
            const bool estava = janela->isVisible();
            // Also when a question put it aside: the work it told of is over.
            EscondeJanelaProgresso(janela);
            // Where the platform handed the activation to the banner anyway,
            // the window it came over gets the keyboard back, on the control
            // that had it.
            if (estava && anterior_ && anterior_ != janela && anterior_->isVisible() &&
                QApplication::activeWindow() != anterior_) {
                anterior_->activateWindow();
                if (foco_ && foco_->window() == anterior_) foco_->setFocus(Qt::ActiveWindowFocusReason);
            }
        }
        if (!emTransacao) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // A creation message stays on screen long enough to be read.
        if (texto.toLower().contains(QStringLiteral("criando"))) QThread::msleep(1000);
    }

    QString pedeObservacao(const QString& titulo, long long cor, int topo) override {
        PainelObservacao painel(titulo, cor);
        const QRect tela = AreaTela();
        painel.move(tela.x() + (tela.width() - painel.width()) / 2, tela.y() + topo);
        painel.exec();
        return painel.texto();
    }

private:
    BannerAviso banner_;
    QPointer<QWidget> anterior_, foco_;  // the active window and its focus when the banner came
};

}  // namespace

void InstalaPaineisProceda() {
    static PaineisQt paineis;
    DefinePaineisProceda(&paineis);
}
