#pragma once
// The generic listings: page layouts (templates generico01, generico02,
// generico05, papeltimbrado) into which a printing screen pours its data by
// the components' names, then runs with VisualizarRelatorioFortes.
//
//   auto* g = new TGenerico01;
//   g->TituloPrincipal().texto = QStringLiteral("Listagem de Vendedores");
//   g->TituloSecundario().texto = FormProceda->NomeEmpresa;
//   g->setConsulta(&consulta);
//   g->Lb(1).texto = QStringLiteral("Nome");  g->Lb(1).area.setWidth(250);
//   g->Hint(1) = QStringLiteral("nome");                  // a filled column
//   g->Lb(6).texto = QStringLiteral("Comissão"); g->Db(6).campo = QStringLiteral("comissao");  // bound
//   VisualizarRelatorioFortes(g, g->relatorio, "S", true, "V", 1, "N", "");
//
// A filled column writes the value of the field its Hint names, formatted by
// the field's origin format (Origem) or the column's HelpKeyword; a bound
// column prints its field (campo) or its expression.  Headings, columns,
// totals and detail text show only when the caller filled them.

#include "printing/Listagens.h"
#include "printing/telas/Executores.h"

#include <QHash>

#include <span>

class Consulta;

class TGenerico : public FormRelatorio {
public:
    ~TGenerico() override;
    // The component of that name; throws std::out_of_range when absent.
    ComponenteRelatorio& componente(const QString& nome);
    ComponenteRelatorio& Lb(int i);
    ComponenteRelatorio& Db(int i);
    ComponenteRelatorio& Soma(int i);
    ComponenteRelatorio& SomaLabel(int i);
    ComponenteRelatorio& TituloPrincipal() { return componente(QStringLiteral("TituloPrincipal")); }
    ComponenteRelatorio& TituloSecundario() { return componente(QStringLiteral("TituloSecundario")); }
    ComponenteRelatorio& TituloTerciario() { return componente(QStringLiteral("TituloTerciario")); }
    ComponenteRelatorio& Imagem() { return componente(QStringLiteral("Imagem")); }
    QString& Hint(int i) { return hints_[i]; }
    QString& HelpKeyword(int i) { return formatos_[i]; }
    // The origin format of the data set's fields ("#,##0.00", "DD/MM/AA",
    // "hh:mm"), by field name.
    QHash<QString, QString> Origem;
    // The rows to list (TGenerico02: the master rows).
    virtual void setConsulta(Consulta* consulta);
    int colunas() const { return colunas_; }
    // Packs the used columns from the left under their headings.
    void alinhaColunas();
    // Whether rows alternate white and light yellow (the machine's option
    // "imprimeamarelo", read when the listing is prepared).
    bool amarelo() const { return amarelo_; }

protected:
    TGenerico(const QString& modelo, int colunas);
    // The common part of the before-print handlers: titles, stamps, columns.
    void antesImprimirComum(bool encolheCabecalho);
    void somasETotalizador(int somas, int rotulos, const QString& totalizador);
    QHash<int, QString> hints_, formatos_;
    int colunas_;
    bool amarelo_ = false;
};

// One data set, 14 columns (1-5, 8, 10, 12 filled), totals, detail text,
// picture column and footer text; portrait on the printer's paper.
class TGenerico01 : public TGenerico {
public:
    TGenerico01();
    ComponenteRelatorio& MbDetalhada() { return componente(QStringLiteral("MbDetalhada")); }
    ComponenteRelatorio& MbRich() { return componente(QStringLiteral("MbRich")); }
    ComponenteRelatorio& DbImagem() { return componente(QStringLiteral("DbImagem")); }
    // The footer text's lines.
    QStringList QrMemo1;
    QString MbDetalhadaHint;
};

// One data set, 15 columns (2-5, 8, 12 filled), A4 landscape.
class TGenerico05 : public TGenerico {
public:
    TGenerico05();
    ComponenteRelatorio& MbDetalhada() { return componente(QStringLiteral("MbDetalhada")); }
    ComponenteRelatorio& MbRich() { return componente(QStringLiteral("MbRich")); }
    QString MbDetalhadaHint;
};

