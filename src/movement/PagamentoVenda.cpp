/*
 * Spreads the total of a document over payment rows and posts them to the ledger `recpag` and the
 * cash table `caixa`. PagamentoMostrar loads the header, the partner and the payment forms;
 * SigaPagamentoClick fills the work table `pagartmp` by the rules of the open tab; the person may
 * then edit those rows, and EnviarParaContasClick checks them and writes them in one transaction.
 * Row saves pass through antesGravar and depoisGravar, which apply the row rules. The flag
 * receber_, decided at opening, chooses between customer receipts and supplier payments
 * throughout. A pair of write counters tells whether the rows held in memory still match the
 * table, so it is read again only when they may not.
 */
#include "movement/PagamentoVenda.h"
#include "movement/ListaVazia.h"

#include "common/CreditoCliente.h"
#include "common/Lancamentos.h"
#include "common/PesquisaF3.h"
#include "common/RotinasSql.h"
#include "common/VerificacoesNegocio.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/ConexaoBanco.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "core/Validacoes.h"
#include "platform/db/Conexao.h"
#include "platform/db/Transacao.h"
#include "platform/sys/Apresentador.h"
#include "schema/CarregaConfiguracao.h"

namespace {

const QString kAtencao = QStringLiteral("Atenção");

// The program's own date wins over the computer's clock, which serves only while DataHoje is not
// set.
QDate Hoje() { return DataHoje.isValid() ? DataHoje : QDate::currentDate(); }

// The installation's decimals for the cuts of the plans (at most the 4 money keeps).
int CasasConfiguradas() {
    // Without the main form 2 decimals are used. A configured value is held between 0 and 4: -1
    // gives 0 and 6 gives 4.
    const int c = FormProceda ? int(TextoParaInteiro(FormProceda->Decimais)) : 2;
    return c < 0 ? 0 : (c > 4 ? 4 : c);
}

// A typed amount ("1.234,56"); what is not a number counts as 0.
Dinheiro Valor(const QString& texto) { return Dinheiro::deDouble(TextoParaFloat(texto)); }
Dinheiro Valor(const Campo& c) { return Dinheiro::deDouble(c.comoReal()); }

// The amount as TextoParaFloat would read it back, without thousands points.
QString TextoSimples(Dinheiro v) {
    // The zeros after the comma are dropped one by one, and the comma last: "1234,5000" becomes
    // "1234,5" and "100,0000" becomes "100". The loop ends with the comma, so the zeros of the
    // whole part are kept.
    QString t = v.texto(4).remove(u'.');
    while (t.contains(u',') && (t.endsWith(u'0') || t.endsWith(u','))) {
        const bool virgula = t.endsWith(u',');
        t.chop(1);
        if (virgula) break;
    }
    return t;
}

// value × (1 − fee / 100), kept with the 4 decimals of the ledger's columns.
Dinheiro Liquido(Dinheiro valor, double taxa, int casas = 4, Arredondamento modo = Arredondamento::MeioParaCima) {
    // A value of 100,00 with a fee of 3 is multiplied by 0.97 and gives 97,00. Without a fee there
    // is no multiplication, but the value is still rounded to `casas`, so both ways give the same
    // precision.
    if (taxa == 0) return valor.arredondado(casas, modo);
    return valor.multiplicado(Decimal10::deDouble((100.0 - taxa) / 100.0), casas, modo);
}

QString Doc2(qint64 n) { return ZerosEsquerda(n, 2); }

// "VN-00000001/24-F09" gives "VN-00000001/24-F10": the trailing number goes up
// and keeps at least two digits, so the tenth instalment does not become
// "-F010" and match the first one's four-character suffix.  A document that
// does not end in a digit has its last character replaced by 1, and none at
// all gives "1".
QString ProximoDocumento(const QString& documento) {
    if (documento.isEmpty()) return QStringLiteral("1");
    // Walks back from the end over the digits, so `i` stops at the first character of the trailing
    // number. For a text ending in "-F09" it stops right after the F.
    int i = documento.size();
    while (i > 0 && documento.at(i - 1).isDigit()) --i;
    if (i == documento.size()) return documento.left(documento.size() - 1) + u'1';
    const QString digitos = documento.mid(i);
    return documento.left(i) + ZerosEsquerda(digitos.toLongLong() + 1, qMax<int>(2, digitos.size()));
}

// The day fields that hold a whole number above zero, in their order; the
// others count as empty.
template <size_t N>
std::vector<qint64> DiasPreenchidos(const std::array<QString, N>& campos) {
    // Gaps close up: "30", "", "60" gives 30 and 60. Instalments are therefore numbered by their
    // place in this list and not by the field they were typed in.
    std::vector<qint64> dias;
    for (const QString& p : campos)
        if (TextoParaInteiro(p) > 0) dias.push_back(TextoParaInteiro(p));
    return dias;
}

// An invalid date becomes an empty text, which deLista turns back into an invalid date.
QString DataTexto(const QDate& d) { return d.isValid() ? DataParaTexto(d) : QString(); }

// The read that finds a current account open to sales.
QString SqlContaAberta(const QString& conta) {
    // The same three conditions stand in the account search and in ListaConta, so change them
    // together, or the windows will offer accounts that antesGravar refuses. A NULL in one of the
    // flags also leaves the account out, because a comparison with NULL is never true in SQL.
    return QStringLiteral("select recno from conta where clienteconta=") + Aspas(conta) +
           QStringLiteral(" and tipo<>'I' and ativa<>'N' and ativavendas<>'N'");
}

}  // namespace

// ---- arguments ------------------------------------------------------------------------

QStringList ArgumentosPagamento::comoLista() const {
    // The order of this list is the contract with deLista, which reads by position from 0 to 13. A
    // new argument belongs at the end of both, so that shorter lists still read correctly. The
    // line discount travels with 2 decimals and no thousands points.
    return {empresa, numero, principal, secundario, conta, forma, abas, parceiro, vendedor, DataTexto(emissao),
            Dinheiro::deDouble(descontoLinhas).texto(2).remove(u'.'), maquina, sqlCabecalho, rotuloF8};
}

ArgumentosPagamento ArgumentosPagamento::deLista(const QStringList& l) {
    // A position beyond the end of the list reads as empty, so a caller may leave out trailing
    // arguments.
    auto a = [&](int i) { return i < l.size() ? l.at(i) : QString(); };
    ArgumentosPagamento r;
    r.empresa = a(0), r.numero = a(1), r.principal = a(2), r.secundario = a(3), r.conta = a(4), r.forma = a(5);
    r.abas = a(6), r.parceiro = a(7), r.vendedor = a(8);
    r.emissao = DataEmBranco(a(9)) ? QDate() : TextoParaData(a(9));
    r.descontoLinhas = TextoParaFloat(a(10));
    r.maquina = a(11), r.sqlCabecalho = a(12), r.rotuloF8 = a(13);
    return r;
}

// ---- set-up ---------------------------------------------------------------------------------

PagamentoVenda::PagamentoVenda()
    : Os(&FormProceda->ZelvarRede, QStringLiteral("Os")),
      Forma(&FormProceda->ZelvarRede, QStringLiteral("Forma")),
      PagarTmp(&FormProceda->Tmp, QStringLiteral("PagarTmp")) {
    // The hooks are set before the dataset is first opened, since opening it already calls
    // depoisAbrir, which stamps the rows as current.
    PagarTmp.setTabela(QStringLiteral("pagartmp"));
    PagarTmp.eventos().novoRegistro = [this](Consulta& q) { novoRegistro(q); };
    PagarTmp.eventos().antesGravar = [this](Consulta& q) { antesGravar(q); };
    PagarTmp.eventos().depoisGravar = [this](Consulta& q) { depoisGravar(q); };
    PagarTmp.eventos().depoisApagar = [this](Consulta&) {
        status_ = QStringLiteral("Gravado");
        // A row taken out leaves a gap a later insert may fill: the table's
        // order of rows is then no longer the held one.
        marcaTrabalho_.valida = false;
    };
    PagarTmp.eventos().depoisAbrir = [this](Consulta&) { marcaTrabalho(); };
    // What typing may change in the grid: the partner, the result centres and
    // the account come from their search windows only.
    auto ignora = [](Campo, const QString&) {};
    // A setter that does nothing drops the typed text, and the field keeps the value it had.
    PagarTmp.setAoDefinirTexto(QStringLiteral("cliente"), ignora);
    PagarTmp.setAoDefinirTexto(QStringLiteral("custoprincipal"), ignora);
    PagarTmp.setAoDefinirTexto(QStringLiteral("custosecundario"), ignora);
    PagarTmp.setAoDefinirTexto(QStringLiteral("clienteconta"), [this](Campo c, const QString& texto) {
        // Typing can clear the account but cannot set one: a text that is not blank only brings up
        // the hint about F3, and the old value stays.
        if (texto.trimmed().isEmpty()) {
            c.defineNulo();
            return;
        }
        Mensagem(UsuarioLogado + QStringLiteral(", use a tecla F3 para escolher !!!."), QStringLiteral("Atenção"));
    });
    PagarTmp.setAoDefinirTexto(QStringLiteral("numerodocumento"), [this](Campo c, const QString& texto) {
        // PagamentoMostrar raises this flag on receipts when the user lacks the right to change
        // the document; typed text is then ignored without a message.
        if (!numeroSomenteLeitura_) c.define(texto);
    });
    PagarTmp.setAoDefinirTexto(QStringLiteral("formapagamento"),
                               [](Campo c, const QString& texto) { c.define(Maiusculo(texto)); });
    PagarTmp.setAoDefinirTexto(QStringLiteral("conciliado"),
                               [](Campo c, const QString& texto) { c.define(Maiusculo(texto)); });
    PagarTmp.setAoDefinirTexto(QStringLiteral("datapagamento"), [](Campo c, const QString& texto) {
        Consulta& q = c.consulta();
        // The payment date drives the paid amount. Clearing it puts valorreal back to 0, which
        // EnviarParaContasClick counts as still open; filling it copies the whole forecast into
        // valorreal, so a partial payment has to be typed after the date.
        if (DataEmBranco(texto) || texto.trimmed().isEmpty()) {
            c.defineNulo();
            q.campo(u"valorreal").define(QStringLiteral("0"));
            return;
        }
        c.define(texto);
        q.campo(u"valorreal").define(q.campo(u"valorprevisto").comoTextoSql());
    });
}

QString PagamentoVenda::condicaoTipox() const {
    // Excludes the opposite kind rather than asking for its own, so an entry that is neither 'D'
    // nor 'R' is offered on both sides.
    return receber_ ? QStringLiteral(" where Tipox<>'D'") : QStringLiteral(" where Tipox<>'R'");
}

bool PagamentoVenda::PesquisaColunaLinha(const QString& campo) {
    // Answers false when there is no row or when the column has no search, so the caller knows
    // that no window was opened. The column name is compared in lower case.
    if (!PagarTmp.ativo() || PagarTmp.vazio()) return false;
    const QString tipox = condicaoTipox();
    struct Pesquisa {
        QString tabela, coluna, filtro, titulo;
    };
    Pesquisa p;
    const QString c = campo.toLower();
    if (c == QLatin1String("cliente"))
        p = receber_ ? Pesquisa{QStringLiteral("Cliente"), QStringLiteral("Fantasia"), QString(), QStringLiteral("Relação de Clientes")}
                     : Pesquisa{QStringLiteral("Fornec"), QStringLiteral("Fantasia"), QString(), QStringLiteral("Relação de Fornecedores")};
    else if (c == QLatin1String("formapagamento"))
        p = {QStringLiteral("FormaPag"), QStringLiteral("Descricao"), QString(), QStringLiteral("Formas de Pagamento")};
    else if (c == QLatin1String("custoprincipal"))
        p = {QStringLiteral("ccustop"), QStringLiteral("Descricao"), tipox, QStringLiteral("Centro de Resultados")};
    else if (c == QLatin1String("custosecundario"))
        p = {QStringLiteral("ccustos"), QStringLiteral("Descricao"), tipox, QStringLiteral("Plano de Contas")};
    else if (c == QLatin1String("clienteconta"))
        p = {QStringLiteral("Conta"), QStringLiteral("ClienteConta"),
             QStringLiteral(" where tipo<>'I' and ativa<>'N' and ativavendas<>'N'"), QStringLiteral("Conta Corrente")};
    else
        return false;
    // The search receives the row's field as its target, so the row must be open for editing
    // first. A row already being typed is in another state and is left as it is.
    if (PagarTmp.estado() == EstadoConsulta::Navegacao) PagarTmp.edita();
    PesquisaF3(p.tabela, QStringLiteral("rede"), p.coluna, QString(), QString(), p.titulo, 100, 0, 0, 400,
               PagarTmp.campo(campo), QString(), p.filtro);
    return true;
}

