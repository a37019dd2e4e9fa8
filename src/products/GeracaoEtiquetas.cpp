/*
 * Turns the job list into sheet rows and stores each row as one wide record. GeraEtiquetas drives
 * the path: an optional code swap in the job list, then the list is read, MontaFolhaEtiquetas
 * spreads the units over positions in memory, and GravaFolhaEtiquetas empties the target table and
 * inserts the rows. The layout step works on its arguments alone; the database is touched before
 * and after it. Colunas and Valores build the two halves of the same insert and have to change
 * together. The test sheet has the same row shape as a real one.
 */
#include "products/GeracaoEtiquetas.h"

#include "core/Conversoes.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace {

Conexao& tmp() { return FormProceda->Tmp; }

bool SemTerceiraEQuarta(TipoEtiqueta t) {
    return t == TipoEtiqueta::DuasLinhas || t == TipoEtiqueta::TresLinhasGrade || t == TipoEtiqueta::TresBarrasGrade;
}

// Whether the type fills position p (1 to 7) of a row.
bool Admite(TipoEtiqueta t, int p) {
    // Positions 1 and 2 exist on every type, and each later group drops more types. DuasColunas is
    // not named here: its limit of two comes from EtiquetasPorLinha.
    if (p <= 2) return true;
    if (p <= 4) return !SemTerceiraEQuarta(t);
    return !SemTerceiraEQuarta(t) && t != TipoEtiqueta::TresLinhas && t != TipoEtiqueta::TresLinhasII;
}

// Copies one job line into the label at position p. Fields that the position does not carry keep
// their empty or zero defaults, and Valores writes them that way where the column exists.
PosicaoEtiqueta Posicao(const LinhaEtiqueta& l, int p, const OpcoesGeracaoEtiqueta& o) {
    PosicaoEtiqueta e;
    e.preenchida = true;
    e.cod = l.codigo;
    e.descricao = l.descricao;
    e.fab = l.codigoFornecedor;
    e.local = l.local;
    e.fantasia = o.fantasia;
    e.extra1 = l.extra1;
    e.extra2 = l.extra2;
    if (p <= 2) {
        e.extra3 = l.extra3;
        e.grupo = l.grupo;
    }
    if (p <= 4) {
        e.gradeDesc1 = l.gradeDesc1;
        e.gradeDesc2 = l.gradeDesc2;
    }
    const bool varios = o.tipo == TipoEtiqueta::VariosPrecos;
    const bool sempre = p == 1 || p == 2 || p == 4;  // the positions that carry the further slots
    for (size_t n = 0; n < 4; ++n) {
        // Outside "Vários Preços" the count is 0, so the price goes through undivided. The test
        // for a count above zero also keeps the division below away from zero. With a count of 3,
        // a price of 90 is stored as 30. A slot with a count is filled at any of positions 1 to 6,
        // one without it just where `sempre` or the first slot allows.
        const int parcelas = varios ? o.parcelas[n] : 0;
        if (n > 0 && p == 7) continue;  // the seventh label has one price only
        if (parcelas > 0) e.precos[n] = l.precos[n] / parcelas;
        else if (n == 0 || sempre) e.precos[n] = l.precos[n];
    }
    e.promocao = l.promocao;
    e.revenda = l.revenda;
    e.promocaoRevenda = l.promocaoRevenda;
    return e;
}

// Some columns are numbered by letter: 1 gives A, 2 gives B, 7 gives G.
QString Letra(int k) { return QString(QChar(u'A' + (k - 1))); }

// The columns of position k, as the full insert writes them (short: without
// the group, third extra and grid descriptions).
QStringList Colunas(int k, bool curta) {
    // Both numberings occur in one position: k = 2 gives cod2, preco2, preco2a and fab2, but
    // fantasiaB and extra1B.
    const QString n = QString::number(k), x = Letra(k);
    QStringList c{QStringLiteral("cod") + n, QStringLiteral("descricao") + n, QStringLiteral("preco") + n};
    if (k <= 6) c << QStringLiteral("preco") + n + u'a' << QStringLiteral("preco") + n + u'b' << QStringLiteral("preco") + n + u'c';
    c << QStringLiteral("fab") + n << QStringLiteral("local") + n << QStringLiteral("fantasia") + x << QStringLiteral("extra1") + x
      << QStringLiteral("extra2") + x;
    if (!curta && k <= 4)
        c << QStringLiteral("extra3") + x << QStringLiteral("grupo") + x << QStringLiteral("gradeDesc1") + x
          << QStringLiteral("gradeDesc2") + x;
    // The promotion and resale columns of the first position carry no number: PrecoPromocao, then
    // PrecoPromocao2, PrecoPromocao3 and so on.
    const QString s = k == 1 ? QString() : n;
    c << QStringLiteral("PrecoPromocao") + s << QStringLiteral("PrecoRevenda") + s << QStringLiteral("PrecoPromocaoRevenda") + s;
    return c;
}

