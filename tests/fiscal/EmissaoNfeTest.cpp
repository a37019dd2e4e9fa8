#include "fiscal/AmbienteNfe.h"
#include "core/Variaveis.h"
#include "fiscal/InutilizacaoNfce.h"
#include "fiscal/ReferenciasTransporte.h"
#include "movement/ImpostosItens.h"
#include "platform/fiscaldoc/ValidadorXsd.h"
#include "support/ConferenciaNotaTeste.h"
#include "support/RegrasAutoridadeTeste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>

using namespace fiscal;

namespace nfe_teste {

class EmissaoNfe : public AmbienteNfe {};

// A sale issued as model 55: numbered with the header and receivables,
// recorded pending and then authorised, backed up, the movement marked;
// what the authority received is valid against the 4.00 schemas and signed.
TEST_F(EmissaoNfe, VendaAutorizadaGravaRegistroBackupEMovimento) {
    sql(QStringLiteral("insert into recpag (empresa,documento,cliente,tipolancamento,valorprevisto) values "
                       "('LOJA','VN-00000001/26-F01','CONSUMIDOR','NORMAL',100)"));
    TVariaveis variaveis;
    Variaveis = &variaveis;
    variaveis.NumeroDanfeZ = QStringLiteral("000009");
    const bool emitida = EmitirNfe(tela_);
    Variaveis = nullptr;
    ASSERT_TRUE(emitida) << respostas_.pedidos.value(0).texto.toStdString();
    EXPECT_TRUE(variaveis.NumeroDanfeZ.isEmpty()) << "the hand-over number outlived its issue";
    EXPECT_EQ(tela_.numeroNF, QStringLiteral("000001"));
    EXPECT_EQ(cabecalho(QStringLiteral("nf")), QStringLiteral("000001"));
    EXPECT_EQ(cabecalho(QStringLiteral("modelo")), QStringLiteral("55"));
    EXPECT_EQ(cabecalho(QStringLiteral("tipoemissaonota")), QStringLiteral("P"));
    EXPECT_EQ(cabecalho(QStringLiteral("tiponota")), QStringLiteral("E"));
    EXPECT_FALSE(cabecalho(QStringLiteral("emissao")).isEmpty());
    EXPECT_EQ(valor(QStringLiteral("select nf from recpag where documento='VN-00000001/26-F01'")), QStringLiteral("000001"));
    EXPECT_EQ(danfeNfe(QStringLiteral("autorizacao")), QStringLiteral("Autorizado"));
    EXPECT_EQ(danfeNfe(QStringLiteral("notafiscal")), QStringLiteral("00000001"));
    const QString chave = danfeNfe(QStringLiteral("danfe")).left(44);
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(chave.mid(20, 2), QStringLiteral("55"));
    const QString xml = danfeNfe(QStringLiteral("xmlx"));
    EXPECT_TRUE(xml.contains(QStringLiteral("<nfeProc"))) << "the processed note is stored";
    EXPECT_TRUE(xml.contains(QStringLiteral("<idDest>2</idDest>"))) << "BA to SP";
    EXPECT_TRUE(xml.contains(QStringLiteral("<vICMS>12.00</vICMS>"))) << "the interstate rate to a taxpayer";
    EXPECT_TRUE(QFileInfo::exists(pasta_->caminho(QStringLiteral("nfe/Backup/") + chave + QStringLiteral("-nfe.xml"))));
    EXPECT_EQ(valor(QStringLiteral("select ValorIcms from vendadet")).toDouble(), 12.0);
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 1);
    confereRequisicoes();
    // the note inside the stored nfeProc validates on its own too
    const QByteArray guardado = xml.toUtf8();
    const qsizetype ini = guardado.indexOf("<NFe"), fim = guardado.indexOf("</NFe>") + 6;
    const ResultadoValidacao v =
        ValidaXml(guardado.mid(ini, fim - ini), QStringLiteral(ZELVAR_SCHEMAS_DIR "/nfe-4.00/nfe_v4.00.xsd"));
    EXPECT_TRUE(v.valido) << v.erros.join(u'\n').toStdString();

    // Pressing create-and-send again only prints it again.
    impressoes_.clear();
    ASSERT_TRUE(EmitirNfe(tela_));
    EXPECT_EQ(impressoes_.size(), 1);
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 1);
}

}  // namespace nfe_teste

