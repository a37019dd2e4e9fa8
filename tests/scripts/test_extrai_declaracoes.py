#!/usr/bin/env python3
"""Test of scripts/extrai-declaracoes on small catalogue texts made in a temporary folder.

Usage: test_extrai_declaracoes.py [path/to/extrai-declaracoes]
"""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(sys.argv[1] if len(sys.argv) > 1 else
              Path(__file__).resolve().parents[2] / "scripts" / "extrai-declaracoes").resolve()

CATALOGO = """\
# Section 9.1: Something before

**`fora`** (`X`). Not selected.
Columns, in declaration order: `Recno` int, `Nada` varchar(1).
Indexes: none.

# Section 9.2: Selected

**`conta`** (`CriaConta`). One account.
Columns, in declaration order: `Recno` int, `Empresa` varchar(15), `Valor` double(16,4), `Obs` longblob, `Dia` date.
Indexes: `EmpDia` on (`empresa`, `Dia`); `Valor` on (`Valor`).

**`um`**, **`dois`** (`CriaUm`, `CriaDois`). Two code tables.
Columns, in declaration order: `Recno` int, `Codigo` varchar(2).
Indexes: none.
Columns, in declaration order: `recno` int, `Codigo` varchar(5), `Descricao` varchar(100).

**`marca<n>`** — scratch database; one mark.
Columns, in declaration order: `Recno` int, `Marca` varchar(200).
Indexes: `marca` on (`marca`).

`um` (`Codigo`):

| `Codigo` |
|---|
| "01" |
| "02" |

`dois` (`Codigo`, `Descricao`):

| `Codigo` | `Descricao` |
|---|---|
| "A" | "Ação – C:\\pasta" |

`conta` (`Obs`): "Custos", "Suporte".

# Section 9.3: After
**`depois`** (`Y`).
Columns, in declaration order: `Recno` int.
"""


class Extrai(unittest.TestCase):
    def roda(self, texto, secoes="9.2"):
        with tempfile.TemporaryDirectory() as d:
            cat = Path(d) / "catalogo.md"
            cat.write_text(texto, encoding="utf-8")
            out = Path(d) / "Texto.h"
            r = subprocess.run([sys.executable, str(SCRIPT), str(cat), "--secoes", secoes,
                                "--namespace", "TextoX", "--out", str(out)],
                               capture_output=True, text=True)
            return r, (out.read_text(encoding="utf-8") if out.exists() else "")

    def test_selected_section_gives_columns_indexes_and_first_rows_in_order(self):
        r, h = self.roda(CATALOGO)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("namespace TextoX {", h)
        self.assertNotIn('"fora"', h)
        self.assertNotIn('"depois"', h)
        self.assertIn('"Recno int, Empresa varchar(15), Valor double(16,4), Obs longblob, Dia date"', h)
        # several names on one heading take the column lines in turn
        self.assertIn('{"um",\n     "Recno int, Codigo varchar(2)"}', h)
        self.assertIn('{"dois",\n     "recno int, Codigo varchar(5), Descricao varchar(100)"}', h)
        self.assertIn('{"marca<n>",', h)
        self.assertIn('{"conta", "EmpDia", "empresa, Dia"},\n    {"conta", "Valor", "Valor"},', h)
        self.assertIn('{"marca<n>", "marca", "marca"}', h)
        self.assertIn('{"um", "Codigo", {"01"}},\n    {"um", "Codigo", {"02"}},', h)
        self.assertIn('{"conta", "Obs", {"Custos"}},\n    {"conta", "Obs", {"Suporte"}},', h)
        # texts reach the C++ source as UTF-8, a backslash escaped
        self.assertIn('{"dois", "Codigo, Descricao", {"A", "Ação – C:\\\\pasta"}}', h)
        self.assertIn('{"conta", "EmpDia"', h)
        self.assertLess(h.index('{"conta",\n'), h.index('{"um",\n'))

    def test_two_sections_are_read_together(self):
        r, h = self.roda(CATALOGO, "9.2,9.3")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn('{"depois",\n     "Recno int"}', h)

    def test_unreadable_lines_stop_the_script_without_output(self):
        casos = {
            "bad column": CATALOGO.replace("`Dia` date", "`Dia` a date"),
            "bad index": CATALOGO.replace("`Valor` on (`Valor`)", "`Valor` over (`Valor`)"),
            "columns without heading": CATALOGO.replace("**`marca<n>`** — scratch database; one mark.\n", ""),
            "unquoted value": CATALOGO.replace('| "02" |', "| 02 |"),
            "missing section": CATALOGO.replace("# Section 9.2: Selected", "# Section 9.4: Selected"),
        }
        for nome, texto in casos.items():
            with self.subTest(nome):
                r, h = self.roda(texto)
                self.assertNotEqual(r.returncode, 0)
                self.assertIn("extrai-declaracoes", r.stderr)
                self.assertEqual(h, "")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
