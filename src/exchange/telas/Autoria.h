#pragma once
// The multi-purpose window "Autoria": one panel at a time, chosen by the
// entry that opens it, the window sized to the panel and freed on close.
//  - the branch exchange panel (MostraAntena): direction, period, choice of
//    tables or branches, then the send or receive of the exchange logic, and
//    the disk capture page;
//  - the address-label settings with their test sheet (ConfigurarEtiqueta);
//  - the verse of the day (DefineProverbios) and the authorship notice (Lob);
//  - the text import (MostraCapturarTxt) on the choice list, with its counter.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
struct ConfigEtiqueta;

class TAutoria : public QWidget {
    Q_OBJECT
public:
    explicit TAutoria(QWidget* pai = nullptr);

    // ---- entries: each shows its panel modally --------------------------------------------
    // Role "MATRIZ", "FILIAL" or "LOCAL"; true when a disk capture finished.
    bool MostraAntena(const QString& papel);
    void ConfigurarEtiqueta();
    void DefineProverbios(int topo);
    void Lob();
    void MostraCapturarTxt();
    // The same panels made ready without showing the window (tests and the
    // entries above).
    void MontaAntena(const QString& papel);
    void MontaConfiguracao();
    void MontaProverbios(int topo);
    void MontaLob();
    void MontaCapturarTxt();

    // ---- exchange panel ----------------------------------------------------------------------
    void BtAntena(QPushButton* botao);
    void MostraPeriodo();
    void SigaPeriodoClick();
    void SaidaPeriodoClick();
    void EscolheArquivo();
    void EscolheFilial();
    void EscolhaSigaClick();
    // "(Esc) Saída" of the choice list: back to the exchange panel, or out of
    // the window when the list is the text import's.
    void SaidaFilialClick();
    // The capture page's check-list guard.
    void CbCapturaClickCheck();
    void CapturarWinchester();

    // ---- text import ----------------------------------------------------------------------------
    // The ticked imports, products first, then customers, then suppliers; the
    // first that cannot run says why and stops the rest.
    void ImportarTxtSiga();

    // ---- label settings and verse ---------------------------------------------------------------
    void ImprimirMalaDiretaClick();
    void GravarConfiguracaoClick();
    void SaidaConfiguracaoClick();
    void SigaProverbiosClick();

    QString Direcao;         // "FILIAL-ENVIAR-MATRIZ" ...
    bool Resultado = false;  // a disk capture finished

    QWidget* PnAntena = nullptr;
    QPushButton* AntenaSaida = nullptr;
    QTabWidget* PgAntena = nullptr;
    QWidget *PertinenteMatriz = nullptr, *PertinenteFilial = nullptr, *PgWinchester = nullptr;
    QPushButton *BtMatrizEnviarFilial = nullptr, *BtMatrizReceberFilial = nullptr, *BtFilialEnviarMatriz1 = nullptr,
                *BtFilialReceberMatriz1 = nullptr, *BtFilialEnviarMatriz = nullptr, *BtFilialReceberMatriz = nullptr;
    QComboBox* CbEmpresaWinchester = nullptr;
    QLineEdit *InicioWinchester = nullptr, *FimWinchester = nullptr;
    QListWidget* CbCaptura = nullptr;
    QPushButton* SigaCapturar = nullptr;

    QWidget* PnPeriodo = nullptr;
    QLineEdit *Inicio = nullptr, *Fim = nullptr;
    QPushButton *SigaPeriodo = nullptr, *SaidaPeriodo = nullptr;

    QWidget* PnFilial = nullptr;
    QListWidget* BoxFilial = nullptr;
    QPushButton *EscolhaSiga = nullptr, *SaidaFilial = nullptr;

    QWidget* PnImportar = nullptr;
    QLabel* QtdeImportado = nullptr;

    QWidget* PnConfiguracao = nullptr;
    QSpinBox *EtqColuna = nullptr, *EtqAltura = nullptr, *EtqComprimento = nullptr, *EtqDistLat = nullptr,
             *EtqDistAlt = nullptr, *EtqTopo = nullptr, *EtqMargem = nullptr;
    QDoubleSpinBox *EtqAlturaPapel = nullptr, *EtqLarguraPapel = nullptr;
    QPushButton *GravarConfiguracao = nullptr, *ImprimirMalaDireta = nullptr, *SaidaConfiguracao = nullptr;

    QWidget* PnPapiro = nullptr;
    QLabel* L01 = nullptr;
    QPushButton* SigaProverbios = nullptr;

    QWidget* PnAutor = nullptr;
    QLabel* Figura = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void mostraSo(QWidget* painel);
    void ajustaJanela(QWidget* painel, int acrescimo);
    ConfigEtiqueta configuracaoEditada() const;
    bool lePeriodo(QDate* inicio, QDate* fim);
    QString acaoEscolha_;  // what "(Enter) Siga" of the choice list runs
    bool guardando_ = false;
};

void RegistraTelasAutoria();
