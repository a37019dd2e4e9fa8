// The head office's exchange package: members chosen by the ticked items,
// the period's filters, the question about an empty sales file, the
// exchange code, the server lock and the upload over FTPS.

#include "support/ServidorFtpsTeste.h"
#include "support/FilhoMorto.h"
#include "support/SqlTeste.h"

#include "exchange/Intercambio.h"
#include "platform/sys/Caminhos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <zip.h>

namespace {

// Names come back in archive order, unsorted, so comparing the result with a QStringList also pins
// the order in which the package was filled. An archive that can't be opened gives the one marker
// "<sem zip>", which reads differently in a failure message from an archive with no members.
QStringList MembrosZip(const QString& caminho) {
    int erro = 0;
    zip_t* z = zip_open(QFile::encodeName(caminho).constData(), ZIP_RDONLY, &erro);
    if (!z) return {QStringLiteral("<sem zip>")};
    QStringList r;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) r << QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
    // zip_discard closes without writing back, which suits an archive opened read-only and leaves
    // no close error to handle.
    zip_discard(z);
    return r;
}

// An absent archive and an absent member both give an empty array, just like an empty member. A
// check that some text is missing therefore proves something when the member list has been checked
// first, as the send tests do with MembrosZip.
QByteArray LeMembro(const QString& caminho, const QString& membro) {
    int erro = 0;
    zip_t* z = zip_open(QFile::encodeName(caminho).constData(), ZIP_RDONLY, &erro);
    if (!z) return {};
    QByteArray r;
    if (zip_file_t* f = zip_fopen(z, membro.toUtf8().constData(), 0)) {
        char bloco[65536];
        // Signed on purpose: zip_fread returns 0 at the end of the member and -1 on an error, and
        // both must end the loop.
        zip_int64_t n;
        while ((n = zip_fread(f, bloco, sizeof bloco)) > 0) r.append(bloco, n);
        zip_fclose(f);
    }
    zip_discard(z);
    return r;
}

// Gives a test its own temporary program folder and four base tables: estoque with two products,
// and venda, vendadet and recpag empty. Tables such as cliente, caixa or danfe are created by the
// tests that need them, because the exchange leaves out tables that a server does not have. One
// database plays both ends: a test sends, edits the rows to look like the other side, then
// receives.
class IntercambioTeste : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // A skip or fatal failure in the base SetUp does not stop this override by itself.
        // Returning here leaves programaAntes_ null, which tells TearDown that the program folder
        // was not changed.
        if (IsSkipped() || HasFatalFailure() || !preparado()) return;
        programaAntes_ = PastaPrograma();
        // From here on the program folder is the temporary one, so the settings file with the
        // certificate path and the internet/ folders stay inside the test and disappear with
        // pasta_.
        DefinePastaPrograma(pasta_.path());
        // The second product carries an accent and an apostrophe to exercise character set and
        // quoting in the dump. The accent is why the statements go through fromUtf8.
        for (const char* sql : {
                 "create table estoque (recno int auto_increment primary key, codigo varchar(10), descricao varchar(40), "
                 "empresa varchar(10)) engine=InnoDB",
                 "create table venda (recno int auto_increment primary key, empresa varchar(10), numero varchar(10), "
                 "data date) engine=InnoDB",
                 "create table vendadet (recno int auto_increment primary key, empresa varchar(10), numero varchar(10), "
                 "codigo varchar(10), data date) engine=InnoDB",
                 "create table recpag (recno int auto_increment primary key, empresa varchar(10), documento varchar(10), "
                 "datadocumento date, datavencimento date, datapagamento date) engine=InnoDB",
                 "insert into estoque (codigo,descricao,empresa) values ('1','CANETA','MATRIZ'),('2','LÁPIS O''BRIEN','MATRIZ')",
             })
            banco().executa(QString::fromUtf8(sql));
    }
    void TearDown() override {
        // Null means SetUp returned before it saved the folder, and restoring then would overwrite
        // the real one with nothing.
        if (!programaAntes_.isNull()) DefinePastaPrograma(programaAntes_);
        SqlTeste::TearDown();
    }
    // The common request: March 2026 with both end days, for "LOJA CENTRO", building the package
    // without sending it. Tests that upload set enviar and conta themselves. The company name has
    // 11 characters and the empresa columns hold 10, so rows meant for this branch carry the
    // eight-character form 'LOJA CEN'.
    PedidoEnvioMatriz pedido(const QStringList& itens) const {
        PedidoEnvioMatriz p;
        p.inicio = QDate(2026, 3, 1);
        p.fim = QDate(2026, 3, 31);
        p.itensMarcados = itens;
        p.empresa = QStringLiteral("LOJA CENTRO");
        p.enviar = false;
        return p;
    }
    // The exchange account of a local FTPS server, trusted through the
    // program folder's settings.
    ContaFtp contaFtp(const ServidorFtpsTeste& ftp) {
        // Must run before the transfer: the certificate authority of the local server is taken
        // from this file in the program folder. The QFile is closed by its destructor on return,
        // so the text is on disk before the caller can connect.
        QFile ini(QDir(pasta_.path()).filePath(QStringLiteral("atualizacao.ini")));
        if (ini.open(QIODevice::WriteOnly)) ini.write("[servidor]\narquivoca=" + ftp.caPem().toUtf8() + "\n");
        return ContaFtp{ftp.host(), 21, ftp.usuario(), ftp.senha(), QString(), 10};
    }
    // A branch "LOJA CEN" with a month of movement beside another company's.
    void criaMovimentoFilial() {
        // Both companies have a sale numbered 5, so a merge that matched by number alone would mix
        // them. Line P2 is dated 2025-12-30 under a sale of 2026-03-02: it has to travel because
        // of its header, despite its own date. recpag gains two columns here because the base
        // table lacks them.
        for (const char* sql : {
                 "create table cliente (recno int auto_increment primary key, empresa varchar(10), fantasia varchar(40)) engine=InnoDB",
                 "create table caixa (recno int auto_increment primary key, empresa varchar(10), historico varchar(20), "
                 "dataemissao date) engine=InnoDB",
                 "create table apurado (recno int auto_increment primary key, empresa varchar(10), operador varchar(10), "
                 "data date, numerocaixa varchar(3), operadorsupervisor varchar(10), valor decimal(15,2)) engine=InnoDB",
                 "create table apuradodet (recno int auto_increment primary key, empresa varchar(10), operador varchar(10), "
                 "data date, numerocaixa varchar(3), valor decimal(15,2)) engine=InnoDB",
                 "alter table recpag add cliente varchar(10), add valor decimal(15,2)",
                 "insert into cliente (empresa,fantasia) values ('LOJA CEN','JOSE'),('OUTRA','MARIA')",
                 "insert into caixa (empresa,historico,dataemissao) values ('LOJA CEN','SANGRIA','2026-03-03')",
                 "insert into venda (empresa,numero,data) values ('LOJA CEN','5','2026-03-02'),('OUTRA','5','2026-03-02')",
                 "insert into vendadet (empresa,numero,codigo,data) values ('LOJA CEN','5','P1','2026-03-02'),"
                 "('LOJA CEN','5','P2','2025-12-30'),('OUTRA','5','P9','2026-03-02')",
                 "insert into recpag (empresa,documento,datadocumento,datavencimento,datapagamento,cliente,valor) values "
                 "('LOJA CEN','D1','2026-03-05','2026-04-05',null,'7',100),('LOJA CEN','D2','2026-03-06','2026-04-06',null,'7',50)",
                 "insert into apurado (empresa,operador,data,numerocaixa,operadorsupervisor,valor) values "
                 "('LOJA CEN','ANA','2026-03-04','1','',300)",
                 "insert into apuradodet (empresa,operador,data,numerocaixa,valor) values ('LOJA CEN','ANA','2026-03-04','1',300)",
             })
            banco().executa(QString::fromUtf8(sql));
    }
    // In LIKE an underscore stands for exactly one character, so this counts databases named "ftp"
    // plus two more characters, such as ftp42, but not ftp420. The count covers the whole server,
    // not just the test's own database, so work databases left by something else would show up
    // here as well.
    int bancosTrabalho() {
        return um(QStringLiteral("select count(*) from information_schema.schemata where schema_name like 'ftp__'")).toInt();
    }

    QTemporaryDir pasta_;
    // Stays null until SetUp has replaced the program folder.
    QString programaAntes_;
};

