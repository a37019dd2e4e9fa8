/*
 * Shows a long text in a dialog and, where the caller gave a target, writes the edited text back
 * on Save. Both static entry points go through prepara, which resets the targets and fills the
 * window, and then run it modally. A guarded pointer remembers the open window, so a later call
 * refills that one instead of stacking a second. Save picks the memo first, then the open dataset,
 * then the table, column and condition. Each way of closing passes through done, which hands the
 * text on and returns the focus.
 */
#include "crm/telas/Visualizar.h"

#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "crm/Visualizar.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Consulta.h"
#include "platform/ui/Formularios.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// Becomes null by itself when the dialog is deleted on close, so no code here has to reset it.
QPointer<TVisualizar> Instancia;
}

TVisualizar::TVisualizar(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("Visualizar"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    MemoView = new QPlainTextEdit(this);
    MemoView->setObjectName(QStringLiteral("MemoView"));
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    f.setPointSize(16);
    MemoView->setFont(f);
    MemoView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoView->setLineWrapMode(QPlainTextEdit::NoWrap);
    l->addWidget(MemoView);
    // The button is put in no layout: it floats over the text, is placed by resizeEvent and is
    // raised by prepara so that the memo does not cover it.
    BtSalvar = new QPushButton(QStringLiteral("&Salvar"), this);
    BtSalvar->setObjectName(QStringLiteral("BtSalvar"));
    BtSalvar->setToolTip(QStringLiteral("Alt + S - Salvar"));
    BtSalvar->hide();
    connect(BtSalvar, &QPushButton::clicked, this, &TVisualizar::BtSalvarClick);
}

TVisualizar* TVisualizar::Aberto() { return Instancia.data(); }

void TVisualizar::prepara(const QString& texto, const QString& titulo, QWidget* controle, const QString& tabela,
                          const QString& coluna, const QString& condicao, Consulta* dados) {
    // Each target is overwritten, including the memo, because a reused window still holds those of
    // its previous caller and Save would write the new text there.
    dados_ = dados;
    controle_ = controle;
    memo_ = nullptr;
    // A dataset or a table name is enough to allow editing; with neither, the window is read-only
    // and Save is hidden.
    const bool salva = dados || !tabela.isEmpty();
    BtSalvar->setEnabled(salva);
    BtSalvar->setVisible(salva);
    MemoView->setReadOnly(!salva);
    tabela_ = tabela;
    coluna_ = coluna;
    condicao_ = condicao;
    MemoView->setPlainText(texto.trimmed());
    const QRect tela = (screen() ? screen() : QGuiApplication::primaryScreen())->geometry();
    resize(tela.width() / 2, tela.height() / 2);
    setWindowTitle(titulo);
    if (QWidget* principal = QApplication::activeWindow(); principal && principal != this)
        move(principal->geometry().center() - rect().center());
    BtSalvar->raise();
}

void TVisualizar::MostrarTexto(const QString& texto, const QString& titulo, QWidget* controle, const QString& tabela,
                               const QString& coluna, const QString& condicao, Consulta* dados, TVisualizar* novo) {
    // A call made while a viewer is open refills it and returns at once; the exec of the first
    // call is still running and ends when the window closes. A spare dialog passed in as novo is
    // discarded.
    if (Instancia && Instancia != novo) {
        if (novo) novo->deleteLater();
        FormAberto(Instancia, 0, true);
        Instancia->prepara(texto, titulo, controle, tabela, coluna, condicao, dados);
        return;
    }
    TVisualizar* v = novo ? novo : new TVisualizar;
    v->setAttribute(Qt::WA_DeleteOnClose);
    Instancia = v;
    v->prepara(texto, titulo, controle, tabela, coluna, condicao, dados);
    v->setWindowState(Qt::WindowNoState);
    v->exec();
}

void TVisualizar::MostrarTextoDoMemo(QPlainTextEdit* memo, const QString& titulo, TVisualizar* novo) {
    if (!memo) return;
    const bool editavel = memo->isEnabled() && !memo->isReadOnly();
    // Called again while a viewer is open: that one takes the memo.
    auto liga = [memo, editavel](TVisualizar* v) {
        // Must run after prepara, which clears memo_ and makes the window read-only because it
        // gets no dataset or table here.
        v->memo_ = editavel ? memo : nullptr;
        v->BtSalvar->setEnabled(editavel);
        v->BtSalvar->setVisible(editavel);
        v->MemoView->setReadOnly(!editavel);
    };
    if (Instancia && Instancia != novo) {
        if (novo) novo->deleteLater();
        FormAberto(Instancia, 0, true);
        Instancia->prepara(memo->toPlainText(), titulo, memo, QString(), QString(), QString(), nullptr);
        liga(Instancia);
        return;
    }
    TVisualizar* v = novo ? novo : new TVisualizar;
    v->setAttribute(Qt::WA_DeleteOnClose);
    Instancia = v;
    v->prepara(memo->toPlainText(), titulo, memo, QString(), QString(), QString(), nullptr);
    liga(v);
    v->setWindowState(Qt::WindowNoState);
    v->exec();
}

void TVisualizar::BtSalvarClick() {
    // Stops a save when the text is read-only, since prepara and liga show the button only where
    // there is a target.
    if (!BtSalvar->isVisible()) return;
    const QString texto = MemoView->toPlainText();
    if (memo_) {
        // The window stays for more changes, as over a dataset.
        memo_->setPlainText(texto);
        return;
    }
    if (dados_) {
        // The caller posts its record; the window stays for more changes.
        dados_->campo(coluna_).define(texto);
        return;
    }
    // Only this path writes to the database itself, so only here does success close the window.
    if (SalvaTextoVisualizado(tabela_, coluna_, condicao_, texto)) {
        Mensagem(UsuarioLogado + QStringLiteral(", alterações gravadas !!!"), QStringLiteral("Atenção"),
                 QStringLiteral("OK"), 0, 255);
        accept();
    } else {
        // The failure is in the activity log; the text stays for another try.
        Mensagem(UsuarioLogado + QStringLiteral(", não foi possível gravar as alterações !!!"), QStringLiteral("Atenção"),
                 QStringLiteral("OK"), 0, 255);
    }
}

void TVisualizar::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // Recomputed on each resize from the new width: 40 pixels from the right edge and 5 from the
    // top.
    BtSalvar->move(width() - BtSalvar->width() - 40, 5);
}

void TVisualizar::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TVisualizar::done(int r) {
    // accept and reject both end here, so the text is handed over line by line even when the user
    // leaves with Escape.
    if (FormProceda) FormProceda->MemoApoio = MemoView->toPlainText().split(u'\n');
    if (controle_) FocaCampo(controle_, QStringLiteral("N"));
    QDialog::done(r);
}

void RegistraTelasVisualizar() {
    RegistraFormulario(QStringLiteral("TVisualizar"), [] {
        auto* v = new TVisualizar;
        v->setAttribute(Qt::WA_DeleteOnClose);
        return v;
    });
    RegistraEntrada(QStringLiteral("TVisualizar"), QStringLiteral("MostrarTexto"), [](QWidget* w, const PedidoEntrada& p) {
        const QStringList& a = p.argumentos;
        // value() gives an empty string for an argument not passed, so a request with only text
        // and caption opens read-only. If the cast yields null, MostrarTexto creates its own
        // window.
        TVisualizar::MostrarTexto(a.value(0), a.value(1), nullptr, a.value(2), a.value(3), a.value(4), nullptr,
                                  dynamic_cast<TVisualizar*>(w));
    });
}
