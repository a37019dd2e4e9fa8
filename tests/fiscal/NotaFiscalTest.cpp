// Loading a movement onto the invoice screen, its checks and the fiscal
// record's writers.

#include "AmbienteNotaFiscal.h"

#include "core/Globais.h"
#include "platform/db/Conexao.h"
#include "platform/sys/Apresentador.h"

#include <QFile>

using fiscal::NotaFiscal;

namespace {

// Checks how the invoice screen loads a movement and how it writes and lists fiscal records,
// against a test database. Rows go in through cliente, venda and danfe, and carrega or FiltroSiga
// brings them to the screen. Results are read from the fields in nota_->r, from the list
// nota_->Danfe and, with valor, from the tables. The tests of the record writers skip the loading,
// so they fill nota_->r and nota_->componente by hand first. Functions set in nota_->ganchos show
// which steps the screen asked for, while apresentador_ hands out queued answers and keeps the
// messages.
class NotaFiscalTeste : public AmbienteNotaFiscal {};

}  // namespace

// The movement's header says 000014 but its fiscal record says 00000015. Loading takes the record
// as right and writes its number back to the header in six digits, 000015, which the screen then
// shows.
TEST_F(NotaFiscalTeste, Loading_ServiceOrderReadsOsAndTheHeaderNumberFollowsTheRecord) {
    cliente(QStringLiteral("JOSE"));
    venda(QStringLiteral("OS-000123"), QStringLiteral("JOSE"), QStringLiteral("000014"), QStringLiteral("os"));
    danfe(QStringLiteral("OS-000123"), QStringLiteral("00000015"), QString(), {}, QStringLiteral("Autorizado"));
    ASSERT_TRUE(carrega(QStringLiteral("OS-000123")));
    // EdtArquivo holds the name of the table the movement lives in, here os instead of venda.
    EXPECT_EQ(nota_->r.EdtArquivo, QStringLiteral("os"));
    EXPECT_EQ(valor(QStringLiteral("select nf from os where numero='OS-000123'")), QStringLiteral("000015"));
    EXPECT_EQ(nota_->r.EdtNumeroNF, QStringLiteral("000015"));
    EXPECT_EQ(nota_->r.edtEmitRazao, QStringLiteral("Loja Teste Ltda"));
    // the list holds the movement's record and the status filter is cleared
    EXPECT_EQ(nota_->Danfe.totalRegistros(), 1);
    EXPECT_TRUE(nota_->r.NotaFiscalStatus.isEmpty());
}

// Both registers hold a JOSE. The DF- movement must take the supplier from fornec, and the VE-
// movement loaded later must take its customer from cliente.
TEST_F(NotaFiscalTeste, Loading_RecipientComesFromTheRightRegister) {
    cliente(QStringLiteral("JOSE"));
    cliente(QStringLiteral("JOSE"), QStringLiteral("fornec"));
    // Gives the supplier a name of its own, so the field checked below shows which register was
    // read.
    sql(QStringLiteral("update fornec set nome='Fornecedor Jose'"));
    venda(QStringLiteral("DF-000010"));
    ASSERT_TRUE(carrega(QStringLiteral("DF-000010")));
    EXPECT_EQ(nota_->r.EdtClienteRazaoSocial, QStringLiteral("Fornecedor Jose"));
    EXPECT_TRUE(nota_->r.TbImportacao);
    EXPECT_TRUE(nota_->r.EdtDestIdDest.isEmpty());

    // "A&B" as the search pattern of the list's customer
    cliente(QStringLiteral("A&B"));
    venda(QStringLiteral("VE-000001"), QStringLiteral("A&B"));
    ASSERT_TRUE(carrega(QStringLiteral("VE-000001"), QStringLiteral("A&B")));
    // The & becomes %, which in a SQL like pattern matches any run of characters.
    EXPECT_EQ(nota_->r.EdtClienteBase, QStringLiteral("A%B"));
    EXPECT_EQ(nota_->r.EdtClienteRazaoSocial, QStringLiteral("Nome A B"));
    // Loaded on the same nota_ after the import, so this also shows that the flag is set anew by
    // each load and does not linger.
    EXPECT_FALSE(nota_->r.TbImportacao);
}

