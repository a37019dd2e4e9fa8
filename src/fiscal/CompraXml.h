#pragma once
// The purchase entry from a supplier's NF-e XML: the note becomes a purchase
// movement (header of type "2", one line per item with its stock), the
// supplier is registered when new, the products' purchase data refreshed,
// the purchase costs recomputed and, on request, one payable per instalment.
//
// Everything the capture writes stands or falls together: it runs in one
// transaction on the shared connection.  Questions and windows come before
// it (new supplier, payables, the supplier-code relation screen) or after
// it (the size/colour grid distributions).  Captures of one access key are
// serialised with a server lock on the key, and the duplicate-key check runs
// inside that lock before the purchase number is taken.

#include "core/Dinheiro.h"

#include <QString>
#include <functional>

namespace nfe {
struct NotaCompra;
}

namespace fiscal {

// How an item of the note is found among the company's products.
enum class BuscaProdutoXml {
    CodigoInterno,   // estoque.codigo = cProd (the default)
    CodigoFabrica,   // estoque.codigofornecedor = cProd
    EanInterno,      // estoque.codigo = cEAN
    EanFabrica,      // estoque.codigofornecedor = cEAN
    Relacionamento,  // through the supplier-code relation list codorigfornec
};

struct OpcoesCapturaXml {
    QString empresa;   // empresa.Descricao of the company that receives the purchase
    QString arquivo;   // the XML file
    BuscaProdutoXml busca = BuscaProdutoXml::CodigoInterno;
    bool usarDetalhadaExistente = false;   // the line's long description from the product
    bool dividirMva = false;               // pMVAST / 100
    bool preencherExtra1ComCprod = false;  // handed to the relation screen
};

// The windows the capture opens; unset ones go through the form registry
// (TFormAssociaCod.AssociarProdutos, TGradeLancamento.AbrirCamposGrade).
struct JanelasCapturaXml {
    std::function<void(bool minimizada)> minimiza;
    std::function<bool(const nfe::NotaCompra& nota, const QString& empresa, bool preencherExtra,
                       const QString& fornecedor)>
        associaProdutos;
    // Answers the grid's result ("0": nothing distributed).
    std::function<QString(const QString& recnoLinha, const QString& codigo, const QString& empresa,
                          const QString& numero, const QString& qtde, const QString& tipo)>
        distribuiGrade;
};

struct ResultadoCapturaXml {
    bool capturada = false;
    QString numero;  // the purchase number ("CP-00000012/26") once taken
    QString foco;    // the control a refusal points at: "CbEmpresa" or "EdNomeXml"; empty: none
};

ResultadoCapturaXml CapturarXmlCompra(const OpcoesCapturaXml& opcoes, const JanelasCapturaXml& janelas = {});

// Called after each line of a capture was written, inside its transaction
// (the number of lines so far).  For the tests that cut a capture short.
inline std::function<void(int linhas)> LinhaCompraXmlGravadaGancho;

// ---- rules, for the screens and the tests -----------------------------------------------

// The digits of a text placed into a mask: every "0" takes the next digit,
// anything else is written as it is ("00000000/0000-00", "00000-000").
QString MascaraDigitos(const QString& texto, const QString& mascara);
// The supplier register's CPF: "000.000.000-00".
QString CpfFornecedor(const QString& texto);

// The unit discount of a line (vDesc / qCom to cents) and its percentage of
// the unit value (4 decimals); both zero without a discount.
struct DescontoLinhaXml {
    Dinheiro unitario;
    Dinheiro percentual;
};
DescontoLinhaXml DescontoItemXml(Dinheiro vDesc, Decimal10 qCom, Decimal10 vUnCom);

// A name fit for a file inside one folder: "/", "\", ".." and control
// characters removed, blanks at the ends trimmed.
QString NomeArquivoSeguro(const QString& nome);
// Where a downloaded note is kept: the program's nfe/XmlCompra folder, the
// supplier's name, " - ", the key, ".xml".
QString ArquivoXmlCompra(const QString& fornecedor, const QString& chave);

}  // namespace fiscal
