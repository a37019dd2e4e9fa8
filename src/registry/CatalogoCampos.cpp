/*
 * Turns the line-based text of the field catalogue into grids, rules and checks that can be looked
 * up by table or dataset name. A header line (tabela, regras, conjunto, sped) opens a section and
 * the lines under it fill that section, each one split into words and read according to its first
 * word. A line that cannot be read is reported with its number and reading goes on with the next.
 * The shared catalogue is built from the embedded resource at its first use and its errors go to
 * the log; the lookups and the collectors of cited names work on the finished structure.
 */
#include "registry/CatalogoCampos.h"

#include <QRegularExpression>

#include "core/RegistroLog.h"

#include <QFile>
#include <QSet>

// Stays outside the unnamed namespace because Q_INIT_RESOURCE declares an external function and
// does not work inside a namespace.
static void IniciaRecursoCampos() { Q_INIT_RESOURCE(CatalogoCampos); }

namespace {

// Splits a line into words; a quoted text is one word (kept with its quotes so
// that an empty label "" stays a word), also after "=" (mascara="99/99").
QStringList Palavras(const QString& linha) {
    // For example, campo NOME "Nome do cliente" w80 gives four words, the third with its blanks
    // and quotes. A quote left open runs to the end of the line, blanks included.
    QStringList palavras;
    QString atual;
    bool aspas = false, tem = false;
    for (const QChar c : linha) {
        if (c == u'"') {
            aspas = !aspas;
            atual += c;
            tem = true;
        } else if (!aspas && c.isSpace()) {
            if (tem) palavras << atual;
            atual.clear();
            tem = false;
        } else {
            atual += c;
            tem = true;
        }
    }
    if (tem) palavras << atual;
    return palavras;
}

// The size test keeps a single quote character from counting as both the opening and the closing
// one.
bool EntreAspas(const QString& p) { return p.size() >= 2 && p.startsWith(u'"') && p.endsWith(u'"'); }
// Text without quotes comes back unchanged, so mascara=99 and mascara="99" read the same.
QString SemAspas(const QString& p) { return EntreAspas(p) ? p.mid(1, p.size() - 2) : p; }

// Names are matched with their exact case, and "Blob" gives the Memo type. An unknown name gives
// nullopt, which lets the caller report it with the line number.
std::optional<TipoCampo> TipoPorNome(const QString& nome) {
    static const QHash<QString, TipoCampo> tipos{
        {QStringLiteral("Inteiro"), TipoCampo::Inteiro}, {QStringLiteral("Real"), TipoCampo::Real},
        {QStringLiteral("Data"), TipoCampo::Data},       {QStringLiteral("DataHora"), TipoCampo::DataHora},
        {QStringLiteral("Blob"), TipoCampo::Memo},       {QStringLiteral("Texto"), TipoCampo::Texto}};
    const auto it = tipos.constFind(nome);
    if (it == tipos.constEnd()) return std::nullopt;
    return *it;
}

// The settings of one field or position; false on an unknown word.
bool LeAjustes(const QStringList& palavras, int de, std::vector<AjusteCatalogo>& ajustes, QString& erro) {
    using T = AjusteCatalogo::Tipo;
    static const QHash<QString, T> simples{{QStringLiteral("oculto"), T::Oculto},
                                           {QStringLiteral("visivel"), T::Visivel},
                                           {QStringLiteral("leitura"), T::Leitura},
                                           {QStringLiteral("editavel"), T::Editavel},
                                           {QStringLiteral("centro"), T::Centro}};
    // Reading starts at word "de", after the keyword and the field name or position. The quoted
    // test comes first, so "oculto" in quotes is a label while the bare word hides the field.
    // Settings are kept in the order written.
    for (int i = de; i < palavras.size(); ++i) {
        const QString& p = palavras[i];
        bool ok = false;
        if (EntreAspas(p)) {
            ajustes.push_back({T::Rotulo, SemAspas(p)});
        } else if (simples.contains(p)) {
            ajustes.push_back({simples.value(p), {}});
        } else if ((p.startsWith(u'p') || p.startsWith(u'w')) && (p.mid(1).toInt(&ok), ok)) {
            // A letter followed by a whole number: p3 gives position 3 and w80 gives width 80. The
            // comma expression runs the conversion and then tests its flag, so a word such as "px"
            // falls through to the later tests.
            ajustes.push_back({p.startsWith(u'p') ? T::Posicao : T::Largura, {}, p.mid(1).toInt()});
        } else if (p.startsWith(u'@') && p.size() > 1) {
            ajustes.push_back({T::Tratador, p.mid(1)});
        } else if (p.startsWith(QStringLiteral("mascara="))) {
            ajustes.push_back({T::Mascara, SemAspas(p.mid(8))});
        } else if (p.startsWith(QStringLiteral("formato="))) {
            ajustes.push_back({T::Formato, SemAspas(p.mid(8))});
        } else if (p.startsWith(QStringLiteral("alinha="))) {
            ajustes.push_back({T::AlinhaComo, p.mid(7)});
        } else {
            // Settings read before the bad word are still in the list at this point; both callers
            // fill a local field and drop it on false.
            erro = QStringLiteral("ajuste desconhecido: ") + p;
            return false;
        }
    }
    return true;
}

bool LePadrao(const QStringList& p, PadraoCatalogo& padrao, QString& erro) {
    using T = PadraoCatalogo::Tipo;
    static const QHash<QString, T> tipos{{QStringLiteral("texto"), T::Texto},     {QStringLiteral("limpa"), T::Limpa},
                                         {QStringLiteral("hoje"), T::Hoje},       {QStringLiteral("agora"), T::Agora},
                                         {QStringLiteral("apelido"), T::Apelido}, {QStringLiteral("idusuario"), T::IdUsuario},
                                         {QStringLiteral("proximo"), T::Proximo}, {QStringLiteral("figuras"), T::Figuras},
                                         {QStringLiteral("ultimo"), T::Ultimo}};
    // Word 0 is the keyword, 1 the field, 2 the kind and 3 the optional value, as in: padrao UF
    // texto "SP".
    if (p.size() < 3 || !tipos.contains(p[2])) {
        erro = QStringLiteral("padrão incompleto");
        return false;
    }
    padrao.campo = p[1];
    padrao.tipo = tipos.value(p[2]);
    padrao.valor = p.size() > 3 ? SemAspas(p[3]) : QString();
    // Only these three kinds demand a value. The test counts words instead of looking at the text,
    // so an explicit "" is accepted as an empty value while a missing word is an error.
    const bool precisaValor = padrao.tipo == T::Texto || padrao.tipo == T::Figuras || padrao.tipo == T::Ultimo;
    if (precisaValor && p.size() < 4) {
        erro = QStringLiteral("padrão sem valor");
        return false;
    }
    return true;
}

bool LeLista(const QStringList& p, ListaCatalogo& lista, QString& erro) {
    for (int i = 1; i < p.size(); ++i) {
        const QString& w = p[i];
        // The order of the tests decides: a bare word is taken as the column only in first place
        // and only if no earlier test claims it. So lista TIPO "A" "B" destino=tipo gives column
        // TIPO, options A and B and destination TIPO, while a first word "testada" sets the flag
        // and leaves the column empty.
        if (EntreAspas(w)) lista.opcoes << SemAspas(w);
        else if (w == u"testada") lista.testada = true;
        else if (w == u"redes") lista.redes = true;
        else if (w.startsWith(QStringLiteral("destino="))) lista.destino = w.mid(8).toUpper();
        else if (w.startsWith(QStringLiteral("visivel="))) lista.quandoVisivel = w.mid(8);
        else if (w.startsWith(QStringLiteral("posicao="))) lista.posicao = w.mid(8).toInt();
        else if (lista.coluna.isEmpty() && i == 1) lista.coluna = w;
        else {
            erro = QStringLiteral("palavra desconhecida na lista: ") + w;
            return false;
        }
    }
    return true;
}

// salva <tipo> <coluna> [t.c | "texto"] "mensagem" [erro aviso sepreenchido
// semapelido minusculo legenda="..."]
bool LeRegra(const QStringList& p, RegraGravacao& r, QString& erro) {
    using T = RegraGravacao::Tipo;
    static const QHash<QString, T> tipos{
        {QStringLiteral("obrigatorio"), T::Obrigatorio}, {QStringLiteral("preenchido"), T::Preenchido},
        {QStringLiteral("semapostrofo"), T::SemApostrofo}, {QStringLiteral("proibidos"), T::Proibidos},
        {QStringLiteral("existe"), T::Existe},           {QStringLiteral("unico"), T::Unico},
        {QStringLiteral("empresavisivel"), T::EmpresaVisivel}, {QStringLiteral("dentro"), T::Dentro},
        {QStringLiteral("fora"), T::Fora},               {QStringLiteral("renova"), T::Renova},
        {QStringLiteral("proximo"), T::Proximo},         {QStringLiteral("titulo"), T::Titulo},
        {QStringLiteral("maiusculo"), T::Maiusculo},     {QStringLiteral("funcao"), T::Funcao}};
    // The shortest rule has a kind and a column; anything shorter is reported as an unknown rule
    // before p[2] is read.
    if (p.size() < 3 || !tipos.contains(p[1])) {
        erro = QStringLiteral("regra desconhecida");
        return false;
    }
    r.tipo = tipos.value(p[1]);
    // For the kind "funcao" this word is the function's name, not a column; FuncoesCitadas
    // collects it from here.
    r.coluna = p[2];
    // These kinds compare against a literal text, so their first quoted word is the target and the
    // next one the message. With dentro SEXO "MF" "Sexo inválido" the target is MF; with
    // obrigatorio NOME "Informe o nome" the only text is the message.
    const bool textoAlvo = r.tipo == T::Dentro || r.tipo == T::Fora || r.tipo == T::Proibidos;
    int textos = 0;
    // The words may come in any order. The legenda= test stands before the test for a dot, so a
    // caption with a full stop in it is not mistaken for a table.column target.
    for (int i = 3; i < p.size(); ++i) {
        const QString& w = p[i];
        if (EntreAspas(w)) {
            if (textoAlvo && textos == 0) r.alvo = SemAspas(w);
            else r.mensagem = SemAspas(w);
            ++textos;
        } else if (w == u"erro") r.erro = true;
        else if (w == u"aviso") r.aviso = true;
        else if (w == u"sepreenchido") r.sePreenchido = true;
        else if (w == u"semapelido") r.semApelido = true;
        else if (w == u"minusculo") r.minusculo = true;
        else if (w.startsWith(QStringLiteral("legenda="))) r.legenda = SemAspas(w.mid(8));
        else if (w.contains(u'.') && r.alvo.isEmpty()) r.alvo = w;
        else if (w.startsWith(QStringLiteral("tabela="))) r.alvo = w.mid(7);
        else {
            erro = QStringLiteral("palavra desconhecida na regra: ") + w;
            return false;
        }
    }
    // Checked after the loop because the target may stand anywhere after the column. These two
    // kinds need both a table and a column to look in.
    if ((r.tipo == T::Existe || r.tipo == T::Unico) && !r.alvo.contains(u'.')) {
        erro = QStringLiteral("regra sem tabela.coluna");
        return false;
    }
    return true;
}

// cascata aviso "texto" | fim | relocaliza | limpa | tabela.coluna [empresa] [mostra]
bool LeCascata(const QStringList& p, PassoCascata& c, QString& erro) {
    using T = PassoCascata::Tipo;
    if (p.size() < 2) {
        erro = QStringLiteral("passo de cascata vazio");
        return false;
    }
    // The fixed steps must match in word count too. A notice without a quoted text falls through
    // to the target test below and is refused there for having no dot.
    if (p[1] == u"aviso" && p.size() == 3 && EntreAspas(p[2])) {
        c.tipo = T::Aviso;
        c.texto = SemAspas(p[2]);
        return true;
    }
    if (p.size() == 2 && p[1] == u"fim") { c.tipo = T::EscondeAviso; return true; }
    if (p.size() == 2 && p[1] == u"relocaliza") { c.tipo = T::Relocaliza; return true; }
    if (p.size() == 2 && p[1] == u"limpa") { c.tipo = T::Limpa; return true; }
    if (!p[1].contains(u'.')) {
        erro = QStringLiteral("alvo de cascata sem tabela.coluna: ") + p[1];
        return false;
    }
    // For example, cascata NOTA.CLIENTE empresa gives the text NOTA.CLIENTE with porEmpresa set
    // and mostra left as it was.
    c.tipo = T::Alvo;
    c.texto = p[1];
    for (int i = 2; i < p.size(); ++i) {
        if (p[i] == u"empresa") c.porEmpresa = true;
        else if (p[i] == u"mostra") c.mostra = true;
        else {
            erro = QStringLiteral("palavra desconhecida na cascata: ") + p[i];
            return false;
        }
    }
    return true;
}

// guarda tabela.coluna <campo> "mensagem" [sepreenchido semapelido erro condicao="..."]
// guarda sempre "mensagem" | guarda funcao <Nome>
bool LeGuarda(const QStringList& p, GuardaExclusao& g, QString& erro) {
    // A function guard carries nothing but its name; with further words the line goes on to the
    // other forms and is refused unless one of them fits.
    if (p.size() == 3 && p[1] == u"funcao") {
        g.funcao = p[2];
        return true;
    }
    // Marks where the free words begin: 2 after "sempre", 3 after a target and its field. The loop
    // below then reads the message and flags the same way for both forms.
    int i = 1;
    if (p.size() >= 3 && p[1] == u"sempre") {
        g.sempre = true;
        i = 2;
    } else if (p.size() >= 4 && p[1].contains(u'.')) {
        g.alvo = p[1];
        g.campo = p[2];
        i = 3;
    } else {
        // Also reached by a table.column target with fewer than four words, that is, with nothing
        // after its field.
        erro = QStringLiteral("guarda incompleta");
        return false;
    }
    for (; i < p.size(); ++i) {
        const QString& w = p[i];
        if (EntreAspas(w)) g.mensagem = SemAspas(w);
        else if (w == u"sepreenchido") g.sePreenchido = true;
        else if (w == u"semapelido") g.semApelido = true;
        else if (w == u"erro") g.erro = true;
        else if (w.startsWith(QStringLiteral("condicao="))) g.condicao = SemAspas(w.mid(9));
        else {
            erro = QStringLiteral("palavra desconhecida na guarda: ") + w;
            return false;
        }
    }
    return true;
}

}  // namespace

