/*
 * Runs the short SQL statements behind the screens, nearly all on the shared connection of
 * FormProceda, and turns their answers into plain values such as a list, an amount, a code or a
 * row count. A table name handed in by a caller is checked as a plain identifier before it is
 * joined to a statement, and single values are quoted with Aspas. A read that fails or finds
 * nothing mostly ends in a neutral result and not in an error for the caller. The handlers saved
 * by DesligaEventos stay in a map between calls until RestauraEventos takes them out again.
 */
#include "core/RotinasBanco.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Mensagem.h"
#include "core/RegistroLog.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

#include <QHash>

#include <map>

namespace {

// Dereferences FormProceda without a test, so that object must exist before this is called.
Conexao& Rede() { return FormProceda->ZelvarRede; }

// A table name as code may hand it over: "tabela" or "banco.tabela".
bool NomeTabelaSimples(const QString& nome) {
    // Each part is checked by itself: "banco.dolar" gives two parts and may pass, "a.b.c" gives
    // three and is refused.
    const QStringList partes = nome.split(u'.');
    if (nome.isEmpty() || partes.size() > 2)
        return false;
    for (const QString& p : partes)
        if (!IdentificadorSqlValido(p))
            return false;
    return true;
}

// The table name is joined to the statement as it stands, so the caller must have passed it
// through NomeTabelaSimples. An empty list stands for a failed connection or a failed read alike.
QStringList ColunasTabela(Conexao& conexao, const QString& tabela) {
    QStringList colunas;
    if (!conexao.conectado() && !conexao.conecta())
        return colunas;
    Consulta q;
    if (!AbreConsulta(q, conexao, QStringLiteral("show columns from ") + tabela, false) || !q.ativo())
        return colunas;
    const Campo campo = q.campo(u"Field");
    for (q.primeiro(); !q.eof(); q.proximo())
        colunas << campo.comoTexto();
    return colunas;
}

}  // namespace

// ---- lists ------------------------------------------------------------------------------

QStringList ValoresTabela(Conexao& conexao, const QString& tabela, bool vazioPrimeiro, const QString& coluna) {
    QStringList valores;
    // Added before any check, so a refused name or a failed read still returns the empty item.
    if (vazioPrimeiro)
        valores << QString();
    const QString nome = tabela.trimmed().toLower();
    if (!NomeTabelaSimples(nome) || !IdentificadorSqlValido(coluna.trimmed()))
        return valores;
    Consulta q(&conexao, QStringLiteral("QueryAs"));
    if (!AbreSql(q, conexao, QStringLiteral("select * from ") + nome) || !q.ativo())
        return valores;
    // The column is looked up in the result instead of being named in the SQL, so a column the
    // table lacks gives no items and not a failed statement.
    const Campo campo = q.campoSeExiste(coluna.trimmed());
    if (campo.valido())
        for (q.primeiro(); !q.eof(); q.proximo())
            valores << campo.comoTexto();
    q.fecha();
    return valores;
}

// ---- company filter -------------------------------------------------------------------------

bool FiltrarEmpresa(Consulta& dados, const QStringList& empresasVisiveis) {
    const Campo empresa = dados.campoSeExiste(u"Empresa");
    if (!empresa.valido())
        return true;
    // Only the record's value is trimmed here; the names in the list are compared as they stand,
    // and FiltroEmpresa trims them beforehand. An empty list refuses every record of a dataset
    // that has the column.
    return empresasVisiveis.contains(empresa.comoTexto().trimmed(), Qt::CaseInsensitive);
}

std::function<bool(Consulta&)> FiltroEmpresa(const QStringList& empresasVisiveis) {
    QStringList visiveis;
    for (const QString& e : empresasVisiveis)
        visiveis << e.trimmed();
    // The trimmed list is captured by value, so the filter stays valid after the caller's list is
    // gone.
    return [visiveis](Consulta& dados) { return FiltrarEmpresa(dados, visiveis); };
}

// ---- scratch to shared ----------------------------------------------------------------------------

