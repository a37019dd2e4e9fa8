/*
 * Runs the prospect screen, where rows of clipot are filtered, edited, imported in bulk and moved
 * on to client or stand-by. The constructor lets the base build the list, then adds its own
 * buttons, applies the user's rights and hangs the field and row rules on Lista. A row asked to
 * post by the grid goes through gravaLinha, which checks it, saves it and finds it again after the
 * reload. A second dataset, Visitas, follows the current prospect by its Fantasia while its page
 * is shown. The list condition lives in condicao_, which opening by name and cancelling the filter
 * rewrite and the bulk prospecting reuses. Refusals inside handlers end in AbortaSilenciosamente,
 * so several user actions run inside ExecutaSemAborto.
 */
#include "crm/telas/MktCliPot.h"
#include "platform/ui/LayoutFluxo.h"

#include "common/Contadores.h"
#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Servicos.h"
#include "core/Sql.h"
#include "core/Validacoes.h"
#include "common/PesquisaF3.h"
#include "common/telas/ListasTabela.h"
#include "crm/CapturaContatos.h"
#include "crm/ConversoesContato.h"
#include "crm/RegrasContatos.h"
#include "customers/Clientes.h"
#include "formularios/RegistroFormularios.h"
#include "schema/CarregaConfiguracao.h"
#include "platform/db/Citacao.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/Caminhos.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QString Usuario() { return UsuarioLogado; }

} // namespace

