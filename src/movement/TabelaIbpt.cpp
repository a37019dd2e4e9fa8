#include "movement/TabelaIbpt.h"

#include "core/Arquivos.h"
#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/sys/Caminhos.h"
#include "schema/CarregaConfigLocal.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

// One line of the semicolon layout; a field in double quotes may hold ";".
QStringList CamposCsv(const QString& linha) {
    QStringList campos;
    QString atual;
    bool aspas = false;
    for (qsizetype i = 0; i < linha.size(); ++i) {
        const QChar c = linha.at(i);
        if (c == u'"') {
            if (aspas && i + 1 < linha.size() && linha.at(i + 1) == u'"') {
                atual += u'"';
                ++i;
            } else {
                aspas = !aspas;
            }
        } else if (c == u';' && !aspas) {
            campos << atual;
            atual.clear();
        } else {
            atual += c;
        }
    }
    campos << atual;
    return campos;
}

double Taxa(const QString& t) { return t.trimmed().replace(u',', u'.').toDouble(); }

bool TabelaTemLinhas(Conexao& local) {
    Consulta q(&local);
    return AbreSql(q, local, QStringLiteral("select Codigo from ibptax limit 1")) && q.ativo() && !q.vazio();
}

bool Baixa(const QString& pasta, const QString& remoto, const QString& arquivo) {
    if (BaixaTabelaIbptGancho) return BaixaTabelaIbptGancho(pasta, remoto, arquivo);
    return BaixaArquivo(pasta, remoto, arquivo, QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("N"));
}

const QString CriaTabela = QStringLiteral(
    "CREATE TABLE %1 (Codigo varchar(20) NOT NULL ,Ex int(11) ,Tabela int(11) ,Descricao varchar(255) ,AliqNac "
    "double(16,4) ,AliqImp double(16,4) ,AliqEst double(16,4) ,AliqMun double(16,4), KEY Codigo (Codigo) );");

// Loads the rows into a side table and swaps it in when every statement went.
[[nodiscard]] bool Recarrega(const QList<LinhaIbpt>& linhas) {
    // A leftover of an earlier load that may not exist.
    (void)ExecutaSqlLocal(QStringLiteral("DROP TABLE IF EXISTS ibptax_carga"), false, false);
    if (!ExecutaSqlLocal(CriaTabela.arg(QStringLiteral("ibptax_carga")), true, false)) return false;
    for (const QString& sql : ComandosCargaIbpt(linhas, QStringLiteral("ibptax_carga")))
        if (!ExecutaSqlLocal(sql, true, false)) {
            // Clean-up of the side table; the table in use was not touched.
            (void)ExecutaSqlLocal(QStringLiteral("DROP TABLE IF EXISTS ibptax_carga"), false, false);
            return false;
        }
    if (!ExecutaSqlLocal(QStringLiteral("CREATE TABLE IF NOT EXISTS ibptax LIKE ibptax_carga"), true, false))
        return false;
    // A leftover of an earlier load that may not exist.
    (void)ExecutaSqlLocal(QStringLiteral("DROP TABLE IF EXISTS ibptax_antiga"), false, false);
    // The old table is only dropped once the new one took its name; a copy
    // left behind is replaced by the next load.
    if (!ExecutaSqlLocal(QStringLiteral("RENAME TABLE ibptax TO ibptax_antiga, ibptax_carga TO ibptax"), true, false))
        return false;
    // The new table is in use; an old one left behind is dropped by the next load.
    (void)ExecutaSqlLocal(QStringLiteral("DROP TABLE IF EXISTS ibptax_antiga"), false, false);
    return true;
}

}  // namespace

QString ArquivoTabelaIbpt(const QString& uf) {
    return QStringLiteral("TabelaIBPTax") + uf + QStringLiteral("15.1.B.csv");
}

