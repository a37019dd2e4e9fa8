#pragma once
// The database set-up form: where the data live (network or not, this machine
// the server or not, the server's address) and, optionally, a database login.
// Saving writes zelvar.ini and zelsql.ini (the latter owner-only, mode 0600)
// in the program folder and applies them through TFormProceda::CarregaSenha
// and ConectaRede.

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TConfiguracaoMySql : public QDialog {
    Q_OBJECT
public:
    explicit TConfiguracaoMySql(QWidget* pai = nullptr);

    // Mode "CRIACAO" (start-up) or "EDICAO".  Shows the form modally, or,
    // when zelvar.ini exists and the mode is not "EDICAO", applies the file
    // (ConectaRede) without showing it.
    void ConfigMySql(const QString& modo);
    // The local server of this machine is the program folder's private
    // MariaDB: "installing" it is starting it and creating the databases.
    void InstalarMySql5(bool forca);

    // This machine's name and address as the form shows them; by default the
    // system's.  Tests fix them.
    static void DefineIdentidadeMaquina(const QString& nome, const QString& ip);

    // The controls, by the names the screen is known by.
    QLabel* NomeMicro = nullptr;
    QLabel* IpLocal = nullptr;
    QComboBox* UsaRede = nullptr;
    QComboBox* EsteMicroServidor = nullptr;
    QLineEdit* IpServidor = nullptr;
    QLineEdit* loginBd = nullptr;
    QLineEdit* SenhaBD = nullptr;
    QPushButton* GravarRede = nullptr;
    QPushButton* SaidaRede = nullptr;

public slots:
    void GravarRedeClick();
    void SaidaRedeClick();
    void UsaRedeChange();
    void EsteMicroServidorChange();

private:
    void mostraPerguntaServidor(bool mostra);
    void mostraEndereco(bool mostra);
    bool testaServidor(const QString& endereco);

    QLabel* rotuloServidor_ = nullptr;
    QLabel* rotuloEndereco_ = nullptr;
    bool mudandoRede_ = false;
};

// Makes the form the one the database start-up opens.
void InstalaConfigMySql();
// Registers the form with the form registry (the utilities menu opens it there).
void RegistraTelaConfigMySql();