// The order in here matters: the filters and the edit fields are handed to montaTela before
// anything looks one up, and the visits page is added before the rights and the row rules are set.
TClientePotencial::TClientePotencial(QWidget* pai) : TListaContatos(TipoListaContato::Potencial, pai) {
    setObjectName(QStringLiteral("ClientePotencial"));
    Lista.setNome(QStringLiteral("CliPot"));
    using F = FiltroCampo;
    const auto P = TipoFiltro::Prefixo;
    // The first text of each entry is the name campoFiltro finds the field by. EdVendedor must
    // keep its name: the constructor, EditarCliente and CancelaFiltroClick look it up and use the
    // result without testing it. Inclusao appears twice on purpose, once as the start and once as
    // the end of a period.
    const std::vector<FiltroCampo> filtros = {
        F{"EdNomeCliente", "Nome Fantasia", "Fantasia", "Nome", P},
        F{"EdTipoCliente", "Tipo do Cliente", "TipoCli", "Tipo Cliente", P},
        F{"EdRazaoSocial", "Razão Social", "nome", "Raz Soc", P},
        F{"EdMidia", "Mídia indicação", "ciente", "Mídia", P},
        F{"EdContato", "Contato", "contato", "Contato", P},
        F{"EdIndicador", "Indicador", "Indicacao", "Tipo Indicação", P},
        F{"FtObservacao", "Observação", "historico", "Obs", TipoFiltro::Contem},
        F{"EdCPF", "CPF", "Cpf", "CPF", P},
        F{"EdEmpresa", "Empresa", "Empresa", "Empresa", P},
        F{"FtPlanoSaude", "Plano de Saúde", "PlanoSaude", "Convênio", P},
        F{"EdEmail", "Email", "Email", "Email", P},
        F{"EdCGC", "C.N.P.J.", "CGC", "CGC", P},
        F{"FiltroBairro", "Bairro", "Bairro", "Bairro", P},
        F{"EdVendedor", "Vendedor", "Vendedor", "Vendedor", P},
        F{"EdAtividade", "Atividade", "Atividade", "Atividade", P},
        F{"EdCidade", "Cidade", "Cidade", "Cidade", P},
        F{"InicioInclusao", "Início inclusão", "Inclusao", "Inclusão", TipoFiltro::DataHoraInicio},
        F{"FimInclusao", "Fim inclusão", "Inclusao", "Inclusão", TipoFiltro::DataHoraFim},
        F{"EdUF", "Sigla  do Estado ", "UF", "UF", TipoFiltro::Igual},
    };
    // The first two lists run in parallel, eight columns and eight titles, so a column added to
    // one needs its title at the same place in the other. The pairs after them carry column and
    // label together; the labels of Extra1 and Extra2 come from the configuration.
    montaTela(QStringLiteral("Cliente Potencial"),
              {"INCLUSAO", "id_cliente", "CONTATO", "empresa", "fantasia", "nome", "apelido", "foneresidencial"},
              {"Inclusão", "Id", "Contato", "Empresa (F3)", "Nome Fantasia", "Razão Social", "Nome Contato", "Fone Residêncial"},
              {{"TipoCli", "Qualificação"}, {"Identidade", "Identidade"}, {"CPF", "CPF"}, {"CGC", "C.N.P.J."},
               {"Nascimento", "Nascimento"}, {"InscricaoEstadual", "Inscrição Estadual"},
               {"InscricaoMunicipal", "Inscrição Municipal"}, {"Cep", "Cep"}, {"Endereco", "Endereço"},
               {"Numero", "Número"}, {"Bairro", "Bairro"}, {"Cidade", "Cidade"}, {"UF", "UF"}, {"Estado", "Estado"},
               {"Pais", "País"}, {"FoneComercial", "Fone Comercial"}, {"FoneCobranca", "Telefone Financeiro"},
               {"Celular", "Celular"}, {"Fax", "Fax"}, {"Email", "Email"}, {"Vendedor", "Vendedor"},
               {"Atividade", "Atividade"}, {"Indicacao", "Indicação"}, {"Ciente", "Mídia Indicação"},
               {"Situacao", "Situação"}, {"PlanoSaude", "Plano de Saúde"}, {"Codigo", "Código"},
               {"Extra1", ConfigGlobal.ClienteExtra1}, {"Extra2", ConfigGlobal.ClienteExtra2}},
              filtros, true, true);
    // Shortens the entries below: each list reads from the "rede" connection, and the last
    // argument may stay out. Only the sellers' entry gives it, as a whole select that joins two
    // tables. The texts are read as Latin-1, so plain ASCII names are the ones that arrive
    // unchanged.
    const auto L = [](const char* coluna, const char* tabela, const char* colunaLista, const char* filtro = "") {
        return ListaSuspensa{QString::fromLatin1(coluna), QString::fromLatin1(tabela), QStringLiteral("rede"),
                             QString::fromLatin1(colunaLista), QString::fromLatin1(filtro)};
    };
    // The sellers' list holds the active resellers and sellers.
    defineListas({L("TipoCli", "tipocli", "tipo"),
                  L("Vendedor", "vendedor", "nome",
                    "select nome from revenda where (demissao is null or demissao=0) and id_revenda>0 union "
                    "select nome from vendedor where (demissao is null or demissao=0) and id_vendedor>0"),
                  L("Atividade", "atividad", "atividade"), L("PlanoSaude", "convenio", "planosaude"),
                  L("Indicacao", "indica", "Indicacao"), L("Ciente", "ciente", "Descricao"),
                  L("Situacao", "situacao", "situacao"), L("Pais", "pais", "pais")});
    FtTipoPessoa = new QComboBox(PnFiltro);
    FtTipoPessoa->setObjectName(QStringLiteral("FtTipoPessoa"));
    FtTipoPessoa->addItems({QString(), QStringLiteral("Física"), QStringLiteral("Juridica")});
    // Inserting at rowCount() - 1 puts the new row just before the last one, which therefore stays
    // at the bottom: with 20 rows the combo lands at index 19 and the old last row moves to 20.
    if (auto* form = qobject_cast<QFormLayout*>(PnFiltro->layout())) form->insertRow(form->rowCount() - 1, QStringLiteral("Tipo Pessoa"), FtTipoPessoa);

    BtStandBy = new QPushButton(QStringLiteral("Stand &By"), this);
    BtStandBy->setObjectName(QStringLiteral("BtStandBy"));
    BtStandBy->setToolTip(QStringLiteral("converter cliente para posterior Análise (Alt + B)"));
    BtConverter = new QPushButton(QStringLiteral("&Converte Cliente"), this);
    BtConverter->setObjectName(QStringLiteral("BtConverter"));
    BtConverter->setToolTip(QStringLiteral("Converter para cliente (Alt + C)"));
    BtAgendaVisita = new QPushButton(QStringLiteral("Agendar Visita"), this);
    BtAgendaVisita->setObjectName(QStringLiteral("BtAgendaVisita"));
    BtEmail = new QPushButton(QStringLiteral("E-mail"), this);
    BtEmail->setObjectName(QStringLiteral("BtEmail"));
    BtEmail->setToolTip(QStringLiteral("Criar arquivo com lista de email"));
    // Each button goes in just before the bar's last item, and the count is read again for each
    // one, so they end up in the order written here. With 6 items the first goes to index 5, the
    // second to index 6.
    for (QPushButton* b : {BtStandBy, BtConverter, BtAgendaVisita, BtEmail}) barra_->insertWidget(barra_->count() - 1, b);
    montaPaineisLote();
    montaVisitas();
    limpaveis_ << QStringLiteral("Atividade");
    avancaCheio_ = {QStringLiteral("Endereco"), QStringLiteral("Bairro"), QStringLiteral("Cidade")};
    engoleDelete_ = true;
    // The keys the prospect screen's users know: Alt+L cancels, Alt+R
    // re-reads, Alt+E deletes (each only while its button may be used).
    Cancelar->setText(QStringLiteral("Cance&lar"));
    Refresh->setText(QStringLiteral("&Recarregar"));
    Excluir->setText(QStringLiteral("&Excluir"));
    Excluir->setToolTip(QStringLiteral("Excluir registro (Alt + R)"));
    Gravar->setToolTip(QStringLiteral("Salvar registro (Alt + S)"));

    // These rights are applied once, by disabling buttons. The right to alter a prospect is not
    // among them: it is tested in antesEditar, when a row is about to be changed.
    Excluir->setEnabled(TemDireito(QStringLiteral("clientepotencialexcluir")));
    Incluir->setEnabled(TemDireito(QStringLiteral("clientepotencialincluir")));
    BtConverter->setEnabled(TemDireito(QStringLiteral("clientepotencialconverter")));
    Imprimir->setEnabled(TemDireito(QStringLiteral("clientepotencialimprimir")));
    Imprimir->setToolTip(QStringLiteral("Preview de Impressão (Alt + P)"));
    BtAgendaVisita->setEnabled(TemDireito(QStringLiteral("agendavisitaver")));
    // Any non-blank clinic type counts as a clinic; spaces alone do not. The flag is passed on to
    // the window title when a prospect is opened by name.
    clinica_ = !ConfigGlobal.TipoClinica.trimmed().isEmpty();

    // A user who may not see other sellers' prospects sees only his own.
    if (!TemDireito(QStringLiteral("cliveroutrovendedor"))) {
        // The read-only state of this field is also the flag for the restriction: EditarCliente
        // and CancelaFiltroClick test isReadOnly() to know whether the list must stay limited to
        // this seller. Making the field read-only for another reason would switch the restriction
        // on there too.
        QLineEdit* vendedor = campoFiltro(QStringLiteral("EdVendedor"));
        vendedor->setText(NomeUsuario);
        vendedor->setReadOnly(true);
        vendedor->setStyleSheet(QStringLiteral("QLineEdit { background: silver; }"));
    }

    connect(BtStandBy, &QPushButton::clicked, this, &TClientePotencial::StandByClick);
    connect(BtConverter, &QPushButton::clicked, this, &TClientePotencial::ConverterClick);
    connect(BtEmail, &QPushButton::clicked, this, &TClientePotencial::BtEmailClick);
    // An agenda form that is already open is reused and a new one is created only when there is
    // none; either way it then receives the AgendaExecutar request with the name of the user.
    connect(BtAgendaVisita, &QPushButton::clicked, this, [] {
        const QString classe = QStringLiteral("TAgendaVisita");
        QWidget* f = InstanciaFormulario(classe);
        if (!f) f = CriaFormulario(classe);
        ChamaEntrada(f, classe, PedidoEntrada{QStringLiteral("AgendaExecutar"), {NomeUsuario}});
    });

    // The inclusion date and the id are filled by novoRegistro when a row is started, so the grid
    // does not let them be typed over.
    DbgCliente->setColunaSomenteLeitura(QStringLiteral("INCLUSAO"), true);
    DbgCliente->setColunaSomenteLeitura(QStringLiteral("id_cliente"), true);
    DbgCliente->setColunaSomenteLeitura(QStringLiteral("CONTATO"), true);

    auto& ev = Lista.eventos();
    // Fills what a new row must have before the user types: the default company when the main form
    // exists, the moment of inclusion and the next id, one above the last value found (after 41
    // comes 42). Clearing fantasiaAnterior_ matters because gravaLinha hands it to the save, and a
    // name left from an earlier edit would be taken for this row's old name.
    ev.novoRegistro = [this](Consulta& c) {
        if (FormProceda) c.campo(u"Empresa").define(FormProceda->EmpresaPadrao);
        c.campo(u"Inclusao").define(DataHoraAtual);
        c.campo(u"id_cliente").defineInteiro(UltimoValorCampo(QStringLiteral("clipot"), QStringLiteral("rede"),
                                                              QStringLiteral("id_cliente")) + 1);
        fantasiaAnterior_.clear();
    };
    // Two gates stand before an edit, the right to alter and the user's confirmation, and a
    // refusal at either aborts it. gravaLinha also opens an edit when the list is only being
    // browsed, so a save started from there meets the same gates.
    ev.antesEditar = [this](Consulta& c) {
        if (!TemDireito(QStringLiteral("clientepotencialalterar"))) {
            Mensagem(Usuario() + QStringLiteral(", você não tem direito a alterar este arquivo !!!"), QStringLiteral("Atenção"),
                     QStringLiteral("ERRO"));
            AbortaSilenciosamente();
        }
        if (!Pergunta(Usuario() + QStringLiteral(", Deseja Realmente alterar este Arquivo ?"))) AbortaSilenciosamente();
        // Kept from before the first change, because the save needs the old trade name beside the
        // new one. It is taken only after both gates have let the edit through.
        fantasiaAnterior_ = c.campo(u"Fantasia").comoTexto();
    };
    // A post the grid asks for (leaving the row) goes through the same save.
    ev.antesGravar = [this](Consulta&) {
        gravaLinha();
        // The abort follows whatever gravaLinha returned: on success the row has already been
        // saved there, and on failure it must not be posted, so in neither case may the grid's own
        // post go on.
        AbortaSilenciosamente();
    };
    // While a new prospect is typed, its trade name is also its legal name
    // until one is given.
    Lista.setAoAlterar(QStringLiteral("Fantasia"), [](Campo f) {
        Consulta& c = f.consulta();
        // Only an empty legal name is filled, so the first trade name is the one copied: with Nome
        // empty, giving "Alfa" sets both, and changing Fantasia to "Beta" afterwards leaves Nome
        // at "Alfa". Rows being edited, not inserted, are left alone.
        if (c.estado() == EstadoConsulta::Insercao && c.campo(u"Nome").comoTexto().isEmpty())
            c.campo(u"Nome").define(f.comoTexto());
    });
    Lista.setAoDefinirTexto(QStringLiteral("Cep"), [](Campo f, const QString& texto) { DefineCep(f.consulta(), texto); });
    // A company number without digits is no number; a wrong one is refused;
    // a repeated one only when the user says so.
    Lista.setAoDefinirTexto(QStringLiteral("CGC"), [](Campo f, const QString& texto) {
        // A mask with nothing typed in it, such as "../-", has no digits and is stored as an empty
        // text. That keeps the row among the natural persons in completaFiltro, which goes by an
        // empty or null CGC.
        if (SoNumeros(texto).trimmed().isEmpty()) {
            f.define(QString());
            return;
        }
        if (!ValidaCnpj(texto)) {
            Atencao(Usuario() + QStringLiteral(", Dígito Verificador do CNPJ Incorreto. Verifique !!!"));
            AbortaSilenciosamente();
        }
        // The row's own Recno is left out of the search, so entering the same number again on a
        // saved prospect does not report the prospect as a duplicate of itself. One match is
        // enough, since only a name is needed for the question.
        const QString outro = ValorSql(QStringLiteral("select Fantasia from clipot where cgc=") + CitaTextoSql(texto) +
                                       QStringLiteral(" and recno<>") +
                                       QString::number(f.consulta().campo(u"Recno").comoInteiro()) + QStringLiteral(" limit 0,1"));
        if (!outro.isEmpty() &&
            !Pergunta(Usuario() + QStringLiteral(", CNPJ de Número [ ") + texto + QStringLiteral(" ]  já existe para o Cliente [") +
                      outro + QStringLiteral(" ] Gostria de criar mesmo assim ?")))
            AbortaSilenciosamente();
        // With the lookup switched off in the configuration the number is stored here and the
        // handler ends, so neither the internet test nor the question about the register is
        // reached.
        if (!ConfigAtiva(QStringLiteral("buscacnpjpotcliente"))) {
            f.define(texto);
            return;
        }
        // The register data come from the federal service: without the internet the number waits.
        if (!InternetAtiva(true)) {
            Atencao(Usuario() +
                    QStringLiteral(", podemos pesquisar no site na Receita Federal os dados desse cliente a partir "
                                   "do CNPJ, mas você precisa estar conectado a internet, se preferir pode "
                                   "desativar essa função na configuração em cadastro de fornecedor !!!"));
            AbortaSilenciosamente();
        }
        // Stored before the question, so the number stays in the row when the user declines the
        // search or when no lookup function has been set in ConsultarCnpjGancho.
        f.define(texto);
        if (Pergunta(Usuario() + QStringLiteral(" deseja buscar dados deste CNPJ na Receita Federal ?"), 20) &&
            ConsultarCnpjGancho)
            ConsultarCnpjGancho(texto, f.consulta(), QStringLiteral("clipot"));
    });
    // State name and code stay paired.
    Lista.setAoAlterar(QStringLiteral("Estado"), [](Campo f) {
        const QString uf = ValorSql(QStringLiteral("select codigo from estado where descricao=") + CitaTextoSql(f.comoTexto()));
        if (!uf.isEmpty() && uf != f.consulta().campo(u"UF").comoTexto()) f.consulta().campo(u"UF").define(uf);
    });
    Lista.setAoAlterar(QStringLiteral("UF"), [](Campo f) {
        const QString e = ValorSql(QStringLiteral("select descricao from estado where codigo=") + CitaTextoSql(f.comoTexto()));
        if (!e.isEmpty() && e != f.consulta().campo(u"Estado").comoTexto()) f.consulta().campo(u"Estado").define(e);
    });
}

