/*
 * Runs the window where the pieces to cut are typed into the `vidro` table of the Tmp connection,
 * priced, printed and handed to the movement. Prepara stores the movement and opens the sheet;
 * change callbacks on vidro_ then lead from a typed code to produto, and from a typed quantity,
 * size or price to recalcula. GravaLinha is the gate that validates, totals and stores the row
 * being edited, and adding, printing and cutting pass through it first. The flag calculando_ keeps
 * the code's own field writes from setting off those calculations again.
 */
#include "movement/telas/Vidracaria.h"

#include "core/Conversoes.h"
#include "core/EscolhePreco.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/CoresPadrao.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"
#include "schema/CarregaConfiguracao.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

Conexao& Tmp() { return FormProceda->Tmp; }

// A column absent from the result reads as 0.0 here and as empty text in Tx, so callers need no
// check of their own.
double Nr(const Consulta& q, QStringView nome) {
    const Campo c = q.campoSeExiste(nome);
    return c.valido() ? c.comoReal() : 0.0;
}
QString Tx(const Consulta& q, QStringView nome) {
    const Campo c = q.campoSeExiste(nome);
    return c.valido() ? c.comoTexto() : QString();
}

}  // namespace

TVidracaria::TVidracaria(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("Vidracaria"));
    setWindowTitle(QStringLiteral(" Corte de Vidro"));
    // Closing the window also deletes it, so an instance must come from new, as in
    // RegistraTelaVidracaria, and must not be used after close.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* raiz = new QVBoxLayout(this);
    DbgVidro = new GradeDados(this);
    DbgVidro->setObjectName(QStringLiteral("DbgVidro"));
    DbgVidro->setMinimumSize(720, 260);
    // Keys typed in the grid pass through eventFilter before the grid sees them; the window's
    // shortcuts depend on this.
    DbgVidro->installEventFilter(this);
    raiz->addWidget(DbgVidro, 1);
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Previsão de entrega"), this));
    VidroDataEntrega = new QLineEdit(this);
    VidroDataEntrega->setObjectName(QStringLiteral("VidroDataEntrega"));
    VidroDataEntrega->setInputMask(QStringLiteral("99/99/99 99:99"));
    linha->addWidget(VidroDataEntrega);
    auto* centro = new QLabel(QStringLiteral("Centro"), this);
    centro->setObjectName(QStringLiteral("LbCentro"));
    linha->addWidget(centro);
    EdCentro = new QLineEdit(this);
    EdCentro->setObjectName(QStringLiteral("EdCentro"));
    EdCentro->setReadOnly(true);
    linha->addWidget(EdCentro);
    linha->addStretch();
    raiz->addLayout(linha);
    auto* botoes = new QHBoxLayout;
    const auto botao = [&](QPushButton*& b, const QString& texto, const char* nome) {
        b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        // Without focus of their own, the buttons leave the keyboard in the grid when clicked, so
        // typing can go on there.
        b->setFocusPolicy(Qt::NoFocus);
        botoes->addWidget(b);
    };
    botao(BtIncluir, QStringLiteral("Incluir"), "BtIncluir");
    botao(BtExcluir, QStringLiteral("Excluir"), "BtExcluir");
    botao(BtLimpar, QStringLiteral("&Limpar"), "BtLimpar");
    botao(BtImprimir, QStringLiteral("Imprimir"), "BtImprimir");
    botao(BtCortar, QStringLiteral("&Cortar"), "BtCortar");
    botao(BtOrcar, QStringLiteral("Orçar"), "BtOrcar");
    botoes->addStretch();
    botao(BtSair, QStringLiteral("Esc"), "BtSair");
    raiz->addLayout(botoes);
    connect(BtIncluir, &QPushButton::clicked, this, [this] { IncluirClick(); });
    connect(BtExcluir, &QPushButton::clicked, this, [this] { ExcluirClick(); });
    connect(BtLimpar, &QPushButton::clicked, this, [this] { LimparClick(); });
    connect(BtImprimir, &QPushButton::clicked, this, [this] { ImprimirClick(); });
    // AbortoSilencioso ends the operation with no further message. It is caught here because an
    // exception must not travel out of a slot into Qt's event loop.
    connect(BtCortar, &QPushButton::clicked, this, [this] {
        try {
            CortarClick();
        } catch (const AbortoSilencioso&) {
        }
    });
    connect(BtSair, &QPushButton::clicked, this, &QDialog::close);
    AjustaForm(this);
    // Without FormProceda there is no Tmp connection: vidro_ stays null, and showEvent and
    // listaAberta test for that.
    if (!FormProceda) return;
    vidro_ = std::make_unique<Consulta>(&Tmp(), QStringLiteral("Vidro"));
    vidro_->setTabela(QStringLiteral("vidro"));
    // A new code brings in description and price; the four fields below only redo the calculation.
    vidro_->setAoAlterar(QStringLiteral("codigo"), [this](Campo c) { produto(c.comoTexto()); });
    // The lambda keeps the pointer campo, which stays valid after the loop because it points to a
    // string literal.
    for (const char* campo : {"qtde", "altura", "largura", "unitario"})
        vidro_->setAoAlterar(QLatin1String(campo), [this, campo](Campo) { recalcula(QLatin1String(campo)); });
}

