// The NFC-e screen's pages of referenced documents, import declaration and
// transport: controls only.  What they store, check and compute is
// fiscal/ReferenciasTransporte (the same routines the NF-e screen and the
// document builder use); the import declaration goes into the screen record,
// which the issue reads.

#include "fiscal/telas/NFCe.h"

#include "fiscal/ReferenciasTransporte.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Consulta.h"
#include "platform/sys/MascaraNumerica.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Splits into 27 entries, in this order. SpeedButton2Click loads them into ComboRefNFPUF each time
// the producer panel opens, so the first one, AC, is what an untouched combo hands over.
const QStringList UfsProdutor = QStringLiteral("AC,AL,AP,AM,BA,CE,DF,ES,GO,MA,MT,MS,MG,PA,PB,PR,PE,PI,RJ,RN,RS,RO,RR,SC,SP,SE,TO")
                                      .split(u',');

// These three texts are both what the combo shows and the key of the view. SpeedButton2Click
// compares the current text with them, and ListarReferencias passes that text on to the query
// builder and selects the text VisaoInicialReferencias returns. A new spelling here must therefore
// match what those routines in fiscal/ReferenciasTransporte use.
const QString VisaoNotas = QStringLiteral("Notas e Conhecimentos Fiscais");
const QString VisaoProdutor = QStringLiteral("Notas Fiscais de Produtor");
const QString VisaoCupons = QStringLiteral("Cupons Fiscais Vinculado");

// Entry fields turn light yellow while typed in.
const QString EstiloPainel = QStringLiteral(
    "QFrame#%1 { background-color: #F0F0F0; border: 2px solid #000080; }"
    "QLineEdit:focus, QComboBox:focus { background-color: #FFFF80; }");

// The parent given here owns the edit. The object name is set apart from the C++ pointer, and for
// the import fields it is also the key in the declaracao table.
QLineEdit* NovoEdit(QWidget* pai, const QString& nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    return e;
}

// Inside a dialog a push button is an auto-default one and could be pressed by Enter. That is
// switched off here because Enter serves to walk through the fields.
QPushButton* Botao(QWidget* pai, const QString& nome, const QString& texto) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

QLabel* TituloPainel(QWidget* pai, const QString& texto) {
    auto* l = new QLabel(texto, pai);
    l->setStyleSheet(QStringLiteral("background-color: #000080; color: white; font-weight: bold; padding: 4px;"));
    return l;
}

// The name goes in twice: as the object name and, through %1, into the style selector. With
// "PnReferencias" the rule becomes QFrame#PnReferencias, so the border falls on the panel alone. A
// QLabel is a QFrame too, and without the name each label inside would be drawn with the border.
QFrame* Painel(QWidget* pai, const QString& nome) {
    auto* p = new QFrame(pai);
    p->setObjectName(nome);
    p->setFrameShape(QFrame::Box);
    p->setAutoFillBackground(true);
    p->setStyleSheet(EstiloPainel.arg(nome));
    // Starts hidden. The panel stays outside the tab pages' layouts, and MostraPainel brings it up
    // when an inclusion begins.
    p->hide();
    return p;
}

// Enter moves to the next control; leaving the paper note's series or
// number rewrites it, or tells what is wrong and brings the focus back.
class FiltroCampos : public QObject {
public:
    // The filter belongs to the panel passed as parent and only looks at the two edits, never
    // deletes them. Either may be null: the producer and coupon panels pass null for both, the
    // focus-out check then matches no object, and only the Enter handling is left.
    FiltroCampos(QObject* pai, QLineEdit* serie, QLineEdit* numero) : QObject(pai), serie_(serie), numero_(numero) {}
    // Installed on single edits, so it sees their events before they do. Returning true swallows
    // the event; anything else goes on to the edit as usual, focus-out included, so the edit still
    // finishes its own work after the check.
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        auto* w = qobject_cast<QWidget*>(objeto);
        if (evento->type() == QEvent::KeyPress && w) {
            const int tecla = static_cast<QKeyEvent*>(evento)->key();
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                // As Tab: the next control of the panel.
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                // sendEvent delivers at once and returns when the Tab has been handled, so the
                // event can live on the stack. postEvent would need it on the heap.
                QApplication::sendEvent(w, &tab);
                // The Enter itself must stop here. If it went on, the edit would handle it as well
                // after the focus had already moved.
                return true;
            }
        }
        if (evento->type() == QEvent::FocusOut && (objeto == serie_ || objeto == numero_)) {
            auto* e = static_cast<QLineEdit*>(objeto);
            // Hiding the panel takes the focus away too: nothing to check then.
            if (e->isVisible()) {
                // The formatter works on this local copy, and its return value decides. True puts
                // the rewritten text back into the edit; false leaves on screen exactly what was
                // typed.
                QString texto = e->text();
                if (objeto == serie_ ? fiscal::FormataSerieReferencia(texto) : fiscal::FormataNumeroReferencia(texto)) {
                    e->setText(texto);
                } else {
                    Mensagem(UsuarioLogado + fiscal::MensagemFormatoReferencia(), QStringLiteral("ERRO"));
                    // Focus is still changing while FocusOut is handled, so a direct setFocus
                    // could be undone by the change in progress. The zero timer runs it from the
                    // event loop afterwards. The edit is also the timer's context: if it is
                    // destroyed first, the call is dropped.
                    QTimer::singleShot(0, e, [e] { e->setFocus(); });
                }
            }
        }
        return QObject::eventFilter(objeto, evento);
    }

private:
    QLineEdit* serie_;
    QLineEdit* numero_;
};

}  // namespace

// Holds what the three pages share between building and use: the datasets by value and plain
// pointers to widgets that their Qt parents own. The montaXxx methods fill it, each one only its
// own part, so the pointers of a page not yet built are null. The click handlers use their
// pointers without testing them.
struct TNotaFiscalEletronicaConsumidor::PaginasDados {
    // The datasets start without a connection and get one when FormProceda exists. As the first
    // members they are destroyed last, after the destructor body has removed the grids that show
    // them.
    Consulta ArqRef01{nullptr, QStringLiteral("ArqRef01")};
    Consulta ArqImportacao{nullptr, QStringLiteral("ArqImportacao")};
    Consulta DadosNF{nullptr, QStringLiteral("DadosNF")};
    Consulta Transportadora{nullptr, QStringLiteral("Transportadora")};
    // False until ListarReferencias has run once. After that the view in the combo is the user's
    // choice and is no longer replaced.
    bool listaAberta = false;

    // references
    QWidget* NotaReferenciadas = nullptr;
    QComboBox* CbTipoReferencia = nullptr;
    GradeDados* DBGrid1 = nullptr;
    QFrame* PnReferencias = nullptr;
    QComboBox* CbRefTipoConhecimento = nullptr;
    // Two faces of the same panel: GroupBox3 takes an access key, GroupBox4 the fields of a paper
    // note. CbRefTipoConhecimentoChange shows one and hides the other.
    QGroupBox *GroupBox3 = nullptr, *GroupBox4 = nullptr;
    QLineEdit *EdtRefChaveAcesso = nullptr, *Edtref01serie = nullptr, *Edtref01Numero = nullptr, *Edtref01Modelo = nullptr,
              *Edtref01UF = nullptr, *Edtref01MesRefEmis = nullptr, *Edtref01CNPJ = nullptr;
    QFrame* PnReferenciasProdutor = nullptr;
    QLineEdit *EdtRefNFPSerie = nullptr, *EdtRefNFPnNF = nullptr, *EdtRefNFPAAMM = nullptr, *EdtRefNFPCNPJ = nullptr,
              *EdtRefNFPIE = nullptr;
    QComboBox *ComboRefNFPModelo = nullptr, *ComboRefNFPUF = nullptr;
    QCheckBox* CheckRefNFPIsento = nullptr;
    QFrame* PnReferenciasCupom = nullptr;
    QComboBox *CbModeloCupom = nullptr, *CbTipoIncCupom = nullptr;
    QGroupBox *Gbcupom01 = nullptr, *Gbcupom02 = nullptr;
    QLineEdit *DocumentoInicio = nullptr, *DocumentoFim = nullptr, *EdtNumEcf = nullptr, *EdtNumCOO = nullptr;

