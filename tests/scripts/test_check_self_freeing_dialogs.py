#!/usr/bin/env python3
"""Test of scripts/check-self-freeing-dialogs on a small fixture tree made in a temporary folder.

Each case writes the fixture afresh (a chooser that frees itself on close and
takes its answer through ExecutaDialogo, a dialog the registry makes with its
entry routine, a window shown modeless or modally by the registry, a dialog
that does not free itself), makes its edits and runs the script on it; it
checks the exit status and the lines printed.

Usage: test_check_self_freeing_dialogs.py [path/to/check-self-freeing-dialogs]
"""
import sys
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))
from casos_fixture import roda  # noqa: E402

SCRIPT = Path(sys.argv[1] if len(sys.argv) > 1 else
              Path(__file__).resolve().parents[2] / "scripts" / "check-self-freeing-dialogs").resolve()

FIXTURE = {
    "src/products/telas/Escolha.h": """\
#pragma once
#include <QDialog>
class TEscolha : public QDialog {
    Q_OBJECT
public:
    explicit TEscolha(QWidget* pai = nullptr);
    QString Escolher(const QString& inicial, bool modal);
    void Mostrar();
private:
    QLineEdit* Campo;
    QString escolhido_;
};
""",
    "src/products/telas/Escolha.cpp": """\
#include "products/telas/Escolha.h"
TEscolha::TEscolha(QWidget* pai) : QDialog(pai) {
    setAttribute(Qt::WA_DeleteOnClose);
    Campo = new QLineEdit(this);
}
QString TEscolha::Escolher(const QString& inicial, bool modal) {
    Campo->setText(inicial);
    if (!modal) {
        show();
        return QString();
    }
    ExecutaDialogo(this);
    return escolhido_;
}
void TEscolha::Mostrar() {
    Campo->setFocus();
    if (Campo->text().isEmpty()) exec(); else show();
}
QString Escolhe() {
    auto* e = new TEscolha;
    return e->Escolher(QStringLiteral("x"), true);
}
void Mostra() {
    auto* e = new TEscolha;
    e->Mostrar();
}
""",
    "src/organizer/telas/Memo.cpp": """\
class TMemo : public QDialog {
public:
    bool Ativar(const QString& texto) {
        MemoDestino->setPlainText(texto);
        resultado_ = false;
        exec();
        return true;
    }
    QPlainTextEdit* MemoDestino;
private:
    bool resultado_ = false;
};
void RegistraMemo() {
    RegistraFormulario(QStringLiteral("TMemo"), [] {
        auto* f = new TMemo;
        f->setAttribute(Qt::WA_DeleteOnClose);
        return f;
    });
    RegistraEntrada(QStringLiteral("TMemo"), QStringLiteral("Ativar"), [](QWidget* w, const PedidoEntrada& p) {
        auto* f = qobject_cast<TMemo*>(w);
        if (!f) return;
        const bool r = f->Ativar(p.argumentos.value(0));
        f->MemoDestino->clear();
        if (p.resposta) *p.resposta = r;
    });
}
""",
    "src/shell/Abre.cpp": """\
void AbreTabela(const QString& classe) {
    QWidget* f = CriaFormulario(classe);
    ExibeFormulario(f, true);
    f->setWindowTitle(QStringLiteral("Tabela"));
    const QPointer<QWidget> g = CriaFormulario(classe);
    ChamaEntrada(g, classe, PedidoEntrada{QStringLiteral("Show")});
    if (g) g->raise();
}
int Pergunta() {
    auto* d = new QDialog;
    d->exec();
    const int r = d->result();
    delete d;
    return r;
}
""",
}
ESCOLHA = "src/products/telas/Escolha.cpp"
MEMO = "src/organizer/telas/Memo.cpp"
ABRE = "src/shell/Abre.cpp"
CASES = [
    ("clean fixture passes", [], 0,
     ["check-self-freeing-dialogs: OK: 2 windows free themselves on close, none is read after"]),
    ("a member read after exec() of a dialog that frees itself fails at its line",
     [(ESCOLHA, ("    ExecutaDialogo(this);\n", "    exec();\n"))], 1,
     ["src/products/telas/Escolha.cpp:13: TEscolha::Escolher reads escolhido_ after the modal run at line 12 "
      "has freed its window",
      "FAILED: 1 read(s) of a window after a modal run freed it"]),
    ("a return under an if does not end the way: what follows it runs after exec() too",
     [(ESCOLHA, ("    ExecutaDialogo(this);\n", "    exec();\n    if (inicial.isEmpty()) return QString();\n"))], 1,
     ["Escolha.cpp:14: TEscolha::Escolher reads escolhido_ after the modal run at line 12"]),
    ("a dialog made by the registry's factory frees itself too (the memo of the users register)",
     [(MEMO, ("        return true;\n", "        return resultado_;\n"))], 1,
     ["src/organizer/telas/Memo.cpp:7: TMemo::Ativar reads resultado_ after the modal run at line 6"]),
    ("what the caller reads of the dialog after the routine that exec()s it fails; the entry's form is kept",
     [(ESCOLHA, "void Outra() {\n    auto* e = new TEscolha;\n    e->Mostrar();\n    e->raise();\n}"),
      (MEMO, "void Direto(TMemo* f) {\n    f->Ativar(QString());\n    f->MemoDestino->clear();\n}")], 1,
     ["Escolha.cpp:30: Outra reads e after the modal run at line 29 may have freed it",
      "Memo.cpp:29: Direto reads f after the modal run at line 28 may have freed it",
      "FAILED: 2 read(s)"]),
    ("a dialog given the attribute and exec()ed, and a form read after its entry freed it, fail",
     [(ABRE, ("    auto* d = new QDialog;\n", "    auto* d = new QDialog;\n    d->setAttribute(Qt::WA_DeleteOnClose);\n")),
      (ABRE, ("    if (g) g->raise();\n", "    if (g) g->raise();\n    ChamaEntrada(f, classe, PedidoEntrada{});\n"
                                           "    f->show();\n"))], 1,
     ["Abre.cpp:9: AbreTabela reads f after the modal run at line 8 may have freed it",
      "Abre.cpp:15: Pergunta reads d after the modal run at line 14 may have freed it",
      "FAILED: 2 read(s)"]),
    ("an exec() in a lambda kept for later, or in a comment or a text, is not the routine's",
     [(ESCOLHA, ("    Campo->setFocus();\n", "    Campo->setFocus();\n    // exec(); Campo->clear();\n"
                                               "    const char* t = \"exec(); Campo->clear();\";\n"
                                               "    connect(Campo, &QLineEdit::returnPressed, this, [this] { exec(); });\n"
                                               "    Campo->clear();\n"))], 0,
     ["OK: 2 windows"]),
]


def main():
    return roda(SCRIPT, FIXTURE, CASES)


if __name__ == "__main__":
    sys.exit(main())
