// The head office's exchange package: members chosen by the ticked items,
// the period's filters, the question about an empty sales file, the
// exchange code, the server lock and the upload over FTPS.

#include "support/ServidorFtpsTeste.h"
#include "support/SqlTeste.h"

#include "exchange/Intercambio.h"
#include "platform/sys/Caminhos.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

namespace {

QStringList MembrosZip(const QString& caminho) {
    int erro = 0;
    zip_t* z = zip_open(QFile::encodeName(caminho).constData(), ZIP_RDONLY, &erro);
    if (!z) return {QStringLiteral("<sem zip>")};
    QStringList r;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) r << QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
    zip_discard(z);
    return r;
}

QByteArray LeMembro(const QString& caminho, const QString& membro) {
    int erro = 0;
    zip_t* z = zip_open(QFile::encodeName(caminho).constData(), ZIP_RDONLY, &erro);
    if (!z) return {};
    QByteArray r;
    if (zip_file_t* f = zip_fopen(z, membro.toUtf8().constData(), 0)) {
        char bloco[65536];
        zip_int64_t n;
        while ((n = zip_fread(f, bloco, sizeof bloco)) > 0) r.append(bloco, n);
        zip_fclose(f);
    }
    zip_discard(z);
    return r;
}

class IntercambioTeste : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (IsSkipped() || HasFatalFailure() || !preparado()) return;
        programaAntes_ = PastaPrograma();
        DefinePastaPrograma(pasta_.path());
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
        if (!programaAntes_.isNull()) DefinePastaPrograma(programaAntes_);
        SqlTeste::TearDown();
    }
    PedidoEnvioMatriz pedido(const QStringList& itens) const {
        PedidoEnvioMatriz p;
        p.inicio = QDate(2026, 3, 1);
        p.fim = QDate(2026, 3, 31);
        p.itensMarcados = itens;
        p.empresa = QStringLiteral("LOJA CENTRO");
        p.enviar = false;
        return p;
    }
    int bancosTrabalho() {
        return um(QStringLiteral("select count(*) from information_schema.schemata where schema_name like 'ftp__'")).toInt();
    }

    QTemporaryDir pasta_;
    QString programaAntes_;
};

TEST_F(IntercambioTeste, OnlyStockTickedGivesExactlyItsDumpAndTheLogTag) {
    const ResultadoEnvio r = MatrizEnviarFilial(proceda().ZelvarRede, pedido({QStringLiteral("Estoque")}));
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    EXPECT_EQ(r.zip, PastaEnvioIntercambio() + QStringLiteral("Loja Cen.zip"));
    EXPECT_EQ(MembrosZip(r.zip), QStringList{QStringLiteral("ftpestoque.sql")});
    ASSERT_FALSE(detalhesLog().isEmpty());
    EXPECT_TRUE(detalhesLog().last().endsWith(QStringLiteral("Enviando Início=01/03/2026 Fim=31/03/2026 Arquivos FTP [Estoque]")))
        << detalhesLog().last().toStdString();
    // The dump names the table only: loading it never switches databases.
    const QByteArray sql = LeMembro(r.zip, QStringLiteral("ftpestoque.sql"));
    EXPECT_TRUE(sql.contains("CREATE TABLE `ftpestoque`"));
    EXPECT_TRUE(sql.contains("O\\'BRIEN"));
    EXPECT_FALSE(sql.toUpper().contains("CREATE DATABASE"));
    EXPECT_FALSE(sql.contains("\nUSE "));
    EXPECT_EQ(bancosTrabalho(), 0);  // the work database is gone
    // No file of the dump is left beside the package.
    EXPECT_EQ(QDir(PastaEnvioIntercambio()).entryList(QDir::Files), QStringList{QStringLiteral("Loja Cen.zip")});
}

TEST_F(IntercambioTeste, NoSaleInThePeriodAsksAndYesSendsEmptySales) {
    banco().executa(QStringLiteral("insert into venda (empresa,numero,data) values ('MATRIZ','1','2026-02-28')"));
    banco().executa(QStringLiteral("insert into vendadet (empresa,numero,codigo,data) values ('MATRIZ','1','1','2026-03-05')"));
    PedidoEnvioMatriz p = pedido({QStringLiteral("Movimento de Estoque")});
    int perguntas = 0;
    p.enviaVendaVazia = [&] {
        ++perguntas;
        return false;
    };
    ResultadoEnvio r = MatrizEnviarFilial(proceda().ZelvarRede, p);
    EXPECT_TRUE(r.desistiu);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(perguntas, 1);
    EXPECT_EQ(bancosTrabalho(), 0);
    p.enviaVendaVazia = [&] {
        ++perguntas;
        return true;
    };
    r = MatrizEnviarFilial(proceda().ZelvarRede, p);
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    EXPECT_EQ(MembrosZip(r.zip), (QStringList{QStringLiteral("ftpvenda.sql"), QStringLiteral("ftpvendadet.sql")}));
    // A detail dated inside the period does not come without its header.
    EXPECT_FALSE(LeMembro(r.zip, QStringLiteral("ftpvendadet.sql")).contains("INSERT INTO"));
    EXPECT_TRUE(detalhesLog().last().endsWith(QStringLiteral(" Arquivos FTP [Moviemento de Estoque]")));
}

