/*
 * Fills the sales notes, quotations, rental notes and invoices just before they print. Each class
 * loads a layout model into its report, binds the queries that feed it, and hooks a routine to
 * antesPreparar that rewrites captions, widths and derived texts. Those routines read back texts
 * the caller has already put in the components, so the caller opens its queries and writes its
 * captions and totals before the report runs. The lines come from a query the class owns or from
 * one handed in through setLinhas, kept as a plain pointer. Components are found by name, and a
 * name absent from the model throws.
 */
#include "printing/telas/NotasVenda.h"

#include "core/Conversoes.h"
#include "core/Proceda.h"
#include "core/RotinasBanco.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "printing/LinhasRecibo.h"
#include "platform/report/Modelo.h"
#include "printing/telas/Executores.h"
#include "schema/CarregaConfiguracao.h"
#include "schema/MaquinaTabelas.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>

#include <cmath>
#include <stdexcept>

namespace {
// Null while FormProceda is null; the constructors below pass it on to their queries as it is.
Conexao* Rede() { return FormProceda ? &FormProceda->ZelvarRede : nullptr; }
}  // namespace

// Throws instead of returning null, so callers can chain on the result; a model lacking one of the
// names used here stops the note with that name in the message.
ComponenteRelatorio& NotaPagina::c(const QString& nome) {
    ComponenteRelatorio* x = relatorio.componente(nome);
    if (!x) throw std::out_of_range("componente ausente: " + nome.toStdString());
    return *x;
}

// Same contract as c(), for bands: the reference is valid or the call throws.
BandaRelatorio& NotaPagina::banda(const QString& nome) {
    BandaRelatorio* b = relatorio.banda(nome);
    if (!b) throw std::out_of_range("banda ausente: " + nome.toStdString());
    return *b;
}

// Called from the constructors' bodies, when the member queries already exist. A model that cannot
// be found or loaded throws, so no note object is left half built.
void NotaPagina::carrega(const QString& modelo, const QHash<QString, Consulta*>& conjuntos) {
    IniciaModelosImpressao();
    const QString arquivo = LocalizaModelo(modelo, QString());
    QString erro;
    // The names are compared one by one because a QHash lookup is case sensitive: a model that
    // says VENDAX still finds the entry VendaX.
    const auto resolve = [conjuntos](const QString& nome) -> Consulta* {
        for (auto it = conjuntos.cbegin(); it != conjuntos.cend(); ++it)
            if (it.key().compare(nome, Qt::CaseInsensitive) == 0) return it.value();
        // A name outside the list resolves to null. The classes that take their lines or their
        // party later rely on this and bind those fields themselves.
        return nullptr;
    };
    // The empty path is tested first, so CarregaModelo runs only with a file; when no file was
    // found, erro is still empty and the message carries the model name alone.
    if (arquivo.isEmpty() || !CarregaModelo(relatorio, arquivo, resolve, {}, &erro))
        throw std::runtime_error("modelo de nota ausente: " + modelo.toStdString() + " " + erro.toStdString());
}

// The result ends in exactly one colon, also for the default title. TOrcamentoA4::Monta cuts off
// that last character to write its own spacing, so the ending must stay a single character.
QString TituloVendedorNota() {
    const QString t = ConfigGlobal.titulovendedor.trimmed();
    return (t.isEmpty() ? QStringLiteral("Vendedor") : t) + u':';
}

QString MoedaNota() { return FormProceda ? FormProceda->Moeda : QStringLiteral("R$"); }

// ---- TNSimplesA5 ----------------------------------------------------------------------------

TNSimplesA5::TNSimplesA5()
    : VendaX(Rede(), QStringLiteral("VendaX")), VendaDetX(Rede(), QStringLiteral("VendaDetX")),
      ClienteX(Rede(), QStringLiteral("ClienteX")) {
    carrega(QStringLiteral("nsimplesa5"),
            {{QStringLiteral("VendaX"), &VendaX}, {QStringLiteral("VendaDetX"), &VendaDetX}, {QStringLiteral("ClienteX"), &ClienteX}});
    relatorio.setConsulta(&VendaDetX);
    c(QStringLiteral("QrCpf")).visivel = false;
    // The hook holds this, as do the ones in the other classes: the object has to stay at its
    // address for as long as its report can run.
    relatorio.antesPreparar = [this](Relatorio&) { NSimplesA5BeforePrint(); };
}

void TNSimplesA5::NSimplesA5BeforePrint() {
    c(QStringLiteral("LbVendedor")).texto = TituloVendedorNota();
    // The logo always prints at its fixed size, whatever the picture's.
    ComponenteRelatorio& imagem = c(QStringLiteral("Imagem"));
    imagem.area.setSize(QSizeF(91, 65));
    imagem.estica = true;
}

// ---- shared completion ------------------------------------------------------------------------