// Ticking one item must give one member. It also pins the package's name, the log text and the
// form of the dump, which the receiving side relies on.
TEST_F(IntercambioTeste, OnlyStockTickedGivesExactlyItsDumpAndTheLogTag) {
    const ResultadoEnvio r = MatrizEnviarFilial(proceda().ZelvarRede, pedido({QStringLiteral("Estoque")}));
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    // The file is named by the exchange code: the first eight characters of "LOJA CENTRO" are
    // "LOJA CEN", in title case "Loja Cen".
    EXPECT_EQ(r.zip, PastaEnvioIntercambio() + QStringLiteral("Loja Cen.zip"));
    EXPECT_EQ(MembrosZip(r.zip), QStringList{QStringLiteral("ftpestoque.sql")});
    ASSERT_FALSE(detalhesLog().isEmpty());
    // Just the end of the line is compared, so whatever the log puts before the text does not
    // matter. Dates are written day first, and the ticked item appears in brackets.
    EXPECT_TRUE(detalhesLog().last().endsWith(QStringLiteral("Enviando Início=01/03/2026 Fim=31/03/2026 Arquivos FTP [Estoque]")))
        << detalhesLog().last().toStdString();
    // The dump names the table only: loading it never switches databases.
    const QByteArray sql = LeMembro(r.zip, QStringLiteral("ftpestoque.sql"));
    // The table inside the dump carries the ftp prefix, the same as the member's name, so loading
    // it cannot land on the live estoque table.
    EXPECT_TRUE(sql.contains("CREATE TABLE `ftpestoque`"));
    // The text looked for is O\'BRIEN: the apostrophe must be escaped in the dump, or the INSERT
    // would break when it is loaded.
    EXPECT_TRUE(sql.contains("O\\'BRIEN"));
    EXPECT_FALSE(sql.toUpper().contains("CREATE DATABASE"));
    EXPECT_FALSE(sql.contains("\nUSE "));
    EXPECT_EQ(bancosTrabalho(), 0);  // the work database is gone
    // No file of the dump is left beside the package.
    EXPECT_EQ(QDir(PastaEnvioIntercambio()).entryList(QDir::Files), QStringList{QStringLiteral("Loja Cen.zip")});
}

// The only header is dated 28 February, one day before the period, while its line is dated 5
// March. The sales file is therefore empty although a line falls in the period, and that is what
// triggers the question.
TEST_F(IntercambioTeste, NoSaleInThePeriodAsksAndYesSendsEmptySales) {
    banco().executa(QStringLiteral("insert into venda (empresa,numero,data) values ('MATRIZ','1','2026-02-28')"));
    banco().executa(QStringLiteral("insert into vendadet (empresa,numero,codigo,data) values ('MATRIZ','1','1','2026-03-05')"));
    PedidoEnvioMatriz p = pedido({QStringLiteral("Movimento de Estoque")});
    int perguntas = 0;
    // Answering no must end the send as given up (desistiu), which is distinct from success, and
    // must still drop the work database. The counter shows that the question is put once.
    p.enviaVendaVazia = [&] {
        ++perguntas;
        return false;
    };
    ResultadoEnvio r = MatrizEnviarFilial(proceda().ZelvarRede, p);
    EXPECT_TRUE(r.desistiu);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(perguntas, 1);
    EXPECT_EQ(bancosTrabalho(), 0);
    // The same request with the answer yes: the send goes on, and both sales members are in the
    // package even though they hold no rows.
    p.enviaVendaVazia = [&] {
        ++perguntas;
        return true;
    };
    r = MatrizEnviarFilial(proceda().ZelvarRede, p);
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    EXPECT_EQ(MembrosZip(r.zip), (QStringList{QStringLiteral("ftpvenda.sql"), QStringLiteral("ftpvendadet.sql")}));
    // A detail dated inside the period does not come without its header.
    EXPECT_FALSE(LeMembro(r.zip, QStringLiteral("ftpvendadet.sql")).contains("INSERT INTO"));
    // The tag written to the log is not spelled like the ticked item's caption. The comparison is
    // exact, so changing the tag breaks this test and any search of the log by the old text.
    EXPECT_TRUE(detalhesLog().last().endsWith(QStringLiteral(" Arquivos FTP [Moviemento de Estoque]")));
}

// Two different period rules side by side. Sale lines follow the date of their header, while
// receivables are taken when one of their own dates falls in the period.
TEST_F(IntercambioTeste, SalesOfThePeriodTakeTheirOwnLinesAndReceivablesStayByAnyDate) {
    // Sale 10 of 10 March is inside; sale 11 of 1 April is one day outside.
    banco().executa(QStringLiteral("insert into venda (empresa,numero,data) values ('MATRIZ','10','2026-03-10'),"
                                   "('MATRIZ','11','2026-04-01')"));
    // The line dates are crossed on purpose: L10 is dated 1 January but belongs to sale 10, so it
    // goes; L11 is dated 10 March but belongs to sale 11, so it stays behind. Filtering vendadet
    // by its own date would reverse both results.
    banco().executa(QStringLiteral("insert into vendadet (empresa,numero,codigo,data) values ('MATRIZ','10','L10','2026-01-01'),"
                                   "('MATRIZ','11','L11','2026-03-10')"));
    // VENCE goes by its due date of 10 March. PAGO goes by its payment on 31 March, which shows
    // that the last day counts. FORA was issued on 10 February, falls due on 10 April and is
    // unpaid, so no date of it falls in the period.
    banco().executa(QStringLiteral(
        "insert into recpag (empresa,documento,datadocumento,datavencimento,datapagamento) values "
        "('MATRIZ','VENCE','2026-02-10','2026-03-10',null),('MATRIZ','FORA','2026-02-10','2026-04-10',null),"
        "('MATRIZ','PAGO','2026-01-10','2026-01-20','2026-03-31')"));
    PedidoEnvioMatriz p = pedido({QStringLiteral("Movimento de Estoque"), QStringLiteral("Movimento Financeiro")});
    const ResultadoEnvio r = MatrizEnviarFilial(proceda().ZelvarRede, p);
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    EXPECT_EQ(MembrosZip(r.zip), (QStringList{QStringLiteral("ftpvenda.sql"), QStringLiteral("ftpvendadet.sql"),
                                             QStringLiteral("ftprecpag.sql")}));
    const QByteArray det = LeMembro(r.zip, QStringLiteral("ftpvendadet.sql"));
    EXPECT_TRUE(det.contains("'L10'"));
    EXPECT_FALSE(det.contains("'L11'"));
    const QByteArray rec = LeMembro(r.zip, QStringLiteral("ftprecpag.sql"));
    EXPECT_TRUE(rec.contains("'VENCE'"));
    EXPECT_TRUE(rec.contains("'PAGO'"));
    EXPECT_FALSE(rec.contains("'FORA'"));
    // The tags come out with the financial one first, although the stock movement was ticked first
    // and its members also lead the package. The log order follows neither of these.
    EXPECT_TRUE(detalhesLog().last().endsWith(QStringLiteral(" Arquivos FTP [RecPag][Moviemento de Estoque]")));
}

