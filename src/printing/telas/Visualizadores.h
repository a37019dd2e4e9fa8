#pragma once
// The viewers of the band reports and of the templates: the one viewer
// (TPreImprime) in its two other profiles, set up with the program's printer
// list, folders, messages and exports.

#include "platform/report/PreImprime.h"

class TPreImprimeNovo : public TPreImprime {
    Q_OBJECT
public:
    explicit TPreImprimeNovo(QWidget* pai = nullptr);
};

class TPreImprimeFast : public TPreImprime {
    Q_OBJECT
public:
    explicit TPreImprimeFast(QWidget* pai = nullptr);
};

// Installs at start-up what the printing screens serve to the layers below:
// the viewers' calculator, the template print of the notice windows and the
// closing of the template preview by AtivaDbFrp("0").
void RegistraTelasImpressao();
