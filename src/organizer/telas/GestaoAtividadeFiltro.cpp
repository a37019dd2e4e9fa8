// The activity register's filter panel and the tree of the activities it
// selects.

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
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace gestao_atividade;
// Builds the filter panel, turns its fields into a filter and shows the matching activities as a
// tree by sector and responsible. FiltrarClick copies the widgets into a CamposFiltroAtividade,
// ComporFiltro makes filtro_ from it, and reconstroiArvore draws the tree from filtro_ and
// tabelas_. Those two members are the shared state: AtivoClick swaps tabelas_ between the open and
// the archived tables and filters again, while RefreshClick redraws with the filter already held.
// SelecionaAtividade loads one activity into atividade_, on which numeroAtual and other methods of
// the form rely.
void TParlexOrganizerGestaoAtividade::montaFiltro(QWidget* pai) {
    QVBoxLayout* l;
    PnFiltro = Painel(pai, "PnFiltro", QStringLiteral("  Filtrar Atividade"), l);
    auto* g = new QGridLayout;
    l->addLayout(g);
    int linha = 0;
    // Places a label and its field in a grid of two pairs per row, with linha counting the pairs.
    // Número is the fifth, so linha is 4: row 4 / 2 = 2, columns 0 and 1. Criador follows with
    // linha 5: row 2, columns 2 and 3. The order of the calls is therefore the layout, and a field
    // inserted in the middle shifts the ones after it.
    const auto campo = [&](const QString& rotulo, QWidget* w) {
        auto* r = new QLabel(rotulo, PnFiltro);
        r->setObjectName(QStringLiteral("Lb") + w->objectName());
        g->addWidget(r, linha / 2, (linha % 2) * 2);
        g->addWidget(w, linha / 2, (linha % 2) * 2 + 1);
        ++linha;
    };
    // Hidden and without a label: it carries a record number set by code, which FiltrarClick reads
    // and then clears.
    FtRecno = Nomeado(new QLineEdit(PnFiltro), "FtRecno");
    FtRecno->hide();
    campo(QStringLiteral("Cliente / Assunto"), FtCliente = Nomeado(new QLineEdit(PnFiltro), "FtCliente"));
    campo(QStringLiteral("Contato"), FtContato = Nomeado(new QLineEdit(PnFiltro), "FtContato"));
    campo(QStringLiteral("Documento"), FtDocumento = Nomeado(new QLineEdit(PnFiltro), "FtDocumento"));
    campo(QStringLiteral("Prioridade"), FtPrioridade = Nomeado(new QComboBox(PnFiltro), "FtPrioridade"));
    campo(QStringLiteral("Número"), FtNumero = Nomeado(new QLineEdit(PnFiltro), "FtNumero"));
    campo(QStringLiteral("Criador"), FtOperador = Nomeado(new QComboBox(PnFiltro), "FtOperador"));
    campo(QStringLiteral("Avisos"), FtAviso = Nomeado(new QLineEdit(PnFiltro), "FtAviso"));
    campo(QStringLiteral("Responsável"), CbTecnico = Nomeado(new QComboBox(PnFiltro), "CbTecnico"));
    campo(QStringLiteral("Atividade"), FtResumoProblema = Nomeado(new QLineEdit(PnFiltro), "FtResumoProblema"));
    campo(QStringLiteral("Assunto"), FtAssunto = Nomeado(new QLineEdit(PnFiltro), "FtAssunto"));
    campo(QStringLiteral("Setor Responsável"), FtSetor = Nomeado(new QComboBox(PnFiltro), "FtSetor"));
    campo(QStringLiteral(" Empresa "), FtEmpresa = Nomeado(new QLineEdit(PnFiltro), "FtEmpresa"));
    campo(QStringLiteral("Acompanhamento"), FtAcompanhamento = Nomeado(new QComboBox(PnFiltro), "FtAcompanhamento"));
    for (QComboBox* c : {FtOperador, CbTecnico, FtSetor, FtAcompanhamento, FtPrioridade}) c->setEditable(true);
    // Builds a from-to pair and stores both edits in the members passed by reference. The pair is
    // wrapped in one widget so that campo can treat it as a single field.
    const auto periodo = [&](const QString& rotulo, QLineEdit*& inicio, const char* nomeInicio, QLineEdit*& fim,
                             const char* nomeFim, const QString& mascara) {
        auto* linhaPeriodo = new QHBoxLayout;
        // Iterates over the addresses of the two members, so that assigning through e fills the
        // member itself; comparing e with the address of inicio tells which object name applies.
        for (QLineEdit** e : {&inicio, &fim}) {
            *e = Nomeado(new QLineEdit(PnFiltro), e == &inicio ? nomeInicio : nomeFim);
            (*e)->setInputMask(mascara);
            linhaPeriodo->addWidget(*e);
            linhaPeriodo->addWidget(ImagemCalendario(PnFiltro, *e));
        }
        // The loop has added edit, calendar, edit, calendar at positions 0 to 3, so position 2
        // puts the "à" between the two halves.
        linhaPeriodo->insertWidget(2, new QLabel(QStringLiteral("à"), PnFiltro));
        auto* caixa = new QWidget(PnFiltro);
        caixa->setLayout(linhaPeriodo);
        linhaPeriodo->setContentsMargins(0, 0, 0, 0);
        campo(rotulo, caixa);
    };
    periodo(QStringLiteral(" Período da Abertura  "), InicioAbertura, "InicioAbertura", FimAbertura, "FimAbertura",
            QStringLiteral("99/99/9999"));
    periodo(QStringLiteral(" Período da Conclusão "), InicioConclusao, "InicioConclusao", FimConclusao, "FimConclusao",
            QStringLiteral("99/99/9999"));
    periodo(QStringLiteral("Alerta"), Inicioalerta, "Inicioalerta", FimAlerta, "FimAlerta",
            QStringLiteral("99/99/9999 99:99"));
    auto* marcas = new QHBoxLayout;
    CkAtraso = Nomeado(new QCheckBox(QStringLiteral("Atraso na Execução"), PnFiltro), "CkAtraso");
    CkNaoConcluido = Nomeado(new QCheckBox(QStringLiteral("Não Concluído"), PnFiltro), "CkNaoConcluido");
    CkExibir50 = Nomeado(new QCheckBox(QStringLiteral("Exibir 50"), PnFiltro), "CkExibir50");
    CkExibir50->setChecked(true);
    for (QWidget* w : {static_cast<QWidget*>(CkAtraso), static_cast<QWidget*>(CkNaoConcluido), static_cast<QWidget*>(CkExibir50)})
        marcas->addWidget(w);
    l->addLayout(marcas);
    auto* grupo = new QHBoxLayout;
    grupo->addWidget(new QLabel(QStringLiteral(" Andamento "), PnFiltro));
    RbNaoVisto = Nomeado(new QRadioButton(QStringLiteral("Não Visto"), PnFiltro), "RbNaoVisto");
    RbPendente = Nomeado(new QRadioButton(QStringLiteral("Pendente de Conclusão"), PnFiltro), "RbPendente");
    RbNaoCiente = Nomeado(new QRadioButton(QStringLiteral("Não Ciente"), PnFiltro), "RbNaoCiente");
    RbConcluido = Nomeado(new QRadioButton(QStringLiteral("Concluído"), PnFiltro), "RbConcluido");
    RbNaoConcluidoAnd = Nomeado(new QRadioButton(QStringLiteral("Não Concluído"), PnFiltro), "RbNaoConcluidoAnd");
    // Automatic exclusion is turned off because Qt would then not let the user untick the chosen
    // button, and "no option" is a valid choice here. The toggled handler restores the rule that
    // at most one is on.
    for (QRadioButton* r : {RbNaoVisto, RbPendente, RbNaoCiente, RbConcluido, RbNaoConcluidoAnd}) {
        r->setAutoExclusive(false);
        grupo->addWidget(r);
        connect(r, &QRadioButton::toggled, this, [this, r](bool marcado) {
            // Unticking the others fires this handler again for each one that was on; returning
            // here ends that chain.
            if (!marcado) return;
            for (QRadioButton* o : {RbNaoVisto, RbPendente, RbNaoCiente, RbConcluido, RbNaoConcluidoAnd})
                if (o != r) o->setChecked(false);
        });
    }
    l->addLayout(grupo);
    auto* b = new QHBoxLayout;
    BtFiltrar = Botao(PnFiltro, b, "BtFiltrar", QStringLiteral("&Filtrar"));
    BtLimpar = Botao(PnFiltro, b, "BtLimpar", QStringLiteral("&Limpar"));
    BtAnular = Botao(PnFiltro, b, "BtAnular", QStringLiteral("&Anular"));
    auto* esc = Botao(PnFiltro, b, "BtFiltroEsc", QStringLiteral("Esc"));
    l->addLayout(b);
    connect(BtFiltrar, &QPushButton::clicked, this, &TParlexOrganizerGestaoAtividade::FiltrarClick);
    connect(BtLimpar, &QPushButton::clicked, this, [this] {
        // The sector, company, alert range and the three ticks stay as they are.
        for (QLineEdit* e : {FtCliente, FtContato, FtDocumento, FtNumero, FtAviso, FtResumoProblema, FtAssunto,
                             InicioAbertura, FimAbertura, InicioConclusao, FimConclusao})
            e->clear();
        for (QComboBox* c : {FtOperador, CbTecnico, FtAcompanhamento, FtPrioridade}) c->setCurrentText(QString());
        for (QRadioButton* r : {RbNaoVisto, RbPendente, RbNaoCiente, RbConcluido, RbNaoConcluidoAnd}) r->setChecked(false);
    });
    // Limpar's handler runs inside click(), so the fields are already blank when FiltrarClick
    // reads them. The fields that Limpar spares still go into the new filter.
    connect(BtAnular, &QPushButton::clicked, this, [this] {
        BtLimpar->click();
        filtro_ = {};
        FiltrarClick();
    });
    // Closes the panel without applying what was typed. The asterisk on the button follows
    // filtro_, the filter in force, and not the contents of the fields.
    connect(esc, &QPushButton::clicked, this, [this] {
        PnFiltro->hide();
        BtFiltrar->setEnabled(false);
        FiltroOff->setText(filtro_.filtro.isEmpty() ? QStringLiteral("&Filtro") : QStringLiteral("&Filtro *"));
        TreeAtividade->setFocus();
    });
}

