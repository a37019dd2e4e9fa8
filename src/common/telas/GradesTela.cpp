#include "common/telas/GradesTela.h"

#include "core/Globais.h"
#include "core/Sql.h"
#include "platform/ui/GradeDados.h"

void PreparaGradeDados(GradeDados* grade) {
    if (!grade) return;
    grade->setOrigemSomenteLeitura([](const Campo& campo) { return OrigemCampo(campo) == u"R"; });
    grade->setMensagemCinza(UsuarioLogado + QStringLiteral(" os Campos em Cinza não podem ser Alterados !!!"));
}
