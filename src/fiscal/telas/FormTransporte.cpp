/*
 * Runs the list window shared by the CT-e and the MDF-e, with tipo_ choosing the table, the
 * columns, the searches and the rules. The constructor builds the widgets, and the first showEvent
 * opens the list through FormShow and abreLista, which the filter also uses to replace the rows.
 * Lista is the shared state: the grid displays it, and the buttons, keys and F3 searches edit it.
 * Saving it passes through antesGravar, which can refuse the record. User actions run inside
 * Protegido, which turns exceptions into a log entry and a message.
 */
#include "fiscal/telas/FormTransporte.h"

#include "common/PesquisaF3.h"
#include "common/telas/Calendario.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/PastasFiscais.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/Caminhos.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/LigacaoCampo.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

using fiscal::TipoTransporte;

namespace {

constexpr long long CorTituloMarinho = 8388608;  // navy, 0x00BBGGRR
constexpr long long CorTextoBranco = 16777215;
// In the 0x00BBGGRR layout 32768 is 0x008000, so green is 128 while blue and red are 0. Green sits
// in the middle byte and reads the same in RGB order, but the navy above (0x800000) would turn
// dark red if its bytes were taken as RGB.
constexpr long long CorVerdeTexto = 32768;

// Gives the readable name of the exception's real class, since typeid on a reference to a
// polymorphic type looks at the object itself. With the Itanium ABI a std::runtime_error comes as
// "St13runtime_error" and is demangled to "std::runtime_error". If demangling fails the raw name
// is used, so the log entry still names something.
QString NomeClasse(const std::exception& e) {
    int status = 0;
    char* nome = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
    const QString s = status == 0 && nome ? QString::fromLatin1(nome) : QString::fromLatin1(typeid(e).name());
    // __cxa_demangle allocates its result with malloc, so it is released with free and not delete.
    // On failure the pointer is null, which free accepts.
    std::free(nome);
    return s;
}

// The status pictures of the list and its legend: a round mark in the
// status's colour.
QPixmap FiguraStatus(fiscal::FiguraStatus f) {
    QColor cor;
    switch (f) {
    case fiscal::FiguraStatus::Emitida: cor = QColor(0, 150, 0); break;
    case fiscal::FiguraStatus::Contingencia: cor = QColor(230, 140, 0); break;
    case fiscal::FiguraStatus::Pendente: cor = QColor(200, 200, 0); break;
    case fiscal::FiguraStatus::Cancelada: cor = QColor(200, 0, 0); break;
    }
    QPixmap p(14, 14);
    p.fill(Qt::transparent);
    QPainter pintor(&p);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setBrush(cor);
    pintor.setPen(cor.darker());
    // A 12-pixel circle starting at 1,1 in a 14-pixel picture leaves a margin of one pixel for the
    // outline and its smoothing.
    pintor.drawEllipse(1, 1, 12, 12);
    return p;
}

// With an input mask, text() drops the blanks but keeps the separators. A field with nothing typed
// therefore still returns its slashes and colon, and testing it with isEmpty() does not show that
// it is blank.
QLineEdit* EditData(QWidget* pai) {
    auto* e = new QLineEdit(pai);
    e->setInputMask(QStringLiteral("99/99/9999 99:99"));
    e->setMinimumWidth(130);
    return e;
}

// Light yellow while a filter edit has the focus.
class CorFoco : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (auto* w = qobject_cast<QWidget*>(o)) {
            if (e->type() == QEvent::FocusIn) w->setStyleSheet(QStringLiteral("background-color: rgb(255,255,128);"));
            else if (e->type() == QEvent::FocusOut) w->setStyleSheet(QString());
        }
        // Returning false lets the edit handle the focus event itself; returning true would
        // swallow it, and the cursor and selection handling would be lost. The colour is taken off
        // by clearing the whole style sheet, so an edit watched by this filter cannot keep a style
        // sheet of its own.
        return false;
    }
};

}  // namespace

