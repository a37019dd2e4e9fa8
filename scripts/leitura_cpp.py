"""What the checks of scripts/ share in reading the C++ of src/ and their
lists of exceptions (scripts/check-void-writers, check-hooks,
check-option-stores)."""
import re

# Where a comment, a literal (raw ones included) or a preprocessor line starts.
INICIO_NAO_CODIGO = re.compile(r'//|/\*|(?<![\w])(?:u8|u|U|L)?R"([^()\\\s]{0,16})\(|"|(?<!\d)\'|^[ \t]*#', re.M)


def limpa(texto):
    """The text with comments, literals and preprocessor lines blanked (lines kept)."""
    out = []
    i, n = 0, len(texto)
    em_branco = lambda s: re.sub(r"[^\n]", " ", s)
    while i < n:
        m = INICIO_NAO_CODIGO.search(texto, i)
        if not m:
            out.append(texto[i:])
            break
        out.append(texto[i:m.start()])
        i = m.start()
        t = m.group(0)
        if t == "//":
            k = texto.find("\n", i)
            k = n if k < 0 else k
        elif t == "/*":
            k = texto.find("*/", i + 2)
            k = n if k < 0 else k + 2
        elif t.endswith("#"):
            k = i
            while k < n and not (texto[k] == "\n" and texto[k - 1] != "\\"):
                k += 1
        elif t.endswith("("):
            fim = texto.find(")" + m.group(1) + '"', m.end())
            k = n if fim < 0 else fim + len(m.group(1)) + 2
            out.append('""' + em_branco(texto[i + 2:k]))
            i = k
            continue
        else:
            k = i + 1
            while k < n and texto[k] != t and texto[k] != "\n":
                k += 2 if texto[k] == "\\" else 1
            k = min(k + 1, n)
            out.append(t + em_branco(texto[i + 1:k - 1]) + t)
            i = k
            continue
        out.append(em_branco(texto[i:k]))
        i = k
    return "".join(out)


def fecha(texto, i, abre="{", fechado="}"):
    """Index just past the bracket that closes the one at i."""
    nivel = 0
    n = len(texto)
    while i < n:
        c = texto[i]
        if c == abre:
            nivel += 1
        elif c == fechado:
            nivel -= 1
            if nivel == 0:
                return i + 1
        i += 1
    return n


def le_excecoes(caminho):
    """[(pattern, reason, line number)] and the lines that are wrong."""
    excecoes, erros = [], []
    for n, linha in enumerate(caminho.read_text(encoding="utf-8").splitlines(), 1):
        texto = linha.strip()
        if not texto or texto.startswith("#"):
            continue
        partes = texto.split(None, 1)
        motivo = partes[1].strip() if len(partes) > 1 else ""
        if len(re.findall(r"\w+", motivo)) < 3:
            erros.append("%s:%d: %s: an exception needs its reason" % (caminho.name, n, partes[0]))
            continue
        excecoes.append((partes[0], motivo, n))
    return excecoes, erros