namespace {

// Case and outer blanks do not matter: " Angola " counts. Without FormProceda the answer is false
// and the Brazilian captions stay.
bool Angola() { return FormProceda && FormProceda->GlobalPais.trimmed().toUpper() == u"ANGOLA"; }
QString RotuloIdentidade() {
    const QString nif = ConfigGlobal.AngolaNif.trimmed();
    return (nif.isEmpty() ? QStringLiteral("NIF") : nif) + u':';
}
// Measured from the component's present text in its own font, size and weight, so all four must be
// final before the call. With no paint device given, QFontMetricsF uses the screen's metrics.
double LarguraTexto(const ComponenteRelatorio& c) {
    QFont f(c.fonte);
    f.setPointSizeF(c.pontos);
    f.setBold(c.negrito);
    return QFontMetricsF(f).horizontalAdvance(c.texto);
}
// A field placed right after its caption.
void AposRotulo(const ComponenteRelatorio& rotulo, ComponenteRelatorio& campo, double folga = 0) {
    // moveLeft keeps the width, so the right edge moves along: a caption at 10 whose text is 30
    // wide, with a gap of 2, puts the field's left edge at 42.
    campo.area.moveLeft(rotulo.area.left() + LarguraTexto(rotulo) + folga);
}
// Reads the query's current row. A closed query, an empty one and a field that throws all give an
// empty string, so callers can ask for a column that may not be there, but cannot tell these cases
// apart.
QString TextoCampo(Consulta& q, QStringView campo) {
    if (!q.ativo() || q.vazio()) return QString();
    try {
        return q.campo(campo).comoTexto();
    } catch (...) {
        return QString();
    }
}
double ValorTexto(const QString& t) { return TextoParaFloat(t.trimmed()); }

// The line fields take the widths of their headings.
void LargurasDosTitulos(NotaPagina& n, std::initializer_list<std::pair<const char*, const char*>> pares) {
    // Only widths are copied; the left edges stay as they are. A heading must have its final width
    // before this runs.
    for (const auto& [campo, titulo] : pares)
        n.c(QLatin1String(campo)).area.setWidth(n.c(QLatin1String(titulo)).area.width());
}

// The money captions of the A4 notes, unless the caller made the last
// column "Visto" or "Novo"; a zero IPI total hides its row.  False when the
// caller's captions stand.
bool LegendasMoeda(NotaPagina& n) {
    // The heading doubles as the caller's signal, so it is read before it is overwritten below. On
    // a later run it holds "Pagar" and the currency, which passes the test again.
    const QString ultima = n.c(QStringLiteral("LbPagar")).texto;
    if (ultima == u"Visto" || ultima == u"Novo") return false;
    const QString moeda = MoedaNota();
    n.c(QStringLiteral("LbPrecoVenda")).texto = QStringLiteral("Preço ") + moeda;
    n.c(QStringLiteral("LbPagar")).texto = QStringLiteral("Pagar ") + moeda;
    // "Acréscimo:" means the caller uses this row for a surcharge, and that caption is kept.
    if (n.c(QStringLiteral("LbOutrosDescontos")).texto != u"Acréscimo:")
        n.c(QStringLiteral("LbOutrosDescontos")).texto = QStringLiteral("Outros Desc.") + moeda + u':';
    n.c(QStringLiteral("LbTotIpi")).texto = QStringLiteral("Total de Ipi ") + moeda + u':';
    // The amount is read back from the text already in the component, so the caller fills Ipi
    // first. A negative total stays visible; the negated comparison also treats a NaN as zero.
    if (!(std::abs(ValorTexto(n.c(QStringLiteral("Ipi")).texto)) > 0.0)) {
        n.c(QStringLiteral("Ipi")).visivel = false;
        n.c(QStringLiteral("LbTotIpi")).visivel = false;
    }
    return true;
}

}  // namespace

// ---- TNotaSimplesA4 ----------------------------------------------------------------------------

TNotaSimplesA4::TNotaSimplesA4()
    : ImpTmp(Rede(), QStringLiteral("ImpTmp")), Venda(Rede(), QStringLiteral("Venda")), Cliente(Rede(), QStringLiteral("Cliente")) {
    ImpTmp.setSql(QStringLiteral("select * from vendadet"));
    Venda.setSql(QStringLiteral("select * from venda"));
    // Monta looks at the text of this statement: one that mentions "fornec" makes the document a
    // supplier's, so replacing it changes more than the rows.
    Cliente.setSql(QStringLiteral("select * from cliente"));
    carrega(QStringLiteral("notasimplesa4"),
            {{QStringLiteral("ImpTmp"), &ImpTmp}, {QStringLiteral("Venda"), &Venda}, {QStringLiteral("Cliente"), &Cliente}});
    relatorio.setConsulta(&ImpTmp);
    // Hidden as the starting state; the caller may show them again before printing. Monta checks
    // whether QrLocal is visible when it sets the description's width.
    for (const char* n : {"LbPeso", "QrPEso", "LbItem", "QrItem", "QrLocal"}) c(QLatin1String(n)).visivel = false;
    c(QStringLiteral("QrResponsavel")).texto = TituloVendedorNota();
    relatorio.antesPreparar = [this](Relatorio&) { Monta(); };
}

