// The staff register's rights page: the trees of rights, their marks and
// the copy of one person's rights to another.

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

#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace cadastro_vendedor;
// Builds the rights page and runs it: a group picked in LbTree fills TreeDir with the person's
// rights, a double click flips one right, and the buttons and the copy menu change the whole set.
// The handlers share the widgets created here, so this must run before any of them. LbTreeClick
// passes the group to MontaTreeGlobal, and the buttons that mark or clear everything call it again
// to show what was stored. A click on a node also feeds the filter that lists the people holding
// that right. Copying goes from PoCopiarPerfil to the search panel and then to
// BtEscolherVendedorSigaClick.
void TCadastroVendedor::montaDireitos(QWidget* aba) {
    auto* l = new QHBoxLayout(aba);
    LbTree = new QListWidget(aba);
    LbTree->setObjectName(QStringLiteral("LbTree"));
    LbTree->setMaximumWidth(190);
    // The clicked item that the signal carries is not passed on, since the handler takes no
    // arguments; LbTreeClick reads the current item instead.
    connect(LbTree, &QListWidget::itemClicked, this, Acao(this, &TCadastroVendedor::LbTreeClick));
    l->addWidget(LbTree);
    auto* centro = new QVBoxLayout;
    TreeDir = new QTreeWidget(aba);
    TreeDir->setObjectName(QStringLiteral("TreeDir"));
    TreeDir->setHeaderHidden(true);
    // Qt sends itemClicked for the first click of a double click too, so flipping a right also
    // puts its name in the filter edit.
    connect(TreeDir, &QTreeWidget::itemDoubleClicked, this, Acao(this, &TCadastroVendedor::TreeDirDblClick));
    connect(TreeDir, &QTreeWidget::itemClicked, this, Acao(this, &TCadastroVendedor::TreeDirClick));
    centro->addWidget(TreeDir, 1);
    Progresso = new QProgressBar(aba);
    Progresso->setObjectName(QStringLiteral("Progresso"));
    // Starts hidden; MontaTreeGlobal hands the bar to MontaArvoreOpcoes when a tree is filled.
    Progresso->hide();
    centro->addWidget(Progresso);
    l->addLayout(centro, 2);

    auto* lado = new QTabWidget(aba);
    auto* senha = new QWidget(lado);
    {
        auto* g = new QGridLayout(senha);
        auto* total = new QPushButton(QStringLiteral("&Direito a Tudo..."), senha);
        total->setObjectName(QStringLiteral("DireitoTotal"));
        connect(total, &QPushButton::clicked, this, Acao(this, &TCadastroVendedor::DireitoTotalClick));
        auto* nenhum = new QPushButton(QStringLiteral("Nenhum Direito"), senha);
        nenhum->setObjectName(QStringLiteral("NenhumDireito"));
        connect(nenhum, &QPushButton::clicked, this, Acao(this, &TCadastroVendedor::NenhumDireitoClick));
        g->addWidget(total, 0, 0);
        g->addWidget(nenhum, 0, 1);
        auto* tipo = new ComboDados(senha);
        tipo->setObjectName(QStringLiteral("DbTipoUsuario"));
        // The property holds the column name and the entry in Campos is keyed by the object name;
        // the edits bound to a column below follow the same pair of steps.
        tipo->setProperty("campo", QStringLiteral("tipousuario"));
        tipo->setItens({QStringLiteral("NORMAL"), QStringLiteral("SUPERVISOR"), QStringLiteral("MODELO")});
        Campos.insert(QStringLiteral("DbTipoUsuario"), tipo);
        g->addWidget(new QLabel(QStringLiteral("Tipo Usuário"), senha), 1, 0);
        g->addWidget(tipo, 1, 1);
        auto* apelido = new EditDados(senha);
        apelido->setObjectName(QStringLiteral("Apelido"));
        apelido->setProperty("campo", QStringLiteral("apelido"));
        Campos.insert(QStringLiteral("Apelido"), apelido);
        g->addWidget(new QLabel(QStringLiteral("Usuário"), senha), 2, 0);
        g->addWidget(apelido, 2, 1);
        // The stored form of the password; what is typed here is coded at the save.
        EditSenha = new QLineEdit(senha);
        // This edit gets neither a campo property nor an entry in Campos here, unlike its
        // neighbours, because its text is not the plain value of a column.
        EditSenha->setObjectName(QStringLiteral("EditSenha"));
        EditSenha->setEchoMode(QLineEdit::Password);
        g->addWidget(new QLabel(QStringLiteral("Senha"), senha), 3, 0);
        g->addWidget(EditSenha, 3, 1);
        auto* torpedo = new EditDados(senha);
        torpedo->setObjectName(QStringLiteral("DbTorpedoAssinatura"));
        torpedo->setProperty("campo", QStringLiteral("torpedoassinatura"));
        Campos.insert(QStringLiteral("DbTorpedoAssinatura"), torpedo);
        g->addWidget(new QLabel(QStringLiteral("Torpedo Assinatura"), senha), 4, 0);
        g->addWidget(torpedo, 4, 1);
        g->setRowStretch(5, 1);
    }
    lado->addTab(senha, QStringLiteral("Senha"));
    auto* quem = new QWidget(lado);
    {
        auto* g = new QGridLayout(quem);
        EdFiltroDireito = new QLineEdit(quem);
        EdFiltroDireito->setObjectName(QStringLiteral("EdFiltroDireito"));
        // Not typed by the user: TreeDirClick writes the name kept in the clicked node.
        EdFiltroDireito->setReadOnly(true);
        auto* filtrar = new QPushButton(QStringLiteral("&Filtrar"), quem);
        filtrar->setObjectName(QStringLiteral("BtFiltrar"));
        filtrar->setEnabled(false);
        // textChanged also fires for a setText made by code, which is the only way this edit
        // changes; textEdited would leave the button disabled.
        connect(EdFiltroDireito, &QLineEdit::textChanged, filtrar, [filtrar] { filtrar->setEnabled(true); });
        // The users who hold the node's right.
        connect(filtrar, &QPushButton::clicked, this, [this] {
            const QString chave = EdFiltroDireito->text().trimmed();
            // The button is not disabled again once enabled, so a blank name has to be stopped
            // here.
            if (chave.isEmpty()) return;
            // The condition and the summary are kept in members and set before the list is opened,
            // because abreLista gets its SQL from the first and the title is refreshed afterwards.
            // ColunaOrdem is passed along, so the list keeps its present order.
            CondicaoLista = QStringLiteral("id_vendedor in (select id_vendedor from vensenblob where nome=") + Aspas(chave) +
                            QStringLiteral(" and status='T')");
            ResumoFiltro = QStringLiteral("(Direito=") + chave + u')';
            abreLista(SqlListaVendedor(CondicaoLista, ColunaOrdem));
            tituloLista();
        });
        g->addWidget(new QLabel(QStringLiteral("Direito Filtrar"), quem), 0, 0);
        g->addWidget(EdFiltroDireito, 1, 0);
        g->addWidget(filtrar, 1, 1);
        EdBusca = new QLineEdit(quem);
        EdBusca->setObjectName(QStringLiteral("EdBusca"));
        connect(EdBusca, &QLineEdit::returnPressed, this, Acao(this, &TCadastroVendedor::BtLocalizarClick));
        auto* localizar = new QPushButton(QStringLiteral("Localizar"), quem);
        localizar->setObjectName(QStringLiteral("BtLocalizar"));
        connect(localizar, &QPushButton::clicked, this, Acao(this, &TCadastroVendedor::BtLocalizarClick));
        g->addWidget(new QLabel(QStringLiteral("Direito Localizar"), quem), 2, 0);
        g->addWidget(EdBusca, 3, 0);
        g->addWidget(localizar, 3, 1);
        g->setRowStretch(4, 1);
    }
    lado->addTab(quem, QStringLiteral("Quem tem esse direito ?"));
    l->addWidget(lado, 1);

    // Owned by the form and not by the page; BtDireitosClonarClick opens it at the mouse.
    PoCopiarPerfil = new QMenu(this);
    PoCopiarPerfil->setObjectName(QStringLiteral("PoCopiarPerfil"));
    PoCopiarPerfil->addAction(QStringLiteral("Copiar perfil de um usuário existente"), this,
                              Acao(this, &TCadastroVendedor::MenuItem1Click));
    PoCopiarPerfil->addAction(QStringLiteral("Criar direito a tudo"), this,
                              Acao(this, &TCadastroVendedor::Criardireitoatudo1Click));
    PoCopiarPerfil->addAction(QStringLiteral("Criar sem direito nenhum para definir depois"), this,
                              Acao(this, &TCadastroVendedor::Criardireitoszeradosparafediniragora1Click));
    PoCopiarPerfil->addAction(QStringLiteral("Copiar perfil da base de perfis pré-definida"))->setEnabled(false);
}

