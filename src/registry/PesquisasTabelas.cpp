/*
 * Holds the table of look-ups that grid columns offer, and the query conditions that go with them.
 * MontaPesquisas builds one entry per table and column, each carrying a function that produces the
 * search arguments, either the same for every record or worked out from the current one.
 * PesquisaDaColuna builds that list on its first call and afterwards only searches it. The
 * Pesquisa... helpers supply argument sets that several columns share, and CondicaoComponentesKit
 * builds a where clause on its own, apart from the list.
 */
#include "registry/PesquisasTabelas.h"

#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"

namespace {

// The literals go through UTF-8 because titles and filter values hold accented letters, as in
// 'Matéria Prima'; another decoding would change both the captions and the text compared in SQL.
QString S(const char* t) { return QString::fromUtf8(t); }

// Packs a search of up to three columns. A column that isn't used is passed as "" with width 0,
// and the single width after the three column widths goes to `largura`. The arguments are
// positional and mostly of the same type, so a swapped pair still compiles. `filtro` and `conexao`
// are not parameters: whoever needs them sets them on the returned value.
ArgumentosPesquisaF3 A(const char* tabela, const char* c1, const char* c2, const char* c3, int l1, int l2, int l3,
                       int largura, const char* chave, const char* titulo, const char* direito = "",
                       const char* tabelaEditor = "") {
    ArgumentosPesquisaF3 a;
    a.tabela = S(tabela);
    a.coluna1 = S(c1);
    a.coluna2 = S(c2);
    a.coluna3 = S(c3);
    a.largura1 = l1;
    a.largura2 = l2;
    a.largura3 = l3;
    a.largura = largura;
    a.colunaChave = S(chave);
    a.titulo = S(titulo);
    a.direito = S(direito);
    a.tabelaEditor = S(tabelaEditor);
    return a;
}

// Reads a field as text and gives an empty string when the record lacks it, so a builder can run
// on a record without that field; its filter then compares with empty text.
QString Texto(const Consulta& r, const char* campo) {
    const Campo c = r.campoSeExiste(QString::fromLatin1(campo));
    return c.valido() ? c.comoTexto() : QString();
}

using Monta = std::function<ArgumentosPesquisaF3(const Consulta&)>;

// Wraps arguments that don't depend on the record. They are copied into the function when the list
// is built, so each call returns that same set; a filter that must follow the current record needs
// a lambda that reads it instead.
Monta Fixa(ArgumentosPesquisaF3 a) {
    return [a](const Consulta&) { return a; };
}

// Makes an entry from the common parts. `auxiliar` and `depois` are not parameters, so the entries
// that need them keep the result in a variable, set them there and only then push it.
PesquisaColuna P(const char* tabela, const char* coluna, Monta monta, const char* destino = "", bool proxima = false) {
    PesquisaColuna p;
    p.tabela = S(tabela);
    p.coluna = S(coluna);
    p.monta = std::move(monta);
    p.destino = S(destino);
    p.proxima = proxima;
    return p;
}

// Order matters only among entries that could match the same request, since PesquisaDaColuna takes
// the first one that fits. An entry added after another with the same table, column and `auxiliar`
// flag is never reached.
std::vector<PesquisaColuna> MontaPesquisas() {
    std::vector<PesquisaColuna> v;
    // ---- detail grids ------------------------------------------------------------------------------
    {
        PesquisaColuna p = P("estoquepreco", "codigo", [](const Consulta&) {
            ArgumentosPesquisaF3 a = A("estoque", "Descricao", "codigo", "", 80, 25, 0, 450, "codigo", "Tabela de Produtos");
            return a;
        });
        // The flag is part of the match: `estoquepreco` has `codigo` here under auxiliar and
        // `empresa` further down without it, so asking for `codigo` with auxiliar false finds
        // nothing.
        p.auxiliar = true;
        v.push_back(p);
    }
    {
        PesquisaColuna p = P("prisec", "secundario", [](const Consulta&) {
            ArgumentosPesquisaF3 a = A("ccustos", "descricao", "tipox", "codigo", 70, 20, 10, 400, "descricao",
                                       "Plano de Contas", "CprVerCSecundario", "ccustos");
            // The null test is needed because in SQL a null `ativo` compared with 'N' is not true,
            // and those accounts would otherwise drop out of the list.
            a.filtro = S(" where (ativo<>'N' or ativo is null) ");
            return a;
        });
        p.auxiliar = true;
        // Once an account description is chosen, its `id_planoconta` is fetched from `ccustos` by
        // that description and written to the record, keeping name and id together. An empty
        // value, or a record without the field, leaves the record as it was.
        p.depois = [](Consulta& r, const QString& valor) {
            if (valor.isEmpty() || !r.temCampo(u"id_planoconta")) return;
            r.define(u"id_planoconta", BuscaValor(QStringLiteral("ccustos"), nullptr, QStringLiteral("descricao"), valor,
                                                   QStringLiteral("id_planoconta")));
        };
        v.push_back(p);
    }
    // ---- dedicated datasets ----------------------------------------------------------------------------
    v.push_back(P("petvacina", "codigo",
                  Fixa(A("estoque", "descricao", "empresa", "recno", 70, 20, 10, 250, "recno", "Tabela de estoque")),
                  "id_estoque"));
    v.push_back(P("treinamento", "modulo",
                  Fixa(A("CertificacaoModulo", "modulo", "", "", 110, 0, 0, 250, "modulo", "Relação de Módulos",
                         "castellanycertificacaomodulover", "certificacaomodulo"))));
    v.push_back(P("ccustop", "empresa", Fixa(PesquisaEmpresas())));
    v.push_back(P("ccustop", "master", Fixa(A("master", "descricao", "", "", 110, 0, 0, 300, "descricao",
                                              "Relação de Master", "masterver", "master"))));
    v.push_back(P("departamento", "empresa", Fixa(PesquisaEmpresas())));
    v.push_back(P("departamento", "responsavel", Fixa(PesquisaResponsaveis()), "id_responsavel"));
    {
        ArgumentosPesquisaF3 a = PesquisaResponsaveis();
        // This replaces the filter that PesquisaResponsaveis has just set with its own copy of the
        // conditions. A change made to the helper's filter therefore doesn't reach the substitute
        // unless it is made here too.
        a.filtro = S(" where (Demissao<'1867-10-01' or Demissao is null) and apelido<>''  and direitosenha<>''");
        v.push_back(P("departamento", "substituto", Fixa(a), "id_substituto"));
    }
    {
        ArgumentosPesquisaF3 a = A("icatividade", "nomeatividade", "setor", "", 70, 30, 0, 450, "nomeatividade",
                                   "Relação de Atividades");
        a.filtro = S(" where tipoatividade='Automática Ventro' and ativo='S'");
        v.push_back(P("ventroperfil", "nomeatividade", Fixa(a)));
        ArgumentosPesquisaF3 b = A("vendedor", "Apelido", "", "", 110, 0, 0, 250, "Apelido", "Relação de Atividades",
                                   "utilitariodireitos", "senhagrapelido");
        b.filtro = S(" where apelido like 'Ventro%'");
        v.push_back(P("ventroperfil", "nomeventro", Fixa(b)));
    }
    v.push_back(P("kit", "empresa", Fixa(PesquisaEmpresas())));
    // The kit's components are looked up by the window: they first need the company.
    v.push_back(P("kit", "codigoproduto", Fixa(A("Estoque", "Codigo", "Descricao", "Saldo", 25, 60, 15, 450, "Codigo",
                                                 "Código de Produtos"))));
    {
        // One set of arguments serves the `sede` column of four tables; Fixa copies it into each
        // entry, so the variable may go out of scope at the end of the block.
        ArgumentosPesquisaF3 sedes = PesquisaEmpresas(S("Relação de Sedes"));
        v.push_back(P("sindicatodespesa", "sede", Fixa(sedes)));
        v.push_back(P("sindicatodespesa", "empresa", Fixa(PesquisaClientesEmpresa(true))));
        v.push_back(P("sindicatodocumento", "setor", Fixa(PesquisaEmpresas(S("Relação de Setor")))));
        v.push_back(P("sindicatodocumento", "sede", Fixa(sedes)));
        v.push_back(P("sindicatodocumento", "empresa", Fixa(PesquisaClientesEmpresa(true, 550, 50, 30, 20))));
        v.push_back(P("sindicatolicitacao", "empresa", Fixa(PesquisaClientesEmpresa(false))));
        v.push_back(P("sindicatojuridico", "empresa", Fixa(PesquisaClientesEmpresa(false))));
        v.push_back(P("sindicatojuridico", "trabalhador", Fixa(PesquisaTrabalhadores())));
        v.push_back(P("sindicatojuridico", "sede", Fixa(sedes)));
        v.push_back(P("sindicatoprocesso", "sede", Fixa(sedes)));
        v.push_back(P("sindicatoprocesso", "autor", Fixa(PesquisaTrabalhadores())));
        v.push_back(P("sindicatoprocesso", "empresa", Fixa(PesquisaClientesEmpresa(false))));
    }
    // Built anew from the record on each call, because the procedures listed are only those of the
    // health plan in the record's `planosaude`.
    v.push_back(P("convenio", "tabelaprocedimento", [](const Consulta& r) {
        ArgumentosPesquisaF3 a = A("Procede", "PlanoSaude", "Descricao", "", 40, 60, 0, 400, "PlanoSaude",
                                   "Tabela de Procedimentos");
        a.filtro = S(" where PlanoSaude=") + CitaTextoSql(Texto(r, "planosaude"));
        return a;
    }));
    v.push_back(P("convenio", "indicerelacionado", Fixa(A("ConvenioUs", "PlanoSaude", "Indice", "", 70, 30, 0, 300,
                                                          "PlanoSaude", "Tabela de Índice (US)"))));
    v.push_back(P("sint60a", "empresa", Fixa(PesquisaEmpresas())));
    v.push_back(P("rateio", "empresarateio", Fixa(PesquisaEmpresasGrupo(S("Empreas do Grupo")))));
    v.push_back(P("rateio", "empresa", Fixa(PesquisaEmpresasGrupo(S("Empreas do Grupo")))));
    v.push_back(P("rateio", "secundario", Fixa(A("ccustos", "Descricao", "", "", 110, 0, 0, 250, "Descricao",
                                                 "Plano de Contas Ratiado"))));
    v.push_back(P("rateio", "secundarioratiar", [](const Consulta& r) {
        // The accounts of the destination centre when it has any, else the whole chart.
        const QString centro = Texto(r, "principalratiar");
        // Searching `prisec` for `principal` and asking for that same field back is an existence
        // test: a non-empty answer means the centre has at least one account. The empty check
        // comes first, so no query runs for a record without a destination centre.
        if (!centro.isEmpty() &&
            !BuscaValor(QStringLiteral("prisec"), nullptr, QStringLiteral("principal"), centro, QStringLiteral("principal"))
                 .isEmpty()) {
            // The two branches read different tables but yield the same kind of value:
            // `prisec.secundario` is itself looked up by `ccustos.descricao` in the entry near the
            // top of this list.
            ArgumentosPesquisaF3 a = A("prisec", "secundario", "", "", 110, 0, 0, 250, "secundario",
                                       "Plano de Contas Destino");
            a.filtro = S(" where principal=") + CitaTextoSql(centro);
            return a;
        }
        return A("ccustos", "descricao", "", "", 110, 0, 0, 250, "descricao", "Plano de Contas Destino");
    }));
    v.push_back(P("rateio", "principalratiar", Fixa(A("ccustop", "Descricao", "", "", 110, 0, 0, 250, "Descricao",
                                                      "Centro de Resultado Destino"))));
    // ---- tables of the generic dataset --------------------------------------------------------------------
    v.push_back(P("correio", "fantasia", Fixa(A("Cliente", "Fantasia", "Nome", "", 50, 50, 0, 400, "fantasia", "Clientes",
                                                "aeivercliente", "cliente")), "", true));
    v.push_back(P("grusub", "grupo", Fixa(A("grupo", "descricao", "", "", 50, 0, 0, 400, "descricao", "Grupo de Produto")),
                  "", true));
    v.push_back(P("grusub", "subgrupo", Fixa(A("subgrupo", "descricao", "", "", 50, 0, 0, 400, "descricao",
                                               "Subgrupo de Produto")), "", true));
    v.push_back(P("estoquepreco", "empresa", Fixa(PesquisaEmpresas())));
    v.push_back(P("formapag", "clienteconta", Fixa(A("Conta", "ClienteConta", "", "", 110, 0, 0, 250, "ClienteConta",
                                                     "Conta Corrente", "CprVerConta", "conta"))));
    v.push_back(P("formapag", "empresa", Fixa(PesquisaEmpresasGrupo())));
    // The key column is `recno` while the user sees the description, so the destination is the id
    // column and not the name column the look-up was opened from.
    v.push_back(P("setor", "nomedepartamento", Fixa(A("departamento", "Descricao", "recno", "", 80, 30, 0, 300, "recno",
                                                      "Departamentos da Empresa", "tabelasdepartamentover",
                                                      "departamento")), "Id_departamento"));
    v.push_back(P("setor", "nomeresponsavel", Fixa(PesquisaResponsaveis()), "id_Responsavel"));
    v.push_back(P("setor", "nomesubstituto", Fixa(PesquisaResponsaveis()), "id_substituto"));
    // The asterisk makes this entry answer for whichever column of `motivo` is asked for. A later
    // entry for a single column of that table, with the same auxiliar flag, would be hidden by it.
    v.push_back(P("motivo", "*", Fixa(A("procede", "Descricao", "planosaude", "", 80, 30, 0, 400, "descricao",
                                        "Tabela de Procedimentos")), "Descricao"));
    v.push_back(P("conta", "empresa", Fixa(PesquisaEmpresasGrupo())));
    v.push_back(P("conta", "nomebanco", Fixa(A("Banco", "Descricao", "", "", 110, 0, 0, 250, "Descricao",
                                               "Relação de Bancos", "CprVerBanco", "banco")), "NomeBanco"));
    v.push_back(P("tribpiscofins", "empresa", Fixa(PesquisaEmpresasGrupo())));
    v.push_back(P("tributo", "empresa", Fixa(PesquisaEmpresasGrupo())));
    v.push_back(P("condutores", "nome", Fixa(A("vendedor", "nome", "cpf", "", 20, 50, 0, 400, "nome",
                                               "Tabela de funcionarios"))));
    v.push_back(P("relacaoreboque", "placa", Fixa(A("veiculofiscal", "placa", "proprietario", "tipoveiculo", 20, 50, 20,
                                                    400, "placa", "Tabela de reboque"))));
    v.push_back(P("ufpercurso", "uf", Fixa(PesquisaEstados())));
    v.push_back(P("localcargadescarga", "uf", Fixa(PesquisaEstados())));
    v.push_back(P("localcargadescarga", "cidade", Fixa(A("cidade", "cidade", "", "", 80, 0, 0, 400, "cidade",
                                                         "Tabela de cidades"))));
    v.push_back(P("veiculofiscal", "ufveiculo", Fixa(PesquisaEstados())));
    v.push_back(P("veiculofiscal", "uf", Fixa(PesquisaEstados())));
    {
        PesquisaColuna p = P("codorigfornec", "codigo", [](const Consulta& r) {
            ArgumentosPesquisaF3 a = A("Estoque", "Codigo", "Descricao", "TipoProduto", 20, 60, 20, 400, "Codigo",
                                       "Relação de Produtos e Matéria prima");
            // The parentheses keep the two product types together: `and` binds tighter than `or`
            // in SQL, so without them the company condition would apply to 'Matéria Prima' alone
            // and finished products of other companies would appear.
            a.filtro = S(" where (TipoProduto='Produto' or TipoProduto='Matéria Prima') and Empresa=") +
                       CitaTextoSql(Texto(r, "empresa")) + S(" and ativo<>'N'");
            return a;
        });
        // Copies the product's description into the record after a code is chosen. The key has two
        // parts joined by a semicolon in the order of "codigo;empresa": code A10 in company X is
        // searched as "A10;X". The company belongs in it because the list was filtered by company
        // too.
        p.depois = [](Consulta& r, const QString& valor) {
            if (valor.isEmpty() || !r.temCampo(u"descricaoproduto")) return;
            r.define(u"descricaoproduto", BuscaValor(QStringLiteral("estoque"), nullptr, QStringLiteral("codigo;empresa"),
                                                     valor + u';' + Texto(r, "empresa"), QStringLiteral("descricao")));
        };
        v.push_back(p);
    }
    v.push_back(P("codorigfornec", "cfop", Fixa(A("Natureza", "Codigo", "Descricao", "", 20, 80, 0, 400, "Codigo",
                                                  "Natureza da Operação")), "cfop"));
    v.push_back(P("ccustos", "empresa", Fixa(PesquisaEmpresasGrupo())));
    v.push_back(P("transpor", "uf", Fixa(PesquisaEstados())));
    v.push_back(P("transpor", "uf2", Fixa(PesquisaEstados())));
    // The units read the shared database, as every other look-up here.
    v.push_back(P("unidade", "unidade", Fixa(A("Unidade", "Descricao", "", "", 100, 0, 0, 250, "Descricao",
                                               "Tabela de Unidades"))));
    return v;
}

}  // namespace

