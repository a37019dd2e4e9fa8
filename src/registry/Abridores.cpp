#include "registry/Abridores.h"

#include <QSet>

namespace {

QString S(const char* t) { return QString::fromUtf8(t); }

// One row: the common fields first, the rarer ones set by the caller.
DefinicaoAbridor Linha(const char* nome, const char* tabela, const char* ordem, const char* legenda,
                       const char* direito, ModoAbridor modo, unsigned opcoes = 0) {
    DefinicaoAbridor d;
    d.nome = S(nome);
    d.tabela = S(tabela);
    d.ordem = S(ordem);
    d.legenda = S(legenda);
    d.direito = S(direito);
    d.modo = modo;
    d.opcoes = opcoes;
    return d;
}

std::vector<DefinicaoAbridor> MontaCatalogo() {
    using M = ModoAbridor;
    std::vector<DefinicaoAbridor> c;
    // ---- addresses and people ------------------------------------------------------------
    c.push_back(Linha("EditarEstado", "estado", "codigo", "Estados / Províncias", "estado{acao}", M::Argumento,
                      AbrImprime));
    c.push_back(Linha("EditarCidade", "cidade", "cidade", "Tabela de cidades", "true", M::Modal));
    c.back().filtro = S("cidade");
    c.push_back(Linha("EditarBairro", "bairro", "bairro", "Tabela de bairro", "bairro{acao}", M::Modal));
    c.push_back(Linha("EditarLogradouro", "logradouro", "logradouro", "Tabela de ogradouro", "logradouro{acao}",
                      M::Modal));
    c.push_back(Linha("EditarCep", "cep", "", "CEP - Mostrado apenas os 100 primeiros", "cep{acao}", M::Argumento));
    c.back().sql = S("select * from cep order by cep limit 0,100");
    c.back().filtro = S("cep");
    c.push_back(Linha("EditarPais", "pais", "id_pais", "Tabela de países", "pais{acao}", M::Argumento));
    c.push_back(Linha("EditarCivil", "civil", "descricao", "Tabela de Estado Civil", "true", M::Modal,
                      AbrImprimeLivre));
    c.push_back(Linha("EditarProfissao", "profissao", "descricao", "Tabela de Profissões", "secundariaprofissao{acao}",
                      M::Modal, AbrImprime));
    c.push_back(Linha("EditarSituacao", "situacao", "situacao", "Tabela de Situação", "situacaosecundaria{acao}",
                      M::Modal));
    c.push_back(Linha("EditarAtividad", "atividad", "atividade", "Atividade de Cliente e Fornecedor",
                      "cliente{acao}atividadetipocli", M::Modal, AbrImprime));
    c.push_back(Linha("EditarTipoCli", "tipocli", "tipo", "Tipo de Cliente", "tipocli{acao}", M::Argumento));
    c.push_back(Linha("EditarTipoSer", "tiposer", "descricao", "Tabela de Situação", "tiposervico{acao}", M::Argumento,
                      AbrImprime));
    c.push_back(Linha("EditarCiente", "ciente", "descricao", "Mídia de indicação", "origemindicacao{acao}", M::Modal));
    c.push_back(Linha("EditarIndica", "indica", "indicacao", "Quem está Indicando", "indicacao{acao}", M::Argumento,
                      AbrImprime));
    c.back().janela = S("max");
    // ---- the three extra tables of the products, named by the configuration -----------------------
    c.push_back(Linha("EditarExtra1", "extra1", "descricao", "Tabela de {extra1}", "true", M::Modal));
    c.back().filtro = S("extra1");
    c.push_back(Linha("EditarExtra2", "extra2", "descricao", "Tabela de {extra2}", "true", M::Modal));
    c.push_back(Linha("EditarExtra3", "extra3", "descricao", "Tabela de {extra3}", "true", M::Modal));
    // ---- other general lists --------------------------------------------------------------------------
    c.push_back(Linha("EditarDolar", "dolar", "data desc", "Dolar diário", "Dolar{Acao}", M::Argumento, AbrImprime));
    c.push_back(Linha("EditarTabOcor", "tabocor", "ocorrencia", "Tabela de Ocorrência", "tabelaocorrencia{acao}",
                      M::Argumento));
    c.push_back(Linha("EditarDescConvenio", "", "", "Desconto por convênio", "conveniodesconto{acao}", M::Argumento));
    c.back().conjunto = S("DescConvenio");
    c.push_back(Linha("EditarMotivoCancela", "motivocancela", "descricao", "Motivo cancelamento",
                      "castellanymotivocanelamento{acao}", M::Argumento));
    c.push_back(Linha("EditarDestino", "destino", "destino", "Tabela de destino de produção", "tabeladestino{acao}",
                      M::Argumento));
    c.push_back(Linha("EditarJusTipo", "justipo", "descricao", "Tipo de contrato", "justipo{acao}", M::Modal));
    c.push_back(Linha("EditarJusStatus", "jusstatus", "descricao", "Status de contrato", "jusstatus{acao}", M::Modal));
    c.push_back(Linha("EditarGrupoBens", "grupobens", "descricao", "Grupo de Bens", "bensgrupo{acao}", M::Modal));
    c.push_back(Linha("EditarSubGrupoBens", "subgrupobens", "descricao", "Sub Grupo de Bens", "benssubgrupo{acao}",
                      M::Modal));
    c.push_back(Linha("EditarVendedorGrupoSalario", "", "", "Tabela de grupo de salário", "vendedorgruposalario{acao}",
                      M::Modal, AbrImprime));
    c.back().conjunto = S("VendedorGrupoSalario");
    c.back().memoColuna = S("funcao");
    c.back().memoLegenda = S("Responsabilidades do grupo");
    c.back().pgTag = 20;
    c.push_back(Linha("EditarPontoOco", "pontooco", "descricao", "Ocorrência de Registro de Frequência",
                      "pontoeletronicoocorrencia{acao}", M::Livre, AbrComplemento | AbrPaginaBaixo));
    c.back().memoColuna = S("objetivo");
    c.back().memoLegenda = S("Descrição da Ocorrência");
    c.back().pgTag = 45;
    c.push_back(Linha("EditarTransportadora", "transpor", "nome", "Tabela de Transportadora", "true", M::Livre));
    // Two lists of the union's registration screens, read as they stand.
    c.push_back(Linha("EditarOrgaoExpedidor", "orgaoexpedidor", "", "Orgão Expedidor", "telsuorgao{acao}", M::Modal,
                      AbrAbreAntes));
    c.back().sql = S("select recno,descricao,sigla FROM orgaoexpedidor");
    c.push_back(Linha("Editardocumento", "documentoidentificacao", "", "Documento Comprador", "telsudocumento{acao}",
                      M::Modal, AbrAbreAntes));
    c.back().sql = S("select recno,descricao,codigo FROM documentoidentificacao");
    return c;
}

}  // namespace

