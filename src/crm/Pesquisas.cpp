/*
 * Creates satisfaction surveys and records their answers. GeraPesquisa crosses the questions of a
 * model with the sales of a period and writes one pesquisa row per pair, all under one number and
 * in one transaction. ConcluiPergunta later fills such a row, after NormalizaResposta has cut the
 * answer to one character and RespostaAceita has checked it against the survey kind. The kind
 * decides both the check and the caption: TipoSimNao means S or N, any other text a grade.
 */
#include "crm/Pesquisas.h"

#include "common/Contadores.h"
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

#include <QStringList>

namespace {

Conexao& Rede() { return FormProceda->ZelvarRede; }

QString Hoje() { return DataParaTexto(DataHoje.isValid() ? DataHoje : AgoraDatas().date()); }

// The user name is put directly before the text, so each text passed in starts with its own space.
void Recusa(const QString& texto) { Mensagem(UsuarioLogado + texto, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255); }

} // namespace

// Everything that can refuse is checked before the number is taken and the inserts are built. Four
// questions and ten sales give 40 rows with the same number. An empty result means that nothing
// was written.
QString GeraPesquisa(const QString& modelo, const QString& inicio, const QString& fim) {
    if (modelo.trimmed().isEmpty()) {
        Recusa(QStringLiteral(" modelo da pesquisa não pode ficar em branco !!!"));
        return {};
    }
    ValidaData(inicio, QStringLiteral("a data inicial"));
    ValidaData(fim, QStringLiteral("a data final"));
    // Equal dates pass, which gives a survey of a single day.
    if (TextoParaData(fim) < TextoParaData(inicio)) {
        Recusa(QStringLiteral(" a data inicial não pode ser menor que a data final !!!"));
        return {};
    }
    Consulta tipo(&Rede());
    AbreSql(tipo, Rede(), QStringLiteral("select recno,tipo from pesquisaper where nomepesquisa=") + Aspas(modelo));
    QStringList perguntas;
    QString tipoModelo;
    // An unknown model, a failed query and a model without questions all leave perguntas empty and
    // meet in the one refusal below.
    if (tipo.ativo() && !tipo.vazio()) {
        tipoModelo = tipo.campo(1).comoTextoSql();
        Consulta q(&Rede());
        AbreSql(q, Rede(), QStringLiteral("select recno,pergunta from pesquisaperdet where id_pergunta=") +
                               Aspas(tipo.campo(0).comoTextoSql()));
        if (q.ativo())
            for (q.primeiro(); !q.eof(); q.proximo()) perguntas << q.campo(1).comoTextoSql();
    }
    if (perguntas.isEmpty()) {
        Recusa(QStringLiteral(" não existem perguntas associada ao modelo de pesquisa escolhido !!!"));
        return {};
    }
    Consulta movimentos(&Rede());
    // Both ends of the period are included.
    AbreSql(movimentos, Rede(), QStringLiteral("select recno,cliente,numero from venda where data>=") + DataSql(inicio) +
                                    QStringLiteral(" and data<=") + DataSql(fim));
    if (!movimentos.ativo() || movimentos.vazio()) {
        Recusa(QStringLiteral(" não existem movimento para o período solicitado !!!"));
        return {};
    }
    // Taken only now, so a refused request uses up no number. It is also taken before the
    // transaction below opens, so undoing the inserts does not give it back.
    const QString numero = ProximoNumero(FormProceda->EmpresaPadrao, QString(), QStringLiteral("pesquisa"));
    if (numero.isEmpty()) return {};

    QStringList comandos;
    for (movimentos.primeiro(); !movimentos.eof(); movimentos.proximo()) {
        // "0" stays when no customer has that trade name; the sale still gets its questions.
        QString cliente = QStringLiteral("0");
        Consulta c(&Rede());
        AbreSql(c, Rede(), QStringLiteral("select recno,id_cliente from cliente where fantasia=") +
                               Aspas(movimentos.campo(1).comoTextoSql()) + QStringLiteral(" limit 1"));
        if (c.ativo() && !c.vazio())
            cliente = QString::number(c.campo(1).comoInteiro() != 0 ? c.campo(1).comoInteiro() : c.campo(0).comoInteiro());
        for (const QString& p : perguntas)
            comandos << QStringLiteral("insert into pesquisa (id_criador,id_venda,id_cliente,Numero,documento,nomepesquisa,"
                                       "DataCriacao,tipo,pergunta)   VALUES (") +
                            QStringList{QString::number(IdUsuarioLogado.toLongLong()), Aspas(movimentos.campo(0).comoTextoSql()),
                                        Aspas(cliente), Aspas(numero), Aspas(movimentos.campo(2).comoTextoSql()),
                                        Aspas(modelo), DataSql(Hoje()), Aspas(tipoModelo), Aspas(p)}
                                .join(u',') +
                            u')';
    }
    // Stands before the inserts so that its erro() can tell the log and the user why they failed.
    VigiaFalhasSql vigia;
    Transacao t(Rede());
    bool ok = true;
    for (const QString& sql : comandos)
        if (!(ok = ExecutaSql(sql, &Rede(), false))) break;
    // confirma() is reached only when every insert succeeded; otherwise all rows of the survey are
    // undone together.
    if (!ok || !t.confirma()) {
        t.desfaz();
        RegistraLog(QStringLiteral("Pesquisa Falha"), numero + QStringLiteral(": ") + vigia.erro());
        Mensagem(UsuarioLogado + QStringLiteral(", a pesquisa não foi criada.\n") + vigia.erro(), QStringLiteral("Atenção"),
                 QStringLiteral("OK"), 0, 255);
        return {};
    }
    return numero;
}

