/*
 * Builds the window that moves finished records to the history or back, turns its check marks into
 * a FiltroArquivo and runs the routine of the open tab. RegistraTelaArquivamento makes it
 * available by class name; its entry sets the caption and fills the companies through Prepara
 * before showing it. The caption is working state, since Filtro derives the direction from it. The
 * item captions are keys as well: Filtro finds each choice by the text the constructor gave it.
 * BtSigaClick then validates, confirms, runs and reports.
 */
#include "maintenance/telas/Arquivamento.h"
#include "common/telas/RotinasTela.h"

#include "common/telas/Calendario.h"
#include "common/telas/ConvencoesJanela.h"
#include "common/telas/ListasTabela.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "formularios/RegistroFormularios.h"
#include "platform/ui/Formularios.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The texts given here are what Filtro later searches for; a caption changed in one place only
// would read as unchecked, with no error.
QListWidget* NovaLista(const QStringList& itens, QWidget* pai) {
    auto* l = new QListWidget(pai);
    for (const QString& t : itens) {
        ItemMarcavel(l, t);
    }
    return l;
}

// The comparison is exact, accents and case included, and a text not in the list counts as not
// marked.
bool Marcado(const QListWidget* lista, const QString& texto) {
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->text() == texto) return lista->item(i)->checkState() == Qt::Checked;
    return false;
}

QWidget* Pagina(QListWidget* lista, QCheckBox* todos) {
    auto* p = new QWidget;
    auto* l = new QVBoxLayout(p);
    l->addWidget(lista);
    if (todos) l->addWidget(todos);
    return p;
}

} // namespace

// The widgets are created before the connections and layouts that use them, and Qt's parent links
// free them with the window.
TArquivamento::TArquivamento(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Arquivamento"));
    setWindowFlags(windowFlags() | Qt::Window | Qt::WindowStaysOnTopHint);
    auto* periodo = new QGroupBox(QStringLiteral(" Período Conclusão "), this);
    periodo->setObjectName(QStringLiteral("PeriodoHistorico"));
    HistoricoInicio = new QLineEdit(periodo);
    HistoricoFim = new QLineEdit(periodo);
    // With this mask an untouched field reads as "//", not as an empty text.
    for (QLineEdit* e : {HistoricoInicio, HistoricoFim}) e->setInputMask(QStringLiteral("99/99/9999"));
    auto* lp = new QGridLayout(periodo);
    auto* lbInicio = new QLabel(QStringLiteral("Início"), periodo);
    lbInicio->setObjectName(QStringLiteral("LbInicio"));
    auto* lbFim = new QLabel(QStringLiteral("Fim"), periodo);
    lbFim->setObjectName(QStringLiteral("LbFim"));
    RotuloAbreCalendario(lbInicio, HistoricoInicio);
    RotuloAbreCalendario(lbFim, HistoricoFim);
    lp->addWidget(lbInicio, 0, 0);
    lp->addWidget(lbFim, 0, 1);
    lp->addWidget(HistoricoInicio, 1, 0);
    lp->addWidget(HistoricoFim, 1, 1);

    PageArquivar = new QTabWidget(this);
    CkContas = NovaLista({QStringLiteral("Contas Pagas"), QStringLiteral("Contas Recebidas"),
                          QStringLiteral("Comissões Pagas"), QStringLiteral("Apenas Conciliado")},
                         this);
    CkFinanceiroTodos = new QCheckBox(QStringLiteral("Todos os tipos"), this);
    // A copy is sorted for display only; Filtro walks TiposMovimentoArquivo again, so the chosen
    // types reach the run in that list's own order.
    QStringList tipos = TiposMovimentoArquivo();
    // The locale's comparison places accented letters beside their plain forms, which a comparison
    // by character code would not do.
    std::sort(tipos.begin(), tipos.end(), [](const QString& a, const QString& b) {
        return QString::localeAwareCompare(a, b) < 0;
    });
    CkMovimento = NovaLista(tipos, this);
    CkEstoqueTodos = new QCheckBox(QStringLiteral("Todos os tipos"), this);
    CkCaixa = NovaLista({QStringLiteral("Movimento de Caixa")}, this);
    CkProducao = NovaLista({QStringLiteral("Ordem de Produção")}, this);
    CkDental = NovaLista({QStringLiteral("Agenda Concluída"), QStringLiteral("Tratamentos"),
                          QStringLiteral("Odontograma"), QStringLiteral("Laudo")},
                         this);
    PageArquivar->addTab(Pagina(CkContas, CkFinanceiroTodos), QStringLiteral("Financeiro"));
    PageArquivar->addTab(Pagina(CkMovimento, CkEstoqueTodos), QStringLiteral("Estoque"));
    PageArquivar->addTab(Pagina(CkCaixa, nullptr), QStringLiteral("Caixa"));
    PageArquivar->addTab(Pagina(CkProducao, nullptr), QStringLiteral("Produção"));
    PageArquivar->addTab(Pagina(CkDental, nullptr), QStringLiteral("Dental"));
    connect(CkFinanceiroTodos, &QCheckBox::toggled, this, [this](bool m) { MarcaTodos(CkContas, m); });
    connect(CkEstoqueTodos, &QCheckBox::toggled, this, [this](bool m) { MarcaTodos(CkMovimento, m); });

    CbEmpresaHst = new QComboBox(this);
    BtSiga = new QPushButton(QStringLiteral("&Siga"), this);
    BtSiga->setToolTip(QStringLiteral("Executar ( Alt + S )"));
    BtSaida = new QPushButton(QStringLiteral("Sair"), this);
    BtSaida->setToolTip(QStringLiteral("Saída"));
    connect(BtSiga, &QPushButton::clicked, this, &TArquivamento::BtSigaClick);
    connect(BtSaida, &QPushButton::clicked, this, &QWidget::close);

    auto* empresa = new QHBoxLayout;
    empresa->addWidget(new QLabel(QStringLiteral("Empresa"), this));
    empresa->addWidget(CbEmpresaHst, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtSiga);
    botoes->addWidget(BtSaida);
    auto* geral = new QVBoxLayout(this);
    geral->addWidget(periodo);
    geral->addWidget(PageArquivar, 1);
    geral->addLayout(empresa);
    geral->addLayout(botoes);
    resize(460, 440);
    AjustaForm(this);
    InstalaConvencoesJanela(this);
}

