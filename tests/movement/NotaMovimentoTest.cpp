// A movement on its way to an electronic invoice: the NFC-e readiness check
// with its cases, the invoice number the invoice screens receive and its
// synchronisation with the fiscal record, and the counter sale's road.
#include "AmbienteItens.h"

#include "formularios/RegistroFormularios.h"
#include "movement/NotaMovimento.h"
#include "schema/EsquemaConfiguracao.h"
#include "support/PastaTeste.h"

namespace {

// Takes one sale from readiness check to invoice screen against a real test database. SetUp stores
// a company, city, country, product, header and line that pass VerificarConfiguracaoNfce, and each
// test then spoils or changes a part and reads the resulting message. The check draws on two
// sources, the tables and the zelvarnfe.ini in the test folder, so a case may have to set both.
// The later tests cover the number formatting, its copy from danfe into the movement, and
// EmitirNfceMovimento, which joins these steps and opens the registered screen.
class NotaMovimentoTeste : public AmbienteItens {
protected:
    // Builds a movement with nothing to report. A new check in the readiness function needs its
    // data added here, or the tests that expect an empty message will fail.
    void SetUp() override {
        AmbienteItens::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be asked for here before any SQL is sent.
        if (IsSkipped() || HasFatalFailure()) return;
        for (const auto& [lista, chave] : std::initializer_list<std::pair<const std::vector<DeclaracaoTabela>*, const char*>>{
                 {&DeclaracoesEnderecos(), "cidade"}, {&DeclaracoesEnderecos(), "pais"},
                 {&DeclaracoesConfiguracao(), "configgeral"}})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(*lista, chave))) << chave;
        // Rows left by an earlier test would survive the table declarations. The tests update
        // configgeral without a where clause and expect a single row.
        for (const char* t : {"cidade", "pais", "configgeral"}) sql(QStringLiteral("delete from ") + QLatin1String(t));
        // The name must match the company's cidade set below, since the city table is looked at by
        // the check too.
        sql(QStringLiteral("insert into cidade (cidade, cidadecodigo) values ('SALVADOR', '2927408')"));
        sql(QStringLiteral("insert into pais (pais, codigo) values ('BRASIL', '01058')"));
        // Both default codes start empty, so a line without a PIS code has nothing to fall back on
        // until a case fills cstpis.
        sql(QStringLiteral("insert into configgeral (cstpis, cstcofins) values ('', '')"));
        // A company with everything the consumer invoice needs.
        sql(QStringLiteral("update empresa set NfceToken='000001', NfceCSC='ABC', cnpj='11.222.333/0001-81', "
                           "endereco='RUA A', numero='10', bairro='CENTRO', cidade='SALVADOR', telefone='7133334444', "
                           "cep='40000-000'"));
        configuracao(QStringLiteral("1"));
        // The product's code is the one the sale line carries, and its NCM has eight digits, one
        // of the accepted lengths.
        sql(QStringLiteral("insert into estoque (empresa, codigo, descricao, ncm) values ('LOJA', '1', 'P 1', '22030000')"));
        sql(QStringLiteral("insert into venda (empresa, numero, tipo, cliente, natureza, modelo, descontototal, data) "
                           "values ('LOJA', 'VN-00000001/24', '1', 'JOAO', '5102', '65', 0, curdate())"));
        linhaVenda = linha(QStringLiteral("VN-00000001/24"), QStringLiteral("codigo,natureza,sittrib,piscst,cofcst,qtde,total"),
                           QStringLiteral("'1','5102','0102','01','01',1,10"));
    }
    // Writes the settings file with the company's name as its section. An empty crt leaves the key
    // without a value, which is how the cases without a regime code are made.
    void configuracao(const QString& crt) {
        pasta_.escreve(QStringLiteral("zelvarnfe.ini"), ("[LOJA]\ncrt=" + crt + "\n").toUtf8());
    }
    // Returns the message and hands the verdict out through pronto when the caller wants it. The
    // message starts empty on each call, so text from an earlier check cannot satisfy a later
    // expectation. Without a number it asks about the sale stored by SetUp.
    QString verifica(bool* pronto = nullptr, const QString& numero = QStringLiteral("VN-00000001/24")) {
        QString mensagem;
        const bool ok = VerificarConfiguracaoNfce(QStringLiteral("LOJA"), numero, &mensagem, false);
        if (pronto) *pronto = ok;
        return mensagem;
    }

    // As a member it exists before SetUp writes the settings file, and since each test gets its
    // own fixture object, a file changed or removed in one test does not reach the next.
    PastaTeste pasta_{QStringLiteral("zvnfce-XXXXXX")};
    QString linhaVenda;
};

