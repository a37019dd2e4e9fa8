#pragma once
// The dataset: an SQL text opened on a Conexao, its rows held client-side,
// fields read by name, a cursor with the usual navigation, and edits written
// back to the dataset's table by `recno`.
//
//   Consulta q(&ZelvarRede);
//   q.setSql("select * from venda where empresa=" + CitaTextoSql(empresa));
//   if (!q.abre()) log(q.erro().mensagem);
//   const Campo total = q.campo("total");          // look the name up once
//   for (q.primeiro(); !q.eof(); q.proximo()) soma += total.comoReal();
//
// Field texts.  comoTexto() gives the text a Brazilian user sees, whatever the
// system locale: dates "dd/MM/yyyy", date-times "dd/MM/yyyy hh:mm:ss", times
// "hh:mm:ss", floating-point numbers with a decimal comma and no thousands
// separator ("1234,5"), null → "".  comoTextoSql() gives the server's own form
// ("2024-12-25", "1234.5000"), the one to compare with SQL or to put back into
// SQL.  Values are UTF-8 in the database.  Zero dates ("0000-00-00",
// "0000-00-00 00:00:00") read as null: isNull() true, invalid QDate/QDateTime,
// empty text.
//
// Editing.  edita() (on an empty dataset it starts an insert), insere()
// (before the current row), anexa() (at the end); define(...) the fields;
// grava() writes: an insert of the columns that were given a value (recno is
// then read back from the insert id), or an update of the changed columns
// only, "where recno=<the row's recno>".  cancela() drops the edit; apaga()
// deletes the current row by recno.  The table is the one set by setTabela(),
// else the single table all result columns come from; only columns of that
// table are written (expressions, calculated fields and joined columns are
// not).  Every value is quoted through Citacao (blobs as hexadecimal).
// Moving the cursor while editing posts first (the move does not happen when
// the post fails).  Before any post the watchers are asked to write what a
// person typed and has not yet left (MudancaConsulta::AtualizaRegistro), and
// before an insert begins, what was typed in a grid's cell of the row the
// cursor leaves (MudancaConsulta::IncluiRegistro).
// Errors never throw: the call returns false and erro() tells why.  Misuse
// (define() outside edit/insert, an unknown field name in campo()) throws
// ErroConsulta, as it is a fault of the calling code.
//
// Events.  eventos() holds the dataset's before/after handlers (insere(),
// anexa() and dropping a new row with cancela() move the cursor, so they run
// antesRolar and depoisRolar as a move does, depoisRolar once the new row
// has its defaults); assign a member to swap it (keep the old value to put
// it back).  A "before" handler
// cancels its operation by throwing (e.g. the ui layer's silent abort): the
// dataset stays as it was and the exception reaches the caller.  While
// suspended (suspendeEventos / EventosSuspensos) no dataset or field event
// runs; calculated fields are still computed.  One handler slot alone (one
// field's set-text, validate or change handler, or one dataset event) is
// suspended with ManipuladorSuspenso: the pause belongs to the slot, not to the
// function in it, so a handler swapped in meanwhile stays paused until the
// scope ends, and nested pauses of the same slot count.
//
// Threads: a Consulta belongs to the thread that uses its connection.

#include "platform/db/Conexao.h"
#include "platform/db/ErroBanco.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <deque>
#include <functional>
#include <stdexcept>
#include <vector>

class Conexao;
class Consulta;

enum class TipoCampo {
    Texto,     // char, varchar, enum, set
    Memo,      // text columns (tinytext ... longtext)
    Inteiro,   // tinyint ... bigint, year
    Real,      // float, double, decimal
    Data,
    Hora,
    DataHora,  // datetime, timestamp
    Blob,      // binary blob/varbinary columns
};

// Lower-case name of a kind as the table engine compares it: "string",
// "memo", "integer", "float", "date", "time", "datetime", "blob".
const char* NomeTipoCampo(TipoCampo tipo);

struct DefinicaoCampo {
    QString nome;           // as the result names it (alias when given)
    TipoCampo tipo = TipoCampo::Texto;
    int tamanho = 0;        // characters for Texto; 0 for the other kinds
    int casasDecimais = 0;  // decimals of a decimal/double(m,d) column
    bool calculado = false; // filled by the calculated-fields handler
    // A stored column a calculated field of the same name stands in for:
    // kept for the row's own writes, never found by name nor shown.
    bool encoberto = false;
    QString colunaOrigem;   // the table's column name (empty: an expression)
    QString tabelaOrigem;   // the table the column comes from
    QString bancoOrigem;    // its database
};

