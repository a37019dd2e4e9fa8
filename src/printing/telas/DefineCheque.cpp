/*
 * Lets the user drag eight sample texts over a picture of a cheque and stores their places for one
 * bank in the network database. MostraConfiguracaoCheque first calls prepara, which lists the
 * banks and finds the one behind the account, and runs the dialog when that succeeds.
 * posicionaBanco makes a bank current in banco_, and loading, saving and the test print work on
 * that bank. Places are written by GravarClick and read back by carregaLayout. The row numbers in
 * recnos_ run parallel to the lines of the bank list.
 */
#include "printing/telas/DefineCheque.h"

#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Servicos.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Consulta.h"
#include "platform/report/Relatorio.h"
#include "printing/telas/ChequeImpressao.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

Conexao* Rede() { return FormProceda ? &FormProceda->ZelvarRede : nullptr; }

// One sample: the item's key, its hint and its text. The key is read as Latin-1 and the other two
// as UTF-8, so accents belong in those two alone.
struct Amostra {
    const char* nome;
    const char* dica;
    const char* texto;
};
// ImprimirClick asks for each of these names, so renaming an entry means changing it there and in
// the stored layout as well.
const Amostra Amostras[] = {
    {"Valor", "Valor do Cheque", "# 195.548,52 #"},
    {"Extenso1", "Valor do Cheque", "CENTO E NOVENTA E CINCO MIL QUINHENTOS E QUARENTA E OITO REAIS E CINQUENTA"},
    {"Extenso2", "Valor do Cheque", "E DOIS CENTAVOS #########"},
    {"Nominal", "Nominal", "JOSÉ DOS SANTOS COMÉRCIO DE ALIMENTOS LTDA"},
    {"Cidade", "Cidade", "SALVADOR"},
    {"Dia", "Dia do Cheque", "14"},
    {"Mes", "Mês do Cheque", "Fevereiro"},
    {"Ano", "Ano do Cheque", "2000"},
};

// The surface's name of an editor item.
QString NomeSuperficie(const QString& item) {
    // The two lines of the amount in words have other names on the print surface; the remaining
    // items pass through unchanged.
    if (item == u"Extenso1") return QStringLiteral("ValorExtenso1");
    if (item == u"Extenso2") return QStringLiteral("ValorExtenso2");
    return item;
}

}  // namespace