// The branch's direction has rules of its own: nothing is ticked, rows are limited to the branch's
// own company, and tables missing on the server are left out of the package.
TEST_F(IntercambioTeste, BranchSendKeepsItsOwnRowsOfThePeriod) {
    for (const char* sql : {
             "create table cliente (recno int auto_increment primary key, empresa varchar(10), nome varchar(40)) engine=InnoDB",
             "create table danfe (recno int auto_increment primary key, empresa varchar(10), danfe varchar(20), "
             "datahora datetime) engine=InnoDB",
             "insert into cliente (empresa,nome) values ('LOJA CEN','NOSSO'),('OUTRA','ALHEIO')",
             "insert into venda (empresa,numero,data) values ('LOJA CEN','5','2026-03-02'),('OUTRA','6','2026-03-02')",
             "insert into vendadet (empresa,numero,codigo,data) values ('LOJA CEN','5','L5','2025-12-31'),"
             "('OUTRA','6','L6','2026-03-02')",
             "insert into danfe (empresa,danfe,datahora) values ('LOJA CEN','PRIMEIRO','2026-03-01 00:00:00'),"
             "('LOJA CEN','ULTIMO','2026-03-31 23:59:59'),('OUTRA','ALHEIA','2026-03-10 10:00:00')",
             "insert into recpag (empresa,documento,datadocumento,datavencimento,datapagamento) values "
             "('LOJA CEN','VENCE','2026-02-10','2026-03-10',null),('LOJA CEN','PAGO','2026-01-10','2026-01-20','2026-03-31'),"
             "('LOJA CEN','EMITIDO','2026-03-15','2026-05-10',null),('OUTRA','ALHEIO','2026-03-15','2026-03-20',null)",
         })
        banco().executa(QString::fromUtf8(sql));
    // Counted just before the send, so that log lines written earlier do not disturb the
    // comparison at the end.
    const int logsAntes = detalhesLog().size();
    // The empty list shows that the contents of this package do not depend on ticked items.
    const ResultadoEnvio r = FilialEnviarMatriz(proceda().ZelvarRede, pedido({}));
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    EXPECT_EQ(r.zip, PastaEnvioIntercambio() + QStringLiteral("Loja Cen.zip"));
    // No apurado on this server: no member of it; the month's log comes last.
    QStringList esperados = {QStringLiteral("ftpcliente.sql"), QStringLiteral("ftpvenda.sql"), QStringLiteral("ftpvendadet.sql"),
                             QStringLiteral("ftprecpag.sql"), QStringLiteral("ftpdanfe.sql")};
    // The log table is a member only where it exists, so the expected list follows the server the
    // test runs on.
    if (existeTabela(tabelaLog())) esperados << QStringLiteral("ftp") + tabelaLog() + QStringLiteral(".sql");
    EXPECT_EQ(MembrosZip(r.zip), esperados);
    // One row pairs a member with a quoted value and says whether it must be there. For danfe the
    // lower end is exclusive: the stamp 2026-03-01 00:00:00 stays out, and 2026-03-31 23:59:59
    // goes in. For recpag the document or payment date decides: VENCE merely falls due in March
    // and stays out, unlike in the head office's send, while PAGO and EMITIDO go in.
    struct Caso {
        const char* membro;
        const char* valor;
        bool presente;
    } const casos[] = {
        {"ftpcliente.sql", "'NOSSO'", true},     {"ftpcliente.sql", "'ALHEIO'", false},
        {"ftpvendadet.sql", "'L5'", true},       {"ftpvendadet.sql", "'L6'", false},
        {"ftpdanfe.sql", "'PRIMEIRO'", false},   {"ftpdanfe.sql", "'ULTIMO'", true},
        {"ftpdanfe.sql", "'ALHEIA'", false},     {"ftprecpag.sql", "'VENCE'", false},
        {"ftprecpag.sql", "'PAGO'", true},       {"ftprecpag.sql", "'EMITIDO'", true},
        {"ftprecpag.sql", "'ALHEIO'", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.membro) + " " + c.valor);
        // An absent member would also read as "value not present"; the member list compared above
        // rules that out for the rows that expect false.
        EXPECT_EQ(LeMembro(r.zip, QString::fromLatin1(c.membro)).contains(c.valor), c.presente);
    }
    EXPECT_EQ(detalhesLog().size(), logsAntes);  // this direction logs nothing
    EXPECT_EQ(bancosTrabalho(), 0);
}

