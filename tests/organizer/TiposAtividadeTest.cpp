// Activity types: the register's checks, the tree by sector, the delete
// guard and the procedure documents on the file server.

#include "crm/AmbienteCrm.h"
#include "organizer/TiposAtividade.h"
#include "organizer/telas/QxProcedimento.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/Caminhos.h"
#include "support/CapturaTela.h"
#include "support/ImprimeQString.h"
#include "support/PastaTeste.h"
#include "support/ServidorFtpsTeste.h"

#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Checks activity types from the rules up to the screen: validation before saving, the tree
// grouped by sector, the delete guard, and the documents sent to and fetched from a test FTPS
// server. Every test starts from the same four types in two sectors, chosen to differ in
// documents, kind and sector. The rules report through return values and apresentador messages,
// while their effects are read back from the tables, the server and the program folder. The screen
// test then drives the same rules through the widgets.
class TiposAtividade : public AmbienteCrm {
protected:
    void SetUp() override {
        AmbienteCrm::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Tabelas({"icatividade", "setor", "vendedor", "atendcli", "ventroperfil"});
        // If this fails, SetUp ends here and gtest does not run the test body, so no test works on
        // a missing tree table.
        ASSERT_TRUE(ReestruturaTabela(QStringLiteral("tree")));
        // The declarations' own seed rows make way for the test's.
        Sql(QStringLiteral("delete from setor"));
        Sql(QStringLiteral("delete from icatividade"));
        Sql(QStringLiteral("insert into setor (recno,descricao) values (1,'SUPORTE'),(2,'VENDAS')"));
        // One type has both documents, one only a PDF, one is automatic, and one has neither
        // sector nor documents. The fixed recnos are relied on by the tests, as in "INSTALAR [1]".
        Sql(QStringLiteral("insert into icatividade (recno,nomeatividade,setor,id_setor,tipoatividade,linknuvemdoc,"
                           "linknuvempdf,descricaoatividade) values "
                           "(1,'INSTALAR','SUPORTE',1,'Operação Manual','doc1.zip','pdf1.zip','Levar o \"kit\"'),"
                           "(2,'VISITAR','VENDAS',2,'Operação Manual','','pdf2.zip',''),"
                           "(3,'ROBO','SUPORTE',1,'Automática Ventro','','',''),"
                           "(4,'SEM SETOR','',0,'Operação Manual','','','')"));
    }
    // The caller owns the query, positioned on the one matching type. EXPECT is used because
    // gtest's ASSERT macros cannot be used in a function that returns a value.
    std::unique_ptr<Consulta> tipo(const QString& recno) {
        auto q = std::make_unique<Consulta>(&proceda->ZelvarRede);
        q->setSql(QStringLiteral("select * from icatividade where recno=") + recno);
        EXPECT_TRUE(q->abre());
        return q;
    }
    // gtest builds a new fixture object for each test, so files written here are not shared
    // between tests.
    PastaTeste pastaPrograma_;
};