namespace nfe_teste {

// A note that is not complementary is built from the screen as its list's
// selected record reloads it; a correction letter reloads nothing.
TEST_F(EmissaoNfe, NotaNormalRecarregaATelaAntesDeMontar) {
    int recargas = 0;
    ServicosNfce.recarregaNota = [&recargas](TelaNfce& t) {
        ++recargas;
        t.observacao = {QStringLiteral("OBSERVACAO RECARREGADA")};
    };
    ASSERT_TRUE(EmitirNfe(tela_, AcaoNfce::Previa));
    EXPECT_EQ(recargas, 1);
    EXPECT_TRUE(ultimaImpressa_.contains("OBSERVACAO RECARREGADA")) << "the note is built from the reloaded screen";
    tela_.nota = NotaNfce::CartaCorrecao;
    tela_.cartaCorrecao = QStringLiteral("curta");
    EXPECT_FALSE(EmitirNfe(tela_));
    EXPECT_EQ(recargas, 1) << "the correction letter is not a note to build";
}

// A Simples Nacional company's CSOSN 202 line: its ICMS and ST come from the
// movement's item calculation run for that line alone, which takes the
// larger of the line's and the destination state's margin (0,5 over 0,4).
TEST_F(EmissaoNfe, LinhaCsosn202TomaIcmsEStDoCalculoDaLinha) {
    sql(QStringLiteral("update empresa set empresasimplesnacional='T'"));
    sql(QStringLiteral("delete from cliente where fantasia='CONSUMIDOR'"));
    sql(QStringLiteral("insert into cliente (fantasia, uf) values ('CONSUMIDOR','SP')"));
    sql(QStringLiteral("create table if not exists estado (codigo varchar(2), mva double)"));
    sql(QStringLiteral("insert into estado (codigo, mva) values ('SP', 0.5)"));
    sql(QStringLiteral("update vendadet set sittrib='0202', icms=18, IcmsSubstituicao=18, mva=0.4"));
    // The movement's total holds the ST it charges, as its totalling does.
    sql(QStringLiteral("update venda set total=127 where recno=") + tela_.recno);
    tela_.crt = QStringLiteral("1");
    ASSERT_TRUE(EmitirNfe(tela_)) << respostas_.pedidos.value(0).texto.toStdString();
    const QString xml = danfeNfe(QStringLiteral("xmlx"));
    const QString grupo = xml.mid(xml.indexOf(QStringLiteral("<ICMSSN202>")));
    ASSERT_FALSE(grupo.isEmpty()) << xml.toStdString();
    EXPECT_TRUE(grupo.contains(QStringLiteral("<vBCST>150.00</vBCST>"))) << grupo.left(400).toStdString();
    EXPECT_TRUE(grupo.contains(QStringLiteral("<pICMSST>18.0000</pICMSST>"))) << "the line's ST rate";
    EXPECT_TRUE(grupo.contains(QStringLiteral("<vICMSST>27.00</vICMSST>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<vST>27.00</vST>"))) << "the note's total is the lines' sum";
    confereRequisicoes();
}

// A Simples Nacional note with the standard observation: the credit its
// sentence states is the one the items carry (2,56 % of 10,00 is 0,26 as the
// XML rounds it, not the 0,25 of a cut), and a note whose items grant no
// credit (CSOSN 102, LC 123/2006 art. 23) keeps the sentence without one.
TEST_F(EmissaoNfe, FraseDoSimplesNacionalDizOCreditoDoXmlESoQuandoHa) {
    sql(QStringLiteral("update empresa set empresasimplesnacional='T', nfeobservacaopadrao='T'"));
    const struct {
        const char* sittrib;
        const char* credito;  // what the XML and the sentence carry, empty when no credit
    } casos[] = {{"0101", "0,26"}, {"0102", ""}};
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sittrib);
        sql(QStringLiteral("delete from danfe"));
        novaVenda(QStringLiteral("VN-0000003%1/26").arg(++n));
        sql(QStringLiteral("update vendadet set sittrib='%1', icms=2.56, qtde=1, PrecoVenda=10, total=10 where numero='%2'")
                .arg(QLatin1String(c.sittrib), tela_.numeroDocumento));
        sql(QStringLiteral("update venda set total=10 where recno=") + tela_.recno);
        tela_.crt = QStringLiteral("1");
        ASSERT_TRUE(EmitirNfe(tela_)) << respostas_.pedidos.value(respostas_.pedidos.size() - 1).texto.toStdString();
        const QString xml = danfeNfe(QStringLiteral("xmlx"));
        const QString infCpl = QRegularExpression(QStringLiteral("<infCpl>([^<]*)</infCpl>")).match(xml).captured(1);
        EXPECT_TRUE(infCpl.startsWith(QStringLiteral("Documento emitido por ME ou EPP optante pelo simples nacional, não gera "
                                                     "direito a crédito fiscal de IPI.")))
            << infCpl.toStdString();
        const QString credito = QString::fromLatin1(c.credito);
        if (credito.isEmpty()) {
            EXPECT_FALSE(xml.contains(QStringLiteral("vCredICMSSN")));
            EXPECT_FALSE(infCpl.contains(QStringLiteral("aproveitamento"))) << infCpl.toStdString();
        } else {
            EXPECT_TRUE(xml.contains(QStringLiteral("<vCredICMSSN>") + QString(credito).replace(u',', u'.') +
                                     QStringLiteral("</vCredICMSSN>")))
                << xml.toStdString();
            EXPECT_TRUE(infCpl.contains(QStringLiteral("Permite o aproveitamento de crédito de icms no valor de R$") + credito +
                                        QStringLiteral(" correspondente a aliquota de 2,56% nos termos do artigo 23 da lei "
                                                       "complementar nº 123, de 2006")))
                << infCpl.toStdString();
        }
    }
    confereRequisicoes();
}

