/*
 * Builds the weekly visit board, keeps the visits behind it and fills the listing of open ones.
 * The board is a temporary table that MontaQuadroAgenda creates and names; the caller hands that
 * name back on the next build so the old table is dropped. GravaVisita checks a visit and then
 * inserts or updates it, while ConfirmaVisita and ExcluiVisita act on a stored one by its recno.
 * Writes that touch several tables run in one transaction, and Desfeita ends most of those that
 * fail. Everything shares the connection returned by Rede, which the temporary tables depend on.
 */
#include "crm/AgendaVisitas.h"

#include "common/Comunicacao.h"
#include "common/Contadores.h"
#include "common/RotinasSql.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "schema/CarregaConfiguracao.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// FormProceda is dereferenced without a test, so it must exist before anything here is called.
TFormProceda& Proceda() { return *FormProceda; }
// A MySQL temporary table is visible only to the connection that created it, so each statement on
// the board's tables has to go through this one.
Conexao& Rede() { return Proceda().ZelvarRede; }

// Scratch statements of the board: never journalled, failures only logged.
// A statement of the board's scratch tables; a failure is shown, and the
// board is then not shown half built.
[[nodiscard]] bool Rascunho(const QString& sql) { return ExecutaSqlSemReplicacao(sql, &Rede(), true); }

// A null column becomes empty text, which the rest of the code reads as "not set", for instance an
// open visit's end.
QString Momento(const Campo& c) { return c.isNull() ? QString() : DataHoraParaTexto(c.comoDataHora()); }

// The program's own date is preferred; AgoraDatas is asked only while that date is not valid.
QDate Hoje() { return DataHoje.isValid() ? DataHoje : AgoraDatas().date(); }

// Returns text, like the date fields of VisitaAgenda, so the result can go straight into
// DataHoraSql or back into a visit.
QString Agora() { return DataHoraAtual.isEmpty() ? DataHoraParaTexto(AgoraDatas()) : DataHoraAtual; }

// A typed value into a LIKE prefix: its own wildcards match themselves.
QString PrefixoLike(const QString& texto) {
    QString t = texto;
    // The backslash has to be doubled first; done last, it would also double the ones just put
    // before % and _. The text 5%_a becomes 5\%\_a, and the closing % is added afterwards so that
    // it stays a wildcard.
    t.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
    return Aspas(t + u'%');
}

// The user's name is put directly before the text, so callers start theirs with a comma or a
// space.
void Recusa(const QString& texto) { Mensagem(UsuarioLogado + texto, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255); }

// Goes through a number, so the text as typed never reaches the statement.
QString Valor(const QString& valor) { return Aspas(FloatSql(TextoParaFloat(valor))); }

} // namespace

// ---- the board --------------------------------------------------------------

QDate SegundaAgenda(const QDate& data) {
    // A Wednesday is day 3 and moves back two days; a Monday moves by zero. Sunday moves forward
    // one day, so choosing it opens the week that starts the next morning.
    const int dia = data.dayOfWeek();  // 1 Monday ... 7 Sunday
    return dia == 7 ? data.addDays(1) : data.addDays(1 - dia);
}

// The position is the number of days since Monday, and the suffix ends the board's column names.
// Changing the order or a spelling changes which column a visit is written to.
const QStringList& SufixosDiasAgenda() {
    static const QStringList s{QStringLiteral("seg"), QStringLiteral("ter"), QStringLiteral("qua"),
                               QStringLiteral("qui"), QStringLiteral("sex"), QStringLiteral("sab"),
                               QStringLiteral("dom")};
    return s;
}

// Follows the order of SufixosDiasAgenda, so title i belongs to the columns of suffix i. The date
// must already be a Monday, as SegundaAgenda returns it, or names and dates disagree.
QStringList TitulosSemanaAgenda(const QDate& segunda) {
    static const QStringList prefixos{QStringLiteral("Seg "), QStringLiteral("Ter "), QStringLiteral("Qua "),
                                      QStringLiteral("Qui "), QStringLiteral("Sex "), QStringLiteral("Sáb "),
                                      QStringLiteral("Dom ")};
    QStringList r;
    for (int i = 0; i < 7; ++i) r << prefixos[i] + DataParaTexto(segunda.addDays(i));
    return r;
}

// Compares the whole text, accent and capital included.
bool AgendaMedica() { return ConfigGlobal.TipoClinica == u"Médica"; }

