// The staff register's activities and companies of a person.

#include "registry/telas/CadVend.h"
#include "registry/telas/CadVendApoio.h"

#include "common/PesquisaF3.h"
#include "common/VerificacoesNegocio.h"
#include "common/telas/AcessoRegistro.h"
#include "common/telas/ArvoreOpcoes.h"
#include "common/telas/Calendario.h"
#include "common/telas/ImpressaoRelatorio.h"
#include "common/telas/PecasCadastro.h"
#include "common/telas/QxFoto.h"
#include "core/Conversoes.h"
#include "core/Dinheiro.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/RotinasTexto.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/CoresPadrao.h"
#include "platform/ui/CabecalhoColorido.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/ImageGen.h"
#include "printing/DadosRelatorio.h"
#include "printing/telas/Executores.h"
#include "printing/telas/Genericos.h"
#include "registry/DireitosUsuario.h"
#include "registry/Vendedores.h"
#include "schema/Catalogos.h"
#include "schema/CarregaConfiguracao.h"


using namespace cadastro_vendedor;
// Keeps the two grids of a person, activities in VendedorAtividade and companies in VisiEmp, by
// moving each query between browsing, inserting and editing. The include handlers only append a
// row and focus the grid; nothing is stored until the matching save handler checks the row and
// posts it with grava. For activities, a double click on the grid opens the search on id_atividade
// between those two steps. A refused save throws AbortoSilencioso and leaves the row open for
// correction, while a failed post cancels it.
void TCadastroVendedor::BtAtividadeIncluirClick() {
    if (!VendedorAtividade.ativo() || idVendedor().isEmpty()) return;
    VendedorAtividade.anexa();
    DbgAtividade->setFocus();
}

void TCadastroVendedor::DbgAtividadeDblClick() {
    if (!VendedorAtividade.ativo()) return;
    // An empty grid in browsing has no row to edit. A row just appended is not in browsing, so it
    // still reaches the search.
    if (VendedorAtividade.vazio() && VendedorAtividade.estado() == EstadoConsulta::Navegacao) return;
    // Only a browsing row is switched to editing; one being inserted keeps its state, which the
    // save reads later.
    if (VendedorAtividade.estado() == EstadoConsulta::Navegacao) VendedorAtividade.edita();
    PesquisaF3(QStringLiteral("icatividade"), QStringLiteral("rede"), QStringLiteral("NomeAtividade"), QString(), QString(),
               QStringLiteral("Relação de Atividades"), 300, 0, 0, 400, VendedorAtividade.campo(u"id_atividade"),
               QStringLiteral("recno"), QString(), DbgAtividade, QString(), true, QString(),
               QStringLiteral("parlexatividadever"));
}

void TCadastroVendedor::BtAtividadeSalvarClick() {
    if (!VendedorAtividade.ativo()) return;
    // A browsing row is put into editing first, so the checks and the post below run the same way
    // for a stored row as for a new one.
    if (VendedorAtividade.estado() == EstadoConsulta::Navegacao) {
        if (VendedorAtividade.vazio()) return;
        VendedorAtividade.edita();
    }
    const QString atividade = VendedorAtividade.campo(u"id_atividade").comoTexto();
    // A row left without an activity is dropped.
    if (TextoParaInteiro(atividade) == 0) {
        // For a new row this discards the insertion; for a stored row it only drops the pending
        // change, and the row stays as it was.
        VendedorAtividade.cancela();
        return;
    }
    // A new row has no number of its own yet and passes 0; a stored one passes its recno, so that
    // the check can tell it from the person's other rows.
    const qint64 recno = VendedorAtividade.estado() == EstadoConsulta::Insercao
                             ? 0
                             : VendedorAtividade.campo(u"recno").comoInteiro();
    // Recusa throws, so neither grava nor cancela runs and the repeated activity stays in the grid
    // to be changed.
    if (AtividadeRepetida(FormProceda->ZelvarRede, idVendedor(), atividade, recno))
        Recusa(UsuarioLogado + QStringLiteral(", já existe essa atividade associada a este funcionário verifique !!!"),
               DbgAtividade, QStringLiteral("ERRO"));
    // A post that fails is undone, so the grid does not stay stuck in an open edit.
    if (!VendedorAtividade.grava()) VendedorAtividade.cancela();
}

void TCadastroVendedor::BtAtividadeExcluirClick() {
    if (!VendedorAtividade.ativo() || VendedorAtividade.vazio()) return;
    // The question is asked only when confirmaexclusao is on; with it off, the right side of the
    // && is not evaluated and the delete goes ahead.
    if (ConfigGlobal.confirmaexclusao &&
        !Pergunta(UsuarioLogado + QStringLiteral(", Deseja Excluir [") + VendedorAtividade.campo(u"NomeAtividade").comoTexto() +
                  QStringLiteral("] ?")))
        return;
    ApagaRegistro(VendedorAtividade);
}

void TCadastroVendedor::BtImportarSetorClick() {
    if (idVendedor().isEmpty()) return;
    const int novas = ImportaAtividadesSetor(FormProceda->ZelvarRede, idVendedor(), texto("id_setor"));
    // Read again before the result is judged, so the grid shows what was stored even when the
    // import reports a failure.
    if (VendedorAtividade.ativo()) VendedorAtividade.atualiza();
    // Only a negative result is a failure; 0, with no new activity, still ends in the success
    // message.
    if (novas < 0) {
        Mensagem(
            UsuarioLogado +
                QStringLiteral(", nem todas as atividades do setor foram capturadas, verifique e tente novamente !!!"),
            QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha, 0, 0, DbgAtividade);
        return;
    }
    Mensagem(UsuarioLogado + QStringLiteral(" captura de atividades realizada com sucesso !!!"), QStringLiteral("Sucesso"),
             QStringLiteral("OK"), 0, CorSucesso, 0, 0, DbgAtividade);
}

void TCadastroVendedor::BtEmpresaIncluirClick() {
    if (!VisiEmp.ativo() || texto("apelido").isEmpty()) return;
    VisiEmp.anexa();
    DbgEmpresa->setFocus();
}

void TCadastroVendedor::BtEmpresaSalvarClick() {
    if (!VisiEmp.ativo()) return;
    if (VisiEmp.estado() == EstadoConsulta::Navegacao) {
        if (VisiEmp.vazio()) return;
        VisiEmp.edita();
    }
    // The name is trimmed for the test, so one made of spaces counts as blank. Unlike a row
    // without an activity, this one is refused and not cancelled, and the typing is kept.
    if (VisiEmp.campo(u"Descricao").comoTexto().trimmed().isEmpty()) {
        Mensagem(QStringLiteral("Nome da Empresa não pode ficar em Branco !!! !!!"), QStringLiteral("Atenção..."),
                 QStringLiteral("ERRO"), 0, CorRecusa);
        DbgEmpresa->setFocus();
        throw AbortoSilencioso();
    }
    if (!VisiEmp.grava()) VisiEmp.cancela();
}

void TCadastroVendedor::BtEmpresaExcluirClick() {
    if (VisiEmp.ativo() && !VisiEmp.vazio()) ApagaRegistro(VisiEmp);
}