TFormTransporte::TFormTransporte(TipoTransporte tipo, QWidget* pai) : QWidget(pai), tipo_(tipo) {
    const bool cte = tipo == TipoTransporte::CTe;
    setObjectName(cte ? QStringLiteral("FormCTe") : QStringLiteral("FormMDFe"));
    setWindowTitle(cte ? QStringLiteral("Conhecimento de tranporte eletrônico")
                       : QStringLiteral("Manifesto Eletrônico de Documentos Fiscais"));
    // Qt::Window keeps the form a top-level window even when pai is given; without it the form
    // would be drawn inside its parent.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);
    // Without FormProceda the list has no connection. The window can still be built, but abreLista
    // then returns without opening anything.
    Lista.setConexao(FormProceda ? &FormProceda->ZelvarRede : nullptr);
    Lista.setNome(cte ? QStringLiteral("Danfe11") : QStringLiteral("DanfeMdfe"));
    Lista.setTabela(fiscal::Definicao(tipo).tabela);
    // The rules are attached to the query and not to the "Gravar" button, so they belong to the
    // saving of Lista, whichever path starts it.
    Lista.eventos().antesGravar = [this](Consulta& c) { antesGravar(c); };
    // The company (and the MDF-e's vehicle) are chosen by F3 only.
    QStringList soF3{QStringLiteral("empresa")};
    if (!cte) soF3 << QStringLiteral("id_veiculo");
    // These handlers answer an attempt to set the column's text with a message. pesquisaColuna has
    // to suspend the handler around its own assignment, or the F3 choice would be refused in the
    // same way.
    for (const QString& campo : soF3)
        Lista.setAoDefinirTexto(campo, [](Campo, const QString&) {
            Mensagem(UsuarioLogado + QStringLiteral(", este campo só pode ser alterado por F3 !!!"), QStringLiteral("Atenção"));
        });

    auto* raiz = new QVBoxLayout(this);
    PnEscolherNota = new QWidget(this);
    PnEscolherNota->setObjectName(QStringLiteral("PnEscolherNota"));
    auto* lista = new QVBoxLayout(PnEscolherNota);
    lista->setContentsMargins(0, 0, 0, 0);

    auto* barra = new QHBoxLayout;
    // Creates a toolbar button whose click calls the given member function through Protegido. A
    // new button made here needs no error handling of its own, and an exception from its action is
    // stopped before it reaches Qt's event loop, which does not support exceptions passing through
    // it. The buttons appear in the order of the calls.
    const auto botao = [&](const QString& nome, const QString& texto, void (TFormTransporte::*acao)()) {
        auto* b = new QPushButton(texto, PnEscolherNota);
        b->setObjectName(nome);
        connect(b, &QPushButton::clicked, this, [this, acao] { Protegido([this, acao] { (this->*acao)(); }); });
        barra->addWidget(b);
        return b;
    };
    botao(QStringLiteral("btnIncluir"), QStringLiteral("Incluir novo registro"), &TFormTransporte::btnIncluirClick);
    // A saved record's detail opens again from here (Alt+D from anywhere in
    // the window, the list included) and from a double click on its row.
    botao(QStringLiteral("Detalhar"), QStringLiteral("Editar / &detalhe"), &TFormTransporte::DetalharClick)
        ->setToolTip(QStringLiteral("Editar / detalhe do registro focado (Alt+D ou duplo clique na linha)"));
    botao(QStringLiteral("btnSalvarDanfe"), QStringLiteral("Gravar"), &TFormTransporte::btnSalvarDetalheClick);
    botao(QStringLiteral("BtCancelar"), QStringLiteral("Cancelar"), &TFormTransporte::BtCancelarClick);
    botao(QStringLiteral("DanfFiltro"), QStringLiteral("Filtrar danfe"), &TFormTransporte::DanfFiltroOnClick);
    botao(QStringLiteral("CancelaFiltro"), QStringLiteral("Cancelar filtro"), &TFormTransporte::CancelaFiltroClick);
    botao(QStringLiteral("ImExcluir"), QStringLiteral("Excluir danfe"), &TFormTransporte::ImExcluirClick);
    barra->addStretch();
    botao(QStringLiteral("SelecionarSaida"), QStringLiteral("Saída"), &TFormTransporte::SelecionarSaidaClick);
    lista->addLayout(barra);
    auto* barraServicos = new QHBoxLayout;
    montaServicos(PnEscolherNota, barraServicos);
    lista->addLayout(barraServicos);

    DbgNFE = new GradeDados(PnEscolherNota);
    DbgNFE->setObjectName(QStringLiteral("DbgNFE"));
    DbgNFE->setConsulta(&Lista);
    // The order of the columns matters beyond the display. btnIncluirClick starts a new row at
    // index 1 ("empresa" in the CT-e, "id_veiculo" in the MDF-e), pesquisaColuna moves on to the
    // next index after a choice, and enterLista treats the last one ("ambiente" or "chv_mdfe") as
    // the end of the row. Moving a column changes all three.
    if (cte) {
        DbgNFE->setColunas({QStringLiteral("operador"), QStringLiteral("empresa"), QStringLiteral("emissao"),
                            QStringLiteral("natureza"), QStringLiteral("serie"), QStringLiteral("nf"),
                            QStringLiteral("chv_cte"), QStringLiteral("autorizacao"), QStringLiteral("ambiente")});
        DbgNFE->setTitulo(QStringLiteral("empresa"), QStringLiteral("Empresa [F3]"));
        DbgNFE->setTitulo(QStringLiteral("emissao"), QStringLiteral("Emissão"));
        DbgNFE->setTitulo(QStringLiteral("natureza"), QStringLiteral("Natureza [F3]"));
        DbgNFE->setTitulo(QStringLiteral("serie"), QStringLiteral("Série"));
        // The columns the manifest's list titles, under the same titles.
        DbgNFE->setTitulo(QStringLiteral("operador"), QStringLiteral("Operador"));
        DbgNFE->setTitulo(QStringLiteral("nf"), QStringLiteral("Nota fiscal"));
        DbgNFE->setTitulo(QStringLiteral("chv_cte"), QStringLiteral("Chave de acesso"));
        DbgNFE->setTitulo(QStringLiteral("autorizacao"), QStringLiteral("Autorização"));
        DbgNFE->setTitulo(QStringLiteral("ambiente"), QStringLiteral("Ambiente"));
        for (const char* c : {"operador", "autorizacao", "ambiente"}) DbgNFE->setColunaSomenteLeitura(QString::fromLatin1(c), true);
    } else {
        DbgNFE->setColunas({QStringLiteral("empresa"), QStringLiteral("id_veiculo"), QStringLiteral("emissao"),
                            QStringLiteral("inicioviagem"), QStringLiteral("serie"), QStringLiteral("nf"),
                            QStringLiteral("autorizacao"), QStringLiteral("ambiente"), QStringLiteral("chv_mdfe")});
        DbgNFE->setTitulo(QStringLiteral("empresa"), QStringLiteral("Empresa [F3]"));
        DbgNFE->setTitulo(QStringLiteral("id_veiculo"), QStringLiteral("id_veiculo [F3]"));
        DbgNFE->setTitulo(QStringLiteral("emissao"), QStringLiteral("Emissão"));
        DbgNFE->setTitulo(QStringLiteral("inicioviagem"), QStringLiteral("Início Viagem"));
        DbgNFE->setTitulo(QStringLiteral("serie"), QStringLiteral("Série"));
        DbgNFE->setTitulo(QStringLiteral("nf"), QStringLiteral("Nota fiscal"));
        DbgNFE->setTitulo(QStringLiteral("autorizacao"), QStringLiteral("Autorização"));
        DbgNFE->setTitulo(QStringLiteral("ambiente"), QStringLiteral("Ambiente"));
        DbgNFE->setTitulo(QStringLiteral("chv_mdfe"), QStringLiteral("Chave de acesso"));
        for (const char* c : {"autorizacao", "ambiente", "chv_mdfe"}) DbgNFE->setColunaSomenteLeitura(QString::fromLatin1(c), true);
    }
    // A field missing from this type's grid gives a negative index and is passed over. That lets
    // one list of widths serve both types: "natureza" has no effect in the MDF-e, nor "id_veiculo"
    // in the CT-e.
    const auto largura = [this](const char* campo, int pixels) {
        const int coluna = DbgNFE->colunaDoCampo(QString::fromLatin1(campo));
        if (coluna >= 0) DbgNFE->setColumnWidth(coluna, pixels);
    };
    largura("operador", 80);
    largura("empresa", 100);
    largura("natureza", 95);
    largura("serie", 45);
    largura("id_veiculo", 110);
    largura("emissao", 150);
    largura("inicioviagem", 150);
    largura(cte ? "chv_cte" : "chv_mdfe", 330);
    largura("autorizacao", 110);
    largura("ambiente", 110);
    // Chooses the look of a cell in order of priority: yellow for the current cell while the grid
    // has the focus, then grey for the columns the grid reports as grey, then white. When the
    // focus leaves the grid, the current cell goes back to the grey or white of its column.
    DbgNFE->setCorCelula([this](int linha, const QString& campo) {
        GradeDados::CoresCelula cor;
        const int coluna = DbgNFE->colunaDoCampo(campo);
        const QModelIndex atual = DbgNFE->currentIndex();
        if (DbgNFE->hasFocus() && atual.row() == linha && atual.column() == coluna) cor.fundo = QColor(Qt::yellow);
        else if (DbgNFE->colunaCinza(coluna)) cor.fundo = QColor(192, 192, 192);
        else cor.fundo = QColor(Qt::white);
        cor.texto = QColor(Qt::black);
        // The status mark is drawn in the "nf" column but comes from "autorizacao" of the same
        // row. It is read by row number, because the row being painted is often not the current
        // record. Without that field in the query, the cell has no mark.
        if (campo == u"nf" && Lista.ativo()) {
            const int indice = Lista.indiceCampo(u"autorizacao");
            if (indice >= 0) cor.figura = FiguraStatus(fiscal::FiguraDoStatus(Lista.textoNaLinha(linha, indice)));
        }
        return cor;
    });
    DbgNFE->setAoTecla([this](int tecla, Qt::KeyboardModifiers mods) { return teclaLista(tecla, mods); });
    // A double click opens the row's detail; a cell is edited by typing over it.
    DbgNFE->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    connect(DbgNFE, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) Protegido([this] { DetalharClick(); });
    });
    DbgNFE->setAoEnter([this] { return enterLista(); });
    lista->addWidget(DbgNFE, 1);

    auto* legenda = new QHBoxLayout;
    for (const auto& [figura, texto] : {std::pair{fiscal::FiguraStatus::Emitida, "Emitida"},
                                        std::pair{fiscal::FiguraStatus::Contingencia, "Contingência"},
                                        std::pair{fiscal::FiguraStatus::Pendente, "Pendente de Autorização"},
                                        std::pair{fiscal::FiguraStatus::Cancelada, "Cancelada"}}) {
        auto* f = new QLabel(PnEscolherNota);
        // The legend uses the same drawing function as the grid, so a colour changed there changes
        // in both places.
        f->setPixmap(FiguraStatus(figura));
        legenda->addWidget(f);
        // These texts have accents and are stored as UTF-8; fromLatin1, enough for the plain field
        // names above, would show each accented letter as two characters.
        legenda->addWidget(new QLabel(QString::fromUtf8(texto), PnEscolherNota));
        legenda->addSpacing(16);
    }
    legenda->addStretch();
    lista->addLayout(legenda);
    Status = new QLabel(PnEscolherNota);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setFrameShape(QFrame::StyledPanel);
    lista->addWidget(Status);
    raiz->addWidget(PnEscolherNota);

    // The filter panel, shown centred over the list.
    PnFiltro = new QFrame(this);
    PnFiltro->setObjectName(QStringLiteral("PnFiltro"));
    static_cast<QFrame*>(PnFiltro)->setFrameShape(QFrame::Panel);
    static_cast<QFrame*>(PnFiltro)->setFrameShadow(QFrame::Raised);
    // Without its own background the list underneath would show through the panel.
    PnFiltro->setAutoFillBackground(true);
    auto* filtro = new QFormLayout(PnFiltro);
    NotaFiscalStatus = new QComboBox(PnFiltro);
    // Being editable, the box also accepts a status that is not in its list, and its text can be
    // erased. It has no blank entry, so it starts on the first one, "Autorizado".
    NotaFiscalStatus->setEditable(true);
    NotaFiscalStatus->addItems({QStringLiteral("Autorizado"), QStringLiteral("Cancelado"), QStringLiteral("Encerrado"),
                                QStringLiteral("Pendente")});
    NotaFiscalEmpresa = new QComboBox(PnFiltro);
    NotaFiscalEmpresa->setEditable(true);
    NotaFiscalNumero = new QLineEdit(PnFiltro);
    EdtChaveAcesso = new QLineEdit(PnFiltro);
    EmissaoInicio = EditData(PnFiltro);
    EmissaoFim = EditData(PnFiltro);
    auto* cor = new CorFoco(this);
    for (QWidget* w : std::initializer_list<QWidget*>{NotaFiscalNumero, EdtChaveAcesso, EmissaoInicio, EmissaoFim})
        w->installEventFilter(cor);
    filtro->addRow(QStringLiteral("Status"), NotaFiscalStatus);
    filtro->addRow(QStringLiteral("Empresa"), NotaFiscalEmpresa);
    filtro->addRow(QStringLiteral("Número"), NotaFiscalNumero);
    filtro->addRow(QStringLiteral("Chave de acesso"), EdtChaveAcesso);
    // Makes the label of a date row a flat button that opens the calendar for that row's edit. The
    // position is the button's top right corner in screen coordinates, and AbreCalendario is given
    // y before x.
    const auto rotuloData = [&](const QString& texto, QLineEdit* edit) {
        auto* b = new QPushButton(texto, PnFiltro);
        b->setFlat(true);
        connect(b, &QPushButton::clicked, this, [this, b, edit] {
            Protegido([&] {
                const QPoint p = b->mapToGlobal(QPoint(b->width(), 0));
                AbreCalendario(edit, nullptr, p.y(), p.x());
            });
        });
        filtro->addRow(b, edit);
    };
    rotuloData(QStringLiteral("Emissão início"), EmissaoInicio);
    rotuloData(QStringLiteral("Emissão fim"), EmissaoFim);
    auto* botoesFiltro = new QHBoxLayout;
    auto* siga = new QPushButton(QStringLiteral("Filtrar"), PnFiltro);
    siga->setObjectName(QStringLiteral("FiltroSiga"));
    connect(siga, &QPushButton::clicked, this, [this] { Protegido([this] { FiltroSigaClick(); }); });
    auto* sai = new QPushButton(QStringLiteral("Saída"), PnFiltro);
    connect(sai, &QPushButton::clicked, this, [this] { Protegido([this] { saidageral(); }); });
    botoesFiltro->addWidget(siga);
    botoesFiltro->addWidget(sai);
    filtro->addRow(botoesFiltro);
    PnFiltro->adjustSize();
    PnFiltro->hide();
    montaDetalhe();

    AjustaForm(this);
    verificaSchemas();
    if (FormProceda) {
        const QStringList empresas =
            ValoresSql(QStringLiteral("select Descricao from ") + TabelaTempEmpresaV, &FormProceda->Tmp);
        // The blank first entry makes the company filter start with nothing chosen.
        NotaFiscalEmpresa->addItem(QString());
        NotaFiscalEmpresa->addItems(empresas);
    }
    resize(1280, 720);
}

