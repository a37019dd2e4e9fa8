/*
 * Turns rows of related units into a UnidadeRelacionada, either by looking one up by company and
 * supplier code and leaving it in the global UnidadeRelacionadaEscolhida, or from a list row
 * handed in; both take the price from PrecoDoNivel.
 */
#include "products/UnidadeRelacionada.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Consulta.h"

QString PrecoDoNivel(const Consulta& linha, const QString& nivel) {
    static const char16_t* const colunas[] = {u"precovenda", u"precopromocao", u"precorevenda",
                                              u"precopromocaorevenda"};
    const qint64 n = TextoParaInteiro(nivel);
    // Levels count from 1 and the array from 0: "3" reads colunas[2], precorevenda, and if that is
    // 0.0 the text of precovenda is returned instead.
    if (n >= 1 && n <= 4) {
        const Campo preco = linha.campo(QStringView(colunas[n - 1]));
        if (preco.comoReal() != 0.0) return preco.comoTexto();
    }
    return linha.campo(u"precovenda").comoTexto();
}

bool EscolheUnidadePorCodigo(const QString& codigo, const QString& nivel, const QString& empresa) {
    Conexao& rede = FormProceda->ZelvarRede;
    Consulta unidade(&rede);
    if (!AbreTabela(unidade, rede, QStringLiteral("estoqueunidade"), QStringLiteral("*"),
                    QStringList{QStringLiteral("empresa"), QStringLiteral("codigofornecedor")},
                    QStringList{empresa, codigo}))
        return false;
    // Filled aside and assigned whole, so no field of an earlier choice stays behind.
    UnidadeRelacionada r;
    r.descricao = unidade.campo(u"descricao").comoTexto();
    r.idEstoque = unidade.campo(u"id_estoque").comoInteiro();
    r.unidade = unidade.campo(u"unidade").comoTexto();
    r.qtde = unidade.campo(u"qtde").comoTexto();
    r.preco = PrecoDoNivel(unidade, nivel);
    UnidadeRelacionadaEscolhida = r;
    return true;
}

UnidadeRelacionada UnidadeDaLista(const Consulta& linha, const QString& nivel) {
    // idEstoque is not taken from the row here.
    UnidadeRelacionada r;
    r.descricao = linha.campo(u"descricao").comoTexto();
    r.unidade = linha.campo(u"unidade").comoTexto();
    r.qtde = linha.campo(u"qtde").comoTexto();
    r.preco = PrecoDoNivel(linha, nivel);
    return r;
}