TClientePotencial::~TClientePotencial() {
    // The list outlives this part of the screen: its moves must not reach the visits.
    Lista.eventos().depoisRolar = nullptr;
    // Cleared before the close, so that a row move raised while the dataset closes no longer runs
    // the handler that writes to the visit's text box.
    Visitas.eventos().depoisRolar = nullptr;
    Visitas.fecha();
}

// Opens the screen on one prospect, or on the general list when no name is given. A name that is
// not found may be registered at once. Any non-empty mode makes the window application modal, but
// only "Modal" also makes gravaLinha hand the saved name back through VidaCliente.
void TClientePotencial::EditarCliente(const QString& modo, const QString& nome) {
    modo_ = modo;
    if (!nome.isEmpty()) {
        // The name may hold quotes, so it goes through CitaTextoSql before it joins the condition.
        condicao_ = QStringLiteral(" where Fantasia=") + CitaTextoSql(nome);
        MontaPrincipal(false);
        if (Lista.vazio()) {
            if (Pergunta(Usuario() + QStringLiteral(", Cliente Potencial [") + nome +
                         QStringLiteral("] deseja Cadastra-lo agora ?"))) {
                // An abort raised while the row is being started ends here, so the window is still
                // titled and shown.
                ExecutaSemAborto([&] {
                    Lista.anexa();
                    Lista.campo(u"Fantasia").define(nome);
                    Lista.campo(u"Nome").define(nome);
                });
            } else {
                // The user declined, so the condition that matched nothing is dropped before
                // loading again; left in place it would keep the list empty.
                condicao_.clear();
                MontaPrincipal(false);
            }
        }
        // The count kept here is the base for later titles: gravaLinha raises it for a new row,
        // and the two conversions lower it, without counting the table again.
        contador_ = Lista.totalRegistros();
        setWindowTitle(TituloLista(tipo_, contador_, false, clinica_));
    } else {
        MontaPrincipal(true);
    }
    // The seller restriction replaces whatever the opening loaded.
    if (campoFiltro(QStringLiteral("EdVendedor"))->isReadOnly()) SigaFiltroClick();
    if (modo.isEmpty()) {
        show();
    } else {
        setWindowModality(Qt::ApplicationModal);
        show();
    }
}

