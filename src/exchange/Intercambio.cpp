/*
 * Moves tables between a head office and its branches as zipped SQL dumps, carried by FTP or
 * picked up from a local folder. Sending copies shared tables into a private work database, trims
 * the copies to the period and company, then dumps, zips and, if asked, uploads them. Receiving
 * loads the dumps into a scratch database and merges them part by part, one transaction to a part,
 * so that a failed part is reported while the others stand. The four exchange runs and the disk
 * capture hold a SessaoIntercambio throughout; its server lock keeps two runs from sharing the
 * ftpNN and captura databases.
 */
#include "exchange/Intercambio.h"

#include "common/CargaServidor.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "movement/SaldosEstoque.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/Processo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <stdexcept>
#include <tuple>

namespace {

// Quotes are part of the result, so callers paste it straight into a comparison. Year, month, day
// order is what MariaDB reads as a date whatever the locale. An invalid QDate formats as empty
// text and gives just the two quotes.
QString DataSqlDe(const QDate& d) { return u'\'' + d.toString(QStringLiteral("yyyy-MM-dd")) + u'\''; }

// For statements whose failure must not stop the run: the error is logged and false handed back.
// Inside a merge transaction ExecutaOuLanca is used instead, because there a failure has to undo
// the part.
bool Executa(Conexao& c, const QString& sql) {
    if (c.executa(sql)) return true;
    // A log that cannot be written must not hide the failure of the statement, so whatever the
    // logging throws is swallowed and the caller still gets false.
    try {
        RegistraLog(QStringLiteral("Intercâmbio"), c.erro().mensagem + QStringLiteral(" [") + sql + u']');
    } catch (...) {
    }
    return false;
}

// Existence tests throughout the exchange compare this result with empty text, so their queries
// select a column that is filled whenever a row exists.
QString Valor(Conexao& c, const QString& sql) { return ValorSql(sql, &c); }

// Asks information_schema instead of selecting from the table, because a select on a missing table
// is an error, while this query simply finds no row. The database is passed in, so the same test
// serves the shared, work and captura databases.
bool TabelaExiste(Conexao& c, const QString& banco, const QString& tabela) {
    return !Valor(c, QStringLiteral("select table_name from information_schema.tables where table_schema=") + Aspas(banco) +
                         QStringLiteral(" and table_name=") + Aspas(tabela))
                .isEmpty();
}

// A free work database: "ftp" + two digits drawn at random, not in use.
QString CriaBancoTrabalho(Conexao& c) {
    // The number of draws is bounded so that a server that refuses to create databases ends the
    // loop with a result instead of hanging it.
    for (int tentativa = 0; tentativa < 200; ++tentativa) {
        // bounded(99) draws 0 to 98, padded to two digits: 7 becomes "ftp07". The names must stay
        // within ftp00 to ftp99, the range LimparDiretorio drops, or leftovers would pile up on
        // the server.
        const QString nome = QStringLiteral("ftp") + ZerosEsquerda(QRandomGenerator::global()->bounded(99), 2);
        // A name already in use means another draw, so a database that could not be dropped
        // earlier is neither reused nor mixed with the new tables.
        if (!Valor(c, QStringLiteral("select schema_name from information_schema.schemata where schema_name=") + Aspas(nome))
                 .isEmpty())
            continue;
        // Creation is the deciding test: when it fails, the error is logged by Executa and the
        // next draw is tried.
        if (Executa(c, QStringLiteral("create database ") + nome)) return nome;
    }
    // An empty name tells the session that there is no work database; the session then reports
    // itself as not ok.
    return QString();
}

// One table dumped to <pasta>/<tabela>.sql: the table only, so that loading
// it into another database never creates or switches to this one.
bool DespejaTabela(const Conexao& c, const QString& banco, const QString& tabela, const QString& arquivo, QString* erro) {
    // An absolute path is taken as it is; a bare program name is looked up on the PATH, and
    // findExecutable answers empty text when it is not there.
    const QString dump = QFileInfo(ProgramaDumpMariaDb).isAbsolute() ? ProgramaDumpMariaDb
                                                                      : QStandardPaths::findExecutable(ProgramaDumpMariaDb);
    if (dump.isEmpty()) {
        *erro = QStringLiteral("mariadb-dump não encontrado");
        return false;
    }
    // A socket reaches a server on this same machine, so it is used when the connection has one
    // and its host is empty or "localhost". Otherwise host and port are given. The unused half is
    // passed empty or zero, so that the option file describes one way to connect.
    const bool porSocket = !c.socket().isEmpty() && (c.host().isEmpty() || c.host() == u"localhost");
    // The dump client opens its own connection and needs the account of this one. User and
    // password go into an option file beside the output, and the command line carries just the
    // argument naming that file, since a password among the arguments would show in process
    // listings.
    ArquivoOpcoesMariaDb conta(c.usuario(), c.senha(), porSocket ? c.socket() : QString(), porSocket ? QString() : c.host(),
                               porSocket ? 0 : c.porta(), QFileInfo(arquivo).path());
    OpcoesProcesso op;
    // 30 * 60 * 1000 is 1,800,000 ms: half an hour for a single table, not for the whole package.
    op.tempoLimiteMs = 30 * 60 * 1000;
    // With --single-transaction the dump reads a consistent snapshot without locking tables, and
    // --skip-add-locks keeps LOCK TABLES out of the file, so loading it needs no lock privilege.
    // Database and table are plain positional arguments, the form in which the dump holds no
    // CREATE DATABASE or USE. When the option file is not valid the program is not started and an
    // empty result stands in for its answer.
    const ResultadoProcesso r =
        conta.valido() ? ExecutaProcesso(dump, {conta.argumento(), QStringLiteral("--single-transaction"),
                                                QStringLiteral("--skip-add-locks"), QStringLiteral("--skip-comments"),
                                                QStringLiteral("--result-file=") + arquivo, banco, tabela},
                                         op)
                       : ResultadoProcesso{};
    // What the program wrote to its error output and the message of the process runner are joined,
    // because a program that could not start or ran out of time may have written nothing itself.
    if (!r.sucesso()) *erro = QString::fromUtf8(r.erros).trimmed() + r.mensagemErro;
    return r.sucesso();
}


// Each member of the work database that exists, in order, dumped and added
// to the package.  A failure drops the half-made package.
bool Empacota(Conexao& rede, const QString& trabalho, const QStringList& ordem, const QString& pasta, ResultadoEnvio& r) {
    // The list decides the order of the members inside the zip, and r.membros records what went
    // in. The first failure ends the loop, so members already added are lost with the package.
    for (const QString& t : ordem) {
        const QString membro = QStringLiteral("ftp") + t;
        // Items not ticked and tables this server lacks were not copied into the work database.
        // They are skipped here without an error, so callers can pass the full list of possible
        // members.
        if (!TabelaExiste(rede, trabalho, membro)) continue;
        const QString arquivo = pasta + membro + QStringLiteral(".sql");
        QString erro;
        // The zip step runs only after a good dump, so a truncated .sql file does not get into the
        // package.
        const bool ok = DespejaTabela(rede, trabalho, membro, arquivo, &erro) && CompactaArquivo(arquivo, r.zip);
        // The loose dump goes on success and on failure alike; it would otherwise stay in the
        // outgoing folder with the company's data in it.
        QFile::remove(arquivo);
        if (!ok) {
            // An empty erro means the dump had nothing to complain of, so the message names the
            // member that could not be compressed.
            r.erro = erro.isEmpty() ? QStringLiteral("Não foi possível compactar ") + membro : erro;
            QFile::remove(r.zip);
            return false;
        }
        r.membros << membro + QStringLiteral(".sql");
    }
    return true;
}

}  // namespace

// Names the package on the sending and on the receiving side, so both must go through here to meet
// at the same file. The cut comes before the trim: "LOJA 12 NORTE" is cut to "LOJA 12 " with its
// blank at the end, and the trim leaves seven characters. The code also serves as the Empresa
// value in the branch filters.
QString CodigoIntercambio(const QString& empresa) { return PrimeiraMaiuscula(empresa.left(8)).trimmed(); }

// A named lock in MariaDB belongs to the connection that took it, so the same connection is kept
// for the release and must outlive this object.
TravaIntercambio::TravaIntercambio(Conexao& conexao, int esperaSegundos) : conexao_(conexao) {
    // get_lock answers 1 when the lock is taken, 0 when the wait runs out and null on an error.
    // Comparing with "1" makes the last two count as not obtained.
    obtida_ = Valor(conexao_, QStringLiteral("select get_lock(") + Aspas(NomeTravaIntercambio) + u',' +
                                  QString::number(esperaSegundos) + u')') == u"1";
}

// Released only if it was obtained here. If the program dies first, the server frees the lock when
// the connection closes.
TravaIntercambio::~TravaIntercambio() {
    if (obtida_) conexao_.executa(QStringLiteral("do release_lock(") + Aspas(NomeTravaIntercambio) + u')');
}

// To be called with the exchange lock held: it drops the work databases by number without asking
// who made them, and would take the one of a running exchange.
bool LimparDiretorio(Conexao& conexao) {
    bool ok = true;
    // The drop stands to the left of "&& ok" so that it runs on every pass. With ok first, one
    // failure would short-circuit the remaining drops. The result is true when all hundred
    // statements succeeded.
    for (int i = 0; i <= 99; ++i)
        ok = conexao.executa(QStringLiteral("drop database if exists ftp") + ZerosEsquerda(i, 2)) && ok;
    return ok;
}

// Joins the name shown to the user, the tables behind it and the tag written to the log. The names
// are matched as text with the ticked items and with OrdemCopiaEnvioMatriz, so a spelling has to
// change in all of these places together. The list is static, which keeps the returned reference
// valid.
const QList<ItemEnvioMatriz>& ItensEnvioMatriz() {
    static const QList<ItemEnvioMatriz> itens = {
        {QStringLiteral("Cliente"), {QStringLiteral("cliente")}, QStringLiteral("[Cliente]")},
        {QStringLiteral("Estoque"), {QStringLiteral("estoque")}, QStringLiteral("[Estoque]")},
        {QStringLiteral("Forma de Pagamento"), {QStringLiteral("formapag")}, QStringLiteral("[Forma de Pagamento]")},
        {QStringLiteral("Grupo de Estoque"), {QStringLiteral("grupo")}, QStringLiteral("[Grupo de Estoque]")},
        {QStringLiteral("Movimento de Estoque"), {QStringLiteral("venda"), QStringLiteral("vendadet")},
         QStringLiteral("[Moviemento de Estoque]")},
        {QStringLiteral("Sub-Grupo de Estoque"), {QStringLiteral("subgrupo")}, QStringLiteral("[Sub Grupo de Estoque]")},
        {QStringLiteral("Vendedor"), {QStringLiteral("vendedor")}, QStringLiteral("[Vendedor]")},
        {QStringLiteral("Movimento Financeiro"), {QStringLiteral("recpag")}, QStringLiteral("[RecPag]")},
        {QStringLiteral("Fornecedor"), {QStringLiteral("fornec")}, QStringLiteral("[Fornecedor]")},
        {QStringLiteral("Alteração de Preço"), {QStringLiteral("precos")}, QStringLiteral("[Preços]")},
    };
    return itens;
}

// MatrizEnviarFilial walks this list, not ItensEnvioMatriz, so an item missing here would not be
// copied even when ticked. The order also fixes the order of the tags in the log line.
const QStringList& OrdemCopiaEnvioMatriz() {
    static const QStringList ordem = {
        QStringLiteral("Movimento Financeiro"), QStringLiteral("Cliente"),  QStringLiteral("Fornecedor"),
        QStringLiteral("Estoque"),              QStringLiteral("Forma de Pagamento"), QStringLiteral("Vendedor"),
        QStringLiteral("Alteração de Preço"),   QStringLiteral("Grupo de Estoque"),   QStringLiteral("Sub-Grupo de Estoque"),
        QStringLiteral("Movimento de Estoque"),
    };
    return ordem;
}

