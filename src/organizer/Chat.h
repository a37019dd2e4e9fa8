#pragma once
// The internal chat: messages between users are rows of `conversa`, unread
// while their reception moment is empty, and move to `conversahst` once a
// chat window has shown them.
//
// A reading stamps exactly the rows it showed (by recno), so a message that
// arrives between the read and the stamp stays unread for the next reading;
// and the move to the archive locks the rows it copies, inside one
// transaction, so that two windows of one user never archive a row twice.

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <vector>

class Conexao;

struct MensagemChat {
    qint64 recno = 0;
    QString origem, destino, assunto;
    QDateTime enviado;
};

// The partner's unread messages to the user, oldest first.
std::vector<MensagemChat> LeMensagensNaoLidas(Conexao& conexao, const QString& usuario, const QString& parceiro);

// Stamps the shown rows as received at `quando` and moves every received
// message of the user to the archive.  False when the unit failed (nothing
// changed; the rows show again at the next reading).
bool RecebeMensagens(Conexao& conexao, const QString& usuario, const std::vector<qint64>& recnos, const QDateTime& quando);

// Stores one message; false when it could not be stored.
bool EnviaMensagem(Conexao& conexao, const QString& origem, const QString& destino, const QString& texto,
                   const QDateTime& quando);

// The service module's virtual users close the window after their message.
bool RemetenteVentro(const std::vector<MensagemChat>& mensagens);

// The users the distribution panel offers, present ones first; service
// accounts ("VENTRO...") never.
struct DestinoChat {
    QString nome;  // PrimeiraMaiuscula form
    bool presente = false;
};
std::vector<DestinoChat> DestinosDistribuicao(Conexao& conexao, const QString& usuario);
