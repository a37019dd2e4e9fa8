/*
 * Holds the fixed catalogue of printed listings for the registration tables and the helpers that
 * arrange their rows. A caller finds the print entry by dataset or by table. The entry tells how
 * to prepare the data, which listing to use and, for some tables, how to turn a record into texts.
 * The listing name then leads either to a column layout or to one of the four-column headings,
 * while the row helpers place the texts two records or four values to a line. The catalogues are
 * built on first use and not changed afterwards.
 */
#include "registry/ListagensTabelas.h"

#include "platform/db/Consulta.h"
#include "platform/sys/MascaraNumerica.h"

namespace {

// The titles carry accents, so the literals must reach this function as UTF-8.
QString S(const char* t) { return QString::fromUtf8(t); }

// "Title" field width, then the letters of the column: R right, C centred,
// A grows with its text, # "#,##0.00".
ColunaListagemTabela C(const char* titulo, const char* campo, int largura, const char* marcas = "", int fonte = 0) {
    ColunaListagemTabela c;
    c.titulo = S(titulo);
    c.campo = S(campo);
    c.largura = largura;
    c.fonte = fonte;
    // Marks combine in any order, as in "R#". If both R and C are given, the later one wins, and
    // unknown letters are ignored.
    for (const char* m = marcas; *m; ++m) {
        if (*m == 'R' || *m == 'C') c.alinha = *m;
        if (*m == 'A') c.cresce = true;
        if (*m == '#') c.moeda = true;
    }
    return c;
}

LayoutListagem L(const char* chave, DadosListagem dados, std::vector<ColunaListagemTabela> colunas) {
    LayoutListagem l;
    // Only key, data source and columns are set here. Everything else keeps its default until the
    // caller changes it on the stored layout.
    l.chave = S(chave);
    l.dados = dados;
    l.colunas = std::move(colunas);
    return l;
}

// Extra settings are applied through v.back(), so they must directly follow the push_back of their
// own layout. Inserting another layout in between would move the memo, picture or title to the
// wrong listing. Keys are compared with letter case, which is why "kit" and "PetRaca" must stay
// spelled as the print entries name them.
std::vector<LayoutListagem> MontaLayouts() {
    using D = DadosListagem;
    std::vector<LayoutListagem> v;
    // The same pair of headings appears twice because `formapag` is printed two records to a line.
    // ImpTab layouts name general-purpose fields such as CustoSecundario1 instead of the table's
    // own columns, so the data has to be arranged into those fields before printing.
    v.push_back(L("FormaPag", D::ImpTab,
                  {C("Descrição", "CustoSecundario1", 176), C("Tx Serviço + Dias Pagamento", "CustoSecundario2", 170),
                   C("Descrição", "CustoSecundario3", 170), C("Tx Serviço + Dias Pagamento", "CustoSecundario4", 170)}));
    v.push_back(L("codorigfornec", D::Grade,
                  {C("Empresa", "empresa", 60), C("Código", "codigo", 90), C("Códig Fornec", "codigobarra", 90),
                   C("Descricão", "descricaofornec", 200, "A"), C("Cnpj Fornecedor", "fornecedor", 110),
                   C("Cst", "cst", 50), C("Und", "unidade", 40), C("NCM", "ncm", 80)}));
    v.push_back(L("PetRaca", D::Grade, {C("Nome da Raça", "descricao", 200)}));
    // The same column that PaginaImagemDe gives for this dataset.
    v.back().imagem = S("fotoraca");
    v.push_back(L("vendedorgruposalario", D::Grade,
                  {C("Grupo", "grupo", 50), C("Salário inicial", "salarioinicial", 100, "#"),
                   C("Qtde nível", "qtdenivel", 80, "A")}));
    v.back().memo = S("funcao");
    v.push_back(L("cursoaudiovisual", D::Grade,
                  {C("Titulo", "titulo", 150), C("Arquivo", "nomearquivo", 100), C("Versão", "versao", 40),
                   C("Data Versão", "dataversao", 60, "C"), C("Módulo", "modulo", 90), C("Link", "link", 320, "A")}));
    // The columns mix text and number fields of the prepared data, which matches the LinhasKit
    // preparation of the "Kit" entry.
    v.push_back(L("kit", D::ImpTab,
                  {C("Kit Código", "CustoSecundario1", 70), C("Código Produto", "CustoSecundario2", 70),
                   C("Descrição do Produto", "varstring1", 250), C("Qtde", "Vardouble1", 60, "R"),
                   C("Nome do Kit", "varstring2", 200), C("Valor", "Vardouble2", 70, "R")}));
    v.push_back(L("SindicatoComunicacao", D::Grade,
                  {C("Data", "data", 60), C("Ano", "ano", 40), C("Número", "numero", 50), C("Assunto", "assunto", 220),
                   C("Impresso", "impresso", 50), C("Qtde", "qtde", 24), C("Valor", "valor", 80),
                   C("Autorizado", "autorizado", 60, "A"), C("Funcionário", "funcionario", 80)}));
    v.push_back(L("SindicatoDespesa", D::Grade,
                  {C("Sede", "sede", 80, "A"), C("Nome", "nome", 180, "A"), C("Empresa", "Empresa", 130, "A"),
                   C("Data", "data", 60, "C"), C("Tipo", "tipo", 60, "A"), C("Situação", "situacao", 60, "A"),
                   C("Descrição", "descricao", 130, "A")}));
    v.push_back(L("SindicatoDocumentoSintetico", D::Grade,
                  {C("Número", "numero", 60, "R"), C("Sede", "sede", 100, "A"), C("Pauta", "pauta", 150, "A"),
                   C("Empresa", "empresa", 150, "A"), C("Prazo", "prazo", 50), C("Tipo", "tipo", 50),
                   C("Data", "data", 50, "", 7), C("Status", "status", 100, "A")}));
    v.push_back(L("SindicatoJuridico", D::Grade,
                  {C("Número", "recno", 30, "R"), C("Sede", "sede", 70, "A"), C("Trabalhador", "Trabalhador", 150, "A"),
                   C("Empresa", "empresa", 140, "A"), C("advogado", "advogado", 80, "A"), C("Situação", "situacao", 70),
                   C("Data Hora", "datahora", 70, "", 7), C("Local", "local", 100, "A")}));
    // The rich mark only qualifies the memo column, so set it together with `memo`.
    v.back().memo = S("observacao");
    v.back().memoRico = true;
    v.push_back(L("SindicatoProcesso", D::Grade,
                  {C("Número", "numero", 100, "R"), C("Sede", "sede", 70, "A"), C("Autor", "Autor", 120, "A"),
                   C("Empresa", "empresa", 120, "A"), C("advogado", "advogado", 70, "A"), C("Andamento", "andamento", 60),
                   C("Data Hora", "datahora", 70, "", 7), C("Local", "local", 90, "A")}));
    v.back().memo = S("pauta");
    v.back().memoRico = true;
    // Code and description repeat for the second record of the line, as `natureza` is printed two
    // records to a line.
    v.push_back(L("Natureza", D::ImpTab,
                  {C("Código", "CustoSecundario1", 60), C("Descrição", "CustoSecundario2", 250),
                   C("Código", "CustoSecundario3", 60), C("Descrição", "CustoSecundario4", 250)}));
    v.push_back(L("Indica", D::Grade,
                  {C("Nome", "Indicacao", 160), C("% Com", "Comissao", 36, "R"), C("Conta Depósito", "ContaDeposito", 100),
                   C("Telefone", "Telefone", 100), C("Aniversário", "Aniversario", 100), C("Email", "Email", 180)}));
    v.push_back(L("ContaBancaria", D::Grade,
                  {C("Nome da Conta", "ClienteConta", 170), C("Nome do Banco", "NomeBanco", 206),
                   C("Número da Conta", "NumeroConta", 90), C("Agência", "Agencia", 104), C("Limite", "Limite", 60, "R"),
                   C("Lastro", "Lastro", 60, "R")}));
    {
        // This column has no field of its own: its field name stays empty and the formula names
        // the three fields it is computed from. It is built apart because C() takes no formula.
        // Renaming one of those fields in the query requires changing the formula too.
        ColunaListagemTabela liquido = C("Líquido", "", 60, "R#");
        liquido.formula = S("VendaBruta-ImpDesconto-ImpCancelamento");
        v.push_back(L("Sint60A", D::Grade,
                      {C("Data", "Emissao", 44, "C"), C("7 %", "Imp7", 56, "R"), C("12 %", "Imp12", 56, "R#"),
                       C("17 %", "Imp17", 56, "R"), C("Substit", "ImpSubs", 56, "R"), C("Isento", "ImpIsento", 36, "R"),
                       C("N.Incid", "ImpNaoIncidente", 36, "R"), C("Desc", "ImpDesconto", 36, "R#"),
                       C("Cancel", "ImpCancelamento", 38, "R"), C("Pri Cup", "PrimeiroCupom", 48, "R"),
                       C("Ult Cup", "UltimoCupom", 40, "R"), C("Bruto", "VendaBruta", 60), liquido,
                       C("Total", "TotalizadorGeral", 60, "R")}));
        v.back().fonteDados = 7;
        v.back().tituloPrincipal = S("Arquivo Sintegra Tipo 60 A");
    }
    // The only layout here that uses GradePropria as its data source.
    v.push_back(L("Saldo", D::GradePropria,
                  {C("Conta Corrente", "ClienteConta", 100), C("Entrada", "Entrada", 50, "R"), C("Saída", "Saida", 50, "R#"),
                   C("Ent.Conc", "EntradaConciliada", 60, "R"), C("Saí.Conc", "SaidaConciliada", 60, "R"),
                   C("Realizado", "SaldoRealizado", 60, "R"), C("Conciliado", "Saldo", 60, "R"),
                   C("Conci+Limite", "SaldoRealComLimite", 70, "R#"), C("Futuro", "SaldoNaoConciliado", 60, "R"),
                   C("Fut + Lim", "SaldoFuturoComLimite", 70, "R#")}));
    v.back().tituloPrincipal = S("Acompanhamento de Conta Corrente");
    v.back().terceiroLegenda = true;
    v.push_back(L("Unidade", D::Grade,
                  {C("Descrição", "descricao", 160), C("Relação", "relacao", 36, "R"),
                   C("Unidade Relacionada", "unidade", 100)}));
    v.push_back(L("SindicatoLicitacao", D::Grade,
                  {C("Edital", "edital", 100), C("Sede", "subsede", 100, "A"), C("Categoria", "categoria", 100, "A"),
                   C("Empresa", "empresa", 200, "A"), C("Data", "data", 50), C("Tipo Obra", "tipoobra", 100, "A"),
                   C("Local Obra", "localobra", 150), C("Orgão", "orgao", 100, "A"), C("Valor", "valor", 70, "R#"),
                   C("Valor Adit", "valoraditivo", 50, "R#")}));
    v.back().paisagem = true;
    v.back().memo = S("enderecoobra");
    v.back().memoRico = true;
    return v;
}

// A field missing from the result gives an empty text, so a listing can still be built from a
// query that lacks the column.
QString T(const Consulta& r, const char* campo) {
    const Campo c = r.campoSeExiste(QString::fromLatin1(campo));
    return c.valido() ? c.comoTexto() : QString();
}
// A missing field counts as 0 and is therefore printed as a formatted zero, not as a blank.
double N(const Consulta& r, const char* campo) {
    const Campo c = r.campoSeExiste(QString::fromLatin1(campo));
    return c.valido() ? c.comoReal() : 0.0;
}

// Entries without a `valores` function hold an empty std::function. Calling it would throw, so
// test it before use.
ImpressaoTabela I(const char* tabela, PreparoImpressao preparo, const char* listagem,
                  std::function<QStringList(const Consulta&, const QString&)> valores = {}) {
    return ImpressaoTabela{S(tabela), preparo, S(listagem), std::move(valores)};
}

// Entries found by dataset name. None has a row function: apart from the kit, whose lines are
// prepared first, they need no preparation, and each names a key that exists among the layouts.
std::vector<ImpressaoTabela> MontaConjuntos() {
    using P = PreparoImpressao;
    return {I("VendedorGrupoSalario", P::Nenhum, "vendedorgruposalario"), I("CursoAudio", P::Nenhum, "cursoaudiovisual"),
            I("Saldo", P::Nenhum, "Saldo"),         I("Sint60A", P::Nenhum, "Sint60A"),
            I("PetRaca", P::Nenhum, "PetRaca"),     I("Kit", P::LinhasKit, "kit")};
}

// Entries found by table name. The row function must fit the preparation: tables printed four to a
// line return one text per record, those printed two to a line return two. Their headings come
// from ListagemQuatroColunas, except for FormaPag and Natureza, which have a column layout of
// their own.
std::vector<ImpressaoTabela> MontaTabelas() {
    using P = PreparoImpressao;
    auto um = [](const char* campo) {
        // The lambda keeps only the pointer to the field name. That works because string literals
        // live as long as the program; a pointer to a temporary text would dangle once this
        // function returns.
        return [campo](const Consulta& r, const QString&) { return QStringList{T(r, campo)}; };
    };
    auto codigoDescricao = [](const Consulta& r, const QString&) {
        return QStringList{T(r, "codigo") + QStringLiteral(" - ") + T(r, "descricao")};
    };
    // Captured by value below, since the row functions outlive this local variable.
    const QString m2 = QStringLiteral("#,##0.00");
    // The second argument of a row function is the currency text, used only by `dolar`. The tables
    // `extra2` and `extra3` share the listing name of `extra1`, and so its headings.
    return {
        I("formapag", P::DoisPorLinha, "FormaPag",
          [m2](const Consulta& r, const QString&) {
              // With 30 days the second text is the formatted rate followed by "%  +  30 dias".
              return QStringList{T(r, "Descricao"), FormataValorMascara(N(r, "Administracao"), m2) +
                                                        QStringLiteral("%  +  ") + T(r, "Dias") + QStringLiteral(" dias")};
          }),
        I("grupo", P::QuatroPorLinha, "Grupo", um("Descricao")),
        I("funcao", P::QuatroPorLinha, "Funcao", um("Descricao")),
        I("subgrupo", P::QuatroPorLinha, "SubGrupo", um("Descricao")),
        I("estado", P::DoisPorLinha, "Estado",
          [m2](const Consulta& r, const QString&) {
              return QStringList{T(r, "Codigo") + QStringLiteral(" - ") + T(r, "Descricao"),
                                 QStringLiteral("Icm Cp ") + FormataValorMascara(N(r, "IcmsCompra"), m2) +
                                     QStringLiteral(" Icm Vn ") + FormataValorMascara(N(r, "IcmsVenda"), m2)};
          }),
        I("conta", P::Nenhum, "ContaBancaria"),
        I("codorigfornec", P::PainelSemTipo, ""),
        I("unidade", P::Nenhum, "Unidade"),
        I("indica", P::Nenhum, "Indica"),
        I("petespecie", P::QuatroPorLinha, "PetEspecie", codigoDescricao),
        I("civil", P::QuatroPorLinha, "EstadoCivil", um("descricao")),
        I("atividad", P::QuatroPorLinha, "Atividade", um("Atividade")),
        I("extra1", P::QuatroPorLinha, "Extra1", um("descricao")),
        I("extra2", P::QuatroPorLinha, "Extra1", um("descricao")),
        I("extra3", P::QuatroPorLinha, "Extra1", um("descricao")),
        I("dolar", P::DoisPorLinha, "Dolar",
          [](const Consulta& r, const QString& moeda) {
              // The value has three decimals here, unlike the two used for rates and taxes, and is
              // followed by the currency.
              return QStringList{T(r, "Data"), FormataValorMascara(N(r, "Valor"), QStringLiteral("#,##0.000")) + u' ' + moeda};
          }),
        I("petpelagem", P::QuatroPorLinha, "PetPelagem", codigoDescricao),
        I("banco", P::QuatroPorLinha, "Banco", codigoDescricao),
        I("natureza", P::DoisPorLinha, "Natureza",
          [](const Consulta& r, const QString&) { return QStringList{T(r, "codigo"), T(r, "descricao")}; }),
        I("tipocli", P::QuatroPorLinha, "TipoCliente", um("tipo")),
    };
}

}  // namespace

