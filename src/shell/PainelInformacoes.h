#pragma once
// TGeralInfoSistema: the small borderless window of "Informações do sistema":
// who and where the user is (nickname, workstation number and fingerprint,
// addresses, program and database versions, the server time last read, the
// counter's customer) and the two switches of the running program: the price
// type of the counter sale and the default company.

#include <QDialog>
#include <QString>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The counter sale's active price type: the index (as text) of the chosen
// item of the price list ("0" = all prices); empty before the first choice.
inline QString TipoPrecoAtivo;

// Where the price list starts.  `indice` is the item to select (-1: none) and
// `habilitado` whether the list may change.
struct EscolhaTipoPreco {
    int indice = -1;
    bool habilitado = true;
};
// From the active price type when there is one; otherwise from the levels the
// workstation applies ("1" or empty: all; else the smallest digit 2..5 there
// names the level 1..4 and locks the list).
EscolhaTipoPreco EscolheTipoPreco(const QString& tipoPrecoAtivo, const QString& tipoPrecoAplicar);

// What the window asks of other subsystems; each has a default.
// The price level of the counter's customer (its `preco`), empty when none.
inline std::function<QString(const QString& cliente)> PrecoClienteGancho;
// Whether a counter sale has begun (the workstation's counter item table has a row).
inline std::function<bool()> VendaIniciadaGancho;
// The local database server's version text.
inline std::function<QString()> VersaoBancoGancho;

// The version text without "-beta".
QString VersaoBancoVisivel(const QString& versao);

class TGeralInfoSistema : public QDialog {
    Q_OBJECT
public:
    explicit TGeralInfoSistema(QWidget* pai = nullptr);

    QWidget* MenuGeral;
    QLabel *NomeUsuario, *NumeroSerie, *IpServidor, *IpCliente, *VersaoMySql, *Horario, *VersaoSistema;
    QLabel *NomeCliente, *NomeVendedor, *LbCaixa, *NumCaixa, *LbUsar, *LbEmpresa;
    QComboBox *CbTipoPreco, *CbEmpresa;
    QPushButton* BtInfoSaida;
    QLineEdit* EdEsc;

public slots:
    // Fills and colours the labels and shows the window modally.
    void MostrarInfo();
    // Fills the labels without showing (MostrarInfo's first part).
    void PreencheInfo();
    void CbTipoPrecoChange(int indice);
    void CbEmpresaChange(int indice);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormCreate();
    bool trataTecla(QKeyEvent* e);
    bool mudandoPreco_ = false;
};

// The window in the form registry ("TGeralInfoSistema", entry "MostrarInfo"),
// as the side sub-menu opens it.
void RegistraTelaInfoSistema();
