/*
 * Keeps one borrowed product row per thread: the constructor lends it and the destructor puts back
 * the previous one, so scopes must end in reverse order. The row is not copied, so its query must
 * outlive the scope, and whoever moves that query changes what is lent.
 */
#include "movement/ProdutoEmUso.h"

#include "platform/db/Consulta.h"

namespace {

thread_local const Consulta* emprestado = nullptr;

// Trailing blanks do not tell two keys apart on the server either.
QString chave(const QString& texto) {
    // Blanks at the front still count: "A1 " matches "a1", but " A1" does not.
    qsizetype fim = texto.size();
    while (fim > 0 && texto.at(fim - 1) == u' ') --fim;
    return texto.left(fim);
}

}  // namespace

ProdutoEmUso::ProdutoEmUso(const Consulta& produto) : anterior_(emprestado) { emprestado = &produto; }

ProdutoEmUso::~ProdutoEmUso() { emprestado = anterior_; }

const Consulta* ProdutoEmUso::de(const QString& codigo, const QString& empresa) {
    const Consulta* p = emprestado;
    if (!p || !p->ativo() || p->vazio() || p->eof()) return nullptr;
    const Campo c = p->campoSeExiste(u"codigo"), e = p->campoSeExiste(u"empresa");
    if (!c.valido() || !e.valido()) return nullptr;
    if (chave(c.comoTexto()).compare(chave(codigo), Qt::CaseInsensitive) != 0 ||
        chave(e.comoTexto()).compare(chave(empresa), Qt::CaseInsensitive) != 0)
        return nullptr;
    return p;
}
