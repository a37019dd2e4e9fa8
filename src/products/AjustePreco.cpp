/*
 * Keeps this workstation's list of products and new sale prices in the local database and carries
 * it over to the product register on the shared connection. Products enter one by one, looked up
 * by PegaPrecoAjuste and appended by IncluiAjustePreco, or in bulk through CapturaAjustePreco.
 * AplicaAjustePreco then reads the list, updates the register inside one transaction, and logs the
 * changes and empties the list only after the commit. The two sides meet through id_estoque, which
 * holds the product's recno in the register.
 */
#include "products/AjustePreco.h"
#include "products/EstDbInterno.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Transacao.h"
#include "platform/sys/CoresPadrao.h"
#include "platform/sys/MascaraNumerica.h"

#include <algorithm>

namespace {

Conexao& rede() { return FormProceda->ZelvarRede; }
Conexao& local() { return FormProceda->ZelvarLocal; }

QString T(const Consulta& c, const char* campo) { return c.campo(QString::fromLatin1(campo)).comoTexto().trimmed(); }
double R(const Consulta& c, const char* campo) { return c.campo(QString::fromLatin1(campo)).comoReal(); }

// A refusal: the message in red; with a control, it takes the focus and the
// action ends there.
void Recusa(const QString& texto, QWidget* foco) {
    Mensagem(texto, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha, 0, 0, foco);
}

// Only the answer SIM counts as consent; any other result of the dialog declines.
bool Questiona(const QString& texto) {
    return Mensagem(texto, QStringLiteral("Responda-me"), QStringLiteral("?"), 0, CorAmarela) == u"SIM";
}

QString Dinheiro(double valor) { return FormataValorMascara(valor, QStringLiteral("#,##0.00")); }

}  // namespace

// A setting outside 0 to 4 is pulled to the nearer limit: 6 gives 4, -1 gives 0.
int CasasPrecoAjuste() { return std::clamp(estdb::Decimais(), 0, 4); }

double PrecoNovoAjuste(double digitado) { return ArredondaCasas(CasasPrecoAjuste(), digitado); }

namespace {

// Key columns and key values are paired by their position between semicolons. BuscaValor leaves
// the requested columns in the shared ValoresBusca, so they are copied out before another lookup
// can replace them.
ProdutoAjustePreco LeBusca(const QString& chaves, const QString& codigo, const QString& empresa) {
    ProdutoAjustePreco p;
    if (BuscaValor(QStringLiteral("estoque"), &rede(), chaves, codigo + u';' + empresa,
                   QStringLiteral("recno,CodigoFornecedor,Descricao,precovenda,ativo,codigo"))
            .isEmpty())
        return p;
    p.achado = true;
    // Positions start at 1 and follow the column list requested above; a column added or moved
    // there shifts these indexes.
    p.recno = ValoresBusca[1];
    p.codigoFornecedor = ValoresBusca[2];
    p.descricao = ValoresBusca[3];
    p.precoVenda = TextoParaFloat(ValoresBusca[4]);
    p.ativo = ValoresBusca[5];
    p.codigo = ValoresBusca[6];
    return p;
}

}  // namespace

QString TabelaListaAjustePreco() { return TabelaAjustePreco; }

ProdutoAjustePreco PegaPrecoAjuste(const QString& codigo, const QString& empresa, QWidget* foco) {
    ProdutoAjustePreco p = LeBusca(QStringLiteral("codigo;empresa"), codigo, empresa);
    if (p.achado) {
        // An inactive product found by its own code ends the search here: the code is not tried
        // again as a factory code, where the state would not matter.
        if (p.ativo == u"N") {
            Recusa(QStringLiteral("produto [") + p.codigo + QStringLiteral("] [") + p.descricao +
                       QStringLiteral("] está inativo não pode ser alterado preço !!!"),
                   foco);
            return {};
        }
        return p;
    }
    // By the factory code the product is taken whatever its state.
    p = LeBusca(QStringLiteral("CodigoFornecedor;empresa"), codigo, empresa);
    if (!p.achado) {
        Recusa(QStringLiteral("Código não encontrado !!!"), foco);
        return {};
    }
    p.porFabrica = true;
    return p;
}

