#pragma once
// "Entrada de nota pelo Xml - mod. 55": the sales screen's purchase from a
// supplier's NF-e.  The capture panel holds the company, the XML file and
// how the note's items are matched with the products; its "Executar" runs
// the capture (fiscal/CompraXml.h).  The key panel downloads a note by its
// access key or confirms the operation for it (fiscal/AquisicaoXml.h).

#include "fiscal/AquisicaoXml.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TNotaEntradaXml : public QWidget {
    Q_OBJECT
public:
    explicit TNotaEntradaXml(QWidget* pai = nullptr);

    // Sized to the capture panel, centred, shown without blocking.
    void NotaEletronicaCompra();

    // The handlers (public: the tests press them).
    void FormShow();
    void CapturarXMLClick();
    void CapturarXmlOnLineClick();
    void btnManifDestConfOpClick();
    void BtnCapturarXmlCertificadoClick();
    void BtnSairChaveAcessoClick();
    void BtEditarClick();
    void btnVisualizarNfeClick();
    void SigaCapturaXmlClick();
    void SaidaCapturaXmlClick();

    // The open dialog (title, folder); replaced by the tests.
    std::function<QString(const QString& titulo, const QString& pasta)> escolheArquivo;

    QFrame* PnCapturaXml = nullptr;
    QComboBox* CbEmpresa = nullptr;
    QLineEdit* EdNomeXml = nullptr;
    QPushButton* BtCapturarXML = nullptr;
    QRadioButton* CkProdInterno = nullptr;
    QRadioButton* CkProdFabrica = nullptr;
    QRadioButton* CkFabricaEanInterno = nullptr;
    QRadioButton* CkFabricaEanFabrica = nullptr;
    QRadioButton* CkRelaciona = nullptr;
    QCheckBox* CkUsarDetalhadaExistente = nullptr;
    QCheckBox* CkDividirMVA = nullptr;
    QCheckBox* CkNoCadastroPreencherExtra1ComCprod = nullptr;
    QPushButton* BtOnLine = nullptr;
    QPushButton* btManifesto = nullptr;
    QPushButton* BtEditar = nullptr;
    QPushButton* btnVisualizarNfe = nullptr;
    QPushButton* BtSiga = nullptr;
    QPushButton* BtSaida = nullptr;
    QFrame* pnChaveAcesso = nullptr;
    QLineEdit* EdtChaveDeAcesso = nullptr;
    QPushButton* BtCapturarXmlCertificado = nullptr;
    QPushButton* BtSairChave = nullptr;

    fiscal::ComponenteXmlCompra& componente() { return componente_; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    enum class AcaoChave { Download, Manifesto };
    void mostraPainelChave(AcaoChave acao);
    void escondePainelChave();
    void foca(const QString& nome);

    fiscal::ComponenteXmlCompra componente_;
    AcaoChave acaoChave_ = AcaoChave::Download;
    bool fechado_ = false;
};

void RegistraTelaNotaEntradaXml();
