/*
 * Follows an NFC-e from the sale to the authority and back: numbering, building the document,
 * sending, recording the answer, printing, cancelling and correcting. Most tests change rows of a
 * prepared sale or fields of the screen record, script the user's and the authority's answers,
 * call one entry point and then compare the database, the messages, the printouts and the number
 * of requests sent. Scripts must be in place before the call, and recorded messages are cleared
 * where a later check must not find an earlier text. Several tests issue the same note twice,
 * because what the first attempt leaves in the database decides whether the second sends, consults
 * or just prints.
 */
#include "fiscal/AmbienteNfce.h"
#include "core/Progresso.h"
#include "fiscal/ReferenciasTransporte.h"
#include "formularios/RegistroFormularios.h"
#include "platform/fiscaldoc/AssinaturaXml.h"
#include "platform/fiscaldoc/ValidadorXsd.h"
#include "support/ConferenciaNotaTeste.h"

#include <QDir>
#include <QFileInfo>

using namespace fiscal;

namespace nfce_teste {

// Adds nothing to the base environment; it gives these tests a suite name of their own.
class EmissaoNfce : public AmbienteNfce {};

TEST_F(EmissaoNfce, PreviaNaoNumeraNemGravaModeloMasPreencheSerie) {
    ASSERT_TRUE(EmitirNfce(tela_, AcaoNfce::Previa));
    EXPECT_EQ(cabecalho(QStringLiteral("nf")), QString());
    EXPECT_EQ(cabecalho(QStringLiteral("modelo")), QString());
    // The series is the one header field a preview fills; number and model stay blank, so the sale
    // can still be issued normally afterwards.
    EXPECT_EQ(cabecalho(QStringLiteral("serie")), QStringLiteral("1"));
    // Each printout is recorded as one flag: true for a preview, false for straight to the
    // printer.
    EXPECT_EQ(impressoes_, QList<bool>{true}) << "one preview";
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 0);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from danfe")), QStringLiteral("0"));
}

TEST_F(EmissaoNfce, Modelo55RecusadoAntesDeNumerar) {
    sql(QStringLiteral("update venda set modelo='55' where recno=") + tela_.recno);
    EXPECT_FALSE(EmitirNfce(tela_));
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("O modelo precisa ser preenchido com 65!")));
    EXPECT_EQ(cabecalho(QStringLiteral("nf")), QString());
    // The number is checked on the header and on the screen record, since a refusal that came too
    // late could leave it on either.
    EXPECT_TRUE(tela_.numeroNF.isEmpty());
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 0);
}

// The NFC-e reaches its authority only in the normal and the offline modes:
// any other is refused before the movement takes a number, so that no note
// is left numbered, unsent and recorded as authorised.
TEST_F(EmissaoNfce, FormaQueANfceNaoEnviaRecusadaAntesDeNumerar) {
    for (const char* forma : {"teContingencia", "teSVCAN", "teSCAN"}) {
        SCOPED_TRACE(forma);
        // The messages are cleared in every pass, otherwise the text from the first mode would
        // satisfy the check for the next.
        respostas_.pedidos.clear();
        // The mode is looked up by name, so the test does not depend on the order of the list.
        tela_.formaEmissao = int(FormasEmissao().indexOf(QString::fromLatin1(forma)));
        // Reason and time are filled in so that a missing one cannot be the cause of the refusal.
        tela_.motivoContingencia = QStringLiteral("Problemas técnicos com a rede");
        tela_.dataHoraContingencia = QStringLiteral("12/12/2026 10:00:00");
        EXPECT_FALSE(EmitirNfce(tela_));
        EXPECT_TRUE(respostas_.algumContem(
            QStringLiteral(", as opções para uso disponibilizada pelo sistema é NORMAL ou OFF-Line!")));
        EXPECT_EQ(cabecalho(QStringLiteral("nf")), QString());
        EXPECT_TRUE(tela_.numeroNF.isEmpty());
        EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 0);
        EXPECT_EQ(valor(QStringLiteral("select count(*) from danfe")), QStringLiteral("0"));
    }
}

// The authority authorised but the record cannot be written: the answer's
// unit is undone and the user told so (the issue fails); once the record
// can be written, the next attempt consults and records it authorised.
TEST_F(EmissaoNfce, RegistroQueNaoGravaFalhaAUnidadeEAvisa) {
    // Both triggers are needed because the record may reach "Autorizado" by insertion or by
    // update. Other states still pass, so it is precisely the authorised answer that cannot be
    // written.
    for (const char* momento : {"insert", "update"})
        sql(QStringLiteral("create trigger danfe_recusa_%1 before %1 on danfe for each row "
                           "if new.autorizacao='Autorizado' then signal sqlstate '45000' set message_text='recusado'; "
                           "end if")
                .arg(QString::fromLatin1(momento)));
    EXPECT_FALSE(EmitirNfce(tela_));
    // The note did reach the authority, so the failure lies after the answer and not before the
    // send.
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 1);
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("não foi possível gravar o retorno da nota fiscal no movimento")));
    EXPECT_NE(danfe(QStringLiteral("autorizacao")), QStringLiteral("Autorizado"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from danfe where autorizacao='Autorizado'")), QStringLiteral("0"));

    sql(QStringLiteral("drop trigger danfe_recusa_insert"));
    sql(QStringLiteral("drop trigger danfe_recusa_update"));
    // With the triggers gone the same screen record is issued again; the status comes from a
    // consultation, and the send count below stays at 1.
    ASSERT_TRUE(EmitirNfce(tela_)) << respostas_.pedidos.value(respostas_.pedidos.size() - 1).texto.toStdString();
    EXPECT_EQ(danfe(QStringLiteral("autorizacao")), QStringLiteral("Autorizado"));
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 1) << "consulted, not sent again";
}

// The record says "Autorizado" only when the authority authorised.
TEST(StatusEnvioNfce, AutorizadoSoComAutorizacao) {
    // The indexes are taken from the list by name; the bare 0 and 1 in the cases are positions in
    // that same list.
    const int offline = int(FormasEmissao().indexOf(QStringLiteral("teOffLine")));
    const int svcan = int(FormasEmissao().indexOf(QStringLiteral("teSVCAN")));
    struct {
        int forma, cStat;
        const char* motivo;
        const char* status;
    } casos[] = {
        {0, 100, "Autorizado o uso da NF-e", "Autorizado"},
        {svcan, 0, "", "Pendente Autorização"},
        {1, 0, "", "Pendente Autorização"},
        {offline, 0, "", "NFCEOFFLINE"},
        {offline, 100, "Autorizado o uso da NF-e", "Autorizado"},
        {offline, 225, "Rejeicao: Falha no Schema XML", "NFCEOFFLINE"},
        {0, 301, "Uso Denegado: Irregularidade fiscal do emitente", "Denegada"},
        {0, 225, "Rejeicao: Falha no Schema XML", "Pendente Autorização"},
        {0, 0, "", "Pendente Autorização"},
    };
    // An authorisation wins even in offline mode. A rejection with 225 leaves an offline note as
    // NFCEOFFLINE but a normal one pending, and 301 is recorded as denied. A contingency mode
    // without an answer stays pending: having been issued is not enough to count as authorised.
    for (const auto& c : casos)
        EXPECT_EQ(StatusEnvioNfce(c.forma, c.cStat, QString::fromUtf8(c.motivo)), QString::fromUtf8(c.status))
            << c.forma << ' ' << c.cStat;
}

