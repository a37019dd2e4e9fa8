/*
 * Sets up the telemarketing contact list on top of TListaContatos and adds name search, call
 * recording, text file capture, conversions and address labels. The constructor describes the
 * screen to the base, builds the extra controls and the label panel, and installs the hooks that
 * check rights and contents on Lista. The actions share Lista and its current row: a double click
 * dates the call, a conversion lowers the title's counter, and a capture rebuilds the list. Label
 * printing walks the filtered rows, writes the label lines out and then opens the print form, so
 * the filter in force decides who gets a label.
 */
#include "crm/telas/MktCliMkt.h"
#include "platform/ui/LayoutFluxo.h"

#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "crm/CapturaContatos.h"
#include "crm/ConversoesContato.h"
#include "crm/EtiquetasContato.h"
#include "customers/SaidasCadastro.h"
#include "core/Conversoes.h"
#include "formularios/RegistroFormularios.h"
#include "crm/RegrasContatos.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/Caminhos.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/GradeDados.h"
#include "schema/CarregaConfiguracao.h"

#include <QCheckBox>
#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TClienteMarketing::TClienteMarketing(QWidget* pai) : TListaContatos(TipoListaContato::Marketing, pai) {
    setObjectName(QStringLiteral("ClienteMarketing"));
    Lista.setNome(QStringLiteral("CliMkt"));
    using F = FiltroCampo;
    const auto P = TipoFiltro::Prefixo;
    const QString extra1 = ConfigGlobal.ClienteExtra1, extra2 = ConfigGlobal.ClienteExtra2;
    // LigacaoInicio and LigacaoFim both work on the Ligacao column and form the two ends of a date
    // range. UF is compared for equality, the remaining text filters by prefix.
    const std::vector<FiltroCampo> filtros = {
        F{"EdNomeCliente", "Nome do Cliente", "Nome", "Nome", P},
        F{"EdTipoCliente", "Tipo do Cliente", "Tipo", "Tipo Cliente", P},
        F{"EdContato", "Contato", "ContatoNome", "Contato", P},
        F{"EdExtra1", extra1, "extra1", extra1, P},
        F{"EdExtra2", extra2, "extra2", extra2, P},
        F{"FiltroBairro", "Bairro", "Bairro", "Bairro", P},
        F{"EdAtividade", "Atividade", "Atividade", "Atividade", P},
        F{"EdSituacao", "Situação", "Situacao", "Situação", P},
        F{"EdVendedor", "Vendedor", "Vendedor", "Vendedor", P},
        F{"EdCidade", "Cidade", "Cidade", "Cidade", P},
        F{"EdUF", "Sigla  do Estado ", "UF", "UF", TipoFiltro::Igual},
        F{"LigacaoInicio", "Ínicio", "Ligacao", "Data", TipoFiltro::DataInicio},
        F{"LigacaoFim", "Fim", "Ligacao", "Data", TipoFiltro::DataFim},
    };
    // Columns and titles pair up by position, six of each; LIGACAO, the date written by
    // RegistraLigacao, is headed "Último Contato".
    montaTela(QStringLiteral("Cliente Tele Marketing"),
              {"empresa", "TIPO", "NOME", "CONTATONOME", "Indicacao", "LIGACAO"},
              {"Empresa [F3]", "Tipo Cliente [ F3 ]", "Nome", "Contato Nome", "Indicação [ F3 ]", "Último Contato"},
              {{"Vendedor", "Vendedor"}, {"TelefoneComercial", "Fone Comercial"},
               {"TelefoneResidencial", "Fone Residencial"}, {"Celular", "Celular"}, {"Fax", "Fax"}, {"Email", "Email"},
               {"Endereco", "Endereço"}, {"Bairro", "Bairro"}, {"Cidade", "Cidade"}, {"Cep", "Cep"}, {"UF", "UF"},
               {"Estado", "Estado"}, {"Atividade", "Atividade"}, {"Situacao", "Situação"}, {"Extra1", extra1},
               {"Extra2", extra2}},
              filtros, false, true);
    const auto L = [](const char* coluna, const char* tabela, const char* colunaLista, const char* filtro = "") {
        return ListaSuspensa{QString::fromLatin1(coluna), QString::fromLatin1(tabela), QStringLiteral("rede"),
                             QString::fromLatin1(colunaLista), QString::fromLatin1(filtro)};
    };
    // Only the seller list passes a filter: staff of type VENDEDOR with no dismissal date, so
    // someone who has left is not offered for new choices. The date is tested both as empty and as
    // null because either may stand for "none".
    defineListas({L("Vendedor", "vendedor", "nome", " where tipo='VENDEDOR' and (Demissao='' or Demissao is null)"),
                  L("Indicacao", "indica", "Indicacao"), L("Atividade", "atividad", "atividade"),
                  L("Situacao", "situacao", "situacao")},
                 {{QStringLiteral("TIPO"), QStringLiteral("TipoCli"), QStringLiteral("ZelvarRede"), QStringLiteral("Tipo"),
                   QStringLiteral("Tabela de Cliente")}});
    CkNaoLigou = new QCheckBox(QStringLiteral("Apenas os que não Foram Contactados"), PnFiltro);
    CkNaoLigou->setObjectName(QStringLiteral("CkNaoLigou"));
    // Goes in just above the form's last row, which stays last.
    if (auto* form = qobject_cast<QFormLayout*>(PnFiltro->layout())) form->insertRow(form->rowCount() - 1, CkNaoLigou);

    Pesquisar = new QPushButton(QStringLiteral("&Busca"), this);
    Pesquisar->setObjectName(QStringLiteral("Pesquisar"));
    EdCliente = new QLineEdit(this);
    EdCliente->setObjectName(QStringLiteral("EdCliente"));
    EdCliente->setPlaceholderText(QStringLiteral("Pesquisar Cliente"));
    // The search box stays out of sight until "Busca" is clicked, and hides again once Enter has
    // run the search.
    EdCliente->hide();
    ConverterPotencial = new QPushButton(QStringLiteral("&Converte p/ Potencial"), this);
    ConverterPotencial->setObjectName(QStringLiteral("ConverterPotencial"));
    ConverterStandBy = new QPushButton(QStringLiteral("&Converte p/ Stand By"), this);
    ConverterStandBy->setObjectName(QStringLiteral("ConverterStandBy"));
    Captura = new QPushButton(QStringLiteral("&Captura"), this);
    Captura->setObjectName(QStringLiteral("Captura"));
    Captura->setToolTip(QStringLiteral("Captura arquivo texto para carga no telemarketing"));
    MalaDireta1 = new QPushButton(QStringLiteral("Mala Direta"), this);
    MalaDireta1->setObjectName(QStringLiteral("MalaDireta1"));
    MalaDireta1->setToolTip(QStringLiteral("Etiquetas de endereço dos contatos da lista"));
    // The element type is spelled out because the list mixes buttons with a line edit, and the
    // compiler could not deduce a common type.
    for (QWidget* b :
         std::initializer_list<QWidget*>{Pesquisar, EdCliente, ConverterPotencial, ConverterStandBy, Captura, MalaDireta1})
        barra_->insertWidget(barra_->count() - 1, b);

    PnMalaDireta = new QGroupBox(QStringLiteral("Gerar Mala Direta"), this);
    PnMalaDireta->setObjectName(QStringLiteral("PnMalaDireta"));
    {
        auto* v = new QVBoxLayout(PnMalaDireta);
        CkDestinatario = new QRadioButton(QStringLiteral("Para Destinatário"), PnMalaDireta);
        // Radio buttons under one parent exclude each other, so with this one ticked at the start
        // exactly one of the two is on.
        CkDestinatario->setChecked(true);
        v->addWidget(CkDestinatario);
        auto* remetente = new QHBoxLayout;
        CkRemetente = new QRadioButton(QStringLiteral("Para Remetente Qtde -->"), PnMalaDireta);
        QtdeEtiqueta = new QLineEdit(PnMalaDireta);
        QtdeEtiqueta->setFixedWidth(60);
        remetente->addWidget(CkRemetente);
        remetente->addWidget(QtdeEtiqueta);
        remetente->addStretch();
        v->addLayout(remetente);
        CkUsarContato = new QCheckBox(QStringLiteral("Colocar Contato"), PnMalaDireta);
        v->addWidget(CkUsarContato);
        ProgressoMala = new QProgressBar(PnMalaDireta);
        v->addWidget(ProgressoMala);
        auto* b = new QHBoxLayout;
        GerarMalaDireta = new QPushButton(QStringLiteral("Siga"), PnMalaDireta);
        ConfigurarEtiqueta = new QPushButton(QStringLiteral("Configurar"), PnMalaDireta);
        MalaDiretaSaida = new QPushButton(QStringLiteral("Esc"), PnMalaDireta);
        for (QPushButton* x : {GerarMalaDireta, ConfigurarEtiqueta, MalaDiretaSaida}) b->addWidget(x);
        v->addLayout(b);
        // toggled fires on unticking as well; the test keeps the focus from jumping to the
        // quantity when the user goes back to "Para Destinatário".
        connect(CkRemetente, &QRadioButton::toggled, this, [this](bool marcado) {
            if (marcado) QtdeEtiqueta->setFocus();
        });
        connect(GerarMalaDireta, &QPushButton::clicked, this, &TClienteMarketing::GerarMalaDiretaClick);
        // Leaving only hides the panel, so the quantity and the ticks are still there when it is
        // opened again.
        connect(MalaDiretaSaida, &QPushButton::clicked, PnMalaDireta, &QWidget::hide);
        connect(ConfigurarEtiqueta, &QPushButton::clicked, this, [] {
            AbreEntrada(QStringLiteral("TAutoria"), QStringLiteral("ConfigurarEtiqueta"));
        });
    }
    PnMalaDireta->hide();
    // Index 1 places the panel right after the first item of the window's vertical layout.
    if (auto* geral = qobject_cast<QVBoxLayout*>(layout())) geral->insertWidget(1, PnMalaDireta);
    connect(MalaDireta1, &QPushButton::clicked, this, &TClienteMarketing::MalaDireta1Click);

    connect(ConverterPotencial, &QPushButton::clicked, this, &TClienteMarketing::ConverterPotencialClick);
    connect(ConverterStandBy, &QPushButton::clicked, this, &TClienteMarketing::ConverterStandByClick);
    // clicked carries a bool, while CapturaClick takes a file name. The lambda drops the bool and
    // lets the default argument apply.
    connect(Captura, &QPushButton::clicked, this, [this] { CapturaClick(); });
    connect(Pesquisar, &QPushButton::clicked, this, [this] {
        EdCliente->show();
        EdCliente->setFocus();
    });
    connect(EdCliente, &QLineEdit::returnPressed, this, [this] {
        PesquisaNome(EdCliente->text());
        EdCliente->hide();
        DbgCliente->setFocus();
    });
    // Column names are compared without regard to case, since the grid's spelling (LIGACAO) and
    // the table's (Ligacao) differ. Double clicks on other columns do nothing here.
    connect(DbgCliente, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (DbgCliente->campoDaColuna(i.column()).compare(QStringLiteral("LIGACAO"), Qt::CaseInsensitive) == 0)
            // The double click ends here; a call not recorded was told.
            ExecutaSemAborto([this] { static_cast<void>(RegistraLigacao()); });
    });
    // While a panel is open the row is not saved.
    connect(FiltroOff, &QPushButton::clicked, Gravar, [this] { Gravar->setEnabled(false); });
    connect(FiltroOn, &QPushButton::clicked, Gravar, [this] { Gravar->setEnabled(false); });
    // Applying the filter and leaving it both give the save button back; a new way out of the
    // panel would need the same, or saving would stay disabled.
    for (QPushButton* b : {SigaFiltro, SaidaFiltrar}) connect(b, &QPushButton::clicked, Gravar, [this] { Gravar->setEnabled(true); });

    auto& ev = Lista.eventos();
    // The right is asked before a row enters editing, whichever path leads there. That includes
    // the edit RegistraLigacao starts, which is why the double click runs inside ExecutaSemAborto.
    ev.antesEditar = [](Consulta&) {
        if (TemDireito(QStringLiteral("clientemktalterar"))) return;
        Atencao(UsuarioLogado + QStringLiteral(", você não tem direito a alterar este arquivo !!!"));
        AbortaSilenciosamente();
    };
    // The field that failed the check is looked for in the grid first and among the entry controls
    // second, so a field present in both is shown in the grid. The abort then stops the save and
    // the row stays open for correction.
    ev.antesGravar = [this](Consulta& c) {
        QString campo;
        if (VerificaGravacaoMarketing(c, &campo)) return;
        if (DbgCliente->colunaDoCampo(campo) >= 0) DbgCliente->selecionaColuna(campo);
        else if (EditDados* e = campoEntrada(campo)) e->setFocus();
        AbortaSilenciosamente();
    };
}

