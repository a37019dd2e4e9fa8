#include "platform/report/PreImprime.h"

#include "platform/report/Relatorio.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TPreImprime::TPreImprime(QWidget* pai) : QDialog(pai), impressora_(new QPrinter(QPrinter::HighResolution)) {
    setObjectName(QStringLiteral("PreImprime"));
    setWindowTitle(QStringLiteral("Visualizar Impressão"));
    auto* layout = new QVBoxLayout(this);

    auto* barra = new QHBoxLayout;
    auto* imprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    imprimir->setObjectName(QStringLiteral("BtImprimir"));
    auto* menos = new QPushButton(QStringLiteral("-"), this);
    auto* mais = new QPushButton(QStringLiteral("+"), this);
    auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
    fechar->setObjectName(QStringLiteral("BtFechar"));
    rotuloPaginas_ = new QLabel(this);
    barra->addWidget(imprimir);
    barra->addWidget(menos);
    barra->addWidget(mais);
    barra->addWidget(rotuloPaginas_);
    barra->addStretch();
    barra->addWidget(fechar);
    layout->addLayout(barra);

    PnProgresso = new QWidget(this);
    PnProgresso->setObjectName(QStringLiteral("PnProgresso"));
    auto* lp = new QHBoxLayout(PnProgresso);
    lp->setContentsMargins(0, 0, 0, 0);
    ProgressoPreview = new QProgressBar(PnProgresso);
    ProgressoPreview->setObjectName(QStringLiteral("ProgressoPreview"));
    lp->addWidget(ProgressoPreview);
    PnProgresso->hide();
    layout->addWidget(PnProgresso);

    previa_ = new QPrintPreviewWidget(impressora_, this);
    layout->addWidget(previa_, 1);
    connect(previa_, &QPrintPreviewWidget::paintRequested, this, &TPreImprime::desenha);
    connect(menos, &QPushButton::clicked, previa_, [this] { previa_->zoomOut(); });
    connect(mais, &QPushButton::clicked, previa_, [this] { previa_->zoomIn(); });
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(imprimir, &QPushButton::clicked, this, [this] {
        // Printing from the preview goes to the printer the report was
        // prepared for; the system dialog lets the user change it first.
        QPrintDialog dialogo(impressora_, this);
        if (dialogo.exec() == QDialog::Accepted)
            desenha(impressora_);
    });
    resize(900, 700);
}

TPreImprime::~TPreImprime() {
    // The preview widget draws on the printer until it is gone.
    delete previa_;
    delete impressora_;
}

void TPreImprime::FormOrigem(QWidget* origem, const Relatorio* relatorio) {
    origem_ = origem;
    relatorio_ = relatorio;
    if (relatorio_) {
        relatorio_->preparaImpressora(*impressora_);
        setWindowTitle(relatorio_->titulo().isEmpty() ? QStringLiteral("Visualizar Impressão")
                                                      : relatorio_->titulo());
    }
}

void TPreImprime::atualiza() { previa_->updatePreview(); }

void TPreImprime::desenha(QPrinter* impressora) {
    if (!relatorio_ || !impressora)
        return;
    PnProgresso->show();
    ProgressoPreview->setValue(0);
    paginas_ = relatorio_->desenha(*impressora, [this](int pagina, int total) {
        ProgressoPreview->setMaximum(total);
        ProgressoPreview->setValue(pagina);
    });
    PnProgresso->hide();
    rotuloPaginas_->setText(QStringLiteral("%1 página(s)").arg(paginas_));
}

void TPreImprime::done(int resultado) {
    QDialog::done(resultado);
    if (!fechado_) {
        fechado_ = true;
        if (AoFechar)
            AoFechar();
    }
}
