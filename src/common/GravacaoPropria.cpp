/*
 * Runs the caller's own save, takes the dataset out of its edit or insert state, and shows the
 * written row through `toma` or by reopening and locating it.
 */
#include "common/GravacaoPropria.h"

#include "platform/db/Consulta.h"

namespace {

void VoltaANavegar(Consulta& dados) {
    if (dados.estado() == EstadoConsulta::Edicao || dados.estado() == EstadoConsulta::Insercao) dados.cancela();
}

}  // namespace

QString GravaPorConta(Consulta& dados, const std::function<QString()>& grava, bool recusaMantemEdicao,
                      const std::function<bool(const QString& recno)>& toma) {
    QString recno;
    try {
        recno = grava();
    } catch (...) {
        if (!recusaMantemEdicao) VoltaANavegar(dados);
        throw;
    }
    VoltaANavegar(dados);
    // A recno of "0" counts as nothing written: the dataset is reopened but not moved.
    const bool escrito = !recno.isEmpty() && recno != QLatin1String("0");
    if (dados.ativo() && escrito && toma && toma(recno)) return recno;
    if (dados.ativo()) {
        dados.atualiza();
        if (escrito) dados.localiza(QStringLiteral("recno"), recno);
    }
    return recno;
}