bool IncluiAjustePreco(const QString& empresa, const ProdutoAjustePreco& produto, double digitado, QWidget* foco) {
    const double precoNovo = PrecoNovoAjuste(digitado);
    // Tested after the rounding: with 2 decimals, 0.004 becomes 0 and is refused. The negated form
    // also refuses a NaN, which a test for "<= 0" would let through.
    if (!(precoNovo > 0)) {
        Recusa(QStringLiteral("o valor não pode ser menor ou igual a zero !!!"), foco);
        return false;
    }
    // Silent, since PegaPrecoAjuste has already shown the message for a product it did not find.
    if (!produto.achado) return false;
    return ExecutaSqlLocal(QStringLiteral("insert into ") + TabelaListaAjustePreco() +
                           QStringLiteral(" (empresa,codigo,Descricao,CodigoFornecedor,precoatual,id_estoque,preconovo) ") +
                           QStringLiteral("  VALUES (") +
                           QStringList{Aspas(empresa), Aspas(produto.codigo), Aspas(produto.descricao),
                                       Aspas(produto.codigoFornecedor), Aspas(FloatSql(produto.precoVenda)),
                                       Aspas(produto.recno), Aspas(FloatSql(precoNovo))}
                               .join(u',') +
                           u')');
}

int CapturaAjustePreco(const QString& empresa, const FiltroCapturaAjuste& filtro) {
    if (empresa.trimmed().isEmpty()) {
        Recusa(UsuarioLogado + QStringLiteral(", você deve definir qual a empresa que quer fazer ajuste !!!"), nullptr);
        return -1;
    }
    // An empty condition means the whole company and leads to the branch that replaces the list.
    const QString condicao = CondicaoCapturaAjuste(filtro);
    QString sql;
    if (!condicao.isEmpty()) {
        if (!Questiona(UsuarioLogado + QStringLiteral(", deseja importar os produtos do arquivo de estoque = ") + condicao +
                       QStringLiteral(" ?")))
            return -1;
        sql = QStringLiteral("select recno,codigo,CodigoFornecedor,Descricao,precovenda,unidade,ativo from estoque where ") +
              condicao + QStringLiteral(" and ativo<>'N' and TipoProduto='Produto' and Empresa=") + Aspas(empresa);
    } else {
        if (!Questiona(UsuarioLogado + QStringLiteral(", deseja importar todos os Produtos da Empresa [") + empresa +
                       QStringLiteral("] ?")))
            return -1;
        sql = QStringLiteral("select codigo,CodigoFornecedor,Descricao,saldo,unidade,ativo,precovenda,recno from estoque "
                             "where TipoProduto='Produto' and ativo<>'N' and Empresa=") +
              Aspas(empresa);
        // Told by LimpaTabelaTmp: the list is replaced, not added to.
        if (!LimpaTabelaTmp(TabelaListaAjustePreco(), QStringLiteral("local"))) return 0;
    }
    Consulta q(&rede());
    if (!AbreSql(q, rede(), sql) || !q.ativo()) return 0;
    // Written in batches: a whole company's register is thousands of rows.
    const QString inicio = QStringLiteral("insert into ") + TabelaListaAjustePreco() +
                           QStringLiteral(" (Codigo,CodigoFornecedor,Descricao,precoatual,id_estoque) values ");
    QStringList valores;
    int escritas = 0;
    // Writes the pending rows as one insert and empties the buffer. escritas grows only when the
    // insert succeeded, so a refused batch is not in the returned number; an empty buffer is
    // skipped, as an insert without values is not valid SQL.
    const auto grava = [&] {
        if (valores.isEmpty()) return;
        if (ExecutaSqlLocal(inicio + valores.join(u','))) escritas += int(valores.size());
        valores.clear();
    };
    for (q.primeiro(); !q.eof(); q.proximo()) {
        valores << u'(' +
                       QStringList{Aspas(T(q, "codigo")), Aspas(T(q, "CodigoFornecedor")), Aspas(T(q, "Descricao")),
                                   FloatSql(R(q, "precovenda")), Aspas(T(q, "recno"))}
                           .join(u',') +
                       u')';
        // 450 rows are written here as 200 and 200, and the call after the loop writes the last
        // 50.
        if (valores.size() >= 200) grava();
    }
    grava();
    return escritas;
}