// Master rows with a group line each and the detail rows below it, 14 bound
// columns on the detail rows, group and grand totals.
class TGenerico02 : public TGenerico {
public:
    TGenerico02();
    // The detail rows: those whose campoDetalhe reads as the master's campoMestre.
    void setDetalhe(Consulta* detalhe, const QString& campoMestre, const QString& campoDetalhe);
    void setConsulta(Consulta* mestre) override;
    ComponenteRelatorio& MasterLabel() { return componente(QStringLiteral("MasterLabel")); }
    ComponenteRelatorio& MasterDb() { return componente(QStringLiteral("MasterDb")); }
    ComponenteRelatorio& MasterComplementoLabel() { return componente(QStringLiteral("MasterComplementoLabel")); }
    ComponenteRelatorio& MasterComplemento() { return componente(QStringLiteral("MasterComplemento")); }
    ComponenteRelatorio& Mbx() { return componente(QStringLiteral("Mbx")); }
    ComponenteRelatorio& MbDetalhada() { return componente(QStringLiteral("MbDetalhada")); }
    ComponenteRelatorio& SomaParcial(int i);
    ComponenteRelatorio& SomaParcialLabel(int i);

private:
    Consulta* detalhe_ = nullptr;
    AlternanciaLinhas alternancia_;
    bool temDetalhe_ = true;
    bool parcialVisivel_ = false;
};

// A page of text between the two letterhead pictures of configventro.
class TPapelTimbrado : public FormRelatorio {
public:
    TPapelTimbrado();
    // The page's text lines.
    QStringList RlTexto;
};

// ---- the column listings with separators -------------------------------------------------------
// The same slots (Lb/Db/Sh/Shd, Soma/SomaLabel, the titles); the caller
// places each heading (text, left, width) and names each data field (campo):
// the field follows its heading, a field left empty or at its own name
// ("Db01") hides its column, heading and separator.

class TImpGenerico : public TGenerico {
public:
    ComponenteRelatorio& Sh(int i);
    ComponenteRelatorio& Shd(int i);

protected:
    TImpGenerico(const QString& modelo, int colunas, int separadores);
    // Version, date and time stamps.
    void carimbos();
    // Steps shared by the listings with columns: fields shown by their
    // names, under their headings, bound to `dados` (Db03 keeps a data set
    // of its own), and the separators before each shown heading.
    void montaColunas(Consulta* dados, bool nomePadrao);
    int separadores_;
};

// A flat listing: 14 columns, 5 totals (the summary band follows Soma1), a
// closing note (band "Rodape", the caller shows it) and rows alternating
// white and light yellow across the whole run when imprimeamarelo is on.
class TImpGenerico01 : public TImpGenerico {
public:
    TImpGenerico01();
    void ImpGenerico01BeforePrint();
    void BandaDadosBeforePrint(BandaRelatorio& b);
};

// A group line (MasterLabel, MasterDb and 12 headings) per master row, the
// detail rows under it with a subtotal, and up to 5 grand totals.
class TImpGenerico02 : public TImpGenerico {
public:
    TImpGenerico02();
    void setConsulta(Consulta* mestre) override;
    void setDetalhe(Consulta* detalhe, const QString& campoMestre, const QString& campoDetalhe);
    void ImpGenerico02BeforePrint();
    ComponenteRelatorio& MasterLabel() { return componente(QStringLiteral("MasterLabel")); }
    ComponenteRelatorio& MasterDb() { return componente(QStringLiteral("MasterDb")); }

private:
    Consulta* detalhe_ = nullptr;
    bool subtotal_ = false;
};

// One caption and its value on a card: the caption's text, left and width,
// the value's field, left and width, and the top of their line.
struct ParFicha {
    const char* rotulo;
    int esq, larg;
    const char* campo;
    int esqValor, largValor, topo;
};

// A card per row: 22 captions and values the caller places itself; no page
// at all over an empty data set.  The summary band QrSumario is the
// caller's to show and fill.
class TImpGenerico03 : public TImpGenerico {
public:
    TImpGenerico03();
    void ImpGenerico03BeforePrint();
    // Places the pairs in order on captions and values 1, 2, ... (14 high).
    // A caption grows to its text and its value starts after it; a value
    // reaches to the next caption of its line, the last one of a line to
    // the paper's right margin: neither is cut.
    void PoePares(std::span<const ParFicha> pares);

private:
    QList<int> finsDeLinha_;  // the values PoePares put last on their lines
};

// A master line of up to three pairs (MLb01/MDb01 ...) and 10 headings per
// master row, the detail rows under it, one total; Letter-sized paper.
class TImpGenerico04 : public TImpGenerico {
public:
    TImpGenerico04();
    void setConsulta(Consulta* mestre) override;
    void setDetalhe(Consulta* detalhe, const QString& campoMestre, const QString& campoDetalhe);
    void SangriaAnaliticaBeforePrint();

private:
    Consulta* detalhe_ = nullptr;
};
