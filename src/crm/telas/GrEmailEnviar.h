#pragma once
// The e-mail composer "Enviar E-mail": destination and copy with suggestions
// from the records around the customer in focus, look-up lists over six
// tables, attachments, the preview of the body (Qt's rich-text browser), the
// supervisor's mail account panel, and the send through EnviaEmail.
//
// Other areas open it through the form registry ("TFormEmailEnviar"):
//   "CriarEmailUnico" (body file, preview file, TLS text, port, server,
//       password, account, mode[, destination, subject, pictures one per
//       line, copy]); mode "N" sends at once without showing the window and
//       answers whether the message was sent;
//   "CriarEmail" ("Direto", user, customer trade name[, subject[, address]]):
//       the text of TFormProceda::MemoDescricao as a one-paragraph message;
//       with an address, to that address under the subject as given.
// Report previews reach it through EmailRelatorioGancho.

#include "crm/EmailEnviar.h"

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTextBrowser;

class TFormEmailEnviar : public QDialog {
    Q_OBJECT
public:
    explicit TFormEmailEnviar(QWidget* pai = nullptr);
    ~TFormEmailEnviar() override;

    // True when mode "N" sent the message.
    bool CriarEmailUnico(const QString& corpo, const QString& previa, const QString& protocolo, const QString& porta,
                         const QString& servidor, const QString& senha, const QString& conta, const QString& modo,
                         bool modal = true);
    void CriarEmail(const QString& modo, const QString& usuario, const QString& cliente, bool modal = true);
    void AssimilaConfigEmail();
    const ContaEmail& conta() const { return conta_; }
    // True once EnviaEmail accepted the message.
    bool enviado() const { return enviado_; }

    QLineEdit *EdFoco = nullptr, *EmailAssinatura = nullptr, *Assunto = nullptr;
    QPlainTextEdit *EdDestino = nullptr, *Copia = nullptr, *ImageFilesMemo = nullptr, *MemoEmail = nullptr;
    QComboBox *ListaDestino = nullptr, *ListaCopia = nullptr;
    QListWidget* lstAnexos = nullptr;
    QTextBrowser* WebBrowser1 = nullptr;
    QLabel* Status = nullptr;
    QPushButton *BtSiga = nullptr, *BtLista = nullptr, *BtConfig = nullptr, *BtSaida = nullptr, *BtSms = nullptr,
                *BtAnexar = nullptr, *BtApagar = nullptr;
    // The look-up panel.
    QFrame* PnLista = nullptr;
    QLabel* LbPesquisa = nullptr;
    QLineEdit *EdPesquisa = nullptr, *EdEmailLista = nullptr, *EdEmailContato = nullptr;
    QTableWidget *GrLista = nullptr, *GrContatos = nullptr;
    // The settings panel.
    QFrame* PnConfig = nullptr;
    QLineEdit *EdServidor = nullptr, *EdConta = nullptr, *EdSenha = nullptr, *EdPorta = nullptr;
    QComboBox* CbProtocolo = nullptr;
    QPushButton* BtSalvarConfig = nullptr;

public slots:
    void BtEnviarClick();
    void BtListaClick();
    void BtConfigClick();
    void ListaDestinoChange(int indice);
    void ListaCopiaChange(int indice);
    void ModoLista(const QString& tabela);
    void Pesquisa();
    void TransfereLista(bool destino, bool contato);
    void SalvarConfigClick();
    void AnexarClick();
    void ApagarClick();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    void FormShow();
    // "Foco" from the customer in focus, and the suggestions drawn around it.
    void preencheSugestoes();
    void preve(const QString& arquivo);
    void mostraPainel(QFrame* painel);
    void carregaContatos();
    ContaEmail conta_;
    QString tabelaLista_;
    bool pulaShow_ = false;
    bool enviado_ = false;
};

// Picture files a report's mail body names ("cid:IMAGEn" ... "alt=file"),
// in order, as paths beside the body file.
QStringList FigurasCorpoEmail(const QString& corpo);

void RegistraTelasEmail();
