/*
 * Builds the papers of the collection desk: the letter, the debt agreement, two listings, the
 * receipt and the debit notice. The letter and the agreement are laid out in their constructors
 * with blank components, which the Monta functions later look up by name and fill. Scratch tables
 * on FormProceda->Tmp carry rows between steps, parcela for these two and recpagtp for the
 * synthetic listing and the notice, so a table has to be filled before the dataset over it is
 * opened. The analytic listing reads the desk's own RecPag instead, and the receipt reworks the
 * layout of a sales note. FormProceda must exist before these run, while Variaveis may be null.
 */
#include "finance/telas/CobrancaImpressos.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Numeros.h"
#include "core/Proceda.h"
#include "core/Progresso.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "finance/CobrancaArquivos.h"
#include "finance/CobrancaImpressao.h"
#include "finance/CobrancaParcelamento.h"
#include "platform/db/Conexao.h"
#include "printing/DadosRelatorio.h"
#include "printing/telas/ColunasListagem.h"
#include "printing/telas/Genericos.h"
#include "printing/telas/NotasVenda.h"

#include <stdexcept>

namespace {

using Tipo = ComponenteRelatorio::Tipo;
using Banda = BandaRelatorio::Tipo;

// A4 portrait, 10 mm on the left and about 2.6 mm elsewhere: 746 report
// pixels of band.
constexpr double Largura = 746;

// The base of the text components: Memo, Campo_, the logo and the total start from a label made
// here and then switch tipo, so a default changed here reaches them too.
ComponenteRelatorio Rotulo(const QString& nome, double x, double y, double w, double h, const QString& texto,
                           double pontos = 10, bool negrito = false, int alinhamento = Qt::AlignLeft | Qt::AlignVCenter) {
    ComponenteRelatorio c;
    c.nome = nome;
    c.tipo = Tipo::Rotulo;
    c.area = QRectF(x, y, w, h);
    c.texto = texto;
    c.pontos = pontos;
    c.negrito = negrito;
    c.alinhamento = alinhamento;
    return c;
}

// Anchored to the top, not centred, because the component grows downwards with its text; h is only
// the starting height.
ComponenteRelatorio Memo(const QString& nome, double x, double y, double w, double h, const QString& texto, double pontos = 10) {
    ComponenteRelatorio c = Rotulo(nome, x, y, w, h, texto, pontos, false, Qt::AlignLeft | Qt::AlignTop);
    c.tipo = Tipo::Memo;
    c.cresce = true;
    return c;
}

// A cell of a data row. It sits at y 1 with height 16 to fit the 18 pixel band that TabelaParcela
// creates, so the two sizes change together. dados is kept as a bare pointer and must outlive the
// report.
ComponenteRelatorio Campo_(const QString& nome, double x, double w, const QString& campo, Consulta* dados,
                           int alinhamento = Qt::AlignLeft | Qt::AlignVCenter, const QString& mascara = QString()) {
    ComponenteRelatorio c = Rotulo(nome, x, 1, w, 16, QString(), 9, false, alinhamento);
    c.tipo = Tipo::Texto;
    c.campo = campo;
    c.consulta = dados;
    c.mascara = mascara;
    return c;
}

// Built without Rotulo since a rule has no text or font; the rectangle of zero height gives only
// its start and its length.
ComponenteRelatorio Traco(const QString& nome, double x, double y, double w) {
    ComponenteRelatorio c;
    c.nome = nome;
    c.tipo = Tipo::Linha;
    c.area = QRectF(x, y, w, 0);
    return c;
}

// The letter and the agreement: A4 portrait over the scratch `parcela`.
void PaginaParcela(Relatorio& r, Consulta* parcela) {
    r.setTamanhoPapel({210, 297});
    r.setPapelPersonalizado(false);
    r.setMargens(10, 2.6, 2.6, 2.6);
    r.setConsulta(parcela);
}

// A column of the instalment table: its heading in the header band and its
// field in the rows.  The value column is the one aligned right and masked.
struct ColunaParcela {
    // The names are read as Latin-1 and must stay plain ASCII; titulo is read as UTF-8 and may
    // carry accents, as in "Agência".
    const char *nomeTitulo, *titulo, *nomeCampo, *campo;
    // Shared by the heading and the field, which keeps each heading exactly over its column.
    double x, w;
    bool valor;
};

// Adds the row band and fills two bands in one pass: headings go into the caller's header at y,
// fields into the new band. The header is written to after another band was added, here and again
// by the letter's constructor, so this relies on adicionaBanda leaving references to earlier bands
// valid.
void TabelaParcela(Relatorio& r, const QString& banda, BandaRelatorio& cabecalho, double y, double altura, double pontos,
                   Consulta* parcela, std::initializer_list<ColunaParcela> colunas) {
    BandaRelatorio& d = r.adicionaBanda(Banda::Dados, banda, 18);
    d.consulta = parcela;
    for (const ColunaParcela& c : colunas) {
        // The casts give both branches one type, the int that Rotulo and Campo_ take.
        const int al = c.valor ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
        cabecalho.adiciona(Rotulo(QString::fromLatin1(c.nomeTitulo), c.x, y, c.w, altura, QString::fromUtf8(c.titulo), pontos, true, al));
        d.adiciona(Campo_(QString::fromLatin1(c.nomeCampo), c.x, c.w, QString::fromLatin1(c.campo), parcela, al,
                          c.valor ? QStringLiteral("#,##0.00") : QString()));
    }
}

// The rule over the total and the sum of the instalments' values.
void TotalParcela(BandaRelatorio& b, Consulta* parcela, double inicio, double largura, const ComponenteRelatorio& rotulo,
                  const QRectF& soma) {
    // The rule lies at y 2, above the label and the sum, which both callers place at y 6.
    b.adiciona(Traco(QStringLiteral("TracoTotal"), inicio, 2, largura));
    b.adiciona(rotulo);
    // The caller passes the rectangle of its own Valor column so the sum falls under the amounts:
    // 410 to 510 in the letter, 540 to 650 in the agreement.
    ComponenteRelatorio total = Rotulo(QStringLiteral("TotalReceber"), soma.x(), soma.y(), soma.width(), soma.height(), QString(), 10,
                                       true, Qt::AlignRight | Qt::AlignVCenter);
    total.tipo = Tipo::Soma;
    total.campo = QStringLiteral("Valor");
    total.consulta = parcela;
    total.mascara = QStringLiteral("#,##0.00");
    b.adiciona(total);
}

// The same letter or agreement previewed twice lays out again: the header
// bands print once per run.
void UmaVezPorExecucao(Relatorio& r, const QStringList& bandas) {
    // Hiding the band from its own after-print hook leaves it on the first page only, though it is
    // a page header. A name with no band is skipped silently, unlike in Componente.
    for (const QString& nome : bandas)
        if (BandaRelatorio* b = r.banda(nome)) b->depoisImprimir = [](BandaRelatorio& x) { x.visivel = false; };
    // Makes the named bands visible again before each run; without it a second preview would have
    // no header at all. Only the band's own flag is restored, so headings hidden one by one by
    // MontaCartaCobranca stay hidden. The names are captured by value because the hook outlives
    // this call, and the assignment replaces any antesPreparar set earlier.
    r.antesPreparar = [bandas](Relatorio& rel) {
        for (const QString& nome : bandas)
            if (BandaRelatorio* b = rel.banda(nome)) b->visivel = true;
    };
}

// Throws when the name is unknown, so a component renamed in a constructor but not in its Monta
// function stops the build of the paper instead of leading to a null pointer.
ComponenteRelatorio& Componente(Relatorio& r, const QString& nome) {
    ComponenteRelatorio* c = r.componente(nome);
    if (!c) throw std::out_of_range(nome.toStdString());
    return *c;
}

// A null image stands in when Variaveis does not exist, so the papers can still be built without a
// logo.
QImage Logo() { return Variaveis ? Variaveis->LogoEmpresa : QImage(); }

}  // namespace