QStringList PagamentoVenda::ListaColuna(const QString& campo) const {
    const QString c = campo.toLower();
    if (c == QLatin1String("conciliado")) return {QStringLiteral("SIM"), QStringLiteral("NÃO")};
    if (c == QLatin1String("formapagamento"))
        return ValoresSql(QStringLiteral("select distinct descricao from formapag where descricao<>'' order by descricao"),
                          &FormProceda->ZelvarRede);
    return {};
}

QStringList PagamentoVenda::ListaPrincipal() const {
    return ValoresSql(QStringLiteral("select distinct descricao from ccustop") + condicaoTipox() +
                          QStringLiteral(" order by descricao"),
                      &FormProceda->ZelvarRede);
}

// With a result centre chosen, the plans paired with it in `prisec` come first. When the centre is
// blank or has no pair, the list falls back to all the plans of the right kind, so it does not
// come up empty just because the pairs were not registered.
QStringList PagamentoVenda::ListaSecundario(const QString& principal) const {
    Conexao* rede = &FormProceda->ZelvarRede;
    if (!principal.trimmed().isEmpty()) {
        const QStringList pares = ValoresSql(QStringLiteral("select distinct secundario from prisec where principal=") +
                                                 Aspas(principal) + QStringLiteral(" order by secundario"),
                                             rede);
        if (!pares.isEmpty()) return pares;
    }
    return ValoresSql(QStringLiteral("select distinct descricao from ccustos") + condicaoTipox() +
                          QStringLiteral(" order by descricao"),
                      rede);
}

QStringList PagamentoVenda::ListaConta() {
    return ValoresSql(QStringLiteral("select distinct clienteconta from conta where tipo<>'I' and ativa<>'N' and "
                                     "ativavendas<>'N' order by clienteconta"),
                      &FormProceda->ZelvarRede);
}

PagamentoVenda::~PagamentoVenda() = default;

// Recognised by the table named in the header's query, as no argument says it directly. Such a
// header does not lend its date as the start of the counting in PagamentoMostrar.
bool PagamentoVenda::organizador() const {
    return args_.sqlCabecalho.contains(QLatin1String("atendcli"), Qt::CaseInsensitive);
}

// The number in the loaded header wins; the argument serves only while no header row is held.
QString PagamentoVenda::numero() const {
    return Os.ativo() && !Os.vazio() ? Os.campo(u"numero").comoTexto() : args_.numero;
}
QString PagamentoVenda::nf() const {
    const Campo c = Os.ativo() ? Os.campoSeExiste(u"nf") : Campo();
    return c.valido() && !Os.vazio() ? c.comoTexto() : QString();
}
// Without a header row the total is zero. A row distributed from it would then be refused by
// antesGravar, which does not take a forecast of zero.
Dinheiro PagamentoVenda::total() const {
    return Os.ativo() && !Os.vazio() ? Valor(Os.campo(u"TOTAL")) : Dinheiro();
}

void PagamentoVenda::PagamentoMostrar(const ArgumentosPagamento& argumentos) {
    // The state of an earlier opening is cleared before the first read, because the row check and
    // F8 trust these flags instead of asking the database again.
    args_ = argumentos;
    // What an earlier opening of this dialog read is not this one's.
    parceiroCadastrado_ = parceiroLido_ = contaAberta_ = false;
    contaPerguntada_.clear();
    marcaTrabalho_ = {};
    Conexao& rede = FormProceda->ZelvarRede;
    campos.DataEmissao = DataTexto(args_.emissao);
    static const char* const palavras[] = {"Vista", "Pre", "Cartao", "Conta"};
    // An empty `abas` shows all four tabs. The order of the words must follow the values of
    // AbaPagamento, since MudaAba uses the tab as an index into visiveis_.
    for (int i = 0; i < 4; ++i)
        visiveis_[i] = args_.abas.isEmpty() || args_.abas.contains(QLatin1String(palavras[i]));
    campos.CbPrincipal = args_.principal;
    campos.CbSecundario = args_.secundario;
    campos.CbConta = args_.conta;
    campos.CbForma = campos.CbFormaParcela = args_.forma;

    AbreSql(Os, rede, args_.sqlCabecalho);
    const bool comCabecalho = Os.ativo() && !Os.vazio();
    // The value before the header's discount, fixed for the whole opening. With a total of 90 and
    // a discount of 10 it is 100, and the discount fields later write 100 minus the new discount,
    // so repeated changes do not pile up.
    bruto_ = comCabecalho ? total() + Valor(Os.campo(u"DESCONTOTOTAL")) : Dinheiro();

    // Kept as read now: the header's own dataset follows the discount.
    tipoCabecalho_ = comCabecalho && Os.temCampo(u"Tipo") ? Os.campo(u"Tipo").comoTexto() : QString();
    dataCabecalho_ = comCabecalho && Os.temCampo(u"Data") ? Os.campo(u"Data").comoData() : QDate();
    const QString& tipoCabecalho = tipoCabecalho_;
    // Four signs of a receipt, any one of which is enough: the header's query names one of two
    // tables, there is a partner and the header's type is empty or absent from the listed
    // characters, or the F8 label mentions receiving. Otherwise the entry is a payment to a
    // supplier.
    receber_ = args_.sqlCabecalho.contains(QLatin1String("atendcli"), Qt::CaseInsensitive) ||
               args_.sqlCabecalho.contains(QLatin1String("concluid"), Qt::CaseInsensitive) ||
               (!args_.parceiro.isEmpty() &&
                (tipoCabecalho.isEmpty() || !QStringLiteral("S29F4Z").contains(tipoCabecalho))) ||
               args_.rotuloF8.contains(QLatin1String("receber / "), Qt::CaseInsensitive);

    const QString sufixo = QStringLiteral(" [") + args_.numero + QStringLiteral("] [") + args_.empresa + u']';
    Consulta q(&rede);
    // The partner's row.  The default account is asked in the same read:
    // the rows F7 prepares carry it, and their check takes this answer.  A
    // read that fails with the account's question is made again without it,
    // so that the account's own failure stays the row check's matter.
    const auto leParceiro = [&](const QString& colunas, const QString& tabela) {
        const QString onde = QStringLiteral(" from ") + tabela + QStringLiteral(" where fantasia=") + Aspas(args_.parceiro);
        // The extra column is a subquery with "limit 1", so it gives one value or NULL and does
        // not change the number of partner rows. NULL means that no open account has this name.
        if (!campos.CbConta.trimmed().isEmpty() && ConectaSeNecessario(rede)) {
            q.setSql(QStringLiteral("select ") + colunas + QStringLiteral(",(") + SqlContaAberta(campos.CbConta) +
                     QStringLiteral(" limit 1) as ContaAberta") + onde);
            if (q.abre()) {
                // Without a partner row there is no answer about the account either.
                // contaPerguntada_ then stays empty, and antesGravar asks for itself.
                if (!q.vazio()) {
                    contaPerguntada_ = campos.CbConta;
                    contaAberta_ = !q.campo(u"ContaAberta").isNull();
                }
                return;
            }
        }
        AbreSql(q, rede, QStringLiteral("select ") + colunas + onde);
    };
    if (!receber_) {
        caption_ = QStringLiteral("Lançar Pagamento") + sufixo;
        melhorDiaVisivel_ = false;
        campos.CCFantasia = args_.parceiro;
        leParceiro(QStringLiteral("DiasPagar1,DiasPagar2,DiasPagar3,DiasPagar4,DiasPagar5,DiasPagar6,DiasPagar7,Historico"),
                   QStringLiteral("fornec"));
    } else {
        // Only receipts lock the document number; payments to suppliers leave it open to typing.
        numeroSomenteLeitura_ = !TemDireito(QStringLiteral("movimentoPagAlteraDocumento"));
        caption_ = QStringLiteral("Lançar Recebimentos") + sufixo;
        leParceiro(QStringLiteral("DiasPagar1,DiasPagar2,DiasPagar3,DiasPagar4,DiasPagar5,DiasPagar6,DiasPagar7,"
                                  "FormaPagamento,Historico,Vencimento,LimiteCredito"),
                   QStringLiteral("cliente"));
        campos.CCFantasia = args_.parceiro;
        // Two separate facts: the read worked, and it found the customer. F8 uses the first to
        // decide whether the credit limit must be read again, and the second to spare a lookup of
        // the partner in the registrations.
        parceiroLido_ = q.ativo();
        parceiroCadastrado_ = q.ativo() && !q.vazio();
        if (q.ativo() && !q.vazio()) {
            historicoCliente_ = q.campo(u"Historico").comoTexto();
            campos.EdMelhorDia = campos.CCDia = q.campo(u"Vencimento").comoTexto();
            const QString forma = q.campo(u"FormaPagamento").comoTexto();
            // The customer's usual form replaces the one received as an argument, but only when it
            // is filled in.
            if (!forma.trimmed().isEmpty()) campos.CbForma = campos.CbFormaParcela = forma;
            // EnviarParaContasClick reads this text back: a value above zero there means that the
            // customer had a limit at the opening.
            campos.CCCredito = Valor(q.campo(u"LimiteCredito")).texto(2);
        }
    }
    // The fields are read by position, so both queries must begin with DiasPagar1 to DiasPagar7.
    // The account's answer is added after the other columns and does not shift them.
    if (q.ativo() && !q.vazio())
        for (int i = 0; i < 7; ++i) {
            const Campo c = q.campo(i);
            campos.P[size_t(i)] = c.isNull() ? QString() : c.comoTexto();
        }

    // Kept open for the whole dialog: formaDe searches it for fees and days, and F8 posts nothing
    // when this read failed.
    AbreSql(Forma, rede, QStringLiteral("select * from formapag"));

    // Counting starts at the document's date, so that instalments of an older sale run from the
    // sale and not from today. Dates before 2000 are passed over, and today is used.
    QDate inicio = Hoje();
    if (!organizador() && dataCabecalho_.isValid() && dataCabecalho_.year() >= 2000) inicio = dataCabecalho_;
    campos.DataEntrada = campos.DataContagem = DataParaTexto(inicio);
    campos.DataEntradaCartao = campos.DataContagemCartao = campos.DataContagem;
    campos.Entrada = QStringLiteral("0,00");

    aba_ = visiveis_[0] ? AbaPagamento::Vista : AbaPagamento::PreDatado;
    // Rows that stay have been told (LimpaTabelaTmp) and show in the grid,
    // where the person sees and removes them.
    static_cast<void>(esvaziaTrabalho());
}

