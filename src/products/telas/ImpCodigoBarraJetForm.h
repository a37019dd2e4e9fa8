#pragma once
// The pre-printed JetForm label sheets: four labels across, each a tag with
// its stub (the same code, description and price twice, the stub with a
// smaller barcode), or the grid variants that add the product's group, extras
// and grid descriptions.  Barcodes are Code 39.
#include "products/telas/ImpCodigoBarra.h"

#include <QList>

class FolhaJetForm : public FolhaEtiqueta {
public:
    // What one piece of a label shows.
    enum class Conteudo { Fantasia, Grupo, Extra1, Extra2, Extra3, Grade1, Grade2, Codigo, Descricao, Fabrica, PrecoAcima,
                          PrecoAbaixo, Barra };
    struct Peca {
        double topo;
        Conteudo conteudo;
        double altura = 11;
        bool bloco = false;     // the company and extras block above the tag
        double largura = 0;     // 0: the label's width
        double desloca = 0;     // from the label's left
    };

protected:
    // The sheet's one label band, `altura` high; with `rodape` above 0 a page
    // footer of that height.
    FolhaJetForm(Consulta* codbarra, const ConfiguracaoEtiqueta& config, double altura, double rodape);
    // Places label k at `esquerda`, `largura` wide, with these pieces.
    void posicao(int k, double esquerda, double largura, const QList<Peca>& pecas);
    void escondePrecos(bool acima, bool abaixo);
    BandaRelatorio& etiqueta();

private:
    void antesEtiqueta(BandaRelatorio& banda);
    // Barcode component → the label whose code it draws.
    QList<QPair<QString, int>> barras_;
};

// "JetForm - 2 Linhas" and "JetForm - 3 Linhas".
class TImpCodigoBarra1 : public FolhaJetForm {
public:
    TImpCodigoBarra1(Consulta* codbarra, const ConfiguracaoEtiqueta& config, const OpcoesFolhaEtiqueta& opcoes,
                     bool tresLinhas);
};

// "JetForm - 3 Linhas II": the tag with stub without the block above.
class TImpCodigoBarra4 : public FolhaJetForm {
public:
    TImpCodigoBarra4(Consulta* codbarra, const ConfiguracaoEtiqueta& config, const OpcoesFolhaEtiqueta& opcoes);
};

// "JetForm - 3 Linhas Grade": grid variants, two labels a row.
class TImpCodigoBarra5 : public FolhaJetForm {
public:
    TImpCodigoBarra5(Consulta* codbarra, const ConfiguracaoEtiqueta& config);
};

// "JetForm - 3 BARRAS Grade": grid variants with three small barcodes.
class TImpCodigoBarra6 : public FolhaJetForm {
public:
    TImpCodigoBarra6(Consulta* codbarra, const ConfiguracaoEtiqueta& config);
};

// "JetForm - 2 colunas": two labels a row, each three barcodes with price and
// code, description on two lines, code, extras and the company name.  The
// sheet goes through the printer turned round, so everything is printed
// upside down: read turned round, label 1 is the left column.
class TImpCodigoBarra2 : public FolhaEtiqueta {
public:
    TImpCodigoBarra2(Consulta* codbarra, const ConfiguracaoEtiqueta& config, const OpcoesFolhaEtiqueta& opcoes);

private:
    void antesEtiqueta(BandaRelatorio& banda);
};
