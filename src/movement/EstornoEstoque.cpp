/*
 * Reverses the stock effects of movement lines: balances in estoque, serial numbers kept in serie
 * and serievn, and rows of grademovimento. The routines read the lines through queries on one
 * shared connection, then run a separate SQL statement for each effect. No transaction is opened
 * here, so when a statement fails the earlier ones have already run, and only a transaction held
 * by the caller can take them back. Some routines walk a whole movement and others take one line
 * by recno; EstornarItemMovimento also has RegistrarItemCancelado copy the line before deleting
 * it. Where the table name comes from the caller, it is checked against fixed names before it
 * enters a statement.
 */
#include "movement/EstornoEstoque.h"

#include "common/Contadores.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "movement/TiposMovimento.h"
#include "platform/db/Consulta.h"

#include <QDate>

namespace {

// Every query and helper here goes through this one connection, so a transaction the caller opened
// on it covers them together.
Conexao& Rede() { return FormProceda->ZelvarRede; }

// Only the line tables the routines know are put into statements.
bool TabelaDeLinhas(const QString& tabela) {
    // The name is lowered before the lookup, so "VendaDet" passes too. The match is on the whole
    // name; a new line table must be added here before the routines that check it will accept it.
    static const QStringList conhecidas = {QStringLiteral("vendadet"), QStringLiteral("osdet"),
                                           QStringLiteral("dethst"), QStringLiteral("osdethst")};
    return conhecidas.contains(tabela.toLower());
}

// Lines of service products are skipped when a whole movement is returned to stock. The constant
// is in capitals, so the type goes through Maiusculo before the comparison.
bool EhServico(const QString& tipoProduto) { return Maiusculo(tipoProduto) == QStringLiteral("SERVIÇO"); }

// A relative balance change: concurrent changes of the same product add up;
// no balance yet counts as zero.
bool SomaSaldo(const QString& recnoProduto, double quantidade, bool mostra, const QString& condicao = QString()) {
    // The sign goes into the operator and the number is written without it: -2.5 becomes
    // "ifnull(saldo,0)-2.5" and 4 becomes "ifnull(saldo,0)+4". Zero takes the plus branch and
    // leaves the amount as it was.
    const bool soma = quantidade >= 0;
    // The extra condition is appended straight after the recno test, so it must begin with " and
    // ". It can only narrow the update to no row, never widen it to other products.
    return ExecutaSql(QStringLiteral("update estoque set saldo=ifnull(saldo,0)") + (soma ? u'+' : u'-') +
                   FloatSql(soma ? quantidade : -quantidade) +
                   QStringLiteral(",atualizadodatahora=now() where recno=") + Aspas(recnoProduto) + condicao,
               nullptr, mostra);
}

// The key is document, product and company, not the line's recno, so this clears the grid rows of
// every line that has this product in the document.
bool ApagaGrade(const QString& numero, const QString& codigo, const QString& empresa) {
    return ExecutaSql(QStringLiteral("delete from grademovimento where numero=") + Aspas(numero) +
               QStringLiteral(" and codigo=") + Aspas(codigo) + QStringLiteral(" and empresa=") + Aspas(empresa));
}

// The numero stored with the serial is that of the purchase it came in on, which callers read from
// seriecp, not the number of the sale being undone.
bool VoltaSerie(const QString& empresa, const QString& serie, const QString& codigo, const QString& numero,
                bool mostra) {
    return ExecutaSql(QStringLiteral("insert into serie (empresa,codigobarra,codigo,numero)  values (") + Aspas(empresa) +
                   u',' + Aspas(serie) + u',' + Aspas(codigo) + u',' + Aspas(numero) + u')',
               nullptr, mostra);
}

}  // namespace

