/*
 * Holds the filter pages of the registration window as one fixed list and turns what was typed on
 * a page into SQL text. MontaPaginas builds the list once, PaginaFiltroDe finds the page of a
 * table, MontaCondicaoFiltro makes the where clause from the typed texts, and SqlFiltro joins that
 * clause to a select shaped by the page. Nothing here opens a dataset or remembers what was typed:
 * each call works from its arguments and the shared list. SqlFiltro pastes its condition in as it
 * stands, so the quoting has to be done before, as MontaCondicaoFiltro does.
 */
#include "registry/FiltrosTabelas.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "platform/db/Citacao.h"

#include <QRegularExpression>

namespace {

// The literals are UTF-8, so accented labels such as "Código" come out right whatever the system's
// own code page is.
QString S(const char* t) { return QString::fromUtf8(t); }

using C = CondicaoCampo;

// The values go in by position, in the order CampoFiltro declares its members. Four of the five
// are texts, so reordering the struct without changing this line would still compile and would
// swap labels with columns.
CampoFiltro F(const char* componente, const char* rotulo, C condicao, const char* coluna, const char* inicial = "") {
    return CampoFiltro{S(componente), S(rotulo), condicao, S(coluna), S(inicial)};
}

// Fills what the pages have in common. The mail page's pair of boxes and `exigeCondicao` keep
// their defaults here and are set on the finished page by the two entries that need them.
PaginaFiltroTabela P(const char* tabela, const char* legenda, const char* conjunto, const char* prefixo,
                     std::vector<CampoFiltro> campos, FormaSelect forma = FormaSelect::Padrao) {
    PaginaFiltroTabela p;
    p.tabela = S(tabela);
    p.legenda = S(legenda);
    p.conjunto = S(conjunto);
    p.prefixo = S(prefixo);
    p.campos = std::move(campos);
    p.forma = forma;
    return p;
}

// One entry for each table: PaginaFiltroDe stops at the first match, so a second entry for the
// same table would not be reached. The component names are the keys MontaCondicaoFiltro looks up
// in `valores`, so they must be the names of the edits and must not repeat within a page.
std::vector<PaginaFiltroTabela> MontaPaginas() {
    std::vector<PaginaFiltroTabela> p;
    // The rows of a price table share one `tabelacodigo`, and the grouped form lists each code
    // once.
    p.push_back(P("estoquepreco", "Multiplos Preços de produto", "", " Multiplos Preços de produto - ",
                  {F("FtEstoquePrecoCodigoTabela", "Código da tabela", C::Igual, "tabelacodigo")},
                  FormaSelect::Agrupada));
    // The code matches from its start and the name anywhere, so "Paulo" also finds "São Paulo".
    p.push_back(P("cidade", "Cidade", "", "Cidades - ",
                  {F("FtCidadeCodigo", "Código", C::Comeca, "cidadecodigo"),
                   F("FtCidadeDescricao", "Descrição", C::Contem, "cidade")}));
    // The preset "S" is only the field's starting text. MontaCondicaoFiltro reads `valores` and
    // not `inicial`, so the preset filters only if it is handed over like a typed text.
    p.push_back(P("conta", "Financeiro", "", " Conta Corrente - ",
                  {F("FtCprTipo", "C=Conta ou I=Investimento", C::Igual, "tipo"),
                   F("FtCprAtiva", "Ativa ( S / N )", C::Igual, "ativa", "S"),
                   F("FtCprTipoFJ", "J=juridica F=fisica", C::Igual, "tipoinscricao")}));
    // The descriptive subject is shown but filters nothing.
    p.push_back(P("assunto", "Assunto", "", " Assunto do Parlex - ",
                  {F("FtAssunto", "Assunto Título", C::Comeca, "assunto"),
                   F("FtAssuntoDescritiva", "Assunto Descritiva", C::Comeca, "")}));
    // The order of these two fields matters: the description is used only while the field just
    // before it, the code, is blank.
    p.push_back(P("codorigfornec", "Relação código XML", "", " Relação de Produtos - Associação entre códigos - ",
                  {F("FtCodigoXml", "Código", C::Contem, "codigo"),
                   F("FtDescricaoXml", "Descrição", C::SoSemAnterior, "descricaofornec")}));
    p.push_back(P("tabcest", "Cest", "", " Código Especificador da Substituição Tributária – CEST - ",
                  {F("FtCest", "Cest", C::Comeca, "cest")}, FormaSelect::Qualificada));
    p.push_back(P("cep", "CEP", "", " Tabela de CEP - ",
                  {F("FtCep", "CEP", C::Comeca, "cep"), F("FtUf", "UF", C::Igual, "uf"),
                   F("FtCidade", "Cidade", C::Comeca, "Cidade"), F("FtBairro", "Bairro", C::Comeca, "Bairro"),
                   F("FtLogradouro", "Logradouro", C::Comeca, "Logradouro")}));
    {
        // The two boxes have no column, so the loop over the fields passes them by. The pair set
        // below decides instead: only "pendente" checked gives quemconfirmou='', only "confirmado"
        // gives quemconfirmou<>'', and both or neither give nothing.
        PaginaFiltroTabela correio = P("correio", "Corrêio", "", " Controle de Correspondência - ",
                                       {F("CorreioCliente", "Cliente", C::Comeca, "fantasia"),
                                        F("CorreioUsuario", "Usuário", C::Comeca, "usuario"),
                                        F("CkConfirmado", "Confirmado Recebimento", C::Marcado, ""),
                                        F("CkPendenteConfirmacao", "Pendente de Confirmação", C::Marcado, "")});
        correio.marcaA = S("CkPendenteConfirmacao");
        correio.condicaoSoA = S("quemconfirmou=''");
        correio.marcaB = S("CkConfirmado");
        correio.condicaoSoB = S("quemconfirmou<>''");
        p.push_back(correio);
    }
    p.push_back(P("extra1", "Extra 1", "", "{extra1} - ", {F("FtExtra1", "Descrição", C::Contem, "descricao")}));
    // The two dates test the same column, one from below and one from above. Either may stay
    // blank, which leaves the range open on that side.
    p.push_back(P("sindicatocomunicacao", "Comunicação", "SindicatoComunicacao", " Comunicação - ",
                  {F("FtComunicacaoNumero", "Número", C::Comeca, "numero"),
                   F("FtComunicacaoAno", "Ano", C::Comeca, "ano"),
                   F("FtComunicacaoAssunto", "Assunto", C::Comeca, "assunto"),
                   F("FtComunicacaoImpresso", "Impresso", C::Comeca, "impresso"),
                   F("FtComunicacaoAutorizado", "Autorizado", C::Comeca, "autorizado"),
                   F("FtComunicacaoFuncionario", "Funcionário", C::Comeca, "funcionario"),
                   F("FtComunicacaoDataInicio", "Data Inicio", C::Desde, "data"),
                   F("FtComunicacaoDataFim", "Data Fim", C::Ate, "data")}));
    p.push_back(P("ventroperfil", "Ventro Perfil", "VentroPerfil", " Perfil do Ventro Atividades - ",
                  {F("FtVentroPerfilNome", "Nome", C::Comeca, "nomeventro"),
                   F("FtVentroPerfilAtividade", "Atividade", C::Comeca, "nomeatividade"),
                   F("FtVentroPerfilAtivo", "Ativo (S/N)", C::Igual, "ativo")},
                  FormaSelect::SemOrdem));
    // For the check box the last text is a whole condition and not a column name: it joins the
    // where clause unchanged.
    p.push_back(P("cursoaudio", "Curso Áudio Visual", "CursoAudio",
                  "Tabela de Curso Áudio Visual - Zelvar Kestal - USA - ",
                  {F("FtCursoModulo", "Módulo", C::Comeca, "modulo"), F("FtCursoVersao", "Versão", C::Comeca, "versao"),
                   F("FtCursoVisivel", "Vísivel", C::Igual, "visivel"),
                   F("CkCursoLink", "com Link definido", C::Marcado, "link<>''")}));
    p.push_back(P("ccustop", "Centro de Resultado", "ccustop", "Centro de Resultado - ",
                  {F("FtCentroResultado", "Descrição", C::Contem, "descricao")}));
    p.push_back(P("sindicatodespesa", "Despesa", "SindicatoDespesa", " Despesas - ",
                  {F("FtDespesaSede", "Sede", C::Comeca, "sede"), F("FtDespesaNome", "Nome", C::Comeca, "nome"),
                   F("FtDespesaEmpresa", "Empresa", C::Comeca, "empresa"), F("FtDespesaData", "Data", C::Dia, "data"),
                   F("FtDespesaTipo", "Tipo", C::Comeca, "tipo"),
                   F("FtDespesaDescricao", "Descrição", C::Comeca, "descricao")}));
    // The sector is a column of its own: it filters `setor`, not the kind.
    p.push_back(P("sindicatodocumento", "Secretária Geral", "SindicatoDocumento", " Secretária Geral - ",
                  {F("FtSecretariaSede", "Sede", C::Comeca, "sede"), F("FtSecretariaTipo", "Tipo", C::Comeca, "tipo"),
                   F("FtSecretariaEmpresa", "Empresa", C::Comeca, "empresa"),
                   F("FtSecretariaModelo", "Modelo", C::Comeca, "modelo"),
                   F("FtSecretariaData", "Data", C::Dia, "data"),
                   F("FtSecretariaConclusao", "Conclusão", C::DiaInteiro, "conclusao"),
                   F("FtSecretariaSetor", "Setor", C::Comeca, "setor")}));
    p.push_back(P("sindicatolicitacao", "Licitacao", "SindicatoLicitacao", " Licitação - ",
                  {F("FtLicitacaoOrgao", "Orgão", C::Comeca, "orgao"),
                   F("FtLicitacaoEmpresa", "Empresa", C::Comeca, "empresa"),
                   F("FtLicitacaoLocal", "Local da Obra", C::Comeca, "localobra"),
                   F("FtLicitacaoCategoria", "Categoria", C::Comeca, "categoria"),
                   F("FtLicitacaoSubsede", "Sub Sede", C::Comeca, "subsede"),
                   F("FtLicitacaoSituacao", "Situação", C::Comeca, "situacao"),
                   F("FtLicitacaoData", "Data", C::Dia, "data"),
                   F("FtLicitacaoFinalizado", "Finalizado", C::Dia, "finalizado")}));
    // The hearing dates are compared with their time: an end of 12:00 leaves out a row of 14:00 on
    // the same day.
    p.push_back(P("sindicatojuridico", "Jurídico", "SindicatoJuridico", " Acompanhamento Juridico - ",
                  {F("FtJuridicoSede", "Sede", C::Comeca, "sede"),
                   F("FtJuridicoTrabalhador", "Trabalhador", C::Comeca, "trabalhador"),
                   F("FtJuridicoEmpresa", "Empresa", C::Comeca, "empresa"),
                   F("FtJuridicoAdvogado", "Advogado", C::Comeca, "advogado"),
                   F("FtJuridicoLocal", "Local", C::Comeca, "local"),
                   F("FtJuridicoSituacao", "Situação", C::Comeca, "situacao"),
                   F("FtJuridicoDataInicio", "Data Inicio", C::MomentoDesde, "datahora"),
                   F("FtJuridicoDataFim", "Data Fim", C::MomentoAte, "datahora")}));
    // The lawsuits live in `sindicatoprocesso`: the worker is its `autor`.
    p.push_back(P("sindicatoprocesso", "Processo", "SindicatoProcesso", " Acompanhamento de Processo - ",
                  {F("FtProcessoSede", "Sede", C::Comeca, "sede"),
                   F("FtProcessoTrabalhador", "Trabalhador", C::Comeca, "autor"),
                   F("FtProcessoEmpresa", "Empresa", C::Comeca, "empresa"),
                   F("FtProcessoAdvogado", "Advogado", C::Comeca, "advogado"),
                   F("FtProcessoLocal", "Local", C::Comeca, "local"),
                   F("FtProcessoAndamento", "Andamento", C::Comeca, "andamento")}));
    p.push_back(P("kit", "Kit", "Kit", " Tabela de Kit - ",
                  {F("EdCodigo", "Código do Kit", C::Comeca, "KitCodigo"),
                   F("EdDescricao", "Descrição do Kit", C::Comeca, "Descricao")}));
    {
        PaginaFiltroTabela sint = P("sint60a", "Sintegra", "Sint60A", "Arquivo Sintegra Tipo 60 A - ",
                                    {F("EdEmpresa", "Empresa", C::Comeca, "Empresa"),
                                     F("EdInicio", "Data Início", C::Desde, "emissao"),
                                     F("EdFim", "Data Fim", C::Ate, "emissao")});
        // With every field blank the condition comes out empty. This flag tells the window not to
        // reopen the table then, which would read all of it.
        sint.exigeCondicao = true;
        p.push_back(sint);
    }
    // Tables whose button had no page of its own.
    p.push_back(P("ccustos", "Plano de Conta", "", " Plano de Contas - ",
                  {F("FtPlanoContaDescricao", "Descrição", C::Comeca, "descricao")}));
    p.push_back(P("master", "Master", "", " Centro Resultado Master - ",
                  {F("FtMasterDescricao", "Descrição", C::Contem, "descricao")}));
    p.push_back(P("sysint", "Mensagens", "", " Mensagens do Sistema - ",
                  {F("FtMensagensTipo", "Tipo", C::Comeca, "SysTipMsg")}));
    p.push_back(P("bordero", "Borderô", "bordero", " Borderô de Recebimentos Parcelados - ",
                  {F("FtBorderoEmpresa", "Empresa", C::Comeca, "empresa"),
                   F("FtBorderoInicio", "Início Pagamento", C::Desde, "datapagamento"),
                   F("FtBorderoFim", "Fim Pagamento", C::Ate, "datapagamento")}));
    return p;
}

// Converts first and quotes after, so 10/05/2024 enters the statement as '2024-05-10'.
QString Data(const QString& texto) { return CitaTextoSql(DataSqlSemAspas(texto)); }

}  // namespace