// Switches between the open activities and the archive. The button's caption doubles as the state
// and names the list the next click leads to: while it reads "Concluído" the open list is on
// display, and a click moves to the archive and changes it to "Atendimento". Changing either
// caption means changing the comparison below too.
void TParlexOrganizerGestaoAtividade::AtivoClick() {
    if (BtAtivo->text() != u"Concluído") {
        BtAtivo->setText(QStringLiteral("Concluído"));
        Incluir->setEnabled(true);
        tabelas_ = TabelasAtividade::Abertas();
    } else {
        BtAtivo->setText(QStringLiteral("Atendimento"));
        // Entering the archive turns the limit back on, and this has to happen before FiltrarClick
        // reads the box.
        CkExibir50->setChecked(true);
        Incluir->setEnabled(false);
        tabelas_ = TabelasAtividade::Arquivo();
    }
    // Forwarding, new entries and capture write the open tables only: they
    // are offered on the open list alone.
    for (QPushButton* b : {BtResponsabilizar, BtAcompanhamento, BtCapturar}) b->setEnabled(!tabelas_.arquivo());
    // The filter is composed again and not merely reused, since ComporFiltro takes the tables as
    // input.
    FiltrarClick();
}

// Applies the panel: reads each field, composes filtro_, redraws the tree and closes the panel.
// Other methods call it directly, so it has to work from the widgets alone, whether or not the
// panel is visible.
void TParlexOrganizerGestaoAtividade::FiltrarClick() {
    CamposFiltroAtividade c;
    c.recno = FtRecno->text();
    c.cliente = FtCliente->text();
    c.contato = FtContato->text();
    c.documento = FtDocumento->text();
    c.prioridade = FtPrioridade->currentText();
    c.numero = FtNumero->text();
    c.criador = FtOperador->currentText();
    c.avisos = FtAviso->text();
    c.responsavel = CbTecnico->currentText();
    c.atividade = FtResumoProblema->text();
    c.assunto = FtAssunto->text();
    c.setor = FtSetor->currentText();
    c.empresa = FtEmpresa->text();
    c.aberturaDe = DataDoFiltro(InicioAbertura->text());
    c.aberturaAte = DataDoFiltro(FimAbertura->text());
    c.conclusaoDe = DataDoFiltro(InicioConclusao->text());
    c.conclusaoAte = DataDoFiltro(FimConclusao->text());
    c.alertaDe = DataHoraDoFiltro(Inicioalerta->text());
    c.alertaAte = DataHoraDoFiltro(FimAlerta->text());
    c.atraso = CkAtraso->isChecked();
    c.naoConcluido = CkNaoConcluido->isChecked();
    c.exibir50 = CkExibir50->isChecked();
    c.participante = FtAcompanhamento->currentText();
    // At most one button is on, so the order of the tests does not matter; with none on, the
    // result is Nenhuma.
    c.andamento = RbNaoVisto->isChecked()          ? OpcaoAndamento::NaoVisto
                  : RbPendente->isChecked()        ? OpcaoAndamento::PendenteConclusao
                  : RbNaoCiente->isChecked()       ? OpcaoAndamento::NaoCiente
                  : RbConcluido->isChecked()       ? OpcaoAndamento::Concluido
                  : RbNaoConcluidoAnd->isChecked() ? OpcaoAndamento::NaoConcluido
                                                   : OpcaoAndamento::Nenhuma;
    filtro_ = ComporFiltro(c, tabelas_, UsuarioLogado, supervisor_, AgoraDatas());
    // The record number serves for one filtering only. Left in place, it would also restrict the
    // next filter the user applies.
    FtRecno->clear();
    reconstroiArvore();
    PnFiltro->hide();
    BtFiltrar->setEnabled(false);
    FiltroOff->setText(filtro_.filtro.isEmpty() ? QStringLiteral("&Filtro") : QStringLiteral("&Filtro *"));
}

