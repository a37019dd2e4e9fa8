/*
 * Connects the core's hooks and services to the windows that carry them out, so that core routines
 * can show progress, notices and choosers without depending on widgets. Most of the work is
 * delegated to one install routine per feature; the remaining hooks are assigned here, directly or
 * through small lambdas that adapt the arguments.
 */
#include "common/telas/TelasBase.h"

#include "common/telas/RotinasImpressao.h"
#include "common/telas/AcessoRegistro.h"

#include "common/telas/AjudaSql.h"
#include "common/telas/Calculadora.h"
#include "common/telas/Avisos.h"
#include "common/telas/ConfigMySql.h"
#include "common/telas/SenhaLiberacao.h"
#include "common/telas/PaineisProceda.h"
#include "common/telas/QxEmpresa.h"
#include "common/telas/TelaEscolhePreco.h"
#include "common/telas/ZelvarProgresso.h"
#include "core/Progresso.h"
#include "core/Servicos.h"
#include "platform/report/ImpressorasCups.h"
#include "platform/ui/AltSemLetra.h"
#include "platform/ui/DisplayZelvar.h"
#include "platform/ui/LigacaoCampo.h"
#include "platform/ui/RegrasJanelas.h"

void InstalaTelasBase() {
    InstalaServicoControles();
    InstalaRegrasJanelas();
    InstalaConfirmacaoDigitacao();
    InstalaDigitacaoSobMensagem();
    InstalaAltSemLetra();
    InstalaImpressorasCups();
    InstalaPaineisProceda();
    InstalaJanelaEscolhePreco();
    InstalaEscolheEmpresa();
    InstalaSenhaLiberacao();
    InstalaConfigMySql();
    RegistraTelaConfigMySql();
    InstalaPesquisasF3();
    JanelaProgressoGancho = MostraJanelaProgresso;
    LinhaAvisoGancho = [](const QString& linha, long long corFundo, long long corTexto) {
        // MostraAviso needs somewhere to put an answer, but this hook returns nothing, so the
        // answer is dropped.
        QString resposta;
        MostraAviso(linha, QString(), QStringLiteral("+"), corFundo, corTexto, 16, nullptr, 0, resposta);
    };
    // The timers hand the text colour first, then the background.
    MostraAlertaOndrelGancho = [](const QString& titulo1, const QString& titulo2, const QString& mensagem,
                                  long long corTexto, long long corFundo, int tag) {
        // Besides swapping the colours, this moves tag ahead of them, as MostraAlertaOndrel takes
        // it right after the message.
        MostraAlertaOndrel(titulo1, titulo2, mensagem, tag, corFundo, corTexto);
    };
    FechaAlertaOndrelGancho = FechaAlertaOndrel;
    InstalaRotinasImpressao();
    InstalaAcessoRegistro();
    RegistraTelaCalculadora();
}
