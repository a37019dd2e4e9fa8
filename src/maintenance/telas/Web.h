#pragma once
// TWebZelvar ("Zelvar ® Web Browser"): the sites allowed to the user on nine
// free pages, opened in the system's browser, and the deposit of the e-mails
// the user sent.  Users without the right "webacesso" get the deposit only.

#include "platform/db/Consulta.h"

#include <QWidget>

class ModeloConsulta;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class QTextBrowser;

class TWebZelvar : public QWidget {
    Q_OBJECT
public:
    explicit TWebZelvar(QWidget* parent = nullptr);

    QTabWidget* WebPage = nullptr;
    QWidget* PageZelvar = nullptr;
    QWidget* Pages[10] = {};  // Page1..Page9
    QWidget* PgEmail = nullptr;
    QComboBox* CbPage = nullptr;
    QPushButton* AtivaPagina = nullptr;
    QPushButton* Principal = nullptr;
    QPushButton* Seguranca = nullptr;
    QPushButton* Saida = nullptr;
    QTableView* DbgEmail = nullptr;
    QTextBrowser* WebMail = nullptr;
    Consulta Email;

    // The free page shown (1..9), 0 when another page is.
    int paginaAtiva() const;
    bool enderecoLivre() const { return supervisor_; }

public slots:
    void FormShow();
    void AtivaPaginaClick();
    void PrincipalClick();
    void SegurancaClick();
    void WebPageChange();

protected:
    bool eventFilter(QObject* alvo, QEvent* e) override;

private:
    void abreEmails();
    void mostraEmail();
    bool supervisor_ = false;
};

void RegistraTelaWeb();