// The branch's package travels to the head office and is merged there part
// by part; receiving the same period twice changes nothing but recno.
TEST_F(IntercambioTeste, HeadOfficeReceiveMergesTheBranchPartsAndReportsAMissingPackage) {
    ServidorFtpsTeste ftp;
    // Where the local server cannot be started the test is skipped with the reason, not failed.
    if (!ftp.pronto()) GTEST_SKIP() << ftp.motivo().toStdString();
    criaMovimentoFilial();
    PedidoEnvioFilial envio = pedido({});
    envio.enviar = true;
    envio.conta = contaFtp(ftp);
    // The package is a snapshot taken now. The edits below touch the same tables and so play the
    // head office's side, and the receive has to bring the sent rows back over them.
    ASSERT_TRUE(FilialEnviarMatriz(proceda().ZelvarRede, envio).ok);

    // Meanwhile at the head office: the branch's sale lost, its customer
    // edited, D2 paid here, the closing signed by a supervisor.
    for (const char* sql : {
             "delete from vendadet where empresa='LOJA CEN'", "delete from venda where empresa='LOJA CEN'",
             "update cliente set fantasia='JOSE ALTERADO' where empresa='LOJA CEN'",
             "update recpag set datapagamento='2026-03-20', valor=55 where documento='D2'",
             "update recpag set valor=1 where documento='D1'",
             "update apurado set operadorsupervisor='CHEFE', valor=1",
         })
        banco().executa(QString::fromUtf8(sql));

    PedidoRecebeMatriz recebe;
    recebe.inicio = QDate(2026, 3, 1);
    recebe.fim = QDate(2026, 3, 31);
    // Listed with the missing branch first, so that the name order of the results is shown to come
    // from the receive and not from the request.
    recebe.filiais = {QStringLiteral("LOJA NORTE"), QStringLiteral("LOJA CENTRO")};
    recebe.conta = envio.conta;
    // Sums up all the merged tables in one string, without recno, since that may change when rows
    // are replaced. The coalesce on datapagamento matters: concat with a null gives null, and
    // group_concat would then drop the unpaid D1 without a trace. concat_ws skips a null part too,
    // so a table left empty shows up as a missing field.
    const QString estado = QStringLiteral(
        "select concat_ws('|',(select group_concat(concat(empresa,numero,codigo) order by empresa,codigo) from vendadet),"
        "(select group_concat(concat(empresa,numero) order by empresa) from venda),"
        "(select group_concat(concat(empresa,fantasia) order by empresa) from cliente),"
        "(select group_concat(concat(documento,'=',valor,'/',coalesce(datapagamento,'')) order by documento) from recpag),"
        "(select group_concat(concat(operadorsupervisor,valor)) from apurado),(select count(*) from apuradodet),"
        "(select count(*) from caixa))");
    // The second pass receives the same package over its own result. Rows added instead of
    // replaced would double up in the string or raise the two counts.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        const QList<ResultadoFilial> r = MatrizReceberFilial(proceda().ZelvarRede, recebe);
        ASSERT_EQ(r.size(), 2);
        // Name order; the missing package is told for its branch.
        EXPECT_EQ(r[0].filial, QStringLiteral("LOJA CENTRO"));
        // A branch whose package is missing must not stop the others: this one is received in full
        // in the same call.
        EXPECT_TRUE(r[0].recebido) << r[0].erro.toStdString();
        EXPECT_TRUE(r[0].partesComFalha.isEmpty()) << r[0].partesComFalha.join(u' ').toStdString();
        EXPECT_FALSE(r[1].recebido);
        EXPECT_EQ(r[1].erro, QStringLiteral("Pacote da filial [LOJA NORTE] não encontrado na internet !!!"));
        // Traced: the deleted sale is back with P1 and P2, and JOSE replaces the edited name. D1
        // goes from 1 back to 100.00 as it is unpaid here, but D2, paid at the head office, keeps
        // its 55.00 and its payment date. The closing loses the supervisor and returns to 300.00.
        // The rows of OUTRA are unchanged.
        EXPECT_EQ(um(estado), QStringLiteral("LOJA CEN5P1,LOJA CEN5P2,OUTRA5P9|LOJA CEN5,OUTRA5|LOJA CENJOSE,OUTRAMARIA|"
                                             "D1=100.00/,D2=55.00/2026-03-20|300.00|1|1"))
            << um(estado).toStdString() << "\n" << detalhesLog().join(u'\n').toStdString();
    }
    // The capture database that holds the loaded package must be gone after the receive.
    EXPECT_EQ(um(QStringLiteral("select count(*) from information_schema.schemata where schema_name='captura'")),
              QStringLiteral("0"));
    // No success is told over a missing package; the log times each part.
    EXPECT_FALSE(apresentador_.algumContem(QStringLiteral("concluída com Sucesso")));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Pacote da filial [LOJA NORTE] não encontrado")));
    // The duration varies from run to run, so only its form of two digits, colon, two digits is
    // matched.
    EXPECT_FALSE(detalhesLog().filter(QRegularExpression(QStringLiteral("Arquivo \\[Caixa\\] \\( Duração=\\d\\d:\\d\\d\\)$"))).isEmpty())
        << detalhesLog().join(u'\n').toStdString();

    // A part whose insert is refused is rolled back whole: the company's
    // rows are not left deleted, and the other parts still go in.
    banco().executa(QStringLiteral("update caixa set historico='ALTERADO' where empresa='LOJA CEN'"));
    // Another company's row now holds 'SANGRIA', the same text as the branch's row in the package.
    // With the index below, the merge's insert is bound to fail after it has removed the branch's
    // old row.
    banco().executa(QStringLiteral("insert into caixa (empresa,historico,dataemissao) values ('OUTRA','SANGRIA','2026-03-03')"));
    // The index can be created because the branch's own row was renamed first; two rows of
    // 'SANGRIA' would have made it fail.
    banco().executa(QStringLiteral("create unique index historico on caixa (historico)"));
    banco().executa(QStringLiteral("update cliente set fantasia='JOSE ALTERADO' where empresa='LOJA CEN'"));
    // The package is still on the server from the first send, so this receive merges the same
    // contents a third time.
    const QList<ResultadoFilial> r = MatrizReceberFilial(proceda().ZelvarRede, recebe);
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].partesComFalha, QStringList{QStringLiteral("[Caixa]")});
    // 'ALTERADO' must still be there: the delete of the branch's row and the refused insert share
    // one transaction and are undone together.
    EXPECT_EQ(um(QStringLiteral("select group_concat(concat(empresa,historico) order by empresa) from caixa")),
              QStringLiteral("LOJA CENALTERADO,OUTRASANGRIA"));
    // The customer part goes in on its own, so the failure in the cash part did not undo or
    // prevent it.
    EXPECT_EQ(um(QStringLiteral("select fantasia from cliente where empresa='LOJA CEN'")), QStringLiteral("JOSE"));
    EXPECT_TRUE(detalhesLog().last().contains(QStringLiteral("não incorporado")) ||
                detalhesLog().join(u'\n').contains(QStringLiteral("Arquivo [Caixa] não incorporado")));
}

// A package that holds a raw table file instead of a dump must be turned away with a message that
// names the branch and says that nothing was merged.
TEST_F(IntercambioTeste, AnOldPackageOfRawTableFilesIsRefusedNamingTheBranch) {
    const QString zip = QDir(pasta_.path()).filePath(QStringLiteral("velho.zip"));
    const QString frm = QDir(pasta_.path()).filePath(QStringLiteral("ftpvenda.frm"));
    QFile f(frm);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("frm");
    // Closed before compressing, because the three bytes may still be in the buffer and the zip
    // reads the file from disk.
    f.close();
    ASSERT_TRUE(CompactaArquivo(frm, zip));
    QString erro;
    EXPECT_FALSE(CarregaPacoteCaptura(proceda().ZelvarRede, zip, QStringLiteral("LOJA SUL"), &erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("[LOJA SUL]")));
    EXPECT_TRUE(erro.contains(QStringLiteral("Nada foi incorporado")));
}

// The code names the package files, so both ends must derive it alike. "LOJA 1  X" shows the
// blanks: its first eight characters are "LOJA 1" plus two spaces, and these are trimmed to give
// "Loja 1". A name shorter than eight, such as "MATRIZ", is taken whole.
TEST_F(IntercambioTeste, ExchangeCodeIsTheFirstEightCharactersInTitleCase) {
    EXPECT_EQ(CodigoIntercambio(QStringLiteral("LOJA CENTRO")), QStringLiteral("Loja Cen"));
    EXPECT_EQ(CodigoIntercambio(QStringLiteral("MATRIZ")), QStringLiteral("Matriz"));
    EXPECT_EQ(CodigoIntercambio(QStringLiteral("LOJA 1  X")), QStringLiteral("Loja 1"));
}

