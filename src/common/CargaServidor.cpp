#include "common/CargaServidor.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Mensagem.h"
#include "core/Progresso.h"
#include "core/RegistroLog.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "schema/Replicacao.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/sys/ArquivoIni.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/Processo.h"
#include "platform/sys/RemocaoNaSaida.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct ServidorReplicacao {
    QString host, login, senha, banco;
    bool valido = false;
};

ServidorReplicacao LeServidorReplicacao() {
    ServidorReplicacao s;
    if (!FormProceda) return s;
    Conexao& local = FormProceda->ZelvarLocal;
    Consulta q(&local, QStringLiteral("QueryIpSincronia"));
    if (!AbreSql(q, local, QStringLiteral("select IpServidor,login,senha,ipdatabase from ipsincronia order by recno limit 0,1"),
                 false) ||
        !q.ativo() || q.vazio())
        return s;
    s.host = q.campo(u"IpServidor").comoTexto().trimmed();
    s.login = q.campo(u"login").comoTexto().trimmed();
    if (s.login.isEmpty()) s.login = QStringLiteral("root");
    s.senha = q.campo(u"senha").comoTexto();
    s.banco = q.campo(u"ipdatabase").comoTexto().trimmed();
    s.valido = !s.host.isEmpty() && IdentificadorSqlValido(s.banco);
    return s;
}

QString ValorLiteral(Campo c) { return c.isNull() ? QStringLiteral("null") : Aspas(c.comoTextoSql()); }

QString Impedida(const QString& detalhe) {
    RegistraLog(QStringLiteral("replicação impedida"), detalhe);
    return detalhe;
}

} // namespace

// The tool's path, or empty when it is not installed.
QString LocalizaFerramenta(const QString& programa) {
    if (QFileInfo(programa).isAbsolute()) return QFileInfo::exists(programa) ? programa : QString();
    return QStandardPaths::findExecutable(programa);
}

QString SaidaDe(const ResultadoProcesso& r) {
    QString t = QString::fromUtf8(r.erros).trimmed();
    if (t.isEmpty()) t = r.mensagemErro;
    if (r.esgotouTempo) t += QStringLiteral(" (tempo esgotado)");
    return t;
}

