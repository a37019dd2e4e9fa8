/*
 * Fills the fixed choice lists of TFormProceda from tables and connects the object to its
 * surroundings: the current printer, the change count on the shared connection and the on-screen
 * panels. The constructor does the first two and copies the tables into string lists. Notices and
 * questions go through one process-wide PaineisProceda pointer, which is installed separately and
 * may be absent; the methods that use it then do without it. Connection and shutdown work sits in
 * methods of its own, which neither the constructor nor the destructor calls.
 */
#include "core/Proceda.h"

#include "core/Impressoras.h"

#include "core/Globais.h"
#include "core/MudancasCadastro.h"
#include "core/Sql.h"
#include "platform/sys/Caminhos.h"

#include <QFile>

// Null until code elsewhere assigns it; the constructor does not set it. Code that can run earlier
// has to test it, as DecimaisInstalacao does before it reads `Decimais`.
TFormProceda* FormProceda = nullptr;

// ---- catalogues ------------------------------------------------------------------
// Kept as data: the configuration editor offers these lines and stores the
// chosen ones; their order is the order shown.

namespace {

// Each line is "[type] source -> target", and the bracketed type can be worded differently from
// the source: "[Pedido para Fornecedor] Pedido Fornecedor -> Compra". Since the chosen lines are
// stored as text, rewording one here leaves it different from what an installation has already
// saved.
const char* const CatalogoTotalConversao[] = {
    "[Devolução Venda Consignada] Devolução de Venda Consignada -> Pedido",
    "[Devolução Venda Consignada] Devolução de Venda Consignada -> Venda",
    "[Orçamento] Orçamento -> Consignação",
    "[Orçamento] Orçamento -> Ordem de Serviço",
    "[Orçamento] Orçamento -> Pedido",
    "[Orçamento] Orçamento -> Pedido de Fornecedor",
    "[Orçamento] Orçamento -> Pré-Pedido",
    "[Orçamento] Orçamento -> Reserva",
    "[Orçamento] Orçamento -> Saída Interna",
    "[Orçamento] Orçamento -> Venda",
    "[Pedido Cliente] Pedido Cliente -> Simples Remessa",
    "[Pedido Cliente] Pedido Cliente -> Venda",
    "[Pedido para Fornecedor] Pedido Fornecedor -> Compra",
    "[Pedido para Fornecedor] Pedido Fornecedor -> Entrada Interna",
    "[Pré-Pedido] Pré-Pedido -> Ordem de Serviço",
    "[Pré-Pedido] Pré-Pedido -> Pedido",
    "[Pré-Pedido] Pré-Pedido -> Venda",
    "[Pré-Pedido] Pré-Pedido -> Venda Única",
    "[Reserva] Reserva -> Pedido",
    "[Reserva] Reserva -> Venda",
    "[Venda Consignada] Venda Consignada -> Pedido",
    "[Venda Consignada] Venda Consignada -> Venda",
    "[Venda] Venda -> Simples Remessa",
};

// A label in brackets, then a lower-case name in parentheses. The two need not resemble each
// other, as in "[OBJETO] (placa)", so neither can be derived from the other.
const char* const CatalogoCampoConversao[] = {
    "[CLIENTE] (cliente)", "[CUPOM] (cupomfiscal)", "[DATA] (data)",
    "[DOCUMENTO] (numero)", "[FUNCIONÁRIO] (vendedor)", "[N. FISCAL] (nf)",
    "[OBJETO] (placa)", "[TOTAL] (total)", "[USUÁRIO] (operador)",
};

// Plain lines without the bracketed prefix of the other catalogues; the whole text is the entry.
const char* const CatalogoPetServico[] = {
    "Tosa pente", "Tosa arredondada", "Tosa higienica", "Tosa total", "Tosa padrão", "Tosa bebê",
    "Tosa patas arredondada", "Tosa patas raspada", "Tosa patas Pom Pom", "Tosa face raspada",
    "Tosa face aparada", "Tosa topete", "Tosa orelha", "Tosa unha", "Tosa ouvido", "Banho unha",
    "Banho ouvido", "Banho inseticida", "Acessórios peitoral", "Acessorios guia", "Acessórios coleira",
};

// Print layouts per movement type: "[<type>] <layout>".
struct GrupoImpressao {
    // Written without brackets here; the constructor adds them when it builds the lines.
    const char* tipo;
    // An initializer_list does not own its elements. They live as long as the table because the
    // table is a namespace-scope object initialised in place; a GrupoImpressao returned from a
    // function would be left pointing at elements that are gone.
    std::initializer_list<const char*> layouts;
};

// Many layout names recur under several types, and the type prefix is what keeps their lines
// apart: "[Venda] Recibo" and "[Recibo]" style names without a type would not tell a sale from a
// rental. A layout is offered for a type only if it is listed in that type's group, so a new
// layout has to be added to each group that should have it.
const GrupoImpressao CatalogoImpressao[] = {
    {"Cancelada",
     {"Nota Simples A4", "Nota Simples A4 com Imagem", "Nota Simples A4 com Unidade Relacionada", "Nota Simples A5",
      "Nota Simples A5 Letter", "Nota Simples Carta"}},
    {"Compra Consignada",
     {"Nota Simples A4", "Nota Simples A4 com Imagem", "Nota Simples A5", "Nota Simples A5 Letter",
      "Nota Simples Carta", "Recibo"}},
    {"Compra",
     {"Bobina 10 cm", "Bobina 12 cm", "Bobina Térmica 41 colunas", "Bobina Térmica 48 colunas", "Nota Simples A4",
      "Nota Simples A4 com Foto", "Nota Simples A4 com Imagem", "Nota Simples A4 com Localização Preço Venda",
      "Nota Simples A4 com Unidade Relacionada", "Nota Simples A4 Preço de Custo", "Nota Simples A5",
      "Nota Simples A5 Letter", "Nota Simples Carta", "Nota Simples fr3"}},
    {"Consumo",
     {"Nota Simples A4", "Nota Simples A4 com Imagem", "Nota Simples A5", "Nota Simples A5 Letter",
      "Nota Simples Carta"}},
    {"Devolução do Cliente",
     {"Bobina 10 cm", "Bobina Térmica 41 colunas", "Bobina Térmica 48 colunas", "Carta Rápida Comprimida",
      "Nota Simples A4", "Nota Simples A4 com Imagem", "Nota Simples A4 com Unidade Relacionada", "Nota Simples A5",
      "Nota Simples A5 Letter", "Nota Simples Carta"}},
    {"Devolução para Fornecedor",
     {"Nota Simples A4", "Nota Simples A4 com Imagem", "Nota Simples A5", "Nota Simples A5 Letter",
      "Nota Simples Carta", "Nota Simples fr3"}},
    {"Devolução Venda Consignada",
     {"Nota Simples A4", "Nota Simples A4 com Imagem", "Nota Simples A5", "Nota Simples A5 Letter",
      "Nota Simples Carta"}},
    {"Entrada Interna",
     {"Nota Simples A4", "Nota Simples A4 com Foto", "Nota Simples A4 com Imagem",
      "Nota Simples A4 com Unidade Relacionada", "Nota Simples A5", "Nota Simples A5 Letter", "Nota Simples Carta",
      "Nota Simples fr3"}},
    {"Expedição", {"Nota Custódia", "Nota Expedição"}},
    {"Frete / Remessa",
     {"Nota Simples A4", "Nota Simples A4 com Imagem", "Nota Simples A5", "Nota Simples A5 Letter",
      "Nota Simples Carta", "Nota Simples fr3"}},
    {"Grade Entrada", {"Nota Simples A4", "Nota Simples A5", "Nota Simples A5 Letter", "Nota Simples Carta"}},
    {"Grade Saída", {"Nota Simples A4", "Nota Simples A5", "Nota Simples A5 Letter", "Nota Simples Carta"}},
    {"Locação",
     {"Bobina 12 cm", "Bobina Térmica 41 colunas", "Bobina Térmica 48 colunas", "Fatura Completa",
      "Fatura Pré Impressa", "Nota de Locação", "Nota Simples A4", "Nota Simples A4 com Imagem",
      "Nota Simples A4 Restante da Venda", "Nota Simples A4 sem Código de Fábrica", "Nota Simples A4 sem Preços",
      "Nota Simples A5", "Nota Simples A5 Letter", "Nota Simples Carta", "Recibo"}},
    {"Orçamento",
     {"Bobina 10 cm", "Bobina 12 cm", "Bobina Térmica 41 colunas", "Bobina Térmica 48 colunas", "Carta Rapido",
      "Listagem de Produtos por data e cliente", "Modelo Novo", "Nota Simples A4", "Nota Simples A4 com Imagem",
      "Nota Simples A4 com Localização", "Nota Simples A4 com Unidade Relacionada",
      "Nota Simples A4 sem Código de Fábrica", "Nota Simples A4 sem Preço nos Itens", "Nota Simples A4 sem Preços",
      "Nota Simples A5", "Nota Simples A5 Letter", "Nota Simples Carta", "Nota Simples Formulário Customizado",
      "Nota Simples fr3", "Orçamento fr3"}},
    {"Ordem de Serviço",
     {"Bobina 10 cm", "Bobina 12 cm", "Bobina comprovante de serviço", "Bobina Térmica 41 colunas",
      "Bobina Térmica 48 colunas", "Carta Rapido", "Etiqueta", "Fatura Completa", "Fatura Pré Impressa",
      "Genérica 48 colunas descrição em 2 linhas", "Nota Simples A4", "Nota Simples A4 com Imagem",
      "Nota Simples A4 Produto x Serviço", "Nota Simples A5", "Nota Simples A5 Letter", "Nota Simples Carta",
      "Nota Simples fr3", "Recibo", "Térmica 48 colunas descrição em 2 linhas"}},
    {"Pedido Cliente",
     {"Bobina 10 cm", "Bobina 12 cm", "Bobina Térmica 41 colunas", "Bobina Térmica 48 colunas", "Fatura Completa",
      "Fatura Pré Impressa", "Nota Simples A4", "Nota Simples A4 com Imagem", "Nota Simples A4 com Localização",
      "Nota Simples A5", "Nota Simples A5 Letter", "Nota Simples Carta"}},
    {"Pedido para Fornecedor",
     {"Nota Simples A4", "Nota Simples A4 com Imagem", "Nota Simples A4 com Localização", "Nota Simples A5",
      "Nota Simples A5 Letter", "Nota Simples Carta", "Nota Simples fr3"}},
    {"Perdas",
     {"Nota Simples A4", "Nota Simples A4 com Imagem", "Nota Simples A5", "Nota Simples A5 Letter",
      "Nota Simples Carta"}},
    {"Pré-Pedido",
     {"Nota Simples A4", "Nota Simples A4 com Imagem", "Nota Simples A4 com Localização", "Nota Simples A5",
      "Nota Simples A5 Letter", "Nota Simples A5 sem Preço", "Nota Simples Carta",
      "Nota Simples sem Preço Formulário Customizado"}},
    {"Reserva",
     {"Nota Simples A4", "Nota Simples A4 com Imagem", "Nota Simples A4 com Localização", "Nota Simples A5",
      "Nota Simples A5 Letter", "Nota Simples Carta"}},
    {"Saída Interna",
     {"Bobina 10 cm", "Bobina 12 cm", "Bobina Térmica 41 colunas", "Bobina Térmica 48 colunas", "Nota Simples A4",
      "Nota Simples A4 com Imagem", "Nota Simples A4 com Unidade Relacionada", "Nota Simples A5",
      "Nota Simples A5 Letter", "Nota Simples Carta", "Nota Simples fr3"}},
    {"Transportes",
     {"Nota Simples A4", "Nota Simples A4 com Imagem", "Nota Simples A5", "Nota Simples A5 Letter",
      "Nota Simples Carta"}},
    {"Venda Consignada",
     {"Bobina 12 cm", "Bobina Térmica 41 colunas", "Bobina Térmica 48 colunas", "Contrato", "Fatura Completa",
      "Fatura Pré Impressa", "Nota de Locação", "Nota Simples A4", "Nota Simples A4 com Imagem",
      "Nota Simples A4 Restante da Venda", "Nota Simples A4 sem Código de Fábrica", "Nota Simples A4 sem Preços",
      "Nota Simples A5", "Nota Simples A5 Letter", "Nota Simples Carta", "Recibo"}},
    {"Venda",
     {"Bobina 10 cm", "Bobina 12 cm", "Bobina Térmica 41 colunas", "Bobina Térmica 48 colunas",
      "Carta / A4 com Dolar", "Fatura Completa", "Fatura Pré Impressa", "Nota Simples A4",
      "Nota Simples A4 com Imagem", "Nota Simples A4 com Localização", "Nota Simples A4 com Unidade Relacionada",
      "Nota Simples A4 Produto x Serviço", "Nota Simples A5", "Nota Simples A5 Letter", "Nota Simples Carta",
      "Nota Simples fr3", "Recibo"}},
};

// Taking the array by reference lets the compiler supply its length, so a catalogue grows by
// adding a line, with no count or end marker to maintain. The entries hold accented letters and
// are decoded as UTF-8; reading them as Latin-1, as Numeros.cpp does with its unaccented words,
// would garble them. The order of the table is kept.
template <std::size_t N>
QStringList Lista(const char* const (&itens)[N]) {
    QStringList lista;
    for (const char* item : itens)
        lista.append(QString::fromUtf8(item));
    return lista;
}

} // namespace

