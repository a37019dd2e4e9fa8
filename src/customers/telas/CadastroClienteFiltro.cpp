// The customer register's list: its search and filter pages, the company
// ticks, the order by a column or by the filter's captions, the title's
// count.

#include "customers/telas/CadastroClienteApoio.h"
#include "common/telas/RotinasTela.h"
#include "common/telas/PecasCadastro.h"

#include "common/BuscaDocumento.h"
#include "common/telas/Calendario.h"
#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "customers/FiltroClientes.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

using namespace cadastro_cliente;

// Builds the search and filter panels and turns what is typed there into the customer list.
// Searching only moves within the list that is already open, while filtering replaces its query.
// The filter's state lives in FiltroSql, OrdemExtra and CampoOrdem; SigaFiltroClick fills the
// first from the boxes, and MontaIndice turns all three into SQL, reopens Cliente and sets the
// title. Both panels are built once and hidden, and must exist before the click handlers run,
// since these look up the boxes by name.
void TCadastroCliente::montaPesquisa() {
    PnPesquisar = new QFrame(this);
    PnPesquisar->setObjectName(QStringLiteral("PnPesquisar"));
    PnPesquisar->setFrameShape(QFrame::Box);
    PnPesquisar->setAutoFillBackground(true);
    auto* g = new QGridLayout(PnPesquisar);
    g->addWidget(new QLabel(QStringLiteral("Pesquisar Cliente"), PnPesquisar), 0, 0, 1, 2);
    // The table holds the address of each member pointer, so the loop can create the box and store
    // it in its member in one pass.
    const struct {
        QLineEdit** edit;
        const char *nome, *rotulo, *mascara;
    } caixas[] = {{&EdCliente, "EdCliente", "Nome Fantasia", ""},
                  {&EdRazaoSocial, "EdRazaoSocial", "Razão Social", ""},
                  {&BcCpf, "BcCpf", "CPF", "999.999.999-99;_"},
                  {&BcCnpj, "BcCnpj", "CNPJ", "99999999/9999-99;_"}};
    int linha = 1;
    for (const auto& c : caixas) {
        auto* e = new QLineEdit(PnPesquisar);
        e->setObjectName(S(c.nome));
        // An empty mask string ends at its first character, so the two name boxes stay free text.
        if (*c.mascara) e->setInputMask(S(c.mascara));
        e->installEventFilter(this);
        *c.edit = e;
        g->addWidget(new QLabel(S(c.rotulo), PnPesquisar), linha, 0);
        // The row advances only after the box is placed, so caption and box share it. After four
        // boxes linha is 5, the row of the two buttons.
        g->addWidget(e, linha++, 1);
    }
    // One criterion at a time: typing in a box empties the others.
    for (QLineEdit* e : {EdCliente, EdRazaoSocial, BcCpf, BcCnpj})
        connect(e, &QLineEdit::textEdited, this, [this, e] {
            // textEdited is sent for typing but not for clear(), so emptying the other boxes does
            // not set off this handler again.
            for (QLineEdit* outro : {EdCliente, EdRazaoSocial, BcCpf, BcCnpj})
                if (outro != e) outro->clear();
        });
    auto* siga = new QPushButton(QStringLiteral("Enter"), PnPesquisar);
    siga->setObjectName(QStringLiteral("SigaPesquisar"));
    auto* saida = new QPushButton(QStringLiteral("Esc"), PnPesquisar);
    saida->setObjectName(QStringLiteral("SaidaPesquisar"));
    connect(siga, &QPushButton::clicked, this, Protegido([this] { SigaPesquisarClick(); }));
    connect(saida, &QPushButton::clicked, this, [this] { SaidaPesquisarClick(); });
    g->addWidget(siga, linha, 0);
    g->addWidget(saida, linha, 1);
    // The panel is a child of the form but in none of its layouts here; it floats over the list
    // and stays hidden until PesquisarClick shows it.
    PnPesquisar->hide();
}

