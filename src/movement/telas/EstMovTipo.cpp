// The screen of a kind: the kind chosen at show time or by a document
// number, its rights on the commands, and the layout of its grids, captions
// and buttons.

#include "movement/telas/EstMov.h"
#include "movement/telas/EstMovApoio.h"

#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "movement/EstMovDb.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/CoresPadrao.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/ImageGen.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>

using namespace estoque_saida;

namespace {

// The columns were measured when the grid was laid out, often before its
// rows came: a value typed or loaded later ("1.234,50", a document number)
// widens its column instead of showing as "10...".  Only visible rows are
// measured, and only once per burst of changes.
void AlargaColunasDaGrade(GradeDados* grade) {
    // The mark lives on the model, so formatting the same grid again does not connect the signals
    // a second time. A grid that gets a new model is connected afresh.
    QAbstractItemModel* modelo = grade->model();
    if (!modelo || modelo->property("zvAlargaColunas").toBool()) return;
    modelo->setProperty("zvAlargaColunas", true);
    // The grid may be destroyed before the delayed pass runs, so it is held by a guarded pointer.
    // The model needs no guard: it is the context object of the timer and of the connections,
    // which end with it.
    const QPointer<GradeDados> alvo(grade);
    const auto alarga = [alvo, modelo] {
        // While a pass is waiting, further signals are dropped. Fifty rows inserted one by one
        // give fifty signals but a single measurement.
        if (modelo->property("zvAlargaPendente").toBool()) return;
        modelo->setProperty("zvAlargaPendente", true);
        // A zero timer runs once control is back in the event loop, after the burst of changes.
        // The flag is cleared first, so a change arriving later can schedule the next pass.
        QTimer::singleShot(0, modelo, [alvo, modelo] {
            modelo->setProperty("zvAlargaPendente", false);
            if (!alvo || alvo->model() != modelo) return;
            for (int c = 0; c < modelo->columnCount(); ++c) {
                if (alvo->isColumnHidden(c)) continue;
                // The cast reaches sizeHintForColumn through the base class, where it is public;
                // the table view declares it protected. The call is virtual, so the table's own
                // measurement still runs. A hint of 520 is cut to 400, and a hint of 80 leaves a
                // column of 120 as it is, because columns are never narrowed here.
                const int largura = std::min(static_cast<QAbstractItemView*>(alvo.data())->sizeHintForColumn(c), 400);
                if (largura > alvo->columnWidth(c)) alvo->setColumnWidth(c, largura);
            }
        });
    };
    QObject::connect(modelo, &QAbstractItemModel::dataChanged, modelo, alarga);
    QObject::connect(modelo, &QAbstractItemModel::rowsInserted, modelo, alarga);
    QObject::connect(modelo, &QAbstractItemModel::modelReset, modelo, alarga);
    // Covers rows that were already in the model before the signals were connected.
    alarga();
}

// The side label shows its words one character per line.
QString TextoLateral(const QString& palavras) {
    // "AB\nC" becomes the three lines A, B and C. An empty part, as in "AB\n\nC", becomes a blank
    // line that separates the words.
    QStringList linhas;
    for (const QString& palavra : palavras.split(u'\n')) {
        if (palavra.isEmpty()) {
            linhas << QString();
            continue;
        }
        for (const QChar c : palavra) linhas << QString(c);
    }
    return linhas.join(u'\n');
}

}  // namespace

// ---- show and kind ------------------------------------------------------------------

void TEstoqueSaida::showEvent(QShowEvent* evento) {
    // FormShow sets mostrado_, so showing the window again does not rebuild the screen or lose the
    // chosen kind.
    QWidget::showEvent(evento);
    if (!mostrado_) ExecutaSemAborto([this] { FormShow(); });
}

