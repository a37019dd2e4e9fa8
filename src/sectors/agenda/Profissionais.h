#pragma once
// The professionals who attend patients (`dentista`), their weekly shift
// template and the generation of the appointment slots from it into the
// weekday tables `segunda` … `domingo`.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class Conexao;
class Consulta;

// The weekday tables, Monday first, and the table of a date.
extern const std::array<QString, 7> TabelasDiaSemana;
QString TabelaDoDia(const QDate& data);

// One period (morning, afternoon, night) of one weekday of the template.
struct PeriodoAgenda {
    QString inicio, fim;  // "hh:mm"; empty: not in use
    int intervalo = 0;
    int cadeiras = 0;
};
// Monday to Sunday, each morning, afternoon and night.
using ModeloSemana = std::array<std::array<PeriodoAgenda, 3>, 7>;
// The template column of a day (0 Monday) and period (0 morning), item
// "Ini", "Fim", "Int" or "Cad": "SegManIni" … "DomNoiCad".
QString ColunaModelo(int dia, int periodo, const char* item);
ModeloSemana LeModeloSemana(const Consulta& c);

// A start or end time as typed: kept when its hour is not 0, cleared
// otherwise (no period starts or ends in the hour after midnight).
QString HoraModeloDigitada(const QString& texto);
// An end is refused when the period's start is set and not earlier.
bool FimModeloAceito(const QString& inicio, const QString& fim);

// The template check before a generation: the last fault found, in the order
// the run looks (intervals, then, in the dental module, chairs).
struct FalhaModelo {
    QString mensagem;
    int dia = 0, periodo = 0;
    bool cadeiras = false;
};
std::optional<FalhaModelo> ConfereModeloSemana(const ModeloSemana& m, bool modeloOdontologico);

// Generates the free slots of `nome` from `inicio` to `fim` (both days
// included) after removing the free ones of the range; booked rows stay, and
// each slot time ends with max(chairs, booked rows) rows.  One transaction:
// a failure leaves the weekday tables as they were.  `aoDia` is told each
// date (the progress label).
bool GeraAgenda(Conexao& c, const QString& nome, const ModeloSemana& m, const QDate& inicio, const QDate& fim,
                const QString& usuario, const QDateTime& agoraServidor,
                const std::function<void(const QDate&)>& aoDia = {}, QString* motivo = nullptr);

// The tables whose `Dentista` holds the professional's name, in the order a
// rename rewrites them.
extern const QStringList TabelasNomeProfissional;
// Carries a rename over to the nine tables in one transaction (those this
// installation lacks, or has without the column, are skipped); nothing runs
// when the name did not change.  False (and every table as it was) when a
// statement fails, with the reason in Portuguese in `motivo` (the server's
// text is logged).
bool RenomeiaProfissional(Conexao& c, const QString& antigo, const QString& novo, QString* motivo = nullptr);
// Whether any weekday table holds a row (booked or free) of the professional.
bool ProfissionalTemAgenda(Conexao& c, const QString& nome);

// The checks before a professional is saved; the last failing one's message
// (nickname first, except the CPF's), or empty.
QString ConfereProfissional(Conexao& c, const QString& apelido, const QString& nome, const QString& especialidade,
                            const QString& cpf);
// The registry column's title for the running module and active system.
QString TituloRegistroProfissional(const QString& nomeModulo, const QString& sistemaAtivo);
