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

// One save rule.  Checks refuse the save at the first one that fails; fills
// change the row.  A column may be a pair "a;b" (compared part by part).
struct RegraGravacao {
    enum class Tipo {
        Obrigatorio,     // refused when empty
        Preenchido,      // refused when blank (empty after trimming)
        SemApostrofo,    // refused when it holds "'"
        Proibidos,       // refused at the first of `alvo`'s characters it holds ({c} names it)
        Existe,          // a row of `alvo` ("t.c" or "t.c1;c2") holds the value
        Unico,           // no other row of `alvo` holds it (the same recno passes)
        EmpresaVisivel,  // one of the companies the user may see
        Dentro,          // the whole value occurs in the text `alvo` (empty never does)
        Fora,            // refused when it does
        Renova,          // new row: the value when free, else the highest + 1
        Proximo,         // empty value: the highest + 1
        Titulo,          // fill: title case
        Maiusculo,       // fill: upper case
        Funcao,          // a named rule of the program (`coluna` holds its name)
    };
    Tipo tipo = Tipo::Obrigatorio;
    QString coluna;
    QString alvo;
    QString mensagem;         // after the nickname; {coluna} gives a column's value
    QString legenda;          // the caption, when not "Atenção"
    bool erro = false;        // the error kind of the message
    bool aviso = false;       // shown, and the save goes on
    bool sePreenchido = false;// only when the column is not empty
    bool semApelido = false;  // the message without the nickname
    bool minusculo = false;   // the value compared in lower case
    bool checagem() const { return tipo != Tipo::Renova && tipo != Tipo::Proximo && tipo != Tipo::Titulo && tipo != Tipo::Maiusculo; }
};

// One step of the rename cascade of a table, in order.
struct PassoCascata {
    enum class Tipo { Aviso, Alvo, EscondeAviso, Relocaliza, Limpa };
    Tipo tipo = Tipo::Alvo;
    QString texto;            // Aviso: the banner; Alvo: "tabela.coluna"
    bool porEmpresa = false;  // only the rows of the saved row's company
    bool mostra = false;      // a failure shows the database's text
};

// One check before a row is deleted: a row of `alvo` ("tabela.coluna") whose
// column holds the value of `campo` refuses the delete; or a named check.
struct GuardaExclusao {
    QString alvo, campo, mensagem;
    QString funcao;           // a named check of the program instead
    QString condicao;         // more of the look-up's where clause
    bool sePreenchido = false, semApelido = false, erro = false, sempre = false;
};

// The rules of one table name (or one dedicated dataset) beside its entry.
struct RegrasCatalogo {
    std::vector<PadraoCatalogo> padroes;
    QString chave;                  // column remembered when an edit begins
    std::vector<ListaCatalogo> listas;
    std::map<int, QString> complemento;  // slot → column
    std::vector<RegraGravacao> gravacao;         // rows of the main grid or the dataset
    std::vector<RegraGravacao> gravacaoDetalhe;  // rows of the detail grid
    std::vector<PassoCascata> cascata;           // after a rename of `chave`
    std::vector<GuardaExclusao> guardas;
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

// The caption the catalogue gives a table's column, for grids outside the
// registration window: without the "[F3]" hint (the pick list is the
// registration grid's) and empty when the catalogue has none or fills it at
// run time ({moeda} ...).
QString TituloCatalogo(const CatalogoCampos& catalogo, const QString& tabela, const QString& coluna);

// Handler ids the catalogue names, without repetition.
QStringList TratadoresCitados(const CatalogoCampos& catalogo);
// Named save rules and delete checks the catalogue names, without repetition.
QStringList FuncoesCitadas(const CatalogoCampos& catalogo);