// The closing slash is part of the result, because callers append a file name directly.
QString PastaEnvioIntercambio() {
    return JuntaCaminho(PastaPrograma(), QStringLiteral("internet/enviar")) + u'/';
}

namespace {

// Progress is optional: with no main window the exchange runs on without showing it.
void Aviso(const QString& texto) {
    if (FormProceda) FormProceda->MostrarAvisoProcesso(texto);
}

const QString TextoIntercambioEmAndamento =
    QStringLiteral("Já existe um intercâmbio de dados em andamento neste servidor, aguarde !!!");

// An exchange's hold on the server: the exchange lock, the leftovers of
// earlier exchanges dropped under it, and (when asked) a work database of
// its own that goes whatever way the exchange ends.
class SessaoIntercambio {
public:
    // Members are initialised in declaration order, so the lock has been tried before this body
    // runs. Each early return with ok_ still false means refusal, and the caller has to test ok()
    // before touching the server.
    SessaoIntercambio(Conexao& rede, bool comTrabalho) : rede_(rede), trava_(rede) {
        if (!trava_.obtida()) {
            erro = TextoIntercambioEmAndamento;
            Mensagem(erro, QStringLiteral("Atenção"), QStringLiteral("OK"));
            return;
        }
        // A leftover not dropped takes no part: the work database is made
        // afresh under a free name.  It is logged for the support.
        if (!LimparDiretorio(rede_))
            RegistraLog(QStringLiteral("Intercâmbio"),
                        QStringLiteral("bancos de intercâmbio antigos não apagados: ") + rede_.erro().mensagem);
        // The receiving runs that work in captura need the lock and the cleaning but no ftpNN
        // database of their own; trabalho() then stays empty.
        if (!comTrabalho) {
            ok_ = true;
            return;
        }
        trabalho_ = CriaBancoTrabalho(rede_);
        if (trabalho_.isEmpty()) erro = rede_.erro().mensagem;
        ok_ = !trabalho_.isEmpty();
    }
    // The body runs before the members are destroyed, so the work database is dropped while trava_
    // still holds the lock. Dropped after the release, it could meet the cleaning of the next
    // exchange.
    ~SessaoIntercambio() {
        if (!trabalho_.isEmpty()) rede_.executa(QStringLiteral("drop database if exists ") + trabalho_);
    }
    // A copy would drop the same work database and release the same lock a second time, while the
    // first owner is still at work.
    SessaoIntercambio(const SessaoIntercambio&) = delete;
    SessaoIntercambio& operator=(const SessaoIntercambio&) = delete;
    bool ok() const { return ok_; }
    const QString& trabalho() const { return trabalho_; }
    // A table of the work database, "ftpNN.ftp<tabela>".
    QString ftp(const QString& tabela) const { return trabalho_ + QStringLiteral(".ftp") + tabela; }
    QString erro;

private:
    // Borrowed, not owned: the connection must outlive the session, whose destructor still runs
    // statements on it.
    Conexao& rede_;
    TravaIntercambio trava_;
    QString trabalho_;
    // Starts false, so that the paths that leave the constructor early report failure without
    // having to say so.
    bool ok_ = false;
};

// A shared table copied whole into the work database as ftp<tabela>; a table
// this server does not have is left out.
void CopiaParaTrabalho(Conexao& rede, const SessaoIntercambio& s, const QString& tabela) {
    const QString origem = rede.banco();
    // The table name comes without the prefix in the shared database and gains "ftp" in the copy,
    // so both names are seldom confused: venda becomes ftpNN.ftpvenda.
    if (!TabelaExiste(rede, origem, tabela)) return;
    // "create table ... like" gives the copy the same columns in the same order, which is what
    // lets the insert use a plain "select *". The insert depends on the create, since without the
    // new table it could only fail. Filtering comes later, on the copy, so the shared rows are not
    // touched.
    if (Executa(rede, QStringLiteral("create table ") + s.ftp(tabela) + QStringLiteral(" like ") + origem + u'.' + tabela))
        Executa(rede, QStringLiteral("insert into ") + s.ftp(tabela) + QStringLiteral(" select * from ") + origem + u'.' + tabela);
}

// The lines of the headers kept in the work database, by their header, not
// by a date of their own.
void CopiaDetalhes(Conexao& rede, const SessaoIntercambio& s, const QString& cabecalho, const QString& detalhe) {
    // Run it once the header copy has been trimmed and the line copy emptied: the join then brings
    // exactly the lines of the documents that remain. If header 120 stays, all lines with its
    // Empresa and Numero come, even one dated outside the period.
    Executa(rede, QStringLiteral("insert into ") + s.ftp(detalhe) + QStringLiteral(" select d.* from ") + rede.banco() + u'.' +
                      detalhe + QStringLiteral(" d join ") + s.ftp(cabecalho) +
                      QStringLiteral(" v on d.Empresa=v.Empresa and d.Numero=v.Numero"));
}

// The upload of a package to the account's root, with the message of a
// failed one.
bool PublicaPacote(const QString& pasta, const QString& codigo, const ContaFtp& conta) {
    // The remote name is built from the same code the receiver computes from the company name; the
    // local file is found in the folder passed in.
    const bool ok =
        EnviaArquivoNuvem(pasta, QStringLiteral("/"), codigo + QStringLiteral(".zip"), conta.host, conta.usuario, conta.senha);
    if (!ok) Mensagem(QStringLiteral("Não foi possível enviar, verifique!"), QStringLiteral("Atenção"), QStringLiteral("OK"));
    return ok;
}

// The members that exist, dumped and zipped as <code>.zip in the outgoing
// folder (an older package of that name goes first).
bool MontaPacote(Conexao& rede, const SessaoIntercambio& s, const QString& codigo, const QStringList& ordem,
                 const QString& operacao, ResultadoEnvio& r) {
    Aviso(QStringLiteral("Comprimindo Arquivos"));
    // Folder and code must match what PublicaPacote is given afterwards, because the upload
    // rebuilds the file name from them instead of reading r.zip.
    const QString pasta = PastaEnvioIntercambio();
    QDir().mkpath(pasta);
    r.zip = pasta + codigo + QStringLiteral(".zip");
    QFile::remove(r.zip);
    // Empacota has already removed a half-made zip when it fails, so what is left to do here is to
    // log the reason, which the caller also finds in r.erro.
    const bool ok = Empacota(rede, s.trabalho(), ordem, pasta, r);
    Aviso(QString());
    if (!ok) RegistraLog(operacao, r.erro);
    return ok;
}

}  // namespace

// Head office to branches. The ticked items are copied whole, sales and receivables are trimmed to
// the period, and the rest travels complete. Every return after the session opens drops the work
// database through the destructor. A refusal by the user comes back as desistiu, a failure as ok
// false.
ResultadoEnvio MatrizEnviarFilial(Conexao& rede, const PedidoEnvioMatriz& pedido) {
    ResultadoEnvio r;
    SessaoIntercambio sessao(rede, true);
    if (!sessao.ok()) {
        r.erro = sessao.erro;
        return r;
    }
    const QString& trabalho = sessao.trabalho();
    Aviso(QStringLiteral("Criando Arquivos que serão Enviados para Filiais"));
    auto ftp = [&](const QString& t) { return sessao.ftp(t); };

    // The ticked items' tables, in the copying order.
    for (const QString& nome : OrdemCopiaEnvioMatriz()) {
        // Ticks are looked up by name, so the order in which the user ticked them has no
        // influence.
        if (!pedido.itensMarcados.contains(nome)) continue;
        for (const ItemEnvioMatriz& item : ItensEnvioMatriz()) {
            if (item.item != nome) continue;
            for (const QString& t : item.tabelas) CopiaParaTrabalho(rede, sessao, t);
            // The tag is added for a ticked item even if this server lacks its table;
            // CopiaParaTrabalho leaves such a table out silently. The log therefore tells what was
            // asked for, and r.membros what was packed.
            r.tags += item.tag;
        }
    }

    Aviso(QStringLiteral("Apagando os Registros fora do Período Específicado"));
    const QString inicio = DataSqlDe(pedido.inicio), fim = DataSqlDe(pedido.fim);
    // No ftpvenda means the sales item was not ticked or the table is not there. The trimming and
    // the question about empty sales are then passed over.
    if (TabelaExiste(rede, trabalho, QStringLiteral("ftpvenda"))) {
        // The lines came over whole with their table. The copy is emptied here and refilled by
        // CopiaDetalhes after the headers are trimmed, so that lines follow their document and not
        // their own date.
        Executa(rede, QStringLiteral("delete from ") + ftp(QStringLiteral("vendadet")));
        // Both limits belong to the period: for the 1st to the 31st, rows dated on those two days
        // stay, and the strict comparisons remove what lies before or after.
        Executa(rede, QStringLiteral("delete from ") + ftp(QStringLiteral("venda")) + QStringLiteral(" where Data>") + fim +
                          QStringLiteral(" or Data<") + inicio);
        if (Valor(rede, QStringLiteral("select count(*) from ") + ftp(QStringLiteral("venda"))).toLongLong() == 0) {
            Aviso(QString());
            // The caller decides whether a package without sales still goes. With no callback set
            // the answer counts as no, and the run ends before anything is zipped. When the answer
            // is yes, the line table just stays empty.
            if (!pedido.enviaVendaVazia || !pedido.enviaVendaVazia()) {
                r.desistiu = true;
                return r;
            }
        } else {
            Aviso(QStringLiteral("Preparando Produtos Vendidos para Enviar para Filial"));
            CopiaDetalhes(rede, sessao, QStringLiteral("venda"), QStringLiteral("vendadet"));
        }
    }
    if (TabelaExiste(rede, trabalho, QStringLiteral("ftprecpag"))) {
        // A receivable stays when its document, due or payment date lies
        // in the period.
        const QString dentro = QStringLiteral(" between ") + inicio + QStringLiteral(" and ") + fim;
        // Each test sits in coalesce(..., 0) because a null date makes "between" null, and "not
        // (null or 0 or 0)" is null too, so the row would not be deleted. With the coalesce, a row
        // unpaid and otherwise outside the period gives not (0 or 0 or 0), which is 1, and goes.
        Executa(rede, QStringLiteral("delete from ") + ftp(QStringLiteral("recpag")) + QStringLiteral(" where not (coalesce(DataDocumento") +
                          dentro + QStringLiteral(",0) or coalesce(DataVencimento") + dentro +
                          QStringLiteral(",0) or coalesce(DataPagamento") + dentro + QStringLiteral(",0))"));
    }

    const QString codigo = CodigoIntercambio(pedido.empresa);
    // Names without the "ftp" prefix, which Empacota puts in front. It lists all possible members;
    // those not copied are skipped there.
    static const QStringList ordemPacote = {
        QStringLiteral("cliente"), QStringLiteral("formapag"), QStringLiteral("precos"),   QStringLiteral("estoque"),
        QStringLiteral("grupo"),   QStringLiteral("subgrupo"), QStringLiteral("vendedor"), QStringLiteral("fornec"),
        QStringLiteral("venda"),   QStringLiteral("vendadet"), QStringLiteral("recpag"),
    };
    if (!MontaPacote(rede, sessao, codigo, ordemPacote, QStringLiteral("Matriz Enviar"), r)) return r;
    RegistraLog(QStringLiteral("Matriz Enviar"), QStringLiteral("Enviando Início=") + pedido.inicio.toString(QStringLiteral("dd/MM/yyyy")) +
                                                     QStringLiteral(" Fim=") + pedido.fim.toString(QStringLiteral("dd/MM/yyyy")) +
                                                     QStringLiteral(" Arquivos FTP ") + r.tags);
    // Without an upload the zip left in the outgoing folder is the whole result and counts as
    // success. With one, success is that of the upload, and the zip stays on disk either way.
    r.ok = !pedido.enviar || PublicaPacote(PastaEnvioIntercambio(), codigo, pedido.conta);
    return r;
}

