/*
 * Maps a key press on a column of the sales screen to plain data: a ready search description, a
 * replacement text, an enum value or a list of strings. The look-up functions compare the
 * lowercased column name branch by branch, and a match is built through one shared helper that
 * fills the search arguments. An empty optional means the key has no list on that column. Nothing
 * here touches a window, a dataset or shared mutable state, so the functions can be called in any
 * order and the caller carries out the result.
 */
#include "movement/AtalhosMovimento.h"

#include "core/Conversoes.h"

namespace {

// The null test is needed because in SQL a comparison with null is not true, so rows without a
// date would otherwise drop out.
const QString SemDemissao = QStringLiteral(" where Demissao<'1867-10-01' or Demissao is null");

// Optional parts stay at the defaults of the arguments when their pointer is null. Passing
// `direito` also names the searched table as the editor's table, so the two are set together.
PesquisaColunaLinha Lista(const char* tabela, const char* coluna, const QString& titulo, const QString& destino,
                          const QString& filtro = QString(), const char* extra2 = nullptr, const char* extra3 = nullptr,
                          const char* direito = nullptr, bool proxima = false) {
    PesquisaColunaLinha p;
    p.argumentos.tabela = QString::fromLatin1(tabela);
    p.argumentos.coluna1 = QString::fromLatin1(coluna);
    if (extra2) p.argumentos.coluna2 = QString::fromLatin1(extra2), p.argumentos.largura1 = 60, p.argumentos.largura2 = 40;
    // Runs after the two-column case and overwrites its widths: 60/40 becomes 50/25/25. The commas
    // keep all the assignments under the one `if`.
    if (extra3) p.argumentos.coluna3 = QString::fromLatin1(extra3), p.argumentos.largura1 = 50, p.argumentos.largura2 = 25,
                p.argumentos.largura3 = 25;
    p.argumentos.titulo = titulo;
    p.argumentos.filtro = filtro;
    if (direito) p.argumentos.direito = QString::fromLatin1(direito), p.argumentos.tabelaEditor = p.argumentos.tabela;
    p.destino = destino;
    p.proximaColuna = proxima;
    return p;
}

}  // namespace

std::optional<PesquisaColunaLinha> PesquisaLinhaF3(const QString& tipoTexto, const QString& coluna,
                                                   const QString& codigo, const QString& empresa, const QDate& hoje) {
    const QString c = coluna.toLower();
    if (c == u"fornecedor") {
        PesquisaColunaLinha p =
            Lista("fornec", "fantasia", QStringLiteral("Tabela de Fornecedores"), QStringLiteral("id_fornecedor"));
        // The list is searched by `fantasia` but the destination takes the supplier's id, so the
        // key column is named separately.
        p.argumentos.colunaChave = QStringLiteral("id_fornecedor");
        return p;
    }
    if (c == u"unidade")
        return Lista("Unidade", "descricao", QStringLiteral("Unidade Relacionada"), QStringLiteral("unidade"), QString(),
                     "unidade", "relacao");
    if (c == u"ipicst")
        return Lista("ipi", "Codigoipi", QStringLiteral("Situação tributária do IPI"), QStringLiteral("ipicst"), QString(),
                     "DescricaoIpi", nullptr, "ipiver", true);
    if (c == u"sittrib")
        return Lista("tributo", "Codigo", QStringLiteral("Situação tributária"), QStringLiteral("sittrib"), QString(),
                     "empresa", "Descricao", "vertributo", true);
    if (c == u"lote") {
        QString filtro = QStringLiteral("where Codigo=") + Aspas(codigo) + QStringLiteral(" and Empresa=") + Aspas(empresa);
        // The limit includes the day itself: with 5 March 2024 a lot expiring on 2024-03-05 is
        // still listed. A lot with a null expiry fails the comparison and is left out.
        if (tipoTexto != u"Compra")
            filtro += QStringLiteral(" and validade>=") + Aspas(hoje.toString(QStringLiteral("yyyy-MM-dd")));
        return Lista("Validade", "Lote", QStringLiteral("Lote de Validade"), QStringLiteral("lote"), filtro, "Saldo",
                     "Validade");
    }
    if (c == u"vendedor")
        return Lista("Vendedor", "Nome", QStringLiteral("Relação de Funcionários"), QStringLiteral("vendedor"), SemDemissao,
                     "Tipo", "Empresa");
    return std::nullopt;
}