enum class EstadoConsulta { Inativa, Navegacao, Edicao, Insercao };

// Options of localiza(), combined with |.
enum OpcaoLocaliza : unsigned {
    LocalizaExato = 0,
    LocalizaSemCaixa = 1,  // letter case does not matter
    LocalizaParcial = 2,   // the field's text begins with the value
};

class ErroConsulta : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A light handle on one field of a Consulta: reads and writes the current
// row (or the row being calculated).  Stays valid until the dataset is
// closed or reopened.  A default Campo is invalid (valido() false).
class Campo {
public:
    Campo() = default;
    bool valido() const { return consulta_ != nullptr; }
    int indice() const { return indice_; }
    const DefinicaoCampo& definicao() const;
    const QString& nome() const { return definicao().nome; }
    TipoCampo tipo() const { return definicao().tipo; }
    int tamanho() const { return definicao().tamanho; }
    bool calculado() const { return definicao().calculado; }
    Consulta& consulta() const { return *consulta_; }

    bool isNull() const;
    QString comoTexto() const;     // Brazilian display text (see Consulta.h)
    QString comoTextoSql() const;  // server's form; "" for null
    qint64 comoInteiro() const;    // 0 for null or non-numbers; floats truncate
    double comoReal() const;       // 0 for null
    QDate comoData() const;        // invalid for null/zero dates
    QTime comoHora() const;
    QDateTime comoDataHora() const;  // a Data column gives midnight
    QByteArray comoBytes() const;  // exact bytes as stored
    QVariant valor() const;        // typed; null QVariant for null

    // Writing needs the dataset in edit/insert state (or the field to be a
    // calculated one inside the calculated-fields handler).  Each runs the
    // field's validate handler (which refuses by throwing) and then its
    // change handler.
    void define(const QString& texto) const;   // accepts display or server form
    void defineInteiro(qint64 v) const;
    void defineReal(double v) const;
    void defineData(const QDate& v) const;     // invalid → null
    void defineHora(const QTime& v) const;
    void defineDataHora(const QDateTime& v) const;
    void defineBytes(const QByteArray& v) const;
    void defineNulo() const;
    void defineValor(const QVariant& v) const;  // by the variant's type; null → NULL
    // The path of typed-in text: the field's set-text handler when it has
    // one (the handler stores the value itself), else define(texto).
    void defineTexto(const QString& texto) const;

private:
    friend class Consulta;
    Campo(Consulta* c, int i) : consulta_(c), indice_(i) {}
    void defineSemConferir(const QString& texto) const;
    Consulta* consulta_ = nullptr;
    int indice_ = -1;
};

struct EventosConsulta {
    using Evento = std::function<void(Consulta&)>;
    using Membro = Evento EventosConsulta::*;  // e.g. &EventosConsulta::antesGravar
    Evento antesAbrir, depoisAbrir;
    Evento antesGravar, depoisGravar;
    Evento antesApagar, depoisApagar;
    Evento antesRolar, depoisRolar;
    Evento novoRegistro;  // after insere()/anexa(): fills defaults with define()
    // Around edita(): a throwing antesEditar leaves the row browsing, as it
    // was; depoisEditar runs once the row is in edit state.
    Evento antesEditar, depoisEditar;
};

// What changed, for item models and other watchers.  A change of rows is told
// twice: an "Antes..." notice while the rows are still as they were, then the
// notice of the change once it is made (Qt's item models need that order).
// The two always come in pairs, even when a handler throws in between.
enum class MudancaConsulta {
    Reiniciada,     // opened, closed, filtered, reopened: everything
    LinhaAlterada,  // the row at `linha` (visible position) changed
    LinhaInserida,  // a row appeared at `linha`
    LinhaRemovida,  // the row at `linha` went away
    CursorMovido,   // the current row is now `linha`
    EstadoMudou,    // browse/edit/insert changed
    AntesReiniciar, // everything is about to change (Reiniciada follows)
    AntesInserir,   // a row is about to appear at `linha` (LinhaInserida follows)
    AntesRemover,   // the row at `linha` is about to go away (LinhaRemovida follows)
    Destruida,      // the dataset is being destroyed: forget it
    // A post is about to take the current row (grava(), or a move that
    // posts): a watcher holding a value the person typed and has not yet
    // written writes it now, beginning the edit while browsing.  One that
    // refuses the value throws (having told the person), and the post does
    // not happen.
    AtualizaRegistro,
    // An insert is about to begin (insere(), anexa()), before the row the
    // cursor leaves is posted: a grid's cell still being typed in is written
    // to that row now, beginning its edit while browsing, or given up when it
    // holds a text already refused and told.  One that refuses the value now
    // throws (having told the person), and the insert does not begin.  Never
    // a write in the middle of the insert, under its defaults.
    IncluiRegistro,
};

