/*
 * Turns a list of stock differences, kept in a local table, into documents on the shared database
 * and corrected balances. Scanning, capture from the stock table and a counted text file fill the
 * list, and LancaAjusteEstoque posts it in one transaction. Positive differences go to an internal
 * entry, negative ones to an internal exit, and product variants get grid documents of their own.
 * Wanted variant balances wait in a scratch table per machine, which scanning fills and posting
 * reads and removes. Posting clears the list only after the commit.
 */
#include "movement/AjusteEstoque.h"

#include "core/Dinheiro.h"

#include "common/Contadores.h"
#include "common/RotinasSql.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "movement/InclusaoItens.h"
#include "movement/SaldosEstoque.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Transacao.h"
#include "platform/sys/Caminhos.h"

#include <QFile>
#include <QTextStream>

namespace {

constexpr long long Vermelho = 255;
constexpr long long Amarelo = 65535;

// Both connections belong to FormProceda, which must exist before anything here touches a
// database.
Conexao& rede() { return FormProceda->ZelvarRede; }
Conexao& local() { return FormProceda->ZelvarLocal; }

// A column missing from the result reads as empty text instead of failing, and surrounding blanks
// are cut.
QString T(const Consulta& c, const char* campo) {
    const Campo f = c.campoSeExiste(QString::fromLatin1(campo));
    return f.valido() ? f.comoTexto().trimmed() : QString();
}
// A column missing from the result counts as 0, like the empty text in T.
double R(const Consulta& c, const char* campo) {
    const Campo f = c.campoSeExiste(QString::fromLatin1(campo));
    return f.valido() ? f.comoReal() : 0;
}
// A number as the line routines read display text.
QString Exibe(double v) { return QString::number(v, 'g', 15).replace(u'.', u','); }

void Recusa(const QString& texto) { Mensagem(texto, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, Vermelho); }

// True only when the query ran and is open, so callers may read its rows without a further check.
bool Abre(Consulta& q, Conexao& c, const QString& sql) { return AbreSql(q, c, sql) && q.ativo(); }

// One row of the list as the posting reads it.
struct LinhaLista {
    QString codigo, descricao, codigoFornecedor, unidade, empresa;
    // The sign of the difference chooses the document: +2 goes to the entry, -3 to the exit, 0 to
    // neither. A desired balance of 0 also makes ZeraVariantes empty the product's variants.
    double desejado = 0, diferenca = 0;
};

// Copies the whole list into memory, so the posting works on one fixed set of rows. The order by
// recno decides which row comes first, and with it the company under which a document's number is
// drawn.
QList<LinhaLista> LeLista() {
    QList<LinhaLista> linhas;
    Consulta q(&local());
    if (!Abre(q, local(), QStringLiteral("select * from ") + TabelaListaAjuste() + QStringLiteral(" order by recno")))
        return linhas;
    for (q.primeiro(); !q.eof(); q.proximo())
        linhas.append({T(q, "codigo"), T(q, "descricao"), T(q, "codigofornecedor"), T(q, "unidade"), T(q, "empresa"),
                       R(q, "saldodesejado"), R(q, "saldodiferenca")});
    return linhas;
}

// A variant's wanted balance, captured on the screen (scratch grid table).
struct AlvoVariante {
    QString codigo, empresa, idGrade;
    // Whole units: this is the balance to reach, not the quantity to move.
    qint64 qtde = 0;
};

// A variant to move in a grid document, with its product's texts.
struct VarianteGrade {
    QString idGrade, empresa, codigo, codigoFornecedor, descricao, detalhada, unidade;
    // The quantity to move, kept positive; the document's type carries the direction.
    double qtde = 0;
};

// Variant balances are handled as whole units, so that comparing them with a captured quantity is
// exact.
qint64 SaldoVariante(const QString& idGrade) { return TextoParaInteiro(SaldoGrade(idGrade)); }

// One grid document: its header, one line per product holding the sum of
// its variants, one `grademovimento` row per variant.  Moves only the
// variant balances.
QString GravaDocumentoGrade(const QString& empresaNumero, const QString& tipo, const QList<VarianteGrade>& variantes) {
    // Empty text means failure to LancaAjusteEstoque, so callers must not come here with an empty
    // list: it would be taken for a refused document and undo the posting.
    if (variantes.isEmpty()) return QString();
    // Type M, the exit, draws from the series GS and the other type from GE. The number belongs to
    // the company passed in, while the header below takes the first variant's company.
    const QString numero =
        ProximoNumero(empresaNumero, tipo == u"M" ? QStringLiteral("GS") : QStringLiteral("GE"), QStringLiteral("Venda"), &rede());
    if (numero.isEmpty()) return QString();
    const QString data = DataSql(DataParaTexto(DataHoje));
    if (!ExecutaSql(QStringLiteral("INSERT INTO venda (numero,empresa,maquina,tipo,data) VALUES (") + Aspas(numero) + u',' +
                        Aspas(variantes.first().empresa) + u',' + Aspas(NumeroMaquina) + u',' + Aspas(tipo) + u',' + data + u')',
                    &rede())) return QString();
    for (const VarianteGrade& v : variantes) {
        // Looks for a line this document already has for the product. Two variants of one product
        // moving 3 and 2 units thus end as one line with quantity 5 and two `grademovimento` rows.
        QString linha = ValorSql(QStringLiteral("select recno from vendadet where codigo=") + Aspas(v.codigo) +
                                     QStringLiteral(" and empresa=") + Aspas(v.empresa) + QStringLiteral(" and numero=") +
                                     Aspas(numero),
                                 &rede());
        if (linha.isEmpty()) {
            if (!ExecutaSql(QStringLiteral("INSERT INTO vendadet (numero,empresa,maquina,tipo,data, codigo,descricao,codigofornecedor,"
                                           "unidade,detalhada,qtde) VALUES (") +
                                QStringList{Aspas(numero), Aspas(v.empresa), Aspas(NumeroMaquina), Aspas(tipo), data,
                                            Aspas(v.codigo), Aspas(v.descricao), Aspas(v.codigoFornecedor), Aspas(v.unidade),
                                            Aspas(v.detalhada), FloatSql(v.qtde)}
                                    .join(u',') +
                                u')',
                            &rede())) return QString();
            // Must follow the insert directly, on the same connection, or it would give the id of
            // another row. The id ties the `grademovimento` rows to their line.
            linha = UltimoIdInserido(rede());
        } else {
            // A further variant of the same product only raises the line's quantity, and `linha`
            // already holds the line's recno.
            if (!ExecutaSql(QStringLiteral("update vendadet set qtde=qtde+") + FloatSql(v.qtde) + QStringLiteral(" where recno=") +
                                Aspas(linha),
                            &rede())) return QString();
        }
        if (!ExecutaSql(QStringLiteral("INSERT INTO grademovimento (empresa, numero, maquina, codigo, id_vendadet, id_grade, tipo, "
                                       "qtde) VALUES (") +
                            QStringList{Aspas(v.empresa), Aspas(numero), Aspas(NumeroMaquina), Aspas(v.codigo),
                                        QString::number(TextoParaInteiro(linha)), QString::number(TextoParaInteiro(v.idGrade)),
                                        Aspas(tipo), FloatSql(v.qtde)}
                                .join(u',') +
                            u')',
                        &rede())) return QString();
    }
    return numero;
}

// The captured distribution of a line, read and then removed from the
// scratch grid table.
// False when the removal failed.
bool ColheDistribuicao(const QString& codigo, QList<AlvoVariante>& alvos) {
    const QString tg = TabelaGradeAjuste();
    Consulta d(&rede());
    if (!Abre(d, rede(), QStringLiteral("select * from  ") + tg + QStringLiteral(" where ") + tg +
                             QStringLiteral(".id_vendadet=") + Aspas(codigo)))
        return true;
    if (d.vazio()) return true;
    for (d.primeiro(); !d.eof(); d.proximo())
        alvos.append({T(d, "codigo"), T(d, "empresa"), T(d, "id_grade"), TextoParaInteiro(T(d, "qtde"))});
    // Removed so that the next posting does not apply the same capture again. It runs on the
    // connection that carries the posting's transaction.
    if (!ExecutaSql(QStringLiteral("delete from ") + tg + QStringLiteral(" where id_vendadet=") + Aspas(codigo), &rede())) return false;
    return true;
}

// The internal entry or exit of the rows of one sign.  Returns its number,
// empty when there were no rows; `falhou` is set when a line was refused.
QString GravaDocumentoInterno(const QList<LinhaLista>& linhas, bool entrada, bool comGrade, QList<AlvoVariante>& alvos,
                              bool& falhou) {
    // No rows of this sign is a normal case: empty number with `falhou` untouched. A number that
    // could not be drawn is also empty, but sets `falhou`, and the caller has to tell the two
    // apart by that flag.
    if (linhas.isEmpty()) return QString();
    const QString empresa = linhas.first().empresa;
    const QString tipo = entrada ? QStringLiteral("4") : QStringLiteral("5");
    const QString numero =
        ProximoNumero(empresa, entrada ? QStringLiteral("EI") : QStringLiteral("SI"), QStringLiteral("venda"), &rede());
    if (numero.isEmpty()) {
        falhou = true;
        return QString();
    }
    // Once the header is tried, a failure returns the number together with `falhou`; the caller
    // then rolls back and discards the number.
    if (!ExecutaSql(QStringLiteral("insert into venda (numero,maquina,operador,empresa,tipo,data,cliente,vendedor)   VALUES (") +
                        QStringList{Aspas(numero), Aspas(NumeroMaquina), Aspas(UsuarioLogado), Aspas(empresa), Aspas(tipo),
                                    Aspas(DataSqlSemAspas(DataParaTexto(DataHoje))), Aspas(QStringLiteral("AJUSTE DE ESTOQUE")),
                                    Aspas(QStringLiteral("ZELVAR"))}
                            .join(u',') +
                        u')',
                    &rede())) { falhou = true; return numero; }
    for (const LinhaLista& l : linhas) {
        Consulta p(&rede());
        Abre(p, rede(), QStringLiteral("select naturezaentrada,natureza,tributaria,precocompra,precovenda from estoque where "
                                       "codigo=") + Aspas(l.codigo) + QStringLiteral(" and empresa=") + Aspas(l.empresa));
        // A product not found in the stock table still gets its line, with price 0 and blank
        // nature and tax status.
        const bool achado = p.ativo() && !p.vazio();
        // Documents hold positive quantities: a difference of -3 becomes an exit of 3, which the
        // balance statement below subtracts.
        const double qtde = entrada ? l.diferenca : -l.diferenca;
        // Entries are valued at the purchase price and exits at the sale price; the nature follows
        // the same choice.
        const double preco = achado ? R(p, entrada ? "precocompra" : "precovenda") : 0;
        ItemMovimento item;
        item.PrecoVenda = Exibe(preco);
        item.natureza = achado ? T(p, entrada ? "naturezaentrada" : "natureza") : QString();
        item.SitTrib = achado ? T(p, "tributaria") : QString();
        // Quantity times price exactly, kept to the column's four places; the
        // product of two doubles is off in its last digits.
        item.Total = Exibe(Multiplica(Decimal10::deDouble(qtde), Decimal10::deDouble(preco), 4).paraDouble());
        item.Maquina = NumeroMaquina;
        item.Tipo = tipo;
        item.Numero = numero;
        item.Codigo = l.codigo;
        item.Descricao = l.descricao;
        item.Unidade = l.unidade;
        item.CodigoFornecedor = l.codigoFornecedor;
        item.Detalhada = l.descricao;
        item.Data = DataParaTexto(DataHoje);
        // The line's numbers travel as display text with a decimal comma: 2.5 is passed as "2,5".
        item.Qtde = Exibe(qtde);
        // The balance moves by the statement below, the line only records it.
        if (IncluirItemMovimento(QStringLiteral("vendadet"), QStringLiteral("N"), l.empresa, item, false).isEmpty()) {
            falhou = true;
            return numero;
        }
        // A product no movement ever reached has no balance at all, and an
        // empty balance plus a quantity stays empty: it counts as zero here,
        // so that the product ends at the balance the list asked for.
        if (!ExecutaSql(QStringLiteral("update estoque set saldo=ifnull(saldo,0)") + (entrada ? u'+' : u'-') +
                            FloatSql(qtde) + QStringLiteral(" where empresa=") + Aspas(l.empresa) +
                            QStringLiteral(" and codigo=") + Aspas(l.codigo),
                        &rede(), false)) { falhou = true; return numero; }
        // Only looked for when the scratch grid table was found before the transaction. The
        // captured targets are gathered here and applied after both internal documents are
        // written.
        if (comGrade && !ColheDistribuicao(l.codigo, alvos)) {
            falhou = true;
            return numero;
        }
    }
    // The early return for an empty list guarantees that there is a last row.
    const QString empresaTotal = linhas.last().empresa;
    QString condicao = QStringLiteral("where tipo<>'R' and Numero=") + Aspas(numero);
    if (!entrada) condicao += QStringLiteral(" and maquina=") + Aspas(NumeroMaquina);
    condicao += QStringLiteral(" and (empresa=") + Aspas(empresaTotal) + QStringLiteral(" or empresa is null)");
    ErroBanco erro;
    const double total = SomaCampo(QStringLiteral("vendadet"), QStringLiteral("total"), condicao, QStringLiteral("temporary"),
                                   &rede(), &erro);
    // A sum that failed and a sum of zero could look alike in the returned value, so the error is
    // asked for before the total is written to the header.
    if (erro.numero != 0) {
        falhou = true;
        return numero;
    }
    if (!ExecutaSql(QStringLiteral("update venda set total='") + Dinheiro::deDouble(total).textoSql() +
                        QStringLiteral("' where empresa=") + Aspas(empresaTotal) + QStringLiteral(" and numero=") +
                        Aspas(numero) + (entrada ? QString() : QStringLiteral(" and maquina=") + Aspas(NumeroMaquina)),
                    &rede()))
        falhou = true;
    return numero;
}

// The variants of a product with their product's texts.
QList<VarianteGrade> VariantesDe(const QStringList& ids) {
    QList<VarianteGrade> v;
    // An empty "in ()" would be an invalid statement.
    if (ids.isEmpty()) return v;
    QStringList citados;
    for (const QString& id : ids) citados << Aspas(id);
    Consulta g(&rede());
    if (!Abre(g, rede(), QStringLiteral("select grade.recno,estoque.empresa,estoque.codigo,estoque.codigofornecedor,"
                                        "estoque.descricao,estoque.detalhada,estoque.unidade from grade inner join estoque on "
                                        "estoque.recno=grade.id_estoque where grade.recno in (") +
                             citados.join(u',') + QStringLiteral(") order by grade.recno")))
        return v;
    for (g.primeiro(); !g.eof(); g.proximo())
        v.append({T(g, "recno"), T(g, "empresa"), T(g, "codigo"), T(g, "codigofornecedor"), T(g, "descricao"),
                  T(g, "detalhada"), T(g, "unidade"), 0});
    return v;
}

// Rows whose desired balance is zero empty every variant of their product.
void ZeraVariantes(const QList<LinhaLista>& linhas, const QString& empresaTela, ResultadoAjuste& r) {
    QStringList saem, entram;
    for (const LinhaLista& l : linhas) {
        if (l.desejado != 0) continue;
        Consulta g(&rede());
        if (!Abre(g, rede(), QStringLiteral("select grade.recno from estoque  inner join grade on grade.id_estoque=estoque.recno "
                                            " where estoque.codigo=") +
                                 Aspas(l.codigo) + QStringLiteral(" and estoque.empresa=") + Aspas(l.empresa)))
            continue;
        for (g.primeiro(); !g.eof(); g.proximo()) {
            const QString id = T(g, "recno");
            // Variants already at zero need no movement and are left out of both lists.
            const qint64 s = SaldoVariante(id);
            if (s > 0) saem << id;
            else if (s < 0) entram << id;
        }
    }
    // Positive balances leave by type M and negative ones enter by type I. A variant at 5 gets an
    // exit of 5 and one at -2 an entry of 2, so that both end at zero.
    for (const auto& [ids, tipo] : {std::pair{saem, QStringLiteral("M")}, std::pair{entram, QStringLiteral("I")}}) {
        QList<VarianteGrade> v = VariantesDe(ids);
        for (VarianteGrade& x : v) {
            const qint64 s = SaldoVariante(x.idGrade);
            x.qtde = double(tipo == u"M" ? s : -s);
        }
        // Skipping the empty group keeps an empty number out of the result, where it would count
        // as a failure.
        if (v.isEmpty()) continue;
        // The company chosen on the screen numbers the document; without one, the first variant's
        // company does.
        const QString empresa = empresaTela.isEmpty() ? v.first().empresa : empresaTela;
        const QString numero = GravaDocumentoGrade(empresa, tipo, v);
        (tipo == u"M" ? r.gradeSaida : r.gradeEntrada) << numero;
    }
}

// The captured distributions: each variant moves by its wanted balance less
// its balance now, compared as whole units.
void AplicaDistribuicoes(const QList<AlvoVariante>& alvos, ResultadoAjuste& r) {
    QList<VarianteGrade> sobem, descem;
    for (const AlvoVariante& a : alvos) {
        const qint64 s = SaldoVariante(a.idGrade);
        // A variant already at its target gets no movement row. With 4 in stock, a target of 7
        // goes into the entry with 3 and a target of 1 into the exit with 3.
        if (s == a.qtde) continue;
        Consulta p(&rede());
        Abre(p, rede(), QStringLiteral("select codigofornecedor,descricao,detalhada,unidade from estoque where empresa=") +
                            Aspas(a.empresa) + QStringLiteral(" and codigo=") + Aspas(a.codigo));
        VarianteGrade v{a.idGrade, a.empresa, a.codigo, T(p, "codigofornecedor"), T(p, "descricao"), T(p, "detalhada"),
                        T(p, "unidade"), double(a.qtde > s ? a.qtde - s : s - a.qtde)};
        (a.qtde > s ? sobem : descem) << v;
    }
    // One document per direction, and only when it has variants, because an empty number in these
    // lists means failure to LancaAjusteEstoque.
    if (!sobem.isEmpty()) r.gradeEntrada << GravaDocumentoGrade(sobem.first().empresa, QStringLiteral("I"), sobem);
    if (!descem.isEmpty()) r.gradeSaida << GravaDocumentoGrade(descem.first().empresa, QStringLiteral("M"), descem);
}

// The fixed partners of the adjustment documents.
void GaranteParceiros() {
    if (ExisteLinha(QStringLiteral("select recno from cliente where Fantasia='AJUSTE DE ESTOQUE'"), &rede()) ==
        Existencia::Nao)
        // As below.
        (void)ExecutaSqlSemReplicacao(QStringLiteral("insert into cliente (Fantasia,Nome,TipoCli,Cidade,UF,Estado)   VALUES ("
                                                     "'AJUSTE DE ESTOQUE','AJUSTE DE ESTOQUE','BOM','SALVADOR','BA','BAHIA')"),
                                      &rede(), false);
    if (ExisteLinha(QStringLiteral("select recno from Fornec where Fantasia='AJUSTE DE ESTOQUE'"), &rede()) ==
        Existencia::Nao)
        // As below.
        (void)ExecutaSqlSemReplicacao(QStringLiteral("insert into Fornec (Fantasia,Nome,TipoCli,Contato,Cidade,UF,Estado)   VALUES "
                                                     "('AJUSTE DE ESTOQUE','AJUSTE DE ESTOQUE','BOM','ELDRANO','SALVADOR','BA',"
                                                     "'BAHIA')"),
                                      &rede(), false);
    if (ExisteLinha(QStringLiteral("select recno from vendedor where apelido='tobrix'"), &rede()) == Existencia::Nao)
        // Logged by the executor; the documents name their partner by text, so a
        // missing partner row only leaves it out of the pick lists.
        (void)ExecutaSqlSemReplicacao(
                  QStringLiteral("insert into vendedor (nome,apelido)   VALUES ('Tobrix - Zelvar System','Tobrix')"), &rede(),
                  false);
}

// Raised while a posting runs. A plain flag, it stops a repeated call on the same thread and does
// not order calls between threads.
bool Lancando = false;

}  // namespace