// Covers both outcomes in one database: first silence and no log row, then a message with one
// entry per missing field.
TEST_F(NotaMovimentoTeste, AReadyMovementPassesAndTwoMissingCompanyFieldsGiveTwoEntriesAndOneLogRow) {
    bool pronto = false;
    EXPECT_EQ(verifica(&pronto), QString());
    EXPECT_TRUE(pronto);
    EXPECT_FALSE(operacoesLog().contains(QStringLiteral("nfc erro")));

    // One field is emptied and the other set to null, so both ways of being missing are covered.
    sql(QStringLiteral("update empresa set NfceToken='', cep=null"));
    const QString m = verifica(&pronto);
    EXPECT_FALSE(pronto);
    EXPECT_TRUE(m.startsWith(QStringLiteral("ANA, foi encontrado inconsistências no movimento de número[VN-00000001/24] e "
                                            "empresa[LOJA]")))
        << qPrintable(m);
    EXPECT_EQ(m.count(QStringLiteral("\r\n")), 3) << "the heading's line break and one per entry";
    EXPECT_TRUE(m.contains(QStringLiteral("O campo ID CSC NFCe não está preenchido na tabela da empresa[LOJA] !!!\r\n")));
    EXPECT_TRUE(m.contains(QStringLiteral("O campo CEP não está preenchido na tabela de empresa[LOJA] !!!\r\n")));
    // Two problems in one check make one log row. The count covers the whole log, which is exact
    // because the passing check before it wrote none.
    EXPECT_EQ(operacoesLog().count(QStringLiteral("nfc erro")), 1);
}

// A company CNPJ with letters or wrong check digits stops the note before a
// number is taken, named as what it is.
TEST_F(NotaMovimentoTeste, AWrongCompanyCnpjIsNamedAndStopsTheNote) {
    // The first value is the valid CNPJ from SetUp with letters in front, so merely dropping what
    // is not a digit would accept it. The second keeps the punctuation and the first twelve digits
    // but ends in 44 instead of 81, leaving only the check digits to object to.
    const struct {
        const char* cnpj;
        const char* motivo;
    } casos[] = {
        {"abc11222333000181", "só pode ter números"},
        {"11.222.333/0001-44", "os dígitos verificadores não conferem"},
    };
    for (const auto& caso : casos) {
        sql(QStringLiteral("update empresa set cnpj='") + QString::fromUtf8(caso.cnpj) + u'\'');
        // Starts as true, so the false expected below has to come from the check itself.
        bool pronto = true;
        const QString m = verifica(&pronto);
        EXPECT_FALSE(pronto) << caso.cnpj;
        EXPECT_TRUE(m.contains(QStringLiteral("O CNPJ [") + QString::fromUtf8(caso.cnpj) +
                               QStringLiteral("] da tabela de empresa[LOJA] é inválido: ") + QString::fromUtf8(caso.motivo)))
            << qPrintable(m);
    }
}

