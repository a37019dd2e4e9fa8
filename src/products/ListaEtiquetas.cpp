/*
 * Prepares the label lines of the scratch table detalhe before printing. Its functions are
 * separate steps that share only that table: one supplies the list's query, others drop or judge
 * lines, one replaces lines by a label per serial number, and one puts a sales unit's data on the
 * line being edited. Serials, products and units are read from the network connection, while the
 * label lines are read and changed on the local one.
 */
#include "products/ListaEtiquetas.h"

#include "core/Conversoes.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

#include <cmath>

// Also drives ExpandeSeriaisEtiquetas, which needs recno, empresa, lote, numero and codigo from
// it.
QString SqlListaEtiquetas() {
    return QStringLiteral("select recno,empresa,lote,numero,codigo,descricao,precovenda,precounitario,desconto,acrescimo,qtde,"
                          "codigofornecedor,fantasia,extra1,extra2,Extra3,Grupo,gradedesc1,gradedesc2,local,PrecoPromocao,"
                          "PrecoRevenda,PrecoPromocaoRevenda from detalhe order by numero");
}

void RemoveLinhasSemDescricao() {
    // Shown and logged by the executor; a line without a description prints blank.
    (void)ExecutaSqlTmpLocal(QStringLiteral("delete from detalhe where descricao='' or descricao is null"));
}

// Halves round up, so 0.5 is accepted as one label; 0.4, zero and negative quantities are refused.
bool QuantidadeEtiquetaAceita(double qtde) { return std::round(qtde) >= 1; }

int ExpandeSeriaisEtiquetas() {
    Conexao& tmp = FormProceda->Tmp;
    Conexao& rede = FormProceda->ZelvarRede;
    Consulta lista(&tmp);
    if (!AbreSql(lista, tmp, SqlListaEtiquetas()) || !lista.ativo()) return 0;
    int escritas = 0;
    for (lista.primeiro(); !lista.eof(); lista.proximo()) {
        const auto t = [&lista](QStringView c) { return lista.campo(c).comoTexto().trimmed(); };
        // Lines written below carry this mark in `lote`, so a second run does not expand them
        // again.
        if (t(u"lote") == u"Serie") continue;
        Consulta seriais(&rede);
        if (!AbreSql(seriais, rede,
                     QStringLiteral("select * from seriecp where empresa=") + Aspas(t(u"empresa")) +
                         QStringLiteral(" and numero=") + Aspas(t(u"numero"))) ||
            !seriais.ativo())
            continue;
        // Becomes true with the first serial written. A line without serials, or whose product is
        // not found, therefore keeps its place in the list.
        bool expandida = false;
        for (seriais.primeiro(); !seriais.eof(); seriais.proximo()) {
            Consulta p(&rede);
            if (!AbreSql(p, rede,
                         QStringLiteral("select precovenda,descricao,PrecoPromocao,PrecoRevenda,precoPromocaoRevenda from estoque "
                                        "where codigo=") +
                             Aspas(t(u"codigo")) + QStringLiteral(" and empresa=") + Aspas(t(u"empresa"))) ||
                !p.ativo() || p.vazio())
                continue;
            // The serial takes the place of both the product code and the factory code on the new
            // line; description and prices come from the product.
            const QString serie = seriais.campo(u"codigobarra").comoTexto().trimmed();
            const auto preco = [&p](QStringView c) { return Aspas(FloatSql(p.campo(c).comoReal())); };
            // Each serial gets a line of its own with quantity 1: a line with four serials is
            // replaced by four lines and adds 4 to the answer.
            if (ExecutaSqlTmpLocal(
                    QStringLiteral("insert into detalhe (numero,codigo,codigofornecedor,descricao,precovenda,lote,qtde,"
                                   "PrecoPromocao,PrecoRevenda,PrecoPromocaoRevenda) values (") +
                    QStringList{Aspas(seriais.campo(u"numero").comoTexto().trimmed()), Aspas(serie), Aspas(serie),
                                Aspas(p.campo(u"descricao").comoTexto().trimmed()), preco(u"precovenda"),
                                QStringLiteral("'Serie'"), QStringLiteral("'1'"), preco(u"PrecoPromocao"),
                                preco(u"PrecoRevenda"), preco(u"precoPromocaoRevenda")}
                        .join(u',') +
                    u')')) {
                ++escritas;
                expandida = true;
            }
        }
        // Shown by the executor; the line then stays beside its expansion, as the user was told.
        if (expandida) (void)ExecutaSqlTmpLocal(QStringLiteral("delete from detalhe where recno=") + Aspas(t(u"recno")));
    }
    return escritas;
}

void AplicaUnidadeEtiqueta(Consulta& linha, const QString& idEstoque, const QString& unidade) {
    if (unidade.isEmpty()) return;
    Conexao& rede = FormProceda->ZelvarRede;
    Consulta u(&rede);
    AbreSql(u, rede,
            QStringLiteral("select descricao,codigofornecedor,precovenda,PrecoPromocao,PrecoRevenda,PrecoPromocaoRevenda "
                           "from estoqueunidade where id_estoque=") +
                Aspas(idEstoque) + QStringLiteral(" and unidade=") + Aspas(unidade) + QStringLiteral(" limit 1"));
    // A failed query counts as a missing row, so the fields are emptied in that case too.
    const bool achou = u.ativo() && !u.vazio();
    // A blank unit description leaves the one already on the line, so the label keeps a text.
    if (achou && !u.campo(u"descricao").comoTexto().trimmed().isEmpty())
        linha.campo(u"descricao").define(u.campo(u"descricao").comoTexto());
    // Unlike the description, these are copied without a test for blank. With no unit row they are
    // set to null, so the product's own prices do not remain beside a unit they were not read for.
    // The edited line is changed here but not saved.
    for (const char16_t* c : {u"codigofornecedor", u"precovenda", u"precopromocao", u"precorevenda", u"precopromocaorevenda"}) {
        if (achou)
            linha.campo(c).defineValor(u.campo(c).valor());
        else
            linha.campo(c).defineNulo();
    }
}
