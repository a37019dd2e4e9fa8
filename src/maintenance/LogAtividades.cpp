/*
 * Searches the activity log, which is split into one table per month, and gathers the hits in a
 * temporary table. MontaResultadoLog turns the filter's period into table names with
 * TabelasLogPeriodo and its fields into a condition with CondicaoLog, then copies matching rows
 * month by month. ConsultaResultadoLog gives the select that reads the result; it has to run on
 * the same connection, since a temporary table is visible only there.
 */
#include "maintenance/LogAtividades.h"

#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "schema/MotorTabelas.h"
#include "schema/RegistroTabelas.h"

QString CondicaoLog(const FiltroLog& f, QString* descricao) {
    QStringList partes;
    QString d;
    auto campo = [&](const QString& valor, const QString& coluna, const QString& rotulo, bool contem) {
        if (valor.trimmed().isEmpty()) return;
        // Only the detail text is searched anywhere in its column; the other fields match from the
        // start of theirs.
        partes << coluna + QStringLiteral(" like ") + (contem ? LikeContem(valor) : LikePrefixo(valor));
        d += u'(' + rotulo + u'=' + valor + u')';
    };
    campo(f.operacao, QStringLiteral("Operacao"), QStringLiteral("Operação"), false);
    campo(f.usuario, QStringLiteral("Usuario"), QStringLiteral("Usuário"), false);
    campo(f.empresa, QStringLiteral("Empresa"), QStringLiteral("Empresa"), false);
    campo(f.texto, QStringLiteral("Detalhe"), QStringLiteral("Texto"), true);
    campo(f.sistema, QStringLiteral("Sistema"), QStringLiteral("Sistema"), false);
    auto data = [&](const QString& valor, const char* operador) {
        // A date that begins with a blank counts as not filled in, and sets no limit.
        if (valor.isEmpty() || valor.at(0) == u' ') return;
        partes << QStringLiteral("Data") + QLatin1String(operador) + DataHoraSql(valor);
        d += QStringLiteral("(Data") + QLatin1String(operador) + valor + u')';
    };
    data(f.inicio, ">=");
    data(f.fim, "<=");
    if (descricao) *descricao = d.isEmpty() ? QStringLiteral("Todo o Arquivo") : d;
    // With no condition "1=1" is returned, so that the caller can put the text after "where" in
    // every case.
    return partes.isEmpty() ? QStringLiteral("1=1") : partes.join(QStringLiteral(" and "));
}

// Steps from the first day of the start month for as long as that day lies before `fim`; both ends
// must be valid dates. From 15/11/2023 to 10/02/2024 it gives lg112023, lg122023, lg012024 and
// lg022024. An end at exactly 01/02/2024 00:00 leaves February out.
QStringList TabelasLogPeriodo(const QDateTime& inicio, const QDateTime& fim) {
    QStringList t;
    for (QDate m(inicio.date().year(), inicio.date().month(), 1); QDateTime(m, QTime(0, 0)) < fim; m = m.addMonths(1))
        t << QStringLiteral("lg") + m.toString(QStringLiteral("MMyyyy"));
    return t;
}

// The table name goes into the SQL unquoted, hence the identifier check. A month without a table
// gives an empty list, and unlike MontaResultadoLog this does not create it.
QStringList OperacoesDoMes(const QString& tabelaMes) {
    if (!FormProceda || !IdentificadorSqlValido(tabelaMes)) return {};
    if (!ExisteTabelaBanco(FormProceda->ZelvarRede, tabelaMes)) return {};
    return ValoresSql(QStringLiteral("select distinct operacao from ") + tabelaMes +
                          QStringLiteral(" where operacao is not null order by operacao"),
                      &FormProceda->ZelvarRede);
}

