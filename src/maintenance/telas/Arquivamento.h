#pragma once
// TArquivamento: moves finished rows into the history tables ("Enviar para
// Histórico") or back ("Trazer do Histórico"), one family per tab; the
// caption decides the direction.

#include "maintenance/Arquivamento.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

class TArquivamento : public QWidget {
    Q_OBJECT
public:
    explicit TArquivamento(QWidget* parent = nullptr);

    // Sets the caption, fills the companies and shows the form modally.
    void MostraArquivarAtivar(const QString& titulo);
    // The preparation alone (caption and companies).
    void Prepara(const QString& titulo);

    QLineEdit* HistoricoInicio = nullptr;
    QLineEdit* HistoricoFim = nullptr;
    QTabWidget* PageArquivar = nullptr;
    QListWidget* CkContas = nullptr;
    QCheckBox* CkFinanceiroTodos = nullptr;
    QListWidget* CkMovimento = nullptr;
    QCheckBox* CkEstoqueTodos = nullptr;
    QListWidget* CkCaixa = nullptr;
    QListWidget* CkProducao = nullptr;
    QListWidget* CkDental = nullptr;
    QComboBox* CbEmpresaHst = nullptr;
    QPushButton* BtSiga = nullptr;
    QPushButton* BtSaida = nullptr;

    // Marks an item of a check list by its caption.
    static void MarcaItem(QListWidget* lista, const QString& texto, bool marcado = true);
    // The user's choices as the run reads them.
    FiltroArquivo Filtro() const;

public slots:
    void BtSigaClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

void RegistraTelaArquivamento();
