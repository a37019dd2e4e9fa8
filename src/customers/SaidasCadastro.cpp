/*
 * Turns register records into rows of address labels and into e-mail list text. For labels, the
 * workstation's settings are read and checked, the label texts are cut into rows of one to six
 * cells, and those rows replace the contents of a scratch table in one transaction. For e-mail, a
 * list is walked row by row, each address found becomes one entry, and the entries are joined and
 * written to a file in a single write. The walks move the caller's own list, so they note its
 * position first and return to it afterwards.
 */
#include "customers/SaidasCadastro.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// A bad table name, a failed query and an empty table all give back the default settings. Their
// zero columns are then refused by RecusaConfigEtiqueta, so that one check also covers settings
// that could not be read.
ConfigEtiqueta LeConfigEtiqueta(Conexao& local, const QString& tabela) {
    ConfigEtiqueta c;
    // The name is joined into the statement as an identifier, where it cannot be quoted like a
    // text value, so it has to pass this test first.
    if (!IdentificadorSqlValido(tabela)) return c;
    Consulta q(&local);
    if (!AbreSql(q, local,
                 QStringLiteral("select ETQLARGURAPAPEL,ETQALTURAPAPEL,ETQMARGEM,ETQTOPO,ETQCOLUNA,ETQALTURA,ETQCOMPRIMENTO,"
                                "ETQDISTLAT,ETQDISTALT from ") +
                     tabela + QStringLiteral(" limit 0,1"),
                 false) ||
        !q.ativo() || q.vazio())
        return c;
    // The indices follow the order of the select list above. A column added in the middle there
    // shifts every index after it.
    const auto i = [&q](int n) { return int(TextoParaInteiro(q.campo(n).comoTexto())); };
    c.larguraPapel = q.campo(0).comoReal();
    c.alturaPapel = q.campo(1).comoReal();
    c.margem = i(2);
    c.topo = i(3);
    c.colunas = i(4);
    c.altura = i(5);
    c.comprimento = i(6);
    c.distLat = i(7);
    c.distAlt = i(8);
    return c;
}

QString RecusaConfigEtiqueta(const ConfigEtiqueta& c) {
    // A sheet has one to six labels a row; with none the run could not walk
    // the list at all.
    if (c.colunas >= 1 && c.colunas <= 6) return {};
    return UsuarioLogado + QStringLiteral(", configure a quantidade de colunas da etiqueta (de 1 a 6) nesta estação !!!");
}

QStringList ArgumentosEtiqueta(const ConfigEtiqueta& c) {
    return {QStringLiteral("EtqColuna=%1").arg(c.colunas),         QStringLiteral("EtqAlturaPapel=%1").arg(c.alturaPapel),
            QStringLiteral("EtqLarguraPapel=%1").arg(c.larguraPapel), QStringLiteral("EtqTopo=%1").arg(c.topo),
            QStringLiteral("EtqMargem=%1").arg(c.margem),           QStringLiteral("EtqComprimento=%1").arg(c.comprimento),
            QStringLiteral("EtqDistLat=%1").arg(c.distLat),         QStringLiteral("EtqAltura=%1").arg(c.altura),
            QStringLiteral("EtqDistAlt=%1").arg(c.distAlt)};
}

// Seven labels in three columns start rows at 0, 3 and 6. The last row gets one label and two
// empty cells, so every row has exactly `colunas` cells.
std::vector<QStringList> LinhasEtiqueta(const QStringList& etiquetas, int colunas) {
    std::vector<QStringList> linhas;
    // The column count is also the loop's step: with zero the loop below would never advance.
    if (colunas < 1 || colunas > 6) return linhas;
    for (int i = 0; i < etiquetas.size(); i += colunas) {
        QStringList linha = etiquetas.mid(i, colunas);
        while (linha.size() < colunas) linha << QString();
        linhas.push_back(linha);
    }
    return linhas;
}

// The delete and the inserts share one transaction, and each failing step returns before
// confirma(), so a half-written sheet is never committed.
bool GravaEtiquetas(Conexao& tmp, const std::vector<QStringList>& linhas, QString* motivo) {
    Transacao t(tmp);
    // Read while the unit is open: its rollback clears the error.
    const auto falhou = [&](const QString& sql) {
        // Always returns false, so a failing step can report and leave in one expression. A failed
        // commit has no statement of its own and passes an empty one.
        if (motivo) *motivo = MotivoFalhaRegistrada(QStringLiteral("Etiquetas"), tmp.erro(), sql);
        return false;
    };
    if (!tmp.executa(QStringLiteral("delete from etiqueta"))) return falhou(QStringLiteral("delete from etiqueta"));
    for (const QStringList& l : linhas) {
        QStringList colunas, valores;
        // The table has cells ETIQUETA1 to ETIQUETA6, so k runs from 0 to 5 and a longer row is
        // cut there.
        for (int k = 0; k < l.size() && k < 6; ++k) {
            colunas << QStringLiteral("ETIQUETA%1").arg(k + 1);
            valores << CitaTextoSql(l[k]);
        }
        const QString sql =
            QStringLiteral("insert into etiqueta (") + colunas.join(u',') + QStringLiteral(") values (") + valores.join(u',') + u')';
        if (!tmp.executa(sql)) return falhou(sql);
    }
    return t.confirma() || falhou(QString());
}