// Builds the import and prospecting panels once and leaves them hidden. Their combos are created
// empty: BtImportarClick and BtParlexClick fill them at each opening, so the choices are as fresh
// as the tables.
void TClientePotencial::montaPaineisLote() {
    BtImportar = new QPushButton(QStringLiteral("Importar"), this);
    BtImportar->setObjectName(QStringLiteral("BtImportar"));
    BtImportar->setToolTip(QStringLiteral("Importar clientes potenciais de um arquivo txt (nome;telefone)"));
    BtParlex = new QPushButton(QStringLiteral("Prospecção"), this);
    BtParlex->setObjectName(QStringLiteral("BtParlex"));
    BtParlex->setToolTip(QStringLiteral("Gerar atividades para os clientes filtrados"));
    for (QPushButton* b : {BtImportar, BtParlex}) barra_->insertWidget(barra_->count() - 1, b);

    PnImportarTxt = new QGroupBox(QStringLiteral("Importar Clientes Potenciais"), this);
    PnImportarTxt->setObjectName(QStringLiteral("PnImportarTxt"));
    {
        auto* f = new QFormLayout(PnImportarTxt);
        auto* arquivo = new QHBoxLayout;
        EdLocalArquivo = new QLineEdit(PnImportarTxt);
        // The path cannot be typed; it arrives only through EscolheArquivoClick, which accepts
        // existing files.
        EdLocalArquivo->setReadOnly(true);
        auto* pasta = new QPushButton(QStringLiteral("..."), PnImportarTxt);
        pasta->setFixedWidth(32);
        arquivo->addWidget(EdLocalArquivo, 1);
        arquivo->addWidget(pasta);
        f->addRow(QStringLiteral("Nome do Arquivo Para Importar txt (Local)"), arquivo);
        CbAtividade = new QComboBox(PnImportarTxt);
        CbVendedor = new QComboBox(PnImportarTxt);
        f->addRow(QStringLiteral("Atividade"), CbAtividade);
        f->addRow(QStringLiteral("Vendedor"), CbVendedor);
        EdProcessando = new QLineEdit(PnImportarTxt);
        EdProcessando->setReadOnly(true);
        f->addRow(QStringLiteral("Processando"), EdProcessando);
        auto* b = new QHBoxLayout;
        SigaTxt = new QPushButton(QStringLiteral("Siga"), PnImportarTxt);
        auto* esc = new QPushButton(QStringLiteral("Esc"), PnImportarTxt);
        b->addStretch();
        b->addWidget(SigaTxt);
        b->addWidget(esc);
        f->addRow(b);
        connect(pasta, &QPushButton::clicked, this, &TClientePotencial::EscolheArquivoClick);
        connect(SigaTxt, &QPushButton::clicked, this, &TClientePotencial::SigaTxtClick);
        connect(esc, &QPushButton::clicked, this, &TClientePotencial::SaidaPaineisClick);
    }
    PnImportarTxt->hide();

    PnProspeccao = new QGroupBox(QStringLiteral("Prospecção de clientes"), this);
    PnProspeccao->setObjectName(QStringLiteral("PnProspeccao"));
    {
        auto* f = new QFormLayout(PnProspeccao);
        CbAtividadeProspectar = new QComboBox(PnProspeccao);
        f->addRow(QStringLiteral("Atividade"), CbAtividadeProspectar);
        EdProc = new QLineEdit(PnProspeccao);
        EdProc->setReadOnly(true);
        f->addRow(QStringLiteral("Processando"), EdProc);
        auto* b = new QHBoxLayout;
        SigaProspectar = new QPushButton(QStringLiteral("Siga"), PnProspeccao);
        auto* esc = new QPushButton(QStringLiteral("Esc"), PnProspeccao);
        b->addStretch();
        b->addWidget(SigaProspectar);
        b->addWidget(esc);
        f->addRow(b);
        connect(SigaProspectar, &QPushButton::clicked, this, &TClientePotencial::SigaProspectarClick);
        connect(esc, &QPushButton::clicked, this, &TClientePotencial::SaidaPaineisClick);
    }
    PnProspeccao->hide();
    // Both panels show over the list (MostraPainel), out of the window's
    // layout: in it they made the window taller than the display.
    for (QGroupBox* p : {PnImportarTxt, PnProspeccao}) {
        p->setAutoFillBackground(true);
        // The rule is tied to the panel's object name so that it does not spread to other group
        // boxes. arg() replaces both %1 at once, giving QGroupBox#PnProspeccao in the two
        // selectors, and so the object name has to be set before this point.
        p->setStyleSheet(QStringLiteral("QGroupBox#%1 { background-color: palette(window); border: 2px solid #003366; padding-top: 1.4em; }"
                                        " QGroupBox#%1::title { subcontrol-origin: padding; left: 8px; top: 4px; }")
                             .arg(p->objectName()));
    }
    connect(BtImportar, &QPushButton::clicked, this, &TClientePotencial::BtImportarClick);
    connect(BtParlex, &QPushButton::clicked, this, &TClientePotencial::BtParlexClick);
}