// Prepares the screen in a fixed order: kind, layout and rights, then the optional document,
// filter and position. mostrado_ stays false until DefineNota has run, so code that reads it can
// tell the set-up from a screen in use.
void TEstoqueSaida::FormShow() {
    mostrado_ = false;
    // The list of kinds is filled just once; a box that already has entries keeps them and its
    // selection.
    if (CbTipo->count() == 0) {
        QStringList tipos = TiposOferecidos();
        CbTipo->addItems(tipos);
        CbTipo->setCurrentText(TipoInicial(tipos));
    }
    if (!TipoFiltro.isEmpty()) {
        // Setting the text of a box that is not editable selects an existing entry and does
        // nothing otherwise, so a kind that is not offered is added first.
        if (CbTipo->findText(TipoFiltro) < 0) CbTipo->addItem(TipoFiltro);
        CbTipo->setCurrentText(TipoFiltro);
    }
    DefineNota();
    mostrado_ = true;
    if (!DocumentoNumero.isEmpty()) MontaTelaEspecial(DocumentoNumero);
    if (!DocumentoFiltro.isEmpty()) {
        // The filter is set after DefineNota, which fills in the kind's record and builds the
        // unfiltered list. MontaMovimento then has to run again for the filter to take effect.
        tipo().FiltroMovimento = tipo().TabelaMovimento + QStringLiteral(".numero=") + Aspas(DocumentoFiltro);
        MontaMovimento(MontaOrdem());
    }
    // Positioning comes last, because each rebuild of the list above would lose the row.
    if (!RecnoFiltro.isEmpty()) Dados->Venda.localiza(QStringLiteral("recno"), RecnoFiltro);
}

// Reduces the kind box to the one kind the document number belongs to, lays the screen out for it
// and lists that document.
void TEstoqueSaida::MontaTelaEspecial(const QString& numero) {
    // The flag is lowered while the box is emptied and refilled, then put back to its former value
    // instead of simply to true, since the caller may not have finished showing the screen.
    const bool ligado = mostrado_;
    mostrado_ = false;
    CbTipo->clear();
    const QString t = TipoDoNumero(numero);
    if (!t.isEmpty()) CbTipo->addItem(t);
    // A number of no known kind leaves the box empty with index -1. DefineNota still runs, with an
    // empty kind, but no filter is applied.
    CbTipo->setCurrentIndex(CbTipo->count() > 0 ? 0 : -1);
    mostrado_ = ligado;
    DefineNota();
    if (!numero.isEmpty() && !t.isEmpty()) {
        tipo().FiltroMovimento = tipo().TabelaMovimento + QStringLiteral(".numero=") + Aspas(numero);
        MontaMovimento(MontaOrdem());
    }
}

// An empty key means the kind does not have the command, and the button is hidden. With a key the
// button is shown in any case, and the user's right decides whether it is enabled.
void TEstoqueSaida::aplicaDireito(const QString& nome, const QString& chave) {
    TImageGen* b = botoes_.value(nome);
    if (!b) return;
    b->setVisible(!chave.isEmpty());
    if (chave.isEmpty()) return;
    ConfiguraBotao(b, chave, QStringLiteral("40"));
    b->setEnabled(DireitoLiberado(chave));
}

