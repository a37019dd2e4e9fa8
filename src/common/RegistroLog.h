#pragma once
// The monthly activity log.  Writes one row of lg<MM><YYYY>; its own failures
// are never reported to the user.

#include <QString>

void RegistraLog(const QString& operacao, const QString& detalhe, const QString& usuario = QString());