// One table per machine, in a database beside the shared one, so that two machines do not mix
// their captures. With the database "loja" and machine 7 the name is "lojatmp.grademovimento7".
QString TabelaGradeAjuste() { return rede().banco() + QStringLiteral("tmp.grademovimento") + NumeroMaquina; }

QString TabelaListaAjuste() { return TabelaAjuste; }

// Checks the list, writes the documents in one transaction, commits, and only then clears the
// list. On failure the result carries only the error text, with `gravado` false.
ResultadoAjuste LancaAjusteEstoque(const QString& empresaTela) {
    ResultadoAjuste r;
    // A second click while a posting runs would post the list again.
    if (Lancando) return r;
    Lancando = true;
    // The destructor lowers the flag on every way out, early returns included; otherwise one
    // refused list would block later postings.
    struct Fim {
        ~Fim() { Lancando = false; }
    } fim;

    const QList<LinhaLista> linhas = LeLista();
    // Runs before anything is written, because a row without a company could be neither numbered
    // nor matched to its product.
    for (const LinhaLista& l : linhas) {
        if (!l.empresa.isEmpty()) continue;
        r.erro = UsuarioLogado + QStringLiteral(", o ítem [") + l.codigo +
                 QStringLiteral("] da lista está sem empresa, o ajuste de estoque não foi realizado !!!");
        Recusa(r.erro);
        return r;
    }
    // Done before the transaction starts, so a rollback does not take the partner rows with it.
    GaranteParceiros();
    // Asked once and before the transaction: the table may be absent, and the answer spares
    // ColheDistribuicao a query per product on a table that is not there.
    const bool comGrade = TabelaExiste(rede(), QStringLiteral("select recno from ") + TabelaGradeAjuste() +
                                                   QStringLiteral(" limit 0,1"));
    // The difference is taken as the list stores it, not worked out again from the current
    // balance. Rows with 0 go into neither document.
    QList<LinhaLista> entradas, saidas;
    for (const LinhaLista& l : linhas) {
        if (l.diferenca > 0) entradas << l;
        else if (l.diferenca < 0) saidas << l;
    }

    bool falhou = false;
    QString falha;
    {
        // Watches the statements of the posting. ZeraVariantes and AplicaDistribuicoes return
        // nothing, so their SQL failures are learned from here and from empty numbers in the
        // result.
        VigiaFalhasSql vigia;
        Transacao t(rede());
        if (!t.iniciada()) {
            falhou = true;
            falha = rede().erro().mensagem;
        } else {
            QList<AlvoVariante> alvos;
            // The order matters: the internal documents also gather the captured targets into
            // `alvos`, so AplicaDistribuicoes must come after both. Each step runs only while
            // nothing has failed.
            r.entrada = GravaDocumentoInterno(entradas, true, comGrade, alvos, falhou);
            if (!falhou) r.saida = GravaDocumentoInterno(saidas, false, comGrade, alvos, falhou);
            if (!falhou) ZeraVariantes(linhas, empresaTela, r);
            if (!falhou) AplicaDistribuicoes(alvos, r);
            // Grid documents are asked for only with variants to move, so an empty number here
            // means that one could not be written.
            if (r.gradeEntrada.contains(QString()) || r.gradeSaida.contains(QString())) falhou = true;
            if (vigia.falhas() > 0) {
                falhou = true;
                falha = vigia.erro();
            }
            // Any failure undoes the whole posting, and a commit that fails counts as one too.
            if (falhou) t.desfaz();
            else if (!t.confirma()) {
                falhou = true;
                falha = rede().erro().mensagem;
            }
        }
        // A line can be refused without an SQL error, which leaves no message; the fixed text then
        // stands in for it.
        if (falhou && falha.isEmpty()) falha = vigia.erro().isEmpty() ? QStringLiteral("um ítem foi recusado") : vigia.erro();
        if (falhou && !vigia.comando().isEmpty()) falha += QStringLiteral(" [") + vigia.comando() + u']';
    }
    if (falhou) {
        // Logged after the rollback, so that the row stays.
        RegistraLog(QStringLiteral("Ajuste de Estoque"), QStringLiteral("Não concluído, nada foi gravado: ") + falha);
        // Drops the document numbers gathered so far, since the rollback removed those documents.
        r = ResultadoAjuste{};
        r.erro = UsuarioLogado + QStringLiteral(", o ajuste de estoque não foi concluído e nada foi gravado: ") + falha;
        Recusa(r.erro);
        return r;
    }
    r.gravado = true;
    // The adjustment is committed; a list left behind was shown by the executor
    // and stays on the screen, where the user sees it before posting again.
    (void)ExecutaSqlLocal(QStringLiteral("delete from ") + TabelaListaAjuste());
    Mensagem(UsuarioLogado + QStringLiteral(", Ajuste de Estoque Realizado com Sucesso, o saldo dos produtos foram ajustados !!!"),
             QStringLiteral("Lembrete !!!"), QStringLiteral("OK"), 0, Amarelo);
    return r;
}

