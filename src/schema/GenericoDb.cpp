#include "schema/GenericoDb.h"

#include "schema/Replicacao.h"

#include "core/Mensagem.h"
#include "core/RegistroLog.h"
#include "core/Globais.h"
#include "schema/MaquinaTabelas.h"
#include "core/Proceda.h"
#include "core/Progresso.h"
#include "core/RotinasTexto.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "platform/db/BloqueioNomeado.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaMaquina.h"
#include "schema/ExecutoresEsquema.h"
#include "schema/MotorTabelas.h"
#include "schema/RegistroTabelas.h"
#include "schema/ReparosDados.h"
#include "schema/Versao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

TGenericoDb* GenericoDb = nullptr;

namespace {

// Held while this machine upgrades the shared database: a second workstation
// started with the same new program waits here and then finds the server's
// version already current.
class BloqueioAtualizacao {
public:
    BloqueioAtualizacao(Conexao& conexao, int segundos) : trava_(conexao, NomeBloqueioAtualizacao(), segundos) {
        if (!trava_.obtido())
            RegistraLog(QStringLiteral("Atualização"),
                        QStringLiteral("Outra estação está atualizando o servidor; atualização adiada."));
    }
    bool obtido() const { return trava_.obtido(); }

private:
    BloqueioNomeado trava_;
};

int TresPrimeiros(const QString& v) {
    QString t = v.left(3);
    t.remove(QLatin1Char('.'));
    return t.toInt();
}

// The first row's value of a column, normalised; empty when there is none.
QString VersaoGuardada(Conexao& conexao, const QString& tabela, const QString& coluna, bool* temLinha = nullptr) {
    bool ok = false;
    const auto l = LinhasSql(conexao, QStringLiteral("select recno,%1 from %2 limit 0,1").arg(coluna, tabela), &ok);
    if (temLinha) *temLinha = ok && !l.isEmpty();
    return l.isEmpty() ? QString() : NormalizaVersao(l.first().value(1));
}

void AtualizaVersaoLocal(const QString& tabela, const QString& coluna, const QString& v) {
    const QString sql = QStringLiteral("update %1 set %2=%3").arg(tabela, coluna, CitaTextoSql(v));
    if (!ExecutaLocalEsquema(sql))
        Mensagem(FormProceda->ZelvarLocal.erro().mensagem, QStringLiteral("Atenção"));
}

void RetiraProgramasAntigos(const QString& pasta) {
    if (pasta.isEmpty()) return;
    static const char* const antigos[] = {"Estoque", "Oficina", "Dedized", "Producao", "Fuvela",
                                          "Telemarketing", "FrenteDeCaixa", "Cobranca", "Sindicato"};
    for (const char* a : antigos) {
        const QString exe = QDir(pasta).filePath(QLatin1String(a) + QStringLiteral(".exe"));
        if (QFile::exists(exe)) RenomeiaArquivo(exe, QDir(pasta).filePath(QLatin1String(a) + QStringLiteral(".old")), QStringLiteral("S"));
    }
}

// The upgrade can take minutes on a large database: the progress window
// says what it is doing, one step of its bar per table and per phase.
constexpr int PassosAtualizacao = 800;

void AbreProgresso(const QString& titulo) {
    JanelaProgresso(titulo, QStringLiteral("criar"), QStringLiteral("iniciando..."), 0, PassosAtualizacao);
}

void Avanca(const QString& texto = QString()) {
    JanelaProgresso(QString(), QStringLiteral("andamento"), texto, 1, 0);
}

} // namespace

QString NomeBloqueioAtualizacao() {
    const QString banco = FormProceda ? FormProceda->ZelvarRede.banco() : QString();
    return (QStringLiteral("zelvar_atualizacao_") + banco).left(64);
}

