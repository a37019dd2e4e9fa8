/*
 * Runs the accounts list held in recpag: it builds the list query with its count and total,
 * applies the field rules while the user types, and saves, deletes, settles and marks entries.
 * Estado, shared with the screen, carries the type, filter and order that AbrirContas turns into
 * SQL, so changing it has no effect until the list is opened again. An edit goes through
 * IniciaEdicao, which records the values before the change, then Gravar, which calls
 * ValidaGravacao and, if that accepts, EscreveLancamento. The last one writes the entry and its
 * linked rows in one transaction and rereads the list. Refusals show a message and then return
 * false, or inside a field rule abort the change silently.
 */
#include "finance/CprDB.h"

#include "common/Contadores.h"
#include "common/RotinasSql.h"
#include "common/VerificacoesNegocio.h"
#include "core/Conversoes.h"
#include "core/DataDigitada.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "finance/RegrasContas.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Conexao.h"
#include "platform/db/Transacao.h"
#include "platform/sys/Apresentador.h"
#include "schema/CarregaConfiguracao.h"

#include <QRegularExpression>
#include <QSet>

namespace {

const QString CRLF = QStringLiteral("\r\n");

Conexao& Rede() { return FormProceda->ZelvarRede; }

// Only a definite Sim counts as found; whatever else ExisteLinha answers reads as absent. A check
// that demands a registered account or name therefore refuses the save in that case.
bool Existe(const QString& sql) { return ExisteLinha(sql) == Existencia::Sim; }

// A date typed as dd/mm/yyyy (the edit's mask); false for anything else.
bool LeDataDigitada(const QString& texto, QDate& data) {
    // Only the first ten characters are read, so a time after the date does no harm: "05/03/2024
    // 10:30" gives 5 March 2024. An impossible day such as 31/02/2024 comes back invalid, and the
    // result says so.
    data = QDate::fromString(texto.trimmed().left(10), QStringLiteral("dd/MM/yyyy"));
    return data.isValid();
}

// Used for log rows and supervisor requests. The field keeps its full precision; only the text is
// cut to two places.
QString DuasCasas(double v) { return Dinheiro::deDouble(v).texto(2); }

// Fields whose every change passes the change guard, lower case.
const QStringList CamposGuardados = {
    QStringLiteral("empresa"),       QStringLiteral("cliente"),         QStringLiteral("documento"),
    QStringLiteral("datadocumento"), QStringLiteral("datavencimento"),  QStringLiteral("valorprevisto"),
    QStringLiteral("datapagamento"), QStringLiteral("valorreal"),       QStringLiteral("conciliado"),
    QStringLiteral("custosecundario"), QStringLiteral("custoprincipal"), QStringLiteral("formapagamento"),
    QStringLiteral("clienteconta"),  QStringLiteral("tipolancamento"),  QStringLiteral("numerodocumento"),
};

// Fields that IniciaEdicao copies into antes_ under lower-case keys before an edit. ValorPrevisto
// and ValorReal must stay in this list: their copies tell ValidaGravacao whether the amounts
// changed, and without them the difference question would come back on each save of an entry paid
// at another amount.
const char* const CamposAntes[] = {"Empresa",        "Cliente",      "Documento",       "DaTaVencimento",
                                   "ValorPrevisto",  "DataPagamento", "ValorReal",      "FormaPagamento",
                                   "ClienteConta",   "TipoLancamento", "Historico",     "CustoPrincipal",
                                   "CustoSecundario", "NumeroDocumento"};

// One row per list type that Excluir can name: the type compared with Estado.TipoAtual, the label
// put in front of the supervisor request, and the right that request asks for.
struct TipoExclusao {
    const char* tipo;
    const char* nome;
    const char* chave;
};
// A list type with no row here leaves both the label and the right empty in Excluir. A reconciled
// entry asks for CprExcluirConciliado instead of the right listed here.
const TipoExclusao TiposExclusao[] = {
    {"1", "Contas a Pagar,", "CprExcluirPagar"},         {"2", "Contas a Receber,", "CprExcluirReceber"},
    {"3", "Contas Pagas,", "CprExcluirPago"},            {"4", "Contas Recebidas,", "CprExcluirRecebido"},
    {"5", "Comissão a Pagar,", "CprExcluirComissaoPagar"}, {"6", "Comissões Pagas,", "CprExcluirComissaoPagas"},
    {"8", "Fundos Perdidos,", "CprExcluirPerdido"},
};

// Ties an entry type to the right that lets it be settled with an old date, and to the text that
// opens the supervisor request when the user lacks that right.
struct TipoRetroativo {
    const char* tipo;
    const char* chave;
    const char* detalhe;
};
// ValidaGravacao compares these with the entry's own Tipo, not with the type of the list. A type
// without a row, such as 8, is not asked for a release.
const TipoRetroativo TiposRetroativos[] = {
    {"1", "cprpagamentoretroativopagar", "Contas a Pagar Fornecedor="},
    {"3", "cprpagamentoretroativopago", "Contas Pagas Fornecedor="},
    {"2", "cprpagamentoretroativoreceber", "Contas Recebidas Cliente="},
    {"4", "cprpagamentoretroativorecebido", "Contas Recebidas Cliente="},
    {"5", "cprpagamentoretroativocompagar", "Comissão Pagar Vendedor="},
    {"6", "cprpagamentoretroativocompagas", "Comissão Paga Vendedor="},
};

// Creates the form by its class name and hands it the entry point with its arguments. The payment
// form, supplier and customer checks in ValidaGravacao look the record up again as soon as this
// returns, so they depend on the user having finished with the form by then.
void AbreRegistro(const QString& classe, const QString& entrada, const QStringList& argumentos) {
    QWidget* f = CriaFormulario(classe);
    ChamaEntrada(f, classe, PedidoEntrada{entrada, argumentos, true});
}

}  // namespace

// The choice made when no dialog is involved: the only visible company, or else the default passed
// in. The default may be blank, and RecPagAfterInsert then gives the new row up.
QString TelaContas::escolheEmpresa(const QString& padrao) const {
    // With a single company there is nothing to choose.
    if (Variaveis && Variaveis->EmpresaVisivel.size() == 1) return Variaveis->EmpresaVisivel.first();
    return padrao;
}

// ---- creation --------------------------------------------------------------------------------------

TCprArquivos::TCprArquivos(EstadoContas& estado, TelaContas* tela)
    : Estado(estado), RecPag(&FormProceda->ZelvarRede, QStringLiteral("RecPag")),
      ArqDistr(&FormProceda->Tmp, QStringLiteral("ArqDistr")), RecPagTp(&FormProceda->Tmp, QStringLiteral("RecPagTp")),
      tela_(tela ? tela : &semTela_) {
    // Customer rates keyed by the name in upper case, owned by this object and freed in the
    // destructor. CarregaTaxasClientes refills the table for each list, and RecPagCalcFields reads
    // it row by row.
    taxas_ = new QHash<QString, Contas::TaxasCliente>;
    RecPag.setSql(QStringLiteral("select * from recpag"));
    RecPag.setTabela(QStringLiteral("recpag"));
    ArqDistr.setSql(QStringLiteral("select * from arqdistr"));
    ArqDistr.setTabela(QStringLiteral("arqdistr"));
    // These two columns live only in the dataset. RecPagCalcFields fills them, and IniciaEdicao
    // leaves calculated columns out of its starting copy, so they do not take part in the
    // comparison of what an edit changed.
    RecPag.adicionaCampoCalculado(QStringLiteral("DiasAtraso"), TipoCampo::Inteiro);
    RecPag.adicionaCampoCalculado(QStringLiteral("Corrigido"), TipoCampo::Real);
    RecPag.setCalculaCampos([this](Consulta& q) { RecPagCalcFields(q); });
    RecPag.eventos().novoRegistro = [this](Consulta& q) { RecPagAfterInsert(q); };
    RecPag.eventos().depoisRolar = [this](Consulta&) { RecPagAfterScroll(); };
    // A post that does not come through Gravar (a grid's own post) still
    // runs the whole save: it writes the entry itself and ends the post.
    RecPag.eventos().antesGravar = [this](Consulta&) {
        // Gravar keeps gravando_ raised while it validates and writes. A post that fires in that
        // time passes straight through here; without this test it would start a second save inside
        // the first.
        if (gravando_) return;
        Gravar();
        AbortaSilenciosamente();
    };
    // The scratch table keeps a stored "Corrigido" column of its own; the
    // listings show the calculated one, so the stored one is not read.
    RecPagTp.setSql(QStringLiteral("select recno,empresa,tipo,custosecundario,custoprincipal,historico,formapagamento,"
                                   "documento,datadocumento,cliente,datavencimento,valorprevisto,datapagamento,valorreal,"
                                   "clienteconta,numerodocumento,tipolancamento,conciliado,telefone,endereco,ate7,de8a15,"
                                   "de16a30,maisde30,avencer,nf from recpagtp"));
    RecPagTp.adicionaCampoCalculado(QStringLiteral("diasatraso"), TipoCampo::Inteiro);
    RecPagTp.adicionaCampoCalculado(QStringLiteral("corrigido"), TipoCampo::Real);
    RecPagTp.setCalculaCampos([](Consulta& q) {
        // The listings are brought up to date with the general fine and interest from the
        // settings. The customer's own rates play no part here, unlike in RecPagCalcFields, which
        // passes them along while a filter is on.
        const auto c = Contas::CorrigeListagem(Dinheiro::deDouble(q.campo(u"ValorPrevisto").comoReal()),
                                               q.campo(u"DataVencimento").comoData(), DataHoje, ConfigGlobal.MultaAtraso,
                                               ConfigGlobal.JurosMora);
        q.campo(u"diasatraso").defineInteiro(c.dias);
        q.campo(u"corrigido").defineReal(c.corrigido.paraDouble());
    });
    // Distribution lines.
    for (const char* c : {"empresa", "cliente", "formapagamento"})
        ArqDistr.setAoDefinirTexto(QString::fromUtf8(c), [](Campo campo, const QString& t) { campo.define(Maiusculo(t)); });
    // The same payment date rule as the main list, applied to a distribution line: setting or
    // clearing the date also moves that line's ValorReal.
    ArqDistr.setAoDefinirTexto(QStringLiteral("DataPagamento"),
                               [this](Campo c, const QString& t) { DefineDataPagamento(ArqDistr, c, t); });
    ArqDistr.setAoDefinirTexto(QStringLiteral("ValorPrevisto"), [this](Campo c, const QString& t) {
        const double v = TextoParaFloat(t);
        const Campo real = ArqDistr.campo(u"ValorReal");
        // A line that already has a paid amount keeps it in step with the expected one: with 100
        // in both, typing 80 makes both 80. A line with nothing paid stays open. The comparison is
        // made in Dinheiro, so noise in the doubles does not count as a difference.
        if (real.comoReal() > 0 && Dinheiro::deDouble(v) != Dinheiro::deDouble(real.comoReal())) real.defineReal(v);
        c.defineReal(v);
    });
    // Decides how the list is refreshed. When on, a save does not hold the entry on the list and a
    // delete reloads through the screen. When off, the saved entry is added to the filter by its
    // number, and a delete only rereads the list and lowers the count by one.
    RefreshAutomatico = TemConfigLocal(QStringLiteral("financeirorefreshautomatico"));
    Recarrega50 = TemConfigLocal(QStringLiteral("financeirorecarrega50"));
    TravaCampos();
}

TCprArquivos::~TCprArquivos() { delete taxas_; }

// The user's name is joined with nothing in between, which is why message texts start with a comma
// or a space. A text that starts with a letter should go to Recusa with comApelido false.
QString TCprArquivos::apelidoTexto(const QString& t) const { return UsuarioLogado + t; }

// Shows the message, moves the focus when a control is named, and returns false in every case, so
// that a check can end with "return Recusa(...)". With an empty foco the focus stays where it is.
bool TCprArquivos::Recusa(const QString& t, const QString& foco, const QString& titulo, const QString& tipo,
                          bool comApelido) {
    Mensagem(comApelido ? apelidoTexto(t) : t, titulo, tipo);
    if (!foco.isEmpty()) tela().focaCampo(foco);
    return false;
}

// Reads the row on which RecPag stands at that moment, including what is being edited. A value
// needed after a cancel or a reread must be taken before it, as GuardaAlteracao does with the
// entry number.
QString TCprArquivos::texto(const char* campo) const { return RecPag.campo(QString::fromUtf8(campo)).comoTexto(); }
double TCprArquivos::real(const char* campo) const { return RecPag.campo(QString::fromUtf8(campo)).comoReal(); }
void TCprArquivos::define(const char* campo, const QVariant& valor) { RecPag.define(QString::fromUtf8(campo), valor); }

// Loads the defaults for new entries from the first row of configtavimax. When the read fails or
// the table is empty, Padroes keeps what it held before.
void TCprArquivos::CarregaPadroes() {
    Consulta q(&Rede());
    if (AbreSql(q, Rede(), QStringLiteral("select * from configtavimax limit 0,1")) && q.ativo() && !q.vazio()) {
        auto v = [&](const char* c) {
            // A column that the settings table does not have gives a blank default instead of
            // stopping the load.
            const Campo f = q.campoSeExiste(QString::fromUtf8(c));
            return f.valido() ? f.comoTexto() : QString();
        };
        // The values are matched by position, so this order must follow the one PadroesContas
        // expects. A name inserted in the middle would shift every default after it into the wrong
        // field.
        Padroes = PadroesContas{v("CustoPrincipalDefaultP"), v("CustoSecundarioDefaultP"), v("FormaPagamentoDefaultP"),
                                v("ContaClienteDefaultP"),   v("HistoricoDefaultP"),       v("ClienteDefaultP"),
                                v("LancamentoDefaultP"),     v("CustoPrincipalDefaultR"),  v("CustoSecundarioDefaultR"),
                                v("FormaPagamentoDefaultR"), v("ContaClienteDefaultR"),    v("HistoricoDefaultR"),
                                v("ClienteDefaultR"),        v("LancamentoDefaultR"),      v("ComissaoPrincipal"),
                                v("ComissaoSecundario"),     v("ComissaoForma"),           v("ComissaoConta"),
                                v("ComissaoLancamento"),     v("HistoricoDefaultC")};
    }
    // A single rule in rateio is enough to turn apportionment on. EscreveLancamento tests this
    // before it replaces old shares or creates new ones, so rules added later count only after
    // this has run again.
    Estado.RateioAtivo = Existe(QStringLiteral("select recno from rateio limit 0,1"));
}

void TCprArquivos::LimparAntes() {
    // Emptied amounts differ from the text of any real amount, so a new entry paid at a value
    // other than the expected one does reach the difference question. The starting copy inicio_ is
    // not touched here; IniciaEdicao rebuilds it for each edit.
    ValorPrevistoAntes.clear();
    ValorRealAntes.clear();
    antes_.clear();
}

// ---- the list ----------------------------------------------------------------------------------------