// Two sources, chosen by the module name: one module reads resellers and sellers, skips blank
// names and recapitalises the rest, the others read sellers alone. A null display flag counts as
// shown, since only 'N' hides a person.
QStringList VendedoresAgenda() {
    const QString exibe = QStringLiteral("(exibiragendavisita<>'N' or exibiragendavisita is null)");
    QStringList nomes;
    if (NomeModulo == u"ZELVARCASTELLANY") {
        // Resellers first, then sellers, as the per-machine staff list has them.
        for (const QString& n : ValoresSql(QStringLiteral("select nome from revenda where (demissao is null or demissao=0) "
                                                          "and id_revenda>0 and ") + exibe, &Rede()))
            if (!n.trimmed().isEmpty()) nomes << PrimeiraMaiuscula(n);
        for (const QString& n : ValoresSql(QStringLiteral("select nome from vendedor where (demissao is null or demissao=0) "
                                                          "and id_vendedor>0 and ") + exibe, &Rede()))
            if (!n.trimmed().isEmpty()) nomes << PrimeiraMaiuscula(n);
    } else {
        QString sql = QStringLiteral("select nome from vendedor where ") + exibe +
                      QStringLiteral(" and (demissao='' or demissao is null)");
        // Only this branch narrows the list to doctors; the module with resellers does not look at
        // the clinic type.
        if (AgendaMedica()) sql += QStringLiteral(" and (tipo='medico')");
        nomes = ValoresSql(sql, &Rede());
    }
    QStringList r;
    // Keeps the first appearance of a name, so somebody who is both reseller and seller stays in
    // the reseller's place.
    for (const QString& n : nomes)
        if (!r.contains(n)) r << n;
    return r;
}

void DescartaTabelaAgenda(const QString& tabela) {
    // A temporary table goes with the session in any case, and its name is
    // never taken again.
    if (!tabela.isEmpty())
        static_cast<void>(
            ExecutaSqlSemReplicacao(QStringLiteral("drop temporary table if exists ") + tabela, &Rede(), false));
}