// Members are destroyed before the child widgets, so vidro_ goes while the grid still exists.
// Detaching it here keeps the grid from holding a pointer to a dead query.
TVidracaria::~TVidracaria() {
    if (DbgVidro) DbgVidro->setConsulta(nullptr);
}

// Rereads the whole sheet and rebuilds the grid's columns. The grid is detached while the query is
// reopened and attached again before the columns are set, since the fields come from the new
// result.
void TVidracaria::reabre() {
    DbgVidro->setConsulta(nullptr);
    if (!Tmp().conectado()) Tmp().conecta();
    AbreSql(*vidro_, Tmp(), QStringLiteral("select * from vidro order by codigo"));
    DbgVidro->setConsulta(vidro_.get());
    // The column titled "R$ Unitário" shows `base`, which recalcula works out, and not `unitario`,
    // the price chosen for the product.
    const QList<std::pair<const char*, const char16_t*>> colunas{
        {"codigo", u"Código [F2]"}, {"descricao", u"Descrição [ F2 ]"}, {"qtde", u"Qtde"},
        {"altura", u"Altura"},      {"largura", u"Largura"},           {"cobrar", u"M Quadrado"},
        {"base", u"R$ Unitário"},   {"total", u"R$ Total"}};
    QStringList campos;
    for (const auto& [c, t] : colunas) campos << QString::fromLatin1(c);
    DbgVidro->setColunas(campos);
    for (const auto& [c, t] : colunas) DbgVidro->setTitulo(QString::fromLatin1(c), QString::fromUtf16(t));
    // These four are filled by produto, recalcula and GravaLinha, so typing into them is blocked.
    for (const char* c : {"descricao", "cobrar", "base", "total"}) DbgVidro->setColunaSomenteLeitura(QLatin1String(c), true);
    for (const char* c : {"cobrar", "base", "total"}) DbgVidro->setCasasDecimais(QLatin1String(c), 2);
    DbgVidro->setCorCelula([this](int linha, const QString&) {
        GradeDados::CoresCelula cor;
        if (linha % 2 == 1) cor.fundo = QColor(0xDF, 0xF0, 0xFF);
        return cor;
    });
    DbgVidro->resizeColumnsToContents();
    DbgVidro->setColumnWidth(DbgVidro->colunaDoCampo(QStringLiteral("descricao")), 260);
}

// The presence of `codigo` is the proof that the sheet was really read. One reopening is tried,
// and only if that fails too is the person told; with no vidro_ at all the answer is a plain
// false.
bool TVidracaria::listaAberta() {
    if (!vidro_) return false;
    if (!vidro_->ativo() || vidro_->indiceCampo(u"codigo") < 0) reabre();
    if (vidro_->ativo() && vidro_->indiceCampo(u"codigo") >= 0) return true;
    Mensagem(movimento_.usuario + QStringLiteral(", a lista de vidros não pôde ser aberta !!!"), QStringLiteral("Alerta"),
             QStringLiteral("ERRO"), 0, CorVermelha);
    return false;
}