// Redraws from the filtro_ already held, so fields typed but not applied have no effect. The
// current time is taken afresh for the tree.
void TParlexOrganizerGestaoAtividade::RefreshClick() { reconstroiArvore(); }

// Rebuilds the whole tree from filtro_ and tabelas_. The detail pages are hidden first, because
// clearing the tree drops the selection they belonged to; atividade_ itself stays open, which is
// why the print methods also test whether PgEsquerdo is hidden.
void TParlexOrganizerGestaoAtividade::reconstroiArvore() {
    PgEsquerdo->hide();
    PgSub->hide();
    TreeAtividade->clear();
    const ArvoreAtividades a = MontaArvoreAtividades(tabelas_.atividade, filtro_.filtro, AgoraDatas());
    // An error is reported but does not stop the drawing: the root and whatever sectors came back
    // are still shown.
    if (!a.ok && !a.erro.isEmpty()) Mensagem(a.erro, TituloAtencao);
    setWindowTitle(TituloArvore(a.total, filtro_.titulo));
    auto* raiz = new QTreeWidgetItem(TreeAtividade, {QStringLiteral("Setor")});
    raiz->setData(0, Qt::UserRole, FiguraSetor);
    // Adds a node, keeping its figure number under Qt::UserRole and deriving the text colour from
    // it: red for late, green for concluded, purple for private. Other figures keep the default
    // colour.
    const auto item = [](QTreeWidgetItem* pai, const QString& texto, int figura) {
        auto* i = new QTreeWidgetItem(pai, {texto});
        i->setData(0, Qt::UserRole, figura);
        if (figura == FiguraAtrasada) i->setForeground(0, Qt::red);
        else if (figura == FiguraConcluida) i->setForeground(0, QColor(0, 128, 0));
        else if (figura == FiguraPrivada) i->setForeground(0, QColor(128, 0, 128));
        return i;
    };
    // Levels are root, sector, then "Atrasado" and the responsibles, then the activities. A sector
    // named Vendas with a quantidade of 12 reads "Vendas ( 12 )".
    for (const RamoSetor& s : a.setores) {
        auto* setor = item(raiz, s.nome + QStringLiteral(" ( ") + QString::number(s.quantidade) + QStringLiteral(" )"), FiguraSetor);
        // Created even when nothing is late, as "Atrasado ( 0 )", so it is the first branch of
        // each sector.
        auto* atrasado = item(setor, QStringLiteral("Atrasado ( ") + QString::number(s.atrasadas.size()) + QStringLiteral(" )"),
                              FiguraAtrasada);
        for (const EntradaArvore& e : s.atrasadas) item(atrasado, e.texto, e.figura);
        for (const RamoResponsavel& r : s.responsaveis) {
            auto* resp = item(setor, PrimeiraMaiuscula(r.nome) + QStringLiteral(" ( ") + QString::number(r.quantidade) + QStringLiteral(" )"),
                              FiguraResponsavel);
            for (const EntradaArvore& e : r.atividades) item(resp, e.texto, e.figura);
        }
    }
    // Opens the root (depth 0) and the sectors (depth 1). The late branch and the responsibles can
    // be seen, but their activities stay folded.
    TreeAtividade->expandToDepth(1);
    TreeAtividade->setFocus();
}

