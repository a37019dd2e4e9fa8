// The staff register's tabs: the form of each page of a person's record.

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

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace cadastro_vendedor;
namespace {

// Lays out captions and boxes in a grid where every line of fields takes two rows, the caption
// above its box. Each box is also entered in mapa, which is how the pages of montaAbas end up
// sharing the one Campos map. The returned widget belongs to pai, and its layout is a QGridLayout,
// which callers rely on when they cast it to append more controls.
QWidget* Formulario(QWidget* pai, const CampoTela* campos, int n, QHash<QString, QWidget*>& mapa, int colunas = 4) {
    auto* w = new QWidget(pai);
    auto* g = new QGridLayout(w);
    for (int i = 0; i < n; ++i) {
        auto* e = new EditDados(w);
        e->setObjectName(S(campos[i].nome));
        e->setProperty("campo", S(campos[i].campo));
        // Password echo only masks what is displayed; the box still holds the real text.
        if (CampoSecreto(S(campos[i].campo))) e->setEchoMode(QLineEdit::Password);
        // With 4 columns, field 5 (counting from 0) gets linha = (5 / 4) * 2 = 2 and coluna = 1,
        // so its caption is in row 2 and its box in row 3.
        const int linha = (i / colunas) * 2, coluna = i % colunas;
        auto* rotulo = new QLabel(S(campos[i].rotulo), w);
        // The first two characters are cut and replaced: "DbFuncao" gives the caption "LbFuncao".
        // Component names therefore need a two-letter prefix, and montaAbas finds some captions by
        // the resulting name.
        rotulo->setObjectName(QStringLiteral("Lb") + S(campos[i].nome).mid(2));
        g->addWidget(rotulo, linha, coluna);
        g->addWidget(e, linha + 1, coluna);
        mapa.insert(S(campos[i].nome), e);
    }
    // The first row after the fields takes all the spare height and keeps the form packed at the
    // top. Setting its stretch also extends the grid, so a later rowCount() already counts this
    // empty row.
    g->setRowStretch(g->rowCount(), 1);
    return w;
}

// Takes the number of fields from the array type, so a table can grow without a count to keep in
// step. It accepts real arrays only; a plain pointer needs the version above with an explicit n.
template <size_t N>
QWidget* Formulario(QWidget* pai, const CampoTela (&campos)[N], QHash<QString, QWidget*>& mapa, int colunas = 4) {
    return Formulario(pai, campos, int(N), mapa, colunas);
}

// Gives a single-selection grid whose cells cannot be typed in; changes go through the buttons and
// handlers of its page. It has no model yet, and the caller must set one before using
// selectionModel(), which is null until then.
QTableView* Grade(QWidget* pai, const char* nome) {
    auto* g = new QTableView(pai);
    g->setObjectName(S(nome));
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

}  // namespace

// Creates the pages in the order in which the tabs appear and returns the tab widget for montaTela
// to place. Each page is filled first and then passed to aba, which names it, adds the tab and
// records it in Abas. Boxes for database columns go into Campos along the way, so this must run
// before ligaCampos.
QWidget* TCadastroVendedor::montaAbas() {
    PgVendedor = new QTabWidget(this);
    PgVendedor->setObjectName(QStringLiteral("PgVendedor"));
    const auto aba = [this](const char* nome, const char* titulo, QWidget* w) {
        // The name given here is also the key in Abas, so code that looks up a page by name
        // depends on it, while the visible title can be changed freely.
        w->setObjectName(S(nome));
        PgVendedor->addTab(w, S(titulo));
        Abas.insert(S(nome), w);
    };
    const auto botao = [&](QWidget* pai, QLayout* l, const char* nome, const char* texto, void (TCadastroVendedor::*acao)()) {
        auto* b = new QPushButton(S(texto), pai);
        b->setObjectName(S(nome));
        // A null acao leaves the button unconnected. The button is returned so that a caller can
        // go on to set details such as a tooltip.
        if (acao) connect(b, &QPushButton::clicked, this, Acao(this, acao));
        l->addWidget(b);
        return b;
    };

    QWidget* complemento = Formulario(PgVendedor, CamposComplemento, Campos);
    // Formulario derived this name from the box "DbTelCelular". If that field leaves the table,
    // the search gives null and the page is simply built without the link.
    if (auto* celular = complemento->findChild<QLabel*>(QStringLiteral("LbTelCelular"))) {
        // The mobile number's caption sends an SMS to the person.
        celular->setObjectName(QStringLiteral("LbCelular"));
        celular->setCursor(Qt::PointingHandCursor);
        celular->setStyleSheet(QStringLiteral("color: #0000c0; text-decoration: underline;"));
        // The caption is a plain label without a click signal, so its clicks are taken in
        // eventFilter.
        celular->installEventFilter(this);
    }
    aba("PgComplemento", "Complemento", complemento);

    QWidget* operacional = Formulario(PgVendedor, CamposOperacional, Campos);
    {
        // The cast holds because Formulario installs a QGridLayout on every widget it returns.
        auto* g = static_cast<QGridLayout*>(operacional->layout());
        // rowCount() lies past the rows used by the table and the stretch row after them, so the
        // extra controls cannot land on a cell already taken. They keep the same pattern, captions
        // in linha and boxes in linha + 1.
        const int linha = g->rowCount();
        auto* lbSetor = new QLabel(QStringLiteral("Setor"), operacional);
        lbSetor->setObjectName(QStringLiteral("LbSetor"));
        // Unlike the two combos below, this one gets no items here, because its choices come from
        // the setor table.
        CbSetor = new ComboDados(operacional);
        CbSetor->setObjectName(QStringLiteral("CbSetor"));
        CbSetor->setProperty("campo", QStringLiteral("setor"));
        Campos.insert(QStringLiteral("CbSetor"), CbSetor);
        auto* saude = new ComboDados(operacional);
        saude->setObjectName(QStringLiteral("DbSituacaoSaude"));
        saude->setProperty("campo", QStringLiteral("situacaosaude"));
        // The empty first item lets the health situation be left blank. The visit combo below
        // offers only N and S.
        saude->setItens({QString(), QStringLiteral("NORMAL"), QStringLiteral("AUDITIVO"), QStringLiteral("FISICO"),
                         QStringLiteral("MENTAL"), QStringLiteral("MULTIPLO"), QStringLiteral("VISUAL")});
        Campos.insert(QStringLiteral("DbSituacaoSaude"), saude);
        auto* visita = new ComboDados(operacional);
        visita->setObjectName(QStringLiteral("DbVisita"));
        visita->setProperty("campo", QStringLiteral("exibiragendavisita"));
        visita->setItens({QStringLiteral("N"), QStringLiteral("S")});
        Campos.insert(QStringLiteral("DbVisita"), visita);
        // The labels open the register of the table their box picks from.
        const struct {
            const char *rotulo, *tabela, *direito, *controle;
        } tabelas[] = {{"LbSetor", "setor", "parlexorganizersetorver", "CbSetor"},
                       {"LbFuncao", "funcao", "parlexorganizerfuncaover", "DbFuncao"},
                       {"LbProfissao", "profissao", "secundariaprofissaover", "DbProfissao"}};
        // findChild searches by parent, not by layout, so lbSetor is found although it is added to
        // the grid only afterwards. The other two captions come from Formulario. A caption that
        // does not exist is skipped.
        for (const auto& t : tabelas)
            if (auto* l = operacional->findChild<QLabel*>(S(t.rotulo))) {
                // The three properties let one event handler serve all these captions: which table
                // to open, which right is involved and which box the caption belongs to. A further
                // linked caption needs only a row in tabelas.
                l->setProperty("tabela", S(t.tabela));
                l->setProperty("direito", S(t.direito));
                l->setProperty("controle", S(t.controle));
                l->setCursor(Qt::PointingHandCursor);
                l->installEventFilter(this);
            }
        g->addWidget(lbSetor, linha, 0);
        g->addWidget(CbSetor, linha + 1, 0);
        g->addWidget(new QLabel(QStringLiteral("Situação de Saúde"), operacional), linha, 1);
        g->addWidget(saude, linha + 1, 1);
        g->addWidget(new QLabel(QStringLiteral("Exibir Agenda Visita"), operacional), linha, 2);
        g->addWidget(visita, linha + 1, 2);
    }
    aba("PgOperacional", "Operacional", operacional);

    QWidget* salario = Formulario(PgVendedor, CamposSalario, Campos, 5);
    {
        auto* g = static_cast<QGridLayout*>(salario->layout());
        const int linha = g->rowCount();
        auto* total = new QLineEdit(salario);
        total->setObjectName(QStringLiteral("EdTotalDespesas"));
        // The total is read only and has no "campo" property, since it is not a column of the row.
        // It is still entered in Campos, so code that walks the map must allow for a widget
        // without a column name.
        total->setReadOnly(true);
        total->setAlignment(Qt::AlignRight);
        g->addWidget(new QLabel(QStringLiteral("Total Despesas"), salario), linha, 0);
        g->addWidget(total, linha + 1, 0);
        Campos.insert(QStringLiteral("EdTotalDespesas"), total);
    }
    aba("PgSalario", "Salário", salario);

    auto* ponto = new QWidget(PgVendedor);
    {
        auto* g = new QGridLayout(ponto);
        auto* registra = new ComboDados(ponto);
        registra->setObjectName(QStringLiteral("DbRegistraPonto"));
        registra->setProperty("campo", QStringLiteral("registrapontoeletronico"));
        registra->setItens({QStringLiteral("N"), QStringLiteral("S")});
        Campos.insert(QStringLiteral("DbRegistraPonto"), registra);
        auto* senha = new EditDados(ponto);
        senha->setObjectName(QStringLiteral("DbSenhaPonto"));
        // This is the column whose null values the constructor turns into empty strings before the
        // list is opened.
        senha->setProperty("campo", QStringLiteral("senha"));
        senha->setEchoMode(QLineEdit::Password);
        Campos.insert(QStringLiteral("DbSenhaPonto"), senha);
        g->addWidget(new QLabel(QStringLiteral("Registra Ponto Eletrônico"), ponto), 0, 0, 1, 2);
        g->addWidget(registra, 0, 2);
        g->addWidget(new QLabel(QStringLiteral("Senha"), ponto), 0, 3);
        g->addWidget(senha, 0, 4);
        const char* const titulos[] = {"Entrada Manhã", "Saída Manhã", "Entrada Tarde", "Saída Tarde"};
        // The headings start in column 1 because column 0 holds the names of the days.
        for (int i = 0; i < 4; ++i) g->addWidget(new QLabel(S(titulos[i]), ponto), 1, i + 1);
        for (int d = 0; d < 7; ++d) {
            // Rows 0 and 1 hold the clock settings and the headings, so the seven days take rows 2
            // to 8. NomesDias and Dias are read with the same index and must list the days in the
            // same order, or times would be stored under the wrong day.
            g->addWidget(new QLabel(S(NomesDias[d]), ponto), d + 2, 0);
            const QString dia = S(Dias[d]);
            // The order follows the headings: morning in, morning out, afternoon in, afternoon
            // out. For i = 3 the box is in column 4 under "Saída Tarde" and its column name ends
            // in "saidaturnodois".
            const QString colunas[] = {dia + QStringLiteral("entradaturnoum"), dia + QStringLiteral("saidaturnoum"),
                                       dia + QStringLiteral("entradaturnodois"), dia + QStringLiteral("saidaturnodois")};
            for (int i = 0; i < 4; ++i) {
                auto* e = new EditDados(ponto);
                e->setObjectName(QStringLiteral("Db") + colunas[i]);
                e->setProperty("campo", colunas[i]);
                // The mask fixes the shape, two digits, a colon and two digits, and shows "_" for
                // gaps. The colon is part of the text, so an untouched box reads as ":" and not as
                // an empty string.
                e->setInputMask(QStringLiteral("99:99;_"));
                g->addWidget(e, d + 2, i + 1);
                Campos.insert(e->objectName(), e);
            }
        }
        // The days end at row 8, so row 9 is the first free one and takes the spare height.
        g->setRowStretch(9, 1);
    }
    aba("PgPontoEletronico", "Ponto Eletrônico", ponto);

    auto* obs = new QWidget(PgVendedor);
    {
        auto* l = new QVBoxLayout(obs);
        auto* memo = new MemoDados(obs);
        memo->setObjectName(QStringLiteral("DbObservacao"));
        memo->setProperty("campo", QStringLiteral("observacao"));
        // The notes are not typed straight into the box; additions go through the "Incluir" button
        // below it.
        memo->setReadOnly(true);
        memo->installEventFilter(this);
        // In a scrolling text widget the mouse events arrive at the viewport and the key events at
        // the widget itself, so the filter is needed on both.
        memo->viewport()->installEventFilter(this);
        Campos.insert(QStringLiteral("DbObservacao"), memo);
        l->addWidget(memo, 1);
        auto* incluir = new QPushButton(QStringLiteral("Incluir"), obs);
        incluir->setObjectName(QStringLiteral("BtIncluirObs"));
        connect(incluir, &QPushButton::clicked, this, Acao(this, &TCadastroVendedor::BtIncluirObsClick));
        auto* linhaIncluir = new QHBoxLayout;
        linhaIncluir->addWidget(incluir);
        linhaIncluir->addStretch(1);
        l->addLayout(linhaIncluir);
        auto* hist = new EditDados(obs);
        hist->setObjectName(QStringLiteral("DbHistVendedor"));
        hist->setProperty("campo", QStringLiteral("historico"));
        Campos.insert(QStringLiteral("DbHistVendedor"), hist);
        l->addWidget(new QLabel(QStringLiteral("Histórico"), obs));
        l->addWidget(hist);
    }
    aba("PgObservacao", "Observações", obs);

    auto* atividade = new QWidget(PgVendedor);
    {
        auto* l = new QVBoxLayout(atividade);
        DbgAtividade = Grade(atividade, "DbgAtividade");
        modeloAtividade_ = new ModeloConsulta(&VendedorAtividade, this);
        modeloAtividade_->setColunas({QStringLiteral("NomeAtividade")});
        modeloAtividade_->setTitulo(QStringLiteral("NomeAtividade"), QStringLiteral("Nome Atividade [ F3 ]"));
        // The model must be set before the connection to selectionModel() below: setModel creates
        // the selection model, and setting another model later would leave that connection on the
        // old one.
        DbgAtividade->setModel(modeloAtividade_);
        DbgAtividade->horizontalHeader()->setStretchLastSection(true);
        connect(DbgAtividade, &QTableView::doubleClicked, this, Acao(this, &TCadastroVendedor::DbgAtividadeDblClick));
        connect(DbgAtividade->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
            // Moves the query along with the selected row. Grid rows count from 0 and vaiPara
            // takes positions from 1, so row 0 goes to record 1. While a row is being inserted or
            // edited the query stays where it is, so a click cannot pull it away from unfinished
            // typing. An invalid index, as when the list is emptied, is ignored.
            if (i.isValid() && VendedorAtividade.estado() == EstadoConsulta::Navegacao) VendedorAtividade.vaiPara(i.row() + 1);
        });
        l->addWidget(DbgAtividade, 1);
        auto* bts = new QHBoxLayout;
        botao(atividade, bts, "BtAtividadeIncluir", "Incluir", &TCadastroVendedor::BtAtividadeIncluirClick);
        // The button calls the same handler as a double click on the grid, so the two ways of
        // changing an activity cannot drift apart.
        botao(atividade, bts, "BtAtividadeAlterar", "Alterar", &TCadastroVendedor::DbgAtividadeDblClick);
        botao(atividade, bts, "BtAtividadeSalvar", "&Salvar", &TCadastroVendedor::BtAtividadeSalvarClick);
        botao(atividade, bts, "BtAtividadeExcluir", "&Excluir", &TCadastroVendedor::BtAtividadeExcluirClick);
        botao(atividade, bts, "BtImportarSetor", "Importar setor", &TCadastroVendedor::BtImportarSetorClick)
            ->setToolTip(QStringLiteral("Importar procedimentos do setor"));
        bts->addStretch();
        l->addLayout(bts);
    }
    aba("PgAtividade", "Atividades", atividade);