int CopiaTmpParaRede(const QString& tabelaTmp, const QString& tabelaRede, const QString& condicao) {
    if (!FormProceda)
        return -1;
    const QString origem = tabelaTmp.trimmed().toLower();
    const QString destino = tabelaRede.trimmed().toLower();
    if (!NomeTabelaSimples(origem) || !NomeTabelaSimples(destino))
        return -1;

    const QStringList colunasDestino = ColunasTabela(Rede(), destino);
    QStringList comuns;
    // Keeps the order and spelling of the scratch table. With recno, Nome, Obs in the scratch
    // table and recno, nome, valor in the shared one, the list becomes "recno,Nome".
    for (const QString& c : ColunasTabela(FormProceda->Tmp, origem))
        if (colunasDestino.contains(c, Qt::CaseInsensitive))
            comuns << c;
    // Without this test the statements below would have an empty column list. It also catches
    // either table being unreadable, since ColunasTabela then returns nothing.
    if (comuns.isEmpty())
        return -1;
    const QString lista = comuns.join(u',');

    Consulta fonte;
    QString sql = QStringLiteral("select ") + lista + QStringLiteral(" from ") + origem;
    // The condition is joined unchanged, so the caller passes it without the word "where" and with
    // its values already quoted.
    if (!condicao.trimmed().isEmpty())
        sql += QStringLiteral(" where ") + condicao;
    if (!AbreSql(fonte, FormProceda->Tmp, sql) || !fonte.ativo())
        return -1;

    // The target is opened on no rows: only its fields are wanted.
    Consulta alvo(&Rede(), QStringLiteral("Query2"));
    if (!AbreSql(alvo, Rede(),
                 QStringLiteral("select ") + lista + QStringLiteral(" from ") + destino + QStringLiteral(" limit 0,0")) ||
        !alvo.ativo())
        return -1;
    alvo.setTabela(destino);

    int gravadas = 0;
    for (fonte.primeiro(); !fonte.eof(); fonte.proximo()) {
        alvo.anexa();
        for (int i = 0; i < fonte.quantidadeCampos(); ++i) {
            // A row must not carry the scratch table's record number into the shared table, so
            // recno is skipped although it was selected.
            const QString nome = fonte.campo(i).nome();
            if (nome.compare(QStringLiteral("recno"), Qt::CaseInsensitive) == 0)
                continue;
            // The try covers a single field, so one refused value does not stop the other fields
            // of the row.
            try {
                const Campo c = alvo.campoSeExiste(nome);
                if (c.valido())
                    c.defineValor(fonte.campo(i).valor());
            } catch (...) {
                // A value the target refuses is left out of the row.
            }
        }
        // A row that fails is logged and cancelled and the loop goes on, so the result may be
        // lower than the number of source rows. Zero means that no row was written, which differs
        // from the -1 of a copy that never began.
        if (alvo.grava())
            ++gravadas;
        else {
            // Logged before cancela, while the error still belongs to the write that failed.
            RegistraLog(QStringLiteral("Copia Tmp Rede"), QStringLiteral("Tabela ") + destino +
                                                                QStringLiteral(": ") + alvo.erro().mensagem);
            alvo.cancela();
        }
    }
    alvo.fecha();
    fonte.fecha();
    return gravadas;
}

// ---- money ------------------------------------------------------------------------------------------

double ConverteDolar(double valor, const QDate& data) {
    if (!FormProceda || TabelaVazia(QStringLiteral("dolar")))
        return 0.0;
    // Descending order with one row picks the nearest rate on or before the date. With 5.00 on the
    // 10th and 5.20 on the 12th, the 11th uses 5.00, and a value of 100 becomes 20.
    Consulta q(&Rede(), QStringLiteral("QueryRede"));
    if (!AbreSql(q, Rede(),
                 QStringLiteral("select * from dolar where Data<=") + Aspas(data.toString(QStringLiteral("yyyy-MM-dd"))) +
                     QStringLiteral(" order by data desc limit 0,1")) ||
        !q.ativo() || q.vazio())
        return 0.0;
    const double taxa = q.campo(u"Valor").comoReal();
    return taxa > 0.0 ? valor / taxa : 0.0;
}

