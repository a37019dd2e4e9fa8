// The configuration editor's keyboard and mouse map: the events of its
// fields (entry, exit, Delete, Enter, the decimal comma), the clicks on
// captions and pictures, the paste of a picture and the search's Enter.

#include "maintenance/telas/Global.h"

#include "common/PesquisaF3.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/LigacaoCampo.h"
#include "platform/sys/Apresentador.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

constexpr long long CorEntrada = 0x0080FFFF;
constexpr long long CorJanela = 0x00FFFFFF;
constexpr long long CorLeitura = 0x00C0C0C0;

}  // namespace

void TConfiguracaoGlobal::entradaCampo(QWidget* campo) {
    CorEntradaSaida(QStringLiteral("1"), campo, CorEntrada, CorJanela, CorLeitura, CorLeitura);
    const QString combo = campo->property("combo").toString();
    if (combo.isEmpty()) return;
    Consulta* q = registros_.PorTabela(campo->property("tabela").toString());
    if (!q || !q->ativo() || q->vazio()) return;
    const QPoint p = campo->mapToGlobal(QPoint(0, campo->height()));
    PesquisaCombo(combo.section(u'.', 0, 0), QStringLiteral("rede"), combo.section(u'.', 1, 1), QString(),
                  std::max(campo->width(), 250), p.x(), p.y(), 7 * 20, nullptr, false,
                  q->campo(campo->property("coluna").toString()), campo->nextInFocusChain());
}

void TConfiguracaoGlobal::saidaCampo(QWidget* campo) {
    CorEntradaSaida(QStringLiteral("0"), campo, CorEntrada, CorJanela, CorLeitura, CorLeitura);
    if (gravando_) return;
    const auto dica = LeDicaPesquisa(campo->property("dica").toString());
    auto* e = qobject_cast<QLineEdit*>(campo);
    if (!dica || !e) return;
    const QString valor = e->text().trimmed();
    const std::optional<QString> naTabela = ConteudoNaTabela(*dica, valor, FormProceda->ZelvarRede);
    if (naTabela) {
        // Typed in another form (a CFOP without its dot): the table's form is
        // the one the field keeps.
        if (*naTabela == valor) return;
        Consulta* q = registros_.PorTabela(campo->property("tabela").toString());
        if (!q || !q->ativo() || q->vazio()) return;
        if (!EmEdicao(*q)) q->edita();
        q->campo(campo->property("coluna").toString()).define(*naTabela);
        return;
    }
    // Refused once the focus has moved on, never inside the move: the text
    // stays in the box to be corrected, and the save refuses it again by name
    // while it stands.  The rest of the page keeps what was typed.
    if (caixaRecusada_ == campo && textoRecusado_ == valor) return;
    caixaRecusada_ = campo;
    textoRecusado_ = valor;
    AvisaRecusaDepois(MensagemConteudoInexistente(valor), e);
}

