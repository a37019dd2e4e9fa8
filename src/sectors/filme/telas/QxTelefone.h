#pragma once
// TFrmTelefonesZelvar ("Telefones Zelvar"): the maker's contact list, a
// picture kept beside the program and fetched from the update site when it
// is missing.

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

class TFrmTelefonesZelvar : public QWidget {
    Q_OBJECT
public:
    explicit TFrmTelefonesZelvar(QWidget* parent = nullptr);
    ~TFrmTelefonesZelvar() override;

    // Shows the contact picture (modally by default); on close `foco` gets
    // the focus back.  Without the picture, offers to fetch it while the
    // user agrees; declined, the window closes.
    void AtivarTelefone(QWidget* foco = nullptr, bool modal = true);

    QWidget* PnContato = nullptr;
    QLabel* ImContatoZelvar = nullptr;
    QPushButton *BtAtualizar = nullptr, *BtSair = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    bool mostra();
    QImage fundo_;
    QPointer<QWidget> foco_;
};

void RegistraTelasTelefones();