// Answers whether the table was really emptied. SigaPagamentoClick stops on false, because new
// rows would mix with the old ones and be posted together; the openings and tab changes go on,
// since the rows that stay are visible. The dataset is closed before the delete and opened again
// in either case.
bool PagamentoVenda::esvaziaTrabalho() {
    PagarTmp.fecha();
    // The delete itself tells whether the table is there: only when it fails
    // is the table looked for (and made again when missing).
    Conexao& tmp = FormProceda->Tmp;
    const QString sql = QStringLiteral("Select * from pagartmp");
    // The table this link has just emptied has no row to give: with its
    // columns known, it is not read back.
    const bool esvaziou = ConectaSeNecessario(tmp) && tmp.executa(QStringLiteral("delete from pagartmp"));
    // The second cleaning runs only when the direct delete failed, and its result then decides the
    // answer.
    const bool vazio = esvaziou || LimpaTabelaTmp(QStringLiteral("pagartmp"), QStringLiteral("tmp"));
    if (!esvaziou || !AbreListaSabidaVazia(PagarTmp, tmp, sql, QStringLiteral("pagartmp")))
        AbreListaGuardandoColunas(PagarTmp, tmp, sql, QStringLiteral("pagartmp"));
    status_.clear();
    return vazio;
}

// Stores the connection's count of writes and the count of outside changes as they are now. The
// stamp is valid only when the dataset has a connection.
void PagamentoVenda::marcaTrabalho() {
    const Conexao* tmp = PagarTmp.conexao();
    marcaTrabalho_ = {tmp ? tmp->escritas() : 0, Conexao::mudancasExternas(), tmp != nullptr};
}

// Both counters must equal the stamp exactly. A single statement sent on the same connection since
// then, even one that did not touch `pagartmp`, makes this false and costs one more read, which is
// the harmless side to err on.
bool PagamentoVenda::trabalhoEmDia() const {
    const Conexao* tmp = PagarTmp.conexao();
    return marcaTrabalho_.valida && PagarTmp.ativo() && tmp && tmp->escritas() == marcaTrabalho_.escritas &&
           Conexao::mudancasExternas() == marcaTrabalho_.mudancas;
}

// A held row reads back as it was sent only when the server kept every value
// as given: texts within their column's length (and without the trailing
// blanks a char column drops), amounts within its decimals and range, blobs
// within their size; and the table lists the rows in the held order.
bool PagamentoVenda::linhasComoGravadas() {
    // Walks all the held rows and moves the cursor, so the caller has to position the dataset
    // again afterwards. False only leads to a new read of the table.
    const std::vector<DefinicaoCampo>& defs = PagarTmp.definicoes();
    const int irec = PagarTmp.indiceCampo(u"recno");
    // Without the key column the order of the rows cannot be checked.
    if (irec < 0) return false;
    qint64 anterior = 0;
    for (PagarTmp.primeiro(); !PagarTmp.eof(); PagarTmp.proximo()) {
        const qint64 recno = PagarTmp.campo(irec).comoInteiro();
        // The keys must rise strictly. For 1, 2, 4 the held order is accepted; for 1, 4, 2 or a
        // repeated key it is not.
        if (recno <= anterior) return false;
        anterior = recno;
        for (int i = 0; i < int(defs.size()); ++i) {
            const DefinicaoCampo& d = defs[size_t(i)];
            // Only stored columns can differ from the table, so calculated and hidden ones are
            // passed over.
            if (d.calculado || d.encoberto) continue;
            const Campo c = PagarTmp.campo(i);
            if (c.isNull()) continue;
            switch (d.tipo) {
            case TipoCampo::Texto: {
                const QString t = c.comoTextoSql();
                if ((d.tamanho > 0 && t.size() > d.tamanho) || t.endsWith(u' ')) return false;
                break;
            }
            case TipoCampo::Real: {
                const QString t = c.comoTextoSql();
                // The decimals are counted on the text sent: "10.125" has 3 after the point, so a
                // column of 2 decimals would round it and the row must be read again. Exponent
                // notation is turned down because its decimals cannot be counted this way.
                const qsizetype ponto = t.indexOf(u'.');
                if (t.contains(u'e', Qt::CaseInsensitive) || (ponto >= 0 && t.size() - ponto - 1 > d.casasDecimais) ||
                    qAbs(c.comoReal()) >= 1e11)
                    return false;
                break;
            }
            case TipoCampo::Memo:
            case TipoCampo::Blob:
                if (c.comoBytes().size() > 65535) return false;
                break;
            default:
                break;
            }
        }
    }
    return true;
}

// ---- messages ------------------------------------------------------------------------------

void PagamentoVenda::recusa(const QString& texto, const QString& foco, const QString& titulo, const QString& tipo) {
    // Callers write no return after a refusal: they count on AbortaSilenciosamente to leave the
    // whole operation. Were it to come back, the checks that call this would run on into the
    // writes. The focus name is kept even when no widget resolver is set.
    ultimoFoco_ = foco;
    QWidget* w = controle ? controle(foco) : nullptr;
    Mensagem(UsuarioLogado + texto, titulo, tipo, 0, 255, 0, 0, w);
    AbortaSilenciosamente();
}

// Called first in the actions on rows, before anything is emptied, added or deleted.
void PagamentoVenda::exigeDocumento() {
    if (!documentoAberto())
        recusa(QStringLiteral(", nenhum documento aberto: o pagamento é lançado a partir de um movimento !!!"),
               QStringLiteral("DbgPagar"));
}

// Only "SIM" counts as agreement; any other way out of the window is a no.
bool PagamentoVenda::pergunta(const QString& texto) {
    return Mensagem(UsuarioLogado + texto, QStringLiteral("Responda-me"), QStringLiteral("?")) == QLatin1String("SIM");
}

void PagamentoVenda::validaData(const QString& texto, const QString& rotulo, const QString& foco) {
    ultimoFoco_ = foco;
    ValidaData(texto, rotulo, controle ? controle(foco) : nullptr);
}

// On success Forma stays positioned on the row found, and antesGravar relies on this to read the
// account tied to the form. The outputs are zeroed before the search, so a form that is unknown
// gives no fee and no days. Upper and lower case are not told apart.
bool PagamentoVenda::formaDe(const QString& descricao, double* administracao, int* dias) {
    *administracao = 0;
    if (dias) *dias = 0;
    if (!Forma.ativo() || !Forma.localiza(QStringLiteral("descricao"), descricao, LocalizaSemCaixa)) return false;
    *administracao = Forma.campo(u"ADMINISTRACAO").comoReal();
    if (dias) *dias = int(Forma.campo(u"DIAS").comoInteiro());
    return true;
}

// ---- tabs ------------------------------------------------------------------------------------

void PagamentoVenda::MudaAba(AbaPagamento aba, bool porTecla) {
    // Rows that stay have been told and show in the grid.
    static_cast<void>(esvaziaTrabalho());
    // The rows were already emptied above, even when the tab asked for is hidden and the current
    // one stays.
    if (!visiveis_[int(aba)]) return;
    aba_ = aba;
    // A change made by key leaves the shown balance as it was; otherwise it goes to "0" and is
    // worked out only for the customer account tab.
    if (porTecla) return;
    campos.CCSaldo = QStringLiteral("0");
    if (aba == AbaPagamento::ContaCliente) SaldoContaCliente();
}

// Adds up the customer's open account rows, the ones PagamentoContaCliente creates: document
// "C.CLIENTE", type 2 and nothing paid yet. The sum only informs; F8 does not add it to the new
// entry.
void PagamentoVenda::SaldoContaCliente() {
    Conexao& rede = FormProceda->ZelvarRede;
    Consulta q(&rede);
    AbreSql(q, rede, QStringLiteral("select recno,documento,valorreal,valorprevisto,tipo,cliente from recpag where Cliente=") +
                         Aspas(args_.parceiro) + QStringLiteral(" and Tipo=") + Aspas(QStringLiteral("2")));
    corSaldo_ = CorSaldoLivre;
    if (!q.ativo() || q.vazio()) {
        campos.CCSaldo = QStringLiteral("0,00");
        return;
    }
    Dinheiro saldo;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        // The query already asks for the partner and type 2, while the document and the unpaid
        // amount are tested here. With several matching rows recnoContaCliente_ keeps the last one
        // read.
        if (q.campo(u"documento").comoTexto() != QLatin1String("C.CLIENTE") || Valor(q.campo(u"valorreal")) != Dinheiro() ||
            q.campo(u"tipo").comoTexto() != QLatin1String("2"))
            continue;
        saldo += Valor(q.campo(u"valorprevisto"));
        recnoContaCliente_ = q.campo(u"recno").comoTexto();
    }
    campos.CCSaldo = saldo.texto(2);
    const Dinheiro limite =
        Dinheiro::deTextoSql(ValorSql(QStringLiteral("select LimiteCredito from cliente where fantasia=") +
                                      Aspas(args_.parceiro)))
            .value_or(Dinheiro());
    // A limit of zero means that none is set, so the colour stays the normal one. A balance equal
    // to the limit is not yet over it.
    if (limite > Dinheiro() && saldo > limite) corSaldo_ = CorSaldoLimite;
}

// F7. Empties the work table, checks the two classification fields, lets the open tab create its
// rows and then looks at the account. Old rows go first, so pressing F7 twice replaces the
// distribution instead of doubling it.
void PagamentoVenda::SigaPagamentoClick() {
    exigeDocumento();
    // Set by IncluirClick for a row typed by hand. Cleared here, so that novoRegistro does not
    // number the new rows after a document of the earlier distribution.
    documentoLembrado_.clear();
    // Emptied as the window opened (or by the last tab change) and nothing
    // written on the temporary link since: it is empty still.
    const bool aindaVazio = trabalhoEmDia() && PagarTmp.estado() == EstadoConsulta::Navegacao && PagarTmp.vazio();
    if (aindaVazio)
        status_.clear();
    else if (!esvaziaTrabalho())
        return;  // told: no rows added to another distribution's
    if (campos.CbPrincipal.trimmed().isEmpty())
        recusa(QStringLiteral(", centro de resultado não pode ficar em branco."), QStringLiteral("CbPrincipal"));
    if (campos.CbSecundario.trimmed().isEmpty() && !pergunta(QStringLiteral(", plano de contas está em branco isto está correto ?"))) {
        ultimoFoco_ = QStringLiteral("CbSecundario");
        // A "no" is not an error: no message is shown, the cursor goes to the field and the
        // operation ends.
        if (controle) Controles().focaControle(controle(ultimoFoco_));
        AbortaSilenciosamente();
    }
    switch (aba_) {
    case AbaPagamento::Vista: PagamentoAVista(); break;
    case AbaPagamento::PreDatado:
        // False means that the interest could not be written on some row. The executor has shown
        // it, so the questions about the account are skipped.
        if (!PagamentoPreDatado()) return;
        break;
    case AbaPagamento::Cartao: PagamentoCartaoPre(); break;
    case AbaPagamento::ContaCliente: PagamentoContaCliente(); break;
    }
    PagarTmp.primeiro();
    // A blank account is asked about only once the rows show whether it can
    // stand: a row paid now needs an account (F8 would refuse it), so that
    // is refused here, where the account is chosen, and no question whose
    // "Sim" only leads to that refusal is offered.
    if (campos.CbConta.trimmed().isEmpty()) {
        bool pagaSemConta = false;
        // The rows are read as saved and not as planned, because antesGravar may have filled in a
        // payment date or replaced the account.
        for (PagarTmp.primeiro(); !PagarTmp.eof() && !pagaSemConta; PagarTmp.proximo())
            pagaSemConta = !PagarTmp.campo(u"datapagamento").isNull() &&
                           PagarTmp.campo(u"clienteconta").comoTexto().trimmed().isEmpty();
        PagarTmp.primeiro();
        if (pagaSemConta) {
            // The refusal is what the person is told; rows left behind are
            // cleared by the next F7 as well.
            static_cast<void>(esvaziaTrabalho());
            recusa(QStringLiteral(", conta corrente deve ser preenchida para pagamentos a vista."), QStringLiteral("CbConta"));
        }
        if (!pergunta(QStringLiteral(", conta corrente está em Branco isto está correto ?"))) {
            static_cast<void>(esvaziaTrabalho());  // as above: the next F7 clears them too
            ultimoFoco_ = QStringLiteral("CbConta");
            if (controle) Controles().focaControle(controle(ultimoFoco_));
            AbortaSilenciosamente();
        }
    }
}