// Issued and authorised: record, backup file, movement marks and the
// document's ICMS on the movement; what the authority received is valid.
TEST_F(EmissaoNfce, AutorizadaGravaRegistroBackupEMovimento) {
    // The receivable's document is the sale's number plus "-F01"; it is there to show that the
    // note's number is copied to the sale's accounts as well.
    sql(QStringLiteral("insert into recpag (empresa,documento,cliente,tipolancamento,valorprevisto) values "
                       "('LOJA','VN-00000001/26-F01','CONSUMIDOR','NORMAL',100)"));
    ASSERT_TRUE(EmitirNfce(tela_)) << respostas_.pedidos.value(0).texto.toStdString();
    EXPECT_EQ(tela_.numeroNF, QStringLiteral("000001"));
    EXPECT_EQ(cabecalho(QStringLiteral("nf")), QStringLiteral("000001"));
    EXPECT_EQ(cabecalho(QStringLiteral("modelo")), QStringLiteral("65"));
    EXPECT_EQ(cabecalho(QStringLiteral("tiponota")), QStringLiteral("E"));
    EXPECT_FALSE(cabecalho(QStringLiteral("emissao")).isEmpty());
    EXPECT_EQ(valor(QStringLiteral("select nf from recpag where documento='VN-00000001/26-F01'")), QStringLiteral("000001"));
    EXPECT_EQ(danfe(QStringLiteral("autorizacao")), QStringLiteral("Autorizado"));
    // The record keeps the number with eight digits, while the header and the screen use six.
    EXPECT_EQ(danfe(QStringLiteral("notafiscal")), QStringLiteral("00000001"));
    EXPECT_FALSE(danfe(QStringLiteral("datahora")).isEmpty());
    // The field holds the key followed by "-nfe"; the bare 44 characters also name the backup file
    // checked below.
    const QString chave = danfe(QStringLiteral("danfe")).left(44);
    ASSERT_EQ(chave.size(), 44);
    // The stored XML carries the authority's protocol, so it is the answered document and not just
    // the signed one that was sent.
    EXPECT_TRUE(danfe(QStringLiteral("xmlx")).contains(QStringLiteral("<nProt>")));
    EXPECT_TRUE(QFileInfo::exists(pasta_->caminho(QStringLiteral("nfe/Backup/") + chave + QStringLiteral("-nfe.xml"))));
    EXPECT_EQ(cabecalho(QStringLiteral("ValorBCIcms")).toDouble(), 0.0);
    EXPECT_EQ(impressoes_.size(), 1);
    const auto reqs = sefaz_->requisicoes();
    ASSERT_FALSE(reqs.isEmpty());
    for (const auto& r : reqs) {
        EXPECT_TRUE(r.schemaValido) << r.mensagem.toStdString() << " " << r.errosSchema.join(u'\n').toStdString();
        // Not every kind of request needs a signature, so it is verified where one is present,
        // while the schema check applies to all of them.
        if (r.assinada) EXPECT_TRUE(r.assinaturaValida) << r.mensagem.toStdString();
    }
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 1);

    // Pressing create-and-send again only prints it again.
    impressoes_.clear();
    // The second call finds the authorised record: one more printout, and the number of sends
    // stays at 1.
    ASSERT_TRUE(EmitirNfce(tela_));
    EXPECT_EQ(impressoes_.size(), 1);
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 1);
}

// The document's ICMS figures go back onto the header and the lines.
TEST_F(EmissaoNfce, IcmsDoDocumentoVoltaAoMovimento) {
    sql(QStringLiteral("update empresa set siglaestado='BA'"));
    // The line of 100 with its base reduced by 10% gives a base of 90, and 18% of that is 16.20.
    // Both figures must return to the sale's line and not stay in the XML alone.
    sql(QStringLiteral("update vendadet set sittrib='000', icms=18, ReducaoBase=10"));
    tela_.crt = QStringLiteral("3");
    ASSERT_TRUE(EmitirNfce(tela_)) << respostas_.pedidos.value(0).texto.toStdString();
    EXPECT_EQ(danfe(QStringLiteral("autorizacao")), QStringLiteral("Autorizado"));
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select ValorBCIcms from vendadet")).toDouble(), 90);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select ValorIcms from vendadet")).toDouble(), 16.2);
    EXPECT_TRUE(danfe(QStringLiteral("xmlx")).contains(QStringLiteral("<vBC>90.00</vBC>")));
}

TEST_F(EmissaoNfce, NumeracaoPulaNotasJaGravadasEReusaONumero) {
    // Occupies number 1 for another movement. Its key carries 65 in positions 21 and 22, where the
    // access key holds the document model.
    sql(QStringLiteral("insert into danfe (empresa,notafiscal,danfe,tiponfcnfe,numero) values "
                       "('LOJA','00000001','29261212345678000195650010000000011000000010-nfe','NFC','VN-X')"));
    // Answering no stops the issue after the number has been taken and before a record is written,
    // which is the state the next attempt has to pick up.
    responde(QStringLiteral("deseja continuar?"), QStringLiteral("NAO"));
    tela_.formaEmissao = 8;  // offline
    tela_.motivoContingencia = QStringLiteral("Sem acesso a internet");
    tela_.dataHoraContingencia = QStringLiteral("12/12/2026 10:00:00");
    EXPECT_FALSE(EmitirNfce(tela_)) << "the contingency question answered no";
    EXPECT_EQ(tela_.numeroNF, QStringLiteral("000002")) << "number 1 is taken by a model-65 record";
    EXPECT_EQ(cabecalho(QStringLiteral("nf")), QStringLiteral("000002"));
    EXPECT_EQ(cabecalho(QStringLiteral("tiponota")), QStringLiteral("E"));
    // The row counted is the one inserted above; the abandoned attempt added none.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from danfe")), QStringLiteral("1"));
    // The next attempt builds with the same number.
    respostas_.roteiro.clear();
    // The old script is discarded first, so the same question can now be answered yes.
    responde(QStringLiteral("deseja continuar?"), QStringLiteral("SIM"));
    responde(QStringLiteral("deseja sair da contingência?"), QStringLiteral("NAO"));
    ASSERT_TRUE(EmitirNfce(tela_));
    // The number already on the header is used again; taking a new one would leave a gap at 2.
    EXPECT_EQ(tela_.numeroNF, QStringLiteral("000002"));
    EXPECT_EQ(danfe(QStringLiteral("notafiscal")), QStringLiteral("00000002"));
}

TEST_F(EmissaoNfce, OfflineImprimeDuasVezesENaoEnvia) {
    // Position 8 in the list is the offline mode, which the XML below states as tpEmis 9: list
    // positions start at zero and lie one below the code.
    tela_.formaEmissao = 8;
    tela_.motivoContingencia = QStringLiteral("Sem acesso a internet");
    tela_.dataHoraContingencia = QStringLiteral("12/12/2026 10:00:00");
    responde(QStringLiteral("deseja continuar?"), QStringLiteral("SIM"));
    // With this answer the mode stays offline after the note is issued.
    responde(QStringLiteral("deseja sair da contingência?"), QStringLiteral("NAO"));
    ASSERT_TRUE(EmitirNfce(tela_));
    // Two copies, both straight to the printer.
    EXPECT_EQ(impressoes_, (QList<bool>{false, false}));
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 0);
    EXPECT_EQ(danfe(QStringLiteral("autorizacao")), QStringLiteral("NFCEOFFLINE"));
    const QString xml = danfe(QStringLiteral("xmlx"));
    EXPECT_TRUE(xml.contains(QStringLiteral("<tpEmis>9</tpEmis>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<xJust>Sem acesso a internet</xJust>")));
    // The time typed day first is written in ISO form; the comparison stops after the seconds, so
    // a time zone suffix does not matter.
    EXPECT_TRUE(xml.contains(QStringLiteral("<dhCont>2026-12-12T10:00:00")));
    // The note is signed although it was not sent, so the stored XML can be transmitted later as
    // it stands.
    EXPECT_TRUE(VerificaAssinaturaXml(xml.toUtf8()));
    EXPECT_EQ(cabecalho(QStringLiteral("tiponota")), QStringLiteral("E"));
    // A note issued offline is printed twice again.
    impressoes_.clear();
    ASSERT_TRUE(EmitirNfce(tela_));
    EXPECT_EQ(impressoes_.size(), 2);

    // While a day's offline notes are sent, nothing is printed.
    sql(QStringLiteral("delete from danfe"));
    // A second movement is prepared and the offline fields are typed again for it, so the one
    // difference from the first issue is the batch flag.
    venda(QStringLiteral("VN-00000002/26"));
    tela_.formaEmissao = 8;
    tela_.motivoContingencia = QStringLiteral("Sem acesso a internet");
    tela_.dataHoraContingencia = QStringLiteral("12/12/2026 10:00:00");
    tela_.enviandoLote = true;
    impressoes_.clear();
    ASSERT_TRUE(EmitirNfce(tela_));
    EXPECT_TRUE(impressoes_.isEmpty());
}

TEST_F(EmissaoNfce, SemInternetOfereceContingencia) {
    // With the authority stopped the issue cannot reach it, and the program offers the offline
    // mode by itself.
    sefaz_->para();
    responde(QStringLiteral("deseja entrar em contingência?"), QStringLiteral("SIM"));
    responde(QStringLiteral("deseja continuar?"), QStringLiteral("SIM"));
    ASSERT_TRUE(EmitirNfce(tela_));
    EXPECT_EQ(FormasEmissao().value(tela_.formaEmissao), QStringLiteral("teOffLine"));
    // The reason is supplied by the program; the test typed none.
    EXPECT_EQ(tela_.motivoContingencia, QStringLiteral("Sem acesso a internet"));
    EXPECT_EQ(danfe(QStringLiteral("autorizacao")), QStringLiteral("NFCEOFFLINE"));
    // Because the changed mode is saved, the next notes of this company also start offline until
    // someone leaves the contingency.
    EXPECT_EQ(LerConfiguracao(TelaFiscal::Nfce, QStringLiteral("LOJA")).formaEmissao, tela_.formaEmissao)
        << "the mode stays in the settings";
}

