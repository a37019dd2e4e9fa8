/*
 * Holds the catalogue of configuration settings as text rows and turns it into a list of
 * CampoConfig. CatalogoConfig splits each row at "|" on its first call, has Tipo translate the
 * kind letter, cuts the choices in the way that kind needs, and keeps the result for the rest of
 * the run. CamposDaPagina walks that shared list and copies out the settings of one page. Only the
 * places of the settings are described here, by table and column name; no value is read from or
 * written to the database. The order of the rows carries through to both results.
 */
#include "maintenance/CatalogoConfig.h"

#include "maintenance/ConfiguracaoGlobal.h"

namespace {

// One line per setting: entry|table|column|kind|caption|choices|hint.
// Kinds: T text, S secret, M memo, L fixed list (choices split by ";"),
// P list from "table.column", C drop-down look-up of "table.column", R read only.
const char16_t* const Linhas[] = {
    // Geral Rede ("Variavéis Globais")
    u"Geral Rede|configgeral|decimais|T|Decimais em Valor||",
    u"Geral Rede|configgeral|FORMATODATA|L|Formato da Data|dd/mm/yy;dd/mm/yyyy|",
    u"Geral Rede|configgeral|atividadebloqueio|P|Não permitir vendas para cliente com este tipo de atividade|atividad.atividade|",
    u"Geral Rede|configgeral|estadoempresa|P|Estado da sua Empresa|Estado.descricao|",
    u"Geral Rede|configgeral|cidadeempresa|T|Cidade da sua Empresa||",
    u"Geral Rede|configgeral|descartardigitos|T| é o número de dígitos da esquerda para direita que deve desprezar no Código de Fábrica||",
    u"Geral Rede|configgeral|lucrominimovenda|T|% mínimo de lucro na venda||",
    u"Geral Rede|configgeral|metodoaproximacao|L|Método de aproximação|T;A|",
    u"Geral Rede|configtavimax|jurosmora|T|% Juros de Mora dia||",
    u"Geral Rede|configtavimax|multaatraso|T|% Multa por Atraso||",
    u"Geral Rede|configventro|valorsalariominimo|T|Valor Salário Mínimo||",
    u"Geral Rede|configventro|validadesalariominimo|T|Validade Salário Mínimo||",
    u"Geral Rede|configtavimax|baixacentroresultadotarifa|T|Centro de Resultado (Baixa Automática Tarifa)||(ccustop)[descricao]{}/descricao/",
    u"Geral Rede|configtavimax|baixaplanocontatarifa|T|Plano de Contas (Baixa Automática Tarifa)||(ccustos)[descricao]{}/descricao/",
    u"Geral Rede|configtavimax|baixacentroresultadojuros|T|Centro de Resultado (Baixa Automática Juros pago pelo cliente)||(ccustop)[descricao]{}/descricao/",
    u"Geral Rede|configtavimax|baixaplanocontajuros|T|Plano de Contas (Baixa Automática Juros pago pelo cliente)||(ccustos)[descricao]{}/descricao/",
    u"Geral Rede|configtavimax|cartaoprincipal|T|Centro de Resultado (Taxa cartão de crédito)||(ccustop)[descricao]{}/descricao/",
    u"Geral Rede|configtavimax|cartaosecundario|T|Plano de Contas (Taxa cartão de crédito)||(ccustos)[descricao]{}/descricao/",
    // Micro Local
    u"Micro Local|configgrl|empresalocal|C|Preencher Nome de Empresa na Inclusão com|empresa.descricao|",
    u"Micro Local|configgrl|numerocaixa|R|Número da Máquina||",
    u"Micro Local|configgrl|caixaforma2|P|Forma de Pagamento Padrão  - 1|formapag.descricao|",
    u"Micro Local|configgrl|caixaforma3|P|Forma de Pagamento Padrão  - 2|formapag.descricao|",
    u"Micro Local|configgrl|caixaforma4|P|Forma de Pagamento Padrão  - 3|formapag.descricao|",
    u"Micro Local|configgrl|duracaotelainatividade|T|  Tempo de Inatividade para aparecer Tela de Proteção com Senha em segundos.||",
    u"Micro Local|configgrl|pagamentoforma|P|Forma de pagamento (conversão de orçamento)|formapag.descricao|",
    u"Micro Local|configgrl|pagamentoprincipal|P|Centro de Resultado (conversão de orçamento)|ccustop.Descricao|",
    u"Micro Local|configgrl|pagamentosecundario|P|Plano de Contas (conversão de orçamento)|ccustos.Descricao|",
    u"Micro Local|configgrl|caminhoxmlcliente|T|Caminho gravação Xml cliente||",
    u"Micro Local|configgrl|caminhoxmlvenda|T|Caminho gravação Xml venda||",
    u"Micro Local|configgrl|obsorcamento|M|Descrição no rodapé das notas de orçamento||",
    // Frente de Caixa (Micro Local)
    u"Frente de Caixa|configgrl|caixapapel|L|Tipo do Papel| ;A4;A5;BEMATECH - MP20CI;BEMATECH - MP20MI;BEMATECH - MP4200;BEMATECH - MP4200 2 Linhas;BEMATECH - TERMICA;BOBINA;BOBINA 10 cm;BOBINA 12 cm;BOBINA 12 cm sem Código de Barra;BOBINA 15 cm;BOBINA 7 cm;BOBINA DIRETO NA IMPRESSORA;Bobina Térmica 41 colunas;Bobina Térmica 48 colunas;Bobina Térmica FastReport;CARTA;CARTA RAPIDO;CARTA RAPIDO COMPRIMIDA;EPSON TM-T20;ESPECIAL COM DOLAR;Genérica 48 colunas descrição em 2 linhas;Papel de cartão de crédito;PERSONALIZADO;Térmica 48 colunas descrição em 2 linhas|",
    u"Frente de Caixa|configgrl|titulocaixa|T|Titulo da Nota de Venda||",
    u"Frente de Caixa|configgrl|tipocaixa|L|Perfil da loja|Loja;Mercado;Padaria;Pet shop|",
    u"Frente de Caixa|configgrl|caixavendedor|T|Vendedor Padrão na Venda do Caixa ||(vendedor)[nome]{ where (Demissao='' or Demissao is null)}/recno/",
    u"Frente de Caixa|configgrl|caixacliente|T|Cliente Padrão na Venda do Caixa||(cliente)[fantasia]{}/recno/",
    u"Frente de Caixa|configgrl|caixaviasvenda|T|Número de vias na impressão caixa||",
    u"Frente de Caixa|configgrl|mesapadrao|T|Mesa padrão||",
    u"Frente de Caixa|configgrl|balcaovendedor|T|Vendedor Padrão||(vendedor)[nome]{ where (Demissao='' or Demissao is null)}/recno/",
    u"Frente de Caixa|configgrl|titulobalcao|T|Titulo da Nota de Balcão||",
    u"Frente de Caixa|configgrl|balcaocliente|T|Cliente Padrão||",
    u"Frente de Caixa|configgrl|expedicaopapel|L|Tipo do papel na expedição| ;A4;CARTA;PERSONALIZADO;BOBINA 15 CM;BEMATECH-MP4200;TÉRMICA|",
    u"Frente de Caixa|configgrl|Expedicaovias|T|Número de vias na impressão bobina||",
    u"Frente de Caixa|configgrl|tituloexpedicao|T|Titulo da nota de expedição||",
    u"Frente de Caixa|configgrl|FormaPagamentoSenha|T|Formas de pagamento que devem pedir senha especial para liberação (coloque entre virgulas)||",
    u"Frente de Caixa|configgrl|FormaPagamentoDias|T|Formas de pagamento que pedem os dias para pagar||",
    u"Frente de Caixa|configgrl|formapagamentocomprovante|T|Formas de pagamento que imprimem comprovante||",
    u"Frente de Caixa|configgrl|ordemimpressao|L|Ordem de impressao nota simples|CRONOLÓGICA;CÓDIGO INTERNO;CÓDIGO DE FÁBRICA;DESCRIÇÃO|",
    u"Frente de Caixa|configgrl|ORDEMPRODUTOS|L|Ordem de exibicão em tela|CRONOLÓGICA;CÓDIGO INTERNO;CÓDIGO DE FÁBRICA;DESCRIÇÃO|",
    u"Frente de Caixa|configgrl|tipoprecoaplicar|T|Pratique o preço definido nesta Opção  (1=todos 2=venda 3=promoção 4=revenda 5=promoção revenda)||",
    u"Frente de Caixa|configgrl|perliberacaolimitecredito|T|% Máximo de liberação na Venda no valor do Limite de Crédito||",
    u"Frente de Caixa|configgrl|fiscal01|T|Mensagens para Rodapé de impressão não fiscal (1)||",
    u"Frente de Caixa|configgrl|fiscal02|T|Mensagens para Rodapé de impressão não fiscal (2)||",
    u"Frente de Caixa|configgrl|fiscal03|T|Mensagens para Rodapé de impressão não fiscal (3)||",
    u"Frente de Caixa|configgrl|CaixaPapelOrdemServico|L|Tipo de impressão na captura da O.S. pelo caixa| ;Bobina Térmica FastReport|",
    // Morneta (restaurant, this workstation)
    u"Morneta|configgrl|dedizedsetor|P|Setor do restaurante|mesas.setor|",
    u"Morneta|configgrl|dedizedsubgrupotela|C|Subgrupo da tela do restaurante|subgrupo.descricao|",
    u"Morneta|configgrl|motoboypadrao|T|Motoboy padrão||(vendedor)[nome]{ where (Demissao='' or Demissao is null)}/recno/",
    u"Morneta|configgrl|formapagamentoassinatura|T|Forma de pagamento da assinatura||(formapag)[descricao]{}/descricao/",
    u"Morneta|configgrl|caixacliente|T|Cliente Padrão na Venda do Caixa||(cliente)[fantasia]{}/recno/",
    u"Morneta|configtablet|pizzasubgrupo|C|Subgrupo de pizza do tablet|subgrupo.descricao|",
    // Numeração do Contador (each counter written when typed)
    u"Numeração do Contador|contador|Compra|T|Compra||",
    u"Numeração do Contador|contador|Venda|T|Venda||",
    u"Numeração do Contador|contador|Orcamento|T|Orçamento||",
    u"Numeração do Contador|contador|PEDIDO|T|Pedido||",
    u"Numeração do Contador|contador|OS|T|Ordem de Serviço||",
    u"Numeração do Contador|contador|ATENDIMENTO|T|Tratamento Dental||",
    u"Numeração do Contador|contador|DEVOLUCAOCLIENTE|T|Devolução||",
    u"Numeração do Contador|contador|PRODUCAO|T|Produção||",
    u"Numeração do Contador|contador|PRODUCAOORCAMENTO|T|Produção Orçamento||",
    u"Numeração do Contador|contador|ventro|T|Ventro||",
    u"Numeração do Contador|contador|NUMDOCUMENTO|T|Contador Inicial na numeração do documento||",
    u"Numeração do Contador|contador|perda|T|Perda||",
    u"Numeração do Contador|contador|doc|T|Doc||",
    u"Numeração do Contador|contador|vendaconsignada|T|Consignação||",
    u"Numeração do Contador|contador|vendacancelada|T|Venda Cancelada||",
    u"Numeração do Contador|contador|NUMNOTAFISCAL|T|Nota Fiscal||",
    u"Numeração do Contador|contador|numnotafiscalservico|T|Nota Fiscal Serviços||",
    u"Numeração do Contador|contador|compraconsignada|T|Compra Consignada||",
    u"Numeração do Contador|contador|prepedido|T|Pré-Pedido||",
    u"Numeração do Contador|contador|entradainterna|T|Entrada Interna||",
    u"Numeração do Contador|contador|saidainterna|T|Saída Interna||",
    u"Numeração do Contador|contador|pedidofornecedor|T|Pedido Fornecedor||",
    u"Numeração do Contador|contador|devolucaofornecedor|T|Devolução Fornecedor||",
    u"Numeração do Contador|contador|devolucaoconsignacao|T|Devolução Consignação||",
    u"Numeração do Contador|contador|expedicao|T|Expedição||",
    u"Numeração do Contador|contador|bens|T|Bens||",
    u"Numeração do Contador|contador|numnotafiscaleletronica|T|Nota Fiscal Eletrônica||",
    u"Numeração do Contador|contador|numnotafiscaleletronicaservico|T|Nota Eletrônica Serviço||",
    u"Numeração do Contador|contador|varnel|T|Varnel||",
    u"Numeração do Contador|contador|parlex|T|Parlex||",
    u"Numeração do Contador|contador|consumo|T|Consumo||",
    u"Numeração do Contador|contador|frete|T|Frete||",
    u"Numeração do Contador|contador|transporte|T|Transportes||",
    u"Numeração do Contador|contador|locacao|T|Locação||",
    u"Numeração do Contador|contador|rps|T|RPS||",
    u"Numeração do Contador|contador|orcamentocancelado|T|Orç Cancelado||",
    u"Numeração do Contador|contador|producaoorcamentocancelado|T|Prod Orç cancelado||",
    u"Numeração do Contador|contador|dav|R|Dav||",
    u"Numeração do Contador|contador|prevenda|R|Pré venda||",
    // Imposto: the percentages take the captions the user stores
    u"Imposto|configsped|per_suframa|T|% SUFRAMA||",
    u"Imposto|configsped|per_cssl|T|% CSSL||",
    u"Imposto|configsped|per_uea|T|% UEA||",
    u"Imposto|configsped|per_fmpes|T|% FMPES||",
    u"Imposto|configsped|per_creditoestimulo|T|% CREDITOESTIMULO||",
    u"Imposto|configsped|per_fti|T|% FTI||",
    u"Imposto|configsped|per_ext01|T|% EXT01||",
    u"Imposto|configsped|per_ext02|T|% EXT02||",
    u"Imposto|configsped|per_ext03|T|% EXT03||",
    u"Imposto|configsped|per_ext04|T|% EXT04||",
    u"Imposto|configsped|lb_suframa|T|Nome do imposto SUFRAMA||",
    u"Imposto|configsped|lb_cssl|T|Nome do imposto CSSL||",
    u"Imposto|configsped|lb_uea|T|Nome do imposto UEA||",
    u"Imposto|configsped|lb_fmpes|T|Nome do imposto FMPES||",
    u"Imposto|configsped|lb_creditoestimulo|T|Nome do imposto CREDITOESTIMULO||",
    u"Imposto|configsped|lb_fti|T|Nome do imposto FTI||",
    u"Imposto|configsped|lb_fininp|T|Nome do imposto FININP||",
    u"Imposto|configsped|lb_ext01|T|Nome do imposto EXT01||",
    u"Imposto|configsped|lb_ext02|T|Nome do imposto EXT02||",
    u"Imposto|configsped|lb_ext03|T|Nome do imposto EXT03||",
    u"Imposto|configsped|lb_ext04|T|Nome do imposto EXT04||",
    u"Imposto|configsped|lb_ext05|T|Nome do imposto EXT05||",
    u"Imposto|configsped|lb_ext06|T|Nome do imposto EXT06||",
    u"Imposto|configsped|lb_ext07|T|Nome do imposto EXT07||",
    u"Imposto|configsped|lb_ext08|T|Nome do imposto EXT08||",
    u"Imposto|configsped|lb_siscomex|T|Nome do imposto SISCOMEX||",
    u"Imposto|configsped|lb_seguro|T|Nome do imposto SEGURO||",
    u"Imposto|configsped|lb_li|T|Nome do imposto LI||",
    u"Imposto|configsped|lb_armazenagem|T|Nome do imposto ARMAZENAGEM||",
    u"Imposto|configsped|lb_tfc|T|Nome do imposto TFC||",
    u"Imposto|configsped|lb_gru|T|Nome do imposto GRU||",
    u"Imposto|configsped|lb_juroscartacredito|T|Nome do imposto JUROSCARTACREDITO||",
    u"Imposto|configsped|lb_diferfreteinternacional|T|Nome do imposto DIFERFRETEINTERNACIONAL||",
    u"Imposto|configsped|lb_transportelocal|T|Nome do imposto TRANSPORTELOCAL||",
    u"Imposto|configsped|lb_desembaracoaduaneiro|T|Nome do imposto DESEMBARACOADUANEIRO||",
    // Financeiro
    u"Financeiro|configtavimax|historicodefaultp|T| Preencher Histórico com  (Pagar)||",
    u"Financeiro|configtavimax|lancamentodefaultp|L|Tipo de Lançamento (Pagar)|DISTRIBUIDO;DISTRIBUIDOR;NORMAL|",
    u"Financeiro|configtavimax|custoprincipaldefaultp|P|Centro de Resultado (Pagar)|ccustop.Descricao|",
    u"Financeiro|configtavimax|custosecundariodefaultp|P|Plano de Contas (Pagar)|ccustos.Descricao|",
    u"Financeiro|configtavimax|formapagamentodefaultp|P|Forma de Pagamento (Pagar)|formapag.Descricao|",
    u"Financeiro|configtavimax|clientedefaultp|P|Nome do Fornecedor|fornec.fantasia|",
    u"Financeiro|configtavimax|contaclientedefaultp|P|Conta de Saque|conta.clienteconta|",
    u"Financeiro|configtavimax|historicodefaultr|T| Preencher Histórico com  (Receber)||",
    u"Financeiro|configtavimax|lancamentodefaultr|L|Tipo de Lançamento (Receber)|DISTRIBUIDO;DISTRIBUIDOR;NORMAL|",
    u"Financeiro|configtavimax|custoprincipaldefaultr|P|Centro de Resultado (Receber)|ccustop.Descricao|",
    u"Financeiro|configtavimax|custosecundariodefaultr|P|Plano de Contas (Receber)|ccustos.Descricao|",
    u"Financeiro|configtavimax|formapagamentodefaultr|P|Forma de Pagamento (Receber)|formapag.Descricao|",
    u"Financeiro|configtavimax|contaclientedefaultr|P|Conta Depósito|conta.clienteconta|",
    u"Financeiro|configtavimax|clientedefaultr|T|Nome do Cliente||(cliente)[fantasia]{}/recno/",
    u"Financeiro|configtavimax|historicodefaultc|T| Preencher Histórico com  (Comissão)||",
    u"Financeiro|configtavimax|comissaolancamento|L|Tipo de Lançamento (Comissão)|DISTRIBUIDO;DISTRIBUIDOR;NORMAL|",
    u"Financeiro|configtavimax|comissaoprincipal|P|Centro de Resultado (Comissão)|ccustop.Descricao|",
    u"Financeiro|configtavimax|comissaosecundario|P|Plano de Contas (Comissão)|ccustos.Descricao|",
    u"Financeiro|configtavimax|comissaoforma|P|Forma de Pagamento (Comissão)|formapag.Descricao|",
    u"Financeiro|configtavimax|comissaoconta|P|Conta de Saque (Comissão)|conta.clienteconta|",
    // Cliente
    u"Cliente|configtavimax|clienteextra1|T|Nome do Extra 1||",
    u"Cliente|configtavimax|clienteextra2|T|Nome do Extra 2||",
    u"Cliente|configtavimax|limiteinicialcliente|T|Valor de limite de crédito inicial dos clientes||",
    u"Cliente|configgeral|vidaexibirtipocliente|T|Só exibir em vida do cliente os clientes do tipo||",
    // Cartão Fidelidade
    u"Cartão Fidelidade|configventro|conversaofidelidade|T|Fator de conversão (em branco vale 1: 600,00 x 0,30 = 90,00)||",
    u"Cartão Fidelidade|configventro|formapagamentofidelidade|C|Forma de pagamento para contabilizar utilização de bônus fidelidade|formapag.descricao|",
    // Sped, Sintegra e DMS
    u"Sped, Sintegra e DMS|configgeral|CNPJEmpresa|T|C.N.P.J. ||",
    u"Sped, Sintegra e DMS|configgeral|RazaoSocial|T|Razão Social||",
    u"Sped, Sintegra e DMS|configgeral|fantasiaempresa|T|Fantasia||",
    u"Sped, Sintegra e DMS|configgeral|Endereco|T|Endereço (34 Caracteres)||",
    u"Sped, Sintegra e DMS|configgeral|Numero|T|Número||",
    u"Sped, Sintegra e DMS|configgeral|Complemento|T|Complemento  (22 Caracteres)||",
    u"Sped, Sintegra e DMS|configgeral|Bairro|T|Bairro (15 Caracteres)||",
    u"Sped, Sintegra e DMS|configgeral|SiglaEstado|T|Estado||",
    u"Sped, Sintegra e DMS|configgeral|Cep|T|CEP (8 Caracteres)||",
    u"Sped, Sintegra e DMS|configgeral|Telefone|T|Telefone (DDD+Num)||",
    u"Sped, Sintegra e DMS|configgeral|FaxEstado|T|Fax (DDD+Num)||",
    u"Sped, Sintegra e DMS|configgeral|Contato|T|Nome Contato (28 Caracteres)||",
    u"Sped, Sintegra e DMS|configgeral|atividade|T|Código da Atividade (DMS)||",
    u"Sped, Sintegra e DMS|configgeral|codigocnae|T|Código CNAE||",
    u"Sped, Sintegra e DMS|configgeral|INSCRICAOMUNICIPAL|T|Inscrição Municipal||",
    u"Sped, Sintegra e DMS|configgeral|InscricaoEstadualEmpresa|T|Inscrição Estadual||",
    // Sped Fiscal dados contador
    u"Sped Fiscal dados contador|configsped|spedcontadornome|T|Nome do Contador||",
    u"Sped Fiscal dados contador|configsped|spedcontadorcnpj|T|CNPJ||",
    u"Sped Fiscal dados contador|configsped|spedcontadorcpf|T|CPF||",
    u"Sped Fiscal dados contador|configsped|spedcontadorcrc|T|CRC||",
    u"Sped Fiscal dados contador|configsped|spedcontadorcidade|T|Cidade||",
    u"Sped Fiscal dados contador|configsped|spedcontadorcidadecodigo|T|Código da Cidade||",
    u"Sped Fiscal dados contador|configsped|spedcontadorcep|T|CEP||",
    u"Sped Fiscal dados contador|configsped|spedcontadorendereco|T|Endereço||",
    u"Sped Fiscal dados contador|configsped|spedcontadornum|T|Número||",
    u"Sped Fiscal dados contador|configsped|spedcontadorcomplemento|T|Complemento||",
    // Email
    u"Email|configgeral|servidor|T|Servidor SMTP||",
    u"Email|configgeral|conta|T|Nome da Conta||",
    u"Email|configgeral|senha|S|Senha||",
    u"Email|configgeral|emailporta|T|Número da porta||",
    u"Email|configgeral|emailprotocolossl|L|Protocolo SSL|Não usar;Implicit (TLS Connection);Explicit (STARTTLS)|",
    // FTP Antena
    u"FTP Antena|configgrl|usuarioprovedor|T|Usuário do provedor||",
    u"FTP Antena|configgrl|senhaprovedor|S|Senha do provedor||",
    u"FTP Antena|configgrl|enderecoftp|T|Endereço do Site para FTP||",
    u"FTP Antena|configgrl|usuarioftp|T|Usuário FTP||",
    u"FTP Antena|configgrl|senhaftp|S|Senha FTP||",
    u"FTP Antena|configgrl|matrizftp|P|Nome da Empresa Matriz|empresa.Descricao|",
    u"FTP Antena|configgrl|filialftp|P|Nome da Empresa Filial|empresa.Descricao|",
    // Ventro
    u"Ventro|configventro|pop3servidor|T|Servidor POP3||",
    u"Ventro|configventro|pop3conta|T|Conta POP3||",
    u"Ventro|configventro|pop3senha|S|Senha POP3||",
    u"Ventro|configventro|pop3email|T|Email Assinatura||",
    u"Ventro|configventro|pop3porta|T|Porta (110)||",
    u"Ventro|configgrl|ventrologin|C|Usuário do Login atutomático|vendedor.apelido|",
    u"Ventro|configventro|smtpservidor|T|Servidor SMTP||",
    u"Ventro|configventro|smtpconta|T|Conta SMTP||",
    u"Ventro|configventro|smtpsenha|S|Senha SMTP||",
    u"Ventro|configventro|smtpporta|T|Porta (25)||",
    u"Ventro|configventro|ftpusuario|T|Login||",
    u"Ventro|configventro|ftpsenha|S|Senha||",
    // Nuvens
    u"Nuvens|configventro|ftpenderecocliente|T|Endereço||",
    u"Nuvens|configventro|ftppastacliente|T|Pasta||",
    u"Nuvens|configventro|ftpusuariocliente|T|Login||",
    u"Nuvens|configventro|ftpsenhacliente|S|Senha||",
    // Backup Programado
    u"Backup Programado|configgrl|backupprogramado|T|Defina o Horário do Backup||",
    u"Backup Programado|configgrl|ultimobackup|R|Data / Hora do último Backup||",
    u"Backup Programado|configgeral|microbackuprede|M|Serial das estações que podem fazer backup em script||",
    // Relatórios
    u"Relatórios|configventro|extratocustoprincipal|P|Centro de Resultado|ccustop.Descricao|",
    u"Relatórios|configventro|extratocustosecundario|P|Plano de Contas|ccustos.Descricao|",
    u"Relatórios|configventro|ajustecustoprincipal|P|Centro de Resultado do ajuste|ccustop.Descricao|",
    u"Relatórios|configventro|ajustecustosecundario|P|Plano de Contas do ajuste|ccustos.Descricao|",
    u"Relatórios|configventro|ajusteformapagamento|P|Forma de pagamento do ajuste|formapag.descricao|",
    u"Relatórios|configventro|ajustecontacorrente|P|Conta Saque|conta.clienteconta|",
    u"Relatórios|configventro|extratocontadeposito|P|Conta Depósito para os recebimentos pendentes|conta.clienteconta|",
    u"Relatórios|configventro|extratocontasaque|P|Conta de Saque para os Pagamentos Pendentes|conta.clienteconta|",
    u"Relatórios|configventro|extratoempresa|P|Empresa Padrão|empresa.Descricao|",
    // Cobrança
    u"Cobrança|configtavimax|textocarta1|M|Endereço Remetente (Notificação de débito)||",
    u"Cobrança|configventro|CobEndereco|T|Endereço Remetente||",
    u"Cobrança|configventro|CobCidadeEstado|T|Cidade / Estado||",
    u"Cobrança|configventro|CobCep|T|CEP||",
    u"Cobrança|configventro|CobEncargos|T|Encargos||",
    u"Cobrança|configventro|cobtelefone|T|Telefone||",
    u"Cobrança|configventro|cobemail|T|Email||",
    u"Cobrança|configventro|CobMensagemCarta|M|Mensagem Especial para Corpo das Cartas de Cobrança||",
    // Angola
    u"Angola|configtavimax|angolanif|T|Nome do NIF no cadastro de Cliente||",
    // Boleto bancário
    u"Boleto bancário|configtavimax|boletocentroresultado|T|Centro de Resultado||(ccustop)[descricao]{}/descricao/",
    u"Boleto bancário|configtavimax|boletoplanoconta|T|Plano de Contas||(ccustos)[descricao]{}/descricao/",
    u"Boleto bancário|configtavimax|boletoformapagamento|T|Forma de pagamento||(formapag)[descricao]{}/descricao/",
    u"Boleto bancário|configtavimax|boletocontacorrente|T|Conta corrente||(conta)[clienteconta]{}/clienteconta/",
    // Pagamento
    u"Pagamento|configtavimax|VendaCustoPrincipal|P|Centro de Resultado (Venda)|ccustop.Descricao|",
    u"Pagamento|configtavimax|VendaCustoSecundario|P|Plano de Contas (Venda)|ccustos.Descricao|",
    u"Pagamento|configtavimax|VendaFormaPagamento|P|Forma de Pagamento (Venda)|formapag.descricao|",
    u"Pagamento|configtavimax|vendavendedor|T|Nome do Vendedor||(vendedor)[nome]{ where (Demissao='' or Demissao is null)}/recno/",
    u"Pagamento|configtavimax|VendaContaCliente|P|Conta de Depósito|conta.clienteconta|",
    u"Pagamento|configtavimax|Parcela1|T|P1||",
    u"Pagamento|configtavimax|Parcela2|T|P2||",
    u"Pagamento|configtavimax|Parcela3|T|P3||",
    u"Pagamento|configtavimax|Parcela4|T|P4||",
    u"Pagamento|configtavimax|Parcela5|T|P5||",
    u"Pagamento|configtavimax|Parcela6|T|P6||",
    u"Pagamento|configtavimax|parcela7|T|P7||",
    u"Pagamento|configtavimax|CompraCustoPrincipal|P|Centro de Resultado (Compra)|ccustop.Descricao|",
    u"Pagamento|configtavimax|CompraCustoSecundario|P|Plano de Contas (Compra)|ccustos.Descricao|",
    u"Pagamento|configtavimax|CompraFormaPagamento|P|Forma de Pagamento (Compra)|formapag.descricao|",
    u"Pagamento|configtavimax|CompraContaCliente|P|Conta de Saque|conta.clienteconta|",
    u"Pagamento|configtavimax|CompraVendedor|T|Vendedor (Compra)||(vendedor)[nome]{ where (Demissao='' or Demissao is null)}/recno/",
    // Compromisso de depósito
    u"Compromisso de depósito|configtavimax|instrucaodeposito|M|Instruções de depósito||",
    // Revenda
    u"Revenda|configgrl|revendanome|T|Nome Empresa (se tiver):||",
    u"Revenda|configgrl|revendafone|T|Telefone||",
    u"Revenda|configgrl|revendacontato|T|Contato||",
    u"Revenda|configgrl|revendahomepage|T|Home page||",
    u"Revenda|configgrl|revendaemail|T|Email||",
    // Ponto Eletrônico
    u"Ponto Eletrônico|configgeral|pontoserial|M|Relação de seriais de micros que podem efetivar registro de ponto eletrônico||",
    u"Ponto Eletrônico|configgrl|pontobiometrico|L| Modelo do Leitor Biometrico| ;Control ID628|",
    // Transferência entre empresas
    u"Transferência entre empresas|configgeral|trempori1|C|Empresa origem 1|empresa.descricao|(empresa)[descricao]{ where (ativo<>'N' or ativo is null)}/recno/",
    u"Transferência entre empresas|configgeral|trempdes1|C|Empresa destino 1|empresa.descricao|(empresa)[descricao]{ where (ativo<>'N' or ativo is null)}/recno/",
    u"Transferência entre empresas|configgeral|trnat1|C|Natureza da Operação 1|natureza.codigo|(natureza)[codigo]{}/recno/",
    u"Transferência entre empresas|configgeral|trempori2|C|Empresa origem 2|empresa.descricao|(empresa)[descricao]{ where (ativo<>'N' or ativo is null)}/recno/",
    u"Transferência entre empresas|configgeral|trempdes2|C|Empresa destino 2|empresa.descricao|(empresa)[descricao]{ where (ativo<>'N' or ativo is null)}/recno/",
    u"Transferência entre empresas|configgeral|trnat2|C|Natureza da Operação 2|natureza.codigo|(natureza)[codigo]{}/recno/",
    u"Transferência entre empresas|configgeral|trempori3|C|Empresa origem 3|empresa.descricao|(empresa)[descricao]{ where (ativo<>'N' or ativo is null)}/recno/",
    u"Transferência entre empresas|configgeral|trempdes3|C|Empresa destino 3|empresa.descricao|(empresa)[descricao]{ where (ativo<>'N' or ativo is null)}/recno/",
    u"Transferência entre empresas|configgeral|trnat3|C|Natureza da Operação 3|natureza.codigo|(natureza)[codigo]{}/recno/",
    u"Transferência entre empresas|configgeral|trempori4|C|Empresa origem 4|empresa.descricao|(empresa)[descricao]{ where (ativo<>'N' or ativo is null)}/recno/",
    u"Transferência entre empresas|configgeral|trempdes4|C|Empresa destino 4|empresa.descricao|(empresa)[descricao]{ where (ativo<>'N' or ativo is null)}/recno/",
    u"Transferência entre empresas|configgeral|trnat4|C|Natureza da Operação 4|natureza.codigo|(natureza)[codigo]{}/recno/",
    // Vendedor móvel
    u"Vendedor móvel|configgeral|descontomaximo|T| Desconto % Máximo no Produto / Serviço em Movimentação de Produto e no Total Geral||",
    u"Vendedor móvel|configgeral|vendedormoveldiasmanterregistro|T| Quantidade de dias manter vendas / orçamentos e afins no banco do celular||",
    // Tele Marketing
    u"Tele Marketing|configventro|posvendadias1|T|D1||",
    u"Tele Marketing|configventro|posvendadias2|T|D2||",
    u"Tele Marketing|configventro|posvendadias3|T|D3||",
    u"Tele Marketing|configventro|posvendadias4|T|D4||",
    u"Tele Marketing|configventro|posvendadias5|T|D5||",
    // Replicação
    u"Replicação|configgrl|temporeplicacao|T|Intervalo da replicação em segundos||",
    // Vendas
    u"Vendas|configgeral|descontomaximo|T|Desconto % Máximo||",
    u"Vendas|configtavimax|diasatrasobloqueio|T| Quantidade de dias de Atrazo em algum pagamento para bloqueio do Cliente||",
    u"Vendas|configgeral|unidadeinteira|T|Unidades Exclusivamente Inteiras (UND,CX)||",
    u"Vendas|configgeral|VendaClientePadrao|T|Cliente Padrão||(cliente)[fantasia]{}/recno/",
    u"Vendas|configgeral|vendamemo|M|Texto de pagamento e garantia no corpo da nota de venda||",
    // TEF
    u"TEF|configgrl|tipotef|L|Tipo de TEF| ;Dedicado;Discado;TEF IP;Sotech;Todos;TefDial;TefDisc;HiperTef;CliSiTef;TefGpu;VeSPague;Banese;Auttar;GoodCard;FoxWin;CliDTEF;Petrocard;CrediShop;TicketCar;ConvCard|",
    u"TEF|configgrl|viatef|L|Quantidade de Vias|1;2|",
    u"TEF|configgrl|ipsitef|T|IP Sitef||",
    u"TEF|configgrl|codigoloja|T|Código da Loja||",
    u"TEF|configgrl|numeroterminal|T|Número do Terminal||",
    u"TEF|configgrl|linhastef|T|Quantidade de linhas pra impressão simultânea no TEF||",
    u"TEF|configgrl|redescartoestef|T|Rede dos cartões [preencha entre virgulas]||",
    // Nota Simples
    u"Nota Simples|configgeral|empresa|T|Nome da Empresa||",
    u"Nota Simples|configgeral|enderecoempresa2|T|( Endereço + CGC + Telefone ) para o topo das Notas||",
    u"Nota Simples|configgeral|enderecoempresa1|T|Mensagem que deve aparecer no Topo das Notas||",
    u"Nota Simples|configgeral|TituloVenda|T|Na Venda||",
    u"Nota Simples|configgeral|TituloCompra|T|Na Compra||",
    u"Nota Simples|configgeral|TituloEntInterna|T|Na Entrada Interna||",
    u"Nota Simples|configgeral|TituloPedido|T|No Pedido do Cliente||",
    u"Nota Simples|configgeral|TituloSaiInterna|T|Na Saída Interna||",
    u"Nota Simples|configgeral|TituloDevCliente|T|Na Devolução do Cliente||",
    u"Nota Simples|configgeral|TituloDevFornecedor|T|Na Devolução pro Fornecedor||",
    u"Nota Simples|configgeral|TituloOrcamento|T|No Orçamento||",
    u"Nota Simples|configgeral|TituloOrdemServico|T|Na Ordem de Serviço||",
    u"Nota Simples|configgeral|titulovendedor|T|Titulo do vendedor / funcionário no rodapé das notas simples||",
    // Nota Fiscal
    u"Nota Fiscal|configgeral|natureza|P|Natureza da Operação|Natureza.codigo|",
    u"Nota Fiscal|configgeral|isspadrao|T|ISS padrão na Impressão da Nota Fiscal||",
    u"Nota Fiscal|configgeral|perinss|T|% INSS||",
    u"Nota Fiscal|configgeral|perpis|T|% PIS||",
    u"Nota Fiscal|configgeral|percofins|T|% COFINS||",
    u"Nota Fiscal|configgeral|percsll|T|% CSLL||",
    u"Nota Fiscal|configgeral|perirrf|T|% IRRF||",
    u"Nota Fiscal|configgeral|Obs1|T|Observação 1||",
    u"Nota Fiscal|configgeral|Obs2|T|Observação 2||",
    u"Nota Fiscal|configgeral|Obs3|T|Observação 3||",
    u"Nota Fiscal|configgeral|Obs4|T|Observação 4||",
    u"Nota Fiscal|configgeral|Obs5|T|Observação 5||",
    u"Nota Fiscal|configgeral|Obs6|T|Observação 6||",
    // Nota Fiscal eletrônica e Consumidor
    u"Nota Fiscal eletrônica e Consumidor|configgeral|cstipi|T|CST padrão IPI||",
    u"Nota Fiscal eletrônica e Consumidor|configgeral|cstpis|T|CST padrão PIS||",
    u"Nota Fiscal eletrônica e Consumidor|configgeral|cstcofins|T|CST padrão COFINS||",
    u"Nota Fiscal eletrônica e Consumidor|configgeral|caixacfopnfcecab|T|CFOP padrão venda||(natureza)[codigo]{}/recno/",
    u"Nota Fiscal eletrônica e Consumidor|configgeral|modelonfe|T|Modelo Compra e Dev Cliente coloque entre parenteses (55)(65)(01)(02)||",
    // Nota Fiscal Eletrônica de Serviço
    u"Nota Fiscal Eletrônica de Serviço|configgeral|nfesrps|M|Informações impressas no RPS||",
    u"Nota Fiscal Eletrônica de Serviço|configtavimax|cprnfeservicocodigoservico|T|Código do produto de serviço da nota de serviço||",
    // Movimentação de Estoque
    u"Movimentação de Estoque|configgeral|nomemovimentoextra1|T|Nome Campo Extra 1||",
    u"Movimentação de Estoque|configgeral|nomemovimentoextra2|T|Nome Campo Extra 2||",
    u"Movimentação de Estoque|configgeral|nomemovimentoextra3|T|Nome Campo Extra 3||",
    // Estoque (Cadastro de Estoque)
    u"Estoque|configgeral|NomePrecoVenda|T|Nome do Preço de Venda||",
    u"Estoque|configgeral|NomePrecoPromocao|T|Nome do Preço de Promoção||",
    u"Estoque|configgeral|NomePrecoRevenda|T|Nome do Preço de Revenda||",
    u"Estoque|configgeral|NomePrecoPromocaoRevenda|T|Nome do Preço de Promoção Revenda||",
    u"Estoque|configgeral|NomeExtra1|T|Nome Extra 1||",
    u"Estoque|configgeral|NomeExtra2|T|Nome Extra 2||",
    u"Estoque|configgeral|NomeExtra3|T|Nome Extra 3||",
    u"Estoque|configgeral|caminhofotoestoque|T|Caminho Padrão para foto de produto||",
    u"Estoque|configgeral|percentualmenorpreco|T|% sobre o custo para o menor preço||",
};

// Translates the kind letter of a row into the enum by a plain switch, without looking at the
// other fields. CatalogoConfig calls it before it handles the choices, because the resulting kind
// decides how they are cut. The match is exact and upper case: 'L' gives Lista, while 'l' matches
// no case and ends as Texto. A new kind needs a case here, a value in TipoCampoConfig and a word
// in the list of kinds above the rows.
TipoCampoConfig Tipo(QChar c) {
    // The switch needs an integral value, and unicode() gives the char16_t inside the QChar, the
    // same type as the u'' labels below.
    switch (c.unicode()) {
    // This letter is the one thing that sets a password row apart from its neighbours. In the
    // "Email" entry the rows for conta and senha have the same shape and differ in kind only, T
    // and S; with T, senha would come out as Texto like any account name. A new password column
    // therefore has to be entered with S.
    case u'S': return TipoCampoConfig::Senha;
    case u'M': return TipoCampoConfig::Memo;
    // The one kind whose choices are the literal values to offer. They are written into the row
    // itself and separated by ";", and CatalogoConfig tests for this enum value to pick that
    // separator.
    case u'L': return TipoCampoConfig::Lista;
    // P and C rows carry their source in the same form, "table.column", and both end with the two
    // names in escolhas. The same source occurs under both letters: formapag.descricao is P for
    // caixaforma2 and C for formapagamentofidelidade. Code that uses a field must therefore look
    // at tipo to tell them apart, as the choices alone do not show it.
    case u'P': return TipoCampoConfig::ListaTabela;
    case u'C': return TipoCampoConfig::Combo;
    // Used for values that are shown but not typed, such as ultimobackup, which ExecutaBackup
    // stamps once all tables of a backup have succeeded, or the counters dav and prevenda, unlike
    // the other counters of their entry, which are T. The kind is only a label here: nothing in
    // this function or in the catalogue stops a write, so the code that handles the field has to
    // honour it.
    case u'R': return TipoCampoConfig::Leitura;
    // 'T' has no case of its own and arrives here together with any letter the switch does not
    // know. A mistyped kind thus raises no error: the setting still appears in the catalogue, as
    // plain text. For a row meant as a list or a look-up, escolhas would then be cut at "." or
    // stay empty, and tipo would not announce it.
    default: return TipoCampoConfig::Texto;
    }
}

}  // namespace

