/*
 * Moves an activity through its life with SQL on the open table atendcli, the archive concluid and
 * the progress table andamat, whose rows hold the moments inicio, lido, ciente and fim plus an
 * appended text log. Creation, forwarding, capture and comments collect statements in a list and
 * hand it to Executa as one unit. The conclusions open a Transacao themselves, because their save
 * must see the rows just closed. Shared state is the connection on FormProceda, the user in
 * UsuarioLogado and the clock text in DataHoraAtual. The writers do not repeat the checks of the
 * Valida functions, so those must run first.
 */
#include "organizer/MovimentoAtividade.h"

#include "common/Contadores.h"
#include "common/ContratoCliente.h"
#include "common/RotinasSql.h"
#include "common/VerificacoesNegocio.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "organizer/Atividades.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"

#include <memory>

namespace {

const QString CrLf = QStringLiteral("\r\n");

// Dereferences FormProceda without a test, so the form must exist before any query here; that is
// why functions such as Encaminha and Captura return at once when it is null.
Conexao& Rede() { return FormProceda->ZelvarRede; }

// The server's moment as last read, as people read it and as SQL.
QString Agora() { return DataHoraAtual.isEmpty() ? DataHoraParaTexto(AgoraDatas()) : DataHoraAtual; }
// Joined into the statements without Q, so the result has to be a complete SQL value already.
QString AgoraSql() { return DataHoraSql(Agora()); }
// The result carries its own quotes: the statements below join it directly and add none around it.
QString Q(const QString& t) { return CitaTextoSql(t); }
// An invalid moment becomes the bare word null, so an optional deadline can be joined into a
// values list or a set clause without a separate case.
QString Momento(const QDateTime& m) {
    return m.isValid() ? u'\'' + m.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\'' : QStringLiteral("null");
}
// A date that is present but does not convert to a valid moment counts as empty, just like null.
// The SQL conditions further down make a similar allowance by testing for null or an empty string.
bool Preenchido(const Campo& c) { return c.valido() && !c.isNull() && c.comoDataHora().isValid(); }

// Heads the entry a forward writes into someone's row; the tag for the responsible or for a new
// progress entry follows on the next line.
QString CabecaOrigem() {
    return QStringLiteral("<- Origem -> ") + UsuarioLogado + QStringLiteral(" - ") + Agora() + u')';
}
// Names author and moment because the entry is appended to a log that may hold entries of other
// people. A row inserted fresh for the author gets the bare tag, since its own columns already
// hold both.
QString CabecaComentario() {
    return QStringLiteral(" <- Comentário -> ") + UsuarioLogado + QStringLiteral(" - ") + Agora() + u')';
}
const QString Separador = QStringLiteral(" --------------------------------------------");

// An empty list is a success with nothing written, for example a forward without a new responsible
// and without participants.
bool Executa(const QStringList& comandos, QString* erro) {
    if (comandos.isEmpty()) return true;
    return ExecutaEmTransacao(Rede(), comandos, erro);
}

// The user's row of the activity, or an empty dataset.
std::unique_ptr<Consulta> LinhaDe(const QString& numero, const QString& atendente) {
    auto q = std::make_unique<Consulta>(&Rede());
    // A person can have more than one row of an activity: a creator who is also the responsible
    // gets a closed row and an open one. Callers use the first row, and the order by fim puts the
    // open one, whose fim is null, ahead where the server sorts nulls first.
    AbreSql(*q, Rede(),
            QStringLiteral("select recno,inicio,lido,fim,prazo,ciente,andamento from andamat where Numero=") + Q(numero) +
                QStringLiteral(" and Atendente=") + Q(atendente) + QStringLiteral(" order by fim"));
    return q;
}

// The comment written into the author's own row: appended when he has one
// (`jaComentada`: this unit already appended to it), a new row otherwise.
QString ComentarioNaPropriaLinha(const QString& numero, const QString& texto, bool jaComentada) {
    // Reads the row as it stands before the caller's unit runs; the returned statement takes
    // effect only when the caller executes it.
    auto p = LinhaDe(numero, UsuarioLogado);
    if (!p->ativo() || p->vazio())
        return QStringLiteral("insert into andamat (Atendente,Inicio,ciente,lido,Andamento,Numero) values (") +
               Q(UsuarioLogado) + u',' + AgoraSql() + u',' + AgoraSql() + u',' + AgoraSql() + u',' +
               Q(QStringLiteral("<- Comentário -> ") + CrLf + texto) + u',' + Q(numero) + u')';
    // The line break goes in front only when text precedes the comment. With `jaComentada` the log
    // read here may still be blank, but an earlier statement of the same unit will have filled it
    // by the time this one runs, so the break is needed anyway.
    const bool temLog = jaComentada || !p->campo(QStringLiteral("andamento")).comoTextoSql().trimmed().isEmpty();
    // The start moves to now when the row had been seen or had no start; an unseen row that has
    // started keeps its moment. Here lido, ciente and fim stay as they are.
    const bool reinicia = Preenchido(p->campo(QStringLiteral("lido"))) || !Preenchido(p->campo(QStringLiteral("inicio")));
    // In SQL, concat gives null when one of its parts is null, so without ifnull a comment on a
    // row with a null log would be lost. The other appends in these functions rely on the same
    // guard.
    return QStringLiteral("update andamat set andamento=concat(ifnull(andamento,''),") +
           Q((temLog ? CrLf : QString()) + CabecaComentario() + CrLf + texto) + u')' +
           (reinicia ? QStringLiteral(",inicio=") + AgoraSql() : QString()) + QStringLiteral(" where recno=") +
           Q(p->campo(QStringLiteral("recno")).comoTextoSql());
}

}  // namespace

