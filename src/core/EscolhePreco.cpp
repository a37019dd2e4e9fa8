#include "core/EscolhePreco.h"

#include "common/Conversoes.h"
#include "common/Mensagem.h"
#include "core/Globais.h"
#include "core/Numeros.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/ui/Cores.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

int DecimaisPreco() {
    if (!FormProceda)
        return 2;
    bool ok = false;
    const int d = FormProceda->Decimais.trimmed().toInt(&ok);
    return ok ? std::max(d, 0) : 2;
}

const char* const SufixosPreco[4] = {" Venda", " Promoção", " Revenda", " Prom Revenda"};

}  // namespace

double PrecosProduto::nivel(int n) const {
    switch (n) {
    case 1: return venda;
    case 2: return promocao;
    case 3: return revenda;
    case 4: return promocaoRevenda;
    default: return 0.0;
    }
}

QString TextoPreco(double valor, int decimais) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(TruncaDecimais(valor, decimais), 'f', decimais);
}

std::array<QString, 4> NomesPreco() {
    std::array<QString, 4> nomes;
    if (NomesPrecoGancho)
        nomes = NomesPrecoGancho();
    const QString moeda = FormProceda ? FormProceda->Moeda : QStringLiteral("R$");
    for (int i = 0; i < 4; ++i)
        if (nomes[size_t(i)].trimmed().isEmpty())
            nomes[size_t(i)] = moeda + QString::fromUtf8(SufixosPreco[i]);
    return nomes;
}

EscolhaPreco MontaEscolhaPreco(const PrecosProduto& precos, const QString& tipoPreco,
                               const std::array<QString, 4>& nomes, int decimais) {
    EscolhaPreco e;
    if (precos.promocao + precos.revenda + precos.promocaoRevenda == 0.0) {
        e.acao = EscolhaPreco::Acao::Direto;
        e.preco = TextoPreco(precos.venda, decimais);
        return e;
    }
    const qint64 tipo = TextoParaInteiro(tipoPreco);
    if (tipo > 0) {
        if (tipo <= 4) {
            e.acao = EscolhaPreco::Acao::Direto;
            e.preco = TextoPreco(precos.nivel(int(tipo)), decimais);
        } else {
            e.acao = EscolhaPreco::Acao::Nenhum;
        }
        return e;
    }
    const QString t = tipoPreco.trimmed();
    const bool todos = t.isEmpty() || t == QLatin1String("0");
    for (int n = 1; n <= 4; ++n) {
        if (!(precos.nivel(n) > 0.0) || !(todos || t.contains(QString::number(n))))
            continue;
        e.linhas.append({QString::number(e.linhas.size() + 1), nomes[size_t(n - 1)],
                         TextoPreco(precos.nivel(n), decimais).rightJustified(10, u' ')});
    }
    e.acao = e.linhas.size() >= 2 ? EscolhaPreco::Acao::Painel : EscolhaPreco::Acao::Fechar;
    return e;
}

void EscolhePrecoProduto(qint64 recno, const QString& tipoPreco, long long corModulo) {
    if (!FormProceda)
        return;
    Consulta produto;
    if (!AbreSql(produto, FormProceda->ZelvarRede,
                 QStringLiteral("select PrecoPromocao,PrecoRevenda,PrecoPromocaoRevenda,PrecoVenda from estoque "
                                "where recno=") +
                     Aspas(QString::number(recno))) ||
        !produto.ativo() || produto.vazio())
        return;
    PrecosProduto precos;
    precos.venda = produto.campo(u"PrecoVenda").comoReal();
    precos.promocao = produto.campo(u"PrecoPromocao").comoReal();
    precos.revenda = produto.campo(u"PrecoRevenda").comoReal();
    precos.promocaoRevenda = produto.campo(u"PrecoPromocaoRevenda").comoReal();
    produto.fecha();

    const EscolhaPreco e = MontaEscolhaPreco(precos, tipoPreco, NomesPreco(), DecimaisPreco());
    switch (e.acao) {
    case EscolhaPreco::Acao::Direto:
        FormProceda->PrecoEscolhido = e.preco;
        return;
    case EscolhaPreco::Acao::Nenhum:
    case EscolhaPreco::Acao::Fechar:
        return;
    case EscolhaPreco::Acao::Painel:
        break;
    }
    TEscolhePreco janela(e.linhas, corModulo);
    if (janela.exec() == QDialog::Accepted && !janela.escolhido().isEmpty())
        FormProceda->PrecoEscolhido = janela.escolhido();
}

// ---- the chooser window -------------------------------------------------------------------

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
    if (!linhas_.isEmpty())
        DbgPreco->setCurrentCell(0, 0);
    DbgPreco->installEventFilter(this);
    layout->addWidget(DbgPreco);

    const int altura = DbgPreco->horizontalHeader()->height() + DbgPreco->rowHeight(0) * int(linhas_.size()) + 4;
    DbgPreco->setFixedSize(50 + 150 + 100 + 4, altura);
    adjustSize();
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

void TEscolhePreco::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    DbgPreco->setFocus();
}

bool TEscolhePreco::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == DbgPreco && evento->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        DbgPrecoKeyPress(tecla->key(), tecla->text());
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

QString TEscolhePreco::precoDaLinha(int n) const {
    return n >= 1 && n <= linhas_.size() ? linhas_[n - 1].preco : QStringLiteral("0");
}

void TEscolhePreco::escolhe(int n) {
    if (TextoParaFloat(precoDaLinha(n).trimmed()) == 0.0) {
        Mensagem(UsuarioLogado + QStringLiteral(" Valor escolhido não é válido !!!"), QStringLiteral("Atenção"),
                 QStringLiteral("OK"), 0, CorVermelha);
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
        escolhe(tecla - Qt::Key_0);
        return;
    }
    if (tecla == Qt::Key_Escape) {
        escolhido_ = precoDaLinha(1).trimmed();
        accept();
        return;
    }
    const QString inicio = texto.toUpper();
    if (inicio.isEmpty())
        return;
    for (int i = 0; i < linhas_.size(); ++i)
        if (linhas_[i].tipo.toUpper().startsWith(inicio)) {
            DbgPreco->setCurrentCell(i, 0);
            return;
        }
}