// A movement with a number and no record, whose XML lies in the backup
// folder, gets its record back and is only printed.
TEST_F(EmissaoNfce, RegistroRecuperadoDoBackupSoReimprime) {
    // The first issue is what puts the XML into the backup folder and the number on the header.
    ASSERT_TRUE(EmitirNfce(tela_));
    const QString chave = danfe(QStringLiteral("danfe")).left(44);
    sql(QStringLiteral("delete from danfe"));
    // The screen record holds its own copy of the row, so it is emptied too; otherwise the issue
    // could still work from the deleted record.
    tela_.registro = RegistroDanfe();
    impressoes_.clear();
    ASSERT_TRUE(EmitirNfce(tela_));
    EXPECT_EQ(danfe(QStringLiteral("autorizacao")), QStringLiteral("Autorizado"));
    EXPECT_EQ(danfe(QStringLiteral("danfe")), chave + QStringLiteral("-nfe"));
    EXPECT_EQ(impressoes_.size(), 1);
    // The one send belongs to the first issue; the recovery read the file and did not transmit
    // again.
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 1);
}

TEST_F(EmissaoNfce, NcmDoMovimento) {
    // Lengths of 2, 8 and 9 are accepted; an empty code and one of four digits are refused.
    const struct { const char* ncm; bool aceito; } casos[] = {
        {"22", true}, {"22030000", true}, {"220300001", true}, {"", false}, {"2203", false},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.ncm);
        sql(QStringLiteral("update estoque set ncm='%1'").arg(QString::fromLatin1(k.ncm)));
        EXPECT_EQ(VerificaNcmMovimento(tela_), k.aceito);
    }
    // A removed line does not count.
    sql(QStringLiteral("update estoque set ncm='' where codigo='P1'"));
    // The product's code is blank again, so acceptance can come only from skipping the line marked
    // R.
    sql(QStringLiteral("update vendadet set tipo='R'"));
    EXPECT_TRUE(VerificaNcmMovimento(tela_));
    // The refusal's log line names what was found after a colon.
    const QStringList log = detalhesLog();
    // Two of the cases above were refused, the empty code and 2203, and each leaves one log line.
    // Accepted codes and the removed line leave none.
    EXPECT_TRUE(log.filter(QStringLiteral(" empresa LOJA não foi possível emitir NFCe: foi verificado na lista de itens da "
                                          "nota código(s) com o NCM/NBS diferente do permitido(2,8 ou 9) ou em branco, Vá no"))
                    .size() == 2)
        << log.join(u'\n').toStdString();
}

// The progress window tells each step of the issue as it happens.
TEST_F(EmissaoNfce, ProgressoContaCadaPasso) {
    QStringList passos;
    // The hook gets other actions too; just the texts of "andamento" are kept, so the list
    // compared below holds the steps alone.
    JanelaProgressoGancho = [&passos](const QString&, const QString& acao, const QString& texto, int, int) {
        if (acao == u"andamento") passos << texto;
    };
    ASSERT_TRUE(EmitirNfce(tela_)) << mensagens().toStdString();
    // The whole list is compared, so a missing, repeated or reordered step fails the test.
    EXPECT_EQ(passos, (QStringList{QStringLiteral("Adicionando itens da nota..."), QStringLiteral("Totalizando nota..."),
                                   QStringLiteral("Informando pagamentos..."), QStringLiteral("Enviando dados sefaz...")}));
}

// A service order's lines are in osdet: the check reads them there.
TEST_F(EmissaoNfce, NcmDaOrdemDeServicoNaSuaTabela) {
    sql(QStringLiteral("update estoque set ncm='' where codigo='P1'"));
    // With no sale lines left, a check that still read `vendadet` would find nothing wrong and
    // accept; the refusal below therefore proves that `osdet` was read.
    sql(QStringLiteral("delete from vendadet"));
    venda(QStringLiteral("OS-00000001/26"), QStringLiteral("os"));
    EXPECT_FALSE(VerificaNcmMovimento(tela_));
    sql(QStringLiteral("update estoque set ncm='22030000'"));
    EXPECT_TRUE(VerificaNcmMovimento(tela_));
}

TEST_F(EmissaoNfce, ItensETotaisDoDocumento) {
    sql(QStringLiteral("delete from vendadet"));
    // Three units at 10 with a discount of 2 on each unit: the document shows 6 for the line.
    const QString l1 = linha(tela_.numeroDocumento, QStringLiteral("venda"), QStringLiteral("P1"), 3, 10);
    sql(QStringLiteral("update vendadet set vldesconto=2 where recno=") + l1);
    const QString l2 = linha(tela_.numeroDocumento, QStringLiteral("venda"), QStringLiteral("P1"), 3, 10);
    // A surcharge of 10% raises the unit price from 10 to 11, and three units make 33. The
    // supplier's code has seven digits, too few for a GTIN, so the note must say "SEM GTIN".
    sql(QStringLiteral("update vendadet set acrescimo=10, codigofornecedor='1234567', lote='L1' where recno=") + l2);
    // The expiry date is found by company, product and lot, and reaches the item's description as
    // a small table with the day first.
    sql(QStringLiteral("insert into validade (empresa,codigo,lote,validade) values ('LOJA','P1','L1','2027-05-01')"));
    // Deliberately different from the 67 expected below, to show that the header's total is not
    // used.
    sql(QStringLiteral("update venda set total=100"));
    // The document is built directly here, without the step that takes a number, so the test
    // supplies one.
    tela_.numeroNF = QStringLiteral("000007");
    tela_.freteValor = QStringLiteral("10");
    nfe::Documento d;
    ASSERT_TRUE(MontaDocumentoNfce(tela_, false, d)) << respostas_.pedidos.value(0).texto.toStdString();
    ASSERT_EQ(d.itens.size(), 2);
    // 3 units times 2 of discount; the field in the sale's line is per unit.
    EXPECT_EQ(d.itens[0].vDesc, Dinheiro::deDouble(6));
    EXPECT_EQ(d.itens[1].vUnCom, Decimal10::deDouble(11));
    EXPECT_EQ(d.itens[1].vProd, Dinheiro::deDouble(33));
    EXPECT_EQ(d.itens[1].cEAN, QStringLiteral("SEM GTIN"));
    EXPECT_TRUE(d.itens[1].xProd.contains(QStringLiteral("Lote        |  DtVal")));
    EXPECT_TRUE(d.itens[1].xProd.contains(QStringLiteral("        L1 | 01/05/2027")));
    EXPECT_EQ(d.total.vDesc, Dinheiro::deDouble(6)) << "the line discounts";
    // The note's total is the sum the authority makes of its own totals
    // (63,00 of goods less 6,00 of discounts plus the typed freight),
    // whatever the sale's header holds.
    EXPECT_EQ(d.total.vNF, Dinheiro::deDouble(67)) << "typed freight adds to the total";
    EXPECT_EQ(d.total.vFrete, Dinheiro::deDouble(10));
    // Without receivables one payment covers the note, and it takes the computed 67, not the
    // header's 100.
    ASSERT_EQ(d.pagamentos.size(), 1) << "no receivables: cash for the whole note";
    EXPECT_EQ(d.pagamentos[0].tPag, QStringLiteral("01"));
    EXPECT_EQ(d.pagamentos[0].vPag, Dinheiro::deDouble(67));

    // Line discounts of 1 and 2 on single units add to 3.
    sql(QStringLiteral("update vendadet set qtde=1, vldesconto=1 where recno=") + l1);
    sql(QStringLiteral("update vendadet set qtde=1, vldesconto=2 where recno=") + l2);
    ASSERT_TRUE(MontaDocumentoNfce(tela_, false, d));
    EXPECT_EQ(d.total.vDesc, Dinheiro::deDouble(3));

    // A read-only freight means it was already spread over the lines, so it must not be added a
    // second time. The total is 21 - 5 + 10 = 26.
    tela_.freteSomenteLeitura = true;
    sql(QStringLiteral("update venda set descontototal=5"));
    // The line discounts are cleared so that the header's 5 is the one discount left and can be
    // told apart in the total.
    sql(QStringLiteral("update vendadet set vldesconto=0"));
    ASSERT_TRUE(MontaDocumentoNfce(tela_, false, d));
    // 21,00 of goods less the header's discount plus the freight once.
    EXPECT_EQ(d.total.vNF, Dinheiro::deDouble(26)) << "freight already on the lines";
    EXPECT_EQ(d.total.vDesc, Dinheiro::deDouble(5)) << "the header discount";
}