TEST_F(TiposAtividade, SaveChecksNameSectorAndKind) {
    auto q = tipo(QStringLiteral("2"));
    q->edita();
    // An empty result means the record may be saved; otherwise it is the name of the field at
    // fault. The unchanged name passes, so a record does not count as a duplicate of itself.
    EXPECT_EQ(ValidaGravacaoTipo(*q), QString());
    // INSTALAR already belongs to recno 1.
    q->campo(QStringLiteral("nomeatividade")).define(QStringLiteral("INSTALAR"));
    EXPECT_EQ(ValidaGravacaoTipo(*q), QStringLiteral("nomeatividade"));
    EXPECT_EQ(apresentador.textos().last(), QStringLiteral("ANA, já existe uma atividade com esse nome, verifique !!!"));
    // The apostrophe must survive the duplicate lookup. This name is free, so the check moves on
    // to the sector, where 9 does not exist.
    q->campo(QStringLiteral("nomeatividade")).define(QStringLiteral("VISITAR D'ÁVILA"));
    q->campo(QStringLiteral("id_setor")).define(QStringLiteral("9"));
    q->campo(QStringLiteral("tipoatividade")).define(QString());
    EXPECT_EQ(ValidaGravacaoTipo(*q), QStringLiteral("id_setor"));
    EXPECT_EQ(apresentador.textos().last(), QStringLiteral("ANA, setor não encontrado !!!"));
    // The emptied kind was filled with its default even though the validation refused the record:
    // the check also writes to it.
    EXPECT_EQ(q->campo(QStringLiteral("tipoatividade")).comoTexto(), QStringLiteral("Operação Manual"));
    q->campo(QStringLiteral("id_setor")).define(QString());
    EXPECT_EQ(ValidaGravacaoTipo(*q), QStringLiteral("id_setor"));
    // The sector is still empty as well, so getting this field back shows that the name is checked
    // first.
    q->campo(QStringLiteral("nomeatividade")).define(QStringLiteral(" "));
    EXPECT_EQ(ValidaGravacaoTipo(*q), QStringLiteral("nomeatividade"));

    EXPECT_TRUE(AceitaOpcaoLista(QStringLiteral("min"), OpcoesPeriodicidade()));
    // An empty value passes, so the field may be left unset.
    EXPECT_TRUE(AceitaOpcaoLista(QString(), OpcoesPeriodicidade()));
    EXPECT_FALSE(AceitaOpcaoLista(QStringLiteral("Semanal"), OpcoesPeriodicidade()));
    EXPECT_EQ(apresentador.textos().last(),
              QStringLiteral("ANA [Semanal] está incorreto, esse campo só pode ser alterado clicando e escolhendo entre "
                             "as opções disponíveis !!!"));
    // Case is ignored here too: the stored rows write this kind with a capital letter.
    EXPECT_TRUE(AceitaOpcaoLista(QStringLiteral("automática"), OpcoesTipoAtividade()));
}

TEST_F(TiposAtividade, TreeBySectorWithTheDocumentPictures) {
    // Counts the types placed in the tree, not the sector nodes above them.
    EXPECT_EQ(MontaTreeTiposAtividade(), 4);
    const QStringList linhas = tmp->consulta(QStringLiteral(
        "select concat_ws('|',principal,secundario,imagempri,imagem,id_cfblob) from tree order by principal,secundario"));
    // In these rows the fourth value follows the documents and the kind: 2 with both documents, 0
    // with only the PDF, 1 with none, and 4 for the automatic type. A type without a sector is
    // grouped under "Vazio", and the last value carries its recno.
    EXPECT_EQ(linhas, (QStringList{"SUPORTE|INSTALAR [1]|3|2|1", "SUPORTE|ROBO [3]|3|4|3", "Vazio|SEM SETOR [4]|3|1|4",
                                   "VENDAS|VISITAR [2]|3|0|2"}));
    EXPECT_EQ(RecnoEntradaTipo(QStringLiteral("INSTALAR [1]")), QStringLiteral("1"));
    // A sector label has no bracketed number, so the empty result tells it apart from a type.
    EXPECT_EQ(RecnoEntradaTipo(QStringLiteral("SUPORTE")), QString());
}

TEST_F(TiposAtividade, ATypeWithDocumentsOrInTheProfilesIsNotDeleted) {
    EXPECT_FALSE(PodeExcluirTipo(QStringLiteral("INSTALAR"), QStringLiteral("doc1.zip"), QStringLiteral("pdf1.zip")));
    EXPECT_EQ(apresentador.pedidos().last().titulo, QStringLiteral("Informativo"));
    // One remaining document is enough to block the deletion.
    EXPECT_FALSE(PodeExcluirTipo(QStringLiteral("VISITAR"), QString(), QStringLiteral("pdf2.zip")));
    // ROBO has no documents, so its use in a profile, matched by name, is what blocks it.
    Sql(QStringLiteral("insert into ventroperfil (nomeatividade) values ('ROBO')"));
    EXPECT_FALSE(PodeExcluirTipo(QStringLiteral("ROBO"), QString(), QString()));
    // An activity that uses the type does not forbid the deletion but turns it into a question, so
    // the same call gives false or true depending on the answer queued before it.
    Sql(QStringLiteral("insert into atendcli (numero,resumoproblema) values ('AT-1','SEM SETOR')"));
    apresentador.responde(QStringLiteral("NAO"));
    EXPECT_FALSE(PodeExcluirTipo(QStringLiteral("SEM SETOR"), QString(), QString()));
    apresentador.responde(QStringLiteral("SIM"));
    EXPECT_TRUE(PodeExcluirTipo(QStringLiteral("SEM SETOR"), QString(), QString()));
}