// ---- the letter -----------------------------------------------------------------------------------

TCartaCobranca::TCartaCobranca() : FormRelatorio(QStringLiteral("Carta de Cobrança")), Parcela(&FormProceda->Tmp, QStringLiteral("Parcela")) {
    // Parcela is only bound to its connection and handed to the bands here. It has no SQL yet;
    // MontaCartaCobranca sets and opens it once the rows are written.
    Relatorio& r = relatorio;
    PaginaParcela(r, &Parcela);

    BandaRelatorio& cab = r.adicionaBanda(Banda::CabecalhoPagina, QStringLiteral("Cabecalho"), 300);
    ComponenteRelatorio logo = Rotulo(QStringLiteral("Imagem"), 0, 0, 140, 60, QString());
    logo.tipo = Tipo::Imagem;
    logo.imagem = Logo();
    logo.estica = true;
    cab.adiciona(logo);
    cab.adiciona(Rotulo(QStringLiteral("QrData"), 300, 4, Largura - 300, 18, QString(), 10, false, Qt::AlignRight | Qt::AlignVCenter));
    cab.adiciona(Rotulo(QStringLiteral("QrTipoCarta"), 300, 26, Largura - 300, 18, QString(), 10, true,
                        Qt::AlignRight | Qt::AlignVCenter));
    cab.adiciona(Rotulo(QStringLiteral("LbExtraJudicial"), 0, 70, Largura, 22, QStringLiteral("Cobrança Extra Judicial"), 14, true,
                        Qt::AlignHCenter | Qt::AlignVCenter));
    cab.adiciona(Rotulo(QStringLiteral("LbPrezado"), 0, 104, 170, 18, QStringLiteral("Prezado(a) Senhor(a):"), 10, true));
    cab.adiciona(Rotulo(QStringLiteral("QrDevedor"), 170, 104, Largura - 170, 18, QString(), 10, true));
    cab.adiciona(Memo(QStringLiteral("QrEndereco"), 0, 126, Largura, 18, QString(), 9));
    cab.adiciona(Memo(QStringLiteral("QrTexto1"), 0, 160, Largura, 40, QString(), 11));
    // The table's headings close the header.
    TabelaParcela(r, QStringLiteral("ReceberDados"), cab, 276, 18, 10, &Parcela,
                  {{"LbDocumento", "Documento", "Documento", "Documento", 0, 150, false},
                   {"LbForma", "Forma de Pagamento", "Banco", "Banco", 150, 170, false},
                   {"LbVencimento", "Vencimento", "Vencimento", "Vencimento", 320, 90, false},
                   {"LbValor", "Valor R$", "Valor", "Valor", 410, 100, true},
                   {"LbCheque", "Chq / Banco / Agência / Cartão", "CHEQUE", "Cheque", 520, 226, false}});
    // Closes the heading row: the headings run from y 276 to 294, the rule is at 296 and the band
    // ends at 300. Moving one of them means moving the others.
    cab.adiciona(Traco(QStringLiteral("TracoTitulo"), 0, 296, Largura));

    BandaRelatorio& rodape = r.adicionaBanda(Banda::Sumario, QStringLiteral("Rodape"), 80);
    TotalParcela(rodape, &Parcela, 0, Largura,
                 Rotulo(QStringLiteral("LbTotal"), 300, 6, 100, 18, QStringLiteral("Total:"), 10, true, Qt::AlignRight | Qt::AlignVCenter),
                 QRectF(410, 6, 100, 18));
    rodape.adiciona(Memo(QStringLiteral("QrTexto2"), 0, 40, Largura, 40, QString(), 11));

    BandaRelatorio& filha = r.adicionaBanda(Banda::Sumario, QStringLiteral("Remetente"), 130);
    // Each entry makes two components, the field under its own name and its label under "Lb" plus
    // that name. The city has no label because it continues the address line above it.
    const struct {
        const char *rotulo, *nome;
    } remetente[] = {{"Remetente:", "QrRemetente"}, {"END:", "QrEnderecoRemetente"}, {"", "QrCidade"},
                     {"CEP:", "QrCep"},             {"TELEFONE:", "QrTelefone"},     {"E-EMAIL:", "QrEmail"}};
    double y = 20;
    for (const auto& l : remetente) {
        filha.adiciona(Rotulo(QStringLiteral("Lb") + QString::fromLatin1(l.nome), 0, y, 90, 16, QString::fromLatin1(l.rotulo), 9, true));
        filha.adiciona(Rotulo(QString::fromLatin1(l.nome), 90, y, Largura - 90, 16, QString(), 9));
        // Six lines of 18 from y 20 put the last at 110, ending at 126 inside the band of 130; a
        // seventh line needs a taller band.
        y += 18;
    }
    UmaVezPorExecucao(r, {QStringLiteral("Cabecalho")});
}

