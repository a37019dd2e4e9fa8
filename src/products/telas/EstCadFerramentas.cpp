/*
 * Adds the working tools to an already built product register: the barcode label panel, the price,
 * tax and formula pages, the product pictures and some tool bar commands. LigaFerramentasCadastro
 * is the way in; the form must have its Pagina, Botoes and Arquivos before it runs, because
 * buttons are looked up by name and pages by tab title. The commands work on the current row of
 * Arquivos->Estoque: they note its recno, let a helper write to the database, then read the list
 * again and go back to that recno. Formula boxes and fast-food pictures are kept per form in
 * static maps keyed by the form's pointer and dropped when the form is destroyed. The data module
 * reaches the pictures through hooks set in Arquivos->tela.
 */
#include "products/telas/EstCadFerramentas.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "common/telas/Calendario.h"
#include "common/telas/QxFoto.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/MascaraNumerica.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/GradeDados.h"
#include "products/ComandosCadastro.h"
#include "products/EstDb.h"
#include "products/EtiquetasEstoque.h"
#include "products/FormulasPreco.h"
#include "products/GeradorGrade.h"
#include "products/telas/EstCad.h"
#include "schema/CarregaConfiguracao.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The grid of a page of the register (the page's fields sit in it).
QGridLayout* gradePagina(TEstoqueCadastro* t, const QString& titulo) {
    // The title has to equal the tab's text exactly. When a tab is renamed or absent the result is
    // null, and the functions that build the pages then add nothing to it.
    for (int i = 0; i < t->Pagina->count(); ++i) {
        if (t->Pagina->tabText(i) != titulo) continue;
        auto* area = qobject_cast<QScrollArea*>(t->Pagina->widget(i));
        // The fields sit in the scroll area's inner widget, not in the area itself. The cast gives
        // null when that widget's layout is not a grid.
        if (area && area->widget()) return qobject_cast<QGridLayout*>(area->widget()->layout());
    }
    return nullptr;
}

// Reads whatever row is current at the moment of the call, so callers copy recno into a variable
// before doing something that moves or reloads the list.
QString texto(TEstoqueCadastro* t, const char16_t* coluna) { return t->Arquivos->Estoque.campo(QStringView(coluna)).comoTexto(); }

// The list read again and put back on the product.
void relista(TEstoqueCadastro* t, const QString& recno) {
    // The reload may leave another row current, so the product is looked up again by recno, which
    // must have been read before this call.
    t->Arquivos->Estoque.atualiza();
    t->Arquivos->Estoque.localiza(QStringLiteral("recno"), recno);
}

// The register's save; the module writes the row itself and ends the
// dataset's own post silently.  True when nothing is left pending.
bool salva(TEstoqueCadastro* t) {
    // The silent abort is an expected way out of the save, so it is swallowed here and the
    // dataset's state decides the outcome. Other exceptions pass through to the caller.
    try {
        t->BtGravarClick();
    } catch (const AbortoSilencioso&) {
    }
    // Any state other than Navegacao means a row is still being inserted or edited. The clone and
    // average cost commands stop on false rather than work on values not yet stored.
    return t->Arquivos->Estoque.estado() == EstadoConsulta::Navegacao;
}

