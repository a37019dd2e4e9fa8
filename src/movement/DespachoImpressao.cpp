/*
 * Turns the print model name a user picked into a dispatch row, and a template family letter into
 * the SQL that fills the report's numbered slots. DespachoDoModelo walks the fixed table in order
 * and breaks off partway to apply the "ZOQ" rule, so the row order is part of the logic. The
 * family letter in the row it returns is what ConsultasModelo switches on; a row without a letter
 * yields no queries. Nothing here touches the database: the queries are only built as text, with
 * fallbacks for the code that runs them to apply. The only state kept is constant tables built on
 * first use.
 */
#include "movement/DespachoImpressao.h"

#include "core/Conversoes.h"

namespace {

using A = AcaoImpressao;

// A `conjunto` of 0 becomes a null QChar, which matches no family in ConsultasModelo. Rows that
// are not templates can therefore leave out the last two arguments.
ModeloDespacho Linha(const char16_t* nome, A acao, const char16_t* modelo = u"", char16_t conjunto = 0) {
    return {QString::fromUtf16(nome), acao, QString::fromUtf16(modelo), conjunto ? QChar(conjunto) : QChar()};
}

}  // namespace

// Several rows share one action, such as "Nota Simples A5" and "Nota Simples A5 sem Preço", so the
// action alone does not identify the model; `nome` does. The "Nota Expedição" row also marks where
// DespachoDoModelo applies the "ZOQ" rule: moving it changes which names are compared before that
// rule. The table is static, so the returned reference stays valid.
const std::vector<ModeloDespacho>& TabelaDespachoImpressao() {
    static const std::vector<ModeloDespacho> tabela = {
        Linha(u"Listagem de Produtos por data e cliente", A::ListagemProdutos, u"listagemprodmov-01062017.fr3"),
        Linha(u"Compromisso de depósito", A::CompromissoDeposito),
        Linha(u"Nota Simples A4 Produto x Serviço", A::FastReport, u"notaprodserva4_4.fr3", u'A'),
        Linha(u"Nota Simples fr3", A::FastReport, u"movimentonotasimplesa417042018.fr3", u'B'),
        Linha(u"teste email imagem", A::Nenhuma),
        Linha(u"Orçamento fr3", A::FastReport, u"movimentoa4.fr3", u'C'),
        // (the "ZOQ" names come here, by rule)
        Linha(u"Nota Expedição", A::NotaExpedicao),
        Linha(u"Nota Custódia", A::NotaCustodia),
        Linha(u"Nota de Locação", A::NotaLocacao),
        Linha(u"Contrato", A::Contrato),
        Linha(u"Nota Simples A4 com Foto", A::NotaA4Foto),
        Linha(u"Nota Simples A4 com Unidade Relacionada", A::NotaA4UnidadeRelacionada),
        Linha(u"Nota Simples A5", A::NotaA5),
        Linha(u"Nota Simples A5 sem Preço", A::NotaA5),
        Linha(u"Nota Simples A5 Letter", A::NotaA5Letter),
        Linha(u"Modelo Novo", A::ModeloNovo),
        Linha(u"Nota Simples A4", A::NotaA4),
        Linha(u"Nota Simples A4 sem Preços", A::NotaA4),
        Linha(u"Nota Simples A4 sem Código de Fábrica", A::NotaA4),
        Linha(u"Nota Simples A4 com Localização", A::NotaA4),
        Linha(u"Nota Simples A4 com Localização Preço Venda", A::NotaA4),
        Linha(u"Nota Simples Carta", A::NotaA4),
        Linha(u"Nota Simples A4 sem Preço nos Itens", A::NotaA4),
        Linha(u"Nota Simples Formulário Customizado", A::NotaA4),
        Linha(u"Nota Simples A4 Preço de Custo", A::NotaA4),
        Linha(u"Nota Simples A4 Restante da Venda", A::NotaA4),
        Linha(u"Nota Simples sem Preço Formulário Customizado", A::NotaA4),
        Linha(u"Carta / A4 com Dolar", A::NotaA4),
        Linha(u"Carta Rápida Comprimida", A::CartaRapidaComprimida),
        Linha(u"Fatura Pré Impressa", A::FaturaPreImpressa),
        Linha(u"Fatura Completa", A::FaturaCompleta),
        Linha(u"Recibo", A::Recibo),
        Linha(u"Etiqueta", A::Etiqueta),
        Linha(u"Bobina 12 cm", A::Bobina12),
        Linha(u"Bobina 10 cm", A::Bobina10),
        Linha(u"Térmica 48 colunas descrição em 2 linhas", A::CaixaNotaVenda),
        Linha(u"Genérica 48 colunas descrição em 2 linhas", A::CaixaNotaVenda),
        Linha(u"Bobina Térmica 48 colunas", A::CaixaTermica48),
        Linha(u"Bobina Térmica 41 colunas", A::CaixaTermica41),
        Linha(u"Bobina comprovante de serviço", A::CaixaComprovanteServico),
        Linha(u"Carta Rapido", A::CartaRapido),
        Linha(u"Nota Simples A4 com Imagem", A::FastReport, u"notafotoitema4-17012017.fr3", u'D'),
        Linha(u"Boleto Bancário", A::Boleto),
    };
    return tabela;
}