// The insert pairs values with columns by place, so the order and the two conditions on k and
// curta must match Colunas exactly. A value added here without its column shifts all that follow
// it.
QStringList Valores(const PosicaoEtiqueta& e, int k, bool curta) {
    QStringList v{Aspas(e.cod), Aspas(e.descricao), FloatSql(e.precos[0])};
    if (k <= 6) v << FloatSql(e.precos[1]) << FloatSql(e.precos[2]) << FloatSql(e.precos[3]);
    v << Aspas(e.fab) << Aspas(e.local) << Aspas(e.fantasia) << Aspas(e.extra1) << Aspas(e.extra2);
    if (!curta && k <= 4) v << Aspas(e.extra3) << Aspas(e.grupo) << Aspas(e.gradeDesc1) << Aspas(e.gradeDesc2);
    v << FloatSql(e.promocao) << FloatSql(e.revenda) << FloatSql(e.promocaoRevenda);
    return v;
}

}  // namespace

// The comparison is exact after trimming, letter case and accents included. A text that differs in
// one letter is therefore taken for a template's name.
TipoEtiqueta TipoDeEtiqueta(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty() || t == u"Genérica") return TipoEtiqueta::Generica;
    if (t == u"JetForm - 2 colunas") return TipoEtiqueta::DuasColunas;
    if (t == u"JetForm - 3 Linhas") return TipoEtiqueta::TresLinhas;
    if (t == u"JetForm - 3 Linhas II") return TipoEtiqueta::TresLinhasII;
    if (t == u"JetForm - 2 Linhas") return TipoEtiqueta::DuasLinhas;
    if (t == u"JetForm - 3 Linhas Grade") return TipoEtiqueta::TresLinhasGrade;
    if (t == u"JetForm - 3 BARRAS Grade") return TipoEtiqueta::TresBarrasGrade;
    if (t == u"Vários Preços") return TipoEtiqueta::VariosPrecos;
    return TipoEtiqueta::Modelo;
}

int PosicoesDaFolha(TipoEtiqueta tipo) {
    switch (tipo) {
    case TipoEtiqueta::Generica:
    case TipoEtiqueta::Modelo: return 7;
    case TipoEtiqueta::VariosPrecos: return 6;
    case TipoEtiqueta::DuasColunas: return 2;
    default: return 4;
    }
}

// Counts the filled labels rather than the highest position. MontaFolhaEtiquetas uses a count of
// zero to recognise an unused last row.
int LinhaFolha::etiquetas() const {
    return int(std::count_if(posicoes.begin(), posicoes.end(), [](const PosicaoEtiqueta& p) { return p.preenchida; }));
}

int EtiquetasDaLinha(double qtde) {
    // A fractional quantity is not a whole number of labels: none.
    const double inteira = std::round(qtde);
    // The tolerance absorbs the noise of a double: 3.0000000001 still gives 3 labels, while 2.5
    // gives none. Zero and negative quantities give none either.
    if (std::abs(qtde - inteira) > 1e-9 || inteira <= 0) return 0;
    return int(inteira);
}

int EtiquetasPorLinha(const OpcoesGeracaoEtiqueta& o) {
    switch (o.tipo) {
    // Any count from 2 up means two labels here; 0 or 1 means one. MontaFolhaEtiquetas tests the
    // same limit of 2 to decide on the short form.
    case TipoEtiqueta::TresLinhasII: return o.qtdeColunas < 2 ? 1 : 2;
    case TipoEtiqueta::TresLinhasGrade:
    case TipoEtiqueta::TresBarrasGrade: return 2;
    case TipoEtiqueta::DuasLinhas: return std::clamp(o.qtdeColunas, 1, 2);
    default:
        // More labels than the sheet prints per row would be written and
        // never printed: the count stops at the sheet's positions.
        return std::clamp(o.qtdeColunas, 1, PosicoesDaFolha(o.tipo));
    }
}

// The position and the open row carry over from one job line to the next, so a row can mix
// products. With three labels per row and quantities of 2 for A and 2 for B, the first row holds
// A, A, B and the second holds B.
QList<LinhaFolha> MontaFolhaEtiquetas(const QList<LinhaEtiqueta>& linhas, const OpcoesGeracaoEtiqueta& o) {
    QList<LinhaFolha> folha;
    const int porLinha = EtiquetasPorLinha(o);
    // Only "JetForm - 3 Linhas II" rows of two are written short.
    const bool curta = o.tipo == TipoEtiqueta::TresLinhasII && o.qtdeColunas >= 2;
    LinhaFolha atual;
    int p = 1;
    for (const LinhaEtiqueta& l : linhas) {
        for (int i = EtiquetasDaLinha(l.qtde); i > 0; --i) {
            if (Admite(o.tipo, p)) atual.posicoes[size_t(p - 1)] = Posicao(l, p, o);
            if (p >= porLinha) {
                atual.curta = curta;
                folha << atual;
                // A fresh row is needed here, or labels of the closed row would show again in the
                // positions a shorter last row leaves unfilled.
                atual = LinhaFolha{};
                p = 1;
            } else {
                ++p;
            }
        }
    }
    // The last row is written whole; an empty one is dropped again.
    if (atual.etiquetas() > 0) folha << atual;
    return folha;
}