// A named lock on the server keeps two exchanges apart, since they would share the work databases.
// The test holds the lock itself to play the other workstation.
TEST_F(IntercambioTeste, OneExchangeAtATimePerServer) {
    // It has to be a second connection: the server's named locks belong to a session, and the
    // session that holds one is granted it again.
    Conexao outra;
    ApontaServidorTeste(outra, banco().nome());
    ASSERT_TRUE(outra.conecta());
    // The timeout of 0 makes get_lock answer at once, and "1" means that it was granted. Without
    // that the rest of the test would prove nothing.
    ASSERT_EQ(ValorSql(QStringLiteral("select get_lock('") + NomeTravaIntercambio + QStringLiteral("',0)"), &outra),
              QStringLiteral("1"));
    // A work database of the other workstation's exchange survives.
    ASSERT_TRUE(outra.executa(QStringLiteral("create database if not exists ftp42")));
    const ResultadoEnvio r = MatrizEnviarFilial(proceda().ZelvarRede, pedido({QStringLiteral("Estoque")}));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("intercâmbio de dados em andamento")));
    // ftp42 must survive the refused send. Clearing leftovers before holding the lock would drop a
    // database that another workstation is still using.
    EXPECT_EQ(bancosTrabalho(), 1);
    // The statement "do" runs the function without returning a result set that would have to be
    // read.
    outra.executa(QStringLiteral("do release_lock('") + NomeTravaIntercambio + QStringLiteral("')"));
    // Under the lock the leftovers go.
    EXPECT_TRUE(MatrizEnviarFilial(proceda().ZelvarRede, pedido({QStringLiteral("Estoque")})).ok);
    // Zero covers both the leftover ftp42 and the work database of this send.
    EXPECT_EQ(bancosTrabalho(), 0);
}

TEST_F(IntercambioTeste, ThePackageIsPublishedAtTheAccountRootOverFtps) {
    ServidorFtpsTeste ftp;
    if (!ftp.pronto()) GTEST_SKIP() << ftp.motivo().toStdString();
    QFile ini(QDir(pasta_.path()).filePath(QStringLiteral("atualizacao.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[servidor]\narquivoca=" + ftp.caPem().toUtf8() + "\n");
    // Closed explicitly: the send below reads the certificate path from this file while the QFile
    // is still in scope.
    ini.close();
    PedidoEnvioMatriz p = pedido({QStringLiteral("Estoque")});
    p.enviar = true;
    p.conta = ContaFtp{ftp.host(), 21, ftp.usuario(), ftp.senha(), QString(), 10};
    const ResultadoEnvio r = MatrizEnviarFilial(proceda().ZelvarRede, p);
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    QFile local(r.zip);
    ASSERT_TRUE(local.open(QIODevice::ReadOnly));
    // Reading by bare file name shows that the package landed in the root of the account, and the
    // byte comparison shows that it arrived whole.
    EXPECT_EQ(ftp.le(QStringLiteral("Loja Cen.zip")), local.readAll());
    // The password of the account must not appear in any log line, whatever the send chooses to
    // record.
    for (const QString& d : detalhesLog()) EXPECT_FALSE(d.contains(ftp.senha()));
}

// ---- the branch receive ---------------------------------------------------------------------------

TEST_F(IntercambioTeste, BranchReceiveReplacesWhatThePackageBringsForThisBranch) {
    // Unlike the head office's merge, this receive depends on what the package brings: parts with
    // rows replace this branch's data, and parts that are absent or empty leave the local data
    // alone.
    ServidorFtpsTeste ftp;
    if (!ftp.pronto()) GTEST_SKIP() << ftp.motivo().toStdString();
    // C1 has tipo '2' and V1 has tipo '1', which lets the test tell a purchase, owned by the head
    // office, from a sale, owned by the branch. C1's line P2 is dated 1 January, outside the
    // period. cliente is left empty so that its file travels without rows.
    for (const char* sql : {
             "create table cliente (recno int auto_increment primary key, empresa varchar(10), fantasia varchar(40)) engine=InnoDB",
             "create table vendedor (recno int auto_increment primary key, empresa varchar(10), nome varchar(20)) engine=InnoDB",
             "alter table venda add tipo char(1)",
             "alter table recpag add cliente varchar(10), add historico varchar(20), add valor decimal(15,2)",
             "insert into vendedor (empresa,nome) values ('LOJA CEN','ANA'),('OUTRA','BIA')",
             "insert into venda (empresa,numero,data,tipo) values ('LOJA CEN','C1','2026-03-05','2'),"
             "('LOJA CEN','V1','2026-03-05','1'),('OUTRA','C2','2026-03-05','2')",
             "insert into vendadet (empresa,numero,codigo,data) values ('LOJA CEN','C1','P1','2026-03-05'),"
             "('LOJA CEN','C1','P2','2026-01-01'),('LOJA CEN','V1','P3','2026-03-05'),('OUTRA','C2','P4','2026-03-05')",
             "insert into recpag (empresa,documento,datadocumento,cliente,historico,valor) values "
             "('LOJA CEN','D1','2026-03-05','7','VENDA',100),('OUTRA','D9','2026-03-05','7','VENDA',90)",
         })
        banco().executa(QString::fromUtf8(sql));
    // The head office sends no products and an empty customer file.
    PedidoEnvioMatriz envio = pedido({QStringLiteral("Cliente"), QStringLiteral("Vendedor"), QStringLiteral("Movimento de Estoque"),
                                      QStringLiteral("Movimento Financeiro")});
    // The receive finds the package by the sender's company, so this must match recebe.matriz
    // below.
    envio.empresa = QStringLiteral("MATRIZ");
    envio.enviar = true;
    envio.conta = contaFtp(ftp);
    // The send must come before comoNaFilial, which overwrites the very rows that the package has
    // to bring back.
    ASSERT_TRUE(MatrizEnviarFilial(proceda().ZelvarRede, envio).ok);

    // Meanwhile at the branch.
    const auto comoNaFilial = [&] {
        // Makes the branch differ from the package: an old seller, a customer the package does not
        // have, new lines for C1 and V1, and a changed D1. C1 is also moved to 1 February, out of
        // the period, so replacing it by date alone would leave the local copy beside the received
        // one.
        for (const char* sql : {
                 "delete from vendedor", "insert into vendedor (empresa,nome) values ('LOJA CEN','VELHO')",
                 "insert into cliente (empresa,fantasia) values ('LOJA CEN','JOSE')",
                 "delete from vendadet where numero in ('C1','V1')",
                 "insert into vendadet (empresa,numero,codigo) values ('LOJA CEN','C1','PX'),('LOJA CEN','V1','P3X')",
                 "update venda set data='2026-02-01' where numero='C1'",
                 "update recpag set valor=1 where documento='D1'",
             })
            banco().executa(QString::fromUtf8(sql));
    };
    comoNaFilial();
    PedidoRecebeFilial recebe;
    recebe.inicio = QDate(2026, 3, 1);
    recebe.fim = QDate(2026, 3, 31);
    recebe.matriz = QStringLiteral("MATRIZ");
    recebe.filial = QStringLiteral("LOJA CENTRO");
    recebe.conta = envio.conta;
    // recno is left out, and the lists that can hold several rows are sorted, so the comparison
    // does not depend on the order of insertion.
    const QString estado = QStringLiteral(
        "select concat_ws('|',(select count(*) from estoque),(select group_concat(concat(empresa,fantasia)) from cliente),"
        "(select group_concat(concat(empresa,nome) order by nome) from vendedor),"
        "(select group_concat(concat(empresa,numero,data) order by empresa,numero) from venda),"
        "(select group_concat(concat(numero,codigo) order by numero,codigo) from vendadet),"
        "(select group_concat(concat(empresa,documento,'=',valor) order by empresa,documento) from recpag))");
    ResultadoRecebeFilial r = FilialReceberMatriz(proceda().ZelvarRede, recebe);
    ASSERT_TRUE(r.ok) << r.erro.toStdString() << r.partesComFalha.join(u' ').toStdString();
    // Products and customers stay; sellers of this branch only; the
    // purchase is the head office's, the sale untouched; D1 replaced.
    EXPECT_EQ(um(estado), QStringLiteral("2|LOJA CENJOSE|LOJA CENANA|LOJA CENC12026-03-05,LOJA CENV12026-03-05,OUTRAC22026-03-05|"
                                         "C1P1,C1P2,C2P4,V1P3X|LOJA CEND1=100.00,OUTRAD9=90.00"));
    // Customers were ticked in the send but are not named here, because their file came empty.
    // This text reports the parts that were merged, not those that were asked for.
    EXPECT_EQ(r.partes, QStringLiteral("[Vendedor][Financeiro][Compra, Entrada Interna, Saída Interna]"));
    EXPECT_TRUE(detalhesLog().last().endsWith(
        QStringLiteral("Filial Recebido FTP Início=01/03/2026 Fim=31/03/2026 Arquivos=[Vendedor][Financeiro][Compra, Entrada "
                       "Interna, Saída Interna]")));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Sucesso na Recepção dos Arquivos Vindo da Matriz !!!")));
    // Besides the message, a finished receive leaves this marker file in the folder for received
    // packages.
    EXPECT_TRUE(QFileInfo::exists(QDir(pasta_.path()).filePath(QStringLiteral("internet/recebido/Sucesso.db"))));
    EXPECT_EQ(bancosTrabalho(), 0);

    // A register the server refuses is rolled back: its rows are not left
    // deleted, the other parts go in, and no success is told.
    banco().executa(QStringLiteral("delete from vendedor"));
    // Inserted before the trigger exists, as the trigger would refuse this row as well.
    banco().executa(QStringLiteral("insert into vendedor (empresa,nome) values ('LOJA CEN','VELHO')"));
    // Refuses any insert into vendedor, so that part fails after its delete, as a server error in
    // real use would make it.
    banco().executa(QStringLiteral("create trigger recusa before insert on vendedor for each row "
                                   "signal sqlstate '45000' set message_text='recusado'"));
    banco().executa(QStringLiteral("update recpag set valor=2 where documento='D1'"));
    // The messages of the successful receive are still stored and would spoil the check below that
    // no "Sucesso" is told.
    apresentador_.limpa();
    r = FilialReceberMatriz(proceda().ZelvarRede, recebe);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.partesComFalha, QStringList{QStringLiteral("[Vendedor]")});
    // The old seller is back, so the delete was undone along with the refused insert.
    EXPECT_EQ(um(QStringLiteral("select group_concat(nome) from vendedor")), QStringLiteral("VELHO"));
    // The financial part went in despite the failed sellers: 2 became 100.00 again.
    EXPECT_EQ(um(QStringLiteral("select valor from recpag where documento='D1'")), QStringLiteral("100.00"));
    EXPECT_FALSE(apresentador_.algumContem(QStringLiteral("Sucesso")));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("não incorporado: [Vendedor]")));

    // No package of that head office: the transfer says so, then "Operação abortada".
    apresentador_.limpa();
    recebe.matriz = QStringLiteral("NENHUMA");
    r = FilialReceberMatriz(proceda().ZelvarRede, recebe);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Operação abortada")));
    // The branch's data must be as it was: without a package the receive has to give up before it
    // deletes anything.
    EXPECT_EQ(um(QStringLiteral("select group_concat(nome) from vendedor")), QStringLiteral("VELHO"));
    EXPECT_EQ(bancosTrabalho(), 0);
}

