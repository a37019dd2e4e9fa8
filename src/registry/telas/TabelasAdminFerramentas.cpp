// The record tools of the registration window that serve particular
// tables: the organizer link of the union records, blocking a signed-in
// user, the tax-code check of the system messages and the upload of a
// script file; and the dragging of the floating panels.

#include "registry/telas/TabelasAdmin.h"

#include "common/telas/AcessoRegistro.h"
#include "core/Arquivos.h"
#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Progresso.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/ImageGen.h"
#include "schema/ReparosDados.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>

void TTabelasAdmin::BtParlexClick() {
    if (!consulta_ || !consulta_->ativo()) return;
    const Campo recno = consulta_->campoSeExiste(u"recno");
    if (consulta_->vazio() || !recno.valido() || recno.comoTexto().trimmed().isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", é necessário gravar o registro com conteúdo para acessar o parlex !!!"),
                 QStringLiteral("Informativo"), QStringLiteral("OK"), 0, 0, 0, 0, Grid1);
        return;
    }
    const QString chave = ChaveOrganizador(*consulta_);
    if (chave.isEmpty()) return;
    const Campo titulo = consulta_->campoSeExiste(consulta_->nome() == u"SindicatoComunicacao" ? u"assunto" : u"empresa");
    AbreAtividadeParlex(chave, titulo.valido() ? titulo.comoTexto() : QString());
}

void TTabelasAdmin::BtBloqueioClick() {
    if (!consulta_ || consulta_->vazio() || !consulta_->temCampo(u"recno")) return;
    const Campo usuario = consulta_->campoSeExiste(u"usuario");
    if (usuario.valido() && Maiusculo(usuario.comoTexto().trimmed()) == Maiusculo(UsuarioLogado.trimmed())) {
        Mensagem(UsuarioLogado + QStringLiteral(", você não pode se bloquear !!!"), QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"), 0, 0, 0, 0, Grid1);
        return;
    }
    const QString recno = consulta_->campo(u"recno").comoTexto();
    ExecutaSql(QStringLiteral("update usuario set bloqueio=") + Aspas(QStringLiteral("S")) +
               QStringLiteral(" where recno=") + Aspas(recno));
    consulta_->atualiza();
    consulta_->localiza(QStringLiteral("recno"), recno);
}

void TTabelasAdmin::BtValidarClick() {
    if (Mensagem(UsuarioLogado + QStringLiteral(", deseja validar os arquivos ?"), QStringLiteral("Responda-me"),
                 QStringLiteral("?")) != u"SIM")
        return;
    JanelaProgresso(QStringLiteral("Validação fiscais"), QStringLiteral("criar"), QStringLiteral("..."), 0, 13);
    if (VerificaCodigoTributarioGancho) VerificaCodigoTributarioGancho();
    JanelaProgresso(QString(), QStringLiteral("fechar"), QString(), 0, 0);
    RefreshClick();
}

void TTabelasAdmin::BtUploadClick() {
    if (!consulta_ || consulta_->vazio() || !consulta_->temCampo(u"arquivonome")) return;
    const QString arquivo = escolheArquivoEnvio ? escolheArquivoEnvio() : QString();
    if (arquivo.isEmpty()) return;
    const QFileInfo info(arquivo);
    const QString pasta = info.absolutePath();
    const QString base = Minusculo(info.fileName().section(u'.', 0, 0));
    // The file goes into a zip of its base name, beside it, then to the site.
    const QString copiaMinuscula = pasta + u'/' + info.fileName().toLower();
    if (copiaMinuscula != info.absoluteFilePath()) QFile::copy(info.absoluteFilePath(), copiaMinuscula);
    const QString zip = base + QStringLiteral(".zip");
    if (!CompactaArquivo(copiaMinuscula, pasta + u'/' + zip)) return;
    if (!EnviaArquivoInternet(pasta + u'/', QStringLiteral("/public/projeto/script/"), zip, QStringLiteral("N"))) return;
    if (consulta_->estado() == EstadoConsulta::Navegacao) consulta_->edita();
    consulta_->define(u"arquivonome", zip);
    try {
        consulta_->grava();
    } catch (const AbortoSilencioso&) {
    }
}

// ---- dragging the floating panels by their title ------------------------------------------------

bool TTabelasAdmin::arrastaPainel(QObject* alvo, QEvent* e) {
    QWidget* painel = nullptr;
    if (alvo == LbFiltro || alvo == PnFiltrar) painel = PnFiltrar;
    else if (alvo == PnImprimir || (tituloImpressao_ && alvo == tituloImpressao_)) painel = PnImprimir;
    if (!painel) return false;
    auto* m = static_cast<QMouseEvent*>(e);
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (m->button() != Qt::LeftButton) return false;
        arrasto_ = painel;
        inicioArrasto_ = m->globalPosition().toPoint();
        origemArrasto_ = painel->pos();
        return true;
    case QEvent::MouseMove:
        if (arrasto_ != painel) return false;
        painel->move(origemArrasto_ + (m->globalPosition().toPoint() - inicioArrasto_));
        return true;
    case QEvent::MouseButtonRelease:
        if (arrasto_ != painel || m->button() != Qt::LeftButton) return false;
        painel->move(origemArrasto_ + (m->globalPosition().toPoint() - inicioArrasto_));
        arrasto_ = nullptr;
        return true;
    default: return false;
    }
}