// The window can be destroyed without passing through closeEvent, for instance by its parent, so
// the list is closed here as well.
TFormTransporte::~TFormTransporte() { Lista.fecha(); }

// The schema packages are installed with the program; nothing is fetched
// or unpacked over them here, the user is only told where they must be.
void TFormTransporte::verificaSchemas() {
    const bool cte = tipo_ == TipoTransporte::CTe;
    QDir().mkpath(JuntaCaminho(PastaPrograma(), cte ? PastaCte() : QStringLiteral("mdfe")));
    const QString pasta = JuntaCaminho(PastaPrograma(), cte ? PastaSchemasCte() : PastaSchemasMdfe());
    const QString marcador = cte ? QStringLiteral("cte_v4.00.xsd") : QStringLiteral("enviMDFe_v3.00.xsd");
    // One schema file stands for the whole package: if it is there, nothing is said. If it is
    // missing the user is only warned, and the window goes on opening.
    if (QFileInfo(JuntaCaminho(pasta, marcador)).isFile()) return;
    Mensagem(UsuarioLogado + QStringLiteral(", é necessário a existência da pasta de schemas atualizado no seguinte caminho:") +
                 pasta,
             QStringLiteral("Atenção"));
}

// Runs an action and stops its exceptions here. AbortoSilencioso ends the action with no log and
// no message, for code that has already told the user why it stopped. Any other std::exception is
// logged with its class name and shown. The caller is not told that the action failed, so code
// placed after a Protegido call runs in either case.
void TFormTransporte::Protegido(const std::function<void()>& acao) {
    try {
        acao();
    } catch (const AbortoSilencioso&) {
    } catch (const std::exception& e) {
        const QString texto = QString::fromUtf8(e.what());
        RegistraLog(QStringLiteral("MDFe-ERRO"), NomeClasse(e) + QStringLiteral(" - ") + texto);
        Mensagem(UsuarioLogado + QStringLiteral(", aconteceu o seguinte erro: \r\n") + texto.trimmed(), QStringLiteral("Atenção"),
                 QStringLiteral("OK"), 0, 0, 15);
    }
}

