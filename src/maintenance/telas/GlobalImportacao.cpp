// The page "Importar TXT": the map of a text file's columns for each
// target table.

#include "maintenance/telas/Global.h"

#include "common/telas/RotinasTela.h"
#include "core/Conversoes.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "maintenance/ReplicacaoConfig.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The target table of the text import and its column of the map.
QString TabelaImportacao(const QString& alvo) {
    // The table is not always the target's name in lower case: Fornecedor reads from fornec, while
    // its map is kept in the column fornecedor. Any other text falls to cliente, which matches the
    // default used when no target is selected.
    if (alvo == QLatin1String("Fornecedor")) return QStringLiteral("fornec");
    if (alvo == QLatin1String("Estoque")) return QStringLiteral("estoque");
    return QStringLiteral("cliente");
}
}  // namespace

// The page works in three steps: a click on a target fills the list of columns, a change of row
// copies that column's position and length into the boxes, and Salvar writes the boxes back into
// the row and stores the whole map.
void TConfiguracaoGlobal::montaImportacao(QWidget* pagina, QVBoxLayout* v) {
    LxArquivo = new QListWidget(pagina);
    LxArquivo->setObjectName(QStringLiteral("LxArquivo"));
    LxArquivo->addItems({QStringLiteral("Cliente"), QStringLiteral("Fornecedor"), QStringLiteral("Estoque")});
    LxArquivo->setMaximumHeight(70);
    CkCampo = new QListWidget(pagina);
    CkCampo->setObjectName(QStringLiteral("CkCampo"));
    CkCampo->setFont(QFont(QStringLiteral("Monospace")));
    EdDescartar = new QLineEdit(pagina);
    EdDescartar->setObjectName(QStringLiteral("EdDescartar"));
    EdPosicao = new QLineEdit(pagina);
    EdPosicao->setObjectName(QStringLiteral("EdPosicao"));
    EdComprimento = new QLineEdit(pagina);
    EdComprimento->setObjectName(QStringLiteral("EdComprimento"));
    auto* gravar = new QPushButton(QStringLiteral("Salvar"), pagina);
    gravar->setObjectName(QStringLiteral("GravarImportacao"));
    gravar->setToolTip(QStringLiteral("Gravar daos da Importação"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Arquivo"), LxArquivo);
    form->addRow(QStringLiteral("Não importar linhas começadas por :colocar entre virgulas"), EdDescartar);
    form->addRow(QStringLiteral("Campos"), CkCampo);
    form->addRow(QStringLiteral("Posição do campo no arquivo TXT"), EdPosicao);
    form->addRow(QStringLiteral("Comprimento do  campo no arquivo TXT"), EdComprimento);
    form->addRow(QString(), gravar);
    v->addLayout(form, 1);
    // itemClicked also fires on the target already selected, so clicking it again reloads the map
    // and drops changes not yet saved. The column list uses currentRowChanged, which follows the
    // keyboard and setCurrentRow too.
    connect(LxArquivo, &QListWidget::itemClicked, this, [this] { LxArquivoClick(); });
    connect(CkCampo, &QListWidget::currentRowChanged, this, [this] { CkCampoClickCheck(); });
    connect(gravar, &QPushButton::clicked, this, &TConfiguracaoGlobal::GravarImportacaoClick);
}

void TConfiguracaoGlobal::LxArquivoClick() {
    EdDescartar->clear();
    CkCampo->clear();
    const QString alvo = LxArquivo->currentItem() ? LxArquivo->currentItem()->text() : QStringLiteral("Cliente");
    const Consulta& m = registros_.MigraTxt;
    const QString mapa = m.ativo() && !m.vazio() ? m.campo(alvo.toLower()).comoTexto() : QString();
    Consulta colunas(&FormProceda->ZelvarRede);
    // Only the column names are wanted, so one row at most is asked for. If the query does not
    // open, the list of names is passed on empty.
    AbreSql(colunas, FormProceda->ZelvarRede, QStringLiteral("select * from ") + TabelaImportacao(alvo) + QStringLiteral(" limit 0,1"));
    for (const ItemMapaTxt& i : ItensMapaTxt(colunas.ativo() ? colunas.nomesCampos() : QStringList(), mapa)) {
        ItemMarcavel(CkCampo, i.texto, i.marcado);
    }
    EdDescartar->setText(DescarteMapaTxt(mapa));
    // Selecting the first row fires CkCampoClickCheck, which fills the boxes and moves the focus
    // to EdPosicao. The setFocus on the list must therefore come after it.
    if (CkCampo->count() > 0) CkCampo->setCurrentRow(0);
    CkCampo->setFocus();
}

void TConfiguracaoGlobal::CkCampoClickCheck() {
    QListWidgetItem* item = CkCampo->currentItem();
    if (!item) return;
    const QString t = item->text();
    const qsizetype c = t.indexOf(u'[');
    // The values are cut from the row's text at fixed distances from the bracket: with it at 20,
    // the position is characters 25 to 27 and the length 33 to 35. A change in the layout of
    // LinhaMapaTxt's text has to be matched here.
    EdPosicao->setText(t.mid(c + 5, 3));
    EdComprimento->setText(t.mid(c + 13, 3));
    EdPosicao->setFocus();
}

void TConfiguracaoGlobal::GravarImportacaoClick() {
    const QString recusa = RecusaMapaTxt(EdPosicao->text(), EdComprimento->text());
    // One refusal covers both boxes, so the focus is chosen by testing the position: if it reads
    // above zero, the length is taken as the one to correct.
    if (!recusa.isEmpty()) {
        Mensagem(recusa, QStringLiteral("Atenção"));
        (TextoParaInteiro(EdPosicao->text()) > 0 ? EdComprimento : EdPosicao)->setFocus();
        return;
    }
    if (QListWidgetItem* item = CkCampo->currentItem()) {
        const QString t = item->text();
        // The column name stands between the first character and the closing parenthesis: in
        // "(nome )" the parenthesis is at 6, so five characters are taken and trimmed to "nome".
        const QString coluna = t.mid(1, t.indexOf(u')') - 1).trimmed().toLower();
        item->setText(LinhaMapaTxt(coluna, int(TextoParaInteiro(EdPosicao->text())), int(TextoParaInteiro(EdComprimento->text()))));
    }
    QList<ItemMapaTxt> itens;
    // The map is rebuilt from every row with its tick, not just the current one, which is why the
    // current row had to be rewritten first.
    for (int i = 0; i < CkCampo->count(); ++i)
        itens.append({CkCampo->item(i)->text(), CkCampo->item(i)->checkState() == Qt::Checked});
    Consulta& m = registros_.MigraTxt;
    if (!m.ativo()) return;
    // One record holds the maps, one column per target. The first save has to append it; later
    // ones edit it, unless an edit is already open.
    if (m.vazio())
        m.anexa();
    else if (!EmEdicao(m))
        m.edita();
    const QString alvo = LxArquivo->currentItem() ? LxArquivo->currentItem()->text() : QStringLiteral("Cliente");
    m.campo(alvo.toLower()).define(TextoMapaTxt(EdDescartar->text(), itens));
    m.grava();
}