// The result is an int used as a flag: 1 also covers the cases where there was nothing to do, and
// 0 means a statement failed partway, with the changes before it already executed.
int EstornarEstoqueMovimento(const QString& tabela0, const QString& numero, const QString& empresa, int modo) {
    const QString tabela = tabela0.toLower();
    // Of the known line tables only these two are handled here; the history tables dethst and
    // osdethst, like a mode other than -1, end with 1 and no change.
    if ((tabela != QLatin1String("vendadet") && tabela != QLatin1String("osdet")) || modo != -1) return 1;
    Consulta linhas(&Rede());
    if (!AbreTabela(linhas, Rede(), tabela,
                    QStringLiteral("qtderelacionada,codigo,empresa,numero,recno,unidade,qtde,tipo,lote,"
                                   "codigofornecedor,empresabaixa"),
                    QStringList{QStringLiteral("empresa"), QStringLiteral("numero")}, QStringList{empresa, numero}))
        return 1;
    // One delete covers the grid rows of the whole movement, so the loop below deals with balances
    // alone. It comes after the lines were found: a movement without lines keeps its grid rows.
    if (!ExecutaSql(QStringLiteral("delete from grademovimento where numero=") + Aspas(numero) +
                    QStringLiteral(" and empresa=") + Aspas(empresa))) return 0;
    for (linhas.primeiro(); !linhas.eof(); linhas.proximo()) {
        QString empresaBaixa = linhas.campo(u"empresabaixa").comoTexto();
        // A line may have drawn its stock from another company than the one that sold it. The
        // balance must go back to where it was taken; an empty empresabaixa means the line's own
        // company.
        if (empresaBaixa.isEmpty()) empresaBaixa = linhas.campo(u"empresa").comoTexto();
        Consulta produto(&Rede());
        // A product not found in that company, or a service, has no balance to correct. The line
        // is passed over and the others still count, so this is not a failure.
        if (!AbreTabela(produto, Rede(), QStringLiteral("estoque"), QStringLiteral("recno,tipoproduto,empresa,unidade"),
                        QStringList{QStringLiteral("empresa"), QStringLiteral("codigo")},
                        QStringList{empresaBaixa, linhas.campo(u"codigo").comoTexto()}) ||
            EhServico(produto.campo(u"tipoproduto").comoTexto()))
            continue;
        const double relacionada = linhas.campo(u"qtderelacionada").comoReal();
        const double qtde = linhas.campo(u"qtde").comoReal();
        // The factor converts the sold unit into the stock unit: 3 boxes with a factor of 12
        // return 36. A factor of zero or less means none was set, and then the 3 is used as it is,
        // since multiplying by zero would return nothing.
        const double q = relacionada > 0 ? qtde * relacionada : qtde;
        const QString tipo = linhas.campo(u"tipo").comoTexto();
        const QString recnoProduto = produto.campo(u"recno").comoTexto();
        // Exit lines lowered the balance, so q is added back; type 7, the customer return on the
        // next line, had raised it, so q is taken off. Types matching neither test leave the
        // balance alone.
        if (TipoEm(tipo, QStringLiteral("06158PALU")) && !SomaSaldo(recnoProduto, q, true)) return 0;
        if (tipo == QLatin1String("7") && !SomaSaldo(recnoProduto, -q, true)) return 0;
    }
    return 1;
}

// Has two ways in: with table and number both filled it walks the whole movement and ignores
// serie, otherwise it moves the single serial. Either way the serie row is inserted before the
// serievn row is deleted, so a failed insert leaves the serial still recorded as sold.
bool TransferirSeriais(const QString& empresa, const QString&, const QString& serie, const QString& numero,
                       const QString& tabela) {
    Conexao& rede = Rede();
    // Gives the number of the purchase that brought the serial into this company. An empty answer
    // means no purchase was found: the serial then leaves serievn without gaining a row in serie.
    const auto entradaCompra = [&](const QString& codigoBarra) {
        return BuscaValorAux(QStringLiteral("seriecp"), &rede, QStringLiteral("codigobarra;empresa"),
                             codigoBarra + u';' + empresa, QStringLiteral("numero"));
    };
    if (!tabela.trimmed().isEmpty() && !numero.trimmed().isEmpty()) {
        if (!TabelaDeLinhas(tabela)) return false;
        const QString t = tabela.toLower();
        Consulta vendidos(&rede);
        if (!AbreSql(vendidos, rede,
                     QStringLiteral("select ") + t + QStringLiteral(".codigo,serievn.codigobarra,serievn.recno from ") +
                         t + QStringLiteral(" inner join serievn on serievn.codigo=") + t +
                         QStringLiteral(".codigo and serievn.empresa=") + t +
                         QStringLiteral(".empresa and serievn.numero=") + t + QStringLiteral(".numero where ") + t +
                         QStringLiteral(".empresa=") + Aspas(empresa) + QStringLiteral(" and ") + t +
                         QStringLiteral(".numero=") + Aspas(numero)))
            return false;
        // Not open after a handled failure: a table missing, no serial sold.
        if (!vendidos.ativo()) return true;
        for (vendidos.primeiro(); !vendidos.eof(); vendidos.proximo()) {
            const QString codigoBarra = vendidos.campo(u"codigobarra").comoTexto();
            const QString entrada = entradaCompra(codigoBarra);
            if (!entrada.isEmpty() &&
                !VoltaSerie(empresa, codigoBarra, vendidos.campo(u"codigo").comoTexto(), entrada, false))
                return false;
            // Deleting by recno removes just the sale row being walked, so another serievn row
            // with the same barcode stays.
            if (!ExecutaSql(QStringLiteral("delete from serievn where recno=") +
                            Aspas(vendidos.campo(u"recno").comoTexto())))
                return false;
        }
        return true;
    }
    if (serie.trimmed().isEmpty()) return true;
    Consulta vendido(&rede);
    if (!AbreSql(vendido, rede, QStringLiteral("select recno,codigo from serievn where codigobarra=") + Aspas(serie)))
        return false;
    // A serial that was never sold needs no move, so it counts as success, as does an empty serial
    // above.
    if (!vendido.ativo() || vendido.vazio()) return true;
    const QString entrada = entradaCompra(serie);
    if (!entrada.isEmpty() && !VoltaSerie(empresa, serie, vendido.campo(u"codigo").comoTexto(), entrada, false))
        return false;
    return ExecutaSql(QStringLiteral("delete from serievn where recno=") + Aspas(vendido.campo(u"recno").comoTexto()));
}