QString DetalheLogAjustePreco(const QString& codigo, const QString& descricao, double precoAtual, double precoNovo) {
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("código [") + codigo + u']' + crlf + QStringLiteral("descrição [") + descricao + u']' + crlf +
           QStringLiteral("valor antigo [") + Dinheiro(precoAtual) + u']' + crlf + QStringLiteral("valor novo [") +
           Dinheiro(precoNovo) + u']' + crlf;
}

// Gathers the log details during the updates and writes them only once the commit has succeeded.
// An empty list also commits and reports success, with alterados at 0.
ResultadoAjustePreco AplicaAjustePreco(const QString& ordem) {
    ResultadoAjustePreco r;
    Consulta lista(&local());
    if (!AbreSql(lista, local(), QStringLiteral("select * from ") + TabelaListaAjustePreco() + ordem) || !lista.ativo()) {
        r.erro = local().erro().mensagem;
        return r;
    }
    QStringList detalhes;
    QString falha;
    {
        // The watch and the transaction live only in this block, so the transaction is over before
        // RegistraLog runs.
        VigiaFalhasSql vigia;
        Transacao t(rede());
        bool falhou = !t.iniciada();
        if (falhou) falha = rede().erro().mensagem;
        for (lista.primeiro(); !falhou && !lista.eof(); lista.proximo()) {
            const double novo = R(lista, "preconovo");
            // A row whose new price is not above 0 leaves the register untouched and is not
            // counted.
            if (novo > 0) {
                // precovendaantigo is assigned first so that it takes the earlier price even on a
                // server that evaluates assignments from left to right: with precovenda at 10 and
                // a new price of 12, it ends as 10 and precovenda as 12. A failure noted by the
                // watch stops the loop even when the call itself returned true.
                if (!ExecutaSql(QStringLiteral("update estoque set precovendaantigo=precovenda,precovenda=") + FloatSql(novo) +
                                    QStringLiteral(" where recno=") + Aspas(T(lista, "id_estoque")),
                                nullptr, false) ||
                    vigia.falhas() > 0) {
                    falhou = true;
                    break;
                }
                ++r.alterados;
            }
            detalhes << DetalheLogAjustePreco(T(lista, "codigo"), T(lista, "descricao"), R(lista, "precoatual"), novo);
        }
        if (!falhou && !t.confirma()) {
            falhou = true;
            falha = rede().erro().mensagem;
        }
        if (falhou) {
            t.desfaz();
            // A failed begin or commit has already brought the connection's message; otherwise the
            // watch supplies the error and the command.
            if (falha.isEmpty()) falha = vigia.erro();
            if (!vigia.comando().isEmpty()) falha += QStringLiteral(" [") + vigia.comando() + u']';
            // Keeps falha from being empty after a failure, because the test below tells failure
            // from success by that text alone.
            if (falha.isEmpty()) falha = QStringLiteral("um produto foi recusado");
        }
    }
    if (!falha.isEmpty()) {
        // Written after the rollback, so that the row stays.
        RegistraLog(QStringLiteral("Ajuste de preço"), QStringLiteral("Não concluído, nenhum preço foi alterado: ") + falha);
        r.alterados = 0;
        r.erro = UsuarioLogado + QStringLiteral(", a alteração de preço não foi concluída e nenhum preço foi alterado: ") +
                 falha;
        Recusa(r.erro, nullptr);
        return r;
    }
    for (const QString& d : detalhes) RegistraLog(QStringLiteral("Ajuste de preço"), d);
    // The prices are changed; a list that stays has been told and is
    // replaced by the next capture.
    static_cast<void>(LimpaTabelaTmp(TabelaListaAjustePreco(), QStringLiteral("local")));
    r.aplicado = true;
    Mensagem(UsuarioLogado + QStringLiteral(", Alteraão de preço Realizado com Sucesso !!!"), QStringLiteral("Lembrete !!!"),
             QStringLiteral("OK"), 0, CorVerde);
    return r;
}
