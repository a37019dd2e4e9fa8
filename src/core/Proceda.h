#pragma once
// TFormProceda: the program's store of global values and shared components,
// created once at start-up (FormProceda) and alive until the process ends.
// It owns the database connections and the scratch queries lent to any
// routine, the named global values (company, currency, decimals, printer,
// hand-over values between screens), the user's rights and option lists and
// the catalogues.  Its pop-up panels (busy banner, observation entry, price
// and printer choosers) are widgets made on demand in the .cpp, so that this
// header stays free of Qt Widgets.
//
// The values keep the names and start values the rest of the program knows
// them by; they are plain texts, as every caller reads them as text.

#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/rawprint/RAWPrinter.h"

#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

// The form's pop-up panels, as the screen layer shows them.
class PaineisProceda {
public:
    virtual ~PaineisProceda() = default;
    // The busy banner; an empty text hides it.
    virtual void mostraAviso(const QString& texto) = 0;
    // The observation entry, modal; the typed text, empty when left with Esc.
    virtual QString pedeObservacao(const QString& titulo, long long cor, int topo) = 0;
};
// nullptr: no panels.
void DefinePaineisProceda(PaineisProceda* paineis);
PaineisProceda* PaineisProcedaAtuais();

class TFormProceda {
public:
    TFormProceda();
    ~TFormProceda();
    TFormProceda(const TFormProceda&) = delete;
    TFormProceda& operator=(const TFormProceda&) = delete;

    // Runs the start-up of the database (program folder, account files,
    // local server, databases, connections).  Separate from the constructor
    // so that tests can build the object without a server.  A connection that
    // cannot be made at all throws std::runtime_error with the server's text.
    void FormCreate();
    // Reads zelvar.ini and zelsql.ini and gives every connection its host and
    // account; a workstation that cannot reach its server is told so and the
    // program ends.  Also called by the database set-up form after saving.
    void CarregaSenha();
    // Deletes the crash marker of the running module; errors are ignored.
    void FormDestroy();

    // --- connections ------------------------------------------------------
    Conexao ZelvarRede{QStringLiteral("ZelvarRede")};
    Conexao Tmp{QStringLiteral("Tmp")};
    Conexao ZelvarLocal{QStringLiteral("ZelvarLocal")};
    Conexao TmpRede{QStringLiteral("TmpRede")};
    Conexao ZelvarCaptura{QStringLiteral("ZelvarCaptura")};
    Conexao zCriar{QStringLiteral("zCriar")};
    Conexao ZComparador{QStringLiteral("ZComparador")};
    Conexao ConexaoRede{QStringLiteral("ConexaoRede")};    // replication peer
    Conexao ConexaoLocal{QStringLiteral("ConexaoLocal")};  // local journal
    Conexao ConexaoOndrel{QStringLiteral("ConexaoOndrel")};

    // --- scratch queries (none reentrant) ---------------------------------
    Consulta QueryRede{&ZelvarRede, QStringLiteral("QueryRede")};
    Consulta QueryBusca{&ZelvarRede, QStringLiteral("QueryBusca")};
    Consulta QueryTmp{&Tmp, QStringLiteral("QueryTmp")};
    Consulta QueryLocal{&ZelvarLocal, QStringLiteral("QueryLocal")};
    Consulta QueryAs{&ZelvarLocal, QStringLiteral("QueryAs")};
    Consulta QuerySqlRede{&ZelvarRede, QStringLiteral("QuerySqlRede")};
    Consulta Query2{&ZelvarRede, QStringLiteral("Query2")};
    Consulta QueryCaptura{&ZelvarCaptura, QStringLiteral("QueryCaptura")};

    // The raw text printer of receipts and notes; its default printer is the
    // program's current printer.
    TRAWPrinter PrintDos;

    // --- company, locale and formats --------------------------------------
    QString NomeEmpresa = QStringLiteral("Nome Completo de sua Empresa");
    QString EnderecoEmpresa1 = QStringLiteral("Endereço Empresa 1");
    QString EnderecoEmpresa2 = QStringLiteral("Endereço Empresa 2");
    QString EmpresaPadrao;
    QString CnpjEmpresa;
    QString CidadePadrao = QStringLiteral("SALVADOR");
    QString EstadoEmpresa = QStringLiteral("BAHIA");
    QString GlobalPais = QStringLiteral("BRASIL");
    QString Moeda = QStringLiteral("R$");
    QString Decimais = QStringLiteral("2");
    QString DisplayFinanceiro = QStringLiteral("#,##0.00");
    QString FormatoData = QStringLiteral("dd/mm/yyyy");
    QString AlturaCodigoBarra = QStringLiteral("100");
    QString LarguraCodigoBarra = QStringLiteral("100");
    QString ExibirTipoCliente;
    QString CampoSenhaLiberacao;

