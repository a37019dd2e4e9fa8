/*
 * Builds the receipt dialog and the promissory notes, and registers both with the rest of the
 * program. For a receipt, prepara identifies the party, takes the marked entries and fills the
 * amount fields; Recalcular turns those fields into a total and a sentence; Emite records the
 * receipt first and then hands its texts to the report template as a one-row select. The amounts
 * live in the edit fields as text, and entradas_, hoje_, fornecedor_ and bloqueado_ carry the rest
 * between the steps, so prepara must succeed before the others mean anything. Notes go from
 * database rows to NotaPromissoria records and then to one SQL statement the template reads.
 */
#include "printing/telas/ReciboNovo.h"

#include "common/telas/ImpressaoRelatorio.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Dinheiro.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Numeros.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "movement/FinanceiroMovimento.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/report/Modelo.h"
#include "platform/report/Relatorio.h"
#include "platform/sys/MascaraNumerica.h"
#include "formularios/RegistroFormularios.h"
#include "printing/Contratos.h"
#include "printing/DadosRelatorio.h"
#include "printing/telas/Executores.h"
#include "common/Sessao.h"
#include "common/telas/Calculadora.h"
#include "core/Direitos.h"
#include "core/Impressoras.h"
#include "core/Variaveis.h"
#include "platform/ui/Formularios.h"
#include "schema/CarregaConfiguracao.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The program's working date wins over the machine's clock, which serves just when DataHoje is not
// set.
QDate Hoje() { return DataHoje.isValid() ? DataHoje : QDate::currentDate(); }

// Field amounts are written in this form and later read back from the text, so what is summed is
// the two-decimal figure on the screen, not the unrounded result behind it.
QString Valor(double v) { return FormataValorMascara(v, QStringLiteral("#,##0.00")); }

QLineEdit* Edicao(QWidget* pai, const char* nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(120);
    return e;
}

QLabel* Rotulo(QWidget* pai, const char* nome, const QString& texto = QString()) {
    auto* l = new QLabel(texto, pai);
    l->setObjectName(QLatin1String(nome));
    return l;
}

// Read-only rather than disabled: the user cannot type, but setText still works, which is how
// Recalcular keeps updating the locked RcTotal. Nothing here unlocks a field again, so a locked
// dialog stays locked until it is destroyed.
void Trava(QLineEdit* e) {
    e->setReadOnly(true);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, QColor(192, 192, 192));
    e->setPalette(p);
}

// Any key or mouse movement on the receipt is activity: the idle film waits again.
void ReiniciaFilme() {
    // Variaveis may not exist yet, and a timer that is switched off must not be started by mere
    // activity, hence both tests.
    if (Variaveis && Variaveis->TempoFilme.enabled()) ReiniciaTimer(Variaveis->TempoFilme);
}

}  // namespace

