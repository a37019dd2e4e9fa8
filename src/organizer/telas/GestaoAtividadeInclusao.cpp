// The activity register's creation panel: a new activity for a customer.

#include "organizer/telas/GestaoAtividade.h"
#include "organizer/telas/GestaoAtividadeApoio.h"

#include "organizer/telas/QxVelocidade.h"
#include "common/PesquisaF3.h"
#include "common/telas/ArrastaPainel.h"
#include "common/telas/Calendario.h"
#include "common/telas/ConvencoesJanela.h"
#include "core/Dinheiro.h"
#include "common/Sessao.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Figuras.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Variaveis.h"
#include "core/DataDigitada.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "organizer/AnexosAtividade.h"
#include "organizer/ArvoreAtividade.h"
#include "movement/telas/PagamentoVenda.h"
#include "organizer/ListagemAtividade.h"
#include "organizer/MovimentoAtividade.h"
#include "organizer/RegrasAtividade.h"
#include "organizer/RecebimentosAtividade.h"
#include "schema/CarregaConfiguracao.h"
#include "organizer/telas/ComplementarMemo.h"
#include "organizer/telas/Compatibilidade.h"
#include "organizer/telas/QxAtividade.h"
#include "organizer/telas/QxMegafone.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"
#include "platform/sys/Caminhos.h"
#include "printing/DadosRelatorio.h"
#include "printing/Listagens.h"
#include "printing/telas/Genericos.h"
#include "printing/telas/Executores.h"
#include "printing/telas/NotaServico.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace gestao_atividade;
// Builds the panel for a new activity, checks the customer and writes the record. montaInclusao
// must run first; IncluirClick then resets the fields and opens the panel, PesquisaClienteInclusao
// looks a name up, and SaiIncluirCliente checks it when the field is left. SigaInclusaoClick
// gathers the widgets into a NovaAtividade, validates it, stores it through CriaAtividade and
// redraws the tree. Two members carry results between these steps: avisosInclusao_ from the
// customer check and setorResponsavel_ from the choice of responsible.
void TParlexOrganizerGestaoAtividade::montaInclusao(QWidget* pai) {
    QVBoxLayout* l;
    PnInclusao = Painel(pai, "PnInclusao", QStringLiteral("Inclusão de Atividade"), l);
    auto* f = new QFormLayout;
    l->addLayout(f);
    auto* linhaCliente = new QHBoxLayout;
    IncluirCliente = Nomeado(new QLineEdit(PnInclusao), "IncluirCliente");
    CkPrivado = Nomeado(new QCheckBox(QStringLiteral("Privado - Apenas envolvidos"), PnInclusao), "CkPrivado");
    linhaCliente->addWidget(IncluirCliente, 1);
    linhaCliente->addWidget(CkPrivado);
    auto* rotuloCliente = Nomeado(new QLabel(QStringLiteral("Atividade ou [F3-Cliente] [F4-Cliente Potencial] [F5-Revenda] [F6-Fornecedor]"), PnInclusao),
                                  "LbIncluirCliente");
    f->addRow(rotuloCliente);
    f->addRow(linhaCliente);
    f->addRow(Nomeado(new QLabel(QStringLiteral("Atividade:"), PnInclusao), "LbIncluirProblema"),
              IncluirProblema = Nomeado(new QLineEdit(PnInclusao), "IncluirProblema"));
    f->addRow(Nomeado(new QLabel(QStringLiteral("Assunto :"), PnInclusao), "LbIncluirAssunto"),
              IncluirAssunto = Nomeado(new QLineEdit(PnInclusao), "IncluirAssunto"));
    f->addRow(Nomeado(new QLabel(QStringLiteral("Contato :"), PnInclusao), "LbIncluirContato"),
              IncluirContato = Nomeado(new QLineEdit(PnInclusao), "IncluirContato"));
    f->addRow(Nomeado(new QLabel(QStringLiteral("Prioridade :"), PnInclusao), "LbIncluirPrioridade"),
              IncluirPrioridade = Nomeado(new QComboBox(PnInclusao), "IncluirPrioridade"));
    IncluirPrazo = Nomeado(new QDateTimeEdit(PnInclusao), "IncluirPrazo");
    IncluirPrazo->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    IncluirPrazo->setSpecialValueText(QStringLiteral("  /  /       :  "));
    // The minimum date stands for "no deadline": a date box cannot be empty, but at its minimum Qt
    // shows the special text set above, which looks like a blank mask. SigaInclusaoClick compares
    // against the same minimum.
    IncluirPrazo->setMinimumDateTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    // The deadline's calendar is the box's own pop-up: read-only with a
    // type's fixed deadline, like the box.
    IncluirPrazo->setCalendarPopup(true);
    f->addRow(Nomeado(new QLabel(QStringLiteral("Prazo :"), PnInclusao), "LbIncluirPrazo"), IncluirPrazo);
    f->addRow(Nomeado(new QLabel(QStringLiteral("Valor :"), PnInclusao), "LbIncluirValor"),
              IncluirValor = Nomeado(new QLineEdit(QStringLiteral("0,00"), PnInclusao), "IncluirValor"));
    // editingFinished comes both on Enter and when the field loses focus, so the check can be
    // triggered twice for one name; SaiIncluirCliente guards against overlapping runs.
    connect(IncluirCliente, &QLineEdit::editingFinished, this, &TParlexOrganizerGestaoAtividade::SaiIncluirCliente);
    IncluirDocumento = SoLeitura(PnInclusao, "IncluirDocumento");
    f->addRow(Nomeado(new QLabel(QStringLiteral("Documento :"), PnInclusao), "LbIncluirDocumento"), IncluirDocumento);
    f->addRow(new QLabel(QStringLiteral("Descrição da Atividade"), PnInclusao));
    IncluirDescricaoProblema = Nomeado(new QPlainTextEdit(PnInclusao), "IncluirDescricaoProblema");
    IncluirDescricaoProblema->setMaximumHeight(90);
    f->addRow(IncluirDescricaoProblema);
    f->addRow(QStringLiteral("Responsável :"), IncluirResponsavel = Nomeado(new QComboBox(PnInclusao), "IncluirResponsavel"));
    // Editable, so a name can also be typed. A typed name may not pass through the textActivated
    // handler below, so SigaInclusaoClick has its own lookup of the sector.
    IncluirResponsavel->setEditable(true);
    PgCopia = Nomeado(new QTabWidget(PnInclusao), "PgCopia");
    ListaNomes = Nomeado(new QListWidget(PgCopia), "ListaNomes");
    ListaSetores = Nomeado(new QListWidget(PgCopia), "ListaSetores");
    PgCopia->addTab(ListaNomes, QStringLiteral("Por Nome"));
    PgCopia->addTab(ListaSetores, QStringLiteral("Por Setor"));
    PgCopia->setMaximumHeight(130);
    l->addWidget(new QLabel(QStringLiteral("CÓPIA"), PnInclusao));
    l->addWidget(PgCopia);
    auto* b = new QHBoxLayout;
    auto* nenhum = Botao(PnInclusao, b, "BtNenhumInclusao", QStringLiteral("Nenhum"));
    SigaInclusao = Botao(PnInclusao, b, "SigaInclusao", QStringLiteral("&Siga"));
    auto* todos = Botao(PnInclusao, b, "BtTodosInclusao", QStringLiteral("Todos"));
    auto* esc = Botao(PnInclusao, b, "BtEscInclusao", QStringLiteral("Esc"));
    l->addLayout(b);
    const auto marca = [this](QListWidget* lista, bool sim) {
        for (int i = 0; i < lista->count(); ++i) {
            QListWidgetItem* it = lista->item(i);
            const bool eu = lista == ListaNomes && it->text().compare(UsuarioLogado, Qt::CaseInsensitive) == 0;
            it->setCheckState(sim && !eu ? Qt::Checked : Qt::Unchecked);
        }
    };
    // Acts on the list of the open tab only: index 0 is the names, 1 the sectors.
    connect(nenhum, &QPushButton::clicked, this, [this, marca] { marca(PgCopia->currentIndex() ? ListaSetores : ListaNomes, false); });
    connect(todos, &QPushButton::clicked, this, [this, marca] { marca(PgCopia->currentIndex() ? ListaSetores : ListaNomes, true); });
    // Only hides the panel; the fields are reset by the next IncluirClick.
    connect(esc, &QPushButton::clicked, PnInclusao, &QWidget::hide);
    connect(SigaInclusao, &QPushButton::clicked, this, &TParlexOrganizerGestaoAtividade::SigaInclusaoClick);
    // A type with a deadline gives it, and then it cannot be typed.
    connect(IncluirProblema, &QLineEdit::textChanged, this, [this](const QString& nome) {
        const QDateTime prazo = PrazoDoTipo(nome, AgoraDatas());
        IncluirPrazo->setReadOnly(prazo.isValid());
        // For a name without a fixed deadline the box returns to its minimum, shown as blank, and
        // can be edited. This runs on each change of the text, so a deadline typed before the
        // activity's name is replaced.
        IncluirPrazo->setDateTime(prazo.isValid() ? prazo : IncluirPrazo->minimumDateTime());
    });
    // textActivated comes from a choice made by the user and not from setCurrentText, so blanking
    // the box below does not run this handler again.
    connect(IncluirResponsavel, &QComboBox::textActivated, this, [this](const QString& nome) {
        setorResponsavel_ = SetorDoUsuario(nome);
        // A responsible without a sector is refused on the spot: the message names the user and
        // the box is blanked and focused. An empty name passes without a message.
        if (setorResponsavel_.isEmpty() && !nome.isEmpty()) {
            Mensagem(UsuarioLogado + QStringLiteral(", o setor do responsável está vazio no arquivo de senhas e direitos do usuário, "
                                                    "não será possível definir [") +
                         nome + QStringLiteral("] como Responsável !!!"),
                     TituloAtencao, QStringLiteral("Ok"));
            IncluirResponsavel->setCurrentText(QString());
            IncluirResponsavel->setFocus();
        }
    });
}

