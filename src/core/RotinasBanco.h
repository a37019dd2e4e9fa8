#pragma once
// Small routines that read or write the database for the screens: a list
// filled from a table's column, the company filter of a dataset, the copy of
// a scratch table into a shared one, the dollar conversion, the instalment
// value with the payment method's fee, the ticket numbers of `randomico`,
// the IBGE city code, and switching a dataset's event handlers off and on.
// Values reach SQL through Aspas; table and column names that come from
// data are accepted only as plain identifiers.

#include "core/Numeros.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class Conexao;
class Consulta;

// ---- lists ----------------------------------------------------------------------
// The column's value of every row of the table ("select * from <table>" in
// lower case), on the given connection; with `vazioPrimeiro` an empty first
// item.  Nothing (but the empty item) when the table or column is not a
// plain name or cannot be read.
QStringList ValoresTabela(Conexao& conexao, const QString& tabela, bool vazioPrimeiro, const QString& coluna);

// ---- company filter ------------------------------------------------------------------
// Accepts the current record when its `Empresa` is one of the companies the
// user may see (letter case ignored).  A dataset without that column is
// accepted whole.
bool FiltrarEmpresa(Consulta& dados, const QStringList& empresasVisiveis);
// The filter to hand to Consulta::setFiltro.
std::function<bool(Consulta&)> FiltroEmpresa(const QStringList& empresasVisiveis);

// ---- scratch to shared -------------------------------------------------------------------
// Appends the rows of the scratch table (FormProceda->Tmp) that meet the
// condition (empty: every row) to the shared table (FormProceda->ZelvarRede),
// copying the columns both tables have except recno; a value that cannot be
// copied is left out of its row.  Returns the number of rows written, or -1
// when a name is not a plain table name or the source cannot be read.
int CopiaTmpParaRede(const QString& tabelaTmp, const QString& tabelaRede, const QString& condicao = QString());

// ---- money ----------------------------------------------------------------------------------
// The value divided by the latest dollar rate (`dolar`) not after the date;
// 0 when there is no such rate or it is not above 0.
double ConverteDolar(double valor, const QDate& data);
// The instalment value with the payment method's administration fee
// (`formapag.Administracao`, percent): the value × 100 / (100 − fee), unless
// the instalment `recno` of the instalments' table (named by the SQL text)
// holds an original value that still stands: then that original value.
// Without a fee the value comes back unchanged.
double ValorComTaxaAdministracao(const QString& formaPagamento, const QString& naoLido, const QString& recno,
                                 const QString& sqlParcelas, double valor);

// ---- ticket numbers ----------------------------------------------------------------------------
// The drawn numbers kept in `randomico` (numero, segundos) of the shared
// database, timed by the server's clock; writes go through the journal.
class RegistroSorteiosBanco final : public RegistroSorteios {
public:
    qint64 agoraEmSegundos() override;
    void esqueceAte(qint64 segundos) override;
    bool jaSorteado(qint64 numero) override;
    void registra(qint64 numero, qint64 segundos) override;
};
// NumeroAleatorio over `randomico`.
qint64 NumeroAleatorio(qint64 limite, int minutos);

// ---- IBGE ------------------------------------------------------------------------------------------
// The state's two-digit IBGE code ("29" for BA, "99" for EX); empty when the
// abbreviation is not a state.
QString CodigoEstadoIbge(const QString& uf);
// The city's code from `cidade` (cidade, cidadecodigo) among the state's
// codes; empty when the state or the city is not found.
QString CodigoCidadeIbge(const QString& cidade, const QString& uf);

// ---- dataset events ------------------------------------------------------------------------------------
// Saves and clears the dataset's before/after handlers and turns its filter
// off, and keeps its attached controls from following it; RestauraEventos
// puts everything back.  Calls are paired per dataset; a dataset that was
// not switched off is left alone.
void DesligaEventos(Consulta& dados);
void RestauraEventos(Consulta& dados);

// The dollar rate of a day ("dd/mm/yyyy"); 1 when the option converterdolar
// is on, or the day has no rate above 0.  Never 0.  `modoMensagem` is kept
// for the callers, which all pass "N".
double CotacaoDolar(const QString& data, const QString& modoMensagem = QStringLiteral("N"));