// Rights are read at each opening and set before the window is shown, so the buttons never appear
// enabled for a user who lacks them.
void TClienteMarketing::EditarCliente() {
    Excluir->setEnabled(TemDireito(QStringLiteral("clientemktexcluir")));
    Incluir->setEnabled(TemDireito(QStringLiteral("clientemktincluir")));
    Imprimir->setEnabled(TemDireito(QStringLiteral("clientemktimprimir")));
    MontaPrincipal(true);
    show();
    DbgCliente->setFocus();
}

// A contact counts as not called while Ligacao is empty or null. The parentheses keep the "or"
// together when this condition is joined to others with "and".
void TClienteMarketing::completaFiltro(FiltroContatos& f) {
    if (CkNaoLigou->isChecked())
        f.expressao(QStringLiteral("( Ligacao='' or Ligacao is null )"), QStringLiteral("(Não Contatado)"));
}

// Allows a new sort order only while no row is being inserted or edited, so that reordering does
// not disturb unsaved data. An inactive list may be reordered too. On refusal the user is told and
// sent back to the grid.
bool TClienteMarketing::podeOrdenar() {
    if (Lista.estado() == EstadoConsulta::Navegacao || Lista.estado() == EstadoConsulta::Inativa) return true;
    Atencao(UsuarioLogado + QStringLiteral(" Você está em modo de inclusão ou edição não é possível redefinir order de exibição !!!"));
    DbgCliente->setFocus();
    return false;
}

