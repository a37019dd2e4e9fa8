#pragma once
// Pictures of the program's picture store put on plain labels.

#include <QString>

class QLabel;

// Loads a PNG into a plain picture.
bool CarregaPng(QLabel* imagem, const QString& arquivo);

// Loads a random background picture into the label, when the file exists.
void ImagemAleatoria(QLabel* imagem);
