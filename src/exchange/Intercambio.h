#pragma once
// The branch data exchange's package and the head office's send.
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
// otherwise it would drop another workstation's work in progress.
void LimparDiretorio(Conexao& conexao);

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
// Loads the package's "<member>.sql" dumps into `captura` (emptied first).
// False, with the reason, for a package that is not of dumps (an old one of
// raw table files) or that could not be loaded.
bool CarregaPacoteCaptura(Conexao& rede, const QString& zip, const QString& filial, QString* erro);

// The local folder of outgoing packages: <program folder>/internet/enviar/.
QString PastaEnvioIntercambio();