TGenericoDb::TGenericoDb()
    : HstRecPag(nullptr, QStringLiteral("HstRecPag")), ConfigSenha(nullptr, QStringLiteral("ConfigSenha")),
      MoviTot(nullptr, QStringLiteral("MoviTot")), Moviment(nullptr, QStringLiteral("Moviment")),
      Vendedor(nullptr, QStringLiteral("Vendedor")), EstoqueFree(nullptr, QStringLiteral("EstoqueFree")),
      DetalheFree(nullptr, QStringLiteral("DetalheFree")), VendaFree(nullptr, QStringLiteral("VendaFree")),
      ClienteFree(nullptr, QStringLiteral("ClienteFree")), ArqFree(nullptr, QStringLiteral("ArqFree")),
      OficialFree(nullptr, QStringLiteral("OficialFree")), VendedorFree(nullptr, QStringLiteral("VendedorFree")),
      FormaFree(nullptr, QStringLiteral("FormaFree")), ConfigFree(nullptr, QStringLiteral("ConfigFree")),
      RecPagFree(nullptr, QStringLiteral("RecPagFree")), SerieFree(nullptr, QStringLiteral("SerieFree")),
      UnidadeFree(nullptr, QStringLiteral("UnidadeFree")), PocketFree(nullptr, QStringLiteral("PocketFree")),
      TmpFree(nullptr, QStringLiteral("TmpFree")), FuvelaFree(nullptr, QStringLiteral("FuvelaFree")),
      PocketOf(nullptr, QStringLiteral("PocketOf")), TermFree(nullptr, QStringLiteral("TermFree")),
      PreContaFree(nullptr, QStringLiteral("PreContaFree")), ParlexFree(nullptr, QStringLiteral("ParlexFree")),
      CaixaFree(nullptr, QStringLiteral("CaixaFree")), ArqRedeFree(nullptr, QStringLiteral("ArqRedeFree")) {
    if (QCoreApplication::instance()) {
        Parametros = QCoreApplication::arguments().mid(1);
        PastaPrograma = QCoreApplication::applicationDirPath();
    }
    ReestruturaTabelaGancho = [](const QString& nome) { return ReestruturaTabela(nome); };
    CriaLogGancho = [](const QString& tabela) {
        if (!tabela.isEmpty()) TabelaLog = tabela;
        // Asked by the log's writer, whose insert then reports a table still
        // missing; the log cannot log about itself.
        static_cast<void>(CriaLog());
    };
}

TGenericoDb::~TGenericoDb() {
    ReestruturaTabelaGancho = nullptr;
    CriaLogGancho = nullptr;
}

void TGenericoDb::DataModuleCreate() {
    // Number and date texts are formed by the program's own routines in the
    // Brazilian form whatever the process locale, so nothing is set here.
    RegistroTabelas();
    if (!FormProceda) return;
    Conexao& rede = FormProceda->ZelvarRede;
    // The journal and its peer table exist before any statement can be
    // journalled, so that no row is lost on a machine that replicates.
    GaranteTabelasReplicacao();

    TabelaLog = NomeTabelaLogServidor();
    if (!TabelaLog.isEmpty()
        && !(ExisteColuna(rede, TabelaLog, QStringLiteral("sistema")) && ExisteColuna(rede, TabelaLog, QStringLiteral("empresa"))))
        // The log's writer makes its table itself when it is still missing.
        static_cast<void>(CriaLog());

    RetiraProgramasAntigos(PastaPrograma);

    // The start goes on whatever became of these tables: what failed was
    // shown or logged, and every start declares them again.
    if (ExisteColuna(rede, QStringLiteral("configversao"), QStringLiteral("recno"))) {
        static_cast<void>(VerificaNumeroMaquina());  // see above
    } else {
        NumeroMaquina = QStringLiteral("a0");
        ExecutaDeclaracaoRegistrada(QStringLiteral("maquinarede"));
        static_cast<void>(CriaConfigVersao(false));  // see above
        static_cast<void>(VerificaNumeroMaquina());  // see above
    }

    QCoreApplication::processEvents();
    RegistraLog(QStringLiteral("Iniciando Sistemas"), QStringLiteral("Iniciando Sistemas"));
    ApagaTemporarios();
}

QString TGenericoDb::VersaoNumerica(const QString& versao) { return NormalizaVersao(versao); }

void TGenericoDb::MaiorVersaoModulo(Conexao& conexao, const QString& tabela) {
    static const char* const comparadas[] = {"VersaoEstoque", "VersaoOficina", "VersaoDedized", "VersaoProducao",
                                             "VersaoFuvela", "VersaoTelemarketing", "VersaoFrenteDeCaixa",
                                             "VersaoCobranca", "VersaoSindicato", "VersaoDentalzelvar", "VersaoBens",
                                             "VersaoVentro", "VersaoTavimax"};
    MaiorVersaoNumero = 0;
    MaiorVersaoTexto.clear();
    MaiorVersaoModuloNome.clear();
    QStringList colunas;
    for (const char* c : comparadas) colunas << QLatin1String(c);
    colunas << QStringLiteral("VersaoZelvarErp") << QStringLiteral("VersaoTobrixErp") << QStringLiteral("VersaoParvim")
            << QStringLiteral("VersaoAmarive") << QStringLiteral("VersaoRevenda");
    bool ok = false;
    const auto l = LinhasSql(conexao, QStringLiteral("select %1 from %2 limit 0,1").arg(colunas.join(QLatin1Char(',')), tabela), &ok);
    if (!ok) {
        // No version to compare yet: the table is declared, and a failure of
        // that is logged and tried again at the next start.
        static_cast<void>(CriaConfigMaq());
        return;
    }
    if (l.isEmpty()) return;
    for (int i = 0; i < int(std::size(comparadas)); ++i) {
        const QString v = NormalizaVersao(l.first().value(i));
        if (v.isEmpty()) continue;
        const qint64 n = NumeroVersao(v);
        if (n > MaiorVersaoNumero) {
            MaiorVersaoNumero = n;
            MaiorVersaoTexto = v;
            MaiorVersaoModuloNome = QLatin1String(comparadas[i]).mid(6);
        }
    }
}

