#include "common/GravacaoPropria.h"

#include "platform/db/Consulta.h"

namespace {

void VoltaANavegar(Consulta& dados) {
    if (dados.estado() == EstadoConsulta::Edicao || dados.estado() == EstadoConsulta::Insercao) dados.cancela();
}

}  // namespace

QString GravaPorConta(Consulta& dados, const std::function<QString()>& grava, bool recusaMantemEdicao) {
    QString recno;
    try {
        recno = grava();
    } catch (...) {
        if (!recusaMantemEdicao) VoltaANavegar(dados);
        throw;
    }
    VoltaANavegar(dados);
    if (dados.ativo()) {
        dados.atualiza();
        if (!recno.isEmpty() && recno != QLatin1String("0")) dados.localiza(QStringLiteral("recno"), recno);
    }
    return recno;
}
