#include "platform/boleto/Cnab.h"

// An account's refusals are found by building what a run would build, for a
// title that any account can carry (number 1, an ordinary value and dates,
// a payer with every field filled): what then fails can only be the
// account's, and it is the same reason a run would stop at, only told
// before any nosso número is drawn.
QString ProvaContaCobranca(TipoCobranca tipo, const ContaCedente& conta, const CedenteCnab* remessa, bool cnab400,
                           const TituloCnab& modelo) {
    const QDate hoje = QDate::currentDate();
    const qint64 valor = modelo.valorCentavos > 0 ? modelo.valorCentavos : 10000;
    const BoletoMontado boleto = MontaBoleto(tipo, conta, {1, hoje, hoje.addDays(30), valor});
    if (!boleto.valido()) return boleto.erro;
    if (!remessa) return {};
    TituloCnab t = modelo;
    t.sequencia = 1;
    t.nossoNumero = boleto.nossoNumero;
    const QString prova = QStringLiteral("(prova)");
    t.documento = prova;
    t.numeroDocumento = t.usoEmpresa = QStringLiteral("1");
    t.emissao = hoje;
    t.vencimento = hoje.addDays(30);
    t.valorCentavos = valor;
    t.dataJuros = t.vencimento.addDays(1);
    t.dataMulta = t.multaPercentual > 0 ? t.vencimento.addDays(1) : QDate();
    t.sacadoNome = QStringLiteral("PAGADOR");
    t.sacadoDocumento = QStringLiteral("00000000191");
    t.sacadoEndereco = QStringLiteral("RUA");
    t.sacadoBairro = QStringLiteral("BAIRRO");
    t.sacadoCep = QStringLiteral("01001000");
    t.sacadoCidade = QStringLiteral("CIDADE");
    t.sacadoUf = QStringLiteral("SP");
    RemessaCnab r;
    r.cedente = *remessa;
    r.numeroRemessa = 1;
    r.geracao = QDateTime(hoje, QTime(12, 0));
    r.titulos = {t};
    QString erro;
    if (!EscreveRemessaCnab(tipo, cnab400, r, &erro).isEmpty()) return {};
    const QString doTitulo = QStringLiteral("título ") + prova + QStringLiteral(": ");
    return QStringLiteral("o arquivo de remessa não pode ser gerado: ") +
           (erro.startsWith(doTitulo) ? erro.mid(doTitulo.size()) : erro);
}
