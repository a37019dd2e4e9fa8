#include "common/telas/ComboSql.h"

#include "common/telas/ConvencoesJanela.h"

#include "platform/ui/Formularios.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/db/ValorRecusado.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/LigacaoCampo.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QWindow>
#include <QMouseEvent>
#include <QToolButton>

namespace {

// The controls whose list has closed, while the focus stays on them: a list
// asked for there now comes from the focus coming back, not from the user.
// A mark ends when the focus leaves the control, at any click outside a
// list, or when the user works in it again (F3 or any other key but those
// that leave it; the down arrow or a typed letter reopen the list, the
// letter in its search box).  A
// control the focus was handed to when a list was left without a choice is
// marked too, with no list of its own to reopen (its screen opens it).
class ListasFechadasCombo : public QObject {
public:
    static ListasFechadasCombo& Vigia() {
        static auto* v = new ListasFechadasCombo;
        return *v;
    }
    void Marca(QWidget* controle, const ArgumentosPesquisaCombo* argumentos) {
        if (!controle) return;
        Solta(controle);
        marcas_.append({controle, argumentos != nullptr, argumentos ? *argumentos : ArgumentosPesquisaCombo()});
        if (marcas_.size() == 1) qApp->installEventFilter(this);
    }
    bool Marcado(const QWidget* controle) const { return controle && Indice(controle) >= 0; }
    // The list refused on a marked control is the one a key there reopens.
    void Lembra(const QWidget* controle, const ArgumentosPesquisaCombo& argumentos) {
        const int i = Indice(controle);
        if (i < 0) return;
        marcas_[i].temLista = true;
        marcas_[i].argumentos = argumentos;
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        switch (evento->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* w = qobject_cast<QWidget*>(objeto);
            if (w && !qobject_cast<TF3ComboSql*>(w->window())) SoltaTodas();
            return false;
        }
        case QEvent::FocusOut: {
            auto* w = qobject_cast<QWidget*>(objeto);
            // Another pop-up (a calendar, a completion list) or another
            // window (a message) is not leaving the control.
            const Qt::FocusReason motivo = static_cast<QFocusEvent*>(evento)->reason();
            if (Indice(w) >= 0 && motivo != Qt::PopupFocusReason && motivo != Qt::ActiveWindowFocusReason) Solta(w);
            return false;
        }
        case QEvent::KeyPress: {
            auto* w = qobject_cast<QWidget*>(objeto);
            const int i = Indice(w);
            if (i < 0) return false;
            auto* k = static_cast<QKeyEvent*>(evento);
            const Qt::KeyboardModifiers mods = k->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
            const bool seta = k->key() == Qt::Key_Down && (mods == Qt::NoModifier || mods == Qt::AltModifier);
            const QString texto = k->text();
            const bool letra = !texto.isEmpty() && texto.at(0).isPrint() &&
                               !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
            if (!seta && !letra) {
                // Keys that leave or move on keep the mark; any other (F3, a
                // shortcut) is the user at work in the control again.
                switch (k->key()) {
                case Qt::Key_Escape: case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Return: case Qt::Key_Enter:
                case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_Meta:
                    break;
                default:
                    Solta(w);
                }
                return false;
            }
            const Marca_ m = marcas_.at(i);
            Solta(w);
            if (!m.temLista) return false;
            TF3ComboSql::Reabre(m.argumentos, letra ? texto : QString());
            return true;
        }
        default:
            return false;
        }
    }

private:
    struct Marca_ {
        QPointer<QWidget> controle;
        bool temLista = false;
        ArgumentosPesquisaCombo argumentos;
    };
    int Indice(const QWidget* controle) const {
        if (!controle) return -1;
        for (int i = 0; i < marcas_.size(); ++i)
            if (marcas_[i].controle == controle) return i;
        return -1;
    }
    void Solta(const QWidget* controle) {
        for (int i = int(marcas_.size()) - 1; i >= 0; --i)
            if (!marcas_[i].controle || marcas_[i].controle == controle) marcas_.removeAt(i);
        if (marcas_.isEmpty()) qApp->removeEventFilter(this);
    }
    void SoltaTodas() {
        marcas_.clear();
        qApp->removeEventFilter(this);
    }
    QList<Marca_> marcas_;
};

}  // namespace