// With auto default off, the button does not answer to Enter pressed in another box of a dialog.
// The parameter hides the function texto above inside this body.
QPushButton* botao(const QString& texto, QWidget* pai) {
    auto* b = new QPushButton(texto, pai);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// ---- barcode panel ------------------------------------------------------------------------

PainelCodigoBarra::PainelCodigoBarra(TEstoqueCadastro* cadastro) : QFrame(cadastro), cadastro_(cadastro) {
    setObjectName(QStringLiteral("PnCodigoBarra"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // The selector carries the object name because QLabel is also a QFrame: a plain QFrame rule
    // would draw the border round the labels inside the panel too. Changing the object name
    // without this text loses the style.
    setStyleSheet(QStringLiteral("QFrame#PnCodigoBarra { background: #e8eef8; border: 2px solid #3a5fa0; }"));
    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Geração de Código de Barras"), this);
    titulo->setStyleSheet(QStringLiteral("font-weight:bold; font-size:14px;"));
    raiz->addWidget(titulo);
    // Radio buttons with the same parent exclude each other in Qt, so no button group is needed,
    // and reading CodigoFabrica alone is enough later to know which one is chosen.
    CodigoInterno = new QRadioButton(QStringLiteral("Em Função do Código Interno"), this);
    CodigoInterno->setChecked(true);
    CodigoFabrica = new QRadioButton(QStringLiteral("Em Função do Código Fábrica"), this);
    CkUmaEtiqueta = new QCheckBox(QStringLiteral("Gerar (1) uma etiqueta para cada Produto"), this);
    CkGerarCompra = new QCheckBox(QStringLiteral("Gerar em Função das Compras"), this);
    CkGerarEntradaInterna = new QCheckBox(QStringLiteral("Gerar em Função das Entradas Internas"), this);
    // The list type is spelled out because the boxes are of different classes, from which the
    // compiler could not deduce a common pointer type.
    for (QWidget* w : std::initializer_list<QWidget*>{CodigoInterno, CodigoFabrica, CkUmaEtiqueta, CkGerarCompra, CkGerarEntradaInterna})
        raiz->addWidget(w);
    auto* periodo = new QGroupBox(QStringLiteral(" Período da Compra / Entrada Interna "), this);
    auto* p = new QHBoxLayout(periodo);
    InicioCompra = new QLineEdit(periodo);
    FimCompra = new QLineEdit(periodo);
    // With this mask an untouched box does not return an empty text: Qt strips the blanks but
    // keeps the separators, giving "//". The label options receive the dates in that form.
    for (QLineEdit* e : {InicioCompra, FimCompra}) e->setInputMask(QStringLiteral("99/99/9999"));
    // The calendar pictures open the calendar at the period group.
    const auto calendario = [periodo](QLineEdit* caixa, const char* nome) {
        auto* b = new QToolButton(periodo);
        b->setObjectName(QLatin1String(nome));
        b->setText(QStringLiteral("..."));
        b->setToolTip(QStringLiteral("Calendário"));
        // Without focus the button leaves the cursor in the date box and stays out of the Tab
        // order between the two dates.
        b->setFocusPolicy(Qt::NoFocus);
        QObject::connect(b, &QToolButton::clicked, periodo, [periodo, caixa] {
            const QPoint canto = periodo->mapToGlobal(QPoint(0, 0));
            // The position is passed with the vertical coordinate first and the horizontal one
            // second, in screen coordinates of the group's top left corner.
            ExecutaSemAborto([&] { AbreCalendario(caixa, nullptr, canto.y(), canto.x()); });
        });
        return b;
    };
    p->addWidget(new QLabel(QStringLiteral("Início"), periodo));
    p->addWidget(InicioCompra);
    p->addWidget(calendario(InicioCompra, "ImInicioCompra"));
    p->addWidget(new QLabel(QStringLiteral("Fim"), periodo));
    p->addWidget(FimCompra);
    p->addWidget(calendario(FimCompra, "ImFimCompra"));
    raiz->addWidget(periodo);
    CkGerarPorGrade = new QCheckBox(QStringLiteral("Gerar por grade"), this);
    Zerar = new QCheckBox(QStringLiteral("Zerar a quantidade de etiquetas no estoque depois da Geração"), this);
    raiz->addWidget(CkGerarPorGrade);
    raiz->addWidget(Zerar);
    auto* criacao = new QGroupBox(QStringLiteral(" Criação de códigos para grade "), this);
    auto* c = new QHBoxLayout(criacao);
    auto* combinar = botao(QStringLiteral("Combinar Grade"), criacao);
    c->addWidget(combinar);
    c->addStretch();
    raiz->addWidget(criacao);
    Progresso = new QProgressBar(this);
    raiz->addWidget(Progresso);
    auto* botoes = new QHBoxLayout;
    auto* siga = botao(QStringLiteral("Siga"), this);
    auto* saida = botao(QStringLiteral("Saída"), this);
    botoes->addStretch();
    botoes->addWidget(siga);
    botoes->addWidget(saida);
    raiz->addLayout(botoes);

    // "Combinar Grade", over the panel.
    PnCombinarGrade = new QFrame(cadastro);
    // Its parent is the form and not this panel, so it may be larger than the panel without being
    // clipped, its position is measured on the form, and hiding the panel does not hide it.
    PnCombinarGrade->setObjectName(QStringLiteral("PnCombinarGrade"));
    PnCombinarGrade->setFrameShape(QFrame::StyledPanel);
    PnCombinarGrade->setAutoFillBackground(true);
    PnCombinarGrade->setStyleSheet(QStringLiteral("QFrame#PnCombinarGrade { background: #f4f4e8; border: 2px solid #806020; }"));
    auto* g = new QGridLayout(PnCombinarGrade);
    g->addWidget(new QLabel(QStringLiteral("Combinar Grade"), PnCombinarGrade), 0, 0, 1, 2);
    CbGradeDesc1 = new QComboBox(PnCombinarGrade);
    CbGradeDesc2 = new QComboBox(PnCombinarGrade);
    ListGrade01 = new QListWidget(PnCombinarGrade);
    ListGrade02 = new QListWidget(PnCombinarGrade);
    g->addWidget(CbGradeDesc1, 1, 0);
    g->addWidget(CbGradeDesc2, 1, 1);
    g->addWidget(ListGrade01, 2, 0);
    g->addWidget(ListGrade02, 2, 1);
    auto* excluir = botao(QStringLiteral("Excluir"), PnCombinarGrade);
    auto* gradeSiga = botao(QStringLiteral("Siga"), PnCombinarGrade);
    gradeSiga->setToolTip(QStringLiteral("Iniciar criação da grade conforme combinação"));
    auto* gradeSaida = botao(QStringLiteral("Saída"), PnCombinarGrade);
    auto* bg = new QHBoxLayout;
    bg->addWidget(excluir);
    bg->addStretch();
    bg->addWidget(gradeSiga);
    bg->addWidget(gradeSaida);
    g->addLayout(bg, 3, 0, 1, 2);
    // Both frames are hidden explicitly, because children that were not hidden would appear
    // together with the form when it is first shown.
    PnCombinarGrade->hide();
    hide();

    // Qt does not support exceptions that leave a slot, and commands of this program can end by
    // throwing AbortoSilencioso, hence the wrapper round the call.
    connect(siga, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { SigaCodigoBarraClick(); }); });
    connect(saida, &QPushButton::clicked, this, &QWidget::hide);
    connect(combinar, &QPushButton::clicked, this, &PainelCodigoBarra::SpeedButton1Click);
    connect(gradeSiga, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { BtGradeSigaClick(); }); });
    connect(gradeSaida, &QPushButton::clicked, PnCombinarGrade, &QWidget::hide);
    // textActivated answers only to the user's choice, so refilling the combo in code adds nothing
    // to the list. The blank entry and values already listed are ignored: choosing P, M and P
    // again leaves P and M.
    const auto acrescenta = [](QComboBox* cb, QListWidget* lista) {
        QObject::connect(cb, &QComboBox::textActivated, lista, [lista](const QString& v) {
            if (!v.isEmpty() && lista->findItems(v, Qt::MatchExactly).isEmpty()) lista->addItem(v);
        });
    };
    acrescenta(CbGradeDesc1, ListGrade01);
    acrescenta(CbGradeDesc2, ListGrade02);
    // "Excluir" acts on the list entered last.
    connect(ListGrade01, &QListWidget::itemPressed, this, [this] { listaExcluir_ = ListGrade01; });
    connect(ListGrade02, &QListWidget::itemPressed, this, [this] { listaExcluir_ = ListGrade02; });
    connect(excluir, &QPushButton::clicked, this, [this] {
        // Deleting a QListWidgetItem also takes it out of its list, so no separate removal is
        // needed. Until an item has been pressed in one of the lists there is nothing to act on.
        if (listaExcluir_ && listaExcluir_->count() > 0 && listaExcluir_->currentItem()) delete listaExcluir_->currentItem();
    });
}

void PainelCodigoBarra::Mostra() {
    // Only a clear Sim shows the option; with no row in the grade table, or with any other answer,
    // it stays hidden.
    CkGerarPorGrade->setVisible(ExisteLinha(QStringLiteral("select recno from grade limit 1")) == Existencia::Sim);
    Progresso->setValue(0);
    // The size is settled first because the centring uses it: a form 1000 wide and a panel 400
    // wide give x = 300. Raising then puts the panel above the form's other children.
    adjustSize();
    move((cadastro_->width() - width()) / 2, (cadastro_->height() - height()) / 2);
    raise();
    show();
}

void PainelCodigoBarra::SigaCodigoBarraClick() {
    auto& arq = *cadastro_->Arquivos;
    OpcoesEtiqueta o;
    o.codigoFabrica = CodigoFabrica->isChecked();
    o.umaEtiqueta = CkUmaEtiqueta->isChecked();
    o.compras = CkGerarCompra->isChecked();
    o.entradasInternas = CkGerarEntradaInterna->isChecked();
    // A tick may remain from an earlier showing in which the box was visible, so it counts only
    // while the box can be seen.
    o.porGrade = CkGerarPorGrade->isVisible() && CkGerarPorGrade->isChecked();
    o.zerar = Zerar->isChecked();
    o.inicio = InicioCompra->text();
    o.fim = FimCompra->text();
    // The labels are asked for with the column the grid is currently sorted by.
    o.ordem = cadastro_->OrdemCampo;
    // The validation handler of codigo stays off while the labels are generated and the list is
    // reopened with another SQL. Both ways out below turn it back on; a new return added in
    // between must do so too.
    arq.Estoque.suspendeManipulador(QStringLiteral("codigo"), Consulta::SlotCampo::Validar);
    QString lista;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        lista = GerarEtiquetas(arq.tela.SqlLista, cadastro_->CamposSelect, o, [this](int posicao, int maximo) {
            // A progress bar whose minimum and maximum are both 0 shows Qt's endless busy
            // animation, so an empty job is given a maximum of 1.
            Progresso->setMaximum(qMax(1, maximo));
            Progresso->setValue(posicao);
        });
        QApplication::restoreOverrideCursor();
    }
    // An empty text is the sign of failure. SqlLista has not been touched yet, so the register
    // keeps the list it had.
    if (lista.isEmpty()) {
        arq.Estoque.retomaManipulador(QStringLiteral("codigo"), Consulta::SlotCampo::Validar);
        Mensagem(UsuarioLogado + QStringLiteral(", as etiquetas não foram geradas: o banco recusou uma gravação "
                                                "(veja o registro de atividades)."),
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
        return;
    }
    // The returned SQL becomes the register's own list, so later commands that start from
    // SqlLista, such as cloning or another label run, work on this new selection.
    arq.tela.SqlLista = lista;
    AbreSql(arq.Estoque, FormProceda->ZelvarRede, lista);
    arq.Estoque.retomaManipulador(QStringLiteral("codigo"), Consulta::SlotCampo::Validar);
    // The register gets out of the way while the label screen is opened and comes back maximized
    // afterwards, whatever its window state was before.
    cadastro_->showMinimized();
    AbreEntrada(QStringLiteral("TCodigoBarra"), QStringLiteral("MostraCpEtiqueta"),
                o.codigoFabrica ? QStringList{QStringLiteral("CodigoFabrica")} : QStringList{}, true);
    cadastro_->showMaximized();
}

