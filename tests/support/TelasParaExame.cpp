#include "support/TelasParaExame.h"

#include "fiscal/telas/NFCe.h"
#include "formularios/ClassesRegistradas.h"
#include "formularios/RegistroFormularios.h"
#include "platform/report/PreImprime.h"
#include "registry/Abridores.h"
#include "shell/FramesMenu.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

std::vector<TelaParaExame> TelasParaExame() {
    std::vector<TelaParaExame> telas;
    const QStringList classes = ClassesRegistradas();
    // A form a menu button opens is opened by that button's entry routine,
    // with its arguments, mode and window state; the others (opened from
    // another screen only) are made and left to be shown.
    QHash<QString, BotaoMenu> botoes;
    for (const DefinicaoMenu& menu : DefinicoesMenus())
        for (const BotaoMenu& b : menu.botoes)
            if (!b.classe.isEmpty() && !b.entrada.isEmpty() && !botoes.contains(b.classe) &&
                b.padrao != Padrao::Nenhum && b.padrao != Padrao::Proprio)
                botoes.insert(b.classe, b);
    for (const QString& classe : classes) {
        if (!botoes.contains(classe) || classe == u"TTabelasAdmin") {
            telas.push_back({classe, [classe] { return CriaFormulario(classe); }});
            continue;
        }
        const BotaoMenu b = botoes.value(classe);
        telas.push_back({classe, [classe, b] {
                             // A modal entry has closed its window, which may be gone.
                             QPointer<QWidget> f = CriaFormulario(classe);
                             ChamaEntrada(f, classe, PedidoEntrada{b.entrada, b.argumentos, b.modal, b.estado});
                             return f.data();
                         }});
    }
    // Windows the screens open that are no form of the registry.
    const std::pair<const char*, TPreImprime::Perfil> previas[] = {
        {"TPreImprime.Novo", TPreImprime::Perfil::Novo},
        {"TPreImprime.Quick", TPreImprime::Perfil::Quick},
        {"TPreImprime.Fast", TPreImprime::Perfil::Fast},
    };
    for (const auto& [nome, perfil] : previas)
        telas.push_back({QString::fromLatin1(nome), [perfil = perfil]() -> QWidget* { return new TPreImprime(nullptr, perfil); }});
    // The fiscal screens with their general panel open below the list, as
    // their "Configurar" button leaves them.
    for (const char* fiscal : {"TNotaFiscalEletronicaConsumidor", "TNotaFiscalEletronica"}) {
        const QString classe = QString::fromLatin1(fiscal);
        if (!classes.contains(classe)) continue;
        telas.push_back({classe + QStringLiteral(".Painel"), [classe] {
                             QWidget* f = CriaFormulario(classe);
                             if (!f) return f;
                             f->show();
                             QApplication::processEvents();
                             auto* tela = qobject_cast<TNotaFiscalEletronicaConsumidor*>(f);
                             EXPECT_TRUE(tela) << classe.toStdString();
                             if (tela) tela->BtnConfigurarClick();
                             QApplication::processEvents();
                             auto* painel = f->findChild<QWidget*>(QStringLiteral("PnGeral"));
                             EXPECT_TRUE(painel && painel->isVisible()) << classe.toStdString();
                             return f;
                         }});
    }
    // The registration tables share one window, opened by each table's
    // opener as its menu button calls it (no display mode: not modal,
    // unless the table always opens so).
    const QString admin = QStringLiteral("TTabelasAdmin");
    if (classes.contains(admin)) {
        for (const DefinicaoAbridor& d : CatalogoAbridores()) {
            const QString nome = d.nome;
            if (!EntradaRegistrada(admin, nome)) continue;
            telas.push_back({admin + u'.' + nome, [admin, nome] {
                                 // A modal entry has closed its window, which may be gone.
                                 QPointer<QWidget> f = CriaFormulario(admin);
                                 ChamaEntrada(f, admin, PedidoEntrada{nome, {QString()}, false});
                                 return f.data();
                             }});
        }
    }
    return telas;
}
