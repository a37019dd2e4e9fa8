#include "platform/boleto/Bancos.h"

#include "platform/boleto/CampoLivre.h"
#include "platform/boleto/CodigoBarras.h"

namespace campolivre {

QString Digitos(const QString& t) {
    QString d;
    for (QChar c : t)
        if (c.isDigit()) d += c;
    return d;
}

// Right-aligned with zeros; empty when the number does not fit, and when
// the text holds no digit at all: an account field left blank must not
// become zeros in a barcode the bank will not know.
QString Zeros(const QString& t, int tamanho) {
    const QString d = Digitos(t);
    if (d.isEmpty()) return {};
    if (d.size() > tamanho) {
        // Leading zeros beyond the width are harmless.
        qsizetype i = 0;
        while (d.size() - i > tamanho && d.at(i) == u'0') ++i;
        if (d.size() - i > tamanho) return {};
        return d.mid(i);
    }
    return QString(tamanho - d.size(), QLatin1Char('0')) + d;
}

QString Zeros(qint64 n, int tamanho) { return Zeros(QString::number(n), tamanho); }

// The weighted sum with weights 2, 3 … limite from the right, repeating.
int SomaPesos(const QString& d, int limite) {
    int soma = 0, peso = 2;
    for (qsizetype i = d.size() - 1; i >= 0; --i) {
        soma += d.at(i).digitValue() * peso;
        peso = peso == limite ? 2 : peso + 1;
    }
    return soma;
}

// Modulo 11, weights 2–9; 11 − rest, and 0 when that is above 9.
int Modulo11Acima9Zero(const QString& d) {
    const int dv = 11 - SomaPesos(d, 9) % 11;
    return dv > 9 ? 0 : dv;
}

// Modulo 11, weights 2–9; rest 0 or 1 gives 0, else 11 − rest.
int Modulo11Resto01Zero(const QString& d) {
    const int r = SomaPesos(d, 9) % 11;
    return r <= 1 ? 0 : 11 - r;
}

QString DuploDigito(const QString& chave) {
    int d1 = Modulo10(chave);
    for (;;) {
        const int r = SomaPesos(chave + QString::number(d1), 7) % 11;
        if (r != 1) return QString::number(d1) + QString::number(r == 0 ? 0 : 11 - r);
        // Raising D1 changes the sum by 2 (or by -18 from 9 to 0), so the
        // second pass never rests 1 again.
        d1 = (d1 + 1) % 10;
    }
}

Parte Falta(const QString& o_que) { return {{}, {}, o_que}; }

Parte BancoDoBrasil(const ContaCedente& c, const TituloCobranca& t) {
    const QString convenio = Digitos(c.convenio);
    if (convenio.size() != 4 && convenio.size() != 6 && convenio.size() != 7)
        return Falta(QStringLiteral("convênio de 4, 6 ou 7 dígitos"));
    const QString carteira = Zeros(c.carteira, 2);
    if (carteira.isEmpty()) return Falta(QStringLiteral("carteira de até 2 dígitos"));
    if (convenio.size() == 7) {
        // Seven-digit agreements: the agreement and ten digits, no check digit.
        const QString seq = Zeros(t.sequencia, 10);
        if (seq.isEmpty()) return Falta(QStringLiteral("nosso número com mais de 10 dígitos"));
        const QString nn = convenio + seq;
        return {QStringLiteral("000000") + nn + carteira, nn, {}};
    }
    const QString seq = Zeros(t.sequencia, 11 - int(convenio.size()));
    const QString agencia = Zeros(c.agencia, 4), conta = Zeros(c.conta, 8);
    if (seq.isEmpty()) return Falta(QStringLiteral("nosso número longo demais para o convênio"));
    if (agencia.isEmpty() || conta.isEmpty()) return Falta(QStringLiteral("agência de 4 e conta de 8 dígitos"));
    const QString nn = convenio + seq;
    // Weights 9 down to 2 from the right; the rest itself is the digit, 10 is X.
    int soma = 0, peso = 9;
    for (qsizetype i = nn.size() - 1; i >= 0; --i) {
        soma += nn.at(i).digitValue() * peso;
        peso = peso == 2 ? 9 : peso - 1;
    }
    const int r = soma % 11;
    return {nn + agencia + conta + carteira, nn + u'-' + (r == 10 ? QStringLiteral("X") : QString::number(r)), {}};
}

Parte Bradesco(const ContaCedente& c, const TituloCobranca& t) {
    const QString agencia = Zeros(c.agencia, 4), carteira = Zeros(c.carteira, 2), conta = Zeros(c.conta, 7);
    const QString nn = Zeros(t.sequencia, 11);
    if (agencia.isEmpty() || carteira.isEmpty() || conta.isEmpty())
        return Falta(QStringLiteral("agência de 4, carteira de 2 e conta de 7 dígitos"));
    if (nn.isEmpty()) return Falta(QStringLiteral("nosso número com mais de 11 dígitos"));
    const int r = SomaPesos(carteira + nn, 7) % 11;
    const QString dv = r == 0 ? QStringLiteral("0") : r == 1 ? QStringLiteral("P") : QString::number(11 - r);
    return {agencia + carteira + nn + conta + u'0', carteira + u'/' + nn + u'-' + dv, {}};
}

Parte Itau(const ContaCedente& c, const TituloCobranca& t) {
    const QString carteira = Zeros(c.carteira, 3), agencia = Zeros(c.agencia, 4), conta = Zeros(c.conta, 5);
    const QString nn = Zeros(t.sequencia, 8);
    if (carteira.isEmpty() || agencia.isEmpty() || conta.isEmpty())
        return Falta(QStringLiteral("carteira de 3, agência de 4 e conta de 5 dígitos"));
    if (nn.isEmpty()) return Falta(QStringLiteral("nosso número com mais de 8 dígitos"));
    // A few wallets check the number without the account.
    static const QStringList semConta{QStringLiteral("126"), QStringLiteral("131"), QStringLiteral("146"),
                                      QStringLiteral("150"), QStringLiteral("168")};
    const int dac = Modulo10(semConta.contains(carteira) ? carteira + nn : agencia + conta + carteira + nn);
    const int dacConta = Modulo10(agencia + conta);
    return {carteira + nn + QString::number(dac) + agencia + conta + QString::number(dacConta) + QStringLiteral("000"),
            carteira + u'/' + nn + u'-' + QString::number(dac), {}};
}

Parte Caixa(const ContaCedente& c, const TituloCobranca& t) {
    const QString cedente = Zeros(c.codigoCedente, 6);
    const QString livre = Zeros(t.sequencia, 15);
    if (cedente.isEmpty()) return Falta(QStringLiteral("código do beneficiário de 6 dígitos"));
    if (livre.isEmpty()) return Falta(QStringLiteral("nosso número com mais de 15 dígitos"));
    // Registered title ("1") issued by the payee ("4").
    const QString campo = cedente + QString::number(Modulo11Acima9Zero(cedente)) + livre.left(3) + u'1' + livre.mid(3, 3) +
                          u'4' + livre.mid(6);
    const QString nn = QStringLiteral("14") + livre;
    return {campo + QString::number(Modulo11Acima9Zero(campo)), nn + u'-' + QString::number(Modulo11Acima9Zero(nn)), {}};
}

Parte Santander(const ContaCedente& c, const TituloCobranca& t) {
    const QString cedente = Zeros(c.codigoCedente, 7), carteira = Zeros(c.carteira, 3);
    const QString nn = Zeros(t.sequencia, 12);
    if (cedente.isEmpty() || carteira.isEmpty()) return Falta(QStringLiteral("código do beneficiário de 7 e carteira de 3 dígitos"));
    if (nn.isEmpty()) return Falta(QStringLiteral("nosso número com mais de 12 dígitos"));
    const int r = SomaPesos(nn, 9) % 11;
    const int dv = r == 10 ? 1 : r <= 1 ? 0 : 11 - r;
    // "0": no IOF, the usual case outside insurers.
    return {u'9' + cedente + nn + QString::number(dv) + u'0' + carteira, nn + u'-' + QString::number(dv), {}};
}

Parte Sicredi(const ContaCedente& c, const TituloCobranca& t) {
    const QString agencia = Zeros(c.agencia, 4), posto = Zeros(c.posto, 2), cedente = Zeros(c.codigoCedente, 5);
    const QString seq = Zeros(t.sequencia, 5);
    if (agencia.isEmpty() || posto.isEmpty() || cedente.isEmpty())
        return Falta(QStringLiteral("agência de 4, posto de 2 e código do beneficiário de 5 dígitos"));
    if (seq.isEmpty()) return Falta(QStringLiteral("nosso número com mais de 5 dígitos"));
    if (!t.emissao.isValid()) return Falta(QStringLiteral("data de emissão"));
    // Year of issue and byte 2: numbered by the payee.
    const QString numero = t.emissao.toString(QStringLiteral("yy")) + u'2' + seq;
    const QString nn = numero + QString::number(Modulo11Acima9Zero(agencia + posto + cedente + numero));
    const QString campo = QStringLiteral("11") + nn + agencia + posto + cedente + (t.valorCentavos > 0 ? u'1' : u'0') + u'0';
    return {campo + QString::number(Modulo11Resto01Zero(campo)),
            nn.left(2) + u'/' + nn.mid(2, 6) + u'-' + nn.right(1), {}};
}

Parte Bancoob(const ContaCedente& c, const TituloCobranca& t) {
    const QString carteira = Zeros(c.carteira, 1), agencia = Zeros(c.agencia, 4), modalidade = Zeros(c.modalidade, 2);
    const QString cliente = Zeros(c.codigoCedente, 7);
    const QString seq = Zeros(t.sequencia, 7);
    if (carteira.isEmpty() || agencia.isEmpty() || modalidade.isEmpty() || cliente.isEmpty())
        return Falta(QStringLiteral("carteira de 1, agência de 4, modalidade de 2 e código do cliente de 7 dígitos"));
    if (seq.isEmpty()) return Falta(QStringLiteral("nosso número com mais de 7 dígitos"));
    // The cooperative's constant 3197 over branch, client (10) and number.
    const QString base = agencia + Zeros(cliente, 10) + seq;
    static const int constante[] = {3, 1, 9, 7};
    int soma = 0;
    for (qsizetype i = 0; i < base.size(); ++i) soma += base.at(i).digitValue() * constante[i % 4];
    const int r = soma % 11;
    const QString nn = seq + QString::number(r <= 1 ? 0 : 11 - r);
    return {carteira + agencia + modalidade + cliente + nn + QStringLiteral("001"), nn.left(7) + u'-' + nn.right(1), {}};
}

}  // namespace campolivre

