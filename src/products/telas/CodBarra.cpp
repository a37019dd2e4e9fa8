/*
 * Builds the label form, keeps its lines in the scratch table `detalhe` and turns them into a
 * sheet. A typed code fills a line from the product; Siga posts the line being edited, has
 * GeraEtiquetas write the label rows, and then either lays out `codbarra` in a FolhaEtiqueta
 * picked by label type or hands it to a report template. Lista, CodBarra and config_ are shared by
 * these steps, so the settings must be loaded before a sheet is made. A refused line throws
 * AbortoSilencioso, which is why the button handlers run inside ExecutaSemAborto.
 */
#include "products/telas/CodBarra.h"

#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "movement/RotinasMovimento.h"
#include "platform/db/Conexao.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/CoresPadrao.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"
#include "printing/DadosRelatorio.h"
#include "printing/telas/DesignerRelatorio.h"
#include "printing/telas/Executores.h"
#include "products/GeracaoEtiquetas.h"
#include "products/ListaEtiquetas.h"
#include "products/telas/ImpCodigoBarra.h"
#include "products/telas/ImpCodigoBarraJetForm.h"
#include "schema/CarregaConfiguracao.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The scratch connection: both `detalhe` and `codbarra` are opened through it, while products and
// templates come from ZelvarRede.
Conexao& tmp() { return FormProceda->Tmp; }

// True while the current row has changes not yet posted. It guards the calls to grava and cancela,
// which make sense only in these two states.
bool Pendente(const Consulta& c) {
    return c.estado() == EstadoConsulta::Edicao || c.estado() == EstadoConsulta::Insercao;
}

}  // namespace

// The label templates the program brings are compiled into this library.
static void IniciaModelosEtiqueta() {
    // The local static makes the registration run once, however many forms are created.
    // Q_INIT_RESOURCE cannot be used inside a namespace, so this function must stay outside the
    // anonymous one above.
    static const bool feito = [] {
        Q_INIT_RESOURCE(etiquetas);
        return true;
    }();
    (void)feito;
}

