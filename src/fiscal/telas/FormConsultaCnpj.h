#pragma once
// "Consulta de CNPJ": a company's registration data by its CNPJ, from the
// captcha service (picture fetched, typed characters posted) or from the
// alternative JSON service, whose addresses are typed and saved on the form.  ConsultarCnpj shows it for a register and
// copies what was found into the register's record when it closes.

#include "fiscal/ConsultaCnpj.h"

#include <QDialog>

class Consulta;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class TFormConsultaCnpj : public QDialog {
    Q_OBJECT
public:
    explicit TFormConsultaCnpj(QWidget* pai = nullptr);

    void LabAtualizarCaptchaClick();
    void BtConsultaCnpjConsultarClick();
    void BtConsultaCnpjCapturarClick();
    void CkEnderecoAlterntivoClick();
    void Label1Click();
    // The addresses typed in their fields, checked (TLS only) and written to
    // the settings file; the look-up uses them from then on.  False after
    // telling why (the field at fault takes the focus).
    bool GravarEnderecosClick();
    // The alternative service; with `pergunta` a success asks whether to
    // proceed (and closes on "SIM").
    bool ConsultaServicoAlternativo(const QString& digitos, bool pergunta);

    fiscal::DadosCnpj dados() const;

    QLineEdit* EditCNPJ = nullptr;
    QLineEdit* EditCaptcha = nullptr;
    QLineEdit *EditTipo = nullptr, *EditRazaoSocial = nullptr, *EditAbertura = nullptr, *EditFantasia = nullptr;
    QLineEdit *EditEndereco = nullptr, *EditNumero = nullptr, *EditComplemento = nullptr, *EditBairro = nullptr;
    QLineEdit *EditCidade = nullptr, *EditUF = nullptr, *EditCEP = nullptr, *EditSituacao = nullptr;
    QCheckBox* CkEnderecoAlterntivo = nullptr;
    QLabel* ImagemCaptcha = nullptr;
    QPushButton *BtConsultaCnpjConsultar = nullptr, *BtConsultaCnpjCapturar = nullptr, *BtConsultaCnpjSair = nullptr;
    QPushButton* LabAtualizarCaptcha = nullptr;
    // Where the look-up asks: the alternative service, the captcha picture
    // and query, the revenue's page.
    QLineEdit *EditEnderecoAlternativo = nullptr, *EditEnderecoCaptcha = nullptr, *EditEnderecoConsulta = nullptr,
              *EditPaginaReceita = nullptr;
    QPushButton* BtGravarEnderecos = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void preenche(const fiscal::DadosCnpj& d);
    void limpa();
    fiscal::ConfiguracaoCnpj config_;
};

// Shows the look-up for the CNPJ as typed and copies the result into the
// record (when one is given) of the table "cliente", "fornec" or "clipot".
void ConsultarCnpj(const QString& cnpj, Consulta* dados, const QString& tabela, const QString& naoUsado = QString());

void RegistraTelaConsultaCnpj();