TipoCobranca TipoCobrancaDoBanco(int codigo) {
    switch (codigo) {
    case 1: return TipoCobranca::BancoDoBrasil;
    case 3:
    case 4: return TipoCobranca::BancoDoNordeste;
    case 8:
    case 33:
    case 353: return TipoCobranca::Santander;
    case 21: return TipoCobranca::Banestes;
    case 41: return TipoCobranca::Banrisul;
    case 70: return TipoCobranca::BRB;
    case 104: return TipoCobranca::CaixaEconomica;
    case 237: return TipoCobranca::Bradesco;
    case 341: return TipoCobranca::Itau;
    case 389: return TipoCobranca::BancoMercantil;
    case 399: return TipoCobranca::HSBC;
    case 748: return TipoCobranca::Sicred;
    case 756: return TipoCobranca::Bancoob;
    default: return TipoCobranca::Nenhum;
    }
}

QString NomeBancoCobranca(TipoCobranca tipo) {
    switch (tipo) {
    case TipoCobranca::BancoDoBrasil: return QStringLiteral("Banco do Brasil");
    case TipoCobranca::BancoDoNordeste: return QStringLiteral("Banco do Nordeste");
    case TipoCobranca::Santander: return QStringLiteral("Santander");
    case TipoCobranca::Banestes: return QStringLiteral("Banestes");
    case TipoCobranca::Banrisul: return QStringLiteral("Banrisul");
    case TipoCobranca::BRB: return QStringLiteral("BRB");
    case TipoCobranca::CaixaEconomica: return QStringLiteral("Caixa Econômica Federal");
    case TipoCobranca::Bradesco: return QStringLiteral("Bradesco");
    case TipoCobranca::Itau: return QStringLiteral("Itaú");
    case TipoCobranca::BancoMercantil: return QStringLiteral("Banco Mercantil");
    case TipoCobranca::HSBC: return QStringLiteral("HSBC");
    case TipoCobranca::Sicred: return QStringLiteral("Sicredi");
    case TipoCobranca::Bancoob: return QStringLiteral("Sicoob (Bancoob)");
    case TipoCobranca::Nenhum: break;
    }
    return QStringLiteral("banco não identificado");
}

