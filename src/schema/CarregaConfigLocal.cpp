#include "schema/CarregaConfigLocal.h"

#include "core/Impressoras.h"

#include "schema/Replicacao.h"
#include "core/Servicos.h"
#include "core/Temporizadores.h"

#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

#include <QHash>

namespace {

// The first row of a query, column names lower-cased; empty when there is
// none or the query failed.
QHash<QString, QString> PrimeiraLinha(Conexao& conexao, const QString& sql, bool* achou = nullptr) {
    QHash<QString, QString> linha;
    Consulta q(&conexao);
    AbreSql(q, conexao, sql, true);
    const bool tem = q.ativo() && !q.vazio();
    if (achou) *achou = tem;
    if (!tem) return linha;
    q.primeiro();
    for (int i = 0; i < q.quantidadeCampos(); ++i) {
        const Campo c = q.campo(i);
        linha.insert(c.nome().toLower(), c.comoTexto());
    }
    return linha;
}

QString V(const QHash<QString, QString>& linha, const char* coluna) {
    return linha.value(QString::fromLatin1(coluna).toLower());
}

} // namespace

QSet<QString> LeOpcoesRedeLigadas() {
    QSet<QString> ligadas;
    if (!FormProceda) return ligadas;
    Conexao& rede = FormProceda->ZelvarRede;
    FormProceda->ListaConfigRede.clear();
    FormProceda->ListaConfigRedeTotal.clear();
    Consulta q(&rede);
    AbreSql(q, rede, QStringLiteral("select nome,status from cfblob"), true);
    if (!q.ativo()) return ligadas;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        const QString nome = q.campo(0).comoTexto();
        FormProceda->ListaConfigRedeTotal << nome;
        if (q.campo(1).comoTexto() == QLatin1String("T")) {
            FormProceda->ListaConfigRede << nome;
            ligadas.insert(nome.trimmed().toLower());
        }
    }
    return ligadas;
}