// Exact, case-sensitive name; nullptr when the table has no entry. Several names of one "tabela"
// line lead to the same entry. The pointer goes into the catalogue's own storage, so it must not
// outlive the catalogue.
const EntradaCatalogo* CatalogoCampos::entrada(const QString& tabela) const {
    const auto it = indicePorTabela.constFind(tabela);
    // The index holds positions, not addresses, so it stays right when the vector grows or the
    // catalogue is copied.
    return it == indicePorTabela.constEnd() ? nullptr : &entradas[*it];
}

// Uses constFind so that asking for an unknown table returns nullptr and adds no empty set of
// rules. The pointer belongs to the catalogue.
const RegrasCatalogo* CatalogoCampos::regrasDe(const QString& tabela) const {
    const auto it = regras.constFind(tabela);
    return it == regras.constEnd() ? nullptr : &*it;
}

// Datasets have a hash of their own, so a dataset and a table may bear the same name without
// sharing rules.
const RegrasCatalogo* CatalogoCampos::regrasDoConjunto(const QString& conjunto) const {
    const auto it = conjuntos.constFind(conjunto);
    return it == conjuntos.constEnd() ? nullptr : &*it;
}

CatalogoCampos InterpretaCatalogoCampos(const QString& texto, QStringList* erros) {
    CatalogoCampos cat;
    // The open section: at most one of entrada, regras and sped is set, and grade goes with
    // entrada. Each accepted header sets its own pointer and clears the others; the lines below
    // are routed by whichever is set.
    EntradaCatalogo* entrada = nullptr;
    GradeCatalogo* grade = nullptr;
    RegrasCatalogo* regras = nullptr;
    GradeCatalogo* sped = nullptr;
    // Line numbers are reported from 1. With a null list the errors are dropped and the parsing
    // itself is the same.
    auto falha = [&](int linha, const QString& erro) {
        if (erros) *erros << QStringLiteral("linha %1: %2").arg(linha).arg(erro);
    };
    const QStringList linhas = texto.split(u'\n');
    for (int n = 0; n < linhas.size(); ++n) {
        // Trimming also removes a carriage return, so text with Windows line ends reads alike. A
        // "#" makes a comment only as the first character; later in a line it is part of a word.
        const QString linha = linhas[n].trimmed();
        if (linha.isEmpty() || linha.startsWith(u'#')) continue;
        const QStringList p = Palavras(linha);
        // The line is not empty and starts with a non-blank, so there is at least one word.
        const QString& chave = p.first();
        QString erro;
        if (chave == u"tabela") {
            cat.entradas.emplace_back();
            entrada = &cat.entradas.back();
            // Lines go to TabGen until an "em" line chooses AuxGen; the choice does not carry over
            // to the next table.
            grade = &entrada->tabGen;
            regras = nullptr;
            sped = nullptr;
            for (int i = 1; i < p.size(); ++i) {
                // The first entry to claim a name keeps it. The repeated name is still listed in
                // the new entry, but lookups by that name go on reaching the old one.
                if (cat.indicePorTabela.contains(p[i])) falha(n + 1, QStringLiteral("tabela repetida: ") + p[i]);
                else cat.indicePorTabela.insert(p[i], int(cat.entradas.size()) - 1);
                entrada->tabelas << p[i];
            }
            // Pointers into the vector move when it grows; the entry being read
            // is always the last one.
            continue;
        }
        if (chave == u"regras" || chave == u"conjunto") {
            if (p.size() != 2) { falha(n + 1, QStringLiteral("nome esperado")); continue; }
            // The subscript creates the rules or reopens those already there, so two blocks with
            // one name add up. Inserting may move a hash's values, which is why the pointer is
            // taken anew at each header.
            regras = chave == u"regras" ? &cat.regras[p[1]] : &cat.conjuntos[p[1]];
            entrada = nullptr;
            grade = nullptr;
            sped = nullptr;
            continue;
        }
        if (chave == u"sped") {
            if (p.size() != 2) { falha(n + 1, QStringLiteral("marca esperada")); continue; }
            // Appended without looking for the same mark, so a repeated mark gets a second grid
            // instead of adding to the first. The pointer is taken after the append, since growth
            // may move the elements.
            cat.sped.emplace_back(p[1], GradeCatalogo{});
            sped = &cat.sped.back().second;
            entrada = nullptr;
            grade = nullptr;
            regras = nullptr;
            continue;
        }
        if (entrada) {
            entrada = &cat.entradas.back();
            if (chave == u"em" && p.size() == 2 && (p[1] == u"TabGen" || p[1] == u"AuxGen")) {
                // Applies to the "campo" and "oculta" lines that follow, up to the next "em" or
                // header.
                grade = p[1] == u"TabGen" ? &entrada->tabGen : &entrada->auxGen;
            } else if (chave == u"cria" && p.size() >= 4 && (p[1] == u"TabGen" || p[1] == u"AuxGen")) {
                // The line names its grid itself and leaves the one chosen by "em" as it is. For
                // example, cria AuxGen TOTAL Real calculado adds a calculated field to AuxGen even
                // while TabGen is current.
                CampoCriado c;
                c.campo = p[2];
                const auto tipo = TipoPorNome(p[3]);
                if (!tipo) { falha(n + 1, QStringLiteral("tipo desconhecido: ") + p[3]); continue; }
                c.tipo = *tipo;
                // A word that is neither flag is read as the size, and one that is not a number
                // gives 0.
                for (int i = 4; i < p.size(); ++i) {
                    if (p[i] == u"calculado") c.calculado = true;
                    else if (p[i] == u"leitura") c.leitura = true;
                    else c.tamanho = p[i].toInt();
                }
                (p[1] == u"TabGen" ? entrada->tabGen : entrada->auxGen).criados.push_back(c);
            } else if (chave == u"oculta") {
                // Short form: oculta A B gives the same two fields as the lines campo A oculto and
                // campo B oculto.
                for (int i = 1; i < p.size(); ++i)
                    grade->campos.push_back({p[i], -1, {{AjusteCatalogo::Tipo::Oculto, {}}}});
            } else if (chave == u"campo" && p.size() >= 2) {
                // The -1 says the field is known by name; in a "sped" section it is the reverse,
                // an empty name and a real position. The field is built apart and added only when
                // all its settings were read.
                CampoCatalogo c{p[1], -1, {}};
                if (!LeAjustes(p, 2, c.ajustes, erro)) { falha(n + 1, erro); continue; }
                grade->campos.push_back(std::move(c));
            } else {
                falha(n + 1, QStringLiteral("linha desconhecida na tabela"));
            }
            continue;
        }
        if (sped) {
            bool ok = false;
            // For example, posicao 3 w80 gives position 3 with a width of 80. The flag stays false
            // when the number is missing or not a number.
            const int pos = p.size() >= 2 ? p[1].toInt(&ok) : -1;
            CampoCatalogo c{QString(), pos, {}};
            // The settings are read only if the start of the line was right. An empty error text
            // below therefore means that the keyword or the number failed, and a filled one comes
            // from LeAjustes.
            if (chave != u"posicao" || !ok || !LeAjustes(p, 2, c.ajustes, erro)) {
                falha(n + 1, erro.isEmpty() ? QStringLiteral("posição esperada") : erro);
                continue;
            }
            sped->campos.push_back(std::move(c));
            continue;
        }
        if (regras) {
            if (chave == u"padrao") {
                PadraoCatalogo pd;
                if (!LePadrao(p, pd, erro)) { falha(n + 1, erro); continue; }
                regras->padroes.push_back(pd);
            } else if (chave == u"chave" && p.size() == 2) {
                // A second "chave" line in the same rules replaces the first, whereas defaults,
                // lists, rules, steps and guards accumulate.
                regras->chave = p[1];
            } else if (chave == u"lista") {
                ListaCatalogo l;
                if (!LeLista(p, l, erro)) { falha(n + 1, erro); continue; }
                regras->listas.push_back(l);
            } else if (chave == u"complemento" && p.size() == 3) {
                // A repeated number replaces the column given before.
                regras->complemento[p[1].toInt()] = p[2];
            } else if (chave == u"salva" || chave == u"salvadet") {
                // Both keywords share one syntax and one reader; "salva" adds to gravacao and
                // "salvadet" to gravacaoDetalhe.
                RegraGravacao r;
                if (!LeRegra(p, r, erro)) { falha(n + 1, erro); continue; }
                (chave == u"salva" ? regras->gravacao : regras->gravacaoDetalhe).push_back(r);
            } else if (chave == u"cascata") {
                PassoCascata c;
                if (!LeCascata(p, c, erro)) { falha(n + 1, erro); continue; }
                // Steps are kept in the order of the lines.
                regras->cascata.push_back(c);
            } else if (chave == u"guarda") {
                GuardaExclusao g;
                if (!LeGuarda(p, g, erro)) { falha(n + 1, erro); continue; }
                regras->guardas.push_back(g);
            } else {
                falha(n + 1, QStringLiteral("linha desconhecida nas regras"));
            }
            continue;
        }
        // Reached only before the first accepted header, since from then on one of the three
        // sections is open.
        falha(n + 1, QStringLiteral("linha fora de uma tabela"));
    }
    return cat;
}

