/*
 * Issues the consumer invoice (NFC-e, model 65) of a movement. EmitirNfce runs Executa, which
 * checks the service and the movement, reserves a number, has Monta build the document, signs it,
 * sends it or prints it offline, and stores the outcome. The screen object TelaNfce is the shared
 * state: helpers read the movement from it and leave the key, XML, answer and status on it, while
 * Emissao carries what one step hands to a later one. A refusal travels as the exception FimAcao
 * and becomes false in EmitirNfce. Helpers for numbering, paper references, the approximate-tax
 * table and weights complete the code.
 */
#include "fiscal/EmissaoNfce.h"
#include "fiscal/EmissaoComum.h"
#include "fiscal/EmissaoNfe.h"
#include "movement/CamposConsulta.h"

#include "common/Contadores.h"
#include "common/RotinasSql.h"
#include "core/Arquivos.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Numeros.h"
#include "core/PastasFiscais.h"
#include "core/Proceda.h"
#include "core/Progresso.h"
#include "core/RegistroLog.h"
#include "core/RotinasBanco.h"
#include "core/RotinasTexto.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "fiscal/ReferenciasTransporte.h"
#include "fiscal/RegistroNfce.h"
#include "movement/ImpostosItens.h"
#include "platform/db/BloqueioNomeado.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "platform/fiscaldoc/AssinaturaXml.h"
#include "platform/fiscaldoc/ChaveAcesso.h"
#include "platform/fiscaldoc/EnderecosServicos.h"
#include "platform/fiscaldoc/QrCodeNfce.h"
#include "platform/fiscaldoc/ValidadorXsd.h"
#include "platform/sys/ArquivoIni.h"
#include "platform/sys/Caminhos.h"
#include "platform/net/FalhaRede.h"
#include "schema/CarregaConfigLocal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

