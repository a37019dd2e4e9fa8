// The customer register's outputs: the print page with the built-in
// listings and the configured templates, the address and sender labels and
// the e-mail list file, all over the customers the grid shows.

#include "customers/telas/CadastroClienteApoio.h"
#include "common/telas/PecasCadastro.h"

#include "common/telas/ImpressaoRelatorio.h"
#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "customers/Cadastro.h"
#include "customers/SaidasCadastro.h"
#include "formularios/RegistroFormularios.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/Caminhos.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/ImageGen.h"
#include "printing/DadosRelatorio.h"
#include "printing/Listagens.h"
#include "printing/telas/Executores.h"
#include "printing/telas/Genericos.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

using namespace cadastro_cliente;

namespace {

// Green in either byte order, since the red and blue bytes are both zero. It colours the message
// that reports a written e-mail list; the refusals on this screen use CorRecusa instead.
constexpr long long CorVerde = 0x008000;


// The pairs of the record card: caption (left, width), value field (left,
// width), top.
const ParFicha ParesFicha[] = {
    {"Cod/Fant:", 5, 48, "matriz", 54, 305, 2},        {"Contato:", 365, 42, "Apelido", 408, 101, 2},
    {"R.Social:", 515, 45, "Nome", 567, 200, 2},       {"Identidade:", 5, 54, "Identidade", 60, 111, 18},
    {"CPF:", 181, 25, "Cpf", 208, 143, 18},            {"CNPJ:", 365, 27, "Cgc", 395, 117, 18},
    {"Insc.Est:", 515, 45, "InscricaoEstadual", 560, 161, 18}, {"Tipo:", 627, 23, "TipoCli", 652, 81, 18},
    {"Endereço:", 6, 51, "Endereco", 57, 309, 34},     {"Bairro:", 365, 32, "Bairro", 399, 221, 34},
    {"CEP:", 627, 21, "CEP", 656, 79, 34},             {"Cidade:", 5, 35, "Cidade", 42, 127, 49},
    {"Estado:", 181, 31, "Estado", 214, 147, 49},      {"Fone Com:", 365, 70, "FoneComercial", 436, 101, 49},
    {"Nascimento:", 587, 62, "Nascimento", 652, 60, 49}, {"Email:", 5, 27, "Email", 34, 141, 65},
    {"Fax:", 181, 26, "Fax", 212, 131, 65},            {"Fone Res:", 365, 72, "FoneResidencial", 440, 138, 65},
    {"Cli Desde:", 585, 59, "ClienteDesde", 656, 100, 65}, {"Histórico:", 5, 39, "Historico", 52, 311, 81},
    {"Vendedor:", 365, 50, "Vendedor", 413, 167, 81},  {"Limite:", 585, 71, "LimiteCredito", 664, 55, 81},
};

}  // namespace