// Prepares the panel for a new entry and opens it. What was typed last time is reset, except the
// customer, which is kept on purpose.
void TParlexOrganizerGestaoAtividade::IncluirClick() {
    // A disabled button emits no click, so this test matters for calls made directly. AtivoClick
    // disables the button on the archive, and the inclusion must not open there.
    if (!Incluir->isEnabled()) return;
    // The label is found by the object name given in montaInclusao, and the result is used without
    // a null test; the two names have to stay the same.
    if (ConfigAtiva(QStringLiteral("parlexclienteobrigatorio")))
        findChild<QLabel*>(QStringLiteral("LbIncluirCliente"))
            ->setText(QStringLiteral("[F3] Cliente ou Cliente Potencial, [F4] Fornecedor, [F5] Revenda"));
    const QString cliente = IncluirCliente->text();
    // Clearing a filled IncluirProblema emits textChanged, so its handler sets the deadline box
    // again as well.
    for (QLineEdit* e : {IncluirProblema, IncluirAssunto, IncluirContato}) e->clear();
    IncluirValor->setText(QStringLiteral("0,00"));
    IncluirPrioridade->setCurrentIndex(0);
    IncluirResponsavel->setCurrentText(QString());
    CkPrivado->setChecked(false);
    IncluirDescricaoProblema->clear();
    for (int i = 0; i < ListaNomes->count(); ++i) ListaNomes->item(i)->setCheckState(Qt::Unchecked);
    for (int i = 0; i < ListaSetores->count(); ++i) ListaSetores->item(i)->setCheckState(Qt::Unchecked);
    // The openers' values (a document's customer) stay for this inclusion.
    IncluirCliente->setText(cliente);
    // Notices belong to one customer check. Left over, they would be stored with the next activity
    // through a.situacao.
    avisosInclusao_.clear();
    mostraPainel(PnInclusao, IncluirCliente);
}