void TCadastroVendedor::MontaComboDireitos(const QString& modo) {
    LbTree->clear();
    // For a modo other than "Geral" the list stays empty, and LbTreeClick then finds no current
    // item and does nothing.
    if (modo != u"Geral") return;
    LbTree->addItems(GruposDireitos());
    // Selecting a row by code does not send itemClicked, so this marks the first group without
    // filling the tree; LbTreeClick has to be called for that.
    LbTree->setCurrentRow(0);
}

void TCadastroVendedor::LbTreeClick() {
    if (!LbTree->currentItem()) return;
    MontaTreeGlobal(LbTree->currentItem()->text());
}

void TCadastroVendedor::MontaTreeGlobal(const QString& grupo) {
    // Cleared before the id is tested, so that with no person selected the rights of the previous
    // one do not stay on screen.
    TreeDir->clear();
    const QString id = idVendedor();
    if (id.isEmpty()) return;
    // Hidden while it is filled, so the tree is not repainted for each node added.
    TreeDir->hide();
    MontaArvoreOpcoes(TreeDir, Progresso, nullptr, FormProceda->ZelvarRede, SqlArvoreDireitos(grupo, id), true, false, QString(),
                      FigurasDireito());
    TreeDir->show();
}

void TCadastroVendedor::TreeDirClick() {
    // A tree with no nodes ends the click here with a yellow warning, since Recusa throws; the
    // filter edit keeps its old text.
    if (TreeDir->topLevelItemCount() == 0)
        Recusa(UsuarioLogado + QStringLiteral(", esse funcionário ainda não tem nenhum direito definido click no botão (copiar) "
                                              "para criar o perfil de direitos !!!"),
               DbgVendedor, QStringLiteral("OK"), CorAviso);
    if (QTreeWidgetItem* no = TreeDir->currentItem())
        EdFiltroDireito->setText(no->data(0, PapelNomeArvore).toString());
}