namespace {

// Borrowed, not owned: nothing here deletes it. The object must stay alive while it is installed,
// or be replaced by null before it goes, since the methods below test only for null.
PaineisProceda* g_paineis = nullptr;

} // namespace

// Replaces the panels installed before without deleting them. Passing null is valid and puts the
// form back to working without panels.
void DefinePaineisProceda(PaineisProceda* paineis) { g_paineis = paineis; }

// Can return null, so the caller has to test the result as the methods below do.
PaineisProceda* PaineisProcedaAtuais() { return g_paineis; }

// ---- the form --------------------------------------------------------------------------

TFormProceda::TFormProceda() {
    // The printer is asked for each time the function is called, not once here, so a later change
    // of the current printer is followed.
    PrintDos.LePerfilPadrao = [] { return ImpressoraCorrente(); };
    // The other workstations learn of this one's changes to customers,
    // companies and states through the count it raises.
    ConfiguraContagemCadastro(ZelvarRede);
    // The lists are copies held by this object; changing them at run time leaves the catalogues as
    // they are.
    TotalConversao = Lista(CatalogoTotalConversao);
    CampoConversao = Lista(CatalogoCampoConversao);
    PetServico = Lista(CatalogoPetServico);
    // Flattens the groups into one list, in table order: the group "Expedição" gives "[Expedição]
    // Nota Custódia" and then "[Expedição] Nota Expedição". This list is appended to, while the
    // three above are assigned whole.
    for (const GrupoImpressao& grupo : CatalogoImpressao)
        for (const char* layout : grupo.layouts)
            TotalImpressao.append(QStringLiteral("[") + QString::fromUtf8(grupo.tipo) + QStringLiteral("] ") +
                                  QString::fromUtf8(layout));
}

