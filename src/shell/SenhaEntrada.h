#pragma once
// TFrameSenhaEntrada: the login frame the main window puts up at its first
// activation and at every return to the login screen.  Three panels, one
// visible at a time: the login (nickname and password), the password change
// and the e-mail signature.
//
// EditarSenha prepares the screen and ends the previous user's session;
// EntradaSenhaSiga signs a user in and starts the session (rights, settings,
// crash marker, presence row, scheduled tasks, module list); SaidaClick ends
// the program in order.  Every refusal is a message with a field to focus,
// which ends the handler there (the silent abort).
//
// The frame's caption is not shown; it carries the state " Primeira Senha"
// while no user has a password.

#include "shell/Menu.h"

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;
class TImageGen;

// Whether a session ended abnormally: the crash marker of the running module
// exists.
bool MarcadorQuedaExiste();
// The notice of an abnormal end, and its activity-log detail.
QString TextoDesligamentoAnormal();
QString DetalheDesligamentoAnormal();
// The log's detail when the marker stayed but this machine's database server
// was still running at the start: the program ended without leaving through
// its exit, the machine neither lost power nor hung.
QString DetalheEncerramentoSemQueda();

class TFrameSenhaEntrada : public TFrameTransparent {
    Q_OBJECT
public:
    explicit TFrameSenhaEntrada(QWidget* pai = nullptr);
    ~TFrameSenhaEntrada() override;

    const QString& caption() const { return caption_; }

    // Login panel.
    QWidget* PnEntradaSenha = nullptr;
    QLabel *ImZelvar = nullptr, *LbNomeUsuario = nullptr, *LbEntradaSenhaUsuario = nullptr, *LogoCliente = nullptr;
    QLabel *NomeRevenda = nullptr, *TelefoneRevenda = nullptr;
    QComboBox* ApelidoAcesso = nullptr;
    QLineEdit* SenhaAcesso = nullptr;
    TImageGen *SigaSenha = nullptr, *SaidaControl = nullptr, *MudarSenha = nullptr, *Configurar = nullptr;
    // Password change panel.
    QWidget* PnSenhaNova = nullptr;
    QLineEdit *ApelidoNovo = nullptr, *SenhaAntiga = nullptr, *SenhaNova = nullptr, *RepitaSenha = nullptr;
    TImageGen *GravarNova = nullptr, *SairNova = nullptr;
    // E-mail signature panel.
    QWidget* PnConfig = nullptr;
    QComboBox* ApelidoConfig = nullptr;
    QLineEdit *SenhaConfig = nullptr, *EmailAssinatura = nullptr;
    TImageGen *GravarEmail = nullptr, *SairEmail = nullptr;

    // The network server address read while the screen was prepared.
    QString EnderecoServidorLoginRede;

public slots:
    void EditarSenha();
    void MontaMenu();
    void EntradaSenhaSiga();
    void SaidaClick();
    void MudarSenhaClick();
    void GravarNovaClick();
    void SairNovaClick();
    void ConfigurarClick();
    void GravarEmailClick();
    // Enter/Esc handling of the nine input fields; true when the key was used.
    bool TeclaPrecionada(QWidget* campo, int tecla);
    void AtivarClick(QWidget* campo);

signals:
    // The sign-in finished and the session has started.
    void sessaoIniciada();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void IniciaSessao(bool primeiroAcesso);
    void CorEntrada(QWidget* campo);
    void CorSaida(QWidget* campo);
    QString tituloAcesso(bool comVersao) const;

    QString caption_;
};