// Creates and wires the widgets without touching the database; the data arrives in prepara.
// FormProceda may still be null here, whereas prepara and Emite dereference it.
TReciboNovo::TReciboNovo(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("ReciboNovo"));
    setWindowTitle(QStringLiteral("Emitir Recibo"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* raiz = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    const auto botao = [this, barra](const char* nome, const QString& texto, const QString& dica) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        b->setToolTip(dica);
        // Push buttons in a QDialog are auto-default, so Enter could press one of them. Enter is
        // meant to walk through the fields here (see eventFilter), and a stray press would emit
        // the receipt.
        b->setAutoDefault(false);
        barra->addWidget(b);
        return b;
    };
    BtPreview = botao("BtPreview", QStringLiteral("&Preview"), QStringLiteral("Emita Recibo"));
    BtImprimir = botao("BtImprimir", QStringLiteral("&Imprimir"), QStringLiteral("Imprimir Recibo"));
    BtRecalcular = botao("BtRecalcular", QStringLiteral("&Recalcular"), QStringLiteral("Recalcular Valor"));
    BtTotal = botao("BtTotal", QStringLiteral("&Total"), QStringLiteral("Calculadora"));
    BtSair = botao("BtSair", QStringLiteral("Esc"), QStringLiteral("Saída"));
    barra->addStretch();
    raiz->addLayout(barra);

    // The receipt's head: logo, company address, the amount.
    auto* cabeca = new QHBoxLayout;
    RcImagem = Rotulo(this, "RcImagem");
    RcImagem->setFixedSize(140, 70);
    RcImagem->setScaledContents(true);
    RcRodape = Rotulo(this, "RcRodape");
    RcValor = Rotulo(this, "RcValor");
    QFont grande = RcValor->font();
    grande.setPointSize(grande.pointSize() + 4);
    grande.setBold(true);
    RcValor->setFont(grande);
    cabeca->addWidget(RcImagem);
    cabeca->addWidget(RcRodape, 1);
    cabeca->addWidget(new QLabel(QStringLiteral(" Valor Base "), this));
    cabeca->addWidget(RcValor);
    raiz->addLayout(cabeca);
    auto* docs = new QHBoxLayout;
    RcNumero = Rotulo(this, "RcNumero");
    RcNotaFiscal = Rotulo(this, "RcNotaFiscal");
    docs->addWidget(new QLabel(QStringLiteral(" Documento "), this));
    docs->addWidget(RcNumero, 1);
    docs->addWidget(new QLabel(QStringLiteral("Nota Fiscal "), this));
    docs->addWidget(RcNotaFiscal, 1);
    raiz->addLayout(docs);

    // The amounts.
    auto* grade = new QGridLayout;
    RcPrincipal = Edicao(this, "RcPrincipal");
    EdMulta = Edicao(this, "EdMulta");
    RcMulta = Edicao(this, "RcMulta");
    EdJuros = Edicao(this, "EdJuros");
    RcJuros = Edicao(this, "RcJuros");
    RcTaxas = Edicao(this, "RcTaxas");
    RcOutros = Edicao(this, "RcOutros");
    RcProtesto = Edicao(this, "RcProtesto");
    RcTotal = Edicao(this, "RcTotal");
    Trava(RcTotal);
    const QString moeda = FormProceda ? FormProceda->Moeda : QStringLiteral("R$");
    int linha = 0;
    // Adds one grid row per call and advances `linha`, which it holds by reference, so the order
    // of the calls below is the order on screen. A null `pc` leaves the percentage column empty.
    const auto valorLinha = [&](const QString& rotulo, QLineEdit* pc, QLineEdit* v) {
        grade->addWidget(new QLabel(rotulo, this), linha, 0);
        if (pc) grade->addWidget(pc, linha, 1);
        grade->addWidget(new QLabel(moeda, this), linha, 2);
        grade->addWidget(v, linha, 3);
        ++linha;
    };
    valorLinha(QStringLiteral("Principal"), nullptr, RcPrincipal);
    valorLinha(QStringLiteral("% Multa"), EdMulta, RcMulta);
    valorLinha(QStringLiteral("% Juros"), EdJuros, RcJuros);
    valorLinha(QStringLiteral("Tx de Serviços"), nullptr, RcTaxas);
    valorLinha(QStringLiteral("Outros"), nullptr, RcOutros);
    valorLinha(QStringLiteral("Protesto / Custas"), nullptr, RcProtesto);
    valorLinha(QStringLiteral("Total Geral"), nullptr, RcTotal);
    grade->setColumnStretch(4, 1);
    raiz->addLayout(grade);

    RcCorpo = new QPlainTextEdit(this);
    RcCorpo->setObjectName(QStringLiteral("RcCorpo"));
    RcCorpo->setMinimumHeight(110);
    raiz->addWidget(RcCorpo, 1);
    auto* cheque = new QHBoxLayout;
    RcCheque = new QLineEdit(this);
    RcCheque->setObjectName(QStringLiteral("RcCheque"));
    cheque->addWidget(new QLabel(QStringLiteral("Ocorrendo devolução do cheque "), this));
    cheque->addWidget(RcCheque, 1);
    cheque->addWidget(new QLabel(QStringLiteral("Faça a presente quitação Totalmente nula."), this));
    raiz->addLayout(cheque);
    RcData = Rotulo(this, "RcData");
    RcData->setAlignment(Qt::AlignRight);
    raiz->addWidget(RcData);
    CkBaixaAutomatica = new QCheckBox(QStringLiteral("Dar Baixa Automaticamente"), this);
    CkBaixaAutomatica->setObjectName(QStringLiteral("CkBaixaAutomatica"));
    CkDadosCliente = new QCheckBox(QStringLiteral("Colocar no Recibo dados Completos do Cliente"), this);
    CkDadosCliente->setObjectName(QStringLiteral("CkDadosCliente"));
    auto* caixas = new QHBoxLayout;
    caixas->addWidget(CkBaixaAutomatica);
    caixas->addWidget(CkDadosCliente);
    caixas->addStretch();
    raiz->addLayout(caixas);

    // RcPrincipal and RcCheque stay outside the filter: the first is locked by prepara, and the
    // second holds free text, where a typed point must remain a point.
    for (QLineEdit* e : {EdMulta, EdJuros, RcMulta, RcJuros, RcTaxas, RcOutros, RcProtesto}) e->installEventFilter(this);
    // Leaving an amount first rewrites it in the standard form and then sums, so the total is
    // built from the text the user sees. setText does not emit editingFinished, so this cannot
    // call itself.
    for (QLineEdit* e : {RcMulta, RcJuros, RcTaxas, RcOutros, RcProtesto})
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            escreve(e, valor(e));
            Recalcular();
        });
    // The two percentage handlers rewrite RcMulta or RcJuros but not the total, which follows at
    // the next Recalcular; Emite runs one before it saves.
    connect(EdMulta, &QLineEdit::editingFinished, this, [this] { SaiMulta(); });
    connect(EdJuros, &QLineEdit::editingFinished, this, [this] { SaiJuros(); });
    connect(BtRecalcular, &QPushButton::clicked, this, [this] { Recalcular(); });
    connect(BtPreview, &QPushButton::clicked, this, [this] { Emite(false); });
    connect(BtImprimir, &QPushButton::clicked, this, [this] { Emite(true); });
    connect(BtTotal, &QPushButton::clicked, this, [] { AbreCalculadora(QStringLiteral("N")); });
    connect(BtSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(CkDadosCliente, &QCheckBox::toggled, this, [this] { Recalcular(); });
    // Emite prints through this callable, so the output step can be replaced without changing
    // Emite. The default sends a single copy's request to the report executor with RcTaxas as the
    // related control.
    executa = [this](const QString& modelo, const QString& titulo, const QString& modo) {
        return ImprimeFastReport(modelo, titulo, QString(), QString(), RcTaxas, modo, QString(), 1);
    };
    AjustaForm(this);
}