// Branch to head office. It follows the same steps as the head office's package, but the tables
// are a fixed set and the copies are cut down to this company as well as to the period. The
// receiver filters again by the same company code, so both have to derive it through
// CodigoIntercambio.
ResultadoEnvio FilialEnviarMatriz(Conexao& rede, const PedidoEnvioFilial& pedido) {
    ResultadoEnvio r;
    SessaoIntercambio sessao(rede, true);
    if (!sessao.ok()) {
        r.erro = sessao.erro;
        return r;
    }
    const QString codigo = CodigoIntercambio(pedido.empresa);
    const QString& trabalho = sessao.trabalho();
    Aviso(QStringLiteral("Criando Arquivos que serão Enviados para Matriz"));
    auto ftp = [&](const QString& t) { return sessao.ftp(t); };
    // The log is kept in one table per month, named "lg" plus two digits of month and four of
    // year. The name follows today's month, not the period asked for.
    const QString log = QStringLiteral("lg") + QDate::currentDate().toString(QStringLiteral("MMyyyy"));
    for (const QString& t : {log, QStringLiteral("venda"), QStringLiteral("vendadet"), QStringLiteral("recpag"),
                             QStringLiteral("cliente"), QStringLiteral("apurado"), QStringLiteral("apuradodet"),
                             QStringLiteral("caixa"), QStringLiteral("danfe"), QStringLiteral("os"), QStringLiteral("osdet")})
        CopiaParaTrabalho(rede, sessao, t);

    // Only the branch's own rows of the period go; the company name is data
    // and goes through the quoting routine.
    const QString empresa = Aspas(codigo);
    const QString inicio = DataSqlDe(pedido.inicio), fim = DataSqlDe(pedido.fim);
    // The brackets matter, because the text is joined to others by "and" and "or". For a period of
    // the 1st to the 31st it yields (Data<'first' or Data>'last'), so the two limit days are
    // inside.
    auto fora = [&](const QString& coluna) {
        return QStringLiteral("(") + coluna + u'<' + inicio + QStringLiteral(" or ") + coluna + u'>' + fim + u')';
    };
    // The statements run from top to bottom. An entry with a null aviso shows no progress text of
    // its own; those two empty the line tables, which are refilled from the trimmed headers
    // further down.
    const struct {
        const char* aviso;
        QString sql;
    } filtros[] = {
        {"1/7 - Preparando Vendas para Enviar para Matriz",
         QStringLiteral("delete from ") + ftp(QStringLiteral("venda")) + QStringLiteral(" where Empresa<>") + empresa +
             QStringLiteral(" or ") + fora(QStringLiteral("Data"))},
        {nullptr, QStringLiteral("delete from ") + ftp(QStringLiteral("vendadet"))},
        // The receivables of this company only: the package must not carry
        // another company's accounts.
        {"2/7 - Preparando Contas a Receber para Enviar para Matriz",
         QStringLiteral("delete from ") + ftp(QStringLiteral("recpag")) + QStringLiteral(" where Empresa<>") + empresa +
             QStringLiteral(" or (") + fora(QStringLiteral("DataDocumento")) + QStringLiteral(" and (") +
             fora(QStringLiteral("DataPagamento")) + QStringLiteral(" or DataPagamento is null))")},
        {"3/7 - Preparando Cliente para Enviar para Matriz",
         QStringLiteral("delete from ") + ftp(QStringLiteral("cliente")) + QStringLiteral(" where Empresa<>") + empresa},
        {"4/7 - Preparando Apuração de Caixa para Enviar para Matriz",
         QStringLiteral("delete from ") + ftp(QStringLiteral("apurado")) + QStringLiteral(" where Empresa<>") + empresa +
             QStringLiteral(" or ") + fora(QStringLiteral("Data"))},
        {"Preparando Danfe para Enviar para Matriz",
         QStringLiteral("delete from ") + ftp(QStringLiteral("danfe")) + QStringLiteral(" where Empresa<>") + empresa +
             QStringLiteral(" or Datahora<'") + pedido.inicio.toString(QStringLiteral("yyyy-MM-dd")) +
             QStringLiteral(" 00:00:01' or Datahora>'") + pedido.fim.toString(QStringLiteral("yyyy-MM-dd")) +
             QStringLiteral(" 23:59:59'")},
        {"5/7 - Preparando Detalhe da Apuração de Caixa para Enviar para Matriz",
         QStringLiteral("delete from ") + ftp(QStringLiteral("apuradodet")) + QStringLiteral(" where Empresa<>") + empresa +
             QStringLiteral(" or ") + fora(QStringLiteral("Data"))},
        {"6/7 - Preparando Movimento do Caixa para Enviar para Matriz",
         QStringLiteral("delete from ") + ftp(QStringLiteral("caixa")) + QStringLiteral(" where Empresa<>") + empresa +
             QStringLiteral(" or ") + fora(QStringLiteral("DataEmissao"))},
        {"7/7 - Preparando Ordem de Serviço para Enviar para Matriz",
         QStringLiteral("delete from ") + ftp(QStringLiteral("os")) + QStringLiteral(" where Empresa<>") + empresa +
             QStringLiteral(" or ") + fora(QStringLiteral("Data"))},
        {nullptr, QStringLiteral("delete from ") + ftp(QStringLiteral("osdet"))},
    };
    for (const auto& f : filtros) {
        if (f.aviso) Aviso(QString::fromUtf8(f.aviso));
        // The table is read back out of the statement: in "delete from ftp07.ftpvenda where ..."
        // the third word is "ftp07.ftpvenda", and what follows the dot is "ftpvenda". New entries
        // must keep the form "delete from base.table", with single blanks, or the existence test
        // below looks for the wrong name.
        const QString tabela = f.sql.section(u' ', 2, 2).section(u'.', 1);
        // A table this branch does not have was not copied, and filtering it would just log an
        // error.
        if (TabelaExiste(rede, trabalho, tabela)) Executa(rede, f.sql);
    }
    // The question is put only when the sales table exists and the filter has left it without
    // rows; a branch with no such table goes on unasked.
    if (TabelaExiste(rede, trabalho, QStringLiteral("ftpvenda")) &&
        Valor(rede, QStringLiteral("select count(*) from ") + ftp(QStringLiteral("venda"))).toLongLong() == 0) {
        Aviso(QString());
        if (!pedido.enviaVendaVazia || !pedido.enviaVendaVazia()) {
            r.desistiu = true;
            return r;
        }
    }
    Aviso(QStringLiteral("Preparando Produtos Vendidos para Enviar para Matriz"));
    // This has to come after the header filters have run: the join takes its documents from the
    // trimmed ftpvenda, so run earlier it would bring in the lines of other companies and periods.
    if (TabelaExiste(rede, trabalho, QStringLiteral("ftpvendadet"))) CopiaDetalhes(rede, sessao, QStringLiteral("venda"), QStringLiteral("vendadet"));
    Aviso(QStringLiteral("Preparando Serviços para Enviar para Matriz"));
    // Service orders work like sales: osdet was emptied above and now receives the lines of the
    // orders that stayed in ftpos.
    if (TabelaExiste(rede, trabalho, QStringLiteral("ftposdet"))) CopiaDetalhes(rede, sessao, QStringLiteral("os"), QStringLiteral("osdet"));

    // Not static, unlike the head office's list, because the name of the log table changes with
    // the month while the program may stay open.
    const QStringList ordemPacote = {
        QStringLiteral("cliente"), QStringLiteral("venda"),  QStringLiteral("apurado"), QStringLiteral("apuradodet"),
        QStringLiteral("vendadet"), QStringLiteral("os"),    QStringLiteral("osdet"),   QStringLiteral("recpag"),
        QStringLiteral("caixa"),   QStringLiteral("danfe"),  log,
    };
    if (!MontaPacote(rede, sessao, codigo, ordemPacote, QStringLiteral("Filial Enviar"), r)) return r;
    // ok means the package is made and, when an upload was asked for, that it arrived. A failed
    // upload has already been shown to the user by PublicaPacote.
    r.ok = !pedido.enviar || PublicaPacote(PastaEnvioIntercambio(), codigo, pedido.conta);
    return r;
}

// ---- receiving ------------------------------------------------------------------------------------