ComponenteRelatorio& TCartaCobranca::c(const QString& nome) { return Componente(relatorio, nome); }

// Fills the letter for the current receivable's customer, while its table covers the list. The
// constructor comes first, then the rows, then the opening of Parcela, then the texts. Nothing of
// m is kept in the result, so the desk may change its list afterwards.
std::unique_ptr<TCartaCobranca> MontaCartaCobranca(const TCobrancaArquivos& m, int carta, const RemetenteCobranca& r) {
    auto f = std::make_unique<TCartaCobranca>();
    // The letter lists the whole list as it stands.
    MontaLinhasCarta(m);
    // Ordering by recno keeps the rows in the order of their record numbers; without it the
    // database could return them in any order.
    f->Parcela.setSql(QStringLiteral("select * from parcela order by recno"));
    f->Parcela.abre();
    // A closed or empty list gives an empty name instead of reading a field with no current row;
    // the customer lookup is still made with it.
    const QString fantasia = m.RecPag.ativo() && !m.RecPag.vazio() ? m.RecPag.campo(u"cliente").comoTextoSql() : QString();
    const ClienteCobranca cli = LeClienteCobranca(fantasia);
    f->c(QStringLiteral("QrEndereco")).texto = EnderecoCarta(cli);
    // One call returns the opening text, the closing text, the kind line and whether this letter
    // shows the table, so these four cannot come from different letters.
    const TextosCarta t = TextosCartaCobranca(carta, r.endereco, r.mensagem);
    f->c(QStringLiteral("QrTexto1")).texto = t.texto1;
    f->c(QStringLiteral("QrTexto2")).texto = t.texto2;
    f->c(QStringLiteral("QrTipoCarta")).texto = t.tipo;
    f->c(QStringLiteral("QrRemetente")).texto = r.nome;
    f->c(QStringLiteral("QrEnderecoRemetente")).texto = r.endereco;
    f->c(QStringLiteral("QrCidade")).texto = r.cidadeEstado;
    f->c(QStringLiteral("QrCep")).texto = r.cep;
    f->c(QStringLiteral("QrEmail")).texto = r.email;
    f->c(QStringLiteral("QrTelefone")).texto = r.telefone;
    f->c(QStringLiteral("QrDevedor")).texto = cli.nome;
    f->c(QStringLiteral("QrData")).texto = LinhaDataCobranca(r.cidadeEstado, m.hoje());
    // A letter without the table needs more than its row band hidden: the headings and their rule
    // live in the page header and the total in the summary, bands that also hold texts still to be
    // printed. So those are hidden one by one, by the names given in the constructor and in
    // TotalParcela.
    if (!t.tabela) {
        f->relatorio.banda(u"ReceberDados")->visivel = false;
        for (const char* n : {"LbDocumento", "LbForma", "LbVencimento", "LbValor", "LbCheque", "TracoTitulo", "TracoTotal", "LbTotal",
                              "TotalReceber"})
            f->c(QString::fromLatin1(n)).visivel = false;
    }
    return f;
}

// ---- the agreement ---------------------------------------------------------------------------------