bool MontaResultadoLog(Conexao& privada, const QString& resultado, const FiltroLog& f, QStringList* lidas) {
    if (!FormProceda || !IdentificadorSqlValido(resultado)) return false;
    Conexao& rede = FormProceda->ZelvarRede;
    const QDateTime inicio = TextoParaDataHora(f.inicio);
    const QDateTime fim = TextoParaDataHora(f.fim);
    const QString condicao = CondicaoLog(f);
    const QStringList meses = TabelasLogPeriodo(inicio, fim);
    if (!privada.conecta()) return false;
    // Clears the result of an earlier search, so that the same name can be used again on this
    // connection.
    privada.executa(QStringLiteral("drop temporary table if exists ") + resultado);
    // The result has the columns of the log tables, whatever month it is.
    const QString modelo =
        meses.isEmpty() ? QStringLiteral("lg") + QDate::currentDate().toString(QStringLiteral("MMyyyy")) : meses.first();
    for (const QString& t : QStringList{modelo} + meses) {
        if (ExisteTabelaBanco(rede, t)) continue;
        // A month nobody logged in is created empty, as the log writer would.
        const QString atual = TabelaLog;
        // CriaLog works on the table named by the global TabelaLog, which is switched for this one
        // call. It is put back before the result is tested, so that a failure cannot leave the
        // global pointing at another month.
        TabelaLog = t;
        const bool criada = CriaLog();
        TabelaLog = atual;
        if (!criada) return false;  // logged by the table engine; the union below would fail on it
    }
    // Limit 0 copies the columns and no rows; the months are added below.
    if (!privada.executa(QStringLiteral("create temporary table ") + resultado + QStringLiteral(" select * from ") +
                         modelo + QStringLiteral(" limit 0")))
        return false;
    for (const QString& mes : meses) {
        // The month is noted before its columns are looked up, so `lidas` also holds a month that
        // is then skipped. The list is added to, not cleared.
        if (lidas) *lidas << mes;
        const QString colunas = ColunasTabela(mes, QStringLiteral("rede"));
        if (colunas.isEmpty()) continue;
        // Naming the columns on both sides pairs them by name, so month tables with another column
        // order still line up. The insert runs on `privada` and reaches the log through the
        // network database's name.
        privada.executa(QStringLiteral("insert into ") + resultado + QStringLiteral(" (") + colunas +
                        QStringLiteral(") select ") + colunas + QStringLiteral(" from ") + rede.banco() +
                        u'.' + mes + QStringLiteral(" where ") + condicao);
    }
    return true;
}

// An invalid column name falls back to "data". The full list is newest first when sorted by date
// and ascending for other columns; the limited one returns earlier, so it is ascending for every
// column and holds the first 500 rows. `resultado` is not checked here, so it should be the name
// MontaResultadoLog accepted.
QString ConsultaResultadoLog(const QString& resultado, const QString& coluna, bool limitado) {
    const QString c = IdentificadorSqlValido(coluna) ? coluna : QStringLiteral("data");
    QString sql = QStringLiteral("select * from ") + resultado + QStringLiteral(" order by ") + c;
    if (limitado) return sql + QStringLiteral(" limit 0,500");
    if (c.compare(QLatin1String("data"), Qt::CaseInsensitive) == 0) sql += QStringLiteral(" desc");
    return sql;
}

// The adjacent literals join into one string before the split, so each line but the last must end
// with "|"; without it two names would merge into one.
const QStringList& OperacoesConhecidasLog() {
    static const QStringList l = QStringLiteral(
        "Agenda Visita Exclusão|Altera Data|Altera Valor|Alteração|Alteração Arquivo|Arquivamento|Ativamento|Aviso|"
        "Backup|Backup Programado|Baixa Multipla|Baixa Pagamento|Capturar HD|Capturar Internet|Capturar Preço|"
        "Cheque Multiplo|Cheque Simples|Comando Sql|Config|Contagem|Conversão|Data Antiga|Desconto Liberação|"
        "Desfragmentação|Desoficialização|Direitos|Distribuir|Doc|Duplicação Autorizada|Email|Email Inexistente|"
        "Entrada Automática|Erro|Excluir Ítem|Exclusão|Exclusão Caixa|Exclusão de Movimento|Exclusão Devolução|"
        "Expedição|Filial Receber|Fiscal|Fragmento|Fundos Perdidos Ativado|Fundos Perdidos Envio|Dedized|Graficos|"
        "Impressora|Inatividade|Inclusão|Inclusão a Pagar|Inclusão a Receber|Inclusão Com Pagar|Inclusão Com Pagas|"
        "Inclusão de Clientes|Inclusão Pagas|Indexa Sql|Informativo Ignorado|Informativo Recebido|"
        "Liberação Atendimento|Liberação Forma Pagamento|Liberação Remota|Marcação Dentista Diferente|Matriz Enviar|"
        "Matriz Receber|Memória Fiscal|Númeração de Envelope|Númeração de Nota Fiscal|Oficialização Anulada|"
        "Oficializar|Ponto Ocorrência|Preço Abaixo do Mínimo|Produto Desativado|Projeçao de Multa|Prorrogação|"
        "Prorrogação Impressão|Reimpressão de Nota Fiscal|Reimpressão de Produto|Restauração|Retroativo|Saída|Senha|"
        "Senha Alterar|Senha Email|Senha Errada|System Comando|System Open|TEF Confirmação|Tempo Relatório")
                                     .split(u'|');
    return l;
}
