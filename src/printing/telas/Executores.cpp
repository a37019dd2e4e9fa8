/*
 * Prepares the pages of a report and sends them to the printer, to picture files or to a viewer on
 * screen. VisualizarRelatorioFortes works on a report form built by the caller, ImprimeFastReport
 * on a template it finds by name; in both, the mode letter picks the output once the pages are
 * ready. The first returns while its viewer is still open, so the form and its row key stay in
 * Estado() until FechaVisualizador restores the row and the focus and frees the form. The second
 * blocks until its viewer closes and refuses to start while another one is open.
 */
#include "printing/telas/Executores.h"

#include "common/telas/ImpressaoRelatorio.h"
#include "core/Globais.h"
#include "core/Impressoras.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "platform/db/Consulta.h"
#include "platform/report/Modelo.h"
#include "platform/report/Paginas.h"
#include "platform/report/PreImprime.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/ListaImpressoras.h"
#include "platform/ui/Formularios.h"
#include "printing/DadosRelatorio.h"
#include "printing/telas/DesignerRelatorio.h"
#include "printing/telas/Exportacao.h"
#include "printing/telas/Visualizadores.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>

// The compiled-in templates live in this static library: registered before
// the first template is looked up.
void IniciaModelosImpressao() {
    // The static initializer runs the registration once, however often this is called.
    // Q_INIT_RESOURCE cannot be used inside a namespace, so this function has to stay at global
    // scope.
    static const bool feito = [] {
        Q_INIT_RESOURCE(modelos);
        return true;
    }();
    (void)feito;
}

FormRelatorio::FormRelatorio(const QString& titulo) : relatorio(titulo) {}

FormRelatorio::~FormRelatorio() = default;

// The form owns the query. A second call destroys the previous one, so references returned earlier
// must no longer be used.
Consulta& FormRelatorio::dadosProprios(Conexao* conexao, const QString& nome) {
    dados_ = std::make_unique<Consulta>(conexao, nome);
    return *dados_;
}

