/*
 * Declares the shared tables for users, companies, document counters, messages and small lists,
 * together with the rows and corrections they need. Monta joins the column lists with indexes,
 * seed and repair statements and, for four tables, a follow-up function that works on the data
 * already stored. The list is built once, on first use; RegistraEsquemaUsuarios hands it to the
 * registry, while the Cria functions run single entries picked by table name. The follow-up
 * functions look for what is missing before they write, so a filled table keeps the values its
 * users have set.
 */
#include "schema/EsquemaUsuarios.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "schema/Declaracao.h"
#include "schema/ExecutoresEsquema.h"

#include <QDate>

namespace {

// The pieces of text join into one string, so each must end in a comma and a blank except the
// last. Without the comma after `Apelido varchar(40)`, that column and `Email varchar(100)` would
// run together into one declaration. The working hours take 28 columns: seven days, each with an
// entry and an exit for two shifts.
const char* const Colunas_vendedor =
        "Recno int, id_vendedor int, Empresa varchar(15), Nome varchar(40), Apelido varchar(40), "
        "Email varchar(100), EmailConfirmadoquem varchar(40), EmailConfirmadoquando datetime, "
        "EmailEmpresa varchar(100), Identidade varchar(20), CPF varchar(14), Pis varchar(15), "
        "Ctps varchar(19), Endereco varchar(150), Bairro varchar(30), Zona varchar(20), CEP varchar(12), "
        "FoneResidencial varchar(40), FoneComercial varchar(40), FoneCelular varchar(40), "
        "Ramal varchar(20), admissao date, Cidade varchar(30), Estado varchar(40), Aniversario date, "
        "Historico varchar(60), Tipo varchar(20), Saldo double(16,4), Credito double(16,4), "
        "Codigo varchar(4), senha varchar(10), dadosbancarios varchar(40), demissao date, "
        "Profissao varchar(30), DataPeriodico date, SituacaoSaude varchar(20), checadodireitos date, "
        "Percentual double(6,2), ValorFixo double(10,2), metadiaria double(16,4), metasemanal double(16,4), "
        "metamensal double(16,4), Tabletsenha varchar(10), Tabletemailrelatorio varchar(100), "
        "TorpedoAssinatura varchar(30), Salario double(16,4), ValorHora double(16,4), Inss double(16,4), "
        "Bonificacao double(16,4), Alimentacao double(16,4), Saude double(16,4), dentista double(16,4), "
        "anuenio double(16,4), BonusTecnico double(16,4), decimoterceiro double(16,4), ferias double(16,4), "
        "fgts double(16,4), transporte double(16,4), Foto longblob, Foto48x48 blob, Foto32x32 blob, "
        "Foto22x22 blob, id_setor int, Setor varchar(30), perfil blob, FeriasInicio date, FeriasFim date, "
        "ExibirAgendaVisita varchar(1), Inclusao datetime, ParlexInicioDesativar date, "
        "ParlexFimDesativar date, Assinatura longblob, RegistraPontoEletronico varchar(1), "
        "SegEntradaturnoum time, SegSaidaturnoum time, SegEntradaturnodois time, SegSaidaturnodois time, "
        "TerEntradaturnoum time, TerSaidaturnoum time, TerEntradaturnodois time, TerSaidaturnodois time, "
        "QuaEntradaturnoum time, QuaSaidaturnoum time, QuaEntradaturnodois time, QuaSaidaturnodois time, "
        "QuiEntradaturnoum time, QuiSaidaturnoum time, QuiEntradaturnodois time, QuiSaidaturnodois time, "
        "SexEntradaturnoum time, SexSaidaturnoum time, SexEntradaturnodois time, SexSaidaturnodois time, "
        "SabEntradaturnoum time, SabSaidaturnoum time, SabEntradaturnodois time, SabSaidaturnodois time, "
        "DomEntradaturnoum time, DomSaidaturnoum time, DomEntradaturnodois time, DomSaidaturnodois time, "
        "observacao longblob, RdeEmpresaDespesa blob, RdeEmpresaReceita blob, Farmaciasenha varchar(20), "
        "CrfNum varchar(30), CrfUf varchar(2), DireitoSenha varchar(20), TipoUsuario varchar(10), "
        "Direitos longblob, LoginRede varchar(30), SenhaRede varchar(30), Algoritimo varchar(40), "
        "EmailAssinatura varchar(100), Emailusuario varchar(100), Emailsenha varchar(100), Sexo varchar(1), "
        "descontopercentual double(10,2), HomePage longblob, SetorParlex longblob";

// The four name columns, principal to quaternario, are indexed together in that order, so a search
// on that index has to start from principal. The id_vendedor column ties a row to its user.
const char* const Colunas_vensenblob =
        "Recno int, id_cfblob int, id_vendedor int, principal varchar(100), secundario varchar(170), "
        "terciario varchar(170), quaternario varchar(170), mobile varchar(80), nome varchar(80), "
        "status varchar(1), testado varchar(1), data date";

// Same columns in the same order as Colunas_vensenblob. The two are separate strings, so a column
// added to one does not reach the other.
const char* const Colunas_revsenblob =
        "Recno int, id_cfblob int, id_vendedor int, principal varchar(100), secundario varchar(170), "
        "terciario varchar(170), quaternario varchar(170), mobile varchar(80), nome varchar(80), "
        "status varchar(1), testado varchar(1), data date";

// The picture is held in full and in three smaller sizes, in columns named as in Colunas_vendedor,
// so a change of size there has to be followed here.
const char* const Colunas_usuario =
        "Recno int, Usuario varchar(40), id_vendedor int, Micro varchar(40), Sistema varchar(30), "
        "Data datetime, DataAtividade datetime, Bloqueio varchar(1), versao varchar(15), setor varchar(30), "
        "sexo varchar(1), Foto longblob, Foto48x48 blob, Foto32x32 blob, Foto22x22 blob, IdFoto22 int, "
        "tipo varchar(20)";

const char* const Colunas_usutmp =
        "Recno int, Usuario varchar(40), Data datetime, DataAtividade datetime, status varchar(1), "
        "setor varchar(30), Foto longblob";

// The rights hang on Tipo, which has the same 20 characters as the user's Tipo in
// Colunas_vendedor; a longer type in one of them would no longer match the other.
const char* const Colunas_senhaperfil =
        "Recno int, id_funcao int, Tipo varchar(20), Direitos longblob";

const char* const Colunas_perfilgrupo =
        "Recno int, descricao varchar(50)";

// The 20 characters of descricao equal those of Tipo in the users' table. DepoisFuncao copies one
// into the other and then searches for it by equality, so a narrower column here would cut the
// name and the search would miss it.
const char* const Colunas_funcao =
        "Recno int, id_funcao int, descricao varchar(20), responsabilidade longblob";

const char* const Colunas_departamento =
        "Recno int, empresa varchar(15), descricao varchar(30), missao longblob, id_substituto int, "
        "id_Responsavel int";

const char* const Colunas_vendedorgruposalario =
        "Recno int, grupo varchar(30), funcao longblob, salarioinicial double(10,2), "
        "percentual double(5,2), qtdenivel int";

const char* const Colunas_vendedorcom =
        "Recno int, Empresa varchar(15), Codigo varchar(11), Nome varchar(40), ComPer double(5,2), "
        "ComVal double(10,2)";

const char* const Colunas_escvendedor =
        "Recno int, Vendedor varchar(40), Data date, qtde int";

// Each company row carries its own document numbers, tax options and accountant's data. Descricao
// has 15 characters like the Empresa columns of the other tables here, which hold a company by its
// description. The char(1) options have to stay nullable: DepoisEmpresa takes null as "never set"
// and fills only those.
const char* const Colunas_empresa =
        "Recno int, Ativo varchar(1), id_Empresa int, Descricao varchar(15), NumeroVenda int, "
        "NumeroCompra int, NumeroCompraConsignada int, NumeroOrcamento int, NumeroOrcamentoCancelado int, "
        "NumeroOrdemServico int, NumeroEntradaInterna int, NumeroSaidaInterna int, NumeroPedido int, "
        "NumeroFrete int, NumeroCobranca int, NumeroPrePedido int, NumeroPedidoFornecedor int, "
        "numeroDevolucaoFornecedor int, NumeroRateio int, NumeroReserva int, NumeroReservaCancelada int, "
        "NumeroRateioAutomatico int, NumeroDistribuir int, NumeroConsumo int, NumeroParlex int, "
        "NumeroVarnel int, NumeroBens int, NumeroNumDocumento int, NumeroProducao int, "
        "NumeroVendaCancelada int, numerovendaconsignada int, NumeroDevolucaoCliente int, "
        "numerogradeentrada int, numerogradesaida int, Numeroperda int, NumeroAtendimento int, "
        "NumeroTransporte int, NumeroPesquisa int, NumeroVentro int, NumeroDevolucaoConsignacao int, "
        "NumeroExpedicao int, NumeroProducaoOrcamento int, NumeroProducaoOrcamentoCancelado int, "
        "NumeroDoc int, NumeroPrevenda bigint, NumeroDav bigint, NumNotaFiscal int, "
        "NumNotaFiscalServico int, NumNotaFiscalEletronica int, NumNotaFiscalEletronicaServico int, "
        "NumNotaFiscalConsumidorEletronica int, NfceToken varchar(36), NfceCSC varchar(36), "
        "serienotafiscal varchar(5), NumeroLocacao int, NumeroTeste int, NumeroRps int, NumeroProjeto int, "
        "codigomerial varchar(7), Fantasia varchar(60), Cidade varchar(40), CNPJ varchar(30), "
        "CGA varchar(30), InscricaoEstadual varchar(30), RazaoSocial varchar(60), SiglaEstado varchar(2), "
        "FaxEstado varchar(20), CodigoConvenio varchar(1), CodigoNatureza varchar(1), "
        "CodigoArquivo varchar(1), CodigoCnae varchar(7), Endereco varchar(100), Numero varchar(5), "
        "Complemento varchar(22), Bairro varchar(15), Cep varchar(10), Contato varchar(28), "
        "Telefone varchar(20), Serial varchar(20), NumeroSequencial varchar(3), Logomarca longblob, "
        "InscricaoMunicipal varchar(20), farmaciausuario varchar(20), farmaciasenha varchar(20), "
        "farmaciaambiente varchar(15), farmaciapagamento varchar(30), NumMDFe int, seriemdfe varchar(5), "
        "NumCTe int, rntrc varchar(15), seriecte varchar(5), suframa varchar(12), "
        "SpedIdentificacaoEstabelecimento varchar(60), SpedContadorNome varchar(60), "
        "SpedContadorCnpj varchar(20), SpedContadorCpf varchar(14), SpedContadorCrc varchar(20), "
        "SpedContadorCidade varchar(30), SpedContadorCidadeCodigo varchar(10), SpedContadorCep varchar(12), "
        "SpedContadorEndereco varchar(60), SpedContadorNum varchar(10), "
        "SpedContadorComplemento varchar(60), SpedContadorBairro varchar(60), "
        "SpedContadorEmail varchar(100), SpedContadorFone varchar(15), SpedContadorFax varchar(15), "
        "spedcod_cta varchar(60), EmpresaNomeCompleto varchar(50), VendaMensagem varchar(90), "
        "VendaDados varchar(90), atividadenfeipibaseicms char(1), nfebasecalculocomfrete char(1), "
        "nfeobservacaopadrao char(1), nfedestacaricmsnormal char(1), nfebasecalculocomipi char(1), "
        "nfebasecalculocomacrescimo char(1), calcularicmsretido char(1), calcularreducaoicmscpf char(1), "
        "empresasimplesnacional char(1), icmsvendaestadocliente char(1), "
        "usarformulapersonalizadaicm char(1), nfecalcimportacaoalternativo char(1), "
        "spedfiscIND_EXP varchar(2), spedfiscIND_CCRF varchar(2), spedfiscIND_COMB varchar(2), "
        "spedfiscIND_USINA varchar(2), spedfiscIND_VA varchar(2), spedfiscIND_EE varchar(2), "
        "spedfiscIND_CART varchar(2), spedfiscIND_FORM varchar(2), spedfiscIND_AER varchar(2), "
        "nfseNatureza varchar(50), nfseRegime varchar(50), nfseTipo varchar(50), nfseIncentivo varchar(10), "
        "nfseIss varchar(20), nfseCodigo varchar(20), nfseEmail varchar(1), "
        "nfseNomeCertificado varchar(200), nfseNomePrestadorLogo varchar(200), nfseAmbiente varchar(1), "
        "nfseTipoEnvio varchar(1), nfseImpressao varchar(1)";

const char* const Colunas_empresaftp =
        "Recno int, Descricao varchar(15)";

// AnoAtual holds two digits, the form DepoisContador writes. The counters PreVenda and Dav are
// bigint here as in Colunas_empresa, where they are NumeroPrevenda and NumeroDav; narrowing one
// side would leave numbers that fit in one table and not in the other.
const char* const Colunas_contador =
        "Recno int, AnoAtual varchar(2), NumDocumento int, NumNotaFiscal int, NumNotaFiscalServico int, "
        "OS int, Venda int, Reserva int, ReservaCancelada int, VendaConsignada int, VendaCancelada int, "
        "Compra int, CompraConsignada int(0), Orcamento int, OrcamentoCancelado int, PrePedido int, "
        "EntradaInterna int, Saidainterna int, Pedido int, Pesquisa int, PreVenda bigint, Dav bigint, "
        "PedidoFornecedor int, DevolucaoFornecedor int, DevolucaoCliente int, Gradeentrada int, "
        "Gradesaida int, DevolucaoConsignacao int, Expedicao int, Transporte int, Frete int, Tef int, "
        "Cobranca int, Producao int, Atendimento int, Ventro int, Varnel int, Consumo int, Rateio int, "
        "RateioAutomatico int, ProducaoOrcamento int, ProducaoOrcamentoCancelado int, Bens int, Doc int, "
        "Distribuir int, perda int, parlex int, locacao int, teste int, rps int, Projeto int, "
        "ContratoParvim int, NumMDFe int, NumCTe int, Atendido int, Pendente int, ClienteAtendendo int, "
        "ServicoAtendendo int, NumNotaFiscalEletronica int, NumNotaFiscalEletronicaServico int, "
        "NumNotaFiscalConsumidorEletronica int";

const char* const Colunas_randomico =
        "Recno int, numero varchar(10), segundos varchar(30)";

const char* const Colunas_maquinarede =
        "Recno int, Data date, NumeroSerie varchar(50), Maquina varchar(2), Operador varchar(40)";

// A scratch table has this same name with other columns, so the declaration must be looked up by
// its key and not by the table name alone.
const char* const Colunas_master =
        "Recno int, descricao varchar(30)";

const char* const Colunas_maquina =
        "Recno int, id_maquina int, Maquina varchar(30), Produtividade double(16,4), Relacao varchar(3)";

const char* const Colunas_operador =
        "Recno int, id_operador int, Operador varchar(30)";

// One layout for twelve tables: the loop in Monta declares Titulo01 to Titulo12 with it, so a
// column added here appears in all of them.
const char* const Colunas_titulo =
        "Recno int, Descricao varchar(20)";

const char* const Colunas_systip =
        "Recno int, Id_SysTip int, Descricao varchar(15), explicativo blob";

// The short title has to fit in 100 characters, while the explanation and the solution are blobs
// because they run to several lines. Id_pais, id_erro and id_tipoErro together are the index by
// which a message is found.
const char* const Colunas_sysmsg =
        "Recno int, Id_pais int, id_erro int, id_tipoErro int, descricaoresumidaerro varchar(100), "
        "descricaodetalhadaerro blob, descricaodetalhadasolucao blob";

// A finding keeps the moment it was recorded and the moment it was solved in separate columns. The
// second of them closes both indexes of this table, after the columns that narrow the search by
// company and error.
const char* const Colunas_sysint =
        "Recno int, Empresa varchar(15), datahora datetime, datahorasolucao datetime, "
        "indentidademaquina varchar(30), id_registro int, descricaotela varchar(60), SysTipMsg varchar(15), "
        "id_erro int, detalheerro blob";

// Four subjects (regranegocio, scriptdebug, manualinstalacao and manualoperacao) each take five
// columns: the text, its log and three links ending in pdf, doc and avi. A new subject should
// follow the same endings to stay in step with the others.
const char* const Colunas_perfilBase =
        "Recno int, idc_perfil varchar(15), Descricao varchar(80), criacao datetime, "
        "criacaoquem varchar(40), Versao varchar(15), Modulo varchar(30), id_modulo int, id_grupo int, "
        "regranegocio longblob, regranegociolog longblob, regranegociolinkpdf varchar(200), "
        "regranegociolinkdoc varchar(200), regranegociolinkavi varchar(200), regrafotoweb varchar(15), "
        "scriptdebug longblob, scriptdebuglog longblob, scriptdebuglinkpdf varchar(200), "
        "scriptdebuglinkdoc varchar(200), scriptdebuglinkavi varchar(200), manualinstalacao longblob, "
        "manualinstalacaolog longblob, manualinstalacaolinkpdf varchar(200), "
        "manualinstalacaolinkdoc varchar(200), manualinstalacaolinkavi varchar(200), "
        "manualoperacao longblob, manualoperacaolog longblob, manualoperacaolinkpdf varchar(200), "
        "manualoperacaolinkdoc varchar(200), manualoperacaolinkavi varchar(200), ProcedureCodigo longblob, "
        "ProcedureLog longblob, FotoTmp longblob, concluido date, Versaocontempla blob, Modulocontempla blob";

const char* const Colunas_perfilBancoNome =
        "Recno int, Descricao varchar(30)";

const char* const Colunas_perfilBancoStr =
        "Recno int, id_arquivo int, nome varchar(70), pos int, tipo varchar(20), tamanho varchar(5), "
        "desktop varchar(1), descricaoresumida varchar(200), descricaodetalhada longblob";

const char* const Colunas_ventroperfil =
        "Recno int, NomeVentro varchar(40), NomeAtividade varchar(70), Periodicidade varchar(20), "
        "HoraExecutar datetime, Simbolo blob, ativo char(1), SimboloConclusao blob, "
        "DescricaoAtividade blob, UltimaAtividade datetime";

// The id alone does not name a document here; tipo goes with it, and the index covers the pair in
// that order.
const char* const Colunas_autorizadownload =
        "Recno int, id_tabela int, tipo varchar(5), cpf_cnpj varchar(20)";

// Holds the same id_tabela and tipo pair as Colunas_autorizadownload, but its index covers the id
// alone, so a search by id and type still has to sift the rows found by type.
const char* const Colunas_codpass =
        "Recno int, id_tabela int, tipo varchar(5), xpass varchar(15)";

// The sixteen findings of the fiscal-data check: short title, explanation and
// how the user solves it.  Line breaks are carriage return and line feed, as
// the message window shows them.
struct Achado {
    // Becomes both Recno and id_erro of the message row, so each number may appear once. Code that
    // records a finding refers to it by this number, which makes renumbering a change of meaning
    // for rows already stored.
    int numero;
    // Limited by the 100 characters of descricaoresumidaerro.
    const char* resumida;
    const char* detalhada;
    const char* solucao;
};
// The numbers run from 1 to 16 without gaps, and a new finding takes the next one. The accented
// letters are UTF-8 and are decoded as such in SementesSysMsg; read as Latin-1, each would turn
// into two wrong characters.
const Achado Achados[] = {
    {1, "Código tributário vazio no cadastro estoque",
     "Código tributário vazio no cadastro estoque. Este código refere-se ao código que identifica a situação tributária de cada item e usado também para direcionar o indice do ítem na impressora fiscal, na emissão de documentos fiscais e para a geração do Sintegra e SPEDs",
     "Deve ir no menu principal, Estoque e depois estoque e localizar o item desejado usando o filtro. E na aba 2 - Fiscal ir no campo Cód Tributário e preencher com o código respectivo ao item, em caso de dúvida o contador deve ser consultado!"},
    {2, "Código tributário sem código impressora fiscal",
     "Código tributário sem código impressora fiscal, refere-se ao indice de um tributo equivalente ao movimento dentro do sistema.\r\nEm posse de uma leitura X ou Z localize o grupo referente ao item exemplo ICMS, e veja as aliquotas cadastradas ex: 7, 18 e etc.\r\nPara itens não tribuados os indices são: FF, II e NN",
     "Vá no menu principal , estoque e acesse o Tributo, localize o código que estiver sem o indice que representa o tributo na impressora fiscal no campo (Código Fiscal) e preencha.\r\nO sistema quando a impressora estiver configurada na máquina disponibiliza os indices disponiveis na impressora de forma o usuário poder escolher em um combo ou preencha, não esquecendo de salvar após a alteração!"},
    {3, "Código NCM vazio no cadastro estoque",
     "NCM significa (Nomenclatura Comum do Mercosul) e trata-se de um código de oito dígitos estabelecido pelo Governo Brasileiro para identificar a natureza das mercadorias e promover o desenvolvimento do comércio internacional, \r\nalém de facilitar a coleta e análise das estatísticas do comércio exterior.\r\neste código é imprescindível para a geração de documentos fiscais de forma eletrônica ou manual tanto paraa sua identificação quanto para o cálculo aproximado do tributo",
     "Deve ir no menu principal, Estoque e depois estoque e localizar o item desejado usando o filtro. E na aba 2 - Fiscal ir no campo NCM e preencher com o código respectivo ao item, em caso de dúvida o contador deve ser consultado!"},
    {4, "Código Tributário Pis vazio no cadastro estoque",
     "Os contribuintes das contribuições para o PIS/Pasep e para a Cofins obrigados à Escrituração Fiscal Digital (EFD), comumente chamada de Sped-Fiscal, e à emissão de Nota Fiscal Eletrônica (NF-e), deverão informar nos campos próprios dos respectivos arquivos XML, \r\no Código de Situação Tributária (CST) dessas contribuições nas operações que realizarem.",
     "Deve ir no menu principal, Estoque e depois estoque e localizar o item desejado usando o filtro. E na aba 2 - Fiscal ir no campo PIS e preencher com o código respectivo ao item, em caso de dúvida o contador deve ser consultado!"},
    {5, "Código Tributário Cofins vazio no cadastro estoque",
     "Os contribuintes das contribuições para o PIS/Pasep e para a Cofins obrigados à Escrituração Fiscal Digital (EFD), comumente chamada de Sped-Fiscal, e à emissão de Nota Fiscal Eletrônica (NF-e), deverão informar nos campos próprios dos respectivos arquivos XML, \r\no Código de Situação Tributária (CST) dessas contribuições nas operações que realizarem.",
     "Deve ir no menu principal, Estoque e depois estoque e localizar o item desejado usando o filtro. E na aba 2 - Fiscal ir no campo Cofins e preencher com o código respectivo ao item, em caso de dúvida o contador deve ser consultado!"},
    {6, "CFOP vazio no movimento com nota",
     "O CFOP(Natureza) será interpretado de acordo com as Notas Explicativas, e visam aglutinar em grupos homogêneos nos documentos e livros fiscais, nas guias de informação e em todas as análises de dados, as operações e prestações realizadas pelos contribuintes do imposto.",
     "Vá na tela principal do sistema, Estoque e movimento em seguida localize o movimento indicado e no campo Natureza faça a alteração ou preenchimento do mesmo, se necessário faça o mesmo nos itens."},
    {7, "CFOP invertida no movimento com nota",
     "O CFOP(Natureza) será interpretado de acordo com as Notas Explicativas, e visam aglutinar em grupos homogêneos nos documentos e livros fiscais, nas guias de informação e em todas as análises de dados, as operações e prestações realizadas pelos contribuintes do imposto.",
     "Vá na tela principal do sistema, Estoque e movimento em seguida localize o movimento indicado e no campo Natureza faça a alteração ou preenchimento do mesmo, se necessário faça o mesmo nos itens."},
    {8, "Modelo de documento errado",
     "Refere-se a identificação do documento fiscal emitido um exemplo: NFCe = 65, NFe=55, Cupom Fiscal=2D",
     "Vá na tela principal do sistema, Estoque e movimento em seguida localize o movimento indicado e no campo modelo faça a alteração ou preenchimento do mesmo."},
    {9, "Movimento sem tipo do tributo",
     "Referente a identificação do movimento quanto a seu tributo: tributado, não tributado, substituição e etc.",
     "Vá na tela principal do sistema, Estoque e movimento em seguida localize o movimento indicado e o seu item no campo tipo Tributo faça a alteração ou preenchimento do mesmo."},
    {10, "CFOP não existe na tabela de natureza",
     "O CFOP(Natureza) será interpretado de acordo com as Notas Explicativas, e visam aglutinar em grupos homogêneos nos documentos e livros fiscais, nas guias de informação e em todas as análises de dados, as operações e prestações realizadas pelos contribuintes do imposto.",
     "Vá no menu principal , estoque e acesse Natureza e clique em incluir o código para a natureza não existente"},
    {11, "CFOP sem sem conta contábil",
     "O CFOP(Natureza) será interpretado de acordo com as Notas Explicativas, e visam aglutinar em grupos homogêneos nos documentos e livros fiscais, nas guias de informação e em todas as análises de dados, as operações e prestações realizadas pelos contribuintes do imposto.",
     "Vá no menu principal , estoque e acesse Natureza e localize o código indicado e preencha a conta contábil"},
    {12, "Modelo de documento em branco",
     "Refere-se a identificação do documento fiscal emitido um exemplo: NFCe = 65, NFe=55, Cupom Fiscal=2D",
     "Vá na tela principal do sistema, Estoque e movimento em seguida localize o movimento indicado e no campo modelo faça a alteração ou preenchimento do mesmo."},
    {13, "Série da nota em branco",
     "A numeração utilizada pela NF-e será distinta e independente da numeração utilizada pela nota fiscal em papel. Ressalte-se que a NF-e é uma nova espécie de documento fiscal: o modelo da NF-e é (55) e os modelos das Notas Fiscais em papel correspondentes são (1, 1A ou 4).\r\nIndependentemente do tipo de operação, a numeração da NF-e será sequencial de 1 a 999.999.999, por estabelecimento e por série, devendo ser reiniciada quando atingido este limite. \r\nO contribuinte poderá adotar séries distintas para a emissão da NF-e, mediante lavratura de termo no livro Registro de Utilização de Documentos Fiscais e Termos de Ocorrência - RUDFTO (modelo 6).",
     "Vá na tela principal do sistema, Estoque e movimento em seguida localize o movimento indicado e no campo Série e faça a alteração ou preenchimento do mesmo."},
    {14, "Movimento de impressora fiscal sem Redução Z",
     "Refere-se ao resumo diário feito com a impressora fiscal.\r\nCada impressora deverá ter um registro para cada data de movimento, ou seja, realizou movimento na impressora em uma determinada data deve ter um(1) regsitro para totalizar seu movimento !\r\nSerá utilizado para Sped e Sintegra. ",
     "Vá na tela principal do sistema acesse o menu Estoque, Sintegra 60 e inclua o registro para a data de movimento da impressora faltante!"},
    {15, "Movimento com código que tributário requer valor de alíquota de icms",
     "Exite regras para utilização de códigos tributários um exemplo é 000 que requer alíquota de ICMS, neste caso quando não preenchido o icms o mesmo irá ser criticado. ",
     "Vá na tela principal do sistema, Estoque e movimento em seguida localize o movimento indicado e o seu item no campo tipo Tributo ou icms e faça a alteração ou preenchimento do mesmo. \r\nIsso é regra da sefaz verifique com seu contador o código tributário para ou aliquota adequada"},
    {16, "Forma de pagamento cadastrada sem o código de referência da impressora fiscal",
     "Este código é uma referência a descrição da forma de pagamento na impressora fiscal!",
     "Vá na tela principal do sistema, Tabelas e Forma pagamento em seguida localize o a forma de pagamento indicada e preencha o seu código de indice na impressora fiscal. "},
};

// Mobile numbers typed with brackets, blanks, hyphens, slashes, backslashes
// or dots are kept as their digits only, so that the SMS routines can dial
// them.  The backslash pattern is written for LIKE (a backslash escapes in
// both the literal and the pattern).
bool ReduzCelulares(const QString& tabela) {
    // Stays true when no row needs a change, and turns false if any update fails. The remaining
    // rows are still treated after a failure.
    bool ok = true;
    // One pattern for each mark that may stand in a typed number. The four backslashes in the
    // source are two in the string, since C++ takes half of them for its own escapes. A number
    // with none of these marks is left as it is, even if it holds some other sign such as a plus.
    static const char* const padroes[] = {"%(%", "%)%", "% %", "%-%", "%/%", "%\\\\%", "%.%"};
    QStringList condicoes;
    for (const char* p : padroes) condicoes << QStringLiteral("fonecelular like ") + CitaTextoSql(QString::fromLatin1(p));
    // The conditions are joined by "or", so a number with several marks, such as (71) 9999-1234,
    // still comes back as one row. The rows are read into a list before the first update. Numbers
    // already reduced to digits match no pattern, so a later run finds nothing to do for them.
    const auto linhas = LinhasSql(ConexaoZelvarRede(), QStringLiteral("select id_vendedor,fonecelular from ") + tabela
                                              + QStringLiteral(" where ") + condicoes.join(QStringLiteral(" or ")));
    for (const QStringList& l : linhas) {
        // Column 1 is the phone and column 0 the user's id, in the order of the select. From (71)
        // 9999-1234 this leaves 7199991234. The trim matters because a blank left at either end
        // would match the pattern for blanks again on the next run.
        const QString digitos = Trim(SoNumeros(l.value(1), 30));
        // The row is addressed by id_vendedor, so the update relies on each user having an id of
        // its own; the repair statement declared for the table supplies the missing ones. The `&=`
        // runs the statement even when an earlier one failed, which `&&` would not.
        ok &= ExecutaRedeJournal(QStringLiteral("update ") + tabela + QStringLiteral(" set fonecelular=") +
                                 CitaTextoSql(digitos) + QStringLiteral(" where id_vendedor=") +
                                 CitaTextoSql(l.value(0)));
    }
    return ok;
}

// The per-company tax options that start from the network-wide option of the
// same name; the other two of the twelve start empty.  The custom ICMS
// formulas' switch is no longer in the network catalogue, but a database
// brought from an older installation may still hold its row: a company that
// never set its own takes what the installation used.
const char* const OpcoesEmpresa[] = {
    "atividadenfeipibaseicms", "nfebasecalculocomfrete", "nfeobservacaopadrao",    "nfedestacaricmsnormal",
    "nfebasecalculocomipi",    "calcularicmsretido",     "calcularreducaoicmscpf", "empresasimplesnacional",
    "icmsvendaestadocliente",  "usarformulapersonalizadaicm",
};

// Whether the network-wide option is switched on in `cfblob`.
bool OpcaoRedeAtiva(const QString& nome) {
    // Only a T, in either case and with or without blanks around it, counts as on; an F, another
    // text or an empty value counts as off. The limit keeps the answer to one row should the name
    // be stored twice.
    return ValorSqlEm(ConexaoZelvarRede(), QStringLiteral("select status from cfblob where nome=") + CitaTextoSql(nome)
                                  + QStringLiteral(" limit 0,1")).trimmed().compare(u"T", Qt::CaseInsensitive) == 0;
}

// Brings the company table to a usable state in a fixed order: a first company if there is none,
// then ids and the active mark, and last the tax options copied from the network-wide ones. The
// later steps work on the row the first may have added, so they cannot come before it. The result
// is false if any of the writes counted in ok failed.
bool DepoisEmpresa(const QString& t) {
    bool ok = true;
    // An empty table gets one company, named 'Empresa'. The seed statements of the users' table
    // write that same name into users without a company, so the two texts have to change together.
    if (TabelaSemLinhas(ConexaoZelvarRede(), t)) {
        ok &= ExecutaRedeSemJournal(QStringLiteral("insert into ") + t +
                                    QStringLiteral(" (descricao,ativo) VALUES ('Empresa','S')"));
        // Makes the new company this machine's own. It runs only along with the insert: where
        // companies already exist, the local choice is left alone.
        ok &= ExecutaLocalEsquema(QStringLiteral("update ") + TabelaConfigGrl.toLower() +
                                  QStringLiteral(" set empresalocal='Empresa'"));
    }
    // The insert above gives no id, so the row's own number serves: a row with recno 1 and no id
    // becomes company 1. Ids other than zero are kept, as other tables may refer to them.
    ok &= ExecutaRedeSemJournal(QStringLiteral("update ") + t +
                                QStringLiteral(" set id_empresa=recno where id_empresa is null or id_empresa=0"));
    // Only null or empty becomes 'S', so a company that was switched off with another letter stays
    // off.
    ok &= ExecutaRedeSemJournal(QStringLiteral("update ") + t +
                                QStringLiteral(" set Ativo='S' where (Ativo is null) or (Ativo='')"));
    // A missing table also lacks the column, so one test covers both cases. The declaration is run
    // before the loop below asks for the network-wide options. Its result is not counted in ok.
    if (!ExisteColuna(ConexaoZelvarRede(), QStringLiteral("configgeral"), QStringLiteral("recno"))) ExecutaDeclaracaoRegistrada(QStringLiteral("configgeral"));
    // With no company row there is nothing to copy the options into, and the outcome of the steps
    // above is returned as it stands.
    if (TabelaSemLinhas(ConexaoZelvarRede(), t)) return ok;
    for (const char* o : OpcoesEmpresa) {
        const QString opcao = QString::fromLatin1(o);
        // Looks for one company that has never set this option. If there is none, the network-wide
        // value need not be read and nothing is written, which is the usual case once the options
        // have been filled.
        if (LinhasSql(ConexaoZelvarRede(), QStringLiteral("select recno from ") + t + QStringLiteral(" where ") + opcao
                                  + QStringLiteral(" is null limit 0,1")).isEmpty())
            continue;
        // The value written is never null, so each company takes the network-wide option once and
        // from then on keeps its own. With the network option at T, a company at 'F' stays at 'F'
        // and one at null becomes 'T'; a later change of the network option reaches neither. An
        // empty text is not null and is kept too.
        const QString valor = OpcaoRedeAtiva(opcao) ? QStringLiteral("'T'") : QStringLiteral("'F'");
        ok &= ExecutaRedeSemJournal(QStringLiteral("update ") + t + QStringLiteral(" set ") + opcao + QLatin1Char('=') +
                                    valor + QStringLiteral(" where ") + opcao + QStringLiteral(" is null"));
    }
    return ok;
}

// The functions the users already hold join the list; the function's name
// comes from the users' data and is quoted.
bool DepoisFuncao(const QString& t) {
    bool ok = true;
    // Each type is read once however many users hold it. The users' table is declared ahead of
    // this one in Monta.
    const auto tipos = LinhasSql(ConexaoZelvarRede(), QStringLiteral("select distinct tipo from vendedor "));
    for (const QStringList& l : tipos) {
        const QString tipo = l.value(0);
        // Users without a type would otherwise add a nameless function to the list.
        if (tipo.trimmed().isEmpty()) continue;
        // A function already listed is passed over, so a user of type VENDEDOR adds nothing beside
        // an existing VENDEDOR row and repeated runs do not double the list.
        if (!LinhasSql(ConexaoZelvarRede(), QStringLiteral("select recno from ") + t + QStringLiteral(" where descricao=") + CitaTextoSql(tipo)
                                   + QStringLiteral(" limit 0,1")).isEmpty())
            continue;
        ok &= ExecutaRedeSemJournal(QStringLiteral("insert into ") + t + QStringLiteral(" (descricao) VALUES (") +
                                    CitaTextoSql(tipo) + QLatin1Char(')'));
    }
    // Comes after the loop because the inserts name only descricao. Run before it, the functions
    // just added would stay without an id until the next time. Ids other than zero are kept, since
    // they may already be in use.
    ok &= ExecutaRedeJournal(QStringLiteral("update ") + t +
                             QStringLiteral(" set id_funcao=recno where id_funcao=0 or id_funcao is null"));
    return ok;
}

// Makes sure the counters have a row to be kept in. An existing row is never touched, as writing
// the year again or adding a second row would disturb numbering that is under way.
bool DepoisContador(const QString& t) {
    bool ok = true;
    if (!TabelaSemLinhas(ConexaoZelvarRede(), t)) return ok;
    // Only the year is given, in two digits to fit the column: in 2031 it is 31. The counters are
    // not named in the insert and take whatever their columns start with.
    ok &= ExecutaRedeSemJournal(QStringLiteral("insert into ") + t + QStringLiteral(" (anoatual) VALUES (") +
                                CitaTextoSql(AnoDoisDigitos(DataCorrente())) + QLatin1Char(')'));
    return ok;
}

// Columns named so that an older table with extra columns still takes the rows.
QStringList SementesSysMsg() {
    // Makes one insert for each entry of Achados, in the order of the table, so adding an entry
    // there is enough to have it seeded.
    QStringList s;
    for (const Achado& a : Achados) {
        const QString n = QString::number(a.numero);
        // The number fills both Recno and id_erro, while country and error type are fixed at 1:
        // finding 3 gives VALUES (3,1,3,1, and then its three texts. All the arguments go in one
        // call to arg, which replaces the markers in a single pass; chained calls would search the
        // inserted texts again and alter any that held a percent sign and a digit. The {t} stands
        // for the table name and is not touched here.
        s << QStringLiteral("insert into {t} (Recno,Id_pais,id_erro,id_tipoErro,descricaoresumidaerro,descricaodetalhadaerro,"
                            "descricaodetalhadasolucao) VALUES (%1,1,%1,1,%2,%3,%4)")
                 .arg(n, CitaTextoSql(QString::fromUtf8(a.resumida)), CitaTextoSql(QString::fromUtf8(a.detalhada)),
                      CitaTextoSql(QString::fromUtf8(a.solucao)));
    }
    return s;
}

// Used as name and nickname of the first seeded user, and as the start of the second one's name.
QString PrimeiroNome() { return QStringLiteral("ZELVAR"); }
// Given to both seeded users as their mail address.
QString EmailContato() { return QStringLiteral("suporte@zelvar.com.br"); }

// Each block prepares one declaration and moves it into the list; entries without seeds, repairs
// or a follow-up are added directly. Nothing here touches the database: the statements and
// functions are only stored, to be run when a declaration is executed. Table names must stay as
// written, because the Cria functions find their entries by them.
std::vector<DeclaracaoTabela> Monta() {
    std::vector<DeclaracaoTabela> v;
    {
        auto d = DeclaracaoRede("vendedor", Colunas_vendedor,
                               {IndiceDe("vendedornome", "nome"), IndiceDe("vendedorid", "id_vendedor"),
                                IndiceDe("vendedorapelido", "apelido"), IndiceDe("vendedorempresanome", "empresa, nome")});
        // The first marker appears twice, so one argument fills both nome and apelido; the second
        // is the mail address and the third the type, which must arrive already in quotes. No id
        // and no company are given: the repair below supplies the first and the last seed the
        // second.
        const QString insere = QStringLiteral(
            "insert into {t} (nome,apelido,sexo,salario,percentual,Email,cidade,estado,tipo,situacaosaude)   VALUES (%1,%1,'M','1','2',%2,"
            "'SALVADOR','BA',%3,'NORMAL')");
        // Two users are seeded, a seller and a waiter, so that both types have someone to choose.
        // The update has to stay last in the list, since it gives the company to the rows the two
        // inserts have just written.
        d.sementes = {insere.arg(CitaTextoSql(PrimeiroNome()), CitaTextoSql(EmailContato()), QStringLiteral("'VENDEDOR'")),
                      insere.arg(CitaTextoSql(PrimeiroNome() + QStringLiteral(" Garçom")), CitaTextoSql(EmailContato()),
                                 QStringLiteral("'GARÇOM'")),
                      QStringLiteral("update {t} set empresa='Empresa' where empresa is null")};
        // The row's own number becomes the user's id where none is set: recno 2 without an id
        // becomes user 2. ReduzCelulares finds its rows by this id.
        d.reparos = {QStringLiteral("update {t} set id_vendedor=recno where id_vendedor is null or id_vendedor=0")};
        // Only stored here and called later. Called while Monta is still running, it could reach
        // CriaVenSenBlob, which asks for the very list being built and would enter the
        // initialisation of its static variable a second time.
        d.depois = [](const QString& t) {
            bool ok = true;
            // The users' options table is created along with the users, but only if its id_cfblob
            // column cannot be found; an existing one is not run again.
            if (!ExisteColuna(ConexaoZelvarRede(), QStringLiteral("vensenblob"), QStringLiteral("id_cfblob")))
                ok = CriaVenSenBlob();
            // ReduzCelulares stands first so that it runs even when creating the other table
            // failed; with ok in front, `&&` would skip it.
            return ReduzCelulares(t) && ok;
        };
        v.push_back(std::move(d));
    }
    // The index over id_vendedor and nome serves the search for one option of one user, and the
    // one over nome alone the search for an option across all users.
    v.push_back(DeclaracaoRede("vensenblob", Colunas_vensenblob,
                              {IndiceDe("id_cfblob", "id_cfblob"), IndiceDe("id_vendedor", "id_vendedor, nome"),
                               IndiceDe("cfblobnome", "nome"), IndiceDe("cfblobTot", "principal, secundario, terciario, quaternario")}));
    // The same four indexes as vensenblob over the same columns, under names of their own. An
    // index added to one table has to be added here by hand if both are to be searched alike.
    v.push_back(DeclaracaoRede("revsenblob", Colunas_revsenblob,
                              {IndiceDe("Revendaid_cfblob", "id_cfblob"), IndiceDe("Revendaid_vendedor", "id_vendedor, nome"),
                               IndiceDe("Revendacfblobnome", "nome"),
                               IndiceDe("RevendacfblobTot", "principal, secundario, terciario, quaternario")}));
    // The index is on the user's id and not on the name, so a search by Usuario has no index here,
    // unlike in usutmp below.
    v.push_back(DeclaracaoRede("usuario", Colunas_usuario, {IndiceDe("id_vendedor", "id_vendedor")}));
    v.push_back(DeclaracaoRede("usutmp", Colunas_usutmp, {IndiceDe("Usuario", "Usuario")}));
    v.push_back(DeclaracaoRede("senhaperfil", Colunas_senhaperfil, {IndiceDe("senhatipo", "tipo")}));
    v.push_back(DeclaracaoRede("perfilgrupo", Colunas_perfilgrupo, {IndiceDe("descricao", "descricao")}));
    {
        auto d = DeclaracaoRede("funcao", Colunas_funcao);
        // The names hold accents and are decoded from UTF-8. They are written in capitals like the
        // types seeded for the users, and the spelling has to agree with those, or DepoisFuncao
        // would list the same function a second time.
        for (const char* f : {"COMPRADOR", "VENDEDOR", "REVENDEDOR", "MÃO DE OBRA", "FUNCIONÁRIO", "GARÇOM"})
            d.sementes << QStringLiteral("insert into {t} (descricao) VALUES (") + CitaTextoSql(QString::fromUtf8(f)) + QLatin1Char(')');
        // The seeds leave id_funcao empty; this step fills it, and adds the types the users hold
        // that are not among the six.
        d.depois = DepoisFuncao;
        v.push_back(std::move(d));
    }
    v.push_back(DeclaracaoRede("departamento", Colunas_departamento));
    v.push_back(DeclaracaoRede("vendedorgruposalario", Colunas_vendedorgruposalario));
    v.push_back(DeclaracaoRede("vendedorcom", Colunas_vendedorcom));
    v.push_back(DeclaracaoRede("escvendedor", Colunas_escvendedor));
    {
        // There are no seeds here on purpose of order: the first company is written by
        // DepoisEmpresa, which has to set the machine's local company in the same step.
        auto d = DeclaracaoRede("empresa", Colunas_empresa, {IndiceDe("descricao", "descricao"), IndiceDe("id_Empresa", "id_Empresa")});
        d.depois = DepoisEmpresa;
        v.push_back(std::move(d));
    }
    {
        auto d = DeclaracaoRede("empresaftp", Colunas_empresaftp);
        // The key differs from the table name: it carries the prefix loc and a single backslash,
        // written double in the source. Looking the declaration up by key needs the prefix,
        // although the table is declared in the shared database.
        d.chave = QStringLiteral("loc\\empresaftp");
        v.push_back(std::move(d));
    }
    {
        auto d = DeclaracaoRede("contador", Colunas_contador);
        // The row is added by a function and not by a seed because it needs the current year at
        // the time it runs; a seed text would fix the year when the list is built.
        d.depois = DepoisContador;
        v.push_back(std::move(d));
    }
    {
        // One row: the units that changed customers, companies or states,
        // counted for the other workstations' kept values
        // (core/MudancasCadastro.h).
        auto d = DeclaracaoRede("mudancacadastro", "Recno int, contador bigint");
        // The row number is given outright so that the one row is always 1, and the count starts
        // at 0 rather than null, because adding to null gives null in SQL and the count would
        // never move.
        d.sementes << QStringLiteral("insert into {t} (recno,contador) values (1,0)");
        v.push_back(std::move(d));
    }
    v.push_back(DeclaracaoRede("randomico", Colunas_randomico, {IndiceDe("numero", "numero"), IndiceDe("segundos", "segundos")}));
    // Serial number comes first, so the index serves a search by serial number alone or together
    // with the machine, but not one by machine alone.
    v.push_back(DeclaracaoRede("maquinarede", Colunas_maquinarede, {IndiceDe("NumeroSerieMaquina", "NumeroSerie, maquina")}));
    v.push_back(DeclaracaoRede("master", Colunas_master, {IndiceDe("MasterDescricao", "descricao")}));
    {
        auto d = DeclaracaoRede("maquina", Colunas_maquina, {IndiceDe("id_maquina", "id_maquina"), IndiceDe("Maquina", "Maquina")});
        // Machines entered without an id take their row number, as users and operators do; an id
        // already set is left alone.
        d.reparos = {QStringLiteral("update {t} set id_maquina=recno where id_maquina is null or id_maquina=0")};
        v.push_back(std::move(d));
    }
    {
        auto d = DeclaracaoRede("operador", Colunas_operador, {IndiceDe("id_operador", "id_operador"), IndiceDe("Operador", "Operador")});
        // Repeats the rule of the machines for the operators: null or zero becomes the row number.
        d.reparos = {QStringLiteral("update {t} set id_operador=recno where id_operador is null or id_operador=0")};
        v.push_back(std::move(d));
    }
    for (int i = 1; i <= 12; ++i) {
        // Two digits, filled with a zero on the left: 1 gives Titulo01 and 12 gives Titulo12, so
        // the names also sort in numeric order. The byte array is a variable of its own because
        // constData points into it; the pointer lasts only for this pass of the loop.
        const QByteArray nome = QStringLiteral("Titulo%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
        v.push_back(DeclaracaoRede(nome.constData(), Colunas_titulo));
    }
    {
        auto d = DeclaracaoRede("systip", Colunas_systip, {IndiceDe("Id_SysTip", "Id_SysTip")});
        const char* const nomes[] = {"Crítico", "Importante", "Aviso", "Dica"};
        // The ids follow the order of the names, from 1 for Crítico to 4 for Dica, so reordering
        // the array would change what a stored id means. The limit has to grow with the array.
        // Chained arg calls do here, because the number put in first holds no marker that the
        // second call could replace.
        for (int i = 0; i < 4; ++i)
            d.sementes << QStringLiteral("insert into {t} (Id_SysTip,descricao) VALUES ('%1',%2)")
                              .arg(i + 1)
                              .arg(CitaTextoSql(QString::fromUtf8(nomes[i])));
        v.push_back(std::move(d));
    }
    {
        auto d = DeclaracaoRede("sysmsg", Colunas_sysmsg, {IndiceDe("idIndices", "Id_pais, id_erro, id_tipoErro")});
        // The seeds give Recno themselves, so they are meant for a table that does not yet hold
        // those numbers.
        d.sementes = SementesSysMsg();
        v.push_back(std::move(d));
    }
    // Both indexes begin with the company and end with the time of solution: one goes by screen,
    // error and record, the other by message type and error. Keeping the solution last lets open
    // findings be told apart within each group.
    v.push_back(DeclaracaoRede("sysint", Colunas_sysint,
                              {IndiceDe("sysinttela", "empresa, descricaotela, id_erro, id_registro, datahorasolucao"),
                               IndiceDe("sysinterro", "Empresa, SysTipMsg, id_erro, datahorasolucao")}));
    {
        auto d = DeclaracaoRede("perfilBase", Colunas_perfilBase, {IndiceDe("descricao", "descricao")});
        // A null log becomes an empty text, since in SQL joining a new entry to null gives null
        // and the entry would be lost. Only this log is treated; the other log columns keep their
        // nulls.
        d.reparos = {QStringLiteral("update {t} set regranegociolog='' where regranegociolog is null")};
        v.push_back(std::move(d));
    }
    v.push_back(DeclaracaoRede("perfilBancoNome", Colunas_perfilBancoNome, {IndiceDe("Descricao", "Descricao")}));
    v.push_back(DeclaracaoRede("perfilBancoStr", Colunas_perfilBancoStr, {IndiceDe("id_arquivo", "id_arquivo")}));
    v.push_back(DeclaracaoRede("ventroperfil", Colunas_ventroperfil, {IndiceDe("NomeVentro", "NomeVentro")}));
    v.push_back(DeclaracaoRede("autorizadownload", Colunas_autorizadownload, {IndiceDe("idtabela", "id_tabela, tipo")}));
    v.push_back(DeclaracaoRede("codpass", Colunas_codpass, {IndiceDe("idtabela", "id_tabela")}));
    return v;
}

} // namespace

// The list is built on the first call and lives until the program ends, so references to its
// entries stay valid. The language makes sure it is built once even if two threads ask at the same
// moment.
const std::vector<DeclaracaoTabela>& DeclaracoesUsuarios() {
    static const std::vector<DeclaracaoTabela> v = Monta();
    return v;
}

// Runs the one entry of that name from the shared list, without going through the registry, and
// returns whether it succeeded. This entry's follow-up step may in turn create vensenblob.
bool CriaVendedor() { return ExecutaDaLista(DeclaracoesUsuarios(), "vendedor"); }
// Also called from the follow-up step of the users' table, which is why that entry must not need
// vendedor to be run first.
bool CriaVenSenBlob() { return ExecutaDaLista(DeclaracoesUsuarios(), "vensenblob"); }
bool CriaRevSenBlob() { return ExecutaDaLista(DeclaracoesUsuarios(), "revsenblob"); }
// Running this entry leads to DepoisEmpresa, so it may also write the local company setting of the
// machine that calls it.
bool CriaEmpresa() { return ExecutaDaLista(DeclaracoesUsuarios(), "empresa"); }
bool CriaContador() { return ExecutaDaLista(DeclaracoesUsuarios(), "contador"); }
bool CriaMaquinaRede() { return ExecutaDaLista(DeclaracoesUsuarios(), "maquinarede"); }

// Hands the declarations over in list order. The first call also builds the list, so no earlier
// preparation is needed.
void RegistraEsquemaUsuarios() {
    for (const auto& d : DeclaracoesUsuarios()) RegistraDeclaracao(d);
}
