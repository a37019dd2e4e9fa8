/*
 * Shows the items of a supplier's note in a grid and lets the user tie each one to a stock product
 * before the import goes on. AssociarProdutos hands the items to associacao_, and Atualiza fills
 * the grid from the table codorigfornec. Edits, typed or picked with F3, go to that table by recno
 * and the grid is read again, so the database and not the grid holds the current values. The
 * buttons set estado_ and close the window, and closeEvent turns estado_ into resultado_. Other
 * screens reach the dialog by name through the entry registered at the end.
 */
#include "products/telas/EstAssociaCod.h"

#include "common/PesquisaF3.h"
#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "movement/RotinasMovimento.h"
#include "platform/db/Consulta.h"
#include "platform/ui/DelegadoCelula.h"
#include "schema/CarregaConfiguracao.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The list's columns: title and `codorigfornec` column (empty: computed).
struct Coluna {
    const char16_t* titulo;
    const char16_t* campo;
    // Decides both whether the cell accepts typing and, in Atualiza, whether it takes the row's
    // state colour or plain grey.
    bool editavel;
};
// The position in this table is the grid's column number, so inserting or moving a row here means
// adjusting the Col constants below and the fixed column 2 used for stretching.
const Coluna Colunas[] = {
    {u"Cnpj fornecedor", u"fornecedor", false},
    {u"Código Xml", u"codigobarra", false},
    {u"Desc. Produto Fornecedor", u"descricaofornec", false},
    {u"cst", u"cst", true},
    {u"Natureza [ F3 ]", u"cfop", true},
    {u"NCM", u"ncm", true},
    {u"Código Interno [ F3 ]", u"codigo", true},
    {u"Descrição", nullptr, false},
    {u"Und", u"unidade", true},
    {u"Qtde Relacionada", u"qtderelacionada", true},
};
// Zero-based positions in Colunas: "Natureza [ F3 ]" is the fifth entry, hence 4, and "Qtde
// Relacionada" the tenth, hence 9.
enum { ColNatureza = 4, ColCodigo = 6, ColDescricao = 7, ColQtdeRelacionada = 9 };

const QString TextoCabecalho = QStringLiteral(
    "É imperativo na importação do xml do fornecedor que todos os itens constantes na nota de compra sejam devidamente "
    "relacionados com os seus itens no cadastro de estoque com todas as informações fiscais necessárias para venda, caso o "
    "produto não esteja no seu cadastro o sistema abrirá a tela de estoque  pra vc efetivar o cadastro.");

QLabel* Legenda(const QString& cor, const QString& texto, QWidget* pai) {
    auto* l = new QLabel(texto, pai);
    l->setStyleSheet(QStringLiteral("background: %1; color: black; padding: 2px;").arg(cor));
    return l;
}

// Reads a missing argument as empty text. With two arguments, index 2 gives an empty string, so
// the fill-extra flag counts as off.
QString Arg(const PedidoEntrada& p, int i) { return i < p.argumentos.size() ? p.argumentos[i] : QString(); }

}  // namespace

