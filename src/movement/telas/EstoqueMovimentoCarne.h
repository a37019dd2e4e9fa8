#pragma once
// The instalment booklet on the shop's pre-printed booklet paper: one row of
// `impcarne` (local database) per page, four coupons of seven fields each,
// every field where the workstation's booklet layout (`configcarne`) puts
// it.  The layout is read again at every preview, so a change made in the
// layout editor shows at the next one.
#include "printing/telas/Executores.h"

#include <memory>

class Consulta;
class QWidget;

class TEstoqueMovimentoCarne : public FormRelatorio {
    // Declared before the reference that names it: made first.
    std::unique_ptr<Consulta> impCarne_;

public:
    TEstoqueMovimentoCarne();
    ~TEstoqueMovimentoCarne() override;
    // The coupons' rows ("select * from impcarne" on the local connection).
    Consulta& ImpCarne;
    // Places the page, the band and the 28 fields from `configcarne`.
    void ConfigNota();
    // Applies the layout, opens the rows and shows the preview (modal).
    void VendaNotaPreview(QWidget* origem, const QString& sql = QString());
    // The field of group ("cli", "end", "emi", "ven", "doc", "tot", "val") and coupon 1..4.
    ComponenteRelatorio& texto(const QString& grupo, int cupom);
};

// Registers "TEstoqueMovimentoCarne" with its entry "VendaNotaPreview"
// (argument: the rows' statement, default "select * from impcarne").
void RegistraCarneMovimento();
