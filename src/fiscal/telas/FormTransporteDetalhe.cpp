// The desks' detail panel: the data pages of one CT-e or MDF-e record, the
// lists of its child rows and the chain of referenced documents with their
// transport units, cargo units and seals.  The child rows are entered in the
// registration window, opened with the record's key and kind; here they are
// listed and deleted.  Which opener a button calls and what a delete asks is
// the fiscal area's (fiscal/DetalheTransporte.h).

#include "fiscal/telas/FormTransporte.h"

#include "common/PesquisaF3.h"
#include "common/telas/EditsDados.h"
#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using fiscal::ListaTransporte;
using fiscal::NivelCadeia;
using fiscal::TipoTransporte;

namespace {

// The value reads as blue, green, red from the high byte down: 8388608 is 0x800000, so blue is 128
// and the other two are 0. releFilha paints the titles of the child grids with it.
constexpr long long CorTituloMarinho = 8388608;  // navy, 0x00BBGGRR
constexpr long long CorTextoBranco = 16777215;
// By the same byte order 32768 is 0x008000, a green of 128. GravaLinhaCte uses it for the text of
// its "saved" message.
constexpr long long CorVerdeTexto = 32768;
// 8454143 is 0x80FFFF, which gives red 255, green 255 and blue 128. AmareloNoFoco writes the same
// colour as a style sheet, so a change of the highlight has to be made in both places.
constexpr long long CorEntrada = 8454143;         // light yellow (255, 255, 128)
constexpr long long CorJanela = 16777215;

// The 27 two-letter codes, the 26 states and the Federal District, in alphabetical order. The
// start and end state lists of both document kinds are built from it, so a code added here appears
// in all four.
QStringList Estados() {
    QStringList uf{QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AM"), QStringLiteral("AP"), QStringLiteral("BA"),
                   QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"), QStringLiteral("GO"), QStringLiteral("MA"),
                   QStringLiteral("MG"), QStringLiteral("MS"), QStringLiteral("MT"), QStringLiteral("PA"), QStringLiteral("PB"),
                   QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("PR"), QStringLiteral("RJ"), QStringLiteral("RN"),
                   QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"), QStringLiteral("SC"), QStringLiteral("SE"),
                   QStringLiteral("SP"), QStringLiteral("TO")};
    return uf;
}

// Calls a function when a widget gains the focus (and, optionally, loses it).
class AoFoco : public QObject {
public:
    // The filter is handed a parent and is never deleted by hand. The callers pass the watched
    // widget itself, so the filter and whatever its function captured go when that widget goes.
    AoFoco(QObject* pai, std::function<void(bool entrou)> f) : QObject(pai), f_(std::move(f)) {}
    // Answers false in every case, so the widget still gets its focus event and draws its cursor
    // or selection. Filters installed on the same widget before this one also keep working for
    // that reason.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusIn) f_(true);
        else if (e->type() == QEvent::FocusOut) f_(false);
        return false;
    }

private:
    std::function<void(bool)> f_;
};

// Calls a function each time a page is shown (a tab chosen, or the panel
// shown on it).
class AoMostrar : public QObject {
public:
    // As with AoFoco, the parent owns the filter. Pass the watched page, so that the function
    // cannot be called for a page that is gone.
    AoMostrar(QObject* pai, std::function<void()> f) : QObject(pai), f_(std::move(f)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        // A spontaneous show comes from the window system, for example when the minimised window
        // is restored. Those are skipped, so the lists are read again when the program shows the
        // page and not each time the window comes back.
        if (e->type() == QEvent::Show && !e->spontaneous()) f_();
        return false;
    }

private:
    std::function<void()> f_;
};

// The CT-e's data controls: coloured while they have the focus, and Enter
// goes on to the next control (a memo keeps Enter for its lines).
class ControleDaPagina : public QObject {
public:
    // With colore false the control keeps its Enter handling but is not coloured here. The party
    // edits use that, because their own focus function already paints them and opens the pick
    // list.
    ControleDaPagina(QWidget* w, bool colore) : QObject(w), w_(w), colore_(colore) {}
    // Focus events are coloured and then passed on with false, which lets a filter installed
    // earlier on the same control still see them. The party edits depend on this, since their
    // AoFoco was installed first.
    bool eventFilter(QObject*, QEvent* e) override {
        if (colore_ && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
            CorEntradaSaida(e->type() == QEvent::FocusIn ? QStringLiteral("1") : QStringLiteral("0"), w_, CorEntrada, CorJanela,
                            CorEntrada, CorJanela);
        if (e->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(e)->key();
            // Qt reports the main Enter key as Key_Return and the one on the number pad as
            // Key_Enter, so both are tested.
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                // The Tab goes through this same filter again, matches neither Enter key and
                // reaches the control, which moves the focus on. sendEvent delivers it before
                // returning, so an event on the stack is enough.
                QApplication::sendEvent(w_, &tab);
                // The original Enter stops here. Passed on, it would be handled by the control
                // after the focus had already moved.
                return true;
            }
        }
        return false;
    }

private:
    QWidget* w_;
    bool colore_;
};

// Light yellow while the control has the focus.
void AmareloNoFoco(QWidget* w) {
    // The filter is a child of w, so the captured pointer cannot outlive the widget. Leaving the
    // control sets an empty style sheet, which also removes any other style set directly on it:
    // use this on controls that have none.
    w->installEventFilter(new AoFoco(w, [w](bool entrou) {
        w->setStyleSheet(entrou ? QStringLiteral("background-color: rgb(255,255,128);") : QString());
    }));
}

// A double click on the issue date puts the current date-time in it.
class DuploClique : public QObject {
public:
    explicit DuploClique(TFormTransporte* f) : QObject(f), f_(f) {}
    // Returns false after calling the desk, so the edit still handles the double click in its
    // usual way. The filter belongs to the desk, which is also the object it calls.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonDblClick) f_->DBEDataHoraEmissaoDblClick();
        return false;
    }

private:
    TFormTransporte* f_;
};

// Gives an empty text for a closed dataset, a dataset without rows and a field the query did not
// return. The callers read the empty text as "no key", and releFilha closes a list whose key is
// empty.
QString Texto(const Consulta& c, const QString& campo) {
    if (!c.ativo() || c.vazio()) return {};
    const Campo f = c.campoSeExiste(campo);
    return f.valido() ? f.comoTexto() : QString();
}

// The order matters: a closed dataset answers false before it is asked about its rows.
bool TemLinhas(const Consulta& c) { return c.ativo() && !c.vazio(); }

// These six are the lists that paginaListaCte builds with an editable grid. A list added there
// must be added here too, or Filha will not fill in the owner of its new rows.
bool EditadaNoLugar(ListaTransporte l) {
    using L = ListaTransporte;
    return l == L::Passagem || l == L::ObsContribuinte || l == L::ObsFisco || l == L::OrdemColeta || l == L::InfQtdeCarga
           || l == L::Seguro;
}

}  // namespace

// ---- datasets of the child lists ----------------------------------------------------------------

Consulta& TFormTransporte::Filha(ListaTransporte lista) {
    // The list's enum value is the index. The array is sized from Seguro plus one, so Seguro has
    // to remain the last value of the enum; a value after it would index past the end.
    auto& c = filhas_[size_t(lista)];
    if (!c) {
        // Created on first use with the connection of the main list, and kept for the life of the
        // desk. The grids and edits hold a pointer to it, so a list is emptied by closing its
        // dataset, never by replacing it.
        c = std::make_unique<Consulta>(Lista.conexao());
        c->setTabela(fiscal::TabelaListaTransporte(lista));
        // The CT-e's lists edited in place carry the record's id and kind.
        if (tipo_ == TipoTransporte::CTe && EditadaNoLugar(lista))
            c->eventos().antesGravar = [this](Consulta& d) {
                // The id is read when the row is saved, not when the hook is set, so the row goes
                // to the record that is current at that moment. The other lists get their rows
                // from the registration window, which receives the id and kind as arguments.
                d.define(u"id_tabela", idAtual());
                d.define(u"tipo", QStringLiteral("CTe"));
            };
    }
    return *c;
}

// The entry is null until criaGrade has run for the list. It stays null for the traction vehicle,
// which is shown in separate edits, so test the result before using it.
GradeDados* TFormTransporte::GradeFilha(ListaTransporte lista) const { return gradesFilhas_[size_t(lista)]; }

QString TFormTransporte::chaveFilha(ListaTransporte lista) const {
    using L = ListaTransporte;
    // Reads the stored dataset directly and not through Filha, which would create a missing one
    // and is not const. A list that does not exist yet gives an empty key.
    const auto atual = [this](L l, const char* campo) {
        const auto& c = filhas_[size_t(l)];
        return c ? Texto(*c, QString::fromLatin1(campo)) : QString();
    };
    // Each list is keyed on the current row of the list above it. In an MDF-e, an unloading place
    // with recno 12 makes "12" the key of its documents; a document with id_referencia 30 makes
    // "30" the key of its transport units, and so on down. The lists above must therefore be read
    // before this is asked.
    switch (lista) {
    // The traction vehicle is the one list keyed on a field of the record itself, the id_veiculo
    // it names, and not on the record's id.
    case L::VeiculoTracao: return Texto(Lista, QStringLiteral("id_veiculo"));
    case L::Referenciada:
        // An MDF-e hangs its documents from an unloading place; a CT-e has no such level and hangs
        // them from the record.
        return tipo_ == TipoTransporte::MDFe ? atual(L::Descarregamento, "recno") : QString::number(idAtual());
    case L::UnidadeTransporte: return atual(L::Referenciada, "id_referencia");
    // A transport unit has two lists below it, its seals and its cargo units, and both use the
    // same key.
    case L::LacresUnidadeTransp:
    case L::UnidadeDeCarga: return atual(L::UnidadeTransporte, "id_undtransporte");
    // The cargo unit's own id is also called id_undtransporte. What tells it from the transport
    // unit's id is the list it is read from.
    case L::LacresUnidadeCarga: return atual(L::UnidadeDeCarga, "id_undtransporte");
    // The remaining lists belong directly to the record. An id of 0 means there is none and
    // becomes an empty key, which closes the list.
    default: return idAtual() ? QString::number(idAtual()) : QString();
    }
}

// Opens one child list for a given key. The statement comes from the fiscal area and depends on
// the kind, the list and the key; the dataset object and its grid stay the same from one opening
// to the next.
void TFormTransporte::releFilha(ListaTransporte lista, const QString& chave) {
    Consulta& c = Filha(lista);
    // Closing is how a list is emptied: without a key there is no row to hang from, and the rows
    // of the former owner must not stay in the grid.
    if (chave.isEmpty() || !Lista.conexao()) {
        c.fecha();
        return;
    }
    AbreSql(c, *Lista.conexao(), fiscal::SqlListaTransporte(tipo_, lista, chave));
    // The title colours are applied again after each opening. A list without a grid skips this.
    if (GradeDados* g = GradeFilha(lista)) CorTituloGrade(g, CorTituloMarinho, CorTextoBranco, -1);
}

