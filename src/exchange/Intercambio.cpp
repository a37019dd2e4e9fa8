#include "exchange/Intercambio.h"

#include "common/CargaServidor.h"
#include "core/Conversoes.h"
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

QString DataSqlDe(const QDate& d) { return u'\'' + d.toString(QStringLiteral("yyyy-MM-dd")) + u'\''; }

bool Executa(Conexao& c, const QString& sql) {
    if (c.executa(sql)) return true;
    try {
        RegistraLog(QStringLiteral("Intercâmbio"), c.erro().mensagem + QStringLiteral(" [") + sql + u']');
    } catch (...) {
    }
    return false;
}

QString Valor(Conexao& c, const QString& sql) { return ValorSql(sql, &c); }

bool TabelaExiste(Conexao& c, const QString& banco, const QString& tabela) {
    return !Valor(c, QStringLiteral("select table_name from information_schema.tables where table_schema=") + Aspas(banco) +
                         QStringLiteral(" and table_name=") + Aspas(tabela))
                .isEmpty();
}

// A free work database: "ftp" + two digits drawn at random, not in use.
QString CriaBancoTrabalho(Conexao& c) {
    for (int tentativa = 0; tentativa < 200; ++tentativa) {
        const QString nome = QStringLiteral("ftp") + ZerosEsquerda(QRandomGenerator::global()->bounded(99), 2);
        if (!Valor(c, QStringLiteral("select schema_name from information_schema.schemata where schema_name=") + Aspas(nome))
                 .isEmpty())
            continue;
        if (Executa(c, QStringLiteral("create database ") + nome)) return nome;
    }
    return QString();
}

// One table dumped to <pasta>/<tabela>.sql: the table only, so that loading
// it into another database never creates or switches to this one.
bool DespejaTabela(const Conexao& c, const QString& banco, const QString& tabela, const QString& arquivo, QString* erro) {
    const QString dump = QFileInfo(ProgramaDumpMariaDb).isAbsolute() ? ProgramaDumpMariaDb
                                                                      : QStandardPaths::findExecutable(ProgramaDumpMariaDb);
    if (dump.isEmpty()) {
        *erro = QStringLiteral("mariadb-dump não encontrado");
        return false;
    }
    const bool porSocket = !c.socket().isEmpty() && (c.host().isEmpty() || c.host() == u"localhost");
    ArquivoOpcoesMariaDb conta(c.usuario(), c.senha(), porSocket ? c.socket() : QString(), porSocket ? QString() : c.host(),
                               porSocket ? 0 : c.porta(), QFileInfo(arquivo).path());
    OpcoesProcesso op;
    op.tempoLimiteMs = 30 * 60 * 1000;
    const ResultadoProcesso r =
        conta.valido() ? ExecutaProcesso(dump, {conta.argumento(), QStringLiteral("--single-transaction"),
                                                QStringLiteral("--skip-add-locks"), QStringLiteral("--skip-comments"),
                                                QStringLiteral("--result-file=") + arquivo, banco, tabela},
                                         op)
                       : ResultadoProcesso{};
    if (!r.sucesso()) *erro = QString::fromUtf8(r.erros).trimmed() + r.mensagemErro;
    return r.sucesso();
}


// Each member of the work database that exists, in order, dumped and added
// to the package.  A failure drops the half-made package.
bool Empacota(Conexao& rede, const QString& trabalho, const QStringList& ordem, const QString& pasta, ResultadoEnvio& r) {
    for (const QString& t : ordem) {
        const QString membro = QStringLiteral("ftp") + t;
        if (!TabelaExiste(rede, trabalho, membro)) continue;
        const QString arquivo = pasta + membro + QStringLiteral(".sql");
        QString erro;
        const bool ok = DespejaTabela(rede, trabalho, membro, arquivo, &erro) && CompactaArquivo(arquivo, r.zip);
        QFile::remove(arquivo);
        if (!ok) {
            r.erro = erro.isEmpty() ? QStringLiteral("Não foi possível compactar ") + membro : erro;
            QFile::remove(r.zip);
            return false;
        }
        r.membros << membro + QStringLiteral(".sql");
    }
    return true;
}

}  // namespace

QString CodigoIntercambio(const QString& empresa) { return PrimeiraMaiuscula(empresa.left(8)).trimmed(); }

TravaIntercambio::TravaIntercambio(Conexao& conexao, int esperaSegundos) : conexao_(conexao) {
    obtida_ = Valor(conexao_, QStringLiteral("select get_lock(") + Aspas(NomeTravaIntercambio) + u',' +
                                  QString::number(esperaSegundos) + u')') == u"1";
}

