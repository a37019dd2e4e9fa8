// The staff register's remote password formula, e-mail list, notes and SMS.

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

#include <QDir>

using namespace cadastro_vendedor;
// Tries the formula of the current row on a freshly drawn number and shows three things: the
// number, the formula with digits in place of its letters, and the resulting password.
void TCadastroVendedor::TestarFormulaClick() {
    const QString numero = NumeroRandomicoLiberacao();
    LbNumero->setText(numero);
    const QString formula = texto("algoritimo");
    // Works on a copy, because the password below is calculated from the formula with its letters
    // still in place.
    QString transformado = formula;
    // The letters A to E take the first five characters of the number, so it must have at least
    // five. With 48213, the formula A+B*C is shown as 4+8*2. The match is case-sensitive: a
    // lower-case a stays as it is.
    for (int i = 0; i < 5; ++i) transformado.replace(QChar(u'A' + i), numero.at(i));
    Transformado->setText(transformado);
    LbSenhaCalculo->setText(CodigoSenhaRemota(formula, numero));
}

void TCadastroVendedor::ListaEmailClick() {
    NomeLista->clear();
    MostraPainel(PnListaEmail, NomeLista, width(), height(), true);
}

// Writes the addresses of the rows now listed to a text file, so the filter in force decides who
// is in it. The checks count on Recusa not returning: nothing after them tests the name or the
// result again.
void TCadastroVendedor::SigaListaEmailClick() {
    if (NomeLista->text().trimmed().isEmpty())
        Recusa(UsuarioLogado + QStringLiteral(", você deve colocar um nome da Lista que será Gerada !!!"), NomeLista);
    const QString nome = NomeArquivoListaEmail(NomeLista->text());
    const QString pasta = JuntaCaminho(PastaPrograma(), QStringLiteral("txt"));
    // Creates the folder on first use and does nothing when it already exists.
    QDir().mkpath(pasta);
    if (!Vendedor.ativo()) return;
    // Only a negative result is a failure; a result of zero still goes on to the success message.
    if (GravaListaEmail(Vendedor, JuntaCaminho(pasta, nome)) < 0)
        Recusa(UsuarioLogado + QStringLiteral(", não foi possível gravar o arquivo [") + nome + QStringLiteral("] !!!"), NomeLista,
               QStringLiteral("ERRO"));
    Mensagem(UsuarioLogado + QStringLiteral(", Arquivo [") + nome + QStringLiteral("] Gerado na Pasta [") + pasta +
                 QStringLiteral("] !!!"),
             QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorSucesso);
    PnListaEmail->hide();
}

// Appends a note to the current person through a separate window, then reloads the list on the
// same row. After a written note it ends with a silent abort, so a caller has to catch that even
// when all went well.
void TCadastroVendedor::BtIncluirObsClick() {
    if (!Vendedor.ativo() || Vendedor.vazio()) return;
    // The note is written on the stored row: a pending edit is saved first.
    if (Vendedor.estado() != EstadoConsulta::Navegacao) {
        // A save can be refused without an exception, so the state is tested again: a row still in
        // edit means it was not stored, and the note is not started.
        SalvarClick();
        if (Vendedor.estado() != EstadoConsulta::Navegacao) return;
    }
    // Kept before the window opens, because the reload below loses the current row and this is
    // what finds it again.
    const QString recno = texto("recno");
    QVariant escreveu;
    PedidoEntrada pedido{QStringLiteral("Ativar"),
                         {QStringLiteral("vendedor"), QStringLiteral("observacao"), QStringLiteral("Observação"), recno},
                         true};
    // The window answers through this pointer to a local variable, which is read as soon as the
    // call is back. Left unset, it converts to false, and the list is not reloaded.
    pedido.resposta = &escreveu;
    AbreEntrada(QStringLiteral("TFrmComplementarMemo"), pedido);
    if (!escreveu.toBool()) return;
    // Reuses the statement in force, so filter, order and any row limit survive the reload.
    abreLista(Vendedor.sql());
    Vendedor.localiza(QStringLiteral("recno"), recno);
    tituloLista();
    FocaCampo(Campos.value(QStringLiteral("DbObservacao")), QString());
    throw AbortoSilencioso();
}

// Opens the message window for the current person's mobile number. The register is minimised while
// that window is in use and maximised when it returns. The values are passed by position, so their
// order must not change.
void TCadastroVendedor::LbCelularClick() {
    if (!Vendedor.ativo() || Vendedor.vazio()) return;
    const QString id = texto("id_vendedor");
    showMinimized();
    AbreEntrada(QStringLiteral("TGeralTorpedo"),
                PedidoEntrada{QStringLiteral("Executar"),
                              {QStringLiteral("vendedor"), QStringLiteral("id_vendedor"),
                               QStringLiteral("Comunicação com funcionário"), texto("fonecelular"),
                               QStringLiteral("Funcionário"), QStringLiteral("id_vendedor"), id, QStringLiteral("vendedor"),
                               texto("nome"), id},
                              true});
    showMaximized();
}