void TFormTransporte::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Qt sends a show event again when a hidden window reappears. Without this test the list would
    // be reopened with its initial query and the user's filter would be lost.
    if (mostrado_) return;
    // Set before FormShow runs, so a show event arriving during it does not start it a second
    // time. A FormShow that fails is not repeated either.
    mostrado_ = true;
    Protegido([this] { FormShow(); });
}

void TFormTransporte::closeEvent(QCloseEvent* e) {
    // Only an MDF-e with an open edit or insertion asks about saving; a CT-e closes without the
    // question.
    if (tipo_ == TipoTransporte::MDFe && Lista.ativo()
        && (Lista.estado() == EstadoConsulta::Edicao || Lista.estado() == EstadoConsulta::Insercao)) {
        bool segue = true;
        // Any answer other than "SIM" lets the window close without calling the save. When the
        // save returns false, segue stops the closing and the window stays open with the record.
        Protegido([&] {
            if (Mensagem(QStringLiteral("salvar as alterações?"), QStringLiteral("Responda"), QStringLiteral("?")) == u"SIM"
                && !fiscal::GravaRegistroTransporte(tipo_, Lista))
                segue = false;
        });
        if (!segue) {
            e->ignore();
            return;
        }
    }
    FechaTabelasFilhas();
    Lista.fecha();
    e->accept();
}