// Only a conversion that reports success touches the title; the counter drops by one and stops at
// 0. Refusals and aborts leave it as it was.
void TClienteMarketing::ConverterPotencialClick() {
    ExecutaSemAborto([this] {
        if (ConverteContato(ConversaoContato::MarketingParaPotencial, Lista))
            setWindowTitle(TituloContador(tipo_, contador_ = qMax(0, contador_ - 1)));
    });
}

// Same steps as ConverterPotencialClick, with the stand-by list as the destination.
void TClienteMarketing::ConverterStandByClick() {
    ExecutaSemAborto([this] {
        if (ConverteContato(ConversaoContato::MarketingParaStandBy, Lista))
            setWindowTitle(TituloContador(tipo_, contador_ = qMax(0, contador_ - 1)));
    });
}

void TClienteMarketing::CapturaClick(const QString& escolhido) {
    const QString pasta = JuntaCaminho(DriveSistema, PastaSistema);
    // A name passed by the caller skips the dialog, which otherwise opens in the system folder.
    const QString arquivo =
        escolhido.isEmpty() ? QFileDialog::getOpenFileName(this, QStringLiteral("Captura"), pasta) : escolhido;
    // A cancelled dialog returns an empty name: nothing is captured and the list is not rebuilt.
    if (arquivo.isEmpty()) return;
    const int n = CapturaMarketing(arquivo);
    // A negative result means the file could not be read. Zero is not treated as an error.
    if (n < 0) Erro(UsuarioLogado + QStringLiteral(", não foi possível ler o arquivo [") + QFileInfo(arquivo).fileName() +
                    QStringLiteral("] !!!"));
    // Rebuilds the list so that contacts taken in from the file can appear in it.
    MontaPrincipal(true);
}

