#pragma once
// The employees' time clock keeps one `ponto` row per employee and day, with
// the four punches of the day and their four expected times.

#include <QDate>
#include <QString>

// Makes sure every day from `inicio` to `fim` (both included) has its row
// for the employee `usuario` (the nickname of `vendedor`).  An employee with
// a weekly schedule (RegistraPontoEletronico "S") gets the expected times of
// the weekday ("0" where the schedule is blank), also on an existing row
// that has none yet, whose punches stay; one without a schedule gets rows
// without expected times.  Rows that already have expected times are left
// alone.  With `mostrarAviso` "1" the busy banner "Montando Arquivo de Ponto
// Eletrônico" shows meanwhile.  Statements are journalled and show no message.
void MontaArquivoPonto(const QString& usuario, const QString& mostrarAviso, const QDate& inicio, const QDate& fim);