TEST_F(EmissaoNfce, CodigoDeBarrasSoComGtinValido) {
    // Turns on the setting that lets the supplier's code go out as the bar code; the cases then
    // show which codes qualify.
    sql(QStringLiteral("insert into cfblob (nome, status) values ('nfceenviarcodfornecedor','T')"));
    sql(QStringLiteral("insert into seriecp (empresa,codigo,codigobarra,numero) values ('LOJA','P1','78912345','CP-1')"));
    // The first code has 13 digits and a right check digit: the weighted sum of the first twelve
    // is 135, which needs a 5. The others fail: seven digits, a letter inside, and 78912345, whose
    // sum is 78 and would need a 2 at the end. A code that fails is replaced, not sent as typed.
    const struct { const char* codigo; const char* cEAN; } casos[] = {
        {"7891234567895", "7891234567895"}, {"1234567", "SEM GTIN"}, {"78912A45678", "SEM GTIN"}, {"78912345", "SEM GTIN"},
    };
    tela_.numeroNF = QStringLiteral("000007");
    for (const auto& k : casos) {
        SCOPED_TRACE(k.codigo);
        sql(QStringLiteral("update vendadet set codigofornecedor='%1'").arg(QString::fromLatin1(k.codigo)));
        nfe::Documento d;
        ASSERT_TRUE(MontaDocumentoNfce(tela_, false, d));
        EXPECT_EQ(d.itens[0].cEAN, QString::fromLatin1(k.cEAN));
    }
}

TEST_F(EmissaoNfce, SeriaisNaDescricaoDoItem) {
    sql(QStringLiteral("insert into cfblob (nome, status) values ('nfeexibirseriaisitens','T')"));
    // Both serials are tied to this sale by its number; the single argument fills both places.
    sql(QStringLiteral("insert into serievn (empresa,codigo,codigobarra,numero) values ('LOJA','P1','S1','%1'),"
                       "('LOJA','P1','S2','%1')").arg(tela_.numeroDocumento));
    tela_.numeroNF = QStringLiteral("000007");
    nfe::Documento d;
    ASSERT_TRUE(MontaDocumentoNfce(tela_, false, d));
    // With the option on, the serials follow the product's name after a line break, joined by a
    // bar.
    EXPECT_EQ(d.itens[0].xProd, QStringLiteral("PRODUTO P1\r\nSeriais: S1 | S2"));
}

TEST_F(EmissaoNfce, PagamentosPelasContasAReceber) {
    // The card form has everything the payment group needs, the network and its CNPJ with
    // punctuation; the cash form leaves those null.
    sql(QStringLiteral("insert into formapag (descricao, tipopagamento, TefRedeCartao, cgc) values "
                       "('Cartão Visa Crédito','CRÉDITO','REDE','11.222.333/0001-81'),('Dinheiro','',NULL,NULL)"));
    // The receivables of 40 and 60 make up the sale of 100. The first is paid today, the second
    // has no payment date, which is what makes the note a term sale.
    sql(QStringLiteral("insert into recpag (empresa,documento,cliente,tipolancamento,valorprevisto,formapagamento,"
                       "datapagamento,numerodocumento) values "
                       "('LOJA','VN-00000001/26-F01','CONSUMIDOR','NORMAL',40,'Cartão Visa Crédito',curdate(),'AUT1'),"
                       "('LOJA','VN-00000001/26-F02','CONSUMIDOR','NORMAL',60,'Dinheiro',NULL,'')"));
    tela_.numeroNF = QStringLiteral("000007");
    nfe::Documento d;
    ASSERT_TRUE(MontaDocumentoNfce(tela_, false, d)) << respostas_.pedidos.value(0).texto.toStdString();
    ASSERT_EQ(d.pagamentos.size(), 2);
    const nfe::Pagamento& cartao = d.pagamentos[0];
    EXPECT_EQ(cartao.tPag, QStringLiteral("03"));
    EXPECT_EQ(cartao.tpIntegra, 1);
    EXPECT_EQ(cartao.tBand, QStringLiteral("01"));
    // The CNPJ is sent as bare digits.
    EXPECT_EQ(cartao.cardCNPJ, QStringLiteral("11222333000181"));
    // The authorisation code comes from the receivable's `numerodocumento`.
    EXPECT_EQ(cartao.cAut, QStringLiteral("AUT1"));
    // The mark sits on the paid card entry too: one open receivable turns the whole note into
    // term.
    EXPECT_EQ(cartao.indPag, 1) << "the second receivable is not paid: term";
    EXPECT_EQ(d.pagamentos[1].tPag, QStringLiteral("01"));
}

TEST_F(EmissaoNfce, DenegadaCanceladaMantendoOuApagandoOMovimento) {
    for (const bool manter : {true, false}) {
        SCOPED_TRACE(manter ? "mantém" : "apaga");
        // Both passes count rows over whole tables, so the first one's sale and record must be
        // gone before the second starts.
        sql(QStringLiteral("delete from venda"));
        sql(QStringLiteral("delete from vendadet"));
        sql(QStringLiteral("delete from danfe"));
        venda(manter ? QStringLiteral("VN-00000010/26") : QStringLiteral("VN-00000011/26"));
        // The send is answered with 301, the status recorded as "Denegada".
        sefaz_->roteiro(QStringLiteral("enviNFe"), {104, 301, 0});
        // The authority's consultation tells the same denial.
        sefaz_->roteiro(QStringLiteral("consSitNFe"), {301, 0, 0});
        // A second identical answer is queued, so a repeated consultation hears the same denial
        // and not a default one.
        sefaz_->roteiro(QStringLiteral("consSitNFe"), {301, 0, 0});
        // An answer left from the first pass would otherwise decide the second.
        respostas_.roteiro.clear();
        responde(QStringLiteral("Manter a venda para reemitir"), manter ? QStringLiteral("SIM") : QStringLiteral("NAO"));
        // Taken before the issue, because the denial moves the sale to another number and the old
        // one is needed to find the cancelled copy.
        const QString numero = tela_.numeroDocumento;
        // A denial is judged by what it leaves: the mark and the movement.
        (void)EmitirNfce(tela_);
        EXPECT_EQ(valor(QStringLiteral("select autorizacao from danfe")), QStringLiteral("Denegada"));
        // The cancelled copy has a CV number and keeps the sale's original number in `placa`,
        // which is how it is found here.
        const QString cv = valor(QStringLiteral("select numero from venda where placa='%1'").arg(numero));
        EXPECT_TRUE(cv.startsWith(u"CV")) << cv.toStdString();
        EXPECT_EQ(valor(QStringLiteral("select tipo from venda where numero='%1'").arg(cv)), QStringLiteral("C"));
        EXPECT_EQ(valor(QStringLiteral("select numero from danfe")), cv);
        // Type 1 is the live sale: one remains when the user keeps it for a new note, none when it
        // is dropped.
        EXPECT_EQ(valor(QStringLiteral("select count(*) from venda where tipo='1'")), manter ? QStringLiteral("1") : QStringLiteral("0"));
        EXPECT_EQ(pedidosDe(QStringLiteral("envEvento")), 0) << "a denied note sends no event";
    }
}

