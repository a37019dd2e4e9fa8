/*
 * Draws payment slips and a deposit commitment on the Relatorio engine. RelatorioBoletos turns
 * each BoletoImpresso of the run into a Recibo followed by a Ficha, and ImprimeBoletos sends that
 * report to a PDF file or to the preview. RelatorioCompromissoDeposito works from database rows
 * instead: the entries come from a scratch table on FormProceda->Tmp, while the company, its
 * accounts and its instructions come from FormProceda->ZelvarRede. Both builders return a report
 * the caller owns, so drawing stays apart from printing.
 */
#include "finance/telas/ImpressaoBoletos.h"

#include "common/telas/ImpressaoRelatorio.h"
#include "platform/boleto/CodigoBarras.h"
#include "platform/report/Relatorio.h"
#include "core/ConexaoBanco.h"
#include "core/Conversoes.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "core/Dinheiro.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Caminhos.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <algorithm>

namespace {

QString Data(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// Takes whole cents, so no rounding happens here. The dots go in from right to left, which keeps
// the positions still to be visited valid: 123456789 gives "1234567", then "1234.567", then
// "1.234.567", and the remainder 89 closes it as "1.234.567,89". The cents are padded to two
// digits, so 5 prints as "0,05".
QString Reais(qint64 centavos) {
    QString inteiro = QString::number(centavos / 100);
    for (int i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, u'.');
    return inteiro + u',' + QStringLiteral("%1").arg(centavos % 100, 2, 10, QLatin1Char('0'));
}

using Col = Relatorio::Coluna;
constexpr auto Dir = Relatorio::Alinhamento::Direita;

// The picture of the run's logo folder; null when the file is not there.
QImage LogoBoletos(const QString& dirLogo) {
    // A null picture is a normal result here: Logo skips it and the slip prints without one.
    return dirLogo.isEmpty() ? QImage() : QImage(JuntaCaminho(dirLogo, QStringLiteral("logoboleto.bmp")));
}

// The picture over the bank's line, kept within 10 mm of height and 40 mm
// of width so that a large logo does not push the slip onto another page.
void Logo(Relatorio& r, const QImage& logo) {
    // The height is a divisor below, so it must be above zero.
    if (logo.isNull() || logo.height() <= 0) return;
    // The width follows from a height of 10 mm: a 300 by 100 picture gets 30 mm, while an 800 by
    // 100 one would need 80 and is held at 40.
    r.adicionaImagem(logo, std::min(40.0, 10.0 * logo.width() / logo.height()), Relatorio::Alinhamento::Esquerda);
}

// The payer's receipt: what was billed, to whom, and the typed line.
void Recibo(Relatorio& r, const BoletoImpresso& b, bool carne, const QImage& logo) {
    Logo(r, logo);
    // The booklet shows the instalment, such as "Parcela 2/12", where the standard slip shows the
    // receipt title.
    r.adicionaLinha(b.nomeBanco + QStringLiteral("   |") + b.codigoBanco + QStringLiteral("|   ") +
                        (carne ? QStringLiteral("Parcela ") + QString::number(b.parcela) + u'/' +
                                     QString::number(b.totalParcelas)
                               : QStringLiteral("Recibo do Pagador")),
                    Relatorio::Alinhamento::Esquerda, true, 10);
    // The column widths of each table in the receipt and in the form add up to 190 (here
    // 75+40+45+30). Widen one column and another has to give up the same amount, or the tables
    // stop lining up.
    r.adicionaTabela({Col{QStringLiteral("Beneficiário"), 75}, Col{QStringLiteral("Agência/Código"), 40},
                      Col{QStringLiteral("Nosso Número"), 45}, Col{QStringLiteral("Vencimento"), 30, Dir}},
                     {{b.cedente, b.agenciaCodigoCedente, b.nossoNumero, Data(b.vencimento)}}, 8);
    // The payer is one text with its lines parted by CR LF. The receipt has room for the first
    // line; the form below prints them all.
    r.adicionaTabela({Col{QStringLiteral("Pagador"), 130}, Col{QStringLiteral("Nº Documento"), 30},
                      Col{QStringLiteral("Valor"), 30, Dir}},
                     {{b.sacado.section(QStringLiteral("\r\n"), 0, 0), b.numeroDocumento, Reais(b.valorCentavos)}}, 8);
    r.adicionaEspaco(2);
}

// The compensation form the bank reads: the line, the fields, the barcode.
void Ficha(Relatorio& r, const BoletoImpresso& b, const QImage& logo) {
    Logo(r, logo);
    r.adicionaLinha(b.nomeBanco + QStringLiteral("   |") + b.codigoBanco + u'|', Relatorio::Alinhamento::Esquerda,
                    true, 11);
    // The typed line and the digits of the barcode arrive ready in the BoletoImpresso; nothing is
    // calculated or checked while drawing, so both must already belong to the same slip.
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
    // The separator must stay the same CR LF pair that Recibo cuts at, or the two parts of the
    // slip would show different payer lines.
    for (const QString& s : b.sacado.split(QStringLiteral("\r\n")))
        r.adicionaLinha(s, Relatorio::Alinhamento::Esquerda, false, 8);
    r.adicionaEspaco(2);
    // 103 mm is the width the banks' readers expect of the drawn code.
    r.adicionaImagem(DesenhaCodigoBarrasBoleto(b.codigoBarras, 2, 100), 103, Relatorio::Alinhamento::Esquerda);
    r.adicionaLinha(QStringLiteral("Autenticação Mecânica - Ficha de Compensação"), Relatorio::Alinhamento::Direita,
                    false, 7);
}

}  // namespace

// Builds the whole run as one report. A run without slips gives a report with no content, not a
// null pointer.
std::unique_ptr<Relatorio> RelatorioBoletos(const TrabalhoBoletos& trabalho) {
    auto r = std::make_unique<Relatorio>(QStringLiteral("Boletos"));
    const bool carne = trabalho.layout == QLatin1String("lCarne");
    // Loaded once and shared by all slips of the run.
    const QImage logo = LogoBoletos(trabalho.dirLogo);
    r->setMargens(10, 8, 10, 8);
    for (int i = 0; i < trabalho.boletos.size(); ++i) {
        const BoletoImpresso& b = trabalho.boletos[i];
        // The first slip needs no break. The standard layout breaks before every later slip, the
        // booklet before every even index: five booklet slips break before indexes 2 and 4, giving
        // groups of two, two and one.
        if (i > 0 && (!carne || i % 2 == 0)) r->quebraPagina();
        Recibo(*r, b, carne, logo);
        // The standard slip gets a cut line between receipt and form; the booklet leaves it out
        // and parts its slips with blank space after the form.
        if (!carne) r->adicionaLinha(QStringLiteral("- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - "
                                                    "corte aqui - - - - - - - - - - - - - - - - - - - - - - - - - -"),
                                     Relatorio::Alinhamento::Centro, false, 7);
        Ficha(*r, b, logo);
        if (carne) r->adicionaEspaco(6);
    }
    return r;
}

// The result is that of the PDF writer or of the preview, whichever ran.
bool ImprimeBoletos(const TrabalhoBoletos& trabalho) {
    std::unique_ptr<Relatorio> r = RelatorioBoletos(trabalho);
    if (!trabalho.arquivoPdf.isEmpty()) {
        // The target folder may not exist yet, so it is made with its parents before the file is
        // written.
        QDir().mkpath(QFileInfo(trabalho.arquivoPdf).absolutePath());
        return r->gravaPdf(trabalho.arquivoPdf);
    }
    return ImprimirQuickReport(nullptr, *r, QStringLiteral("V"));
}

// The table name is joined to the SQL as it stands, so it must be a plain table name on the Tmp
// connection. When the table cannot be read or has no rows, the report comes back with its margins
// set and nothing drawn.
std::unique_ptr<Relatorio> RelatorioCompromissoDeposito(const QString& tabela) {
    Conexao& rede = FormProceda->ZelvarRede;
    Conexao& tmp = FormProceda->Tmp;
    auto r = std::make_unique<Relatorio>(QStringLiteral("Compromisso de Deposito"));
    r->setMargens(12, 10, 12, 10);
    Consulta itens(&tmp);
    AbreSql(itens, tmp, QStringLiteral("select * from ") + tabela + QStringLiteral(" order by Documento"), true);
    if (!itens.ativo() || itens.vazio()) return r;
    itens.primeiro();
    // Reads a field of the current row. Before the loop that is the first row, which supplies the
    // company and customer for the heading; inside the loop it follows the cursor.
    auto t = [&](const char* n) { return itens.campo(QString::fromLatin1(n)).comoTextoSql(); };
    const QString empresa = t("empresa");
    Consulta emp(&rede);
    AbreSql(emp, rede,
            QStringLiteral("select empresanomecompleto,vendadados,vendamensagem from empresa where descricao=") + Aspas(empresa),
            false);
    // The name is taken from the first source that has one: the company's full name in its own
    // record, the registered name in the scratch row, then the workstation's company name.
    const QString nomeEmpresa = emp.ativo() && !emp.vazio() && !emp.campo(0).comoTextoSql().isEmpty()
                                    ? emp.campo(0).comoTextoSql()
                                    : (t("empresarazaosocial").isEmpty() ? FormProceda->NomeEmpresa : t("empresarazaosocial"));
    r->adicionaTitulo(nomeEmpresa);
    if (!t("empresacnpj").isEmpty()) r->adicionaLinha(QStringLiteral("CNPJ: ") + t("empresacnpj"));
    r->adicionaEspaco(3);
    r->adicionaLinha(QStringLiteral("Compromisso de Deposito"), Relatorio::Alinhamento::Centro, true, 14);
    r->adicionaEspaco(2);
    // CNPJ wins over CPF; with neither, the customer line ends after the name.
    const QString documento = !t("clicgc").isEmpty() ? QStringLiteral("CNPJ: ") + t("clicgc")
                                                     : (!t("clicpf").isEmpty() ? QStringLiteral("CPF: ") + t("clicpf") : QString());
    r->adicionaLinha(QStringLiteral("Cliente: ") + (t("clifantasia").isEmpty() ? t("cliente") : t("clifantasia")) +
                     (documento.isEmpty() ? QString() : QStringLiteral("   ") + documento));
    r->adicionaEspaco(2);
    QVector<QStringList> linhas;
    Dinheiro total;
    for (itens.primeiro(); !itens.eof(); itens.proximo()) {
        // A value that cannot be read as money counts as zero, so the row still prints and the
        // total stays usable.
        const Dinheiro v = Dinheiro::deTextoSql(t("ValorPrevisto")).value_or(Dinheiro());
        total += v;
        linhas << QStringList{t("Documento"), itens.campo(u"DataVencimento").comoData().toString(QStringLiteral("dd/MM/yyyy")),
                              v.texto(2)};
    }
    // The total is an ordinary last row of the table, so it has to be added after the loop.
    linhas << QStringList{QStringLiteral("Total"), QString(), total.texto(2)};
    r->adicionaTabela({Col{QStringLiteral("Documento"), 60}, Col{QStringLiteral("Vencimento"), 40},
                       Col{QStringLiteral("Valor Atualizado"), 50, Dir}},
                      linhas);
    r->adicionaEspaco(4);
    Consulta contas(&rede);
    AbreSql(contas, rede,
            QStringLiteral("select nomebanco,numeroconta,agencia,operacaodeposito from conta where ativavendas='S'"
                           " order by nomebanco limit 5"),
            false);
    // Without an account the heading is left out along with the table.
    if (contas.ativo() && !contas.vazio()) {
        r->adicionaLinha(QStringLiteral("Contas para depósito"), Relatorio::Alinhamento::Esquerda, true);
        QVector<QStringList> c;
        // The query returns bank, account, branch, operation; the table shows the branch before
        // the account, hence the field order 0, 2, 1, 3.
        for (contas.primeiro(); !contas.eof(); contas.proximo())
            c << QStringList{contas.campo(0).comoTextoSql(), contas.campo(2).comoTextoSql(), contas.campo(1).comoTextoSql(),
                             contas.campo(3).comoTextoSql()};
        r->adicionaTabela({Col{QStringLiteral("Banco"), 60}, Col{QStringLiteral("Agência"), 30}, Col{QStringLiteral("Conta"), 40},
                           Col{QStringLiteral("Operação"), 25}},
                          c);
    }
    Consulta instrucao(&rede);
    AbreSql(instrucao, rede, QStringLiteral("select instrucaodeposito from configtavimax "), false);
    if (instrucao.ativo() && !instrucao.vazio() && !instrucao.campo(0).comoTextoSql().trimmed().isEmpty()) {
        r->adicionaEspaco(3);
        // Splitting at the line feed and trimming also removes the carriage return of CR LF text.
        // Blank lines inside the text are kept.
        for (const QString& l : instrucao.campo(0).comoTextoSql().split(u'\n'))
            r->adicionaLinha(l.trimmed(), Relatorio::Alinhamento::Esquerda, false, 9);
    }
    return r;
}

void ImprimeCompromissoDeposito(const QString& tabela) {
    std::unique_ptr<Relatorio> r = RelatorioCompromissoDeposito(tabela);
    ImprimirQuickReport(nullptr, *r, QStringLiteral("V"));
}
