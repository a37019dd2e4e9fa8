#pragma once
// The page viewer "Visualizador de Imagens": shows a web page at a large size
// (the e-mail campaign screen's "Tela cheia").  Pages are shown with Qt's
// rich-text browser: local files and HTML fetched over HTTP(S).

#include <QDialog>
#include <QString>

class QLabel;
class QTextBrowser;
class QToolButton;
class QWidget;

class TQxView : public QDialog {
    Q_OBJECT
public:
    explicit TQxView(QWidget* pai = nullptr);

    QLabel* ImView = nullptr;
    QWidget* PnWeb1 = nullptr;  // hidden until used
    QTextBrowser* Web1 = nullptr;
    QToolButton* BtZoomMenos = nullptr;  // "Voltar ao tamanho original"
    QToolButton* BtSaida = nullptr;      // "Sair"

    // Mode "web": shows the page at the address modally; any other mode
    // shows nothing.
    void Executar(const QString& modo, const QString& endereco);
};

// Creates the viewer and runs Executar; the viewer frees itself.
void VisualizaImagem(const QString& modo, const QString& endereco);