TEST_F(TiposAtividade, UploadsPrependTheirLogEntries) {
    ServidorFtpsTeste ftp;
    // Without a working server the test is skipped with the reason instead of failing.
    if (!ftp.pronto()) GTEST_SKIP() << ftp.motivo().toStdString();
    // The update server's account, where the program folder is looked for.
    const QByteArray conta = ("[servidor]\nhost=" + ftp.host() + "\nusuario=" + ftp.usuario() + "\nsenha=" +
                              ftp.senha() + "\narquivoca=" + ftp.caPem() + "\n")
                                 .toUtf8();
    pastaPrograma_.escreve(QStringLiteral("atualizacao.ini"), conta);
    QFile ini(JuntaCaminho(pasta.path(), QStringLiteral("atualizacao.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(conta);
    // Closing flushes the account to disk before the upload needs it.
    ini.close();
    pastaPrograma_.escreve(QStringLiteral("entrada/manual.docx"), "conteudo do manual");
    const QString arquivo = pastaPrograma_.caminho(QStringLiteral("entrada/manual.docx"));
    // The stored name comes from the kind and the recno, giving doc2.zip whatever the source file
    // was called. Type 2 started without this link, so the value read next comes from the upload.
    ASSERT_TRUE(EnviaDocumentoTipo(QStringLiteral("2"), QStringLiteral("doc"), arquivo));
    EXPECT_EQ(Valor(QStringLiteral("select linknuvemdoc from icatividade where recno=2")), QStringLiteral("doc2.zip"));
    // The server helper gives this marker for a file that is not there, so any other content
    // proves the upload arrived.
    EXPECT_NE(ftp.le(QStringLiteral("public/procedimentos/doc/doc2.zip")), QByteArray("<ausente>"));
    // Matches one log entry, such as "[ 10/04/2024 10:00:00 - ANA ] Upload DOC|", with the user
    // filled in for each check.
    const QString entrada = QStringLiteral("\\[ \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d - %1 \\] Upload DOC\\|");
    // Reads the column again at each call. The line breaks become "|", so several entries can be
    // matched as one line of text.
    const auto log = [&] { return Valor(QStringLiteral("select replace(doclog,'\\r\\n','|') from icatividade where recno=2")); };
    EXPECT_TRUE(QRegularExpression(u'^' + entrada.arg(QStringLiteral("ANA")) + u'$').match(log()).hasMatch()) << log().toStdString();
    // A second user makes the order visible: the anchored pattern below accepts exactly two
    // entries, with BETO's newer one in front of ANA's.
    UsuarioLogado = QStringLiteral("BETO");
    ASSERT_TRUE(EnviaDocumentoTipo(QStringLiteral("2"), QStringLiteral("doc"), arquivo));
    EXPECT_TRUE(QRegularExpression(u'^' + entrada.arg(QStringLiteral("BETO")) + entrada.arg(QStringLiteral("ANA")) + u'$')
                    .match(log())
                    .hasMatch())
        << log().toStdString();
    // Fetched back and unpacked beside the local copy.
    QFile::remove(pastaPrograma_.caminho(QStringLiteral("procedimentos/doc/doc2.docx")));
    // The local copy was just removed, so the text read afterwards can only come from the archive
    // on the server.
    EXPECT_FALSE(BaixaDocumentoTipo(QStringLiteral("2"), QStringLiteral("doc"), QStringLiteral("doc2.zip"),
                                    QStringLiteral(".docx")).isEmpty());
    EXPECT_EQ(pastaPrograma_.le(QStringLiteral("procedimentos/doc/doc2.docx")), QByteArray("conteudo do manual"));
    apresentador.responde(QStringLiteral("SIM"));
    // After the confirmation both the file on the server and the link in the row must be gone.
    EXPECT_TRUE(RemoveDocumentoTipo(QStringLiteral("2"), QStringLiteral("doc"), QStringLiteral("VISITAR"),
                                    QStringLiteral("doc2.zip")));
    EXPECT_EQ(ftp.le(QStringLiteral("public/procedimentos/doc/doc2.zip")), QByteArray("<ausente>"));
    EXPECT_EQ(Valor(QStringLiteral("select linknuvemdoc from icatividade where recno=2")), QString());
}

TEST_F(TiposAtividade, ScreenBuildsTheTreeAndOpensTheChosenType) {
    TProcedimentoOperacional tela;
    tela.resize(1200, 760);
    tela.show();
    // The three branches are SUPORTE, VENDAS and Vazio. The assertion is fatal because the
    // selections below need the tree.
    ASSERT_EQ(tela.TrAtual->topLevelItemCount(), 3);
    EXPECT_EQ(tela.dados().totalRegistros(), 4);
    tela.SelecionaEntrada(QStringLiteral("VISITAR [2]"));
    EXPECT_EQ(tela.recnoAtual(), QStringLiteral("2"));
    EXPECT_EQ(tela.DbNuvemPdf->text(), QStringLiteral("pdf2.zip"));
    EXPECT_EQ(tela.dados().campo(QStringLiteral("setorf3")).comoTexto(), QStringLiteral("VENDAS"));
    // A sector is not a record, so its selection hides the data panel; choosing a type brings it
    // back.
    tela.SelecionaEntrada(QStringLiteral("SUPORTE"));
    EXPECT_TRUE(tela.PnDados->isHidden());
    tela.SelecionaEntrada(QStringLiteral("INSTALAR [1]"));
    EXPECT_FALSE(tela.PnDados->isHidden());
    // Without the rights the register is read-only.
    EXPECT_FALSE(tela.BtIncluir->isEnabled());
    // Goes straight to the data, past the disabled buttons, to reach the field checks.
    tela.dados().edita();
    // Text entered through the field runs the option check, which aborts by exception but leaves
    // the record in edit, so a valid option can follow.
    EXPECT_THROW(tela.dados().campo(QStringLiteral("periodicidade")).defineTexto(QStringLiteral("Semanal")),
                 AbortoSilencioso);
    tela.dados().campo(QStringLiteral("periodicidade")).defineTexto(QStringLiteral("5 min"));
    // Type 2 already has this name, so the save is refused and the record must stay in edit,
    // keeping the user's input.
    tela.dados().campo(QStringLiteral("nomeatividade")).define(QStringLiteral("VISITAR"));
    tela.BtGravarClick();
    EXPECT_EQ(tela.dados().estado(), EstadoConsulta::Edicao);
    tela.dados().campo(QStringLiteral("nomeatividade")).define(QStringLiteral("INSTALAR EQUIPAMENTO"));
    tela.BtGravarClick();
    // The periodicity was entered before the refused save and is stored with the corrected name,
    // so nothing was lost in between.
    EXPECT_EQ(Valor(QStringLiteral("select concat_ws('|',nomeatividade,periodicidade) from icatividade where recno=1")),
              QStringLiteral("INSTALAR EQUIPAMENTO|5 min"));
    // Opens all branches so that the captured picture shows the types as well as the sectors.
    tela.TrAtual->expandAll();
    SalvaCaptura(&tela, QStringLiteral("TProcedimentoOperacional"));
}

}  // namespace
