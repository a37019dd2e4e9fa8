/*
 * Fills a cheque template and prints it: the constructor loads the template and hooks the words
 * lines to the report's preparation, callers place and fill items by name, and imprime runs the
 * report.
 */
#include "printing/telas/ChequeImpressao.h"

#include "common/telas/ImpressaoRelatorio.h"
#include "platform/report/Modelo.h"

#include <stdexcept>

TChequeImpressao::TChequeImpressao() : FormRelatorio(QStringLiteral("Cheque")) {
    IniciaModelosImpressao();
    QString erro;
    const QString arquivo = LocalizaModelo(QStringLiteral("chequeimpressao"), QString());
    if (arquivo.isEmpty() || !CarregaModelo(relatorio, arquivo, [](const QString&) { return nullptr; }, {}, &erro))
        throw std::runtime_error("modelo do cheque ausente: " + erro.toStdString());
    // Hooked to the preparation, so ValorExtenso may be set at any time before imprime lays the
    // surface out.
    relatorio.antesPreparar = [this](Relatorio&) { QRBand1BeforePrint(); };
}

void TChequeImpressao::QRBand1BeforePrint() {
    // A third words line is not printed: the cheque has two; a missing
    // second line leaves its place empty.
    item(QStringLiteral("ValorExtenso1")).texto = ValorExtenso.value(0);
    item(QStringLiteral("ValorExtenso2")).texto = ValorExtenso.value(1);
}

ComponenteRelatorio& TChequeImpressao::item(const QString& nome) {
    ComponenteRelatorio* c = relatorio.componente(nome);
    if (!c) throw std::out_of_range("componente ausente: " + nome.toStdString());
    return *c;
}

// The arguments come top first, while moveTo takes the left edge first. The item keeps its size.
void TChequeImpressao::posiciona(const QString& nome, int topo, int esquerda) {
    ComponenteRelatorio& c = item(nome);
    c.area.moveTo(esquerda, topo);
}

bool TChequeImpressao::imprime(QWidget* origem, const QString& modo) {
    relatorio.descarta();
    return ImprimirQuickReport(origem, relatorio, modo);
}
