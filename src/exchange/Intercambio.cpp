#include "exchange/Intercambio.h"

#include "common/CargaServidor.h"
#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "platform/db/Conexao.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/Processo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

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
