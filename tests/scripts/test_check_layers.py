#!/usr/bin/env python3
"""Test of scripts/check-layers on a small fixture project made in a temporary folder.

Each case writes the fixture afresh, makes its edits (a planted include, an extra
link) and runs the script on it; it checks the exit status and the lines printed.
The cases share one build folder: a reconfigure takes a fraction of the first
configure, where CMake looks for the compiler and Qt.

Usage: test_check_layers.py [path/to/check-layers]
"""
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))
from casos_fixture import relata  # noqa: E402

SCRIPT = Path(sys.argv[1] if len(sys.argv) > 1 else
              Path(__file__).resolve().parents[2] / "scripts" / "check-layers").resolve()

# Four libraries, one per folder: zv_base (Qt Core and Gui), zv_logic (over
# zv_base, no Widgets), zv_ui (Widgets), zv_screens (Widgets through zv_ui).
FIXTURE = {
    "CMakeLists.txt": """\
cmake_minimum_required(VERSION 3.25)
project(fixture LANGUAGES CXX)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)
add_library(zv_base STATIC base/Base.cpp base/Base.h)
target_link_libraries(zv_base PUBLIC Qt6::Core Qt6::Gui)
add_library(zv_logic STATIC logic/Logic.cpp logic/Logic.h)
target_link_libraries(zv_logic PUBLIC zv_base)
add_library(zv_ui STATIC ui/Tela.cpp ui/Tela.h)
target_link_libraries(zv_ui PUBLIC zv_logic Qt6::Widgets)
add_library(zv_screens STATIC screens/Telas.cpp)
target_link_libraries(zv_screens PUBLIC zv_ui)
add_executable(zelvar app/main.cpp)
target_link_libraries(zelvar PRIVATE zv_screens)
""",
    "base/Base.h": "#pragma once\n#include <QString>\nQString base();\n",
    "base/Base.cpp": '#include "Base.h"\nQString base() { return QString(); }\n',
    "logic/Logic.h": '#pragma once\n#include "base/Base.h"\nint logic();\n',
    "logic/Logic.cpp": '#include "Logic.h"\nint logic() { return 1; }\n',
    "ui/Tela.h": "#pragma once\n#include <QWidget>\nQWidget *tela();\n",
    "ui/Tela.cpp": '#include "Tela.h"\n#include "logic/Logic.h"\nQWidget *tela() { return nullptr; }\n',
    "screens/Telas.cpp": '#include "ui/Tela.h"\nint telas() { return 0; }\n',
    "app/main.cpp": "int main() { return 0; }\n",
}

WIDGETS_PRIVATE = ("target_link_libraries(zv_ui PUBLIC zv_logic Qt6::Widgets)",
                   "target_link_libraries(zv_ui PUBLIC zv_logic PRIVATE Qt6::Widgets)")

# (name, edits, exit status, texts the output must hold)
# An edit is (file, line to append) or (file, (old text, new text)).
# "{line}" in an expected text is the number of the last line appended.
CASES = [
    ("clean fixture passes", [], 0,
     ["check-layers: OK: 4 libraries, 3 links between them, 2 with Qt Widgets"]),
    ("<QWidget> in a header of a library without Widgets fails",
     [("logic/Logic.h", "#include <QWidget>")], 1,
     ["logic/Logic.h:{line}: #include <QWidget>, but zv_logic does not link Qt6::Widgets"]),
    ("<QtWidgets/...> in a source of a library without Widgets fails",
     [("base/Base.cpp", "#include <QtWidgets/QPushButton>")], 1,
     ["base/Base.cpp:{line}: #include <QtWidgets/QPushButton>, but zv_base does not link Qt6::Widgets"]),
    ("lower-case Widgets header fails",
     [("logic/Logic.cpp", "#  include <qlineedit.h>")], 1,
     ["logic/Logic.cpp:{line}: #include <qlineedit.h>, but zv_logic"]),
    ("a Widgets header in the library that links Widgets passes",
     [("ui/Tela.cpp", "#include <QPushButton>")], 0, ["check-layers: OK"]),
    ("Widgets through a linked library pass",
     [("screens/Telas.cpp", "#include <QDialog>")], 0, ["check-layers: OK"]),
    ("a QtGui header that QtWidgets forwards passes",
     [("logic/Logic.cpp", "#include <qaction.h>")], 0, ["check-layers: OK"]),
    ("Widgets linked PRIVATE do not reach the dependents",
     [("CMakeLists.txt", WIDGETS_PRIVATE), ("screens/Telas.cpp", "#include <QDialog>")], 1,
     ["screens/Telas.cpp:{line}: #include <QDialog>, but zv_screens does not link Qt6::Widgets"]),
    ("a cycle of two fails naming it",
     [("CMakeLists.txt", "target_link_libraries(zv_base PUBLIC zv_logic)")], 1,
     ["ciclo: zv_base -> zv_logic -> zv_base"]),
    ("a cycle of three fails naming it",
     [("CMakeLists.txt", "target_link_libraries(zv_base PRIVATE zv_ui)")], 1,
     ["ciclo: zv_base -> zv_ui -> zv_logic -> zv_base",
      "in one cycle together: zv_base, zv_logic, zv_ui"]),
    ("a cycle among targets that are not ours is not our business",
     [("CMakeLists.txt", "add_library(other_a STATIC app/main.cpp)\n"
                         "add_library(other_b STATIC app/main.cpp)\n"
                         "target_link_libraries(other_a PUBLIC other_b)\n"
                         "target_link_libraries(other_b PUBLIC other_a)")], 0,
     ["check-layers: OK: 4 libraries"]),
]


def run_case(case, folder):
    name, edits, status, expected = case
    src = folder / "src"
    shutil.rmtree(src, ignore_errors=True)
    for rel, text in FIXTURE.items():
        (src / rel).parent.mkdir(parents=True, exist_ok=True)
        (src / rel).write_text(text)
    line = None
    for rel, edit in edits:
        f = src / rel
        text = f.read_text()
        if isinstance(edit, tuple):
            assert edit[0] in text, "%s: %r not in %s" % (name, edit[0], rel)
            text = text.replace(edit[0], edit[1])
        else:
            text += edit + "\n"
            line = text.count("\n")
        f.write_text(text)
    env = dict(os.environ, BUILD_DIR=str(folder / "build"))
    r = subprocess.run(["bash", str(SCRIPT), str(src)], env=env, text=True,
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    problems = []
    if r.returncode != status:
        problems.append("exit status %d, expected %d" % (r.returncode, status))
    for e in expected:
        e = e.replace("{line}", str(line))
        if e not in r.stdout:
            problems.append("output lacks: " + e)
    return name, problems, r.stdout


def main():
    with tempfile.TemporaryDirectory(prefix="check-layers-test.") as tmp:
        results = [run_case(case, Path(tmp)) for case in CASES]
    return relata(results)


if __name__ == "__main__":
    sys.exit(main())
