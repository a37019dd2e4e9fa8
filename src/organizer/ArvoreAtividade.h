#pragma once
// What the register lists: the people offered in its name lists and sector
// lists, and the tree of the activities its filter selected, grouped by the
// responsible's sector and responsible, with each sector's late branch.
//
// The grouping runs on temporary tables of a connection of its own, so that
// workstations rebuilding their trees at once share no scratch table and
// nothing is left behind.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// Who the register offers: active users with a password, service accounts
// left out.  `nomes` holds those not on vacation today (then the logged user
// when missing); `setores` every non-empty sector once, in reading order.
struct UsuariosOrganizador {
    QStringList nomes;
    QStringList setores;
};
UsuariosOrganizador CarregaUsuariosOrganizador(const QDate& hoje, const QString& usuario);
// The active users of a sector with a password (participants by sector).
QStringList UsuariosDoSetor(const QString& setor);

// Tree pictures, as the entries' kinds.
enum FiguraArvore { FiguraSetor = 4, FiguraResponsavel = 5, FiguraEmDia = 6, FiguraAtrasada = 7, FiguraPrivada = 8,
                    FiguraConcluida = 9 };

struct EntradaArvore {
    QString numero;
    QString texto;  // "AT-00000001/24 - Cliente ( 01h 02m 05s )"
    int figura = FiguraEmDia;
};
struct RamoResponsavel {
    QString nome;  // as stored; the screen shows "nome ( qtde )"
    int quantidade = 0;
    QList<EntradaArvore> atividades;
};
struct RamoSetor {
    QString nome;
    int quantidade = 0;
    QList<EntradaArvore> atrasadas;
    QList<RamoResponsavel> responsaveis;
};
struct ArvoreAtividades {
    bool ok = false;
    QString erro;  // the server's text when the selection failed
    int total = 0;
    QList<RamoSetor> setores;
};
// The tree of "select ... from <tabela> <filtro>"; late means a deadline
// before `agora`.
ArvoreAtividades MontaArvoreAtividades(const QString& tabelaAtividade, const QString& filtro, const QDateTime& agora);
// " 3 Atividade(s) [Criador = ANA]".
QString TituloArvore(int total, const QString& tituloFiltro);
