#pragma once
// Moving a movement document to another company of the group: every product
// of the document must exist in the new company's stock; the stock of each
// line not yet carried by a company of its own (EmpresaBaixa) moves from the
// old company to the new one, and header and lines take the new company.
// Everything stands or falls together: a failure leaves balances and
// document as they were.

#include <QList>
#include <QString>
#include <functional>

// Header tables and their lines that a document may live in.
bool TabelasDocumentoValidas(const QString& cabecalho, const QString& detalhe);

// True when the document was moved.  A product missing in the new company:
// its message, and nothing written.  A failing statement: everything undone,
// the failure logged and told.
bool TrocaEmpresaDocumento(const QString& empresaAntiga, const QString& empresaNova, const QString& numero,
                           const QString& cabecalho, const QString& detalhe);

// The company chooser "Escolher Empresa" for the logic that may not open a
// window itself: the base's screens install the real one at start-up.  With
// a number it moves the document (TrocaEmpresaDocumento) on confirmation.
// The answer is the chosen company; empty after an escape or a refused move.
using EscolhaEmpresa = std::function<QString(const QString& empresaAntiga, const QString& preselecionada,
                                             const QString& numero, const QString& cabecalho,
                                             const QString& detalhe)>;
inline EscolhaEmpresa EscolheEmpresaGancho;
// Through the hook (a caller that keeps the rows reads the list first, and a
// group of one company answers without it); without it (tools, rules tested
// headless) the group's only company answers, the preselected one when it is among several, and
// several without one are refused plainly with an empty answer.
// `grupo`, when given, receives the rows of the group list as the choice
// read them (each company's description and id; empty when the hook chose
// or the list could not be read).
struct EmpresaDoGrupo {
    QString descricao, id;
};
QString EscolheEmpresaGrupo(const QString& empresaAntiga, const QString& preselecionada, const QString& numero,
                            const QString& cabecalho, const QString& detalhe, QList<EmpresaDoGrupo>* grupo = nullptr);