void TVidracaria::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // Shown without a movement, the sheet is still the workstation's own:
    // it is read before any key or button can write to it.
    if (vidro_ && !vidro_->ativo()) reabre();
}

// Must run before the sheet is used for a movement, as the messages, the printout and the transfer
// all read movimento_. Mode "M" hides and disables BtOrcar.
void TVidracaria::Prepara(const MovimentoVidro& m) {
    movimento_ = m;
    VidroDataEntrega->clear();
    BtOrcar->setVisible(m.modo != u"M");
    BtOrcar->setEnabled(m.modo != u"M");
    reabre();
}

void TVidracaria::Executar(const QString& usuario, const QString& modo, const QString& tipo, const QString& maquina,
                           const QString& numero, const QString& empresa) {
    Prepara({usuario, modo, tipo, maquina, numero, empresa});
    // Comes after Prepara, so that the size is worked out with BtOrcar already shown or hidden; 40
    // pixels of height are then added.
    adjustSize();
    resize(width(), height() + 40);
    MostraDialogo(this);
}

// Reads EstoqueExtra3 of the row's product in the default company and lets RegraCorteProduto turn
// it into the rule. It is queried at each calculation, so the rule follows the code now in the
// row.
RegraCorte TVidracaria::regra() const {
    const QString codigo = Tx(*vidro_, u"codigo");
    return RegraCorteProduto(ValorSql(QStringLiteral("select EstoqueExtra3 from estoque where codigo=") + Aspas(codigo) +
                                      QStringLiteral(" and empresa=") + Aspas(FormProceda->EmpresaPadrao)));
}

// Answers a change of `codigo`: finds the product by code and default company, fills in its
// description, has a price chosen and recalculates. An unknown code cancels the row being edited;
// a blank one changes nothing.
void TVidracaria::produto(const QString& codigo) {
    if (calculando_ || codigo.trimmed().isEmpty()) return;
    const QString recno = BuscaValor(QStringLiteral("estoque"), &FormProceda->ZelvarRede, QStringLiteral("codigo;empresa"),
                                     codigo + u';' + FormProceda->EmpresaPadrao, QStringLiteral("recno,descricao"));
    if (recno.isEmpty()) {
        vidro_->cancela();
        Mensagem(movimento_.usuario + QStringLiteral(", produto não encontrado !!!"), QStringLiteral("Alerta"),
                 QStringLiteral("ERRO"), 0, CorVermelha, 0, 0, DbgVidro);
        return;
    }
    // ValoresBusca counts the requested fields from 1: recno is 1 and descricao 2. The text is
    // copied out of this shared list before other calls can refill it.
    const QString descricao = ValoresBusca[2];
    // Writing `unitario` below would call recalcula through its callback. The flag holds that
    // back, and one calculation follows once description and price are both in place.
    calculando_ = true;
    vidro_->campo(u"descricao").define(descricao);
    // The price comes back through FormProceda->PrecoEscolhido, as text, and is converted on the
    // next line.
    EscolhePrecoProduto(recno.toLongLong(), QString(), Variaveis ? Variaveis->CorSolida : 5723991);
    vidro_->campo(u"unitario").defineReal(TextoParaFloat(FormProceda->PrecoEscolhido));
    calculando_ = false;
    recalcula(QString());
}

// Derives `cortar`, `cobrar` and `base` from the rule and the four typed values. It leaves `total`
// alone, which GravaLinha sets on saving. An empty editado means that the call comes from code and
// not from a typed field.
void TVidracaria::recalcula(const QString& editado) {
    if (calculando_ || !vidro_->ativo() || vidro_->estado() == EstadoConsulta::Navegacao) return;
    if (Tx(*vidro_, u"codigo").trimmed().isEmpty()) return;
    const RegraCorte r = regra();
    const PecaVidro p{Nr(*vidro_, u"qtde"), Nr(*vidro_, u"altura"), Nr(*vidro_, u"largura"), Nr(*vidro_, u"unitario")};
    const CalculoVidro c = CalculaVidro(r, p);
    calculando_ = true;
    vidro_->campo(u"cortar").defineReal(c.cortar);
    vidro_->campo(u"cobrar").defineReal(c.cobrar);
    vidro_->campo(u"base").defineReal(c.base);
    calculando_ = false;
    // The centre follows the side just typed, height or width, and is kept when anything else
    // changes. It has three decimals and a comma, so 0.5 shows as "0,500".
    if (editado == u"altura" || editado == u"largura")
        EdCentro->setText(QString::number(CentroVidro(r, p, editado == u"altura"), 'f', 3).replace(u'.', u','));
}