// ---- creation ---------------------------------------------------------------------

FalhaInclusao ValidaNovaAtividade(const NovaAtividade& a, const LinhasInclusao& l) {
    // Text made of spaces counts as blank. The checks return at the first failure, so their order
    // decides which field is named when several are empty.
    const auto vazio = [](const QString& t) { return t.trimmed().isEmpty(); };
    if (l.contato && vazio(a.contato)) return {QStringLiteral(", Nome do Contato não pode ficar em branco !!!"), QStringLiteral("IncluirContato")};
    if (l.prioridade && vazio(a.prioridade)) return {QStringLiteral(", Prioridade não pode ficar em branco !!!"), QStringLiteral("IncluirPrioridade")};
    if (l.assunto && vazio(a.assunto)) return {QStringLiteral(", Assunto não pode ficar em branco !!!"), QStringLiteral("IncluirAssunto")};
    if (l.sistema && vazio(a.sistema)) return {QStringLiteral(", Sistema não pode ficar em branco !!!"), QStringLiteral("IncluirSistema")};
    // The version has no option of its own: it is required whenever the system line is shown.
    if (l.sistema && vazio(a.versao)) return {QStringLiteral(", Versão não pode ficar em branco !!!"), QStringLiteral("IncluirVersao")};
    // Activity, description and responsible depend on no option and are required in every
    // configuration.
    if (vazio(a.atividade)) return {QStringLiteral(", Atividade não pode ficar em branco !!!"), QStringLiteral("IncluirProblema")};
    if (l.perfil && vazio(a.perfil)) return {QStringLiteral(", Perfil não pode ficar em branco !!!"), QStringLiteral("IncluirPerfil")};
    if (vazio(a.descricao))
        return {QStringLiteral(", Descrição da Atividade não pode ficar em branco !!!"), QStringLiteral("IncluirDescricaoProblema")};
    if (vazio(a.responsavel)) return {QStringLiteral(", Responsável não pode ficar em branco !!!"), QStringLiteral("IncluirResponsavel")};
    return {};
}