// Only builds and wires the form. Both queries start without a connection and get the scratch one
// when they are opened, the list in abreLista and the label rows in criaFolha.
TCodigoBarra::TCodigoBarra(QWidget* pai)
    : QDialog(pai), Lista(nullptr, QStringLiteral("Detalhe")), CodBarra(nullptr, QStringLiteral("CodBarra")) {
    IniciaModelosEtiqueta();
    setObjectName(QStringLiteral("CodigoBarra"));
    setWindowTitle(QStringLiteral(" Geração de Etiqueta para Produto"));
    // Closing destroys the form, so it has to be created with new, as RegistraTelaCodigoBarra
    // does, and must not be used after close().
    setAttribute(Qt::WA_DeleteOnClose);
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    // Buttons enter the bar in the order of these calls; the stretch added before the last one
    // pushes "Esc" to the right edge.
    const auto botao = [this, topo](const QString& texto, const char* nome, const QString& dica) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        b->setToolTip(dica);
        topo->addWidget(b);
        return b;
    };
    BtEtiquetaSiga = botao(QStringLiteral("Siga"), "BtEtiquetaSiga", QStringLiteral("Executar"));
    BtEtiquetaIncluir = botao(QStringLiteral("Incluir"), "BtEtiquetaIncluir", QStringLiteral("Incluir Etiqueta"));
    BtEtiquetaExcluir = botao(QStringLiteral("Excluir"), "BtEtiquetaExcluir", QStringLiteral("Excluir "));
    BtEtiquetaSalvar = botao(QStringLiteral("Salvar"), "BtEtiquetaSalvar", QStringLiteral("Gravar"));
    BtEtiquetaSerial = botao(QStringLiteral("Gerar Serial"), "BtEtiquetaSerial",
                             QStringLiteral("Gerar etiqueta em função do número de série"));
    BtEtiquetaLimpar = botao(QStringLiteral("Apagar Tudo"), "BtEtiquetaLimpar", QStringLiteral("Gravar"));
    topo->addStretch();
    BtEtiquetaSaida = botao(QStringLiteral("Esc"), "BtEtiquetaSaida", QStringLiteral("Saída"));
    raiz->addLayout(topo);

    DbgEtiqueta = new GradeDados(this);
    DbgEtiqueta->setObjectName(QStringLiteral("DbgEtiqueta"));
    raiz->addWidget(DbgEtiqueta, 1);

    auto* paginas = new QTabWidget(this);
    auto* padrao = new QWidget;
    auto* fp = new QFormLayout(padrao);
    // More than a display: this text is the key from which TipoDeEtiqueta picks the layout and by
    // which `impressaotipo` is searched for a template. It is read-only so that only
    // CargaConfiguracaoEtiqueta changes it.
    EdImpressoraBarra = new QLineEdit(padrao);
    EdImpressoraBarra->setObjectName(QStringLiteral("EdImpressoraBarra"));
    EdImpressoraBarra->setReadOnly(true);
    fp->addRow(QStringLiteral("Tipo de Etiqueta"), EdImpressoraBarra);
    CodigoInterno = new QRadioButton(QStringLiteral("Em Função do Código Interno"), padrao);
    CodigoFabrica = new QRadioButton(QStringLiteral("Em Função do Código Fábrica"), padrao);
    // The two radio buttons share a parent, so Qt keeps them exclusive and reading CodigoFabrica
    // alone is enough when the labels are generated.
    CodigoInterno->setChecked(true);
    auto* codigos = new QHBoxLayout;
    codigos->addWidget(CodigoInterno);
    codigos->addWidget(CodigoFabrica);
    fp->addRow(codigos);
    const auto caixa = [padrao](const QString& texto, const char* nome, bool marcada) {
        auto* c = new QCheckBox(texto, padrao);
        c->setObjectName(QLatin1String(nome));
        c->setChecked(marcada);
        return c;
    };
    // The marks of the first three boxes are replaced by the stored settings in
    // CargaConfiguracaoEtiqueta; those of the other four are the real starting values each time
    // the form is created.
    CkSemPreco = caixa(QStringLiteral("Não Imprimir Preços"), "CkSemPreco", true);
    CkImprimaPrecoAcima = caixa(QStringLiteral("Imprima preço acima"), "CkImprimaPrecoAcima", true);
    CkImprimaPrecoAbaixo = caixa(QStringLiteral("Imprima preço abaixo"), "CkImprimaPrecoAbaixo", true);
    CkCodigoFabrica = caixa(QStringLiteral("Imprima Código de Fábrica"), "CkCodigoFabrica", false);
    CkLocal = caixa(QStringLiteral("Imprima a Localização no Lugar do Código de Fábrica"), "CkLocal", false);
    CkLinha = caixa(QStringLiteral("Imprima Linha entre as Etiquetas"), "CkLinha", false);
    // Marked means the extra fields are left out, the reverse of what the member's name suggests:
    // criaFolha copies it to semExtra.
    CKMostrarExtra = caixa(QStringLiteral("Inibir Campo Extras e Fantasia"), "CKMostrarExtra", true);
    auto* caixas = new QGridLayout;
    const QList<QCheckBox*> todas{CkSemPreco, CkImprimaPrecoAcima, CkImprimaPrecoAbaixo, CkCodigoFabrica,
                                  CkLocal,    CkLinha,             CKMostrarExtra};
    // Two boxes to a row: the sixth, i = 5, lands in row 2, column 1, and the seventh alone in row
    // 3.
    for (int i = 0; i < todas.size(); ++i) caixas->addWidget(todas[i], i / 2, i % 2);
    fp->addRow(caixas);
    FontSize = new QLineEdit(QStringLiteral("7"), padrao);
    FontSize->setObjectName(QStringLiteral("FontSize"));
    FontPreco = new QLineEdit(QStringLiteral("7"), padrao);
    FontPreco->setObjectName(QStringLiteral("FontPreco"));
    auto* fontes = new QHBoxLayout;
    fontes->addWidget(new QLabel(QStringLiteral("Tamanho Letra"), padrao));
    fontes->addWidget(FontSize);
    fontes->addWidget(new QLabel(QStringLiteral("Tamanho Letra Preço"), padrao));
    fontes->addWidget(FontPreco);
    fp->addRow(fontes);
    ConfigForm = new QPushButton(QStringLiteral("Config Formulário"), padrao);
    ConfigForm->setObjectName(QStringLiteral("ConfigForm"));
    ConfigForm->setToolTip(QStringLiteral("Configurar formulário em arquivo"));
    fp->addRow(ConfigForm);
    paginas->addTab(padrao, QStringLiteral("Padrão"));
    auto* varios = new QWidget;
    auto* fv = new QGridLayout(varios);
    const char* const descricoes[4] = {"Preço de Venda", "Preço Promoção", "Preço de Revenda", "Promoção de Revenda"};
    const char* const nomesPreco[4] = {"EdPrecoVenda", "EdPrecoPromocao", "EdPrecoRevenda", "EdPromocaoRevenda"};
    fv->addWidget(new QLabel(QStringLiteral("Qtde Parcelas"), varios), 0, 1);
    // One index ties a price's caption, its instalment count and its grid row, shifted by one for
    // the heading. With i = 2 it makes EdPrecoRevenda and "Qt3" in row 3. The captions can be
    // edited, and criaFolha passes them to the sheet of several prices.
    for (size_t i = 0; i < 4; ++i) {
        EdPreco[i] = new QLineEdit(QString::fromUtf8(descricoes[i]), varios);
        EdPreco[i]->setObjectName(QLatin1String(nomesPreco[i]));
        QtParcelas[i] = new QLineEdit(QStringLiteral("1"), varios);
        QtParcelas[i]->setObjectName(QStringLiteral("Qt") + QString::number(i + 1));
        fv->addWidget(EdPreco[i], int(i) + 1, 0);
        fv->addWidget(QtParcelas[i], int(i) + 1, 1);
    }
    paginas->addTab(varios, QStringLiteral("Vários Preços"));
    raiz->addWidget(paginas);

    // Connects a button to a void method through ExecutaSemAborto. The handlers may throw
    // AbortoSilencioso, for instance when a line is refused on posting, and an exception must not
    // escape from a slot into Qt's event loop.
    const auto liga = [this](QPushButton* b, void (TCodigoBarra::*f)()) {
        connect(b, &QPushButton::clicked, this, [this, f] { ExecutaSemAborto([this, f] { (this->*f)(); }); });
    };
    // Teste is tested at each click and not here, because it is set only after the form has been
    // constructed.
    connect(BtEtiquetaSiga, &QPushButton::clicked, this, [this] {
        ExecutaSemAborto([this] { Teste ? SigaCpTeste() : BtEtiquetaSigaClick(); });
    });
    liga(BtEtiquetaIncluir, &TCodigoBarra::BtEtiquetaIncluirClick);
    liga(BtEtiquetaExcluir, &TCodigoBarra::BtEtiquetaExcluirClick);
    liga(BtEtiquetaSalvar, &TCodigoBarra::BtEtiquetaSalvarClick);
    liga(BtEtiquetaSerial, &TCodigoBarra::BtEtiquetaSerialClick);
    liga(BtEtiquetaLimpar, &TCodigoBarra::BtEtiquetaLimparClick);
    liga(BtEtiquetaSaida, &TCodigoBarra::BtEtiquetaSaidaClick);
    // Connected by hand because the method returns bool, which does not fit the void signature
    // liga takes.
    connect(ConfigForm, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { (void)ConfigFormClick(); }); });

    DbgEtiqueta->setConsulta(&Lista);
    DbgEtiqueta->setColunas({QStringLiteral("codigo"), QStringLiteral("codigofornecedor"), QStringLiteral("empresa"),
                             QStringLiteral("descricao"), QStringLiteral("qtde"), QStringLiteral("precovenda"),
                             QStringLiteral("precounitario"), QStringLiteral("desconto"), QStringLiteral("acrescimo"),
                             QStringLiteral("precopromocao"), QStringLiteral("precorevenda"),
                             QStringLiteral("precopromocaorevenda")});
    const std::pair<const char*, const char*> titulos[] = {
        {"codigo", "Código"}, {"codigofornecedor", "Cód Fab"}, {"empresa", "Empresa"}, {"descricao", "Descrição"},
        {"qtde", "Qtde"},     {"precovenda", "R$ 1"},        {"precounitario", "R$ 2"}, {"desconto", "R$ 3"},
        {"acrescimo", "R$ 4"}};
    for (const auto& [campo, titulo] : titulos) DbgEtiqueta->setTitulo(QLatin1String(campo), QString::fromUtf8(titulo));
    // The user cannot type in these columns: the company comes from novoRegistro, and the
    // description and sale price from the product found by the code.
    for (const char* c : {"empresa", "descricao", "precovenda"}) DbgEtiqueta->setColunaSomenteLeitura(QLatin1String(c), true);
    for (const char* c : {"precovenda", "precounitario", "desconto", "acrescimo", "precopromocao", "precorevenda",
                          "precopromocaorevenda"})
        DbgEtiqueta->setCasasDecimais(QLatin1String(c), 2);
    // Columns count from 0, so 3 is `descricao`; changing the order in setColunas moves this width
    // to another column.
    DbgEtiqueta->setColumnWidth(3, 280);
    // A click on a heading reads the list again ordered by that column and colours its title. The
    // choice is not kept: the next reading with SqlListaEtiquetas, after a print for instance,
    // uses that query's own order.
    connect(DbgEtiqueta, &GradeDados::tituloClicado, this, [this](int coluna, const QString& campo) {
        ExecutaSemAborto([&] {
            abreLista(QStringLiteral("select * from detalhe order by ") + campo);
            CorTituloGrade(DbgEtiqueta, 16512, 0xFFFFFF, coluna);
        });
    });
    // The lookup of a typed code filters by the line's company, so a new line needs it before the
    // user types anything.
    Lista.eventos().novoRegistro = [](Consulta& c) { c.campo(u"empresa").define(FormProceda->EmpresaPadrao); };
    // Throwing here keeps the line from being posted and also stops whoever asked for it: with a
    // quantity of 0, MontaFolha leaves at grava and no label row is generated. The focus goes back
    // to the grid so the user can correct the quantity.
    Lista.eventos().antesGravar = [this](Consulta& c) {
        if (!QuantidadeEtiquetaAceita(c.campo(u"qtde").comoReal())) {
            Mensagem(UsuarioLogado + QStringLiteral(", quantidade não pode ser menor ou igual a zero !!!"),
                     QStringLiteral("Atenção"));
            DbgEtiqueta->focaGrade();
            throw AbortoSilencioso();
        }
    };
    // A typed code or factory code fills the line from the product.
    for (const char* chave : {"codigo", "codigofornecedor"}) {
        // One handler serves both columns. The name is copied into a QString and captured by
        // value, because the handler runs long after this loop has ended.
        const QString coluna = QLatin1String(chave);
        Lista.setAoDefinirTexto(coluna, [this, coluna](Campo campo, const QString& texto) {
            const bool porCodigo = coluna == u"codigo";
            Consulta p(&FormProceda->ZelvarRede);
            // Found means that the query opened and brought at least one row. The search uses the
            // typed column and the line's company: "123" typed in `codigo` looks for codigo='123'
            // in that company.
            const bool achou =
                AbreSql(p, FormProceda->ZelvarRede,
                        QStringLiteral("select recno,codigo,descricao,codigofornecedor,precovenda,PrecoPromocao,PrecoRevenda,"
                                       "precoPromocaoRevenda from estoque where ") +
                            coluna + u'=' + Aspas(texto.trimmed()) + QStringLiteral(" and empresa=") +
                            Aspas(Lista.campo(u"empresa").comoTexto().trimmed())) &&
                p.ativo() && !p.vazio();
            // Leaving before the first define keeps the line as it was, so a mistyped code does
            // not wipe the product already there.
            if (!achou) {
                Mensagem(UsuarioLogado + (porCodigo ? QStringLiteral(" código não encontrado !!!")
                                                    : QStringLiteral(" código fornecedor não encontrado !!!")),
                         QStringLiteral("Atenção"));
                throw AbortoSilencioso();
            }
            // From here on the line is rewritten for the product found: the typed text is stored
            // trimmed, and the quantity goes back to 1 even if the line had another.
            campo.define(texto.trimmed());
            Lista.campo(u"qtde").defineReal(1);
            // Fills the column that was not typed: a product found by `codigo` supplies
            // `codigofornecedor`, and the other way round.
            Lista.campo(porCodigo ? u"codigofornecedor" : u"codigo")
                .define(p.campo(porCodigo ? u"codigofornecedor" : u"codigo").comoTexto().trimmed());
            for (const char16_t* c : {u"descricao", u"precovenda", u"precopromocao", u"precorevenda", u"precopromocaorevenda"})
                Lista.campo(c).defineValor(p.campo(c).valor());
            // A product sold in related units: the label is the chosen unit's.
            const QString recno = p.campo(u"recno").comoTexto();
            // Units are offered only for a typed `codigo`, not for a factory code, and only when
            // the setting is on and the product has at least one. The query stops at one row
            // because only existence matters.
            if (porCodigo && ConfigGlobal.TemEstoqueUnidade &&
                ExisteLinha(QStringLiteral("select recno from estoqueunidade where id_estoque=") + Aspas(recno) +
                            QStringLiteral(" limit 1")) == Existencia::Sim) {
                // The choice comes back through the global UnidadeRelacionadaEscolhida, so it is
                // read right after the chooser. The unit is applied last, after the product's own
                // description and prices, which would otherwise overwrite what it sets.
                AbrirUnidadeRelacionada(recno, QString(), NivelPrecoAtual, Lista.campo(u"empresa").comoTexto().trimmed());
                AplicaUnidadeEtiqueta(Lista, recno, UnidadeRelacionadaEscolhida.unidade);
            }
        });
    }
    AjustaForm(this);
    resize(1100, 640);
}

