#pragma once
// The outputs the customer and supplier registers share: address labels laid
// out across a sheet (the workstation's label settings, the rows of the
// scratch table `etiqueta`) and the e-mail list file under txt/.

#include "customers/Cadastro.h"

#include <QString>
#include <QStringList>
#include <vector>

class Conexao;
class Consulta;

// The workstation's label settings (`configgrl` of the local database).
struct ConfigEtiqueta {
    double larguraPapel = 0, alturaPapel = 0;
    int margem = 0, topo = 0, colunas = 0, altura = 0, comprimento = 0, distLat = 0, distAlt = 0;
};
ConfigEtiqueta LeConfigEtiqueta(Conexao& local, const QString& tabela);
// The refusal of settings a sheet cannot have (labels across outside 1..6),
// with the nickname; empty when they will do.
QString RecusaConfigEtiqueta(const ConfigEtiqueta& config);
// The arguments the label sheet takes ("EtqColuna=3" ...).
QStringList ArgumentosEtiqueta(const ConfigEtiqueta& config);

// The labels in rows of `colunas` (1..6) in list order; the last row keeps
// empty cells for the labels that find no record.
std::vector<QStringList> LinhasEtiqueta(const QStringList& etiquetas, int colunas);
// Writes the rows into the scratch table `etiqueta` (ETIQUETA1..6) after
// emptying it.  False when a write failed, with the reason in Portuguese in
// `motivo` (the server's text is logged).
[[nodiscard]] bool GravaEtiquetas(Conexao& tmp, const std::vector<QStringList>& linhas, QString* motivo = nullptr);

// A typed list name as the file is named: ".txt" appended unless the name
// already contains it.
QString NomeArquivoListaEmail(const QString& nome);
// Writes name + "<" + address + ">;" for every row of the list with an
// address (column `email`, the name from `campoNome`) into the file, all on
// one line or one a line; the file is overwritten.  The list's position is
// kept.  The number of entries, -1 when the file could not be written.
int GravaListaEmail(Consulta& lista, const QString& arquivo, const QString& campoNome = QStringLiteral("nome"),
                    bool umPorLinha = false);
// One entry of an e-mail list: name + "<" + address + ">;".
QString EntradaListaEmail(const QString& nome, const QString& email);
// The entries written by GravaListaEmail: one a line or all on one line.
// False when the file cannot be written.
bool GravaEntradasEmail(const QString& arquivo, const QStringList& entradas, bool umPorLinha);

// ---- the customer register's outputs ---------------------------------------------------------

// A customer's address label, lines separated by CR: name, street (", "
// and the number when there is one), district, "Cep:" CEP city " - " UF,
// a final CR; the billing address instead with `cobranca`; "Atenção de:"
// and the contact name after the final CR with `contato`.
QString EtiquetaCliente(const LinhaCadastro& cliente, bool cobranca, bool contato);
// Sender labels: `quantidade` rows, every cell the same label.
std::vector<QStringList> LinhasRemetente(const QString& etiqueta, int quantidade, int colunas);
// The record card's "Cod/Fant:" value: the code as a whole number, " - "
// and the trade name; the trade name alone when the code is blank.
QString CodigoFantasiaCliente(const QString& codigo, const QString& fantasia);
// The third title of the customer listings.
QString TituloTerciarioClientes(const QString& filtroDescricao, qint64 total);

// The built-in customer listings in the order of the print list.
struct ColunaListagemCliente {
    QString titulo;
    int largura = 0;
    QString campo;
    bool cresce = false;
    int alinhamento = 0;  // Qt alignment; 0 left
};
struct ListagemCliente {
    QString item;    // as the print list shows it
    QString titulo;  // the report's main title
    enum class Forma { Analitica, Colunas, Ficha } forma = Forma::Colunas;
    std::vector<ColunaListagemCliente> colunas;
};
// `rotuloRazao`: the register's caption of the company name column.
std::vector<ListagemCliente> ListagensCliente(const QString& rotuloRazao);

// The e-mail entries of the listed customers in list order: each customer
// with an address, then those of its contacts (table `contat`) that have
// one, as fantasia + " + " + contact.  A customer without an address is
// skipped with its contacts.  The list's position is kept.
QStringList EntradasEmailClientes(Consulta& lista, Conexao& conexao);
// The entries of the contacts (their `contato` alone).
QStringList EntradasEmailContatos(Consulta& contatos);
