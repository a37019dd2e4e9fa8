/*
 * Builds the sample CT-e and MDF-e from fixed literals, names the schema folders and creates the
 * tables behind them. CteTeste and MdfeTeste fill their documents from the same helpers, so
 * issuer, issue time, NF-e key and transport unit agree between the two. The values also lean on
 * one another: totals match the listed notes, and the CT-e's QR text is made from the filled
 * document, which is why it comes last there. CriaTabelasDesksTransporte is apart from this: it
 * looks up schema declarations by key and runs them on the test database one after the other.
 */
#include "support/DocumentosTransporteTeste.h"

#include "schema/Declaracao.h"
#include "schema/EsquemaFiscal.h"
#include "schema/EsquemaTransporte.h"
#include "schema/EsquemaUsuarios.h"
#include "support/EsquemaTeste.h"

#include <QTimeZone>

namespace {

// The one issuer of both documents. CteTeste also copies its address into the sender and from
// there into the recipient, so a change here shows up in three parties of the CT-e.
transporte::Emitente EmitenteTeste() {
    transporte::Emitente e;
    e.CNPJ = QStringLiteral("12345678000195");
    e.IE = QStringLiteral("123456789");
    e.xNome = QStringLiteral("TRANSPORTES DE TESTE LTDA");
    e.xFant = QStringLiteral("TRANSTESTE");
    e.endereco.xLgr = QStringLiteral("RUA DAS FLORES");
    e.endereco.nro = QStringLiteral("100");
    e.endereco.xBairro = QStringLiteral("CENTRO");
    e.endereco.cMun = QStringLiteral("2927408");
    e.endereco.xMun = QStringLiteral("SALVADOR");
    e.endereco.CEP = QStringLiteral("40000000");
    e.endereco.UF = QStringLiteral("BA");
    e.endereco.fone = QStringLiteral("7133334444");
    return e;
}

// A fixed instant, so that repeated runs give the same documents. The offset is in seconds: -3 *
// 3600 is -10800, that is UTC-3, and it does not depend on the time zone of the machine running
// the tests.
QDateTime Emissao() { return QDateTime(QDate(2026, 12, 12), QTime(10, 15), QTimeZone(-3 * 3600)); }

// The 44 digits of the key repeat values set elsewhere here: 2612 is the year and month of
// Emissao, and 12345678000195 is the CNPJ of EmitenteTeste. Change either of those and this
// literal has to follow by hand.
const QString ChaveNfe = QStringLiteral("29261212345678000195550010000000011000000010");

// One transport unit holding one cargo unit, each with its own seal (L-100 outside, L-200 inside),
// so that a test can tell the two levels apart. Both documents hang it under the same NF-e key.
transporte::UnidadeTransporte UnidadeTeste() {
    transporte::UnidadeTransporte u;
    u.tpUnidTransp = 1;
    u.idUnidTransp = QStringLiteral("ABC1234");
    u.lacres << QStringLiteral("L-100");
    transporte::UnidadeCarga c;
    c.tpUnidCarga = 1;
    c.idUnidCarga = QStringLiteral("CONT1234567");
    c.lacres << QStringLiteral("L-200");
    u.cargas << c;
    return u;
}

}  // namespace

