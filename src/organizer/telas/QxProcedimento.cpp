/*
 * Browses and maintains the rows of icatividade through one shared query, dados_, which feeds the
 * grid, the two memos and the rich-text editor. The first showing builds the tree and opens an
 * initial list; choosing a tree entry reopens the same query on a single row. Edits stay in the
 * query until BtGravarClick writes them, passing through the checks attached in the constructor.
 * Document actions work on the current row, then reopen the query and return to that row so the
 * new links appear. The grid must let go of the query before the query is closed or destroyed. At
 * the end the window is registered by name so that it can be opened without including this class.
 */
#include "organizer/telas/QxProcedimento.h"

#include "common/PesquisaF3.h"
#include "common/telas/ArvoreOpcoes.h"
#include "common/telas/ImpressaoRelatorio.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "organizer/TiposAtividade.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"
#include "platform/report/PreviewGenWord.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/EditorRico.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Creates a button, names it and appends it to the given layout, so the order of the calls is the
// order on screen. The parent owns the button.
QPushButton* Botao(QWidget* pai, QLayout* l, const char* nome, const QString& texto, const QString& dica = QString()) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    if (!dica.isEmpty()) b->setToolTip(dica);
    l->addWidget(b);
    return b;
}

// The viewer is another area's window: reached by the form registry.
void MostraNoVisualizador(const QString& texto, const QString& titulo) {
    AbreEntrada(QStringLiteral("TVisualizar"), PedidoEntrada{QStringLiteral("MostrarTexto"), {texto, titulo}, true});
}

}  // namespace

