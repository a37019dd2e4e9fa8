/*
 * Collects the choices for a bank statement, has the statement computed and lays it out as a
 * nine-column report with a preview. GeraExtrato fills the fields and shows the window; the
 * execute button then runs the member GerarExtrato, which takes one snapshot of the fields through
 * parametros and hands it to the global function of the same name. When that reports success, the
 * same snapshot and the result go to RelatorioExtrato. The report reads its lines from the table
 * extrat, so the computation has to come first, while titles and totals come from the result
 * object.
 */
#include "finance/telas/Extrato.h"

#include "common/telas/Calculadora.h"
#include "common/telas/ListasTabela.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Variaveis.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/MascaraNumerica.h"
#include "formularios/RegistroFormularios.h"
#include "platform/ui/Formularios.h"
#include "printing/DadosRelatorio.h"
#include "printing/telas/ColunasListagem.h"
#include "printing/telas/Genericos.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Uses the same mask as the Valor and Saldo columns, so the totals under the report read like the
// amounts in its lines.
QString Valor(double v) { return FormataValorMascara(v, QStringLiteral("#,##0.00")); }

// The statement's data set lives as long as its report.
class RelatorioExtratoBancario : public TGenerico01 {
public:
    // Takes the address of FormProceda's Tmp connection, so FormProceda must exist before a report
    // is created. The query is a member because the report still reads from it after
    // RelatorioExtrato has returned.
    RelatorioExtratoBancario() : dados(&FormProceda->Tmp) {}
    Consulta dados;
};

}  // namespace

// Builds and wires the widgets but leaves the dates and the account list empty; GeraExtrato fills
// those before the form is shown.
TExtratoBancario::TExtratoBancario(QWidget* pai) : QWidget(pai, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("ExtratoBancario"));
    // Closing the window destroys the object, so it must be created with new and no pointer to it
    // may be used after close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Extratos Bancarios Previsto e Realizado"));
    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral(" Extrato Bancário"), this);
    titulo->setStyleSheet(QStringLiteral("background:#000080;color:white;font-weight:bold;padding:4px"));
    raiz->addWidget(titulo);
    auto* grupos = new QHBoxLayout;
    auto* tipo = new QGroupBox(QStringLiteral(" Tipo de Extrato "), this);
    auto* vt = new QVBoxLayout(tipo);
    Conciliado = new QRadioButton(QStringLiteral("Conciliado"), tipo);
    Realizado = new QRadioButton(QStringLiteral("Realizado e Conciliado"), tipo);
    Futuro = new QRadioButton(QStringLiteral("Futuro"), tipo);
    Conciliado->setObjectName(QStringLiteral("Conciliado"));
    Realizado->setObjectName(QStringLiteral("Realizado"));
    Futuro->setObjectName(QStringLiteral("Futuro"));
    // Radio buttons with the same parent exclude one another. The two group boxes therefore keep
    // the kind and the print order as independent choices, each with one button checked from the
    // start.
    Conciliado->setChecked(true);
    for (QRadioButton* r : {Conciliado, Realizado, Futuro}) vt->addWidget(r);
    auto* ordem = new QGroupBox(QStringLiteral(" Ordem de Impressão "), this);
    auto* vo = new QVBoxLayout(ordem);
    Data = new QRadioButton(QStringLiteral("por Data"), ordem);
    Cheque = new QRadioButton(QStringLiteral("por Número do Cheque"), ordem);
    Data->setObjectName(QStringLiteral("Data"));
    Cheque->setObjectName(QStringLiteral("Cheque"));
    Data->setChecked(true);
    vo->addWidget(Data);
    vo->addWidget(Cheque);
    vo->addStretch();
    grupos->addWidget(tipo);
    grupos->addWidget(ordem);
    raiz->addLayout(grupos);

    auto* g = new QGridLayout;
    ComboConta = new QComboBox(this);
    ComboConta->setObjectName(QStringLiteral("ComboConta"));
    ComboConta->setMaxVisibleItems(14);
    ComboConta->setMinimumWidth(240);
    Inicio = new QLineEdit(this);
    Fim = new QLineEdit(this);
    Inicio->setObjectName(QStringLiteral("Inicio"));
    Fim->setObjectName(QStringLiteral("Fim"));
    for (QLineEdit* e : {Inicio, Fim}) {
        // The mask admits digits only but does not check that they form a date: 99/99/9999 can be
        // typed. An empty field still returns its separators, so its text is never an empty
        // string.
        e->setInputMask(QStringLiteral("99/99/9999"));
        e->setMaximumWidth(110);
    }
    LbInicio = new QLabel(QStringLiteral("Pagmento início"), this);
    LbFim = new QLabel(QStringLiteral("Pagmento fim"), this);
    g->addWidget(new QLabel(QStringLiteral("Conta Corrente"), this), 0, 0, 1, 2);
    g->addWidget(ComboConta, 1, 0, 1, 2);
    g->addWidget(LbInicio, 2, 0);
    g->addWidget(LbFim, 2, 1);
    g->addWidget(Inicio, 3, 0);
    g->addWidget(Fim, 3, 1);
    CkSaldoConciliado = new QCheckBox(QStringLiteral("Saldo anterior conciliado"), this);
    CkSaldoConciliado->setObjectName(QStringLiteral("CkSaldoConciliado"));
    CkSaldoConciliado->setChecked(true);
    g->addWidget(CkSaldoConciliado, 4, 0, 1, 2);
    raiz->addLayout(g);
    ProgressoExtrato = new QProgressBar(this);
    ProgressoExtrato->setObjectName(QStringLiteral("ProgressoExtrato"));
    ProgressoExtrato->setValue(0);
    raiz->addWidget(ProgressoExtrato);
    auto* botoes = new QHBoxLayout;
    BtExecutar = new QPushButton(QStringLiteral("Executar Alt + S"), this);
    BtExecutar->setObjectName(QStringLiteral("BtExecutar"));
    BtCalculadora = new QPushButton(QStringLiteral("Calculadora Alt + T"), this);
    BtCalculadora->setObjectName(QStringLiteral("BtCalculadora"));
    BtSair = new QPushButton(QStringLiteral("Saída ( Esc )"), this);
    BtSair->setObjectName(QStringLiteral("BtSair"));
    botoes->addStretch();
    for (QPushButton* b : {BtExecutar, BtCalculadora, BtSair}) botoes->addWidget(b);
    raiz->addLayout(botoes);

    // The period means due dates for Futuro and payment dates for the other two kinds, and the
    // labels follow that. It hangs on clicked, which a setChecked made from code does not emit, so
    // such a change would leave the labels as they were.
    const auto rotulos = [this] {
        const bool futuro = Futuro->isChecked();
        LbInicio->setText(futuro ? QStringLiteral("Vencimento início") : QStringLiteral("Pagamento início"));
        LbFim->setText(futuro ? QStringLiteral("Vencimento fim") : QStringLiteral("Pagamento fim"));
    };
    for (QRadioButton* r : {Conciliado, Realizado, Futuro}) connect(r, &QRadioButton::clicked, this, rotulos);
    connect(BtExecutar, &QPushButton::clicked, this, [this] {
        // An AbortoSilencioso ends the action here without a further message; other exceptions are
        // passed on.
        try {
            GerarExtrato();
        } catch (const AbortoSilencioso&) {
        }
    });
    connect(BtCalculadora, &QPushButton::clicked, this, [] { AbreCalculadora(QStringLiteral("N")); });
    connect(BtSair, &QPushButton::clicked, this, &QWidget::close);
}

