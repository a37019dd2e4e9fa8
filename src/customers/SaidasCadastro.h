#pragma once
// The outputs the customer and supplier registers share: address labels laid
// out across a sheet (the workstation's label settings, the rows of the
// scratch table `etiqueta`) and the e-mail list file under txt/.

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
// emptying it.  False when a write failed.
bool GravaEtiquetas(Conexao& tmp, const std::vector<QStringList>& linhas);

// A typed list name as the file is named: ".txt" appended unless the name
// already contains it.
QString NomeArquivoListaEmail(const QString& nome);
// Writes name + "<" + address + ">;" for every row of the list with an
// address (column `email`, the name from `campoNome`) into the file, all on
// one line or one a line; the file is overwritten.  The list's position is
// kept.  The number of entries, -1 when the file could not be written.
int GravaListaEmail(Consulta& lista, const QString& arquivo, const QString& campoNome = QStringLiteral("nome"),
                    bool umPorLinha = false);