// The steps depend on their order: the money captions come before the Angolan ones that replace
// some of them, and the fields placed after a caption come last, when the caption's text is final.
void TNotaSimplesA4::Monta() {
    c(QStringLiteral("Endereco")).texto = TextoCampo(Cliente, u"logradouro") + u' ' + TextoCampo(Cliente, u"endereco") + u' ' +
                                          TextoCampo(Cliente, u"numero");
    const QString cgc = TextoCampo(Cliente, u"cgc");
    // Here a filled CNPJ wins and the CPF is the fallback. The A5 note and the quotation decide
    // the other way round, starting from a valid CPF.
    if (!cgc.trimmed().isEmpty()) {
        c(QStringLiteral("LbCpf")).texto = QStringLiteral("CNPJ:");
        c(QStringLiteral("CpfCnpj")).texto = cgc;
    } else {
        c(QStringLiteral("LbCpf")).texto = QStringLiteral("CPF:");
        c(QStringLiteral("CpfCnpj")).texto = TextoCampo(Cliente, u"cpf");
    }
    // A supplier is recognised from the statement's text, not from its rows, so this works even
    // when the query returns nothing. The receipt, acceptance and reference fields are then
    // dropped.
    if (Cliente.sql().contains(QStringLiteral("fornec"), Qt::CaseInsensitive))
        for (const char* n : {"QrDataVisto", "QrAceiteCliente", "LbReferencia", "QrReferencia"}) c(QLatin1String(n)).visivel = false;
    // The description takes its heading's full width only while QrLocal is hidden; otherwise it
    // keeps the width it already had.
    if (!c(QStringLiteral("QrLocal")).visivel)
        c(QStringLiteral("QrDetalhada")).area.setWidth(c(QStringLiteral("LbDescricao")).area.width());
    LargurasDosTitulos(*this, {{"QrCodigoFornecedor", "LbCodigoFornecedor"}, {"QrUnidade", "LbUnidade"}, {"QrQtde", "LbQtde"},
                               {"QrPrecoVenda", "LbPrecoVenda"}, {"QrDesconto", "LbDesconto"},
                               {"QrAcrescimo", "LbAcrescimo"}, {"QrTotal", "LbPagar"}});
    // When the caller's last column is "Visto" or "Novo" the dollar value is left out too, since
    // the IPI row has not been prepared for it.
    if (LegendasMoeda(*this)) {
        if (Angola()) {
            // Where a Brazilian note shows the IPI, an Angolan one shows the dollars.
            const QDate data = Venda.ativo() && !Venda.vazio() ? Venda.campo(u"data").comoData() : QDate::currentDate();
            // LegendasMoeda has just written the IPI caption and may have hidden both components,
            // so the text and the visibility are set again after it.
            c(QStringLiteral("LbTotIpi")).texto = QStringLiteral("Valor US$:");
            c(QStringLiteral("LbTotIpi")).visivel = true;
            // The net total is taken from the text in Liquido, which must be filled by now, and
            // converted for the document's date, or for today when no document row is open.
            // Angola() is true only with FormProceda present, so the fallback of 2 decimals is not
            // reached here.
            c(QStringLiteral("Ipi")).texto = LinhaRecibo::Numero(ConverteDolar(ValorTexto(c(QStringLiteral("Liquido")).texto), data),
                                                                 FormProceda ? FormProceda->Decimais.toInt() : 2);
            c(QStringLiteral("Ipi")).visivel = true;
        }
    }
    // Kept outside the block above because these changes also apply when the caller's own money
    // captions stand.
    if (Angola()) {
        for (const char* n : {"LbIPI", "QrIpi", "LbInscricaoEstadual", "QrInscricaoEstadual"}) c(QLatin1String(n)).visivel = false;
        c(QStringLiteral("LbCpf")).texto = RotuloIdentidade();
        c(QStringLiteral("LbCep")).texto = QStringLiteral("C.P.");
    }
    // Measured only now, because the caption may have changed from CPF to CNPJ or to the Angolan
    // label, each with its own width.
    AposRotulo(c(QStringLiteral("LbCpf")), c(QStringLiteral("CpfCnpj")), 2);
    AposRotulo(c(QStringLiteral("QrResponsavel")), c(QStringLiteral("QrVendedor")), 3);
}

// ---- TNotaNovaA4 -------------------------------------------------------------------------------

TNotaNovaA4::TNotaNovaA4()
    : VendaDet(Rede(), QStringLiteral("VendaDet")), Venda(Rede(), QStringLiteral("Venda")), Cliente(Rede(), QStringLiteral("Cliente")) {
    // The three queries get no statement here; the caller supplies and opens them before printing.
    carrega(QStringLiteral("notanovaa4"),
            {{QStringLiteral("VendaDet"), &VendaDet}, {QStringLiteral("Venda"), &Venda}, {QStringLiteral("Cliente"), &Cliente}});
    relatorio.setConsulta(&VendaDet);
    for (const char* n : {"LbPeso", "QrPEso", "LbItem", "QrItem", "QrLocal"}) c(QLatin1String(n)).visivel = false;
    c(QStringLiteral("QrTipoNota")).texto = QStringLiteral("Ordem de serviço");
    relatorio.antesPreparar = [this](Relatorio&) { Monta(); };
}

void TNotaNovaA4::Monta() {
    c(QStringLiteral("QrDetalhada")).area.setWidth(c(QStringLiteral("LbDescricao")).area.width());
    LargurasDosTitulos(*this, {{"QrCodigoFornecedor", "LbCodigoFornecedor"}, {"QrUnidade", "LbUnidade"}, {"QrQtde", "LbQtde"},
                               {"QrPrecoVenda", "LbPrecoVenda"}, {"QrDesconto", "LbDesconto"},
                               {"QrAcrescimo", "LbAcrescimo"}, {"QrTotal", "LbPagar"}});
    // Without an open document row the totals print as zero and the discount row is hidden,
    // instead of reading fields that are not there.
    const bool tem = Venda.ativo() && !Venda.vazio();
    const double total = tem ? Venda.campo(u"TOTAL").comoReal() : 0.0;
    const double desconto = tem ? Venda.campo(u"DESCONTOTOTAL").comoReal() : 0.0;
    c(QStringLiteral("DataVenda")).texto = TextoCampo(Venda, u"DATA");
    // The stored total is already net, so the gross sum is rebuilt: a TOTAL of 90 with a
    // DESCONTOTOTAL of 10 gives a Soma of 100 and a Liquido of 90.
    c(QStringLiteral("Soma")).texto = LinhaRecibo::Numero(total + desconto);
    // Assigned in both directions, so a note printed again for a document with a discount shows
    // the row that an earlier one hid. Zero and negative discounts hide it.
    const bool comDesconto = desconto > 0;
    c(QStringLiteral("Desconto")).texto = LinhaRecibo::Numero(desconto);
    c(QStringLiteral("Desconto")).visivel = comDesconto;
    c(QStringLiteral("LbOutrosDescontos")).visivel = comDesconto;
    c(QStringLiteral("Liquido")).texto = LinhaRecibo::Numero(total);
}

// ---- TNotaSimplesA4Foto ------------------------------------------------------------------------

TNotaSimplesA4Foto::TNotaSimplesA4Foto()
    : Venda(Rede(), QStringLiteral("Venda")), Cliente(Rede(), QStringLiteral("Cliente")), Fornec(Rede(), QStringLiteral("Fornec")) {
    // Fornec is not in the list, so no model field starts out bound to it; Monta points the fields
    // at it when it has a row.
    carrega(QStringLiteral("notasimplesa4foto"),
            {{QStringLiteral("Venda"), &Venda}, {QStringLiteral("Cliente"), &Cliente}});
    for (const char* n : {"LbPeso", "QrPEso", "LbItem", "QrItem", "QrLocal"}) c(QLatin1String(n)).visivel = false;
    c(QStringLiteral("QrResponsavel")).texto = TituloVendedorNota();
    // The picture belongs to the line, so it is looked up in the band's own hook and not once in
    // Monta.
    banda(QStringLiteral("A4Band")).antesImprimir = [this](BandaRelatorio&) { A4BandBeforePrint(); };
    relatorio.antesPreparar = [this](Relatorio&) { Monta(); };
}