// Closes the queries while the grid still exists. Lista is destroyed after this body but before
// the child widgets, which go with the base class.
TCodigoBarra::~TCodigoBarra() {
    CodBarra.fecha();
    Lista.fecha();
}

// Lista is opened nowhere else, so each reading, whatever its SQL, names `detalhe` as the table
// and uses the scratch connection.
void TCodigoBarra::abreLista(const QString& sql) {
    Lista.setTabela(QStringLiteral("detalhe"));
    AbreSql(Lista, tmp(), sql);
}

// Loads the stored settings into config_ and copies part of them to the widgets. Afterwards the
// label type, price marks and font sizes are read from the widgets, while the column count and the
// bar code type are read from config_. Calling it again discards what the user changed in the
// widgets it fills.
void TCodigoBarra::CargaConfiguracaoEtiqueta() {
    config_ = CarregaConfiguracaoEtiqueta();
    CkSemPreco->setChecked(config_.semPreco);
    CkImprimaPrecoAcima->setChecked(config_.precoAcima);
    CkImprimaPrecoAbaixo->setChecked(config_.precoAbaixo);
    EdImpressoraBarra->setText(config_.impressoraBarra);
    FontPreco->setText(QString::number(config_.fontePreco));
    FontSize->setText(QString::number(config_.fonte));
    // The template designer is offered only to users with this right; ConfigFormClick itself does
    // not check it.
    ConfigForm->setVisible(TemDireito(QStringLiteral("estoqueconfigestoque")));
}