// Builds the whole window in code. The rows are not read here but by the first Atualiza, which
// AssociarProdutos calls once associacao_ has been prepared.
TFormAssociaCod::TFormAssociaCod(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("FormAssociaCod"));
    setWindowTitle(QStringLiteral(" Relação de Produtos - Associação entre códigos"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* raiz = new QVBoxLayout(this);
    auto* cabecalho = new QLabel(TextoCabecalho, this);
    cabecalho->setWordWrap(true);
    raiz->addWidget(cabecalho);
    Grade = new QTableWidget(0, int(std::size(Colunas)), this);
    QStringList titulos;
    for (const auto& c : Colunas) titulos << QString::fromUtf16(c.titulo);
    Grade->setHorizontalHeaderLabels(titulos);
    Grade->verticalHeader()->setVisible(false);
    Grade->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The supplier's description takes the spare width, while the other columns follow their
    // contents.
    Grade->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    Grade->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background: #003366; color: white; }"));
    // The column is hidden rather than left out, so the column numbers stay the same with or
    // without related units.
    Grade->setColumnHidden(ColQtdeRelacionada, !ConfigGlobal.TemEstoqueUnidade);
    // eventFilter has to see F3 and Enter before the table handles them itself.
    Grade->installEventFilter(this);
    // A typed value is saved and the rows read again once the view has let
    // the cell's editor go: never with the editor still its own.
    Grade->setItemDelegate(new DelegadoCelula(Grade));
    raiz->addWidget(Grade, 1);
    auto* legendas = new QHBoxLayout;
    legendas->addWidget(Legenda(QStringLiteral("rgb(255,255,128)"), QStringLiteral("Inativo no cadastro de estoque"), this));
    legendas->addWidget(Legenda(QStringLiteral("rgb(149,255,149)"), QStringLiteral("Correlação com cadastro de estoque ok"), this));
    legendas->addWidget(Legenda(QStringLiteral("red"), QStringLiteral("Sem relação no cadastro de estoque"), this));
    legendas->addStretch();
    raiz->addLayout(legendas);
    auto* botoes = new QHBoxLayout;
    auto* efetivar = new QPushButton(QStringLiteral("Efetivar importação"), this);
    auto* continuar = new QPushButton(QStringLiteral("Continuar"), this);
    auto* todos = new QPushButton(QStringLiteral("Ver todo o arquivo de relação"), this);
    auto* saida = new QPushButton(QStringLiteral("Saída"), this);
    for (auto* b : {efetivar, continuar, todos, saida}) {
        // In a QDialog an auto-default button is pressed by Enter. Here Enter moves between cells,
        // so it must not start an import or close the window.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    // Position 3 lies between the third and fourth buttons, which pushes "Saída" alone to the
    // right edge.
    botoes->insertStretch(3);
    raiz->addLayout(botoes);
    resize(1100, 520);
    connect(efetivar, &QPushButton::clicked, this, &TFormAssociaCod::EfetivarClick);
    connect(continuar, &QPushButton::clicked, this, &TFormAssociaCod::ContinuarClick);
    connect(todos, &QPushButton::clicked, this, &TFormAssociaCod::VerTodosClick);
    connect(saida, &QPushButton::clicked, this, &TFormAssociaCod::SaidaClick);
    // A typed value is saved at once; a typed product code also takes the product's unit.
    connect(Grade, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        // Filling the grid also emits itemChanged. Without montando_ each cell set by Atualiza
        // would be written back to the table and start another reload.
        if (montando_ || !it) return;
        const auto& c = Colunas[it->column()];
        // The row's key is kept in column 0 whatever column was edited.
        const QString recno = Grade->item(it->row(), 0)->data(Qt::UserRole).toString();
        // The computed description has no column to write to, and without a recno the update would
        // have no row to aim at.
        if (!c.campo || !c.editavel || recno.isEmpty()) return;
        if (it->column() == ColCodigo) {
            // A product code takes its own path because the unit, and perhaps the related
            // quantity, must change together with it.
            tomaProduto(recno, Maiusculo(it->text()));
            return;
        }
        const QString coluna = QString::fromUtf16(c.campo);
        // The related quantity is parsed and written as a number, and the other columns are
        // written as quoted text.
        const QString valor = it->column() == ColQtdeRelacionada ? FloatSql(TextoParaFloat(it->text())) : Aspas(it->text());
        // Shown and logged by the executor; the grid reloaded below shows the stored value.
        (void)ExecutaSql(QStringLiteral("update codorigfornec set ") + coluna + u'=' + valor + QStringLiteral(" where recno=") +
                         Aspas(recno));
        // The reload deletes the grid's items, so `it` must not be used after this call.
        Atualiza();
    });
}

// Loads the items and shows the list. With modal false the method returns false at once, before
// the user has answered anything, so that value says nothing about the import.
bool TFormAssociaCod::AssociarProdutos(const QList<ItemNotaFornecedor>& itens, const QString& empresa, const QString& cnpj,
                                       bool preencheExtra, bool modal) {
    // Kept for Finalizar, which passes it on when it registers the missing products.
    preencheExtra_ = preencheExtra;
    // An item left out has been shown; the rows written are listed, and the
    // person associates the rest at the next opening.
    static_cast<void>(associacao_.prepara(itens, empresa, cnpj));
    Atualiza();
    if (!modal) {
        show();
        return false;
    }
    bool r = false;
    connect(this, &QDialog::finished, this, [this, &r] { r = resultado_; });
    exec();
    return r;
}

// Rebuilds the grid from the database: one query lists the associations and a second one per row
// looks up the tied product by code and company. That product gives the description and the row's
// colour.
void TFormAssociaCod::Atualiza() {
    // The current cell is noted before the rows are removed, because emptying the table loses it.
    const int atual = Grade->currentRow(), coluna = Grade->currentColumn();
    montando_ = true;
    Grade->setRowCount(0);
    Consulta q(&FormProceda->ZelvarRede);
    AbreSql(q, FormProceda->ZelvarRede, associacao_.sqlLista());
    if (q.ativo())
        for (q.primeiro(); !q.eof(); q.proximo()) {
            const int r = Grade->rowCount();
            Grade->insertRow(r);
            Consulta p(&FormProceda->ZelvarRede);
            AbreSql(p, FormProceda->ZelvarRede,
                    QStringLiteral("select recno,descricao,ativo from estoque where codigo=") +
                        Aspas(q.campo(u"codigo").comoTexto()) + QStringLiteral(" and empresa=") +
                        Aspas(q.campo(u"empresa").comoTexto()));
            // An empty code counts as no product even if the register holds a row with an empty
            // code.
            const bool temProduto = p.ativo() && !p.vazio() && !q.campo(u"codigo").comoTexto().isEmpty();
            // Red means no product, yellow a product whose ativo is not "S", green an active one.
            // The comparison ignores case, so "s" gives green, while "N" or an empty value gives
            // yellow.
            const QColor fundo = !temProduto ? QColor(Qt::red)
                                 : p.campo(u"ativo").comoTexto().toUpper() != u"S" ? QColor(255, 255, 128)
                                                                                    : QColor(149, 255, 149);
            for (int c = 0; c < int(std::size(Colunas)); ++c) {
                const QString texto = Colunas[c].campo ? q.campo(QStringView(Colunas[c].campo)).comoTexto()
                                                       : (temProduto ? p.campo(u"descricao").comoTexto() : QString());
                auto* it = new QTableWidgetItem(texto);
                if (!Colunas[c].editavel) {
                    it->setFlags(it->flags() & ~Qt::ItemIsEditable);
                    // Cells that cannot be typed are grey, except the description, which carries
                    // the state colour like the editable ones.
                    it->setBackground(c == ColDescricao ? fundo : QColor(200, 200, 200));
                } else {
                    it->setBackground(fundo);
                }
                it->setForeground(Qt::black);
                // The itemChanged handler, EscolheProduto and EscolheNatureza read the row's key
                // from here.
                if (c == 0) it->setData(Qt::UserRole, q.campo(u"recno").comoTexto());
                Grade->setItem(r, c, it);
            }
        }
    // If the list became shorter than the old row, no cell is chosen. A column of -1, when nothing
    // was current before, becomes 0.
    if (atual >= 0 && atual < Grade->rowCount()) Grade->setCurrentCell(atual, qMax(0, coluna));
    montando_ = false;
}

// Ties the association `recno` to a product code and reloads the grid. Both the typed code and the
// F3 pick list end up here, and the caller's row items no longer exist afterwards.
void TFormAssociaCod::tomaProduto(const QString& recno, const QString& codigo) {
    const QString empresa = associacao_.empresa();
    Consulta p(&FormProceda->ZelvarRede);
    AbreSql(p, FormProceda->ZelvarRede, QStringLiteral("select recno,codigo,unidade from estoque where codigo=") + Aspas(codigo) +
                                            QStringLiteral(" and empresa=") + Aspas(empresa));
    // A code not found in the company, or a query that failed, is still passed on as typed with an
    // empty unit. The reload then paints the row by what the register holds.
    if (!p.ativo() || p.vazio()) {
        AssociacaoCodigos::DefineProduto(recno, codigo, QString());
        Atualiza();
        return;
    }
    // The product's own unit and an empty quantity stand unless a related unit is picked below.
    QString unidade = p.campo(u"unidade").comoTexto(), qtde;
    // A product sold in other units: the unit of the supplier's item is asked for.
    if (ConfigGlobal.TemEstoqueUnidade) {
        AbrirUnidadeRelacionada(p.campo(u"recno").comoTexto(), QString(), NivelPrecoAtual, empresa);
        // The choice comes back in a global. An empty unit there means that none was picked, and
        // the product's own unit is kept.
        if (!UnidadeRelacionadaEscolhida.unidade.isEmpty()) {
            unidade = UnidadeRelacionadaEscolhida.unidade;
            qtde = UnidadeRelacionadaEscolhida.qtde;
        }
    }
    // The code is taken from the row found in the register, not from the text received, so the
    // association carries the register's spelling.
    AssociacaoCodigos::DefineProduto(recno, p.campo(u"codigo").comoTexto(), unidade, qtde);
    Atualiza();
}

// Opens the product pick list for the row and ties the chosen product to it. The recno is read
// first, because tomaProduto rebuilds the rows.
void TFormAssociaCod::EscolheProduto(int linha) {
    if (linha < 0 || linha >= Grade->rowCount()) return;
    const QString recno = Grade->item(linha, 0)->data(Qt::UserRole).toString();
    // The pick list answers through this shared field. Emptying it first keeps a product chosen
    // earlier from being taken when the list is left without a choice.
    FormProceda->Produto.clear();
    const QString lista = QStringLiteral("TListaProdutosCaixa");
    PedidoEntrada pedido{QStringLiteral("Mostrar"),
                         {associacao_.empresa(), NomeModulo, QStringLiteral("tipoproduto<>'Serviço'"), QStringLiteral("N")},
                         true};
    AbreEntrada(lista, pedido);
    const QString codigo = FormProceda->Produto.trimmed();
    if (!codigo.isEmpty()) tomaProduto(recno, codigo);
    // Moves on to the cell after the code, column 7. This comes after the reload, which puts the
    // cursor back where it was.
    Grade->setCurrentCell(linha, qMin(ColCodigo + 1, Grade->columnCount() - 1));
}

// Searches the operation natures and writes the code found to the row's cfop. A search left
// without a choice changes nothing, although the grid is still read again.
void TFormAssociaCod::EscolheNatureza(int linha) {
    if (linha < 0 || linha >= Grade->rowCount()) return;
    const QString recno = Grade->item(linha, 0)->data(Qt::UserRole).toString();
    const QString cfop = PesquisaF3(QStringLiteral("Natureza"), QStringLiteral("rede"), QStringLiteral("Codigo"),
                                    QStringLiteral("Descricao"), QString(), QStringLiteral("Natureza da Operação"), 25, 75, 0, 500);
    if (!cfop.trimmed().isEmpty() && !recno.isEmpty())
        // Shown and logged by the executor; the grid reloaded below shows the stored value.
        (void)ExecutaSql(QStringLiteral("update codorigfornec set cfop=") + Aspas(cfop.trimmed()) + QStringLiteral(" where recno=") +
                         Aspas(recno));
    Atualiza();
    Grade->setCurrentCell(linha, ColNatureza + 1);
}

void TFormAssociaCod::ContinuarClick() {
    // Typed values are saved as they are typed; the list is only read again.
    Atualiza();
}

void TFormAssociaCod::VerTodosClick() {
    // The dialog steps out of the way while the table's own editor is open, and the list is read
    // again afterwards because its rows may have been changed there.
    showMinimized();
    const QString classe = QStringLiteral("TTabelasAdmin");
    AbreEntrada(classe, PedidoEntrada{QStringLiteral("EditarCodOrigFornec"), {QStringLiteral("M")}, true});
    showNormal();
    Atualiza();
}

// Leaves without going ahead with the import. Esc comes here as well, through reject.
void TFormAssociaCod::SaidaClick() {
    estado_ = QStringLiteral("ABORTAR");
    close();
}

// Asks first about products marked as inactive. Answering "SIM" stays on the screen for another
// choice, and any other answer goes on with the import.
void TFormAssociaCod::EfetivarClick() {
    if (!associacao_.atividadeOk() &&
        Mensagem(UsuarioLogado +
                     QStringLiteral(", existe um ou mais itens marcados em amarelo que no cadastro de estoque está definido como "
                                    "INATIVO. Escolha outro para o lugar dos itens marcados! ") +
                     u'\n' + QStringLiteral("Deseja ficar na tela para a sua verificação?"),
                 QStringLiteral("Responda"), QStringLiteral("?")) == u"SIM") {
        Grade->setFocus();
        return;
    }
    // Must be set before Finalizar, whose close() hands estado_ to associacao_.resultado in
    // closeEvent.
    estado_ = QStringLiteral("SIGA");
    Finalizar();
}

// Offers to register the items that still have no product, then closes the window whatever the
// answer was. Whether the entry may go on is decided in closeEvent.
void TFormAssociaCod::Finalizar() {
    const auto faltam = associacao_.semProduto();
    if (!faltam.isEmpty() &&
        Mensagem(UsuarioLogado +
                     QStringLiteral(", existem itens sem código de estoque relacionado, não será possível efetivar a captura do "
                                    "XML até todos os itens estejam devidamente com código de estoque correspondente, deseja "
                                    "cadastrar os itens que faltam relação no cadastro de estoque agora ?"),
                 QStringLiteral("Responda"), QStringLiteral("?")) == u"SIM") {
        const QString empresa = associacao_.empresa();
        for (const auto& linha : faltam) {
            const QString codigo = AssociacaoCodigos::CadastrarProduto(
                empresa, SugerirCodigoProduto(empresa), linha.codigoBarra, linha.ncm, QStringLiteral("UND"), linha.descricao,
                QString(), preencheExtra_);
            // No code came back, so there is no product to open or tie, and the loop goes on to
            // the next item.
            if (codigo.isEmpty()) continue;
            // The register, filtered on the new product, for the user to complete it.
            const QString cadastro = QStringLiteral("TEstoqueCadastro");
            // The arguments are read by the "Show" entry of TEstoqueCadastro, which filters on
            // this product and, with ImportacaoXml=S, opens it for editing with the code locked.
            // The window is asked for as modal, so the association is concluded after the user has
            // left it.
            AbreEntrada(cadastro,
                        PedidoEntrada{QStringLiteral("Show"),
                                      {QStringLiteral("CodigoFiltro=") + codigo, QStringLiteral("Empresa=") + empresa,
                                       QStringLiteral("ImportacaoXml=S")},
                                      true});
            AssociacaoCodigos::ConcluiCadastro(linha.recno, empresa, codigo);
        }
    }
    close();
}

// QDialog's own reject hides the window without a close event, and closeEvent would then never set
// resultado_.
void TFormAssociaCod::reject() { SaidaClick(); }

bool TFormAssociaCod::eventFilter(QObject* o, QEvent* e) {
    if (o == Grade && e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if (tecla == Qt::Key_F3 && Grade->currentColumn() == ColCodigo) {
            EscolheProduto(Grade->currentRow());
            return true;
        }
        if (tecla == Qt::Key_F3 && Grade->currentColumn() == ColNatureza) {
            EscolheNatureza(Grade->currentRow());
            return true;
        }
        // Enter goes to the next cell of the same row, and from the last column back to the first.
        // It never changes row, and it is consumed even when the table has no current row.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            const int c = Grade->currentColumn(), r = Grade->currentRow();
            if (r >= 0) Grade->setCurrentCell(r, c + 1 < Grade->columnCount() ? c + 1 : 0);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TFormAssociaCod::closeEvent(QCloseEvent* e) {
    // The answer is worked out at the first close only, so a second close event does not ask
    // associacao_ again.
    if (!fechado_) {
        fechado_ = true;
        // estado_ is "ABORTAR" from the start, so closing the window by its title bar counts as
        // leaving.
        resultado_ = associacao_.resultado(estado_);
    }
    e->accept();
}

void RegistraTelaAssociaCod() {
    const QString classe = QStringLiteral("TFormAssociaCod");
    RegistraFormulario(classe, [] { return new TFormAssociaCod; });
    // Arguments: company, supplier CNPJ, fill-extra flag ("S"), then one
    // text per item of the note (TextoItemNota).
    RegistraEntrada(classe, QStringLiteral("AssociarProdutos"), [](QWidget* f, const PedidoEntrada& p) {
        auto* form = qobject_cast<TFormAssociaCod*>(f);
        if (!form) return;
        QList<ItemNotaFornecedor> itens;
        // The first three arguments are fixed, so five arguments mean two items.
        for (int i = 3; i < p.argumentos.size(); ++i) itens << ItemNotaDoTexto(p.argumentos[i]);
        // "S", "T" and "TRUE" in any case switch the flag on, and anything else, a missing
        // argument included, leaves it off.
        const QString flag = Arg(p, 2).toUpper();
        const bool r = form->AssociarProdutos(itens, Arg(p, 0), Arg(p, 1), flag == u"S" || flag == u"T" || flag == u"TRUE");
        // The form is not touched after the call: exec deletes a dialog marked WA_DeleteOnClose
        // before it returns.
        if (p.resposta) *p.resposta = r;
    });
}