TEST_F(EmissaoNfce, CancelamentoMotivoEMovimentoMantido) {
    // Two receivables of 50 without a note number, to follow what the cancellation does to the
    // accounts of a sale that is kept.
    sql(QStringLiteral("insert into recpag (empresa,documento,cliente,tipolancamento,valorprevisto,nf) values "
                       "('LOJA','VN-00000001/26-F01','CONSUMIDOR','NORMAL',50,''),"
                       "('LOJA','VN-00000001/26-F02','CONSUMIDOR','NORMAL',50,'')"));
    ASSERT_TRUE(EmitirNfce(tela_));
    tela_.manterNota = true;
    // The first reason is long enough, fifteen characters, but all spaces; the second has
    // fourteen, one short. Each must get its own message.
    const struct { const char* motivo; bool aceito; const char* mensagem; } casos[] = {
        {"               ", false, "Motivo do concelamento não pode ficar em branco !!!"},
        {"12345678901234", false, "Preencha pelo menos 15 caracteres no motivo do cancelamento!"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.motivo);
        respostas_.pedidos.clear();
        tela_.motivoCancelamento = QString::fromLatin1(k.motivo);
        responde(QStringLiteral("tem certeza que deseja cancelar"), QStringLiteral("SIM"));
        EXPECT_EQ(CancelamentoSiga(tela_), k.aceito);
        EXPECT_TRUE(respostas_.algumContem(QString::fromUtf8(k.mensagem)));
    }
    // Neither refused reason reached the authority.
    EXPECT_EQ(pedidosDe(QStringLiteral("envEvento")), 0);
    // Exactly fifteen characters, the shortest reason accepted.
    tela_.motivoCancelamento = QStringLiteral("123456789012345");
    ASSERT_TRUE(CancelamentoSiga(tela_));
    EXPECT_EQ(pedidosDe(QStringLiteral("envEvento")), 1);
    EXPECT_EQ(danfe(QStringLiteral("autorizacao")), QString()) << "the record moved to the cancelled copy";
    EXPECT_EQ(valor(QStringLiteral("select autorizacao from danfe")), QStringLiteral("Cancelada"));
    const QString cv = valor(QStringLiteral("select numero from venda where tipo='C'"));
    EXPECT_TRUE(cv.startsWith(u"CV"));
    EXPECT_EQ(valor(QStringLiteral("select numero from danfe")), cv);
    // The kept sale gets a new VN number, since its old one went with the cancelled copy, and its
    // note number is blank so that it can be issued again.
    const QString novo = valor(QStringLiteral("select numero from venda where tipo='1'"));
    EXPECT_TRUE(novo.startsWith(u"VN") && novo != tela_.numeroDocumento) << novo.toStdString();
    EXPECT_EQ(valor(QStringLiteral("select nf from venda where numero='%1'").arg(novo)), QString());
    // The receivables follow the kept sale: their documents change to the new number and keep the
    // endings F01 and F02.
    EXPECT_EQ(banco().consulta(QStringLiteral("select documento from recpag order by documento")),
              (QStringList{novo + QStringLiteral("-F01"), novo + QStringLiteral("-F02")}));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recpag where nf<>''")), QStringLiteral("0"));
    for (const auto& r : sefaz_->requisicoes()) EXPECT_TRUE(r.schemaValido) << r.errosSchema.join(u'\n').toStdString();
}

// The authority accepted the cancellation but the movement could not be
// handled: a second attempt is answered "duplicate event" (573) and, on the
// user's word, finishes the movement instead of being stuck forever.
TEST_F(EmissaoNfce, CancelamentoAceitoComMovimentoQueFalhouTerminaNaNovaTentativa) {
    ASSERT_TRUE(EmitirNfce(tela_));
    tela_.manterNota = true;
    tela_.motivoCancelamento = QStringLiteral("cliente desistiu da compra");
    responde(QStringLiteral("tem certeza que deseja cancelar"), QStringLiteral("SIM"));
    // The trigger rejects the change to type C, so the authority accepts the event and the
    // movement then fails, which is the state this test needs.
    sql(QStringLiteral("create trigger zv_trava_cancelada before update on venda for each row begin "
                       "if new.tipo='C' then signal sqlstate '45000' set message_text='venda travada'; end if; end"));
    EXPECT_FALSE(CancelamentoSiga(tela_));
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("a nota foi cancelada mas o movimento não pôde ser tratado")));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from venda where tipo='C'")), QStringLiteral("0")) << "nothing half done";
    sql(QStringLiteral("drop trigger zv_trava_cancelada"));

    // Not confirmed: the movement stays as it is.
    respostas_.pedidos.clear();
    // No answer was scripted for the new question, so it is not confirmed. The user still learns
    // that the authority has the note as cancelled.
    EXPECT_FALSE(CancelamentoSiga(tela_));
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("O documento encontra-se cancelado na sefaz: ")));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from venda where tipo='C'")), QStringLiteral("0"));

    responde(QStringLiteral("deseja continuar e realizar o cancelamento no movimento de estoque?"), QStringLiteral("SIM"));
    ASSERT_TRUE(CancelamentoSiga(tela_));
    // One event for every attempt: the accepted one and the two answered as duplicates. The
    // finishing run asks the authority again before it touches the movement.
    EXPECT_EQ(pedidosDe(QStringLiteral("envEvento")), 3);
    const QString cv = valor(QStringLiteral("select numero from venda where tipo='C'"));
    EXPECT_TRUE(cv.startsWith(u"CV")) << cv.toStdString();
    // The record is tied to the cancelled copy and marked, the same result as a cancellation that
    // went through at once.
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',numero,autorizacao) from danfe")), cv + QStringLiteral("|Cancelada"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from venda where tipo='1'")), QStringLiteral("1")) << "kept for a new note";
}

TEST_F(EmissaoNfce, OrdemDeServicoAbandonadaViraVendaCancelada) {
    sql(QStringLiteral("delete from venda"));
    sql(QStringLiteral("delete from vendadet"));
    // The service order has its own header and line tables, `os` and `osdet`.
    venda(QStringLiteral("OS-00000001/26"), QStringLiteral("os"));
    ASSERT_TRUE(EmitirNfce(tela_)) << respostas_.pedidos.value(0).texto.toStdString();
    // Chooses to drop the movement; nothing is kept to be issued again.
    tela_.apagarNota = true;
    tela_.motivoCancelamento = QStringLiteral("cliente desistiu da compra");
    responde(QStringLiteral("tem certeza que deseja cancelar"), QStringLiteral("SIM"));
    ASSERT_TRUE(CancelamentoSiga(tela_));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from os")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from osdet")), QStringLiteral("0"));
    // The order leaves its own tables and is kept as a cancelled sale, with its line copied to
    // `vendadet` and the record pointing to the new number.
    const QString cv = valor(QStringLiteral("select numero from venda where tipo='C'"));
    EXPECT_TRUE(cv.startsWith(u"CV"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet where numero='%1' and tipo='C'").arg(cv)), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("select numero from danfe")), cv);
    EXPECT_EQ(valor(QStringLiteral("select autorizacao from danfe")), QStringLiteral("Cancelada"));
}

TEST_F(EmissaoNfce, CartaDeCorrecao) {
    ASSERT_TRUE(EmitirNfce(tela_));
    tela_.nota = NotaNfce::CartaCorrecao;
    tela_.cartaCorrecao = QStringLiteral("Endereço d'Ávila do destinatário");
    // The general issue call is used here: it hands over to the correction letter, which is
    // refused for model 65 before any event is sent.
    EXPECT_FALSE(EmitirNfce(tela_));
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("Não existe Carta de Correção para NFC-e!")));
    EXPECT_EQ(pedidosDe(QStringLiteral("envEvento")), 0);

    // An NF-e movement: the letter goes and its row keeps the apostrophe.
    sql(QStringLiteral("update venda set modelo='55'"));
    // The letter's own function is called, with the sale's model changed to 55, so the refusal
    // does not apply.
    ASSERT_TRUE(EnviarCartaCorrecaoNfce(tela_));
    EXPECT_EQ(valor(QStringLiteral("select correcao from danfecc")), tela_.cartaCorrecao);
    EXPECT_EQ(valor(QStringLiteral("select nseqevento from danfecc")), QStringLiteral("1"));
    // Nineteen is the last sequence number the program allows; with it already stored the next
    // letter is refused.
    sql(QStringLiteral("update danfecc set nseqevento=19"));
    respostas_.pedidos.clear();
    EXPECT_FALSE(EnviarCartaCorrecaoNfce(tela_));
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("Limite de envios de Carta de Correção por Nota Fiscal alcançado: 19 envios.")));

    // A service order's NF-e: its model is read from its own header, not
    // from a sale, so the letter is not refused as an NFC-e's.
    sql(QStringLiteral("update danfecc set nseqevento=1"));
    sql(QStringLiteral("delete from venda"));
    venda(QStringLiteral("OS-00000001/26"), QStringLiteral("os"));
    sql(QStringLiteral("update os set modelo='55'"));
    sql(QStringLiteral("update danfe set numero='OS-00000001/26'"));
    tela_.numeroDocumento = QStringLiteral("OS-00000001/26");
    // The screen record is loaded again so that it describes the row now tied to the service
    // order.
    tela_.registro = LeRegistroPorRecno(valor(QStringLiteral("select recno from danfe")));
    respostas_.pedidos.clear();
    (void)EnviarCartaCorrecaoNfce(tela_);  // what the stand-in answers is not the point here
    EXPECT_FALSE(respostas_.algumContem(QStringLiteral("Não existe Carta de Correção para NFC-e!")));
}

