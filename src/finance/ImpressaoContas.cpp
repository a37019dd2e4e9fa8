/*
 * Turns the finance list into what its reports and its text export need. The cross-tab and the
 * cheque copy take the SQL text of the list, in part or whole, and read the data again, while the
 * trade notes and the export walk the open list itself and leave its cursor on the first row.
 * Report rows go into work tables that are cleared or created before they are filled, and a failed
 * write reaches the caller as -1 or as a false flag, so that half-filled tables are not printed.
 * The set of marked recnos narrows the cheque copy and, on request, the export.
 */
#include "finance/ImpressaoContas.h"

#include "common/RotinasSql.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Dinheiro.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Numeros.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "schema/MaquinaTabelas.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/sys/MascaraNumerica.h"

#include <QFile>
#include <QHash>
#include <QTextStream>

namespace {

Conexao& Rede() { return FormProceda->ZelvarRede; }
// Connects whenever the scratch connection is found closed, so the callers here need not open it
// themselves.
Conexao& Tmp() {
    Conexao& t = FormProceda->Tmp;
    if (!t.conectado()) t.conecta();
    return t;
}
Conexao& Local() {
    Conexao& t = FormProceda->ZelvarLocal;
    if (!t.conectado()) t.conecta();
    return t;
}

// Reads a column the query may not have: an absent one gives an empty text, so the same routine
// serves lists whose columns differ.
QString Texto(const Consulta& q, const char* nome) {
    const Campo f = q.campoSeExiste(QString::fromLatin1(nome));
    return f.valido() ? f.comoTexto() : QString();
}

// The order is the layout of the export: LinhaTxt writes these first, one position each, then uses
// the same names to keep a column from appearing twice. Adding, removing or moving a name shifts
// the values after it for whoever reads the file.
const char* const ColunasFixas[] = {"recno",          "empresa",         "tipo",          "custoprincipal",
                                    "custosecundario", "formapagamento",  "documento",     "datadocumento",
                                    "cliente",        "datavencimento",  "valorprevisto", "datapagamento",
                                    "valorreal",      "clienteconta",    "numerodocumento", "tipolancamento",
                                    "conciliado",     "anexado",         "datahoraatualizado", "operador",
                                    "valororiginal",  "datacompetencia", "documentoauxiliar"};

}  // namespace

