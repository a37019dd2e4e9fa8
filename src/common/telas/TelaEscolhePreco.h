#pragma once
// The price chooser window ("PnPreco" of the global-state form).

#include "core/EscolhePreco.h"

#include <QDialog>
#include <QString>
#include <QVector>

class QLabel;
class QTableWidget;

class TEscolhePreco : public QDialog {
    Q_OBJECT
public:
    TEscolhePreco(const QVector<LinhaPreco>& linhas, long long corModulo, QWidget* pai = nullptr);

    // The key handler of the grid: Enter takes the current row, "1" to "4"
    // that row, Esc row 1; a row whose price is 0 is refused with a message.
    // Any other key moves to the first row whose key begins with it.
    void DbgPrecoKeyPress(int tecla, const QString& texto);

    // The chosen price (trimmed); empty while nothing was chosen.
    const QString& escolhido() const { return escolhido_; }

    QLabel* TituloPreco = nullptr;
    QTableWidget* DbgPreco = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    // The price cell of row n (1-based); "0" for a row the grid does not have.
    QString precoDaLinha(int n) const;
    void escolhe(int n);

    QVector<LinhaPreco> linhas_;
    QString escolhido_;
};

// Makes the window the chooser of EscolhePrecoProduto.
void InstalaJanelaEscolhePreco();