// Changes every item with that exact caption; a text that is not in the list is ignored.
void TArquivamento::MarcaItem(QListWidget* lista, const QString& texto, bool marcado) {
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->text() == texto) lista->item(i)->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
}

// Has to run before Filtro, because the caption set here decides the direction. The combo is
// cleared first so that a second call does not pile up companies; without the main form it stays
// empty.
void TArquivamento::Prepara(const QString& titulo) {
    setWindowTitle(titulo);
    CbEmpresaHst->clear();
    if (FormProceda)
        PreencheCombo(CbEmpresaHst, FormProceda->Tmp, TabelaTempEmpresaV, QStringLiteral("Descricao"), QString(),
                      QStringLiteral("Descricao"), true, true);
}

void TArquivamento::MostraArquivarAtivar(const QString& titulo) {
    Prepara(titulo);
    ExibeFormulario(this, true);
}

// Reads the lists of several tabs, whichever is open; the choice of what to run is left to
// BtSigaClick.
FiltroArquivo TArquivamento::Filtro() const {
    FiltroArquivo f;
    // Only this exact caption means bringing back; any other, an empty one included, means
    // archiving.
    f.direcao = windowTitle() == u"Trazer do Histórico" ? DirecaoArquivo::Ativar : DirecaoArquivo::Arquivar;
    f.inicio = TextoParaData(HistoricoInicio->text());
    f.fim = TextoParaData(HistoricoFim->text());
    f.empresa = CbEmpresaHst->currentText().trimmed();
    f.contasPagas = Marcado(CkContas, QStringLiteral("Contas Pagas"));
    f.contasRecebidas = Marcado(CkContas, QStringLiteral("Contas Recebidas"));
    f.comissoesPagas = Marcado(CkContas, QStringLiteral("Comissões Pagas"));
    f.apenasConciliado = Marcado(CkContas, QStringLiteral("Apenas Conciliado"));
    f.movimentoCaixa = Marcado(CkCaixa, QStringLiteral("Movimento de Caixa"));
    f.todosMovimentos = CkEstoqueTodos->isChecked();
    for (const QString& t : TiposMovimentoArquivo())
        if (Marcado(CkMovimento, t)) f.tiposMovimento << t;
    f.agendaConcluida = Marcado(CkDental, QStringLiteral("Agenda Concluída"));
    f.tratamentos = Marcado(CkDental, QStringLiteral("Tratamentos"));
    f.odontograma = Marcado(CkDental, QStringLiteral("Odontograma"));
    f.laudo = Marcado(CkDental, QStringLiteral("Laudo"));
    return f;
}