// ---- the typed line's look-ups ----------------------------------------------------------

namespace {
// The condition goes into the statement as it is, so callers must quote their values with Aspas.
// At most one product is read. Inactive products are returned as found, with `inativo` set, and
// the caller decides about them.
ProdutoAjuste LeProduto(const QString& condicao) {
    ProdutoAjuste p;
    Consulta q(&rede());
    if (!Abre(q, rede(), QStringLiteral("select recno,codigo,CodigoFornecedor,Descricao,saldo,unidade,ativo,precovenda,empresa "
                                        "from estoque where ") + condicao + QStringLiteral(" limit 1")) ||
        q.vazio())
        return p;
    p.achado = true;
    p.recno = T(q, "recno");
    p.codigo = T(q, "codigo");
    p.codigoFornecedor = T(q, "CodigoFornecedor");
    p.descricao = T(q, "Descricao");
    p.unidade = T(q, "unidade");
    p.saldo = R(q, "saldo");
    p.precoVenda = R(q, "precovenda");
    // Only "N", in either case, marks a product inactive; an empty column counts as active.
    p.inativo = Maiusculo(T(q, "ativo")) == u"N";
    return p;
}
}  // namespace

ProdutoAjuste ProdutoPorCodigo(const QString& codigo, const QString& empresa) {
    return LeProduto(QStringLiteral("codigo=") + Aspas(codigo) + QStringLiteral(" and empresa=") + Aspas(empresa));
}