// The shop of Bahia sells to a person of Rio de Janeiro without a state
// registration (idDest 2, indFinal 1, indIEDest 9), each line's share worked
// out by the line routine as the sales screen saves it.  The Simples
// Nacional company (CRT 1), two CSOSN 102 lines (a note to a person who pays
// no ICMS takes no code of credit, rule 600), owes Rio nothing: the lines
// keep no share, and a share a line still held from before stays off the
// note, which carries no ICMSUFDest group nor its totals.  The normal
// regime's note of the same sale carries both.  Each is valid in the
// published layout and taken by the authority's stand-in, which checks rules
// 694, 695 and 600.
TEST_F(EmissaoNfe, TheDestinationsShareGoesOnTheNormalRegimesNoteAndNotOnTheSimplesNacionals) {
    ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesEnderecos(), "estado")));
    sql(QStringLiteral("delete from estado"));
    sql(QStringLiteral("insert into estado (codigo, descricao, icmsvenda, pfcpufdest) values ('BA','BAHIA',19,0),"
                       "('RJ','RIO DE JANEIRO',20,2)"));
    sql(QStringLiteral("delete from cliente where fantasia='CONSUMIDOR'"));
    sql(QStringLiteral("insert into cliente (fantasia, nome, cpf, contribuinte, uf, Estado) values "
                       "('CONSUMIDOR','MARIA DA SILVA','123.456.789-09','','RJ','RIO DE JANEIRO')"));
    struct Caso {
        const char* nome;
        const char* crt;
        QStringList sittribs;  // of the sale's lines, the second at a rate of 2,56
        bool grupo;
    };
    const Caso casos[] = {
        {"Simples Nacional", "1", {QStringLiteral("0102"), QStringLiteral("0102")}, false},
        {"normal regime", "3", {QStringLiteral("000")}, true},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const bool simples = QLatin1String(c.crt) == u"1";
        novaVenda(QStringLiteral("VN-0000005%1/26").arg(++n));
        sql(QStringLiteral("update empresa set empresasimplesnacional='%1'").arg(simples ? QStringLiteral("T") : QStringLiteral("F")));
        sql(QStringLiteral("update vendadet set sittrib='%1', icms=%2 where numero='%3'")
                .arg(c.sittribs[0], simples ? QStringLiteral("0") : QStringLiteral("12"), tela_.numeroDocumento));
        QString segunda;
        if (c.sittribs.size() > 1) {
            segunda = linha(tela_.numeroDocumento, QStringLiteral("venda"), QStringLiteral("P1"), 1, 10, c.sittribs[1]);
            sql(QStringLiteral("update vendadet set icms=2.56, natureza='6102' where recno=") + segunda);
        }
        // The lines of the sales screen carry its workstation, by which they find their sale.
        sql(QStringLiteral("update vendadet set maquina='a3' where numero='%1'").arg(tela_.numeroDocumento));
        sql(QStringLiteral("update venda set total=(select sum(total) from vendadet where numero='%1') where recno=%2")
                .arg(tela_.numeroDocumento, tela_.recno));
        tela_.crt = QLatin1String(c.crt);
        tela_.clienteCnpj.clear();
        tela_.clienteCpf = QStringLiteral("123.456.789-09");
        tela_.clienteRazaoSocial = QStringLiteral("MARIA DA SILVA");
        tela_.clienteInscricao.clear();
        tela_.clienteUf = QStringLiteral("RJ");
        tela_.clienteCodigoCidade = QStringLiteral("3304557");
        tela_.clienteCidade = QStringLiteral("RIO DE JANEIRO");
        tela_.consumidorFinal = true;
        // Each line's share as its save on the sales screen works it out.
        Consulta linhas(&proceda().ZelvarRede);
        ASSERT_TRUE(AbreSql(linhas, proceda().ZelvarRede,
                            QStringLiteral("select recno from vendadet where numero=") + Aspas(tela_.numeroDocumento)));
        for (linhas.primeiro(); !linhas.eof(); linhas.proximo())
            ASSERT_TRUE(CalcularDifalItem(QStringLiteral("vendadet"), linhas.campo(u"recno").comoTexto()));
        const QString partilha = valor(QStringLiteral("select sum(vicmsufdest) from vendadet where numero='%1'")
                                           .arg(tela_.numeroDocumento));
        EXPECT_EQ(partilha.toDouble() > 0, c.grupo) << partilha.toStdString();
        EXPECT_EQ(cabecalho(QStringLiteral("vicmsufdest")).toDouble() > 0, c.grupo);
        if (simples)  // a share the line held from before
            sql(QStringLiteral("update vendadet set vbcufdest=10, pfcpufdest=2, picmsufdest=20, picmsinter=12, "
                               "picmsinterPart=100, vfcpufdest=0.2, vicmsufdest=0.8, vicmsufremet=0 where recno=") +
                segunda);
        ASSERT_TRUE(EmitirNfe(tela_)) << mensagens().toStdString();
        const QByteArray xml = danfeNfe(QStringLiteral("xmlx")).toUtf8();
        EXPECT_TRUE(xml.contains("<indIEDest>9</indIEDest>")) << xml.toStdString();
        EXPECT_TRUE(xml.contains("<CRT>" + QByteArray(c.crt) + "</CRT>"));
        if (c.grupo) {
            EXPECT_TRUE(xml.contains("<ICMSUFDest><vBCUFDest>100.00</vBCUFDest><vBCFCPUFDest>100.00</vBCFCPUFDest>"
                                     "<pFCPUFDest>2.0000</pFCPUFDest><pICMSUFDest>20.0000</pICMSUFDest>"
                                     "<pICMSInter>12.00</pICMSInter><pICMSInterPart>100.0000</pICMSInterPart>"
                                     "<vFCPUFDest>2.00</vFCPUFDest><vICMSUFDest>8.00</vICMSUFDest>"
                                     "<vICMSUFRemet>0.00</vICMSUFRemet></ICMSUFDest>"))
                << xml.toStdString();
            EXPECT_TRUE(xml.contains("<vFCPUFDest>2.00</vFCPUFDest><vICMSUFDest>8.00</vICMSUFDest>"
                                     "<vICMSUFRemet>0.00</vICMSUFRemet><vFCP>"));
        } else {
            EXPECT_EQ(xml.count("<CSOSN>102</CSOSN>"), 2) << xml.toStdString();
            EXPECT_FALSE(xml.contains("pCredSN")) << "no code of credit";
            EXPECT_FALSE(xml.contains("ICMSUFDest")) << xml.toStdString();
            EXPECT_FALSE(xml.contains("vICMSUFDest")) << "no destination totals";
            EXPECT_FALSE(xml.contains("vFCPUFDest"));
        }
        EXPECT_EQ(XmllintNfe(xml), QString());
    }
    confereRequisicoes();
}

// A preview takes no number, marks nothing, records nothing and asks the
// authority nothing; it still asks about a contingency form.
TEST_F(EmissaoNfe, PreviaNaoNumeraNemGravaNemContata) {
    ASSERT_TRUE(EmitirNfe(tela_, AcaoNfce::Previa)) << respostas_.pedidos.value(0).texto.toStdString();
    EXPECT_EQ(cabecalho(QStringLiteral("nf")), QString());
    EXPECT_EQ(cabecalho(QStringLiteral("modelo")), QString());
    EXPECT_EQ(valor(QStringLiteral("select count(*) from danfe")), QStringLiteral("0"));
    EXPECT_TRUE(sefaz_->requisicoes().isEmpty());
    EXPECT_EQ(impressoes_, QList<bool>{true});
    EXPECT_TRUE(ultimaImpressa_.contains("<mod>55</mod>"));

    tela_.formaEmissao = 6;  // SVC-RS, the contingency service of the issuer's state
    tela_.motivoContingencia = QStringLiteral("Sem acesso ao servico da secretaria");
    tela_.dataHoraContingencia = QStringLiteral("12/12/2026 10:00:00");
    EXPECT_FALSE(EmitirNfe(tela_, AcaoNfce::Previa)) << "the contingency question answered no";
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("a forma de emissão fiscal está para [contingência]")));
    EXPECT_TRUE(sefaz_->requisicoes().isEmpty());
}

// "000000" is no number: the issue numbers the movement.
TEST_F(EmissaoNfe, NumeroZeradoContaComoSemNumero) {
    tela_.numeroNF = QStringLiteral("000000");
    ASSERT_TRUE(EmitirNfe(tela_)) << respostas_.pedidos.value(0).texto.toStdString();
    EXPECT_EQ(tela_.numeroNF, QStringLiteral("000001"));
    EXPECT_EQ(danfeNfe(QStringLiteral("autorizacao")), QStringLiteral("Autorizado"));
}