QString TextoCatalogoCampos() {
    // Must run before the file is opened: resources linked in from a static library are not
    // registered by themselves.
    IniciaRecursoCampos();
    QFile f(QStringLiteral(":/registry/campos.txt"));
    // A resource that cannot be opened gives an empty text, which parses to an empty catalogue
    // with no errors.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

const CatalogoCampos& CatalogoCamposRegistro() {
    // Built once, at the first call, and the language guards this against concurrent first calls.
    // Errors are thus logged a single time, and the reference stays good until the program's
    // static objects are destroyed.
    static const CatalogoCampos catalogo = [] {
        QStringList erros;
        CatalogoCampos c = InterpretaCatalogoCampos(TextoCatalogoCampos(), &erros);
        for (const QString& e : erros) RegistraLog(QStringLiteral("Catálogo de campos"), e);
        return c;
    }();
    return catalogo;
}

QString TituloCatalogo(const CatalogoCampos& catalogo, const QString& tabela, const QString& coluna) {
    const EntradaCatalogo* e = catalogo.entrada(tabela);
    // Second try for callers that pass the name in another case; it finds only entries written in
    // lower case.
    if (!e) e = catalogo.entrada(tabela.toLower());
    if (!e) return {};
    for (const GradeCatalogo* g : {&e->tabGen, &e->auxGen})
        for (const CampoCatalogo& c : g->campos) {
            // Column names are compared without regard to case, unlike table names. TabGen is
            // searched before AuxGen.
            if (c.campo.compare(coluna, Qt::CaseInsensitive) != 0) continue;
            // With several labels on one field the last one counts.
            QString rotulo;
            for (const AjusteCatalogo& a : c.ajustes)
                if (a.tipo == AjusteCatalogo::Tipo::Rotulo) rotulo = a.texto;
            // A label with a brace ends the whole search with no title, even if a later field of
            // the same name has a plain one.
            if (rotulo.contains(u'{')) return {};
            static const QRegularExpression f3(QStringLiteral("\\s*\\[\\s*F3\\s*\\]\\s*"), QRegularExpression::CaseInsensitiveOption);
            // The pattern takes the blanks around the key hint with it and leaves one: "Conta [F3]
            // origem" becomes "Conta origem". At the end of a label the blank left over goes with
            // the trim below.
            rotulo.replace(f3, QStringLiteral(" "));
            rotulo = rotulo.trimmed();
            // A field without a label, or with only the hint in it, does not settle the matter;
            // the search goes on to the next field of that name.
            if (!rotulo.isEmpty()) return rotulo;
        }
    return {};
}

QStringList TratadoresCitados(const CatalogoCampos& catalogo) {
    // The list keeps the order of first mention and the set answers whether an id was already
    // seen, so each id comes out once.
    QStringList ids;
    QSet<QString> vistos;
    auto varre = [&](const GradeCatalogo& g) {
        for (const CampoCatalogo& c : g.campos)
            for (const AjusteCatalogo& a : c.ajustes)
                if (a.tipo == AjusteCatalogo::Tipo::Tratador && !vistos.contains(a.texto)) {
                    vistos.insert(a.texto);
                    ids << a.texto;
                }
    };
    for (const EntradaCatalogo& e : catalogo.entradas) {
        varre(e.tabGen);
        varre(e.auxGen);
    }
    return ids;
}

QStringList FuncoesCitadas(const CatalogoCampos& catalogo) {
    // Names come from the "funcao" rules for saving and from the function guards, for tables and
    // datasets alike. The hashes have no fixed order, so the order of the result must not be
    // relied on.
    QStringList nomes;
    auto anota = [&nomes](const QString& n) {
        // Guards of the other forms have no function name, and the empty text is dropped here.
        if (!n.isEmpty() && !nomes.contains(n)) nomes << n;
    };
    for (const QHash<QString, RegrasCatalogo>* h : {&catalogo.regras, &catalogo.conjuntos})
        for (const RegrasCatalogo& r : *h) {
            for (const auto* lista : {&r.gravacao, &r.gravacaoDetalhe})
                for (const RegraGravacao& g : *lista)
                    if (g.tipo == RegraGravacao::Tipo::Funcao) anota(g.coluna);
            for (const GuardaExclusao& g : r.guardas) anota(g.funcao);
        }
    return nomes;
}
