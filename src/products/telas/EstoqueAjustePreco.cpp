/*
 * Keeps a local list of products with a new price for each and passes it on to be applied. Rows
 * come from the entry line (PegaPreco reads the product into produto_, EdPrecoNovoEnter inserts
 * it) or from the capture panel, and their prices can be corrected in the grid. The list is opened
 * through abreLista, which records its SQL tail in ordem_; AjusteSigaClick later gives that same
 * tail to AplicaAjustePreco. Screen actions run inside ExecutaSemAborto, because checks in them
 * stop through AtencaoEFoca. An edited grid row must be stored before the list is applied.
 */
#include "products/telas/EstoqueAjustePreco.h"

#include "common/Contadores.h"
#include "common/PesquisaF3.h"
#include "common/telas/ListasTabela.h"
#include "common/telas/PaineisLista.h"
#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Conexao.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/CoresPadrao.h"
#include "platform/sys/MascaraNumerica.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

Conexao& local() { return FormProceda->ZelvarLocal; }

// Only the exact answer "SIM" counts as yes; whatever else Mensagem returns is a no, so the
// deletions that ask through here do not run by default.
bool Questiona(const QString& texto) {
    return Mensagem(texto, QStringLiteral("Responda-me"), QStringLiteral("?"), 0, CorAmarela) == u"SIM";
}

QLineEdit* NovoEdit(const char* nome, QWidget* pai, bool somenteLeitura = false) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(somenteLeitura);
    return e;
}

}  // namespace