// Works in four steps: copy the week's visits to an extract, shape an empty grid from it, write
// each visit into its day, then add rows for idle staff. Returns the name of the board's table, or
// empty text when a scratch statement fails. The caller owns the named table and passes it as
// quadroAnterior next time. The print list is optional and may be null.
QString MontaQuadroAgenda(const FiltroAgenda& filtro, const QString& quadroAnterior, QStringList* vendedoresImpressao) {
    DescartaTabelaAgenda(quadroAnterior);
    // An invalid date in the filter means the current week.
    const QDate segunda = SegundaAgenda(filtro.data.isValid() ? filtro.data : Hoje());
    const QString quadro = NomeTabelaTmp();
    const QString extrato = NomeTabelaTmp();
    const QString vendedor = filtro.vendedor.trimmed();
    // An empty seller adds no condition, so everybody's visits are taken.
    const QString s = vendedor.isEmpty() ? QString() : QStringLiteral(" and vendedor=") + Aspas(vendedor);
    // The week starts one second after Monday's midnight.
    const QString periodo = QStringLiteral(" where datainicio>='") + segunda.toString(QStringLiteral("yyyy-MM-dd")) +
                            QStringLiteral(" 00:00:01' and datainicio<='") +
                            segunda.addDays(6).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59'");
    // The column hora is borrowed from contato only to get a text column of that type; its content
    // is replaced by the update that follows.
    if (!Rascunho(QStringLiteral("create temporary table ") + extrato +
                  QStringLiteral(" select *,contato as hora from agenda") + periodo + s))
        return {};
    // Whatever fails below has been shown: the scratch tables go, and no
    // board is named.
    const auto desiste = [&] {
        DescartaTabelaAgenda(extrato);
        DescartaTabelaAgenda(quadro);
        return QString();
    };
    // The time as text, such as 14:30:00, is the row key of the board together with the seller.
    if (!Rascunho(QStringLiteral("update ") + extrato + QStringLiteral(" set hora=date_format(datainicio,'%H:%i:%s')")))
        return desiste();

    const QStringList& dias = SufixosDiasAgenda();
    // The same source columns are selected again under other names so that the new table gets one
    // name, one confirmation and one conclusion column per weekday, each with the right type.
    // Monday's name column is already in this first entry.
    QStringList colunas{QStringLiteral("vendedor,hora,datainicio,datahoraconfirmado,datafim,recno,fantasia as CliSeg")};
    for (const QString& d : dias) colunas << QStringLiteral("datahoraconfirmado as confirmado") + d;
    for (const QString& d : dias) colunas << QStringLiteral("datafim as concluido") + d;
    // Starts at 1 because CliSeg is in the list already; "ter" gives CliTer.
    for (int i = 1; i < 7; ++i) {
        QString c = dias[i];
        c[0] = c[0].toUpper();
        colunas << QStringLiteral("fantasia as Cli") + c;
    }
    // One row per seller and time of day: visits at 09:00:00 on Monday and on Thursday share a row
    // and differ only by column.
    if (!Rascunho(QStringLiteral("create temporary table ") + quadro + QStringLiteral(" select ") + colunas.join(u',') +
                  QStringLiteral(" from ") + extrato + periodo + QStringLiteral(" group by vendedor,hora"))) {
        DescartaTabelaAgenda(extrato);
        return {};
    }
    // The create statement copied one visit's values into all seven days. They are blanked here,
    // so that afterwards a day holds only what the loop below writes. MySQL ignores the case of
    // column names, so Cliseg finds CliSeg.
    QStringList limpa;
    for (const QString& d : dias) limpa << QStringLiteral("Cli") + d + QStringLiteral("=''");
    for (const QString& d : dias) limpa << QStringLiteral("concluido") + d + QStringLiteral("=null");
    for (const QString& d : dias) limpa << QStringLiteral("confirmado") + d + QStringLiteral("=null");
    if (!Rascunho(QStringLiteral("update ") + quadro + QStringLiteral(" set ") + limpa.join(u','))) return desiste();

    {
        Consulta q(&Rede());
        AbreSql(q, Rede(), QStringLiteral("select vendedor,datainicio,datahoraconfirmado,fantasia,hora,datafim,recno from ") +
                               extrato + periodo + s);
        if (q.ativo())
            for (q.primeiro(); !q.eof(); q.proximo()) {
                // Days since Monday, used as index into the suffixes: a Thursday visit gives 3,
                // suffix "qui", and is written to cliqui. Anything outside 0 to 6 has no column
                // and is skipped.
                const int dia = int(segunda.daysTo(q.campo(u"datainicio").comoDataHora().date()));
                if (dia < 0 || dia > 6) continue;
                // Picks the grid row by the same two values it was grouped by.
                const QString linha = QStringLiteral(" where vendedor=") + Aspas(q.campo(u"vendedor").comoTextoSql()) +
                                      QStringLiteral(" and hora=") + Aspas(q.campo(u"hora").comoTextoSql());
                const QString cli = QStringLiteral("cli") + dias[dia];
                const QString fantasia = Aspas(q.campo(u"fantasia").comoTextoSql());
                // The name must be written before the marks, because the updates below look for it
                // in their condition.
                if (!Rascunho(QStringLiteral("update ") + quadro + QStringLiteral(" set ") + cli + u'=' + fantasia +
                              linha))
                    return desiste();
                for (const auto& [campo, coluna] : {std::pair{u"datahoraconfirmado", QStringLiteral("confirmado")},
                                                    std::pair{u"datafim", QStringLiteral("concluido")}}) {
                    const Campo c = q.campo(campo);
                    // A missing date needs no update: the column was set to null when the grid was
                    // blanked.
                    if (c.isNull()) continue;
                    // The extra condition on the name ties the mark to the customer now shown in
                    // that cell.
                    if (!Rascunho(QStringLiteral("update ") + quadro + QStringLiteral(" set ") + coluna + dias[dia] +
                                  u'=' + DataHoraSql(Momento(c)) + linha + QStringLiteral(" and ") + cli + u'=' +
                                  fantasia))
                        return desiste();
                }
            }
    }
    // Needed until here, since the loop above was still reading from it.
    DescartaTabelaAgenda(extrato);

    // Idle staff get an empty row so that their free week shows.
    QString sql = QStringLiteral("select nome,setor from vendedor where (exibiragendavisita<>'N' or exibiragendavisita is null)"
                                 "and(Demissao='' or Demissao is null)");
    if (AgendaMedica()) sql += QStringLiteral("and tipo='medico'");
    Consulta staff(&Rede());
    AbreSql(staff, Rede(), sql);
    // Replaces whatever the caller's list held.
    if (vendedoresImpressao) *vendedoresImpressao = VendedoresAgenda();
    if (staff.ativo())
        for (staff.primeiro(); !staff.eof(); staff.proximo()) {
            const QString nome = staff.campo(u"nome").comoTextoSql();
            // Comes before the two filters, so the print list does not depend on the seller or
            // sector chosen for the board.
            if (vendedoresImpressao) *vendedoresImpressao << nome;
            if (!vendedor.isEmpty() && nome != vendedor) continue;
            if (!filtro.setor.isEmpty() && staff.campo(u"setor").comoTextoSql() != filtro.setor) continue;
            // Anything but a plain "no" skips the person: a row is there already, or the lookup
            // failed and it is unknown whether one is.
            if (ExisteLinha(QStringLiteral("select vendedor from ") + quadro + QStringLiteral(" where vendedor=") + Aspas(nome),
                            &Rede()) != Existencia::Nao)
                continue;
            // Only the seller is filled; the remaining columns take their defaults.
            if (!Rascunho(QStringLiteral("insert into ") + quadro + QStringLiteral(" (vendedor) VALUES (") +
                          Aspas(nome) + u')')) {
                DescartaTabelaAgenda(quadro);
                return {};
            }
        }
    return quadro;
}