// Builds the widgets that the click handlers below work on. The toolbar frame PnIcones must
// already exist, because it is looked up by name and used at once, and Abas must already hold the
// contacts page, or that page gets no list button. The three panels are filled here once and later
// only shown and hidden.
void TCadastroCliente::montaSaidas() {
    // The toolbar's three output buttons, before its closing stretch.
    if (auto* barra = qobject_cast<QHBoxLayout*>(findChild<QFrame*>(QStringLiteral("PnIcones"))->layout())) {
        // Each action is a lambda over this screen, so ListaEmailClick can be given its source
        // here: the toolbar button lists customers, the one on the contacts page lists contacts.
        const struct {
            const char *nome, *texto, *dica;
            std::function<void()> acao;
        } bts[] = {
            {"BtImprimir", "Imprimir", "Preview de Impressão ( Alt + P )", [this] { ImprimirClick(); }},
            {"BtMalaDireta", "Etiquetas", "Geração de etiqueta de mala direta", [this] { MalaDireta1Click(); }},
            {"ListaEmail", "E-mails", "Gera Arquivo com Lista de Email", [this] { ListaEmailClick(QStringLiteral("Cliente")); }},
        };
        // The last two items of the layout stay last. With 10 items the first new button goes to
        // position 8, and the increment in the loop puts the next ones at 9 and 10, which keeps
        // the order of the table.
        int posicao = barra->count() - 2;  // before "Saída" and the stretch
        for (const auto& d : bts)
            NovoBotaoCadastro(this, this, barra, Botoes, d.nome, d.texto, d.dica, Protegido(d.acao), posicao++);
    }
    // The shortcut asks the button first, so Alt+P does nothing whenever printing is disabled on
    // the toolbar.
    connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_P), this), &QShortcut::activated, this, Protegido([this] {
                if (Botoes.value(QStringLiteral("BtImprimir"))->isEnabled()) ImprimirClick();
            }));
    // The handlers below stop by throwing AbortoSilencioso, and Qt does not support an exception
    // leaving a slot, so every action is connected through Protegido. A new button on these panels
    // should be made with this helper for the same reason.
    const auto botao = [this](QFrame* p, const char* texto, std::function<void()> acao) {
        auto* b = new QPushButton(S(texto), p);
        connect(b, &QPushButton::clicked, this, Protegido(std::move(acao)));
        return b;
    };
    // The context limits Esc to the moment when the focus is in that panel or in one of its
    // children. With the wider default context the three panels would have competing Esc shortcuts
    // in the same window.
    const auto esc = [this](QFrame* p, std::function<void()> acao) {
        auto* atalho = new QShortcut(QKeySequence(Qt::Key_Escape), p);
        atalho->setContext(Qt::WidgetWithChildrenShortcut);
        connect(atalho, &QShortcut::activated, this, Protegido(std::move(acao)));
    };
    {
        PnImprimir = NovoPainelCadastro(this, QStringLiteral("Imprimir Clientes"), QStringLiteral("PnImprimir"));
        // The contents go into the vertical layout that the panel already brings with it; a second
        // layout set on the same panel would be refused by Qt.
        auto* l = qobject_cast<QVBoxLayout*>(PnImprimir->layout());
        CbTipoListagem = new QListWidget(PnImprimir);
        CbTipoListagem->setObjectName(QStringLiteral("CbTipoListagem"));
        l->addWidget(CbTipoListagem);
        auto* b = new QHBoxLayout;
        auto* siga = botao(PnImprimir, "&Siga", [this] { SigaImprimirClick(); });
        // ImprimirClick and SaidaImprimirClick find the button by this name to switch it on and
        // off, so the name must stay the same in all three places.
        siga->setObjectName(QStringLiteral("SigaImprimir"));
        b->addWidget(siga);
        b->addWidget(botao(PnImprimir, "Esc", [this] { SaidaImprimirClick(); }));
        l->addLayout(b);
        esc(PnImprimir, [this] { SaidaImprimirClick(); });
        PnImprimir->resize(400, 300);
    }
    {
        PnMalaDireta = NovoPainelCadastro(this, QStringLiteral("Gerar Mala Direta"), QStringLiteral("PnMalaDireta"));
        auto* l = qobject_cast<QVBoxLayout*>(PnMalaDireta->layout());
        // The two radio buttons have the same parent, and that alone makes them exclusive:
        // checking one clears the other, although they sit in different layouts.
        CkDestinatario = new QRadioButton(QStringLiteral("Para Destinatário"), PnMalaDireta);
        CkDestinatario->setChecked(true);
        auto* remetente = new QHBoxLayout;
        CkRemetente = new QRadioButton(QStringLiteral("Para Remetente Qtde -->"), PnMalaDireta);
        QtdeEtiqueta = new QLineEdit(PnMalaDireta);
        QtdeEtiqueta->setObjectName(QStringLiteral("QtdeEtiqueta"));
        // The validator keeps letters, signs and more than four digits out, but a 0 can still be
        // typed; GerarMalaDiretaClick is what refuses a quantity that is not positive.
        QtdeEtiqueta->setValidator(new QIntValidator(0, 9999, QtdeEtiqueta));
        QtdeEtiqueta->setMaximumWidth(60);
        // The clicked signal comes from the user's action and not from setChecked, so the focus
        // moves to the quantity only when the sender option is really chosen on the panel.
        connect(CkRemetente, &QRadioButton::clicked, QtdeEtiqueta, [this] { QtdeEtiqueta->setFocus(); });
        remetente->addWidget(CkRemetente);
        remetente->addWidget(QtdeEtiqueta);
        remetente->addStretch();
        CkCobranca = new QCheckBox(QStringLiteral("Usar Endereço de Cobrança"), PnMalaDireta);
        CkUsarContato = new QCheckBox(QStringLiteral("Colocar Contato"), PnMalaDireta);
        ProgressoMala = new QProgressBar(PnMalaDireta);
        l->addWidget(CkDestinatario);
        l->addLayout(remetente);
        l->addWidget(CkCobranca);
        l->addWidget(CkUsarContato);
        l->addWidget(ProgressoMala);
        auto* b = new QHBoxLayout;
        b->addWidget(botao(PnMalaDireta, "Siga", [this] { GerarMalaDiretaClick(); }));
        // This action uses nothing of the customer screen. It opens the label settings inside the
        // TAutoria form, and GerarMalaDiretaClick reads the stored settings again on each run, so
        // a change made here counts for the next sheet.
        b->addWidget(botao(PnMalaDireta, "Configurar", [] {
            // The wait is the exchange form's creation; the settings are
            // edited under the normal cursor.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            QWidget* autoria = CriaFormulario(QStringLiteral("TAutoria"));
            QApplication::restoreOverrideCursor();
            PedidoEntrada pedido;
            pedido.entrada = QStringLiteral("ConfigurarEtiqueta");
            pedido.modal = true;
            ChamaEntrada(autoria, QStringLiteral("TAutoria"), pedido);
        }));
        // Hiding is enough here, unlike in the print panel: opening the label panel does not
        // suspend the grid, and GerarMalaDiretaClick suspends and resumes it around its own loop.
        b->addWidget(botao(PnMalaDireta, "Esc", [this] {
            PnMalaDireta->hide();
            DbgCliente->setFocus();
        }));
        l->addLayout(b);
        esc(PnMalaDireta, [this] {
            PnMalaDireta->hide();
            DbgCliente->setFocus();
        });
        PnMalaDireta->resize(380, 230);
    }
    {
        PnListaEmail = NovoPainelCadastro(this, QStringLiteral(" Nome do Arquivo Para Gravar"), QStringLiteral("PnListaEmail"));
        auto* l = qobject_cast<QVBoxLayout*>(PnListaEmail->layout());
        NomeLista = new QLineEdit(PnListaEmail);
        NomeLista->setObjectName(QStringLiteral("NomeLista"));
        connect(NomeLista, &QLineEdit::returnPressed, this, Protegido([this] { SigaListaEmailClick(); }));
        CkPularlinha = new QCheckBox(QStringLiteral("Um por linha"), PnListaEmail);
        ProgressoTxt = new QProgressBar(PnListaEmail);
        l->addWidget(NomeLista);
        l->addWidget(CkPularlinha);
        l->addWidget(ProgressoTxt);
        auto* b = new QHBoxLayout;
        b->addWidget(botao(PnListaEmail, "Siga", [this] { SigaListaEmailClick(); }));
        b->addWidget(botao(PnListaEmail, "Esc", [this] { SaidaListaEmailClick(); }));
        l->addLayout(b);
        esc(PnListaEmail, [this] { SaidaListaEmailClick(); });
        PnListaEmail->resize(340, 170);
    }
    // The contacts page has its own list of its contacts' addresses.
    if (QWidget* contatos = Abas.value(QStringLiteral("Contatos / Dependentes")))
        if (QLayout* l = contatos->layout()) {
            // This button opens the same panel as the toolbar's; only the source name differs.
            // ListaEmailClick keeps that name until the file is written.
            auto* b = new QPushButton(QStringLiteral("Lista de Email"), contatos);
            b->setObjectName(QStringLiteral("BtListaEmail"));
            b->setToolTip(QStringLiteral("Gera Arquivo com Lista de Email dos contatos"));
            connect(b, &QPushButton::clicked, this, Protegido([this] { ListaEmailClick(QStringLiteral("Contato")); }));
            l->addWidget(b);
        }
}

