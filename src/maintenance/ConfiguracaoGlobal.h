#pragma once
// The rows behind the configuration editor and the rules of its save.
//
// The editor works on one dataset per configuration table.  All of them but
// the print layouts, the peers and the TXT map are single-row tables: the
// editor reads the first row and deletes any other, so that every loader at
// login reads the same row.  Saving checks everything that can refuse before
// writing anything, then writes the shared rows in one unit on the shared
// connection and the row of this workstation after it: a refusal never leaves
// half of the settings written.

#include "platform/db/Consulta.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>

class Conexao;

// The columns of this workstation's row, in the order the loaders expect
// (`balcaocliente` comes twice: the dataset takes the first).
const QStringList& ColunasConfigMaq();
// The statement that reads the row; with the table's columns given, the
// names the table lacks are left out (an older table still opens).
QString SqlConfigMaq(const QString& tabela, const QStringList& existentes = {});

// The entries of the navigation tree, in their order, and the name of the
// page each one shows: accents, blanks and commas dropped, "Pg" in front.
// Pages are found by that name without regard to case.
const QStringList& EntradasNavegacaoConfig();
QString NomePaginaConfig(const QString& entrada);

// Opens the first row of a single-row table ("<select> limit 0,1") and, when
// a row was read, deletes every other row on the same connection.
bool AbreLinhaUnica(Consulta& consulta, Conexao& conexao, const QString& tabela, const QString& select);

// Whether the dataset holds changes not yet saved.
bool EmEdicao(const Consulta& consulta);

// Look-up hint of a field: "(<table>)[<column>]{<condition>}/<columns>/".
struct DicaPesquisa {
    QString tabela, coluna, condicao, colunas;
};
// Nothing when the text is not a hint or names something that is not an
// identifier.
std::optional<DicaPesquisa> LeDicaPesquisa(const QString& dica);
// The value as the hint's table holds it: the value itself when a row has
// it ("select <columns> from <table> <condition> and <column>='<value>'"),
// else the value of the first row that differs from it only by dots (a CFOP
// typed 5102 where the table has 5.102); nothing when no row has it.  An
// empty value, or one whose look-up failed, stands as it is.
std::optional<QString> ConteudoNaTabela(const DicaPesquisa& dica, const QString& valor, Conexao& conexao);
// Whether the value is in the hint's table in one of those forms.
bool ConteudoExiste(const DicaPesquisa& dica, const QString& valor, Conexao& conexao);
// The check on leaving a field with a hint: a value that does not exist is
// cleared (the row goes into edit) and "Conteúdo Inexistente" is shown; one
// found in another form takes the table's.  True when the value stands.
bool VerificaConteudoCampo(Consulta& dados, const QString& campo, const QString& dica, Conexao& conexao);

// The input rules of this workstation's fields, as set-text handlers.
void InstalaRegrasConfigMaq(Consulta& configMaq);

// The document counters: a typed counter is written at once, as a whole
// number (a thousands point dropped), without going to the replication
// journal; an emptied one changes nothing.
void InstalaRegrasContador(Consulta& contador);

// The currency symbol of a country ("R$", "Kz", "¥"); empty for another.
QString MoedaDoPais(const QString& pais);

// Every configuration dataset of the editor.
class RegistrosConfig {
public:
    RegistrosConfig();
    ~RegistrosConfig();

    // Opens the rows that the editor opens when shown (single-row rule).
    void AbrirArquivos();
    // The tax-file row, opened when its pages are chosen.
    void AbreSped();
    // The dataset of a table ("configgrl" stands for this workstation's
    // table); nullptr for an unknown one.
    Consulta* PorTabela(const QString& tabela);
    // Opens a table's row when it is not open yet (pages that open their row
    // when chosen).
    void Garante(const QString& tabela);
    void FechaTodos();

    // The print layouts (not single-row), opened by their page.
    void AbreImpressaoTipo();
    // Posts the current print layout (its checks); false when refused or
    // failed, either told.
    [[nodiscard]] bool GravaImpressaoTipo();
    // Writes this workstation's row now (the reader test stores what was
    // typed before it opens the port) and reads it again.  False (told to the
    // person) when the row was not written.
    [[nodiscard]] bool GravaLinhaMaquina();

    // Reads this workstation's row again (its number may have changed);
    // what was typed and not saved is dropped.
    void ReabreLinhaMaquina();

    // The replication peers of this workstation, opened by their page.
    void AbreIpSincronia();

    // The text-import map (its first row), opened by its page.
    void AbreMigraTxt();

