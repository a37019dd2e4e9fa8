#include "customers/SaidasCadastro.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

ConfigEtiqueta LeConfigEtiqueta(Conexao& local, const QString& tabela) {
    ConfigEtiqueta c;
    if (!IdentificadorSqlValido(tabela)) return c;
    Consulta q(&local);
    q.setSql(QStringLiteral("select ETQLARGURAPAPEL,ETQALTURAPAPEL,ETQMARGEM,ETQTOPO,ETQCOLUNA,ETQALTURA,ETQCOMPRIMENTO,"
                            "ETQDISTLAT,ETQDISTALT from ") +
             tabela + QStringLiteral(" limit 0,1"));
    if (!q.abre() || q.vazio()) return c;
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

std::vector<QStringList> LinhasEtiqueta(const QStringList& etiquetas, int colunas) {
    std::vector<QStringList> linhas;
    if (colunas < 1 || colunas > 6) return linhas;
    for (int i = 0; i < etiquetas.size(); i += colunas) {
        QStringList linha = etiquetas.mid(i, colunas);
        while (linha.size() < colunas) linha << QString();
        linhas.push_back(linha);
    }
    return linhas;
}

bool GravaEtiquetas(Conexao& tmp, const std::vector<QStringList>& linhas) {
    Transacao t(tmp);
    if (!tmp.executa(QStringLiteral("delete from etiqueta"))) return false;
    for (const QStringList& l : linhas) {
        QStringList colunas, valores;
        for (int k = 0; k < l.size() && k < 6; ++k) {
            colunas << QStringLiteral("ETIQUETA%1").arg(k + 1);
            valores << CitaTextoSql(l[k]);
        }
        if (!tmp.executa(QStringLiteral("insert into etiqueta (") + colunas.join(u',') + QStringLiteral(") values (") +
                         valores.join(u',') + u')'))
            return false;
    }
    return t.confirma();
}

QString NomeArquivoListaEmail(const QString& nome) {
    const QString n = nome.trimmed();
    return n.contains(QLatin1String(".txt"), Qt::CaseInsensitive) ? n : n + QStringLiteral(".txt");
}

int GravaListaEmail(Consulta& lista, const QString& arquivo, const QString& campoNome, bool umPorLinha) {
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return -1;
    if (!lista.ativo()) return 0;
    const int posicao = lista.numeroRegistro();
    int entradas = 0;
    QString texto;
    lista.desabilitaControles();
    for (lista.primeiro(); !lista.eof(); lista.proximo()) {
        const QString email = lista.campo(u"email").comoTexto().trimmed();
        if (email.isEmpty()) continue;
        texto += lista.campo(campoNome).comoTexto() + u'<' + email + QStringLiteral(">;");
        if (umPorLinha) texto += QStringLiteral("\r\n");
        ++entradas;
    }
    if (posicao > 0) lista.vaiPara(posicao);
    lista.habilitaControles();
    f.write(texto.toUtf8());
    return f.error() == QFile::NoError ? entradas : -1;
}