// ---- listings --------------------------------------------------------------------------------------

void TCadastroCliente::ImprimirClick() {
    // The list is rebuilt at each opening: first the built-in listings, then the active templates
    // of this module. Only the titles are kept, and SigaImprimirClick finds the choice again by
    // its text, so whatever is added here must be recognisable there by the same title.
    CbTipoListagem->clear();
    for (const ListagemCliente& t : ListagensCliente(QString())) CbTipoListagem->addItem(t.item);
    // The templates are an addition: if this query fails, the panel still opens with the built-in
    // listings alone.
    Consulta q(&FormProceda->ZelvarRede);
    if (AbreSql(q, FormProceda->ZelvarRede,
                QStringLiteral("select tituloformulario from impressaotipo where modulo='Cadastro Cliente' and ativo='S' "
                               "order by tituloformulario"),
                false) &&
        q.ativo())
        for (q.primeiro(); !q.eof(); q.proximo()) CbTipoListagem->addItem(q.campo(0).comoTexto());
    // A row is selected from the start because SigaImprimirClick returns at once when there is no
    // current item.
    CbTipoListagem->setCurrentRow(0);
    // The grid stays suspended for as long as the panel is open. The matching habilitaControles is
    // in SaidaImprimirClick, so the panel must be closed through that method and not by a bare
    // hide.
    DbgCliente->desabilitaControles();
    MostraPainel(PnImprimir, CbTipoListagem, width(), height(), true);
    if (auto* siga = PnImprimir->findChild<QPushButton*>(QStringLiteral("SigaImprimir"))) siga->setEnabled(true);
    // Saving is blocked while the panel is open; SaidaImprimirClick gives the button back
    // according to the user's rights.
    if (TImageGen* gravar = Botoes.value(QStringLiteral("BtGravar"))) gravar->setEnabled(false);
}

