#pragma once
// The activity types assigned to a user (`vendedoratividade`) and how many
// of them have their procedure PDF on the file server.

#include <QString>

struct ResumoResponsabilidades {
    int atribuidas = 0;
    int comProcedimento = 0;
    // " Qtde =3 com Procedimento =2 Concluído = 66,67 %"
    QString texto() const;
};
ResumoResponsabilidades ContaResponsabilidades(const QString& idVendedor);
// The statement of the grid: the user's assignments by type name.
QString SqlResponsabilidades(const QString& idVendedor);
