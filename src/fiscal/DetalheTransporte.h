#pragma once
// The detail of a CT-e or MDF-e record on the desk: the lists of its child
// rows, the chain of referenced documents with their transport units, cargo
// units and seals, and the MDF-e's totals.  The desk never writes child rows
// itself: the registration window stores them through its openers, with
// the key and kind handed here; the desk lists them and deletes them.  What
// the desk decides without a window (the statements, which opener a button
// calls with which key, which question a delete asks) lives here.

#include "fiscal/DocumentosTransporte.h"

#include <QString>
#include <QStringList>

class Conexao;

namespace fiscal {

// The child lists of the detail, named after the desk's datasets.
enum class ListaTransporte {
    Condutores,            // drivers
    Reboque,               // vehicles of the document, joined with the vehicle register
    ValePedagio,           // toll vouchers
    Referenciada,          // referenced documents (MDF-e: of one unloading place)
    UnidadeTransporte,     // transport units of a referenced document
    LacresUnidadeTransp,   // seals of a transport unit
    UnidadeDeCarga,        // cargo units of a transport unit
    LacresUnidadeCarga,    // seals of a cargo unit
    LacresCabecalho,       // the document's own seals
    CpfCnpjDownload,       // CPF/CNPJ allowed to download the XML
    Carregamento,          // MDF-e loading places
    Descarregamento,       // MDF-e unloading places
    VeiculoTracao,         // MDF-e traction vehicle (by the record's id_veiculo)
    UfPercurso,            // MDF-e states crossed
    Passagem,              // CT-e passage points
    ObsContribuinte,       // CT-e observations for the contributor
    ObsFisco,              // CT-e observations for the tax office
    OrdemColeta,           // CT-e collection orders
    InfQtdeCarga,          // CT-e cargo quantities
    Seguro,                // CT-e insurance lines
};

// The statement of a list for its key (the document id; for the chain, the
// key of the row above; for the traction vehicle, its id), quoted for SQL.
QString SqlListaTransporte(TipoTransporte tipo, ListaTransporte lista, const QString& chave);
// The table a list deletes its current row from (empty for the joined
// vehicles, deleted through their link row, and the traction vehicle).
QString TabelaListaTransporte(ListaTransporte lista);

// The chain of referenced documents, by the grid the user last entered.
enum class NivelCadeia {
    Descarregamento = 1,    // MDF-e unloading places; CT-e: nothing
    Referenciada = 2,
    UnidadeTransporte = 3,
    LacresTransporte = 4,
    UnidadeCarga = 5,
    LacresCarga = 6,
};

// What the chain's include button finds: the current row's keys of each
// level and whether each list has rows.
struct EstadoCadeia {
    QString idDocumento;            // the record's id_cte / id_mdfe ("" without a record)
    QString recnoDescarregamento;   // MDF-e: the current unloading place
    QString idReferencia;           // the current referenced document
    QString idUnidadeTransporte;    // the current transport unit
    QString idUnidadeCarga;         // the current cargo unit
    bool temDescarregamento = false, temReferenciada = false, temUnidadeTransporte = false, temUnidadeCarga = false;
};

// The include button's step: a refusal (after the user's nickname), or the
// registration window's opener with its arguments and the list to read
// again; neither when the level has nothing to do.
struct PassoCadeia {
    QString mensagem;
    QString abridor;
    QStringList argumentos;
    ListaTransporte relida = ListaTransporte::Referenciada;
    bool abre() const { return !abridor.isEmpty(); }
};
PassoCadeia InclusaoCadeia(TipoTransporte tipo, NivelCadeia nivel, const EstadoCadeia& estado);
// The question of the chain's delete at a level (caption "Responda").
QString PerguntaExclusaoCadeia(NivelCadeia nivel);
// The list a level deletes from.
ListaTransporte ListaDoNivel(NivelCadeia nivel);

// The MDF-e's totals page: its unloading places' keys counted by model (the
// access key's digits 21-22): CT-e keys ("57") and NF-e keys ("55").
struct ContagemChaves {
    int cte = 0;
    int nfe = 0;
};
ContagemChaves ContaChavesMdfe(Conexao& conexao, const QString& idMdfe);

// The pick lists of the CT-e's grids and data pages.
QStringList UnidadesCargaCte();       // cargo quantities' unit
QStringList ResponsaveisSeguroCte();  // insurance's responsible party
QStringList UnidadesPesoMdfe();       // MDF-e weight unit

}  // namespace fiscal
