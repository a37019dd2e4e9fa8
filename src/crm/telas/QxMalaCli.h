#pragma once
// TMalaCliente, "Mala direta Cliente": the e-mail campaigns, their picture on
// the web server, the working list gathered from the registers, the queue of
// recipients and the send run.  Rules in crm/MalaCliente.h; every message
// leaves through the composer's immediate mode ("TFormEmailEnviar",
// "CriarEmailUnico" mode "N").  The service menu opens it ("Show").

#include "crm/MalaCliente.h"
#include "platform/db/Consulta.h"

#include <QDateTime>
#include <QWidget>

#include <functional>

class ComboDados;
class EditDados;
class GradeDados;
class MemoDados;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTextBrowser;

class TMalaCliente : public QWidget {
    Q_OBJECT
public:
    explicit TMalaCliente(QWidget* pai = nullptr);
    ~TMalaCliente() override;

    void Mostra();
    void IncluirClick();
    void SalvarClick();
    void CancelarClick();
    void ExcluirClick();
    void ClonarClick();
    void CapturarFotoClick();
    void TelaCheiaClick();
    void MontarMalaClick();
    void GerarEmailClick();
    void ApagarFilaClick();
    void DispararClick();
    void TestarEnvioClick();
    // The recipient send: the two files, the composer's checks, then the
    // composer.  False when refused before anything was sent.
    bool EnviaDestinatario(const QString& email);
    QString IdAtual() const;

    Consulta MalaCli, MalaCliDet;
    // The server's moment (a test sets its own clock).
    std::function<QDateTime()> Relogio = InstanteMala;
    EnvioMala Envio;

    GradeDados *DbgMala = nullptr, *DbgEmails = nullptr;
    QPushButton *BtIncluir = nullptr, *BtSalvar = nullptr, *BtCancelar = nullptr, *BtExcluir = nullptr,
                *BtClonar = nullptr, *BtSair = nullptr;
    QTabWidget* Paginas = nullptr;
    // "Imagem nuvens"
    QTextBrowser* Navegador = nullptr;
    QLabel* LbEndereco = nullptr;
    QPushButton *BtTelaCheia = nullptr, *BtCapturar = nullptr;
    // "Email da mala"
    QLabel *LbQtde = nullptr, *ImLocal = nullptr, *LbEnviando = nullptr;
    EditDados *DbConta = nullptr, *DbSenha = nullptr, *DbServidor = nullptr, *DbPorta = nullptr;
    ComboDados* DbProtocolo = nullptr;
    QPushButton *BtDisparar = nullptr, *BtTestar = nullptr, *BtCancelarEnvio = nullptr;
    QProgressBar* Gauge = nullptr;
    // "Gerar a Mala"
    QListWidget* ChkFontes = nullptr;
    QPlainTextEdit *EdComandoSql = nullptr, *MemoMontagem = nullptr;
    QLineEdit *EdTipoDestino = nullptr, *EdNomeCampo = nullptr;
    QLabel* LbMontagem = nullptr;
    MemoDados* DbEnviarPara = nullptr;
    QPushButton *BtMontar = nullptr, *BtGerar = nullptr, *BtApagarFila = nullptr;
    QProgressBar* GaugeGerar = nullptr;
    // "Html" and "Texto"
    MemoDados *DbConteudo = nullptr, *DbTexto = nullptr;
    QTextBrowser* Previa = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void abreCampanhas(const QString& recno = QString());
    void abreDestinatarios();
    void atualizaPagina();
    // The campaign and the address being typed, saved; false (told) when one
    // was not.
    [[nodiscard]] bool gravaPendentes();
    Consulta* alvo_ = nullptr;  // the list the toolbar acts on
    QString idDestinatarios_;
    int observador_ = -1;
};

void RegistraTelasMala();
