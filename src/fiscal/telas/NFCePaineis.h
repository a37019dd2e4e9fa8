#pragma once
// The NFC-e screen's after-issue panels: sending notes held in contingency,
// voiding number ranges, the readers allowed to download the XML, the
// correction letters of the selected note and the e-mail of the XML.  Thin
// widgets over fiscal/ContingenciaNfce, InutilizacaoNfce, CartaCorrecaoNfe
// and EmailXmlNfce; they wire the list buttons "DanfEnviaContingencia",
// "btnInutilizar" and "ImEmail".

class TNotaFiscalEletronicaConsumidor;

void MontaPaineisPosEmissaoNfce(TNotaFiscalEletronicaConsumidor& tela);