TravaIntercambio::~TravaIntercambio() {
    if (obtida_) conexao_.executa(QStringLiteral("do release_lock(") + Aspas(NomeTravaIntercambio) + u')');
}

void LimparDiretorio(Conexao& conexao) {
    for (int i = 0; i <= 99; ++i)
        conexao.executa(QStringLiteral("drop database if exists ftp") + ZerosEsquerda(i, 2));
}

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

const QStringList& OrdemCopiaEnvioMatriz() {
    static const QStringList ordem = {
        QStringLiteral("Movimento Financeiro"), QStringLiteral("Cliente"),  QStringLiteral("Fornecedor"),
        QStringLiteral("Estoque"),              QStringLiteral("Forma de Pagamento"), QStringLiteral("Vendedor"),
        QStringLiteral("Alteração de Preço"),   QStringLiteral("Grupo de Estoque"),   QStringLiteral("Sub-Grupo de Estoque"),
        QStringLiteral("Movimento de Estoque"),
    };
    return ordem;
}

QString PastaEnvioIntercambio() {
    return JuntaCaminho(PastaPrograma(), QStringLiteral("internet/enviar")) + u'/';
}

ResultadoEnvio MatrizEnviarFilial(Conexao& rede, const PedidoEnvioMatriz& pedido) {
    ResultadoEnvio r;
    TravaIntercambio trava(rede);
    if (!trava.obtida()) {
        r.erro = QStringLiteral("Já existe um intercâmbio de dados em andamento neste servidor, aguarde !!!");
        Mensagem(r.erro, QStringLiteral("Atenção"), QStringLiteral("OK"));
        return r;
    }
    LimparDiretorio(rede);
    const QString trabalho = CriaBancoTrabalho(rede);
    if (trabalho.isEmpty()) {
        r.erro = rede.erro().mensagem;
        return r;
    }
    // The work database goes in every case, whatever way the send ends.
    struct Descarta {
        Conexao& c;
        QString banco;
        ~Descarta() { c.executa(QStringLiteral("drop database if exists ") + banco); }
    } descarta{rede, trabalho};
    auto aviso = [](const QString& texto) {
        if (FormProceda) FormProceda->MostrarAvisoProcesso(texto);
    };
    aviso(QStringLiteral("Criando Arquivos que serão Enviados para Filiais"));
    const QString origem = rede.banco();
    auto ftp = [&](const QString& t) { return trabalho + QStringLiteral(".ftp") + t; };

    // The ticked items' tables, in the copying order.
    for (const QString& nome : OrdemCopiaEnvioMatriz()) {
        if (!pedido.itensMarcados.contains(nome)) continue;
        for (const ItemEnvioMatriz& item : ItensEnvioMatriz()) {
            if (item.item != nome) continue;
            for (const QString& t : item.tabelas) {
                if (!TabelaExiste(rede, origem, t)) continue;
                if (Executa(rede, QStringLiteral("create table ") + ftp(t) + QStringLiteral(" like ") + origem + u'.' + t))
                    Executa(rede, QStringLiteral("insert into ") + ftp(t) + QStringLiteral(" select * from ") + origem + u'.' + t);
            }
            r.tags += item.tag;
        }
    }

    aviso(QStringLiteral("Apagando os Registros fora do Período Específicado"));
    const QString inicio = DataSqlDe(pedido.inicio), fim = DataSqlDe(pedido.fim);
    if (TabelaExiste(rede, trabalho, QStringLiteral("ftpvenda"))) {
        Executa(rede, QStringLiteral("delete from ") + ftp(QStringLiteral("vendadet")));
        Executa(rede, QStringLiteral("delete from ") + ftp(QStringLiteral("venda")) + QStringLiteral(" where Data>") + fim +
                          QStringLiteral(" or Data<") + inicio);
        if (Valor(rede, QStringLiteral("select count(*) from ") + ftp(QStringLiteral("venda"))).toLongLong() == 0) {
            aviso(QString());
            if (!pedido.enviaVendaVazia || !pedido.enviaVendaVazia()) {
                r.desistiu = true;
                return r;
            }
        } else {
            aviso(QStringLiteral("Preparando Produtos Vendidos para Enviar para Filial"));
            // The lines of the sales just kept, by their header, not by a
            // date of their own.
            Executa(rede, QStringLiteral("insert into ") + ftp(QStringLiteral("vendadet")) +
                              QStringLiteral(" select d.* from ") + origem + QStringLiteral(".vendadet d join ") +
                              ftp(QStringLiteral("venda")) + QStringLiteral(" v on d.Empresa=v.Empresa and d.Numero=v.Numero"));
        }
    }
    if (TabelaExiste(rede, trabalho, QStringLiteral("ftprecpag"))) {
        // A receivable stays when its document, due or payment date lies
        // in the period.
        const QString dentro = QStringLiteral(" between ") + inicio + QStringLiteral(" and ") + fim;
        Executa(rede, QStringLiteral("delete from ") + ftp(QStringLiteral("recpag")) + QStringLiteral(" where not (coalesce(DataDocumento") +
                          dentro + QStringLiteral(",0) or coalesce(DataVencimento") + dentro +
                          QStringLiteral(",0) or coalesce(DataPagamento") + dentro + QStringLiteral(",0))"));
    }

    aviso(QStringLiteral("Comprimindo Arquivos"));
    const QString pasta = PastaEnvioIntercambio();
    QDir().mkpath(pasta);
    const QString codigo = CodigoIntercambio(pedido.empresa);
    r.zip = pasta + codigo + QStringLiteral(".zip");
    QFile::remove(r.zip);
    static const QStringList ordemPacote = {
        QStringLiteral("cliente"), QStringLiteral("formapag"), QStringLiteral("precos"),   QStringLiteral("estoque"),
        QStringLiteral("grupo"),   QStringLiteral("subgrupo"), QStringLiteral("vendedor"), QStringLiteral("fornec"),
        QStringLiteral("venda"),   QStringLiteral("vendadet"), QStringLiteral("recpag"),
    };
    if (!Empacota(rede, trabalho, ordemPacote, pasta, r)) {
        aviso(QString());
        RegistraLog(QStringLiteral("Matriz Enviar"), r.erro);
        return r;
    }
    aviso(QString());
    RegistraLog(QStringLiteral("Matriz Enviar"), QStringLiteral("Enviando Início=") + pedido.inicio.toString(QStringLiteral("dd/MM/yyyy")) +
                                                     QStringLiteral(" Fim=") + pedido.fim.toString(QStringLiteral("dd/MM/yyyy")) +
                                                     QStringLiteral(" Arquivos FTP ") + r.tags);
    if (!pedido.enviar) {
        r.ok = true;
        return r;
    }
    r.ok = EnviaArquivoNuvem(pasta, QStringLiteral("/"), codigo + QStringLiteral(".zip"), pedido.conta.host,
                             pedido.conta.usuario, pedido.conta.senha);
    if (!r.ok) Mensagem(QStringLiteral("Não foi possível enviar, verifique!"), QStringLiteral("Atenção"), QStringLiteral("OK"));
    return r;
}