// The title is set after the call because A takes plain character literals and the caller passes a
// QString.
ArgumentosPesquisaF3 PesquisaEmpresas(const QString& titulo) {
    ArgumentosPesquisaF3 a = A("empresa", "Descricao", "", "", 110, 0, 0, 250, "Descricao", "");
    a.titulo = titulo;
    return a;
}

// Same columns, widths and key as PesquisaEmpresas, but read from the temporary table through the
// "tmp" connection. Table and connection go together: changing one without the other would look
// for the table in the wrong place.
ArgumentosPesquisaF3 PesquisaEmpresasGrupo(const QString& titulo) {
    ArgumentosPesquisaF3 a = PesquisaEmpresas(titulo);
    a.tabela = TabelaTempEmpresaV;
    a.conexao = QStringLiteral("tmp");
    return a;
}

// With `comCgc` false the third column is dropped and its width forced to 0, whatever `l3` says.
// For example, (true, 550, 50, 30, 20) shows `fantasia`, `nome` and `cgc` at 50, 30 and 20 in a
// width of 550; with false the same call would give 50, 30 and 0.
ArgumentosPesquisaF3 PesquisaClientesEmpresa(bool comCgc, int largura, int l1, int l2, int l3) {
    return A("cliente", "fantasia", "nome", comCgc ? "cgc" : "", l1, l2, comCgc ? l3 : 0, largura, "fantasia",
             "Relação de Empresas", "aeivercliente", "cliente");
}