const LayoutListagem* LayoutDeListagem(const QString& chave) {
    // Built once on the first call. The vector never changes afterwards, so the returned pointer
    // stays valid until the program ends. An unknown key, or one in another letter case, gives
    // null.
    static const std::vector<LayoutListagem> layouts = MontaLayouts();
    for (const LayoutListagem& l : layouts)
        if (l.chave == chave) return &l;
    return nullptr;
}

// Returns false for a listing without four-column headings and then leaves `titulos` untouched. A
// null `titulos` only asks whether the listing is of this kind.
bool ListagemQuatroColunas(const QString& chave, const QString& moeda, std::array<QString, 4>* titulos) {
    static const QStringList descricao = QStringLiteral(
        "Grupo,SubGrupo,Extra1,Funcao,Banco,Atividade,EstadoCivil,TipoCliente,CustoPrincipal,ccustos").split(u',');
    std::array<QString, 4> t;
    // One description per column, because these listings hold four separate values on a line. For
    // Dolar and Estado the headings go in pairs instead, as each line carries two records of two
    // texts.
    if (descricao.contains(chave)) t.fill(QStringLiteral("Descrição"));
    else if (chave == u"PetEspecie") t.fill(QStringLiteral("Espécie"));
    else if (chave == u"PetPelagem") t.fill(QStringLiteral("Pelagem"));
    else if (chave == u"Dolar")
        t = {QStringLiteral("Data"), QStringLiteral("Valor ") + moeda, QStringLiteral("Data"), QStringLiteral("Valor ") + moeda};
    else if (chave == u"Estado")
        t = {QStringLiteral("Estado"), QStringLiteral("Imposto"), QStringLiteral("Estado"), QStringLiteral("Imposto")};
    else return false;
    if (titulos) *titulos = t;
    return true;
}