QString CodigoCompensacao(TipoCobranca tipo) {
    switch (tipo) {
    case TipoCobranca::BancoDoBrasil: return QStringLiteral("001");
    case TipoCobranca::BancoDoNordeste: return QStringLiteral("004");
    case TipoCobranca::Santander: return QStringLiteral("033");
    case TipoCobranca::Banestes: return QStringLiteral("021");
    case TipoCobranca::Banrisul: return QStringLiteral("041");
    case TipoCobranca::BRB: return QStringLiteral("070");
    case TipoCobranca::CaixaEconomica: return QStringLiteral("104");
    case TipoCobranca::Bradesco: return QStringLiteral("237");
    case TipoCobranca::Itau: return QStringLiteral("341");
    case TipoCobranca::BancoMercantil: return QStringLiteral("389");
    case TipoCobranca::HSBC: return QStringLiteral("399");
    case TipoCobranca::Sicred: return QStringLiteral("748");
    case TipoCobranca::Bancoob: return QStringLiteral("756");
    case TipoCobranca::Nenhum: break;
    }
    return {};
}

QString CodigoBancoComDigito(TipoCobranca tipo) {
    // The banks' published check digits: modulo 11 of the code for most,
    // but where 11 less the rest is 10 Caixa prints 0 and Sicredi X.
    switch (tipo) {
    case TipoCobranca::BancoDoBrasil: return QStringLiteral("001-9");
    case TipoCobranca::BancoDoNordeste: return QStringLiteral("004-3");
    case TipoCobranca::Santander: return QStringLiteral("033-7");
    case TipoCobranca::Banestes: return QStringLiteral("021-3");
    case TipoCobranca::Banrisul: return QStringLiteral("041-8");
    case TipoCobranca::BRB: return QStringLiteral("070-1");
    case TipoCobranca::CaixaEconomica: return QStringLiteral("104-0");
    case TipoCobranca::Bradesco: return QStringLiteral("237-2");
    case TipoCobranca::Itau: return QStringLiteral("341-7");
    case TipoCobranca::BancoMercantil: return QStringLiteral("389-1");
    case TipoCobranca::HSBC: return QStringLiteral("399-9");
    case TipoCobranca::Sicred: return QStringLiteral("748-X");
    case TipoCobranca::Bancoob: return QStringLiteral("756-0");
    case TipoCobranca::Nenhum: break;
    }
    return {};
}