// The forms this system cannot generate, a SCAN series out of 900-999 and an
// unreadable contingency time are refused before a number is taken; SCAN
// with a series in range is sent and recorded.
TEST_F(EmissaoNfe, FormasDeEmissaoRecusadasAntesDoNumero) {
    // The shipped address tables say which virtual contingency serves a state.
    ASSERT_TRUE(QFile::link(QStringLiteral(ZELVAR_SOURCE_DIR "/resources/fiscal-webservices"),
                            pasta_->caminho(QStringLiteral("WebServices"))));
    const struct { int forma; const char* serie; const char* data; bool emite; const char* mensagem; } casos[] = {
        {1, "1", nullptr, false, "não gera a nota por este sistema"},
        {3, "1", nullptr, false, "não gera a nota por este sistema"},
        {8, "1", nullptr, false, "Modo NFC-e offline existe apenas para NFC-e!"},
        {2, "899", nullptr, false, "A serie da Nfe para modo Scan deve ser preenchida com valor entre 900 e 999!"},
        {2, "1000", nullptr, false, "A serie da Nfe para modo Scan deve ser preenchida com valor entre 900 e 999!"},
        {6, "1", "31/02/2026 10:00:00", false, "a data e hora da contingência"},
        // Bahia's virtual contingency is SVC-RS; SVC-SP has no form in layout 4.00.
        {5, "1", nullptr, false, "o estado BA usa a Contingência SVC-RS"},
        {7, "1", nullptr, false, "a Contingência SVC-SP não existe no leiaute 4.00"},
        {2, "900", nullptr, true, nullptr},
        {2, "999", nullptr, true, nullptr},
    };
    int n = 10;
    for (const auto& k : casos) {
        SCOPED_TRACE(std::to_string(k.forma) + " serie " + k.serie);
        const QString numero = QStringLiteral("VN-%1/26").arg(++n, 8, 10, QLatin1Char('0'));
        novaVenda(numero);
        sql(QStringLiteral("update venda set serie='%1' where numero='%2'").arg(QString::fromLatin1(k.serie), numero));
        respostas_.roteiro.clear();
        respostas_.pedidos.clear();
        contingencia(k.forma);
        if (k.data) tela_.dataHoraContingencia = QString::fromLatin1(k.data);
        const int envios = pedidosDe(QStringLiteral("enviNFe"));
        EXPECT_EQ(EmitirNfe(tela_), k.emite) << respostas_.pedidos.value(0).texto.toStdString();
        if (k.emite) {
            EXPECT_EQ(danfeNfe(QStringLiteral("autorizacao")), QStringLiteral("Autorizado"));
            EXPECT_EQ(danfeNfe(QStringLiteral("danfe")).mid(34, 1), QStringLiteral("3")) << "tpEmis of SCAN in the key";
            EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), envios + 1);
        } else {
            EXPECT_TRUE(respostas_.algumContem(QString::fromUtf8(k.mensagem)));
            EXPECT_EQ(cabecalho(QStringLiteral("nf")), QString()) << "no number taken";
            EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), envios);
        }
    }
    confereRequisicoes();
}

// FS-DA: generated, signed, kept under nfe/fsda and recorded "FSDA" without a sending.
TEST_F(EmissaoNfe, FsdaGravaSemEnviar) {
    contingencia(4);
    ASSERT_TRUE(EmitirNfe(tela_)) << respostas_.pedidos.value(respostas_.pedidos.size() - 1).texto.toStdString();
    EXPECT_EQ(danfeNfe(QStringLiteral("autorizacao")), QStringLiteral("FSDA"));
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 0);
    EXPECT_FALSE(cabecalho(QStringLiteral("emissao")).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(pasta_->caminho(QStringLiteral("nfe/fsda/") + danfeNfe(QStringLiteral("danfe")) +
                                                  QStringLiteral(".xml"))));
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("FS-DA - Contingência")));
}

// One line whose ICMS was typed among calculated ones asks first; "no" stops before the number.
TEST_F(EmissaoNfe, TributosManuaisMisturadosPerguntam) {
    linha(tela_.numeroDocumento, QStringLiteral("venda"), QStringLiteral("P1"), 1, 10, QStringLiteral("000"));
    sql(QStringLiteral("update vendadet set natureza='6102' where natureza is null or natureza=''"));
    sql(QStringLiteral("update vendadet set ValorBCIcms=10 where recno=(select max(recno) from (select recno from vendadet) x)"));
    EXPECT_FALSE(EmitirNfe(tela_));
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("existem itens que foram preenchidos tributos manualmente")));
    EXPECT_EQ(cabecalho(QStringLiteral("nf")), QString());
}

// The 20th correction letter of a note is refused before anything is sent;
// the 19th goes out with sequence 19, its text kept as typed (apostrophe included).
TEST_F(EmissaoNfe, CartaDeCorrecaoLimiteESequencia) {
    ASSERT_TRUE(EmitirNfe(tela_)) << respostas_.pedidos.value(0).texto.toStdString();
    const QString danfe = danfeNfe(QStringLiteral("danfe"));
    for (int i = 1; i <= 19; ++i)
        sql(QStringLiteral("insert into danfecc (danfe, correcao, xmlresp, nseqevento) values ('%1','x','',%2)").arg(danfe).arg(i));
    tela_.nota = NotaNfce::CartaCorrecao;
    tela_.cartaCorrecao = QStringLiteral("Endereço de entrega: Rua D'Ávila, 10");
    tela_.registro = {};
    EXPECT_FALSE(EmitirNfe(tela_));
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("Limite de envios de Carta de Correção por Nota Fiscal alcançado: 19 envios.")));
    EXPECT_EQ(pedidosDe(QStringLiteral("envEvento")), 0);

    sql(QStringLiteral("delete from danfecc where nseqevento=19"));
    tela_.registro = {};
    EXPECT_TRUE(EmitirNfe(tela_)) << respostas_.pedidos.value(respostas_.pedidos.size() - 1).texto.toStdString();
    EXPECT_EQ(pedidosDe(QStringLiteral("envEvento")), 1);
    EXPECT_EQ(valor(QStringLiteral("select correcao from danfecc where nseqevento=19")), tela_.cartaCorrecao);
    EXPECT_TRUE(sefaz_->requisicoes().last().xml.contains("<nSeqEvento>19</nSeqEvento>"));
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 1) << "no note built for a letter";
    confereRequisicoes();
}

// A sending without an answer leaves the pending record with its key; the
// next press asks the authority and records the note, with no second number.
TEST_F(EmissaoNfe, SemRespostaFicaPendenteEOProximoConsulta) {
    sefaz_->lembraAutorizadas(true);
    RespostaRoteiro derruba;
    derruba.derruba = true;
    sefaz_->roteiro(QStringLiteral("enviNFe"), derruba);
    EXPECT_FALSE(EmitirNfe(tela_));
    EXPECT_EQ(danfeNfe(QStringLiteral("autorizacao")), QStringLiteral("Pendente Autorização"));
    const QString chave = danfeNfe(QStringLiteral("danfe")).left(44);
    EXPECT_EQ(chave.size(), 44);
    EXPECT_EQ(cabecalho(QStringLiteral("emissao")), QString());
    EXPECT_EQ(tela_.numeroNF, QStringLiteral("000001"));

    ASSERT_TRUE(EmitirNfe(tela_)) << respostas_.pedidos.value(respostas_.pedidos.size() - 1).texto.toStdString();
    EXPECT_EQ(danfeNfe(QStringLiteral("autorizacao")), QStringLiteral("Autorizado"));
    EXPECT_EQ(danfeNfe(QStringLiteral("danfe")).left(44), chave);
    EXPECT_EQ(tela_.numeroNF, QStringLiteral("000001"));
    EXPECT_EQ(cabecalho(QStringLiteral("nf")), QStringLiteral("000001"));
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 1);
    EXPECT_GE(pedidosDe(QStringLiteral("consSitNFe")), 1);
    EXPECT_FALSE(cabecalho(QStringLiteral("emissao")).isEmpty());
}