// Turns the three facts of a board cell into its state, testing the strongest first. A booked
// visit that is neither confirmed nor concluded is Livre as well, so Livre alone does not say that
// the cell is empty.
EstadoCelulaAgenda EstadoCelula(bool temNome, bool confirmada, bool concluida) {
    // A concluded visit shows as concluded even when it was also confirmed.
    if (concluida) return EstadoCelulaAgenda::Concluida;
    // A confirmation without a customer's name gives Livre.
    if (confirmada && temNome) return EstadoCelulaAgenda::Confirmada;
    return EstadoCelulaAgenda::Livre;
}

// ---- visits -------------------------------------------------------------------

QString InicioPropostoVisita(const QDate& dia) {
    // Only the time of day is taken from the present moment; the date is the one passed in.
    const QTime hora = TextoParaDataHora(Agora()).time();
    return DataParaTexto(dia) + u' ' + HoraParaTexto(hora);
}

// Finds a visit by what a board cell knows of it: seller, customer and start. On false the
// caller's record is untouched; on true it is replaced as a whole, and its recno is what the later
// update, confirmation and deletion go by.
bool LeVisitaAgenda(const QString& vendedor, const QString& fantasia, const QString& inicio, VisitaAgenda& v) {
    Consulta q(&Rede());
    AbreSql(q, Rede(), QStringLiteral("select * from agenda where vendedor=") + Aspas(vendedor) +
                           QStringLiteral(" and fantasia=") + Aspas(fantasia) + QStringLiteral(" and datainicio=") +
                           DataHoraSql(inicio) + QStringLiteral(" limit 0,1"));
    if (!q.ativo() || q.vazio()) return false;
    auto t = [&q](const char16_t* c) { return q.campo(c).comoTextoSql(); };
    // Clears what an earlier visit left in the record before it is filled.
    v = {};
    v.recno = t(u"recno");
    v.fantasia = fantasia;
    v.vendedor = vendedor;
    v.contato = t(u"contato");
    v.valor = q.campo(u"valor").comoTexto();
    v.local = t(u"local");
    // The visit's document is stored in the column vendagerada, which may hold the number of its
    // activity.
    v.documento = t(u"vendagerada");
    v.inicio = Momento(q.campo(u"datainicio"));
    v.fim = Momento(q.campo(u"datafim"));
    v.observacao = t(u"observacao");
    v.conclusao = t(u"conclusao");
    v.quemMarcou = t(u"quemmarcou");
    v.dataHoraMarcou = Momento(q.campo(u"datahoramarcou"));
    v.quemConfirmou = t(u"quemconfirmou");
    v.dataHoraConfirmado = Momento(q.campo(u"datahoraconfirmado"));
    return true;
}

// A seller can have one visit per start time, whoever the customer is. Under "incluir" a single
// row found is a clash; otherwise the visit's own row does not count, so recno 12 may be saved
// over itself but not onto the time held by recno 15. Tells the user when it returns true.
bool VisitaDuplicada(const VisitaAgenda& v, const QString& modo) {
    Consulta q(&Rede());
    AbreSql(q, Rede(), QStringLiteral("select recno from agenda where vendedor=") + Aspas(v.vendedor) +
                           QStringLiteral(" and datainicio=") + DataHoraSql(v.inicio));
    bool duplicada = false;
    if (q.ativo())
        for (q.primeiro(); !q.eof() && !duplicada; q.proximo())
            duplicada = modo == u"incluir" || q.campo(u"recno").comoTextoSql() != v.recno;
    if (duplicada)
        Recusa(QStringLiteral(", já existe visita para [") + v.vendedor + QStringLiteral("] no dia e horário [") + v.inicio +
               QStringLiteral("] não é possível Duplicar !!!"));
    return duplicada;
}

// Restarts the progress rows of an activity: start set to now, read and end marks cleared, and the
// note appended on a new line. The ifnull matters because concat with a null gives null, which
// would lose the note. It opens no transaction, so callers run it within theirs.
bool ReabreAndamentosAtividade(const QString& numero, const QString& nota) {
    return ExecutaSql(QStringLiteral("update andamat set inicio=") + DataHoraSql(Agora()) +
                          QStringLiteral(",lido=null,fim=null,andamento=concat(ifnull(andamento,''),") +
                          Aspas(QStringLiteral("\r\n") + nota) + QStringLiteral(") where numero=") + Aspas(numero) +
                          QStringLiteral(" and Atendente not like 'VENTRO%'"),
                      &Rede(), false);
}

