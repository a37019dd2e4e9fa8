/*
 * Fills one invoice form from a movement's receivables, header, detail rows and client, then sends
 * it to the printer or the preview. ImprimeFaturaCompleta makes its refusals first: no
 * receivables, a rate that is not a number, no header, unreadable detail rows; each tells the user
 * and returns before anything prints. The table in which the header is found also decides where
 * the detail rows are read. RegistraFaturaCompleta makes the routine reachable by class and entry
 * name, with its request as a list of texts.
 */
#include "printing/telas/FaturaCompleta.h"

#include "common/Impressao.h"
#include "common/telas/ImpressaoRelatorio.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Dinheiro.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Numeros.h"
#include "core/Proceda.h"
#include "core/RotinasBanco.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/sys/CoresPadrao.h"
#include "printing/telas/NotasVenda.h"

#include <QStringList>
#include <QWidget>

#include <optional>

namespace {

// A column the query does not have reads as empty text, so the same code serves both header tables
// even where their columns differ.
QString TextoFatura(Consulta& q, QStringView campo) {
    const Campo c = q.campoSeExiste(campo);
    return c.valido() ? c.comoTexto() : QString();
}
// A missing column counts as zero, which leaves the tax and net sums usable.
Dinheiro DinheiroFatura(Consulta& q, QStringView campo) {
    const Campo c = q.campoSeExiste(campo);
    return Dinheiro::deDouble(c.valido() ? c.comoReal() : 0.0);
}

// Service orders (and their "Adesão" name) keep a three-letter prefix in
// their receivables' documents that the invoice does not print.
bool FaturaDeOrdemServico(const QString& numero) { return numero.startsWith(QStringLiteral("OS-")); }

// The panel's rate; empty is no rate.  A rate that is not a number refuses
// the invoice rather than print taxes the user never asked for.
std::optional<Decimal10> AliquotaFatura(const QString& texto) {
    // Blank gives a zero rate, while a text that does not parse gives nullopt; the caller must
    // tell the two apart, since only the second stops the invoice.
    if (texto.trimmed().isEmpty()) return Decimal10();
    return Decimal10::deTexto(texto);
}

}  // namespace

