/*
 * Lets the user pick one of the related units of a product and leaves the choice in the global
 * UnidadeRelacionadaEscolhida. Executar() answers without a window when a code is given or when
 * the product has no related units; otherwise it lists them with their prices. Each row keeps its
 * complete choice as hidden data, which EscolheClick() copies to the global on Enter or
 * double-click. Leaving by the exit button closes the dialog without touching that global. The
 * registration routine at the end also gathers the registrations of the other product screens.
 */
#include "products/telas/UnidadeRelacionadaTela.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Consulta.h"
#include "products/UnidadeRelacionada.h"
#include "products/telas/EstAssociaCod.h"
#include "products/telas/EstCad.h"
#include "products/telas/CodBarra.h"
#include "products/telas/EstClone.h"
#include "products/telas/EstConfigEtq.h"
#include "products/telas/EstImpressao.h"
#include "products/telas/EstoqueAjustePreco.h"
#include "products/telas/EstoqueNiveisPreco.h"
#include "products/telas/PromocoesTela.h"
#include "products/telas/EstReferencia.h"
#include "products/telas/Grade.h"
#include "products/telas/Kit.h"
#include "products/telas/ProdCx.h"
#include "products/telas/SeriaisTelas.h"
#include "schema/CarregaConfiguracao.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The list's price columns, by level.
struct ColunaPreco {
    // Points to a string literal, which lives as long as the program, so copies of the struct can
    // share it.
    const char16_t* coluna;
    QString titulo;
};

// Maps a price level to its database column and to the title set in the configuration. "3" gives
// precorevenda; "1", an empty text or any unknown level falls through to precovenda.
ColunaPreco colunaDoNivel(const QString& nivel) {
    if (nivel == u"2") return {u"precopromocao", ConfigGlobal.NomePrecoPromocao};
    if (nivel == u"3") return {u"precorevenda", ConfigGlobal.NomePrecoRevenda};
    if (nivel == u"4") return {u"precopromocaorevenda", ConfigGlobal.NomePrecoPromocaoRevenda};
    return {u"precovenda", ConfigGlobal.NomePrecoVenda};
}

}  // namespace

