/*
 * Runs SQL typed by the user against one of three targets, each with its own text page, and keeps
 * a coloured log of the results. Each show empties the texts, checks the "systemsql" right and
 * picks the starting page from PapelMaquina. The button and Ctrl+Enter both lead to
 * ComandoSqlClick, which hands the active page and its text to ExecutaComandoSql and turns the
 * result into a log line and, on failure, a message. The window is created through the form
 * registry, so RegistraTelaComandoSql has to run before it can be opened by name.
 */
#include "maintenance/telas/UtilSql.h"

#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "formularios/RegistroFormularios.h"
#include "platform/ui/Formularios.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Installs a layout on pai, so call it once per page. The page then owns the memo.
QPlainTextEdit* NovoMemo(const QString& nome, const QString& cor, QWidget* pai) {
    auto* m = new QPlainTextEdit(pai);
    m->setObjectName(nome);
    m->setStyleSheet(QStringLiteral("QPlainTextEdit{background:%1;color:black}").arg(cor));
    auto* l = new QVBoxLayout(pai);
    l->setContentsMargins(2, 2, 2, 2);
    l->addWidget(m);
    return m;
}

} // namespace

TFormSql::TFormSql(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FormSql"));
    setWindowTitle(QStringLiteral(" Comando Sql"));
    setWindowFlags(windowFlags() | Qt::Window | Qt::WindowStaysOnTopHint);
    Pg = new QTabWidget(this);
    Pg->setObjectName(QStringLiteral("Pg"));
    PgRede = new QWidget;
    PgLocal = new QWidget;
    PgTmp = new QWidget;
    MemoRede = NovoMemo(QStringLiteral("MemoRede"), QStringLiteral("#ffff80"), PgRede);
    MemoLocal = NovoMemo(QStringLiteral("MemoLocal"), QStringLiteral("#ffa980"), PgLocal);
    MemoTmp = NovoMemo(QStringLiteral("MemoTmp"), QStringLiteral("#aeff5e"), PgTmp);
    Pg->addTab(PgRede, QStringLiteral("&Rede"));
    Pg->addTab(PgLocal, QStringLiteral("Local"));
    Pg->addTab(PgTmp, QStringLiteral("&Tmp"));
    // The filter sits on the memos because they would otherwise take Enter as a new line.
    for (QPlainTextEdit* m : {MemoRede, MemoLocal, MemoTmp}) m->installEventFilter(this);

    ComandoSql = new QPushButton(QStringLiteral("&Executar"), this);
    ComandoSql->setObjectName(QStringLiteral("ComandoSql"));
    ComandoSql->setToolTip(QStringLiteral("Executar Comando Sql (Ctrl + Enter)"));
    Saida = new QPushButton(QStringLiteral("Esc"), this);
    Saida->setObjectName(QStringLiteral("Saida"));
    Saida->setToolTip(QStringLiteral("Saída"));
    Historico = new QTextEdit(this);
    Historico->setObjectName(QStringLiteral("Historico"));
    Historico->setReadOnly(true);
    Historico->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(ComandoSql);
    botoes->addWidget(Saida);
    auto* geral = new QVBoxLayout(this);
    geral->addWidget(Pg, 2);
    geral->addLayout(botoes);
    geral->addWidget(Historico, 1);
    resize(640, 420);

    connect(ComandoSql, &QPushButton::clicked, this, &TFormSql::ComandoSqlClick);
    connect(Saida, &QPushButton::clicked, this, &QWidget::close);
    AjustaForm(this);
}

// Compares widgets, not indexes, because FormShow may remove the Rede page: Local is at index 1
// with it and at 0 without it.
PaginaSql TFormSql::paginaAtiva() const {
    QWidget* p = Pg->currentWidget();
    if (p == PgLocal) return PaginaSql::Local;
    if (p == PgTmp) return PaginaSql::Tmp;
    return PaginaSql::Rede;
}

QPlainTextEdit* TFormSql::memoAtivo() const {
    switch (paginaAtiva()) {
    case PaginaSql::Local: return MemoLocal;
    case PaginaSql::Tmp: return MemoTmp;
    case PaginaSql::Rede: break;
    }
    return MemoRede;
}

void TFormSql::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    FormShow();
}

void TFormSql::FormShow() {
    for (QPlainTextEdit* m : {MemoRede, MemoLocal, MemoTmp}) m->clear();
    if (!TemDireito(QStringLiteral("systemsql"), true)) {
        // Closing is queued until control returns to the event loop, so the window is not closed
        // in the middle of its own show event.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    const int rede = Pg->indexOf(PgRede);
    // removeTab takes the page out without deleting it, so PgRede stays valid and the other branch
    // can put it back at index 0, ahead of Local. The index is -1 when the page is already out.
    if (PapelMaquina == u"UNICO") {
        if (rede >= 0) Pg->removeTab(rede);
        Pg->setCurrentWidget(PgLocal);
        MemoLocal->setFocus();
    } else {
        if (rede < 0) Pg->insertTab(0, PgRede, QStringLiteral("&Rede"));
        Pg->setCurrentWidget(PgRede);
        MemoRede->setFocus();
    }
}

void TFormSql::ComandoSqlClick() {
    const ResultadoComandoSql r = ExecutaComandoSql(paginaAtiva(), memoAtivo()->toPlainText());
    // A refused command leaves no trace in the log.
    if (r.recusado) {
        TemDireito(QStringLiteral("systemsql"), true);
        return;
    }
    if (r.linhaHistorico.isEmpty()) return;
    // The text is escaped so that a command such as "a<b" shows as typed instead of being read as
    // markup. Both values go in one arg call, so a %1 inside the command is not replaced.
    Historico->append(QStringLiteral("<b><font color=\"%1\">%2</font></b>")
                          .arg(r.executou ? QStringLiteral("blue") : QStringLiteral("red"),
                               r.linhaHistorico.toHtmlEscaped()));
    if (!r.executou) Mensagem(r.erro, QStringLiteral("Atenção !!!"), QStringLiteral("OK"), 0, 255);
}

bool TFormSql::eventFilter(QObject* alvo, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Enter on the numeric keypad brings its own modifier. Masking it lets Ctrl with either
        // Enter run the command, while Ctrl+Shift+Enter is swallowed without running.
        const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
        if (enter) {
            if (m == Qt::ControlModifier) ComandoSqlClick();
            return true;  // Enter alone inserts no line
        }
        if (k->key() == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(alvo, e);
}

void RegistraTelaComandoSql() {
    RegistraFormulario(QStringLiteral("TFormSql"), [] {
        auto* f = new TFormSql;
        // The window has no parent to free it, so it deletes itself on closing. A pointer to it
        // must not be used after that, and the next opening starts with an empty log.
        f->setAttribute(Qt::WA_DeleteOnClose);
        return f;
    });
}
