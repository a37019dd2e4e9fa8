// The list's filter panel: its fields, the start date the rights allow,
// applying, clearing and cancelling the filter.

#include "movement/telas/EstMov.h"
#include "movement/telas/EstMovApoio.h"

#include "common/telas/Calendario.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "movement/EstMovDb.h"
#include "movement/FiltroMovimento.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/CoresPadrao.h"
#include "platform/ui/ImageGen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace estoque_saida;

// ---- list filter ----------------------------------------------------------------------

void TEstoqueSaida::montaPainelFiltro() {
    // Builds the panel once as a hidden child of the window, outside any window layout;
    // FiltroOffClick positions and shows it. The fields have no members of their own: camposFiltro
    // maps each object name to its line edit, and the other methods look them up by that text.
    // Renaming an entry below means changing those lookups too, because a missing key yields a
    // null pointer.
    PnFiltro = new QFrame(this);
    PnFiltro->setObjectName(QStringLiteral("PnFiltro"));
    PnFiltro->setFrameShape(QFrame::Panel);
    PnFiltro->setFrameShadow(QFrame::Raised);
    PnFiltro->setAutoFillBackground(true);
    auto* caixa = new QVBoxLayout(PnFiltro);
    auto* titulo = new QLabel(QStringLiteral("  Filtrar"), PnFiltro);
    titulo->setStyleSheet(QStringLiteral("background:#000080;color:white;font-weight:bold;padding:3px"));
    caixa->addWidget(titulo);
    auto* grade = new QGridLayout;
    // The order of this table is the order on screen, two fields to a row. InicioFiltro at index 4
    // and FimFiltro at index 5 both land in row 2, so an entry inserted before them would split
    // the start and end dates over two rows.
    const std::pair<const char16_t*, const char16_t*> campos[] = {
        {u"DocumentoFiltro", u"Documento"}, {u"MaquinaFiltro", u"Máquina"}, {u"RecnoFiltro", u"Registro"},
        {u"NotaFiscalFiltro", u"Nota Fiscal"}, {u"InicioFiltro", u"Data início"}, {u"FimFiltro", u"Data fim"},
        {u"FtRetornoInicio", u"Retorno início"}, {u"FtRetornoFim", u"Retorno fim"},
        {u"CliForFiltro", u"Nome do Cliente / Fornecedor"}, {u"FuncionarioFiltro", u"Funcionário"},
        {u"EmpresaFiltro", u"Empresa"}, {u"PlacaFiltro", u"Objeto"}, {u"ObsFiltro", u"Descrição Livre"},
        {u"OperadorFiltro", u"Nome Usuário"}, {u"ModeloFiltro", u"Modelo NF"}, {u"NaturezaFiltro", u"Natureza"},
        {u"AtividadePotencial", u"Atividade Cliente Potencial"}, {u"FtExtra1", u"Extra 1"}, {u"FtExtra2", u"Extra 2"},
        {u"FtExtra3", u"Extra 3"}, {u"FtCodigoProduto", u"Código Interno Produto"}, {u"FtFornecedor", u"Fornecedor"},
        {u"DescricaoProduto", u"Descrição resumida"}, {u"DescricaoDetalhada", u"Descrição detalhada"},
        {u"CodigoFabrica", u"Código Fábrica Produto"}, {u"FtDataDevolucaoConsignacao", u"Data Devolução Consignação"},
        {u"SerialCompra", u"Serial da Compra"}};
    // The date fields' labels open the calendar at their right.
    const std::pair<const char16_t*, const char16_t*> calendarios[] = {
        {u"InicioFiltro", u"Lab01"}, {u"FimFiltro", u"Lab02"}, {u"FtRetornoInicio", u"LbRet01"}, {u"FtRetornoFim", u"LbRet02"}};
    int i = 0;
    for (const auto& [nome, rotulo] : campos) {
        auto* e = new QLineEdit(PnFiltro);
        e->setObjectName(QString::fromUtf16(nome));
        e->installEventFilter(this);
        camposFiltro.insert(e->objectName(), e);
        auto* l = new QLabel(QString::fromUtf16(rotulo), PnFiltro);
        for (const auto& [campo, nomeRotulo] : calendarios)
            if (e->objectName() == QString::fromUtf16(campo)) {
                l->setObjectName(QString::fromUtf16(nomeRotulo));
                l->setToolTip(QStringLiteral("Calendário"));
                // Reached just for the four fields in calendarios. The consignment return date is
                // not among them, so its label stays plain.
                RotuloAbreCalendario(l, e, true);
            }
        // Each field takes two columns, label then edit. For index 5, 5 / 2 gives row 2 and (5 %
        // 2) * 2 gives column 2, with the edit in column 3.
        grade->addWidget(l, i / 2, (i % 2) * 2);
        grade->addWidget(e, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    // The three extra fields exclude each other.
    for (const char16_t* n : {u"FtExtra1", u"FtExtra2", u"FtExtra3"}) {
        QLineEdit* e = camposFiltro.value(QString::fromUtf16(n));
        // textEdited fires on the user's typing and not on clear() or setText(), so emptying the
        // other two fields does not call this handler again.
        connect(e, &QLineEdit::textEdited, this, [this, e] {
            for (const char16_t* outro : {u"FtExtra1", u"FtExtra2", u"FtExtra3"})
                if (QLineEdit* o = camposFiltro.value(QString::fromUtf16(outro)); o != e) o->clear();
        });
    }
    // A serial typed searches the whole list.
    connect(camposFiltro.value(QStringLiteral("SerialCompra")), &QLineEdit::textEdited, this, [this] { Ck10->setChecked(false); });
    caixa->addLayout(grade);
    auto* ordem = new QHBoxLayout;
    CbOrdem = new QComboBox(PnFiltro);
    CbOrdem->setObjectName(QStringLiteral("CbOrdem"));
    // These texts are compared as well as shown: FiltroSigaClick tests for "Recno", so rewording
    // an item can change the sorting.
    CbOrdem->addItems({QStringLiteral("Documento"), QStringLiteral("Data"), QStringLiteral("Usuário"), QStringLiteral("Funcionário"),
                       QStringLiteral("Cliente"), QStringLiteral("N. Fiscal"), QStringLiteral("Cupom"), QStringLiteral("Objeto"),
                       QStringLiteral("Total"), QStringLiteral("Recno")});
    CbOrdem->setCurrentText(QStringLiteral("Data"));
    CkCrescente = new QRadioButton(QStringLiteral("Crescente"), PnFiltro);
    CkDecrescente = new QRadioButton(QStringLiteral("Decrescente"), PnFiltro);
    // Descending is the starting choice. The two buttons share PnFiltro as parent and so exclude
    // each other; FiltroSigaClick and CancelaFiltroClick read just this one.
    CkDecrescente->setChecked(true);
    ordem->addWidget(new QLabel(QStringLiteral("Ordem"), PnFiltro));
    ordem->addWidget(CbOrdem);
    ordem->addWidget(CkCrescente);
    ordem->addWidget(CkDecrescente);
    ordem->addStretch();
    auto* siga = new QPushButton(QStringLiteral("Efetivar Filtro ( ALT + S )"), PnFiltro);
    siga->setObjectName(QStringLiteral("FiltroSiga"));
    auto* cancela = new QPushButton(QStringLiteral("Cancela filtro ( ALT + A )"), PnFiltro);
    cancela->setObjectName(QStringLiteral("CancelaFiltro"));
    auto* limpa = new QPushButton(QStringLiteral("Limpar campos do filtro ( ALT + L )"), PnFiltro);
    limpa->setObjectName(QStringLiteral("LimpaCampos"));
    ordem->addWidget(limpa);
    ordem->addWidget(siga);
    ordem->addWidget(cancela);
    caixa->addLayout(ordem);
    connect(limpa, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { LimpaCamposClick(); }); });
    // The true tells FiltroSigaClick that the user pressed the button, which also empties
    // MovimentosIncluidos. For CancelaFiltroClick below, true means reloading the list.
    connect(siga, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { FiltroSigaClick(true); }); });
    connect(cancela, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { CancelaFiltroClick(true); }); });
    PnFiltro->hide();
}