void TCadastroCliente::SaidaImprimirClick() {
    // The guard keeps the pair with ImprimirClick balanced: a second call, with the panel already
    // hidden, must not enable the controls once more or touch the buttons.
    if (!PnImprimir->isVisible()) return;
    DbgCliente->habilitaControles();
    if (auto* siga = PnImprimir->findChild<QPushButton*>(QStringLiteral("SigaImprimir"))) siga->setEnabled(false);
    PnImprimir->hide();
    // The save button is not simply enabled again. It comes back only for a user who may alter
    // records or who holds the right to include customers.
    if (TImageGen* gravar = Botoes.value(QStringLiteral("BtGravar")))
        gravar->setEnabled(PodeAlterar || TemDireito(QStringLiteral("AeiIncluirCliente")));
    DbgCliente->setFocus();
}

// Builds the record card report over the live Cliente dataset, not over a copy: printing it moves
// the customer's cursor, and the caller has to put it back. The caller also owns the returned
// form, which must not outlive this screen because its first value reads Cliente through this
// object.
std::unique_ptr<TImpGenerico03> TCadastroCliente::MontaImpressao() {
    auto g = std::make_unique<TImpGenerico03>();
    g->TituloPrincipal().texto = QStringLiteral("Cadastro de Clientes Analítico");
    g->TituloSecundario().texto = FormProceda->NomeEmpresa;
    // A closed dataset has no count to ask for, so the subtitle is then built with 0.
    g->TituloTerciario().texto = TituloTerciarioClientes(FiltroDescricao, Cliente.ativo() ? Cliente.totalRegistros() : 0);
    if (Variaveis) g->Imagem().imagem = Variaveis->LogoEmpresa;
    g->setConsulta(&Cliente);
    // The pairs of ParesFicha have their tops between 2 and 81, so a height of 100 holds all the
    // rows and leaves 19 for the last one.
    g->relatorio.banda(u"BandaDados")->altura = 100;
    g->PoePares(ParesFicha);
    // The first value is the code and the trade name of the row being printed.
    ComponenteRelatorio& codigo = g->Db(1);
    // PoePares has just filled the components from the table, whose first pair names the field
    // matriz. The type is changed to an expression here, after that call, so that the function
    // below supplies the value.
    codigo.tipo = ComponenteRelatorio::Tipo::Expressao;
    codigo.expressao = [this] {
        return CodigoFantasiaCliente(Cliente.campo(u"codigo").comoTexto(), Cliente.campo(u"fantasia").comoTexto());
    };
    return g;
}