// A number tried in SVC-RS and left pending, then issued in FS-DA: the note
// of the new key takes the pending try's record only once the service the
// try went to says it does not hold it; a try it holds is that number's note,
// and while it cannot be asked the number is not issued again.  One record
// a number, and the FS-DA copy named with its own key.
TEST_F(EmissaoNfe, UmNumeroUmRegistroAoTrocarDeForma) {
    ASSERT_TRUE(QFile::link(QStringLiteral(ZELVAR_SOURCE_DIR "/resources/fiscal-webservices"),
                            pasta_->caminho(QStringLiteral("WebServices"))));
    // The state's own authority is out of reach all along, as the shop met it.
    sefaz_->para();
    enum class Svc { NaoTem, Tem, Calado };
    const struct {
        const char* nome;
        Svc svc;
        bool emite;
        const char* status;
        const char* tpEmis;  // of the record's key afterwards
    } casos[] = {
        {"the service does not hold the try", Svc::NaoTem, true, "FSDA", "5"},
        {"the service authorised the try", Svc::Tem, true, "Autorizado", "7"},
        {"the service does not answer", Svc::Calado, false, "Pendente Autorização", "7"},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        novaVenda(QStringLiteral("VN-%1/26").arg(++n + 20, 8, 10, QLatin1Char('0')));
        AutoridadeFiscalTeste svc;
        ASSERT_TRUE(svc.ativo());
        svc.lembraAutorizadas(true);
        servicoSvcRs(svc);
        ASSERT_FALSE(HasFatalFailure());
        // The first try in SVC-RS gets no decision back.
        RespostaRoteiro sem;
        if (c.svc == Svc::Tem)
            sem.derruba = true;
        else
            sem.cStat = 999;
        svc.roteiro(QStringLiteral("enviNFe"), sem);
        contingencia(6);
        EXPECT_FALSE(EmitirNfe(tela_));
        ASSERT_EQ(danfeNfe(QStringLiteral("autorizacao")), QStringLiteral("Pendente Autorização")) << mensagens().toStdString();
        const QString primeira = danfeNfe(QStringLiteral("danfe")).left(44);
        ASSERT_EQ(primeira.mid(34, 1), QStringLiteral("7"));
        const QString numero = tela_.numeroNF;
        if (c.svc == Svc::Calado) svc.para();

        contingencia(4);
        respostas_.pedidos.clear();
        EXPECT_EQ(EmitirNfe(tela_), c.emite) << mensagens().toStdString();
        EXPECT_EQ(valor(QStringLiteral("select count(*) from danfe where numero='%1'").arg(tela_.numeroDocumento)),
                  QStringLiteral("1"))
            << "one record for the number";
        EXPECT_EQ(danfeNfe(QStringLiteral("autorizacao")), QString::fromUtf8(c.status)) << mensagens().toStdString();
        const QString chave = danfeNfe(QStringLiteral("danfe")).left(44);
        EXPECT_EQ(chave.mid(34, 1), QString::fromLatin1(c.tpEmis));
        EXPECT_EQ(chave.mid(25, 9).toLongLong(), numero.toLongLong()) << "the same number";
        EXPECT_EQ(tela_.numeroNF, numero);
        const QString fsda = pasta_->caminho(QStringLiteral("nfe/fsda/") + chave + QStringLiteral("-nfe.xml"));
        EXPECT_EQ(QFileInfo::exists(fsda), c.svc == Svc::NaoTem) << "the FS-DA copy under the note's own key";
        EXPECT_FALSE(QFileInfo::exists(pasta_->caminho(QStringLiteral("nfe/fsda/") + primeira + QStringLiteral("-nfe.xml"))));
        if (c.svc == Svc::NaoTem) {
            QFile f(fsda);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray xml = f.readAll();
            EXPECT_EQ(XmllintNfe(xml), QString());
            EXPECT_EQ(Xmlsec1Nfe(xml), QString());
            EXPECT_TRUE(xml.contains("<tpEmis>5</tpEmis>"));
        }
        if (c.svc == Svc::Calado)
            EXPECT_TRUE(respostas_.algumContem(QStringLiteral("a SEFAZ precisa confirmar que não recebeu aquela tentativa")))
                << mensagens().toStdString();
    }
}

// A movement whose issue date is set keeps it.
TEST_F(EmissaoNfe, EmissaoJaPreenchidaFica) {
    sql(QStringLiteral("update venda set emissao='2026-01-05 10:00:00' where recno=") + tela_.recno);
    ASSERT_TRUE(EmitirNfe(tela_));
    EXPECT_EQ(cabecalho(QStringLiteral("emissao")), QStringLiteral("2026-01-05 10:00:00"));
}

// Use denied (301): recorded "Denegada", handed to the cancellation once
// (no event for a denied note), the sale kept under a new number.
TEST_F(EmissaoNfe, DenegadaVaiAoCancelamento) {
    RespostaRoteiro negada;
    negada.cStat = 104;
    negada.cStatProtocolo = 301;
    sefaz_->roteiro(QStringLiteral("enviNFe"), negada);
    responde(QStringLiteral("Manter a venda para reemitir"), QStringLiteral("SIM"));
    const QString numero = tela_.numeroDocumento;
    // A denial is judged by what it leaves: the mark and the movement.
    (void)EmitirNfe(tela_);
    EXPECT_EQ(valor(QStringLiteral("select autorizacao from danfe where tiponfcnfe='NFE'")), QStringLiteral("Denegada"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from venda where placa='%1' and tipo='C'").arg(numero)), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from venda where tipo='1'")), QStringLiteral("1")) << "kept under a new number";
    EXPECT_EQ(pedidosDe(QStringLiteral("envEvento")), 0);
}