// The result starts refused, and `aceito` turns true only at the very end, so each early return is
// a refusal. The flags tell the caller what else to do: clear the field, close the panel, or
// nothing more.
ClienteInclusao VerificaClienteInclusao(const QString& texto, bool somenteCadastrados) {
    ClienteInclusao r;
    const QString nome = texto.trimmed();
    const QString atencao = QStringLiteral("Atenção");
    if (nome.isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", nome do cliente não pode ficar em branco !!!"), atencao);
        return r;
    }
    // An answer other than Sim counts as not found.
    const auto existe = [&](const char* tabela) {
        return ExisteLinha(QStringLiteral("select fantasia from ") + QLatin1String(tabela) +
                           QStringLiteral(" where fantasia=") + Q(nome) + QStringLiteral(" limit 1"),
                           &Rede()) == Existencia::Sim;
    };
    // The dataset stays open after the existence test because the nickname, phone and history note
    // are read from the same row further down.
    Consulta c(&Rede());
    r.cliente = AbreExistencia(c, Rede(),
                               QStringLiteral("select historico,fonecomercial,apelido from cliente where fantasia=") +
                                   Q(nome) + QStringLiteral(" limit 1")) == Existencia::Sim;
    // The other three tables are queried only when registration is compulsory and the name is not
    // a customer's; the chain stops at the first table that has it.
    if (somenteCadastrados && !r.cliente && !existe("clipot") && !existe("revenda") && !existe("fornec")) {
        Mensagem(UsuarioLogado + QStringLiteral(", esse nome [") + nome +
                     QStringLiteral("] não foi encontrado em cliente, cliente potencial, fornecedor e revenda, você pode "
                                    "definir na configuração global rede se deve ser obrigatório preencher esse campo "
                                    "exclusivamente com  clientes cadastrados !!!"),
                 atencao);
        return r;
    }
    // Prospects, resellers and suppliers skip this block, so they get no contact line and no
    // history note.
    if (r.cliente) {
        r.contato = c.campo(QStringLiteral("apelido")).comoTexto() + u'-' +
                    c.campo(QStringLiteral("fonecomercial")).comoTexto();
        const QString historico = c.campo(QStringLiteral("historico")).comoTexto();
        if (!historico.trimmed().isEmpty()) {
            // An answer other than SIM refuses the name without asking for the field to be
            // emptied, unlike the question about an open activity below.
            if (Mensagem(UsuarioLogado + QStringLiteral(", ") + historico +
                             QStringLiteral(", Tecle em (SIM) para estar Ciente !!!"),
                         QStringLiteral("Aviso Importante, Responda !!!"), QStringLiteral("?")) != u"SIM")
                return r;
            // Logged after the answer, so the log holds acknowledged notes and not those the user
            // turned down.
            RegistraLog(QStringLiteral("Aviso"), historico);
        }
    }
    // The question appears only when atendcli already has a row of this customer. An activity that
    // has moved to the archive does not trigger it.
    if (ExisteLinha(QStringLiteral("select numero from atendcli where cliente=") + Q(nome) + QStringLiteral(" limit 1"),
                    &Rede()) == Existencia::Sim &&
        Mensagem(UsuarioLogado + QStringLiteral(", já existe atendimento aberta para este cliente gostaria de criar "
                                                "mesmo assim ?"),
                 QStringLiteral("Responda-me"), QStringLiteral("?")) != u"SIM") {
        r.limpaCampo = true;
        return r;
    }
    // Only the maker's own installation checks its customers' support
    // contracts and written-off debts before taking a call.
    if (NomeModulo.toUpper() == u"TOBRIXCASTELLANY" && FormProceda) {
        if (r.cliente) {
            // MemoDescricao is shared through the form and read back after the contract check, so
            // it must be emptied first; otherwise text left by an earlier use would end up in
            // `avisos`.
            FormProceda->MemoDescricao.clear();
            if (!VerificaContratoCliente(nome)) {
                r.fechaPainel = true;
                return r;
            }
            r.avisos += FormProceda->MemoDescricao;
        }
        const QString chaveLiberacao = QStringLiteral("blfktfqghfueenitxrb");
        FormProceda->CampoSenhaLiberacao = chaveLiberacao;
        const QString debito = ChecaDebito(nome).trimmed();
        FormProceda->CampoSenhaLiberacao = QStringLiteral("Supervisor");
        if (!debito.isEmpty()) {
            // The debt is kept in `avisos` before the release is asked for, on a new line when
            // contract notes are already there.
            r.avisos += (r.avisos.isEmpty() ? QString() : QStringLiteral("\r\n")) + debito;
            Mensagem(UsuarioLogado + QStringLiteral(", ") + debito, atencao);
            // Logged before the supervisor is asked, so the debt leaves a trace whether or not the
            // release is granted.
            RegistraLog(QStringLiteral("Aviso"), QStringLiteral("Cliente:") + nome + u' ' + debito);
            if (!LiberacaoSupervisor(QStringLiteral("Liberação Atendimento"), chaveLiberacao,
                                     QStringLiteral("Liberação de Atendimento com pagamento em aberto para o cliente:") + nome +
                                         u'(' + debito + u')',
                                     QString(), 0.0, Variaveis ? Variaveis->CorSolida : 0)) {
                r.fechaPainel = true;
                return r;
            }
        }
    }
    r.aceito = true;
    return r;
}

// Also reached while CriaAtividade and Encaminha build their statements, so it must stay a plain
// read with no effect on their units.
QString SetorDoUsuario(const QString& usuario) {
    if (!FormProceda || usuario.isEmpty()) return QString();
    return ValorSql(QStringLiteral("select setor from vendedor where apelido=") + Q(usuario) + QStringLiteral(" limit 1"));
}

// The type's days are added as calendar days and the time of day is kept: with a prazo of 5, a
// call at 14:30 gives 14:30 five days later. A missing type, an empty value or text that is no
// number converts to 0 and gives an invalid date, which the callers take as no deadline.
QDateTime PrazoDoTipo(const QString& nome, const QDateTime& agora) {
    if (!FormProceda || nome.trimmed().isEmpty()) return {};
    const int dias = ValorSql(QStringLiteral("select prazo from icatividade where NomeAtividade=") + Q(nome.trimmed()) +
                              QStringLiteral(" limit 1"))
                         .toInt();
    return dias > 0 ? agora.addDays(dias) : QDateTime();
}

