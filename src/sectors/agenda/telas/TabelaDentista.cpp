/*
 * Runs the professionals register as one window: a grid over Dentista, tabs for extra data, weekly
 * template and booked slots, and a panel that generates slots. The constructor builds the widgets
 * and hangs the record rules on Dentista's events, so edits and saves pass the same checks
 * whichever control starts them. EditarDentista must follow: it tests the rights, opens the list
 * and enables the buttons. Moving in the list or changing tabs runs MostraDia, which reloads Dia
 * for the current professional and weekday. Slots refer to the professional by name, which is why
 * renames and deletions look at the agenda too.
 */
#include "sectors/agenda/telas/TabelaDentista.h"

#include "common/PesquisaF3.h"
#include "common/telas/ConvencoesJanela.h"
#include "core/Conversoes.h"
#include "core/DataDigitada.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "core/Validacoes.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"
#include "sectors/agenda/Profissionais.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Dereferences FormProceda without a test, so code that can run before that form exists has to
// check the pointer first, as the constructor and MostraDia do.
Conexao& Rede() { return FormProceda->ZelvarRede; }
QString Usuario() { return UsuarioLogado; }
// An inserted record counts as being edited: callers use this to decide whether there is something
// to save or cancel.
bool EmEdicao(const Consulta& c) { return c.estado() == EstadoConsulta::Edicao || c.estado() == EstadoConsulta::Insercao; }

// What changes from one module to another. The first four fields are names of rights given to
// TemDireito, palavra and plural go into the window title, and recusa is shown when the view right
// is missing. The pointers refer to string literals, so nothing has to be freed. The rights are
// read as Latin-1 and must stay ASCII; the words and the refusal are read as UTF-8.
struct Variante {
    const char* ver;
    const char* excluir;
    const char* incluir;
    const char* alterar;
    const char* palavra;
    const char* plural;
    const char* recusa;
};

// The module name is compared exactly, case included, and a name that matches none of the three
// gets the Doutor variant.
Variante VarianteDoModulo() {
    if (NomeModulo == u"PARVIM")
        return {"jusadvogadover", "jusadvogadoexcluir", "jusadvogadoincluir", "jusadvogadoalterar", "Advogado", "Advogados",
                "você não tem direito a ver a tabela de advogados !!!"};
    if (NomeModulo == u"DENTALZELVAR")
        return {"DentistaVer", "DentistaExcluir", "DentistaIncluir", "DentistaAlterar", "Destista", "Destistas",
                "você não tem direito a ver a tabela de dentistas !!!"};
    if (NomeModulo == u"VARODEVERO")
        return {"petveterinariover", "veterinarioExcluir", "veterinarioIncluir", "veterinarioAlterar", "Veterinário", "Veterinários",
                "você não tem direito a ver a tabela de veterinário !!!"};
    return {"doutorver", "DoutorExcluir", "DoutorIncluir", "DoutorAlterar", "Doutor", "Doutores",
            "você não tem direito a ver a tabela de médicos !!!"};
}

// Both day lists start on Monday, and the position is the day index used for the edits, the tabs
// and TabelasDiaSemana, so they may only be reordered together. This list has accents and is read
// as UTF-8; AbasDias is plain ASCII and is read as Latin-1.
const char* const NomesDias[] = {" Segunda", " Terça", " Quarta", " Quinta", " Sexta", " Sábado", " Domingo"};
const char* const AbasDias[] = {"Segunda", "Terca", "Quarta", "Quinta", "Sexta", "Sabado", "Domingo"};
const char* const NomesPeriodos[] = {"Manhã", "Tarde", "Noite"};

}  // namespace