// Takes the key from the lists above as they stand now. After a change higher up, reread from the
// top down, or this opens the rows of the old parent.
void TFormTransporte::releFilha(ListaTransporte lista) { releFilha(lista, chaveFilha(lista)); }

// Closes the datasets that have been created and keeps the objects, because the grids and edits
// stay bound to them for the next record.
void TFormTransporte::FechaTabelasFilhas() {
    for (auto& c : filhas_)
        if (c) c->fecha();
}

// A row being inserted counts as being edited. A closed list answers false and its state is not
// read.
bool TFormTransporte::registroEmEdicao() const {
    return Lista.ativo() && (Lista.estado() == EstadoConsulta::Edicao || Lista.estado() == EstadoConsulta::Insercao);
}

// ---- the registration window's openers ----------------------------------------------------------

void TFormTransporte::abreAbridor(const QString& abridor, const QStringList& argumentos) {
    // Every child row typed in a window goes through this one form class. What the window edits is
    // chosen by the opener's name, and the arguments say whose rows they are, usually the record's
    // id and the document kind.
    const QString classe = QStringLiteral("TTabelasAdmin");
    QWidget* form = CriaFormulario(classe);
    PedidoEntrada pedido;
    pedido.entrada = abridor;
    pedido.argumentos = argumentos;
    // The callers reread their list as soon as this returns. That only picks up what the user
    // entered if the window has been closed by then, so the request has to stay modal.
    pedido.modal = true;
    ChamaEntrada(form, classe, pedido);
}