// The names must match exactly: "ZOQ instalação" gives zoqinstalacao.fr3, while "ZOQ Instalação"
// falls through to the general template.
QString ModeloContratoInterno(const QString& nome) {
    static const std::pair<const char16_t*, const char16_t*> modelos[] = {
        {u"ZOQ contrato", u"zoqcontrato.fr3"},
        {u"ZOQ instalação", u"zoqinstalacao.fr3"},
        {u"ZOQ desenvolvimento", u"zoqdesenvolvimento.fr3"},
        {u"ZOQ responsabilidade fiscal", u"zoqresponsabilidadefiscal.fr3"},
    };
    for (const auto& [n, m] : modelos)
        if (nome == QString::fromUtf16(n)) return QString::fromUtf16(m);
    return QStringLiteral("zoqgeral.fr3");
}

// Works in three passes sharing one index: the early rows, the "ZOQ" rule, then the remaining
// rows. "Recibo" passes the first two and matches in the third; "ZOQ contrato" stops at the
// second. Rows found by rule carry the requested name in `nome`.
ModeloDespacho DespachoDoModelo(const QString& nome) {
    const auto& tabela = TabelaDespachoImpressao();
    // The rows before "Nota Expedição" are compared before the "ZOQ" rule.
    std::size_t i = 0;
    // `i` outlives the loop and stops on the "Nota Expedição" row without comparing it, so the
    // last loop starts with that very row.
    for (; i < tabela.size() && tabela[i].acao != AcaoImpressao::NotaExpedicao; ++i)
        if (tabela[i].nome == nome) return tabela[i];
    // A named row placed after the boundary whose name contains "ZOQ" would never be reached,
    // because this test returns first.
    if (nome.contains(u"ZOQ")) return {nome, AcaoImpressao::ContratoInterno, ModeloContratoInterno(nome), QChar()};
    for (; i < tabela.size(); ++i)
        if (tabela[i].nome == nome) return tabela[i];
    // An empty or unknown name ends here too. The template name is left empty, but family E still
    // gives the row its queries.
    return {nome, AcaoImpressao::FormularioInstalacao, QString(), u'E'};
}

bool LadoFornecedorImpressao(const QString& tipoTexto) {
    static const QString fornecedores = QStringLiteral(
        "Compra,Pedido para Fornecedor,Frete / Remessa,Entrada Interna,Transferência Entrada,Devolução para Fornecedor");
    // The list is searched for the text, not the other way round, so a fragment such as "Frete"
    // also counts as a supplier. An empty string is contained in every string, hence the separate
    // test.
    return !tipoTexto.isEmpty() && fornecedores.contains(tipoTexto);
}

