/*
 * Turns the ledger tables into chart rows by year, month or company. A calculation first builds
 * its where clause, date column and subtitle with MontaFiltro, then sums each non-empty ledger
 * table into temporary tables on the shared connection, reads those through LeAgrupado into one
 * AcumuladorGrafico, and finally writes the accumulated rows to a work table in the scratch
 * database. The temporary tables have fixed names, so they are dropped before each source is read
 * and again at the end. TabelaTrabalho makes and drops work tables, and CalculaPercentualAnual
 * runs on a table whose yearly rows are already written.
 */
#include "charts/DadosGrafico.h"

#include "common/RotinasSql.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

#include <stdexcept>

namespace {

// Reached through a check because the form is created at run time: a call made too early ends in a
// logic_error instead of a null dereference.
TFormProceda& Proceda() {
    if (!FormProceda) throw std::logic_error("FormProceda ainda não foi criado");
    return *FormProceda;
}

// Comparing a null with <> is not true in SQL, so rows whose TipoLancamento is null are left out
// together with the DISTRIBUIDOR ones.
const QString Distribuidor = QStringLiteral("TipoLancamento<>") + Aspas(QStringLiteral("DISTRIBUIDOR"));

}  // namespace

// The aggregation tables live only on the shared connection: dropping them as
// temporary tables never touches a real table of that name.
void DescartaAgregacao(bool graficomes) {
    // Clean-up of tables that may not exist; a temporary table ends with the session anyway.
    (void)ExecutaSql(QStringLiteral("drop temporary table if exists totgrafico"), &Proceda().ZelvarRede, false);
    // Passing false keeps graficomes, which the yearly and monthly runs have just built from
    // totgrafico and still have to read.
    if (graficomes) (void)ExecutaSql(QStringLiteral("drop temporary table if exists graficomes"), &Proceda().ZelvarRede, false);
}

bool ExecutaRede(const QString& sql) { return ExecutaSql(sql, &Proceda().ZelvarRede); }

Dinheiro ValorCampo(const Consulta& q, const char* campo) {
    return Dinheiro::deDouble(q.campo(QString::fromLatin1(campo)).comoReal());
}

// Empty tables are skipped, so with both empty the calculations loop zero times and return a
// result without rows. The order matters too: rows are numbered as their keys first appear, recpag
// before hstconta.
QStringList FontesLedger() {
    QStringList r;
    for (const QString& t : {QStringLiteral("recpag"), QStringLiteral("hstconta")})
        if (!TabelaVazia(t)) r << t;
    return r;
}

// Calls linha once for each record, with the query standing on it; the callback must only read
// fields, since moving the query would upset the loop. If the query cannot be opened, linha is not
// called and the caller sees the same as for an empty result.
void LeAgrupado(const QString& sql, const ProgressoGrafico& progresso, const std::function<void(Consulta&)>& linha) {
    Consulta q(&Proceda().ZelvarRede, QStringLiteral("QueryGrafico"));
    if (!AbreSql(q, Proceda().ZelvarRede, sql) || !q.ativo()) return;
    progresso.maximoProgresso(q.totalRegistros());
    for (q.primeiro(); !q.eof(); q.proximo()) {
        linha(q);
        progresso.passoProgresso();
    }
    q.fecha();
}

