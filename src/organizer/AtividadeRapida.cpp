/*
 * Checks and stores a quick activity: one row in atendcli and two progress rows in andamat, for
 * the creator and for the responsible. ValidaAtividadeRapida is a separate step that the writing
 * function does not call, so the caller runs it first. RegistraAtividadeRapida looks up the
 * sector, takes a number, builds the three inserts around that number and hands them over as one
 * transaction.
 */
#include "organizer/AtividadeRapida.h"

#include "common/Contadores.h"
#include "common/RotinasSql.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"

// The tests run in field order and the first failure is returned, so one message shows at a time.
// The empty result makes houve() false.
FalhaAtividadeRapida ValidaAtividadeRapida(const QString& titulo, const QString& responsavel, const QString& descricao) {
    if (titulo.isEmpty()) return {QStringLiteral(", Título da atividade não pode ficar em branco !!!"), QStringLiteral("TituloAtividade")};
    if (responsavel.isEmpty()) return {QStringLiteral(", Responsável não pode Ficar em Branco !!!"), QStringLiteral("IncluirResponsavel")};
    if (descricao.isEmpty()) return {QStringLiteral(", Descrição não pode ficar em Branco !!!"), QStringLiteral("IncluirDescricaoProblema")};
    return {};
}

QString RegistraAtividadeRapida(const QString& titulo, const QString& responsavel, const QString& descricao, bool privado) {
    if (!FormProceda) return QString();
    const auto Q = [](const QString& t) { return CitaTextoSql(t); };
    const QString setor =
        ValorSql(QStringLiteral("select setor from vendedor where apelido=") + Q(responsavel) + QStringLiteral(" limit 1"));
    // The number is taken before the statements are built because the three rows share it; an
    // empty one ends the call before any insert.
    const QString numero = ProximoNumero(QString(), QStringLiteral("AT"), QStringLiteral("Concluid"));
    if (numero.isEmpty()) return QString();
    const QString agora = DataHoraSql(DataHoraAtual.isEmpty() ? DataHoraParaTexto(AgoraDatas()) : DataHoraAtual);
    const QString texto = TiraCaracteresSql(descricao.trimmed());
    const QString crlf = QStringLiteral("\r\n");
    QStringList sql;
    // Values match the columns by position: the title goes into cliente, the user into Atendente
    // and, cut to 40 characters, into contato.
    sql << QStringLiteral("insert into atendcli (Numero,setor,Empresa,Privado,Atendente,cliente,contato,sistema,assunto,"
                          "versao,prioridade,responsavel,resumoproblema,problema,situacao,Objeto,Inicio,PrazoConclusao,"
                          "Previsaoconclusao,cobradoventro,total) values (") +
               QStringList{Q(numero), Q(setor), Q(FormProceda->EmpresaPadrao), Q(privado ? QStringLiteral("T") : QStringLiteral("F")),
                           Q(UsuarioLogado), Q(titulo), Q(UsuarioLogado.left(40)), Q(QString()), Q(QStringLiteral("Fast job")),
                           Q(QString()), Q(QStringLiteral("Urgente")), Q(responsavel), Q(QStringLiteral("Fast job")), Q(texto),
                           Q(QString()), Q(QString()), agora, agora, agora, Q(QStringLiteral("1")), Q(QStringLiteral("0"))}
                   .join(u',') +
               u')';
    // arg() works on the literal alone and fills the five %1 with one moment, so a "%1" inside the
    // user's name or the text stays untouched.
    sql << QStringLiteral("insert into andamat (Atendente,Inicio,Lido,ciente,Fim,prazo,Andamento,Numero) values (") +
               Q(UsuarioLogado) + QStringLiteral(",%1,%1,%1,%1,%1,").arg(agora) +
               Q(QStringLiteral("<- Criador -> ") + crlf + texto) + u',' + Q(numero) + u')';
    // Lido, ciente and Fim are left out in both forms; the setting only adds prazo, with the same
    // moment as Inicio.
    if (ConfigAtiva(QStringLiteral("parlexreplicarprazo")))
        sql << QStringLiteral("insert into andamat (Atendente,Inicio,prazo,Andamento,Numero) values (") + Q(responsavel) +
                   u',' + agora + u',' + agora + u',' + Q(QStringLiteral("<- Responsável Atenção -> ") + crlf + texto) +
                   u',' + Q(numero) + u')';
    else
        sql << QStringLiteral("insert into andamat (Atendente,Inicio,Andamento,Numero) values (") + Q(responsavel) + u',' +
                   agora + u',' + Q(QStringLiteral("<- Responsável Atenção -> ") + crlf + texto) + u',' + Q(numero) + u')';
    // A failure is logged by the unit and not shown: the quick activity is
    // also recorded by scheduled work with nobody at the screen.
    return ExecutaEmTransacao(FormProceda->ZelvarRede, sql) ? numero : QString();
}
