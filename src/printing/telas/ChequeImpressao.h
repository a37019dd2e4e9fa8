#pragma once
// TChequeImpressao, the print surface of a blank cheque: eight items placed
// at the positions the bank keeps; the words come as lines, the first two
// printed on the two words positions.

#include "printing/telas/Executores.h"

#include <QStringList>

class QWidget;
struct ComponenteRelatorio;

class TChequeImpressao : public FormRelatorio {
public:
    TChequeImpressao();
    // "Valor", "ValorExtenso1", "ValorExtenso2", "Nominal", "Cidade", "Dia", "Mes", "Ano".
    ComponenteRelatorio& item(const QString& nome);
    void posiciona(const QString& nome, int topo, int esquerda);
    QStringList ValorExtenso;
    // The words lines on their two places (run as the surface is laid out).
    void QRBand1BeforePrint();
    // Runs the surface ("VNF": the preview
    // from which the user prints).
    bool imprime(QWidget* origem, const QString& modo = QStringLiteral("VNF"));
};