    // import declaration
    QWidget* TbImportacao = nullptr;
    GradeDados* GradeImportacao = nullptr;
    // Object name to edit. montaImportacao fills it and atualizaPaginasDados looks the edits up by
    // the same names, so a renamed field must change in both places.
    QHash<QString, QLineEdit*> declaracao;

    // transport
    QComboBox* DbgTransportadora = nullptr;
    QList<EditDados*> camposTransporte;
    QLineEdit* EdtFreteValor = nullptr;
    // Two separate routes for who pays the freight. The rdTipoFrete group writes its position into
    // the screen record, while the hidden RdEmitente and RdDestinatario write a code to the stored
    // row through DefineFretePorConta.
    QGroupBox* rdTipoFrete = nullptr;
    QRadioButton *RdEmitente = nullptr, *RdDestinatario = nullptr;

    // Members are destroyed after this body runs, so deleting the grids here takes them away while
    // ArqRef01 and ArqImportacao still exist. A deleted widget removes itself from its parent, so
    // the page does not delete it again. This needs the struct to go before the pages do;
    // otherwise these pointers would already be dangling.
    ~PaginasDados() {
        // The grids watch their datasets: they go first.
        delete DBGrid1;
        delete GradeImportacao;
    }
};

// The deleter is defined here because PaginasDados is a complete type only after its definition
// above. Code that sees just the forward declaration can hold the pointer without having to know
// the struct.
void TNotaFiscalEletronicaConsumidor::ApagaPaginas::operator()(PaginasDados* p) const { delete p; }

// ---- the pages ---------------------------------------------------------------------------------

void TNotaFiscalEletronicaConsumidor::montaImportacao(QTabWidget* paginas) {
    // Whichever of the three montaXxx methods runs first creates the shared struct, so the pages
    // can be built in a different order. Replacing it later would destroy the grids, hence the
    // test.
    if (!dados_) dados_.reset(new PaginasDados);
    PaginasDados& d = *dados_;
    d.TbImportacao = new QWidget(paginas);
    d.TbImportacao->setObjectName(QStringLiteral("TbImportacao"));
    auto* v = new QVBoxLayout(d.TbImportacao);
    auto* grupo = new QGroupBox(QStringLiteral(" Declaração de Importação "), d.TbImportacao);
    auto* g = new QGridLayout(grupo);
    const struct {
        const char* nome;
        const char* rotulo;
        // A null mask means a free text field.
        const char* mascara;
    } campos[] = {{"EdtDeclaNumerodi", "Número da DI", nullptr},
                  {"EdtDeclaDatadi", "Data da DI", "99/99/9999"},
                  {"EdtDeclaLocal", "Local do desembaraço", nullptr},
                  {"EdtDeclaUF", "UF do desembaraço", nullptr},
                  {"EdtDeclaDataDesem", "Data do desembaraço", "99/99/9999"},
                  {"EdtDeclaCodExportador", "Código do exportador", nullptr},
                  {"EdtCodigoFabricante", "Código do fabricante", nullptr}};
    int i = 0;
    for (const auto& c : campos) {
        const QString nome = QString::fromLatin1(c.nome);
        QLineEdit* e = NovoEdit(grupo, nome);
        if (c.mascara) e->setInputMask(QString::fromLatin1(c.mascara));
        if (nome == u"EdtDeclaUF") {
            e->setMaxLength(2);
            // textEdited comes from typing only, not from setText, so the correction does not call
            // itself again. Typing "s" shows "S". The comparison spares text already in capitals a
            // rewrite, which would send the cursor to the end.
            connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
                if (t != t.toUpper()) e->setText(t.toUpper());
            });
        }
        d.declaracao.insert(nome, e);
        // textChanged also fires for setText, so the record follows both typing and the values
        // atualizaPaginasDados puts in. The name is captured by value because the loop variable is
        // gone when the signal arrives.
        connect(e, &QLineEdit::textChanged, this, [this, nome](const QString& t) {
            // The last branch of the chain below compares nothing: a name not listed falls into
            // EdtCodigoFabricante. A field added to the table above needs a branch of its own, or
            // it overwrites the manufacturer code.
            fiscal::RegistroNotaFiscal& r = nota_.r;
            QString* alvo = nome == u"EdtDeclaNumerodi"        ? &r.EdtDeclaNumerodi
                            : nome == u"EdtDeclaDatadi"        ? &r.EdtDeclaDatadi
                            : nome == u"EdtDeclaLocal"         ? &r.EdtDeclaLocal
                            : nome == u"EdtDeclaUF"            ? &r.EdtDeclaUF
                            : nome == u"EdtDeclaDataDesem"     ? &r.EdtDeclaDataDesem
                            : nome == u"EdtDeclaCodExportador" ? &r.EdtDeclaCodExportador
                                                               : &r.EdtCodigoFabricante;
            // A date mask left blank is no date.
            *alvo = t.trimmed() == u"/  /" ? QString() : t;
        });
        // Two label and edit pairs to a row. For i = 3, the UF, the row is 3 / 2 = 1 and the label
        // column (3 % 2) * 2 = 2, with the edit beside it in column 3.
        g->addWidget(new QLabel(QString::fromUtf8(c.rotulo), grupo), i / 2, (i % 2) * 2);
        g->addWidget(e, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    v->addWidget(grupo);
    // The grid gets its columns and titles now but no dataset. atualizaPaginasDados attaches
    // ArqImportacao once there is a document to query.
    d.GradeImportacao = new GradeDados(d.TbImportacao);
    d.GradeImportacao->setObjectName(QStringLiteral("GradeImportacao"));
    d.GradeImportacao->setSomenteLeitura(true);
    d.GradeImportacao->setColunas({QStringLiteral("codigofornecedor"), QStringLiteral("descricao"), QStringLiteral("vldesconto")});
    d.GradeImportacao->setTitulo(QStringLiteral("codigofornecedor"), QStringLiteral("Cod.Fab."));
    d.GradeImportacao->setTitulo(QStringLiteral("descricao"), QStringLiteral("Descrição"));
    d.GradeImportacao->setTitulo(QStringLiteral("vldesconto"), QStringLiteral("Vl.Desc."));
    v->addWidget(d.GradeImportacao, 1);
    paginas->addTab(d.TbImportacao, QStringLiteral("Importação"));
    // The tab is added hidden and keeps its place among the others. atualizaPaginasDados alone
    // decides in this code when it appears.
    paginas->setTabVisible(paginas->indexOf(d.TbImportacao), false);
}

