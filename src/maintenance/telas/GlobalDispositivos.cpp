// The pages of the serial devices and sounds: the scale, the serial
// reader with its test, and the till's beeps.

#include "maintenance/telas/Global.h"

#include "core/Globais.h"
#include "core/Mensagem.h"
#include "maintenance/DispositivosConfig.h"
#include "platform/ui/ControlesDados.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QSerialPort>
#include <QTreeWidget>

namespace {
// Builds the pages of the scale, the serial reader and the two product beeps, with boxes bound to
// columns of the machine row, registros_.ConfigMaq. The scale's model decides what its other
// serial lists offer, and they are refilled when it changes. The reader's test saves the row
// first, opens the port with the settings read from it, and shows what arrives in the result box.
// The beep test asks for no save: it moves the focus so that the typed value is taken, then plays
// the tone from the row.
ComboDados* ListaSerial(QWidget* pai, const QString& nome, Consulta* q, const QString& coluna) {
    auto* c = new ComboDados(pai);
    c->setObjectName(nome);
    c->liga(q, coluna);
    return c;
}
}  // namespace

void TConfiguracaoGlobal::montaBalanca(QWidget* pagina, QVBoxLayout* v) {
    Consulta* m = &registros_.ConfigMaq;
    auto* modelo = ListaSerial(pagina, QStringLiteral("CbBalanca"), m, QStringLiteral("balanca"));
    modelo->setItens(ModelosBalanca());
    CbBalanca = modelo;
    // These four get no items here: what they offer depends on the model, and CbBalancaChange
    // fills them.
    CbBaud = ListaSerial(pagina, QStringLiteral("CbBaud"), m, QStringLiteral("balancabaudrate"));
    CbDados = ListaSerial(pagina, QStringLiteral("CbDados"), m, QStringLiteral("balancadatabits"));
    CbParada = ListaSerial(pagina, QStringLiteral("CbParada"), m, QStringLiteral("balancastopbits"));
    CbParidade = ListaSerial(pagina, QStringLiteral("CbParidade"), m, QStringLiteral("balancaparity"));
    auto* porta = new EditDados(pagina);
    porta->setObjectName(QStringLiteral("DbPortaBalanca"));
    porta->liga(m, QStringLiteral("portabalanca"));
    CxCfBtRestauraBalanca = new QPushButton(QStringLiteral("&Restaurar Padrão"), pagina);
    CxCfBtRestauraBalanca->setObjectName(QStringLiteral("CxCfBtRestauraBalanca"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Modelo da Balança"), CbBalanca);
    form->addRow(QStringLiteral("Porta serial (número)"), porta);
    form->addRow(QStringLiteral("Velocidade"), CbBaud);
    form->addRow(QStringLiteral("Bits de dados"), CbDados);
    // Kept in a member, unlike the other captions, because CbBalancaChange shows and hides it
    // together with its list.
    LbParada = new QLabel(QStringLiteral("Bits de parada"), pagina);
    form->addRow(LbParada, CbParada);
    form->addRow(QStringLiteral("Paridade"), CbParidade);
    form->addRow(QString(), CxCfBtRestauraBalanca);
    v->addLayout(form);
    // Connected after everything is created: filling the models above must not run
    // CbBalancaChange, which uses lists and a caption that did not exist yet at that point.
    connect(CbBalanca, &QComboBox::currentIndexChanged, this, [this] { CbBalancaChange(); });
    connect(CxCfBtRestauraBalanca, &QPushButton::clicked, this, &TConfiguracaoGlobal::CxCfBtRestauraBalancaClick);
}

void TConfiguracaoGlobal::CbBalancaChange() {
    // The text of the model is the key to its lists, so the entries from ModelosBalanca and the
    // names ListasBalanca knows have to agree.
    const ListasSerialBalanca l = ListasBalanca(CbBalanca->currentText());
    CbBaud->setItens(l.baud);
    CbDados->setItens(l.dados);
    CbParada->setItens(l.parada);
    CbParidade->setItens(l.paridade);
    // Set both ways, not only hidden, so that going from a model without stop bits to one with
    // them brings the row back.
    CbParada->setVisible(l.paradaVisivel);
    LbParada->setVisible(l.paradaVisivel);
}

void TConfiguracaoGlobal::CxCfBtRestauraBalancaClick() {
    // The model comes from the box, not from the balanca column, so the defaults are those of the
    // model the user sees.
    RestauraPadraoBalanca(registros_.ConfigMaq, CbBalanca->currentText());
}

void TConfiguracaoGlobal::montaLeitor(QWidget* pagina, QVBoxLayout* v) {
    Consulta* m = &registros_.ConfigMaq;
    auto* modelo = ListaSerial(pagina, QStringLiteral("CbLeitor"), m, QStringLiteral("leitorserial"));
    // Unlike the scale's, the reader's lists are fixed: choosing a model here does not change what
    // the other boxes offer.
    modelo->setItens({QString(), QStringLiteral("Symbol LS7708")});
    auto* porta = ListaSerial(pagina, QStringLiteral("CbLeitorPorta"), m, QStringLiteral("leitorporta"));
    porta->setItens({QStringLiteral("com1"), QStringLiteral("com2"), QStringLiteral("com3"), QStringLiteral("com4"),
                     QStringLiteral("com5")});
    auto* baud = ListaSerial(pagina, QStringLiteral("CbLeitorBaud"), m, QStringLiteral("leitorbaudrate"));
    baud->setItens({QStringLiteral("1200"), QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"),
                    QStringLiteral("14400"), QStringLiteral("19200"), QStringLiteral("38400"), QStringLiteral("56000"),
                    QStringLiteral("57600")});
    auto* dados = ListaSerial(pagina, QStringLiteral("CbLeitorDados"), m, QStringLiteral("leitordatabits"));
    dados->setItens({QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")});
    auto* parada = ListaSerial(pagina, QStringLiteral("CbLeitorParada"), m, QStringLiteral("leitorstopbits"));
    // The stop bits are text, with a decimal comma in 1,5. The test hands the text of
    // leitorstopbits to ComPort1->abre unconverted, so a new spelling here must be one that abre
    // understands.
    parada->setItens({QStringLiteral("1"), QStringLiteral("1,5"), QStringLiteral("2")});
    auto* paridade = ListaSerial(pagina, QStringLiteral("CbLeitorParidade"), m, QStringLiteral("leitorparity"));
    paridade->setItens({QStringLiteral("None"), QStringLiteral("Odd"), QStringLiteral("Even"), QStringLiteral("Mark"),
                        QStringLiteral("Space")});
    CxCfBtTestarLeitor = new QPushButton(QStringLiteral("Testar Leitor"), pagina);
    CxCfBtTestarLeitor->setObjectName(QStringLiteral("CxCfBtTestarLeitor"));
    EdResultadoLeitor = new QLineEdit(pagina);
    EdResultadoLeitor->setObjectName(QStringLiteral("EdResultadoLeitor"));
    EdResultadoLeitor->setReadOnly(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Leitor serial"), modelo);
    form->addRow(QStringLiteral("Porta"), porta);
    form->addRow(QStringLiteral("Velocidade"), baud);
    form->addRow(QStringLiteral("Bits de dados"), dados);
    form->addRow(QStringLiteral("Bits de parada"), parada);
    form->addRow(QStringLiteral("Paridade"), paridade);
    form->addRow(CxCfBtTestarLeitor, EdResultadoLeitor);
    v->addLayout(form);
    // Owned by the dialog, not by the page. Its signal is connected before the test button is, so
    // no test can open the port while readings have nowhere to go.
    ComPort1 = new TesteLeitorSerial(this);
    // setText replaces the content, so the box shows the latest reading and not a running list.
    connect(ComPort1, &TesteLeitorSerial::recebido, EdResultadoLeitor, &QLineEdit::setText);
    connect(CxCfBtTestarLeitor, &QPushButton::clicked, this, &TConfiguracaoGlobal::CxCfBtTestarLeitorClick);
}

void TConfiguracaoGlobal::CxCfBtTestarLeitorClick() {
    Consulta& m = registros_.ConfigMaq;
    // Without an open row there are no port settings to read, and the click does nothing.
    if (!m.ativo() || m.vazio()) return;
    // A row already being edited is left as it is; otherwise it is put into edit so that
    // GravaLinhaMaquina finds it in that state.
    if (!EmEdicao(m)) m.edita();
    // What was typed is read by the test from the row: not written, not tested.
    if (!registros_.GravaLinhaMaquina()) return;
    // Reads the column at each call through the reference to the row, so the calls below, made
    // after the save, see the row as it stands then.
    const auto t = [&m](const char16_t* c) { return m.campo(QStringView(c)).comoTexto(); };
    // Emptied before the port opens, so that a reading from an earlier test is not taken for a new
    // one.
    EdResultadoLeitor->clear();
    // Success says nothing here: the result appears when recebido brings a reading. On failure the
    // message names the port and adds the serial port's own error text.
    if (!ComPort1->abre(t(u"leitorporta"), t(u"leitorbaudrate"), t(u"leitordatabits"), t(u"leitorstopbits"),
                        t(u"leitorparity")))
        Mensagem(UsuarioLogado + QStringLiteral(", não foi possível abrir a porta [") + t(u"leitorporta") +
                     QStringLiteral("] !!! ") + ComPort1->porta()->errorString(),
                 QStringLiteral("Atenção"));
}

void TConfiguracaoGlobal::montaSom(QWidget* pagina, QVBoxLayout* v) {
    auto* form = new QFormLayout;
    // Both kinds share one layout and differ by column prefix: k = 0 gives
    // beepprodutopesavelfrequencia and beepprodutopesavelduracao, k = 1 the beepprodutonaopesavel
    // pair.
    for (int k = 0; k < 2; ++k) {
        const QString prefixo = k == 0 ? QStringLiteral("beepprodutopesavel") : QStringLiteral("beepprodutonaopesavel");
        auto* freq = new EditDados(pagina);
        freq->setObjectName(QStringLiteral("Db") + prefixo + QStringLiteral("frequencia"));
        freq->liga(&registros_.ConfigMaq, prefixo + QStringLiteral("frequencia"));
        auto* dur = new EditDados(pagina);
        dur->setObjectName(QStringLiteral("Db") + prefixo + QStringLiteral("duracao"));
        dur->liga(&registros_.ConfigMaq, prefixo + QStringLiteral("duracao"));
        auto* testa = new QPushButton(QStringLiteral("Testar som"), pagina);
        testa->setObjectName(k == 0 ? QStringLiteral("BeepPesavel") : QStringLiteral("BeepNaoPesavel"));
        // prefixo is captured by value because it lives for one turn of the loop; each button thus
        // keeps its own pair of columns.
        connect(testa, &QPushButton::clicked, this, [this, prefixo] {
            // The typed value is taken before the tone.
            tree->setFocus();
            const Consulta& m = registros_.ConfigMaq;
            if (!m.ativo() || m.vazio()) return;
            // The order is frequency, then duration: 1000 and 200 mean 1000 Hz for 200 ms, and
            // swapping them would give a low tone lasting a full second.
            TocaBeep(int(m.campo(prefixo + QStringLiteral("frequencia")).comoInteiro()),
                     int(m.campo(prefixo + QStringLiteral("duracao")).comoInteiro()));
        });
        auto* linha = new QHBoxLayout;
        linha->addWidget(new QLabel(QStringLiteral("Frequência (300 a 8000 Hz)"), pagina));
        linha->addWidget(freq);
        linha->addWidget(new QLabel(QStringLiteral("Duração (ms)"), pagina));
        linha->addWidget(dur);
        linha->addWidget(testa);
        form->addRow(k == 0 ? QStringLiteral("Som produto pesável") : QStringLiteral("Som produto não pesável"), linha);
    }
    v->addLayout(form);
}