    auto* rotina = new QWidget(PgVendedor);
    {
        auto* l = new QVBoxLayout(rotina);
        l->addWidget(new QLabel(QStringLiteral("Descrição da Rotina"), rotina));
        MeDescricaoAtividade = new QPlainTextEdit(rotina);
        MeDescricaoAtividade->setObjectName(QStringLiteral("MeDescricaoAtividade"));
        MeDescricaoAtividade->setReadOnly(true);
        l->addWidget(MeDescricaoAtividade, 1);
        // The person's routines, read only: no screen edits them yet.
        DbgRotina = Grade(rotina, "DbgRotina");
        modeloRotina_ = new ModeloConsulta(&VendedorRotina, this);
        // No columns or titles are chosen for this model, and the selection is not tied to the
        // query, in contrast to the activities and companies grids.
        DbgRotina->setModel(modeloRotina_);
        l->addWidget(DbgRotina, 1);
    }
    aba("PgRotina", "Rotinas de Trabalho", rotina);

    auto* internet = new QWidget(PgVendedor);
    {
        auto* l = new QVBoxLayout(internet);
        l->addWidget(new QLabel(QStringLiteral("Sites acessíveis pelo Zelvar ® Web Browser  [ Defina Sites Seguros ] "), internet));
        auto* web = new MemoDados(internet);
        web->setObjectName(QStringLiteral("DbWeb"));
        web->setProperty("campo", QStringLiteral("homepage"));
        Campos.insert(QStringLiteral("DbWeb"), web);
        l->addWidget(web, 1);
        // The form is a widget of its own nested below the memo; its boxes still go into the
        // shared Campos map, so for the rest of the screen they are no different from those of the
        // other pages.
        l->addWidget(Formulario(internet, CamposInternet, Campos, 5));
    }
    aba("PgInternet", "Internet", internet);