// A state whose authority refuses a note without the program's technical
// responsible: the readiness names it until the settings hold one; other
// states do not ask for it.
TEST_F(NotaMovimentoTeste, TheTechnicalResponsibleIsNamedWhereTheStateRequiresIt) {
    // The same settings file, without a technical responsible, serves both states: BA passes and
    // PR does not, so only siglaestado makes the difference.
    bool pronto = false;
    sql(QStringLiteral("update empresa set siglaestado='BA'"));
    EXPECT_EQ(verifica(&pronto), QString());
    sql(QStringLiteral("update empresa set siglaestado='PR'"));
    const QString m = verifica(&pronto);
    EXPECT_FALSE(pronto);
    EXPECT_TRUE(m.contains(QStringLiteral("O responsável técnico do sistema (CNPJ, contato, e-mail e telefone), que a "
                                          "secretaria do estado [PR] exige na nota, não foi preenchido na configuração da "
                                          "NFCe !!!\r\n")))
        << qPrintable(m);
    // The file is written anew with its company section, since the check still needs crt. The CNPJ
    // key alone is enough for the entry to disappear here, although the message lists contact,
    // e-mail and telephone as well.
    pasta_.escreve(QStringLiteral("zelvarnfe.ini"), "[LOJA]\ncrt=1\n[Geral]\nRespTecCNPJ=11222333000181\n");
    EXPECT_EQ(verifica(&pronto), QString());
    EXPECT_TRUE(pronto);
}

// Each row changes the one valid movement and names a single expected entry, or none. The regime
// rows pair crt with the length of the tax code: 1 refuses the three digits of 040, 3 refuses the
// four digits of 0102, and 2 takes both.
TEST_F(NotaMovimentoTeste, EachProblemOfTheHeaderLinesAndProductsIsReportedAndTheAllowedFormsPass) {
    struct Caso {
        const char* nome;
        QString crt, sittrib, ncm, cstPadrao, piscst;
        double desconto;
        const char* relatado;  // nullptr: passes
        // Rows that leave this cell out get F. It decides only when crt is empty: the last row
        // types 3 for a company marked T, and the typed code wins.
        const char* simples = "F";  // the company register's Simples Nacional box
    };
    const Caso casos[] = {
        {"NCM of 2", "1", "0102", "22", "", "01", 0, nullptr},
        {"NCM of 9", "1", "0102", "220300001", "", "01", 0, nullptr},
        {"NCM of 7", "1", "0102", "2203000", "", "01", 0, "diferente do tamanho permitido que é 2, 8 ou 9)"},
        {"normal code on Simples", "1", "040", "22030000", "", "01", 0, "é para regime normal no item [1]"},
        {"Simples code on normal", "3", "0102", "22030000", "", "01", 0, "é para regime simples nacional no item [1]"},
        {"crt 2 takes 3 digits", "2", "040", "22030000", "", "01", 0, nullptr},
        {"crt 2 takes 4 digits", "2", "0102", "22030000", "", "01", 0, nullptr},
        {"discount of one cent", "1", "0102", "22030000", "", "01", 0.01, "A NFCe não comtempla desconto no total!"},
        {"empty PIS code, default set", "1", "0102", "22030000", "01", "", 0, nullptr},
        {"empty PIS code, no default", "1", "0102", "22030000", "", "", 0, "O código CST do pis para o item [1] está vazio"},
        // No code in the settings: the company register's regime.
        {"no crt, Simples company, CSOSN", "", "0102", "22030000", "", "01", 0, nullptr, "T"},
        {"no crt, Simples company, CST", "", "040", "22030000", "", "01", 0, "é para regime normal no item [1]", "T"},
        {"no crt, normal company, CSOSN", "", "0102", "22030000", "", "01", 0, "é para regime simples nacional no item [1]"},
        {"crt 3 typed, Simples company", "3", "0102", "22030000", "", "01", 0, "é para regime simples nacional no item [1]", "T"},
    };
    for (const Caso& c : casos) {
        // Each pass writes all the varied values again, the default ones included, so nothing from
        // the previous row remains. A new column in the table needs its own reset here.
        configuracao(c.crt);
        sql(QStringLiteral("update empresa set empresasimplesnacional='%1'").arg(QLatin1String(c.simples)));
        sql(QStringLiteral("update estoque set ncm='%1'").arg(c.ncm));
        // Both values go in one arg call, which replaces the two markers together, so the text of
        // the first is not searched for the second marker.
        sql(QStringLiteral("update vendadet set sittrib='%1', piscst='%2'").arg(c.sittrib, c.piscst));
        sql(QStringLiteral("update configgeral set cstpis='%1'").arg(c.cstPadrao));
        // The smallest discount tried is 0.01, which shows that one cent is already refused and
        // not rounded away.
        sql(QStringLiteral("update venda set descontototal=%1").arg(c.desconto));
        bool pronto = false;
        const QString m = verifica(&pronto);
        // A null pointer marks a row that must pass, and the message is printed on failure to show
        // which entry was unexpected.
        if (!c.relatado) {
            EXPECT_TRUE(pronto) << c.nome << ": " << qPrintable(m);
        } else {
            EXPECT_FALSE(pronto) << c.nome;
            EXPECT_TRUE(m.contains(QString::fromUtf8(c.relatado))) << c.nome << ": " << qPrintable(m);
        }
    }
}