void TCadastroCliente::montaFiltro() {
    PnFiltro = new QFrame(this);
    PnFiltro->setObjectName(QStringLiteral("PnFiltro"));
    PnFiltro->setFrameShape(QFrame::Box);
    PnFiltro->setAutoFillBackground(true);
    auto* g = new QGridLayout(PnFiltro);
    g->addWidget(new QLabel(QStringLiteral("Filtrar cliente"), PnFiltro), 0, 0, 1, 4);
    // The name is also the key in Filtros, and SigaFiltroClick asks for the boxes by exactly these
    // spellings, odd capitals included. A name changed here alone would make that lookup return a
    // null pointer, which is then used.
    const struct {
        const char *nome, *rotulo, *ordem, *mascara;
    } caixas[] = {
        {"FtRegistro", "Id", "id_cliente", ""},
        {"EdNomeCliente", "Nome Fantasia", "fantasia", ""},
        {"EdRazao", "Razão Social", "nome", ""},
        {"EdTipoCliente", "Tipo do Cliente", "tipocli", ""},
        {"FiltroContato", "Contato", "apelido", ""},
        {"EdCPF", "CPF", "cpf", ""},
        {"FIltroFaceBook", "Facebook", "facebook", ""},
        {"FiltroWhatsapp", "WhatsApp", "whatsapp", ""},
        {"FiltroTwitter", "Twitter", "twitter", ""},
        {"EdPlanoSaude", "Plano Saúde", "planosaude", ""},
        {"EdZona", "Zona", "zona", ""},
        {"EdCodigo", "Código", "codigo", ""},
        {"EdExtra1", "Extra 1", "extra1", ""},
        {"EdExtra2", "Extra 2", "extra2", ""},
        {"FiltroTelefone", "Fone comer/residencial", "fonecomercial,foneresidencial", ""},
        {"EdCGC", "C.N.P.J.", "cgc", ""},
        {"FiltroBairro", "Bairro", "bairro", ""},
        {"FiltroEmail", "Email", "email", ""},
        {"EdVendedor", "Vendedor", "vendedor", ""},
        {"FiltroIndicador", "Indicação", "indicacao", ""},
        {"FiltroMidiaIndicacao", "Mídia indicação", "ciente", ""},
        {"EdAtividade", "Atividade", "atividade", ""},
        {"EdCidade", "Cidade", "cidade", ""},
        {"EdUF", "Sigla  do Estado ", "uf", ""},
        {"DataInicio", "Início cliente desde", "", "99/99/9999"},
        {"DataFim", "Fim cliente desde", "", "99/99/9999"},
        {"InicioFiltro", "dia/mês Início aniversário", "Nascimento", "99/99"},
        {"FimFiltro", "dia/mês fim aniversário", "Nascimento", "99/99"},
    };
    int i = 0;
    for (const auto& c : caixas) {
        auto* e = new QLineEdit(PnFiltro);
        e->setObjectName(S(c.nome));
        if (*c.mascara) e->setInputMask(S(c.mascara));
        e->installEventFilter(this);
        auto* rotulo = new QLabel(S(c.rotulo), PnFiltro);
        // The prefix "Lb" plus the box's name makes the caption findable; LbFt22Click and
        // LbFt23Click look for "LbDataInicio".
        rotulo->setObjectName(QStringLiteral("Lb") + S(c.nome));
        // The "cliente desde" captions open the calendar for their box.
        if (*c.mascara && QByteArray(c.mascara) == "99/99/9999") {
            // The property carries the name of the box the calendar is for, so the event filter
            // can tell the two date captions apart.
            rotulo->setProperty("calendario", S(c.nome));
            rotulo->setCursor(Qt::PointingHandCursor);
            rotulo->installEventFilter(this);
        }
        // A click on a caption adds its column to the list's order.
        if (*c.ordem) {
            // The property holds the column to order by and may list two, as for the telephone.
            // CancelaFiltroClick also uses it to find the captions whose colour has to go back to
            // grey.
            rotulo->setProperty("ordem", S(c.ordem));
            rotulo->setStyleSheet(QStringLiteral("color: rgb(92,92,92)"));
            rotulo->installEventFilter(this);
        }
        // Four boxes go side by side, and each band takes two grid rows, captions above boxes. The
        // sixth box has i = 5: caption in row 3, column 1, and the box in row 4.
        const int linha = 1 + (i / 4) * 2, coluna = i % 4;
        g->addWidget(rotulo, linha, coluna);
        g->addWidget(e, linha + 1, coluna);
        Filtros.insert(S(c.nome), e);
        ++i;
    }
    // Rounds up to whole bands to find the first free row. With 28 boxes (28 + 3) / 4 is 7, which
    // gives row 15, just under the last boxes in row 14; a 29th box would give 17.
    int linha = 1 + ((i + 3) / 4) * 2;
    PessoaFisica = new QCheckBox(QStringLiteral("Pessoa Física"), PnFiltro);
    PessoaFisica->setObjectName(QStringLiteral("PessoaFisica"));
    PessoaJuridica = new QCheckBox(QStringLiteral("Pessoa Jurídica"), PnFiltro);
    PessoaJuridica->setObjectName(QStringLiteral("PessoaJuridica"));
    g->addWidget(PessoaFisica, linha, 0);
    g->addWidget(PessoaJuridica, linha, 1);
    CbEmpresa = new QListWidget(PnFiltro);
    CbEmpresa->setObjectName(QStringLiteral("CbEmpresa"));
    CbEmpresa->setMaximumHeight(70);
    LbFt14 = new QLabel(PnFiltro);
    LbFt14->setObjectName(QStringLiteral("LbFt14"));
    // Starts ticked to match preencheEmpresas, which adds every company with its tick on.
    LbFt14->setText(QStringLiteral("\u2611 Empresa"));
    LbFt14->setToolTip(QStringLiteral("Marca ou desmarca todas as empresas"));
    LbFt14->setCursor(Qt::PointingHandCursor);
    LbFt14->installEventFilter(this);
    g->addWidget(LbFt14, linha, 2);
    // The company list covers two rows, 15 and 16, which is why the buttons below go to linha + 1
    // after linha has been raised, that is row 17.
    g->addWidget(CbEmpresa, linha, 3, 2, 1);
    ++linha;
    const struct {
        const char *nome, *texto;
        std::function<void()> acao;
    } botoes[] = {{"SigaFiltro", "Executar (Alt + F)", [this] { SigaFiltroClick(true); }},
                  {"CancelaFiltro", "Cancelar Filtro", [this] { CancelaFiltroClick(); }},
                  {"LimpaCampos", "apaga todos as selecões de filtro", [this] { LimpaCamposClick(); }},
                  {"SaidaFiltrar", "Saída", [this] { SaidaFiltrarClick(); }}};
    auto* linhaBotoes = new QHBoxLayout;
    for (const auto& b : botoes) {
        auto* bt = new QPushButton(S(b.texto), PnFiltro);
        bt->setObjectName(S(b.nome));
        connect(bt, &QPushButton::clicked, this, Protegido(b.acao));
        linhaBotoes->addWidget(bt);
    }
    g->addLayout(linhaBotoes, linha + 1, 0, 1, 4);
    PnFiltro->hide();
}

