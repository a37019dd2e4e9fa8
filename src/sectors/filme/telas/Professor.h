#pragma once
// TProfessor ("Curso Audio Visual Zelvar ®"): the catalogue of recorded
// lessons as a menu; an item plays the lesson its hint names.  Opened with a
// lesson code it plays that lesson at once and closes.

#include "sectors/filme/Curso.h"

#include <QWidget>

#include <functional>

class QMenuBar;
class QPlainTextEdit;

class TProfessor : public QWidget {
    Q_OBJECT
public:
    explicit TProfessor(const std::vector<ItemCurso>& catalogo = CatalogoCurso(), QWidget* parent = nullptr);
    ~TProfessor() override;

    // Shows the catalogue; with a lesson code plays it (kind "wmv" from the
    // "wmv" folder) and closes.  The first two arguments are not used.
    void Mostrar(const QString& nome, const QString& segundo, const QString& tipo, const QString& codigo, const QString& titulo);
    // Plays the lesson of a request "<caption> [ <code> ] (<time>)".
    void TocaCurso(const QString& pedido);
    void TocaCursoWmv(const QString& pedido);

    QMenuBar* Menu = nullptr;
    QPlainTextEdit* Memo = nullptr;

    // Plays a lesson file with the player's title.  Unset: the modal player.
    static inline std::function<void(const QString& titulo, const QString& arquivo)> TocaLicaoGancho;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void habilitaCatalogo();
    void toca(const QString& titulo, const QString& codigo, const QString& tipo);
};

void RegistraTelasProfessor();
