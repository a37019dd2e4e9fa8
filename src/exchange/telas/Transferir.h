#pragma once
// The FTP transfer window: one upload, download or delete of one file with
// its gauge, elapsed and remaining time, average speed and the protocol
// conversation.  The transfer runs on a worker thread with a client of its
// own; its progress and log lines are posted to the window, and the caller
// waits in a local event loop, so the screen keeps painting and "Parar"
// answers.  Every operation closes the window when it ends.
//
// The wrappers of the base (BaixaArquivo, EnviaArquivoNuvem ...) reach it
// through the transfer hook that RegistraTelasTransferir installs.

#include "core/Arquivos.h"

#include <QWidget>

#include <atomic>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;

class TTransferir : public QWidget {
    Q_OBJECT
public:
    explicit TTransferir(QWidget* pai = nullptr);
    ~TTransferir() override;

    // The one transfer, on the worker thread; answers its outcome.
    ResultadoFtp Executa(OperacaoFtp operacao, const ContaFtp& conta, const QString& pastaRemota, const QString& arquivo,
                         const QString& arquivoLocal);

    // The update site's account (atualizacao.ini).
    bool InternetEnviar(const QString& pastaLocal, const QString& pastaRemota, const QString& arquivo);
    // caminhoRemoto: folder and file name; mostraErros "S" shows listing and
    // transfer errors (always logged as "Download").
    bool InternetReceber(const QString& pastaLocal, const QString& caminhoRemoto, const QString& arquivo,
                         const ContaFtp& conta, const QString& mostraErros);
    bool InternetRemover(const QString& pastaRemota, const QString& arquivo);
    // Any account (the branch exchange's): messages name the host.
    bool InternetEnviarGeral(const QString& pastaLocal, const QString& pastaRemota, const QString& arquivo,
                             const ContaFtp& conta);
    bool InternetReceberGeral(const QString& pastaLocal, const QString& pastaRemota, const QString& arquivo,
                              const ContaFtp& conta);
    bool InternetRemoverGeral(const QString& pastaRemota, const QString& arquivo, const ContaFtp& conta);

    // Set by "Parar" and by closing; read by the worker.
    std::atomic<bool> Cancelar{false};

    QProgressBar* Progresso = nullptr;
    QLabel* TempoConclusao = nullptr;
    QLabel* TempoDecorrido = nullptr;
    QLabel* VelocidadeMedia = nullptr;
    QListWidget* DebugListBox = nullptr;
    QPushButton* CancelBtn = nullptr;
    QTimer* TimerFechar = nullptr;

    // The window's answer to one progress report (user-interface thread).
    void MostraProgresso(const ProgressoFtp& p);
    void AdicionaLinha(const QString& linha);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    bool rodando_ = false;
    QString pastaCriacao_;
};

// The form class, its entries and the transfer hooks of the base.
void RegistraTelasTransferir();
// The open window (the one transfer at a time), or null.
TTransferir* TransferirAberto();
