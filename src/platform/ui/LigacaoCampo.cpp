#include "platform/ui/LigacaoCampo.h"

#include "platform/db/TituloCampo.h"
#include "platform/db/ValorRecusado.h"
#include "platform/sys/Apresentador.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include <exception>

void AvisaRecusa(const QString& texto) {
    Controles().restauraCursor();
    PedidoMensagem pedido;
    pedido.texto = texto;
    pedido.titulo = QStringLiteral("Atenção");
    pedido.tipo = QStringLiteral("OK");
    pedido.corTexto = 255;
    Apresentador()->apresenta(pedido);
}

namespace {

QString SemAtalho(QString texto) {
    texto.remove(QLatin1Char('&'));
    texto = texto.trimmed();
    while (texto.endsWith(u':')) texto.chop(1);
    return texto.trimmed();
}

// The caption the person reads for the field: the control's own ("rotulo"),
// the label that names it (its buddy), the column title of the grid it edits
// a cell of, the field catalogue's caption, the field's name.
QString RotuloDoControle(QWidget* widget, const Campo& campo) {
    if (const QString r = widget->property("rotulo").toString().trimmed(); !r.isEmpty()) return r;
    if (QWidget* janela = widget->window())
        for (QLabel* l : janela->findChildren<QLabel*>())
            if (l->buddy() == widget && !SemAtalho(l->text()).isEmpty()) return SemAtalho(l->text());
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
        if (auto* vista = qobject_cast<QAbstractItemView*>(w)) {
            const QModelIndex i = vista->currentIndex();
            if (i.isValid() && vista->model()) {
                const QString t = SemAtalho(vista->model()->headerData(i.column(), Qt::Horizontal).toString());
                if (!t.isEmpty()) return t;
            }
            break;
        }
    if (!campo.valido()) return QString();
    const DefinicaoCampo& d = campo.definicao();
    if (TituloCampoGancho && !d.colunaOrigem.isEmpty()) {
        const QString t = TituloCampoGancho(d.tabelaOrigem, d.colunaOrigem).trimmed();
        if (!t.isEmpty()) return t;
    }
    return d.nome;
}

}  // namespace

LigacaoCampo::LigacaoCampo(QWidget* widget, ControleDados* controle) : widget_(widget), controle_(controle) {}

LigacaoCampo::~LigacaoCampo() {
    if (consulta_) consulta_->removeObservador(observador_);
}

void LigacaoCampo::liga(Consulta* consulta, const QString& campo) {
    if (consulta_) consulta_->removeObservador(observador_);
    consulta_ = consulta;
    nomeCampo_ = campo;
    observador_ = 0;
    if (consulta_) observador_ = consulta_->adicionaObservador([this](MudancaConsulta m, int) { aoMudar(m); });
    mostra();
}

Campo LigacaoCampo::campo() const {
    if (!consulta_ || !consulta_->ativo() || nomeCampo_.isEmpty()) return Campo();
    return consulta_->campoSeExiste(nomeCampo_);
}

void LigacaoCampo::setAutoEdicao(bool autoEdicao) {
    autoEdicao_ = autoEdicao;
    atualizaEstado();
}

void LigacaoCampo::setSomenteLeitura(bool somenteLeitura) {
    somenteLeitura_ = somenteLeitura;
    atualizaEstado();
}

bool LigacaoCampo::editavel() const {
    const Campo c = campo();
    if (!c.valido() || somenteLeitura_ || c.calculado()) return false;
    switch (consulta_->estado()) {
        case EstadoConsulta::Edicao:
        case EstadoConsulta::Insercao:
            return true;
        case EstadoConsulta::Navegacao:
            return autoEdicao_;
        default:
            return false;
    }
}

void LigacaoCampo::aoMudar(MudancaConsulta mudanca) {
    switch (mudanca) {
        case MudancaConsulta::Destruida:
            // The dataset is going away: its notices end here and nothing of it
            // may be read any more.
            consulta_ = nullptr;
            observador_ = 0;
            mostra();
            return;
        case MudancaConsulta::AntesReiniciar:
        case MudancaConsulta::AntesInserir:
        case MudancaConsulta::AntesRemover:
            return;
        case MudancaConsulta::EstadoMudou:
            // The end of an edit (post or cancel) also ends what was typed
            // for it; the start of one leaves the widget as it is.
            if (!iniciando_ && consulta_->estado() == EstadoConsulta::Navegacao) {
                mostra();
                return;
            }
            atualizaEstado();
            return;
        case MudancaConsulta::LinhaAlterada:
            // Another field of the same row changed: what the user is typing
            // here stays.
            if (pendente_ || iniciando_) {
                atualizaEstado();
                return;
            }
            mostra();
            return;
        default:  // another row, or everything
            if (iniciando_) {
                atualizaEstado();
                return;
            }
            mostra();
            return;
    }
}