    Consulta ImpressaoTipo, IpSincronia, MigraTxt;
    Consulta ConfigGeral, ConfigMaq, Contador, ConfigTavimax, ConfigDedized, ConfigProducao, ConfigVentro,
        ConfigFuvela, ConfigOficina, ConfigSped, ConfigPet, ConfigSindicato, ConfigParvim, ConfigTablet;

    // Editor state the save reads: the country chosen on the page "País",
    // the activity list of the fiscal page and the text of the automatic
    // login's password box (shown encoded once stored).
    QString paisEscolhido;
    QStringList atividadesNfe;
    QString senhaLogin;

    // How each single-row table is opened (the definitions are the source's).
    struct Tabela;

private:
    bool reabre(const QString& tabela);
};

// The look-up fields of the rows in edit, by the catalogue's hints: the first
// whose value is not in its table is named (page, table and field; the
// message is for the person), and nothing is changed; a value found in
// another form takes the table's.  Empty `campo` when every one stands.
struct RecusaConteudo {
    QString pagina, tabela, campo, mensagem;
};
RecusaConteudo RecusaConteudoConfig(RegistrosConfig& registros, Conexao& conexao);
// The refusal of a value its look-up field's table does not hold: the same
// words when the box is left and at the save, which the focus on the box
// names.
QString MensagemConteudoInexistente(const QString& valor);

// What a save ended with: a refusal names the page to show and the field to
// take the focus.
struct ResultadoGravacao {
    bool gravado = false;
    QString pagina;
    QString tabela;  // of the field ("configgrl" for this workstation's row)
    QString campo;
    // A look-up field's refusal, for the screen to tell once the click is
    // over (every other refusal is told by the save itself).
    QString recusa;
};

// The save button, from the check of the service code to "Alterações
// Gravadas !!!".  Nothing is written when a check refuses, and every row
// stays as typed; the till seller's refusal alone clears `caixavendedor` at
// once.  A field with a look-up hint must hold a value of its table: a value
// typed in another form of it takes the table's (RecusaConteudoConfig).
ResultadoGravacao GravarConfiguracao(RegistrosConfig& registros);

// The company logo once the editor closes: the picture of the network row,
// or, without one, the program's own logo file (`\bmp\lg.bmp`; null when
// that cannot be read either).
QImage LogoAoFechar(const Consulta& geral);
// The logo page's delete button: the picture leaves the network row at once
// and the copies written for the reports (`\bmp\logotipo.bmp` and `.jpg`)
// go with it.  False when the row was not saved (it stays in edit, the
// copies stay).
[[nodiscard]] bool ApagaLogoEmpresa(Consulta& geral);

// The workshop's kinds, in the order of their buttons: caption and the value
// stored in `tipooficina`.
struct TipoOficina {
    QString legenda, valor;
};
const QList<TipoOficina>& TiposOficina();
// The workshop's printouts, in the order of their check list.
const QStringList& ImpressoesOficina();
// A printout shows checked when nothing is stored (every printout is
// offered) or when the stored list holds it as a line of its own.
bool ImpressaoOficinaMarcada(const QString& gravado, const QString& impressao);
// Both are written at once, as the workshop reads them: the kind, and the
// checked printouts one per line.  False when the row was not saved (it
// stays in edit).
[[nodiscard]] bool GravaTipoOficina(Consulta& oficina, const QString& tipo);
[[nodiscard]] bool GravaImpressoesOficina(Consulta& oficina, const QStringList& marcadas);

// The workshop's front-and-back logo as its printout reads it: the picture
// of `logomarcaoficina` written to `\bmp\logoverso.bmp` with a JPEG beside
// it.  False when the row holds no picture or the file cannot be written.
bool GravaLogoVerso(const Consulta& oficina);

// The picture of shortcut button k (1 to 5), the one the main screen's
// buttons show: one lower-case name, on a file system where case counts.
QString ArquivoFiguraBotao(int k);
// A picture file chosen for button k becomes its picture file; the picture,
// null (and nothing written) when the file cannot be read as a picture.
QImage GravaFiguraBotao(int k, const QString& arquivo);
// The button shows no picture any more.
void ApagaFiguraBotao(int k);

// A picture pasted on a picture column (letterhead, contracts): stored as a
// bitmap, as the picture picker stores them, with the row left in edit (or
// appended, for a table without its row) for the save.  False for an empty
// clipboard picture.
bool ColaImagemCampo(Consulta& dados, const QString& campo, const QImage& imagem);
