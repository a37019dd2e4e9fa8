#pragma once
// The tables a backup may copy, one line each, sorted without regard to case:
// "(" group " - " description ")" blanks "[" TABLE "]" blanks "@" and the
// location ("R" the shared database, "L" this machine's own), at times a
// "<C>" mark.  A per-machine table is named by its base and "<N>", which
// stands for the machine's number: the table in the database is base + number.
// Every table the schema creates outside the scratch database has a line.  Lines holding "Site" are the tables of the site's folder.
// TVariaveis::ArqBkp starts as this list; the monthly log lines a backup
// finds are added to that copy.

#include <QStringList>

QStringList CatalogoBackup();
