// The settlement counter of the account desk: the settlement panel, the
// distribution panel with its payment lines, and the receipts.  The postings
// themselves are customers/BaixaVida.h; questions come after them.

#include "customers/telas/Vida.h"

#include "common/PesquisaF3.h"
#include "common/telas/ListasTabela.h"
#include "common/telas/RotinasImpressao.h"
#include "core/Conversoes.h"
#include "core/DataDigitada.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Impressoras.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/MascaraNumerica.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"
#include "printing/RecibosVida.h"
#include "schema/CarregaConfigLocal.h"
#include "schema/CarregaConfiguracao.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

namespace {

// Settles a customer's marked receivables, either one entry through the settlement panel or a
// split into payment lines through the distribution panel. BaixaClick picks the road from the
// marks; SigaBaixaClick and SigaDistribuirClick then turn the boxes or the payment lines into a
// request for Vida::PostaBaixa or Vida::Distribui, and receipts are offered once the result is ok.
// The two panels share recnoBaixa_, the Baixa state and Marcas, and a single settlement can cross
// from the first panel to the second. Receipt lines travel through the scratch table recpagtp,
// which is emptied before a posting and read back when a receipt is printed.
QString Ap() { return UsuarioLogado; }

// The settlement's today is DataAtual when it is filled, otherwise the server's date. The
// workstation clock decides when that text gives no valid date, so callers get a valid day in each
// case.
QDate HojeBaixa() {
    const QString data = DataAtual.trimmed().isEmpty() ? DataServidor() : DataAtual;
    const QDate d = TextoParaData(data);
    return d.isValid() ? d : QDate::currentDate();
}

// Timestamp text for the postings: DataHoraAtual as it stands, or the workstation clock when it is
// blank. Unlike HojeBaixa it does not ask the server.
QString AgoraBaixa() {
    return DataHoraAtual.trimmed().isEmpty() ? DataHoraParaTexto(QDateTime::currentDateTime()) : DataHoraAtual;
}

// An inactive query, an empty one and a missing column each give an empty string. That lets
// BaixaUnica read diasjuros, and a receipt read the customer's name, with no check of their own.
QString Campo_(const Consulta& q, const char* nome) {
    if (!q.ativo() || q.vazio()) return QString();
    const Campo c = q.campoSeExiste(QString::fromLatin1(nome));
    return c.valido() ? c.comoTexto() : QString();
}

// The panel's amounts live in its text boxes, not in variables. Each rule parses the box again
// through here, so an amount put in by code counts the same as one typed.
Dinheiro ValorBox(const QLineEdit* e) { return Dinheiro::deDouble(TextoParaFloat(e->text())); }
// SigaBaixaClick compares a box's text with the corrected amount formatted here, so the boxes must
// be filled with this same two-decimal form for that test to hold.
QString TextoValor(Dinheiro v) { return v.texto(2); }
// Makes no check of its own. With the date mask an unfilled box holds just its slashes, not an
// empty string, so a caller has to test for a filled date separately.
QDate DataBox(const QLineEdit* e) { return TextoParaData(e->text().trimmed()); }
// The box's day (its first two characters) as a number.
int DiaBox(const QLineEdit* e) { return int(TextoParaInteiro(e->text().left(2).trimmed())); }

// The flag is more than looks: a read-only EdValorReal means that an accepted discount has fixed
// the amount, and BaixaKeyPress, saidaBaixaExit and SigaBaixaClick test it for that.
void SomenteLeitura(QLineEdit* e, bool sim) {
    e->setReadOnly(sim);
    e->setStyleSheet(sim ? QStringLiteral("background:#C0C0C0") : QString());
}

// The receipt lines of a posting that stands but could not all be written
// to the scratch table: the person hears it before the receipt is offered,
// since the receipt will come without them.  Said once the posting's unit is
// over.
void AvisaLinhasRecibo(const QString& gravado, const QStringList& documentos) {
    // An empty list is the ordinary case, so callers pass the result of GravaLinhasRecibo straight
    // in without testing it.
    if (documentos.isEmpty()) return;
    const bool uma = documentos.size() == 1;
    Mensagem(Ap() + QStringLiteral(", ") + gravado + QStringLiteral(" foi gravada, mas ") +
                 (uma ? QStringLiteral("a linha do recibo do documento [") : QStringLiteral("as linhas do recibo dos documentos [")) +
                 documentos.join(QStringLiteral(", ")) +
                 (uma ? QStringLiteral("] não foi gravada, o recibo sairá sem ela !!!")
                      : QStringLiteral("] não foram gravadas, o recibo sairá sem elas !!!")),
             QStringLiteral("Atenção"), QStringLiteral("ERRO"));
}

// Formats with four decimals, then drops the zeros after the point and the point itself: 12.5 goes
// from 12.5000 to 12,5, and 10 from 10.0000 to 10. The loop stops once the point is gone, which is
// what keeps the zero of the 10.
QString NumeroSimples(Dinheiro v) {
    QString t = QString::number(v.paraDouble(), 'f', 4);
    while (t.contains(u'.') && (t.endsWith(u'0') || t.endsWith(u'.'))) t.chop(1);
    return t.replace(u'.', u',');
}

}  // namespace

// ---- the panels ---------------------------------------------------------------------------------

void TVidaCliente::montaPainelBaixa() {
    // Builds the panel hidden and disabled; BaixaUnica does the filling and the showing. The boxes
    // install the desk as their event filter because the key and leaving rules are written once,
    // in BaixaKeyPress and saidaBaixaExit, and take the box as an argument.
    PnBaixa = new QFrame(this);
    PnBaixa->setObjectName(QStringLiteral("PnBaixa"));
    PnBaixa->setFrameShape(QFrame::Panel);
    PnBaixa->setAutoFillBackground(true);
    auto* v = new QVBoxLayout(PnBaixa);
    auto* titulo = new QLabel(QStringLiteral("Baixa de Pagamento"), PnBaixa);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet(QStringLiteral("font-weight:bold;padding:3px"));
    v->addWidget(titulo);
    auto* g = new QGridLayout;
    int linha = 0;
    // Takes the member pointer by reference, so one call creates the box and fills the member. The
    // row number moves on with each call, so the order of the calls is the order on screen.
    const auto caixa = [&](QLineEdit*& e, const char* nome, QLabel* rotulo) {
        e = new QLineEdit(PnBaixa);
        e->setObjectName(QString::fromLatin1(nome));
        e->installEventFilter(this);
        g->addWidget(rotulo, linha, 0);
        g->addWidget(e, linha, 1);
        ++linha;
    };
    caixa(DbValorPrevisto, "DbValorPrevisto", new QLabel(QStringLiteral("Valor Previsto"), PnBaixa));
    // Not for typing: BaixaUnica fills it and a confirmed prorogation raises it. The overpayment,
    // discount and difference rules measure against this box.
    SomenteLeitura(DbValorPrevisto, true);
    LbBaixaDesconto = new QLabel(QStringLiteral("Desconto R$"), PnBaixa);
    caixa(EdBaixaDesconto, "EdBaixaDesconto", LbBaixaDesconto);
    LbBaixaVencimento = new QLabel(QStringLiteral("Vencimento"), PnBaixa);
    LbBaixaVencimento->setObjectName(QStringLiteral("LbBaixaVencimento"));
    LbBaixaVencimento->installEventFilter(this);
    caixa(EdDataVencimento, "EdDataVencimento", LbBaixaVencimento);
    EdDataVencimento->setInputMask(QStringLiteral("99/99/9999"));
    LbBaixaPagamento = new QLabel(QStringLiteral("Pagamento"), PnBaixa);
    LbBaixaPagamento->setObjectName(QStringLiteral("LbBaixaPagamento"));
    LbBaixaPagamento->installEventFilter(this);
    caixa(EdDataPagamento, "EdDataPagamento", LbBaixaPagamento);
    EdDataPagamento->setInputMask(QStringLiteral("99/99/9999"));
    caixa(EdBaixaDocumento, "EdBaixaDocumento", new QLabel(QStringLiteral("Documento"), PnBaixa));
    caixa(EdForma, "EdForma", new QLabel(QStringLiteral("Forma de Pagamento"), PnBaixa));
    caixa(EdQtde, "EdQtde", new QLabel(QStringLiteral("Qtde"), PnBaixa));
    caixa(EdValorReal, "EdValorReal", new QLabel(QStringLiteral("Valor Atual"), PnBaixa));
    for (QLineEdit* e : {DbValorPrevisto, EdBaixaDesconto, EdValorReal}) e->setAlignment(Qt::AlignRight);
    v->addLayout(g);

    GrDiferenca = new QGroupBox(QStringLiteral(" Pagamento da Diferença "), PnBaixa);
    GrDiferenca->setObjectName(QStringLiteral("GrDiferenca"));
    auto* gd = new QGridLayout(GrDiferenca);
    gd->addWidget(new QLabel(QStringLiteral("Forma de Pagamento"), GrDiferenca), 0, 0);
    DbFormaPagamentoDiferenca = new QComboBox(GrDiferenca);
    DbFormaPagamentoDiferenca->setObjectName(QStringLiteral("DbFormaPagamentoDiferenca"));
    DbFormaPagamentoDiferenca->installEventFilter(this);
    gd->addWidget(DbFormaPagamentoDiferenca, 1, 0);
    auto* lbData = new QLabel(QStringLiteral("Data  Prevista para Pagamento"), GrDiferenca);
    lbData->setObjectName(QStringLiteral("LbData"));
    lbData->installEventFilter(this);
    gd->addWidget(lbData, 0, 1);
    EdDataPagamentoDiferenca = new QLineEdit(GrDiferenca);
    EdDataPagamentoDiferenca->setObjectName(QStringLiteral("EdDataPagamentoDiferenca"));
    EdDataPagamentoDiferenca->setInputMask(QStringLiteral("99/99/9999"));
    EdDataPagamentoDiferenca->installEventFilter(this);
    gd->addWidget(EdDataPagamentoDiferenca, 1, 1);
    // Hidden until mostraDiferenca shows it. Its visibility then serves as state: SigaBaixaClick
    // asks for the difference's date while the group is visible, and Enter in EdValorReal posts
    // while it is hidden.
    GrDiferenca->hide();
    v->addWidget(GrDiferenca);

    auto* botoes = new QHBoxLayout;
    BtSigaBaixa = new QPushButton(QStringLiteral("Executar"), PnBaixa);
    BtSigaBaixa->setObjectName(QStringLiteral("BtSigaBaixa"));
    BtDistribuir = new QPushButton(QStringLiteral("Distribuir valores"), PnBaixa);
    BtDistribuir->setObjectName(QStringLiteral("BtDistribuir"));
    BtSaidaBaixa = new QPushButton(QStringLiteral("Saída ( esc )"), PnBaixa);
    BtSaidaBaixa->setObjectName(QStringLiteral("BtSaidaBaixa"));
    for (QPushButton* b : {BtSigaBaixa, BtDistribuir, BtSaidaBaixa}) botoes->addWidget(b);
    v->addLayout(botoes);
    connect(BtSigaBaixa, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { SigaBaixaClick(); }); });
    connect(BtDistribuir, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { DistribuirClick(); }); });
    connect(BtSaidaBaixa, &QPushButton::clicked, this, [this] { SaidaBaixaClick(); });
    // Typing a new due date is a prorogation; a date put in by the panel is not.
    connect(EdDataVencimento, &QLineEdit::textEdited, this, [this] { ExecutaSemAborto([this] { EdDataVencimentoChange(); }); });
    PnBaixa->resize(420, 380);
    PnBaixa->hide();
    PnBaixa->setEnabled(false);
}