// The query stays the caller's and must live until printing ends. Report, band and each field hold
// their own pointer, so all of them are changed together; changing the report alone would leave
// the fields on the old query.
void TNotaSimplesA4Foto::setLinhas(Consulta* linhas) {
    linhas_ = linhas;
    relatorio.setConsulta(linhas);
    BandaRelatorio& b = banda(QStringLiteral("A4Band"));
    b.consulta = linhas;
    for (ComponenteRelatorio& x : b.componentes) x.consulta = linhas;
}

void TNotaSimplesA4Foto::Monta() {
    c(QStringLiteral("QrDetalhada")).area.setWidth(c(QStringLiteral("LbDescricao")).area.width());
    LargurasDosTitulos(*this, {{"QrCodigoFornecedor", "LbCodigoFornecedor"}, {"QrUnidade", "LbUnidade"}, {"QrQtde", "LbQtde"},
                               {"QrPrecoVenda", "LbPrecoVenda"}, {"QrTotal", "LbPagar"}});
    // The result is not used: this note has no dollar value to add when the money captions are
    // written.
    LegendasMoeda(*this);
    // A supplier's document: the supplier's data in the customer block, no
    // receipt or acceptance line.
    const bool fornecedor = Fornec.ativo() && !Fornec.vazio();
    // Here a supplier is recognised by an open Fornec with at least one row, so the caller leaves
    // that query closed or empty for a customer's document.
    if (fornecedor) {
        c(QStringLiteral("QrDataVisto")).visivel = false;
        c(QStringLiteral("QrAceiteCliente")).visivel = false;
        // Only the query changes; the components keep their field names, so Fornec's statement has
        // to return columns under the same names as Cliente's.
        for (const char* n : {"Nome", "QrInscricaoEstadual", "FoneCom", "FoneRes", "Fax", "Cidade", "Bairro", "Estado", "Cep"})
            c(QLatin1String(n)).consulta = &Fornec;
    }
    Consulta& origem = fornecedor ? Fornec : Cliente;
    c(QStringLiteral("Endereco")).texto = TextoCampo(origem, u"endereco") + u' ' + TextoCampo(origem, u"numero");
    const QString cgc = TextoCampo(origem, u"cgc");
    c(QStringLiteral("LbCpf")).texto = cgc.trimmed().isEmpty() ? QStringLiteral("CPF:") : QStringLiteral("CNPJ:");
    c(QStringLiteral("CpfCnpj")).texto = cgc.trimmed().isEmpty() ? TextoCampo(origem, u"cpf") : cgc;
    AposRotulo(c(QStringLiteral("LbCpf")), c(QStringLiteral("CpfCnpj")), 2);
}

void TNotaSimplesA4Foto::A4BandBeforePrint() {
    ComponenteRelatorio& foto = c(QStringLiteral("FotoProduto"));
    // Cleared before anything else, so that each early return below leaves the place empty and a
    // line without a photo does not repeat the picture of the line before.
    foto.imagem = QImage();
    foto.visivel = false;
    if (!linhas_ || !linhas_->ativo() || linhas_->eof() || !FormProceda) return;
    Consulta q(&FormProceda->ZelvarRede);
    // The stock item is found by the line's own company and code, so the lines' statement must
    // return both columns. A failed lookup and an unknown item end the same way, with no picture.
    if (!AbreTabela(q, FormProceda->ZelvarRede, QStringLiteral("estoque"), QStringLiteral("localfotoproduto"),
                    QStringList{QStringLiteral("empresa"), QStringLiteral("codigo")},
                    QStringList{TextoCampo(*linhas_, u"empresa"), TextoCampo(*linhas_, u"codigo")}) ||
        q.vazio())
        return;
    // Column 0 is the photo's path, the one column requested above.
    const QString arquivo = q.campo(0).comoTexto().trimmed();
    if (arquivo.isEmpty()) return;
    // A picture that cannot be read leaves the place empty; the note prints.
    foto.imagem = QImage(arquivo);
    // QImage is null when the file is missing or in a format it cannot read; the component is
    // shown only for a picture that loaded.
    foto.visivel = !foto.imagem.isNull();
}

// ---- TCaixaSimplesA4 and TNotaLocacao -----------------------------------------------------------

TCaixaSimplesA4::TCaixaSimplesA4() : TCaixaSimplesA4(QStringLiteral("caixasimplesa4")) {
    // This hook is set here and not in the constructor that takes a model name, so TNotaLocacao,
    // which uses that one, installs its own.
    relatorio.antesPreparar = [this](Relatorio&) { PrCaixaSimplesA4BeforePrint(); };
}

TCaixaSimplesA4::TCaixaSimplesA4(const QString& modelo)
    : VendaX(Rede(), QStringLiteral("VendaX")), VendaDetX(Rede(), QStringLiteral("VendaDetX")),
      Cliente(Rede(), QStringLiteral("Cliente")), Estoque(Rede(), QStringLiteral("Estoque")),
      DetTmp(Rede(), QStringLiteral("DetTmp")) {
    // DetTmp is given its statement but is not among the names passed to carrega, so no model
    // field is bound to it there.
    DetTmp.setSql(QStringLiteral("select * from detalhe"));
    carrega(modelo, {{QStringLiteral("VendaX"), &VendaX}, {QStringLiteral("VendaDetX"), &VendaDetX},
                     {QStringLiteral("Cliente"), &Cliente}, {QStringLiteral("Estoque"), &Estoque}});
    relatorio.setConsulta(&VendaDetX);
    // The dollar pair starts hidden; completaCaixa shows it for Angola.
    for (const char* n : {"LbPeso", "QrPEso", "LbDolar", "QrDolar", "QrCpf"}) c(QLatin1String(n)).visivel = false;
    c(QStringLiteral("QrResponsavel")).texto = TituloVendedorNota();
}