// A failure after the answer undoes the whole recording: the record stays
// pending (it was committed before the sending) and the movement unmarked.
TEST_F(EmissaoNfe, FalhaDepoisDaRespostaDeixaPendente) {
    sql(QStringLiteral("create trigger zv_falha_emissao before update on venda for each row begin "
                       "if new.emissao is not null and old.emissao is null then "
                       "signal sqlstate '45000' set message_text='falha provocada'; end if; end"));
    EXPECT_FALSE(EmitirNfe(tela_));
    EXPECT_EQ(danfeNfe(QStringLiteral("autorizacao")), QStringLiteral("Pendente Autorização"));
    EXPECT_EQ(danfeNfe(QStringLiteral("danfe")).left(44).size(), 44);
    EXPECT_EQ(cabecalho(QStringLiteral("emissao")), QString());
    EXPECT_FALSE(danfeNfe(QStringLiteral("xmlx")).contains(QStringLiteral("<nfeProc"))) << "the answer was not recorded";
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("não foi possível gravar o retorno da nota fiscal")));
    sql(QStringLiteral("drop trigger zv_falha_emissao"));
}

}  // namespace nfe_teste

namespace nfe_teste {

// A note with most groups filled: four lines with substitution, IPI and
// interstate fuel, an exempt recipient (whose lines' share for the
// destination state stays off the note), freight typed on the screen, a
// carrier, a cheque payment.  The authority's schema accepts it.
TEST_F(EmissaoNfe, GruposDaNotaValidosNoEsquema) {
    ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoEntre(DeclaracoesDasListas({&DeclaracoesFiscal()}), QStringLiteral("pisanp"))));
    sql(QStringLiteral("insert into pisanp (codigo, descricao) values ('210203001','GLP')"));
    sql(QStringLiteral("update estoque set codigoanp='210203001' where codigo='P1'"));
    sql(QStringLiteral("insert into cfblob (nome, status) values ('nfeenviarcodfornecedor','T')"));
    sql(QStringLiteral("update vendadet set codigofornecedor='7891234567895', vbcufdest=100, pfcpufdest=2, picmsufdest=18, "
                       "picmsinter=12, picmsinterPart=100, vfcpufdest=2, vicmsufdest=6, vicmsufremet=0"));
    linha(tela_.numeroDocumento, QStringLiteral("venda"), QStringLiteral("P1"), 1, 100, QStringLiteral("010"));
    linha(tela_.numeroDocumento, QStringLiteral("venda"), QStringLiteral("P1"), 1, 10, QStringLiteral("000"));
    linha(tela_.numeroDocumento, QStringLiteral("venda"), QStringLiteral("P1"), 1, 10, QStringLiteral("000"));
    sql(QStringLiteral("update vendadet set icms=18, natureza='6102' where natureza is null or natureza=''"));
    sql(QStringLiteral("update vendadet set mva=0.4, IcmsSubstituicao=18, vlipi=10, ipi=10, ipicst='50' where sittrib='010'"));
    sql(QStringLiteral("update vendadet set natureza='6.656' where recno=(select max(recno) from (select recno from vendadet) x)"));
    // The movement's total: the lines, the IPI and the ST they charge.
    sql(QStringLiteral("update venda set total=257.72 where recno=") + tela_.recno);
    sql(QStringLiteral("insert into formapag (descricao, tipopagamento) values ('Cheque pré','')"));
    sql(QStringLiteral("insert into recpag (empresa,documento,cliente,tipolancamento,valorprevisto,formapagamento,datavencimento) "
                       "values ('LOJA','VN-00000001/26-F01','CONSUMIDOR','NORMAL',267.72,'Cheque pré','2027-01-10')"));
    sql(QStringLiteral("insert into transpor (nome, cnpj, endereco, municipio, uf2, inscricaoestadual, placa, uf) values "
                       "('TRANSPORTES RAPIDOS','11.222.333/0001-81','RUA A','SALVADOR','BA','ISENTO','abc-1234','BA')"));
    sql(QStringLiteral("update dadosnf set TransNome='transportes rapidos', TransQtde='4', TransPesoBruto='12.5'"));
    tela_.clienteInscricao = QStringLiteral("ISENTA");
    tela_.consumidorFinal = true;
    tela_.indPres = QStringLiteral("Outros");
    tela_.freteValor = QStringLiteral("10,00");
    tela_.tipoFrete = 0;
    ASSERT_TRUE(EmitirNfe(tela_)) << respostas_.pedidos.value(respostas_.pedidos.size() - 1).texto.toStdString();
    confereRequisicoes();
    const QString x = danfeNfe(QStringLiteral("xmlx"));
    for (const char* trecho : {"<indIEDest>2</indIEDest>", "<indPres>9</indPres>", "<indFinal>1</indFinal>",
                               "<cEAN>7891234567895</cEAN>", "<vFrete>2.50</vFrete>", "<CFOP>6656</CFOP>",
                               "<cProdANP>210203001</cProdANP>", "<vBCST>154.00</vBCST>", "<vICMSST>27.72</vICMSST>",
                               "<tPag>02</tPag>", "<modFrete>0</modFrete>",
                               "<xNome>transportes rapidos</xNome>", "<placa>ABC1234</placa>", "<pesoB>12.500</pesoB>", "<vNF>267.72</vNF>"})
        EXPECT_TRUE(x.contains(QString::fromLatin1(trecho))) << trecho;
    EXPECT_FALSE(x.contains(QStringLiteral("<IE>ISENTA"))) << "an exempt recipient sends no IE";
    // nor has a share for the destination state: the authority refuses it
    // on a note to anyone but a final consumer who pays no ICMS (695)
    EXPECT_FALSE(x.contains(QStringLiteral("<ICMSUFDest>")));
    EXPECT_EQ(x.count(QStringLiteral("<vFrete>2.50</vFrete>")), 4);
}

// The recipient's country: a registered one with its code, an unknown one as Brazil.
TEST_F(EmissaoNfe, PaisDoDestinatario) {
    // Argentina with the central bank's code the country table ships.
    for (const auto& [pais, esperado] : {std::pair{QStringLiteral("ARGENTINA"), QStringLiteral("<cPais>639</cPais><xPais>ARGENTINA</xPais>")},
                                         std::pair{QStringLiteral("ATLANTIDA"), QStringLiteral("<cPais>1058</cPais><xPais>BRASIL</xPais>")}}) {
        SCOPED_TRACE(pais.toStdString());
        sql(QStringLiteral("delete from danfe"));
        novaVenda(QStringLiteral("VN-0000002") + QString::number(pais.at(1).unicode() % 10) + QStringLiteral("/26"));
        tela_.clientePais = pais;
        ASSERT_TRUE(EmitirNfe(tela_)) << respostas_.pedidos.value(respostas_.pedidos.size() - 1).texto.toStdString();
        EXPECT_TRUE(danfeNfe(QStringLiteral("xmlx")).contains(esperado));
    }
    confereRequisicoes();
}

}  // namespace nfe_teste