ArgumentosPesquisaF3 PesquisaTrabalhadores() {
    return A("trabalhador", "nome", "identidade", "cpf", 60, 20, 20, 450, "nome", "Relação de Trabalhadores");
}

ArgumentosPesquisaF3 PesquisaEstados() {
    return A("estado", "codigo", "descricao", "", 30, 80, 0, 400, "codigo", "Tabela de Estados");
}

// Returns the `recno` of the person and not the nickname shown first, which is why the entries
// that use it name an id column as their destination.
ArgumentosPesquisaF3 PesquisaResponsaveis() {
    ArgumentosPesquisaF3 a = A("vendedor", "apelido", "setor", "recno", 125, 125, 50, 300, "recno",
                               "Relação de Funcionários", "vendedorver", "vendedor");
    // A null `Demissao` has to be accepted explicitly, since comparing null with a date is not
    // true in SQL. The other two conditions drop null values as well as empty ones.
    a.filtro = S(" where (Demissao<'1867-10-01' or Demissao is null) and apelido<>'' and direitosenha<>''");
    return a;
}

// The list is a local static, built once and not changed afterwards, so the returned pointer stays
// valid until the program ends and the caller must not free it. Table and column compare without
// regard to case, so "Setor" finds `setor`. A null result means no look-up is registered for that
// column.
const PesquisaColuna* PesquisaDaColuna(const QString& tabela, const QString& coluna, bool auxiliar) {
    static const std::vector<PesquisaColuna> pesquisas = MontaPesquisas();
    for (const PesquisaColuna& p : pesquisas)
        if (p.auxiliar == auxiliar && p.tabela.compare(tabela, Qt::CaseInsensitive) == 0 &&
            (p.coluna == u"*" || p.coluna.compare(coluna, Qt::CaseInsensitive) == 0))
            return &p;
    return nullptr;
}

// Builds the where clause for a kit's components from the ticked types and the company. Services
// and rentals give " where (tipoproduto='Serviço' or tipoproduto='locação')", followed by " and
// empresa=" and the quoted company when there is one. With no type ticked there is no restriction
// by type, and with no company either the result is empty.
QString CondicaoComponentesKit(bool servico, bool produto, bool materiaPrima, bool locacao, const QString& empresa) {
    QStringList tipos;
    if (servico) tipos << S("tipoproduto='Serviço'");
    if (produto) tipos << S("tipoproduto='produto'");
    if (materiaPrima) tipos << S("tipoproduto='matéria prima'");
    if (locacao) tipos << S("tipoproduto='locação'");
    QString condicao;
    // The parentheses stop the company condition added below from binding to the last type only.
    if (!tipos.isEmpty()) condicao = S(" where (") + tipos.join(S(" or ")) + u')';
    // The company starts the clause with "where" if no type did, and otherwise continues it with
    // "and"; the leading space in both lets the text be appended directly to a statement.
    if (!empresa.isEmpty())
        condicao += (condicao.isEmpty() ? S(" where empresa=") : S(" and empresa=")) + CitaTextoSql(empresa);
    return condicao;
}