void TEstoqueSaida::FiltroOffClick() {
    // These buttons stay disabled while the panel is open. FiltroSigaClick and CancelaFiltroClick
    // enable them again, so another way of closing the panel would have to do the same.
    for (const char16_t* n : {u"BtCancelar", u"BtMenuCliente", u"FiltroOff", u"FiltroOn"})
        if (TImageGen* b = botoes_.value(QString::fromUtf16(n))) b->setEnabled(false);
    Consulta& v = Dados->Venda;
    // A sale query in any state other than Navegacao is brought back by cancelling, not by saving,
    // before the list can change beneath it.
    if (v.estado() != EstadoConsulta::Navegacao) v.cancela();
    // The object field can be used only when the header layout shows placa. FiltroSigaClick passes
    // the same flag on as placaVisivel.
    camposFiltro.value(QStringLiteral("PlacaFiltro"))->setEnabled(layout_.cabecalho.value(QStringLiteral("placa")).visivel);
    // The size has to be settled before centring. In a window 1000 wide a panel of 700 starts at x
    // = 150; in one of 600 the result would be -50, and max keeps it at 0 so that the left edge
    // stays in view.
    PnFiltro->adjustSize();
    PnFiltro->move(std::max(0, (width() - PnFiltro->width()) / 2), std::max(0, (height() - PnFiltro->height()) / 2));
    PnFiltro->show();
    PnFiltro->raise();
    camposFiltro.value(QStringLiteral("DocumentoFiltro"))->setFocus();
}

