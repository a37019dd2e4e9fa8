#!/usr/bin/env python3
"""Test of scripts/check-hooks on a small fixture tree made in a temporary folder.

Each case writes the fixture afresh (a src/ declaring a few hooks, the start-up
that sets one, a test that sets another, and the list of hooks left unset),
makes its edits and runs the script on it; it checks the exit status and the
lines printed.

Usage: test_check_hooks.py [path/to/check-hooks]
"""
import sys
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))
from casos_fixture import roda  # noqa: E402

SCRIPT = Path(sys.argv[1] if len(sys.argv) > 1 else
              Path(__file__).resolve().parents[2] / "scripts" / "check-hooks").resolve()

# One hook the start-up sets, one only a test sets (listed with its reason),
# and one an upper layer sets through its namespace.
FIXTURE = {
    "src/core/Servicos.h": """\
#pragma once
#include <functional>
#include <QString>
// Opens the help at a topic.
inline std::function<void(const QString& topico)> AbreAjudaGancho;
// The pauses between retries.  Unset: the thread sleeps.
inline std::function<void(int ms)>
    EsperaGancho;
""",
    "src/core/Servicos.cpp": """\
#include "core/Servicos.h"
void Espera(int ms) {
    if (EsperaGancho) {
        EsperaGancho(ms);
        return;
    }
}
void Ajuda() { if (AbreAjudaGancho != nullptr) AbreAjudaGancho(QStringLiteral("x")); }
""",
    "src/fiscal/Nota.h": """\
#pragma once
#include <functional>
namespace fiscal {
inline std::function<bool(const QString& classe)> AbreCadastroGancho;
}
""",
    "src/shell/Inicio.cpp": """\
#include "core/Servicos.h"
#include "fiscal/Nota.h"
void Inicia() {
    AbreAjudaGancho = [](const QString& t) { Abre(t); };
    fiscal::AbreCadastroGancho = [](const QString& c) { return Abre(c); };
}
""",
    "tests/core/EsperaTest.cpp": """\
#include "core/Servicos.h"
TEST(Espera, ContaPausas) {
    int n = 0;
    EsperaGancho = [&](int) { ++n; };
}
""",
    "scripts/hooks-unset.txt": """\
# Stand-ins.
EsperaGancho  unset the thread sleeps between retries; tests count the pauses
""",
}
SERVICOS_H = "src/core/Servicos.h"
INICIO = "src/shell/Inicio.cpp"
LISTA = "scripts/hooks-unset.txt"
NOVO = "inline std::function<void()> AbreAssistenteGancho;"
CASES = [
    ("clean fixture passes", [], 0,
     ["check-hooks: OK: 3 hooks, 2 set in src/, 1 listed as left unset"]),
    ("a hook nothing sets fails where it is declared",
     [(SERVICOS_H, NOVO)], 1,
     ["src/core/Servicos.h:9: AbreAssistenteGancho is set by no routine of src/: set it where the program starts",
      "FAILED: 1 hook(s) set by nothing in the program"]),
    ("a hook only a test sets fails, naming the test",
     [(SERVICOS_H, NOVO), ("tests/core/AssistenteTest.cpp", "void T() { AbreAssistenteGancho = [] {}; }")], 1,
     ["AbreAssistenteGancho is set by no routine of src/; only tests set it (tests/core/AssistenteTest.cpp:1)"]),
    ("a hook set through its namespace at start-up passes; without that line it fails",
     [(INICIO, ("    fiscal::AbreCadastroGancho = [](const QString& c) { return Abre(c); };\n", ""))], 1,
     ["src/fiscal/Nota.h:4: AbreCadastroGancho is set by no routine of src/"]),
    ("emptying a hook, comparing it, calling it or naming it in a comment or a text is no set",
     [(SERVICOS_H, NOVO),
      (INICIO, "void Fim() {\n    AbreAssistenteGancho = nullptr;\n    AbreAssistenteGancho = {};\n"
               "    if (AbreAssistenteGancho == nullptr) AbreAssistenteGancho();\n"
               "    // AbreAssistenteGancho = Abre;\n    Log(\"AbreAssistenteGancho = Abre\");\n}")], 1,
     ["AbreAssistenteGancho is set by no routine of src/"]),
    ("a hook declared with a value, or set on an object, is set",
     [(SERVICOS_H, "inline std::function<void()> AbreAssistenteGancho = [] { Abre(); };\n"
                   "struct Form { std::function<void(int)> notaA4Gancho; };"),
      (INICIO, "void Imprime(Form* f) { f->notaA4Gancho = [](int c) { Nota(c); }; }")], 0,
     ["check-hooks: OK: 5 hooks, 4 set in src/, 1 listed as left unset"]),
    ("a listed hook passes; listing a hook the program sets is stale",
     [(LISTA, "AbreAjudaGancho  the help is opened by tests only")], 1,
     ["hooks-unset.txt:3: AbreAjudaGancho is set in src/ (src/shell/Inicio.cpp:4): drop the entry"]),
    ("an entry for a hook declared nowhere is stale",
     [(LISTA, "CargaServidorGancho  tests replace the replication load")], 1,
     ["hooks-unset.txt:3: CargaServidorGancho: no hook of that name is declared in src/: drop the entry"]),
    ("an entry without its reason fails, and its hook counts as unlisted",
     [(LISTA, ("EsperaGancho  unset the thread sleeps between retries; tests count the pauses", "EsperaGancho  tests"))],
     1, ["hooks-unset.txt:2: EsperaGancho: an exception needs its reason",
         "EsperaGancho is set by no routine of src/; only tests set it (tests/core/EsperaTest.cpp:4)"]),
]


def main():
    return roda(SCRIPT, FIXTURE, CASES)


if __name__ == "__main__":
    sys.exit(main())