namespace {

bool Rede(const QString& sql) { return ExecutaRede(sql); }
Dinheiro Valor(const Consulta& q, const char* campo) { return ValorCampo(q, campo); }
QStringList Fontes() { return FontesLedger(); }

// The averages line of the net balance charts: empty for an empty table.
QString LinhaMedias(const AcumuladorGrafico& a) {
    const auto& l = a.linhas();
    // The averages divide by the number of rows, so an empty accumulator must leave here.
    if (l.empty()) return {};
    Dinheiro bruta, liquida;
    for (const LinhaGrafico& x : l) {
        bruta += x.valor(QStringLiteral("ReceitaBruta"));
        liquida += x.valor(QStringLiteral("ReceitaLiquida"));
    }
    // The configured decimals are held between 0 and 4: a setting of 2 stays 2, a setting of 7
    // becomes 4.
    const int casas = qBound(0, TextoParaInteiro(Proceda().Decimais), 4);
    return QStringLiteral("( Média Bruta ") + MoedaGrafico(bruta.dividido(qint64(l.size()), casas)) +
           QStringLiteral(") ") + QStringLiteral("( Média Líquida ") +
           MoedaGrafico(liquida.dividido(qint64(l.size()), casas)) + QStringLiteral(" )");
}

// Works the net figure out again from the row's running totals after each record, so it does not
// depend on the order in which kinds arrive. With gross 1000, expenses 300 and commissions 50 the
// row holds 650.
void Liquida(LinhaGrafico& l) {
    // A row carries all four figures, so a month with no expense prints 0.
    for (const char* c : {"ReceitaBruta", "Despesas", "Comissoes"}) l.soma(QString::fromLatin1(c), Dinheiro());
    l.define(QStringLiteral("ReceitaLiquida"), l.valor(QStringLiteral("ReceitaBruta")) -
                                                  l.valor(QStringLiteral("Despesas")) -
                                                  l.valor(QStringLiteral("Comissoes")));
}

// The destino function decides both the chart column and which of the two sums feeds it: kind 2
// adds valorprevisto to ReceitaBruta, kind 4 adds valorreal to the same column. A kind it refuses
// adds nothing, yet the row still gets its four figures from Liquida.
void SomaPorTipo(LinhaGrafico& l, const Consulta& q, bool (*destino)(const QString&, DestinoTipo*)) {
    DestinoTipo d;
    if (destino(q.campo(QStringLiteral("tipo")).comoTexto().trimmed(), &d))
        l.soma(d.coluna, Valor(q, d.previsto ? "valorprevisto" : "valorreal"));
    Liquida(l);
}

// The kind condition of the net balance charts: only settled kinds when the
// run has neither a maturity nor an emission period.
QString TiposSaldo(const PeriodosGrafico& p) {
    // The settled kinds 3, 4 and 6 are the ones DestinoSaldo reads from valorreal; the other three
    // are read from valorprevisto and enter only with a maturity or emission period.
    return PeriodoPresente(p.inicioVencimento) || PeriodoPresente(p.inicioEmissao) ? CondicaoTodosTipos()
                                                                                    : CondicaoTiposPagos();
}

}  // namespace

int EmpresasGrafico::quantosMarcados() const {
    int n = 0;
    // A company without an entry in marcados takes the default value false and counts as not
    // marked.
    for (int i = 0; i < itens.size(); ++i) n += marcados.value(i) ? 1 : 0;
    return n;
}

// Only the first character is tested: "  /  /    " counts as no period, "01/02/2024" as one.
bool PeriodoPresente(const QString& inicio) { return !inicio.isEmpty() && inicio.at(0) != u' '; }

QString CondicaoTodosTipos() {
    // The parentheses are needed because "and" binds tighter than "or" in SQL; without them the
    // DISTRIBUIDOR condition would apply to kind 6 alone.
    return QStringLiteral("(tipo=1 or tipo=2 or tipo=3 or tipo=4 or tipo=5 or tipo=6) and ") + Distribuidor;
}

QString CondicaoTiposPagos() { return QStringLiteral("(tipo=3 or tipo=4 or tipo=6) and ") + Distribuidor; }

// With A and C marked the result is " and (Empresa=A or Empresa=C)", the names passed through
// Aspas. It begins with "and", so it can only follow another condition. A hidden list or no mark
// gives an empty text, which means no restriction by company.
QString CondicaoEmpresas(const EmpresasGrafico& e) {
    if (!e.visivel) return {};
    QString r;
    for (int i = 0; i < e.itens.size(); ++i) {
        if (!e.marcados.value(i)) continue;
        r += (r.isEmpty() ? QStringLiteral(" and (Empresa=") : QStringLiteral(" or Empresa=")) + Aspas(e.itens.at(i));
    }
    return r.isEmpty() ? r : r + u')';
}

