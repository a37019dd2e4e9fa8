/*
 * Holds a fixed catalogue of registration lists and answers questions about its rows. The
 * catalogue is built once, on first use, and CatalogoAbridores hands out that one constant vector.
 * A row found by name goes to the small functions below, which turn its templates into the select,
 * the caption, the opening mode, the right keys and the complement slots. Those functions are
 * pure: they read the row and their arguments and change neither. Rows bound to one document go
 * through SqlDocumentoAbridor and LegendaDocumentoAbridor, because their texts hold placeholders
 * that the plain functions leave in place.
 */
#include "registry/Abridores.h"

#include "platform/db/Citacao.h"

#include <QSet>
#include <algorithm>
#include <string>

namespace {

// The captions and some literals carry accents, so the bytes have to arrive here as UTF-8; with
// another encoding the accented letters would come out wrong on screen.
QString S(const char* t) { return QString::fromUtf8(t); }

// One row: the common fields first, the rarer ones set by the caller.
DefinicaoAbridor Linha(const char* nome, const char* tabela, const char* ordem, const char* legenda,
                       const char* direito, ModoAbridor modo, unsigned opcoes = 0) {
    // Only the seven common fields are set here; the rest keep the defaults of DefinicaoAbridor
    // until the caller fills them through c.back(). The texts are converted to QString before the
    // return, so a caller may pass a pointer into a temporary string.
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

// Builds the rows in order. Each c.back() line changes the row pushed last, so a new row must go
// after the whole group of such lines; put between a push_back and its settings, it would take
// them over. The order of the rows also decides the order in which ChavesAbridores lists the keys
// and which row ProcuraAbridor finds first.
std::vector<DefinicaoAbridor> MontaCatalogo() {
    using M = ModoAbridor;
    std::vector<DefinicaoAbridor> c;
    // ---- addresses and people ------------------------------------------------------------
    c.push_back(Linha("EditarEstado", "estado", "codigo", "Estados / Províncias", "estado{acao}", M::Argumento,
                      AbrImprime));
    // A right of plain "true" has no action placeholder: DireitosAbridor gives "true" for delete,
    // include and edit alike, and ChavesAbridores leaves it out of its list.
    c.push_back(Linha("EditarCidade", "cidade", "cidade", "Tabela de cidades", "true", M::Modal));
    c.back().filtro = S("cidade");
    c.push_back(Linha("EditarBairro", "bairro", "bairro", "Tabela de bairro", "bairro{acao}", M::Modal));
    c.push_back(Linha("EditarLogradouro", "logradouro", "logradouro", "Tabela de ogradouro", "logradouro{acao}",
                      M::Modal));
    c.push_back(Linha("EditarCep", "cep", "", "CEP - Mostrado apenas os 100 primeiros", "cep{acao}", M::Argumento));
    // A ready select wins over tabela and ordem in SqlAbridor, which is why ordem may stay empty
    // above. The limit of 100 rows is what the caption tells the user, so the two have to change
    // together.
    c.back().sql = S("select * from cep order by cep limit 0,100");
    c.back().filtro = S("cep");
    c.push_back(Linha("EditarPais", "pais", "id_pais", "Tabela de países", "pais{acao}", M::Argumento));
    // AbrImprimeLivre adds a print entry with the fixed value "true", whatever the right's pattern
    // is. AbrImprime would instead run the pattern for "imprimir".
    c.push_back(Linha("EditarCivil", "civil", "descricao", "Tabela de Estado Civil", "true", M::Modal,
                      AbrImprimeLivre));
    c.push_back(Linha("EditarProfissao", "profissao", "descricao", "Tabela de Profissões", "secundariaprofissao{acao}",
                      M::Modal, AbrImprime));
    c.push_back(Linha("EditarSituacao", "situacao", "situacao", "Tabela de Situação", "situacaosecundaria{acao}",
                      M::Modal));
    // The action may stand anywhere in the pattern: here delete becomes
    // "clienteexcluiratividadetipocli".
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
    // A row with conjunto and no sql makes SqlAbridor return an empty string, so tabela and ordem
    // can stay empty. A row with neither conjunto nor sql needs both, or the select built from it
    // would be broken.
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
    // This select names its columns and sets no order, so ordem is left empty. Because sql is
    // filled, tabela plays no part in the query and the table name has to be kept right in both
    // places.
    c.back().sql = S("select recno,descricao,sigla FROM orgaoexpedidor");
    c.push_back(Linha("Editardocumento", "documentoidentificacao", "", "Documento Comprador", "telsudocumento{acao}",
                      M::Modal, AbrAbreAntes));
    c.back().sql = S("select recno,descricao,codigo FROM documentoidentificacao");
    // ---- stock and taxes ----------------------------------------------------------------------------
    c.push_back(Linha("EditarGrupo", "grupo", "descricao", "Grupo de Estoque", "grupo{acao}", M::Modal, AbrImprime));
    c.back().pgTag = 60;
    c.push_back(Linha("EditarSubGrupo", "subgrupo", "descricao", "Sub-Grupo de Estoque", "subgrupo{acao}", M::Modal,
                      AbrImprime));
    c.push_back(Linha("EditarGruSub", "grusub", "grupo", "Grupo x SubGrupo de Estoque", "grusub{acao}", M::Modal));
    c.push_back(Linha("EditarUnidade", "unidade", "descricao", "Unidade de Estoque", "", M::Argumento));
    // When chaves is filled, DireitosAbridor reads only this list and ignores direito and the
    // print options. That is why print has a key here although AbrImprime is not set on the row.
    c.back().chaves = S("alterar=alterarunidade;excluir=excluirunidade;incluir=incluirunidade;imprimir=imprimirunidade");
    c.push_back(Linha("EditarNatureza", "natureza", "codigo", "Natureza da Operação", "", M::Argumento));
    c.back().chaves = S("incluir=true;imprimir=true;excluir=true;alterar=true");
    c.push_back(Linha("EditarTributo", "tributo", "empresa,codigo", "Situação Tributária", "tributo{acao}", M::Argumento));
    c.push_back(Linha("EditarTribPisCofins", "tribpiscofins", "empresa,codigo", "Pis e Cofins", "piscofins{acao}",
                      M::Argumento, AbrMaximiza));
    c.push_back(Linha("EditarIpi", "ipi", "codigoipi", "Código cst de Ipi", "", M::Argumento));
    // Print is not in this list, so DireitosAbridor returns no print entry at all for the row.
    // That differs from "imprimir=false", which returns an entry whose value is "false".
    c.back().chaves = S("alterar=ipialterar;excluir=ipiexcluir;incluir=ipiincluir");
    c.push_back(Linha("EditarTabCEST", "tabcest", "item", "Código Especificador da Substituição Tributária – CEST", "",
                      M::Modal));
    c.back().chaves = S("incluir=true;alterar=true;excluir=true;imprimir=false");
    c.back().memoColuna = S("descricao");
    c.back().memoLegenda = S("Descrição");
    c.back().memo1Coluna = S("ncm");
    c.back().memo1Legenda = S("Alguns NCM associados");
    c.back().filtro = S("tabcest");
    c.push_back(Linha("EditarGradeDesc1", "gradedesc1", "gradedesc1", "Grade descrição 1", "gradedesc1{acao}", M::Modal));
    c.push_back(Linha("EditarGradeDesc2", "gradedesc2", "gradedesc2", "Grade descrição 2", "gradedesc2{acao}", M::Modal));
    c.push_back(Linha("EditarGradeMovimento", "", "", "Movimentação de Grade", "", M::Argumento));
    c.back().conjunto = S("GradeMovimento");
    c.back().chaves = S("incluir=tabeladestinoincluir;excluir=tabeladestinoexcluir;alterar=tabeladestinoalterar");
    c.push_back(Linha("EditarCodOrigFornec", "codorigfornec", "recno desc", "Relação de Produtos - Associação entre códigos",
                      "", M::Argumento, AbrMaximiza));
    c.back().chaves = S("excluir=true;incluir=false;imprimir=true;alterar=true");
    c.back().filtro = S("codorigfornec");
    c.push_back(Linha("EditarImgFastFood", "imgfastfood", "imfast", "Imagens FastFood", "", M::Modal));
    c.back().chaves = S("excluir=false;incluir=true;imprimir=true;alterar=true");
    c.push_back(Linha("EditarImgGrupoFastFood", "imggrupofastfood", "imfast", "Imagens Grupo Fast Food", "", M::Modal));
    c.back().chaves = S("excluir=false;incluir=true;imprimir=true;alterar=true");
    // The two price-table models print nothing, so the panel does not offer them.
    c.push_back(Linha("EditarEstoquePreco", "estoquepreco", "", "Multiplos Preços de produto", "estoquemultiplo{acao}",
                      M::Argumento, AbrImprime | AbrMaximiza));
    // The group by brings the list down to one row per tabelacodigo, in place of one per record of
    // estoquepreco.
    c.back().sql = S("select * from estoquepreco group by tabelacodigo order by tabelacodigo");
    c.back().filtro = S("estoquepreco");
    c.back().direita = true;
    c.back().pgTag = 65;
    c.push_back(Linha("EditarKit", "", "", "Kit de Produtos", "", M::Livre, AbrMaximiza | AbrPickup));
    c.back().conjunto = S("Kit");
    c.back().chaves = S("excluir=excluirkit;incluir=incluirkit;imprimir=imprimirkit;alterar=alterarkit");
    c.back().filtro = S("kit");
    c.push_back(Linha("EditarSint60A", "", "", "Arquivo Sintegra Tipo 60 A", "", M::Livre,
                      AbrComplemento | AbrMaximiza | AbrPrimeiraPagina));
    c.back().conjunto = S("Sint60A");
    c.back().chaves = S("excluir=true;incluir=true;alterar=true;imprimir=true");
    // Semicolons separate panels and spaces separate columns. The first panel has eleven names and
    // fills slots 0 to 10 exactly, so a twelfth would be dropped by SlotsAbridor. The others start
    // at slots 11, 21 and 31: impsubs lands in 11, PrimeiroCupom in 21 and ContadorReinicio in 31.
    // Adjacent literals are joined by the compiler, so the semicolon or space at the end of a
    // piece must stay.
    c.back().complemento = S("imp4 imp5 imp7 imp12 imp13 imp17 imp18 imp19 imp20 imp25 imp27;"
                             "impsubs ImpIsento ImpNaoIncidente ImpDesconto ImpISS ImpCancelamento;"
                             "PrimeiroCupom UltimoCupom ContadorZ;ContadorReinicio VendaBruta TotalizadorGeral");
    c.back().filtro = S("sint60a");
    c.push_back(Linha("Editaribptax", "ibptax", "", "Tabela Ibptax", "", M::Modal, AbrAbreAntes | AbrLocal));
    c.back().sql = S("select * from ibptax");
    // Action names are not limited to the four that a pattern produces: "gravar" and "cancelar"
    // pass through DireitosAbridor like the others.
    c.back().chaves = S("alterar=false;excluir=false;incluir=false;gravar=false;cancelar=false");
    // ---- finance ------------------------------------------------------------------------------------------
    c.push_back(Linha("EditarConta", "conta", "", "Conta Corrente", "Cpr{Acao}Conta", M::Livre,
                      AbrImprime | AbrComplemento | AbrMaximiza | AbrPickup | AbrPrimeiraPagina));
    c.back().sql = S("select * from conta where ativa='S' order by clienteconta");
    c.back().filtro = S("conta");
    // The names take slots 0 to 6, 11 to 19, 21 to 28 and 31 to 33. The second panel therefore has
    // room for one more column and the third for two. A column moved across a semicolon changes
    // its slot, not just its place in the text. The trailing spaces inside the split literals keep
    // neighbouring names apart.
    c.back().complemento = S("nomecedente tipoconta codigocedente digitocodigocedente especie aceite cip;"
                             "carteira carteiraprotesto diasprotesto jurosmora multa carteiraprotestocodigo convenio "
                             "cpfcnpj operacaodeposito;"
                             "sacadoravalista empresaavalista convenioprotesto nossonumero nossonumeroprotesto numerolote "
                             "modalidadecobrancacedente modalidadecobrancaoutros;"
                             "localpagamento codinstrucao1 codinstrucao2");
    c.push_back(Linha("EditarBanco", "banco", "descricao", "Tabela de bancos", "Cpr{Acao}Banco", M::Modal, AbrImprime));
    c.back().memoColuna = S("instrucao");
    c.back().memoLegenda = S("Observação para Boleto");
    c.back().pgTag = 20;
    c.push_back(Linha("EditarFormaPag", "formapag", "descricao", "Forma de Pagamento", "Cpr{Acao}FPagamento",
                      M::Argumento, AbrImprime | AbrMaximiza));
    // Without a semicolon everything is in the first panel: qtdediv takes slot 0 and p1 to p6 take
    // slots 1 to 6.
    c.back().complemento = S("qtdediv p1 p2 p3 p4 p5 p6");
    c.push_back(Linha("EditarCcustoP", "", "", "Centro de Resultado", "", M::Argumento, AbrMaximiza));
    c.back().conjunto = S("ccustop");
    // The keys are written out because one pattern would not give them letter for letter:
    // Cpr{Acao}CPrincipal would produce CprAlterarCPrincipal, while the list holds
    // CprAlterarcPrincipal. DireitosAbridor returns them with this spelling, and only
    // ChavesAbridores folds the case.
    c.back().chaves = S("excluir=CprExcluirCPrincipal;incluir=CprIncluirCPrincipal;imprimir=CprImprimirCPrincipal;"
                        "alterar=CprAlterarcPrincipal");
    c.back().listagens = QStringList{S("Listagem Centro de Resultados"), S("Listagem Centro de Resultados(Analítica)")};
    c.back().listagemPrimeira = true;
    c.back().filtro = S("ccustop");
    c.back().direita = true;
    c.back().pgTag = 35;
    c.back().destaque = 2;
    c.push_back(Linha("EditarCcustoS", "ccustos", "descricao", "Plano de contas", "", M::Argumento));
    c.back().chaves = S("excluir=CprExcluirCSecundario;incluir=CprIncluirCSecundario;imprimir=CprImprimirCSecundario;"
                        "alterar=CprAlterarcSecundario");
    c.back().janela = S("max");
    c.back().listagens = QStringList{S("Listagem Plano de Contas"), S("Listagem Plano de Contas(Analítica)")};
    c.back().listagemPrimeira = true;
    c.back().filtro = S("ccustos");
    c.back().destaque = 2;
    c.push_back(Linha("EditarMaster", "master", "descricao", "Centro Resultado Master", "", M::Argumento));
    c.back().chaves = S("excluir=masterexcluir;incluir=masterincluir;alterar=masteralterar");
    c.back().filtro = S("master");
    c.push_back(Linha("EditarRateio", "", "", "Rateio de Plano de Contas", "", M::Argumento));
    c.back().conjunto = S("Rateio");
    c.back().chaves = S("excluir=excluirrateio;incluir=incluirrateio;alterar=alterarrateio");
    c.push_back(Linha("EditarSaldo", "", "", "Saldo de Conta Bancária ", "", M::Modal,
                      AbrLegendaArgumento | AbrSoLeitura));
    c.back().conjunto = S("Saldo");
    c.back().chaves = S("excluir=false;incluir=false;gravar=false;alterar=false;imprimir=CprImprimirSaldo");
    c.push_back(Linha("EditarPerfilBancoNome", "perfilbanconome", "descricao", "Nome dos arquivos", "", M::Argumento));
    c.back().chaves = S("excluir=castellanyperfilbcnomeexcluir;incluir=castellanyperfilbcnomeincluir;"
                        "alterar=castellanyperfilbcnomealterar;imprimir=false");
    c.push_back(Linha("EditarTabOco", "taboco", "ocorrencia", "Tabela de Ocorrência de Cobrança", "true", M::Argumento,
                      AbrImprimeLivre));
    // No key at all: the reset's marks stay (edit, include and delete refused).
    c.push_back(Linha("EditarOcorreuHst", "ocorreuhst", "", "Registro de cobranças", "", M::Livre,
                      AbrMaximiza));
    // The descending recno together with the limit keeps the 100 records with the highest recno;
    // in ascending order the limit would keep the lowest ones instead.
    c.back().sql = S("select * from ocorreuhst order by recno desc limit 0,100");
    c.back().memo1Coluna = S("Observacao");
    c.back().memo1Legenda = S("Observação");
    c.back().pgTag = 30;
    // ---- lists of one transport document (CT-e or MDF-e) ------------------------------------------------
    {
        // Shared by the vehicle list and the document lists below. As its values are only "true"
        // and "false", these rows add nothing to the keys that ChavesAbridores gathers.
        const char* forcados = "excluir=true;incluir=true;alterar=true;imprimir=false";
        c.push_back(Linha("EditarVeiculoFiscal", "veiculofiscal", "", "Relação de veículos", "", M::Modal));
        // This query has no placeholder, so the row goes without AbrDocumento and SqlAbridor can
        // return it ready to use.
        c.back().sql = S("select * from VeiculoFiscal order by recno desc");
        c.back().chaves = S(forcados);
        // The state registration stands in two vagas, as the vehicle form shows it.
        c.back().complemento =
            S("cpfcnpj InscricaoEstadual capacidadekg capacidadem3 tarakg renavam inscricaoestadual rntrc ciot");
        // One entry per list that hangs on a parent record. {chave} is compared with the parent's
        // column, whose name varies by table (id_Tabela, id_referencia, id_undtransporte); {tipo}
        // is the kind of document, and {parte} appears only where a table also separates two
        // sides. The placeholders stand without quotes because SqlDocumentoAbridor puts the result
        // of CitaTextoSql there.
        const struct {
            const char *nome, *tabela, *sql, *legenda;
        } documentos[] = {
            {"EditarCondutores", "condutores",
             "select * from condutores where id_Tabela={chave} and tipo={tipo} order by recno desc",
             "Relação de condutores - {tipo}"},
            {"EditarRelacaoReboque", "relacaoreboque",
             "select * from relacaoreboque where id_Tabela={chave} and tipo={tipo} order by recno desc",
             "Relação de veículo de tração / reboque - {tipo}"},
            {"EditarValePedagio", "valepedagio",
             "select * from valepedagio where id_Tabela={chave} and tipo={tipo} order by recno desc",
             "Relação de vale pedagio - {tipo}"},
            {"Editarlocalcargadescarga", "localcargadescarga",
             "select * from localcargadescarga where id_Tabela={chave} and cargadescarga={parte} and tipo={tipo} "
             "order by recno desc",
             "Local carregamento - {tipo}|Local descarregamento - {tipo}"},
            {"EditarReferenciada", "notareferencia",
             "select * from notareferencia where id_tabela={chave} and tipo={tipo} order by recno desc",
             "Chave de notas referênciadas - {tipo}"},
            {"EditarunidadeTransporteCarga", "unidadetransportecarga",
             "select * from unidadetransportecarga where id_referencia={chave} and tipo={tipo} and destino={parte} "
             "order by recno desc",
             "Unidade de transporte - {tipo}"},
            {"EditarLacres", "lacres",
             "select * from lacres where id_undtransporte={chave} and tipo={tipo} and destinolacre={parte} "
             "order by recno desc",
             "Lacres - {parte}"},
            {"EditarCpfCnpjAutorizado", "autorizadownload",
             "select * from autorizadownload where id_tabela={chave} and tipo={tipo} order by recno desc",
             "CNPJ e CPF autorizados - {tipo}"},
            {"EditarUfPercurso", "ufpercurso",
             "select * from ufpercurso where id_Tabela={chave} and tipo={tipo} order by recno desc",
             "Local ufpercurso - {tipo}"},
        };
        // AbrDocumento marks the rows whose select is still a template. SqlAbridor would hand it
        // back with {chave} and {tipo} in it, so these rows need SqlDocumentoAbridor before the
        // query can run.
        for (const auto& d : documentos) {
            c.push_back(Linha(d.nome, d.tabela, "", d.legenda, "", M::Modal, AbrDocumento));
            c.back().sql = S(d.sql);
            c.back().chaves = S(forcados);
        }
    }
    // ---- SPED and PIS/COFINS ----------------------------------------------------------------------------------
    {
        // The order of these entries is part of the code: the lines after the loop reach the rows
        // by their distance from the end of the catalogue. Adding, removing or moving an entry
        // means correcting those distances.
        const struct {
            const char *nome, *tabela, *ordem, *legenda, *prefixo;
        } registros[] = {
            {"EditarSpedF100", "spedf100", "empresa,dt_oper", "Registro F100", "spedf100{acao}"},
            {"EditarSpedF120", "spedf120", "empresa,mesano", "Registro F120", "spedf120{acao}"},
            {"EditarSpedF130", "spedf130", "empresa,mesano", "Registro F130", "spedf130{acao}"},
            {"EditarSpedF600", "spedf600", "empresa,dt_ret", "Registro F600", "spedf600{acao}"},
            {"EditarSpedF700", "spedf700", "empresa,mesano", "Registro F700", "spedf700{acao}"},
            {"EditarSpedF800", "spedf800", "empresa,dt_even", "Registro F800", "spedf800{acao}"},
            {"EditarSped1", "sped1", "", "Registro 1", "sped1{acao}"},
        };
        for (const auto& r : registros) c.push_back(Linha(r.nome, r.tabela, r.ordem, r.legenda, r.prefixo, M::Livre));
        // After the loop c.back() is the last entry, EditarSped1. It has no ordem, so its select
        // must be given here.
        c.back().sql = S("select * from sped1  order by empresa,mesano");
        // With seven rows just pushed, size - 7 is the first of them, EditarSpedF100. The pointer
        // goes into the vector's storage, so it may be used only until the next push_back, which
        // can move the rows.
        auto* f100 = &c[c.size() - 7];
        f100->memoColuna = S("desc_doc_oper");
        f100->memoLegenda = S("Descrição detalhada");
        // size - 6 and size - 5 are EditarSpedF120 and EditarSpedF130, which share the same memo
        // column and layout.
        for (size_t i : {c.size() - 6, c.size() - 5}) {
            c[i].memoColuna = S("desc_bem_imob");
            c[i].memoLegenda = S("Descrição detalhada");
            // This assigns the options and does not add to them. Nothing is lost, as the loop
            // created these rows with no options; an option added in the loop would be overwritten
            // here.
            c[i].opcoes = AbrComplemento | AbrPaginaBaixo | AbrMaximiza;
            c[i].pgTag = 55;
        }
        // size - 3 is EditarSpedF700. This has to come before the rows for 1200 and 1210 are
        // pushed, since each push shifts what the distance points to.
        c[c.size() - 3].opcoes = AbrMaximiza;
        // Registers 1200 and 1210 share one table, told apart by `registro`.
        c.push_back(Linha("EditarSpedF1200", "", "", "Registro 1200", "sped1200{acao}", M::Modal, AbrAbreAntes));
        // The condition on registro keeps the records of 1210 out of this list; without it both
        // kinds would be mixed, as they lie in one table.
        c.back().sql = S("select recno,empresa,registro,data,COD_AJ_APUR , SLD_CRED, CRED_APR,cred_receb,CRED_UTIL, "
                         "SLD_CRED_FIM from Sped1200_1210 where registro='1200'");
        c.push_back(Linha("EditarSpedF1210", "", "", "Registro 1210", "sped1210{acao}", M::Modal, AbrAbreAntes));
        c.back().sql = S("select recno,empresa,registro,data,  TIPO_UTIL, NR_DOC, VL_CRED_UTIL from Sped1200_1210 "
                         "where registro='1210'");
        const struct {
            const char *nome, *tabela, *legenda;
        } codigos[] = {
            {"EditarPisServico", "pisservico", "Código de serviço"},
            {"EditarPisAnp", "pisanp", "Código de combustivel e solvente"},
            {"EditarPisCredito", "piscredito", "Código de crédito base de cálculo"},
            {"EditarPisRetencao", "pisretencao", "Código de Retenção Pis e Cofins"},
            {"EditarGeneroItem", "generoitem", "Gênero do ítem Pis Cofins"},
        };
        // The pattern is joined in a temporary std::string that lives until the end of the whole
        // push_back statement. That is long enough, because Linha copies the text into a QString.
        // For pisanp the pattern is "pisanp{acao}", which gives "pisanpexcluir" for delete.
        for (const auto& t : codigos)
            c.push_back(Linha(t.nome, t.tabela, "codigo", t.legenda, (std::string(t.tabela) + "{acao}").c_str(),
                              M::Modal));
    }
    // ---- union management ----------------------------------------------------------------------------------------
    {
        const QStringList tipos{S("Listagem Sintética"), S("Papel Timbrado (1 folha)")};
        // Pushes a row with the settings that the union lists share and leaves it as the last one,
        // so the caller goes on with c.back() to add or override fields. The tabela argument
        // serves as the prefix of the right keys and as the filter name, not as the table of a
        // query: the row has a conjunto, and its tabela field stays empty.
        auto sindicato = [&](const char* nome, const char* conjunto, const char* legenda, const char* tabela) {
            c.push_back(Linha(nome, "", "", legenda, (std::string(tabela) + "{acao}").c_str(), M::Argumento,
                              AbrImprime));
            c.back().conjunto = S(conjunto);
            c.back().janela = S("max");
            c.back().filtro = S(tabela);
            c.back().listagens = tipos;
            c.back().listagemPrimeira = true;
        };
        sindicato("EditarSindicatoDocumento", "SindicatoDocumento", "Secretária Geral", "sindicatodocumento");
        // The semicolon puts destinatario in slot 0 and moves status and conclusao to slots 11 and
        // 12, the start of the second panel.
        c.back().complemento = S("destinatario;status conclusao");
        c.back().palavras = QStringList{S("texto"), S("resposta")};
        c.back().memoColuna = S("envolvidos");
        c.back().memoLegenda = S("Envolvidos");
        c.back().memo1Coluna = S("complemento");
        c.back().memo1Legenda = S("Complemento");
        c.back().pgTag = 40;
        sindicato("EditarSindicatoDespesa", "SindicatoDespesa", "Relação de Despesas", "sindicatodespesa");
        c.back().complemento = S("localobra associado Valor");
        c.back().palavras = QStringList{S("motivo")};
        c.back().pgTag = 40;
        sindicato("EditarSindicatoProcesso", "SindicatoProcesso", "Acompanhamento de Processo", "sindicatoprocesso");
        c.back().complemento = S("local advogado");
        c.back().palavras = QStringList{S("pauta")};
        // Undoes the value that the lambda has just set, so this line must stay after the call.
        c.back().listagemPrimeira = false;
        sindicato("EditarSindicatoJuridico", "SindicatoJuridico", "Acompanhamento Jurídico", "sindicatojuridico");
        c.back().complemento = S("advogado situacao local");
        c.back().palavras = QStringList{S("observacao")};
        sindicato("EditarSindicatoLicitacao", "SindicatoLicitacao", "Acompanhamento de Licitação", "sindicatolicitacao");
        c.back().complemento = S("edital tipoobra localobra;trabalhadores prazodias");
        c.back().memoColuna = S("enderecoobra");
        c.back().memoLegenda = S("Endereço completo da obra");
        c.back().palavras = QStringList{S("obs")};
        sindicato("EditarSindicatoComunicacao", "SindicatoComunicacao", "Comunicação", "sindicatocomunicacao");
        // The lambda has already stored a pattern in direito, but a filled chaves takes its place
        // entirely. The print entry therefore has to be in this list: AbrImprime, also set by the
        // lambda, has no effect on a row with chaves.
        c.back().chaves = S("imprimir=sindicatocomunicacaoimprimir;excluir=sindicatocomunicacaoexcluir;"
                            "incluir=sindicatocomunicacaoincluir;alterar=sindicatocomunicacaoalterar");
        c.back().palavras = QStringList{S("parecer")};
        c.back().direita = true;
        c.back().pgTag = 45;
        c.push_back(Linha("EditarSindicatoTipoContribuicao", "sindicatotipocontribuicao", "descricao",
                          "Tipo de contribuição", "sindicatotipocontribuicao{acao}", M::Modal));
        c.push_back(Linha("EditarSindicatoOrgao", "sindicatoorgao", "descricao", "Orgão contratante",
                          "sindicatoorgao{acao}", M::Modal, AbrImprime));
    }
    // ---- pet clinic and dental clinic -------------------------------------------------------------------------------
    c.push_back(Linha("EditarPetVacina", "", "", "Tabela de Vacinas", "", M::Argumento));
    c.back().conjunto = S("PetVacina");
    c.back().chaves = S("excluir=petvacinaexcluir;incluir=petvacinaincluir;alterar=petvacinaalterar;"
                        "imprimir=petvacinaimprimir");
    c.back().memoColuna = S("aplicacao");
    c.back().memoLegenda = S("Aplicação");
    c.push_back(Linha("EditarPetEspecie", "petespecie", "descricao", "Tabela de Espécies", "", M::Modal));
    c.back().chaves = S("excluir=petespecieexcluir;incluir=petespecieincluir;alterar=petespeciealterar;imprimir=true");
    c.push_back(Linha("EditarPetHabitacao", "pethabitacao", "descricao", "Tabela de habitação do animal",
                      "pethabitacao{acao}", M::Modal));
    c.push_back(Linha("EditarPetPelagem", "petpelagem", "descricao", "Tabela de Pelagem", "petpelagem{acao}", M::Modal,
                      AbrImprime));
    c.push_back(Linha("EditarPetSituacao", "petsituacao", "descricao", "Tabela de situação do atendimento", "",
                      M::Modal));
    c.back().chaves = S("excluir=petsituacaoexcluir;incluir=petsituacaoincluir;alterar=petsituacaoalterar;"
                        "imprimir=petsituacaoimprimir");
    c.push_back(Linha("EditarPetExame", "petexame", "descricao", "Tabela de Exames", "petexame{acao}", M::Argumento,
                      AbrComplemento | AbrPaginaBaixo));
    c.back().memoColuna = S("aplicacao");
    c.back().memoLegenda = S("Aplicação");
    c.back().memo1Coluna = S("mascara");
    c.back().memo1Legenda = S("Mascara");
    c.back().pgTag = 55;
    c.push_back(Linha("EditarPetRaca", "", "", "Tabela de Raças", "", M::Argumento));
    c.back().conjunto = S("PetRaca");
    c.back().chaves = S("excluir=petracaexcluir;incluir=petracaincluir;alterar=petracaalterar;imprimir=true");
    c.back().direita = true;
    c.back().pgTag = 50;
    c.push_back(Linha("EditarPetLaboratorio", "petlaboratorio", "descricao", "Tabela de Laboratório", "", M::Argumento));
    c.back().chaves = S("excluir=petlaboratorioexcluir;incluir=petlaboratorioincluir;alterar=petlaboratorioalterar;"
                        "imprimir=false");
    c.push_back(Linha("EditarDentalMotivo", "motivo", "descricao", "Motivo da Consulta", "true", M::Modal, AbrLimpar));
    c.push_back(Linha("EditarEspDente", "espdente", "descricao", "Especialidade", "true", M::Modal));
    // ---- organizer, staff and projects ----------------------------------------------------------------------------------
    for (const auto& [nome, prefixo] : {std::pair{"EditarParlexOrganizerDepartamento", "parlexorganizerdepartamento{acao}"},
                                        std::pair{"EditarDepartamento", "tabelasdepartamento{acao}"}}) {
        c.push_back(Linha(nome, "", "", "Tabela de Departamentos", prefixo, M::Argumento, AbrImprime));
        c.back().conjunto = S("Departamento");
        c.back().janela = S("max");
        c.back().palavras = QStringList{S("missao")};
        c.back().direita = true;
        c.back().pgTag = 40;
    }
    c.push_back(Linha("EditarSetor", "setor", "descricao", "Tabela de Setor", "parlexorganizersetor{acao}", M::Argumento,
                      AbrImprime | AbrMaximiza));
    c.back().memo1Coluna = S("missao");
    c.back().memo1Legenda = S("Descrição das funções");
    c.back().direita = true;
    c.back().pgTag = 40;
    c.push_back(Linha("EditarFuncao", "funcao", "descricao", "Tabela de Funções", "parlexorganizerfuncao{acao}", M::Livre,
                      AbrImprime | AbrMaximiza));
    c.back().memo1Coluna = S("responsabilidade");
    c.back().memo1Legenda = S("Definição das responsabilidades da funcão");
    c.back().direita = true;
    c.back().pgTag = 70;
    c.push_back(Linha("EditarAssunto", "assunto", "assunto", "Assunto do Parlex", "", M::Livre,
                      AbrComplemento | AbrPaginaBaixo));
    c.back().chaves = S("incluir=parlexassuntoincluir;excluir=parlexassuntoexcluir;alterar=parlexassuntoalterar");
    c.back().filtro = S("assunto");
    c.back().memoColuna = S("descricao");
    c.back().memoLegenda = S("Descrição do Assunto");
    c.back().pgTag = 45;
    c.push_back(Linha("EditarPriori", "priori", "prioridade", "Tipo de Prioridade", "", M::Modal));
    // {supervisor} is not replaced in this code: DireitosAbridor returns it as written, and
    // whoever uses the rights has to resolve it. ChavesAbridores skips it because of the opening
    // brace.
    c.back().chaves = S("incluir=true;excluir={supervisor};alterar={supervisor}");
    c.push_back(Linha("EditarCorreio", "correio", "", "Controle de Correspondência", "castellanycorreio{acao}", M::Livre,
                      AbrMaximiza));
    // Unconfirmed mail may hold an empty text or a null, and a comparison with '' is not true for
    // null, so both tests are needed. The oldest come first.
    c.back().sql = S("select * from correio where quemconfirmou='' or quemconfirmou is null order by datahoracriacao");
    c.back().filtro = S("correio");
    c.push_back(Linha("EditarVentroPerfil", "", "", "Perfil do Ventro Atividades", "ventroperfilatv{acao}", M::Livre));
    c.back().conjunto = S("VentroPerfil");
    c.back().filtro = S("ventroperfil");
    c.back().palavras = QStringList{S("descricaoatividade")};
    c.back().pgTag = 35;
    c.push_back(Linha("EditarTreinamento", "", "", "Tabela de Treinamento", "castellanytreinamento{acao}", M::Argumento));
    c.back().conjunto = S("Treinamento");
    c.back().janela = S("max");
    c.back().palavras = QStringList{S("conteudobasico")};
    c.back().direita = true;
    c.back().pgTag = 50;
    c.push_back(Linha("EditarProjetoTabTipo", "projetotabtipo", "descricao", "Tipo da etapa do projeto",
                      "castellanyprojetotabelatipo{acao}", M::Argumento));
    c.push_back(Linha("EditarProjetoTabOrigem", "projetotaborigem", "descricao", "Origem da etapa do projeto",
                      "castellanyprojetotabelaorigem{acao}", M::Argumento));
    c.push_back(Linha("EditarPerfilGrupo", "perfilgrupo", "descricao", "Grupo de Perfil", "castellanyperfilgrupo{acao}",
                      M::Argumento));
    c.push_back(Linha("EditarPesquisaPer", "pesquisaper", "datacriacao desc", "Perguntas para pesquisa de satisfação",
                      "", M::Modal));
    c.back().chaves = S("excluir=true;incluir=true;alterar=true;imprimir=false");
    c.back().janela = S("max");
    c.back().direita = true;
    c.back().pgTag = 50;
    // ---- system and back-office tables ------------------------------------------------------------------------------------
    c.push_back(Linha("EditarUsuarios", "usuario", "usuario", "Usuários Ativos no Sistema", "", M::Livre, AbrMaximiza));
    c.back().chaves = S("excluir=true;gravar=false;incluir=false;alterar=false");
    c.push_back(Linha("EditarSincronia", "", "", "Sincronização de Banco de Dados (micro local)", "", M::Livre,
                      AbrSoLeitura));
    c.back().conjunto = S("Sincronia");
    c.back().chaves = S("excluir=false;incluir=false;alterar=false");
    c.back().memoColuna = S("conteudospesquisacomando");
    c.back().memoLegenda = S("Conteúdo da Busca / Comando Sql");
    c.back().memo1Coluna = S("retorno");
    c.back().memo1Legenda = S("Retorno da Sincronização de Banco de Dados");
    c.push_back(Linha("EditarSysInt", "sysint", "", "Mensagens do sistema", "", M::Argumento, AbrMaximiza));
    // The two <> tests also drop records whose id_erro is null, since such a comparison is never
    // true in SQL. Among equal values of datahorasolucao the highest recno comes first.
    c.back().sql = S("select * from sysint where id_erro<>2 and id_erro<>16 order by datahorasolucao,recno desc");
    c.back().chaves = S("excluir=false;incluir=false;imprimir=false;alterar=false");
    c.back().filtro = S("sysint");
    c.back().memoColuna = S("detalheerro");
    c.back().memoLegenda = S("Informação - duplo click para editar");
    c.push_back(Linha("EditarModulos", "", "", "Módulos - Zelvar", "", M::Argumento));
    c.back().conjunto = S("Modulos");
    c.back().chaves = S("excluir=sitetobrixmodulosexcluir;incluir=sitetobrixmodulosincluir;"
                        "alterar=sitetobrixmodulosalterar");
    c.back().janela = S("max");
    c.back().direita = true;
    c.back().pgTag = 50;
    // Two panels of one column each: caminhoimagem goes to slot 0 and caminhocaixapequena to slot
    // 11.
    c.back().complemento = S("caminhoimagem;caminhocaixapequena");
    c.back().memoColuna = S("descricaoresumida");
    c.back().memoLegenda = S("Descrição Resumida");
    c.back().memo1Coluna = S("descricaodetalhada");
    c.back().memo1Legenda = S("Descrição Detalhada");
    c.push_back(Linha("EditarWebHospedagem", "webhospedagem", "nomehospedagem", "Hospedagem dados Web", "",
                      M::Argumento));
    c.back().chaves = S("alterar=true;excluir=true;incluir=true");
    c.push_back(Linha("EditarEmailPergunta", "emailpergunta", "pergunta", "Perguntas para validação de email",
                      "sitetobrixemailpergunta{acao}", M::Modal));
    c.push_back(Linha("EditarProjetoEtapaScript", "projetoetapascript", "script", "Script para debugação de software",
                      "", M::Modal));
    // "upload" is one more action name outside the usual four, and DireitosAbridor passes it on
    // unchanged.
    c.back().chaves = S("incluir=true;alterar=true;excluir=true;imprimir=false;upload=true");
    c.back().memoColuna = S("descricao");
    c.back().memoLegenda = S("Descrição resumida");
    c.back().memo1Coluna = S("scriptprogramador");
    c.back().memo1Legenda = S("Script programador");
    // The one row that fills a third memo; the others stop at memo or memo1.
    c.back().memo2Coluna = S("modulos");
    c.back().memo2Legenda = S("Módulos");
    return c;
}

}  // namespace

// The static local is built on the first call, and the language guarantees a single construction
// even when threads race for it. The vector is constant and never grows afterwards, so references
// and pointers to its rows stay valid while the program runs.
const std::vector<DefinicaoAbridor>& CatalogoAbridores() {
    static const std::vector<DefinicaoAbridor> catalogo = MontaCatalogo();
    return catalogo;
}

// Walks the rows and returns the first whose name is equal, upper and lower case included:
// "Editaribptax" is found, "EditarIbptax" is not. An unknown name gives nullptr, so the caller
// must test the result. The pointer belongs to the catalogue and must not be deleted.
const DefinicaoAbridor* ProcuraAbridor(const QString& nome) {
    for (const DefinicaoAbridor& d : CatalogoAbridores())
        if (d.nome == nome) return &d;
    return nullptr;
}

// Fills a right's pattern for one action given in lower case. "Cpr{Acao}Banco" with "incluir"
// gives "CprIncluirBanco", and "grupo{acao}" gives "grupoincluir". The replacement is
// case-sensitive, so the two marks do not get mixed up. A pattern without a mark comes back
// unchanged and then serves every action.
QString ChaveAbridor(const QString& padrao, const QString& acao) {
    if (padrao == u"true" || padrao == u"false") return padrao;
    QString chave = padrao;
    const QString capitalizada = acao.left(1).toUpper() + acao.mid(1);
    chave.replace(QStringLiteral("{acao}"), acao);
    chave.replace(QStringLiteral("{Acao}"), capitalizada);
    return chave;
}

// Picks the query in order of precedence: the row's own select, then nothing for a row with
// conjunto, then one built from tabela and ordem. For EditarPais the last case gives "select *
// from pais order by id_pais". An empty result means that this function has no query for the row,
// so the caller must not run it.
QString SqlAbridor(const DefinicaoAbridor& d) {
    if (!d.sql.isEmpty()) return d.sql;
    if (!d.conjunto.isEmpty()) return QString();
    return QStringLiteral("select * from ") + d.tabela + QStringLiteral(" order by ") + d.ordem;
}

// Works on a copy, so the stored caption keeps its marks and a later call can use other names.
// With extra1 as "Cor", "Tabela de {extra1}" becomes "Tabela de Cor"; a caption without marks
// comes back as it is.
QString LegendaAbridor(const DefinicaoAbridor& d, const QString& extra1, const QString& extra2, const QString& extra3) {
    QString l = d.legenda;
    l.replace(QStringLiteral("{extra1}"), extra1);
    l.replace(QStringLiteral("{extra2}"), extra2);
    l.replace(QStringLiteral("{extra3}"), extra3);
    return l;
}

// Only rows in Argumento mode listen to the caller. Modal rows answer "M" and Livre rows an empty
// string, whatever argumento holds.
QString ModoDoAbridor(const DefinicaoAbridor& d, const QString& argumento) {
    switch (d.modo) {
    case ModoAbridor::Argumento: return argumento;
    case ModoAbridor::Modal: return QStringLiteral("M");
    case ModoAbridor::Livre: return QString();
    }
    // Reached only if modo holds none of the three values above; it then acts as Argumento does.
    return argumento;
}

// Returns pairs of action and key. A filled chaves is taken alone; otherwise the pairs come from
// the pattern in direito. With both empty the result is empty, as for EditarOcorreuHst, and the
// caller gets no entry to apply.
std::vector<DireitoAbridor> DireitosAbridor(const DefinicaoAbridor& d) {
    std::vector<DireitoAbridor> r;
    if (!d.chaves.isEmpty()) {
        for (const QString& peca : d.chaves.split(u';', Qt::SkipEmptyParts)) {
            const qsizetype igual = peca.indexOf(u'=');
            // "alterar=alterarunidade" has its sign at position 7 and splits into "alterar" and
            // "alterarunidade". A piece without the sign, or with nothing before it, is passed
            // over without notice, so a typing slip in a list simply loses that action.
            if (igual > 0) r.push_back({peca.left(igual).trimmed(), peca.mid(igual + 1).trimmed()});
        }
        return r;
    }
    if (d.direito.isEmpty()) return r;
    // Delete, include and edit are always produced from a pattern; print joins them only through
    // one of the two options. For EditarCivil the print value is "true" by way of AbrImprimeLivre.
    r.push_back({QStringLiteral("excluir"), ChaveAbridor(d.direito, QStringLiteral("excluir"))});
    r.push_back({QStringLiteral("incluir"), ChaveAbridor(d.direito, QStringLiteral("incluir"))});
    if (d.opcoes & AbrImprime) r.push_back({QStringLiteral("imprimir"), ChaveAbridor(d.direito, QStringLiteral("imprimir"))});
    if (d.opcoes & AbrImprimeLivre) r.push_back({QStringLiteral("imprimir"), QStringLiteral("true")});
    r.push_back({QStringLiteral("alterar"), ChaveAbridor(d.direito, QStringLiteral("alterar"))});
    return r;
}

// Spreads the complement columns over 52 slots in five panels and always returns the full 52, with
// empty strings where no column stands. An empty complemento therefore gives 52 empty slots, and
// the caller can index the list without checking its size.
QStringList SlotsAbridor(const DefinicaoAbridor& d) {
    // First slot of each panel and the slot after its last one: panels one and five hold eleven
    // columns, the three between them ten. Each end equals the next start, so a change to one
    // array needs the same change in the other.
    static constexpr int inicio[5] = {0, 11, 21, 31, 41};
    static constexpr int fim[5] = {11, 21, 31, 41, 52};
    QStringList vagas;
    for (int i = 0; i < 52; ++i) vagas << QString();
    // Empty panels are kept by this split, so ";;a" puts a in the third panel, at slot 21.
    // Skipping empty parts, as is done for the columns below, would shift it to the first.
    const QStringList paineis = d.complemento.split(u';');
    // Panels after the fifth are ignored; without this bound the two arrays would be read past
    // their end.
    for (int p = 0; p < std::min<int>(5, int(paineis.size())); ++p) {
        const QStringList colunas = paineis[p].split(u' ', Qt::SkipEmptyParts);
        // Stops at the panel's end, so surplus columns are dropped and do not spill into the next
        // panel's slots.
        for (int i = 0; i < colunas.size() && inicio[p] + i < fim[p]; ++i) vagas[inicio[p] + i] = colunas[i];
    }
    return vagas;
}

// Fills the template of an AbrDocumento row. Each value passes through CitaTextoSql before it
// enters the text, and the templates have no quotes of their own around the marks; a new template
// must follow the same form. A template without {parte}, such as that of EditarCondutores, just
// ignores that argument.
QString SqlDocumentoAbridor(const DefinicaoAbridor& d, const QString& chave, const QString& tipo, const QString& parte) {
    QString sql = d.sql;
    sql.replace(QStringLiteral("{chave}"), CitaTextoSql(chave));
    sql.replace(QStringLiteral("{tipo}"), CitaTextoSql(tipo));
    sql.replace(QStringLiteral("{parte}"), CitaTextoSql(parte));
    return sql;
}

// A caption with a bar holds two texts: part "C" or "c" takes the first, and anything else, an
// empty part included, takes the second. For Editarlocalcargadescarga, part "c" and type "MDF-e"
// give "Local carregamento - MDF-e". The choice is made before the marks are filled, so a bar
// inside tipo or parte cannot affect it.
QString LegendaDocumentoAbridor(const DefinicaoAbridor& d, const QString& tipo, const QString& parte) {
    QString l = d.legenda;
    // Loading or unloading place: the part is compared upper-cased.
    if (l.contains(u'|')) l = parte.toUpper() == u"C" ? l.section(u'|', 0, 0) : l.section(u'|', 1, 1);
    l.replace(QStringLiteral("{tipo}"), tipo);
    l.replace(QStringLiteral("{parte}"), parte);
    return l;
}

// Collects the right keys that the catalogue uses, in lower case and without repeats, in the order
// in which they first appear. It goes through DireitosAbridor, so a new row's keys show up here
// without further work. The list begins with estadoexcluir, estadoincluir, estadoimprimir and
// estadoalterar.
QStringList ChavesAbridores() {
    QStringList chaves;
    QSet<QString> vistas;
    for (const DefinicaoAbridor& d : CatalogoAbridores()) {
        for (const DireitoAbridor& a : DireitosAbridor(d)) {
            // The case is folded before the tests, so spellings that differ only in capitals count
            // as one key: "DolarExcluir" is listed as "dolarexcluir".
            const QString k = a.chave.toLower();
            // Fixed answers and marks such as {supervisor} are not keys and are left out. The set
            // catches keys shared between rows: EditarDestino yields tabeladestinoincluir from its
            // pattern, and EditarGradeMovimento names the same key in its list, yet it is returned
            // once.
            if (k == u"true" || k == u"false" || k.startsWith(u'{') || vistas.contains(k)) continue;
            vistas.insert(k);
            chaves << k;
        }
    }
    return chaves;
}