// Refills the list with the companies this user may see, all ticked, so earlier choices are lost.
// Without Variaveis the list stays empty.
void TCadastroCliente::preencheEmpresas() {
    CbEmpresa->clear();
    const QStringList empresas = Variaveis ? Variaveis->EmpresaVisivel : QStringList();
    for (const QString& e : empresas) {
        ItemMarcavel(CbEmpresa, e, true);
    }
}

void TCadastroCliente::mostraTotal() {
    // Only the list's own title counts; a window opened on one customer
    // keeps its caption.
    if (!windowTitle().contains(QStringLiteral(" Cliente(s)"))) return;
    // With a filter the count comes from the open result, which already holds only the matching
    // customers. Without one the table itself is counted below.
    if (!FiltroSql.isEmpty()) {
        setWindowTitle(TituloListaClientes(Cliente.ativo() ? Cliente.totalRegistros() : 0));
        return;
    }
    const qint64 total = TextoParaInteiro(ValorSql(QStringLiteral("select count(recno) from cliente")));
    // Only the title is taken from the result; the list's query is not run again here.
    setWindowTitle(SqlListaClientes(QString(), OrdemExtra, CampoOrdem, total).titulo);
}

// Rebuilds the list in the order of the given field, under the current filter. The order chosen
// through the captions comes in from OrdemExtra. Reopening the query replaces the rows, so a
// caller must not have an edit open that it wants to keep.
void TCadastroCliente::MontaIndice(const QString& campo) {
    // The grid is detached while the query is reopened, so it does not follow each change. It has
    // to be attached again below on the normal way out.
    DbgCliente->desabilitaControles();
    ListaClientes l;
    if (!FiltroSql.isEmpty()) {
        // No total is counted for a filtered list; 0 is passed, and an empty title is filled in
        // below from the number of rows the query returned.
        l = SqlListaClientes(FiltroSql, OrdemExtra, campo, 0);
    } else {
        const qint64 total = TextoParaInteiro(ValorSql(QStringLiteral("select count(recno) from cliente")));
        l = SqlListaClientes(QString(), OrdemExtra, campo, total);
    }
    Cliente.setSql(l.sql);
    AbreSql(Cliente, FormProceda->ZelvarRede, l.sql);
    setWindowTitle(l.titulo.isEmpty() ? TituloListaClientes(Cliente.ativo() ? Cliente.totalRegistros() : 0) : l.titulo);
    DbgCliente->habilitaControles();
    CorTituloGrade(DbgCliente, 0x000080, 0xFFFFFF, ColunaOrdem);
    const QString c = DbgCliente->campoDaColuna(ColunaOrdem);
    // Keeps CampoOrdem in step with the highlighted column, so the next rebuild uses the same
    // order. A column without a field leaves it as it was.
    if (!c.isEmpty()) CampoOrdem = c;
}