ResultadoEnvio FilialEnviarMatriz(Conexao& rede, const PedidoEnvioFilial& pedido) {
    ResultadoEnvio r;
    TravaIntercambio trava(rede);
    if (!trava.obtida()) {
        r.erro = QStringLiteral("Já existe um intercâmbio de dados em andamento neste servidor, aguarde !!!");
        Mensagem(r.erro, QStringLiteral("Atenção"), QStringLiteral("OK"));
        return r;
    }
    const QString codigo = CodigoIntercambio(pedido.empresa);
    LimparDiretorio(rede);
    const QString trabalho = CriaBancoTrabalho(rede);
    if (trabalho.isEmpty()) {
        r.erro = rede.erro().mensagem;
        return r;
    }
    struct Descarta {
        Conexao& c;
        QString banco;
        ~Descarta() { c.executa(QStringLiteral("drop database if exists ") + banco); }
    } descarta{rede, trabalho};
    auto aviso = [](const QString& texto) {
        if (FormProceda) FormProceda->MostrarAvisoProcesso(texto);
    };
    aviso(QStringLiteral("Criando Arquivos que serão Enviados para Matriz"));
    const QString origem = rede.banco();
    auto ftp = [&](const QString& t) { return trabalho + QStringLiteral(".ftp") + t; };
    const QString log = QStringLiteral("lg") + QDate::currentDate().toString(QStringLiteral("MMyyyy"));
    for (const QString& t : {log, QStringLiteral("venda"), QStringLiteral("vendadet"), QStringLiteral("recpag"),
                             QStringLiteral("cliente"), QStringLiteral("apurado"), QStringLiteral("apuradodet"),
                             QStringLiteral("caixa"), QStringLiteral("danfe"), QStringLiteral("os"), QStringLiteral("osdet")}) {
        if (!TabelaExiste(rede, origem, t)) continue;
        if (Executa(rede, QStringLiteral("create table ") + ftp(t) + QStringLiteral(" like ") + origem + u'.' + t))
            Executa(rede, QStringLiteral("insert into ") + ftp(t) + QStringLiteral(" select * from ") + origem + u'.' + t);
    }

    // Only the branch's own rows of the period go; the company name is data
    // and goes through the quoting routine.
    const QString empresa = Aspas(codigo);
    const QString inicio = DataSqlDe(pedido.inicio), fim = DataSqlDe(pedido.fim);
    auto fora = [&](const QString& coluna) {
        return QStringLiteral("(") + coluna + u'<' + inicio + QStringLiteral(" or ") + coluna + u'>' + fim + u')';
    };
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
        if (f.aviso) aviso(QString::fromUtf8(f.aviso));
        const QString tabela = f.sql.section(u' ', 2, 2).section(u'.', 1);
        if (TabelaExiste(rede, trabalho, tabela)) Executa(rede, f.sql);
    }
    if (TabelaExiste(rede, trabalho, QStringLiteral("ftpvenda")) &&
        Valor(rede, QStringLiteral("select count(*) from ") + ftp(QStringLiteral("venda"))).toLongLong() == 0) {
        aviso(QString());
        if (!pedido.enviaVendaVazia || !pedido.enviaVendaVazia()) {
            r.desistiu = true;
            return r;
        }
    }
    // The lines of the headers just kept, by their header, not by their own date.
    aviso(QStringLiteral("Preparando Produtos Vendidos para Enviar para Matriz"));
    if (TabelaExiste(rede, trabalho, QStringLiteral("ftpvendadet")))
        Executa(rede, QStringLiteral("insert into ") + ftp(QStringLiteral("vendadet")) + QStringLiteral(" select d.* from ") +
                          origem + QStringLiteral(".vendadet d join ") + ftp(QStringLiteral("venda")) +
                          QStringLiteral(" v on d.Empresa=v.Empresa and d.Numero=v.Numero"));
    aviso(QStringLiteral("Preparando Serviços para Enviar para Matriz"));
    if (TabelaExiste(rede, trabalho, QStringLiteral("ftposdet")))
        Executa(rede, QStringLiteral("insert into ") + ftp(QStringLiteral("osdet")) + QStringLiteral(" select d.* from ") +
                          origem + QStringLiteral(".osdet d join ") + ftp(QStringLiteral("os")) +
                          QStringLiteral(" v on d.Empresa=v.Empresa and d.Numero=v.Numero"));

    aviso(QStringLiteral("Comprimindo Arquivos"));
    const QString pasta = PastaEnvioIntercambio();
    QDir().mkpath(pasta);
    r.zip = pasta + codigo + QStringLiteral(".zip");
    QFile::remove(r.zip);
    const QStringList ordemPacote = {
        QStringLiteral("cliente"), QStringLiteral("venda"),  QStringLiteral("apurado"), QStringLiteral("apuradodet"),
        QStringLiteral("vendadet"), QStringLiteral("os"),    QStringLiteral("osdet"),   QStringLiteral("recpag"),
        QStringLiteral("caixa"),   QStringLiteral("danfe"),  log,
    };
    const bool empacotou = Empacota(rede, trabalho, ordemPacote, pasta, r);
    aviso(QString());
    if (!empacotou) {
        RegistraLog(QStringLiteral("Filial Enviar"), r.erro);
        return r;
    }
    if (!pedido.enviar) {
        r.ok = true;
        return r;
    }
    r.ok = EnviaArquivoNuvem(pasta, QStringLiteral("/"), codigo + QStringLiteral(".zip"), pedido.conta.host,
                             pedido.conta.usuario, pedido.conta.senha);
    if (!r.ok) Mensagem(QStringLiteral("Não foi possível enviar, verifique!"), QStringLiteral("Atenção"), QStringLiteral("OK"));
    return r;
}