namespace nfe_teste {

// The references and downloaders the NF-e screen keeps, as the note reads them.
TEST_F(EmissaoNfe, ReferenciasEAutorizadosDoDownload) {
    ReferenciaProdutor p;
    p.serie = QStringLiteral("1");
    p.numeronf = QStringLiteral("123");
    p.modelo = QStringLiteral("04 - NF de Produtor");
    p.uf = QStringLiteral("BA");
    p.aamm = QStringLiteral("2611");
    p.cnpj = QStringLiteral("11.222.333/0001-81");
    p.ie = QStringLiteral("99999");
    p.isento = true;
    ASSERT_TRUE(IncluirReferenciaProdutor(tela_.numeroDocumento, QStringLiteral("LOJA"), p));
    EXPECT_EQ(valor(QStringLiteral("select cnpj from nfeconhecimento")), QStringLiteral("11222333000181"));
    EXPECT_EQ(valor(QStringLiteral("select inscestadual from nfeconhecimento")), QStringLiteral("ISENTO"));
    EXPECT_EQ(valor(QStringLiteral("select modelo from nfeconhecimento")), QStringLiteral("04"));

    QStringList lista;
    const QStringList validos = {QStringLiteral("11222333000181"), QStringLiteral("11.444.777/0001-61"),
                                 QStringLiteral("529.982.247-25"), QStringLiteral("12345678909")};
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(IncluirAutorizadoXml(lista, validos[i % validos.size()])) << i;
    EXPECT_EQ(lista.value(1), QStringLiteral("11444777000161"));
    EXPECT_FALSE(IncluirAutorizadoXml(lista, QStringLiteral("11222333000181")));
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral(", número máximo de 10 registros!")));
    EXPECT_EQ(lista.size(), 10);

    // The producer's note goes out in NFref, the downloaders in autXML.
    tela_.autorizadosXml = lista.mid(0, 2);
    ASSERT_TRUE(EmitirNfe(tela_)) << respostas_.pedidos.value(respostas_.pedidos.size() - 1).texto.toStdString();
    const QString x = danfeNfe(QStringLiteral("xmlx"));
    EXPECT_TRUE(x.contains(QStringLiteral("<refNFP><cUF>29</cUF><AAMM>2611</AAMM><CNPJ>11222333000181</CNPJ><IE>ISENTO</IE>")));
    EXPECT_EQ(x.count(QStringLiteral("<autXML>")), 2);
    confereRequisicoes();

    // Without any downloader the issue stops and opens the settings' tab.
    bool abriu = false;
    ServicosNfce.abreConfiguracaoAutorizados = [&] { abriu = true; };
    novaVenda(QStringLiteral("VN-00000040/26"));
    tela_.autorizadosXml.clear();
    EXPECT_FALSE(EmitirNfe(tela_));
    EXPECT_TRUE(abriu);
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("Deve ser identificado por CNPJ ou CPF uma entidade que poderá realizar o download do XML!")));
}

// Voiding a range: the checks in order, then the NF-e service; nothing is written.
TEST_F(EmissaoNfe, InutilizacaoDeNumeros) {
    EXPECT_EQ(ContadorMotivoInutilizacao(QString(14, u'x')),
              QStringLiteral("Caracteres digitados: 14, Não atingiu o mínimo obrigatório de 15"));
    EXPECT_EQ(ContadorMotivoInutilizacao(QString(15, u'x')),
              QStringLiteral("Caracteres digitados: 15, mínimo obrigatório já foi atingindo"));
    const struct { const char* ano; const char* inicio; const char* fim; const char* motivo; CampoInutilizacao campo; } casos[] = {
        {"2026", "1", "2", "numeros pulados", CampoInutilizacao::Ano},
        {"0", "1", "2", "numeros pulados", CampoInutilizacao::Ano},
        {"26", "10", "9", "numeros pulados", CampoInutilizacao::Fim},
        {"26", "0", "9", "numeros pulados", CampoInutilizacao::Inicio},
        {"26", "10", "10", " ", CampoInutilizacao::Motivo},
        {"26", "10", "10", "pulo", CampoInutilizacao::Nenhum},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(std::string(k.ano) + " " + k.inicio + "-" + k.fim);
        PedidoInutilizacao p;
        p.ano = QString::fromLatin1(k.ano);
        p.modelo = QStringLiteral("55");
        p.inicio = QString::fromLatin1(k.inicio);
        p.fim = QString::fromLatin1(k.fim);
        p.motivo = QString::fromLatin1(k.motivo);
        EXPECT_EQ(VerificaInutilizacao(p), k.campo);
    }
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral(", o ano deve ter apenas 2 dígitos (09, 10, 11 ...) , Verifique !!!")));

    const QString vendas = valor(QStringLiteral("select count(*) from venda"));
    PedidoInutilizacao p;
    p.ano = QStringLiteral("26");
    p.modelo = QStringLiteral("55");
    p.inicio = p.fim = QStringLiteral("7");
    p.motivo = QStringLiteral("numero pulado na emissao");
    QByteArray resposta;
    ASSERT_TRUE(InutilizarNumeracao(QStringLiteral("LOJA"), tela_.emitCNPJ, p, resposta))
        << resposta.toStdString();
    EXPECT_TRUE(resposta.contains("<cStat>102</cStat>"));
    EXPECT_EQ(pedidosDe(QStringLiteral("inutNFe")), 1);
    EXPECT_TRUE(sefaz_->requisicoes().last().xml.contains("<mod>55</mod>"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from danfe")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from venda")), vendas);
    confereRequisicoes();
}

}  // namespace nfe_teste

namespace nfe_teste {

// The movement's NF-e record as the already-issued test reads it: a record
// without a key is no record.
TEST_F(EmissaoNfe, RegistroDoMovimento) {
    EXPECT_EQ(ConsultarDanfeMovimento(QStringLiteral("LOJA"), tela_.numeroDocumento), QString());
    sql(QStringLiteral("insert into danfe (empresa, numero, tiponfcnfe, danfe, autorizacao) values ('LOJA','%1','NFE','  ','Autorizado')")
            .arg(tela_.numeroDocumento));
    EXPECT_EQ(ConsultarDanfeMovimento(QStringLiteral("LOJA"), tela_.numeroDocumento), QString());
    sql(QStringLiteral("update danfe set danfe='2926-nfe', autorizacao='Pendente Autorização'"));
    EXPECT_EQ(ConsultarDanfeMovimento(QStringLiteral("LOJA"), tela_.numeroDocumento),
              QStringLiteral("2926-nfe(PENDENTE AUTORIZAÇÃO)"));
    EXPECT_EQ(ConsultarDanfeMovimento(QStringLiteral("OUTRA"), tela_.numeroDocumento), QString());
}

}  // namespace nfe_teste