// Builds a column listing from its description in tipo: titles and logo first, then one caption
// and one value per column, in the order of tipo.colunas. As with the record card, the rows come
// straight from Cliente. The caller receives the ownership and decides who frees the form.
std::unique_ptr<TGenerico01> TCadastroCliente::MontaImpressao1N(const ListagemCliente& tipo) {
    auto g = std::make_unique<TGenerico01>();
    g->TituloPrincipal().texto = tipo.titulo;
    g->TituloSecundario().texto = FormProceda->NomeEmpresa;
    g->TituloTerciario().texto = TituloTerciarioClientes(FiltroDescricao, Cliente.ativo() ? Cliente.totalRegistros() : 0);
    if (Variaveis) g->Imagem().imagem = Variaveis->LogoEmpresa;
    g->setConsulta(&Cliente);
    // The texts of the three sum labels are emptied, because these listings give them nothing to
    // announce.
    for (int k = 1; k <= 3; ++k) g->SomaLabel(k).texto.clear();
    int i = 0;
    for (const ColunaListagemCliente& c : tipo.colunas) {
        // The report's components are numbered from 1, so the counter grows before its first use:
        // the first column fills Lb(1) and Db(1).
        ++i;
        g->Lb(i).texto = c.titulo;
        g->Lb(i).area.setWidth(c.largura);
        g->Lb(i).pontos = 8;
        // The field name goes to one place only. Where ColunaPreenchida answers true for this
        // position it is left in Hint, and elsewhere the value component is bound directly to the
        // field.
        if (ColunaPreenchida(FormListagem::Generico01, i)) g->Hint(i) = c.campo;
        else g->Db(i).campo = c.campo;
        g->Db(i).pontos = 8;
        g->Db(i).cresce = c.cresce;
        // A zero keeps the alignment that the form already has. Otherwise the listing states only
        // the horizontal side, and the vertical centring is added because the assignment replaces
        // both.
        if (c.alinhamento) g->Db(i).alinhamento = c.alinhamento | Qt::AlignVCenter;
    }
    // Gives the credit limit a mask with grouped thousands and two decimals, whichever column it
    // is in.
    g->Origem.insert(QStringLiteral("limitecredito"), QStringLiteral("#,##0.00"));
    // Comes after the loop, when all the widths and alignments of the columns are set.
    g->alinhaColunas();
    return g;
}