void PainelCodigoBarra::SpeedButton1Click() {
    Progresso->setValue(0);
    // Each table has a single value column of the same name, so one variable serves for both: for
    // the first combo the query reads "select gradedesc1 from gradedesc1".
    for (auto [cb, tabela] : {std::pair{CbGradeDesc1, QStringLiteral("gradedesc1")}, std::pair{CbGradeDesc2, QStringLiteral("gradedesc2")}}) {
        cb->clear();
        // The blank first entry lets the combo start with nothing chosen; picking it adds nothing
        // to the list below.
        cb->addItem(QString());
        QStringList valores = ValoresSql(QStringLiteral("select ") + tabela + QStringLiteral(" from ") + tabela);
        // The values are sorted as text by character code, so "10" comes before "9" and capitals
        // come before small letters.
        valores.sort();
        cb->addItems(valores);
    }
    PnCombinarGrade->adjustSize();
    PnCombinarGrade->move((cadastro_->width() - PnCombinarGrade->width()) / 2, (cadastro_->height() - PnCombinarGrade->height()) / 2);
    // This frame and the barcode panel are both children of the form, so it has to be raised to
    // lie over the panel, which stays open behind it.
    PnCombinarGrade->raise();
    PnCombinarGrade->show();
}

// Creates the products of the grade from the values gathered in the two lists. The lists hold
// plain texts, so the combination itself is left to CriarGradeAuto, which works on the register's
// own dataset.
void PainelCodigoBarra::BtGradeSigaClick() {
    QStringList v1, v2;
    for (int i = 0; i < ListGrade01->count(); ++i) v1 << ListGrade01->item(i)->text();
    for (int i = 0; i < ListGrade02->count(); ++i) v2 << ListGrade02->item(i)->text();
    Consulta& lista = cadastro_->Arquivos->Estoque;
    // Remembered because the creation may leave the dataset on another row. An empty recno means
    // there was no product to go back to, and the search at the end is then skipped.
    const QString recno = lista.ativo() && !lista.vazio() ? lista.campo(u"recno").comoTexto() : QString();
    // Refused, or its unit failed, it told why and changed nothing.
    static_cast<void>(CriarGradeAuto(lista, PnCombinarGrade->isVisible(), v1, v2, [this](int posicao, int maximo) {
        Progresso->setMaximum(qMax(1, maximo));
        Progresso->setValue(posicao);
    }));
    PnCombinarGrade->hide();
    if (!recno.isEmpty()) lista.localiza(QStringLiteral("recno"), recno);
}

// ---- side commands ---------------------------------------------------------------------------

void BtEstoqueClonarClick(TEstoqueCadastro* t) {
    Consulta& e = t->Arquivos->Estoque;
    if (!e.ativo() || e.vazio()) {
        Mensagem(UsuarioLogado + QStringLiteral(", não existem Produtos Para Clonar !!!"), QStringLiteral("Atenção"),
                 QStringLiteral("OK"));
        return;
    }
    // The clone screen receives only the list's SQL and the recno, so values still being typed
    // have to be stored first. A refused save ends the command here.
    if (!salva(t)) return;
    // Read after the save and not before it, because a product that was still being inserted may
    // have no recno until it is stored.
    const QString recno = texto(t, u"recno");
    AbreEntrada(QStringLiteral("TEstoqueClone"), QStringLiteral("Executar"), {t->Arquivos->tela.SqlLista, recno}, true);
    relista(t, recno);
}

void BtContarProdutoClick(TEstoqueCadastro* t) {
    Consulta& e = t->Arquivos->Estoque;
    if (!e.ativo() || e.vazio()) return;
    // Nothing is saved here first, unlike in the clone command. The recno is taken now because the
    // row is reloaded after the count.
    const QString recno = texto(t, u"recno");
    // When the count answers false the list is not read again, and the focus just returns to the
    // grid. The code goes first and the company second.
    if (!RecontaProdutoEmFoco(texto(t, u"codigo"), texto(t, u"empresa"))) {
        t->DbgEstoque->setFocus();
        return;
    }
    relista(t, recno);
}

void LbCustoMedioClick(TEstoqueCadastro* t) {
    Consulta& e = t->Arquivos->Estoque;
    if (!e.ativo() || e.vazio()) return;
    if (!salva(t)) return;  // the save was refused and said why
    const QString recno = texto(t, u"recno");
    // The company goes first here and the code second, the reverse of RecontaProdutoEmFoco. Both
    // are texts, so the compiler would not notice them swapped.
    const double custo = RecalculaCustoMedioProduto(texto(t, u"empresa"), texto(t, u"codigo"));
    // The list is reloaded before the message, so the box the message is placed by already shows
    // the new cost.
    relista(t, recno);
    // The box of the page in front, else the one of the first page.
    QWidget* caixa = t->findChild<QWidget*>(QStringLiteral("DbCustoMedioCalculo"));
    // A box on a tab that is not in front counts as not visible, which is how the choice between
    // the two boxes is made. If the register has no customedio editor either, the pointer passed
    // on is null.
    if (!caixa || !caixa->isVisible()) caixa = t->Editores.value(QStringLiteral("customedio"));
    Mensagem(TextoResultadoCustoMedio(custo), QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0, 3, 0, caixa);
}

void BtCapturarImpostoClick(TEstoqueCadastro* t) { t->Arquivos->IncluirImpostos(); }

void CarregaLabelImposto(TEstoqueCadastro* t) {
    auto* capturar = t->findChild<QPushButton*>(QStringLiteral("BtCapturarImposto"));
    // The tool tip doubles as the mark that the captions were loaded: it is empty until the first
    // visit and filled a few lines below. Giving the button a tool tip when it is created would
    // stop the captions from ever loading.
    if (!capturar || !capturar->toolTip().isEmpty()) return;
    FormProceda->MostrarAvisoProcesso(QStringLiteral("Aguarde um instante..."));
    capturar->setToolTip(QStringLiteral("Capturar impostos da configuração"));
    const QString figura = CaminhoPrograma(QStringLiteral("bmp/captura.bmp"));
    if (QFileInfo::exists(figura)) capturar->setIcon(QIcon(figura));
    const QHash<QString, QString> legendas = LegendasImpostoCadastro();
    for (auto it = legendas.cbegin(); it != legendas.cend(); ++it) {
        // The keys of the table are the object names that montaImpostos gives to the labels, so
        // the two must stay in step. A key without a label is passed over.
        auto* rotulo = t->findChild<QLabel*>(it.key());
        if (!rotulo) continue;
        rotulo->setText(it.value());
        // An empty caption hides just the label; the rate and value boxes beside it are not
        // touched.
        rotulo->setVisible(!it.value().isEmpty());
    }
    // The money values are worked out only while this page is in front: the
    // list is read again (not while a product is being typed, whose row is
    // worked out again at every change anyway).
    Consulta& e = t->Arquivos->Estoque;
    if (e.ativo() && !e.vazio() && e.estado() == EstadoConsulta::Navegacao) relista(t, texto(t, u"recno"));
    FormProceda->MostrarAvisoProcesso(QString());
}

// ---- custom formulas -------------------------------------------------------------------------