// Gives the number of the loaded activity, or an empty string when the query is closed or has no
// row. Callers use the empty string as "no activity"; the query's state is tested before the field
// is read.
QString TParlexOrganizerGestaoAtividade::numeroAtual() const {
    return atividade_->ativo() && !atividade_->vazio() ? atividade_->campo(QStringLiteral("numero")).comoTextoSql() : QString();
}

QString TParlexOrganizerGestaoAtividade::recnoLinha() const {
    return andamento_->ativo() && !andamento_->vazio() ? andamento_->campo(QStringLiteral("recno")).comoTextoSql() : QString();
}

// Tells whether the current progress row belongs to the logged-in user, ignoring case. Without a
// current row the answer is false, and the field is not read.
bool TParlexOrganizerGestaoAtividade::linhaPropria() const {
    return !recnoLinha().isEmpty() &&
           andamento_->campo(QStringLiteral("atendente")).comoTextoSql().compare(UsuarioLogado, Qt::CaseInsensitive) == 0;
}

// Loads one activity by number from the table set in use and fills the detail pages. An empty
// number leaves the display as it is, whereas a failed query or a number that is not found hides
// the pages.
void TParlexOrganizerGestaoAtividade::SelecionaAtividade(const QString& numero) {
    if (!FormProceda || numero.isEmpty()) return;
    // AtivoClick may have changed the tables since the last load, so the table name is set again
    // each time.
    atividade_->setTabela(tabelas_.atividade);
    if (!AbreSql(*atividade_, FormProceda->ZelvarRede,
                 QStringLiteral("select * from ") + tabelas_.atividade + QStringLiteral(" where numero=") + CitaTextoSql(numero)) ||
        atividade_->vazio()) {
        PgEsquerdo->hide();
        PgSub->hide();
        return;
    }
    mostraDetalhes();
    // The setting chooses which of the first two pages opens: 0 when it is on, 1 when it is off.
    PgEsquerdo->setCurrentIndex(ConfigAtiva(QStringLiteral("parlexdireitaatividade")) ? 0 : 1);
    PgEsquerdo->show();
    PgSub->show();
    leAndamentos();
    leAnexos();
    // Receipts are read only while their page is the one on display, which spares a query on the
    // other selections. DbgRecPag's parent is that page.
    if (PgSub->currentWidget() == DbgRecPag->parentWidget()) leRecebimentos();
}