// With no row being edited there is nothing to save, and that counts as success so that callers
// can carry on.
bool TVidracaria::GravaLinha() {
    if (!vidro_->ativo() || vidro_->estado() == EstadoConsulta::Navegacao) return true;
    QString campo;
    const QString recusa = RecusaLinhaVidro(Tx(*vidro_, u"codigo"), Nr(*vidro_, u"altura"), Nr(*vidro_, u"largura"), &campo);
    if (!recusa.isEmpty()) {
        // A refused code drops the row's edits, while a refused measure keeps them and moves the
        // grid to the column to correct.
        if (campo == u"codigo") vidro_->cancela();
        else DbgVidro->selecionaColuna(campo);
        Mensagem(movimento_.usuario + recusa, QStringLiteral("Alerta"), QStringLiteral("ERRO"), 0, CorVermelha);
        return false;
    }
    // Must precede the total, which is computed from the `cobrar` written here.
    recalcula(QString());
    vidro_->campo(u"total").defineReal(TotalVidro(Nr(*vidro_, u"cobrar"), Nr(*vidro_, u"unitario"),
                                                   ConfigGlobal.metodoaproximacao));
    // Remembered so that IncluirClick can start the next row with the same product.
    ultimoCodigo_ = Tx(*vidro_, u"codigo");
    ultimaDescricao_ = Tx(*vidro_, u"descricao");
    return vidro_->grava();
}

void TVidracaria::IncluirClick() {
    if (!listaAberta() || !GravaLinha()) return;
    vidro_->anexa();
    // The quantity goes in before the code: while the code is blank recalcula returns at once, and
    // writing the code then prices the row with a quantity of 1 already there.
    vidro_->campo(u"qtde").defineReal(1);
    if (!ultimoCodigo_.isEmpty()) vidro_->campo(u"codigo").define(ultimoCodigo_);
    DbgVidro->setFocus();
    // A repeated product leaves only quantity and sizes to type, so the cursor skips the code
    // column.
    DbgVidro->selecionaColuna(ultimoCodigo_.isEmpty() ? QStringLiteral("codigo") : QStringLiteral("qtde"));
}

void TVidracaria::ExcluirClick() {
    if (!vidro_->ativo() || vidro_->vazio()) return;
    if (Mensagem(movimento_.usuario + QStringLiteral(", deseja excluir [") + Tx(*vidro_, u"codigo") + QStringLiteral("] ?"),
                 QStringLiteral("Responda-me"), QStringLiteral("?")) != u"SIM")
        return;
    ApagaRegistro(*vidro_);
}

// Empties the whole table, after asking. CortarClick calls it too, so the same question appears
// after a transfer without a movement number.
void TVidracaria::LimparClick() {
    if (Mensagem(movimento_.usuario + QStringLiteral(", deseja apagar todos os registros ?"), QStringLiteral("Responda-me"),
                 QStringLiteral("?")) != u"SIM")
        return;
    // Shown and logged by the executor; the list reopened below shows what is stored.
    (void)ExecutaSqlTmpLocal(QStringLiteral("delete from vidro"));
    reabre();
}