QString TCprArquivos::CondicaoLista() const {
    // The type condition selects the list, such as open receivables, and the filter narrows it.
    // Both are trimmed first, so a filter made only of spaces counts as none.
    const QString tipo = Estado.CondicaoTipo.trimmed();
    QString filtro = Estado.CondicaoFiltro.trimmed();
    if (tipo.isEmpty()) {
        // The filter comes with the connective that joins it to the type
        // (" and ...", " or recno=" of a saved entry): nothing to join to.
        static const QRegularExpression conectivo(QStringLiteral("^(and|or)\\s+"),
                                                  QRegularExpression::CaseInsensitiveOption);
        // Takes the leading connective away, whatever its case: "and empresa='X'" becomes
        // "empresa='X'". Left in place it would produce "where and ...", which is not valid SQL.
        return filtro.remove(conectivo);
    }
    // The two parts are joined without brackets, so a trailing "or recpag.recno='5'" stands beside
    // everything before it and admits entry 5 whatever its type. EscreveLancamento relies on this
    // to keep a saved entry in view.
    return filtro.isEmpty() ? tipo : tipo + u' ' + filtro;
}

QString TCprArquivos::CaudaLista() const {
    // Join first, then condition: one tail serves the rows, the count, the total and the customer
    // rates, so all four speak of the same entries. With no condition the "where" is left out as
    // well, and the tail takes in the whole table.
    const QString condicao = CondicaoLista();
    return Estado.JuncaoFiltro + (condicao.isEmpty() ? QString() : QStringLiteral(" where ") + condicao);
}

void TCprArquivos::CarregaTaxasClientes(const QString& cauda) {
    // Emptied before anything else, so that rates from the previous list cannot survive when the
    // filter is off or the read below fails.
    taxas_->clear();
    // Without a filter RecPagCalcFields does not consult the customer rates, so the query is
    // spared.
    if (!Estado.FiltroAtivo) return;
    const QString tabela = Estado.Historico ? QStringLiteral("hstconta") : QStringLiteral("recpag");
    // One read for every customer of the list instead of one per row.
    Consulta q(&Rede());
    // The inner select reuses the list's own tail and so finds the customers of every matching
    // entry, even those beyond the first fifty rows. If the read fails the table stays empty, and
    // each customer is treated as having no rates of its own.
    if (!AbreSql(q, Rede(),
                 QStringLiteral("select fantasia,juros,multa,diasjuros from cliente where fantasia in (select distinct ") +
                     tabela + QStringLiteral(".cliente from ") + tabela + u' ' + cauda + u')') ||
        !q.ativo())
        return;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        Contas::TaxasCliente t;
        t.juros = q.campo(u"juros").comoReal();
        t.multa = q.campo(u"multa").comoReal();
        t.diasJuros = q.campo(u"diasjuros").comoInteiro();
        // The key is raised to upper case and RecPagCalcFields does the same before looking it up.
        // Changing only one side would make customers written in mixed case lose their rates.
        taxas_->insert(q.campo(u"fantasia").comoTexto().toUpper(), t);
    }
}

// Rebuilds the list from Estado in this order: count, total, customer rates, rows. The caller
// gives the column to order by; direction, row limit and history mode come from the state. Returns
// false when the list could not be opened.
bool TCprArquivos::AbrirContas(const QString& ordem) {
    const QString direcao = Estado.Decrescente ? QStringLiteral(" desc ") : QString();
    const QString limite = Estado.Primeiros50 ? QStringLiteral(" limit 0,50") : QString();
    const QString cauda = CaudaLista();
    // The controls stay off until the rows are in. A return added between here and
    // habilitaControles would leave the screen cut off from the list, which is why a failed open
    // is only noted in ok.
    RecPag.desabilitaControles();
    FormProceda->MostrarAvisoProcesso(QStringLiteral("Capturando Dados..."));
    // The count and the total take each entry once, as the list shows it.
    // A joined table (the customer, the customer's movements) gives an entry
    // one row per match, and an entry kept on the list after its save
    // (" or recno=") passes with every one of its matches, not only with the
    // one the filter picked: then the entries are those of the list's rows.
    const auto cadaEntrada = [&](const QString& tabela, const QString& expressao) {
        const QString selecao = QStringLiteral("select ") + expressao + QStringLiteral(" from ") + tabela;
        // Without a join each row is already one entry, so the plain count or sum is right and the
        // inner select can be left out.
        if (Estado.JuncaoFiltro.trimmed().isEmpty()) return selecao + u' ' + cauda;
        // With a join the entries are first reduced to their numbers. An entry of 100,00 matched
        // by three joined rows would add 300,00 to a plain sum; chosen through "recno in" it adds
        // 100,00 and counts once.
        return selecao + QStringLiteral(" where ") + tabela + QStringLiteral(".recno in (select ") + tabela +
               QStringLiteral(".recno from ") + tabela + u' ' + cauda + u')';
    };
    QString contagem, total, sql;
    if (Estado.Historico) {
        contagem = cadaEntrada(QStringLiteral("hstconta"), QStringLiteral("count(hstconta.recno)"));
        total = cadaEntrada(QStringLiteral("hstconta"), QStringLiteral("Sum(hstconta.valorreal)"));
        sql = QStringLiteral("select * from hstconta ") + cauda + QStringLiteral(" order by ") + ordem + direcao + limite;
    } else {
        contagem = cadaEntrada(QStringLiteral("recpag"), QStringLiteral("count(recpag.recno)"));
        // Lists of open entries and type 8 are totalled by the expected amount; the others, such
        // as 3, 4 and 6, by the amount paid.
        const bool previsto = Estado.TipoAtual == u"1" || Estado.TipoAtual == u"2" || Estado.TipoAtual == u"5" ||
                              Estado.TipoAtual == u"8";
        total = cadaEntrada(QStringLiteral("recpag"), previsto ? QStringLiteral("Sum(recpag.valorprevisto)")
                                                               : QStringLiteral("Sum(recpag.valorreal)"));
        // Brings the marked entries together at the top: AlternaMarca writes "Z" in anexado, and
        // the descending order puts that first, then the due date. This ignores the requested
        // order and the limit of fifty, so the order kept in the state is changed to match what is
        // shown.
        if (Estado.AgruparSelecionados) {
            Estado.OrdemAtual = QStringLiteral("datavencimento");
            Estado.ColunaOrdenada = 4;
            sql = QStringLiteral("select distinct recpag.* from recpag ") + cauda +
                  QStringLiteral(" order by recpag.anexado desc,recpag.datavencimento");
        } else {
            sql = QStringLiteral("select distinct recpag.* from recpag ") + cauda + QStringLiteral(" order by ") + ordem +
                  direcao + limite;
        }
    }
    // Count and total cover every entry that meets the condition, even when the list itself stops
    // at fifty rows.
    Estado.QuantidadeEventos = TextoParaInteiro(ValorSqlNumerico(contagem));
    // The database returns the sum with a decimal point, while TextoParaFloat is given a comma:
    // "1234.50" becomes "1234,50" before it is read.
    Estado.TotalEventos = Dinheiro::deDouble(TextoParaFloat(ValorSqlNumerico(total).replace(u'.', u','))).texto(2);
    // Must come before the list is opened, because RecPagCalcFields needs the rates to work out
    // the corrected value of its rows.
    CarregaTaxasClientes(cauda);
    RecPag.setTabela(Estado.Historico ? QStringLiteral("hstconta") : QStringLiteral("recpag"));
    const bool ok = AbreSql(RecPag, Rede(), sql);
    // The grouping serves one opening only; the next one goes back to the order asked for. In
    // history mode the request is kept, since that branch did not use it.
    if (!Estado.Historico) Estado.AgruparSelecionados = false;
    RecPag.habilitaControles();
    FormProceda->MostrarAvisoProcesso(QString());
    return ok && RecPag.ativo();
}

// ---- record events -------------------------------------------------------------------------------------

void TCprArquivos::RecPagCalcFields(Consulta& q) {
    const Campo dias = q.campo(u"DiasAtraso"), corrigido = q.campo(u"Corrigido");
    const QDate venc = q.campo(u"DaTaVencimento").comoData();
    const Dinheiro valor = Dinheiro::deDouble(q.campo(u"ValorPrevisto").comoReal());
    // Two different cases reach CorrigeLista. A null pointer means customer rates were not
    // considered, because no filter is on or the entry has no customer. A pointer to the blank
    // record means the customer was looked for and had no entry in the table.
    const Contas::TaxasCliente* taxas = nullptr;
    Contas::TaxasCliente nenhuma;
    if (Estado.FiltroAtivo) {
        const QString cliente = q.campo(u"Cliente").comoTexto();
        if (!cliente.isEmpty()) {
            // A customer missing from the register has no rates of its own.
            const auto it = taxas_->constFind(cliente.toUpper());
            taxas = it != taxas_->cend() ? &*it : &nenhuma;
        }
    }
    const auto c = Contas::CorrigeLista(valor, venc, DataHoje, ConfigGlobal.MultaAtraso, ConfigGlobal.JurosMora, taxas);
    // An entry without a valid due date cannot be late, so it shows zero days whatever the
    // calculation returned.
    dias.defineInteiro(venc.isValid() ? c.dias : 0);
    corrigido.defineReal(c.corrigido.paraDouble());
}

void TCprArquivos::RecPagAfterInsert(Consulta& q) {
    LimparAntes();
    const QString tipo = Estado.TipoAtual;
    // The company is settled before any default, because automatic numbering depends on it. When
    // it is blank the row is cancelled and the abort leaves the routine, so no defaults are
    // written onto a row that no longer exists.
    const QString empresa = tela().escolheEmpresa(FormProceda->EmpresaPadrao);
    if (empresa.trimmed().isEmpty()) {
        q.cancela();
        Mensagem(apelidoTexto(QStringLiteral(", é necessário definir a empresa antes de efetivar a solicitação !!!")),
                 QStringLiteral("Atenção..."), QStringLiteral("OK"));
        tela().focaCampo(QStringLiteral("DbgRecPag"));
        AbortaSilenciosamente();
    }
    // Held until the end of the routine, so the defaults below are set without setting off the
    // dataset's own events for each field.
    EventosSuspensos pausa(q);
    q.define(u"Empresa", Maiusculo(empresa));
    // The number is drawn when the new row is opened, not when it is saved, so the user sees it
    // while typing.
    if (ConfigGlobal.NumeracaoAutomatica)
        q.define(u"Documento", ProximoNumero(Maiusculo(empresa), QStringLiteral("DC"), QStringLiteral("recpag")));
    const bool pagar = tipo == u"1" || tipo == u"3", receber = tipo == u"2" || tipo == u"4";
    const bool comissao = tipo == u"5" || tipo == u"6";
    // Types 1 and 3 share the payable defaults, 2 and 4 the receivable ones, 5 and 6 the
    // commission ones. Any other type, such as 8, has no default kind and falls to NORMAL, as does
    // a blank setting: ValidaGravacao refuses an empty kind.
    QString lancamento = pagar ? Padroes.LancamentoP : receber ? Padroes.LancamentoR : comissao ? Padroes.ComissaoLancamento : QString();
    if (lancamento.trimmed().isEmpty()) lancamento = QStringLiteral("NORMAL");
    q.define(u"TipoLancamento", lancamento);
    q.campo(u"DataDocumento").defineData(DataHoje);
    q.campo(u"DaTaVencimento").defineData(DataHoje);
    q.define(u"Tipo", tipo);
    q.define(u"Conciliado", QStringLiteral("NÃO"));
    QString historico;
    // A type outside these three groups gets only the general fields set above, and its accounts,
    // payment form and history stay blank.
    if (pagar || receber) {
        const PadroesContas& p = Padroes;
        q.define(u"CustoPrincipal", pagar ? p.PrincipalP : p.PrincipalR);
        q.define(u"CustoSecundario", pagar ? p.SecundarioP : p.SecundarioR);
        q.define(u"FormaPagamento", pagar ? p.FormaP : p.FormaR);
        q.define(u"ClienteConta", pagar ? p.ContaP : p.ContaR);
        q.define(u"Cliente", pagar ? p.ClienteP : p.ClienteR);
        historico = pagar ? p.HistoricoP : p.HistoricoR;
    } else if (comissao) {
        q.define(u"CustoPrincipal", Padroes.ComissaoPrincipal);
        q.define(u"CustoSecundario", Padroes.ComissaoSecundario);
        q.define(u"FormaPagamento", Padroes.ComissaoForma);
        q.define(u"ClienteConta", Padroes.ComissaoConta);
        historico = Padroes.HistoricoC;
    }
    // In the default history the words PRINCIPAL and SECUNDARIO stand for the value of that field:
    // with PRINCIPAL and a CustoPrincipal of "VENDAS", the history becomes "VENDAS". Any other
    // text is copied as it is. This has to follow the assignment of the two fields it copies from.
    if (historico != u"PRINCIPAL" && historico != u"SECUNDARIO" && !historico.isEmpty()) q.define(u"Historico", historico);
    else if (historico == u"PRINCIPAL") q.define(u"Historico", q.campo(u"CustoPrincipal").comoTexto());
    else if (historico == u"SECUNDARIO") q.define(u"Historico", q.campo(u"CustoSecundario").comoTexto());
    tela().mostraStatus(1, QStringLiteral("Inclusão"));
}

void TCprArquivos::RecPagAfterScroll() {
    // With no current row there is nothing to announce, and reading the fields below would have no
    // entry to refer to.
    if (!RecPag.ativo() || RecPag.vazio()) return;
    const QString tipo = Estado.TipoAtual;
    const double previsto = real("ValorPrevisto"), pago = real("ValorReal");
    if (previsto > 0) {
        QString t;
        // Compares the list being shown with the amount paid and announces where the entry is
        // heading: an entry in list 1 with 50,00 paid belongs among the paid ones, while one in
        // list 3 with nothing paid belongs among the open ones.
        if (tipo == u"1" && pago > 0) t = QStringLiteral("Documento Será Transferido para Contas Pagas.");
        else if (tipo == u"2" && pago > 0) t = QStringLiteral("Documento Será Transferido para Contas Recebidas.");
        else if (tipo == u"3" && pago == 0) t = QStringLiteral("Documento Será Transferido para Contas a Pagar.");
        else if (tipo == u"4" && pago == 0) t = QStringLiteral("Documento Será Transferido para Contas a Receber.");
        else if (tipo == u"5" && pago > 0) t = QStringLiteral("Documento Será Transferido para Comissões Pagas.");
        else if (tipo == u"6" && pago == 0) t = QStringLiteral("Documento Será Transferido para Comissões a Pagar.");
        // Set when a message about the due date was chosen. It keeps the notice about type 8 below
        // from replacing that message.
        bool devido = false;
        if (RecPag.campo(u"DataPagamento").isNull()) {
            const QDate venc = RecPag.campo(u"DaTaVencimento").comoData();
            devido = true;
            // These messages replace the transfer notice for an entry without a payment date. With
            // today at 10 March, a due date of 9 March is late, 10 March is due today, 11 March to
            // 9 April says nothing, and 10 April is more than thirty days away. A missing due date
            // counts as late.
            if (!venc.isValid() || venc < DataHoje) t = QStringLiteral("Atenção. Documento Está com Atraso na Execução !!!");
            else if (venc == DataHoje) t = QStringLiteral("Atenção. Documento Vence Hoje !!!");
            else if (venc > DataHoje.addDays(30)) t = QStringLiteral("Documento a Vencer com mais de 30 dias !!!");
            else devido = false;
        }
        if (!devido && tipo == u"2" && texto("Tipo") == u"8")
            t = QStringLiteral("Documento Será Transferido para Fundos Perdidos.");
        if (!t.isEmpty()) tela().mostraStatus(4, t);
    }
    const QString lanc = texto("TipoLancamento"), aux = texto("DocumentoAuxiliar");
    // The two buttons also undo what they did. The hint changes to the undo wording only when the
    // user has the right to it and the entry carries the matching link: kind DISTRIBUIDOR with an
    // "RT" code for the apportionment, or DISTRIBUIDO with "{M}" for the distribution.
    const QString dicaRateio = TemDireito(QStringLiteral("cprdesfazerrateio")) && lanc == u"DISTRIBUIDOR" &&
                                       aux.startsWith(u"RT")
                                   ? QStringLiteral("Desfazer Rateio")
                                   : QStringLiteral("Rateio");
    const QString dicaDistribuir = TemDireito(QStringLiteral("cprdesfazerdistribuir")) && lanc == u"DISTRIBUIDO" &&
                                           aux.contains(u"{M}")
                                       ? QStringLiteral("Desfazer distribuir valores (Alt + U)")
                                       : QStringLiteral("Distribuir valores (Alt + U)");
    tela().defineDicas(dicaRateio, dicaDistribuir);
}