// Builds the list page and the three entry panels that float over it. Incluir opens the panel that
// fits the view, the panel's OK hands the typed values to the fiscal routines, and
// ListarReferencias then reads the list again. The actions that reach the database go through
// executa; the Esc buttons and the changes of kind only touch controls and are called directly.
void TNotaFiscalEletronicaConsumidor::montaReferencias(QTabWidget* paginas) {
    if (!dados_) dados_.reset(new PaginasDados);
    PaginasDados& d = *dados_;
    d.NotaReferenciadas = new QWidget(paginas);
    d.NotaReferenciadas->setObjectName(QStringLiteral("NotaReferenciadas"));
    auto* v = new QVBoxLayout(d.NotaReferenciadas);
    auto* topo = new QHBoxLayout;
    d.CbTipoReferencia = new QComboBox(d.NotaReferenciadas);
    d.CbTipoReferencia->setObjectName(QStringLiteral("CbTipoReferencia"));
    d.CbTipoReferencia->addItems({VisaoNotas, VisaoProdutor, VisaoCupons});
    // activated fires only when the user picks an item. ListarReferencias sets this combo itself
    // on its first run, and with currentIndexChanged that would start a second listing inside the
    // first.
    connect(d.CbTipoReferencia, &QComboBox::activated, this, [this] { executa([this] { ListarReferencias(); }); });
    topo->addWidget(d.CbTipoReferencia, 1);
    auto* incluir = Botao(d.NotaReferenciadas, QStringLiteral("SpeedButton2"), QStringLiteral("Incluir"));
    auto* excluir = Botao(d.NotaReferenciadas, QStringLiteral("SpeedButton7"), QStringLiteral("Excluir"));
    connect(incluir, &QPushButton::clicked, this, [this] { executa([this] { SpeedButton2Click(); }); });
    connect(excluir, &QPushButton::clicked, this, [this] { executa([this] { SpeedButton7Click(); }); });
    topo->addWidget(incluir);
    topo->addWidget(excluir);
    // Decided once, while the page is built. If the kind of the note changes later, this button
    // neither appears nor goes away.
    if (!nota_.nfce()) {
        auto* siga = Botao(d.NotaReferenciadas, QStringLiteral("ImSigaReferenciadas"), QStringLiteral("Sair e gerar nota fiscal"));
        connect(siga, &QPushButton::clicked, this, [this] { executa([this] { ImSigaReferenciadasClick(); }); });
        topo->addWidget(siga);
    }
    v->addLayout(topo);
    // Without the main form there is no connection. The page can still be built, and
    // ListarReferencias leaves before its query.
    d.ArqRef01.setConexao(FormProceda ? &FormProceda->ZelvarRede : nullptr);
    d.DBGrid1 = new GradeDados(d.NotaReferenciadas);
    d.DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    d.DBGrid1->setSomenteLeitura(true);
    v->addWidget(d.DBGrid1, 1);
    paginas->addTab(d.NotaReferenciadas, QStringLiteral("Documentos de Referência"));
    // The list is read on entering the tab, not while building, because the document number and
    // company in the record may have changed in between. The connection comes after addTab, so
    // adding this page does not itself start a listing.
    connect(paginas, &QTabWidget::currentChanged, this, [this, paginas](int i) {
        if (paginas->widget(i) == dados_->NotaReferenciadas) executa([this] { ListarReferencias(); });
    });

    // ---- notes and keys ----
    d.PnReferencias = Painel(this, QStringLiteral("PnReferencias"));
    auto* pr = new QVBoxLayout(d.PnReferencias);
    pr->addWidget(TituloPainel(d.PnReferencias, QStringLiteral(" Notas de Conhecimentos Fiscais Referenciadas ")));
    d.CbRefTipoConhecimento = new QComboBox(d.PnReferencias);
    d.CbRefTipoConhecimento->setObjectName(QStringLiteral("CbRefTipoConhecimento"));
    d.CbRefTipoConhecimento->addItems({QStringLiteral("NF-e"), QStringLiteral("CT-e"), QStringLiteral("Nota Fiscal")});
    // No kind is chosen at first, so the user has to pick one. The pick fires activated, and its
    // handler shows the right group and places the focus.
    d.CbRefTipoConhecimento->setCurrentIndex(-1);
    connect(d.CbRefTipoConhecimento, &QComboBox::activated, this, [this] { CbRefTipoConhecimentoChange(); });
    pr->addWidget(d.CbRefTipoConhecimento);
    d.GroupBox3 = new QGroupBox(QStringLiteral("NF-e / CT-e"), d.PnReferencias);
    d.GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto* g3 = new QHBoxLayout(d.GroupBox3);
    g3->addWidget(new QLabel(QStringLiteral("Chave de acesso"), d.GroupBox3));
    d.EdtRefChaveAcesso = NovoEdit(d.GroupBox3, QStringLiteral("EdtRefChaveAcesso"));
    d.EdtRefChaveAcesso->setMinimumWidth(330);
    g3->addWidget(d.EdtRefChaveAcesso, 1);
    auto* pesquisa = Botao(d.GroupBox3, QStringLiteral("ImgPesqChave"), QStringLiteral("Pesquisar"));
    pesquisa->setToolTip(QStringLiteral("Escolher na lista de documentos"));
    connect(pesquisa, &QPushButton::clicked, this, [this] { executa([this] { ImgPesqChaveClick(); }); });
    g3->addWidget(pesquisa);
    pr->addWidget(d.GroupBox3);
    d.GroupBox4 = new QGroupBox(QStringLiteral(" Nota Fiscal "), d.PnReferencias);
    d.GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    auto* g4 = new QGridLayout(d.GroupBox4);
    d.Edtref01serie = NovoEdit(d.GroupBox4, QStringLiteral("Edtref01serie"));
    d.Edtref01Numero = NovoEdit(d.GroupBox4, QStringLiteral("Edtref01Numero"));
    d.Edtref01Modelo = NovoEdit(d.GroupBox4, QStringLiteral("Edtref01Modelo"));
    d.Edtref01UF = NovoEdit(d.GroupBox4, QStringLiteral("Edtref01UF"));
    d.Edtref01UF->setMaxLength(2);
    // The pointer is copied into the lambda. The name d is only a local reference of this method
    // and must not be captured by reference in something that runs later.
    connect(d.Edtref01UF, &QLineEdit::textEdited, d.Edtref01UF, [e = d.Edtref01UF](const QString& t) {
        if (t != t.toUpper()) e->setText(t.toUpper());
    });
    d.Edtref01MesRefEmis = NovoEdit(d.GroupBox4, QStringLiteral("Edtref01MesRefEmis"));
    d.Edtref01CNPJ = NovoEdit(d.GroupBox4, QStringLiteral("Edtref01CNPJ"));
    const std::pair<const char*, QLineEdit*> nota[] = {{"Série", d.Edtref01serie},
                                                       {"Número", d.Edtref01Numero},
                                                       {"Modelo", d.Edtref01Modelo},
                                                       {"UF", d.Edtref01UF},
                                                       {"Mês e ano de emissão(mm/aa)", d.Edtref01MesRefEmis},
                                                       {"CNPJ", d.Edtref01CNPJ}};
    int l = 0;
    for (const auto& [rotulo, e] : nota) {
        // Three fields to a row, each label above its edit. For l = 4, the month of issue, l / 3 *
        // 2 gives 2: label in row 2, edit in row 3, both in column 1. The division must come
        // first, since it drops the remainder.
        g4->addWidget(new QLabel(QString::fromUtf8(rotulo), d.GroupBox4), l / 3 * 2, l % 3);
        g4->addWidget(e, l / 3 * 2 + 1, l % 3);
        ++l;
    }
    // The panel opens on the access key group until "Nota Fiscal" is chosen.
    d.GroupBox4->hide();
    pr->addWidget(d.GroupBox4);
    auto* br = new QHBoxLayout;
    br->addStretch();
    auto* ok = Botao(d.PnReferencias, QStringLiteral("SpeedButton3"), QStringLiteral("OK"));
    auto* esc = Botao(d.PnReferencias, QStringLiteral("SpeedButton4"), QStringLiteral("Esc"));
    connect(ok, &QPushButton::clicked, this, [this] { executa([this] { SpeedButton3Click(); }); });
    connect(esc, &QPushButton::clicked, this, [this] { SpeedButton4Click(); });
    br->addWidget(ok);
    br->addWidget(esc);
    pr->addLayout(br);
    // No layout manages the panel itself, so its size is set by hand. Fields added to it may need
    // more room here.
    d.PnReferencias->resize(560, 260);
    // The one panel whose filter also checks series and number. Edtref01CNPJ and the access key do
    // not get the filter, so Enter in them keeps its ordinary behaviour.
    auto* filtroNota = new FiltroCampos(d.PnReferencias, d.Edtref01serie, d.Edtref01Numero);
    for (QLineEdit* e : {d.Edtref01serie, d.Edtref01Numero, d.Edtref01Modelo, d.Edtref01UF, d.Edtref01MesRefEmis})
        e->installEventFilter(filtroNota);

    // ---- producer notes ----
    d.PnReferenciasProdutor = Painel(this, QStringLiteral("PnReferenciasProdutor"));
    auto* pp = new QVBoxLayout(d.PnReferenciasProdutor);
    pp->addWidget(TituloPainel(d.PnReferenciasProdutor, QStringLiteral(" Nota Referenciada de Produtor ")));
    auto* fp = new QGridLayout;
    d.EdtRefNFPSerie = NovoEdit(d.PnReferenciasProdutor, QStringLiteral("EdtRefNFPSerie"));
    d.EdtRefNFPnNF = NovoEdit(d.PnReferenciasProdutor, QStringLiteral("EdtRefNFPnNF"));
    d.EdtRefNFPAAMM = NovoEdit(d.PnReferenciasProdutor, QStringLiteral("EdtRefNFPAAMM"));
    d.EdtRefNFPCNPJ = NovoEdit(d.PnReferenciasProdutor, QStringLiteral("EdtRefNFPCNPJ"));
    d.EdtRefNFPIE = NovoEdit(d.PnReferenciasProdutor, QStringLiteral("EdtRefNFPIE"));
    d.ComboRefNFPModelo = new QComboBox(d.PnReferenciasProdutor);
    d.ComboRefNFPModelo->setObjectName(QStringLiteral("ComboRefNFPModelo"));
    d.ComboRefNFPModelo->addItems({QStringLiteral("04 - NF de Produtor"), QStringLiteral("01 - NF avulsa")});
    connect(d.ComboRefNFPModelo, &QComboBox::activated, this, [this] { CbModeloCupomChange(); });
    d.CheckRefNFPIsento = new QCheckBox(QStringLiteral("Isento"), d.PnReferenciasProdutor);
    d.CheckRefNFPIsento->setObjectName(QStringLiteral("CheckRefNFPIsento"));
    connect(d.CheckRefNFPIsento, &QCheckBox::clicked, this, [this] { CheckRefNFPIsentoClick(); });
    d.ComboRefNFPUF = new QComboBox(d.PnReferenciasProdutor);
    d.ComboRefNFPUF->setObjectName(QStringLiteral("ComboRefNFPUF"));
    const std::pair<const char*, QWidget*> produtor[] = {{"Série", d.EdtRefNFPSerie},
                                                         {"Número", d.EdtRefNFPnNF},
                                                         {"Ano e mês de emissão(AAMM)", d.EdtRefNFPAAMM},
                                                         {"CPF/CNPJ", d.EdtRefNFPCNPJ},
                                                         {"Inscrição Estadual do Emitente", d.EdtRefNFPIE},
                                                         {"Modelo", d.ComboRefNFPModelo},
                                                         {"UF", d.ComboRefNFPUF}};
    l = 0;
    for (const auto& [rotulo, w] : produtor) {
        fp->addWidget(new QLabel(QString::fromUtf8(rotulo), d.PnReferenciasProdutor), l, 0);
        fp->addWidget(w, l, 1);
        // The Isento box goes in the third column, beside the state registration that it switches
        // off.
        if (w == d.EdtRefNFPIE) fp->addWidget(d.CheckRefNFPIsento, l, 2);
        ++l;
    }
    pp->addLayout(fp);
    auto* bp = new QHBoxLayout;
    bp->addStretch();
    auto* okp = Botao(d.PnReferenciasProdutor, QStringLiteral("SpeedReferenciasProdutorOK"), QStringLiteral("OK"));
    auto* escp = Botao(d.PnReferenciasProdutor, QStringLiteral("SpeedReferenciasProdutorEsc"), QStringLiteral("Esc"));
    connect(okp, &QPushButton::clicked, this, [this] { executa([this] { SpeedReferenciasProdutorOKClick(); }); });
    connect(escp, &QPushButton::clicked, this, [this] { SpeedReferenciasProdutorEscClick(); });
    bp->addWidget(okp);
    bp->addWidget(escp);
    pp->addLayout(bp);
    d.PnReferenciasProdutor->resize(460, 320);
    // No series or number to check here: with two nulls the filter only turns Enter into the next
    // control.
    auto* filtroProdutor = new FiltroCampos(d.PnReferenciasProdutor, nullptr, nullptr);
    for (QLineEdit* e : {d.EdtRefNFPSerie, d.EdtRefNFPnNF, d.EdtRefNFPAAMM}) e->installEventFilter(filtroProdutor);

    // ---- coupons ----
    d.PnReferenciasCupom = Painel(this, QStringLiteral("PnReferenciasCupom"));
    auto* pc = new QVBoxLayout(d.PnReferenciasCupom);
    pc->addWidget(TituloPainel(d.PnReferenciasCupom, QStringLiteral("Cupom Fiscal Vinculado à NF-e")));
    auto* fc = new QFormLayout;
    d.CbModeloCupom = new QComboBox(d.PnReferenciasCupom);
    d.CbModeloCupom->setObjectName(QStringLiteral("CbModeloCupom"));
    d.CbModeloCupom->addItems({QStringLiteral("2B"), QStringLiteral("2C"), QStringLiteral("2D")});
    connect(d.CbModeloCupom, &QComboBox::activated, this, [this] { CbModeloCupomChange(); });
    d.CbTipoIncCupom = new QComboBox(d.PnReferenciasCupom);
    d.CbTipoIncCupom->setObjectName(QStringLiteral("CbTipoIncCupom"));
    // SpeedButton9Click and the two change handlers compare these texts letter by letter, accents
    // included. Changing "Por Periódo" here and not there would make OK insert nothing for a
    // period.
    d.CbTipoIncCupom->addItems({QStringLiteral("Por Periódo"), QStringLiteral("Manualmente")});
    connect(d.CbTipoIncCupom, &QComboBox::activated, this, [this] { CbTipoIncCupomChange(); });
    fc->addRow(QStringLiteral("Modelo"), d.CbModeloCupom);
    fc->addRow(QStringLiteral("Incluir"), d.CbTipoIncCupom);
    pc->addLayout(fc);
    d.Gbcupom01 = new QGroupBox(QStringLiteral(" Incluir do movimento cupons no período "), d.PnReferenciasCupom);
    d.Gbcupom01->setObjectName(QStringLiteral("Gbcupom01"));
    auto* g1 = new QFormLayout(d.Gbcupom01);
    d.DocumentoInicio = NovoEdit(d.Gbcupom01, QStringLiteral("DocumentoInicio"));
    d.DocumentoFim = NovoEdit(d.Gbcupom01, QStringLiteral("DocumentoFim"));
    d.DocumentoInicio->setInputMask(QStringLiteral("99/99/9999"));
    d.DocumentoFim->setInputMask(QStringLiteral("99/99/9999"));
    g1->addRow(QStringLiteral("Início"), d.DocumentoInicio);
    g1->addRow(QStringLiteral("Fim"), d.DocumentoFim);
    pc->addWidget(d.Gbcupom01);
    d.Gbcupom02 = new QGroupBox(QStringLiteral(" Incluir registros manualmente "), d.PnReferenciasCupom);
    d.Gbcupom02->setObjectName(QStringLiteral("Gbcupom02"));
    auto* g2 = new QFormLayout(d.Gbcupom02);
    d.EdtNumEcf = NovoEdit(d.Gbcupom02, QStringLiteral("EdtNumEcf"));
    d.EdtNumCOO = NovoEdit(d.Gbcupom02, QStringLiteral("EdtNumCOO"));
    g2->addRow(QStringLiteral("Número ECF"), d.EdtNumEcf);
    g2->addRow(QStringLiteral("Número COO"), d.EdtNumCOO);
    pc->addWidget(d.Gbcupom02);
    // Both groups stay hidden until a way of including is picked. SpeedButton9Click relies on
    // this: it inserts only for a group that is visible.
    d.Gbcupom01->hide();
    d.Gbcupom02->hide();
    auto* bc = new QHBoxLayout;
    bc->addStretch();
    auto* okc = Botao(d.PnReferenciasCupom, QStringLiteral("SpeedButton9"), QStringLiteral("OK"));
    auto* escc = Botao(d.PnReferenciasCupom, QStringLiteral("SpeedButton5"), QStringLiteral("Esc"));
    connect(okc, &QPushButton::clicked, this, [this] { executa([this] { SpeedButton9Click(); }); });
    connect(escc, &QPushButton::clicked, this, [this] { SpeedButton5Click(); });
    bc->addWidget(okc);
    bc->addWidget(escc);
    pc->addLayout(bc);
    d.PnReferenciasCupom->resize(420, 300);
    auto* filtroCupom = new FiltroCampos(d.PnReferenciasCupom, nullptr, nullptr);
    for (QLineEdit* e : {d.DocumentoInicio, d.DocumentoFim, d.EdtNumEcf, d.EdtNumCOO}) e->installEventFilter(filtroCupom);

    // The key search's choice in the document list comes back into the panel.
    nota_.acoesEscolha.insert(QStringLiteral("Referênciadas"), [this](const QString& danfe) {
        dados_->EdtRefChaveAcesso->setText(SoNumeros(danfe));
        MostraPainel(dados_->PnReferencias, dados_->EdtRefChaveAcesso, width(), height(), true);
        nota_.AbreListaMovimento();
    });
}

