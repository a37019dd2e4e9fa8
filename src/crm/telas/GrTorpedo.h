#pragma once
// The SMS composer "Enviar Torpedo": one short text to one mobile phone,
// queued in `torpedo` for the sender outside the program.  Screens open it
// through the form registry ("TGeralTorpedo", entry "Executar").

#include "crm/Torpedo.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TGeralTorpedo : public QDialog {
    Q_OBJECT
public:
    explicit TGeralTorpedo(QWidget* pai = nullptr);

    // Checks, fills and shows the window modally; a refusal closes it.
    // False when refused before showing.
    bool Executar(const QString& tabelaOrigem, const QString& campoOrigem, const QString& assunto,
                  const QString& telefone, const QString& origem, const QString& campoDestino,
                  const QString& chaveDestino, const QString& tabelaDestino, const QString& nomeDestino,
                  const QString& chaveOrigem, bool modal = true);

    QLineEdit *EdDestino = nullptr, *EdNome = nullptr, *EdTelefone = nullptr, *EdQtde = nullptr;
    QPlainTextEdit* DbMensagem = nullptr;
    QLabel* LbAssinaturaTorpedo = nullptr;
    QPushButton *BtSiga = nullptr, *BtSaida = nullptr;

public slots:
    void DbMensagemChange();
    void BtSigaClick();

private:
    DestinoSms destino_;
};

void RegistraTelasTorpedo();
