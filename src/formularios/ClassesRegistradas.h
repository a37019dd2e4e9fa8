#pragma once
// What the registry holds, for the checks that walk every screen.
#include <QStringList>

// Every form class with a factory, sorted.
QStringList ClassesRegistradas();
