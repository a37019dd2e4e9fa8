// The product view: status texts and the satellite of the page in front as
// the user moves through the list, the calculated columns, and a new
// product's tax percentages from the configuration.
#include "core/Conversoes.h"
#include "core/Globais.h"
#include "platform/sys/MascaraNumerica.h"
#include "platform/sys/Apresentador.h"
#include "products/EstDb.h"
#include "products/EstDbInterno.h"

using namespace estdb;

// Tax amounts are worked out with the Impostos page in front, while the margin and the tax
// descriptions are set whichever page is active. The descriptions go through a lambda that looks
// in cacheTributo_ before it queries, because this runs for record after record and the same few
// tax codes keep coming back.
void TEstoqueArquivos::EstoqueCalcFields(Consulta& e) {
    if (tela.PaginaAtiva == PaginasEstoque::Impostos) {
        const double venda = Numero(e, u"precovenda");
        for (const auto& t : TaxasEstoque) {
            // The pair holds the amount field first and the rate field second. A rate column
            // missing from the query is skipped. With a sale price of 200 and a rate of 18 the
            // amount is 200 * 18 / 100 = 36.
            const Campo taxa = e.campoSeExiste(QStringView(t[1]));
            if (taxa.valido()) e.campo(QStringView(t[0])).defineReal(Arredonda4(venda * taxa.comoReal() / 100));
        }
    }
    const double custo = Numero(e, u"precocusto");
    // The test keeps the division away from a zero cost; margemreal is then not defined here. A
    // cost of 80 and a price of 125 give (125 / 80 - 1) * 100 = 56.25.
    if (custo > 0)
        e.campo(u"margemreal").define(
            FormataValorMascara((Numero(e, u"precovenda") / custo - 1) * 100, QStringLiteral("#,##0.00")));
    const QString empresa = Texto(e, u"empresa");
    const auto descricao = [&](const QString& codigo) -> QString {
        if (codigo.trimmed().isEmpty()) return QString();
        // The separator keeps company "1" with code "23" apart from company "12" with code "3",
        // which would otherwise share one key.
        const QString chave = empresa + u'\x1f' + codigo;
        const auto it = cacheTributo_.constFind(chave);
        if (it != cacheTributo_.constEnd()) return *it;
        QString d = ValorSql(QStringLiteral("select descricao from tributo where empresa=") + Aspas(empresa) +
                             QStringLiteral(" and codigo=") + Aspas(codigo) + QStringLiteral(" limit 0,1"));
        // When the product's own company gives no description, the first row with that code in
        // whatever company serves instead.
        if (d.isEmpty())
            d = ValorSql(QStringLiteral("select descricao from tributo where codigo=") + Aspas(codigo) +
                         QStringLiteral(" limit 0,1"));
        // An empty answer is stored too, so an unknown code costs its two queries once and not on
        // each later call.
        cacheTributo_.insert(chave, d);
        return d;
    };
    if (e.temCampo(u"tributaria")) e.campo(u"tributodescricao").define(descricao(Texto(e, u"tributaria")));
    if (e.temCampo(u"tributariaconsumidor"))
        e.campo(u"tributodescricaoconsumidor").define(descricao(Texto(e, u"tributariaconsumidor")));
}