void TGenericoDb::ValidacaoFiscal() {
    JanelaProgresso(QString(), QStringLiteral("andamento"), QStringLiteral("Validação para emissão fiscal"), 0, 5);
    if (VerificaCodigoTributarioGancho) VerificaCodigoTributarioGancho();
    Avanca();
    // Repairs of the data: a failed statement is logged, and the next
    // validation repeats them.
    static_cast<void>(AjustaEstruturaVersao());
    Avanca();
    static_cast<void>(VerificarCest());  // a repair too, repeated the same way
    Avanca();
}

QString TGenericoDb::NomeSistemaProgresso() const {
    const QString nome = Variaveis && !Variaveis->SistemaAtivo.isEmpty() ? Variaveis->SistemaAtivo : SistemaAtivo;
    return nome == u"Dedized" ? QStringLiteral("Morneta") : nome;
}

bool TGenericoDb::AtualizaVersao(const QString& versao, const QString& tabelaLocalDada, const QString& colunaLocalDada,
                                 const QString& tabelaRedeDada, const QString& colunaRede, int) {
    if (!FormProceda) return false;
    VersaoNormalizada = NormalizaVersao(versao);
    NumeroVersaoPrograma = NumeroVersao(VersaoNormalizada);
    const qint64 P = NumeroVersaoPrograma;
    const qint64 Pm = NumeroPrincipalVersao(VersaoNormalizada);

    MaiorVersaoModulo(FormProceda->ZelvarLocal, TabelaConfigGrl);

    const QString tabelaLocal = tabelaLocalDada.toLower();
    const QString colunaLocal = colunaLocalDada.toLower();
    const QString tabelaRede = tabelaRedeDada.toLower();
    for (const QString& nome : {tabelaLocal, colunaLocal, tabelaRede, colunaRede})
        if (!IdentificadorSqlValido(nome)) return false;

    const QString marcador = QDir(PastaPrograma).filePath(QStringLiteral("restaura.txt"));
    if (!PastaPrograma.isEmpty() && QFile::exists(marcador)) {
        // Repairs of the data after a restore: a failed statement is logged.
        static_cast<void>(AjustaEstruturaVersao());
        QFile::remove(marcador);
    }
    if (Parametros.value(1) == u"d") FormProceda->LimparFields = QStringLiteral("S");
    const QString primeiro = Parametros.value(0).trimmed();
    const bool forcado = !primeiro.isEmpty() && primeiro != u"N";

    FormProceda->ConexaoOndrel.copiaParametrosDe(FormProceda->ZelvarRede);
    bool resultado = true;
    if (PapelMaquina == u"ESTACAO")
        resultado = AtualizaEstacao(P, forcado, tabelaLocal, colunaLocal, tabelaRede, colunaRede);
    else
        AtualizaServidorOuUnico(P, Pm, forcado, tabelaLocal, colunaLocal, tabelaRede, colunaRede);

    // Repairs of the data: a failed statement is logged, and they run again
    // at every start.
    static_cast<void>(AjustaEstruturaVersao());
    JanelaProgresso(QString(), QStringLiteral("fechar"), QString(), 0, 0);
    return resultado;
}

