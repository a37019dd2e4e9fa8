/*
 * Drives a survey dialog built on three queries over one table, each list narrowing the next. A
 * row change in Grupo reopens Pesquisa, a row change there reopens Perguntas, and the current
 * question then fills the answer panel and decides whether it is locked. The handlers share the
 * flag rolando_, which keeps the events fired by a reopening from starting the chain a second
 * time. Mostra has to run before the window is useful, since the constructor opens no query.
 * Generating a survey goes back through Mostra, while concluding a question rereads only the
 * questions.
 */
#include "crm/telas/QxPesquisa.h"

#include "common/telas/Calendario.h"
#include "crm/Pesquisas.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/GradeDados.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

const QColor CorPar(0xA4, 0xD1, 0xFF);
const QColor CorConcluida(0x00, 0x80, 0x00);

// Gives an empty text when the query is closed, has no rows or lacks the column, so the scroll
// handlers can run on empty lists without testing each case themselves.
QString Texto(const Consulta& c, const char16_t* campo) {
    return c.ativo() && !c.vazio() && c.temCampo(campo) ? c.campo(campo).comoTextoSql() : QString();
}

} // namespace

// The three queries take the address of FormProceda's connection here, so FormProceda must already
// exist when the dialog is built.
TFrmQxPesquisa::TFrmQxPesquisa(QWidget* pai)
    : QDialog(pai), Grupo(&FormProceda->ZelvarRede), Pesquisa(&FormProceda->ZelvarRede),
      Perguntas(&FormProceda->ZelvarRede) {
    setObjectName(QStringLiteral("FrmQxPesquisa"));
    setWindowTitle(QStringLiteral(" Pesquisa de satisfação "));
    resize(1100, 640);
    auto* l = new QVBoxLayout(this);

    auto* barra = new QHBoxLayout;
    BtIncluir = new QPushButton(QStringLiteral("Incluir Novo ( Insert )"), this);
    BtLocalizar = new QPushButton(QStringLiteral("Localizar / filtrar registro"), this);
    BtGraficos = new QPushButton(QStringLiteral("Gráficos"), this);
    BtSair = new QPushButton(QStringLiteral("Sair"), this);
    for (QPushButton* b : {BtIncluir, BtLocalizar, BtGraficos, BtSair}) barra->addWidget(b);
    barra->addStretch();
    l->addLayout(barra);

    PainelInclusao = new QGroupBox(QStringLiteral("Inclusão de Pesquisa"), this);
    {
        auto* g = new QHBoxLayout(PainelInclusao);
        CbModelo = new QComboBox(PainelInclusao);
        CbModelo->setEditable(true);
        CbModelo->setMinimumWidth(260);
        EdInicio = new QLineEdit(PainelInclusao);
        EdFim = new QLineEdit(PainelInclusao);
        for (QLineEdit* e : {EdInicio, EdFim}) {
            // With this mask an untouched field still returns its slashes as text, which is why
            // Mostra tests it with DataEmBranco and not with isEmpty.
            e->setInputMask(QStringLiteral("99/99/9999"));
            e->setFixedWidth(96);
        }
        auto* inicio = new QLabel(QStringLiteral("Início venda"), PainelInclusao);
        auto* fim = new QLabel(QStringLiteral("Fim venda"), PainelInclusao);
        RotuloAbreCalendario(inicio, EdInicio);
        RotuloAbreCalendario(fim, EdFim);
        BtGerarPesquisa = new QPushButton(QStringLiteral("Incluir pesquisa"), PainelInclusao);
        g->addWidget(new QLabel(QStringLiteral("Modelo da Pesquisa"), PainelInclusao));
        g->addWidget(CbModelo);
        g->addWidget(inicio);
        g->addWidget(EdInicio);
        g->addWidget(fim);
        g->addWidget(EdFim);
        g->addWidget(BtGerarPesquisa);
        g->addStretch();
    }
    PainelInclusao->hide();
    l->addWidget(PainelInclusao);

    auto* divisor = new QSplitter(Qt::Horizontal, this);
    // The grid pointer comes in by reference because the lambda creates the grid and stores it in
    // the member. All three lists are read-only: answers are written through the panel below them.
    auto grade = [&](GradeDados*& g, Consulta* c, const char* nome) {
        g = new GradeDados(divisor);
        g->setObjectName(QLatin1String(nome));
        g->setSomenteLeitura(true);
        g->setConsulta(c);
        divisor->addWidget(g);
    };
    grade(DbgPesquisaGrupo, &Grupo, "DbgPesquisaGrupo");
    grade(DbgPesquisa, &Pesquisa, "DbgPesquisa");
    grade(DbgPerguntas, &Perguntas, "DbgPerguntas");
    l->addWidget(divisor, 1);

    auto* baixo = new QHBoxLayout;
    auto* esquerda = new QVBoxLayout;
    LbCliente = new QLabel(QStringLiteral("Cliente.....:"), this);
    LbDocumento = new QLabel(QStringLiteral("Documento..:"), this);
    esquerda->addWidget(LbCliente);
    esquerda->addWidget(LbDocumento);
    DbPergunta = new QPlainTextEdit(this);
    DbPergunta->setReadOnly(true);
    DbPergunta->setMaximumHeight(90);
    esquerda->addWidget(DbPergunta);
    baixo->addLayout(esquerda, 2);
    PainelResposta = new QGroupBox(this);
    {
        auto* r = new QVBoxLayout(PainelResposta);
        // The yes/no label is only a starting value; ScrolPergunta replaces it according to the
        // type of the current movement.
        LbResposta = new QLabel(RotuloResposta(TipoSimNao), PainelResposta);
        EdResposta = new QLineEdit(PainelResposta);
        EdResposta->setObjectName(QStringLiteral("EdResposta"));
        EdResposta->setMaxLength(1);
        EdResposta->setFixedWidth(40);
        // One character, upper case as it is typed.
        connect(EdResposta, &QLineEdit::textEdited, this, [this](const QString& t) {
            // setText does not emit textEdited, so putting the capital back does not call this
            // handler again.
            if (t != t.toUpper()) EdResposta->setText(t.toUpper());
        });
        BtPesquisaConcluir = new QPushButton(QStringLiteral("Concluir pesquisa"), PainelResposta);
        r->addWidget(LbResposta);
        r->addWidget(EdResposta);
        r->addWidget(BtPesquisaConcluir);
    }
    baixo->addWidget(PainelResposta);
    PainelObservacao = new QGroupBox(QStringLiteral("Observação"), this);
    DbObservacao = new QPlainTextEdit(PainelObservacao);
    (new QVBoxLayout(PainelObservacao))->addWidget(DbObservacao);
    baixo->addWidget(PainelObservacao, 2);
    l->addLayout(baixo);

    // Lists are white with black text, alternate rows blue, the selected
    // cell yellow, answered movements green.
    auto cores = [this](GradeDados* g, bool pelaLinha) {
        // Later tests win over earlier ones: white or blue, then green, then yellow. Rows count
        // from zero, so the second, fourth and sixth are blue. The column name is ignored, so a
        // colour applies to the whole row, and yellow shows only in the list that has the focus.
        g->setCorCelula([this, g, pelaLinha](int linha, const QString&) {
            GradeDados::CoresCelula c;
            c.fundo = linha % 2 == 1 ? CorPar : QColor(Qt::white);
            c.texto = Qt::black;
            bool concluida = false;
            // Each movement is judged by the date in its own row, read by row number so that
            // painting does not move the cursor.
            if (g == DbgPesquisa && Pesquisa.ativo() && pelaLinha)
                concluida = Pesquisa.valorNaLinha(linha, Pesquisa.indiceCampo(u"dataconclusao")).isValid();
            // The questions have no test of their own: they follow the current movement's date, so
            // the whole list turns green or none of it does. A date of 0000-00-00 counts as not
            // concluded.
            if (g == DbgPerguntas) concluida = !Texto(Pesquisa, u"dataconclusao").isEmpty() &&
                                               Texto(Pesquisa, u"dataconclusao") != u"0000-00-00";
            if (concluida) c.fundo = CorConcluida;
            if (g->hasFocus() && g->currentIndex().row() == linha) c.fundo = QColor(0xFF, 0xFF, 0x00);
            return c;
        });
    };
    cores(DbgPesquisaGrupo, false);
    cores(DbgPesquisa, true);
    cores(DbgPerguntas, false);

    // Connected only after every widget exists, because the handlers write to the grids, labels
    // and editors.
    Grupo.eventos().depoisRolar = [this](Consulta&) { ScrollGrupo(); };
    Pesquisa.eventos().depoisRolar = [this](Consulta&) { ScrollPesquisa(); };
    Perguntas.eventos().depoisRolar = [this](Consulta&) { ScrolPergunta(); };

    connect(BtIncluir, &QPushButton::clicked, this, [this] {
        // The models are read again at each click, also when the click is about to hide the panel.
        abreModelos();
        PainelInclusao->setVisible(!PainelInclusao->isVisible());
        CbModelo->setFocus();
    });
    connect(BtGerarPesquisa, &QPushButton::clicked, this, [this] {
        // Generation can stop with AbortoSilencioso. It is caught here because an exception must
        // not travel out of a slot into Qt's event loop; other exceptions are not absorbed.
        try {
            BtGerarPesquisaClick();
        } catch (const AbortoSilencioso&) {
        }
    });
    connect(BtPesquisaConcluir, &QPushButton::clicked, this, [this] { BtPesquisaConcluirClick(); });
    connect(BtSair, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmQxPesquisa::~TFrmQxPesquisa() {
    // The handler is removed before each close, so no scroll event can reopen a query or touch a
    // widget while the dialog is being destroyed. The order runs from the questions back up to the
    // surveys.
    for (Consulta* c : {&Perguntas, &Pesquisa, &Grupo}) {
        c->eventos().depoisRolar = nullptr;
        c->fecha();
    }
}

// Refilling the box changes its edit text, so what the user typed is kept aside and put back. On
// the first opening that text is empty, and the box stays empty instead of proposing the first
// model.
void TFrmQxPesquisa::abreModelos() {
    const QString atual = CbModelo->currentText();
    CbModelo->clear();
    CbModelo->addItems(ValoresSql(QStringLiteral("select nomepesquisa from pesquisaper order by nomepesquisa")));
    CbModelo->setEditText(atual);
}

void TFrmQxPesquisa::Mostra() {
    const QDate hoje = DataHoje.isValid() ? DataHoje : AgoraDatas().date();
    // Only blank dates are filled, so a range already typed survives a new call. With today at 17
    // March the proposal is 1 March to 17 March.
    if (DataEmBranco(EdInicio->text())) EdInicio->setText(DataParaTexto(QDate(hoje.year(), hoje.month(), 1)));
    if (DataEmBranco(EdFim->text())) EdFim->setText(DataParaTexto(hoje));
    DbgPesquisaGrupo->setConsulta(nullptr);
    // One row per survey number, newest first. The table holds one row per question of each sale,
    // so qtde counts questions: 3 sales with 4 questions each show 12.
    AbreSql(Grupo, FormProceda->ZelvarRede,
            QStringLiteral("select numero,datacriacao,count(pesquisa.recno) as qtde from pesquisa group by numero "
                           "order by datacriacao desc,numero desc"));
    DbgPesquisaGrupo->setConsulta(&Grupo);
    DbgPesquisaGrupo->setTitulo(QStringLiteral("numero"), QStringLiteral("Número"));
    DbgPesquisaGrupo->setTitulo(QStringLiteral("datacriacao"), QStringLiteral("Criação"));
    DbgPesquisaGrupo->setTitulo(QStringLiteral("qtde"), QStringLiteral("Qtde"));
    DbgPesquisaGrupo->setColumnWidth(0, 150);
    // Called directly so that the two lower lists and the panel are filled for the row on which
    // the list opened.
    ScrollGrupo();
}

void TFrmQxPesquisa::ScrollGrupo() {
    // Opening Pesquisa can fire its own scroll event, which would load the questions while the
    // grid is still detached. The flag turns such calls into no-ops until the list is ready.
    if (rolando_) return;
    rolando_ = true;
    DbgPesquisa->setConsulta(nullptr);
    // Grouping by id_venda leaves one row per sale, so the recno shown belongs to one of that
    // sale's questions. The two subqueries turn the creator and executor ids into names.
    AbreSql(Pesquisa, FormProceda->ZelvarRede,
            QStringLiteral("select pesquisa.*,(select apelido from vendedor where id_vendedor=pesquisa.id_criador limit 1) "
                           "as criador,(select apelido from vendedor where id_vendedor=pesquisa.id_executor limit 1) as "
                           "executor from pesquisa where pesquisa.numero=") +
                Aspas(Texto(Grupo, u"numero")) +
                QStringLiteral(" group by id_venda order by pesquisa.nomepesquisa,pesquisa.dataconclusao,datacriacao "));
    DbgPesquisa->setConsulta(&Pesquisa);
    DbgPesquisa->setColunas({QStringLiteral("recno"), QStringLiteral("criador"), QStringLiteral("datacriacao"),
                             QStringLiteral("tipo")});
    DbgPesquisa->setTitulo(QStringLiteral("recno"), QStringLiteral("Reg"));
    DbgPesquisa->setTitulo(QStringLiteral("criador"), QStringLiteral("Criador"));
    DbgPesquisa->setTitulo(QStringLiteral("datacriacao"), QStringLiteral("Criação"));
    DbgPesquisa->setTitulo(QStringLiteral("tipo"), QStringLiteral("Tipo"));
    // The flag must be cleared before the next call, because ScrollPesquisa returns at once while
    // it is set.
    rolando_ = false;
    ScrollPesquisa();
}

void TFrmQxPesquisa::ScrollPesquisa() {
    if (rolando_) return;
    rolando_ = true;
    DbgPerguntas->setConsulta(nullptr);
    // Sale and survey number are both needed: the same sale can appear in more than one survey,
    // and id_venda alone would mix their questions.
    AbreSql(Perguntas, FormProceda->ZelvarRede,
            QStringLiteral("select * from pesquisa where pesquisa.id_venda=") + Aspas(Texto(Pesquisa, u"id_venda")) +
                QStringLiteral(" and pesquisa.numero=") + Aspas(Texto(Pesquisa, u"numero")) +
                QStringLiteral(" order by pesquisa.recno,pesquisa.dataconclusao"));
    DbgPerguntas->setConsulta(&Perguntas);
    DbgPerguntas->setColunas({QStringLiteral("recno"), QStringLiteral("pergunta"), QStringLiteral("resposta")});
    DbgPerguntas->setTitulo(QStringLiteral("recno"), QStringLiteral("Reg"));
    DbgPerguntas->setTitulo(QStringLiteral("pergunta"), QStringLiteral("Pergunta"));
    DbgPerguntas->setTitulo(QStringLiteral("resposta"), QStringLiteral("Resposta"));
    DbgPerguntas->setColumnWidth(0, 50);
    DbgPerguntas->setColumnWidth(1, 220);
    LbDocumento->setText(QStringLiteral("Documento..: ") + Texto(Pesquisa, u"documento"));
    // The stored id may be a customer's id_cliente or, for customers whose id_cliente is 0, their
    // recno. A value of 57 finds the customer with id_cliente 57, or the row with recno 57 and
    // id_cliente 0.
    LbCliente->setText(QStringLiteral("Cliente.....: ") +
                       ValorSql(QStringLiteral("select fantasia from cliente where id_cliente=") +
                                Aspas(Texto(Pesquisa, u"id_cliente")) + QStringLiteral(" or (id_cliente=0 and recno=") +
                                Aspas(Texto(Pesquisa, u"id_cliente")) + QStringLiteral(") limit 1")));
    // The remark is taken from the movement, not from the question, so it is loaded here and stays
    // put while the user walks through the questions.
    DbObservacao->setPlainText(Texto(Pesquisa, u"observacao"));
    rolando_ = false;
    ScrolPergunta();
}

// Opens no query, so it does not test rolando_ and may run at any time. The type and the lock both
// come from the current movement, so all its questions share them.
void TFrmQxPesquisa::ScrolPergunta() {
    DbPergunta->setPlainText(Texto(Perguntas, u"pergunta"));
    const QString tipo = Texto(Pesquisa, u"tipo");
    LbResposta->setText(RotuloResposta(tipo));
    const QString concluida = Texto(Pesquisa, u"dataconclusao");
    const bool travada = !concluida.isEmpty() && concluida != u"0000-00-00";
    for (QWidget* w : std::initializer_list<QWidget*>{PainelResposta, BtPesquisaConcluir, PainelObservacao})
        w->setEnabled(!travada);
    EdResposta->setReadOnly(travada);
    DbObservacao->setReadOnly(travada);
    // An empty style sheet gives the editors back their normal background when the movement is
    // open.
    const QString fundo = travada ? QStringLiteral("background: #E0E0E0;") : QString();
    EdResposta->setStyleSheet(fundo);
    DbObservacao->setStyleSheet(fundo);
}

// An empty number means nothing was generated, and the panel stays open with its values. Mostra
// comes before localiza because it reopens Grupo, which would lose a position set earlier.
void TFrmQxPesquisa::BtGerarPesquisaClick() {
    const QString numero = GeraPesquisa(CbModelo->currentText().trimmed(), EdInicio->text(), EdFim->text());
    if (numero.isEmpty()) return;
    PainelInclusao->hide();
    Mostra();
    Grupo.localiza(QStringLiteral("numero"), numero);
    Mensagem(UsuarioLogado + QStringLiteral(" pesquisa criada com sucesso !!!"), QStringLiteral("Atenção"),
             QStringLiteral("OK"), 0, 0x008000);
}

void TFrmQxPesquisa::BtPesquisaConcluirClick() {
    if (!Perguntas.ativo() || Perguntas.vazio()) return;
    // The record number comes from the question, the type from the movement. When the answer is
    // refused the typed text stays and the focus returns to it.
    if (!ConcluiPergunta(Texto(Perguntas, u"recno"), Texto(Pesquisa, u"tipo"), EdResposta->text(),
                         DbObservacao->toPlainText())) {
        EdResposta->setFocus();
        return;
    }
    // The questions are read again; the movement row stays as it was listed.
    const QString observacao = DbObservacao->toPlainText();
    // Pesquisa is not read again, so a conclusion date just written shows up in the colours and
    // the lock only after the movements are reopened. The cursor goes back to the first question.
    rolando_ = true;
    Perguntas.atualiza();
    Perguntas.primeiro();
    rolando_ = false;
    // The remark just typed goes back in, since the movement row still holds the text read
    // earlier.
    DbObservacao->setPlainText(observacao);
    EdResposta->clear();
    ScrolPergunta();
}

// Insert gets here only if the focused widget did not use it. Other keys go on to QDialog, which
// keeps Escape working.
void TFrmQxPesquisa::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Insert) {
        BtIncluir->click();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void RegistraTelasPesquisa() {
    const QString classe = QStringLiteral("TFrmQxPesquisa");
    RegistraFormulario(classe, [] {
        auto* f = new TFrmQxPesquisa;
        // Nobody keeps the pointer for deletion: the window frees itself when it closes.
        f->setAttribute(Qt::WA_DeleteOnClose);
        return f;
    });
    RegistraEntrada(classe, QStringLiteral("Show"), [](QWidget* w, const PedidoEntrada& p) {
        auto* f = dynamic_cast<TFrmQxPesquisa*>(w);
        if (!f) return;
        // The lists are loaded before the window is displayed, since a modal display may not
        // return until it is closed.
        f->Mostra();
        ExibeFormulario(f, p.modal);
    });
}