double TReciboNovo::valor(const QLineEdit* e) const { return TextoParaFloat(e->text()); }

void TReciboNovo::escreve(QLineEdit* e, double v) { e->setText(Valor(v)); }

// Loads everything the dialog shows for one party and returns false, after an error message, when
// the party is not registered. The order matters: the percentages and hoje_ are set before the
// charges are calculated from them, and the final Recalcular needs entradas_ and all the amounts
// in place.
bool TReciboNovo::prepara(const QString& nome, const QString& tipo) {
    ReciboNome = nome;
    ReciboTipo = tipo;
    // The charges shown and those written at the settlement count to the same day.
    hoje_ = Hoje();
    ReciboDocumento.clear();
    ReciboVarios = false;
    CkBaixaAutomatica->setChecked(false);
    escreve(EdMulta, ConfigGlobal.MultaAtraso);
    EdJuros->setText(FormataValorMascara(ConfigGlobal.JurosMora, QStringLiteral("#,##0.000")));
    // Types 1, 3, 5 and 6 are the supplier or employee side. The length test is needed because
    // contains() also accepts an empty string and longer pieces: " 3 " is trimmed to "3" and
    // matches, "2" does not, and without the test an empty type or "13" would count as a supplier.
    fornecedor_ = tipo.trimmed().size() == 1 && QStringLiteral("1356").contains(tipo.trimmed());
    Conexao& rede = FormProceda->ZelvarRede;
    // The CPF is chosen when something is left of it after SoNumeros; otherwise the line is
    // labelled CNPJ, even if `cgc` is blank. The text keeps the stored formatting, since the
    // stripped form serves only the test.
    const auto documento = [](const QString& cpf, const QString& cgc) {
        return SoNumeros(cpf).trimmed().isEmpty() ? QStringLiteral("CNPJ:") + cgc : QStringLiteral("CPF:") + cpf;
    };
    if (!fornecedor_) {
        setWindowTitle(QStringLiteral("Emitir Recibo Para Cliente"));
        Consulta c(&rede);
        if (!AbreSql(c, rede, QStringLiteral("select recno,cpf,cgc from cliente where Fantasia=") + Aspas(nome)) || c.vazio()) {
            Erro(UsuarioLogado + QStringLiteral(", Cliente [") + nome + QStringLiteral("] não Cadastrado, use F3 para Pesquisar Clientes. ") +
                 QStringLiteral("É necessário que o Cliente Esteja Cadastrado para emissão do Recibo."));
            return false;
        }
        ReciboDocumento = documento(c.campo(u"cpf").comoTexto(), c.campo(u"cgc").comoTexto());
        // Without this right the box is disabled, and Emite checks the enabled state again before
        // it asks for the settlement.
        CkBaixaAutomatica->setEnabled(TemDireito(QStringLiteral("recibobaixafinanceiro")));
    } else {
        setWindowTitle(QStringLiteral("Emitir Recibo Para Fornecedor / Funcionário"));
        // Hiding is just for the eye; blocoCliente and Emite test fornecedor_ themselves, so
        // neither option takes effect for a supplier.
        CkBaixaAutomatica->hide();
        CkDadosCliente->hide();
        Consulta f(&rede);
        Consulta v(&rede);
        // The name is looked up among the suppliers first and then among the sellers, so a
        // supplier wins when both tables hold it. The seller query brings a CPF alone, which is
        // why it does not go through `documento`.
        if (AbreSql(f, rede, QStringLiteral("select cpf,cgc from fornec where Fantasia=") + Aspas(nome)) && !f.vazio()) {
            ReciboDocumento = documento(f.campo(u"cpf").comoTexto(), f.campo(u"cgc").comoTexto());
        } else if (AbreSql(v, rede, QStringLiteral("select cpf from vendedor where nome=") + Aspas(nome)) && !v.vazio()) {
            ReciboDocumento = QStringLiteral("CPF:") + v.campo(u"cpf").comoTexto();
        } else {
            Erro(UsuarioLogado + QStringLiteral(", Fornecedor / Funcionário [") + nome +
                 QStringLiteral("] não Cadastrado, use tecla de atalho para Pesquisar. ") +
                 QStringLiteral("É necessário que esteja cadastrado para emissão do Recibo."));
            return false;
        }
    }
    // The receipt covers the entries marked at this moment. With none marked the dialog still
    // opens, and the code below falls back to a blank entry instead of reading back() of an empty
    // vector.
    entradas_ = ReciboFinanceiro::Marcadas();
    ReciboVarios = entradas_.size() > 1;
    // Reads the percentages from the fields, so it must come after they were filled from the
    // configuration. The multa and juros it returns are starting values that SaiMulta and SaiJuros
    // may replace.
    const ReciboFinanceiro::Encargos enc =
        ReciboFinanceiro::Calcula(entradas_, valor(EdMulta), valor(EdJuros), hoje_);
    bloqueado_ = enc.bloqueado;
    principal_ = enc.principal;
    escreve(RcPrincipal, principal_);
    escreve(RcMulta, enc.multa);
    escreve(RcJuros, enc.juros);
    for (QLineEdit* e : {RcTaxas, RcOutros, RcProtesto}) escreve(e, 0);
    Trava(RcPrincipal);
    // A blocked receipt keeps the amounts just calculated; the matching tests in SaiMulta and
    // SaiJuros stop a field exit from recomputing them. RcCheque is not locked.
    if (bloqueado_)
        for (QLineEdit* e : {EdMulta, EdJuros, RcTaxas, RcMulta, RcJuros, RcOutros, RcProtesto}) Trava(e);

    // With several marked entries the last one speaks for the receipt: its document, invoice,
    // cheque number and company are shown, and Recalcular takes its history.
    const ReciboFinanceiro::Entrada ultima = entradas_.empty() ? ReciboFinanceiro::Entrada() : entradas_.back();
    // The general logo is the default. The entry's company replaces it only if its stored bytes
    // decode as an image, so a missing or unreadable picture leaves the default in place.
    QImage logo = Variaveis ? Variaveis->LogoEmpresa : QImage();
    if (!ultima.empresa.isEmpty()) {
        Consulta e(&rede);
        if (AbreSql(e, rede, QStringLiteral("select logomarca from empresa where Descricao=") + Aspas(ultima.empresa)) && !e.vazio()) {
            QImage propria;
            if (propria.loadFromData(e.campo(0).comoBytes())) logo = propria;
        }
    }
    RcImagem->setPixmap(QPixmap::fromImage(logo));
    RcRodape->setText(FormProceda->EnderecoEmpresa2 + u'\n' + FormProceda->EnderecoEmpresa1);
    RcData->setText(FormProceda->CidadePadrao + QStringLiteral(", ") + DataExtenso(hoje_));
    RcNumero->setText(ultima.documento);
    RcNotaFiscal->setText(ultima.nf);
    RcCheque->setText(ultima.numeroDocumento);
    escreve(RcTotal, principal_);
    // RcValor keeps showing the principal beside its "Valor Base" caption while RcTotal follows
    // the charges. On the printed receipt the column of the same name carries the total instead.
    RcValor->setText(FormProceda->Moeda + u' ' + Valor(principal_));
    Recalcular();
    return true;
}

