#include "crm/MalaCliente.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"

namespace {

Conexao& Rede() { return FormProceda->ZelvarRede; }

QString Momento(const QDateTime& m) { return DataHoraSql(DataHoraParaTexto(m)); }

QString Agora() { return DataHoraAtual.isEmpty() ? DataHoraParaTexto(AgoraDatas()) : DataHoraAtual; }

} // namespace

LinhaMala LeLinhaMala(const QString& linha) {
    const QString t = linha.left(200);
    LinhaMala r;
    const qsizetype dois = t.indexOf(QStringLiteral(" : "));
    const qsizetype igual = t.indexOf(QStringLiteral(" = "));
    r.arquivo = dois < 0 ? QString() : t.left(dois);
    if (dois >= 0 && igual > dois) r.nome = t.mid(dois + 3, igual - dois - 3);
    const qsizetype sinal = t.indexOf(u'=');
    r.email = sinal < 0 ? QString() : t.mid(sinal + 1).trimmed();
    return r;
}

int EnfileiraMala(const QString& idMala, const QStringList& linhas, const QDateTime& instante) {
    QStringList comandos;
    const QString hoje = DataSql(DataParaTexto(DataHoje.isValid() ? DataHoje : AgoraDatas().date()));
    for (int n = 1; n <= linhas.size(); ++n) {
        if (linhas[n - 1].trimmed().isEmpty()) continue;
        const LinhaMala l = LeLinhaMala(linhas[n - 1]);
        comandos << QStringLiteral("insert into malaclidet (Id_MalaCli,Arquivo,Nome,email,DataCriacao,Enviar) VALUES (") +
                        QStringList{Aspas(idMala), Aspas(l.arquivo), Aspas(l.nome), Aspas(l.email), hoje,
                                    Momento(instante.addMSecs(432LL * n))}
                            .join(u',') +
                        u')';
    }
    VigiaFalhasSql vigia;
    Transacao t(Rede());
    bool ok = true;
    for (const QString& c : comandos)
        if (!(ok = ExecutaSql(c, &Rede(), false))) break;
    if (!ok || !t.confirma()) {
        t.desfaz();
        RegistraLog(QStringLiteral("Mala Email Falha"), vigia.erro());
        Mensagem(UsuarioLogado + QStringLiteral(", a fila de envio não foi gerada.\n") + vigia.erro(),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
        return -1;
    }
    return int(comandos.size());
}

bool ExcluiMala(const QString& idMala, const QString& assunto) {
    const Existencia destinatarios =
        ExisteLinha(QStringLiteral("select recno from malaclidet where id_malacli=") + Aspas(idMala) + QStringLiteral(" limit 1"));
    if (destinatarios != Existencia::Nao) {
        Mensagem(UsuarioLogado + QStringLiteral(", Existem mala de email anexado a esse assunto impossível excluir !!!"),
                 QStringLiteral("Atenção"));
        return false;
    }
    if (!Pergunta(UsuarioLogado + QStringLiteral(", Deseja excluir [") + assunto + QStringLiteral("] ?"))) return false;
    return ExecutaSql(QStringLiteral("delete from malacli where recno=") + Aspas(idMala));
}

int ApagaFilaMala() {
    if (!Pergunta(UsuarioLogado +
                  QStringLiteral(", Deseja Realmente apagar todos os Emails nao enviados que estão na fila de envio ?")))
        return -1;
    if (!ExecutaSql(QStringLiteral("delete from malaclidet where enviado is null and not enviar is null"))) return -1;
    return int(Rede().linhasAfetadas());
}

QString ClonaMala(const QString& idMala) {
    VigiaFalhasSql vigia;
    Transacao t(Rede());
    if (!ExecutaSql(QStringLiteral("insert into malacli (Assunto,DataHoraEnviar,Executado,Conteudo,Texto,EnviarPara,LinkImagem,"
                                   "Conta,Senha,Servidor,emailporta,emailprotocolossl,DataHoraCriacao) select 'clone',"
                                   "DataHoraEnviar,Executado,Conteudo,Texto,EnviarPara,LinkImagem,Conta,Senha,Servidor,"
                                   "emailporta,emailprotocolossl,") +
                        DataHoraSql(Agora()) + QStringLiteral(" from malacli where recno=") + Aspas(idMala),
                    &Rede(), false))
        return {};
    const QString recno = QString::number(Rede().ultimoIdInserido());
    if (!t.confirma()) return {};
    return recno;
}

QList<PendenteMala> PendentesMala(const QString& idMala, const QDateTime& instante, int* naFila) {
    Consulta q(&Rede());
    AbreSql(q, Rede(), QStringLiteral("select recno,nome,email,enviar from malaclidet where id_malacli=") + Aspas(idMala) +
                           QStringLiteral(" and enviado is null and not enviar is null order by recno"));
    QList<PendenteMala> r;
    if (naFila) *naFila = q.ativo() ? q.totalRegistros() : 0;
    if (!q.ativo()) return r;
    for (q.primeiro(); !q.eof(); q.proximo())
        if (q.campo(3).comoDataHora() < instante)
            r.append({q.campo(0).comoTextoSql(), q.campo(1).comoTextoSql(), q.campo(2).comoTextoSql()});
    return r;
}
