#include "crm/telas/MktCliMkt.h"

#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "crm/CapturaContatos.h"
#include "crm/ConversoesContato.h"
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
#include <QPushButton>

TClienteMarketing::TClienteMarketing(QWidget* pai) : TListaContatos(TipoListaContato::Marketing, pai) {
    setObjectName(QStringLiteral("ClienteMarketing"));
    Lista.setNome(QStringLiteral("CliMkt"));
    using F = FiltroCampo;
    const auto P = TipoFiltro::Prefixo;
    const QString extra1 = ConfigGlobal.ClienteExtra1, extra2 = ConfigGlobal.ClienteExtra2;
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
    montaTela(QStringLiteral("Cliente Tele Marketing"),
              {"empresa", "TIPO", "NOME", "CONTATONOME", "Indicacao", "LIGACAO"},
              {"Empresa [F3]", "Tipo Cliente [ F3 ]", "Nome", "Contato Nome", "Indicação [ F3 ]", "Último Contato"},
              {{"Vendedor", "Vendedor"}, {"TelefoneComercial", "Fone Comercial"},
               {"TelefoneResidencial", "Fone Residencial"}, {"Celular", "Celular"}, {"Fax", "Fax"}, {"Email", "Email"},
               {"Endereco", "Endereço"}, {"Bairro", "Bairro"}, {"Cidade", "Cidade"}, {"Cep", "Cep"}, {"UF", "UF"},
               {"Estado", "Estado"}, {"Atividade", "Atividade"}, {"Situacao", "Situação"}, {"Extra1", extra1},
               {"Extra2", extra2}},
              filtros, false, true);
    CkNaoLigou = new QCheckBox(QStringLiteral("Apenas os que não Foram Contactados"), PnFiltro);
    CkNaoLigou->setObjectName(QStringLiteral("CkNaoLigou"));
    if (auto* form = qobject_cast<QFormLayout*>(PnFiltro->layout())) form->insertRow(form->rowCount() - 1, CkNaoLigou);

    Pesquisar = new QPushButton(QStringLiteral("&Busca"), this);
    Pesquisar->setObjectName(QStringLiteral("Pesquisar"));
    EdCliente = new QLineEdit(this);
    EdCliente->setObjectName(QStringLiteral("EdCliente"));
    EdCliente->setPlaceholderText(QStringLiteral("Pesquisar Cliente"));
    EdCliente->hide();
    ConverterPotencial = new QPushButton(QStringLiteral("&Converte p/ Potencial"), this);
    ConverterPotencial->setObjectName(QStringLiteral("ConverterPotencial"));
    ConverterStandBy = new QPushButton(QStringLiteral("&Converte p/ Stand By"), this);
    ConverterStandBy->setObjectName(QStringLiteral("ConverterStandBy"));
    Captura = new QPushButton(QStringLiteral("&Captura"), this);
    Captura->setObjectName(QStringLiteral("Captura"));
    Captura->setToolTip(QStringLiteral("Captura arquivo texto para carga no telemarketing"));
    for (QWidget* b : std::initializer_list<QWidget*>{Pesquisar, EdCliente, ConverterPotencial, ConverterStandBy, Captura})
        barra_->insertWidget(barra_->count() - 1, b);

    connect(ConverterPotencial, &QPushButton::clicked, this, &TClienteMarketing::ConverterPotencialClick);
    connect(ConverterStandBy, &QPushButton::clicked, this, &TClienteMarketing::ConverterStandByClick);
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
    connect(DbgCliente, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (DbgCliente->campoDaColuna(i.column()).compare(QStringLiteral("LIGACAO"), Qt::CaseInsensitive) == 0)
            ExecutaSemAborto([this] { RegistraLigacao(); });
    });
    // While a panel is open the row is not saved.
    connect(FiltroOff, &QPushButton::clicked, Gravar, [this] { Gravar->setEnabled(false); });
    connect(FiltroOn, &QPushButton::clicked, Gravar, [this] { Gravar->setEnabled(false); });
    for (QPushButton* b : {SigaFiltro, SaidaFiltrar}) connect(b, &QPushButton::clicked, Gravar, [this] { Gravar->setEnabled(true); });

    auto& ev = Lista.eventos();
    ev.antesEditar = [](Consulta&) {
        if (TemDireito(QStringLiteral("clientemktalterar"))) return;
        Atencao(UsuarioLogado + QStringLiteral(", você não tem direito a alterar este arquivo !!!"));
        AbortaSilenciosamente();
    };
    ev.antesGravar = [this](Consulta& c) {
        QString campo;
        if (VerificaGravacaoMarketing(c, &campo)) return;
        if (DbgCliente->colunaDoCampo(campo) >= 0) DbgCliente->selecionaColuna(campo);
        else if (EditDados* e = campoEntrada(campo)) e->setFocus();
        AbortaSilenciosamente();
    };
}

void TClienteMarketing::EditarCliente() {
    Excluir->setEnabled(TemDireito(QStringLiteral("clientemktexcluir")));
    Incluir->setEnabled(TemDireito(QStringLiteral("clientemktincluir")));
    Imprimir->setEnabled(TemDireito(QStringLiteral("clientemktimprimir")));
    MontaPrincipal(true);
    show();
    DbgCliente->setFocus();
}

void TClienteMarketing::completaFiltro(FiltroContatos& f) {
    if (CkNaoLigou->isChecked())
        f.expressao(QStringLiteral("( Ligacao='' or Ligacao is null )"), QStringLiteral("(Não Contatado)"));
}

bool TClienteMarketing::podeOrdenar() {
    if (Lista.estado() == EstadoConsulta::Navegacao || Lista.estado() == EstadoConsulta::Inativa) return true;
    Atencao(UsuarioLogado + QStringLiteral(" Você está em modo de inclusão ou edição não é possível redefinir order de exibição !!!"));
    DbgCliente->setFocus();
    return false;
}

void TClienteMarketing::ConverterPotencialClick() {
    ExecutaSemAborto([this] {
        if (ConverteContato(ConversaoContato::MarketingParaPotencial, Lista))
            setWindowTitle(TituloContador(tipo_, contador_ = qMax(0, contador_ - 1)));
    });
}

void TClienteMarketing::ConverterStandByClick() {
    ExecutaSemAborto([this] {
        if (ConverteContato(ConversaoContato::MarketingParaStandBy, Lista))
            setWindowTitle(TituloContador(tipo_, contador_ = qMax(0, contador_ - 1)));
    });
}

void TClienteMarketing::CapturaClick(const QString& escolhido) {
    const QString pasta = JuntaCaminho(DriveSistema, PastaSistema);
    const QString arquivo =
        escolhido.isEmpty() ? QFileDialog::getOpenFileName(this, QStringLiteral("Captura"), pasta) : escolhido;
    if (arquivo.isEmpty()) return;
    const int n = CapturaMarketing(arquivo);
    if (n < 0) Erro(UsuarioLogado + QStringLiteral(", não foi possível ler o arquivo [") + QFileInfo(arquivo).fileName() +
                    QStringLiteral("] !!!"));
    MontaPrincipal(true);
}

void TClienteMarketing::RegistraLigacao() {
    if (!Lista.ativo() || Lista.vazio() || Lista.campo(u"Ligacao").comoData().isValid()) return;
    Lista.edita();
    Lista.campo(u"Ligacao").defineData(QDate::currentDate());
    Lista.grava();
}

void TClienteMarketing::PesquisaNome(const QString& texto) {
    if (texto.isEmpty() || !Lista.ativo()) return;
    Lista.localiza(QStringLiteral("Nome"), texto, LocalizaParcial | LocalizaSemCaixa);
}
