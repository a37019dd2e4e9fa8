/*
 * Ties the items of a supplier's note to the company's own products through rows of codorigfornec.
 * prepara comes first: it stores the filter that sqlLista, atividadeOk and semProduto work with,
 * and adds rows for items that have none. DefineProduto and DefineNatureza then fill in single
 * rows by recno, while CadastrarProduto and ConcluiCadastro serve items whose product must first
 * be registered. resultado closes the sequence by checking each listed row's product again.
 */
#include "products/AssociaCodigos.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RotinasTexto.h"
#include "core/Sql.h"
#include "platform/db/Consulta.h"

namespace {

Conexao& rede() { return FormProceda->ZelvarRede; }

// A row without a supplier CFOP serves any CFOP of that code: code 123 with CFOP 5102 matches the
// rows 123/5102 and 123/null, but not 123/6102.
QString condicaoItem(const ItemNotaFornecedor& item) {
    return QStringLiteral("(codigobarra=") + Aspas(item.cProd) + QStringLiteral(" and (cfopfornec is null or cfopfornec=") +
           Aspas(item.cfop) + QStringLiteral("))");
}

}  // namespace

// The field order must stay the same as in ItemNotaDoTexto, which reads the fields back by
// position.
QString TextoItemNota(const ItemNotaFornecedor& i) {
    return QStringList{i.cProd, i.xProd, i.ncm, i.cfop, i.orig, i.cst, i.csosn}.join(u'\t');
}

// value() gives an empty string for a position that is absent, so a short text yields empty
// fields. A tab inside a field would shift the ones after it.
ItemNotaFornecedor ItemNotaDoTexto(const QString& texto) {
    const QStringList p = texto.split(u'\t');
    return ItemNotaFornecedor{p.value(0), p.value(1), p.value(2), p.value(3), p.value(4), p.value(5), p.value(6)};
}

// Origin "0" with CST "00" gives "000"; with a blank CST and CSOSN "102" it gives "0102".
QString AssociacaoCodigos::CstItem(const ItemNotaFornecedor& item) {
    return item.orig + (item.cst.trimmed().isEmpty() ? item.csosn : item.cst);
}

bool AssociacaoCodigos::prepara(const QList<ItemNotaFornecedor>& itens, const QString& empresa, const QString& cnpj) {
    empresa_ = empresa;
    cnpj_ = cnpj;
    const QString dono = QStringLiteral("fornecedor=") + Aspas(cnpj) + QStringLiteral(" and empresa=") + Aspas(empresa);
    QStringList condicoes;
    for (const auto& item : itens) condicoes << u' ' + condicaoItem(item) + u' ';
    // The brackets keep the "or" chain under the supplier and company conditions. Without items
    // the filter takes in all rows of that supplier in the company.
    filtro_ = itens.isEmpty() ? QStringLiteral(" where ") + dono
                              : QStringLiteral(" where (") + condicoes.join(QStringLiteral(" or ")) + QStringLiteral(") and ") + dono;
    Consulta lista(&rede());
    AbreSql(lista, rede(), sqlLista());
    const int linhas = lista.ativo() ? lista.totalRegistros() : 0;
    if (linhas != 0 && linhas == itens.size()) return true;
    for (const auto& item : itens) {
        // Looked up item by item, so that a second item with the same code and CFOP finds the row
        // just inserted for the first and adds none.
        if (ExisteLinha(QStringLiteral("select recno from codorigfornec where ") + dono + QStringLiteral(" and ") +
                        condicaoItem(item)) == Existencia::Sim)
            continue;
        const QString descricao = RemoveCaracteresEspeciais(item.xProd.left(80).trimmed());
        // The item's CFOP goes into two columns: cfopfornec stays as the key that condicaoItem
        // matches, while cfop can later be changed by DefineNatureza without losing the match.
        if (!ExecutaSql(
                QStringLiteral(
                    "insert into codorigfornec (empresa, codigobarra, descricaofornec, fornecedor ,cst, cfopfornec, "
                    "ncm, cfop)  VALUES (") +
                QStringList{Aspas(empresa), Aspas(item.cProd), Aspas(descricao), Aspas(cnpj), Aspas(CstItem(item)),
                            Aspas(item.cfop), Aspas(item.ncm), Aspas(item.cfop)}
                    .join(u',') +
                u')'))
            return false;  // shown by the executor
    }
    return true;
}

void AssociacaoCodigos::DefineProduto(const QString& recno, const QString& codigo, const QString& unidade,
                                      const QString& qtdeRelacionada) {
    QString sql = QStringLiteral("update codorigfornec set codigo=") + Aspas(codigo) + QStringLiteral(", unidade=") + Aspas(unidade);
    // A blank factor leaves the stored qtderelacionada as it is instead of setting it to zero.
    if (!qtdeRelacionada.trimmed().isEmpty())
        sql += QStringLiteral(", qtderelacionada=") + FloatSql(TextoParaFloat(qtdeRelacionada));
    // Shown and logged by the executor; the list the screen shows next still holds the row as stored.
    (void)ExecutaSql(sql + QStringLiteral(" where recno=") + Aspas(recno));
}

