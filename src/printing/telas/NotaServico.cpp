#include "printing/telas/NotaServico.h"

#include "common/telas/ImpressaoRelatorio.h"
#include "core/Globais.h"
#include "platform/report/Modelo.h"

#include <QDateTime>

#include <stdexcept>

TQxNotaServico::TQxNotaServico() : FormRelatorio(QStringLiteral("Nota de Serviço")) {
    IniciaModelosImpressao();
    QString erro;
    const QString arquivo = LocalizaModelo(QStringLiteral("qxnotaservico"), QString());
    if (arquivo.isEmpty() || !CarregaModelo(relatorio, arquivo, [](const QString&) { return nullptr; }, {}, &erro))
        throw std::runtime_error("modelo da nota de serviço ausente: " + erro.toStdString());
    // The server's date and time as last read; the machine's before any read.
    const QString agora = DataHoraAtual.trimmed().isEmpty()
                              ? QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                              : DataHoraAtual.trimmed();
    escreve(QStringLiteral("Data"), agora);
}

ComponenteRelatorio& TQxNotaServico::c(const QString& nome) {
    ComponenteRelatorio* x = relatorio.componente(nome);
    if (!x) throw std::out_of_range("componente ausente: " + nome.toStdString());
    return *x;
}

void TQxNotaServico::escreve(const QString& nome, const QString& texto) {
    c(nome).texto = texto;
    c(nome + u'1').texto = texto;
}