class Consulta {
public:
    explicit Consulta(Conexao* conexao = nullptr, const QString& nome = QString());
    ~Consulta();
    Consulta(const Consulta&) = delete;
    Consulta& operator=(const Consulta&) = delete;

    // --- set-up -----------------------------------------------------------
    Conexao* conexao() const { return conexao_; }
    void setConexao(Conexao* c);           // closes an open dataset first
    // Component name; InsereRegistro uses it lower-cased as default table.
    const QString& nome() const { return nome_; }
    void setNome(const QString& n) { nome_ = n; }
    const QString& sql() const { return sql_; }
    void setSql(const QString& sql);       // closes an open dataset first
    // The table edits are written to; empty = derived from the result.
    void setTabela(const QString& tabela) { tabela_ = tabela; }
    const QString& tabela() const { return tabela_; }
    // The table grava()/apaga() will use ("db.table" across databases), or
    // empty when it cannot be told.
    QString tabelaDeGravacao() const;

    // --- open/close -------------------------------------------------------
    // Runs the SQL and keeps every row; the cursor goes to the first row.
    // An empty text fails with ComandoVazio ("SQL text is empty").  A closed
    // connection fails with the connection class (it is not connected here).
    bool abre();
    void fecha();
    // Reopens and goes back to the row of the same recno (else the same row
    // number).  False when the open fails.
    bool atualiza();
    // Opens on `sql` as its answer of no rows with these server columns,
    // sending nothing: for a text the caller knows has no row to give (a
    // table it has just emptied on this link) and whose columns a read of
    // the same table gave it (colunasDoServidor()).  The open events run
    // as for abre(); the calculated fields declared are added.  False, and
    // nothing done, without a connection, text or columns.
    bool abreSemLinhas(const QString& sql, const std::vector<DefinicaoCampo>& colunas);
    // The columns the server's answer gave (no calculated field); empty
    // when closed.
    std::vector<DefinicaoCampo> colunasDoServidor() const;
    bool ativo() const { return estado_ != EstadoConsulta::Inativa; }
    const ErroBanco& erro() const { return erro_; }
    EstadoConsulta estado() const { return estado_; }

