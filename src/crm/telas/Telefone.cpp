/*
 * Runs a phone book in which one window serves seven kinds of record. Choosing a kind goes through
 * MostraRegistro, which opens that kind's query in Registro, picks the tabs and binds the same
 * editors to the new columns. For customers, each row change also loads the referrer into Indica
 * and the contacts into Contat. The current kind, kept in registro_, steers the search, the right
 * to edit and the buttons, so it is set before any query opens.
 */
#include "crm/telas/Telefone.h"

#include "common/telas/ConvencoesJanela.h"
#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Citacao.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Null when FormProceda does not exist. The window can still be built then; MostraRegistro and
// PesquisaNome return before they need the connection.
Conexao* Rede() { return FormProceda ? &FormProceda->ZelvarRede : nullptr; }

} // namespace

TAgenda::TAgenda(QWidget* pai) : QWidget(pai), Registro(Rede()), Indica(Rede()), Contat(Rede()) {
    setObjectName(QStringLiteral("Agenda"));
    setWindowTitle(QStringLiteral("Agenda "));
    // The Window flag keeps this a separate window even when it is given a parent.
    setWindowFlags(windowFlags() | Qt::Window);

    auto* botoes = new QHBoxLayout;
    auto botao = [&](const char* texto, const char* nome) {
        auto* b = new QPushButton(QString::fromUtf8(texto), this);
        b->setObjectName(QString::fromLatin1(nome));
        botoes->addWidget(b);
        return b;
    };
    BtCliente = botao("&Cliente", "BtCliente");
    BtFornecedor = botao("&Fornecedor", "BtFornecedor");
    BtFuncionario = botao("F&uncionarios", "BtFuncionario");
    BtRevenda = botao("Revendas", "BtRevenda");
    BtPotencial = botao("&Potencial", "BtPotencial");
    BtParceiro = botao("Parceiros", "BtParceiro");
    BtIndicador = botao("&Indicador", "BtIndicador");
    botoes->addStretch();

    EdPesquisa = new QLineEdit(this);
    EdPesquisa->setObjectName(QStringLiteral("EdPesquisa"));
    DbgLista = new GradeDados(this);
    DbgLista->setObjectName(QStringLiteral("DbgLista"));
    DbgLista->setConsulta(&Registro);
    Incluir = new QPushButton(QStringLiteral("&Incluir"), this);
    Incluir->setObjectName(QStringLiteral("Incluir"));
    Excluir = new QPushButton(QStringLiteral("&Excluir"), this);
    Excluir->setObjectName(QStringLiteral("Excluir"));
    Salvar = new QPushButton(QStringLiteral("&Salvar"), this);
    Salvar->setObjectName(QStringLiteral("Salvar"));
    auto* esquerda = new QVBoxLayout;
    auto* pesquisa = new QFormLayout;
    pesquisa->addRow(QStringLiteral("Nome para Pesquisa:"), EdPesquisa);
    esquerda->addLayout(pesquisa);
    esquerda->addWidget(DbgLista, 1);
    auto* acoes = new QHBoxLayout;
    for (QPushButton* b : {Incluir, Excluir, Salvar}) acoes->addWidget(b);
    esquerda->addLayout(acoes);

    Paginas = new QTabWidget(this);
    paginaDados_ = new QWidget(Paginas);
    auto* dados = new QGridLayout(paginaDados_);
    // Column names paired with their labels. The last entry has no column because its meaning
    // changes with the kind of record: MostraRegistro takes its column and label from the kind's
    // definition.
    const struct {
        const char* coluna;
        const char* rotulo;
    } campos[] = {{"FoneComercial", "Fone Comercial"}, {"FoneResidencial", "Fone Residencial"}, {"Fax", "Fax"},
                  {"Endereco", "Endereço"},           {"Bairro", "Bairro"},                     {"Email", "Email"},
                  {"Cidade", "Cidade"},               {"UF", "UF"},                             {"CEP", "Cep"},
                  {"", "Contato"}};
    int linha = 0;
    for (const auto& c : campos) {
        auto* e = new EditDados(paginaDados_);
        e->setObjectName(QString::fromLatin1(c.coluna).isEmpty() ? QStringLiteral("EdExtra") : QString::fromLatin1(c.coluna));
        auto* r = new QLabel(QString::fromUtf8(c.rotulo), paginaDados_);
        dados->addWidget(r, linha, 0);
        dados->addWidget(e, linha++, 1);
        // The column name is stored beside its editor, since MostraRegistro binds the editors
        // again for each kind. Nothing is bound yet at this point.
        dados_.append({QString::fromLatin1(c.coluna), e});
        // These three labels are kept because they change later: the extra one gets a new text,
        // and those for fax and state are hidden along with their editors.
        if (!*c.coluna) rotuloExtra_ = r;
        if (QLatin1String(c.coluna) == QLatin1String("Fax")) rotuloFax_ = r;
        if (QLatin1String(c.coluna) == QLatin1String("UF")) rotuloUf_ = r;
    }
    // After the loop linha is 10, one past the ten fields in rows 0 to 9, so the spare height goes
    // below them.
    dados->setRowStretch(linha, 1);
    Paginas->addTab(paginaDados_, QStringLiteral("Dados Cadastrais"));

    paginaContato_ = new QWidget(Paginas);
    auto* contato = new QVBoxLayout(paginaContato_);
    DbgContato = new GradeDados(paginaContato_);
    DbgContato->setObjectName(QStringLiteral("DbgContato"));
    DbgContato->setConsulta(&Contat);
    DbgContato->setColunas({QStringLiteral("Contato"), QStringLiteral("Telefone"), QStringLiteral("Email"),
                            QStringLiteral("Aniversario"), QStringLiteral("Cargo")});
    for (const auto& [c, t] : {std::pair{"Contato", "Nome"}, std::pair{"Telefone", "Telefone"}, std::pair{"Email", "Email"},
                               std::pair{"Aniversario", "Aniversário"}, std::pair{"Cargo", "Cargo"}})
        DbgContato->setTitulo(QString::fromLatin1(c), QString::fromUtf8(t));
    // Contacts are only consulted here; the list can't be edited.
    DbgContato->setSomenteLeitura(true);
    contato->addWidget(DbgContato);

    paginaIndicador_ = new QWidget(Paginas);
    auto* indicador = new QFormLayout(paginaIndicador_);
    for (const auto& [c, t] : {std::pair{"INDICACAO", "Nome"}, std::pair{"TELEFONE", "Telefone"},
                               std::pair{"EMAIL", "Email"}, std::pair{"ANIVERSARIO", "Aniversário Mês / Ano"}}) {
        auto* e = new EditDados(paginaIndicador_);
        // The name carries the column after a prefix of six letters. MostraRegistro gets the
        // column back with mid(6), so "IndicaTELEFONE" gives "TELEFONE"; a prefix of another
        // length would break that binding.
        e->setObjectName(QStringLiteral("Indica") + QString::fromLatin1(c));
        e->liga(&Indica, QString::fromLatin1(c));
        indicador->addRow(QString::fromUtf8(t), e);
    }

    // The pages a record kind adds later wait hidden: shown loose on the tab
    // widget they would lie over its first page.
    paginaContato_->hide();
    paginaIndicador_->hide();

    EdEmail = new QLineEdit(this);
    EdEmail->setObjectName(QStringLiteral("EdEmail"));
    BtSiga = new QPushButton(QStringLiteral("Siga"), this);
    BtSiga->setObjectName(QStringLiteral("BtSiga"));
    auto* email = new QHBoxLayout;
    email->addWidget(new QLabel(QStringLiteral("A quem pertence esse email ?"), this));
    email->addWidget(EdEmail, 1);
    email->addWidget(BtSiga);

    auto* corpo = new QHBoxLayout;
    corpo->addLayout(esquerda, 2);
    corpo->addWidget(Paginas, 3);
    auto* geral = new QVBoxLayout(this);
    geral->addLayout(botoes);
    geral->addLayout(corpo, 1);
    geral->addLayout(email);
    resize(900, 520);

    // Customers, resellers and suppliers each need their own right. The other four buttons are not
    // restricted here.
    BtCliente->setEnabled(TemDireito(QStringLiteral("AeiVerCliente")));
    BtRevenda->setEnabled(TemDireito(QStringLiteral("revendaver")));
    BtFornecedor->setEnabled(TemDireito(QStringLiteral("FornecedorVer")));
    const std::pair<QPushButton*, RegistroAgenda> registros[] = {
        {BtCliente, RegistroAgenda::Cliente},     {BtFornecedor, RegistroAgenda::Fornecedor},
        {BtFuncionario, RegistroAgenda::Funcionario}, {BtRevenda, RegistroAgenda::Revenda},
        {BtPotencial, RegistroAgenda::Potencial}, {BtParceiro, RegistroAgenda::Parceiro},
        {BtIndicador, RegistroAgenda::Indicador}};
    for (const auto& [b, r] : registros) {
        // Copied to a plain variable because a lambda could not capture a structured binding
        // before C++20.
        const RegistroAgenda reg = r;
        connect(b, &QPushButton::clicked, this, [this, reg] { MostraRegistro(reg); });
    }
    connect(EdPesquisa, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString maiusculo = t.toUpper();
        // setText does not emit textEdited, so correcting the capitals does not start a second
        // search.
        if (maiusculo != t) EdPesquisa->setText(maiusculo);
        PesquisaNome(maiusculo);
    });
    connect(Salvar, &QPushButton::clicked, this, &TAgenda::SalvarClick);
    connect(Incluir, &QPushButton::clicked, this, &TAgenda::IncluirClick);
    connect(Excluir, &QPushButton::clicked, this, &TAgenda::ExcluirClick);
    connect(BtSiga, &QPushButton::clicked, this, &TAgenda::SigaEmailClick);
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &QWidget::close);

    // Customers: the referrer and the commercial contacts follow the row.
    Registro.eventos().depoisRolar = [this](Consulta&) {
        if (registro_ == RegistroAgenda::Cliente) carregaCliente();
    };
    // Runs before a row enters editing. A user without the right for the current kind is stopped
    // here, whether the edit began in a field or with the save button.
    Registro.eventos().antesEditar = [this](Consulta&) {
        if (!PodeEditarAgenda(registro_)) AbortaSilenciosamente();
    };
    // Only partners are checked: a name that is empty or all spaces is refused with a message, and
    // the record is not written.
    Registro.eventos().antesGravar = [this](Consulta& c) {
        if (registro_ != RegistroAgenda::Parceiro || !c.campo(u"Nome").comoTexto().trimmed().isEmpty()) return;
        Mensagem(QStringLiteral("O Nome não pode Ficar em Branco !!!"), QStringLiteral("Atenção..."), QStringLiteral("OK"), 0, 255);
        AbortaSilenciosamente();
    };
    AjustaForm(this);
    InstalaConvencoesJanela(this);
    // Comes last because it needs the pages, the editors and the event handlers to be in place. It
    // also replaces the window title set at the top.
    MostraRegistro(RegistroInicialAgenda());
}

