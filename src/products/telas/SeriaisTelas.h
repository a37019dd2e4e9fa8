#pragma once
// The small windows of document lines for serial numbers and expiry
// batches: "Lançamento de número de série" (TLancSeriais), the product's
// serial stock "Serial" (TEstoqueSerial) and "Controle de validade"
// (TGeralValidade).  Each is created by its caller, shown modally by its
// entry routine and frees itself on closing.
#include "products/SeriaisLinha.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QTableWidget;
class QComboBox;
class QCheckBox;
class QDateEdit;
class QPushButton;

class TLancSeriais : public QDialog {
    Q_OBJECT
public:
    explicit TLancSeriais(QWidget* pai = nullptr);
    // Loads the line's serials and shows the window (modally unless told).
    void LancamentoSerial(const QString& cabecalho, const QString& detalhe, const QString& numero,
                          const QString& maquina, const QString& codigo, const QString& recno,
                          const QString& descricao, const QString& quantidade, const QString& tipo,
                          const QString& empresa, bool modal = true);

    QLineEdit* EdtCodigoBarra = nullptr;
    QLineEdit* EdtCodigoInicial = nullptr;
    QLineEdit* EdtTamanho = nullptr;
    QLineEdit* EdtQtde = nullptr;
    QTableWidget* Grade = nullptr;
    QPushButton* BtSugerir = nullptr;
    SeriaisLinha& seriais() { return seriais_; }

public slots:
    void IncluirClick();
    void ExcluirClick();
    void SugerirClick();
    void SigaClick();
    void SaidaClick();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void atualiza();
    SeriaisLinha seriais_;
    QLineEdit* produto_ = nullptr;
    QLabel *maximo_ = nullptr, *lancado_ = nullptr, *resta_ = nullptr;
    bool fechar_ = false;
};

class TEstoqueSerial : public QDialog {
    Q_OBJECT
public:
    explicit TEstoqueSerial(QWidget* pai = nullptr);
    void Executar(const QString& empresa, const QString& codigo, bool modal = true);
    QTableWidget* Grade = nullptr;
};

class TGeralValidade : public QDialog {
    Q_OBJECT
public:
    explicit TGeralValidade(QWidget* pai = nullptr);
    // The result "LT" (no batch) goes to *resultado; the window is not shown then.
    void ExecutarValidade(const QString& codigo, const QString& empresa, const QString& lote, const QString& nomeTipo,
                          QString* resultado, bool modal = true);

    QLineEdit* EdtLote = nullptr;
    QLineEdit* EdtNumeroSerie = nullptr;
    QDateEdit* EdtValidade = nullptr;
    QLineEdit* EdtSaldo = nullptr;
    QCheckBox* CkSemData = nullptr;
    QTableWidget* Grade = nullptr;
    QComboBox* FiltroEmpresa = nullptr;
    QLineEdit *FiltroCodigo = nullptr, *FiltroLote = nullptr, *FiltroSerie = nullptr;

public slots:
    bool SalvarClick();
    void IncluirClick();
    void ExcluirClick();
    void FiltrarClick();

private:
    void abre(const QString& sql);
    void mostraLinha(int linha);
    QString codigo_, empresa_, lote_, recno_, condicao_;
    bool somenteVer_ = false;
};

// Registers the windows and their entry routines with the form registry.
void RegistraTelasSeriais();