// Builds the transport page over two datasets. DadosNF, on the local connection, is the note's
// row, and the edits are bound to it. Transportadora, on the network connection, is the register
// that feeds the name list. The freight value and the freight type group are not bound to the row
// and go into the screen record instead.
void TNotaFiscalEletronicaConsumidor::montaTransportadora(QTabWidget* paginas) {
    if (!dados_) dados_.reset(new PaginasDados);
    PaginasDados& d = *dados_;
    auto* pagina = new QWidget(paginas);
    pagina->setObjectName(QStringLiteral("TbTransportadora"));
    pagina->setStyleSheet(QStringLiteral("QLineEdit:focus { background-color: #FFFF80; }"));
    auto* v = new QVBoxLayout(pagina);
    // Without the main form the datasets stay closed. The edits are still created and bound, and
    // later uses of the row test ativo first.
    if (FormProceda) {
        d.DadosNF.setConexao(&FormProceda->ZelvarLocal);
        d.DadosNF.setTabela(TabelaDadosNf);
        AbreSql(d.DadosNF, FormProceda->ZelvarLocal, QStringLiteral("select * from ") + TabelaDadosNf);
        d.Transportadora.setConexao(&FormProceda->ZelvarRede);
        AbreSql(d.Transportadora, FormProceda->ZelvarRede, QStringLiteral("select * from transpor order by Nome"));
    }
    // Creates an edit bound to one column of the note's row. The lambda captures by reference
    // because it is called only while this method runs; the slots inside it outlive the method and
    // so capture the edit or the screen by value.
    auto edit = [&](QWidget* pai, const QString& nome, const QString& campo, bool maiusculo = false) {
        auto* e = new EditDados(pai);
        e->setObjectName(nome);
        e->liga(&d.DadosNF, campo);
        if (maiusculo)
            connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
                if (t != t.toUpper()) e->setText(t.toUpper());
            });
        // Each change is on the row at once: the issue reads the row, not the screen.
        connect(e, &QLineEdit::editingFinished, this, [this] {
            static_cast<void>(postaDadosNf());  // a row not saved is told after the edit
        });
        d.camposTransporte << e;
        return e;
    };

    auto* transportador = new QGroupBox(QStringLiteral(" Transportador "), pagina);
    auto* gt = new QGridLayout(transportador);
    d.DbgTransportadora = new QComboBox(transportador);
    d.DbgTransportadora->setObjectName(QStringLiteral("DbgTransportadora"));
    // Editable, so a carrier missing from the register can be typed in. NoInsert keeps such a name
    // from being added to the pick list when Enter is pressed.
    d.DbgTransportadora->setEditable(true);
    d.DbgTransportadora->setInsertPolicy(QComboBox::NoInsert);
    connect(d.DbgTransportadora, &QComboBox::activated, this, [this] { executa([this] { DbgTransportadoraCloseUp(); }); });
    // Picking an item is handled by the activated slot above; this one serves the typed name. It
    // also runs when the field is merely left, so it must cope with no row at all and with a name
    // that did not change.
    connect(d.DbgTransportadora->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // A name typed by hand (not picked) is kept as typed.
        PaginasDados& p = *dados_;
        if (!p.DadosNF.ativo() || p.DadosNF.vazio()) return;
        const QString nome = p.DbgTransportadora->currentText();
        // An unchanged name ends here, so passing through the field does not put the row in edit
        // and write it for nothing.
        if (p.DadosNF.campo(u"TransNome").comoTexto() == nome) return;
        p.DadosNF.edita();
        p.DadosNF.define(u"TransNome", nome);
        p.DadosNF.grava();
    });
    gt->addWidget(new QLabel(QStringLiteral("Nome / Razão Social"), transportador), 0, 0);
    gt->addWidget(d.DbgTransportadora, 0, 1, 1, 3);
    // Two entries carry the label UF but go to different columns: UF1 stands beside the plate, UF2
    // beside the town. The flag at the end turns typing into capitals.
    const struct {
        const char* rotulo;
        const char* nome;
        const char* campo;
        bool maiusculo;
    } linhas[] = {{"Placa", "DBEdit30", "Placa", true},           {"UF", "DBEdit28", "UF1", true},
                  {"CNPJ / CPF", "DBEdit17", "TransCGC", false},   {"Insc. Estadual", "DBEdit26", "TransInsc", false},
                  {"Endereço", "DBEdit24", "TransEnd", false},     {"Município", "DBEdit31", "TransMun", false},
                  {"UF", "DBEdit29", "UF2", true}};
    int l = 1, c = 0;
    // Fills pairs from left to right: c is the label column, 0 or 2, and the edit takes c + 1. Row
    // 0 belongs to the name, so l starts at 1. The seventh entry, UF2, lands alone in row 4,
    // columns 0 and 1.
    for (const auto& x : linhas) {
        gt->addWidget(new QLabel(QString::fromUtf8(x.rotulo), transportador), l, c);
        gt->addWidget(edit(transportador, QString::fromLatin1(x.nome), QString::fromLatin1(x.campo), x.maiusculo), l, c + 1);
        if (c == 2) {
            c = 0;
            ++l;
        } else {
            c = 2;
        }
    }
    v->addWidget(transportador);

    auto* volumes = new QGroupBox(QStringLiteral(" Volumes "), pagina);
    auto* gv = new QGridLayout(volumes);
    const struct {
        const char* rotulo;
        const char* nome;
        const char* campo;
    } vol[] = {{"Quantidade", "DbQuantidade", "TransQtde"}, {"Espécie", "DbEspecie", "TransEspecie"},
               {"Marca", "DBEdit20", "TransMarca"},         {"Número", "DBEdit21", "TransNumero"},
               {"Peso Bruto", "DBEdit22", "TransPesoBruto"}, {"Peso Líquido", "DBEdit27", "TransPesoLiquido"}};
    int k = 0;
    for (const auto& x : vol) {
        // Three fields to a row with the label above. For k = 5, the net weight, the label goes to
        // row 2 and the edit to row 3, both in column 2.
        gv->addWidget(new QLabel(QString::fromUtf8(x.rotulo), volumes), k / 3 * 2, k % 3);
        gv->addWidget(edit(volumes, QString::fromLatin1(x.nome), QString::fromLatin1(x.campo)), k / 3 * 2 + 1, k % 3);
        ++k;
    }
    // Who pays, as the hidden payer buttons store it.
    auto* frete = edit(volumes, QStringLiteral("DbFrete"), QStringLiteral("Frete"));
    frete->hide();
    v->addWidget(volumes);

    auto* baixo = new QHBoxLayout;
    d.rdTipoFrete = new QGroupBox(QStringLiteral("  FRETE POR CONTA  "), pagina);
    d.rdTipoFrete->setObjectName(QStringLiteral("rdTipoFrete"));
    auto* rf = new QVBoxLayout(d.rdTipoFrete);
    const char* tipos[] = {"0 - Por conta do emitente", "1 - Por conta do destinatário/remetente",
                           "2 - Por conta de terceiros", "9 - Sem Frete"};
    // The position in the list is what is kept, not the digit in the label: "9 - Sem Frete" is
    // stored as 3. Reordering or inserting labels changes the meaning of the stored number for
    // whoever reads the record.
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(tipos[i]), d.rdTipoFrete);
        r->setObjectName(QStringLiteral("rdTipoFrete%1").arg(i));
        // The choice goes into the screen record that the NF-e issue reads.
        connect(r, &QRadioButton::toggled, this, [this, i](bool marcado) {
            if (marcado) nota_.r.rdTipoFrete = i;
        });
        // Comes after the connect on purpose: checking button 0 fires toggled, so the record holds
        // 0 from the start, in step with the screen. Unchecking the others changes nothing and
        // fires nothing.
        r->setChecked(i == 0);
        rf->addWidget(r);
    }
    d.RdEmitente = new QRadioButton(QStringLiteral("0) Emitente"), pagina);
    d.RdEmitente->setObjectName(QStringLiteral("RdEmitente"));
    d.RdDestinatario = new QRadioButton(QStringLiteral("1) Destinatário"), pagina);
    d.RdDestinatario->setObjectName(QStringLiteral("RdDestinatario"));
    // clicked comes from a press or a click() call, not from setChecked, so marking these buttons
    // from code does not write to the row.
    connect(d.RdEmitente, &QRadioButton::clicked, this, [this] { executa([this] { RdEmitenteClick(); }); });
    connect(d.RdDestinatario, &QRadioButton::clicked, this, [this] { executa([this] { RdDestinatarioClick(); }); });
    // Hidden and left out of the layout. The pair exists for its click handlers.
    d.RdEmitente->hide();
    d.RdDestinatario->hide();
    baixo->addWidget(d.rdTipoFrete);

    auto* lado = new QVBoxLayout;
    auto* fv = new QFormLayout;
    d.EdtFreteValor = NovoEdit(pagina, QStringLiteral("EdtFreteValor"));
    d.EdtFreteValor->setText(QStringLiteral("0"));
    d.EdtFreteValor->setAlignment(Qt::AlignRight);
    // The value is formatted only on leaving the field. Doing so at each key would rewrite the
    // number under the user's cursor.
    connect(d.EdtFreteValor, &QLineEdit::editingFinished, this, [this] { EdtFreteValorExit(); });
    fv->addRow(QStringLiteral("Valor do Frete"), d.EdtFreteValor);
    lado->addLayout(fv);
    auto* botoes = new QHBoxLayout;
    auto* caminhao = Botao(pagina, QStringLiteral("Caminhao"), QStringLiteral("Transportadora"));
    auto* limpar = Botao(pagina, QStringLiteral("BtLimparDados"), QStringLiteral("Limpar"));
    connect(caminhao, &QPushButton::clicked, this, [this] { executa([this] { CaminhaoClick(); }); });
    connect(limpar, &QPushButton::clicked, this, [this] { executa([this] { BtLimparDadosClick(); }); });
    botoes->addWidget(caminhao);
    botoes->addWidget(limpar);
    botoes->addStretch();
    lado->addLayout(botoes);
    lado->addStretch();
    baixo->addLayout(lado, 1);
    v->addLayout(baixo);
    v->addStretch();
    paginas->addTab(pagina, QStringLiteral("Transportadora"));
}