// Dates the current contact's call with today, only if it has no valid date yet, so a second
// double click does not replace the first one. True also covers having nothing to do: list closed,
// list empty or call already dated. False means the save failed and the user was told.
bool TClienteMarketing::RegistraLigacao() {
    if (!Lista.ativo() || Lista.vazio() || Lista.campo(u"Ligacao").comoData().isValid()) return true;
    Lista.edita();
    Lista.campo(u"Ligacao").defineData(QDate::currentDate());
    if (Lista.grava()) return true;
    // The text is copied before the edit is cancelled, so that cancelling cannot change what the
    // user is shown.
    const QString erro = Lista.erro().mensagem;
    // Takes the row out of editing; left there, it would make podeOrdenar refuse every new sort
    // order.
    Lista.cancela();
    Mensagem(UsuarioLogado + QStringLiteral(", a ligação não foi registrada: ") + erro + QStringLiteral(" !!!"),
             QStringLiteral("Atenção"));
    return false;
}

void TClienteMarketing::PesquisaNome(const QString& texto) {
    if (texto.isEmpty() || !Lista.ativo()) return;
    // Matches part of the name and ignores case, so "sil" can stop at "Silva". Empty text is
    // turned away above and the current row stays put.
    Lista.localiza(QStringLiteral("Nome"), texto, LocalizaParcial | LocalizaSemCaixa);
}

void TClienteMarketing::MalaDireta1Click() {
    // Rewinds the bar, which a previous run leaves full.
    ProgressoMala->reset();
    PnMalaDireta->show();
}