void TCodigoBarra::MostraCpEtiqueta(bool modal) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CargaConfiguracaoEtiqueta();
    // The removal comes before the reading, so that the lines dropped do not appear in the list
    // just opened.
    RemoveLinhasSemDescricao();
    abreLista(SqlListaEtiquetas());
    // The two grid description columns are added only when the row the list opens on has a first
    // description; the lines after it are not looked at.
    const bool grade = Lista.ativo() && !Lista.vazio() && !Lista.campo(u"gradedesc1").comoTexto().trimmed().isEmpty();
    if (grade) {
        QStringList colunas = DbgEtiqueta->colunas();
        colunas << QStringLiteral("gradedesc1") << QStringLiteral("gradedesc2");
        DbgEtiqueta->setColunas(colunas);
    }
    CorTituloGrade(DbgEtiqueta, 16512, 0xFFFFFF, 0);
    QApplication::restoreOverrideCursor();
    if (modal) showMaximized();
    MostraDialogo(this, modal);
}

// Gathers what generation needs from three places: the type and instalments from the widgets, the
// column count from config_ and the trade name from FormProceda. Changes typed in the form count
// without being saved.
OpcoesGeracaoEtiqueta TCodigoBarra::opcoesGeracao() const {
    OpcoesGeracaoEtiqueta o;
    o.tipo = TipoDeEtiqueta(EdImpressoraBarra->text());
    o.qtdeColunas = config_.qtdeColunas;
    for (size_t i = 0; i < 4; ++i) o.parcelas[i] = int(TextoParaInteiro(QtParcelas[i]->text().trimmed()));
    o.fantasia = FormProceda->NomeEmpresa;
    return o;
}