TEstoqueAjustePreco::TEstoqueAjustePreco(QWidget* pai) : QDialog(pai), AjustePreco(nullptr, QStringLiteral("AjustePreco")) {
    setObjectName(QStringLiteral("EstoqueAjustePreco"));
    setWindowTitle(QStringLiteral(" Ajuste de preço de produtos"));
    // close() also disposes of the dialog, so an instance serves one showing. Where the screen may
    // be needed again, as in AjusteSigaClick, it is hidden first and closed only after success.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* raiz = new QVBoxLayout(this);

    auto* PnAjuste = new QWidget(this);
    PnAjuste->setObjectName(QStringLiteral("PnAjuste"));
    auto* la = new QVBoxLayout(PnAjuste);
    la->setContentsMargins(0, 0, 0, 0);
    CbEmpresa = LinhaEmpresa(la, PnAjuste);

    auto* entrada = new QGridLayout;
    EdCodigo = NovoEdit("EdCodigo", PnAjuste);
    EdDescricao = NovoEdit("EdDescricao", PnAjuste, true);
    EdPrecoAtual = NovoEdit("EdPrecoAtual", PnAjuste, true);
    EdPrecoNovo = NovoEdit("EdPrecoNovo", PnAjuste);
    for (QLineEdit* e : {EdPrecoAtual, EdPrecoNovo}) e->setAlignment(Qt::AlignRight);
    // The position in this table is the grid column: label on row 0, field on row 1. The stretches
    // 1, 4, 1, 1 give the description four of every seven parts of the spare width.
    const struct {
        const char* rotulo;
        QLineEdit* edit;
        int esticar;
    } campos[] = {{"Código do Produto [ F3 ]", EdCodigo, 1},
                  {"Descrição [ F3 ]", EdDescricao, 4},
                  {"R$ Atual", EdPrecoAtual, 1},
                  {"R$ Novo", EdPrecoNovo, 1}};
    for (int i = 0; i < 4; ++i) {
        entrada->addWidget(new QLabel(QString::fromUtf8(campos[i].rotulo), PnAjuste), 0, i);
        entrada->addWidget(campos[i].edit, 1, i);
        entrada->setColumnStretch(i, campos[i].esticar);
    }
    la->addLayout(entrada);

    DbgEspecial = new GradeDados(PnAjuste);
    DbgEspecial->setObjectName(QStringLiteral("DbgEspecial"));
    la->addWidget(DbgEspecial, 1);
    raiz->addWidget(PnAjuste, 1);

    // The helper builds the panel and returns its widgets; the pointers are copied to members
    // because the click methods read the filters from there.
    const PainelCaptura captura = CriaPainelCaptura(this);
    PnCaptura = captura.painel;
    CapturaGrupo = captura.grupo;
    CapturaSubGrupo = captura.subGrupo;
    CapturaDescricao = captura.descricao;
    CapturaFornecedor = captura.fornecedor;
    raiz->addWidget(PnCaptura);
    LigaAcao(captura.siga, this, [this] { SigaFornecedorClick(); });
    connect(captura.saida, &QPushButton::clicked, this, [this] { DbgEspecial->focaGrade(); });
    // The whole structure is kept in busca_, besides the separate members, because BuscaNaLista
    // takes it as its argument.
    busca_ = CriaPainelBusca(this, QStringLiteral("BuscaItemInicial"), QStringLiteral("BuscaItemFinal"));
    PnBusca = busca_.painel;
    BuscaCodigo = busca_.codigo;
    BuscaNumero = busca_.numero;
    BuscaDescricao = busca_.descricao;
    BuscaItemInicial = busca_.inicial;
    BuscaItemFinal = busca_.final_;
    raiz->addWidget(PnBusca);
    LigaAcao(busca_.siga, this, [this] { BuscaSigaClick(); });
    connect(busca_.saida, &QPushButton::clicked, this, [this] { DbgEspecial->focaGrade(); });

    Captura = BotaoLista(QStringLiteral("Capturar"), QStringLiteral("Captura"),
                         QStringLiteral("Capturar o arquivo de Estoque"), this);
    Busca = BotaoLista(QStringLiteral("Localizar"), QStringLiteral("Busca"), QStringLiteral("Localizar produto"), this);
    Gravar = BotaoLista(QStringLiteral("Gravar"), QStringLiteral("Gravar"), QStringLiteral("Gravar"), this);
    Cancelar = BotaoLista(QStringLiteral("Cancelar"), QStringLiteral("Cancelar"),
                          QStringLiteral("desfazer última alteração antes de gravar"), this);
    Excluir = BotaoLista(QStringLiteral("Excluir"), QStringLiteral("Excluir"), QStringLiteral("Excluir"), this);
    Limpar = BotaoLista(QStringLiteral("Limpar"), QStringLiteral("Limpar"), QStringLiteral("Apagar todos os registros"), this);
    AjusteSiga = BotaoLista(QStringLiteral("Executar"), QStringLiteral("AjusteSiga"), QStringLiteral("Executar"), this);
    AjusteSaida = BotaoLista(QStringLiteral("Saída"), QStringLiteral("AjusteSaida"), QStringLiteral("Saída"), this);
    BarraBotoes(raiz, {Captura, Busca, Gravar, Cancelar, Excluir, Limpar}, {AjusteSiga, AjusteSaida});
    RodapeLista(raiz, QStringLiteral("ao final dos lançamentos click em siga para executar a alteração de preço !!!"), this);

    // The method pointer is captured by value: the inner lambda runs on a click, long after this
    // constructor and its locals are gone.
    const auto liga = [this](QPushButton* b, void (TEstoqueAjustePreco::*f)()) {
        LigaAcao(b, this, [this, f] { (this->*f)(); });
    };
    liga(Gravar, &TEstoqueAjustePreco::GravarClick);
    liga(Cancelar, &TEstoqueAjustePreco::CancelarClick);
    liga(Excluir, &TEstoqueAjustePreco::ExcluirClick);
    liga(Limpar, &TEstoqueAjustePreco::LimparClick);
    liga(AjusteSiga, &TEstoqueAjustePreco::AjusteSigaClick);
    liga(AjusteSaida, &TEstoqueAjustePreco::AjusteSaidaClick);
    // Captura and Busca only reveal their panel. The work is done by the panel's own button,
    // through SigaFornecedorClick or BuscaSigaClick.
    connect(Captura, &QPushButton::clicked, this, [this] {
        PnCaptura->show();
        CapturaGrupo->setFocus();
    });
    connect(Busca, &QPushButton::clicked, this, [this] {
        PnBusca->show();
        BuscaCodigo->setFocus();
    });
    // This signal also fires when code changes the box, so MostraAjuste and CbEmpresaChange block
    // the box's signals around their own changes.
    connect(CbEmpresa, &QComboBox::currentTextChanged, this, [this] { ExecutaSemAborto([this] { CbEmpresaChange(); }); });
    connect(EdCodigo, &QLineEdit::returnPressed, this, [this] { ExecutaSemAborto([this] { PegaPreco(); }); });
    connect(EdDescricao, &QLineEdit::returnPressed, EdCodigo, [this] { EdCodigo->setFocus(); });
    connect(EdPrecoNovo, &QLineEdit::returnPressed, this, [this] { ExecutaSemAborto([this] { EdPrecoNovoEnter(); }); });
    // A typed point becomes the decimal comma: "12.5" turns into "12,5". textEdited reports only
    // the user's typing, so the setText below does not call this again. setText moves the cursor
    // to the end, hence the saved position, which stays valid because one character replaces one.
    connect(EdPrecoNovo, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!t.contains(u'.')) return;
        const int pos = EdPrecoNovo->cursorPosition();
        EdPrecoNovo->setText(QString(t).replace(u'.', u','));
        EdPrecoNovo->setCursorPosition(pos);
    });
    // These fields pass their keys through eventFilter first, which takes Escape, and F3 in the
    // code and description fields.
    for (QLineEdit* e : {EdCodigo, EdDescricao, EdPrecoAtual, EdPrecoNovo, CapturaDescricao}) e->installEventFilter(this);

    // The grid: only the new price is typed.
    DbgEspecial->setConsulta(&AjustePreco);
    DbgEspecial->setColunas({QStringLiteral("recno"), QStringLiteral("codigo"), QStringLiteral("descricao"),
                             QStringLiteral("codigofornecedor"), QStringLiteral("precoatual"), QStringLiteral("preconovo"),
                             QStringLiteral("empresa")});
    DbgEspecial->setTitulo(QStringLiteral("recno"), QStringLiteral("Ítem"));
    DbgEspecial->setTitulo(QStringLiteral("codigo"), QStringLiteral("Código"));
    DbgEspecial->setTitulo(QStringLiteral("descricao"), QStringLiteral("Descrição"));
    DbgEspecial->setTitulo(QStringLiteral("codigofornecedor"), QStringLiteral("Código Fábrica"));
    DbgEspecial->setTitulo(QStringLiteral("precoatual"), QStringLiteral("R$ atual"));
    DbgEspecial->setTitulo(QStringLiteral("preconovo"), QStringLiteral("R$ novo"));
    DbgEspecial->setColunaVisivel(QStringLiteral("empresa"), false);
    for (const char* c : {"recno", "codigo", "descricao", "codigofornecedor", "precoatual", "empresa"})
        DbgEspecial->setColunaSomenteLeitura(QLatin1String(c), true);
    // Prices with the installation's decimals, the new one rounded to them as
    // it is typed: 8,789 is not shown as 8,79 and applied as 8,789.
    DbgEspecial->setCasasDecimais(QStringLiteral("precoatual"), CasasPrecoAjuste());
    DbgEspecial->setCasasDecimais(QStringLiteral("preconovo"), CasasPrecoAjuste());
    // The field converts the text first and the number read back is then rounded. A field that is
    // null after the conversion is left null instead of being turned into a price of zero.
    AjustePreco.setAoDefinirTexto(QStringLiteral("preconovo"), [](Campo campo, const QString& texto) {
        campo.define(texto);
        if (!campo.isNull()) campo.defineReal(PrecoNovoAjuste(campo.comoReal()));
    });
    // Grey marks what cannot be typed. The row argument is ignored, so yellow marks the whole
    // preconovo column while it is the current one, not a single cell.
    DbgEspecial->setCorCelula([this](int, const QString& campo) {
        GradeDados::CoresCelula c;
        const bool editavel = campo == u"preconovo";
        c.fundo = !editavel ? QColor(0xC0, 0xC0, 0xC0)
                            : (DbgEspecial->campoAtual() == campo ? QColor(Qt::yellow) : QColor(Qt::white));
        c.texto = Qt::black;
        return c;
    });
    DbgEspecial->setColumnWidth(0, 50);
    DbgEspecial->setColumnWidth(1, 90);
    DbgEspecial->setColumnWidth(2, 320);
    DbgEspecial->setColumnWidth(3, 130);
    DbgEspecial->setAoTecla([this](int tecla, Qt::KeyboardModifiers) {
        if (tecla == Qt::Key_F3) {
            ExecutaSemAborto([this] { F3Click(); });
            return true;
        }
        if (tecla == Qt::Key_Escape) {
            ExecutaSemAborto([this] { AjusteSaidaClick(); });
            return true;
        }
        return false;
    });
    DbgEspecial->setAoEnter([this] {
        if (DbgEspecial->campoAtual() != u"preconovo") return false;
        // Once the grid's key is over: the row's save may be refused with a message.
        QMetaObject::invokeMethod(this, [this] { ExecutaSemAborto([this] { GradePrecoEnter(); }); },
                                  Qt::QueuedConnection);
        return true;
    });
    connect(DbgEspecial, &GradeDados::tituloClicado, this, [this](int coluna, const QString& campo) {
        ExecutaSemAborto([&] {
            // Clicking a title sorts by that column and also changes ordem_: a click on "Código"
            // leaves " order by codigo" there, which is what AjusteSigaClick will pass on.
            abreLista(QStringLiteral(" order by ") + campo);
            CorTituloGrade(DbgEspecial, 16512, 0xFFFFFF, coluna);
        });
    });

    // A row cannot start without a company, since the company is stored in the row itself. There
    // is no return after the warning, so stopping here depends on AtencaoEFoca not coming back.
    AjustePreco.eventos().novoRegistro = [this](Consulta& c) {
        if (empresa().isEmpty())
            AtencaoEFoca(UsuarioLogado + QStringLiteral(", Você deve definir qual a empresa que quer fazer ajuste !!!"), CbEmpresa);
        c.campo(u"empresa").define(empresa());
        // The item number is one more than the last recno found in the local table: after 7 comes
        // 8. Orders by recno desc rely on this to show the newest row first.
        c.campo(u"recno").defineInteiro(UltimoValorCampo(TabelaListaAjustePreco(), QStringLiteral("local"),
                                                         QStringLiteral("recno")) +
                                        1);
    };
    AjustePreco.eventos().antesGravar = [this](Consulta& c) {
        // Written as a negated "greater than" so that it refuses zero, negative values and a value
        // that is not a number. The price column is selected before the warning, so the grid
        // already stands on the cell to correct when it gets the focus.
        if (!(c.campo(u"preconovo").comoReal() > 0)) {
            DbgEspecial->selecionaColuna(QStringLiteral("preconovo"));
            AtencaoEFoca(UsuarioLogado + QStringLiteral(", preço novo não pode ser menor ou igual a zero !!!"), DbgEspecial);
        }
    };
    AjustaForm(this);
    resize(980, 560);
}