// ---- field rules ---------------------------------------------------------------------------------------

void TCprArquivos::TravaCampos() {
    // Refuses whatever is typed into the two fields below. The abort comes before any assignment,
    // so the value stays as it was.
    auto somenteLeitura = [this](Campo, const QString&) {
        Mensagem(apelidoTexto(QStringLiteral(" os Campos em Cinza não podem ser Alterados !!!")), QStringLiteral("Atenção"));
        AbortaSilenciosamente();
    };
    RecPag.setAoDefinirTexto(QStringLiteral("nf"), somenteLeitura);
    RecPag.setAoDefinirTexto(QStringLiteral("recno"), somenteLeitura);
    RecPag.setAoDefinirTexto(QStringLiteral("Empresa"), [](Campo c, const QString& t) { c.define(Maiusculo(t)); });

    auto dataValida = [this](Campo c, const QString& t) {
        DefineDataDigitada(c, t, apelidoTexto(QStringLiteral(", Data Invalida !!!")), LeDataDigitada);
    };
    RecPag.setAoDefinirTexto(QStringLiteral("DataDocumento"), dataValida);
    RecPag.setAoDefinirTexto(QStringLiteral("DaTaVencimento"), dataValida);

    RecPag.setAoDefinirTexto(QStringLiteral("ValorPrevisto"), [this](Campo c, const QString& t) {
        // On a new entry the amount is free; the right is required only to change one that already
        // exists. Each list type has its own right.
        if (RecPag.estado() != EstadoConsulta::Insercao) {
            const QString& tipo = Estado.TipoAtual;
            QString chave, msg;
            if (tipo == u"2" || tipo == u"5") {
                chave = tipo == u"2" ? QStringLiteral("CprMudaValorReceber") : QStringLiteral("CprComissaoPagarAlteraValor");
                msg = QStringLiteral(" Você não tem Direito a Alterar o Valor a Receber, operação Abortada !!!");
            } else if (tipo == u"4") {
                chave = QStringLiteral("CprMudaValorRecebido");
                msg = QStringLiteral(" Você não tem Direito a Alterar o Valor de um evento já Recebido, operação Abortada !!!");
            } else if (tipo == u"1") {
                chave = QStringLiteral("CprMudaValorPagar");
                msg = QStringLiteral(" Você não tem Direito a Alterar o Valor a Pagar, operação Abortada !!!");
            } else if (tipo == u"3") {
                chave = QStringLiteral("CprMudaValorPago");
                msg = QStringLiteral(" Você não tem Direito a Alterar o Valor de um Evento já Pago, operação Abortada !!!");
            }
            // Types without a branch above, such as 6 and 8, leave the key empty and pass without
            // asking for a right.
            if (!chave.isEmpty() && !TemDireito(chave)) {
                Mensagem(apelidoTexto(msg), QStringLiteral("Atenção"));
                AbortaSilenciosamente();
            }
        }
        c.defineReal(TextoParaFloat(t));
    });

    RecPag.setAoDefinirTexto(QStringLiteral("ValorReal"), [this](Campo c, const QString& t) {
        // The paid amount of an existing entry is protected only in the lists of received entries
        // and paid commissions. In the open lists typing it is the normal way to settle an entry.
        if (RecPag.estado() != EstadoConsulta::Insercao) {
            const QString& tipo = Estado.TipoAtual;
            if ((tipo == u"4" && !TemDireito(QStringLiteral("CprMudaValorRecebido"))) ||
                (tipo == u"6" && !TemDireito(QStringLiteral("CprComissaoPagasAlteraValor")))) {
                Mensagem(apelidoTexto(QStringLiteral(" Você não tem Direito a Alterar o Valor de um evento já Recebido, operação Abortada !!!")),
                         QStringLiteral("Atenção"));
                AbortaSilenciosamente();
            }
        }
        const double v = TextoParaFloat(t);
        c.defineReal(v);
        const Campo pagamento = RecPag.campo(u"DataPagamento");
        // Keeps amount and date together: typing 150 on an entry with no payment date settles it
        // today, and typing 0 takes the date away. A date already there is kept when the amount
        // changes to another positive value. DefineDataPagamento does the same from the date's
        // side.
        if (v > 0 && pagamento.isNull()) pagamento.defineData(DataHoje);
        else if (v == 0 && !pagamento.isNull()) pagamento.defineNulo();
    });

    RecPag.setAoDefinirTexto(QStringLiteral("DataPagamento"), [this](Campo c, const QString& t) {
        // A reconciled entry with a "DOC" code is one side of a pair, and its payment date stays
        // fixed while it is reconciled.
        if (texto("DocumentoAuxiliar").startsWith(u"DOC") && texto("Conciliado") == u"SIM") {
            Mensagem(apelidoTexto(QStringLiteral(", não é permitido alterar esse evento específico !!!")),
                     QStringLiteral("Atenção"), QStringLiteral("Erro"));
            AbortaSilenciosamente();
        }
        DefineDataPagamento(RecPag, c, t);
    });

    RecPag.setAoDefinirTexto(QStringLiteral("NumeroDocumento"), [this](Campo c, const QString& t) {
        const QString& tipo = Estado.TipoAtual;
        // Only the two receivable lists ask for a right here; in the others the number can be
        // changed freely. The false returned by Recusa is not needed, since the abort right after
        // it ends the change.
        if ((tipo == u"2" && !TemDireito(QStringLiteral("cpralterarreceberboleto"))) ||
            (tipo == u"4" && !TemDireito(QStringLiteral("cpralterarrecebidoboleto")))) {
            Recusa(QStringLiteral(", você não tem direito a Alterar o campo de Número do Cheque / Boleto !!!"),
                   QStringLiteral("ECheque"), QStringLiteral("Atenção"), QStringLiteral("ERRO"));
            AbortaSilenciosamente();
        }
        c.define(t);
    });

    RecPag.setAoDefinirTexto(QStringLiteral("Documento"), [this](Campo c, const QString& t) {
        // The test looks at the number the entry has now, not at the one being typed, because it
        // is the old number that ties it to a sale, a service order or another record.
        const QString atual = c.comoTexto();
        // Drops everything from the first "-F" on: "VC000123-F02" is looked up as "VC000123", the
        // number the original record is stored under. A number without that mark is used whole.
        const QString chave = atual.section(QStringLiteral("-F"), 0, 0);
        const QString inicio = atual.left(2).toUpper();
        auto recusa = [this](const char* msg) {
            Mensagem(apelidoTexto(QString::fromUtf8(msg)), QStringLiteral("Atenção"));
            AbortaSilenciosamente();
        };
        static const QStringList Movimentos = {QStringLiteral("VC"), QStringLiteral("FR"), QStringLiteral("PP"),
                                               QStringLiteral("EI"), QStringLiteral("PD"), QStringLiteral("SI"),
                                               QStringLiteral("VN"), QStringLiteral("CP")};
        // The prefix only says where to look. The change is refused when a matching record is
        // really there, so a number that merely starts with these letters can still be edited.
        // Sales of type C do not count; a null type is tested by name, because in SQL null<>'C' is
        // not true.
        if (Movimentos.contains(inicio)) {
            if (Existe(QStringLiteral("select recno from venda where numero=") + Aspas(chave) +
                       QStringLiteral(" and (tipo<>'C' or tipo is null) limit 0,1")))
                recusa(", esse Documento está Vinculado a uma Movimentação de Estoque e não pode ser alterado, será necessário Excluir e Lançar Novamente !!!");
        } else if (inicio == u"OS") {
            if (Existe(QStringLiteral("select recno from os where numero=") + Aspas(chave) + QStringLiteral(" limit 0,1")))
                recusa(", esse Documento está Vinculado a uma Ordem de Serviço e não pode ser alterado, será necessário Excluir e Lançar Novamente !!!");
        } else if (inicio == u"AT") {
            if (Existe(QStringLiteral("select recno from radiog where numero=") + Aspas(chave) + QStringLiteral(" limit 0,1")))
                recusa(", esse Documento está Vinculado a uma Odontograma e não pode ser alterado, será necessário Excluir e Lançar Novamente !!!");
            // Reached only when the first table had no match, since recusa leaves the rule. The
            // prefix AT may belong to any of three tables, and one match is enough to lock the
            // number.
            if (Existe(QStringLiteral("select recno from concluid where numero=") + Aspas(chave) + QStringLiteral(" limit 0,1")) ||
                Existe(QStringLiteral("select recno from atendcli where numero=") + Aspas(chave) + QStringLiteral(" limit 0,1")))
                recusa(", esse documento está vinculado a uma atendimento aberto do Parlex e não pode ser alterado, será necessário Excluir e Lançar Novamente !!!");
        } else if (inicio == u"OP") {
            if (Existe(QStringLiteral("select recno from producao where numero=") + Aspas(chave) + QStringLiteral(" limit 0,1")))
                recusa(", esse documento está vinculado a uma ordem de produção e não pode ser alterado, será necessário Excluir e Lançar Novamente !!!");
        } else if (atual.contains(u"-F")) {
            // The "V" in front separates two cases that would otherwise both be empty: no sale
            // found gives an empty text, while a sale with a null type gives "V". "VC" is a sale
            // of type C, which does not lock the entry; with no sale at all, the service orders of
            // type 0 are searched instead.
            const QString venda = ValorSql(QStringLiteral("select concat('V',ifnull(tipo,'')) from venda where nf=") + Aspas(chave) +
                                           QStringLiteral(" limit 0,1"));
            const bool vinculado = venda.isEmpty()
                                       ? Existe(QStringLiteral("select recno from os where tipo='0' and nf=") + Aspas(chave) +
                                                QStringLiteral(" limit 0,1"))
                                       : venda != u"VC";
            if (vinculado)
                recusa(", esse documento está vinculado a uma Nota Fiscal na Movimentação de Estoque e não pode ser alterado, será necessário Excluir e Lançar Novamente !!!");
        }
        const QString novo = t.trimmed();
        // Asks only when the number really changes to one in use. Answering no returns before the
        // assignment, so the old number stays and the edit goes on.
        if (!novo.isEmpty() && novo != atual &&
            Existe(QStringLiteral("select recno from recpag where documento=") + Aspas(novo) + QStringLiteral(" limit 0,1"))) {
            if (!Pergunta(apelidoTexto(QStringLiteral(", Número de Documento já existe, confirma duplicação ?")))) return;
        }
        c.define(t);
    });

    // The change guard of linked and reconciled entries.
    for (const QString& nome : CamposGuardados)
        RecPag.setAoValidar(nome, [this](Campo c) { GuardaAlteracao(c); });
}