// ---- head office receive -------------------------------------------------------------------------

namespace {

QString PastaRecebidoIntercambio() { return JuntaCaminho(PastaPrograma(), QStringLiteral("internet/recebido")) + u'/'; }

// The target's columns but recno that the captured table also has, in the
// target's order: rows get new recno values on this side.
QString ColunasComuns(Conexao& c, const QString& banco, const QString& tabela, const QString& captura) {
    return Valor(c, QStringLiteral("select group_concat(lower(d.column_name) order by d.ordinal_position) from "
                                   "information_schema.columns d join information_schema.columns o on "
                                   "o.table_schema='captura' and o.table_name=") +
                        Aspas(captura) + QStringLiteral(" and lower(o.column_name)=lower(d.column_name) where d.table_schema=") +
                        Aspas(banco) + QStringLiteral(" and d.table_name=") + Aspas(tabela) +
                        QStringLiteral(" and lower(d.column_name)<>'recno'"));
}

bool ExecutaOuLanca(Conexao& c, const QString& sql) {
    if (!c.executa(sql)) throw std::runtime_error((c.erro().mensagem + QStringLiteral(" [") + sql + u']').toStdString());
    return true;
}

}  // namespace

bool CarregaPacoteCaptura(Conexao& rede, const QString& zip, const QString& filial, QString* erro) {
    QDir().mkpath(PastaRecebidoIntercambio());
    QTemporaryDir pasta(QDir(PastaRecebidoIntercambio()).filePath(QStringLiteral("captura-XXXXXX")));
    if (!pasta.isValid() || ExtraiZip(zip, pasta.path()) < 0) {
        *erro = QStringLiteral("Não foi possível abrir o pacote da filial [") + filial + QStringLiteral("] !!!");
        return false;
    }
    const QStringList dumps = QDir(pasta.path()).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    const QStringList brutos = QDir(pasta.path()).entryList({QStringLiteral("*.frm"), QStringLiteral("*.myd"),
                                                             QStringLiteral("*.myi")},
                                                            QDir::Files);
    if (dumps.isEmpty() && !brutos.isEmpty()) {
        *erro = QStringLiteral("O pacote da filial [") + filial +
                QStringLiteral("] é de uma versão antiga (arquivos de tabela), peça à filial que envie novamente pela versão "
                               "atual. Nada foi incorporado !!!");
        return false;
    }
    rede.executa(QStringLiteral("drop database if exists captura"));
    if (!rede.executa(QStringLiteral("create database captura"))) {
        *erro = rede.erro().mensagem;
        return false;
    }
    const QString cliente = QFileInfo(ProgramaClienteMariaDb).isAbsolute()
                                ? ProgramaClienteMariaDb
                                : QStandardPaths::findExecutable(ProgramaClienteMariaDb);
    const bool porSocket = !rede.socket().isEmpty() && (rede.host().isEmpty() || rede.host() == u"localhost");
    for (const QString& d : dumps) {
        QFile f(QDir(pasta.path()).filePath(d));
        OpcoesProcesso op;
        op.tempoLimiteMs = 30 * 60 * 1000;
        if (f.open(QIODevice::ReadOnly)) op.entrada = f.readAll();
        ArquivoOpcoesMariaDb conta(rede.usuario(), rede.senha(), porSocket ? rede.socket() : QString(),
                                   porSocket ? QString() : rede.host(), porSocket ? 0 : rede.porta(), pasta.path());
        const ResultadoProcesso r = !cliente.isEmpty() && conta.valido()
                                        ? ExecutaProcesso(cliente, {conta.argumento(), QStringLiteral("captura")}, op)
                                        : ResultadoProcesso{};
        if (!r.sucesso()) {
            *erro = QStringLiteral("mariadb: ") + d + u' ' + QString::fromUtf8(r.erros).trimmed() + r.mensagemErro;
            return false;
        }
    }
    return true;
}

