/*
 * Turns the boxes of the product register's filter panel into an SQL condition with a readable
 * title, and builds the list statements and captions that go with it. MontaFiltroEstoque goes
 * through the boxes in a fixed order and hands each result to one lambda, which joins the
 * conditions with " and ". Its result carries no " where ": CondicaoFiltro::define puts that in
 * front, and SqlListaEstoque places the finished text in the list statement. The cross and
 * reference lists take no CondicaoFiltro, just the balance suffix. Nothing here runs a statement.
 */
#include "products/FiltroEstoque.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "platform/db/Citacao.h"
#include "platform/sys/MascaraNumerica.h"

// Conditions made of spaces alone count as none, so ativa() turns false and texto() adds nothing
// to a statement. Other conditions are kept untrimmed, and the title is stored even when the
// conditions are empty.
void CondicaoFiltro::define(const QString& condicoes, const QString& titulo) {
    condicoes_ = condicoes.trimmed().isEmpty() ? QString() : condicoes;
    texto_ = condicoes_.isEmpty() ? QString() : QStringLiteral(" where ") + condicoes_;
    titulo_ = titulo;
}

MetodoFiltro MetodoFiltroEstoque(const QString& metodo) {
    if (metodo == u"Em Qualquer Parte") return {QStringLiteral(" like "), QStringLiteral("%"), QStringLiteral("%")};
    if (metodo == u"Exatamente Igual") return {QStringLiteral("="), QString(), QString()};
    if (metodo == u"Diferente") return {QStringLiteral("<>"), QString(), QString()};
    // "Começando com", and a method box left without a choice: a beginning,
    // as the box starts.
    return {QStringLiteral(" like "), QString(), QStringLiteral("%")};
}

namespace {

// Tells whether the box holds more than whitespace. The trimming is done on a copy: the caller
// still filters by the text as typed, trailing spaces included. Boxes tested with isEmpty()
// instead do filter on a lone space.
bool PreenchidoDireita(const QString& t) {
    QString s = t;
    while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
    return !s.isEmpty();
}

// The quoted value of a text box under the method: typed wildcards and
// quotes match literally.
QString Valor(const MetodoFiltro& m, const QString& texto) {
    // The text is escaped before the method's own wildcards go round it, so a typed "5%" under "Em
    // Qualquer Parte" searches for a literal "5%" between two active wildcards. With "=" and "<>"
    // the escapes would become part of the compared value, so the text is just quoted.
    if (m.operador.trimmed() == u"like") return CitaTextoSql(m.antes + EscapaLike(texto) + m.depois);
    return CitaTextoSql(texto);
}

// The typed price as an SQL number; NumeroTela formats the same parsed value for the title, so
// both show the same bound.
QString Numero(const QString& texto) { return FloatSql(TextoParaFloat(texto)); }
QString NumeroTela(const QString& texto) { return FormataValorMascara(TextoParaFloat(texto), QString()); }

}  // namespace