// ---- work rows -----------------------------------------------------------------------------------

void PagamentoVenda::adiciona(const Linha& l) {
    // All the tabs create their rows here. The fields set below override what novoRegistro
    // suggested, and the row is saved at once, so it passes the rules of antesGravar and may come
    // out different from `l`: cash due today or earlier, for instance, becomes paid.
    PagarTmp.anexa();
    PagarTmp.campo(u"cliente").define(l.cliente);
    PagarTmp.campo(u"datavencimento").defineData(l.vencimento);
    PagarTmp.campo(u"valorprevisto").define(l.previsto.textoSql());
    // The payment date and the paid amount are set or cleared together, since F8 reads one to know
    // that there was a payment and the other to know how much.
    if (l.pagamento) {
        PagarTmp.campo(u"datapagamento").defineData(*l.pagamento);
        PagarTmp.campo(u"valorreal").define(l.previsto.textoSql());
    } else {
        PagarTmp.campo(u"datapagamento").defineNulo();
        PagarTmp.campo(u"valorreal").defineNulo();
    }
    PagarTmp.campo(u"formapagamento").define(l.forma);
    PagarTmp.campo(u"documento").define(l.documento);
    PagarTmp.campo(u"conciliado").define(QStringLiteral("NÃO"));
    PagarTmp.campo(u"clienteconta").define(l.conta);
    PagarTmp.campo(u"numerodocumento").define(l.numeroDocumento);
    PagarTmp.campo(u"historico").define(l.historico);
    PagarTmp.campo(u"custoprincipal").define(campos.CbPrincipal);
    PagarTmp.campo(u"custosecundario").define(campos.CbSecundario);
    PagarTmp.campo(u"nf").define(nf());
    GravarPagarClick();
}

// Runs as the dataset appends a row, so the defaults also reach rows added from the grid. After a
// document ending in "-F02" the suggestion ends in "-F03"; with nothing remembered it is "1".
void PagamentoVenda::novoRegistro(Consulta& q) {
    status_ = QStringLiteral("Inclusão");
    q.campo(u"conciliado").define(QStringLiteral("NÃO"));
    q.campo(u"cliente").define(args_.parceiro);
    q.campo(u"documento").define(ProximoDocumento(documentoLembrado_));
}

void PagamentoVenda::IncluirClick() {
    exigeDocumento();
    // The document is read before anexa, because afterwards the current row is the new, empty one
    // and novoRegistro would have nothing to continue from.
    documentoLembrado_ = PagarTmp.ativo() && !PagarTmp.vazio() ? PagarTmp.campo(u"documento").comoTexto() : QString();
    PagarTmp.anexa();
}

void PagamentoVenda::ExcluirPagarClick() {
    exigeDocumento();
    // A row still being inserted is not in the table yet, so it is cancelled instead of deleted.
    // Only a saved row goes through ApagaRegistro.
    if (PagarTmp.estado() == EstadoConsulta::Insercao) {
        PagarTmp.cancela();
        status_.clear();
        return;
    }
    if (!PagarTmp.vazio()) ApagaRegistro(PagarTmp);
}

void PagamentoVenda::GravarPagarClick() {
    // Nothing is being typed, so there is nothing to save. This lets F8 call the method without
    // looking at the state first.
    if (PagarTmp.estado() != EstadoConsulta::Edicao && PagarTmp.estado() != EstadoConsulta::Insercao) return;
    if (!PagarTmp.grava())
        recusa(QStringLiteral(", a parcela não foi gravada: ") + PagarTmp.erro().mensagem, QStringLiteral("DbgPagar"));
}

// The row rules, run on each save of the dataset. The order matters: the form is put in upper case
// before it is compared with DINHEIRO, and it is looked up before its fee and its account are
// used.
void PagamentoVenda::antesGravar(Consulta& q) {
    const QString conta = q.campo(u"clienteconta").comoTexto();
    // The default account was already asked about at the opening and that answer is used again;
    // any other name costs a query. A query that fails is not a yes, so the row is refused as
    // well. A blank account passes here and is dealt with by F7 and F8.
    if (!conta.trimmed().isEmpty() &&
        !(conta == contaPerguntada_ ? contaAberta_ : ExisteLinha(SqlContaAberta(conta)) == Existencia::Sim))
        recusa(QStringLiteral(", conta corrente não cadastrada !!!"), QStringLiteral("DbgPagar.clienteconta"));
    const QString conciliado = Maiusculo(q.campo(u"conciliado").comoTexto());
    if (conciliado != QLatin1String("SIM") && conciliado != QStringLiteral("NÃO"))
        recusa(QStringLiteral(", conciliado tem que ser (Sim ou Não) !!!"), QStringLiteral("DbgPagar.conciliado"));
    if (conciliado != q.campo(u"conciliado").comoTexto()) q.campo(u"conciliado").define(conciliado);
    // Reconciled means that the money was seen in the account, so a row without a payment date
    // cannot be marked so.
    if (conciliado == QLatin1String("SIM") && q.campo(u"datapagamento").isNull())
        recusa(QStringLiteral(", conciliado (Sim) tem que ter data de pagamento !!!"), QStringLiteral("DbgPagar.conciliado"));
    const QString forma = Maiusculo(q.campo(u"formapagamento").comoTexto());
    if (forma != q.campo(u"formapagamento").comoTexto()) q.campo(u"formapagamento").define(forma);
    const QDate vencimento = q.campo(u"datavencimento").comoData();
    // Cash that is due is taken as paid on its due date for the full forecast, replacing any paid
    // amount typed before. Cash due tomorrow stays open.
    if (forma == QLatin1String("DINHEIRO") && vencimento.isValid() && vencimento <= Hoje()) {
        q.campo(u"datapagamento").defineData(vencimento);
        q.campo(u"valorreal").define(q.campo(u"valorprevisto").comoTextoSql());
    }
    if (!vencimento.isValid())
        recusa(QStringLiteral(", a data de vencimento não pode ficar em branco !!!"), QStringLiteral("DbgPagar.datavencimento"));
    if (Valor(q.campo(u"valorprevisto")) == Dinheiro())
        recusa(QStringLiteral(", o valor previsto não pode ficar zerado !!!"), QStringLiteral("DbgPagar.valorprevisto"));
    double administracao = 0;
    // Besides giving the fee, this call places Forma on the row whose account is read below;
    // `registrada` guards that read.
    const bool registrada = formaDe(forma, &administracao);
    // With a fee of 2,5 on a forecast of 200,00, taxacartao receives 5. A value above zero is what
    // later makes F8 create the card entries for a receipt.
    if (!ConfigGlobal.CartaoPrincipal.trimmed().isEmpty() && administracao > 0)
        q.campo(u"taxacartao").define(
            Valor(q.campo(u"valorprevisto")).multiplicado(Decimal10::deDouble(administracao / 100.0), 4).textoSql());
    // With this setting on, the account tied to the payment form replaces the one in the row, even
    // one that was chosen by hand.
    if (ConfigGlobal.contacorrenteviculada && registrada) {
        const QString vinculada = Forma.campo(u"ClienteConta").comoTexto();
        if (!vinculada.trimmed().isEmpty()) q.campo(u"clienteconta").define(vinculada);
    }
    // Taken before the row is sent, because the save itself raises the write count and
    // trabalhoEmDia would then answer no. depoisGravar uses this to tell its own write from
    // another's.
    emDiaAntesGravar_ = trabalhoEmDia();
}

void PagamentoVenda::depoisGravar(Consulta& q) {
    // The row is held as it was sent: the rows stay the table's when its
    // statement was the only one since they last were.
    if (emDiaAntesGravar_ && q.conexao() && q.conexao()->escritas() <= marcaTrabalho_.escritas + 1 &&
        Conexao::mudancasExternas() == marcaTrabalho_.mudancas)
        marcaTrabalho();
    else
        marcaTrabalho_.valida = false;
    // Used once: the next save has to prove again that the rows were current.
    emDiaAntesGravar_ = false;
    status_ = QStringLiteral("Gravado");
    // The question about weekends is asked after the row is stored, so an answer of no leaves a
    // valid row with the date as it was.
    if (!ConfigGlobal.mudadiautil || q.vazio()) return;
    const QDate vencimento = q.campo(u"datavencimento").comoData();
    int dias = 0;
    // The new date is the Monday in both cases: one day after a Sunday, two days after a Saturday.
    // Holidays are not looked at.
    if (vencimento.dayOfWeek() == Qt::Sunday &&
        pergunta(QStringLiteral(", A data de Vencimento ficou definidade para um Domingo. Gostaria que eu mudasse "
                                "para a Segunda ?, você pode definir na configuração Global se não quer mais que faça "
                                "esse tipo de Pergunta !!!")))
        dias = 1;
    else if (vencimento.dayOfWeek() == Qt::Saturday &&
             pergunta(QStringLiteral(", A data de Vencimento ficou definidade para um Sábado. Gostaria que eu mudasse "
                                     "para a Segunda ?, você pode definir na configuração Global se não quer mais que "
                                     "faça esse tipo de Pergunta !!!")))
        dias = 2;
    if (!dias) return;
    const QString recno = q.campo(u"recno").comoTexto();
    // The date is changed by a statement and not by editing the row, so the save hooks and this
    // question do not run a second time. The dataset is then refreshed to show it, and the cursor
    // goes back to the same key.
    if (!ExecutaSqlTmpLocal(QStringLiteral("update pagartmp set datavencimento=") +
                            DataSql(DataParaTexto(vencimento.addDays(dias))) + QStringLiteral(" where recno=") + Aspas(recno))) return;
    q.atualiza();
    q.localiza(QStringLiteral("recno"), recno);
}

// Summed in the table and not over the held rows, so the cursor in the grid does not move and a
// row still being typed does not count.
QString PagamentoVenda::totalTexto() const {
    return Dinheiro::deDouble(SomaCampo(QStringLiteral("pagartmp"), QStringLiteral("ValorPrevisto"), QString(),
                                        QStringLiteral("tmp")))
        .texto(2);
}

// Marks the current row as paid on its due date with a discount, leaving the forecast untouched.
// The other rows do not change.
void PagamentoVenda::PagamentoDescontoSigaClick(const QString& percentual) {
    if (!PagarTmp.ativo() || PagarTmp.vazio())
        recusa(QStringLiteral(", Você precisa Distribuir os Pagamento com [ F7 ] antes de Realizar a Baixa com Desconto !!!"),
               QStringLiteral("SigaPagamento"));
    const Dinheiro previsto = Valor(PagarTmp.campo(u"valorprevisto"));
    // The discount is cut and not rounded. For 99,99 at 10 per cent with 2 decimals, 9,999 becomes
    // 9,99 and the paid amount is 90,00.
    const Dinheiro desconto =
        previsto.multiplicado(Decimal10::deDouble(TextoParaFloat(percentual) / 100.0), CasasConfiguradas(),
                              Arredondamento::Trunca);
    PagarTmp.edita();
    PagarTmp.campo(u"datapagamento").defineData(PagarTmp.campo(u"datavencimento").comoData());
    PagarTmp.campo(u"valorreal").define((previsto - desconto).textoSql());
    GravarPagarClick();
}

// ---- F2 ------------------------------------------------------------------------------------------------

void PagamentoVenda::PagamentoAVista() {
    if (campos.CbForma.trimmed().isEmpty())
        recusa(QStringLiteral(", você não definiu a Forma de Pagamento, Por Favor Verifique !!!"), QStringLiteral("CbForma"));
    const QString n = numero();
    // One row with the whole total, due and paid today. As it is already paid, SigaPagamentoClick
    // will insist on an account for it.
    adiciona({campos.CCFantasia, Hoje(), total(), Hoje(), campos.CbForma, n + QStringLiteral("-F01"), campos.CbConta,
              campos.ChequeBanco, QStringLiteral("Pg a Vista Ref.:") + n});
}