TEST_F(EmissaoNfce, ReferenciasETransporte) {
    ReferenciaNota r;
    r.tipo = QStringLiteral("NF-e");
    r.chave = QStringLiteral("29261212345678000195650010000000071000000070");
    // With the first argument true the key may be cited by one movement only, so VN-2 is refused.
    // With false just the same movement is looked at, and the same key goes in.
    EXPECT_TRUE(IncluirReferencia(true, QStringLiteral("VN-1"), QStringLiteral("LOJA"), r));
    EXPECT_FALSE(IncluirReferencia(true, QStringLiteral("VN-2"), QStringLiteral("LOJA"), r)) << "cited by another movement";
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("ANA, Este registro já foi inserido!")));
    EXPECT_TRUE(IncluirReferencia(false, QStringLiteral("VN-2"), QStringLiteral("LOJA"), r)) << "the NF-e screen: same movement only";
    EXPECT_TRUE(IncluirCupomManual(QStringLiteral("VN-3"), QStringLiteral("LOJA"), QStringLiteral("2C"), QStringLiteral("001"),
                                   QStringLiteral("123")));
    // The view opened first depends on what is stored: VN-3 has only a coupon and opens on the
    // coupons, VN-1 cites a note and opens on the notes.
    EXPECT_EQ(VisaoInicialReferencias(QStringLiteral("VN-3"), QStringLiteral("LOJA")), QStringLiteral("Cupons Fiscais Vinculado"));
    EXPECT_EQ(VisaoInicialReferencias(QStringLiteral("VN-1"), QStringLiteral("LOJA")),
              QStringLiteral("Notas e Conhecimentos Fiscais"));

    // Two lines of 1,5 of a product weighing 2 and 1,8; a line of a code
    // missing from the register; a removed line.
    sql(QStringLiteral("delete from vendadet"));
    linha(tela_.numeroDocumento, QStringLiteral("venda"), QStringLiteral("P1"), 1.5, 10);
    linha(tela_.numeroDocumento, QStringLiteral("venda"), QStringLiteral("P1"), 1.5, 10);
    // Quantity 1.5 + 1.5 = 3, gross weight 3 x 2 = 6 and net weight 3 x 1.8 = 5.4.
    TransporteMovimento t = CalculaTransporteMovimento(QStringLiteral("vendadet"), tela_.numeroDocumento, QStringLiteral("LOJA"));
    EXPECT_DOUBLE_EQ(t.quantidade, 3);
    EXPECT_DOUBLE_EQ(t.pesoBruto, 6);
    EXPECT_DOUBLE_EQ(t.pesoLiquido, 5.4);
    ASSERT_TRUE(GravaTransporteMovimento(t));
    EXPECT_EQ(valor(QStringLiteral("select concat(transqtde,'|',transpesobruto,'|',transpesoliquido) from dadosnf")),
              QStringLiteral("3|6|5.4"));
    // The unregistered code raises the quantity from 3 to 6 and the gross weight from 6 to 9, so
    // it counts as 1 per unit gross, and it adds nothing to the net weight.
    linha(tela_.numeroDocumento, QStringLiteral("venda"), QStringLiteral("XX"), 3, 1);
    const QString removida = linha(tela_.numeroDocumento, QStringLiteral("venda"), QStringLiteral("P1"), 9, 1);
    // Its quantity of 9 would show clearly in the sums if removed lines were counted.
    sql(QStringLiteral("update vendadet set tipo='R' where recno=") + removida);
    t = CalculaTransporteMovimento(QStringLiteral("vendadet"), tela_.numeroDocumento, QStringLiteral("LOJA"));
    EXPECT_DOUBLE_EQ(t.quantidade, 6);
    EXPECT_DOUBLE_EQ(t.pesoBruto, 9);
    EXPECT_DOUBLE_EQ(t.pesoLiquido, 5.4);

    // The volume of the note reads a typed weight as a number.
    sql(QStringLiteral("update dadosnf set TransPesoLiquido='1.234,5', TransQtde='3'"));
    tela_.numeroNF = QStringLiteral("000007");
    nfe::Documento d;
    ASSERT_TRUE(MontaDocumentoNfce(tela_, false, d));
    ASSERT_EQ(d.transp.volumes.size(), 1);
    // A dot for thousands and a comma for decimals: 1.234,5 must be read as 1234.5, neither cut at
    // the dot nor refused.
    EXPECT_EQ(*d.transp.volumes[0].pesoL, Decimal10::deDouble(1234.5));
    EXPECT_EQ(*d.transp.volumes[0].qVol, 3);

    sql(QStringLiteral("insert into transpor (nome, placa, uf, cnpj) values ('Rápido Ltda','abc1234','BA','1')"));
    // The name is found although it is typed in other letter case, and the plate is stored in
    // capitals.
    EXPECT_TRUE(EscolheTransportadora(QStringLiteral("RÁPIDO LTDA")));
    EXPECT_EQ(valor(QStringLiteral("select placa from dadosnf")), QStringLiteral("ABC1234"));
    EXPECT_FALSE(EscolheTransportadora(QStringLiteral("Ninguém")));
}

}  // namespace nfce_teste

namespace nfce_teste {

// The screen's object: its record goes into the issue and the number, the
// answer and the printout come back to it.
TEST_F(EmissaoNfce, PelaNotaDaTela) {
    fiscal::NotaFiscal nota(TelaFiscal::Nfce);
    // Copies the prepared sale into the screen object, so that this overload issues the same sale
    // as the other tests.
    PreencheNota(nota, tela_);
    int impressos = 0;
    QString chaveImpressa;
    // Replaces the printing. The checks inside run at the moment of printing, when the document
    // must already have its QR code.
    nota.ganchos.imprimir = [&](const nfe::Documento& d, const fiscal::NotaComponente& n, const QString&) {
        ++impressos;
        chaveImpressa = n.lida.chave;
        EXPECT_FALSE(d.qrCode.isEmpty());
        return true;
    };
    ASSERT_TRUE(EmitirNfce(nota, AcaoNfce::Emitir)) << respostas_.pedidos.value(0).texto.toStdString();
    EXPECT_EQ(nota.r.EdtNumeroNF, QStringLiteral("000001"));
    EXPECT_EQ(impressos, 1);
    // The key handed to the printout has no "-nfe" ending; the record has it.
    EXPECT_EQ(chaveImpressa + QStringLiteral("-nfe"), danfe(QStringLiteral("danfe")));
    EXPECT_EQ(danfe(QStringLiteral("autorizacao")), QStringLiteral("Autorizado"));
    EXPECT_FALSE(nota.r.MemoResp.isEmpty());
}

// The regime (CRT) a note carries when the settings name none is the company
// register's: a Simples Nacional company issues its CSOSN line with CRT 1,
// one of the normal regime its CST line with CRT 3; a code the settings
// name stays the note's.
TEST_F(EmissaoNfce, SemCrtNaConfiguracaoANotaLevaORegimeDaEmpresa) {
    const struct {
        const char* simples;
        const char* crt;
        const char* sittrib;
        const char* esperado;  // the CRT sent, or the refusal
    } casos[] = {
        {"T", "", "0102", "<CRT>1</CRT>"},
        {"F", "", "040", "<CRT>3</CRT>"},
        {"T", "3", "0102", "o código CRT deve ser 1"},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sittrib + std::string(" crt=") + c.crt);
        // Every case has a sale of its own, VN-00000101/26 and so on, so a record from one cannot
        // satisfy the check of the next.
        const QString numero = QStringLiteral("VN-0000010%1/26").arg(++n);
        venda(numero);
        sql(QStringLiteral("update empresa set empresasimplesnacional='%1'").arg(QLatin1String(c.simples)));
        sql(QStringLiteral("update vendadet set sittrib='%1' where numero='%2'").arg(QLatin1String(c.sittrib), numero));
        fiscal::NotaFiscal nota(TelaFiscal::Nfce);
        PreencheNota(nota, tela_);
        // Set after the screen object is filled, so this value is the one that stands: empty lets
        // the company's regime decide, 3 overrides it.
        nota.config.crt = QLatin1String(c.crt);
        nota.ganchos.imprimir = [](const nfe::Documento&, const fiscal::NotaComponente&, const QString&) { return true; };
        respostas_.pedidos.clear();
        const bool emitiu = EmitirNfce(nota, AcaoNfce::Emitir);
        const QString esperado = QString::fromUtf8(c.esperado);
        // An expected text starting with a tag means the note must be issued and carry it; other
        // text is the refusal's message. In the third case the CSOSN line of a Simples Nacional
        // company meets a CRT of 3.
        if (esperado.startsWith(u'<')) {
            ASSERT_TRUE(emitiu) << mensagens().toStdString();
            const QByteArray xml = danfe(QStringLiteral("xmlx")).toUtf8();
            EXPECT_TRUE(xml.contains(esperado.toUtf8())) << xml.left(2000).toStdString();
            // The stored XML is also checked with xmllint; an empty result means it reported
            // nothing.
            EXPECT_EQ(XmllintNfe(xml), QString());
        } else {
            EXPECT_FALSE(emitiu);
            EXPECT_TRUE(mensagens().contains(esperado)) << mensagens().toStdString();
            // The helper accepts an expression in place of a column, here a count for the current
            // sale.
            EXPECT_EQ(danfe(QStringLiteral("count(*)")), QStringLiteral("0")) << "refused before a number";
        }
    }
}