// Steps shared by the cash note and the rental note. It expects Liquido to be filled and the
// caller's column captions to be in place.
void TCaixaSimplesA4::completaCaixa() {
    const QString moeda = MoedaNota();
    // The whole caption must match, currency included: with "R$", "Total Locação R$" keeps both
    // column captions, while "Total Locação" alone is replaced.
    if (c(QStringLiteral("LbTotal")).texto != QStringLiteral("Total Locação ") + moeda) {
        c(QStringLiteral("LbPreco")).texto = QStringLiteral("Preço ") + moeda;
        c(QStringLiteral("LbTotal")).texto = QStringLiteral("Pagar ") + moeda;
    }
    c(QStringLiteral("LbTotalPagar")).texto = QStringLiteral("Total a Pagar ") + moeda + u':';
    c(QStringLiteral("LbOutrosDescontos")).texto = QStringLiteral("Outros Desc.") + moeda + u':';
    if (Angola()) {
        const QDate data = VendaX.ativo() && !VendaX.vazio() ? VendaX.campo(u"data").comoData() : QDate::currentDate();
        // Converted from the text in Liquido for the sale's date, or for today when VendaX has no
        // row.
        c(QStringLiteral("QrDolar")).texto = LinhaRecibo::Numero(ConverteDolar(ValorTexto(c(QStringLiteral("Liquido")).texto), data),
                                                                 FormProceda ? FormProceda->Decimais.toInt() : 2);
        c(QStringLiteral("QrDolar")).visivel = true;
        c(QStringLiteral("LbDolar")).visivel = true;
        c(QStringLiteral("LbCpf")).texto = RotuloIdentidade();
        c(QStringLiteral("LbCep")).texto = QStringLiteral("C.P.");
        c(QStringLiteral("LbInscricaoEstadual")).visivel = false;
        c(QStringLiteral("InscricaoEstadual")).visivel = false;
    }
    // The customer under the acceptance line and the seller by name.
    c(QStringLiteral("QrCliente")).texto = TextoCampo(VendaX, u"cliente");
    // A name already in the component wins, whether the caller wrote it or an earlier run of the
    // same object did; the sale's seller only fills an empty one.
    if (c(QStringLiteral("QrNomeVendedor")).texto.isEmpty())
        c(QStringLiteral("QrNomeVendedor")).texto = TextoCampo(VendaX, u"vendedor");
}

void TCaixaSimplesA4::PrCaixaSimplesA4BeforePrint() { completaCaixa(); }

TNotaLocacao::TNotaLocacao() : TCaixaSimplesA4(QStringLiteral("notalocacao")) {
    const std::pair<const char*, double> larguras[] = {{"Lb01", 62}, {"Lb02", 76}, {"Lb03", 308}, {"Lb04", 27}, {"Lb05", 37},
                                                       {"LbPreco", 60}, {"Lb07", 36}, {"Lb08", 36}, {"LbTotal", 74}};
    // Only widths are fixed here. The left edges are worked out at print time from the widths the
    // headings have by then.
    for (const auto& [nome, largura] : larguras) c(QLatin1String(nome)).area.setWidth(largura);
    ComponenteRelatorio& dias = c(QStringLiteral("QrDias"));
    dias.tipo = ComponenteRelatorio::Tipo::Expressao;
    // Evaluated against the current line. A closed query, the end of the lines or a negative day
    // count gives a blank instead of a number.
    dias.expressao = [this]() -> QString {
        if (!VendaDetX.ativo() || VendaDetX.eof()) return QString();
        const int d = DiasLocacao(VendaDetX.campo(u"inicioservico").comoDataHora(), VendaDetX.campo(u"terminoservico").comoDataHora());
        return d < 0 ? QString() : QString::number(d);
    };
    for (const char* n : {"QrDias", "QrInicio", "QrTermino"}) c(QLatin1String(n)).visivel = false;
    relatorio.antesPreparar = [this](Relatorio&) { PrNotaLocacaoBeforePrint(); };
}

// Whole days, with the rest cut off: 36 hours are 129600 seconds and give 1. The result -1 stands
// for a missing date, but an end one to two days before the start gives it as well; less than a
// day before gives 0.
int TNotaLocacao::DiasLocacao(const QDateTime& inicio, const QDateTime& termino) {
    if (!inicio.isValid() || !termino.isValid()) return -1;
    return int(inicio.secsTo(termino) / 86400);
}

void TNotaLocacao::PrNotaLocacaoBeforePrint() {
    // The base class's own hook is not installed for this class, so the shared steps are called by
    // hand.
    completaCaixa();
    // The headings packed from the left, each line field under its heading.
    const std::pair<const char*, const char*> colunas[] = {
        {"Lb01", "QrCodigo"}, {"Lb02", "QrCodigoFornecedor"}, {"Lb03", "QrDetalhada"}, {"Lb04", "QrUnidade"},
        {"Lb05", "QrQtde"},   {"LbPreco", "QrPrecoVenda"},    {"Lb07", "QrAcrescimo"}, {"Lb08", "QrDesconto"},
        {"LbTotal", "QrTotal"}};
    // With the constructor's widths and a gap of 2, Lb01 starts at 2, Lb02 at 2 + 62 + 2 = 66 and
    // Lb03 at 66 + 76 + 2 = 144; LbTotal starts at 660 and ends at 734. Widening one heading
    // pushes all those after it to the right.
    double x = 2;
    for (const auto& [titulo, campo] : colunas) {
        ComponenteRelatorio& t = c(QLatin1String(titulo));
        t.area.moveLeft(x);
        c(QLatin1String(campo)).area.moveLeft(x);
        c(QLatin1String(campo)).area.setWidth(t.area.width());
        x += t.area.width() + 2;
    }
    // The rental columns the sales screen names take their own fields.
    const auto troca = [this](const char* titulo, const char* de, const char* para) {
        // Takes the left edge and width of the heading and keeps the field's own top and height.
        // It must run after the loop, when the headings are in their final places.
        ComponenteRelatorio& p = c(QLatin1String(para));
        p.area = QRectF(c(QLatin1String(titulo)).area.left(), p.area.top(), c(QLatin1String(titulo)).area.width(), p.area.height());
        c(QLatin1String(de)).visivel = false;
        p.visivel = true;
    };
    // The caller's exact captions select the rental fields; any other text leaves the surcharge
    // and discount columns in place.
    if (c(QStringLiteral("Lb07")).texto == u"Data Devolução") troca("Lb07", "QrAcrescimo", "QrTermino");
    if (c(QStringLiteral("Lb08")).texto == u"Dias") troca("Lb08", "QrDesconto", "QrDias");
    // CPF when its digits make a number above zero, else the CNPJ.
    const QString cpf = TextoCampo(Cliente, u"cpf");
    c(QStringLiteral("CpfCnpj")).texto = SoNumeros(cpf).toLongLong() > 0 ? cpf : TextoCampo(Cliente, u"cgc");
}