// ---- the record onto the pages -----------------------------------------------------------------

void TNotaFiscalEletronicaConsumidor::atualizaPaginasDados() {
    if (!dados_) return;
    PaginasDados& d = *dados_;
    const fiscal::RegistroNotaFiscal& r = nota_.r;
    // import declaration: shown for purchases and returns to suppliers
    const int indice = PgDados->indexOf(d.TbImportacao);
    // Both conditions count: the flag in the record and a document number, without which there are
    // no lines to query.
    const bool importacao = r.TbImportacao && !r.EdtNumeroDocumento.isEmpty();
    // Acts only when the visibility changes. The jump to the import tab thus happens once, as it
    // appears, and a later refresh does not pull the user away from another page.
    if (PgDados->isTabVisible(indice) != importacao) {
        PgDados->setTabVisible(indice, importacao);
        if (importacao) PgDados->setCurrentIndex(indice);
    }
    if (importacao && FormProceda) {
        d.ArqImportacao.setConexao(&FormProceda->ZelvarRede);
        // The query runs again on each refresh, since the document may be another one. The first
        // argument is the record's file name with "det" appended: "abc" would give "abcdet".
        AbreSql(d.ArqImportacao, FormProceda->ZelvarRede,
                fiscal::SqlLinhasImportacao(r.EdtArquivo + QStringLiteral("det"), r.EdtNumeroDocumento, r.EdtEmpresa,
                                            r.EdtOrdem));
        // The dataset is the same object throughout, so it is attached only the first time.
        if (d.GradeImportacao->consulta() != &d.ArqImportacao) d.GradeImportacao->setConsulta(&d.ArqImportacao);
        d.GradeImportacao->setColumnWidth(0, 150);
        d.GradeImportacao->setColumnWidth(1, 350);
        d.GradeImportacao->setColumnWidth(2, 90);
    }
    const std::pair<const char*, const QString*> campos[] = {
        {"EdtDeclaNumerodi", &r.EdtDeclaNumerodi},   {"EdtDeclaDatadi", &r.EdtDeclaDatadi},
        {"EdtDeclaLocal", &r.EdtDeclaLocal},         {"EdtDeclaUF", &r.EdtDeclaUF},
        {"EdtDeclaDataDesem", &r.EdtDeclaDataDesem}, {"EdtDeclaCodExportador", &r.EdtDeclaCodExportador},
        {"EdtCodigoFabricante", &r.EdtCodigoFabricante}};
    for (const auto& [nome, valor] : campos) {
        // value gives a null pointer for a name not in the table, and the test below then skips
        // that field.
        QLineEdit* e = d.declaracao.value(QString::fromLatin1(nome));
        // Writing only a different text leaves the cursor alone in a field that is already right.
        // The setText fires textChanged, which stores the text back in the same record field it
        // came from.
        if (e && e->text() != *valor && !(valor->isEmpty() && e->text().trimmed() == u"/  /")) e->setText(*valor);
    }
    // freight: read only (silver) when the lines carry it
    d.EdtFreteValor->setText(r.EdtFreteValor.isEmpty() ? QStringLiteral("0") : r.EdtFreteValor);
    // EdtFreteValorExit looks at this same state, so a freight that comes from the lines is not
    // replaced by leaving the field.
    d.EdtFreteValor->setReadOnly(r.EdtFreteSomenteLeitura);
    d.EdtFreteValor->setStyleSheet(r.EdtFreteSomenteLeitura ? QStringLiteral("background-color: silver;") : QString());
    // the row the loading rewrote
    if (d.DadosNF.ativo() && d.DadosNF.estado() == EstadoConsulta::Navegacao) d.DadosNF.atualiza();
    // The pick list is rebuilt from the register, in the order of its query. Filling the combo
    // from code does not fire activated, so no carrier gets chosen by it.
    if (d.Transportadora.ativo()) {
        QStringList nomes;
        for (d.Transportadora.primeiro(); !d.Transportadora.eof(); d.Transportadora.proximo())
            nomes << d.Transportadora.campo(u"Nome").comoTexto();
        // The name shown comes from the note's row, not from the old text of the combo. With no
        // row it is blank.
        const QString atual = d.DadosNF.ativo() && !d.DadosNF.vazio() ? d.DadosNF.campo(u"TransNome").comoTexto() : QString();
        d.DbgTransportadora->clear();
        d.DbgTransportadora->addItems(nomes);
        // Must come after addItems, which on an emptied combo selects the first carrier. In an
        // editable combo this sets the text even when the name is not in the list, so a carrier
        // typed by hand is still shown.
        d.DbgTransportadora->setCurrentText(atual);
    }
}

