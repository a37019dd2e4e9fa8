#pragma once
// These two routines are the only place where the program's integer colours
// (see CoresPadrao.h) meet QColor.

#include "platform/sys/CoresPadrao.h"

#include <QColor>

QColor CorDeInteiro(long long cor);
long long InteiroDeCor(const QColor& cor);