// Neither calls FormDestroy nor resets the FormProceda pointer. Code that deletes the object has
// to see to both, because a pointer left set would still pass the null tests.
TFormProceda::~TFormProceda() = default;

// Without panels the text is dropped silently, so a process with no screen can call this freely; a
// message that must not be lost needs another route as well.
void TFormProceda::MostrarAvisoProcesso(const QString& texto) {
    if (g_paineis) g_paineis->mostraAviso(texto);
}

// The answer is left in MemoDescricao for the caller to read afterwards. It is overwritten even
// when no panels are installed, so the text of an earlier question cannot be taken for the answer
// to this one. An empty text may therefore mean that nobody was asked.
void TFormProceda::PedeObservacao(const QString& titulo, long long cor, int topo) {
    MemoDescricao = g_paineis ? g_paineis->pedeObservacao(titulo, cor, topo) : QString();
}

// Nothing is done here with a result of DataServidor; the call is made for what it does itself.
void TFormProceda::ZelvarRedeAfterConnect() {
    DataServidor();
}

void TFormProceda::FormDestroy() {
    // The module name in lower case and without blanks: a module called "Meu Modulo" would give
    // "meumodulo.txt". Where file names are case-sensitive, whatever writes the file has to build
    // the name in the same way, or it is not found here.
    const QString nome = QString(NomeModulo).toLower().remove(QLatin1Char(' ')) + QStringLiteral(".txt");
    // The result is ignored: a file that does not exist, or cannot be removed, does not hold up
    // the shutdown.
    QFile::remove(JuntaCaminho(PastaPrograma(), nome));
}