const std::vector<PaginaFiltroTabela>& PaginasFiltro() {
    // Built on the first call and kept until the program ends, so the pointers PaginaFiltroDe
    // hands out stay valid and nobody has to free them.
    static const std::vector<PaginaFiltroTabela> paginas = MontaPaginas();
    return paginas;
}

const PaginaFiltroTabela* PaginaFiltroDe(const QString& tabela) {
    for (const PaginaFiltroTabela& p : PaginasFiltro())
        if (p.tabela.compare(tabela, Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

// "05/03/2024" gives 5 and counts as a date; "00/00/0000" gives 0, and an edit mask with nothing
// typed has no digits to read. Only the day is looked at, so a wrong month still passes here.
bool DataInformada(const QString& texto) { return TextoParaInteiro(SoNumeros(texto.left(2))) > 0; }

// Walks the fields in page order and adds one piece for each that was filled in. Fields missing
// from `valores` read as empty and add nothing.
QString MontaCondicaoFiltro(const PaginaFiltroTabela& pagina, const QHash<QString, QString>& valores) {
    QStringList partes;
    QString anterior;
    for (const CampoFiltro& c : pagina.campos) {
        const QString texto = valores.value(c.componente);
        // `antes` keeps the text of the field before this one, and `anterior` is moved on before
        // any of the skips below. A field that ends up adding no condition therefore still counts
        // as the previous one.
        const QString antes = anterior;
        anterior = texto.trimmed();
        if (c.coluna.isEmpty()) continue;
        if (c.marca()) {
            // Only the exact text "S" means checked.
            if (texto == u"S") partes << c.coluna;
            continue;
        }
        if (texto.trimmed().isEmpty()) continue;
        // A masked date edit is not blank even with nothing typed, because its separators remain,
        // so the blank test above is not enough for dates.
        if (c.data() && !DataInformada(texto)) continue;
        switch (c.condicao) {
        case C::Comeca: partes << c.coluna + QStringLiteral(" like ") + LikePrefixo(texto); break;
        case C::Contem: partes << c.coluna + QStringLiteral(" like ") + LikeContem(texto); break;
        case C::Igual: partes << c.coluna + QStringLiteral(" = ") + CitaTextoSql(texto); break;
        case C::SoSemAnterior:
            // On the XML code page, a typed code makes this description test drop out; with the
            // code blank it becomes an equality.
            if (antes.isEmpty()) partes << c.coluna + QStringLiteral(" = ") + CitaTextoSql(texto);
            break;
        case C::Dia: partes << c.coluna + QStringLiteral(" = ") + Data(texto); break;
        case C::Desde: partes << c.coluna + QStringLiteral(" >= ") + Data(texto); break;
        case C::Ate: partes << c.coluna + QStringLiteral(" <= ") + Data(texto); break;
        case C::DiaInteiro: {
            // The whole day, to the second: from its midnight up to the next one.
            const QDate dia = TextoParaData(texto);
            // 31/12/2024 gives >= '2024-12-31 00:00:00' and < '2025-01-01 00:00:00'. The open
            // upper end takes in 23:59:59 and any fraction after it.
            partes << c.coluna + QStringLiteral(">=") + CitaTextoSql(dia.toString(QStringLiteral("yyyy-MM-dd 00:00:00"))) +
                          QStringLiteral(" and ") + c.coluna + u'<' +
                          CitaTextoSql(dia.addDays(1).toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
            break;
        }
        case C::MomentoDesde:
            partes << c.coluna + QStringLiteral(">=") + CitaTextoSql(DataHoraSqlSemAspas(texto));
            break;
        case C::MomentoAte: partes << c.coluna + QStringLiteral("<=") + CitaTextoSql(DataHoraSqlSemAspas(texto)); break;
        case C::Marcado: break;
        }
    }
    // Pages without a pair of boxes leave `marcaA` empty and skip this.
    if (!pagina.marcaA.isEmpty()) {
        const bool a = valores.value(pagina.marcaA) == u"S";
        const bool b = valores.value(pagina.marcaB) == u"S";
        if (a && !b) partes << pagina.condicaoSoA;
        if (b && !a) partes << pagina.condicaoSoB;
    }
    // The " where " is added only when there is something to follow it, so the result can be
    // appended to a select either way.
    return partes.isEmpty() ? QString() : QStringLiteral(" where ") + partes.join(QStringLiteral(" and "));
}

// Accepts "nome desc, t.cidade" and refuses parentheses, quotes, semicolons, numbers and an empty
// text. Column names cannot be quoted as values are, so the whole text has to match this shape.
bool OrdemTabelaSegura(const QString& ordem) {
    static const QRegularExpression re(QStringLiteral(
        "^\\s*[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?(\\s+(asc|desc))?"
        "(\\s*,\\s*[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?(\\s+(asc|desc))?)*\\s*$"),
                                             QRegularExpression::CaseInsensitiveOption);
    return re.match(ordem).hasMatch();
}

QString SqlTabelaOrdenada(const QString& tabela, const QString& condicao, const QString& ordem) {
    QString sql = QStringLiteral("select * from ") + tabela + u' ' + condicao;
    // A refused order is left out and the select still runs, unsorted.
    if (OrdemTabelaSegura(ordem)) sql += QStringLiteral(" order by ") + ordem;
    return sql;
}

QString SqlFiltro(const PaginaFiltroTabela& pagina, const QString& condicao, const QString& ordem) {
    switch (pagina.forma) {
    case FormaSelect::Agrupada:
        // The window's order is ignored here, since the grouping fixes the shape of the list.
        return QStringLiteral("select * from ") + pagina.tabela + u' ' + condicao + QStringLiteral(" group by tabelacodigo");
    case FormaSelect::SemOrdem: return QStringLiteral("select * from ") + pagina.tabela + u' ' + condicao;
    case FormaSelect::Qualificada:
        // "cest desc" becomes "tabcest.cest desc". The prefix goes before the first column only,
        // and SqlTabelaOrdenada checks the finished text once more.
        return SqlTabelaOrdenada(pagina.tabela, condicao, OrdemTabelaSegura(ordem) ? pagina.tabela + u'.' + ordem.trimmed() : QString());
    case FormaSelect::Padrao: break;
    }
    return SqlTabelaOrdenada(pagina.tabela, condicao, ordem);
}