// The recipient of a counter sale comes from the counter's CPF register. The screen keeps the
// punctuation, while the header gets the digits alone: 012.345.678-90 becomes 01234567890, still
// 11 characters. Passed through a number, it would lose its first zero.
TEST_F(NotaFiscalTeste, Loading_CounterCpfKeepsItsLeadingZeroInTheHeader) {
    Variaveis->SistemaAtivo = QStringLiteral("Mercado");
    cliente(QStringLiteral("CONSUMIDOR"));
    sql(QStringLiteral("insert into ") + TabelaCfBalcao + QStringLiteral(" (cpf, cliente) values ('012.345.678-90', 'MARIA')"));
    venda(QStringLiteral("VE-000002"), QStringLiteral("CONSUMIDOR"));
    // A second sale to the same customer that is never loaded; its destinatario must stay empty,
    // which shows that the write is limited to the loaded movement.
    venda(QStringLiteral("VE-000003"), QStringLiteral("CONSUMIDOR"));
    ASSERT_TRUE(carrega(QStringLiteral("VE-000002"), QStringLiteral("CONSUMIDOR")));
    EXPECT_EQ(nota_->r.EdtClienteCpf, QStringLiteral("012.345.678-90"));
    EXPECT_TRUE(nota_->r.EdtClienteCnpj.isEmpty());
    EXPECT_EQ(nota_->r.EdtClienteFantasia, QStringLiteral("MARIA"));
    EXPECT_EQ(valor(QStringLiteral("select destinatario from venda where numero='VE-000002'")), QStringLiteral("01234567890"));
    EXPECT_EQ(valor(QStringLiteral("select coalesce(destinatario,'') from venda where numero='VE-000003'")), QString());
}

// What the user typed on the data pages survives the reload the NF-e issue
// makes of the same movement (the rest comes fresh from the registers); a
// reload onto another movement takes nothing typed for the first.
TEST_F(NotaFiscalTeste, Reload_KeepsTheDataPagesCorrectionsOfTheSameMovement) {
    cliente(QStringLiteral("JOSE"));
    sql(QStringLiteral("update cliente set endereco='RUA ANTIGA', bairro='CENTRO' where fantasia='JOSE'"));
    venda(QStringLiteral("VE-000020"));
    danfe(QStringLiteral("VE-000020"), QStringLiteral("00000020"), QString(), {}, QStringLiteral("Pendente Autorização"));
    ASSERT_TRUE(carrega(QStringLiteral("VE-000020")));
    // Fixes the starting value, so that the corrected address found after the reload can only come
    // from what was typed.
    ASSERT_EQ(nota_->r.EdtClienteEndereco, QStringLiteral("RUA ANTIGA"));
    // Typed on the pages: the address and the observation.
    nota_->r.EdtClienteEndereco = QStringLiteral("RUA CORRIGIDA");
    // A value survives the reload only if its field is named in digitados; setting the field alone
    // is not enough. The district is left out of the list, so it is read again from the register.
    nota_->r.digitados << QStringLiteral("EdtClienteEndereco");
    nota_->r.MemoObservacao = {QStringLiteral("Entregar no portão lateral")};
    nota_->r.digitados << QStringLiteral("MemoObservacao");
    // Changed in the register meanwhile, not typed: the reload takes it.
    sql(QStringLiteral("update cliente set bairro='NOVO BAIRRO' where fantasia='JOSE'"));
    ASSERT_EQ(nota_->Danfe.totalRegistros(), 1);
    nota_->RecarregarNotaFiscal();
    EXPECT_EQ(nota_->r.EdtClienteEndereco, QStringLiteral("RUA CORRIGIDA"));
    EXPECT_EQ(nota_->r.MemoObservacao, QStringList{QStringLiteral("Entregar no portão lateral")});
    EXPECT_EQ(nota_->r.EdtClienteBairro, QStringLiteral("NOVO BAIRRO"));

    // Another movement of the same customer. The register's address is back and digitados is
    // empty, so corrections do not pass from one movement to the next.
    venda(QStringLiteral("VE-000021"));
    ASSERT_TRUE(carrega(QStringLiteral("VE-000021")));
    EXPECT_EQ(nota_->r.EdtClienteEndereco, QStringLiteral("RUA ANTIGA"));
    EXPECT_TRUE(nota_->r.digitados.isEmpty());
}

// The third argument of carrega names the calling screen, and CxNotaFiscal makes the load issue
// the note at once.
TEST_F(NotaFiscalTeste, Loading_ImmediateIssueByCallerButNeverOnAReload) {
    cliente(QStringLiteral("JOSE"));
    venda(QStringLiteral("VE-000004"));
    danfe(QStringLiteral("VE-000004"), QStringLiteral("00000004"), QString(), {}, QStringLiteral("Pendente Autorização"));
    int emissoes = 0, exibicoes = 0;
    nota_->ganchos.emitirImediato = [&] { ++emissoes; };
    nota_->ganchos.mostrarModal = [&] { ++exibicoes; };
    ASSERT_TRUE(carrega(QStringLiteral("VE-000004"), QStringLiteral("JOSE"), QStringLiteral("CxNotaFiscal")));
    EXPECT_EQ(emissoes, 1);
    ASSERT_EQ(nota_->Danfe.totalRegistros(), 1);
    // The caller is still CxNotaFiscal here, yet the count must stay at 1. Issuing reloads the
    // movement, so a reload that issued again would start a second issue from inside the first.
    nota_->RecarregarNotaFiscal();
    EXPECT_EQ(emissoes, 1);
    EXPECT_EQ(exibicoes, 0);
    // the sales screen shows the screen itself
    ASSERT_TRUE(carrega(QStringLiteral("VE-000004"), QStringLiteral("JOSE"), QStringLiteral("EstoqueSaida")));
    EXPECT_EQ(emissoes, 1);
}

