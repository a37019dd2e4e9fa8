#pragma once
// The workstation's label settings: the label columns of its configuration
// row `configgrl<n>` (local database), as the label job form loads them
// before it prints.
#include <QString>

struct ConfiguracaoEtiqueta {
    QString impressoraBarra;  // the label type
    QString tipoEan;          // "bcCode39", "bcCode2OF5Interleaved" or empty
    int qtdeColunas = 0, topoBarra = 0, leftBarra = 0, alturaRodape = 0, distanciaLinhas = 0, alturaEtiqueta = 0,
        comprimentoBarra = 0, alturaBarra = 0, distanciaBarras = 0;
    double alturaPapelBarra = 0;
    bool semPreco = true;       // "Não Imprimir Preços": on unless ImprimePreco is "T"
    bool precoAcima = true;     // off only when ImprimePrecoAcima is "F"
    bool precoAbaixo = true;    // off only when ImprimePrecoAbaixo is "F"
    bool imprimeNome = false;   // ImprimeNomeBarra "T"
    bool precoDireita = false;  // ImprimePrecoDireitaBarra "T"
    int fontePreco = 7, fonte = 7;
};

// Reads the row; a workstation without one gets the values above.
ConfiguracaoEtiqueta CarregaConfiguracaoEtiqueta();