    // --- rows and cursor --------------------------------------------------
    // With a filter on, counts and moves see only the accepted rows.
    bool vazio() const { return totalRegistros() == 0; }
    int totalRegistros() const;
    int numeroRegistro() const;            // 1-based position; 0 when empty
    bool vaiPara(int numero);              // to a 1-based position
    void primeiro();
    void ultimo();                         // eof() is then true, as after the end
    void proximo();
    void anterior();
    void moveDe(int linhas);
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }

    // --- fields -----------------------------------------------------------
    int quantidadeCampos() const { return int(defs_.size()); }
    const std::vector<DefinicaoCampo>& definicoes() const { return defs_; }
    QStringList nomesCampos() const;
    int indiceCampo(QStringView nome) const;   // case-insensitive; -1 when absent
    bool temCampo(QStringView nome) const { return indiceCampo(nome) >= 0; }
    // Looking a field up does not change the dataset; the handle writes only
    // while the dataset is in edit/insert state.
    Campo campo(QStringView nome) const;       // throws ErroConsulta when absent
    Campo campoSeExiste(QStringView nome) const;  // invalid Campo when absent
    Campo campo(int indice) const;
    // define(nome, valor) = campo(nome).defineValor(valor); a QString value
    // goes through define(texto).
    void define(QStringView campo, const QVariant& valor);

    // Calculated fields: declared before abre(), kept across opens until
    // removeCamposCalculados().  The handler fills them with define() for the
    // row being calculated; it runs for every row on open and for the edited
    // row whenever one of its fields changes and after a post.  A calculated
    // field named as a stored column takes that column's place.
    void adicionaCampoCalculado(const QString& nome, TipoCampo tipo, int tamanho = 0);
    void removeCamposCalculados();
    void setCalculaCampos(std::function<void(Consulta&)> f) { calculaCampos_ = std::move(f); }

    // --- locate and filter --------------------------------------------------
    // Moves to the first accepted row whose fields equal the values (fields
    // separated by ";", values in the same order).  Numbers compare as
    // numbers, dates as dates (either text form), texts by the options.
    // False and no move when none matches.
    bool localiza(const QString& campos, const QStringList& valores, unsigned opcoes = LocalizaExato);
    bool localiza(const QString& campo, const QString& valor, unsigned opcoes = LocalizaExato) {
        return localiza(campo, QStringList{valor}, opcoes);
    }
    // The filter is asked for each row (read its fields through the dataset)
    // when setFiltrado(true); the cursor goes to the first accepted row.
    void setFiltro(std::function<bool(Consulta&)> filtro);
    void setFiltrado(bool filtrado);
    bool filtrado() const { return filtrado_; }
    // A filter text callers may keep for their own filter function.
    void setTextoFiltro(const QString& t) { textoFiltro_ = t; }
    const QString& textoFiltro() const { return textoFiltro_; }

    // --- editing --------------------------------------------------------------
    void edita();
    void insere();
    void anexa();
    bool grava();
    // Puts the row being edited or inserted into the rows as it stands,
    // sending nothing and running no save event: for a row the caller has
    // just read as stored.  False when not editing or inserting.
    bool gravaSemEnviar();
    void cancela();
    [[nodiscard]] bool apaga();
    // True when define() changed a field since edita()/insere().
    bool modificado() const;

    // --- events ---------------------------------------------------------------
    EventosConsulta& eventos() { return eventos_; }
    void suspendeEventos() { ++suspensos_; }
    void retomaEventos() { if (suspensos_ > 0) --suspensos_; }
    bool eventosSuspensos() const { return suspensos_ > 0; }
    // Field handlers, by field name (case-insensitive), kept across opens.
    // Set-text: receives the typed text and stores the value itself.
    using AoDefinirTexto = std::function<void(Campo, const QString& texto)>;
    using AoCampo = std::function<void(Campo)>;
    void setAoDefinirTexto(const QString& campo, AoDefinirTexto f);
    void setAoValidar(const QString& campo, AoCampo f);   // throws to refuse
    void setAoAlterar(const QString& campo, AoCampo f);
    // One slot paused (calls nest; see ManipuladorSuspenso for the scope).
    enum class SlotCampo { DefinirTexto, Validar, Alterar };
    void suspendeManipulador(const QString& campo, SlotCampo slot);
    void retomaManipulador(const QString& campo, SlotCampo slot);
    bool manipuladorSuspenso(const QString& campo, SlotCampo slot) const;
    void suspendeEvento(EventosConsulta::Membro evento);
    void retomaEvento(EventosConsulta::Membro evento);
    bool eventoSuspenso(EventosConsulta::Membro evento) const;

    // Watchers (item models).  Returns an id for removeObservador().  A
    // watcher is told Destruida when the dataset goes away before it.
    int adicionaObservador(std::function<void(MudancaConsulta, int linha)> f);
    void removeObservador(int id);
    // While disabled, cursor moves are not told to watchers; enabling tells
    // them everything changed.  Calls nest.  A close is told all the same:
    // the fields go with it, and no watcher may keep reading them.
    void desabilitaControles() { ++controlesDesabilitados_; }
    void habilitaControles();

    // --- row access without moving (for item models) ------------------------
    // Position 0-based among the visible rows; the edited row shows its edit.
    QString textoNaLinha(int posicao, int indice) const;
    QVariant valorNaLinha(int posicao, int indice) const;
    int posicaoAtual() const { return pos_; }