// Flips the right of the current node for either tree, storing it first and changing the picture
// only afterwards. Nodes without a '[' in their text are left alone.
void TCadastroVendedor::marcaNo(QTreeWidget* arvore) {
    QTreeWidgetItem* no = arvore->currentItem();
    if (!no || !no->text(0).contains(u'[')) return;
    // tem is the state to be stored, not the present one: it is true when the picture says the
    // right is not held (1 or 3). Picture 1 gives true and becomes 2; picture 4 gives false and
    // becomes 1. A node marked by a search thus goes back to the plain pictures.
    const bool tem = no->data(0, PapelFiguraArvore).toInt() == 1 || no->data(0, PapelFiguraArvore).toInt() == 3;
    // When the mark is not stored the node keeps its picture, so the tree does not show a right
    // that the database lacks.
    if (!MarcaDireitoNo(FormProceda->ZelvarRede, no->text(0), tem)) return;
    // The number and the icon must change together: the next double click decides by the number,
    // while the user sees only the icon.
    no->setData(0, PapelFiguraArvore, tem ? 2 : 1);
    no->setIcon(0, FigurasDireito().value(tem ? 2 : 1));
}

void TCadastroVendedor::TreeDirDblClick() { marcaNo(TreeDir); }

void TCadastroVendedor::TreeTabletDblClick() { marcaNo(TreeTablet); }

// Marks all rights of the person, in every group, though only the group selected in LbTree is
// drawn again. NenhumDireitoClick is the same call with false.
void TCadastroVendedor::DireitoTotalClick() {
    if (idVendedor().isEmpty()) return;
    // Not written (shown by the executor): the tree read again shows the rights stored.
    static_cast<void>(MarcaTodosDireitos(FormProceda->ZelvarRede, idVendedor(), texto("nome"), true));
    LbTreeClick();
}

void TCadastroVendedor::NenhumDireitoClick() {
    if (idVendedor().isEmpty()) return;
    // Not written (shown by the executor): the tree read again shows the rights stored.
    static_cast<void>(MarcaTodosDireitos(FormProceda->ZelvarRede, idVendedor(), texto("nome"), false));
    LbTreeClick();
}