// The extension is looked for anywhere and in any case: "Clientes.TXT" and "lista.txt.bak" stay as
// typed, while "clientes" becomes "clientes.txt".
QString NomeArquivoListaEmail(const QString& nome) {
    const QString n = nome.trimmed();
    return n.contains(QLatin1String(".txt"), Qt::CaseInsensitive) ? n : n + QStringLiteral(".txt");
}

bool GravaEntradasEmail(const QString& arquivo, const QStringList& entradas, bool umPorLinha) {
    // Opening a file for writing does not create its folders, so they are made first.
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QString texto;
    // Entries from EntradaListaEmail end in ">;", which is what separates them when they all go on
    // one line.
    for (const QString& e : entradas) texto += umPorLinha ? e + QStringLiteral("\r\n") : e;
    f.write(texto.toUtf8());
    return f.error() == QFile::NoError;
}

namespace {

// Walks the list from its first row with its controls suspended, and puts
// it back where it was.
template <class F>
void PercorreLista(Consulta& lista, F f) {
    if (!lista.ativo()) return;
    // Taken before primeiro() moves the list. An empty list has no position to return to, hence
    // the test for more than zero below.
    const int posicao = lista.numeroRegistro();
    // Controls stay suspended until the old position is restored, so bound grids do not follow the
    // walk.
    lista.desabilitaControles();
    for (lista.primeiro(); !lista.eof(); lista.proximo()) f();
    if (posicao > 0) lista.vaiPara(posicao);
    lista.habilitaControles();
}

}  // namespace

// A list without a single address still produces a file, an empty one, and returns 0; only a
// failed write gives -1.
int GravaListaEmail(Consulta& lista, const QString& arquivo, const QString& campoNome, bool umPorLinha) {
    QStringList entradas;
    PercorreLista(lista, [&] {
        const QString email = lista.campo(u"email").comoTexto().trimmed();
        if (!email.isEmpty()) entradas << EntradaListaEmail(lista.campo(campoNome).comoTexto(), email);
    });
    return GravaEntradasEmail(arquivo, entradas, umPorLinha) ? int(entradas.size()) : -1;
}

QString EntradaListaEmail(const QString& nome, const QString& email) { return nome + u'<' + email + QStringLiteral(">;"); }

// ---- the customer register's outputs ---------------------------------------------------------

QString EtiquetaCliente(const LinhaCadastro& c, bool cobranca, bool contato) {
    // The row is looked up by lower-case column names, so the keys here must stay in lower case.
    const auto v = [&c](const char* coluna) { return c.value(QString::fromLatin1(coluna)); };
    const QChar cr(13);
    QString t = v("nome") + cr;
    if (cobranca) {
        t += v("enderecocob") + cr + v("bairrocob") + cr + QStringLiteral("Cep:") + v("cepcob") + u' ' + v("cidadecob") +
             QStringLiteral(" - ") + v("ufcob") + cr;
    } else {
        // A blank number drops the comma too: street "Rua A" with number "10" gives "Rua A, 10",
        // without it just "Rua A". The billing address has no separate number column here.
        const QString numero = v("numero").trimmed();
        t += v("endereco") + (numero.isEmpty() ? QString() : QStringLiteral(", ") + numero) + cr + v("bairro") + cr +
             QStringLiteral("Cep:") + v("cep") + u' ' + v("cidade") + QStringLiteral(" - ") + v("uf") + cr;
    }
    if (contato) t += QStringLiteral("Atenção de:") + v("apelido");
    return t;
}

// `quantidade` counts rows, not labels: 2 rows in 3 columns make 6 labels. Zero or less gives no
// rows.
std::vector<QStringList> LinhasRemetente(const QString& etiqueta, int quantidade, int colunas) {
    std::vector<QStringList> linhas;
    if (colunas < 1 || colunas > 6) return linhas;
    QStringList linha;
    for (int k = 0; k < colunas; ++k) linha << etiqueta;
    for (int i = 0; i < quantidade; ++i) linhas.push_back(linha);
    return linhas;
}

QString CodigoFantasiaCliente(const QString& codigo, const QString& fantasia) {
    const QString c = codigo.trimmed();
    if (c.isEmpty()) return fantasia;
    bool ok = false;
    // A numeric code loses its leading zeros, so "00042" prints as "42 - " and the trade name. A
    // code such as "A12" does not convert and is kept as typed.
    const qint64 n = c.toLongLong(&ok);
    return (ok ? QString::number(n) : c) + QStringLiteral(" - ") + fantasia;
}

QString TituloTerciarioClientes(const QString& filtroDescricao, qint64 total) {
    return filtroDescricao + QStringLiteral(", Total de Clientes ") + QString::number(total);
}

