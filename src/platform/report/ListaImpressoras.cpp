/*
 * Answers which printers can be chosen, which one is the default and what paper each has. Every
 * answer starts from the provider set by DefineProvedorImpressoras, or from Qt's printing support
 * when none is set; the built-in PDF printer and A4 paper fill the gaps.
 */
#include "platform/report/ListaImpressoras.h"

#include <QPageSize>
#include <QPrinterInfo>

namespace {

class ProvedorCups final : public ProvedorImpressoras {
public:
    QStringList nomes() const override { return QPrinterInfo::availablePrinterNames(); }
    QString padrao() const override { return QPrinterInfo::defaultPrinterName(); }
    QSizeF papelMilimetros(const QString& nome) const override {
        const QPrinterInfo info = QPrinterInfo::printerInfo(nome);
        if (info.isNull())
            return {};
        const QPageSize papel = info.defaultPageSize();
        if (!papel.isValid())
            return {};
        return papel.size(QPageSize::Millimeter);
    }
};

// Not owned: the provider must live as long as it is set. Null brings back the Qt one.
const ProvedorImpressoras* provedorDefinido = nullptr;

}  // namespace

void DefineProvedorImpressoras(const ProvedorImpressoras* provedor) { provedorDefinido = provedor; }

const ProvedorImpressoras& ProvedorImpressorasAtual() {
    static const ProvedorCups cups;
    return provedorDefinido ? *provedorDefinido : cups;
}

bool EhImpressoraPdf(const QString& nome) {
    return nome.trimmed().compare(ImpressoraPdfInterna, Qt::CaseInsensitive) == 0;
}

QStringList ImpressorasDisponiveis() {
    QStringList nomes;
    // A queue named like the built-in printer is dropped, so that name appears once, at the end.
    for (const QString& nome : ProvedorImpressorasAtual().nomes())
        if (!nome.trimmed().isEmpty() && !EhImpressoraPdf(nome))
            nomes << nome;
    nomes << ImpressoraPdfInterna;
    return nomes;
}

QString ImpressoraPadraoSistema() {
    const QString padrao = ProvedorImpressorasAtual().padrao();
    return padrao.trimmed().isEmpty() ? ImpressoraPdfInterna : padrao;
}

QSizeF PapelImpressora(const QString& nome) {
    const QSizeF a4(210.0, 297.0);
    if (EhImpressoraPdf(nome))
        return a4;
    // Unknown printers report an empty size and get A4.
    const QSizeF papel = ProvedorImpressorasAtual().papelMilimetros(nome);
    return papel.isEmpty() ? a4 : papel;
}