TFormularioParcelamento::TFormularioParcelamento()
    : FormRelatorio(QStringLiteral("Instrumento Particular de Composição de Dívida")),
      Parcela(&FormProceda->Tmp, QStringLiteral("Parcela")) {
    Relatorio& r = relatorio;
    PaginaParcela(r, &Parcela);

    BandaRelatorio& cab = r.adicionaBanda(Banda::CabecalhoPagina, QStringLiteral("Cabecalho"), 250);
    cab.adiciona(Rotulo(QStringLiteral("Titulo"), 0, 4, Largura, 24, QStringLiteral("Instrumento Particular de Composição de Dívida"),
                        14, true, Qt::AlignHCenter | Qt::AlignVCenter));
    // Places a caption and its blank value on one line, the value starting where the caption ends.
    // With the default width of 50 the value starts at 70 and is 746 - 20 - 50 = 676 wide. The
    // value takes nome itself, the name MontaFormularioParcelamento fills it by.
    const auto par = [&](double y, const char* rotulo, const char* nome, double larguraRotulo = 50) {
        cab.adiciona(Rotulo(QStringLiteral("Lb") + QString::fromLatin1(nome), 20, y, larguraRotulo, 16, QString::fromUtf8(rotulo), 9, true));
        cab.adiciona(Rotulo(QString::fromLatin1(nome), 20 + larguraRotulo, y, Largura - 20 - larguraRotulo, 16, QString(), 9));
    };
    cab.adiciona(Rotulo(QStringLiteral("LbCredor"), 0, 40, 200, 16, QStringLiteral("1 - Credor:"), 10, true));
    par(58, "Nome:", "QrCredor");
    par(76, "END:", "QrEnderecoCredor");
    par(94, "CNPJ:", "QrCnpjCredor");
    cab.adiciona(Rotulo(QStringLiteral("LbDevedor"), 0, 116, 200, 16, QStringLiteral("2 - Devedor:"), 10, true));
    par(134, "Nome:", "QrDevedor");
    par(152, "END:", "QrEnderecoDevedor");
    par(170, "CNPJ:", "QrCnpjDevedor");
    cab.adiciona(Rotulo(QStringLiteral("LbOrigem"), 0, 192, 170, 16, QStringLiteral("3 - Origem do Débito:"), 10, true));
    cab.adiciona(Rotulo(QStringLiteral("QrOrigemDebito"), 170, 192, Largura - 170, 16, QString(), 9));
    cab.adiciona(Rotulo(QStringLiteral("LbCondicoes"), 0, 212, 300, 16, QStringLiteral("4 - Condições de Pagamento:"), 10, true));
    // The last piece of the header: headings from y 232 to 248 in a band of 250. The fields have a
    // Db prefix here, unlike in the letter, where they bear the plain column names.
    TabelaParcela(r, QStringLiteral("Detalhe"), cab, 232, 16, 9, &Parcela,
                  {{"LbDocumento", "Documento", "DbDocumento", "Documento", 20, 150, false},
                   {"LbBanco", "Banco", "DbBanco", "Banco", 170, 150, false},
                   {"LbCheque", "Cheque", "DbCheque", "Cheque", 320, 120, false},
                   {"LbVencimento", "Vencimento", "DbVencimento", "Vencimento", 440, 100, false},
                   {"LbValor", "Valor R$", "DbValor", "Valor", 540, 110, true}});

    BandaRelatorio& tot = r.adicionaBanda(Banda::Sumario, QStringLiteral("Total"), 26);
    // Clauses 5 and 7 cite this total as 4.1 in their fixed text, so renumbering it means editing
    // those texts as well. The rule runs from 20 to 650, the outer edges of the table's columns.
    TotalParcela(tot, &Parcela, 20, 630, Rotulo(QStringLiteral("LbTotal"), 20, 6, 150, 16, QStringLiteral("4.1 - Total:"), 10, true),
                 QRectF(540, 6, 110, 16));

    // Each numbered clause is a band of its own so that a long text pushes
    // the next one down.
    const auto clausula = [&](const QString& nome, const QString& titulo, const QString& texto) {
        // The bands are added in the order of the clause numbers, between the total and the
        // signatures; a new clause belongs at its place in this sequence.
        BandaRelatorio& b = r.adicionaBanda(Banda::Sumario, nome, 44);
        b.adiciona(Rotulo(QStringLiteral("Lb") + nome, 0, 6, Largura, 16, titulo, 10, true));
        b.adiciona(Memo(QStringLiteral("Qr") + nome, 0, 24, Largura, 18, texto, 9));
    };
    clausula(QStringLiteral("Confissao"), QStringLiteral("5 - Confissão da Dívida"),
             QStringLiteral("O(s) Devedor(es), sem intenção de novar, confessa(m), neste ato, dever ao Credor o valor citado no subitem "
                            "4.1, decorrente da(s) obrigação(ões) mencionada(s) no Item 4, já incluído os encargos moratórios, e "
                            "como devedor ou responsável pelo débito acima, assume o compromisso de liquidá-lo ás condições ali "
                            "expressas, estando ciente de que, caso não seja cumprido o presente compromisso, sujeito-me às "
                            "sansões do Art. 580 e 585 incisos I e II do código de Processo Civil."));
    // Left blank because its text depends on the agreement; MontaFormularioParcelamento fills it
    // as "QrPagamento", the name made from the prefix and this one.
    clausula(QStringLiteral("Pagamento"), QStringLiteral("6 - Pagamento do Principal e Encargos"), QString());
    clausula(QStringLiteral("Vencimento"), QStringLiteral("7 - Vencimento Antecipado:"),
             QStringLiteral("É facultado ao Credor considerar antecipadamente vencido este contrato, independente de aviso, "
                            "respondendo o(s) Devedor(es) pela totalidade da dívida reconhecida no item 4.1 deste, nas seguintes "
                            "hipóteses:\n7.1 - se o(s) devedor(es) inadimplir(em) qualquer de suas obrigações, sofrer legítimo "
                            "protesto ou o devedor principal pedir concordata;\n7.2 - se houver medida ou evento que possa afetar as "
                            "garantias  ou direitos creditórios do credor."));
    clausula(QStringLiteral("Atraso"), QStringLiteral("8 - Atraso:"),
             QStringLiteral("Se houver atraso, o(s) Devedor(es) pagará(ão) juros moratórios de 12% (doze por cento) ao ano e multa "
                            "de 2% (dois por cento)."));
    clausula(QStringLiteral("Foro"), QStringLiteral("9 - Foro"),
             QStringLiteral("Fica Eleito o do foro da Comarca de Salvador, podendo o credor optar pelo domicílio do(s) Devedor(es)."));

    BandaRelatorio& ass = r.adicionaBanda(Banda::Sumario, QStringLiteral("Assinaturas"), 200);
    ass.adiciona(Rotulo(QStringLiteral("QrData"), 0, 14, Largura, 16, QString(), 10, false, Qt::AlignRight | Qt::AlignVCenter));
    // Two signature columns, 20 to 340 and 400 to 720. In each the name starts 2 below the rule
    // and the role follows at 98, where the name's box ends.
    ass.adiciona(Traco(QStringLiteral("TracoCredor"), 20, 80, 320));
    ass.adiciona(Traco(QStringLiteral("TracoDevedor"), 400, 80, 320));
    ass.adiciona(Rotulo(QStringLiteral("QrAssCredor"), 20, 82, 320, 16, QString(), 9, true, Qt::AlignHCenter | Qt::AlignVCenter));
    ass.adiciona(Rotulo(QStringLiteral("QrAssDevedor"), 400, 82, 320, 16, QString(), 9, true, Qt::AlignHCenter | Qt::AlignVCenter));
    ass.adiciona(Rotulo(QStringLiteral("LbAssCredor"), 20, 98, 320, 16, QStringLiteral("Credor"), 9, false, Qt::AlignHCenter | Qt::AlignVCenter));
    ass.adiciona(Rotulo(QStringLiteral("LbAssDevedor"), 400, 98, 320, 16, QStringLiteral("Devedor"), 9, false,
                        Qt::AlignHCenter | Qt::AlignVCenter));
    ass.adiciona(Rotulo(QStringLiteral("LbTestemunhas"), 0, 126, 200, 16, QStringLiteral("Testemunhas"), 10, true));
    ass.adiciona(Traco(QStringLiteral("Testemunha1"), 20, 176, 320));
    ass.adiciona(Traco(QStringLiteral("Testemunha2"), 400, 176, 320));
    UmaVezPorExecucao(r, {QStringLiteral("Cabecalho")});
}

