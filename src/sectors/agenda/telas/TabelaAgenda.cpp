/*
 * Builds and runs the window of one week's appointments: seven weekday grids side by side, with
 * panels above them for booking, extra time, search, printing and the patient's profile. The
 * constructor only wires the widgets; Mostrar then loads settings and lists and calls
 * EscolheSemana, which works out the seven dates and has reabreDia read the rows of each weekday
 * table. Handlers write to the database and then reopen the day concerned, so the grids show what
 * was stored. diaAtual_ is the day last touched, while diaMarcacao_ and recnoMarcacao_ name the
 * booking open in the panel. Transfer marks and the results of searches and listings live on the
 * separate Tmp connection.
 */
#include "sectors/agenda/telas/TabelaAgenda.h"

#include "common/CreditoCliente.h"
#include "common/PesquisaF3.h"
#include "common/VerificacoesNegocio.h"
#include "common/telas/Calendario.h"
#include "common/telas/ConvencoesJanela.h"
#include "common/telas/ListasTabela.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Figuras.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "platform/sys/Caminhos.h"
#include "platform/ui/BotaoTexto.h"
#include "platform/ui/EntregaJanela.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/ImageGen.h"
#include "printing/telas/ColunasListagem.h"
#include "printing/telas/Executores.h"
#include "printing/telas/Genericos.h"
#include "schema/CarregaConfiguracao.h"
#include "sectors/agenda/Agenda.h"
#include "sectors/agenda/Profissionais.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Dereferences FormProceda unchecked, so a caller must either test it first or hold an open day
// dataset, which reabreDia opens only when FormProceda exists.
Conexao& Rede() { return FormProceda->ZelvarRede; }
// The shared DataHoraHoje wins while it is valid and AgoraDatas() stands in otherwise; Hoje
// follows the same rule with DataHoje, so stamps and date comparisons in this window use one
// source of time.
QDateTime Agora() { return DataHoraHoje.isValid() ? DataHoraHoje : AgoraDatas(); }
QDate Hoje() { return DataHoje.isValid() ? DataHoje : AgoraDatas().date(); }
QString Empresa() { return FormProceda ? FormProceda->EmpresaPadrao : QString(); }

// The ampersand makes the next letter the Alt mnemonic. EscolheSemana appends the date to these
// texts and decodes them as UTF-8, which "&Sáb" needs.
const char* const TitulosDias[] = {"&Seg", "&Ter", "&Qua", "&Qui", "&Sex", "&Sáb", "&Dom"};
// Unaccented on purpose of use: these words name the datasets and grids and are also the weekday
// key handed to both Marcado and TransfereHorario. The two calls must receive the same word or a
// marked row would not be recognised when painted. Indexes run from 0 for Monday, as in
// TabelasDiaSemana.
const char* const PalavrasDias[] = {"Segunda", "Terca", "Quarta", "Quinta", "Sexta", "Sabado", "Domingo"};

// True only when the column exists and holds a value that converts to a valid date and time; a
// missing column, a null or an unreadable text all count as not stamped. It reads the given row
// without moving the dataset's cursor, which matters because the painting code calls it.
bool Carimbado(const Consulta& c, int linha, const char* coluna) {
    const int i = c.indiceCampo(QString::fromLatin1(coluna));
    if (i < 0) return false;
    const QVariant v = c.valorNaLinha(linha, i);
    return v.isValid() && !v.isNull() && v.toDateTime().isValid();
}
// The counterpart of TextoCampo for an arbitrary row: TextoCampo reads the current row, this one
// the row being painted. Both give an empty string when the column is missing, so callers test for
// emptiness only.
QString TextoLinha(const Consulta& c, int linha, const char* coluna) {
    const int i = c.indiceCampo(QString::fromLatin1(coluna));
    return i < 0 ? QString() : c.textoNaLinha(linha, i).trimmed();
}
// Reads the current row, so the result depends on where the dataset's cursor stands at the call. A
// missing field and a null both come back as an empty string.
QString TextoCampo(const Consulta& c, const char* coluna) {
    const Campo f = c.campoSeExiste(QString::fromLatin1(coluna));
    return f.valido() && !f.isNull() ? f.comoTexto().trimmed() : QString();
}

// The refusals of the agenda: nickname first, caption "Atenção".
void Aviso(const QString& texto, QWidget* foco = nullptr) {
    // The focus moves after the message call, so the field to correct is ready for typing once the
    // user has answered. Handlers end with "return Aviso(...)", which is legal because both sides
    // are void.
    Mensagem(texto, QStringLiteral("Atenção"), QStringLiteral("OK"));
    if (foco) foco->setFocus();
}
// Only the answer "SIM" is a yes; whatever else the box returns counts as a refusal, so nothing is
// deleted, cleared or created without an explicit confirmation.
bool PerguntaAgenda(const QString& texto) {
    return Mensagem(texto, QStringLiteral("Responda-me"), QStringLiteral("?")) == u"SIM";
}

// The button belongs to its Qt parent, which deletes it. The object name lets the button be found
// by name.
QPushButton* Botao(QWidget* pai, const char* texto, const char* nome) {
    auto* b = new QPushButton(QString::fromUtf8(texto), pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setToolTip(QString::fromUtf8(texto));
    return b;
}

// A picture button of the top bar: the module's pictures
// ("<program>/btn/<module>/<name>1.bmp", "...2.bmp", jpg or png) when they
// are installed, else a face that says what the button does.
TImageGen* BotaoFigura(QWidget* pai, const char* face, const char* dica, const char* nome) {
    // The button starts with its text face and keeps it unless a picture is found. One name does
    // two jobs: it is the object name and, in lower case, the base of the picture files, so
    // "PeqSair" is looked for as btn/<module>/peqsair.
    TImageGen* b =
        NovoBotaoTexto(pai, QString::fromLatin1(nome), QString::fromUtf8(face), QString::fromUtf8(dica), QSize(96, 40));
    const QString base =
        JuntaCaminho(PastaPrograma(), QStringLiteral("btn"), PastaModulo, QString::fromLatin1(nome).toLower());
    // The search is made first because loading is worth doing only when a normal picture exists;
    // without this test the text face would be given up for a missing file.
    if (!EscolheFigurasBotao(base, false, QString(), b->width()).normal.isEmpty())
        CarregaImagemBotao(b, base, nullptr, false);
    return b;
}
TImageGen* BotaoFigura(QWidget* pai, const char* dica, const char* nome) { return BotaoFigura(pai, dica, dica, nome); }

// The panel is hidden explicitly, since Qt shows the children of a window along with it unless
// they were hidden beforehand. Each panel is shown later by its own handler.
QGroupBox* Painel(QWidget* pai, const char* titulo, const char* nome) {
    auto* p = new QGroupBox(QString::fromUtf8(titulo), pai);
    p->setObjectName(QString::fromLatin1(nome));
    p->setAutoFillBackground(true);
    p->hide();
    return p;
}

}  // namespace

