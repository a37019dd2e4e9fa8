#pragma once
// Moving the products of a movement into another company of the group: an
// internal entry ("EI", kind "4") in the receiving company and, when the
// movement itself brought the goods in, an internal exit ("SI", kind "5") in
// its own company.  The headers point at each other through `placa`.
//
// Every check comes before anything is written.  The numbers are drawn just
// before the unit opens (a failed run leaves them unused, and the log says
// so); the unit locks the movement's header first and checks that it is
// still the movement the dialog was opened on and still unlinked, then
// writes headers, lines, stock of both companies, grid rows, serials and
// costs, and commits once.  A line that cannot be written gives the whole
// transfer up.
#include <QList>
#include <QString>
#include <functional>

class QWidget;

// What the sales screen hands over.
struct MovimentoTransferir {
    QString tipoNome;  // the kind as the sales screen names it
    QString sqlItens;  // the sales screen's line query of the movement
    QString recno;
    QString empresa;
};

// The kinds whose goods came in: their transfer takes them out again first.
bool TipoEntradaTransferencia(const QString& tipoNome);

// One of the four presets of the configuration.
struct PresetTransferencia {
    QString origem, destino, cfop;
};
QList<PresetTransferencia> PresetsTransferencia();
// The CFOP of the first preset for the movement's company and the destination
// (compared in upper case); empty when none applies.
QString PropoeCfopTransferencia(const QList<PresetTransferencia>& presets, const QString& empresaMovimento,
                                const QString& destino);

// The dialog's choices.
struct OpcoesTransferencia {
    QString empresaDestino;  // the destination box (exit kinds)
    QString empresaEntrada;  // the entry company box (entry kinds)
    QString cliente;         // "Cliente Destino Saída"
    QString fornecedor;      // "Fornecedor Destino Entrada"
    QString cfop;
};

// The controls a refusal puts the focus on (any may be null).
struct FocosTransferencia {
    QWidget *cliente = nullptr, *fornecedor = nullptr, *destino = nullptr, *entrada = nullptr;
};

struct ResultadoTransferencia {
    QString numeroSaida;    // entry kinds: the internal exit
    QString numeroEntrada;  // the internal entry
    bool fechaDialogo = false;  // a refusal after which the dialog closes (a grid cell missing)
};

// Runs the transfer and tells the outcome.  True when it was written.
bool ExecutarTransferencia(const MovimentoTransferir& movimento, const OpcoesTransferencia& opcoes,
                           const FocosTransferencia& focos = {}, ResultadoTransferencia* resultado = nullptr);

// Asked at fixed points of the unit ("cabecalho": headers written, "linha":
// after each line); false gives the run up there.  For tests that break a
// run midway.
inline std::function<bool(const QString& etapa)> EtapaTransferenciaGancho;