// One letter apart from GerarExtrato: this one prepares and shows the form, the other computes and
// previews. If DataHoje is 17 March 2024, Inicio becomes 01/03/2024 and Fim is that same day, the
// 17th.
void TExtratoBancario::GeraExtrato() {
    Inicio->setText(QStringLiteral("01/") + MesDoisDigitos(DataHoje) + u'/' + AnoQuatroDigitos(DataHoje));
    Fim->setText(DataParaTexto(DataHoje));
    setWindowTitle(QStringLiteral("Extrato Bancário"));
    PreencheCombo(ComboConta, FormProceda->ZelvarRede, QStringLiteral("conta"), QStringLiteral("ClienteConta"),
                  TemDireito(QStringLiteral("cpracessoinvestimento"))
                      ? QStringLiteral(" where ativa<>'N'")
                      : QStringLiteral("where tipo<>'I' and tipo<>'S' and ativa<>'N'"),
                  QString(), true, true);
    // No account is preselected, so a statement cannot be run by accident on the first one in the
    // list.
    ComboConta->setCurrentIndex(-1);
    adjustSize();
    ExibeFormulario(this, false);
}

// Copies the fields as they stand, with no validation. Conciliado is the fallback when neither
// Futuro nor Realizado is checked.
ParametrosExtrato TExtratoBancario::parametros() const {
    ParametrosExtrato p;
    p.tipo = Futuro->isChecked()      ? ParametrosExtrato::Tipo::Futuro
             : Realizado->isChecked() ? ParametrosExtrato::Tipo::Realizado
                                      : ParametrosExtrato::Tipo::Conciliado;
    p.porCheque = Cheque->isChecked();
    // An index of -1 means nothing was chosen and gives an empty account, which GerarExtrato later
    // uses to decide where the focus goes.
    p.conta = ComboConta->currentIndex() < 0 ? QString() : ComboConta->currentText();
    p.inicio = Inicio->text();
    p.fim = Fim->text();
    p.saldoConciliado = CkSaldoConciliado->isChecked();
    return p;
}