void TCadastroCliente::SigaImprimirClick() {
    // Prints the chosen title in up to two steps: the built-in listing of that name, if there is
    // one, and then the configured template of that name, if there is one. A title that exists as
    // both is printed twice, once by each. The panel closes at the end through fim, also when
    // neither was found.
    QListWidgetItem* item = CbTipoListagem->currentItem();
    if (!item) return;
    const QString escolhido = item->text();
    // A statement without a where clause shows the whole register, so the description of an
    // earlier filter no longer applies. It is corrected before the report forms are built, because
    // they copy it into their subtitle.
    if (!Cliente.sql().contains(QLatin1String("where"), Qt::CaseInsensitive)) FiltroDescricao = QStringLiteral("Todo o Arquivo");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Undoes what the start of the printing changed: the cursor set just above, the colours of the
    // grid's titles and, through SaidaImprimirClick, the suspended controls.
    const auto fim = [this] {
        QApplication::restoreOverrideCursor();
        CorTituloGrade(DbgCliente, 0x000080, 0xFFFFFF, ColunaOrdem);
        SaidaImprimirClick();
    };
    // The caption of the name field on the screen is passed so that the listing follows it.
    // ImprimirClick filled the list with an empty argument, so the item titles must not depend on
    // this argument, or the choice would not be found here.
    for (const ListagemCliente& t : ListagensCliente(Rotulos.value(QStringLiteral("nome")) ? Rotulos.value(QStringLiteral("nome"))->text()
                                                                                           : QStringLiteral("Razão Social"))) {
        if (t.item != escolhido) continue;
        if (t.forma == ListagemCliente::Forma::Ficha) {
            // The card belongs to one customer only, the current one, identified by trade name and
            // company together. Both values are quoted here for use in the statements below.
            const QString f = Aspas(texto("fantasia")), e = Aspas(texto("empresa"));
            showMinimized();
            // The report's datasets are used between this call and the one with 0. When DbFrp
            // gives nothing the card is skipped, but the closing call and the return to the
            // maximised window still happen.
            AtivaDbFrp(QStringLiteral("1"));
            if (TDbFrp* d = DbFrp()) {
                Conexao& rede = FormProceda->ZelvarRede;
                // The card's datasets, by number: 1 is the customer, 2 the customer's recpag rows
                // by due date, 3 the contacts, found by trade name alone, and 4 the company's logo
                // and full name.
                AbreSql(*d->Zq(1), rede, QStringLiteral(" select * from cliente where fantasia=") + f + QStringLiteral(" and empresa=") + e);
                AbreSql(*d->Zq(2), rede, QStringLiteral("select * from recpag where cliente=") + f + QStringLiteral(" and empresa=") + e +
                                             QStringLiteral(" order by datavencimento"));
                AbreSql(*d->Zq(3), rede, QStringLiteral("select * from contat where fantasia=") + f);
                AbreSql(*d->Zq(4), rede, QStringLiteral("select logomarca,empresanomecompleto from empresa where descricao=") + e);
                // The full name must be read before the next statement, which may reopen the
                // fourth dataset with the logo column alone. A company without a name falls back
                // to NomeEmpresa.
                QString titulo = d->Zq(4)->ativo() && !d->Zq(4)->vazio() ? d->Zq(4)->campo(u"empresanomecompleto").comoTexto() : QString();
                if (titulo.trimmed().isEmpty()) titulo = FormProceda->NomeEmpresa;
                // A closed query, a company not found and an empty logo are treated alike: the
                // logo then comes from the general settings.
                if (!d->Zq(4)->ativo() || d->Zq(4)->vazio() || d->Zq(4)->campo(u"logomarca").comoBytes().isEmpty())
                    AbreSql(*d->Zq(4), rede, QStringLiteral("select logomarca from configgeral"));
                ImprimeFastReport(QStringLiteral("fichaindividual-12062017.fr3"), titulo, QString(), QString(), DbgCliente,
                                  QStringLiteral("S"), QString(), 1);
            }
            AtivaDbFrp(QStringLiteral("0"));
            showMaximized();
        } else if (t.forma == ListagemCliente::Forma::Colunas) {
            // The ownership is released on purpose, since the viewer stays open after this branch
            // ends; a form still held by the smart pointer would be destroyed under it.
            TGenerico01* g = MontaImpressao1N(t).release();
            // The viewer frees the report form when it closes.
            VisualizarRelatorioFortes(g, g->relatorio, QStringLiteral("N"), true, QStringLiteral("V"), 1, QStringLiteral("N"),
                                      QString());
            // The report walks the same dataset that the grid shows, so the cursor is put back on
            // the first customer.
            Cliente.primeiro();
        } else {
            // Here the form stays with the smart pointer and is destroyed at the end of the
            // branch, so ImprimirQuickReport must have finished with it when it returns.
            std::unique_ptr<TImpGenerico03> g = MontaImpressao();
            ImprimirQuickReport(this, g->relatorio, QStringLiteral("V"));
            Cliente.primeiro();
        }
        break;
    }
    // A configured template of that title prints too, whatever the kind.
    const QString modelo = ValorSql(QStringLiteral("select nomeformulario from impressaotipo where tituloformulario=") +
                                    Aspas(escolhido) + QStringLiteral(" and modulo='Cadastro Cliente' limit 1"));
    if (!modelo.trimmed().isEmpty()) {
        showMinimized();
        AtivaDbFrp(QStringLiteral("1"));
        // The template receives the rows of the screen by running the customer's own statement a
        // second time, so the filter and the order are the same.
        if (TDbFrp* d = DbFrp()) AbreSql(*d->Zq(1), FormProceda->ZelvarRede, Cliente.sql());
        ImprimeFastReport(modelo, escolhido, FormProceda->NomeEmpresa, QString(), DbgCliente, QStringLiteral("S"), QString(), 1);
        AtivaDbFrp(QStringLiteral("0"));
        showMaximized();
        Cliente.primeiro();
    }
    fim();
}