// The query is closed while the grid that shows it still exists: child widgets are deleted later,
// by the base class destructor.
TEstoqueAjustePreco::~TEstoqueAjustePreco() { AjustePreco.fecha(); }

// Empty when the box has no selection, which is the state the company checks test for.
QString TEstoqueAjustePreco::empresa() const { return CbEmpresa->currentText().trimmed(); }

// The complement is whatever follows the table name: an order, a search condition with an order,
// or nothing. It must begin with a space, because it is glued straight to the name. It is
// remembered in ordem_ so the list can be reopened, and applied, in the form last shown.
void TEstoqueAjustePreco::abreLista(const QString& complemento) {
    ordem_ = complemento;
    AjustePreco.setConexao(&local());
    AjustePreco.setTabela(TabelaListaAjustePreco());
    AbreSql(AjustePreco, local(), QStringLiteral("select * from ") + TabelaListaAjustePreco() + complemento);
}

void TEstoqueAjustePreco::MostraAjuste(bool modal) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The list is opened before the company box is filled, because the company to select is read
    // from the list's current row.
    abreLista(QStringLiteral(" order by recno desc"));
    CorTituloGrade(DbgEspecial, 16512, 0xFFFFFF, 0);
    // Without this, filling the box over a list that has rows would run CbEmpresaChange and warn
    // about a change nobody made.
    CbEmpresa->blockSignals(true);
    PreencheCombo(CbEmpresa, FormProceda->ZelvarRede, QStringLiteral("Empresa"), QStringLiteral("Descricao"), QString(),
                  QString(), false, true);
    // An empty list starts with the default company; otherwise the company of the current row
    // wins, since the pending adjustment belongs to it. If the box does not offer that company it
    // is added, so that it can still be selected.
    const QString daLista =
        AjustePreco.vazio() ? FormProceda->EmpresaPadrao : AjustePreco.campo(u"empresa").comoTexto().trimmed();
    if (!daLista.isEmpty() && CbEmpresa->findText(daLista) < 0) CbEmpresa->addItem(daLista);
    // Rows of the bulk capture have no company: the box then shows none.
    CbEmpresa->setCurrentIndex(CbEmpresa->findText(daLista));
    CbEmpresa->blockSignals(false);
    QApplication::restoreOverrideCursor();
    EdCodigo->setFocus();
    MostraDialogo(this, modal);
}