namespace {

// One entry for each open form, added by montaFormulas and removed when the form is destroyed.
// Keeping the static inside the function means it is created on first use, with no dependence on
// start-up order.
QHash<TEstoqueCadastro*, PaginaFormulas*>& formulas() {
    static QHash<TEstoqueCadastro*, PaginaFormulas*> f;
    return f;
}

// The number comes from the text on the screen, so the price applied is the one the user sees, as
// formatted by TextoResultadoFormula, and not the unrounded result of the calculation.
double numeroCaixa(QLineEdit* e) { return TextoParaFloat(e->text()); }

}  // namespace

// Null when the form has no formula page. QHash::value does not insert an entry for an unknown
// form, as the [] operator would.
PaginaFormulas* PaginaFormulasDe(TEstoqueCadastro* t) { return formulas().value(t); }

// The panel is found as a child of the form, so the result is null until LigaFerramentasCadastro
// has created it.
PainelCodigoBarra* PainelCodigoBarraDe(TEstoqueCadastro* t) { return t->findChild<PainelCodigoBarra*>(); }

// Tests one formula on the current product: qual 0 is sale and resale, 1 is promotion and the
// remaining value is resale promotion. With salvar, the three formulas are stored first, not just
// the one being tested.
void TestarFormula(TEstoqueCadastro* t, int qual, bool salvar) {
    PaginaFormulas* f = PaginaFormulasDe(t);
    if (!f) return;
    // The tests below read ConfigGlobal and not the memos, so newly typed text counts only once it
    // is saved. The test button therefore passes true, while FormulaPersonalizadaClick passes
    // false and uses the formulas in force.
    if (salvar) {
        // A failure was shown; the page shows the formulas in force either way.
        static_cast<void>(GravarFormulas(f->MemoFormula->toPlainText(), f->MemoFormulaPro->toPlainText(),
                                         f->MemoFormulaProRev->toPlainText()));
        f->MemoFormula->setPlainText(ConfigGlobal.FormulaCalculo);
        f->MemoFormulaPro->setPlainText(ConfigGlobal.FormulaCalculoPro);
        f->MemoFormulaProRev->setPlainText(ConfigGlobal.FormulaCalculoProRev);
    }
    const Consulta& p = t->Arquivos->Estoque;
    // This check comes after the saving on purpose of order: formulas can be stored even when the
    // list is closed or empty, and only the test needs a product.
    if (!p.ativo() || p.vazio()) return;
    if (qual == 0) {
        // One formula text carries both prices. With V=C*1.5;R=C*1.3 and a cost of 10, the sale
        // box gets 15 and the resale box 13.
        const ResultadoFormula r = TestaFormulaVenda(ConfigGlobal.FormulaCalculo, p);
        f->Transformado->setPlainText(r.transformada);
        f->ResultadoVenda->setText(TextoResultadoFormula(r.venda));
        // Without a resale result the box keeps the text it had.
        if (r.temRevenda) f->ResultadoRevenda->setText(TextoResultadoFormula(r.revenda));
    } else if (qual == 1) {
        // The second argument is the mark of the price wanted, X= here and Z= below. The single
        // result of a marked formula comes back in venda, for the resale promotion as well.
        const ResultadoFormula r = TestaFormulaMarcada(ConfigGlobal.FormulaCalculoPro, QStringLiteral("X="), p);
        f->TransformadoPro->setPlainText(r.transformada);
        f->ResultadoPromocao->setText(TextoResultadoFormula(r.venda));
    } else {
        const ResultadoFormula r = TestaFormulaMarcada(ConfigGlobal.FormulaCalculoProRev, QStringLiteral("Z="), p);
        f->TransformadoProRev->setPlainText(r.transformada);
        f->ResultadoPromocaoRevenda->setText(TextoResultadoFormula(r.venda));
    }
}

void FormulaPersonalizadaClick(TEstoqueCadastro* t) {
    PaginaFormulas* f = PaginaFormulasDe(t);
    Consulta& e = t->Arquivos->Estoque;
    if (!f || !e.ativo() || e.vazio()) return;
    // Runs the three tests without saving, so the result boxes are refreshed for the current
    // product before their numbers are read back below.
    for (int i = 0; i < 3; ++i) TestarFormula(t, i, false);
    const QString recno = texto(t, u"recno");
    // The prices are written to the row identified by recno, and the list is read again only when
    // that worked.
    if (AplicarFormulaPersonalizada(recno, numeroCaixa(f->ResultadoVenda), numeroCaixa(f->ResultadoRevenda),
                                    numeroCaixa(f->ResultadoPromocao), numeroCaixa(f->ResultadoPromocaoRevenda)))
        relista(t, recno);
}

