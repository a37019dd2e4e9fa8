// The documents issued from the finance entries: the payment receipt, the
// trade notes, the services invoice and the boletos.

#include "finance/telas/CprArq.h"
#include "finance/telas/CprArqApoio.h"

#include "finance/ImpressaoContas.h"
#include "finance/FaturasContas.h"
#include "common/Sessao.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "formularios/RegistroFormularios.h"
#include "finance/Boletos.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTableView>

using namespace cpr_contas;

// Issues documents for the entry the grid's query stands on, leaving the work itself to
// ImpressaoContas, FaturasContas and GerarBoletos, or to another form opened with AbreEntrada. The
// receipt and boleto handlers first send a pending edit through GravarClick. A refresh may leave
// the query on another row, so the service order and boleto handlers keep the recno beforehand and
// look it up again afterwards.
void TCprContas::BtReciboClick() {
    if (dados_->RecPag.estado() != EstadoConsulta::Navegacao) GravarClick();
    if (ImpressaoContas::Marcas().isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", você tem que dar duplo click sobre o Evento que quer emitir Recibo !!!,") +
                     QStringLiteral(" só é possível emitir um recibo por vez !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, 0, 0, 0, DbgRecPag);
        return;
    }
    Consulta& q = dados_->RecPag;
    // A closed or empty query has no Tipo to read, so the type the screen is showing stands in for
    // it.
    const QString tipo = q.ativo() && !q.vazio() ? q.campo(u"Tipo").comoTexto() : Estado.TipoAtual;
    // NomeRazao is what FiltroSigaClick stored from the last filter applied; it is used only with
    // the box checked and a client typed, otherwise the row's Cliente goes on the receipt.
    const QString nome = CkRazao->isChecked() && !ClienteFilter->text().trimmed().isEmpty()
                             ? Estado.NomeRazao
                             : (q.ativo() && !q.vazio() ? q.campo(u"Cliente").comoTexto() : QString());
    const QString classe = QStringLiteral("TReciboNovo");
    AbreEntrada(classe, PedidoEntrada{QStringLiteral("MontaRecibo"), {nome, tipo}, true});
    RefreshClick();
    DbgRecPag->setFocus();
}

// Override cursors stack in Qt, so the one pushed here must be popped on both the normal and the
// throwing path.
int TCprContas::MontaDuplicata() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int n = 0;
    try {
        n = ImpressaoContas::MontaDuplicata(dados_->RecPag);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    return n;
}

void TCprContas::BtNfeServicoClick() {
    // A service order written here carries the workstation number, which must exist.
    if (NomeModulo != u"ZELVARCASTELLANY") ExigeNumeroCaixa();
    Consulta& q = dados_->RecPag;
    if (!q.ativo() || q.vazio()) return;
    const QString recno = q.campo(u"recno").comoTextoSql();
    // Kept to tell, after the call, whether the order number is new to the entry.
    const QString antes = q.campo(u"Documentoauxiliar").comoTexto().trimmed();
    setWindowState(Qt::WindowMinimized);
    QString numero;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            numero = FaturasContas::OrdemServicoDoLancamento(recno);
        } catch (...) {
            // Without this the exception would leave the wait cursor on and the screen minimised.
            QApplication::restoreOverrideCursor();
            setWindowState(Qt::WindowMaximized);
            throw;
        }
        QApplication::restoreOverrideCursor();
    }
    // An entry that had no number and got 123 is reloaded and found again; one that already held
    // 123 goes straight to the order.
    if (!numero.isEmpty() && numero != antes) {
        RefreshClick();
        q.localiza(QStringLiteral("recno"), recno);
    }
    if (!numero.isEmpty()) {
        // A sales screen left open would keep its own document: a new one
        // opens on the order.
        const QString classe = QStringLiteral("TEstoqueSaida");
        if (QWidget* aberta = InstanciaFormulario(classe)) aberta->close();
        const QString tipo = NomeModulo == u"ZELVARCASTELLANY" ? QStringLiteral("Adesão") : QStringLiteral("Ordem de Serviço");
        AbreEntrada(classe,
                    PedidoEntrada{QStringLiteral("Show"),
                                  {QStringLiteral("DocumentoFiltro=") + numero, QStringLiteral("CbTipo=") + tipo},
                                  true});
    }
    setWindowState(Qt::WindowMaximized);
    DbgRecPag->setFocus();
}

void TCprContas::BtBoletoClick() {
    if (dados_->RecPag.estado() != EstadoConsulta::Navegacao) GravarClick();
    Consulta& q = dados_->RecPag;
    // Empty when there is no row, which skips the search after the refresh.
    const QString recno = q.ativo() && !q.vazio() ? q.campo(u"recno").comoTextoSql() : QString();
    QString saida;
    GerarBoletos(q.sql(), objectName(), saida);
    RefreshClick();
    if (!recno.isEmpty()) q.localiza(QStringLiteral("recno"), recno);
    DbgRecPag->setFocus();
}