// The print choice reaches the screen's printing: a preview after a
// normal issue, straight to the printer for both copies of an offline note.
TEST_F(EmissaoNfce, ImpressaoDiretaOuPreviaComoAEmissaoEscolhe) {
    fiscal::NotaFiscal nota(TelaFiscal::Nfce);
    PreencheNota(nota, tela_);
    QList<bool> previas;
    nota.ganchos.imprimir = [&](const nfe::Documento&, const fiscal::NotaComponente&, const QString&) {
        // The flag is read while the hook runs, so it shows what the issue had chosen for that
        // very copy.
        previas << nota.previaImpressao;
        return true;
    };
    ASSERT_TRUE(EmitirNfce(nota, AcaoNfce::Emitir)) << respostas_.pedidos.value(0).texto.toStdString();
    EXPECT_EQ(previas, QList<bool>{true});

    sql(QStringLiteral("delete from danfe"));
    venda(QStringLiteral("VN-00000002/26"));
    fiscal::NotaFiscal offline(TelaFiscal::Nfce);
    // A copy of the screen record pointed at the second sale; number and row id must change
    // together, since both identify the movement.
    TelaNfce outra = tela_;
    outra.numeroDocumento = QStringLiteral("VN-00000002/26");
    outra.recno = valor(QStringLiteral("select recno from venda where numero='VN-00000002/26'"));
    PreencheNota(offline, outra);
    offline.formaEmissao = int(FormasEmissao().indexOf(QStringLiteral("teOffLine")));
    offline.config.contingenciaMotivo = QStringLiteral("Sem acesso a internet");
    // The screen object holds the time as a date value, where the plain screen record takes it as
    // text.
    offline.config.contingenciaDataHora = QDateTime(QDate(2026, 12, 12), QTime(10, 0));
    responde(QStringLiteral("deseja continuar?"), QStringLiteral("SIM"));
    responde(QStringLiteral("deseja sair da contingência?"), QStringLiteral("NAO"));
    // The preview of the first issue is dropped, so the comparison sees the two offline copies
    // alone.
    previas.clear();
    offline.ganchos.imprimir = [&](const nfe::Documento&, const fiscal::NotaComponente&, const QString&) {
        previas << offline.previaImpressao;
        return true;
    };
    ASSERT_TRUE(EmitirNfce(offline, AcaoNfce::Emitir)) << respostas_.pedidos.value(respostas_.pedidos.size() - 1).texto.toStdString();
    EXPECT_EQ(previas, (QList<bool>{false, false}));
}

// An NFC-e line with an entry CFOP asks, as on the NF-e: "SIM" (abort) ends
// the issue before anything is sent, "NAO" goes on to the authority.
TEST_F(EmissaoNfce, CfopDeEntradaPerguntaSeAborta) {
    // 1102 belongs to the entry codes, which start with 1, 2 or 3, while an NFC-e documents an
    // exit.
    sql(QStringLiteral("update vendadet set natureza='1102'"));
    // SIM has to come first: it must leave no send behind, so that the count is 0 in this pass and
    // exactly 1 after NAO.
    for (const char* resposta : {"SIM", "NAO"}) {
        SCOPED_TRACE(resposta);
        respostas_.roteiro.clear();
        responde(QStringLiteral("Deseja abortar o processo?"), QString::fromLatin1(resposta));
        fiscal::NotaFiscal nota(TelaFiscal::Nfce);
        PreencheNota(nota, tela_);
        nota.ganchos.imprimir = [](const nfe::Documento&, const fiscal::NotaComponente&, const QString&) { return true; };
        const bool emitiu = EmitirNfce(nota, AcaoNfce::Emitir);
        EXPECT_TRUE(respostas_.algumContem(QStringLiteral("que não é utilizado para documentos de saída")));
        // The first letter of the answer decides the expectation: N for going on, anything else
        // for an aborted issue.
        EXPECT_EQ(emitiu, *resposta == 'N');
        EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), *resposta == 'N' ? 1 : 0);
    }
}

}  // namespace nfce_teste

namespace nfce_teste {

// Neither the send nor the consultation tells a status: the record stays
// pending, and the next attempt consults before building anything.
TEST_F(EmissaoNfce, PendenteEConsultadaNaProximaTentativa) {
    // The send is taken in without a usable status for the note, so the program has to consult.
    sefaz_->roteiro(QStringLiteral("enviNFe"), {104, -1, 0});
    // Two consultations are scripted with 217, enough to keep the first attempt from learning a
    // status. Once they are used up, the later attempt gets the authority's normal answer.
    sefaz_->roteiro(QStringLiteral("consSitNFe"), {217, 0, 0});
    sefaz_->roteiro(QStringLiteral("consSitNFe"), {217, 0, 0});
    // Judged by the record it leaves pending.
    (void)EmitirNfce(tela_);
    EXPECT_EQ(danfe(QStringLiteral("autorizacao")), QStringLiteral("Pendente Autorização"));
    EXPECT_EQ(cabecalho(QStringLiteral("nf")), QStringLiteral("000001")) << "the number stays on the movement";
    // Finds the pending record with its number and consults; the note turns out authorised, and
    // the send count stays at 1.
    ASSERT_TRUE(EmitirNfce(tela_));
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 1) << "nothing sent again";
    EXPECT_EQ(danfe(QStringLiteral("autorizacao")), QStringLiteral("Autorizado"));
}

}  // namespace nfce_teste