QString PastaCargaServidor() {
    const QString pasta = CaminhoPrograma(QStringLiteral("\\cargaservidor"));
    const QByteArray c = QFile::encodeName(pasta);
    ::mkdir(c.constData(), 0700);
    struct stat st {};
    if (::lstat(c.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return QString();
    if ((st.st_mode & 0777) != 0700 && ::chmod(c.constData(), 0700) != 0) return QString();
    return pasta;
}

void LimpaRestosCargaServidor() {
    // What a load killed halfway left behind: the dump and the option files
    // with the peers' passwords.  Earlier versions kept the dump, readable by
    // all, in internet/.
    QFile::remove(CaminhoPrograma(QStringLiteral("\\internet\\cargadados.sql")));
    const QString pasta = CaminhoPrograma(QStringLiteral("\\cargaservidor"));
    QDir d(pasta);
    if (!d.exists()) return;
    for (const QString& nome : d.entryList(QDir::Files | QDir::Hidden | QDir::System)) d.remove(nome);
}

QString ArquivoMarcaCarga() { return CaminhoPrograma(QStringLiteral("\\cargadedados.ini")); }

QStringList TabelasDaCarga(const QString& tabelas) {
    QStringList r;
    for (const QString& t : tabelas.split(u' ', Qt::SkipEmptyParts))
        if (IdentificadorSqlValido(t) && !r.contains(t, Qt::CaseInsensitive)) r << t;
    return r;
}

bool CargaEstoqueServidor() {
    if (!FormProceda) return false;
    Conexao& rede = FormProceda->ZelvarRede;
    const QString empresa = FormProceda->EmpresaPadrao;

    QString filtro = QStringLiteral(" where empresa=") + Aspas(empresa);
    if (QFile::exists(ArquivoMarcaCarga())) {
        const ArquivoIni ini(ArquivoMarcaCarga());
        const QString hora = ini.le(QStringLiteral("estoque"), QStringLiteral("horaultimacarga"));
        if (!hora.trimmed().isEmpty())
            filtro = QStringLiteral(" where atualizadodatahora>") + DataHoraSql(hora) + QStringLiteral(" and empresa=") +
                     Aspas(empresa);
    }

    const ServidorReplicacao s = LeServidorReplicacao();
    if (!s.valido) return false;
    Conexao servidor(QStringLiteral("CargaServidor"));
    servidor.copiaParametrosDe(rede);
    servidor.setHost(s.host);
    servidor.setPorta(PortaReplicacao());
    servidor.setSocket(QString());
    servidor.setUsuario(s.login);
    servidor.setSenha(s.senha);
    servidor.setBanco(s.banco);
    // No server, no copy: the marker keeps its time so that the next load
    // still takes everything changed since the last one that ran.
    if (!servidor.conecta()) return false;

    // The load starts now: rows the server changes while it runs are taken
    // again by the next load rather than lost.
    const QString inicio = DataHoraParaTexto(QDateTime::currentDateTime());
    Consulta origem(&servidor, QStringLiteral("QueryCargaOrigem"));
    if (!AbreConsulta(origem, servidor, QStringLiteral("select * from estoque ") + filtro + QStringLiteral(" order by empresa,codigo"),
                      true) ||
        !origem.ativo())
        return false;

    JanelaProgresso(QStringLiteral("Carga de estoque..."), QStringLiteral("criar"), QString(), 0,
                    origem.totalRegistros());
    bool tudoGravado = true;
    Consulta alvo(&rede, QStringLiteral("QueryCargaAlvo"));
    for (origem.primeiro(); !origem.eof(); origem.proximo()) {
        AbreSql(alvo, rede,
                QStringLiteral("select * from estoque where empresa=") + Aspas(origem.campo(u"empresa").comoTexto()) +
                    QStringLiteral(" and codigo=") + Aspas(origem.campo(u"codigo").comoTexto()));
        QString sql;
        if (alvo.ativo() && alvo.vazio()) {
            QStringList colunas, valores;
            for (int i = 0; i < origem.quantidadeCampos(); ++i) {
                const QString nome = origem.definicoes()[size_t(i)].nome;
                if (!IdentificadorSqlValido(nome) || !alvo.temCampo(nome)) continue;
                colunas << nome;
                valores << ValorLiteral(origem.campo(i));
            }
            sql = QStringLiteral("insert into estoque (") + colunas.join(u',') + QStringLiteral(") value(") +
                  valores.join(u',') + u')';
        } else if (alvo.ativo()) {
            QStringList mudancas;
            for (int i = 0; i < origem.quantidadeCampos(); ++i) {
                const QString nome = origem.definicoes()[size_t(i)].nome;
                if (nome.compare(u"recno", Qt::CaseInsensitive) == 0 || !IdentificadorSqlValido(nome) ||
                    !alvo.temCampo(nome))
                    continue;
                const Campo o = origem.campo(i), a = alvo.campo(nome);
                if (o.isNull() == a.isNull() && o.comoTextoSql() == a.comoTextoSql()) continue;
                mudancas << nome + u'=' + ValorLiteral(o);
            }
            if (!mudancas.isEmpty())
                sql = QStringLiteral("update estoque set ") + mudancas.join(u',') + QStringLiteral(" where recno=") +
                      Aspas(alvo.campo(u"recno").comoTexto());
        } else {
            tudoGravado = false;
        }
        alvo.fecha();
        if (!sql.isEmpty() && !ExecutaSqlSemReplicacao(sql, &rede, false, true)) tudoGravado = false;
        JanelaProgresso(QString(), QStringLiteral("andamento"), QStringLiteral("Atualizando..."), 1, 0);
    }
    origem.fecha();
    JanelaProgresso(QString(), QStringLiteral("fechar"), QString(), 0, 0);
    servidor.desconecta();

    if (!tudoGravado) return false;
    Mensagem(UsuarioLogado + QStringLiteral(" carga concluída !!!"), QStringLiteral("Sucesso !!!"), QStringLiteral("OK"), 0,
             32768);
    ArquivoIni ini(ArquivoMarcaCarga());
    ini.escreve(QStringLiteral("estoque"), QStringLiteral("horaultimacarga"), inicio);
    ini.escreve(QStringLiteral("estoque"), QStringLiteral("qtdeitens"),
                ValorSql(QStringLiteral("select count(*) as qtde from estoque"), &rede));
    ini.grava(ArquivoMarcaCarga());
    return true;
}

bool CargaServidor(const QString& tabelas) {
    if (ReplicacaoAtiva != QLatin1String("1") || !FormProceda) return false;
    const QStringList lista = TabelasDaCarga(tabelas);

    // Tools first: nothing is touched when the load cannot finish.
    const QString dump = LocalizaFerramenta(ProgramaDumpMariaDb);
    const QString cliente = LocalizaFerramenta(ProgramaClienteMariaDb);
    for (const auto& [caminho, nome] : {std::pair{dump, ProgramaDumpMariaDb}, std::pair{cliente, ProgramaClienteMariaDb}}) {
        if (!caminho.isEmpty()) continue;
        Mensagem(QStringLiteral("  ") + UsuarioLogado + QStringLiteral(", não encontrei o arquivo [ ") + nome +
                     QStringLiteral(" ] sem esse arquivo não será possível fazer a carga de dados do servidor."),
                 QStringLiteral("Falta de Arquivo"), QStringLiteral("OK"), 0, 255);
        Impedida(UsuarioLogado + QStringLiteral(" falta do arquivo ") + QFileInfo(nome).fileName());
        return false;
    }

    // Local changes of any table the load overwrites (and of the products,
    // which the row copy overwrites) must have reached the server first.
    Conexao& local = FormProceda->ZelvarLocal;
    QStringList vigiadas = lista;
    vigiadas << QStringLiteral("estoque");
    for (const QString& t : vigiadas) {
        const QString pendente =
            ValorSql(QStringLiteral("select recno from sincronia where arquivo=") + Aspas(t) +
                         QStringLiteral(" and escreveuservidor is null order by recno limit 0,1"),
                     &local);
        if (pendente.isEmpty()) continue;
        const QString texto =
            UsuarioLogado +
            QStringLiteral(" não foi possível fazer carga de arquivos do servidor de replicação por que existem pendências "
                           "de atualização desta estação no servidor ") +
            QStringLiteral("registro de número [") + pendente + QStringLiteral("] ");
        Mensagem(texto, QStringLiteral("Atenção"), QStringLiteral("OK"));
        Impedida(texto);
        return false;
    }

    const ServidorReplicacao s = LeServidorReplicacao();
    if (!s.valido) return false;
    if (!CargaEstoqueServidor()) {
        Impedida(UsuarioLogado + QStringLiteral(" carga de estoque do servidor não concluída"));
        return false;
    }
    if (lista.isEmpty()) return true;

    const QString pasta = PastaCargaServidor();
    if (pasta.isEmpty()) {
        Impedida(UsuarioLogado + QStringLiteral(" não foi possível preparar a pasta ") +
                 CaminhoPrograma(QStringLiteral("\\cargaservidor")));
        return false;
    }
    FormProceda->MostrarAvisoProcesso(QStringLiteral("Carga de dados do servidor"));
    // The dump carries the users' password codes: it lives only in the
    // program's private folder and only while the load runs.
    const QString arquivo = JuntaCaminho(pasta, QStringLiteral("cargadados.sql"));
    QFile::remove(arquivo);
    RemoveNaSaida(arquivo);
    struct RemoveDump {
        QString caminho;
        ~RemoveDump() {
            QFile::remove(caminho);
            EsqueceRemocaoNaSaida(caminho);
        }
    } removeDump{arquivo};

    bool ok = false;
    QString erro;
    {
        ArquivoOpcoesMariaDb conta(s.login, s.senha, QString(), s.host, PortaReplicacao(), pasta);
        OpcoesProcesso op;
        op.tempoLimiteMs = 30 * 60 * 1000;
        QStringList args{conta.argumento(), QStringLiteral("-C"), QStringLiteral("-c"),
                         QStringLiteral("--result-file=") + arquivo, s.banco};
        args += lista;
        const ResultadoProcesso r = conta.valido() ? ExecutaProcesso(dump, args, op) : ResultadoProcesso{};
        ok = r.sucesso() && QFileInfo(arquivo).size() > 0;
        if (!ok) erro = QStringLiteral("mariadb-dump: ") + SaidaDe(r);
    }
    if (ok) {
        const Conexao& destino = FormProceda->ZelvarRede;
        const bool porSocket = !destino.socket().isEmpty() && destino.host() == u"localhost";
        ArquivoOpcoesMariaDb conta(destino.usuario(), destino.senha(), porSocket ? destino.socket() : QString(),
                                   porSocket ? QString() : destino.host(), porSocket ? 0 : destino.porta(), pasta);
        QFile f(arquivo);
        OpcoesProcesso op;
        op.tempoLimiteMs = 30 * 60 * 1000;
        if (f.open(QIODevice::ReadOnly)) op.entrada = f.readAll();
        const ResultadoProcesso r = conta.valido() && !op.entrada.isEmpty()
                                        ? ExecutaProcesso(cliente, {conta.argumento(), destino.banco()}, op)
                                        : ResultadoProcesso{};
        ok = r.sucesso();
        if (!ok) erro = QStringLiteral("mariadb: ") + SaidaDe(r);
    }
    FormProceda->MostrarAvisoProcesso(QString());
    if (!ok) {
        RegistraLog(QStringLiteral("Carga servidor"), UsuarioLogado + QStringLiteral(" carga não concluída\r\n") + erro);
        Mensagem(UsuarioLogado + QStringLiteral(", a carga de dados do servidor não foi concluída !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
    }
    return ok;
}
