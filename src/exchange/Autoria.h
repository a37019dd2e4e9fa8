#pragma once
// The rules behind the smaller panels of the multi-purpose window TAutoria:
// the verse of the day, the address-label settings of the workstation and
// the exchange panel's settings check.

#include "customers/SaidasCadastro.h"

#include <QString>
#include <QStringList>

class Conexao;

// ---- verse of the day ---------------------------------------------------------------------------

// One verse of `biblia` (its Descricao), every row equally likely; empty
// when the table has none or cannot be read.
QString SorteiaVersiculo(Conexao& rede);
// Whether the login shows a verse: the user holds the right "biblia" and the
// table has a row.
bool VersiculoNoLogin(Conexao& rede);

// ---- address labels -------------------------------------------------------------------------------

// Writes the settings into the first row of the machine's configuration
// table (a row is made when there is none).  False when it failed.
bool GravaConfigEtiqueta(Conexao& local, const QString& tabela, const ConfigEtiqueta& config);
// The sample text of label column k: "k - Nome Cliente" and the address
// lines, separated by carriage returns.
QString TextoEtiquetaTeste(int k);
// Appends four rows of sample labels to the scratch table `etiqueta`
// (earlier rows stay: the test sheet prints them too).
[[nodiscard]] bool AnexaEtiquetasTeste(Conexao& tmp);

// ---- exchange settings ------------------------------------------------------------------------

// The exchange needs the FTP address, user and password and the local and
// head-office company names; false with any of them empty.
bool ConfiguracaoIntercambioCompleta(const QString& endereco, const QString& usuario, const QString& senha,
                                     const QString& filial, const QString& matriz);
inline const QString TextoFaltaConfiguracaoIntercambio = QStringLiteral(
    "É necessário Configurar os Dados referentes a Conexão com a Internet, Endereço FTP, Usuário FTP, Senha FTP, Empresa "
    "Local e Empresa Matriz. Verifique.");