// Fills identification, issuer, parties, complement, cargo and road data in that order. Fields not
// set here, such as ide.tpAmb, keep what cte::Documento gives them, and tpAmb is still read for
// the QR text at the end.
cte::Documento CteTeste() {
    cte::Documento d;
    cte::Identificacao& i = d.ide;
    i.cUF = 29;
    i.CFOP = QStringLiteral("5353");
    i.natOp = QStringLiteral("PRESTACAO DE SERVICO DE TRANSPORTE");
    i.serie = 1;
    i.nCT = 12;
    i.cCT = 12;
    i.dhEmi = Emissao();
    i.verProc = QStringLiteral("Zelvar 1.0");
    i.cMunEnv = QStringLiteral("2927408");
    i.xMunEnv = QStringLiteral("SALVADOR");
    i.UFEnv = QStringLiteral("BA");
    i.cMunIni = QStringLiteral("2927408");
    i.xMunIni = QStringLiteral("SALVADOR");
    i.UFIni = QStringLiteral("BA");
    i.cMunFim = QStringLiteral("2910800");
    i.xMunFim = QStringLiteral("FEIRA DE SANTANA");
    i.UFFim = QStringLiteral("BA");
    d.emitente = EmitenteTeste();
    cte::Participante rem;
    rem.CNPJ = QStringLiteral("11222333000181");
    rem.IE = QStringLiteral("987654321");
    rem.xNome = QStringLiteral("REMETENTE DE TESTE LTDA");
    // Needs d.emitente to be filled already, as the sender borrows its address. The copy brings
    // the issuer's phone along, hence the clear() that follows, and the country code and name are
    // added because EmitenteTeste sets none.
    rem.endereco = d.emitente.endereco;
    rem.endereco.fone.clear();
    rem.endereco.cPais = QStringLiteral("1058");
    rem.endereco.xPais = QStringLiteral("BRASIL");
    d.rem = rem;
    // Starts as a copy of the finished sender, so whatever is not overwritten below stays the
    // same, street and country included. The CNPJ is cleared and a CPF set in its place, which
    // leaves the recipient with a single identification and lets the fixture cover a company and a
    // person at once.
    cte::Participante dest = rem;
    dest.CNPJ.clear();
    dest.CPF = QStringLiteral("52998224725");
    dest.IE.clear();
    dest.xNome = QStringLiteral("DESTINATARIO DE TESTE");
    dest.endereco.cMun = QStringLiteral("2910800");
    dest.endereco.xMun = QStringLiteral("FEIRA DE SANTANA");
    d.dest = dest;
    d.informaCompl = true;
    d.complemento.xObs = QStringLiteral("CARGA FRAGIL");
    d.complemento.xOrig = QStringLiteral("SALVADOR");
    d.complemento.xDest = QStringLiteral("FEIRA");
    d.complemento.passagens << QStringLiteral("SIMOES FILHO");
    // The period kind goes with the two dates below, 13 to 15 December 2026, which start the day
    // after Emissao.
    d.complemento.entrega.tipoData = cte::Entrega::Data::NoPeriodo;
    d.complemento.entrega.dIni = QDate(2026, 12, 13);
    d.complemento.entrega.dFim = QDate(2026, 12, 15);
    d.complemento.obsCont << cte::Observacao{QStringLiteral("PEDIDO"), QStringLiteral("4512")};
    // The argument is the integer 150000000; the digit separator only sets the last four digits
    // apart, to be read as 15000 with four decimals. MdfeTeste uses the same amount for its cargo
    // total.
    d.vCarga = Dinheiro::deUnidades(15000'0000);
    d.proPred = QStringLiteral("MOVEIS");
    d.infQ << cte::Quantidade{QStringLiteral("01"), QStringLiteral("PESO BRUTO"), Decimal10::deInteiro(1200)};
    cte::NotaReferenciada n;
    n.chave = ChaveNfe;
    n.unidades << UnidadeTeste();
    d.notas << n;
    d.rodo.RNTRC = QStringLiteral("12345678");
    d.autXML << QStringLiteral("98765432000198");
    d.CRT = 3;
    // Kept as the last step because ChaveDocumento takes the document itself: a field filled after
    // this line could not reach the key inside the QR text.
    d.qrCodCTe = cte::TextoQrCodeCte(UrlQrCodeCteTeste(), cte::ChaveDocumento(d), d.ide.tpAmb);
    return d;
}

// The QR address the shipped table gives the CT-e of Bahia (served by SVRS).
QString UrlQrCodeCteTeste() { return QStringLiteral("https://dfe-portal.svrs.rs.gov.br/cte/qrCode"); }

// The trip goes from BA to PE, loading in Salvador and unloading in Recife, unlike the CT-e, which
// stays within BA. The single NF-e is the one the CT-e refers to.
mdfe::Documento MdfeTeste() {
    mdfe::Documento d;
    mdfe::Identificacao& i = d.ide;
    i.cUF = 29;
    i.serie = 1;
    i.nMDF = 7;
    i.cMDF = 7;
    i.dhEmi = Emissao();
    i.verProc = QStringLiteral("Zelvar 1.0");
    i.UFIni = QStringLiteral("BA");
    i.UFFim = QStringLiteral("PE");
    i.carregamento << mdfe::Municipio{QStringLiteral("2927408"), QStringLiteral("SALVADOR")};
    // The states crossed between UFIni and UFFim, in travel order: BA, then SE and AL, then PE.
    // The two ends are not repeated in the list.
    i.percurso << QStringLiteral("SE") << QStringLiteral("AL");
    d.emitente = EmitenteTeste();
    d.rodo.RNTRC = QStringLiteral("12345678");
    d.rodo.valePed << transporte::ValePedagio{QStringLiteral("11222333000181"), QStringLiteral("12345678000195"),
                                              QStringLiteral("778899"), Dinheiro::deUnidades(45'0000)};
    mdfe::VeiculoTracao t;
    t.veiculo.cInt = QStringLiteral("1");
    t.veiculo.placa = QStringLiteral("ABC1234");
    t.veiculo.tara = 8000;
    t.veiculo.capKG = 20000;
    t.veiculo.tpRod = QStringLiteral("03");
    t.veiculo.tpCar = QStringLiteral("02");
    t.veiculo.UF = QStringLiteral("BA");
    t.condutores << transporte::Condutor{QStringLiteral("JOSE MOTORISTA"), QStringLiteral("52998224725")};
    d.rodo.tracao = t;
    // The trailer gets plate, weights, body type and state, but no cInt or tpRod, which are set
    // for the tractor only. It thus also covers a vehicle with those fields left at their
    // defaults.
    transporte::Veiculo reboque;
    reboque.placa = QStringLiteral("XYZ9876");
    reboque.tara = 5000;
    reboque.capKG = 25000;
    reboque.tpCar = QStringLiteral("02");
    reboque.UF = QStringLiteral("BA");
    d.rodo.reboques << reboque;
    mdfe::Descarga desc;
    desc.municipio = {QStringLiteral("2611606"), QStringLiteral("RECIFE")};
    desc.nfes << mdfe::DocumentoDescarga{ChaveNfe, {UnidadeTeste()}};
    d.descargas << desc;
    // Has to equal the number of NF-e keys listed under the unloading places above, here one place
    // with one key. Add a key there and this count must grow with it.
    d.tot.qNFe = 1;
    d.tot.vCarga = Dinheiro::deUnidades(15000'0000);
    d.tot.cUnid = QStringLiteral("01");
    d.tot.qCarga = Decimal10::deInteiro(1200);
    d.lacres << QStringLiteral("L-900");
    d.infCpl = QStringLiteral("ENTREGA AGENDADA");
    return d;
}

// The path is joined by the compiler from adjacent string literals, so ZELVAR_SCHEMAS_DIR must be
// a macro that expands to a quoted literal; a variable would not compile here.
QString PastaSchemasCteTeste() { return QStringLiteral(ZELVAR_SCHEMAS_DIR "/cte-4.00"); }
QString PastaSchemasMdfeTeste() { return QStringLiteral(ZELVAR_SCHEMAS_DIR "/mdfe-3.00"); }

// Stops at the first declaration that fails and returns its key, leaving the tables created before
// it in place. A key that no list declares does not come back as a name: DeclaracaoEntre throws
// std::logic_error for it.
QString CriaTabelasDesksTransporte() {
    // The vector holds pointers into the three schema lists, not copies. Should two lists declare
    // the same key, the first in this order is used.
    const auto declaracoes = DeclaracoesDasListas({&DeclaracoesUsuarios(), &DeclaracoesFiscal(), &DeclaracoesTransporte()});
    for (const char* t : {"empresa", "natureza", "danfecte", "danfemdfe", "condutores", "relacaoreboque", "veiculofiscal",
                          "valepedagio", "autorizadownload", "lacres", "notareferencia", "unidadetransportecarga",
                          "localcargadescarga", "ufpercurso", "codpass", "obscontribuinte", "obsfisco", "ordemcoleta",
                          "seguro", "detalhecarga"})
        if (!ExecutaDeclaracao(DeclaracaoEntre(declaracoes, QString::fromLatin1(t)))) return QString::fromLatin1(t);
    return {};
}