std::vector<ListagemCliente> ListagensCliente(const QString& rotuloRazao) {
    using F = ListagemCliente::Forma;
    // Captions hold accented letters and are read as UTF-8; the column names are plain ASCII, so
    // Latin-1 is enough for them.
    const auto c = [](const char* t, int l, const char* campo, bool cresce = false, int alinhamento = 0) {
        return ColunaListagemCliente{QString::fromUtf8(t), l, QString::fromLatin1(campo), cresce, alinhamento};
    };
    return {
        {QStringLiteral("Listagem Analítica de Clientes"),
         QStringLiteral("Cadastro de Clientes Analítico"),
         F::Analitica,
         {}},
        {QStringLiteral("Listagem de Aniversariantes"),
         QStringLiteral("Cadastro de Clientes com Data de Nascimento"),
         F::Colunas,
         {c("Nome Fantasia", 250, "Fantasia", true), c("Cidade", 110, "Cidade"), c("UF", 22, "UF"),
          c("Nascimento", 60, "Nascimento", false, Qt::AlignHCenter), c("Telefone", 70, "FoneResidencial"),
          c("Email", 200, "email")}},
        {QStringLiteral("Listagem Sintética com Tipo de Cliente"),
         QStringLiteral("Cadastro de Tipo de Clientes Sintético"),
         F::Colunas,
         {c("Nome Fantasia", 160, "fantasia", true), c("Cidade", 90, "cidade"), c("UF", 18, "UF"), c("CPF", 78, "CPF"),
          c("CGC", 94, "CGC"), c("Insc Estadual", 72, "InscricaoEstadual"), c("Contato", 60, "Apelido"),
          c("Fone Comercial", 70, "FoneComercial"), c("Tipo", 60, "TipoCli")}},
        {QStringLiteral("Listagem Sintética com Plano Saúde"),
         QStringLiteral("Cadastro de Clientes Sintético com Plano Saúde"),
         F::Colunas,
         {c("Nome Fantasia", 180, "Fantasia", true), c("Cidade", 98, "Cidade"), c("UF", 22, "UF"),
          c("Contato", 86, "Apelido"), c("Fone Comercial", 94, "FoneComercial"), c("Fone Res", 86, "FoneResidencial"),
          c("Plano Saúde", 152, "PlanoSaude")}},
        {QStringLiteral("Listagem Sintética de Clientes"),
         QStringLiteral("Cadastro de Clientes Sintético"),
         F::Colunas,
         {c("Nome Fantasia", 160, "Fantasia"), c("Cidade", 88, "Cidade"), c("UF", 22, "UF"),
          c("Contato", 86, "Apelido"), c("Fone Comercial", 80, "FoneComercial", true),
          c("Fone Res", 80, "FoneResidencial"), c("Email", 190, "email")}},
        {QStringLiteral("Nome + Cidade + Vendedor + Limite de Crédito"),
         QStringLiteral("Cadastro de Clientes Sintético com Limite de Crédito"),
         F::Colunas,
         {c("Nome Fantasia", 210, "Fantasia"),
          ColunaListagemCliente{rotuloRazao, 200, QStringLiteral("Nome"), false, 0}, c("Cidade", 100, "Cidade"),
          c("Vendedor", 100, "Vendedor"), c("Limite de Crédito", 90, "LimiteCredito", false, Qt::AlignRight)}},
        {QStringLiteral("Ficha individual com dependente e financeiro "), QString(), F::Ficha, {}},
    };
}

// Runs one contacts query for each customer with an address, so the time grows with the length of
// the list.
QStringList EntradasEmailClientes(Consulta& lista, Conexao& conexao) {
    QStringList entradas;
    PercorreLista(lista, [&] {
        const QString email = lista.campo(u"email").comoTexto().trimmed();
        if (email.isEmpty()) return;
        const QString fantasia = lista.campo(u"fantasia").comoTexto();
        entradas << EntradaListaEmail(fantasia, email);
        Consulta c(&conexao);
        // Contacts are tied to the customer by trade name, not by a number, and the name is quoted
        // because it may hold an apostrophe.
        c.setSql(QStringLiteral("select contato,email from contat where fantasia=") + CitaTextoSql(fantasia) +
                 QStringLiteral(" order by recno"));
        // If the contacts cannot be read, the customer's own entry, already added, stays and the
        // walk goes on.
        if (!c.abre()) return;
        for (c.primeiro(); !c.eof(); c.proximo()) {
            const QString e = c.campo(1).comoTexto().trimmed();
            if (!e.isEmpty()) entradas << EntradaListaEmail(fantasia + QStringLiteral(" + ") + c.campo(0).comoTexto(), e);
        }
    });
    return entradas;
}

QStringList EntradasEmailContatos(Consulta& contatos) {
    QStringList entradas;
    PercorreLista(contatos, [&] {
        const QString email = contatos.campo(u"email").comoTexto().trimmed();
        if (!email.isEmpty()) entradas << EntradaListaEmail(contatos.campo(u"contato").comoTexto(), email);
    });
    return entradas;
}