TProcedimentoOperacional::TProcedimentoOperacional(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("ProcedimentoOperacional"));
    setWindowTitle(QStringLiteral("Navegue para ver o conteúdo dos procedimentos"));
    // The window can be constructed before FormProceda exists: the query then gets no connection,
    // and MontaArvore returns without opening anything.
    dados_ = std::make_unique<Consulta>(FormProceda ? &FormProceda->ZelvarRede : nullptr, QStringLiteral("icatividade"));
    dados_->setTabela(QStringLiteral("icatividade"));

    auto* l = new QHBoxLayout(this);
    auto* divisor = new QSplitter(this);
    l->addWidget(divisor);
    PgPaginas = new QTabWidget(divisor);
    TrAtual = new QTreeWidget(PgPaginas);
    TrAtual->setObjectName(QStringLiteral("TrAtual"));
    TrAtual->setHeaderHidden(true);
    PgPaginas->addTab(TrAtual, QStringLiteral("Setores"));

    PnDados = new QWidget(divisor);
    PnDados->setObjectName(QStringLiteral("PnDados"));
    auto* dl = new QVBoxLayout(PnDados);
    auto* barra = new QHBoxLayout;
    BtFiltro = Botao(PnDados, barra, "BtFiltro", QStringLiteral("&Filtro"), QStringLiteral("Selecionar Clientes ( Alt + F )"));
    BtIncluir = Botao(PnDados, barra, "BtIncluir", QStringLiteral("&Incluir"));
    BtExcluir = Botao(PnDados, barra, "BtExcluir", QStringLiteral("&Excluir"));
    BtCancelar = Botao(PnDados, barra, "BtCancelar", QStringLiteral("&Cancelar"));
    BtAlterar = Botao(PnDados, barra, "BtAlterar", QStringLiteral("&Alterar"));
    BtGravar = Botao(PnDados, barra, "BtGravar", QStringLiteral("&Gravar"));
    barra->addStretch();
    BtSaida = Botao(PnDados, barra, "BtSaida", QStringLiteral("&Saída"));
    dl->addLayout(barra);
    DbgAtividade = new GradeDados(PnDados);
    DbgAtividade->setObjectName(QStringLiteral("DbgAtividade"));
    dl->addWidget(DbgAtividade, 2);

    PgDetalhe = new QTabWidget(PnDados);
    // Description with the two documents of the file server.
    auto* descricao = new QWidget(PgDetalhe);
    auto* desl = new QVBoxLayout(descricao);
    MemoRegra = new MemoDados(descricao);
    MemoRegra->setObjectName(QStringLiteral("MemoRegra"));
    desl->addWidget(MemoRegra, 1);
    // Both document rows come from one pass each, and the type string travels into the slots,
    // where it also forms field names: "pdf" leads to linknuvempdf and pdflog. A new type would
    // therefore need matching columns, not just another row here.
    for (const QString& tipo : {QStringLiteral("doc"), QStringLiteral("pdf")}) {
        auto* linha = new QHBoxLayout;
        linha->addWidget(new QLabel(tipo == u"doc" ? QStringLiteral("DOC nas nuvens") : QStringLiteral("PDF nas nuvens"), descricao));
        auto* caixa = new QLineEdit(descricao);
        caixa->setReadOnly(true);
        linha->addWidget(caixa, 1);
        const QString T = tipo.toUpper();
        auto* enviar = Botao(descricao, linha, tipo == u"doc" ? "BtEnviarDoc" : "BtEnviarPdf", QStringLiteral("Enviar"),
                             QStringLiteral("enviar ") + T + QStringLiteral(" para nuvens"));
        auto* apagar = Botao(descricao, linha, tipo == u"doc" ? "BtApagarDoc" : "BtApagarPdf", QStringLiteral("Apagar"),
                             QStringLiteral("apagar ") + tipo + QStringLiteral(" das nuvens"));
        auto* log = Botao(descricao, linha, tipo == u"doc" ? "BtLogDoc" : "BtLogPdf", QStringLiteral("Log"),
                          QStringLiteral("Log de eventos"));
        auto* ver = tipo == u"doc" ? Botao(descricao, linha, "BtBaixarDoc", QStringLiteral("Baixar"),
                                           QStringLiteral("Baixar o DOC no HD local"))
                                   : Botao(descricao, linha, "BtVerPdf", QStringLiteral("Ver"),
                                           QStringLiteral("Ver o conteúdo do PDF"));
        // The type is captured by value because the loop variable is gone by the time a button is
        // clicked.
        connect(enviar, &QPushButton::clicked, this, [this, tipo] { EnviarDocumento(tipo); });
        connect(apagar, &QPushButton::clicked, this, [this, tipo] { RemoverDocumento(tipo); });
        connect(log, &QPushButton::clicked, this, [this, tipo] { MostraLog(tipo); });
        if (tipo == u"doc") {
            DbNuvemDoc = caixa;
            BtEnviarDoc = enviar;
            BtApagarDoc = apagar;
            BtLogDoc = log;
            BtBaixarDoc = ver;
            connect(ver, &QPushButton::clicked, this, &TProcedimentoOperacional::BaixarDocClick);
        } else {
            DbNuvemPdf = caixa;
            BtEnviarPdf = enviar;
            BtApagarPdf = apagar;
            BtLogPdf = log;
            BtVerPdf = ver;
            connect(ver, &QPushButton::clicked, this, &TProcedimentoOperacional::VerPdfClick);
        }
        desl->addLayout(linha);
    }
    auto* ampliar = new QHBoxLayout;
    ampliar->addStretch();
    BtAmpliar = Botao(descricao, ampliar, "BtAmpliar", QStringLiteral("Ampliar"), QStringLiteral("Visualizar ampliado"));
    desl->addLayout(ampliar);
    PgDetalhe->addTab(descricao, QStringLiteral("Descrição"));
    // The rich-text procedure.
    auto* procedimento = new QWidget(PgDetalhe);
    auto* pl = new QVBoxLayout(procedimento);
    DbWord1 = new EditorRicoDados(procedimento);
    DbWord1->setObjectName(QStringLiteral("DbWord1"));
    BtImprimir = new QPushButton(QStringLiteral("Imprimir"), procedimento);
    BtImprimir->setObjectName(QStringLiteral("BtImprimir"));
    BtImpressora = new QPushButton(QStringLiteral("Impressora"), procedimento);
    BtImpressora->setObjectName(QStringLiteral("BtImpressora"));
    BtPreview = new QPushButton(QStringLiteral("Visualizar"), procedimento);
    BtPreview->setObjectName(QStringLiteral("BtPreview"));
    BtZoom = new QPushButton(QStringLiteral("Expandir"), procedimento);
    BtZoom->setObjectName(QStringLiteral("BtZoom"));
    BtZoom->setToolTip(QStringLiteral("para cima"));
    // Every button is inserted at position 0 and pushes the earlier ones right, so the bar reads
    // in reverse of this list: Imprimir, Impressora, Visualizar, Expandir.
    for (QPushButton* b : {BtZoom, BtPreview, BtImpressora, BtImprimir}) DbWord1->barra()->insertWidget(0, b);
    pl->addWidget(DbWord1);
    PgDetalhe->addTab(procedimento, QStringLiteral("Procedimento"));
    MemoAcompanhamento = new MemoDados(PgDetalhe);
    MemoAcompanhamento->setObjectName(QStringLiteral("MemoAcompanhamento"));
    PgDetalhe->addTab(MemoAcompanhamento, QStringLiteral("Acompanhamento"));
    // With stretch 2 for the grid and 3 here, the details get about three fifths of the spare
    // height; when the grid is hidden, they take its share as well.
    dl->addWidget(PgDetalhe, 3);
    divisor->setStretchFactor(1, 3);

    // The grid: the calculated sector and responsible show the names.
    dados_->adicionaCampoCalculado(QStringLiteral("setorf3"), TipoCampo::Texto, 60);
    dados_->adicionaCampoCalculado(QStringLiteral("responsavelf3"), TipoCampo::Texto, 60);
    // The row stores an id and a text for both sector and responsible. The name is looked up by
    // id, and if the query fails or finds no row, the stored text is shown behind an asterisk: a
    // setor of "VENDAS" whose id_setor matches nothing appears as "* VENDAS". Each calculation
    // runs two queries, which is worth remembering before opening a longer list.
    dados_->setCalculaCampos([](Consulta& q) {
        const auto nome = [](const QString& sql, const QString& reserva) {
            Consulta b(&FormProceda->ZelvarRede);
            if (AbreSql(b, FormProceda->ZelvarRede, sql) && !b.vazio()) return b.campo(0).comoTextoSql();
            return QStringLiteral("* ") + reserva;
        };
        q.define(QStringLiteral("setorf3"),
                 nome(QStringLiteral("select descricao from setor where recno=") +
                          CitaTextoSql(q.campo(QStringLiteral("id_setor")).comoTextoSql()),
                      q.campo(QStringLiteral("setor")).comoTextoSql()));
        q.define(QStringLiteral("responsavelf3"),
                 nome(QStringLiteral("select apelido from vendedor where id_vendedor=") +
                          CitaTextoSql(q.campo(QStringLiteral("id_responsavel")).comoTextoSql()),
                      q.campo(QStringLiteral("responsavel")).comoTextoSql()));
    });
    // Text entered in these two columns must be in the same option list that the grid offers.
    // Anything else aborts before define, so the field keeps its former value. The field name is
    // copied into the handler, which outlives the loop.
    for (const QString& campo : {QStringLiteral("tipoatividade"), QStringLiteral("periodicidade")})
        dados_->setAoDefinirTexto(campo, [campo](Campo c, const QString& texto) {
            if (!AceitaOpcaoLista(texto, campo == u"tipoatividade" ? OpcoesTipoAtividade() : OpcoesPeriodicidade()))
                AbortaSilenciosamente();
            c.define(texto);
        });
    // ValidaGravacaoTipo returns the name of the field that failed, or an empty string to let the
    // write go on. On a failure the cursor goes to that column and the abort stops the write.
    dados_->eventos().antesGravar = [this](Consulta& q) {
        const QString campo = ValidaGravacaoTipo(q);
        if (campo.isEmpty()) return;
        // id_setor has no column of its own in the grid; the user edits it through setorf3, so the
        // cursor is sent there instead.
        DbgAtividade->selecionaColuna(campo == u"id_setor" ? QStringLiteral("setorf3") : campo);
        AbortaSilenciosamente();
    };
    // The order counts beyond looks: MontaArvore sets widths by position, and the F3 search moves
    // on to the column that follows the current one.
    DbgAtividade->setColunas({QStringLiteral("recno"), QStringLiteral("nomeatividade"), QStringLiteral("setorf3"),
                              QStringLiteral("prazo"), QStringLiteral("visivel"), QStringLiteral("pontuacao"),
                              QStringLiteral("responsavelf3"), QStringLiteral("tipoatividade"),
                              QStringLiteral("periodicidade"), QStringLiteral("ativo"), QStringLiteral("programada")});
    const QList<std::pair<const char*, const char*>> titulos{
        {"recno", "Registro"}, {"nomeatividade", "Nome da Atividade"}, {"setorf3", "Setor [F3]"},
        {"prazo", "Prazo em dias"}, {"visivel", "Vísivel"}, {"pontuacao", "Pontuação"},
        {"responsavelf3", "Responsável [F3]"}, {"tipoatividade", "Tipo"}, {"periodicidade", "Periodicidade"},
        {"ativo", "Ativo"}, {"programada", "Programada"}};
    for (const auto& [campo, titulo] : titulos) DbgAtividade->setTitulo(QLatin1String(campo), QString::fromUtf8(titulo));
    DbgAtividade->setListaColuna(QStringLiteral("tipoatividade"), OpcoesTipoAtividade());
    DbgAtividade->setListaColuna(QStringLiteral("periodicidade"), OpcoesPeriodicidade());
    DbgAtividade->setColunaSomenteLeitura(QStringLiteral("recno"), true);
    DbgAtividade->setAoTecla([this](int t, Qt::KeyboardModifiers) { return tecla(t); });
    DbgAtividade->setConsulta(dados_.get());
    MemoRegra->liga(dados_.get(), QStringLiteral("descricaoatividade"));
    MemoAcompanhamento->liga(dados_.get(), QStringLiteral("acompanhamento"));
    DbWord1->liga(dados_.get(), QStringLiteral("procedimento"));

    // Rights: a button the user may not use stays disabled.
    BtIncluir->setEnabled(TemDireito(QStringLiteral("parlexatividadeincluir")));
    BtExcluir->setEnabled(TemDireito(QStringLiteral("parlexatividadeexcluir")));
    BtAlterar->setEnabled(TemDireito(QStringLiteral("parlexatividadealterar")));

    connect(BtIncluir, &QPushButton::clicked, this, &TProcedimentoOperacional::BtIncluirClick);
    connect(BtAlterar, &QPushButton::clicked, this, &TProcedimentoOperacional::BtAlterarClick);
    connect(BtCancelar, &QPushButton::clicked, this, &TProcedimentoOperacional::BtCancelarClick);
    connect(BtGravar, &QPushButton::clicked, this, &TProcedimentoOperacional::BtGravarClick);
    connect(BtExcluir, &QPushButton::clicked, this, &TProcedimentoOperacional::BtExcluirClick);
    connect(BtSaida, &QPushButton::clicked, this, &QWidget::close);
    connect(BtAmpliar, &QPushButton::clicked, this, &TProcedimentoOperacional::MostraDescricao);
    connect(BtImpressora, &QPushButton::clicked, this, [] { EscolheImpressora(); });
    connect(BtImprimir, &QPushButton::clicked, this, &TProcedimentoOperacional::BtPreviewClick);
    // Visualizar differs from Imprimir only in hiding this window while the preview runs. Showing
    // it again triggers showEvent, but a tree that is already built is not built a second time.
    connect(BtPreview, &QPushButton::clicked, this, [this] {
        hide();
        BtPreviewClick();
        show();
    });
    // The tooltip doubles as the state of this toggle: "para cima" means the next click hides the
    // grid and enlarges the details, and "para baixo" means it brings the grid back. Changing the
    // tooltip text in the constructor alone would break the first click.
    connect(BtZoom, &QPushButton::clicked, this, [this] {
        const bool cima = BtZoom->toolTip() == u"para cima";
        const int h = height();
        QList<int> tamanhos{h - h * (cima ? 70 : 35) / 100, h * (cima ? 70 : 35) / 100};
        if (auto* d = qobject_cast<QSplitter*>(PgDetalhe->parentWidget())) d->setSizes(tamanhos);
        DbgAtividade->setVisible(!cima);
        BtZoom->setToolTip(cima ? QStringLiteral("para baixo") : QStringLiteral("para cima"));
        BtZoom->setText(cima ? QStringLiteral("Reduzir") : QStringLiteral("Expandir"));
    });
    // The current item can become null, for instance when the tree is emptied, and there is then
    // nothing to select.
    connect(TrAtual, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item) SelecionaEntrada(item->text(0));
    });
    AjustaForm(this);
}

