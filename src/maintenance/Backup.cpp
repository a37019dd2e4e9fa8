#include "maintenance/Backup.h"
#include "maintenance/CopiaTabelas.h"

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
#include "core/Variaveis.h"
#include "platform/db/BloqueioNomeado.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <map>

bool LeLinhaCatalogoBackup(const QString& linha, LinhaCatalogoBackup& lida) {
    const int abre = linha.indexOf(u'(');
    const int fecha = abre < 0 ? -1 : linha.indexOf(u')', abre + 1);
    const int colA = linha.indexOf(u'[');
    const int colF = colA < 0 ? -1 : linha.indexOf(u']', colA + 1);
    const int arroba = linha.indexOf(u'@', colF < 0 ? 0 : colF);
    if (abre < 0 || fecha < 0 || colA < 0 || colF < 0 || arroba < 0 || arroba + 1 >= linha.size()) return false;
    lida.descricao = linha.mid(abre + 1, fecha - abre - 1).trimmed();
    lida.tabela = linha.mid(colA + 1, colF - colA - 1).trimmed().toLower();
    // A per-machine table stands as "<n>" after its base: this machine's own
    // table is the one in the database.
    lida.tabela.replace(QLatin1String("<n>"), NumeroMaquina.trimmed().toLower());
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

// Whether this machine's own database is another than the shared one (the
// same server and database name on both connections: one database).
bool BancosSeparados() {
    const QString sql =
        QStringLiteral("select concat(@@hostname, ':', @@port, ':', @@datadir, '|', lower(ifnull(database(), '')))");
    const QString rede = ValoresSql(sql, &FormProceda->ZelvarRede).value(0);
    const QString local = ValoresSql(sql, &FormProceda->ZelvarLocal).value(0);
    return rede.isEmpty() || local.isEmpty() || rede != local;
}

// `presente` is asked with the line and the name of the item's file.
QList<ItemBackup> Lista(const QStringList& catalogo,
                        const std::function<bool(const LinhaCatalogoBackup&, const QString&)>& presente,
                        bool maquinaBackup = EhMaquinaBackup()) {
    const bool proprios = LocaisDasLinhas();
    // The tables the catalogue keeps in this machine's own database: a line
    // naming one of them in the shared database is that table's shared copy.
    QSet<QString> locais;
    for (const QString& linha : catalogo) {
        LinhaCatalogoBackup l;
        if (LeLinhaCatalogoBackup(linha, l) && l.local == u'L') locais.insert(l.tabela);
    }
    bool separadosLidos = false, separados = false;
    QList<ItemBackup> itens;
    QSet<QString> vistas;
    for (const QString& linha : catalogo) {
        LinhaCatalogoBackup l;
        if (!LeLinhaCatalogoBackup(linha, l)) continue;
        const QChar letra = proprios ? l.local : QChar(u'L');
        if (letra != u'L' && !maquinaBackup) continue;
        QString arquivo = l.tabela;
        if (l.local != u'L' && locais.contains(l.tabela)) {
            if (!separadosLidos) {
                separados = BancosSeparados();
                separadosLidos = true;
            }
            // One database: the table's own line copies it.
            if (!separados) continue;
            arquivo += QStringLiteral(".rede");
        }
        if (vistas.contains(arquivo) || !presente(l, arquivo)) continue;
        vistas.insert(arquivo);
        itens.append({l.descricao, l.tabela, l.local == u'L' ? QChar(u'L') : QChar(u'R'),
                      arquivo == l.tabela ? QString() : arquivo});
    }
    return itens;
}

QString Extensao(FormatoBackup formato) {
    return formato == FormatoBackup::Zip ? QStringLiteral(".zip") : QStringLiteral(".sql");
}

// The account of the connection in an option file; by socket when the
// connection goes by socket.
std::unique_ptr<ArquivoOpcoesMariaDb> ContaDe(const Conexao& c, const QString& pasta) {
    const bool porSocket = !c.socket().isEmpty() && c.host() == u"localhost";
    return std::make_unique<ArquivoOpcoesMariaDb>(c.usuario(), c.senha(), porSocket ? c.socket() : QString(),
                                                  porSocket ? QString() : c.host(), porSocket ? 0 : c.porta(), pasta);
}

// What the client said about a load that failed: its error lines only.  It
// echoes the failing statement too, which may hold a megabyte of the
// table's rows (passwords kept in clear among them): neither the message
// box nor the activity log gets that.
QString ErroDaCarga(const ResultadoProcesso& p) {
    const QString saida = SaidaDe(p);
    QStringList erros;
    for (const QString& l : saida.split(u'\n', Qt::SkipEmptyParts))
        if (l.startsWith(QLatin1String("ERROR"))) erros << l.trimmed().left(300);
    if (!erros.isEmpty()) return erros.join(u' ');
    if (saida.isEmpty()) return QStringLiteral("falha da carga");
    return saida.section(u'\n', -1).trimmed().left(300);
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
        [&](const LinhaCatalogoBackup& l, const QString&) {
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
    return Lista(catalogo, [&](const LinhaCatalogoBackup&, const QString& arquivo) {
        return QFileInfo::exists(ArquivoBackup(pasta, arquivo, formato));
    });
}

QString PastaRaizBackup(const QString& base, FormatoBackup formato) {
    return JuntaCaminho(base, formato == FormatoBackup::Zip ? QStringLiteral("Backup") : QStringLiteral("backupScp"));
}

QString PastaBackupDoDia(const QString& base, FormatoBackup formato, const QDate& dia) {
    return JuntaCaminho(PastaRaizBackup(base, formato), dia.toString(QStringLiteral("yyyyMMdd")));
}

bool PastaTemBackup(const QString& pasta, FormatoBackup formato) {
    return !QDir(pasta).entryList({u'*' + Extensao(formato)}, QDir::Files).isEmpty();
}

QString PastaNovaBackup(const QString& base, FormatoBackup formato, const QDate& dia) {
    const QString doDia = PastaBackupDoDia(base, formato, dia);
    QString pasta = doDia;
    for (int n = 2; PastaTemBackup(pasta, formato); ++n) pasta = doDia + u'-' + QString::number(n);
    return pasta;
}

QString ArquivoBackup(const QString& pasta, const QString& tabela, FormatoBackup formato) {
    return JuntaCaminho(pasta, tabela + Extensao(formato));
}

QString ArquivoBackup(const QString& pasta, const ItemBackup& item, FormatoBackup formato) {
    return ArquivoBackup(pasta, item.nomeArquivo(), formato);
}

ResultadoBackup ReparaTabelas(const QList<ItemBackup>& itens, const std::function<void(const QString&)>& aviso) {
    ResultadoBackup r;
    for (const ItemBackup& item : itens) {
        if (aviso) aviso(item.tabela);
        if (!IdentificadorSqlValido(item.tabela)) {
            r.falhas << item.tabela + QStringLiteral(": nome de tabela inválido");
            continue;
        }
        Conexao& conexao = ConexaoDoLocal(item.local);
        Consulta resposta;
        // The answer is a result (table, op, kind, text): an error shows as a
        // row of kind "error", not as a failed statement.
        if (!AbreConsulta(resposta, conexao, QStringLiteral("repair table `") + item.tabela + u'`', false)) {
            r.falhas << item.tabela + QStringLiteral(": ") + conexao.erro().mensagem;
            continue;
        }
        QString erro;
        for (resposta.primeiro(); !resposta.eof(); resposta.proximo())
            if (resposta.campo(2).comoTexto().compare(QLatin1String("error"), Qt::CaseInsensitive) == 0)
                erro = resposta.campo(3).comoTexto();
        if (erro.isEmpty()) ++r.feitas;
        else r.falhas << item.tabela + QStringLiteral(": ") + erro;
    }
    return r;
}

ResultadoBackup ExecutaBackup(const QList<ItemBackup>& itens, const QString& pasta, FormatoBackup formato,
                              const AndamentoBackup& andamento) {
    ResultadoBackup r;
    // A folder made here is the owner's alone; one the user chose keeps its
    // modes (the files in it are 0600 all the same).
    if (QFileInfo(pasta).isDir() ? false : !CriaPastaPrivada(pasta)) {
        for (const ItemBackup& item : itens) r.falhas << item.tabela + QStringLiteral(": não foi possível criar ") + pasta;
        return r;
    }
    const QString trabalho = formato == FormatoBackup::Zip ? PastaTrabalhoBackup() : pasta;
    // Each database is read from one snapshot, taken before its first
    // table: a sale and its lines are copied as they stood at one moment.
    std::map<QChar, std::unique_ptr<InstantaneoBanco>> instantaneos;
    int n = 0;
    for (const ItemBackup& item : itens) {
        auto& inst = instantaneos[item.local];
        QString erro;
        if (!inst) {
            inst = std::make_unique<InstantaneoBanco>(ConexaoDoLocal(item.local));
            if (!inst->abre()) erro = inst->erro();
        } else if (!inst->erro().isEmpty()) {
            erro = inst->erro();
        }
        RegistraLog(QStringLiteral("Backup"), item.tabela);
        // The zip's member keeps the table's name, whatever its archive's.
        const QString sql = JuntaCaminho(trabalho.isEmpty() ? pasta : trabalho,
                                         (formato == FormatoBackup::Zip ? item.tabela : item.nomeArquivo()) +
                                             QStringLiteral(".sql"));
        const QString destino = ArquivoBackup(pasta, item, formato);
        if (erro.isEmpty() && trabalho.isEmpty()) erro = QStringLiteral("pasta de trabalho indisponível");
        if (erro.isEmpty()) (void)inst->copia(item.tabela, sql, &erro);
        if (erro.isEmpty() && formato == FormatoBackup::Zip) {
            QFile::remove(destino);
            if (!CompactaArquivo(sql, destino) ||
                !QFile::setPermissions(destino, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
                erro = QStringLiteral("não foi possível gravar ") + destino;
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
    instantaneos.clear();
    if (!r.falhas.isEmpty()) {
        RegistraLog(QStringLiteral("Backup"), UsuarioLogado + QStringLiteral(" backup não concluído\r\n") +
                                                  r.falhas.join(QStringLiteral("\r\n")));
        return r;
    }
    DataServidor();
    // The copy is made; a stamp not written (shown by the executor) only
    // brings the backup reminder back sooner.
    (void)ExecutaSqlLocal(QStringLiteral("update ") + TabelaConfigGrl + QStringLiteral(" set ultimobackup=") +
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

namespace {

// The tables of a restore in one database, and the link the restore does
// its work on (its lock held there for the whole run).
struct BancoRestaurado {
    Conexao* vivo = nullptr;
    QString banco;
    QString servidor;
    std::unique_ptr<Conexao> controle;
    std::unique_ptr<BloqueioNomeado> trava;
    QStringList tabelas;
    bool preparado = false;
};

} // namespace

ResultadoBackup ExecutaRestauracao(const QList<ItemBackup>& itens, const QString& pasta, FormatoBackup formato,
                                   const AndamentoBackup& andamento, const std::function<void(const QString&)>& observador) {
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
    const auto falha = [&](const QString& tabela, const QString& erro) {
        r.falhas << tabela + QStringLiteral(": ") + erro;
    };
    const QString trabalho = PastaTrabalhoBackup();
    if (trabalho.isEmpty()) {
        falha(itens.first().tabela, QStringLiteral("pasta de trabalho indisponível"));
        return r;
    }

    // The databases, each on a link of the restore's own.
    std::vector<std::unique_ptr<BancoRestaurado>> bancos;
    QHash<QChar, BancoRestaurado*> doLocal;
    for (const ItemBackup& item : itens) {
        if (doLocal.contains(item.local)) continue;
        Conexao& vivo = ConexaoDoLocal(item.local);
        auto b = std::make_unique<BancoRestaurado>();
        b->vivo = &vivo;
        b->banco = vivo.banco().trimmed().toLower();
        b->controle = std::make_unique<Conexao>(QStringLiteral("Restauracao"));
        b->controle->copiaParametrosDe(vivo);
        if (!b->controle->conecta() ||
            !b->controle->executa(QStringLiteral("SET SESSION lock_wait_timeout=120"))) {
            falha(item.tabela, b->controle->erro().mensagem);
            return r;
        }
        b->servidor = IdentidadeServidor(*b->controle);
        BancoRestaurado* mesmo = nullptr;
        for (auto& outro : bancos)
            if (outro->servidor == b->servidor && outro->banco == b->banco) mesmo = outro.get();
        if (mesmo) {
            doLocal.insert(item.local, mesmo);
            continue;
        }
        if (observador) b->controle->setObservador(observador);
        b->trava = std::make_unique<BloqueioNomeado>(*b->controle, NomeTravaRestauracao(b->banco), 0);
        if (!b->trava->obtido()) {
            falha(item.tabela, QStringLiteral("outra restauração deste banco está em andamento"));
            return r;
        }
        doLocal.insert(item.local, b.get());
        bancos.push_back(std::move(b));
    }
    // Whatever this run leaves, however it fails.
    struct Limpeza {
        std::vector<std::unique_ptr<BancoRestaurado>>& bancos;
        bool ativa = true;
        ~Limpeza() {
            if (!ativa) return;
            for (auto& b : bancos)
                // A database left is met again by the next start.
                if (b->preparado) static_cast<void>(LimpaBancosRestauracao(*b->controle, b->banco));
        }
    } limpeza{bancos};
    for (auto& b : bancos) {
        QString erro;
        if (!PreparaBancoRestauracao(*b->controle, b->banco, &erro)) {
            falha(b->banco, erro);
            return r;
        }
        b->preparado = true;
    }

    // Every table loaded into the scratch database and checked there; the
    // live tables are not touched yet.
    int n = 0;
    for (const ItemBackup& item : itens) {
        BancoRestaurado& b = *doLocal.value(item.local);
        QString arquivo = ArquivoBackup(pasta, item, formato);
        QString erro;
        QString extraido;
        if (formato == FormatoBackup::Zip) {
            // Only the table's own member is taken from the archive.
            const QString membro = item.tabela + QStringLiteral(".sql");
            extraido = JuntaCaminho(trabalho, membro);
            QFile::remove(extraido);
            if (ExtraiZip(arquivo, trabalho, membro) != 1)
                erro = QStringLiteral("arquivo ") + arquivo + QStringLiteral(" sem ") + membro;
            arquivo = extraido;
        }
        if (erro.isEmpty()) {
            const auto conta = ContaDe(*b.vivo, trabalho);
            OpcoesProcesso op = OpcoesFerramenta(andamento);
            op.arquivoEntrada = arquivo;
            // The session the program creates its tables with: the widest
            // ones are refused under the server's strict InnoDB mode.
            const QStringList args{conta->argumento(),
                                   QStringLiteral("--init-command=SET SESSION innodb_strict_mode=OFF, "
                                                  "sql_mode='NO_ENGINE_SUBSTITUTION'"),
                                   QStringLiteral("--max-allowed-packet=1073741824"), BancoRestauracao(b.banco)};
            const ResultadoProcesso p = conta->valido() ? ExecutaProcesso(cliente, args, op) : ResultadoProcesso{};
            if (!p.sucesso()) erro = ErroDaCarga(p);
        }
        if (erro.isEmpty())
            (void)ConfereTabelaRestaurada(*b.controle, b.banco, item.tabela, LeConferencia(arquivo), &erro);
        if (!extraido.isEmpty()) QFile::remove(extraido);
        if (!erro.isEmpty()) {
            falha(item.tabela, erro);
            break;
        }
        if (!b.tabelas.contains(item.tabela)) b.tabelas << item.tabela;
        if (andamento) andamento(++n, int(itens.size()));
    }
    QStringList servidores;
    for (auto& b : bancos)
        if (!servidores.contains(b->servidor)) servidores << b->servidor;
    for (const QString& s : servidores) {
        if (!r.falhas.isEmpty()) break;
        QStringList nomes;
        Conexao* controle = nullptr;
        for (auto& b : bancos)
            if (b->servidor == s) {
                nomes << b->banco;
                if (!controle) controle = b->controle.get();
            }
        if (!MarcaRestauracaoConferida(*controle, nomes)) falha(nomes.first(), controle->erro().mensagem);
    }
    if (!r.falhas.isEmpty()) {
        RegistraLog(QStringLiteral("Restauração"), UsuarioLogado + QStringLiteral(" restauração não feita\r\n") +
                                                      r.falhas.join(QStringLiteral("\r\n")));
        return r;
    }

    // The swap: one RENAME TABLE per server holding every table of its
    // databases.  A server that fails undoes the ones before it.
    QStringList trocados;
    for (const QString& s : servidores) {
        QList<QPair<QString, QStringList>> lista;
        Conexao* controle = nullptr;
        for (auto& b : bancos)
            if (b->servidor == s) {
                lista.append({b->banco, b->tabelas});
                if (!controle) controle = b->controle.get();
            }
        QString erro;
        if (!TrocaTabelasRestauradas(*controle, lista, &erro)) {
            falha(lista.first().first, QStringLiteral("troca das tabelas: ") + erro);
            for (const QString& feito : trocados)
                for (auto& b : bancos)
                    if (b->servidor == feito) {
                        QString e;
                        if (!DesfazTroca(*b->controle, {{b->banco, b->tabelas}}, &e)) {
                            // Left for the next start, which finishes the swap.
                            limpeza.ativa = false;
                            falha(b->banco, QStringLiteral("troca não desfeita: ") + e);
                        }
                    }
            RegistraLog(QStringLiteral("Restauração"), UsuarioLogado + QStringLiteral(" restauração não feita\r\n") +
                                                          r.falhas.join(QStringLiteral("\r\n")));
            return r;
        }
        trocados << s;
    }
    r.feitas = int(itens.size());
    // Logged once the tables are in place: the month's log may be one of
    // them, and rows written into the table it replaced would go with it.
    for (const ItemBackup& item : itens) RegistraLog(QStringLiteral("Restauração"), item.tabela);
    return r;
}

QString RetomaRestauracaoInterrompida() {
    // What a killed run left in the program's own folder: option files with
    // the account's password, unpacked scripts.
    // (Without a program folder the path would land in the system's /tmp.)
    const QString trabalho =
        PastaSistema.trimmed().isEmpty() ? QString() : CaminhoPrograma(QStringLiteral("\\tmp\\copia"));
    QDir d(trabalho);
    if (!trabalho.isEmpty() && d.exists())
        for (const QString& nome : d.entryList(QDir::Files | QDir::Hidden | QDir::System)) d.remove(nome);
    if (!FormProceda) return QString();
    const QStringList avisos = RetomaRestauracoes({&FormProceda->ZelvarRede, &FormProceda->ZelvarLocal});
    for (const QString& a : avisos) RegistraLog(QStringLiteral("Restauração"), a);
    return avisos.join(QStringLiteral("\r\n"));
}

bool GravaMarcaRestauracao(const QString& base) {
    QFile f(JuntaCaminho(base, QStringLiteral("restaura.txt")));
    return f.open(QIODevice::WriteOnly);
}