// Rebuilds the whole screen for the kind in the box. Later steps overwrite earlier ones on the
// same buttons: first the layout, then the rights, then the save and cancel states, and last the
// locks of the history screen. Changing that order changes which buttons end up enabled.
void TEstoqueSaida::DefineNota() {
    CursorEspera cursor;
    const QString texto = CbTipo->currentText();
    // The state's tipo pointer can be null. Captions, validators and rights are then skipped,
    // while aplicaLayout and formataGrade lock the fields.
    estado_ = DefineTipo(tipo(), texto, historico_);
    aplicaInicioFiltro();
    // The pointer is switched before the layout and the list are built, so that they and the line
    // shortcuts work on the right dataset.
    Dados->DetalheAtivo = TipoEmOs(texto) ? &Dados->OsDet : &Dados->VendaDet;
    layout_ = LayoutDoTipo(texto, LeOpcoesLayout());
    // Has to precede the calls to aplicaDireito: it sets visibility and enabling from the layout,
    // and would otherwise undo what the rights decided.
    aplicaLayout();
    // Each kind offers its own print layouts: the list is built again.
    TipoImpressaoCatalogo = TipoListagem(texto);
    if (CbTipoListagem) CbTipoListagem->clear();
    if (estado_.tipo) {
        setWindowTitle(estado_.legenda);
        LbVenda->setText(TextoLateral(estado_.rotuloLateral));
        if (FormProceda) FormProceda->TituloNotaA4 = estado_.titulo;
        if (estado_.ajuda > 0) CbTipo->setProperty("ajuda", estado_.ajuda);
        // The customer rule follows the party the kind names.
        if (estado_.tipo->parte == ParteMovimento::Fornecedor)
            Dados->Venda.setAoValidar(QStringLiteral("cliente"), [this](Campo c) { Dados->CompraFornecedorValidate(c); });
        else if (estado_.tipo->parte == ParteMovimento::Cliente)
            Dados->Venda.setAoValidar(QStringLiteral("cliente"), [this](Campo c) { Dados->VendaClienteValidate(c); });
        aplicaDireito(QStringLiteral("BtIncluir"), estado_.incluir);
        aplicaDireito(QStringLiteral("BtExcluir"), estado_.excluir);
        aplicaDireito(QStringLiteral("PreviewGeral"), estado_.previa);
        aplicaDireito(QStringLiteral("BtImprimir"), estado_.imprimir);
        aplicaDireito(QStringLiteral("BtConverter"), estado_.converter);
        aplicaDireito(QStringLiteral("BtComoPagar"), estado_.pagamento);
        // Without a key the button keeps what the layout gave it; calling aplicaDireito with an
        // empty key would hide it.
        if (!estado_.serie.isEmpty()) aplicaDireito(QStringLiteral("BtSerie"), estado_.serie);
        aplicaDireito(QStringLiteral("BtCancelaVenda"), estado_.cancelaVenda);
        if (!historico_) {
            botoes_.value(QStringLiteral("BtHistorico"))->setVisible(estado_.historicoVisivel);
            if (estado_.historicoVisivel) aplicaDireito(QStringLiteral("BtHistorico"), estado_.historico);
        }
        // Payment needs two rights. The second is checked just when the first left the button
        // enabled, because aplicaDireito sets the state outright: a user holding the second right
        // alone would otherwise get the button back.
        TImageGen* pagar = botoes_.value(QStringLiteral("BtComoPagar"));
        if (pagar->isEnabled()) aplicaDireito(QStringLiteral("BtComoPagar"), QStringLiteral("movimentolancarpagamento"));
    }
    botoes_.value(QStringLiteral("BtGravar"))->setEnabled(estado_.gravarHabilitado);
    botoes_.value(QStringLiteral("BtCancelar"))->setEnabled(estado_.cancelarHabilitado);
    // The history is for reading. These locks come after the rights, which could have enabled the
    // same buttons.
    if (historico_)
        for (const char16_t* n : {u"BtExcluir", u"BtIncluir", u"BtCancelar", u"BtGravar", u"BtComoPagar"})
            botoes_.value(QString::fromUtf16(n))->setEnabled(false);
    // Remembered once the rights and the history locks have been applied, so it holds the final
    // state of the button for this kind.
    excluirLembrado_ = botoes_.value(QStringLiteral("BtExcluir"))->isEnabled();
    // isVisible is false for every child while the window itself is hidden. isVisibleTo tells
    // whether the button would show once the screen does, so the flag is right in both cases.
    tipo().IncluirVisivel = botoes_.value(QStringLiteral("BtIncluir"))->isVisible() ||
                            botoes_.value(QStringLiteral("BtIncluir"))->isVisibleTo(this);
    tipo().ExcluirHabilitado = excluirLembrado_;

    // A change of kind goes back to ordering by date, whatever column the previous kind was sorted
    // by.
    lista_.colunaOrdem = QStringLiteral("data");
    MontaMovimento(lista_.colunaOrdem);
    // The count is derived from the SQL the header dataset holds, so MontaMovimento must have
    // built it first. When no counting statement comes back the total is 0.
    const QString conta = ContaMovimentos(Dados->Venda.sql(), tipo().TabelaMovimento);
    tipo().TotalMovimentos = conta.isEmpty() ? 0 : ValorSqlNumerico(conta).toInt();
    Dados->ScrollVenda();
    mostraPercentual();
    MontaPicktListDetalhe();
}