// Collects the fields, has MontaFiltroMovimento turn them into one condition for movements and one
// for items, stores both in tipo() and reloads the list. A refused field ends the method with a
// message while the panel stays open.
void TEstoqueSaida::FiltroSigaClick(bool doBotao) {
    auto texto = [this](const char* nome) { return camposFiltro.value(QLatin1String(nome))->text(); };
    tipo().FiltroItens.clear();
    tipo().FiltroMovimento.clear();
    if (doBotao) tipo().MovimentosIncluidos.clear();
    // An empty direction stands for ascending order.
    lista_.direcao = CkDecrescente->isChecked() ? QStringLiteral("desc") : QString();
    CamposFiltro c;
    c.documento = texto("DocumentoFiltro");
    c.maquina = texto("MaquinaFiltro");
    c.recno = texto("RecnoFiltro");
    c.notaFiscal = texto("NotaFiscalFiltro");
    // The start date is the one field not passed as typed: InicioFiltroPermitido first weighs it
    // against the user's right and today's date.
    c.inicio = InicioFiltroPermitido(texto("InicioFiltro"), inicioLivre(), hoje());
    c.fim = texto("FimFiltro");
    c.retornoInicio = texto("FtRetornoInicio");
    c.retornoFim = texto("FtRetornoFim");
    c.cliFor = texto("CliForFiltro");
    c.funcionario = texto("FuncionarioFiltro");
    c.empresa = texto("EmpresaFiltro");
    c.placa = texto("PlacaFiltro");
    c.placaVisivel = layout_.cabecalho.value(QStringLiteral("placa")).visivel;
    c.observacao = texto("ObsFiltro");
    c.operador = texto("OperadorFiltro");
    c.modelo = texto("ModeloFiltro");
    c.natureza = texto("NaturezaFiltro");
    c.atividadePotencial = texto("AtividadePotencial");
    c.extra1 = texto("FtExtra1");
    c.extra2 = texto("FtExtra2");
    c.extra3 = texto("FtExtra3");
    c.codigoProduto = texto("FtCodigoProduto");
    c.fornecedor = texto("FtFornecedor");
    c.descricaoProduto = texto("DescricaoProduto");
    c.descricaoDetalhada = texto("DescricaoDetalhada");
    c.codigoFabrica = texto("CodigoFabrica");
    c.dataDevolucaoConsignacao = texto("FtDataDevolucaoConsignacao");
    c.serialCompra = texto("SerialCompra");
    const FiltroDaLista r = MontaFiltroMovimento(c, tipo().TabelaMovimento, tipo().TabelaDetalhe, tipo().TipoMovimento,
                                          CbTipo->currentText());
    if (!r.recusa.isEmpty()) {
        // The refused field is looked up by name and handed to the message. When no field is
        // named, the lookup gives null.
        Mensagem(UsuarioLogado + r.recusa, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha, 0, 0,
                 camposFiltro.value(r.campoRecusado));
        return;
    }
    CursorEspera cursor;
    tipo().FiltroMovimento = r.movimento;
    tipo().FiltroItens = r.itens;
    lista_.filtroItensEmUso = !r.itens.isEmpty();
    PnFiltro->hide();
    for (const char16_t* n : {u"BtCancelar", u"BtMenuCliente"}) botoes_.value(QString::fromUtf16(n))->setEnabled(true);
    // The start date the rights lock is no filter of the user's own.
    CamposFiltro proprios = c;
    if (!inicioLivre() && proprios.inicio == hoje().toString(QStringLiteral("dd/MM/yyyy"))) proprios.inicio.clear();
    const bool filtrado =
        !r.itens.isEmpty() || !MontaFiltroMovimento(proprios, tipo().TabelaMovimento, tipo().TabelaDetalhe, tipo().TipoMovimento,
                                                     CbTipo->currentText())
                                   .movimento.isEmpty();
    lista_.filtroAtivo = filtrado;
    // The two buttons share one state: exactly one of them is visible and enabled.
    botoes_.value(QStringLiteral("FiltroOff"))->setVisible(!filtrado);
    botoes_.value(QStringLiteral("FiltroOff"))->setEnabled(!filtrado);
    botoes_.value(QStringLiteral("FiltroOn"))->setVisible(filtrado);
    botoes_.value(QStringLiteral("FiltroOn"))->setEnabled(filtrado);
    // Runs last because the reload depends on the conditions, direction and flags set above.
    // "Recno" is passed as the order itself; the other choices go through MontaOrdem.
    MontaMovimento(CbOrdem->currentText() == u"Recno" ? QStringLiteral("Recno") : MontaOrdem());
}

