#include "fiscal/GravacaoDanfe.h"

#include "core/Conversoes.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"

namespace fiscal {

namespace {

Conexao& Rede() { return FormProceda->ZelvarRede; }

bool Grava(Consulta& c) {
    if (c.grava()) return true;
    RegistraLog(QStringLiteral("Danfe erro"), c.erro().mensagem);
    return false;
}

void DefineTodos(Consulta& c, const DadosDanfe& d) {
    c.campo(u"empresa").defineTexto(d.empresa);
    c.campo(u"cliente").defineTexto(d.cliente);
    c.campo(u"tiponfcnfe").defineTexto(d.tipo);
    c.campo(u"notafiscal").defineTexto(d.notafiscal);
    if (!d.danfe.isEmpty()) c.campo(u"danfe").defineTexto(d.danfe);
    if (d.xml) c.campo(u"xmlx").defineBytes(*d.xml);
    c.campo(u"numero").defineTexto(d.numero);
    c.campo(u"ambiente").defineTexto(d.ambiente);
    c.campo(u"autorizacao").defineTexto(d.autorizacao);
    c.campo(u"maquina").defineTexto(d.maquina);
}

}  // namespace

QString StatusDaResposta(int codigo, const QString& resposta) {
    switch (codigo) {
    case 100: case 150: return QStringLiteral("Autorizado");
    case 101: case 151: case 218: case 420: return QStringLiteral("Cancelada");
    case 110: case 205: case 301: case 302: case 303: return QStringLiteral("Denegada");
    default: break;
    }
    if (resposta.contains(u"<xEvento>Cancelamento Homologado</xEvento>")) return QStringLiteral("Cancelada");
    if (resposta.contains(u"<xMotivo>Autorizado o uso da NF-e</xMotivo>")) return QStringLiteral("Autorizado");
    return QStringLiteral("0");
}

QString MotivoDaResposta(const QString& resposta) {
    // A batch's answer opens with the batch's own reason ("Lote processado");
    // what the user needs is the note's or the event's, inside its protocol.
    qsizetype inicio = resposta.indexOf(u"<infProt");
    if (inicio < 0) inicio = resposta.indexOf(u"<infEvento");
    if (inicio < 0 || resposta.indexOf(u"<xMotivo>", inicio) < 0) inicio = 0;
    const qsizetype i = resposta.indexOf(u"<xMotivo>", inicio);
    const qsizetype f = resposta.indexOf(u"</xMotivo>", i);
    return i >= 0 && f > i ? resposta.mid(i + 9, f - i - 9) : QString();
}

void StatusDoArquivo(const QByteArray& xml, bool nfce, QString& status, QString& ambiente) {
    status = QStringLiteral("Pendente Autorização");
    ambiente.clear();
    for (const QByteArray& linhaBruta : xml.split('\n')) {
        const QString linha = QString::fromUtf8(linhaBruta).toLower();
        const qsizetype c = linha.indexOf(u"cstat");
        if (c >= 0) {
            const QString codigo = linha.mid(c + 6, 3);
            const bool autorizado = codigo == u"100" || (nfce && codigo == u"150");
            const bool cancelada = codigo == u"101" || (nfce && codigo == u"151");
            const bool denegada = codigo == u"110" || (nfce && codigo == u"205");
            status = autorizado          ? QStringLiteral("Autorizado")
                     : cancelada         ? QStringLiteral("Cancelada")
                     : codigo == u"102" ? QStringLiteral("Inutilizada")
                     : denegada          ? QStringLiteral("Denegada")
                                         : QStringLiteral("Pendente Autorização");
        }
        const qsizetype t = linha.indexOf(u"tpamb");
        if (t >= 0) {
            const QString a = linha.mid(t + 6, 1);
            if (a == u"1") ambiente = QStringLiteral("Produção");
            else if (a == u"2") ambiente = QStringLiteral("Homologação");
        }
    }
}

bool GravaDanfeEnvio(const DadosDanfe& d, const QString& digitosChave) {
    Consulta c(&Rede());
    c.setTabela(QStringLiteral("danfe"));
    AbreSql(c, Rede(), QStringLiteral("select * from danfe where danfe like ") + LikePrefixo(digitosChave) +
                           QStringLiteral(" and empresa=") + Aspas(d.empresa) + QStringLiteral(" and tiponfcnfe=") +
                           Aspas(d.tipo));
    if (!c.ativo()) return false;
    if (!c.vazio()) {
        c.edita();
        if (d.xml) c.campo(u"xmlx").defineBytes(*d.xml);
        c.campo(u"autorizacao").defineTexto(d.autorizacao);
        c.campo(u"ambiente").defineTexto(d.ambiente);
        c.campo(u"tiponfcnfe").defineTexto(d.tipo);
    } else {
        c.anexa();
        DefineTodos(c, d);
    }
    return Grava(c);
}

bool GravaDanfeMovimento(const DadosDanfe& d) {
    QString sql = QStringLiteral("select * from danfe where numero=") + Aspas(d.numero);
    if (!d.empresa.trimmed().isEmpty()) sql += QStringLiteral(" and empresa=") + Aspas(d.empresa);
    sql += QStringLiteral(" and tiponfcnfe=") + Aspas(d.tipo) + QStringLiteral(" order by recno");
    Consulta c(&Rede());
    c.setTabela(QStringLiteral("danfe"));
    AbreSql(c, Rede(), sql);
    if (!c.ativo()) return false;
    if (c.vazio()) {
        c.anexa();
    } else {
        c.primeiro();
        c.edita();
    }
    DefineTodos(c, d);
    return Grava(c);
}

bool InsereDanfe(const DadosDanfe& d) {
    Consulta c(&Rede());
    c.setTabela(QStringLiteral("danfe"));
    AbreSql(c, Rede(), QStringLiteral("select * from danfe limit 0,1"));
    if (!c.ativo()) return false;
    c.anexa();
    DefineTodos(c, d);
    return Grava(c);
}

}  // namespace fiscal
