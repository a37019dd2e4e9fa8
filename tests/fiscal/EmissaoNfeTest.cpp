#include "fiscal/AmbienteNfe.h"
#include "platform/fiscaldoc/ValidadorXsd.h"

#include <QFileInfo>

using namespace fiscal;

namespace nfe_teste {

class EmissaoNfe : public AmbienteNfe {};

// A sale issued as model 55: numbered with the header and receivables,
// recorded pending and then authorised, backed up, the movement marked;
// what the authority received is valid against the 4.00 schemas and signed.
TEST_F(EmissaoNfe, VendaAutorizadaGravaRegistroBackupEMovimento) {
    sql(QStringLiteral("insert into recpag (empresa,documento,cliente,tipolancamento,valorprevisto) values "
                       "('LOJA','VN-00000001/26-F01','CONSUMIDOR','NORMAL',100)"));
    ASSERT_TRUE(EmitirNfe(tela_)) << respostas_.pedidos.value(0).texto.toStdString();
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
    EXPECT_TRUE(xml.contains(QStringLiteral("<vICMS>18.00</vICMS>")));
    EXPECT_TRUE(QFileInfo::exists(pasta_->caminho(QStringLiteral("nfe/Backup/") + chave + QStringLiteral("-nfe.xml"))));
    EXPECT_EQ(valor(QStringLiteral("select ValorIcms from vendadet")).toDouble(), 18.0);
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

    tela_.formaEmissao = 5;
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
    const struct { int forma; const char* serie; const char* data; bool emite; const char* mensagem; } casos[] = {
        {1, "1", nullptr, false, "não gera a nota por este sistema"},
        {3, "1", nullptr, false, "não gera a nota por este sistema"},
        {8, "1", nullptr, false, "Modo NFC-e offline existe apenas para NFC-e!"},
        {2, "899", nullptr, false, "A serie da Nfe para modo Scan deve ser preenchida com valor entre 900 e 999!"},
        {2, "1000", nullptr, false, "A serie da Nfe para modo Scan deve ser preenchida com valor entre 900 e 999!"},
        {5, "1", "31/02/2026 10:00:00", false, "a data e hora da contingência"},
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
    EmitirNfe(tela_);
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