// For each line the order is grid rows, balance, then the line itself; the header in venda goes
// after all lines, and the log entry is written last, so it records only removals that ran to the
// end. numeroVenda serves the log text alone.
bool ExcluirDevolucao(const QString& numeroDevolucao, const QString& empresa, const QString& numeroVenda) {
    Conexao& rede = Rede();
    Consulta linhas(&rede);
    if (!AbreTabela(linhas, rede, QStringLiteral("vendadet"), QStringLiteral("recno,empresa,numero,codigo,qtde"),
                    QStringList{QStringLiteral("empresa"), QStringLiteral("numero")},
                    QStringList{empresa, numeroDevolucao}))
        return true;  // no line: nothing to undo
    for (linhas.primeiro(); !linhas.eof(); linhas.proximo()) {
        const QString codigo = linhas.campo(u"codigo").comoTexto();
        const QString empresaLinha = linhas.campo(u"empresa").comoTexto();
        if (!ApagaGrade(linhas.campo(u"numero").comoTexto(), codigo, empresaLinha)) return false;
        const QString recnoProduto = BuscaValorAux(QStringLiteral("estoque"), &rede, QStringLiteral("codigo;empresa"),
                                                   codigo + u';' + empresaLinha, QStringLiteral("recno"));
        // The return had added to the balance, so a line of 4 takes 4 off. For a service the extra
        // condition makes the update match no row, and a product missing from estoque is passed
        // over.
        if (!recnoProduto.isEmpty() && !SomaSaldo(recnoProduto, -linhas.campo(u"qtde").comoReal(), true,
                                                  QStringLiteral(" and  TipoProduto<>'Serviço'")))
            return false;
        if (!ExecutaSql(QStringLiteral("delete from vendadet where recno=") +
                        Aspas(linhas.campo(u"recno").comoTexto())))
            return false;
    }
    // With no company given, the header is matched by its number alone.
    if (!ExecutaSql(empresa.isEmpty() ? QStringLiteral("delete from venda where Numero=") + Aspas(numeroDevolucao)
                                      : QStringLiteral("delete from venda where Empresa=") + Aspas(empresa) +
                                            QStringLiteral(" and Numero=") + Aspas(numeroDevolucao)))
        return false;
    RegistraLog(QStringLiteral("Exclusão Devolução"),
                QStringLiteral("Exclusão ") + numeroDevolucao +
                    (empresa.isEmpty() ? QString() : QStringLiteral(" Empresa:") + empresa) +
                    QStringLiteral(" Exclusão Referente a Venda ") + numeroVenda);
    return true;
}

