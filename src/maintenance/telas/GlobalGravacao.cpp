// The configuration editor's save and its close: the save button, the
// extra taxes' captions, and what the running program takes at the exit.

#include "maintenance/telas/Global.h"

#include "common/telas/Avisos.h"
#include "core/Figuras.h"
#include "core/Variaveis.h"
#include "maintenance/CatalogoConfig.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/LigacaoCampo.h"
#include "schema/CarregaConfiguracao.h"
#include "schema/Catalogos.h"
#include "platform/ui/GradeDados.h"
#include "maintenance/DispositivosConfig.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTabWidget>
#include <QListWidget>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QWidget>

void TConfiguracaoGlobal::CarregaLabelImposto() {
    // The user names the extra taxes: each stored caption titles its percentage.
    const Consulta& sped = registros_.ConfigSped;
    if (!sped.ativo() || sped.vazio()) return;
    for (const CampoConfig& c : CamposDaPagina(QStringLiteral("PgImposto"))) {
        if (!c.coluna.startsWith(QLatin1String("per_"))) continue;
        const Campo legenda = sped.campoSeExiste(QStringLiteral("lb_") + c.coluna.mid(4));
        auto* rotulo = findChild<QLabel*>(QStringLiteral("Lb") + c.coluna);
        if (!rotulo || !legenda.valido()) continue;
        const QString texto = legenda.comoTexto().trimmed();
        rotulo->setText(texto.isEmpty() ? c.legenda : texto);
        rotulo->setMinimumHeight(rotulo->heightForWidth(rotulo->width()));
    }
}

void TConfiguracaoGlobal::GravarConfigClick() {
    if (PaginaAtiva().compare(QStringLiteral("PgImpressaoExtra"), Qt::CaseInsensitive) == 0) {
        // On the layouts' page the save is the current layout's alone
        // (refused or failed, it is told).
        static_cast<void>(registros_.GravaImpressaoTipo());
        DbgImpressao->setFocus();
        return;
    }
    // A value still being typed is taken first; the save checks it with the
    // rest.
    if (QWidget* f = focusWidget(); f && f != tree) {
        gravando_ = true;
        tree->setFocus();
        gravando_ = false;
    }
    if (CbPais) registros_.paisEscolhido = CbPais->currentText();
    if (EdSenhaLogin) registros_.senhaLogin = EdSenhaLogin->text();
    // The list is the page's only once the page has shown it.
    if (ListaAtividades && ListaAtividades->property("carregada").toBool()) {
        QStringList linhas;
        for (int i = 0; i < ListaAtividades->count(); ++i) linhas << ListaAtividades->item(i)->text();
        registros_.atividadesNfe = linhas;
    }
    const ResultadoGravacao r = GravarConfiguracao(registros_);
    if (!r.gravado) {
        // Everything typed stays as it is; the person goes to the refused box.
        if (!r.pagina.isEmpty()) {
            if (QWidget* p = Pagina(r.pagina)) PgConfig->setCurrentWidget(p);
            QWidget* campo = CampoConfigurado(r.tabela, r.campo);
            if (campo) {
                if (auto* e = qobject_cast<QLineEdit*>(campo)) {
                    // Told here: leaving the box with the same text is not told again.
                    caixaRecusada_ = campo;
                    textoRecusado_ = e->text().trimmed();
                    e->selectAll();
                }
                campo->setFocus();
            }
            // After the click, once: the box's own refusal on the way out,
            // when the click's press left it, is these same words.
            if (!r.recusa.isEmpty()) AvisaRecusaDepois(r.recusa, campo);
        }
        return;
    }
    if (EdSenhaLogin) EdSenhaLogin->setText(registros_.senhaLogin);
    // The front-and-back service order prints the logo from its file: it is
    // written when the page showing it is the one saved.
    if (PaginaAtiva().compare(QStringLiteral("PgOficina"), Qt::CaseInsensitive) == 0) {
        auto* abas = PgConfig->currentWidget()->findChild<QTabWidget*>(QStringLiteral("PgOficina1"));
        if (abas && abas->currentWidget() && abas->currentWidget()->findChild<ImagemDados*>(QStringLiteral("ImLogoOficina")))
            GravaLogoVerso(registros_.ConfigOficina);
    }
    CarregaLabelImposto();
    tree->setFocus();
}

void TConfiguracaoGlobal::SaidaClick() { close(); }

void TConfiguracaoGlobal::done(int resultado) {
    FormClose();
    QDialog::done(resultado);
}

void TConfiguracaoGlobal::FormClose() {
    if (fechado_) return;
    fechado_ = true;
    if (ComPort1) ComPort1->fecha();
    if (mostrado_) {
        // The logo edited here is the one the running program prints and shows.
        const QImage logo = LogoAoFechar(registros_.ConfigGeral);
        if (Variaveis && !logo.isNull()) Variaveis->LogoEmpresa = logo;
        if (figura_) {
            const QImage mostrado = logo.isNull() ? FiguraDoPrograma(QStringLiteral("lg.bmp")) : logo;
            figura_->setPixmap(QPixmap::fromImage(mostrado));
        }
    }
    registros_.FechaTodos();
    if (!mostrado_) return;
    // What was changed reaches the running program now, not at the next login.
    QString resposta;
    MostraAviso(QStringLiteral("Fazendo carga de configuração"), QString(), QStringLiteral("+"), 0x800000, 0xFFFFFF, 12,
                nullptr, 0, resposta);
    CarregaConfigSistema();
    MontaMemoConfigoRedeLocalDireito();
    SetConfiguracaoGlobal();
    MostraAviso(QString(), QString(), QStringLiteral("x"), 0, 0, 0, nullptr, 0, resposta);
}
