/*
 * Keeps the stored rights (vensenblob) and option rows (cfblob and the local table) in step with
 * the text catalogues built in as resources. InstalaCatalogos has to run first: it fills the lists
 * in FormProceda that the checks compare against, and sets the hooks for the option checks. A
 * check reads the stored rows, parses the catalogue into one wish per key, matches both by
 * lower-cased key, then deletes, updates and inserts. The status of a kept row is left alone,
 * since it is the user's choice. The loaders at the end copy the stored result into lists in
 * FormProceda.
 */
#include "schema/Catalogos.h"

#include "core/Progresso.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "schema/EsquemaConfiguracao.h"
#include "schema/EsquemaMaquina.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

// The catalogues live in a static library: nothing would pull their resource
// object into the program unless it is initialised by name.
static void IniciaRecursoCatalogos() { Q_INIT_RESOURCE(Catalogos); }

namespace {

// The text from the first `abre` to the first `fecha`; empty when either is
// missing or they come in the wrong order.
QString Entre(const QString& linha, QChar abre, QChar fecha) {
    const qsizetype i = linha.indexOf(abre);
    if (i < 0) return {};
    // Both searches start at the beginning of the line, so in "x>y<z>" the first '>' at 1 comes
    // before '<' at 3 and the result is empty, although a proper pair follows.
    const qsizetype j = linha.indexOf(fecha);
    if (j <= i) return {};
    return linha.mid(i + 1, j - i - 1);
}

// A resource that cannot be opened gives an empty list, the same as an empty file. Blank lines at
// the end are dropped, but those in the middle stay, so the readers of the list skip them
// themselves.
QStringList LeRecurso(const QString& nome) {
    // A static local is initialised once, at the first call, so the resource is registered before
    // the first open and not again later.
    static const bool iniciado = [] {
        IniciaRecursoCatalogos();
        return true;
    }();
    (void)iniciado;
    QFile f(QStringLiteral(":/catalogos/") + nome);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList linhas = QString::fromUtf8(f.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")));
    while (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
    return linhas;
}

// Callers join the result straight to the statement and add no quotes of their own; a value meant
// to be NULL must be chosen before this call.
QString Q(const QString& v) { return CitaTextoSql(v); }

// Turns "05/03/2024" into "2024-03-05". Text that is not such a date gives an empty string, which
// VerificaOpcoes takes as nothing to do and ValoresNovoDireito writes as NULL.
QString DataIso(const QString& dataBr) {
    return QDate::fromString(dataBr, QStringLiteral("dd/MM/yyyy")).toString(QStringLiteral("yyyy-MM-dd"));
}

// A stored right or option row, as far as the checks look at it.
struct LinhaGuardada {
    // The row number is what the delete lists name and what lets the later insert land on the
    // existing row. The other columns are held as text so that they compare directly with the
    // catalogue's text.
    qint64 recno = 0;
    QString nome, status, principal, secundario, terciario, quaternario, mobile, data, testado, idCfblob;
};

// A column that the result does not have reads as empty text instead of failing.
QString Texto(Consulta& q, const char* coluna) {
    const Campo c = q.campoSeExiste(QString::fromLatin1(coluna));
    return c.valido() ? c.comoTextoSql() : QString();
}

// Every row of the statement, in the order read; false when it could not be
// read at all.
bool LeLinhas(Conexao& conexao, const QString& sql, QList<LinhaGuardada>& linhas) {
    // Rows are appended, so the caller passes an empty list. False must stay distinct from a table
    // without rows: taking a failed read for an empty table would make the checks insert the whole
    // catalogue again.
    Consulta q(&conexao);
    AbreSql(q, conexao, sql, true);
    if (!q.ativo()) return false;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        LinhaGuardada l;
        l.recno = q.campo(QStringLiteral("recno")).comoInteiro();
        l.nome = Texto(q, "nome");
        l.status = Texto(q, "status");
        l.principal = Texto(q, "principal");
        l.secundario = Texto(q, "secundario");
        l.terciario = Texto(q, "terciario");
        l.quaternario = Texto(q, "quaternario");
        l.mobile = Texto(q, "mobile");
        l.data = Texto(q, "data");
        l.testado = Texto(q, "testado");
        l.idCfblob = Texto(q, "id_cfblob");
        linhas << l;
    }
    q.fecha();
    return true;
}

// Keys compare as the server compares them: without regard to case.
QString ChaveDe(const QString& nome) { return nome.trimmed().toLower(); }

// What the catalogue wants for one key, in catalogue order: the first line of
// a key gives a new row its status, the last one its tree levels (a key
// listed twice is written once, then updated by its second line).
struct Desejo {
    LinhaCatalogo linha;
    QString statusNovo;
};

// Fills porChave and returns its keys separately, because a QHash keeps no order and new rows are
// to be written in catalogue order. Blank lines are not counted as progress: with 10 lines of
// which 2 are blank, the last report is (8, 10).
QList<QString> Desejos(const QStringList& catalogo, bool opcao, QHash<QString, Desejo>& porChave,
                       const std::function<void(int, int)>& andamento = {}) {
    int feito = 0;
    QList<QString> ordem;
    for (const QString& texto : catalogo) {
        if (texto.trimmed().isEmpty()) continue;
        const LinhaCatalogo l = InterpretaLinhaCatalogo(texto, opcao);
        const QString chave = ChaveDe(l.nome);
        auto it = porChave.find(chave);
        if (it == porChave.end()) {
            // The status is set apart here because linha may be replaced. If a key comes first
            // with status T and again with F and other levels, a new row gets T with the levels,
            // name and mobile value of the second line.
            porChave.insert(chave, {l, l.status});
            ordem << chave;
        } else {
            it->linha = l;
        }
        if (andamento) andamento(++feito, int(catalogo.size()));
    }
    return ordem;
}

// Compares exactly, unlike the keys: a level that differs only in upper or lower case counts as
// changed and is written again.
bool MesmosNiveis(const LinhaGuardada& g, const LinhaCatalogo& l) {
    return g.principal == l.principal && g.secundario == l.secundario && g.terciario == l.terciario &&
           g.quaternario == l.quaternario;
}

// Gives "3,7" for 3 and 7. An empty list would give "in ()", which the server rejects, so callers
// test for that first.
QString ListaRecnos(const QList<qint64>& recnos) {
    QStringList t;
    for (qint64 r : recnos) t << QString::number(r);
    return t.join(QLatin1Char(','));
}

// ---- options: cfblob and cfgrlblob<n> ------------------------------------------------

struct AlvoOpcoes {
    // Not owned. It serves the reads, and the writes only when local is false.
    Conexao* conexao;
    QString tabela;
    QStringList catalogo;
    QString data;  // yyyy-mm-dd
    QString aviso;
    bool local;
};

// The local executor takes no connection, so for a local target a.conexao has no part in the
// write.
bool ExecutaOpcao(const AlvoOpcoes& a, const QString& sql, bool mostra) {
    return a.local ? ExecutaSqlLocal(sql, mostra, true) : ExecutaSqlSemReplicacao(sql, a.conexao, mostra, true);
}

// Works from cheap to costly: a one-row date test, then the full read and comparison, then at most
// three writes. A failed write does not stop those after it, but it turns the result to false; a
// failed read ends the check at once.
bool VerificaOpcoes(const AlvoOpcoes& a) {
    bool ok = true;
    if (!FormProceda || a.data.isEmpty()) return ok;
    FormProceda->MostrarAvisoProcesso(a.aviso);
    // Clears the notice on each way out, early returns included. FormProceda is tested again
    // because the destructor runs only after all the work is done.
    struct Esconde {
        ~Esconde() {
            if (FormProceda) FormProceda->MostrarAvisoProcesso(QString());
        }
    } esconde;

    // Stands before the date test, so it runs even when the rows are up to date, and before the
    // full read, so the levels are compared under the new name.
    ok &= ExecutaOpcao(
        a, QStringLiteral("update ") + a.tabela + QStringLiteral(" set principal='Morneta' where principal='Dedized'"),
        false);
    {
        // One older row is enough to go on. With a catalogue date of 2024-03-05, a row dated
        // 2024-03-04 or without a date starts the comparison, while rows of 2024-03-05 or later do
        // not. A changed catalogue therefore needs a later date in FormProceda to reach rows that
        // are already stamped.
        Consulta q(a.conexao);
        AbreSql(q, *a.conexao,
                QStringLiteral("select recno from ") + a.tabela + QStringLiteral(" where data<'") + a.data +
                    QStringLiteral("' or data is null limit 0,1"),
                true);
        if (!q.ativo()) return false;  // shown by the opener
        if (q.vazio()) return ok;      // every row is up to date
    }

    QList<LinhaGuardada> guardadas;
    if (!LeLinhas(*a.conexao,
                  QStringLiteral("select recno,principal,mobile,nome,secundario,terciario,quaternario,data,testado,"
                                 "status,id_cfblob from ") + a.tabela + QStringLiteral(" order by recno"),
                  guardadas))
        return false;

    QHash<QString, Desejo> desejos;
    const QList<QString> ordem = Desejos(a.catalogo, true, desejos);

    // The first stored row of a key is the one the catalogue keeps; later
    // duplicates and keys the catalogue dropped go.
    QHash<QString, const LinhaGuardada*> mantidas;
    QList<qint64> apagar;
    // Counts the rows about to be deleted too, so their numbers are not handed out again in this
    // run. With 40 as the highest, the new rows get 41, 42 and so on; text that is no number
    // counts as 0.
    qint64 maiorId = 0;
    // mantidas points into guardadas, so that list must not change until the values are built.
    // With "Abc" in row 5 and "abc" in row 8, row 5 is kept and row 8 goes to the delete list.
    for (const LinhaGuardada& g : guardadas) {
        maiorId = std::max(maiorId, g.idCfblob.toLongLong());
        const QString chave = ChaveDe(g.nome);
        if (!desejos.contains(chave) || mantidas.contains(chave)) apagar << g.recno;
        else mantidas.insert(chave, &g);
    }

    QStringList valores;
    for (const QString& chave : ordem) {
        const Desejo& d = desejos[chave];
        const LinhaCatalogo& l = d.linha;
        const LinhaGuardada* g = mantidas.value(chave);
        // Rows that already match are left out here and get their new date from the table-wide
        // update below.
        if (g && g->mobile == l.mobile && MesmosNiveis(*g, l)) continue;
        // An existing row keeps its status (the user's choice) and its number.
        valores << QStringLiteral("(%1,%2,%3,%4,%5,%6,%7,%8,'S',%9,%10)")
                       .arg(g ? QString::number(g->recno) : QStringLiteral("NULL"),
                            Q(g ? g->nome : l.nome), Q(g ? g->status : d.statusNovo), Q(l.principal), Q(l.secundario),
                            Q(l.terciario), Q(l.quaternario), Q(l.mobile), Q(a.data),
                            g ? (g->idCfblob.isEmpty() ? QStringLiteral("NULL") : Q(g->idCfblob))
                              : QString::number(++maiorId));
    }

    if (!apagar.isEmpty())
        ok &= ExecutaOpcao(a,
                           QStringLiteral("delete from ") + a.tabela + QStringLiteral(" where recno in (") +
                               ListaRecnos(apagar) + QLatin1Char(')'),
                           false);
    // Gives the unchanged rows the new date, without which the test at the top would find them old
    // each time. It follows the delete so that only remaining rows are touched; new rows bring
    // their own stamp in the insert.
    ok &= ExecutaOpcao(
        a,
        QStringLiteral("update ") + a.tabela + QStringLiteral(" set testado='S',data='") + a.data + QLatin1Char('\''),
        true);
    // A row that carries its recno collides with the stored one and takes the update list, while
    // one with NULL is added under a new number. Neither nome nor status is in that list, which is
    // what preserves the user's setting.
    if (!valores.isEmpty())
        ok &= ExecutaOpcao(
            a,
            QStringLiteral("insert into ") + a.tabela +
                QStringLiteral(" (recno,nome,status,principal,secundario,terciario,quaternario,mobile,testado,"
                               "data,id_cfblob) values ") +
                valores.join(QLatin1Char(',')) +
                QStringLiteral(" on duplicate key update principal=values(principal),"
                               "secundario=values(secundario),terciario=values(terciario),"
                               "quaternario=values(quaternario),mobile=values(mobile),testado='S',"
                               "data=values(data)"),
            true);
    return ok;
}

// The check and the loader both take the name from here, so they work on the same table.
QString TabelaLocalOpcoes() { return TabelaCfgrlBlob.toLower(); }

// ---- rights -------------------------------------------------------------------------------

// The keys the user already has, lower-cased.
QHash<QString, bool> ChavesDoUsuario(const QString& idVendedor) {
    // Only the presence of a key matters; the stored bool is never read. FormProceda is used
    // without a test, so callers check it beforehand.
    QHash<QString, bool> chaves;
    Conexao& rede = FormProceda->ZelvarRede;
    Consulta q(&rede);
    AbreSql(q, rede, QStringLiteral("select nome from vensenblob where id_vendedor=") + Q(idVendedor), true);
    if (q.ativo())
        for (q.primeiro(); !q.eof(); q.proximo()) chaves.insert(ChaveDe(q.campo(0).comoTexto()), true);
    return chaves;
}

// The nine values follow the column list in InsereDireitos; a change to one needs the same change
// in the other.
QString ValoresNovoDireito(const QString& idVendedor, const LinhaCatalogo& l, const QString& status,
                           const QString& data) {
    // All the texts go into a single arg call, which replaces the markers in one pass. Chained
    // calls would take a "%3" inside a name for a marker.
    return QStringLiteral("(%1,%2,%3,%4,%5,%6,%7,%8,%9)")
        .arg(Q(idVendedor), Q(l.nome), Q(status), Q(l.principal), Q(l.secundario), Q(l.terciario), Q(l.quaternario),
             Q(l.mobile), data.isEmpty() ? QStringLiteral("NULL") : Q(data));
}

// Having nothing to add counts as success, so callers can go on to their next statement.
bool InsereDireitos(const QStringList& valores, bool mostra) {
    if (valores.isEmpty()) return true;
    return ExecutaSqlSemReplicacao(QStringLiteral("insert into vensenblob (id_vendedor,nome,status,principal,secundario,"
                                           "terciario,quaternario,mobile,data) values ") +
                                valores.join(QLatin1Char(',')),
                            &FormProceda->ZelvarRede, mostra, true);
}

} // namespace

// ---- parsing and loading -----------------------------------------------------------------

LinhaCatalogo InterpretaLinhaCatalogo(const QString& linha, bool opcao) {
    // An option line such as "[A]<B>(C)|D!{key}/T\&12" gives the levels A, B, C and D, the name
    // key, status T and mobile 12. The first level is read only when '[' opens the line, and
    // without a ']' it takes the rest of the line.
    LinhaCatalogo l;
    if (linha.startsWith(u'[')) {
        const qsizetype fim = linha.indexOf(u']');
        l.principal = fim < 0 ? linha.mid(1) : linha.mid(1, fim - 1);
    }
    l.secundario = Entre(linha, u'<', u'>');
    l.terciario = Entre(linha, u'(', u')');
    l.quaternario = Entre(linha, u'|', u'!');
    l.nome = Entre(linha, u'{', u'}');
    if (opcao) {
        l.status = Entre(linha, u'/', u'\\');
    } else {
        // For a right, the status is the single character after '#', so "#T" gives T; without a
        // '#' the first character of the line is used.
        const qsizetype i = linha.indexOf(u'#');
        l.status = i >= 0 ? linha.mid(i + 1, 1) : linha.left(1);
    }
    const qsizetype e = linha.indexOf(u'&');
    // Takes up to 50 characters after the '&' with no closing mark, so whatever follows on the
    // line becomes part of the value.
    if (e >= 0) l.mobile = linha.mid(e + 1, 50).trimmed();
    return l;
}

QStringList CatalogoDireitos() { return LeRecurso(QStringLiteral("direitos.txt")); }
QStringList CatalogoOpcoesRede() { return LeRecurso(QStringLiteral("opcoesrede.txt")); }
QStringList CatalogoOpcoesLocal() { return LeRecurso(QStringLiteral("opcoeslocal.txt")); }

// Must come before the checks, which delete stored rows whose key is not in these lists.
void CarregaCatalogos(TFormProceda& proceda) {
    proceda.SenhaBase = CatalogoDireitos();
    proceda.ConfigBase = CatalogoOpcoesRede();
    proceda.ConfigBaseLocal = CatalogoOpcoesLocal();
}

// Without FormProceda the hooks stay as they were, so the form has to exist before this call. The
// hooked functions look up FormProceda again each time they run.
void InstalaCatalogos() {
    if (!FormProceda) return;
    CarregaCatalogos(*FormProceda);
    VerificaConfiguracaoRedeNovaGancho = [] { return VerificaConfiguracaoRedeNova(); };
    VerificaConfiguracaoLocalNovaGancho = [] { return VerificaConfiguracaoLocalNova(); };
}

// ---- rights ---------------------------------------------------------------------------------

bool CriarPrimeiroDireito(const QString& apelido, const QString& status, bool mostra) {
    // Adds the catalogue keys the user lacks, all with the status passed in rather than the
    // catalogue's; rows already there stay as they are. An unknown apelido gives false before
    // anything is written or shown.
    if (!FormProceda) return false;
    const QString id = ValorSql(QStringLiteral("select id_vendedor from vendedor where apelido=") + Q(apelido),
                                &FormProceda->ZelvarRede);
    if (id.isEmpty()) return false;
    // MemoApoio is shared, and memo refers to it rather than to a copy, so nothing called from the
    // loop may refill it.
    FormProceda->MemoApoio = FormProceda->SenhaBase;
    const QStringList& memo = FormProceda->MemoApoio;
    JanelaProgresso(QString(), QStringLiteral("criar"), QStringLiteral("Ativando primeiro acesso"), 0,
                    int(memo.size()));

    QHash<QString, bool> tem = ChavesDoUsuario(id);
    const QString data = DataIso(FormProceda->DataDireitos);
    QStringList valores;
    for (const QString& texto : memo) {
        // Steps before the blank test, so the bar moves once per line and reaches the total it was
        // opened with.
        JanelaProgresso(QString(), QStringLiteral("andamento"), QString(), 1, 0);
        if (texto.trimmed().isEmpty()) continue;
        const LinhaCatalogo l = InterpretaLinhaCatalogo(texto, false);
        const QString chave = ChaveDe(l.nome);
        if (tem.contains(chave)) continue;
        // Marks the key as present so that a second line for it is skipped. Here the first line
        // decides the levels as well, unlike in VerificaDireitosNovos, where the last one does.
        tem.insert(chave, true);
        valores << ValoresNovoDireito(id, l, status, data);
    }
    // New rows are inserted without id_cfblob, because recno is known only afterwards; this update
    // fills it in for every user's unlinked rows and is skipped when the insert fails. The window
    // is closed in both cases.
    const bool ok =
        InsereDireitos(valores, mostra) &&
        ExecutaSqlSemReplicacao(
            QStringLiteral("update vensenblob set id_cfblob=recno where id_cfblob is null or id_cfblob=''"),
            &FormProceda->ZelvarRede, mostra, true);
    JanelaProgresso(QString(), QStringLiteral("fechar"), QString(), 0, 0);
    return ok;
}

bool VerificaDireitosNovos(const QString& idVendedor, const QString& tabela0,
                           const std::function<void(int, int)>& andamento) {
    if (!FormProceda) return true;
    // The table name is code's, but it reaches the statement text.
    const QString tabela = IdentificadorSqlValido(tabela0) ? tabela0 : QStringLiteral("vensenblob");
    Conexao& rede = FormProceda->ZelvarRede;
    const QString id = Q(idVendedor);
    const QString data = DataIso(FormProceda->DataDireitos);

    // There is no date shortcut as there is for the options: the user's rows are read and compared
    // in full on each call.
    QList<LinhaGuardada> guardadas;
    if (!LeLinhas(rede,
                  QStringLiteral("select recno,nome,status,principal,secundario,terciario,quaternario,mobile,data,"
                                 "testado,id_cfblob from ") + tabela + QStringLiteral(" where id_vendedor=") + id +
                      QStringLiteral(" order by recno"),
                  guardadas))
        return false;

    // Reports zero first, so the caller learns the total before the parsing starts.
    if (andamento) andamento(0, int(FormProceda->SenhaBase.size()));
    QHash<QString, Desejo> desejos;
    const QList<QString> ordem = Desejos(FormProceda->SenhaBase, false, desejos, andamento);

    QHash<QString, const LinhaGuardada*> mantidas;
    QList<qint64> apagar;
    for (const LinhaGuardada& g : guardadas) {
        const QString chave = ChaveDe(g.nome);
        if (!desejos.contains(chave) || mantidas.contains(chave)) apagar << g.recno;
        else mantidas.insert(chave, &g);
    }

    QStringList valores;
    bool novos = false;
    for (const QString& chave : ordem) {
        const Desejo& d = desejos[chave];
        const LinhaCatalogo& l = d.linha;
        const LinhaGuardada* g = mantidas.value(chave);
        // Stricter than the option check, because no table-wide stamp follows: date, testado and
        // link must be right as well. Row 12 with id_cfblob 7 is written again with 12, and a new
        // DataDireitos rewrites all the kept rows.
        if (g && MesmosNiveis(*g, l) && g->mobile == l.mobile && g->data == data && g->testado == QLatin1String("S") &&
            g->idCfblob == QString::number(g->recno))
            continue;
        // Only rows without a recno need the closing update; kept rows already carry their link in
        // the values.
        novos = novos || !g;
        valores << QStringLiteral("(%1,%2,%3,%4,%5,%6,%7,%8,%9,%10,'S',%11)")
                       .arg(g ? QString::number(g->recno) : QStringLiteral("NULL"), id, Q(g ? g->nome : l.nome),
                            Q(g ? g->status : d.statusNovo), Q(l.principal), Q(l.secundario), Q(l.terciario),
                            Q(l.quaternario), Q(l.mobile), Q(data),
                            g ? QString::number(g->recno) : QStringLiteral("NULL"));
    }

    // A statement that fails is logged by the executor and stops the rest:
    // the next sign-in compares the stored rights with the catalogue again
    // and writes what is still missing.  (No transaction: the sign-in's
    // statement count is kept to the read and these writes.)
    bool ok = true;
    if (!apagar.isEmpty())
        ok =
            ExecutaSqlSemReplicacao(QStringLiteral("delete from ") + tabela + QStringLiteral(" where id_vendedor=") +
                                        id + QStringLiteral(" and recno in (") + ListaRecnos(apagar) + QLatin1Char(')'),
                                    &rede, false, true);
    // Differs from the options' insert in that id_cfblob is also updated, which repairs a wrong
    // link in a kept row. The status is again missing from the update list, so a right that was
    // granted or withdrawn stays so.
    if (ok && !valores.isEmpty())
        ok = ExecutaSqlSemReplicacao(
            QStringLiteral("insert into ") + tabela +
                QStringLiteral(" (recno,id_vendedor,nome,status,principal,secundario,terciario,quaternario,mobile,"
                               "data,testado,id_cfblob) values ") +
                valores.join(QLatin1Char(',')) +
                QStringLiteral(" on duplicate key update principal=values(principal),secundario=values(secundario),"
                               "terciario=values(terciario),quaternario=values(quaternario),mobile=values(mobile),"
                               "data=values(data),testado='S',id_cfblob=values(id_cfblob)"),
            &rede, false, true);
    // The null test is needed on its own, since comparing NULL with recno is never true in SQL and
    // fresh rows would be passed over.
    if (ok && novos)
        ok = ExecutaSqlSemReplicacao(QStringLiteral("update ") + tabela +
                                         QStringLiteral(" set id_cfblob=recno where id_vendedor=") + id +
                                         QStringLiteral(" and (id_cfblob is null or id_cfblob<>recno)"),
                                     &rede, false, true);
    if (!ok)
        RegistraLog(QStringLiteral("Direitos"), QStringLiteral("direitos do usuário ") + idVendedor +
                                                    QStringLiteral(" não gravados por inteiro: ") + rede.erro().mensagem);
    return ok;
}

// Turns the text in vendedor.direitos, one right per line, into rows for the keys the user does
// not have yet. The result reports the insert alone.
bool TransfereDireitoAntigo(const QString& idVendedor) {
    bool ok = true;
    if (!FormProceda) return ok;
    const QString texto = ValorSql(QStringLiteral("select direitos from vendedor where id_vendedor=") + Q(idVendedor),
                                   &FormProceda->ZelvarRede);
    // An empty text still splits into one empty line, which the loop skips, so a user without old
    // rights adds nothing.
    FormProceda->MemoApoio = texto.split(QRegularExpression(QStringLiteral("\r?\n")));
    QHash<QString, bool> tem = ChavesDoUsuario(idVendedor);
    QStringList valores;
    for (const QString& linha : FormProceda->MemoApoio) {
        if (linha.trimmed().isEmpty()) continue;
        const LinhaCatalogo l = InterpretaLinhaCatalogo(linha, false);
        const QString chave = ChaveDe(l.nome);
        if (tem.contains(chave)) continue;
        tem.insert(chave, true);
        // The old lines mark a granted right by "[T]" anywhere in the text, so the status the
        // parser found is not used; a line without the mark becomes F.
        const QString status = linha.contains(QLatin1String("[T]")) ? QStringLiteral("T") : QStringLiteral("F");
        valores << ValoresNovoDireito(idVendedor, l, status, QString());
    }
    ok &= InsereDireitos(valores, true);
    // Logged by the executor when it fails; the rows without a link are
    // found by the same condition at the next transfer.
    (void)ExecutaSqlSemReplicacao(
        QStringLiteral("update vensenblob set id_cfblob=recno where id_cfblob is null or id_cfblob=''"),
        &FormProceda->ZelvarRede, false, true);
    return ok;
}

// The list is emptied before the read, so a failed query leaves the user with no rights instead of
// the previous user's. Names are stored in lower case, and a case-sensitive look-up must use the
// same form.
void CarregaListaDireitos(const QString& idVendedor) {
    if (!FormProceda) return;
    Conexao& rede = FormProceda->ZelvarRede;
    FormProceda->ListaDireitos.clear();
    Consulta q(&rede);
    AbreSql(q, rede,
            QStringLiteral("select nome,status from vensenblob where id_vendedor=") + Q(idVendedor) +
                QStringLiteral(" and status='T'"),
            true);
    if (!q.ativo()) return;
    for (q.primeiro(); !q.eof(); q.proximo()) FormProceda->ListaDireitos << q.campo(0).comoTexto().toLower();
}

// ---- options ----------------------------------------------------------------------------------

bool VerificaConfiguracaoRedeNova() {
    bool ok = true;
    if (!FormProceda) return ok;
    // The values are matched to the fields of AlvoOpcoes by position, so reordering that struct
    // means changing this call and the local one.
    ok &= VerificaOpcoes({&FormProceda->ZelvarRede, QStringLiteral("cfblob"), FormProceda->ConfigBase,
                          DataIso(FormProceda->DataConfigRede), QStringLiteral("Verificando Novas Configurações"),
                          false});
    return ok;
}

bool VerificaConfiguracaoLocalNova() {
    bool ok = true;
    if (!FormProceda) return ok;
    ok &= VerificaOpcoes({&FormProceda->ZelvarLocal, TabelaLocalOpcoes(), FormProceda->ConfigBaseLocal,
                          DataIso(FormProceda->DataConfigLocal),
                          QStringLiteral("Verificando Novas Configurações Locais"), true});
    return ok;
}

// Reads the tables as they stand, so rows added by the option checks show up only if those ran
// before.
void MontaMemoConfigoRedeLocalDireito() {
    if (!FormProceda) return;
    auto carrega = [](Conexao& conexao, const QString& tabela, QStringList& ligadas, QStringList& todas) {
        // Both lists are cleared before the query, so a failed read leaves them empty rather than
        // out of date.
        ligadas.clear();
        todas.clear();
        Consulta q(&conexao);
        AbreSql(q, conexao, QStringLiteral("select nome,status from ") + tabela, true);
        if (!q.ativo()) return;
        for (q.primeiro(); !q.eof(); q.proximo()) {
            const QString nome = q.campo(0).comoTexto();
            // With A on T and B on F, todas holds A and B and ligadas only A, which lets an option
            // that is switched off be told from one that has no row. The names keep their stored
            // case, unlike those in ListaDireitos.
            todas << nome;
            if (q.campo(1).comoTexto() == QLatin1String("T")) ligadas << nome;
        }
    };
    carrega(FormProceda->ZelvarRede, QStringLiteral("cfblob"), FormProceda->ListaConfigRede,
            FormProceda->ListaConfigRedeTotal);
    carrega(FormProceda->ZelvarLocal, TabelaLocalOpcoes(), FormProceda->ListaConfigLocal,
            FormProceda->ListaConfigLocalTotal);
}
