#pragma once
// "Minhas responsabilidades": the activity types assigned to the logged
// user, each one's description, and its procedure PDF a double-click away.

#include <QDialog>
#include <memory>

class Consulta;
class GradeDados;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TFrmQxAtividade : public QDialog {
    Q_OBJECT
public:
    explicit TFrmQxAtividade(QWidget* pai = nullptr);
    ~TFrmQxAtividade() override;

    QLabel *FotoEu, *PnNome, *PnResumo;
    QPlainTextEdit *MeAtividade, *MnResumo;
    GradeDados* DbgAtividade;
    QPushButton* BtMemoRegraAmpliar;

    void DbgAtividadeDblClick();

private:
    void mostraDescricao();
    std::unique_ptr<Consulta> VendedorAtividade;
};