// Tries the product's own supplier code first, and then the further codes in `estoquereferencia`,
// which lead to the product by its recno. When neither matches, `achado` stays false.
ProdutoAjuste ProdutoPorCodigoFabrica(const QString& codigoFabrica, const QString& empresa) {
    ProdutoAjuste p = LeProduto(QStringLiteral("CodigoFornecedor=") + Aspas(codigoFabrica) + QStringLiteral(" and empresa=") +
                                Aspas(empresa));
    if (p.achado) return p;
    const QString id = ValorSql(QStringLiteral("select id_estoque from estoquereferencia where Codigobarra=") +
                                Aspas(codigoFabrica) + QStringLiteral(" limit 1"),
                                &rede());
    if (id.isEmpty()) return p;
    return LeProduto(QStringLiteral("recno=") + Aspas(id));
}

// Gives the recno of another list row with the same company and product, or empty text when there
// is none. A row not yet saved has no recno: it is compared as 0.
QString LinhaDuplicadaAjuste(const QString& empresa, const QString& codigo, const QString& recno) {
    return ValorSql(QStringLiteral("select recno from ") + TabelaListaAjuste() + QStringLiteral(" where empresa=") +
                        Aspas(empresa) + QStringLiteral(" and codigo=") + Aspas(codigo) + QStringLiteral(" and recno<>") +
                        Aspas(recno.isEmpty() ? QStringLiteral("0") : recno) + QStringLiteral(" limit 1"),
                    &local());
}