void LigacaoCampo::mostra() {
    pendente_ = false;
    const Campo c = campo();
    controle_->mostraCampo(c);
    mostrado_ = controle_->valorControle();
    atualizaEstado();
}

void LigacaoCampo::recarrega() { mostra(); }

void LigacaoCampo::atualizaEstado() {
    const bool ligado = campo().valido();
    if (!ligado && widget_->isEnabled()) {
        widget_->setEnabled(false);
        desabilitou_ = true;
    } else if (ligado && desabilitou_) {
        widget_->setEnabled(true);
        desabilitou_ = false;
    }
    controle_->defineSomenteLeitura(!editavel());
}

bool LigacaoCampo::confirma() {
    if (!pendente_ || gravando_) return true;
    if (controle_->valorControle() == mostrado_) {
        pendente_ = false;
        return true;
    }
    return grava([this](const Campo& c) { controle_->gravaCampo(c); });
}

bool LigacaoCampo::grava(const std::function<void(const Campo&)>& define) {
    if (gravando_) return false;
    const Campo c = campo();
    if (!c.valido() || !editavel()) {
        mostra();
        return false;
    }
    // A handler may show a message, and a timer may close the form while it
    // is open: after each call out, nothing of this object is touched unless
    // it is still alive.
    const std::weak_ptr<char> vivo = vida_;
    gravando_ = true;
    Consulta& q = *consulta_;
    // What the person typed, and the record it was typed for, so that a
    // refusal leaves the text there to be corrected.
    const QString digitado = controle_->valorControle();
    const QString mostradoAntes = mostrado_;
    const EstadoConsulta estadoAntes = q.estado();
    const int posicaoAntes = q.posicaoAtual();
    bool comecou = false;
    bool avisado = false;
    QString motivo;
    try {
        if (q.estado() == EstadoConsulta::Navegacao) {
            // On an empty dataset the edit is an insert, whose new row would
            // be shown here over the value about to be written.
            iniciando_ = true;
            try {
                q.edita();
            } catch (...) {
                iniciando_ = false;
                throw;
            }
            iniciando_ = false;
            comecou = true;
        }
        // Cleared first, so that the row's change notice shows the value as
        // stored (a set-text handler may have reshaped it).
        pendente_ = false;
        {
            // The person's typing: what the field cannot take is refused.
            EscopoDigitacao digitando;
            define(c);
        }
        if (vivo.expired()) return true;
        gravando_ = false;
        mostra();
        return true;
    } catch (const AbortoSilencioso&) {
        avisado = true;
    } catch (const ValorRecusado& e) {
        motivo = e.mensagem(RotuloDoControle(widget_, c));
    } catch (const std::exception& e) {
        motivo = QString::fromUtf8(e.what());
    } catch (...) {}
    if (vivo.expired()) return false;
    // A dataset destroyed by a handler has already emptied the widget.
    if (!consulta_) {
        gravando_ = false;
        return false;
    }
    if (comecou && (q.estado() == EstadoConsulta::Edicao || q.estado() == EstadoConsulta::Insercao) && !q.modificado())
        q.cancela();
    mostra();
    // The typed text stays for the person to correct, still to be written,
    // unless a handler chose otherwise: it stored another value in the field,
    // or left the record (cancelled it, moved away).
    const bool mesmoRegistro = q.posicaoAtual() == posicaoAntes &&
                               (q.estado() == estadoAntes || (comecou && q.estado() == EstadoConsulta::Navegacao));
    if (mesmoRegistro && mostrado_ == mostradoAntes && digitado != mostrado_ && editavel()) {
        if (auto* linha = qobject_cast<QLineEdit*>(widget_)) {
            linha->setText(digitado);
            pendente_ = true;
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget_)) {
            memo->setPlainText(digitado);
            pendente_ = true;
        }
    }
    // Still "writing" while the message is open: the focus change it causes
    // must not write the kept text again and refuse it a second time.
    if (!avisado) AvisaRecusa(motivo.isEmpty() ? QStringLiteral("Valor recusado !!!") : motivo);
    if (vivo.expired()) return false;
    gravando_ = false;
    // Back to the box to correct it; a grid's cell editor is the grid's to place.
    if (pendente_ && !avisado && widget_->isVisible() && !widget_->property("campoGrade").isValid())
        widget_->setFocus(Qt::OtherFocusReason);
    return false;
}
