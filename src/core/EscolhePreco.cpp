/*
 * Turns a product's four price levels and a requested kind into one price text for
 * FormProceda->PrecoEscolhido. EscolhePrecoProduto reads the product's row, has MontaEscolhaPreco
 * decide without touching the database or the screen, and acts on the answer. A direct answer is
 * stored at once; a choice between two or more rows goes to the window hook, and an empty reply
 * leaves the earlier price standing.
 */
#include "core/EscolhePreco.h"

#include "core/Conversoes.h"
#include "core/Dinheiro.h"
#include "core/Mensagem.h"
#include "core/Globais.h"
#include "core/Numeros.h"
#include "core/Proceda.h"
#include "core/Sql.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

int DecimaisPreco() {
    if (!FormProceda)
        return 2;
    bool ok = false;
    const int d = FormProceda->Decimais.trimmed().toInt(&ok);
    // Text that is not a number gives 2 decimals, and a negative number gives 0.
    return ok ? std::max(d, 0) : 2;
}

const char* const SufixosPreco[4] = {" Venda", " Promoção", " Revenda", " Prom Revenda"};

}  // namespace

double PrecosProduto::nivel(int n) const {
    switch (n) {
    case 1: return venda;
    case 2: return promocao;
    case 3: return revenda;
    case 4: return promocaoRevenda;
    default: return 0.0;
    }
}

QString TextoPreco(double valor, int decimais) {
    const int casas = std::clamp(decimais, 0, Decimal10::Casas);
    try {
        // Cut on the exact decimal value the column holds: the double of
        // 1,15 lies below it and must not show 1,14.
        qint64 passo = 1;
        // passo is how many of the type's smallest units make one unit of the last kept decimal.
        // Dividing by it and multiplying back drops the rest towards zero: with casas = 2, 1.159
        // becomes 1.15 and -1.159 becomes -1.15.
        for (int i = casas; i < Decimal10::Casas; ++i) passo *= 10;
        const Decimal10 preco = Decimal10::deDouble(valor);
        return Decimal10::deUnidades(preco.unidades() / passo * passo).texto(casas);
    } catch (const std::exception&) {
        // Beyond the exact type's range (no price is): the plain cut.
        return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(TruncaDecimais(valor, casas), 'f', casas);
    }
}

std::array<QString, 4> NomesPreco() {
    std::array<QString, 4> nomes;
    if (NomesPrecoGancho)
        nomes = NomesPrecoGancho();
    const QString moeda = FormProceda ? FormProceda->Moeda : QStringLiteral("R$");
    for (int i = 0; i < 4; ++i)
        if (nomes[size_t(i)].trimmed().isEmpty())
            nomes[size_t(i)] = moeda + QString::fromUtf8(SufixosPreco[i]);
    return nomes;
}

EscolhaPreco MontaEscolhaPreco(const PrecosProduto& precos, const QString& tipoPreco,
                               const std::array<QString, 4>& nomes, int decimais) {
    EscolhaPreco e;
    // Without a price on another level there is nothing to choose, so the sale price is the answer
    // even when the kind asks for level 3.
    if (precos.promocao + precos.revenda + precos.promocaoRevenda == 0.0) {
        e.acao = EscolhaPreco::Acao::Direto;
        e.preco = TextoPreco(precos.venda, decimais);
        return e;
    }
    const qint64 tipo = TextoParaInteiro(tipoPreco);
    // A number above 4 ends here with no choice made; zero or less goes on to the building of
    // rows.
    if (tipo > 0) {
        if (tipo <= 4) {
            e.acao = EscolhaPreco::Acao::Direto;
            e.preco = TextoPreco(precos.nivel(int(tipo)), decimais);
        } else {
            e.acao = EscolhaPreco::Acao::Nenhum;
        }
        return e;
    }
    const QString t = tipoPreco.trimmed();
    const bool todos = t.isEmpty() || t == QLatin1String("0");
    for (int n = 1; n <= 4; ++n) {
        // The level's digit is searched for in the text, so "1,3" matches levels 1 and 3. A level
        // priced at zero or less gets no row.
        if (!(precos.nivel(n) > 0.0) || !(todos || t.contains(QString::number(n))))
            continue;
        // Keys follow the rows shown, not the levels: when levels 1 and 3 remain, level 3 gets key
        // "2".
        e.linhas.append({QString::number(e.linhas.size() + 1), nomes[size_t(n - 1)],
                         TextoPreco(precos.nivel(n), decimais).rightJustified(10, u' ')});
    }
    e.acao = e.linhas.size() >= 2 ? EscolhaPreco::Acao::Painel : EscolhaPreco::Acao::Fechar;
    return e;
}

void EscolhePrecoProduto(qint64 recno, const QString& tipoPreco, long long corModulo) {
    if (!FormProceda)
        return;
    Consulta produto;
    if (!AbreSql(produto, FormProceda->ZelvarRede,
                 QStringLiteral("select PrecoPromocao,PrecoRevenda,PrecoPromocaoRevenda,PrecoVenda from estoque "
                                "where recno=") +
                     Aspas(QString::number(recno))) ||
        !produto.ativo() || produto.vazio())
        return;
    PrecosProduto precos;
    precos.venda = produto.campo(u"PrecoVenda").comoReal();
    precos.promocao = produto.campo(u"PrecoPromocao").comoReal();
    precos.revenda = produto.campo(u"PrecoRevenda").comoReal();
    precos.promocaoRevenda = produto.campo(u"PrecoPromocaoRevenda").comoReal();
    produto.fecha();

    const EscolhaPreco e = MontaEscolhaPreco(precos, tipoPreco, NomesPreco(), DecimaisPreco());
    switch (e.acao) {
    case EscolhaPreco::Acao::Direto:
        FormProceda->PrecoEscolhido = e.preco;
        return;
    case EscolhaPreco::Acao::Nenhum:
    case EscolhaPreco::Acao::Fechar:
        return;
    case EscolhaPreco::Acao::Painel:
        break;
    }
    if (!JanelaEscolhePrecoGancho)
        return;
    const QString escolhido = JanelaEscolhePrecoGancho(e.linhas, corModulo);
    if (!escolhido.isEmpty())
        FormProceda->PrecoEscolhido = escolhido;
}