// Only the first character after trimming counts: "sim" becomes "S", " 7 " becomes "7" and "10"
// becomes "1". A blank text stays empty and is refused by the check.
QString NormalizaResposta(const QString& texto) { return texto.trimmed().left(1).toUpper(); }

// Compares S and N as upper case and does not change the answer, so it expects text that has been
// through NormalizaResposta. A kind that differs from TipoSimNao in any way is treated as a grade.
bool RespostaAceita(const QString& tipo, const QString& resposta) {
    if (tipo != TipoSimNao) {
        if (resposta.trimmed().isEmpty()) {
            Recusa(QStringLiteral(" resposta não pode ficar em branco !!!"));
            return false;
        }
        bool ok = false;
        const int nota = resposta.trimmed().toInt(&ok);
        // ok separates text that is no number from a real value; 0 is refused along with it, since
        // grades start at 1.
        if (!ok || nota < 1 || nota > 9) {
            Recusa(QStringLiteral(" a nota tem que ser de 1 a 9 !!!"));
            return false;
        }
        return true;
    }
    if (resposta != u"S" && resposta != u"N") {
        Recusa(QStringLiteral(" resposta não pode ficar em branco !!!"));
        return false;
    }
    return true;
}

// The normalized answer is both checked and stored, so the row holds exactly what was accepted.
// The observation is free text and is stored unchecked. Date, answer and executor are written by
// one update, so a row is never half concluded.
bool ConcluiPergunta(const QString& recno, const QString& tipo, const QString& resposta, const QString& observacao) {
    const QString r = NormalizaResposta(resposta);
    if (!RespostaAceita(tipo, r)) return false;
    return ExecutaSql(QStringLiteral("update pesquisa set dataconclusao=") + DataSql(Hoje()) + QStringLiteral(",resposta=") +
                          Aspas(r) + QStringLiteral(",observacao=") + Aspas(observacao) + QStringLiteral(",id_executor=") +
                          Aspas(IdUsuarioLogado) + QStringLiteral(" where recno=") + Aspas(recno),
                      &Rede());
}

QString RotuloResposta(const QString& tipo) {
    // Uses the same test as RespostaAceita; a new survey kind has to be added in both, or the
    // caption would ask for an answer that is refused.
    return tipo == TipoSimNao ? QStringLiteral(" Responda (S ou N) ") : QStringLiteral(" Nota de 1 a 9 ");
}
