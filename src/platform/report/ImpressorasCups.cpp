/*
 * Wraps Qt's printer information in one provider and hands its address to
 * DefineProvedorImpressoras. The paper size comes back empty when the printer, or its default page
 * size, is unknown.
 */
#include "platform/report/ImpressorasCups.h"

#include "platform/sys/ListaImpressoras.h"

#include <QPageSize>
#include <QPrinterInfo>

namespace {

class ProvedorCups final : public ProvedorImpressoras {
public:
    QStringList nomes() const override { return QPrinterInfo::availablePrinterNames(); }
    QString padrao() const override { return QPrinterInfo::defaultPrinterName(); }
    QSizeF papelMilimetros(const QString& nome) const override {
        const QPrinterInfo info = QPrinterInfo::printerInfo(nome);
        if (info.isNull()) return {};
        const QPageSize papel = info.defaultPageSize();
        if (!papel.isValid()) return {};
        return papel.size(QPageSize::Millimeter);
    }
};

}  // namespace

void InstalaImpressorasCups() {
    // Static because only its address is passed on, so it has to outlive this call.
    static const ProvedorCups cups;
    DefineProvedorImpressoras(&cups);
}
