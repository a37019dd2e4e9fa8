#!/usr/bin/env python3
"""Test of scripts/check-queued-lambdas on a small fixture tree made in a temporary folder.

Each case writes the fixture afresh (a window that queues its callbacks on
itself, a grid that queues one on a child, a routine that queues one on the
application without reaching any window), makes its edits and runs the
script on it; it checks the exit status and the lines printed.

Usage: test_check_queued_lambdas.py [path/to/check-queued-lambdas]
"""
import sys
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))
from casos_fixture import roda  # noqa: E402

SCRIPT = Path(sys.argv[1] if len(sys.argv) > 1 else
              Path(__file__).resolve().parents[2] / "scripts" / "check-queued-lambdas").resolve()

FIXTURE = {
    "src/products/telas/Tela.cpp": """\
#include <QTimer>
void TTela::sai() {
    QTimer::singleShot(0, this, [this] { close(); });
    QMetaObject::invokeMethod(
        this,
        [this] {
            grava();
        },
        Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, "MontaMenu");
    QTimer::singleShot(0, this, &QWidget::close);
}
""",
    "src/platform/ui/Grade.cpp": """\
void Grade::foca(QLineEdit* e) {
    QTimer::singleShot(0, e, [e] { e->setFocus(); });
    QMetaObject::invokeMethod(e, &QLineEdit::selectAll, Qt::QueuedConnection);
}
""",
    "src/products/Unidade.cpp": """\
void Liga(std::shared_ptr<int> unidade) {
    QTimer::singleShot(0, QCoreApplication::instance(), [unidade] { *unidade = 0; });
    QTimer::singleShot(5, qApp, [] { Encerra(0); });
}
""",
}
TELA = "src/products/telas/Tela.cpp"
CASES = [
    ("clean fixture passes", [], 0,
     ["check-queued-lambdas: OK: 7 queued callbacks, each with its context"]),
    ("a single shot without a context fails at its line",
     [(TELA, "void TTela::depois() {\n    QTimer::singleShot(0, [this] { grava(); });\n}")], 1,
     ["src/products/telas/Tela.cpp:14: QTimer::singleShot queues a callback without a context",
      "FAILED: 1 queued callback(s) without the context they need"]),
    ("one with a timer type but no context fails; with one it passes",
     [(TELA, "void TTela::depois() {\n    QTimer::singleShot(10, Qt::PreciseTimer, [this] { grava(); });\n"
             "    QTimer::singleShot(10, Qt::CoarseTimer, this, [this] { grava(); });\n}")], 1,
     ["Tela.cpp:14: QTimer::singleShot queues a callback without a context",
      "FAILED: 1 queued callback(s)"]),
    ("a callback that reaches the window, queued on the application, fails",
     [(TELA, "void TTela::depois() {\n    QMetaObject::invokeMethod(qApp, [this] { grava(); }, Qt::QueuedConnection);\n"
             "    QTimer::singleShot(0, QCoreApplication::instance(), [&] { grava(); });\n"
             "    QTimer::singleShot(0, qApp, [=] { grava(); });\n}")], 1,
     ["Tela.cpp:14: QMetaObject::invokeMethod queues a callback that reaches this object on the application (qApp)",
      "Tela.cpp:15: QTimer::singleShot queues a callback that reaches this object on the application "
      "(QCoreApplication::instance())",
      "Tela.cpp:16: QTimer::singleShot queues a callback that reaches this object",
      "FAILED: 3 queued callback(s)"]),
    ("a stored callable without a context fails as a lambda does",
     [(TELA, "void TTela::depois() {\n    auto f = [this] { grava(); };\n    QTimer::singleShot(0, f);\n}")], 1,
     ["Tela.cpp:15: QTimer::singleShot queues a callback without a context"]),
    ("what a comment or a text says is no call",
     [(TELA, "// QTimer::singleShot(0, [this] { grava(); });\n"
             "const char* t = \"QTimer::singleShot(0, [this] { grava(); })\";")], 0,
     ["OK: 7 queued callbacks"]),
]


def main():
    return roda(SCRIPT, FIXTURE, CASES)


if __name__ == "__main__":
    sys.exit(main())