// The combos are filled before the panel appears, and the other panel is hidden first, since both
// are shown over the same list.
void TClientePotencial::BtImportarClick() {
    Conexao& rede = FormProceda->ZelvarRede;
    PreencheCombo(CbAtividade, rede, QStringLiteral("Atividad"), QStringLiteral("Atividade"), QString(), QString(), true,
                  true);
    PreencheCombo(CbVendedor, rede, QStringLiteral("vendedor"), QStringLiteral("nome"), QString(), QString(), true, true);
    PnProspeccao->hide();
    MostraPainel(PnImportarTxt, EdLocalArquivo, width(), height(), true);
}

void TClientePotencial::EscolheArquivoClick() {
    // Emptied before the dialog opens, so cancelling it does not leave the earlier choice in
    // place: SigaTxtClick then finds no file and asks for one.
    EdLocalArquivo->clear();
    const QString arquivo = QFileDialog::getOpenFileName(this, QStringLiteral("Importar"),
                                                         JuntaCaminho(PastaPrograma(), QStringLiteral("txt")),
                                                         QStringLiteral("Txt (*.txt)"));
    if (!arquivo.isEmpty() && QFileInfo::exists(arquivo)) EdLocalArquivo->setText(arquivo);
}

// Checks the file, the activity and the seller in that order and then imports, with the activity
// and the seller passed along for the whole file. No return follows the warnings, so the checks
// depend on AtencaoEFoca leaving the block, which is why it all runs inside ExecutaSemAborto.
void TClientePotencial::SigaTxtClick() {
    ExecutaSemAborto([this] {
        if (EdLocalArquivo->text().isEmpty())
            AtencaoEFoca(UsuarioLogado + QStringLiteral(" nome do arquivo não pode ficar em branco, click na pasta e "
                                                        "escolha o arquivo !!!"),
                         EdLocalArquivo);
        if (CbAtividade->currentText().trimmed().isEmpty())
            AtencaoEFoca(UsuarioLogado + QStringLiteral(" Atividade não pode ficar em branco !!!"), CbAtividade);
        if (CbVendedor->currentText().trimmed().isEmpty())
            AtencaoEFoca(UsuarioLogado + QStringLiteral(" nome do vendedor não pode ficar em branco !!!"), CbVendedor);
        // The function given last is called back with a running counter and a name, shown as the
        // counter, a dash and the name, so the user can follow a long file.
        const int feitas = ImportaPotenciais(EdLocalArquivo->text(), CbAtividade->currentText(), CbVendedor->currentText(),
                                             [this](int contador, const QString& nome) {
                                                 EdProcessando->setText(QString::number(contador) + QStringLiteral(" - ") + nome);
                                             });
        // A negative result is not a count: the progress field then keeps its last text instead of
        // announcing the end. Zero does count as finished and shows "0 - concluído".
        if (feitas >= 0) EdProcessando->setText(QString::number(feitas) + QStringLiteral(" - concluído"));
    });
}