// dados_ is a member and is destroyed before the base class deletes the child widgets. Without
// this line the grid would outlive its query and keep a pointer to it. It is also needed when the
// window is destroyed without having been closed.
TProcedimentoOperacional::~TProcedimentoOperacional() {
    DbgAtividade->setConsulta(nullptr);
}

// An empty result stands for both a closed query and one without rows. The document, log and
// description slots use it as their guard before reading any field.
QString TProcedimentoOperacional::recnoAtual() const {
    return dados_->ativo() && !dados_->vazio() ? dados_->campo(QStringLiteral("recno")).comoTextoSql() : QString();
}

// Every change of the list goes through here. The statement is kept in the query, so that the
// document slots can repeat it later through dados_->sql().
void TProcedimentoOperacional::abre(const QString& sql) {
    dados_->setSql(sql);
    AbreSql(*dados_, FormProceda->ZelvarRede, sql);
    // The link boxes are plain line edits that are not bound to the query, so they are refilled by
    // hand: on each move to another row, and once directly so that they also match the row just
    // opened. With no rows they are emptied, and the old links do not linger.
    const auto atualizaLinks = [this] {
        DbNuvemDoc->setText(dados_->vazio() ? QString() : dados_->campo(QStringLiteral("linknuvemdoc")).comoTextoSql());
        DbNuvemPdf->setText(dados_->vazio() ? QString() : dados_->campo(QStringLiteral("linknuvempdf")).comoTextoSql());
    };
    dados_->eventos().depoisRolar = [atualizaLinks](Consulta&) { atualizaLinks(); };
    atualizaLinks();
    PgDetalhe->setCurrentIndex(0);
}