ComponenteRelatorio& TFormularioParcelamento::c(const QString& nome) { return Componente(relatorio, nome); }

// Unlike the letter, this does not write the rows of parcela: they must already be there when it
// is called. The other values come from the AcordoCobranca and from lookups of the creditor and
// the debtor.
std::unique_ptr<TFormularioParcelamento> MontaFormularioParcelamento(const AcordoCobranca& a) {
    auto f = std::make_unique<TFormularioParcelamento>();
    f->Parcela.setSql(QStringLiteral("select * from parcela order by recno"));
    f->Parcela.abre();
    const CredorCobranca credor = LeCredorCobranca(a.empresa);
    // When no creditor row is found its three lines stay blank, as the constructor left them, and
    // the rest of the agreement is still filled.
    if (credor.encontrado) {
        f->c(QStringLiteral("QrCredor")).texto = credor.razaoSocial;
        f->c(QStringLiteral("QrEnderecoCredor")).texto = credor.endereco;
        f->c(QStringLiteral("QrCnpjCredor")).texto = credor.cnpj;
    }
    const ClienteCobranca cli = LeClienteCobranca(a.cliente);
    f->c(QStringLiteral("QrDevedor")).texto = cli.nome;
    // The address is joined only for a customer that was found; otherwise the fixed " - "
    // separators would print with nothing between them.
    if (cli.encontrado)
        f->c(QStringLiteral("QrEnderecoDevedor")).texto = cli.endereco + QStringLiteral(" - ") + cli.bairro + QStringLiteral(" - ") +
                                                          cli.cidade + QStringLiteral(" - ") + cli.uf;
    // The personal number wins when both are filled; one made only of spaces counts as missing and
    // gives way to cgc.
    f->c(QStringLiteral("QrCnpjDevedor")).texto = cli.cpf.trimmed().isEmpty() ? cli.cgc : cli.cpf;
    f->c(QStringLiteral("QrOrigemDebito")).texto = a.origem.trimmed();
    // Stays a null date when there are no instalments, and is passed to the clause like that.
    QDate ultimo;
    if (f->Parcela.ativo() && !f->Parcela.vazio()) {
        // Takes the due date of the last row by recno, which is the latest date only if the
        // instalments were written in date order. The cursor then goes back to the first row, so
        // that it is not left at the end of the table.
        f->Parcela.ultimo();
        ultimo = f->Parcela.campo(u"Vencimento").comoData();
        f->Parcela.primeiro();
    }
    // The clause receives the amount as typed and again in words. For the words a copy is turned
    // into SQL form: "1.234,56" loses its dots to become "1234,56", then the comma becomes a
    // point, "1234.56". The dots must go first, or the new decimal point would be removed too.
    // Text that does not parse is written out as zero.
    f->c(QStringLiteral("QrPagamento"))
        .texto = ClausulaPagamento(a.parcelas, ultimo, a.corrigido,
                                   ValorPorExtenso(Dinheiro::deTextoSql(QString(a.corrigido).remove(u'.').replace(u',', u'.'))
                                                       .value_or(Dinheiro())
                                                       .paraDouble()));
    // The signature uses the company name held in FormProceda, not the razaoSocial looked up for
    // item 1, so it is filled even when that lookup finds nothing.
    f->c(QStringLiteral("QrAssCredor")).texto = FormProceda->NomeEmpresa;
    f->c(QStringLiteral("QrAssDevedor")).texto = cli.nome;
    f->c(QStringLiteral("QrData")).texto = LinhaDataCobranca(a.cidadeEstado, a.hoje);
    return f;
}

// ---- the listings ----------------------------------------------------------------------------------

TitulosCobranca TitulosListagemCobranca(const TCobrancaArquivos& m, const QString& tipo) {
    // With tipo "Sintética" the main title reads "Listagem Sintética de Relação de Cobrança". The
    // third title joins the two filter descriptions with no separator of its own, so any spacing
    // has to come from those texts.
    return {QStringLiteral("Listagem ") + tipo + QStringLiteral(" de Relação de Cobrança"), FormProceda->NomeEmpresa,
            m.Condicao.descricao + m.Condicao.descricaoEmpresa};
}