// Four loads in a row on the same nota_: a movement of the wrong model, one without a series, one
// whose stored XML is of the wrong model, and one with no series to be found at all. Only the
// second succeeds.
TEST_F(NotaFiscalTeste, Checks_ModelSeriesAndTheStoredXml) {
    cliente(QStringLiteral("JOSE"));
    // The last argument sets further columns of the row, here the model that this screen has to
    // refuse.
    venda(QStringLiteral("VE-000005"), QStringLiteral("JOSE"), QString(), QStringLiteral("venda"), QStringLiteral("modelo='55'"));
    EXPECT_FALSE(carrega(QStringLiteral("VE-000005")));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("somente será possível gerar notas de modelo 65")));

    // no series: the company's serienotafiscal is written and the loading goes on
    apresentador_.limpa();
    venda(QStringLiteral("VE-000006"));
    sql(QStringLiteral("update venda set serie=null where numero='VE-000006'"));
    EXPECT_TRUE(carrega(QStringLiteral("VE-000006")));
    // The series is stored in the movement itself and not just shown, so later readers of the row
    // find it.
    EXPECT_EQ(valor(QStringLiteral("select serie from venda where numero='VE-000006'")), QStringLiteral("1"));
    EXPECT_TRUE(apresentador_.pedidos().isEmpty()) << apresentador_.textos().join(u'|').toStdString();

    // a stored model-55 XML refuses the NFC-e and disables the issue button
    venda(QStringLiteral("VE-000007"));
    // The movement passes its own model check; it is the mod element inside the stored XML that
    // stops the load.
    danfe(QStringLiteral("VE-000007"), QStringLiteral("00000007"), QString(), "<NFe><infNFe><ide><mod>55</mod></ide></infNFe></NFe>",
          QStringLiteral("Autorizado"));
    EXPECT_FALSE(carrega(QStringLiteral("VE-000007")));
    EXPECT_FALSE(nota_->r.btnCriarEnviar);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("está associado ao xml de modelo 55")));

    // no series anywhere: the loading reports it and answers no
    apresentador_.limpa();
    // Takes away the fallback used for VE-000006, so a movement with an empty series has nowhere
    // left to get one. An empty text counts as missing just as the null did.
    sql(QStringLiteral("update empresa set serienotafiscal=''"));
    venda(QStringLiteral("VE-000008"));
    sql(QStringLiteral("update venda set serie='' where numero='VE-000008'"));
    bool fechou = false;
    nota_->ganchos.fechar = [&] { fechou = true; };
    EXPECT_FALSE(carrega(QStringLiteral("VE-000008")));
    EXPECT_TRUE(fechou);
    // The message carries the movement's number because the screen closes, and the user needs it
    // to find the movement again.
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Segue número do movimento gerado: VE-000008")));
}

// A CFOP starting with 1 is an entry and one starting with 5 an exit; direction 0 is an entry and
// 1 an exit. So 1102 with 1 and 5102 with 0 disagree and raise the question, while the other two
// pairs pass without one.
TEST_F(NotaFiscalTeste, Checks_CfopDirectionQuestion) {
    struct Caso {
        const char* cfop;
        const char* direcao;
        bool pergunta;
    } casos[] = {{"1102", "1", true}, {"5102", "1", false}, {"5102", "0", true}, {"1102", "0", false}};
    for (const Caso& c : casos) {
        apresentador_.limpa();
        // Queued for the pairs that ask nothing as well; the number of requests is what tells them
        // apart. NAO lets the check go on without an exception.
        apresentador_.responde(QStringLiteral("NAO"));
        EXPECT_NO_THROW(nota_->ValidarCodigoTributario(QStringLiteral("0"), QStringLiteral("0"), {}, QStringLiteral("000"),
                                                       QStringLiteral("P1"), QString::fromLatin1(c.cfop),
                                                       QString::fromLatin1(c.direcao)));
        EXPECT_EQ(apresentador_.pedidos().size(), c.pergunta ? 1 : 0) << c.cfop << " " << c.direcao;
    }
    apresentador_.limpa();
    apresentador_.responde(QStringLiteral("SIM"));
    // The same mismatch answered with SIM gives up the operation by throwing, so callers must be
    // ready for AbortoSilencioso.
    EXPECT_THROW(nota_->ValidarCodigoTributario(QStringLiteral("0"), QStringLiteral("0"), {}, QStringLiteral("000"),
                                                QStringLiteral("P1"), QStringLiteral("1102"), QStringLiteral("1")),
                 AbortoSilencioso);
    // CST 060 with a rate asks nothing on the NFC-e screen
    apresentador_.limpa();
    // 5405 with direction 1 agree, so a question here could not come from the direction check.
    nota_->ValidarCodigoTributario(QStringLiteral("0"), QStringLiteral("0"), {}, QStringLiteral("060"), QStringLiteral("P1"),
                                   QStringLiteral("5405"), QStringLiteral("1"));
    EXPECT_TRUE(apresentador_.pedidos().isEmpty());
}

