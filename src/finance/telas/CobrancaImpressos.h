#pragma once
// The collection desk's printed documents: the five letters, the
// debt-composition agreement, the synthetic and analytic listings of the
// list, the debit notice and the receipt.  Each is built here from the
// desk's data module and handed back as a report form; the desk chooses
// whether it is previewed or printed.

#include "platform/db/Consulta.h"
#include "printing/telas/Executores.h"

#include <QDate>
#include <QString>

#include <memory>

class TCobrancaArquivos;
class TGenerico01;
class TImpGenerico04;
class TNotaSimplesA4;

// What the desk knows of its sender (configventro) for letters and the agreement.
struct RemetenteCobranca {
    QString nome;  // typed on the print panel
    QString cidadeEstado, endereco, cep, telefone, email, mensagem;
};

// The collection letter over the scratch `parcela`.
class TCartaCobranca : public FormRelatorio {
public:
    TCartaCobranca();
    Consulta Parcela;
    ComponenteRelatorio& c(const QString& nome);
};

// Letter 1..5 to the current receivable's customer, listing the whole list
// (the operator filtered it to what the letter is about).
std::unique_ptr<TCartaCobranca> MontaCartaCobranca(const TCobrancaArquivos& modulo, int carta, const RemetenteCobranca& r);

// "Instrumento Particular de Composição de Dívida" over the instalments in
// the scratch `parcela`.
class TFormularioParcelamento : public FormRelatorio {
public:
    TFormularioParcelamento();
    Consulta Parcela;
    ComponenteRelatorio& c(const QString& nome);
};

struct AcordoCobranca {
    QString empresa;   // the renegotiation's company
    QString cliente;   // fantasia
    QString origem;    // origin of the debt, as typed
    int parcelas = 0;  // as typed on the panel
    QString corrigido; // the corrected value as the panel shows it ("1.100,00")
    QString cidadeEstado;
    QDate hoje;
};
std::unique_ptr<TFormularioParcelamento> MontaFormularioParcelamento(const AcordoCobranca& a);

// The listings' titles: "Listagem ... de Relação de Cobrança", the company
// name, the filter's description with the companies.
struct TitulosCobranca {
    QString principal, secundario, terciario;
};
TitulosCobranca TitulosListagemCobranca(const TCobrancaArquivos& modulo, const QString& tipo);

// The synthetic listing over recpagtp (filled by MontaListagemSintetica).
TGenerico01* MontaListagemSinteticaCobranca(const TCobrancaArquivos& modulo);
// The analytic listing: each listed receivable and its customer's occurrences.
TImpGenerico04* MontaListagemAnaliticaCobranca(TCobrancaArquivos& modulo);

// The receipt of the current receivable for the customer opened in the
// module's Cliente.
struct ReciboCobranca : FormRelatorio {
    ReciboCobranca();
    ~ReciboCobranca() override;
    std::unique_ptr<TNotaSimplesA4> nota;
    Relatorio& relatorioNota();
};
std::unique_ptr<ReciboCobranca> MontaReciboCobranca(const TCobrancaArquivos& modulo);

// The debit notice of the current receivable's customer through the template
// "cobrancaavisodedebito"; modo as ImprimeFastReport takes it.  False when
// the template could not be run.
bool ImprimeAvisoDebito(const TCobrancaArquivos& modulo, const QString& modo, QWidget* foco);