namespace {

// The dataset is a member so that the pointer given to setConsulta lasts as long as the form that
// prints from it.
struct SinteticaCobranca : TGenerico01 {
    Consulta RecPagTp{&FormProceda->Tmp, QStringLiteral("RecPagTp")};
};

// The occurrences come through ZelvarRede, not through the scratch connection that the synthetic
// listing uses. This member keeps them with the form for the same reason.
struct AnaliticaCobranca : TImpGenerico04 {
    Consulta Ocorrencias{&FormProceda->ZelvarRede, QStringLiteral("Ocorreu")};
};

}  // namespace

// The scratch rows are written first, between the opening and closing of the progress window, and
// only then is the form made and its dataset opened over them. The form is created with new and no
// pointer to it is kept here.
TGenerico01* MontaListagemSinteticaCobranca(const TCobrancaArquivos& m) {
    JanelaProgresso(QStringLiteral("Montando Relatório"), QStringLiteral("criar"), QString(), 0, 1);
    MontaListagemSintetica(m);
    JanelaProgresso(QString(), QStringLiteral("fechar"), QString(), 0, 0);
    auto* g = new SinteticaCobranca;
    const TitulosCobranca t = TitulosListagemCobranca(m, QStringLiteral("Sintética"));
    g->TituloPrincipal().texto = t.principal;
    g->TituloSecundario().texto = t.secundario;
    g->TituloTerciario().texto = t.terciario;
    g->Imagem().imagem = Logo();
    g->RecPagTp.setSql(QStringLiteral("select * from recpagtp"));
    g->RecPagTp.abre();
    g->setConsulta(&g->RecPagTp);
    // The position in this list is the number used below: Lb(7) and Db(7) are the seventh column,
    // the planned value. Inserting or moving a column means adjusting the currency heading, the
    // alignment table and the loop limit.
    DefineColunasListagem(*g, {{"Cliente", 160, "Cliente"},
                               {"Telefone", 70, "Telefone"},
                               {"Chq/Ban/Agc", 76, "NumeroDocumento"},
                               {"Documento", 110, "Documento"},
                               {"Emissão", 48, "DataDocumento"},
                               {"Vencim.", 48, "DataVencimento"},
                               {"Valor ", 50, "ValorPrevisto", "#,##0.00"},
                               {"Forma Pagamento", 90, "FormaPagamento"},
                               {"Corrigido", 60, "Corrigido", "#,##0.00"}});
    // The heading "Valor " ends in a space so that the currency sign appended here stands apart
    // from it.
    g->Lb(7).texto += FormProceda->Moeda;
    // Dates centred and amounts to the right, for reading down the page.
    const Qt::Alignment alinhamentos[] = {Qt::AlignLeft,    Qt::AlignLeft,  Qt::AlignLeft, Qt::AlignLeft, Qt::AlignHCenter,
                                          Qt::AlignHCenter, Qt::AlignRight, Qt::AlignLeft, Qt::AlignRight};
    // The components count from 1 and the array from 0, hence i - 1. The array must have an entry
    // for each of the nine columns.
    for (int i = 1; i <= 9; ++i) g->Db(i).alinhamento = alinhamentos[i - 1] | Qt::AlignVCenter;
    g->SomaLabel(1).texto = QStringLiteral("Total Previsto:");
    g->Soma(1).campo = QStringLiteral("ValorPrevisto");
    g->Soma(1).mascara = QStringLiteral("#,##0.00");
    // setWidth moves the right edge and leaves the left one, so the sum is wider than its 50 pixel
    // column, leaving room for more digits than a single row needs.
    g->Soma(1).area.setWidth(80);
    g->SomaLabel(2).texto = QStringLiteral("Corrigido:");
    g->Soma(2).campo = QStringLiteral("Corrigido");
    g->Soma(2).mascara = QStringLiteral("#,##0.00");
    g->Soma(2).area.setWidth(80);
    return g;
}