// NumeroVN finds the movement by the recipient's CPF and the note number read from the file. The
// CPF is stored with punctuation and comes as bare digits in the XML, and nNF 99 has to match the
// stored 000099.
TEST_F(NotaFiscalTeste, NumeroVN_ReadsTheRecipientFromTheParsedNote) {
    cliente(QStringLiteral("JOSE"), QStringLiteral("cliente"), QStringLiteral("123.456.789-09"));
    venda(QStringLiteral("VE-000020"), QStringLiteral("JOSE"), QString());
    venda(QStringLiteral("VE-000021"), QStringLiteral("JOSE"), QStringLiteral("000099"));
    // No movement is loaded in this test, so the table to search has to be named by hand.
    nota_->r.EdtArquivo = QStringLiteral("venda");
    // without nNF the number is empty: only the movement with an empty nf matches
    // (the numeric code cNF is not the number)
    const QString arquivo = pasta_->caminho(QStringLiteral("nota.xml"));
    pasta_->escreve(QStringLiteral("nota.xml"),
                    "<NFe><infNFe Id=\"NFe1\"><ide><tpNF>1</tpNF></ide><dest><CPF>12345678909</CPF></dest></infNFe></NFe>");
    EXPECT_EQ(nota_->NumeroVN(arquivo), QStringLiteral("VE-000020"));
    // the fixed distance of old read the wrong characters of a note without recipient
    pasta_->escreve(QStringLiteral("nota.xml"), "<NFe><infNFe Id=\"NFe1\"><ide><cNF>30518472</cNF><nNF>99</nNF><tpNF>1</tpNF></ide></infNFe></NFe>");
    // The number 99 alone would fit VE-000021, but without a recipient no movement is returned.
    EXPECT_EQ(nota_->NumeroVN(arquivo), QString());
    pasta_->escreve(QStringLiteral("nota.xml"),
                    "<NFe><infNFe Id=\"NFe1\"><ide><cNF>30518472</cNF><nNF>99</nNF><tpNF>1</tpNF></ide><dest><CPF>12345678909</CPF></dest></infNFe></NFe>");
    EXPECT_EQ(nota_->NumeroVN(arquivo), QStringLiteral("VE-000021"));
}

// GravarDanfeEnvio chooses the status from the emission mode, from whether the note was confirmed,
// and from the protocol's reason text. The calls share one key, so a later one changes the row an
// earlier one wrote.
TEST_F(NotaFiscalTeste, Record_AfterASendByModeAndReason) {
    nota_->r.NotaFiscalEmpresa = QStringLiteral("LOJA");
    nota_->r.EdtNumeroDocumento = QStringLiteral("VE-000030");
    nota_->r.EdtClienteBase = QStringLiteral("JOSE");
    const QString chave = chaveNfce(30);
    auto envia = [&](int forma, bool confirmada, const QString& motivo) {
        // Cleared first, so that notas.first() is surely the note loaded on the next line and not
        // one left by the previous call.
        nota_->componente.limpa();
        // Inside a lambda a fatal assertion leaves only the lambda; the test itself would go on.
        ASSERT_TRUE(nota_->componente.carregaXml(xmlNfce(30)));
        nota_->componente.notas.first().confirmada = confirmada;
        nota_->componente.notas.first().protocolo.xMotivo = motivo;
        nota_->formaEmissao = forma;
        nota_->GravarDanfeEnvio();
    };
    const QString status = QStringLiteral("select autorizacao from danfe where danfe='") + chave + QStringLiteral("-nfe'");
    envia(0, false, QString());  // normal mode, not confirmed: nothing recorded
    EXPECT_EQ(valor(QStringLiteral("select count(*) from danfe")), QStringLiteral("0"));
    envia(8, false, QString());  // offline, confirmed or not
    EXPECT_EQ(valor(status), QStringLiteral("NFCEOFFLINE"));
    envia(0, true, QStringLiteral("Rejeicao: cancelamento fora de prazo"));
    EXPECT_EQ(valor(status), QStringLiteral("Cancelada"));
    envia(0, true, QStringLiteral("Autorizado o uso da NF-e"));
    EXPECT_EQ(valor(status), QStringLiteral("Autorizado"));
    // one key, one row per company
    EXPECT_EQ(valor(QStringLiteral("select count(*) from danfe")), QStringLiteral("1"));
    // The note number 30 is stored padded to eight digits.
    EXPECT_EQ(valor(QStringLiteral("select notafiscal from danfe")), QStringLiteral("00000030"));
    // The company is part of what identifies a row, so the same key under FILIAL adds a second row
    // and leaves LOJA's alone.
    nota_->r.NotaFiscalEmpresa = QStringLiteral("FILIAL");
    envia(0, true, QStringLiteral("Autorizado o uso da NF-e"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from danfe")), QStringLiteral("2"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from danfe where empresa='FILIAL'")), QStringLiteral("1"));
}