ResultadoFiltroEstoque MontaFiltroEstoque(const CaixasFiltroEstoque& c) {
    ResultadoFiltroEstoque r;
    const MetodoFiltro m = MetodoFiltroEstoque(c.metodo);
    // An empty condition adds no " and " and still extends the title; an empty title adds a
    // condition the description does not mention.
    const auto junta = [&](const QString& condicao, const QString& titulo = QString()) {
        if (!condicao.isEmpty()) {
            if (!r.condicoes.isEmpty()) r.condicoes += QStringLiteral(" and ");
            r.condicoes += condicao;
        }
        r.titulo += titulo;
    };
    const QString& s = c.situacaoSaldo;
    if (PreenchidoDireita(c.codigo)) junta(QStringLiteral("Codigo") + m.operador + Valor(m, c.codigo), QStringLiteral(" (Código: ") + c.codigo + u')');
    // The supplier list takes precedence over the single box. Its parentheses are needed because
    // "and" binds tighter than "or": two suppliers A and B give (Fornecedor='A' or
    // Fornecedor='B'), which the other conditions then narrow as a whole.
    if (!c.fornecedores.isEmpty()) {
        QStringList partes;
        for (const QString& f : c.fornecedores) partes << QStringLiteral("Fornecedor=") + CitaTextoSql(f);
        junta(u'(' + partes.join(QStringLiteral(" or ")) + u')', QStringLiteral(" (Fornecedor=Varios)"));
    } else if (!c.fornecedor.isEmpty()) {
        junta(QStringLiteral("Fornecedor=") + CitaTextoSql(c.fornecedor), QStringLiteral(" (Fornecedor: ") + c.fornecedor + u')');
    }
    if (s == u"Saldo = Mínimo") junta(QStringLiteral("saldo=minimo"), QStringLiteral(" (saldo=mínimo)"));
    if (s == u"Abaixo do Mínimo") junta(QStringLiteral("saldo<minimo"), QStringLiteral(" (saldo<mínimo)"));
    if (!c.tipoProduto.isEmpty()) junta(QStringLiteral("TipoProduto=") + CitaTextoSql(c.tipoProduto), QStringLiteral(" (") + c.tipoProduto + u')');
    if (!c.local.isEmpty()) junta(QStringLiteral("localizacao") + m.operador + Valor(m, c.local), QStringLiteral(" (Local=") + c.local + u')');
    if (!c.registro.isEmpty()) junta(QStringLiteral("recno=") + CitaTextoSql(c.registro), QStringLiteral(" (Registro=") + c.registro + u')');
    if (!c.codigoFabrica.isEmpty())
        junta(QStringLiteral("CodigoFornecedor") + m.operador + Valor(m, c.codigoFabrica), QStringLiteral(" (Código Fabrica=") + c.codigoFabrica + u')');
    if (PreenchidoDireita(c.extra1))
        junta(QStringLiteral("EstoqueExtra1") + m.operador + Valor(m, c.extra1), QStringLiteral(" (") + c.nomeExtra1 + QStringLiteral(": ") + c.extra1 + u')');
    if (PreenchidoDireita(c.extra2))
        junta(QStringLiteral("EstoqueExtra2") + m.operador + Valor(m, c.extra2), QStringLiteral(" (") + c.nomeExtra2 + QStringLiteral(": ") + c.extra2 + u')');
    if (PreenchidoDireita(c.pesavel)) junta(QStringLiteral("Pesavel=") + CitaTextoSql(c.pesavel), QStringLiteral(" (Pesável=") + c.pesavel + u')');
    // This box ignores the chosen method and matches by beginning.
    if (PreenchidoDireita(c.extra3))
        junta(QStringLiteral("EstoqueExtra3 like ") + CitaTextoSql(EscapaLike(c.extra3) + u'%'),
              QStringLiteral(" (") + c.nomeExtra3 + QStringLiteral(": ") + c.extra3 + u')');
    if (PreenchidoDireita(c.descricao))
        junta(QStringLiteral("Descricao") + m.operador + Valor(m, c.descricao), QStringLiteral(" (Produto: ") + c.descricao + u')');
    // The test is on the text, not on the number, so a typed 0 is a real bound.
    if (!c.menorCompra.isEmpty())
        junta(QStringLiteral("PrecoCompra>=") + Numero(c.menorCompra), QStringLiteral(" (Preço de Compra >= ") + NumeroTela(c.menorCompra) + u')');
    if (c.promocao) junta(QStringLiteral("PrecoPromocao>0"), QStringLiteral(" (Promoção)"));
    // "Ambos" or an empty choice leaves the status open. No title is passed, so the default "S"
    // filters without appearing in the description.
    if (c.ativo != u"Ambos" && !c.ativo.isEmpty()) junta(QStringLiteral("Ativo=") + CitaTextoSql(c.ativo));
    if (!c.maiorCompra.isEmpty())
        junta(QStringLiteral("PrecoCompra<=") + Numero(c.maiorCompra), QStringLiteral(" (Preço de Compra <= ") + NumeroTela(c.maiorCompra) + u')');
    if (!c.menorVenda.isEmpty())
        junta(QStringLiteral("PrecoVenda>=") + Numero(c.menorVenda), QStringLiteral(" (Preço de Venda >= ") + NumeroTela(c.menorVenda) + u')');
    if (!c.maiorVenda.isEmpty())
        junta(QStringLiteral("PrecoVenda<=") + Numero(c.maiorVenda), QStringLiteral(" (Preço de Venda <= ") + NumeroTela(c.maiorVenda) + u')');
    if (s == u"Saldo Negativo") junta(QStringLiteral("Saldo<0"), QStringLiteral(" (Saldo Negativo)"));
    if (s == u"Saldo Zerado") junta(QStringLiteral("Saldo=0"), QStringLiteral(" (Saldo Zerado)"));
    if (s == u"Diferente de Zero") junta(QStringLiteral("Saldo<>0"), QStringLiteral(" (Saldo <> 0)"));
    // The conditions of these two balance choices were joined further up; the empty condition
    // extends the title without repeating them.
    if (s == u"Abaixo do Mínimo") junta(QString(), QStringLiteral(" (Saldo Abaixo do Mínimo)"));
    if (s == u"Saldo = Mínimo") junta(QString(), QStringLiteral(" (Saldo = Mínimo)"));
    // No company marked means the same as all of them marked: no condition. With 2 of 3 marked the
    // result is (Empresa=first or Empresa=second). The first entry opens the condition before the
    // loop, so the loop adds "or" from index 1 but titles from index 0.
    if (c.empresasVisiveis && c.empresasMarcadas.size() != c.totalEmpresas && !c.empresasMarcadas.isEmpty()) {
        QString cond = QStringLiteral("(Empresa=") + CitaTextoSql(c.empresasMarcadas.first());
        QString titulo;
        for (int i = 0; i < c.empresasMarcadas.size(); ++i) {
            if (i > 0) cond += QStringLiteral(" or Empresa=") + CitaTextoSql(c.empresasMarcadas[i]);
            // The title shows the first three characters of the entry, while the condition
            // compares the whole entry.
            titulo += QStringLiteral("(Emp=") + c.empresasMarcadas[i].left(3) + u')';
        }
        junta(cond + u')', titulo);
    }
    // Group and subgroup are trimmed before they are compared, unlike the code and description
    // boxes.
    if (!c.grupo.trimmed().isEmpty())
        junta(QStringLiteral("Grupo") + m.operador + Valor(m, c.grupo.trimmed()), QStringLiteral(" (Grupo=") + c.grupo.trimmed() + u')');
    if (!c.subGrupo.trimmed().isEmpty())
        junta(QStringLiteral("SubGrupo") + m.operador + Valor(m, c.subGrupo.trimmed()),
              QStringLiteral(" (Sub-Grupo: ") + c.subGrupo.trimmed() + u')');
    // An untouched date mask, blank or with underscores, counts as no date.
    const auto data = [](const QString& t) { return !t.isEmpty() && !t.front().isSpace() && t != u"  /  /  " && !t.startsWith(u"__"); };
    if (data(c.inicioAtualizado))
        junta(QStringLiteral("Atualizadodatahora>=") + DataHoraSql(c.inicioAtualizado), QStringLiteral(" (Atualizado>= ") + c.inicioAtualizado + u')');
    if (data(c.fimAtualizado))
        junta(QStringLiteral("AtualizadoDataHora<=") + DataHoraSql(c.fimAtualizado), QStringLiteral(" (Atualizado<= ") + c.fimAtualizado + u')');
    // The last-purchase bounds of the title are compared with the column Validade, as dates
    // without a time; the update bounds above go through DataHoraSql.
    if (data(c.inicioCompra))
        junta(QStringLiteral("Validade>=") + DataSql(c.inicioCompra), QStringLiteral(" (Últ Compra>= ") + c.inicioCompra + u')');
    if (data(c.fimCompra)) junta(QStringLiteral("Validade<=") + DataSql(c.fimCompra), QStringLiteral(" (Últ Compra<= ") + c.fimCompra + u')');
    if (s == u"Saldo Positivo") junta(QStringLiteral("Saldo>'0'"), QStringLiteral(" (Saldo Positivo)"));
    return r;
}

