// The screen's keyboard map: the events of the grids and boxes, the key-down
// shortcuts, the key-press side and where Enter goes.

#include "movement/telas/EstMov.h"
#include "movement/telas/EstMovApoio.h"

#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "movement/AtalhosMovimento.h"
#include "movement/EstMovDb.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/CoresPadrao.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/ImageGen.h"
#include "platform/ui/LigacaoCampo.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>

using namespace estoque_saida;

// ---- grids -----------------------------------------------------------------------------

bool TEstoqueSaida::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress && PnFiltro && PnFiltro->isVisible() && objeto->parent() == PnFiltro) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_Escape) {
            PnFiltro->hide();
            for (const char16_t* n : {u"BtCancelar", u"BtMenuCliente", u"FiltroOff", u"FiltroOn"})
                botoes_.value(QString::fromUtf16(n))->setEnabled(true);
            DbgVenda->setFocus();
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        if (k->modifiers() == Qt::AltModifier && (k->key() == Qt::Key_S || k->key() == Qt::Key_A)) {
            ExecutaSemAborto([&] { k->key() == Qt::Key_S ? FiltroSigaClick(true) : CancelaFiltroClick(true); });
            return true;
        }
        if (k->modifiers() == Qt::AltModifier && k->key() == Qt::Key_L) {
            ExecutaSemAborto([this] { LimpaCamposClick(); });
            return true;
        }
    }
    if (evento->type() == QEvent::KeyPress &&
        (objeto == DbgVenda || objeto == DbgVendaDetalhe || objeto == DbgRecPag || objeto == DescontoTotal)) {
        auto* k = static_cast<QKeyEvent*>(evento);
        // A key whose command was refused has had its answer: passed on, it
        // would run the same command again and show the refusal twice.
        if (TeclaTomada([&] { return AtalhoDawn(objeto, k->key(), k->modifiers()); })) return true;
    }
    if (evento->type() == QEvent::KeyPress &&
        TeclaTomada([&] { return AtalhoPress(objeto, static_cast<QKeyEvent*>(evento)); }))
        return true;
    if (evento->type() == QEvent::FocusIn) {
        if (objeto == DbgVenda) ExecutaSemAborto([this] { DbgVendaEnter(); });
        // The focus coming back to the item grid with the window (a message
        // closed, another window left) or from a pop-up is no entry into it:
        // the header's refusal its entry showed would be set off again by the
        // focus its own message gives back.
        const Qt::FocusReason razao = static_cast<QFocusEvent*>(evento)->reason();
        if (objeto == DbgVendaDetalhe && razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason)
            ExecutaSemAborto([this] { DbgVendaDetalheEnter(); });
    }
    // The grid's own cell editor and the register's button itself are no exit
    // (the click on the button takes the focus before it runs).
    if (evento->type() == QEvent::FocusOut && objeto == DbgVendaDetalhe) {
        QWidget* para = QApplication::focusWidget();
        if (!para || (para != botoes_.value(QStringLiteral("BtMenuEstoque")) && !DbgVendaDetalhe->isAncestorOf(para)))
            DbgVendaDetalheExit();
    }
    if (objeto == DescontoPercentual && evento->type() == QEvent::FocusOut)
        ExecutaSemAborto([this] { DescontoPercentualExit(); });
    if (objeto == DescontoTotal && evento->type() == QEvent::FocusOut && !saindoDesconto_)
        ExecutaSemAborto([this] { DescontoTotalExit(); });
    // The screen's delete button works on the documents, never on the
    // finance rows: it is off while the finance grid has the focus, and
    // afterwards back as it was (a user without the delete right must not
    // get it by passing through the grid).
    if (objeto == DbgRecPag && (evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut)) {
        TImageGen* excluir = botoes_.value(QStringLiteral("BtExcluir"));
        if (evento->type() == QEvent::FocusIn && !excluirDesligado_) {
            excluirDesligado_ = true;
            excluirAntes_ = excluir->isEnabled();
            excluir->setEnabled(false);
        } else if (evento->type() == QEvent::FocusOut && excluirDesligado_) {
            excluirDesligado_ = false;
            excluir->setEnabled(excluirAntes_);
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

// ---- keyboard --------------------------------------------------------------------------

bool TEstoqueSaida::AtalhoDawn(QObject* origem, int tecla, Qt::KeyboardModifiers mod) {
    if (tecla == Qt::Key_Delete && mod == Qt::ControlModifier) return true;
    if (tecla == Qt::Key_F1) {
        MouseHelpClick();
        return true;
    }
    auto habilitado = [this](const char16_t* nome) {
        TImageGen* b = botoes_.value(QString::fromUtf16(nome));
        return b && b->isEnabled();
    };
    if (mod == Qt::AltModifier) {
        struct Atalho {
            int tecla;
            const char16_t* botao;
            bool basta_visivel;
            void (TEstoqueSaida::*acao)();
        };
        if (tecla == Qt::Key_F) {
            FiltroOffClick();
            return true;
        }
        const Atalho atalhos[] = {
            {Qt::Key_N, u"BtClonar", true, &TEstoqueSaida::BtClonarClick},
            {Qt::Key_P, u"BtComoPagar", false, &TEstoqueSaida::BtComoPagarClick},
            {Qt::Key_C, u"BtConverter", false, &TEstoqueSaida::BtConverterClick},
            {Qt::Key_S, u"BtGravar", false, &TEstoqueSaida::GravarClick},
            {Qt::Key_W, u"PreviewGeral", false, &TEstoqueSaida::PreviewGeralClick},
            {Qt::Key_E, u"BtExcluir", false, &TEstoqueSaida::BtExcluirClick},
            {Qt::Key_L, u"BtCancelar", false, &TEstoqueSaida::BtCancelarClick},
        };
        for (const Atalho& a : atalhos) {
            if (a.tecla != tecla) continue;
            TImageGen* b = botoes_.value(QString::fromUtf16(a.botao));
            if (b && (a.basta_visivel ? !b->isHidden() : b->isEnabled())) (this->*a.acao)();
            return true;
        }
    }
    Consulta* linhas = Dados->DetalheAtivo;
    Consulta& v = Dados->Venda;
    const bool grade = origem == DbgVenda || origem == DbgVendaDetalhe;
    if (tecla == Qt::Key_Insert && !(mod & Qt::AltModifier)) {
        // What was typed in the cell still open belongs to its line: it is
        // written before the new line begins, or refused there, told once.
        if (habilitado(u"BtIncluir") && ConfirmaDigitacao()) IncluirClick();
        return true;
    }
    if (tecla == Qt::Key_Up) {
        if (grade && (Inserindo(linhas) || Inserindo(&v))) {
            linhas->cancela();
            v.cancela();
            return true;
        }
        if (!grade && (Inserindo(linhas) || Inserindo(&v)) && origem != DbgRecPag) {
            BtCancelarClick();
            return true;
        }
    }
    if (origem == DbgVendaDetalhe) {
        if (DbgVendaDetalhe->somenteLeitura()) return true;
        if (tecla == Qt::Key_Down && Inserindo(linhas)) return true;
    }
    if (origem == DbgVenda) {
        if (DbgVenda->somenteLeitura()) return true;
        if (DbgVenda->campoDaColuna(DbgVenda->currentIndex().column()).compare(u"total", Qt::CaseInsensitive) == 0 &&
            tecla != Qt::Key_Tab && tecla != Qt::Key_Left && tecla != Qt::Key_Right) {
            if (Pendente(&v)) ExecutaSemAborto([&] { v.grava(); });
            DbgVendaDetalhe->setFocus();
            return true;
        }
    }
    if (origem == DbgRecPag && tecla == Qt::Key_Tab) {
        DbgVenda->setFocus();
        return true;
    }
    if ((tecla == Qt::Key_F3 || tecla == Qt::Key_F4) && mod == Qt::NoModifier) {
        if (origem == DbgVenda) {
            if (v.ativo() && !v.vazio() && Texto(v, u"empresa").isEmpty() && layout_.cabecalho.value(QStringLiteral("empresa")).visivel) {
                DbgVenda->setCurrentIndex(DbgVenda->model()->index(DbgVenda->currentIndex().row(), 0));
                Mensagem(UsuarioLogado + QStringLiteral(" defina primeiro a Empresa !!!"), QStringLiteral("Atenção"),
                         QStringLiteral("ERRO"), 0, CorVermelha, 0, 0, DbgVenda);
                return true;
            }
            pesquisaCabecalho(DbgVenda->campoDaColuna(DbgVenda->currentIndex().column()), tecla == Qt::Key_F4);
            return true;
        }
        if (origem == DbgVendaDetalhe) {
            pesquisaLinha(DbgVendaDetalhe->campoDaColuna(DbgVendaDetalhe->currentIndex().column()), tecla == Qt::Key_F4);
            return true;
        }
    }
    if ((tecla == Qt::Key_F11 || tecla == Qt::Key_F12) && origem == DescontoTotal) {
        // The key's action ends here; a refused update was shown by its executor.
        static_cast<void>(AtualizaMargens());
        return true;
    }
    return false;
}

void TEstoqueSaida::keyPressEvent(QKeyEvent* evento) {
    // Escape closes the screen only from a browsing grid (AtalhoPress).
    if (evento->key() == Qt::Key_Escape) return;
    QWidget::keyPressEvent(evento);
}

bool TEstoqueSaida::AtalhoPress(QObject* origem, QKeyEvent* k) {
    const int tecla = k->key();
    const bool enter = (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && !(k->modifiers() & Qt::AltModifier);
    const bool grade = origem == DbgVenda || origem == DbgVendaDetalhe || origem == DbgRecPag;
    if (enter && origem == HistoricoFrete) {
        SigaFreteClick();
        return true;
    }
    if (enter && PnImprimir && PnImprimir->isVisible()) {
        ModoImpressao = QStringLiteral("V");
        SigaImprimirClick();
        return true;
    }
    // The total edits take the decimal key as the comma.
    if (k->text() == u"." &&
        (origem == DbAcrescimo || origem == DescontoTotal || origem == DbFrete || origem == DbIcmsFrete)) {
        QKeyEvent virgula(QEvent::KeyPress, Qt::Key_Comma, k->modifiers(), QStringLiteral(","));
        QApplication::sendEvent(origem, &virgula);
        return true;
    }
    if (tecla == Qt::Key_Escape) {
        Consulta* linhas = Dados->DetalheAtivo;
        // A new line without a product yet holds nothing to keep: Escape
        // gives it up, as the arrow up does.
        if (origem == DbgVendaDetalhe && Inserindo(linhas) && Texto(*linhas, u"codigo").trimmed().isEmpty()) {
            linhas->cancela();
            return true;
        }
        const bool navegando = (origem == DbgVenda && !Pendente(&Dados->Venda)) ||
                               (origem == DbgVendaDetalhe && !Pendente(linhas));
        if (navegando) SairClick();
        return true;
    }
    if (!enter || grade) return false;
    if (origem == DbChaveAcesso) {
        DbgVendaDetalhe->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (origem == DescontoTotal) {
        DbgVenda->setFocus();
        return true;
    }
    // Any other field: the next control in tab order.
    if (auto* w = qobject_cast<QWidget*>(origem)) {
        for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain())
            if ((n->focusPolicy() & Qt::TabFocus) && n->isVisibleTo(this) && n->isEnabled() && isAncestorOf(n)) {
                n->setFocus(Qt::TabFocusReason);
                break;
            }
    }
    return true;
}

bool TEstoqueSaida::enterCabecalho() {
    const QModelIndex atual = DbgVenda->currentIndex();
    if (!atual.isValid()) return false;
    const QList<int> visiveis = ColunasVisiveis(DbgVenda);
    switch (DestinoEnterCabecalho(DbgVenda->campoDaColuna(atual.column()), int(visiveis.indexOf(atual.column())),
                                  int(visiveis.size()))) {
        case EnterCabecalho::Cliente:
            DbgVenda->selecionaColuna(QStringLiteral("cliente"));
            return true;
        case EnterCabecalho::ProximaColuna:
            return false;
        case EnterCabecalho::GradeItens:
            break;
    }
    DbgVendaDetalhe->setFocus();
    const QList<int> itens = ColunasVisiveis(DbgVendaDetalhe);
    if (!itens.isEmpty()) DbgVendaDetalhe->selecionaColuna(DbgVendaDetalhe->campoDaColuna(itens.first()));
    MontaPicktListDetalhe();
    return true;
}

bool TEstoqueSaida::enterItens() {
    const QModelIndex atual = DbgVendaDetalhe->currentIndex();
    Consulta* linhas = Dados->DetalheAtivo;
    if (!atual.isValid() || !linhas || !linhas->ativo()) return false;
    const QList<int> visiveis = ColunasVisiveis(DbgVendaDetalhe);
    const bool ultima = !visiveis.isEmpty() && visiveis.last() == atual.column();
    const QString descricao = linhas->vazio() ? QString() : Texto(*linhas, u"descricao");
    switch (DestinoEnterItens(DbgVendaDetalhe->campoDaColuna(atual.column()), descricao, ultima, CbTipo->currentText(),
                              temReceber(), TemDireito(QStringLiteral("VendaMudaVendaPaga")))) {
        case EnterItens::DescartaLinha:
            if (Pendente(linhas)) linhas->cancela();
            (DbFrete->isVisibleTo(this) ? static_cast<QWidget*>(DbFrete) : DbAcrescimo)->setFocus();
            return true;
        case EnterItens::ProximaColuna:
            return false;
        case EnterItens::NovaLinha:
            IncluirClick();
            return true;
        case EnterItens::Fica:
            return true;
    }
    return true;
}