namespace {

// The runner's state between runs: the form of the last run and its key.
struct EstadoExecutor {
    // Owned here: freed when the viewer closes or when a different form is run.
    std::unique_ptr<FormRelatorio> form;
    // Where the query goes back to on closing: a recno, or "N" to stay where it is.
    QString chave;
    // Both viewers are only watched, not owned; a QPointer turns null by itself when its window is
    // destroyed.
    QPointer<TPreImprime> visualizador;
    QPointer<TPreImprime> fast;
};
EstadoExecutor& Estado() {
    static EstadoExecutor e;
    return e;
}

// Pages sent straight to the printer: a report with no page, or a printer
// that could not be opened, is told with the printer's name, not passed
// over as printed.
bool ImprimeDireto(const QString& titulo, const PaginasPreparadas& paginas, int copias) {
    // Returns true only when ImprimePaginas reports more than zero; both failures are logged and
    // told to the user here, so callers need not report them again. A copy count below 1 is raised
    // to 1.
    const QString impressora = ImpressoraCorrente();
    if (paginas.total() <= 0) {
        RegistraLog(QStringLiteral("Impressão"), titulo + QStringLiteral(": nenhuma página a imprimir"));
        Mensagem(UsuarioLogado + QStringLiteral(", o relatório ") + titulo +
                     QStringLiteral(" não tem página a imprimir, nada foi enviado à impressora [") + impressora +
                     QStringLiteral("] !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
        return false;
    }
    if (ImprimePaginas(impressora, paginas, 1, -1, std::max(1, copias)) > 0) return true;
    RegistraLog(QStringLiteral("Impressão"), QStringLiteral("Impressora [") + impressora +
                                                  QStringLiteral("] não pôde ser aberta: ") + titulo);
    Mensagem(UsuarioLogado + QStringLiteral(", a impressora [") + impressora +
                 QStringLiteral("] não pôde ser aberta, o relatório ") + titulo + QStringLiteral(" não foi impresso !!!"),
             QStringLiteral("Atenção"), QStringLiteral("ERRO"));
    return false;
}

// A key such as " 15 " looks for recno 15, "N" keeps the current row, and anything else, including
// an empty key or "0", goes to the first row. The controls are enabled again in all three cases,
// but a null or closed query is left untouched.
void Reposiciona(Consulta* c, const QString& chave) {
    if (!c || !c->ativo())
        return;
    bool ok = false;
    const qint64 recno = chave.trimmed().toLongLong(&ok);
    if (ok && recno > 0)
        c->localiza(QStringLiteral("recno"), QString::number(recno));
    else if (chave != u"N")
        c->primeiro();
    c->habilitaControles();
}

// What closing the band viewer does, each step on its own.
void FechaVisualizador(Relatorio* relatorio) {
    // Also called when no viewer was opened, after a direct print or an export, since the row, the
    // focus and the form need the same treatment there.
    EstadoExecutor& e = Estado();
    if (FormProceda) {
        FormProceda->ClienteEmail.clear();
        FormProceda->VendedorEmail.clear();
    }
    // Exceptions are dropped in these steps so that a failure in one does not keep the form from
    // being freed below.
    try { FechaFormsMovimento(); } catch (...) {}
    Consulta* c = relatorio ? relatorio->consulta() : nullptr;
    try { Reposiciona(c, e.chave); } catch (...) {}
    if (QWidget* foco = ControleFocoRelatorio) {
        // A masked edit over the listed rows must not keep them open.
        if (auto* edit = qobject_cast<QLineEdit*>(foco); edit && !edit->inputMask().isEmpty() && c) {
            c->fecha();
            c->habilitaControles();
        }
        try { FocaCampo(foco, QStringLiteral("N")); } catch (...) {}
    }
    // Released last: the report and its query may belong to the form, and the steps above still
    // use them.
    e.form.reset();
}

// Throws to stop the rest of the caller's action, so it has to be the last step of each path:
// nothing after it runs.
void TerminaAcao(const QString& abortaApos) {
    if (abortaApos == u"S")
        throw AbortoSilencioso();
}

}  // namespace

int ImprimeNaImpressora(const QString& impressora, const PaginasPreparadas& paginas, int inicio, int fim,
                        int copias) {
    return ImprimePaginas(impressora, paginas, inicio, fim, copias);
}

bool GravaExportacao(const QString& formato, const QString& arquivo, const PaginasPreparadas& paginas, int inicio,
                     int fim) {
    return ExportaPaginas(formato, arquivo, paginas, inicio, fim);
}

// Null while no band viewer is open.
TPreImprime* VisualizadorAtual() { return Estado().visualizador.data(); }
TPreImprime* PreImprimeFastAtual() { return Estado().fast.data(); }

// A negative index is stored as 0, the first printer of the list.
bool VerificaImpressora() {
    // The built-in PDF printer is always there, so there is always a printer.
    if (FormProceda)
        FormProceda->ImpressoraAtual =
            QString::number(std::max(0, IndiceImpressora(ImpressorasDisponiveis(), ImpressoraCorrente())));
    return true;
}

// Writes the PDF and one JPG per page, and returns only the pictures that were really saved, so
// the list can be shorter than the page count.
QStringList RelatorioParaImagens(const QString& motor, const QString& nome, const PaginasPreparadas& paginas) {
    const QString base = nome.trimmed().isEmpty() ? QStringLiteral("relimg") : nome.trimmed();
    const bool fast = motor.trimmed().toLower() == u"fast";
    const QDir pasta(JuntaCaminho(PastaPrograma(), QStringLiteral("Tablet")));
    QDir().mkpath(pasta.path());
    // For the base "ped", page 2 is "ped.2.jpg" with the fast engine and "p002ped.jpg" with the
    // other.
    const auto figura = [&](int n) {
        return pasta.filePath(fast ? base + u'.' + QString::number(n) + QStringLiteral(".jpg")
                                   : QStringLiteral("p") + QString::number(n).rightJustified(3, u'0') + base +
                                         QStringLiteral(".jpg"));
    };
    // The files of an earlier run go first; otherwise a report that now has fewer pages would keep
    // the old last ones. The loop ends at the first number that has no file.
    QFile::remove(pasta.filePath(base + QStringLiteral(".pdf")));
    for (int n = 1; QFile::exists(figura(n)); ++n)
        QFile::remove(figura(n));
    paginas.gravaPdf(pasta.filePath(base + QStringLiteral(".pdf")));
    QStringList feitas;
    for (int n = 1; n <= paginas.total(); ++n)
        if (paginas.imagem(n, 150.0).save(figura(n), "JPG", 100))
            feitas << figura(n);
    return feitas;
}

// Takes ownership of form, so the caller must not delete it. The report is used again when the
// viewer closes and has to live until then, which the kept form ensures when the report is its
// member.
void VisualizarRelatorioFortes(FormRelatorio* form, Relatorio& relatorio, const QString& abortaApos,
                               bool pulaContagem, const QString& modo, int copias, const QString& chave,
                               const QString& nomeTablet) {
    EstadoExecutor& e = Estado();
    e.chave = chave;
    if (e.visualizador) {
        RegistraLog(QStringLiteral("PreImpNw1"), QStringLiteral("Limpando Report anterior"));
        e.visualizador->reject();
        RegistraLog(QStringLiteral("PreImpNw2"), QStringLiteral("Destruído Report anterior"));
    }
    // A form already held is left alone: resetting the pointer to the same object would destroy
    // it.
    if (e.form.get() != form) {
        e.form.reset();
        e.form.reset(form);
    }

    LeTamanhoPapel();
    // Only a custom paper without a size of its own takes the printer's. Landscape swaps the
    // sides: 210 x 297 becomes 297 x 210.
    if (relatorio.papelPersonalizado() && !relatorio.papelProprio()) {
        const QSizeF papel = PapelImpressora(ImpressoraCorrente());
        relatorio.setTamanhoPapel(relatorio.paisagem() ? papel.transposed() : papel);
    }
    relatorio.descarta();
    const auto paginas = relatorio.prepara();
    if (!pulaContagem && FormProceda)
        FormProceda->NotaFim = QString::number(paginas->total());

    // Case and outer blanks do not matter: "P" prints, "G" writes pictures, and any other value
    // opens the viewer.
    const QString m = modo.trimmed().toUpper();
    if (m == u"P") {
        (void)ImprimeDireto(paginas->titulo, *paginas, copias);  // told to the user when nothing printed
        // This may destroy the report together with its form, so nothing below touches it.
        FechaVisualizador(&relatorio);
        TerminaAcao(abortaApos);
        return;
    }
    if (m == u"G") {
        RelatorioParaImagens(QStringLiteral("Fortes"), nomeTablet, *paginas);
        FechaVisualizador(&relatorio);
        TerminaAcao(abortaApos);
        return;
    }

    // Opened from a modal window (a grid shown modally), the viewer belongs
    // to it: a window of its own would be blocked by that modal window and
    // take no input.
    auto* v = new TPreImprimeNovo(QApplication::activeModalWidget());
    e.visualizador = v;
    Relatorio* r = &relatorio;
    // deleteLater waits for the event loop, so the viewer is not destroyed while its own closing
    // code is still running.
    v->AoFechar = [r, v] {
        FechaVisualizador(r);
        v->deleteLater();
    };
    // FormRetornoRelatorio is read when the viewer is gone, not now, so the window set by then is
    // the one brought back.
    QObject::connect(v, &QObject::destroyed, [] {
        if (QWidget* volta = FormRetornoRelatorio)
            FormAberto(volta, 2, true);
    });
    v->FormOrigem(nullptr, &relatorio);
    v->mostraPaginas(paginas);
    const QScreen* tela = QGuiApplication::primaryScreen();
    v->aplicaZoom(TPreImprime::ZoomInicial(tela ? tela->geometry().width() : 1024));
    // Changing a window flag hides a window already shown, so this comes before showMaximized.
    v->setWindowFlag(Qt::WindowStaysOnTopHint);
    v->showMaximized();
    v->setFocus();
    // The viewer is already on screen here and stays open even when this throws.
    TerminaAcao(abortaApos);
}

// Returns false when nothing was shown or printed, and true also after the designer closes. foco
// receives the focus only on the failures before the pages are prepared.
bool ImprimeFastReport(const QString& modelo, const QString& titulo1, const QString& titulo2,
                       const QString& titulo3, QWidget* foco, const QString& modo, const QString& nomeTablet,
                       int copias) {
    EstadoExecutor& e = Estado();
    if (e.fast) {
        // The data module and the value sets are one per program: a second
        // run would read the first one's rows.
        Mensagem(UsuarioLogado + QStringLiteral(", já existe um relatório aberto, feche-o antes de abrir outro !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
        return false;
    }
    // Reduces a path to a bare lower case name: "Rel/Pedido.FR3" gives "pedido". Lowering first
    // lets the extension test match any case, and both extensions are four characters long.
    QString base = QFileInfo(modelo.trimmed().toLower()).fileName();
    if (base.endsWith(QStringLiteral(".fr3")) || base.endsWith(QStringLiteral(".xml")))
        base.chop(4);
    // Has to come before LocalizaModelo, which could not find the compiled-in templates otherwise.
    IniciaModelosImpressao();
    const QString arquivo = LocalizaModelo(base, JuntaCaminho(PastaPrograma(), QStringLiteral("fastreport")));
    // This title is a command, not a text to print. It is tested before the check for a missing
    // template because the designer may start a new one.
    if (titulo1 == u"DESIGNREPORT") {
        // The designer over the template (a new one when the name has none
        // yet); the caller's data sets feed its field list and its preview.
        if (base.isEmpty()) {
            if (foco)
                FocaCampo(foco, QStringLiteral("N"));
            return false;
        }
        AbreDesignerRelatorio(base, arquivo);
        return true;
    }
    if (arquivo.isEmpty()) {
        RegistraLog(QStringLiteral("Impressão"), QStringLiteral("Modelo de relatório não encontrado: ") + base);
        Mensagem(UsuarioLogado + QStringLiteral(", o modelo de relatório ") + base +
                     QStringLiteral(" não foi encontrado, nada foi impresso !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
        if (foco)
            FocaCampo(foco, QStringLiteral("N"));
        return false;
    }
    // Filled in before the template is loaded, since its value lookups read ValoresFast. The page
    // total stays "0" until prepara has produced the pages.
    ValoresFast.TituloPrincipal = titulo1;
    ValoresFast.TituloSecundario = titulo2;
    ValoresFast.TituloTerciario = titulo3;
    ValoresFast.Operador = UsuarioLogado;
    ValoresFast.versaosistema = VersaoPrograma;
    ValoresFast.LogoTipo = JuntaCaminho(PastaPrograma(), QStringLiteral("bmp"), QStringLiteral("logotipo.bmp"));
    ValoresFast.PaginasTotal = QStringLiteral("0");

    auto relatorio = std::make_unique<Relatorio>(base);
    QString erro;
    const auto conjuntos = [](const QString& nome) -> Consulta* { return DbFrp() ? DbFrp()->conjunto(nome) : nullptr; };
    const auto valores = [](const QString& nome) { return ValoresFast.valor(nome); };
    if (!CarregaModelo(*relatorio, arquivo, conjuntos, valores, &erro)) {
        Mensagem(UsuarioLogado + QStringLiteral(", o modelo de relatório ") + base +
                     QStringLiteral(" não pôde ser lido: ") + erro,
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
        if (foco)
            FocaCampo(foco, QStringLiteral("N"));
        return false;
    }
    const auto paginas = relatorio->prepara();
    ValoresFast.PaginasTotal = QString::number(paginas->total());
    const QString m = modo.trimmed().toUpper();
    if (m == u"G") {
        RelatorioParaImagens(QStringLiteral("fast"), nomeTablet, *paginas);
        return true;
    }
    // Here only an empty mode or "S" opens the viewer; any other letter left prints directly.
    if (!m.isEmpty() && m != u"S") return ImprimeDireto(base, *paginas, copias);
    // The viewer lives on the stack and exec blocks, so the report and its pages outlast it. While
    // it is open, e.fast makes a nested call stop at the check above; it clears itself when v is
    // destroyed.
    TPreImprimeFast v;
    e.fast = &v;
    v.mostraPaginas(paginas);
    v.exec();
    if (QWidget* f = ControleFocoRelatorio)
        FocaCampo(f, QStringLiteral("N"));
    return true;
}
