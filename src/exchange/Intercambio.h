#pragma once
// The branch data exchange: the package, its sending, and its receiving at
// the head office and at a branch.
//
// A package is a zip of SQL dumps, one member "ftp<table>.sql" per table,
// built in a work database "ftpNN" on the shared server: the chosen tables
// are copied there (CREATE TABLE ... LIKE, INSERT ... SELECT), filtered to the
// period, dumped table by table with mariadb-dump (no shell, the account in a
// 0600 option file) and zipped.  The program never copies a server's data
// files.  One exchange runs at a time per server, under a named server lock.

#include "core/Arquivos.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class Conexao;

// The exchange code: the first 8 characters of the company name in title
// case, trimmed ("LOJA CENTRO" → "Loja Cen").
QString CodigoIntercambio(const QString& empresa);

// The exchange lock of the server (GET_LOCK), held while the object lives.
class TravaIntercambio {
public:
    explicit TravaIntercambio(Conexao& conexao, int esperaSegundos = 0);
    ~TravaIntercambio();
    TravaIntercambio(const TravaIntercambio&) = delete;
    TravaIntercambio& operator=(const TravaIntercambio&) = delete;
    bool obtida() const { return obtida_; }

private:
    Conexao& conexao_;
    bool obtida_ = false;
};
inline const QString NomeTravaIntercambio = QStringLiteral("zelvar_intercambio");

// Drops the leftover work databases ftp00 to ftp99.  Only under the lock:
// otherwise it would drop another workstation's work in progress.  False
// when one could not be dropped (the rest are dropped all the same).
[[nodiscard]] bool LimparDiretorio(Conexao& conexao);

// The choice list of the head office send, in the list's order, and the
// order its tables are copied in.
struct ItemEnvioMatriz {
    QString item;
    QStringList tabelas;
    QString tag;
};
const QList<ItemEnvioMatriz>& ItensEnvioMatriz();
const QStringList& OrdemCopiaEnvioMatriz();

struct ResultadoEnvio {
    bool ok = false;
    bool desistiu = false;   // no sale in the period and the user said "NAO"
    QString zip;             // the local package
    QStringList membros;     // its members, in order
    QString tags;            // the activity log's tag list
    QString erro;
};

struct PedidoEnvioMatriz {
    QDate inicio, fim;
    QStringList itensMarcados;  // choice items ("Estoque", "Cliente" ...)
    QString empresa;            // this installation's FilialFTP
    ContaFtp conta;             // the exchange account
    bool enviar = true;         // false: build the package only
    // Asked when no sale is left in the period; true sends them empty.
    std::function<bool()> enviaVendaVazia;
};

// The head office's package for its branches, uploaded as "<code>.zip" to
// the account's root.
ResultadoEnvio MatrizEnviarFilial(Conexao& rede, const PedidoEnvioMatriz& pedido);

// The branch's package for its head office: its own rows of the period
// (sales with their lines, receivables, customers, cash closings, till
// movements, fiscal documents, service orders, the month's activity log),
// published as "<code>.zip".  Writes no activity-log entry.
using PedidoEnvioFilial = PedidoEnvioMatriz;  // itensMarcados unused
ResultadoEnvio FilialEnviarMatriz(Conexao& rede, const PedidoEnvioFilial& pedido);

// The head office's receive: for each branch, in name order, its package
// "<code>.zip" fetched, its dumps loaded into the database `captura` on the
// shared server, and each part merged into the shared tables for the
// branch's company and the period, each part in one transaction (a failing
// part is rolled back, logged and reported; the next one goes on).  Products
// moved by the received documents are recounted.
struct PedidoRecebeMatriz {
    QDate inicio, fim;
    QStringList filiais;  // the ticked branches' names
    ContaFtp conta;
};
struct ResultadoFilial {
    QString filial;
    bool recebido = false;
    QStringList partesComFalha;  // labels of the parts rolled back
    QString erro;                // why nothing was merged
};
QList<ResultadoFilial> MatrizReceberFilial(Conexao& rede, const PedidoRecebeMatriz& pedido);
// The merge of the package loaded in `captura` for the branch's company
// (its exchange code) and the period, part by part, each in one transaction;
// parts rolled back go to rf.partesComFalha.  Products moved by the received
// documents are recounted.
void IncorporaPacoteFilial(Conexao& rede, const QString& codigo, const QDate& inicio, const QDate& fim, ResultadoFilial& rf);
// Loads the package's "<member>.sql" dumps into `captura` (emptied first).
// False, with the reason, for a package that is not of dumps (an old one of
// raw table files) or that could not be loaded.
bool CarregaPacoteCaptura(Conexao& rede, const QString& zip, const QString& filial, QString* erro);

// The branch's receive of its head office's package "<code of matriz>.zip":
// loaded into a work database, it replaces the registers it brings with rows
// (products and sellers of this branch's company only), the receivables of
// this branch by document, customer and history, and its purchases and
// internal movements (types 2, 4, 5) by number.  Each register in one
// transaction.  The period only labels the log line.
struct PedidoRecebeFilial {
    QDate inicio, fim;
    QString matriz;  // MatrizFtp
    QString filial;  // FilialFTP: this branch's company
    ContaFtp conta;
};
struct ResultadoRecebeFilial {
    bool ok = false;
    QString partes;              // the received parts' labels, one after another
    QStringList partesComFalha;  // labels of the parts rolled back
    QString erro;                // why nothing was merged
};
ResultadoRecebeFilial FilialReceberMatriz(Conexao& rede, const PedidoRecebeFilial& pedido);

// ---- disk capture ----------------------------------------------------------------------------
// Zips of one table each, "<table>.zip" holding the dump "<table>.sql" of the
// table under its own name, placed by the user in <program folder>/internet/local/.
QString PastaLocalIntercambio();
// The capture check list's items, sorted as the list shows them.
const QStringList& ItensCapturaDisco();
// The check list's guard, run after every tick: the items to untick (a
// missing zip, products twice, both movement items) and the messages.
struct GuardaCaptura {
    QStringList desmarcar;
    QStringList mensagens;
};
GuardaCaptura GuardaItensCaptura(const QStringList& marcados, const QDate& inicio);
// Merges the ticked items of a company for the period, as the head office
// merges a branch's package but with the rows' own recno, each item in one
// transaction; the zips of the items handled are deleted.  "Movimento de
// Estoque" ends with the full recount (recontaTudo).
struct PedidoCaptura {
    QString empresa;
    QDate inicio, fim;
    QStringList itens;
    std::function<void()> recontaTudo;
};
struct ResultadoCaptura {
    bool concluida = false;           // got past the checks: the panel's result
    bool recontagemCompleta = false;  // the full recount ran
    QStringList partesComFalha;
    QString erro;
};
ResultadoCaptura CapturarWinchester(Conexao& rede, const PedidoCaptura& pedido);

// The local folder of outgoing packages: <program folder>/internet/enviar/.
QString PastaEnvioIntercambio();