// ---- scanning ----------------------------------------------------------------------------

QString LeituraAjuste(const QString& lido, const QString& empresa) {
    const QString lista = TabelaListaAjuste();
    // Gives the product code of the list row holding the value in that column. The column name is
    // pasted unquoted, so it must stay a literal from this function.
    const auto linhaPor = [&](const char* coluna, const QString& valor) {
        return ValorSql(QStringLiteral("select codigo from ") + lista + QStringLiteral(" where ") + QLatin1String(coluna) +
                            u'=' + Aspas(valor) + QStringLiteral(" limit 1"),
                        &local());
    };
    QString codigoLinha = linhaPor("codigo", lido);
    if (codigoLinha.isEmpty()) codigoLinha = linhaPor("codigofornecedor", lido);
    ProdutoAjuste produto;
    QString variante;
    // `codigoLinha` filled means that the product is already listed: the row is raised below and
    // `produto` is left unread. Otherwise the product has to be found to make a new row.
    if (codigoLinha.isEmpty()) {
        produto = ProdutoPorCodigo(lido, empresa);
        if (!produto.achado)
            produto = LeProduto(QStringLiteral("empresa=") + Aspas(empresa) + QStringLiteral(" and CodigoFornecedor=") +
                                Aspas(lido));
        if (!produto.achado) {
            Consulta g(&rede());
            if (Abre(g, rede(), QStringLiteral("select id_estoque,recno from grade where CodigoFornecedor=") + Aspas(lido) +
                                    QStringLiteral(" limit 1")) &&
                !g.vazio()) {
                variante = T(g, "recno");
                produto = LeProduto(QStringLiteral("recno=") + Aspas(T(g, "id_estoque")));
                // The variant's product may already be listed even though the scanned code did not
                // match, since the list holds product codes. Without this look the product would
                // get a second row.
                if (produto.achado) codigoLinha = linhaPor("codigo", produto.codigo);
            }
        }
        if (!produto.achado) {
            Recusa(QStringLiteral("Código não encontrado !!!"));
            return QString();
        }
    }

    const QString tg = TabelaGradeAjuste();
    // Runs before the list is touched, so a variant refused for its company leaves the list as it
    // was.
    if (!variante.isEmpty()) {
        // A variant already in the scratch table just gains one unit; the company check is made on
        // its first scan.
        const QString codigoGrade = ValorSql(QStringLiteral("select codigo from ") + tg + QStringLiteral(" where id_grade=") +
                                                 Aspas(variante) + QStringLiteral(" limit 1"),
                                             &rede());
        if (!codigoGrade.isEmpty()) {
            if (!ExecutaSql(QStringLiteral("update ") + tg + QStringLiteral(" set qtde=qtde+1 where id_grade=") + Aspas(variante),
                            &rede())) return QString();
        } else {
            const QString empresaProduto =
                ValorSql(QStringLiteral("select empresa from estoque where recno=") + Aspas(produto.recno), &rede());
            if (Maiusculo(empresaProduto) != Maiusculo(empresa)) {
                Recusa(QStringLiteral("Código ") + lido + QStringLiteral(" Foi encontrado na grade pertencente a empresa ") +
                        Maiusculo(empresaProduto) + QStringLiteral(" que é diferente da selecionada na tela. Verifique!!"));
                return QString();
            }
            // `id_vendadet` holds the product's code here, not a line's id: ColheDistribuicao
            // finds the captured variants by that column.
            if (!ExecutaSql(QStringLiteral("insert into ") + tg +
                                QStringLiteral(" ( empresa, numero, maquina, codigo, id_vendadet, id_grade, tipo, qtde) VALUES (") +
                                QStringList{Aspas(empresa), Aspas(produto.codigo), Aspas(NumeroMaquina), Aspas(produto.codigo),
                                            Aspas(produto.codigo), Aspas(variante), Aspas(QStringLiteral("4")), QStringLiteral("1")}
                                    .join(QStringLiteral(", ")) +
                                u')',
                            &rede())) return QString();
        }
    }
    if (!codigoLinha.isEmpty()) {
        const ProdutoAjuste p = ProdutoPorCodigo(codigoLinha, empresa);
        if (!ExecutaSqlLocal(QStringLiteral("update ") + lista +
                             QStringLiteral(" set saldodesejado=saldodesejado+1,saldodiferenca=saldodiferenca+1,valor=") +
                             FloatSql(p.precoVenda) + QStringLiteral("*(saldodiferenca) where codigo=") + Aspas(codigoLinha))) return QString();
        return codigoLinha;
    }
    // A new row starts one unit above the current balance: with 10 in stock it wants 11, the
    // difference is 1 and the value is one sale price.
    if (!ExecutaSqlLocal(QStringLiteral("insert into ") + lista +
                         QStringLiteral(" (empresa,codigo,Descricao,CodigoFornecedor,SaldoDesejado,Saldoatual,SaldoDiferenca,Unidade,"
                                        "valor)   VALUES (") +
                         QStringList{Aspas(empresa), Aspas(produto.codigo), Aspas(produto.descricao), Aspas(produto.codigoFornecedor),
                                     FloatSql(produto.saldo + 1), Aspas(FloatSql(produto.saldo)), Aspas(QStringLiteral("1")),
                                     Aspas(produto.unidade), FloatSql(produto.precoVenda)}
                             .join(u',') +
                         u')')) return QString();
    return produto.codigo;
}