namespace {

// Ends a unit that failed: rolled back, then the server's text told and logged.
ResultadoVisita Desfeita(Transacao& t, const VigiaFalhasSql& vigia, const QString& acao) {
    t.desfaz();
    const QString erro = vigia.erro().isEmpty() ? Rede().erro().mensagem : vigia.erro();
    RegistraLog(QStringLiteral("Agenda Visita Falha"), acao + QStringLiteral(": ") + erro);
    Mensagem(UsuarioLogado + QStringLiteral(", a visita não foi gravada.\n") + erro, QStringLiteral("Atenção"),
             QStringLiteral("OK"), 0, 255);
    return {};
}

// Everything a new visit is refused for, asked before the person is asked
// to confirm it: a "yes" is never followed by a refusal of what was typed.
ResultadoVisita ConfereInclusao(const VisitaAgenda& v) {
    // The limit goes by calendar year, not by twelve months: during 2030 a visit in December 2031
    // passes and one in January 2032 is refused.
    if (TextoParaDataHora(v.inicio).date().year() > Hoje().year() + 1) {
        Recusa(QStringLiteral(", O ano da visita não pode ser pra mais de 1 ano !!!"));
        return {false, CampoVisita::Inicio};
    }
    if (v.observacao.trimmed().isEmpty()) {
        Recusa(QStringLiteral(", não é possível gerar Agendamento sem descrever a Observação !!!"));
        return {false, CampoVisita::Observacao};
    }
    // Comes after the checks that need no query.
    if (VisitaDuplicada(v, QStringLiteral("incluir"))) return {false, CampoVisita::Documento};
    // A visit recorded after the fact has no activity, but a conclusion
    // while the visit activity is in use.
    if (!v.fim.trimmed().isEmpty() &&
        ExisteLinha(QStringLiteral("select recno from icatividade where nomeatividade=") + Aspas(AtividadeVisita) +
                        QStringLiteral(" and ativo='S'"),
                    &Rede()) == Existencia::Sim &&
        v.conclusao.trimmed().isEmpty()) {
        Recusa(QStringLiteral(", não é possível concluir um atendimento sem descrever a Conclusão !!!"));
        return {false, CampoVisita::Conclusao};
    }
    // Here true means only that the checks passed; nothing has been written yet.
    return {true, CampoVisita::Nenhum};
}

// A new visit ConfereInclusao has passed.
ResultadoVisita IncluiVisita(VisitaAgenda& v) {
    const QDateTime inicio = TextoParaDataHora(v.inicio);
    if (!v.fim.trimmed().isEmpty()) {
        const QString sql = QStringLiteral("insert into agenda (fantasia,vendedor,contato,valor,datainicio,datafim,"
                                           "vendagerada,conclusao,local,observacao)   VALUES (") +
                            QStringList{Aspas(v.fantasia), Aspas(v.vendedor), Aspas(v.contato), Valor(v.valor),
                                        DataHoraSql(v.inicio), DataHoraSql(v.fim), Aspas(v.documento),
                                        Aspas(v.conclusao), Aspas(v.local), Aspas(v.observacao)}
                                .join(u',') +
                            u')';
        // A single statement needs no transaction, and the new recno is stored only once it has
        // succeeded.
        if (!ExecutaSql(sql, &Rede(), true)) return {};
        v.recno = QString::number(Rede().ultimoIdInserido());
        return {true, CampoVisita::Nenhum};
    }

    // The name may belong to a reseller, so that table is asked when the sellers give no company.
    QString empresa = ValorSql(QStringLiteral("select empresa from vendedor where nome=") + Aspas(v.vendedor), &Rede());
    if (empresa.isEmpty())
        empresa = ValorSql(QStringLiteral("select empresa from revenda where fantasia=") + Aspas(v.vendedor), &Rede());
    // Looks for a visit activity of the same customer due on the same day, whatever the hour, so
    // that a second visit that day does not create another one.
    const Existencia atividade = ExisteLinha(
        QStringLiteral("select recno from atendcli where ResumoProblema=") + Aspas(AtividadeVisita) +
            QStringLiteral(" and prazoconclusao=") + DataSql(DataParaTexto(inicio.date())) +
            QStringLiteral(" and Cliente=") + Aspas(v.fantasia),
        &Rede());
    // A failed lookup must not pass for "none found", or a duplicate activity could be created.
    if (atividade == Existencia::Falha) return {};
    QString numero;
    if (atividade == Existencia::Nao) {
        // The number is drawn for the company of the user who is logged in, not for the seller's;
        // without one, the default company is used.
        QString empresaUsuario = ValorSql(QStringLiteral("select empresa from vendedor where apelido=") + Aspas(UsuarioLogado),
                                          &Rede());
        if (empresaUsuario.isEmpty()) empresaUsuario = Proceda().EmpresaPadrao;
        numero = ProximoNumero(empresaUsuario, QStringLiteral("AT"), QStringLiteral("concluid"));
        if (numero.isEmpty()) return {};
    }
    // A document typed by the user wins over the new number. When an activity already existed,
    // numero is empty and the document stays as it was given.
    const QString documento = v.documento.trimmed().isEmpty() ? numero : v.documento;

    // The activity and its visit stand or fall together.
    VigiaFalhasSql vigia;
    Transacao t(Rede());
    // An empty number means the activity exists already and only the visit is inserted.
    if (!numero.isEmpty()) {
        const QString apelido =
            ValorSql(QStringLiteral("select apelido from vendedor where nome=") + Aspas(v.vendedor), &Rede());
        // The activity goes to the seller's short name, or to the logged user when the seller has
        // none.
        if (!IncluiAtividadeParlex(numero, AtividadeVisita, QStringLiteral("NORMAL"), QStringLiteral("ZELVAR"),
                                   QStringLiteral("9.99.999"), v.fantasia, v.contato, v.observacao, v.documento,
                                   v.inicio, UsuarioLogado, apelido.isEmpty() ? UsuarioLogado : apelido, v.valor,
                                   empresa)) {
            t.desfaz();
            return {};
        }
    }
    const QString sql = QStringLiteral("insert into agenda (fantasia,vendedor,contato,valor,datainicio,vendagerada,"
                                       "quemmarcou,datahoramarcou,conclusao,local,observacao)   VALUES (") +
                        QStringList{Aspas(v.fantasia), Aspas(v.vendedor), Aspas(v.contato), Valor(v.valor),
                                    DataHoraSql(v.inicio), Aspas(documento), Aspas(UsuarioLogado),
                                    DataHoraSql(Agora()), Aspas(v.conclusao), Aspas(v.local), Aspas(v.observacao)}
                            .join(u',') +
                        u')';
    if (!ExecutaSql(sql, &Rede(), false)) return Desfeita(t, vigia, QStringLiteral("Inclusão"));
    // Read right after the insert, before another statement on this connection can change it.
    const QString recno = QString::number(Rede().ultimoIdInserido());
    if (!t.confirma()) return Desfeita(t, vigia, QStringLiteral("Inclusão"));
    // The caller's record changes only after the commit, so a failed attempt leaves it as it was
    // and it can be sent again.
    v.recno = recno;
    v.documento = documento;
    v.quemMarcou = UsuarioLogado;
    return {true, CampoVisita::Nenhum};
}

ResultadoVisita AlteraVisita(VisitaAgenda& v) {
    if (VisitaDuplicada(v, QStringLiteral("alterar"))) return {false, CampoVisita::Documento};
    // The year is tested only when a start was given.
    const bool comInicio = !v.inicio.trimmed().isEmpty();
    if (comInicio && TextoParaDataHora(v.inicio).date().year() > Hoje().year() + 1) {
        Recusa(QStringLiteral(", O ano da visita não pode ser pra mais de 1 ano !!!"));
        return {false, CampoVisita::Inicio};
    }
    const bool comFim = !v.fim.trimmed().isEmpty();
    // Refused before anything is written: a refused conclusion keeps the
    // visit as it was, start included.
    if (comFim && v.conclusao.trimmed().isEmpty()) {
        Recusa(QStringLiteral(", não é possível concluir um agendamento sem descrever a Conclusão !!!"));
        return {false, CampoVisita::Conclusao};
    }
    QStringList campos{QStringLiteral("fantasia=") + Aspas(v.fantasia), QStringLiteral("vendedor=") + Aspas(v.vendedor),
                       QStringLiteral("datainicio=") + DataHoraSql(v.inicio), QStringLiteral("valor=") + Valor(v.valor)};
    // The end is written only when filled, so an empty one leaves the stored value alone.
    if (comFim) campos << QStringLiteral("datafim=") + DataHoraSql(v.fim);
    campos << QStringLiteral("contato=") + Aspas(v.contato) << QStringLiteral("vendagerada=") + Aspas(v.documento)
           << QStringLiteral("conclusao=") + Aspas(v.conclusao) << QStringLiteral("local=") + Aspas(v.local)
           << QStringLiteral("observacao=") + Aspas(v.observacao);

    VigiaFalhasSql vigia;
    // The visit, its activity and the activity's progress rows change together or not at all.
    Transacao t(Rede());
    if (!ExecutaSql(QStringLiteral("update agenda set ") + campos.join(u',') + QStringLiteral(" where recno=") + Aspas(v.recno),
                    &Rede(), false))
        return Desfeita(t, vigia, QStringLiteral("Alteração"));
    // The mark AT- in the document is what links a visit to an activity; without it, only the
    // visit is updated.
    if (v.documento.contains(QStringLiteral("AT-"))) {
        QStringList atividade;
        // The activity is closed with the present moment, while the visit keeps the end that was
        // typed.
        if (comFim)
            atividade << QStringLiteral("fim=") + DataHoraSql(Agora()) << QStringLiteral("retornocliente=") + DataHoraSql(Agora());
        atividade << QStringLiteral("problema=") + Aspas(v.observacao) << QStringLiteral("total=") + FloatSql(TextoParaFloat(v.valor))
                  << QStringLiteral("prazoconclusao=") + DataHoraSql(v.inicio) << QStringLiteral("solucao=") + Aspas(v.conclusao);
        // The second statement runs only when the first succeeded, and a failure of either undoes
        // the visit's update too.
        if (!ExecutaSql(QStringLiteral("update atendcli set ") + atividade.join(u',') + QStringLiteral(" where numero=") +
                            Aspas(v.documento),
                        &Rede(), false) ||
            !ReabreAndamentosAtividade(v.documento, (comFim ? QStringLiteral("<- Visita Concluída por ")
                                                            : QStringLiteral("<- Alteração feita por ")) +
                                                        UsuarioLogado + QStringLiteral(" ->")))
            return Desfeita(t, vigia, QStringLiteral("Alteração"));
    }
    if (!t.confirma()) return Desfeita(t, vigia, QStringLiteral("Alteração"));
    return {true, CampoVisita::Nenhum};
}

} // namespace