// Unlike the routines that stop at the first failure, this one gathers failures in ok and carries
// on to the final deletes. A false result therefore does not mean the line is still there, and the
// caller has to roll back.
bool EstornarItemMovimento(const QString& tabela, const QString& recno, const QString& modo) {
    if (!TabelaDeLinhas(tabela)) return false;
    bool ok = true;
    Conexao& rede = Rede();
    Consulta linha(&rede);
    const bool achou = AbreTabela(linha, rede, tabela, QStringLiteral("numero,tipo,codigo,empresa,recno,qtde,CodigoFornecedor"),
                                  QStringLiteral("recno"), recno);
    // When the line is not found these stay empty, the whole block below is skipped and only the
    // two closing deletes run.
    const QString numero = achou ? linha.campo(u"numero").comoTexto() : QString();
    const QString codigo = achou ? linha.campo(u"codigo").comoTexto() : QString();
    const QString empresa = achou ? linha.campo(u"empresa").comoTexto() : QString();
    const QString tipo = achou ? linha.campo(u"tipo").comoTexto() : QString();
    // Lines of type 3 or E skip the balance, the copy and the serial, and go straight to deletion.
    if (achou && tipo != QLatin1String("3") && tipo != QLatin1String("E")) {
        const QString recnoProduto = BuscaValorAux(QStringLiteral("estoque"), &rede, QStringLiteral("Codigo;Empresa"),
                                                   codigo + u';' + empresa, QStringLiteral("recno"));
        if (!recnoProduto.isEmpty()) {
            const double qtde = linha.campo(u"qtde").comoReal();
            // Lines of type R keep the balance unchanged but are still copied, and their serial is
            // still looked at. For the others the sign is the reverse of the movement's: a line of
            // 2 that had subtracted adds 2.
            if (tipo != QLatin1String("R")) {
                if (TipoEm(tipo, TiposSomaEstoque())) ok &= SomaSaldo(recnoProduto, -qtde, true);
                else if (TipoEm(tipo, TiposSubtraiEstoque())) ok &= SomaSaldo(recnoProduto, qtde, true);
            }
            if (modo != QLatin1String("matprima") && modo != QLatin1String("N")) {
                // This has to run before the delete at the end, because it reads the line again
                // from its table by recno.
                ok &= RegistrarItemCancelado(tabela, recno);
                const QString serie = linha.campo(u"CodigoFornecedor").comoTexto();
                const QString empresaSerie = empresa.isEmpty() ? FormProceda->EmpresaPadrao : empresa;
                // Only a definite no leads to the insert, so a serial already in stock does not
                // get a second row, and any other answer leaves serie untouched.
                if (!serie.isEmpty() &&
                    ExisteLinha(QStringLiteral("select recno from serie where CodigoBarra=") + Aspas(serie) +
                                QStringLiteral(" and Empresa=") + Aspas(empresaSerie)) == Existencia::Nao) {
                    Consulta compra(&rede);
                    if (AbreTabela(compra, rede, QStringLiteral("serieCp"), QStringLiteral("recno,Codigo,numero"),
                                   QStringLiteral("codigobarra"), serie))
                        ok &= VoltaSerie(empresa, serie, compra.campo(u"Codigo").comoTexto(),
                                   compra.campo(u"numero").comoTexto(), true);
                }
            }
        }
    }
    ok &= ApagaGrade(numero, codigo, empresa);
    ok &= ExecutaSql(QStringLiteral("delete from ") + tabela.toLower() + QStringLiteral(" where recno=") + Aspas(recno));
    return ok;
}

bool RegistrarItemCancelado(const QString& tabela, const QString& recno) {
    if (!TabelaDeLinhas(tabela)) return false;
    Conexao& rede = Rede();
    Consulta linha(&rede);
    // The order must match the column list of the insert below from Codigo to total, because
    // values are paired by position. A new column has to be added in both places.
    static const QStringList colunas = {
        QStringLiteral("codigo"), QStringLiteral("descricao"), QStringLiteral("codigofornecedor"),
        QStringLiteral("unidade"), QStringLiteral("detalhada"), QStringLiteral("qtde"), QStringLiteral("empresabaixa"),
        QStringLiteral("precovenda"), QStringLiteral("sittrib"), QStringLiteral("icms"), QStringLiteral("desconto"),
        QStringLiteral("vldesconto"), QStringLiteral("acrescimo"), QStringLiteral("vlacrescimo"),
        QStringLiteral("comissao"), QStringLiteral("vlcomissao"), QStringLiteral("indic_arrend_truc"),
        QStringLiteral("indic_producao"), QStringLiteral("vendedor"), QStringLiteral("total")};
    // A query that did not open and a line that does not exist are treated alike: there is nothing
    // to copy, and the true result leaves the caller's flag as it was.
    if (!AbreSql(linha, rede,
                 QStringLiteral("select tipo,empresa,") + colunas.join(u',') + QStringLiteral(" from ") +
                     tabela.toLower() + QStringLiteral(" where recno=") + Aspas(recno)) ||
        !linha.ativo() || linha.vazio())
        return true;
    // The number is drawn only once a line is known to exist, so calls that copy nothing do not
    // use one up.
    if (DocumentoItensCancelados.isEmpty())
        DocumentoItensCancelados = ProximoNumero(FormProceda->EmpresaPadrao, QStringLiteral("CV"), QStringLiteral("Venda"));
    // These four come first, as in the insert: company, type, today's date and document. Type R is
    // kept so the copy can still be told apart; all other types become C.
    QStringList valores{Aspas(linha.campo(u"empresa").comoTexto()),
                        Aspas(linha.campo(u"tipo").comoTexto() == QLatin1String("R") ? QStringLiteral("R")
                                                                                      : QStringLiteral("C")),
                        DataSql(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))),
                        Aspas(DocumentoItensCancelados)};
    for (const QString& c : colunas) valores << Aspas(linha.campo(c).comoTextoSql());
    return ExecutaSql(QStringLiteral("insert into vendadet (empresa,tipo,data,Numero,Codigo,Descricao,CodigoFornecedor,unidade,"
                              "detalhada,qtde,empresabaixa,precovenda,sittrib,icms,desconto,vldesconto,acrescimo,"
                              "vlacrescimo,comissao,vlcomissao,indic_arrend_truc,indic_producao,vendedor,total)  VALUES (") +
               valores.join(u',') + u')');
}