void SetConfiguracaoLocal() {
    if (!FormProceda) return;
    // The printer choice falls back to this machine's pre-check printers.
    ImpressorasPreContaGancho = [] {
        return QStringList{ConfigLocal.ImpressoraPadraoPreConta, ConfigLocal.ImpressoraPadraoPreContaRede};
    };
    TFormProceda& p = *FormProceda;
    Conexao& local = p.ZelvarLocal;
    TConfigLocal c;
    const QString tabelaConfig = TabelaConfigGrl.toLower();
    const QString tabelaOpcoes = TabelaCfgrlBlob.toLower();

    // This machine's switches.
    p.ListaConfigLocal.clear();
    {
        Consulta q(&local);
        AbreSql(q, local, QStringLiteral("select nome,status from ") + tabelaOpcoes, true);
        if (q.ativo())
            for (q.primeiro(); !q.eof(); q.proximo())
                if (q.campo(1).comoTexto() == QLatin1String("T")) p.ListaConfigLocal << q.campo(0).comoTexto().toLower();
    }
    // The network switches the load needs, read once instead of one query each.
    const QSet<QString> rede = LeOpcoesRedeLigadas();
    auto ativa = [&rede](const char* chave) { return rede.contains(QString::fromLatin1(chave).toLower()); };

    // The machine's configuration row.
    const auto g = PrimeiraLinha(local, QStringLiteral("select * from ") + tabelaConfig + QStringLiteral(" limit 0,1"));

    // Stock recount every so many minutes.
    const qint64 minutos = TextoParaInteiro(V(g, "minutosautocontagem"));
    c.ContagemEstoqueAtiva = minutos > 0;
    c.IntervaloContagemEstoque = minutos > 0 ? int(minutos * 60000) : 0;
    c.SmsQtCaracter = TextoParaInteiro(V(g, "smsqtcaracter")) == 0 ? QStringLiteral("160") : V(g, "smsqtcaracter");
    c.UltimoBackup = V(g, "UltimoBackup");
    // The configuration editor takes no time whose hour reads as zero (it
    // clears the setting instead); a "00:00:00" left by an older database
    // means no schedule too, not a backup at the first tick of every day.
    c.BackupProgramado = V(g, "BackupProgramado").trimmed();
    if (c.BackupProgramado.left(2).toInt() == 0) c.BackupProgramado.clear();
    c.TextoBackupProgramado = QStringLiteral("( Backup Programado ") + c.BackupProgramado + QStringLiteral(" ) ");
    UltimoBackup = c.UltimoBackup;
    // The heartbeat's scheduled backup runs on this time.
    HoraBackupProgramado = c.BackupProgramado;
    c.numeracaomultiempresa = ativa("numeracaomultiempresa");
    c.obrigatoriolancarserial = ativa("obrigatoriolancarserial");
    c.recebermensagemexisteboleto = ativa("recebermensagemexisteboleto");
    c.movimentoimprimaloteproduto = ativa("movimentoimprimaloteproduto");
    c.TipoPrecoAplicar = V(g, "TipoPrecoAplicar");

    // Replication: a peer in ipsincronia makes this machine work alone on
    // its own server and send its statements through the journal.  The table
    // is only asked whether it exists: a machine without it does not
    // replicate, and no rebuild is wanted for that.
    ReplicacaoAtiva = QStringLiteral("0");
    {
        Consulta q(&local);
        if (local.conecta() &&
            AbreConsulta(q, local, QStringLiteral("select ipdatabase,ipservidor,login,senha from ipsincronia limit 0,1"),
                         false) &&
            q.ativo() && !q.vazio()) {
            ReplicacaoAtiva = QStringLiteral("1");
            PapelMaquina = QStringLiteral("UNICO");
            // The shared connection goes to this machine's own server: same
            // address (host, port or socket) and password as the local one.
            ParametrosConexao pr = p.ZelvarRede.parametros();
            const ParametrosConexao& pl = local.parametros();
            if (pr.host != pl.host || pr.porta != pl.porta || pr.socket != pl.socket || pr.senha != pl.senha) {
                pr.host = pl.host;
                pr.porta = pl.porta;
                pr.socket = pl.socket;
                pr.senha = pl.senha;
                p.ZelvarRede.desconecta();
                p.ZelvarRede.setParametros(pr);
            }
            c.ReplicacaoDataBaseRemota = q.campo(0).comoTexto();
            c.ReplicacaoHostName = q.campo(1).comoTexto();
            c.ReplicacaoUser = q.campo(2).comoTexto();
            c.ReplicacaPassword = q.campo(3).comoTexto();
            c.IntervaloReplicacao = int(std::max<qint64>(TextoParaInteiro(V(g, "temporeplicacao")), 60) * 1000);
        }
    }

    // The date of the last sale.
    {
        Conexao& r = p.ZelvarRede;
        Consulta q(&r);
        AbreSql(q, r, QStringLiteral("select data from venda order by recno desc limit 0,1"), true);
        const QDate d = q.ativo() && !q.vazio() ? q.campo(0).comoData() : QDate();
        c.UltimaDataVenda = d.isValid() ? d : (DataHoje.isValid() ? DataHoje : QDate::currentDate());
    }

    // Printers.
    c.ImpressoraPadraoLocal = V(g, "ImpressoraPadraoLocal").trimmed();
    c.ImpressoraNotaConsumidor = V(g, "ImpressoraNotaConsumidor").trimmed();
    c.ImpressoraPadraoPreContaRede = V(g, "ImpressoraPadraoPreContaRede").trimmed();
    c.ImpressoraPadraoPreConta = V(g, "ImpressoraPadraoPreConta").trimmed();
    c.PreContaPapel = V(g, "precontapapel").trimmed();
    c.FormaPagamentoAssinatura = V(g, "FormaPagamentoAssinatura").trimmed();
    p.FuncionarioVirtual = ValorPadrao(V(g, "ventrologin"), QStringLiteral("VENTRO"));
    c.vendanotasimplesnaoimprimetroca = ativa("vendanotasimplesnaoimprimetroca");
    c.FormaPagamentoComprovante = Maiusculo(V(g, "FormaPagamentoComprovante"));
    // Idle film, in seconds.
    c.IntervaloFilme = int(TextoParaInteiro(V(g, "DuracaoTelaInatividade")) * 1000);
    c.PortaBalanca = int(TextoParaInteiro(V(g, "PortaBalanca")));
    c.Balanca = V(g, "Balanca");
    // The company of this machine, and its state's tax-burden table.
    p.EmpresaPadrao = V(g, "EmpresaLocal");
    {
        const auto e = PrimeiraLinha(p.ZelvarRede, QStringLiteral("select siglaestado from empresa where descricao=") +
                                                       CitaTextoSql(p.EmpresaPadrao) + QStringLiteral(" limit 0,1"));
        const QString uf = V(e, "siglaestado").trimmed();
        if (!uf.isEmpty() && AtualizarTabelaIbptGancho) AtualizarTabelaIbptGancho(uf);
    }
    p.ImpressoraNotaFiscal = V(g, "impressoranotafiscal");
    c.TituloCaixa = V(g, "TituloCaixa");
    c.CaixaPapel = V(g, "CaixaPapel");
    // Branch exchange FTP (the password stays in memory only).
    p.MatrizFtp = V(g, "MatrizFTP").left(8);
    p.FilialFTP = V(g, "FilialFTP").left(8);
    p.EnderecoFtp = V(g, "EnderecoFTP");
    p.UsuarioFtp = V(g, "UsuarioFTP");
    p.SenhaFTP = V(g, "SenhaFTP");
    c.emailenviarpdf = ativa("emailenviarpdf");
    c.estoquealterarsaldo = ativa("estoquealterarsaldo");
    c.nfceimpitemumalinha = TemConfigLocal(QStringLiteral("nfceimpitemumalinha"));
    c.emitirnfcefinalvenda = TemConfigLocal(QStringLiteral("emitirnfcefinalvenda"));
    c.UsoTouchScreen = TemConfigLocal(QStringLiteral("UsoTouchScreen"));
    c.backupautomatico = TemConfigLocal(QStringLiteral("backupautomatico"));
    c.ImprimeAmarelo = TemConfigLocal(QStringLiteral("ImprimeAmarelo"));
    ListaExclusaoSincronia = ListaExclusaoSincroniaPadrao;
    RegistraDll();

    ConfigLocal = c;

    // The timers read what was just loaded; the login arms the replication
    // timer itself once the session starts.
    ConfiguraContagemAutomatica(int(minutos));
    ConfiguraTempoFilme(c.IntervaloFilme / 1000);
    // The answer says whether the machine replicates, which the call itself
    // sets in ReplicacaoAtiva: nothing more to do with it here.
    if (ReplicacaoAtiva == QLatin1String("1")) static_cast<void>(CarregaIpReplicacao());
}