// The entry point for saving: right, then seller, then the checks of the chosen way, and the write
// last. The result carries the field the refusal concerns, so the caller can take the user there.
// For a new visit the record gets its recno, and for an open one also its document and who booked
// it.
ResultadoVisita GravaVisita(VisitaAgenda& v, bool alteracao, bool incluirNovo) {
    if (!TemDireito(QStringLiteral("agendavisitaincluir"))) {
        Recusa(QStringLiteral(" você não tem direito a inluir Agendamento !!!"));
        return {false, CampoVisita::DataSemana};
    }
    // An existing visit saved with incluirNovo becomes a second, new one; alteracao alone updates
    // the row.
    const bool inclusao = !alteracao || incluirNovo;
    if (v.vendedor.trimmed().isEmpty()) {
        Recusa(QStringLiteral(", Nome do Funcionário não pode ficar em Branco !!!"));
        return {false, CampoVisita::Vendedor};
    }
    if (!inclusao) {
        if (VisitaDuplicada(v, QStringLiteral("alterar"))) return {false, CampoVisita::Documento};
    } else {
        const ResultadoVisita conferida = ConfereInclusao(v);
        // The failed check already holds the field to return to and has shown its message.
        if (!conferida.gravou) return conferida;
        // Answering no is not an error: nothing is written and the start field is named.
        if (!Pergunta(UsuarioLogado + QStringLiteral(", deseja incluir Novo Agendamento de [") + v.fantasia +
                      QStringLiteral("] ?")))
            return {false, CampoVisita::Inicio};
    }
    return inclusao ? IncluiVisita(v) : AlteraVisita(v);
}

