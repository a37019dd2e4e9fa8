#pragma once
// The PIS/COFINS taxation of one movement line (and, where the installation
// allows it, its ICMS values and the document's ICMS totals): the class code
// of each tax fills the kind, base, rate, amount per unit and value; the kind
// chosen by hand opens or clears the fields; a hand-made change of the ICMS
// values marks the row so that the automatic calculation leaves it alone.
// The line and header rows are edited in place and written by their changed
// columns.
#include "platform/db/Consulta.h"

#include <QString>

// Which edits of a tax the dialog opens after a rule ran.
struct EstadoImposto {
    bool base = false, aliquota = false, valorUnidade = false, valor = true, tipo = true;
};

class DetalheItem {
public:
    DetalheItem();
    Consulta VendaDet, Venda, TribPisCofins;
    QString recnoLinha, recnoCabecalho, tabelaLinhas, tabelaCabecalho, situacaoFiscal;
    EstadoImposto pis, cofins;
    QString descricaoPis, descricaoCofins;
    bool somenteLeitura = false;

    // Opens the line, its header and the class table.  The kind "0" and "3"
    // read `osdet`/`os`, every other `vendadet`/`venda`.
    bool CarregarDetalhe(const QString& recno, const QString& tipo, const QString& recnoCab = QString());
    // Whether the ICMS page is offered ("editarbaseeicms"); with an
    // authorised, contingency or cancelled NF-e both rows become read-only
    // (`somenteLeitura`: nothing of the dialog is saved).
    bool IcmsEditavel();

    // A class code typed for "pis" or "cofins" (the validate of `piscst`
    // and `cofcst`): an unknown one is told and stays (saving refuses it).
    void ClasseInformada(const QString& imposto, const QString& codigo);
    // The kind chosen by hand for "pis" or "cofins" ("Percentual", "Em
    // Valor", "Isento" or empty).  Without `escreve` (the dialog's loading)
    // only the edits' state is set: opening the dialog changes nothing.
    void TipoEscolhido(const QString& imposto, const QString& tipo, bool escreve = true);
    // The state of the ST edits for a kind ("Percentual", "Em Valor", empty).
    static EstadoImposto EstadoSt(const QString& tipo);

    // "&Gravar": the line then the header, each when it is being edited.
    // False when a check refused (told) or a question was declined.
    bool Gravar();

private:
    void lembraLinha();
    void lembraCabecalho();
    bool gravou_ = false;
    double icmsLinha_[4] = {0, 0, 0, 0};
    double icmsCabecalho_[4] = {0, 0, 0, 0};
};
