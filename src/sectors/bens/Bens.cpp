/*
 * Holds the queries and rules of the asset register, without any screen code. MontaFiltroBens
 * turns the typed filters into a condition that SqlListagemBens appends to its where clause. An
 * asset's occurrences in bensdet are found by number and company together, so the functions that
 * count or delete them need both. A blank number is treated as having no occurrences throughout.
 */
#include "sectors/bens/Bens.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/RotinasTexto.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"

// Takes the newest row by date. A failed query, an empty table, an unreadable value and a rate of
// zero or less all give nullopt, so the caller has a single case for "no rate".
std::optional<Decimal10> CotacaoDolarMaisRecente(Conexao& c) {
    Consulta q(&c);
    if (!AbreSql(q, c, QStringLiteral("select valor from dolar order by data desc limit 0,1")) || q.vazio()) return std::nullopt;
    const QString v = q.campo(u"valor").comoTextoSql().trimmed();
    const auto cotacao = Decimal10::deTextoSql(v);
    if (!cotacao || *cotacao <= Decimal10()) return std::nullopt;
    return cotacao;
}

std::optional<Dinheiro> ValorCorrigidoBem(double valorDolar, const std::optional<Decimal10>& cotacao) {
    // Written as a negation so that NaN is refused together with zero and negative values.
    if (!(valorDolar > 0) || !cotacao) return std::nullopt;
    // A value of 100 at a rate of 5.25 gives 525.00.
    return Multiplica(Decimal10::deDouble(valorDolar), *cotacao, 2);
}

// Builds the SQL condition and its readable description side by side, so the report heading names
// exactly the filters applied. Blank filters add to neither.
CondicaoBens MontaFiltroBens(const FiltroBens& f) {
    QStringList condicoes;
    CondicaoBens r;
    const struct {
        const QString& valor;
        const char* coluna;
        const char* rotulo;
    } textos[] = {{f.numero, "Numero", "Numero"},           {f.tombamento, "Tombamento", "Tombamento"},
                  {f.bem, "Bem", "Bem"},                    {f.fornecedor, "Fornecedor", "Fornecedor"},
                  {f.grupo, "grupobens", "Grupo"},          {f.subgrupo, "subgrupobens", "SubGrupo"},
                  {f.empresa, "Empresa", "Empresa"},        {f.seguradora, "Seguradora", "Seguradora"},
                  {f.cliente, "Cliente", "Cliente"},        {f.serial, "Serial", "Serial"}};
    for (const auto& t : textos) {
        const QString v = t.valor.trimmed();
        if (v.isEmpty()) continue;
        // Matches from the beginning of the column: 12 finds 12 and 120 but not 312.
        condicoes << QLatin1String(t.coluna) + QStringLiteral(" like ") + Aspas(v + u'%');
        r.descricao += QStringLiteral(" (") + QLatin1String(t.rotulo) + u'=' + v + u')';
    }
    const auto data = [&](const QString& texto, const char* operador) {
        // A blank mask ("  /  /    ") is no date.
        if (texto.isEmpty() || texto.at(0) == u' ' || SoNumeros(texto).isEmpty()) return;
        const QDate d = TextoParaData(texto);
        condicoes << QStringLiteral("DataAquicao") + QLatin1String(operador) + DataSql(DataParaTexto(d));
        r.descricao += QStringLiteral(" (Data") + QLatin1String(operador) + u' ' + DataParaTexto(d) + u')';
    };
    // Both limits are inclusive, and either may be left blank for an open range.
    data(f.inicio, ">=");
    data(f.fim, "<=");
    // Begins with " and " because it follows an existing condition; with no filters it stays empty
    // and the query is still valid.
    if (!condicoes.isEmpty()) r.condicao = QStringLiteral(" and ") + condicoes.join(QStringLiteral(" and "));
    return r;
}