// Orders the list by the clicked column. It is refused while a row is being added or edited,
// because MontaIndice reopens the very query that holds that row.
void TCadastroCliente::DbgClienteTitleClick(int coluna) {
    if (Cliente.estado() != EstadoConsulta::Navegacao) {
        Mensagem(UsuarioLogado + QStringLiteral(" Você está em modo de Inclusão não ") +
                     QStringLiteral("é possível redefinir order de exibição !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0, 0, 0, DbgCliente);
        throw AbortoSilencioso();
    }
    // Both values are set before the rebuild, since MontaIndice highlights ColunaOrdem and reads
    // the field name back from it.
    ColunaOrdem = coluna;
    CampoOrdem = DbgCliente->campoDaColuna(coluna);
    MontaIndice(CampoOrdem);
}

void TCadastroCliente::PesquisarClick() {
    MostraPainel(PnPesquisar, EdCliente, width(), height(), true);
}

// Uses one criterion only, the first filled in this order: trade name, company name, CPF, CNPJ.
// The names are matched within the open list, ignoring case and accepting a part of the text. A
// document is first looked up in the database and the trade name found there is then sought in the
// list.
void TCadastroCliente::SigaPesquisarClick() {
    bool achou = false;
    const QString nome = EdCliente->text().trimmed(), razao = EdRazaoSocial->text().trimmed();
    if (!nome.isEmpty()) achou = Cliente.localiza(QStringLiteral("fantasia"), nome, LocalizaSemCaixa | LocalizaParcial);
    else if (!razao.isEmpty()) achou = Cliente.localiza(QStringLiteral("nome"), razao, LocalizaSemCaixa | LocalizaParcial);
    else {
        // An input mask leaves its separators in the text even when nothing was typed: an empty
        // CPF box reads "..-" and an empty CNPJ box "/-". A text that begins with the separator
        // therefore has no leading digits and counts as empty, while "123..-" goes on to the
        // lookup.
        const struct {
            QLineEdit* caixa;
            const char *inicioVazio, *coluna;
        } documentos[] = {{BcCpf, ".", "cpf"}, {BcCnpj, "/", "cgc"}};
        for (const auto& d : documentos) {
            const QString t = d.caixa->text();
            if (t.trimmed().isEmpty() || t.trimmed().startsWith(S(d.inicioVazio))) continue;
            // Found in whichever written form it was stored: masked or bare digits.
            const QString fantasia = ValorSql(QStringLiteral("select fantasia from cliente where ") +
                                              CondicaoDocumentoIgual(S(d.coluna), t) + QStringLiteral(" limit 0,1"));
            achou = !fantasia.isEmpty();
            if (achou) Cliente.localiza(QStringLiteral("fantasia"), fantasia, LocalizaSemCaixa | LocalizaParcial);
            // The first document filled in settles the search, found or not; the CNPJ is not tried
            // after a CPF that has no match.
            break;
        }
    }
    // The panel is closed before the message, so the operator returns to the list whatever the
    // outcome.
    SaidaPesquisarClick();
    if (!achou)
        Mensagem(UsuarioLogado + QStringLiteral(", não foi localizado nada parecido com o que você solicitou na Busca !!!"),
                 QStringLiteral("Atenção"));
}

// Closes the panel without touching the boxes, so this method keeps the last search text.
void TCadastroCliente::SaidaPesquisarClick() {
    PnPesquisar->hide();
    DbgCliente->setFocus();
}

void TCadastroCliente::BtFiltroClick() {
    MostraPainel(PnFiltro, Filtros.value(QStringLiteral("EdNomeCliente")), width(), height(), true);
}

// Turns the panel's boxes, ticks and companies into FiltroSql and its description. With doBotao
// the list is rebuilt at once; without it only the state is refreshed, and the caller does the
// rebuild, as CancelaFiltroClick does. The panel is closed either way.
void TCadastroCliente::SigaFiltroClick(bool doBotao) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FiltroCliente f;
    // Expects the name to exist in Filtros, because the box found is used without a check.
    const auto v = [this](const char* nome) { return Filtros.value(S(nome))->text(); };
    f.registro = v("FtRegistro");
    f.nome = v("EdNomeCliente");
    f.razao = v("EdRazao");
    f.tipoCliente = v("EdTipoCliente");
    f.contato = v("FiltroContato");
    f.cpf = v("EdCPF");
    f.facebook = v("FIltroFaceBook");
    f.whatsapp = v("FiltroWhatsapp");
    f.twitter = v("FiltroTwitter");
    f.planoSaude = v("EdPlanoSaude");
    f.zona = v("EdZona");
    f.codigo = v("EdCodigo");
    f.extra1 = v("EdExtra1");
    f.extra2 = v("EdExtra2");
    f.telefone = v("FiltroTelefone");
    f.cgc = v("EdCGC");
    f.bairro = v("FiltroBairro");
    f.email = v("FiltroEmail");
    f.vendedor = v("EdVendedor");
    f.indicador = v("FiltroIndicador");
    f.midiaIndicacao = v("FiltroMidiaIndicacao");
    f.atividade = v("EdAtividade");
    f.cidade = v("EdCidade");
    f.uf = v("EdUF");
    f.dataInicio = v("DataInicio");
    f.dataFim = v("DataFim");
    f.aniversarioInicio = v("InicioFiltro");
    f.aniversarioFim = v("FimFiltro");
    f.pessoaFisica = PessoaFisica->isChecked();
    f.pessoaJuridica = PessoaJuridica->isChecked();
    for (int i = 0; i < CbEmpresa->count(); ++i)
        if (CbEmpresa->item(i)->checkState() == Qt::Checked) f.empresasMarcadas << CbEmpresa->item(i)->text();
    // True when the user sees at least as many companies as the group has: 3 visible of 3 gives
    // true, 2 of 3 gives false. Without Variaveis there is nothing to limit by, and it is true as
    // well.
    f.veTodasEmpresas = !Variaveis || Variaveis->EmpresaVisivel.size() >= Variaveis->EmpresaGrupo.size();
    const CondicaoCliente c = MontaFiltroCliente(f);
    // Both kinds of person ticked are reported back by MontaFiltroCliente, and the two ticks are
    // then taken off on the page.
    if (c.ambosTiposPessoa) {
        PessoaFisica->setChecked(false);
        PessoaJuridica->setChecked(false);
    }
    // From here on MontaIndice and mostraTotal work with the new filter; an empty text means the
    // whole register.
    FiltroSql = c.sql;
    FiltroDescricao = c.descricao;
    Botoes.value(QStringLiteral("BtFiltro"))
        ->setToolTip(FiltroSql.isEmpty() ? QStringLiteral("Filtrar clientes") : QStringLiteral("Filtro ativo"));
    if (doBotao) {
        // The order follows the column highlighted in the grid, so filtering does not change how
        // the list is sorted.
        const QString campo = DbgCliente->campoDaColuna(ColunaOrdem);
        if (!campo.isEmpty()) CampoOrdem = campo;
        MontaIndice(CampoOrdem);
    }
    SaidaFiltrarClick();
    QApplication::restoreOverrideCursor();
}

// Returns the list to its unfiltered state and order. The boxes must be emptied first, because
// SigaFiltroClick builds FiltroSql again from what they hold. A locked seller box keeps its text,
// so a condition on the seller can remain after the cancel.
void TCadastroCliente::CancelaFiltroClick() {
    LimpaCamposClick();
    FiltroSql.clear();
    // Emptied before MontaIndice runs, or the old caption order would still be in the new query.
    // The captions go back to grey along with it.
    OrdemExtra.clear();
    for (QLabel* l : PnFiltro->findChildren<QLabel*>())
        if (!l->property("ordem").toString().isEmpty()) l->setStyleSheet(QStringLiteral("color: rgb(92,92,92)"));
    // Called with false so the query is not opened twice; the rebuild follows on the next line,
    // once the filter is settled.
    SigaFiltroClick(false);
    MontaIndice(CampoOrdem);
    setWindowTitle(TituloListaClientes(Cliente.ativo() ? Cliente.totalRegistros() : 0));
}

// Empties the page without running anything: the list keeps its rows until the filter is executed
// or cancelled. The companies are ticked again, not unticked, and the seller box is left alone
// while vendedorTravado_ is set.
void TCadastroCliente::LimpaCamposClick() {
    preencheEmpresas();
    for (auto it = Filtros.cbegin(); it != Filtros.cend(); ++it)
        if (!(vendedorTravado_ && it.key() == u"EdVendedor")) it.value()->clear();
    PessoaFisica->setChecked(false);
    PessoaJuridica->setChecked(false);
}

// The flag EmpresasMarcadas decides, not the ticks themselves, so single companies ticked or
// unticked by hand do not change what the next click does.
void TCadastroCliente::LbFt14Click() {
    // The first click ticks every company, the next unticks them all.
    const bool marca = !EmpresasMarcadas;
    for (int i = 0; i < CbEmpresa->count(); ++i) CbEmpresa->item(i)->setCheckState(marca ? Qt::Checked : Qt::Unchecked);
    EmpresasMarcadas = marca;
    LbFt14->setText(marca ? QStringLiteral("\u2611 Empresa") : QStringLiteral("\u2610 Empresa"));
}

void TCadastroCliente::LbFt22Click() {
    // Under the filter page's top, at the left of the first date's caption.
    auto* rotulo = PnFiltro->findChild<QLabel*>(QStringLiteral("LbDataInicio"));
    const QPoint p = rotulo->mapToGlobal(QPoint(0, 0));
    // The position is given in screen coordinates, top before left: the height comes from the
    // panel, 10 pixels below its upper edge, and the left side from the caption.
    AbreCalendario(Filtros.value(QStringLiteral("DataInicio")), nullptr, PnFiltro->mapToGlobal(QPoint(0, 10)).y(), p.x());
}

// Opens at the same place as for the first date, measured from the same caption; only the box that
// receives the date differs.
void TCadastroCliente::LbFt23Click() {
    auto* rotulo = PnFiltro->findChild<QLabel*>(QStringLiteral("LbDataInicio"));
    const QPoint p = rotulo->mapToGlobal(QPoint(0, 0));
    AbreCalendario(Filtros.value(QStringLiteral("DataFim")), nullptr, PnFiltro->mapToGlobal(QPoint(0, 10)).y(), p.x());
}

// Only hides the panel, leaving boxes and filter as they are. SigaFiltroClick ends here too, so
// running a filter also gives the focus back to the list.
void TCadastroCliente::SaidaFiltrarClick() {
    PnFiltro->hide();
    DbgCliente->setFocus();
}