// Two writers of the record: GravarDanfeMovimento works from the note held in the component,
// GravarDanfeArquivo from a file in the backup folder.
TEST_F(NotaFiscalTeste, Record_OfTheMovementAndFromABackupFile) {
    nota_->r.NotaFiscalEmpresa = QStringLiteral("LOJA");
    nota_->r.EdtNumeroDocumento = QStringLiteral("VE-000031");
    nota_->r.EdtNumeroNF = QStringLiteral("000031");
    nota_->componente.carregaXml(xmlNfce(31));
    // An answer that only says the batch was received decides nothing about the note, so the
    // record is written as pending.
    nota_->r.MemoResp = QStringLiteral("<retEnviNFe><xMotivo>Lote recebido</xMotivo></retEnviNFe>");
    EXPECT_TRUE(nota_->GravarDanfeMovimento());
    EXPECT_EQ(valor(QStringLiteral("select autorizacao from danfe where numero='VE-000031'")), QStringLiteral("Pendente Autorização"));
    // Once the return code is 100, the second call turns the pending row into an authorised one.
    // The row is found again by its movement, so the count stays at 1.
    nota_->componente.cStatRetorno = 100;
    EXPECT_TRUE(nota_->GravarDanfeMovimento());
    EXPECT_EQ(valor(QStringLiteral("select count(*) from danfe where numero='VE-000031'")), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("select autorizacao from danfe where numero='VE-000031'")), QStringLiteral("Autorizado"));
    EXPECT_EQ(valor(QStringLiteral("select danfe from danfe where numero='VE-000031'")), chaveNfce(31) + QStringLiteral("-nfe"));

    // The first two cases carry the same code and differ only in the screen, because the status
    // depends on both.
    struct Caso {
        const char* cstat;
        fiscal::TelaFiscal tela;
        const char* status;
    } casos[] = {{"150", fiscal::TelaFiscal::Nfce, "Autorizado"}, {"150", fiscal::TelaFiscal::Nfe, "Pendente Autorização"},
                 {"101", fiscal::TelaFiscal::Nfe, "Cancelada"}, {"205", fiscal::TelaFiscal::Nfce, "Denegada"}};
    int i = 0;
    for (const Caso& c : casos) {
        // The first pass gives 29261-nfe.xml. The number keeps the names apart, so each case
        // writes a row of its own.
        const QString nome = QStringLiteral("2926%1-nfe.xml").arg(++i);
        pasta_->escreve(QStringLiteral("nfe/Backup/") + nome,
                        QStringLiteral("<nfeProc><NFe><infNFe><ide><tpAmb>2</tpAmb></ide></infNFe></NFe><protNFe><infProt>"
                                       "<cStat>%1</cStat></infProt></protNFe></nfeProc>")
                            .arg(QLatin1String(c.cstat))
                            .toUtf8());
        // A new object for each case, because the kind of screen is given at construction.
        NotaFiscal tela(c.tela);
        EXPECT_TRUE(tela.GravarDanfeArquivo(nome, QStringLiteral("LOJA"), QStringLiteral("JOSE"), QStringLiteral("77"),
                                            QStringLiteral("VE-9"), QStringLiteral("a3")));
        // Drops the four characters of .xml: the danfe column holds the file's name without its
        // extension.
        const QString danfe = nome.left(nome.size() - 4);
        EXPECT_EQ(valor(QStringLiteral("select autorizacao from danfe where danfe='") + danfe + u'\''), QString::fromUtf8(c.status))
            << c.cstat;
        // The 77 passed in is padded to eight digits, and the environment comes from tpAmb in the
        // file.
        EXPECT_EQ(valor(QStringLiteral("select concat(notafiscal,'|',ambiente) from danfe where danfe='") + danfe + u'\''),
                  QStringLiteral("00000077|Homologação"));
        // Rows of earlier cases are in the table by now, but the list must hold only the record
        // just written.
        EXPECT_EQ(tela.Danfe.totalRegistros(), 1);
    }
}

