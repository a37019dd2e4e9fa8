// The activity register's attachments page.

#include "organizer/telas/GestaoAtividade.h"
#include "organizer/telas/GestaoAtividadeApoio.h"

#include "organizer/telas/QxVelocidade.h"
#include "common/PesquisaF3.h"
#include "common/telas/ArrastaPainel.h"
#include "common/telas/Calendario.h"
#include "common/telas/ConvencoesJanela.h"
#include "core/Dinheiro.h"
#include "common/Sessao.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Figuras.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Variaveis.h"
#include "core/DataDigitada.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "organizer/AnexosAtividade.h"
#include "organizer/ArvoreAtividade.h"
#include "movement/telas/PagamentoVenda.h"
#include "organizer/ListagemAtividade.h"
#include "organizer/MovimentoAtividade.h"
#include "organizer/RegrasAtividade.h"
#include "organizer/RecebimentosAtividade.h"
#include "schema/CarregaConfiguracao.h"
#include "organizer/telas/ComplementarMemo.h"
#include "organizer/telas/Compatibilidade.h"
#include "organizer/telas/QxAtividade.h"
#include "organizer/telas/QxMegafone.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"
#include "platform/sys/Caminhos.h"
#include "printing/DadosRelatorio.h"
#include "printing/Listagens.h"
#include "printing/telas/Genericos.h"
#include "printing/telas/Executores.h"
#include "printing/telas/NotaServico.h"

#include <QFileDialog>
#include <QGuiApplication>

using namespace gestao_atividade;
// Lists, uploads, downloads and deletes the files attached to the current activity. The rows live
// in the shared query anexo_, which leAnexos fills from the table named in tabelas_, and its
// current row is the one that download and removal work on. The transfers themselves are done by
// EnviaAnexo, TrazAnexo and RemoveAnexo, each given the cloud account read from the configuration
// at that moment. Upload and removal finish with leAnexos, so the grid shows what the database
// holds whether or not the operation worked.
void TParlexOrganizerGestaoAtividade::leAnexos() {
    // The grid lets go of the query before it is reopened and gets it back afterwards, so it never
    // paints from a result that is being replaced.
    DbgAtendAnexo->setConsulta(nullptr);
    // Attachments are tied to the activity by its recno, not by the number the user sees, and come
    // in the order of their own recno.
    AbreSql(*anexo_, FormProceda->ZelvarRede,
            QStringLiteral("select * from ") + tabelas_.anexo + QStringLiteral(" where id_atendimento=") +
                CitaTextoSql(atividade_->campo(QStringLiteral("recno")).comoTextoSql()) + QStringLiteral(" order by recno"));
    DbgAtendAnexo->setConsulta(anexo_.get());
    DbgAtendAnexo->setColunas({QStringLiteral("atendente"), QStringLiteral("arquivoatualizado"), QStringLiteral("arquivotipo")});
    DbgAtendAnexo->setTitulo(QStringLiteral("atendente"), QStringLiteral("Usuário"));
    DbgAtendAnexo->setTitulo(QStringLiteral("arquivoatualizado"), QStringLiteral("Atualizado"));
    DbgAtendAnexo->setTitulo(QStringLiteral("arquivotipo"), QStringLiteral("Nome"));
}

// A path in escolhido is sent straight away; an empty one makes the user pick a file. Without a
// current activity nothing happens.
void TParlexOrganizerGestaoAtividade::EnviarAnexoClick(const QString& escolhido) {
    if (numeroAtual().isEmpty()) return;
    QString arquivo = escolhido;
    if (arquivo.isEmpty()) {
        showMinimized();
        arquivo = QFileDialog::getOpenFileName(this, QStringLiteral("Informe o arquivo anexo que deseja enviar para nuvens"));
        // The window comes back before the answer is tested, so cancelling the dialog restores it
        // too.
        showMaximized();
        if (arquivo.isEmpty()) return;
    }
    // Recno of the row chosen in the grid, or empty when there is none. The query is tested as
    // open and not empty first, so campo is read only where a row exists.
    const QString selecionado = anexo_->ativo() && !anexo_->vazio() && DbgAtendAnexo->currentIndex().isValid()
                                    ? anexo_->campo(QStringLiteral("recno")).comoTextoSql()
                                    : QString();
    // A failed transfer is told by EnviaAnexo, a row not written by its
    // executor; the list is read again either way.
    static_cast<void>(EnviaAnexo(tabelas_, atividade_->campo(QStringLiteral("recno")).comoTextoSql(), numeroAtual(),
                                 arquivo, selecionado, ContaNuvem::DaConfiguracao()));
    leAnexos();
}

void TParlexOrganizerGestaoAtividade::TrazerAnexoClick() {
    if (!anexo_->ativo() || anexo_->vazio()) return;
    const QString pasta = TrazAnexo(anexo_->campo(QStringLiteral("arquivotipo")).comoTextoSql(),
                                    atividade_->campo(QStringLiteral("cliente")).comoTextoSql(), numeroAtual(),
                                    anexo_->campo(QStringLiteral("atendente")).comoTextoSql(), ContaNuvem::DaConfiguracao());
    // An empty folder name ends here. On Qt's offscreen platform the file has been requested all
    // the same, but the dialog is left out, as nobody could close it.
    if (pasta.isEmpty() || QGuiApplication::platformName() == u"offscreen") return;
    // Only to look at what came: the file chosen here is not used.
    QFileDialog::getOpenFileName(this, QStringLiteral("Acessar arquivo baixado"), pasta);
}

void TParlexOrganizerGestaoAtividade::RemoverAnexoClick() {
    if (!anexo_->ativo() || anexo_->vazio()) {
        Mensagem(UsuarioLogado + QStringLiteral(" arquivo vazio !!!"), TituloAtencao);
        return;
    }
    // The right depends on two people: the one recorded on the attachment row and the one who
    // opened the activity. For a row of ANA in an activity of BIA, a refusal names [ANA] or [BIA].
    const QString remetente = anexo_->campo(QStringLiteral("atendente")).comoTextoSql();
    const QString criador = atividade_->campo(QStringLiteral("atendente")).comoTextoSql();
    if (!PodeRemoverAnexo(UsuarioLogado, remetente, criador)) {
        Mensagem(UsuarioLogado + QStringLiteral(" só quem pode remover esse arquivo é [") + remetente + QStringLiteral("] ou [") +
                     criador + QStringLiteral("] que é o responsável pelo atendimento !!!"),
                 TituloAtencao);
        return;
    }
    // A row not deleted was shown by its executor; the list shows what stands.
    static_cast<void>(RemoveAnexo(tabelas_.anexo, anexo_->campo(QStringLiteral("recno")).comoTextoSql(),
                                  anexo_->campo(QStringLiteral("arquivotipo")).comoTextoSql(),
                                  ContaNuvem::DaConfiguracao()));
    leAnexos();
}
