#include "maintenance/Backup.h"

#include "common/CargaServidor.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Arquivos.h"
#include "platform/db/Citacao.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/Processo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

bool LeLinhaCatalogoBackup(const QString& linha, LinhaCatalogoBackup& lida) {
    const int abre = linha.indexOf(u'(');
    const int fecha = abre < 0 ? -1 : linha.indexOf(u')', abre + 1);
    const int colA = linha.indexOf(u'[');
    const int colF = colA < 0 ? -1 : linha.indexOf(u']', colA + 1);
    const int arroba = linha.indexOf(u'@', colF < 0 ? 0 : colF);
    if (abre < 0 || fecha < 0 || colA < 0 || colF < 0 || arroba < 0 || arroba + 1 >= linha.size()) return false;
    lida.descricao = linha.mid(abre + 1, fecha - abre - 1).trimmed();
    lida.tabela = linha.mid(colA + 1, colF - colA - 1).trimmed().toLower();
    lida.local = linha.at(arroba + 1).toUpper();
    lida.site = linha.contains(QLatin1String("Site"));
    return IdentificadorSqlValido(lida.tabela);
}

QString LinhaLogBackup(const QDate& mes) {
    const QString mm = mes.toString(QStringLiteral("MM"));
    const QString aaaa = mes.toString(QStringLiteral("yyyy"));
    return QStringLiteral("(Ger - Log de Atividades Mês/Ano ") + mm + u'/' + aaaa + QStringLiteral(")   [lg") + mm +
           aaaa + QStringLiteral("]      @R  <C>");
}

