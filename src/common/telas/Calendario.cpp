/*
 * Builds a frameless modal date picker and writes the chosen day back as text into a line edit or
 * a dataset field. AbreCalendario sets the target, places the window and blocks in exec. Month
 * panels go through EscolheMes to MudaMes, which combines the day selected in the calendar, the
 * requested month and the spinner's year. Confirma writes the result, and both ways of ending pass
 * through done, which returns the focus to the edit. RotuloAbreCalendario makes a label open the
 * same picker.
 */
#include "common/telas/Calendario.h"

#include "core/Datas.h"
#include "platform/ui/Formularios.h"
#include "core/Globais.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Caminhos.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>

namespace {

// Object names of the month panels, in the same order as CaptionsMeses: index i is month i + 1.
const char* const NomesMeses[] = {"Janeiro", "Fevereiro", "Marco",    "abril",    "maio",     "Junho",
                                  "julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
const char* const CaptionsMeses[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN",
                                     "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};

// The program's own date wins; the system clock serves only while DataHoje is not valid.
QDate Hoje() { return DataHoje.isValid() ? DataHoje : QDate::currentDate(); }
// Keeps the first five characters of HoraAtual, so "14:35:20" gives "14:35"; when it is empty the
// system time is used.
QString HoraMinuto() {
    return HoraAtual.isEmpty() ? QTime::currentTime().toString(QStringLiteral("hh:mm")) : HoraAtual.left(5);
}

void VisualNormal(QLabel* painel) {
    painel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    painel->setStyleSheet(QStringLiteral("QLabel { background: palette(button); color: palette(window-text); }"));
}

void VisualEscolhido(QLabel* painel) {
    painel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    painel->setStyleSheet(QStringLiteral("QLabel { background: rgb(0,0,128); color: rgb(255,255,128); }"));
}

}  // namespace

// Only topo equal to 0 asks for centring, and esquerda is then ignored. Each axis is otherwise
// decided on its own. With a 370 x 237 panel on a 1024 x 768 screen, topo 600 needs 857 pixels, so
// y becomes 768 - 237 - 25 = 506; esquerda 700 needs 1070, so x becomes 1024 - 370 - 5 = 649.
QPoint PosicaoCalendario(const QSize& painel, const QSize& tela, int topo, int esquerda) {
    const int w = painel.width(), h = painel.height(), sw = tela.width(), sh = tela.height();
    if (topo == 0) return QPoint((sw - w) / 2, (sh - h) / 2);
    const int y = sh >= topo + h + 20 ? topo : sh - h - 25;
    const int x = sw >= esquerda + w ? esquerda + 5 : sw - w - 5;
    return QPoint(x, y);
}

TCalendario::TCalendario(QWidget* pai) : QDialog(pai, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("Calendario"));
    setWindowTitle(QStringLiteral("Calendário"));
    setAttribute(Qt::WA_DeleteOnClose);

    PnCalendario = new QFrame(this);
    PnCalendario->setObjectName(QStringLiteral("PnCalendario"));
    PnCalendario->setFrameStyle(QFrame::Panel | QFrame::Raised);
    PnCalendario->setGeometry(0, 0, 370, 237);

    CalendarioData = new QCalendarWidget(PnCalendario);
    CalendarioData->setObjectName(QStringLiteral("CalendarioData"));
    CalendarioData->setGeometry(4, 4, 250, 200);
    CalendarioData->setNavigationBarVisible(false);
    CalendarioData->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    CalendarioData->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    CalendarioData->installEventFilter(this);
    connect(CalendarioData, &QCalendarWidget::activated, this, [this] { Confirma(); });

    AnoCalendario = new QSpinBox(PnCalendario);
    AnoCalendario->setObjectName(QStringLiteral("AnoCalendario"));
    AnoCalendario->setRange(0, 3000);
    AnoCalendario->setGeometry(260, 4, 106, 24);
    AnoCalendario->setProperty("tag", 0);
    // Only the arrows change the year: a typed year half-way would move the calendar.
    AnoCalendario->findChild<QLineEdit*>()->setReadOnly(true);

    for (int i = 0; i < 12; ++i) {
        auto* painel = new QLabel(QString::fromLatin1(CaptionsMeses[i]), PnCalendario);
        painel->setObjectName(QString::fromLatin1(NomesMeses[i]));
        painel->setAlignment(Qt::AlignCenter);
        painel->setProperty("tag", i + 1);
        // Two columns, six rows: August (i = 7) lands in column 1, row 3, at x = 314, y = 116.
        painel->setGeometry(260 + (i % 2) * 54, 32 + (i / 2) * 28, 52, 26);
        painel->installEventFilter(this);
        VisualNormal(painel);
        Meses[size_t(i)] = painel;
    }

    BtOk = new QPushButton(QStringLiteral("Siga"), PnCalendario);
    BtOk->setObjectName(QStringLiteral("BtOk"));
    BtOk->setGeometry(4, 208, 120, 25);
    BtEsc = new QPushButton(QStringLiteral("Esc"), PnCalendario);
    BtEsc->setObjectName(QStringLiteral("BtEsc"));
    BtEsc->setGeometry(130, 208, 120, 25);
    const QString bmp = JuntaCaminho(PastaPrograma(), QStringLiteral("bmp"));
    BtOk->setIcon(QIcon(JuntaCaminho(bmp, QStringLiteral("siga.bmp"))));
    BtEsc->setIcon(QIcon(JuntaCaminho(bmp, QStringLiteral("saida.bmp"))));
    connect(BtOk, &QPushButton::clicked, this, [this] { Confirma(); });
    connect(BtEsc, &QPushButton::clicked, this, &QDialog::reject);

    AjustaForm(this);
    // Taken after AjustaForm, so the window is fixed to whatever size the frame has by then.
    setFixedSize(PnCalendario->size());

    // The order matters: MudaMes reads the day from the calendar and the year from the spinner, so
    // both must hold today's values before EscolheMes runs.
    const QDate hoje = Hoje();
    CalendarioData->setSelectedDate(hoje);
    AnoCalendario->setValue(hoje.year());
    EscolheMes(0);
    // Connected last, so that setting the initial year above does not trigger a month change.
    connect(AnoCalendario, &QSpinBox::valueChanged, this, [this] { MudaMes(0); });
}

void TCalendario::MudaMes(int tag) {
    const int mes = tag == 0 ? Hoje().month() : tag;
    const QDate atual = CalendarioData->selectedDate();
    const QString texto = DiaDoisDigitos(atual) + u'/' + QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0')) + u'/' +
                          QStringLiteral("%1").arg(AnoCalendario->value(), 4, 10, QLatin1Char('0'));
    QDate nova = TextoParaData(texto);
    // Day 31 carried into April 2024 gives the text "31/04/2024", which is no real date. What
    // TextoParaData returns is accepted only if it is valid and still in the requested month and
    // year; otherwise the first of that month is selected.
    if (!nova.isValid() || nova.month() != mes || nova.year() != AnoCalendario->value())
        nova = QDate(AnoCalendario->value(), mes, 1);
    CalendarioData->setSelectedDate(nova);
    CalendarioData->setCurrentPage(nova.year(), nova.month());
}

// The tag must be 0 to 12, since it indexes Meses without a check. All panels are reset first, so
// just one stays highlighted.
void TCalendario::EscolheMes(int tag) {
    for (QLabel* painel : Meses) VisualNormal(painel);
    const int mes = tag == 0 ? Hoje().month() : tag;
    VisualEscolhido(Meses[size_t(mes - 1)]);
    mesEscolhido_ = mes;
    MudaMes(tag);
}

void TCalendario::Confirma() {
    const QString data = DataParaTexto(CalendarioData->selectedDate());
    if (EditAlvo) {
        // A colon in the edit's present text is the sign that it holds a time, so "01/02/2024
        // 08:00" gets date and time, while an empty edit gets the date alone.
        EditAlvo->setText(EditAlvo->text().contains(u':') ? data + u' ' + HoraMinuto() : data);
    } else if (CampoAlvo && CampoAlvo->valido()) {
        try {
            // The field is offered date and time first; if it refuses by throwing, the date alone
            // is tried.
            CampoAlvo->define(data + u' ' + HoraMinuto());
        } catch (...) {
            try {
                CampoAlvo->define(data);
            } catch (...) {
            }
        }
    }
    accept();
}

bool TCalendario::eventFilter(QObject* objeto, QEvent* evento) {
    // A double click arrives after the release of its first click, so EscolheMes has already moved
    // the calendar to that month when Confirma reads the date.
    if (evento->type() == QEvent::MouseButtonRelease || evento->type() == QEvent::MouseButtonDblClick) {
        for (QLabel* painel : Meses) {
            if (objeto != painel) continue;
            if (evento->type() == QEvent::MouseButtonDblClick)
                Confirma();
            else
                EscolheMes(painel->property("tag").toInt());
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TCalendario::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(evento);
}

// Reached from accept and reject alike. A failure to focus the edit is swallowed so that
// QDialog::done still runs and ends exec.
void TCalendario::done(int resultado) {
    if (EditAlvo) {
        try {
            FocaCampo(EditAlvo, QString());
        } catch (...) {
        }
    }
    QDialog::done(resultado);
}

namespace {

class CliqueRotulo final : public QObject {
public:
    // The label is the parent and so owns the filter, which lives as long as the label does.
    CliqueRotulo(QLabel* rotulo, QLineEdit* edit, bool aoLado) : QObject(rotulo), edit_(edit), aoLado_(aoLado) {}

protected:
    bool eventFilter(QObject* alvo, QEvent* e) override {
        // The QPointer turns null when the edit is destroyed; the click then goes on to the label
        // as usual.
        if (e->type() != QEvent::MouseButtonRelease || !edit_) return false;
        // A date the rights lock is not chosen by a click either.
        if (edit_->isReadOnly() || !edit_->isEnabled()) return true;
        auto* rotulo = static_cast<QLabel*>(alvo);
        const QPoint p = rotulo->mapToGlobal(aoLado_ ? QPoint(rotulo->width(), 0) : QPoint(0, rotulo->height()));
        AbreCalendario(edit_, nullptr, p.y(), p.x());
        return true;
    }

private:
    QPointer<QLineEdit> edit_;
    bool aoLado_;
};

}  // namespace

// Calling this again for the same label adds another filter; Qt asks the newest first, and it
// consumes the click while its edit exists.
void RotuloAbreCalendario(QLabel* rotulo, QLineEdit* edit, bool aoLado) {
    if (!rotulo || !edit) return;
    rotulo->installEventFilter(new CliqueRotulo(rotulo, edit, aoLado));
    rotulo->setCursor(Qt::PointingHandCursor);
}

void AbreCalendario(QLineEdit* edit, const Campo* campo, int topo, int esquerda) {
    try {
        if (edit) edit->setFocus();
        auto* janela = new TCalendario;
        // Both targets must be set before exec, because Confirma and done read them while it runs.
        // An edit takes precedence, and campo is then dropped.
        janela->EditAlvo = edit;
        janela->CampoAlvo = edit ? nullptr : campo;
        QSize tela(1024, 768);
        if (const QScreen* s = QGuiApplication::primaryScreen()) tela = s->geometry().size();
        janela->move(PosicaoCalendario(janela->PnCalendario->size(), tela, topo, esquerda));
        // The dialog deletes itself on closing, so janela must not be used after this call.
        janela->exec();
    } catch (...) {
        // A picker that cannot open leaves the field as it was.
    }
}