// ---- the sales screen's A5 notes, quotation and invoices ----------------------------------------

namespace {

// Points a data band and its fields at the caller's lines.
void LigaLinhas(Relatorio& r, BandaRelatorio& b, Consulta* linhas) {
    // Report, band and fields each hold a query pointer, so all three levels are set. The query is
    // not owned here and must outlive the printing.
    r.setConsulta(linhas);
    b.consulta = linhas;
    for (ComponenteRelatorio& x : b.componentes) x.consulta = linhas;
}

// True for an open query with at least one row; it says nothing about where the cursor stands.
bool Aberta(Consulta& q) { return q.ativo() && !q.vazio(); }

// A CPF counts when its digits make a number above zero; a mask of zeros is
// no CPF.
bool CpfValido(const QString& cpf) { return SoNumeros(cpf).toLongLong() > 0; }

}  // namespace

TNotaSimplesA5::TNotaSimplesA5() : TNotaSimplesA5(QStringLiteral("notasimplesa5"), false) {}

TNotaSimplesA5::TNotaSimplesA5(const QString& modelo, bool letter)
    : Cliente(Rede(), QStringLiteral("Cliente")), Fornec(Rede(), QStringLiteral("Fornec")), CliPot(Rede(), QStringLiteral("CliPot")),
      letter_(letter) {
    // No data set names are given, so the model's fields start without a query: setLinhas binds
    // the lines and Monta binds the name.
    carrega(modelo, {});
    banda(QStringLiteral("QRBand3")).antesImprimir = [this](BandaRelatorio&) { NomePrint(); };
    relatorio.antesPreparar = [this](Relatorio&) {
        // The lines start from their first row on every run.
        if (linhas_ && linhas_->ativo()) linhas_->primeiro();
        Monta();
    };
}

// The pointer is kept as well as bound, because the hook goes back to the first row through it;
// the query must still exist at each run.
void TNotaSimplesA5::setLinhas(Consulta* linhas) {
    linhas_ = linhas;
    LigaLinhas(relatorio, banda(QStringLiteral("QRBand4")), linhas);
}

// The first open query with a row wins, in the order customer, supplier, CliPot. A caller reusing
// the note has to close the earlier party, or it goes on hiding the later ones.
Consulta* TNotaSimplesA5::pessoa() {
    for (Consulta* q : {&Cliente, &Fornec, &CliPot})
        if (Aberta(*q)) return q;
    return nullptr;
}

void TNotaSimplesA5::Monta() {
    c(QStringLiteral("LbVendedor")).texto = TituloVendedorNota();
    // The priced variant names the currency in its totals; a caller that
    // made the last column something else keeps its captions.
    if (c(QStringLiteral("LbPagar")).texto.startsWith(u'P')) {
        const QString moeda = MoedaNota();
        c(QStringLiteral("LbOutrosDescontos")).texto = QStringLiteral("Outros Descontos ") + moeda + u':';
        c(QStringLiteral("LbTotalNota")).texto = QStringLiteral("Total  da Nota ") + moeda + u':';
        c(QStringLiteral("LbTotalPagar")).texto = QStringLiteral("Total  a Pagar ") + moeda + u':';
    }
    if (Angola()) c(QStringLiteral("LbCpf")).texto = RotuloIdentidade();
    Consulta* p = pessoa();
    // Set again on every run; with no party found the component is left without a query.
    c(QStringLiteral("Nome")).consulta = p;
    QString doc;
    // For a supplier only the CNPJ is read; the CPF is tried for the other two.
    if (p == &Fornec) {
        doc = TextoCampo(Fornec, u"cgc");
    } else if (p) {
        // One of the two is normally empty; a CPF of zeros gives way to the CNPJ.
        const QString cpf = TextoCampo(*p, u"cpf");
        doc = CpfValido(cpf) ? cpf : TextoCampo(*p, u"cgc");
    }
    c(QStringLiteral("CpfCnpj")).texto = doc;
    // After its caption, its right edge where the note ends.
    ComponenteRelatorio& cpf = c(QStringLiteral("CpfCnpj"));
    // Saved before the move, because AposRotulo shifts the whole field. With a caption text ending
    // at 40 and a right edge of 200, the field then runs from 43 to 200 and its width changes
    // instead of its end.
    const double direita = cpf.area.right();
    AposRotulo(c(QStringLiteral("LbCpf")), cpf, 3);
    cpf.area.setRight(direita);
}

void TNotaSimplesA5::NomePrint() {
    // Written, never appended: each page shows the address once.
    Consulta* p = pessoa();
    QString linha;
    if (p) {
        linha = TextoCampo(*p, u"endereco") + u',' + TextoCampo(*p, u"numero") + QStringLiteral(" - ") + TextoCampo(*p, u"bairro") +
                QStringLiteral(" - ") + TextoCampo(*p, u"cidade");
        // The reference is added only for a customer, from Cliente's own column.
        if (p == &Cliente) linha += u' ' + TextoCampo(Cliente, u"referencia");
    }
    // Also written when there is no party, so an address from an earlier document does not stay on
    // the page.
    c(QStringLiteral("Endereco")).texto = linha.trimmed();
}