std::optional<PesquisaColunaLinha> PesquisaCabecalhoF3(const QString& tipoTexto, const QString& coluna,
                                                       const QString& rotuloCliente) {
    const QString c = coluna.toLower();
    // The label decides here, not the movement kind, so changing that label's text also turns this
    // list off.
    if (c == u"nomecliente" && rotuloCliente.contains(QLatin1String("Fornecedor [F3]"))) {
        PesquisaColunaLinha p = Lista("Fornec", "Fantasia", QStringLiteral("Relação de Fornecedores"),
                                      QStringLiteral("id_fornecedor"), QString(), "cgc");
        p.argumentos.colunaChave = QStringLiteral("id_fornecedor");
        return p;
    }
    if (c == u"natureza")
        return Lista("Natureza", "Codigo", QStringLiteral("Natureza da Operação"), QStringLiteral("natureza"), QString(),
                     "Descricao", nullptr, "vernatureza", true);
    // `locate` gives 0 when the text does not occur, so sales with VN in `placa` are excluded; a
    // null `placa` yields null and is excluded too.
    if (c == u"placa" && tipoTexto == u"Devolução Venda Consignada")
        return Lista("Venda", "Numero", QStringLiteral("Vendas Consignadas"), QStringLiteral("placa"),
                     QStringLiteral("where Tipo='A' and locate('VN',placa)=0"), "Empresa", "Cliente");
    if (c == u"vendedor")
        return Lista("Vendedor", "Nome", QStringLiteral("Relação de Funcionários"), QStringLiteral("vendedor"), SemDemissao,
                     "Tipo", nullptr, nullptr, true);
    return std::nullopt;
}

std::optional<PesquisaColunaLinha> PesquisaLinhaF4(const QString& coluna) {
    if (coluna.toLower() != u"vendedor") return std::nullopt;
    return Lista("Revenda", "Fantasia", QStringLiteral("Relação de Revendas"), QStringLiteral("vendedor"), SemDemissao,
                 "Estado", "RazaoSocial");
}

QString TeclaDecimal(const QString& tituloColuna, bool colunaNumerica, const QString& texto) {
    if (texto != u"." && texto != u",") return texto;
    // Must precede the numeric test, or a point typed in a numeric "Ítem" column would become a
    // comma.
    if (tituloColuna == u"Ítem") return QStringLiteral(".");
    if (colunaNumerica && texto == u".") return QStringLiteral(",");
    return texto;
}

EnterCabecalho DestinoEnterCabecalho(const QString& coluna, int posicao, int quantidade) {
    const QString c = coluna.toLower();
    if (c == u"emissao" || c == u"numero" || c == u"maquina" || c == u"operador") return EnterCabecalho::Cliente;
    // With 10 columns, position 7 still moves right, while 8 and 9 go to the item grid.
    if (posicao < quantidade - 2) return EnterCabecalho::ProximaColuna;
    return EnterCabecalho::GradeItens;
}

EnterItens DestinoEnterItens(const QString& coluna, const QString& descricao, bool ultimaColuna, const QString& tipoTexto,
                             bool temReceber, bool podeMudarVendaPaga) {
    // Tested first, so it wins even when the description is the last column. A description of
    // blanks only does not count as empty.
    if (coluna.compare(u"descricao", Qt::CaseInsensitive) == 0 && descricao.isEmpty()) return EnterItens::DescartaLinha;
    if (!ultimaColuna) return EnterItens::ProximaColuna;
    if (tipoTexto == u"Compra" || !temReceber || podeMudarVendaPaga) return EnterItens::NovaLinha;
    return EnterItens::Fica;
}

QStringList MotivosPerda(const QString& tipoTexto) {
    if (tipoTexto != u"Perdas") return {};
    // The first entry is empty, so the named reasons start at index 1.
    return {QString(), QStringLiteral("Furto/Roubo"), QStringLiteral("Avaria"), QStringLiteral("Vencimento"),
            QStringLiteral("Apreensão/Recolhimento pela Anvisa")};
}
