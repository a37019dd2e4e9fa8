#pragma once
// Pictures of screens and pages for docs/screenshots, written only when
// ZELVAR_CAPTURAS names a folder, so ordinary test runs write nothing.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QWidget>

inline QString PastaCapturas() { return QString::fromLocal8Bit(qgetenv("ZELVAR_CAPTURAS")); }

inline void SalvaCaptura(const QImage& imagem, const QString& nome) {
    const QString pasta = PastaCapturas();
    if (pasta.isEmpty()) return;
    QDir().mkpath(pasta);
    imagem.save(pasta + u'/' + nome + QStringLiteral(".png"));
}

inline void SalvaCaptura(QWidget* w, const QString& nome) {
    if (PastaCapturas().isEmpty()) return;
    QApplication::processEvents();
    SalvaCaptura(w->grab().toImage(), nome);
}
