#pragma once
// A line's save puts the row it wrote into the line list from the read the
// header's totalling makes inside the line's unit (the line's columns joined
// to the header's row, or joined to the taxes' read of the document's
// lines), instead of reading every line of the document again
// once the unit is over.  Only when nothing sent on the link from the line's
// own write to the list's turn named the lines' table: anything that may
// have changed a line (a tax put right, a kit's raw materials, a lot)
// leaves the list to be read again as before.
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

#include <QString>

class LinhaSalva {
public:
    // `lista`: the dataset whose row is being saved (its server fields name
    // the columns read); `tabelaLinhas`: the table it is written to.
    LinhaSalva(Conexao& rede, const Consulta& lista, const QString& tabelaLinhas);
    LinhaSalva(const LinhaSalva&) = delete;
    LinhaSalva& operator=(const LinhaSalva&) = delete;

    // Right after the line's own write: what is sent from now on is watched.
    void arma(const QString& recno);
    // What the header's read adds: the line's columns (each as "zl_" and the
    // field's name) and the join that brings them; empty when not armed or
    // when a field of the list is no plain column of the lines' table.
    QString colunas() const;
    QString juncao() const;
    // The header's read goes here; `lido`: whether it came with a row.
    Consulta& lida() { return lida_; }
    void lido(bool ok) { lido_ = ok && !colunas_.isEmpty(); fonte_ = &lida_; }
    // The same row brought by the read of all the document's lines (the
    // taxes'), on the line's own row of it, as `zl` joined by recno: that
    // read goes to `documento()`, kept here until the list takes the row.
    QString colunasNoDocumento() const { return recno_.isEmpty() ? QString() : colunasNoDocumento_; }
    QString juncaoNoDocumento() const;
    Consulta& documento() { return documento_; }
    void lidoNoDocumento(bool ok) { lido_ = ok && !colunasNoDocumento_.isEmpty(); fonte_ = &documento_; }

    // The saved row into `lista` (changed in place, or appended when new);
    // false when the list must be read again.
    bool tomaNa(Consulta& lista, const QString& recno);

private:
    Conexao::EscritasNaTabela vigia_;
    QString tabela_;
    QString colunas_, colunasNoDocumento_;
    QString recno_;
    Consulta lida_, documento_;
    Consulta* fonte_ = &lida_;
    bool lido_ = false;
};