// Draws the number first, since every row needs it, then builds the whole list before writing. An
// empty result therefore covers a missing form, no number drawn and a failed unit alike.
QString CriaAtividade(const NovaAtividade& a, QString* erro) {
    if (!FormProceda) return QString();
    const QString numero = ProximoNumero(QString(), QStringLiteral("AT"), QStringLiteral("concluid"));
    if (numero.isEmpty()) return QString();
    // Two sectors go into the activity: Empresa is the creator's, falling back to the form's
    // default, while setor is the responsible's as supplied by the caller.
    QString empresa = SetorDoUsuario(UsuarioLogado);
    if (empresa.isEmpty()) empresa = FormProceda->EmpresaPadrao;
    // Taken once, so the activity and its first rows share exactly the same moment.
    const QString agora = AgoraSql();
    const QString prazo = Momento(a.prazo);
    // The value is typed with a decimal comma and goes into the statement unquoted, so it must
    // pass through both conversions.
    const QString valor = FloatSql(TextoParaFloat(a.valor));
    QStringList sql;
    // The 22 values match the 22 columns by position, so a change to one list needs the same
    // change in the other. The field names differ from the columns in places: `atividade` goes to
    // resumoproblema, `descricao` to problema and `documento` to Objeto. The contact is cut to 40
    // characters, and Previsaoconclusao starts as the moment of creation.
    sql << QStringLiteral("insert into atendcli (Numero,setor,Empresa,Privado,Atendente,cliente,contato,sistema,assunto,"
                          "perfil,versao,prioridade,responsavel,resumoproblema,problema,situacao,Objeto,Inicio,"
                          "PrazoConclusao,Previsaoconclusao,cobradoventro,total) values (") +
               QStringList{Q(numero), Q(a.setorResponsavel), Q(empresa), Q(a.privado ? QStringLiteral("T") : QStringLiteral("F")),
                           Q(UsuarioLogado), Q(a.cliente), Q(a.contato.left(40)), Q(a.sistema), Q(a.assunto), Q(a.perfil),
                           Q(a.versao), Q(a.prioridade), Q(a.responsavel), Q(a.atividade), Q(a.descricao.trimmed()),
                           Q(a.situacao), Q(a.documento), agora, prazo, agora, QStringLiteral("1"), valor}
                   .join(u',') +
               u')';
    // The creator's row receives the deadline, or null, whatever the replication option says.
    sql << QStringLiteral("insert into andamat (Atendente,Inicio,Lido,ciente,Fim,prazo,Andamento,Numero) values (") +
               Q(UsuarioLogado) + u',' + agora + u',' + agora + u',' + agora + u',' + agora + u',' + prazo + u',' +
               Q(QStringLiteral("<- Criador -> ") + CrLf) + u',' + Q(numero) + u')';
    // The other people's rows get the deadline only when the option is on and there is a valid
    // deadline to copy.
    const bool replica = ConfigAtiva(QStringLiteral("parlexreplicarprazo")) && a.prazo.isValid();
    // Leaves lido, ciente and fim out, so the row starts unseen and open, in contrast with the
    // creator's.
    const auto linha = [&](const QString& quem, const QString& etiqueta) {
        return replica ? QStringLiteral("insert into andamat (Atendente,Inicio,prazo,Andamento,Numero) values (") + Q(quem) +
                             u',' + agora + u',' + prazo + u',' + Q(etiqueta + CrLf) + u',' + Q(numero) + u')'
                       : QStringLiteral("insert into andamat (Atendente,Inicio,Andamento,Numero) values (") + Q(quem) +
                             u',' + agora + u',' + Q(etiqueta + CrLf) + u',' + Q(numero) + u')';
    };
    sql << linha(a.responsavel, QStringLiteral("<- Responsável Atenção -> "));
    // Names that already have a row, in upper case so that spelling does not matter. With
    // responsible Ana and participants ANA, Rui and rui, the result is one row for Ana and one for
    // Rui. The creator is not in the list, so if he is ticked he gets an open row beside his
    // closed one.
    QStringList feitos{a.responsavel.toUpper()};
    for (const QString& p : a.participantes) {
        if (p.trimmed().isEmpty() || feitos.contains(p.toUpper())) continue;
        feitos << p.toUpper();
        sql << linha(p, QStringLiteral("<- Acompanhe -> "));
    }
    if (!Executa(sql, erro)) return QString();
    return numero;
}

// ---- forwarding -----------------------------------------------------------------------