void TVidracaria::ImprimirClick() {
    // The edited row is saved first, because the loop below moves through the records and prints
    // what they hold.
    if (!listaAberta() || !GravaLinha()) return;
    QList<LinhaCorte> linhas;
    for (vidro_->primeiro(); !vidro_->eof(); vidro_->proximo())
        linhas.append({Nr(*vidro_, u"qtde"), Nr(*vidro_, u"altura"), Nr(*vidro_, u"largura"), Nr(*vidro_, u"cobrar"),
                       Nr(*vidro_, u"total"), Tx(*vidro_, u"descricao")});
    // The party lines: the movement's customer and seller.
    QString cliente, vendedor;
    // Without a movement number there is no sale to look up, and both names stay empty on the
    // printout.
    if (!movimento_.numero.isEmpty()) {
        BuscaValor(QStringLiteral("venda"), &FormProceda->ZelvarRede, QStringLiteral("numero;empresa"),
                   movimento_.numero + u';' + movimento_.empresa, QStringLiteral("cliente,vendedor"));
        cliente = ValoresBusca[1];
        vendedor = ValoresBusca[2];
    }
    // Falls back to two decimals when the setting is empty, not a number or not positive: "3"
    // gives 3, "0" gives 2.
    const int decimais = FormProceda->Decimais.toInt() > 0 ? FormProceda->Decimais.toInt() : 2;
    TRAWPrinter& p = FormProceda->PrintDos;
    p.DocumentTitle = QStringLiteral("Medicoes para Corte");
    if (!p.IniciarImpressao()) return;
    for (const QString& l : LinhasCorteVidro(FormProceda->NomeEmpresa, cliente, vendedor, VidroDataEntrega->text(), linhas,
                                             decimais))
        p.ImprimirLinha(l);
    p.FinalizarImpressao();
}

// Saves the pending row, then transfers the sheet. Success closes the window, first offering to
// clear the sheet if the movement has no number; failure rereads the sheet and leaves the window
// open.
void TVidracaria::CortarClick() {
    if (vidro_->ativo() && !vidro_->vazio() && !GravaLinha()) return;
    if (TransferirVidro(movimento_)) {
        if (movimento_.numero.trimmed().isEmpty()) LimparClick();
        close();
    } else {
        reabre();
    }
}

// Returning true consumes the key, so the grid does not act on it as well; other keys and events
// go on to QDialog.
bool TVidracaria::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == DbgVidro && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        try {
            if (k->key() == Qt::Key_Escape) {
                close();
                return true;
            }
            if (k->key() == Qt::Key_Insert) {
                IncluirClick();
                return true;
            }
            if (k->key() == Qt::Key_D && (k->modifiers() & Qt::AltModifier)) {
                VidroDataEntrega->setFocus();
                return true;
            }
            if (k->key() == Qt::Key_F2) {
                if (!listaAberta()) return true;
                if (vidro_->estado() == EstadoConsulta::Navegacao) vidro_->edita();
                // The product list leaves its choice in FormProceda->Produto. Clearing it first
                // makes a list closed without a choice distinct from an earlier selection.
                FormProceda->Produto.clear();
                PedidoEntrada pedido;
                pedido.entrada = QStringLiteral("Mostrar");
                pedido.argumentos = {FormProceda->EmpresaPadrao, NomeModulo, QString(),
                                     QStringLiteral("tipoproduto<>'Patrimônio' and tipoproduto<>'Consumo'")};
                pedido.modal = true;
                AbreEntrada(QStringLiteral("TListaProdutosCaixa"), pedido);
                // Writing the code sets off produto, which fills in description and price just as
                // if it had been typed.
                if (!FormProceda->Produto.isEmpty()) vidro_->campo(u"codigo").define(FormProceda->Produto);
                return true;
            }
            // Enter saves only in the last column; in the others it keeps the grid's own meaning.
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && DbgVidro->campoAtual() == u"total") {
                GravaLinha();
                return true;
            }
        } catch (const AbortoSilencioso&) {
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void RegistraTelaVidracaria() {
    RegistraFormulario(QStringLiteral("TVidracaria"), [] { return new TVidracaria; });
    // Nickname, mode, kind code, workstation, number, company.
    RegistraEntrada(QStringLiteral("TVidracaria"), QStringLiteral("Executar"), [](QWidget* f, const PedidoEntrada& pedido) {
        // A form of another type is ignored, and value() gives an empty string for an argument the
        // caller left out.
        auto* tela = qobject_cast<TVidracaria*>(f);
        if (!tela) return;
        const QStringList& a = pedido.argumentos;
        tela->Executar(a.value(0), a.value(1), a.value(2), a.value(3), a.value(4), a.value(5));
    });
}