// Writes what is pending in the note's row. True means nothing is left to save: no pages, no edit
// open, or a write that worked. False means the row is still in edit, and the carrier and payer
// handlers then stop, because they go on to change the stored row and read it again.
bool TNotaFiscalEletronicaConsumidor::postaDadosNf() {
    if (!dados_) return true;
    Consulta& q = dados_->DadosNF;
    if (q.estado() != EstadoConsulta::Edicao && q.estado() != EstadoConsulta::Insercao) return true;
    if (q.grava()) return true;
    // Told once the edit or the focus change is over: no window inside it.
    // The row stays in edit with what was typed.
    const QString erro = q.erro().mensagem;
    // The error text was copied into the lambda beforehand, so a later write cannot change what is
    // told. The screen is the context of the queued call: if it is destroyed first, the message is
    // dropped.
    QMetaObject::invokeMethod(
        this,
        [erro] {
            Mensagem(UsuarioLogado + QStringLiteral(", os dados da nota não foram gravados: ") + erro +
                         QStringLiteral(" !!!"),
                     QStringLiteral("Atenção"));
        },
        Qt::QueuedConnection);
    return false;
}

// ---- references ------------------------------------------------------------------------------

void TNotaFiscalEletronicaConsumidor::ListarReferencias() {
    // Reads the references of the current document for the chosen view into the grid. It runs on
    // entering the tab, on a change of view and after each inclusion or exclusion, so it has to
    // work both the first time and on a list already open.
    PaginasDados& d = *dados_;
    const fiscal::RegistroNotaFiscal& r = nota_.r;
    if (!d.listaAberta) {
        // The first time the view follows what the movement cites.
        d.CbTipoReferencia->setCurrentText(fiscal::VisaoInicialReferencias(r.EdtNumeroDocumento, r.EdtEmpresa));
        d.listaAberta = true;
    } else {
        fiscal::GaranteTabelaReferencias();
    }
    // The view has been settled by now; without the main form there is just no query to run, and
    // the grid stays as it was.
    if (!FormProceda) return;
    d.ArqRef01.setConexao(&FormProceda->ZelvarRede);
    d.ArqRef01.setTabela(QStringLiteral("nfeconhecimento"));
    AbreSql(d.ArqRef01, FormProceda->ZelvarRede,
            fiscal::SqlListaReferencias(d.CbTipoReferencia->currentText(), r.EdtNumeroDocumento, r.EdtEmpresa));
    // The columns are taken from the result itself, because the query depends on the view. If it
    // did not open, the list is empty.
    QStringList colunas = d.ArqRef01.ativo() ? d.ArqRef01.nomesCampos() : QStringList();
    // Only hidden from the grid. The query must still return recno, since SpeedButton7Click reads
    // it from the current row to know what to delete.
    colunas.removeAll(QStringLiteral("recno"));
    // The grid is detached while its columns are replaced and attached again afterwards, so it
    // does not join the new dataset contents with the columns of the previous view.
    d.DBGrid1->setConsulta(nullptr);
    d.DBGrid1->setColunas(colunas);
    d.DBGrid1->setConsulta(&d.ArqRef01);
    d.DBGrid1->resizeColumnsToContents();
}

