#pragma once
// The photo picker "Adicionar foto em arquivo": takes a picture file from the
// user (or a given path), checks its size in pixels and stores it in a
// picture column, a file or the update server's web folder.  Whether a file
// is a bitmap or a JPEG is decided by its content, never by its name.

#include <QDialog>

#include <functional>

class Consulta;
class QLabel;

// Asks the user for a picture file with the filter given; empty when the
// user cancelled.  Unset: the platform's open-file dialog.
inline std::function<QString(const QString& filtro)> EscolheArquivoFotoGancho;

class TFrmQxFoto : public QDialog {
    Q_OBJECT
public:
    explicit TFrmQxFoto(QWidget* parent = nullptr);

    // True when a picture was stored (false when cancelled or refused, each
    // told to the person but the cancel): into the column `campo` of `dados`
    // (written as a bitmap; `imagem`, when given, shows it), or, without a
    // dataset, into the file `arquivo`.  Limits below 1 mean no limit; with
    // `exata` a bitmap picked by the user must have exactly the limit size.
    // `form` is minimised while the user picks and then set to `estado`.
    bool SalvarFotoBanco(QWidget* form, Qt::WindowStates estado, Consulta* dados, const QString& campo,
                         QLabel* imagem, int larguraMax, int alturaMax, const QString& arquivo, bool exata);
    // Uploads the picture as `nomeDestino` into `pastaRemota` of the update
    // server (through "tmp/img" of the program folder).  True when the upload
    // succeeded, and when the user cancelled the choice.
    bool SalvarFotoWeb(QWidget* form, Qt::WindowStates estado, const QString& nomeDestino, int larguraMax,
                       int alturaMax, const QString& pastaRemota, const QString& arquivo);

    QLabel* ImNovidade = nullptr;
};

// True when the file holds a bitmap (by its content).
bool ArquivoEhBitmap(const QString& arquivo);
// The size checks of the picker, in order: width limit, height limit; with
// `exata` only the exact size.  Shows the refusal; false when refused.
bool ConfereTamanhoFoto(const QSize& tamanho, int larguraMax, int alturaMax, bool exata);