// Builds the pieces shared by several families first, then picks and numbers them per family. A
// slot number has no fixed meaning across families: slot 5 is the company in A, C, D and E but the
// logo in B, so a template depends on its own family's numbering.
std::vector<ConsultaModelo> ConsultasModelo(QChar conjunto, const MovimentoModelo& m) {
    const QString H = m.tabela, D = m.tabelaDetalhe;
    // Only values are quoted. H and D go into the SQL as bare identifiers, so they must hold real
    // table names.
    const QString e = Aspas(m.empresa), n = Aspas(m.numero), c = Aspas(m.cliente), v = Aspas(m.vendedor);
    const QString cabecalho = QStringLiteral("select * from ") + H + QStringLiteral(" where Empresa=") + e +
                              QStringLiteral(" and numero=") + n;
    // The wildcard is appended before quoting so that it falls inside the literal: number "VN-12"
    // searches for documents beginning with VN-12.
    const QString receber = QStringLiteral("select * from recpag where Empresa=") + e + QStringLiteral(" and documento like ") +
                            Aspas(m.numero + u'%') + QStringLiteral(" and cliente=") + c + QStringLiteral(" order by datavencimento");
    const QString empresa = QStringLiteral("select *from empresa where descricao=") + e;
    const QString vendedor = QStringLiteral("select *from vendedor where nome=") + v;
    const QString logo = QStringLiteral("select logomarca,empresanomecompleto from empresa where descricao=") + e;
    const QString logoGeral = QStringLiteral("select logomarca,empresa from configgeral");
    const QString fornec = QStringLiteral("select * from fornec where fantasia=") + c;
    const QString cliente = QStringLiteral("select * from cliente where fantasia=") + c;
    const QString clipot = QStringLiteral("select * from clipot where fantasia=") + c;
    // Empresa is qualified because the joined `estoque` has that column as well. `numero` and
    // `tipo` are not, so they stay unambiguous only while `estoque` has no columns of those names.
    const QString semDois = QStringLiteral(" where ") + D + QStringLiteral(".Empresa=") + e + QStringLiteral(" and numero=") + n +
                            QStringLiteral(" and tipo<>'R'");

    std::vector<ConsultaModelo> q;
    const auto poe = [&q](int slot, const QString& sql, const QString& alternativa = QString(),
                          const QString& colunaVazia = QString()) { q.push_back({slot, sql, alternativa, colunaVazia, false}); };
    // Families B and E share this party query. The supplier's `contato` is renamed `apelido`,
    // giving the report a field of that name on the supplier side; on the customer side `clipot`
    // is the fallback when `cliente` has no row.
    const auto parteB = [&] {
        if (m.ladoFornecedor) poe(3, QStringLiteral("select *,contato as apelido from fornec where fantasia=") + c);
        else poe(3, cliente, clipot);
    };
    switch (conjunto.unicode()) {
        case u'A':
            poe(1, cabecalho);
            poe(2, QStringLiteral("select * from ") + D + QStringLiteral(" inner join estoque on estoque.codigo=") + D +
                       QStringLiteral(".codigo and estoque.empresa=") + D + QStringLiteral(".empresa ") + semDois +
                       QStringLiteral(" order by tipoproduto, estoque.descricao"));
            // Same supplier alias as parteB, but a customer missing from `cliente` has no fallback
            // here.
            poe(3, m.ladoFornecedor ? QStringLiteral("select *,contato as apelido from fornec where fantasia=") + c : cliente);
            poe(4, receber);
            poe(5, empresa);
            poe(6, vendedor);
            poe(7, logo, logoGeral, QStringLiteral("logomarca"));
            break;
        case u'B':
            poe(1, cabecalho);
            // The lines come from the caller's SQL unchanged, so `sqlLinhas` must be filled for
            // this family.
            poe(2, m.sqlLinhas);
            parteB();
            poe(4, QStringLiteral("select * from recpag where documento like ") + Aspas(m.numero + u'%') +
                       QStringLiteral(" and cliente=") + c);
            poe(5, logo, logoGeral, QStringLiteral("logomarca"));
            break;
        case u'C':
        case u'D':
            poe(1, cabecalho);
            // C and D differ only in the lines: C reads the detail table alone, D joins `estoque`
            // to add the product photo.
            if (conjunto == u'C')
                poe(2, QStringLiteral("select * from ") + D + QStringLiteral(" where Empresa=") + e + QStringLiteral(" and numero=") +
                           n + QStringLiteral(" and tipo<>'R'"));
            else
                poe(2, QStringLiteral("select estoque.fotoproduto, ") + D + QStringLiteral(".* from ") + D +
                           QStringLiteral(" inner join estoque on estoque.codigo=") + D + QStringLiteral(".codigo and estoque.empresa=") +
                           D + QStringLiteral(".empresa ") + semDois);
            poe(3, m.ladoFornecedor ? fornec : cliente);
            poe(4, receber);
            poe(5, empresa);
            poe(6, vendedor);
            poe(7, logo, logoGeral, QStringLiteral("logomarca"));
            break;
        // The left join keeps the header row even when its seller is not in `vendedor`.
        case u'E':
            poe(1, QStringLiteral("select * from ") + H + QStringLiteral(" left join vendedor on vendedor.nome=") + H +
                       QStringLiteral(".vendedor where ") + H + QStringLiteral(".Empresa=") + e + QStringLiteral(" and numero=") + n);
            poe(2, QStringLiteral("select * from ") + D + QStringLiteral(" inner join estoque on estoque.codigo=") + D +
                       QStringLiteral(".codigo  and estoque.empresa=") + D + QStringLiteral(".empresa") + semDois +
                       QStringLiteral(" order by estoque.localizacao,") + D + QStringLiteral(".codigo"));
            parteB();
            poe(4, receber);
            poe(5, empresa);
            poe(6, vendedor);
            poe(7, logo, logoGeral, QStringLiteral("logomarca"));
            // At most one product row, with no filter tying it to the movement.
            poe(8, QStringLiteral("select codigo,descricao,recno,id_est,peso from estoque limit 0,1"));
            break;
        // A null letter, as on rows that are not templates, leaves the list empty.
        default:
            break;
    }
    return q;
}
