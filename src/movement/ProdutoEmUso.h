#pragma once
// The product row a line entry has just read whole (`select *` of estoque),
// lent for the length of a scope to the routines the entry runs in the same
// event (the price rules, the line's tax rates), so that each does not read
// the same row again.  A routine asks for the product of a code and company
// and gets the row only when it is that one; otherwise it reads as before.
#include <QString>

class Consulta;

class ProdutoEmUso {
public:
    explicit ProdutoEmUso(const Consulta& produto);
    ~ProdutoEmUso();
    ProdutoEmUso(const ProdutoEmUso&) = delete;
    ProdutoEmUso& operator=(const ProdutoEmUso&) = delete;

    // The lent row when it holds the product of that code and company (as
    // the server compares them, case aside), else nullptr.
    static const Consulta* de(const QString& codigo, const QString& empresa);

private:
    const Consulta* anterior_;
};
