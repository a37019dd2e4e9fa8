#include "exchange/telas/Transferir.h"

#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/RegistroLog.h"
#include "core/Servicos.h"
#include "formularios/RegistroFormularios.h"
#include "platform/net/FalhaRede.h"
#include "platform/sys/Caminhos.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <thread>

namespace {

QPointer<TTransferir> aberto;

void Atencao(const QString& texto, const QString& tipo) { Mensagem(texto, QStringLiteral("Atenção"), tipo); }

void RegistraDownload(const QString& erro) {
    try {
        RegistraLog(QStringLiteral("Download"), erro);
    } catch (...) {
    }
}

// Folder and name parts of a remote path: "/public/util/x.zip" →
// "/public/util/", "x.zip"; a path without "/" is all folder.
QPair<QString, QString> PartesCaminho(const QString& caminho, const QString& arquivo) {
    const int barra = caminho.lastIndexOf(u'/');
    if (barra < 0) return {caminho, arquivo};
    const QString nome = caminho.mid(barra + 1);
    return {caminho.left(barra + 1), nome.isEmpty() ? arquivo : nome};
}

QString LocalDe(const QString& pastaLocal, const QString& arquivo) {
    QString p = JuntaCaminho(pastaLocal);
    if (!p.isEmpty() && !p.endsWith(u'/')) p += u'/';
    return p + arquivo;
}

}  // namespace

TTransferir::TTransferir(QWidget* pai) : QWidget(pai, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("Transferir"));
    setWindowTitle(QStringLiteral("Transferência de Arquivos"));
    pastaCriacao_ = QDir::currentPath();

    auto* principal = new QVBoxLayout(this);
    Progresso = new QProgressBar(this);
    Progresso->setObjectName(QStringLiteral("Progresso"));
    Progresso->setRange(0, 100);
    Progresso->setValue(0);
    principal->addWidget(Progresso);

    auto* grade = new QGridLayout;
    auto rotulo = [&](const QString& texto, int coluna) {
        auto* r = new QLabel(texto, this);
        grade->addWidget(r, 0, coluna);
        auto* valor = new QLabel(this);
        valor->setFrameShape(QFrame::StyledPanel);
        valor->setMinimumWidth(110);
        grade->addWidget(valor, 1, coluna);
        return valor;
    };
    TempoDecorrido = rotulo(QStringLiteral("Tempo decorrido"), 0);
    TempoDecorrido->setObjectName(QStringLiteral("TempoDecorrido"));
    TempoDecorrido->setText(QStringLiteral("00:00:00"));
    TempoConclusao = rotulo(QStringLiteral("Tempo restante"), 1);
    TempoConclusao->setObjectName(QStringLiteral("TempoConclusao"));
    VelocidadeMedia = rotulo(QStringLiteral("Velocidade média"), 2);
    VelocidadeMedia->setObjectName(QStringLiteral("VelocidadeMedia"));
    VelocidadeMedia->setText(QStringLiteral("0,00 kb/s"));
    principal->addLayout(grade);

    DebugListBox = new QListWidget(this);
    DebugListBox->setObjectName(QStringLiteral("DebugListBox"));
    DebugListBox->setMinimumHeight(160);
    principal->addWidget(DebugListBox);

    CancelBtn = new QPushButton(QStringLiteral("Parar"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    principal->addWidget(CancelBtn, 0, Qt::AlignRight);
    connect(CancelBtn, &QPushButton::clicked, this, [this] { Cancelar = true; });

    TimerFechar = new QTimer(this);
    TimerFechar->setInterval(10000);
    TimerFechar->setSingleShot(true);
    connect(TimerFechar, &QTimer::timeout, this, &QWidget::close);

    resize(520, 320);
    // At the left edge, its bottom 30 pixels above the screen's.
    if (QScreen* tela = QGuiApplication::primaryScreen()) {
        const QRect r = tela->availableGeometry();
        move(r.left(), qMax(r.top(), r.bottom() - height() - 30));
    }
    aberto = this;
}

TTransferir::~TTransferir() = default;

void TTransferir::MostraProgresso(const ProgressoFtp& p) {
    // A window placed above the screen is a silent transfer.
    if (y() < 0) return;
    TimerFechar->stop();
    VelocidadeMedia->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(p.kbps, 'f', 2) +
                             QStringLiteral(" kb/s"));
    if (p.total > 0) {
        // The gauge counts kilobytes: a file beyond 2 GB still fits an int.
        Progresso->setMaximum(int(qMax<qint64>(1, p.total / 1024)));
        Progresso->setValue(int(qMin(p.bytes, p.total) / 1024));
    }
    if (p.restantes >= 0) TempoConclusao->setText(SegundosParaHora(qint64(p.restantes)));
    const qint64 s = qint64(p.segundos);
    TempoDecorrido->setText(QStringLiteral("%1:%2:%3")
                                .arg(s / 3600, 2, 10, QLatin1Char('0'))
                                .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                                .arg(s % 60, 2, 10, QLatin1Char('0')));
    TimerFechar->start();
}