TAgenda::~TAgenda() {
    Registro.fecha();
    Indica.fecha();
    Contat.fecha();
}

// Ignores case, so "uf" finds the editor of "UF". An unknown column gives null, and an empty name
// gives the extra field.
EditDados* TAgenda::campo(const QString& coluna) const {
    for (const auto& [c, e] : dados_)
        if (c.compare(coluna, Qt::CaseInsensitive) == 0) return e;
    return nullptr;
}

// Switches the whole window to another kind of record. Without FormProceda it leaves everything as
// it was.
void TAgenda::MostraRegistro(RegistroAgenda r) {
    if (!FormProceda) return;
    // Set before the query opens, because opening can fire the scroll handler, which reads the
    // kind to decide whether to load the customer details.
    registro_ = r;
    const DefinicaoAgenda& d = DefinicaoRegistroAgenda(r);
    while (Paginas->count()) Paginas->removeTab(0);
    // removeTab takes a page out without deleting it, so the same three pages can be added again
    // in whatever combination the kind needs.
    if (r == RegistroAgenda::Indicador) {
        Paginas->addTab(paginaIndicador_, QStringLiteral("Indicador"));
    } else {
        Paginas->addTab(paginaDados_, QStringLiteral("Dados Cadastrais"));
        if (r == RegistroAgenda::Cliente) {
            Paginas->addTab(paginaContato_, QStringLiteral("Contato Comercial"));
            Paginas->addTab(paginaIndicador_, QStringLiteral("Indicador"));
        }
    }
    Paginas->setCurrentIndex(0);
    // Partners are the one kind that can be added, deleted and typed straight into the list; for
    // the others both buttons are hidden and the list is read-only.
    const bool parceiro = r == RegistroAgenda::Parceiro;
    Incluir->setVisible(parceiro);
    Excluir->setVisible(parceiro);
    Incluir->setEnabled(parceiro);
    Excluir->setEnabled(parceiro);
    DbgLista->setSomenteLeitura(!parceiro);
    AbreSql(Registro, FormProceda->ZelvarRede, d.abertura);
    Registro.setTabela(d.tabela);
    DbgLista->setColunas({d.colunaLista});
    DbgLista->setTitulo(d.colunaLista, QStringLiteral("Nome"));
    // Staff have no fax or state here; referrers show only their own tab.
    const bool funcionario = r == RegistroAgenda::Funcionario;
    for (const auto& [coluna, e] : dados_) {
        // An editor is bound only if it is visible and its column exists in the query just opened.
        // Otherwise its old binding is cut, or it would keep pointing at a column of the previous
        // kind. A field without a column stays visible but unbound.
        QString c = coluna.isEmpty() ? d.colunaExtra : coluna;
        const bool oculto = funcionario && (coluna == u"Fax" || coluna == u"UF");
        e->setVisible(!oculto);
        if (r == RegistroAgenda::Indicador || oculto || c.isEmpty() || !Registro.temCampo(c)) e->ligacao().desliga();
        else e->liga(&Registro, c);
    }
    rotuloFax_->setVisible(!funcionario);
    rotuloUf_->setVisible(!funcionario);
    rotuloExtra_->setText(d.rotuloExtra.isEmpty() ? QStringLiteral("Contato") : d.rotuloExtra);
    // For referrers the list itself holds the referrer, so the page's editors bind to Registro and
    // follow its rows. For other kinds they bind to Indica, which carregaCliente fills for the
    // current customer.
    if (r == RegistroAgenda::Indicador) {
        Indica.fecha();
        // Given again because the constructor may have run before there was a connection.
        Indica.setConexao(&FormProceda->ZelvarRede);
        Indica.setSql(d.abertura);
        Indica.abre();
        for (EditDados* e : paginaIndicador_->findChildren<EditDados*>()) e->liga(&Registro, e->objectName().mid(6));
    } else {
        for (EditDados* e : paginaIndicador_->findChildren<EditDados*>()) e->liga(&Indica, e->objectName().mid(6));
        if (r == RegistroAgenda::Cliente) carregaCliente();
    }
    setWindowTitle(d.titulo);
    // clear() does not emit textEdited, so emptying the box starts no search.
    EdPesquisa->clear();
    EdPesquisa->setFocus();
}

