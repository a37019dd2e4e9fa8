#pragma once
// The sales-note page layouts: each a template of the report engine
// (src/printing/reports/<name>.xml) whose components are addressed by name,
// with the small data sets its fields read.  The caller makes the layout,
// opens the data sets, writes the captions that carry computed values and
// hides what its variant does not print; the layout completes only the
// column widths, money captions and country variant (Monta or the
// before-print step) right before the report is laid out.

#include "platform/db/Consulta.h"
#include "platform/report/Relatorio.h"

#include <QString>

#include <utility>
#include <vector>

class NotaPagina {
public:
    virtual ~NotaPagina() = default;
    Relatorio relatorio;
    // The component of that name; std::out_of_range when the template lacks it.
    ComponenteRelatorio& c(const QString& nome);
    BandaRelatorio& banda(const QString& nome);

protected:
    // Loads the template and binds its data-set names to these queries.
    void carrega(const QString& modelo, const QHash<QString, Consulta*>& conjuntos);
};

// The seller title of configgeral ("Vendedor" when unset) followed by ":".
QString TituloVendedorNota();
// The currency captions of a page note.
QString MoedaNota();

// The counter's A5 note (the paper kind "A5" of the cash register).
class TNSimplesA5 : public NotaPagina {
public:
    TNSimplesA5();
    Consulta VendaX, VendaDetX, ClienteX;
    // Seller title and logo size, before the report is laid out.
    void NSimplesA5BeforePrint();
};

// The A4 sales note (sales and service orders, the collection screen).
// `Cliente` may be opened on `fornec` for a supplier's document.
class TNotaSimplesA4 : public NotaPagina {
public:
    TNotaSimplesA4();
    Consulta ImpTmp, Venda, Cliente;
    // Completes the layout before it prints: address, CPF or CNPJ, the
    // supplier variant, column widths, money captions, the Angola variant.
    void Monta();
};

// The pet clinic's service-order note: totals computed by the layout.
class TNotaNovaA4 : public NotaPagina {
public:
    TNotaNovaA4();
    Consulta VendaDet, Venda, Cliente;
    void Monta();
};

// The A4 note with each product's picture.  Its lines are the sales
// screen's (setLinhas); `Fornec` opened makes it a supplier's document.
class TNotaSimplesA4Foto : public NotaPagina {
public:
    TNotaSimplesA4Foto();
    Consulta Venda, Cliente, Fornec;
    void setLinhas(Consulta* linhas);
    void Monta();
    // Before each line: the product's picture from its file, or none.
    void A4BandBeforePrint();

private:
    Consulta* linhas_ = nullptr;
};

// The cash register's A4 note.
class TCaixaSimplesA4 : public NotaPagina {
public:
    TCaixaSimplesA4();
    Consulta VendaX, VendaDetX, Cliente, Estoque, DetTmp;
    void PrCaixaSimplesA4BeforePrint();

protected:
    explicit TCaixaSimplesA4(const QString& modelo);
    void completaCaixa();
};

// The rental note: the cash note with its headings by position; a line's
// days are the whole days from its start to its end.
class TNotaLocacao : public TCaixaSimplesA4 {
public:
    TNotaLocacao();
    void PrNotaLocacaoBeforePrint();
    static int DiasLocacao(const QDateTime& inicio, const QDateTime& termino);
};

// ---- the sales screen's A5 notes, quotation and invoices ---------------------------------------

// The A5 note on an A4 sheet on its side.  Its lines are the sales screen's
// (setLinhas); the person is whichever of Cliente, Fornec and CliPot the
// caller opened.  The caller writes number, N.F., date, seller and totals.
class TNotaSimplesA5 : public NotaPagina {
public:
    TNotaSimplesA5();
    Consulta Cliente, Fornec, CliPot;
    void setLinhas(Consulta* linhas);
    // Seller title, money captions, the person's name, CPF or CNPJ and the
    // Angola variant, right before the report is laid out.
    void Monta();
    // The address line, written afresh each time the heading prints.
    void NomePrint();

protected:
    TNotaSimplesA5(const QString& modelo, bool letter);
    // The open person data set, or nullptr.
    Consulta* pessoa();
    Consulta* linhas_ = nullptr;
    bool letter_ = false;
};

// The same note on Letter paper, without the surcharge column; its lines
// default to the movement's print table `ImpTmp`.
class TNotaSimplesA5Letter : public TNotaSimplesA5 {
public:
    TNotaSimplesA5Letter();
    Consulta ImpTmp;
};

// The quotation on A4.  A line without a price (a comment) prints only its
// description.
class TOrcamentoA4 : public NotaPagina {
public:
    TOrcamentoA4();
    Consulta Venda, Cliente, CliPot;
    void setLinhas(Consulta* linhas);
    void Monta();
    void A4BandBeforePrint();

private:
    Consulta* linhas_ = nullptr;
};

// The invoice of services with its withheld taxes; the caller writes the
// invoice block and the tax values.
class TFaturaEspecial : public NotaPagina {
public:
    TFaturaEspecial();
    Consulta Cliente;
    void setLinhas(Consulta* linhas);
    void Monta();
};

// The pre-printed duplicate: the one row of the machine's duplicate table,
// each field where the machine's position settings (configdp) place it.
class TQrNotaFatura : public NotaPagina {
public:
    TQrNotaFatura();
    Consulta ImpDup;
    // Page size and the sixteen fields' left, top and width from the settings.
    void ConfigNota();
    // The settings' key of each field and the component it places.
    static const std::vector<std::pair<QString, QString>>& Posicoes();
};
