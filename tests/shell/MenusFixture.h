#pragma once
// A global-state form of its own, the scripted presenter, a scratch program
// folder and a clean form registry for each menu test; the environment of the
// menus is put back afterwards.

#include "core/Figuras.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "platform/sys/Caminhos.h"
#include "shell/FramesMenu.h"
#include "shell/Menu.h"
#include "platform/ui/ImageGen.h"
#include "formularios/RegistroFormularios.h"
#include "support/ApresentadorRoteirizado.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

class MenusTeste : public ::testing::Test {
protected:
    void SetUp() override {
        proceda_ = std::make_unique<TFormProceda>();
        anterior_ = FormProceda;
        FormProceda = proceda_.get();
        usuario_ = UsuarioLogado;
        UsuarioLogado = QStringLiteral("MARIA");
        maquina_ = NumeroMaquina;
        NumeroMaquina = QStringLiteral("a1");
        replicacao_ = ReplicacaoAtiva;
        ReplicacaoAtiva = QStringLiteral("0");
        pasta_ = PastaPrograma();
        DefinePastaPrograma(dir_.path());
        // The not-permitted marks, as the start-up writes them.
        QDir().mkpath(JuntaCaminho(dir_.path(), QStringLiteral("bmp")));
        for (const char* marca : {"semdireito80.bmp", "semdireito40.bmp"})
            FiguraDoPrograma(QLatin1String(marca))
                .save(JuntaCaminho(dir_.path(), QStringLiteral("bmp/") + QLatin1String(marca)), "BMP");
        ambiente_ = Ambiente();
        Ambiente().sistemaAtivo = [this] { return sistema; };
        LimpaRegistroFormularios();
    }
    void TearDown() override {
        FechaJanelas();
        LimpaRegistroFormularios();
        Ambiente() = ambiente_;
        DefinePastaPrograma(pasta_);
        ReplicacaoAtiva = replicacao_;
        NumeroMaquina = maquina_;
        UsuarioLogado = usuario_;
        FormProceda = anterior_;
        proceda_.reset();
    }

    void Direitos(const QStringList& chaves) {
        QStringList l;
        for (const QString& c : chaves) l << c.toLower();
        proceda_->ListaDireitos = l;
    }

    std::unique_ptr<TFrameMenu> Frame(const QString& classe) {
        std::unique_ptr<TFrameMenu> f(CriaFrameMenu(classe, nullptr));
        if (f) f->MontaMenu();
        return f;
    }

    // The main window at a screen's size, signed in, with the frames the
    // program registers: the first module's page and the side sub-menu shown.
    static std::unique_ptr<tMenuPrincipal> MenuPrincipalAberto(QSize tela) {
        RegistraFramesMenu([](const QString& classe, std::function<QWidget*(QWidget*)> fabrica) {
            RegistraFrame(classe, std::move(fabrica));
        });
        auto menu = std::make_unique<tMenuPrincipal>();
        menu->VerificaVersao = [] { return true; };
        menu->setGeometry(QRect(QPoint(0, 0), tela));
        menu->show();
        QCoreApplication::processEvents();
        menu->SessaoIniciada();
        QCoreApplication::processEvents();
        return menu;
    }

    // The program's windows other than the frames under test.
    static QList<QWidget*> Janelas(const QString& nome = QString()) {
        QList<QWidget*> r;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<TFrameMenu*>(w) || !w->isVisible()) continue;
            if (w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup) continue;
            if (nome.isEmpty() || w->objectName() == nome) r << w;
        }
        return r;
    }

    static void FechaJanelas() {
        for (QWidget* w : Janelas()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Closes the modal window that the next click opens, noting its name.
    QTimer* FechaModal(QStringList* nomes) {
        auto* t = new QTimer();
        t->setInterval(10);
        QObject::connect(t, &QTimer::timeout, [nomes] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                nomes->append(m->objectName());
                m->close();
            }
        });
        t->start();
        return t;
    }

    QString sistema = QStringLiteral("Erp");
    ApresentadorRoteirizado apresentador;
    QTemporaryDir dir_;

private:
    std::unique_ptr<TFormProceda> proceda_;
    TFormProceda* anterior_ = nullptr;
    QString usuario_, maquina_, replicacao_, pasta_;
    AmbienteMenus ambiente_;
};