// Both datasets start without a connection and get one below only if FormProceda exists. The
// widgets come first, because the rules and signal connections further down use their pointers. No
// data is loaded here.
TTabelaDentista::TTabelaDentista(QWidget* parent)
    : QWidget(parent), Dentista(nullptr, QStringLiteral("Dentista")), Dia(nullptr, QStringLiteral("Dia")) {
    setObjectName(QStringLiteral("TabelaDentista"));
    // Qt::Window makes this a window of its own even when a parent is given.
    setWindowFlags(windowFlags() | Qt::Window);
    if (FormProceda) {
        Dentista.setConexao(&Rede());
        Dia.setConexao(&Rede());
    }
    Dentista.setTabela(QStringLiteral("dentista"));

    auto botao = [this](const char* texto, const char* nome) {
        auto* b = new QPushButton(QString::fromUtf8(texto), this);
        b->setObjectName(QString::fromLatin1(nome));
        return b;
    };
    BtSair = botao("Sair", "PeqSair");
    BtMontarAgenda = botao("Montar Agenda", "PeqMontarAgenda");
    BtGravar = botao("Gravar", "PeqGravar");
    BtIncluir = botao("Incluir", "PeqIncluir");
    BtEditar = botao("Editar", "PeqEditar");
    BtCancelar = botao("Cancelar", "PeqCancelar");
    BtExcluir = botao("Excluir", "PeqExcluir");
    auto* barra = new QHBoxLayout;
    for (QPushButton* b : {BtSair, BtMontarAgenda, BtGravar, BtIncluir, BtEditar, BtCancelar, BtExcluir}) barra->addWidget(b);
    barra->addStretch();

    DbgDentista = new GradeDados(this);
    DbgDentista->setObjectName(QStringLiteral("DbgDentista"));
    DbgDentista->setConsulta(&Dentista);
    DbgDentista->setColunas({QStringLiteral("id_dentista"), QStringLiteral("nome"), QStringLiteral("cro"), QStringLiteral("especialidade")});
    DbgDentista->setTitulo(QStringLiteral("id_dentista"), QStringLiteral("Registro"));
    DbgDentista->setTitulo(QStringLiteral("nome"), QStringLiteral("Nome"));
    // The heading depends on the module and the active system; without Variaveis an empty system
    // name is passed.
    DbgDentista->setTitulo(QStringLiteral("cro"),
                           TituloRegistroProfissional(NomeModulo, Variaveis ? Variaveis->SistemaAtivo : QString()));
    DbgDentista->setTitulo(QStringLiteral("especialidade"), QStringLiteral("Especialidade [F3]"));
    // The number is assigned by the novoRegistro and antesGravar rules, never typed.
    DbgDentista->setColunaSomenteLeitura(QStringLiteral("id_dentista"), true);

    Pg = new QTabWidget(this);
    auto* dados = new QWidget;
    {
        auto* f = new QFormLayout(dados);
        // Each entry becomes one label and one edit bound to a column of Dentista, so a further
        // plain column needs only a new entry here.
        const struct {
            const char* rotulo;
            const char* campo;
        } campos[] = {{"Telefone", "residencialtelefone"}, {"Nascimento", "nascimento"}, {"CPF", "cpf"},
                      {"Identidade", "identidade"},       {"E-mail", "email"},           {"Endereço", "residencialendereco"},
                      {"Bairro", "residencialbairro"},    {"Cidade", "residencialcidade"}, {"UF", "residencialuf"},
                      {"% Comissão", "comissao"},         {"Demissão", "demissao"}};
        for (const auto& c : campos) {
            auto* e = new EditDados(dados);
            e->liga(&Dentista, QLatin1String(c.campo));
            f->addRow(QString::fromUtf8(c.rotulo), e);
            if (QLatin1String(c.campo) == QLatin1String("cpf")) EdCpf = e;
            // Kept because the antesGravar rule moves the focus here when the address is refused.
            if (QLatin1String(c.campo) == QLatin1String("email")) EdEmail = e;
        }
    }
    Pg->addTab(dados, QStringLiteral("Dados Complementares"));

    TabHorario = new QWidget;
    {
        auto* g = new QGridLayout(TabHorario);
        const bool dental = NomeModulo == u"DENTALZELVAR";
        // Row 0 holds the day names and column 0 the period names, so a cell sits one further in
        // each direction: Wednesday afternoon (d=2, p=1) lands in row 2, column 3.
        for (int d = 0; d < 7; ++d) g->addWidget(new QLabel(QString::fromUtf8(NomesDias[d]), TabHorario), 0, 1 + d);
        for (int p = 0; p < 3; ++p) {
            g->addWidget(new QLabel(QString::fromUtf8(NomesPeriodos[p]), TabHorario), 1 + p, 0);
            for (int d = 0; d < 7; ++d) {
                auto* caixa = new QWidget(TabHorario);
                auto* l = new QGridLayout(caixa);
                l->setContentsMargins(2, 2, 2, 2);
                // Captures d, p and caixa by reference, which works because it is called only
                // within the same loop pass.
                auto cria = [&](const char* item, int largura) {
                    auto* e = new EditDados(caixa);
                    // The widget carries the name of the column it edits, both from ColunaModelo,
                    // so the two cannot drift apart.
                    e->setObjectName(ColunaModelo(d, p, item));
                    e->liga(&Dentista, ColunaModelo(d, p, item));
                    e->setMaximumWidth(largura);
                    return e;
                };
                EdInicio[d][p] = cria("Ini", 50);
                EdFim[d][p] = cria("Fim", 50);
                EdIntervalo[d][p] = cria("Int", 40);
                EdCadeiras[d][p] = cria("Cad", 30);
                EdIntervalo[d][p]->setToolTip(QStringLiteral("Interv."));
                EdCadeiras[d][p]->setToolTip(QStringLiteral("Cadeiras"));
                // Chairs belong to the dental clinic only.
                EdCadeiras[d][p]->setVisible(dental);
                l->addWidget(EdInicio[d][p], 0, 0);
                l->addWidget(new QLabel(QStringLiteral("às"), caixa), 0, 1);
                l->addWidget(EdFim[d][p], 0, 2);
                l->addWidget(EdIntervalo[d][p], 1, 0);
                l->addWidget(EdCadeiras[d][p], 1, 2);
                g->addWidget(caixa, 1 + p, 1 + d);
            }
        }
    }
    Pg->addTab(TabHorario, QStringLiteral("Hórario de Atendimento"));

    TabAgendaTotal = new QWidget;
    {
        PgDias = new QTabWidget(TabAgendaTotal);
        // One model over Dia serves all seven day views; MostraDia attaches it to the visible one
        // and detaches it from the rest.
        modeloDia_ = new ModeloConsulta(&Dia, this);
        modeloDia_->setColunas({QStringLiteral("data"), QStringLiteral("paciente"), QStringLiteral("quemgerou"),
                                QStringLiteral("datahoragerou")});
        modeloDia_->setTitulo(QStringLiteral("data"), QStringLiteral("Data e Hora da Consulta"));
        modeloDia_->setTitulo(QStringLiteral("paciente"), QStringLiteral("Paciente Marcado"));
        modeloDia_->setTitulo(QStringLiteral("quemgerou"), QStringLiteral("Quem Gerou"));
        modeloDia_->setTitulo(QStringLiteral("datahoragerou"), QStringLiteral("Data Hora Gerou"));
        for (int d = 0; d < 7; ++d) {
            auto* pagina = new QWidget;
            DbgDia[d] = new QTableView(pagina);
            DbgDia[d]->setEditTriggers(QAbstractItemView::NoEditTriggers);
            DbgDia[d]->setSelectionBehavior(QAbstractItemView::SelectRows);
            auto* excluir = new QPushButton(QStringLiteral("Excluir"), pagina);
            // All seven buttons lead to the same slot, which finds the day from the current tab of
            // PgDias.
            connect(excluir, &QPushButton::clicked, this, &TTabelaDentista::ExcluirSlotClick);
            auto* v = new QVBoxLayout(pagina);
            v->addWidget(DbgDia[d]);
            v->addWidget(excluir, 0, Qt::AlignLeft);
            PgDias->addTab(pagina, QString::fromLatin1(AbasDias[d]));
        }
        (new QVBoxLayout(TabAgendaTotal))->addWidget(PgDias);
    }
    Pg->addTab(TabAgendaTotal, QStringLiteral("Agenda Total"));

    PnMontar = new QGroupBox(QStringLiteral("Montar Agenda"), this);
    {
        LbProfissional = new QLabel(PnMontar);
        LbProgresso = new QLabel(PnMontar);
        auto* periodo = new QGroupBox(QStringLiteral(" Período do Vencimento "), PnMontar);
        MontarInicio = new QLineEdit(periodo);
        MontarFim = new QLineEdit(periodo);
        // The mask accepts digits only and keeps the slashes in place, so the text always has the
        // day/month/year shape, though positions may still be blank.
        for (QLineEdit* e : {MontarInicio, MontarFim}) e->setInputMask(QStringLiteral("99/99/9999"));
        auto* f = new QFormLayout(periodo);
        f->addRow(QStringLiteral("Início"), MontarInicio);
        f->addRow(QStringLiteral("Fim"), MontarFim);
        BtMontarEnter = new QPushButton(QStringLiteral("Enter"), PnMontar);
        BtMontarEsc = new QPushButton(QStringLiteral("Esc"), PnMontar);
        auto* v = new QVBoxLayout(PnMontar);
        v->addWidget(LbProfissional);
        v->addWidget(periodo);
        v->addWidget(LbProgresso);
        auto* b = new QHBoxLayout;
        b->addWidget(BtMontarEnter);
        b->addWidget(BtMontarEsc);
        v->addLayout(b);
    }
    // Stays hidden until MontarAgendaClick has filled in the name and the dates.
    PnMontar->hide();

    LbStatus = new QLabel(this);
    LbStatus->setFrameShape(QFrame::Panel);
    LbStatus->setMinimumWidth(120);
    auto* corpo = new QHBoxLayout;
    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(DbgDentista, 1);
    esquerda->addWidget(Pg, 2);
    corpo->addLayout(esquerda, 1);
    corpo->addWidget(PnMontar);
    auto* geral = new QVBoxLayout(this);
    geral->addLayout(barra);
    geral->addLayout(corpo, 1);
    geral->addWidget(LbStatus, 0, Qt::AlignLeft);
    resize(1150, 700);

    // ---- record rules
    for (int d = 0; d < 7; ++d)
        for (int p = 0; p < 3; ++p) {
            // The column names are captured by value in the two rules below, since the rules run
            // long after this loop has ended.
            const QString ini = ColunaModelo(d, p, "Ini"), fim = ColunaModelo(d, p, "Fim");
            // Rule for typed start times. Emptying Monday morning's start, for example, also sets
            // Monday morning's end to null, while a new start leaves the end as it was.
            Dentista.setAoDefinirTexto(ini, [fim](Campo f, const QString& texto) {
                const QString h = HoraModeloDigitada(texto);
                if (h.isEmpty()) {
                    f.defineNulo();
                    // A period without a start has no end either.
                    f.consulta().campo(fim).defineNulo();
                } else {
                    f.define(h);
                }
            });
            // Rule for typed end times: the end is compared with the start already in the record,
            // so the start has to be entered first. An empty end is accepted and stored as null.
            Dentista.setAoDefinirTexto(fim, [ini](Campo f, const QString& texto) {
                const QString h = HoraModeloDigitada(texto);
                const Campo inicio = f.consulta().campo(ini);
                // Only the first five characters count, so a stored 08:00:00 is compared as 08:00.
                // A null start is passed on as an empty string for FimModeloAceito to judge.
                const QString i = inicio.isNull() ? QString() : inicio.comoTextoSql().left(5);
                if (!h.isEmpty() && !FimModeloAceito(i, h)) {
                    Mensagem(Usuario() + QStringLiteral(", A Hora Fim não Pose ser menor ou igual a Inicial !!!"),
                             QStringLiteral("Erro"), QStringLiteral("OK"));
                    AbortaSilenciosamente();
                }
                if (h.isEmpty()) f.defineNulo();
                else f.define(h);
            });
        }
    for (const char* c : {"nascimento", "demissao"})
        Dentista.setAoDefinirTexto(QLatin1String(c),
                                   [](Campo f, const QString& texto) { DefineDataDigitada(f, texto); });
    // The state of BtEditar stands for the right to alter, as set by EditarDentista. The test is
    // repeated here because an edit can begin without the button: the F3 key calls edita()
    // directly.
    Dentista.eventos().antesEditar = [this](Consulta& c) {
        if (!BtEditar->isEnabled()) {
            Mensagem(Usuario() + QStringLiteral(" Você não tem Direito a Alterar este arquivo, operação Abortada !!!"),
                     QStringLiteral("Atenção"), QStringLiteral("OK"));
            DbgDentista->setFocus();
            AbortaSilenciosamente();
        }
        // Taken before anything changes, so depoisGravar can tell whether the name was altered.
        nomeAntigo_ = c.campo(u"nome").comoTexto();
    };
    Dentista.eventos().depoisEditar = [this](Consulta&) { LbStatus->setText(QStringLiteral("Alteração")); };
    // A new record is accepted only from IncluirClick, which raises inserindo_, or when the list
    // is empty and the include button is visible. Other attempts to append are aborted.
    Dentista.eventos().novoRegistro = [this](Consulta& c) {
        if (!inserindo_ && !(c.vazio() && BtIncluir->isVisible())) AbortaSilenciosamente();
        // Proposes the highest number plus one; on an empty table ifnull turns the missing maximum
        // into 0 and the first number is 1. It is only a proposal, tested again when saving.
        c.campo(u"id_dentista").defineInteiro(
            ValorSql(QStringLiteral("select ifnull(max(id_dentista),0)+1 from dentista"), &Rede()).toLongLong());
        // An inserted record has no former name, so saving it must not start a rename in the
        // agenda.
        nomeAntigo_.clear();
        LbStatus->setText(QStringLiteral("Inclusão"));
    };
    // Last checks before the record is written. The ConfereProfissional result is fetched first
    // but shown last, so when both fail it is the e-mail refusal that stops the save.
    Dentista.eventos().antesGravar = [this](Consulta& c) {
        if (c.estado() == EstadoConsulta::Insercao) {
            // Another workstation may have stored the same number while this record was being
            // typed. If 8 was proposed and 8 and 9 now exist, the record gets 10; if 8 is still
            // free it is kept.
            const qint64 proposto = c.campo(u"id_dentista").comoInteiro();
            if (ExisteLinha(QStringLiteral("select recno from dentista where id_dentista=") + QString::number(proposto), &Rede()) ==
                Existencia::Sim)
                c.campo(u"id_dentista").defineInteiro(
                    ValorSql(QStringLiteral("select ifnull(max(id_dentista),0)+1 from dentista"), &Rede()).toLongLong());
        }
        const QString mensagem = ConfereProfissional(Rede(), Usuario(), c.campo(u"nome").comoTexto(),
                                                     c.campo(u"especialidade").comoTexto(), c.campo(u"cpf").comoTexto());
        // A blank e-mail is allowed; only a filled one is checked.
        const QString email = c.campo(u"email").comoTexto().trimmed();
        if (!email.isEmpty() && !ConfereEmail(QStringLiteral("Dentista=") + c.campo(u"nome").comoTexto(), email, QStringLiteral("S"))) {
            // The edit sits on the first tab, which has to be in front before the edit can take
            // the focus.
            Pg->setCurrentIndex(0);
            EdEmail->setFocus();
            AbortaSilenciosamente();
        }
        if (!mensagem.isEmpty()) {
            Mensagem(mensagem, QStringLiteral("Atenção"), QStringLiteral("OK"));
            AbortaSilenciosamente();
        }
    };
    // Runs once the record is stored. Because the slots hold the name, a changed name is carried
    // over to them here; after an insert nomeAntigo_ is empty and this step is skipped.
    Dentista.eventos().depoisGravar = [this](Consulta& c) {
        const QString novo = c.campo(u"nome").comoTexto();
        if (!nomeAntigo_.isEmpty() && novo != nomeAntigo_) {
            FormProceda->MostrarAvisoProcesso(QStringLiteral("Alterando Nome do Dentistas nos Agendamentos, Aguarde..."));
            QString motivo;
            const bool ok = RenomeiaProfissional(Rede(), nomeAntigo_, novo, &motivo);
            FormProceda->MostrarAvisoProcesso(QString());
            // The register already has the new name at this point, so a failure is reported and
            // does not undo the save.
            if (!ok)
                Mensagem(Usuario() + QStringLiteral(", não foi possível levar o novo nome aos agendamentos: ") + motivo +
                             QStringLiteral(" !!!"),
                         QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
        }
        // Cleared so that the name of this edit cannot be compared with a later record.
        nomeAntigo_.clear();
        LbStatus->setText(QStringLiteral("Gravado"));
    };
    Dentista.eventos().antesRolar = [this](Consulta&) { LbStatus->clear(); };
    // Each move to another professional runs a new query for the day being shown.
    Dentista.eventos().depoisRolar = [this](Consulta&) { MostraDia(); };

    // The handler returns true for keys it has dealt with. Insert counts as dealt with even when
    // including is not allowed, so nothing else acts on it.
    DbgDentista->setAoTecla([this](int tecla, Qt::KeyboardModifiers) {
        if (tecla == Qt::Key_Insert) {
            if (BtIncluir->isVisible() && BtIncluir->isEnabled()) IncluirClick();
            return true;
        }
        // F3 opens the search only from the specialty column; in other columns the key is left to
        // the grid.
        if (tecla == Qt::Key_F3 && DbgDentista->campoAtual() == u"especialidade") {
            // The search receives the field itself as its target, so the record is put into edit
            // first. This also runs the antesEditar test of the right.
            if (!EmEdicao(Dentista)) Dentista.edita();
            PesquisaF3(QStringLiteral("espdente"), QStringLiteral("rede"), QStringLiteral("Descricao"), QString(), QString(),
                       QStringLiteral("Especialidades"), 250, 0, 0, 400, Dentista.campo(u"especialidade"), QString(), QString(),
                       nullptr, QString(), true, QStringLiteral("espdente"),
                       NomeModulo == u"DENTALZELVAR" ? QStringLiteral("especialidadever") : QStringLiteral("especialidadepetver"));
            return true;
        }
        return false;
    });
    connect(BtSair, &QPushButton::clicked, this, &QWidget::close);
    connect(BtGravar, &QPushButton::clicked, this, &TTabelaDentista::GravarClick);
    connect(BtIncluir, &QPushButton::clicked, this, &TTabelaDentista::IncluirClick);
    connect(BtEditar, &QPushButton::clicked, this, &TTabelaDentista::EditarClick);
    connect(BtCancelar, &QPushButton::clicked, this, &TTabelaDentista::CancelarClick);
    connect(BtExcluir, &QPushButton::clicked, this, &TTabelaDentista::ExcluirClick);
    connect(BtMontarAgenda, &QPushButton::clicked, this, &TTabelaDentista::MontarAgendaClick);
    connect(BtMontarEnter, &QPushButton::clicked, this, &TTabelaDentista::MontarEnterClick);
    // Only hides the panel; the dates are set to today again the next time it is opened.
    connect(BtMontarEsc, &QPushButton::clicked, PnMontar, &QWidget::hide);
    connect(Pg, &QTabWidget::currentChanged, this, &TTabelaDentista::MostraDia);
    connect(PgDias, &QTabWidget::currentChanged, this, &TTabelaDentista::MostraDia);
    // Nothing to add to, change or delete until the list is open: the
    // buttons (and their keys) wait for EditarDentista.
    for (QPushButton* b : {BtIncluir, BtEditar, BtExcluir}) b->setEnabled(false);
    AjustaForm(this);
    InstalaConvencoesJanela(this);
}

// An edit still open is cancelled, not saved, and then both datasets are closed while their
// members still exist.
TTabelaDentista::~TTabelaDentista() {
    if (EmEdicao(Dentista)) Dentista.cancela();
    Dia.fecha();
    Dentista.fecha();
}

// The order matters: variant, view right, opening the list, then the buttons, which depend on
// whether the list opened. The window is shown last, with title and slots already filled.
bool TTabelaDentista::EditarDentista(bool modal) {
    const Variante v = VarianteDoModulo();
    palavra_ = QString::fromUtf8(v.palavra);
    palavraPlural_ = QString::fromUtf8(v.plural);
    if (!TemDireito(QString::fromLatin1(v.ver))) {
        Mensagem(Usuario() + QStringLiteral(", ") + QString::fromUtf8(v.recusa), QStringLiteral("Atenção"), QStringLiteral("ERRO"));
        // Forms created through RegistraTelasDentista have WA_DeleteOnClose, so closing also leads
        // to their deletion. A caller should not go on using the form after false.
        close();
        return false;
    }
    // A list that did not open leaves the buttons off.
    const bool aberta = AbreSql(Dentista, Rede(), QStringLiteral("select * from dentista order by nome")) && Dentista.ativo();
    // Each button needs an open list and its own right; with the list closed, the right is not
    // even looked up.
    BtExcluir->setEnabled(aberta && TemDireito(QString::fromLatin1(v.excluir)));
    BtIncluir->setEnabled(aberta && TemDireito(QString::fromLatin1(v.incluir)));
    BtEditar->setEnabled(aberta && TemDireito(QString::fromLatin1(v.alterar)));
    Dentista.primeiro();
    const int n = Dentista.totalRegistros();
    // The plural starts at two, so one record gives "1 Doutor" and five give "5 Doutores"; an
    // empty list also takes the singular.
    setWindowTitle(QString::number(n) + u' ' + (n >= 2 ? palavraPlural_ : palavra_));
    CorTituloGrade(DbgDentista, 8388608, 16777215, 0);
    DbgDentista->setColumnWidth(1, 280);
    DbgDentista->setColumnWidth(3, 180);
    LbStatus->clear();
    MostraDia();
    ExibeFormulario(this, modal);
    DbgDentista->setFocus();
    return true;
}

// Reloads Dia from the table of the weekday whose tab is current, filtered by the professional's
// name and ordered by date. Does nothing until the list is open, so signals arriving earlier are
// harmless. With an empty list it queries an empty name.
void TTabelaDentista::MostraDia() {
    if (!FormProceda || !Dentista.ativo()) return;
    const int d = PgDias->currentIndex();
    const QString nome = Dentista.vazio() ? QString() : Dentista.campo(u"nome").comoTexto();
    AbreSql(Dia, Rede(),
            QStringLiteral("select * from ") + TabelasDiaSemana[d] + QStringLiteral(" where Dentista=") + Aspas(nome) +
                QStringLiteral(" order by data"));
    // The shared model belongs to one view at a time; the other six are left with no model, so
    // they don't show the rows of a different day.
    for (int i = 0; i < 7; ++i) DbgDia[i]->setModel(i == d ? modeloDia_ : nullptr);
    CorTituloGrade(DbgDia[d], 8388608, 16777215, -1);
    DbgDia[d]->resizeColumnsToContents();
}

// Does nothing when no edit is open. A failed save takes one of two paths: a database error goes
// through MotivoFalhaRegistrada for a readable reason, and otherwise the message held in the error
// object is shown.
void TTabelaDentista::GravarClick() {
    if (!EmEdicao(Dentista)) return;
    if (Dentista.grava()) return;
    // The server's text is the log's; the person reads the reason.
    if (Dentista.erro().houve())
        Mensagem(Usuario() + QStringLiteral(", o profissional não foi gravado: ") +
                     MotivoFalhaRegistrada(QStringLiteral("Gravação Dentista"), Dentista.erro()) + QStringLiteral(" !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
    else
        Mensagem(Dentista.erro().mensagem, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
}

void TTabelaDentista::IncluirClick() {
    if (!Dentista.ativo()) return;
    DbgDentista->selecionaColuna(QStringLiteral("id_dentista"));
    DbgDentista->setFocus();
    // Opens the gate in the novoRegistro rule for this one append.
    inserindo_ = true;
    try {
        Dentista.anexa();
    } catch (...) {
        // The append can be stopped by an exception. The flag must drop in that case too, or later
        // appends from elsewhere would pass as authorised.
        inserindo_ = false;
        throw;
    }
    inserindo_ = false;
}

// A record already in edit is left alone, so the name remembered by antesEditar stays the one from
// before the changes. The right itself is tested in that rule.
void TTabelaDentista::EditarClick() {
    if (Dentista.ativo() && !Dentista.vazio() && !EmEdicao(Dentista)) Dentista.edita();
}

void TTabelaDentista::CancelarClick() {
    if (EmEdicao(Dentista)) Dentista.cancela();
    // Forgets the remembered name, since the abandoned edit has nothing to carry to the agenda.
    nomeAntigo_.clear();
    LbStatus->clear();
}

// Refuses on an empty list, asks for confirmation, and then refuses again if the agenda still has
// entries under this name. Those must be removed first, because they refer to the professional by
// name and would be left without one.
void TTabelaDentista::ExcluirClick() {
    if (!Dentista.ativo() || Dentista.vazio()) {
        Mensagem(Usuario() + QStringLiteral(", Impossível Excluir, Arquivo Vazio !!!"), QStringLiteral("Atenção"), QStringLiteral("OK"));
        return;
    }
    if (Mensagem(Usuario() + QStringLiteral(", Deseja Excluir este Registro ?"), QStringLiteral("Responda-me"), QStringLiteral("?")) !=
        u"SIM")
        return;
    if (ProfissionalTemAgenda(Rede(), Dentista.campo(u"nome").comoTexto())) {
        Mensagem(Usuario() + QStringLiteral(", Impossível Excluir, Pois existem dados em Marcação de Agenda, exclua primeiro estes "
                                            "depois volte e exclua !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
        return;
    }
    // An open edit is dropped before the record is deleted.
    if (EmEdicao(Dentista)) Dentista.cancela();
    ApagaRegistro(Dentista);
}

void TTabelaDentista::MontarAgendaClick() {
    if (!Dentista.ativo() || Dentista.vazio()) return;
    // Either the module or the active system is enough to choose the veterinary label.
    const bool pet = NomeModulo == u"VARODEVERO" || (Variaveis && Variaveis->SistemaAtivo == u"Pet");
    LbProfissional->setText((pet ? QStringLiteral("Veterinário: ") : QStringLiteral("Dentista: ")) +
                            Dentista.campo(u"nome").comoTexto());
    // Prefers the date held in DataHoje and uses the clock value from AgoraDatas only when that
    // one is not valid. Both ends start on the same day, so confirming at once covers a single
    // day.
    const QString hoje = DataParaTexto(DataHoje.isValid() ? DataHoje : AgoraDatas().date());
    MontarInicio->setText(hoje);
    MontarFim->setText(hoje);
    PnMontar->show();
    MontarInicio->setFocus();
}

// Generates the slots: checks the dates, saves a pending edit, reads the weekly template from the
// record, checks it and passes it to GeraAgenda. The panel stays open after a failed generation,
// so the range can be corrected and tried again.
void TTabelaDentista::MontarEnterClick() {
    // displayText keeps the blanks of the mask, so a partly typed date reaches the check with its
    // digits in their positions.
    ValidaData(MontarInicio->displayText(), QStringLiteral("a data Início"), MontarInicio);
    ValidaData(MontarFim->displayText(), QStringLiteral("a data Fim"), MontarFim);
    // Template changes still in edit are saved before being read, so the slots match what is
    // stored. If the save fails, nothing is generated.
    if (EmEdicao(Dentista) && !Dentista.grava()) return;
    const ModeloSemana m = LeModeloSemana(Dentista);
    // A result here means the template was refused, and it says where. For day 0, period 2 with
    // cadeiras set, the focus goes to Monday night's chairs edit; without cadeiras, to the
    // interval edit of the same cell.
    if (const auto falha = ConfereModeloSemana(m, NomeModulo == u"DENTALZELVAR")) {
        PnMontar->hide();
        // The template tab is brought forward before the focus is set, as the edit is on that
        // page.
        Pg->setCurrentWidget(TabHorario);
        EditDados* foco = falha->cadeiras ? EdCadeiras[falha->dia][falha->periodo] : EdIntervalo[falha->dia][falha->periodo];
        Mensagem(Usuario() + u' ' + falha->mensagem, QStringLiteral("Atenção"), QStringLiteral("OK"));
        foco->setFocus();
        return;
    }
    LbProgresso->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString motivo;
    const bool ok = GeraAgenda(
        Rede(), Dentista.campo(u"nome").comoTexto(), m, TextoParaData(MontarInicio->displayText()),
        TextoParaData(MontarFim->displayText()), Usuario(), DataHoraHoje.isValid() ? DataHoraHoje : AgoraDatas(),
        [this](const QDate& d) {
            LbProgresso->setText(DataParaTexto(d));
            // repaint draws at once; an ordinary update would wait for the event loop, which this
            // handler is holding up.
            LbProgresso->repaint();
        },
        &motivo);
    // Override cursors are stacked in Qt, so this pairs with the set above. It comes before the
    // messages, which then appear with the normal cursor.
    QApplication::restoreOverrideCursor();
    if (!ok) {
        Mensagem(Usuario() + QStringLiteral(", a Geração de Agenda não foi feita: ") + motivo + QStringLiteral(" !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
        return;
    }
    Mensagem(Usuario() + QStringLiteral(", Geração de Agenda realizada com Sucesso !!!"), QStringLiteral("Sucesso"), QStringLiteral("OK"));
    PnMontar->hide();
    // The generated slots may fall on the weekday being shown, so its list is read again.
    MostraDia();
    DbgDentista->setFocus();
}

// Deletes one slot from the table of the current day tab, after confirmation. The row is
// identified by recno, so other slots at the same time are not touched.
void TTabelaDentista::ExcluirSlotClick() {
    if (!Dia.ativo() || Dia.vazio()) return;
    const QModelIndex i = DbgDia[PgDias->currentIndex()]->currentIndex();
    // View rows count from 0 and records from 1: the third line, row 2, is record 3.
    if (i.isValid()) Dia.vaiPara(i.row() + 1);
    if (Mensagem(Usuario() + QStringLiteral(", Deseja Excluir este Registro ?"), QStringLiteral("Responda-me"), QStringLiteral("?")) !=
        u"SIM")
        return;
    // Shown and logged by the executor; the list reopened below shows what is stored.
    (void)ExecutaSql(QStringLiteral("delete from ") + TabelasDiaSemana[PgDias->currentIndex()] + QStringLiteral(" where recno=") +
                         Dia.campo(u"recno").comoTextoSql(),
                     &Rede());
    // Runs whether or not the delete worked.
    MostraDia();
}

// Escape closes one thing at a time: first the generation panel, then the window. With a record in
// edit and the panel hidden it does nothing, so typed data is not lost by the key.
void TTabelaDentista::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        if (PnMontar->isVisible()) PnMontar->hide();
        else if (!EmEdicao(Dentista)) close();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Registers the form under its class name in two parts: how to create it and what to run on it
// once created. The entry is needed because the constructor alone loads no data.
void RegistraTelasDentista() {
    const QString classe = QStringLiteral("TTabelaDentista");
    RegistraFormulario(classe, [] {
        auto* f = new TTabelaDentista;
        // Nobody keeps the pointer to delete it later, so the window frees itself on closing.
        f->setAttribute(Qt::WA_DeleteOnClose);
        return f;
    });
    RegistraEntrada(classe, QStringLiteral("EditarDentista"), [](QWidget* form, const PedidoEntrada& p) {
        // The cast gives null for a form of another class, and the call is then skipped.
        if (auto* f = qobject_cast<TTabelaDentista*>(form)) f->EditarDentista(p.modal);
    });
}
