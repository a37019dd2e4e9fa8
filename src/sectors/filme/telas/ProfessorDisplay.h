#pragma once
// TProfessorDisplay: plays one recorded lesson from its beginning in a modal
// window sized to the video; "&Ouvir" plays, "&Parar" pauses or resumes, the
// track bar seeks, and the window closes when the recording ends.

#include <QDialog>

class QMediaPlayer;
class QPushButton;
class QSlider;
class QVideoWidget;

class TProfessorDisplay : public QDialog {
    Q_OBJECT
public:
    explicit TProfessorDisplay(QWidget* parent = nullptr);
    ~TProfessorDisplay() override;

    // Opens the file, sizes the window to the video and plays it modally.
    void Toca(const QString& arquivo);

    QVideoWidget* Panel1 = nullptr;
    QMediaPlayer* Media = nullptr;
    QSlider* Progresso = nullptr;
    QPushButton *BtOuvir = nullptr, *BtParar = nullptr;

private:
    bool movendo_ = false;
};
