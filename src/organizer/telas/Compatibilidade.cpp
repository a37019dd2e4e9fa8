/*
 * Builds small windows from captions, window flags and one-line fields; the constructors do the
 * whole job and connect no signals. The fields are created through one helper that sets the object
 * name, and callers fill or read them through the public pointers.
 */
#include "organizer/telas/Compatibilidade.h"

#include <QFormLayout>
#include <QLineEdit>

namespace {
// The parent owns the field, so the windows need no destructor for it. The name is read as
// Latin-1, so keep it plain ASCII.
QLineEdit* Edit(QWidget* pai, const char* nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    return e;
}
}  // namespace

TParlexOrganizerGestaoIncluir::TParlexOrganizerGestaoIncluir(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("ParlexOrganizerGestaoIncluir"));
    setWindowTitle(QStringLiteral(" Inclusão de Atividade - compatibilidade"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
    auto* f = new QFormLayout(this);
    IncluirDocumento = Edit(this, "IncluirDocumento");
    // Read-only stops typing, not setText, so an opener can still fill the document number.
    IncluirDocumento->setReadOnly(true);
    IncluirDocumento->setStyleSheet(QStringLiteral("background:rgb(192,192,192)"));
    IncluirCliente = Edit(this, "IncluirCliente");
    f->addRow(QStringLiteral("Documento :"), IncluirDocumento);
    f->addRow(QStringLiteral("Cliente :"), IncluirCliente);
    setFixedSize(420, 90);
}

TEtapaZelvar::TEtapaZelvar(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("EtapaZelvar"));
    setWindowTitle(QStringLiteral(" Gerenciamento de Projetos"));
    auto* f = new QFormLayout(this);
    // The assignment inside the call stores the member and passes the same pointer to the layout.
    f->addRow(QStringLiteral("Etapa"), FtEtapaNumero = Edit(this, "FtEtapaNumero"));
    f->addRow(QStringLiteral("Projeto"), LbProjetoParlex = Edit(this, "LbProjetoParlex"));
}

TParlexOrganizerGraficoSelecao::TParlexOrganizerGraficoSelecao(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("ParlexOrganizerGraficoSelecao"));
    setWindowTitle(QStringLiteral("Compatibilidade"));
}

TPerfilZelvar::TPerfilZelvar(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("PerfilZelvar"));
    setWindowTitle(QStringLiteral(" Perfil base compatibilidade"));
    FtPerfilRegistro = Edit(this, "FtPerfilRegistro");
    FtPerfilModulo = Edit(this, "FtPerfilModulo");
    // An explicit hide keeps the field unseen when the window is shown; it stays usable as a value
    // holder.
    FtPerfilRegistro->hide();
    FtPerfilModulo->hide();
}

TParlexOrganizerGestaoResumoPessoal::TParlexOrganizerGestaoResumoPessoal(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("ParlexOrganizerGestaoResumoPessoal"));
    setWindowTitle(QStringLiteral("Resumo pessoal estatistico das atividades"));
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    // Closing frees this window, so a pointer kept by its opener is dead after that.
    setAttribute(Qt::WA_DeleteOnClose);
}
