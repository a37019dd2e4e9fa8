#pragma once
// One pass of the presence bar: stale presence stamps cleared, the other
// users listed with present ones first, and one unread chat message to the
// logged user looked up.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <vector>

class Conexao;

// A stamp older than this before the workstation's last server moment
// means the user's workstation stopped reporting (a little more than one
// heartbeat of 60 s).
inline constexpr qint64 ValidadePresencaMs = 60480;

struct UsuarioPresente {
    QString nome;  // PrimeiraMaiuscula form, as the chat windows are named
    bool presente = false;
    int idFoto = -1;  // the portrait's index in the bar's picture list
};

struct PassoPresenca {
    std::vector<UsuarioPresente> usuarios;
    // The sender of one unread message to the user (PrimeiraMaiuscula form);
    // empty when there is none.
    QString remetente;
};

// The portraits, one per user in name order; each user's IdFoto22 is set to
// its index (the six fixed pictures come first).
struct RetratoUsuario {
    QString nome;
    QByteArray foto;
    bool masculino = false;
    int indice = 0;
};
std::vector<RetratoUsuario> MontaRetratos(Conexao& conexao);

PassoPresenca MontaPresenca(Conexao& conexao, const QString& usuario, const QDateTime& ultimoServidor);