void AssociacaoCodigos::DefineNatureza(const QString& recno, const QString& cfop) {
    // Shown and logged by the executor; the list the screen shows next still holds the row as stored.
    (void)ExecutaSql(QStringLiteral("update codorigfornec set cfop=") + Aspas(cfop) + QStringLiteral(" where recno=") + Aspas(recno));
}

bool AssociacaoCodigos::atividadeOk() const {
    Consulta lista(&rede());
    AbreSql(lista, rede(), sqlLista());
    if (!lista.ativo()) return true;
    for (lista.primeiro(); !lista.eof(); lista.proximo()) {
        const QString ativo = ValorSql(QStringLiteral("select ativo from estoque where empresa=") +
                                       Aspas(lista.campo(u"empresa").comoTexto()) + QStringLiteral(" and codigo=") +
                                       Aspas(lista.campo(u"codigo").comoTexto()));
        // The comparison ignores case, so "s" passes as well; an empty answer does not.
        if (ativo.toUpper() != u"S") return false;
    }
    return true;
}

QList<AssociacaoCodigos::SemProduto> AssociacaoCodigos::semProduto() const {
    QList<SemProduto> r;
    Consulta q(&rede());
    // The added "and" needs the where clause that prepara puts into the filter. Null and empty
    // codes both count as not tied.
    AbreSql(q, rede(), sqlLista() + QStringLiteral(" and (codigo is null or codigo=") + Aspas(QString()) + QStringLiteral(") "));
    if (!q.ativo()) return r;
    for (q.primeiro(); !q.eof(); q.proximo())
        r << SemProduto{q.campo(u"recno").comoTexto(), q.campo(u"codigobarra").comoTexto(), q.campo(u"ncm").comoTexto(),
                        q.campo(u"descricaofornec").comoTexto()};
    return r;
}

QString AssociacaoCodigos::CadastrarProduto(const QString& empresa, const QString& codigo, const QString& codigoFornecedor,
                                            const QString& ncm, const QString& unidade, const QString& descricao,
                                            const QString& codigoFabrica, bool preencheExtra) {
    // The product starts active, not weighable and with a zero balance. codigoFabrica goes into
    // the CodigoFornecedor column, while the parameter codigoFornecedor goes into estoqueextra1,
    // and only when preencheExtra is set.
    const bool ok = ExecutaSql(
        QStringLiteral("insert into estoque (Empresa,Codigo,CodigoFornecedor,Descricao,detalhada,Unidade,Ativo,pesavel,"
                       "TipoProduto,ncm,estoqueextra1,saldo)   VALUES (") +
        QStringList{Aspas(empresa), Aspas(codigo), Aspas(codigoFabrica), Aspas(descricao), Aspas(descricao), Aspas(unidade),
                    Aspas(QStringLiteral("S")), Aspas(QStringLiteral("N")), Aspas(QStringLiteral("Produto")), Aspas(ncm),
                    preencheExtra ? Aspas(codigoFornecedor) : QStringLiteral("null"), Aspas(QStringLiteral("0"))}
            .join(u',') +
        u')');
    return ok ? codigo : QString();
}

bool AssociacaoCodigos::ConcluiCadastro(const QString& recnoLinha, const QString& empresa, const QString& codigo) {
    Consulta p(&rede());
    AbreSql(p, rede(), QStringLiteral("select recno,precovenda from estoque where codigo=") + Aspas(codigo) +
                           QStringLiteral(" and empresa=") + Aspas(empresa));
    // Nothing to tie or delete here; the caller gets the same false as for a product deleted for
    // lack of a price.
    if (!p.ativo() || p.vazio()) return false;
    if (p.campo(u"precovenda").comoReal() != 0) {
        // Shown and logged by the executor; the list the screen shows next still holds the row as stored.
        (void)ExecutaSql(QStringLiteral("update codorigfornec set codigo=") + Aspas(codigo) + QStringLiteral(" where recno=") +
                         Aspas(recnoLinha));
        return true;
    }
    // Shown and logged by the executor; the list the screen shows next still holds the row as stored.
    (void)ExecutaSql(QStringLiteral("delete from estoque where recno=") + Aspas(p.campo(u"recno").comoTexto()));
    return false;
}

bool AssociacaoCodigos::resultado(const QString& estadoSaida) const {
    // Decided before the activity check, so that an abort brings no message about inactive items.
    if (estadoSaida == u"ABORTAR") return false;
    if (!atividadeOk()) {
        Mensagem(UsuarioLogado +
                     QStringLiteral(", existe um ou mais itens que no cadastro de estoque está marcado como INATIVO, a operação "
                                    "será abortada!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"));
        return false;
    }
    return true;
}