QString SubtituloEmpresas(const EmpresasGrafico& e) {
    if (!e.visivel) return {};
    const int n = e.quantosMarcados();
    // Leaving on zero also covers an empty list, where zero marked would otherwise equal the list
    // size and read as all companies.
    if (n == 0) return {};
    if (n == e.itens.size()) {
        if (e.itens.size() == 1) return QStringLiteral("(Emp:") + e.itens.first() + u')';
        return QStringLiteral("(Emp:Todas)");
    }
    // Two marked out of three give "Varias"; a single one out of three adds nothing to the
    // subtitle.
    return n > 1 ? QStringLiteral("(Emp:Varias)") : QString();
}

FiltroGrafico MontaFiltro(const PeriodosGrafico& p, const EmpresasGrafico& empresas, const RegraFiltro& regra) {
    FiltroGrafico f;
    QStringList condicoes, partes;
    auto periodo = [&](const QString& ini, const QString& fim, const char* coluna, const char* legenda, bool& presente,
                       const char* rotuloIni, const char* rotuloFim) {
        // The start date alone decides whether the period exists. Once it does, both ends are
        // validated before they go into the SQL.
        if (!PeriodoPresente(ini)) return;
        ValidaData(ini, QString::fromUtf8(rotuloIni));
        ValidaData(fim, QString::fromUtf8(rotuloFim));
        presente = true;
        const QString c = QString::fromLatin1(coluna);
        condicoes << c + QStringLiteral(">=") + DataSql(ini) + QStringLiteral(" and ") + c + QStringLiteral("<=") +
                         DataSql(fim);
        // Each period present overwrites the column, so the order of the three calls below is a
        // priority: payment wins over emission, and emission over maturity. The calculations group
        // by this column and take the year or month from it.
        f.colunaData = c.toLower();
        const QString l = QString::fromUtf8(legenda);
        // One period reads, for example, "(Vencimento>=01/01/2024)(Vencimento<=31/12/2024)".
        partes << u'(' + l + QStringLiteral(">=") + ini + QStringLiteral(")(") + l + QStringLiteral("<=") + fim + u')';
    };
    periodo(p.inicioVencimento, p.fimVencimento, "DataVencimento", "Vencimento", f.vencimento,
            "a data do Vencimento Início", "a data do Vencimento Fim");
    periodo(p.inicioEmissao, p.fimEmissao, "DataDocumento", "Emissão", f.emissao, "a data de Emissão Início",
            "a data de Emissão Fim");
    periodo(p.inicioPagamento, p.fimPagamento, "DataPagamento", "Pagamento", f.pagamento, "a data do Pagamento Início",
            "a data do Pagamento Fim");
    const QString periodos = condicoes.join(QStringLiteral(" and "));
    // The rule changes only the order of the conditions; joined by "and", they select the same
    // rows either way.
    if (regra.tiposPrimeiro)
        f.filtro = regra.condicaoTipos + (periodos.isEmpty() ? QString() : QStringLiteral(" and ") + periodos);
    else
        f.filtro = periodos.isEmpty() ? regra.condicaoTipos : periodos + QStringLiteral(" and ") + regra.condicaoTipos;
    // Appended after the kinds and periods, since the text starts with its own "and".
    f.filtro += CondicaoEmpresas(empresas);
    if (f.pagamento && regra.valorRealComPagamento) f.filtro += QStringLiteral(" and ValorReal>0");
    f.clausula = QStringLiteral(" where ") + f.filtro;
    // When only one period is shown it is the last one, the same that set colunaData, so the
    // subtitle names the date the chart is grouped by.
    f.subtitulo = regra.subtituloTodos ? partes.join(QString()) : (partes.isEmpty() ? QString() : partes.last());
    f.subtitulo += SubtituloEmpresas(empresas);
    return f;
}

// ---- work table ------------------------------------------------------------------------------