// ---- a workstation killed mid-merge: this binary run again as a child -------------------------------

// The child's part: merges the package loaded in `captura` into the database
// named in the environment and, at the statement numbered in the
// environment, says so and waits to be killed.
TEST(IntercambioFilho, DISABLED_IncorporaAteSerMorto) {
    // Google Test leaves out DISABLED_ tests unless asked for them. If someone runs them by hand,
    // the variable is empty and the test returns without touching a database.
    const QString nome = qEnvironmentVariable("ZELVAR_INTERCAMBIO_BANCO");
    if (nome.isEmpty()) return;
    TFormProceda proceda;
    // The program's code reaches its connections through this global, so it must be set before
    // they are used.
    FormProceda = &proceda;
    ApresentadorRoteirizado apresentador;
    // All three connections go to the parent's test database, which is how the parent can inspect
    // what the merge left there.
    ApontaServidorTeste({&proceda.ZelvarRede, &proceda.ZelvarLocal, &proceda.Tmp}, nome);
    ASSERT_TRUE(proceda.ZelvarRede.conecta());
    UsuarioLogado = QStringLiteral("BIA");
    {
        // Counts the statements sent on this connection and stops at the given number. The inner
        // block ends its life while the connection still exists.
        ParadaNoComando parada(proceda.ZelvarRede, qEnvironmentVariableIntValue("ZELVAR_INTERCAMBIO_PARADA"));
        ResultadoFilial rf;
        IncorporaPacoteFilial(proceda.ZelvarRede, QStringLiteral("Loja Cen"), QDate(2026, 3, 1), QDate(2026, 3, 31), rf);
        // Reached only when the merge runs to its end. The parent reads this line as "feito", the
        // number of statements, then the number of parts that failed.
        fputs(QStringLiteral("feito %1 %2\n").arg(parada.contados()).arg(rf.partesComFalha.size()).toLatin1().constData(),
              stdout);
        // Output to a pipe is held in a buffer, and the parent is waiting for this word.
        fflush(stdout);
    }
    // proceda is a local object, so the global must not go on pointing at it once the test
    // returns.
    FormProceda = nullptr;
}