// The tree waits for the first showing instead of being built in the constructor, so creating the
// window does not run the tree's queries.
void TProcedimentoOperacional::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!arvoreMontada_) MontaArvore();
}

void TProcedimentoOperacional::MontaArvore() {
    if (arvoreMontada_ || !FormProceda) return;
    // What failed has been shown: no tree of part of the types, and the next
    // showing tries again.
    if (MontaTreeTiposAtividade() < 0) return;
    // Set only after the preparation has succeeded, since this flag is what stops later showings
    // from trying again.
    arvoreMontada_ = true;
    MontaArvoreOpcoes(TrAtual, nullptr, nullptr, FormProceda->Tmp,
                      QStringLiteral("select * from tree order by principal,secundario"), false, true, QString());
    // Two levels here, sector and type: the routine's third level (the
    // entry's number) goes, its picture staying on the type.
    for (int i = 0; i < TrAtual->topLevelItemCount(); ++i)
        for (int j = 0; j < TrAtual->topLevelItem(i)->childCount(); ++j) {
            QTreeWidgetItem* tipo = TrAtual->topLevelItem(i)->child(j);
            if (tipo->childCount() > 0) tipo->setIcon(0, tipo->child(0)->icon(0));
            // takeChildren detaches the items and leaves them to the caller, so they must be
            // deleted here. The icon has to be copied first, because it is read from one of them.
            qDeleteAll(tipo->takeChildren());
        }
    // Undoes the hiding that SelecionaEntrada does for a sector entry, so the first list is
    // visible whatever was selected while the tree was filled.
    PnDados->show();
    abre(QStringLiteral("select * from icatividade order by setor limit 0,50"));
    // Positions follow setColunas: 1 is nomeatividade, 2 setorf3, 6 responsavelf3 and 7
    // tipoatividade. Moving a column there means changing the numbers here.
    DbgAtividade->setColumnWidth(1, 240);
    DbgAtividade->setColumnWidth(2, 140);
    DbgAtividade->setColumnWidth(6, 140);
    DbgAtividade->setColumnWidth(7, 140);
    DbgAtividade->focaGrade();
}

