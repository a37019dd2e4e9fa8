#pragma once
// The vocabulary of the sales screen: every kind the kind box offers, with
// its code, tables, number prefix, captions, help context, party column and
// the rights of its commands; and the kind definition that writes the kind
// settings of the data module (ConfiguracaoMovimento) from it.
//
// A right is a rights key, or one of the words ConfiguraBotao understands:
// "true" (always allowed), "false" (never); Oculto marks a command the kind
// does not show at all.
#include "movement/EstMovDb.h"

#include <QList>
#include <QString>
#include <QStringList>

inline const QString Oculto = QStringLiteral("<oculto>");

// Who the header's `cliente` column names, and which rule checks it.
enum class ParteMovimento { Cliente, Fornecedor, SemRegra, Oculta };

struct DefinicaoTipoTela {
    QString nome;           // the kind box's text
    QString alternativo;    // its text under ZELVARCASTELLANY (empty: the same)
    QString direitoVer;     // the right that offers the kind in the box
    QString codigo;         // `tipo` of a new header
    QString prefixo;        // number prefix that tells the kind of a number ("VN-"); empty: none
    QString tabela;         // "venda" or "os"
    QString rotuloLateral;  // the side label's words, joined by "\n" (an empty word is a blank line)
    QString legenda;        // start of the window caption, up to "(Qtde Itens="; "%1" stands for the box text
    QString titulo;         // the A4 note's title
    QString tituloConfig;   // ... or the configuration column that holds it
    int ajuda = 0;          // help context; 0 keeps the previous one
    QString rotuloParte;    // display label of `nomecliente`
    ParteMovimento parte = ParteMovimento::Cliente;
    // Rights of the commands.
    QString incluir, excluir, chaveExcluir, alterar, valores, data, passado, historico;
    QString previa, imprimir, converter, pagamento, serie;
    // The kind shows no editing command at all (include, save, delete, payment).
    bool somenteLeitura = false;
};

// Every kind, in the order of the Part's table (the box sorts them).
const QList<DefinicaoTipoTela>& DefinicoesTipos();
// By the box text (either name); nullptr for an unknown text.
const DefinicaoTipoTela* DefinicaoPorTexto(const QString& texto);
// The box text of a kind for the running module.
QString TextoDoTipo(const DefinicaoTipoTela& tipo);

// The kinds whose list right the user holds, sorted as the box shows them.
QStringList TiposOferecidos();
// The kind first selected among those offered.
QString TipoInicial(const QStringList& oferecidos);
// The kind a document number belongs to, by the prefix it contains
// (tested in a fixed order); empty when no prefix matches.
QString TipoDoNumero(const QString& numero);
// The kind text the print listings use (the standard name of an
// alternative one).
QString TipoListagem(const QString& texto);

// Whether the user may use a command: a key held, "true", or not hidden and
// not "false".
bool DireitoLiberado(const QString& direito);

// What the kind definition decided for the screen's controls; the screen
// applies it, the data module reads the settings.
struct EstadoTipoTela {
    const DefinicaoTipoTela* tipo = nullptr;  // nullptr: a text without a row
    QString legenda;        // caption start, up to and including "(Qtde Itens="
    QString rotuloLateral;
    QString titulo;         // for TituloNotaA4
    int ajuda = 0;
    QString rotuloParte;
    // The command rights, as ConfiguraBotao takes them ("true"/"false"/key);
    // an empty text: the command is hidden.
    QString incluir, excluir, historico, previa, imprimir, converter, pagamento, serie, cancelaVenda;
    bool historicoVisivel = true;
    bool dataInicialLivre = false;  // the filter's start date may be changed
    bool gravarHabilitado = true, cancelarHabilitado = true, validadeVisivel = true;
};

// Defines the kind named by the box text: writes the data module's kind
// settings (tables live or history, code, rights flags, list reset, line
// order) and answers what the screen's controls become.  The settings the
// text does not concern keep their value (the line order of the kinds the
// Part does not name, for one).
EstadoTipoTela DefineTipo(ConfiguracaoMovimento& cfg, const QString& texto, bool historico);

// The tables of a kind, live or history.
QString TabelaMovimentoDoTipo(const QString& texto, bool historico);
QString TabelaDetalheDoTipo(const QString& texto, bool historico);
// Kinds kept in table "os" (their lines are OsDet).
bool TipoEmOs(const QString& texto);
