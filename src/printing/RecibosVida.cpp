/*
 * Builds three customer documents as lists of text lines: a payment receipt, a receipt for
 * postponed payments and a statement of open accounts. Each builder takes a filled data struct,
 * starts with blank lines and the centred company header, adds its wording and amounts, then the
 * rows, and ends with blank lines. Nothing is printed, looked up or kept between calls, so the
 * result depends on the arguments alone. The two receipts share the limit line, the section layout
 * and the split of rows by entry type, while the statement formats its own rows with a wider
 * document column.
 */
#include "printing/RecibosVida.h"

#include "core/Datas.h"
#include "core/RotinasTexto.h"
#include "printing/LinhasRecibo.h"

namespace RecibosVida {

namespace {

const QString Regua = QStringLiteral("  ----------------------------------------------");
const QString Dupla = QStringLiteral("  ==============================================");
const QString Titulos = QStringLiteral("  Fatura             Emissao  Vencto.    Valor  ");

QString Valor(double v) { return LinhaRecibo::Numero(v, 2); }

// The part of the header that both input structs can supply, so DadosRecibo and DadosExtrato go
// through the same Cabecalho.
struct Empresa {
    QString nome, endereco;
};
void Cabecalho(QStringList& m, const Empresa& e) { m << Centrado(e.nome) << Centrado(e.endereco); }
void Cabecalho(QStringList& m, const DadosRecibo& d) { Cabecalho(m, Empresa{d.empresa, d.endereco}); }

// The title and column headings are written even when linhas is empty; a caller that wants no
// empty section has to test for that first.
void Secao(QStringList& m, const QString& titulo, const std::vector<Parcela>& linhas) {
    m << Regua << titulo << Regua << Titulos << Regua;
    for (const Parcela& p : linhas) m << LinhaParcela(p);
}

// Calling it once with true and once with false splits the list with no row lost or repeated, each
// half in its original order. The type is compared trimmed and upper-cased, so " distribuidor "
// counts as DISTRIBUIDOR.
std::vector<Parcela> Filtra(const std::vector<Parcela>& todas, bool distribuidor) {
    std::vector<Parcela> v;
    for (const Parcela& p : todas)
        if ((p.tipoLancamento.trimmed().toUpper() == u"DISTRIBUIDOR") == distribuidor) v.push_back(p);
    return v;
}

// Brings its own rule above the limit, so a limit of zero or less leaves neither the line nor a
// stray rule.
void Limite(QStringList& m, const DadosRecibo& d) {
    if (d.limite > 0) m << Regua << QStringLiteral("  Limite de Credito...........: ") + Valor(d.limite);
}

}  // namespace

// Centres on 46 columns after one fixed leading space: a text of 10 characters leaves 36 free, so
// 18 plus 1 spaces go before it. Text longer than 46 is not cut and gets just the one space. The
// width is measured before the accents are removed.
QString Centrado(const QString& texto) {
    const int folga = 46 - int(texto.size());
    return u' ' + QString(std::max(0, folga / 2), u' ') + RemoveAcentos(texto);
}

// The document is padded to 15 characters but never cut, so a longer one pushes the dates and the
// value to the right. The value is right-aligned in 8: one of six characters gets two spaces
// before it.
QString LinhaParcela(const Parcela& p) {
    const QString v = Valor(p.valor);
    return u' ' + p.documento + QString(std::max(0, 15 - int(p.documento.size())), u' ') + u' ' +
           DataAnoCurto(p.emissao) + u' ' + DataAnoCurto(p.vencimento) + u' ' +
           QString(std::max(0, 8 - int(v.size())), u' ') + v;
}

// d.parcial chooses between the full-discharge wording and the partial one; the limit and both row
// sections follow in either case, even when a section has no rows.
QStringList ReciboPagamento(const DadosRecibo& d) {
    QStringList m;
    m << QStringLiteral(" ") << QStringLiteral(" ") << QStringLiteral(" ");
    Cabecalho(m, d);
    m << Dupla << QStringLiteral(" ") + QString(8, u' ') + QStringLiteral("Recibo de Pagamento de Faturas") << Regua
      << QStringLiteral("  Caixa...:") + d.apelido + QStringLiteral(" (") + d.maquina + u')'
      << QStringLiteral("  Emissao : ") + d.hoje + QStringLiteral("      Hora  : ") + d.hora
      << QStringLiteral("  Cliente : ") + d.cliente << Dupla;
    const QString pago = Valor(d.valorPago), saldo = Valor(d.saldo);
    const QString assinatura = QStringLiteral("     ---------------------------------------  ");
    if (!d.parcial) {
        m << QStringLiteral("  Valor Pago : ") + pago << QStringLiteral(" ")
          << QStringLiteral("    Recebemos do cliente acima citado a Impor-")
          << QStringLiteral("  tancia de ") + d.moeda + u' ' + pago + QStringLiteral(", referente ao Pagamento de")
          << QStringLiteral("  faturas descriminadas abaixo.")
          << QStringLiteral("    Pelo que dou plena e total quitacao do refe-") << QStringLiteral("  rido pagamento.")
          << QString();
        // A full receipt mentions a remaining debt only when there is one; the partial wording
        // states the balance whatever its value.
        if (d.saldo > 0)
            m << QStringLiteral("    Ficando ainda pendente um saldo devedor de") << QStringLiteral("  ") + d.moeda + u' ' + saldo;
        m << QString() << QStringLiteral("   ") + d.cidade + QStringLiteral("  ") + d.hoje << QString() << QString()
          << QString() << assinatura << QStringLiteral("    ") + d.apelido << QString();
    } else {
        m << QStringLiteral("  Valor Pago : ") + pago << QStringLiteral(" ")
          << QStringLiteral("    Recebemos do cliente acima citado a Impor-")
          << QStringLiteral("  tancia de ") + d.moeda + u' ' + pago + QStringLiteral(", referente ao Pagamento ")
          << QStringLiteral("  Parcial das Faturas listadas abaixo.")
          << QStringLiteral("    Ficando ainda pendente um saldo devedor de") << QStringLiteral("  ") + d.moeda + u' ' + saldo
          << QString() << QString() << QStringLiteral("   ") + d.cidade + QStringLiteral("  ") + d.hoje << QString()
          << QString() << QString() << assinatura << QStringLiteral("    ") + d.apelido << QString() << QString()
          << Regua << QStringLiteral("  Saldo Devedor...............: ") + saldo;
    }
    Limite(m, d);
    Secao(m, QStringLiteral("                Parcelas Baixadas               "), Filtra(d.parcelas, false));
    Secao(m, QStringLiteral("              Documento do Pagamento            "), Filtra(d.parcelas, true));
    m << Regua;
    for (int i = 0; i < 6; ++i) m << QStringLiteral(" ");
    return m;
}

// Builds one copy per call, so the customer's and the cashier's copies take two calls with a
// different via. With distribuido the rows are split by type and an empty half is left out;
// without it they all go into one section, which appears even when empty.
QStringList ReciboProrrogacao(const DadosRecibo& d, Via via, bool distribuido) {
    QStringList m;
    m << QStringLiteral(" ") << QStringLiteral(" ");
    Cabecalho(m, d);
    // Cut once here and used for both the customer line and the signature, so the two show the
    // same name.
    const QString cliente35 = d.cliente.left(35);
    m << Dupla << QStringLiteral(" ") + QString(6, u' ') + QStringLiteral("Recibo de Prorrogacao de Pagamento") << Regua
      << QStringLiteral("  Caixa...:") + d.apelido + QStringLiteral(" (") + d.maquina + u')'
      << QStringLiteral("  Emissao : ") + d.hoje + QStringLiteral("      Hora  : ") + d.hora
      << QStringLiteral("  Cliente : ") + cliente35 << QStringLiteral("==============================================")
      << (via == Via::Cliente ? QStringLiteral("               Via do Cliente ")
                              : QStringLiteral("                Via do Caixa  "))
      << QStringLiteral("==============================================")
      << QStringLiteral("  Fora(m) Prorrogado(s) o(s) valor(es) abaixo ") << QStringLiteral("  Descriminados.") << QString();
    if (d.saldo > 0)
        m << QStringLiteral("    Totalizando saldo devedor de ") + d.moeda + u' ' + Valor(d.saldo) + u' ';
    // The name under the signature line is the other party's: the customer's copy carries
    // d.apelido, the cashier's copy the customer.
    m << QString() << QStringLiteral("   ") + d.cidade + QStringLiteral("  ") + d.hoje << QString() << QString() << QString()
      << QStringLiteral("     ---------------------------------------  ")
      << QStringLiteral("    ") + (via == Via::Cliente ? d.apelido : cliente35) << QString();
    Limite(m, d);
    const QString prorrogadas = QStringLiteral("               Parcelas Prorrogadas             ");
    if (!distribuido) {
        Secao(m, prorrogadas, d.parcelas);
    } else {
        const std::vector<Parcela> outras = Filtra(d.parcelas, false), pagamento = Filtra(d.parcelas, true);
        if (!outras.empty()) Secao(m, prorrogadas, outras);
        if (!pagamento.empty()) Secao(m, QStringLiteral("              Documento do Pagamento            "), pagamento);
    }
    m << Regua;
    for (int i = 0; i < 18; ++i) m << QStringLiteral(" ");
    return m;
}

QStringList ExtratoPendentes(const DadosExtrato& d) {
    QStringList m;
    m << QString() << QString() << QString();
    Cabecalho(m, Empresa{d.empresa, d.endereco});
    m << Dupla << QStringLiteral("      Extrato de Contas Pendentes de Cliente    ") << Dupla
      << QStringLiteral("  Emissao : ") + d.hoje + QStringLiteral("      Hora  : ") + d.hora
      << QStringLiteral("  Cliente : ") + d.codigo + u' ' + d.cliente;
    // The period comes from the first and last items, not from a search for the earliest and
    // latest, so the caller must pass the items ordered by issue date. Without items both dates
    // stay blank.
    const QString inicio = d.itens.empty() ? QString() : DataParaTexto(d.itens.front().emissao);
    const QString fim = d.itens.empty() ? QString() : DataParaTexto(d.itens.back().emissao);
    m << QStringLiteral("  Periodo:") + inicio + QStringLiteral("    a    ") + fim << Dupla
      << QStringLiteral("    Nota           Emissao    Venct.     Valor  ") << Dupla;
    double soma = 0;
    // Here the document is cut to 19 characters as well as padded, so the columns after it hold
    // their place: 25 characters become 19 with no padding, 7 get 12 spaces.
    for (const ItemExtrato& i : d.itens) {
        const QString w = Valor(i.valor);
        m << QStringLiteral("  ") + i.documento.left(19) + QString(std::max(0, 19 - int(i.documento.size())), u' ') +
                 u' ' + DataAnoCurto(i.emissao) + u' ' + DataAnoCurto(i.vencimento) + u' ' +
                 QString(std::max(0, 8 - int(w.size())), u' ') + w;
        // Adds the unformatted values, and the total is formatted once after the loop: 100 and
        // 50.5 give 150.5.
        soma += i.valor;
    }
    // The limit is shown here even when it is zero, unlike in the receipts. The available limit
    // arrives in d.disponivel already as text and is only aligned; it is not worked out from soma
    // and d.limite, so the caller must keep the three consistent.
    m << Regua << QStringLiteral("  Saldo Devedor...............: ") + LinhaRecibo::Direita(Valor(soma), 10)
      << QStringLiteral("  Limite de Credito...........: ") + LinhaRecibo::Direita(Valor(d.limite), 10)
      << QStringLiteral("                              --------------")
      << QStringLiteral("  Limite Disponivel...........: ") + LinhaRecibo::Direita(d.disponivel, 10) << Regua;
    for (int i = 0; i < 11; ++i) m << QString();
    return m;
}

}  // namespace RecibosVida