// Checks the customer when the field is left and applies the verdict: it may fill the contact,
// blank the field, close the panel or send the focus back. It does nothing while the panel is
// hidden, for instance when closing it takes the focus from the field.
void TParlexOrganizerGestaoAtividade::SaiIncluirCliente() {
    // The questions take the focus away: one check at a time.
    if (!PnInclusao->isVisible() || verificandoCliente_) return;
    verificandoCliente_ = true;
    const ClienteInclusao c =
        VerificaClienteInclusao(IncluirCliente->text(), ConfigAtiva(QStringLiteral("parlexclienteobrigatorio")));
    if (c.cliente) IncluirContato->setText(c.contato);
    if (c.limpaCampo) IncluirCliente->clear();
    // Kept until SigaInclusaoClick, which stores them as the activity's situacao.
    avisosInclusao_ = c.avisos;
    // Released before the early return below; otherwise later checks would be skipped for good.
    verificandoCliente_ = false;
    if (c.fechaPainel) {
        PnInclusao->hide();
        return;
    }
    // A refused name keeps the user in the field. This comes after the test for closing, since a
    // hidden panel has no use for the focus.
    if (!c.aceito) IncluirCliente->setFocus();
}

// Collects the panel, validates it and creates the activity. Until validation passes, the panel
// stays open with its contents, and the focus goes to the field at fault.
void TParlexOrganizerGestaoAtividade::SigaInclusaoClick() {
    NovaAtividade a;
    a.cliente = IncluirCliente->text().trimmed();
    if (a.cliente.isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", nome do cliente não pode ficar em branco !!!"), TituloAtencao);
        IncluirCliente->setFocus();
        return;
    }
    a.privado = CkPrivado->isChecked();
    a.atividade = IncluirProblema->text().trimmed();
    a.assunto = IncluirAssunto->text().trimmed();
    a.contato = IncluirContato->text();
    a.prioridade = IncluirPrioridade->currentText();
    a.valor = IncluirValor->text();
    a.documento = IncluirDocumento->text();
    a.situacao = avisosInclusao_;
    a.descricao = IncluirDescricaoProblema->toPlainText();
    a.responsavel = IncluirResponsavel->currentText().trimmed();
    // The sector found when the responsible was picked from the list comes first; when there is
    // none, it is looked up by name.
    a.setorResponsavel = setorResponsavel_.isEmpty() ? SetorDoUsuario(a.responsavel) : setorResponsavel_;
    // At the minimum the box means "no deadline", and a.prazo keeps its default value.
    if (IncluirPrazo->dateTime() != IncluirPrazo->minimumDateTime()) a.prazo = IncluirPrazo->dateTime();
    LinhasInclusao linhas;
    // Tells the validation which rows the form offers. isVisibleTo looks at the row's own state
    // inside the panel, so a row that was hidden can be told from one merely not on screen.
    linhas.contato = IncluirContato->isVisibleTo(PnInclusao);
    linhas.prioridade = IncluirPrioridade->isVisibleTo(PnInclusao);
    linhas.assunto = IncluirAssunto->isVisibleTo(PnInclusao);
    const FalhaInclusao f = ValidaNovaAtividade(a, linhas);
    if (f.houve()) {
        Mensagem(UsuarioLogado + f.mensagem, TituloAtencao);
        // f.campo holds an object name, so the names given in montaInclusao are part of the
        // contract with ValidaNovaAtividade. An unknown name just leaves the focus where it is.
        if (auto* w = PnInclusao->findChild<QWidget*>(f.campo)) w->setFocus();
        return;
    }
    a.participantes = marcados(ListaNomes, ListaSetores, PgCopia);
    PnInclusao->hide();
    QString erro;
    // An empty return value means nothing was created, and erro then holds the reason. The tree is
    // redrawn only after success.
    if (CriaAtividade(a, &erro).isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", a atividade não foi gravada: ") + erro, TituloAtencao, QStringLiteral("ERRO"));
        return;
    }
    reconstroiArvore();
}

