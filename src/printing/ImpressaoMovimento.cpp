/*
 * Turns a sale or service order into the text lines of roll receipts, letters and payment notes,
 * and sends such lines to a raw printer. The loaders at the end copy query rows into plain
 * structures; the layout functions take those structures and return string lists without touching
 * the database or the printer, and ImprimeLinhasBrutas does the printing. LeCabecalho reads the
 * row its query stands on, while LeLinhas and LeParcelas walk theirs and leave it on the first
 * row, so a caller that relies on the current row must read it before them. Database lookups need
 * FormProceda to exist.
 */
#include "printing/ImpressaoMovimento.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/RotinasBanco.h"
#include "core/RotinasTexto.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/rawprint/RAWPrinter.h"
#include "platform/sys/CoresPadrao.h"
#include "printing/LinhasRecibo.h"

using namespace LinhaRecibo;

namespace {

QString SemAcento(const QString& t) { return RemoveAcentos(t); }
QString Limpo(const QString& t) { return RemoveAcentos(t).trimmed(); }
// Callers pass widths obtained by subtraction, which go negative when a text outgrows its column;
// those give no blanks.
QString Brancos(int n) { return QString(std::max(0, n), u' '); }
// A text followed by blanks up to the width, never cut.
QString Completa(const QString& t, int largura) { return t.leftJustified(largura, u' ', false); }

// A CPF counts when its digits make a number above zero: a CPF of zeros or
// blanks gives way to the CNPJ.
bool CpfValido(const QString& cpf) { return TextoParaInteiro(SoNumeros(cpf, 15)) > 0; }

// The title of the rolls: the blanks of the title centred in the width, the
// text itself at most 45 characters.
QString TituloBobina(const QString& titulo, int largura) {
    // Integer division drops the odd blank: a 20-character title on 65 columns leaves 45, so 22
    // blanks go before it.
    const int folga = largura - int(Corta(titulo, largura).size());
    return Brancos(folga / 2) + Corta(SemAcento(titulo), 45);
}

// Steps 1 to 6 of both rolls: company, title, number, customer and seller.
QStringList TopoBobina(const MovimentoImpressao& m, int largura) {
    // Blank rows are written as a single space here, not as empty strings. The address lines,
    // title and rule all follow the width passed in, so one head serves both the 65 and the 79
    // column rolls.
    const EmpresaImpressao& e = m.empresa;
    QStringList l{QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")};
    // SI is put on after the centring, so it takes no part in the count of columns.
    l << QString(SI) + CentroSemAcento(e.nome, largura);
    l << CentroSemAcento(e.endereco1, largura) << CentroSemAcento(e.endereco2, largura) << QStringLiteral(" ");
    l << TituloBobina(e.titulo, largura) << QStringLiteral(" ") << Traco(largura);
    l << QStringLiteral("Numero  :") + m.cabecalho.numero + QStringLiteral(" Data:") + m.cabecalho.data;
    l << QStringLiteral("Cliente:") + Limpo(m.cabecalho.cliente);
    l << QStringLiteral("Vendedor:") + SemAcento(m.cabecalho.vendedor);
    return l;
}

QString EnderecoCliente(const ClienteMovimento& c) {
    // The outer trim removes the blank left in front when there is no logradouro, or behind when
    // there is no number; blanks between the parts stay.
    return (c.logradouro + u' ' + SemAcento(c.endereco) + u' ' + c.numero).trimmed();
}

// The payments of both rolls under their title " Pagamentos " between
// rules of `antes` and `depois` dashes; nothing without payments.
QStringList PagamentosBobina(const MovimentoImpressao& m, int largura, int antes, int depois) {
    QStringList l;
    // Leaves before the title and the closing rule, so a movement without payments shows no empty
    // section.
    if (m.parcelas.empty()) return l;
    // The title takes 12 columns, so the two dash counts must add up to the width less 12: 27 + 12
    // + 26 = 65 for Bobina10 and 31 + 12 + 36 = 79 for Bobina12.
    l << Traco(antes) + QStringLiteral(" Pagamentos ") + Traco(depois);
    for (const ParcelaImpressao& p : m.parcelas) {
        // The amount is the expected value with the administration rate in both branches; `real`
        // only chooses between the paid and the due wording.
        const QString valor = Numero(p.previstoTaxa, 2);
        if (p.real > 0)
            l << QStringLiteral("    Pago em ") + SemAcento(p.forma) + u' ' + m.empresa.moeda + u':' + valor;
        else
            l << QStringLiteral(" Vencimento:") + p.vencimento + QStringLiteral("  Em ") + SemAcento(p.forma) + u' ' +
                     m.empresa.moeda + u':' + valor;
    }
    l << Traco(largura);
    return l;
}

// Under the items of both rolls: the rule, the observation and the count of
// items printed, right-aligned after `recuo` blanks.
QStringList FechoItensBobina(const MovimentoImpressao& m, int largura, int itens, int recuo) {
    // `itens` counts printed lines, not units: a line with quantity 3 adds one.
    return {Traco(largura), QStringLiteral("Obs:") + SemAcento(m.cabecalho.observacao),
            Brancos(recuo) + QStringLiteral("Qtde Itens: ") + QString::number(itens)};
}

QString LinhaAssinatura(int largura) {
    const QString t = QStringLiteral("Assinatura do Cliente");
    return Centro(t, largura);
}

}  // namespace

// ---- roll receipts -------------------------------------------------------------------------

QStringList Bobina10(const MovimentoImpressao& m) {
    // The narrower roll: customer fields appear only when filled in, and each product takes two
    // lines, the columns and then its description.
    constexpr int L = 65;
    const QString moeda = m.empresa.moeda;
    QStringList l = TopoBobina(m, L);
    const ClienteMovimento& c = m.cliente;
    // A sale whose customer was not found still prints; only this block is left out, as the name
    // in the head comes from the movement itself.
    if (c.existe) {
        // The legal name is worth a line only when it differs from the trade name; comparing
        // without accents keeps "José" and "Jose" from counting as different.
        if (SemAcento(c.nome) != SemAcento(c.fantasia)) l << QStringLiteral("Razao Social:") + Limpo(c.nome);
        // One identity is printed, never both: a usable CPF hides the CNPJ and the state
        // registration even when those are filled in.
        if (CpfValido(c.cpf)) {
            l << QStringLiteral("CPF:") + Limpo(c.cpf);
        } else {
            if (!c.cgc.trimmed().isEmpty()) l << QStringLiteral("CNPJ:") + Limpo(c.cgc);
            if (!c.inscricao.trimmed().isEmpty()) l << QStringLiteral("INSC:") + Limpo(c.inscricao);
        }
        if (!c.foneResidencial.trimmed().isEmpty()) l << QStringLiteral("Telefone Residencial:") + Limpo(c.foneResidencial);
        if (!c.foneComercial.trimmed().isEmpty()) l << QStringLiteral("Telefone Comercial:") + Limpo(c.foneComercial);
        if (!c.endereco.trimmed().isEmpty()) l << QStringLiteral("Endereco:") + EnderecoCliente(c);
        // The CEP has no line of its own, so it is printed only when there is a bairro.
        if (!c.bairro.trimmed().isEmpty()) l << QStringLiteral("Bairro:") + Limpo(c.bairro) + QStringLiteral("  CEP:") + c.cep;
        if (!c.referencia.trimmed().isEmpty() || !c.cidade.trimmed().isEmpty())
            l << QStringLiteral("Referencia:") + Limpo(c.referencia) + QStringLiteral("  - ") + c.cidade;
    }
    l << Traco(L);
    l << QStringLiteral("Codigo|Codigo Fabrica|  Localizacao   | Qtde |") + moeda + QStringLiteral(" Unit| ") + moeda +
             QStringLiteral(" Total  ");
    l << Traco(L);
    int itens = 0;
    for (const LinhaImpressao& x : m.linhas) {
        // Lines of type "R" are neither printed nor counted; CartaRapido and CartaRapidaComprimida
        // do list them.
        if (x.tipo == u"R") continue;
        // Columns of 6, 14, 16, 6, 7 and 11 plus five bars make the 65 of L. A change to one width
        // must be matched in another and in the heading above.
        l << Texto(x.codigo, 6) + u'|' + Texto(x.codigoFornecedor, 14) + u'|' + Texto(x.localizacao, 16) + u'|' +
                 Texto(x.qtde, 6) + u'|' + NumeroColuna(x.precoVenda, 7) + u'|' + NumeroColuna(x.total, 11);
        l << Corta(x.descricao, L);
        ++itens;
    }
    l << FechoItensBobina(m, L, itens, 44);
    const CabecalhoImpressao& h = m.cabecalho;
    // The discount is printed with two decimals and the total with the company's own number of
    // decimals. A zero discount takes the other branch, which prints the total alone.
    if (h.desconto > 0) {
        l << QStringLiteral("    Desconto: ") + Numero(h.desconto, 2) + QStringLiteral("     Total a Pagar: ") +
                 Numero(h.total, m.empresa.decimais);
    } else {
        // Right-aligned by the length of the two-decimal form, whatever the
        // number of decimals printed.
        l << Brancos(33) + QStringLiteral("Total a Pagar: ") + Brancos(9 - int(Numero(h.total, 2).size())) +
                 Numero(h.total, m.empresa.decimais);
    }
    l << PagamentosBobina(m, L, 27, 26);
    l << QString() << QString();
    l << Brancos(16) + QStringLiteral("Este Cupom nao tem validade Fiscal") << Brancos(16) + Traco(34);
    l << QString() << QString() << QString() << Traco(L) << LinhaAssinatura(L);
    // The blank lines move the paper on past the signature before the job ends.
    for (int i = 0; i < 14; ++i) l << QString();
    return l;
}

QStringList Bobina12(const MovimentoImpressao& m) {
    // The wider roll: each product fits on one line with its description and supplier, and the
    // customer's labels are printed even when their fields are blank.
    constexpr int L = 79;
    const QString moeda = m.empresa.moeda;
    QStringList l = TopoBobina(m, L);
    const ClienteMovimento& c = m.cliente;
    if (c.existe) {
        l << QStringLiteral("Razao Social:") + Limpo(c.nome);
        // The same choice as in Bobina10, but the CNPJ and INSC lines both appear when the CPF
        // does not count, blank or not.
        if (CpfValido(c.cpf)) {
            l << QStringLiteral("CPF:") + c.cpf.trimmed();
        } else {
            l << QStringLiteral("CNPJ:") + c.cgc.trimmed() << QStringLiteral("INSC:") + c.inscricao.trimmed();
        }
        // The slash is part of the trimmed text, so a customer without telephones shows "/" alone.
        l << QStringLiteral("Telefone:") + (c.foneResidencial + u'/' + c.foneComercial).trimmed();
        l << QStringLiteral("Endereco:") + EnderecoCliente(c);
        l << QStringLiteral("Bairro:") + Limpo(c.bairro) + QStringLiteral("  CEP:") + c.cep;
        l << QStringLiteral("Referencia:") + Limpo(c.referencia) + QStringLiteral("  - ") + c.cidade;
    }
    l << Traco(L);
    l << QStringLiteral("Codigo|            Descricao             |Fornecedor| Qtde |") + moeda + QStringLiteral(" Unit| ") +
             moeda + QStringLiteral(" Total  ");
    l << Traco(L);
    int itens = 0;
    for (const LinhaImpressao& x : m.linhas) {
        if (x.tipo == u"R") continue;
        // Columns of 6, 34, 10, 6, 7 and 11 plus five bars make 79. The description is held to its
        // 34 columns here, as it has no second line to go on.
        l << Texto(x.codigo, 6) + u'|' + Texto(x.descricao, 34) + u'|' + Texto(x.fornecedor, 10) + u'|' + Texto(x.qtde, 6) +
                 u'|' + NumeroColuna(x.precoVenda, 7) + u'|' + NumeroColuna(x.total, 11);
        ++itens;
    }
    l << FechoItensBobina(m, L, itens, 53);
    const CabecalhoImpressao& h = m.cabecalho;
    // Without a discount the total sits in a fixed place: 53 blanks, 15 characters of label and a
    // 9-column amount end at column 77. With one, both amounts take their own length, so the total
    // shifts with the size of the discount.
    if (h.desconto > 0)
        l << Brancos(16) + QStringLiteral("Desconto: ") + Numero(h.desconto, 2) + Brancos(18) + QStringLiteral("Total a Pagar: ") +
                 Numero(h.total, 2);
    else
        l << Brancos(53) + QStringLiteral("Total a Pagar: ") + NumeroColuna(h.total, 9);
    l << PagamentosBobina(m, L, 31, 36);
    l << QString() << QString() << QString();
    // Both lines are filled to the full width: 20 + 40 + 19 and 35 + 10 + 34 are each 79.
    l << Brancos(20) + Traco(40) + Brancos(19) << Brancos(35) + QStringLiteral("Assinatura") + Brancos(34) << QString();
    l << Brancos(22) + QStringLiteral("Este Cupom nao tem validade Fiscal") << Brancos(22) + Traco(34);
    l << QString() << QString() << QString() << Brancos(4) + Traco(71) << LinhaAssinatura(L);
    for (int i = 0; i < 14; ++i) l << QString();
    return l;
}

// ---- letters ----------------------------------------------------------------------------------

QStringList CartaRapido(const MovimentoImpressao& m, const QString& tituloTipo) {
    // A letter of 80 columns with a closed frame around the items. It reads only the movement's
    // head, lines and payments and never the customer record, so LeCliente is not needed for it.
    constexpr int L = 80;
    const EmpresaImpressao& e = m.empresa;
    const CabecalhoImpressao& h = m.cabecalho;
    // Centres the accented text, drops it from the end to keep just the blanks in front, then adds
    // the text without accents. It relies on Centro's result ending in t and being at least as
    // long as t, since chopped may not remove more than there is.
    const auto centro = [](const QString& t) { return Centro(t, L).chopped(t.size()) + SemAcento(t); };
    QStringList l{QString(SI) + u' ', QStringLiteral(" "), QStringLiteral(" ")};
    l << centro(e.nome) << centro(e.endereco1) << centro(e.endereco2) << QStringLiteral(" ") << centro(tituloTipo)
      << QStringLiteral(" ") << Traco(L);
    l << QStringLiteral("| Data: ") + m.dataAtual + QStringLiteral(" Hora:") + m.horaAtual + QStringLiteral("  Numero:") + h.numero +
             QStringLiteral(" Vendedor:") + h.vendedor;
    l << Traco(L);
    // Seven bars and columns of 11, 6, 35, 3, 8 and 10 make 80. The price shown is the unit price
    // less the line's discount, so 10.00 with 1.50 off prints as 8.50; the total is the stored one
    // and is not worked out from it.
    l << QStringLiteral("|  Codigo   | Qtde |            Descricao              |Und|Preco ") + e.moeda + QStringLiteral("| Total ") +
             e.moeda + QStringLiteral("  |");
    l << Traco(L);
    // Every line, the removed ones too; a long code or unit widens the line
    // (nothing is cut but the description).
    for (const LinhaImpressao& x : m.linhas)
        l << u'|' + Completa(x.codigo, 11) + u'|' + Texto(x.qtde, 6) + u'|' + SemAcento(Texto(x.descricao, 35)) + u'|' +
                 Completa(x.unidade, 3) + u'|' + NumeroColuna(x.precoVenda - x.vlDesconto, 8) + u'|' + NumeroColuna(x.total, 10) +
                 u'|';
    l << Traco(L);
    // The whole phrase is aligned to the right edge as one text, so a longer amount pushes the
    // label to the left and the end stays in column 80.
    l << Direita(h.desconto > 0 ? QStringLiteral("Desconto: ") + Numero(h.desconto) + QStringLiteral(" Total a  Pagar: ") +
                                      Numero(h.total)
                                : QStringLiteral("Total a Pagar: ") + Numero(h.total),
                 L);
    l << QStringLiteral("    Cliente     :") + SemAcento(h.cliente) << QString();
    // Paid and open payments are listed alike, with the expected value before the administration
    // rate, unlike the rolls.
    for (const ParcelaImpressao& p : m.parcelas)
        l << QStringLiteral("  Em ") + SemAcento(p.forma) + u' ' + e.moeda + u':' + Numero(p.previsto);
    l << QString() << Traco(L);
    for (int i = 0; i < 5; ++i) l << QString();
    return l;
}

QStringList CartaRapidaComprimida(const MovimentoImpressao& m) {
    // The customer's return letter, 135 columns wide. It does not look at `existe`: with no
    // customer record the labels are still printed, followed by empty fields.
    constexpr int L = 135;
    const EmpresaImpressao& e = m.empresa;
    const CabecalhoImpressao& h = m.cabecalho;
    const ClienteMovimento& c = m.cliente;
    // Goes in front of the heading lines that carry text, down to the rule under the column
    // titles; the item rows and what follows them go without it.
    const QString si(SI);
    // Works like the helper in CartaRapido, with a choice of keeping the accents. The prefix is
    // added by the caller after centring and so does not shift the text.
    const auto centro = [](const QString& t, bool semAcento) {
        return Centro(t, L).chopped(t.size()) + (semAcento ? SemAcento(t) : t);
    };
    // Cleans before cutting, so blanks at the start do not use up any of the 43 characters.
    const auto campo43 = [](const QString& t) { return Corta(Limpo(t), 43); };
    QStringList l{si + u' ', QStringLiteral(" "), QStringLiteral(" ")};
    l << si + centro(e.nome, true) << si + centro(e.endereco1, true) << si + centro(e.endereco2, true) << QStringLiteral(" ");
    l << si + centro(QStringLiteral("Devolucao do Cliente - ") + m.dataAtual, false) << QStringLiteral(" ") << si + Traco(L);
    l << si + QStringLiteral("Numero     :") + h.numero;
    l << si + QStringLiteral("Cliente    :") + campo43(h.cliente);
    // The number is added after the cut, so a long street name cannot push it off the line.
    l << si + QStringLiteral("Endereco   :") + campo43(c.endereco) + u' ' + c.numero;
    l << si + QStringLiteral("Complemeto :") + campo43(c.referencia);
    l << si + QStringLiteral("Bairro     :") + campo43(c.bairro);
    l << si + QStringLiteral("Cidade     :") + SemAcento(c.cidade) + QStringLiteral("   UF.:") + c.estado;
    l << si + QStringLiteral("Telefones  :") + c.foneResidencial + QStringLiteral(" / ") + c.foneComercial;
    l << si + QStringLiteral("Contato    :") + SemAcento(c.apelido) + QStringLiteral("      Vendedor:") + h.vendedor.trimmed();
    l << si + Traco(L);
    l << si + QStringLiteral("                  Descricao do Produto                  |  UND  |   IPI   | Referencia  | Quantidade | "
                             "Valor Unitario |   Valor Total  ");
    l << si + Traco(L);
    // The fixed pieces and the columns of 56, 3, 3, 13, 12, 16 and 16 add up to 135. Unit, IPI and
    // code are padded but never cut, so a longer one widens its row. The quantity comes from the
    // numeric field to show three decimals.
    for (const LinhaImpressao& x : m.linhas)
        l << Texto(x.descricao, 56) + QStringLiteral("|  ") + Completa(x.unidade, 3) + QStringLiteral("  |   ") + Completa(x.ipi, 3) +
                 QStringLiteral("   |") + Completa(x.codigo, 13) + u'|' + NumeroColuna(x.quantidade, 12, 3) + u'|' +
                 NumeroColuna(x.precoVenda - x.vlDesconto, 16) + u'|' + NumeroColuna(x.total, 16);
    l << Traco(L);
    if (h.desconto > 0)
        l << Brancos(65) + QStringLiteral("  Desconto: ") + Numero(h.desconto) + QStringLiteral(" Total a  Pagar: ") + Numero(h.total);
    else
        l << Brancos(75) + QStringLiteral("Total a Pagar: ") + Numero(h.total);
    l << QString();
    for (const ParcelaImpressao& p : m.parcelas) {
        QString t = QStringLiteral("Pag Doc:") + p.documento + QStringLiteral("  Venc:") + p.vencimento + QStringLiteral("  ") + e.moeda +
                    u':' + Numero(p.previsto) + QStringLiteral("  ") + p.forma;
        // Here the payment date decides whether the paid part is added, not the amount as in the
        // other layouts. Both values are printed without the administration rate.
        if (!p.pagamento.isEmpty())
            t += QStringLiteral("  Pago:") + p.pagamento + QStringLiteral("  ") + e.moeda + u':' + Numero(p.real);
        l << t;
    }
    l << QString() << Traco(L) << h.observacao;
    for (int i = 0; i < 7; ++i) l << QString();
    return l;
}

bool ImprimeLinhasBrutas(TRAWPrinter& impressora, const QStringList& linhas, const QString& titulo) {
    // Must be set before IniciarImpressao opens the job. True is returned only when the job both
    // opened and closed properly; either failure is logged, shown to the operator and returned as
    // false, so a caller need not show its own message.
    impressora.DocumentTitle = titulo;
    if (!impressora.IniciarImpressao()) {
        // The job was never opened: every line would be lost without a word.
        const QString destino = impressora.PrinterName.isEmpty() ? QStringLiteral("padrão") : impressora.PrinterName;
        RegistraLog(QStringLiteral("Impressão"), QStringLiteral("Impressora não abriu: ") + destino + QStringLiteral(" - ") + titulo);
        Mensagem(UsuarioLogado + QStringLiteral(", não foi possível abrir a impressora [") + destino +
                     QStringLiteral("], nada foi impresso !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha);
        return false;
    }
    for (const QString& linha : linhas) impressora.ImprimirLinha(linha);
    // The end of the job decides the result: lines already handed over do not count as printed
    // until it succeeds.
    if (impressora.FinalizarImpressao()) return true;
    // A device written when the job ends (a port) fails only here: the lines
    // are lost, and the operator and the log are told so.
    const QString destino = impressora.PrinterName.isEmpty() ? QStringLiteral("padrão") : impressora.PrinterName;
    RegistraLog(QStringLiteral("Impressão"), QStringLiteral("Impressão não concluída: ") + destino + QStringLiteral(" - ") + titulo);
    Mensagem(UsuarioLogado + QStringLiteral(", a impressão em [") + destino +
                 QStringLiteral("] não foi concluída, o documento não foi impresso !!!"),
             QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha);
    return false;
}

// ---- payment lines of the notes --------------------------------------------------------------

QStringList LinhasPagamentoA5(const CabecalhoImpressao& c, const std::vector<ParcelaImpressao>& parcelas, const QString& moeda) {
    // Reading stops for good at the first payment that does not belong to the note, so the note's
    // payments must come first and together in the list. LeParcelas with `doAtual` gives such a
    // list when its query already stands on the first of them.
    QStringList l;
    const QString k = c.tipo;
    for (const ParcelaImpressao& p : parcelas) {
        if (p.empresa != c.empresa) break;
        if (!p.documento.contains(c.numero)) {
            // A payment may carry the invoice number in place of the movement's: with nf "45",
            // "45-F1" belongs to the note and "VN45-F1" does not. The test for an empty nf
            // matters, because otherwise any document containing "-F" would pass.
            const bool daNota = !c.nf.isEmpty() && p.documento.contains(c.nf + QStringLiteral("-F")) && !p.documento.startsWith(u"VN");
            if (!daNota) break;
        }
        // Movement types 1, 5 and 6 list payments of type 2 or 4; types 2 and 4 list those of type
        // 1 or 3; 0, 3, 7, 8, 9 and D list all; any other lists none. A payment left out here is
        // only skipped, and the reading goes on with the next.
        const bool lista = (QStringList{QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("6")}.contains(k) &&
                            (p.tipo == u"2" || p.tipo == u"4")) ||
                           ((k == u"2" || k == u"4") && (p.tipo == u"1" || p.tipo == u"3")) ||
                           QStringList{QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("7"), QStringLiteral("8"),
                                       QStringLiteral("9"), QStringLiteral("D")}
                               .contains(k);
        if (!lista) continue;
        const QString previsto = Numero(p.previstoTaxa);
        if (p.real > 0) {
            // For a card the paid amount repeats the expected value with the rate, and other forms
            // use the amount received. Upper-casing lets "Cartão" match, but the accent is
            // required: "CARTAO" is treated as any other form.
            const double pago = p.forma.toUpper().contains(QStringLiteral("CARTÃO")) ? p.previstoTaxa : p.realTaxa;
            l << QStringLiteral("Pag Efetivado :") + p.documento + QStringLiteral("  Venc:") + p.vencimento + QStringLiteral("  ") + moeda +
                     u':' + previsto + QStringLiteral("  Pago:") + p.pagamento + QStringLiteral("  ") + moeda + u':' + Numero(pago) +
                     QStringLiteral("  ") + p.forma + QStringLiteral("  Doc:") + p.numeroDocumento;
        } else {
            l << QStringLiteral("Pag a Vencer  :") + p.documento + QStringLiteral("  Venc:") + p.vencimento + QStringLiteral("  ") + moeda +
                     u':' + previsto + QStringLiteral("  ") + p.forma + QStringLiteral("  Doc.:") + p.numeroDocumento;
        }
    }
    return l;
}

// The formula changes between k = 6 and k = 7. With m = 2, k = 6 gives 12 * 2 + 30 * 6 = 204 and k
// = 7 gives 24 * 2 + 24 * 7 = 216.
int AlturaMemoA5(int k, int m) { return k > 6 ? 24 * m + 24 * k : 12 * m + 30 * k; }

// Formats one payment and filters nothing, so choosing the note's payments is left to the caller.
// The paid part is added to the same line only when an amount was received, with the rate applied
// to both values.
QString LinhaPagamentoA4(const ParcelaImpressao& p, const QString& moeda) {
    QString t = QStringLiteral("Pag Doc:") + p.documento + QStringLiteral("  Venc:") + p.vencimento + QStringLiteral("  ") + moeda + u':' +
                Numero(p.previstoTaxa) + QStringLiteral("  ") + p.forma + QStringLiteral("  Doc.:") + p.numeroDocumento;
    if (p.real > 0) t += QStringLiteral("  Pago:") + p.pagamento + QStringLiteral("  ") + moeda + u':' + Numero(p.realTaxa);
    return t;
}

// ---- loaders ----------------------------------------------------------------------------------

namespace {

// A column the query does not have reads as empty text, and as zero in Real, so the loaders accept
// queries with different column lists.
QString Txt(Consulta& q, QStringView campo) {
    const Campo f = q.campoSeExiste(campo);
    return f.valido() ? f.comoTexto() : QString();
}
double Real(Consulta& q, QStringView campo) {
    const Campo f = q.campoSeExiste(campo);
    return f.valido() ? f.comoReal() : 0.0;
}
// Follows FormProceda without testing it, so LeCliente, and LeLinhas with `produtos`, may run only
// once that object exists.
Conexao& Rede() { return FormProceda->ZelvarRede; }

}  // namespace

EmpresaImpressao EmpresaAtual() {
    EmpresaImpressao e;
    // Without the main form the company comes back with its default values instead of failing.
    if (!FormProceda) return e;
    e.nome = FormProceda->NomeEmpresa;
    e.endereco1 = FormProceda->EnderecoEmpresa1;
    e.endereco2 = FormProceda->EnderecoEmpresa2;
    e.titulo = FormProceda->TituloNotaA4;
    e.moeda = FormProceda->Moeda;
    e.decimais = int(TextoParaInteiro(FormProceda->Decimais));
    // A blank setting means two decimals, whatever the conversion above made of it; "0" is not
    // blank and keeps its converted value.
    if (FormProceda->Decimais.trimmed().isEmpty()) e.decimais = 2;
    return e;
}

CabecalhoImpressao LeCabecalho(Consulta& v) {
    CabecalhoImpressao c;
    // A closed or empty query gives a head of default values, which the layouts print as blanks
    // and zeros.
    if (!v.ativo() || v.vazio()) return c;
    c.empresa = Txt(v, u"Empresa");
    c.numero = Txt(v, u"Numero");
    // Ten characters hold a day, month and four-digit year with separators; a time after them is
    // dropped.
    c.data = Txt(v, u"DATA").left(10);
    c.cliente = Txt(v, u"cliente");
    c.vendedor = Txt(v, u"vendedor");
    c.observacao = Txt(v, u"OBSERVACAO");
    c.nf = Txt(v, u"nf");
    c.tipo = Txt(v, u"tipo");
    c.maquina = Txt(v, u"maquina");
    c.desconto = Real(v, u"DESCONTOTOTAL");
    c.acrescimo = Real(v, u"ACRESCIMOTOTAL");
    c.total = Real(v, u"TOTAL");
    c.frete = Real(v, u"frete");
    return c;
}

std::vector<LinhaImpressao> LeLinhas(Consulta& q, bool produtos) {
    std::vector<LinhaImpressao> linhas;
    if (!q.ativo()) return linhas;
    // Keeps bound controls from following the cursor during the walk. It is paired with
    // habilitaControles below, so a return added in between would leave them disabled.
    q.desabilitaControles();
    for (q.primeiro(); !q.eof(); q.proximo()) {
        LinhaImpressao x;
        x.tipo = Txt(q, u"tipo");
        x.codigo = Txt(q, u"Codigo");
        x.codigoFornecedor = Txt(q, u"CodigoFornecedor");
        x.descricao = Txt(q, u"Descricao");
        // The quantity is kept twice: as text for the layouts that print it as it stands, and as a
        // number for the one that formats its decimals.
        x.qtde = Txt(q, u"Qtde");
        x.quantidade = Real(q, u"Qtde");
        x.unidade = Txt(q, u"Unidade");
        x.ipi = Txt(q, u"ipi");
        x.precoVenda = Real(q, u"PrecoVenda");
        x.vlDesconto = Real(q, u"VlDesconto");
        x.total = Real(q, u"Total");
        // Location and supplier come from the stock table, at the cost of one query per line, so
        // only callers that print them should ask. Type "R" lines are spared the query because the
        // rolls, which use these two fields, skip them. A product not found leaves both empty and
        // the line is still kept.
        if (produtos && x.tipo != u"R") {
            Consulta p(&Rede());
            if (AbreSql(p, Rede(),
                        QStringLiteral("select localizacao,fornecedor from estoque where Empresa=") + Aspas(Txt(q, u"Empresa")) +
                            QStringLiteral(" and Codigo=") + Aspas(x.codigo)) &&
                p.ativo() && !p.vazio()) {
                x.localizacao = Txt(p, u"localizacao");
                x.fornecedor = Txt(p, u"fornecedor");
            }
        }
        linhas.push_back(x);
    }
    // The cursor goes back to the first row, not to where the caller had it.
    q.primeiro();
    q.habilitaControles();
    return linhas;
}

// Looks the customer up by trade name. On a failed query or no match the result has only default
// values and `existe` is not set; if several customers share the name, the first row returned is
// used.
ClienteMovimento LeCliente(const QString& fantasia) {
    ClienteMovimento c;
    Consulta q(&Rede());
    if (!AbreSql(q, Rede(), QStringLiteral("select * from cliente where fantasia=") + Aspas(fantasia)) || !q.ativo() || q.vazio())
        return c;
    c.existe = true;
    c.nome = Txt(q, u"nome");
    c.fantasia = Txt(q, u"fantasia");
    c.cpf = Txt(q, u"cpf");
    c.cgc = Txt(q, u"cgc");
    c.inscricao = Txt(q, u"InscricaoEstadual");
    c.foneResidencial = Txt(q, u"foneresidencial");
    c.foneComercial = Txt(q, u"FoneComercial");
    c.logradouro = Txt(q, u"Logradouro");
    c.endereco = Txt(q, u"Endereco");
    c.numero = Txt(q, u"Numero");
    c.bairro = Txt(q, u"Bairro");
    c.cep = Txt(q, u"Cep");
    c.referencia = Txt(q, u"Referencia");
    c.cidade = Txt(q, u"Cidade");
    c.estado = Txt(q, u"estado");
    c.apelido = Txt(q, u"apelido");
    return c;
}

std::vector<ParcelaImpressao> LeParcelas(Consulta& r, bool doAtual) {
    std::vector<ParcelaImpressao> parcelas;
    if (!r.ativo()) return parcelas;
    r.desabilitaControles();
    // With `doAtual` the list starts at the row the query stands on and runs to the end, leaving
    // out the earlier ones.
    if (!doAtual) r.primeiro();
    // The query's text goes with each row's RECNO into the rate calculation below.
    const QString sql = r.sql();
    for (; !r.eof() && !r.vazio(); r.proximo()) {
        ParcelaImpressao p;
        p.empresa = Txt(r, u"empresa");
        p.documento = Txt(r, u"Documento");
        p.tipo = Txt(r, u"tipo");
        p.vencimento = Txt(r, u"DATAVENCIMENTO").left(10);
        p.pagamento = Txt(r, u"DATAPAGAMENTO").left(10);
        p.forma = Txt(r, u"formapagamento");
        p.numeroDocumento = Txt(r, u"numerodocumento");
        p.recno = Txt(r, u"RECNO");
        p.previsto = Real(r, u"VALORPREVISTO");
        p.real = Real(r, u"VALORREAL");
        // The plain and the adjusted values are both kept because the layouts differ: the letters
        // print the plain ones, the rolls and the A4 and A5 payment lines the adjusted ones.
        p.previstoTaxa = ValorComTaxaAdministracao(p.forma, QStringLiteral("rede"), p.recno, sql, p.previsto);
        p.realTaxa = ValorComTaxaAdministracao(p.forma, QStringLiteral("rede"), p.recno, sql, p.real);
        parcelas.push_back(p);
    }
    // Happens with `doAtual` too, so a second such call on the same query would start from the
    // first row unless the caller positions it again.
    r.primeiro();
    r.habilitaControles();
    return parcelas;
}