// ---- F3 ------------------------------------------------------------------------------------------------

bool PagamentoVenda::PagamentoPreDatado() {
    // The first date is optional here and is checked only when typed; it becomes compulsory below
    // once there is an entry amount.
    if (!DataEmBranco(campos.DataEntrada)) validaData(campos.DataEntrada, QStringLiteral("a data do Primeiro Pagamento"), QStringLiteral("DataEntrada"));
    if (!campos.juros.isEmpty()) {
        ultimoFoco_ = QStringLiteral("juros");
        ValidaValorPadrao(campos.juros, QStringLiteral("o Valor do Juros"), controle ? controle(ultimoFoco_) : nullptr);
    }
    Dinheiro entrada = Valor(campos.Entrada);
    if (entrada > Dinheiro() && campos.CbFormaEntrada.trimmed().isEmpty())
        recusa(QStringLiteral(", você não definiu a forma de pagamento da entrada, por favor verifique !!!"),
               QStringLiteral("CbFormaEntrada"));
    if (campos.CbFormaParcela.trimmed().isEmpty())
        recusa(QStringLiteral(", você não definiu a forma de pagamento das parcelas, por favor verifique !!!"),
               QStringLiteral("CbFormaParcela"));
    // The amount understood is written back in plain form, so the screen shows what the
    // calculation uses. A text that is not a number becomes 0.
    campos.Entrada = TextoSimples(entrada);
    // An entry takes document F01, so the instalments move up by one and start at F02. Without an
    // entry they start at F01.
    const int desloca = entrada > Dinheiro() ? 1 : 0;
    const Dinheiro tot = total();
    // Checked before any row is created. Past this point the remainder to divide is zero or more.
    if (entrada > tot)
        recusa(QStringLiteral(", o valor do primeiro pagamento está maior que o valor Total, verifique."), QStringLiteral("Entrada"));
    if (entrada > Dinheiro() && DataEmBranco(campos.DataEntrada))
        recusa(QStringLiteral(", Preencha a data do Primeiro Pagamento pois existe um Valor de Entrada !!!"),
               QStringLiteral("DataEntrada"));

    const QString n = numero();
    const QDate dataEntrada = DataEmBranco(campos.DataEntrada) ? QDate() : TextoParaData(campos.DataEntrada);
    const QDate hoje = Hoje();
    auto documento = [&](int i) { return n + QStringLiteral("-F") + Doc2(i); };
    auto linha = [&](const QDate& venc, Dinheiro valor, bool pago, const QString& forma, const QString& doc,
                     const QString& historico) {
        // A row marked as paid takes its due date as the payment date; the others have none.
        adiciona({campos.CCFantasia, venc, valor, pago ? std::optional<QDate>(venc) : std::nullopt, forma, doc,
                  campos.CbConta, QString(), historico});
    };

    const qint64 parcelas = TextoParaInteiro(campos.EdQtdeParcelas);
    const qint64 frequencia = TextoParaInteiro(campos.EdFrequencia);
    // Two ways to plan. A number of instalments with a frequency or the monthly option comes
    // first; only without it are the day fields looked at. If both frequency and monthly option
    // are given, the frequency wins.
    if (parcelas > 0 && (frequencia > 0 || campos.IncrementarMes)) {
        const QDate inicio = TextoParaData(campos.DataContagem);
        // The last instalment absorbs the rounding, in either direction. 100,00 in 3 gives 33,33
        // twice and then 33,34; 200,00 in 3 gives 66,67 twice and then 66,66. The sum always
        // returns to the remainder.
        const Dinheiro parcela = (tot - entrada).dividido(parcelas, 2, Arredondamento::MeioParaCima);
        const Dinheiro resto = tot - entrada - parcela * parcelas;
        if (entrada > Dinheiro()) {
            // An entry dated today or earlier counts as received; a later one stays open with the
            // same document and amount.
            const bool pago = dataEntrada <= hoje;
            linha(dataEntrada, entrada, pago, campos.CbFormaEntrada, documento(1),
                  (pago ? QStringLiteral("Pag. entrada Ref.:") : QStringLiteral("Pag. entrada, Ref.:")) + n);
        }
        for (qint64 i = 1; i <= parcelas; ++i) {
            QDate venc;
            if (frequencia > 0) {
                venc = inicio.addDays(frequencia * i);
            } else {
                // The month is advanced from the first day, and the starting day is then limited
                // to the length of that month. From 31 January the dates are the last day of
                // February, 31 March and 30 April: a short month does not shorten the ones after
                // it.
                const QDate mes = QDate(inicio.year(), inicio.month(), 1).addMonths(int(i));
                venc = QDate(mes.year(), mes.month(), qMin(inicio.day(), mes.daysInMonth()));
            }
            // The label counts the entry too: with an entry and 3 instalments the texts run from
            // 02/04 to 04/04, in step with the document numbers.
            linha(venc, i == parcelas ? parcela + resto : parcela, false, campos.CbFormaParcela, documento(int(i + desloca)),
                  QStringLiteral("Pag. Pré, Prestação ") + Doc2(i + desloca) + u'/' + Doc2(parcelas + desloca) +
                      QStringLiteral(" Ref.:") + n);
        }
    } else {
        // With the entry covering the total there is nothing left to spread, so the day fields are
        // ignored.
        const std::vector<qint64> dias = tot > entrada ? DiasPreenchidos(campos.P) : std::vector<qint64>();
        const qint64 quantos = qint64(dias.size());
        if (quantos > 0) {
            const Dinheiro resto = tot - entrada;
            if (entrada > Dinheiro())
                linha(dataEntrada, entrada, true, campos.CbFormaEntrada, documento(1),
                      QStringLiteral("Pag. à vista entrada Ref.:") + n);
            // Gives the interest field a number for the screen; it reads as 0, so the step at the
            // end changes nothing.
            if (campos.juros.isEmpty()) campos.juros = QStringLiteral("0");
            validaData(campos.DataContagem, QStringLiteral("a data Inicial da Contagem"), QStringLiteral("DataContagem"));
            const QDate inicio = TextoParaData(campos.DataContagem);
            // Cut to the configured decimals, so the remainder for the last instalment is never
            // negative. With 0 decimals, 100,00 in 3 gives 33, 33 and 34. A single instalment
            // keeps its cents, since nothing is divided.
            const Dinheiro parcela =
                quantos > 1 ? resto.dividido(quantos, CasasConfiguradas(), Arredondamento::Trunca) : resto;
            const Dinheiro ultima = quantos > 1 ? resto - parcela * (quantos - 1) : resto;
            // Each field counts its days from the starting date and not from the instalment
            // before: 30 and 60 fall 30 and 60 days after the start.
            for (qint64 i = 1; i <= quantos; ++i)
                linha(inicio.addDays(dias[size_t(i - 1)]), i == quantos ? ultima : parcela, false, campos.CbFormaParcela,
                      documento(int(i + desloca)),
                      QStringLiteral("Pag. Pré, Prestação ") + Doc2(i + desloca) + u'/' + Doc2(quantos) +
                          QStringLiteral(" Ref.:") + n);
        } else if (entrada <= Dinheiro()) {
            // No plan and no entry: one open row for the whole total, in the form chosen for the
            // instalments.
            linha(dataEntrada, tot, false, campos.CbFormaParcela, documento(1), QStringLiteral("Pag. pré datado Ref.:") + n);
        } else if (dataEntrada <= hoje) {
            // No day field is in use, so a single row carries the document's total in the form of
            // the entry. The date decides whether it is already paid.
            linha(dataEntrada, tot, true, campos.CbFormaEntrada, documento(1), QStringLiteral("Pag. à vista Ref.:") + n);
        } else {
            linha(dataEntrada, tot, false, campos.CbFormaEntrada, documento(1), QStringLiteral("Pag. pré datado Ref.:") + n);
        }
    }

    // The monthly rate spread over the days each open instalment waits.
    const double juros = TextoParaFloat(campos.juros);
    // A rate of 3 a month on a row due in 30 days, in a month of 30 days, is 0,1 a day and a
    // factor of 1,03, so 100,00 becomes 103,00. The month that counts is the one of the due date,
    // and the days run from today.
    if (juros > 0) {
        for (PagarTmp.primeiro(); !PagarTmp.eof(); PagarTmp.proximo()) {
            // Rows already paid carry no interest.
            if (!PagarTmp.campo(u"datapagamento").isNull()) continue;
            const QDate venc = PagarTmp.campo(u"datavencimento").comoData();
            const double diario = juros / DiasDoMes(venc);
            const double fator = double(hoje.daysTo(venc)) * diario / 100.0 + 1.0;
            const Dinheiro novo = Dinheiro::deDouble(PagarTmp.campo(u"valorprevisto").comoReal() * fator);
            if (!ExecutaSqlTmpLocal(QStringLiteral("update pagartmp set valorprevisto=") + novo.textoSql() +
                                    QStringLiteral(" where recno=") + Aspas(PagarTmp.campo(u"recno").comoTexto()))) {
                // Shown by the executor; the grid shows the rows as stored.
                PagarTmp.atualiza();
                // Rows before this one may already carry their interest, so the operation stops
                // here instead of going on with a half-adjusted plan.
                return false;
            }
        }
        // The statements changed the table and not the held rows; without this refresh the grid
        // and the account check would still show the amounts before interest.
        PagarTmp.atualiza();
        PagarTmp.primeiro();
    }
    return true;
}

// ---- F4 ------------------------------------------------------------------------------------------------

