/*
 * Fills a tree widget from the rows of a query, with up to four caption levels per row, and
 * answers how many rows matched a search text. The rows are walked once, and a new node starts
 * wherever a level's text differs from the row before, so rows of the same group must come
 * together or the group appears twice. The last node reached on a row, third or fourth level, is
 * its entry and carries the row's figure, name and record number. Small helpers read the columns
 * and tolerate absent ones.
 */
#include "common/telas/ArvoreOpcoes.h"

#include "core/Conversoes.h"
#include "core/Mensagem.h"
#include "core/RegistroLog.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

#include <QApplication>
#include <QProgressBar>
#include <QTreeWidget>

namespace {

QString TextoCampo(Consulta& q, const QString& nome) {
    const Campo c = q.campoSeExiste(nome);
    return c.valido() ? c.comoTexto() : QString();
}

// An absent column reads as 0. The entry number is read through here too, not only the figures.
int FiguraCampo(Consulta& q, const QString& nome) {
    const Campo c = q.campoSeExiste(nome);
    return c.valido() ? int(c.comoInteiro()) : 0;
}

// The number is stored even when the list has no image for it; only the icon depends on the range.
void DefineFigura(QTreeWidgetItem* item, int figura, const QList<QIcon>& imagens) {
    item->setData(0, PapelFiguraArvore, figura);
    if (figura >= 0 && figura < imagens.size()) item->setIcon(0, imagens.at(figura));
}

}  // namespace

// The result counts matching rows, and stays 0 when the figures come from the columns, because the
// search runs only in the other mode.
int MontaArvoreOpcoes(QTreeWidget* arvore, QProgressBar* gauge, QWidget* progresso, Conexao& conexao,
                      const QString& sql, bool expande, bool figurasDasColunas, const QString& busca0,
                      const QList<QIcon>& imagens) {
    if (!arvore) return 0;
    const QString busca = Minusculo(busca0);
    // Drawing each of the thousands of nodes as it is added is what makes a
    // big tree slow: the tree is frozen until it is complete.
    arvore->setUpdatesEnabled(false);
    // Override cursors stack, so the same flag guards both the set here and the restore at the
    // end.
    const bool cursor = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (cursor) QApplication::setOverrideCursor(Qt::WaitCursor);
    if (progresso) progresso->setVisible(true);
    arvore->clear();

    // The entry numbers are padded to the width of the largest one so that
    // the captions sort and line up.
    int largura = 0;
    const QString tabela = TabelaDoSql(sql);
    Consulta q(&conexao);
    // The name is joined into the statement as text, so only a valid identifier is used; otherwise
    // the width stays 0.
    if (IdentificadorSqlValido(tabela)) {
        AbreSql(
            q, conexao,
            QStringLiteral("select id_cfblob from ") + tabela + QStringLiteral(" order by id_cfblob desc limit 0,1"),
            true);
        // The highest number comes first, so its length is the width: 1234 gives 4.
        if (q.ativo() && !q.vazio()) largura = int(q.campo(0).comoTexto().size());
    }

    int achados = 0;
    AbreSql(q, conexao, sql, true);
    if (q.ativo()) {
        if (gauge) {
            gauge->setMaximum(q.totalRegistros());
            gauge->setValue(0);
        }
        QString antPrincipal, antSecundario, antTerciario, antQuaternario;
        QTreeWidgetItem* raiz = nullptr;
        QTreeWidgetItem* secundario = nullptr;
        QTreeWidgetItem* terciario = nullptr;
        QTreeWidgetItem* entrada = nullptr;
        bool primeiraLinha = true;
        for (q.primeiro(); !q.eof(); q.proximo()) {
            const QString principal = TextoCampo(q, QStringLiteral("principal"));
            const QString secTexto = TextoCampo(q, QStringLiteral("secundario"));
            const QString terTexto = TextoCampo(q, QStringLiteral("terciario"));
            const QString quaTexto = TextoCampo(q, QStringLiteral("quaternario"));
            const QString numero = ZerosEsquerda(FiguraCampo(q, QStringLiteral("id_cfblob")), largura);

            // A node above is always made for the first row, so that every
            // entry has its parents even when a level is blank.
            if (primeiraLinha || principal != antPrincipal) {
                raiz = new QTreeWidgetItem(arvore, QStringList{principal});
                DefineFigura(raiz, figurasDasColunas ? FiguraCampo(q, QStringLiteral("imagempri")) : 0, imagens);
                antPrincipal = principal;
                // Clearing the child forces new nodes below, even under an unchanged caption: rows
                // A/X then B/X give an X under each.
                secundario = nullptr;
            }
            if (!secundario || secTexto != antSecundario) {
                secundario = new QTreeWidgetItem(raiz, QStringList{secTexto});
                DefineFigura(secundario, figurasDasColunas ? FiguraCampo(q, QStringLiteral("imagemsec")) : 0, imagens);
                antSecundario = secTexto;
                terciario = nullptr;
                antQuaternario.clear();
            }
            if (!terciario || terTexto != antTerciario) {
                // Without a fourth level this node is itself the entry and shows the number;
                // otherwise the number goes on the fourth-level node.
                const QString legenda = quaTexto.isEmpty() ? u'[' + numero + QStringLiteral("] ") + terTexto : terTexto;
                terciario = new QTreeWidgetItem(secundario, QStringList{legenda});
                DefineFigura(terciario, figurasDasColunas ? FiguraCampo(q, QStringLiteral("imagemter")) : 0, imagens);
                antTerciario = terTexto;
                antQuaternario.clear();
                entrada = terciario;
            }
            // A caption equal to the previous one adds no node, and the row's figure and data then
            // overwrite those of the current entry.
            if (!quaTexto.isEmpty() && quaTexto != antQuaternario) {
                entrada = new QTreeWidgetItem(terciario, QStringList{u'[' + numero + QStringLiteral("] ") + quaTexto});
                antQuaternario = quaTexto;
            }

            int figura;
            if (figurasDasColunas) {
                figura = FiguraCampo(q, QStringLiteral("imagem"));
            } else {
                const bool ligado = TextoCampo(q, QStringLiteral("status")) == QLatin1String("T");
                // Figures 1 and 2 are off and on; a row whose entry text contains the search takes
                // 3 or 4 instead.
                figura = ligado ? 2 : 1;
                const QString texto = Minusculo(quaTexto.isEmpty() ? terTexto : quaTexto);
                if (!busca.isEmpty() && texto.contains(busca)) {
                    figura = ligado ? 4 : 3;
                    ++achados;
                }
            }
            DefineFigura(entrada, figura, imagens);
            // Testing for the column first leaves the role unset when the query lacks it, unlike a
            // column that is present but blank.
            if (q.temCampo(u"nome")) entrada->setData(0, PapelNomeArvore, TextoCampo(q, QStringLiteral("nome")));
            if (q.temCampo(u"recno")) entrada->setData(0, PapelRecnoArvore, TextoCampo(q, QStringLiteral("recno")));
            primeiraLinha = false;
            if (gauge) gauge->setValue(gauge->value() + 1);
        }
    }
    q.fecha();

    if (progresso) progresso->setVisible(false);
    if (expande && arvore->topLevelItemCount() > 0) {
        arvore->expandAll();
        arvore->setCurrentItem(arvore->topLevelItem(0));
    }
    arvore->setUpdatesEnabled(true);
    if (cursor) QApplication::restoreOverrideCursor();
    return achados;
}