bool TabelaTrabalho::cria() {
    // An object owns one table at most, so a repeated call drops the earlier one first.
    descarta();
    const QString nome = NomeTabelaTmp();
    // The zero limit copies the columns of grafico without any row.
    const QString sql = QStringLiteral("create table ") + nome + QStringLiteral(" select * from grafico limit 0,0");
    bool ok = ExecutaSqlTmpLocal(sql, false);
    // A scratch database made before the template existed: the registry
    // builds it and the copy is tried once more.
    if (!ok && ReestruturaTabelaGancho && ReestruturaTabelaGancho(QStringLiteral("tmp\\grafico")))
        ok = ExecutaSqlTmpLocal(sql);
    // The name is kept only after success; after a failure descarta finds nothing to drop.
    if (ok) nome_ = nome;
    return ok;
}

// Takes ownership of an existing table: a later descarta drops it through the given connection.
// The name must not be the one already held, because that table is dropped first.
void TabelaTrabalho::adota(const QString& nome, Conexao* conexao) {
    descarta();
    nome_ = nome;
    conexao_ = conexao;
}

void TabelaTrabalho::descarta() {
    if (nome_.isEmpty()) return;
    const QString sql = QStringLiteral("drop table if exists ") + nome_;
    // Clean-up of a work table that may not have been made; one left behind
    // has a name of its own and is never read again.
    if (conexao_) (void)ExecutaSql(sql, conexao_, false);
    else (void)ExecutaSqlTmpLocal(sql, false);
    // With the name cleared a second call does nothing, and the null connection sends the drop of
    // the next table made by cria back to the scratch database.
    nome_.clear();
    conexao_ = nullptr;
}

// ---- accumulation ----------------------------------------------------------------------------

LinhaGrafico& AcumuladorGrafico::linha(const QString& chave,
                                       const std::function<void(LinhaGrafico&, int sequencia)>& nova) {
    // The index holds positions, not pointers, so it stays right if the rows move in memory as
    // linhas_ grows.
    const auto it = indice_.constFind(chave);
    if (it != indice_.constEnd()) return linhas_[size_t(*it)];
    indice_.insert(chave, int(linhas_.size()));
    linhas_.emplace_back();
    // Runs only when the key is new, to fill the fixed texts. The size is taken after the row was
    // added, so the first row gets sequence 1.
    if (nova) nova(linhas_.back(), int(linhas_.size()));
    return linhas_.back();
}

// Writes one insert per row. Texts and amounts come from separate maps, so a name must not be in
// both, or the insert would list the column twice.
bool AcumuladorGrafico::grava(const QString& tabela) const {
    bool ok = true;
    for (const LinhaGrafico& l : linhas_) {
        QStringList colunas, valores;
        for (auto it = l.textos.cbegin(); it != l.textos.cend(); ++it) {
            colunas << it.key();
            valores << Aspas(it.value());
        }
        for (auto it = l.valores.cbegin(); it != l.valores.cend(); ++it) {
            colunas << it.key();
            valores << it.value().textoSql();
        }
        if (colunas.isEmpty()) continue;
        // The insert stands to the left of "&&", so it still runs after an earlier failure; the
        // result is false if even one row failed.
        ok = ExecutaSqlTmpLocal(QStringLiteral("insert into ") + tabela + QStringLiteral(" (") +
                                colunas.join(u',') + QStringLiteral(") values (") + valores.join(u',') + u')') &&
             ok;
    }
    return ok;
}

// ---- ledger charts -----------------------------------------------------------------------------

bool DestinoSaldo(const QString& tipo, DestinoTipo* d) {
    // Kinds come in pairs, one forecast and one settled, for each column. The comparison is on
    // exact text, so the caller trims first, and d is left untouched for an unknown kind.
    static const struct {
        const char* tipo;
        const char* coluna;
        bool previsto;
    } tabela[] = {{"2", "ReceitaBruta", true}, {"4", "ReceitaBruta", false}, {"1", "Despesas", true},
                  {"3", "Despesas", false},    {"5", "Comissoes", true},     {"6", "Comissoes", false}};
    for (const auto& t : tabela)
        if (tipo == QLatin1String(t.tipo)) {
            *d = DestinoTipo{QString::fromLatin1(t.coluna), t.previsto};
            return true;
        }
    return false;
}