// Starts an inclusion: the view in the combo decides which panel opens and where the focus goes.
// Nothing is written until the panel's OK.
void TNotaFiscalEletronicaConsumidor::SpeedButton2Click() {
    PaginasDados& d = *dados_;
    const QString visao = d.CbTipoReferencia->currentText();
    if (visao == VisaoNotas) {
        MostraPainel(d.PnReferencias, d.CbRefTipoConhecimento, width(), height(), true);
    } else if (visao == VisaoProdutor) {
        // Filled again at each opening. Clearing first avoids doubled entries and also drops the
        // UF picked last time.
        d.ComboRefNFPUF->clear();
        d.ComboRefNFPUF->addItems(UfsProdutor);
        MostraPainel(d.PnReferenciasProdutor, d.EdtRefNFPSerie, width(), height(), true);
    } else if (visao == VisaoCupons) {
        // The period is suggested anew at each opening and replaces dates typed before.
        const auto [inicio, fim] = fiscal::PeriodoCuponsInicial();
        d.DocumentoInicio->setText(inicio);
        d.DocumentoFim->setText(fim);
        // The focus goes to the way of including, because that choice brings up the fields of the
        // panel.
        MostraPainel(d.PnReferenciasCupom, d.CbTipoIncCupom, width(), height(), true);
    }
}

// Deletes the row the grid stands on, found by its recno. With a closed or empty list it does
// nothing, and the list is read again only if the routine reports success.
void TNotaFiscalEletronicaConsumidor::SpeedButton7Click() {
    PaginasDados& d = *dados_;
    if (!d.ArqRef01.ativo() || d.ArqRef01.vazio()) return;
    if (fiscal::ExcluirReferencia(d.ArqRef01.campo(u"recno").comoTexto())) ListarReferencias();
}

// Switches the panel between an access key and a paper note and empties the side being left, so
// that SpeedButton3Click, which reads both sides, does not send leftovers of the other kind. NF-e
// and CT-e share the key side.
void TNotaFiscalEletronicaConsumidor::CbRefTipoConhecimentoChange() {
    PaginasDados& d = *dados_;
    if (d.CbRefTipoConhecimento->currentText() == u"Nota Fiscal") {
        d.GroupBox4->show();
        d.GroupBox3->hide();
        // Suggested model for a paper note; the field stays open to change.
        d.Edtref01Modelo->setText(QStringLiteral("01"));
        d.EdtRefChaveAcesso->clear();
        // The group was shown above first: a hidden edit cannot take the focus.
        d.Edtref01serie->setFocus();
    } else {
        d.GroupBox3->show();
        d.GroupBox4->hide();
        for (QLineEdit* e : {d.Edtref01serie, d.Edtref01Numero, d.Edtref01Modelo, d.Edtref01UF, d.Edtref01MesRefEmis,
                             d.Edtref01CNPJ})
            e->clear();
        d.EdtRefChaveAcesso->setFocus();
    }
}

// Leaves the panel for the document list. The purpose set here leads the choice back to the action
// montaReferencias registered, which fills in the key and shows the panel again. The panel is
// hidden and not cleared, so the kind chosen survives the trip.
void TNotaFiscalEletronicaConsumidor::ImgPesqChaveClick() {
    dados_->PnReferencias->hide();
    PnGeral->hide();
    DefinePropositoLista(QStringLiteral("Referênciadas"));
    fiscal::AbreDocumentosReferenciaveis(nota_);
    DbgNFE->setFocus();
}

// Gathers both sides of the panel into one reference and lets the fiscal routine judge it. Only
// after it is accepted are the fields emptied, the panel closed and the list read again.
void TNotaFiscalEletronicaConsumidor::SpeedButton3Click() {
    PaginasDados& d = *dados_;
    fiscal::ReferenciaNota r;
    r.tipo = d.CbRefTipoConhecimento->currentText();
    r.chave = d.EdtRefChaveAcesso->text();
    r.serie = d.Edtref01serie->text();
    r.numeronf = d.Edtref01Numero->text();
    r.modelo = d.Edtref01Modelo->text();
    r.uf = d.Edtref01UF->text();
    r.mesemis = d.Edtref01MesRefEmis->text();
    r.cnpj = d.Edtref01CNPJ->text();
    // A refusal keeps the panel open with what was typed.
    if (!fiscal::IncluirReferencia(true, nota_.r.EdtNumeroDocumento, nota_.r.EdtEmpresa, r)) return;
    for (QLineEdit* e : {d.EdtRefChaveAcesso, d.Edtref01serie, d.Edtref01Numero, d.Edtref01Modelo, d.Edtref01UF,
                         d.Edtref01MesRefEmis, d.Edtref01CNPJ})
        e->clear();
    // Back to no kind chosen for the next inclusion. Setting the index from code does not fire
    // activated, so the change handler does not run and does not try to focus a field.
    d.CbRefTipoConhecimento->setCurrentIndex(-1);
    d.PnReferencias->hide();
    d.DBGrid1->setFocus();
    ListarReferencias();
}

// Esc writes nothing and clears nothing: what was typed is still there the next time the panel
// opens.
void TNotaFiscalEletronicaConsumidor::SpeedButton4Click() {
    dados_->PnReferencias->hide();
    dados_->DBGrid1->setFocus();
}

// Disables the state registration but keeps its text. The inclusion receives both the text and the
// isento flag, so the flag has to be read along with it.
void TNotaFiscalEletronicaConsumidor::CheckRefNFPIsentoClick() {
    PaginasDados& d = *dados_;
    const bool isento = d.CheckRefNFPIsento->isChecked();
    d.EdtRefNFPIE->setEnabled(!isento);
    d.EdtRefNFPIE->setStyleSheet(isento ? QStringLiteral("background-color: #C0C0C0;") : QString());
}

