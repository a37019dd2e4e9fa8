#pragma once
// The field catalogue of the registration tables, kept as data
// (registry/catalogos/campos.txt, compiled in) and read once into records.
//
// For each table the record says how the generic grid shows it: which
// columns, in which order, under which heading and width, read-only or not,
// masked, formatted and centred, and which field handler cleans what the
// user types; for nine tables the fixed field set (some of it calculated);
// and, kept beside it, what a new row receives, the key text remembered for
// the rename cascade, the pick lists and the complementary-page slots.
// The later registration rules (save, cascades, delete guards, filters,
// look-ups, listings) extend the same records.
//
// Table names are compared exactly (letter case counts); field names inside a
// record are compared without regard to case, as the datasets look them up.

#include "platform/db/Consulta.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

// One setting of a field, in the order the catalogue lists it.
struct AjusteCatalogo {
    enum class Tipo {
        Rotulo,      // texto (may hold {moeda}, {precovenda} ...)
        Posicao,     // numero
        Largura,     // numero, in characters
        Oculto, Visivel, Leitura, Editavel, Centro,
        AlinhaComo,  // texto: the field whose alignment is copied
        Mascara,     // texto ("" clears)
        Formato,     // texto ("" clears)
        Tratador,    // texto: handler id
    };
    Tipo tipo;
    QString texto;
    int numero = 0;
};

// The settings of one field, or of one position (SPED registers).
struct CampoCatalogo {
    QString campo;     // empty for a setting by position
    int posicao = -1;  // for a setting by position
    std::vector<AjusteCatalogo> ajustes;
};

// A field of the fixed field set of a dataset.
struct CampoCriado {
    QString campo;
    TipoCampo tipo = TipoCampo::Texto;
    int tamanho = 0;
    bool calculado = false;
    bool leitura = false;
};

// The settings of one dataset of an entry: the main grid (TabGen) or the
// detail grid (AuxGen).
struct GradeCatalogo {
    std::vector<CampoCriado> criados;     // empty: the query's own fields
    std::vector<CampoCatalogo> campos;    // in listed order
};

// What a new row receives in one column.
struct PadraoCatalogo {
    enum class Tipo { Texto, Limpa, Hoje, Agora, Apelido, IdUsuario, Proximo, Figuras, Ultimo };
    QString campo;
    Tipo tipo = Tipo::Texto;
    QString valor;  // Texto: the value; Proximo: the column (empty = campo);
                    // Figuras: "alimentos" or "grupo"; Ultimo: the memory's name
};

// A pick list of a grid column.
struct ListaCatalogo {
    QString coluna;       // by name (generic tables)
    int posicao = -1;     // by position (dedicated datasets)
    bool testada = false; // only when the grid has a column for it
    QString destino;      // only for this DestinoUnidade (upper case)
    QString quandoVisivel;// only while this field is visible
    bool redes = false;   // followed by the workstation's extra card networks
    QStringList opcoes;   // may hold {nivel1}..{nivel4}
};

// The rules of one table name (or one dedicated dataset) beside its entry.
struct RegrasCatalogo {
    std::vector<PadraoCatalogo> padroes;
    QString chave;                  // column remembered when an edit begins
    std::vector<ListaCatalogo> listas;
    std::map<int, QString> complemento;  // slot → column
};

struct EntradaCatalogo {
    QStringList tabelas;
    GradeCatalogo tabGen, auxGen;
    bool criaCampos() const { return !tabGen.criados.empty() || !auxGen.criados.empty(); }
};

struct CatalogoCampos {
    std::vector<EntradaCatalogo> entradas;
    QHash<QString, int> indicePorTabela;       // exact name → entry
    QHash<QString, RegrasCatalogo> regras;     // exact table name
    QHash<QString, RegrasCatalogo> conjuntos;  // dedicated dataset name
    std::vector<std::pair<QString, GradeCatalogo>> sped;  // marker → settings by position

    const EntradaCatalogo* entrada(const QString& tabela) const;
    const RegrasCatalogo* regrasDe(const QString& tabela) const;
    const RegrasCatalogo* regrasDoConjunto(const QString& conjunto) const;
    int quantidadeTabelas() const { return int(indicePorTabela.size()); }
};

// Parses a catalogue text.  A line it cannot read is an error: `erros` gets
// "linha N: ..." and the line is skipped.
CatalogoCampos InterpretaCatalogoCampos(const QString& texto, QStringList* erros = nullptr);

// The catalogue text compiled into the program.
QString TextoCatalogoCampos();
// The catalogue compiled into the program, parsed on first use.
const CatalogoCampos& CatalogoCamposRegistro();

// Handler ids the catalogue names, without repetition.
QStringList TratadoresCitados(const CatalogoCampos& catalogo);