namespace nfe_teste {

namespace {

// Answers as `base` does and lets `ao` look first, while the message is up.
class VigiaMensagens final : public ApresentadorMensagem {
public:
    VigiaMensagens(ApresentadorMensagem& base, std::function<void(const PedidoMensagem&)> ao)
        : base_(base), ao_(std::move(ao)) {}
    QString apresenta(const PedidoMensagem& p) override {
        ao_(p);
        return base_.apresenta(p);
    }

private:
    ApresentadorMensagem& base_;
    std::function<void(const PedidoMensagem&)> ao_;
};

}  // namespace

// The FS-DA copy of the note is announced once it is on disk; a copy that
// cannot be written is told, with where it was meant to go, never
// announced, and the note still stands in its record.
TEST_F(EmissaoNfe, CopiaFsdaAnunciadaDepoisDeGravadaEFalhaDita) {
    const struct {
        const char* nome;
        bool pastaOcupada;  // a file where the folder should be
    } casos[] = {{"gravada", false}, {"não gravada", true}};
    int n = 30;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        novaVenda(QStringLiteral("VN-%1/26").arg(++n, 8, 10, QLatin1Char('0')));
        const QString fsda = pasta_->caminho(QStringLiteral("nfe/fsda"));
        QDir(fsda).removeRecursively();
        if (c.pastaOcupada) pasta_->escreve(QStringLiteral("nfe/fsda"), "não é uma pasta");
        contingencia(4);
        respostas_.pedidos.clear();
        QString aviso;
        QStringList noDisco;  // what the folder held while the note was announced
        VigiaMensagens vigia(respostas_, [&](const PedidoMensagem& p) {
            if (!p.texto.contains(QStringLiteral("Gerado nota em"))) return;
            aviso = p.texto;
            noDisco = QDir(fsda).entryList(QDir::Files);
        });
        DefineApresentador(&vigia);
        const bool emitida = EmitirNfe(tela_);
        DefineApresentador(&respostas_);
        ASSERT_TRUE(emitida) << mensagens().toStdString();
        ASSERT_EQ(danfeNfe(QStringLiteral("autorizacao")), QStringLiteral("FSDA"));
        const QString arquivo = danfeNfe(QStringLiteral("danfe")) + QStringLiteral(".xml");
        ASSERT_FALSE(aviso.isEmpty()) << mensagens().toStdString();
        if (!c.pastaOcupada) {
            EXPECT_EQ(noDisco, QStringList{arquivo}) << "written before it was announced";
            EXPECT_TRUE(aviso.contains(QStringLiteral("Gerado uma cópia da nota em xml na seguinte pasta: ")));
        } else {
            EXPECT_FALSE(aviso.contains(QStringLiteral("Gerado uma cópia"))) << aviso.toStdString();
            EXPECT_TRUE(aviso.contains(QStringLiteral("NÃO foi gravada em ") + fsda + u'/' + arquivo)) << aviso.toStdString();
        }
        const QByteArray xml = danfeNfe(QStringLiteral("xmlx")).toUtf8();
        EXPECT_EQ(XmllintNfe(xml), QString());
        EXPECT_EQ(Xmlsec1Nfe(xml), QString());
        EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 0);
    }
}

// Lines without a CFOP take the movement's once the person agrees; the
// activity log says so with the number the note took, not the none it had
// while the lines were checked.
TEST_F(EmissaoNfe, CfopDoMovimentoNosItensRegistradoComONumeroDaNota) {
    sql(QStringLiteral("update vendadet set natureza=null"));
    responde(QStringLiteral("Deseja usar o CFOP do movimento"), QStringLiteral("SIM"));
    ASSERT_TRUE(EmitirNfe(tela_)) << mensagens().toStdString();
    ASSERT_EQ(tela_.numeroNF, QStringLiteral("000001"));
    const QStringList linhas = detalhesLog().filter(QStringLiteral("Gerando nota usando CFOP do moviento"));
    ASSERT_EQ(linhas.size(), 1) << detalhesLog().join(u'\n').toStdString();
    EXPECT_TRUE(linhas[0].contains(QStringLiteral(" para ") + tela_.numeroDocumento +
                                   QStringLiteral(" Número da nota fiscal 000001")))
        << linhas[0].toStdString();
    const QString xml = danfeNfe(QStringLiteral("xmlx"));
    EXPECT_TRUE(xml.contains(QStringLiteral("<CFOP>6102</CFOP>")));
    EXPECT_EQ(XmllintNfe(xml.toUtf8()), QString());
    confereRequisicoes();
}

// The status query of the note's authority gets no answer while its
// authorisation does: the failure is told and does not end the issue by
// itself, the person may send the note in its own form, which the authority
// authorises; declining every way issues nothing and takes no number.
TEST_F(EmissaoNfe, StatusSemRespostaDeixaEnviarNaFormaNormal) {
    const struct {
        const char* resposta;
        bool emite;
    } casos[] = {{"SIM", true}, {"NAO", false}};
    int n = 40;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.resposta);
        novaVenda(QStringLiteral("VN-%1/26").arg(++n, 8, 10, QLatin1Char('0')));
        respostas_.roteiro.clear();
        respostas_.pedidos.clear();
        RespostaRoteiro semResposta;
        semResposta.derruba = true;
        sefaz_->roteiro(QStringLiteral("consStatServ"), semResposta);
        responde(QStringLiteral("deseja enviar esta NF-e assim mesmo na forma [Normal]?"), QString::fromLatin1(c.resposta));
        const int envios = pedidosDe(QStringLiteral("enviNFe"));
        EXPECT_EQ(EmitirNfe(tela_), c.emite) << mensagens().toStdString();
        EXPECT_TRUE(respostas_.algumContem(QStringLiteral("] não respondeu ("))) << "the failed status is told";
        if (c.emite) {
            EXPECT_EQ(danfeNfe(QStringLiteral("autorizacao")), QStringLiteral("Autorizado"));
            const QString xml = danfeNfe(QStringLiteral("xmlx"));
            EXPECT_TRUE(xml.contains(QStringLiteral("<tpEmis>1</tpEmis>")));
            EXPECT_EQ(XmllintNfe(xml.toUtf8()), QString());
            EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), envios + 1);
            EXPECT_FALSE(cabecalho(QStringLiteral("nf")).isEmpty());
        } else {
            EXPECT_EQ(cabecalho(QStringLiteral("nf")), QString()) << "no number taken";
            EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), envios);
        }
    }
    confereRequisicoes();
}

}  // namespace nfe_teste