// ---- capture -----------------------------------------------------------------------------

QString CondicaoCapturaAjuste(const FiltroCapturaAjuste& f) {
    QStringList partes;
    if (!f.fornecedor.isEmpty()) partes << QStringLiteral(" fornecedor=") + Aspas(f.fornecedor);
    if (!f.grupo.isEmpty()) partes << QStringLiteral(" grupo=") + Aspas(f.grupo);
    if (!f.subGrupo.isEmpty()) partes << QStringLiteral(" subgrupo=") + Aspas(f.subGrupo);
    if (!f.descricao.isEmpty()) partes << QStringLiteral(" descricao like ") + LikePrefixo(f.descricao);
    return partes.join(QStringLiteral(" and "));
}

// Returns the number of rows added, 0 when the list could not be cleared or the products not read,
// and -1 when no company was given or the user did not answer "SIM".
int CapturaAjuste(const QString& empresa, const FiltroCapturaAjuste& f) {
    if (empresa.trimmed().isEmpty()) {
        Recusa(UsuarioLogado + QStringLiteral(", você deve definir qual a empresa que quer fazer ajuste !!!"));
        return -1;
    }
    const QString filtro = CondicaoCapturaAjuste(f);
    QString sql;
    if (!filtro.isEmpty()) {
        if (Mensagem(UsuarioLogado + QStringLiteral(", deseja importar todos os produtos do arquivo de estoque = ") + filtro +
                         QStringLiteral(" ?"),
                     QStringLiteral("Responda-me"), QStringLiteral("?"), 0, Amarelo) != u"SIM")
            return -1;
        // A filtered capture adds to the list, so several captures can be put together; only the
        // capture of the whole company clears it first.
        sql = QStringLiteral("select codigo,CodigoFornecedor,Descricao,saldo,unidade,ativo from estoque where ") + filtro +
              QStringLiteral(" and ativo<>'N' and TipoProduto='Produto' and Empresa=") + Aspas(empresa);
    } else {
        if (Mensagem(UsuarioLogado + QStringLiteral(", deseja importar todos os Produtos da Empresa [") + empresa +
                         QStringLiteral("] ?"),
                     QStringLiteral("Responda-me"), QStringLiteral("?"), 0, Amarelo) != u"SIM")
            return -1;
        sql = QStringLiteral("select codigo,CodigoFornecedor,Descricao,saldo,unidade,ativo from estoque where "
                             "TipoProduto='Produto' and ativo<>'N' and Empresa=") +
              Aspas(empresa);
        // Told by LimpaTabelaTmp: the list is replaced, not added to.
        if (!LimpaTabelaTmp(TabelaListaAjuste(), QStringLiteral("local"))) return 0;
    }
    Consulta q(&rede());
    if (!Abre(q, rede(), sql)) return 0;
    int n = 0;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        // Rows arrive with the current balance and with desired balance, difference and value at
        // 0. A row that cannot be inserted is left out of the count, and the loop goes on with the
        // next product.
        if (ExecutaSqlLocal(QStringLiteral("insert into ") + TabelaListaAjuste() +
                            QStringLiteral(" (empresa,codigo,CodigoFornecedor,Descricao,unidade,SaldoAtual,SaldoDesejado,"
                                           "SaldoDiferenca,valor) values (") +
                            QStringList{Aspas(empresa), Aspas(T(q, "codigo")), Aspas(T(q, "CodigoFornecedor")),
                                        Aspas(T(q, "Descricao")), Aspas(T(q, "unidade")), FloatSql(R(q, "saldo")),
                                        QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}
                                .join(u',') +
                            u')'))
            ++n;
    }
    return n;
}