// The company may change freely only while the list is empty. With rows present, the box is put
// back to the current row's company, with signals blocked so that restoring it does not call this
// method again, and then the warning is given.
void TEstoqueAjustePreco::CbEmpresaChange() {
    if (!AjustePreco.ativo() || AjustePreco.vazio()) return;
    CbEmpresa->blockSignals(true);
    CbEmpresa->setCurrentIndex(CbEmpresa->findText(AjustePreco.campo(u"empresa").comoTexto().trimmed()));
    CbEmpresa->blockSignals(false);
    AtencaoEFoca(QStringLiteral("Não é Permitido alterar a empresa enquanto não for feita a conclusão do Ajuste para a "
                          "empresa definida. !!!"),
           DbgEspecial);
}

void TEstoqueAjustePreco::PegaPreco() {
    // Cleared before the lookup, so that if PegaPrecoAjuste leaves without returning, the previous
    // product does not stay behind to receive the next price typed.
    produto_ = {};
    produto_ = PegaPrecoAjuste(EdCodigo->text().trimmed(), empresa(), EdCodigo);
    EdDescricao->setText(produto_.descricao);
    const int casas = CasasPrecoAjuste();
    // The mask follows the configured decimals: 2 gives "#,##0.00", while 0 gives "#,##0", with no
    // decimal point left at the end.
    EdPrecoAtual->setText(FormataValorMascara(
        produto_.precoVenda, casas > 0 ? QStringLiteral("#,##0.") + QString(casas, u'0') : QStringLiteral("#,##0")));
    EdPrecoNovo->clear();
    EdPrecoNovo->setFocus();
}

