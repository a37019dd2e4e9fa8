#pragma once
// Readable QString values in the failure messages of the tests.
#include <QString>
#include <ostream>

inline void PrintTo(const QString& texto, std::ostream* os) { *os << '"' << texto.toStdString() << '"'; }