bool Encaminha(const Encaminhamento& e, QString* erro) {
    // Reads the rows of the people involved while building the list and writes nothing before the
    // final Executa, so each read sees the state from before the forward. Without a new
    // responsible the first block is skipped, and only the ticked participants get an entry.
    if (!FormProceda || e.numero.isEmpty()) return false;
    const QString n = e.numero;
    const QString U = UsuarioLogado;
    const QString N = e.novoResponsavel;
    const QString agora = AgoraSql();
    const QString texto = e.texto.trimmed();
    QStringList sql;
    bool comentouPropria = false;
    if (!N.isEmpty()) {
        auto r = LinhaDe(n, N);
        const QString log = CabecaOrigem() + CrLf + QStringLiteral("<- Responsável Atenção -> ") + CrLf + texto;
        if (!r->ativo() || r->vazio()) {
            // Someone who forwards to himself gets a row already seen and acknowledged; another
            // person's new row starts unseen.
            const bool proprio = N.compare(U, Qt::CaseInsensitive) == 0;
            QString colunas = QStringLiteral("Atendente,Inicio,Andamento,Numero");
            QString valores = Q(N) + u',' + agora + u',' + Q(log) + u',' + Q(n);
            // Column and value are appended together, so the two lists stay matched by position
            // when the optional parts are left out.
            if (e.prazo.isValid()) colunas += QStringLiteral(",prazo"), valores += u',' + Momento(e.prazo);
            if (proprio) colunas += QStringLiteral(",ciente,lido"), valores += u',' + agora + u',' + agora;
            sql << QStringLiteral("insert into andamat (") + colunas + QStringLiteral(") values (") + valores + u')';
        } else {
            QString sets = QStringLiteral("andamento=concat(ifnull(andamento,''),") +
                           Q(CrLf + Separador + CrLf + CabecaOrigem() + CrLf + QStringLiteral("<- Responsável Atenção -> ") +
                             CrLf + e.texto) +
                           u')';
            // A row that had been seen is reopened by clearing all three moments together; one not
            // yet seen keeps them untouched.
            if (Preenchido(r->campo(QStringLiteral("lido")))) sets += QStringLiteral(",lido=null,ciente=null,fim=null");
            if (e.prazo.isValid()) sets += QStringLiteral(",prazo=") + Momento(e.prazo);
            // An existing start is kept, so the row still shows when this person first received
            // the activity. A comment, by contrast, restarts a row that had been seen.
            if (!Preenchido(r->campo(QStringLiteral("inicio")))) sets += QStringLiteral(",inicio=") + agora;
            sql << QStringLiteral("update andamat set ") + sets + QStringLiteral(" where recno=") +
                       Q(r->campo(QStringLiteral("recno")).comoTextoSql());
            // When the new responsible already had a row, the author's text is also logged in the
            // author's own row. This is skipped if he is the new responsible or is ticked, since
            // then his row receives the text anyway.
            const bool uTicado = e.participantes.contains(U, Qt::CaseInsensitive);
            if (N.compare(U, Qt::CaseInsensitive) != 0 && !uTicado) {
                sql << ComentarioNaPropriaLinha(n, texto, false);
                comentouPropria = true;
            }
        }
        // Closes the previous responsible's row. The three columns are filled by separate
        // statements so that a moment already recorded stays: a row seen yesterday and still open
        // keeps that lido and gains ciente and fim.
        const QString R = Q(e.responsavelAnterior);
        for (const char* coluna : {"lido", "fim", "ciente"})
            sql << QStringLiteral("update andamat set %1=").arg(QLatin1String(coluna)) + agora +
                       QStringLiteral(" where numero=") + Q(n) + QStringLiteral(" and atendente=") + R +
                       QStringLiteral(" and (%1 is null or %1='')").arg(QLatin1String(coluna));
        // The activity moves to the new responsible together with his sector, so the two columns
        // stay in step. A concluded activity keeps its responsible although the progress rows are
        // still written.
        if (e.responsavelAnterior != N && !e.atividadeConcluida)
            sql << QStringLiteral("update atendcli set responsavel=") + Q(N) + QStringLiteral(",setor=") +
                       Q(SetorDoUsuario(N)) + QStringLiteral(" where numero=") + Q(n);
    }
    Q_UNUSED(comentouPropria);
    for (const QString& p : e.participantes) {
        // The new responsible already got his entry above, so a tick on his name must not add a
        // second one.
        if (p.trimmed().isEmpty() || (!N.isEmpty() && p.compare(N, Qt::CaseInsensitive) == 0)) continue;
        auto r = LinhaDe(n, p);
        if (!r->ativo() || r->vazio()) {
            QString colunas = QStringLiteral("Atendente,Inicio,Andamento,Numero");
            QString valores = Q(p) + u',' + agora + u',' +
                              Q(CabecaOrigem() + CrLf + QStringLiteral("<- Novo Andamento -> ") + CrLf + texto) + u',' + Q(n);
            if (e.prazo.isValid()) colunas += QStringLiteral(",prazo"), valores += u',' + Momento(e.prazo);
            sql << QStringLiteral("insert into andamat (") + colunas + QStringLiteral(") values (") + valores + u')';
            continue;
        }
        QString sets = QStringLiteral("andamento=concat(ifnull(andamento,''),") +
                       Q(CrLf + Separador + CrLf + CabecaOrigem() + CrLf + QStringLiteral("<- Novo Andamento -> ") + CrLf +
                         e.texto) +
                       u')';
        if (e.prazo.isValid()) sets += QStringLiteral(",prazo=") + Momento(e.prazo);
        // Here a filled fim is enough to reopen the row, even if it was not marked seen.
        if (Preenchido(r->campo(QStringLiteral("lido"))) || Preenchido(r->campo(QStringLiteral("fim"))))
            sets += QStringLiteral(",lido=null,ciente=null,fim=null");
        if (!Preenchido(r->campo(QStringLiteral("inicio")))) sets += QStringLiteral(",inicio=") + agora;
        sql << QStringLiteral("update andamat set ") + sets + QStringLiteral(" where recno=") +
                   Q(r->campo(QStringLiteral("recno")).comoTextoSql());
    }
    return Executa(sql, erro);
}