// Leaves at once when there is no current customer, since the fields read below need a row. Both
// links are by name: the customer's indicacao finds the referrer and its fantasia finds the
// contacts. Those names are free text, so they pass through CitaTextoSql before joining the
// statement.
void TAgenda::carregaCliente() {
    if (!Registro.ativo() || Registro.vazio()) return;
    AbreSql(Indica, FormProceda->ZelvarRede,
            QStringLiteral("select * from indica where Indicacao=") + CitaTextoSql(Registro.campo(u"indicacao").comoTexto()));
    AbreSql(Contat, FormProceda->ZelvarRede,
            QStringLiteral("select * from contat where Fantasia=") + CitaTextoSql(Registro.campo(u"fantasia").comoTexto()) +
                QStringLiteral(" order by contato"));
}

// There are two ways to search. When the kind has a search statement for the text, the list is
// reopened with it; when the statement is empty, the open list stays whole and the cursor moves to
// a partial match on Nome, ignoring case.
void TAgenda::PesquisaNome(const QString& texto) {
    if (!FormProceda) return;
    const QString sql = SqlPesquisaAgenda(registro_, texto);
    if (sql.isEmpty()) {
        if (Registro.ativo()) Registro.localiza(QStringLiteral("Nome"), texto, LocalizaParcial | LocalizaSemCaixa);
        return;
    }
    AbreSql(Registro, FormProceda->ZelvarRede, sql);
    // The row on display may be another customer now, so the referrer and contacts are loaded
    // again.
    if (registro_ == RegistroAgenda::Cliente) carregaCliente();
}

