/*
 * Keeps the extra barcodes of one product in an editable grid over estoquereferencia. Executar
 * opens the product's rows, the buttons append, write or delete, and pending edits from the
 * buttons go through gravaPendente. A hook on the query checks each row before it is written and
 * stops a refused one by throwing AbortoSilencioso, which the button wrappers catch. Executar has
 * to come first, since it supplies both the rows and the product id that new rows need.
 */
#include "products/telas/EstReferencia.h"

#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/GradeDados.h"
#include "products/ReferenciasEstoque.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// FormProceda must already exist: the query takes its network connection right here, without a
// null check.
TEstoqueReferencia::TEstoqueReferencia(QWidget* pai) : QDialog(pai), Referencias(&FormProceda->ZelvarRede, QStringLiteral("Referencias")) {
    setObjectName(QStringLiteral("EstoqueReferencia"));
    setWindowTitle(QStringLiteral("Estoque Referência"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* raiz = new QVBoxLayout(this);
    Grade = new GradeDados(this);
    Grade->setConsulta(&Referencias);
    raiz->addWidget(Grade, 1);
    auto* f = new QFormLayout;
    QtdeProdutos = new QLineEdit(this);
    QtdeProdutos->setReadOnly(true);
    f->addRow(QStringLiteral("Qtde Produtos"), QtdeProdutos);
    raiz->addLayout(f);
    auto* b = new QHBoxLayout;
    BtIncluir = new QPushButton(QStringLiteral("&Incluir"), this);
    BtSalvar = new QPushButton(QStringLiteral("&Salvar"), this);
    BtExcluir = new QPushButton(QStringLiteral("&Excluir"), this);
    auto* esc = new QPushButton(QStringLiteral("Esc"), this);
    for (QPushButton* p : {BtIncluir, BtSalvar, BtExcluir, esc}) {
        p->setAutoDefault(false);
        b->addWidget(p);
    }
    raiz->addLayout(b);
    // The rights are settled once, at construction. The handlers test isEnabled() again, so a
    // direct call to them respects the same rights.
    BtIncluir->setEnabled(TemDireito(QStringLiteral("estreferenciaincluir")));
    BtExcluir->setEnabled(TemDireito(QStringLiteral("estreferenciaexcluir")));
    // Wraps a handler so that a silent abort ends at the click instead of travelling through Qt's
    // event loop. Other exceptions are not caught.
    const auto protegido = [](auto f) {
        return [f] {
            try {
                f();
            } catch (const AbortoSilencioso&) {
            }
        };
    };
    connect(BtIncluir, &QPushButton::clicked, this, protegido([this] { IncluirClick(); }));
    connect(BtSalvar, &QPushButton::clicked, this, protegido([this] { SalvarClick(); }));
    connect(BtExcluir, &QPushButton::clicked, this, protegido([this] { ExcluirClick(); }));
    connect(esc, &QPushButton::clicked, this, &QDialog::close);
    // Runs before a row is written. An empty reason lets the write go on; otherwise the user is
    // told why and the throw prevents the write.
    Referencias.eventos().antesGravar = [](Consulta& r) {
        const QString motivo = RecusaReferencia(r.campo(u"recno").comoTexto(), r.campo(u"codigobarra").comoTexto());
        if (motivo.isEmpty()) return;
        Mensagem(UsuarioLogado + motivo, QStringLiteral("Atenção"));
        throw AbortoSilencioso();
    };
    resize(380, 420);
}

void TEstoqueReferencia::Executar(const QString& idEstoque, const QString& descricao, bool modal) {
    // Kept for IncluirClick, which stamps it on each new row.
    idEstoque_ = idEstoque;
    setWindowTitle(QStringLiteral(" Referência associada a ") + descricao);
    AbreSql(Referencias, FormProceda->ZelvarRede,
            QStringLiteral("select * from estoquereferencia where id_estoque=") + Aspas(idEstoque) +
                QStringLiteral(" order by codigobarra"));
    Referencias.setTabela(QStringLiteral("estoquereferencia"));
    Grade->setColunas({QStringLiteral("codigobarra")});
    Grade->setTitulo(QStringLiteral("codigobarra"), QStringLiteral("Código de Barra"));
    QtdeProdutos->setText(QString::number(Referencias.totalRegistros()));
    if (modal) exec();
    else show();
}

// The query is open only once Executar has run, so a closed one means that no product was chosen.
bool TEstoqueReferencia::produtoAberto() {
    if (Referencias.ativo()) return true;
    Mensagem(UsuarioLogado + QStringLiteral(", nenhum produto foi escolhido, abra as referências pelo cadastro de estoque !!!"),
             QStringLiteral("Atenção"));
    return false;
}

void TEstoqueReferencia::IncluirClick() {
    if (!BtIncluir->isEnabled() || !produtoAberto()) return;
    // A row still being edited is written first; if that fails, no new row is appended and the
    // user stays on the failed one.
    if (!gravaPendente()) return;
    Referencias.anexa();
    // The product id is filled in here because the grid shows only the barcode column.
    Referencias.campo(u"id_estoque").define(idEstoque_);
    Grade->selecionaColuna(QStringLiteral("codigobarra"));
    Grade->setFocus();
}

bool TEstoqueReferencia::gravaPendente() {
    // In Navegacao nothing is pending, so the answer is true without a write. A row refused by the
    // hook leaves through its exception and not through the false below.
    if (Referencias.estado() == EstadoConsulta::Navegacao || Referencias.grava()) return true;
    Mensagem(UsuarioLogado + QStringLiteral(", não foi possível gravar a referência: ") + Referencias.erro().mensagem,
             QStringLiteral("Atenção"), QStringLiteral("ERRO"));
    return false;
}

void TEstoqueReferencia::SalvarClick() {
    static_cast<void>(gravaPendente());  // a failed write was told there, and the row stays for its correction
}

void TEstoqueReferencia::ExcluirClick() {
    if (!BtExcluir->isEnabled() || Referencias.vazio()) return;
    const QString ref = Referencias.campo(u"codigobarra").comoTexto();
    // Any answer other than SIM leaves the row in place.
    if (Mensagem(UsuarioLogado + QStringLiteral(", deseja excluir [") + ref + QStringLiteral("] ?"), QStringLiteral("Responda-me"),
                 QStringLiteral("?")) != u"SIM")
        return;
    ApagaRegistro(Referencias);
}

void RegistraTelaReferencia() {
    const QString classe = QStringLiteral("TEstoqueReferencia");
    RegistraFormulario(classe, [] { return new TEstoqueReferencia; });
    // value(n) gives an empty text for a missing argument instead of reading past the end, and the
    // request itself decides whether the dialog is modal.
    RegistraEntrada(classe, QStringLiteral("Executar"), [](QWidget* f, const PedidoEntrada& p) {
        if (auto* t = qobject_cast<TEstoqueReferencia*>(f)) t->Executar(p.argumentos.value(0), p.argumentos.value(1), p.modal);
    });
}
