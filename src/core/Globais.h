#pragma once
// The program-wide plain variables: where the program is installed, which
// machine and user are working, the server's date and time, backup settings,
// the names of the per-machine tables and the module option switches loaded at
// login.  Written by the user-interface thread only.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>

// Location and identity of the workstation.
inline QString DriveSistema;
inline QString PastaSistema;
inline QString NumeroMaquina = QStringLiteral("a0");
inline QString VersaoPrograma = QStringLiteral("490");
inline QString UsuarioBanco = QStringLiteral("root");
inline QString SenhaBanco;
inline QString PapelMaquina = QStringLiteral("UNICO");
inline QString BaseRede = QStringLiteral("rede");
inline QString AssinaturaMaquina;
inline QString PastaModulo;
inline QString NomeMicro;
inline QString IpMicro;
inline int LarguraMenu = 120;
// Also set at start-up (database bootstrap): the MySQL drive and the database
// name without separators.
inline QString DriveMySql;
inline QString NomeBanco;
// The running module's name ("ZELVAR ERP", "ZELVAR CAIXA" ...), set by the
// start-up sequence: it picks the module's short code and names the crash
// marker ("<name in lower case without blanks>.txt" in the program folder).
inline QString NomeModulo = QStringLiteral("ZELVAR ERP");

// The logged user.
inline QString UsuarioLogado;
inline QString IdUsuarioLogado;
inline QString SetorUsuario;
inline QString NomeUsuario;
inline QString SexoUsuario;
inline QString TipoUsuarioLogado;
inline QString AssinaturaTorpedo;
inline QString AssinaturaEmail;
inline QString EmailUsuario;
inline QString SenhaEmailUsuario;
inline QString TipoAcesso;

// Server date and time, refreshed after every connection of the shared
// database and at every heartbeat.
inline QString DataAtual;
inline QString DataHoraAtual;
inline QString HoraAtual;
inline QDate DataHoje;
inline QDateTime DataHoraHoje;

// The customer name the counter receipts print, set by the cash-register
// printing form for the sale it prints and put back when that print ends.
inline QString ClienteImpressao;

// Backup.
inline QString TipoBackup;
inline QString HoraBackupProgramado;
inline QString UltimoBackup;
inline QString MicroBackupRede;

// Per-machine table names (base name + NumeroMaquina), set only by
// NomesTabelasMaquina; routines never compose these names themselves.
inline QString TabelaConfigGrl = QStringLiteral("configgrl");
inline QString TabelaCfgrlBlob = QStringLiteral("cfgrlblob");
inline QString TabelaMarca = QStringLiteral("marca");
inline QString TabelaVentp = QStringLiteral("ventp");
inline QString TabelaDadosNf = QStringLiteral("dadosnf");
inline QString TabelaItBalcao = QStringLiteral("itbalcao");
inline QString TabelaItPet = QStringLiteral("itpet");
inline QString TabelaPetServico = QStringLiteral("petservico");
inline QString TabelaAjuste = QStringLiteral("ajuste");
inline QString TabelaAjustePreco = QStringLiteral("ajustepreco");
inline QString TabelaCfBalcao = QStringLiteral("cfbalcao");
inline QString TabelaOndrelAlerta = QStringLiteral("ondrelalerta");
inline QString TabelaTempAnalitic = QStringLiteral("tempanalitic");
inline QString TabelaTempDre = QStringLiteral("tempdre");
inline QString TabelaTempEmpresaV = QStringLiteral("tempempresav");
// This month's activity-log table ("lg" + month + year).
inline QString TabelaLog;

// Country and vendor site.
inline QString MoedaSingular = QStringLiteral("REAL");
inline QString MoedaPlural = QStringLiteral("REAIS");
inline QString EnderecoSite;

// Assistant.  The organizer's poller thread writes the message, so it is
// handed over through the user-interface thread, never shared raw.
// OndrelAtivo: true while the assistant runs for this user, from the opening
// of its presence bar after login to the logout that closes the bar.
inline bool OndrelAtivo = false;
inline QString MensagemOndrel;

// Replication switch ("1" = on) and the journal's exclusion list, set by the
// per-machine configuration loader.
inline QString ReplicacaoAtiva;
inline QString ListaExclusaoSincronia;

// What the related-unit chooser of a product answers: the related unit's
// description, unit, quantity in base units and price (display texts) and
// the product's recno.  Empty: nothing was chosen.
struct UnidadeRelacionada {
    QString descricao, unidade, qtde, preco;
    qint64 idEstoque = 0;
    bool vazia() const { return unidade.isEmpty() && idEstoque == 0; }
    void clear() { *this = {}; }
    bool operator==(const UnidadeRelacionada&) const = default;
};

// Result arrays of the record look-ups (slots 1..15; index 0 unused).
inline std::array<QString, 16> ValoresBusca;
inline std::array<QString, 16> ValoresBuscaAux;

// The related sale unit the product's unit chooser answered for a line
// (empty: none), read by the line rules right after the chooser returns.
inline UnidadeRelacionada UnidadeRelacionadaEscolhida;

// The price level in use ("1" sale, "2" promotion, "3" resale, "4" promotion
// resale; anything else: none): the customer's, set when a customer is
// chosen, read by the line price rules.
inline QString NivelPrecoAtual;

// Module option switches, one flag per catalogue key.
struct ChavesModulo {
    // "todos"
    bool financeirohistoricoincremental = false;
    bool vidasenhacredito = false;
    bool testeinternetligada = false;
    bool exibirprecocusto = false;
    bool ExibirPrecoCusto = false;
    bool poyntativo = false;
    bool xmlatualizencm = false;
    bool clientepermitecpfigual = false;
    bool clientepermitecnpjigual = false;
    bool atualizarformapagcliente = false;
    bool tipobackup = false;
    // "caixa" (a text of the per-machine row, not a flag)
    QString CaixaPapelOrdemServico;
    // "producao"
    bool producaoprodutoscomprimento = false;
    // "cliente"
    bool ClienteCpfObriga = false, ClienteCnpjObriga = false, ClienteEnderecoObriga = false,
         clientecodigoobriga = false, ClienteBairroObriga = false, clientehoratecnicaobriga = false,
         SugiraCodigoCliente = false, clienteemailigual = false, buscacnpjcliente = false,
         ClientePaisObriga = false, clientevendedorobriga = false, clientecidadeobriga = false,
         clienteestadoobriga = false, clienteindicacaoobriga = false,
         clienteorigemindicacaoobriga = false, clienteatividadeobriga = false,
         clienterazaosocialobriga = false, clientecepobriga = false,
         clienteinscricaoestadualobriga = false, clienteinscricaomunicipalobriga = false,
         clientetelefoneresidencialobriga = false, clientetelefonecomercialobriga = false,
         clienteemailobriga = false, clientealertaemail = false, clienteconvenioobriga = false,
         clientedoutorobriga = false, clienteformapagobriga = false, clientecelularobriga = false,
         clientewhatsappobriga = false, clientecelularcobrancaobriga = false,
         clientetelefonecobrancaobriga = false, clienteemailcobrancalobriga = false;
    bool petracaobriga = false, petchipobriga = false, petpedigreeobriga = false,
         petespecieobriga = false, petfotoobriga = false, petnascimentoobriga = false,
         petpelagemobriga = false;
    bool paisvidatitular = false;
};
inline ChavesModulo ConfigModulo;

// The program's version text ("4.90.000-77"), written to every activity-log
// row; set by the global-variables form.
inline QString VersaoSistema;
