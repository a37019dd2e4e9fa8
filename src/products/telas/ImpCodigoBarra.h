#pragma once
// The generic label sheet ("Genérica"): one band per row of `codbarra`, up
// to seven labels across, each with its description, barcode, code, price
// and factory code, placed from the workstation's label settings.  Barcodes
// are drawn as pictures (Code 39, or Interleaved 2 of 5).
#include "printing/telas/Executores.h"
#include "products/ConfiguracaoEtiqueta.h"

#include <QHash>
#include <QImage>
#include <QStringList>

#include <array>
#include <vector>

class Consulta;

enum class SimbologiaEtiqueta { Code39, Intercalado2de5 };
// "bcCode2OF5Interleaved" is Interleaved 2 of 5; anything else Code 39.
SimbologiaEtiqueta SimbologiaDoTipo(const QString& tipoeancodbarra);
// What the bars carry for a code: Interleaved 2 of 5 takes an even number of
// digits, so an odd code gets one leading zero; a code with anything but
// digits gets no bars (empty).  Code 39 carries the code as it is.
QString DadosDaBarra(const QString& codigo, SimbologiaEtiqueta simbologia);
// The bars of the data, quiet zones included, as tall as `proporcao` (height
// over width) asks; a null image when the symbology refuses the data.
QImage DesenhaBarraEtiqueta(const QString& dados, SimbologiaEtiqueta simbologia, double proporcao = 0);
// Lets report templates draw their barcodes ("code39", "i25") as the label
// sheets do.
void InstalaBarrasModelo();

// The job form's print options the sheets read.
struct OpcoesFolhaEtiqueta {
    bool semPreco = true;        // "Não Imprimir Preços"
    bool precoAcima = true;      // "Imprima Preço Acima" (tag with stub sheets)
    bool precoAbaixo = true;     // "Imprima Preço Abaixo"
    bool semExtra = false;       // hides the company and extras block of "JetForm - 2 Linhas"
    bool codigoFabrica = false;  // "Imprima Código de Fábrica": shown and in the bars
    bool local = false;          // the factory-code text shows the location
    bool linha = false;          // a dashed line between the rows
    int fonte = 7, fontePreco = 7;
    SimbologiaEtiqueta simbologia = SimbologiaEtiqueta::Code39;
    // "Vários Preços": the caption and instalment count of each price row.
    std::array<QString, 4> nomesPreco;
    std::array<int, 4> parcelas{1, 1, 1, 1};
};

// What every label sheet shares: the bars of its codes, drawn once per code
// and size, and the codes the symbology refused.
class FolhaEtiqueta : public FormRelatorio {
public:
    explicit FolhaEtiqueta(Consulta* codbarra);
    // Codes printed without bars (the symbology refused them), once each.
    const QStringList& semBarras() const { return semBarras_; }

protected:
    // The bars of `codigo` sized for `area`; null when there is no code or the
    // symbology refuses it (then the code is remembered in semBarras()).
    QImage barra(const QString& codigo, SimbologiaEtiqueta simbologia, const QSizeF& area);
    // The text of a column of the current row, trimmed ("" when absent).
    QString texto(const QString& campo) const;
    // A price column as "R$#,##0.00" (Brazilian separators).
    QString preco(const QString& campo) const;
    // Takes the row of labels as the label band now holds it (its visible
    // objects) and narrows it in proportion, now and at every preparation,
    // when it is wider than the page's band: no label of a row runs off the
    // page (three labels of the default width and gap are wider than A4).
    void encaixaLinha(BandaRelatorio& etiqueta);
    Consulta* codbarra_;

private:
    QStringList semBarras_;
    // The label band's objects as arranged, and the row's width then.
    std::vector<QRectF> areas_;
    double larguraLinha_ = 0;
    // A product's labels share one picture.
    QHash<QString, QImage> desenhos_;
};

class TImpCodigoBarra : public FolhaEtiqueta {
public:
    // The sheet of the rows of `codbarra` (the dataset, open).
    TImpCodigoBarra(Consulta* codbarra, const ConfiguracaoEtiqueta& config, const OpcoesFolhaEtiqueta& opcoes);

private:
    void colocaDados();
    void antesEtiqueta(BandaRelatorio& banda);
    ConfiguracaoEtiqueta config_;
    OpcoesFolhaEtiqueta opcoes_;
    int posicoes_ = 1;
};

// "Vários Preços": up to six labels across, each with its barcode, code and
// up to four price rows (the price of each row divided by its instalments),
// stacked from the top; a row of no instalments is left out.
class TImpCodigoBarra3 : public FolhaEtiqueta {
public:
    TImpCodigoBarra3(Consulta* codbarra, const ConfiguracaoEtiqueta& config, const OpcoesFolhaEtiqueta& opcoes);

private:
    void antesEtiqueta(BandaRelatorio& banda);
    OpcoesFolhaEtiqueta opcoes_;
    int posicoes_ = 1;
};