// The entry is known only by its text, from which RecnoEntradaTipo takes the type number. A text
// that yields no number hides the data panel and leaves the query as it was.
void TProcedimentoOperacional::SelecionaEntrada(const QString& entrada) {
    const QString recno = RecnoEntradaTipo(entrada);
    if (recno.isEmpty()) {
        PnDados->hide();
        return;
    }
    PnDados->show();
    abre(QStringLiteral("select * from icatividade where recno=") + CitaTextoSql(recno));
}

// F3 opens a search list on the two calculated columns and writes the choice into the real fields
// behind them. Returning true tells the grid that the key was dealt with; false leaves it to the
// grid.
bool TProcedimentoOperacional::tecla(int t) {
    if (t != Qt::Key_F3) return false;
    const QStringList colunas = DbgAtividade->colunas();
    const int coluna = DbgAtividade->currentIndex().column();
    // With no current cell the column is -1, for which value() returns an empty string, so the
    // test below turns the key away.
    const QString campo = colunas.value(coluna);
    if (campo != u"responsavelf3" && campo != u"setorf3") return false;
    // A row that is only being browsed must first enter editing, which needs the right behind
    // BtAlterar; without it the key is swallowed and nothing opens. A row already being inserted
    // or edited skips this test, so a user who may include but not alter can still fill in a new
    // row.
    if (dados_->estado() == EstadoConsulta::Navegacao) {
        if (!BtAlterar->isEnabled()) return true;
        dados_->edita();
    }
    QString escolhido;
    if (campo == u"responsavelf3") {
        PesquisaF3(QStringLiteral("vendedor"), QStringLiteral("rede"), QStringLiteral("Apelido"), QString(), QString(),
                   QStringLiteral("Relação de Usuários"), 100, 0, 0, 400, Campo(), QStringLiteral("id_vendedor"),
                   QStringLiteral(" where (Demissao<") + CitaTextoSql(QStringLiteral("1867-10-01")) +
                       QStringLiteral(" or Demissao is null) and apelido<>") + CitaTextoSql(QString()) +
                       QStringLiteral(" and direitosenha<>") + CitaTextoSql(QString()),
                   nullptr, QString(), true, QString(), QStringLiteral("vendedorver"), &escolhido);
        // Nothing chosen leaves the fields alone, though a row put into editing above stays in
        // editing. A choice comes back as a name, so the id is looked up from it. Both are stored:
        // the id is what the calculated column looks up, and the name is its fallback.
        if (!escolhido.isEmpty()) {
            dados_->campo(QStringLiteral("responsavel")).define(escolhido);
            Consulta b(&FormProceda->ZelvarRede);
            if (AbreSql(b, FormProceda->ZelvarRede,
                        QStringLiteral("select id_vendedor from vendedor where apelido=") + CitaTextoSql(escolhido)) &&
                !b.vazio())
                dados_->campo(QStringLiteral("id_responsavel")).define(b.campo(0).comoTextoSql());
        }
    } else {
        PesquisaF3(QStringLiteral("setor"), QStringLiteral("rede"), QStringLiteral("descricao"), QString(), QString(),
                   QStringLiteral("Relação de Setores"), 100, 0, 0, 400, Campo(), QStringLiteral("recno"), QString(),
                   nullptr, QString(), true, QString(), QStringLiteral("tabelassetorver"), &escolhido);
        if (!escolhido.isEmpty()) {
            dados_->campo(QStringLiteral("setor")).define(escolhido);
            Consulta b(&FormProceda->ZelvarRede);
            if (AbreSql(b, FormProceda->ZelvarRede,
                        QStringLiteral("select recno from setor where descricao=") + CitaTextoSql(escolhido)) &&
                !b.vazio())
                dados_->campo(QStringLiteral("id_setor")).define(b.campo(0).comoTextoSql());
        }
    }
    // Moves on as if the cell had been typed: from setorf3 to prazo, or from responsavelf3 to
    // tipoatividade. This happens even when the search returned nothing.
    DbgAtividade->selecionaColuna(colunas.value(coluna + 1));
    return true;
}