namespace {

QString PastaRecebidoIntercambio() { return JuntaCaminho(PastaPrograma(), QStringLiteral("internet/recebido")) + u'/'; }

// The target's columns but recno that the received table also has, in the
// target's order: rows get new recno values on this side.
QString ColunasComuns(Conexao& c, const QString& banco, const QString& tabela, const QString& bancoOrigem,
                      const QString& origem, bool comRecno = false) {
    // Each side's constants in the WHERE: only there does the server narrow
    // an information_schema table to one table instead of opening them all.
    return Valor(c, QStringLiteral("select group_concat(lower(d.column_name) order by d.ordinal_position) from "
                                   "information_schema.columns d join information_schema.columns o"
                                   " on lower(o.column_name)=lower(d.column_name) where o.table_schema=") +
                        Aspas(bancoOrigem) + QStringLiteral(" and o.table_name=") + Aspas(origem) +
                        QStringLiteral(" and d.table_schema=") + Aspas(banco) +
                        QStringLiteral(" and d.table_name=") + Aspas(tabela) +
                        (comRecno ? QString() : QStringLiteral(" and lower(d.column_name)<>'recno'")));
}

// "a,b" → "d.a,d.b": the columns of one side of a join.
QString ComAlias(const QString& colunas, const QString& alias) {
    // Plain splitting at commas is enough because the input is the list ColunasComuns builds from
    // column names. An empty list gives empty text.
    QStringList r;
    for (const QString& c : colunas.split(u',', Qt::SkipEmptyParts)) r << alias + u'.' + c;
    return r.join(u',');
}

// The counterpart of Executa for use inside a transaction body. The exception carries the server's
// message and the statement, taken before the rollback runs, and unwinds to ParteEmTransacao.
void ExecutaOuLanca(Conexao& c, const QString& sql) {
    if (!c.executa(sql)) throw std::runtime_error((c.erro().mensagem + QStringLiteral(" [") + sql + u']').toStdString());
}

// One part of a merge in one transaction: it stands whole or not at all.  A
// failure is rolled back and its reason handed back, to be logged after the
// rollback so that the log row survives it.
bool ParteEmTransacao(Conexao& rede, const std::function<void()>& corpo, QString* erro) {
    // The transaction object lives inside the try block, so by the time the handler copies the
    // message it has already been destroyed and the work undone. The body should stick to inserts,
    // updates, deletes and selects: MariaDB commits implicitly on statements such as create, drop
    // or truncate, and what ran before them could no longer be rolled back.
    try {
        Transacao t(rede);
        if (!t.iniciada()) throw std::runtime_error(rede.erro().mensagem.toStdString());
        corpo();
        // A refused commit is treated like a failed statement, so true means that the rows are
        // really stored.
        if (!t.confirma()) throw std::runtime_error(rede.erro().mensagem.toStdString());
        return true;
    } catch (const std::exception& e) {
        *erro = QString::fromStdString(e.what());
        return false;
    }
}

// Documents replaced by number, lines and all: the source's headers that
// the condition (on alias h) picks replace this side's of the same company
// and number, and their lines come by their header, whatever their own date.
// Answers the products of the lines brought in.
QStringList SubstituiDocumentos(Conexao& rede, const QString& D, const QString& H, const QString& T, const QString& fonteH,
                                const QString& fonteT, const QString& condicaoH, const QString& CH, const QString& CT) {
    // One text for both deletes, the line insert and the product query keeps them on the same
    // documents. It supplies alias h and the where clause, so the statements put in front of it
    // must name their own table d.
    const QString junta = QStringLiteral(" h on d.Numero=h.Numero and d.Empresa=h.Empresa where ") + condicaoH;
    // The lines are found through the incoming header, not through this side's header, so lines
    // left here without a header are replaced too. Both deletes come before the inserts; run
    // later, they would match the rows just brought in.
    ExecutaOuLanca(rede, QStringLiteral("delete d from ") + D + u'.' + T + QStringLiteral(" d join ") + fonteH + junta);
    ExecutaOuLanca(rede, QStringLiteral("delete d from ") + D + u'.' + H + QStringLiteral(" d join ") + fonteH + junta);
    // The columns are named on both sides because the two tables may differ in order or in extra
    // columns. CH comes from the caller, who decides whether recno is part of it.
    ExecutaOuLanca(rede, QStringLiteral("insert into ") + D + u'.' + H + QStringLiteral(" (") + CH + QStringLiteral(") select ") +
                             ComAlias(CH, QStringLiteral("h")) + QStringLiteral(" from ") + fonteH + QStringLiteral(" h where ") +
                             condicaoH);
    ExecutaOuLanca(rede, QStringLiteral("insert into ") + D + u'.' + T + QStringLiteral(" (") + CT + QStringLiteral(") select ") +
                             ComAlias(CT, QStringLiteral("d")) + QStringLiteral(" from ") + fonteT + QStringLiteral(" d join ") +
                             fonteH + junta);
    // Read from the source, so it covers products arriving with the new lines. A product that
    // occurred only in the replaced lines is not in this list.
    return ValoresSql(QStringLiteral("select distinct d.codigo from ") + fonteT + QStringLiteral(" d join ") + fonteH + junta, &rede);
}

// The received cash closings (picked by the condition on alias h) replace
// this side's of the same operator, day, register and company, signed by a
// supervisor or not, with their details.
void SubstituiApuracao(Conexao& rede, const QString& D, const QString& fonteA, const QString& fonteD, const QString& condicaoH,
                       const QString& CA, const QString& CD) {
    // A closing has no number of its own to match by, so operator, day, register and company
    // together form the key. The text ends in the condition on h and serves both deletes and the
    // detail insert.
    const QString chave = QStringLiteral(" d join ") + fonteA +
                          QStringLiteral(" h on d.operador=h.operador and d.data=h.data and d.NumeroCaixa=h.NumeroCaixa and "
                                         "d.Empresa=h.Empresa where ") +
                          condicaoH;
    // Old rows leave before new ones enter, because the same key would match the incoming rows as
    // well.
    ExecutaOuLanca(rede, QStringLiteral("delete d from ") + D + QStringLiteral(".apuradodet") + chave);
    ExecutaOuLanca(rede, QStringLiteral("delete d from ") + D + QStringLiteral(".apurado") + chave);
    ExecutaOuLanca(rede, QStringLiteral("insert into ") + D + QStringLiteral(".apurado (") + CA + QStringLiteral(") select ") +
                             ComAlias(CA, QStringLiteral("h")) + QStringLiteral(" from ") + fonteA + QStringLiteral(" h where ") +
                             condicaoH);
    // Details are inserted when the source has a detail table and shares columns with this side;
    // an empty column list would make the insert invalid and roll back the closing with it.
    if (!fonteD.isEmpty() && !CD.isEmpty())
        ExecutaOuLanca(rede, QStringLiteral("insert into ") + D + QStringLiteral(".apuradodet (") + CD + QStringLiteral(") select ") +
                                 ComAlias(CD, QStringLiteral("d")) + QStringLiteral(" from ") + fonteD + chave);
}

// The balances of the products moved, recounted one by one between the two
// log lines of the recount.
void RecontaProdutos(QStringList codigos, const QString& empresa, const QString& operacao, const QString& linha) {
    // Called after the merge transactions are closed, so the recount reads stored rows. It takes
    // the list by value, since it removes duplicates from it.
    Aviso(QStringLiteral("Contando Estoque de [") + empresa + u']');
    RegistraLog(operacao, linha);
    const QDateTime inicio = AgoraDatas();
    // A product sold and also used in a service order arrives twice but needs one recount.
    codigos.removeDuplicates();
    for (const QString& codigo : codigos) {
        // Guarded product by product, so one that cannot be counted is logged and the rest still
        // get their turn.
        try {
            // The balance itself is not wanted here: a recount shows or logs
            // what failed in it, and the next recount of the product repeats it.
            static_cast<void>(SaldoEstoque(codigo, empresa, false, false));
        } catch (const std::exception& e) {
            RegistraLog(operacao, QString::fromStdString(e.what()));
        }
    }
    RegistraLog(operacao, linha + QStringLiteral(" ( Duração=") + TempoDecorrido(inicio) + u')');
}

// The members of a package ("<member>.sql") loaded into the database with
// the mariadb client, the account in a 0600 option file.  `quem` names the
// sender in the messages ("da filial [LOJA SUL]").
bool CarregaPacote(Conexao& rede, const QString& zip, const QString& banco, const QString& quem, QString* erro) {
    // The package is unpacked into a directory of its own below the receiving folder.
    // QTemporaryDir deletes it with its contents on every return, so neither dumps nor the option
    // file stay behind.
    QDir().mkpath(PastaRecebidoIntercambio());
    QTemporaryDir pasta(QDir(PastaRecebidoIntercambio()).filePath(QStringLiteral("pacote-XXXXXX")));
    if (!pasta.isValid() || ExtraiZip(zip, pasta.path()) < 0) {
        *erro = QStringLiteral("Não foi possível abrir o pacote ") + quem + QStringLiteral(" !!!");
        return false;
    }
    // Members load in name order. The order does not matter to the merge, which starts after the
    // whole package is in.
    const QStringList dumps = QDir(pasta.path()).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    const QStringList brutos = QDir(pasta.path()).entryList({QStringLiteral("*.frm"), QStringLiteral("*.myd"),
                                                             QStringLiteral("*.myi")},
                                                            QDir::Files);
    // Raw table files and no dump mean a package that cannot be fed to the client. Answering with
    // its own message tells the user what to ask the sender for. If at least one dump is present,
    // the raw files are ignored.
    if (dumps.isEmpty() && !brutos.isEmpty()) {
        *erro = QStringLiteral("O pacote ") + quem +
                QStringLiteral(" é de uma versão antiga (arquivos de tabela), peça que seja enviado novamente pela versão "
                               "atual. Nada foi incorporado !!!");
        return false;
    }
    const QString cliente = QFileInfo(ProgramaClienteMariaDb).isAbsolute()
                                ? ProgramaClienteMariaDb
                                : QStandardPaths::findExecutable(ProgramaClienteMariaDb);
    const bool porSocket = !rede.socket().isEmpty() && (rede.host().isEmpty() || rede.host() == u"localhost");
    // Every member is fed to its own run of the client. The first failure ends the load and leaves
    // the members before it in the target database, which is why the callers merge nothing after a
    // false.
    for (const QString& d : dumps) {
        QFile f(QDir(pasta.path()).filePath(d));
        OpcoesProcesso op;
        op.tempoLimiteMs = 30 * 60 * 1000;
        // The file is read whole into memory and handed to the client as standard input, so the
        // size of the largest dump bounds the memory needed.
        if (f.open(QIODevice::ReadOnly)) op.entrada = f.readAll();
        ArquivoOpcoesMariaDb conta(rede.usuario(), rede.senha(), porSocket ? rede.socket() : QString(),
                                   porSocket ? QString() : rede.host(), porSocket ? 0 : rede.porta(), pasta.path());
        // The target database is the client's argument. The dumps name no database themselves, so
        // this alone decides where the tables land.
        const ResultadoProcesso r = !cliente.isEmpty() && conta.valido()
                                        ? ExecutaProcesso(cliente, {conta.argumento(), banco}, op)
                                        : ResultadoProcesso{};
        // The message names the member as well as the reason, since a package holds several and
        // the user sees just this text.
        if (!r.sucesso()) {
            *erro = QStringLiteral("mariadb: ") + d + u' ' + QString::fromUtf8(r.erros).trimmed() + r.mensagemErro;
            return false;
        }
    }
    return true;
}

}  // namespace

bool CarregaPacoteCaptura(Conexao& rede, const QString& zip, const QString& filial, QString* erro) {
    // Starting from an empty captura keeps one branch's tables from being taken for the next
    // one's: a table missing from this package must look missing. The result of the drop is not
    // tested, because the create after it fails if the old database is still there.
    rede.executa(QStringLiteral("drop database if exists captura"));
    if (!rede.executa(QStringLiteral("create database captura"))) {
        *erro = rede.erro().mensagem;
        return false;
    }
    return CarregaPacote(rede, zip, QStringLiteral("captura"), QStringLiteral("da filial [") + filial + u']', erro);
}

