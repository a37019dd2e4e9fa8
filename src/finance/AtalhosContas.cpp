/*
 * Turns a key press on the finance entries screen into a plain value, without running a query or
 * touching a widget: the button an Alt+letter stands for, or the search a function key opens on a
 * grid column. The first answer comes from a scan of a constant table by panel and key. The second
 * comes from comparing grid, column, label and key, after which small builders fill the search
 * arguments and, where wanted, the company lookup. Nothing is kept between calls, and the caller
 * carries out what is returned.
 */
#include "finance/AtalhosContas.h"

#include "core/Conversoes.h"
#include "core/Globais.h"

namespace AtalhosContas {

namespace {

// The pair of painel and tecla must stay unique, because the scan stops at the first match. The
// same letter may return under another panel: L gives BtCancelarDistribuir, BtLimparCampo or
// BtCancelar.
struct Linha {
    Painel painel;
    int tecla;
    const char* botao;
    // False lets the key work on a disabled button; the two panel cancel buttons and BtFiltroSiga
    // use it.
    bool exigeHabilitado;
};

// The distribution and filter panels take some letters for their own
// buttons while they are shown.
const Linha Tabela[] = {
    {Painel::Distribuir, Qt::Key_E, "BtExcluirDistribuir", true},
    {Painel::Distribuir, Qt::Key_L, "BtCancelarDistribuir", false},
    {Painel::Filtro, Qt::Key_C, "BtCancelarFiltro", false},
    {Painel::Filtro, Qt::Key_F, "BtFiltroSiga", false},
    {Painel::Filtro, Qt::Key_L, "BtLimparCampo", true},
    {Painel::Filtro, Qt::Key_P, "BtImprime", true},
    {Painel::Filtro, Qt::Key_W, "BtPreview", true},
    {Painel::Nenhum, Qt::Key_B, "BtBoleto", true},
    {Painel::Nenhum, Qt::Key_C, "BtConciliado", true},
    {Painel::Nenhum, Qt::Key_E, "BtExcluir", true},
    {Painel::Nenhum, Qt::Key_F, "BtFiltro", true},
    {Painel::Nenhum, Qt::Key_H, "BtCheque", true},
    {Painel::Nenhum, Qt::Key_K, "BtParlex", true},
    {Painel::Nenhum, Qt::Key_L, "BtCancelar", true},
    {Painel::Nenhum, Qt::Key_M, "BtComissao", true},
    {Painel::Nenhum, Qt::Key_N, "BtClonar", true},
    {Painel::Nenhum, Qt::Key_P, "BtImprimir", true},
    {Painel::Nenhum, Qt::Key_R, "BtRealizado", true},
    {Painel::Nenhum, Qt::Key_S, "BtGravar", true},
    {Painel::Nenhum, Qt::Key_U, "BtDistribuir", true},
    {Painel::Nenhum, Qt::Key_V, "BtVinculado", true},
    {Painel::Nenhum, Qt::Key_X, "BtBaixaMultipla", true},
    {Painel::Nenhum, Qt::Key_Z, "BtRefresh", true},
};

}  // namespace

Atalho BotaoDoAtalho(int tecla, Qt::KeyboardModifiers modificadores, Painel painel) {
    // The whole set of modifiers counts: Alt alone (the keypad flag aside).
    if ((modificadores & ~Qt::KeypadModifier) != Qt::AltModifier) return {};
    // A shown panel answers for its own letters only; the other letters
    // do nothing while it is up.
    for (const Linha& l : Tabela)
        if (l.painel == painel && l.tecla == tecla) return {QString::fromLatin1(l.botao), l.exigeHabilitado};
    // Alt+S under Painel::Filtro ends here: S has a row under Nenhum only, so BtGravar is not
    // offered while the filter is shown.
    return {};
}

namespace {

// The three labels are compared whole, spaces and case included. Changing one character here or
// where the label is set leaves the client column without searches.
const char* const RotuloCliente = "Cliente[F3] Func[F4] Reven[F5]";
const char* const RotuloFornecedor = "Fornec[F3] Funcion[F4] Indica[F5] Reven[F6]";
const char* const RotuloRevenda = "Revenda [ F3 ] Funcionário [ F4 ]";

// `filtro` brings its own leading " where ", so an empty one means no restriction.
Pesquisa Janela(const char* tabela, const char* coluna, const QString& filtro, const char* titulo,
                const QString& destino, const QString& conexao = QStringLiteral("ZelvarRede")) {
    Pesquisa p;
    p.argumentos.tabela = QString::fromUtf8(tabela);
    p.argumentos.conexao = conexao;
    p.argumentos.coluna1 = QString::fromUtf8(coluna);
    p.argumentos.titulo = QString::fromUtf8(titulo);
    p.argumentos.filtro = filtro;
    p.destino = destino;
    return p;
}

// Works on a copy and returns it, so it can wrap a Janela call. The table given here serves the
// company lookup and is independent of argumentos.tabela, the one searched.
Pesquisa ComEmpresa(Pesquisa p, const char* tabela, const char* coluna, const char* quem) {
    p.tabelaEmpresa = QString::fromUtf8(tabela);
    p.colunaNome = QString::fromUtf8(coluna);
    p.quem = QString::fromUtf8(quem);
    return p;
}

}  // namespace

// The company column is settled first, for both grids. The Lista block then returns on every path,
// so what follows it applies to Distribuicao only. For example, F6 under the supplier label opens
// the resellers on Lista but gives nothing on Distribuicao.
std::optional<Pesquisa> PesquisaDaTecla(Grade grade, const QString& campo, const QString& rotuloCliente, int tecla,
                                        const QString& empresa) {
    // Column names are matched in lower case; `destino` keeps the caller's spelling, or the fixed
    // "Cliente".
    const QString c = campo.toLower();
    const QString cliente = QStringLiteral("Cliente");
    const QString semDemissao = QStringLiteral("Demissao='' or Demissao is null");
    // No brackets are needed while the "or" is the whole condition; joining another test with
    // "and" would require them.
    const QString revendedores = QStringLiteral(" where ") + semDemissao;
    // The employee's dismissal test is bracketed so that it cannot let the
    // other companies' employees in.
    const QString funcionarios =
        QStringLiteral(" where empresa=") + Aspas(empresa) + QStringLiteral(" and (") + semDemissao + QStringLiteral(")");
    const bool rCliente = rotuloCliente == QString::fromUtf8(RotuloCliente);
    const bool rFornec = rotuloCliente == QString::fromUtf8(RotuloFornecedor);
    const bool rRevenda = rotuloCliente == QString::fromUtf8(RotuloRevenda);
    if (c == u"empresa" && tecla == Qt::Key_F3) {
        // Janela takes literals, so the table name known only at run time is set on the next line.
        Pesquisa p = Janela("", "Descricao", QString(), "Empresas do Grupo", campo, QStringLiteral("tmp"));
        p.argumentos.tabela = TabelaTempEmpresaV;
        return p;
    }
    if (grade == Grade::Lista) {
        if (c == u"loteconta" && tecla == Qt::Key_F3)
            return Janela("conta", "ClienteConta", QStringLiteral(" where layoutcnab<>''"), "Contas bancárias", campo);
        if (c != u"cliente") return std::nullopt;
        if (rCliente) {
            if (tecla == Qt::Key_F3) {
                // No window opens here, so the arguments stay empty and the receiving column has
                // to be set by hand.
                Pesquisa p = ComEmpresa(Pesquisa{}, "cliente", "Fantasia", "cliente");
                p.destino = cliente;
                p.fichaCliente = true;
                return p;
            }
            if (tecla == Qt::Key_F4)
                return ComEmpresa(Janela("Vendedor", "Nome", funcionarios, "Relação de Funcionários", cliente), "vendedor",
                                  "Nome", "funcionário");
            if (tecla == Qt::Key_F5) return Janela("Revenda", "Fantasia", revendedores, "Relação de Revendedor", cliente);
        } else if (rFornec) {
            if (tecla == Qt::Key_F3)
                return ComEmpresa(Janela("Fornec", "Fantasia", QString(), "Relação de Fornecedores", cliente), "Fornec",
                                  "Fantasia", "fornecedor");
            if (tecla == Qt::Key_F4)
                return ComEmpresa(Janela("Vendedor", "Nome", funcionarios, "Relação de Funcionários", cliente), "vendedor",
                                  "Nome", "funcionário");
            if (tecla == Qt::Key_F5) return Janela("Indica", "Indicacao", QString(), "Relação de Indicadores", cliente);
            if (tecla == Qt::Key_F6) return Janela("revenda", "fantasia", QString(), "Relação de Revendas", cliente);
        } else if (rRevenda) {
            if (tecla == Qt::Key_F3) return Janela("Revenda", "Fantasia", revendedores, "Relação de Revendedor", cliente);
            if (tecla == Qt::Key_F4) return Janela("Vendedor", "Nome", funcionarios, "Relação de Funcionários", cliente);
        }
        // An unknown label or key stops here instead of falling into the distribution grid's rules
        // below.
        return std::nullopt;
    }
    if (c == u"formapagamento" && tecla == Qt::Key_F3)
        return Janela("formapag", "Descricao", QString(), "Formas de Pagamento", campo);
    if (c != u"cliente") return std::nullopt;
    // On this grid no search goes through ComEmpresa, so the company question does not arise from
    // it.
    if (rCliente) {
        if (tecla == Qt::Key_F3) {
            Pesquisa p = Janela("Cliente", "Fantasia", QString(), "Relação de Clientes", cliente);
            p.argumentos.direito = QStringLiteral("aeivercliente");
            return p;
        }
        if (tecla == Qt::Key_F5) return Janela("Revenda", "Fantasia", revendedores, "Relação de Revendedor", cliente);
        if (tecla == Qt::Key_F4) {
            // A filled result with soAvanca differs from nullopt: the caller can tell "move on"
            // from "this key does nothing here".
            Pesquisa p;
            p.destino = cliente;
            p.soAvanca = true;
            return p;
        }
    } else if (rFornec) {
        if (tecla == Qt::Key_F3) return Janela("fornec", "Fantasia", QString(), "Relação de Fornecedores", cliente);
        if (tecla == Qt::Key_F4) return Janela("Vendedor", "Nome", QString(), "Relação de Funcionários", cliente);
        if (tecla == Qt::Key_F5) return Janela("Indica", "Indicacao", QString(), "Relação de Indicadores", cliente);
    }
    return std::nullopt;
}

QString PerguntaEmpresa(const QString& usuario, const QString& empresaLancamento, const QString& quem,
                        const QString& empresaEscolhida) {
    // The text fixes "do" before `quem`, so the word passed must be masculine, as in "da empresa
    // do fornecedor escolhido".
    return usuario + QStringLiteral(", a empresa definida nesse lançamento [") + empresaLancamento +
           QStringLiteral("] está diferente da empresa do ") + quem + QStringLiteral(" escolhido [") + empresaEscolhida +
           QStringLiteral("] deseja alterar ?");
}

}  // namespace AtalhosContas