// ---- labels ----------------------------------------------------------------------------------------

void TCadastroCliente::MalaDireta1Click() {
    ProgressoMala->setValue(0);
    MostraPainel(PnMalaDireta, nullptr, width(), height(), true);
}

void TCadastroCliente::GerarMalaDiretaClick() {
    // Makes labels in one of two ways. For a sender, the single filtered customer is repeated as
    // often as asked; for recipients, each customer in the grid gives one label. Both ways end in
    // the same lines, which are stored in Tmp and printed by the label sheet.
    const bool remetente = CkRemetente->isChecked();
    const int quantidade = int(TextoParaInteiro(QtdeEtiqueta->text()));
    if (remetente) {
        if (quantidade <= 0) {
            Mensagem(UsuarioLogado + QStringLiteral(", é necessário informar a quantidade de etiquetas a emitir !!!"),
                     QStringLiteral(" Informação Incompleta !!!"));
            QtdeEtiqueta->setFocus();
            // Ends the click with the panel still open, so the quantity can be corrected and the
            // button pressed again.
            throw AbortoSilencioso();
        }
        // The sender's address is taken from the first row, so a grid with several customers would
        // leave it to chance whose address is printed.
        if (Cliente.ativo() && Cliente.totalRegistros() > 1) {
            Mensagem(UsuarioLogado + QStringLiteral(", Para emitir etiqueta de remetente é necessário ") +
                         QStringLiteral("que apenas um registro esteja filtrado no Arquivo que deve ser o seu endereço, portanto ") +
                         QStringLiteral("crie um Cliente com o seu nome e endereço e depois filtro apenas ele e mande gerar a "
                                        "etiqueta outra vez."),
                     QStringLiteral(" Definição Incompleta !!!"));
            QtdeEtiqueta->setFocus();
            throw AbortoSilencioso();
        }
    }
    // The settings are read before any label is built, because the number of columns decides how
    // the labels are laid out in lines. An empty refusal text means that they can be used.
    const ConfigEtiqueta config = LeConfigEtiqueta(FormProceda->ZelvarLocal, TabelaConfigGrl);
    const QString refusa = RecusaConfigEtiqueta(config);
    if (!refusa.isEmpty()) {
        Mensagem(refusa, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorRecusa);
        throw AbortoSilencioso();
    }
    std::vector<QStringList> linhas;
    const bool cobranca = CkCobranca->isChecked(), contato = CkUsarContato->isChecked();
    if (remetente) {
        Cliente.primeiro();
        linhas = LinhasRemetente(EtiquetaCliente(LinhaDoRegistro(Cliente), cobranca, contato), quantidade, config.colunas);
    } else {
        QStringList etiquetas;
        ProgressoMala->setMaximum(Cliente.ativo() ? Cliente.totalRegistros() : 0);
        // The grid does not follow the cursor while the loop walks through all the customers; the
        // controls come back right after it, before anything is stored.
        DbgCliente->desabilitaControles();
        for (Cliente.primeiro(); Cliente.ativo() && !Cliente.eof(); Cliente.proximo()) {
            etiquetas << EtiquetaCliente(LinhaDoRegistro(Cliente), cobranca, contato);
            // The size of the list serves as the counter: after the third customer the bar stands
            // at 3 of the total set above.
            ProgressoMala->setValue(int(etiquetas.size()));
        }
        DbgCliente->habilitaControles();
        linhas = LinhasEtiqueta(etiquetas, config.colunas);
    }
    QString motivo;
    if (!GravaEtiquetas(FormProceda->Tmp, linhas, &motivo)) {
        // A sheet that is not this one is never printed in its place.
        Mensagem(UsuarioLogado + QStringLiteral(", as etiquetas não puderam ser montadas: ") + motivo + QStringLiteral(" !!!"),
                 QStringLiteral("Atenção"));
        Cliente.primeiro();
        return;
    }
    // The label sheet is the relationship module's.
    PedidoEntrada pedido;
    // The request carries only the settings; the label lines themselves were stored in Tmp just
    // before, so this call must come after GravaEtiquetas.
    pedido.entrada = QStringLiteral("ImprimeEtiqueta");
    pedido.argumentos = ArgumentosEtiqueta(config);
    AbreEntrada(QStringLiteral("TMalaDireta"), pedido);
    Cliente.primeiro();
    PnMalaDireta->hide();
    DbgCliente->setFocus();
}