bool TF3ComboSql::ListaSuspensa(const QWidget* controle) {
    return controle && controle == QApplication::focusWidget() && ListasFechadasCombo::Vigia().Marcado(controle);
}

void TF3ComboSql::Reabre(const ArgumentosPesquisaCombo& argumentos, const QString& digitado) {
    auto* lista = new TF3ComboSql;
    lista->VerTabelaCombo(argumentos);
    if (lista->fechado_ || digitado.isEmpty()) return;
    lista->EditF2->setText(digitado);
    lista->Digitou(digitado);
}

TF3ComboSql::TF3ComboSql(QWidget* pai) : QWidget(pai, Qt::Popup), Query(nullptr, QStringLiteral("Query")) {
    setObjectName(QStringLiteral("F3ComboSql"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The click that closes the list is passed on by mousePressEvent on every
    // platform: Qt passes it on only on some (not under X11).
    setAttribute(Qt::WA_NoMouseReplay);

    EditF2 = new QLineEdit(this);
    EditF2->setObjectName(QStringLiteral("EditF2"));
    EditF2->installEventFilter(this);
    connect(EditF2, &QLineEdit::textEdited, this, &TF3ComboSql::Digitou);

    BtFechar = new QToolButton(this);
    BtFechar->setObjectName(QStringLiteral("BtFechar"));
    BtFechar->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    BtFechar->setAutoRaise(true);
    BtFechar->setFocusPolicy(Qt::NoFocus);
    connect(BtFechar, &QToolButton::clicked, this, &QWidget::close);

    Lista = new QTableView(this);
    Lista->setObjectName(QStringLiteral("Lista"));
    Lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    Lista->setSelectionMode(QAbstractItemView::SingleSelection);
    Lista->horizontalHeader()->hide();
    Lista->horizontalHeader()->setStretchLastSection(true);
    Lista->verticalHeader()->hide();
    Lista->verticalHeader()->setDefaultSectionSize(18);
    Lista->setStyleSheet(QStringLiteral("QTableView::item:selected { background: yellow; color: black; }"));
    Lista->installEventFilter(this);
    modelo_ = new ModeloConsulta(&Query, this);
    Lista->setModel(modelo_);
    connect(Lista, &QTableView::clicked, this, [this](const QModelIndex&) { PegaLinha(); });
    InstalaConvencoesJanela(this);
}

TF3ComboSql::~TF3ComboSql() = default;

void TF3ComboSql::VerTabelaCombo(const ArgumentosPesquisaCombo& argumentos) {
    // Back on a control whose list has just closed: the user has not asked
    // for it again.
    QWidget* foco = QApplication::focusWidget();
    if (ListaSuspensa(foco)) {
        ListasFechadasCombo::Vigia().Lembra(foco, argumentos);
        fechado_ = true;
        deleteLater();
        return;
    }
    origem_ = argumentos.controle ? argumentos.controle : foco;
    a_ = argumentos;
    a_.tabela = a_.tabela.toLower();
    controle_ = a_.controle;
    focoEscolha_ = a_.focoEscolha;
    focoCancela_ = a_.focoCancela;
    uniao_ = a_.filtro.contains(QLatin1String("union"), Qt::CaseInsensitive);

    // Names go into the statement as they are: only plain identifiers.
    if (!NomeSqlValido(a_.coluna) || (!a_.colunaValor.isEmpty() && !NomeSqlValido(a_.colunaValor)) ||
        (!uniao_ && !NomeSqlValido(a_.tabela))) {
        RegistraLog(QStringLiteral("Pesquisa Combo"), QStringLiteral("Tabela ou coluna inválida [") + a_.tabela +
                                                          u'.' + a_.coluna + u']');
        fechado_ = true;
        deleteLater();
        return;
    }
    colunas_ = (a_.distinto ? QStringLiteral(" distinct ") : QString()) + a_.coluna;
    if (!a_.colunaValor.isEmpty()) colunas_ += u',' + a_.colunaValor;
    sqlAbertura_ = uniao_ ? a_.filtro + QStringLiteral(" limit 0,100")
                          : ComandoPesquisa(colunas_, a_.tabela, a_.filtro, QString(), QString(), a_.coluna,
                                            QStringLiteral(" limit 0,100"));
    conexao_ = &ConexaoPesquisaCombo(a_.conexao);

    if (a_.tamanhoFonte > 0) {
        QFont f = font();
        f.setPointSize(a_.tamanhoFonte);
        EditF2->setFont(f);
        Lista->setFont(f);
    }
    const QString atual = LeAlvo();
    EditF2->setText(atual);
    tinhaValor_ = !atual.isEmpty();
    // On the row of the value, wherever it stands in the table: the first
    // page alone left a value beyond it unfound and the first row current,
    // which Enter then wrote over the value.  A value no row holds has no
    // row current: Enter keeps it.
    ListaPesquisa p;
    p.colunas = colunas_;
    p.tabela = a_.tabela;
    p.filtro = a_.filtro;
    p.ordem = p.chave = a_.coluna;
    p.abertura = sqlAbertura_;
    p.limite = QStringLiteral(" limit 0,100");
    p.uniao = uniao_;
    const int linha = AbreListaNoValor(Query, *conexao_, [this](const QString& sql) { Abre(sql); }, p, atual);
    if (linha >= 0) Lista->setCurrentIndex(modelo_->index(linha, 0));
    else if (tinhaValor_) Lista->selectionModel()->clear();
    setGeometry(a_.esquerda, a_.topo, a_.largura, a_.altura);
    show();
    if (linha >= 0) Lista->scrollTo(modelo_->index(linha, 0), QAbstractItemView::PositionAtCenter);
    EditF2->setFocus(Qt::PopupFocusReason);
}

void TF3ComboSql::Abre(const QString& sql) {
    sqlAtual_ = sql;
    AbreSql(Query, *conexao_, sql);
    for (int i = 0; i < modelo_->columnCount(); ++i) {
        const int campo = modelo_->campoDaColuna(i);
        const bool exibe = campo >= 0 && Query.definicoes()[size_t(campo)].nome.compare(a_.coluna, Qt::CaseInsensitive) == 0;
        Lista->setColumnHidden(i, !exibe);
    }
    if (Query.ativo() && Query.totalRegistros() > 0) {
        Query.primeiro();
        Lista->setCurrentIndex(modelo_->index(0, 0));
    }
}

void TF3ComboSql::Digitou(const QString& texto) {
    digitou_ = true;
    if (texto.isEmpty())
        Abre(uniao_ ? sqlAbertura_
                    : ComandoPesquisa(colunas_, a_.tabela, a_.filtro, QString(), QString(), a_.coluna,
                                      QStringLiteral(" limit 0,50")));
    else if (uniao_)
        Abre(ComandoUniaoPesquisa(a_.filtro, texto));
    else
        Abre(ComandoPesquisa(colunas_, a_.tabela, a_.filtro, a_.coluna, texto, a_.coluna,
                             QStringLiteral(" limit 0,50")));
}

int TF3ComboSql::LinhaAtual() const {
    const QModelIndex i = Lista->currentIndex();
    return i.isValid() ? i.row() : -1;
}

QString TF3ComboSql::LeAlvo() const {
    if (a_.campo.valido() && a_.campo.consulta().ativo()) return a_.campo.comoTexto();
    if (controle_) {
        if (auto* cb = qobject_cast<QComboBox*>(controle_.data())) return cb->currentText();
        return controle_->property("text").toString();
    }
    return QString();
}

void TF3ComboSql::Escreve(const QString& valor) {
    if (a_.campo.valido()) {
        Consulta& dados = a_.campo.consulta();
        if (!dados.ativo() || a_.campo.comoTexto() == valor) return;
        // What the field cannot take is not written; the list is leaving, and
        // the refusal is told once it has gone (closeEvent).
        if (const std::optional<ValorRecusado> r = RecusaTexto(a_.campo, valor)) {
            recusa_ = r->mensagem(RotuloDoControle(origem_ ? origem_.data() : controle_.data(), a_.campo));
            return;
        }
        try {
            if (dados.estado() == EstadoConsulta::Navegacao) dados.edita();
            a_.campo.define(valor);
        } catch (const AbortoSilencioso&) {
            // The field's own check refused the value and has said so.
        }
        return;
    }
    if (!controle_) return;
    if (auto* cb = qobject_cast<QComboBox*>(controle_.data())) cb->setCurrentText(valor);
    else controle_->setProperty("text", valor);
}

bool TF3ComboSql::PegaLinha() {
    const int linha = LinhaAtual();
    if (!Query.ativo() || linha < 0 || !Query.vaiPara(linha + 1)) return false;
    const Campo exibido = Query.campoSeExiste(a_.coluna);
    const QString texto = exibido.valido() ? exibido.comoTexto() : QString();
    EditF2->setText(texto);
    QString valor = texto;
    if (a_.campo.valido() && !a_.colunaValor.isEmpty()) {
        const Campo c = Query.campoSeExiste(a_.colunaValor);
        if (c.valido()) valor = c.comoTexto();
    }
    Escreve(a_.campo.valido() ? valor : texto);
    escolheu_ = true;
    close();
    return true;
}

void TF3ComboSql::LimpaAlvo() {
    Escreve(QString());
    escolheu_ = true;
    close();
}

void TF3ComboSql::Enter(bool naLista) {
    if (naLista) {
        PegaLinha();
        return;
    }
    const QString texto = EditF2->text();
    if (texto.isEmpty()) {
        // An emptied box clears a field that held a value.
        if (tinhaValor_) LimpaAlvo();
        else close();
        return;
    }
    // The list is always the search for what the box holds: typed, it was
    // searched at each key; opened on the field's value, it stands on that
    // value's row, or has no row current when no row holds it.  So the row
    // taken is the one the person sees highlighted, never one merely first.
    const bool temLinha = LinhaAtual() >= 0 && modelo_->rowCount() > 0;
    if (a_.soLista) {
        if (a_.tabela == QLatin1String("ibptax") && a_.campo.valido()) {
            Escreve(texto);
            escolheu_ = true;
            close();
            return;
        }
        if (temLinha) {
            PegaLinha();
            return;
        }
        // Nothing found for a typed text: the list stays for the person to
        // correct it.  The value the list opened on, in no row, is kept.
        if (digitou_) return;
        escolheu_ = true;
        close();
        return;
    }
    // The typed text goes to the edit as it is.  A field takes the row on
    // show; with none, the text the user typed is the new value, unless the
    // field keeps another column's value, which a typed text cannot give.
    if (controle_) {
        if (auto* cb = qobject_cast<QComboBox*>(controle_.data())) cb->setCurrentText(texto);
        else controle_->setProperty("text", texto);
    } else if (a_.campo.valido()) {
        if (temLinha) {
            PegaLinha();
            return;
        }
        if (a_.colunaValor.isEmpty()) Escreve(texto);
    }
    escolheu_ = true;
    close();
}

void TF3ComboSql::GuardaDigitado() {
    const QString texto = EditF2->text();
    if (!digitou_ || a_.soLista || texto.isEmpty() || texto == LeAlvo()) return;
    if (controle_) {
        if (auto* cb = qobject_cast<QComboBox*>(controle_.data())) cb->setCurrentText(texto);
        else controle_->setProperty("text", texto);
    } else if (a_.campo.valido() && a_.colunaValor.isEmpty()) {
        Escreve(texto);
    }
}

bool TF3ComboSql::eventFilter(QObject* objeto, QEvent* evento) {
    // A command key of the screen (Alt+S saves) while the list is open: the
    // list would take it and nothing would happen, the typed text left in
    // its box for an Escape to throw away.  What was typed goes into the
    // field as a click elsewhere puts it, the list closes, and the key does
    // what it does on the screen: asked before the window's shortcuts are
    // matched, so that they match the screen again.
    if (evento->type() == QEvent::ShortcutOverride && !fechado_ &&
        TeclaDeComando(static_cast<QKeyEvent*>(evento))) {
        comando_ = true;
        GuardaDigitado();
        close();
        // A text the field refused holds the command back: told, with the
        // focus on the field to correct it.
        if (!recusa_.isEmpty()) evento->accept();
        return !recusa_.isEmpty();
    }
    if (evento->type() != QEvent::KeyPress) return QWidget::eventFilter(objeto, evento);
    auto* tecla = static_cast<QKeyEvent*>(evento);
    if (comando_ || (!fechado_ && TeclaDeComando(tecla))) {
        // The key came without its shortcut's turn (none matched, or it was
        // sent to the list directly): the screen reads it where the list was
        // opened from.
        if (!comando_) {
            comando_ = true;
            GuardaDigitado();
            close();
        }
        comando_ = false;
        if (recusa_.isEmpty() && origem_ && origem_->isVisible() && TeclaDeComando(tecla)) {
            QKeyEvent copia(QEvent::KeyPress, tecla->key(), tecla->modifiers(), tecla->text(), tecla->isAutoRepeat());
            QCoreApplication::sendEvent(origem_.data(), &copia);
        }
        return true;
    }
    const int k = tecla->key();
    if (k == Qt::Key_Escape) {
        porTeclado_ = true;
        close();
        return true;
    }
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        Enter(objeto == Lista);
        return true;
    }
    if (objeto == EditF2 && (k == Qt::Key_Down || k == Qt::Key_Tab)) {
        Lista->setFocus(Qt::OtherFocusReason);
        if (LinhaAtual() < 0 && modelo_->rowCount() > 0) Lista->setCurrentIndex(modelo_->index(0, 0));
        return true;
    }
    if (objeto == Lista && k == Qt::Key_Up && LinhaAtual() <= 0) {
        EditF2->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (objeto == Lista && k == Qt::Key_Tab) {
        EditF2->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

void TF3ComboSql::mousePressEvent(QMouseEvent* evento) {
    if (rect().contains(evento->position().toPoint()) || fechado_) {
        QWidget::mousePressEvent(evento);
        return;
    }
    // A click elsewhere.  What was typed in the search box of a field that
    // takes free text goes into it first, as Enter would put it.
    GuardaDigitado();
    const QPointF global = evento->globalPosition();
    const Qt::MouseButton botao = evento->button();
    const Qt::MouseButtons botoes = evento->buttons();
    const Qt::KeyboardModifiers teclas = evento->modifiers();
    evento->accept();
    close();
    // A typed text the field refused holds the click back: the person is
    // told and taken back to the field first.
    if (!recusa_.isEmpty()) return;
    // Then the click reaches what it was aimed at, as if no list had been
    // open; a window a modal one blocks gets nothing.
    QWidget* alvo = QApplication::widgetAt(global.toPoint());
    if (!alvo || alvo->window() == this || (QApplication::activeModalWidget() &&
                                            QApplication::activeModalWidget() != alvo->window() &&
                                            !QApplication::activeModalWidget()->isAncestorOf(alvo)))
        return;
    QWindow* janela = alvo->window()->windowHandle();
    if (!janela) return;
    const QPointF local = janela->mapFromGlobal(global.toPoint());
    QCoreApplication::postEvent(janela, new QMouseEvent(QEvent::MouseButtonPress, local, local, global, botao, botoes, teclas));
}

void TF3ComboSql::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    const int alturaCaixa = EditF2->sizeHint().height();
    const int w = width();
    BtFechar->setGeometry(w - 15, 0, 15, alturaCaixa);
    EditF2->setGeometry(0, 0, qMax(20, w - 15 - 10), alturaCaixa);
    Lista->setGeometry(0, alturaCaixa, w, qMax(0, height() - alturaCaixa));
}

void TF3ComboSql::closeEvent(QCloseEvent* evento) {
    QWidget::closeEvent(evento);
    if (fechado_) return;
    fechado_ = true;
    Query.fecha();
    ListasFechadasCombo::Vigia().Marca(origem_ ? origem_.data() : controle_.data(), &a_);
    // A value the field refused is told with no list left under the message,
    // and the person goes back to the control the list belonged to, which
    // does not open it again.
    if (!recusa_.isEmpty()) {
        AvisaRecusaDepois(recusa_, origem_ ? origem_.data() : controle_.data());
        return;
    }
    // Left with a click elsewhere: the click says where the user goes next.
    if (!escolheu_ && !porTeclado_) return;
    QPointer<QWidget> destino = (!escolheu_ && focoCancela_) ? focoCancela_ : focoEscolha_;
    // Left with Escape: the next control takes the focus but not its list.
    if (!escolheu_ && destino && destino != origem_) ListasFechadasCombo::Vigia().Marca(destino, nullptr);
    // After the popup has given the focus back, so that ours stands.
    if (destino)
        QTimer::singleShot(0, destino, [destino] {
            if (destino) FocaCampo(destino, QString());
        });
}