void PagamentoVenda::PagamentoCartaoPre() {
    // Creates rows net of the card fee. What the customer really paid is kept in ValorOriginal, so
    // the rows add up to less than the document when a fee applies; for this reason F8 does not
    // compare the sum with the total on this tab.
    const Dinheiro tot = total();
    const Dinheiro entrada = Valor(campos.ValorEntradaCartao);
    const QString n = numero();
    const QDate hoje = Hoje();
    const int desloca = entrada > Dinheiro() ? 1 : 0;
    // Card rows keep the value before the card company's fee: the receipt and
    // the fiscal payment group must show what the customer paid.
    auto linha = [&](const QDate& venc, Dinheiro valor, Dinheiro bruto, bool pago, const QString& forma,
                     const QString& doc, const QString& numeroDoc, const QString& historico) {
        adiciona({campos.CCFantasia, venc, valor, pago ? std::optional<QDate>(venc) : std::nullopt, forma, doc,
                  campos.CbConta, numeroDoc, historico});
        // Written only where a fee or the remainder makes the two differ. The update goes by the
        // key of the current row, so it must follow adiciona at once, while the row just saved is
        // still current. F8 falls back to the forecast when ValorOriginal is empty.
        if (bruto != valor) {
            // Shown and logged by the executor; the row then keeps the value after the fee.
            (void)ExecutaSqlTmpLocal(QStringLiteral("update pagartmp set ValorOriginal=") + bruto.textoSql() +
                                     QStringLiteral(" where recno=") + Aspas(PagarTmp.campo(u"recno").comoTexto()));
        }
    };
    if (entrada > Dinheiro()) {
        if (campos.CartaoPreEntrada.trimmed().isEmpty())
            recusa(QStringLiteral(", você não definiu a forma de pagamento da entrada, por favor verifique !!!"),
                   QStringLiteral("CartaoPreEntrada"));
        if (entrada > tot)
            recusa(QStringLiteral(", o valor da entrada não pode ser maior que o valor Total. Por Favor Verifique !!!"),
                   QStringLiteral("ValorEntradaCartao"));
        if (DataEmBranco(campos.DataEntradaCartao))
            recusa(QStringLiteral(", Preencha a data do primeiro pagamento pois existe um valor de entrada !!!"),
                   QStringLiteral("DataEntradaCartao"));
        validaData(campos.DataEntradaCartao, QStringLiteral("a data do Primeiro Pagamento"), QStringLiteral("DataEntradaCartao"));
        campos.ValorEntradaCartao = TextoSimples(entrada);
        if (campos.NumeroCartaoPre.trimmed().isEmpty())
            recusa(QStringLiteral(", informe o Número e o Vencimento do Cartão !!!"), QStringLiteral("NumeroCartaoPre"));
        // An entry that pays only a part is booked at its full amount, with no fee taken and no
        // card number on the row. It counts as paid when its date has arrived.
        if (entrada != tot) {
            const QDate d = TextoParaData(campos.DataEntradaCartao);
            linha(d, entrada, entrada, d <= hoje, campos.CartaoPreEntrada, n + QStringLiteral("-F01"), QString(),
                  QStringLiteral("Ent Ct Pré Ref.:") + n);
        } else {
            double adm = 0;
            int dias = 0;
            // The card pays for everything: one open row, due after the days registered for the
            // form. With a total of 100,00 and a fee of 3 the row has 97,00, and ValorOriginal has
            // 100,00. An unknown form leaves both fee and days at zero.
            formaDe(campos.CartaoPreEntrada, &adm, &dias);
            linha(hoje.addDays(dias), Liquido(tot, adm), tot, false, campos.CartaoPreEntrada, n + QStringLiteral("-F01"),
                  campos.NumeroCartaoPre, QStringLiteral("Pg Cartão Ref.:") + n);
        }
    }

    const std::vector<qint64> dias = tot > entrada ? DiasPreenchidos(campos.CartaoP) : std::vector<qint64>();
    const qint64 quantos = qint64(dias.size());
    if (quantos > 0) {
        if (campos.NomeCartaoPre.trimmed().isEmpty())
            recusa(QStringLiteral(", informe o nome do Cartão  !!!"), QStringLiteral("NomeCartaoPre"));
        if (DataEmBranco(campos.DataContagemCartao))
            recusa(QStringLiteral(", a data inicial da contagem não pode ficar em branco !!!"),
                   QStringLiteral("DataContagemCartao"));
        double adm = 0;
        // An unregistered card name only warns. The fee stays 0, so the rows are created with
        // equal gross and net amounts.
        if (!formaDe(campos.NomeCartaoPre, &adm))
            Mensagem(UsuarioLogado + QStringLiteral(", Nome de Cartão Não Encontrado, Por Favor Verifique !!!"), kAtencao);
        const int casas = CasasConfiguradas();
        // The gross share is cut first and the fee taken from the share. 100,00 in 3 with a fee of
        // 3 gives gross 33,33 and net 32,33, with 0,01 left over.
        const Dinheiro bruto = (tot - entrada).dividido(quantos, casas, Arredondamento::Trunca);
        const Dinheiro resto = tot - entrada - bruto * quantos;
        const Dinheiro parcela = Liquido(bruto, adm, casas, Arredondamento::Trunca);
        const QDate inicio = TextoParaData(campos.DataContagemCartao);
        for (qint64 i = 1; i <= quantos; ++i) {
            // The leftover goes to the last row, whole, into both amounts: in the case above 32,34
            // net and 33,34 gross. The gross amounts therefore add up to the document again.
            const bool ultima = i == quantos && resto > Dinheiro();
            linha(inicio.addDays(dias[size_t(i - 1)]), ultima ? parcela + resto : parcela, ultima ? bruto + resto : bruto,
                  false, campos.NomeCartaoPre, n + QStringLiteral("-F") + Doc2(i + desloca), campos.NumeroCartaoPre,
                  QStringLiteral("Ct Pré Parcela ") + Doc2(i + desloca) + u'/' + Doc2(quantos) + QStringLiteral(" Ref.:") + n);
        }
    } else if (tot > entrada) {
        Mensagem(UsuarioLogado + QStringLiteral(", o valor da Entrada está menor que o do Total da Compra, e não existe "
                                                "dados em P1,P2,P3... para distribuir o restante, Verifique !!!"),
                 kAtencao);
        // Rows that stay have been told and show in the grid.
        static_cast<void>(esvaziaTrabalho());
        // The entry does not cover the total and no day was given for the rest. The rows made so
        // far are thrown away, so that a partial distribution is not taken for a finished one.
        ultimoFoco_ = QStringLiteral("CartaoP1");
        if (controle) Controles().focaControle(controle(ultimoFoco_));
        AbortaSilenciosamente();
    }
    // ValorOriginal was written by statements behind the dataset, so the rows are read again
    // before the grid or F8 uses them.
    PagarTmp.atualiza();
}

// ---- F5 ------------------------------------------------------------------------------------------------

void PagamentoVenda::PagamentoContaCliente() {
    if (campos.CbFormaCc.trimmed().isEmpty())
        recusa(QStringLiteral(", você não definiu a Forma de Pagamento, Por Favor Verifique !!!"), QStringLiteral("CbFormaCc"));
    // The row stays open under the fixed document "C.CLIENTE", the text that SaldoContaCliente
    // looks for when it adds up the account.
    adiciona({campos.CCFantasia, Hoje(), total(), std::nullopt, campos.CbFormaCc, QStringLiteral("C.CLIENTE"),
              campos.CbConta, campos.ChequeBanco, QStringLiteral("Pag. Conta Cliente, Ref.:") + numero()});
}

// ---- discount ------------------------------------------------------------------------------------------

double PagamentoVenda::DescontoMaximo() const { return ConfigGlobal.DescontoMaximo; }

// The discount and the total are saved together, so the header does not hold one without the
// other. Without a header row it does nothing.
void PagamentoVenda::gravaCabecalho(Dinheiro desconto, Dinheiro totalNovo) {
    if (!Os.ativo() || Os.vazio()) return;
    Os.edita();
    Os.campo(u"DESCONTOTOTAL").define(desconto.textoSql());
    Os.campo(u"TOTAL").define(totalNovo.textoSql());
    if (!Os.grava()) {
        // The text is taken before cancela, and the edit is cancelled before the refusal, which
        // does not return: otherwise the header would be left in the middle of an edit.
        const QString erro = Os.erro().mensagem;
        Os.cancela();
        recusa(QStringLiteral(", o desconto não foi gravado: ") + erro, QStringLiteral("DbDesconto"));
    }
}

// True when the discount may be given: within the maximum, on a document
// that is not sale-like, or released by a supervisor.  Both discount fields
// ask here, so a percentage cannot pass what the money field would refuse.
bool PagamentoVenda::exigeMaximo(Dinheiro desconto) {
    const double maximo = DescontoMaximo();
    // Three cases need no approval: no discount, no maximum configured, or a document whose first
    // two characters are not found in this text.
    if (desconto <= Dinheiro() || maximo <= 0 || !QStringLiteral("VNOSPDPP").contains(numero().left(2))) return true;
    const Dinheiro linhas = Dinheiro::deDouble(args_.descontoLinhas);
    const Dinheiro base = total() + linhas;
    // (desconto + linhas) × 100 / base > maximo, compared without dividing.
    if ((desconto + linhas) * 100 <= base.multiplicado(Decimal10::deDouble(maximo), 4)) return true;
    // Worked out only for the record of the approval. The decision was made above, without this
    // division.
    const double percentual = base == Dinheiro() ? 0 : (desconto + linhas).paraDouble() * 100.0 / base.paraDouble();
    Mensagem(UsuarioLogado + QStringLiteral(" Desconto superior ao máximo permitido na configuração que é de (") +
                 Dinheiro::deDouble(maximo).texto(2) +
                 QStringLiteral(" %). Será necessário entrar com a Senha do Supervisor ou desistir da Operação. Tecle (Enter) !!!"),
             QStringLiteral("Liberação de Desconto !!!"), QStringLiteral("OK"));
    return LiberacaoSupervisor(QStringLiteral("Liberação de Desconto"), QStringLiteral("Supervisor"),
                               QStringLiteral("Liberada desconto superior ao configurado o Cliente(a) ") +
                                   Os.campo(u"cliente").comoTexto() + QStringLiteral(" Número:") + numero() +
                                   QStringLiteral(" Desconto de ") + Dinheiro::deDouble(percentual).texto(2));
}

void PagamentoVenda::aplicaDesconto(Dinheiro novo) {
    const Dinheiro antigo = Valor(Os.campo(u"DESCONTOTOTAL"));
    // The old discount is given back before the new one is taken: with a total of 90 and a
    // discount of 10, a new one of 20 gives 80. An unchanged discount leaves the total alone.
    const Dinheiro totalNovo = novo != antigo ? total() + antigo - novo : total();
    gravaCabecalho(novo, totalNovo);
}

void PagamentoVenda::OSDescontoTotalSetText(const QString& texto) {
    if (!Os.ativo() || Os.vazio()) return;
    const Dinheiro novo = Valor(texto);
    // Zero and negative amounts need no supervisor. A text that is not blank still goes through
    // the number check, a negative amount is dropped, and zero or an empty field removes the
    // discount and restores the total.
    if (novo <= Dinheiro()) {
        if (!texto.trimmed().isEmpty()) {
            ultimoFoco_ = QStringLiteral("DbDesconto");
            ValidaValorPadrao(texto, QStringLiteral("Valor Desconto"), controle ? controle(ultimoFoco_) : nullptr);
        }
        if (novo < Dinheiro()) return;
        aplicaDesconto(novo);
        return;
    }
    if (exigeMaximo(novo)) aplicaDesconto(novo);
}

void PagamentoVenda::focoAba() {
    // The first field of each tab, in the order of AbaPagamento, since aba_ is the index.
    static const char* const primeiros[] = {"CbForma", "DataEntrada", "DataEntradaCartao", "CbFormaCc"};
    ultimoFoco_ = QLatin1String(primeiros[int(aba_)]);
    if (controle) Controles().focaControle(controle(ultimoFoco_));
}

// Leaving the money field brings the percentage and the total into line with it. A discount of 10
// on a total of 90 shows 10,00 per cent. The total is written again from bruto_, so the result
// does not depend on how many times the field was left.
void PagamentoVenda::SaiDescontoValor() {
    if (!Os.ativo() || Os.vazio()) return;
    const Dinheiro desconto = Valor(Os.campo(u"DESCONTOTOTAL"));
    if (desconto > Dinheiro()) {
        const Dinheiro base = desconto + total();
        campos.DescontoPercentual =
            base == Dinheiro() ? QStringLiteral("0,00")
                               : Dinheiro::deDouble(desconto.paraDouble() * 100.0 / base.paraDouble()).texto(2);
        gravaCabecalho(desconto, bruto_ - desconto);
        focoAba();
    } else {
        gravaCabecalho(Dinheiro(), bruto_);
        campos.DescontoPercentual = QStringLiteral("0,00");
    }
}

void PagamentoVenda::SaiDescontoPercentual() {
    if (!Os.ativo() || Os.vazio()) return;
    const double percentual = TextoParaFloat(campos.DescontoPercentual);
    if (percentual > 0) {
        // The percentage applies to the value before discount: 10 per cent of 250,00 gives 25,00
        // and a total of 225,00, whatever discount was there before.
        const Dinheiro desconto = bruto_.multiplicado(Decimal10::deDouble(percentual / 100.0), 4);
        if (exigeMaximo(desconto)) {
            gravaCabecalho(desconto, bruto_ - desconto);
        } else {
            // Approval was denied, so the field goes back to the percentage of the discount still
            // in force. The header was not touched.
            const Dinheiro atual = Valor(Os.campo(u"DESCONTOTOTAL"));
            campos.DescontoPercentual =
                bruto_ == Dinheiro() ? QStringLiteral("0,00")
                                     : Dinheiro::deDouble(atual.paraDouble() * 100.0 / bruto_.paraDouble()).texto(2);
        }
    } else if (Valor(Os.campo(u"DESCONTOTOTAL")) == Dinheiro()) {
        gravaCabecalho(Dinheiro(), bruto_);
    }
    // The entry date, normally the first field of this tab, cannot take the focus while it is
    // disabled, so the next one gets it.
    if (aba_ == AbaPagamento::PreDatado && !dataEntradaHabilitada) {
        ultimoFoco_ = QStringLiteral("CbFormaEntrada");
        if (controle) Controles().focaControle(controle(ultimoFoco_));
        return;
    }
    focoAba();
}