// A list that cannot be opened comes back empty, the same as a list without lines.
QList<LinhaEtiqueta> LeListaEtiquetas() {
    QList<LinhaEtiqueta> r;
    Consulta q(&tmp());
    if (!AbreSql(q, tmp(),
                 QStringLiteral("select recno,empresa,lote,numero,codigo,descricao,precovenda,precounitario,desconto,acrescimo,"
                                "qtde,codigofornecedor,fantasia,extra1,extra2,Extra3,Grupo,gradedesc1,gradedesc2,local,"
                                "PrecoPromocao,PrecoRevenda,PrecoPromocaoRevenda from detalhe order by numero")) ||
        !q.ativo())
        return r;
    const auto t = [&q](const char* c) { return q.campo(QString::fromLatin1(c)).comoTexto().trimmed(); };
    const auto v = [&q](const char* c) { return q.campo(QString::fromLatin1(c)).comoReal(); };
    for (q.primeiro(); !q.eof(); q.proximo()) {
        LinhaEtiqueta l;
        l.codigo = t("codigo");
        l.codigoFornecedor = t("codigofornecedor");
        l.descricao = t("descricao");
        l.local = t("local");
        l.extra1 = t("extra1");
        l.extra2 = t("extra2");
        l.extra3 = t("extra3");
        l.grupo = t("grupo");
        l.gradeDesc1 = t("gradedesc1");
        l.gradeDesc2 = t("gradedesc2");
        l.qtde = v("qtde");
        // The order matters: Posicao pairs slot n with parcelas[n], and Valores writes the slots
        // to preco<k>, then its a, b and c columns.
        l.precos = {v("precovenda"), v("precounitario"), v("desconto"), v("acrescimo")};
        l.promocao = v("precopromocao");
        l.revenda = v("precorevenda");
        l.promocaoRevenda = v("precopromocaorevenda");
        r << l;
    }
    return r;
}

// Each row is its own insert. A failed one is not counted and the loop goes on, so a result below
// the number of rows passed in means that some are missing.
int GravaFolhaEtiquetas(const QList<LinhaFolha>& folha) {
    // Told by LimpaTabelaTmp: no sheet over another's labels.
    if (!LimpaTabelaTmp(QStringLiteral("codbarra"), QStringLiteral("tmp"))) return 0;
    int escritas = 0;
    for (const LinhaFolha& linha : folha) {
        QStringList colunas, valores;
        // All seven positions are named in each insert, filled or not; unfilled ones go in as
        // empty texts and zeros.
        for (int k = 1; k <= 7; ++k) {
            colunas << Colunas(k, linha.curta);
            valores << Valores(linha.posicoes[size_t(k - 1)], k, linha.curta);
        }
        if (ExecutaSqlTmpLocal(QStringLiteral("insert into codbarra(") + colunas.join(u',') + QStringLiteral(") values (") +
                               valores.join(u',') + u')'))
            ++escritas;
    }
    return escritas;
}

// The update has to come before the list is read, since the labels take their code from `codigo`.
// It changes the stored list itself.
int GeraEtiquetas(const OpcoesGeracaoEtiqueta& opcoes, bool codigoFabrica) {
    if (codigoFabrica && !ExecutaSqlTmpLocal(QStringLiteral("update detalhe set codigo=codigofornecedor")))
        return 0;  // shown by the executor: no sheet with the wrong codes
    return GravaFolhaEtiquetas(MontaFolhaEtiquetas(LeListaEtiquetas(), opcoes));
}

QList<LinhaFolha> FolhaEtiquetasTeste() {
    QList<LinhaFolha> folha;
    for (int r = 1; r <= 7; ++r) {
        LinhaFolha linha;
        for (int k = 1; k <= 7; ++k) {
            PosicaoEtiqueta& p = linha.posicoes[size_t(k - 1)];
            p.preenchida = true;
            // bounded() starts at 0, so adding k keeps the number above zero.
            p.cod = QString::number(QRandomGenerator::global()->bounded(999999999) + k);
            p.fab = QString::number(QRandomGenerator::global()->bounded(999999999) + k);
            p.descricao = QStringLiteral("DESCRIÇÃO DO PRODUTO EM DUAS LINHAS");
            p.precos[0] = r * 30.45;
            p.local = QStringLiteral("Local");
            p.fantasia = QStringLiteral("Nome da Empresa");
            p.extra1 = QStringLiteral("Extra 1");
            p.extra2 = QStringLiteral("Extra 2");
        }
        folha << linha;
    }
    return folha;
}

// TresLinhasII, both grid types and templates answer false.
bool TipoImprimeTeste(TipoEtiqueta tipo) {
    return tipo == TipoEtiqueta::DuasLinhas || tipo == TipoEtiqueta::TresLinhas || tipo == TipoEtiqueta::VariosPrecos ||
           tipo == TipoEtiqueta::Generica || tipo == TipoEtiqueta::DuasColunas;
}