// Offers only the activities of one fixed type, read again at each opening, and hides the import
// panel so that the two do not lie over each other.
void TClientePotencial::BtParlexClick() {
    PreencheCombo(CbAtividadeProspectar, FormProceda->ZelvarRede, QStringLiteral("icatividade"),
                  QStringLiteral("NomeAtividade"), QStringLiteral("tipoatividade=") + CitaTextoSql(QStringLiteral("Automática Ventro")),
                  QString(), true, true);
    PnImportarTxt->hide();
    MostraPainel(PnProspeccao, CbAtividadeProspectar, width(), height(), true);
}

void TClientePotencial::SigaProspectarClick() {
    ExecutaSemAborto([this] {
        const QString atividade = CbAtividadeProspectar->currentText().trimmed();
        if (atividade.isEmpty())
            AtencaoEFoca(UsuarioLogado + QStringLiteral(" nome do atividade não pode ficar em branco !!!"),
                         CbAtividadeProspectar);
        // Declining keeps the panel open with the focus on the activity, so another can be chosen.
        // The question covers the whole filtered set, not just the current row.
        if (!Pergunta(UsuarioLogado + QStringLiteral(", tem certeza que quer gerar atendimento para todos os clientes "
                                                     "filtrados ?"))) {
            CbAtividadeProspectar->setFocus();
            return;
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The count is shown on the way; a failed write stops the run and was
        // shown by its executor, the activities created before it stay.
        static_cast<void>(
            GeraProspeccao(atividade, condicao_, [this](const QString& fantasia) { EdProc->setText(fantasia); }));
        QApplication::restoreOverrideCursor();
        PnProspeccao->hide();
        PnImportarTxt->hide();
    });
}

// One way out for both panels and for the e-mail list; hiding one that is already hidden does
// nothing, so it need not know which was open. The focus goes back to the grid.
void TClientePotencial::SaidaPaineisClick() {
    PnImportarTxt->hide();
    PnProspeccao->hide();
    PnListaEmail->hide();
    DbgCliente->setFocus();
}

// The kind of person is not stored but read from the company number: none means a natural person.
// Null has to be named in the first case because in SQL a comparison with null is never true; for
// the same reason CGC<>'' already leaves the null rows out of the second. The blank choice adds no
// condition.
void TClientePotencial::completaFiltro(FiltroContatos& f) {
    if (FtTipoPessoa->currentText() == u"Física")
        f.expressao(QStringLiteral("(CGC='' or cgc is null)"), QStringLiteral("(Pessoa Física)"));
    else if (FtTipoPessoa->currentText() == u"Juridica")
        f.expressao(QStringLiteral("CGC<>''"), QStringLiteral("(Pessoa Jurídica)"));
}

// For a user held to his own prospects, cancelling the filter does not empty the condition: it is
// rebuilt from the locked seller field, so the full list never loads. Other users get the list
// without a condition. The filter's description is cleared in both cases.
void TClientePotencial::CancelaFiltroClick() {
    QLineEdit* vendedor = campoFiltro(QStringLiteral("EdVendedor"));
    descricao_.clear();
    if (vendedor->isReadOnly()) {
        condicao_ = CondicaoVendedor(vendedor->text());
        MontaPrincipal(false);
        return;
    }
    condicao_.clear();
    MontaPrincipal(true);
}

// Brings the user to the field a check refused: the entry field if the column has one, otherwise
// the grid column. A column found in neither place leaves the focus where it is.
void TClientePotencial::focaCampo(const QString& coluna) {
    if (EditDados* e = campoEntrada(coluna)) e->setFocus();
    else if (DbgCliente->colunaDoCampo(coluna) >= 0) DbgCliente->selecionaColuna(coluna);
}

// The single path for saving: a pending visit first, then the prospect. False means that something
// was refused or there was nothing to save, and the row stays as it is for the user to correct.
bool TClientePotencial::gravaLinha() {
    // A visit given a seller through F3 is saved by the same button.
    if (Visitas.estado() == EstadoConsulta::Edicao) {
        if (!Visitas.grava()) return false;
        // With the visit saved and the prospect only being browsed, the work is done. Going on
        // would open an edit on the prospect and ask about a change nobody made; if the prospect
        // is also being changed, the save continues with it.
        if (Lista.estado() == EstadoConsulta::Navegacao) return true;
    }
    // Read before anything is saved, because the state no longer tells a new row from an old one
    // afterwards, and only a new row raises the counter in the title.
    const bool novo = Lista.estado() == EstadoConsulta::Insercao;
    if (Lista.estado() == EstadoConsulta::Navegacao) {
        if (Lista.vazio()) return false;
        Lista.edita();
    }
    // The field being typed is written before the checks read the row.
    if (QWidget* w = focusWidget()) w->clearFocus();
    QString campo;
    // campo receives the column that failed, and focaCampo takes the user to it.
    if (!VerificaGravacaoPotencial(Lista, &campo)) {
        focaCampo(campo);
        return false;
    }
    if (!SalvaClientePotencial(Lista, fantasiaAnterior_)) return false;
    // Both values are read before the reload below, after which the current row may be another
    // one. Recno then brings the cursor back to the row just saved, even if its name was changed.
    const qint64 recno = Lista.campo(u"Recno").comoInteiro();
    const QString fantasia = Lista.campo(u"Fantasia").comoTexto();
    fantasiaAnterior_.clear();
    if (novo) setWindowTitle(TituloContador(tipo_, ++contador_));
    if (modo_ == u"Modal" && FormProceda) FormProceda->VidaCliente = fantasia;
    Lista.atualiza();
    Lista.localiza(QStringLiteral("Recno"), QString::number(recno));
    return true;
}

// The name and Recno are read while the row still exists. The list is reloaded whether or not the
// deletion worked, so it shows what the table really holds, and the caller gets the outcome.
bool TClientePotencial::apagaLinha() {
    const QString fantasia = Lista.campo(u"Fantasia").comoTexto();
    const bool ok = ExcluiClientePotencial(fantasia, Lista.campo(u"Recno").comoInteiro());
    Lista.atualiza();
    DbgCliente->setFocus();
    return ok;
}

// ---- visits and e-mail --------------------------------------------------------------------------

void TClientePotencial::montaVisitas() {
    Visitas.setConexao(FormProceda ? &FormProceda->ZelvarRede : nullptr);
    Visitas.setNome(QStringLiteral("Agenda"));
    Visitas.setTabela(QStringLiteral("agenda"));
    PgVisitas = new QWidget(Paginas);
    PgVisitas->setObjectName(QStringLiteral("PgVisitas"));
    DbgVisitas = new GradeDados(PgVisitas);
    DbgVisitas->setObjectName(QStringLiteral("DbgVisitas"));
    DbgVisitas->setConsulta(&Visitas);
    const QStringList colunas{QStringLiteral("DataInicio"), QStringLiteral("DataFim"),   QStringLiteral("Vendedor"),
                              QStringLiteral("Contato"),    QStringLiteral("local"),     QStringLiteral("QuemMarcou"),
                              QStringLiteral("DataHoraConfirmado")};
    const QStringList titulos{QStringLiteral("Início"),  QStringLiteral("Término"), QStringLiteral("Vendedor [ F3 ]"),
                              QStringLiteral("Contato"), QStringLiteral("Local"),   QStringLiteral("Quem Marcou"),
                              QStringLiteral("Confirmado")};
    DbgVisitas->setColunas(colunas);
    for (int i = 0; i < colunas.size(); ++i) DbgVisitas->setTitulo(colunas[i], titulos[i]);
    // Visits are not typed in this grid. The one change offered is the seller, through F3, which
    // works on the dataset and not on the cell.
    DbgVisitas->setSomenteLeitura(true);
    MemoVisita = new QPlainTextEdit(PgVisitas);
    MemoVisita->setObjectName(QStringLiteral("MemoVisita"));
    MemoVisita->setReadOnly(true);
    auto* layout = new QVBoxLayout(PgVisitas);
    layout->addWidget(DbgVisitas, 3);
    layout->addWidget(new QLabel(QStringLiteral("Observação da visita"), PgVisitas));
    layout->addWidget(MemoVisita, 1);
    Paginas->addTab(PgVisitas, QStringLiteral("Visitas"));

    // The visits are read only when their page comes to the front, so browsing prospects on the
    // other pages does not run a query for each row.
    connect(Paginas, &QTabWidget::currentChanged, this, [this](int pagina) {
        if (Paginas->widget(pagina) == PgVisitas) CarregaVisitas();
    });
    // The page follows the prospect while it is shown.
    Lista.eventos().depoisRolar = [this](Consulta&) {
        if (Paginas->currentWidget() == PgVisitas) CarregaVisitas();
    };
    Visitas.eventos().depoisRolar = [this](Consulta& v) {
        MemoVisita->setPlainText(v.ativo() && !v.vazio() ? v.campo(u"Observacao").comoTexto() : QString());
    };
    DbgVisitas->setAoTecla([this](int tecla, Qt::KeyboardModifiers) {
        // An empty page has no current column: F3 there says a visit comes first.
        if (tecla != Qt::Key_F3) return false;
        // On a page with visits F3 counts only in the seller column; in another column the key is
        // given back unhandled. The column name is compared without regard to case.
        if (Visitas.ativo() && !Visitas.vazio() &&
            DbgVisitas->campoAtual().compare(QLatin1String("Vendedor"), Qt::CaseInsensitive) != 0)
            return false;
        PesquisaVendedorVisita();
        return true;
    });
}

// Reads the visits of the current prospect, tied to it by the trade name and not by an id, ordered
// by their start. Any text left from the previous prospect's visit is replaced at the end.
void TClientePotencial::CarregaVisitas() {
    if (!FormProceda) return;
    const QString fantasia = Lista.ativo() && !Lista.vazio() ? Lista.campo(u"Fantasia").comoTexto() : QString();
    AbreSql(Visitas, FormProceda->ZelvarRede,
            QStringLiteral("select * from agenda where Fantasia=") + CitaTextoSql(fantasia) + QStringLiteral(" order by DataInicio"));
    DbgVisitas->resizeColumnsToContents();
    CorTituloGrade(DbgVisitas, 0x800000, 0xFFFFFF, 0);
    // Set here as well as in the row-move handler, so the text is right after each load, and blank
    // when there are no visits, without counting on a move being raised.
    MemoVisita->setPlainText(Visitas.ativo() && !Visitas.vazio() ? Visitas.campo(u"Observacao").comoTexto() : QString());
}

void TClientePotencial::PesquisaVendedorVisita() {
    ExecutaSemAborto([this] {
        if (!Visitas.ativo() || Visitas.vazio()) {
            Atencao(Usuario() + QStringLiteral(", Para alterar um é necessário Icnluir um Agendamento Primeiro !!!"));
            return;
        }
        // The chosen name is written to a field, so the visit must be in edit first; one already
        // in edit is left as it is. Nothing is saved here: the visit waits in edit until
        // gravaLinha posts it.
        if (Visitas.estado() == EstadoConsulta::Navegacao) Visitas.edita();
        PesquisaF3(QStringLiteral("vendedor"), QStringLiteral("ZelvarRede"), QStringLiteral("Nome"), QString(), QString(),
                   QStringLiteral("Relação de Vendedores"), 100, 0, 0, 400, Visitas.campo(u"Vendedor"));
    });
}

// The same button deletes what the current page shows: a visit on the visits page, and the
// prospect, through the base class, on the others. After a visit is deleted the page is read
// again.
void TClientePotencial::ExcluirClick() {
    if (Paginas->currentWidget() != PgVisitas) {
        TListaContatos::ExcluirClick();
        return;
    }
    ExecutaSemAborto([this] {
        if (!Visitas.ativo() || Visitas.vazio()) {
            Atencao(Usuario() + QStringLiteral(", Impossível Excluir, Arquivo de Agenda Vazio !!!"));
            return;
        }
        const QString inicio = Visitas.campo(u"DataInicio").comoTexto();
        if (!Pergunta(Usuario() + QStringLiteral(", Deseja Excluir o Agendamento do dia [ ") + inicio + QStringLiteral(" ] ?")))
            return;
        ApagaRegistro(Visitas);
        CarregaVisitas();
    });
}

// The typed message comes back in MemoDescricao, and a blank one ends the action. The e-mail form
// then receives the sender, the prospect's name, a subject made of "(Retorno) " and that name, and
// the trimmed address.
void TClientePotencial::BtEmailClick() {
    if (!FormProceda || !Lista.ativo() || Lista.vazio()) return;
    FormProceda->PedeObservacao(QStringLiteral("Digite sua Mensagem de Email"), 0x800000, 0);
    if (FormProceda->MemoDescricao.trimmed().isEmpty()) return;
    const QString fantasia = Lista.campo(u"Fantasia").comoTexto();
    AbreEntrada(QStringLiteral("TFormEmailEnviar"), QStringLiteral("CriarEmail"),
                {QStringLiteral("Direto"), UsuarioLogado, fantasia, QStringLiteral("(Retorno) ") + fantasia,
                 Lista.campo(u"Email").comoTexto().trimmed()});
}

// Sorting is allowed only while no row is being inserted or edited; a list not yet open passes
// too, having nothing pending.
bool TClientePotencial::podeOrdenar() {
    if (Lista.estado() == EstadoConsulta::Navegacao || Lista.estado() == EstadoConsulta::Inativa) return true;
    Atencao(Usuario() + QStringLiteral(" Você está em modo de Inclusão não é possível redefinir order de exibição !!!"));
    DbgCliente->setFocus();
    return false;
}

// A converted prospect leaves this list, so the title's counter drops by one, but only when the
// conversion reports success. It stops at zero: 12 becomes 11, and 0 stays 0.
void TClientePotencial::StandByClick() {
    ExecutaSemAborto([this] {
        if (ConverteContato(ConversaoContato::PotencialParaStandBy, Lista))
            setWindowTitle(TituloContador(tipo_, contador_ = qMax(0, contador_ - 1)));
    });
}

// Follows the same steps as StandByClick, with the client as the destination; the new counter is
// stored and shown in one expression.
void TClientePotencial::ConverterClick() {
    ExecutaSemAborto([this] {
        if (ConverteContato(ConversaoContato::PotencialParaCliente, Lista))
            setWindowTitle(TituloContador(tipo_, contador_ = qMax(0, contador_ - 1)));
    });
}