// Creates the set of rights anew with "T", the status that the filter of the page looks for as
// held; the entry for defining them later passes "F". Only a failure is told to the user.
void TCadastroVendedor::Criardireitoatudo1Click() {
    if (idVendedor().isEmpty()) return;
    if (!RecriaDireitos(texto("apelido"), idVendedor(), QStringLiteral("T")))
        Mensagem(UsuarioLogado + QStringLiteral(", os direitos não foram criados !!!"), QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"), 0, CorRecusa);
}

void TCadastroVendedor::Criardireitoszeradosparafediniragora1Click() {
    if (idVendedor().isEmpty()) return;
    if (!RecriaDireitos(texto("apelido"), idVendedor(), QStringLiteral("F")))
        Mensagem(UsuarioLogado + QStringLiteral(", os direitos não foram criados !!!"), QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"), 0, CorRecusa);
}

void TCadastroVendedor::BtDireitosClonarClick() {
    // The handler tests the button itself, so a call that does not come from a click obeys the
    // disabled state as well. BtDireitosClonar must already be in Botoes, since value() gives a
    // null pointer for an absent key.
    if (!Botoes.value(QStringLiteral("BtDireitosClonar"))->isEnabled()) return;
    PoCopiarPerfil->popup(QCursor::pos());
}

void TCadastroVendedor::MenuItem1Click() {
    // The name left by an earlier copy is cleared, so each copy starts with a source chosen for
    // it.
    EdVendedorClone->clear();
    MostraPainel(PnPesquisar, EdVendedorClone, width(), height(), true);
}

void TCadastroVendedor::BtEscolherVendedorSigaClick() {
    const QString origem = EdVendedorClone->text().trimmed();
    if (origem.isEmpty())
        Recusa(UsuarioLogado + QStringLiteral(", nome do usuário do perfil origem não pode ficar em branco  !!!"), EdVendedorClone);
    // The target's rights are replaced, not merged, so both names are shown. A "no" goes through
    // Recusa, which throws before anything is copied and leaves the panel open.
    if (!Pergunta(UsuarioLogado + QStringLiteral(", o perfil de direitos de [") + texto("apelido") +
                  QStringLiteral("] será substituído pelo perfil de [") + origem + QStringLiteral("] confirma ?")))
        Recusa(UsuarioLogado + QStringLiteral(", Operação não efetivada, cancelada pelo usuário  !!!"), EdVendedorClone);
    QString erro;
    PrgClone->setValue(0);
    const auto gauge = [this](int feitos, int total) {
        // A QProgressBar whose minimum and maximum are both 0 shows a busy animation, so a total
        // of 0 is raised to 1.
        PrgClone->setMaximum(qMax(total, 1));
        PrgClone->setValue(feitos);
    };
    const ResultadoCopiaDireitos copia = CopiaPerfilDireitos(FormProceda->ZelvarRede, origem, idVendedor(), &erro, gauge);
    // Reset before the switch because the failing cases throw and would skip any line after it.
    PrgClone->setValue(0);
    // The first two cases need no break: Recusa is [[noreturn]] and always throws. A case that can
    // come back must have its own.
    switch (copia) {
    case ResultadoCopiaDireitos::OrigemDesconhecida:
        Recusa(UsuarioLogado + QStringLiteral(", usuário [") + origem + QStringLiteral("] não encontrado !!!"), EdVendedorClone);
    case ResultadoCopiaDireitos::Falhou:
        Recusa(UsuarioLogado + QStringLiteral(", a clonagem de direito falhou, nada foi alterado: ") + erro +
                   QStringLiteral(" !!!"),
               EdVendedorClone, QStringLiteral("ERRO"));
    case ResultadoCopiaDireitos::Copiado:
        break;
    }
    Mensagem(UsuarioLogado + QStringLiteral(", Operação de clonagem de direito concluída  !!!"), QStringLiteral("Atenção"),
             QStringLiteral("OK"), 0, CorSucesso);
    // Reached only after a successful copy; a refusal leaves the panel and the typed name in place
    // for another try.
    SaidaPesquisarClick();
}

void TCadastroVendedor::BtLocalizarClick() {
    // Done before the blank test, so searching for nothing simply folds the tree.
    TreeDir->collapseAll();
    const QString busca = EdBusca->text().trimmed();
    if (busca.isEmpty()) return;
    // Both sides are put in upper case, so the search ignores case and matches any part of the
    // node's text.
    const QString alvo = Maiusculo(busca);
    QTreeWidgetItem* achado = nullptr;
    // The loop does not stop at the first match: with matches at the 3rd and 9th nodes, the 9th
    // ends up current. Setting the current item does not send itemClicked, so the filter edit is
    // not touched.
    for (QTreeWidgetItemIterator it(TreeDir); *it; ++it)
        if (Maiusculo((*it)->text(0)).contains(alvo)) {
            achado = *it;
            TreeDir->setCurrentItem(achado);
        }
    if (!achado) {
        Mensagem(UsuarioLogado + QStringLiteral(", não foi encontrado nenhum direito com o texto parecido com [") + busca +
                     QStringLiteral("] !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorRecusa);
        return;
    }
    // Qt opens the folded parents of the item when scrolling to it, which makes the match visible
    // after the collapse above.
    TreeDir->scrollToItem(achado);
}
