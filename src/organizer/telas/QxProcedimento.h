#pragma once
// "Navegue para ver o conteúdo dos procedimentos": the activity types by
// sector in a tree, their register in a grid, and each type's description,
// rich-text operating procedure and follow-up text, with the procedure's
// Word and PDF documents kept on the file server.  Opened by the menus, the
// organizer and the record opener through the form registry
// ("TProcedimentoOperacional", entry "Show").

#include <QWidget>

#include <memory>

class Consulta;
class EditorRicoDados;
class GradeDados;
class MemoDados;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

class TProcedimentoOperacional : public QWidget {
    Q_OBJECT
public:
    explicit TProcedimentoOperacional(QWidget* pai = nullptr);
    ~TProcedimentoOperacional() override;

    // Builds the tree (once) and shows the first 50 types.
    void MontaArvore();
    // Opens the type of a tree entry; a sector entry hides the register.
    void SelecionaEntrada(const QString& entrada);
    Consulta& dados() { return *dados_; }
    // The type number shown.
    QString recnoAtual() const;

    QTabWidget* PgPaginas = nullptr;
    QTreeWidget* TrAtual = nullptr;
    QWidget* PnDados = nullptr;
    GradeDados* DbgAtividade = nullptr;
    QPushButton *BtIncluir = nullptr, *BtExcluir = nullptr, *BtCancelar = nullptr, *BtAlterar = nullptr,
                *BtGravar = nullptr, *BtSaida = nullptr, *BtFiltro = nullptr;
    QTabWidget* PgDetalhe = nullptr;
    MemoDados *MemoRegra = nullptr, *MemoAcompanhamento = nullptr;
    QLineEdit *DbNuvemDoc = nullptr, *DbNuvemPdf = nullptr;
    QPushButton *BtEnviarDoc = nullptr, *BtEnviarPdf = nullptr, *BtApagarDoc = nullptr, *BtApagarPdf = nullptr,
                *BtLogDoc = nullptr, *BtLogPdf = nullptr, *BtVerPdf = nullptr, *BtBaixarDoc = nullptr,
                *BtAmpliar = nullptr;
    EditorRicoDados* DbWord1 = nullptr;
    QPushButton *BtImprimir = nullptr, *BtImpressora = nullptr, *BtPreview = nullptr, *BtZoom = nullptr;

public slots:
    void BtIncluirClick();
    void BtAlterarClick();
    void BtCancelarClick();
    void BtGravarClick();
    void BtExcluirClick();
    void EnviarDocumento(const QString& tipo, const QString& arquivo = QString());
    void RemoverDocumento(const QString& tipo);
    void VerPdfClick();
    void BaixarDocClick();
    void MostraLog(const QString& tipo);
    void MostraDescricao();
    void BtPreviewClick();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void abre(const QString& sql);
    bool tecla(int tecla);
    std::unique_ptr<Consulta> dados_;
    bool arvoreMontada_ = false;
};

void RegistraTelasOrganizador();
