#pragma once
// Dates and times: reading what users type, writing the Brazilian forms
// (dd/mm/yyyy, hh:nn:ss) and the SQL forms ('yyyy-mm-dd', null for a blank
// date), ages and durations.  Nothing here depends on the machine's locale.
//
// Fixed values of the readers: a blank date is 30/12/1899 (the zero of the
// old day count), an unreadable date 01/01/0001, an unreadable date-time
// 01/01/0001 12:12:00 and an unreadable time 00:00.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QtGlobal>
#include <functional>

class QWidget;

// Where "now" comes from: the current year for two-digit years and dates typed
// without a year, and the elapsed times.  An empty function puts back the
// machine's clock; tests fix the date with it.
void DefineRelogioDatas(std::function<QDateTime()> relogio);
QDateTime AgoraDatas();

// --- Reading texts ------------------------------------------------------------

QDate TextoParaData(const QString& texto);
QDateTime TextoParaDataHora(const QString& texto);
QTime TextoParaHora(const QString& texto);
// True when the first two characters are blank ("  /  /    ").
bool DataEmBranco(const QString& texto);
// 01.02.2024 and 1-2-2024 get "/" as their separator.
QString NormalizaSeparadorData(const QString& texto);
// "d/m/yy hh:nn" gives "dd/mm/yyyy hh:nn".
QString NormalizaDataHora(const QString& texto);
// A date alone or at midnight becomes that date at 00:01.
QString CompletaHora(const QString& texto);
// The six characters after the first blank.
QString ParteHora(const QString& texto);
qint64 HoraEmMinutos(const QString& texto);
// Refuses a date that cannot be read: message, focus on the control, and the
// current action ends (silent abort).  Two-digit years are checked as 20yy.
void ValidaData(const QString& texto, const QString& rotulo, QWidget* controle = nullptr);

// --- Writing for people ---------------------------------------------------------

QString DataParaTexto(const QDate& data);
QString DataHoraParaTexto(const QDateTime& momento);
// "05/03 9:5": no year, hour and minute unpadded.
QString DataHoraCurtaTexto(const QDateTime& momento);
QString DataAnoDoisDigitos(const QDate& data);
QString DataAnoCurto(const QDate& data);
QString HoraParaTexto(const QDateTime& momento);
QString HoraParaTexto(const QTime& hora);
QString HoraMinutoTexto(const QDateTime& momento);
QString HoraMinutoTexto(const QTime& hora);
QString HoraDoisDigitos(const QDateTime& momento);
QString HoraDoisDigitos(const QTime& hora);
QString DiaDoisDigitos(const QDate& data);
QString MesDoisDigitos(const QDate& data);
int DiaNumero(const QDate& data);
QString AnoQuatroDigitos(const QDate& data);
QString AnoDoisDigitos(const QDate& data);
QString DiaSemana(const QDate& data);
QString DiaSemanaSemAcento(const QDate& data);
QString MesExtenso(const QDate& data);
// "05 de Março de 2024".
QString DataExtenso(const QDate& data);
int DiasDoMes(const QDate& data);

// --- Writing into SQL -------------------------------------------------------------

// 'yyyy-mm-dd', or null when the day is blank or zero.
QString DataSql(const QString& texto);
QString DataSqlSemAspas(const QString& texto);
// 'yyyy-mm-dd hh:nn:ss', or null for a blank text.
QString DataHoraSql(const QString& texto);
QString DataHoraSqlSemAspas(const QString& texto);
// 'hh:nn', or null.
QString HoraSql(const QString& texto);

// --- Ages and durations -----------------------------------------------------------

// "02a 02m 10d " in 365-day years and 30-day months.
QString IdadeTexto(const QDate& de, const QDate& ate);
// Months counted inclusively ("4" from November to February).
QString QuantidadeMeses(const QDate& de, const QDate& ate);
// "01d 01h 01m 01s", "01h 02m 05s", "02m 05s", "59s".
QString DuracaoTexto(qint64 segundos);
// "01.01:01:01", "01:02:05", "02:05".
QString SegundosParaHora(qint64 segundos);
QString TempoDecorrido(const QDateTime& momento);
// "02:05" for 125, "-00:30" for -30, "100:00" for 6000.
QString MinutosEmHora(qint64 minutos);
// A count of seconds for differences only (months of 31 days, years of 365).
qint64 DataHoraEmSegundos(const QDateTime& momento);