double ValorComTaxaAdministracao(const QString& formaPagamento, const QString&, const QString& recno,
                                 const QString& sqlParcelas, double valor) {
    if (!FormProceda)
        return valor;
    Consulta forma;
    AbreSql(forma, Rede(),
            QStringLiteral("select Administracao from formapag where Descricao=") + Aspas(formaPagamento) +
                QStringLiteral(" limit 0,1"));
    // A payment method that is not found or cannot be read counts as a fee of 0, which returns the
    // value unchanged below.
    const double taxa = forma.ativo() && !forma.vazio() ? forma.campo(0).comoReal() : 0.0;
    forma.fecha();
    // A fee of 100 % or more has no meaning (it would divide by zero or turn
    // the value negative): the value stands as it is.
    if (!(taxa > 0.0) || taxa >= 100.0)
        return valor;

    // Raises the value so that the original amount is left once the fee is taken: 100 with a fee
    // of 5 gives 100 × 100 / 95 = 105.26, and 5 % off that is 100 again.
    const double comTaxa = valor * 100.0 / (100.0 - taxa);
    // From here on, whatever prevents the instalment from being read falls back to the value with
    // the fee.
    const QString tabela = TabelaDoSql(sqlParcelas);
    if (!NomeTabelaSimples(tabela))
        return comTaxa;
    Consulta parcela;
    if (!AbreSql(parcela, Rede(),
                 QStringLiteral("select valororiginal,valorprevisto,valorreal from ") + tabela +
                     QStringLiteral(" where recno=") + Aspas(recno)) ||
        !parcela.ativo() || parcela.vazio())
        return comTaxa;
    const double original = parcela.campo(u"valororiginal").comoReal();
    if (!(original > 0.0))
        return comTaxa;
    // Once a real value is recorded, the original stands only while the real value equals the
    // planned one, compared as text. With original 100 and planned 105.26, a real value of 105.26
    // returns 100 and a real value of 90 returns the value with the fee. With no real value yet,
    // the original stands.
    const Campo real = parcela.campo(u"valorreal");
    if (real.comoReal() > 0.0)
        return real.comoTexto() == parcela.campo(u"valorprevisto").comoTexto() ? original : comTaxa;
    return original;
}

// ---- ticket numbers --------------------------------------------------------------------------------------

qint64 RegistroSorteiosBanco::agoraEmSegundos() {
    Consulta q;
    QDateTime agora;
    if (FormProceda && AbreSql(q, Rede(), QStringLiteral("select now()")) && q.ativo() && !q.vazio())
        agora = q.campo(0).comoDataHora();
    // When the server gives no valid time, the workstation's clock takes its place, so a time
    // comes back either way.
    if (!agora.isValid())
        agora = QDateTime::currentDateTime();
    // A side effect: the same moment is also left as text in DataHoraAtual.
    DataHoraAtual = DataHoraParaTexto(agora);
    return DataHoraEmSegundos(agora);
}

void RegistroSorteiosBanco::esqueceAte(qint64 segundos) {
    // Only forgets draws past their window; the next draw forgets them again.
    (void)ExecutaSql(QStringLiteral("delete from randomico where segundos<=") + Aspas(QString::number(segundos)));
}

// Looks for the number alone and does not compare segundos, so an expired draw still counts until
// esqueceAte has deleted it.
bool RegistroSorteiosBanco::jaSorteado(qint64 numero) {
    Consulta q;
    return AbreSql(q, Rede(),
                   QStringLiteral("select recno,segundos from randomico where numero=") +
                       Aspas(QString::number(numero))) &&
           q.ativo() && !q.vazio();
}

void RegistroSorteiosBanco::registra(qint64 numero, qint64 segundos) {
    // Shown by the executor; the number drawn stands, it may only come up
    // again within its window.
    (void)ExecutaSql(QStringLiteral("insert into randomico (numero,segundos) VALUES (") +
                     Aspas(QString::number(numero)) + u',' + Aspas(QString::number(segundos)) + u')');
}

qint64 NumeroAleatorio(qint64 limite, int minutos) {
    // The object holds no draws of its own; they live in the table, so a new one on each call
    // still sees the earlier draws.
    RegistroSorteiosBanco registro;
    return NumeroAleatorio(limite, minutos, registro);
}

// ---- IBGE ------------------------------------------------------------------------------------------------------