// The enabled state carries the user's right. It is tested again because this slot is public and
// can be called without the button; BtAlterarClick and BtExcluirClick do the same.
void TProcedimentoOperacional::BtIncluirClick() {
    if (!BtIncluir->isEnabled()) return;
    dados_->anexa();
    DbgAtividade->selecionaColuna(QStringLiteral("nomeatividade"));
}

void TProcedimentoOperacional::BtAlterarClick() {
    if (!BtAlterar->isEnabled() || dados_->vazio()) return;
    dados_->edita();
}

void TProcedimentoOperacional::BtCancelarClick() { dados_->cancela(); }

void TProcedimentoOperacional::BtGravarClick() {
    // Outside editing and insertion there is nothing pending to write, so the click is ignored.
    if (dados_->estado() != EstadoConsulta::Edicao && dados_->estado() != EstadoConsulta::Insercao) return;
    // The checks attached in the constructor stop a write with a silent abort. It ends here,
    // because the cursor has already been moved to the field concerned; other exceptions pass
    // through.
    try {
        dados_->grava();
    } catch (const AbortoSilencioso&) {
    }
}

// Deletion passes four gates in order: the user's right, an existing row, the user's confirmation,
// and PodeExcluirTipo, which is given the name and both document links. Only then is the row
// removed.
void TProcedimentoOperacional::BtExcluirClick() {
    if (!BtExcluir->isEnabled() || dados_->vazio()) return;
    const QString nome = dados_->campo(QStringLiteral("nomeatividade")).comoTextoSql();
    if (!Pergunta(UsuarioLogado + QStringLiteral(" deseja excluir [") + nome + QStringLiteral("] ?"))) return;
    if (!PodeExcluirTipo(nome, dados_->campo(QStringLiteral("linknuvemdoc")).comoTextoSql(),
                         dados_->campo(QStringLiteral("linknuvempdf")).comoTextoSql()))
        return;
    ApagaRegistro(*dados_);
}

