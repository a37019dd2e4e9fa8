// The word-processor pages of the registration window: the stored text of
// the current record on up to four pages, and their zoom buttons, which grow
// the page area to 70 % of the window and bring it back to its share.

#include "registry/telas/TabelasAdmin.h"

#include "platform/db/Consulta.h"
#include "platform/db/ModeloConsulta.h"
#include "registry/TextoRico.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

void TTabelasAdmin::BtWordZoom1Click(QPushButton* botao) {
    if (!botao) return;
    const QString dica = botao->toolTip();
    const int h = height(), w = width();
    QString nova;
    if (dica.contains(u"para cima")) {
        Pg->setFixedHeight(h * 70 / 100);
        nova = QStringLiteral("reduzir para baixo");
    } else if (dica.contains(u"para baixo")) {
        Pg->setFixedHeight(PgTag > 0 ? PgTag * h / 100 : h * 30 / 100);
        nova = QStringLiteral("aumentar para cima");
    } else if (dica.contains(u"expandir")) {
        Pg->setFixedWidth(w * 70 / 100);
        nova = QStringLiteral("retrair");
    } else if (dica.contains(u"retrair")) {
        Pg->setFixedWidth(PgTag > 0 ? PgTag * w / 100 : w * 30 / 100);
        nova = QStringLiteral("expandir");
    } else {
        return;
    }
    // The four pages' buttons change together.
    for (QPushButton* b : BtWordZoom) b->setToolTip(nova);
}

void TTabelasAdmin::CarregaPaginasWord() {
    Consulta* q = consultaGrade();
    for (int n = 0; n < 4; ++n) {
        if (ColunasWord[n].isEmpty()) continue;
        const Campo f = q && q->ativo() && !q->vazio() ? q->campoSeExiste(ColunasWord[n]) : Campo();
        const QString conteudo = f.valido() ? f.comoTexto() : QString();
        // Stored as RTF (or, by older screens, HTML): shown with its text.
        if (ConteudoHtml(conteudo)) DbWord[n]->setHtml(conteudo);
        else DbWord[n]->setPlainText(TextoSimplesRico(conteudo));
    }
}