// Returns true when the dialog was shown, whether or not a receipt was emitted. On failure close()
// also disposes of a dialog created with WA_DeleteOnClose, as the registered callers do.
bool TReciboNovo::MontaRecibo(const QString& nome, const QString& tipo) {
    if (!prepara(nome, tipo)) {
        close();
        return false;
    }
    RcTaxas->setFocus();
    // With WA_DeleteOnClose set, exec() destroys the dialog before it returns. No member may be
    // used after this call, so the result is a plain constant.
    exec();
    return true;
}

// Returns the customer's address and telephone lines, or an empty string when the box is off, the
// party is a supplier or the customer cannot be read. It queries the database at each call, and so
// at each Recalcular with the box ticked.
QString TReciboNovo::blocoCliente() const {
    if (!CkDadosCliente->isChecked() || fornecedor_ || !FormProceda) return QString();
    Consulta c(&FormProceda->ZelvarRede);
    if (!AbreSql(c, FormProceda->ZelvarRede,
                 QStringLiteral("select nome,endereco,bairro,foneresidencial,fonecomercial,enderecocob,bairrocob from cliente where Fantasia=") +
                     Aspas(ReciboNome)) ||
        c.vazio())
        return QString();
    const auto t = [&c](const char* n) { return c.campo(QString::fromLatin1(n)).comoTexto(); };
    // The empty first item puts a blank line before the block: one address gives "",
    // "Endereço:...", "Bairro:...". If every column is blank the list holds just that item, the
    // join is empty, and Recalcular leaves the block out.
    QStringList l{QString()};
    if (!t("endereco").trimmed().isEmpty()) l << QStringLiteral("Endereço:") + t("endereco") << QStringLiteral("Bairro:") + t("bairro");
    if (!t("enderecocob").trimmed().isEmpty())
        l << QStringLiteral("Nome :") + t("nome") << QStringLiteral("Endereço:") + t("enderecocob") + QStringLiteral(" Bairro:") + t("bairrocob");
    if (!t("foneresidencial").trimmed().isEmpty()) l << QStringLiteral("Tel. Res:") + t("foneresidencial");
    if (!t("fonecomercial").trimmed().isEmpty()) l << QStringLiteral("Tel. Com:") + t("fonecomercial");
    return l.join(u'\n');
}

