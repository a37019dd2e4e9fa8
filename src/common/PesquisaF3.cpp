#include "common/PesquisaF3.h"

#include "core/Conversoes.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/ValorRecusado.h"

#include <stdexcept>

namespace {

TFormProceda& Proceda() {
    if (!FormProceda) throw std::logic_error("FormProceda ainda não foi criado");
    return *FormProceda;
}

bool ParteDePalavra(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// Where the words occur in the text outside quotes and brackets, -1 when they
// do not.  The words are lower case, a single blank between two words matches
// any run of blanks.
int PosicaoPalavras(const QString& texto, const QStringList& palavras) {
    const QString t = texto.toLower();
    QChar aspa;
    int nivel = 0;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (!aspa.isNull()) {
            if (c == u'\\') ++i;
            else if (c == aspa) aspa = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`') { aspa = c; continue; }
        if (c == u'(') { ++nivel; continue; }
        if (c == u')') { if (nivel > 0) --nivel; continue; }
        if (nivel > 0 || (i > 0 && ParteDePalavra(t[i - 1]))) continue;
        int j = i;
        bool casou = true;
        for (int k = 0; k < palavras.size() && casou; ++k) {
            if (k > 0) {
                if (j >= t.size() || !t[j].isSpace()) { casou = false; break; }
                while (j < t.size() && t[j].isSpace()) ++j;
            }
            if (QStringView(t).mid(j, palavras[k].size()) != palavras[k]) { casou = false; break; }
            j += palavras[k].size();
        }
        if (casou && (j >= t.size() || !ParteDePalavra(t[j]))) return i;
    }
    return -1;
}

}  // namespace

QString PesquisaF3(const QString& tabela, const QString& conexao, const QString& coluna1, const QString& coluna2,
                   const QString& coluna3, const QString& titulo, int largura1, int largura2, int largura3,
                   int largura, const Campo& campo, const QString& colunaChave, const QString& filtro,
                   QWidget* controle, const QString& colunaExtra, bool duploClique, const QString& tabelaEditor,
                   const QString& direito, QString* resultado) {
    ArgumentosPesquisaF3 a;
    a.tabela = tabela;
    a.conexao = conexao;
    a.coluna1 = coluna1;
    a.coluna2 = coluna2;
    a.coluna3 = coluna3;
    a.titulo = titulo;
    a.largura1 = largura1;
    a.largura2 = largura2;
    a.largura3 = largura3;
    a.largura = largura;
    a.campo = campo;
    a.colunaChave = colunaChave;
    a.filtro = filtro;
    a.controle = controle;
    a.colunaExtra = colunaExtra;
    a.duploClique = duploClique;
    a.tabelaEditor = tabelaEditor;
    a.direito = direito;
    const QString escolhido = PesquisaF3Gancho ? PesquisaF3Gancho(a) : QString();
    if (resultado) *resultado = escolhido;
    return escolhido;
}

bool PesquisaCombo(const QString& tabela, const QString& conexao, const QString& coluna, const QString& filtro,
                   int largura, int esquerda, int topo, int altura, QWidget* controle, bool soLista,
                   const Campo& campo, QWidget* focoEscolha, int tamanhoFonte, QWidget* focoCancela, bool distinto,
                   const QString& colunaValor) {
    ArgumentosPesquisaCombo a;
    a.tabela = tabela;
    a.conexao = conexao;
    a.coluna = coluna;
    a.filtro = filtro;
    a.largura = largura;
    a.esquerda = esquerda;
    a.topo = topo;
    a.altura = altura;
    a.controle = controle;
    a.soLista = soLista;
    a.campo = campo;
    a.focoEscolha = focoEscolha;
    a.tamanhoFonte = tamanhoFonte;
    a.focoCancela = focoCancela;
    a.distinto = distinto;
    a.colunaValor = colunaValor;
    if (PesquisaComboGancho) PesquisaComboGancho(a);
    return true;
}

Conexao& ConexaoPesquisaF3(const QString& nome) {
    TFormProceda& p = Proceda();
    const QString n = nome.toLower();
    if (n == QLatin1String("tmp")) return p.Tmp;
    if (n == QLatin1String("zelvarlocal")) return p.ZelvarLocal;
    return p.ZelvarRede;
}

Conexao& ConexaoPesquisaCombo(const QString& nome) {
    TFormProceda& p = Proceda();
    const QString n = nome.toLower();
    Conexao* c = &p.ZelvarRede;
    if (n == QLatin1String("tmp")) c = &p.Tmp;
    if (n.contains(QLatin1String("rede"))) c = &p.ZelvarRede;
    if (n.contains(QLatin1String("local"))) c = &p.ZelvarLocal;
    return *c;
}

bool NomeSqlValido(const QString& nome) {
    const QStringList partes = nome.split(u'.');
    if (partes.size() > 2) return false;
    for (const QString& parte : partes)
        if (!IdentificadorSqlValido(parte)) return false;
    return true;
}

namespace {

// "select " + colunas + " from " + tabela + the filter, with `condicao` (when
// given) joined to the filter's own where, before its order by or group by;
// see ComandoPesquisa.
QString ComandoComCondicao(const QString& colunas, const QString& tabela, const QString& filtro,
                           const QString& condicao, const QString& ordem, const QString& limite) {
    // The filter's own order by or group by closes the statement: the typed
    // text must go before it, or the server refuses the statement.
    QString base = filtro, cauda;
    int corte = PosicaoPalavras(filtro, {QStringLiteral("order"), QStringLiteral("by")});
    const int grupo = PosicaoPalavras(filtro, {QStringLiteral("group"), QStringLiteral("by")});
    if (grupo >= 0 && (corte < 0 || grupo < corte)) corte = grupo;
    if (corte >= 0) {
        base = filtro.left(corte);
        cauda = filtro.mid(corte).trimmed();
    }
    base = base.trimmed();

    QString sql = QStringLiteral("select ") + colunas + QStringLiteral(" from ") + tabela;
    if (!condicao.isEmpty()) {
        const int onde = PosicaoPalavras(base, {QStringLiteral("where")});
        if (onde >= 0) {
            // Between brackets, so that an "or" of the filter cannot swallow
            // the typed text.
            const QString antes = base.left(onde).trimmed();
            const QString resto = base.mid(onde + 5).trimmed();
            if (!antes.isEmpty()) sql += u' ' + antes;
            sql += resto.isEmpty() ? QStringLiteral(" where ") + condicao
                                   : QStringLiteral(" where (") + resto + QStringLiteral(") and ") + condicao;
        } else {
            if (!base.isEmpty()) sql += u' ' + base;
            sql += QStringLiteral(" where ") + condicao;
        }
    } else if (!base.isEmpty()) {
        sql += u' ' + base;
    }
    if (!cauda.isEmpty()) {
        sql += u' ' + cauda;
        if (!ordem.isEmpty() && PosicaoPalavras(cauda, {QStringLiteral("order"), QStringLiteral("by")}) < 0)
            sql += QStringLiteral(" order by ") + ordem;
    } else if (!ordem.isEmpty()) {
        sql += QStringLiteral(" order by ") + ordem;
    }
    return sql + limite;
}

}  // namespace

QString ComandoPesquisa(const QString& colunas, const QString& tabela, const QString& filtro, const QString& coluna,
                        const QString& prefixo, const QString& ordem, const QString& limite) {
    const QString condicao =
        prefixo.isEmpty() ? QString() : coluna + QStringLiteral(" like ") + Aspas(EscapaLike(prefixo) + u'%');
    return ComandoComCondicao(colunas, tabela, filtro, condicao, ordem, limite);
}

QString ComandoUniaoPesquisa(const QString& filtro, const QString& prefixo) {
    // The prefix lands inside the filter's own quoted literal, so it is
    // escaped without quotes of its own (what Aspas puts between them).
    const QString escapado = EscapaTextoSql(EscapaLike(prefixo));
    const int primeiro = filtro.indexOf(u'%');
    if (primeiro < 0) return filtro;
    const int segundo = filtro.indexOf(u'%', primeiro + 1);
    QString r = filtro.left(primeiro) + escapado + u'%';
    if (segundo < 0) return r + filtro.mid(primeiro + 1);
    return r + filtro.mid(primeiro + 1, segundo - primeiro - 1) + escapado + u'%' + filtro.mid(segundo + 1);
}

int AbreListaNoValor(Consulta& lista, Conexao& conexao, const std::function<void(const QString&)>& abre,
                     const ListaPesquisa& p, const QString& valor) {
    abre(p.abertura);
    if (valor.isEmpty() || !lista.ativo() || lista.vazio()) return -1;
    const auto linha = [&lista] { return lista.numeroRegistro() - 1; };
    if (lista.localiza(p.chave, valor)) return linha();

    if (p.uniao) {
        // A whole statement of the caller's takes no condition of ours: the
        // rows that begin with the value, among them the one that is it.
        abre(ComandoUniaoPesquisa(p.filtro, valor));
        if (lista.localiza(p.chave, valor) || lista.localiza(p.chave, valor, LocalizaSemCaixa)) return linha();
        abre(p.abertura);
        return -1;
    }

    // A value its key column cannot hold is in no row, where the server's
    // comparison would turn "250abc" into the number 250.
    if (lista.temCampo(p.chave) && RecusaTexto(lista.campo(p.chave), valor)) return -1;

    // The server says which row holds the value, as it compares texts:
    // the first page may hold it written otherwise ("SALVADOR", "Salvador").
    const QString igual = p.chave + u'=' + Aspas(valor);
    Consulta achada(nullptr, QStringLiteral("ListaNoValor"));
    AbreSql(achada, conexao,
            ComandoComCondicao(p.ordem + u',' + p.chave, p.tabela, p.filtro, igual, p.ordem, QStringLiteral(" limit 0,1")));
    if (!achada.ativo() || achada.vazio()) return -1;
    const QString ordem = achada.campo(0).comoTexto();
    const QString chave = achada.campo(1).comoTexto();
    achada.fecha();
    if (lista.localiza(p.chave, chave)) return linha();

    // Beyond the first page: the page from that row on, in the list's own
    // order; under a filter with an order of its own, the rows holding it.
    if (PosicaoPalavras(p.filtro, {QStringLiteral("order"), QStringLiteral("by")}) < 0) {
        abre(ComandoComCondicao(p.colunas, p.tabela, p.filtro, p.ordem + QStringLiteral(">=") + Aspas(ordem), p.ordem,
                                p.limite));
        if (lista.localiza(p.chave, chave)) return linha();
    }
    abre(ComandoComCondicao(p.colunas, p.tabela, p.filtro, igual, p.ordem, p.limite));
    return lista.localiza(p.chave, chave) ? linha() : -1;
}