private:
    friend class Campo;
    friend class EventosSuspensos;
    struct Celula {
        const char* dados = nullptr;  // nullptr = NULL
        quint32 tamanho = 0;
    };

    void limpa();
    int linhaReal(int pos) const { return filtrado_ ? visiveis_[pos] : pos; }
    int linhasReais() const;
    const Celula& celula(int indice) const;
    Celula guarda(QByteArray bytes);
    void escreve(int indice, const Celula& c, bool validar);
    void exigeEdicao(int indice) const;
    void recalcula(int linhaRealOuBuffer);
    template <class F> auto naLinha(int linhaReal, F f) const;
    std::vector<int> linhasAceitas();
    void reconstroiVisiveis();
    void notifica(MudancaConsulta m, int linha);
    void entrega(MudancaConsulta m, int linha);
    class Aviso;
    void dispara(const EventosConsulta::Evento& e);
    bool garanteNavegacao();
    void rolaPara(int pos, bool eof, bool bof);
    // The declared calculated fields after the server's columns, hiding a server column of the same name.
    void juntaCamposCalculados();
    void iniciaBuffer(bool insercao);
    bool gravaInsercao(const QString& tabela);
    void poeNasLinhas();  // the edit buffer into the current row, browsing again
    bool gravaAlteracao(const QString& tabela);
    QString literalSql(int indice, const Celula& c) const;
    ParametroSql valorSql(int indice, const Celula& c) const;
    int indiceRecno() const;
    void defineErro(ClasseErroBanco classe, const QString& msg);

    Conexao* conexao_ = nullptr;
    QString nome_, sql_, tabela_, textoFiltro_;
    ErroBanco erro_;
    EstadoConsulta estado_ = EstadoConsulta::Inativa;

    void* res_ = nullptr;  // MYSQL_RES* keeping the fetched rows' bytes
    std::vector<DefinicaoCampo> defs_;
    std::vector<DefinicaoCampo> calcDecl_;
    int nBanco_ = 0;                 // fields from the server (the rest are calculated)
    std::vector<Celula> celulas_;    // row-major, defs_.size() cells per row
    std::deque<QByteArray> arena_;   // bytes of written values (stable addresses)
    std::vector<int> visiveis_;      // real rows accepted by the filter
    int pos_ = 0;
    bool eof_ = true, bof_ = true;

    // edit buffer: the current row's cells while editing/inserting
    std::vector<Celula> buffer_;
    std::vector<char> alterado_;
    int linhaInsercao_ = -1;         // real row the insert goes before
    int posAntesInsercao_ = 0;
    int linhaAtualReal_ = -1;        // real row under the cursor, -1 none
    mutable int linhaFixa_ = -2;     // row read instead of the cursor's: -1 buffer, -2 none
    bool calculando_ = false;        // inside the calculated-fields handler

    EventosConsulta eventos_;
    int suspensos_ = 0;
    std::function<void(Consulta&)> calculaCampos_;
    std::function<bool(Consulta&)> filtro_;
    bool filtrado_ = false;
    struct HandlersCampo {
        QString nome;
        AoDefinirTexto definirTexto;
        AoCampo validar, alterar;
        int pausaDefinirTexto = 0, pausaValidar = 0, pausaAlterar = 0;
    };
    std::vector<HandlersCampo> handlers_;
    HandlersCampo* handlers(int indice);
    HandlersCampo& handlersPorNome(const QString& campo);
    const HandlersCampo* handlersPorNome(const QString& campo) const;
    static int& pausa(HandlersCampo& h, SlotCampo slot);
    std::vector<std::pair<EventosConsulta::Membro, int>> eventosPausados_;
    std::vector<std::pair<int, std::function<void(MudancaConsulta, int)>>> observadores_;
    int proximoObservador_ = 1;
    int controlesDesabilitados_ = 0;
};

// Suspends a dataset's events for a scope.
class EventosSuspensos {
public:
    explicit EventosSuspensos(Consulta& c) : c_(c) { c_.suspendeEventos(); }
    ~EventosSuspensos() { c_.retomaEventos(); }
    EventosSuspensos(const EventosSuspensos&) = delete;
    EventosSuspensos& operator=(const EventosSuspensos&) = delete;
private:
    Consulta& c_;
};

// Suspends one handler slot for a scope, leaving every other handler running:
//   ManipuladorSuspenso p(Venda, QStringLiteral("cliente"), Consulta::SlotCampo::Alterar);
//   ManipuladorSuspenso q(Venda, &EventosConsulta::antesGravar);
class ManipuladorSuspenso {
public:
    ManipuladorSuspenso(Consulta& c, const QString& campo, Consulta::SlotCampo slot)
        : c_(c), campo_(campo), slot_(slot) { c_.suspendeManipulador(campo_, slot_); }
    ManipuladorSuspenso(Consulta& c, EventosConsulta::Membro evento) : c_(c), evento_(evento) {
        c_.suspendeEvento(evento_);
    }
    ~ManipuladorSuspenso() {
        if (evento_) c_.retomaEvento(evento_);
        else c_.retomaManipulador(campo_, slot_);
    }
    ManipuladorSuspenso(const ManipuladorSuspenso&) = delete;
    ManipuladorSuspenso& operator=(const ManipuladorSuspenso&) = delete;
private:
    Consulta& c_;
    QString campo_;
    Consulta::SlotCampo slot_ = Consulta::SlotCampo::Alterar;
    EventosConsulta::Membro evento_ = nullptr;
};