// Two records are narrowed by status, by customer and by period. The filter object is reused, so a
// criterion set in one step stays in force until it is cleared or f is reset.
TEST_F(NotaFiscalTeste, List_FilterEscapesTypedTextsAndRefusesAHalfPeriod) {
    danfe(QStringLiteral("VE-1"), QStringLiteral("00000001"), QStringLiteral("a-nfe"), {}, QStringLiteral("Autorizado"));
    danfe(QStringLiteral("VE-2"), QStringLiteral("00000002"), QStringLiteral("b-nfe"), {}, QStringLiteral("Cancelada"));
    sql(QStringLiteral("update danfe set cliente='A_B' where numero='VE-2'"));
    fiscal::FiltroDanfe f;
    // An empty status means no restriction by status, so both records are expected.
    f.status.clear();
    ASSERT_TRUE(nota_->FiltroSiga(f));
    EXPECT_EQ(nota_->Danfe.totalRegistros(), 2);
    f.status = QStringLiteral("Autorizado");
    ASSERT_TRUE(nota_->FiltroSiga(f));
    EXPECT_EQ(nota_->Danfe.totalRegistros(), 1);
    // "_" typed is a letter, not a wildcard; a quote is a letter too
    f.status.clear();
    // Finds the customer A_B, so the text typed is matched against the beginning of the name.
    f.cliente = QStringLiteral("A_");
    ASSERT_TRUE(nota_->FiltroSiga(f));
    EXPECT_EQ(nota_->Danfe.totalRegistros(), 1);
    // As a wildcard, J_ would also match a J followed by any other letter. Taken literally, it
    // matches no customer here.
    f.cliente = QStringLiteral("J_");
    ASSERT_TRUE(nota_->FiltroSiga(f));
    EXPECT_EQ(nota_->Danfe.totalRegistros(), 0);
    f.cliente = QStringLiteral("x' or '1'='1");
    ASSERT_TRUE(nota_->FiltroSiga(f));
    EXPECT_EQ(nota_->Danfe.totalRegistros(), 0);
    // a period picks by the movement's emission date, sale or service order
    venda(QStringLiteral("VE-1"));
    // Goes into the os table, so that the period has to be looked up in both movement tables.
    venda(QStringLiteral("VE-2"), QStringLiteral("JOSE"), QString(), QStringLiteral("os"));
    sql(QStringLiteral("update venda set emissao='2026-12-01 10:00:00'"));
    sql(QStringLiteral("update os set emissao='2026-11-01 10:00:00'"));
    // The reset also drops the customer typed before, which would otherwise leave the list empty.
    f = {};
    f.status.clear();
    // Dates are typed as day/month/year. The sale of 1 December at 10:00 falls inside this period,
    // the service order of 1 November does not.
    f.inicio = QStringLiteral("01/12/2026 00:00");
    f.fim = QStringLiteral("02/12/2026 00:00");
    ASSERT_TRUE(nota_->FiltroSiga(f));
    ASSERT_EQ(nota_->Danfe.totalRegistros(), 1);
    EXPECT_EQ(nota_->Danfe.campo(u"numero").comoTexto(), QStringLiteral("VE-1"));
    // With the start moved back to 1 October, the service order's date falls inside as well.
    f.inicio = QStringLiteral("01/10/2026 00:00");
    ASSERT_TRUE(nota_->FiltroSiga(f));
    EXPECT_EQ(nota_->Danfe.totalRegistros(), 2);
    // only a start date
    f = {};
    f.inicio = QStringLiteral("01/12/2026 00:00");
    apresentador_.limpa();
    // The filter is refused before the list is reopened, so the two records of the previous search
    // remain.
    EXPECT_FALSE(nota_->FiltroSiga(f));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("defina o início e fim")));
    EXPECT_EQ(nota_->Danfe.totalRegistros(), 2);  // the list stays as it was
}