void TTransferir::AdicionaLinha(const QString& linha) {
    DebugListBox->addItem(linha);
    DebugListBox->setCurrentRow(DebugListBox->count() - 1);
}

void TTransferir::closeEvent(QCloseEvent* e) {
    TimerFechar->stop();
    Cancelar = true;
    // A running transfer stops at its next progress report; the window waits
    // for it and closes when the operation returns.
    if (rodando_) {
        e->ignore();
        return;
    }
    QDir::setCurrent(pastaCriacao_);
    QWidget::closeEvent(e);
}

ResultadoFtp TTransferir::Executa(OperacaoFtp operacao, const ContaFtp& conta, const QString& pastaRemota,
                                  const QString& arquivo, const QString& arquivoLocal) {
    if (operacao == OperacaoFtp::Receber && !ArquivoPodeSerBaixado(arquivo)) {
        ResultadoFtp recusado;
        recusado.erro = QStringLiteral("arquivo recusado: ") + arquivo;
        return recusado;
    }
    Cancelar = false;
    Progresso->setValue(0);
    if (!isVisible()) show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    rodando_ = true;
    ResultadoFtp resultado;
    QEventLoop espera;
    QPointer<TTransferir> janela(this);
    std::thread trabalho([&, janela] {
        ClienteFtp cliente(conta);
        cliente.cancelar = &Cancelar;
        cliente.progresso = [janela](const ProgressoFtp& p) {
            QMetaObject::invokeMethod(janela, [janela, p] { if (janela) janela->MostraProgresso(p); }, Qt::QueuedConnection);
        };
        cliente.registro = [janela](const QString& l) {
            QMetaObject::invokeMethod(janela, [janela, l] { if (janela) janela->AdicionaLinha(l); }, Qt::QueuedConnection);
        };
        switch (operacao) {
        case OperacaoFtp::Enviar:
            resultado = cliente.Envia(arquivoLocal, pastaRemota, arquivo);
            break;
        case OperacaoFtp::Receber:
            resultado = cliente.Recebe(pastaRemota, arquivo, arquivoLocal);
            break;
        case OperacaoFtp::Remover:
            resultado = cliente.Remove(pastaRemota, arquivo);
            break;
        }
        QMetaObject::invokeMethod(&espera, "quit", Qt::QueuedConnection);
    });
    espera.exec();
    trabalho.join();
    // The lines and progress still queued belong to this transfer.
    QCoreApplication::sendPostedEvents(this);
    rodando_ = false;
    QApplication::restoreOverrideCursor();
    if (resultado.ok && operacao != OperacaoFtp::Remover) AdicionaLinha(QStringLiteral(" Transferência completa."));
    return resultado;
}

bool TTransferir::InternetEnviar(const QString& pastaLocal, const QString& pastaRemota, const QString& arquivo) {
    const ContaAtualizacao c = ContaServidorAtualizacao();
    if (!c.valida()) {
        close();
        return false;
    }
    return InternetEnviarGeral(pastaLocal, pastaRemota, arquivo, c.ftp());
}

bool TTransferir::InternetEnviarGeral(const QString& pastaLocal, const QString& pastaRemota, const QString& arquivo,
                                      const ContaFtp& conta) {
    const ResultadoFtp r = Executa(OperacaoFtp::Enviar, conta, pastaRemota, arquivo, LocalDe(pastaLocal, arquivo.toLower()));
    if (!r.ok && !r.cancelado && !r.semConexao) Atencao(r.erro, QStringLiteral("ERRO"));
    close();
    return r.ok;
}

bool TTransferir::InternetReceber(const QString& pastaLocal, const QString& caminhoRemoto, const QString& arquivo,
                                  const ContaFtp& conta, const QString& mostraErros) {
    if (!InternetAtiva(false)) {
        Atencao(UsuarioLogado + QStringLiteral(", você não está conectado a internet !!!"), QStringLiteral("ERRO"));
        close();
        return false;
    }
    setWindowTitle(QStringLiteral("Donwload (") + arquivo + u')');
    const auto [pasta, nome] = PartesCaminho(caminhoRemoto, arquivo);
    const ResultadoFtp r = Executa(OperacaoFtp::Receber, conta, pasta, nome, LocalDe(pastaLocal, arquivo));
    if (!r.ok && !r.cancelado) {
        if (r.semConexao) {
            Atencao(QStringLiteral("não foi possível conectar ao Servidor de Internet da Zelvar !!!"), QStringLiteral("OK"));
        } else if (r.naoEncontrado) {
            Atencao(UsuarioLogado + QStringLiteral(" não encontrei o arquivo [") + nome +
                        QStringLiteral("] na internet verifique !!!"),
                    QStringLiteral("ERRO"));
        } else {
            if (mostraErros == u"S") Atencao(r.erro, QStringLiteral("OK"));
            RegistraDownload(TextoRegistroFalha(r.erro, r.detalhe));
        }
    }
    close();
    return r.ok;
}

