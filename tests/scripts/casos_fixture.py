"""Runs a check script of scripts/ on a fixture tree, case by case, and
reports the cases, for the script tests of this folder.

A case is (name, edits, exit status, texts the output must hold); an edit is
(file, text to append) or (file, (old text, new text)).  Each case writes
the fixture afresh in a temporary folder, makes its edits and runs the
script on that folder.
"""
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path


def roda_caso(script, fixture, case, folder):
    name, edits, status, expected = case
    for rel in {Path(r).parts[0] for r in fixture}:
        shutil.rmtree(folder / rel, ignore_errors=True)
    for rel, text in fixture.items():
        (folder / rel).parent.mkdir(parents=True, exist_ok=True)
        (folder / rel).write_text(text, encoding="utf-8")
    for rel, edit in edits:
        f = folder / rel
        f.parent.mkdir(parents=True, exist_ok=True)
        text = f.read_text(encoding="utf-8") if f.exists() else ""
        if isinstance(edit, tuple):
            assert edit[0] in text, "%s: %r not in %s" % (name, edit[0], rel)
            text = text.replace(edit[0], edit[1])
        else:
            text += ("" if not text or text.endswith("\n") else "\n") + edit + "\n"
        f.write_text(text, encoding="utf-8")
    r = subprocess.run([sys.executable, str(script), str(folder)], text=True,
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    problems = []
    if r.returncode != status:
        problems.append("exit status %d, expected %d" % (r.returncode, status))
    for e in expected:
        if e not in r.stdout:
            problems.append("output lacks: " + e)
    return name, problems, r.stdout


def roda(script, fixture, cases):
    """Runs every case and reports them (relata)."""
    with tempfile.TemporaryDirectory(prefix=Path(script).name + "-test.") as tmp:
        results = [roda_caso(script, fixture, case, Path(tmp)) for case in cases]
    return relata(results)


def relata(results):
    """Prints one line a case, (name, problems, output), and the output of
    those that failed.  The exit status: 1 when a case failed."""
    failed = 0
    for name, problems, output in results:
        print("%s: %s" % ("FAIL" if problems else "ok", name))
        if problems:
            failed += 1
            for p in problems:
                print("    " + p)
            print("    output:\n" + "".join("      " + l + "\n" for l in output.splitlines()))
    print("%d of %d cases passed" % (len(results) - failed, len(results)))
    return 1 if failed else 0