// Serials are handled by document and product rather than by line, so a line returns all serials
// the document sold of its product.
bool EstornarItemCancelado(const QString& tabela, const QString& recno) {
    if (!TabelaDeLinhas(tabela)) return false;
    Conexao& rede = Rede();
    Consulta linha(&rede);
    if (!AbreSql(linha, rede,
                 QStringLiteral("select empresa,numero,codigo,qtde from ") + tabela.toLower() +
                     QStringLiteral(" where recno=") + Aspas(recno)))
        return false;
    if (!linha.ativo() || linha.vazio()) return true;
    const QString empresa = linha.campo(u"empresa").comoTexto();
    const QString numero = linha.campo(u"numero").comoTexto();
    const QString codigo = linha.campo(u"codigo").comoTexto();
    Consulta vendidos(&rede);
    if (AbreSql(vendidos, rede,
                QStringLiteral("select empresa, codigo, codigobarra from serievn where empresa=") + Aspas(empresa) +
                    QStringLiteral(" and numero=") + Aspas(numero) + QStringLiteral(" and codigo=") + Aspas(codigo)) &&
        vendidos.ativo()) {
        for (vendidos.primeiro(); !vendidos.eof(); vendidos.proximo()) {
            const QString codigoBarra = vendidos.campo(u"codigobarra").comoTexto();
            // A serial bought more than once goes back under its latest purchase: with rows at
            // recno 10 and 25, the number comes from 25.
            const QString entrada = ValorSql(QStringLiteral("select numero from seriecp where empresa=") + Aspas(empresa) +
                                             QStringLiteral(" and codigo=") + Aspas(codigo) +
                                             QStringLiteral(" and codigobarra=") + Aspas(codigoBarra) +
                                             QStringLiteral(" order by recno desc limit 0,1"));
            if (!entrada.isEmpty())
                if (!ExecutaSql(QStringLiteral("insert into serie (empresa, numero, codigo, codigobarra)  value(") +
                                Aspas(empresa) + u',' + Aspas(entrada) + u',' + Aspas(codigo) + u',' +
                                Aspas(codigoBarra) + u')'))
                    return false;
        }
    }
    // One delete after all the inserts, so a failed insert leaves the sale rows in place. It also
    // clears serials for which no purchase was found.
    if (!ExecutaSql(QStringLiteral("delete from serievn where empresa=") + Aspas(empresa) +
                    QStringLiteral(" and numero=") + Aspas(numero) + QStringLiteral(" and codigo=") + Aspas(codigo)))
        return false;
    Consulta produto(&rede);
    if (AbreTabela(produto, rede, QStringLiteral("estoque"), QStringLiteral("saldo,recno,tipoproduto"),
                   QStringList{QStringLiteral("Codigo"), QStringLiteral("Empresa")}, QStringList{codigo, empresa}) &&
        produto.campo(u"tipoproduto").comoTexto() != QStringLiteral("Serviço")) {
        // The returned quantity is cut to the balance's decimals as before,
        // but added on the server, so a sale made meanwhile is not lost.
        const double qtde = linha.campo(u"qtde").comoReal();
        // truncate cuts and does not round: with Decimais at 2, a balance of 10 plus 2.345 becomes
        // 12.34. Decimais is joined in as text, so it must hold a plain number.
        if (!ExecutaSqlSemReplicacao(QStringLiteral("update estoque set saldo=truncate(saldo+") + FloatSql(qtde) +
                                     u',' + FormProceda->Decimais + QStringLiteral(") where recno=") +
                                     Aspas(produto.campo(u"recno").comoTexto())))
            return false;
    }
    return true;
}