std::unique_ptr<FolhaEtiqueta> TCodigoBarra::MontaFolha() {
    // GeraEtiquetas is not given Lista, so a line still being edited must be posted first for its
    // changes to count. The posting can throw when the quantity is refused, and then nothing is
    // generated.
    if (Pendente(Lista)) Lista.grava();
    const OpcoesGeracaoEtiqueta o = opcoesGeracao();
    GeraEtiquetas(o, CodigoFabrica->isChecked());
    return criaFolha(o, false);
}

std::unique_ptr<FolhaEtiqueta> TCodigoBarra::MontaFolhaTeste() {
    // The settings are read again because the label type, the fonts and the column count used
    // below all come from them.
    CargaConfiguracaoEtiqueta();
    GravaFolhaEtiquetas(FolhaEtiquetasTeste());
    const OpcoesGeracaoEtiqueta o = opcoesGeracao();
    return TipoImprimeTeste(o.tipo) ? criaFolha(o, true) : nullptr;
}

// Opens the label rows and builds the sheet for the type. The sheet receives a pointer to
// CodBarra, so that query must stay open, and this form alive, for as long as the sheet is in use;
// callers close it only after the preview.
std::unique_ptr<FolhaEtiqueta> TCodigoBarra::criaFolha(const OpcoesGeracaoEtiqueta& o, bool teste) {
    // Closed first because the rows have just been written anew and an earlier print may have left
    // the query open.
    CodBarra.fecha();
    AbreSql(CodBarra, tmp(), QStringLiteral("select * from codbarra"));
    OpcoesFolhaEtiqueta f;
    f.semPreco = CkSemPreco->isChecked();
    f.codigoFabrica = CkCodigoFabrica->isChecked();
    f.local = CkLocal->isChecked();
    f.linha = CkLinha->isChecked();
    // Sizes below 4 are raised to 4: a typed "2" prints at 4, while "7" is kept.
    f.fonte = std::max<int>(4, int(TextoParaInteiro(FontSize->text())));
    f.fontePreco = std::max<int>(4, int(TextoParaInteiro(FontPreco->text())));
    f.precoAcima = CkImprimaPrecoAcima->isChecked();
    f.precoAbaixo = CkImprimaPrecoAbaixo->isChecked();
    f.semExtra = CKMostrarExtra->isChecked();
    // The test sheet's codes are drawn at random: the designed Code 39 takes them all.
    f.simbologia = teste ? SimbologiaEtiqueta::Code39 : SimbologiaDoTipo(config_.tipoEan);
    // A copy, so that the number of labels per row worked out for this type reaches the sheet
    // without changing the stored count in config_.
    ConfiguracaoEtiqueta config = config_;
    config.qtdeColunas = EtiquetasPorLinha(o);
    switch (o.tipo) {
    // The two-line and three-line types share one class and differ in its last argument, false
    // here and true for a normal three-line sheet.
    case TipoEtiqueta::DuasLinhas: return std::make_unique<TImpCodigoBarra1>(&CodBarra, config, f, false);
    case TipoEtiqueta::TresLinhas:
        if (teste) {
            // The test shows the sheet as designed: no block hiding, no price font.
            f.semExtra = false;
            return std::make_unique<TImpCodigoBarra1>(&CodBarra, config, f, false);
        }
        return std::make_unique<TImpCodigoBarra1>(&CodBarra, config, f, true);
    case TipoEtiqueta::TresLinhasII: return std::make_unique<TImpCodigoBarra4>(&CodBarra, config, f);
    case TipoEtiqueta::TresLinhasGrade: return std::make_unique<TImpCodigoBarra5>(&CodBarra, config);
    case TipoEtiqueta::TresBarrasGrade: return std::make_unique<TImpCodigoBarra6>(&CodBarra, config);
    case TipoEtiqueta::VariosPrecos:
        // The captions and instalments are filled in only for this type; the other sheets get
        // those two fields at their defaults.
        for (size_t i = 0; i < 4; ++i) f.nomesPreco[i] = EdPreco[i]->text();
        f.parcelas = o.parcelas;
        return std::make_unique<TImpCodigoBarra3>(&CodBarra, config, f);
    case TipoEtiqueta::DuasColunas: return std::make_unique<TImpCodigoBarra2>(&CodBarra, config, f);
    default: return std::make_unique<TImpCodigoBarra>(&CodBarra, config, f);
    }
}