// Checks that each part of the merge is one transaction. A child process merges the same package
// 20 times, is killed at different statements, and after each run every part must show either its
// content from before the merge or that of a completed one.
TEST_F(IntercambioTeste, AWorkstationKilledMidMergeLeavesEveryPartOldOrNew) {
    criaMovimentoFilial();
    ASSERT_TRUE(FilialEnviarMatriz(proceda().ZelvarRede, pedido({})).ok);
    QString erro;
    // The package is loaded once, and all the runs merge from this copy. It therefore has to stay
    // in place until the last one, and the test drops it itself at the end.
    ASSERT_TRUE(CarregaPacoteCaptura(proceda().ZelvarRede, PastaEnvioIntercambio() + QStringLiteral("Loja Cen.zip"),
                                     QStringLiteral("LOJA CENTRO"), &erro))
        << erro.toStdString();
    // The head office's side before the merge differs in every part.
    for (const char* sql : {
             "update caixa set historico='ALTERADO'", "update cliente set fantasia='JOSE ALTERADO' where empresa='LOJA CEN'",
             "update recpag set valor=1", "delete from vendadet where empresa='LOJA CEN'",
             "delete from venda where empresa='LOJA CEN'", "update apurado set operadorsupervisor='CHEFE', valor=1",
             "update apuradodet set valor=1",
         })
        banco().executa(QString::fromUtf8(sql));
    const QStringList tabelas = {QStringLiteral("caixa"), QStringLiteral("cliente"), QStringLiteral("recpag"),
                                 QStringLiteral("venda"), QStringLiteral("vendadet"), QStringLiteral("apurado"),
                                 QStringLiteral("apuradodet")};
    // Keeps the starting rows with their recno, so that they can be put back between runs.
    for (const QString& t : tabelas)
        banco().executa(QStringLiteral("create table copia_") + t + QStringLiteral(" as select * from ") + t);
    // Undoes whatever a run left behind. All rows are removed first, because the copies bring
    // their old recno values and would collide with rows still there.
    const auto restaura = [&] {
        for (const QString& t : tabelas) {
            banco().executa(QStringLiteral("delete from ") + t);
            banco().executa(QStringLiteral("insert into ") + t + QStringLiteral(" select * from copia_") + t);
        }
    };
    // Each part's content, recno aside: it must be the old or the new one.
    const QStringList partes = {
        QStringLiteral("select group_concat(concat(empresa,historico,dataemissao) order by empresa,historico) from caixa"),
        QStringLiteral("select group_concat(concat(empresa,fantasia) order by empresa,fantasia) from cliente"),
        QStringLiteral("select group_concat(concat(empresa,documento,valor) order by empresa,documento,valor) from recpag"),
        QStringLiteral("select concat_ws('|',(select group_concat(concat(empresa,numero) order by empresa,numero) from venda),"
                       "(select group_concat(concat(empresa,numero,codigo) order by empresa,numero,codigo) from vendadet))"),
        QStringLiteral("select concat_ws('|',(select group_concat(concat(empresa,operador,operadorsupervisor,valor) order by 1) "
                       "from apurado),(select group_concat(concat(empresa,operador,valor) order by 1) from apuradodet))"),
    };
    // One string per part. Sales share an entry with their lines, and the closing with its
    // details, because those tables must change together: new headers over old lines would match
    // neither photo.
    const auto fotos = [&] {
        QStringList r;
        for (const QString& q : partes) r << um(q);
        return r;
    };
    const QStringList antes = fotos();
    QStringList depois;
    // total is set by the first run, mistos counts runs that ended with some parts old and others
    // new, and interrompidos counts the children that were really killed.
    int total = 0, mistos = 0, interrompidos = 0;
    // The kill points spread over the merge by whole-number division. With a total of 40, run 1
    // stops at statement 1, run 2 at 1 + 40/19 = 3 and run 19 at 1 + 720/19 = 38. The last point
    // stays within the total, so there is still a statement to stop at. Run 0 must come first, as
    // the others need its total.
    for (int corrida = 0; corrida < 20; ++corrida) {
        // The first run goes to the end and tells how many statements the
        // merge sent; the others are killed at points spread over them.
        const int parada = corrida == 0 ? 1000000 : 1 + (corrida - 1) * total / 19;
        QProcess filho;
        IniciaFilhoTeste(filho, QStringLiteral("IntercambioFilho.DISABLED_IncorporaAteSerMorto"),
                         {{QStringLiteral("ZELVAR_INTERCAMBIO_BANCO"), banco().nome()},
                          {QStringLiteral("ZELVAR_INTERCAMBIO_PARADA"), QString::number(parada)}});
        ASSERT_TRUE(filho.waitForStarted());
        QByteArray lido = LeFilhoAte(filho, {"pronto", "feito"});
        // "pronto" means that the child is halted at its statement, possibly with a transaction
        // open. A child that answers "feito" finished by itself and is not counted as killed.
        if (lido.contains("pronto")) {
            MataFilho(filho);
            ++interrompidos;
        }
        filho.waitForFinished(60000);
        // The first read may have ended in the middle of the "feito" line; the numbers can be
        // taken apart once the rest has been added.
        lido += filho.readAllStandardOutput();
        if (corrida == 0) {
            const qsizetype i = lido.indexOf("feito ");
            ASSERT_GE(i, 0) << lido.constData();
            // Takes the text between "feito " and the line break. For "feito 40 0" the word starts
            // at 0 and the break is at 10, so 4 characters from position 6 give "40 0", split into
            // 40 statements and 0 failed parts.
            const QList<QByteArray> numeros = lido.mid(i + 6, lido.indexOf('\n', i) - i - 6).trimmed().split(' ');
            total = numeros.value(0).toInt();
            // With very few statements the kill points would fall on the same spots and the runs
            // would show little.
            ASSERT_GT(total, 10);
            ASSERT_EQ(numeros.value(1), "0");  // every part went in
            // The uninterrupted run supplies the "new" photo. Every part must differ from the old
            // one, or the check below would pass for that part whatever the merge did.
            depois = fotos();
            for (int p = 0; p < partes.size(); ++p) ASSERT_NE(depois[p], antes[p]) << p;
        }
        // The server notices a dead client and rolls back its transaction in its own time. Without
        // this wait, restaura could run into the locks that transaction still holds.
        EsperaTransacoesDesfeitas([&](const QString& q) { return um(q); });
        const QStringList agora = fotos();
        for (int p = 0; p < partes.size(); ++p) {
            EXPECT_TRUE(agora[p] == antes[p] || agora[p] == depois[p])
                << "run " << corrida << " part " << p << ": " << agora[p].toStdString();
        }
        // Differs from both complete states though each part may be sound: some parts were
        // committed before the kill and others not. Run 0 ends equal to depois and is not counted.
        if (agora != antes && agora != depois) ++mistos;
        restaura();
        // Confirms that the next run starts from the same state; otherwise its result could not be
        // judged against antes.
        ASSERT_EQ(fotos(), antes);
    }
    // Killed runs left some parts merged and others not: the kill points fell
    // between parts as well as inside them.
    EXPECT_GE(interrompidos, 18);
    EXPECT_GT(mistos, 0);
    banco().executa(QStringLiteral("drop database if exists captura"));
}

// ---- the disk capture -----------------------------------------------------------------------------