TEST_F(IntercambioTeste, SalesOfThePeriodTakeTheirOwnLinesAndReceivablesStayByAnyDate) {
    banco().executa(QStringLiteral("insert into venda (empresa,numero,data) values ('MATRIZ','10','2026-03-10'),"
                                   "('MATRIZ','11','2026-04-01')"));
    banco().executa(QStringLiteral("insert into vendadet (empresa,numero,codigo,data) values ('MATRIZ','10','L10','2026-01-01'),"
                                   "('MATRIZ','11','L11','2026-03-10')"));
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
    EXPECT_TRUE(detalhesLog().last().endsWith(QStringLiteral(" Arquivos FTP [RecPag][Moviemento de Estoque]")));
}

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
    const int logsAntes = detalhesLog().size();
    const ResultadoEnvio r = FilialEnviarMatriz(proceda().ZelvarRede, pedido({}));
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    EXPECT_EQ(r.zip, PastaEnvioIntercambio() + QStringLiteral("Loja Cen.zip"));
    // No apurado on this server: no member of it; the month's log comes last.
    QStringList esperados = {QStringLiteral("ftpcliente.sql"), QStringLiteral("ftpvenda.sql"), QStringLiteral("ftpvendadet.sql"),
                             QStringLiteral("ftprecpag.sql"), QStringLiteral("ftpdanfe.sql")};
    if (existeTabela(tabelaLog())) esperados << QStringLiteral("ftp") + tabelaLog() + QStringLiteral(".sql");
    EXPECT_EQ(MembrosZip(r.zip), esperados);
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
        EXPECT_EQ(LeMembro(r.zip, QString::fromLatin1(c.membro)).contains(c.valor), c.presente);
    }
    EXPECT_EQ(detalhesLog().size(), logsAntes);  // this direction logs nothing
    EXPECT_EQ(bancosTrabalho(), 0);
}

// The branch's package travels to the head office and is merged there part
// by part; receiving the same period twice changes nothing but recno.
TEST_F(IntercambioTeste, HeadOfficeReceiveMergesTheBranchPartsAndReportsAMissingPackage) {
    ServidorFtpsTeste ftp;
    if (!ftp.pronto()) GTEST_SKIP() << ftp.motivo().toStdString();
    QFile ini(QDir(pasta_.path()).filePath(QStringLiteral("atualizacao.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[servidor]\narquivoca=" + ftp.caPem().toUtf8() + "\n");
    ini.close();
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
    PedidoEnvioFilial envio = pedido({});
    envio.enviar = true;
    envio.conta = ContaFtp{ftp.host(), 21, ftp.usuario(), ftp.senha(), QString(), 10};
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
    recebe.filiais = {QStringLiteral("LOJA NORTE"), QStringLiteral("LOJA CENTRO")};
    recebe.conta = envio.conta;
    const QString estado = QStringLiteral(
        "select concat_ws('|',(select group_concat(concat(empresa,numero,codigo) order by empresa,codigo) from vendadet),"
        "(select group_concat(concat(empresa,numero) order by empresa) from venda),"
        "(select group_concat(concat(empresa,fantasia) order by empresa) from cliente),"
        "(select group_concat(concat(documento,'=',valor,'/',coalesce(datapagamento,'')) order by documento) from recpag),"
        "(select group_concat(concat(operadorsupervisor,valor)) from apurado),(select count(*) from apuradodet),"
        "(select count(*) from caixa))");
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        const QList<ResultadoFilial> r = MatrizReceberFilial(proceda().ZelvarRede, recebe);
        ASSERT_EQ(r.size(), 2);
        // Name order; the missing package is told for its branch.
        EXPECT_EQ(r[0].filial, QStringLiteral("LOJA CENTRO"));
        EXPECT_TRUE(r[0].recebido) << r[0].erro.toStdString();
        EXPECT_TRUE(r[0].partesComFalha.isEmpty()) << r[0].partesComFalha.join(u' ').toStdString();
        EXPECT_FALSE(r[1].recebido);
        EXPECT_EQ(r[1].erro, QStringLiteral("Pacote da filial [LOJA NORTE] não encontrado na internet !!!"));
        EXPECT_EQ(um(estado), QStringLiteral("LOJA CEN5P1,LOJA CEN5P2,OUTRA5P9|LOJA CEN5,OUTRA5|LOJA CENJOSE,OUTRAMARIA|"
                                             "D1=100.00/,D2=55.00/2026-03-20|300.00|1|1"))
            << um(estado).toStdString() << "\n" << detalhesLog().join(u'\n').toStdString();
    }
    EXPECT_EQ(um(QStringLiteral("select count(*) from information_schema.schemata where schema_name='captura'")),
              QStringLiteral("0"));

    // A part whose insert is refused is rolled back whole: the company's
    // rows are not left deleted, and the other parts still go in.
    banco().executa(QStringLiteral("update caixa set historico='ALTERADO' where empresa='LOJA CEN'"));
    banco().executa(QStringLiteral("insert into caixa (empresa,historico,dataemissao) values ('OUTRA','SANGRIA','2026-03-03')"));
    banco().executa(QStringLiteral("create unique index historico on caixa (historico)"));
    banco().executa(QStringLiteral("update cliente set fantasia='JOSE ALTERADO' where empresa='LOJA CEN'"));
    const QList<ResultadoFilial> r = MatrizReceberFilial(proceda().ZelvarRede, recebe);
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].partesComFalha, QStringList{QStringLiteral("[Caixa]")});
    EXPECT_EQ(um(QStringLiteral("select group_concat(concat(empresa,historico) order by empresa) from caixa")),
              QStringLiteral("LOJA CENALTERADO,OUTRASANGRIA"));
    EXPECT_EQ(um(QStringLiteral("select fantasia from cliente where empresa='LOJA CEN'")), QStringLiteral("JOSE"));
    EXPECT_TRUE(detalhesLog().last().contains(QStringLiteral("não incorporado")) ||
                detalhesLog().join(u'\n').contains(QStringLiteral("Arquivo [Caixa] não incorporado")));
}

