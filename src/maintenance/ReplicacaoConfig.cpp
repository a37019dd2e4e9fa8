/*
 * Checks and completes the replication peer's row before it is posted, and converts the
 * text-import map between its stored text and a list of checkable items. InstalaRegrasIpSincronia
 * hangs the defaults and RecusaPeerReplicacao on the dataset's events, so the check runs on each
 * post. For the map, ItensMapaTxt and DescarteMapaTxt read what TextoMapaTxt writes, and the three
 * depend on the exact layout made by LinhaMapaTxt.
 */
#include "maintenance/ReplicacaoConfig.h"

#include "core/ConexaoBanco.h"
#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/Caminhos.h"
#include "schema/Replicacao.h"

// Cut to 30 characters; a longer installation name gives a shortened database name.
QString BancoPadraoReplicacao() { return NomesBancoDaPasta(PastaPrograma()).completo.left(30); }

// The checks go from cheap to costly: blank address, then the address test, then a real
// connection. The first that fails supplies the text.
QString RecusaPeerReplicacao(const QString& ip0, const QString& login, const QString& senha, const QString& banco) {
    const QString ip = ip0.trimmed();
    if (ip.isEmpty()) return UsuarioLogado + QStringLiteral(", Ip do servidor não pode ficar em branco verifique !!!");
    if (!TestaIpReplicacao(ip))
        return UsuarioLogado + QStringLiteral(", não foi possível estabelecer conexão com o IP [") + ip +
               QStringLiteral("] verifique !!!");
    // The peer must hold a complete database: one customer row is the proof.
    bool ok = false;
    {
        // The connection lives only in this block, and the query, declared after it, is destroyed
        // before it.
        Conexao peer(QStringLiteral("ZelvarPeer"));
        peer.setHost(ip);
        peer.setPorta(PortaReplicacao());
        peer.setUsuario(login);
        peer.setSenha(senha);
        peer.setBanco(banco);
        peer.setTempoLimiteConexao(5);
        if (peer.conecta()) {
            Consulta q(&peer);
            q.setSql(QStringLiteral("select recno from cliente order by recno limit 0,1"));
            // An empty customer table is refused just like a failed query.
            ok = q.abre() && !q.vazio();
        }
    }
    if (!ok)
        return UsuarioLogado + QStringLiteral(", não foi possível acessar a base de dados Zelvar no o IP [") + ip +
               QStringLiteral("] verifique !!!");
    return QString();
}

void InstalaRegrasIpSincronia(Consulta& q) {
    q.eventos().novoRegistro = [](Consulta& d) {
        d.campo(u"ipdatabase").define(BancoPadraoReplicacao());
        d.campo(u"login").define(QStringLiteral("root"));
    };
    q.eventos().antesGravar = [](Consulta& d) {
        if (FormProceda && FormProceda->ZelvarRede.host() != FormProceda->ZelvarLocal.host())
            Mensagem(UsuarioLogado + QStringLiteral(", não é possível esse micro replicar porque ele está funcionando em rede "
                                                    "pra ativar a replicação defina ele primeiro como local !!!"),
                     QStringLiteral("Muita Atenção"), QStringLiteral("?"));
        // Blank fields get their defaults before the check, so the peer is tested with the same
        // values that are stored.
        if (d.campo(u"ipdatabase").comoTexto().trimmed().isEmpty()) d.campo(u"ipdatabase").define(BancoPadraoReplicacao());
        if (d.campo(u"login").comoTexto().trimmed().isEmpty()) d.campo(u"login").define(QStringLiteral("root"));
        const QString recusa = RecusaPeerReplicacao(d.campo(u"ipservidor").comoTexto(), d.campo(u"login").comoTexto(),
                                                    d.campo(u"senha").comoTexto(), d.campo(u"ipdatabase").comoTexto());
        if (!recusa.isEmpty()) {
            Mensagem(recusa, QStringLiteral("Atenção"));
            // The success message below relies on this call leaving the handler; if it returned, a
            // refused peer would be announced as configured.
            AbortaSilenciosamente();
        }
        Mensagem(UsuarioLogado + QStringLiteral(", a configuração de replicação foi feita com sucesso para ativar será "
                                                "necessário fechar o sistema e abrir novamente !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0x008000);
    };
}

// For "Nome", 1 and 30 the line is "(nome)", 21 blanks and "[Ini=001 Fim=030]". A name of 25
// characters or more gets no blanks. The number after "Fim=" is the length as given; no end
// position is worked out.
QString LinhaMapaTxt(const QString& coluna, int inicio, int comprimento) {
    const QString nome = coluna.trimmed().toLower();
    return u'(' + nome + u')' + QString(std::max<qsizetype>(0, 25 - nome.size()), u' ') + QStringLiteral("[Ini=") +
           ZerosEsquerda(inicio, 3) + QStringLiteral(" Fim=") + ZerosEsquerda(comprimento, 3) + u']';
}

QString RecusaMapaTxt(const QString& posicao, const QString& comprimento) {
    if (!(TextoParaInteiro(posicao) > 0)) return UsuarioLogado + QStringLiteral(", Posição do Campo tem que ser maior que zero !!!");
    if (!(TextoParaInteiro(comprimento) > 0))
        return UsuarioLogado + QStringLiteral(", Comprimento do Campo tem que ser maior que zero !!!");
    return QString();
}

// The items follow the order of `colunas`, not that of the stored map, and a stored column the
// table no longer has is dropped.
QList<ItemMapaTxt> ItensMapaTxt(const QStringList& colunas, const QString& mapa) {
    const QString guardado = mapa.toLower();
    QList<ItemMapaTxt> itens;
    for (const QString& coluna : colunas) {
        if (coluna.compare(QLatin1String("recno"), Qt::CaseInsensitive) == 0) continue;
        // The parentheses are part of the search, so "cod" does not match "(codigo)".
        const QString marca = u'(' + coluna.toLower() + u')';
        const qsizetype onde = guardado.indexOf(marca);
        if (onde < 0) {
            itens.append({LinhaMapaTxt(coluna, 0, 0), false});
            continue;
        }
        // The bracket is searched for because a long name pushes it to the right. From there the
        // offsets are fixed: "[Ini=" takes 5 characters, so the first number is at +5 and, after "
        // Fim=", the second at +13.
        const qsizetype colchete = guardado.indexOf(u'[', onde);
        const int inicio = colchete < 0 ? 0 : guardado.mid(colchete + 5, 3).toInt();
        const int fim = colchete < 0 ? 0 : guardado.mid(colchete + 13, 3).toInt();
        itens.append({LinhaMapaTxt(coluna, inicio, fim), true});
    }
    return itens;
}

// The first matching line wins, and trimming removes the "\r" left by the split. Taking the last
// "]" keeps one inside the texts: "descartar[a]b]" gives "a]b".
QString DescarteMapaTxt(const QString& mapa) {
    for (const QString& linha : mapa.split(u'\n')) {
        const QString l = linha.trimmed();
        if (l.startsWith(QLatin1String("descartar["))) return l.mid(10, l.lastIndexOf(u']') - 10);
    }
    return QString();
}

// Unchecked items are not stored, so their numbers come back as zeros from the next ItensMapaTxt.
QString TextoMapaTxt(const QString& descartar, const QList<ItemMapaTxt>& itens) {
    QStringList linhas;
    if (!descartar.trimmed().isEmpty()) linhas << QStringLiteral("descartar[") + descartar + u']';
    for (const ItemMapaTxt& i : itens)
        if (i.marcado) linhas << i.texto;
    return linhas.join(QStringLiteral("\r\n"));
}