bool TConfiguracaoGlobal::eventFilter(QObject* alvo, QEvent* evento) {
    if (alvo == EdLocalizar && evento->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(evento)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            localiza();
            return true;
        }
        return false;
    }
    if (evento->type() == QEvent::MouseButtonRelease && alvo->property("tituloGrade").isValid()) {
        try {
            LbTituloGradeClick(alvo->property("tituloGrade").toInt());
        } catch (const AbortoSilencioso&) {
        }
        return true;
    }
    if (evento->type() == QEvent::MouseButtonRelease && alvo == LbNumeroMaquina) {
        LbNumeroMaquinaClick();
        return true;
    }
    if (evento->type() == QEvent::MouseButtonRelease && alvo == ImLogoDental) {
        ImagemClick();
        return true;
    }
    if (const int k = ImBotao.indexOf(qobject_cast<QLabel*>(alvo)) + 1; k > 0) {
        // Only the first button clears its picture on a double click, so only
        // its click waits to know which one it is.
        if (evento->type() == QEvent::MouseButtonDblClick && k == 1) {
            cliqueBotao1_->stop();
            ignoraSoltura_ = true;
            LimparBotar();
            return true;
        }
        if (evento->type() == QEvent::MouseButtonRelease) {
            if (ignoraSoltura_) {
                ignoraSoltura_ = false;
            } else if (k == 1) {
                cliqueBotao1_->start(QApplication::doubleClickInterval());
            } else {
                EscolheIcone(k);
            }
            return true;
        }
        return false;
    }
    if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->matches(QKeySequence::Paste)) {
        const QString tabela = alvo->property("colaTabela").toString();
        if (!tabela.isEmpty()) {
            if (Consulta* q = registros_.PorTabela(tabela))
                ColaImagemCampo(*q, alvo->property("colaColuna").toString(), QGuiApplication::clipboard()->image());
            return true;
        }
    }
    if (evento->type() == QEvent::FocusIn) {
        if (const int k = EdClienteContrato.indexOf(qobject_cast<QLineEdit*>(alvo)) + 1; k > 0) {
            // The customer of the test print is picked from the list; the
            // model's name is next.
            QLineEdit* cliente = EdClienteContrato.at(k - 1);
            const QPoint p = cliente->mapToGlobal(QPoint(0, cliente->height()));
            PesquisaCombo(QStringLiteral("cliente"), QStringLiteral("rede"), QStringLiteral("fantasia"), QString(),
                          std::max(cliente->width(), 250), p.x(), p.y(), 7 * 20, cliente, false, Campo(),
                          CampoConfigurado(QStringLiteral("configtavimax"), QStringLiteral("contrato%1nome").arg(k)));
            return false;
        }
    }
    auto* w = qobject_cast<QWidget*>(alvo);
    if (w && evento->type() == QEvent::MouseButtonDblClick && w->objectName() == QLatin1String("Dbexecbotao1")) {
        EscolheExecutavel();
        return true;
    }
    if (!w || !campos_.contains((w->property("tabela").toString() + u'.' + w->property("coluna").toString()).toLower()))
        return false;
    if (evento->type() == QEvent::FocusIn) entradaCampo(w);
    if (evento->type() == QEvent::FocusOut) saidaCampo(w);
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        auto* cb = qobject_cast<ComboDados*>(w);
        if (cb && k->key() == Qt::Key_Delete) {
            // Ctrl+Del is refused; Del clears the list's setting.
            if (k->modifiers() & Qt::ControlModifier) return true;
            Consulta* q = registros_.PorTabela(w->property("tabela").toString());
            if (q && q->ativo() && !q->vazio()) {
                if (!EmEdicao(*q)) q->edita();
                q->campo(w->property("coluna").toString()).define(QString());
            }
            return true;
        }
        if (k->key() == Qt::Key_Delete && w->property("coluna").toString() == QLatin1String("backupprogramado")) {
            Consulta& m = registros_.ConfigMaq;
            if (m.ativo() && !m.vazio()) {
                if (!EmEdicao(m)) m.edita();
                m.campo(u"backupprogramado").define(QString());
                // A row not written was told to the person, and the field
                // shows the cleared value still to be saved with the page.
                static_cast<void>(registros_.GravaLinhaMaquina());
            }
            if (CbPais) CbPais->setFocus();
            return true;
        }
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !qobject_cast<QPlainTextEdit*>(w)) {
            focusNextChild();
            return false;
        }
        if (k->text() == QLatin1String(".") &&
            (w->property("coluna").toString().contains(QLatin1String("per_")) ||
             w->property("coluna").toString().contains(QLatin1String("juros")) ||
             w->property("coluna").toString().contains(QLatin1String("desconto")))) {
            if (auto* e = qobject_cast<QLineEdit*>(w)) e->insert(QStringLiteral(","));
            return true;
        }
    }
    return false;
}