namespace ImpressaoContas {

// "1234-F2" gives "1234": the marker is found at index 4 and the four characters before it are
// kept. A document without the marker is its own invoice number, and one that begins with it gives
// an empty text.
QString FaturaDoDocumento(const QString& documento) {
    const int i = int(documento.indexOf(QStringLiteral("-F")));
    return i < 0 ? documento : documento.left(i);
}

// The table is cleared before the list is looked at, so an inactive list returns 0 and leaves no
// rows of an earlier run behind. Every row of the list is visited, which moves the cursor the
// caller handed in.
int MontaDuplicata(Consulta& lista) {
    if (!LimpaTabelaTmp(TabelaImpDup, QStringLiteral("loc"))) return -1;
    int linhas = 0;
    if (!lista.ativo()) return 0;
    for (lista.primeiro(); !lista.eof(); lista.proximo()) {
        const double valor = lista.campo(u"ValorPrevisto").comoReal();
        const QString documento = Texto(lista, "Documento");
        QHash<QString, QString> c;
        // The entry holds just the client's trade name, so the address data is looked up by
        // fantasia for each row. The keys are stored in lower case and must be asked for that way.
        // When no client is found the map stays empty, each value reads as an empty text, and the
        // duplicate is still written.
        Consulta cli(&Rede());
        if (AbreSql(cli, Rede(), QStringLiteral("select nome,endereco,numero,bairro,cep,cidade,uf,InscricaoEstadual,"
                                                "FoneComercial,FoneResidencial,cpf,Cgc from cliente where fantasia=") +
                                     Aspas(Texto(lista, "Cliente"))) &&
            cli.ativo() && !cli.vazio())
            for (const char* n : {"nome", "endereco", "numero", "bairro", "cep", "cidade", "uf", "InscricaoEstadual",
                                  "FoneComercial", "FoneResidencial", "cpf", "Cgc"})
                c.insert(QString::fromLatin1(n).toLower(), Texto(cli, n));
        // Tells an unregistered client from one with blank fields: without it the joined address
        // of street, comma and number would come out as a lone comma.
        const bool cadastrado = !c.isEmpty();
        // The test is made on the amount rounded to cents, so 0.004 counts as zero and is written
        // as ZERO instead of going through the spelling routine.
        const QString extenso = Dinheiro::deDouble(valor).arredondado(2) == Dinheiro() ? QStringLiteral("ZERO")
                                                                                       : Maiusculo(ValorPorExtenso(valor));
        // The business phone wins and the home phone is the fallback. A number made only of blanks
        // counts as missing.
        const QString fone = c.value(QStringLiteral("fonecomercial")).trimmed().isEmpty()
                                 ? c.value(QStringLiteral("foneresidencial"))
                                 : c.value(QStringLiteral("fonecomercial"));
        // The same preference as for the phone: cgc when it is filled, otherwise cpf.
        const QString cpfcgc =
            c.value(QStringLiteral("cgc")).trimmed().isEmpty() ? c.value(QStringLiteral("cpf")) : c.value(QStringLiteral("cgc"));
        const QDate emissao = lista.campo(u"DataDocumento").comoData();
        const QDate vencimento = lista.campo(u"DataVencimento").comoData();
        // One amount fills both the invoice and the duplicate value. For document "1234-F2" the
        // duplicata column gets "1234-F2" and fatura gets "1234". The values follow the order of
        // the column list, so the two must be changed together.
        if (!ExecutaSqlLocal(
                QStringLiteral("insert into ") + TabelaImpDup +
                    QStringLiteral(
                        " (EMISSAO,cliente,endereco,bairro,cep,municipio,uf,inscricaoestadual,fonefax,cpfcgc,"
                        "VALORFATURA,VALORDUPLICATA,duplicata,VENCIMENTOFATURA,extenso,fatura,numeronota) values (") +
                    DataSql(emissao.isValid() ? DataParaTexto(emissao) : QString()) + u',' +
                    Aspas(c.value(QStringLiteral("nome"))) + u',' +
                    Aspas(cadastrado ? c.value(QStringLiteral("endereco")) + u',' + c.value(QStringLiteral("numero"))
                                     : QString()) +
                    u',' + Aspas(c.value(QStringLiteral("bairro"))) + u',' + Aspas(c.value(QStringLiteral("cep"))) +
                    u',' + Aspas(c.value(QStringLiteral("cidade"))) + u',' + Aspas(c.value(QStringLiteral("uf"))) +
                    u',' + Aspas(c.value(QStringLiteral("inscricaoestadual"))) + u',' + Aspas(fone) + u',' +
                    Aspas(cpfcgc) + u',' + FloatSql(valor) + u',' + FloatSql(valor) + u',' + Aspas(documento) + u',' +
                    DataSql(vencimento.isValid() ? DataParaTexto(vencimento) : QString()) + u',' + Aspas(extenso) +
                    u',' + Aspas(FaturaDoDocumento(documento)) + QStringLiteral(",'')"),
                true, true)) {
            // Shown by the executor; a fatura missing a duplicate must not print.
            lista.primeiro();
            // The rows inserted before the failure stay in the table until the next run clears it,
            // so the caller must test for -1 before printing.
            return -1;
        }
        ++linhas;
    }
    lista.primeiro();
    return linhas;
}

// "select * from recpag where tipo=1 order by recno" gives " where  tipo=1  ": the 5 skipped
// characters are the word itself, and the cut ends just before the order clause. Without an order
// clause the length is -1, which takes the rest of the text. Without a condition the result is
// empty, a case TotalPorContraparte handles when it adds its own.
QString CondicaoLista(const QString& sqlLista) {
    const int w = int(sqlLista.indexOf(QStringLiteral("where"), 0, Qt::CaseInsensitive));
    if (w < 0) return {};
    const int o = int(sqlLista.indexOf(QStringLiteral("order"), w, Qt::CaseInsensitive));
    return QStringLiteral(" where ") + sqlLista.mid(w + 5, o < 0 ? -1 : o - w - 5) + u' ';
}

// Builds one table with the counterpart names and one with a row per month, where column clienteN
// of both belongs to the same counterpart. The table name becomes part of the SQL, so it is
// reduced to one of two fixed names. The early returns leave both scratch names empty and feito
// false.
TabelasTotais TotalPorContraparte(const QString& sqlLista, const QString& tabela0) {
    TabelasTotais t;
    // The list's own table: in history mode its condition names hstconta's columns.
    const QString tabela = tabela0.compare(QStringLiteral("hstconta"), Qt::CaseInsensitive) == 0 ? QStringLiteral("hstconta")
                                                                                                : QStringLiteral("recpag");
    const QString w = CondicaoLista(sqlLista);
    Consulta q(&Rede());
    // One row per counterpart. empresa and tipo are not grouped, so they come from some row of
    // that counterpart, and the server must accept such a select.
    if (!AbreSql(q, Rede(), QStringLiteral("select empresa, cliente, tipo from ") + tabela + w + QStringLiteral(" group by cliente")) ||
        !q.ativo())
        return t;
    // The limit matches the columns cliente1 to cliente13 created below; a fourteenth counterpart
    // would have no column to go to.
    if (q.totalRegistros() > 13) {
        Mensagem(UsuarioLogado + QStringLiteral(", relatório excede 13 colunas máximo previstas para este relatório!"),
                 QStringLiteral("Atenção"));
        return t;
    }
    t.nomes = NomeTabelaTmp();
    t.valores = NomeTabelaTmp();
    // Fresh names: the drops only clear leftovers, the creates below tell.
    for (const QString& n : {t.nomes, t.valores})
        (void)ExecutaSqlTmpLocal(QStringLiteral("DROP TABLE IF EXISTS ") + n, false, true);
    // Every failure below is shown by the executor; the report is then not
    // printed from half-filled tables (feito stays false).
    bool ok = true;
    // After the first failure ok stays false and the short circuit skips the remaining writes, so
    // the user does not get one message per statement.
    const auto grava = [&](const QString& sql) { ok = ok && ExecutaSqlTmpLocal(sql, true, true); };
    q.primeiro();
    const QString primeiroTipo = q.eof() ? QString() : q.campo(u"tipo").comoTexto().trimmed();
    // The type of the first counterpart decides the amount column for the whole report: "1", "2"
    // or "5" sums the expected value, another type such as "6" the real one. The test for empty is
    // needed because contains() is true for an empty text.
    const QString coluna = !primeiroTipo.isEmpty() && QStringLiteral("1,2,5").contains(primeiroTipo)
                               ? QStringLiteral("ValorPrevisto")
                               : QStringLiteral("ValorReal");
    QString colunasNomes, colunasValores;
    for (int u = 1; u <= 13; ++u) {
        colunasNomes += QStringLiteral(", cliente%1 varchar(60)").arg(u);
        colunasValores += QStringLiteral(", cliente%1 double(16,4)").arg(u);
    }
    grava(QStringLiteral("create table ") + t.nomes +
          QStringLiteral("(recno int(11) NOT NULL auto_increment,primary key (recno), empresa varchar(60)") +
          colunasNomes + u')');
    // This is the only row of the names table, which is why the updates that follow need no where
    // clause. It has to be written while q is still on its first row, before the loop that
    // collects the names runs it to the end.
    grava(QStringLiteral("INSERT INTO ") + t.nomes + QStringLiteral(" (empresa) VALUES (") +
          Aspas(q.eof() ? QString() : q.campo(u"empresa").comoTexto()) + u')');
    QStringList contrapartes;
    // The position in this list fixes the column: index 0 is cliente1 in both tables, so the list
    // must not be reordered between the two fills.
    for (; !q.eof(); q.proximo()) contrapartes << q.campo(u"cliente").comoTexto();
    for (int u = 0; u < contrapartes.size(); ++u)
        grava(QStringLiteral("update ") + t.nomes + QStringLiteral(" set cliente") + QString::number(u + 1) + u'=' +
              Aspas(contrapartes[u]));
    grava(QStringLiteral("create table ") + t.valores +
          QStringLiteral("(recno int(11) NOT NULL auto_increment,primary key (recno), datavencimento date") +
          colunasValores + u')');
    // The month rows have to exist before the totals, which are written by update alone. Inserting
    // them by due date makes recno follow the calendar.
    Consulta m(&Rede());
    if (AbreSql(m, Rede(), QStringLiteral("select datavencimento from ") + tabela + w +
                               QStringLiteral(" group by year(datavencimento), month(datavencimento) order by datavencimento")) &&
        m.ativo())
        for (m.primeiro(); !m.eof(); m.proximo())
            grava(QStringLiteral("INSERT INTO ") + t.valores + QStringLiteral(" (datavencimento) VALUES (") +
                  Aspas(m.campo(0).comoTextoSql()) + u')');
    // Prepares the condition to take one more term, whether or not the list had one of its own.
    const QString e = w.trimmed().isEmpty() ? QStringLiteral(" where ") : w + QStringLiteral(" and ");
    for (int u = 0; u < contrapartes.size(); ++u) {
        Consulta v(&Rede());
        if (!AbreSql(v, Rede(), QStringLiteral("select datavencimento, cliente, sum(") + coluna + QStringLiteral(") valor from ") +
                                    tabela + e + QStringLiteral("cliente=") + Aspas(contrapartes[u]) +
                                    QStringLiteral(" group by year(datavencimento), month(datavencimento)")) ||
            !v.ativo())
            continue;
        // Rows are matched by year and month, not by the full date, because each grouped query
        // returns the date of some entry in the month. The month row may hold the 5th and this
        // total the 20th, and they still meet.
        for (v.primeiro(); !v.eof(); v.proximo()) {
            const QString data = Aspas(v.campo(u"datavencimento").comoTextoSql());
            grava(QStringLiteral("update ") + t.valores + QStringLiteral(" set cliente") + QString::number(u + 1) +
                  u'=' + FloatSql(v.campo(u"valor").comoReal()) + QStringLiteral(" where year(datavencimento)=year(") +
                  data + QStringLiteral(") and") + QStringLiteral(" month(datavencimento)=month(") + data + u')');
        }
    }
    t.feito = ok;
    return t;
}

// Accepts the result of a refused or failed run as well, since names that were not yet given are
// skipped.
void DescartaTotais(const TabelasTotais& t) {
    for (const QString& n : {t.nomes, t.valores})
        // Clean-up: a scratch table left behind has a name no other report takes.
        if (!n.isEmpty()) (void)ExecutaSqlTmpLocal(QStringLiteral("DROP TABLE IF EXISTS ") + n, false, true);
}

// With no marks it returns before recpagtp is cleared, so the lines of the previous copy remain
// there.
CopiaCheque MontaLinhasCopiaCheque(Consulta& lista, const QSet<QString>& marcas, const QString& moeda) {
    CopiaCheque c;
    if (marcas.isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", marque com duplo click os registros que quer ") +
                     QStringLiteral("emitir cópia de cheque."),
                 QStringLiteral("Atenção"));
        return c;
    }
    double ultimo = 0;
    // A line that was not written is shown by the executor (a table that
    // keeps another's lines, by LimpaTabelaTmp); the copy is then not printed.
    bool ok = LimpaTabelaTmp(QStringLiteral("recpagtp"), QStringLiteral("Tmp"));
    // Each call overwrites the number, payee, account and amount, so the header of the copy shows
    // the last row added and not a sum. With a real value of 0 and an expected value of 150 the
    // amount is 150.
    const auto acrescenta = [&](const Consulta& q) {
        const double real = q.campo(u"ValorReal").comoReal();
        ultimo = real > 0 ? real : q.campo(u"ValorPrevisto").comoReal();
        c.numero = Texto(q, "NumeroDocumento");
        c.favorecido = Texto(q, "Cliente");
        c.conta = Texto(q, "ClienteConta");
        ok = ok && ExecutaSqlTmpLocal(
                       QStringLiteral("insert into recpagtp (VALORPREVISTO,historico,cliente,documento,custoprincipal,"
                                      "custosecundario,nf,numerodocumento,clienteconta) values (") +
                           FloatSql(ultimo) + u',' + Aspas(Texto(q, "Historico")) + u',' + Aspas(c.favorecido) + u',' +
                           Aspas(Texto(q, "Documento")) + u',' + Aspas(Texto(q, "CustoPrincipal")) + u',' +
                           Aspas(Texto(q, "CustoSecundario")) + u',' + Aspas(Texto(q, "nf")) + u',' + Aspas(c.numero) +
                           u',' + Aspas(c.conta) + u')',
                       true, true);
    };
    int n = 0;
    // The statement of the list is run again in a separate query, so the cursor of the caller does
    // not move. The fallback below depends on that, as it takes the entry the cursor is on.
    Consulta l(&Rede());
    if (AbreSql(l, Rede(), lista.sql()) && l.ativo())
        for (l.primeiro(); !l.eof(); l.proximo())
            if (marcas.contains(l.campo(u"recno").comoTextoSql())) {
                acrescenta(l);
                ++n;
            }
    // Marks all outside the list: the copy is of the entry under the cursor.
    if (n == 0 && lista.ativo() && !lista.vazio()) acrescenta(lista);
    c.valor = moeda + u' ' + FormataValorMascara(ultimo, QStringLiteral("#,##0.00"));
    c.feita = ok;
    return c;
}