// Joins two conditions: a missing settings file, which adds an entry for any number, and a number
// whose prefix decides which header is read.
TEST_F(NotaMovimentoTeste, TheNumbersPrefixChoosesTheTablesAndAMissingSettingsFileIsReported) {
    QFile::remove(pasta_.caminho(QStringLiteral("zelvarnfe.ini")));
    // The prefix is in small letters and must still lead to the os table. Its natureza 1102
    // differs from the 5102 of the stored sale, so the code quoted in the message tells which
    // table was read.
    sql(QStringLiteral("insert into os (empresa, numero, tipo, cliente, natureza, descontototal) values "
                       "('LOJA', 'os-00000002/24', '0', 'JOAO', '1102', 0)"));
    const QString m = verifica(nullptr, QStringLiteral("os-00000002/24"));
    EXPECT_TRUE(m.contains(QStringLiteral("O sistema não foi configurado para emissão de nota")));
    EXPECT_TRUE(m.contains(QStringLiteral("escolhida no cabeçalho foi definida errada [1102]"))) << "read from os";
    // Another prefix: only the settings, company, city and country.
    const QString outro = verifica(nullptr, QStringLiteral("XX-00000001/24"));
    // One line break belongs to the heading and one to the missing settings entry; a third would
    // mean that a header or its lines had been looked for as well.
    EXPECT_EQ(outro.count(QStringLiteral("\r\n")), 2) << qPrintable(outro);
}

// Three widths of the same number meet here: 123 in danfe, 00000123 as the invoice screens receive
// it, and 000123 as stored in the movement's nf.
TEST_F(NotaMovimentoTeste, TheInvoiceNumberPassedKeepsItsLettersAndIsSynchronisedFromTheFiscalRecord) {
    const std::pair<const char*, const char*> casos[] = {
        {"123", "00000123"}, {"123A", "00000123A"}, {"ABC", "00000000ABC"}, {"12/3", "00000123"}, {" 7 ", "00000007"}};
    // Digits are padded to eight places and letters follow after them, so 123A becomes 00000123A
    // and ABC, with no digits, becomes eight zeros and ABC. Slashes and outer spaces are dropped:
    // 12/3 gives 00000123.
    for (const auto& [nf, esperado] : casos) {
        QString passado;
        EXPECT_TRUE(NumeroNotaPassado(QString::fromLatin1(nf), &passado)) << nf;
        EXPECT_EQ(passado, QString::fromLatin1(esperado)) << nf;
    }
    // This text has 21 digits. The refusal is reported by the return value, and the output pointer
    // may be null.
    EXPECT_FALSE(NumeroNotaPassado(QStringLiteral("123456789012345678901"), nullptr)) << "too long to be a number";

    // The fixture stores a single sale, so the query needs no where clause.
    const QString recno = valor(QStringLiteral("select recno from venda"));
    // With no danfe row for the movement there is no number to copy, and the answer is an empty
    // string.
    EXPECT_EQ(SincronizaNotaMovimento(QStringLiteral("LOJA"), QStringLiteral("VN-00000001/24"), recno), QString());
    sql(QStringLiteral("insert into danfe (empresa, notafiscal, numero) values ('LOJA', '123', 'VN-00000001/24')"));
    EXPECT_EQ(SincronizaNotaMovimento(QStringLiteral("LOJA"), QStringLiteral("VN-00000001/24"), recno),
              QStringLiteral("00000123"));
    // The result is returned and also written to the row, here with six places instead of the
    // eight returned.
    EXPECT_EQ(valor(QStringLiteral("select nf from venda")), QStringLiteral("000123"));

    sql(QStringLiteral("insert into os (empresa, numero, tipo, cliente) values ('LOJA', 'OS-00000003/24', '0', 'JOAO')"));
    sql(QStringLiteral("insert into danfe (empresa, notafiscal, numero) values ('LOJA', '45', 'OS-00000003/24')"));
    const QString recnoOs = valor(QStringLiteral("select recno from os"));
    EXPECT_EQ(SincronizaNotaMovimento(QStringLiteral("LOJA"), QStringLiteral("OS-00000003/24"), recnoOs),
              QStringLiteral("00000045"));
    EXPECT_EQ(valor(QStringLiteral("select nf from os")), QStringLiteral("000045"));
    // The sale and the service order may share a recno, as they live in separate tables, so this
    // confirms that the write went to the table chosen by the number's prefix.
    EXPECT_EQ(valor(QStringLiteral("select nf from venda")), QStringLiteral("000123")) << "the sale untouched";
}