bool LeTabelaIbpt(const QString& caminho, QList<LinhaIbpt>* linhas) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    QByteArray bruto = f.readAll();
    // The published files come in Latin-1 or UTF-8.
    QString texto = QString::fromUtf8(bruto);
    if (texto.contains(QChar::ReplacementCharacter)) texto = QString::fromLatin1(bruto);
    QList<LinhaIbpt> lidas;
    const QStringList todas = texto.split(u'\n');
    for (qsizetype i = 1; i < todas.size(); ++i) {
        const QString linha = todas.at(i).trimmed();
        if (linha.isEmpty()) continue;
        const QStringList c = CamposCsv(linha);
        if (c.size() < 8 || c.at(0).trimmed().isEmpty()) return false;
        LinhaIbpt l;
        l.codigo = c.at(0).trimmed();
        l.ex = c.at(1).trimmed();
        l.tabela = c.at(2).trimmed();
        l.descricao = c.at(3).trimmed();
        l.nacional = Taxa(c.at(4));
        l.importado = Taxa(c.at(5));
        l.estadual = Taxa(c.at(6));
        l.municipal = Taxa(c.at(7));
        lidas << l;
    }
    if (lidas.isEmpty()) return false;
    if (linhas) *linhas = lidas;
    return true;
}

QStringList ComandosCargaIbpt(const QList<LinhaIbpt>& linhas, const QString& tabela) {
    QStringList comandos;
    const QString inicio = QStringLiteral("insert into ") + tabela +
                           QStringLiteral(" (codigo,ex,tabela,descricao,aliqNac,aliqImp,AliqEst,AliqMun) values ");
    QString sql = inicio;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const LinhaIbpt& l = linhas.at(i);
        QString descricao = l.descricao.left(255);
        descricao.replace(u'\'', u'"');
        const QString tipo = l.tabela.trimmed().isEmpty() ? QStringLiteral("null") : QString::number(l.tabela.toInt());
        sql += u'(' + Aspas(l.codigo) + u',' + (l.ex.isEmpty() ? QStringLiteral("null") : QString::number(l.ex.toInt())) +
               u',' + tipo + u',' + Aspas(descricao) + u',' + FloatSql(l.nacional) + u',' + FloatSql(l.importado) + u',' +
               FloatSql(l.estadual) + u',' + FloatSql(l.municipal) + QStringLiteral("),\n");
        if ((i > 0 && i % 500 == 0) || i == linhas.size() - 1) {
            sql.truncate(sql.lastIndexOf(u')') + 1);
            comandos << sql + u';';
            sql = inicio;
        }
    }
    return comandos;
}

bool AtualizarTabelaIbpt(const QString& ufDada) {
    if (!FormProceda) return true;
    const QString uf = ufDada.trimmed().toUpper();
    const QString nome = ArquivoTabelaIbpt(uf);
    const QString caminho = JuntaCaminho(PastaPrograma(), nome);
    const QDate hoje = DataHoje.isValid() ? DataHoje : QDate::currentDate();
    const QFileInfo info(caminho);
    bool buscar = !info.exists();
    if (info.exists() && info.lastModified().date().daysTo(hoje) > 180) buscar = true;

    QList<LinhaIbpt> linhas;
    bool carregar = false;
    if (buscar) {
        // The new file comes into a folder of its own and replaces the old
        // one only when it reads whole.
        const QString pasta = JuntaCaminho(PastaPrograma(), QStringLiteral("ibpt-novo"));
        QDir().mkpath(pasta);
        const QString novo = JuntaCaminho(pasta, nome);
        QFile::remove(novo);
        if (Baixa(pasta, QStringLiteral("/public/versao490/nfe/") + nome, nome) && LeTabelaIbpt(novo, &linhas)) {
            QFile::remove(caminho);
            carregar = QFile::rename(novo, caminho);
        }
        QFile::remove(novo);
        QDir().rmdir(pasta);
    }
    if (!carregar) {
        if (!QFileInfo::exists(caminho) || TabelaTemLinhas(FormProceda->ZelvarLocal)) return true;
        if (!LeTabelaIbpt(caminho, &linhas)) return false;
    }
    return Recarrega(linhas);
}

void InstalaTabelaIbpt() {
    AtualizarTabelaIbptGancho = [](const QString& uf) {
        // A load that failed was shown; the table in use stays, and the next
        // start loads it again.
        static_cast<void>(AtualizarTabelaIbpt(uf));
    };
}