namespace {

void montaFormulas(TEstoqueCadastro* t) {
    QGridLayout* g = gradePagina(t, QStringLiteral("9 - Fórmula Personalizada"));
    if (!g) return;
    QWidget* pai = g->parentWidget();
    auto* f = new PaginaFormulas;
    formulas().insert(t, f);
    // By the time destroyed is emitted the form's own part is already gone, so the pointer serves
    // only as the key. PaginaFormulas was created without an owner and has to be deleted here.
    QObject::connect(t, &QObject::destroyed, [t] { delete formulas().take(t); });
    auto* abas = new QTabWidget(pai);
    // The memos are held as the addresses of pointers inside PaginaFormulas, so the loop can
    // create the widgets and fill in those members for whichever tab it is on.
    struct Aba {
        const char* titulo;
        QPlainTextEdit** memo;
        QPlainTextEdit** transformado;
        QString formula;
    };
    const Aba definicoes[] = {
        {"Calculando Venda e Revenda", &f->MemoFormula, &f->Transformado, ConfigGlobal.FormulaCalculo},
        {"Calculando Promoção", &f->MemoFormulaPro, &f->TransformadoPro, ConfigGlobal.FormulaCalculoPro},
        {"Calculando Promoção Revenda", &f->MemoFormulaProRev, &f->TransformadoProRev, ConfigGlobal.FormulaCalculoProRev},
    };
    int indice = 0;
    for (const Aba& a : definicoes) {
        auto* w = new QWidget(abas);
        auto* l = new QGridLayout(w);
        *a.memo = new QPlainTextEdit(a.formula, w);
        (*a.memo)->setObjectName(indice == 0 ? QStringLiteral("MemoFormula") : indice == 1 ? QStringLiteral("MemoFormulaPro")
                                                                                           : QStringLiteral("MemoFormulaProRev"));
        *a.transformado = new QPlainTextEdit(w);
        (*a.transformado)->setReadOnly(true);
        l->addWidget(new QLabel(QStringLiteral("Fórmula"), w), 0, 0);
        l->addWidget(*a.memo, 1, 0);
        l->addWidget(new QLabel(QStringLiteral("Transformando"), w), 0, 1);
        l->addWidget(*a.transformado, 1, 1);
        auto* resultados = new QHBoxLayout;
        // Creates a result box and stores it through alvo. It captures by reference, which is fine
        // because it is called only within the same turn of the loop.
        const auto caixa = [&](const QString& rotulo, QLineEdit** alvo, const QString& nome) {
            resultados->addWidget(new QLabel(rotulo, w));
            *alvo = new QLineEdit(w);
            (*alvo)->setObjectName(nome);
            (*alvo)->setAlignment(Qt::AlignRight);
            resultados->addWidget(*alvo);
        };
        if (indice == 0) {
            caixa(QStringLiteral("R$ Venda"), &f->ResultadoVenda, QStringLiteral("ResultadoVenda"));
            caixa(QStringLiteral("R$ Revenda"), &f->ResultadoRevenda, QStringLiteral("ResultadoRevenda"));
        } else if (indice == 1) {
            caixa(QStringLiteral("R$ Promoção"), &f->ResultadoPromocao, QStringLiteral("ResultadoPromocao"));
        } else {
            caixa(QStringLiteral("R$ Promoção Revenda"), &f->ResultadoPromocaoRevenda, QStringLiteral("ResultadoPromocaoRevenda"));
        }
        auto* testar = botao(QStringLiteral("Testar Fórmula"), w);
        auto* salvar = botao(QStringLiteral("Salvar"), w);
        resultados->addStretch();
        resultados->addWidget(testar);
        resultados->addWidget(salvar);
        l->addLayout(resultados, 2, 0, 1, 2);
        // A copy for the click handler: indice goes on changing during the loop and is gone when
        // the button is pressed.
        const int qual = indice;
        QObject::connect(testar, &QPushButton::clicked, t, [t, qual] { ExecutaSemAborto([&] { TestarFormula(t, qual, true); }); });
        // Stores the formulas of the three tabs together, whichever tab the button is on, and runs
        // no test. The page is not tested for null because the button exists only where
        // montaFormulas has registered it.
        QObject::connect(salvar, &QPushButton::clicked, t, [t] {
            PaginaFormulas* p = PaginaFormulasDe(t);
            // A failure was shown; the page shows the formulas in force either way.
            static_cast<void>(GravarFormulas(p->MemoFormula->toPlainText(), p->MemoFormulaPro->toPlainText(),
                                             p->MemoFormulaProRev->toPlainText()));
            p->MemoFormula->setPlainText(ConfigGlobal.FormulaCalculo);
            p->MemoFormulaPro->setPlainText(ConfigGlobal.FormulaCalculoPro);
            p->MemoFormulaProRev->setPlainText(ConfigGlobal.FormulaCalculoProRev);
        });
        abas->addTab(w, QString::fromUtf8(a.titulo));
        ++indice;
    }
    auto* ajuda = new QLabel(
        QStringLiteral("Letras: P compra, C custo, O % operacional, F % frete, S % comissão, G crédito ICMS, D débito ICMS, "
                       "I impostos, H IPI, M margem, K margem revenda, Y custo médio.\nAlvos: V= venda e R= revenda separados "
                       "por ; (V primeiro), X= promoção, Z= promoção revenda.\nExemplo: V=C*1.5;R=C*1.3"),
        abas);
    ajuda->setWordWrap(true);
    ajuda->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    abas->addTab(ajuda, QStringLiteral("Como montar a fórmula"));
    // rowCount gives the first row after the register's own fields, so the block goes below them
    // and spans the page's width. The other pages are extended in the same way.
    g->addWidget(abas, g->rowCount(), 0, 1, qMax(1, g->columnCount()));
}

void montaCalculo(TEstoqueCadastro* t) {
    QGridLayout* g = gradePagina(t, QStringLiteral("6 - Calcular preço / promoção"));
    if (!g) return;
    QWidget* pai = g->parentWidget();
    auto* linha = new QHBoxLayout;
    auto* calcular1 = botao(QStringLiteral("Calcular 1"), pai);
    auto* formula = botao(QStringLiteral("Fórmula"), pai);
    auto* calcular2 = botao(QStringLiteral("Fórmula 2"), pai);
    auto* pessoal = botao(QStringLiteral("Fórmula Person."), pai);
    for (auto* b : {calcular1, formula, calcular2, pessoal}) linha->addWidget(b);
    linha->addStretch();
    g->addLayout(linha, g->rowCount(), 0, 1, qMax(1, g->columnCount()));
    QObject::connect(calcular1, &QPushButton::clicked, t, [t] { ExecutaSemAborto([t] { CalcularPreco1(*t->Arquivos); }); });
    QObject::connect(calcular2, &QPushButton::clicked, t, [t] { ExecutaSemAborto([t] { CalcularPreco2(*t->Arquivos); }); });
    QObject::connect(pessoal, &QPushButton::clicked, t, [t] { ExecutaSemAborto([t] { FormulaPersonalizadaClick(t); }); });
    // This button only shows the text of the standard formula; it neither calculates nor needs a
    // current product.
    QObject::connect(formula, &QPushButton::clicked, t, [] {
        Mensagem(TextoFormulaPadrao(), QStringLiteral(" Fórmula de Cálculo de Preço !!!"), QStringLiteral("OK"));
    });
}

// The money value of a rate at the sale price (a calculated column), shown
// with two decimals; never typed into.
class ValorImposto : public EditDados {
public:
    using EditDados::EditDados;

protected:
    // An invalid field gives an empty box rather than a zero, so a missing value cannot be read as
    // a tax of nothing. Formatting happens only here, and the field keeps its full precision.
    QString textoDoCampo(const Campo& campo) const override {
        return campo.valido() ? FormataValorMascara(campo.comoReal(), QStringLiteral("#,##0.00")) : QString();
    }
};

void montaImpostos(TEstoqueCadastro* t) {
    QGridLayout* g = gradePagina(t, PaginasEstoque::Impostos);
    if (!g) return;
    QWidget* pai = g->parentWidget();
    auto* grupo = new QGroupBox(QStringLiteral(" Impostos sobre o preço de venda "), pai);
    auto* taxas = new QGridLayout(grupo);
    const auto& rotulos = RotulosImpostoCadastro();
    // Division rounded up, to spread the taxes over three blocks: 10 taxes give (10 + 2) / 3 = 4
    // rows, filled as 4, 4 and 2.
    const int porColuna = int((rotulos.size() + 2) / 3);
    int i = 0;
    for (const RotuloImposto& r : rotulos) {
        // The blocks fill downwards, and each takes four grid columns: label, rate, value and a
        // gap. With 4 rows, the tax with index 5 lands on row 1, column 4.
        const int linha = i % porColuna, coluna = (i / porColuna) * 4;
        auto* rotulo = new QLabel(QString::fromUtf16(r.inicial), grupo);
        // CarregaLabelImposto finds the label by this name to put the configured caption in place
        // of the initial one.
        rotulo->setObjectName(QString::fromUtf16(r.rotulo));
        auto* taxa = new EditDados(grupo);
        taxa->setObjectName(QStringLiteral("Imp_") + QString::fromUtf16(r.coluna));
        taxa->setAlignment(Qt::AlignRight);
        taxa->setMaximumWidth(90);
        taxa->liga(&t->Arquivos->Estoque, QString::fromUtf16(r.coluna));
        // The register's own keys: Enter goes on, a typed "." is a decimal comma.
        taxa->installEventFilter(t);
        auto* valor = new ValorImposto(grupo);
        valor->setObjectName(QString::fromUtf16(r.dinheiro));
        valor->setAlignment(Qt::AlignRight);
        valor->setMaximumWidth(110);
        valor->setFocusPolicy(Qt::NoFocus);
        // The column is calculated, so the box is made read only before it is bound; with no focus
        // either, Tab goes from one rate to the next.
        valor->ligacao().setSomenteLeitura(true);
        valor->liga(&t->Arquivos->Estoque, QString::fromUtf16(r.dinheiro));
        taxas->addWidget(rotulo, linha, coluna);
        taxas->addWidget(taxa, linha, coluna + 1);
        taxas->addWidget(valor, linha, coluna + 2);
        taxas->setColumnMinimumWidth(coluna + 3, 24);
        ++i;
    }
    // The spare width goes to a column after the last one used, which keeps the three blocks
    // together on the left.
    taxas->setColumnStretch(taxas->columnCount(), 1);
    auto* capturar = botao(QStringLiteral("Capturar imposto"), grupo);
    capturar->setObjectName(QStringLiteral("BtCapturarImposto"));
    // Rows 0 to porColuna - 1 hold the taxes, so this is the first free row below the fullest
    // block.
    taxas->addWidget(capturar, porColuna, 0, 1, 3, Qt::AlignLeft);
    g->addWidget(grupo, g->rowCount(), 0, 1, qMax(1, g->columnCount()));
    QObject::connect(capturar, &QPushButton::clicked, t, [t] { ExecutaSemAborto([t] { BtCapturarImpostoClick(t); }); });
    QObject::connect(t->Pagina, &QTabWidget::currentChanged, t, [t](int indice) {
        // Entering the page calls this each time, but after the first visit the loading function
        // returns at its tool tip test.
        if (t->Pagina->tabText(indice) == PaginasEstoque::Impostos) ExecutaSemAborto([t] { CarregaLabelImposto(t); });
    });
}

// The pictures of each open form, in the order of their numbers. Asking with [] creates an empty
// list for a form that has not loaded them yet.
QHash<TEstoqueCadastro*, QList<QImage>>& imagensFast() {
    static QHash<TEstoqueCadastro*, QList<QImage>> f;
    return f;
}

// Fits the image into the label without distortion: 1000 by 500 in a label of 260 by 200 becomes
// 260 by 130. Smaller images are enlarged, and callers leave out null ones.
QPixmap cabe(const QImage& imagem, QLabel* rotulo) {
    return QPixmap::fromImage(imagem).scaled(rotulo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The stored photo and the tablet picture of the picture query.
void mostraImagens(TEstoqueCadastro* t) {
    const Consulta& imagens = t->Arquivos->EstoqueImagem;
    for (auto [nome, coluna] : {std::pair{"ImLogo", "fotoproduto"}, std::pair{"ImTablet", "imgtablet"}}) {
        auto* rotulo = t->findChild<QLabel*>(QLatin1String(nome));
        // The photo and tablet labels belong to different pages, and either page may be absent, so
        // a label that is not found is skipped.
        if (!rotulo) continue;
        const QImage imagem = ImagemProduto(imagens, QLatin1String(coluna));
        // Clearing matters when the row has no picture: otherwise the label would go on showing
        // the previous product's.
        if (imagem.isNull()) rotulo->clear();
        else rotulo->setPixmap(cabe(imagem, rotulo));
    }
}

// A picture file into a picture column, through the photo picker.
void pegaFoto(TEstoqueCadastro* t, const QString& coluna, int limite) {
    Consulta& imagens = t->Arquivos->EstoqueImagem;
    // The picker writes into the current row of the picture query, so there must be one. The
    // caller's limite, 500 for the photo and 80 for the tablet picture, is passed for both limit
    // arguments.
    if (!imagens.ativo() || imagens.vazio()) return;
    TFrmQxFoto picker(t);
    // Cancelled, or refused and told by the picker: the pictures show what stands.
    static_cast<void>(
        picker.SalvarFotoBanco(t, t->windowState(), &imagens, coluna, nullptr, limite, limite, QString(), false));
    mostraImagens(t);
}

// A click on the photo file's picture shows it in the picture viewer.
class FiltroImagensCadastro : public QObject {
public:
    // The form is the parent and so deletes the filter. The object name is how montaFoto finds it
    // again to install it on the photo label.
    explicit FiltroImagensCadastro(TEstoqueCadastro* t) : QObject(t), t_(t) {
        setObjectName(QStringLiteral("FiltroImagensCadastro"));
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // Returning false lets the event go on to the label. A press on the photo, on the other
        // hand, is consumed by the returns below even when there is no file to show.
        if (e->type() != QEvent::MouseButtonPress || o->objectName() != u"ImFotoProduto") return false;
        Consulta& imagens = t_->Arquivos->EstoqueImagem;
        if (!imagens.ativo() || imagens.vazio()) return true;
        // The path comes from the picture query, while the title shown with it comes from the
        // list's row.
        const QString arquivo = imagens.campo(u"localfotoproduto").comoTexto().trimmed();
        if (arquivo.isEmpty()) return true;
        ExecutaSemAborto([&] {
            AbreEntrada(QStringLiteral("TMktFilme"), QStringLiteral("DisplayFoto"), {arquivo, texto(t_, u"descricao")},
                        true);
        });
        return true;
    }

private:
    TEstoqueCadastro* t_;
};

void montaFoto(TEstoqueCadastro* t) {
    new FiltroImagensCadastro(t);
    // The hook is set before the page is looked up, because it also serves the tablet picture and
    // must work in a form that has no photo page.
    t->Arquivos->tela.MostraImagens = [t] { mostraImagens(t); };
    QGridLayout* g = gradePagina(t, QStringLiteral("5 - Foto"));
    if (!g) return;
    QWidget* pai = g->parentWidget();
    auto* foto = new QLabel(pai);
    foto->setObjectName(QStringLiteral("ImFotoProduto"));
    // The fixed size is what pictures are scaled to; a label free to grow would change size with
    // each photo and push the rest of the page about.
    foto->setFixedSize(260, 200);
    foto->setFrameShape(QFrame::Box);
    foto->setAlignment(Qt::AlignCenter);
    auto* capturar = botao(QStringLiteral("Capturar Imagem da área de Transferência"), pai);
    auto* limpar = botao(QStringLiteral("Apagar Foto"), pai);
    auto* coluna = new QVBoxLayout;
    coluna->addWidget(foto);
    coluna->addWidget(capturar);
    coluna->addWidget(limpar);
    coluna->addStretch();
    g->addLayout(coluna, g->rowCount(), 0, 1, qMax(1, g->columnCount()));
    // Shows a picture file and answers with an empty text, or with the reason when the file cannot
    // be read. With no path or an unreadable file the label is cleared, so the photo of another
    // product does not stay.
    t->Arquivos->tela.CarregaFoto = [foto](const QString& arquivo) -> QString {
        if (arquivo.isEmpty()) {
            foto->clear();
            return QString();
        }
        QPixmap p;
        if (!p.load(arquivo)) {
            foto->clear();
            return QStringLiteral("Arquivo ") + arquivo + QStringLiteral(" não pôde ser lido,");
        }
        foto->setPixmap(p.scaled(foto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        return QString();
    };
    // Entering the page shows the photo file of the product, or refuses a
    // product not saved yet.
    QObject::connect(t->Pagina, &QTabWidget::currentChanged, t, [t](int i) {
        if (t->Pagina->tabText(i) != PaginasEstoque::Foto) return;
        Consulta& e = t->Arquivos->Estoque;
        // A product being inserted, or one without a recno, has no stored row to which a picture
        // could belong.
        if (!e.ativo() || e.vazio() || e.estado() == EstadoConsulta::Insercao || texto(t, u"recno").isEmpty()) {
            // Going back to the first page fires this same signal again; that inner call ends at
            // the title test above. It is done before the message, so the page is already left
            // while the user reads it.
            t->Pagina->setCurrentIndex(0);
            Mensagem(UsuarioLogado + QStringLiteral(", Necessário Incluir ou Gravar o Registro antes Acessar essa Aba !!!"),
                     QStringLiteral("Atenção"), QStringLiteral("ERRO"));
            t->DbgEstoque->setFocus();
            return;
        }
        // Changing pages does not move the list, so the scroll handler is called by hand to load
        // this page's data. PaginaAtiva is set first, so that the handler finds the new page in
        // it.
        t->Arquivos->tela.PaginaAtiva = PaginasEstoque::Foto;
        t->Arquivos->EstoqueAfterScroll();
    });
    QObject::connect(capturar, &QPushButton::clicked, t, [t] {
        Consulta& e = t->Arquivos->Estoque;
        if (!e.ativo() || e.vazio()) return;
        const QString recno = texto(t, u"recno");
        // With no picture on the clipboard, image() gives a null image, which is passed on as it
        // is. The list is read again only when the function answers true.
        if (CapturaFotoArquivo(QApplication::clipboard()->image(), recno, texto(t, u"empresa"), texto(t, u"codigo")))
            relista(t, recno);
    });
    QObject::connect(limpar, &QPushButton::clicked, t, [t] {
        Consulta& e = t->Arquivos->Estoque;
        if (!e.ativo() || e.vazio()) return;
        // The right to erase follows the edit command: while BtAlterar is disabled, the photo
        // cannot be erased here either.
        if (!t->Botoes.value(QStringLiteral("BtAlterar"))->isEnabled()) {
            Mensagem(UsuarioLogado + QStringLiteral(", você não tem direito a apagar essa foto !!!"), QStringLiteral("Atenção"),
                     QStringLiteral("OK"));
            return;
        }
        if (Mensagem(UsuarioLogado + QStringLiteral(", deseja realmente apaga a foto desse registro ?"),
                     QStringLiteral("Responda-me"), QStringLiteral("?")) != u"SIM")
            return;
        const QString recno = texto(t, u"recno");
        // Only the path in the row is emptied; the statement does nothing to the file itself. The
        // company belongs in the condition, or the same code in another company would lose its
        // photo too.
        if (!ExecutaSql(QStringLiteral("update estoque set localfotoproduto='' where codigo=") + Aspas(texto(t, u"codigo")) +
                        QStringLiteral(" and empresa=") + Aspas(texto(t, u"empresa")))) return;  // shown by the executor; the picture stays;
        relista(t, recno);
    });

    // The photo stored in the row, beside the file's.
    auto* logo = new QLabel(pai);
    logo->setObjectName(QStringLiteral("ImLogo"));
    logo->setFixedSize(260, 200);
    logo->setFrameShape(QFrame::Box);
    logo->setAlignment(Qt::AlignCenter);
    auto* adicionar = botao(QStringLiteral("Capturar Foto de Área de Transferência / Câmera"), pai);
    adicionar->setObjectName(QStringLiteral("AdicionarImagem"));
    auto* apagar = botao(QStringLiteral("Apagar Foto"), pai);
    apagar->setObjectName(QStringLiteral("LimparImagem"));
    auto* doArquivo = botao(QStringLiteral("Pegar Foto de Arquivo"), pai);
    doArquivo->setObjectName(QStringLiteral("CapturarFoto"));
    auto* localizar = botao(QStringLiteral("Localizar Imagens"), pai);
    localizar->setObjectName(QStringLiteral("ImLocalFoto"));
    // Position 3 is just after the photo and its two buttons and before the stretch, which has to
    // stay last to keep them at the top.
    coluna->insertWidget(3, localizar);
    auto* guardada = new QVBoxLayout;
    guardada->addWidget(logo);
    guardada->addWidget(adicionar);
    guardada->addWidget(apagar);
    guardada->addWidget(doArquivo);
    guardada->addStretch();
    auto* lado = new QHBoxLayout;
    // A layout can belong to only one parent, so coluna leaves the page's grid before it joins
    // lado. Its widgets are not affected by the move.
    g->removeItem(coluna);
    lado->addLayout(coluna);
    lado->addLayout(guardada);
    lado->addStretch();
    g->addLayout(lado, g->rowCount(), 0, 1, qMax(1, g->columnCount()));
    foto->installEventFilter(t->findChild<QObject*>(QStringLiteral("FiltroImagensCadastro")));
    QObject::connect(adicionar, &QPushButton::clicked, t, [t] {
        const QImage imagem = QApplication::clipboard()->image();
        // The test is needed because a null image passed to GravaImagemProduto is how the erase
        // button below empties the column: without it, a clipboard with no picture would wipe the
        // stored photo.
        if (!imagem.isNull()) GravaImagemProduto(t->Arquivos->EstoqueImagem, QStringLiteral("fotoproduto"), imagem);
        mostraImagens(t);
    });
    QObject::connect(apagar, &QPushButton::clicked, t, [t] {
        GravaImagemProduto(t->Arquivos->EstoqueImagem, QStringLiteral("fotoproduto"), QImage());
        mostraImagens(t);
    });
    for (QPushButton* b : {doArquivo, localizar})
        QObject::connect(b, &QPushButton::clicked, t, [t] { pegaFoto(t, QStringLiteral("fotoproduto"), 500); });
}

void montaTablet(TEstoqueCadastro* t) {
    QGridLayout* g = gradePagina(t, PaginasEstoque::Tablet);
    if (!g) return;
    QWidget* pai = g->parentWidget();
    auto* imagem = new QLabel(pai);
    imagem->setObjectName(QStringLiteral("ImTablet"));
    imagem->setToolTip(QStringLiteral("Foto que deve aparecer no tablet"));
    imagem->setFixedSize(100, 100);
    imagem->setFrameShape(QFrame::Box);
    imagem->setAlignment(Qt::AlignCenter);
    auto* apagar = botao(QStringLiteral("Apagar Foto"), pai);
    apagar->setObjectName(QStringLiteral("LimparImagem1"));
    auto* doArquivo = botao(QStringLiteral("Pegar Foto de Arquivo"), pai);
    doArquivo->setObjectName(QStringLiteral("CapturarFoto1"));
    auto* linha = new QHBoxLayout;
    linha->addWidget(imagem);
    auto* botoes = new QVBoxLayout;
    botoes->addWidget(apagar);
    botoes->addWidget(doArquivo);
    botoes->addStretch();
    linha->addLayout(botoes);
    linha->addStretch();
    g->addLayout(linha, g->rowCount(), 0, 1, qMax(1, g->columnCount()));
    QObject::connect(t->Pagina, &QTabWidget::currentChanged, t, [t](int i) {
        if (t->Pagina->tabText(i) != PaginasEstoque::Tablet) return;
        Consulta& e = t->Arquivos->Estoque;
        // The same condition as on the photo page: an unsaved product is sent back to the first
        // page, and the repeated signal ends at the title test.
        if (!e.ativo() || e.vazio() || e.estado() == EstadoConsulta::Insercao || texto(t, u"recno").isEmpty()) {
            t->Pagina->setCurrentIndex(0);
            Mensagem(UsuarioLogado + QStringLiteral(", Necessário Incluir ou Gravar ") +
                         QStringLiteral("o registro antes acessar essa aba !!!"),
                     QStringLiteral("Atenção"), QStringLiteral("ERRO"));
            t->DbgEstoque->setFocus();
            return;
        }
        t->Arquivos->tela.PaginaAtiva = PaginasEstoque::Tablet;
        t->Arquivos->EstoqueAfterScroll();
    });
    QObject::connect(apagar, &QPushButton::clicked, t, [t] {
        // A null image empties the tablet column; the stored photo is in another column and stays.
        GravaImagemProduto(t->Arquivos->EstoqueImagem, QStringLiteral("imgtablet"), QImage());
        mostraImagens(t);
    });
    QObject::connect(doArquivo, &QPushButton::clicked, t, [t] { pegaFoto(t, QStringLiteral("imgtablet"), 80); });
}

// The fast-food pictures of "8 - Morneta".
void montaFast(TEstoqueCadastro* t) {
    QGridLayout* g = gradePagina(t, PaginasEstoque::Morneta);
    if (!g) return;
    QWidget* pai = g->parentWidget();
    auto* grupo = new QGroupBox(QStringLiteral(" Imagem Fast Food "), pai);
    auto* l = new QGridLayout(grupo);
    auto* atual = new QToolButton(grupo);
    atual->setObjectName(QStringLiteral("ImagemFastAtual"));
    atual->setText(QStringLiteral("Imagem Atual"));
    atual->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    atual->setIconSize(QSize(64, 64));
    atual->setFixedSize(120, 100);
    auto* lista = new QListWidget(grupo);
    lista->setObjectName(QStringLiteral("ImagemFast"));
    lista->setViewMode(QListView::IconMode);
    lista->setIconSize(QSize(48, 48));
    lista->setResizeMode(QListView::Adjust);
    lista->setMovement(QListView::Static);
    lista->setMinimumHeight(120);
    auto* limpa = botao(QStringLiteral("Limpar Imagem"), grupo);
    limpa->setObjectName(QStringLiteral("NewLimpa"));
    auto* inclui = botao(QStringLiteral("Incluir nova imagem"), grupo);
    inclui->setObjectName(QStringLiteral("NewIncluir"));
    auto* altera = botao(QStringLiteral("Alterar imagem"), grupo);
    altera->setObjectName(QStringLiteral("BtAlterarImagem"));
    l->addWidget(atual, 0, 0, 3, 1);
    l->addWidget(lista, 0, 1, 3, 1);
    l->addWidget(limpa, 0, 2);
    l->addWidget(inclui, 1, 2);
    l->addWidget(altera, 2, 2);
    l->setColumnStretch(1, 1);
    g->addWidget(grupo, g->rowCount(), 0, 1, qMax(1, g->columnCount()));

    t->Arquivos->tela.ColocaImagem = [t, atual](int numero) {
        // The number is an index into this form's pictures. Before the page is first entered the
        // list is empty, so each number then leads to the "none" picture below.
        QList<QImage>& figuras = imagensFast()[t];
        if (numero >= 0 && numero < figuras.size()) {
            atual->setIcon(QIcon(QPixmap::fromImage(figuras[numero])));
            return;
        }
        // Reached for -1, for a number beyond the list and for a list not loaded yet. If the
        // bitmap is not there, the button simply has no icon.
        const QString nenhuma = CaminhoPrograma(QStringLiteral("bmp/naofumante.bmp"));
        atual->setIcon(QFileInfo::exists(nenhuma) ? QIcon(nenhuma) : QIcon());
    };
    QObject::connect(t, &QObject::destroyed, [t] { imagensFast().remove(t); });
    QObject::connect(t->Pagina, &QTabWidget::currentChanged, t, [t, lista](int i) {
        if (t->Pagina->tabText(i) != PaginasEstoque::Morneta) return;
        QList<QImage>& figuras = imagensFast()[t];
        // The pictures are loaded at each entry into the page, so changes made in the picture
        // editor appear when the user comes back to it. This must precede ColocaImagem below,
        // which looks in the same list.
        Variaveis->MontaImagemFast(figuras);
        lista->clear();
        // The caption of each item is its index, and the click handler turns that text back into
        // the number, so the captions have to stay plain numbers.
        for (int n = 0; n < figuras.size(); ++n)
            lista->addItem(new QListWidgetItem(QIcon(QPixmap::fromImage(figuras[n])), QString::number(n)));
        Consulta& e = t->Arquivos->Estoque;
        if (e.ativo() && !e.vazio()) t->Arquivos->tela.ColocaImagem(int(e.campo(u"imfast").comoInteiro()));
    });
    QObject::connect(lista, &QListWidget::itemClicked, t, [t](QListWidgetItem* item) {
        ExecutaSemAborto([t, item] { EscolheImagemFast(t, item->text().toInt()); });
    });
    QObject::connect(limpa, &QPushButton::clicked, t, [t] { ExecutaSemAborto([t] { NewLimpaClick(t); }); });
    for (QPushButton* b : {inclui, altera})
        QObject::connect(b, &QPushButton::clicked, t, [] {
            AbreEntrada(QStringLiteral("TTabelasAdmin"), QStringLiteral("EditarImgFastFood"), {QStringLiteral("M")},
                        true);
        });
}

}  // namespace

void EscolheImagemFast(TEstoqueCadastro* t, int numero) {
    Consulta& e = t->Arquivos->Estoque;
    // Picking the picture the product already has ends here, without a question or a write.
    if (!e.ativo() || e.vazio() || numero == int(e.campo(u"imfast").comoInteiro())) return;
    if (Mensagem(UsuarioLogado + QStringLiteral(", deseja alterar a imagem do fast food deste produto ?"),
                 QStringLiteral("Responda-me"), QStringLiteral("?")) != u"SIM")
        return;
    const QString recno = texto(t, u"recno");
    // The number is written straight to the row by recno, without putting the product into edit,
    // so the list is read again to show it.
    if (DefineImagemFast(recno, numero)) relista(t, recno);
    // The hook is set only when the fast-food page exists, and calling an empty std::function
    // would throw.
    if (t->Arquivos->tela.ColocaImagem) t->Arquivos->tela.ColocaImagem(numero);
}

void NewLimpaClick(TEstoqueCadastro* t) {
    Consulta& e = t->Arquivos->Estoque;
    if (!e.ativo() || e.vazio()) return;
    // Started as the edit command starts it: no question.
    t->Arquivos->tela.EditarMarcado = true;
    // The mark is lowered right after the call, so that it covers this one edit and later ones are
    // asked about as usual. If the edit is refused, nothing has been changed.
    const bool editando = t->Arquivos->Alterar(true);
    t->Arquivos->tela.EditarMarcado = false;
    if (!editando) return;
    // -1 stands for no picture, because 0 is the index of the first one. Unlike the choice of a
    // picture, this goes through the edit state and the register's own save.
    e.campo(u"imfast").defineInteiro(-1);
    salva(t);
    if (t->Arquivos->tela.ColocaImagem) t->Arquivos->tela.ColocaImagem(-1);
}

void LigaFerramentasCadastro(TEstoqueCadastro* t) {
    // The form owns the panel, which stays hidden until the BtCodigoBarra button calls Mostra.
    auto* painel = new PainelCodigoBarra(t);
    // Gives a tool bar button a new command in place of the one it had. A button that the form
    // does not have is skipped.
    const auto religa = [t](const char* nome, std::function<void()> f) {
        QPushButton* b = t->Botoes.value(QString::fromLatin1(nome));
        if (!b) return;
        // Removes the connections from this button to the form, so that the former command does
        // not run together with the new one. It works for handlers connected with the form as
        // receiver or context.
        b->disconnect(t);
        QObject::connect(b, &QPushButton::clicked, t, [f] { ExecutaSemAborto(f); });
    };
    religa("BtEstoqueClonar", [t] { BtEstoqueClonarClick(t); });
    religa("BtContarProduto", [t] { BtContarProdutoClick(t); });
    religa("BtSerie", [t] {
        // The serial screen needs the company and code of a product, so an empty list ends the
        // command before anything opens.
        if (t->Arquivos->Estoque.vazio()) return;
        AbreEntrada(QStringLiteral("TEstoqueSerial"), QStringLiteral("Executar"),
                    {texto(t, u"empresa"), texto(t, u"codigo")}, true);
        t->DbgEstoque->setFocus();
    });
    religa("BtCodigoBarra", [painel] { painel->Mostra(); });
    religa("BtConfig", [] {
        // The label work data is cleared before the configuration screen opens, not after it.
        LimpaTrabalhoEtiqueta();
        AbreEntrada(QStringLiteral("TEstoqueConfigEtiqueta"), QStringLiteral("Show"), {}, true);
    });
    // Each of these finds its page by title and leaves when it is not there, so a form lacking one
    // page still gets the others. They append widgets and connections, so this function is meant
    // to run once for each form.
    montaCalculo(t);
    montaImpostos(t);
    montaFormulas(t);
    montaFoto(t);
    montaTablet(t);
    montaFast(t);
}