// The previous responsible's row is reopened so that he notices the capture, the activity passes
// to the logged user, and the user's own row is opened as already seen. The statements are built
// first and run as one unit.
bool Captura(const QString& n, const QString& R, bool arquivo, QString* erro) {
    if (!FormProceda || n.isEmpty()) return false;
    const QString U = UsuarioLogado;
    const QString agora = AgoraSql();
    // An archived activity lives in concluid, and its capture changes the responsible alone: no
    // progress row is touched and no log entry is written.
    if (arquivo)
        return Executa({QStringLiteral("update concluid set responsavel=") + Q(U) + QStringLiteral(" where Numero=") + Q(n)}, erro);
    QStringList sql;
    // A previous responsible without a row gets one, so the capture is logged for him in either
    // case.
    auto r = LinhaDe(n, R);
    if (!r->ativo() || r->vazio())
        sql << QStringLiteral("insert into andamat (Atendente,Inicio,Andamento,Numero) values (") + Q(R) + u',' + agora +
                   u',' + Q(QStringLiteral("<- Capturado por ") + U + QStringLiteral(" ->")) + u',' + Q(n) + u')';
    else
        sql << QStringLiteral("update andamat set lido=null,fim=null,ciente=null,inicio=") + agora +
                   QStringLiteral(",andamento=concat(ifnull(andamento,''),") +
                   Q(CrLf + QStringLiteral("<- Capturado por ") + U + QStringLiteral(" ->")) +
                   QStringLiteral(") where numero=") + Q(n) + QStringLiteral(" and atendente=") + Q(R);
    sql << QStringLiteral("update atendcli set responsavel=") + Q(U) + QStringLiteral(" where Numero=") + Q(n);
    // The user's own row loses its fim and restarts now, but with lido filled: he made the capture
    // himself, so there is nothing new for him to see. His ciente is left as it was.
    auto p = LinhaDe(n, U);
    if (!p->ativo() || p->vazio())
        sql << QStringLiteral("insert into andamat (Atendente,Inicio,Lido,Andamento,Numero) values (") + Q(U) + u',' +
                   agora + u',' + agora + u',' + Q(QStringLiteral("<- Criador Capturado-> ")) + u',' + Q(n) + u')';
    else
        sql << QStringLiteral("update andamat set fim=null,inicio=") + agora + QStringLiteral(",lido=") + agora +
                   QStringLiteral(",andamento=concat(ifnull(andamento,''),") +
                   Q(CrLf + QStringLiteral("<- Criador Capturado ->")) + QStringLiteral(") where numero=") + Q(n) +
                   QStringLiteral(" and atendente=") + Q(U);
    return Executa(sql, erro);
}

// ---- progress rows -------------------------------------------------------------------

bool MarcaVisto(const QString& recno) {
    // False covers a missing form, a row that cannot be read and a row already seen, as well as a
    // failed update, so the caller cannot read it as an error by itself.
    if (!FormProceda || recno.isEmpty()) return false;
    Consulta q(&Rede());
    if (!AbreSql(q, Rede(), QStringLiteral("select lido,andamento from andamat where recno=") + Q(recno)) || q.vazio())
        return false;
    if (Preenchido(q.campo(QStringLiteral("lido")))) return false;
    const bool temLog = !q.campo(QStringLiteral("andamento")).comoTextoSql().trimmed().isEmpty();
    // The lido condition is repeated in the statement because another station may mark the row
    // between the read above and this write; then nothing changes, and the log does not get a
    // second seen entry.
    return ExecutaSql(QStringLiteral("update andamat set lido=") + AgoraSql() +
                      QStringLiteral(",andamento=concat(ifnull(andamento,''),") +
                      Q((temLog ? CrLf : QString()) + QStringLiteral("-- Visto --> ") + UsuarioLogado +
                        QStringLiteral(" - ") + Agora() + u')') +
                      QStringLiteral(") where recno=") + Q(recno) + QStringLiteral(" and lido is null"));
}

// The commented row and the author's own row are separate targets. Both statements are built from
// what was read beforehand and then run as one unit, so the two logs gain the comment together or
// not at all.
bool Comenta(const QString& numero, const QString& recno, const QString& texto, const QDateTime& novoPrazo, QString* erro) {
    if (!FormProceda || recno.isEmpty()) return false;
    Consulta q(&Rede());
    if (!AbreSql(q, Rede(), QStringLiteral("select atendente,inicio,lido,andamento from andamat where recno=") + Q(recno)) ||
        q.vazio())
        return false;
    const QString limpo = texto.trimmed();
    const bool temLog = !q.campo(QStringLiteral("andamento")).comoTextoSql().trimmed().isEmpty();
    QString sets = QStringLiteral("andamento=concat(ifnull(andamento,''),") +
                   Q((temLog ? CrLf : QString()) + CabecaComentario() + CrLf + limpo) + u')';
    // Decided from the value read above, since the next line clears lido. A row not yet seen keeps
    // its start.
    if (Preenchido(q.campo(QStringLiteral("lido")))) sets += QStringLiteral(",inicio=") + AgoraSql();
    sets += QStringLiteral(",lido=null,ciente=null,fim=null");
    if (novoPrazo.isValid()) sets += QStringLiteral(",prazo=") + Momento(novoPrazo);
    // When the author comments on his own row, both statements hit it. The flag tells the second
    // one that text will already be there, so it starts on a new line even if the log was blank
    // when read.
    const bool propria = q.campo(QStringLiteral("atendente")).comoTextoSql().compare(UsuarioLogado, Qt::CaseInsensitive) == 0;
    return Executa({QStringLiteral("update andamat set ") + sets + QStringLiteral(" where recno=") + Q(recno),
                    ComentarioNaPropriaLinha(numero, limpo, propria)},
                   erro);
}