void TVidaCliente::montaPainelDistribuir() {
    // Builds the distribution panel together with the rules of its grid: the events hung on
    // PagarTmp here fill a new line, check it before it is written and recount the rest
    // afterwards. BaixaMultipla and DistribuirClick open the query and show the panel.
    PnDistribuir = new QFrame(this);
    PnDistribuir->setObjectName(QStringLiteral("PnDistribuir"));
    PnDistribuir->setFrameShape(QFrame::Panel);
    PnDistribuir->setAutoFillBackground(true);
    auto* v = new QVBoxLayout(PnDistribuir);
    auto* titulo = new QLabel(QStringLiteral("Distribuir Recebimento"), PnDistribuir);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet(QStringLiteral("font-weight:bold;padding:3px"));
    v->addWidget(titulo);
    PnItemDistribuir = new QWidget(PnDistribuir);
    auto* gi = new QGridLayout(PnItemDistribuir);
    gi->setContentsMargins(0, 0, 0, 0);
    const auto campo = [&](QLineEdit*& e, const char* nome, const QString& rotulo, int col) {
        gi->addWidget(new QLabel(rotulo, PnItemDistribuir), 0, col);
        e = new QLineEdit(PnItemDistribuir);
        e->setObjectName(QString::fromLatin1(nome));
        // These boxes show the entry being split and are filled by DistribuirClick.
        // EdFormaPagamento has a second use: the new-line event reads it as the default form of
        // payment.
        SomenteLeitura(e, true);
        gi->addWidget(e, 1, col);
    };
    campo(EdValorPrevisto, "EdValorPrevisto", QStringLiteral("Valor Previsto"), 0);
    campo(EdVencimento, "EdVencimento", QStringLiteral("Vencimento"), 1);
    campo(EdDocumento, "EdDocumento", QStringLiteral("Documento"), 2);
    campo(EdFormaPagamento, "EdFormaPagamento", QStringLiteral("Forma de Pagamento"), 3);
    v->addWidget(PnItemDistribuir);

    PagarTmp.setNome(QStringLiteral("PagarTmp"));
    // The panel can be built while FormProceda is still null. The methods that open the query name
    // its Tmp connection again in AbreSql.
    if (FormProceda) PagarTmp.setConexao(&FormProceda->Tmp);
    DbgPagarTmp = new GradeDados(PnDistribuir);
    DbgPagarTmp->setObjectName(QStringLiteral("DbgPagarTmp"));
    DbgPagarTmp->setConsulta(&PagarTmp);
    DbgPagarTmp->setColunas({QStringLiteral("datavencimento"), QStringLiteral("valorprevisto"),
                             QStringLiteral("datapagamento"), QStringLiteral("valorreal"),
                             QStringLiteral("formapagamento"), QStringLiteral("numerodocumento"),
                             QStringLiteral("clienteconta")});
    DbgPagarTmp->setTitulo(QStringLiteral("datavencimento"), QStringLiteral("Vencimento"));
    DbgPagarTmp->setTitulo(QStringLiteral("valorprevisto"), QStringLiteral("Valor Previsto"));
    DbgPagarTmp->setTitulo(QStringLiteral("datapagamento"), QStringLiteral("Pagamento"));
    DbgPagarTmp->setTitulo(QStringLiteral("valorreal"), QStringLiteral("Valor Pago"));
    DbgPagarTmp->setTitulo(QStringLiteral("formapagamento"), QStringLiteral("Forma Pagamento [ F3 ]"));
    DbgPagarTmp->setTitulo(QStringLiteral("numerodocumento"), QStringLiteral("Che, Car, Ban, Agê"));
    DbgPagarTmp->setTitulo(QStringLiteral("clienteconta"), QStringLiteral("Conta [ F3 ]"));
    DbgPagarTmp->setCasasDecimais(QStringLiteral("valorprevisto"), 2);
    DbgPagarTmp->setCasasDecimais(QStringLiteral("valorreal"), 2);
    // The form and the account come from their searches (F3), never typed.
    DbgPagarTmp->setColunaSomenteLeitura(QStringLiteral("formapagamento"), true);
    DbgPagarTmp->setColunaSomenteLeitura(QStringLiteral("clienteconta"), true);
    // Its keys go through the desk's event filter (PagarTmpKeyPress).
    DbgPagarTmp->installEventFilter(this);
    v->addWidget(DbgPagarTmp, 1);

    // A new line starts from what is still to be distributed. When DtValorDistribuir reads 200, a
    // line of a multiple settlement opens with 200 expected, 200 paid and both dates today; a line
    // of a single distribution gets the 200 as expected and the entry's form, with the payment
    // left for the user to fill.
    PagarTmp.eventos().novoRegistro = [this](Consulta& q) {
        const Dinheiro resto = Dinheiro::deDouble(TextoParaFloat(DtValorDistribuir->text()));
        const QDate hoje = HojeBaixa();
        q.campo(u"datavencimento").defineData(hoje);
        // Goes in before datapagamento and valorreal, whose change rules read valorprevisto.
        // Setting the paid amount against an expected amount still at zero would announce change
        // to the customer.
        q.campo(u"valorprevisto").defineReal(resto.paraDouble());
        // The marked total doubles as the mode flag: a value other than zero means that several
        // entries are being settled together.
        if (Baixa.ValorDistribuirMultiplo != Dinheiro()) {
            q.campo(u"datapagamento").defineData(hoje);
            q.campo(u"valorreal").defineReal(resto.paraDouble());
        } else {
            q.campo(u"formapagamento").define(EdFormaPagamento->text());
        }
        q.campo(u"tipolancamento").define(QStringLiteral("NORMAL"));
        // Taken from RecPag's current row, so moving RecPag while this panel is open would change
        // the document given to later lines.
        q.campo(u"documento").define(Campo_(RecPag, "documento"));
    };
    PagarTmp.eventos().antesGravar = [this](Consulta& q) { antesGravarLinha(q); };
    // Writing and deleting end in the same recount, since either one changes what is left to
    // distribute and so whether the lines may be posted.
    PagarTmp.eventos().depoisGravar = [this](Consulta&) { ExecutaSemAborto([this] { depoisLinhaPagamento(); }); };
    PagarTmp.eventos().depoisApagar = [this](Consulta&) { ExecutaSemAborto([this] { depoisLinhaPagamento(); }); };
    // Turns the typed text into the payment date. Blank, unreadable and future dates leave the
    // field null, the last two with a message, and a date cleared this way takes valorreal with it
    // through the change rule below.
    PagarTmp.setAoDefinirTexto(QStringLiteral("datapagamento"), [this](Campo c, const QString& texto) {
        // A text that begins with a space counts as no date even when digits follow, and so does a
        // mask left with nothing but its slashes.
        if (texto.startsWith(u' ') || texto.trimmed().isEmpty() || texto.trimmed() == u"//") {
            c.defineNulo();
            return;
        }
        QDate d;
        if (!LeDataPosicional(texto, d)) {
            c.defineNulo();
            Mensagem(AvisoDataInvalida, QStringLiteral("Atenção"), QStringLiteral("OK"));
            return;
        }
        // Payment lines record money already received, so a later date is dropped and the grid
        // returns to the column for another try. The comparison is strict, so today passes.
        if (d > HojeBaixa()) {
            c.defineNulo();
            Mensagem(Ap() + QStringLiteral(", a Data do Pagamento não pode ser maior que a data de hoje !!!"),
                     QStringLiteral("Atenção"), QStringLiteral("OK"));
            DbgPagarTmp->selecionaColuna(QStringLiteral("datapagamento"));
            return;
        }
        c.defineData(d);
    });
    // Ties the paid amount to the payment date. Clearing the date clears valorreal. Entering a
    // date on a line with nothing paid copies valorprevisto, so a line of 80,00 is taken as paid
    // in full, while an amount already typed, say 50,00, is kept.
    PagarTmp.setAoAlterar(QStringLiteral("datapagamento"), [](Campo c) {
        Consulta& q = c.consulta();
        // Each rule writes only a change, so the two fields do not call each other forever.
        if (c.isNull()) {
            if (!q.campo(u"valorreal").isNull()) q.campo(u"valorreal").defineNulo();
        } else if (q.campo(u"valorreal").comoReal() == 0.0)
            q.campo(u"valorreal").defineReal(q.campo(u"valorprevisto").comoReal());
    });
    // The mirror of the rule above: an amount over zero gets today's date when none is set, and
    // zero removes the date. Typing 120,00 against an expected 100,00 announces change of 20,00;
    // the field keeps the 120,00 here and PagarTmpKeyPress lowers it to 100,00 on the next key.
    PagarTmp.setAoAlterar(QStringLiteral("valorreal"), [this](Campo c) {
        Consulta& q = c.consulta();
        const Dinheiro real = Dinheiro::deDouble(c.comoReal());
        const Dinheiro previsto = Dinheiro::deDouble(q.campo(u"valorprevisto").comoReal());
        if (real > Dinheiro()) {
            if (q.campo(u"datapagamento").isNull()) q.campo(u"datapagamento").defineData(HojeBaixa());
            if (real > previsto)
                Mensagem(QStringLiteral(" Troco = ") + TextoValor(real - previsto), QStringLiteral("Troco..."),
                         QStringLiteral("ERRO"));
        } else if (!q.campo(u"datapagamento").isNull()) {
            q.campo(u"datapagamento").defineNulo();
        }
    });
    // The account follows the form. A known form overwrites clienteconta, even one picked earlier
    // with F3; an unknown form leaves the account as it was.
    PagarTmp.setAoAlterar(QStringLiteral("formapagamento"), [](Campo c) {
        const Vida::FormaPagamento f = Vida::LeFormaPagamento(c.comoTexto());
        if (f.achou) c.consulta().campo(u"clienteconta").define(f.clienteConta);
    });

    auto* totais = new QHBoxLayout;
    const auto total = [&](QLineEdit*& e, const char* nome, const QString& rotulo) {
        totais->addWidget(new QLabel(rotulo, PnDistribuir));
        e = new QLineEdit(PnDistribuir);
        e->setObjectName(QString::fromLatin1(nome));
        e->setAlignment(Qt::AlignRight);
        SomenteLeitura(e, true);
        totais->addWidget(e);
    };
    // DtValorAtual is the whole amount to distribute and keeps its value while the lines change.
    // DtValorDistribuir is what remains of it, and is read back as a number when a new line is
    // added.
    total(DtValorAtual, "DtValorAtual", QStringLiteral("Valor Atual"));
    total(DtValorDistribuir, "DtValorDistribuir", QStringLiteral("Distribuir Valor"));
    v->addLayout(totais);
    auto* botoes = new QHBoxLayout;
    const auto botao = [&](QPushButton*& b, const char* nome, const QString& texto, const QString& dica) {
        b = new QPushButton(texto, PnDistribuir);
        b->setObjectName(QString::fromLatin1(nome));
        b->setToolTip(dica);
        botoes->addWidget(b);
    };
    botao(Incluir, "Incluir", QStringLiteral("Ins"), QStringLiteral("Incluir"));
    botao(Gravar, "Gravar", QStringLiteral("&Gravar"), QString());
    botao(Cancelar, "Cancelar", QStringLiteral("Cance&Lar"), QString());
    botao(Excluir, "Excluir", QStringLiteral("&Excluir"), QStringLiteral("Excluir "));
    botao(SigaDistribuir, "SigaDistribuir", QStringLiteral("&Siga"), QStringLiteral("Executar"));
    botao(SaidaDistribuir, "SaidaDistribuir", QStringLiteral("Esc"), QStringLiteral("Saída "));
    v->addLayout(botoes);
    connect(Incluir, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { IncluirClick(); }); });
    // Keep this slot inside ExecutaSemAborto: grava reaches antesGravarLinha, which refuses a line
    // by throwing AbortoSilencioso, and an exception must not leave a Qt slot.
    connect(Gravar, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { GravarClick(); }); });
    connect(Cancelar, &QPushButton::clicked, this, [this] { CancelarClick(); });
    connect(Excluir, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { ExcluirClick(); }); });
    connect(SigaDistribuir, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { SigaDistribuirClick(); }); });
    connect(SaidaDistribuir, &QPushButton::clicked, this, [this] { SaidaDistribuirClick(); });
    PnDistribuir->resize(760, 360);
    PnDistribuir->hide();
    PnDistribuir->setEnabled(false);
}

