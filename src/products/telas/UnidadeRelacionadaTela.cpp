#include "products/telas/UnidadeRelacionadaTela.h"

#include "formularios/RegistroFormularios.h"
#include "products/UnidadeRelacionada.h"
#include "products/telas/EstCad.h"
#include "products/telas/EstReferencia.h"
#include "products/telas/ProdCx.h"
#include "products/telas/SeriaisTelas.h"

TEstoqueUnidadeRelacionada::TEstoqueUnidadeRelacionada(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("EstoqueUnidadeRelacionada"));
    setWindowTitle(QStringLiteral("Unidades relacionadas"));
    setAttribute(Qt::WA_DeleteOnClose);
}

void TEstoqueUnidadeRelacionada::Executar(const QString& idProduto, const QString& codigo, const QString& nivel,
                                          const QString& empresa) {
    nivel_ = nivel;
    if (!codigo.isEmpty()) EscolheUnidadePorCodigo(codigo, nivel, empresa);
    // Without a code there is nothing to show yet when the product has no
    // related units; the list itself is the product tools' window.
    Q_UNUSED(idProduto);
    close();
}

void RegistraTelasProdutos() {
    RegistraTelasSeriais();
    RegistraTelasListaProdutos();
    RegistraTelaReferencia();
    RegistraTelaCadastroEstoque();
    const QString classe = QStringLiteral("TEstoqueUnidadeRelacionada");
    RegistraFormulario(classe, [] { return new TEstoqueUnidadeRelacionada; });
    RegistraEntrada(classe, QStringLiteral("Executar"), [](QWidget* f, const PedidoEntrada& p) {
        auto* form = qobject_cast<TEstoqueUnidadeRelacionada*>(f);
        if (!form) return;
        const auto arg = [&](int i) { return i < p.argumentos.size() ? p.argumentos[i] : QString(); };
        form->Executar(arg(0), arg(1), arg(2), arg(3));
    });
}