// Two paths: a type with a template goes to imprimeModelo, the others to a FolhaEtiqueta and its
// preview. The type is taken from the text of the field, not from a stored value.
void TCodigoBarra::BtEtiquetaSigaClick() {
    if (TipoDeEtiqueta(EdImpressoraBarra->text()) == TipoEtiqueta::Modelo) {
        if (Pendente(Lista)) Lista.grava();
        // Nothing written (an empty list, or a refusal shown by its executor):
        // nothing to print, and never the sheet of an earlier job.
        if (GeraEtiquetas(opcoesGeracao(), CodigoFabrica->isChecked()) > 0) imprimeModelo();
        abreLista(SqlListaEtiquetas());
        return;
    }
    std::unique_ptr<FolhaEtiqueta> folha = MontaFolha();
    folha->relatorio.prepara();
    // Asked after prepara and copied while this method still owns the sheet, because the warning
    // is shown only after the preview.
    const QStringList semBarras = folha->semBarras();
    // The pre-printed tag sheets end the command after their preview, as
    // they always did: the list is left as the print found it.
    const TipoEtiqueta tipo = TipoDeEtiqueta(EdImpressoraBarra->text());
    const bool termina = tipo == TipoEtiqueta::DuasLinhas || tipo == TipoEtiqueta::TresLinhas ||
                         tipo == TipoEtiqueta::TresLinhasII || tipo == TipoEtiqueta::TresLinhasGrade ||
                         tipo == TipoEtiqueta::TresBarrasGrade;
    // The preview takes a plain pointer, so ownership is given up here. From the call on, neither
    // this method nor the form deletes the sheet, and it is not touched again once the call
    // returns.
    FolhaEtiqueta* form = folha.release();
    VisualizarRelatorioFortes(form, form->relatorio, termina ? QStringLiteral("S") : QStringLiteral("N"), true,
                              QStringLiteral("V"), 0, QStringLiteral("N"), QString());
    if (!semBarras.isEmpty())
        Mensagem(UsuarioLogado + QStringLiteral(", estes códigos foram impressos sem barras, o tipo de código de barra "
                                                "escolhido não os aceita: ") +
                     semBarras.join(QStringLiteral(", ")),
                 QStringLiteral("Atenção"));
    // The sheet has been shown, so its rows can be closed; the list is then read again for the
    // grid.
    CodBarra.fecha();
    abreLista(SqlListaEtiquetas());
}

void TCodigoBarra::SigaCpTeste() {
    // Works from sample rows only: Lista is neither posted nor read again, so the user's lines
    // play no part. A null sheet means the type has no test, and the command ends without a
    // message.
    std::unique_ptr<FolhaEtiqueta> folha = MontaFolhaTeste();
    if (!folha) return;
    // Every test sheet but the two-column one ends the command after its preview.
    const bool termina = TipoDeEtiqueta(EdImpressoraBarra->text()) != TipoEtiqueta::DuasColunas;
    FolhaEtiqueta* form = folha.release();
    VisualizarRelatorioFortes(form, form->relatorio, termina ? QStringLiteral("S") : QStringLiteral("N"), true,
                              QStringLiteral("V"), 0, QStringLiteral("N"), QString());
    CodBarra.fecha();
}