// Returns true only when a row was really deleted. No row, an answer other than "SIM" and a failed
// delete all give false, and the failure is the only one of them that shows a message. The caller
// needs the difference when lists below have to follow.
bool TFormTransporte::excluiAtual(ListaTransporte lista, const QString& pergunta) {
    Consulta& c = Filha(lista);
    if (!TemLinhas(c)) return false;
    // An empty question means delete without asking; ExcluiLinhaCte uses it for passages.
    if (!pergunta.isEmpty() && Mensagem(pergunta, QStringLiteral("Responda"), QStringLiteral("?")) != u"SIM") return false;
    if (c.estado() != EstadoConsulta::Navegacao) c.cancela();
    if (!c.apaga()) {
        Mensagem(UsuarioLogado + QStringLiteral(", não foi possível excluir: ") + c.erro().mensagem, QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"));
        return false;
    }
    return true;
}

// ---- opening and leaving the detail --------------------------------------------------------------

void TFormTransporte::DetalharClick() {
    // There must be a current record, because every page of the panel shows it or something that
    // hangs from it.
    if (!Lista.ativo() || Lista.vazio()) return;
    // Changes pending in the main list are stored before the child lists are opened. If that fails
    // the user is told and the panel stays closed, with the typed values still in the list.
    if (registroEmEdicao() && !fiscal::GravaRegistroTransporte(tipo_, Lista)) {
        Mensagem(UsuarioLogado + QStringLiteral(", não foi possível gravar: ") + Lista.erro().mensagem, QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"));
        return;
    }
    // Tested after the save and not before it, since what counts is the id the record has once it
    // is stored. Without an id the child lists have no key.
    if (!idAtual()) return;
    // Some lists are not opened below but when their page is shown, such as the header seals and
    // the authorised downloaders. Closing everything first keeps the former record's rows out of
    // them until then.
    FechaTabelasFilhas();
    // The level under the include and delete buttons goes back to the top of the chain, so a grid
    // entered for the former record does not decide what they act on in this one.
    TagCadeia = NivelCadeia::Descarregamento;
    using L = ListaTransporte;
    // Only lists keyed on the record or its vehicle are opened here. The CT-e's documents, header
    // seals and downloaders wait for their pages; in the MDF-e the seals and downloaders wait for
    // the totals page and the chain is filled after the loop.
    const std::vector<L> abertas =
        tipo_ == TipoTransporte::CTe
            ? std::vector<L>{L::Condutores, L::Reboque, L::ValePedagio, L::Passagem, L::ObsContribuinte, L::ObsFisco,
                             L::OrdemColeta, L::InfQtdeCarga, L::Seguro}
            : std::vector<L>{L::Carregamento, L::VeiculoTracao, L::Condutores, L::Reboque, L::ValePedagio, L::Descarregamento,
                             L::UfPercurso};
    for (L l : abertas) releFilha(l);
    // The levels below are keyed on the current unloading place, so they can be read only once the
    // loop has opened that list.
    if (tipo_ == TipoTransporte::MDFe) moveCadeia(L::Descarregamento);
    // The first pages of each level.
    PgDetalhe->setCurrentIndex(0);
    // The search goes down through all nested tab widgets, so the inner pages also start at their
    // first one and not where the last record was left.
    for (QTabWidget* t : PnDetalhe->findChildren<QTabWidget*>()) t->setCurrentIndex(0);
    // The panel keeps 20 pixels less than the desk, up to 1180 by 660. A desk of 1000 by 700 gives
    // 980 by 660, and one of 1400 by 600 gives 1180 by 580.
    PnDetalhe->resize(qMin(width() - 20, 1180), qMin(height() - 20, 660));
    MostraPainel(PnDetalhe, PgDetalhe, width(), height(), true);
    PnDetalhe->raise();
}

void TFormTransporte::btnSaidaConfigClick() {
    // The conditions run in order: a CT-e with pending changes, the answer "SIM", and then the
    // save itself. Only a failed save keeps the panel open. Any other answer goes on to close it,
    // and an MDF-e closes without a question.
    if (tipo_ == TipoTransporte::CTe && registroEmEdicao()
        && Mensagem(QStringLiteral("salvar as alterações?"), QStringLiteral("Responda"), QStringLiteral("?")) == u"SIM"
        && !fiscal::GravaRegistroTransporte(tipo_, Lista))
        return;
    FechaTabelasFilhas();
    PnDetalhe->hide();
    escondePaineis();
}

// ---- single-level lists (drivers, vehicles, tolls, header seals, downloaders) --------------------

void TFormTransporte::BtnIncluirMotoristaClick() {
    // The rows entered in the window are stored under the record's id, so nothing is opened
    // without a record. The include buttons of the other lists start with the same test.
    if (!idAtual()) return;
    // Both desks use the same window and the same opener; the kind taken from Definicao tells
    // whose drivers they are.
    abreAbridor(QStringLiteral("EditarCondutores"), {QString::number(idAtual()), fiscal::Definicao(tipo_).tipo});
    // The window writes with its own dataset, so this list shows the new or changed rows only
    // after being read again.
    releFilha(ListaTransporte::Condutores);
}

// The window keeps the links between the record and its vehicles. Including a vehicle in the
// register itself is done by btnVeiculosMenuClick.
void TFormTransporte::BtnReboqueClick() {
    if (!idAtual()) return;
    abreAbridor(QStringLiteral("EditarRelacaoReboque"), {QString::number(idAtual()), fiscal::Definicao(tipo_).tipo});
    releFilha(ListaTransporte::Reboque);
}

void TFormTransporte::btnIncluirValePedagioClick() {
    if (!idAtual()) return;
    abreAbridor(QStringLiteral("EditarValePedagio"), {QString::number(idAtual()), fiscal::Definicao(tipo_).tipo});
    releFilha(ListaTransporte::ValePedagio);
}

// Seals hang from three different owners. The third argument "Cabeçalho" says these belong to the
// document itself; BtnLacreCargaClick opens the same window with "Transporte" and the id of a
// transport unit.
void TFormTransporte::btnLacresCabecalhoClick() {
    if (!idAtual()) return;
    abreAbridor(QStringLiteral("EditarLacres"),
                {QString::number(idAtual()), fiscal::Definicao(tipo_).tipo, QStringLiteral("Cabeçalho")});
    releFilha(ListaTransporte::LacresCabecalho);
}

// Used by both desks: the CT-e has this list on its own page and the MDF-e on the totals page,
// where it is also reread each time the page is shown.
void TFormTransporte::btnIncluirDownloadAutorizadosClick() {
    if (!idAtual()) return;
    abreAbridor(QStringLiteral("EditarCpfCnpjAutorizado"), {QString::number(idAtual()), fiscal::Definicao(tipo_).tipo});
    releFilha(ListaTransporte::CpfCnpjDownload);
}

void TFormTransporte::imgExcluirCondutoresClick() {
    // Declined, or refused and told by it.
    static_cast<void>(
        excluiAtual(ListaTransporte::Condutores, QStringLiteral("Deseja excluir o registro selecionado?")));
}

// The row is deleted through the list's own dataset, which the grid is bound to, so there is no
// reread after it. The driver, seal and downloader deletes work the same way.
void TFormTransporte::imgExcluirValePedagioClick() {
    // Declined, or refused and told by it.
    static_cast<void>(
        excluiAtual(ListaTransporte::ValePedagio, QStringLiteral("Deseja excluir o registro selecionado?")));
}

void TFormTransporte::btnExcluirLacreCabecalhoClick() {
    // Declined, or refused and told by it.
    static_cast<void>(excluiAtual(ListaTransporte::LacresCabecalho, QStringLiteral("Excluir o lacre selecionado?")));
}

void TFormTransporte::btnExcluirAutorizadosClick() {
    // Declined, or refused and told by it.
    static_cast<void>(
        excluiAtual(ListaTransporte::CpfCnpjDownload, QStringLiteral("Deseja excluir o registro selecionado?")));
}

void TFormTransporte::btnExcluirReboqueClick() {
    if (Mensagem(QStringLiteral("Deseja excluir o reboque selecionado?"), QStringLiteral("Responda"), QStringLiteral("?")) != u"SIM")
        return;
    // The rows describe vehicles, and the key of the link comes along in the extra column
    // recnoreboque. The delete is therefore a statement on the link table and does not go through
    // excluiAtual, which would delete through the list's dataset.
    const Consulta& c = Filha(ListaTransporte::Reboque);
    if (!TemLinhas(c)) return;
    // Only the link row goes: the vehicle stays in the register.  Shown by
    // the executor when it fails; the list is reread and shows it still there.
    (void)ExecutaSql(
        QStringLiteral("delete from relacaoreboque where recno=") + Aspas(Texto(c, QStringLiteral("recnoreboque"))),
        Lista.conexao(), true);
    // The statement went past the dataset, so the grid learns of it only by reading the list
    // again.
    releFilha(ListaTransporte::Reboque);
}

// Opens the vehicle register as a whole: no record and no kind are passed, and no list is reread
// afterwards.
void TFormTransporte::btnVeiculosMenuClick() { abreAbridor(QStringLiteral("EditarVeiculoFiscal"), {}); }

// ---- the chain of referenced documents ------------------------------------------------------------

void TFormTransporte::EntraGradeCadeia(NivelCadeia nivel) { TagCadeia = nivel; }

// Takes a snapshot of the current row at each level of the chain, for the fiscal rules to decide
// from without touching the datasets. A list that was never created, is closed or has no rows
// gives false and an empty id.
fiscal::EstadoCadeia TFormTransporte::estadoCadeia() const {
    fiscal::EstadoCadeia e;
    using L = ListaTransporte;
    // Looks at the stored pointer only, so asking for the state never creates a dataset. The two
    // helpers below test it for null before reading.
    const auto filha = [this](L l) -> const Consulta* { return filhas_[size_t(l)].get(); };
    const auto tem = [&](L l) { return filha(l) && TemLinhas(*filha(l)); };
    const auto campo = [&](L l, const char* nome) { return filha(l) ? Texto(*filha(l), QString::fromLatin1(nome)) : QString(); };
    // Empty, not "0", when there is no record, so that the rules see a missing id the same way at
    // every level.
    e.idDocumento = idAtual() ? QString::number(idAtual()) : QString();
    e.temDescarregamento = tem(L::Descarregamento);
    e.recnoDescarregamento = campo(L::Descarregamento, "recno");
    e.temReferenciada = tem(L::Referenciada);
    e.idReferencia = campo(L::Referenciada, "id_referencia");
    e.temUnidadeTransporte = tem(L::UnidadeTransporte);
    e.idUnidadeTransporte = campo(L::UnidadeTransporte, "id_undtransporte");
    e.temUnidadeCarga = tem(L::UnidadeDeCarga);
    // As in chaveFilha, the cargo unit's id is the id_undtransporte of its own list.
    e.idUnidadeCarga = campo(L::UnidadeDeCarga, "id_undtransporte");
    return e;
}

void TFormTransporte::btnLocalDescarregamentoClick() {
    // The fiscal area decides from the kind, the grid entered last and the rows present. The
    // answer is a message that refuses, or an opener with its arguments and the list to reread.
    const fiscal::PassoCadeia p = fiscal::InclusaoCadeia(tipo_, TagCadeia, estadoCadeia());
    if (!p.mensagem.isEmpty()) {
        Mensagem(UsuarioLogado + p.mensagem, QStringLiteral("Atenção"), QStringLiteral("ERRO"));
        return;
    }
    // A step may carry neither a message nor an opener, and then there is nothing to do.
    if (!p.abre()) return;
    abreAbridor(p.abridor, p.argumentos);
    // The step names the list that the window may have changed. It is read first and then
    // everything below it, because the reread can leave another row current and the lower lists
    // are keyed on that row.
    releFilha(p.relida);
    moveCadeia(p.relida);
}

void TFormTransporte::imgExcluirAbaDescarregaClick() {
    // A CT-e has no unloading places, so while the tag is still at the top level, as DetalharClick
    // leaves it, there is no list for the delete to act on.
    if (tipo_ == TipoTransporte::CTe && TagCadeia == NivelCadeia::Descarregamento) return;
    // The list and the question both come from the level, so the question asked always fits the
    // grid the user was in.
    const ListaTransporte lista = fiscal::ListaDoNivel(TagCadeia);
    // Only the current row goes; the rows that hang from it stay.
    if (excluiAtual(lista, fiscal::PerguntaExclusaoCadeia(TagCadeia))) moveCadeia(lista);
}

// A move in one list of the chain shows, below it, the rows of the new
// current row only.
void TFormTransporte::moveCadeia(ListaTransporte desde) {
    using L = ListaTransporte;
    // Parents come before their children. Each list takes its key from a list above it, so reading
    // the cargo units' seals before the cargo units would use the former unit's id.
    static const L ordem[] = {L::Descarregamento, L::Referenciada, L::UnidadeTransporte, L::UnidadeDeCarga,
                              L::LacresUnidadeTransp, L::LacresUnidadeCarga};
    // Says whether a list hangs, directly or not, from the one that moved. A move in the transport
    // units reopens the cargo units, the transport seals and the cargo seals, in that order; the
    // unloading places and documents stay as they are. The chain forks at the transport unit,
    // which is why its two branches are listed by name.
    const auto abaixo = [desde](L l) {
        switch (desde) {
        case L::Descarregamento: return l != L::Descarregamento;
        case L::Referenciada: return l != L::Descarregamento && l != L::Referenciada;
        case L::UnidadeTransporte: return l == L::UnidadeDeCarga || l == L::LacresUnidadeTransp || l == L::LacresUnidadeCarga;
        // The seals of the transport unit are on the other branch and do not depend on which cargo
        // unit is current.
        case L::UnidadeDeCarga: return l == L::LacresUnidadeCarga;
        // Both seal lists are ends of the chain, so a move in them changes nothing else.
        default: return false;
        }
    };
    // In a CT-e the documents hang from the record, and TabInformacaoDocumentosShow starts the
    // chain from them.
    if (desde == L::Descarregamento && tipo_ == TipoTransporte::CTe) return;
    for (L l : ordem)
        if (abaixo(l)) {
            Consulta& c = Filha(l);
            // The list reopened follows only from here; the moves it makes
            // while opening must not reopen the lists below it again.
            c.suspendeEvento(&EventosConsulta::depoisRolar);
            // When the level above has no row the key is empty and this list is closed. The next
            // one then finds no row either, so an empty level empties the whole chain below it.
            releFilha(l);
            c.retomaEvento(&EventosConsulta::depoisRolar);
        }
}

// Adds transport units to the current referenced document. Without a document no window is opened,
// but the lists below the transport units are still brought in line with the current unit.
void TFormTransporte::BtnIncluirUndadeClick() {
    const fiscal::EstadoCadeia e = estadoCadeia();
    if (e.temReferenciada) {
        abreAbridor(QStringLiteral("EditarunidadeTransporteCarga"), {e.idReferencia, QStringLiteral("MDFe"), QStringLiteral("T")});
        // Must come before the moveCadeia below, which takes its keys from the row this reread
        // leaves current.
        releFilha(ListaTransporte::UnidadeTransporte);
    }
    moveCadeia(ListaTransporte::UnidadeTransporte);
}

// The MDF-e's own unit and seal buttons act on their level whatever grid
// the user entered last; the chain's buttons keep acting on that grid.
void TFormTransporte::incluiNoNivel(NivelCadeia nivel) {
    // Works like the chain's include button, but with a level given by the caller and not by
    // TagCadeia, which it leaves unchanged.
    const fiscal::PassoCadeia p = fiscal::InclusaoCadeia(tipo_, nivel, estadoCadeia());
    const ListaTransporte lista = fiscal::ListaDoNivel(nivel);
    if (!p.mensagem.isEmpty()) Mensagem(UsuarioLogado + p.mensagem, QStringLiteral("Atenção"), QStringLiteral("ERRO"));
    else if (p.abre()) abreAbridor(p.abridor, p.argumentos);
    // The level's list and those below it are reread in every case, even when the step was refused
    // and no window was opened.
    releFilha(lista);
    moveCadeia(lista);
}

void TFormTransporte::btnUnidadeCargaClick() { incluiNoNivel(NivelCadeia::UnidadeCarga); }

// In spite of its name this enters the seals of the transport unit; those of the cargo unit are
// entered by btnLacresCarcaClick.
void TFormTransporte::BtnLacreCargaClick() {
    const fiscal::EstadoCadeia e = estadoCadeia();
    if (e.temUnidadeTransporte)
        abreAbridor(QStringLiteral("EditarLacres"), {e.idUnidadeTransporte, QStringLiteral("MDFe"), QStringLiteral("Transporte")});
    // Nothing hangs from these seals, so there is no move to pass on down the chain.
    releFilha(ListaTransporte::LacresUnidadeTransp);
}

void TFormTransporte::btnLacresCarcaClick() { incluiNoNivel(NivelCadeia::LacresCarga); }

// ---- MDF-e places, states crossed, vehicle and totals ---------------------------------------------

void TFormTransporte::btnIncluirCarregamentoClick() {
    if (!idAtual()) return;
    // The kind is written out because this button exists only on the MDF-e's page. The states
    // crossed are entered the same way.
    abreAbridor(QStringLiteral("Editarlocalcargadescarga"), {QString::number(idAtual()), QStringLiteral("MDFe"), QStringLiteral("C")});
    releFilha(ListaTransporte::Carregamento);
}

// Deletes a loading place, whatever its name says. The unloading places are the first level of the
// chain and are deleted by imgExcluirAbaDescarregaClick.
void TFormTransporte::imgExcluirLocalDescarregamentoClick() {
    // Declined, or refused and told by it.
    static_cast<void>(
        excluiAtual(ListaTransporte::Carregamento, QStringLiteral("Deseja excluir o registro selecionado?")));
}

void TFormTransporte::ImgIncluirUfPercursoClick() {
    if (!idAtual()) return;
    abreAbridor(QStringLiteral("EditarUfPercurso"), {QString::number(idAtual()), QStringLiteral("MDFe")});
    releFilha(ListaTransporte::UfPercurso);
}

void TFormTransporte::imgExcluirPercursoClick() {
    // Declined, or refused and told by it.
    static_cast<void>(
        excluiAtual(ListaTransporte::UfPercurso, QStringLiteral("Deseja excluir o registro selecionado?")));
}

void TFormTransporte::btnVeiculoTracaoClick() {
    // The register is opened whole, not at the manifest's vehicle. The reread then goes by the
    // id_veiculo the manifest names, so changes made to that vehicle in the register show in the
    // read-only fields.
    abreAbridor(QStringLiteral("EditarVeiculoFiscal"), {});
    releFilha(ListaTransporte::VeiculoTracao);
}

void TFormTransporte::TabTracaoReboqueShow() {
    // DetalharClick does not open this list for a CT-e. Showing the page is what loads it, with
    // the key of the record that is current by then.
    if (Lista.ativo()) releFilha(ListaTransporte::LacresCabecalho);
}

void TFormTransporte::TabInformacaoDocumentosShow() {
    if (!Lista.ativo()) return;
    // The documents are read first because the lists below take their key from the current
    // document. For a CT-e this is where the chain is first filled after the detail opens.
    releFilha(ListaTransporte::Referenciada);
    moveCadeia(ListaTransporte::Referenciada);
}

// The page calls this directly and not through Protegido, which is why it deals with its own
// errors.
void TFormTransporte::TabDownloadShow() {
    if (!Lista.ativo()) return;
    // Errors of this page are swallowed.
    try {
        releFilha(ListaTransporte::CpfCnpjDownload);
    } catch (const std::exception&) {
    }
}

// Like TabDownloadShow it is called without Protegido and keeps its errors to itself. The two
// lists it rereads are the ones standing on the totals page, which DetalharClick leaves closed.
void TFormTransporte::TabTotalizadoresShow() {
    if (!Lista.ativo()) return;
    // The totals page never reports an error: the counts keep "0".
    try {
        releFilha(ListaTransporte::CpfCnpjDownload);
        releFilha(ListaTransporte::LacresCabecalho);
        // Set before the count, so that a missing record, a missing connection or a failed count
        // shows "0" and not the numbers of the record seen before.
        EdtQtdeCt->setText(QStringLiteral("0"));
        EdtQtdeNFe->setText(QStringLiteral("0"));
        if (!idAtual() || !Lista.conexao()) return;
        // Counts the document keys of this manifest, split into CT-e and NF-e. The two edits are
        // not bound to any field: they change only here.
        const fiscal::ContagemChaves n = fiscal::ContaChavesMdfe(*Lista.conexao(), QString::number(idAtual()));
        EdtQtdeCt->setText(QString::number(n.cte));
        EdtQtdeNFe->setText(QString::number(n.nfe));
    } catch (const AbortoSilencioso&) {
    } catch (const std::exception&) {
    }
}

// ---- CT-e lists edited in place ------------------------------------------------------------------

void TFormTransporte::IncluiLinhaCte(ListaTransporte lista) {
    // A list that is closed, as when there is no record, is left alone. The new row gets its
    // id_tabela and tipo when it is saved, from the hook that Filha installs, so they are not set
    // here.
    Consulta& c = Filha(lista);
    if (!c.ativo()) return;
    c.anexa();
    if (GradeDados* g = GradeFilha(lista)) g->focaGrade();
}

bool TFormTransporte::GravaLinhaCte(ListaTransporte lista) {
    Consulta& c = Filha(lista);
    // Having nothing to save counts as success, so a caller may use false strictly as "a typed row
    // was lost to an error and the user was told".
    if (!c.ativo() || (c.estado() != EstadoConsulta::Edicao && c.estado() != EstadoConsulta::Insercao)) return true;
    if (!c.grava()) {
        Mensagem(UsuarioLogado + QStringLiteral(", não foi possível gravar: ") + c.erro().mensagem, QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"));
        return false;
    }
    // A saved passage gives no message; the other lists confirm the save.
    if (lista != ListaTransporte::Passagem)
        Mensagem(UsuarioLogado + QStringLiteral(", alterações foram salvas!"), QStringLiteral("Atenção"), QStringLiteral("OK"), 0,
                 CorVerdeTexto, 5);
    return true;
}

void TFormTransporte::ExcluiLinhaCte(ListaTransporte lista) {
    // A passage goes without a question.  Declined, or refused and told by it.
    static_cast<void>(excluiAtual(lista, lista == ListaTransporte::Passagem
                                             ? QString()
                                             : QStringLiteral("Deseja excluir o registro selecionado?")));
}

void TFormTransporte::ImEmailClick() {
    Mensagem(UsuarioLogado + QStringLiteral(", ainda não implementado! Previsto ") + QStringLiteral("em próximas versões."),
             QStringLiteral("Atenção"), QStringLiteral("OK"));
}

// ---- building the panel -------------------------------------------------------------------------

GradeDados* TFormTransporte::criaGrade(QWidget* pai, ListaTransporte lista, const QStringList& colunas, bool editavel) {
    auto* g = new GradeDados(pai);
    Consulta& c = Filha(lista);
    // The grid keeps this pointer. It stays good because the dataset object is held by the desk
    // and is closed and reopened, never replaced.
    g->setConsulta(&c);
    if (!colunas.isEmpty()) g->setColunas(colunas);
    // The titles a person reads, and that the check before sending names.
    static const std::pair<const char*, const char*> titulos[] = {
        {"xpass", "Passagem"}, {"serie", "Série"}, {"nocc", "Número"}, {"demi", "Emissão"}, {"cnpj", "CNPJ"},
        {"cint", "Código interno"}, {"ie", "IE"}, {"uf", "UF"}, {"fone", "Telefone"}, {"cunid", "Unidade"},
        {"tpmed", "Tipo de medida"}, {"qcarga", "Quantidade"}, {"respSeg", "Responsável"}, {"xSeg", "Seguradora"},
        {"nApol", "Apólice"}, {"nAver", "Averbação"}, {"vCarga", "Valor da carga"}, {"xcampo", "Campo"},
        {"xtexto", "Texto"}, {"id_referencia", "Id"}, {"chave", "Chave"}, {"pin", "PIN"}, {"dPrev", "Previsão"},
        {"id_undtransporte", "Id"}, {"tipotransporte", "Tipo"}, {"identificacao", "Identificação"},
        {"qtderateada", "Quantidade rateada"}, {"numerolacre", "Lacre"}, {"nome", "Nome"}, {"Cpf", "CPF"},
        {"id_veiculo", "Código"}, {"placa", "Placa"}, {"tipoveiculo", "Tipo"}, {"ufveiculo", "UF"},
        {"proprietario", "Proprietário"}, {"cnpjfornecvale", "CNPJ do fornecedor"},
        {"numcomprovantecompra", "Nº do comprovante"}, {"cnpjresponsavelpagto", "CNPJ do responsável"},
        {"valorvale", "Valor"}, {"cpf_cnpj", "CPF/CNPJ"}, {"cidade", "Cidade"}};
    // One table of titles serves every list, and each grid takes those of its own columns. The
    // comparison is case-sensitive, so "Cpf" or "respSeg" must be spelled here as in the column
    // list, or the column gets no title from this table.
    for (const auto& [campo, titulo] : titulos)
        if (colunas.contains(QString::fromLatin1(campo))) g->setTitulo(QString::fromLatin1(campo), QString::fromUtf8(titulo));
    // Only the CT-e pages made by paginaListaCte ask for an editable grid. In the others the rows
    // are changed in the registration window.
    g->setSomenteLeitura(!editavel);
    g->setMinimumHeight(90);
    gradesFilhas_[size_t(lista)] = g;
    return g;
}

namespace {

QPushButton* Botao(QWidget* pai, const QString& nome, const QString& texto, const QString& dica = QString()) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    if (!dica.isEmpty()) b->setToolTip(dica);
    return b;
}

// Binds an edit to one field of a dataset and names it after the field, so "serie" becomes
// "Dbserie". Callers that need a fixed name, as for the issue date, set it again afterwards.
EditDados* Edit(QWidget* pai, Consulta* c, const char* campo, bool leitura = false) {
    auto* e = new EditDados(pai);
    e->setObjectName(QStringLiteral("Db") + QString::fromLatin1(campo));
    e->liga(c, QString::fromLatin1(campo));
    // The lock is put on the binding to the field. The traction vehicle's fields use it, as they
    // show data that is changed in the register.
    if (leitura) e->ligacao().setSomenteLeitura(true);
    return e;
}

// The same binding for a field with a fixed list of texts; "uf" is named "DbCombouf".
ComboDados* Combo(QWidget* pai, Consulta* c, const char* campo, const QStringList& itens) {
    auto* e = new ComboDados(pai);
    e->setObjectName(QStringLiteral("DbCombo") + QString::fromLatin1(campo));
    e->setItens(itens);
    e->liga(c, QString::fromLatin1(campo));
    return e;
}

// The same binding for long texts. The page filter that turns Enter into Tab is not installed on
// memos, so Enter makes a new line here.
MemoDados* Memo(QWidget* pai, Consulta* c, const char* campo) {
    auto* e = new MemoDados(pai);
    e->setObjectName(QStringLiteral("DbMemo") + QString::fromLatin1(campo));
    e->liga(c, QString::fromLatin1(campo));
    return e;
}

}  // namespace

// A grid of a CT-e list edited in place, with its include, save and delete
// buttons.
QWidget* TFormTransporte::paginaListaCte(QWidget* pai, ListaTransporte lista, const QStringList& colunas) {
    auto* w = new QWidget(pai);
    auto* v = new QVBoxLayout(w);
    auto* barra = new QHBoxLayout;
    // One entry per list with the names of its three buttons and their hints. The names are plain
    // ASCII; the hints carry accents and are read as UTF-8.
    static const struct {
        ListaTransporte lista;
        const char *incluir, *gravar, *excluir, *dicaIncluir, *dicaGravar, *dicaExcluir;
    } botoes[] = {
        {ListaTransporte::Passagem, "BtnIncluirPassagem", "BtnSalvarPassagem", "BtnExcluirPassagem", "Incluir passagem", "Gravar",
         "Excluir passagem"},
        {ListaTransporte::ObsContribuinte, "imgObsContribuinteIncluir", "imgObsContribuinteSalvar", "imgObsContribuinteExcluir",
         "Incluir", "Gravar", "Excluir"},
        {ListaTransporte::ObsFisco, "ImgIncluirObsFisco", "ImgSalvarObsFisco", "ImgExcluirObsFisco", "Incluir", "Gravar",
         "Excluir"},
        {ListaTransporte::OrdemColeta, "imgIncluirOrdemColeta", "ImgSalvarOrdemColeta", "ImgExcluirOrdemColeta",
         "Incluir ordem de coleta", "Salvar ordem de coleta", "Excluir ordem de coleta"},
        {ListaTransporte::InfQtdeCarga, "ImgIncluirInfQtdeCarda", "ImfSalvarInfQtdeCarda", "ImgExcluirInfQtdeCarda",
         "Incluir informações da carga", "Gravar informações da carga", "Excluir informações da carga"},
        // The insurance's save button is `ImgIExcluirInfSeguro` and its
        // delete `ImgSalvarInfSeguro`: the hints tell them apart.
        {ListaTransporte::Seguro, "imgIncluirInfSeguro", "ImgIExcluirInfSeguro", "ImgSalvarInfSeguro",
         "Incluir informações do seguro", "Gravar informações do seguro", "Excluir informações do seguro"},
    };
    // Only the entry of the requested list makes buttons. A list missing from the table would get
    // its grid under an empty bar.
    for (const auto& b : botoes) {
        if (b.lista != lista) continue;
        auto* inc = Botao(w, QString::fromLatin1(b.incluir), QStringLiteral("Incluir"), QString::fromUtf8(b.dicaIncluir));
        auto* gra = Botao(w, QString::fromLatin1(b.gravar), QStringLiteral("Gravar"), QString::fromUtf8(b.dicaGravar));
        auto* exc = Botao(w, QString::fromLatin1(b.excluir), QStringLiteral("Excluir"), QString::fromUtf8(b.dicaExcluir));
        // The list is copied into the slot because the parameter is gone by the time the button is
        // pressed. The inner function may refer to that copy, since Protegido runs it at once.
        connect(inc, &QPushButton::clicked, this, [this, lista] { Protegido([&] { IncluiLinhaCte(lista); }); });
        connect(gra, &QPushButton::clicked, this, [this, lista] {
            // The button's action ends here; a row not saved was told.
            Protegido([&] { static_cast<void>(GravaLinhaCte(lista)); });
        });
        connect(exc, &QPushButton::clicked, this, [this, lista] { Protegido([&] { ExcluiLinhaCte(lista); }); });
        barra->addWidget(inc);
        barra->addWidget(gra);
        barra->addWidget(exc);
    }
    barra->addStretch();
    v->addLayout(barra);
    // The grid is made after the buttons but the slots need it only when pressed: IncluiLinhaCte
    // looks it up then through GradeFilha.
    GradeDados* g = criaGrade(w, lista, colunas, true);
    // Enter walks the columns; at the last one it posts the row and goes
    // back to the first.
    if (lista == ListaTransporte::OrdemColeta || lista == ListaTransporte::Seguro)
        g->setAoEnter([this, g, lista] {
            const QStringList cols = g->colunas();
            // Returning false leaves Enter to the grid's own step to the next column. In the
            // collection orders, Enter from "serie" to "ie" goes on that way, and on "fone", the
            // last one, the lines below take over.
            if (g->campoAtual() != cols.value(cols.size() - 1)) return false;
            g->selecionaColuna(cols.value(0));
            Consulta& c = Filha(lista);
            // A row that was only walked through has nothing pending and is not posted.
            if (c.estado() == EstadoConsulta::Edicao || c.estado() == EstadoConsulta::Insercao)
                Protegido([&] { c.grava(); });
            return true;
        });
    if (lista == ListaTransporte::Seguro) {
        g->setAoTecla([this, g](int tecla, Qt::KeyboardModifiers) {
            // Insert is reported as handled with nothing done; rows are added with the Incluir
            // button. Other keys except F3 are left to the grid.
            if (tecla != Qt::Key_F3) return tecla == Qt::Key_Insert;
            // F3 searches only in the insurer's column. The comparison ignores case because the
            // column is spelled "xSeg". Elsewhere in this grid F3 is taken and does nothing.
            if (g->campoAtual().compare(u"xseg", Qt::CaseInsensitive) != 0) return true;
            Protegido([&] {
                Consulta& c = Filha(ListaTransporte::Seguro);
                // The choice is written into the current row, so there has to be one.
                if (!c.ativo() || c.vazio()) return;
                const QString v = PesquisaF3(QStringLiteral("Fornec"), QStringLiteral("rede"), QStringLiteral("Fantasia"),
                                             QStringLiteral("cgc"), QString(), QStringLiteral("Relação de Fornecedores"), 60, 40,
                                             0, 500);
                // A blank result means nothing was chosen, and the insurer already typed is kept.
                if (v.trimmed().isEmpty()) return;
                // A row that is only being looked at must enter the edit state before it can be
                // written. A row being edited or inserted already accepts the value and must not
                // be switched.
                if (c.estado() == EstadoConsulta::Navegacao) c.edita();
                c.define(u"xSeg", v.trimmed());
            });
            return true;
        });
        g->setListaColuna(QStringLiteral("respSeg"), fiscal::ResponsaveisSeguroCte());
    }
    if (lista == ListaTransporte::InfQtdeCarga) {
        // The unit is picked from the list the fiscal area gives and not typed freely.
        g->setListaColuna(QStringLiteral("cunid"), fiscal::UnidadesCargaCte());
        // Entering the cargo quantities points the chain's buttons at the
        // referenced documents.
        g->installEventFilter(new AoFoco(g, [this](bool entrou) {
            if (entrou) EntraGradeCadeia(NivelCadeia::Referenciada);
        }));
    }
    v->addWidget(g, 1);
    return w;
}

// The chain: (MDF-e: unloading places,) referenced documents, transport
// units and their seals, cargo units and their seals.
QWidget* TFormTransporte::paginaCadeia(QWidget* pai) {
    const bool mdfe = tipo_ == TipoTransporte::MDFe;
    auto* w = new QWidget(pai);
    auto* v = new QVBoxLayout(w);
    auto* barra = new QHBoxLayout;
    auto* inclui = Botao(w, QStringLiteral("btnLocalDescarregamento"), QStringLiteral("Incluir / alterar"),
                         QStringLiteral("Incluir no quadro selecionado"));
    auto* exclui = Botao(w, QStringLiteral("imgExcluirAbaDescarrega"), QStringLiteral("Excluir"),
                         QStringLiteral("Excluir do quadro selecionado"));
    // Both buttons act on the grid entered last, through TagCadeia, and so serve every level of
    // the chain.
    connect(inclui, &QPushButton::clicked, this, [this] { Protegido([this] { btnLocalDescarregamentoClick(); }); });
    connect(exclui, &QPushButton::clicked, this, [this] { Protegido([this] { imgExcluirAbaDescarregaClick(); }); });
    barra->addWidget(inclui);
    barra->addWidget(exclui);
    if (mdfe) {
        // The MDF-e's four extra buttons, each with the handler it calls. Their levels are fixed
        // in the handlers, so they do not depend on the grid entered last.
        const struct {
            const char *nome, *dica;
            void (TFormTransporte::*acao)();
        } extras[] = {
            {"BtnIncluirUndade", "Incluir alterar unidade de transporte", &TFormTransporte::BtnIncluirUndadeClick},
            {"BtnLacreCarga", "inlcuir lacres da unidade de transporte", &TFormTransporte::BtnLacreCargaClick},
            {"btnUnidadeCarga", "Incluir alterar unidade de carga", &TFormTransporte::btnUnidadeCargaClick},
            {"btnLacresCarca", "Incluir alterar lacres de carga", &TFormTransporte::btnLacresCarcaClick},
        };
        for (const auto& e : extras) {
            auto* b = Botao(w, QString::fromLatin1(e.nome), QString::fromUtf8(e.dica), QString::fromUtf8(e.dica));
            // The handler is copied into the slot because the table is local and no longer exists
            // when the button is pressed.
            connect(b, &QPushButton::clicked, this, [this, acao = e.acao] { Protegido([this, acao] { (this->*acao)(); }); });
            barra->addWidget(b);
        }
    }
    barra->addStretch();
    v->addLayout(barra);

    auto* grade = new QGridLayout;
    // Makes one box of the chain and ties it in twice: entering the grid sets the level for the
    // buttons, and moving to another row refreshes the lists below.
    const auto quadro = [&](const QString& titulo, ListaTransporte lista, NivelCadeia nivel, const QStringList& colunas,
                            const char* nome, int linha, int coluna) {
        auto* caixa = new QGroupBox(titulo, w);
        auto* l = new QVBoxLayout(caixa);
        GradeDados* g = criaGrade(caixa, lista, colunas, false);
        g->setObjectName(QString::fromLatin1(nome));
        // Only entering counts. Pressing a button takes the focus out of the grid, and the level
        // has to be remembered beyond that for the button to act on it.
        g->installEventFilter(new AoFoco(g, [this, nivel](bool entrou) {
            if (entrou) EntraGradeCadeia(nivel);
        }));
        l->addWidget(g);
        grade->addWidget(caixa, linha, coluna);
        // This is the event that moveCadeia suspends on each list while it reopens it, so the
        // reopening does not come back here.
        Filha(lista).eventos().depoisRolar = [this, lista](Consulta&) {
            Protegido([&] { moveCadeia(lista); });
        };
    };
    int linha = 0;
    if (mdfe)
        quadro(QStringLiteral("Municípios de descarregamento"), ListaTransporte::Descarregamento, NivelCadeia::Descarregamento,
               {QStringLiteral("cidade"), QStringLiteral("uf")}, "DbgLocalDescarregamento", linha, 0);
    // The documents take the second column beside the MDF-e's unloading places. A CT-e has no such
    // box, and they start the row.
    quadro(QStringLiteral("Documentos referenciados"), ListaTransporte::Referenciada, NivelCadeia::Referenciada,
           {QStringLiteral("id_referencia"), QStringLiteral("chave"), QStringLiteral("pin"), QStringLiteral("dPrev")},
           "DbgNotareferenciada", linha, mdfe ? 1 : 0);
    ++linha;
    quadro(QStringLiteral("Unidades de transporte"), ListaTransporte::UnidadeTransporte, NivelCadeia::UnidadeTransporte,
           {QStringLiteral("id_undtransporte"), QStringLiteral("tipotransporte"), QStringLiteral("identificacao"),
            QStringLiteral("qtderateada")},
           "DbgUnidadeTransporte", linha, 0);
    quadro(QStringLiteral("Lacres da unidade de transporte"), ListaTransporte::LacresUnidadeTransp, NivelCadeia::LacresTransporte,
           {QStringLiteral("numerolacre")}, "DbgLacresUnidadeTransp", linha, 1);
    ++linha;
    quadro(QStringLiteral("Unidades de carga"), ListaTransporte::UnidadeDeCarga, NivelCadeia::UnidadeCarga,
           {QStringLiteral("id_undtransporte"), QStringLiteral("tipotransporte"), QStringLiteral("identificacao"),
            QStringLiteral("qtderateada")},
           "DbgTabelaUnidadeDeCarga", linha, 0);
    quadro(QStringLiteral("Lacres da unidade de carga"), ListaTransporte::LacresUnidadeCarga, NivelCadeia::LacresCarga,
           {QStringLiteral("numerolacre")}, "DbgLacresUnidadeCarga", linha, 1);
    v->addLayout(grade, 1);
    return w;
}

// A read-only child list with its include and delete buttons.
struct TFormTransporte::Quadro {
    // The title and the hints are read as UTF-8 and may carry accents; the button names are read
    // as Latin-1 and are used as object names.
    const char* titulo;
    ListaTransporte lista;
    QStringList colunas;
    const char *incluir, *dicaIncluir;
    // Both handlers are members without arguments, so each list brings its own include and delete
    // methods and the box itself knows nothing of their rules.
    void (TFormTransporte::*acaoIncluir)();
    const char *excluir, *dicaExcluir;
    void (TFormTransporte::*acaoExcluir)();
};

QWidget* TFormTransporte::quadro(QWidget* pai, const Quadro& q) {
    auto* caixa = new QGroupBox(QString::fromUtf8(q.titulo), pai);
    auto* l = new QVBoxLayout(caixa);
    auto* b = new QHBoxLayout;
    auto* inc = Botao(caixa, QString::fromLatin1(q.incluir), QStringLiteral("Incluir"), QString::fromUtf8(q.dicaIncluir));
    auto* exc = Botao(caixa, QString::fromLatin1(q.excluir), QStringLiteral("Excluir"), QString::fromUtf8(q.dicaExcluir));
    // The handler pointer is copied and q is not: the descriptions are locals of the functions
    // that build the pages and are gone when the user presses a button.
    connect(inc, &QPushButton::clicked, this, [this, a = q.acaoIncluir] { Protegido([this, a] { (this->*a)(); }); });
    connect(exc, &QPushButton::clicked, this, [this, a = q.acaoExcluir] { Protegido([this, a] { (this->*a)(); }); });
    b->addWidget(inc);
    b->addWidget(exc);
    b->addStretch();
    // The button bar has to stay the first item of the box's layout. montaDetalhe reaches it there
    // to add the vehicle register's button.
    l->addLayout(b);
    l->addWidget(criaGrade(caixa, q.lista, q.colunas, false), 1);
    return caixa;
}

// Builds the CT-e's data pages. Every field is bound to the main list, so typing here puts the
// record itself in the edit state, which DetalharClick and btnSaidaConfigClick test through
// registroEmEdicao.
QWidget* TFormTransporte::paginaDadosCte(QWidget* pai) {
    Consulta* r = &Lista;
    auto* abas = new QTabWidget(pai);
    abas->setObjectName(QStringLiteral("PgDados"));

    // "Dados CTe"
    auto* dados = new QWidget(abas);
    auto* f = new QGridLayout(dados);
    // 57 is the fiscal model of the CT-e. It is fixed text, not bound to the record, and therefore
    // read-only.
    auto* modelo = new QLineEdit(QStringLiteral("57"), dados);
    modelo->setObjectName(QStringLiteral("EdtModelo"));
    modelo->setReadOnly(true);
    auto* emissao = Edit(dados, r, "emissao");
    emissao->setObjectName(QStringLiteral("DBEDataHoraEmissao"));
    emissao->installEventFilter(new DuploClique(this));
    // Each column counts as two in the grid, the label at twice its number and the field next to
    // it. For example, par(2, 2, ...) puts the label in column 4 and the edit in column 5 of row
    // 2.
    const auto par = [&](int linha, int coluna, const QString& rotulo, QWidget* w) {
        f->addWidget(new QLabel(rotulo, dados), linha, coluna * 2);
        f->addWidget(w, linha, coluna * 2 + 1);
    };
    par(0, 0, QStringLiteral("Modelo"), modelo);
    par(0, 1, QStringLiteral("Série"), Edit(dados, r, "serie"));
    par(0, 2, QStringLiteral("Número"), Edit(dados, r, "nf"));
    par(1, 0, QStringLiteral("Emissão"), emissao);
    par(1, 1, QStringLiteral("Tipo de serviço"),
        Combo(dados, r, "tiposervico",
              {QStringLiteral("Normal"), QStringLiteral("Redespacho"), QStringLiteral("Redespacho Intermediário"),
               QStringLiteral("SubContratação"), QStringLiteral("Serviço vinculado a multimodal")}));
    auto* modal = Combo(dados, r, "modalidade", {QStringLiteral("Aquaviário"), QStringLiteral("Rodoviário")});
    modal->setObjectName(QStringLiteral("DbComboModalidade"));
    par(1, 2, QStringLiteral("Modal"), modal);
    par(2, 0, QStringLiteral("Tipo de emissão"),
        Combo(dados, r, "tipoemissao",
              {QStringLiteral("Normal"), QStringLiteral("Complemento"), QStringLiteral("Anulação"), QStringLiteral("Substituto")}));
    par(2, 1, QStringLiteral("Chave CTe referenciada"), Edit(dados, r, "chv_cte_referenciada"));
    // Money, shown and typed as "1.234,56".
    auto* valor = new EditValorDados(FormatoValor::Monetario, dados);
    valor->setObjectName(QStringLiteral("Dbvalorprestacao"));
    valor->liga(r, QStringLiteral("valorprestacao"));
    par(2, 2, QStringLiteral("Valor da prestação"), valor);
    par(3, 0, QStringLiteral("Cidade início"), Edit(dados, r, "cidade"));
    par(3, 1, QStringLiteral("UF início"), Combo(dados, r, "uf", Estados()));
    par(4, 0, QStringLiteral("Cidade fim"), Edit(dados, r, "cidadedescarregamento"));
    par(4, 1, QStringLiteral("UF fim"), Combo(dados, r, "ufdescarregamento", Estados()));
    // The fields fill rows 0 to 4. The empty row 5 takes the spare height and keeps them together
    // at the top.
    f->setRowStretch(5, 1);
    abas->addTab(dados, QStringLiteral("Dados CTe"));

    // "Dados complementares"
    auto* comp = new QWidget(abas);
    auto* vc = new QVBoxLayout(comp);
    auto* fc = new QFormLayout;
    fc->addRow(QStringLiteral("Característica adicional do transporte"), Edit(comp, r, "xcaracad"));
    fc->addRow(QStringLiteral("Característica adicional do serviço"), Edit(comp, r, "xcaracser"));
    vc->addLayout(fc);
    auto* subComp = new QTabWidget(comp);
    auto* fluxo = new QWidget(subComp);
    auto* vf = new QVBoxLayout(fluxo);
    auto* ff = new QFormLayout;
    ff->addRow(QStringLiteral("Rota"), Edit(fluxo, r, "xrota"));
    ff->addRow(QStringLiteral("Origem"), Edit(fluxo, r, "xorig"));
    ff->addRow(QStringLiteral("Destino"), Edit(fluxo, r, "xdest"));
    vf->addLayout(ff);
    auto* caixaPassagens = new QGroupBox(QStringLiteral("Passagens"), fluxo);
    (new QVBoxLayout(caixaPassagens))
        ->addWidget(paginaListaCte(caixaPassagens, ListaTransporte::Passagem, {QStringLiteral("xpass")}));
    // The grid can be used without a test because paginaListaCte has just created it. Moved above
    // that call, this would go through a null pointer.
    GradeFilha(ListaTransporte::Passagem)->setObjectName(QStringLiteral("DbGridPassagem"));
    vf->addWidget(caixaPassagens, 1);
    subComp->addTab(fluxo, QStringLiteral("Previsão de fluxo de carga"));
    auto* entrega = new QWidget(subComp);
    auto* fe = new QFormLayout(entrega);
    fe->addRow(QStringLiteral("Tipo de data"),
               Combo(entrega, r, "tipodataentrega",
                     {QStringLiteral("Sem Data"), QStringLiteral("Na Data"), QStringLiteral("Até Data"),
                      QStringLiteral("Apartir da Data"), QStringLiteral("No Período"), QStringLiteral("Não Informado")}));
    fe->addRow(QStringLiteral("Tipo de hora"),
               Combo(entrega, r, "tipohoraentrega",
                     {QStringLiteral("Sem Hora"), QStringLiteral("Na Hora"), QStringLiteral("Até Hora"),
                      QStringLiteral("Apartir Hora"), QStringLiteral("No Período"), QStringLiteral("Não Informado")}));
    fe->addRow(QStringLiteral("Data início"), Edit(entrega, r, "dataentregainicio"));
    fe->addRow(QStringLiteral("Data fim"), Edit(entrega, r, "dataentregafim"));
    fe->addRow(QStringLiteral("Hora início"), Edit(entrega, r, "horaentregainicio"));
    fe->addRow(QStringLiteral("Hora fim"), Edit(entrega, r, "horaentregafim"));
    subComp->addTab(entrega, QStringLiteral("Previsão de entrega"));
    vc->addWidget(subComp, 1);
    abas->addTab(comp, QStringLiteral("Dados complementares"));

    // "Dados adicionais"
    auto* adic = new QWidget(abas);
    auto* va = new QVBoxLayout(adic);
    va->addWidget(new QLabel(QStringLiteral("Dados da retirada (quando preenchido considera que recebedor fará a retirada)"), adic));
    va->addWidget(Memo(adic, r, "detalheretirada"), 1);
    abas->addTab(adic, QStringLiteral("Dados adicionais"));

    // The parties: each edit opens the customers' pick list on entry; the
    // choice moves the focus on, taker → sender → dispatcher → receiver →
    // addressee → the taker-type list.
    auto* partes = new QWidget(abas);
    auto* fp = new QFormLayout(partes);
    // Created before the parties because the last of them needs it as the next control to go to.
    auto* tipoTomador = Combo(partes, r, "tipotomador",
                              {QStringLiteral("Destinatário"), QStringLiteral("Expedidor"), QStringLiteral("Outros"),
                               QStringLiteral("Recebedor"), QStringLiteral("Remetente")});
    // The order of the entries is the order in which the focus moves from one choice to the next.
    const struct {
        const char *campo, *nome, *rotulo;
    } participantes[] = {
        {"fantasiatomador", "DbEdFantasiaTomador", "Tomador"},
        {"fantasiaremetente", "DbEdFantasiaRemetente", "Remetente"},
        {"fantasiaexpedidor", "DbEdFantasiaExpedidor", "Expedidor"},
        {"fantasiarecebedor", "DbEdFantasiaRecebedor", "Recebedor"},
        {"fantasiadestinatario", "DbEdFantasiaDestinatario", "Destinatário"},
    };
    std::vector<EditDados*> edits;
    for (const auto& p : participantes) {
        auto* e = Edit(partes, r, p.campo);
        e->setObjectName(QString::fromLatin1(p.nome));
        edits.push_back(e);
    }
    fp->addRow(QStringLiteral("Tipo do tomador"), tipoTomador);
    // The edits are all made in the loop above, so that each one can be given the edit after it
    // here.
    for (size_t i = 0; i < edits.size(); ++i) {
        EditDados* e = edits[i];
        // The first edit goes on to the second and so on. The fifth, the addressee, has none after
        // it and goes to the taker type.
        QWidget* proximo = i + 1 < edits.size() ? static_cast<QWidget*>(edits[i + 1]) : tipoTomador;
        const QString campo = QString::fromLatin1(participantes[i].campo);
        e->installEventFilter(new AoFoco(e, [this, e, proximo, campo](bool entrou) {
            CorEntradaSaida(entrou ? QStringLiteral("1") : QStringLiteral("0"), e, CorEntrada, CorJanela, CorEntrada, CorJanela);
            // Leaving the edit ends here, after the colour was taken off. Without a current record
            // there is no field to put the choice in, so the pick list does not open.
            if (!entrou || !Lista.ativo() || Lista.vazio()) return;
            Protegido([&] {
                // The lower left corner of the edit in screen coordinates, so the pick list opens
                // right under it. Its width is that of the edit but at least 300.
                const QPoint p = e->mapToGlobal(QPoint(0, e->height()));
                PesquisaCombo(QStringLiteral("cliente"), QStringLiteral("rede"), QStringLiteral("fantasia"), QString(),
                              qMax(e->width(), 300), p.x(), p.y(), 200, e, false, Lista.campo(campo), proximo,
                              e->font().pointSize());
            });
        }));
        fp->addRow(QString::fromUtf8(participantes[i].rotulo), e);
    }
    abas->addTab(partes, QStringLiteral("Tomador/Remetente/Expedidor/Recebedor/Destinatário"));
    // The parties colour themselves as they open their pick list.
    for (QWidget* w : abas->findChildren<QWidget*>())
        if (qobject_cast<EditDados*>(w) || qobject_cast<ComboDados*>(w))
            w->installEventFilter(new ControleDaPagina(w, !w->objectName().startsWith(u"DbEdFantasia")));
    return abas;
}

QWidget* TFormTransporte::paginaDadosMdfe(QWidget* pai) {
    Consulta* r = &Lista;
    auto* abas = new QTabWidget(pai);
    abas->setObjectName(QStringLiteral("PgDados"));

    // The traction vehicle, as the register holds it.
    auto* tracao = new QWidget(abas);
    auto* vt = new QVBoxLayout(tracao);
    auto* ft = new QGridLayout;
    // The dataset is created now, still closed, so the edits have something to bind to.
    // DetalharClick opens it later for each record.
    Consulta* veiculo = &Filha(ListaTransporte::VeiculoTracao);
    const struct {
        const char *campo, *rotulo;
    } veiculos[] = {{"id_veiculo", "Código"},         {"placa", "Placa"},         {"renavam", "Renavam"},
                    {"ufveiculo", "UF"},              {"tarakg", "Tara (kg)"},    {"capacidadekg", "Capacidade (kg)"},
                    {"capacidadem3", "Capacidade (m3)"}, {"tiporodado", "Rodado"}, {"tipocarroceria", "Carroceria"},
                    {"proprietario", "Proprietário"}, {"rntrc", "RNTRC"},         {"tipoproprietario", "Tipo proprietário"}};
    int i = 0;
    for (const auto& c : veiculos) {
        // Three fields per row, each taking a label and an edit column. Field 7, "tiporodado",
        // goes to row 2 with its label in column 2 and its edit in column 3.
        ft->addWidget(new QLabel(QString::fromUtf8(c.rotulo), tracao), i / 3, (i % 3) * 2);
        ft->addWidget(Edit(tracao, veiculo, c.campo, true), i / 3, (i % 3) * 2 + 1);
        ++i;
    }
    vt->addLayout(ft);
    auto* bv = new QHBoxLayout;
    auto* btnVeiculo = Botao(tracao, QStringLiteral("btnVeiculoTracao"), QStringLiteral("Cadastro de veículos"));
    connect(btnVeiculo, &QPushButton::clicked, this, [this] { Protegido([this] { btnVeiculoTracaoClick(); }); });
    bv->addWidget(btnVeiculo);
    bv->addStretch();
    vt->addLayout(bv);
    vt->addStretch();
    abas->addTab(tracao, QStringLiteral("Veículo de Tração"));

    // The manifest itself.
    auto* dados = new QWidget(abas);
    auto* f = new QGridLayout(dados);
    // 58 is the fiscal model of the MDF-e, fixed as in the CT-e's page.
    auto* modelo = new QLineEdit(QStringLiteral("58"), dados);
    modelo->setObjectName(QStringLiteral("EdtModelo"));
    modelo->setReadOnly(true);
    const auto par = [&](int linha, int coluna, const QString& rotulo, QWidget* w) {
        f->addWidget(new QLabel(rotulo, dados), linha, coluna * 2);
        f->addWidget(w, linha, coluna * 2 + 1);
    };
    auto* emissao = Edit(dados, r, "emissao");
    emissao->setObjectName(QStringLiteral("DBEdit1"));
    emissao->installEventFilter(new DuploClique(this));
    par(0, 0, QStringLiteral("Modelo"), modelo);
    par(0, 1, QStringLiteral("Série"), Edit(dados, r, "serie"));
    par(0, 2, QStringLiteral("Número"), Edit(dados, r, "nf"));
    par(1, 0, QStringLiteral("Emissão"), emissao);
    par(1, 1, QStringLiteral("Início da viagem"), Edit(dados, r, "inicioviagem"));
    auto* modal = Combo(dados, r, "modalidade",
                        {QStringLiteral("Aéreo"), QStringLiteral("Aquaviário"), QStringLiteral("Ferroviário"),
                         QStringLiteral("Rodoviário")});
    modal->setObjectName(QStringLiteral("DbComboModalidade"));
    par(1, 2, QStringLiteral("Modal"), modal);
    par(2, 0, QStringLiteral("UF carregamento"), Combo(dados, r, "uf", Estados()));
    par(2, 1, QStringLiteral("UF descarregamento"), Combo(dados, r, "ufdescarregamento", Estados()));
    par(2, 2, QStringLiteral("Emitente"),
        Combo(dados, r, "emitprestaservicotransp",
              {QStringLiteral("Transporta Carga Própria"), QStringLiteral("Transportadora")}));
    par(3, 0, QStringLiteral("RNTRC"), Edit(dados, r, "rntrc"));
    par(3, 1, QStringLiteral("CIOT"), Edit(dados, r, "ciot"));
    auto* agendamento = Edit(dados, r, "codagendamentoporto");
    // The page filter of the CT-e, which colours and turns Enter into Tab, is not used on these
    // pages. A field that should light up has to ask for it one by one.
    AmareloNoFoco(agendamento);
    par(3, 2, QStringLiteral("Agendamento no porto"), agendamento);
    f->setRowStretch(4, 1);
    abas->addTab(dados, QStringLiteral("Dados MDFe"));

    // Loading places and states crossed.
    auto* percurso = new QWidget(abas);
    auto* hp = new QHBoxLayout(percurso);
    // The two lists of this page. Both are keyed on the record and opened by DetalharClick, so the
    // page needs no reread when it is shown.
    const Quadro quadros[] = {
        {"Local de carregamento", ListaTransporte::Carregamento, {QStringLiteral("cidade"), QStringLiteral("uf")},
         "btnIncluirCarregamento", "Incluir local de carregamento", &TFormTransporte::btnIncluirCarregamentoClick,
         "imgExcluirLocalDescarregamento", "Excluir local de carregamento", &TFormTransporte::imgExcluirLocalDescarregamentoClick},
        {"UF percurso", ListaTransporte::UfPercurso, {QStringLiteral("uf")}, "ImgIncluirUfPercurso", "incluir uf percurso",
         &TFormTransporte::ImgIncluirUfPercursoClick, "imgExcluirPercurso", "Excluir uf percurso",
         &TFormTransporte::imgExcluirPercursoClick},
    };
    for (const Quadro& q : quadros) hp->addWidget(quadro(percurso, q));
    abas->addTab(percurso, QStringLiteral("Carregamento e percurso"));
    return abas;
}

// Builds the whole detail once per desk: the tabs, the grids with their datasets, and the buttons.
// Nothing is read from the database for a particular record here; DetalharClick and the pages'
// show handlers do that each time.
void TFormTransporte::montaDetalhe() {
    const bool cte = tipo_ == TipoTransporte::CTe;
    auto* painel = new QFrame(this);
    painel->setObjectName(QStringLiteral("PnDetalhe"));
    painel->setFrameShape(QFrame::Panel);
    painel->setFrameShadow(QFrame::Raised);
    painel->setAutoFillBackground(true);
    PnDetalhe = painel;
    auto* raiz = new QVBoxLayout(painel);
    PgDetalhe = new QTabWidget(painel);
    PgDetalhe->setObjectName(QStringLiteral("PgConfigurar"));
    raiz->addWidget(PgDetalhe, 1);

    // This and the four descriptions after it are shared by the two kinds. The branches below only
    // decide on which page each box stands, so a change of a column or a handler here reaches both
    // desks.
    const Quadro condutores{"Condutores", ListaTransporte::Condutores, {QStringLiteral("nome"), QStringLiteral("Cpf")},
                                     "BtnIncluirMotorista", "Incluir/Editar condutores",
                                     &TFormTransporte::BtnIncluirMotoristaClick, "imgExcluirCondutores", "Excluir condutores",
                                     &TFormTransporte::imgExcluirCondutoresClick};
    const Quadro reboques{"Veículos (tração / reboque)", ListaTransporte::Reboque,
                                   {QStringLiteral("id_veiculo"), QStringLiteral("placa"), QStringLiteral("tipoveiculo"),
                                    QStringLiteral("ufveiculo"), QStringLiteral("proprietario")},
                                   "BtnReboque", "incluir reboque", &TFormTransporte::BtnReboqueClick, "btnExcluirReboque",
                                   "excluir reboque", &TFormTransporte::btnExcluirReboqueClick};
    const Quadro pedagios{"Vale pedágio", ListaTransporte::ValePedagio,
                                   {QStringLiteral("cnpjfornecvale"), QStringLiteral("numcomprovantecompra"),
                                    QStringLiteral("cnpjresponsavelpagto"), QStringLiteral("valorvale")},
                                   "btnIncluirValePedagio", "incluir/alterar vale pedágio",
                                   &TFormTransporte::btnIncluirValePedagioClick, "imgExcluirValePedagio", "Excluir vale pedágio",
                                   &TFormTransporte::imgExcluirValePedagioClick};
    const Quadro lacres{"Lacres", ListaTransporte::LacresCabecalho, {QStringLiteral("numerolacre")},
                                 "btnLacresCabecalho", "inlcuir lacres", &TFormTransporte::btnLacresCabecalhoClick,
                                 "btnExcluirLacreCabecalho", "Excluir lacres", &TFormTransporte::btnExcluirLacreCabecalhoClick};
    const Quadro downloads{"CPF/CNPJ autorizados a baixar o XML", ListaTransporte::CpfCnpjDownload,
                                    {QStringLiteral("cpf_cnpj")}, "btnIncluirDownloadAutorizados",
                                    "Incluir CPF/CNPJ autorizados", &TFormTransporte::btnIncluirDownloadAutorizadosClick,
                                    "btnExcluirAutorizados", "Excluir cnpj/cpf autorizados para o dowload do xml",
                                    &TFormTransporte::btnExcluirAutorizadosClick};
    const auto comVeiculos = [this](QWidget* caixa) {
        auto* b = Botao(caixa, QStringLiteral("btnVeiculosMenu"), QStringLiteral("Cadastro de veículos"));
        connect(b, &QPushButton::clicked, this, [this] { Protegido([this] { btnVeiculosMenuClick(); }); });
        // Relies on what quadro() builds: a vertical layout whose first item is the button bar.
        // The bar already ends in a stretch, so this button lands at the right edge, apart from
        // include and delete.
        static_cast<QVBoxLayout*>(caixa->layout())->itemAt(0)->layout()->addWidget(b);
    };

    if (cte) {
        PgDetalhe->addTab(paginaDadosCte(PgDetalhe), QStringLiteral("Dados"));

        auto* rodo = new QTabWidget(PgDetalhe);
        auto* gerais = new QWidget(rodo);
        auto* vg = new QVBoxLayout(gerais);
        auto* fg = new QHBoxLayout;
        fg->addWidget(new QLabel(QStringLiteral("RNTRC"), gerais));
        fg->addWidget(Edit(gerais, &Lista, "rntrc"));
        fg->addWidget(new QLabel(QStringLiteral("CIOT"), gerais));
        fg->addWidget(Edit(gerais, &Lista, "ciot"));
        auto* lota = new MarcacaoDados(QStringLiteral("Indicador de Lotação"), gerais);
        lota->setObjectName(QStringLiteral("DbCheckLota"));
        // The field holds the text "1" or "0", so the check box needs the two values to translate
        // its state.
        lota->setValores(QStringLiteral("1"), QStringLiteral("0"));
        lota->liga(&Lista, QStringLiteral("lota"));
        fg->addWidget(lota);
        fg->addStretch();
        vg->addLayout(fg);
        auto* hg = new QHBoxLayout;
        hg->addWidget(quadro(gerais, condutores));
        auto* coleta = new QGroupBox(QStringLiteral("Ordens de coleta"), gerais);
        auto* lc = new QVBoxLayout(coleta);
        lc->addWidget(paginaListaCte(coleta, ListaTransporte::OrdemColeta,
                                     {QStringLiteral("serie"), QStringLiteral("nocc"), QStringLiteral("demi"), QStringLiteral("cnpj"),
                                      QStringLiteral("cint"), QStringLiteral("ie"), QStringLiteral("uf"), QStringLiteral("fone")}));
        hg->addWidget(coleta, 2);
        vg->addLayout(hg, 1);
        rodo->addTab(gerais, QStringLiteral("Dados Gerais"));
        auto* veiculos = new QWidget(rodo);
        auto* hv = new QHBoxLayout(veiculos);
        QWidget* caixaReboques = quadro(veiculos, reboques);
        comVeiculos(caixaReboques);
        hv->addWidget(caixaReboques, 2);
        hv->addWidget(quadro(veiculos, lacres), 1);
        rodo->addTab(veiculos, QStringLiteral("Veículo Tração/Reboque"));
        auto* pedagio = new QWidget(rodo);
        (new QVBoxLayout(pedagio))->addWidget(quadro(pedagio, pedagios));
        rodo->addTab(pedagio, QStringLiteral("Vale pedágio"));
        // The header seals stand on this page and are not opened with the detail, so showing the
        // page is what reads them.
        veiculos->installEventFilter(new AoMostrar(veiculos, [this] { Protegido([this] { TabTracaoReboqueShow(); }); }));
        PgDetalhe->addTab(rodo, QStringLiteral("Rodoviário"));

        auto* normal = new QTabWidget(PgDetalhe);
        auto* carga = new QWidget(normal);
        auto* vca = new QVBoxLayout(carga);
        auto* fca = new QFormLayout;
        fca->addRow(QStringLiteral("Valor total da carga"), Edit(carga, &Lista, "valortotalcarga"));
        fca->addRow(QStringLiteral("Produto predominante"), Edit(carga, &Lista, "propred"));
        fca->addRow(QStringLiteral("Outras características"), Edit(carga, &Lista, "xoutcat"));
        vca->addLayout(fca);
        auto* quantidades = new QGroupBox(QStringLiteral("Quantidades da carga"), carga);
        (new QVBoxLayout(quantidades))
            ->addWidget(paginaListaCte(quantidades, ListaTransporte::InfQtdeCarga,
                                       {QStringLiteral("cunid"), QStringLiteral("tpmed"), QStringLiteral("qcarga")}));
        vca->addWidget(quantidades, 1);
        normal->addTab(carga, QStringLiteral("Inf. Carga"));
        normal->addTab(paginaListaCte(normal, ListaTransporte::Seguro,
                                      {QStringLiteral("respSeg"), QStringLiteral("xSeg"), QStringLiteral("nApol"),
                                       QStringLiteral("nAver"), QStringLiteral("vCarga")}),
                       QStringLiteral("Informação do seguro"));
        PgDetalhe->addTab(normal, QStringLiteral("CTe Normal"));

        QWidget* documentos = paginaCadeia(PgDetalhe);
        PgDetalhe->addTab(documentos, QStringLiteral("Inf. Documentos"));

        auto* obs = new QWidget(PgDetalhe);
        auto* vo = new QVBoxLayout(obs);
        vo->addWidget(new QLabel(QStringLiteral("Observações gerais"), obs));
        vo->addWidget(Memo(obs, &Lista, "observacao"), 1);
        auto* obsAbas = new QTabWidget(obs);
        obsAbas->addTab(paginaListaCte(obsAbas, ListaTransporte::ObsContribuinte, {QStringLiteral("xcampo"), QStringLiteral("xtexto")}),
                        QStringLiteral("Contribuinte"));
        obsAbas->addTab(paginaListaCte(obsAbas, ListaTransporte::ObsFisco, {QStringLiteral("xcampo"), QStringLiteral("xtexto")}),
                        QStringLiteral("Fisco"));
        vo->addWidget(obsAbas, 2);
        PgDetalhe->addTab(obs, QStringLiteral("Observações"));

        auto* download = new QWidget(PgDetalhe);
        (new QVBoxLayout(download))->addWidget(quadro(download, downloads));
        PgDetalhe->addTab(download, QStringLiteral("Download"));
        documentos->installEventFilter(
            new AoMostrar(documentos, [this] { Protegido([this] { TabInformacaoDocumentosShow(); }); }));
        // Called without Protegido because TabDownloadShow catches its errors itself; the
        // documents page above relies on Protegido instead.
        download->installEventFilter(new AoMostrar(download, [this] { TabDownloadShow(); }));
    } else {
        QWidget* dados = paginaDadosMdfe(PgDetalhe);
        // paginaDadosMdfe declares a plain widget but returns its tab widget, and the two pages
        // below are added to that. If it ever returned something else, this unchecked cast would
        // have to change with it.
        auto* subDados = static_cast<QTabWidget*>(dados);
        auto* pessoas = new QWidget(subDados);
        auto* hp = new QHBoxLayout(pessoas);
        hp->addWidget(quadro(pessoas, condutores));
        QWidget* caixaReboques = quadro(pessoas, reboques);
        comVeiculos(caixaReboques);
        hp->addWidget(caixaReboques, 2);
        subDados->addTab(pessoas, QStringLiteral("Condutores e reboques"));
        auto* pedagio = new QWidget(subDados);
        (new QVBoxLayout(pedagio))->addWidget(quadro(pedagio, pedagios));
        subDados->addTab(pedagio, QStringLiteral("Vale pedágio"));
        PgDetalhe->addTab(dados, QStringLiteral("Dados"));

        QWidget* documentos = paginaCadeia(PgDetalhe);
        PgDetalhe->addTab(documentos, QStringLiteral("Informações de documentos"));

        auto* totais = new QWidget(PgDetalhe);
        auto* vt = new QVBoxLayout(totais);
        auto* ft = new QGridLayout;
        auto* valor = Edit(totais, &Lista, "valortotalcarga");
        valor->setObjectName(QStringLiteral("EdtValorCarga"));
        auto* unidade = Combo(totais, &Lista, "undmedidapeso", fiscal::UnidadesPesoMdfe());
        auto* peso = Edit(totais, &Lista, "pesototalcarga");
        // Starts at "0" and is filled by TabTotalizadoresShow. It is read-only because the count
        // comes from the documents in the chain and is not a field of the record.
        EdtQtdeCt = new QLineEdit(QStringLiteral("0"), totais);
        EdtQtdeCt->setObjectName(QStringLiteral("EdtQtdeCt"));
        EdtQtdeCt->setReadOnly(true);
        EdtQtdeNFe = new QLineEdit(QStringLiteral("0"), totais);
        EdtQtdeNFe->setObjectName(QStringLiteral("EdtQtdeNFe"));
        EdtQtdeNFe->setReadOnly(true);
        ft->addWidget(new QLabel(QStringLiteral("Valor total da carga"), totais), 0, 0);
        ft->addWidget(valor, 0, 1);
        ft->addWidget(new QLabel(QStringLiteral("Unidade de peso"), totais), 0, 2);
        ft->addWidget(unidade, 0, 3);
        ft->addWidget(new QLabel(QStringLiteral("Peso total da carga"), totais), 0, 4);
        ft->addWidget(peso, 0, 5);
        ft->addWidget(new QLabel(QStringLiteral("Quantidade de CTe"), totais), 1, 0);
        ft->addWidget(EdtQtdeCt, 1, 1);
        ft->addWidget(new QLabel(QStringLiteral("Quantidade de NFe"), totais), 1, 2);
        ft->addWidget(EdtQtdeNFe, 1, 3);
        vt->addLayout(ft);
        // Enter in the cargo value moves to the weight unit.
        connect(valor, &QLineEdit::returnPressed, unidade, [unidade] { unidade->setFocus(); });
        AmareloNoFoco(valor);
        AmareloNoFoco(peso);
        auto* ht = new QHBoxLayout;
        // In the MDF-e the header seals and the authorised downloaders stand on the totals page,
        // which is why its show handler rereads exactly these two lists.
        ht->addWidget(quadro(totais, lacres));
        ht->addWidget(quadro(totais, downloads));
        vt->addLayout(ht, 1);
        PgDetalhe->addTab(totais, QStringLiteral("Totalizadores"));

        auto* obs = new QWidget(PgDetalhe);
        auto* vo = new QVBoxLayout(obs);
        vo->addWidget(new QLabel(QStringLiteral("Observações"), obs));
        vo->addWidget(Memo(obs, &Lista, "observacao"), 1);
        vo->addWidget(new QLabel(QStringLiteral("Observações ao fisco"), obs));
        vo->addWidget(Memo(obs, &Lista, "observacaofisco"), 1);
        PgDetalhe->addTab(obs, QStringLiteral("Observações"));
        totais->installEventFilter(new AoMostrar(totais, [this] { TabTotalizadoresShow(); }));
        connect(PgDetalhe, &QTabWidget::currentChanged, this, [this, documentos](int) {
            // Opening the documents page puts the cursor in the unloading places, the top of the
            // chain, from which the other grids follow.
            if (PgDetalhe->currentWidget() == documentos)
                if (GradeDados* g = GradeFilha(ListaTransporte::Descarregamento)) g->focaGrade();
        });
    }

    // Only "Rodoviário" for now, whatever the list offers.
    Lista.setAoAlterar(QStringLiteral("modalidade"), [this](Campo c) {
        const QString v = c.comoTexto();
        // An empty value passes, so clearing the field is not answered with a message.
        if (v.isEmpty() || v == u"Rodoviário") return;
        Mensagem(UsuarioLogado + QStringLiteral(", no momento usar somente [RODOVIÁRIO]!"), QStringLiteral("Atenção"));
        // The correction below also changes the field, so the handler is switched off around it
        // and does not run for its own write. It has to be switched on again afterwards, or later
        // choices would go unchecked. Choosing "Aquaviário" thus shows one message and leaves
        // "Rodoviário" in the field.
        Lista.suspendeManipulador(QStringLiteral("modalidade"), Consulta::SlotCampo::Alterar);
        c.define(QStringLiteral("Rodoviário"));
        Lista.retomaManipulador(QStringLiteral("modalidade"), Consulta::SlotCampo::Alterar);
    });

    auto* botoes = new QHBoxLayout;
    // The e-mail button exists only on the CT-e's detail; saving and leaving are common to both
    // kinds.
    if (cte) {
        auto* email = Botao(painel, QStringLiteral("ImEmail"), QStringLiteral("Enviar email"), QStringLiteral("Enviar email com xml"));
        connect(email, &QPushButton::clicked, this, [this] { Protegido([this] { ImEmailClick(); }); });
        botoes->addWidget(email);
    }
    botoes->addStretch();
    auto* grava = Botao(painel, QStringLiteral("btnSalvarDetalhe"), QStringLiteral("Gravar"));
    connect(grava, &QPushButton::clicked, this, [this] { Protegido([this] { btnSalvarDetalheClick(); }); });
    auto* sai = Botao(painel, QStringLiteral("btnSaidaConfig"), QStringLiteral("Saída"));
    connect(sai, &QPushButton::clicked, this, [this] { Protegido([this] { btnSaidaConfigClick(); }); });
    botoes->addWidget(grava);
    botoes->addWidget(sai);
    raiz->addLayout(botoes);
    // The panel stays hidden until DetalharClick has loaded a record's lists and shows it over the
    // main list.
    painel->hide();
}