// Carries layout_ over to the controls around the grids and copies its visibility flags into the
// kind's record. It does not look at the user's rights, which DefineNota applies afterwards.
void TEstoqueSaida::aplicaLayout() {
    for (auto it = botoes_.begin(); it != botoes_.end(); ++it) {
        const QString& nome = it.key();
        bool gerido = false;
        for (const char16_t* n : TodosBotoes)
            if (nome == QString::fromUtf16(n)) gerido = true;
        if (!gerido) continue;
        it.value()->setVisible(layout_.mostra(nome));
        it.value()->setEnabled(layout_.habilitado(nome));
    }
    for (const char16_t* n : {u"LbFrete", u"LbIcmsFrete", u"LbAcrescimoTotal"}) {
        const QString nome = QString::fromUtf16(n);
        // A label missing from the map is skipped. The text changes just when the layout brings
        // one, so otherwise the previous caption stays.
        if (QLabel* l = rotulos.value(nome)) {
            l->setVisible(layout_.mostra(nome));
            if (layout_.rotulos.contains(nome)) l->setText(layout_.rotulos.value(nome));
        }
    }
    PnRecibo->setVisible(layout_.mostra(QStringLiteral("PnRecibo")));
    for (const char16_t* n : {u"BtRecPagEditar", u"BtRecPagRecibo", u"BtPromissoria", u"BtRecPagExcluir"}) {
        const QString nome = QString::fromUtf16(n);
        // Only the quotations show the delete button of an instalment.
        if (nome == u"BtRecPagExcluir") botoes_.value(nome)->setVisible(layout_.mostra(nome));
        botoes_.value(nome)->setEnabled(layout_.habilitado(nome));
    }
    // The returned quantity and the consigned total are tied to these two kinds by name, not to a
    // layout flag.
    const bool consignacao = CbTipo->currentText() == u"Venda Consignada" || CbTipo->currentText() == u"Locação";
    for (const char16_t* n : {u"LbConsignacaoDevolvida", u"LbConsignacaoTotal"})
        if (QLabel* l = rotulos.value(QString::fromUtf16(n))) l->setVisible(consignacao);
    QtConsignacaoDevolvida->setVisible(consignacao);
    VlConsignacaoTotal->setVisible(consignacao);
    DbFrete->setVisible(layout_.mostra(QStringLiteral("DbFrete")));
    // A purchase or an internal entry keeps its freight in its own record:
    // it is locked once its payable exists and its save recalculates costs.
    DbFrete->liga(FreteProprio(tipo().TipoMovimento) ? &Dados->Frete : &Dados->Venda, QStringLiteral("frete"));
    botoes_.value(QStringLiteral("ImFrete"))->setVisible(layout_.mostra(QStringLiteral("ImFrete")));
    DbIcmsFrete->setVisible(layout_.mostra(QStringLiteral("DbIcmsFrete")));
    DbIcmsFrete->ligacao().setSomenteLeitura(layout_.icmsFreteSomenteLeitura);
    DbAcrescimo->setVisible(layout_.mostra(QStringLiteral("DbAcrescimo")));
    // A column the layout does not list yields a default ColunaLayout here instead of an error.
    tipo().SerieVisivel = layout_.cabecalho.value(QStringLiteral("serie")).visivel;
    tipo().NaturezaVisivel = layout_.cabecalho.value(QStringLiteral("natureza")).visivel;
    tipo().ModeloVisivel = layout_.cabecalho.value(QStringLiteral("modelo")).visivel;
    tipo().DestinatarioVisivel = layout_.cabecalho.value(QStringLiteral("destinatario")).visivel;
    tipo().EmpresaVisivel = layout_.cabecalho.value(QStringLiteral("empresa")).visivel;
    tipo().ChaveAcessoVisivel = layout_.mostra(QStringLiteral("PnChaveAcesso"));
    PnChaveAcesso->setVisible(tipo().ChaveAcessoVisivel);
    // The access key can be typed just on a known kind outside the history.
    DbChaveAcesso->ligacao().setSomenteLeitura(historico_ || estado_.tipo == nullptr);
    tipo().RotuloDestinatario = layout_.cabecalho.value(QStringLiteral("destinatario")).rotulo;
}

