#pragma once
// The TX2 text of a service invoice: one batch with one RPS, key=value lines
// in the order the municipal converter reads them (platform/fiscaldoc's
// ConversorNfse), CR LF after every line, Windows-1252 bytes.
//
// Money and rates are written with two decimals and a decimal comma
// ("150,00") whatever the system locale; the fixed zeros are the literal
// "0.00" with a point, as the converter has always been given them.  Both
// forms are the converter's to read.

#include "core/Dinheiro.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>

namespace fiscal {

// One line of the movement as the TX2 sums it.
struct LinhaServicoNfse {
    Dinheiro total;
    Dinheiro desconto;   // vldesconto
    Dinheiro aliquota;   // iss, percent
    QString detalhada;   // the long description
};

// Everything the TX2 carries: the texts of the screen's edits as the
// loading left them, the settings' codes and the movement's lines.
struct DadosTx2Nfse {
    // issuer
    QString emitCnpj, emitInscricaoMunicipal, emitRazao, emitCodCidade, emitCidade, emitFone, emitCodCnae;
    // taker
    QString cliCnpj, cliCpf, cliRazao, cliInscricaoMunicipal, cliInscricaoEstadual, cliTipoEndereco, cliEndereco,
        cliNumero, cliComplemento, cliBairro, cliCodCidade, cliCidade, cliUf, cliCep, cliTelefone, cliEmail;
    // RPS and settings (the settings are the whole item texts: their first
    // character is the code)
    QString numeroRps;
    bool simplesNacional = false;
    QString incentivoCultural, tipoTributacao, naturezaTributacao, regimeEspecial, codigoTributacaoMunicipio,
        issRetido;
    // the first line's product
    QString codigoServico, codigoCnae;
    QVector<LinhaServicoNfse> linhas;
    QDate data;
    QTime hora;
};

// Two decimals, decimal comma, no thousands separator, half away from zero.
QString ValorTx2(Dinheiro valor);

// The lines' services total, deductions and ISS (each line at its own rate).
struct SomasTx2Nfse {
    Dinheiro servicos, deducoes, iss;
};
SomasTx2Nfse SomaLinhasNfse(const QVector<LinhaServicoNfse>& linhas);

// The long descriptions without accents joined with "|", with every carriage
// return and line feed removed.
QString DiscriminacaoNfse(const QVector<LinhaServicoNfse>& linhas);

// The 121 lines, without their line ends.
QStringList LinhasTx2Nfse(const DadosTx2Nfse& dados);

// The lines as the file holds them: each followed by CR LF, in Windows-1252
// (a character that code page lacks becomes "?").
QByteArray TextoTx2Nfse(const QStringList& linhas);

}  // namespace fiscal