// Sums the six amount fields and rewrites the whole body, so figure, words and total always belong
// together. With a principal of 100,00, multa of 2,00 and juros of 1,50 the total becomes 103,50
// and the sentence names the same value.
void TReciboNovo::Recalcular() {
    const double total = valor(RcPrincipal) + valor(RcMulta) + valor(RcJuros) + valor(RcTaxas) + valor(RcOutros) + valor(RcProtesto);
    escreve(RcTotal, total);
    const ReciboFinanceiro::Entrada ultima = entradas_.empty() ? ReciboFinanceiro::Entrada() : entradas_.back();
    const QString moeda = FormProceda ? FormProceda->Moeda : QStringLiteral("R$");
    // The sum of doubles may carry a tiny binary remainder, so it is rounded to cents before being
    // spelled out and the words agree with the two-decimal figure.
    const QString importancia = QStringLiteral(" a importância de ") + moeda + u' ' + Valor(total) + QStringLiteral(" (") +
                                ValorPorExtenso(Arredonda2(total)) + QStringLiteral(") referente a ") + ultima.historico + u'.';
    QStringList texto;
    // The customer's block goes once, before the sentence, also on the printed receipt.
    const QString bloco = blocoCliente();
    if (!bloco.isEmpty()) texto << bloco;
    // The speaker changes with the side: a supplier or employee declares having received from the
    // company, under the name in the last entry, while for a customer the company declares having
    // received from ReciboNome.
    texto << (fornecedor_ ? QStringLiteral("Eu, ") + ultima.cliente + QStringLiteral(", Recebi de ") +
                                (FormProceda ? FormProceda->NomeEmpresa : QString()) + importancia
                          : QStringLiteral("Recebemos de ") + ReciboNome + importancia);
    RcCorpo->setPlainText(texto.join(u'\n'));
}

// Turns the percentage into an amount over the principal: 2% of 150,00 writes 3,00. A blocked
// receipt returns at once and keeps the calculated amount.
void TReciboNovo::SaiMulta() {
    if (bloqueado_) return;
    escreve(EdMulta, valor(EdMulta));
    escreve(RcMulta, valor(EdMulta) * valor(RcPrincipal) / 100.0);
}

void TReciboNovo::SaiJuros() {
    if (bloqueado_) return;
    const double pc = valor(EdJuros);
    const QDate hoje = hoje_;
    // A single overdue entry is charged by the day on its expected value after ValorComTaxa: 0,1%
    // on 200,00 for 10 days gives 0,1 * 200 * 10 / 100 = 2,00.
    if (entradas_.size() == 1 && pc > 0 && entradas_[0].vencimento.isValid() && entradas_[0].vencimento < hoje) {
        const ReciboFinanceiro::Entrada& e = entradas_[0];
        escreve(RcJuros, pc * ReciboFinanceiro::ValorComTaxa(e, e.valorPrevisto) * double(e.vencimento.daysTo(hoje)) / 100.0);
    } else if (entradas_.size() != 1 || !entradas_[0].vencimento.isValid() || entradas_[0].vencimento >= hoje) {
        escreve(RcJuros, pc * valor(RcPrincipal) / 100.0);
    }
}