TEST_F(NotaMovimentoTeste, TheCounterSaleReachesTheConsumerInvoiceScreenOnlyWhenReady) {
    LimpaRegistroFormularios();
    QStringList chamadas;
    // The factory gives up ownership of the widget. The entry handler below receives it and
    // deletes it, since no real screen is there to close itself.
    RegistraFormulario(QStringLiteral("TNotaFiscalEletronicaConsumidor"), [] { return new QWidget; });
    RegistraEntrada(QStringLiteral("TNotaFiscalEletronicaConsumidor"), QStringLiteral("MostrarNotaFiscal"),
                    [&chamadas](QWidget* f, const PedidoEntrada& p) {
                        chamadas << p.argumentos.join(u'|');
                        delete f;
                    });
    sql(QStringLiteral("insert into danfe (empresa, notafiscal, numero) values ('LOJA', '9', 'VN-00000001/24')"));
    QString mensagem;
    EXPECT_TRUE(EmitirNfceMovimento(QStringLiteral("VN-00000001/24"), QStringLiteral("LOJA"), QStringLiteral("venda"), false,
                                    QStringLiteral("CxNotaFiscal"), &mensagem))
        << qPrintable(mensagem);
    // The handler joins its arguments with bars, so their order and number are checked too. The
    // danfe number 9 arrives as 00000009, and the natureza and client come from the stored header.
    EXPECT_EQ(chamadas, QStringList{QStringLiteral("CxNotaFiscal|00000009|LOJA|VN-00000001/24|5102|JOAO|ESTOQUE|codigo|N|")});
    // The number was also copied into the sale on the way, without a separate synchronisation call
    // in the test.
    EXPECT_EQ(valor(QStringLiteral("select nf from venda")), QStringLiteral("000009"));

    sql(QStringLiteral("update empresa set cnpj=''"));
    EXPECT_FALSE(EmitirNfceMovimento(QStringLiteral("VN-00000001/24"), QStringLiteral("LOJA"), QStringLiteral("venda"), false,
                                     QStringLiteral("CxNotaFiscal"), &mensagem));
    EXPECT_TRUE(mensagem.contains(QStringLiteral("O campo CNPJ não está preenchido")));
    // Still the one call from the ready sale: the refusal came before the screen was opened.
    EXPECT_EQ(chamadas.size(), 1);
    // The registered handler holds a reference to the local list chamadas, so it must leave the
    // registry before the test returns.
    LimpaRegistroFormularios();
}

}  // namespace