// Unlike the notes panel, this one closes and is emptied whatever the result. The Isento box and
// the model keep their state for the next note.
void TNotaFiscalEletronicaConsumidor::SpeedReferenciasProdutorOKClick() {
    PaginasDados& d = *dados_;
    fiscal::ReferenciaProdutor r;
    r.serie = d.EdtRefNFPSerie->text();
    r.numeronf = d.EdtRefNFPnNF->text();
    // Hands over the whole item text, such as "04 - NF de Produtor", and not just the two digits
    // in front.
    r.modelo = d.ComboRefNFPModelo->currentText();
    r.uf = d.ComboRefNFPUF->currentText();
    r.aamm = d.EdtRefNFPAAMM->text();
    r.cnpj = d.EdtRefNFPCNPJ->text();
    r.ie = d.EdtRefNFPIE->text();
    r.isento = d.CheckRefNFPIsento->isChecked();
    // A row not written was shown by its executor; the list shows what stands.
    static_cast<void>(fiscal::IncluirReferenciaProdutor(nota_.r.EdtNumeroDocumento, nota_.r.EdtEmpresa, r));
    for (QLineEdit* e : {d.EdtRefNFPSerie, d.EdtRefNFPnNF, d.EdtRefNFPAAMM, d.EdtRefNFPCNPJ, d.EdtRefNFPIE}) e->clear();
    d.DBGrid1->setFocus();
    d.PnReferenciasProdutor->hide();
    ListarReferencias();
}

void TNotaFiscalEletronicaConsumidor::SpeedReferenciasProdutorEscClick() {
    dados_->DBGrid1->setFocus();
    dados_->PnReferenciasProdutor->hide();
}

// Shows the group of the chosen way, and with it what SpeedButton9Click will accept.
void TNotaFiscalEletronicaConsumidor::CbTipoIncCupomChange() {
    PaginasDados& d = *dados_;
    const bool manual = d.CbTipoIncCupom->currentText() == u"Manualmente";
    d.Gbcupom01->setVisible(!manual);
    d.Gbcupom02->setVisible(manual);
    // Picking the manual way puts 001 back even if another ECF number had been typed.
    if (manual) d.EdtNumEcf->setText(QStringLiteral("001"));
    // Suggests 2C. The change from code does not fire activated, so the focus stays on the model;
    // picking one there, even the same, moves it to the first field through CbModeloCupomChange.
    d.CbModeloCupom->setCurrentText(QStringLiteral("2C"));
    d.CbModeloCupom->setFocus();
}

// After the model comes the first field of the way chosen: the ECF number for the manual one, the
// start date otherwise.
void TNotaFiscalEletronicaConsumidor::CbModeloCupomChange() {
    PaginasDados& d = *dados_;
    if (d.CbModeloCupom->currentText().isEmpty()) return;
    if (d.CbTipoIncCupom->currentText() == u"Manualmente")
        d.EdtNumEcf->setFocus();
    else
        d.DocumentoInicio->setFocus();
}

// Inserts one typed coupon or those of a period. The group must be visible and the combo must
// agree: while neither group has been shown, the combo already reads "Por Periódo", and OK then
// inserts nothing, reads the list again and closes the panel.
void TNotaFiscalEletronicaConsumidor::SpeedButton9Click() {
    PaginasDados& d = *dados_;
    const fiscal::RegistroNotaFiscal& r = nota_.r;
    const QString modo = d.CbTipoIncCupom->currentText();
    if (d.Gbcupom02->isVisible() && modo == u"Manualmente") {
        // A row not written was shown by its executor; the list shows what stands.
        static_cast<void>(fiscal::IncluirCupomManual(r.EdtNumeroDocumento, r.EdtEmpresa, d.CbModeloCupom->currentText(),
                                                     d.EdtNumEcf->text(), d.EdtNumCOO->text()));
    } else if (d.Gbcupom01->isVisible() && modo == u"Por Periódo") {
        // The call with no text after the insertion pairs with this one, so a return put between
        // them would leave the notice without its second call.
        FormProceda->MostrarAvisoProcesso(QStringLiteral("Incluindo registros..."));
        // The list shows the rows written; a refused one was shown by its executor.
        static_cast<void>(fiscal::IncluirCuponsPeriodo(
            r.EdtNumeroDocumento, r.EdtEmpresa, d.CbModeloCupom->currentText(),
            TextoParaData(d.DocumentoInicio->text()), TextoParaData(d.DocumentoFim->text())));
        FormProceda->MostrarAvisoProcesso(QString());
    }
    ListarReferencias();
    d.DBGrid1->setFocus();
    d.PnReferenciasCupom->hide();
}

// The focus moves to the grid before the panel goes, so that Qt does not pick the next control by
// itself.
void TNotaFiscalEletronicaConsumidor::SpeedButton5Click() {
    dados_->DBGrid1->setFocus();
    dados_->PnReferenciasCupom->hide();
}

// ---- transport -------------------------------------------------------------------------------

void TNotaFiscalEletronicaConsumidor::DbgTransportadoraCloseUp() {
    if (!postaDadosNf()) return;  // told; the page keeps what was typed
    PaginasDados& d = *dados_;
    if (!fiscal::EscolheTransportadora(d.DbgTransportadora->currentText())) return;
    d.DadosNF.atualiza();
    // The register's own spelling of the name.
    if (d.DadosNF.ativo() && !d.DadosNF.vazio()) d.DbgTransportadora->setCurrentText(d.DadosNF.campo(u"TransNome").comoTexto());
}

// Opens the carrier register and afterwards brings the page up to date. The rest of the page is
// read again too, through atualizaPaginasDados, which rebuilds the pick list from the refreshed
// register.
void TNotaFiscalEletronicaConsumidor::CaminhaoClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on each way out, an exception included. Override cursors are stacked, so
    // every set needs exactly one restore.
    struct Cursor {
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    fiscal::AbrirCadastroTransportadoras();
    // A carrier registered meanwhile is in the pick list.
    if (dados_->Transportadora.ativo()) dados_->Transportadora.atualiza();
    atualizaPaginasDados();
}

void TNotaFiscalEletronicaConsumidor::BtLimparDadosClick() {
    if (!postaDadosNf()) return;  // told; the page keeps what was typed
    // Not cleared (shown by the executor): the page read again shows the carrier.
    static_cast<void>(fiscal::LimpaTransportadora());
    dados_->DadosNF.atualiza();
    // The combo is not bound to the row as the edits are, so reading the row again does not change
    // it and its text is emptied by hand.
    dados_->DbgTransportadora->setCurrentText(QString());
}

// The code goes to the stored row, not to the record field the visible group sets. Reading the row
// again brings it into the hidden DbFrete edit.
void TNotaFiscalEletronicaConsumidor::RdEmitenteClick() {
    if (!postaDadosNf()) return;  // told; the page keeps what was typed
    // Not written (shown by the executor): the page read again shows the payer stored.
    static_cast<void>(fiscal::DefineFretePorConta(QStringLiteral("0")));
    dados_->DadosNF.atualiza();
}

void TNotaFiscalEletronicaConsumidor::RdDestinatarioClick() {
    if (!postaDadosNf()) return;  // told; the page keeps what was typed
    // Not written (shown by the executor): the page read again shows the payer stored.
    static_cast<void>(fiscal::DefineFretePorConta(QStringLiteral("1")));
    dados_->DadosNF.atualiza();
}

// Formats the typed freight and keeps it in the record. A read-only field is left as it is,
// because its value comes from the lines.
void TNotaFiscalEletronicaConsumidor::EdtFreteValorExit() {
    QLineEdit* e = dados_->EdtFreteValor;
    if (e->isReadOnly()) return;
    // Text to number and back, so different ways of typing end in one form: 1234.5 as a number
    // comes out with a thousands mark and two decimals. The record keeps this formatted text and
    // not a number, so its readers have to convert it.
    const QString texto = FormataValorMascara(TextoParaFloat(e->text()), QStringLiteral("#,##0.00"));
    e->setText(texto);
    // The issue adds a typed freight to the total.
    nota_.r.EdtFreteValor = texto;
}