bool ImprimeFaturaCompleta(const PedidoFaturaCompleta& pedido) {
    if (!FormProceda) return false;
    Conexao& rede = FormProceda->ZelvarRede;
    Consulta recpag(&rede, QStringLiteral("RecPag"));
    // The text is tested first so that a blank query is not sent to the database; failure to open
    // and an empty result end in the same message.
    if (pedido.sqlRecPag.trimmed().isEmpty() || !AbreSql(recpag, rede, pedido.sqlRecPag) || !recpag.ativo() || recpag.vazio()) {
        Mensagem(UsuarioLogado + QStringLiteral(", Não existe Pagamentos Associados Impossível Imprimir Fatura."),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha);
        return false;
    }
    const std::optional<Decimal10> csll = AliquotaFatura(pedido.csll), pis = AliquotaFatura(pedido.pis), cofins = AliquotaFatura(pedido.cofins);
    if (!csll || !pis || !cofins) {
        Mensagem(UsuarioLogado + QStringLiteral(", as alíquotas de CSLL, PIS e COFINS devem ser números (ex.: 0,65)."),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha);
        return false;
    }

    // The header is in the sales table, or in the service orders' for the
    // kinds that live there.
    Consulta cabecalho(&rede, QStringLiteral("Venda"));
    QString tabela;
    const QString filtro = QStringLiteral(" where empresa=") + Aspas(pedido.empresa) + QStringLiteral(" and numero=") + Aspas(pedido.numero);
    // The sales table is tried first and wins when both hold the same company and number.
    for (const QString& t : {QStringLiteral("venda"), QStringLiteral("os")}) {
        if (AbreSql(cabecalho, rede, QStringLiteral("select * from ") + t + filtro + QStringLiteral(" limit 0,1")) && cabecalho.ativo() &&
            !cabecalho.vazio()) {
            tabela = t;
            break;
        }
    }
    if (tabela.isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", movimento ") + pedido.numero + QStringLiteral(" não encontrado, impossível imprimir fatura."),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha);
        return false;
    }

    TFaturaEspecial fatura;
    Consulta linhas(&rede, QStringLiteral("VendaDet"));
    // The name found above is reused: "venda" reads "vendadet" and "os" reads "osdet". Ordering by
    // recno gives the rows a fixed order on paper.
    linhas.setSql(QStringLiteral("select * from ") + tabela + QStringLiteral("det") + filtro + QStringLiteral(" order by recno"));
    if (!linhas.abre()) {
        Mensagem(UsuarioLogado + QStringLiteral(", não foi possível ler os itens do movimento ") + pedido.numero + u'.',
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha);
        return false;
    }
    fatura.setLinhas(&linhas);
    const QString cliente = TextoFatura(cabecalho, u"cliente");
    fatura.Cliente.setSql(QStringLiteral("select * from cliente where fantasia=") + Aspas(cliente) + QStringLiteral(" limit 0,1"));
    // A client that cannot be read does not stop the invoice: the query is closed, and the address
    // block further down is filled only from an active, non-empty one.
    if (!fatura.Cliente.abre()) fatura.Cliente.fecha();

    ControlesCabecalho controles;
    controles.rlNome = &fatura.c(QStringLiteral("EmpresaVenda")).texto;
    controles.rlMensagem = &fatura.c(QStringLiteral("QrDados")).texto;
    controles.rlDados = &fatura.c(QStringLiteral("QrMensagem")).texto;
    controles.rlImagem = &fatura.c(QStringLiteral("Imagem")).imagem;
    DadosEmpresaRelatorio(pedido.empresa, controles);

    // One value, due date and label per receivable; the single fields keep
    // the last one's, the words list them all.
    const bool os = FaturaDeOrdemServico(pedido.numero);
    QStringList extenso;
    for (recpag.primeiro(); !recpag.eof(); recpag.proximo()) {
        const double valor = ValorComTaxaAdministracao(TextoFatura(recpag, u"formapagamento"), QStringLiteral("rede"), TextoFatura(recpag, u"recno"),
                                                       pedido.sqlRecPag, DinheiroFatura(recpag, u"valorprevisto").paraDouble());
        const Dinheiro valorFatura = Dinheiro::deDouble(valor);
        fatura.c(QStringLiteral("QrValorFatura")).texto = valorFatura.texto();
        const Campo vencimento = recpag.campoSeExiste(u"datavencimento");
        fatura.c(QStringLiteral("QrVencimento")).texto = vencimento.valido() ? DataParaTexto(vencimento.comoData()) : QString();
        // The words are made from the amount rounded to the cent, one line for each receivable.
        extenso << ValorPorExtenso(valorFatura.arredondado().paraDouble()).toUpper();
        const QString documento = TextoFatura(recpag, u"documento");
        // Dropping three characters removes "OS-": "OS-00001234-F1" prints as "00001234-F1".
        fatura.c(QStringLiteral("QrFaturaNumero")).texto = os ? documento.mid(3) : documento;
        const int f = documento.indexOf(QStringLiteral("-F"));
        // For a service order the number is the eight characters after the prefix, "00001234" in
        // that example. Otherwise it is what stands before "-F", so "5678-F2" gives "5678", and a
        // document without "-F" is printed whole.
        fatura.c(QStringLiteral("QrNumero")).texto = os ? documento.mid(3, 8) : (f >= 0 ? documento.left(f) : documento);
    }
    fatura.c(QStringLiteral("QrExtenso")).texto = extenso.join(u'\n');

    fatura.c(QStringLiteral("QrCliente")).texto = cliente;
    if (fatura.Cliente.ativo() && !fatura.Cliente.vazio()) {
        Consulta& c = fatura.Cliente;
        // Street type and street name are joined by a space only when both have text; number and
        // district bring their own separators, so an empty part leaves no stray comma or dash.
        QStringList endereco;
        for (const QString& parte : {TextoFatura(c, u"logradouro"), TextoFatura(c, u"endereco")})
            if (!parte.trimmed().isEmpty()) endereco << parte.trimmed();
        QString linha = endereco.join(u' ');
        if (!TextoFatura(c, u"numero").trimmed().isEmpty()) linha += QStringLiteral(", ") + TextoFatura(c, u"numero").trimmed();
        if (!TextoFatura(c, u"bairro").trimmed().isEmpty()) linha += QStringLiteral(" - ") + TextoFatura(c, u"bairro").trimmed();
        fatura.c(QStringLiteral("QrEndereco")).texto = linha;
        fatura.c(QStringLiteral("QrInscricaoMunicipal")).texto = TextoFatura(c, u"inscricaomunicipal");
    }
    const Campo emissao = cabecalho.campoSeExiste(u"data");
    fatura.c(QStringLiteral("QrEmissao")).texto = emissao.valido() ? DataParaTexto(emissao.comoData()) : QString();
    fatura.c(QStringLiteral("QrNatureza")).texto = TextoFatura(cabecalho, u"natureza");

    // The taxes on the movement's total, each to the cent; the freight ICMS
    // is the withholding line and leaves the net value with the other three.
    const Dinheiro total = DinheiroFatura(cabecalho, u"total");
    // Rounded before it is subtracted, so the net value agrees with the figure printed on its own
    // line.
    const Dinheiro icmsFrete = DinheiroFatura(cabecalho, u"icmsfrete").arredondado();
    // Dereferencing is allowed because the three rates were checked before the header was read. A
    // total of 1000,00 at 0,65 gives 6,50.
    const Dinheiro vCsll = total.percentual(*csll), vPis = total.percentual(*pis), vCofins = total.percentual(*cofins);
    fatura.c(QStringLiteral("QrIR")).texto = icmsFrete.texto();
    fatura.c(QStringLiteral("QrCsll")).texto = vCsll.texto();
    fatura.c(QStringLiteral("QrPis")).texto = vPis.texto();
    fatura.c(QStringLiteral("QrCofins")).texto = vCofins.texto();
    // With a total of 1000,00, no freight ICMS and rates of 1, 0,65 and 3, the net is 1000,00 -
    // 10,00 - 6,50 - 30,00 = 953,50.
    fatura.c(QStringLiteral("QrLiquido")).texto = (total - icmsFrete - vCsll - vPis - vCofins).texto();
    fatura.c(QStringLiteral("QrTotalServicos")).texto = total.texto();

    // Only an exact capital "P" prints; a blank or any other mode opens the preview.
    return ImprimirQuickReport(nullptr, fatura.relatorio, pedido.modo == u"P" ? QStringLiteral("P") : QStringLiteral("V"));
}

void RegistraFaturaCompleta() {
    const QString classe = QStringLiteral("TFaturaEspecial");
    // A printing routine, not a screen: the registry's form is a bare holder.
    RegistraFormulario(classe, [] { return new QWidget; });
    RegistraEntrada(classe, QStringLiteral("FaturaCompleta"), [](QWidget* f, const PedidoEntrada& p) {
        // The holder widget is not used by the routine; deleteLater frees it once control is back
        // in the event loop, so the registry may still touch it after this call returns.
        f->deleteLater();
        // The order of the arguments is the order of the request's fields. value() gives an empty
        // text past the end of the list, so a missing rate means no rate and a missing mode means
        // preview.
        const QStringList& a = p.argumentos;
        // The routine tells the user itself when it prints nothing.
        (void)ImprimeFaturaCompleta({a.value(0), a.value(1), a.value(2), a.value(3), a.value(4), a.value(5), a.value(6)});
    });
}