// Expects the package already loaded in captura and the exchange lock held by the caller. The
// parts run one after another, each in its own transaction. A part that fails is named in
// rf.partesComFalha and the following ones still run. Products moved by sales and service orders
// are gathered on the way and recounted once at the end.
void IncorporaPacoteFilial(Conexao& rede, const QString& codigo, const QDate& inicio, const QDate& fim, ResultadoFilial& rf) {
    const QString D = rede.banco();
    // The company's name is data: quoted and escaped wherever it meets SQL.
    const QString X = Aspas(codigo);
    const QString I = DataSqlDe(inicio), F = DataSqlDe(fim);
    // Log rows carry a time of day, so they are limited by date and time. Against a bare date,
    // which means midnight, the last day's rows would fall outside.
    const QString I1 = u'\'' + inicio.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:01'");
    const QString F1 = u'\'' + fim.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59'");
    const QString L = QStringLiteral("lg") + QDate::currentDate().toString(QStringLiteral("MMyyyy"));
    const QString inicioTexto = inicio.toString(QStringLiteral("dd/MM/yyyy"));
    const QString fimTexto = fim.toString(QStringLiteral("dd/MM/yyyy"));
    const QString operacao = QStringLiteral("Capturar Internet");
    auto existeCaptura = [&](const QString& t) { return TabelaExiste(rede, QStringLiteral("captura"), t); };
    auto texto = [&](const QString& rotulo) {
        return QStringLiteral("Captura da Empresa=") + codigo + QStringLiteral(" Início=") + inicioTexto +
               QStringLiteral(" Fim=") + fimTexto + QStringLiteral(" Arquivo ") + rotulo;
    };
    // Computed per table from what really arrived, so a branch whose tables have fewer columns can
    // still be merged; columns it does not send take their default here.
    auto colunas = [&](const QString& tabela) {
        return ColunasComuns(rede, D, tabela, QStringLiteral("captura"), QStringLiteral("ftp") + tabela);
    };
    // One part: its check on the captured side, then its statements in one
    // transaction.  True when it ran and stands.
    auto parte = [&](const QString& rotulo, const QString& banner, const QString& verifica, bool registraVazio,
                     const std::function<void()>& corpo) {
        // Takes the captured table out of the check query: "select recno from captura.ftpcaixa
        // where ..." is cut after " from captura." and then at the first blank, leaving
        // "ftpcaixa". A check must therefore contain exactly that text and have a blank after the
        // table name.
        const QString tabela = verifica.section(QStringLiteral(" from captura."), 1).section(u' ', 0, 0);
        // The table's existence is asked first, since the check itself would be an SQL error on a
        // missing table. No row means nothing to merge: this side's rows stay as they are, because
        // the delete is not reached.
        if (!existeCaptura(tabela) || Valor(rede, verifica).isEmpty()) {
            // Sales and service orders pass false and are skipped quietly when the package has
            // none; the other parts leave a line in the log.
            if (registraVazio) RegistraLog(operacao, QStringLiteral("Arquivo Origem Vazio, ") + texto(rotulo));
            return false;
        }
        Aviso(banner);
        RegistraLog(operacao, texto(rotulo));
        const QDateTime inicioParte = AgoraDatas();
        QString erro;
        // The log rows are written before and after this call, outside the transaction, so they
        // survive a rollback.
        if (!ParteEmTransacao(rede, corpo, &erro)) {
            rf.partesComFalha << rotulo;
            RegistraLog(operacao, texto(rotulo) + QStringLiteral(" não incorporado: ") + erro);
            return false;
        }
        RegistraLog(operacao, texto(rotulo) + QStringLiteral(" ( Duração=") + TempoDecorrido(inicioParte) + u')');
        return true;
    };
    // The same condition picks what is deleted here and what is copied from captura, so no row
    // outside the company and period asked for is touched. It is used without alias on both
    // tables, and the columns it names have to exist on both sides.
    auto substitui = [&](const QString& tabela, const QString& condicao) {
        const QString C = colunas(tabela);
        ExecutaOuLanca(rede, QStringLiteral("delete from ") + D + u'.' + tabela + QStringLiteral(" where ") + condicao);
        ExecutaOuLanca(rede, QStringLiteral("insert into ") + D + u'.' + tabela + QStringLiteral(" (") + C +
                                 QStringLiteral(") select ") + C + QStringLiteral(" from captura.ftp") + tabela +
                                 QStringLiteral(" where ") + condicao);
    };
    const QString periodoCaixa = QStringLiteral("DataEmissao>=") + I + QStringLiteral(" and DataEmissao<=") + F +
                                 QStringLiteral(" and Empresa=") + X;
    parte(QStringLiteral("[Caixa]"), QStringLiteral("Incorporando Movimento de Caixa"),
          QStringLiteral("select recno from captura.ftpcaixa where empresa=") + X + QStringLiteral(" and DataEmissao>=") + I +
              QStringLiteral(" and DataEmissao<=") + F + QStringLiteral(" limit 0,1"),
          true, [&] { substitui(QStringLiteral("caixa"), periodoCaixa); });
    // The month's log table is not created by the exchange. If this side has none yet, the part is
    // left out, since there is nothing to insert into.
    if (TabelaExiste(rede, D, L))
        parte(u'[' + L + u']', QStringLiteral("Incorporando Log [") + L + u']',
              QStringLiteral("select data from captura.ftp") + L + QStringLiteral(" where empresa=") + X + QStringLiteral(" limit 0,1"),
              true, [&] {
                  substitui(L, QStringLiteral("Empresa=") + X + QStringLiteral(" and Data>=") + I1 + QStringLiteral(" and Data<=") + F1);
              });
    parte(QStringLiteral("[Financeiro]"), QStringLiteral("Incorporando Financeiro"),
          QStringLiteral("select recno from captura.ftprecpag where empresa=") + X + QStringLiteral(" limit 0,1"), true, [&] {
              const QString C = colunas(QStringLiteral("recpag"));
              Consulta recebidos(&rede);
              // A receivable qualifies by its document date or by its payment date. One issued
              // before the period but paid within it is included, so the payment reaches this
              // side.
              recebidos.setSql(QStringLiteral("select recno,Documento,datadocumento,cliente,datapagamento from "
                                              "captura.ftprecpag where Empresa=") +
                               X + QStringLiteral(" and ((datadocumento>=") + I + QStringLiteral(" and datadocumento<=") + F +
                               QStringLiteral(") or (DataPagamento>=") + I + QStringLiteral(" and datapagamento<=") + F +
                               QStringLiteral("))"));
              // An exception is the way out of a part: leaving the body normally after a failed
              // read would commit and count the part as merged.
              if (!recebidos.abre()) throw std::runtime_error(rede.erro().mensagem.toStdString());
              for (recebidos.primeiro(); !recebidos.eof(); recebidos.proximo()) {
                  Consulta existente(&rede);
                  // The row is looked up by document, document date, client and company. The
                  // captured recno cannot serve, because rows get new numbers on this side.
                  existente.setSql(QStringLiteral("select recno,datapagamento from ") + D +
                                   QStringLiteral(".recpag where Documento=") +
                                   Aspas(TiraCaracteresSql(recebidos.campo(u"Documento").comoTextoSql().trimmed())) +
                                   QStringLiteral(" and datadocumento=") +
                                   Aspas(recebidos.campo(u"datadocumento").comoTextoSql()) + QStringLiteral(" and Cliente=") +
                                   Aspas(recebidos.campo(u"cliente").comoTextoSql()) + QStringLiteral(" and Empresa=") + X +
                                   QStringLiteral(" limit 1"));
                  if (!existente.abre()) throw std::runtime_error(rede.erro().mensagem.toStdString());
                  if (!existente.vazio()) {
                      // Settled here: the head office's row stands.
                      if (!existente.campo(u"datapagamento").comoTextoSql().trimmed().isEmpty()) continue;
                      ExecutaOuLanca(rede, QStringLiteral("delete from ") + D + QStringLiteral(".recpag where recno=") +
                                               Aspas(existente.campo(u"recno").comoTextoSql()));
                  }
                  ExecutaOuLanca(rede, QStringLiteral("insert into ") + D + QStringLiteral(".recpag (") + C +
                                           QStringLiteral(") select ") + C +
                                           QStringLiteral(" from captura.ftprecpag where recno=") +
                                           Aspas(recebidos.campo(u"recno").comoTextoSql()));
              }
          });
    parte(QStringLiteral("[Clientes]"), QStringLiteral("Incorporando Clientes"),
          QStringLiteral("select recno from captura.ftpcliente where empresa=") + X + QStringLiteral(" limit 0,1"), true, [&] {
              // Clients without a fantasia are taken out of the captured copy first, so the insert
              // that follows does not bring them over.
              ExecutaOuLanca(rede, QStringLiteral("delete from captura.ftpcliente where fantasia is null"));
              substitui(QStringLiteral("cliente"), QStringLiteral("Empresa=") + X);
          });
    parte(QStringLiteral("[Fornecedor]"), QStringLiteral("Incorporando Fornecedores"),
          QStringLiteral("select recno from captura.ftpfornec where empresa=") + X + QStringLiteral(" limit 0,1"), true,
          [&] { substitui(QStringLiteral("fornec"), QStringLiteral("Empresa=") + X); });
    // Collects products across sales and service orders, so that the recount runs once after both.
    QStringList movidos;
    // Written with alias h, as SubstituiDocumentos and SubstituiApuracao expect for the incoming
    // header. Lines and details have no date condition of their own.
    const QString periodoH =
        QStringLiteral("h.Empresa=") + X + QStringLiteral(" and h.Data>=") + I + QStringLiteral(" and h.Data<=") + F;
    // Sales and service orders share the same header and line layout, so one body serves both. H
    // and T are copied into the lambda by name because structured bindings cannot be captured
    // directly before C++20.
    for (const auto& [H, T, rotulo, banner] :
         {std::tuple{QStringLiteral("venda"), QStringLiteral("vendadet"), QStringLiteral("[Vendas]"), QStringLiteral("Incorporando Vendas")},
          std::tuple{QStringLiteral("os"), QStringLiteral("osdet"), QStringLiteral("[Ordem de Serviço]"),
                     QStringLiteral("Incorporando Ordem de Serviço")}}) {
        QStringList produtos;
        // False covers both an absent source and a rolled-back part. The products are added only
        // on true, since a body whose commit failed has already filled the list for documents that
        // did not stay.
        const bool ficou =
            parte(rotulo, banner,
                  QStringLiteral("select recno from captura.ftp") + H + QStringLiteral(" where Empresa=") + X +
                      QStringLiteral(" and Data>=") + I + QStringLiteral(" and Data<=") + F + QStringLiteral(" limit 0,1"),
                  false, [&, H = H, T = T] {
                      produtos = SubstituiDocumentos(rede, D, H, T, QStringLiteral("captura.ftp") + H, QStringLiteral("captura.ftp") + T,
                                                     periodoH, colunas(H), colunas(T));
                  });
        if (ficou) movidos += produtos;
    }
    parte(QStringLiteral("[Apuração de Caixa]"), QStringLiteral("Incorporando Apuração de Caixa"),
          QStringLiteral("select recno from captura.ftpapurado where empresa=") + X + QStringLiteral(" and data>=") + I +
              QStringLiteral(" and data<=") + F + QStringLiteral(" limit 0,1"),
          true, [&] {
              // The detail table is looked for separately because a package can hold closings
              // without it; the empty source name then tells SubstituiApuracao to insert no
              // details.
              SubstituiApuracao(rede, D, QStringLiteral("captura.ftpapurado"),
                                existeCaptura(QStringLiteral("ftpapuradodet")) ? QStringLiteral("captura.ftpapuradodet") : QString(),
                                periodoH, colunas(QStringLiteral("apurado")), colunas(QStringLiteral("apuradodet")));
          });
    // Comes after all parts, since a recount made between them would miss the movements of the
    // later ones.
    if (!movidos.isEmpty())
        RecontaProdutos(movidos, codigo, operacao,
                        QStringLiteral("Contando Estoque da Empresa=") + codigo + QStringLiteral(" Início=") + inicioTexto +
                            QStringLiteral(" Fim=") + fimTexto);
}