// Second half of the entry line: it needs the produto_ that PegaPreco left. The price is rounded
// before it is tested, so an amount that rounds to zero is refused too. Without a product found,
// the focus goes back to the code and nothing is inserted.
void TEstoqueAjustePreco::EdPrecoNovoEnter() {
    const double novo = PrecoNovoAjuste(TextoParaFloat(EdPrecoNovo->text().trimmed()));
    if (!(novo > 0)) AtencaoEFoca(QStringLiteral("o valor não pode ser menor ou igual a zero !!!"), EdPrecoNovo);
    if (!produto_.achado) {
        EdCodigo->setFocus();
        return;
    }
    // The list is closed for the insertion and reopened whether or not it worked. Reopening by
    // recno desc drops any other sort or search in force and puts the new row at the top.
    AjustePreco.fecha();
    const bool incluiu = IncluiAjustePreco(empresa(), produto_, novo, EdPrecoNovo);
    abreLista(QStringLiteral(" order by recno desc"));
    // Not written (shown by the executor): what was typed stays, to try again.
    if (!incluiu) return;
    produto_ = {};
    for (QLineEdit* e : {EdCodigo, EdDescricao, EdPrecoAtual, EdPrecoNovo}) e->clear();
    EdCodigo->setFocus();
}

void TEstoqueAjustePreco::F3Click() {
    // The entry line is wiped before the search opens, so giving up the search leaves it blank. A
    // chosen code goes through PegaPreco, exactly as if it had been typed and confirmed with
    // Enter.
    for (QLineEdit* e : {EdCodigo, EdDescricao, EdPrecoAtual, EdPrecoNovo}) e->clear();
    const QString codigo =
        PesquisaF3(QStringLiteral("Estoque"), QStringLiteral("rede"), QStringLiteral("Descricao"), QStringLiteral("Codigo"),
                   QString(), QStringLiteral("Descrição dos Produtos"), 300, 80, 0, 500, Campo(), QStringLiteral("Codigo"),
                   QStringLiteral(" where empresa=") + Aspas(empresa()) + QStringLiteral(" and ativo<>'N'"), EdCodigo);
    if (codigo.isEmpty()) return;
    EdCodigo->setText(codigo);
    PegaPreco();
}