// With a path in dado the file is sent at once; without one the user is asked for it. The type
// picks the dialog's filter, so "doc" offers docx and doc files, and any other value offers PDF.
void TProcedimentoOperacional::EnviarDocumento(const QString& tipo, const QString& dado) {
    const QString recno = recnoAtual();
    if (recno.isEmpty()) return;
    QString arquivo = dado;
    if (arquivo.isEmpty()) {
        showMinimized();
        arquivo = QFileDialog::getOpenFileName(this, QString(), QString(),
                                               tipo == u"doc" ? QStringLiteral("Doc x (*.docx);;Doc (*.doc)")
                                                              : QStringLiteral("PDF (*.pdf)"));
        // Comes before the test for an empty name, so the window is brought back even when the
        // dialog is cancelled.
        showMaximized();
    }
    if (arquivo.isEmpty()) return;
    if (EnviaDocumentoTipo(recno, tipo, arquivo)) {
        // Reopening reads the row again with its new link, but it also loses the position in the
        // list. That is why recno was taken at the start: localiza uses it to return to the same
        // type.
        abre(dados_->sql());
        dados_->localiza(QStringLiteral("recno"), recno);
    }
}

void TProcedimentoOperacional::RemoverDocumento(const QString& tipo) {
    const QString recno = recnoAtual();
    if (recno.isEmpty()) return;
    // The link is read from the column named after the type, so "doc" uses linknuvemdoc. The query
    // is reopened only if the removal succeeded.
    if (RemoveDocumentoTipo(recno, tipo, dados_->campo(QStringLiteral("nomeatividade")).comoTextoSql(),
                            dados_->campo(QStringLiteral("linknuvem") + tipo).comoTextoSql())) {
        abre(dados_->sql());
        dados_->localiza(QStringLiteral("recno"), recno);
    }
}