void AcrescentaLinhaCatalogo(QStringList& catalogo, const QString& linha) {
    if (catalogo.contains(linha)) return;
    auto pos = std::lower_bound(catalogo.begin(), catalogo.end(), linha, [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    catalogo.insert(pos, linha);
}

bool EhMaquinaBackup() {
    return MicroBackupRede.trimmed().isEmpty() ||
           (!AssinaturaMaquina.isEmpty() && MicroBackupRede.contains(AssinaturaMaquina));
}

namespace {

Conexao& ConexaoDoLocal(QChar local) {
    return local == u'L' ? FormProceda->ZelvarLocal : FormProceda->ZelvarRede;
}

// On a workstation (its address differs from the server's) each line's own
// location counts; on the server or a stand-alone machine every table is
// this machine's.
bool LocaisDasLinhas() {
    const QString servidor = FormProceda->IpServidor.trimmed();
    return !servidor.isEmpty() && IpMicro.trimmed() != servidor;
}

// The tables of a database with their storage engine (lower-case names).
QHash<QString, QString> TabelasDoBanco(Conexao& c) {
    QHash<QString, QString> t;
    Consulta q(&c);
    if (!AbreSql(q, c,
                 QStringLiteral("select lower(table_name), ifnull(engine,'') from information_schema.tables "
                                "where table_schema=database() and table_type='BASE TABLE'")))
        return t;
    for (q.primeiro(); !q.eof(); q.proximo()) t.insert(q.campo(0).comoTexto(), q.campo(1).comoTexto());
    q.fecha();
    return t;
}

QList<ItemBackup> Lista(const QStringList& catalogo, const std::function<bool(const LinhaCatalogoBackup&)>& presente,
                        bool maquinaBackup = EhMaquinaBackup()) {
    const bool proprios = LocaisDasLinhas();
    QList<ItemBackup> itens;
    QSet<QString> vistas;
    for (const QString& linha : catalogo) {
        LinhaCatalogoBackup l;
        if (!LeLinhaCatalogoBackup(linha, l)) continue;
        const QChar letra = proprios ? l.local : QChar(u'L');
        if (letra != u'L' && !maquinaBackup) continue;
        if (vistas.contains(l.tabela) || !presente(l)) continue;
        vistas.insert(l.tabela);
        itens.append({l.descricao, l.tabela, l.local == u'L' ? QChar(u'L') : QChar(u'R')});
    }
    return itens;
}

QString Extensao(FormatoBackup formato) {
    return formato == FormatoBackup::Zip ? QStringLiteral(".zip") : QStringLiteral(".sql");
}

// The account of the connection in an option file; by socket when the
// connection goes by socket.
std::unique_ptr<ArquivoOpcoesMariaDb> ContaDe(const Conexao& c) {
    const bool porSocket = !c.socket().isEmpty() && c.host() == u"localhost";
    return std::make_unique<ArquivoOpcoesMariaDb>(c.usuario(), c.senha(), porSocket ? c.socket() : QString(),
                                                  porSocket ? QString() : c.host(), porSocket ? 0 : c.porta());
}

OpcoesProcesso OpcoesFerramenta(const AndamentoBackup& andamento) {
    OpcoesProcesso op;
    op.tempoLimiteMs = -1;
    if (andamento) op.aoEsperar = [andamento] { andamento(-1, -1); };
    return op;
}

} // namespace

QList<ItemBackup> ListaBackup(QStringList& catalogo, const QDate& hoje, FormatoBackup formato) {
    Conexao& rede = FormProceda->ZelvarRede;
    const QHash<QString, QString> doRede = TabelasDoBanco(rede);
    for (int i = 0; i <= 30; ++i) {
        const QDate d = hoje.addDays(-31 * i);
        const QString lg = QStringLiteral("lg") + d.toString(QStringLiteral("MMyyyy"));
        if (doRede.contains(lg)) AcrescentaLinhaCatalogo(catalogo, LinhaLogBackup(d));
    }
    const QHash<QString, QString> doLocal = TabelasDoBanco(FormProceda->ZelvarLocal);
    const bool zip = formato == FormatoBackup::Zip;
    return Lista(
        catalogo,
        [&](const LinhaCatalogoBackup& l) {
            if (!(l.local == u'L' ? doLocal.contains(l.tabela) : doRede.contains(l.tabela))) return false;
            if (!zip || l.site) return true;
            return !TabelaVazia(l.tabela, QStringLiteral("*"), QString(), &ConexaoDoLocal(l.local));
        },
        zip ? false : EhMaquinaBackup());
}

QList<ItemBackup> ListaRestauracao(QStringList& catalogo, const QString& pasta, FormatoBackup formato,
                                   const QDate& hoje) {
    for (int i = 0; i <= 40; ++i) {
        const QDate d = hoje.addDays(-31 * i);
        if (QFileInfo::exists(ArquivoBackup(pasta, QStringLiteral("lg") + d.toString(QStringLiteral("MMyyyy")), formato)))
            AcrescentaLinhaCatalogo(catalogo, LinhaLogBackup(d));
    }
    return Lista(catalogo, [&](const LinhaCatalogoBackup& l) {
        return QFileInfo::exists(ArquivoBackup(pasta, l.tabela, formato));
    });
}

QString PastaRaizBackup(const QString& base, FormatoBackup formato) {
    return JuntaCaminho(base, formato == FormatoBackup::Zip ? QStringLiteral("Backup") : QStringLiteral("backupScp"));
}

QString PastaBackupDoDia(const QString& base, FormatoBackup formato, const QDate& dia) {
    return JuntaCaminho(PastaRaizBackup(base, formato), dia.toString(QStringLiteral("yyyyMMdd")));
}

QString ArquivoBackup(const QString& pasta, const QString& tabela, FormatoBackup formato) {
    return JuntaCaminho(pasta, tabela + Extensao(formato));
}

ResultadoBackup ExecutaBackup(const QList<ItemBackup>& itens, const QString& pasta, FormatoBackup formato,
                              const AndamentoBackup& andamento) {
    ResultadoBackup r;
    const QString dump = LocalizaFerramenta(ProgramaDumpMariaDb);
    if (dump.isEmpty() && !itens.isEmpty()) {
        r.ferramentaAusente = true;
        r.ferramenta = ProgramaDumpMariaDb;
        return r;
    }
    QDir().mkpath(pasta);
    // MyISAM tables of older databases get no snapshot from a transaction:
    // those are read under a table lock instead.
    QHash<QChar, QHash<QString, QString>> motores;
    int n = 0;
    for (const ItemBackup& item : itens) {
        Conexao& c = ConexaoDoLocal(item.local);
        if (!motores.contains(item.local)) motores.insert(item.local, TabelasDoBanco(c));
        const bool myisam =
            motores.value(item.local).value(item.tabela).compare(QLatin1String("MyISAM"), Qt::CaseInsensitive) == 0;
        RegistraLog(QStringLiteral("Backup"), item.tabela);
        const QString sql = JuntaCaminho(pasta, item.tabela + QStringLiteral(".sql"));
        const QString destino = ArquivoBackup(pasta, item.tabela, formato);
        QString erro;
        {
            const auto conta = ContaDe(c);
            const QStringList args{conta->argumento(),
                                   myisam ? QStringLiteral("--lock-tables") : QStringLiteral("--single-transaction"),
                                   QStringLiteral("--quick"), QStringLiteral("-c"),
                                   QStringLiteral("--result-file=") + sql, c.banco(), item.tabela};
            const ResultadoProcesso p = conta->valido() ? ExecutaProcesso(dump, args, OpcoesFerramenta(andamento))
                                                        : ResultadoProcesso{};
            if (!p.sucesso()) erro = SaidaDe(p).isEmpty() ? QStringLiteral("falha da cópia") : SaidaDe(p);
        }
        if (erro.isEmpty() && formato == FormatoBackup::Zip) {
            QFile::remove(destino);
            if (!CompactaArquivo(sql, destino)) erro = QStringLiteral("não foi possível gravar ") + destino;
            QFile::remove(sql);
        }
        if (erro.isEmpty()) {
            ++r.feitas;
        } else {
            QFile::remove(sql);
            QFile::remove(destino);
            r.falhas << item.tabela + QStringLiteral(": ") + erro;
        }
        if (andamento) andamento(++n, int(itens.size()));
    }
    if (!r.falhas.isEmpty()) {
        RegistraLog(QStringLiteral("Backup"), UsuarioLogado + QStringLiteral(" backup não concluído\r\n") +
                                                  r.falhas.join(QStringLiteral("\r\n")));
        return r;
    }
    DataServidor();
    ExecutaSqlLocal(QStringLiteral("update ") + TabelaConfigGrl + QStringLiteral(" set ultimobackup=") +
                    DataHoraSql(DataHoraAtual));
    UltimoBackup = DataHoraAtual;
    return r;
}

QStringList OutrosUsuariosAtivos() {
    // Stamps a little in the future (clocks of the workstations) count too.
    return ValoresSql(QStringLiteral("select usuario from usuario where dataatividade is not null and usuario<>") +
                          Aspas(UsuarioLogado) +
                          QStringLiteral(" and timestampdiff(microsecond, dataatividade, now()) < 60480000 "
                                         "order by usuario"),
                      &FormProceda->ZelvarRede);
}

ResultadoBackup ExecutaRestauracao(const QList<ItemBackup>& itens, const QString& pasta, FormatoBackup formato,
                                   const AndamentoBackup& andamento) {
    ResultadoBackup r;
    if (itens.isEmpty()) return r;
    const QString cliente = LocalizaFerramenta(ProgramaClienteMariaDb);
    if (cliente.isEmpty()) {
        r.ferramentaAusente = true;
        r.ferramenta = ProgramaClienteMariaDb;
        return r;
    }
    const QStringList ativos = OutrosUsuariosAtivos();
    if (!ativos.isEmpty()) {
        r.recusado = true;
        r.falhas = ativos;
        RegistraLog(QStringLiteral("Restauração"), UsuarioLogado + QStringLiteral(" restauração recusada, usuários ativos: ") +
                                                      ativos.join(QStringLiteral(", ")));
        return r;
    }
    QTemporaryDir extraidos;
    int n = 0;
    for (const ItemBackup& item : itens) {
        Conexao& c = ConexaoDoLocal(item.local);
        QString arquivo = ArquivoBackup(pasta, item.tabela, formato);
        QString erro;
        if (formato == FormatoBackup::Zip) {
            // Only the table's own member is taken from the archive.
            const QString membro = item.tabela + QStringLiteral(".sql");
            if (!extraidos.isValid() || ExtraiZip(arquivo, extraidos.path(), membro) != 1)
                erro = QStringLiteral("arquivo ") + arquivo + QStringLiteral(" sem ") + membro;
            arquivo = extraidos.filePath(membro);
        }
        if (erro.isEmpty()) {
            RegistraLog(QStringLiteral("Restauração"), item.tabela);
            const auto conta = ContaDe(c);
            OpcoesProcesso op = OpcoesFerramenta(andamento);
            op.arquivoEntrada = arquivo;
            const ResultadoProcesso p =
                conta->valido() ? ExecutaProcesso(cliente, {conta->argumento(), c.banco()}, op) : ResultadoProcesso{};
            if (!p.sucesso()) erro = SaidaDe(p).isEmpty() ? QStringLiteral("falha da carga") : SaidaDe(p);
        }
        if (formato == FormatoBackup::Zip) QFile::remove(arquivo);
        if (erro.isEmpty()) ++r.feitas;
        else r.falhas << item.tabela + QStringLiteral(": ") + erro;
        if (andamento) andamento(++n, int(itens.size()));
    }
    if (!r.falhas.isEmpty())
        RegistraLog(QStringLiteral("Restauração"), UsuarioLogado + QStringLiteral(" restauração não concluída\r\n") +
                                                      r.falhas.join(QStringLiteral("\r\n")));
    return r;
}

bool GravaMarcaRestauracao(const QString& base) {
    QFile f(JuntaCaminho(base, QStringLiteral("restaura.txt")));
    return f.open(QIODevice::WriteOnly);
}
