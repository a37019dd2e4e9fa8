/*
 * Loads a fixed-width text file into one of three tables, guided by a column map stored in the
 * database. ImportaTxt picks the entry of Itens for the requested item, has LeMapaTxt turn the map
 * text into column positions, and checks the mapped columns against the table before it writes.
 * Each record that is not discarded is then looked up by its key, and updates the row found or
 * adds a new one. A last delete removes rows without a key, and only its success sets ok.
 */
#include "maintenance/ImportacaoTxt.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Caminhos.h"

#include <QFile>
#include <QTextStream>

namespace {

// One importable item: the migratxt column holding its map, its file, its table and what to say
// when it has no map. `arquivo` is the name opened, `nomeNaMensagem` just the one shown. `chave`
// must be lower case, because LeMapaTxt lowers the map's column names before comparing them with
// it.
struct ItemTxt {
    const char16_t* item;
    const char16_t* colunaMapa;
    const char16_t* arquivo;
    const char16_t* nomeNaMensagem;
    const char16_t* tabela;
    const char16_t* chave;
    const char16_t* semMapa;
};

const ItemTxt Itens[] = {
    {u"Estoque", u"estoque", u"estoque.txt", u"Estoque.txt", u"estoque", u"codigo",
     u"Não existe definição dos campos para importação do estoque, defina isso em Configuração Global !!!"},
    {u"Cliente", u"cliente", u"cliente.txt", u"Cliente.txt", u"cliente", u"fantasia",
     u"Não existe definição dos campos para importação de cliente, defina isso em Configuração Global !!!"},
    {u"Fornecedor", u"fornecedor", u"fornecedor.txt", u"fornecedor.txt", u"fornec", u"fantasia",
     u"Não existe definição dos campos para importação de fornecedor, defina isso em Configuração Global !!!"},
};

QString S(const char16_t* t) { return QString::fromUtf16(t); }

} // namespace

// Takes two kinds of line, "descartar[...]" with prefixes and "(column)" with a bracket holding
// the positions, and ignores the rest. `campos` follows the order of the text, and `chave` stays
// -1 when no line names the key column.
MapaTxt LeMapaTxt(const QString& texto, const QString& colunaChave) {
    MapaTxt m;
    for (const QString& linha0 : texto.split(u'\n')) {
        const QString linha = QString(linha0).remove(u'\r');
        if (linha.trimmed().isEmpty()) continue;
        if (linha.startsWith(QLatin1String("descartar["))) {
            // "descartar[" is 10 characters long, so the list starts at index 10; without a
            // closing bracket it runs to the end of the line. "descartar[AB, CD]" gives the
            // prefixes AB and CD.
            QString resto = linha.mid(10);
            const int fim = resto.indexOf(u']');
            if (fim >= 0) resto.truncate(fim);
            for (const QString& p : resto.split(u','))
                if (!p.trimmed().isEmpty()) m.descartes << p.trimmed();
            continue;
        }
        const int fecha = linha.indexOf(u')');
        const int colchete = linha.indexOf(u'[');
        if (!linha.startsWith(u'(') || fecha < 0 || colchete < 0) continue;
        CampoMapaTxt c;
        c.coluna = linha.mid(1, fecha - 1).trimmed().toLower();
        // Positions are counted from the opening bracket: the three characters from 5 past it are
        // the start, the three from 13 past it the length. With the bracket at index 8 these are
        // indexes 13 to 15 and 21 to 23, so the spacing inside the brackets must not change.
        c.inicio = int(TextoParaInteiro(linha.mid(colchete + 5, 3)));
        c.tamanho = int(TextoParaInteiro(linha.mid(colchete + 13, 3)));
        // The size before the append is the index this field is about to get. If the key column
        // appears twice, the later line counts.
        if (c.coluna == colunaChave) m.chave = int(m.campos.size());
        m.campos << c;
    }
    return m;
}