TEST_F(IntercambioTeste, AnOldPackageOfRawTableFilesIsRefusedNamingTheBranch) {
    const QString zip = QDir(pasta_.path()).filePath(QStringLiteral("velho.zip"));
    const QString frm = QDir(pasta_.path()).filePath(QStringLiteral("ftpvenda.frm"));
    QFile f(frm);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("frm");
    f.close();
    ASSERT_TRUE(CompactaArquivo(frm, zip));
    QString erro;
    EXPECT_FALSE(CarregaPacoteCaptura(proceda().ZelvarRede, zip, QStringLiteral("LOJA SUL"), &erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("[LOJA SUL]")));
    EXPECT_TRUE(erro.contains(QStringLiteral("Nada foi incorporado")));
}

TEST_F(IntercambioTeste, ExchangeCodeIsTheFirstEightCharactersInTitleCase) {
    EXPECT_EQ(CodigoIntercambio(QStringLiteral("LOJA CENTRO")), QStringLiteral("Loja Cen"));
    EXPECT_EQ(CodigoIntercambio(QStringLiteral("MATRIZ")), QStringLiteral("Matriz"));
    EXPECT_EQ(CodigoIntercambio(QStringLiteral("LOJA 1  X")), QStringLiteral("Loja 1"));
}

TEST_F(IntercambioTeste, OneExchangeAtATimePerServer) {
    Conexao outra;
    ApontaServidorTeste(outra, banco().nome());
    ASSERT_TRUE(outra.conecta());
    ASSERT_EQ(ValorSql(QStringLiteral("select get_lock('") + NomeTravaIntercambio + QStringLiteral("',0)"), &outra),
              QStringLiteral("1"));
    // A work database of the other workstation's exchange survives.
    ASSERT_TRUE(outra.executa(QStringLiteral("create database if not exists ftp42")));
    const ResultadoEnvio r = MatrizEnviarFilial(proceda().ZelvarRede, pedido({QStringLiteral("Estoque")}));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("intercâmbio de dados em andamento")));
    EXPECT_EQ(bancosTrabalho(), 1);
    outra.executa(QStringLiteral("do release_lock('") + NomeTravaIntercambio + QStringLiteral("')"));
    // Under the lock the leftovers go.
    EXPECT_TRUE(MatrizEnviarFilial(proceda().ZelvarRede, pedido({QStringLiteral("Estoque")})).ok);
    EXPECT_EQ(bancosTrabalho(), 0);
}

TEST_F(IntercambioTeste, ThePackageIsPublishedAtTheAccountRootOverFtps) {
    ServidorFtpsTeste ftp;
    if (!ftp.pronto()) GTEST_SKIP() << ftp.motivo().toStdString();
    QFile ini(QDir(pasta_.path()).filePath(QStringLiteral("atualizacao.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[servidor]\narquivoca=" + ftp.caPem().toUtf8() + "\n");
    ini.close();
    PedidoEnvioMatriz p = pedido({QStringLiteral("Estoque")});
    p.enviar = true;
    p.conta = ContaFtp{ftp.host(), 21, ftp.usuario(), ftp.senha(), QString(), 10};
    const ResultadoEnvio r = MatrizEnviarFilial(proceda().ZelvarRede, p);
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    QFile local(r.zip);
    ASSERT_TRUE(local.open(QIODevice::ReadOnly));
    EXPECT_EQ(ftp.le(QStringLiteral("Loja Cen.zip")), local.readAll());
    for (const QString& d : detalhesLog()) EXPECT_FALSE(d.contains(ftp.senha()));
}

}  // namespace