// Records the receipt and then shows or prints it; preview and print differ only in the printer
// choice and the mode passed on. Returns false with the dialog still open if recording fails.
// Later results close the dialog, and the return value tells whether the report ran.
bool TReciboNovo::Emite(bool imprimir) {
    Recalcular();
    QString corpo = RcCorpo->toPlainText();
    // The CPF or CNPJ line is added to this copy and not to RcCorpo, so emitting again after a
    // failed save does not repeat it.
    corpo += u'\n' + ReciboDocumento;
    const QDate hoje = hoje_;
    // One entry prints its own payment date; several, or none, have no single date to print, so
    // the receipt's day is used.
    const QString pagamento =
        QStringLiteral("Pagamento:") + (entradas_.size() == 1 ? DataParaTexto(entradas_[0].pagamento) : DataParaTexto(hoje));
    const bool baixa = !fornecedor_ && CkBaixaAutomatica->isChecked() && CkBaixaAutomatica->isEnabled();
    QString erro;
    // Recording comes before any output, so no paper leaves the printer for a receipt that was not
    // stored. It receives the same hoje_ that the charges were calculated with in prepara.
    if (!ReciboFinanceiro::Grava(entradas_, baixa, valor(EdMulta), valor(EdJuros), RcCheque->text(), hoje, &erro)) {
        Erro(UsuarioLogado + QStringLiteral(", o recibo não foi gravado, nenhum lançamento foi alterado: ") + erro);
        return false;
    }
    const ReciboFinanceiro::Entrada ultima = entradas_.empty() ? ReciboFinanceiro::Entrada() : entradas_.back();
    // An entry that already has a payment date prints its stored document number; otherwise the
    // text typed in RcCheque is used.
    const QString cheque = ultima.pagamento.isValid() ? ultima.numeroDocumento : RcCheque->text();
    const QString moeda = FormProceda->Moeda;
    // The second text of each pair becomes the column alias the template reads, so renaming one
    // means changing the template as well.
    const QList<std::pair<QString, QString>> colunas = {
        {QStringLiteral("RcRodape"), FormProceda->EnderecoEmpresa2 + u'\n' + FormProceda->EnderecoEmpresa1},
        {QStringLiteral("RcData"), FormProceda->CidadePadrao + QStringLiteral(", ") + DataExtenso(hoje)},
        {QStringLiteral("RcNumero"), RcNumero->text()},
        {QStringLiteral("RcNotaFiscal"), RcNotaFiscal->text()},
        {QStringLiteral("RcCorpo"), corpo},
        {QStringLiteral("RcCheque"), QStringLiteral("Ocorrendo devolução do cheque ") + u'\n' + cheque + u'\n' +
                                         QStringLiteral("Faça a presente quitação Totalmente nula.")},
        {QStringLiteral("QrMoeda"), moeda},
        {QStringLiteral("RcPrincipal"), RcPrincipal->text()},
        {QStringLiteral("RcTotal"), RcTotal->text()},
        {QStringLiteral("RcJuros"), RcJuros->text()},
        {QStringLiteral("RcMulta"), RcMulta->text()},
        {QStringLiteral("RcTaxas"), RcTaxas->text()},
        {QStringLiteral("RcOutros"), RcOutros->text()},
        {QStringLiteral("RcProtesto"), RcProtesto->text()},
        {QStringLiteral("RcValor"), moeda + u' ' + RcTotal->text()},
        {QStringLiteral("QrDataPagamento"), pagamento},
    };
    QStringList partes;
    // Every text goes quoted through the one quoting routine: an apostrophe in
    // a history or a name cannot break the statement.
    for (const auto& [coluna, texto] : colunas) partes << u'(' + CitaTextoSql(texto) + QStringLiteral(") ") + coluna;
    // Opens the report's data module, which the call with "0" below releases. Any return added
    // between the two must make that call too.
    AtivaDbFrp(QStringLiteral("1"));
    bool impresso = false;
    TDbFrp* m = DbFrp();
    // A select of quoted literals without a table gives exactly one row, for example select
    // ('...') RcRodape, ('...') RcData, so the template prints one receipt.
    m->Zq(1)->setSql(QStringLiteral("select ") + partes.join(QStringLiteral(", ")));
    m->Zq(2)->setSql(QStringLiteral("select ") + CitaTextoSql(fornecedor_ ? ultima.cliente : QStringLiteral("Visto")) +
                     QStringLiteral(" QrVisto"));
    m->Zq(3)->setSql(Contratos::ConsultaLogoEmpresa(ultima.empresa));
    if (!m->Zq(1)->abre() || m->Zq(1)->vazio()) {
        Mensagem(QStringLiteral("Não foi encontrado registro para os dados informados!!!)"), QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"));
    } else {
        m->Zq(2)->abre();
        m->Zq(3)->abre();
        // A window that stays on top would cover the preview. Qt hides a visible window when its
        // flags change, which does no harm here because accept() closes the dialog below.
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
        if (imprimir) DefineImpressoraCorrente(FormProceda->NomeImpressoraPadrao);
        // "P" goes to the printer and "S" to the screen. An empty callable counts as not printed
        // instead of throwing.
        impresso = executa && executa(QStringLiteral("recibofinanceirofast-17012017.fr3"), FormProceda->NomeEmpresa,
                                      imprimir ? QStringLiteral("P") : QStringLiteral("S"));
    }
    AtivaDbFrp(QStringLiteral("0"));
    // The marks served this receipt; ones left behind (logged by the
    // executor) are only shown marked, and the next marking clears them.
    (void)ExecutaSqlTmpLocal(QStringLiteral("delete from ") + TabelaMarca, false);
    // Closes whatever the print result, because the entries were already recorded above.
    accept();
    return impresso;
}

void TReciboNovo::keyPressEvent(QKeyEvent* e) {
    ReiniciaFilme();
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Handles keys before the edit field sees them, and restarts the idle timer itself because a key
// it consumes does not reach keyPressEvent. Returning true is what stops the original key from
// being typed as well.
bool TReciboNovo::eventFilter(QObject* alvo, QEvent* evento) {
    if (evento->type() == QEvent::MouseMove) ReiniciaFilme();
    if (evento->type() == QEvent::KeyPress) {
        ReiniciaFilme();
        auto* e = static_cast<QKeyEvent*>(evento);
        auto* edicao = qobject_cast<QLineEdit*>(alvo);
        // Typing 12.5 therefore leaves 12,5 in the field. In a read-only field the point is
        // swallowed without inserting anything.
        if (edicao && e->text() == u".") {
            // A typed point is the decimal comma.
            if (!edicao->isReadOnly()) edicao->insert(QStringLiteral(","));
            return true;
        }
        // Moving the focus makes the field lose it, which fires editingFinished, so Enter both
        // reformats the amount and goes to the next field.
        if (edicao && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(alvo, evento);
}

// Reads the receivable document and its instalments and returns one complete record per row,
// ordered by due date. A failed or empty query gives an empty vector. The payee is read once,
// before the loop, because it is the same on each note.
std::vector<NotaPromissoria> TRelNotaPromissoria::MontaNotaPromissoria(const QString& empresa, const QString& numero) {
    std::vector<NotaPromissoria> notas;
    Conexao& rede = FormProceda->ZelvarRede;
    // The payee: the document's company, or the configuration's company
    // when the document names none.
    QString payee, payeeDoc, payeeEnd;
    {
        Consulta e(&rede);
        const bool comEmpresa = !empresa.trimmed().isEmpty();
        // Both selects deliver name, tax number and address in the same order, since the result is
        // read by position.
        const QString sql = comEmpresa ? QStringLiteral("select razaosocial,cnpj,endereco from empresa where descricao=") + Aspas(empresa)
                                       : QStringLiteral("select razaosocial,cnpjempresa,endereco from configgeral limit 0,1");
        if (AbreConsulta(e, rede, sql, false) && !e.vazio()) {
            payee = e.campo(0).comoTexto();
            payeeDoc = e.campo(1).comoTexto();
            payeeEnd = e.campo(2).comoTexto();
        } else if (comEmpresa) {
            // A company named on the document but not found still gets the running company's name,
            // with its number and address left blank.
            payee = FormProceda->NomeEmpresa;
        }
    }
    // The document itself or its instalments ("numero-F01"), never a longer
    // number that merely begins the same way.
    QString sql = QStringLiteral("select Documento,Cliente,DataVencimento,DataDocumento,ValorPrevisto from recpag where (Documento=") +
                  Aspas(numero) + QStringLiteral(" or Documento like ") + LikePrefixo(numero + u'-') +
                  QStringLiteral(") and (Tipo='2' or Tipo='4')");
    // Different companies may use the same document number, so a named company narrows the search;
    // without one, matching documents of any company are returned.
    if (!empresa.trimmed().isEmpty()) sql += QStringLiteral(" and Empresa=") + Aspas(empresa);
    sql += QStringLiteral(" order by DataVencimento,Documento");
    Consulta q(&rede);
    if (!AbreConsulta(q, rede, sql, true)) return notas;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        NotaPromissoria n;
        n.numero = q.campo(u"Documento").comoTexto();
        n.emitente = q.campo(u"Cliente").comoTexto();
        Consulta c(&rede);
        // The customer is found by the name stored on the document, so this lookup must run before
        // n.emitente is replaced below. When it finds nothing, that name stays as the issuer and
        // the issuer's number and address are blank.
        if (AbreConsulta(c, rede, QStringLiteral("select nome,cgc,cpf,endereco from cliente where fantasia=") + Aspas(n.emitente), false) &&
            !c.vazio()) {
            n.emitente = ValorPadrao(c.campo(0).comoTexto(), n.emitente);
            // A company's CNPJ before a person's CPF.
            const QString cgc = c.campo(1).comoTexto().trimmed();
            n.documentoEmitente = cgc.isEmpty() ? c.campo(2).comoTexto().trimmed() : cgc;
            n.enderecoEmitente = c.campo(3).comoTexto().trimmed();
        }
        n.empresa = payee;
        n.documentoEmpresa = payeeDoc;
        n.enderecoEmpresa = payeeEnd;
        n.vencimento = q.campo(u"DataVencimento").comoData();
        n.dataDocumento = q.campo(u"DataDocumento").comoData();
        n.dia = DiaDoisDigitos(n.vencimento);
        n.mes = MesExtenso(n.vencimento);
        n.ano = AnoQuatroDigitos(n.vencimento);
        n.valor = q.campo(u"ValorPrevisto").comoReal();
        // The words come from the same n.valor that SqlNotas writes as valorreal, so figure and
        // words on the note agree.
        n.extenso = ValorPorExtenso(n.valor);
        notas.push_back(n);
    }
    return notas;
}

// Builds one select of literals per note and joins them: two notes give "select ... union all
// select ...". Union all keeps notes that happen to be identical, which a plain union would merge
// into one.
QString TRelNotaPromissoria::SqlNotas(const std::vector<NotaPromissoria>& notas) {
    // A missing date is written as a typed null, so the column remains a date in each branch of
    // the union.
    const auto data = [](const QDate& d) {
        return d.isValid() ? QStringLiteral("cast(") + CitaTextoSql(d.toString(QStringLiteral("yyyy-MM-dd"))) + QStringLiteral(" as date)")
                           : QStringLiteral("cast(null as date)");
    };
    QStringList linhas;
    for (const NotaPromissoria& n : notas) {
        // The column names are what the template reads, and the order must be the same for each
        // note because a union matches columns by position. QString::number writes a decimal point
        // in any locale, so 1234.5 becomes 1234.5000 and its decimals cannot be taken for another
        // column.
        const QList<std::pair<QString, QString>> colunas = {
            {QStringLiteral("documento"), CitaTextoSql(n.numero)},
            {QStringLiteral("valorreal"), QString::number(n.valor, 'f', 4)},
            {QStringLiteral("cliente"), CitaTextoSql(n.emitente)},
            {QStringLiteral("datadocumento"), data(n.dataDocumento)},
            {QStringLiteral("diavencimento"), CitaTextoSql(n.dia)},
            {QStringLiteral("mesvencimento"), CitaTextoSql(n.mes)},
            {QStringLiteral("anovencimento"), CitaTextoSql(n.ano)},
            {QStringLiteral("valorextenso"), CitaTextoSql(n.extenso)},
            {QStringLiteral("datadevencimento"), data(n.vencimento)},
            {QStringLiteral("emitentenome"), CitaTextoSql(n.emitente)},
            {QStringLiteral("emitentecpf"), CitaTextoSql(n.documentoEmitente)},
            {QStringLiteral("emitenteendereco"), CitaTextoSql(n.enderecoEmitente)},
            {QStringLiteral("empresanome"), CitaTextoSql(n.empresa)},
            {QStringLiteral("empresacpf"), CitaTextoSql(n.documentoEmpresa)},
            {QStringLiteral("empresaendereco"), CitaTextoSql(n.enderecoEmpresa)},
        };
        QStringList partes;
        for (const auto& [coluna, valor] : colunas) partes << valor + u' ' + coluna;
        linhas << QStringLiteral("select ") + partes.join(u',');
    }
    // No note: one row that matches nothing keeps the columns.
    return linhas.isEmpty() ? QStringLiteral("select '' documento from dual where 1=0") : linhas.join(QStringLiteral(" union all "));
}

// Opens the rows and loads the template into a report the caller owns, without printing. `linhas`
// is bound by address to the template's data set Frx01, so it must outlive the report's use of it.
// False means the rows did not open, or the template was not found or not loaded.
bool TRelNotaPromissoria::PreparaNotas(Relatorio& r, Consulta& linhas, const std::vector<NotaPromissoria>& notas) {
    linhas.setSql(SqlNotas(notas));
    if (!linhas.abre()) return false;
    IniciaModelosImpressao();
    const QString arquivo = LocalizaModelo(QStringLiteral("relgennotapromissoria-17012017"), QString());
    return !arquivo.isEmpty() &&
           CarregaModelo(r, arquivo, [&linhas](const QString& n) { return n.compare(u"Frx01", Qt::CaseInsensitive) == 0 ? &linhas : nullptr; },
                         {});
}

// Prints the notes through the shared report module instead of a caller's query. The result is
// kept in `ok` so that the module is released on success and on failure alike; a failed open skips
// the report.
bool TRelNotaPromissoria::ImprimeNotaPromissoria(const std::vector<NotaPromissoria>& notas, const QString& modo) {
    // The notes are handed to the template as a row set of one statement:
    // no scratch table is left behind in the shared database.
    AtivaDbFrp(QStringLiteral("1"));
    Consulta* zq = DbFrp()->Zq(1);
    zq->setSql(SqlNotas(notas));
    const bool ok = zq->abre() &&
                    ImprimeFastReport(QStringLiteral("relgennotapromissoria-17012017.fr3"), FormProceda ? FormProceda->NomeEmpresa : QString(),
                                      QString(), QString(), nullptr, modo, QString(), 1);
    AtivaDbFrp(QStringLiteral("0"));
    return ok;
}

// Connects these screens to callers that know them by name or through a hook, so it has to run
// before any of them is requested. Dialogs made here have no parent and rely on WA_DeleteOnClose
// to be freed.
void RegistraTelasRecibos() {
    // The payables and receivables screen reaches the receipt by its name.
    RegistraFormulario(QStringLiteral("TReciboNovo"), [] {
        auto* f = new TReciboNovo;
        f->setAttribute(Qt::WA_DeleteOnClose);
        return f;
    });
    // Missing arguments arrive as empty values, and an empty type is treated by prepara as a
    // customer. The cast guards against being handed a widget of another class.
    RegistraEntrada(QStringLiteral("TReciboNovo"), QStringLiteral("MontaRecibo"), [](QWidget* w, const PedidoEntrada& p) {
        if (auto* f = dynamic_cast<TReciboNovo*>(w)) f->MontaRecibo(p.argumentos.value(0), p.argumentos.value(1));
    });
    MontaReciboGancho = [](const QString& parceiro, const QString& tipo) {
        auto* f = new TReciboNovo;
        f->setAttribute(Qt::WA_DeleteOnClose);
        return f->MontaRecibo(parceiro, tipo);
    };
    // Gathers the notes and prints them at once with the default mode; a number that matches
    // nothing still goes on as an empty set of rows.
    NotaPromissoriaGancho = [](const QString& empresa, const QString& numero) {
        return TRelNotaPromissoria::ImprimeNotaPromissoria(TRelNotaPromissoria::MontaNotaPromissoria(empresa, numero));
    };
}