// The order matters: dates are checked, the choices are read once into `f`, and the question and
// the run both use that copy.
void TArquivamento::BtSigaClick() {
    // No result is tested here, so a refused date can stop the run only if ValidaData itself
    // leaves this method.
    ValidaData(HistoricoInicio->text(), QStringLiteral("a data Início"), HistoricoInicio);
    ValidaData(HistoricoFim->text(), QStringLiteral("a data Fim"), HistoricoFim);
    const FiltroArquivo f = Filtro();
    const QString inicio = UsuarioLogado + QStringLiteral(", Você está realizando uma operação que requer toda a sua "
                                                          "atenção, pois ");
    const QString texto =
        f.direcao == DirecaoArquivo::Arquivar
            ? inicio + QStringLiteral("no Arquivamento, todos os dados na faixa definida por você serão transferidos "
                                      "do Ativo para o Histórico. Posso Continuar ?")
            : inicio + QStringLiteral("no Ativamento, todos os dados na faixa definida por você serão transferidos do "
                                      "Histórico para o Ativo. Posso Continuar ?");
    // Only the answer "NAO" ends the run here; nothing has been changed up to this point.
    if (Mensagem(texto, QStringLiteral("Atenção"), QStringLiteral("ERRO1")) == u"NAO") return;
    // Taken after the confirmation, so the duration shown at the end leaves out the time spent on
    // the question.
    const QDateTime comeco = QDateTime::currentDateTime();
    // The tab's caption selects the routine, and the last branch takes whatever is not matched. A
    // renamed or new tab would therefore run ArquivaDental unless the comparisons below change
    // with it.
    const QString aba = PageArquivar->tabText(PageArquivar->currentIndex());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Each step shows its banner, and the window keeps painting between the
    // batches; the user's input waits for the end of the run.
    PassoArquivamentoGancho = [](const QString& passo) {
        // An empty step leaves the last banner up and only lets pending events through.
        if (!passo.isEmpty() && FormProceda) FormProceda->MostrarAvisoProcesso(passo);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    ResultadoArquivo r;
    if (aba == u"Financeiro") r = ArquivaFinanceiro(f);
    else if (aba == u"Caixa") r = ArquivaCaixa(f);
    else if (aba == u"Estoque") r = ArquivaEstoque(f);
    else if (aba == u"Produção") r = ArquivaProducao(f);
    else r = ArquivaDental(f);
    // The hook is shared by the whole program, so it is taken down with the run; otherwise later
    // calls would still show banners from here.
    PassoArquivamentoGancho = nullptr;
    if (FormProceda) FormProceda->MostrarAvisoProcesso(QString());
    // Each override cursor needs its own restore, and this one comes before the messages so that
    // they do not appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!r.ok) {
        Mensagem(r.mensagem, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, r.tabela.isEmpty() ? 0 : 255);
        // The window stays open with its choices, so the user can correct them and try again.
        return;
    }
    if (r.movimentoEstoque) {
        // The balances follow the movements that left or came back.
        const QString classe = QStringLiteral("TFrmContagemEstoque");
        // A count window its first entry ran modally and closed is gone by the second.
        const QPointer<QWidget> contagem = CriaFormulario(classe);
        ChamaEntrada(contagem, classe, {QStringLiteral("MostraContagem"), {QStringLiteral("1"), QString()}});
        if (contagem) ChamaEntrada(contagem, classe, {QStringLiteral("BtSigaClick"), {}});
    }
    Mensagem(r.mensagem, QStringLiteral("Sucesso (Duração=") + TempoDecorrido(comeco) + u')', QStringLiteral("OK"));
    // The run decides through fechaForm whether the window goes. Closing also schedules its
    // deletion when it came from the registered factory, so this remains the last step.
    if (r.fechaForm) close();
}

// A plain QWidget does not close on Escape as a QDialog does, so it is handled here; other keys go
// on to the base class.
void TArquivamento::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Must run before the window is requested by name, since it registers both the factory and the
// entry.
void RegistraTelaArquivamento() {
    const QString classe = QStringLiteral("TArquivamento");
    RegistraFormulario(classe, [] {
        auto* f = new TArquivamento;
        // The window deletes itself when closed, so whoever keeps a pointer to it should use a
        // QPointer, as BtSigaClick does with the count window.
        f->setAttribute(Qt::WA_DeleteOnClose);
        return f;
    });
    // With two or more arguments the caption is the second, with one it is that one. With none,
    // value() gives an empty text, which Filtro reads as archiving.
    RegistraEntrada(classe, QStringLiteral("MostraArquivarAtivar"), [](QWidget* form, const PedidoEntrada& p) {
        if (auto* f = qobject_cast<TArquivamento*>(form))
            f->MostraArquivarAtivar(p.argumentos.value(p.argumentos.size() > 1 ? 1 : 0));
    });
}