namespace nfce_teste {

// The groups a movement may need beyond goods: a paper note, a producer's
// note and a coupon cited; a service line (ISSQN and its totals, no ICMS);
// a line with IPI; a fuel line with its pump reading.  The note sent to the
// authority carries them and passes the official schema.
TEST_F(EmissaoNfce, GruposDeReferenciasServicoIpiECombustivelEnviados) {
    const QString n = tela_.numeroDocumento;
    // The stored text has to be reshaped for the XML: series 003 becomes 3, number 000001234
    // becomes 1234, and the month 05/24 becomes 2405, year first.
    sql(QStringLiteral("insert into nfeconhecimento (numero,empresa,tipo,chvacesso,serie,numeronf,modelo,uf,mesemis,cnpj) values "
                       "('%1','LOJA','Nota Fiscal','','003','000001234','01','BA','05/24','12.345.678/0001-95')").arg(n));
    // The month is already year first here and must stay 2406. The tax number has eleven digits,
    // so it goes out as a CPF and not as a CNPJ.
    sql(QStringLiteral("insert into nfeconhecimento (numero,empresa,tipo,serie,numeronf,modelo,uf,mesemis,inscestadual,cnpj) values "
                       "('%1','LOJA','Produtor','2','77','04','BA','2406','ISENTO','123.456.789-09')").arg(n));
    sql(QStringLiteral("insert into nfeconhecimento (numero,empresa,tipo,modelo,numecf,numcoo) values "
                       "('%1','LOJA','Cupom','2C','001','4521')").arg(n));
    produto(QStringLiteral("S1"), 200);
    sql(QStringLiteral("update estoque set ncm='00', codigoservico='1401', codigocnae='9511800', tipoproduto='Serviço' "
                       "where codigo='S1'"));
    const QString servico = linha(n, QStringLiteral("venda"), QStringLiteral("S1"), 1, 200);
    // 5% on the service of 200 gives the 10.00 of ISSQN expected both on the line and in the
    // totals.
    sql(QStringLiteral("update vendadet set iss=5 where recno=") + servico);
    const QString comIpi = linha(n, QStringLiteral("venda"), QStringLiteral("P1"), 1, 100);
    sql(QStringLiteral("update vendadet set ipi=10, vlipi=10, ipicst='50' where recno=") + comIpi);
    produto(QStringLiteral("G1"), 6);
    // The ANP code is the link to the fuel's description in `pisanp`, which the XML must show
    // beside it.
    sql(QStringLiteral("update estoque set ncm='27101259', codigoanp='320102001' where codigo='G1'"));
    const QString combustivel = linha(n, QStringLiteral("venda"), QStringLiteral("G1"), 5, 6);
    sql(QStringLiteral("update vendadet set natureza='5656' where recno=") + combustivel);
    // These tables are created when absent, so the test works whether or not the environment
    // already made them.
    sql(QStringLiteral("create table if not exists pisanp (recno int not null auto_increment primary key, codigo varchar(22), "
                       "descricao varchar(200))"));
    sql(QStringLiteral("insert into pisanp (codigo, descricao) values ('320102001','GASOLINA C COMUM')"));
    sql(QStringLiteral("create table if not exists moviment (recno int not null auto_increment primary key, empresa varchar(15), "
                       "numero varchar(20), bomba varchar(10), tanque varchar(10), iniciolitros double, fimlitros double)"));
    sql(QStringLiteral("create table if not exists bomba (recno int not null auto_increment primary key, nome varchar(10), "
                       "bombamecanica varchar(10))"));
    // The readings have decimals on purpose: 1500.7 and 1505.9 must appear as 1500 and 1505, cut
    // and not rounded to 1501 and 1506.
    sql(QStringLiteral("insert into moviment (empresa,numero,bomba,tanque,iniciolitros,fimlitros) values "
                       "('LOJA','%1','3','2',1500.7,1505.9)").arg(n));
    sql(QStringLiteral("insert into bomba (nome, bombamecanica) values ('3','')"));
    // Brings the header into line with the goods, service, IPI and fuel lines added above.
    sql(QStringLiteral("update venda set total=(select sum(total) from vendadet)"));
    // The buyer's state is the one shown as the state of consumption in the fuel group.
    tela_.clienteUf = QStringLiteral("BA");

    ASSERT_TRUE(EmitirNfce(tela_)) << respostas_.pedidos.value(0).texto.toStdString();
    QByteArray enviado;
    for (const auto& r : sefaz_->requisicoes()) {
        EXPECT_TRUE(r.schemaValido) << r.mensagem.toStdString() << " " << r.errosSchema.join(u'\n').toStdString();
        // Keeps the note as the authority received it, so the fragments are looked for in what was
        // sent and not in the stored copy.
        if (r.mensagem == u"enviNFe") enviado = r.xml;
    }
    ASSERT_FALSE(enviado.isEmpty());
    // The fragments are compared as plain text, so the order of the elements and the number of
    // decimals count as well. The last one is the pump reading repeated as readable text.
    const char* trechos[] = {
        "<refNF><cUF>29</cUF><AAMM>2405</AAMM><CNPJ>12345678000195</CNPJ><mod>01</mod><serie>3</serie><nNF>1234</nNF></refNF>",
        "<refNFP><cUF>29</cUF><AAMM>2406</AAMM><CPF>12345678909</CPF><IE>ISENTO</IE><mod>04</mod><serie>2</serie><nNF>77</nNF>",
        "<refECF><mod>2C</mod><nECF>1</nECF><nCOO>4521</nCOO></refECF>",
        "<ISSQN><vBC>200.00</vBC><vAliq>5.0000</vAliq><vISSQN>10.00</vISSQN><cMunFG>2927408</cMunFG><cListServ>14.01</cListServ>",
        "<ISSQNtot><vServ>200.00</vServ><vBC>200.00</vBC><vISS>10.00</vISS>",
        "<IPITrib><CST>50</CST>",
        "<vIPI>10.00</vIPI>",
        "<comb><cProdANP>320102001</cProdANP><descANP>GASOLINA C COMUM</descANP><UFCons>BA</UFCons><encerrante><nBico>3</nBico>"
        "<nBomba>1</nBomba><nTanque>2</nTanque><vEncIni>1500.000</vEncIni><vEncFin>1505.000</vEncFin></encerrante></comb>",
        "nBico:3 vEncIni:1500 vEncFin:1505",
    };
    for (const char* t : trechos) EXPECT_TRUE(enviado.contains(t)) << t << "\n" << enviado.toStdString();
    // the service item has no ICMS group
    const qsizetype item = enviado.indexOf("<cProd>S1</cProd>");
    ASSERT_GE(item, 0);
    // Cuts out the part from the service's code to the end of its own item; the goods lines do
    // have an ICMS group and would spoil a search over the whole note.
    const QByteArray imposto = enviado.mid(item, enviado.indexOf("</det>", item) - item);
    EXPECT_FALSE(imposto.contains("<ICMS>")) << imposto.toStdString();
}

}  // namespace nfce_teste

namespace nfce_teste {

// The transport tab's "Transportadora" reaches the carrier register through
// the form registry.
TEST_F(EmissaoNfce, TransportadoraAbreOCadastroPeloRegistro) {
    QStringList pedidos;
    // A plain widget stands for the register's form, so the test sees which entry was asked for
    // without opening the real one.
    RegistraFormulario(QStringLiteral("TTabelasAdmin"), [] { return new QWidget; });
    RegistraEntrada(QStringLiteral("TTabelasAdmin"), QStringLiteral("EditarTransportadora"),
                    [&](QWidget* f, const PedidoEntrada& p) {
                        pedidos << p.entrada;
                        // The handler receives the form made by the factory above and disposes of
                        // it, as nothing else here shows or keeps it.
                        delete f;
                    });
    AbrirCadastroTransportadoras();
    // The registered handler refers to a local list, so the registry is emptied before the test
    // ends.
    LimpaRegistroFormularios();
    EXPECT_EQ(pedidos, QStringList{QStringLiteral("EditarTransportadora")});
}

}  // namespace nfce_teste

namespace nfce_teste {

// A purchase from abroad with the company's alternative import calculation:
// each imported line takes its share of the header freight and of the import
// value (lines of 100 and 100, freight 10, import 40: 5 and 20 each), carries
// the import tax and one import declaration with its own addition number, and
// the note's total is the header's (an import entry, CFOP 3102, whose total
// the authority does not add up).
TEST_F(EmissaoNfce, CompraDoExteriorComImportacaoAlternativa) {
    venda(QStringLiteral("CP-00000001/26"));
    // The prepared movement already has one line of P1; this second one makes the pair over which
    // freight and import value are shared.
    linha(tela_.numeroDocumento, QStringLiteral("venda"), QStringLiteral("P1"), 1, 100);
    // Sets both lines to the same 100, so each takes half: 5 of the freight of 10 and 20 of the
    // import value of 40. The import tax of 7 is per line and is not shared.
    sql(QStringLiteral("update vendadet set tipo='2', total=100, qtde=1, PrecoVenda=100, valorimportacao=7, natureza='3102' "
                       "where numero='%1'")
            .arg(tela_.numeroDocumento));
    // 230 matches no plain sum: goods and freight make 210, and 224 with the import tax. Finding
    // it in the note shows that the header's total was taken.
    sql(QStringLiteral("update venda set total=230, frete=10 where numero='%1'").arg(tela_.numeroDocumento));
    sql(QStringLiteral("update empresa set nfecalcimportacaoalternativo='T'"));
    tela_.clientePais = QStringLiteral("ARGENTINA");
    tela_.valorImportacao = QStringLiteral("40");
    tela_.declaracaoNumero = QStringLiteral("2412345678");
    tela_.declaracaoData = QStringLiteral("03/11/2026");
    // Typed in small letters to show that the state is sent in capitals.
    tela_.declaracaoUf = QStringLiteral("ba");
    tela_.codigoFabricante = QStringLiteral("FAB9");
    // Supplied by hand, as the document is built without the step that takes a number.
    tela_.numeroNF = QStringLiteral("000007");
    nfe::Documento d;
    ASSERT_TRUE(MontaDocumentoNfce(tela_, false, d)) << respostas_.pedidos.value(0).texto.toStdString();
    ASSERT_EQ(d.itens.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const nfe::Item& it = d.itens[i];
        EXPECT_EQ(it.vFrete, Dinheiro::deDouble(5));
        // The base is 100 + 5 + 20 = 125. The import tax of 7 is not part of it.
        EXPECT_EQ(it.icms.vBC, Dinheiro::deDouble(125)) << "100 + freight 5 + import 20, no ICMS rate";
        ASSERT_TRUE(it.ii.has_value());
        EXPECT_EQ(it.ii->vII, Dinheiro::deDouble(7));
        ASSERT_EQ(it.declaracoes.size(), 1);
        EXPECT_EQ(it.declaracoes[0].nDI, QStringLiteral("2412345678"));
        EXPECT_EQ(it.declaracoes[0].dDI, QDate(2026, 11, 3));
        EXPECT_EQ(it.declaracoes[0].UFDesemb, QStringLiteral("BA"));
        ASSERT_EQ(it.declaracoes[0].adicoes.size(), 1);
        // The additions are numbered along the note's items, 1 and 2, instead of starting again at
        // 1 in each declaration.
        EXPECT_EQ(it.declaracoes[0].adicoes[0].nAdicao, i + 1);
        EXPECT_EQ(it.declaracoes[0].adicoes[0].cFabricante, QStringLiteral("FAB9"));
    }
    EXPECT_EQ(d.total.vNF, Dinheiro::deDouble(230)) << "the header's total";
    EXPECT_EQ(d.total.vFrete, Dinheiro::deDouble(10)) << "the header freight";
    // The total is the sum of the lines' own import tax, 7 + 7.
    EXPECT_EQ(d.total.vII, Dinheiro::deDouble(14));
}

}  // namespace nfce_teste