// The yearly chart counts settled amounts only, although its filter lets all six kinds through. A
// year that has only kinds 1, 2 or 5 still gets a row, with zeros.
bool DestinoAnual(const QString& tipo, DestinoTipo* d) {
    if (tipo != u"3" && tipo != u"4" && tipo != u"6") return false;
    return DestinoSaldo(tipo, d);
}

QString MoedaGrafico(Dinheiro valor) {
    const int casas = qBound(0, TextoParaInteiro(Proceda().Decimais), 4);
    return Proceda().Moeda + u' ' + valor.texto(casas);
}

ResultadoGrafico CalculaAnual(const PeriodosGrafico& p, const EmpresasGrafico& e, const QString& tabela,
                              const ProgressoGrafico& progresso) {
    const FiltroGrafico f = MontaFiltro(p, e, RegraFiltro{CondicaoTodosTipos(), true, true, true});
    progresso.maximoEtapa(12);
    AcumuladorGrafico a;
    // The accumulator lives outside the loop, so the same year found in recpag and in hstconta
    // ends in a single row.
    for (const QString& fonte : Fontes()) {
        DescartaAgregacao();
        progresso.passoEtapa();
        // Gives one row per kind and date. Columns that are neither grouped nor summed take their
        // value from some row of the group, which a session in only_full_group_by mode would
        // refuse.
        Rede(QStringLiteral("create temporary table totgrafico select datadocumento,tipo,datavencimento,datapagamento,"
                            "numerodocumento,Sum(valorreal) as valorreal,Sum(valorprevisto) as valorprevisto from ") +
             fonte + u' ' + f.clausula + QStringLiteral(" group by tipo,") + f.colunaData);
        // The document number has no meaning after grouping, so its column is reused for the key:
        // 2024-03-15 becomes 2024.
        Rede(QStringLiteral("update totgrafico set numerodocumento=year(") + f.colunaData + u')');
        Rede(QStringLiteral("create temporary table graficomes select numerodocumento,tipo,Sum(valorreal) as valorreal,"
                            "Sum(valorprevisto) as valorprevisto from totgrafico  group by tipo,numerodocumento"));
        // graficomes already holds the sums by year, so the table by date can go.
        DescartaAgregacao(false);
        progresso.passoEtapa();
        LeAgrupado(QStringLiteral("select * from graficomes"), progresso, [&](Consulta& q) {
            const QString ano = q.campo(QStringLiteral("numerodocumento")).comoTexto().trimmed();
            LinhaGrafico& l = a.linha(ano, [&](LinhaGrafico& n, int) {
                n.texto(QStringLiteral("mesano"), ano);
                n.texto(QStringLiteral("empresa"), QStringLiteral("Todas"));
                n.texto(QStringLiteral("custoprincipal"), u'(' + ano + u')');
            });
            SomaPorTipo(l, q, DestinoAnual);
        });
    }
    DescartaAgregacao();
    a.grava(tabela);
    ResultadoGrafico r;
    // Every row has "Todas" as empresa, so in effect the years set the order.
    r.ordem = QStringLiteral(" order by empresa,mesano");
    r.subtitulo = f.subtitulo;
    r.linhas = int(a.linhas().size());
    if (r.linhas > 0) {
        Dinheiro bruta, liquida;
        for (const LinhaGrafico& l : a.linhas()) {
            bruta += l.valor(QStringLiteral("ReceitaBruta"));
            liquida += l.valor(QStringLiteral("ReceitaLiquida"));
        }
        r.totais = QStringLiteral("( Total Bruto ") + MoedaGrafico(bruta) + QStringLiteral(") ") +
                   QStringLiteral("( Líquido ") + MoedaGrafico(liquida) + QStringLiteral(" )");
    }
    return r;
}