namespace {

// Keys are stored as written, and RotuloDoConjunto searches with a lowered name, so entries must
// be in lower case to be found. If a key is repeated, the last entry wins.
QHash<QString, QString> TabelaRotulos(std::initializer_list<std::pair<const char16_t*, const char16_t*>> pares) {
    QHash<QString, QString> t;
    for (const auto& [campo, rotulo] : pares) t.insert(QString::fromUtf16(campo), QString::fromUtf16(rotulo));
    return t;
}

// The captions the header and line datasets give their columns, for the
// columns a kind's layout leaves without one: a shop reads "R$ Desc", not the
// column's name "Vldesconto".
QString RotuloDoConjunto(bool linhas, const QString& campo) {
    // The tables below are static and built on the first call, so a caption that follows the
    // configured currency cannot live in them. Those columns are answered in code after the
    // tables, using this value.
    const QString moeda = FormProceda && !FormProceda->Moeda.isEmpty() ? FormProceda->Moeda : QStringLiteral("R$");
    static const QHash<QString, QString> cabecalho = TabelaRotulos({
        {u"empresa", u"Empresa [ F3 ]"}, {u"emissao", u"Emissão"}, {u"numero", u"Documento"},
        {u"maquina", u"Máq"}, {u"operador", u"Usuário"}, {u"tiposervico", u"Tipo Serviço"},
        {u"data", u"Data"}, {u"dataretorno", u"Data retorno"}, {u"status", u"Status"},
        {u"pedidoinicio", u"Início"}, {u"pedidofim", u"Expira"}, {u"pedidoduracao", u"Tempo (min)"},
        {u"mesa", u"Mesa"}, {u"qtdepessoas", u"Pessoas"}, {u"nomecliente", u"Nome do cliente [ F3 ]"},
        {u"destinatario", u"Destinatário [F3]"}, {u"vendedor", u"Func [F3] Rev [F4]"},
        {u"comissao", u"%"}, {u"natureza", u"Natureza [ F3 ]"}, {u"nf", u"N. Fiscal"},
        {u"nfes", u"NFse"}, {u"serie", u"ser nf"}, {u"modelo", u"mod nf"},
        {u"tipoemissaonota", u"Tipo emissão"}, {u"situacao", u"Situação"}, {u"placa", u"Objeto"},
        {u"total", u"Total"}, {u"tipo", u"Tipo"}, {u"descontototal", u"DescontoTotal"},
        {u"observacao", u"Observacao"}, {u"acrescimototal", u"AcrescimoTotal"},
        {u"icmsfrete", u"IcmsFrete"}, {u"cliente", u"Nome do Cliente [ F3 ]"},
    });
    static const QHash<QString, QString> detalhe = TabelaRotulos({
        {u"recno", u"Registro"}, {u"codigo", u"Código [ F3 ]"}, {u"codigofornecedor", u"Código Fábrica"},
        {u"descricao", u"Descrição Resumida do Produto [ F3 ]"}, {u"unidade", u"Un [F3]"},
        {u"qtderelacionada", u"Qt"}, {u"qtd_cancelado", u"Qt real"}, {u"qtde", u"Qtde"},
        {u"qtdedev", u"Dev"}, {u"qtdeatual", u"Atual"}, {u"inicioservico", u"Início Serviço"},
        {u"terminoservico", u"Fim Serviço"}, {u"dias", u"Dias"}, {u"desconto", u"% Desc"},
        {u"vldesconto", u"R$ Desc"}, {u"empresabaixa", u"Emp Baixa"}, {u"acrescimo", u"% Acrés"},
        {u"classificacaofiscal", u"Class Fisc"}, {u"motivoperda", u"Motivo"}, {u"reducaobase", u"% Red"},
        {u"despesaaduaneira", u"R$ Desp Adu"}, {u"valorimportacao", u"R$ Imp"},
        {u"ultimavenda", u"R$ Venda"}, {u"margem", u"Margem"}, {u"custoanterior", u"R$ Custo Ant"},
        {u"cpprecovenda", u"R$ venda cad"}, {u"cpprecoliquido", u"R$ líquido"},
        {u"cpmargemlucro", u"% lucro"}, {u"precocusto", u"R$ Custo"}, {u"mva", u"Mva"},
        {u"reducaoicmssubstituicao", u"% red Icms Subs"}, {u"icmssubstituicao", u"Icms Subs"},
        {u"lucropresumido", u"Lc Presum"}, {u"ipi", u"Ipi %"}, {u"ipicst", u"Ipi cst"},
        {u"sittrib", u"Trib cst"}, {u"natureza", u"CFOP"}, {u"totalimposto", u"R$ Imposto"},
        {u"precovenda", u"Preço"}, {u"vendedor", u"Func [F3] Rev [F4]"}, {u"valorfrete", u"R$ Frete"},
        {u"comissao", u"%"}, {u"lote", u"Lote [F3]"}, {u"nitemped", u"N. it ped compra"},
        {u"xped", u"N. Ped compra"}, {u"totalatual", u"Atual R$"}, {u"situacao", u"Situação"},
        {u"fornecedor", u"Fornecedor [ F3 ]"},
    });
    // A column found nowhere yields an empty text, which formataGrade takes as the signal to build
    // a caption from the column's name.
    const QString chave = campo.toLower();
    // The same name can read differently in the two grids: total is "Total R$" in the lines, with
    // the currency taken from moeda, but plain "Total" in the header.
    if (linhas) {
        if (chave == u"vlipi") return QStringLiteral("Ipi ") + moeda;
        if (chave == u"total") return QStringLiteral("Total ") + moeda;
        if (chave == u"vlcomissao") return moeda;
        return detalhe.value(chave);
    }
    if (chave == u"vlcomissao") return moeda;
    return cabecalho.value(chave);
}

}  // namespace