TDefineCheque::TDefineCheque(QWidget* pai) : QDialog(pai), EditorLayout(this, false, false) {
    setObjectName(QStringLiteral("DefineCheque"));
    setWindowTitle(QStringLiteral("Configuração de Impressão de Cheque"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    QHBoxLayout* barra = criaBarra();
    auto* lbBanco = new QLabel(QStringLiteral("Nome do Banco"), this);
    NomeBanco = new QComboBox(this);
    NomeBanco->setObjectName(QStringLiteral("NomeBanco"));
    NomeBanco->setMinimumWidth(180);
    barra->addWidget(lbBanco);
    barra->addWidget(NomeBanco, 1);
    raiz->addLayout(barra);
    criaLinhaStatus(raiz);

    // The cheque: one report pixel to one screen pixel, from its top left corner.
    ModeloCheque = criaFolha("ModeloCheque");
    ModeloCheque->setParent(this);
    // A fixed size keeps the box layout from stretching the picture away from one pixel to one
    // pixel.
    ModeloCheque->setFixedSize(710, 240);
    raiz->addWidget(ModeloCheque);
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPointSize(9);
    fonte.setBold(true);
    for (const Amostra& a : Amostras)
        criaItem(ModeloCheque, QLatin1String(a.nome), QString::fromUtf8(a.texto), QString::fromUtf8(a.dica), fonte);

    connect(Gravar, &QPushButton::clicked, this, [this] { GravarClick(); });
    connect(Imprimir, &QPushButton::clicked, this, [this] { ImprimirClick(); });
    connect(Sair, &QPushButton::clicked, this, &QDialog::reject);
    connect(Help, &QPushButton::clicked, this, [] {
        if (AbreAjudaGancho) AbreAjudaGancho(QStringLiteral("COMOUSAR"), QString());
    });
    // A right click on the cheque picture or on the help button opens the
    // help at the topic named after that control.
    for (QWidget* w : {static_cast<QWidget*>(ModeloCheque), static_cast<QWidget*>(Help)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this, [w] {
            if (AbreAjudaGancho) AbreAjudaGancho(w->objectName(), QString());
        });
    }
    // activated comes from the user's choice and not from setCurrentIndex, so posicionaBanco can
    // move the list without being called again.
    connect(NomeBanco, &QComboBox::activated, this, [this](int i) {
        if (i >= 0 && i < recnos_.size()) posicionaBanco(recnos_[i]);
    });
    mostraImpressao = [this](TChequeImpressao& s) { s.imprime(this, QStringLiteral("VNF")); };
}

// Clears and fills recnos_ and the list together, because a line's index is used to find its row
// number. With no connection or a failed query both stay empty.
void TDefineCheque::carregaBancos() {
    NomeBanco->clear();
    recnos_.clear();
    if (!Rede()) return;
    Consulta q(Rede(), QStringLiteral("Banco"));
    q.setSql(QStringLiteral("select recno,descricao from banco order by Descricao"));
    if (!q.abre()) return;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        recnos_ << q.campo(0).comoInteiro();
        NomeBanco->addItem(q.campo(1).comoTexto());
    }
}

bool TDefineCheque::prepara(const QString& conta) {
    carregaBancos();
    // Starts from the first bank by description; an empty list gives 0, which stands for no bank.
    qint64 recno = recnos_.value(0);
    if (!conta.trimmed().isEmpty() && Rede()) {
        QString nomeBanco;
        qint64 achado = 0;
        switch (LayoutCheque::BancoDaConta(*Rede(), conta, &achado, &nomeBanco)) {
        case LayoutCheque::Busca::Encontrado: recno = achado; break;
        case LayoutCheque::Busca::BancoAusente:
            MostraMensagem(UsuarioLogado + QStringLiteral(", o nome do banco [") + nomeBanco + QStringLiteral("] associado a Conta [") +
                           conta + QStringLiteral("] não Existe. Verifique na Tabela de Conta Corrente."));
            return false;
        case LayoutCheque::Busca::ContaAusente:
            // A caller may hand the bank's own name: it is found as well.
            for (int i = 0; i < NomeBanco->count(); ++i)
                if (NomeBanco->itemText(i).compare(conta.trimmed(), Qt::CaseInsensitive) == 0) recno = recnos_[i];
            break;
        }
    }
    // With no bank at all the labels stay where they are and the editor still opens.
    if (recno) posicionaBanco(recno);
    return true;
}

bool TDefineCheque::MostraConfiguracaoCheque(const QString& conta) {
    if (!prepara(conta)) {
        fechado_ = true;
        // The dialog was never shown, but closing it lets one made by the registry, which deletes
        // itself on close, go away.
        close();
        return false;
    }
    exec();
    return true;
}

void TDefineCheque::posicionaBanco(qint64 recno) {
    banco_ = recno;
    // A bank that is not in the list is still loaded; the list then keeps its present line.
    const int i = recnos_.indexOf(recno);
    if (i >= 0) NomeBanco->setCurrentIndex(i);
    carregaLayout();
}

void TDefineCheque::carregaLayout() {
    if (!Rede() || !banco_) return;
    LayoutCheque::Layout layout;
    QDateTime quando;
    if (!LayoutCheque::Carrega(*Rede(), banco_, layout, &quando)) return;
    for (auto it = itens_.cbegin(); it != itens_.cend(); ++it) {
        const LayoutCheque::Posicao p = layout.value(it.key());
        it.value()->move(p.esquerda, p.topo);
    }
    mostraAtualizado(quando);
}

LayoutCheque::Layout TDefineCheque::layoutAtual() const {
    LayoutCheque::Layout l;
    // The top comes first here, then the left, so y goes before x; the booklet's layout has them
    // the other way round.
    for (auto it = itens_.cbegin(); it != itens_.cend(); ++it) l.insert(it.key(), {it.value()->y(), it.value()->x()});
    return l;
}

void TDefineCheque::GravarClick() {
    if (!Rede() || !banco_) return;
    QDateTime quando;
    if (!LayoutCheque::Grava(*Rede(), banco_, layoutAtual(), &quando)) return;
    alterado_ = false;
    mostraAtualizado(quando);
}

void TDefineCheque::ImprimirClick() {
    // The test print shows what is stored: the layout is saved first.
    GravarClick();
    TChequeImpressao s;
    s.item(QStringLiteral("Valor")).texto = item(QStringLiteral("Valor"))->text();
    // The surface takes both lines of the amount in words as one list, though each has its own
    // place below.
    s.ValorExtenso = {item(QStringLiteral("Extenso1"))->text(), item(QStringLiteral("Extenso2"))->text()};
    for (const char* n : {"Nominal", "Cidade", "Dia", "Mes", "Ano"}) s.item(QLatin1String(n)).texto = item(QLatin1String(n))->text();
    LayoutCheque::Layout layout;
    // Read back from the row, so the print shows what was stored even if the save just above
    // failed. With no bank the surface keeps its own places.
    if (Rede() && banco_ && LayoutCheque::Carrega(*Rede(), banco_, layout))
        for (const QString& i : LayoutCheque::Itens()) s.posiciona(NomeSuperficie(i), layout[i].topo, layout[i].esquerda);
    if (mostraImpressao) mostraImpressao(s);
    activateWindow();
}

bool TDefineCheque::eventFilter(QObject* alvo, QEvent* evento) {
    return filtraItem(alvo, evento) || QDialog::eventFilter(alvo, evento);
}

void TDefineCheque::keyPressEvent(QKeyEvent* e) {
    if (!teclaEditor(e, QStringLiteral("COMOUSAR"), [this] { reject(); })) QDialog::keyPressEvent(e);
}

void TDefineCheque::done(int r) {
    // Accepting, rejecting and closing the visible dialog all pass through done, so the question
    // about unsaved changes is asked here once.
    perguntaGravar();
    QDialog::done(r);
}

void RegistraDefineCheque() {
    RegistraFormulario(QStringLiteral("TDefineCheque"), [] {
        auto* f = new TDefineCheque;
        f->setAttribute(Qt::WA_DeleteOnClose);
        return f;
    });
    // The first argument is the account; when it is missing the text is empty and the editor opens
    // on the first bank.
    RegistraEntrada(QStringLiteral("TDefineCheque"), QStringLiteral("MostraConfiguracaoCheque"), [](QWidget* f, const PedidoEntrada& p) {
        if (auto* d = dynamic_cast<TDefineCheque*>(f)) d->MostraConfiguracaoCheque(p.argumentos.value(0));
    });
}
