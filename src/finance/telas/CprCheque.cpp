/*
 * Prints a cheque, a text on its back and a report copy. Executar loads the dialog through Prepara
 * and waits in exec(); the Siga button then looks up the account's print layout, and MontaCheque
 * places the dialog's texts on the print surface. Prepara must come first, since the account,
 * payee, history and date parts it stores are what the later steps print. MontaCopiaCheque stands
 * apart from the dialog: it copies the workstation's marked entries into a temporary table and
 * shows a report over it.
 */
#include "finance/telas/CprCheque.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Dinheiro.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "finance/ChequesContas.h"
#include "finance/OperacoesContas.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Apresentador.h"
#include "printing/telas/ChequeImpressao.h"
#include "printing/telas/ColunasListagem.h"
#include "printing/telas/Genericos.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

// The lines of a text as the box wraps it on screen.
QStringList LinhasVisiveis(QPlainTextEdit* caixa) {
    // The breaks come from the layout of the box, so its width and font decide where the amount in
    // words is divided on paper.
    QStringList linhas;
    for (QTextBlock b = caixa->document()->begin(); b.isValid(); b = b.next()) {
        const QTextLayout* l = b.layout();
        // A paragraph that has not been laid out has no visual lines yet; its whole text is
        // returned as a single line, so nothing is lost.
        if (!l || l->lineCount() == 0) {
            linhas << b.text();
            continue;
        }
        for (int i = 0; i < l->lineCount(); ++i) {
            const QTextLine linha = l->lineAt(i);
            // Line positions count from the start of the paragraph, not of the document, so they
            // are applied to the block's own text. Trimming drops the space left at the break.
            linhas << b.text().mid(linha.textStart(), linha.textLength()).trimmed();
        }
    }
    return linhas;
}

}  // namespace