bool TTransferir::InternetReceberGeral(const QString& pastaLocal, const QString& pastaRemota, const QString& arquivo,
                                       const ContaFtp& conta) {
    const QString pasta = pastaRemota.contains(u'/') ? pastaRemota.left(pastaRemota.lastIndexOf(u'/') + 1) : pastaRemota;
    const QString nome = arquivo.contains(u'/') ? arquivo.mid(arquivo.lastIndexOf(u'/') + 1) : arquivo;
    const ResultadoFtp r = Executa(OperacaoFtp::Receber, conta, pasta, nome, LocalDe(pastaLocal, nome));
    if (!r.ok && !r.cancelado) {
        if (r.semConexao) {
            Atencao(QStringLiteral("não foi possível conectar ") + conta.host + QStringLiteral(" !!!"), QStringLiteral("OK"));
        } else if (r.naoEncontrado) {
            Atencao(UsuarioLogado + QStringLiteral(" não encontrei o arquivo [") + nome +
                        QStringLiteral("] na internet verifique !!!"),
                    QStringLiteral("ERRO"));
        } else {
            Atencao(r.erro, QStringLiteral("OK"));
            RegistraDownload(TextoRegistroFalha(r.erro, r.detalhe));
        }
    }
    close();
    return r.ok;
}

bool TTransferir::InternetRemover(const QString& pastaRemota, const QString& arquivo) {
    const ContaAtualizacao c = ContaServidorAtualizacao();
    if (!c.valida()) {
        close();
        return false;
    }
    return InternetRemoverGeral(pastaRemota, arquivo, c.ftp());
}

bool TTransferir::InternetRemoverGeral(const QString& pastaRemota, const QString& arquivo, const ContaFtp& conta) {
    const ResultadoFtp r = Executa(OperacaoFtp::Remover, conta, pastaRemota, arquivo, QString());
    if (!r.ok && !r.semConexao) Atencao(r.erro, QStringLiteral("ERRO"));
    close();
    return r.ok;
}

TTransferir* TransferirAberto() { return aberto.data(); }

void RegistraTelasTransferir() {
    RegistraFormulario(QStringLiteral("TTransferir"), [] {
        auto* t = new TTransferir;
        t->setAttribute(Qt::WA_DeleteOnClose);
        return t;
    });
    TransferirAbertoGancho = [] { return TransferirAberto() != nullptr; };
    // The base's wrappers transfer through a window of their own, one at a
    // time: a transfer asked while one runs goes straight on its thread.
    TransfereFtpGancho = [](OperacaoFtp operacao, const ContaFtp& conta, const QString& pastaRemota,
                            const QString& arquivo, const QString& arquivoLocal) {
        if (TransferirAberto() || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
            ClienteFtp cliente(conta);
            if (operacao == OperacaoFtp::Enviar) return cliente.Envia(arquivoLocal, pastaRemota, arquivo);
            if (operacao == OperacaoFtp::Receber) return cliente.Recebe(pastaRemota, arquivo, arquivoLocal);
            return cliente.Remove(pastaRemota, arquivo);
        }
        auto* t = new TTransferir;
        t->setAttribute(Qt::WA_DeleteOnClose);
        const ResultadoFtp r = t->Executa(operacao, conta, pastaRemota, arquivo, arquivoLocal);
        t->close();
        return r;
    };
    InternetReceberGancho = [](const QString& pastaLocal, const QString& caminhoRemoto, const QString&,
                               const QString& arquivo) {
        const ContaAtualizacao c = ContaServidorAtualizacao();
        auto* t = new TTransferir;
        t->setAttribute(Qt::WA_DeleteOnClose);
        t->InternetReceber(pastaLocal, caminhoRemoto, arquivo, c.ftp(), QStringLiteral("N"));
    };
    BaixaArquivoGancho = [](const QString& pastaLocal, const QString& caminhoRemoto, const QString& arquivo) {
        return BaixaArquivo(pastaLocal, caminhoRemoto, arquivo, QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("S"));
    };
}