bool ComplementaDescricao(const QString& recnoAtividade, const QString& numero, const QString& texto, QString* erro) {
    if (!FormProceda) return false;
    // Starts with a line break of its own. The description gets one more in front, which leaves a
    // blank line before the complement, while the row logs get just the one.
    const QString complemento = CrLf + QStringLiteral(" <- Complemento -> ") + UsuarioLogado + QStringLiteral(" - ") +
                                Agora() + u')' + CrLf + texto;
    return Executa({QStringLiteral("update atendcli set problema=concat(ifnull(problema,''),") + Q(CrLf + complemento) +
                        QStringLiteral(") where recno=") + Q(recnoAtividade),
                    QStringLiteral("update andamat set ciente=null,lido=null,Andamento=concat(ifnull(Andamento,''),") +
                        Q(complemento) + QStringLiteral(") where numero=") + Q(numero)},
                   erro);
}

// The row's deadline, when it has one, replaces the activity's; the latter counts only for a row
// without. A deadline already past sets no limit. At 10:00, an alert for 13:00 is refused with a
// row deadline of 12:00 but accepted with one of 09:00, even if the activity is due at 11:00. An
// alert equal to now or to the deadline is accepted.
QString ValidaAlerta(const QDateTime& a, const QDateTime& agora, const QDateTime& prazoLinha,
                     const QDateTime& prazoAtividade) {
    if (!a.isValid()) return QStringLiteral(" data hora do alerta não pode ficar em branco !!!");
    if (a < agora) return QStringLiteral(" data hora do alerta do andamento não pode ser menor que a data hora atual !!!");
    if (prazoLinha.isValid()) {
        if (prazoLinha > agora && a > prazoLinha)
            return QStringLiteral(" data hora do alerta do andamento não pode ser maior que o prazo do andamento !!!");
    } else if (prazoAtividade.isValid() && prazoAtividade > agora && a > prazoAtividade) {
        return QStringLiteral(" data hora do alerta não pode ser maior que o prazo para solução da atividade !!!");
    }
    return QString();
}

// The caller says whether the row was acknowledged, as it is not read here; with `jaCiente` the
// recorded moment is left alone. An invalid alert is stored as null, which removes the one there.
bool DefineAlerta(const QString& recno, const QDateTime& alerta, bool jaCiente) {
    if (!FormProceda) return false;
    return ExecutaSql(QStringLiteral("update andamat set ") +
                      (jaCiente ? QString() : QStringLiteral("ciente=") + AgoraSql() + u',') +
                      QStringLiteral("alerta=") + Momento(alerta) + QStringLiteral(" where recno=") + Q(recno));
}

// ---- conclusion --------------------------------------------------------------------------

namespace {

// One statement per column, because the columns may be empty independently: for a row already
// acknowledged but not concluded, ciente keeps its moment and fim alone is filled. Running the
// list again changes nothing.
QStringList FechaLinha(const QString& recno, bool marcaVisto) {
    QStringList sql;
    const QStringList colunas = marcaVisto ? QStringList{QStringLiteral("lido"), QStringLiteral("ciente"), QStringLiteral("fim")}
                                           : QStringList{QStringLiteral("ciente"), QStringLiteral("fim")};
    for (const QString& c : colunas)
        sql << QStringLiteral("update andamat set ") + c + u'=' + AgoraSql() + QStringLiteral(" where recno=") + Q(recno) +
                   QStringLiteral(" and (") + c + QStringLiteral(" is null or ") + c + QStringLiteral("='')");
    return sql;
}

// Saves the activity as it now stands (which may archive it).
ResultadoGravacao Salva(const QString& numero) {
    // Loads the activity afresh inside the caller's transaction, so GravaAtividade works on the
    // columns the earlier statements just wrote. An activity that is not found counts as a
    // failure, which makes the caller give up the unit.
    Consulta q(&Rede());
    if (!AbreSql(q, Rede(), QStringLiteral("select * from atendcli where numero=") + Q(numero)) || q.vazio())
        return ResultadoGravacao::Falhou;
    return GravaAtividade(q);
}

}  // namespace