bool TEstoqueAjustePreco::terminaPendente() { return TerminaPendente(AjustePreco); }

void TEstoqueAjustePreco::GradePrecoEnter() {
    // The new price is the only column typed: Enter on it stores the row and
    // takes the cell, and the list's row with it, to the next product's
    // price, where the next price typed belongs.  The last row stays.
    if (!terminaPendente()) return;
    // On row 5 of 5 this gives 6, beyond the total, so no move is tried and the cell stays on the
    // last price.
    const int proxima = AjustePreco.numeroRegistro() + 1;
    // A move that fails leaves the cell where it is, on the row just stored.
    if (proxima <= AjustePreco.totalRegistros()) static_cast<void>(AjustePreco.vaiPara(proxima));
    DbgEspecial->selecionaColuna(QStringLiteral("preconovo"));
    DbgEspecial->focaGrade();
}

// Does nothing without a pending edit, so the button can be pressed at any time. CancelarClick
// follows the same rule and discards the edit instead.
void TEstoqueAjustePreco::GravarClick() {
    if (EdicaoPendente(AjustePreco)) AjustePreco.grava();
}

void TEstoqueAjustePreco::CancelarClick() {
    if (EdicaoPendente(AjustePreco)) AjustePreco.cancela();
}

void TEstoqueAjustePreco::ExcluirClick() {
    // With the list closed or empty there is no current row to delete, so the question is not even
    // asked.
    if (!AjustePreco.ativo() || AjustePreco.vazio()) return;
    if (Questiona(UsuarioLogado + QStringLiteral(", deseja Excluir este Registro ?"))) ApagaRegistro(AjustePreco);
    DbgEspecial->focaGrade();
}

void TEstoqueAjustePreco::LimparClick() {
    if (Questiona(UsuarioLogado + QStringLiteral(", deseja excluir todos os registros desse ajuste ?"))) {
        // Shown and logged by the executor; the list reopened below shows what is stored.
        (void)ExecutaSqlLocal(QStringLiteral("delete from ") + TabelaListaAjustePreco());
        abreLista(QStringLiteral(" order by Codigo"));
    }
    DbgEspecial->focaGrade();
}