// The picture depends on the status and the screen together. Only SVCRS and SVCAN differ between
// the two: contingency on the NF-e screen, pending on the NFC-e one. A denied note has no picture
// of its own and shows as pending.
TEST_F(NotaFiscalTeste, List_StatusPictures) {
    using fiscal::FiguraStatusDanfe;
    using fiscal::TelaFiscal;
    const struct {
        const char* status;
        const char* nfce;
        const char* nfe;
    } casos[] = {{"Autorizado", "autorizado", "autorizado"}, {"Pendente Autorização", "pendente", "pendente"},
                 {"DPEC", "contingencia", "contingencia"},   {"FSDA", "contingencia", "contingencia"},
                 {"SVCRS", "pendente", "contingencia"},      {"SVCAN", "pendente", "contingencia"},
                 {"Cancelada", "cancelada", "cancelada"},    {"Denegada", "pendente", "pendente"},
                 {"NFCEOFFLINE", "contingencia", "contingencia"}};
    // The status texts have accents and are read as UTF-8; the picture names are plain ASCII.
    for (const auto& c : casos) {
        EXPECT_EQ(FiguraStatusDanfe(QString::fromUtf8(c.status), TelaFiscal::Nfce), QLatin1String(c.nfce)) << c.status;
        EXPECT_EQ(FiguraStatusDanfe(QString::fromUtf8(c.status), TelaFiscal::Nfe), QLatin1String(c.nfe)) << c.status;
    }
}

TEST_F(NotaFiscalTeste, List_ShowingADocumentMarksItsMovementAndLogsIt) {
    venda(QStringLiteral("VE-000040"));
    venda(QStringLiteral("VE-000041"));
    // Both movements start out as V, so the change to E on one of them is visible and the other
    // shows that nothing else was touched.
    sql(QStringLiteral("update venda set tiponota='V'"));
    danfe(QStringLiteral("VE-000040"), QStringLiteral("00000040"), QStringLiteral("k-nfe"), {}, QStringLiteral("Autorizado"));
    nota_->Danfe.setSql(QStringLiteral("select * from danfe"));
    ASSERT_TRUE(nota_->Danfe.abre());
    // Called by hand for the record the list stands on, as there is no grid in the test to draw
    // the row.
    nota_->DanfeCalcFields(nota_->Danfe);
    EXPECT_EQ(valor(QStringLiteral("select tiponota from venda where numero='VE-000040'")), QStringLiteral("E"));
    EXPECT_EQ(valor(QStringLiteral("select tiponota from venda where numero='VE-000041'")), QStringLiteral("V"));
    EXPECT_TRUE(detalhesLog().join(u'\n').contains(QStringLiteral("VE-000040")));
}

// Listing marks the movement of an authorised note as having an electronic
// document, where it is not marked yet, in a unit of its own.  A note held
// in contingency, pending, cancelled or denied leaves its movement alone;
// a movement another workstation holds is left for the next listing rather
// than waited for, and nothing is shown while the list is drawn.
TEST_F(NotaFiscalTeste, List_MarksOnlyTheMovementsOfAuthorisedNotesAndNeverWaitsForALock) {
    // Each row gives the movement's mark before and after the listing. An SVCRS note counts as
    // authorised and is marked; VE-000066 already has its mark and must not be written again.
    const struct {
        const char* numero;
        const char* status;
        const char* antes;
        const char* depois;
    } casos[] = {
        {"VE-000060", "Autorizado", "V", "E"},           {"VE-000061", "SVCRS", "", "E"},
        {"VE-000062", "Cancelada", "V", "V"},            {"VE-000063", "Pendente Autorização", "", ""},
        {"VE-000064", "NFCEOFFLINE", "V", "V"},          {"VE-000065", "Denegada", "V", "V"},
        {"VE-000066", "Autorizado", "E", "E"},
        // Held by another workstation's unit while the list is drawn.
        {"VE-000067", "Autorizado", "V", "V"},
    };
    for (const auto& c : casos) {
        venda(QLatin1String(c.numero), QStringLiteral("JOSE"), QString(), QStringLiteral("venda"),
              QStringLiteral("tiponota='") + QLatin1String(c.antes) + u'\'');
        danfe(QLatin1String(c.numero), QLatin1String(c.numero).right(8), QLatin1String(c.numero) + QStringLiteral("-nfe"), {},
              QString::fromUtf8(c.status));
    }
    // The lock has to belong to another connection, since a session is never blocked by row locks
    // of its own.
    Conexao outra(QStringLiteral("OutraEstacao"));
    outra.copiaParametrosDe(rede());
    ASSERT_TRUE(outra.conecta());
    // Without an open transaction, autocommit would release the for update lock as soon as the
    // select ended.
    ASSERT_TRUE(outra.executa(QStringLiteral("start transaction")));
    // A sale's save holds its own row, by its key.
    const QString recno = valor(QStringLiteral("select recno from venda where numero='VE-000067'"));
    ASSERT_TRUE(outra.executa(QStringLiteral("select recno from venda where recno=") + recno + QStringLiteral(" for update")));
    // Had the list waited, it would have given up after a second.
    ASSERT_TRUE(rede().executa(QStringLiteral("set session innodb_lock_wait_timeout=1")));
    QStringList escritas;
    // Collects the update statements sent through this connection. The comparison is case
    // sensitive, so only those beginning in lower case are counted.
    rede().setObservador([&](const QString& s) {
        if (s.startsWith(QLatin1String("update"))) escritas << s;
    });
    // Goes through the records from first to last and calls DanfeCalcFields on each, as drawing
    // the list would.
    const auto lista = [&] {
        nota_->Danfe.setSql(QStringLiteral("select * from danfe order by numero"));
        ASSERT_TRUE(nota_->Danfe.abre());
        for (nota_->Danfe.primeiro(); !nota_->Danfe.eof(); nota_->Danfe.proximo()) nota_->DanfeCalcFields(nota_->Danfe);
    };
    apresentador_.limpa();
    lista();
    for (const auto& c : casos)
        EXPECT_EQ(valor(QStringLiteral("select coalesce(tiponota,'') from venda where numero='%1'").arg(QLatin1String(c.numero))),
                  QLatin1String(c.depois))
            << c.numero;
    // The two are VE-000060 and VE-000061. The marked VE-000066 and the locked VE-000067 add none.
    EXPECT_EQ(escritas.size(), 2) << escritas.join(u'\n').toStdString();
    EXPECT_TRUE(apresentador_.textos().isEmpty()) << apresentador_.textos().join(u'\n').toStdString();
    // Depth 0 shows that the listing closed the transactions it opened, also after meeting the
    // locked row.
    EXPECT_EQ(rede().profundidadeTransacao(), 0);

    // Let go, it is marked at the next listing.
    ASSERT_TRUE(outra.executa(QStringLiteral("rollback")));
    // Emptied so that the next count covers the second listing alone. VE-000060 and VE-000061 are
    // marked by now, which leaves VE-000067 as the single update.
    escritas.clear();
    lista();
    // The observer holds a reference to the local list escritas, so it must be removed before the
    // test ends.
    rede().setObservador(nullptr);
    EXPECT_EQ(valor(QStringLiteral("select tiponota from venda where numero='VE-000067'")), QStringLiteral("E"));
    EXPECT_EQ(escritas.size(), 1) << escritas.join(u'\n').toStdString();
    EXPECT_TRUE(apresentador_.textos().isEmpty()) << apresentador_.textos().join(u'\n').toStdString();
}