ResultadoGrafico CalculaSaldoLiquido(const PeriodosGrafico& p, const EmpresasGrafico& e, const QString& tabela,
                                     const ProgressoGrafico& progresso) {
    const FiltroGrafico f = MontaFiltro(p, e, RegraFiltro{TiposSaldo(p), false, false, true});
    progresso.maximoEtapa(12);
    AcumuladorGrafico a;
    const QString d = f.colunaData;
    for (const QString& fonte : Fontes()) {
        DescartaAgregacao();
        progresso.passoEtapa();
        Rede(QStringLiteral("create temporary table totgrafico select datadocumento,tipo,datavencimento,datapagamento,"
                            "numerodocumento,Sum(valorreal) as valorreal,Sum(valorprevisto) as valorprevisto from ") +
             fonte + u' ' + f.clausula + QStringLiteral(" group by tipo,") + d);
        // The year must be written first, because the next two updates append the month to it.
        Rede(QStringLiteral("update totgrafico set numerodocumento=year(") + d + u')');
        // The two updates split the months between them, so each dated row gets one suffix:
        // November gives 2024/11 and March 2024/03. The padding to two digits makes the text order
        // of the query below the order in time.
        Rede(QStringLiteral("update totgrafico set numerodocumento = concat(numerodocumento,'/',month(") + d +
             QStringLiteral(")) where month(") + d + QStringLiteral(")>9"));
        Rede(QStringLiteral("update totgrafico set numerodocumento = concat(numerodocumento,'/0',month(") + d +
             QStringLiteral(")) where month(") + d + QStringLiteral(")<10"));
        Rede(QStringLiteral("create temporary table graficomes select numerodocumento,tipo,Sum(valorreal) as valorreal,"
                            "Sum(valorprevisto) as valorprevisto from totgrafico  group by tipo,numerodocumento"));
        DescartaAgregacao(false);
        progresso.passoEtapa();
        LeAgrupado(QStringLiteral("select * from graficomes order by numerodocumento"), progresso, [&](Consulta& q) {
            const QString chave = q.campo(QStringLiteral("numerodocumento")).comoTexto().trimmed();
            LinhaGrafico& l = a.linha(chave, [&](LinhaGrafico& n, int seq) {
                n.texto(QStringLiteral("mesano"), chave);
                // The empresa column carries the row's sequence, padded to three digits so that
                // 002 sorts before 010 as text; the returned order relies on it.
                n.texto(QStringLiteral("empresa"), ZerosEsquerda(seq, 3));
            });
            SomaPorTipo(l, q, DestinoSaldo);
        });
    }
    DescartaAgregacao();
    a.grava(tabela);
    return ResultadoGrafico{QStringLiteral(" order by empresa"), f.subtitulo, LinhaMedias(a), int(a.linhas().size())};
}

ResultadoGrafico CalculaSaldoLiquidoEmp(const PeriodosGrafico& p, const EmpresasGrafico& e, const QString& tabela,
                                        const ProgressoGrafico& progresso) {
    const FiltroGrafico f = MontaFiltro(p, e, RegraFiltro{TiposSaldo(p), false, false, true});
    progresso.maximoEtapa(12);
    AcumuladorGrafico a;
    for (const QString& fonte : Fontes()) {
        // Only totgrafico is made in this calculation, so graficomes is left for the final
        // clean-up.
        DescartaAgregacao(false);
        progresso.passoEtapa();
        // The rows are still split by date within each company; the accumulator adds them up under
        // the company name.
        Rede(QStringLiteral("create temporary table totgrafico select datadocumento,tipo,empresa,datavencimento,"
                            "datapagamento,Sum(valorreal) as valorreal,Sum(valorprevisto) as valorprevisto from ") +
             fonte + u' ' + f.clausula + QStringLiteral(" group by tipo,empresa,") + f.colunaData);
        progresso.passoEtapa();
        LeAgrupado(QStringLiteral("select * from totgrafico"), progresso, [&](Consulta& q) {
            const QString empresa = q.campo(QStringLiteral("empresa")).comoTexto();
            LinhaGrafico& l = a.linha(empresa, [&](LinhaGrafico& n, int seq) {
                n.texto(QStringLiteral("empresa"), empresa);
                n.texto(QStringLiteral("recno"), QString::number(seq));
            });
            SomaPorTipo(l, q, DestinoSaldo);
        });
    }
    DescartaAgregacao();
    a.grava(tabela);
    return ResultadoGrafico{QStringLiteral(" order by empresa"), f.subtitulo, LinhaMedias(a), int(a.linhas().size())};
}

