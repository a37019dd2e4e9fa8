#pragma once
// The form classes the registry can make (RegistroFormularios.h), for the
// checks that open every screen.

#include <QStringList>

// The classes with a factory, in alphabetical order.
QStringList FormulariosRegistrados();