// A row that is only being viewed is put into editing first, so the rights check in antesEditar
// applies to it too. If that check aborts, grava is not reached and ExecutaSemAborto ends the
// click quietly. A row already being edited or inserted goes straight to grava.
void TAgenda::SalvarClick() {
    ExecutaSemAborto([this] {
        if (!Registro.ativo() || Registro.vazio()) return;
        if (Registro.estado() == EstadoConsulta::Navegacao) Registro.edita();
        Registro.grava();
    });
}

void TAgenda::IncluirClick() {
    // The kind is tested here as well as by the button's visibility, so a direct call can't add a
    // row to another register.
    if (registro_ != RegistroAgenda::Parceiro) return;
    ExecutaSemAborto([this] { Registro.anexa(); });
    // The focus goes to the list because the name of the new partner is typed there.
    DbgLista->focaGrade();
}

void TAgenda::ExcluirClick() {
    if (registro_ != RegistroAgenda::Parceiro || !Registro.ativo() || Registro.vazio()) return;
    // Read before the deletion, since both the question and the log entry need the name and the
    // row will be gone afterwards.
    const QString nome = Registro.campo(u"Nome").comoTexto();
    // Any reply other than "SIM" keeps the record.
    if (Mensagem(UsuarioLogado + QStringLiteral(", Deseja Excluir [") + nome + QStringLiteral("] ?"),
                 QStringLiteral("Responda-me"), QStringLiteral("?")) != u"SIM")
        return;
    // The log entry is made before the record is removed.
    RegistraLog(QStringLiteral("Exclusão"), QStringLiteral("Exclusão em Amigos:") + nome);
    ApagaRegistro(Registro);
    DbgLista->focaGrade();
}

void TAgenda::SigaEmailClick() {
    // An address without a known owner ends the click with no message.
    const QString dono = DonoEmail(EdEmail->text());
    if (dono.isEmpty()) return;
    if (Mensagem(UsuarioLogado + QStringLiteral(" foi encontrado esse email em [") + dono +
                     QStringLiteral("] deseja acessar o cliente ?"),
                 QStringLiteral("Responda-me..."), QStringLiteral("?")) != u"SIM")
        return;
    // The customer form is opened by its class name through the registry, with the owner found as
    // the only argument, so this file does not depend on that form's header.
    const QString classe = QStringLiteral("TCadastroCliente");
    AbreEntrada(classe, PedidoEntrada{QStringLiteral("EditarCliente"), {dono}, true});
}

// Only the factory is registered, with no entry of its own: the constructor already opens the
// initial kind, so a new window needs no loading call. It deletes itself when closed.
void RegistraTelaAgenda() {
    RegistraFormulario(QStringLiteral("TAgenda"), [] {
        auto* f = new TAgenda;
        f->setAttribute(Qt::WA_DeleteOnClose);
        return f;
    });
}
