#pragma once
// The employees' time clock: the punches of a day, the arithmetic of
// expected and worked minutes, the corrections and the balance of a period.
// The rows (`ponto`, one per employee and day) are made by the sheet builder
// MontaArquivoPonto; everything here works on them without a window.

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class Conexao;
class Consulta;

// The four slots of a day in punching order: entry 1, exit 1, entry 2, exit 2.
inline constexpr int SlotsPonto = 4;
// Column names of the punched, expected and corrected times, slot by slot.
extern const std::array<QString, SlotsPonto> ColunasBatida;
extern const std::array<QString, SlotsPonto> ColunasPrevista;
extern const std::array<QString, SlotsPonto> ColunasCorrecao;

// One day of an employee's sheet, times as "hh:mm" texts (empty: no time).
struct DiaPonto {
    QDate data;
    std::array<QString, SlotsPonto> batida, prevista, correcao;
};
// The day of the dataset's current row.
DiaPonto LeDiaPonto(const Consulta& c);

// A shift's minutes from its start and end: crossing midnight when the end
// is earlier, (1440 − start) + end.  Seconds are dropped.
qint64 DuracaoTurno(const QString& inicio, const QString& fim);
// The expected minutes of the day: the shifts with both expected times.
qint64 MinutosPrevistos(const DiaPonto& d);
// The worked minutes: each shift from its corrected entry and exit (the
// punched one where not corrected), counted only with both ends.
qint64 MinutosRealizados(const DiaPonto& d);
// Whether the day has any correction time.
bool DiaAjustado(const DiaPonto& d);

// A time typed into the sheet: empty (blank mask) or a real "hh:mm".
bool HorarioValido(const QString& texto);

// The totals of the sheet for the month of `mesAno` ("mm/yyyy"): days 1 to
// the month's last, or to today when the month is the current one.
struct TotaisPonto {
    QString previsto, realizado, credito, debito;
};
TotaisPonto Totalizador(const QMap<int, qint64>& previstos, const QMap<int, qint64>& realizados, const QString& mesAno,
                        const QDate& hoje);

// Whether this workstation may punch: an empty list lets every one.
bool MicroPodeBaterPonto(const QStringList& permitidos, const QString& identidade);

enum class SenhaPonto { EmBranco, Incorreta, Aceita };
// The employee's password against his plain and his encoded stored forms,
// by the program's one password rule.
SenhaPonto ConfereSenhaPonto(const QString& digitada, const QString& senha, const QString& direitosenha);

// The punch prepared for an employee: which row, which slot, which time.
struct BatidaPonto {
    enum Resultado { Preparada, SemRegistro, NadaAPreparar } resultado = NadaAPreparar;
    qint64 recno = 0;
    QDate data;
    int slot = -1;
    QString hora;  // "hh:mm"
};
// Finds where the punch at `agora` goes: yesterday's row while a shift of it
// that crosses midnight has no exit yet, else today's (built for the
// period when missing or without expected times); there, the first slot
// without a punch and with an expected time.
BatidaPonto PreparaBatida(Conexao& c, const QString& usuario, const QDateTime& agora, const QDate& inicioPeriodo,
                          const QDate& fimPeriodo);
bool GravaBatida(Conexao& c, const BatidaPonto& b);

// The refusal of a correction about to be saved, in the order they are asked.
enum class RecusaCorrecao { Nenhuma, MotivoEmBranco, MotivoIncorreto, DetalheEmBranco, SemHorario };
RecusaCorrecao ConfereCorrecao(Conexao& c, const QString& motivo, const QString& ocorrencia,
                               const std::array<QString, SlotsPonto>& correcoes);
// An expected entry without its exit: the slot of the missing exit (1 or 3),
// or nothing.  Shift two is looked at only while its exit is empty.
std::optional<int> SaidaPrevistaFaltando(const DiaPonto& d);

// The balance of one employee's period, computed in a work table that is a
// temporary table of the connection: two workstations never share it.  The
// corrections replace the punches in the copy only; `ponto` is not touched.
inline const QString TabelaSaldoPonto = QStringLiteral("imphora");
struct SaldoPonto {
    int linhas = 0;
    int ajustados = 0;
    QString percentual;  // "13 %"
    bool ok = false;
};
// Leaves the work table on the connection for printing; DescartaSaldoPonto
// drops it.  `agora` decides which days already count.
SaldoPonto CalculaSaldoPonto(Conexao& c, const QString& usuario, const QDate& inicio, const QDate& fim,
                             const QDateTime& agora);
void DescartaSaldoPonto(Conexao& c);