QList<ResultadoFilial> MatrizReceberFilial(Conexao& rede, const PedidoRecebeMatriz& pedido) {
    QList<ResultadoFilial> resultados;
    TravaIntercambio trava(rede);
    if (!trava.obtida()) {
        Mensagem(QStringLiteral("Já existe um intercâmbio de dados em andamento neste servidor, aguarde !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
        return resultados;
    }
    LimparDiretorio(rede);
    QStringList filiais = pedido.filiais;
    if (filiais.isEmpty()) {
        Mensagem(QStringLiteral("Você não definiu a Empresa que vai receber os Dados Verifique."), QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"), 0, 255);
        return resultados;
    }
    filiais.sort(Qt::CaseInsensitive);
    const QString D = rede.banco();
    const QString I = DataSqlDe(pedido.inicio), F = DataSqlDe(pedido.fim);
    const QString I1 = u'\'' + pedido.inicio.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:01'");
    const QString F1 = u'\'' + pedido.fim.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59'");
    const QString L = QStringLiteral("lg") + QDate::currentDate().toString(QStringLiteral("MMyyyy"));
    const QString pasta = PastaRecebidoIntercambio();
    QDir().mkpath(pasta);
    auto aviso = [](const QString& texto) {
        if (FormProceda) FormProceda->MostrarAvisoProcesso(texto);
    };
    const QString inicioTexto = pedido.inicio.toString(QStringLiteral("dd/MM/yyyy"));
    const QString fimTexto = pedido.fim.toString(QStringLiteral("dd/MM/yyyy"));

    for (const QString& descricao : filiais) {
        ResultadoFilial rf;
        rf.filial = descricao;
        const QString codigo = CodigoIntercambio(descricao);
        // The company's name is data: quoted and escaped wherever it meets SQL.
        const QString X = Aspas(codigo);
        // The file fetched is the file unpacked, whatever the name's length.
        const QString arquivo = codigo + QStringLiteral(".zip");
        QFile::remove(pasta + arquivo);
        RecebeArquivoNuvem(pasta, QStringLiteral("/"), arquivo, pedido.conta.host, pedido.conta.usuario, pedido.conta.senha);
        if (!QFileInfo::exists(pasta + arquivo)) {
            rf.erro = QStringLiteral("Pacote da filial [") + descricao + QStringLiteral("] não encontrado na internet !!!");
            RegistraLog(QStringLiteral("Capturar Internet"), rf.erro);
            resultados << rf;
            continue;
        }
        aviso(QStringLiteral("Descompactando Arquivos Recebidos"));
        QString erro;
        const bool carregou = CarregaPacoteCaptura(rede, pasta + arquivo, descricao, &erro);
        QFile::remove(pasta + arquivo);
        if (!carregou) {
            aviso(QString());
            rf.erro = erro;
            RegistraLog(QStringLiteral("Capturar Internet"), erro);
            resultados << rf;
            continue;
        }
        auto existeCaptura = [&](const QString& t) { return TabelaExiste(rede, QStringLiteral("captura"), t); };
        auto texto = [&](const QString& rotulo) {
            return QStringLiteral("Captura da Empresa=") + codigo + QStringLiteral(" Início=") + inicioTexto +
                   QStringLiteral(" Fim=") + fimTexto + QStringLiteral(" Arquivo ") + rotulo;
        };
        // One part: its check on the captured side, then its statements in
        // one transaction.
        auto parte = [&](const QString& rotulo, const QString& banner, const QString& verifica, bool registraVazio,
                         const std::function<void()>& corpo) {
            const QString tabela = verifica.section(QStringLiteral(" from captura."), 1).section(u' ', 0, 0);
            if (!existeCaptura(tabela) || Valor(rede, verifica).isEmpty()) {
                if (registraVazio) RegistraLog(QStringLiteral("Capturar Internet"), QStringLiteral("Arquivo Origem Vazio, ") + texto(rotulo));
                return;
            }
            aviso(banner);
            RegistraLog(QStringLiteral("Capturar Internet"), texto(rotulo));
            try {
                Transacao t(rede);
                corpo();
                if (!t.confirma()) throw std::runtime_error(rede.erro().mensagem.toStdString());
                RegistraLog(QStringLiteral("Capturar Internet"), texto(rotulo) + QStringLiteral(" ( Duração=") +
                                                                    QStringLiteral("00:00:00") + u')');
            } catch (const std::exception& e) {
                // Rolled back: the part is as it was; the log row survives.
                rf.partesComFalha << rotulo;
                RegistraLog(QStringLiteral("Capturar Internet"), texto(rotulo) + QStringLiteral(" não incorporado: ") +
                                                                    QString::fromStdString(e.what()));
            }
        };
        auto substitui = [&](const QString& tabela, const QString& condicao, const QString& condicaoCaptura) {
            const QString C = ColunasComuns(rede, D, tabela, QStringLiteral("ftp") + tabela);
            ExecutaOuLanca(rede, QStringLiteral("delete from ") + D + u'.' + tabela + QStringLiteral(" where ") + condicao);
            ExecutaOuLanca(rede, QStringLiteral("insert into ") + D + u'.' + tabela + QStringLiteral(" (") + C +
                                     QStringLiteral(") select ") + C + QStringLiteral(" from captura.ftp") + tabela +
                                     QStringLiteral(" where ") + condicaoCaptura);
        };
        const QString periodoCaixa = QStringLiteral("DataEmissao>=") + I + QStringLiteral(" and DataEmissao<=") + F +
                                     QStringLiteral(" and Empresa=") + X;
        parte(QStringLiteral("[Caixa]"), QStringLiteral("Incorporando Movimento de Caixa"),
              QStringLiteral("select recno from captura.ftpcaixa where empresa=") + X + QStringLiteral(" and DataEmissao>=") + I +
                  QStringLiteral(" and DataEmissao<=") + F + QStringLiteral(" limit 0,1"),
              true, [&] { substitui(QStringLiteral("caixa"), periodoCaixa, periodoCaixa); });
        if (TabelaExiste(rede, D, L))
            parte(u'[' + L + u']', QStringLiteral("Incorporando Log [") + L + u']',
                  QStringLiteral("select data from captura.ftp") + L + QStringLiteral(" where empresa=") + X + QStringLiteral(" limit 0,1"),
                  true, [&] {
                      const QString c = QStringLiteral("Empresa=") + X + QStringLiteral(" and Data>=") + I1 +
                                        QStringLiteral(" and Data<=") + F1;
                      substitui(L, c, c);
                  });
        parte(QStringLiteral("[Financeiro]"), QStringLiteral("Incorporando Financeiro"),
              QStringLiteral("select recno from captura.ftprecpag where empresa=") + X + QStringLiteral(" limit 0,1"), true, [&] {
                  const QString C = ColunasComuns(rede, D, QStringLiteral("recpag"), QStringLiteral("ftprecpag"));
                  Consulta recebidos(&rede);
                  recebidos.setSql(QStringLiteral("select recno,Documento,datadocumento,cliente,datapagamento from "
                                                  "captura.ftprecpag where Empresa=") +
                                   X + QStringLiteral(" and ((datadocumento>=") + I + QStringLiteral(" and datadocumento<=") + F +
                                   QStringLiteral(") or (DataPagamento>=") + I + QStringLiteral(" and datapagamento<=") + F +
                                   QStringLiteral("))"));
                  if (!recebidos.abre()) throw std::runtime_error(rede.erro().mensagem.toStdString());
                  for (recebidos.primeiro(); !recebidos.eof(); recebidos.proximo()) {
                      Consulta existente(&rede);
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
                  ExecutaOuLanca(rede, QStringLiteral("delete from captura.ftpcliente where fantasia is null"));
                  substitui(QStringLiteral("cliente"), QStringLiteral("Empresa=") + X, QStringLiteral("Empresa=") + X);
              });
        parte(QStringLiteral("[Fornecedor]"), QStringLiteral("Incorporando Fornecedores"),
              QStringLiteral("select recno from captura.ftpfornec where empresa=") + X + QStringLiteral(" limit 0,1"), true,
              [&] { substitui(QStringLiteral("fornec"), QStringLiteral("Empresa=") + X, QStringLiteral("Empresa=") + X); });
        QStringList movidos;
        for (const auto& [H, T, rotulo, banner] :
             {std::tuple{QStringLiteral("venda"), QStringLiteral("vendadet"), QStringLiteral("[Vendas]"), QStringLiteral("Incorporando Vendas")},
              std::tuple{QStringLiteral("os"), QStringLiteral("osdet"), QStringLiteral("[Ordem de Serviço]"),
                         QStringLiteral("Incorporando Ordem de Serviço")}}) {
            const QString periodo = QStringLiteral(" Empresa=") + X + QStringLiteral(" and Data>=") + I + QStringLiteral(" and Data<=") + F;
            const QString periodoH = QStringLiteral("h.Empresa=") + X + QStringLiteral(" and h.Data>=") + I +
                                     QStringLiteral(" and h.Data<=") + F;
            const int falhasAntes = rf.partesComFalha.size();
            bool rodou = false;
            parte(rotulo, banner, QStringLiteral("select recno from captura.ftp") + H + QStringLiteral(" where") + periodo +
                                      QStringLiteral(" limit 0,1"),
                  false, [&, H = H, T = T] {
                      rodou = true;
                      const QString CH = ColunasComuns(rede, D, H, QStringLiteral("ftp") + H);
                      const QString CT = ColunasComuns(rede, D, T, QStringLiteral("ftp") + T);
                      // Documents are replaced by number, lines and all.
                      ExecutaOuLanca(rede, QStringLiteral("delete d from ") + D + u'.' + T + QStringLiteral(" d join captura.ftp") + H +
                                               QStringLiteral(" h on d.Numero=h.Numero and d.Empresa=h.Empresa where ") + periodoH);
                      ExecutaOuLanca(rede, QStringLiteral("delete d from ") + D + u'.' + H + QStringLiteral(" d join captura.ftp") + H +
                                               QStringLiteral(" h on d.Numero=h.Numero and d.Empresa=h.Empresa where ") + periodoH);
                      ExecutaOuLanca(rede, QStringLiteral("insert into ") + D + u'.' + H + QStringLiteral(" (") + CH +
                                               QStringLiteral(") select ") + CH + QStringLiteral(" from captura.ftp") + H +
                                               QStringLiteral(" where") + periodo);
                      // The lines of the headers just inserted, whatever their own date.
                      QString colunasT;
                      for (const QString& c : CT.split(u',')) colunasT += (colunasT.isEmpty() ? QString() : QStringLiteral(",")) + QStringLiteral("d.") + c;
                      ExecutaOuLanca(rede, QStringLiteral("insert into ") + D + u'.' + T + QStringLiteral(" (") + CT +
                                               QStringLiteral(") select ") + colunasT + QStringLiteral(" from captura.ftp") + T +
                                               QStringLiteral(" d join captura.ftp") + H +
                                               QStringLiteral(" h on d.Numero=h.Numero and d.Empresa=h.Empresa where ") + periodoH);
                  });
            if (rodou && rf.partesComFalha.size() == falhasAntes)
                movidos += ValoresSql(QStringLiteral("select distinct d.codigo from captura.ftp") + T +
                                          QStringLiteral(" d join captura.ftp") + H +
                                          QStringLiteral(" h on d.Numero=h.Numero and d.Empresa=h.Empresa where ") + periodoH,
                                      &rede);
        }
        parte(QStringLiteral("[Apuração de Caixa]"), QStringLiteral("Incorporando Apuração de Caixa"),
              QStringLiteral("select recno from captura.ftpapurado where empresa=") + X + QStringLiteral(" and data>=") + I +
                  QStringLiteral(" and data<=") + F + QStringLiteral(" limit 0,1"),
              true, [&] {
                  const QString periodo = QStringLiteral("Empresa=") + X + QStringLiteral(" and Data>=") + I + QStringLiteral(" and Data<=") + F;
                  const QString CA = ColunasComuns(rede, D, QStringLiteral("apurado"), QStringLiteral("ftpapurado"));
                  const QString CD = ColunasComuns(rede, D, QStringLiteral("apuradodet"), QStringLiteral("ftpapuradodet"));
                  // The branch's closing replaces this side's of the same
                  // operator, day and register, signed or not.
                  const QString chave = QStringLiteral(" d join captura.ftpapurado h on d.operador=h.operador and d.data=h.data and "
                                                       "d.NumeroCaixa=h.NumeroCaixa and d.Empresa=h.Empresa where h.Empresa=") +
                                      X + QStringLiteral(" and h.Data>=") + I + QStringLiteral(" and h.Data<=") + F;
                  ExecutaOuLanca(rede, QStringLiteral("delete d from ") + D + QStringLiteral(".apuradodet") + chave);
                  ExecutaOuLanca(rede, QStringLiteral("delete d from ") + D + QStringLiteral(".apurado") + chave);
                  ExecutaOuLanca(rede, QStringLiteral("insert into ") + D + QStringLiteral(".apurado (") + CA + QStringLiteral(") select ") +
                                           CA + QStringLiteral(" from captura.ftpapurado where ") + periodo);
                  if (existeCaptura(QStringLiteral("ftpapuradodet")) && !CD.isEmpty()) {
                      QString colunas;
                      for (const QString& c : CD.split(u',')) colunas += (colunas.isEmpty() ? QString() : QStringLiteral(",")) + QStringLiteral("d.") + c;
                      ExecutaOuLanca(rede, QStringLiteral("insert into ") + D + QStringLiteral(".apuradodet (") + CD +
                                               QStringLiteral(") select ") + colunas + QStringLiteral(" from captura.ftpapuradodet") +
                                               chave);
                  }
              });
        if (!movidos.isEmpty()) {
            aviso(QStringLiteral("Contando Estoque de [") + codigo + u']');
            RegistraLog(QStringLiteral("Capturar Internet"), QStringLiteral("Contando Estoque da Empresa=") + codigo +
                                                                QStringLiteral(" Início=") + inicioTexto + QStringLiteral(" Fim=") + fimTexto);
            movidos.removeDuplicates();
            for (const QString& codigoProduto : movidos) {
                try {
                    SaldoEstoque(codigoProduto, codigo, false, false);
                } catch (const std::exception& e) {
                    RegistraLog(QStringLiteral("Capturar Internet"), QString::fromStdString(e.what()));
                }
            }
        }
        rede.executa(QStringLiteral("drop database if exists captura"));
        aviso(QString());
        rf.recebido = true;
        resultados << rf;
    }
    return resultados;
}