TFrmCprCheque::TFrmCprCheque(QWidget* pai) : QDialog(pai, Qt::Dialog | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FrmCprCheque"));
    setWindowTitle(QStringLiteral("Cheque"));
    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Emitir Cheque"), this);
    titulo->setStyleSheet(QStringLiteral("background:#000080;color:white;font-weight:bold;padding:4px"));
    raiz->addWidget(titulo);
    auto* painel = new QFrame(this);
    painel->setObjectName(QStringLiteral("PnEmitirCheque"));
    painel->setFrameShape(QFrame::StyledPanel);
    painel->setStyleSheet(QStringLiteral("#PnEmitirCheque{background:#F4F1E0}"));
    auto* g = new QGridLayout(painel);
    NomeConta = new QLabel(painel);
    NomeConta->setObjectName(QStringLiteral("NomeConta"));
    g->addWidget(NomeConta, 0, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Número:"), painel), 0, 2);
    NumeroCheque = new QLineEdit(painel);
    NumeroCheque->setObjectName(QStringLiteral("NumeroCheque"));
    NumeroCheque->setReadOnly(true);
    g->addWidget(NumeroCheque, 0, 3);
    ValorCheque = new QLabel(painel);
    ValorCheque->setObjectName(QStringLiteral("ValorCheque"));
    ValorCheque->setStyleSheet(QStringLiteral("font-weight:bold"));
    g->addWidget(ValorCheque, 0, 4);
    ValorExtenso1 = new QPlainTextEdit(painel);
    ValorExtenso1->setObjectName(QStringLiteral("ValorExtenso1"));
    // The amount in words is derived from the value, so it cannot be edited apart from the
    // figures.
    ValorExtenso1->setReadOnly(true);
    ValorExtenso1->setFixedHeight(56);
    g->addWidget(ValorExtenso1, 1, 0, 1, 5);
    ChequeNominal = new QLineEdit(painel);
    ChequeNominal->setObjectName(QStringLiteral("ChequeNominal"));
    g->addWidget(ChequeNominal, 2, 0, 1, 4);
    CkChequeNominal = new QCheckBox(QStringLiteral("Cheque Nominal"), painel);
    CkChequeNominal->setObjectName(QStringLiteral("CkChequeNominal"));
    g->addWidget(CkChequeNominal, 2, 4);
    g->addWidget(new QLabel(QStringLiteral("Cidade"), painel), 3, 0);
    ChequeCidade = new QLineEdit(painel);
    ChequeCidade->setObjectName(QStringLiteral("ChequeCidade"));
    g->addWidget(ChequeCidade, 3, 1);
    DataCheque = new QLabel(painel);
    DataCheque->setObjectName(QStringLiteral("DataCheque"));
    g->addWidget(DataCheque, 3, 2, 1, 3);
    raiz->addWidget(painel);
    auto* opcoes = new QHBoxLayout;
    CkCheque = new QCheckBox(QStringLiteral("Imprimir Cheque"), this);
    CkCheque->setObjectName(QStringLiteral("CkCheque"));
    // By default just the cheque itself is printed; the back and the copy have to be chosen.
    CkCheque->setChecked(true);
    CkVerso = new QCheckBox(QStringLiteral("Imprimir destino no Verso"), this);
    CkVerso->setObjectName(QStringLiteral("CkVerso"));
    CkCopia = new QCheckBox(QStringLiteral("Imprimir Cópia de Cheque"), this);
    CkCopia->setObjectName(QStringLiteral("CkCopia"));
    for (QCheckBox* c : {CkCheque, CkVerso, CkCopia}) opcoes->addWidget(c);
    raiz->addLayout(opcoes);
    auto* botoes = new QHBoxLayout;
    ConfigurarCheque = new QPushButton(QStringLiteral("Configurar Impressão Cheque"), this);
    ConfigurarCheque->setObjectName(QStringLiteral("ConfigurarCheque"));
    SigaImprimirCheque = new QPushButton(QStringLiteral("Siga"), this);
    SigaImprimirCheque->setObjectName(QStringLiteral("SigaImprimirCheque"));
    SigaImprimirCheque->setToolTip(QStringLiteral("Executar"));
    SaidaEmitirCheque = new QPushButton(QStringLiteral("Esc"), this);
    SaidaEmitirCheque->setObjectName(QStringLiteral("SaidaEmitirCheque"));
    SaidaEmitirCheque->setToolTip(QStringLiteral("Saída"));
    botoes->addWidget(ConfigurarCheque);
    botoes->addStretch();
    botoes->addWidget(SigaImprimirCheque);
    botoes->addWidget(SaidaEmitirCheque);
    raiz->addLayout(botoes);

    // The city of the general settings is a starting value that the user may change before
    // printing.
    ChequeCidade->setText(ValorSql(QStringLiteral("select cidadeempresa from configgeral limit 0,1")));
    // The payee line stays blank until the box is ticked. Ticking copies the payee given to
    // Prepara over whatever was typed, and unticking clears the line; what the line holds at
    // printing time is what gets printed.
    connect(CkChequeNominal, &QCheckBox::toggled, this, [this](bool ligado) { ChequeNominal->setText(ligado ? favorecido_ : QString()); });
    connect(SigaImprimirCheque, &QPushButton::clicked, this, [this] {
        // A silent abort leaves the dialog open so that the user can try again.
        try {
            SigaImprimirChequeClick();
        } catch (const AbortoSilencioso&) {
        }
    });
    connect(SaidaEmitirCheque, &QPushButton::clicked, this, &QDialog::reject);
    // The layout editor belongs to the printing screens; reached through the registry.
    connect(ConfigurarCheque, &QPushButton::clicked, this, [this] {
        QString banco, erro;
        // The call is made for the bank it returns in banco. Its layout and error text are not
        // used, so the editor can be opened for an account that has no layout yet.
        Cheques::LayoutDaConta(conta_, &erro, &banco);
        QWidget* f = CriaFormulario(QStringLiteral("TDefineCheque"));
        ChamaEntrada(f, QStringLiteral("TDefineCheque"), PedidoEntrada{QStringLiteral("MostraConfiguracaoCheque"), {banco}, true});
    });
}

void TFrmCprCheque::Prepara(const QString& conta, const QString& data, const QString& historico, const QString& numero,
                            const QString& favorecido, double valor) {
    // These copies outlive the call because the buttons need them later: the account for the
    // layout, the payee for the check box and the history for the back.
    conta_ = conta;
    favorecido_ = favorecido;
    historico_ = historico;
    NomeConta->setText(conta);
    ValorCheque->setText(Cheques::TextoValor(valor));
    // Figures and words are both produced from the same valor, so they cannot disagree.
    ValorExtenso1->setPlainText(Cheques::TextoExtenso(valor));
    NumeroCheque->setText(numero);
    // The first ten characters are enough, which drops a time part: "05/03/2024 10:30" is read as
    // 05/03/2024. A text in another format gives an invalid date, which is passed on to the
    // helpers below.
    const QDate d = QDate::fromString(data.left(10), QStringLiteral("dd/MM/yyyy"));
    dia_ = DiaDoisDigitos(d);
    mes_ = MesExtenso(d);
    ano_ = AnoQuatroDigitos(d);
    DataCheque->setText(Cheques::TextoData(d));
    // Resizing comes last because the new texts change the room needed, and the width of the box
    // influences how the amount in words wraps.
    adjustSize();
}

// The unnamed parameters, the third, fifth, sixth and eighth, are accepted but have no effect
// here. The result tells whether the cheque itself was sent to print; printing just the back or
// the copy leaves impresso_ untouched.
bool TFrmCprCheque::Executar(const QString& conta, const QString& data, const QString&, const QString& historico, const QString&,
                             const QString&, const QString& numero, const QString&, const QString& favorecido, double valor) {
    Prepara(conta, data, historico, numero, favorecido, valor);
    exec();
    return impresso_;
}

bool TFrmCprCheque::SigaImprimirChequeClick() {
    QString erro;
    // The layout is required before any of the options is looked at, so without one neither the
    // back nor the copy is made. The reason is shown and the dialog stays open.
    const auto layout = Cheques::LayoutDaConta(conta_, &erro);
    if (layout.isEmpty()) {
        Mensagem(erro, QStringLiteral("Atenção"));
        ValorExtenso1->setFocus();
        return false;
    }
    if (CkCheque->isChecked()) {
        TChequeImpressao superficie;
        MontaCheque(superficie, layout);
        superficie.imprime(this);
        impresso_ = true;
    }
    // The question is asked only when the box is ticked, and gives the user time to turn the
    // paper. An answer other than SIM skips the back, while the copy and the closing still follow.
    if (CkVerso->isChecked() &&
        Mensagem(QStringLiteral("Vire o Cheque para eu Imprimir no Verso. Posso Imprimir ?"), QStringLiteral("Responda-me..."), QStringLiteral("?")) ==
            u"SIM") {
        TChequeImpressao verso;
        // The back has its own surface, and the fields of the front are emptied on it so that they
        // do not print behind the history.
        for (const char* c : {"Valor", "ValorExtenso1", "ValorExtenso2", "Nominal", "Cidade", "Dia", "Mes", "Ano"})
            verso.item(QString::fromUtf8(c)).texto.clear();
        // The history is indented by eight blanks, one plus seven, as the single line of the back.
        verso.ValorExtenso = {QStringLiteral(" ") + QString(7, u' ') + historico_};
        // Places the line at a top of 54 and a left of 0, instead of the position the account's
        // layout gives for the front.
        verso.posiciona(QStringLiteral("ValorExtenso1"), 3 * 18, 0);
        verso.imprime(this, QStringLiteral("P"));
    }
    // The cheque stands; a copy that could not be made has been told.
    if (CkCopia->isChecked())
        static_cast<void>(MontaCopiaCheque(NumeroCheque->text(), ValorCheque->text(), ChequeNominal->text(), conta_));
    accept();
    return true;
}

void TFrmCprCheque::MontaCheque(TChequeImpressao& superficie, const QHash<QString, Cheques::Posicao>& layout) {
    superficie.item(QStringLiteral("Valor")).texto = ValorCheque->text();
    // The amount is divided on paper as the box shows it, so the lines are read from the screen
    // and not wrapped anew.
    superficie.ValorExtenso = LinhasVisiveis(ValorExtenso1);
    superficie.item(QStringLiteral("ValorExtenso1")).texto = superficie.ValorExtenso.value(0);
    // value() returns an empty text for a missing index, so an amount that fits on one line leaves
    // the second item blank. A third line would stay in the list without an item of its own.
    superficie.item(QStringLiteral("ValorExtenso2")).texto = superficie.ValorExtenso.value(1);
    superficie.item(QStringLiteral("Nominal")).texto = ChequeNominal->text();
    superficie.item(QStringLiteral("Cidade")).texto = ChequeCidade->text();
    superficie.item(QStringLiteral("Dia")).texto = dia_;
    superficie.item(QStringLiteral("Mes")).texto = mes_;
    superficie.item(QStringLiteral("Ano")).texto = ano_;
    // Pairs each item of the surface with its key in the layout. The names differ for the amount
    // in words: ValorExtenso1 uses the position Extenso and ValorExtenso2 uses Extenso2.
    const struct { const char* componente; const char* posicao; } itens[] = {
        {"Valor", "Valor"}, {"ValorExtenso1", "Extenso"}, {"ValorExtenso2", "Extenso2"}, {"Nominal", "Nominal"},
        {"Cidade", "Cidade"}, {"Dia", "Dia"}, {"Mes", "Mes"}, {"Ano", "Ano"}};
    for (const auto& i : itens) {
        // A key absent from the layout yields a default-constructed position rather than an error.
        const Cheques::Posicao p = layout.value(QString::fromUtf8(i.posicao));
        superficie.posiciona(QString::fromUtf8(i.componente), p.topo, p.esquerda);
    }
}

// Builds the copy from the marked entries and not from the cheque dialog; the four parameters feed
// the heading, and a single entry overrides them. Returns false when the temporary table cannot be
// cleared, written or opened, and no report is shown then.
bool MontaCopiaCheque(const QString& numero, const QString& valorCheque, const QString& favorecido,
                      const QString& conta) {
    Conexao& tmp = FormProceda->Tmp;
    // Clearing comes first so that the lines of an earlier copy do not mix with this one.
    if (!LimpaTabelaTmp(QStringLiteral("recpagtp"), QStringLiteral("tmp"))) return false;  // told
    Consulta q(&FormProceda->ZelvarRede);
    int linhas = 0;
    for (const QString& marca : Contas::MarcasEstacao()) {
        if (!AbreSql(q, FormProceda->ZelvarRede, QStringLiteral("select * from recpag where recno=") + Aspas(marca), false) ||
            q.vazio())
            continue;
        // The value paid goes into the copy when there is one, otherwise the expected one: with
        // ValorReal 0 and ValorPrevisto 150, the line shows 150. Both cases are stored in the
        // valorprevisto column of the temporary table.
        const double real = q.campo(u"ValorReal").comoReal();
        // A line left out would make the copy lie about what the cheque paid.
        const bool escrita = tmp.executa(
            QStringLiteral(
                "insert into recpagtp (valorprevisto,historico,cliente,documento,custoprincipal,custosecundario,"
                "numerodocumento,nf,clienteconta) values (") +
            QStringList{Aspas(FloatSql(real > 0 ? real : q.campo(u"ValorPrevisto").comoReal())),
                        Aspas(q.campo(u"historico").comoTexto()), Aspas(q.campo(u"cliente").comoTexto()),
                        Aspas(q.campo(u"documento").comoTexto()), Aspas(q.campo(u"custoprincipal").comoTexto()),
                        Aspas(q.campo(u"custosecundario").comoTexto()), Aspas(q.campo(u"numerodocumento").comoTexto()),
                        Aspas(q.campo(u"nf").comoTexto()), Aspas(q.campo(u"clienteconta").comoTexto())}
                .join(u',') +
            u')');
        // The first failed write ends the copy with the database's message. Lines already written
        // stay in the temporary table until the next call clears it.
        if (!escrita) {
            Mensagem(tmp.erro().mensagem, QStringLiteral("Atenção"));
            return false;
        }
        // Counts the lines really written, which decides below where the heading gets its data.
        ++linhas;
    }
    Consulta copia(&tmp);
    if (!AbreSql(copia, tmp, QStringLiteral("select * from recpagtp"), false)) return false;
    // The heading starts from the caller's values. Asterisks are removed from the amount, so
    // "**150,00**" becomes 150,00 after the currency.
    QString n = numero, valor = FormProceda->Moeda + u' ' + QString(valorCheque).remove(u'*').trimmed(), nome = favorecido, c = conta;
    // With a single entry the number, value, payee and account in the heading come from that
    // entry. With two or more no single line speaks for the cheque, so the caller's values stay,
    // as they do when no line was written.
    if (linhas < 2 && !copia.vazio()) {
        copia.primeiro();
        n = copia.campo(u"numerodocumento").comoTexto();
        valor = FormProceda->Moeda + u' ' + Dinheiro::deDouble(copia.campo(u"valorprevisto").comoReal()).texto(2);
        nome = copia.campo(u"cliente").comoTexto();
        c = copia.campo(u"clienteconta").comoTexto();
    }
    auto* g = new TGenerico01;
    g->TituloPrincipal().texto = QStringLiteral("Cópia de Cheque");
    g->TituloSecundario().texto = FormProceda->NomeEmpresa;
    g->TituloTerciario().texto = QStringLiteral("Emissão:") + DataHoje.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("  Usuário:") +
                                 UsuarioLogado + QStringLiteral(" Número Cheque:") + n + QStringLiteral("  Valor:") + valor +
                                 QStringLiteral("  Conta:") + c + QStringLiteral("Favorecido:") + nome;
    g->TituloTerciario().negrito = true;
    // The report gets a pointer to a query that lives in this function, so it has to finish
    // reading before the function returns.
    g->setConsulta(&copia);
    g->MbDetalhadaHint = QStringLiteral("historico");
    // The signature column is bound to endereco, which the insert above does not write, so no data
    // of the entry appears there.
    DefineColunasListagem(*g, {{"Valor ", 80, "valorprevisto", "#,##0.00"},
                               {"Documento", 120, "documento"},
                               {"NF", 40, "nf"},
                               {"Fornecedor", 150, "cliente"},
                               {"Centro de Resultado", 120, "custoprincipal"},
                               {"Plano de Contas", 120, "CustoSecundario"},
                               {"Assinatura", 80, "endereco"}});
    // The currency is appended once the columns are defined, because that step sets the labels;
    // the title "Valor " ends in a blank to receive it.
    g->Lb(1).texto += FormProceda->Moeda;
    VisualizarRelatorioFortes(g, g->relatorio, QStringLiteral("N"), true, QStringLiteral("V"), 1, QStringLiteral("N"), QString());
    return true;
}
