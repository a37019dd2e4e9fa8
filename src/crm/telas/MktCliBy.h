#pragma once
// The stand-by list: contacts set aside for later analysis, and their moves
// to prospect and to customer.

#include "crm/telas/ListaContatos.h"

class QCheckBox;

class TClienteStandBy : public TListaContatos {
    Q_OBJECT
public:
    explicit TClienteStandBy(QWidget* pai = nullptr);
    void EditarCliente();

    QPushButton *ConvertePotencial = nullptr, *Converter = nullptr;
    QCheckBox *PessoaFisica = nullptr, *PessoaJuridica = nullptr;

public slots:
    void ConvertePotencialClick();
    void ConverterClick();

protected:
    void completaFiltro(FiltroContatos& f) override;
};
