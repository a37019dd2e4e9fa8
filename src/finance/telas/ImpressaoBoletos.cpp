#include "finance/telas/ImpressaoBoletos.h"

#include "common/telas/ImpressaoRelatorio.h"
#include "platform/boleto/CodigoBarras.h"
#include "platform/report/Relatorio.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString Data(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

QString Reais(qint64 centavos) {
    QString inteiro = QString::number(centavos / 100);
    for (int i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, u'.');
    return inteiro + u',' + QStringLiteral("%1").arg(centavos % 100, 2, 10, QLatin1Char('0'));
}

using Col = Relatorio::Coluna;
constexpr auto Dir = Relatorio::Alinhamento::Direita;

// The payer's receipt: what was billed, to whom, and the typed line.
void Recibo(Relatorio& r, const BoletoImpresso& b, bool carne) {
    r.adicionaLinha(b.nomeBanco + QStringLiteral("   |") + b.codigoBanco + QStringLiteral("|   ") +
                        (carne ? QStringLiteral("Parcela ") + QString::number(b.parcela) + u'/' +
                                     QString::number(b.totalParcelas)
                               : QStringLiteral("Recibo do Pagador")),
                    Relatorio::Alinhamento::Esquerda, true, 10);
    r.adicionaTabela({Col{QStringLiteral("Beneficiário"), 75}, Col{QStringLiteral("Agência/Código"), 40},
                      Col{QStringLiteral("Nosso Número"), 45}, Col{QStringLiteral("Vencimento"), 30, Dir}},
                     {{b.cedente, b.agenciaCodigoCedente, b.nossoNumero, Data(b.vencimento)}}, 8);
    r.adicionaTabela({Col{QStringLiteral("Pagador"), 130}, Col{QStringLiteral("Nº Documento"), 30},
                      Col{QStringLiteral("Valor"), 30, Dir}},
                     {{b.sacado.section(QStringLiteral("\r\n"), 0, 0), b.numeroDocumento, Reais(b.valorCentavos)}}, 8);
    r.adicionaEspaco(2);
}

// The compensation form the bank reads: the line, the fields, the barcode.
void Ficha(Relatorio& r, const BoletoImpresso& b) {
    r.adicionaLinha(b.nomeBanco + QStringLiteral("   |") + b.codigoBanco + u'|', Relatorio::Alinhamento::Esquerda,
                    true, 11);
    r.adicionaLinha(b.linhaDigitavel, Relatorio::Alinhamento::Direita, true, 11);
    r.adicionaTabela({Col{QStringLiteral("Local de Pagamento"), 150}, Col{QStringLiteral("Vencimento"), 40, Dir}},
                     {{b.localPagamento, Data(b.vencimento)}}, 8);
    r.adicionaTabela({Col{QStringLiteral("Beneficiário"), 110}, Col{QStringLiteral("CPF/CNPJ"), 40},
                      Col{QStringLiteral("Agência/Código"), 40, Dir}},
                     {{b.cedente, b.cedenteDocumento, b.agenciaCodigoCedente}}, 8);
    r.adicionaTabela({Col{QStringLiteral("Data Documento"), 30}, Col{QStringLiteral("Nº Documento"), 35},
                      Col{QStringLiteral("Espécie Doc."), 25}, Col{QStringLiteral("Aceite"), 15},
                      Col{QStringLiteral("Data Processamento"), 40}, Col{QStringLiteral("Nosso Número"), 45, Dir}},
                     {{Data(b.emissao), b.numeroDocumento, b.especie, b.aceite, Data(b.processamento), b.nossoNumero}},
                     8);
    r.adicionaTabela({Col{QStringLiteral("Carteira"), 30}, Col{QStringLiteral("Espécie"), 25},
                      Col{QStringLiteral("Parcela"), 25}, Col{QStringLiteral("(=) Valor do Documento"), 110, Dir}},
                     {{b.carteira, QStringLiteral("R$"),
                       QString::number(b.parcela) + u'/' + QString::number(b.totalParcelas), Reais(b.valorCentavos)}},
                     8);
    r.adicionaLinha(QStringLiteral("Instruções (texto de responsabilidade do beneficiário)"),
                    Relatorio::Alinhamento::Esquerda, true, 7);
    for (const QString& i : b.instrucoes) r.adicionaLinha(i, Relatorio::Alinhamento::Esquerda, false, 8);
    r.adicionaLinha(QStringLiteral("Pagador"), Relatorio::Alinhamento::Esquerda, true, 7);
    for (const QString& s : b.sacado.split(QStringLiteral("\r\n")))
        r.adicionaLinha(s, Relatorio::Alinhamento::Esquerda, false, 8);
    r.adicionaEspaco(2);
    // 103 mm is the width the banks' readers expect of the drawn code.
    r.adicionaImagem(DesenhaCodigoBarrasBoleto(b.codigoBarras, 2, 100), 103, Relatorio::Alinhamento::Esquerda);
    r.adicionaLinha(QStringLiteral("Autenticação Mecânica - Ficha de Compensação"), Relatorio::Alinhamento::Direita,
                    false, 7);
}

}  // namespace

std::unique_ptr<Relatorio> RelatorioBoletos(const TrabalhoBoletos& trabalho) {
    auto r = std::make_unique<Relatorio>(QStringLiteral("Boletos"));
    const bool carne = trabalho.layout == QLatin1String("lCarne");
    r->setMargens(10, 8, 10, 8);
    for (int i = 0; i < trabalho.boletos.size(); ++i) {
        const BoletoImpresso& b = trabalho.boletos[i];
        if (i > 0 && (!carne || i % 2 == 0)) r->quebraPagina();
        Recibo(*r, b, carne);
        if (!carne) r->adicionaLinha(QStringLiteral("- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - "
                                                    "corte aqui - - - - - - - - - - - - - - - - - - - - - - - - - -"),
                                     Relatorio::Alinhamento::Centro, false, 7);
        Ficha(*r, b);
        if (carne) r->adicionaEspaco(6);
    }
    return r;
}

bool ImprimeBoletos(const TrabalhoBoletos& trabalho) {
    std::unique_ptr<Relatorio> r = RelatorioBoletos(trabalho);
    if (!trabalho.arquivoPdf.isEmpty()) {
        QDir().mkpath(QFileInfo(trabalho.arquivoPdf).absolutePath());
        return r->gravaPdf(trabalho.arquivoPdf);
    }
    return ImprimirQuickReport(nullptr, *r, QStringLiteral("V"));
}
