#pragma once
// The shapes of the lists that scripts/extrai-declaracoes writes from the
// table catalogue text (TextoFiscal.h, TextoTemporarias.h ...), and the
// routines that turn one table of such a list into a declaration.  Names are
// those the catalogue writes; a per-machine table ends in "<n>" there
// ("marca<n>").

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

struct DeclaracaoTabela;

struct TabelaTexto {
    const char* nome;
    const char* colunas;  // "Recno int, Empresa varchar(15), ..."
};

struct IndiceTexto {
    const char* tabela;
    const char* nome;
    const char* colunas;  // "empresa, NotaFiscal"
};

// One first row: its columns and one text value for each.
struct SementeTexto {
    const char* tabela;
    const char* colunas;
    std::array<const char*, 4> valores;
};

// The declaration of the table `nome` of the list: kind "rede", "local" or
// "tmp"; a name ending in "<n>" gives a per-machine table of that base.  A
// name the list lacks is a program error (std::logic_error).
DeclaracaoTabela DeclaracaoDoTexto(const std::vector<TabelaTexto>& tabelas, const std::vector<IndiceTexto>& indices,
                                   const char* nome, const char* tipo);
// Every table of the list, in the list's order; `tipo` gives the kind of
// each by its name, or one kind for all.
std::vector<DeclaracaoTabela> DeclaracoesDoTexto(const std::vector<TabelaTexto>& tabelas,
                                                 const std::vector<IndiceTexto>& indices,
                                                 const std::function<const char*(const char*)>& tipo);
std::vector<DeclaracaoTabela> DeclaracoesDoTexto(const std::vector<TabelaTexto>& tabelas,
                                                 const std::vector<IndiceTexto>& indices, const char* tipo = "rede");
// The insert statements of the table's first rows, in their order, every
// value quoted; "{t}" stands for the table (see Declaracao.h).
QStringList SementesDoTexto(const std::vector<SementeTexto>& sementes, const char* tabela);