ResultadoImportacaoTxt ImportaTxt(const QString& item, const QString& pastaTxt, const std::function<void(int)>& aoContar) {
    ResultadoImportacaoTxt r;
    const ItemTxt* it = nullptr;
    for (const ItemTxt& i : Itens)
        if (S(i.item) == item) it = &i;
    // An unknown item and a null FormProceda both end here, with ok false and no message.
    if (!it || !FormProceda) return r;
    Conexao& rede = FormProceda->ZelvarRede;
    const QString tabela = S(it->tabela);
    const QString chave = S(it->chave);
    const QString textoMapa =
        ValorSql(QStringLiteral("select ") + S(it->colunaMapa) + QStringLiteral(" from migratxt limit 0,1"), &rede);
    if (textoMapa.trimmed().isEmpty()) {
        r.mensagem = S(it->semMapa);
        return r;
    }
    QFile arquivo(JuntaCaminho(pastaTxt, S(it->arquivo)));
    if (!arquivo.open(QIODevice::ReadOnly)) {
        r.mensagem = QStringLiteral("Não foi encontrado o arquivo [") + S(it->nomeNaMensagem) +
                     QStringLiteral("] na pasta ") + pastaTxt + QStringLiteral(" impossível fazer importação !!!");
        return r;
    }
    const MapaTxt mapa = LeMapaTxt(textoMapa, chave);
    // Every column of the map must be a column of the table before a single
    // row is written: a typing error in the map would otherwise stop the
    // import halfway.
    Consulta dados(&rede);
    // Limit 0 brings the column definitions without any row, which is what temCampo needs below.
    if (!AbreSql(dados, rede, QStringLiteral("select * from ") + tabela + QStringLiteral(" limit 0"))) {
        r.mensagem = dados.erro().mensagem;
        return r;
    }
    for (const CampoMapaTxt& c : mapa.campos) {
        if (!IdentificadorSqlValido(c.coluna) || !dados.temCampo(c.coluna)) {
            r.mensagem = QStringLiteral("A coluna [") + c.coluna + QStringLiteral("] do mapa de importação não existe na tabela ") +
                         tabela + QStringLiteral(", nada foi importado !!!");
            return r;
        }
    }
    const bool produtos = tabela == u"estoque";
    QTextStream entrada(&arquivo);
    while (!entrada.atEnd()) {
        const QString registro = entrada.readLine();
        ++r.lidas;
        bool descarta = false;
        // The prefixes were trimmed but the record is not, so a record with a blank before the
        // prefix is not discarded.
        for (const QString& p : mapa.descartes)
            if (registro.startsWith(p)) descarta = true;
        if (!descarta) {
            // The map counts from 1 and mid() from 0: start 1 with length 11 takes indexes 0 to
            // 10.
            QString valorChave = mapa.chave >= 0 ? registro.mid(mapa.campos[mapa.chave].inicio - 1,
                                                                 mapa.campos[mapa.chave].tamanho)
                                                 : QString();
            // Product codes are stored with zeros in place of blanks, so the key searched for is
            // built the same way: "12 45" is looked up as "12045".
            if (produtos) valorChave = valorChave.left(11).replace(u' ', u'0');
            dados.fecha();
            const bool achou = AbreTabela(dados, rede, tabela, QStringLiteral("*"), QStringList{chave}, QStringList{valorChave});
            if (!dados.ativo()) {
                r.mensagem = dados.erro().mensagem;
                return r;
            }
            if (achou) {
                dados.edita();
            } else {
                dados.anexa();
                // Defaults go in before the mapped fields, so a column the map also names ends up
                // with the file's value.
                if (produtos) {
                    dados.campo(u"tipoproduto").define(QStringLiteral("Produto"));
                    dados.campo(u"unidade").define(QStringLiteral("UND"));
                    dados.campo(u"ativo").define(QStringLiteral("S"));
                } else if (dados.temCampo(u"tipocli")) {
                    dados.campo(u"tipocli").define(QStringLiteral("BOM"));
                }
            }
            for (const CampoMapaTxt& c : mapa.campos) {
                const QString texto = registro.mid(c.inicio - 1, c.tamanho);
                const Campo campo = dados.campo(c.coluna);
                const TipoCampo tipo = dados.definicoes()[size_t(dados.indiceCampo(c.coluna))].tipo;
                if (tipo == TipoCampo::Real) campo.defineReal(TextoParaFloat(texto));
                else if (tipo == TipoCampo::Data) campo.defineData(TextoParaData(texto));
                else campo.define(texto);
            }
            if (produtos) {
                // The same blank-to-zero change as for the search key; without it a later import
                // would not find the row again by its code.
                for (const char16_t* coluna : {u"codigo", u"CodigoFornecedor"}) {
                    if (!dados.temCampo(coluna)) continue;
                    const QString v = dados.campo(coluna).comoTexto();
                    if (!v.isEmpty()) dados.campo(coluna).define(QString(v).replace(u' ', u'0'));
                }
            }
            // A failed post ends the import at this record; gravadas then tells how many were
            // posted before it.
            if (!dados.grava()) {
                r.mensagem = dados.erro().mensagem;
                return r;
            }
            ++r.gravadas;
        }
        if (aoContar) aoContar(r.lidas);
        // Records are every other line: the line after a record is not one.
        if (!entrada.atEnd()) entrada.readLine();
    }
    // The delete covers the whole table, including rows without a key that were there before this
    // run.
    dados.fecha();
    // Rows without their key must not stay behind as if imported: a failed
    // clean-up (shown by the executor) is a failed import.
    r.ok = ExecutaSql(QStringLiteral("delete from ") + tabela + QStringLiteral(" where ") + chave +
                          QStringLiteral("='' or ") + chave + QStringLiteral(" is null"),
                      &rede);
    return r;
}
