#pragma once
// The idle film and the picture viewer: which films can play, the size of the
// viewer's window and the activity-log entry of an idle period.

#include <QDateTime>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>

// "ondrel<N>.avi" for N from 1 to 18 that exist in the folder, in order.
QList<int> FilmesPresentes(const QString& pasta);
// The file of a film drawn among those present (`sorteio(n)` answers 0 to
// n − 1); empty when there is none.
QString SorteiaFilme(const QString& pasta, const std::function<int(int)>& sorteio);
// The viewer window for a picture: the picture plus 80 on each axis, at
// most the screen less 80.
QSize TamanhoJanelaFoto(const QSize& foto, const QSize& tela);
// "Começo=…\r\nFim=…\r\nDuração=<seconds>".
QString DetalheInatividade(const QDateTime& inicio, const QDateTime& fim);