// Works only while browsing a non-empty list, so a record being edited or inserted leaves texts
// and satellites alone. The status texts come first, then the data of the page in front.
void TEstoqueArquivos::EstoqueAfterScroll() {
    if (!Estoque.ativo() || Estoque.vazio() || Estoque.estado() != EstadoConsulta::Navegacao) return;
    const QString pagina = tela.PaginaAtiva;
    if (pagina == PaginasEstoque::Morneta && tela.ColocaImagem) {
        try {
            // An exception from the image change is swallowed, so the status texts and the
            // satellite below still follow the new record.
            tela.ColocaImagem(int(Estoque.campo(u"imfast").comoInteiro()));
        } catch (...) {
        }
    }
    // Slot 3 is written further down only when a warning applies, so without this clearing the
    // previous product's warning would stay on screen.
    status(2, QString());
    status(3, QString());
    if (Texto(Estoque, u"empresa").compare(FormProceda->EmpresaPadrao, Qt::CaseInsensitive) != 0)
        status(3, QStringLiteral(" Ítem de Empresa diferente da Empresa Padrão !!!"));
    // Uses the same slot as the company warning and therefore replaces it when both hold, for
    // instance with a minimum of 10 and a balance of 4.
    if (Numero(Estoque, u"minimo") > Numero(Estoque, u"saldo")) status(3, QStringLiteral(" Saldo Abaixo do Mínimo !!!"));
    const QString tipo = Aparado(Estoque, u"tipoproduto");
    QString legenda;
    // The first match wins: an inactive service reads as a service, and a balance of -3 is named
    // only for an active product of none of these three types.
    if (tipo == QStringLiteral("Serviço")) legenda = QStringLiteral("Azul = Serviço");
    else if (tipo == QStringLiteral("Locação")) legenda = QStringLiteral("Laranja = Locação");
    else if (tipo == QStringLiteral("Matéria Prima")) legenda = QStringLiteral("Verde = Mat Prima");
    else if (Aparado(Estoque, u"ativo") != QLatin1String("S")) legenda = QStringLiteral("Amarelo = Inativo");
    else if (Numero(Estoque, u"saldo") < 0) legenda = QStringLiteral("Vermelho = Negativo");
    else legenda = QStringLiteral("Produto");
    status(2, legenda);

    if (pagina == PaginasEstoque::Unidade) MontaEstoqueUnidade();
    else if (pagina == PaginasEstoque::PrecoHora) MontaPrecoHora();
    else if (pagina == PaginasEstoque::Cotacao) MontaCotacao();
    else if (pagina == PaginasEstoque::Comissao) MontaComissao();
    else if (pagina == PaginasEstoque::Grade) MontaGrade();
    else if (pagina == PaginasEstoque::Foto || pagina == PaginasEstoque::Tablet) {
        AbreSql(EstoqueImagem, Rede(),
                QStringLiteral("select recno,empresa,fotoproduto,precovenda,localfotoproduto,codigo,descricao,unidade,"
                               "codigofornecedor,saldo,codimgtablet,imgtablet  from estoque where recno=") +
                    Aspas(Texto(Estoque, u"recno")));
        if (tela.MostraImagens) tela.MostraImagens();
        if (pagina == PaginasEstoque::Foto && tela.CarregaFoto && EstoqueImagem.ativo() && !EstoqueImagem.vazio()) {
            const QString arquivo = Aparado(EstoqueImagem, u"localfotoproduto");
            // A product without a photo path passes an empty string and raises no message. For a
            // real path, CarregaFoto hands back an error text; if it isn't empty, the stock
            // picture is loaded before the user is told.
            if (arquivo.isEmpty()) {
                tela.CarregaFoto(QString());
            } else if (const QString erro = tela.CarregaFoto(arquivo); !erro.isEmpty()) {
                tela.CarregaFoto(PastaSistema + QStringLiteral("/bmp/foto.bmp"));
                Mensagem(erro + QStringLiteral(" foto do produto [") + Texto(Estoque, u"empresa") + u' ' +
                             Texto(Estoque, u"codigo") + QStringLiteral(" ] danificada ou fora de padrão"),
                         TituloAtencao, Ok, 0, 0, 3);
            }
        }
    }
}

// Copies the default percentages of configsped into the current product. Once SemImpostosPadrao is
// set, later calls return before querying.
void TEstoqueArquivos::IncluirImpostos() {
    if (SemImpostosPadrao || !Estoque.ativo()) return;
    Consulta sped(&Rede());
    if (!AbreSql(sped, Rede(), QStringLiteral("select * from configsped")) || !sped.ativo() || sped.vazio()) return;
    // Product field first, configuration field second; both loops below read the pairs in that
    // order.
    const char16_t* const pares[][2] = {
        {u"suframa", u"Per_Suframa"}, {u"cssl", u"Per_cssl"},   {u"uea", u"Per_uea"},   {u"fmpes", u"Per_fmpes"},
        {u"creditoestimulo", u"Per_creditoestimulo"},           {u"imp_fti", u"Per_fti"},
        {u"imp_ext01", u"Per_ext01"}, {u"imp_ext02", u"Per_ext02"}, {u"imp_ext03", u"Per_ext03"},
        {u"imp_ext04", u"Per_ext04"}};
    double soma = 0;
    for (const auto& p : pares) {
        const Campo c = sped.campoSeExiste(QStringView(p[1]));
        if (c.valido()) soma += c.comoReal();
    }
    if (soma == 0.0) SemImpostosPadrao = true;
    // Fields can be written only in an editing state, so a refused Alterar ends the call with the
    // product unchanged.
    if (!editando() && !Alterar(true)) return;
    for (const auto& p : pares) {
        const Campo origem = sped.campoSeExiste(QStringView(p[1]));
        const Campo destino = Estoque.campoSeExiste(QStringView(p[0]));
        // Both columns must exist; a pair lacking either one is passed over and the rest are still
        // copied.
        if (origem.valido() && destino.valido()) destino.defineReal(origem.comoReal());
    }
}
