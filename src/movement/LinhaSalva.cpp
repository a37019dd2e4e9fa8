#include "movement/LinhaSalva.h"

#include "platform/db/Citacao.h"
#include "platform/db/LinhaLida.h"

#include <QRegularExpression>

#include <optional>

namespace {

const QString Prefixo = QStringLiteral("zl_");

// The column the list is ordered by: empty when unordered; none when it is
// ordered by something else than one plain column, ascending.
std::optional<QString> ColunaDeOrdem(const QString& sql) {
    static const QRegularExpression ordem(QStringLiteral("\\border\\s+by\\s+(.*)$"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = ordem.match(sql);
    if (!m.hasMatch()) return QString();
    QString coluna = m.captured(1).trimmed();
    if (coluna.endsWith(QLatin1String(" asc"), Qt::CaseInsensitive)) coluna.chop(4);
    coluna = coluna.trimmed();
    if (!IdentificadorSqlValido(coluna)) return std::nullopt;
    return coluna;
}

// How the server orders two values of a column of the kind (<0, 0, >0),
// where that is the same under any case-insensitive collation: numbers, and
// texts of capital letters and digits only (as codes are typed).  None
// otherwise, or for a null.
std::optional<int> ComparaChaves(TipoCampo tipo, const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return std::nullopt;
    switch (tipo) {
    case TipoCampo::Inteiro:
    case TipoCampo::Real: {
        bool okA = false, okB = false;
        const double x = a.toDouble(&okA), y = b.toDouble(&okB);
        if (!okA || !okB) return std::nullopt;
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case TipoCampo::Texto: {
        static const QRegularExpression codigo(QStringLiteral("^[A-Z0-9]*$"));
        QString x = a.toString(), y = b.toString();
        while (x.endsWith(u' ')) x.chop(1);
        while (y.endsWith(u' ')) y.chop(1);
        if (!codigo.match(x).hasMatch() || !codigo.match(y).hasMatch()) return std::nullopt;
        const int c = x.compare(y);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    default:
        return std::nullopt;
    }
}

}  // namespace

LinhaSalva::LinhaSalva(Conexao& rede, const Consulta& lista, const QString& tabelaLinhas)
    : vigia_(rede, tabelaLinhas), tabela_(tabelaLinhas), lida_(&rede), documento_(&rede) {
    // Only the lines' own columns, as the list reads them, can be named here.
    colunas_ = ColunasDaLista(lista, tabelaLinhas, QStringLiteral("l"), Prefixo);
    if (!colunas_.isEmpty()) colunasNoDocumento_ = ColunasDaLista(lista, tabelaLinhas, QStringLiteral("zl"), Prefixo);
}

void LinhaSalva::arma(const QString& recno) {
    recno_ = recno;
    lido_ = false;
    vigia_.recomeca();
}

QString LinhaSalva::colunas() const { return recno_.isEmpty() ? QString() : colunas_; }

QString LinhaSalva::juncao() const {
    if (colunas().isEmpty()) return QString();
    return QStringLiteral(" left join ") + tabela_ + QStringLiteral(" l on l.recno=") + Aspas(recno_);
}

QString LinhaSalva::juncaoNoDocumento() const {
    if (colunasNoDocumento().isEmpty()) return QString();
    return QStringLiteral(" left join ") + tabela_ + QStringLiteral(" zl on l.recno=") + Aspas(recno_) +
           QStringLiteral(" and zl.recno=") + Aspas(recno_);
}

bool LinhaSalva::tomaNa(Consulta& lista, const QString& recno) {
    if (!lido_ || recno_.isEmpty() || recno != recno_ || vigia_.quantas() != 0) return false;
    if (!lista.ativo() || lista.estado() != EstadoConsulta::Navegacao || lista.filtrado()) return false;
    Consulta& lida = *fonte_;
    // The document's read holds the row among the other lines'.
    const QString campoRecno = Prefixo + QStringLiteral("recno");
    if (!lida.ativo() || !lida.campoSeExiste(campoRecno).valido() || !lida.localiza(campoRecno, recno)) return false;
    const Campo recnoLido = lida.campoSeExiste(campoRecno);
    if (!lida.ativo() || lida.vazio() || !recnoLido.valido() || recnoLido.comoTexto() != recno) return false;
    const std::optional<QString> ordem = ColunaDeOrdem(lista.sql());
    if (!ordem) return false;
    const Campo chaveLida = ordem->isEmpty() ? Campo() : lida.campoSeExiste(Prefixo + *ordem);
    if (!ordem->isEmpty() && !chaveLida.valido()) return false;

    const int indiceChave = chaveLida.valido() ? lista.indiceCampo(*ordem) : -1;
    if (chaveLida.valido() && indiceChave < 0) return false;
    const TipoCampo tipoChave = indiceChave >= 0 ? lista.campo(indiceChave).tipo() : TipoCampo::Texto;

    if (lista.localiza(QStringLiteral("recno"), recno)) {
        // A changed row keeps its place only while its key stays the same.
        if (indiceChave >= 0 &&
            ComparaChaves(tipoChave, lista.campo(indiceChave).valor(), chaveLida.valor()) != std::optional<int>(0))
            return false;
        return TomaLinhaLida(lista, lida, {}, Prefixo);
    }
    if (indiceChave < 0) return AnexaLinhaLida(lista, lida, Prefixo);
    // A new row goes where the server would put it: after the rows of a key
    // not above its own (rows of the same key keep the order they were
    // written in), before the first of a greater key.
    int antesDa = 0;
    for (int p = 0; p < lista.totalRegistros(); ++p) {
        const std::optional<int> c = ComparaChaves(tipoChave, lista.valorNaLinha(p, indiceChave), chaveLida.valor());
        if (!c) return false;
        if (*c > 0 && antesDa == 0) antesDa = p + 1;
    }
    return AnexaLinhaLida(lista, lida, Prefixo, antesDa);
}