// The suffix begins with " and ", so it can only follow an existing condition. The other balance
// choices give an empty suffix and leave the list unrestricted.
QString SufixoSaldoFiltro(const QString& situacao) {
    if (situacao == u"Saldo = Mínimo") return QStringLiteral(" and saldo=minimo");
    if (situacao == u"Abaixo do Mínimo") return QStringLiteral(" and saldo<minimo");
    return QString();
}

namespace {
// A join's "*" would bring the other table's columns (and a second recno).
QString CamposJuncao(const QString& campos) { return campos.trimmed() == u"*" ? QStringLiteral("estoque.*") : campos; }
}  // namespace

// "distinct" is there because the join yields a product once for each matching unit. The two
// tables share column names such as codigofornecedor, so a column list or order that uses one has
// to name its table. `ordem` must not be empty, since "order by" is written regardless.
QString SqlCruzadoFiltro(const QString& campos, const QString& situacao, const QString& ordem) {
    return QStringLiteral("select distinct ") + CamposJuncao(campos) +
           QStringLiteral(" from estoque inner join estoqueunidade on estoque.recno=estoqueunidade.id_estoque where "
                          "estoqueunidade.codigofornecedor=estoque.codigofornecedor ") +
           SufixoSaldoFiltro(situacao) + QStringLiteral(" order by ") + ordem;
}

// The reference is compared whole, without the panel's match method. Here too "distinct" folds
// repeated matches of one product, and the balance suffix extends the "where" already present.
QString SqlReferenciaFiltro(const QString& campos, const QString& referencia, const QString& situacao, const QString& ordem) {
    return QStringLiteral("select distinct ") + CamposJuncao(campos) +
           QStringLiteral(" from estoque inner join estoquereferencia on estoque.recno=estoquereferencia.id_estoque where "
                          "estoquereferencia.codigobarra=") +
           Aspas(referencia) + u' ' + SufixoSaldoFiltro(situacao) + QStringLiteral("  order by ") + ordem;
}

// The filter text brings its own " where " or is empty, so both cases form a valid statement:
// "Saldo=0" sorted by Descricao ends in "where Saldo=0 order by Descricao".
QString SqlListaEstoque(const QString& campos, const CondicaoFiltro& filtro, const QString& ordem) {
    return QStringLiteral("select ") + campos + QStringLiteral(" from estoque ") + filtro.texto() + QStringLiteral(" order by ") + ordem;
}

QString TituloUltimos100(int total) {
    return TituloCadastroEstoque + QString::number(total) + QStringLiteral(" Registro(s) Mostrado últimos 100 - Use Filtro");
}

QString TituloItens(int linhas) { return TituloCadastroEstoque + QString::number(linhas) + QStringLiteral(" Itens"); }
