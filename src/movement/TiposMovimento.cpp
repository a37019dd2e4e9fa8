/*
 * Keeps the fixed table of movement kinds and answers what the rest of the program asks of it. The
 * table is built once, on the first call, and the two lookups scan it in order and hand out
 * pointers into it, so a pointer stays good for the whole run and must not be deleted. The display
 * name depends on the running module, while the stock lists come from the loaded configuration or
 * its defaults. The last function needs no table and maps a movement table to its history table.
 */
#include "movement/TiposMovimento.h"

#include "core/Globais.h"
#include "schema/CarregaConfiguracao.h"

namespace {

TipoMovimentoDef Tipo(const char* codigo, const char16_t* nome, const char16_t* alternativo, const char* tabela,
                      const char* prefixo, const char* tabelaNumero) {
    // The line table is derived from the header table: "venda" gives "vendadet" and "os" gives
    // "osdet".
    const QString t = QString::fromLatin1(tabela);
    return {QString::fromLatin1(codigo), QString::fromUtf16(nome), QString::fromUtf16(alternativo), t,
            t + QStringLiteral("det"), QString::fromLatin1(prefixo), QString::fromLatin1(tabelaNumero)};
}

}  // namespace

const QList<TipoMovimentoDef>& TiposMovimento() {
    static const QList<TipoMovimentoDef> tipos = {
        Tipo("0", u"Ordem de Serviço", u"Adesão", "os", "OS", "Os"),
        Tipo("1", u"Venda", u"", "venda", "VN", "Venda"),
        Tipo("2", u"Compra", u"", "venda", "CP", "Venda"),
        Tipo("3", u"Orçamento", u"", "os", "OR", "Os"),
        Tipo("4", u"Entrada Interna", u"Transferência Entrada", "venda", "EI", "Venda"),
        Tipo("5", u"Saída Interna", u"Transferência Saída", "venda", "SI", "Venda"),
        Tipo("6", u"Pedido Cliente", u"Desenvolvimento", "venda", "PD", "Venda"),
        Tipo("7", u"Devolução do Cliente", u"", "venda", "DV", "Venda"),
        Tipo("8", u"Devolução para Fornecedor", u"", "venda", "DF", "Venda"),
        Tipo("9", u"Pedido para Fornecedor", u"", "venda", "PF", "Venda"),
        Tipo("A", u"Venda Consignada", u"", "venda", "VC", "Venda"),
        Tipo("B", u"Devolução Venda Consignada", u"", "venda", "CD", "Venda"),
        Tipo("C", u"Cancelada", u"", "venda", "", ""),
        Tipo("D", u"Pré-Pedido", u"Nova Versão", "venda", "PP", "Venda"),
        Tipo("E", u"Expedição", u"", "venda", "EX", "Venda"),
        Tipo("F", u"Compra Consignada", u"", "venda", "CC", "Venda"),
        Tipo("H", u"Reserva", u"", "venda", "RS", "Venda"),
        Tipo("I", u"Grade Entrada", u"", "venda", "GE", "Venda"),
        Tipo("J", u"Reserva Cancelada", u"", "venda", "", ""),
        Tipo("L", u"Locação", u"", "venda", "LO", "Venda"),
        Tipo("M", u"Grade Saída", u"", "venda", "GS", "Venda"),
        Tipo("P", u"Perdas", u"", "venda", "PE", "Venda"),
        Tipo("S", u"Frete / Remessa", u"", "venda", "FR", "Venda"),
        Tipo("T", u"Transportes", u"", "venda", "TR", "Venda"),
        Tipo("U", u"Consumo", u"", "venda", "US", "Venda"),
        Tipo("W", u"Teste", u"", "venda", "TE", "Venda"),
    };
    return tipos;
}

const TipoMovimentoDef* TipoPorCodigo(const QString& codigo) {
    for (const auto& t : TiposMovimento())
        if (t.codigo == codigo) return &t;
    return nullptr;
}

const TipoMovimentoDef* TipoPorNome(const QString& nome) {
    // Both names match whichever module is running. Without the isEmpty test an empty name would
    // return kind 1, the first one that has no alternative.
    for (const auto& t : TiposMovimento())
        if (t.nome == nome || (!t.alternativo.isEmpty() && t.alternativo == nome)) return &t;
    return nullptr;
}

bool ModuloCastellany() { return NomeModulo.toUpper() == QLatin1String("ZELVARCASTELLANY"); }

QString NomeTipoMovimento(const TipoMovimentoDef& tipo) {
    return ModuloCastellany() && !tipo.alternativo.isEmpty() ? tipo.alternativo : tipo.nome;
}

bool TipoEm(const QString& codigo, const QString& conjunto) {
    // Qt finds an empty text inside any text, so the empty code has to be ruled out first.
    return !codigo.isEmpty() && conjunto.contains(codigo);
}

QString TiposSomaEstoque() {
    // An empty list means "use the default", so the configuration cannot say "no kind" by leaving
    // it blank.
    return ConfigGlobal.TiposSomaEstoque.isEmpty() ? TiposSomaEstoquePadrao : ConfigGlobal.TiposSomaEstoque;
}
QString TiposSubtraiEstoque() {
    return ConfigGlobal.TiposBaixaEstoque.isEmpty() ? TiposBaixaEstoquePadrao : ConfigGlobal.TiposBaixaEstoque;
}
QString TiposSemEstoque() {
    return ConfigGlobal.TiposSemEstoque.isEmpty() ? TiposSemEstoquePadrao : ConfigGlobal.TiposSemEstoque;
}

QString TabelaHistorico(const QString& tabela) {
    // Only the comparison ignores case: "Venda" gives "movihst", but a name without a twin keeps
    // its own spelling.
    const QString t = tabela.toLower();
    if (t == QLatin1String("venda")) return QStringLiteral("movihst");
    if (t == QLatin1String("vendadet")) return QStringLiteral("dethst");
    if (t == QLatin1String("os")) return QStringLiteral("oshst");
    if (t == QLatin1String("osdet")) return QStringLiteral("osdethst");
    return tabela;
}