    auto* direito = new QWidget(PgVendedor);
    // montaDireitos receives a bare widget without a layout and fills it before the page is added
    // as a tab.
    montaDireitos(direito);
    aba("PgDireito", "Direitos de uso no sistema", direito);

    auto* empresa = new QWidget(PgVendedor);
    {
        auto* l = new QVBoxLayout(empresa);
        DbgEmpresa = Grade(empresa, "DbgEmpresa");
        modeloEmpresa_ = new ModeloConsulta(&VisiEmp, this);
        modeloEmpresa_->setColunas({QStringLiteral("Descricao")});
        modeloEmpresa_->setTitulo(QStringLiteral("Descricao"), QStringLiteral("Empresa Acessível (F3)"));
        DbgEmpresa->setModel(modeloEmpresa_);
        DbgEmpresa->horizontalHeader()->setStretchLastSection(true);
        // Key presses in the grid are caught in eventFilter; the F3 named in the column title is
        // not connected anywhere in this method.
        DbgEmpresa->installEventFilter(this);
        connect(DbgEmpresa->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
            // The same rule as for the activities: the company query follows the selection only
            // while browsing, with row 0 standing for record 1.
            if (i.isValid() && VisiEmp.estado() == EstadoConsulta::Navegacao) VisiEmp.vaiPara(i.row() + 1);
        });
        l->addWidget(DbgEmpresa, 1);
        auto* bts = new QHBoxLayout;
        botao(empresa, bts, "BtEmpresaIncluir", "Incluir", &TCadastroVendedor::BtEmpresaIncluirClick);
        botao(empresa, bts, "BtEmpresaSalvar", "&Salvar", &TCadastroVendedor::BtEmpresaSalvarClick);
        botao(empresa, bts, "BtEmpresaExcluir", "&Excluir", &TCadastroVendedor::BtEmpresaExcluirClick);
        bts->addStretch();
        l->addLayout(bts);
    }
    aba("PgEmpresa", "Empresa Acessível", empresa);

    auto* remota = new QWidget(PgVendedor);
    {
        auto* g = new QGridLayout(remota);
        auto* formula = new EditDados(remota);
        formula->setObjectName(QStringLiteral("DBEdit11"));
        // The column name is spelt this way wherever the row is read or written; changing the
        // spelling here alone would point the box at a different column.
        formula->setProperty("campo", QStringLiteral("algoritimo"));
        Campos.insert(QStringLiteral("DBEdit11"), formula);
        Transformado = new QLineEdit(remota);
        Transformado->setObjectName(QStringLiteral("Transformado"));
        Transformado->setReadOnly(true);
        // The five zeros only fill the place until a test is run; they match the five-digit number
        // described in the explanation below.
        LbNumero = new QLabel(QStringLiteral("00000"), remota);
        LbNumero->setObjectName(QStringLiteral("LbNumero"));
        LbSenhaCalculo = new QLabel(remota);
        LbSenhaCalculo->setObjectName(QStringLiteral("LbSenhaCalculo"));
        g->addWidget(new QLabel(QStringLiteral("Monte a Fórmula"), remota), 0, 0);
        g->addWidget(formula, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("Transformado"), remota), 1, 0);
        g->addWidget(Transformado, 1, 1);
        auto* testar = new QPushButton(QStringLiteral("Testar"), remota);
        testar->setObjectName(QStringLiteral("TestarFormula"));
        connect(testar, &QPushButton::clicked, this, Acao(this, &TCadastroVendedor::TestarFormulaClick));
        g->addWidget(testar, 0, 2);
        g->addWidget(new QLabel(QStringLiteral("Número:"), remota), 2, 0);
        g->addWidget(LbNumero, 2, 1);
        g->addWidget(new QLabel(QStringLiteral("Senha:"), remota), 3, 0);
        g->addWidget(LbSenhaCalculo, 3, 1);
        auto* explica = new QPlainTextEdit(remota);
        explica->setReadOnly(true);
        // An example of the rule told to the user: for the number 12345, A to E are 1 to 5. By
        // ordinary arithmetic (A+B*C*D) gives 1 + 24 = 25, and (A+B+C+D+E*10)*2 gives (10 + 50) *
        // 2 = 120.
        explica->setPlainText(QStringLiteral(
            "   Considere que o sistema sempre informará um número de 5 dígitos \n"
            "e que ( A é o primeiro número, B é o segundo, C é o terceiro e assim por diante ). \n"
            "Dessa forma monte diretamente na fórmula de calculo como quer que seja \n"
            "verificada a senha. Tipo (A+B*C*D) ou (A+B+C+D+E*10)*2, não use divisão \n"
            "pois pode gerar números não inteiros."));
        g->addWidget(explica, 4, 0, 1, 3);
    }
    aba("PgSenhaRemota", "Senha Remota", remota);

    auto* parlex = new QWidget(PgVendedor);
    {
        auto* g = new QGridLayout(parlex);
        const CampoTela datas[] = {{"DbDesativarParlexInicio", "parlexiniciodesativar", "Início não receber Parlex"},
                                   {"DbDesativarParlexFim", "parlexfimdesativar", "Fim não receber Parlex"}};
        int c = 0;
        for (const CampoTela& d : datas) {
            auto* e = new EditDados(parlex);
            e->setObjectName(S(d.nome));
            e->setProperty("campo", S(d.campo));
            auto* rotulo = new QLabel(S(d.rotulo), parlex);
            rotulo->setObjectName(QStringLiteral("Lb") + S(d.nome).mid(2));
            // The caption stores the object name of its date box, so the event filter can tell
            // which box a click on the caption is meant for. Renaming the box through the table
            // keeps the two in step.
            rotulo->setProperty("calendario", S(d.nome));
            rotulo->installEventFilter(this);
            g->addWidget(rotulo, 0, c);
            g->addWidget(e, 1, c);
            Campos.insert(S(d.nome), e);
            ++c;
        }
        g->addWidget(new QLabel(QStringLiteral("Assinatura"), parlex), 2, 0);
        ImAssinatura = new QLabel(parlex);
        ImAssinatura->setObjectName(QStringLiteral("ImAssinatura"));
        ImAssinatura->setFixedSize(240, 80);
        ImAssinatura->setFrameShape(QFrame::Box);
        g->addWidget(ImAssinatura, 3, 0, 1, 2);
        auto* bts = new QHBoxLayout;
        botao(parlex, bts, "AdicionarAssinatura", "Capturar Foto de Câmera", &TCadastroVendedor::CapturarAssinaturaClick);
        botao(parlex, bts, "LimparAssinatura", "Apagar Foto", &TCadastroVendedor::LimparAssinaturaClick);
        botao(parlex, bts, "CapturarAssinatura", "Pegar Foto de Arquivo", &TCadastroVendedor::CapturarAssinaturaClick);
        g->addLayout(bts, 4, 0, 1, 2);
        g->setRowStretch(5, 1);
    }
    aba("PgParlex", "Parlex", parlex);

    auto* tablet = new QWidget(PgVendedor);
    {
        auto* l = new QHBoxLayout(tablet);
        TreeTablet = new QTreeWidget(tablet);
        TreeTablet->setObjectName(QStringLiteral("TreeTablet"));
        TreeTablet->setHeaderHidden(true);
        connect(TreeTablet, &QTreeWidget::itemDoubleClicked, this, Acao(this, &TCadastroVendedor::TreeTabletDblClick));
        auto* arvore = new QVBoxLayout;
        arvore->addWidget(TreeTablet, 1);
        // The bar sits in a frame of its own so that the two are shown and hidden together; while
        // the frame is hidden the tree uses the whole height.
        PnProTablet = new QFrame(tablet);
        PnProTablet->setObjectName(QStringLiteral("PnProTablet"));
        auto* pl = new QHBoxLayout(PnProTablet);
        pl->setContentsMargins(0, 0, 0, 0);
        ProTablet = new QProgressBar(PnProTablet);
        ProTablet->setObjectName(QStringLiteral("ProTablet"));
        pl->addWidget(ProTablet);
        PnProTablet->hide();
        arvore->addWidget(PnProTablet);
        l->addLayout(arvore, 2);
        const CampoTela campos[] = {{"DbTabletSenha", "tabletsenha", "Senha"},
                                    {"DbTabletEmail", "tabletemailrelatorio",
                                     "E-Mail para envio de relatórios e gráficos pelo tablet"}};
        // A single column puts the two tablet fields one under the other. Stretch 2 for the tree
        // and 1 for the form split the spare width in thirds.
        l->addWidget(Formulario(tablet, campos, Campos, 1), 1);
    }
    aba("PgTablet", "Tablet / Smartphone", tablet);

    const CampoTela telsu[] = {{"DbFarmaciaSenha", "farmaciasenha", "Senha"}};
    aba("PgTelsu", "Telsu Farmácia", Formulario(PgVendedor, telsu, Campos, 1));
    aba("PgTorpedo", "Torpedo", new QWidget(PgVendedor));

    // Connected last on purpose: adding the first tab to an empty QTabWidget already emits
    // currentChanged, and PgVendedorChange would then run while most pages and their grids did not
    // exist yet.
    connect(PgVendedor, &QTabWidget::currentChanged, this, Acao(this, &TCadastroVendedor::PgVendedorChange));
    return PgVendedor;
}