// Prints `codbarra` through a report template. The template is looked up before anything else, so
// an unknown title returns false with the form still in place and the report module not activated.
bool TCodigoBarra::imprimeModelo() {
    Conexao& rede = FormProceda->ZelvarRede;
    Consulta tipo(&rede);
    AbreSql(tipo, rede, QStringLiteral("select nomeformulario,tituloformulario from impressaotipo where tituloformulario=") +
                            Aspas(EdImpressoraBarra->text()));
    if (!tipo.ativo() || tipo.vazio()) return false;
    const QString modelo = tipo.campo(u"nomeformulario").comoTexto().trimmed();
    const QString titulo = tipo.campo(u"tituloformulario").comoTexto();
    // From here to showNormal the steps come in pairs: the form is minimised and later restored,
    // and AtivaDbFrp is called with "1" before the report's queries are used and with "0" after
    // printing.
    InstalaBarrasModelo();
    showMinimized();
    AtivaDbFrp(QStringLiteral("1"));
    if (TDbFrp* d = DbFrp()) {
        // The report gets its data in two numbered queries: 1 holds the label rows and 2 the
        // single row of workstation settings, read from the local connection. Their numbers and
        // column names must stay as the templates expect them.
        AbreSql(*d->Zq(1), tmp(), QStringLiteral("select * from codbarra"));
        AbreSql(*d->Zq(2), FormProceda->ZelvarLocal,
                QStringLiteral("select ImpressoraBarra,TopoBarra,ImprimeNomeBarra,LeftBarra,AlturaRodape,DistanciaLinhas,"
                               "AlturaEtiqueta,ComprimentoBarra,AlturaBarra,AlturaPapelBarra,imprimePreco,imprimeprecoacima,"
                               "imprimeprecoabaixo,QtdeColunas,DistanciaBarras,ImprimePrecoDireitaBarra,etqfontepreco,"
                               "etqfonte from ") +
                    TabelaConfigGrl + QStringLiteral(" limit 0,1"));
        ImprimeFastReport(modelo, titulo, EdImpressoraBarra->text(), FontSize->text(), BtEtiquetaSiga, QString(), QString(),
                          0);
    }
    AtivaDbFrp(QStringLiteral("0"));
    showNormal();
    return true;
}

// Prepares the same two queries as imprimeModelo, but passes "DESIGNREPORT" where printing passes
// the template's title.
bool TCodigoBarra::ConfigFormClick() {
    Conexao& rede = FormProceda->ZelvarRede;
    Consulta tipo(&rede);
    AbreSql(tipo, rede, QStringLiteral("select nomeformulario,tituloformulario from impressaotipo where tituloformulario=") +
                            Aspas(EdImpressoraBarra->text()));
    if (!tipo.ativo() || tipo.vazio()) {
        // The fixed label types are laid out by the program itself: there is
        // no template of theirs to open.
        Mensagem(UsuarioLogado + QStringLiteral(", o tipo de etiqueta ") + EdImpressoraBarra->text() +
                     QStringLiteral(" não tem modelo de formulário cadastrado !!!"),
                 QStringLiteral("Atenção"));
        return false;
    }
    const QString modelo = tipo.campo(u"nomeformulario").comoTexto().trimmed();
    InstalaBarrasModelo();
    showMinimized();
    AtivaDbFrp(QStringLiteral("1"));
    if (TDbFrp* d = DbFrp()) {
        AbreSql(*d->Zq(1), tmp(), QStringLiteral("select * from codbarra"));
        AbreSql(*d->Zq(2), FormProceda->ZelvarLocal,
                QStringLiteral("select ImpressoraBarra,TopoBarra,ImprimeNomeBarra,LeftBarra,AlturaRodape,DistanciaLinhas,"
                               "AlturaEtiqueta,ComprimentoBarra,AlturaBarra,AlturaPapelBarra,imprimePreco,imprimeprecoacima,"
                               "imprimeprecoabaixo,QtdeColunas,DistanciaBarras,ImprimePrecoDireitaBarra,etqfontepreco,"
                               "etqfonte from ") +
                    TabelaConfigGrl + QStringLiteral(" limit 0,1"));
        // The rows are written with as many labels as the template prints
        // side by side: the sheet's column count becomes the workstation's.
        struct Desliga {
            // The hook is global and captures this form, so it must not survive this block.
            // Clearing it in a destructor also covers a designer call that ends in an exception.
            ~Desliga() { FolhaEtiquetasGravadaGancho = nullptr; }
        } desliga;
        // The setting is stored first and copied to config_ only when that worked, so memory and
        // table keep the same count. A sheet of 3 columns writes QtdeColunas 3 and sets
        // config_.qtdeColunas to 3, which the next opcoesGeracao picks up; a failed update changes
        // neither and answers false.
        FolhaEtiquetasGravadaGancho = [this](const FolhaEtiquetas& folha) {
            if (!ExecutaSqlLocal(QStringLiteral("update ") + TabelaConfigGrl + QStringLiteral(" set QtdeColunas=") +
                                 Aspas(QString::number(folha.colunas))))
                return false;  // the executor has shown and logged the failure
            config_.qtdeColunas = folha.colunas;
            return true;
        };
        const bool aberto = ImprimeFastReport(modelo, QStringLiteral("DESIGNREPORT"), EdImpressoraBarra->text(),
                                              FontSize->text(), BtEtiquetaSiga, QString(), QString(), 0);
        // A template that does not open is only logged; the form is still restored below and the
        // answer stays true, since the type does have a template.
        if (!aberto) RegistraLog(QStringLiteral("Config Formulário"), QStringLiteral("modelo não aberto: ") + modelo);
    }
    AtivaDbFrp(QStringLiteral("0"));
    showNormal();
    return true;
}