// Gives the whole catalogue, one CampoConfig per row and in row order, by parsing the rows on the
// first call and handing out the same list afterwards. The pair of table and column is not a
// unique key: configgrl.caixacliente stands under both "Frente de Caixa" and "Morneta", and
// configgeral.descontomaximo under both "Vendedor móvel" and "Vendas". Code that searches the list
// by column must expect more than one hit, and two fields on different pages can stand for the
// same stored value.
const QList<CampoConfig>& CatalogoConfig() {
    // The lambda runs once, when control first reaches this line; C++ makes other threads that
    // arrive meanwhile wait until the list is complete. Being const, the list cannot be changed
    // through the reference that is returned, so all callers see the same contents. The lambda
    // must not call CatalogoConfig or CamposDaPagina, directly or through a helper: entering the
    // initialisation of a static again while it is still running is undefined behaviour.
    static const QList<CampoConfig> campos = [] {
        QList<CampoConfig> l;
        // The range-for takes its bounds from the array itself, so the rows need no end marker and
        // no count to keep up to date: adding a setting is adding a line. A null pointer must not
        // be put in as a terminator, as it would be parsed like a row and yield a field with empty
        // names.
        for (const char16_t* linha : Linhas) {
            // fromUtf16 gets no length and reads up to the terminating zero of the literal, and
            // the u"" form keeps the accented captions as UTF-16. split keeps empty parts, which
            // the fixed positions below depend on: "Geral Rede|configgeral|decimais|T|Decimais em
            // Valor||" has six separators and gives seven parts, the last two empty. If empty
            // parts were skipped, a row with a hint but no choices would have its hint land in
            // position 5 and be taken for choices. There is no escape for "|", so no field may
            // contain one.
            const QStringList p = QString::fromUtf16(linha).split(u'|');
            CampoConfig c;
            // value(i) gives an empty string when the index is beyond the list, where at(i) would
            // assert or read outside it. A row that is cut short therefore still produces a field:
            // with five parts only, the choices and the hint are simply empty. The price is that a
            // missing separator goes unnoticed and moves the later fields one position to the
            // left, so a new row should be counted against the seven positions.
            c.entrada = p.value(0);
            c.tabela = p.value(1);
            // Table and column are taken over exactly as written, with no change of case and no
            // trimming. The rows mix styles, such as FORMATODATA beside decimais, or Parcela6
            // followed by parcela7, so a comparison of coluna with a name from elsewhere has to
            // ignore case to find them all.
            c.coluna = p.value(2);
            // The test for empty comes first because at(0) on an empty string is out of range; a
            // row without a kind is treated as 'T' and becomes Texto. Only the first character
            // counts, so anything after the letter is ignored, while a space before it would be
            // the character examined and would also lead to Texto. This must stay above the
            // handling of the choices, which depends on c.tipo.
            c.tipo = Tipo(p.value(3).isEmpty() ? QChar(u'T') : p.value(3).at(0));
            // The caption keeps its outer spaces. Some rows begin with one, as " é o número de
            // dígitos..." does, and others end with one, as "C.N.P.J. " does. Code that looks a
            // caption up must use the same spaces or trim both sides. Captions also repeat between
            // entries: "Senha" occurs under "Email", "Ventro" and "Nuvens", so a caption says
            // which setting is meant only together with its entry.
            c.legenda = p.value(4);
            // Held in a local first because its meaning depends on the kind: literal values for a
            // Lista, the name of a source for the look-up kinds, and nothing for rows that offer
            // no choice.
            const QString escolhas = p.value(5);
            // The separator follows the kind. "dd/mm/yy;dd/mm/yyyy" on a Lista gives two values to
            // offer, whereas "formapag.descricao" on a P or C row gives the table at index 0 and
            // the column at index 1. A list value may thus contain "." but not ";". List values
            // are not trimmed: the choices of caixapapel start with " ;A4", so the first one is a
            // single space and is kept as such. The test for empty in the other branch leaves
            // escolhas with no element at all; splitting an empty string would give a list with
            // one empty string, which looks like a source without a name.
            if (c.tipo == TipoCampoConfig::Lista)
                c.escolhas = escolhas.split(u';');
            else if (!escolhas.isEmpty())
                c.escolhas = escolhas.split(u'.');
            // The hint stays one string and is not interpreted here. On some rows it describes a
            // look-up, as in "(cliente)[fantasia]{}/recno/", and it may stand beside choices:
            // trempori1 has both "empresa.descricao" and a hint with its own where condition.
            // Because the row has already been split at "|", a condition that used "||" would be
            // cut off there, and the rest would fall into parts that are not read.
            c.dica = p.value(6);
            // The field is added whatever its contents, with no test for a repeated column or an
            // empty name, so the list has exactly as many elements as the array has rows, at the
            // same indexes.
            l.append(c);
        }
        // Initialises the static above with the finished list. The local l exists only during this
        // first run; later calls skip the lambda completely and cost no more than the check that
        // the static is ready.
        return l;
    }();
    // Returned by reference, so callers share the one list instead of copying it. The reference
    // stays good until the statics are destroyed at the end of the program, and so do references
    // to its elements, since the list does not grow or shrink after it is built.
    return campos;
}

// Collects the settings of one page by going through the complete catalogue on each call and
// keeping the rows whose entry maps to that page. The result is a new list that belongs to the
// caller, who may sort or change it without touching the catalogue. A page name that matches
// nothing, an empty list of fields included, is not reported as an error: the caller gets an empty
// list and has to decide what that means.
QList<CampoConfig> CamposDaPagina(const QString& pagina) {
    QList<CampoConfig> l;
    // The entry is not compared directly: NomePaginaConfig first gives the page name for it, and
    // that is what has to equal the argument. If it gives the same name for several entries, their
    // fields come out together, in catalogue order. The comparison covers the whole string and
    // ignores case only, so "VENDAS" equals "Vendas", but a missing accent or an extra space makes
    // the names differ, and "Nota Fiscal" does not equal a longer name that begins with it. The
    // catalogue is const, so looping over it makes no copy of the list.
    for (const CampoConfig& c : CatalogoConfig())
        if (NomePaginaConfig(c.entrada).compare(pagina, Qt::CaseInsensitive) == 0) l.append(c);
    // The fields keep the relative order of their rows, so moving a row within its entry changes
    // the order in which a page receives it. These are copies of the catalogue's elements: a
    // change to one, such as another caption, is not seen by the next call.
    return l;
}