const ImpressaoTabela* ImpressaoPorConjunto(const QString& conjunto) {
    // Dataset names are matched with letter case, so "Kit" is found and "kit" is not.
    static const std::vector<ImpressaoTabela> v = MontaConjuntos();
    for (const ImpressaoTabela& i : v)
        if (i.tabela == conjunto) return &i;
    return nullptr;
}

const ImpressaoTabela* ImpressaoPorTabela(const QString& tabela) {
    // The names in this list are all lower case and the comparison is exact, so the caller must
    // pass the table name in lower case: "grupo" is found, "Grupo" gives null.
    static const std::vector<ImpressaoTabela> v = MontaTabelas();
    for (const ImpressaoTabela& i : v)
        if (i.tabela == tabela) return &i;
    return nullptr;
}

std::vector<std::array<QString, 4>> LinhasQuatroPorLinha(const QStringList& valores) {
    std::vector<std::array<QString, 4>> linhas;
    // Values run across the line before going down. Five values give two lines, the second with
    // one text and three empty ones; an empty list gives no lines.
    for (int i = 0; i < valores.size(); i += 4) {
        std::array<QString, 4> l;
        for (int n = 0; n < 4 && i + n < valores.size(); ++n) l[n] = valores[i + n];
        linhas.push_back(l);
    }
    return linhas;
}