// The master rows come straight from the desk's RecPag, with no scratch copy. That is why m is not
// const, and why it has to stay alive for as long as the form can print.
TImpGenerico04* MontaListagemAnaliticaCobranca(TCobrancaArquivos& m) {
    auto* g = new AnaliticaCobranca;
    const TitulosCobranca t = TitulosListagemCobranca(m, QStringLiteral("Analítica"));
    g->TituloPrincipal().texto = t.principal;
    g->TituloSecundario().texto = t.secundario;
    g->TituloTerciario().texto = t.terciario;
    g->Imagem().imagem = Logo();
    g->setConsulta(&m.RecPag);
    const struct {
        const char *rotulo, *campo;
    } mestre[] = {{"Cliente:", "Cliente"}, {"Vencimento:", "DataVencimento"}, {"Valor:", "ValorPrevisto"}};
    for (int i = 1; i <= 3; ++i) {
        // The number is padded to two digits, so 1 gives "MLb01" and "MDb01".
        g->componente(QStringLiteral("MLb%1").arg(i, 2, 10, QLatin1Char('0'))).texto = QString::fromUtf8(mestre[i - 1].rotulo);
        g->componente(QStringLiteral("MDb%1").arg(i, 2, 10, QLatin1Char('0'))).campo = QString::fromLatin1(mestre[i - 1].campo);
    }
    g->componente(QStringLiteral("MDb03")).mascara = QStringLiteral("#,##0.00");
    // The occurrences of each receivable's customer, as the desk's page shows them.
    QStringList clientes;
    const int cCliente = m.RecPag.indiceCampo(u"cliente");
    // Rows are read by index, so no call here moves the current record of the list on screen. The
    // test for an open dataset is in the loop condition, which makes a closed list give no
    // customers.
    for (int i = 0; m.RecPag.ativo() && i < m.RecPag.totalRegistros(); ++i) {
        const QString c = Aspas(m.RecPag.valorNaLinha(i, cCliente).toString());
        // Each customer is kept once, however many debts are listed: rows of A, B and A give two
        // entries. The comparison is made on the quoted text that goes into the SQL.
        if (!clientes.contains(c)) clientes << c;
    }
    // With no customers the list would be "in ()", which many databases reject, so a condition
    // that is never true is used instead and opens a dataset with the same columns and no rows.
    // Newest contacts come first.
    g->Ocorrencias.setSql(clientes.isEmpty() ? QStringLiteral("select * from ocorreu where 1=0")
                                             : QStringLiteral("select * from ocorreu where cliente in (") + clientes.join(u',') +
                                                   QStringLiteral(") order by datahoracontato desc"));
    g->Ocorrencias.abre();
    // The query brings the occurrences of the listed customers together; this pairing by cliente
    // gives each receivable its own. Two debts of one customer therefore both show that customer's
    // occurrences.
    g->setDetalhe(&g->Ocorrencias, QStringLiteral("cliente"), QStringLiteral("cliente"));
    const struct {
        const char *rotulo, *campo;
        int largura;
    } colunas[] = {{"Ocorrência", "Ocorrencia", 150}, {"Histórico", "Observacao", 330}, {"Contato", "Contato", 110},
                   {"Data/Hora", "DataHoraContato", 120}};
    double x = 0;
    for (int i = 1; i <= 4; ++i) {
        g->Lb(i).texto = QString::fromUtf8(colunas[i - 1].rotulo);
        // The left edge has to be set before the width: in a QRectF setLeft keeps the right edge
        // and so alters the width, which the next line then fixes.
        g->Lb(i).area.setLeft(x);
        g->Lb(i).area.setWidth(colunas[i - 1].largura);
        g->Db(i).campo = QString::fromLatin1(colunas[i - 1].campo);
        // Each column starts 4 after the end of the one before: 0, 154, 488 and 602, the last
        // ending at 722.
        x += colunas[i - 1].largura + 4;
    }
    // The total is the listed receivables', not their occurrences'.
    Dinheiro total;
    const int cValor = m.RecPag.indiceCampo(u"ValorPrevisto");
    // Sums in Dinheiro from the SQL text of each row; an empty or unreadable amount adds zero and
    // does not stop the listing.
    for (int i = 0; m.RecPag.ativo() && i < m.RecPag.totalRegistros(); ++i)
        total += Dinheiro::deTextoSql(m.RecPag.valorNaLinha(i, cValor).toString()).value_or(Dinheiro());
    g->SomaLabel(1).texto = QStringLiteral("Total....:");
    // The component changes from a field sum to an expression because the value is already worked
    // out. The lambda holds a copy of total, so the figure is the one from when the listing was
    // built, even if the list changes before printing.
    g->Soma(1).tipo = Tipo::Expressao;
    g->Soma(1).expressao = [total] { return TextoValorCobranca(total); };
    return g;
}

// ---- receipt ---------------------------------------------------------------------------------------

ReciboCobranca::ReciboCobranca() : nota(std::make_unique<TNotaSimplesA4>()) {}
// Defaulted here, where TNotaSimplesA4 is a complete type, as unique_ptr needs in order to delete
// it.
ReciboCobranca::~ReciboCobranca() = default;
Relatorio& ReciboCobranca::relatorioNota() { return nota->relatorio; }