void TCprArquivos::GuardaAlteracao(const Campo& campo) {
    // The save itself corrects fields, such as Conciliado or the dates, so the guard stands aside
    // while gravando_ is raised. Otherwise those corrections could be refused halfway through.
    if (gravando_ || RecPag.estado() == EstadoConsulta::Inativa) return;
    const QString nome = campo.nome().toLower();
    const QString aux = texto("DocumentoAuxiliar");
    const bool conciliado = texto("Conciliado") == u"SIM";
    const bool doc = aux.startsWith(u"DOC");
    // A refusal gives up the whole edit, not just this field: the change is cancelled, the list
    // reread and the snapshot emptied. The entry number is read first, because after the reread it
    // is the only way back to the same row.
    auto recusa = [this](const QString& msg) {
        const QString recno = RecPag.campo(u"Recno").comoTextoSql();
        Mensagem(apelidoTexto(msg), QStringLiteral("Atenção"), QStringLiteral("Erro"));
        RecPag.cancela();
        RecPag.atualiza();
        posicionaEm(recno);
        LimparAntes();
        AbortaSilenciosamente();
    };
    // The kind of an apportionment's distributor is its link to the shares.
    if (nome == u"tipolancamento" && texto("TipoLancamento") == u"DISTRIBUIDOR" && aux.left(2) == u"RT") {
        RecPag.cancela();
        LimparAntes();
        Mensagem(apelidoTexto(QStringLiteral(", não é permitido alterar o tipo de lançamento pois existe raterio [") + aux +
                              QStringLiteral("] relacionado !!!")),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"));
        tela().focaCampo(QStringLiteral("ELancamento"));
        AbortaSilenciosamente();
    }
    const QString mensagemCampo = QStringLiteral(", não é permitido alterar esse campo nesse evento específico !!!");
    // The reconcile button stands for the right to reconcile. Users who have it are limited field
    // by field according to the entry's link. For the others only the Conciliado field is checked,
    // further down, and the other fields pass this guard.
    if (tela().botaoUsavel(QStringLiteral("BtConciliado"))) {
        if (doc && !conciliado && (nome == u"valorreal" || nome == u"valorprevisto")) {
            // The two sides of a "DOC" pair are types 3 and 4 under the same code.
            // EscreveLancamento writes the paid amount to both rows, so an amount may not change
            // here while the other side is already reconciled.
            const QString parceiro = texto("Tipo") == u"3" ? QStringLiteral("4") : QStringLiteral("3");
            if (ValorSql(QStringLiteral("select conciliado from recpag where documentoauxiliar=") + Aspas(aux) +
                         QStringLiteral(" and tipo=") + Aspas(parceiro) + QStringLiteral(" limit 0,1")) == u"SIM") {
                tela().focaCampo(QStringLiteral("DbgRecPag"));
                recusa(QStringLiteral(", o documento associado a esse doc está conciliado não poderá ser feita essa alteração !!!"));
            }
            return;
        }
        // These three lists name the fields that stay free for each kind of link; any other
        // guarded field is refused. The names must be in lower case, since they are compared with
        // nome.
        static const QStringList LivresDoc = {QStringLiteral("clienteconta"), QStringLiteral("conciliado"),
                                              QStringLiteral("valorreal"), QStringLiteral("valorprevisto")};
        static const QStringList LivresDt = {QStringLiteral("custoprincipal"), QStringLiteral("custosecundario"),
                                             QStringLiteral("clienteconta"),   QStringLiteral("formapagamento"),
                                             QStringLiteral("historico"),      QStringLiteral("numerodocumento"),
                                             QStringLiteral("datapagamento"),  QStringLiteral("valorreal"),
                                             QStringLiteral("datavencimento")};
        static const QStringList LivresM = {QStringLiteral("clienteconta"), QStringLiteral("formapagamento"),
                                            QStringLiteral("custoprincipal"), QStringLiteral("custosecundario"),
                                            QStringLiteral("historico")};
        if (doc && !LivresDoc.contains(nome)) recusa(mensagemCampo);
        // The tests for "DOC", "DT" and "{M}" are separate, so a code that both starts with one of
        // the prefixes and contains "{M}" must satisfy both lists. The limits for "DT" apply only
        // while the entry is not reconciled.
        if (aux.startsWith(u"DT") && !conciliado && !LivresDt.contains(nome)) recusa(mensagemCampo);
        if (aux.contains(u"{M}") && !LivresM.contains(nome)) recusa(mensagemCampo);
        return;
    }
    if (nome == u"conciliado" && RecPag.estado() != EstadoConsulta::Insercao) {
        // Compared with the value in the table instead of the one in the row, so setting the field
        // back to what is stored is accepted. A new entry has nothing stored and is not checked.
        const QString guardado = ValorSql(QStringLiteral("select conciliado from recpag where recno=") +
                                          Aspas(RecPag.campo(u"Recno").comoTextoSql()));
        if (campo.comoTexto() != guardado) recusa(QStringLiteral(", você não tem direito a conciliar conta !!!"));
    }
}

void TCprArquivos::posicionaEm(const QString& recno) {
    // Rereading the list loses the place, so callers take the number first and return through
    // here. An empty number or a closed list leaves the position alone.
    if (!recno.isEmpty() && RecPag.ativo()) RecPag.localiza(QStringLiteral("recno"), recno);
}

// ---- insert and edit ------------------------------------------------------------------------------------

bool TCprArquivos::AborteInclusao() const {
    // Answers true when an insertion must be stopped. Incluir raises the flag and passes; an
    // insertion that starts elsewhere, such as in the grid, is accepted only on an empty list and
    // with the include button usable.
    if (inclusaoLiberada_) return false;
    return !(RecPag.vazio() && tela().botaoUsavel(QStringLiteral("BtIncluir")));
}

bool TCprArquivos::Incluir() {
    if (!RecPag.ativo()) return false;
    inclusaoLiberada_ = true;
    // Lowers the flag on every way out, even when RecPagAfterInsert stops the insertion. A flag
    // left raised would let later insertions skip the check.
    struct Fim { bool& b; ~Fim() { b = false; } } fim{inclusaoLiberada_};
    if (AborteInclusao()) return false;
    RecPag.anexa();
    // RecPagAfterInsert may have cancelled the row for lack of a company, so success is judged by
    // the state the dataset ended in.
    return RecPag.estado() == EstadoConsulta::Insercao;
}

// Opens the current entry for change and records its values first. comGuarda false skips the
// refusals and the question about reconciled entries; Conciliar, EnviaPerdido and AtivaPerdido use
// it because they have their own conditions. Returns true only when the entry is open for editing.
bool TCprArquivos::IniciaEdicao(bool comGuarda) {
    if (!RecPag.ativo() || RecPag.vazio()) return false;
    // An edit or insertion already under way is left as it is. Taking the snapshot again would
    // record half-changed values as the original ones.
    if (RecPag.estado() != EstadoConsulta::Navegacao) return true;
    if (comGuarda) {
        const QString aux = texto("DocumentoAuxiliar"), lanc = texto("TipoLancamento");
        const bool conciliado = texto("Conciliado") == u"SIM";
        // A share made by an automatic apportionment is replaced whenever its distributor is
        // saved, so a change made here would be lost. It has to be made on the distributor.
        if (aux.startsWith(u"RTA") && lanc == u"DISTRIBUIDO")
            return Recusa(QStringLiteral(" esse lançamento foi feito por um rateio automático e só pode ser alterado pelo ditribuidor que o originou !!!"), {});
        if (lanc == u"DISTRIBUIDO" && texto("NumeroDocumento").contains(u"Ref:"))
            return Recusa(QStringLiteral(" não é possível alterar um lançamento (Distribuído), será necessário desfazer o rateio !!!"), {});
        if (conciliado && !TemDireito(QStringLiteral("CprAlterarConciliado")))
            return Recusa(QStringLiteral(" você não tem direito a alterar lançamentos conciliados !!!"), {});
        if (!tela().botaoUsavel(QStringLiteral("BtAlterar"))) {
            tela().cancelar();
            return Recusa(QStringLiteral(" você não tem direito a alterar este arquivo, operação Abortada !!!"), {});
        }
        // The question comes after the tests of rights, so a user who may not alter the entry is
        // not asked to confirm it.
        if (conciliado &&
            Mensagem(apelidoTexto(QStringLiteral(" você tem certeza de que quer alterar um lançamento conciliado !!!")),
                     QStringLiteral("Responda !!! "), QStringLiteral("?")) != u"SIM")
            return false;
    }
    antes_.clear();
    for (const char* c : CamposAntes) antes_.insert(QString::fromUtf8(c).toLower(), texto(c));
    // Only what this edit changes is written: another workstation's change to
    // a different column stays.
    inicio_.clear();
    // Covers every stored column, not only the ones in CamposAntes, because EscreveLancamento
    // hands it to GravaAlteracoes for comparison. It must be complete before edita lets the values
    // change.
    for (const DefinicaoCampo& d : RecPag.definicoes())
        if (!d.calculado) inicio_.insert(d.nome.toLower(), RecPag.campo(d.nome).comoTexto());
    // Kept as text and compared as text in ValidaGravacao, so both sides have to come from the
    // same field reading.
    ValorPrevistoAntes = antes_.value(QStringLiteral("valorprevisto"));
    ValorRealAntes = antes_.value(QStringLiteral("valorreal"));
    RecPag.edita();
    tela().mostraStatus(1, QStringLiteral("Alteração"));
    return RecPag.estado() == EstadoConsulta::Edicao;
}

void TCprArquivos::Cancelar() {
    if (RecPag.estado() == EstadoConsulta::Edicao || RecPag.estado() == EstadoConsulta::Insercao) RecPag.cancela();
    LimparAntes();
    tela().mostraStatus(1, QString());
}

// ---- the save ----------------------------------------------------------------------------------------------

bool TCprArquivos::Gravar() {
    if (!RecPag.ativo()) return false;
    // Saving from browse mode opens the entry first, with the guard on, so Gravar cannot be used
    // to get around the refusals in IniciaEdicao. Callers that skipped the guard arrive here
    // already in edit mode and are not asked again.
    if (RecPag.estado() == EstadoConsulta::Navegacao) {
        if (RecPag.vazio() || !IniciaEdicao()) return false;
    }
    const bool novo = RecPag.estado() == EstadoConsulta::Insercao;
    gravando_ = true;
    // From here on, each exit lowers gravando_ and empties EscritasAdicionais, whether the save
    // worked or not. Statements queued for this entry can therefore not be carried out with the
    // next one.
    struct Fim {
        bool& b;
        QStringList& extras;
        ~Fim() {
            b = false;
            extras.clear();
        }
    } fim{gravando_, EscritasAdicionais};
    // All questions and forms belong to this step, before the transaction opens, so no rows are
    // held while the user is thinking.
    if (!ValidaGravacao(novo)) return false;
    return EscreveLancamento(novo);
}

namespace {
// What the save found out before the unit opens.
struct PlanoGravacao {
    // Set when an existing entry already had an "RTA" code. The code is copied into codigoAntigo
    // because the entry's own field may be blanked before the transaction, and the old shares
    // could then no longer be found.
    bool apagaCotasAntigas = false;
    QString codigoAntigo;
    // Apportionment.
    bool rateia = false;
    QString codigo;
    int total = 0;
    struct Regra { QString empresa, principal, secundario; double percentual = 0; };
    // Read in the order of their numbers. The position of a rule here gives the sequence number in
    // its share's document.
    std::vector<Regra> regras;
};
}  // namespace

// Checks the entry in a fixed order and stops at the first refusal, normally leaving the edit
// open. It also fills in and corrects fields, so later tests rely on what earlier ones have set.
// The largest block runs only while the screen's list is enabled; the year, old settlement and
// repeated number checks, and the final adjustments, run in any case.
bool TCprArquivos::ValidaGravacao(bool novo) {
    const QString tipoAtual = Estado.TipoAtual;
    const bool pagador = tipoAtual == u"1" || tipoAtual == u"3";
    const bool recebedor = tipoAtual == u"2" || tipoAtual == u"4";
    const auto& cfg = ConfigGlobal;
    const QString aux = texto("DocumentoAuxiliar");
    const bool doc = aux.startsWith(u"DOC");
    const QDate hoje = DataHoje;

    // Years.
    const std::tuple<const char*, const char*, const char*> datas[] = {
        {"DataDocumento", "emissão", "DATADOCUMENTO"},
        {"DaTaVencimento", "vencimento", "DATAVENCIMENTO"},
        {"DataPagamento", "pagamento", "DATAPAGAMENTO"}};
    for (const auto& [campo, nome, foco] : datas) {
        const QDate d = RecPag.campo(QString::fromUtf8(campo)).comoData();
        // Catches years typed short, such as 0024. An empty date is not valid and passes here;
        // whether it may be empty is decided further down.
        if (d.isValid() && d.year() < 1950)
            return Recusa(QStringLiteral(", Ano [") + QString::number(d.year()) + QStringLiteral("] da data de ") +
                              QString::fromUtf8(nome) + QStringLiteral(" incorreto !!! "),
                          QString::fromUtf8(foco));
    }

    // Retroactive settlement.
    const QDate pagamento = RecPag.campo(u"DataPagamento").comoData();
    // Counts from the payment date to today: with today on the 20th, the 15th is five days back
    // and passes, while the 14th is six and needs the right or a supervisor. A future date gives a
    // negative number and passes.
    if (pagamento.isValid() && pagamento.daysTo(hoje) > 5) {
        const QString tipo = texto("Tipo");
        for (const auto& r : TiposRetroativos) {
            if (tipo != QLatin1String(r.tipo)) continue;
            const QString chave = QString::fromUtf8(r.chave);
            // With the right there is nothing to ask and the loop ends. Without it the save goes
            // on only if a supervisor releases it.
            if (TemDireito(chave)) break;
            const QString detalhe = QString::fromUtf8(r.detalhe) + texto("Cliente") + QStringLiteral("  Documento=") +
                                    texto("Documento") + QStringLiteral(" Vencimento=") + texto("DaTaVencimento") +
                                    QStringLiteral(" Valor Previsto=") + DuasCasas(real("ValorPrevisto")) +
                                    QStringLiteral(" Histórico ") + texto("Historico");
            if (!LiberacaoSupervisor(QStringLiteral("Data Retroativa"), chave, detalhe, QString(), 0,
                                     Variaveis ? Variaveis->CorSolida : 0, true))
                return false;
            break;
        }
    }
    // The "DOC" partner is written with the entry, in the same unit.

    if (tela().listaHabilitada()) {
        // Entry kind.
        if (texto("TipoLancamento").trimmed().isEmpty())
            return Recusa(QStringLiteral(", o tipo de Lançamento não pode ficar em Branco !!!"), QStringLiteral("ELancamento"));
        // An entry a distribution moved to the non-existent account stays as it is.
        if (texto("ClienteConta") == u"XXX-XXX-XXX-XXX") {
            Mensagem(apelidoTexto(QStringLiteral(", Esse evento foi alterado para Conta Corrente Inexistente por motivo de Distribuição de Pagamento, não é possível alterar este tipo de lançamento !!! ")),
                     QStringLiteral("Atençao"), QStringLiteral("OK"));
            // Unlike the other refusals, this one drops the edit, because nothing the user could
            // correct would make the entry acceptable.
            RecPag.cancela();
            tela().focaCampo(QStringLiteral("DbgRecPag"));
            return false;
        }
        const QString obrig = QStringLiteral(" você pode definir em [Utilitários + Config] se esse campo deve continuar sendo obrigatório.");
        // Cheque / card / bank number, when the settings require it.
        if (texto("NumeroDocumento").trimmed().isEmpty() &&
            ((pagador && cfg.numerochequeobrigatoriop) || (recebedor && cfg.NumeroChequeObrigatorioR)))
            return Recusa(QStringLiteral(", número do Cheque / Cartão / Banco em Branco !!!") + obrig, QStringLiteral("ECheque"));
        // History, when the settings require it.
        if (texto("Historico").trimmed().isEmpty() &&
            ((pagador && cfg.historicoobrigatoriop) || (recebedor && cfg.HistoricoObrigatorioR)))
            return Recusa(QStringLiteral(", Histórico em Branco !!!") + obrig, QStringLiteral("EHistorico"));
        // Account.
        const QString conta = texto("ClienteConta").trimmed();
        // Only the open types are listed because a settled entry is covered by the next test: once
        // it has a payment date it needs an account whatever the settings say.
        const bool contaObrigatoria = ((tipoAtual == u"1" || tipoAtual == u"5") && cfg.contaobrigatoriop) ||
                                      (tipoAtual == u"2" && cfg.ContaObrigatorioR);
        if (pagamento.isValid() && conta.isEmpty())
            return Recusa(QStringLiteral(", Conta Corrente de um evento concluído não pode ficar em Branco !!!"), QStringLiteral("EContaCorrente"));
        // An account that is optional must still exist once it is filled in. Only a blank and not
        // required one skips the lookup.
        if (contaObrigatoria || !conta.isEmpty()) {
            if (conta.isEmpty())
                return Recusa(QStringLiteral(", Conta Corrente em Branco !!!") + obrig, QStringLiteral("EContaCorrente"));
            if (!Existe(QStringLiteral("select recno from conta where ClienteConta=") + Aspas(conta) + QStringLiteral(" limit 0,1")))
                return Recusa(QStringLiteral(", Conta Corrente não Cadastrada !!! você pode definir em [Utilitários + Config] se esse campo deve continuar sendo obrigatório, ou dar um click na pasta ao lado do título da conta e acessara tabela e fazer sua inclusão."),
                              QStringLiteral("EContaCorrente"));
        }
        // Payment form.
        const QString forma = texto("FormaPagamento").trimmed();
        // Used twice, because the user may close the register without having added the form. The
        // second lookup decides whether the save can go on.
        auto formaExiste = [&] {
            return Existe(QStringLiteral("select recno from formapag where Descricao=") + Aspas(forma) + QStringLiteral(" limit 0,1"));
        };
        if (!forma.isEmpty() && !formaExiste()) {
            const QString naoCadastrada = QStringLiteral(", Forma de Pagamento não Cadastrada !!!") + obrig;
            if (!TemDireito(QStringLiteral("CprIncluirFPagamento")))
                return Recusa(naoCadastrada, QStringLiteral("EformaPagamento"));
            if (Pergunta(apelidoTexto(QStringLiteral(" Forma Pagamento (") + forma + QStringLiteral(") não Encontrada. Deseja cadastrar ?")))) {
                AbreRegistro(QStringLiteral("TTabelasAdmin"), QStringLiteral("AbreTabelaCadastro"),
                             {QStringLiteral("FormaPag"), QStringLiteral("M"), QStringLiteral("formapagamentover")});
                if (!formaExiste()) return Recusa(naoCadastrada, QStringLiteral("EformaPagamento"));
            }
        } else if (forma.isEmpty() && ((pagador && cfg.formaobrigatoriop) || (recebedor && cfg.FormaObrigatorioR))) {
            return Recusa(QStringLiteral(", Forma de Pagamento em Branco !!!") + obrig, QStringLiteral("EformaPagamento"));
        }
        // Chart of accounts and result centre.
        if (!doc) {
            const QString kind = Contas::TipoResultado(tipoAtual);
            const QString sec = texto("CustoSecundario").trimmed(), pri = texto("CustoPrincipal").trimmed();
            if (!sec.isEmpty()) {
                if (!Existe(QStringLiteral("select recno from ccustos where Descricao=") + Aspas(sec) + QStringLiteral(" limit 0,1")))
                    return Recusa(QStringLiteral(", Plano de Contas não Cadastrado !!!") + obrig, QStringLiteral("ECustoSecundario"));
                // The account must belong to the side of this list, as given by TipoResultado, or
                // be marked "A", which is accepted on both sides.
                if (!Existe(QStringLiteral("select * from ccustos where Descricao=") + Aspas(sec) + QStringLiteral(" and (TipoX=") +
                            Aspas(kind) + QStringLiteral(" or TipoX=") + Aspas(QStringLiteral("A")) + u')'))
                    return Recusa(QStringLiteral(", Plano de Contas ( ") + sec +
                                      QStringLiteral(" ) esta cadastrado, porém para outro Contexto, isto significa que ele já está definido como (Crédito) e você está digitando (Débitos) ou ao Contrário."),
                                  QStringLiteral("ECustoSecundario"), QStringLiteral("Leia com Atenção..."), QStringLiteral("ERRO"));
                // Pairs are enforced only for a centre that has at least one in prisec. A centre
                // paired only with "COMISSOES" does not take "ALUGUEL", while a centre with no
                // pairs takes any registered account.
                if (!pri.isEmpty() &&
                    Existe(QStringLiteral("select recno from prisec where Principal=") + Aspas(pri) + QStringLiteral(" limit 0,1")) &&
                    !Existe(QStringLiteral("select recno from prisec where Principal=") + Aspas(pri) + QStringLiteral(" and Secundario=") +
                            Aspas(sec) + QStringLiteral(" limit 0,1"))) {
                    if (TemDireito(QStringLiteral("CprIncluirPriSec"))) {
                        tela().focaCampo(QStringLiteral("ECustoSecundario"));
                        return false;
                    }
                    return Recusa(QStringLiteral(". Centro de Resultado x Plano de Contas não Cadastrado !!! "), QStringLiteral("ECustoSecundario"));
                }
            } else if ((pagador && cfg.secundarioobrigap) || (recebedor && cfg.SecundarioObrigaR)) {
                return Recusa(QStringLiteral(", Plano de Contas em Branco !!!") + obrig, QStringLiteral("ECustoSecundario"));
            }
            if (!pri.isEmpty()) {
                if (!Existe(QStringLiteral("select recno from ccustop where Descricao=") + Aspas(pri) + QStringLiteral(" limit 0,1")))
                    return Recusa(QStringLiteral(". Centro de Resultado ( ") + pri +
                                      QStringLiteral(" ) não Encontrado, você pode definir na configuração se este campo deve ser obrigatório."),
                                  QStringLiteral("ECustoPrincipal"), QStringLiteral("Atenção"), QStringLiteral("ERRO"));
                if (!Existe(QStringLiteral("select * from ccustop where Descricao=") + Aspas(pri) + QStringLiteral(" and (TipoX=") +
                            Aspas(kind) + QStringLiteral(" or TipoX=") + Aspas(QStringLiteral("A")) + u')'))
                    return Recusa(QStringLiteral(". Centro de Resultado ( ") + pri +
                                      QStringLiteral(" ) esta cadastrado, porém para outro Contexto, isto significa que ele já está definido como (Crédito) e você está digitando (Débitos) ou ao Contrário."),
                                  QStringLiteral("ECustoPrincipal"), QStringLiteral("Leia com Atenção..."), QStringLiteral("ERRO"));
            } else if ((pagador && cfg.principalobrigap) || (recebedor && cfg.PrincipalObrigaR)) {
                return Recusa(QStringLiteral(". Centro de Resultado em Branco !!!") + obrig, QStringLiteral("ECustoPrincipal"));
            }
        }
        // Reconciled is SIM or NÃO.
        if (texto("Conciliado") != u"SIM" && texto("Conciliado") != u"NÃO") define("Conciliado", QStringLiteral("NÃO"));
        // A settlement date needs an amount paid.
        if (real("ValorReal") == 0 && !RecPag.campo(u"DataPagamento").isNull())
            return Recusa(QStringLiteral(", Data Pagamento sem Valor Pago !!! "), QStringLiteral("VALORREAL"));
        // Nothing paid cannot be reconciled.
        if (texto("Conciliado") == u"SIM" && real("ValorReal") == 0) define("Conciliado", QStringLiteral("NÃO"));
        // Issue date defaults to today.
        if (RecPag.campo(u"DataDocumento").isNull()) RecPag.campo(u"DataDocumento").defineData(hoje);
        // A due date in another year is confirmed (not asked in January or December).
        const bool meioDoAno = hoje.month() != 1 && hoje.month() != 12;
        const QDate venc = RecPag.campo(u"DaTaVencimento").comoData();
        // Answering no empties the date, and the test right after it then refuses the save with
        // the focus on the due date. The question is not repeated in a loop; the user corrects the
        // date and saves again.
        if (venc.isValid() && venc.year() != hoje.year() && meioDoAno &&
            !Pergunta(apelidoTexto(QStringLiteral(", O Ano da data de vencimento está diferente do ano atual. Confirma ?"))))
            RecPag.campo(u"DaTaVencimento").defineNulo();
        // Due date.
        if (RecPag.campo(u"DaTaVencimento").isNull())
            return Recusa(QStringLiteral(", Data Vencimento em Branco !!! "), QStringLiteral("DATAVENCIMENTO"));
        // Document, when the settings require it.
        if (texto("Documento").trimmed().isEmpty() &&
            ((pagador && cfg.documentoobrigatoriop) || (recebedor && cfg.DocumentoObrigatorioR)))
            return Recusa(QStringLiteral(", Documento em Branco !!!") + obrig, QStringLiteral("Documento"));
        // Expected amount.
        if (!(Dinheiro::deDouble(real("ValorPrevisto")) > Dinheiro()))
            return Recusa(QStringLiteral(", Valor Previsto Menor ou Igual a 0 !!! "), QStringLiteral("VALORPREVISTO"));
        // Reconciling settles today.
        if (texto("Conciliado") == u"SIM" && RecPag.campo(u"DataPagamento").isNull())
            RecPag.campo(u"DataPagamento").defineData(hoje);
        // A settlement in another year is confirmed.
        QDate pag = RecPag.campo(u"DataPagamento").comoData();
        // Answering no empties the payment date. If an amount was paid, the later test for a
        // payment without a date then stops the save on that field.
        if (pag.isValid() && pag.year() != hoje.year() && meioDoAno &&
            !Pergunta(apelidoTexto(QStringLiteral(", O Ano da data do Pagamento está diferente do ano atual. Confirma ?"))))
            RecPag.campo(u"DataPagamento").defineNulo();
        // A settlement after today is confirmed.
        pag = RecPag.campo(u"DataPagamento").comoData();
        if (pag.isValid() && pag > hoje &&
            Mensagem(apelidoTexto(QStringLiteral(", a Data do Pagamento está maior que a data de hoje, isto está correto ?")),
                     QStringLiteral("Alerta"), QStringLiteral("?")) != u"SIM") {
            tela().focaCampo(QStringLiteral("DATAPAGAMENTO"));
            return false;
        }
        // An amount paid needs a settlement date.
        if (real("ValorReal") != 0 && RecPag.campo(u"DataPagamento").isNull())
            return Recusa(QStringLiteral(", Valor Pago sem Data Pagamento !!! "), QStringLiteral("DATAPAGAMENTO"));
        // No negative amounts.
        if (real("ValorReal") < 0)
            return Recusa(QStringLiteral(", Valores Negativos não são Permitidos !!! "), QStringLiteral("VALORREAL"));
        // Counterpart.
        if (!doc) {
            const QString nome = texto("Cliente").trimmed();
            const QString empresa = texto("Empresa");
            // A distributor may go without a name even where the settings require one; a name that
            // is filled in is still looked up.
            const bool distribuidor = texto("TipoLancamento") == u"DISTRIBUIDOR";
            auto existe = [&](const char* tabela, const char* coluna) {
                return Existe(QStringLiteral("select recno from ") + QString::fromUtf8(tabela) + QStringLiteral(" where ") +
                              QString::fromUtf8(coluna) + u'=' + Aspas(nome) + QStringLiteral(" limit 0,1"));
            };
            // The staff member's company, offered for a new entry.
            auto empresaDoFuncionario = [&] {
                // The company is offered only on a new entry, with the company column in view, and
                // when the two names differ in more than upper and lower case. If the name is not
                // found the text is empty and nothing is asked.
                const QString dele = ValorSql(QStringLiteral("select empresa from vendedor where Nome=") + Aspas(nome) + QStringLiteral(" limit 0,1"));
                if (novo && tela().colunaVisivel(QStringLiteral("Empresa")) && !dele.isEmpty() && dele.toUpper() != empresa.toUpper() &&
                    Pergunta(apelidoTexto(QStringLiteral(" a Empresa [") + empresa + QStringLiteral("] está diferente do que a do Funcionário(a) [") +
                                          dele + QStringLiteral("] Deseja que eu corrija isso ?"))))
                    define("Empresa", dele);
            };
            if (tipoAtual == u"5" || tipoAtual == u"6") {
                if (nome.isEmpty()) return Recusa(QStringLiteral(", Nome do Funcionário em Branco !!! "), QStringLiteral("DbgRecPag"));
                if (existe("vendedor", "Nome")) {
                    empresaDoFuncionario();
                } else if (!existe("revenda", "fantasia") && TemDireito(QStringLiteral("VendedorIncluir"))) {
                    if (Pergunta(apelidoTexto(QStringLiteral(" Funcionário(a) ( ") + nome + QStringLiteral(" ) não Encontrado(a). Deseja Criar ?"))))
                        AbreRegistro(QStringLiteral("TCadastroVendedor"), QStringLiteral("EditarFuncionario"), {nome, empresa});
                    else if (!existe("vendedor", "Nome"))
                        return Recusa(QStringLiteral(", Funcionário não Cadastrado, use F3 para Pesquisar Funcionários. "), QStringLiteral("Cliente"));
                }
            } else if (pagador && (cfg.clienteobrigatoriop || !nome.isEmpty())) {
                if (nome.isEmpty() && !distribuidor)
                    return Recusa(QStringLiteral(", Nome do Fornecedor em Branco !!!") + obrig, QStringLiteral("Cliente"));
                // A payable may name an indicator, a supplier, a staff member or a reseller. The
                // offer to register a supplier comes only when the name is in none of the four and
                // the user has the right.
                if (!nome.isEmpty() && !existe("Indica", "indicacao") && !existe("fornec", "fantasia")) {
                    if (existe("vendedor", "Nome")) {
                        empresaDoFuncionario();
                    } else if (!existe("revenda", "fantasia") && TemDireito(QStringLiteral("AeiIncluirFornec")) &&
                               Pergunta(apelidoTexto(QStringLiteral(" Fornecedor ( ") + nome + QStringLiteral(" ) não Encontrado. Deseja Criar ?")))) {
                        AbreRegistro(QStringLiteral("TCadastroFornecedor"), QStringLiteral("EditarFornecedor"), {empresa, nome});
                    }
                    // All four registers are searched again, since the form opened above may have
                    // added the supplier or may have been closed without saving.
                    if (!existe("fornec", "fantasia") && !existe("Indica", "indicacao") && !existe("revenda", "fantasia") &&
                        !existe("vendedor", "Nome"))
                        return Recusa(QStringLiteral(", Fornecedor / Funcionário / Indicador / Revenda não Cadastrado, use F3/F4/F5 para Pesquisar. "),
                                      QStringLiteral("Cliente"));
                }
            } else if ((tipoAtual == u"2" || tipoAtual == u"4" || tipoAtual == u"8") && (cfg.ClienteObrigatorioR || !nome.isEmpty())) {
                if (nome.isEmpty() && !distribuidor)
                    return Recusa(QStringLiteral(", Nome do Cliente em Branco !!!") + obrig, QStringLiteral("Cliente"));
                if (!nome.isEmpty() && !existe("vendedor", "Nome") && !existe("revenda", "fantasia") && !existe("cliente", "fantasia")) {
                    if (TemDireito(QStringLiteral("AeiIncluirCliente")) &&
                        Pergunta(apelidoTexto(QStringLiteral(" Cliente ( ") + nome + QStringLiteral(" ) não Encontrado. Deseja Criar ?")))) {
                        // The screen is minimised while the customer form is in use and restored
                        // right after it, before the result is checked, so that a refusal finds it
                        // open again.
                        tela().minimiza(true);
                        AbreRegistro(QStringLiteral("TCadastroCliente"), QStringLiteral("EditarCliente"), {nome, empresa});
                        tela().minimiza(false);
                        if (!existe("cliente", "fantasia"))
                            return Recusa(QStringLiteral("Cliente [") + nome + QStringLiteral("] não Cadastrado, Operacao Abortada !!!"),
                                          QStringLiteral("Cliente"), QStringLiteral("Atenção"), QStringLiteral("OK"), false);
                    }
                    // Only the customer register is searched here, because the name was already
                    // found missing among staff and resellers.
                    if (!existe("cliente", "fantasia"))
                        return Recusa(QStringLiteral(", Cliente [") + nome +
                                          QStringLiteral("] não Cadastrado, use F3 para Pesquisar Clientes. você pode definir em [Utilitários + Config] se esse campo deve continuar sendo obrigatório."),
                                      QStringLiteral("Cliente"));
                }
            }
        }
        // The company must be one the user sees.
        const QString empresa = texto("Empresa").trimmed();
        // The typed name is raised to upper case before the search, so EmpresaVisivel must hold
        // its names in upper case. A blank company is not tested here.
        if (!empresa.isEmpty() && Variaveis && !Variaveis->EmpresaVisivel.contains(empresa.toUpper()))
            return Recusa(QStringLiteral(", nome da empresa não cadastrado na tabela de grupo de empresas !!! "), QStringLiteral("Empresa"));
        // Value difference.
        const Dinheiro previsto = Dinheiro::deDouble(real("ValorPrevisto")), pago = Dinheiro::deDouble(real("ValorReal"));
        // Asked only for an amount paid that differs from the expected one and was touched in this
        // edit; saving an old difference again for another reason stays quiet. "DOC" entries are
        // left out because their two amounts are made equal on writing, and DiferencaEmCurso keeps
        // the difference operation from asking about itself.
        if (pago != Dinheiro() && !tela().diferencaVisivel() && !DiferencaEmCurso && !doc && pago != previsto &&
            (texto("ValorPrevisto") != ValorPrevistoAntes || texto("ValorReal") != ValorRealAntes)) {
            // The size of the difference without its sign: 100 expected with 90 paid and 90
            // expected with 100 paid both show 10,00.
            const Dinheiro d = previsto > pago ? previsto - pago : pago - previsto;
            const QString moeda = FormProceda->Moeda;
            bool lanca = cfg.ObrigatorioLancarDiferenca;
            if (!lanca) {
                lanca = Pergunta(apelidoTexto(QStringLiteral(", Existe uma diferença de ( ") + d.texto(2) + QStringLiteral(" ) entre o valor ( ") +
                                              moeda + QStringLiteral(" previsto ) e ( ") + moeda +
                                              QStringLiteral(" pago ). Deseja lançar esta diferença  para outra conta ?")));
                // A declined difference is recorded as "D" in Anexado. AlternaMarca uses the same
                // field for its own mark and gives this value back when the mark is removed.
                if (!lanca) define("Anexado", QStringLiteral("D"));
            }
            if (lanca) {
                // The save stops here and the difference screen takes over. The entry stays in
                // edit, not yet written.
                tela().abreDiferenca(moeda + u' ' + d.texto(2));
                return false;
            }
        }
    }

    // Repeated boleto number.
    const QString tipo = texto("Tipo");
    if ((tipo == u"2" || tipo == u"4") && ConfigAtiva(QStringLiteral("recebermensagemexisteboleto")) &&
        !texto("NumeroDocumento").trimmed().isEmpty()) {
        const QString outro = ValorSql(QStringLiteral("select recno from recpag where numerodocumento=") + Aspas(texto("NumeroDocumento")) +
                                       QStringLiteral(" and clienteconta=") + Aspas(texto("ClienteConta")) + QStringLiteral(" limit 0,1"));
        // The search may find the entry itself when it is being changed, and that is no
        // repetition. An accepted duplicate is logged with the number of the other entry.
        if (!outro.isEmpty() && outro != RecPag.campo(u"Recno").comoTextoSql()) {
            if (!Pergunta(apelidoTexto(QStringLiteral(", ") + tela().rotuloDocumento() + QStringLiteral(" já existe no registro [") + outro +
                                       QStringLiteral("] deseja duplicar ?")))) {
                tela().focaCampo(QStringLiteral("ECheque"));
                return false;
            }
            RegistraLog(QStringLiteral("Duplicação Autorizada"),
                        QStringLiteral("Número de Documento:") + texto("NumeroDocumento") +
                            QStringLiteral(", foi autorizado pelo operador duplicação com o documento registro número:") + outro);
        }
    }
    // New entry.
    if (novo) {
        // Taken before the payment form's fee is deducted, so the original amount remains known.
        // With 100,00 expected and a fee of 3 %, ValorOriginal keeps 100,00 and ValorPrevisto
        // becomes 97,00.
        define("ValorOriginal", real("ValorPrevisto"));
        // Copied before the weekend adjustment below, so it keeps the due date as typed even when
        // the due date itself moves to Monday.
        RecPag.campo(u"DataCompetencia").defineData(RecPag.campo(u"DaTaVencimento").comoData());
        if (tipo == u"2") {
            const double adm = TextoParaFloat(ValorSql(QStringLiteral("select Administracao from formapag where Descricao=") +
                                                       Aspas(texto("FormaPagamento")) + QStringLiteral(" limit 0,1")).replace(u'.', u','));
            // Offered only on a new entry of type 2 whose payment form has a fee above zero, so
            // changing an entry later does not deduct the fee a second time.
            if (adm > 0 && Pergunta(apelidoTexto(QStringLiteral(", Deseja abater o percentual de Administração da Forma de Pagamento ?")))) {
                const Dinheiro v = Dinheiro::deDouble(real("ValorPrevisto"));
                define("ValorPrevisto", (v - v.percentual(Decimal10::deDouble(adm), Dinheiro::Casas)).paraDouble());
            }
        }
    }
    // Due date off the weekend.
    if (cfg.mudadiautil) {
        QDate venc = RecPag.campo(u"DaTaVencimento").comoData();
        // Qt counts Monday as 1, so 7 is Sunday and 6 is Saturday. Sunday moves one day and
        // Saturday two, both to Monday. The new date is stored in venc as well, so the Saturday
        // test sees the moved day.
        if (venc.isValid() && venc.dayOfWeek() == 7 &&
            Pergunta(apelidoTexto(QStringLiteral(", A data de Vencimento ficou definida para um Domingo. Gostaria que eu mudasse para a Segunda ? Se não quiser que volte a perguntar defina na Configuração !!!"))))
            RecPag.campo(u"DaTaVencimento").defineData(venc = venc.addDays(1));
        if (venc.isValid() && venc.dayOfWeek() == 6 &&
            Pergunta(apelidoTexto(QStringLiteral(", A data de Vencimento ficou definida para um Sábado. Gostaria que eu mudasse para a Segunda ? Se não quiser que volte a perguntar defina na Configuração !!!"))))
            RecPag.campo(u"DaTaVencimento").defineData(venc.addDays(2));
    }
    // Settlement transition.
    define("Tipo", Contas::TipoAoGravar(texto("Tipo"), Dinheiro::deDouble(real("ValorReal"))));
    // Retroactive log.
    const QDate pag = RecPag.campo(u"DataPagamento").comoData();
    // Logged for any user once the payment is more than ten days old, even when the right or a
    // supervisor allowed it above.
    if (pag.isValid() && pag.daysTo(hoje) > 10)
        RegistraLog(QStringLiteral("Retroativo"),
                    QStringLiteral("Documento=") + texto("Documento") + QStringLiteral(" Histórico ") + texto("Historico") +
                        QStringLiteral(" Data atual:") + DataAtual + QStringLiteral(" Pagamento:") + texto("DataPagamento") +
                        QStringLiteral(" Valor:") + DuasCasas(real("ValorPrevisto")) + QStringLiteral(" Conta:") + texto("ClienteConta"));
    return true;
}

// Writes a validated entry. Apportionment rules and numbers are gathered first, then everything
// that belongs together goes into one transaction, and only after it come messages, log and
// reread. On failure the edit is not cancelled, so the user can try again with what was typed.
bool TCprArquivos::EscreveLancamento(bool novo) {
    Conexao& rede = Rede();
    const QString apelido = UsuarioLogado;
    PlanoGravacao plano;

    // An apportioned entry: its old shares go in the unit below; without
    // rules for its account any more, the entry is released.
    const QString auxAntigo = texto("DocumentoAuxiliar");
    // Looks at one rule of the account. If it names no company, the rules serve every company; if
    // it does, there must be one for the company of this entry. A failed read counts as having no
    // rule.
    const bool temRegra = [&] {
        const QString sec = texto("CustoSecundario");
        Consulta q(&rede);
        if (!AbreSql(q, rede, QStringLiteral("select empresarateio from rateio where secundario=") + Aspas(sec) + QStringLiteral(" limit 0,1")) ||
            !q.ativo() || q.vazio())
            return false;
        if (q.campo(u"empresarateio").comoTexto().trimmed().isEmpty()) return true;
        return Existe(QStringLiteral("select recno from rateio where secundario=") + Aspas(sec) + QStringLiteral(" and empresarateio=") +
                      Aspas(texto("Empresa")) + QStringLiteral(" limit 0,1"));
    }();
    if (!novo && Estado.RateioAtivo && auxAntigo.startsWith(u"RTA")) {
        plano.apagaCotasAntigas = true;
        plano.codigoAntigo = auxAntigo;
        if (!temRegra) {
            define("DocumentoAuxiliar", QString());
            define("TipoLancamento", QStringLiteral("NORMAL"));
        }
    }
    if (novo) {
        // A new entry carries its operator and time in the inserted row itself. A changed one gets
        // them from a separate update inside the transaction.
        define("Operador", apelido);
        RecPag.campo(u"DataHoraAtualizado").define(DataHoraAtual);
    }

    // The apportionment of the saved entry: its rules are read and its number
    // drawn before the unit, so that the counter row is not held by it.
    if (Estado.RateioAtivo && texto("TipoLancamento") != u"DISTRIBUIDO") {
        // An entry that was apportioned before keeps its code, so its new shares take the place of
        // the old ones under the same link.
        plano.codigo = texto("DocumentoAuxiliar");
        const QString sec = texto("CustoSecundario");
        Consulta q(&rede);
        if (temRegra && AbreSql(q, rede, QStringLiteral("select * from rateio where secundario=") + Aspas(sec) + QStringLiteral(" order by recno")) &&
            q.ativo() && !q.vazio()) {
            plano.rateia = true;
            q.primeiro();
            const bool porEmpresa = !q.campo(u"empresarateio").comoTexto().trimmed().isEmpty();
            for (; !q.eof(); q.proximo()) {
                plano.regras.push_back({q.campo(u"Empresa").comoTexto(), q.campo(u"principalratiar").comoTexto(),
                                        q.campo(u"secundarioratiar").comoTexto(), q.campo(u"Percentual").comoReal()});
                if (!porEmpresa || q.campo(u"empresarateio").comoTexto() == texto("Empresa")) ++plano.total;
            }
        }
        // A number is drawn only for an entry that is apportioned now and has
        // none yet: every other save left a gap in the sequence.
        if (plano.rateia && plano.codigo.trimmed().isEmpty())
            plano.codigo = ProximoNumero(QString(), QStringLiteral("RTA"), QStringLiteral("recpag"));
    }
    const bool doc = texto("DocumentoAuxiliar").startsWith(u"DOC");

    // For a new entry this holds no usable number yet; the insertion below replaces it, and the
    // later statements and the return to the row depend on that number.
    QString recno = RecPag.campo(u"Recno").comoTextoSql();
    QString falha;
    {
        Transacao t(rede);
        // Each step runs only if the ones before it succeeded, and the end of the block confirms
        // or undoes them all together. A new step must keep to this pattern, or it would run on a
        // transaction already lost.
        bool ok = t.iniciada();
        if (ok && novo) {
            recno = InsereRegistro(RecPag, QStringLiteral("recpag"), false);
            // An empty number or "0" means the row was not created. Going on would tie shares and
            // marks to an entry that does not exist.
            ok = !recno.isEmpty() && recno != u"0";
            if (!ok) falha = rede.erro().mensagem;
        } else if (ok) {
            // With a starting copy only the changed columns are written. Without one a null goes
            // in its place, and there is nothing to compare with.
            ok = GravaAlteracoes(RecPag, QStringLiteral("recpag"), recno, inicio_.isEmpty() ? nullptr : &inicio_) &&
                 ExecutaSql(QStringLiteral("update recpag set operador=") + Aspas(apelido) + QStringLiteral(" ,datahoraatualizado=") +
                                DataHoraSql(DataHoraAtual) + QStringLiteral(" where recno=") + Aspas(recno),
                            &rede, false);
        }
        // Both entries of a transfer carry the paid value.
        if (ok && doc) {
            // The update goes by the shared code and so reaches the entry itself as well; it has
            // to follow the entry's own write, or that would bring the old amounts back. With 100
            // expected and 80 paid, both rows end with 80 in both columns.
            const QString v = FloatSql(real("ValorReal"));
            ok = ExecutaSql(QStringLiteral("update recpag set valorreal=") + v + QStringLiteral(",valorprevisto=") + v +
                                QStringLiteral(" where documentoauxiliar=") + Aspas(texto("DocumentoAuxiliar")),
                            &rede, false);
        }
        // The distributor carries the same code as its shares, so the kind is part of the
        // condition; by the code alone the entry being saved would go too.
        if (ok && plano.apagaCotasAntigas)
            ok = ExecutaSql(QStringLiteral("delete from recpag where documentoauxiliar=") + Aspas(plano.codigoAntigo) +
                                QStringLiteral(" and tipolancamento=") + Aspas(QStringLiteral("distribuido")),
                            &rede, false);
        if (ok && plano.rateia) {
            const QString tipo = texto("Tipo");
            // Shares are created as settled whatever the state of the entry: one of type 1 or 3
            // gives shares of type 3, 2 or 4 gives 4, and 5 or 6 gives 6.
            const QString tipoCota = (tipo == u"1" || tipo == u"3")   ? QStringLiteral("3")
                                     : (tipo == u"2" || tipo == u"4") ? QStringLiteral("4")
                                     : (tipo == u"5" || tipo == u"6") ? QStringLiteral("6")
                                                                      : QString();
            const QString numeros = SoNumeros(texto("Documento"));
            // Clears shares that may exist under other keys: a document made of "RT-" and the
            // digits of the entry's document, or "RT-" and the entry number filled to thirteen
            // digits, so entry 42 is sought as "RT-0000000000042" plus any ending. Shares under
            // the code go only if the entry already had a code, since a number just drawn has
            // none.
            ok = ExecutaSql(QStringLiteral("delete from recpag where documento=") + Aspas(QStringLiteral("RT-") + numeros), &rede, false) &&
                 ExecutaSql(QStringLiteral("delete from recpag where documento like ") +
                                Aspas(QStringLiteral("RT-") + ZerosEsquerda(recno.toLongLong(), 13) + u'%'),
                            &rede, false) &&
                 (auxAntigo.isEmpty() ||
                  ExecutaSql(QStringLiteral("delete from recpag where documentoauxiliar=") + Aspas(plano.codigo) +
                                 QStringLiteral(" and tipolancamento=") + Aspas(QStringLiteral("distribuido")),
                             &rede, false));
            const Dinheiro previsto = Dinheiro::deDouble(real("ValorPrevisto")), pago = Dinheiro::deDouble(real("ValorReal"));
            // Goes into each share twice, as its due date and as its payment date.
            const QString venc = DataSql(texto("DaTaVencimento"));
            int s = 1;
            for (const auto& r : plano.regras) {
                if (!ok) break;
                const Decimal10 pct = Decimal10::deDouble(r.percentual);
                const Dinheiro cotaPrevista = previsto.percentual(pct, Dinheiro::Casas);
                Dinheiro cotaPaga = pago.percentual(pct, Dinheiro::Casas);
                // Shares are written as paid even when the entry is still open, so a paid share of
                // zero takes the expected one. At 25 % of 200 expected, nothing paid gives 50 and
                // 50, while 180 paid gives 50 expected and 45 paid.
                if (cotaPaga == Dinheiro()) cotaPaga = cotaPrevista;
                // Each share is stored as reconciled and DISTRIBUIDO, with the code in
                // documentoauxiliar. That code is what later replaces the shares, deletes them
                // with the distributor and keeps them from being changed alone.
                ok = ExecutaSql(
                    QStringLiteral("insert into recpag (Empresa,cliente,Documento,DataDocumento,DataVencimento,ValorPrevisto,DataPagamento,"
                                   "ValorReal,Conciliado,Tipo,CustoSecundario,CustoPrincipal,FormaPagamento,operador,datahoraatualizado,"
                                   "ClienteConta,TipoLancamento,NumeroDocumento,documentoauxiliar,Historico)  VALUES (") +
                        Aspas(r.empresa) + u',' + Aspas(texto("Cliente")) + u',' + Aspas(Contas::DocumentoCota(plano.codigo, s, plano.total)) +
                        u',' + DataSql(DataAtual) + u',' + venc + u',' + cotaPrevista.textoSql() + u',' + venc + u',' +
                        cotaPaga.textoSql() + u',' + Aspas(QStringLiteral("SIM")) + u',' + Aspas(tipoCota) + u',' + Aspas(r.secundario) +
                        u',' + Aspas(r.principal) + u',' + Aspas(texto("FormaPagamento")) + u',' + Aspas(QStringLiteral("Ventro")) + u',' +
                        DataHoraSql(DataHoraAtual) + u',' + Aspas(texto("ClienteConta")) + u',' + Aspas(QStringLiteral("DISTRIBUIDO")) +
                        u',' + Aspas(texto("NumeroDocumento")) + u',' + Aspas(plano.codigo) + u',' + Aspas(texto("Historico")) + u')',
                    &rede, false);
                ++s;
            }
            // The entry becomes the distributor only after all its shares are in. This goes
            // straight to the table, so the row on screen shows it only after the reread below.
            if (ok)
                ok = ExecutaSql(QStringLiteral("update recpag set tipolancamento='DISTRIBUIDOR',operador=") + Aspas(apelido) +
                                    QStringLiteral(",DocumentoAuxiliar=") + Aspas(plano.codigo) + QStringLiteral(",DataHoraAtualizado=") +
                                    DataHoraSql(DataHoraAtual) + QStringLiteral(" where recno=") + Aspas(recno),
                                &rede, false);
        }
        // What an operation writes with the entry (a difference posting) stands or falls with it.
        for (const QString& sql : std::as_const(EscritasAdicionais)) {
            if (!ok) break;
            ok = ExecutaSql(sql, &rede, false);
        }
        // The confirmation can fail as well, and its result goes into ok, so a failure there is
        // reported like any other.
        if (ok) ok = t.confirma();
        else t.desfaz();
        if (!ok) {
            if (falha.isEmpty()) falha = rede.erro().mensagem;
            // The unit is over: the message and its log row come after it.
            Mensagem(apelidoTexto(QStringLiteral(", não foi possível gravar o lançamento, nada foi gravado, verifique e grave novamente !!! ")),
                     QStringLiteral("Atenção"), QStringLiteral("ERRO"));
            RegistraLog(QStringLiteral("Gravação Financeiro"),
                        QStringLiteral("Falha ao gravar Documento=") + texto("Documento") + QStringLiteral(" Cli/For=") + texto("Cliente") +
                            CRLF + falha);
            return false;
        }
    }
    // Only inclusions are logged here, after the transaction has been confirmed, so the log holds
    // no entry that was undone.
    if (novo) {
        QString detalhe = QStringLiteral("Cli/For=") + texto("Cliente") + CRLF + QStringLiteral("Documento=") + texto("Documento") + CRLF +
                          QStringLiteral("Vencimento=") + texto("DaTaVencimento") + CRLF + QStringLiteral("Valor Previsto=") +
                          DuasCasas(real("ValorPrevisto"));
        if (real("ValorReal") > 0)
            detalhe += CRLF + QStringLiteral("Pagamento=") + texto("DataPagamento") + CRLF + QStringLiteral("Valor Real=") + DuasCasas(real("ValorReal"));
        detalhe += CRLF + QStringLiteral("Histórico ") + texto("Historico");
        RegistraLog(QStringLiteral("Inclusão de Financeiro"), detalhe);
        ++Estado.QuantidadeEventos;
    }

    // The row is written: the dataset's own post is not needed.  The list is
    // read again and put back on the entry.
    Estado.LancamentoGravado = true;
    // The saved entry stays listed even when it no longer fits the type.
    if (!RefreshAutomatico) Estado.CondicaoFiltro += QStringLiteral(" or recpag.recno=") + Aspas(recno);
    {
        // The pending edit is dropped, not posted, because the SQL above has already stored it.
        // The events are paused so that the cancel sets nothing else in motion.
        EventosSuspensos pausa(RecPag);
        RecPag.cancela();
    }
    LimparAntes();
    // Without a type the current query is simply read again. With one, the list is rebuilt so that
    // the entry number added to the filter, the count and the total take effect.
    if (Estado.CondicaoTipo.isEmpty()) RecPag.atualiza();
    else AbrirContas(Estado.OrdemAtual);
    posicionaEm(recno);
    tela().mostraStatus(1, QStringLiteral("Gravado"));
    tela().atualizaTitulo();
    RecPagAfterScroll();
    return true;
}

// ---- delete --------------------------------------------------------------------------------------------------

bool TCprArquivos::Excluir() {
    // Deletes the current entry together with what hangs on it. Rights, links and confirmations
    // come first, then one transaction removes the partner, stores a copy, and removes the row and
    // its shares. Any refusal before that leaves the data as it was.
    if (!RecPag.ativo() || RecPag.vazio() || !tela().botaoUsavel(QStringLiteral("BtExcluir"))) return false;
    // Unsaved changes are given up first, so the tests, the stored copy and the search for the
    // partner work with the values as they were before the edit.
    if (RecPag.estado() != EstadoConsulta::Navegacao) Cancelar();
    const bool conciliado = texto("Conciliado") == u"SIM";
    const QString aux = texto("DocumentoAuxiliar");
    if (conciliado && !TemDireito(QStringLiteral("CprExcluirConciliado")))
        return Recusa(QStringLiteral("Você não tem direito a excluir lançamentos conciliados !!!"), QStringLiteral("DbgRecPag"),
                      QStringLiteral("Atenção"), QStringLiteral("OK"), false);
    // A share cannot go while its distributor exists, or the parts would no longer add up to it. A
    // share whose distributor is already gone can be deleted.
    if (texto("TipoLancamento") == u"DISTRIBUIDO" && !aux.trimmed().isEmpty() &&
        Existe(QStringLiteral("select recno from recpag where documentoauxiliar=") + Aspas(aux) +
               QStringLiteral(" and tipolancamento='DISTRIBUIDOR' limit 0,1")))
        return Recusa(QStringLiteral(" não é possível excluir um lançamento (Distribuído) pois existe um (DISTRIBUIDOR) associado, será necessário desfazer o rateio !!!"),
                      QStringLiteral("DbgRecPag"));
    if (ConfigGlobal.confirmaexclusao && !Pergunta(apelidoTexto(QStringLiteral(", Deseja excluir este registro ?")))) return false;

    // The delete guard (before the row goes).
    QString nomeTipo, chave;
    for (const auto& t : TiposExclusao)
        if (Estado.TipoAtual == QLatin1String(t.tipo)) {
            nomeTipo = QString::fromUtf8(t.nome);
            chave = QString::fromUtf8(t.chave);
        }
    QString apagaParceiro;
    if (aux.startsWith(u"DOC")) {
        const QString tipoParceiro = texto("Tipo") == u"3" ? QStringLiteral("4") : QStringLiteral("3");
        const bool parceiroConciliado = ValorSql(QStringLiteral("select conciliado from recpag where documentoauxiliar=") + Aspas(aux) +
                                                 QStringLiteral(" and tipo=") + Aspas(tipoParceiro) + QStringLiteral(" limit 0,1")) == u"SIM";
        const bool podeDoc = TemDireito(QStringLiteral("cprdocexcluir"));
        // Without the special right, one reconciled side is enough to stop the deletion. The two
        // tests differ only in the message, which says which side is reconciled.
        if (!parceiroConciliado && conciliado && !podeDoc)
            return Recusa(QStringLiteral(", este documento está conciliado e você não tem direito a excluir DOC conciliado, não poderá ser feita essa exclusão !!!"),
                          QStringLiteral("DbgRecPag"), QStringLiteral("Atenção"), QStringLiteral("Erro"));
        if (parceiroConciliado && !podeDoc)
            return Recusa(QStringLiteral(", o documento associado a esse doc está conciliado e você não tem direito a excluir DOC conciliado, não poderá ser feita essa exclusão !!!"),
                          QStringLiteral("DbgRecPag"), QStringLiteral("Atenção"), QStringLiteral("Erro"));
        if (!Pergunta(apelidoTexto(QStringLiteral(", será tambem excluído o documento associado a este doc confirma ?")))) return false;
        // The partner is found by more than the shared code: the opposite type, the same issue
        // date and the same expected amount must match as well. The statement is only prepared
        // here and runs inside the transaction.
        apagaParceiro = QStringLiteral("delete from recpag where documentoauxiliar=") + Aspas(aux) + QStringLiteral(" and tipo=") +
                        Aspas(tipoParceiro) + QStringLiteral(" and datadocumento=") + DataSql(texto("DataDocumento")) +
                        QStringLiteral(" and valorprevisto=") + Aspas(FloatSql(real("ValorPrevisto")));
    }
    QString detalhe = QStringLiteral("Cli/For=") + texto("Cliente") + CRLF + QStringLiteral("Documento=") + texto("Documento") + CRLF +
                      QStringLiteral("Vencimento=") + texto("DaTaVencimento") + CRLF + QStringLiteral("Valor Previsto=") + DuasCasas(real("ValorPrevisto"));
    if (real("ValorReal") > 0)
        detalhe += CRLF + QStringLiteral("Pagamento=") + texto("DataPagamento") + CRLF + QStringLiteral("Valor Real=") + DuasCasas(real("ValorReal"));
    detalhe += CRLF + QStringLiteral("Histórico ") + texto("Historico");
    // With this setting on, a supervisor must release the deletion. A reconciled entry asks for
    // its own right; the others ask for the one of their list type.
    if (ConfigGlobal.confirmaexclusaocomsenha) {
        const QString liberacao = nomeTipo + QStringLiteral("  Cli/For=") + texto("Cliente") + QStringLiteral("  Documento=") + texto("Documento") +
                                  QStringLiteral(" Vencimento=") + texto("DaTaVencimento") + QStringLiteral(" Valor Previsto=") +
                                  DuasCasas(real("ValorPrevisto")) + QStringLiteral(" Histórico ") + texto("Historico");
        if (!LiberacaoSupervisor(QStringLiteral("Exclusão de Financeiro"), conciliado ? QStringLiteral("CprExcluirConciliado") : chave,
                                 liberacao, QString(), 0, Variaveis ? Variaveis->CorSolida : 0, true))
            return false;
    }

    const QString recno = RecPag.campo(u"Recno").comoTextoSql();
    // An empty date goes in as null, without quotes, because an empty text is not a date for the
    // database.
    auto dataSem = [&](const char* c) {
        const QString d = texto(c);
        return d.trimmed().isEmpty() ? QStringLiteral("null") : Aspas(DataSqlSemAspas(d));
    };
    // Prepared while the entry is still the current row. It keeps a copy of the entry in recpageco
    // with who deleted it, when, and the status "E".
    const QString arquivo =
        QStringLiteral("insert into recpageco (documento,Empresa,Tipo,CustoSecundario,CustoPrincipal,Historico,FormaPagamento,Cliente,"
                       "DaTaVencimento,DataPagamento,DataCompetencia,DataDocumento,ValorPrevisto,ValorReal,ValorOriginal,ClienteConta,"
                       "NumeroDocumento,TipoLancamento,Conciliado,Anexado,DataHoraAtualizado,Operador,nf,DocumentoAuxiliar,numeroprotocolo,"
                       "quem,quando,status)  values  (") +
        Aspas(texto("Documento")) + u',' + Aspas(texto("Empresa")) + u',' + Aspas(texto("Tipo")) + u',' + Aspas(texto("CustoSecundario")) +
        u',' + Aspas(texto("CustoPrincipal")) + u',' + Aspas(texto("Historico")) + u',' + Aspas(texto("FormaPagamento")) + u',' +
        Aspas(texto("Cliente")) + u',' + dataSem("DaTaVencimento") + u',' + dataSem("DataPagamento") + u',' + dataSem("DataCompetencia") +
        u',' + dataSem("DataDocumento") + u',' + Aspas(FloatSql(real("ValorPrevisto"))) + u',' + Aspas(FloatSql(real("ValorReal"))) + u',' +
        Aspas(FloatSql(real("ValorOriginal"))) + u',' + Aspas(texto("ClienteConta")) + u',' + Aspas(texto("NumeroDocumento")) + u',' +
        Aspas(texto("TipoLancamento")) + u',' + Aspas(texto("Conciliado")) + u',' + Aspas(texto("Anexado")) + u',' +
        (texto("DataHoraAtualizado").isEmpty() ? QStringLiteral("null") : Aspas(DataHoraSqlSemAspas(texto("DataHoraAtualizado")))) + u',' +
        Aspas(texto("Operador")) + u',' + Aspas(texto("nf")) + u',' + Aspas(aux) + u',' + Aspas(texto("numeroprotocolo")) + u',' +
        Aspas(UsuarioLogado) + u',' + DataHoraSql(DataHoraAtual) + u',' + Aspas(QStringLiteral("E")) + u')';
    {
        Conexao& rede = Rede();
        Transacao t(rede);
        // Partner, copy, entry, shares: each runs only if the one before it worked, and a failure
        // at any point undoes them all. No entry therefore disappears without its copy.
        bool ok = t.iniciada();
        if (ok && !apagaParceiro.isEmpty()) ok = ExecutaSql(apagaParceiro, &rede, false);
        if (ok) ok = ExecutaSql(arquivo, &rede, false);
        if (ok) ok = ExecutaSql(QStringLiteral("delete from recpag where recno=") + Aspas(recno), &rede, false);
        // The fields can still be read here, because the deletion went straight to the table and
        // the list is not reread until later. Only a distributor takes its shares with it.
        if (ok && texto("TipoLancamento") == u"DISTRIBUIDOR" && aux.startsWith(u"RT"))
            ok = ExecutaSql(QStringLiteral("delete from recpag where documentoauxiliar=") + Aspas(aux) + QStringLiteral(" and tipolancamento=") +
                                QStringLiteral("'DISTRIBUIDO'"),
                            &rede, false);
        if (ok) ok = t.confirma();
        else t.desfaz();
        if (!ok) {
            const QString erro = rede.erro().mensagem;
            Mensagem(apelidoTexto(QStringLiteral(", não foi possível excluir o lançamento, nada foi excluído !!! ")), QStringLiteral("Atenção"),
                     QStringLiteral("ERRO"));
            RegistraLog(QStringLiteral("Exclusão de Financeiro"), QStringLiteral("Falha ao excluir ") + detalhe + CRLF + erro);
            return false;
        }
    }
    // The deletion is logged here only when it did not go through the supervisor's release.
    if (!ConfigGlobal.confirmaexclusaocomsenha) RegistraLog(QStringLiteral("Exclusão de Financeiro"), detalhe);

    // After the delete.
    LimparAntes();
    if (RefreshAutomatico) {
        tela().recarrega();
        return true;
    }
    RecPag.atualiza();
    // The reread does not count the entries again, so the counter is lowered by hand and kept from
    // going below zero. The automatic refresh above leaves this to the reload.
    if (Estado.QuantidadeEventos > 0) --Estado.QuantidadeEventos;
    tela().atualizaTitulo();
    return true;
}

// ---- operations ------------------------------------------------------------------------------------------------

bool TCprArquivos::Conciliar() {
    if (!RecPag.ativo() || RecPag.vazio()) return false;
    // The guard is skipped, so its refusals and its question about altering reconciled entries do
    // not appear. Gravar finds the entry already in edit and does not bring them back.
    if (!IniciaEdicao(false)) return false;
    // Only what is missing is filled in: no payment date becomes today, no amount paid becomes the
    // expected amount. An entry of 300,00 still open ends paid at 300,00 today, while one already
    // settled keeps its date and amount.
    if (!RecPag.campo(u"DataPagamento").isNull()) {
        ValorRealAntes = texto("ValorReal");
        ValorPrevistoAntes = texto("ValorPrevisto");
    } else {
        // The field rules are paused, since setting the date would otherwise be treated like a
        // change made by the user.
        EventosSuspensos pausa(RecPag);
        RecPag.campo(u"DataPagamento").defineData(DataHoje);
    }
    if (real("ValorReal") != 0) {
        ValorRealAntes = texto("ValorReal");
        ValorPrevistoAntes = texto("ValorPrevisto");
    } else {
        EventosSuspensos pausa(RecPag);
        define("ValorReal", real("ValorPrevisto"));
    }
    {
        EventosSuspensos pausa(RecPag);
        define("Conciliado", QStringLiteral("SIM"));
    }
    // The snapshot matches the values just set: no difference question.
    ValorRealAntes = texto("ValorReal");
    ValorPrevistoAntes = texto("ValorPrevisto");
    const bool ok = Gravar();
    tela().focaCampo(QStringLiteral("DbgRecPag"));
    return ok;
}

bool TCprArquivos::Realizar() {
    // Settles the entry with the guard on, unlike Conciliar, and does not mark it as reconciled.
    // An existing date or amount is kept; an amount filled in here equals the expected one and so
    // raises no difference question.
    if (!IniciaEdicao()) return false;
    {
        EventosSuspensos pausa(RecPag);
        if (RecPag.campo(u"DataPagamento").isNull()) RecPag.campo(u"DataPagamento").defineData(DataHoje);
        if (real("ValorReal") == 0) define("ValorReal", real("ValorPrevisto"));
    }
    return Gravar();
}

bool TCprArquivos::EnviaPerdido() {
    if (!RecPag.ativo() || RecPag.vazio()) return false;
    const QDate venc = RecPag.campo(u"DaTaVencimento").comoData();
    // Only an entry due after today gets this extra question. One due today, overdue or without a
    // due date goes straight to the confirmation below.
    if (venc.isValid() && venc > DataHoje &&
        Mensagem(apelidoTexto(QStringLiteral(", não tem sentido enviar para fundos perdidos um recebimento ainda não vencido, verifique com seu supervisor antes de efetuar. Gostaria de enviar mesmo assim ?")),
                 QStringLiteral("Atenção"), QStringLiteral("?")) != u"SIM")
        return false;
    if (!Pergunta(apelidoTexto(QStringLiteral(", deseja enviar este evento para contas não recebidas ( fundos perdido ) ?")))) return false;
    if (!IniciaEdicao(false)) return false;
    {
        // The type is changed with the events paused and then goes through the normal save, so the
        // entry still has to pass ValidaGravacao.
        EventosSuspensos pausa(RecPag);
        define("Tipo", QStringLiteral("8"));
    }
    RegistraLog(QStringLiteral("Fundos Perdidos Envio"),
                QStringLiteral("Cliente=") + texto("Cliente") + QStringLiteral(" Valor=") + DuasCasas(real("ValorPrevisto")));
    return Gravar();
}

bool TCprArquivos::AtivaPerdido() {
    if (!RecPag.ativo() || RecPag.vazio()) return false;
    if (!Pergunta(apelidoTexto(QStringLiteral(", deseja enviar este evento para contas a Receber/Recebida ?")))) return false;
    if (!IniciaEdicao(false)) return false;
    RegistraLog(QStringLiteral("Fundos Perdidos Ativado"),
                QStringLiteral("Cliente=") + texto("Cliente") + QStringLiteral(" Valor=") + DuasCasas(real("ValorPrevisto")));
    {
        EventosSuspensos pausa(RecPag);
        // The way back depends on what was paid: any amount above zero makes it a received entry,
        // type 4, and nothing paid makes it an open one, type 2.
        define("Tipo", Dinheiro::deDouble(real("ValorReal")) > Dinheiro() ? QStringLiteral("4") : QStringLiteral("2"));
    }
    return Gravar();
}

void TCprArquivos::SecundarioEntrada() {
    if (!RecPag.ativo() || RecPag.vazio()) return;
    // This is only a reminder in the status bar; the user can go on without the centre.
    if (texto("CustoPrincipal").isEmpty())
        tela().mostraStatus(4, QStringLiteral("Preencha o Centro de Resultado antes do Plano de Contas !!!"));
    // A history already written is never replaced; the default serves blank ones only.
    if (!texto("Historico").isEmpty()) return;
    const QString& t = Estado.TipoAtual;
    const QString padrao = (t == u"1" || t == u"3")   ? Padroes.HistoricoP
                           : (t == u"2" || t == u"4") ? Padroes.HistoricoR
                           : (t == u"5" || t == u"6") ? Padroes.HistoricoC
                                                      : QString();
    // The entry is opened for change only when there is a default to write, so merely entering the
    // field does not start an edit in types without one, such as 8.
    if (padrao.isEmpty() || !IniciaEdicao()) return;
    QString historico = padrao;
    // The same two special words as in RecPagAfterInsert, resolved with the values the entry has
    // now. It covers the case where the fields were still blank when the row was created.
    if (padrao == u"PRINCIPAL") historico = texto("CustoPrincipal");
    else if (padrao == u"SECUNDARIO") historico = texto("CustoSecundario");
    define("Historico", historico);
}

bool TCprArquivos::EstaMarcado(const QString& recno) const {
    // Marks are kept in a scratch table in Tmp, one row per entry number, so the answer comes from
    // there and not from the anexado column.
    return !BuscaValorAux(TabelaMarca, &FormProceda->Tmp, QStringLiteral("marca"), recno, QStringLiteral("marca")).isEmpty();
}

bool TCprArquivos::AlternaMarca() {
    if (!RecPag.ativo() || RecPag.vazio()) return false;
    const QString recno = RecPag.campo(u"Recno").comoTextoSql();
    // A mark exists in two places, the scratch table and anexado in recpag. They are on different
    // connections and share no transaction, so each step is checked and the order decides what a
    // failure leaves behind.
    if (EstaMarcado(recno)) {
        // Each failure is shown by the executor; the entry then stays marked.
        if (!ExecutaSqlTmpLocal(QStringLiteral("delete from ") + TabelaMarca + QStringLiteral(" where marca=") +
                                Aspas(recno)))
            return false;
        // The mark it held before ("D" of a declined difference) comes back.
        if (!ExecutaSql(QStringLiteral("update recpag set anexado=") + Aspas(anexadoAntes_.value(recno)) +
                        QStringLiteral(" where recno=") + Aspas(recno)))
            return false;
        // Forgotten only after both writes have worked; until then the earlier value may still be
        // needed for another try.
        anexadoAntes_.remove(recno);
    } else {
        // Read from the table and not from the list, whose rows may be older than another
        // workstation's change.
        const QString anterior = ValorSql(QStringLiteral("select anexado from recpag where recno=") + Aspas(recno));
        // A "Z" already there is a mark and not an earlier value, so it is remembered as blank.
        // Otherwise removing the mark would write it straight back.
        anexadoAntes_.insert(recno, anterior == u"Z" ? QString() : anterior);
        // Each failure is shown by the executor; the entry then stays unmarked.
        if (!ExecutaSqlTmpLocal(QStringLiteral("insert into ") + TabelaMarca + QStringLiteral(" (marca) VALUES (") +
                                Aspas(recno) + u')'))
            return false;
        if (!ExecutaSql(QStringLiteral("update recpag set anexado=") + Aspas(QStringLiteral("Z")) +
                        QStringLiteral(" where recno=") + Aspas(recno))) {
            // The mark alone would settle an entry the list does not show
            // marked; when even this delete fails the user saw both failures.
            (void)ExecutaSqlTmpLocal(QStringLiteral("delete from ") + TabelaMarca + QStringLiteral(" where marca=") +
                                     Aspas(recno));
            return false;
        }
    }
    return true;
}

void TCprArquivos::RecPagLotecontaChange(const QString& lote) {
    // The question is put only while SemLote is set. Answering no leaves it set, so the next
    // change of the lot asks again.
    if (!Estado.SemLote) return;
    if (Mensagem(apelidoTexto(QStringLiteral(" deseja alterar todos os lotes em todos os registros filtrados para [") + lote + QStringLiteral("]?")),
                 QStringLiteral("Responda-me"), QStringLiteral("?")) != u"SIM")
        return;
    // Only the entries the user sees: their numbers, never a condition that
    // could reach the whole table when no filter is on.
    QStringList recnos;
    // The numbers are read by row position, without moving the current record, so the scroll event
    // does not run for each one. Only rows loaded in the list are included, at most fifty when
    // that limit is on.
    const int indice = RecPag.indiceCampo(u"Recno");
    for (int i = 0; i < RecPag.totalRegistros(); ++i) {
        const QString r = RecPag.valorNaLinha(i, indice).toString();
        if (!r.isEmpty()) recnos << Aspas(r);
    }
    // An open edit is given up before the rows are changed in the table, so that it cannot be
    // saved later over the new lot.
    if (RecPag.estado() != EstadoConsulta::Navegacao) {
        EventosSuspensos pausa(RecPag);
        RecPag.cancela();
    }
    // A failure is shown by the executor; the list is reread either way, so
    // it shows the lots as they stand.
    if (!recnos.isEmpty())
        (void)ExecutaSql(QStringLiteral("update recpag set loteconta=") + Aspas(lote) +
                         QStringLiteral(",datahoraatualizado=") + DataHoraSql(DataHoraAtual) +
                         QStringLiteral(",operador=") + Aspas(UsuarioLogado) + QStringLiteral(" where recno in (") +
                         recnos.join(u',') + u')');
    Estado.SemLote = false;
    RecPag.atualiza();
}

// ---- distribution ----------------------------------------------------------------------------------------------

TotaisDistribuicao TCprArquivos::CalculaRestanteDistribuir(Dinheiro distribuir) {
    TotaisDistribuicao t;
    // The sum is taken from the scratch table, so it covers the lines already stored and not one
    // still being typed.
    const Dinheiro distribuido = Dinheiro::deDouble(SomaCampo(QStringLiteral("arqdistr"), QStringLiteral("valorprevisto"), QString(),
                                                              QStringLiteral("tmp")));
    t.distribuir = distribuir.texto(2);
    t.distribuido = distribuido.texto(2);
    t.restante = (distribuir - distribuido).texto(2);
    // Compared as text with two decimals, so differences beyond the cents do not block it. With
    // 100,00 to distribute and lines of 60,00 and 30,00, 10,00 remain and the button stays off; it
    // is enabled only when the remainder is used up exactly.
    t.executaHabilitado = t.distribuido == t.distribuir;
    return t;
}

void TCprArquivos::ArqDistrAfterInsert(Consulta& q, Dinheiro restante) {
    EventosSuspensos pausa(q);
    // A new line starts as a copy of the entry being distributed. The custosecundario is not
    // copied: the user picks it, and ArqDistrBeforePost refuses it blank where the settings
    // require it.
    for (const char* c : {"formapagamento", "custoprincipal", "empresa", "clienteconta", "conciliado", "cliente", "documento"})
        q.define(QString::fromUtf8(c), RecPag.campo(QString::fromUtf8(c)).comoTexto());
    q.define(u"tipolancamento", QStringLiteral("DISTRIBUIDO"));
    q.define(u"tipo", Estado.TipoAtual);
    // What is still undistributed is proposed as the value, so accepting the last line unchanged
    // closes the distribution.
    q.campo(u"VALORPREVISTO").defineReal(restante.paraDouble());
    if (!RecPag.campo(u"DataDocumento").isNull()) q.campo(u"DATADOCUMENTO").defineData(RecPag.campo(u"DataDocumento").comoData());
    if (!RecPag.campo(u"DaTaVencimento").isNull()) q.campo(u"DaTaVencimento").defineData(RecPag.campo(u"DaTaVencimento").comoData());
    // If the entry is already paid the line is too, with the same date and the remainder as its
    // paid amount. Otherwise the line stays open.
    if (!RecPag.campo(u"DataPagamento").isNull()) {
        q.campo(u"DataPagamento").defineData(RecPag.campo(u"DataPagamento").comoData());
        q.campo(u"VALORREAL").defineReal(restante.paraDouble());
    }
}

bool TCprArquivos::ArqDistrBeforePost() {
    Consulta& q = ArqDistr;
    const auto& cfg = ConfigGlobal;
    const QString& tp = Estado.TipoAtual;
    const bool pagador = tp == u"1" || tp == u"3", recebedor = tp == u"2" || tp == u"4";
    // Sends the focus to the distribution grid when no control is named, and returns the false of
    // Recusa so that the post can be refused.
    auto recusa = [this](const QString& m, const QString& foco) {
        return Recusa(m, foco.isEmpty() ? QStringLiteral("DbgDistribuir") : foco, QStringLiteral("Atenção"), QStringLiteral("ERRO"));
    };
    q.define(u"empresa", Maiusculo(q.campo(u"empresa").comoTexto()));
    const double pago = q.campo(u"VALORREAL").comoReal(), previsto = q.campo(u"VALORPREVISTO").comoReal();
    // Same rule as for the main entry: a payment date without an amount paid is not accepted.
    if (pago == 0 && !q.campo(u"DataPagamento").isNull()) return recusa(QStringLiteral(" Valor Realizado em Branco !!!"), {});
    if (previsto == 0) return recusa(QStringLiteral(" Valor Previsto zerado !!!"), {});
    if (previsto < 0) return recusa(QStringLiteral(" Valor Previsto não pode ser negativo !!!"), {});
    if (q.campo(u"custoprincipal").comoTexto().isEmpty() && ((pagador && cfg.principalobrigap) || (recebedor && cfg.PrincipalObrigaR)))
        return recusa(QStringLiteral(" Centro de Resultado em Branco você pode definir na Configuração se este campo deve ser Obrigatório !!!"),
                      QStringLiteral("DistribuirPrincipal"));
    if (q.campo(u"custosecundario").comoTexto().isEmpty() && ((pagador && cfg.secundarioobrigap) || (recebedor && cfg.SecundarioObrigaR)))
        return recusa(QStringLiteral(" Plano de Contas em Branco você pode definir na Configuração se este campo deve ser Obrigatório !!!"),
                      QStringLiteral("DistribuirSecundario"));
    // A line with something paid takes the settled type that matches the list, and an open one
    // keeps the list's type. Type 8 stays 8 even when paid.
    q.define(u"tipo", pago > 0 && tp != u"8" ? Contas::TipoQuitado(tp) : tp);
    if (q.campo(u"documento").comoTexto().isEmpty() && ((pagador && cfg.documentoobrigatoriop) || (recebedor && cfg.DocumentoObrigatorioR)))
        return recusa(QStringLiteral(", Documento em Branco !!!"), {});
    if (q.campo(u"DATADOCUMENTO").isNull() && ((pagador && cfg.datadocumentoobrigatoriop) || (recebedor && cfg.DataDocumentoObrigatorioR)))
        return recusa(QStringLiteral(", Data do Documento em Branco !!!"), {});
    // The payment form is looked up even when it is blank and whatever the settings say.
    // ValidaGravacao is less strict and accepts a blank one where it is not required.
    if (!Existe(QStringLiteral("select recno from formapag where descricao=") + Aspas(q.campo(u"formapagamento").comoTexto()) +
                QStringLiteral(" limit 0,1")))
        return recusa(QStringLiteral(", Forma de Pagamento não Cadastrada !!!"), {});
    return true;
}

void TCprArquivos::DefineDataPagamento(Consulta& q, Campo c, const QString& t) {
    const Campo real = q.campo(u"ValorReal");
    // An empty text, or one that starts with a space as an unfilled date mask does, means the
    // payment is withdrawn: the date becomes null and the paid amount zero, so the entry is open
    // again.
    if (t.isEmpty() || t.at(0) == u' ') {
        c.defineNulo();
        real.defineReal(0);
        return;
    }
    // An invalid date, or one that left the field empty, ends here without touching the amount
    // paid.
    if (!DefineDataDigitada(c, t, apelidoTexto(QStringLiteral(", Data Invalida !!!")), LeDataDigitada) ||
        c.isNull())
        return;
    // The first date settles the entry in full: with 250 expected and nothing paid, ValorReal
    // becomes 250. An amount already typed, such as a partial payment, is kept.
    if (real.comoReal() == 0) real.defineReal(q.campo(u"ValorPrevisto").comoReal());
}