// Skips read-only fields, so the start date locked by aplicaInicioFiltro survives. The sort order
// and the loaded list are not touched.
void TEstoqueSaida::LimpaCamposClick() {
    for (QLineEdit* e : std::as_const(camposFiltro))
        if (!e->isReadOnly()) e->clear();
}

// The history view or the user's right is enough to free the start date.
bool TEstoqueSaida::inicioLivre() const { return historico_ || estado_.dataInicialLivre; }

// DataHoje takes precedence over the machine's clock, which serves only while DataHoje is not
// valid.
QDate TEstoqueSaida::hoje() const { return DataHoje.isValid() ? DataHoje : QDate::currentDate(); }

// Sets the opening condition and brings the start date field into line with the right. It can be
// called again when the right or the view changes.
void TEstoqueSaida::aplicaInicioFiltro() {
    // The list opens on what the user may see: without the right, today's
    // movements on.
    tipo().FiltroMovimento = FiltroInicialMovimento(inicioLivre(), tipo().TabelaMovimento, hoje());
    QLineEdit* inicio = camposFiltro.value(QStringLiteral("InicioFiltro"));
    // The condition above is set even when the field does not exist yet.
    if (!inicio) return;
    if (inicioLivre()) {
        // Read-only here means the date was put in by the branch below, so it is removed when the
        // field becomes free. A date the user typed is kept. The test must come before
        // setReadOnly(false).
        if (inicio->isReadOnly()) inicio->clear();
        inicio->setReadOnly(false);
        inicio->setStyleSheet(QString());
    } else {
        inicio->setText(hoje().toString(QStringLiteral("dd/MM/yyyy")));
        inicio->setReadOnly(true);
        inicio->setStyleSheet(QStringLiteral("QLineEdit{background:silver;}"));
    }
}

// Closes the panel and returns the list to its unfiltered state, with FiltroOff shown in place of
// FiltroOn. The direction is still taken from the panel, so a change of order applies even on
// cancelling.
void TEstoqueSaida::CancelaFiltroClick(bool comLista) {
    lista_.direcao = CkDecrescente->isChecked() ? QStringLiteral("desc") : QString();
    PnFiltro->hide();
    for (const char16_t* n : {u"BtCancelar", u"BtMenuCliente"}) botoes_.value(QString::fromUtf16(n))->setEnabled(true);
    botoes_.value(QStringLiteral("FiltroOff"))->show();
    botoes_.value(QStringLiteral("FiltroOff"))->setEnabled(true);
    botoes_.value(QStringLiteral("FiltroOn"))->hide();
    // The condition is computed rather than just emptied: FiltroCancelado receives the kind, the
    // table, a rights lookup and today's date, so a limit set by rights can remain.
    tipo().FiltroMovimento = FiltroCancelado(CbTipo->currentText(), tipo().TabelaMovimento,
                                             [](const QString& d) { return DireitoLiberado(d); },
                                             DataHoje.isValid() ? DataHoje : QDate::currentDate());
    tipo().FiltroItens.clear();
    lista_.filtroItensEmUso = false;
    lista_.filtroAtivo = false;
    // Only the two product codes are emptied; the other fields keep their text for the next time
    // the panel opens.
    camposFiltro.value(QStringLiteral("FtCodigoProduto"))->clear();
    camposFiltro.value(QStringLiteral("CodigoFabrica"))->clear();
    // With false the state is reset but the list is not reloaded, which leaves that to the caller.
    if (comLista) MontaMovimento(MontaOrdem());
}