bool TGenericoDb::AtualizaServidorOuUnico(qint64 P, qint64 Pm, bool forcado, const QString& tabelaLocal,
                                          const QString& colunaLocal, const QString& tabelaRede,
                                          const QString& colunaRede) {
    Conexao& local = FormProceda->ZelvarLocal;
    QString Lv = VersaoGuardada(local, tabelaLocal, colunaLocal);
    qint64 L = NumeroVersao(Lv);
    if (P > MaiorVersaoNumero || forcado || P > L) {
        BloqueioAtualizacao bloqueio(FormProceda->ZelvarRede, EsperaBloqueioSegundos);
        if (bloqueio.obtido()) {
            // another start may have upgraded while this one waited
            Lv = VersaoGuardada(local, tabelaLocal, colunaLocal);
            L = NumeroVersao(Lv);
            const qint64 Lm = NumeroPrincipalVersao(Lv, 10);
            if (Lm < Pm || forcado || P > L) {
                AbreProgresso(QStringLiteral("Atualizando ") + NomeSistemaProgresso());
                if (TresPrimeiros(MaiorVersaoTexto) < TresPrimeiros(VersaoNormalizada) || forcado)
                    CriaTodasTabelas(Avanca);
                CriaTabelasLocaisMaquina();
                Avanca();
                CriaTabelasTmp();
                Avanca();
                // Repairs of the data, as every declaration's: a failed
                // statement is logged, and the start goes on.
                static_cast<void>(AjustaEmpresa());
                static_cast<void>(CorrigeIdDuplicado());
                Avanca();
                ValidacaoFiscal();
                if (P > L) {
                    AtualizaVersaoLocal(tabelaLocal, colunaLocal, VersaoNormalizada);
                    // Logged by the executor when it fails: the shared copy
                    // then keeps the older number and a workstation upgrades
                    // again, which repeats only repairs.
                    static_cast<void>(
                        ExecutaRedeSemJournal(QStringLiteral("update %1 set %2=%3")
                                                  .arg(tabelaRede, colunaRede, CitaTextoSql(VersaoNormalizada))));
                }
                // Repairs of the data: a failed statement is logged.
                if (SistemaAtivo.toLower() != u"ondrel") static_cast<void>(AjustaNumero());
            }
        }
    }
    CriaTabelasTmp();
    return true;
}

bool TGenericoDb::AtualizaEstacao(qint64 P, bool forcado, const QString& tabelaLocal, const QString& colunaLocal,
                                  const QString& tabelaRede, const QString& colunaRede) {
    Conexao& local = FormProceda->ZelvarLocal;
    Conexao& rede = FormProceda->ZelvarRede;
    // Declared when missing; a failure is logged, and the version read below
    // is then empty, which upgrades again.
    if (!ExisteColuna(local, tabelaLocal, colunaLocal)) static_cast<void>(CriaConfigVersao(true));
    bool temLinha = false;
    QString Lv = VersaoGuardada(local, tabelaLocal, colunaLocal, &temLinha);
    if (!temLinha) {
        // As above: declared, a failure logged, and the version empty.
        static_cast<void>(CriaConfigMaq());
        Lv.clear();
    }
    const qint64 L = NumeroVersao(Lv);
    // As above, for the shared copy.
    if (!ExisteColuna(rede, tabelaRede, colunaRede)) static_cast<void>(CriaConfigVersao(false));

    BloqueioAtualizacao bloqueio(rede, EsperaBloqueioSegundos);
    if (!bloqueio.obtido()) return true;
    bool temLinhaRede = false;
    const QString Sv = VersaoGuardada(rede, tabelaRede, colunaRede, &temLinhaRede);
    if (!temLinhaRede) {
        RegistraLog(QStringLiteral("Arquivo corrompido"), QStringLiteral(" arquivo de configuração global corrompido"));
        Mensagem(UsuarioLogado + QStringLiteral(", o arquivo de configuração de rede pode estar corrompido tente novamente"
                                                " acessar o sistema mas se essa mensagem persistir será necessário recriar"
                                                " esse arquivo e depois restaurar backup !!! Tecle (Enter)"),
                 QStringLiteral("Atenção"));
        return false;
    }
    const qint64 S = NumeroVersao(Sv);
    if (forcado || S < P) {
        AbreProgresso(QStringLiteral("Atualizando Servidor ") + NomeSistemaProgresso());
        CriaTodasTabelas(Avanca);
        // Repairs of the data, as every declaration's: a failed statement is
        // logged, and the start goes on.
        static_cast<void>(VerificaTiposImpressaoMovimento());
        Avanca();
        CriaTabelasTmp();
        Avanca();
        CriaTabelasLocaisMaquina();
        Avanca();
        static_cast<void>(CorrigeIdDuplicado());
        AtualizaVersaoLocal(tabelaLocal, colunaLocal, VersaoNormalizada);
        // Logged by the executor when it fails: the shared copy then keeps the
        // older number, and the next start upgrades again (only repairs).
        static_cast<void>(ExecutaRedeJournal(
            QStringLiteral("update %1 set %2=%3").arg(tabelaRede, colunaRede, CitaTextoSql(VersaoNormalizada))));
    } else if (L < P) {
        AbreProgresso(QStringLiteral("Atualizando Local ") + NomeSistemaProgresso());
        CriaTabelasTmp();
        Avanca();
        CriaTabelasLocaisMaquina();
        Avanca();
        AtualizaVersaoLocal(tabelaLocal, colunaLocal, VersaoNormalizada);
        ValidacaoFiscal();
        // Repairs of the data: a failed statement is logged.
        static_cast<void>(CorrigeIdDuplicado());
    }
    return true;
}

TGenericoDb* CriaGenericoDb() {
    if (!GenericoDb) {
        GenericoDb = new TGenericoDb();
        GenericoDb->DataModuleCreate();
    }
    return GenericoDb;
}
