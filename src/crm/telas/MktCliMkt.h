#pragma once
// The telemarketing list: contacts to be called, with the date of the last
// call, their capture from fixed-width files, and their moves to prospect
// and to stand-by.

#include "crm/telas/ListaContatos.h"

class QCheckBox;
class QGroupBox;
class QProgressBar;
class QRadioButton;

class TClienteMarketing : public TListaContatos {
    Q_OBJECT
public:
    explicit TClienteMarketing(QWidget* pai = nullptr);
    void EditarCliente();

    QPushButton *ConverterPotencial = nullptr, *ConverterStandBy = nullptr, *Captura = nullptr, *Pesquisar = nullptr;
    QCheckBox* CkNaoLigou = nullptr;
    QLineEdit* EdCliente = nullptr;  // the quick search
    // The address labels of the list.
    QPushButton* MalaDireta1 = nullptr;
    QGroupBox* PnMalaDireta = nullptr;
    QRadioButton *CkDestinatario = nullptr, *CkRemetente = nullptr;
    QLineEdit* QtdeEtiqueta = nullptr;
    QCheckBox* CkUsarContato = nullptr;
    QProgressBar* ProgressoMala = nullptr;
    QPushButton *GerarMalaDireta = nullptr, *MalaDiretaSaida = nullptr, *ConfigurarEtiqueta = nullptr;

public slots:
    void ConverterPotencialClick();
    void ConverterStandByClick();
    // Captures the file (the dialog asks for one when empty).
    void CapturaClick(const QString& arquivo = QString());
    // A call made today: only on a row without one.  False (told) when the
    // row was not saved.
    [[nodiscard]] bool RegistraLigacao();
    void PesquisaNome(const QString& texto);
    void MalaDireta1Click();
    void GerarMalaDiretaClick();

protected:
    void completaFiltro(FiltroContatos& f) override;
    bool podeOrdenar() override;
    QString colunaNome() const override { return QStringLiteral("Nome"); }
    QString colunaRazao() const override { return QStringLiteral("Nome"); }
};
