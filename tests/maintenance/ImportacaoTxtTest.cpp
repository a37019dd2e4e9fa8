// The text import through the column map: discard prefixes, every other
// line, the product key with blanks made zeros, unknown map columns refused
// before anything is written, texts stored exactly.

#include "support/AmbienteLogin.h"

#include "maintenance/ImportacaoTxt.h"

#include <QDir>
#include <QFile>

namespace importacao_txt_teste {

// Runs ImportaTxt from end to end against real tables: a test stores a column map in migratxt,
// writes a text file into pastaTxt and compares both the returned counters and the stored rows.
// The map lives in the migratxt column named after the destination table, so mapa has to run
// before the import that uses it. mapa and QSqlEscapa share the member escapado, which holds the
// text last escaped.
class ImportacaoTxt : public AmbienteLogin {
protected:
    void SetUp() override {
        AmbienteLogin::SetUp();
        // A skip or fatal failure inside the base SetUp only leaves that function, so it is tested
        // again here before rede is used.
        if (IsSkipped() || HasFatalFailure()) return;
        rede->executa("create table migratxt (recno int auto_increment primary key, estoque longblob, cliente longblob,"
                      " fornecedor longblob)");
        rede->executa("create table estoque (recno int auto_increment primary key, codigo varchar(20), descricao varchar(60),"
                      " precovenda double, tipoproduto varchar(20), unidade varchar(5), ativo varchar(1),"
                      " codigofornecedor varchar(20))");
        rede->executa("create table cliente (recno int auto_increment primary key, fantasia varchar(60),"
                      " tipocli varchar(10), nascimento date)");
        pastaTxt = pasta.filePath("txt");
        QDir().mkpath(pastaTxt);
    }
    void mapa(const QString& coluna, const QString& texto) {
        QSqlEscapa(texto);
        rede->executa("insert into migratxt (" + coluna + ") values ('" + escapado + "')");
    }
    // Backslashes are doubled before quotes are escaped. In the other order the backslash added in
    // front of a quote would itself be doubled, and the quote would end the SQL literal.
    void QSqlEscapa(const QString& t) {
        escapado = t;
        escapado.replace("\\", "\\\\").replace("'", "\\'");
    }
    void arquivo(const QString& nome, const QStringList& linhas) {
        QFile f(pastaTxt + u'/' + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((linhas.join("\r\n") + "\r\n").toUtf8());
    }
    // The second number is a length although its label is Fim: campo("descricao", 6, 10) gives
    // [Ini=006 Fim=010] and covers characters 6 to 15.
    static QString campo(const QString& coluna, int inicio, int tamanho) {
        return ("(" + coluna + ")").leftJustified(25, u' ') + QStringLiteral("[Ini=%1 Fim=%2]")
                                                                   .arg(inicio, 3, 10, QLatin1Char('0'))
                                                                   .arg(tamanho, 3, 10, QLatin1Char('0'));
    }
    QString pastaTxt, escapado;
};

TEST_F(ImportacaoTxt, Produtos_DescartaTotalESub_LinhasImpares_ChaveComZeros) {
    mapa("estoque", "descartar[TOTAL, SUB]\n" + campo("codigo", 1, 5) + "\n" + campo("descricao", 6, 10) + "\n" +
                        campo("precovenda", 16, 8));
    // In the first line characters 1-5 are " 12  ", stored as 01200, 6-15 are the padded ARROZ,
    // and 16-23 are "1.234,50", stored as 1234.5.
    arquivo("estoque.txt", {" 12  ARROZ     1.234,50", "linha par ignorada", "TOTAL 99 xxxxx", "par",
                            "SUBTOTAL", "par", "  7  FEIJAO       8,90", "par"});
    const ResultadoImportacaoTxt r = ImportaTxt("Estoque", pastaTxt);
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    EXPECT_EQ(r.lidas, 4);
    EXPECT_EQ(r.gravadas, 2);
    // The map names neither tipoproduto, unidade nor ativo; the import supplies Produto, UND and
    // S. The description keeps its trailing blanks.
    EXPECT_EQ(Rede("select concat(codigo,'|',descricao,'|',precovenda,'|',tipoproduto,'|',unidade,'|',ativo)"
                   " from estoque order by recno"),
              (QStringList{"01200|ARROZ     |1234.5|Produto|UND|S", "00700|FEIJAO    |8.9|Produto|UND|S"}));
    // Again: the same keys update their rows.
    ASSERT_TRUE(ImportaTxt("Estoque", pastaTxt).ok);
    EXPECT_EQ(Valor("select count(*) from estoque"), "2");
}

TEST_F(ImportacaoTxt, QuatroLinhas_ImportaPrimeiraETerceira_TextoExato) {
    mapa("cliente", campo("fantasia", 1, 20) + "\n" + campo("nascimento", 21, 10));
    // Positions count characters, not bytes: the accented name takes more than 20 bytes in UTF-8,
    // yet its date is still read from character 21.
    arquivo("cliente.txt", {"O'Brien \\ Cia       25/12/1990", "NAO E REGISTRO", "Zé Lú               01/02/2003",
                            "NAO E REGISTRO"});
    const ResultadoImportacaoTxt r = ImportaTxt("Cliente", pastaTxt);
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    EXPECT_EQ(Rede("select concat(trim(fantasia),'|',tipocli,'|',nascimento) from cliente order by recno"),
              (QStringList{"O'Brien \\ Cia|BOM|1990-12-25", "Zé Lú|BOM|2003-02-01"}));
}

TEST_F(ImportacaoTxt, ColunaDesconhecida_NomeadaENadaImportado) {
    mapa("cliente", campo("fantasia", 1, 20) + "\n" + campo("fantazia", 21, 5));
    arquivo("cliente.txt", {"ANA                 xxxxx"});
    const ResultadoImportacaoTxt r = ImportaTxt("Cliente", pastaTxt);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.mensagem.contains("[fantazia]"));
    // The fantasia field alone would make a valid row for ANA, so a zero count shows that one bad
    // column refuses the whole import, not just its own field.
    EXPECT_EQ(Valor("select count(*) from cliente"), "0");
}

TEST_F(ImportacaoTxt, SemMapaOuSemArquivo_MensagensDaParte) {
    ResultadoImportacaoTxt r = ImportaTxt("Fornecedor", pastaTxt);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensagem, "Não existe definição dos campos para importação de fornecedor, defina isso em Configuração "
                          "Global !!!");
    mapa("estoque", campo("codigo", 1, 5));
    r = ImportaTxt("Estoque", pastaTxt);
    // The folder exists but is empty. The message keeps the caller's spelling, Estoque, while the
    // first test shows that a file named estoque.txt satisfies the same call.
    EXPECT_TRUE(r.mensagem.startsWith("Não foi encontrado o arquivo [Estoque.txt] na pasta "));
}

} // namespace importacao_txt_teste
