#!/usr/bin/env python3
"""Test of scripts/check-option-stores on a small fixture tree made in a temporary folder.

Each case writes the fixture afresh (the two option catalogues, the readers,
a screen reading options through them, and the exceptions file), makes its
edits and runs the script on it; it checks the exit status and the lines
printed.

Usage: test_check_option_stores.py [path/to/check-option-stores]
"""
import sys
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))
from casos_fixture import roda  # noqa: E402

SCRIPT = Path(sys.argv[1] if len(sys.argv) > 1 else
              Path(__file__).resolve().parents[2] / "scripts" / "check-option-stores").resolve()

# Each option read from the store whose catalogue holds it; one read with a
# company (a column of the company's row), one through a numbered key.
FIXTURE = {
    "src/schema/catalogos/opcoesrede.txt": """\
[Todos os Módulos]<Geral>(Quando for Excluir algo peça-me confirmação){confirmaexclusao}/T\\
[Todos os Módulos](usarpapela4){usarpapela4}/F\\
[Movimentação de Estoque](movimentoativarextra1){movimentoativarextra1}/F\\   &VM
[Movimentação de Estoque](movimentoativarextra2){movimentoativarextra2}/F\\   &VM
""",
    "src/schema/catalogos/opcoeslocal.txt": """\
[Frente de Caixa](imprimerazaosocial){imprimerazaosocial}/F\\
""",
    "src/core/Direitos.h": """\
#pragma once
bool TemConfigLocal(const QString& chave);
bool ConfigAtiva(const QString& nome, const QString& empresa = QString());
""",
    "src/core/Direitos.cpp": """\
#include "core/Direitos.h"
bool TemConfigLocal(const QString& chave) {
    return FormProceda && ListaTem(FormProceda->ListaConfigLocal, chave);
}
bool ConfigAtiva(const QString& nome, const QString& empresa) { return LeConfigAtiva(nome, empresa).value_or(false); }
""",
    "src/impressao/Nota.cpp": """\
#include "core/Direitos.h"
void Nota(const QString& empresa, int n) {
    const bool confirma = ConfigAtiva(QStringLiteral("confirmaexclusao"));
    const bool razao = TemConfigLocal(QStringLiteral("imprimerazaosocial"));
    const bool formula = ConfigAtiva(QStringLiteral("usarformulapersonalizadaicm"), empresa);
    const bool extra = ConfigAtiva(QStringLiteral("movimentoativarextra%1").arg(n + 1));
}
""",
    "scripts/option-stores.txt": """\
# Options read outside their catalogue.
""",
}
NOTA = "src/impressao/Nota.cpp"
EXCECOES = "scripts/option-stores.txt"
REDE = "src/schema/catalogos/opcoesrede.txt"
CASES = [
    ("clean fixture passes", [], 0,
     ["check-option-stores: OK: 3 options read (2 network, 1 per machine), 0 exceptions"]),
    ("a per-machine option read as a network one fails, naming the catalogue that has it",
     [(NOTA, "void A() { if (ConfigAtiva(QStringLiteral(\"ImprimeRazaoSocial\"))) {} }")], 1,
     ["src/impressao/Nota.cpp:8: ConfigAtiva reads \"imprimerazaosocial\" as a network option, but the network options "
      "catalogue has no such key (the per-machine catalogue has it)", "FAILED: 1 read(s) outside the catalogues"]),
    ("a network option read per machine fails through the routine that tests the loaded list",
     [(NOTA, "void A() { if (TemConfigLocal(QStringLiteral(\"usarpapela4\"))) {} }")], 1,
     ["TemConfigLocal reads \"usarpapela4\" as a per-machine option, but the per-machine options catalogue has no "
      "such key (the network catalogue has it)"]),
    ("an option in neither catalogue fails, also through LeConfigAtiva without a company",
     [(NOTA, "void A() { std::optional<bool> s = LeConfigAtiva(QStringLiteral(\"semprecoorcamento\"), QString(), &e); }")],
     1, ["LeConfigAtiva reads \"semprecoorcamento\" as a network option, but the network options catalogue has no "
         "such key\n"]),
    ("a routine that hands its parameter to a reader is a reader, across files",
     [("src/logica/Opcoes.cpp", "bool Opcao(const char* nome) { return ConfigAtiva(QString::fromLatin1(nome)); }"),
      (NOTA, "void A() { Opcao(\"semcatalogo\"); }")], 1,
     ["src/impressao/Nota.cpp:8: Opcao reads \"semcatalogo\" as a network option"]),
    ("a lambda testing a set filled from the loaded network list is a reader in its function",
     [(NOTA, "void Carga(Proceda& p) {\n    QSet<QString> ligadas;\n"
             "    for (const QString& n : p.ListaConfigRede) ligadas.insert(n.toLower());\n"
             "    auto ativa = [&ligadas](const char* chave) { return ligadas.contains(QString::fromLatin1(chave)); };\n"
             "    c.a = ativa(\"confirmaexclusao\");\n    c.b = ativa(\"estoquealterarsaldo\");\n}")], 1,
     ["src/impressao/Nota.cpp:13: ativa reads \"estoquealterarsaldo\" as a network option"]),
    ("the field of a table of structures a loop reads is checked row by row",
     [(NOTA, "void A() {\n    const struct { const char* coluna; const char* opcao; } t[] = {\n"
             "        {\"Cep\", \"confirmaexclusao\"}, {\"Bairro\", \"clientebairroobriga\"}};\n"
             "    for (const auto& o : t)\n        if (ConfigAtiva(QString::fromLatin1(o.opcao))) {}\n}")], 1,
     ["src/impressao/Nota.cpp:12: ConfigAtiva reads \"clientebairroobriga\" as a network option",
      "FAILED: 1 read(s)"]),
    ("a named structure's rows written through a macro, walked by pointer, are read",
     [(NOTA, "struct Chave { const char* nome; bool Modulo::*flag; };\n"
             "#define CHAVE(n) {#n, &Modulo::n}\n"
             "const Chave Todas[] = {CHAVE(confirmaexclusao), CHAVE(petracaobriga)};\n"
             "void Carrega(const Chave* inicio, const Chave* fim) {\n"
             "    for (const Chave* c = inicio; c != fim; ++c) m.*(c->flag) = ConfigAtiva(QString::fromLatin1(c->nome));\n"
             "}")], 1,
     ["ConfigAtiva reads \"petracaobriga\" as a network option"]),
    ("a key read with an argument filled in must fit a catalogue key",
     [(NOTA, "void A(int n) { ConfigAtiva(QStringLiteral(\"orcamentoextra%1\").arg(n)); }")], 1,
     ["ConfigAtiva reads \"orcamentoextra*\" as a network option"]),
    ("a name the check cannot follow fails as unresolved",
     [(NOTA, "void A() { ConfigAtiva(NomeDaOpcao()); }")], 1,
     ["src/impressao/Nota.cpp:8: cannot tell which network option ConfigAtiva reads (NomeDaOpcao())"]),
    ("an exception with its reason covers a read outside the catalogue",
     [(NOTA, "void A() { ConfigAtiva(QStringLiteral(\"usarformulapersonalizadaicm\")); }"),
      (EXCECOES, "rede:usarformulapersonalizadaicm  the upgrade copies an older database's row into the companies")], 0,
     ["check-option-stores: OK: 4 options read (3 network, 1 per machine), 1 exceptions"]),
    ("an exception whose option is in its catalogue now is stale",
     [(NOTA, "void A() { ConfigAtiva(QStringLiteral(\"usarformulapersonalizadaicm\")); }"),
      (EXCECOES, "rede:usarformulapersonalizadaicm  the upgrade copies an older database's row into the companies"),
      (REDE, "[Estoque](usarformulapersonalizadaicm){usarformulapersonalizadaicm}/F\\")], 1,
     ["option-stores.txt:2: rede:usarformulapersonalizadaicm is in its catalogue now: drop the exception"]),
    ("an exception no reader reads from that store is stale; one without a store or reason is wrong",
     [(EXCECOES, "local:confirmaexclusao  read per machine by an older till screen"),
      (EXCECOES, "confirmaexclusao  a network option read somewhere"),
      (EXCECOES, "rede:semprecoorcamento  old")], 1,
     ["option-stores.txt:2: local:confirmaexclusao is read by nothing as a per-machine option: drop the exception",
      "option-stores.txt:3: confirmaexclusao: write rede:<key> or local:<key>",
      "option-stores.txt:4: rede:semprecoorcamento: an exception needs its reason"]),
]


def main():
    return roda(SCRIPT, FIXTURE, CASES)


if __name__ == "__main__":
    sys.exit(main())