bool ConfirmaVisita(VisitaAgenda& v) {
    // Taken once, so the time stored and the one put into the record are the same.
    const QString agora = Agora();
    VigiaFalhasSql vigia;
    Transacao t(Rede());
    bool ok = ExecutaSql(QStringLiteral("update Agenda set quemconfirmou=") + Aspas(UsuarioLogado) +
                             QStringLiteral(",datahoraconfirmado=") + DataHoraSql(agora) + QStringLiteral(" where recno=") +
                             Aspas(v.recno),
                         &Rede(), false);
    // A visit tied to an activity also leaves a note there, in the same transaction.
    if (ok && v.documento.contains(QStringLiteral("AT")))
        ok = ReabreAndamentosAtividade(v.documento, QStringLiteral("<- Confirmada Visita por ") + UsuarioLogado +
                                                        QStringLiteral(" ->"));
    // The commit is tried only when the statements succeeded; a failed commit is handled like a
    // failed statement.
    if (!ok || !t.confirma()) {
        Desfeita(t, vigia, QStringLiteral("Confirmação"));
        return false;
    }
    // Set after the commit, so the record never shows a confirmation that was not stored.
    v.quemConfirmou = UsuarioLogado;
    v.dataHoraConfirmado = agora;
    return true;
}

// Deletes the visit and, when there is one, a financial entry of its document. Returns false both
// when the user declines and when the deletion fails; only the second shows an error.
bool ExcluiVisita(const VisitaAgenda& v) {
    if (!Pergunta(UsuarioLogado + QStringLiteral(", tem certeza que deseja cancelar o Agendamento de [") + v.fantasia +
                  QStringLiteral("] ?")))
        return false;
    QString detalhe = QStringLiteral("Exclusão do Agendamento para Cliente ") + v.fantasia;
    QString texto = UsuarioLogado + QStringLiteral(", Exclusão de Agendamento realizado com sucesso");
    QString receber;
    // Looked up before the transaction, and only for documents carrying AT. At most one entry is
    // taken, the one with the lowest recno; an empty result means there is none to delete.
    if (v.documento.contains(QStringLiteral("AT")) && !v.documento.trimmed().isEmpty())
        receber = ValorSql(QStringLiteral("select recno from recpag where documento like ") + PrefixoLike(v.documento) +
                               QStringLiteral(" and tipo=2 order by recno limit 1"),
                           &Rede());
    {
        // The block ends the transaction before the log is written and the message waits for the
        // user.
        VigiaFalhasSql vigia;
        Transacao t(Rede());
        // With no financial entry this step counts as done and the visit alone is deleted.
        bool ok = receber.isEmpty() ||
                  ExecutaSql(QStringLiteral("delete from recpag where recno=") + Aspas(receber), &Rede(), false);
        ok = ok && ExecutaSql(QStringLiteral("delete from agenda where recno=") + Aspas(v.recno), &Rede(), false);
        if (!ok || !t.confirma()) {
            Desfeita(t, vigia, QStringLiteral("Exclusão"));
            return false;
        }
    }
    if (!receber.isEmpty()) {
        detalhe += QStringLiteral(" inclusive Financeiro associado.");
        texto += QStringLiteral(" inclusive Financeiro associado");
    }
    RegistraLog(QStringLiteral("Agenda Visita Exclusão"), detalhe);
    Mensagem(texto + u'.', QStringLiteral("Atenção"));
    return true;
}