// ---- the counted file ---------------------------------------------------------------------

FormatoContagem LeFormatoContagem() {
    FormatoContagem f;
    Consulta q(&rede());
    if (!Abre(q, rede(), QStringLiteral("select ajustecodigoposicao,ajustecodigocomprimento,ajusteqtdeposicao,"
                                        "ajusteqtdecomprimento from configgeral limit 1")) ||
        q.vazio())
        return f;
    // A blank, zero or negative setting falls back to the default, so positions start at 1 and
    // lengths are at least 1.
    const auto le = [&](const char* campo, int padrao) {
        const qint64 v = TextoParaInteiro(T(q, campo));
        return v > 0 ? int(v) : padrao;
    };
    // With the four defaults the code takes columns 1 to 14 and the quantity columns 15 to 20:
    // "00000000001234000025" is 25 units of 00000000001234.
    f.codigoPosicao = le("ajustecodigoposicao", 1);
    f.codigoComprimento = le("ajustecodigocomprimento", 14);
    f.qtdePosicao = le("ajusteqtdeposicao", 15);
    f.qtdeComprimento = le("ajusteqtdecomprimento", 6);
    return f;
}

QString ArquivoContagem() { return JuntaCaminho(PastaPrograma(), QStringLiteral("txt"), QStringLiteral("contagem.txt")); }

