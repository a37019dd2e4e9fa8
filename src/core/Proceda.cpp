#include "core/Proceda.h"

TFormProceda* FormProceda = nullptr;

// The panel widgets; filled in with the pop-up panels.
class PainelProceda {};

TFormProceda::TFormProceda() = default;
TFormProceda::~TFormProceda() = default;

void TFormProceda::FormCreate() {}
void TFormProceda::MostrarAvisoProcesso(const QString&) {}
void TFormProceda::PedeObservacao(const QString&, long long, int) {}
void TFormProceda::ZelvarRedeAfterConnect() {}
