#!/usr/bin/env python3
"""Test of scripts/check-void-writers on a small fixture tree made in a temporary folder.

Each case writes the fixture afresh (a src/ with a few routines that write, and
the exceptions file), makes its edits and runs the script on it; it checks the
exit status and the lines printed.

Usage: test_check_void_writers.py [path/to/check-void-writers]
"""
import sys
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))
from casos_fixture import roda  # noqa: E402

SCRIPT = Path(sys.argv[1] if len(sys.argv) > 1 else
              Path(__file__).resolve().parents[2] / "scripts" / "check-void-writers").resolve()

# Writers that answer, callers that handle the answer, a handler that writes
# among the exceptions, a lambda kept for later and a write voided with its reason: the
# clean tree passes.
FIXTURE = {
    "src/core/Sql.h": """\
#pragma once
#include <QString>
[[nodiscard]] bool ExecutaSql(const QString& sql);
void Mensagem(const QString& texto);
""",
    "src/logica/Tela.h": """\
#pragma once
#include <QString>
class Tela {
public:
    [[nodiscard]] bool grava();
    void salva();
};
""",
    "src/logica/Tela.cpp": """\
#include "logica/Tela.h"
#include "core/Sql.h"

bool Tela::grava() { return ExecutaSql(QStringLiteral("update tela set x=1")); }

void Tela::salva() {
    if (!grava()) Mensagem(QStringLiteral("não gravou"));
}
""",
    "src/logica/Escritas.cpp": """\
#include "core/Sql.h"
#include "logica/Tela.h"

bool GravaLinha(const QString& x) { return ExecutaSql(QStringLiteral("insert into linha values (") + x + u')'); }

bool Totaliza() {
    if (!GravaLinha(QStringLiteral("1"))) return false;
    return true;
}

void BotaoGravarClick() {
    if (!GravaLinha(QStringLiteral("2"))) Mensagem(QStringLiteral("ExecutaSql(falhou)"));  // ExecutaSql(x)
    if (!ExecutaSql(QStringLiteral("update tela set y=2"))) Mensagem(QStringLiteral("não gravou"));
}

void Agenda(QObject* o) {
    QTimer::singleShot(0, o, [] { GravaLinha(QStringLiteral("3")); });
}

void Escolhe(bool a) {
    const bool ok = a ? GravaLinha(QStringLiteral("4"))
                      : GravaLinha(QStringLiteral("5"));
    if (!ok) Mensagem(QStringLiteral("não gravou"));
}

void Rascunho() {
    // A scratch row left behind is this workstation's own.
    static_cast<void>(GravaLinha(QStringLiteral("6")));
}
""",
    "scripts/void-writers.txt": """\
# Handlers.
*Click      a button's handler: the action ends there and shows its own failure
""",
}

ESCRITAS = "src/logica/Escritas.cpp"
EXCECOES = "scripts/void-writers.txt"

