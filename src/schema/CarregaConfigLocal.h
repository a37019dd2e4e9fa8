#pragma once
// The per-machine settings: the first row of configgrl<n> and the switches of
// cfgrlblob<n>, copied into memory at every login (and when the configuration
// editor closes) so that screens read values, not tables.  The load also
// decides whether this machine replicates (a row in ipsincronia).
//
// Timers belong to the screens that run them; the load only says whether
// they run and at what interval (milliseconds), and they read it here.

#include <QDate>
#include <QSet>
#include <QString>
#include <functional>

struct TConfigLocal {
    // Stock recount timer (TimerContagemEstoque).
    bool ContagemEstoqueAtiva = false;
    int IntervaloContagemEstoque = 0;
    QString SmsQtCaracter;
    QString UltimoBackup;
    QString BackupProgramado;
    QString TextoBackupProgramado;  // "( Backup Programado <hora> ) "
    bool numeracaomultiempresa = false;
    bool obrigatoriolancarserial = false;
    bool recebermensagemexisteboleto = false;
    bool movimentoimprimaloteproduto = false;
    QString TipoPrecoAplicar;
    // Replication peer (from ipsincronia) and the replay timer (TempoReplicacao).
    QString ReplicacaoDataBaseRemota;
    QString ReplicacaoHostName;
    QString ReplicacaoUser;
    QString ReplicacaPassword;  // a secret: never logged nor shown
    int IntervaloReplicacao = 0;
    QDate UltimaDataVenda;
    QString ImpressoraPadraoLocal;
    QString ImpressoraNotaConsumidor;
    QString ImpressoraPadraoPreContaRede;
    QString ImpressoraPadraoPreConta;
    QString PreContaPapel;
    QString FormaPagamentoAssinatura;
    bool vendanotasimplesnaoimprimetroca = false;
    QString FormaPagamentoComprovante;
    // Idle film timer (TempoFilme).
    int IntervaloFilme = 0;
    int PortaBalanca = 0;
    QString Balanca;
    QString TituloCaixa;
    QString CaixaPapel;
    bool emailenviarpdf = false;
    bool estoquealterarsaldo = false;
    bool nfceimpitemumalinha = false;
    bool emitirnfcefinalvenda = false;
    bool UsoTouchScreen = false;
    bool backupautomatico = false;
    bool ImprimeAmarelo = false;
};
inline TConfigLocal ConfigLocal;

// The tables whose statements are never journalled for replication.
inline const QString ListaExclusaoSincroniaPadrao = QStringLiteral(
    "empresa,ipsincronia,configgr,ajuste,apuradomaedet,caixahst,configgrl,configdp,dadosnf,dethst,empresaftp,"
    "fotoradhst,hstcobra,movihst,moviment,nfimp,osdethst,oshst,prochst,prodthst,prodhst,sincronia,usutmp,hstconta,"
    "impdup,impcarne,impfiscal,itbalcao,itpet,matphst,user");

// Refreshes the tax-burden table of a state (belongs to the stock engine,
// which plugs itself in here).  Unset: nothing is refreshed.
inline std::function<void(const QString& uf)> AtualizarTabelaIbptGancho;

// Loads the per-machine settings (see above).
void SetConfiguracaoLocal();

// The network options switched on (lower-cased keys of cfblob with status
// "T"), read in one query; also refreshes ListaConfigRede and
// ListaConfigRedeTotal of FormProceda.
QSet<QString> LeOpcoesRedeLigadas();

// RegistraDll is the start-up service of core/Servicos.h.