// Turns the simple A4 sales note into a receipt for the current receivable: it fills the heading
// from the customer, hides what a receipt does not use and gives new texts to some of the
// remaining labels. A closed or empty list still gives a receipt, with the month and day blank and
// a value of zero.
std::unique_ptr<ReciboCobranca> MontaReciboCobranca(const TCobrancaArquivos& m) {
    auto f = std::make_unique<ReciboCobranca>();
    TNotaSimplesA4& n = *f->nota;
    const auto c = [&](const char* nome) -> ComponenteRelatorio& { return n.c(QString::fromLatin1(nome)); };
    c("Imagem").imagem = Logo();
    c("QrMensagem").texto = FormProceda->EnderecoEmpresa2;
    c("QrDados").texto = FormProceda->EnderecoEmpresa1;
    c("EmpresaVenda").texto = FormProceda->NomeEmpresa;
    ComponenteRelatorio& tipo = c("QrTipoNota");
    tipo.texto = QStringLiteral("RECIBO");
    tipo.area.setHeight(40);
    tipo.pontos = 20;
    c("Numero").visivel = false;

    const Consulta& cli = m.Cliente;
    // Reads a customer column as text and gives an empty string when the dataset is closed, has no
    // rows or lacks that column, so the callers need no checks of their own.
    const auto v = [&](const char* nome) {
        if (!cli.ativo() || cli.vazio()) return QString();
        const Campo x = cli.campoSeExiste(QString::fromLatin1(nome));
        return x.valido() ? x.comoTextoSql() : QString();
    };
    c("Nome").texto = v("nome");
    c("Fantasia").texto = v("fantasia");
    c("QrInscricaoEstadual").texto = v("inscricaoestadual");
    c("FoneCom").texto = v("fonecomercial");
    c("Bairro").texto = v("bairro");
    c("Cidade").texto = v("cidade");
    c("Cep").texto = v("cep");
    // The trim removes the spaces left at the ends by an empty street type or number: "Rua", "A"
    // and an empty number give "Rua A".
    const QString endereco = (v("logradouro") + u' ' + v("endereco") + u' ' + v("numero")).trimmed();
    const QString documento = CpfCnpjRecibo(v("cpf"), v("cgc"));
    // The note's own last step writes the address and the tax id from the
    // customer row; the receipt's rule for them comes after it.
    auto montaNota = n.relatorio.antesPreparar;
    // Wraps the note's hook instead of replacing it: the earlier one is copied, run first, and
    // then overruled for these three components. The reference to n stays valid because the note
    // is on the heap, owned by the returned ReciboCobranca, and the hook is stored in that note's
    // own report.
    n.relatorio.antesPreparar = [&n, montaNota, endereco, documento](Relatorio& r) {
        if (montaNota) montaNota(r);
        n.c(QStringLiteral("Endereco")).texto = endereco;
        n.c(QStringLiteral("CpfCnpj")).texto = documento;
        // A formatted CNPJ has a slash and a CPF has none, so the slash picks the label.
        n.c(QStringLiteral("LbCpf")).texto = documento.count(u'/') ? QStringLiteral("CNPJ:") : QStringLiteral("CPF:");
    };

    for (const char* nome : {"LbEmpresa", "Empresa", "LbData", "DataVenda", "LbNF", "QrNf", "LbCodigoFornecedor", "Linha01", "Linha02",
                             "Linha03", "Linha04", "Linha06", "Linha07", "LbPrecoVenda", "LbAcrescimo", "LbPagar", "LbQtde", "LbIPI"})
        c(nome).visivel = false;
    n.banda(QStringLiteral("A4Band")).visivel = false;

    const Consulta& q = m.RecPag;
    // A null date when there is no current receivable; the month and day labels below test it and
    // stay blank.
    const QDate vencimento = q.ativo() && !q.vazio() ? q.campo(u"DataVencimento").comoData() : QDate();
    // The headings of the note's item table are reused as one line: LbCodigo and LbDescricao carry
    // the reference month, LbUnidade and LbDesconto the day of payment. Both come from the due
    // date of the debt, not from today.
    ComponenteRelatorio& codigo = c("LbCodigo");
    codigo.texto = QStringLiteral("Mês de Referência");
    codigo.area.setWidth(150);
    ComponenteRelatorio& descricao = c("LbDescricao");
    descricao.texto = vencimento.isValid() ? MesExtenso(vencimento) + QStringLiteral(" de ") + AnoQuatroDigitos(vencimento) : QString();
    descricao.alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
    ComponenteRelatorio& unidade = c("LbUnidade");
    unidade.texto = QStringLiteral("Dia do Pagamento -->");
    unidade.area.setWidth(130);
    c("LbDesconto").texto = vencimento.isValid() ? DiaDoisDigitos(vencimento) : QString();

    ComponenteRelatorio& memo = c("QrMemo1");
    // A fixed-width font keeps text aligned with spaces in line from one row of the memo to the
    // next.
    memo.fonte = QStringLiteral("Monospace");
    memo.texto = LinhasMemoRecibo(q.ativo() && !q.vazio() ? q.campo(u"historico").comoTextoSql() : QString(),
                                  q.ativo() && !q.vazio()
                                      ? Dinheiro::deTextoSql(q.campo(u"ValorPrevisto").comoTextoSql()).value_or(Dinheiro())
                                      : Dinheiro())
                     .join(u'\n');
    memo.area.setHeight(200);
    // The footer band has to hold the enlarged memo. Its height is the memo's bottom plus 4, but
    // at least 200: a memo starting at y 30 ends at 230 and makes the band 234.
    n.banda(QStringLiteral("Rodape")).altura = qMax(200.0, memo.area.bottom() + 4);
    // Only the left margin of the note is kept; the other three become 10.
    n.relatorio.setMargens(n.relatorio.margemEsquerda(), 10, 10, 10);
    return f;
}

// ---- debit notice ---------------------------------------------------------------------------------

bool ImprimeAvisoDebito(const TCobrancaArquivos& m, const QString& modo, QWidget* foco) {
    // False means that nothing was printed. Testing here, before anything is touched, also allows
    // the fields of the current row to be read below without further checks.
    if (!m.RecPag.ativo() || m.RecPag.vazio()) return false;
    FormProceda->ClienteEmail = m.RecPag.campo(u"cliente").comoTextoSql();
    JanelaProgresso(QStringLiteral("Montando Relatório"), QStringLiteral("criar"), QString(), 0, 1);
    // The rows written print; a refused one was shown by its executor.
    static_cast<void>(MontaAvisoDebito(m));
    JanelaProgresso(QString(), QStringLiteral("fechar"), QString(), 0, 0);
    // The shared report module is switched on before DbFrp() is asked for it and off after
    // printing, so frp and its queries are not to be used past that last call. The result is held
    // in ok so that it can be returned after the switch off.
    AtivaDbFrp(QStringLiteral("1"));
    TDbFrp* frp = DbFrp();
    // The first query reads recpagtp, which lives on the scratch connection, so it is pointed
    // there before its SQL is set and opened. The other two keep the connection they already have.
    frp->Zq(1)->setConexao(&FormProceda->Tmp);
    frp->Zq(1)->setSql(QStringLiteral("select * from recpagtp order by datavencimento"));
    frp->Zq(1)->abre();
    frp->Zq(2)->setSql(QStringLiteral("select * from vendedor where apelido=") + Aspas(UsuarioLogado));
    frp->Zq(2)->abre();
    // The company is the one of the current receivable, even if the notice lists debts of others.
    frp->Zq(3)->setSql(QStringLiteral("select * from empresa where descricao=") + Aspas(m.RecPag.campo(u"empresa").comoTextoSql()));
    frp->Zq(3)->abre();
    const bool ok = ImprimeFastReport(QStringLiteral("cobrancaavisodedebito.fr3"), FormProceda->NomeEmpresa,
                                      FormProceda->EnderecoEmpresa1, FormProceda->EnderecoEmpresa2, foco, modo, QString(), 1);
    AtivaDbFrp(QStringLiteral("0"));
    return ok;
}