TNotaSimplesA5Letter::TNotaSimplesA5Letter()
    : TNotaSimplesA5(QStringLiteral("notasimplesa5letter"), true), ImpTmp(Rede(), QStringLiteral("ImpTmp")) {
    // Called here and not in the base constructor, because ImpTmp belongs to this class and exists
    // only after the base has been built.
    setLinhas(&ImpTmp);
}

// ---- TOrcamentoA4 --------------------------------------------------------------------------------

TOrcamentoA4::TOrcamentoA4()
    : Venda(Rede(), QStringLiteral("Venda")), Cliente(Rede(), QStringLiteral("Cliente")), CliPot(Rede(), QStringLiteral("CliPot")) {
    // Cliente and CliPot are left out because only Monta knows which of the two supplies the
    // party.
    carrega(QStringLiteral("orcamentoa4"), {{QStringLiteral("Venda"), &Venda}});
    banda(QStringLiteral("A4Band")).antesImprimir = [this](BandaRelatorio&) { A4BandBeforePrint(); };
    relatorio.antesPreparar = [this](Relatorio&) { Monta(); };
}

void TOrcamentoA4::setLinhas(Consulta* linhas) {
    linhas_ = linhas;
    LigaLinhas(relatorio, banda(QStringLiteral("A4Band")), linhas);
}

void TOrcamentoA4::Monta() {
    // An earlier run leaves the query at its end; without this a second print would find no lines.
    if (linhas_ && linhas_->ativo()) linhas_->primeiro();
    // The title's own colon is cut off and written again after a space: "Vendedor:" becomes "
    // Vendedor :".
    c(QStringLiteral("LbVendedor")).texto = u' ' + TituloVendedorNota().chopped(1) + QStringLiteral(" :");
    const QString moeda = MoedaNota();
    c(QStringLiteral("LbPrecoVenda")).texto = QStringLiteral("Preço ") + moeda;
    c(QStringLiteral("LbPagar")).texto = QStringLiteral("Pagar ") + moeda;
    // As on the A4 notes, the caller's "Acréscimo:" is kept.
    if (c(QStringLiteral("LbOutrosDescontos")).texto != u"Acréscimo:")
        c(QStringLiteral("LbOutrosDescontos")).texto = QStringLiteral("Outros Desc.") + moeda + u':';
    c(QStringLiteral("LbTotalNota")).texto = QStringLiteral("Total  da Nota ") + moeda + QStringLiteral(" :");
    c(QStringLiteral("LbTotalPagar")).texto = QStringLiteral("Total  a Pagar ") + moeda + QStringLiteral(" :");
    if (Angola()) c(QStringLiteral("LbCpf")).texto = RotuloIdentidade();
    // A customer with a row comes first; CliPot is used only when there is none.
    const bool prospecto = !Aberta(Cliente) && Aberta(CliPot);
    Consulta& p = prospecto ? CliPot : Cliente;
    c(QStringLiteral("Nome")).consulta = Aberta(p) ? &p : nullptr;
    // Without a party the captions above are already done, and address, document and phone keep
    // what the caller put there.
    if (!Aberta(p)) return;
    if (prospecto) {
        c(QStringLiteral("Endereco")).texto = TextoCampo(p, u"endereco") + u',' + TextoCampo(p, u"bairro");
        // The two numbers are joined with nothing between them, which counts on at most one being
        // filled.
        c(QStringLiteral("CpfCnpj")).texto = TextoCampo(p, u"cgc") + TextoCampo(p, u"cpf");
    } else {
        c(QStringLiteral("Endereco")).texto = TextoCampo(p, u"endereco") + u',' + TextoCampo(p, u"numero") + QStringLiteral(" - ") +
                                              TextoCampo(p, u"bairro") + QStringLiteral(" - ") + TextoCampo(p, u"cidade");
        const QString cpf = TextoCampo(p, u"cpf");
        c(QStringLiteral("CpfCnpj")).texto = CpfValido(cpf) ? cpf : TextoCampo(p, u"cgc");
    }
    // A phone text already present is kept. Otherwise the filled numbers are joined, so blank ones
    // leave no stray separator: two numbers give one " / ".
    if (c(QStringLiteral("Telefone")).texto.isEmpty()) {
        QStringList fones;
        for (const auto* f : {u"foneresidencial", u"fonecomercial", u"celular"}) {
            const QString t = TextoCampo(p, f).trimmed();
            if (!t.isEmpty()) fones << t;
        }
        c(QStringLiteral("Telefone")).texto = fones.join(QStringLiteral(" / "));
    }
}

void TOrcamentoA4::A4BandBeforePrint() {
    // A comment line (no price) prints its text alone.
    const bool comPreco = linhas_ && linhas_->ativo() && !linhas_->eof() &&
                          std::abs(linhas_->campoSeExiste(QStringLiteral("PrecoVenda")).comoReal()) > 0.0;
    // Set in both directions on each line, so a priced line after a comment line shows its columns
    // and rules again. A negative price still counts as a price.
    for (const char* n : {"QrQtde", "QrPrecoVenda", "QrTotal", "RegraQtde", "RegraPreco", "RegraTotal"})
        c(QLatin1String(n)).visivel = comPreco;
}

// ---- TFaturaEspecial -------------------------------------------------------------------------------

TFaturaEspecial::TFaturaEspecial() : Cliente(Rede(), QStringLiteral("Cliente")) {
    carrega(QStringLiteral("faturaespecial"), {{QStringLiteral("Cliente"), &Cliente}});
    relatorio.antesPreparar = [this](Relatorio&) { Monta(); };
}

// No pointer is kept in this class; Monta gets the query back from the report itself.
void TFaturaEspecial::setLinhas(Consulta* linhas) { LigaLinhas(relatorio, banda(QStringLiteral("Detalhe")), linhas); }

