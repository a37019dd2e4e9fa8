#include "platform/ui/LigacaoCampo.h"

#include "platform/sys/Apresentador.h"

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
        define(c);
        if (vivo.expired()) return true;
        gravando_ = false;
        mostra();
        return true;
    } catch (const AbortoSilencioso&) {
        avisado = true;
    } catch (const std::exception& e) {
        motivo = QString::fromUtf8(e.what());
    } catch (...) {}
    if (vivo.expired()) return false;
    gravando_ = false;
    // A dataset destroyed by a handler has already emptied the widget.
    if (!consulta_) return false;
    if (comecou && (q.estado() == EstadoConsulta::Edicao || q.estado() == EstadoConsulta::Insercao) && !q.modificado())
        q.cancela();
    // The stored value is shown before the message, so that a focus change
    // the message causes finds nothing left to write.
    mostra();
    if (!avisado) AvisaRecusa(motivo.isEmpty() ? QStringLiteral("Valor recusado !!!") : motivo);
    return false;
}