TEstoqueUnidadeRelacionada::TEstoqueUnidadeRelacionada(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("EstoqueUnidadeRelacionada"));
    setWindowTitle(QStringLiteral("Estoque Unidade Relacionada"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* raiz = new QVBoxLayout(this);
    LbTitulo = new QLabel(this);
    LbTitulo->setStyleSheet(QStringLiteral("font-weight: bold;"));
    raiz->addWidget(LbTitulo);
    Grade = new QTableWidget(0, 0, this);
    Grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grade->setSelectionMode(QAbstractItemView::SingleSelection);
    Grade->verticalHeader()->setVisible(false);
    Grade->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The filter sees the grid's key presses before the grid does, which is how Enter comes to
    // choose the row.
    Grade->installEventFilter(this);
    raiz->addWidget(Grade, 1);
    auto* nota = new QLabel(QStringLiteral(" Para utilizar a unidade padrão cadastrada no estoque tecle (esc)"), this);
    raiz->addWidget(nota);
    auto* saida = new QPushButton(QStringLiteral("Saída"), this);
    // Without this the button could act as the dialog's default and take an Enter as "leave".
    saida->setAutoDefault(false);
    raiz->addWidget(saida, 0, Qt::AlignRight);
    resize(520, 320);
    connect(saida, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grade, &QTableWidget::cellDoubleClicked, this, [this] { EscolheClick(); });
}

void TEstoqueUnidadeRelacionada::Executar(const QString& idProduto, const QString& codigo, const QString& nivel,
                                          const QString& empresa, bool modal) {
    nivel_ = nivel;
    idProduto_ = idProduto;
    if (!codigo.isEmpty()) {
        // A code of a related unit answers without a window.
        EscolheUnidadePorCodigo(codigo, nivel, empresa);
        // The dialog was never shown, but close() still frees it through WA_DeleteOnClose; the
        // caller reads the result from the global, not from this object.
        close();
        return;
    }
    Conexao& rede = FormProceda->ZelvarRede;
    // Anything other than a definite Sim closes the dialog, so it is not opened just to show an
    // empty list.
    if (ExisteLinha(QStringLiteral("select recno from estoqueunidade where id_estoque=") + Aspas(idProduto)) !=
        Existencia::Sim) {
        close();
        return;
    }
    Consulta produto(&rede);
    AbreSql(produto, rede, QStringLiteral("select descricao,unidade from estoque where recno=") + Aspas(idProduto));
    // If the product cannot be read the list still opens, with an empty name between the brackets
    // and no base unit after the " x ".
    const bool temProduto = produto.ativo() && !produto.vazio();
    const QString descricao = temProduto ? produto.campo(u"descricao").comoTexto() : QString();
    const QString unidade = temProduto ? produto.campo(u"unidade").comoTexto() : QString();

    Consulta u(&rede);
    AbreSql(u, rede, QStringLiteral("select * from estoqueunidade where id_estoque=") + Aspas(idProduto) +
                         QStringLiteral(" order by unidade"));
    LbTitulo->setText(QStringLiteral("Unidades relacionadas a [") + descricao + u']');
    QList<ColunaPreco> precos{colunaDoNivel(QStringLiteral("1"))};
    // The sale price is always listed, and a second price only for levels 2 to 4; adding it for
    // any other level would repeat precovenda. Level "3" gives 3 + 2 = 5 columns, level "1" gives
    // 4.
    if (nivel == u"2" || nivel == u"3" || nivel == u"4") precos << colunaDoNivel(nivel);
    QStringList titulos{QStringLiteral("Unidade"), QStringLiteral("Quantidade"), QStringLiteral("Und relacionada")};
    for (const auto& p : precos) titulos << p.titulo;
    Grade->setColumnCount(int(titulos.size()));
    Grade->setHorizontalHeaderLabels(titulos);
    Grade->setRowCount(0);
    // Prices are shown in the Brazilian format whatever the system locale is: 1234.5 becomes
    // "1.234,50".
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    if (u.ativo())
        for (u.primeiro(); !u.eof(); u.proximo()) {
            const int r = Grade->rowCount();
            Grade->insertRow(r);
            auto* it = new QTableWidgetItem(u.campo(u"unidade").comoTexto());
            // What Enter hands over is kept with the row.
            const UnidadeRelacionada escolha = UnidadeDaLista(u, nivel);
            // The order of these four texts is a contract with EscolheClick(), which reads them
            // back by index.
            it->setData(Qt::UserRole, QStringList{escolha.descricao, escolha.unidade, escolha.qtde, escolha.preco});
            Grade->setItem(r, 0, it);
            Grade->setItem(r, 1, new QTableWidgetItem(u.campo(u"qtde").comoTexto()));
            Grade->setItem(r, 2, new QTableWidgetItem(QStringLiteral(" x ") + unidade));
            // The price columns start after the three fixed ones, in the same order as their
            // titles were added.
            int c = 3;
            for (const auto& p : precos) {
                auto* v = new QTableWidgetItem(br.toString(u.campo(QStringView(p.coluna)).comoReal(), 'f', 2));
                v->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                Grade->setItem(r, c++, v);
            }
        }
    // With the first row current, Enter can choose it at once.
    if (Grade->rowCount() > 0) Grade->setCurrentCell(0, 0);
    Grade->setFocus();
    if (modal) exec();
    else show();
}

// Rebuilds the choice from the row's hidden data rather than from the cells, whose text is
// formatted for display. With no current row it does nothing and the dialog stays open.
void TEstoqueUnidadeRelacionada::EscolheClick() {
    const int r = Grade->currentRow();
    const auto* it = r >= 0 ? Grade->item(r, 0) : nullptr;
    if (!it) return;
    const QStringList v = it->data(Qt::UserRole).toStringList();
    UnidadeRelacionada escolha;
    escolha.descricao = v.value(0);
    escolha.unidade = v.value(1);
    escolha.qtde = v.value(2);
    escolha.preco = v.value(3);
    // Set before accept(), because that ends the modal run and the caller then looks here for the
    // choice.
    UnidadeRelacionadaEscolhida = escolha;
    accept();
}

bool TEstoqueUnidadeRelacionada::eventFilter(QObject* o, QEvent* e) {
    if (o == Grade && e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            EscolheClick();
            // Returning true consumes the key, so neither the grid nor the dialog handles the same
            // Enter again; other keys take the normal path.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void RegistraTelasProdutos() {
    RegistraTelasSeriais();
    RegistraTelasListaProdutos();
    RegistraTelaReferencia();
    RegistraTelaCadastroEstoque();
    RegistraTelaGradeLancamento();
    RegistraTelaKit();
    RegistraTelaClone();
    RegistraTelaAssociaCod();
    RegistraTelaAjustePreco();
    RegistraTelasNiveisPreco();
    RegistraTelaPromocoes();
    RegistraTelaCodigoBarra();
    RegistraTelaConfigEtiqueta();
    RegistraTelaEstoqueImpressao();
    const QString classe = QStringLiteral("TEstoqueUnidadeRelacionada");
    RegistraFormulario(classe, [] { return new TEstoqueUnidadeRelacionada; });
    RegistraEntrada(classe, QStringLiteral("Executar"), [](QWidget* f, const PedidoEntrada& p) {
        auto* form = qobject_cast<TEstoqueUnidadeRelacionada*>(f);
        if (!form) return;
        // Missing arguments become empty texts: with three given, arg(3) fails 3 < 3 and the
        // company is passed empty.
        const auto arg = [&](int i) { return i < p.argumentos.size() ? p.argumentos[i] : QString(); };
        form->Executar(arg(0), arg(1), arg(2), arg(3));
    });
}