const std::vector<DefinicaoAbridor>& CatalogoAbridores() {
    static const std::vector<DefinicaoAbridor> catalogo = MontaCatalogo();
    return catalogo;
}

const DefinicaoAbridor* ProcuraAbridor(const QString& nome) {
    for (const DefinicaoAbridor& d : CatalogoAbridores())
        if (d.nome == nome) return &d;
    return nullptr;
}

QString ChaveAbridor(const QString& padrao, const QString& acao) {
    if (padrao == u"true" || padrao == u"false") return padrao;
    QString chave = padrao;
    const QString capitalizada = acao.left(1).toUpper() + acao.mid(1);
    chave.replace(QStringLiteral("{acao}"), acao);
    chave.replace(QStringLiteral("{Acao}"), capitalizada);
    return chave;
}

QString SqlAbridor(const DefinicaoAbridor& d) {
    if (!d.sql.isEmpty()) return d.sql;
    if (!d.conjunto.isEmpty()) return QString();
    return QStringLiteral("select * from ") + d.tabela + QStringLiteral(" order by ") + d.ordem;
}

QString LegendaAbridor(const DefinicaoAbridor& d, const QString& extra1, const QString& extra2, const QString& extra3) {
    QString l = d.legenda;
    l.replace(QStringLiteral("{extra1}"), extra1);
    l.replace(QStringLiteral("{extra2}"), extra2);
    l.replace(QStringLiteral("{extra3}"), extra3);
    return l;
}

QString ModoDoAbridor(const DefinicaoAbridor& d, const QString& argumento) {
    switch (d.modo) {
    case ModoAbridor::Argumento: return argumento;
    case ModoAbridor::Modal: return QStringLiteral("M");
    case ModoAbridor::Livre: return QString();
    }
    return argumento;
}

QStringList ChavesAbridores() {
    QStringList chaves;
    QSet<QString> vistas;
    for (const DefinicaoAbridor& d : CatalogoAbridores()) {
        QStringList acoes{QStringLiteral("excluir"), QStringLiteral("incluir"), QStringLiteral("alterar")};
        if (d.opcoes & AbrImprime) acoes << QStringLiteral("imprimir");
        for (const QString& a : acoes) {
            const QString k = ChaveAbridor(d.direito, a).toLower();
            if (k == u"true" || k == u"false" || vistas.contains(k)) continue;
            vistas.insert(k);
            chaves << k;
        }
    }
    return chaves;
}