bool BancoSuportado(TipoCobranca tipo) {
    switch (tipo) {
    case TipoCobranca::BancoDoBrasil:
    case TipoCobranca::Santander:
    case TipoCobranca::CaixaEconomica:
    case TipoCobranca::Bradesco:
    case TipoCobranca::Itau:
    case TipoCobranca::Sicred:
    case TipoCobranca::Bancoob:
    case TipoCobranca::Banrisul:
    case TipoCobranca::BancoDoNordeste:
    case TipoCobranca::BRB:
    case TipoCobranca::Banestes:
    case TipoCobranca::BancoMercantil: return true;
    default: return false;
    }
}

QString MotivoBancoRecusado(TipoCobranca tipo) {
    if (tipo != TipoCobranca::HSBC) return {};
    return QStringLiteral(": o HSBC encerrou a operação no Brasil em 2016 e a carteira de cobrança dele passou ao "
                          "Bradesco; cadastre a conta no Bradesco");
}

QString CarteiraRecusada(TipoCobranca tipo, const QString& carteira) {
    using namespace campolivre;
    if (tipo == TipoCobranca::Banrisul) return CarteiraBanrisulRecusada(carteira);
    if (tipo == TipoCobranca::BRB) return ModalidadeBrbRecusada(carteira);
    if (tipo != TipoCobranca::Itau) return {};
    // Itaú, "Cobrança – Layout de Arquivos CNAB 400" (fevereiro/2016), the
    // barcode's free field: these wallets take the document number (7) and
    // the client code (5) in place of the branch and the account.
    static const QStringList especiais{QStringLiteral("106"), QStringLiteral("107"), QStringLiteral("122"),
                                       QStringLiteral("142"), QStringLiteral("143"), QStringLiteral("195"),
                                       QStringLiteral("196"), QStringLiteral("198")};
    const QString c = Zeros(carteira, 3);
    if (!especiais.contains(c)) return {};
    return QStringLiteral("a carteira ") + c + QStringLiteral(" do ") + NomeBancoCobranca(tipo) +
           QStringLiteral(" tem o campo livre do código de barras com o número do documento e o código do cliente, "
                          "e não é emitida por este sistema");
}