// Runs in stages: check the request, check the label settings, build the lines, write them out,
// open the print form. Each refusal returns before the next stage and leaves the panel open, so
// the user can correct the entry and press "Siga" again.
void TClienteMarketing::GerarMalaDiretaClick() {
    const int quantidade = int(TextoParaInteiro(QtdeEtiqueta->text()));
    const bool remetente = CkRemetente->isChecked();
    // The quantity matters only for sender labels; for recipients the number of rows decides and
    // whatever is typed there is ignored.
    if (remetente && quantidade <= 0) {
        Mensagem(UsuarioLogado + QStringLiteral(", é necessário informar a quantidade de etiquetas a emitir !!!"),
                 QStringLiteral(" Informação Incompleta !!!"));
        QtdeEtiqueta->setFocus();
        return;
    }
    // Sender labels repeat the address of a single row, so the filter must have narrowed the list
    // to the user's own record; with two or more rows there would be no telling which one is
    // meant.
    if (remetente && Lista.ativo() && Lista.totalRegistros() > 1) {
        Mensagem(UsuarioLogado + QStringLiteral(", Para emitir etiqueta de remetente é necessário ") +
                     QStringLiteral("que apenas um registro esteja filtrado no Arquivo que deve ser o seu endereço, portanto ") +
                     QStringLiteral("crie um Cliente com o seu nome e endereço e depois filtro apenas ele e mande gerar a "
                                    "etiqueta outra vez."),
                 QStringLiteral(" Definição Incompleta !!!"));
        QtdeEtiqueta->setFocus();
        return;
    }
    // Read again at every run: a change made with "Configurar" counts at once.
    const ConfigEtiqueta config = LeConfigEtiqueta(FormProceda->ZelvarLocal, TabelaConfigGrl);
    // An empty text means the settings can be used; otherwise the text is itself the message, and
    // nothing has been written yet.
    const QString recusa = RecusaConfigEtiqueta(config);
    if (!recusa.isEmpty()) {
        Mensagem(recusa, QStringLiteral("Atenção"));
        return;
    }
    const bool contato = CkUsarContato->isChecked();
    // Reads whichever row is current when called, so the same function serves the single sender
    // label and each step of the walk below.
    const auto etiqueta = [this, contato] {
        // A column that the list lacks gives an empty text instead of an error.
        const auto t = [this](const char* c) {
            const Campo f = Lista.campoSeExiste(QString::fromLatin1(c));
            return f.valido() ? f.comoTextoSql() : QString();
        };
        // The values go by position, name first and contact name last, so their order must follow
        // what EtiquetaMarketing expects.
        return EtiquetaMarketing({t("Nome"), t("Endereco"), t("Bairro"), t("Cep"), t("Cidade"), t("UF"), t("ContatoNome")},
                                 contato);
    };
    std::vector<QStringList> linhas;
    // With the list closed or empty no row is read and linhas stays empty.
    if (Lista.ativo() && !Lista.vazio()) {
        if (remetente) {
            Lista.primeiro();
            ProgressoMala->setMaximum(quantidade);
            // The label is built once and handed over with the quantity: for 30 labels, one text
            // and the number 30.
            linhas = LinhasRemetente(etiqueta(), quantidade, config.colunas);
        } else {
            // The bar counts rows here: with 40 filtered, the third label moves it to 3 of 40.
            ProgressoMala->setMaximum(Lista.totalRegistros());
            QStringList etiquetas;
            // Keeps the grid from following the cursor through every row. The matching call after
            // the loop must always be reached, so no early exit belongs between the two.
            DbgCliente->desabilitaControles();
            for (Lista.primeiro(); !Lista.eof(); Lista.proximo()) {
                etiquetas << etiqueta();
                ProgressoMala->setValue(int(etiquetas.size()));
            }
            DbgCliente->habilitaControles();
            linhas = LinhasEtiqueta(etiquetas, config.colunas);
        }
        // The sender branch sets only the maximum, so this is what fills its bar; after the walk
        // it makes sure the bar ends full.
        ProgressoMala->setValue(ProgressoMala->maximum());
    }
    // The print form is opened only after the lines have been written; if writing fails there is
    // nothing new to print, so the method stops here.
    if (!GravaEtiquetas(FormProceda->Tmp, linhas)) {
        Mensagem(UsuarioLogado + QStringLiteral(", não foi possível gravar as etiquetas !!!"), QStringLiteral("Atenção"));
        return;
    }
    PedidoEntrada pedido;
    pedido.entrada = QStringLiteral("ImprimeEtiqueta");
    // Printing gets its arguments from the same config whose column count arranged the lines, so
    // layout and print agree even if the settings change meanwhile.
    pedido.argumentos = ArgumentosEtiqueta(config);
    AbreEntrada(QStringLiteral("TMalaDireta"), pedido);
    // The walk leaves the cursor past the last row; this puts the user back on the first one.
    if (Lista.ativo()) Lista.primeiro();
    PnMalaDireta->hide();
}