// The row must be closed before the save, since the save decides about archiving by the rows still
// open. An early return leaves the transaction unconfirmed, which undoes the unit, and the result
// of the save is passed on only after the commit has succeeded.
ResultadoGravacao ConcluiAndamentoProprio(const QString& numero, const QString& recno) {
    if (!FormProceda) return ResultadoGravacao::Falhou;
    Transacao t(Rede());
    if (!t.iniciada()) return ResultadoGravacao::Falhou;
    for (const QString& s : FechaLinha(recno, false))
        if (!ExecutaSql(s)) return ResultadoGravacao::Falhou;
    const ResultadoGravacao r = Salva(numero);
    if (r == ResultadoGravacao::Falhou || !t.confirma()) return ResultadoGravacao::Falhou;
    return r;
}

bool ConcluiPeloPainel(const QString& numero, const QString& recno, const QString& solucao, bool concluiAtividade,
                       bool retornaCliente, QString* erro) {
    if (!FormProceda) return false;
    Transacao t(Rede());
    if (!t.iniciada()) return false;
    // Must be alive before the first statement: it also notes failures inside the save and the
    // archiving, whose return values do not tell all of them.
    VigiaFalhasSql vigia;
    // Inside the unit a refused statement is noted by the watch, which tells
    // the caller why; the guard rolls the unit back.
    const auto falhou = [&] {
        if (erro) *erro = vigia.erro();
        return false;
    };
    // Unlike ConcluiAndamentoProprio, this marks the row seen as well, if it was not.
    for (const QString& s : FechaLinha(recno, true))
        if (!ExecutaSql(s)) return falhou();
    // The solution is stored even when only the row is being concluded and the activity stays
    // open.
    QString sets = QStringLiteral("solucao=") + Q(solucao.trimmed());
    // An activity already concluded keeps its first moment of conclusion.
    if (concluiAtividade) sets += QStringLiteral(",fim=if(fim is null,") + AgoraSql() + QStringLiteral(",fim)");
    if (retornaCliente) sets += QStringLiteral(",retornocliente=") + AgoraSql();
    if (!ExecutaSql(QStringLiteral("update atendcli set ") + sets + QStringLiteral(" where numero=") + Q(numero))) return falhou();
    ResultadoGravacao r = Salva(numero);
    // Archiving is tried only if the save did not archive already and the activity has a return
    // moment, set just now or on an earlier occasion. If the archiving declines, the result stays
    // Gravada and the unit can still be confirmed.
    if (r == ResultadoGravacao::Gravada &&
        !ValorSql(QStringLiteral("select retornocliente from atendcli where numero=") + Q(numero)).isEmpty())
        r = ArquivarAtendimento(numero) ? ResultadoGravacao::Arquivada : r;
    // The watch is asked again because a statement may have failed inside a call that still
    // returned normally; one such failure undoes the whole unit.
    if (vigia.falhas() || r == ResultadoGravacao::Falhou) {
        t.desfaz();
        if (erro) *erro = vigia.erro();
        return false;
    }
    return t.confirma();
}

bool TemRecebimentoAtividade(const QString& numero) {
    // The empty number is turned away because as a prefix it would match every document.
    if (!FormProceda || numero.isEmpty()) return false;
    return !ValorSql(QStringLiteral("select recno from recpag where documento like ") + LikePrefixo(numero) +
                     QStringLiteral(" limit 1"))
                .isEmpty();
}

QString RecusaRetornoAoCliente(const ContextoRegra& c, bool concluida) {
    // Permission comes before state, so a person with none of the three roles gets this message
    // even when the activity is not concluded either.
    if (!c.ehResponsavel() && !c.ehCriador() && !c.supervisor)
        return QStringLiteral(", só é possível dar Retorno ao Cliente o Responsável, Criador ou Supervisor !!!");
    if (!concluida) return QStringLiteral(", Não é possível dar Retorno ao Cliente sem Concluir Primeiro !!!");
    return QString();
}

void MarcaRetornoAoCliente(Consulta& atividade, const QString& usuario, const QDateTime& agora, bool anotaDescricao) {
    // The dataset has to be in edit before its fields are assigned. Nothing is saved here: the
    // changes stay in the dataset until the caller stores it.
    atividade.edita();
    atividade.campo(QStringLiteral("retornocliente")).defineDataHora(agora);
    if (!anotaDescricao) return;
    const Campo problema = atividade.campo(QStringLiteral("problema"));
    problema.defineValor(problema.comoTextoSql() + CrLf + QStringLiteral("[ Retorno Cliente = ") + usuario + u']');
}

FalhaConclusao ValidaConclusao(const QString& numero, const QString& solucao, double total) {
    if (solucao.trimmed().isEmpty()) return FalhaConclusao::SemSolucao;
    // The limit lies under half a cent, so a rounding residue such as 0.001 counts as no value,
    // while 0.01 already requires a receivable. The solution is checked first, and the database is
    // queried only when there is both a solution and a value.
    if (total > 0.004 && !TemRecebimentoAtividade(numero)) return FalhaConclusao::SemPagamento;
    return FalhaConclusao::Nenhuma;
}
