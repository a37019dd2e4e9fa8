#pragma once
// Each bank's part of a boleto: which kind of collection a bank code is,
// how its 25-digit free field and its nosso número (with check digit) are
// built from the payee's account and the title's sequence number.  The
// barcode and the typed line around them are common (CodigoBarras.h).

#include <QDate>
#include <QString>

enum class TipoCobranca {
    Nenhum,
    BancoDoBrasil,
    BancoDoNordeste,
    Santander,
    Banestes,
    Banrisul,
    BRB,
    CaixaEconomica,
    Bradesco,
    Itau,
    BancoMercantil,
    HSBC,
    Sicred,
    Bancoob,
};

// The kind of a bank code read as a number ("001" is 1).
TipoCobranca TipoCobrancaDoBanco(int codigo);
// The bank's name for messages ("Banco do Nordeste").
QString NomeBancoCobranca(TipoCobranca tipo);
// The three digits the barcode starts with ("033" for every Santander code).
QString CodigoCompensacao(TipoCobranca tipo);
// The bank's code as the slip prints it beside the bank's name, with the
// bank's own check digit ("341-7", "748-X"); empty for no bank.
QString CodigoBancoComDigito(TipoCobranca tipo);
// Whether the program builds this bank's boletos and files (the others are
// refused before any number is taken).
bool BancoSuportado(TipoCobranca tipo);

// Why a bank the program does not issue for stays so, to follow the refusal
// ("", or HSBC's end in Brazil); starts with ": " when not empty.
QString MotivoBancoRecusado(TipoCobranca tipo);

// Why a wallet of the bank is not issued by the program (empty when it is):
// wallets whose free field is built otherwise (Itaú's 106, 107, 122, 142,
// 143, 195, 196 and 198 carry the document number and the client code).
// Callers ask before any nosso número is taken; MontaBoleto refuses them too.
QString CarteiraRecusada(TipoCobranca tipo, const QString& carteira);

// The payee's account as the bank knows it (digits only; check digits apart).
struct ContaCedente {
    QString agencia, agenciaDigito;
    QString conta, contaDigito;
    QString carteira;
    QString convenio;       // Banco do Brasil
    QString codigoCedente;  // Caixa, Santander, Sicredi, Sicoob
    QString modalidade;     // Sicoob
    QString posto;          // Sicredi
};

struct TituloCobranca {
    qint64 sequencia = 0;  // the account's nosso número counter for this title
    QDate emissao;         // Sicredi's nosso número carries its year
    QDate vencimento;
    qint64 valorCentavos = 0;
};

struct BoletoMontado {
    QString campoLivre;       // 25 digits
    QString nossoNumero;      // as printed, with its check digit
    QString codigoBarras;     // 44 digits
    QString linhaDigitavel;   // formatted
    QString erro;             // why nothing was built (empty when built)
    bool valido() const { return erro.isEmpty(); }
};

// Builds the free field, the nosso número, the barcode and the line; a bank
// not supported, a sequence too long for the bank's field or an account
// missing what the bank needs gives the reason in `erro`.
BoletoMontado MontaBoleto(TipoCobranca tipo, const ContaCedente& conta, const TituloCobranca& titulo);