// A fixed column the list lacks still writes its ";", which keeps the later positions stable.
// Computed and blob columns are left out of the second part only.
QString LinhaTxt(const Consulta& lista) {
    QString linha;
    QString fixas;
    for (const char* c : ColunasFixas) {
        linha += Texto(lista, c) + u';';
        fixas += (fixas.isEmpty() ? QString() : QStringLiteral(", ")) + QString::fromLatin1(c);
    }
    // Names are compared in upper case. A list column called "valor" is dropped, for example,
    // because VALORPREVISTO contains it.
    fixas = fixas.toUpper();
    for (int i = 0; i < lista.quantidadeCampos(); ++i) {
        const Campo f = lista.campo(i);
        if (f.calculado() || f.tipo() == TipoCampo::Blob) continue;
        // A text search, as it has always been: a column named like a part
        // of a fixed column's name is left out too.
        if (fixas.contains(f.nome().toUpper())) continue;
        linha += f.comoTexto() + u';';
    }
    return linha;
}

// The file is truncated as soon as it opens, so an inactive list or a selection without matches
// leaves an empty file and returns 0. The stream is declared after the file and is therefore
// destroyed first, which flushes its buffer while the file is still open.
int GeraArquivoTxt(Consulta& lista, const QString& arquivo, bool apenasMarcados, const QSet<QString>& marcas) {
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return -1;
    QTextStream s(&f);
    int n = 0;
    if (lista.ativo()) {
        for (lista.primeiro(); !lista.eof(); lista.proximo()) {
            if (apenasMarcados && !marcas.contains(lista.campo(u"recno").comoTextoSql())) continue;
            s << LinhaTxt(lista) << '\n';
            ++n;
        }
        lista.primeiro();
    }
    return n;
}

// A failed read gives the same empty set as a table without marks, and repeated marks collapse
// into one.
QSet<QString> Marcas() {
    QSet<QString> r;
    Consulta q(&Tmp());
    if (AbreSql(q, Tmp(), QStringLiteral("select marca from ") + TabelaMarca) && q.ativo())
        for (q.primeiro(); !q.eof(); q.proximo()) r.insert(q.campo(0).comoTexto().trimmed());
    return r;
}

}  // namespace ImpressaoContas