// The parameters are read once, so the computation and the report's titles describe the same
// request even if a field changes in between.
bool TExtratoBancario::GerarExtrato() {
    const ParametrosExtrato p = parametros();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ResultadoExtrato r;
    try {
        // The leading :: is needed: inside the class the plain name finds this member and hides
        // the global function.
        r = ::GerarExtrato(p);
    } catch (...) {
        // Override cursors are stacked, so the one set above needs exactly one restore on either
        // way out. Here it is taken off before the exception travels on to whoever reports it.
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    if (!r.gerado) {
        // A refusal only moves the focus: to the account when none was chosen, otherwise to the
        // first date.
        if (p.conta.isEmpty()) ComboConta->setFocus();
        else Inicio->setFocus();
        return false;
    }
    TGenerico01* g = RelatorioExtrato(p, r);
    // Set before the preview starts, to the radio button of the kind being printed.
    ControleFocoRelatorio = Futuro->isChecked() ? static_cast<QWidget*>(Futuro)
                            : Realizado->isChecked() ? static_cast<QWidget*>(Realizado)
                                                     : static_cast<QWidget*>(Conciliado);
    // The header leaves the report to its caller to run or free; it is handed over here and not
    // touched again.
    VisualizarRelatorioFortes(g, g->relatorio, QStringLiteral("N"), true, QStringLiteral("V"), 1, QStringLiteral("N"),
                              QString());
    return true;
}

// Needs extrat already filled for these same parameters, because it computes nothing and only
// reads the table. The report is allocated with new and returned unrun.
TGenerico01* RelatorioExtrato(const ParametrosExtrato& p, const ResultadoExtrato& r) {
    auto* g = new RelatorioExtratoBancario;
    // recno settles ties: two lines of the same day with recno 4 and 9 print in that order, so a
    // reprint does not shuffle them.
    g->dados.setSql(p.porCheque ? QStringLiteral("select * from extrat order by NumeroDocumento, recno")
                                : QStringLiteral("select * from extrat order by data, recno"));
    g->dados.abre();
    g->TituloPrincipal().texto = TituloExtrato(p.tipo);
    g->TituloSecundario().texto = SegundoTituloExtrato(p.conta, r);
    g->TituloTerciario().texto = TerceiroTituloExtrato(p, r);
    // A statement without lines still shows its opening balance.
    g->relatorio.imprimeSeVazio = true;
    if (Variaveis) g->Imagem().imagem = Variaveis->LogoEmpresa;
    g->setConsulta(&g->dados);
    // The place in this list is the number given to Db below, from 1 for Empresa to 9 for Conc.
    // Inserting or moving a column means changing the numbers in the loops that follow. The widths
    // add up to 708.
    DefineColunasListagem(*g, {{"Empresa", 50, "empresa"},
                               {"Data", 50, "Data"},
                               {"Centro Resultado", 90, "CustoPrincipal"},
                               {"Plano de Conta", 110, "CustoSecundario"},
                               {"Histórico", 180, "Historico"},
                               {"Cheque", 58, "NumeroDocumento"},
                               {"Valor", 60, "Valor", "#,##0.00"},
                               {"Saldo", 70, "Saldo", "#,##0.00"},
                               {"Conc.", 40, "Conciliado"}});
    for (int i = 1; i <= 9; ++i) g->Db(i).pontos = 7;
    // Columns 2 and 9 are the date and the Conc. mark; 7 and 8 in the next loop are the two
    // amounts, set to the right so that their decimals line up.
    for (int i : {2, 9}) g->Db(i).alinhamento = Qt::AlignHCenter | Qt::AlignVCenter;
    for (int i : {7, 8}) g->Db(i).alinhamento = Qt::AlignRight | Qt::AlignVCenter;
    // The long texts wrap rather than run into the next column.
    for (int i : {4, 5}) g->Db(i).cresce = true;
    // Two lines of text. The balance with limit adds the account's limit to the closing balance: a
    // limit of 1000 and a balance of -250 give 750 beside a plain balance of -250.
    g->QrMemo1 = {QStringLiteral("Total Entrada: ") + Valor(r.totalEntrada) + QStringLiteral("   Total Saídas: ") +
                      Valor(r.totalSaida),
                  QStringLiteral("Saldo com Limite: ") + Valor(r.limite + r.saldoFinal) + QStringLiteral("   Saldo: ") +
                      Valor(r.saldoFinal)};
    return g;
}

// Receives the keys the focused child did not consume. The Alt shortcuts go through click, so they
// take the same path as the mouse, including the handling of AbortoSilencioso. Enter moves to the
// next field like Tab and does not run the statement.
void TExtratoBancario::keyPressEvent(QKeyEvent* evento) {
    if (evento->modifiers() & Qt::AltModifier) {
        if (evento->key() == Qt::Key_S) { BtExecutar->click(); return; }
        if (evento->key() == Qt::Key_T) { BtCalculadora->click(); return; }
    }
    if (evento->key() == Qt::Key_Escape) { close(); return; }
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) { focusNextChild(); return; }
    QWidget::keyPressEvent(evento);
}