// ---- the listing of scheduled customers ------------------------------------------

bool MontaListagemAgendados(const QString& vendedor, const QString& inicio, const QString& fim) {
    if (vendedor.trimmed().isEmpty()) {
        Recusa(QStringLiteral(", é necessário definir o nome do Vendedor !!!"));
        return false;
    }
    static const QRegularExpression digito(QStringLiteral("\\d"));
    QString c;
    // A field without a digit, such as a date mask left blank, sets no limit. Only the first ten
    // characters count, and the time is replaced to cover the whole day.
    if (inicio.contains(digito))
        c = QStringLiteral(" DataInicio>=") + DataHoraSql(inicio.left(10) + QStringLiteral(" 00:00:01"));
    if (fim.contains(digito))
        c += (c.isEmpty() ? QStringLiteral(" DataInicio<=") : QStringLiteral(" and DataInicio<=")) +
             DataHoraSql(fim.left(10) + QStringLiteral(" 23:59:59"));
    // With only an end given, the condition becomes " and DataInicio<=..." and follows the fixed
    // part of the query; with neither, it stays empty.
    if (!c.isEmpty()) c = QStringLiteral(" and ") + c;

    // Told by LimpaTabelaTmp: a listing over another's rows is no listing.
    if (!LimpaTabelaTmp(QStringLiteral("relmkt"), QStringLiteral("tmp")) ||
        !LimpaTabelaTmp(QStringLiteral("totalmkt"), QStringLiteral("tmp")))
        return false;
    Consulta q(&Rede());
    // Visits with an end are concluded and left out.
    AbreSql(q, Rede(), QStringLiteral("select * from agenda where vendedor=") + Aspas(vendedor) +
                           QStringLiteral(" and datafim is null ") + c);
    if (!q.ativo()) return true;
    QHash<QString, int> quantidades;
    // QHash keeps no order, so this list remembers the sellers as they first appeared, for the
    // totals below.
    QStringList ordem;
    QStringList linhas;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        if (q.campo(u"datainicio").isNull()) continue;
        const QString seller = q.campo(u"vendedor").comoTextoSql();
        const QString fantasia = q.campo(u"fantasia").comoTextoSql();
        if (!quantidades.contains(seller)) ordem << seller;
        ++quantidades[seller];
        QStringList endereco;
        // Customers are searched before prospects, and the first table that knows the name
        // supplies the address. When neither does, the three values are filled up as empty text so
        // that the indexes below stay valid.
        for (const char* tabela : {"cliente", "clipot"}) {
            Consulta e(&Rede());
            AbreSql(e, Rede(), QStringLiteral("select Endereco,FoneComercial,Bairro from ") + QLatin1String(tabela) +
                                   QStringLiteral(" where Fantasia=") + Aspas(fantasia) + QStringLiteral(" limit 1"));
            if (e.ativo() && !e.vazio()) {
                endereco = {e.campo(0).comoTextoSql(), e.campo(1).comoTextoSql(), e.campo(2).comoTextoSql()};
                break;
            }
        }
        while (endereco.size() < 3) endereco << QString();
        // The address query returns street, phone and district, while this insert wants the phone
        // last; hence the indexes 0, 2 and 1.
        linhas << QStringLiteral("insert into relmkt (Cliente,Endereco,Bairro,Vendedor,Data,Telefone) VALUES (") +
                      QStringList{Aspas(fantasia), Aspas(endereco[0]), Aspas(endereco[2]), Aspas(seller),
                                  DataHoraSql(Momento(q.campo(u"datainicio"))), Aspas(endereco[1])}
                          .join(u',') +
                      u')';
    }
    // Placed after the visits' rows, when the counts are complete.
    for (const QString& s : ordem)
        linhas << QStringLiteral("insert into totalmkt (Vendedor,Qtde) VALUES (") + Aspas(s) + u',' +
                      QString::number(quantidades.value(s)) + u')';
    // Stops at the first failure. Rows inserted before it stay until the tables are cleared again
    // at the next call, so the caller must not print after false.
    for (const QString& l : linhas)
        if (!ExecutaSqlTmpLocal(l)) return false;  // shown by the executor
    return true;
}