// Replaces the rows of the list with those of the given query. The first opening, the filter and
// its cancelling all come through here, so the title colours are set again after each new query.
void TFormTransporte::abreLista(const QString& sql) {
    if (!Lista.conexao()) return;
    AbreSql(Lista, *Lista.conexao(), sql);
    CorTituloGrade(DbgNFE, CorTituloMarinho, CorTextoBranco, -1);
}

void TFormTransporte::escondePaineis() {
    PnFiltro->hide();
    DbgNFE->focaGrade();
}

void TFormTransporte::FormShow() {
    abreLista(fiscal::SqlListaInicialTransporte(tipo_, FormProceda ? FormProceda->EmpresaPadrao : QString()));
    // The MDF-e starts with the settings of the first listed record's company.
    if (tipo_ == TipoTransporte::MDFe && Lista.ativo() && !Lista.vazio()) DefinirEmpresa(Lista.campo(u"empresa").comoTexto());
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TFormTransporte::DanfFiltroOnClick() {
    PnFiltro->adjustSize();
    MostraPainel(PnFiltro, NotaFiscalNumero, width(), height(), true);
    // raise() puts the panel above sibling widgets created after it, which would otherwise cover
    // it.
    PnFiltro->raise();
}

// Gathers the panel's fields and lets SqlFiltroTransporte build the query. An empty query means
// that the period was not accepted: the user is told, and the panel stays open with what was typed
// and the old list behind it. The panel is hidden only once the new list has been opened.
void TFormTransporte::FiltroSigaClick() {
    fiscal::FiltroTransporte f;
    f.status = NotaFiscalStatus->currentText().trimmed();
    f.empresa = NotaFiscalEmpresa->currentText().trimmed();
    f.numero = NotaFiscalNumero->text().trimmed();
    f.chave = EdtChaveAcesso->text().trimmed();
    f.emissaoInicio = EmissaoInicio->text();
    f.emissaoFim = EmissaoFim->text();
    const QString sql = fiscal::SqlFiltroTransporte(tipo_, f);
    if (sql.isEmpty()) {
        Mensagem(UsuarioLogado + fiscal::MensagemPeriodoFiltro(), QStringLiteral("Atenção"));
        if (tipo_ == TipoTransporte::CTe) EmissaoFim->setFocus();
        return;
    }
    abreLista(sql);
    escondePaineis();
}

// Opens the complete list, not the initial one of FormShow, which depends on the default company.
// The texts in the filter panel are kept for the next time it is shown.
void TFormTransporte::CancelaFiltroClick() {
    abreLista(fiscal::SqlListaCompletaTransporte(tipo_));
    escondePaineis();
}

// Appends a row and goes straight to the search of the second column, so a CT-e begins by choosing
// the company and an MDF-e by choosing the vehicle.
void TFormTransporte::btnIncluirClick() {
    if (!Lista.ativo()) return;
    Lista.anexa();
    DbgNFE->focaGrade();
    const QString campo = DbgNFE->colunas().value(1);
    DbgNFE->selecionaColuna(campo);
    pesquisaColuna(campo);
}

// Applies the rules for the record before it is saved. On a refusal it shows the reason, puts the
// focus on the column at fault when the rules name one, and aborts silently, since a second
// message from Protegido would add nothing. Without a connection the rules cannot be consulted and
// the method returns at once.
void TFormTransporte::antesGravar(Consulta& c) {
    if (!c.conexao()) return;
    const fiscal::RecusaTransporte r = fiscal::RegrasRegistroTransporte(tipo_, c, *c.conexao(), UsuarioLogado);
    if (!r.recusado()) return;
    Mensagem(UsuarioLogado + r.mensagem, QStringLiteral("Atenção"), QStringLiteral("OK"));
    DbgNFE->focaGrade();
    if (!r.coluna.isEmpty()) DbgNFE->selecionaColuna(r.coluna);
    AbortaSilenciosamente();
}

void TFormTransporte::btnSalvarDetalheClick() {
    if (!Lista.ativo()) return;
    // In the CT-e the open rows of these child lists are saved first, and before the state of the
    // main record is looked at. A change made only in a child list is therefore saved even when
    // the main record is not being edited.
    if (tipo_ == TipoTransporte::CTe)
        for (fiscal::ListaTransporte l : {fiscal::ListaTransporte::ObsContribuinte, fiscal::ListaTransporte::ObsFisco,
                                          fiscal::ListaTransporte::OrdemColeta, fiscal::ListaTransporte::InfQtdeCarga,
                                          fiscal::ListaTransporte::Seguro}) {
            Consulta& c = Filha(l);
            if (c.ativo() && (c.estado() == EstadoConsulta::Edicao || c.estado() == EstadoConsulta::Insercao)) c.grava();
        }
    // The state is kept from before the save, because afterwards it no longer tells whether the
    // record was new or edited, and the steps below depend on that.
    const EstadoConsulta estado = Lista.estado();
    if (estado != EstadoConsulta::Edicao && estado != EstadoConsulta::Insercao) return;
    if (!fiscal::GravaRegistroTransporte(tipo_, Lista)) {
        Mensagem(UsuarioLogado + QStringLiteral(", não foi possível gravar: ") + Lista.erro().mensagem, QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"));
        return;
    }
    // A new record goes on to its detail pages; an edited one is confirmed.
    if (estado == EstadoConsulta::Insercao) {
        // If the detail is already on screen the new record was saved from there, and opening it
        // again is not needed.
        if (!PnDetalhe->isVisible()) DetalharClick();
        return;
    }
    if (estado == EstadoConsulta::Edicao)
        Mensagem(UsuarioLogado + QStringLiteral(", alterações foram salvas!"), QStringLiteral("Atenção"), QStringLiteral("OK"), 0,
                 CorVerdeTexto, 5);
}

void TFormTransporte::BtCancelarClick() {
    if (Lista.ativo()) Lista.cancela();
}

void TFormTransporte::ImExcluirClick() {
    if (!Lista.ativo() || Lista.vazio()) return;
    if (Lista.estado() != EstadoConsulta::Navegacao) Lista.cancela();
    if (fiscal::ExcluiRegistroTransporte(Lista)) DbgNFE->focaGrade();
}

void TFormTransporte::SelecionarSaidaClick() { close(); }

// Closes the floating panels and returns the focus to the list. In the MDF-e it also leaves the
// detail and closes its child tables; in the CT-e the detail and its tables stay as they are.
void TFormTransporte::saidageral() {
    if (tipo_ == TipoTransporte::MDFe) {
        FechaTabelasFilhas();
        PnDetalhe->hide();
    }
    PnCancelamento->hide();
    PnConfiguracao->hide();
    escondePaineis();
}

void TFormTransporte::DBEDataHoraEmissaoDblClick() {
    if (!Lista.ativo() || Lista.vazio()) return;
    // The record has to be in edit before a field is set; one already being edited or inserted
    // keeps its state.
    if (Lista.estado() == EstadoConsulta::Navegacao) Lista.edita();
    // DataHoraAtual is used when it has a value, and DataHoraHoje is formatted in its place when
    // it is empty. In the format, MM is the month and mm the minutes, so the case of the letters
    // matters.
    Lista.campo(u"emissao").define(DataHoraAtual.isEmpty() ? DataHoraHoje.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                                                           : DataHoraAtual);
}

// Opens the search that belongs to the column and writes the choice into the current record.
// Columns without a search return before anything changes. An error in the company search goes up
// to the caller's Protegido and is reported, while one in the nature or vehicle search ends the
// method quietly.
void TFormTransporte::pesquisaColuna(const QString& campo) {
    if (!Lista.ativo()) return;
    QString valor;
    if (campo == u"empresa") {
        valor = PesquisaF3(TabelaTempEmpresaV, QStringLiteral("tmp"), QStringLiteral("Descricao"), QString(), QString(),
                           QStringLiteral("Empresas do Grupo"), 100, 0, 0, 400);
    } else if (campo == u"natureza" && tipo_ == TipoTransporte::CTe) {
        try {
            valor = PesquisaF3(QStringLiteral("Natureza"), QStringLiteral("rede"), QStringLiteral("Codigo"),
                               QStringLiteral("Descricao"), QString(), QStringLiteral("Natureza da Operação"), 25, 75, 0, 500);
        } catch (const std::exception&) {
            // A failed nature search leaves the record as it was.
            return;
        }
    } else if (campo == u"id_veiculo" && tipo_ == TipoTransporte::MDFe) {
        try {
            valor = PesquisaF3(QStringLiteral("veiculofiscal"), QStringLiteral("rede"), QStringLiteral("id_veiculo"),
                               QStringLiteral("proprietario"), QStringLiteral("placa"), QStringLiteral("Veículo"), 25, 50, 25, 500,
                               Campo(), QString(), QStringLiteral(" where tipoveiculo='Veículo Tração'"));
        } catch (const std::exception&) {
            return;
        }
    } else {
        return;
    }
    // A text typed in the look-up and accepted that the column cannot take
    // (letters for the vehicle's id) is refused, naming it, before the
    // record is touched.
    if (!valor.trimmed().isEmpty() && !AceitaDigitado(Lista.campo(campo), valor.trimmed(), DbgNFE)) return;
    if (Lista.estado() == EstadoConsulta::Navegacao) Lista.edita();
    if (!valor.trimmed().isEmpty()) {
        // The F3 choice passes the typing guard of the column.
        Lista.suspendeManipulador(campo, Consulta::SlotCampo::DefinirTexto);
        Lista.campo(campo).define(valor.trimmed());
        Lista.retomaManipulador(campo, Consulta::SlotCampo::DefinirTexto);
    }
    const int coluna = DbgNFE->colunaDoCampo(campo);
    // Moves on to the column after the one filled: in the CT-e "natureza" is index 3, so index 4,
    // "serie", is selected. For the last column there is no next one, and value() falls back to
    // the same field.
    DbgNFE->selecionaColuna(DbgNFE->colunas().value(coluna + 1, campo));
    DbgNFE->focaGrade();
}

// Returning true tells the grid that the key has been dealt with. F3 counts as handled in every
// column, even where pesquisaColuna has nothing to search.
bool TFormTransporte::teclaLista(int tecla, Qt::KeyboardModifiers) {
    if (tecla == Qt::Key_F3) {
        const QString campo = DbgNFE->campoAtual();
        Protegido([&] { pesquisaColuna(campo); });
        return true;
    }
    // Insert never appends a row here: new documents come from "Incluir novo registro".
    return tecla == Qt::Key_Insert;
}

// Returning false leaves Enter to the grid. In the MDF-e, Enter on an empty "id_veiculo" opens the
// vehicle search, as F3 does.
bool TFormTransporte::enterLista() {
    const QString campo = DbgNFE->campoAtual();
    if (tipo_ == TipoTransporte::MDFe && campo == u"id_veiculo" && Lista.ativo()
        && Lista.campo(u"id_veiculo").comoTexto().trimmed().isEmpty()) {
        Protegido([&] { pesquisaColuna(campo); });
        return true;
    }
    const QStringList colunas = DbgNFE->colunas();
    // Only the last column is treated specially: the selection goes back to the first column of
    // the grid. In a CT-e, Enter on "ambiente" returns to "operador", while Enter on "serie" is
    // left to the grid.
    if (campo != colunas.value(colunas.size() - 1)) return false;
    DbgNFE->selecionaColuna(colunas.value(0));
    // A new row being inserted goes on to its detail (which posts it first).
    if (Lista.ativo() && Lista.estado() == EstadoConsulta::Insercao) Protegido([this] { DetalharClick(); });
    return true;
}

// The factories create the windows with new, as they must: the constructor sets WA_DeleteOnClose,
// so Qt deletes the window when it closes. A pointer to it must not be used after that, and the
// form cannot live on the stack.
void RegistraTelasTransporte() {
    RegistraFormulario(QStringLiteral("TFormCTe"), [] { return new TFormCTe; });
    RegistraFormulario(QStringLiteral("TFormMDFe"), [] { return new TFormMDFe; });
}