// ---- the e-mail list -------------------------------------------------------------------------------

void TCadastroCliente::ListaEmailClick(const QString& fonte) {
    // Contacts are checked before the panel opens, and a refusal leaves the source of the previous
    // list as it was.
    if (fonte == u"Contato" && (!Contat.ativo() || Contat.vazio())) {
        Mensagem(UsuarioLogado + QStringLiteral(", não existem contatos para gerar arquivo para email !!!"),
                 QStringLiteral("Atenção"));
        throw AbortoSilencioso();
    }
    // SigaListaEmailClick reads this when the user confirms, because the one panel serves both
    // sources.
    FonteListaEmail = fonte;
    ProgressoTxt->setValue(0);
    MostraPainel(PnListaEmail, NomeLista, width(), height(), true);
}

void TCadastroCliente::SigaListaEmailClick() {
    if (NomeLista->text().trimmed().isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", você deve colocar um nome da Lista que será Gerada !!!"),
                 QStringLiteral("Atenção"));
        NomeLista->setFocus();
        throw AbortoSilencioso();
    }
    const QString arquivo = NomeArquivoListaEmail(NomeLista->text());
    // The addresses come from the rows loaded at this moment, so a filtered grid gives a filtered
    // list. The customers' version also receives the network connection.
    const QStringList entradas = FonteListaEmail == u"Contato" ? EntradasEmailContatos(Contat)
                                                               : EntradasEmailClientes(Cliente, FormProceda->ZelvarRede);
    const QString pasta = QDir(PastaPrograma()).filePath(QStringLiteral("txt"));
    // When the file cannot be written the throw keeps the panel open with the typed name, so that
    // another one can be tried.
    if (!GravaEntradasEmail(QDir(pasta).filePath(arquivo), entradas, CkPularlinha->isChecked())) {
        Mensagem(UsuarioLogado + QStringLiteral(", não foi possível gravar o arquivo [") + arquivo + QStringLiteral("] !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorRecusa);
        throw AbortoSilencioso();
    }
    ProgressoTxt->setValue(0);
    Mensagem(UsuarioLogado + QStringLiteral(", Arquivo [") + arquivo + QStringLiteral("] Gerado na Pasta [") + PastaPrograma() +
                 QStringLiteral("/txt] !!!"),
             QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVerde);
    // Must stay the last statement: SaidaListaEmailClick does not return normally, and nothing
    // placed after it would run.
    SaidaListaEmailClick();
}

void TCadastroCliente::SaidaListaEmailClick() {
    // Ends with a throw even when all went well, so its callers call it last and are themselves
    // connected through Protegido.
    PnListaEmail->hide();
    DbgCliente->setFocus();
    throw AbortoSilencioso();
}