namespace fiscal {


namespace {

using namespace emissao;
using campos::N;
using campos::T;

// The mode is an index into the list of emission modes. QList's value() gives an empty text for an
// index outside the list, so an unknown mode is simply not offline.
QString ModoTexto(const TelaNfce& t) { return FormasEmissao().value(t.formaEmissao).toUpper(); }
// The comparison works on the upper-cased name, so the list's "teOffLine" is found as TEOFFLINE.
bool Offline(const TelaNfce& t) { return ModoTexto(t).contains(u"OFFLINE"); }

// A step of the issue in the progress window; a payment terminal works
// unattended and shows none (an advance would open the window).
void PassoEmissao(const QString& texto) {
    if (TemConfigLocal(QStringLiteral("poyntativo"))) return;
    JanelaProgresso(QStringLiteral("Gerando NFCe..."), QStringLiteral("andamento"), texto, 1, 1);
}



// What one issue keeps between its steps.
struct Emissao {
    // Filled by Executa when the screen asks for the order number; Itens then copies it to xPed. A
    // document built through MontaDocumentoNfce leaves it empty.
    QString placa;           // order number (CknumPedido)
    // Set by Identificacao and written again by GravaRetorno, so the movement stores the same
    // moment that the document carries.
    QString textoEmissao;    // the emission date-time text
    QList<LinhaIbpt> ibpt;
    // Result of loading the table. Itens tests this flag before it estimates the approximate taxes
    // of a line.
    bool temIbpt = false;
    // Parallel lists: entry n of both belongs to item n of the document, because Itens appends to
    // the three together. GravaRetorno hands them over with the document to put the ICMS back on
    // the right lines.
    QStringList recnos, sittribs;
    QString textoCombustivel;  // the last fuel item's pump reading, for infCpl
};

// ---- document groups ------------------------------------------------------------------------

void Identificacao(TelaNfce& tela, bool previa, Emissao& e, nfe::Documento& d, const ConexaoNfce& con) {
    // Fills the identification group and settles the emission date. It has to run before
    // GravaRetorno, which reuses that date, and it can end the issue when a contingency has no
    // reason.
    nfe::Identificacao& ide = d.ide;
    ide.natOp = ValorSql(QStringLiteral("select descricao from natureza where codigo=") + Aspas(tela.cfop));
    // A CFOP with no description in the table still needs an operation name on the note, so VENDA
    // stands in.
    if (ide.natOp.trimmed().isEmpty()) ide.natOp = QStringLiteral("VENDA");
    ide.mod = 65;
    ide.nNF = TextoParaInteiro(tela.numeroNF);
    // Never the note's number (rejection 897 since the authorities' technical
    // note 2019.001): a code drawn once and kept with the note.
    ide.cNF = CodigoNumericoDaNota(tela, ide.nNF);
    ide.verProc = QStringLiteral("Zelvar ") + VersaoPrograma;
    ide.serie = SerieMovimento(tela);
    const QString status = tela.registro.autorizacao.toLower();
    // A note already authorised or issued offline keeps the date it was given, and a preview shows
    // the one on the screen. Other issues take the server's clock, so the workstation's own clock
    // has no say in the date of a note about to be sent.
    if (status != u"autorizado" && status != u"nfceoffline" && !previa)
        e.textoEmissao = DataHoraServidorTexto();
    else
        e.textoEmissao = tela.dataEmissao;
    ide.dhEmi = LeDataHora(e.textoEmissao);
    ide.dhSaiEnt = QDateTime();
    // The first two digits of the IBGE city code are the state's code: 3550308 gives 35.
    ide.cUF = int(TextoParaInteiro(tela.emitCodCidade.trimmed().left(2)));
    ide.cMunFG = SoNumeros(tela.emitCodCidade);
    // The four listed movement types are entries (0); the others are issued as outgoing notes (1).
    ide.tpNF = QStringLiteral("CP,DV,EI,CC").split(u',').contains(Tipo2(tela)) ? 0 : 1;
    ide.idDest = 1;
    ide.tpImp = 4;
    ide.indFinal = 1;
    ide.indPres = 1;
    // The mode list counts from 0 and the layout's codes from 1: mode 0 becomes tpEmis 1 and index
    // 8 becomes 9, the value GeraAssinado takes as offline.
    ide.tpEmis = tela.formaEmissao + 1;
    ide.tpAmb = con.config.tpAmb();
    if (tela.nota == NotaNfce::Complementar) ide.finNFe = 2;
    // Outside the normal mode the document must tell when and why the contingency began. A blank
    // reason is refused here; Executa fills both when the user accepts contingency after a failed
    // connection test.
    if (tela.formaEmissao != 0) {
        if (tela.motivoContingencia.trimmed().isEmpty())
            Recusa(UsuarioLogado + QStringLiteral(", para contingência é necessário preencher o motivo, data e hora que "
                                                  "entrou em contingência. Operação abortada!"));
        ide.dhCont = LeDataHora(tela.dataHoraContingencia);
        ide.xJust = tela.motivoContingencia.trimmed();
    }
}

// Copies the issuer from the screen, reducing documents, city code, postal code and telephone to
// digits, and looks up in the company register the two fields the screen does not supply.
void Emitente(const TelaNfce& tela, nfe::Documento& d) {
    nfe::Emitente& em = d.emitente;
    em.CNPJ = SoNumeros(tela.emitCNPJ).trimmed();
    em.IE = SoNumeros(tela.emitIE).trimmed();
    if (!tela.emitIEST.trimmed().isEmpty()) em.IEST = SoNumeros(tela.emitIEST);
    em.xNome = tela.emitRazao;
    em.xFant = tela.emitFantasia;
    BuscaValor(QStringLiteral("empresa"), &Rede(), QStringLiteral("descricao"), tela.empresa,
               QStringLiteral("CodigoCnae,inscricaomunicipal"));
    // BuscaValor leaves its answer in the shared ValoresBusca, with the requested columns starting
    // at index 1 in the order asked. Both values are read at once because a later search reuses
    // the same place.
    const QString cnae = SoNumeros(ValoresBusca[1]), im = ValoresBusca[2].trimmed();
    // The layout admits the CNAE only together with the municipal registration, so a company
    // without the registration sends neither, even when its CNAE is filled in.
    if (!im.isEmpty()) {
        em.IM = im;
        if (!cnae.isEmpty()) em.CNAE = cnae;
    }
    em.CRT = CrtLayout(RegimeDoCrt(tela.crt));
    em.endereco = nfe::Endereco{tela.emitLogradouro, tela.emitNumero, tela.emitComplemento, tela.emitBairro,
                                SoNumeros(tela.emitCodCidade), tela.emitCidade, tela.emitUF.trimmed().toUpper(),
                                SoNumeros(tela.emitCEP), QStringLiteral("1058"), QStringLiteral("BRASIL"),
                                SoNumeros(tela.emitFone)};
}

void Destinatario(const TelaNfce& tela, nfe::Documento& d) {
    const QString cnpj = SoNumeros(tela.clienteCnpj).trimmed(), cpf = SoNumeros(tela.clienteCpf).trimmed();
    // An unidentified consumer: the NFC-e goes without a recipient.
    if (cnpj.isEmpty() && cpf.isEmpty()) return;
    nfe::Destinatario de;
    // The CNPJ wins when the customer has both documents, since the recipient group carries a
    // single identification.
    if (!cnpj.isEmpty()) de.CNPJ = cnpj; else de.CPF = cpf;
    de.xNome = tela.clienteRazaoSocial.trimmed();
    de.email = tela.clienteEmail.trimmed();
    // The recipient is declared as not being an ICMS taxpayer, so no state registration is sent
    // with it.
    de.indIEDest = 9;
    // The street decides whether there is an address group; without it the recipient goes with
    // name, document and e-mail alone.
    if (!tela.clienteEndereco.trimmed().isEmpty()) {
        QString pais = QStringLiteral("BRASIL"), codigo = QStringLiteral("1058");
        BuscaValor(QStringLiteral("pais"), &Rede(), QStringLiteral("pais"), tela.clientePais, QStringLiteral("pais,codigo"));
        // Brazil and its code 1058 stay unless the customer names a country and the register knows
        // it. Name and code are replaced together so that they cannot disagree.
        if (!ValoresBusca[1].isEmpty() && !tela.clientePais.trimmed().isEmpty()) {
            pais = ValoresBusca[1];
            codigo = QString::number(TextoParaInteiro(ValoresBusca[2]));
        }
        de.endereco = nfe::Endereco{tela.clienteEndereco, tela.clienteNumero, QString(), tela.clienteBairro,
                                    SoNumeros(tela.clienteCodigoCidade), tela.clienteCidade,
                                    tela.clienteUf.trimmed().toUpper(), SoNumeros(tela.clienteCep), codigo, pais,
                                    SoNumeros(tela.clienteTelefone)};
    }
    d.dest = de;
}

// Running sums that Itens gathers line by line. Totais turns them into the note's totals and
// InformacoesAdicionais uses the approximate taxes for its text, so both have to come after Itens.
struct Somas {
    Dinheiro produtos, descontosLinhas, servicos, iss, ii, despesas, pis, cofins;
    // Overwritten on every pass, so after the loop it holds the last line's answer, which makes
    // Totais choose the alternative import rule.
    bool ultimaLinhaImportacaoAlternativa = false;
    TributosAproximados ibpt;
    bool itemSemTributo = false;
};

// Reads the movement's lines once and, for each, builds the item with its CFOP, description,
// values, shares of the header amounts and taxes, adding to the sums on the way. A refusal on one
// line ends the whole issue, as no partial note may go out.
void Itens(TelaNfce& tela, bool previa, Emissao& e, nfe::Documento& d, Somas& s) {
    const Dinheiro descontoTotal = DescontoTotalMovimento(tela);
    // The typed freight is divided by this count and linhaFrete tells which share comes next, so
    // the counter advances just on lines that really take a share.
    const qint64 quantasLinhas = QuantasLinhas(tela);
    qint64 linhaFrete = 0;
    const Dinheiro freteCabecalho = FreteCabecalho(tela);
    // The header's freight (the note carries it under the company's option),
    // its discount and its surcharge: each line's part goes into its base
    // and on its item.
    const QHash<QString, PartesDaLinha> partes =
        PartesDoCabecalho(tela, ConfigAtiva(QStringLiteral("nfebasecalculocomfrete"), tela.empresa) ? freteCabecalho : Dinheiro(),
                          descontoTotal, DeTexto(tela.acrescimoTotal));
    Consulta l(&Rede());
    if (!AbreLinhas(tela, l)) throw FimAcao{};

    const ContextoImpostoNfce k = ContextoImpostos(tela, freteCabecalho);
    // An import declaration needs both conditions: one of the three entry types and a foreign
    // party in the tax context.
    const bool importacaoDeclarada = (Tipo2(tela) == u"CP" || Tipo2(tela) == u"CC" || Tipo2(tela) == u"EI") && k.estrangeiro;
    int adicoes = 0;
    // The company register's "Usar cálculo do ICMS personalizado por CFOP"
    // is the switch: no screen edits a network row of that name.
    const bool formula = ConfigAtiva(QStringLiteral("usarformulapersonalizadaicm"), tela.empresa);
    const bool cfopObrigatorio = ConfigAtiva(QStringLiteral("cfopobrigatorionositens"));
    const bool exibeSeriais = ConfigAtiva(QStringLiteral("nfeexibirseriaisitens"));
    // Variaveis may be null, so it is tested before its system name is read. For this system the
    // item goes out with the plain description and no additional text.
    const bool dedized = Variaveis && Variaveis->SistemaAtivo.toUpper() == u"DEDIZED";
    const bool detalhado = tela.nota == NotaNfce::Normal && !tela.descricaoResumida;
    Consulta impostoFormula(&Rede());
    // The formula row is opened once, outside the loop, and lent to LinhaImposto for every line.
    // With the option off a null pointer is passed and the query stays unopened.
    if (formula) AbreSql(impostoFormula, Rede(), QStringLiteral("select * from impostoformula where recno='1'"));

    for (l.primeiro(); !l.eof(); l.proximo()) {
        const QString codigo = T(l, u"codigo"), descricao = T(l, u"descricao");
        nfe::Item it;
        // discount in one place only
        if (descontoTotal > Dinheiro() && D(l, u"vldesconto") > Dinheiro())
            Recusa(UsuarioLogado + QStringLiteral(", quando houver desconto ele deve ser informado no item ou no total da "
                                                  "nota nao pode ser lançado nas 2 situações. Operação abortada!"));
        // CFOP
        const QString natureza = T(l, u"natureza");
        if (natureza.isEmpty() && cfopObrigatorio)
            Recusa(UsuarioLogado + QStringLiteral(", informe CFOP do item \"") + descricao +
                   QStringLiteral("\" ou configure a opção \"Obrigatório preenchimento do CFOP dos itens nas movimentações "
                                  "pertinentes\". Operação abortada!"));
        // CFOP used to check the tax code: the line's own, or the header's when the line has none.
        const QString cfopOrigem = natureza.isEmpty() ? tela.cfop : natureza;
        it.CFOP = CfopDoItem(natureza, tela.cfop);
        // fuel, with the pump's readings of the sale
        if (CfopCombustivel(int(TextoParaInteiro(it.CFOP)))) {
            nfe::Combustivel comb = CombustivelDoItem(tela, codigo, tela.clienteUf);
            // Pump readings belong to products with an ANP code; a fuel CFOP on another product
            // still gets its fuel group, but without readings.
            if (comb.cProdANP > 0) {
                Consulta bomba(&Rede());
                AbreSql(bomba, Rede(), QStringLiteral("select recno,bomba,tanque,iniciolitros,fimlitros from moviment where empresa=") +
                                           Aspas(tela.empresa) + QStringLiteral(" and numero=") + Aspas(tela.numeroDocumento));
                if (bomba.ativo() && !bomba.vazio()) {
                    bomba.primeiro();
                    nfe::Encerrante enc;
                    enc.nBico = int(TextoParaInteiro(T(bomba, u"bomba")));
                    const QString mecanica =
                        ValorSql(QStringLiteral("select bombamecanica from bomba where nome=") + Aspas(T(bomba, u"bomba"))).trimmed();
                    // A pump without a mechanical pump number is sent as pump 1, so the field is
                    // not left at zero.
                    enc.nBomba = mecanica.isEmpty() ? 1 : int(TextoParaInteiro(mecanica));
                    enc.nTanque = int(TextoParaInteiro(T(bomba, u"tanque")));
                    // The conversion drops the fraction of a litre: a reading of 1234.9 becomes
                    // 1234. The same whole numbers feed the fuel group and the text below, so the
                    // two agree.
                    const qint64 inicio = qint64(N(bomba, u"iniciolitros")), fim = qint64(N(bomba, u"fimlitros"));
                    enc.vEncIni = Decimal10::deInteiro(inicio);
                    enc.vEncFin = Decimal10::deInteiro(fim);
                    comb.encerrante = enc;
                    // For nozzle 3 going from 1200 to 1250 the text is "nBico:3 vEncIni:1200
                    // vEncFin:1250 ". InformacoesAdicionais puts it ahead of the note's
                    // observation.
                    e.textoCombustivel = QStringLiteral("nBico:") + QString::number(enc.nBico) + QStringLiteral(" vEncIni:") +
                                         QString::number(inicio) + QStringLiteral(" vEncFin:") + QString::number(fim) + u' ';
                }
            }
            it.combustivel = comb;
        }
        // code and barcode
        it.cProd = codigo;
        it.cEAN = it.cEANTrib = GtinDaLinha(tela, T(l, u"codigofornecedor"), codigo);
        // description and additional text
        const QString detalhada = T(l, u"detalhada");
        // The detailed description if the line has one, otherwise the ordinary one, so a product
        // name is available in either case.
        const QString longa = detalhada.isEmpty() ? descricao : detalhada;
        // Where the detailed text goes depends on the case. With serial numbers shown, or with a
        // summarised or non-normal note, it goes to infAdProd; on a normal note it is itself the
        // product name and infAdProd stays empty, which avoids printing it twice. The cuts at 120
        // keep long texts within the layout's limit for xProd.
        if (dedized) {
            it.xProd = descricao;
        } else {
            const QString seriais = exibeSeriais ? SeriaisDoItem(tela, codigo) : QString();
            if (!seriais.isEmpty()) {
                it.xProd = (descricao + QStringLiteral("\r\n") + seriais).left(120);
                it.infAdProd = detalhada;
            } else if (detalhado) {
                it.xProd = longa.left(120);
            } else {
                it.xProd = descricao;
                it.infAdProd = detalhada;
            }
        }
        it.xProd = ComLote(tela, it.xProd, codigo, T(l, u"lote"));
        // order number
        if (tela.numeroPedido) it.xPed = e.placa;
        // discount per unit
        const Decimal10 qtde = R(l, u"qtde");
        // Shares are keyed by the line's recno. A line absent from the table gets a default share
        // instead of failing.
        const PartesDaLinha parte = partes.value(T(l, u"recno"));
        // The line's discount is per unit: 1.50 on 4 units gives 6.00. Without one, the line takes
        // its part of the header discount, which is left out of descontosLinhas because Totais
        // reads the header's discount from the movement itself.
        if (D(l, u"vldesconto") > Dinheiro()) {
            it.vDesc = D(l, u"vldesconto").multiplicado(qtde, 4);
            s.descontosLinhas += it.vDesc;
        } else {
            it.vDesc = parte.desconto;
        }
        it.vOutro = parte.acrescimo;
        // quantities and values
        const Dinheiro preco = D(l, u"PrecoVenda");
        // The line's surcharge is a percentage of the price: 10.00 with 5 percent gives a unit
        // value of 10.50, and 3 units give 31.50. The note thus shows the increased unit price,
        // not a separate surcharge.
        const Dinheiro unitario = preco + preco.percentual(R(l, u"acrescimo"), 4);
        it.qCom = it.qTrib = qtde;
        it.uCom = it.uTrib = T(l, u"unidade");
        it.vUnCom = it.vUnTrib = Decimal10::de(unitario);
        it.vProd = unitario.multiplicado(qtde, 4);
        // Rounding comes before adding, so the total is a sum of two-decimal values: two lines of
        // 1.004 add up to 2.00, where rounding the sum would give 2.01.
        s.produtos += it.vProd.arredondado(2);
        it.indTot = 1;
        // freight
        if (tela.freteSomenteLeitura)
            it.vFrete = D(l, u"valorfrete");
        else if (DeTexto(tela.freteValor) > Dinheiro() && quantasLinhas > 0)
            it.vFrete = RateioDoItem(DeTexto(tela.freteValor), quantasLinhas, linhaFrete++);
        // The header share is added on top of the line's own or divided freight. It is zero unless
        // nfebasecalculocomfrete is on, the option under which Totais also adds the header freight
        // to the note.
        it.vFrete += parte.frete;
        // product data and approximate taxes
        Consulta p(&Rede());
        AbreSql(p, Rede(), QStringLiteral("select recno,ncm,CodigoFabricanteImportacao,CEST,tipoproduto,codigoservico,"
                                          "codigocnae from estoque where codigo=") +
                               Aspas(codigo) + QStringLiteral(" and empresa=") + Aspas(tela.empresa));
        // A code missing from the company's stock register does not stop the line here; it goes on
        // without NCM, CEST or a tax estimate, and the reads from the product below are guarded by
        // this flag.
        const bool temProduto = p.ativo() && !p.vazio();
        const QString tipoProduto = temProduto ? T(p, u"tipoproduto") : QString();
        // Services and rentals share one treatment in the tax estimate and in the NCM length
        // check. Whether the item is taxed by ISS is decided separately, by the tax calculation.
        const bool servico = tipoProduto == u"Serviço" || tipoProduto == u"Locação";
        if (temProduto) {
            it.NCM = SoNumeros(T(p, u"ncm")).trimmed();
            if (!SoNumeros(T(p, u"CEST")).isEmpty()) it.CEST = SoNumeros(T(p, u"CEST"));
            if (e.temIbpt && !it.NCM.isEmpty()) {
                // The estimate is optional. When it exists it goes on the item, with s.ibpt passed
                // along to gather the note's sums; when the NCM has no row, AceitaSemTributos
                // handles the line.
                if (const auto tributo = EstimaTributosItem(e.ibpt, it.NCM, servico, D(l, u"total"), s.ibpt)) {
                    it.vTotTrib = *tributo;
                    it.informaTotTrib = true;
                } else {
                    AceitaSemTributos(tela, servico, descricao);
                }
            }
            ConfereTamanhoNcm(tela, codigo, it.NCM, servico);
        }
        // Covers a missing product, a blank NCM, a table that did not load and an NCM without a
        // row. Totais uses the flag to log the note once instead of once per line.
        if (!it.informaTotTrib) s.itemSemTributo = true;
        // import declaration; a vehicle sale sends no vehicle data
        if (importacaoDeclarada)
            it.declaracoes = {DeclaracaoDoItem(tela, temProduto ? T(p, u"CodigoFabricanteImportacao") : QString(),
                                               D(l, u"vldesconto"), adicoes)};
        // tax code required and checked, then the taxes
        const QString sittrib = T(l, u"sittrib");
        ConfereCodigoTributario(tela, l, d.ide.tpNF, cfopOrigem);
        LinhaImpostoNfce li = LinhaImposto(l, formula ? &impostoFormula : nullptr, Detalhe(tela));
        li.freteCabecalho = parte.frete;
        li.descontoCabecalho = parte.desconto;
        li.acrescimoCabecalho = parte.acrescimo;
        if (temProduto) {
            li.codigoServico = T(p, u"codigoservico");
            li.codigoCnae = T(p, u"codigocnae");
        }
        // The calculation returns its refusal as text rather than throwing it. The text must be
        // tested before the result is used.
        const ImpostoItemNfce imp = CalculaImpostoItemNfce(li, k);
        if (!imp.recusa.isEmpty()) Recusa(UsuarioLogado + imp.recusa);
        // An item is taxed by ICMS or by ISS, not by both: a service leaves the ICMS group
        // untouched and gets the ISSQN group below.
        if (!imp.servico) it.icms = imp.icms;
        if (imp.servico) {
            nfe::Issqn iss;
            iss.vBC = imp.vBCIss;
            iss.vAliq = imp.aliquotaIss;
            iss.vISSQN = imp.vISSQN;
            // The service is declared as rendered, and its ISS as due, in the issuer's own city.
            iss.cMunFG = iss.cMun = SoNumeros(tela.emitCodCidade);
            iss.cListServ = li.codigoServico.trimmed();
            iss.cServico = li.codigoCnae.trimmed();
            iss.cPais = QStringLiteral("1058");
            iss.indISS = 1;
            iss.indIncentivo = 2;
            it.issqn = iss;
        }
        it.ipi = GrupoIpi(imp, li);
        if (imp.temImportacao && !imp.servico)
            it.ii = nfe::ImpostoImportacao{imp.vBCImportacao, imp.vDespAdu, imp.vII, Dinheiro()};
        // Under this rule the customs expense joins the same sum as vDespAdu. The header freight
        // share is used only for an item that has no freight yet, so freight already typed or
        // divided is not replaced.
        if (imp.importacaoAlternativa) {
            s.despesas += imp.despesaAduaneira;
            // Each line carries its own share of the header freight, so that
            // the items' freight adds up to the note's.
            if (it.vFrete == Dinheiro()) it.vFrete = imp.freteRateado;
        }
        s.ultimaLinhaImportacaoAlternativa = imp.importacaoAlternativa;
        it.pis = imp.pis;
        it.cofins = imp.cofins;
        s.pis += imp.pis.valor;
        s.cofins += imp.cofins.valor;
        s.ii += imp.vII;
        s.despesas += imp.vDespAdu;
        if (imp.servico) {
            s.servicos += li.total;
            s.iss += imp.vISSQN;
        }
        d.itens.append(it);
        // Appended for every item without exception; skipping one would shift the pairs and put
        // later ICMS values on the wrong lines.
        e.recnos << T(l, u"recno");
        e.sittribs << sittrib;
    }
    (void)previa;
}

void Volume(const TelaNfce& tela, nfe::Documento& d) {
    d.transp.modFrete = 9;
    d.transp.volumes = {LeVolume(tela)};
}

// Builds the free text from back to front. The final order is approximate taxes, fuel readings,
// then the note's observation, with line breaks put only between parts that exist.
void InformacoesAdicionais(TelaNfce& tela, const Emissao& e, const Somas& s, nfe::Documento& d) {
    QString texto = ObservacaoNota(tela, d);
    if (!e.textoCombustivel.isEmpty()) texto = texto.isEmpty() ? e.textoCombustivel : e.textoCombustivel + QStringLiteral("\r\n") + texto;
    d.infCpl = texto;
    if (s.ibpt.total() > Dinheiro()) {
        const QString prefixo = TextoTributosAproximados(s.ibpt);
        d.infCpl = d.infCpl.isEmpty() ? prefixo : prefixo + QStringLiteral("\r\n") + d.infCpl;
    }
    // The layout refuses line breaks' neighbours of blanks nowhere, but an
    // empty infCpl is left out.
    d.infCpl = d.infCpl.trimmed();
}

// Turns the sums of Itens and the header's amounts into the total group. Some movement types set
// the note's total here; for the others it is closed later by FechaTotais.
void Totais(TelaNfce& tela, bool previa, const Somas& s, nfe::Documento& d) {
    // The item calculation writes the sale's own ICMS figures on its lines
    // and header; the note's ICMS totals are what its items carry (FechaTotais).
    if (!CalcularIcmsItens(Detalhe(tela), tela.clienteBase, tela.empresa, tela.numeroDocumento, tela.acrescimoTotal,
                           tela.valorImportacao))
        Recusa(TextoImpostosNaoCalculados(tela.numeroDocumento));
    // Opened after the item calculation on purpose, since that calculation updates the header:
    // read earlier, the total and the discount could be the old ones.
    Consulta cab(&Rede());
    AbreSql(cab, Rede(), QStringLiteral("select total,descontototal from ") + Cabecalho(tela) + QStringLiteral(" where numero=") +
                             Aspas(tela.numeroDocumento) + QStringLiteral(" and empresa=") + Aspas(tela.empresa));
    nfe::Totais& t = d.total;
    t.vProd = s.produtos;
    // The item calculation leaves its totals as floating point: money from here on.
    t.vIPI = Dinheiro::deDouble(TotalIpi);
    const Dinheiro descontoCabecalho = D(cab, u"descontototal");
    // The header's discount replaces the sum of the line discounts instead of being added to it.
    t.vDesc = descontoCabecalho > Dinheiro() ? descontoCabecalho : s.descontosLinhas;
    const Dinheiro frete = DeTexto(tela.freteValor);
    t.vFrete = frete;
    t.vPIS = s.pis;
    t.vCOFINS = s.cofins;
    t.vII = s.ii;
    const Dinheiro acrescimo = DeTexto(tela.acrescimoTotal), importacao = DeTexto(tela.importacao);
    t.vOutro = acrescimo + importacao + s.ii;
    const QString tipo = Tipo2(tela);
    // An import entry's total is the one its own rule gives (the authority
    // does not add it up); every other note's is the sum of its totals.
    if ((tipo == u"CP" || tipo == u"CC" || tipo == u"DF") && importacao > Dinheiro()) {
        // Here PIS and COFINS count as other expenses. With surcharge 5, import value 20, PIS 2,
        // COFINS 3 and II 4, vOutro is 34; with freight 10, products 100, IPI 6 and no ICMS-ST,
        // vNF is 150.
        t.vOutro = acrescimo + importacao + s.pis + s.cofins + s.ii;
        t.vNF = frete + t.vProd + t.vOutro + t.vIPI + nfe::SomaIcmsDosItens(d).vICMSST;
    } else if (tipo == u"CP" || tipo == u"CC" || tipo == u"DF") {
        // The same movement types without an import value carry just the surcharge as other
        // expenses; the import tax put in above is taken out again.
        t.vOutro = acrescimo;
    }
    // The alternative rule takes precedence over the cases above: the note's total is the one
    // stored on the header, and vOutro gathers the customs expenses summed line by line.
    if (s.ultimaLinhaImportacaoAlternativa) {
        t.vNF = D(cab, u"total");
        const Dinheiro freteCabecalho = FreteCabecalho(tela);
        if (freteCabecalho > Dinheiro()) t.vFrete = freteCabecalho;
        t.vOutro = acrescimo + importacao + s.pis + s.cofins + s.despesas + s.ii;
    }
    // The service totals are sent when some ISS was charged. Base and service value are the same
    // figure, and the competence date is the day of the screen's emission date.
    if (s.iss > Dinheiro()) {
        nfe::TotaisServicos servicos;
        servicos.vServ = servicos.vBC = s.servicos;
        servicos.vISS = s.iss;
        servicos.dCompet = LeDataHora(tela.dataEmissao).date();
        t.servicos = servicos;
    }
    // The same option made Itens add the header freight's shares to the items, so the note's total
    // has to take that freight in as well.
    if (ConfigAtiva(QStringLiteral("nfebasecalculocomfrete"), tela.empresa)) t.vFrete += FreteCabecalho(tela);
    if (s.ibpt.total() > Dinheiro()) {
        t.vTotTrib = s.ibpt.total();
        t.informaTotTrib = true;
    }
    // Leaves a trace of who issued a note with an item lacking the tax estimate. A preview issues
    // nothing and is not logged.
    if (s.itemSemTributo && !previa)
        RegistraLog(QStringLiteral("NFC"), QStringLiteral("Gerando nota com item sem NCM válido pelo usuário ") + UsuarioLogado +
                                               QStringLiteral(" para ") + tela.numeroDocumento +
                                               QStringLiteral(" Número da nota fiscal ") + tela.numeroNF);
}

// Lists the sale's receivables as payments. They are found by customer, company and a document
// beginning with the movement's number or with its placa. Runs after the totals are closed,
// because the cash fallback copies the note's total.
void Pagamentos(TelaNfce& tela, Emissao& e, nfe::Documento& d) {
    const QString placa = ValorSql(QStringLiteral("select placa from ") + Cabecalho(tela) + QStringLiteral(" where recno=") +
                                   Aspas(tela.recno))
                              .trimmed();
    // With no placa on the header, a fixed text takes its place so that the second search does not
    // run on an empty prefix.
    const QString referencia = placa.isEmpty() ? QStringLiteral("1xb23zsd4") : placa;
    const QString cliente = tela.clienteBase.trimmed().isEmpty() ? tela.clienteFantasia : tela.clienteBase;
    Consulta r(&Rede());
    const QString sql = QStringLiteral("select recno,datapagamento,formapagamento,Documento,datavencimento,valorprevisto,"
                                       "numerodocumento from recpag where Cliente=") +
                        Aspas(cliente) + QStringLiteral(" and empresa=") + Aspas(tela.empresa) +
                        QStringLiteral(" and (tipolancamento='NORMAL' or tipolancamento='DISTRIBUIDOR' )and(Documento like ") +
                        LikePrefixo(tela.numeroDocumento) + QStringLiteral(" or Documento like ") + LikePrefixo(referencia) +
                        QStringLiteral(") order by documento");
    AbreSql(r, Rede(), sql);
    // Starts at 2, becomes 0 when the first receivable is paid and 1 as soon as an unpaid one
    // appears. Paid, open, paid goes 0, 1, 1, so a single open receivable makes the whole sale one
    // on term.
    int indicador = 2;
    if (r.ativo()) {
        for (r.primeiro(); !r.eof(); r.proximo()) {
            const bool paga = !r.campo(u"datapagamento").comoData().isNull() && r.campo(u"datapagamento").comoData().isValid();
            if (r.numeroRegistro() == 1 && paga) indicador = 0;
            if (!paga) indicador = 1;
        }
        // A second pass is needed because the indicator describes the sale as a whole and goes on
        // each payment, the first one included; it is not settled until the last receivable was
        // seen.
        for (r.primeiro(); !r.eof(); r.proximo()) {
            const QString forma = T(r, u"formapagamento");
            BuscaValor(QStringLiteral("FormaPag"), &Rede(), QStringLiteral("Descricao"), forma,
                       QStringLiteral("tipopagamento,TefRedeCartao,cgc"));
            // Copied to locals straight away, since ValoresBusca is shared and the calls that
            // follow may search again.
            const QString tipoPagamento = ValoresBusca[1], rede = ValoresBusca[2], cgc = ValoresBusca[3];
            const Dinheiro valor = Dinheiro::deDouble(
                ValorComTaxaAdministracao(forma, QStringLiteral("rede"), T(r, u"recno"), sql, N(r, u"valorprevisto")));
            // A zero or negative value ends the issue rather than going out as a payment. Both
            // texts say the same; the final dot marks the case in which the payment form does have
            // a type.
            if (valor <= Dinheiro())
                Recusa(tipoPagamento.isEmpty()
                           ? QStringLiteral("Valor previsto da duplicata incorreto ou forma de pagamento associada não encontrada !!!")
                           : QStringLiteral("Valor previsto da duplicata incorreto ou forma de pagamento associada não encontrada !!!."),
                       QStringLiteral("Atenção!"));
            nfe::Pagamento p;
            p.indPag = indicador == 2 ? std::optional<int>() : std::optional<int>(indicador);
            p.vPag = valor;
            // The type registered for the payment form decides first. Without it the order is: a
            // name containing "dinheiro" is cash, a card network makes it a card, and what remains
            // is classified by its name.
            if (!tipoPagamento.isEmpty()) {
                p.tPag = TipoPagamentoNfce(tipoPagamento);
                const QString tipo = tipoPagamento.toUpper();
                // A registered type gets card data when it has a network or is debit or credit. A
                // network means the payment came through the integrated terminal (1); otherwise
                // the card was charged apart from the program (2).
                if (!rede.isEmpty() || tipo == u"DÉBITO" || tipo == u"CRÉDITO") {
                    p.tpIntegra = rede.isEmpty() ? 2 : 1;
                    p.cardCNPJ = SoNumeros(cgc);
                    p.cAut = T(r, u"numerodocumento");
                    p.tBand = BandeiraCartao(forma, false);
                }
            } else if (forma.toLower().contains(u"dinheiro")) {
                p.tPag = QStringLiteral("01");
            } else if (!rede.isEmpty()) {
                // A card form without a registered type is told apart by settlement: credit (03)
                // when something is still open, debit (04) when the receivables are paid.
                p.tPag = indicador != 0 ? QStringLiteral("03") : QStringLiteral("04");
                p.tpIntegra = 1;
                p.cardCNPJ = SoNumeros(cgc);
                p.cAut = T(r, u"numerodocumento");
                p.tBand = BandeiraCartao(forma, true);
            } else {
                p.tPag = TipoPagamentoPorNome(forma);
            }
            // Code 99, "others", has to come with a description. It is the form's name cut at 60
            // characters, or "Outros" when the name is empty.
            if (p.tPag == u"99") p.xPag = forma.isEmpty() ? QStringLiteral("Outros") : forma.left(60);
            // An incomplete CNPJ of the card company would break the layout, while the field may
            // be absent; anything but 14 digits is therefore left out.
            if (p.cardCNPJ.size() != 14) p.cardCNPJ.clear();
            d.pagamentos.append(p);
        }
    }
    // The layout requires the payment group: a sale without receivables was
    // paid in cash for its whole value.
    if (d.pagamentos.isEmpty()) {
        nfe::Pagamento p;
        p.tPag = QStringLiteral("01");
        p.vPag = d.total.vNF;
        d.pagamentos.append(p);
    }
    (void)e;
}

// Builds the whole document in memory, without key or signature. Executa uses it for issues and
// previews, and MontaDocumentoNfce for callers that want just the document. A refusal in a group
// leaves by FimAcao with the document partly filled.
void Monta(TelaNfce& tela, bool previa, Emissao& e, nfe::Documento& d) {
    const ConexaoNfce& con = ConexaoAtualNfce(tela.empresa);
    // The caller's document is emptied first, so items or payments of an earlier build do not stay
    // in it.
    d = nfe::Documento();
    // Executa has usually loaded the table already; this serves MontaDocumentoNfce, which starts
    // with an empty Emissao, and tries again after a load that failed.
    if (e.ibpt.isEmpty() && !e.temIbpt) e.temIbpt = CarregaIbpt(tela, e.ibpt);
    Identificacao(tela, previa, e, d, con);
    Emitente(tela, d);
    Destinatario(tela, d);
    Referencias(tela, d);
    Autorizados(tela, d);
    Somas s;
    PassoEmissao(QStringLiteral("Adicionando itens da nota..."));
    Itens(tela, previa, e, d, s);
    PassoEmissao(QStringLiteral("Totalizando nota..."));
    // From here the order is binding. Totais needs the sums of Itens, the spreading over the items
    // needs the totals, FechaTotais closes the note from what the items then carry, and Pagamentos
    // may copy the closed vNF.
    Totais(tela, previa, s, d);
    RateiaTotaisNosItens(d);
    FechaTotais(d);
    Volume(tela, d);
    InformacoesAdicionais(tela, e, s, d);
    PassoEmissao(QStringLiteral("Informando pagamentos..."));
    Pagamentos(tela, e, d);
    // The layout's technical responsible, sent whenever the settings name one.
    d.infRespTec = ResponsavelTecnico(con.config);
}

// ---- signing, sending and storing -----------------------------------------------------------

QString EnderecoQrCode(const ConexaoNfce& con, const QString& uf, int tpAmb, const QString& servico) {
    // An address in the settings file wins over the shipped table. For state SP, environment 2 and
    // service QrCode the entry is NFCe.SP.2.QrCode in section WebServices. No settings file counts
    // as an entry not filled in.
    const QString configurado =
        con.ini ? con.ini->le(QStringLiteral("WebServices"),
                              QStringLiteral("NFCe.%1.%2.%3").arg(uf.toUpper(), QString::number(tpAmb), servico))
                      .trimmed()
                : QString();
    if (!configurado.isEmpty()) return configurado;
    // The shipped table: the state's QR-code look-up and the address printed for the buyer.
    const EnderecosServicos tabela = EnderecosServicosPadrao();
    return servico == u"UrlChave" ? tabela.urlConsultaNfce(uf, tpAmb)
                                  : tabela.endereco(65, uf, tpAmb, QStringLiteral("NfeConsultaQR")).url;
}

// Key, signature, QR code and schema; a failure is told and ends the command.
void GeraAssinado(TelaNfce& tela, const nfe::Documento& doc) {
    // Signing comes first because it leaves on tela.emitido the key, the digest and the XML that
    // the QR code and the insertion below work with.
    AssinaDocumento(tela, doc);
    ConexaoNfce& con = ConexaoAtualNfce(tela.empresa);
    DocumentoEmitido& em = tela.emitido;
    BuscaValor(QStringLiteral("empresa"), &Rede(), QStringLiteral("descricao"), tela.empresa,
               QStringLiteral("NfceToken,NfceCSC"));
    DadosQrCodeNfce q;
    q.urlConsulta = EnderecoQrCode(con, con.config.uf, doc.ide.tpAmb, QStringLiteral("QrCode"));
    q.chave = em.chave;
    q.tpAmb = doc.ide.tpAmb;
    // Token and CSC come from the company register through the shared search result, in the order
    // requested above.
    q.idToken = ValoresBusca[1];
    q.csc = ValoresBusca[2];
    q.offline = doc.ide.tpEmis == 9;
    q.dhEmi = doc.ide.dhEmi;
    // The value goes in as the two-decimal text of the XML format, so the QR code shows the same
    // amount as the document.
    q.vNF = nfe::DecimalXml(doc.total.vNF, 2);
    q.digestValue = em.digestValue;
    em.qrCode = TextoQrCodeNfce(q);
    em.urlChave = EnderecoQrCode(con, con.config.uf, doc.ide.tpAmb, QStringLiteral("UrlChave"));
    // The QR code goes in after signing. That keeps the signature valid, as infNFeSupl stands
    // outside the signed infNFe group. Without a code nothing is inserted, and without a look-up
    // address of its own the QR code's address is printed instead. Validation comes last so that
    // it sees the completed XML.
    if (!em.qrCode.isEmpty()) {
        if (em.urlChave.isEmpty()) em.urlChave = q.urlConsulta;
        em.xml = nfe::InsereInfNfeSupl(em.xml, em.qrCode, em.urlChave);
    }
    ValidaDocumento(tela);
}


// The consultation of the note just sent; its answer (a failure to reach
// the authority included) comes back.
RetornoNfe ConsultaEmitido(TelaNfce& tela, bool mensagens) {
    // Asks by the access key, so it works even when the send gave no answer at all. The raw answer
    // replaces the one on the screen, whatever its outcome.
    const RetornoNfe r = ConexaoAtualNfce(tela.empresa).cliente->consulta(tela.emitido.chave);
    tela.resposta = r.xmlResposta;
    MostraResposta(tela);
    if (r.comunicou && r.cStatProtocolo != 0) {
        tela.emitido.retorno.cStatProtocolo = r.cStatProtocolo;
        tela.emitido.retorno.xMotivoProtocolo = r.xMotivoProtocolo;
        // A protocol already received with the send is kept whole; number, digest and XML are
        // taken over together just when there was none.
        if (tela.emitido.retorno.nProt.isEmpty()) {
            tela.emitido.retorno.nProt = r.nProt;
            tela.emitido.retorno.digVal = r.digVal;
            tela.emitido.retorno.xmlProtocolo = r.xmlProtocolo;
        }
    }
    // Recomputed from the new answer, because EnviaNormal and GravaRetorno decide by this status.
    // Text "0" or an empty one means that no final status is known.
    tela.statusEmissao = TestaXmL(tela.resposta, tela.emitido.retorno.cStatProtocolo, mensagens);
    return r;
}

// Normal mode: send, answer, record.  False when neither the send nor the
// consultation gave a status (the first error was shown).
bool EnviaNormal(TelaNfce& tela) {
    // Clears the NFC-e work folder before a new send starts, ahead of storing the pending record.
    ApagaTodosXml(PastaTrabalhoNfce());
    // No note goes out without its record waiting for the answer.
    if (!GravarDanfeMovimento(tela, false)) {
        // The progress window is closed before the message, so that it does not stay open behind
        // the dialog.
        JanelaProgresso(QString(), QStringLiteral("fechar"), QString(), 0, 0);
        Mensagem(UsuarioLogado + QStringLiteral(", o registro da nota não foi gravado e ela não foi enviada: ") +
                     Rede().erro().mensagem,
                 QStringLiteral("Atenção"));
        return false;
    }
    PassoEmissao(QStringLiteral("Enviando dados sefaz..."));
    ConexaoNfce& con = ConexaoAtualNfce(tela.empresa);
    const RetornoNfe r = con.cliente->autoriza(tela.emitido.xml, 0, true);
    // Stored whether or not the communication worked, since the record, the status test and the
    // printing below read the answer from the screen and not from r.
    tela.emitido.retorno = r;
    // From here the record waits for GravaRetorno, which settles it together
    // with the movement in one unit of work.
    if (r.comunicou) {
        // The answer's record: GravaRetorno writes it again with the movement,
        // so one not written here is written there (or that unit fails and tells).
        static_cast<void>(GravarDanfeMovimento(tela, false, true));
        tela.resposta = r.xmlResposta;
        tela.statusEmissao = TestaXmL(tela.resposta, r.cStatProtocolo, true);
        // The authority answered but gave no final status, so the note is asked for by its key
        // before going on.
        if (tela.statusEmissao == u"0") {
            // Shown by the answer test when it says nothing; the record waits.
            (void)ConsultaEmitido(tela, true);
        }
    } else {
        JanelaProgresso(QString(), QStringLiteral("fechar"), QString(), 0, 0);
        // As above: GravaRetorno settles the record with the movement.
        static_cast<void>(GravarDanfeMovimento(tela, false, true));
        RegistraLog(QStringLiteral("NFC - Erro"), QStringLiteral("Erro ao tentar gerar nota: ") + TextoRegistroFalha(r.erro, r.detalhe));
        // A send that failed on the way may still have reached the authority, which then holds the
        // note although no answer came back. Consulting by key tells the two cases apart before
        // the user is told of an error.
        const RetornoNfe c = ConsultaEmitido(tela, false);
        if (c.comunicou) {
            RegistraLog(QStringLiteral("NFC - Consulta"),
                        QStringLiteral("Consultado nota na tentativa de trazer dados na sefaz"));
        } else {
            // Neither the send nor the consultation reached the authority.
            RegistraLog(QStringLiteral("NFC - Erro"), QStringLiteral("Erro ao tentar consultar: ") + TextoRegistroFalha(c.erro, c.detalhe));
            tela.statusEmissao = TestaXmL(tela.resposta, tela.emitido.retorno.cStatProtocolo, true);
            // An answer that authorised the note without its protocol asks once more.
            if (tela.statusEmissao == u"Autorizado" && tela.emitido.retorno.nProt.isEmpty())
                (void)ConsultaEmitido(tela, false);
        }
        if (tela.statusEmissao != u"Autorizado")
            Mensagem(UsuarioLogado + QStringLiteral(", aconteceu erro(s) na tentativa de gerar a nota: \r\n") + r.erro,
                     QStringLiteral("Atenção"));
        // Without a status from either attempt the issue stops here, with the record left pending;
        // the next issue of this movement consults it before sending anything.
        if (tela.statusEmissao == u"0" || tela.statusEmissao.isEmpty()) return false;
    }
    // With 100 or 150 the note is authorised, and signed note and protocol are joined into the
    // processed XML. This precedes printing and GravaRetorno, so that the XML stored is the one
    // with its protocol.
    if (tela.emitido.retorno.cStatProtocolo == 100 || tela.emitido.retorno.cStatProtocolo == 150)
        tela.emitido.xml = NotaProcessada(tela.emitido.xml, tela.emitido.retorno.xmlProtocolo);
    // An unattended payment terminal gets neither the denial message nor the receipt from here.
    if (!TemConfigLocal(QStringLiteral("poyntativo"))) {
        JanelaProgresso(QString(), QStringLiteral("fechar"), QString(), 0, 0);
        if (UsoDenegado(tela.emitido.cStat())) {
            // A denied note is no fiscal document: its receipt is not offered
            // for printing as if it were authorised.
            Mensagem(UsuarioLogado + QStringLiteral(", a Sefaz denegou o uso da NFC-e ") + tela.numeroNF +
                         QStringLiteral(" (") + QString::number(tela.emitido.cStat()) + QStringLiteral(" - ") +
                         tela.emitido.retorno.xMotivoProtocolo.trimmed() +
                         QStringLiteral("): a nota não foi autorizada e o DANFE não será impresso."),
                     QStringLiteral("Atenção"));
        } else {
            // The receipt opens as a preview unless the program runs as a counter module and the
            // workstation is set to issue at the end of the sale; in that case it is printed
            // directly.
            const bool previa = !(ModuloBalcao() && TemConfigLocal(QStringLiteral("emitirnfcefinalvenda")));
            Imprime(tela, previa);
        }
    }
    // As above: GravaRetorno settles the record with the movement.
    static_cast<void>(GravarDanfeMovimento(tela, false, true));
    // A last attempt for a record that is still pending with no status. Whatever it finds, the
    // function returns true and GravaRetorno does the storing.
    if (tela.registro.autorizacao.toLower().contains(u"pendente") &&
        (tela.statusEmissao == u"0" || tela.statusEmissao.isEmpty()))
        ConsultarNfce(tela);
    return true;
}

// Writes what the authority's answer puts on the movement and the record:
// one unit of work.
[[nodiscard]] bool GravaRetorno(TelaNfce& tela, const Emissao& e) {
    // Returns true only after the commit. On failure everything is undone and the user is asked to
    // consult the note, which can still be stored that way because the authority keeps it.
    Conexao& rede = Rede();
    const QString cab = Cabecalho(tela);
    Transacao t(rede);
    bool ok = true;
    // After the first failure the remaining statements are not run, so one flag carries the
    // outcome of the whole unit to the commit test.
    const auto executa = [&](const QString& sql) { ok = ok && ExecutaSql(sql, &rede, false); };
    // For a note sent in normal mode and answered. An offline issue arrives with status "0" and
    // skips this block.
    if (tela.statusEmissao != u"0" && !tela.statusEmissao.isEmpty() && tela.formaEmissao == 0) {
        executa(QStringLiteral("update ") + cab + QStringLiteral(" set emissao=") + DataHoraSql(e.textoEmissao) +
                QStringLiteral(", tiponota='E' where recno=") + Aspas(tela.recno));
        // The XML goes into an existing record; without one there is nothing to update, and
        // GravarDanfeEnvio below still runs.
        const RegistroDanfe r = LeRegistroNfce(tela.empresa, tela.numeroDocumento);
        if (r.existe()) {
            SalvaBackup(r.danfe, tela.emitido.xml);
            executa(QStringLiteral("update danfe set xmlx=") + Aspas(QString::fromUtf8(tela.emitido.xml)) +
                    QStringLiteral(", autorizacao=") + Aspas(tela.statusEmissao) + QStringLiteral(" where recno=") +
                    Aspas(r.recno));
        }
    }
    ok = ok && GravarDanfeEnvio(tela);
    const int cStat = tela.emitido.cStat();
    // With another status the ICMS on the movement's lines is left as it was. The three lists
    // passed on are matched by position.
    if (cStat == 100 || cStat == 124 || cStat == 0) {
        ok = ok && GravaIcmsNoMovimento(tela, tela.emitido.documento, e.recnos, e.sittribs);
    }
    if (tela.emitido.retorno.xMotivoProtocolo.toUpper().contains(u"AUTORIZADO") || Offline(tela)) {
        // Fills the emission date only where it is still blank, so the date written above for a
        // normal issue is not moved; an offline note without a date gets the server's. The next
        // update marks the movement as issued in either case.
        executa(QStringLiteral("update ") + cab + QStringLiteral(" set emissao=") + DataHoraSql(DataHoraServidorTexto()) +
                QStringLiteral(", tiponota='E' where recno=") + Aspas(tela.recno) +
                QStringLiteral(" and (emissao is null or emissao='')"));
        executa(QStringLiteral("update ") + cab + QStringLiteral(" set tiponota='E' where recno=") + Aspas(tela.recno));
    }
    // Read again inside the transaction, as the calls above may have created or changed the record
    // whose time is stamped next with the database's own clock.
    tela.registro = LeRegistroNfce(tela.empresa, tela.numeroDocumento);
    if (tela.registro.existe())
        executa(QStringLiteral("update danfe set datahora=now() where recno = ") + Aspas(tela.registro.recno));
    if (!ok || !t.confirma()) {
        // Undone before anyone is told: no dialog waits on an open transaction.
        t.desfaz();
        RegistraLog(QStringLiteral("NFC - Erro"), QStringLiteral("Erro ao gravar o retorno da nota ") + tela.numeroNF +
                                                      QStringLiteral(" do movimento ") + tela.numeroDocumento + u' ' +
                                                      rede.erro().mensagem);
        Mensagem(UsuarioLogado + QStringLiteral(", não foi possível gravar o retorno da nota fiscal no movimento, "
                                                "consulte a nota para gravá-lo novamente."),
                 QStringLiteral("Atenção"));
        return false;
    }
    // Read once more after the commit, so that the screen holds the record as stored, including
    // the time just stamped.
    tela.registro = LeRegistroNfce(tela.empresa, tela.numeroDocumento);
    return true;
}

// Carries one issue from the connection test to the stored answer. A plain return counts as
// success, as with a preview, a reprint or a pending note found authorised; FimAcao means that it
// stopped. Checks come before NumerarNfce wherever possible, because a number once taken stays
// with the movement.
void Executa(TelaNfce& tela, AcaoNfce acao) {
    const bool previa = acao == AcaoNfce::Previa;
    Emissao e;
    const QString cab = Cabecalho(tela);
    // The connection kept from an earlier issue is dropped, so this one starts with a freshly
    // prepared connection and settings.
    EsqueceConexaoNfce();
    ConexaoNfce& con = ConexaoAtualNfce(tela.empresa);
    if (!TemConfigLocal(QStringLiteral("poyntativo")))
        JanelaProgresso(QStringLiteral("Gerando NFCe..."), QStringLiteral("criar"), QString(), 0, 7);
    // connectivity against the emission mode
    const bool servico = StatusServicoTentativas(tela, 2);
    // Questions are asked only when service and mode disagree. No service in a mode other than
    // offline offers contingency; service while offline offers a return to normal, except during a
    // batch send, where a dialog for each note would halt the run. Declining leaves the mode as it
    // was.
    if (!servico && !Offline(tela)) {
        if (Sim(UsuarioLogado + QStringLiteral(", não foi possível conectar a internet, deseja entrar em contingência?"),
                QStringLiteral("Atenção"))) {
            // The mode is looked up by name in the list, so its number follows the list's order.
            // Mode, reason and time are set together, because Identificacao refuses a contingency
            // without a reason.
            tela.formaEmissao = int(FormasEmissao().indexOf(QStringLiteral("teOffLine")));
            tela.motivoContingencia = QStringLiteral("Sem acesso a internet");
            tela.dataHoraContingencia =
                LeDataHora(DataHoraServidorTexto()).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
            con.config.formaEmissao = tela.formaEmissao;
            con.config.contingenciaMotivo = tela.motivoContingencia;
            con.config.contingenciaDataHora = LeDataHora(tela.dataHoraContingencia);
            // This issue goes in the mode chosen; a mode not stored (shown by
            // the executor) is asked about again at the next issue.
            static_cast<void>(GravarConfiguracao(TelaFiscal::Nfce, tela.empresa, con.config));
            con.config = LerConfiguracao(TelaFiscal::Nfce, tela.empresa);
        }
    } else if (servico && Offline(tela) && !tela.enviandoLote) {
        if (Sim(UsuarioLogado + QStringLiteral(", foi identificado acesso a internet, deseja sair da contingência?"),
                QStringLiteral("Atenção"))) {
            tela.formaEmissao = 0;
            con.config.formaEmissao = 0;
            // This issue goes in the mode chosen; a mode not stored (shown by
            // the executor) is asked about again at the next issue.
            static_cast<void>(GravarConfiguracao(TelaFiscal::Nfce, tela.empresa, con.config));
            con.config = LerConfiguracao(TelaFiscal::Nfce, tela.empresa);
        }
    }
    // Only the normal and the offline modes reach an NFC-e authority; any
    // other would take a number, send nothing and leave a note no one sends.
    if (!previa && tela.modelo == 65) {
        const QString recusa = RecusaFormaEmissao(TelaFiscal::Nfce, tela.formaEmissao);
        if (!recusa.isEmpty()) Recusa(UsuarioLogado + recusa, QStringLiteral("Atenção"));
    }
    // a pending document is consulted first
    if (!previa && tela.registro.autorizacao.toLower().contains(u"pendente")) {
        // A pending note may already be with the authority. Consulting it first avoids sending
        // again a note that was accepted; once found authorised, nothing remains to be done.
        ConsultarNfce(tela);
        if (tela.registro.autorizacao.toLower() == u"autorizado") return;
    }
    // approximate-tax table
    e.temIbpt = CarregaIbpt(tela, e.ibpt);
    // NCM of the whole movement
    if (!VerificaNcmMovimento(tela)) throw FimAcao{};
    // order number
    if (tela.numeroPedido)
        e.placa = ValorSql(QStringLiteral("select placa from venda where empresa=") + Aspas(tela.empresa) +
                           QStringLiteral(" and numero=") + Aspas(tela.numeroDocumento));
    // correction letter
    if (tela.nota == NotaNfce::CartaCorrecao) {
        // The letter's answer is shown by the routine, sent or not.
        (void)EnviarCartaCorrecaoNfce(tela);
        // A correction letter is a task of its own and ends here before any numbering. EmitirNfce
        // therefore returns false after it, whether or not the letter went out.
        throw FimAcao{};
    }
    // a number already on the movement
    bool emitido = false;
    if (TextoParaInteiro(tela.numeroNF) > 0) {
        // Without its record the issued note would be taken for one to send.
        if (DanfeMovimentoNfc(tela.empresa, tela.numeroDocumento).isEmpty() && !RefazRegistroDoXml(tela, QStringLiteral("65")))
            throw FimAcao{};
        if (!tela.registro.existe()) tela.registro = LeRegistroNfce(tela.empresa, tela.numeroDocumento);
        // The status is searched for inside the fixed text, not the other way round, so
        // "pendente", "dpec" and an empty status count as not issued. A record without its XML
        // does not count either.
        emitido = tela.registro.existe() &&
                  !QStringLiteral("pendente autorização,dpec").contains(tela.registro.autorizacao.toLower()) &&
                  !tela.registro.danfe.trimmed().isEmpty();
    }
    // model and series of the movement
    {
        Consulta c(&Rede());
        AbreSql(c, Rede(), QStringLiteral("select modelo,serie,empresa from ") + cab + QStringLiteral(" where recno=") +
                               Aspas(tela.recno));
        if (c.ativo() && !c.vazio()) {
            // Shown by the executor; the note is not sent for a movement that
            // does not record its model and series.
            if (T(c, u"modelo").isEmpty() && !previa &&
                !ExecutaSql(QStringLiteral("update ") + cab + QStringLiteral(" set modelo='65' where recno=") +
                            Aspas(tela.recno)))
                throw FimAcao{};
            // An empty series is taken from the company named on the movement itself. If the
            // company has none either, the movement stays without it and the issue goes on.
            if (T(c, u"serie").isEmpty()) {
                const QString serie = ValorSql(QStringLiteral("select serienotafiscal from empresa where descricao=") +
                                               Aspas(T(c, u"empresa")))
                                          .trimmed();
                if (!serie.isEmpty() && !ExecutaSql(QStringLiteral("update ") + cab + QStringLiteral(" set serie=") +
                                                    Aspas(serie) + QStringLiteral(" where recno=") + Aspas(tela.recno)))
                    throw FimAcao{};
            }
        }
    }
    // the component prepared for model 65
    ConfiguraSchemas(TelaFiscal::Nfce);
    // the model must be 65
    if (!previa) {
        // Read back from the database because the step above may just have written it. A movement
        // of another model, such as 55, is refused before a number is taken.
        const QString modelo =
            ValorSql(QStringLiteral("select modelo from ") + cab + QStringLiteral(" where recno=") + Aspas(tela.recno)).trimmed();
        if (!modelo.isEmpty() && modelo != u"65")
            Recusa(QStringLiteral("O modelo precisa ser preenchido com 65!"), QStringLiteral("NFC-e"));
    }
    // an issued note is only printed again
    if (emitido && acao != AcaoNfce::Complementar) {
        // Returning here keeps an issued note from being numbered, built or sent a second time.
        Reimprime(tela);
        return;
    }
    // The authorities take an NFC-e of the normal purpose only (rejection
    // 715): a complementary one would spend a number on a refusal.
    if (!previa && (acao == AcaoNfce::Complementar || tela.nota == NotaNfce::Complementar))
        Recusa(UsuarioLogado + QStringLiteral(", a secretaria não autoriza NFC-e complementar: a NFC-e só tem a finalidade "
                                              "normal. Para complementar valores, emita uma NF-e complementar (modelo 55) "
                                              "que referencie esta nota. Operação abortada!"));
    // manual and calculated taxes, the PIS and COFINS codes, the number and
    // the contingency confirmation
    if (!previa) ConfereTributosMisturados(tela);
    ConferePisCofins(tela);
    // What would refuse the built note is refused before a number is spent.
    if (!previa) ConfereAntesDoNumero(tela);
    // Remembered before numbering, so that a later failure can tell a number taken in this run
    // from one the movement already had.
    const bool semNumero = TextoParaInteiro(tela.numeroNF) == 0;
    if (!previa && !NumerarNfce(tela)) throw FimAcao{};
    nfe::Documento doc;
    // Everything that can still refuse the note after it was numbered stands in this block, so the
    // user can be told that the number remains reserved.
    try {
        if (tela.formaEmissao != 0 && !tela.enviandoLote) ConfirmaContingencia(tela);
        // the document
        Monta(tela, previa, e, doc);
        tela.resposta.clear();
        // preview, offline or send
        if (previa) {
            // A preview ends here: no number, signature, send or database record of the answer.
            CarregaPrevia(tela, doc);
            JanelaProgresso(QString(), QStringLiteral("fechar"), QString(), 0, 0);
            Imprime(tela, true);
            return;
        }
        GeraAssinado(tela, doc);
    } catch (const FimAcao&) {
        // The warning is for a number reserved by this very run. The exception then continues to
        // EmitirNfce, so the issue still counts as failed.
        if (!previa && semNumero && TextoParaInteiro(tela.numeroNF) > 0) {
            JanelaProgresso(QString(), QStringLiteral("fechar"), QString(), 0, 0);
            AvisaNumeroReservado(tela);
        }
        throw;
    }
    if (tela.formaEmissao != 0) {
        if (Offline(tela)) {
            // An offline receipt is printed twice, as there is no authority answer to wait for. In
            // a batch send nothing is printed.
            if (!tela.enviandoLote) {
                Imprime(tela, false);
                Imprime(tela, false);
            }
        }
        // "0" says that no authority answer exists, so GravaRetorno leaves out the part meant for
        // answered notes.
        tela.statusEmissao = QStringLiteral("0");
    } else if (tela.nota == NotaNfce::Normal || acao == AcaoNfce::Complementar) {
        if (!EnviaNormal(tela)) throw FimAcao{};
    }
    // the answer onto the movement and the record
    MostraResposta(tela);
    // The user was told why; the note stays pending and is consulted next time.
    if (!GravaRetorno(tela, e)) throw FimAcao{};
    // denied use
    TrataDenegada(tela);
}

}  // namespace

// True for the systems listed by name. An empty name has to be excluded first, because contains()
// finds an empty text in any string.
bool ModuloBalcao() {
    const QString sistema = Variaveis ? Variaveis->SistemaAtivo.trimmed().toUpper() : QString();
    return !sistema.isEmpty() && QStringLiteral("PET,FRENTE DE CAIXA,TELSU,OTICA,OFICINA,DEDIZED").contains(sistema);
}

// Refuses the movement when the product of some line has an NCM of unexpected length, logs the
// reason and shows it. Lines of type R are not checked, and neither are lines whose code is
// missing from the stock register, as the inner join drops them.
bool VerificaNcmMovimento(const TelaNfce& tela) {
    // The lines of the movement's own table: a service order's are in osdet.
    const QString det = Detalhe(tela);
    // Lengths 2, 8 and 9 pass. The length counts every character, so 84713012 passes and
    // 8471.30.12, with its dots, has 10 and is refused. A null NCM needs its own test, since SQL
    // comparisons with null are not true.
    const Existencia e = ExisteLinha(
        QStringLiteral("select tamanhoncm from (select length(estoque.ncm) tamanhoncm from ") + det +
        QStringLiteral(" inner join estoque on estoque.codigo=") + det + QStringLiteral(".codigo and estoque.empresa=") + det +
        QStringLiteral(".empresa where numero=") + Aspas(tela.numeroDocumento) + QStringLiteral(" and ") + det +
        QStringLiteral(".empresa=") + Aspas(tela.empresa) + QStringLiteral(" and (") + det + QStringLiteral(".tipo is null or ") +
        det + QStringLiteral(".tipo<>'R')) as x where (tamanhoncm<>2 and tamanhoncm<>8 and tamanhoncm<>9) or tamanhoncm is null"));
    // Only a definite "no such line" lets the note go on; any other result of the query is treated
    // as a refusal.
    if (e == Existencia::Nao) return true;
    const QString achado = QStringLiteral("foi verificado na lista de itens da nota código(s) com o NCM/NBS diferente do "
                                          "permitido(2,8 ou 9) ou em branco,") +
                           ConselhosNcm();
    RegistraLog(QStringLiteral("NFC"), QStringLiteral("Movimento número ") + tela.numeroDocumento + QStringLiteral(" empresa ") +
                                           tela.empresa + QStringLiteral(" não foi possível emitir NFCe: ") + achado);
    Mensagem(UsuarioLogado + QStringLiteral(", ") + achado, QStringLiteral("Atenção"));
    return false;
}

// Gives the movement its fiscal number exactly when it has none, for model 65 or 55. Returns true
// when a number is in place, already there or newly taken, and leaves the screen's number
// untouched on failure.
bool NumerarNfce(TelaNfce& tela) {
    if (TextoParaInteiro(tela.numeroNF) > 0) return true;
    Conexao& rede = Rede();
    const QString cab = Cabecalho(tela);
    const bool nfe = tela.modelo == 55;
    // From the test of the movement's number to its write, one workstation at a time.
    BloqueioNomeado trava(rede, ((nfe ? QStringLiteral("zelvar.nfe.") : QStringLiteral("zelvar.nfce.")) +
                                 tela.empresa.trimmed() + u'.' + tela.numeroDocumento)
                                    .left(64),
                          60);
    if (!trava.obtido()) {
        RegistraLog(QStringLiteral("NFCe-ERRO"), QStringLiteral("Número da NFC-e do movimento ") + tela.numeroDocumento +
                                                     QStringLiteral(" não reservado: ") + rede.erro().mensagem);
        Mensagem(UsuarioLogado + QStringLiteral(", outra estação está numerando esta venda, tente novamente."),
                 QStringLiteral("Atenção"));
        return false;
    }
    // Read from the database once the lock is held: another workstation may have numbered this
    // sale while this one waited. Its number is then adopted, padded to six digits (123 becomes
    // 000123), and no new one is taken.
    const QString atual = ValorSql(QStringLiteral("select nf from ") + cab + QStringLiteral(" where recno=") + Aspas(tela.recno),
                                   &rede)
                              .trimmed();
    if (TextoParaInteiro(atual) > 0) {
        tela.numeroNF = ZerosEsquerda(TextoParaInteiro(atual), 6);
        return true;
    }
    // The number, the header and the receivables bound together: a number
    // is never taken without the movement carrying it.
    Transacao t(rede);
    // The same connection is passed to every step up to the commit, since work on another one
    // would not belong to this transaction.
    const QString numero = ProximoNumero(tela.empresa, nfe ? QStringLiteral("NFE") : QStringLiteral("NFCE"), cab, &rede);
    if (TextoParaInteiro(numero) <= 0) return false;
    const QString numeroNF = ZerosEsquerda(TextoParaInteiro(numero), 6);
    const QString modelo =
        ValorSql(QStringLiteral("select modelo from ") + cab + QStringLiteral(" where recno=") + Aspas(tela.recno), &rede);
    bool ok = ExecutaSql(QStringLiteral("update ") + cab + QStringLiteral(" set nf=") + Aspas(numeroNF) +
                             QStringLiteral(", modelo=") + Aspas(modelo) + QStringLiteral(", tiponota='E' where recno=") +
                             Aspas(tela.recno),
                         &rede);
    const QString movimento =
        ValorSql(QStringLiteral("select numero from ") + cab + QStringLiteral(" where recno=") + Aspas(tela.recno), &rede).trimmed();
    // The receivables are found by a document beginning with the movement's number. An empty
    // number is not searched, as its prefix would not single out this sale.
    if (ok && !movimento.isEmpty())
        ok = ExecutaSql(QStringLiteral("update recpag set nf=") + Aspas(numeroNF) + QStringLiteral(" where documento like ") +
                            LikePrefixo(movimento) + QStringLiteral(" and empresa=") + Aspas(tela.empresa),
                        &rede);
    if (!ok || !t.confirma()) return false;
    // Set after the commit only. Executa takes a number on the screen as proof that one was
    // reserved, so it must not appear when the transaction failed.
    tela.numeroNF = numeroNF;
    return true;
}

// Turns the typed data of an earlier document into the matching reference. An access key decides
// alone, whatever the type says; without it the type chooses paper note, producer's note or ECF
// coupon, and exactly one of the reference members is filled. An unknown type without a key gives
// no reference.
std::optional<nfe::Referencia> ReferenciaDocumento(const QString& tipo, const QString& chave, const QString& uf,
                                                   const QString& mesemis, const QString& cnpj, const QString& ie,
                                                   const QString& modelo, const QString& serie, const QString& numeronf,
                                                   const QString& numecf, const QString& numcoo) {
    nfe::Referencia r;
    const QString t = tipo.trimmed();
    // An unknown state gives -1 rather than 0.
    const auto codigoUf = [](const QString& sigla) {
        const qint64 c = TextoParaInteiro(CodigoEstadoIbge(sigla.trimmed().toUpper()));
        return c > 0 ? int(c) : -1;
    };
    const auto anoMes = [](const QString& mes) {
        // "03/24" is turned round to "2403". Any other form is merely reduced to its digits, so a
        // text without the slash must already be typed as year and month.
        const QString m = mes.trimmed();
        // "mm/aa" as the paper-note panel stores it; "aamm" as typed for a producer.
        if (m.size() == 5 && m[2] == u'/') return m.mid(3, 2) + m.left(2);
        return SoNumeros(m);
    };
    if (!chave.trimmed().isEmpty()) {
        r.refNFe = SoNumeros(chave);
    } else if (t == u"Nota Fiscal") {
        nfe::ReferenciaNotaPapel n;
        n.cUF = codigoUf(uf);
        n.AAMM = anoMes(mesemis);
        // A shorter or empty CNPJ is filled with blanks on the right up to 14 characters.
        n.CNPJ = SoNumeros(cnpj).leftJustified(14, u' ');
        n.mod = QStringLiteral("01");
        // The note's own series: citing every paper note as series 1 points
        // the authority at another document.
        n.serie = int(TextoParaInteiro(serie));
        n.nNF = TextoParaInteiro(numeronf);
        r.refNF = n;
    } else if (t == u"Produtor") {
        nfe::ReferenciaProdutor n;
        n.cUF = codigoUf(uf);
        n.AAMM = anoMes(mesemis);
        const QString documento = SoNumeros(cnpj);
        // Eleven digits are a CPF; every other length goes as a CNPJ, an empty one included.
        if (documento.size() == 11) n.CPF = documento; else n.CNPJ = documento;
        // The word ISENTO must survive, in capitals however it was typed; reducing it to digits
        // would leave nothing.
        n.IE = ie.trimmed().compare(u"ISENTO", Qt::CaseInsensitive) == 0 ? QStringLiteral("ISENTO") : SoNumeros(ie);
        n.mod = modelo.trimmed().left(2);
        n.serie = int(TextoParaInteiro(serie));
        n.nNF = TextoParaInteiro(numeronf);
        r.refNFP = n;
    } else if (t == u"Cupom") {
        r.refECF = nfe::ReferenciaCupom{modelo.trimmed().toUpper(), int(TextoParaInteiro(numecf)), TextoParaInteiro(numcoo)};
    } else {
        return std::nullopt;
    }
    return r;
}

// Tells whether a CFOP is one of those for fuels and lubricants, whose items need the fuel group.
// The ranges differ by first digit: 1653 and 5656 are in, while 1657 and 5102 are not.
bool CfopCombustivel(int c) {
    return (c >= 1651 && c <= 1653) || (c >= 1658 && c <= 1664) || (c >= 2651 && c <= 2653) || (c >= 2658 && c <= 2664) ||
           (c >= 3651 && c <= 3653) || (c >= 5651 && c <= 5667) || (c >= 6651 && c <= 6667) || c == 7651 || c == 7654 ||
           c == 7667;
}

// Builds the document without numbering, signing or sending. The working data of the build is
// discarded, and an order number is not looked up. On false the document may be partly filled and
// should not be used.
bool MontaDocumentoNfce(TelaNfce& tela, bool previa, nfe::Documento& d) {
    Emissao e;
    try {
        Monta(tela, previa, e, d);
        return true;
    } catch (const FimAcao&) {
        return false;
    }
}

// For state "sp" the file is TabelaIBPTaxSP15.1.B.csv in the program's folder; the state is
// trimmed and put in capitals first.
QString ArquivoIbpt(const QString& uf) {
    return JuntaCaminho(PastaPrograma(), QStringLiteral("TabelaIBPTax") + uf.trimmed().toUpper() + QStringLiteral("15.1.B.csv"));
}

// Replaces the given table with the rows of a semicolon-separated file. False means that the file
// could not be opened, with the table left empty; an opened file without usable rows still gives
// true.
bool LeTabelaIbpt(const QString& arquivo, QList<LinhaIbpt>& tabela) {
    tabela.clear();
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return false;
    bool primeira = true;
    while (!f.atEnd()) {
        const QString linha = QString::fromLatin1(f.readLine()).trimmed();
        if (primeira) {
            primeira = false;
            // Just the first line can be a heading, and it is skipped only if it begins with
            // "codigo"; a file without a heading loses no row.
            if (linha.startsWith(u"codigo", Qt::CaseInsensitive)) continue;
        }
        const QStringList c = linha.split(u';');
        // Short rows, blank lines included, are skipped, because the fields below go up to index
        // 6.
        if (c.size() < 7) continue;
        // Accepts a decimal comma or point: "13,45" and "13.45" both give 13.45. A text that is no
        // number gives 0 instead of rejecting the row.
        const auto numero = [](QString t) { return t.trimmed().replace(u',', u'.').toDouble(); };
        tabela.append(LinhaIbpt{c[0].trimmed(), int(c[2].trimmed().toInt()), numero(c[4]), numero(c[5]), numero(c[6])});
    }
    return true;
}

// Reads a weight typed with either decimal mark. With a comma present the text goes through as it
// is, so points remain for the conversion to treat.
double PesoTransporte(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.contains(u',')) return TextoParaFloat(t);
    QString s = t;
    // Without a comma, the first point is taken as the decimal mark: "12.5" is read as "12,5", and
    // "1.234" is a little over one, not a thousand.
    const qsizetype i = s.indexOf(u'.');
    if (i >= 0) s[i] = u',';
    return TextoParaFloat(s);
}

// Entry point of an issue: translates the internal exception into a result. False means that the
// action stopped before its end. Only FimAcao is caught; another exception passes on to the
// caller.
bool EmitirNfce(TelaNfce& tela, AcaoNfce acao) {
    // However the issue ends, its progress window goes with it.
    const TrabalhoComProgresso trabalho;
    bool ok = true;
    try {
        Executa(tela, acao);
    } catch (const FimAcao&) {
        ok = false;
    }
    JanelaProgresso(QString(), QStringLiteral("fechar"), QString(), 0, 0);
    return ok;
}

}  // namespace fiscal