// ---- opening -------------------------------------------------------------------------------------

void TVidaCliente::BaixaClick() {
    // A visible debts grid is the sign that a customer has been chosen. isVisibleTo asks whether
    // the grid would show if PgDebitos did, so the test also holds while another page of the tab
    // is in front.
    if (!DbgDebitos->isVisibleTo(PgDebitos)) {
        Mensagem(Ap() + QStringLiteral(", defina Primeiro o [") + LbFantasia->text() + QStringLiteral("]") +
                     QStringLiteral(" pressionando (Enter) sobre o nome !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0, 0, 0, DbgCliente);
        return;
    }
    // With no receivable on the list there is nothing to settle, and the next step needs a current
    // row to read recno from.
    if (!RecPag.ativo() || RecPag.vazio()) return;
    // A mark that could not be written was shown: no settlement of nothing.
    if (Marcas.vazia() && !Marcas.marcaTodas({RecPag.campo(u"recno").comoTexto()})) return;
    // Two or more marks go to the distribution panel with their summed amount; a single one opens
    // the settlement panel. When the user marked nothing, the current row has just become the
    // single mark and takes the second road.
    if (Marcas.recnos().size() > 1) BaixaMultipla();
    else BaixaUnica();
}

// Fills the settlement panel from one receivable and shows it. The panel is reused from one entry
// to the next, so whatever an earlier discount or prorogation locked or hid has to be put back
// here.
void TVidaCliente::BaixaUnica() {
    const QStringList marcas = Marcas.recnos();
    // A mark whose item is gone leaves the panel on the current item.
    if (!marcas.isEmpty()) RecPag.localiza(QStringLiteral("recno"), marcas.first());
    // The posting and the prorogation address the entry by this recno, whatever row the grid
    // stands on by then. It is read after localiza so that it names the row really reached.
    recnoBaixa_ = Campo_(RecPag, "recno");
    preenchendo_ = true;
    if (TextoParaInteiro(EdQtde->text()) > 0) {
        SomenteLeitura(EdQtde, true);
    } else {
        EdQtde->setText(QStringLiteral("1"));
        SomenteLeitura(EdQtde, !(Vida::LeFormaPagamento(EdForma->text()).administracao > Decimal10()));
    }
    // Arms the prorogation question for this opening. EdDataVencimentoChange disarms it once a
    // prorogation is confirmed, so further typing in the date does not ask again or raise the
    // amount a second time.
    vencimentoLigado_ = true;
    Baixa.Prorrogando = false;
    // A previous prorogation hides the payment date and its label, so both are brought back before
    // the panel is used again.
    EdDataPagamento->show();
    LbBaixaPagamento->show();
    EdDataVencimento->setText(DataParaTexto(RecPag.campo(u"datavencimento").comoData()));
    preenchendo_ = false;
    // Without an account to receive the money there is no settlement: this leaves before the
    // amounts are filled and before the panel is shown.
    if (ConfigGlobal.VendaContaCliente.trimmed().isEmpty()) {
        Mensagem(Ap() + QStringLiteral(", não existe conta corrente definida para onde vai o ") +
                     QStringLiteral("recebimento, verifique na configuração deste Módulo."),
                 QStringLiteral("Operação Abortada..."), QStringLiteral("ERRO"), 0, 0, 0, 0, DbgCliente);
        return;
    }
    GrDiferenca->hide();
    const Dinheiro vp = Dinheiro::deDouble(RecPag.campo(u"valorprevisto").comoReal());
    // What the entry is worth today: the expected amount corrected with the rates in EdMulta and
    // EdJuros from the due date to today, taking the customer's diasjuros into account. It is kept
    // in Baixa because the difference rules and the posting compare with it later.
    Baixa.ValorCorrigidoBaixa =
        Vida::ValorCorrigido(vp, Decimal10::deDouble(TextoParaFloat(EdMulta->text())),
                             Decimal10::deDouble(TextoParaFloat(EdJuros->text())),
                             RecPag.campo(u"datavencimento").comoData(), HojeBaixa(),
                             TextoParaInteiro(Campo_(Cliente, "diasjuros")));
    DbValorPrevisto->setText(TextoValor(vp));
    // The box opens on the corrected amount and not on the expected one. An entry of 100,00 that
    // is now worth 103,50 shows 100,00 as expected and 103,50 here.
    EdValorReal->setText(TextoValor(Baixa.ValorCorrigidoBaixa));
    // An accepted discount locks the amount and the due date, and a prorogation locks the
    // discount, so each opening frees the three boxes again.
    SomenteLeitura(EdValorReal, false);
    SomenteLeitura(EdDataVencimento, false);
    SomenteLeitura(EdBaixaDesconto, false);
    EdForma->setText(Campo_(RecPag, "formapagamento"));
    if (FormProceda)
        PreencheCombo(DbFormaPagamentoDiferenca, FormProceda->ZelvarRede, QStringLiteral("formapag"),
                      QStringLiteral("descricao"), QString(), QString(), false, true);
    // If the entry's form is not among the items, findText gives -1 and the combo is left with no
    // choice.
    DbFormaPagamentoDiferenca->setCurrentIndex(DbFormaPagamentoDiferenca->findText(EdForma->text()));
    EdBaixaDocumento->clear();
    EdDataPagamento->setText(DataParaTexto(HojeBaixa()));
    EdDataPagamentoDiferenca->clear();
    EdBaixaDesconto->setText(QStringLiteral("0,00"));
    // The right changes just the hint here. The refusal itself comes from descontoAceito, which
    // asks for the same right when the discount is checked.
    if (TemDireito(QStringLiteral("vidabaixareceberdesconto")))
        LbBaixaDesconto->setToolTip(QStringLiteral("desconto no pagamento"));
    else
        LbBaixaDesconto->setToolTip(QStringLiteral("usuário sem direito a fornecer desconto"));
    // adjustSize comes first because the centring uses the panel's size. The max keeps the top
    // left corner in view on a small desk: a width of 400 against a panel of 420 gives -10, and x
    // becomes 0.
    PnBaixa->adjustSize();
    PnBaixa->move(std::max(0, (width() - PnBaixa->width()) / 2), std::max(0, (height() - PnBaixa->height()) / 2));
    PnBaixa->setEnabled(true);
    PnBaixa->show();
    PnBaixa->raise();
    EdDataPagamento->setFocus();
}

// Sums the marked entries at today's value and opens the distribution panel on that total, passing
// the settlement panel by. Marks worth 103,50 and 50,00 give 153,50 to distribute.
void TVidaCliente::BaixaMultipla() {
    Baixa.ValorDistribuirMultiplo = Dinheiro();
    // Decided: a multiple settlement starts outside prorogation mode.
    Baixa.Prorrogando = false;
    const Decimal10 multa = Decimal10::deDouble(TextoParaFloat(EdMulta->text()));
    const Decimal10 juros = Decimal10::deDouble(TextoParaFloat(EdJuros->text()));
    const qint64 carencia = TextoParaInteiro(Campo_(Cliente, "diasjuros"));
    for (const QString& m : Marcas.recnos()) {
        // A mark whose entry is no longer in RecPag is passed over and adds nothing to the total.
        if (!RecPag.localiza(QStringLiteral("recno"), m)) continue;
        // Ends up as the last mark found. SigaDistribuirClick returns to that row for the entry
        // data of its request.
        recnoBaixa_ = m;
        Baixa.ValorDistribuirMultiplo += Vida::ValorCorrigido(Dinheiro::deDouble(RecPag.campo(u"valorprevisto").comoReal()),
                                                              multa, juros, RecPag.campo(u"datavencimento").comoData(),
                                                              HojeBaixa(), carencia);
    }
    DtValorAtual->setText(TextoValor(Baixa.ValorDistribuirMultiplo));
    DtValorDistribuir->setText(TextoValor(Baixa.ValorDistribuirMultiplo));
    // These fields describe one entry and would mislead when several are settled together;
    // DistribuirClick shows them again.
    PnItemDistribuir->hide();
    if (!LimpaTabelaTmp(QStringLiteral("pagartmp"), QStringLiteral("tmp"))) return;  // told
    // There are no lines yet, so nothing can be posted. depoisLinhaPagamento enables the button
    // when the rest reaches exactly zero.
    SigaDistribuir->setEnabled(false);
    AbreSql(PagarTmp, FormProceda->Tmp, QStringLiteral("select * from pagartmp"));
    DbgPagarTmp->setEnabled(true);
    PnDistribuir->move(std::max(0, (width() - PnDistribuir->width()) / 2),
                       std::max(0, (height() - PnDistribuir->height()) / 2));
    PnDistribuir->setEnabled(true);
    PnDistribuir->show();
    PnDistribuir->raise();
    DbgPagarTmp->setFocus();
}

// ---- rules while the panel is filled ---------------------------------------------------------

void TVidaCliente::mostraDiferenca() {
    // The difference is counted from the corrected amount, not from the expected one: with 103,50
    // due and 60,00 in the box the title reads 43,50. Another call with the group already open
    // brings the title up to date.
    GrDiferenca->setTitle(QStringLiteral(" Pagamento da Diferença = ") +
                          TextoValor(Baixa.ValorCorrigidoBaixa - ValorBox(EdValorReal)) + QStringLiteral(" "));
    GrDiferenca->show();
}

// Applies the discount rule to the panel and tells whether the settlement may go on. An accepted
// discount fixes the payment at the expected amount less the discount, so 100,00 with 10,00 off
// puts 90,00 in EdValorReal and locks it. With mostra false a refusal is silent, but the boxes
// change all the same.
bool TVidaCliente::descontoAceito(bool mostra) {
    const Dinheiro d = ValorBox(EdBaixaDesconto);
    const Dinheiro vp = ValorBox(DbValorPrevisto);
    const Decimal10 limite = Decimal10::deDouble(ConfigGlobal.DescontoMaximo);
    const Vida::Desconto r = Vida::VerificaDesconto(d, vp, limite, TemDireito(QStringLiteral("vidabaixareceberdesconto")));
    switch (r) {
    case Vida::Desconto::Zero:
        // No discount frees the due date that an accepted one had locked. During a prorogation the
        // box is left as it is.
        if (!Baixa.Prorrogando) SomenteLeitura(EdDataVencimento, false);
        return true;
    case Vida::Desconto::Aceito:
        EdValorReal->setText(TextoValor(vp - d));
        SomenteLeitura(EdValorReal, true);
        // No prorogation with a discount.
        SomenteLeitura(EdDataVencimento, true);
        return true;
    // A discount above the limit stays in the box for the user to lower; the other refusals put it
    // back to 0,00.
    case Vida::Desconto::AcimaLimite:
        break;
    default:
        EdBaixaDesconto->setText(QStringLiteral("0,00"));
        break;
    }
    if (mostra)
        Mensagem(Ap() + Vida::MensagemDesconto(r, limite), QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0, 0, 0,
                 EdBaixaDesconto);
    return false;
}

// Runs the rule of the box being left. Nothing happens while the panel is hidden or is being
// filled by code, when a change of focus says nothing about what the user entered.
void TVidaCliente::saidaBaixaExit(QWidget* campo) {
    if (!PnBaixa->isVisible() || preenchendo_) return;
    if (campo == EdForma && !EdForma->text().trimmed().isEmpty()) {
        const Vida::FormaPagamento f = Vida::LeFormaPagamento(EdForma->text());
        // The number of instalments comes with the form: qtdeDiv 3 puts 3 in the box, and a form
        // without a division puts 1. This replaces a quantity typed earlier.
        EdQtde->setText(f.qtdeDiv > 0 ? QString::number(f.qtdeDiv) : QStringLiteral("1"));
    } else if (campo == EdValorReal && !EdValorReal->isReadOnly()) {
        // The test is against the expected amount. A read-only box does not get here, because the
        // discount then explains the lower amount and there is no difference to schedule.
        if (ValorBox(EdValorReal) < ValorBox(DbValorPrevisto)) mostraDiferenca();
    } else if (campo == EdBaixaDesconto) {
        descontoAceito(true);
    }
}

// Handles the keys of the settlement panel; true means consumed. Enter walks the boxes from the
// due date through payment date, document, form, quantity and amount, and posts at the end. Tab
// runs the difference rules below and is then given back as not consumed.
bool TVidaCliente::BaixaKeyPress(QWidget* campo, int tecla) {
    if (tecla == Qt::Key_Escape) {
        SaidaBaixaClick();
        return true;
    }
    // The amounts use a decimal comma, so a typed point is written as one: 12.5 comes out as 12,5.
    if (tecla == Qt::Key_Period && (campo == EdValorReal || campo == EdBaixaDesconto)) {
        static_cast<QLineEdit*>(campo)->insert(QStringLiteral(","));
        return true;
    }
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    if (!enter && tecla != Qt::Key_Tab) return false;
    const Dinheiro pago = ValorBox(EdValorReal);
    // Opens the difference group as soon as a part payment is entered. The amount has to be above
    // zero, below the expected amount, and short of the corrected one by more than
    // Dinheiro::deUnidades(100), so a smaller shortfall does not open it here.
    if (pago > Dinheiro() && pago < ValorBox(DbValorPrevisto) && campo == EdValorReal && !EdValorReal->isReadOnly() &&
        Baixa.ValorCorrigidoBaixa - pago > Dinheiro::deUnidades(100) && !Baixa.Prorrogando)
        mostraDiferenca();
    // Paying the corrected amount in full leaves no difference, and a prorogation schedules the
    // whole amount by its new due date, so both put the group away.
    if (pago == Baixa.ValorCorrigidoBaixa || Baixa.Prorrogando) GrDiferenca->hide();
    if (!enter) return false;
    QWidget* proximo = nullptr;
    // A prorogation hides the payment date, and Enter then passes on to the document.
    if (campo == EdDataVencimento) proximo = EdDataPagamento->isVisible() ? EdDataPagamento : EdBaixaDocumento;
    else if (campo == EdBaixaDesconto) {
        // The discount is checked before the next box is chosen. An accepted one has locked the
        // due date, so the focus skips to the payment date; with no discount it goes to the due
        // date.
        saidaBaixaExit(EdBaixaDesconto);
        proximo = ValorBox(EdBaixaDesconto) > Dinheiro() ? EdDataPagamento : EdDataVencimento;
    } else if (campo == EdDataPagamento) proximo = EdBaixaDocumento;
    else if (campo == EdBaixaDocumento) proximo = EdForma;
    else if (campo == EdForma) proximo = EdQtde;
    else if (campo == EdQtde) {
        // With the amount fixed by a discount there is nothing more to enter, so Enter on the
        // quantity posts at once.
        if (EdValorReal->isReadOnly()) {
            SigaBaixaClick();
            return true;
        }
        proximo = EdValorReal;
    } else if (campo == EdValorReal) {
        // The amount is the last box when there is no difference; otherwise the road goes on
        // through the form and the date of the difference.
        if (!GrDiferenca->isVisible()) {
            SigaBaixaClick();
            return true;
        }
        proximo = DbFormaPagamentoDiferenca;
    } else if (campo == DbFormaPagamentoDiferenca) proximo = EdDataPagamentoDiferenca;
    else if (campo == EdDataPagamentoDiferenca) {
        SigaBaixaClick();
        return true;
    }
    // A widget outside the chain leaves proximo null: Enter is still consumed, but the focus stays
    // where it is.
    if (proximo) proximo->setFocus();
    return true;
}

// Asks whether an edited due date is meant as a prorogation and, on SIM, switches the panel over.
// It is tied to textEdited, so the question comes at the first character typed. The guards keep it
// quiet for dates put in by code and after a prorogation has been confirmed.
void TVidaCliente::EdDataVencimentoChange() {
    if (!vencimentoLigado_ || preenchendo_ || !PnBaixa->isVisible()) return;
    const QString resposta =
        Mensagem(Ap() + QStringLiteral(", você está alterando a data de vencimento isso caracteriza Prorrogação de "
                                       "pagamento, ") +
                     QStringLiteral("dessa forma a data de pagamento nao pode ser preenchida e o valor pago tambem. "
                                    "Confirma ?"),
                 QStringLiteral("Responda-me"), QStringLiteral("?"));
    if (resposta != u"SIM") {
        // Without a SIM the edit is undone from the entry's own date, so that a half-typed due
        // date is not left behind for the posting.
        preenchendo_ = true;
        EdDataVencimento->setText(DataParaTexto(RecPag.campo(u"datavencimento").comoData()));
        preenchendo_ = false;
        FocaCampo(EdDataVencimento, QStringLiteral("S"));
        return;
    }
    const Dinheiro vp = ValorBox(DbValorPrevisto);
    // The prorogued amount does not fall below the expected one. With 100,00 expected and 103,50
    // corrected it becomes 103,50; a corrected amount of 98,00 would leave it at 100,00.
    const Dinheiro novo = std::max(vp, Baixa.ValorCorrigidoBaixa);
    // The fine and interest accrued so far become part of the prorogued
    // amount; when that cannot be written the entry stays as it was.
    if (!Vida::ElevaPrevistoProrrogacao(recnoBaixa_, Baixa.ValorCorrigidoBaixa, Baixa.OperadorBaixa, AgoraBaixa())) {
        preenchendo_ = true;
        EdDataVencimento->setText(DataParaTexto(RecPag.campo(u"datavencimento").comoData()));
        preenchendo_ = false;
        Mensagem(Ap() + QStringLiteral(", a prorrogação não foi gravada e o lançamento continua como estava, "
                                       "tente outra vez !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, 0, 0, 0, EdDataVencimento);
        return;
    }
    // The panel changes mode after the write has succeeded, so a failed write leaves no half-made
    // prorogation on screen. The discount is locked because the two exclude each other, just as an
    // accepted discount locks the due date.
    SomenteLeitura(EdBaixaDesconto, true);
    Baixa.Prorrogando = true;
    vencimentoLigado_ = false;
    DbValorPrevisto->setText(TextoValor(novo));
    EdValorReal->setText(TextoValor(novo));
    // Cleared so that the request does not carry the date BaixaUnica filled in, and hidden so that
    // the user cannot fill it again.
    EdDataPagamento->clear();
    EdDataPagamento->hide();
    LbBaixaPagamento->hide();
}

// Common way out for Escape, the exit button and a finished posting. An edit pending on RecPag is
// cancelled first, so that no half-changed row stays open behind the closed panel.
void TVidaCliente::SaidaBaixaClick() {
    if (RecPag.ativo() && RecPag.estado() != EstadoConsulta::Navegacao) RecPag.cancela();
    PnBaixa->hide();
    PnBaixa->setEnabled(false);
    DbgDebitos->setFocus();
}

// ---- posting -----------------------------------------------------------------------------------------

void TVidaCliente::SigaBaixaClick() {
    // Takes the panel through checks, request, posting, receipts and refresh, in that order. From
    // an ok result of PostaBaixa onwards the settlement stands, so a later trouble with a receipt
    // line is told and does not stop the rest.
    const QString atencao = QStringLiteral("Atenção !!!");
    const auto erro = [&](const QString& texto, QWidget* foco) {
        Mensagem(Ap() + texto, atencao, QStringLiteral("ERRO"), 0, 0, 0, 0, foco);
    };
    if (EdForma->text().trimmed().isEmpty()) erro(QStringLiteral(", a forma de pagamento não pode ficar em branco !!!"), EdForma);
    bool inteiro = false;
    const int parcelas = EdQtde->text().trimmed().toInt(&inteiro);
    if (!inteiro || parcelas < 1) erro(QStringLiteral(", a quantidade de parcelas tem que ser maior ou igual a 1 !!!"), EdQtde);
    const Dinheiro vp = ValorBox(DbValorPrevisto);
    // Paying more than the expected amount is allowed but has to be confirmed. The box opens on
    // the corrected amount, so the question also comes up when fine or interest has been added.
    if (ValorBox(EdValorReal) > vp &&
        Mensagem(Ap() + QStringLiteral(", o valor que esta sendo pago é maior que o valor previsto. Confirma ?"),
                 QStringLiteral("Responda-me"), QStringLiteral("?")) != u"SIM") {
        FocaCampo(EdValorReal, QStringLiteral("S"));
        return;
    }
    if (!LimpaTabelaTmp(QStringLiteral("recpagtp"), QStringLiteral("tmp"))) return;  // told
    // Checked again because the post can start without the discount box having been left. It has
    // to come before pago is read, since an accepted discount rewrites EdValorReal.
    if (!descontoAceito(true)) return;
    if (!EdValorReal->isReadOnly() && ValorBox(EdValorReal) < vp) mostraDiferenca();
    ValidaData(EdDataVencimento->text(), QStringLiteral("a data do Vencimento"), EdDataVencimento);
    const QDate hoje = HojeBaixa();
    const Dinheiro pago = ValorBox(EdValorReal);
    if (pago == Dinheiro() && DiaBox(EdDataPagamento) > 0)
        erro(QStringLiteral(", a data do pagamento está preenchida então o valor ") +
                 QStringLiteral("pago não pode ficar zerado !!!"),
             EdValorReal);
    // The day tells whether the payment date was filled in at all; a blank one, as in a
    // prorogation, is not compared with today.
    if (DiaBox(EdDataPagamento) > 0 && DataBox(EdDataPagamento) > hoje)
        erro(QStringLiteral(", a data do pagamento não pode ser maior ") + QStringLiteral("que a data de hoje [") +
                 DataParaTexto(hoje) + QStringLiteral("] verifique !!!"),
             EdDataPagamento);
    if (!Baixa.Prorrogando) ValidaData(EdDataPagamento->text(), QStringLiteral("a data do Pagamento"), EdDataPagamento);
    // The date of the difference counts when the group is on screen and money is being paid. A
    // date before today is possible, but it takes a SIM.
    if (GrDiferenca->isVisible() && !Baixa.Prorrogando) {
        ValidaData(EdDataPagamentoDiferenca->text(), QStringLiteral("a data do pagamento da diferença"),
                   EdDataPagamentoDiferenca);
        if (DataBox(EdDataPagamentoDiferenca) < hoje &&
            Mensagem(Ap() + QStringLiteral(", a data de pagamento da diferença está ") +
                         QStringLiteral("menor que a data de hoje isto está correto ? "),
                     QStringLiteral("Responda-me"), QStringLiteral("?")) != u"SIM")
            erro(QStringLiteral(", a data do pagamento não pode ser ") + QStringLiteral("menor que a data de hoje !!!"),
                 EdDataPagamentoDiferenca);
    }
    // Catches a part payment whose difference has not been scheduled yet. With 1000,00 expected
    // and 1300,00 corrected, a payment of 1100,00 is not below the expected amount, so the earlier
    // test does not open the group, yet 200,00 stays open. The group is shown and the user
    // executes again, and with the group visible this stop is passed.
    if (vp != Baixa.ValorCorrigidoBaixa && EdValorReal->text() != TextoValor(Baixa.ValorCorrigidoBaixa) &&
        !Baixa.Prorrogando && ValorBox(EdBaixaDesconto) == Dinheiro() &&
        Baixa.ValorCorrigidoBaixa - pago > Dinheiro::deUnidades(100) && !GrDiferenca->isVisible()) {
        mostraDiferenca();
        DbFormaPagamentoDiferenca->setFocus();
        return;
    }
    // Rewrites the box in the two-decimal form, so a typed 50 becomes 50,00. In a prorogation the
    // box keeps its text.
    if (!Baixa.Prorrogando) EdValorReal->setText(TextoValor(pago));

    Vida::PedidoBaixa p;
    // The entry is named by the recno kept when the panel opened, not by RecPag's row of this
    // moment.
    p.recno = recnoBaixa_;
    p.cliente = Campo_(Cliente, "fantasia");
    p.previsto = vp;
    p.corrigido = Baixa.ValorCorrigidoBaixa;
    p.pago = pago;
    p.desconto = ValorBox(EdBaixaDesconto);
    p.vencimento = DataBox(EdDataVencimento);
    p.pagamento = DataBox(EdDataPagamento);
    p.numeroDocumento = EdBaixaDocumento->text();
    p.forma = EdForma->text().trimmed();
    p.parcelas = parcelas;
    p.formaDiferenca = DbFormaPagamentoDiferenca->currentText();
    p.dataDiferenca = DataBox(EdDataPagamentoDiferenca);
    // With this set, pago holds the raised amount that EdDataVencimentoChange put in the box and
    // not money received, and the payment date comes from a cleared box.
    p.prorrogando = Baixa.Prorrogando;
    p.operador = Baixa.OperadorBaixa;
    p.hoje = hoje;
    p.agora = AgoraBaixa();
    const Vida::ResultadoBaixa r = Vida::PostaBaixa(p);
    if (!r.ok) {
        // An error about the form is recognised by how its text begins; it is shown as it is, with
        // the focus on EdForma. Changing that wording in the posting would send the error through
        // the general message, without the focus.
        const bool forma = r.erro.startsWith(QStringLiteral(", Forma de Pagamento"));
        Mensagem(Ap() + (forma ? r.erro
                               : QStringLiteral(", a baixa não foi gravada, nada foi alterado: ") + r.erro +
                                     QStringLiteral(" !!!")),
                 atencao, QStringLiteral("ERRO"), 0, 0, 0, 0, forma ? static_cast<QWidget*>(EdForma) : nullptr);
        return;
    }
    // The settlement stands; a receipt line that could not be written is
    // told, and the receipt prints without it.
    AvisaLinhasRecibo(QStringLiteral("a baixa"), Vida::GravaLinhasRecibo(r.recibo));
    const QString cliente = p.cliente;
    const QString textoPago = TextoValor(pago);
    const auto pergunta = [](const QString& texto) {
        return Mensagem(Ap() + texto, QStringLiteral("Responda-me"), QStringLiteral("?")) == u"SIM";
    };
    // The posting decides the branch; this part just picks the receipts. A discount and a full
    // payment offer the payment receipt, a prorogation its own, and a part payment both, one after
    // the other. A receipt the operator declines is written to the log.
    switch (r.ramo) {
    case Vida::RamoBaixa::Desconto:
        if (pergunta(QStringLiteral(", Deseja imprimir recibo de pagamento ?  "))) ImprimirReciboTotal(pago);
        else
            RegistraLog(QStringLiteral("Recibo de pagamento"), QStringLiteral("Não imprimiu recibo de pagamento do cliente = ") +
                                                                   cliente + QStringLiteral(" por desistência do operador"));
        break;
    case Vida::RamoBaixa::Prorrogacao:
        if (pergunta(QStringLiteral(", Deseja imprimir recibo de prorrogação de pagamento ? "))) {
            // The extension stands; a receipt line not written is told, and
            // the receipt prints without it.
            if (!Vida::MontaRecPagTp(r.documento.left(20), r.dataDocumento, DataParaTexto(p.vencimento), textoPago,
                                     QStringLiteral("NORMAL")))
                AvisaLinhasRecibo(QStringLiteral("a prorrogação"), {r.documento.left(20)});
            ImprimirReciboProrrogacaoUnico();
        } else {
            RegistraLog(QStringLiteral("Prorrogação Impressão"),
                        QStringLiteral("Não imprimiu recibo de prorrogação do Cliente = ") + cliente +
                            QStringLiteral(" por desistência do operador."));
        }
        break;
    case Vida::RamoBaixa::Total:
        if (pergunta(QStringLiteral(", Deseja imprimir recibo de pagamento ? "))) {
            AnalisaCredito(Origem::Nenhuma);
            ImprimirReciboTotal(pago);
        } else {
            RegistraLog(QStringLiteral("Prorrogação Impressão"), QStringLiteral("Não imprimiu recibo de pagamento do cliente = ") +
                                                                     cliente + QStringLiteral(" por desistência do operador"));
        }
        break;
    case Vida::RamoBaixa::Parcial:
        if (pergunta(QStringLiteral(", Deseja imprimir recibo de pagamento ?  "))) ImprimirReciboTotal(pago);
        else
            RegistraLog(QStringLiteral("Prorrogação Impressão"), QStringLiteral("Não imprimiu Recibo de Pagamento do Cliente = ") +
                                                                     cliente + QStringLiteral(" por desistência do operador"));
        // The second receipt of a part payment is for the rest. Its line is added to recpagtp
        // after the payment receipt has been dealt with, so that it is not read into that one.
        if (pergunta(QStringLiteral(", Deseja imprimir recibo de prorrogação de pagamento ? "))) {
            // The settlement stands; a receipt line not written is told, and
            // the receipt prints without it.
            if (!Vida::MontaRecPagTp(r.documentoDiferenca, DataParaTexto(hoje), DataParaTexto(p.dataDiferenca),
                                     r.resto.texto(4), QStringLiteral("NORMAL")))
                AvisaLinhasRecibo(QStringLiteral("a baixa"), {r.documentoDiferenca});
            ImprimirReciboProrrogacaoUnico();
        } else {
            RegistraLog(QStringLiteral("Prorrogação Impressão"), QStringLiteral("Não imprimiu Recibo de Prorrogação do Cliente = ") +
                                                                     cliente + QStringLiteral(" por desistência do operador"));
        }
        break;
    }
    // The panel closes first, which cancels an edit pending on RecPag before the credit analysis
    // runs again. The marked sum comes last because a printed receipt has cleared the marks.
    SaidaBaixaClick();
    AnalisaCredito(Origem::RecPag);
    EdSelecionado->setText(SomaMarca());
}

// ---- distribution -----------------------------------------------------------------------------

void TVidaCliente::DistribuirClick() {
    // Hands the entry of the settlement panel over to the distribution panel. recnoBaixa_ still
    // names it, and the amount to split is whatever stands in EdValorReal, so a discount or an
    // amount lowered by hand is carried over.
    PnItemDistribuir->show();
    EdValorPrevisto->setText(DbValorPrevisto->text());
    EdVencimento->setText(DataParaTexto(RecPag.campo(u"datavencimento").comoData()));
    EdDocumento->setText(Campo_(RecPag, "documento"));
    EdFormaPagamento->setText(Campo_(RecPag, "formapagamento"));
    // No booklet while an item is being replaced by its lines.
    ImCarne->setEnabled(false);
    PnBaixa->hide();
    PnBaixa->setEnabled(false);
    if (!LimpaTabelaTmp(QStringLiteral("pagartmp"), QStringLiteral("tmp"))) return;  // told
    // Both boxes start equal: with no lines yet, the whole amount is still to be distributed.
    DtValorAtual->setText(EdValorReal->text());
    DtValorDistribuir->setText(EdValorReal->text());
    SigaDistribuir->setEnabled(false);
    AbreSql(PagarTmp, FormProceda->Tmp, QStringLiteral("select * from pagartmp"));
    DbgPagarTmp->setEnabled(true);
    PnDistribuir->move(std::max(0, (width() - PnDistribuir->width()) / 2),
                       std::max(0, (height() - PnDistribuir->height()) / 2));
    PnDistribuir->setEnabled(true);
    PnDistribuir->show();
    PnDistribuir->raise();
    DbgPagarTmp->setFocus();
}

// Closes the panel after Escape, its exit button or a finished posting, and undoes what the
// opening set: the booklet button follows the user's right again and the payment lines are closed.
void TVidaCliente::SaidaDistribuirClick() {
    PnDistribuir->hide();
    PnDistribuir->setEnabled(false);
    ImCarne->setEnabled(TemDireito(QStringLiteral("vidagerarcarne")));
    PagarTmp.fecha();
    // Decided: leaving clears the multiple total and the prorogation mark, so a
    // single distribution started later is never posted as a multiple one.
    Baixa.ValorDistribuirMultiplo = Dinheiro();
    Baixa.Prorrogando = false;
    DbgCliente->setFocus();
}

// anexa opens a row that the new-line event fills. The grid then goes to valorreal, because the
// due date and the expected amount are already in place.
void TVidaCliente::IncluirClick() {
    if (!PagarTmp.ativo()) return;
    PagarTmp.anexa();
    DbgPagarTmp->selecionaColuna(QStringLiteral("valorreal"));
}

// Acts when a row is being added or edited. grava is framed by antesGravarLinha and
// depoisLinhaPagamento, so one click can go from the check of the line to the question about
// posting.
void TVidaCliente::GravarClick() {
    if (PagarTmp.ativo() && PagarTmp.estado() != EstadoConsulta::Navegacao) PagarTmp.grava();
}

// The pending row was not written, so the rest to distribute stays as it was and needs no recount.
void TVidaCliente::CancelarClick() {
    if (PagarTmp.ativo() && PagarTmp.estado() != EstadoConsulta::Navegacao) PagarTmp.cancela();
}

// The recount after a deletion comes from the depoisApagar event set in montaPainelDistribuir, not
// from here.
void TVidaCliente::ExcluirClick() {
    if (PagarTmp.ativo() && !PagarTmp.vazio()) ApagaRegistro(PagarTmp);
}

// Judges a payment line before it is written to pagartmp. The fields are copied into a
// LinhaPagamento for Vida::VerificaLinha, which names the refused column and its message; an empty
// column name means the line is accepted, and the value returned in taxa is then stored with the
// row.
void TVidaCliente::antesGravarLinha(Consulta& q) {
    Vida::LinhaPagamento l;
    l.vencimento = q.campo(u"datavencimento").comoData();
    l.pagamento = q.campo(u"datapagamento").comoData();
    l.previsto = Dinheiro::deDouble(q.campo(u"valorprevisto").comoReal());
    l.real = Dinheiro::deDouble(q.campo(u"valorreal").comoReal());
    l.forma = q.campo(u"formapagamento").comoTexto();
    l.conta = q.campo(u"clienteconta").comoTexto();
    const Vida::FormaPagamento forma = Vida::LeFormaPagamento(l.forma);
    // A blank account needs no lookup and passes this test. For a filled one, any answer other
    // than Existencia::Sim counts as an account that does not exist.
    const bool contaExiste =
        l.conta.trimmed().isEmpty() ||
        ExisteLinha(QStringLiteral("select clienteconta from conta where clienteconta=") + Aspas(l.conta)) ==
            Existencia::Sim;
    Dinheiro taxa;
    const Vida::RecusaLinha r = Vida::VerificaLinha(l, HojeBaixa(), forma, contaExiste, &taxa);
    // Set before the verdict is looked at, so that a row whose form is unknown does not keep the
    // taxacartao of an earlier form.
    if (!forma.achou) q.campo(u"taxacartao").defineReal(0);
    if (r.campo.isEmpty()) {
        q.campo(u"taxacartao").defineReal(taxa.paraDouble());
        return;
    }
    // The grid's columns were registered in lower case, so the name of the refused column is
    // lowered to match.
    DbgPagarTmp->selecionaColuna(r.campo.toLower());
    Mensagem(Ap() + r.mensagem, QStringLiteral("Atenção..."), QStringLiteral("ERRO"), 0, 0, 0, 0, DbgPagarTmp);
    // The throw is what holds the write back; a plain return would let grava go on with the
    // refused line.
    throw AbortoSilencioso();
}

// Follows each line written or deleted: divides a line whose form asks for it, recounts the rest
// and, when nothing remains, goes straight to the posting question.
void TVidaCliente::depoisLinhaPagamento() {
    const QString recno = Campo_(PagarTmp, "recno");
    const Vida::FormaPagamento forma = Vida::LeFormaPagamento(Campo_(PagarTmp, "formapagamento"));
    // A form with qtdeDiv 3, for instance, has the line just written divided by DivideLinhaCartao.
    // The line is found by recno among the stored ones, and the grid is then refreshed to show the
    // result.
    if (forma.achou && forma.qtdeDiv > 1) {
        for (const Vida::LinhaPagamento& l : Vida::LinhasPagamento())
            // A line not split (its statement shown by the executor) stays
            // whole in the grid, to be split or paid as it is.
            if (l.recno == recno) static_cast<void>(Vida::DivideLinhaCartao(l, forma));
        PagarTmp.atualiza();
    } else if (!forma.achou) {
        DbgPagarTmp->selecionaColuna(QStringLiteral("formapagamento"));
        Mensagem(Ap() + QStringLiteral(", Forma de Pagamento não encontrada !!!"), QStringLiteral("Atenção..."),
                 QStringLiteral("ERRO"), 0, 0, 0, 0, DbgPagarTmp);
        return;
    }
    // Counted from the whole amount in DtValorAtual each time and not from the previous rest, so a
    // changed or deleted line needs no correction of its own.
    const Dinheiro resto = Vida::RestanteDistribuir(Dinheiro::deDouble(TextoParaFloat(DtValorAtual->text())));
    DtValorDistribuir->setText(NumeroSimples(resto));
    // The button needs an exact zero: with a rest still open or with too much distributed it stays
    // disabled.
    SigaDistribuir->setEnabled(resto == Dinheiro());
    if (resto == Dinheiro()) SigaDistribuirClick();
}

// Handles the keys of the payment grid. Whatever the key, a paid amount above the expected one is
// lowered first: 120,00 against 100,00 becomes 100,00, since the 20,00 is change and not part of
// the settlement. The valorreal rule has already told the user of it.
bool TVidaCliente::PagarTmpKeyPress(int tecla) {
    if (PagarTmp.ativo() && !PagarTmp.vazio()) {
        const double real = PagarTmp.campo(u"valorreal").comoReal(), previsto = PagarTmp.campo(u"valorprevisto").comoReal();
        if (real > previsto) {
            // The row has to be in edit state before a field is set; one that is already being
            // added or edited stays as it is.
            if (PagarTmp.estado() == EstadoConsulta::Navegacao) PagarTmp.edita();
            PagarTmp.campo(u"valorreal").defineReal(previsto);
        }
    }
    if (tecla == Qt::Key_Insert) {
        IncluirClick();
        return true;
    }
    if (tecla == Qt::Key_Escape) {
        SaidaDistribuirClick();
        return true;
    }
    if (tecla == Qt::Key_F3) {
        const QString coluna = DbgPagarTmp->campoAtual();
        // F3 works on the two columns that cannot be typed in; on the others the key is given back
        // as not consumed.
        if (coluna != u"formapagamento" && coluna != u"clienteconta") return false;
        if (PagarTmp.estado() == EstadoConsulta::Navegacao) PagarTmp.edita();
        if (coluna == u"formapagamento")
            PesquisaF3(QStringLiteral("FormaPag"), QStringLiteral("rede"), QStringLiteral("Descricao"), QString(),
                       QString(), QStringLiteral("Formas de Pagamento"), 100, 0, 0, 400, PagarTmp.campo(u"formapagamento"));
        else
            PesquisaF3(QStringLiteral("Conta"), QStringLiteral("rede"), QStringLiteral("ClienteConta"), QString(),
                       QString(), QStringLiteral("Conta Depósito"), 100, 0, 0, 400, PagarTmp.campo(u"clienteconta"));
        // The search takes the focus away, so it is returned for the next key to reach the grid.
        DbgPagarTmp->focaGrade();
        return true;
    }
    return false;
}

// Posts the payment lines for one entry or for the marked ones together. It is reached from its
// button and from depoisLinhaPagamento when the rest gets to zero. An answer other than SIM leaves
// the panel and the lines as they are, so the user can go on and press Siga later.
void TVidaCliente::SigaDistribuirClick() {
    if (!LimpaTabelaTmp(QStringLiteral("recpagtp"), QStringLiteral("tmp"))) return;  // told
    if (Mensagem(Ap() + QStringLiteral(", Deseja distribuir os valores agora ? "), QStringLiteral("Responda-me"),
                 QStringLiteral("?")) != u"SIM")
        return;
    // RecPag may have moved since the panel was opened, and the request reads its fields from the
    // current row. In a multiple settlement the row is that of the last mark found.
    if (!recnoBaixa_.isEmpty()) RecPag.localiza(QStringLiteral("recno"), recnoBaixa_);
    Vida::PedidoDistribuicao d;
    d.recno = recnoBaixa_;
    d.documento = Campo_(RecPag, "documento");
    d.forma = Campo_(RecPag, "formapagamento");
    d.dataDocumento = RecPag.campo(u"datadocumento").comoData();
    d.vencimento = RecPag.campo(u"datavencimento").comoData();
    d.previsto = Dinheiro::deDouble(RecPag.campo(u"valorprevisto").comoReal());
    d.cliente = Campo_(Cliente, "fantasia");
    const Dinheiro totalMultiplo = Baixa.ValorDistribuirMultiplo;
    d.multiplo = totalMultiplo != Dinheiro();
    d.manterDataDocumento = Baixa.ManterDataDocumento;
    // Taken before the posting, because printing a receipt clears Marcas.
    d.marcas = Marcas.recnos();
    d.multa = Decimal10::deDouble(TextoParaFloat(EdMulta->text()));
    d.juros = Decimal10::deDouble(TextoParaFloat(EdJuros->text()));
    d.operador = Baixa.OperadorBaixa;
    d.hoje = HojeBaixa();
    d.agora = AgoraBaixa();
    // Read once and kept in the request; the prorogation receipt further down walks this same
    // list.
    d.linhas = Vida::LinhasPagamento();
    const Vida::ResultadoDistribuicao r = Vida::Distribui(d);
    // After a failure the panel stays open with its lines, so the user can try again without
    // typing them anew.
    if (!r.ok) {
        Mensagem(Ap() + QStringLiteral(", a distribuição não foi gravada, nada foi alterado: ") + r.erro + QStringLiteral(" !!!"),
                 QStringLiteral("Atenção !!!"), QStringLiteral("ERRO"));
        return;
    }
    // The settlement stands; a receipt line that could not be written is
    // told, and the receipt prints without it.
    AvisaLinhasRecibo(QStringLiteral("a distribuição"), Vida::GravaLinhasRecibo(r.recibo));
    // A line without payment is money still to come, so it brings up the prorogation receipt below
    // even if the settlement panel was not in prorogation mode.
    if (r.linhaSemPagamento) Baixa.Prorrogando = true;
    PnDistribuir->hide();
    AnalisaCredito(Origem::RecPag);
    const QString cliente = d.cliente;
    // When no line brought in money there is nothing for a payment receipt to show, so it is not
    // offered.
    if (r.recebido > Dinheiro()) {
        if (Mensagem(Ap() + QStringLiteral(", Deseja Imprimir Recibo de Pagamento ? "), QStringLiteral("Responda-me"),
                     QStringLiteral("?")) == u"SIM") {
            // The receipt tells a part payment of the marked total, so the
            // total is cleared only once it is printed.
            ImprimirReciboTotal(r.recebido);
        } else {
            RegistraLog(QStringLiteral("Prorrogação Impressão"), QStringLiteral("Não imprimiu Recibo de Pagamento do Cliente = ") +
                                                                     cliente + QStringLiteral(" por desistência do operador"));
        }
    }
    Baixa.ValorDistribuirMultiplo = Dinheiro();
    if (Baixa.Prorrogando) {
        if (Mensagem(Ap() + QStringLiteral(", deseja imprimir recibo de prorrogação de Pagamento ? "),
                     QStringLiteral("Responda-me"), QStringLiteral("?")) == u"SIM") {
            // The payment is posted; a table that keeps earlier lines has
            // been told, with the warning that the receipt may show them.
            static_cast<void>(LimpaTabelaTmp(QStringLiteral("recpagtp"), QStringLiteral("tmp")));
            QStringList faltam;
            // Just the lines with no paid amount or no payment date go on this receipt. A line of
            // 50,00 paid today fails the first test, so MontaRecPagTp is not called for it. faltam
            // gathers the documents whose line could not be written.
            for (const Vida::LinhaPagamento& l : d.linhas)
                if ((!(l.real > Dinheiro()) || !l.pagamento.isValid()) &&
                    !Vida::MontaRecPagTp(l.documento, DataParaTexto(d.hoje), DataParaTexto(l.vencimento),
                                         l.previsto.texto(4), QStringLiteral("DISTRIBUIDOR")))
                    faltam << l.documento;
            // A receipt line not written is told; the receipt prints without it.
            AvisaLinhasRecibo(QStringLiteral("a distribuição"), faltam);
            ImprimirReciboProrrogacaoDistribuido();
        } else {
            RegistraLog(QStringLiteral("Prorrogação Impressão"), QStringLiteral("Não imprimiu Recibo de Prorrogação do Cliente = ") +
                                                                     cliente + QStringLiteral(" por desistência do operador"));
        }
    }
    // Comes after the receipts because it clears the prorogation mark, which decides whether the
    // second one is offered.
    SaidaDistribuirClick();
    EdSelecionado->setText(SomaMarca());
}

// ---- receipts --------------------------------------------------------------------------------------

namespace {

// The desk's receipt printer, when one is set for this machine and installed.
void EscolheImpressoraRecibo() {
    // Without FormProceda, without a configured name or when that printer is not available, the
    // current printer choice is left untouched.
    if (!FormProceda) return;
    const QString nome = ValorSql(QStringLiteral("select VidaImpressoraComprovante from ") + TabelaConfigGrl +
                                      QStringLiteral(" limit 0,1"),
                                  &FormProceda->ZelvarLocal)
                             .trimmed();
    if (!nome.isEmpty() && ImpressoraDisponivel(nome, QStringLiteral("N"), QStringLiteral("Vida")))
        DefineImpressoraDos(nome, -1);
}

// Reads the receipt lines back in order of due date. If the query does not open, the list is empty
// and the receipt can still be composed, without its lines.
std::vector<RecibosVida::Parcela> LinhasRecPagTp() {
    std::vector<RecibosVida::Parcela> v;
    Consulta q(&FormProceda->Tmp);
    q.setSql(QStringLiteral("select * from recpagtp order by datavencimento"));
    if (!q.abre()) return v;
    for (q.primeiro(); !q.eof(); q.proximo())
        v.push_back({q.campo(u"documento").comoTexto(), q.campo(u"datadocumento").comoData(),
                     q.campo(u"datavencimento").comoData(), q.campo(u"valorprevisto").comoReal(),
                     q.campo(u"tipolancamento").comoTexto()});
    return v;
}

}  // namespace

// Sends the same lines twice, for two equal copies. When the imprimeMemo hook is set it takes the
// place of the printer and is called once for each copy with the same type and font.
void TVidaCliente::imprimeDuasVezes(const QStringList& linhas, bool termica) {
    const QString tipo = termica ? QStringLiteral("Bematech - MP4200TH") : QStringLiteral("generica");
    const int fonte = termica ? 7 : 10;
    for (int i = 0; i < 2; ++i) {
        if (imprimeMemo) imprimeMemo(linhas, tipo, fonte);
        else (void)ImprimeMemo(tipo, fonte, &linhas);  // a failure was told to the user with the printer's name
    }
}

// Gathers a receipt's data from FormProceda, which must exist, and from the customer row, Figuras
// and recpagtp. The last two have to be current, so callers run AnalisaCredito first and empty the
// table afterwards.
static RecibosVida::DadosRecibo DadosDoRecibo(TVidaCliente& t, Dinheiro valor) {
    RecibosVida::DadosRecibo d;
    const TFormProceda& f = *FormProceda;
    d.empresa = f.NomeEmpresa;
    d.endereco = f.EnderecoEmpresa1;
    d.moeda = f.Moeda;
    d.cidade = f.CidadePadrao;
    d.apelido = UsuarioLogado;
    d.maquina = NumeroMaquina;
    d.cliente = Campo_(t.Cliente, "fantasia");
    d.hoje = DataParaTexto(HojeBaixa());
    d.hora = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    d.valorPago = valor.paraDouble();
    d.saldo = t.Figuras.aberto.paraDouble();
    // The field is read when the query is open and has a row; otherwise the receipt shows a limit
    // of zero.
    d.limite = t.Cliente.ativo() && !t.Cliente.vazio() ? t.Cliente.campo(u"limitecredito").comoReal() : 0.0;
    d.parcelas = LinhasRecPagTp();
    return d;
}

// Prints the payment receipt in two copies. The order matters: the credit figures are refreshed,
// the receipt is composed from recpagtp, and the table is emptied after that; emptied earlier, it
// would leave the receipt without its lines.
void TVidaCliente::ImprimirReciboTotal(Dinheiro valor) {
    EscolheImpressoraRecibo();
    AnalisaCredito(Origem::Nenhuma);
    RecibosVida::DadosRecibo d = DadosDoRecibo(*this, valor);
    // Partial needs a marked total and an amount that differs from it: 100,00 received for 153,50
    // marked is partial. A single settlement has a total of zero and does not count as partial.
    d.parcial = Baixa.ValorDistribuirMultiplo != Dinheiro() && valor != Baixa.ValorDistribuirMultiplo;
    const QStringList linhas = RecibosVida::ReciboPagamento(d);
    // The receipt's lines are in hand; a table that keeps them has been told
    // and is emptied again before the next receipt.
    static_cast<void>(LimpaTabelaTmp(QStringLiteral("recpagtp"), QStringLiteral("tmp")));
    // The marked entries have been dealt with; marks left standing would bring them into the next
    // BaixaClick.
    Marcas.limpa();
    // Apart from outer spaces the paper setting must match this text exactly; with any other
    // setting the receipt goes out in the generic type and the larger font.
    imprimeDuasVezes(linhas, ConfigLocal.CaixaPapel.trimmed() == u"BEMATECH - MP4200");
}

// Prints the customer's copy and the cashier's, each composed on its own, where the payment
// receipt sends one text twice. The amount passed is zero because nothing is being received.
// recpagtp is emptied after the loop, since each copy reads it again through DadosDoRecibo.
void TVidaCliente::ImprimirReciboProrrogacaoUnico() {
    EscolheImpressoraRecibo();
    for (RecibosVida::Via via : {RecibosVida::Via::Cliente, RecibosVida::Via::Caixa}) {
        AnalisaCredito(Origem::Nenhuma);
        const QStringList linhas = RecibosVida::ReciboProrrogacao(DadosDoRecibo(*this, Dinheiro()), via, false);
        if (imprimeMemo) imprimeMemo(linhas, QStringLiteral("generica"), 10);
        else (void)ImprimeMemo(QStringLiteral("generica"), 10, &linhas);  // a failure was told to the user
    }
    // Printed; a table that keeps the lines has been told and is emptied
    // again before the next receipt.
    static_cast<void>(LimpaTabelaTmp(QStringLiteral("recpagtp"), QStringLiteral("tmp")));
    Marcas.limpa();
}

// Follows the same course as ImprimirReciboProrrogacaoUnico, but asks ReciboProrrogacao for the
// distributed form with its last argument. SigaDistribuirClick fills recpagtp with the unpaid
// lines just before calling it.
void TVidaCliente::ImprimirReciboProrrogacaoDistribuido() {
    EscolheImpressoraRecibo();
    for (RecibosVida::Via via : {RecibosVida::Via::Cliente, RecibosVida::Via::Caixa}) {
        AnalisaCredito(Origem::Nenhuma);
        const QStringList linhas = RecibosVida::ReciboProrrogacao(DadosDoRecibo(*this, Dinheiro()), via, true);
        if (imprimeMemo) imprimeMemo(linhas, QStringLiteral("generica"), 10);
        else (void)ImprimeMemo(QStringLiteral("generica"), 10, &linhas);  // a failure was told to the user
    }
    // Printed; a table that keeps the lines has been told and is emptied
    // again before the next receipt.
    static_cast<void>(LimpaTabelaTmp(QStringLiteral("recpagtp"), QStringLiteral("tmp")));
    Marcas.limpa();
}