// A zip of one table's dump under the table's own name, in internet/local/.
void ZipLocal(const QString& tabela, const QByteArray& sql) {
    // The dump is written to a temporary folder that disappears on return, so the capture folder
    // receives just the zip. The ASSERT calls require a void function, and a failure in them
    // returns from this helper without stopping the calling test.
    QTemporaryDir temp;
    const QString arquivo = QDir(temp.path()).filePath(tabela + QStringLiteral(".sql"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(sql);
    f.close();
    QDir().mkpath(PastaLocalIntercambio());
    ASSERT_TRUE(CompactaArquivo(arquivo, PastaLocalIntercambio() + tabela + QStringLiteral(".zip")));
}

TEST_F(IntercambioTeste, CaptureGuardUnticksWhatCannotBeCaptured) {
    // The missing zips matter as much as these three: there is none for vendadet, cliente, os or
    // danfe, and the cases below depend on it.
    ZipLocal(QStringLiteral("estoque"), "select 1;");
    ZipLocal(QStringLiteral("precos"), "select 1;");
    ZipLocal(QStringLiteral("venda"), "select 1;");
    const QString estoque = QStringLiteral("Cadastro de Estoque"), precos = QStringLiteral("Produtos com Alterações Cadastrais"),
                  movimento = QStringLiteral("Movimento de Estoque"),
                  compras = QStringLiteral("Movimento de Estoque ( Entrada Interna + Compra )");
    struct Caso {
        QStringList marcados;
        QStringList desmarcar;
        QString mensagem;
    };
    // Builds the expected message with the full path, since the folder lies under the temporary
    // program folder and changes with each test.
    const auto ausente = [](const char* zip) {
        return QStringLiteral("Não foi encontrado o Arquivo [") + PastaLocalIntercambio() + QString::fromLatin1(zip) +
               QStringLiteral(" não será possível capturar !!!");
    };
    // Stock together with changed products keeps the stock, which already contains the other. An
    // item without its zip is unticked with a message. The movement needs both venda and vendadet;
    // with the second missing, both movement items are unticked, even though one was ticked. The
    // last case passes without a message although no danfe.zip exists.
    const QList<Caso> casos = {
        {{estoque, precos}, {precos},
         QStringLiteral("Não tem sentido capturar [Cadastro de Estoque] e [Produtos com Alteração] pois o segunda já está contido no "
                        "Primeiro !!!")},
        {{QStringLiteral("Cliente"), estoque}, {QStringLiteral("Cliente")}, ausente("cliente.zip")},
        {{QStringLiteral("Ordem de Serviço e Orçamento")}, {QStringLiteral("Ordem de Serviço e Orçamento")}, ausente("os.zip")},
        {{movimento}, {movimento, compras}, ausente("vendadet.zip")},
        {{QStringLiteral("Danfe"), precos}, {}, QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.marcados.join(u',').toStdString());
        const GuardaCaptura g = GuardaItensCaptura(c.marcados, QDate(2026, 3, 1));
        EXPECT_EQ(g.desmarcar, c.desmarcar);
        // A case without a message expects an empty list, not a list with one empty text.
        EXPECT_EQ(g.mensagens, c.mensagem.isEmpty() ? QStringList{} : QStringList{c.mensagem});
    }
    // With both movement zips present the missing-file rule no longer applies, and the rule
    // against two kinds of movement at once can be seen by itself.
    ZipLocal(QStringLiteral("vendadet"), "select 1;");
    const GuardaCaptura g = GuardaItensCaptura({movimento, compras}, QDate(2026, 3, 1));
    EXPECT_EQ(g.desmarcar, (QStringList{movimento, compras}));
    EXPECT_EQ(g.mensagens,
              QStringList{QStringLiteral("Não é possível ter marcado dois tipos de captura de Movimento escolha apenas (1) !!!")});
}

// Captures zips from the local folder for one company and one period, and checks what is replaced,
// what is left alone, and that stock is recounted once.
TEST_F(IntercambioTeste, DiskCaptureReplacesTheCompanysRowsOfThePeriodAndRecountsAfterTheMovement) {
    for (const char* sql : {
             "create table danfe (recno int auto_increment primary key, empresa varchar(10), danfe varchar(20), "
             "datahora datetime) engine=InnoDB",
             "insert into danfe (empresa,danfe,datahora) values ('LOJA SUL','VELHA','2026-03-15 10:00:00'),"
             "('LOJA SUL','ANTES','2026-02-28 12:00:00'),('OUTRA','DELA','2026-03-10 10:00:00')",
             "insert into venda (empresa,numero,data) values ('LOJA SUL','7','2026-03-09'),('OUTRA','7','2026-03-09')",
             "insert into vendadet (empresa,numero,codigo,data) values ('LOJA SUL','7','VELHO','2026-03-09'),"
             "('OUTRA','7','DELA','2026-03-09')",
         })
        banco().executa(QString::fromUtf8(sql));
    // FORA is dated 1 April and ALHEIA belongs to another company, so the capture must drop both
    // even though they are in the file. NOVA1 and NOVA2 sit one second inside either end of the
    // period.
    ZipLocal(QStringLiteral("danfe"),
             "CREATE TABLE `danfe` (`recno` int NOT NULL, `empresa` varchar(10), `danfe` varchar(20), `datahora` datetime, "
             "PRIMARY KEY (`recno`));\n"
             "INSERT INTO `danfe` VALUES (101,'LOJA SUL','NOVA1','2026-03-01 00:00:01'),(102,'LOJA SUL','NOVA2','2026-03-31 "
             "23:59:59'),(103,'LOJA SUL','FORA','2026-04-01 10:00:00'),(104,'OUTRA','ALHEIA','2026-03-10 10:00:00');\n");
    // Document 7 also exists here under another date and must be replaced; document 8 is new.
    ZipLocal(QStringLiteral("venda"),
             "CREATE TABLE `venda` (`recno` int NOT NULL, `empresa` varchar(10), `numero` varchar(10), `data` date, "
             "PRIMARY KEY (`recno`));\n"
             "INSERT INTO `venda` VALUES (50,'LOJA SUL','7','2026-03-20'),(51,'LOJA SUL','8','2026-03-21');\n");
    // NOVO is dated 1 January but belongs to document 7 of March, so it has to come along with its
    // header.
    ZipLocal(QStringLiteral("vendadet"),
             "CREATE TABLE `vendadet` (`recno` int NOT NULL, `empresa` varchar(10), `numero` varchar(10), `codigo` varchar(10), "
             "`data` date, PRIMARY KEY (`recno`));\n"
             "INSERT INTO `vendadet` VALUES (60,'LOJA SUL','7','NOVO','2026-01-01'),(61,'LOJA SUL','8','OUTRO','2026-03-21');\n");
    PedidoCaptura p;
    p.empresa = QStringLiteral("LOJA SUL");
    p.inicio = QDate(2026, 3, 1);
    p.fim = QDate(2026, 3, 31);
    p.itens = {QStringLiteral("Danfe"), QStringLiteral("Movimento de Estoque")};
    int recontagens = 0;
    // Stands in for the full recount, so the test can see that the capture asks for it without
    // having to run it.
    p.recontaTudo = [&] { ++recontagens; };
    const ResultadoCaptura r = CapturarWinchester(proceda().ZelvarRede, p);
    EXPECT_TRUE(r.concluida);
    EXPECT_TRUE(r.partesComFalha.isEmpty()) << r.partesComFalha.join(u' ').toStdString() << detalhesLog().join(u'\n').toStdString();
    // The company's fiscal documents of the period, chosen by their stamp.
    EXPECT_EQ(um(QStringLiteral("select group_concat(concat(empresa,danfe) order by empresa,danfe) from danfe")),
              QStringLiteral("LOJA SULANTES,LOJA SULNOVA1,LOJA SULNOVA2,OUTRADELA"));
    // The captured documents keep the recno they had in the file. The filter leaves out the rows
    // that were here before, whose recno values are small.
    EXPECT_EQ(um(QStringLiteral("select group_concat(concat(recno,danfe) order by recno) from danfe where recno>100")),
              QStringLiteral("101NOVA1,102NOVA2"));
    // Documents replaced by number with their lines, whatever the lines' dates.
    EXPECT_EQ(um(QStringLiteral("select group_concat(concat(empresa,numero,codigo) order by empresa,numero) from vendadet")),
              QStringLiteral("LOJA SUL7NOVO,LOJA SUL8OUTRO,OUTRA7DELA"));
    // The callback was supplied, so the result must report a full recount, and the counter shows
    // that it ran once and not once per captured item.
    EXPECT_TRUE(r.recontagemCompleta);
    EXPECT_EQ(recontagens, 1);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Captura concluída com Sucesso")));
    // The handled zips are gone; the capture database too.
    EXPECT_TRUE(QDir(PastaLocalIntercambio()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(um(QStringLiteral("select count(*) from information_schema.schemata where schema_name='captura'")), QStringLiteral("0"));
    const QStringList log = detalhesLog();
    // The text is cut off at the duration, which differs between runs.
    EXPECT_FALSE(log.filter(QStringLiteral("Captura da Empresa=LOJA SUL Início=01/03/2026 Fim=31/03/2026 Arquivo [Danfe] ( Duração=")).isEmpty());
    EXPECT_FALSE(log.filter(QStringLiteral("Contando Estoque da Empresa=LOJA SUL Início=01/03/2026 Fim=31/03/2026 ( Duração=")).isEmpty());
}

}  // namespace