// Branches are handled one at a time through the single captura database. One that fails to arrive
// or to load gets its reason in rf.erro and the loop goes on with the next. The closing message
// sums up all of them. An empty result list means that the run did not start.
QList<ResultadoFilial> MatrizReceberFilial(Conexao& rede, const PedidoRecebeMatriz& pedido) {
    QList<ResultadoFilial> resultados;
    SessaoIntercambio sessao(rede, false);
    if (!sessao.ok()) return resultados;
    QStringList filiais = pedido.filiais;
    if (filiais.isEmpty()) {
        Mensagem(QStringLiteral("Você não definiu a Empresa que vai receber os Dados Verifique."), QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"), 0, 255);
        return resultados;
    }
    // Fixes the order of processing and of the results, independent of the order of selection and
    // of upper or lower case.
    filiais.sort(Qt::CaseInsensitive);
    const QString pasta = PastaRecebidoIntercambio();
    QDir().mkpath(pasta);
    const QDateTime inicioRecepcao = AgoraDatas();
    for (const QString& descricao : filiais) {
        ResultadoFilial rf;
        rf.filial = descricao;
        // Serves as the file name and then as the Empresa value for the merge, so a branch's rows
        // are found only if it stores its company under this same shortened form.
        const QString codigo = CodigoIntercambio(descricao);
        // The file fetched is the file unpacked, whatever the name's length.
        const QString arquivo = codigo + QStringLiteral(".zip");
        // A package left from an earlier run would pass the existence test below and be merged as
        // if it had just arrived.
        QFile::remove(pasta + arquivo);
        RecebeArquivoNuvem(pasta, QStringLiteral("/"), arquivo, pedido.conta.host, pedido.conta.usuario, pedido.conta.senha);
        // The presence of the file decides, not the return value of the download; this works
        // because the old file was removed first.
        if (!QFileInfo::exists(pasta + arquivo)) {
            rf.erro = QStringLiteral("Pacote da filial [") + descricao + QStringLiteral("] não encontrado na internet !!!");
            RegistraLog(QStringLiteral("Capturar Internet"), rf.erro);
            resultados << rf;
            continue;
        }
        Aviso(QStringLiteral("Descompactando Arquivos Recebidos"));
        QString erro;
        const bool carregou = CarregaPacoteCaptura(rede, pasta + arquivo, descricao, &erro);
        // The zip goes as soon as the load has ended, whether it worked or not. From here on the
        // data is read from captura.
        QFile::remove(pasta + arquivo);
        if (!carregou) {
            Aviso(QString());
            rf.erro = erro;
            RegistraLog(QStringLiteral("Capturar Internet"), erro);
            resultados << rf;
            continue;
        }
        IncorporaPacoteFilial(rede, codigo, pedido.inicio, pedido.fim, rf);
        // Dropped after the merge, so the branch's tables do not stay on the server until the next
        // exchange.
        rede.executa(QStringLiteral("drop database if exists captura"));
        Aviso(QString());
        // Says that the package arrived and loaded. Parts that failed to merge are listed in
        // partesComFalha, so a full success needs that list empty as well.
        rf.recebido = true;
        resultados << rf;
    }
    // Success only when every branch came in whole; otherwise what went wrong, branch by branch.
    QStringList problemas;
    for (const ResultadoFilial& rf : resultados) {
        // The two cases exclude each other: erro is set when nothing was merged at all,
        // partesComFalha when the merge ran but left parts out.
        if (!rf.erro.isEmpty()) problemas << rf.erro;
        else if (!rf.partesComFalha.isEmpty())
            problemas << QStringLiteral("Filial [") + rf.filial + QStringLiteral("] não incorporado: ") + rf.partesComFalha.join(QString());
    }
    if (problemas.isEmpty())
        Mensagem(QStringLiteral("Captura Internet concluída com Sucesso Duracao = ") + TempoDecorrido(inicioRecepcao) +
                     QStringLiteral(" !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, 32768);
    else
        Mensagem(QStringLiteral("Captura Internet concluída com problemas, verifique o Log:\n") + problemas.join(u'\n'),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, 255);
    return resultados;
}

// ---- branch receive ---------------------------------------------------------------------------------

ResultadoRecebeFilial FilialReceberMatriz(Conexao& rede, const PedidoRecebeFilial& pedido) {
    ResultadoRecebeFilial r;
    // Asks for a work database, because here the package is loaded into ftpNN and not into
    // captura. The session drops it at every return.
    SessaoIntercambio sessao(rede, true);
    if (!sessao.ok()) {
        r.erro = sessao.erro;
        return r;
    }
    const QString pasta = PastaRecebidoIntercambio();
    QDir().mkpath(pasta);
    // Cut and trimmed first, since this form also names the marker file and appears in the
    // messages; CodigoIntercambio then gives the package name the head office used for its upload.
    const QString matriz = pedido.matriz.left(8).trimmed();
    const QString arquivo = CodigoIntercambio(matriz) + QStringLiteral(".zip");
    // Without this, an old package could pass for the new one if the download brought nothing.
    QFile::remove(pasta + arquivo);
    // An empty marker file named after the head office is written before the download. Its
    // counterpart "Sucesso.db" is written at the end, when every part came in.
    GravaArquivoTexto(pasta + matriz + QStringLiteral(".db"), QString());
    if (!RecebeArquivoNuvem(pasta, QStringLiteral("/"), arquivo, pedido.conta.host, pedido.conta.usuario, pedido.conta.senha)) {
        r.erro = QStringLiteral("Operação abortada");
        Mensagem(r.erro, QString(), QStringLiteral("OK"));
        return r;
    }
    // What was fetched is what is unpacked.
    if (!QFileInfo::exists(pasta + arquivo)) {
        r.erro = QStringLiteral("Operação mal Sucedida, tente outra vez.");
        Mensagem(r.erro, QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, 255);
        return r;
    }
    Aviso(QStringLiteral("Descompactando Arquivos Recebidos"));
    // A load that stops halfway leaves this side untouched, because so far rows have gone only
    // into the work database.
    if (!CarregaPacote(rede, pasta + arquivo, sessao.trabalho(), QStringLiteral("da matriz [") + matriz + u']', &r.erro)) {
        Aviso(QString());
        RegistraLog(QStringLiteral("Filial Receber"), r.erro);
        Mensagem(r.erro, QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, 255);
        return r;
    }
    const QString D = rede.banco();
    const QString B = sessao.trabalho();
    const QString X = Aspas(pedido.filial.left(8).trimmed());
    // Takes the plain table name and adds the prefix the sender gave the members, as colunas does
    // for the received side.
    auto existe = [&](const QString& t) { return TabelaExiste(rede, B, QStringLiteral("ftp") + t); };
    auto colunas = [&](const QString& t) { return ColunasComuns(rede, D, t, B, QStringLiteral("ftp") + t); };
    // Unlike its namesake in the branch merge, it makes no check of its own: callers test that the
    // table is there. A failure is recorded and logged, and the run goes on with the next part.
    auto parte = [&](const QString& rotulo, const std::function<void()>& corpo) {
        // Added before the part runs, so the final log line lists the parts attempted, failed ones
        // included.
        r.partes += rotulo;
        QString erro;
        if (ParteEmTransacao(rede, corpo, &erro)) return;
        r.partesComFalha << rotulo;
        RegistraLog(QStringLiteral("Filial Receber"), rotulo + QStringLiteral(" não incorporado: ") + erro);
    };

    // Registers: replaced whole by the head office's, when the package
    // brings them with rows; products and sellers only of this branch.
    static const struct {
        const char* tabela;
        const char* rotulo;
        // True narrows the insert to this branch's Empresa. The delete before it has no condition
        // in either case and clears the whole table.
        bool daFilial;
    } cadastros[] = {
        {"estoque", "[Estoque]", true},          {"cliente", "[Cliente]", false},   {"formapag", "[Forma de Pagamento]", false},
        {"grupo", "[Grupo de Estoque]", false},  {"precos", "[Preços]", false},     {"subgrupo", "[SubGrupo de Estoque]", false},
        {"vendedor", "[Vendedor]", true},        {"fornec", "[Fornecedor]", false},
    };
    for (const auto& c : cadastros) {
        const QString t = QString::fromLatin1(c.tabela);
        // Both tests protect the register: the part begins with a delete without condition, so a
        // missing or empty received table must not reach it.
        if (!existe(t) || Valor(rede, QStringLiteral("select 1 from ") + sessao.ftp(t) + QStringLiteral(" limit 0,1")).isEmpty())
            continue;
        Aviso(QStringLiteral("Adicionando ") + t);
        parte(QString::fromUtf8(c.rotulo), [&] {
            const QString C = colunas(t);
            // A delete and not a truncate, because MariaDB commits on truncate and the register
            // could not be restored if the insert failed.
            ExecutaOuLanca(rede, QStringLiteral("delete from ") + D + u'.' + t);
            ExecutaOuLanca(rede, QStringLiteral("insert into ") + D + u'.' + t + QStringLiteral(" (") + C + QStringLiteral(") select ") +
                                     C + QStringLiteral(" from ") + sessao.ftp(t) +
                                     (c.daFilial ? QStringLiteral(" where Empresa=") + X : QString()));
        });
    }

    // Receivables: each replaces the first of this side's rows of the same
    // document, customer, history and company.
    if (existe(QStringLiteral("recpag"))) {
        Consulta recebidos(&rede);
        recebidos.setSql(QStringLiteral("select recno,Documento,Cliente,Historico,Empresa from ") + sessao.ftp(QStringLiteral("recpag")) +
                         QStringLiteral(" where Empresa=") + X);
        if (recebidos.abre() && !recebidos.vazio()) {
            Aviso(QStringLiteral("Adicionando recpag"));
            parte(QStringLiteral("[Financeiro]"), [&] {
                const QString C = colunas(QStringLiteral("recpag"));
                for (recebidos.primeiro(); !recebidos.eof(); recebidos.proximo()) {
                    // The lowest recno among the matching rows is chosen, so one received row
                    // removes at most one row here. If three rows match, the other two stay.
                    const QString mesmo = Valor(rede, QStringLiteral("select recno from ") + D + QStringLiteral(".recpag where Documento=") +
                                                          Aspas(recebidos.campo(u"Documento").comoTextoSql()) +
                                                          QStringLiteral(" and Cliente=") + Aspas(recebidos.campo(u"Cliente").comoTextoSql()) +
                                                          QStringLiteral(" and Historico=") +
                                                          Aspas(recebidos.campo(u"Historico").comoTextoSql()) +
                                                          QStringLiteral(" and Empresa=") + Aspas(recebidos.campo(u"Empresa").comoTextoSql()) +
                                                          QStringLiteral(" order by recno limit 1"));
                    if (!mesmo.isEmpty())
                        ExecutaOuLanca(rede, QStringLiteral("delete from ") + D + QStringLiteral(".recpag where recno=") + Aspas(mesmo));
                    // Copied by the received recno, which identifies the row in the work database;
                    // the column list leaves recno out, so the row gets a new number on this side.
                    ExecutaOuLanca(rede, QStringLiteral("insert into ") + D + QStringLiteral(".recpag (") + C + QStringLiteral(") select ") +
                                             C + QStringLiteral(" from ") + sessao.ftp(QStringLiteral("recpag")) +
                                             QStringLiteral(" where recno=") + Aspas(recebidos.campo(u"recno").comoTextoSql()));
                }
            });
        }
    }

    // Purchases and internal entries and exits of this branch: replaced by
    // number, lines and all.
    if (existe(QStringLiteral("venda"))) {
        Aviso(QStringLiteral("Adicionando venda"));
        // Lines and headers are replaced in one transaction, so a document is not left with its
        // old header and new lines if a statement fails.
        parte(QStringLiteral("[Compra, Entrada Interna, Saída Interna]"), [&] {
            // The received header sets both the company and the kinds of document. This side's
            // sales with other tipo values are not matched and stay.
            const QString junta = QStringLiteral(" h on d.Empresa=h.Empresa and d.Numero=h.Numero where h.Empresa=") + X +
                                  QStringLiteral(" and h.tipo in ('2','4','5')");
            const QString CH = colunas(QStringLiteral("venda"));
            // The lines are matched through the received header, so this side's header does not
            // have to exist for them to be replaced.
            ExecutaOuLanca(rede, QStringLiteral("delete d from ") + D + QStringLiteral(".vendadet d join ") +
                                     sessao.ftp(QStringLiteral("venda")) + junta);
            if (existe(QStringLiteral("vendadet"))) {
                const QString CT = colunas(QStringLiteral("vendadet"));
                ExecutaOuLanca(rede, QStringLiteral("insert into ") + D + QStringLiteral(".vendadet (") + CT + QStringLiteral(") select ") +
                                         ComAlias(CT, QStringLiteral("d")) + QStringLiteral(" from ") +
                                         sessao.ftp(QStringLiteral("vendadet")) + QStringLiteral(" d join ") +
                                         sessao.ftp(QStringLiteral("venda")) + junta);
            }
            ExecutaOuLanca(rede, QStringLiteral("delete d from ") + D + QStringLiteral(".venda d join ") +
                                     sessao.ftp(QStringLiteral("venda")) + junta);
            // The condition is written out again because junta carries a join to alias d, while
            // here the received headers stand alone.
            ExecutaOuLanca(rede, QStringLiteral("insert into ") + D + QStringLiteral(".venda (") + CH + QStringLiteral(") select ") +
                                     ComAlias(CH, QStringLiteral("h")) + QStringLiteral(" from ") + sessao.ftp(QStringLiteral("venda")) +
                                     QStringLiteral(" h where h.Empresa=") + X + QStringLiteral(" and h.tipo in ('2','4','5')"));
        });
    }
    Aviso(QString());
    RegistraLog(QStringLiteral("Filial Receber"), QStringLiteral("Filial Recebido FTP Início=") +
                                                      pedido.inicio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" Fim=") +
                                                      pedido.fim.toString(QStringLiteral("dd/MM/yyyy")) +
                                                      QStringLiteral(" Arquivos=") + r.partes);
    // Parts that were not in the package do not count against success; only those that ran and
    // were rolled back do.
    r.ok = r.partesComFalha.isEmpty();
    if (r.ok) {
        Mensagem(QStringLiteral("Sucesso na Recepção dos Arquivos Vindo da Matriz !!!"), QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"), 0, 32768);
        GravaArquivoTexto(pasta + QStringLiteral("Sucesso.db"), QString());
    } else {
        Mensagem(QStringLiteral("Recepção dos Arquivos Vindo da Matriz incompleta, não incorporado: ") + r.partesComFalha.join(QString()) +
                     QStringLiteral(". Verifique o Log !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, 255);
    }
    return r;
}

// ---- disk capture -----------------------------------------------------------------------------------

QString PastaLocalIntercambio() { return JuntaCaminho(PastaPrograma(), QStringLiteral("internet/local")) + u'/'; }

// The names identify the items in the user's selection and are compared as text with the constants
// below, in GuardaItensCaptura and in CapturarWinchester. A renamed entry has to change in all of
// them, or it would no longer be captured.
const QStringList& ItensCapturaDisco() {
    static const QStringList itens = {
        QStringLiteral("Apuração de Caixa"),
        QStringLiteral("Cadastro de Estoque"),
        QStringLiteral("Cliente"),
        QStringLiteral("Danfe"),
        QStringLiteral("Fornecedor"),
        QStringLiteral("Log de Atividades"),
        QStringLiteral("Movimento de Estoque"),
        QStringLiteral("Movimento de Estoque ( Entrada Interna + Compra )"),
        QStringLiteral("Movimento do Frente de Caixa"),
        QStringLiteral("Movimento Financeiro"),
        QStringLiteral("Ordem de Serviço e Orçamento"),
        QStringLiteral("Produtos com Alterações Cadastrais"),
    };
    return itens;
}

namespace {

// Names needed in more than one place are held as constants; the guard compares them with each
// other to find selections that exclude one another.
const QString ItemEstoque = QStringLiteral("Cadastro de Estoque");
const QString ItemPrecos = QStringLiteral("Produtos com Alterações Cadastrais");
const QString ItemMovimento = QStringLiteral("Movimento de Estoque");
const QString ItemCompras = QStringLiteral("Movimento de Estoque ( Entrada Interna + Compra )");

// Follows the month in which the period begins, whereas the exchange over the internet uses
// today's month. The guard and the capture both call it, so they look for the same file.
QString TabelaLogCaptura(const QDate& inicio) { return QStringLiteral("lg") + inicio.toString(QStringLiteral("MMyyyy")); }

// On disk a package bears the bare table name, without the "ftp" prefix, and so do the tables
// loaded from it.
bool ZipLocalExiste(const QString& tabela) {
    return QFileInfo::exists(PastaLocalIntercambio() + tabela + QStringLiteral(".zip"));
}

QString TextoZipAusente(const QString& tabela) {
    return QStringLiteral("Não foi encontrado o Arquivo [") + PastaLocalIntercambio() + tabela +
           QStringLiteral(".zip não será possível capturar !!!");
}

}  // namespace

// Checks a selection before the capture and changes neither files nor database. It answers with
// the messages to show and the items to untick, and leaves the unticking to the caller. The order
// of the tests matters, because each one looks at what the earlier ones left ticked.
GuardaCaptura GuardaItensCaptura(const QStringList& marcados, const QDate& inicio) {
    GuardaCaptura g;
    QStringList m = marcados;
    // Takes the item off the working copy, so later tests see it as unticked, and notes it once
    // for the caller even if it is rejected again.
    auto desmarca = [&](const QString& item) {
        m.removeAll(item);
        if (!g.desmarcar.contains(item)) g.desmarcar << item;
    };
    const QString L = TabelaLogCaptura(inicio);
    // All the zips listed for an item are needed here, although the capture itself insists only on
    // the first. Prices and stock movement are missing from the list because they have rules of
    // their own below.
    const QList<QPair<QString, QStringList>> exigidos = {
        {ItemEstoque, {QStringLiteral("estoque")}},
        {QStringLiteral("Apuração de Caixa"), {QStringLiteral("apurado"), QStringLiteral("apuradodet")}},
        {QStringLiteral("Cliente"), {QStringLiteral("cliente")}},
        {QStringLiteral("Fornecedor"), {QStringLiteral("fornec")}},
        {QStringLiteral("Log de Atividades"), {L}},
        {QStringLiteral("Movimento do Frente de Caixa"), {QStringLiteral("caixa")}},
        {QStringLiteral("Movimento Financeiro"), {QStringLiteral("recpag")}},
        {QStringLiteral("Ordem de Serviço e Orçamento"), {QStringLiteral("os"), QStringLiteral("osdet")}},
    };
    for (const auto& [item, zips] : exigidos) {
        for (const QString& zip : zips) {
            // An item already taken off is skipped. With apurado.zip and apuradodet.zip both
            // absent, the first is reported and the second produces no further message.
            if (!m.contains(item) || ZipLocalExiste(zip)) continue;
            g.mensagens << TextoZipAusente(zip);
            desmarca(item);
        }
    }
    // Tested after the files, so a register whose estoque.zip is missing has already been taken
    // off and does not push out the price changes.
    if (m.contains(ItemPrecos) && m.contains(ItemEstoque)) {
        g.mensagens << QStringLiteral("Não tem sentido capturar [Cadastro de Estoque] e [Produtos com Alteração] pois o segunda "
                                      "já está contido no Primeiro !!!");
        desmarca(ItemPrecos);
    }
    if (m.contains(ItemPrecos) && !ZipLocalExiste(QStringLiteral("precos"))) {
        g.mensagens << TextoZipAusente(QStringLiteral("precos"));
        desmarca(ItemPrecos);
    }
    if (m.contains(ItemMovimento) || m.contains(ItemCompras)) {
        for (const QString& zip : {QStringLiteral("venda"), QStringLiteral("vendadet")}) {
            // Both kinds of movement read the same two zips, so one missing file takes both off.
            // The repeated test of m ends the reports there: with venda.zip and vendadet.zip both
            // absent, just the first is named.
            if (ZipLocalExiste(zip) || !(m.contains(ItemMovimento) || m.contains(ItemCompras))) continue;
            g.mensagens << TextoZipAusente(zip);
            desmarca(ItemMovimento);
            desmarca(ItemCompras);
        }
    }
    // Both would replace documents from the same captured tables. Neither is preferred: both are
    // unticked and the user has to choose again.
    if (m.contains(ItemMovimento) && m.contains(ItemCompras)) {
        g.mensagens << QStringLiteral("Não é possível ter marcado dois tipos de captura de Movimento escolha apenas (1) !!!");
        desmarca(ItemMovimento);
        desmarca(ItemCompras);
    }
    return g;
}

// Captures packages from the local folder into captura and merges the ticked items in the order of
// the list below. It resembles the merge of a branch package, with three differences: tables have
// no "ftp" prefix, rows keep their recno, and the company name is used as chosen, without being
// shortened.
ResultadoCaptura CapturarWinchester(Conexao& rede, const PedidoCaptura& p) {
    ResultadoCaptura r;
    SessaoIntercambio sessao(rede, false);
    if (!sessao.ok()) {
        r.erro = sessao.erro;
        return r;
    }
    const QString D = rede.banco();
    // The company as chosen in the list: data, quoted and escaped.
    const QString X = Aspas(p.empresa);
    const QString I = DataSqlDe(p.inicio), F = DataSqlDe(p.fim);
    const QString I1 = u'\'' + p.inicio.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:01'");
    const QString F1 = u'\'' + p.fim.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59'");
    const QString L = TabelaLogCaptura(p.inicio);
    const QString operacao = QStringLiteral("Capturar HD");
    const QString inicioTexto = p.inicio.toString(QStringLiteral("dd/MM/yyyy"));
    const QString fimTexto = p.fim.toString(QStringLiteral("dd/MM/yyyy"));
    const QString pasta = PastaLocalIntercambio();
    // An interrupted run may have left captura behind, and its tables would then be merged as part
    // of this one. If the drop fails, the create reports it.
    rede.executa(QStringLiteral("drop database if exists captura"));
    if (!rede.executa(QStringLiteral("create database captura"))) {
        r.erro = rede.erro().mensagem;
        return r;
    }
    const QDateTime inicioCaptura = AgoraDatas();
    auto texto = [&](const QString& rotulo) {
        return QStringLiteral("Captura da Empresa=") + p.empresa + QStringLiteral(" Início=") + inicioTexto + QStringLiteral(" Fim=") +
               fimTexto + QStringLiteral(" Arquivo ") + rotulo;
    };
    // Every column of this side that the captured table has, recno included:
    // a captured row keeps its number.
    auto todas = [&](const QString& t) { return ColunasComuns(rede, D, t, QStringLiteral("captura"), t, true); };
    // Delete and insert share one condition, so the rows removed here are of the same company and
    // period as those coming in. To be used inside a part: both statements throw on failure.
    auto substitui = [&](const QString& t, const QString& condicao) {
        const QString A = todas(t);
        ExecutaOuLanca(rede, QStringLiteral("delete from ") + D + u'.' + t + QStringLiteral(" where ") + condicao);
        ExecutaOuLanca(rede, QStringLiteral("insert into ") + D + u'.' + t + QStringLiteral(" (") + A + QStringLiteral(") select ") + A +
                                 QStringLiteral(" from captura.") + t + QStringLiteral(" where ") + condicao);
    };
    const QString periodoH =
        QStringLiteral("h.Empresa=") + X + QStringLiteral(" and h.Data>=") + I + QStringLiteral(" and h.Data<=") + F;
    const QString linhaContagem = QStringLiteral("Contando Estoque da Empresa=") + p.empresa + QStringLiteral(" Início=") +
                                  inicioTexto + QStringLiteral(" Fim=") + fimTexto;
    // Shared by the items that recount product by product. The body fills it and the item's own
    // depois reads it right after, before another item can overwrite it.
    QStringList produtos;

    // Describes one capturable item as data, so that loading, checking, merging and logging are
    // written once in the loop below. The functions capture local variables by reference and must
    // not outlive this call.
    struct Item {
        QString nome;
        // The later ones are loaded if they are there. The merge then either copes without them or
        // fails and is rolled back.
        QStringList zips;  // the first is required
        // verifica finds a first row worth merging and must read " from captura.<table> " for the
        // loop to extract the table. vazio begins the message for an empty source; left empty, the
        // item passes silently.
        QString verifica, vazio, rotulo, banner;
        // Runs inside the transaction, so it signals failure by throwing.
        std::function<void()> corpo;
        // Runs after the commit, so a recount sees the new documents; nullptr for the items that
        // move no stock.
        std::function<void()> depois;  // after the part stood
    };
    const QList<Item> itens = {
        {ItemEstoque, {QStringLiteral("estoque")},
         QStringLiteral("select recno from captura.estoque where empresa=") + X + QStringLiteral(" limit 0,1"),
         QStringLiteral("Arquivo Estoque da empresa"), QStringLiteral("[Estoque]"), QStringLiteral("Incorporando Estoque"),
         [&] { substitui(QStringLiteral("estoque"), QStringLiteral("empresa=") + X); }, nullptr},
        {ItemPrecos, {QStringLiteral("precos")},
         QStringLiteral("select recno from captura.precos where empresa=") + X + QStringLiteral(" limit 0,1"),
         QStringLiteral("Arquivo Alteração Preços da empresa"), QStringLiteral("[Alteração de Preços]"),
         QStringLiteral("Incorporando Alteração de Preços"),
         [&] {
             // Price changes are added to those already here; nothing is deleted first, unlike the
             // other items.
             const QString A = todas(QStringLiteral("precos"));
             ExecutaOuLanca(rede, QStringLiteral("insert into ") + D + QStringLiteral(".precos (") + A + QStringLiteral(") select ") + A +
                                      QStringLiteral(" from captura.precos where empresa=") + X);
         },
         nullptr},
        {QStringLiteral("Movimento do Frente de Caixa"), {QStringLiteral("caixa")},
         QStringLiteral("select recno from captura.caixa where empresa=") + X + QStringLiteral(" and DataEmissao>=") + I +
             QStringLiteral(" and DataEmissao<=") + F + QStringLiteral(" limit 0,1"),
         QStringLiteral("Arquivo Movimento de Caixa da empresa"), QStringLiteral("[Caixa]"), QStringLiteral("Incorporando Movimento de Caixa"),
         [&] {
             substitui(QStringLiteral("caixa"), QStringLiteral("DataEmissao>=") + I + QStringLiteral(" and DataEmissao<=") + F +
                                                    QStringLiteral(" and Empresa=") + X);
         },
         nullptr},
        {QStringLiteral("Cliente"), {QStringLiteral("cliente")},
         QStringLiteral("select recno from captura.cliente where empresa=") + X + QStringLiteral(" limit 0,1"),
         QStringLiteral("Arquivo Clientes da empresa"), QStringLiteral("[Clientes]"), QStringLiteral("Incorporando Clientes"),
         [&] {
             // Done on the scratch copy, so the clients without a fantasia are missing from the
             // insert that follows.
             ExecutaOuLanca(rede, QStringLiteral("delete from captura.cliente where fantasia is null"));
             substitui(QStringLiteral("cliente"), QStringLiteral("Empresa=") + X);
         },
         nullptr},
        {QStringLiteral("Danfe"), {QStringLiteral("danfe")},
         QStringLiteral("select recno from captura.danfe where empresa=") + X + QStringLiteral(" and datahora>=") + I1 +
             QStringLiteral(" and datahora<=") + F1 + QStringLiteral(" limit 0,1"),
         QStringLiteral("Arquivo Movimento de danfe da empresa"), QStringLiteral("[Danfe]"), QStringLiteral("Incorporando Dafe"),
         [&] {
             // DataHora holds a time as well as a day, so the limits with hours are used, the same
             // ones as in this item's check.
             substitui(QStringLiteral("danfe"), QStringLiteral("DataHora>=") + I1 + QStringLiteral(" and DataHora<=") + F1 +
                                                    QStringLiteral(" and Empresa=") + X);
         },
         nullptr},
        {QStringLiteral("Fornecedor"), {QStringLiteral("fornec")},
         QStringLiteral("select fantasia from captura.fornec where empresa=") + X + QStringLiteral(" limit 0,1"),
         QStringLiteral("Arquivo Fornecedor da empresa"), QStringLiteral("[Fornecedor]"), QStringLiteral("Incorporando Fornecedores"),
         [&] { substitui(QStringLiteral("fornec"), QStringLiteral("Empresa=") + X); }, nullptr},
        {QStringLiteral("Movimento Financeiro"), {QStringLiteral("recpag")},
         QStringLiteral("select recno from captura.recpag where empresa=") + X + QStringLiteral(" limit 0,1"),
         QStringLiteral("Arquivo Financeiro da empresa"), QStringLiteral("[Financeiro]"), QStringLiteral("Incorporando Financeiro"),
         [&] {
             const QString A = todas(QStringLiteral("recpag"));
             Consulta capturados(&rede);
             // Here the document date alone decides; the merge of a branch package also accepts a
             // payment date in the period.
             capturados.setSql(QStringLiteral("select recno,Documento,datadocumento,cliente from captura.recpag where Empresa=") + X +
                               QStringLiteral(" and datadocumento>=") + I + QStringLiteral(" and datadocumento<=") + F);
             if (!capturados.abre()) throw std::runtime_error(rede.erro().mensagem.toStdString());
             for (capturados.primeiro(); !capturados.eof(); capturados.proximo()) {
                 Consulta existente(&rede);
                 existente.setSql(QStringLiteral("select recno,valorreal,documento,historico,empresa from ") + D +
                                  QStringLiteral(".recpag where Documento=") +
                                  Aspas(TiraCaracteresSql(capturados.campo(u"Documento").comoTextoSql().trimmed())) +
                                  QStringLiteral(" and datadocumento=") + Aspas(capturados.campo(u"datadocumento").comoTextoSql()) +
                                  QStringLiteral(" and Cliente=") + Aspas(capturados.campo(u"cliente").comoTextoSql()) +
                                  QStringLiteral(" and Empresa=") + X + QStringLiteral(" limit 1"));
                 if (!existente.abre()) throw std::runtime_error(rede.erro().mensagem.toStdString());
                 if (!existente.vazio()) {
                     // Something received or paid here already: this side's row stands.
                     if (existente.campo(u"valorreal").comoReal() != 0.0) continue;
                     ExecutaOuLanca(rede, QStringLiteral("delete from ") + D + QStringLiteral(".recpag where documento=") +
                                              Aspas(existente.campo(u"documento").comoTextoSql()) + QStringLiteral(" and Historico=") +
                                              Aspas(existente.campo(u"historico").comoTextoSql()) + QStringLiteral(" and empresa=") +
                                              Aspas(existente.campo(u"empresa").comoTextoSql()));
                 }
                 // The captured row itself: bringing every row of its document
                 // would copy other companies' rows and repeat instalments.
                 ExecutaOuLanca(rede, QStringLiteral("insert into ") + D + QStringLiteral(".recpag (") + A + QStringLiteral(") select ") +
                                          A + QStringLiteral(" from captura.recpag where recno=") +
                                          Aspas(capturados.campo(u"recno").comoTextoSql()));
             }
         },
         nullptr},
        {QStringLiteral("Log de Atividades"), {L},
         QStringLiteral("select data from captura.") + L + QStringLiteral(" where empresa=") + X + QStringLiteral(" limit 0,1"),
         QStringLiteral("Arquivo ") + L + QStringLiteral(" da empresa"), u'[' + L + u']', QStringLiteral("Incorporando Log [") + L + u']',
         [&] {
             substitui(L, QStringLiteral("Empresa=") + X + QStringLiteral(" and Data>=") + I1 + QStringLiteral(" and Data<=") + F1);
         },
         nullptr},
        {QStringLiteral("Ordem de Serviço e Orçamento"), {QStringLiteral("os"), QStringLiteral("osdet")},
         QStringLiteral("select recno from captura.os where empresa=") + X + QStringLiteral(" and data>=") + I +
             QStringLiteral(" and data<=") + F + QStringLiteral(" limit 0,1"),
         QString(), QStringLiteral("[Ordem de Serviço]"), QStringLiteral("Incorporando Ordem de Serviço"),
         [&] {
             // The products returned are kept for this item's depois, which recounts them once the
             // transaction has been confirmed.
             produtos = SubstituiDocumentos(rede, D, QStringLiteral("os"), QStringLiteral("osdet"), QStringLiteral("captura.os"),
                                            QStringLiteral("captura.osdet"), periodoH, todas(QStringLiteral("os")),
                                            todas(QStringLiteral("osdet")));
         },
         [&] { RecontaProdutos(produtos, p.empresa, operacao, linhaContagem); }},
        {QStringLiteral("Apuração de Caixa"), {QStringLiteral("apurado"), QStringLiteral("apuradodet")},
         QStringLiteral("select recno from captura.apurado where empresa=") + X + QStringLiteral(" and data>=") + I +
             QStringLiteral(" and data<=") + F + QStringLiteral(" limit 0,1"),
         QStringLiteral("Arquivo Apuração de Caixa da empresa"), QStringLiteral("[Apuração de Caixa]"),
         QStringLiteral("Incorporando Apuração de Caixa"),
         [&] {
             // Looked up when the part runs, after the loading, because apuradodet.zip is optional
             // at this point. Without it both the source and the column list go in empty, and no
             // details are inserted.
             const bool comDetalhe = TabelaExiste(rede, QStringLiteral("captura"), QStringLiteral("apuradodet"));
             SubstituiApuracao(rede, D, QStringLiteral("captura.apurado"), comDetalhe ? QStringLiteral("captura.apuradodet") : QString(),
                               periodoH, todas(QStringLiteral("apurado")), comDetalhe ? todas(QStringLiteral("apuradodet")) : QString());
         },
         nullptr},
        {ItemCompras, {QStringLiteral("venda"), QStringLiteral("vendadet")},
         QStringLiteral("select recno from captura.venda where empresa=") + X + QStringLiteral(" and data>=") + I +
             QStringLiteral(" and data<=") + F + QStringLiteral(" and (tipo=2 or tipo=4) limit 0,1"),
         QString(), QStringLiteral("[Entrada Interna e Compra]"), QStringLiteral("Incorporando Entrada Interna e Compra"),
         [&] {
             // The tipo condition is added to the header alias, so purchases and internal entries
             // are replaced and this side's other documents of the same period stay. The check of
             // this item uses the same two kinds.
             produtos = SubstituiDocumentos(rede, D, QStringLiteral("venda"), QStringLiteral("vendadet"), QStringLiteral("captura.venda"),
                                            QStringLiteral("captura.vendadet"), periodoH + QStringLiteral(" and (h.tipo=2 or h.tipo=4)"),
                                            todas(QStringLiteral("venda")), todas(QStringLiteral("vendadet")));
         },
         [&] { RecontaProdutos(produtos, p.empresa, operacao, linhaContagem); }},
        {ItemMovimento, {QStringLiteral("venda"), QStringLiteral("vendadet")},
         QStringLiteral("select recno from captura.venda where empresa=") + X + QStringLiteral(" and data>=") + I +
             QStringLiteral(" and data<=") + F + QStringLiteral(" limit 0,1"),
         QString(), QStringLiteral("[Vendas]"), QStringLiteral("Incorporando Vendas"),
         [&] {
             // The list of products is not kept, because this item is followed by a recount of the
             // whole company.
             SubstituiDocumentos(rede, D, QStringLiteral("venda"), QStringLiteral("vendadet"), QStringLiteral("captura.venda"),
                                 QStringLiteral("captura.vendadet"), periodoH, todas(QStringLiteral("venda")),
                                 todas(QStringLiteral("vendadet")));
         },
         [&] {
             // Every product of the company, as the stock recount does it.
             r.recontagemCompleta = true;
             RegistraLog(operacao, linhaContagem);
             const QDateTime inicio = AgoraDatas();
             // The full recount belongs to the caller and is optional. Its two log lines are
             // written with or without it, and recontagemCompleta is set in both cases.
             if (p.recontaTudo) p.recontaTudo();
             RegistraLog(operacao, linhaContagem + QStringLiteral(" ( Duração=") + TempoDecorrido(inicio) + u')');
         }},
    };
    for (const Item& item : itens) {
        // An item is passed over silently when it is not ticked or its first zip is absent;
        // GuardaItensCaptura is where the user is told about missing files.
        if (!p.itens.contains(item.nome) || !ZipLocalExiste(item.zips.first())) continue;
        QStringList zips;
        for (const QString& t : item.zips)
            if (ZipLocalExiste(t)) zips << pasta + t + QStringLiteral(".zip");
        QString erro;
        bool carregou = true;
        // The first package that fails stops the loading of the others, so erro keeps the reason
        // of that one.
        for (const QString& zip : zips)
            carregou = carregou && CarregaPacote(rede, zip, QStringLiteral("captura"), u'[' + zip + u']', &erro);
        // Nothing has been merged at this point. The continue also skips the removal at the end of
        // the loop, so the zips stay in the folder.
        if (!carregou) {
            r.partesComFalha << item.rotulo;
            RegistraLog(operacao, texto(item.rotulo) + QStringLiteral(" não incorporado: ") + erro);
            continue;
        }
        // For "select recno from captura.os where ..." this gives "os". Company names cannot
        // disturb it, since the table stands before the first blank after the marker.
        const QString tabela = item.verifica.section(QStringLiteral(" from captura."), 1).section(u' ', 0, 0);
        // A package of another company or period counts as empty too, because the check filters by
        // both where the item has a period. This side's rows are then left alone.
        const bool vazio = !TabelaExiste(rede, QStringLiteral("captura"), tabela) || Valor(rede, item.verifica).isEmpty();
        if (vazio) {
            if (!item.vazio.isEmpty()) {
                RegistraLog(operacao, QStringLiteral("Arquivo Origem Vazio, ") + texto(item.rotulo));
                Mensagem(item.vazio + QStringLiteral(" [") + p.empresa + QStringLiteral("] está vazio !!!"), QStringLiteral("Atenção"),
                         QStringLiteral("ERRO"), 0, 65535);
            }
        } else {
            Aviso(item.banner);
            RegistraLog(operacao, texto(item.rotulo));
            const QDateTime inicioParte = AgoraDatas();
            // The recount in depois depends on this result: after a rollback the stock has not
            // moved and there is nothing to count again.
            if (ParteEmTransacao(rede, item.corpo, &erro)) {
                RegistraLog(operacao, texto(item.rotulo) + QStringLiteral(" ( Duração=") + TempoDecorrido(inicioParte) + u')');
                if (item.depois) item.depois();
            } else {
                r.partesComFalha << item.rotulo;
                RegistraLog(operacao, texto(item.rotulo) + QStringLiteral(" não incorporado: ") + erro);
            }
        }
        // Reached by the items whose packages were loaded, so the same files are not captured a
        // second time.
        for (const QString& zip : zips) QFile::remove(zip);
    }
    rede.executa(QStringLiteral("drop database if exists captura"));
    Aviso(QString());
    // Says that the run went through to the end. Failed parts are in partesComFalha, so a caller
    // has to look at both to know whether everything came in.
    r.concluida = true;
    if (r.partesComFalha.isEmpty())
        Mensagem(QStringLiteral("Captura concluída com Sucesso Duracao = ") + TempoDecorrido(inicioCaptura) + QStringLiteral(" !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, 65535);
    else
        Mensagem(QStringLiteral("Captura concluída com problemas, não incorporado: ") + r.partesComFalha.join(QString()) +
                     QStringLiteral(". Verifique o Log !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, 255);
    return r;
}
