#pragma once
// The company chooser "Escolher Empresa": the company of a new record, or
// the company a movement document moves to (common/TrocaEmpresa.h).  With
// fewer than two visible companies it answers at once without showing.

#include <QDialog>
#include <QString>

class QComboBox;
class QPushButton;

class TFrmEscolherEmpresa : public QDialog {
    Q_OBJECT
public:
    explicit TFrmEscolherEmpresa(QWidget* pai = nullptr);

    // Fills the list from the visible companies and shows the form (unless
    // there is only one); the chosen company, empty when the user left or
    // the move was refused.
    QString AtivarEmpresa(const QString& empresaAntiga, const QString& preselecionada, const QString& numero,
                          const QString& cabecalho, const QString& detalhe);
    // The list filled and the choice made, without showing (for AtivarEmpresa
    // and the tests).  True when the form must be shown.
    bool Prepara(const QString& empresaAntiga, const QString& preselecionada, const QString& numero,
                 const QString& cabecalho, const QString& detalhe);

    QComboBox* CbNovaEmpresa = nullptr;
    QPushButton* BtSiga = nullptr;
    QPushButton* BtSaida = nullptr;
    QString escolhida;

public slots:
    void BtSigaClick();

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    QString antiga_, numero_, cabecalho_, detalhe_;
};

void EscolheEmpresa(const QString& empresaAntiga, const QString& preselecionada, const QString& numero,
                    const QString& cabecalho, const QString& detalhe, QString& escolhida);

// Makes this window the company chooser of the logic (EscolheEmpresaGancho).
void InstalaEscolheEmpresa();