// Adds the file's counts to the list. Unknown codes are reported and skipped; false comes only
// from a file that does not open or a list statement that fails, and the rows handled before it
// stay. The list is not cleared here, so importing the same file twice counts it twice.
bool ImportaContagem(const QString& empresa) {
    const QString caminho = ArquivoContagem();
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Recusa(UsuarioLogado + QStringLiteral(" arquivo contagem.txt não foi encontrado na pasta ") + caminho +
                QStringLiteral(" não será possível fazer importação !!!"));
        return false;
    }
    const FormatoContagem f = LeFormatoContagem();
    const QString lista = TabelaListaAjuste();
    QTextStream in(&arquivo);
    while (!in.atEnd()) {
        const QString texto = in.readLine();
        // Positions are set counting from 1, while mid counts from 0.
        const QString codigo = texto.mid(f.codigoPosicao - 1, f.codigoComprimento);
        const qint64 q = TextoParaInteiro(texto.mid(f.qtdePosicao - 1, f.qtdeComprimento));
        bool porFabrica = false;
        ProdutoAjuste p;
        // A blank code is not searched for, lest it match a product without a code; the line is
        // reported as not found.
        if (!codigo.trimmed().isEmpty()) {
            p = ProdutoPorCodigo(codigo, empresa);
            if (!p.achado) {
                p = LeProduto(QStringLiteral("codigofornecedor=") + Aspas(codigo) + QStringLiteral(" and empresa=") +
                              Aspas(empresa));
                // Remembers which column matched, because the list row has to be looked up by that
                // same column.
                porFabrica = p.achado;
            }
        }
        if (!p.achado) {
            Mensagem(UsuarioLogado + QStringLiteral(" código [") + codigo + QStringLiteral("] não encontrado, Verifique !!!"),
                     QStringLiteral("Atenção"), QStringLiteral("OK"), 0, Vermelho);
            continue;
        }
        // The difference counts the balance in whole units: a fraction reads 0.
        const qint64 saldo = TextoParaInteiro(Exibe(p.saldo));
        Consulta l(&local());
        Abre(l, local(), QStringLiteral("select recno,valor,saldodesejado,saldodiferenca from ") + lista +
                             QStringLiteral(" where empresa=") + Aspas(empresa) +
                             (porFabrica ? QStringLiteral(" and codigofornecedor=") : QStringLiteral(" and codigo=")) +
                             Aspas(codigo) + QStringLiteral(" limit 1"));
        if (l.ativo() && !l.vazio()) {
            // A product counted on several lines adds up. With 10 in stock, a first line of 4
            // gives desired 4 and difference -6; a second line of 3 gives 7 and -3. At a price of
            // 2 the value is then -6.
            const double desejado = R(l, "saldodesejado") + double(q);
            const double diferenca = desejado - double(saldo);
            if (!ExecutaSqlLocal(QStringLiteral("update ") + lista + QStringLiteral(" set saldodesejado=") + FloatSql(desejado) +
                                 QStringLiteral(",saldodiferenca=") + FloatSql(diferenca) + QStringLiteral(",valor=") +
                                 FloatSql(p.precoVenda * diferenca) + QStringLiteral(" where recno=") + Aspas(T(l, "recno")))) return false;
            continue;
        }
        const double diferenca = double(q - saldo);
        // A product found by its supplier code is stored under its own code, since posting finds
        // products by that one.
        if (!ExecutaSqlLocal(QStringLiteral("insert into ") + lista +
                             QStringLiteral(" (empresa,codigo,descricao,codigofornecedor,saldoatual,saldodesejado,saldodiferenca,"
                                            "unidade,valor)   VALUES (") +
                             QStringList{Aspas(empresa), Aspas(porFabrica ? p.codigo : codigo), Aspas(p.descricao),
                                         Aspas(p.codigoFornecedor), Aspas(FloatSql(p.saldo)), Aspas(QString::number(q)),
                                         Aspas(FloatSql(diferenca)), Aspas(p.unidade), Aspas(FloatSql(p.precoVenda * diferenca))}
                                 .join(u',') +
                             u')')) return false;
    }
    return true;
}