// Sets up the columns of either grid: their order comes from ordem, while visibility, captions,
// locks and formats come from colunas.
void TEstoqueSaida::formataGrade(GradeDados* grade, const QMap<QString, ColunaLayout>& colunas, const QStringList& ordem) {
    Consulta* q = grade->consulta();
    QStringList mostradas;
    for (const QString& n : ordem) {
        const ColunaLayout c = colunas.value(n);
        // A column is shown when the layout wants it and the dataset has the field. A grid without
        // a dataset therefore ends up with no columns.
        if (!c.visivel || !q || !q->temCampo(n)) continue;
        mostradas << n;
    }
    grade->setColunas(mostradas);
    for (const QString& n : mostradas) {
        const ColunaLayout c = colunas.value(n);
        QString titulo = c.rotulo;
        // Captions fall back in three steps: the layout's own, the dataset's, then the name with a
        // capital, so that "abc" becomes "Abc".
        if (titulo.isEmpty()) titulo = RotuloDoConjunto(grade == DbgVendaDetalhe, n);
        if (titulo.isEmpty()) titulo = n.left(1).toUpper() + n.mid(1);
        grade->setTitulo(n, titulo);
        // The dotted item number takes a point for both decimal keys.
        if (grade == DbgVendaDetalhe) grade->setColunaPonto(n, titulo == u"Ítem");
        // A column is locked by its layout, by an unknown kind or by the history screen; any one
        // of the three is enough.
        grade->setColunaSomenteLeitura(n, c.travada || estado_.tipo == nullptr || historico_);
        // Values in the Brazilian form: the layout's format, else money's two decimals.
        const Campo campo = q->campoSeExiste(n);
        // The digits after the last point of the format are counted: "#,##0.00" has 8 characters
        // with the point at index 5, giving 8 - 5 - 1 = 2. The quantity is left out and keeps the
        // grid's own form.
        if (campo.valido() && campo.tipo() == TipoCampo::Real && n != u"qtde")
            grade->setCasasDecimais(n, c.formato.isEmpty() ? 2 : int(c.formato.size() - c.formato.lastIndexOf(u'.') - 1));
    }
    // Fits the columns to what is loaded now, which may also narrow them. From here on
    // AlargaColunasDaGrade just widens them.
    grade->resizeColumnsToContents();
    AlargaColunasDaGrade(grade);
    const long long fundo = CorMarinho;
    // Just the header grid marks its sort column; the other grid passes -1 for none.
    CorTituloGrade(grade, fundo, CorBranca, grade == DbgVenda ? tipo().ColunaOrdem : -1);
    // Below 1000 pixels the list uses the small font (still readable: 8 pt).
    if (QScreen* tela = screen(); tela && tela->geometry().width() < 1000) {
        QFont f(QStringLiteral("Sans Serif"), 8);
        grade->setFont(f);
        grade->horizontalHeader()->setFont(f);
    }
}

// ColunaOrdem is a position among the header grid's columns, not a name, so the same number can
// mean another field after a change of layout. A position outside the list, such as -1, gives an
// empty name and the order falls back to data.
QString TEstoqueSaida::MontaOrdem() const {
    const QStringList colunas = DbgVenda->colunas();
    const QString campo = colunas.value(Dados->tipo().ColunaOrdem);
    // The leading :: is needed to reach the free function; the plain name would find this method,
    // which takes no argument.
    return campo.isEmpty() ? QStringLiteral("data") : ::MontaOrdem(campo);
}