QString CodigoEstadoIbge(const QString& uf) {
    static const QHash<QString, QString> codigos = {
        {QStringLiteral("RO"), QStringLiteral("11")}, {QStringLiteral("AC"), QStringLiteral("12")},
        {QStringLiteral("AM"), QStringLiteral("13")}, {QStringLiteral("RR"), QStringLiteral("14")},
        {QStringLiteral("PA"), QStringLiteral("15")}, {QStringLiteral("AP"), QStringLiteral("16")},
        {QStringLiteral("TO"), QStringLiteral("17")}, {QStringLiteral("MA"), QStringLiteral("21")},
        {QStringLiteral("PI"), QStringLiteral("22")}, {QStringLiteral("CE"), QStringLiteral("23")},
        {QStringLiteral("RN"), QStringLiteral("24")}, {QStringLiteral("PB"), QStringLiteral("25")},
        {QStringLiteral("PE"), QStringLiteral("26")}, {QStringLiteral("AL"), QStringLiteral("27")},
        {QStringLiteral("SE"), QStringLiteral("28")}, {QStringLiteral("BA"), QStringLiteral("29")},
        {QStringLiteral("MG"), QStringLiteral("31")}, {QStringLiteral("ES"), QStringLiteral("32")},
        {QStringLiteral("RJ"), QStringLiteral("33")}, {QStringLiteral("SP"), QStringLiteral("35")},
        {QStringLiteral("PR"), QStringLiteral("41")}, {QStringLiteral("SC"), QStringLiteral("42")},
        {QStringLiteral("RS"), QStringLiteral("43")}, {QStringLiteral("MS"), QStringLiteral("50")},
        {QStringLiteral("MT"), QStringLiteral("51")}, {QStringLiteral("GO"), QStringLiteral("52")},
        {QStringLiteral("DF"), QStringLiteral("53")}, {QStringLiteral("EX"), QStringLiteral("99")},
    };
    // Blanks and letter case are ignored, so " ba " gives "29"; an unknown key gives an empty
    // text, which CodigoCidadeIbge takes as a reason to stop.
    return codigos.value(uf.trimmed().toUpper());
}

QString CodigoCidadeIbge(const QString& cidade, const QString& uf) {
    const QString estado = CodigoEstadoIbge(uf);
    if (estado.isEmpty() || !FormProceda)
        return {};
    // City codes begin with the state's code, so BA searches for codes like '29%' and a city of
    // the same name in another state is not matched.
    const QString sql = QStringLiteral("select cidade,cidadecodigo from cidade where cidadecodigo like ") +
                        Aspas(estado + QStringLiteral("%")) + QStringLiteral(" and cidade=") + Aspas(cidade);
    Consulta q;
    if (!AbreConsulta(q, Rede(), sql, false)) {
        Mensagem(QStringLiteral("Erro ao gerar comando ") + sql, QStringLiteral("Atenção"), QStringLiteral("OK"));
        return {};
    }
    return q.vazio() ? QString() : q.campo(u"cidadecodigo").comoTexto();
}

// ---- dataset events ----------------------------------------------------------------------------------------------

namespace {

// The filter's state is kept with the handlers so that restoring does not turn on a filter that
// was off before.
struct EventosGuardados {
    EventosConsulta eventos;
    bool filtrado = false;
};
// Keyed by dataset, so that switching a second dataset off never loses the
// handlers of the first.
std::map<const Consulta*, EventosGuardados> eventosGuardados;

}  // namespace

// The map is keyed by the dataset's address, so RestauraEventos must run before the dataset is
// destroyed; otherwise a later dataset at that address would count as already off. Calls are not
// counted: one restore undoes any number of repeated calls.
void DesligaEventos(Consulta& dados) {
    if (eventosGuardados.count(&dados))
        return;  // already off: keep the handlers saved the first time
    EventosGuardados& g = eventosGuardados[&dados];
    g.eventos = dados.eventos();
    g.filtrado = dados.filtrado();
    // Controls are held and handlers cleared before the filter changes, so neither reacts to that
    // change.
    dados.desabilitaControles();
    dados.eventos() = EventosConsulta{};
    if (g.filtrado)
        dados.setFiltrado(false);
}

void RestauraEventos(Consulta& dados) {
    const auto it = eventosGuardados.find(&dados);
    if (it == eventosGuardados.end())
        return;
    // The handlers return before the filter is turned on, and the controls are released last, once
    // the dataset is back in its earlier state.
    dados.eventos() = it->second.eventos;
    if (it->second.filtrado)
        dados.setFiltrado(true);
    eventosGuardados.erase(it);
    dados.habilitaControles();
}

// Unlike ConverteDolar, this looks for the rate of that very day and not the latest earlier one.
// Falling back to 1 leaves an amount unchanged whether the caller multiplies or divides by it.
double CotacaoDolar(const QString& data, const QString&) {
    if (ConfigAtiva(QStringLiteral("converterdolar"))) return 1;
    Conexao& rede = Rede();
    Consulta q(&rede);
    AbreTabela(q, rede, QStringLiteral("dolar"), QStringLiteral("valor"), QStringLiteral("data"), DataSqlSemAspas(data));
    if (!q.ativo() || q.vazio()) return 1;
    const double valor = q.campo(0).comoReal();
    return valor > 0 ? valor : 1;
}