// ---- F8 ------------------------------------------------------------------------------------------------

bool PagamentoVenda::EnviarParaContasClick() {
    // Answers true only when the whole unit was confirmed. False means that a failure or a denied
    // release stopped it with nothing posted; broken rules leave through recusa instead. The steps
    // go from cheap checks to the single write: the typed row, the sums, the credit, the coverage,
    // the registrations, the settings.
    exigeDocumento();
    Conexao& rede = FormProceda->ZelvarRede;
    const QString n = numero();
    // Nothing was written: why, once, with the focus on the rows.
    const auto naoLancado = [&](const QString& comando, const QString& motivo) {
        // The command and the reason go to the log before the message, so the record exists while
        // the user is still reading.
        RegistraLog(QStringLiteral("Executa Sql Rede"), comando + QStringLiteral("\r\n") + motivo);
        ultimoFoco_ = QStringLiteral("DbgPagar");
        Mensagem(UsuarioLogado + QStringLiteral(", nenhum pagamento do documento [") + n +
                     QStringLiteral("] foi lançado, ") + motivo,
                 kAtencao, QStringLiteral("ERRO"), 0, 255);
        return false;
    };
    // The rows are read again; one that cannot be read posts nothing (an
    // empty answer would close the dialog as if the payment were posted).
    const auto releTrabalho = [&] {
        if (PagarTmp.atualiza()) return true;
        return naoLancado(QStringLiteral("Select * from pagartmp"),
                          QStringLiteral("os pagamentos distribuídos não puderam ser lidos: ") +
                              PagarTmp.erro().mensagem);
    };

    // 1. the row being typed is posted under the row rules.  Nothing
    //    distributed yet: the cashier is told to distribute first, on the
    //    form of the tab, rather than refused over a row never shown.
    if (PagarTmp.vazio() && PagarTmp.estado() == EstadoConsulta::Navegacao) {
        const QString forma = aba_ == AbaPagamento::PreDatado ? QStringLiteral("CbFormaParcela")
                              : aba_ == AbaPagamento::Cartao  ? QStringLiteral("NomeCartaoPre")
                              : aba_ == AbaPagamento::ContaCliente ? QStringLiteral("CbFormaCc")
                                                                   : QStringLiteral("CbForma");
        recusa(QStringLiteral(", nenhum pagamento foi distribuído: escolha a forma de pagamento e tecle F7 para "
                              "distribuir os valores antes de F8 !!!"),
               forma);
    }
    GravarPagarClick();
    PagarTmp.primeiro();

    // 2. the sums, in ten-thousandths: what is still open and what is paid.
    //    The rows held are the table's when only this dataset wrote to it
    //    since it last read it and the server kept each value as sent;
    //    otherwise they are read again first.
    if ((!trabalhoEmDia() || !linhasComoGravadas()) && !releTrabalho()) return false;
    Dinheiro aberto, pago;
    for (PagarTmp.primeiro(); !PagarTmp.eof(); PagarTmp.proximo()) {
        const Dinheiro real = Valor(PagarTmp.campo(u"valorreal"));
        // A row counts either as open by its forecast or as paid by its real amount, not both. A
        // row of 100,00 paid with 90,00 adds 90,00 to `pago` and nothing to `aberto`, so a
        // discount given on receipt lowers what is distributed.
        if (real == Dinheiro()) aberto += Valor(PagarTmp.campo(u"valorprevisto"));
        pago += real;
    }

    // 3. the customer's credit.  A customer the opening could not read has
    //    its limit read now: a check that was never made lets nothing through.
    const bool limiteNaAbertura = TextoParaFloat(campos.CCCredito) > 0;
    // Only what stays open uses up credit, so a receipt paid in full skips this. When the opening
    // read the customer and found no limit, there is nothing to check either.
    if (receber_ && aberto > Dinheiro() && (limiteNaAbertura || !parceiroLido_)) {
        CreditoCliente credito;
        AnalisaCreditoCliente(args_.parceiro, &credito);
        if (!credito.falha.isEmpty())
            recusa(QStringLiteral(", não foi possível verificar o limite de crédito de [") + args_.parceiro +
                       QStringLiteral("]: ") + credito.falha + QStringLiteral(". Nenhum pagamento foi lançado !!!"),
                   QStringLiteral("DbgPagar"));
        const Dinheiro restante = credito.restante.value_or(Valor(LimiteCreditoSaldo));
        // Using the credit up to the last cent also asks for the release: 500,00 available and
        // 500,00 open leaves 0, which is not enough.
        if ((limiteNaAbertura || credito.limite > Dinheiro()) && restante - aberto <= Dinheiro()) {
            Mensagem(UsuarioLogado + QStringLiteral(", a soma do(s) Pagamento(s) [") + aberto.texto(2) +
                         QStringLiteral("] estoura o limite de crédito disponível [") + restante.texto(2) +
                         QStringLiteral("] !!! será ncessário entrar com Senha de Liberação !!!"),
                     QStringLiteral("Limite Estourado !!!"), QStringLiteral("OK"));
            if (!LiberacaoSupervisor(QStringLiteral("Libera Limite Estourado"), QStringLiteral("caixaliberalimite"),
                                     QStringLiteral("Liberação de Limite estourado para Cliente ") + args_.parceiro +
                                         QStringLiteral(", Valor Total das Compras :") + aberto.texto(2)))
                return false;
        }
    }

    // 4. what is distributed must cover the document (the card tab's rows are
    //    net of the card company's fee, so they cannot).
    if (aba_ != AbaPagamento::Cartao) {
        // Compared with 2 decimals, so fractions of a cent from the 4-decimal columns do not block
        // the posting. More than the total is accepted, as interest raises the rows.
        const Dinheiro tot = total().arredondado(2);
        const Dinheiro distribuido = aberto.arredondado(2) + pago.arredondado(2);
        if (distribuido < tot)
            recusa(QStringLiteral(" O valor a ser distribuído para contas a pagar/receber é =") +
                       distribuido.texto(CasasConfiguradas()) +
                       QStringLiteral(" e está menor do que o valor total da nota que é = ") + total().texto(2) +
                       QStringLiteral(". Verifique !!!"),
                   QStringLiteral("DbgPagar"));
    }

    // What was shown or asked since the sums may have written to the table.
    if (!trabalhoEmDia() && !releTrabalho()) return false;
    // The ledger rows take the company of the header, whereas the cash rows below take the one
    // received as an argument.
    const QString empresaLedger =
        Os.ativo() && !Os.vazio() ? Os.campo(u"empresa").comoTexto() : args_.empresa;
    const QString descontoCaixa = Os.ativo() && !Os.vazio() ? Valor(Os.campo(u"DESCONTOTOTAL")).textoSql()
                                                            : QStringLiteral("0");
    // Read once, so all the rows of one posting carry the same moment, also when the unit is
    // repeated.
    const QString agora = DataHoraSql(DataHoraParaTexto(AgoraDatas()));
    const QString emissao = DataSql(campos.DataEmissao);

    auto caixa = [&](const Campo& forma, const Campo& cliente, const Campo& documento, Dinheiro valor) {
        // The values follow the column list by position, so a change in one needs the same change
        // in the other. The header's whole discount is repeated in each cash row and not divided
        // among them.
        return QStringLiteral("insert into caixa (NumeroCaixa,NumeroDocumento,DataEmissao,Empresa,FormaPagamento,cliente,"
                              "Documento,Valor,Operador,Desconto,DataHoraEmissao,vendedor)   VALUES (") +
               QStringList{Aspas(NumeroMaquina), Aspas(QStringLiteral("PRODUTO")), emissao, Aspas(args_.empresa),
                           Aspas(forma.comoTexto()), Aspas(cliente.comoTexto()), Aspas(documento.comoTexto()),
                           valor.textoSql(), Aspas(UsuarioLogado), descontoCaixa, agora, Aspas(args_.vendedor)}
                   .join(u',') +
               u')';
    };
    // The entry type of a work row.
    const auto tipoDe = [&](Dinheiro real) {
        // Receipts are 2 while open and 4 when paid; payments are 1 and 3. A receipt whose
        // document starts with "OR" is type 0, paid or not.
        if (receber_)
            return n.startsWith(QLatin1String("OR")) ? QStringLiteral("0")
                                                     : (real > Dinheiro() ? QStringLiteral("4") : QStringLiteral("2"));
        return real > Dinheiro() ? QStringLiteral("3") : QStringLiteral("1");
    };
    // Decides which rows get a cash row and card entries. Type 0 and the supplier types get
    // neither.
    const auto recebimento = [](const QString& tipo) { return tipo == QLatin1String("2") || tipo == QLatin1String("4"); };

    // 7. first pass: every row is checked before anything is written.  A
    //    partner that cannot be looked up is refused with the reason.
    if (aba_ != AbaPagamento::ContaCliente) {
        // The supplier must be registered only for a purchase, header type "2"; other payments may
        // name someone who is not in `fornec`.
        const bool compra = tipoCabecalho_ == QLatin1String("2");
        const auto cadastrado = [&](const QString& sql) {
            Consulta q;
            const Existencia e = AbreExistencia(q, rede, sql);
            // A query that failed is told apart from a partner that does not exist, because the
            // second would send the user to register someone who may already be there.
            if (e == Existencia::Falha)
                recusa(QStringLiteral(", o cadastro de [") + PagarTmp.campo(u"cliente").comoTexto() +
                           QStringLiteral("] não pôde ser consultado, operação abortada: ") + q.erro().mensagem,
                       QStringLiteral("DbgPagar.cliente"), kAtencao, QStringLiteral("ERRO"));
            return e == Existencia::Sim;
        };
        for (PagarTmp.primeiro(); !PagarTmp.eof(); PagarTmp.proximo()) {
            const QString cliente = PagarTmp.campo(u"cliente").comoTexto();
            if (!PagarTmp.campo(u"datapagamento").isNull() && PagarTmp.campo(u"clienteconta").comoTexto().trimmed().isEmpty())
                recusa(QStringLiteral(", conta corrente deve ser preenchida para pagamentos a vista."),
                       QStringLiteral("DbgPagar.clienteconta"));
            if (!receber_) {
                if (compra && !organizador() &&
                    !cadastrado(QStringLiteral("select recno from fornec where fantasia=") + Aspas(cliente)))
                    recusa(QStringLiteral(", O Fornecedor [") + cliente + QStringLiteral("] não foi encontrado, operação abortada."),
                           QStringLiteral("DbgPagar.cliente"), kAtencao, QStringLiteral("ERRO"));
            } else {
                // The partner as the opening found it among the customers.
                bool achou = parceiroCadastrado_ && cliente == args_.parceiro;
                // The three registrations are tried in this order and the first match ends the
                // search. The partner found at the opening needs no query at all.
                for (const char* tabela : {"cliente", "clipot", "revenda"}) {
                    if (achou) break;
                    achou = cadastrado(QStringLiteral("select recno from ") + QLatin1String(tabela) +
                                       QStringLiteral(" where Fantasia=") + Aspas(cliente));
                }
                if (!achou)
                    recusa(QStringLiteral(", O Cliente [") + cliente +
                               QStringLiteral("] não foi encontrado no cadastro de Clientes nem Cliente Potencial, operação abortada."),
                           QStringLiteral("DbgPagar.cliente"));
            }
        }
    }

    // The fees of the payment forms decide the values written: without the
    // forms the opening read, nothing is posted.
    if (!Forma.ativo())
        return naoLancado(QStringLiteral("select * from formapag"),
                          QStringLiteral("as formas de pagamento não puderam ser lidas ao abrir o pagamento: ") +
                              Forma.erro().mensagem);

    // The card entries are booked with the settings as they stand now; a
    // setting that cannot be read posts nothing.
    ConfigCartaoCredito configCartao;
    if (aba_ != AbaPagamento::ContaCliente) {
        bool comCartao = false;
        // The settings are read only when some receipt carries a card fee, and before the
        // transaction is opened, so neither the read nor its message falls inside it.
        for (PagarTmp.primeiro(); !PagarTmp.eof() && !comCartao; PagarTmp.proximo())
            comCartao = recebimento(tipoDe(Valor(PagarTmp.campo(u"valorreal")))) &&
                        Valor(PagarTmp.campo(u"taxacartao")) > Dinheiro();
        QString erro;
        if (comCartao && !LeConfigCartaoCredito(configCartao, &erro))
            return naoLancado(QStringLiteral("LeConfigCartaoCredito"),
                              QStringLiteral("a configuração do cartão não pôde ser lida: ") + erro);
    }

    // The second pass writes every row or none: a ledger with half a
    // document's instalments, or instalments without their cash rows, would
    // be taken for a payment that happened.  Nothing is shown while the unit
    // is open: what fails is kept and told once it is undone.  A unit that
    // lost its rows to another workstation's (a deadlock, a lock wait) is
    // posted once more, whole, before the user hears of it.
    QString falhou, erro;
    int gravadas = 0;
    const auto lanca = [&] {
        // The unit may run twice, so what the first attempt left must be cleared, or its error
        // would make the second one fail at once.
        falhou.clear();
        erro.clear();
        gravadas = 0;
        VigiaFalhasSql vigia;
        Transacao t(rede);
        auto executa = [&](const QString& sql) {
            // Sends one statement and, with replication on, records it on the same connection, so
            // that both belong to the unit. The first failure fills `falhou` and `erro`, which the
            // steps below test before going on.
            if (!rede.executa(sql)) {
                falhou = sql;
                erro = QStringLiteral("o financeiro recusou a gravação: ") + rede.erro().mensagem;
                return false;
            }
            if (ReplicacaoAtiva == QLatin1String("1") &&
                !RegistraSincronia(rede, QStringLiteral("sql"), TabelaDoSql(sql), QString(), sql, QString())) {
                falhou = sql;
                erro = QStringLiteral("sincronia");
                return false;
            }
            return true;
        };
        // Here only `erro` is filled, as no statement was sent. This is why the tests below look
        // at both texts.
        if (!t.iniciada()) {
            erro = QStringLiteral("o financeiro recusou a gravação: ") + rede.erro().mensagem;
        } else if (aba_ == AbaPagamento::ContaCliente) {
            // 6. One account row of the document's value: the customer's
            //    earlier open account rows stay as they are and already count
            //    in the balance, so adding the balance here would charge them twice.
            PagarTmp.primeiro();
            // The value comes from the row as it stands in the work table, so an amount edited in
            // the grid is the one charged.
            const Dinheiro valor = Valor(PagarTmp.campo(u"valorprevisto"));
            const QString sql =
                QStringLiteral("insert into recpag  (Empresa,cliente,Documento,DataDocumento,DataVencimento,datapagamento,"
                               "ValorPrevisto,valororiginal,Conciliado,Tipo,CustoSecundario,CustoPrincipal,FormaPagamento,"
                               "ClienteConta,TipoLancamento,Operador,maquina,DataHoraAtualizado,numerodocumento,nf,"
                               "Historico)  VALUES (") +
                QStringList{Aspas(empresaLedger), Aspas(PagarTmp.campo(u"cliente").comoTexto()),
                            Aspas(QStringLiteral("C.CLIENTE")), emissao,
                            DataSql(PagarTmp.campo(u"datavencimento").comoTexto()),
                            DataSql(PagarTmp.campo(u"datapagamento").comoTexto()), valor.textoSql(), valor.textoSql(),
                            Aspas(QStringLiteral("NÃO")), Aspas(QStringLiteral("2")),
                            Aspas(PagarTmp.campo(u"custosecundario").comoTexto()),
                            Aspas(PagarTmp.campo(u"custoprincipal").comoTexto()),
                            Aspas(PagarTmp.campo(u"formapagamento").comoTexto()),
                            Aspas(PagarTmp.campo(u"clienteconta").comoTexto()), Aspas(QStringLiteral("NORMAL")),
                            Aspas(UsuarioLogado), Aspas(args_.maquina), agora,
                            Aspas(PagarTmp.campo(u"numerodocumento").comoTexto()), Aspas(PagarTmp.campo(u"nf").comoTexto()),
                            Aspas(PagarTmp.campo(u"historico").comoTexto())}
                    .join(u',') +
                u')';
            // The cash row is sent only after the ledger row was accepted.
            if (executa(sql) &&
                executa(caixa(PagarTmp.campo(u"formapagamento"), PagarTmp.campo(u"cliente"), PagarTmp.campo(u"documento"),
                              valor)))
                ++gravadas;
        } else {
            for (PagarTmp.primeiro(); !PagarTmp.eof() && falhou.isEmpty() && erro.isEmpty(); PagarTmp.proximo()) {
                const Campo forma = PagarTmp.campo(u"formapagamento");
                double taxa = 0;
                // The result is not tested: a form that is not registered leaves the fee at 0, and
                // the row is posted at its full value.
                formaDe(forma.comoTexto(), &taxa);
                const Dinheiro previsto = Valor(PagarTmp.campo(u"valorprevisto"));
                const Dinheiro real = Valor(PagarTmp.campo(u"valorreal"));
                const bool temPagamento = !PagarTmp.campo(u"datapagamento").isNull();
                const QString tipo = tipoDe(real);
                // The rows of the card tab already had the fee taken when they were created, so
                // taking it again would charge it twice. On the other tabs a forecast of 100,00
                // with a fee of 2 is posted as 98,00, with 100,00 in valororiginal.
                const bool cobraTaxa = aba_ != AbaPagamento::Cartao && receber_ && taxa > 0;
                const Dinheiro liquido = cobraTaxa ? Liquido(previsto, taxa) : previsto;
                // The word null goes into the statement without quotes. A payment date alone is
                // not enough: the paid amount must also be above zero.
                const QString valorReal = temPagamento && real > Dinheiro()
                                              ? (cobraTaxa ? Liquido(real, taxa) : real).textoSql()
                                              : QStringLiteral("null");
                const Dinheiro original = Valor(PagarTmp.campo(u"ValorOriginal")) > Dinheiro()
                                              ? Valor(PagarTmp.campo(u"ValorOriginal"))
                                              : previsto;
                const Dinheiro taxaCartao = Valor(PagarTmp.campo(u"taxacartao"));
                // The card entries are sent before the ledger row they belong to.
                // ComandosCartaoCredito only builds the statements, and they go through `executa`
                // like the others, so they are replicated and undone together with the rest.
                if (recebimento(tipo) && taxaCartao > Dinheiro()) {
                    // 10. the card-fee entries, in this unit.
                    QStringList cartao;
                    QString motivo;
                    if (!ComandosCartaoCredito(configCartao, PagarTmp.campo(u"documento").comoTexto(), empresaLedger,
                                               PagarTmp.campo(u"cliente").comoTexto(), forma.comoTexto(),
                                               PagarTmp.campo(u"datavencimento").comoTexto(),
                                               PagarTmp.campo(u"clienteconta").comoTexto(), taxaCartao.texto(4),
                                               previsto.texto(4), true, cartao, &motivo)) {
                        falhou = QStringLiteral("ComandosCartaoCredito ") + PagarTmp.campo(u"documento").comoTexto();
                        erro = QStringLiteral("os lançamentos do cartão não puderam ser montados: ") + motivo;
                        break;
                    }
                    bool ok = true;
                    // The assignment inside the test is intended: it keeps the result and stops at
                    // the first statement refused.
                    for (const QString& c : cartao)
                        if (!(ok = executa(c))) break;
                    if (!ok) break;
                }
                const QString sql =
                    QStringLiteral("insert into recpag  (Empresa,cliente,Documento,DataDocumento,DataVencimento,"
                                   "datapagamento,ValorPrevisto,valororiginal,ValorReal,Conciliado,Tipo,CustoSecundario,"
                                   "CustoPrincipal,FormaPagamento,ClienteConta,TipoLancamento,Operador,maquina,"
                                   "DataHoraAtualizado,numerodocumento,nf,Historico)  VALUES (") +
                    QStringList{Aspas(empresaLedger), Aspas(PagarTmp.campo(u"cliente").comoTexto()),
                                Aspas(PagarTmp.campo(u"documento").comoTexto()), emissao,
                                DataSql(PagarTmp.campo(u"datavencimento").comoTexto()),
                                DataSql(PagarTmp.campo(u"datapagamento").comoTexto()), liquido.textoSql(),
                                original.textoSql(), valorReal, Aspas(PagarTmp.campo(u"conciliado").comoTexto()),
                                Aspas(tipo), Aspas(PagarTmp.campo(u"custosecundario").comoTexto()),
                                Aspas(PagarTmp.campo(u"custoprincipal").comoTexto()), Aspas(forma.comoTexto()),
                                Aspas(PagarTmp.campo(u"clienteconta").comoTexto()), Aspas(QStringLiteral("NORMAL")),
                                Aspas(UsuarioLogado), Aspas(args_.maquina), agora,
                                Aspas(PagarTmp.campo(u"numerodocumento").comoTexto()),
                                Aspas(PagarTmp.campo(u"nf").comoTexto()), Aspas(PagarTmp.campo(u"historico").comoTexto())}
                        .join(u',') +
                    u')';
                if (!executa(sql)) break;
                // The cash row takes the forecast before the fee, as that is what came from the
                // customer, while the ledger row above holds the net amount.
                if (recebimento(tipo) &&
                    !executa(caixa(forma, PagarTmp.campo(u"cliente"), PagarTmp.campo(u"documento"), previsto)))
                    break;
                ++gravadas;
                // Called for each row while the transaction is still open, so the count it
                // receives may yet be undone.
                if (LancamentoGravadoGancho) LancamentoGravadoGancho(gravadas);
            }
        }
        // 11. the customer's usual form follows the last row.
        if (falhou.isEmpty() && erro.isEmpty() && receber_ && ConfigModulo.atualizarformapagcliente) {
            // Only receipts, and only with the setting on. The result of the update is not looked
            // at here because `executa` leaves a failure in the two texts, and the confirmation
            // below then does not happen.
            if (PagarTmp.vaiPara(PagarTmp.totalRegistros()) && !PagarTmp.campo(u"cliente").comoTexto().isEmpty())
                executa(QStringLiteral("update cliente set formapagamento=") +
                        Aspas(PagarTmp.campo(u"formapagamento").comoTexto()) + QStringLiteral(" where fantasia=") +
                        Aspas(PagarTmp.campo(u"cliente").comoTexto()));
        }
        // A statement some routine of the unit sent and the watch kept.
        if (falhou.isEmpty() && erro.isEmpty() && vigia.falhas() > 0) {
            falhou = vigia.comando();
            erro = QStringLiteral("o financeiro recusou a gravação: ") + vigia.erro();
        }
        // The one place where the unit is confirmed. With an error noted before, confirma is not
        // called; if the confirmation itself fails, `falhou` stays empty and only `erro` tells it.
        if (falhou.isEmpty() && erro.isEmpty() && !t.confirma())
            erro = QStringLiteral("o financeiro recusou a gravação: ") + rede.erro().mensagem;
        return falhou.isEmpty() && erro.isEmpty();
    };
    const bool lancado = RepeteSeCedeuBloqueio(rede, lanca);
    PagarTmp.primeiro();
    if (lancado) return true;
    // Told once the unit is undone, so that the record of the failure stays.
    return naoLancado(falhou, erro);
}