    // --- program, server and maintenance ----------------------------------
    QString DriveLocal = QStringLiteral("C:");
    QString DiretorioControl = QStringLiteral("C:");
    QString IpServidor;
    QString UsuarioRede = QStringLiteral("root");
    QString SenhaDados;
    QString IpRemoto;
    QString LimparFields;
    QString RestauraBackup;
    QString VersaoResumida;
    QString NomeModuloResumido;
    QString DesligadoAnormal;
    QString FuncionarioVirtual = QStringLiteral("VENTRO");
    // A new revision of the rights catalogue gets a new date: users whose rows
    // are older receive its new rights at their next sign-in.
    QString DataDireitos = QStringLiteral("12/12/2026");
    QString DataConfigRede = QStringLiteral("05/09/2018");
    QString DataConfigLocal = QStringLiteral("01/05/2018");
    QString EnderecoFtp, UsuarioFtp, SenhaFTP, MatrizFtp, FilialFTP;
    QString SiteZelvar = QStringLiteral("www.zelvar.com.br");
    QString TelefoneZelvar = QStringLiteral("(71) 3000-0000");

    // --- printing -----------------------------------------------------------
    QString ImpressoraAtual = QStringLiteral("0");
    QString ImpressoraNova = QStringLiteral("0");
    QString NomeImpressoraPadrao;
    QString ComprimentoPapelImpressora = QStringLiteral("210");
    QString AlturaPapelImpressora = QStringLiteral("297");
    QString DefaultImpressao = QStringLiteral("SIM");
    QString ImpressoraNotaFiscal;
    QString NotaFim = QStringLiteral("0");
    QString TituloNotaA4;

    // --- hand-over values between screens -----------------------------------
    QString VidaCliente, VidaAnimal;
    QString ClienteCodigo, NomeCliente, Contato, Telefone, AtividadeCliente, ClienteVendedor;
    QString ClienteEmail, VendedorEmail;
    QString ClienteLiberado = QStringLiteral("F");
    QString LimiteRestante;
    QString ClienteFormaPagamento;
    QString PrecoCliente;
    QString VencimentoFidelidade;
    QByteArray ImagemCliente;           // the chosen customer's photo, as stored
    QString IdVeterinarioPadrao;
    QString Produto = QStringLiteral("Produto");
    QString PrecoEscolhido;
    QString PrecoVenda, FormaPagamento, EmpresaBaixa, EmpresaCaptura;
    QString Qtde = QStringLiteral("1");
    QString PagamentoLancado = QStringLiteral("N");
    QString LastBuy;
    QString NumeroDocumento;
    QString UsuarioLiberadorSenha;
    QStringList CamposAntesQtde;

    // --- lists and catalogues -------------------------------------------------
    QStringList ListaDireitos;          // granted rights keys (sorted, case-insensitive)
    QStringList ListaConfigLocal;       // enabled option keys (network and machine)
    QStringList ListaConfigRede;
    QStringList ListaConfigRedeTotal;
    QStringList ListaConfigLocalTotal;
    QStringList SenhaBase;              // rights catalogue lines
    QStringList ConfigBase;             // network option catalogue lines
    QStringList ConfigBaseLocal;        // per-machine option catalogue lines
    QStringList TotalImpressao;
    QStringList GravaImpressao;
    QStringList TotalConversao;
    QStringList GravaConversao;
    QStringList CampoConversao;
    QStringList ListPontoSerial;
    QStringList ListApoio;
    QStringList MemoApoio;
    QStringList MemoEmail, MemoX;
    QStringList MemoTelefone;
    QStringList PetServico;
    QString MemoDescricao;
    // The installed-module table: short code and name, in parallel.
    QStringList ModuloCodigo;
    QStringList ModuloNome;

    // --- panels ---------------------------------------------------------------
    // The busy banner; an empty text hides it.
    void MostrarAvisoProcesso(const QString& texto);
    // The observation entry, modal; the typed text ends in MemoDescricao
    // (empty when left with Esc).
    void PedeObservacao(const QString& titulo, long long cor, int topo);

    // After every connection of ZelvarRede: refresh the server date values.
    void ZelvarRedeAfterConnect();
};

// The single instance, created by the start-up sequence.
extern TFormProceda* FormProceda;

// Hand-over values of the customer picker kept beside the form: the chosen
// customer's or prospect's id_cliente, its credit left and its credit limit
// (texts, as the callers read them).
inline QString IdClienteEscolhido;
inline QString IdClipotEscolhido;
inline QString SaldoCreditoRestante;
inline QString LimiteCreditoEscolhido;