void TFaturaEspecial::Monta() {
    if (Consulta* l = relatorio.consulta(); l && l->ativo()) l->primeiro();
    const QString moeda = MoedaNota();
    for (const char* n : {"M1", "M2", "M3", "M4", "M5", "M6"}) c(QLatin1String(n)).texto = moeda;
    c(QStringLiteral("LbTotalServicos")).texto = QStringLiteral("Total  dos Serviços ") + moeda + QStringLiteral(" :");
    // The document number is filled in only when the caller left it empty and a customer row is
    // open.
    if (Aberta(Cliente) && c(QStringLiteral("QrCnpj")).texto.isEmpty()) {
        const QString cpf = TextoCampo(Cliente, u"cpf");
        c(QStringLiteral("QrCnpj")).texto = CpfValido(cpf) ? cpf : TextoCampo(Cliente, u"cgc");
    }
    if (Angola()) {
        // No withheld taxes there: the invoice's value is what is received.
        for (const char* n : {"LbInscricaoMunicipal", "QrInscricaoMunicipal", "LbInscricaoEstadual", "QrInscricaoEstadual", "LbIR",
                              "QrIR", "M2", "LbCsll", "QrCsll", "M3", "LbPis", "QrPis", "M4", "LbCofins", "QrCofins", "M5"})
            c(QLatin1String(n)).visivel = false;
        c(QStringLiteral("LbCnpj")).texto = RotuloIdentidade();
        c(QStringLiteral("LbCep")).texto = QStringLiteral("C.P.");
        // Copied as text, so QrValorFatura must already be filled; whatever the caller put in
        // QrLiquido is replaced.
        c(QStringLiteral("QrLiquido")).texto = c(QStringLiteral("QrValorFatura")).texto;
    }
}

// ---- TQrNotaFatura ---------------------------------------------------------------------------------

namespace {
// The duplicate's rows and its position settings are read from ZelvarLocal, while the other notes
// use ZelvarRede.
Conexao* Local() { return FormProceda ? &FormProceda->ZelvarLocal : nullptr; }
}  // namespace

TQrNotaFatura::TQrNotaFatura() : ImpDup(Local(), QStringLiteral("ImpDup")) {
    ImpDup.setSql(QStringLiteral("select * from ") + TabelaImpDup);
    carrega(QStringLiteral("qrnotafatura"), {{QStringLiteral("ImpDup"), &ImpDup}});
    relatorio.setConsulta(&ImpDup);
    relatorio.antesPreparar = [this](Relatorio&) {
        // The positions are read again at every print: a change of the
        // settings moves the fields at the next one.
        ImpDup.fecha();
        ConfigNota();
        // Opened only after the paper and the positions are set, and closed before them, so every
        // print starts again from the first row.
        ImpDup.abre();
    };
}

// Each pair ties a prefix of the settings' columns to a component: CLI stands for CLILEFT, CLITOP
// and CLIWIDTH, which move QrCliente. A new pair needs a component of that name in the model,
// because c() throws otherwise.
const std::vector<std::pair<QString, QString>>& TQrNotaFatura::Posicoes() {
    static const std::vector<std::pair<QString, QString>> p = {
        {QStringLiteral("CLI"), QStringLiteral("QrCliente")},   {QStringLiteral("CPF"), QStringLiteral("QrCpfCgc")},
        {QStringLiteral("EMT"), QStringLiteral("QrEmissao")},   {QStringLiteral("END"), QStringLiteral("QrEndereco")},
        {QStringLiteral("BAI"), QStringLiteral("QrBairro")},    {QStringLiteral("FONE"), QStringLiteral("QrFoneFax")},
        {QStringLiteral("CEP"), QStringLiteral("QrCep")},       {QStringLiteral("MUN"), QStringLiteral("QrMunicipio")},
        {QStringLiteral("UF"), QStringLiteral("QrUf")},         {QStringLiteral("INS"), QStringLiteral("QrInscricaoEstadual")},
        {QStringLiteral("FTN"), QStringLiteral("QrFatura")},    {QStringLiteral("FTD"), QStringLiteral("QrVencimentoFatura")},
        {QStringLiteral("FTV"), QStringLiteral("QrValorFatura")}, {QStringLiteral("DPN"), QStringLiteral("QrDuplicata")},
        {QStringLiteral("DPV"), QStringLiteral("QrValorDuplicata")}, {QStringLiteral("EXT"), QStringLiteral("QrExtenso")},
    };
    return p;
}

void TQrNotaFatura::ConfigNota() {
    Consulta dp(Local(), QStringLiteral("ConfigDP"));
    dp.setSql(QStringLiteral("select * from configdp limit 0,1"));
    // No settings (or no table) leave the layout as drawn.
    if (!dp.abre() || dp.vazio()) return;
    // A missing column and a null one both give the fallback. A stored zero is returned as zero,
    // which is a real position for a field.
    const auto numero = [&dp](const QString& coluna, double padrao) {
        const Campo f = dp.campoSeExiste(coluna);
        return f.valido() && !f.isNull() ? f.comoReal() : padrao;
    };
    const QSizeF papel = relatorio.tamanhoPapel();
    const double altura = numero(QStringLiteral("PAPELALT"), 0), largura = numero(QStringLiteral("PAPELLARGURA"), 0);
    // Each side is decided on its own, and zero or less means not set: a width of 200 with a
    // height of 0 changes the width and keeps the present height.
    relatorio.setTamanhoPapel(QSizeF(largura > 0 ? largura : papel.width(), altura > 0 ? altura : papel.height()));
    for (const auto& [chave, nome] : Posicoes()) {
        ComponenteRelatorio& x = c(nome);
        // Left, top and width can each be set separately; the height always stays. The fallback is
        // the field's present place, so on a reused object a value that has since become null
        // leaves the field where the last print put it.
        x.area = QRectF(numero(chave + QStringLiteral("LEFT"), x.area.left()), numero(chave + QStringLiteral("TOP"), x.area.top()),
                        numero(chave + QStringLiteral("WIDTH"), x.area.width()), x.area.height());
    }
    dp.fecha();
}
