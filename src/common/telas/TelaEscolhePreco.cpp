/*
 * Shows a small modal grid of prices and hands back the text of the one picked. Keys typed in the
 * grid are caught by the event filter and go to DbgPrecoKeyPress, which either moves the selection
 * or picks a row; escolhe refuses a zero price, stores the text in escolhido_ and accepts the
 * dialog. InstalaJanelaEscolhePreco plugs the window into a global hook, so the core can ask for a
 * price without knowing about widgets.
 */
#include "common/telas/TelaEscolhePreco.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "platform/ui/Cores.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

// Keeps its own list of rows in linhas_, in grid order: grid row i shows linhas_[i], and the key
// handling relies on that match.
TEscolhePreco::TEscolhePreco(const QVector<LinhaPreco>& linhas, long long corModulo, QWidget* pai)
    : QDialog(pai), linhas_(linhas) {
    setObjectName(QStringLiteral("PnPreco"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);

    TituloPreco = new QLabel(QStringLiteral("Escolha o Preço"), this);
    TituloPreco->setObjectName(QStringLiteral("TituloPreco"));
    TituloPreco->setAlignment(Qt::AlignCenter);
    TituloPreco->setAutoFillBackground(true);
    QPalette pal = TituloPreco->palette();
    pal.setColor(QPalette::Window, CorDeInteiro(corModulo));
    pal.setColor(QPalette::WindowText, Qt::white);
    TituloPreco->setPalette(pal);
    QFont fonte = TituloPreco->font();
    fonte.setBold(true);
    TituloPreco->setFont(fonte);
    TituloPreco->setMinimumHeight(24);
    layout->addWidget(TituloPreco);

    DbgPreco = new QTableWidget(int(linhas_.size()), 3, this);
    DbgPreco->setObjectName(QStringLiteral("DbgPreco"));
    DbgPreco->setHorizontalHeaderLabels({QStringLiteral("Tipo"), QStringLiteral("Nome"), QStringLiteral("Preço")});
    DbgPreco->verticalHeader()->hide();
    DbgPreco->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbgPreco->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbgPreco->setSelectionMode(QAbstractItemView::SingleSelection);
    DbgPreco->setColumnWidth(0, 50);
    DbgPreco->setColumnWidth(1, 150);
    DbgPreco->setColumnWidth(2, 100);
    QFont fixa(QStringLiteral("DejaVu Sans Mono"));
    fixa.setStyleHint(QFont::Monospace);
    for (int i = 0; i < linhas_.size(); ++i) {
        DbgPreco->setItem(i, 0, new QTableWidgetItem(linhas_[i].tipo));
        DbgPreco->setItem(i, 1, new QTableWidgetItem(linhas_[i].nome));
        auto* preco = new QTableWidgetItem(linhas_[i].preco);
        preco->setFont(fixa);
        preco->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        DbgPreco->setItem(i, 2, preco);
    }
    // Starting on row 1 lets Enter work at once. With no rows the current row stays -1, which
    // Enter turns into row 0, and that is refused as price "0".
    if (!linhas_.isEmpty()) DbgPreco->setCurrentCell(0, 0);
    DbgPreco->installEventFilter(this);
    layout->addWidget(DbgPreco);

    // The window is sized to show all its rows without scrolling: header plus rows plus 4 pixels
    // high, and 50 + 150 + 100 + 4 = 304 wide.
    const int altura = DbgPreco->horizontalHeader()->height() + DbgPreco->rowHeight(0) * int(linhas_.size()) + 4;
    DbgPreco->setFixedSize(50 + 150 + 100 + 4, altura);
    adjustSize();
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

void TEscolhePreco::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // The filter listens to the grid alone, so the grid must hold the focus for the keys to work.
    DbgPreco->setFocus();
}

bool TEscolhePreco::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == DbgPreco && evento->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        DbgPrecoKeyPress(tecla->key(), tecla->text());
        // Consuming the key keeps Esc from reaching QDialog, which would reject the window instead
        // of taking row 1.
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

QString TEscolhePreco::precoDaLinha(int n) const {
    return n >= 1 && n <= linhas_.size() ? linhas_[n - 1].preco : QStringLiteral("0");
}

// A row number outside the list reads as "0" and is refused like a zero price; the window then
// stays open for another try.
void TEscolhePreco::escolhe(int n) {
    if (TextoParaFloat(precoDaLinha(n).trimmed()) == 0.0) {
        MostraMensagem(UsuarioLogado + QStringLiteral(" Valor escolhido não é válido !!!"), {.corTexto = CorVermelha});
        DbgPreco->setFocus();
        return;
    }
    escolhido_ = precoDaLinha(n).trimmed();
    accept();
}

void TEscolhePreco::DbgPrecoKeyPress(int tecla, const QString& texto) {
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        escolhe(DbgPreco->currentRow() + 1);
        return;
    }
    if (tecla >= Qt::Key_1 && tecla <= Qt::Key_4) {
        // The digit key codes are consecutive, so Key_3 - Key_0 gives row 3; with only two rows
        // that is refused.
        escolhe(tecla - Qt::Key_0);
        return;
    }
    if (tecla == Qt::Key_Escape) {
        escolhido_ = precoDaLinha(1).trimmed();
        accept();
        return;
    }
    const QString inicio = texto.toUpper();
    // Keys such as Shift carry no text, and every string starts with an empty one, so without this
    // test they would jump to the first row.
    if (inicio.isEmpty()) return;
    for (int i = 0; i < linhas_.size(); ++i)
        if (linhas_[i].tipo.toUpper().startsWith(inicio)) {
            DbgPreco->setCurrentCell(i, 0);
            return;
        }
}

void InstalaJanelaEscolhePreco() {
    JanelaEscolhePrecoGancho = [](const QVector<LinhaPreco>& linhas, long long corModulo) {
        TEscolhePreco janela(linhas, corModulo);
        if (janela.exec() == QDialog::Accepted) return janela.escolhido();
        // An empty text tells the caller that the window was closed without a choice.
        return QString();
    };
}