# (name, edits, exit status, texts the output must hold)
# An edit is (file, text to append) or (file, (old text, new text)).
CASES = [
    ("clean fixture passes", [], 0,
     ["check-void-writers: OK: 8 routines, 1 void writers, all among the 1 exceptions"]),
    ("a void routine that calls an executor fails, even handling its answer",
     [(ESCRITAS, "void Apaga() {\n    if (!ExecutaSql(QStringLiteral(\"delete from linha\"))) return;\n}")], 1,
     ["Escritas.cpp:", ": Apaga returns nothing but writes: Apaga -> ExecutaSql",
      "FAILED: 1 void writer(s) not among the exceptions"]),
    ("a void routine that calls a void writer fails along the chain",
     [(ESCRITAS, "void Apaga() { static_cast<void>(ExecutaSql(QStringLiteral(\"delete from linha\"))); }\n"
                 "void Limpeza() { Apaga(); }")], 1,
     ["Limpeza returns nothing but writes: Limpeza -> Apaga -> ExecutaSql",
      "FAILED: 2 void writer(s)"]),
    ("a void routine that drops a writer's answer fails",
     [(ESCRITAS, "void Marca() {\n    GravaLinha(QStringLiteral(\"7\"));\n}")], 1,
     ["Marca returns nothing but writes: Marca -> (answer dropped) -> GravaLinha -> ExecutaSql"]),
    ("the call a lambda kept for later makes is the routine's own once taken out of it",
     [(ESCRITAS, ("QTimer::singleShot(0, o, [] { GravaLinha(QStringLiteral(\"3\")); });",
                  "GravaLinha(QStringLiteral(\"3\"));"))], 1,
     ["Agenda returns nothing but writes: Agenda -> (answer dropped) -> GravaLinha -> ExecutaSql"]),
    ("a member called on an object of a declared type is followed",
     [(ESCRITAS, "void Outra() {\n    Tela t;\n    t.grava();\n}")], 1,
     ["Outra returns nothing but writes: Outra -> (answer dropped) -> Tela::grava -> ExecutaSql"]),
    ("a void-cast without its reason is a drop",
     [(ESCRITAS, ("    // A scratch row left behind is this workstation's own.\n", ""))], 1,
     ["Rascunho returns nothing but writes: Rascunho -> (answer dropped) -> GravaLinha"]),
    ("an exception with its reason covers the routine",
     [(ESCRITAS, "void Apaga() { static_cast<void>(ExecutaSql(QStringLiteral(\"delete from linha\"))); }"),
      (EXCECOES, "Apaga      the start-up repair: logged, and the next start tries again")], 0,
     ["check-void-writers: OK: 9 routines, 2 void writers, all among the 2 exceptions"]),
    ("an exception that drops a writer's answer fails",
     [(ESCRITAS, ("if (!GravaLinha(QStringLiteral(\"2\"))) Mensagem(QStringLiteral(\"ExecutaSql(falhou)\"));",
                  "GravaLinha(QStringLiteral(\"2\"));"))], 1,
     ["BotaoGravarClick drops the answer of GravaLinha: handle it or void it with its reason",
      "1 answer(s) dropped by an exception"]),
    ("an exception without its reason fails",
     [(ESCRITAS, "void Apaga() { static_cast<void>(ExecutaSql(QStringLiteral(\"delete from linha\"))); }"),
      (EXCECOES, "Apaga   logged")], 1,
     ["void-writers.txt:3: Apaga: an exception needs its reason",
      "Apaga returns nothing but writes: Apaga -> ExecutaSql"]),
    ("an exception that matches no void writer is stale",
     [(EXCECOES, "TelaAntiga::grava   the old screen's save, gone since")], 1,
     ["void-writers.txt:3: TelaAntiga::grava: no void routine of that name writes and no caller drops its answer: "
      "drop the exception"]),
    ("an exception of a writer that answers now, heard by every caller, is stale",
     [(EXCECOES, "GravaLinha   the line's save, void before it answered")], 1,
     ["void-writers.txt:3: GravaLinha: no void routine of that name writes and no caller drops its answer"]),
    ("an exception of a writer that keeps its failure for its owner lets callers drop its answer",
     [(ESCRITAS, "void Lote() { GravaLinha(QStringLiteral(\"8\")); }"),
      (EXCECOES, "GravaLinha   a unit's statement: the failure is kept in the unit, whose owner tells")], 0,
     ["check-void-writers: OK: 9 routines, 1 void writers, all among the 2 exceptions"]),
    ("an exception that only keeps its callers from counting as writers is used",
     [(ESCRITAS, "bool Largo() { return ExecutaSql(QStringLiteral(\"alter table log add x int\")); }\n"
                 "void GaranteLog() { if (!Largo()) Mensagem(QStringLiteral(\"log\")); }\n"
                 "bool Le() { GaranteLog(); return true; }\n"
                 "void Mostra() { Le(); }"),
      (EXCECOES, "GaranteLog   the log's table made when missing: a failure leaves the log's writer to report")], 0,
     ["check-void-writers: OK: 12 routines, 1 void writers, all among the 2 exceptions"]),
    ("without the exception the reader's caller drops a write",
     [(ESCRITAS, "bool Largo() { return ExecutaSql(QStringLiteral(\"alter table log add x int\")); }\n"
                 "void GaranteLog() { if (!Largo()) Mensagem(QStringLiteral(\"log\")); }\n"
                 "bool Le() { GaranteLog(); return true; }\n"
                 "void Mostra() { Le(); }")], 1,
     ["Mostra returns nothing but writes: Mostra -> (answer dropped) -> Le -> GaranteLog -> Largo -> ExecutaSql"]),
    ("a routine that answers may write and pass",
     [(ESCRITAS, "bool Apaga() { return ExecutaSql(QStringLiteral(\"delete from linha\")); }")], 0,
     ["check-void-writers: OK: "]),
]


def main():
    return roda(SCRIPT, FIXTURE, CASES)


if __name__ == "__main__":
    sys.exit(main())
