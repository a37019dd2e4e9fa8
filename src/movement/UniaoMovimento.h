#pragma once
// Joining one customer's sales (or production orders) of one company and one
// period into a single pre-order ("PP", kind "D"), so that one fiscal note can
// be issued for all of them.  The documents joined are not changed: joining
// the same period twice gives two pre-orders.
//
// The capture fills the scratch `venda` of the workstation (the list the user
// may still thin out); the join writes the pre-order, its lines and totals in
// one unit on the shared connection, its number drawn just before.  The
// pre-order's lines move no stock: the joined sales already did.
#include <QString>
#include <functional>

class QWidget;

struct FiltroUniao {
    QString cliente;          // `cliente.fantasia`
    QString inicio, fim;      // "dd/mm/yyyy"
    QString empresa;
    bool producao = false;    // "Produção" checked in the kind list
    bool venda = true;        // "Venda" checked
    bool soComCupom = false;  // "Juntar só se tiver cupom fiscal"
};

struct FocosUniao {
    QWidget *cliente = nullptr, *inicio = nullptr, *fim = nullptr, *empresa = nullptr;
};

// Checks the filter and fills the capture list; the number of documents
// captured, or -1 after a refusal (a bad date ends the action silently).
// Nothing captured is told.
int CapturaUniao(const FiltroUniao& filtro, const FocosUniao& focos = {});
// Empties the capture list; false when it could not (told).
[[nodiscard]] bool LimpaCapturaUniao();
// Leaves one captured document out of the join.
bool RetiraCapturaUniao(const QString& recno);

// Joins the captured sales (or production orders, by the filter's kind) and
// tells the outcome; the pre-order's number, empty when nothing was written.
// The capture is emptied after a join.
QString UnirMovimentos(const FiltroUniao& filtro, bool juntarIguais);
QString UnirVenda(const FiltroUniao& filtro, bool juntarIguais);
QString UnirProducao(const FiltroUniao& filtro, bool juntarIguais);

// Asked at fixed points of the unit ("cabecalho", "linha", "fim"); false
// gives the join up there.  For tests that break a join midway.
inline std::function<bool(const QString& etapa)> EtapaUniaoGancho;
