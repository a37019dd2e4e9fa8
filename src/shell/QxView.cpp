#include "shell/QxView.h"

#include "platform/ui/Formularios.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

TQxView::TQxView(QWidget* pai) : QDialog(pai, Qt::Dialog | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("QxView"));
    setWindowTitle(QStringLiteral("Visualizador de Imagens"));
    setAttribute(Qt::WA_DeleteOnClose);
    if (const QScreen* tela = QGuiApplication::primaryScreen()) {
        const QSize s = tela->geometry().size();
        resize(s.width() * 80 / 100, s.height() * 80 / 100);
    }
    ImView = new QLabel(this);
    ImView->setObjectName(QStringLiteral("ImView"));
    ImView->move(0, 0);

    PnWeb1 = new QWidget(this);
    PnWeb1->setObjectName(QStringLiteral("PnWeb1"));
    PnWeb1->hide();
    auto* barra = new QToolBar(PnWeb1);
    BtZoomMenos = new QToolButton(barra);
    BtZoomMenos->setObjectName(QStringLiteral("BtZoomMenos"));
    BtZoomMenos->setToolTip(QStringLiteral("Voltar ao tamanho original"));
    BtZoomMenos->setText(QStringLiteral("-"));
    BtSaida = new QToolButton(barra);
    BtSaida->setObjectName(QStringLiteral("BtSaida"));
    BtSaida->setToolTip(QStringLiteral("Sair"));
    BtSaida->setText(QStringLiteral("Sair"));
    barra->addWidget(BtZoomMenos);
    barra->addWidget(BtSaida);
    Web1 = new QTextBrowser(PnWeb1);
    Web1->setObjectName(QStringLiteral("Web1"));
    Web1->setOpenExternalLinks(false);
    auto* leiaute = new QVBoxLayout(PnWeb1);
    leiaute->setContentsMargins(0, 0, 0, 0);
    leiaute->addWidget(barra);
    leiaute->addWidget(Web1);
    connect(BtZoomMenos, &QToolButton::clicked, this, &QDialog::reject);
    connect(BtSaida, &QToolButton::clicked, this, &QDialog::reject);
}

void TQxView::Executar(const QString& modo, const QString& endereco) {
    if (modo != QLatin1String("web")) return;
    auto* leiaute = new QVBoxLayout(this);
    leiaute->setContentsMargins(0, 0, 0, 0);
    leiaute->addWidget(PnWeb1);
    Web1->setSource(QUrl::fromUserInput(endereco));
    PnWeb1->show();
    ExecutaDialogo(this);
}

void VisualizaImagem(const QString& modo, const QString& endereco) {
    auto* janela = new TQxView;
    janela->Executar(modo, endereco);
    // A mode other than "web" leaves the window unseen; it goes at once.
    if (modo != QLatin1String("web")) janela->deleteLater();
}