TTabelaAgenda::TTabelaAgenda(QWidget* parent)
    : QWidget(parent), Busca(nullptr, QStringLiteral("Busca")), Procedimentos(nullptr, QStringLiteral("Procedimentos")) {
    setObjectName(QStringLiteral("TabelaAgenda"));
    setWindowFlags(windowFlags() | Qt::Window);
    setWindowTitle(QStringLiteral("Agenda marcação de consulta"));
    // The connections are set only when the main form exists; without it the window can still be
    // built, and the handlers that need the database leave early. The search reads the temporary
    // connection and the procedures the network one.
    if (FormProceda) {
        Busca.setConexao(&FormProceda->Tmp);
        Procedimentos.setConexao(&FormProceda->ZelvarRede);
    }

    // ---- top bar
    const QString rotulo = RotuloProfissionalAgenda(NomeModulo, Variaveis ? Variaveis->SistemaAtivo : QString(), ConfigGlobal.TipoClinica);
    LbProfissional = new QPushButton(rotulo, this);
    LbProfissional->setObjectName(QStringLiteral("LbProfissional"));
    LbProfissional->setFlat(true);
    CbProfissional = new QComboBox(this);
    CbProfissional->setObjectName(QStringLiteral("CbProfissional"));
    CbProfissional->setMinimumWidth(220);
    LbEscolherDia = new QLabel(QStringLiteral("Escolher dia"), this);
    LbEscolherDia->setObjectName(QStringLiteral("LbEscolherDia"));
    EdData = new QLineEdit(this);
    EdData->setObjectName(QStringLiteral("EdData"));
    // All eight digits are required by the mask, and the separators are part of the shown text.
    // That is why the code reads displayText and can recognise a finished date by its length of
    // 10.
    EdData->setInputMask(QStringLiteral("99/99/9999"));
    EdData->setMinimumWidth(95);
    EdData->setMaximumWidth(110);
    BtSair = BotaoFigura(this, "Sair", "PeqSair");
    // The weekend buttons keep their face; their hint says what a click does.
    BtDomingo = BotaoFigura(this, "Domingo", "Ativar Domingo", "PeqAtivarDomingo");
    BtSabado = BotaoFigura(this, "Sábado", "Ativar Sábado", "PeqAtivarSabado");
    BtAdicionar = BotaoFigura(this, "Adicionar outro horário", "PeqAdicionar");
    BtBusca = BotaoFigura(this, "Localizar Paciente", "PeqBusca");
    BtExcluir = BotaoFigura(this, "Excluir registro da agenda", "PeqExcluir");
    BtLimpar = BotaoFigura(this, "Limpar dados de uma marcação", "PeqLimpar");
    BtImprimir = BotaoFigura(this, "Preview de Impressão", "PeqImprimir");
    BtAtualizar = BotaoFigura(this, "Atualizar Arquivo", "PeqRefreshF5");
    // The misspelt name is the picture's file name in lower case, peqtrnasferirf6, so correcting
    // it here would make the button look for another file.
    BtTransferir = BotaoFigura(this, "Transferir Horário", "PeqTrnasferirF6");
    BtPerfil = BotaoFigura(this, "Perfil do Cliente", "PeqPerfil");
    BtPaciente = BotaoFigura(this, "Paciente", "PeqPaciente");
    BtClientePotencial = BotaoFigura(this, "Cliente Potencial", "PeqClientePotencial");
    auto* barra = new QHBoxLayout;
    barra->addWidget(LbProfissional);
    barra->addWidget(CbProfissional);
    barra->addWidget(LbEscolherDia);
    barra->addWidget(EdData);
    barra->addStretch();
    for (TImageGen* b : {BtSabado, BtDomingo, BtSair}) barra->addWidget(b);
    auto* acoes = new QHBoxLayout;
    for (TImageGen* b : {BtAdicionar, BtBusca, BtExcluir, BtLimpar, BtImprimir, BtAtualizar, BtTransferir, BtPerfil,
                         BtPaciente, BtClientePotencial})
        acoes->addWidget(b);
    acoes->addStretch();

    // ---- the seven days
    PnDias = new QWidget(this);
    PnDias->setObjectName(QStringLiteral("PnDias"));
    auto* dias = new QGridLayout(PnDias);
    dias->setContentsMargins(0, 0, 0, 0);
    dias->setSpacing(2);
    RolagemDias = new QScrollArea(this);
    RolagemDias->setObjectName(QStringLiteral("RolagemDias"));
    // The area scrolls sideways only, and mostraColunas decides whether it may. Vertical movement
    // is left to each grid, so the day buttons in the first row stay in sight.
    RolagemDias->setFrameShape(QFrame::NoFrame);
    RolagemDias->setWidgetResizable(true);
    RolagemDias->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RolagemDias->setWidget(PnDias);
    for (int d = 0; d < 7; ++d) {
        // One dataset per weekday, owned by Dia and only borrowed by the grid below. The loop
        // index is captured by value in the lambdas that follow, because they run long after the
        // loop has ended.
        Dia[d] = std::make_unique<Consulta>(FormProceda ? &Rede() : nullptr, QLatin1String(PalavrasDias[d]));
        Dia[d]->adicionaCampoCalculado(QStringLiteral("Hora"), TipoCampo::Texto, 5);
        // Hora is not a stored column: it is the time part of Data, worked out for each row. A row
        // whose Data is null or invalid gets an empty Hora instead of a false midnight.
        Dia[d]->setCalculaCampos([](Consulta& c) {
            const QDateTime m = c.campo(u"Data").comoDataHora();
            c.campo(u"Hora").define(m.isValid() ? m.time().toString(QStringLiteral("HH:mm")) : QString());
        });
        BtDia[d] = new QPushButton(QStringLiteral("&%1").arg(d + 1), this);
        BtDia[d]->setObjectName(QStringLiteral("BtDia%1").arg(d + 1));
        Grade[d] = new GradeDados(this);
        Grade[d]->setObjectName(QStringLiteral("Grade%1").arg(QLatin1String(PalavrasDias[d])));
        Grade[d]->setConsulta(Dia[d].get());
        Grade[d]->setColunas({QStringLiteral("Hora"), QStringLiteral("Paciente")});
        Grade[d]->setTitulo(QStringLiteral("Hora"), QStringLiteral("Data"));
        Grade[d]->setTitulo(QStringLiteral("Paciente"), QStringLiteral("Paciente"));
        // The patient can be typed straight into the grid: the patient rule
        // fills the row, the save spreads a long reason as the panel's does.
        Dia[d]->setTabela(TabelasDiaSemana[d]);
        Dia[d]->setAoDefinirTexto(QStringLiteral("Paciente"),
                                  [this](Campo f, const QString& texto) { RegraPaciente(f, texto); });
        // Runs after a row typed in the grid was saved. Recno is read at once, while the cursor is
        // still on the saved row, because the spreading needs the key of the booking and the later
        // reopening replaces the rows.
        Dia[d]->eventos().depoisGravar = [this, d](Consulta& c) {
            if (!FormProceda) return;
            const qint64 recno = c.campo(u"Recno").comoInteiro();
            EspalhaMarcacao(Rede(), TabelasDiaSemana[d], recno, Empresa(), [this] {
                return PerguntaAgenda(apelido() +
                                      QStringLiteral(", não existe horário disponível deseja criar horário extra ?"));
            });
            // Re-read once the save has finished with the dataset.
            QTimer::singleShot(0, this, [this, d] { reabreDia(d); });
        };
        Grade[d]->setColunaSomenteLeitura(QStringLiteral("Hora"), true);
        Grade[d]->horizontalHeader()->setStretchLastSection(true);
        // The tests run from the earliest stage to the latest and each one overwrites the colours
        // before it, so the most advanced stage wins. A row confirmed and arrived turns blue first
        // and ends green; once attended it is white on green, once concluded white on navy. A
        // transfer mark comes last and shows red over any stage.
        Grade[d]->setCorCelula([this, d](int linha, const QString& campo) {
            GradeDados::CoresCelula c;
            const Consulta& q = *Dia[d];
            c.fundo = Qt::white;
            c.texto = Qt::black;
            if (!TextoLinha(q, linha, "Paciente").isEmpty()) c.texto = QColor(128, 0, 0);
            if (Carimbado(q, linha, "DataHoraConfirmado")) c.texto = Qt::blue;
            if (Carimbado(q, linha, "DataHoraChegada")) c.texto = QColor(0, 128, 0);
            if (Carimbado(q, linha, "DataHoraAtendimento")) c = {QColor(0, 128, 0), Qt::white};
            if (Carimbado(q, linha, "DataHoraConclusao")) c = {QColor(0, 0, 128), Qt::white};
            // haMarcas_ comes first so that Marcado, which is called with the temporary
            // connection, is skipped for each painted cell when the week has no marks. The mark is
            // looked up by weekday word and Recno together, as Recno belongs to one weekday table.
            if (haMarcas_ && FormProceda &&
                Marcado(FormProceda->Tmp, TabelaMarca, QLatin1String(PalavrasDias[d]), TextoLinha(q, linha, "Recno").toLongLong()))
                c = {Qt::red, Qt::white};
            // The symbol is drawn in the patient column alone and is found by the trimmed reason,
            // the same form Mostrar uses as key. A reason without a symbol yields a null picture.
            if (!simbolos_.isEmpty() && campo.compare(u"Paciente", Qt::CaseInsensitive) == 0)
                c.figura = simbolos_.value(TextoLinha(q, linha, "Motivo"));
            return c;
        });
        Grade[d]->setAoEnter([this, d] {
            AbreMarcacao(d);
            return true;
        });
        // F5 and F6 are repeated here because the keyboard is usually in a grid. Insert has no
        // action of its own and is answered with true; for other keys the answer is false.
        Grade[d]->setAoTecla([this](int tecla, Qt::KeyboardModifiers) {
            if (tecla == Qt::Key_F6) return TransferirClick(), true;
            if (tecla == Qt::Key_F5) return AtualizarClick(), true;
            return tecla == Qt::Key_Insert;
        });
        connect(Grade[d], &QAbstractItemView::doubleClicked, this, [this, d] { AbreMarcacao(d); });
        // A mouse press is enough to make this the current day, before any double click. Clear,
        // delete and transfer act on diaAtual_, so they follow the grid last pressed even after
        // the focus has gone to their button.
        connect(Grade[d], &QAbstractItemView::pressed, this, [this, d] { diaAtual_ = d; });
        connect(BtDia[d], &QPushButton::clicked, this, [this, d] {
            diaAtual_ = d;
            Grade[d]->setFocus();
        });
        // Column d of the layout must stay weekday d, because mostraColunas sets the stretch of
        // each column by that index.
        dias->addWidget(BtDia[d], 0, d);
        dias->addWidget(Grade[d], 1, d);
    }

    // ---- booking panel
    PnMarcacao = Painel(this, "Dados da Marcação", "PnMarcacao");
    {
        auto* f = new QGridLayout(PnMarcacao);
        LbMarcaData = new QLabel(PnMarcacao);
        LbMarcaProfissional = new QLabel(PnMarcacao);
        LbMarcaPaciente = new QLabel(QStringLiteral("Digite nome Paciente + (Enter)"), PnMarcacao);
        EdPaciente = new QLineEdit(PnMarcacao);
        EdPaciente->setObjectName(QStringLiteral("EdPaciente"));
        LbConvenio = new QLabel(PnMarcacao);
        LbMarcaPotencial = new QLabel(QStringLiteral("Digite o Paciente Temporário + (Enter)"), PnMarcacao);
        EdPotencial = new QLineEdit(PnMarcacao);
        EdPotencial->setObjectName(QStringLiteral("EdPotencial"));
        LbConvenioPotencial = new QLabel(PnMarcacao);
        EdTelefone = new QLineEdit(PnMarcacao);
        CbMotivo = new QComboBox(PnMarcacao);
        CbMotivo->setObjectName(QStringLiteral("CbMotivo"));
        LbMotivo = new QLabel(QStringLiteral("Motivo"), PnMarcacao);
        LbAtendente = new QLabel(PnMarcacao);
        LbRetorno = new QLabel(PnMarcacao);
        EdObservacao = new QLineEdit(PnMarcacao);
        ImFoto = new QLabel(PnMarcacao);
        ImFoto->setObjectName(QStringLiteral("ImFoto"));
        ImFoto->setFixedSize(96, 96);
        ImFoto->setAlignment(Qt::AlignCenter);
        ImFoto->setFrameShape(QFrame::Box);
        LbCarimbos = new QLabel(PnMarcacao);
        LbCarimbos->setWordWrap(true);
        // l is the layout row. The last widget of a row uses l++, so the value is read first and
        // moved on afterwards: the photo still goes to row 0 and the patient label that follows
        // goes to row 1. A widget added at the end of a row must take over the increment.
        int l = 0;
        f->addWidget(LbMarcaData, l, 0);
        f->addWidget(LbMarcaProfissional, l, 1, 1, 2);
        f->addWidget(ImFoto, l++, 3, 5, 1, Qt::AlignTop);
        f->addWidget(LbMarcaPaciente, l, 0);
        f->addWidget(EdPaciente, l, 1);
        f->addWidget(LbConvenio, l++, 2);
        f->addWidget(LbMarcaPotencial, l, 0);
        f->addWidget(EdPotencial, l, 1);
        f->addWidget(LbConvenioPotencial, l++, 2);
        f->addWidget(new QLabel(QStringLiteral("Telefone"), PnMarcacao), l, 0);
        f->addWidget(EdTelefone, l++, 1, 1, 2);
        f->addWidget(LbMotivo, l, 0);
        f->addWidget(CbMotivo, l++, 1, 1, 2);
        f->addWidget(new QLabel(QStringLiteral("Atendente"), PnMarcacao), l, 0);
        f->addWidget(LbAtendente, l++, 1, 1, 2);
        f->addWidget(new QLabel(QStringLiteral("Retorno"), PnMarcacao), l, 0);
        f->addWidget(LbRetorno, l++, 1, 1, 2);
        f->addWidget(new QLabel(QStringLiteral("Observação"), PnMarcacao), l, 0);
        f->addWidget(EdObservacao, l++, 1, 1, 2);
        auto* caixas = new QHBoxLayout;
        auto caixa = [this](const char* t) {
            auto* c = new QCheckBox(QString::fromUtf8(t), PnMarcacao);
            c->setObjectName(QStringLiteral("Ck") + QString::fromUtf8(t));
            return c;
        };
        CkGerado = caixa("Gerado");
        CkAgendado = caixa("Agendado");
        CkConfirmado = caixa("Confirmado");
        CkChegou = caixa("Chegou");
        CkAtendimento = caixa("Atendimento");
        CkTerminou = caixa("Terminou");
        // These two boxes are display only. AbreMarcacao ticks the first for any row and the
        // second when the row has a patient, so a click must not change them.
        CkGerado->setEnabled(false);
        CkAgendado->setEnabled(false);
        for (QCheckBox* c : {CkGerado, CkAgendado, CkConfirmado, CkChegou, CkAtendimento, CkTerminou}) caixas->addWidget(c);
        f->addLayout(caixas, l++, 0, 1, 3);
        f->addWidget(LbCarimbos, l++, 0, 1, 3);
        BtGravar = Botao(PnMarcacao, "&Gravar", "BtGravar");
        BtMarcaEsc = Botao(PnMarcacao, "Esc", "BtMarcaEsc");
        BtMarcaPaciente = Botao(PnMarcacao, "Paciente", "BtMarcaPaciente");
        BtMarcaPotencial = Botao(PnMarcacao, "Potencial", "BtMarcaPotencial");
        BtMarcaPerfil = Botao(PnMarcacao, "&Perfil", "BtMarcaPerfil");
        auto* botoes = new QHBoxLayout;
        for (QPushButton* b : {BtMarcaPaciente, BtMarcaPotencial, BtMarcaPerfil, BtGravar, BtMarcaEsc}) botoes->addWidget(b);
        f->addLayout(botoes, l, 0, 1, 3);
        connect(BtMarcaPaciente, &QPushButton::clicked, this, [this] { PacienteClick(false); });
        connect(BtMarcaPotencial, &QPushButton::clicked, this, [this] { PacienteClick(true); });
        connect(BtMarcaPerfil, &QPushButton::clicked, this, &TTabelaAgenda::PerfilClick);
        // EtapaClick casts the index e to EtapaAgenda, so this order has to match the enumeration
        // and the array inside EtapaClick. The clicked signal is used because it comes from the
        // user alone; setting a box from code does not emit it.
        const std::array<QCheckBox*, 4> etapas{CkConfirmado, CkChegou, CkAtendimento, CkTerminou};
        for (int e = 0; e < 4; ++e) connect(etapas[e], &QCheckBox::clicked, this, [this, e](bool m) { EtapaClick(e, m); });
        // The filter lets eventFilter open the list of names when one of the two boxes receives
        // the focus.
        EdPaciente->installEventFilter(this);
        EdPotencial->installEventFilter(this);
        connect(EdPaciente, &QLineEdit::returnPressed, this, &TTabelaAgenda::PacienteDigitado);
        connect(EdPotencial, &QLineEdit::returnPressed, this, &TTabelaAgenda::PacienteDigitado);
        // Typing in one box empties the other, so a booking has either a registered patient or a
        // prospect, not both. textEdited is emitted for the user's typing only, which keeps the
        // two clear() calls from answering each other and lets AbreMarcacao fill the boxes freely.
        connect(EdPaciente, &QLineEdit::textEdited, this, [this] { EdPotencial->clear(); });
        connect(EdPotencial, &QLineEdit::textEdited, this, [this] { EdPaciente->clear(); });
        connect(EdObservacao, &QLineEdit::returnPressed, this, &TTabelaAgenda::GravarClick);
        connect(BtGravar, &QPushButton::clicked, this, &TTabelaAgenda::GravarClick);
        connect(BtMarcaEsc, &QPushButton::clicked, this, &TTabelaAgenda::FechaMarcacao);
    }

    // ---- extra time panel
    PnHorario = Painel(this, "Adicionar Horário", "PnHorario");
    {
        auto* f = new QHBoxLayout(PnHorario);
        EdHora = new QLineEdit(PnHorario);
        EdHora->setObjectName(QStringLiteral("EdHora"));
        // Only the first digit is required by the mask, and gaps are shown as underscores. Typing
        // 830 gives "83:0_", and HoraSigaClick passes that shown text to HoraExtraValida, so an
        // incomplete hour reaches the check with its gaps visible.
        EdHora->setInputMask(QStringLiteral("90:00;_"));
        BtHoraSiga = Botao(PnHorario, "Siga", "BtHoraSiga");
        auto* esc = Botao(PnHorario, "Esc", "BtHoraEsc");
        f->addWidget(new QLabel(QStringLiteral("Hora"), PnHorario));
        f->addWidget(EdHora);
        f->addWidget(BtHoraSiga);
        f->addWidget(esc);
        connect(EdHora, &QLineEdit::returnPressed, this, &TTabelaAgenda::HoraSigaClick);
        connect(BtHoraSiga, &QPushButton::clicked, this, &TTabelaAgenda::HoraSigaClick);
        connect(esc, &QPushButton::clicked, PnHorario, &QWidget::hide);
    }

    // ---- patient search panel
    PnBusca = Painel(this, "Localizar Paciente", "PnBusca");
    {
        auto* f = new QGridLayout(PnBusca);
        EdBuscaCliente = new QLineEdit(PnBusca);
        EdBuscaCliente->setObjectName(QStringLiteral("EdBuscaCliente"));
        EdBuscaPotencial = new QLineEdit(PnBusca);
        EdBuscaPotencial->setObjectName(QStringLiteral("EdBuscaPotencial"));
        CkRetroativas = new QCheckBox(QStringLiteral("&Mostrar Marcações Retroativas"), PnBusca);
        BtBuscaSiga = Botao(PnBusca, "Siga", "BtBuscaSiga");
        GradeBusca = new GradeDados(PnBusca);
        GradeBusca->setObjectName(QStringLiteral("GradeBusca"));
        Busca.adicionaCampoCalculado(QStringLiteral("HoraTexto"), TipoCampo::Texto, 5);
        // The search result has one DataHora column; its time is split off here for display, and
        // an invalid value leaves the text empty.
        Busca.setCalculaCampos([](Consulta& c) {
            const QDateTime m = c.campo(u"DataHora").comoDataHora();
            c.campo(u"HoraTexto").define(m.isValid() ? m.time().toString(QStringLiteral("HH:mm")) : QString());
        });
        GradeBusca->setConsulta(&Busca);
        GradeBusca->setColunas({QStringLiteral("Data"), QStringLiteral("HoraTexto"), QStringLiteral("QuemMarcou"), QStringLiteral("Dentista"),
                                QStringLiteral("Telefone"), QStringLiteral("Retorno")});
        for (const auto& [c, t] : {std::pair{"Data", "Data"}, {"HoraTexto", "Hora"}, {"QuemMarcou", "Marcou"}, {"Dentista", "Profissional"},
                                   {"Telefone", "Atendimento"}, {"Retorno", "Retorno"}})
            GradeBusca->setTitulo(QLatin1String(c), QLatin1String(t));
        GradeBusca->setSomenteLeitura(true);
        // Rows are green unless their date lies before today, when they turn red. Only the dates
        // are compared, so an appointment from earlier this morning stays green, as does a row
        // whose DataHora cannot be read.
        GradeBusca->setCorCelula([this](int linha, const QString&) {
            GradeDados::CoresCelula c{Qt::white, QColor(0, 128, 0)};
            const int i = Busca.indiceCampo(u"DataHora");
            const QVariant v = i < 0 ? QVariant() : Busca.valorNaLinha(linha, i);
            if (v.isValid() && v.toDateTime().isValid() && v.toDateTime().date() < Hoje()) c.texto = Qt::red;
            return c;
        });
        f->addWidget(new QLabel(QStringLiteral("Digite o nome do Paciente + ( Enter )"), PnBusca), 0, 0);
        f->addWidget(EdBuscaCliente, 0, 1);
        f->addWidget(new QLabel(QStringLiteral("Paciente Potencial + ( Enter )"), PnBusca), 1, 0);
        f->addWidget(EdBuscaPotencial, 1, 1);
        f->addWidget(CkRetroativas, 2, 0);
        f->addWidget(BtBuscaSiga, 2, 1);
        f->addWidget(GradeBusca, 3, 0, 1, 2);
        // As in the booking panel, the two names exclude each other, and textEdited keeps the
        // clearing from bouncing back.
        connect(EdBuscaCliente, &QLineEdit::textEdited, this, [this] { EdBuscaPotencial->clear(); });
        connect(EdBuscaPotencial, &QLineEdit::textEdited, this, [this] { EdBuscaCliente->clear(); });
        // Return does not search: it leads from the first name to the second and on to the check
        // box, and the search waits for the button.
        connect(EdBuscaCliente, &QLineEdit::returnPressed, this, [this] { EdBuscaPotencial->setFocus(); });
        connect(EdBuscaPotencial, &QLineEdit::returnPressed, this, [this] { CkRetroativas->setFocus(); });
        connect(BtBuscaSiga, &QPushButton::clicked, this, &TTabelaAgenda::BuscaSigaClick);
    }

    // ---- print panel
    PnImprimir = Painel(this, "Imprimir Agenda", "PnImprimir");
    {
        auto* f = new QGridLayout(PnImprimir);
        LsListagem = new QListWidget(PnImprimir);
        LsListagem->setObjectName(QStringLiteral("LsListagem"));
        // The position in this list is the listing type: ImprimirSigaClick casts the row to
        // TipoListagemAgenda and tests for 0 and 2. Reordering or inserting an item changes which
        // report is printed.
        LsListagem->addItems({QStringLiteral("Listagem por Dentista"), QStringLiteral("Listagem Sintética dos Pacientes"),
                              QStringLiteral("Listagem Sintética dos Pacientes com Confirmação")});
        LsListagem->setCurrentRow(0);
        LsListagem->setMaximumHeight(70);
        CkMarcados = new QCheckBox(QStringLiteral("Marcados"), PnImprimir);
        CkConfirmados = new QCheckBox(QStringLiteral("Confirmados"), PnImprimir);
        CkLivre = new QCheckBox(QStringLiteral("Livre"), PnImprimir);
        EdInicio = new QLineEdit(PnImprimir);
        EdInicio->setObjectName(QStringLiteral("EdInicio"));
        // The first 10 characters of the shown text are the date, which ImprimirSigaClick cuts off
        // with left(10) for its check; the full text is read as date and time.
        EdInicio->setInputMask(QStringLiteral("99/99/9999 99:99"));
        EdFim = new QLineEdit(PnImprimir);
        EdFim->setObjectName(QStringLiteral("EdFim"));
        EdFim->setInputMask(QStringLiteral("99/99/9999 99:99"));
        BtImprimirSiga = Botao(PnImprimir, "Siga", "BtImprimirSiga");
        auto* esc = Botao(PnImprimir, "Esc", "BtImprimirEsc");
        f->addWidget(LsListagem, 0, 0, 1, 4);
        f->addWidget(CkMarcados, 1, 0);
        f->addWidget(CkConfirmados, 1, 1);
        f->addWidget(CkLivre, 1, 2);
        f->addWidget(new QLabel(QStringLiteral("Ínicio"), PnImprimir), 2, 0);
        f->addWidget(EdInicio, 2, 1);
        f->addWidget(new QLabel(QStringLiteral("Fim"), PnImprimir), 2, 2);
        f->addWidget(EdFim, 2, 3);
        f->addWidget(BtImprimirSiga, 3, 2);
        f->addWidget(esc, 3, 3);
        connect(BtImprimirSiga, &QPushButton::clicked, this, &TTabelaAgenda::ImprimirSigaClick);
        connect(esc, &QPushButton::clicked, PnImprimir, &QWidget::hide);
    }

    // ---- patient profile panel
    PnPerfil = Painel(this, "Perfil do Cliente", "PnPerfil");
    {
        auto* f = new QGridLayout(PnPerfil);
        LbPerfilNome = new QLabel(PnPerfil);
        LbPerfilMotivo = new QLabel(PnPerfil);
        EdPerfilTelefone = new QLineEdit(PnPerfil);
        EdPerfilEndereco = new QLineEdit(PnPerfil);
        LbPerfilIndicacao = new QLabel(PnPerfil);
        LbPerfilStatus = new QLabel(PnPerfil);
        LbPerfilProcedimentos = new QLabel(QStringLiteral("Procedimentos em Andamento no Tratamento"), PnPerfil);
        BtPerfilGravar = Botao(PnPerfil, "Gravar", "BtPerfilGravar");
        GradePerfil = new GradeDados(PnPerfil);
        GradePerfil->setObjectName(QStringLiteral("GradePerfil"));
        GradePerfil->setConsulta(&Procedimentos);
        GradePerfil->setColunas({QStringLiteral("numero"), QStringLiteral("sequencia"), QStringLiteral("ocorrencia"), QStringLiteral("inicio")});
        for (const auto& [c, t] : {std::pair{"numero", "Número"}, {"sequencia", "Sequência"}, {"ocorrencia", "Procedimento"}, {"inicio", "Começo"}})
            GradePerfil->setTitulo(QLatin1String(c), QString::fromUtf8(t));
        GradePerfil->setSomenteLeitura(true);
        // Enter and a double click lead to the same choice, which carries the procedure over to
        // the booking's reason.
        GradePerfil->setAoEnter([this] { return ProcedimentoEscolhido(), true; });
        connect(GradePerfil, &QAbstractItemView::doubleClicked, this, &TTabelaAgenda::ProcedimentoEscolhido);
        int l = 0;
        f->addWidget(LbPerfilNome, l, 0);
        f->addWidget(LbPerfilMotivo, l++, 1);
        f->addWidget(new QLabel(QStringLiteral("Telefone"), PnPerfil), l, 0);
        f->addWidget(EdPerfilTelefone, l++, 1);
        f->addWidget(new QLabel(QStringLiteral("Endereço"), PnPerfil), l, 0);
        f->addWidget(EdPerfilEndereco, l++, 1);
        f->addWidget(new QLabel(QStringLiteral("Indicação"), PnPerfil), l, 0);
        f->addWidget(LbPerfilIndicacao, l++, 1);
        f->addWidget(LbPerfilProcedimentos, l++, 0, 1, 2);
        f->addWidget(GradePerfil, l++, 0, 1, 2);
        f->addWidget(LbPerfilStatus, l, 0);
        f->addWidget(BtPerfilGravar, l, 1);
        connect(BtPerfilGravar, &QPushButton::clicked, this, &TTabelaAgenda::PerfilGravarClick);
        // The "Atualizado" note is true only for what was last saved, so the first change typed to
        // the telephone or the address removes it.
        for (QLineEdit* e : {EdPerfilTelefone, EdPerfilEndereco}) connect(e, &QLineEdit::textEdited, LbPerfilStatus, &QLabel::clear);
    }

    // The five panels share one row of the layout. Hidden panels take no space there, so the grids
    // below get the height back when no panel is open.
    auto* paineis = new QHBoxLayout;
    for (QGroupBox* p : {PnMarcacao, PnPerfil, PnHorario, PnBusca, PnImprimir}) paineis->addWidget(p);
    auto* tudo = new QVBoxLayout(this);
    tudo->addLayout(barra);
    tudo->addLayout(acoes);
    tudo->addLayout(paineis);
    tudo->addWidget(RolagemDias, 1);

    connect(BtSair, &QPushButton::clicked, this, &QWidget::close);
    connect(BtSabado, &QPushButton::clicked, this, &TTabelaAgenda::AtivarSabadoClick);
    connect(BtDomingo, &QPushButton::clicked, this, &TTabelaAgenda::AtivarDomingoClick);
    connect(BtAtualizar, &QPushButton::clicked, this, &TTabelaAgenda::AtualizarClick);
    connect(BtAdicionar, &QPushButton::clicked, this, &TTabelaAgenda::AdicionarClick);
    connect(BtBusca, &QPushButton::clicked, this, &TTabelaAgenda::BuscaClick);
    connect(BtExcluir, &QPushButton::clicked, this, &TTabelaAgenda::ExcluirClick);
    connect(BtLimpar, &QPushButton::clicked, this, &TTabelaAgenda::LimparClick);
    connect(BtImprimir, &QPushButton::clicked, this, &TTabelaAgenda::ImprimirClick);
    connect(BtTransferir, &QPushButton::clicked, this, &TTabelaAgenda::TransferirClick);
    connect(BtPerfil, &QPushButton::clicked, this, &TTabelaAgenda::PerfilClick);
    connect(BtPaciente, &QPushButton::clicked, this, [this] { PacienteClick(false); });
    connect(BtClientePotencial, &QPushButton::clicked, this, [this] { PacienteClick(true); });
    connect(LbProfissional, &QPushButton::clicked, this, [] { AbreEntrada(QStringLiteral("TTabelaDentista"), QStringLiteral("EditarDentista"), {}, false); });
    // A change of professional reloads the whole week, since the name is part of the query for
    // each day. Mostrar blocks this signal while it fills the list.
    connect(CbProfissional, &QComboBox::currentTextChanged, this, &TTabelaAgenda::EscolheSemana);
    // Typed or chosen on the calendar.
    connect(EdData, &QLineEdit::textChanged, this, [this] {
        // Runs at each keystroke, so the week is loaded only once the text has reached its full
        // length: an empty field trims to a few characters, while a complete day, month and year
        // give 10. A full text that is no real date is turned away by EscolheSemana.
        if (EdData->displayText().trimmed().size() == 10) EscolheSemana();
    });
    RotuloAbreCalendario(LbEscolherDia, EdData);
    connect(EdData, &QLineEdit::returnPressed, this, [this] { Grade[0]->setFocus(); });
    InstalaConvencoesJanela(this);
    resize(1300, 700);
}