ResultadoGrafico CalculaPrevisao(const PeriodosGrafico& p, const EmpresasGrafico& e, const QString& tabela,
                                 const ProgressoGrafico& progresso) {
    const FiltroGrafico f = MontaFiltro(p, e, RegraFiltro{CondicaoTodosTipos(), false, false, false});
    progresso.maximoEtapa(12);
    AcumuladorGrafico a;
    for (const QString& fonte : Fontes()) {
        DescartaAgregacao(false);
        progresso.passoEtapa();
        Rede(QStringLiteral("create temporary table totgrafico select datadocumento,tipo,empresa,datavencimento,"
                            "datapagamento,Sum(valorreal) as valorreal,Sum(valorprevisto) as valorprevisto from ") +
             fonte + u' ' + f.clausula + QStringLiteral(" group by tipo,") + f.colunaData);
        progresso.passoEtapa();
        LeAgrupado(QStringLiteral("select * from totgrafico order by datavencimento"), progresso, [&](Consulta& q) {
            const QDate v = q.campo(QStringLiteral("datavencimento")).comoData();
            // The key reads 03/2024, which as text would sort by month before year, so the order
            // is carried by the sequence in empresa. Reading by datavencimento numbers each
            // source's new months in order of time.
            const QString chave = MesDoisDigitos(v) + u'/' + AnoQuatroDigitos(v);
            LinhaGrafico& l = a.linha(chave, [&](LinhaGrafico& n, int seq) {
                n.texto(QStringLiteral("mesano"), chave);
                n.texto(QStringLiteral("empresa"), ZerosEsquerda(seq, 3));
            });
            SomaPorTipo(l, q, DestinoSaldo);
        });
    }
    DescartaAgregacao();
    a.grava(tabela);
    return ResultadoGrafico{QStringLiteral(" order by empresa"), f.subtitulo, LinhaMedias(a), int(a.linhas().size())};
}

// Compares each row's net income with that of the row before it, so ordem has to put the years in
// sequence. An empty table is a success; a failed update stops the run and leaves the earlier ones
// in place.
bool CalculaPercentualAnual(const QString& tabela, const QString& ordem) {
    Consulta q(&Proceda().Tmp, QStringLiteral("GraficoAnual"));
    if (!AbreSql(q, Proceda().Tmp, QStringLiteral("select recno,mesano,receitaliquida from ") + tabela + ordem) ||
        !q.ativo())
        return false;
    struct Linha {
        QString mesano;
        Dinheiro liquida;
    };
    // All rows are read into memory and the query is closed before the same table is updated.
    std::vector<Linha> linhas;
    for (q.primeiro(); !q.eof(); q.proximo())
        linhas.push_back({q.campo(QStringLiteral("mesano")).comoTexto(), Valor(q, "receitaliquida")});
    q.fecha();
    for (size_t i = 0; i < linhas.size(); ++i) {
        double percentual = 0.0;
        // The first year has nothing to compare with, and a previous result of zero or below gives
        // no usable base; both keep 0.
        if (i > 0 && linhas[i - 1].liquida > Dinheiro()) {
            const double anterior = linhas[i - 1].liquida.paraDouble();
            // From 200 to 250 gives 25, from 200 to 150 gives -25.
            percentual = (linhas[i].liquida.paraDouble() - anterior) * 100.0 / anterior;
        }
        // The year identifies the row, which holds because CalculaAnual writes one row per year.
        if (!ExecutaSqlTmpLocal(QStringLiteral("update ") + tabela + QStringLiteral(" set Percentual1=") +
                                FloatSql(percentual) + QStringLiteral(" where mesano=") + Aspas(linhas[i].mesano)))
            return false;  // shown by the executor
    }
    return true;
}