// Looks up a name for the customer field, with tecla as the number of the function key. 5 and 6
// search resellers and suppliers through the common search window, which receives IncluirCliente
// as its target. 3 and any other value open the customer window, with "C" for 3 and "P" otherwise.
void TParlexOrganizerGestaoAtividade::PesquisaClienteInclusao(int tecla) {
    if (tecla == 5 || tecla == 6) {
        const bool revenda = tecla == 5;
        // Both searches share one call and differ in table, name column, title and condition: 5
        // gives "Revenda" with "RazaoSocial" and only rows whose Demissao is empty or null, while
        // 6 gives "fornec" with "nome" and no condition.
        PesquisaF3(revenda ? QStringLiteral("Revenda") : QStringLiteral("fornec"), QString(), QStringLiteral("Fantasia"),
                   QStringLiteral("Estado"), revenda ? QStringLiteral("RazaoSocial") : QStringLiteral("nome"),
                   revenda ? QStringLiteral("Relação de Revendedor") : QStringLiteral("Relação de Fornecedores"), 50, 15, 35,
                   600, Campo(), QString(), revenda ? QStringLiteral(" where Demissao='' or Demissao is null") : QString(),
                   IncluirCliente);
        return;
    }
    // F3 customers (with the supervisor's release), F4 prospects.
    QVariant resposta;
    showMinimized();
    if (tecla == 3) FormProceda->CampoSenhaLiberacao = QStringLiteral("blfktfqghfueenitxrb");
    // The answer comes back through the pointer to resposta, a local variable, so it has to be
    // filled before this method returns; it is read right below.
    AbreEntrada(QStringLiteral("TVidaCliente"),
                PedidoEntrada{QStringLiteral("VidaMostrar"),
                              {IncluirCliente->text(), QString(), QString(), QString(),
                               tecla == 3 ? QStringLiteral("C") : QStringLiteral("P"), QString()},
                              true, 0, &resposta});
    // CampoSenhaLiberacao is shared through FormProceda and was changed only for this window, so
    // it goes back to "Supervisor" before other screens use it.
    if (tecla == 3) FormProceda->CampoSenhaLiberacao = QStringLiteral("Supervisor");
    showMaximized();
    // If the window gave no answer, the variant converts to an empty map: "escolhido" reads as
    // false and the field keeps its text.
    const QVariantMap r = resposta.toMap();
    const QString escolhido = r.value(QStringLiteral("cliente")).toString().trimmed();
    // Leaving the field then checks the name and fills the contact.
    if (r.value(QStringLiteral("escolhido")).toBool() && !escolhido.isEmpty()) IncluirCliente->setText(escolhido);
    IncluirCliente->setFocus();
}
