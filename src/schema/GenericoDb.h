#pragma once
// TGenericoDb: the data module.  Created once at start-up, after FormProceda
// has pointed its connections at their servers, and alive until the process
// ends (GenericoDb).
//
// From main, after FormProceda->FormCreate():
//     CriaGenericoDb();                 // registry, log table, machine number, scratch clean-up
// and when the main window is first shown:
//     if (!GenericoDb->AtualizaVersao(VersaoTexto, "configversao", "VersaoZelvarErp",
//                                     "configversao", "VersaoRedeZelvarErp"))
//         close the program;
//
// Creating it also sets the query layer's hooks (ReestruturaTabelaGancho,
// CriaLogGancho) so that a query meeting a missing table or column has the
// registry rebuild it.

#include "platform/db/Consulta.h"

#include <QString>
#include <QStringList>

class Conexao;

class TGenericoDb {
public:
    TGenericoDb();
    ~TGenericoDb();
    TGenericoDb(const TGenericoDb&) = delete;
    TGenericoDb& operator=(const TGenericoDb&) = delete;

    // The start-up steps: separators, registry, this month's log table, the
    // machine number and per-machine names, the scratch clean-up.
    void DataModuleCreate();

    // Compares the program's version with the stored ones and upgrades the
    // databases when the program is newer (or forced by the first program
    // parameter).  False only when the shared version row is missing.
    bool AtualizaVersao(const QString& versao, const QString& tabelaLocal, const QString& colunaLocal,
                        const QString& tabelaRede, const QString& colunaRede, int naoUsado = 0);
    // The normalised version text ("4.90.000-77" → "4.90.000-077"; see Versao.h).
    static QString VersaoNumerica(const QString& versao);
    // The highest module version stored in the first row of the table.
    void MaiorVersaoModulo(Conexao& conexao, const QString& tabela);

    // --- settings of the upgrade --------------------------------------------------
    // Program parameters after the program's name: [0] "S"/"N" forces or not
    // the full upgrade, [1] "d" drops undeclared columns.  Defaults to the
    // application's arguments.
    QStringList Parametros;
    // The program folder, where the restore leaves "restaura.txt".
    QString PastaPrograma;
    // The active system's name (titles; "ondrel" skips the number widening).
    QString SistemaAtivo;
    // Seconds to wait for another workstation's upgrade of the same server.
    int EsperaBloqueioSegundos = 600;

    // The active system's name in the upgrade's progress title.
    QString NomeSistemaProgresso() const;

    // --- state left by AtualizaVersao ------------------------------------------------
    QString VersaoNormalizada;
    qint64 NumeroVersaoPrograma = 0;
    qint64 MaiorVersaoNumero = 0;
    QString MaiorVersaoTexto;
    QString MaiorVersaoModuloNome;

    // --- components ----------------------------------------------------------------------
    Consulta HstRecPag, ConfigSenha, MoviTot, Moviment, Vendedor;
    Consulta EstoqueFree, DetalheFree, VendaFree, ClienteFree, ArqFree, OficialFree, VendedorFree,
        FormaFree, ConfigFree, RecPagFree, SerieFree, UnidadeFree, PocketFree, TmpFree, FuvelaFree,
        PocketOf, TermFree, PreContaFree, ParlexFree, CaixaFree, ArqRedeFree;

private:
    bool AtualizaServidorOuUnico(qint64 P, qint64 Pm, bool forcado, const QString& tabelaLocal,
                                 const QString& colunaLocal, const QString& tabelaRede, const QString& colunaRede);
    bool AtualizaEstacao(qint64 P, bool forcado, const QString& tabelaLocal, const QString& colunaLocal,
                         const QString& tabelaRede, const QString& colunaRede);
    void ValidacaoFiscal();
};

extern TGenericoDb* GenericoDb;

// Creates the data module (once) and runs its start-up; returns it.
TGenericoDb* CriaGenericoDb();
// The name of the server lock held while one machine upgrades the shared
// database.
QString NomeBloqueioAtualizacao();