BoletoMontado MontaBoleto(TipoCobranca tipo, const ContaCedente& conta, const TituloCobranca& titulo) {
    using namespace campolivre;
    BoletoMontado b;
    if (!BancoSuportado(tipo)) {
        b.erro = QStringLiteral("boletos do banco ") + NomeBancoCobranca(tipo) +
                 QStringLiteral(" não são emitidos por este sistema") + MotivoBancoRecusado(tipo);
        return b;
    }
    b.erro = CarteiraRecusada(tipo, conta.carteira);
    if (!b.erro.isEmpty()) return b;
    const int fator = FatorVencimento(titulo.vencimento);
    if (fator == 0) {
        b.erro = QStringLiteral("data de vencimento inválida");
        return b;
    }
    if (titulo.sequencia <= 0) {
        b.erro = QStringLiteral("nosso número não definido");
        return b;
    }
    Parte p;
    switch (tipo) {
    case TipoCobranca::BancoDoBrasil: p = BancoDoBrasil(conta, titulo); break;
    case TipoCobranca::Bradesco: p = Bradesco(conta, titulo); break;
    case TipoCobranca::Itau: p = Itau(conta, titulo); break;
    case TipoCobranca::CaixaEconomica: p = Caixa(conta, titulo); break;
    case TipoCobranca::Santander: p = Santander(conta, titulo); break;
    case TipoCobranca::Sicred: p = Sicredi(conta, titulo); break;
    case TipoCobranca::Bancoob: p = Bancoob(conta, titulo); break;
    case TipoCobranca::Banrisul: p = Banrisul(conta, titulo); break;
    case TipoCobranca::BancoDoNordeste: p = Nordeste(conta, titulo); break;
    case TipoCobranca::BRB: p = Brb(conta, titulo); break;
    case TipoCobranca::Banestes: p = Banestes(conta, titulo); break;
    case TipoCobranca::BancoMercantil: p = Mercantil(conta, titulo); break;
    default: break;
    }
    if (!p.erro.isEmpty()) {
        b.erro = NomeBancoCobranca(tipo) + QStringLiteral(": ") + p.erro;
        return b;
    }
    b.campoLivre = p.campoLivre;
    b.nossoNumero = p.nossoNumero;
    b.codigoBarras = MontaCodigoBarras(CodigoCompensacao(tipo), fator, titulo.valorCentavos, p.campoLivre);
    if (b.codigoBarras.isEmpty()) {
        b.erro = QStringLiteral("valor do boleto fora do limite");
        return b;
    }
    b.linhaDigitavel = LinhaDigitavelFormatada(b.codigoBarras);
    return b;
}