void TCodigoBarra::BtEtiquetaIncluirClick() {
    // The list may be closed at this point, and a line can only be appended to an open one.
    if (!Lista.ativo()) abreLista(SqlListaEtiquetas());
    Lista.anexa();
    // The cursor goes to `codigo` because typing there fills the rest of the line.
    DbgEtiqueta->selecionaColuna(QStringLiteral("codigo"));
    DbgEtiqueta->focaGrade();
}

void TCodigoBarra::BtEtiquetaExcluirClick() {
    // Without an open list or a current line there is nothing to delete, and the click does
    // nothing.
    if (Lista.ativo() && !Lista.vazio()) ApagaRegistro(Lista);
}

void TCodigoBarra::BtEtiquetaSalvarClick() {
    // Does nothing when no line is being edited; otherwise the quantity check in antesGravar can
    // still refuse the line.
    if (Pendente(Lista)) Lista.grava();
}

void TCodigoBarra::BtEtiquetaSerialClick() {
    // The list read again shows the lines written; a refused one was shown
    // by its executor.
    static_cast<void>(ExpandeSeriaisEtiquetas());
    abreLista(SqlListaEtiquetas());
    // Reading the list again loses the old position, so it is set to the first line.
    Lista.primeiro();
}

void TCodigoBarra::BtEtiquetaLimparClick() {
    // Only the answer "SIM" goes on; any other leaves the lines untouched.
    if (Mensagem(UsuarioLogado + QStringLiteral(", deseja realmente apagar todos os registros de geração de etiquetas ?"),
                 QStringLiteral("Responda-me"), QStringLiteral("?")) != u"SIM")
        return;
    // Shown and logged by the executor; the list reopened below shows what is stored.
    (void)ExecutaSqlTmpLocal(QStringLiteral("delete from detalhe"));
    abreLista(QStringLiteral("select * from detalhe order by numero"));
    CorTituloGrade(DbgEtiqueta, 16512, 0xFFFFFF, 0);
}

void TCodigoBarra::BtEtiquetaSaidaClick() {
    // A line not yet posted is dropped, not saved, so one with a quantity that antesGravar would
    // refuse cannot keep the user in the form.
    if (Pendente(Lista)) Lista.cancela();
    Lista.fecha();
    close();
}

// QDialog answers Escape with reject(), which would skip cancelling the line and closing the list;
// caught here, the key does the same as the "Esc" button.
void TCodigoBarra::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        ExecutaSemAborto([this] { BtEtiquetaSaidaClick(); });
        return;
    }
    QDialog::keyPressEvent(evento);
}

// Makes the form known by class name, with a creator and two ways in. Both entries check the
// widget's type and do nothing when it is another form.
void RegistraTelaCodigoBarra() {
    const QString classe = QStringLiteral("TCodigoBarra");
    RegistraFormulario(classe, [] { return new TCodigoBarra; });
    RegistraEntrada(classe, QStringLiteral("MostraCpEtiqueta"), [](QWidget* f, const PedidoEntrada& p) {
        if (auto* t = qobject_cast<TCodigoBarra*>(f)) t->MostraCpEtiqueta(p.modal);
    });
    // The settings form's test: the same form, its "Siga" printing sample labels.
    RegistraEntrada(classe, QStringLiteral("MostraCpTeste"), [](QWidget* f, const PedidoEntrada& p) {
        if (auto* t = qobject_cast<TCodigoBarra*>(f)) {
            // Set before the form is shown, because a modal call may not return until the user has
            // finished, and Siga looks at the flag on each click.
            t->Teste = true;
            t->MostraCpEtiqueta(p.modal);
        }
    });
    InstalaBarrasModelo();
}