std::vector<std::array<QString, 4>> LinhasDoisPorLinha(const std::vector<QStringList>& registros) {
    std::vector<std::array<QString, 4>> linhas;
    // Each record fills half a line, so three records give two lines and the right half of the
    // last stays empty. A record with fewer than two texts is accepted, because value() returns an
    // empty text beyond the end.
    for (size_t i = 0; i < registros.size(); i += 2) {
        std::array<QString, 4> l;
        l[0] = registros[i].value(0);
        l[1] = registros[i].value(1);
        if (i + 1 < registros.size()) {
            l[2] = registros[i + 1].value(0);
            l[3] = registros[i + 1].value(1);
        }
        linhas.push_back(l);
    }
    return linhas;
}

double PrecoLinhaKit(double valor, const QString& tipopreco, const std::array<double, 4>& precos) {
    // The line's own price wins only when above zero; zero or a negative value falls through to
    // the price level.
    if (valor > 0) return valor;
    const QChar nivel = tipopreco.isEmpty() ? QChar() : tipopreco.at(0);
    // Only the first character counts, and the check keeps the index within the four prices. With
    // prices 10, 12, 15 and 20, level "3" gives index 2 and so 15. An empty level becomes a null
    // character, which fails the check.
    if (nivel >= u'1' && nivel <= u'4') return precos[nivel.unicode() - u'1'];
    // Neither a price of its own nor a level: the line is worth nothing,
    // never the price of the line before it.
    return 0.0;
}