void TProcedimentoOperacional::VerPdfClick() {
    const QString recno = recnoAtual();
    if (recno.isEmpty()) return;
    // The result is the path of the local copy; an empty one means there is no file to show, and
    // the viewer is not started.
    const QString pdf = BaixaDocumentoTipo(recno, QStringLiteral("pdf"),
                                           dados_->campo(QStringLiteral("linknuvempdf")).comoTextoSql(), QStringLiteral(".pdf"));
    // The desktop's program for PDF files shows it.
    if (!pdf.isEmpty()) QDesktopServices::openUrl(QUrl::fromLocalFile(pdf));
}

void TProcedimentoOperacional::BaixarDocClick() {
    const QString recno = recnoAtual();
    // The link stays empty both when there is no current row and when the row has no document, so
    // the single test below covers the two cases.
    const QString link = recno.isEmpty() ? QString() : dados_->campo(QStringLiteral("linknuvemdoc")).comoTextoSql();
    if (link.isEmpty()) return;
    BaixaDocumentoTipo(recno, QStringLiteral("doc"), link, QString());
    Mensagem(UsuarioLogado + QStringLiteral(" arquivo [") + QStringLiteral("doc") + recno + QStringLiteral("] na pasta ") +
                 PastaLocalProcedimento(QStringLiteral("doc")) + QStringLiteral("/ !!!"),
             QStringLiteral("Informativo"), QStringLiteral("OK"), 0, 0x008000);
}

void TProcedimentoOperacional::MostraLog(const QString& tipo) {
    if (recnoAtual().isEmpty()) return;
    // The log column is named the other way round from the link: the type comes first, giving
    // doclog or pdflog.
    MostraNoVisualizador(dados_->campo(tipo + QStringLiteral("log")).comoTextoSql(),
                         QStringLiteral("Log da Doc nuvens de [") +
                             dados_->campo(QStringLiteral("nomeatividade")).comoTextoSql() + u']');
}

void TProcedimentoOperacional::MostraDescricao() {
    if (recnoAtual().isEmpty()) return;
    MostraNoVisualizador(dados_->campo(QStringLiteral("descricaoatividade")).comoTextoSql(),
                         QStringLiteral("Resumo de ") + dados_->campo(QStringLiteral("nomeatividade")).comoTextoSql());
}

// The preview receives the editor's document rather than the stored field, so text not yet saved
// is shown too. The title and default printer are set before exec, which runs the dialog.
void TProcedimentoOperacional::BtPreviewClick() {
    TPreviewGenWord* p = CriaPreviewGenWord(this);
    p->defineDocumento(*DbWord1->documento());
    p->titulo = QStringLiteral("Procedimento");
    if (FormProceda) p->impressora = FormProceda->NomeImpressoraPadrao;
    p->exec();
}

void TProcedimentoOperacional::closeEvent(QCloseEvent* e) {
    // The grid is detached before the query closes, so it is not left showing rows from a closed
    // query.
    DbgAtividade->setConsulta(nullptr);
    dados_->fecha();
    QWidget::closeEvent(e);
}

// Must run before anything asks for this window by its class name. The factory creates it without
// a parent and has it delete itself on closing, so callers should not keep the pointer after that.
void RegistraTelasOrganizador() {
    const QString classe = QStringLiteral("TProcedimentoOperacional");
    RegistraFormulario(classe, [] {
        auto* f = new TProcedimentoOperacional;
        f->setAttribute(Qt::WA_DeleteOnClose);
        return f;
    });
    RegistraEntrada(classe, QStringLiteral("Show"), [](QWidget* w, const PedidoEntrada& p) {
        if (!w) return;
        // Showing the window is all this entry needs to do: showEvent then builds the tree and
        // opens the first list.
        w->showMaximized();
        Q_UNUSED(p);
    });
}