// condicao is inserted as it comes, so it must be empty or start with " and ", as MontaFiltroBens
// delivers it. Active assets are those with a null databaixa.
QString SqlListagemBens(bool ativos, const QString& condicao, const QString& ordem) {
    static const QStringList colunas{
        QStringLiteral("empresa"),    QStringLiteral("numero"),      QStringLiteral("bem"),        QStringLiteral("qtdebens"),
        QStringLiteral("tombamento"), QStringLiteral("databaixa"),   QStringLiteral("local"),      QStringLiteral("fornecedor"),
        QStringLiteral("valororiginal"), QStringLiteral("valordolar"), QStringLiteral("dataseguro"), QStringLiteral("notafiscal")};
    // A column name cannot be passed as a quoted value, so only names in this list are accepted,
    // in upper or lower case; others fall back to Numero.
    const QString coluna = colunas.contains(ordem.toLower()) ? ordem : QStringLiteral("Numero");
    return QStringLiteral("select * from bens where databaixa is ") + (ativos ? QString() : QStringLiteral("not ")) +
           QStringLiteral("null") + condicao + QStringLiteral(" order by ") + coluna;
}

QString SqlOcorrenciasBem(const QString& numero, const QString& empresa) {
    // Returns the columns with no rows, so a grid can still be opened on it.
    if (numero.trimmed().isEmpty()) return QStringLiteral("select * from bensdet limit 0,0");
    QString sql = QStringLiteral("select * from bensdet where Numero=") + Aspas(numero);
    if (!empresa.trimmed().isEmpty()) sql += QStringLiteral(" and empresa=") + Aspas(empresa);
    return sql;
}

// Returns the first refusal found. The company is fixed once the asset exists, so it is compared
// only when novo is false. Anything but a confirmed Sim counts as an unknown company.
RecusaBem ConfereBem(Conexao& c, bool novo, const QString& empresa, const QString& empresaOriginal, const QString& bem) {
    if (!novo && empresa != empresaOriginal) return RecusaBem::EmpresaAlterada;
    if (ExisteLinha(QStringLiteral("select recno from empresa where descricao=") + Aspas(empresa), &c) != Existencia::Sim)
        return RecusaBem::EmpresaDesconhecida;
    if (bem.trimmed().isEmpty()) return RecusaBem::BemEmBranco;
    return RecusaBem::Nenhuma;
}

int OcorrenciasDoBem(Conexao& c, const QString& numero, const QString& empresa) {
    if (numero.trimmed().isEmpty()) return 0;
    return ValorSql(QStringLiteral("select count(*) from bensdet where numero=") + Aspas(numero) + QStringLiteral(" and empresa=") +
                        Aspas(empresa),
                    &c)
        .toInt();
}

// Occurrences and asset are deleted in one transaction, and each failure returns before confirma.
// With a blank number only the asset row goes, as no occurrences can be tied to it.
bool ExcluiBem(Conexao& c, qint64 recno, const QString& numero, const QString& empresa) {
    Transacao t(c);
    if (!t.iniciada()) return false;
    if (!numero.trimmed().isEmpty() &&
        !ExecutaSql(QStringLiteral("delete from bensdet where numero=") + Aspas(numero) + QStringLiteral(" and empresa=") +
                        Aspas(empresa),
                    &c, false))
        return false;
    if (!ExecutaSql(QStringLiteral("delete from bens where recno=") + QString::number(recno), &c, false)) return false;
    return t.confirma();
}

QString TipoDocumentoLocatario(const QString& cgc) {
    // A mask with no digits counts as blank, so the tenant is identified by CPF; a single digit is
    // enough for CGC.
    return SoNumeros(cgc, 30).trimmed().isEmpty() ? QStringLiteral("CPF") : QStringLiteral("CGC");
}

QString TituloListagemBens(const QString& descricao, int total) {
    return descricao.trimmed() + QStringLiteral(", Total de Bens ") + QString::number(total);
}
