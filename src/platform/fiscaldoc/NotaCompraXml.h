#pragma once
// A supplier's NF-e as the purchase entry reads it: the NFe element alone or
// inside a processed note (nfeProc), of layout 3.10 or 4.00.  Only the values
// a purchase needs are read (identification, issuer, recipient, items with
// their ICMS and IPI, totals, instalments, additional information).  Money
// keeps 4 decimals (Dinheiro); quantities, unit values and rates keep 10
// (Decimal10).  A value the note leaves out reads as zero or empty.

#include "core/Dinheiro.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

namespace nfe {

struct EnderecoCompra {
    QString xLgr, nro, xBairro, xMun, UF, CEP, xPais, fone;
};

// emit or dest.
struct ParteCompra {
    QString CNPJ, CPF, xNome, xFant, IE;
    EnderecoCompra endereco;
    // The document as the note writes it: the CNPJ, else the CPF.
    QString documento() const { return CNPJ.isEmpty() ? CPF : CNPJ; }
};

struct ItemCompra {
    // prod
    QString cProd, cEAN, xProd, NCM, CFOP;
    Decimal10 qCom, vUnCom;
    Dinheiro vProd, vFrete, vDesc;
    QString infAdProd;
    // imposto/ICMS (whatever its group); CSOSN for a Simples Nacional group
    QString orig, CST, CSOSN;
    Decimal10 pRedBC, pICMS, pMVAST, pRedBCST, pICMSST;
    Dinheiro vBC, vICMS, vBCST, vICMSST;
    // imposto/IPI (IPITrib)
    Decimal10 pIPI;
    Dinheiro vIPI;
};

struct TotaisCompra {  // total/ICMSTot
    Dinheiro vBC, vICMS, vBCST, vST, vII, vOutro, vFrete, vNF;
};

struct DuplicataCompra {  // cobr/dup
    QString nDup;
    QDate dVenc;
    Dinheiro vDup;
};

struct NotaCompra {
    QString versao;   // infNFe's layout version ("3.10", "4.00")
    QString id;       // infNFe's Id: "NFe" and the 44 digits
    QString chave;    // the 44 digits
    QString natOp, serie, nNF, mod;
    QDateTime emissao;  // dhEmi (dEmi of a note that only has the date)
    ParteCompra emitente, dest;  // emit, dest
    QVector<ItemCompra> itens;
    TotaisCompra total;
    QVector<DuplicataCompra> duplicatas;
    QString infAdFisco, infCpl;
};

struct LeituraNotaCompra {
    bool ok = false;
    QString erro;     // why the text is not a note that can be read
    NotaCompra nota;
};

// Reads the note from its XML text.  Refused (ok false, erro set): a text
// that is not XML, XML without an NFe/infNFe, a layout other than 3.10 and
// 4.00, an Id that is not "NFe" and 44 digits.
LeituraNotaCompra LeNotaCompra(const QByteArray& xml);
// The same from a file; a missing or unreadable file is refused too.
LeituraNotaCompra LeArquivoNotaCompra(const QString& caminho);

}  // namespace nfe