// The result is the key followed by the status in capitals and brackets. It is empty both for a
// record without a key, VE-51, and for a movement that has no record, VE-52.
TEST_F(NotaFiscalTeste, DanfeMovimentoNfc_KeyAndStatusOrEmpty) {
    danfe(QStringLiteral("VE-50"), QStringLiteral("00000050"), QStringLiteral("123-nfe"), {}, QStringLiteral("Autorizado"));
    danfe(QStringLiteral("VE-51"), QStringLiteral("00000051"), QString(), {}, QStringLiteral("Autorizado"));
    EXPECT_EQ(fiscal::DanfeMovimentoNfc(QStringLiteral("LOJA"), QStringLiteral("VE-50")), QStringLiteral("123-nfe(AUTORIZADO)"));
    EXPECT_EQ(fiscal::DanfeMovimentoNfc(QStringLiteral("LOJA"), QStringLiteral("VE-51")), QString());
    EXPECT_EQ(fiscal::DanfeMovimentoNfc(QStringLiteral("LOJA"), QStringLiteral("VE-52")), QString());
}

// TestaXmL decides by the return code when it is a telling one and otherwise by the texts of the
// answer.
TEST_F(NotaFiscalTeste, AnswerTest_CodesTextsAndTheReason) {
    nota_->componente.cStatRetorno = 151;
    EXPECT_EQ(nota_->TestaXmL({}, {}, false), QStringLiteral("Cancelada"));
    // Set back to 0, so that the next results can only come from the text passed in.
    nota_->componente.cStatRetorno = 0;
    EXPECT_EQ(nota_->TestaXmL({}, QStringLiteral("<xMotivo>Autorizado o uso da NF-e</xMotivo>"), false), QStringLiteral("Autorizado"));
    EXPECT_EQ(nota_->TestaXmL({}, QStringLiteral("<xEvento>Cancelamento Homologado</xEvento>"), false), QStringLiteral("Cancelada"));
    QString barra;
    nota_->ganchos.status = [&](const QString& t) { barra = t; };
    apresentador_.limpa();
    // The result "0" stands for an answer that settles no status. With the last argument true, the
    // reason goes to the status bar as it is and to a message that puts the user's name before it.
    EXPECT_EQ(nota_->TestaXmL({}, QStringLiteral("<cStat>539</cStat><xMotivo>Rejeicao: Duplicidade</xMotivo>"), true),
              QStringLiteral("0"));
    EXPECT_EQ(barra, QStringLiteral("Rejeicao: Duplicidade"));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, Rejeicao: Duplicidade")));
}
