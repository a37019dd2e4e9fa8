#pragma once
// Products, customers and suppliers imported from fixed-width text files
// through the column map kept in `migratxt`: each record updates the row of
// the same key or adds one.  Records are the odd lines of the file (first,
// third, ...); lines beginning with a discard prefix are skipped.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct CampoMapaTxt {
    QString coluna;
    int inicio = 1;   // from 1
    int tamanho = 0;
};

struct MapaTxt {
    QStringList descartes;
    QList<CampoMapaTxt> campos;
    int chave = -1;  // index in campos of the key column's field
};

// Reads a map text; `colunaChave` names the key column.
MapaTxt LeMapaTxt(const QString& texto, const QString& colunaChave);

struct ResultadoImportacaoTxt {
    bool ok = false;
    QString mensagem;   // why it stopped (the Part's message, or the unknown column)
    int lidas = 0;      // the counter: records read, skipped ones included
    int gravadas = 0;
};

// One import: item "Estoque", "Cliente" or "Fornecedor"; the file in
// `pastaTxt`.  A map naming a column the target table lacks stops before
// anything is written, naming the column.  `aoContar` hears the counter
// after every record line, so that a screen can show it as it grows.
ResultadoImportacaoTxt ImportaTxt(const QString& item, const QString& pastaTxt,
                                  const std::function<void(int)>& aoContar = {});
