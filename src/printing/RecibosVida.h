#pragma once
// The account desk's raw-text receipts, 48 characters a line, on the counter
// receipts' line builder: the payment receipt of a settlement or
// distribution, and the prorogation receipt in its customer's and cash
// desk's copies.  Pure functions of their data: the desk reads the scratch
// lines and the balances, prints the lines twice and empties the tables.

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace RecibosVida {

// A line of the scratch recpagtp.
struct Parcela {
    QString documento;
    QDate emissao, vencimento;
    double valor = 0;
    QString tipoLancamento;
};

struct DadosRecibo {
    QString empresa, endereco, moeda, cidade;  // NomeEmpresa, EnderecoEmpresa1, Moeda, CidadePadrao
    QString apelido, maquina, cliente;
    QString hoje, hora;                         // "dd/mm/yyyy", the time of day
    double valorPago = 0;                       // x
    double saldo = 0;                           // the debit balance after the credit analysis
    double limite = 0;                          // LIMITECREDITO
    bool parcial = false;                       // a multiple settlement paid in part
    std::vector<Parcela> parcelas;              // every recpagtp row, by due date
};

// " " + (46 − length) div 2 blanks + the text without accents.
QString Centrado(const QString& texto);
// " " + document + (15 − length) blanks + " dd/mm/yy dd/mm/yy " + the value
// right-aligned in 8 (a longer document or value pushes the line, uncut).
QString LinhaParcela(const Parcela& p);

// "Recibo de Pagamento de Faturas".
QStringList ReciboPagamento(const DadosRecibo& d);

enum class Via { Cliente, Caixa };
// "Recibo de Prorrogacao de Pagamento", one copy.  `distribuido`: the
// distribution's variant (two sections, each only with rows); otherwise one
// section with every row, printed even empty.
QStringList ReciboProrrogacao(const DadosRecibo& d, Via via, bool distribuido);

// ---- statement of pending accounts ---------------------------------------------------------------

struct ItemExtrato {
    QString documento;
    QDate emissao, vencimento;
    double valor = 0;  // with fine and interest as the statement applies them
};
struct DadosExtrato {
    QString empresa, endereco, hoje, hora;   // hora "hh:mm"
    QString codigo, cliente;
    double limite = 0;
    QString disponivel;                      // the desk's "Saldo Crédito" text
    std::vector<ItemExtrato> itens;          // by emission date
};
// "Extrato de Contas Pendentes de Cliente": 48-character lines; the
// document cut to 19 characters keeps the columns.
QStringList ExtratoPendentes(const DadosExtrato& d);

}  // namespace RecibosVida