TTabelaAgenda::~TTabelaAgenda() = default;

QString TTabelaAgenda::apelido() const { return UsuarioLogado; }

// Prepares the window for one opening and then shows it. The lists and settings must be loaded
// before EscolheSemana, because the query uses the chosen professional and the column layout uses
// the weekend settings and the day width.
void TTabelaAgenda::Mostrar(const QString& rotulo) {
    const QDate hoje = Hoje();
    if (FormProceda) {
        bloqueioOrcamento_ = ConfigAtiva(QStringLiteral("BloqueioMarcacaoOrcamento"));
        senhaOutroProfissional_ = ConfigAtiva(QStringLiteral("pedesenhapacienteoutroprofissional"));
        PreencheLista(CbMotivo, Rede(), QStringLiteral("motivo"), QStringLiteral("Descricao"), QString(), true);
        QSignalBlocker b(CbProfissional);
        CbProfissional->clear();
        CbProfissional->addItems(ValoresSql(QStringLiteral("select Nome from dentista order by Nome"), &Rede()));
        CbProfissional->addItem(QStringLiteral("TODOS"));
        sabado_ = ConfigAtiva(QStringLiteral("dentalsabadovisivel"));
        domingo_ = ConfigAtiva(QStringLiteral("dentaldomingovisivel"));
        // The width comes from the settings of this machine, on the local connection. An empty or
        // non-numeric value converts to 0 and a negative one is raised to 0, so "120" gives 120
        // while "" and "-5" both give 0, which mostraColunas reads as no fixed width.
        larguraDia_ = std::max(0, ValorSql(QStringLiteral("select tamanhocelulaagenda from ") +
                                               TabelaConfigGrl.toLower() + QStringLiteral(" limit 0,1"),
                                           &FormProceda->ZelvarLocal)
                                      .trimmed()
                                      .toInt());
        // Emptied first because Mostrar may run again on the same window, and a symbol removed
        // from the table since then would otherwise remain.
        simbolos_.clear();
        Consulta motivos(&Rede());
        if (AbreSql(motivos, Rede(), QStringLiteral("select descricao,simbolo from motivo where simbolo<>''")) &&
            motivos.ativo())
            for (motivos.primeiro(); !motivos.eof(); motivos.proximo()) {
                QPixmap p;
                p.loadFromData(motivos.campo(u"simbolo").comoBytes());
                // Bytes that Qt cannot read as a picture are passed over, so simbolos_ holds
                // usable images only. They are scaled once here, to fit 14 by 14, and not at each
                // painting.
                if (!p.isNull())
                    simbolos_.insert(TextoCampo(motivos, "descricao"),
                                     p.scaled(14, 14, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            }
    }
    // The label is empty for the plain agenda and "Cliente" or "Local" for the menus that book
    // customers. Both rename the fields and hide the prospect's widgets, so only EdPaciente can be
    // typed into; "Local" also renames the reason.
    if (!rotulo.isEmpty()) {
        // The module menus that book customers, not patients.
        LbProfissional->setText(QStringLiteral("Nome"));
        if (rotulo == u"Local") LbMotivo->setText(QStringLiteral("Local"));
        LbMarcaPaciente->setText(QStringLiteral("Digite o Cliente + (Enter)"));
        for (QWidget* w : std::initializer_list<QWidget*>{LbConvenio, LbConvenioPotencial, LbMarcaPotencial, EdPotencial, CkAtendimento})
            w->hide();
    }
    {
        // Setting the text would trigger the loading through textChanged, and the call after this
        // block would then do it a second time. The explicit call is the one to keep, because no
        // signal comes when the text is already today's date.
        QSignalBlocker b(EdData);
        EdData->setText(DataParaTexto(hoje));
    }
    EscolheSemana();
    ExibeFormulario(this, false);
    Grade[0]->setFocus();
}

// Called for a new date and for a new professional. It rebuilds the seven dates, the button texts
// and the datasets together, so Datas[i] stays the date of the rows shown in Grade[i], which
// HoraSigaClick relies on.
void TTabelaAgenda::EscolheSemana() {
    // Off while the datasets are being replaced, so a repaint in between does not look up marks;
    // the true value is read again once the seven days are open.
    haMarcas_ = false;
    // A date that cannot be read ends the call here, with the dates and rows of the previous week
    // still in place.
    const QDate d = TextoParaData(EdData->displayText());
    if (!d.isValid()) return;
    const QDate segunda = SegundaDaAgenda(d);
    // Hidden weekend days are loaded as well, which lets the weekend buttons show them without a
    // new query. With a Monday on the 4th, index 5 holds Saturday the 9th and index 6 Sunday the
    // 10th.
    for (int i = 0; i < 7; ++i) {
        Datas[i] = segunda.addDays(i);
        BtDia[i]->setText(QString::fromUtf8(TitulosDias[i]) + u' ' + DataParaTexto(Datas[i]));
        reabreDia(i);
    }
    if (FormProceda) haMarcas_ = HaMarcas(FormProceda->Tmp, TabelaMarca);
    mostraColunas();
}

// Reads one day again and tries to keep the user's place. It is the common last step of the
// handlers that write, so what the grid shows comes from the table and not from the values typed.
void TTabelaAgenda::reabreDia(int dia) {
    if (!FormProceda) return;
    // The position has to be noted before the query is reopened, which starts a new result. It
    // counts from 0 while vaiPara is given the next number: row 4 returns through vaiPara(5), and
    // row 0 needs no move. The place is kept by number and not by Recno, so rows inserted above
    // shift it.
    const int linha = Dia[dia]->ativo() ? Dia[dia]->posicaoAtual() : 0;
    AbreSql(*Dia[dia], Rede(), SqlDiaAgenda(TabelasDiaSemana[dia], CbProfissional->currentText(), Datas[dia]));
    if (Dia[dia]->ativo() && linha > 0) Dia[dia]->vaiPara(linha + 1);
    Grade[dia]->setColumnWidth(0, 48);
}

// Applies the weekend switches and the day width to the layout. It reads no data, so it can be
// called after each change of these settings at little cost.
void TTabelaAgenda::mostraColunas() {
    // The hints describe the effect of the next click, so they are the opposite of the present
    // state.
    BtSabado->setToolTip(sabado_ ? QStringLiteral("Desativar Sábado") : QStringLiteral("Ativar Sábado"));
    BtDomingo->setToolTip(domingo_ ? QStringLiteral("Desativar Domingo") : QStringLiteral("Ativar Domingo"));
    const std::array<bool, 7> visivel{true, true, true, true, true, sabado_, domingo_};
    // Finds the last shown day, which takes the remaining space. Monday to Friday are fixed as
    // visible, so the search stops at 4 at the latest; with Saturday off and Sunday on it stays at
    // 6.
    int ultimo = 6, mostrados = 0;
    while (!visivel[size_t(ultimo)]) --ultimo;
    auto* grade = static_cast<QGridLayout*>(PnDias->layout());
    for (int d = 0; d < 7; ++d) {
        BtDia[d]->setVisible(visivel[size_t(d)]);
        Grade[d]->setVisible(visivel[size_t(d)]);
        mostrados += visivel[size_t(d)];
        // With the machine's width every shown day takes it and the last one
        // the space left; without it the shown days share the window.
        const bool fixa = larguraDia_ > 0 && d != ultimo;
        Grade[d]->setMinimumWidth(larguraDia_);
        // The maximum is written for each day on each call, because the last day changes with the
        // weekend switches: a Friday that was unlimited needs its limit once Saturday appears, and
        // gets it lifted again when Saturday goes.
        Grade[d]->setMaximumWidth(fixa ? larguraDia_ : QWIDGETSIZE_MAX);
        grade->setColumnStretch(d, visivel[size_t(d)] && !fixa ? 1 : 0);
    }
    // The minimum forces the scroll bar when the fixed columns do not fit. Five days of 120 pixels
    // with a spacing of 2 need 5 * 120 + 2 * 4 = 608. Without a fixed width it is 0 and the
    // columns shrink with the window.
    PnDias->setMinimumWidth(larguraDia_ > 0 ? larguraDia_ * mostrados + grade->spacing() * (mostrados - 1) : 0);
    RolagemDias->setHorizontalScrollBarPolicy(larguraDia_ > 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// Reopens the hidden days too, so a weekend day switched on afterwards is as fresh as the others.
void TTabelaAgenda::AtualizarClick() {
    for (int i = 0; i < 7; ++i) reabreDia(i);
    mostraColunas();
}

// The switch lasts for this window only: nothing is saved, and the next Mostrar takes the setting
// again. Since Saturday's rows were loaded with the rest of the week, changing the layout is
// enough.
void TTabelaAgenda::AtivarSabadoClick() {
    sabado_ = !sabado_;
    mostraColunas();
}

void TTabelaAgenda::AtivarDomingoClick() {
    domingo_ = !domingo_;
    mostraColunas();
}

// 0 stands for no row, when the day is closed or empty. Callers that delete or clear test for that
// before they ask, and TransferirClick passes the 0 along with its own flag.
qint64 TTabelaAgenda::recnoAtual(int dia) const {
    const Consulta& q = *Dia[dia];
    if (!q.ativo() || q.vazio()) return 0;
    return q.campo(u"Recno").comoInteiro();
}

// Copies the current row of a day into the booking panel. From here on the panel's saves and stage
// changes go to recnoMarcacao_ in the table of diaMarcacao_, both set at this moment. A closed or
// empty day opens nothing.
void TTabelaAgenda::AbreMarcacao(int dia) {
    diaAtual_ = dia;
    const Consulta& q = *Dia[dia];
    if (!q.ativo() || q.vazio()) return;
    diaMarcacao_ = dia;
    recnoMarcacao_ = recnoAtual(dia);
    const QDateTime quando = q.campo(u"Data").comoDataHora();
    LbMarcaData->setText(DataParaTexto(quando.date()) + u' ' + quando.time().toString(QStringLiteral("HH:mm")));
    LbMarcaProfissional->setText(LbProfissional->text() + QStringLiteral(": ") + TextoCampo(q, "Dentista"));
    const QString paciente = TextoCampo(q, "Paciente");
    // The row stores just a name, so the register decides which box it belongs to: a customer goes
    // to the first box, while any other name that is not empty goes to the prospect's, even when
    // it is found in neither register.
    const PessoaAgenda p = FormProceda ? PessoaDaAgenda(Rede(), paciente) : PessoaAgenda{};
    EdPaciente->setText(p.cliente ? paciente : QString());
    EdPotencial->setText(!p.cliente && !paciente.isEmpty() ? paciente : QString());
    LbConvenio->setText(p.cliente ? p.planoSaude : QString());
    LbConvenioPotencial->setText(p.potencial ? p.planoSaude : QString());
    diasBloqueio_ = p.diasBloqueio;
    mostraFoto(p.cliente ? paciente : QString());
    EdTelefone->setText(TextoCampo(q, "Telefone"));
    // A reason that is no longer in the list gives -1 and leaves the box without a selection;
    // GravarClick then refuses to save until one is chosen.
    CbMotivo->setCurrentIndex(CbMotivo->findText(TextoCampo(q, "Motivo")));
    LbAtendente->setText(TextoCampo(q, "Atendente"));
    LbRetorno->setText(TextoCampo(q, "Retorno"));
    EdObservacao->setText(TextoCampo(q, "Observacao"));
    const struct {
        QCheckBox* caixa;
        const char* carimbo;
    } caixas[] = {{CkConfirmado, "DataHoraConfirmado"}, {CkChegou, "DataHoraChegada"}, {CkAtendimento, "DataHoraAtendimento"},
                  {CkTerminou, "DataHoraConclusao"}};
    QStringList carimbos{QStringLiteral("Gerou: ") + TextoCampo(q, "QuemGerou") + u' ' + TextoCampo(q, "DataHoraGerou")};
    if (!TextoCampo(q, "QuemMarcou").isEmpty())
        carimbos << QStringLiteral("Marcou: ") + TextoCampo(q, "QuemMarcou") + u' ' + TextoCampo(q, "DataHoraMarcou");
    for (const auto& c : caixas) {
        // The boxes mirror the stored stamps here. The signals are blocked so that showing a stage
        // is not taken for setting it.
        QSignalBlocker b(c.caixa);
        c.caixa->setChecked(!TextoCampo(q, c.carimbo).isEmpty());
    }
    CkGerado->setChecked(true);
    CkAgendado->setChecked(!paciente.isEmpty());
    LbCarimbos->setText(carimbos.join(QStringLiteral("   ")));
    PnBusca->hide();
    PnHorario->hide();
    PnImprimir->hide();
    // The panel must be visible before the focus is set, because eventFilter opens the list of
    // names only then. A free slot puts the cursor in the patient box; a taken one goes to the
    // arrival box, the likely next step.
    PnMarcacao->show();
    (paciente.isEmpty() ? static_cast<QWidget*>(EdPaciente) : CkChegou)->setFocus();
}

// Fills in what the register knows about the typed name. It runs on Return in either box and after
// a name was chosen in a register opened by PacienteClick. The first box wins if both hold text,
// and the telephone is overwritten even when something was typed there.
void TTabelaAgenda::PacienteDigitado() {
    const QString nome = !EdPaciente->text().trimmed().isEmpty() ? EdPaciente->text().trimmed() : EdPotencial->text().trimmed();
    if (nome.isEmpty() || !FormProceda) {
        EdTelefone->clear();
        mostraFoto(QString());
        return;
    }
    const PessoaAgenda p = PessoaDaAgenda(Rede(), nome);
    EdTelefone->setText(p.telefone);
    // Kept for confereCliente, which passes it on when the booking is saved; it must therefore
    // belong to the name now in the panel.
    diasBloqueio_ = p.diasBloqueio;
    mostraFoto(p.cliente ? nome : QString());
    LbConvenio->setText(p.cliente ? p.planoSaude : QString());
    LbConvenioPotencial->setText(p.potencial ? p.planoSaude : QString());
    // Only a customer brings an attendant along. For a prospect or an unknown name the label keeps
    // what the row had, the same choice GravarClick makes when it saves.
    if (p.cliente) LbAtendente->setText(p.vendedor);
    EdTelefone->setFocus();
}

// The grid's version of PacienteDigitado: it writes into the fields of the row being edited and
// not into the panel. The name goes in trimmed, and the telephone is emptied at once so that the
// previous patient's number cannot stay beside a new name.
void TTabelaAgenda::RegraPaciente(Campo f, const QString& texto) {
    const QString nome = texto.trimmed();
    Consulta& c = f.consulta();
    f.define(nome);
    c.campo(u"Telefone").define(QString());
    diasBloqueio_.clear();
    // An emptied name stops here, before the booking is stamped with a user and a time.
    if (nome.isEmpty() || !FormProceda) return;
    const PessoaAgenda p = PessoaDaAgenda(Rede(), nome);
    if (p.cliente) {
        diasBloqueio_ = p.diasBloqueio;
        c.campo(u"Atendente").define(p.vendedor);
    }
    // A name found in neither register is still accepted and stamped below, but its telephone
    // stays empty.
    if (p.cliente || p.potencial) c.campo(u"Telefone").define(p.telefone);
    c.campo(u"QuemMarcou").define(apelido());
    c.campo(u"DataHoraMarcou").defineDataHora(Agora());
}

// An empty name, a missing photo or unreadable bytes all end in a null picture, which clears the
// label. The photo of the previous patient is thus removed in each case.
void TTabelaAgenda::mostraFoto(const QString& nome) {
    QPixmap foto;
    if (FormProceda && !nome.isEmpty()) foto.loadFromData(FotoCliente(Rede(), nome));
    ImFoto->setPixmap(foto.isNull() ? QPixmap()
                                    : foto.scaled(ImFoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// The conditions a customer must meet before a booking is saved, each behind its own setting. The
// first that fails ends the check with false, and the later ones are not asked, so the user meets
// one refusal at a time.
bool TTabelaAgenda::confereCliente(const QString& nome, const QString& profissional) {
    if (ConfigAtiva(QStringLiteral("dentalagendadebito")) &&
        !VerificaPendenciaCliente(nome, QStringLiteral("agendaliberaclientependencia"), diasBloqueio_, this))
        return false;
    // One row of tipo 1 for the customer is enough to refuse; its number is quoted in the message
    // so that it can be looked up. An empty result lets the booking go on.
    if (bloqueioOrcamento_) {
        const QString numero =
            ValorSql(QStringLiteral("select numero from radiog where cliente=") + Aspas(nome) + QStringLiteral(" and tipo=1 limit 0,1"), &Rede());
        if (!numero.isEmpty()) {
            Aviso(apelido() + QStringLiteral(", paciente com orçamento em aberto, [") + numero +
                      QStringLiteral("] não é possível marcar consulta !!!"),
                  EdPaciente);
            return false;
        }
    }
    // The supervisor is asked only when all earlier conditions hold, since && stops at the first
    // false one: a row of tipo 3 exists, it has no conclusion, and its professional differs from
    // the booking's. An unfinished treatment with A passes silently for a booking with A and asks
    // for approval for one with B.
    if (senhaOutroProfissional_) {
        Consulta q(&Rede());
        if (AbreSql(q, Rede(),
                    QStringLiteral("select conclusao,dentista from radiog where cliente=") + Aspas(nome) + QStringLiteral(" and tipo=3 limit 0,1")) &&
            q.ativo() && !q.vazio() && TextoCampo(q, "conclusao").isEmpty() && TextoCampo(q, "dentista") != profissional &&
            !LiberacaoSupervisor(QStringLiteral("Marcação Dentista Diferente"), QStringLiteral("agendaliberadentistadiferente"),
                                 QStringLiteral("Liberado Dentista Diferente do Tratamento Paciente ") + nome)) {
            EdTelefone->setFocus();
            return false;
        }
    }
    return true;
}

// Saves the panel in two steps: GravaMarcacao writes the row, then EspalhaMarcacao deals with a
// reason that needs more than one slot. The reason and the name are checked first, so nothing is
// written for an incomplete panel.
void TTabelaAgenda::GravarClick() {
    if (diaMarcacao_ < 0 || !FormProceda) return;
    const int dia = diaMarcacao_;
    if (CbMotivo->currentText().trimmed().isEmpty())
        return Aviso(apelido() + QStringLiteral(", o motivo não pode ficar em branco !!!"), CbMotivo);
    const QString cliente = EdPaciente->text().trimmed(), potencial = EdPotencial->text().trimmed();
    if (cliente.isEmpty() && potencial.isEmpty()) return Aviso(apelido() + QStringLiteral(", defina o nome do paciente !!!"), EdPaciente);
    const QString profissional = TextoCampo(*Dia[dia], "Dentista");
    // The receivables, budget and other-professional checks are a customer's.
    if (!cliente.isEmpty() && !confereCliente(cliente, profissional)) return;
    // From here customer and prospect share one path. The register is read again because the name
    // may have been typed without Return, in which case the panel's labels were not filled.
    const QString nome = cliente.isEmpty() ? potencial : cliente;
    const PessoaAgenda p = PessoaDaAgenda(Rede(), nome);
    // The health plan in Servico is taken over unchanged from the row. The attendant is the
    // customer's own seller, or the one already in the row when the name is not a customer's.
    Marcacao m{nome, CbMotivo->currentText().trimmed(), EdTelefone->text().trimmed(), TextoCampo(*Dia[dia], "Servico"),
               EdObservacao->text().trimmed(), p.cliente ? p.vendedor : TextoCampo(*Dia[dia], "Atendente")};
    // The || keeps the spreading from running when the first write failed. On failure of either
    // step the panel stays open with what was typed, so the user can try again.
    if (!GravaMarcacao(Rede(), TabelasDiaSemana[dia], recnoMarcacao_, m, apelido(), Empresa(), Agora()) ||
        !EspalhaMarcacao(Rede(), TabelasDiaSemana[dia], recnoMarcacao_, Empresa(), [this] {
            return PerguntaAgenda(apelido() + QStringLiteral(", não existe horário disponível deseja criar horário extra ?"));
        })) {
        Mensagem(apelido() + QStringLiteral(", a marcação não foi gravada: ") + Rede().erro().mensagem, QStringLiteral("Atenção"),
                 QStringLiteral("OK"), 0, 255);
        return;
    }
    FechaMarcacao();
}

// The common way out of the booking panel, by save, stage change or Esc. Pending grid edits are
// cancelled before the day is read again, and diaMarcacao_ goes to -1, which makes GravarClick and
// EtapaClick do nothing until a booking is opened.
void TTabelaAgenda::FechaMarcacao() {
    PnMarcacao->hide();
    // What was typed into a grid meanwhile gives way to what the panel saved.
    for (auto& dia : Dia)
        if (dia->estado() == EstadoConsulta::Edicao || dia->estado() == EstadoConsulta::Insercao) dia->cancela();
    if (diaMarcacao_ >= 0) reabreDia(diaMarcacao_);
    diaMarcacao_ = -1;
    Grade[0]->setFocus();
}

// Applies a stage as soon as its box is clicked, without waiting for the save button. Qt has
// already changed the box by then, so a refusal must set it back to the opposite of marcado.
void TTabelaAgenda::EtapaClick(int etapa, bool marcado) {
    if (diaMarcacao_ < 0 || !FormProceda) return;
    const std::array<QCheckBox*, 4> caixas{CkConfirmado, CkChegou, CkAtendimento, CkTerminou};
    // Returns the box to its former state and gives the reason, if there is one. An empty text
    // stays silent, as for the arrival check, where no second message is wanted.
    auto recusa = [&](const QString& texto, QWidget* foco) {
        QSignalBlocker b(caixas[etapa]);
        caixas[etapa]->setChecked(!marcado);
        if (!texto.isEmpty()) Aviso(texto, foco);
    };
    const int dia = diaMarcacao_;
    // Asked when arrival is being ticked, not when it is taken back, and only if the setting is
    // on. It comes before AplicaEtapa, so a refusal leaves the row untouched.
    if (etapa == int(EtapaAgenda::Chegada) && marcado && ConfigAtiva(QStringLiteral("dentalagendapacientechegoudebito")) &&
        !VerificaPendenciaCliente(TextoCampo(*Dia[dia], "Paciente"), QStringLiteral("Supervisor"), QStringLiteral("0"), this))
        return recusa(QString(), nullptr);
    const ResultadoEtapa r =
        AplicaEtapa(Rede(), TabelasDiaSemana[dia], recnoMarcacao_, EtapaAgenda(etapa), marcado, apelido(), Empresa(), Agora());
    // The result says whether the reason box should receive the focus, which helps when the
    // refusal concerns the booking's reason.
    if (!r.feito) return recusa(r.recusa, r.focaMotivo ? static_cast<QWidget*>(CbMotivo) : nullptr);
    // The local copy dia is needed afterwards, because closing the panel resets diaMarcacao_ and
    // moves the focus to Monday; the next line brings it back to the day being worked on.
    FechaMarcacao();
    Grade[dia]->setFocus();
}

// Acts on the current row of diaAtual_. A closed or empty day is refused before the question,
// since there would be no patient or date to name in it.
void TTabelaAgenda::LimparClick() {
    const int dia = diaAtual_;
    const Consulta& q = *Dia[dia];
    if (!q.ativo() || q.vazio()) return Aviso(apelido() + QStringLiteral(", impossível limpar arquivo vazio !!!"));
    if (!PerguntaAgenda(apelido() + QStringLiteral(", deseja limpar / cancelar a marcação do paciente (") + TextoCampo(q, "Paciente") +
                  QStringLiteral(") para a Data de (") + TextoCampo(q, "Data") + QStringLiteral(") ?")))
        return;
    LimpaMarcacao(Rede(), TabelasDiaSemana[dia], recnoAtual(dia));
    reabreDia(dia);
}

// Removes the slot itself from the weekday table, whereas LimparClick goes through LimpaMarcacao.
// The row is deleted by Recno in the table of diaAtual_, so the day and the key must come from the
// same dataset.
void TTabelaAgenda::ExcluirClick() {
    const int dia = diaAtual_;
    const Consulta& q = *Dia[dia];
    if (!q.ativo() || q.vazio()) return Aviso(apelido() + QStringLiteral(", impossível excluir arquivo vazio !!!"));
    if (!PerguntaAgenda(apelido() + QStringLiteral(", deseja excluir a marcação do paciente (") + TextoCampo(q, "Paciente") +
                  (dia < 2 ? QStringLiteral(") para a data de (") : QStringLiteral(") para a Data de (")) + TextoCampo(q, "Data") +
                  QStringLiteral(") ?")))
        return;
    // Shown and logged by the executor; the list reopened below shows what is stored.
    (void)ExecutaSql(QStringLiteral("delete from ") + TabelasDiaSemana[dia] + QStringLiteral(" where Recno=") + QString::number(recnoAtual(dia)),
                     &Rede());
    reabreDia(dia);
}

// One key serves the whole transfer: TransfereHorario decides from the marks and the current row
// what this press means and reports the outcome. An empty day is passed as Recno 0 with the flag
// set and not refused here, so that the answer comes from that function.
void TTabelaAgenda::TransferirClick() {
    if (!FormProceda) return;
    const int dia = diaAtual_;
    const Consulta& q = *Dia[dia];
    const bool vazio = !q.ativo() || q.vazio();
    const Transferencia t = TransfereHorario(Rede(), FormProceda->Tmp, TabelaMarca, QLatin1String(PalavrasDias[dia]),
                                             vazio ? 0 : recnoAtual(dia), vazio, apelido(), Empresa(), Agora());
    if (t == Transferencia::SemPaciente)
        Aviso(apelido() + QStringLiteral(", impossível selecionar uma marcação sem paciente para transferência !!!"));
    else if (t == Transferencia::SemDestino)
        Aviso(apelido() + QStringLiteral(", impossível transferir pois não existe horário de destino !!!"));
    else if (t == Transferencia::Falha)
        Mensagem(apelido() + QStringLiteral(", a transferência não foi feita: ") + Rede().erro().mensagem, QStringLiteral("Atenção"),
                 QStringLiteral("OK"), 0, 255);
    // The source and the destination may lie on different days, so the whole week is read again.
    if (t == Transferencia::Transferiu) AtualizarClick();
    // Read after each outcome, because a press may have added or removed a mark without changing a
    // row. Marks are not part of the day datasets, so the grids have to be repainted explicitly to
    // show or drop the red.
    haMarcas_ = HaMarcas(FormProceda->Tmp, TabelaMarca);
    for (GradeDados* g : Grade) g->viewport()->update();
}

namespace {

// "TODOS" shows every professional's rows: a time added there would belong to
// nobody, so it is refused until one professional is chosen.
bool HorarioExtraSemProfissional(const QComboBox* profissional) { return profissional->currentText() == u"TODOS"; }

// Starts with a comma because the nickname from apelido() is put in front of it.
const QString AvisoHorarioExtraTodos = QStringLiteral(", para adicionar horário extra escolha primeiro o profissional !!!");

}  // namespace

// Opens the panel for the hour after settling the day: a grid that still has the focus takes
// precedence over the day last pressed.
void TTabelaAgenda::AdicionarClick() {
    if (HorarioExtraSemProfissional(CbProfissional)) return Aviso(apelido() + AvisoHorarioExtraTodos, CbProfissional);
    for (int d = 0; d < 7; ++d)
        if (Grade[d]->hasFocus()) diaAtual_ = d;
    // A day hidden by its weekend switch is refused even if it was pressed before, so that a time
    // is not added to a column nobody sees.
    if (diaAtual_ < 0 || !Grade[diaAtual_]->isVisible())
        return Aviso(apelido() + QStringLiteral(", para adicionar outro horário click primeiro no dia da semana !!!"));
    PnMarcacao->hide();
    PnHorario->show();
    EdHora->clear();
    EdHora->setFocus();
}

// Adds the typed hour to the current day. A bad hour keeps the panel open for correction, while
// the later refusals close it, as no other hour would help.
void TTabelaAgenda::HoraSigaClick() {
    const int dia = diaAtual_;
    if (!HoraExtraValida(EdHora->displayText())) return Aviso(apelido() + QStringLiteral(", hora incorreta !!!"), EdHora);
    const Consulta& q = *Dia[dia];
    // A day without rows takes no extra time; the professional must already have slots on that
    // date.
    if (!q.ativo() || q.vazio()) {
        Aviso(apelido() + QStringLiteral(", não é possível adicionar horário neste dia pois não existem marcação para o mesmo !!!"));
        PnHorario->hide();
        return;
    }
    // Tested again although AdicionarClick did so, because the professional can be changed while
    // the panel is open.
    if (HorarioExtraSemProfissional(CbProfissional)) {
        PnHorario->hide();
        return Aviso(apelido() + AvisoHorarioExtraTodos, CbProfissional);
    }
    AdicionaHorario(Rede(), TabelasDiaSemana[dia], CbProfissional->currentText(), Datas[dia], EdHora->displayText(), Empresa());
    reabreDia(dia);
    PnHorario->hide();
    Grade[dia]->setFocus();
}

void TTabelaAgenda::BuscaClick() {
    PnMarcacao->hide();
    PnBusca->show();
    EdBuscaCliente->setFocus();
}

// The prospect's name wins if it is filled. LocalizaPaciente must run before the query, which
// reads agendatmp; the print listing reads the same temporary table after its own preparation, so
// the rows of one use do not serve the other.
void TTabelaAgenda::BuscaSigaClick() {
    if (!FormProceda) return;
    const QString nome =
        !EdBuscaPotencial->text().trimmed().isEmpty() ? EdBuscaPotencial->text().trimmed() : EdBuscaCliente->text().trimmed();
    if (LocalizaPaciente(Rede(), FormProceda->Tmp, nome, CkRetroativas->isChecked(), Hoje()) < 0) return;  // told
    AbreSql(Busca, FormProceda->Tmp, QStringLiteral("select * from agendatmp order by DataHora"));
    GradeBusca->resizeColumnsToContents();
}

// Proposes the shown week as the range. Sunday counts before Saturday: with both off it ends on
// Friday, and with Sunday alone on it runs to Sunday and takes Saturday in as well.
void TTabelaAgenda::ImprimirClick() {
    PnMarcacao->hide();
    const int ultimo = domingo_ ? 6 : (sabado_ ? 5 : 4);
    EdInicio->setText(DataParaTexto(Datas[0]) + QStringLiteral(" 00:01"));
    EdFim->setText(DataParaTexto(Datas[ultimo]) + QStringLiteral(" 23:59"));
    PnImprimir->show();
    LsListagem->setFocus();
}

void TTabelaAgenda::ImprimirSigaClick() {
    if (!FormProceda) return;
    ValidaData(EdInicio->displayText().left(10), QStringLiteral("a data Início"), EdInicio);
    ValidaData(EdFim->displayText().left(10), QStringLiteral("a data Fim"), EdFim);
    // Disabled while the report is prepared and shown, so a second click cannot start another run
    // over the same temporary tables. The failure exit and the normal end both enable it again.
    BtImprimirSiga->setEnabled(false);
    const QDateTime de = TextoParaDataHora(EdInicio->displayText()), ate = TextoParaDataHora(EdFim->displayText());
    // Without a selected row the list gives -1, which becomes 0, the day-by-day agenda.
    const int tipo = std::max(0, LsListagem->currentRow());
    const FiltroAgendaPacientes f{CkMarcados->isChecked(), CkConfirmados->isChecked(), CkLivre->isChecked()};
    const QString profissional = CbProfissional->currentText();
    if (MontaListagemAgenda(Rede(), FormProceda->Tmp, TipoListagemAgenda(tipo), profissional, de, ate, f, Empresa()) <
        0) {
        BtImprimirSiga->setEnabled(true);
        return;  // told
    }
    const QString periodo = EdInicio->displayText() + QStringLiteral(" até ") + EdFim->displayText();
    Consulta dados(&FormProceda->Tmp);
    AbreSql(dados, FormProceda->Tmp, QStringLiteral("select * from agendatmp order by DataHora"));
    if (tipo == 0) {
        // The day-by-day agenda: each day's line, its slots below it with the
        // booking's text (empty when free).
        Consulta dias(&FormProceda->Tmp);
        AbreSql(dias, FormProceda->Tmp, QStringLiteral("select * from diasemana order by data"));
        auto* g = new TGenerico02;
        g->TituloPrincipal().texto = QStringLiteral("Agenda Dr(a) ") + profissional + QStringLiteral(" (") + periodo + u')';
        // The two datasets work as master and detail: each row of diasemana is a day, and the rows
        // of agendatmp with the same Data are printed below it. Both queries are ordered by date
        // so that the days and their slots come out in sequence.
        g->setConsulta(&dias);
        g->setDetalhe(&dados, QStringLiteral("Data"), QStringLiteral("Data"));
        g->MasterLabel().texto = QStringLiteral("Dia:");
        g->MasterDb().campo = QStringLiteral("DiaSemana");
        g->MasterComplementoLabel().texto = QStringLiteral("Data:");
        g->MasterComplemento().campo = QStringLiteral("Data");
        const struct {
            const char* titulo;
            int largura;
            const char* campo;
        } colunas[] = {{"Hora", 60, "Hora"}, {"Marcação", 640, "Livre"}};
        // The report numbers its labels and fields from 1 while the array starts at 0, hence i +
        // 1. The widths must be set before alinhaColunas is called.
        for (int i = 0; i < 2; ++i) {
            g->Lb(i + 1).texto = QString::fromUtf8(colunas[i].titulo);
            g->Lb(i + 1).area.setWidth(colunas[i].largura);
            g->Db(i + 1).campo = QLatin1String(colunas[i].campo);
        }
        g->alinhaColunas();
        dias.primeiro();
        VisualizarRelatorioFortes(g, g->relatorio, QStringLiteral("N"), true, QStringLiteral("V"), 1,
                                  QStringLiteral("N"), QString());
    } else {
        auto* g = new TGenerico01;
        if (Variaveis) g->Imagem().imagem = Variaveis->LogoEmpresa;
        g->TituloPrincipal().texto = LsListagem->currentItem()->text();
        g->TituloSecundario().texto = QStringLiteral("Agenda Dentista (") + profissional + u')';
        g->TituloTerciario().texto = TituloFiltroAgenda(f, EdInicio->displayText(), EdFim->displayText());
        // The second number is the column width. The listing with confirmation narrows the last
        // text column from 180 to 120 to make room for 65 more: the widths add up to 724 without
        // that column and 729 with it, so the line length hardly changes.
        std::vector<ColunaListagem> colunas = {
            {"Data e Hora", 74, "DataHora"}, {"Nome do Paciente", 150, "Paciente"},
            {"Telefone", 100, "Telefone"},   {"Convênio", 100, "Servico"},
            {"Motivo", 120, "Motivo"},       {"Observação", tipo == 2 ? 120 : 180, "observacao"}};
        if (tipo == 2) colunas.push_back({"Confirmou", 65, "DataHoraConfirmado"});
        g->HelpKeyword(1) = QStringLiteral("dd/mm/yy hh:mm");
        g->setConsulta(&dados);
        DefineColunasListagem(*g, colunas);
        dados.primeiro();
        VisualizarRelatorioFortes(g, g->relatorio, QStringLiteral("N"), true, QStringLiteral("V"), 1,
                                  QStringLiteral("N"), QString());
    }
    BtImprimirSiga->setEnabled(true);
    PnImprimir->hide();
}

// Opens the register of customers or of prospects and takes back the name chosen there. The name
// travels through the shared FormProceda->VidaCliente, which is why it is emptied before the
// register opens and again after it is read.
void TTabelaAgenda::PacienteClick(bool potencial) {
    if (potencial) {
        // A prospects' register already open is closed first, so that the request below starts
        // with a new one.
        if (QWidget* aberto = InstanciaFormulario(QStringLiteral("TClientePotencial"))) aberto->close();
    }
    if (FormProceda) FormProceda->VidaCliente.clear();
    {
        // Minimised while the register is up, maximised again once it has
        // left the screen: the prospects' one holds the keyboard without
        // holding up this call.
        EntregaJanela entrega(this, Qt::WindowMaximized);
        if (potencial)
            AbreEntrada(QStringLiteral("TClientePotencial"), PedidoEntrada{QStringLiteral("EditarCliente"), {QStringLiteral("Modal"), QString()}, true});
        else
            AbreEntrada(QStringLiteral("TVidaCliente"),
                        PedidoEntrada{QStringLiteral("VidaMostrar"), {QString(), Empresa(), QString(), QString(), QStringLiteral("C"), QStringLiteral("agenda")},
                                      true});
    }
    if (!FormProceda) return;
    // A name chosen there comes back for the booking being typed.
    const QString nome = FormProceda->VidaCliente.trimmed();
    // The name was copied above, so the shared fields can be emptied; a leftover would be taken
    // for a choice at the next opening.
    FormProceda->VidaCliente.clear();
    FormProceda->VidaAnimal.clear();
    // Without an open booking the chosen name has no place to go and is dropped. Otherwise it
    // fills one box and the other is cleared by hand, because setText does not emit textEdited and
    // the mutual clearing of the boxes would not run.
    if (nome.isEmpty() || !PnMarcacao->isVisible()) return;
    (potencial ? EdPotencial : EdPaciente)->setText(nome);
    (potencial ? EdPaciente : EdPotencial)->clear();
    PacienteDigitado();
}

// Opens the list of names right under the box, whose lower left corner is converted to screen
// coordinates. The list is at least 250 wide and nine box heights tall: a box 24 high gives 216.
void TTabelaAgenda::AbreListaPaciente(bool potencial) {
    QLineEdit* edit = potencial ? EdPotencial : EdPaciente;
    const QPoint canto = edit->mapToGlobal(QPoint(0, edit->height()));
    PesquisaCombo(potencial ? QStringLiteral("clipot") : QStringLiteral("cliente"), QStringLiteral("rede"), QStringLiteral("fantasia"),
                  QStringLiteral(" order by fantasia"), std::max(edit->width(), 250), canto.x(), canto.y(), edit->height() * 9, edit);
}

// Opens the list when either name box gains the focus in a visible panel. A focus that returns
// because a popup closed is left out; otherwise closing the list would open it again at once. The
// event is passed on in each case, so the box still gets its focus.
bool TTabelaAgenda::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn && (o == EdPaciente || o == EdPotencial) && PnMarcacao->isVisible() &&
        static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
        AbreListaPaciente(o == EdPotencial);
    return QWidget::eventFilter(o, e);
}

// The patient comes from the open booking panel, where the name may not be saved yet, or else from
// the current row of diaAtual_. Without a name, or with one not found, the profile panel is left
// as it was.
void TTabelaAgenda::PerfilClick() {
    QString nome, motivo;
    if (PnMarcacao->isVisible()) {
        nome = EdPaciente->text().trimmed().isEmpty() ? EdPotencial->text().trimmed() : EdPaciente->text().trimmed();
        motivo = CbMotivo->currentText();
    } else if (Dia[diaAtual_]->ativo() && !Dia[diaAtual_]->vazio()) {
        nome = TextoCampo(*Dia[diaAtual_], "Paciente");
        motivo = TextoCampo(*Dia[diaAtual_], "Motivo");
    }
    if (nome.isEmpty()) return Aviso(apelido() + QStringLiteral(", é necessário focar / preencher o nome do paciente !!!"), EdPaciente);
    const PerfilPaciente p = FormProceda ? PerfilDoPaciente(Rede(), nome) : PerfilPaciente{};
    if (!p.encontrado) return Aviso(apelido() + QStringLiteral(", paciente [") + nome + QStringLiteral("] não encontrado !!!"), EdPaciente);
    LbPerfilNome->setText(nome);
    LbPerfilMotivo->setText(motivo);
    EdPerfilTelefone->setText(p.telefone);
    EdPerfilEndereco->setText(p.endereco);
    LbPerfilIndicacao->setText(p.indicacao);
    LbPerfilStatus->clear();
    const bool tratamento = !p.tratamento.isEmpty();
    // Without a treatment the dataset is closed, so the procedures of the patient shown before do
    // not linger. The grid and its title are hidden too, and the focus goes to the telephone
    // instead.
    if (tratamento) AbreSql(Procedimentos, Rede(), SqlProcedimentosTratamento(p.tratamento));
    else Procedimentos.fecha();
    GradePerfil->setVisible(tratamento);
    LbPerfilProcedimentos->setVisible(tratamento);
    PnPerfil->adjustSize();
    PnPerfil->show();
    (tratamento ? static_cast<QWidget*>(GradePerfil) : EdPerfilTelefone)->setFocus();
}

// The name in the label is the key for the write, and an empty label means that no profile was
// loaded. The note appears only when the write succeeded.
void TTabelaAgenda::PerfilGravarClick() {
    if (!FormProceda || LbPerfilNome->text().isEmpty()) return;
    if (GravaPerfilPaciente(Rede(), LbPerfilNome->text(), EdPerfilTelefone->text().trimmed(), EdPerfilEndereco->text().trimmed()))
        LbPerfilStatus->setText(QStringLiteral("Atualizado"));
}

// Carries a procedure of the treatment over to the booking as its reason. It works by text: a
// procedure called "Limpeza" needs a reason spelled exactly "Limpeza", since findText matches the
// whole text and its case by default. Without a match nothing changes and the profile stays open.
void TTabelaAgenda::ProcedimentoEscolhido() {
    if (!Procedimentos.ativo() || Procedimentos.vazio()) return;
    const QString procedimento = TextoCampo(Procedimentos, "ocorrencia");
    const int i = CbMotivo->findText(procedimento);
    if (i < 0)
        return Aviso(apelido() + QStringLiteral(", não existe correlação do procedimento [") + procedimento +
                     QStringLiteral("] na tabela de motivo da conculta !!! Verifique !!!"));
    CbMotivo->setCurrentIndex(i);
    EdTelefone->setText(EdPerfilTelefone->text());
    PnPerfil->hide();
}

// Esc undoes one layer at a time: the booking first, then search, print, profile and extra time,
// and the window closes only when no panel is open. The booking goes through FechaMarcacao and not
// a plain hide, because pending edits and diaMarcacao_ have to be reset.
void TTabelaAgenda::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Escape:
            if (PnMarcacao->isVisible()) FechaMarcacao();
            else if (PnBusca->isVisible()) {
                PnBusca->hide();
                // Leaving the search takes each open day back to its first row and the cursor to
                // the date, ready for the date found.
                for (auto& d : Dia)
                    if (d->ativo()) d->primeiro();
                EdData->setFocus();
            } else if (PnImprimir->isVisible()) PnImprimir->hide();
            else if (PnPerfil->isVisible()) PnPerfil->hide();
            else if (PnHorario->isVisible()) PnHorario->hide();
            else close();
            return;
        case Qt::Key_F5: AtualizarClick(); return;
        case Qt::Key_F6: TransferirClick(); return;
        default: QWidget::keyPressEvent(e);
    }
}

void TTabelaAgenda::closeEvent(QCloseEvent* e) {
    // Marks left behind would turn up in the next agenda opened on this machine.
    // The window closes all the same; marks that stay have been told.
    if (FormProceda) static_cast<void>(LimpaTabelaTmp(TabelaMarca, QStringLiteral("tmp")));
    QWidget::closeEvent(e);
}

void RegistraTelasAgenda() {
    const QString classe = QStringLiteral("TTabelaAgenda");
    RegistraFormulario(classe, [] {
        auto* f = new TTabelaAgenda;
        // Each opening creates a window of its own that deletes itself on closing, so no state is
        // carried over from one agenda to the next.
        f->setAttribute(Qt::WA_DeleteOnClose);
        return f;
    });
    // The plain agenda, and the two relabelled ones of the menus that book customers.
    for (const char* entrada : {"Mostrar", "MostrarCliente", "MostrarLocal"}) {
        const QString e = QLatin1String(entrada);
        RegistraEntrada(classe, e, [e](QWidget* form, const PedidoEntrada&) {
            // mid(7) cuts off "Mostrar", which has seven letters: "Mostrar" gives an empty label,
            // "MostrarCliente" gives "Cliente" and "MostrarLocal" gives "Local". A new entry must
            // keep this prefix, and Mostrar treats any label that is not empty as one for
            // customers.
            if (auto* f = qobject_cast<TTabelaAgenda*>(form)) f->Mostrar(e.mid(7));
        });
    }
}
