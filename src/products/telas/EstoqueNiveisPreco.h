#pragma once
// The sales screen's two price dialogs: the price edit "Alterar preço de
// Estoque" (a purchase line's product, its four sale prices) and the level
// choice "Escolha o Preço de Venda" (which of up to six prices a sale line
// takes).  The rules of both are products/NiveisPreco.h.
#include "platform/db/Consulta.h"
#include "products/NiveisPreco.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TEstoqueAlterarPreco : public QDialog {
    Q_OBJECT
public:
    explicit TEstoqueAlterarPreco(QWidget* pai = nullptr);
    // Shows the edit for the product of that code and company; 1 whatever
    // happened.  `modal` false leaves it open without blocking (tests).
    int Executar(const QString& empresa, const QString& codigo, bool modal = true);
    void BtSalvarClick();
    void BtSaidaClick();

    Consulta Precos;
    std::array<QWidget*, 4> Painel{};
    std::array<QLabel*, 4> Legenda{};
    std::array<QLineEdit*, 4> Edit{};
    QLabel* Dica = nullptr;
    QPushButton *BtSalvar = nullptr, *BtSaida = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    std::array<NivelEditavel, 4> niveis_;
};

class TEstoqueEscolherPreco : public QDialog {
    Q_OBJECT
public:
    explicit TEstoqueEscolherPreco(QWidget* pai = nullptr);
    // Resolves or shows the choice for the product row; true when a price
    // was handed over in FormProceda->PrecoEscolhido.  The movement date
    // plays no part.  `modal` false leaves the dialog open (tests).
    bool Executar(const QString& recno, const QString& data, bool modal = true);
    // A text typed in the choice's edit.
    void EdEscolhaChange(const QString& texto);
    void BtSaidaClick();

    std::array<QLabel*, 7> Nivel{};  // 1 to 6
    QLineEdit* EdEscolha = nullptr;
    QLabel* Dica = nullptr;
    QPushButton* BtSaida = nullptr;
    int Padrao = 0;  // the last level shown

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    QList<NivelOferecido> oferecidos_;
};

void RegistraTelasNiveisPreco();