void TEstoqueAjustePreco::SigaFornecedorClick() {
    if (empresa().isEmpty())
        AtencaoEFoca(UsuarioLogado + QStringLiteral(", você deve definir qual a empresa que quer fazer ajuste !!!"), CbEmpresa);
    const FiltroCapturaAjuste filtro{CapturaGrupo->text().trimmed(), CapturaSubGrupo->text().trimmed(),
                                     CapturaDescricao->text().trimmed(), CapturaFornecedor->text().trimmed()};
    // An empty condition means that no filter was filled in and the capture is unrestricted; the
    // window is minimized while it runs.
    const bool tudo = CondicaoCapturaAjuste(filtro).isEmpty();
    if (tudo) showMinimized();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int n = CapturaAjustePreco(empresa(), filtro);
    QApplication::restoreOverrideCursor();
    showNormal();
    // A negative result leaves the panel open with its filters, ready for another try. Zero or
    // more goes on to show the list.
    if (n < 0) return;
    PnCaptura->hide();
    // Opened without any order, which also empties ordem_ until a title click, an insertion or a
    // search sets another one.
    abreLista(QString());
    CorTituloGrade(DbgEspecial, 16512, 0xFFFFFF, 0);
    DbgEspecial->focaGrade();
}

void TEstoqueAjustePreco::BuscaSigaClick() {
    // An empty result means there is no range to reopen the list with, so the current view stays.
    // Otherwise the range goes in front of the order and becomes part of ordem_. The panel is
    // hidden in both cases.
    const QString faixa = BuscaNaLista(AjustePreco, busca_);
    if (!faixa.isEmpty()) {
        abreLista(faixa + QStringLiteral(" order by Codigo"));
        CorTituloGrade(DbgEspecial, 16512, 0xFFFFFF, 0);
    }
    PnBusca->hide();
    DbgEspecial->focaGrade();
}

void TEstoqueAjustePreco::AjusteSigaClick() {
    // The list is applied as stored: not with a row that failed to be.
    if (!terminaPendente()) return;
    // A second click while the list is applied would apply it again.
    AjusteSiga->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The list's query is closed before the prices are applied. ordem_ survives the closing, so
    // the same view is used for applying and, if that fails, for reopening below.
    AjustePreco.fecha();
    hide();
    const ResultadoAjustePreco r = AplicaAjustePreco(ordem_);
    QApplication::restoreOverrideCursor();
    AjusteSiga->setEnabled(true);
    // Only a completed adjustment closes the screen, and so disposes of it. Otherwise it is shown
    // again with the list as it is now stored.
    if (r.aplicado) {
        close();
        return;
    }
    show();
    abreLista(ordem_);
}

void TEstoqueAjustePreco::AjusteSaidaClick() {
    // FechaLista comes first because close() leads to the dialog's deletion.
    FechaLista(AjustePreco);
    close();
}

// Returning true keeps the key from the field and from QDialog, whose own answer to Escape is
// reject(), which would go past AjusteSaidaClick. F3 is taken only in the code and description
// fields; elsewhere it follows its normal course.
bool TEstoqueAjustePreco::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Escape) {
            ExecutaSemAborto([this] { AjusteSaidaClick(); });
            return true;
        }
        if (tecla == Qt::Key_F3 && (objeto == EdCodigo || objeto == EdDescricao)) {
            ExecutaSemAborto([this] { F3Click(); });
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// Catches Escape when the focus is on a widget without the filter, such as a button, so that
// leaving still goes through AjusteSaidaClick.
void TEstoqueAjustePreco::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        ExecutaSemAborto([this] { AjusteSaidaClick(); });
        return;
    }
    QDialog::keyPressEvent(evento);
}

// Makes the screen available by class name and its opening by method name. If the widget received
// is of another class the cast gives null and nothing happens.
void RegistraTelaAjustePreco() {
    const QString classe = QStringLiteral("TEstoqueAjustePreco");
    RegistraFormulario(classe, [] { return new TEstoqueAjustePreco; });
    RegistraEntrada(classe, QStringLiteral("MostraAjuste"), [](QWidget* f, const PedidoEntrada& p) {
        if (auto* t = qobject_cast<TEstoqueAjustePreco*>(f)) t->MostraAjuste(p.modal);
    });
}
