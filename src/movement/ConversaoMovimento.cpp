/*
 * Turns one stored movement into another: a quotation into a sale or service order, a supplier
 * order into a purchase, a consignment into a sale. The dialog asks for the conversions on offer,
 * fills in the source with LeMovimentoConverter and hands both to ExecutarConversao, which sends
 * the consignment texts to two routines of their own. Checks and number draws come first, then one
 * transaction that locks the source, writes the new document and adjusts or removes the old one.
 * Failures gather in a Unidade, so later statements are skipped and the whole run is rolled back.
 * Messages and log entries wait until the transaction is over.
 */
#include "movement/ConversaoMovimento.h"

#include "common/Contadores.h"
#include "common/Lancamentos.h"
#include "common/RotinasSql.h"
#include "common/VerificacoesNegocio.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Numeros.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "movement/CamposConsulta.h"
#include "movement/CustoMedio.h"
#include "movement/ImpostosItens.h"
#include "movement/InclusaoItens.h"
#include "movement/SaldosEstoque.h"
#include "movement/TiposMovimento.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "platform/sys/CoresPadrao.h"
#include "schema/CarregaConfiguracao.h"

#include <QDate>
#include <QLocale>

#include <functional>

namespace {

// The connection the transactions and row locks of this code run on. FormProceda is used without a
// null test, so the main form must exist before a conversion is started.
Conexao& Rede() { return FormProceda->ZelvarRede; }

using campos::Bruto;
using campos::Exibe;
using campos::N;
using campos::Sql;

// Gives a numeric column as an unquoted SQL number, while text columns go through Aspas(Sql(...)).
QString NumeroSql(const Consulta& q, QStringView nome) { return FloatSql(N(q, nome)); }

// Only shows the text; the caller still has to return false itself.
void Recusa(const QString& texto, QWidget* foco, const QString& tipo = QStringLiteral("ERRO"),
            const QString& titulo = QStringLiteral("Atenção")) {
    Mensagem(texto, titulo, tipo, 0, CorVermelha, 0, 0, foco);
}

// True means the query ran and is open. An empty result is also true, so callers that need a row
// test vazio() as well.
bool Abre(Consulta& q, const QString& sql) { return AbreSql(q, Rede(), sql) && q.ativo(); }

// One conversion of the ordinary run.
struct DefConversao {
    // The key: compared whole with the dialog's text, so accents, spaces and the arrow must match
    // exactly.
    const char16_t* texto;
    // The kind code written to the new header and to its lines.
    const char* tipo;
    // The counter prefix handed to ProximoNumero together with tabelaNumero.
    const char* prefixo;
    const char* tabelaNumero;
    // Chooses os and osdet for the new document instead of venda and vendadet.
    bool paraOs;
    // True when the source rows themselves become the new document: they get a new number and
    // kind, no header or line is inserted, and no stock balance is changed.
    bool renumera;
};

// A text may share its code, prefix and target with another row, as the two Pré-Pedido sales do;
// the difference then comes from tests on the text in ExecutarConversao. The four consignment
// texts are absent because they are dispatched before this table is searched.
const DefConversao Conversoes[] = {
    {u"Orçamento -> Venda", "1", "VN", "Venda", false, false},
    {u"Orçamento -> Saída Interna", "5", "SI", "Venda", false, false},
    {u"Orçamento -> Pedido", "6", "PD", "Venda", false, false},
    {u"Orçamento -> Consignação", "A", "VC", "Venda", false, false},
    {u"Orçamento -> Reserva", "H", "RS", "Venda", false, false},
    {u"Orçamento -> Pré-Pedido", "D", "PP", "Venda", false, false},
    {u"Orçamento -> Pedido de Fornecedor", "9", "PF", "Venda", false, false},
    {u"Orçamento -> Ordem de Serviço", "0", "OS", "Os", true, false},
    {u"Orçamento -> Adesão", "0", "OS", "Os", true, false},
    {u"Pré-Pedido -> Ordem de Serviço", "0", "OS", "Os", true, false},
    {u"Pré-Pedido -> Pedido", "6", "PD", "Venda", false, false},
    {u"Pré-Pedido -> Venda", "1", "VN", "Venda", false, false},
    {u"Pré-Pedido -> Venda Única", "1", "VN", "Venda", false, false},
    {u"Pedido Cliente -> Simples Remessa", "S", "FR", "Venda", false, false},
    {u"Venda -> Simples Remessa", "S", "FR", "Venda", false, false},
    {u"Pedido Fornecedor -> Compra", "2", "CP", "Venda", false, false},
    {u"Pedido Fornecedor -> Entrada Interna", "4", "EI", "Venda", false, false},
    {u"Pedido Cliente -> Venda", "1", "VN", "Venda", false, true},
    {u"Reserva -> Venda", "1", "VN", "Venda", false, true},
    {u"Reserva -> Pedido", "6", "PD", "Venda", false, true},
};

// Returns a pointer into the static table, so it stays valid and must not be freed.
const DefConversao* AchaConversao(const QString& texto) {
    for (const DefConversao& d : Conversoes)
        if (texto == QStringView(d.texto)) return &d;
    // An unknown text gives null, and ExecutarConversao then returns false without a message.
    return nullptr;
}

// Decides which conversions look at the customer's credit limit. ExecutarConversao reuses it for
// the early stock check, there leaving out the texts that contain "Reserva", so a name added here
// takes part in both.
bool ChecaCredito(const QString& texto) {
    static const QStringList lista{
        QStringLiteral("Orçamento -> Venda"),       QStringLiteral("Orçamento -> Saída Interna"),
        QStringLiteral("Orçamento -> Pedido"),      QStringLiteral("Orçamento -> Consignação"),
        QStringLiteral("Orçamento -> Adesão"),      QStringLiteral("Orçamento -> Ordem de Serviço"),
        QStringLiteral("Orçamento -> Reserva"),     QStringLiteral("Reserva -> Pedido"),
        QStringLiteral("Reserva -> Venda")};
    return lista.contains(texto);
}

// The item query's condition (its text from "where" on, at most 300 characters).
QString CondicaoItens(const QString& sql) {
    // The returned piece starts with the word "where" itself, so the caller adds just a blank
    // before it. An item query without that word gives an empty text.
    const int i = sql.indexOf(QLatin1String("where"), 0, Qt::CaseInsensitive);
    return i < 0 ? QString() : sql.mid(i, 300);
}

// The quantity a line serves in this run (0: none marked).
double QuantidadeMarcada(const Consulta& linha, bool orcamento) {
    // In a quotation the quantity to serve now is kept in altura, and it wins over qtd_cancelado.
    // With Qtde 10 and altura 3 the line serves 3. The other kinds of source use qtd_cancelado.
    if (orcamento && N(linha, u"altura") > 0) return N(linha, u"altura");
    if (N(linha, u"qtd_cancelado") != 0) return N(linha, u"qtd_cancelado");
    return 0;
}
// A star marks the line without naming a quantity, in which case the line's full Qtde is served; a
// marked quantity is enough without the star.
bool LinhaMarcada(const Consulta& linha, bool orcamento) {
    return Bruto(linha, u"Converte") == QLatin1String("*") || QuantidadeMarcada(linha, orcamento) != 0;
}

// The statements of one unit: every one is checked; the first failure gives
// the unit up and is kept to be told after the rollback.
class Unidade {
public:
    // Keeps a reference to the watcher, so the watcher has to be declared before the unit and live
    // at least as long.
    explicit Unidade(VigiaFalhasSql& vigia) : vigia_(vigia) {}
    // Does nothing once the unit has failed. Callers can therefore issue a row of statements
    // without testing each result, and test ok() at the end or before a step that relies on what
    // was written.
    bool executa(const QString& sql) {
        if (!ok()) return false;
        if (!ExecutaSql(sql, nullptr, false) && falha_.isEmpty()) {
            falha_ = sql;
            // Read at once, while the connection still holds the error of this statement.
            erro_ = Rede().erro().mensagem;
        }
        return ok();
    }
    // Also asks the watcher's count, so a unit can be given up although executa and falhou
    // recorded nothing.
    bool ok() const { return falha_.isEmpty() && vigia_.falhas() == 0; }
    // The first reason is kept and later ones are dropped, since they are usually consequences of
    // the first.
    void falhou(const QString& motivo) {
        if (falha_.isEmpty()) falha_ = motivo;
    }
    // The long form for the log: the failed statement or reason with the database error below it.
    // When the failure was seen by the watcher alone, its command and error are used.
    QString relato() const {
        if (!falha_.isEmpty()) return falha_ + (erro_.isEmpty() ? QString() : QStringLiteral("\n") + erro_);
        return vigia_.comando() + QStringLiteral("\n") + vigia_.erro();
    }
    // The short form for the user: the database error if there is one, otherwise the recorded
    // reason.
    QString erro() const { return !falha_.isEmpty() ? (erro_.isEmpty() ? falha_ : erro_) : vigia_.erro(); }

private:
    VigiaFalhasSql& vigia_;
    // Both are set together by executa; falhou sets falha_ alone, so erro_ can be empty in a
    // failed unit.
    QString falha_, erro_;
};

// Locks the source header and checks it is still what the dialog read.
bool TravaOrigem(Unidade& u, const MovimentoConverter& m, const QString& tipoEsperado, QString* motivo) {
    // Has to run inside an open transaction, because the row lock lasts until commit or rollback.
    // It returns false in two ways: a failed read marks the unit as failed, while a changed source
    // leaves the unit intact and fills motivo. The callers use that difference to tell a refusal
    // from an error.
    Consulta q(&Rede());
    if (!AbreSql(q, Rede(),
                 QStringLiteral("select recno,numero,empresa,tipo from ") + m.tabela + QStringLiteral(" where recno=") +
                     Aspas(m.recno) + QStringLiteral(" for update"),
                 false) ||
        !q.ativo()) {
        u.falhou(QStringLiteral("select ... for update"));
        return false;
    }
    // The source is refused when its row is gone or its number or company differs. The kind is
    // compared when both the expected and the stored codes are filled, so an unknown kind name or
    // a row with an empty tipo passes on number and company alone.
    if (q.vazio() || Bruto(q, u"numero") != m.numero || Bruto(q, u"empresa") != m.empresa ||
        (!tipoEsperado.isEmpty() && !Bruto(q, u"tipo").isEmpty() && Bruto(q, u"tipo") != tipoEsperado)) {
        *motivo = UsuarioLogado + QStringLiteral(", o movimento [") + m.numero +
                  QStringLiteral("] foi convertido ou alterado em outra estação, operação não foi executada !!!");
        return false;
    }
    return true;
}

// The code of the kind the dialog names, checked against the locked header
// (a service order and a quotation share `os`, where the kind is stored too).
QString TipoEsperado(const MovimentoConverter& m) {
    // A name that TipoPorNome does not know gives an empty text, which makes TravaOrigem leave out
    // the comparison of kinds.
    const TipoMovimentoDef* d = TipoPorNome(m.tipoNome);
    return d ? d->codigo : QString();
}

// Numbers are drawn before the transaction and do not return with the rollback, so the log entry
// names the one left unused and explains the gap in the sequence.
void Falhou(const QString& operacao, const QString& numeroNovo, const Unidade& u) {
    RegistraLog(operacao, QStringLiteral("Não concluída, nada foi gravado; número não usado [") + numeroNovo +
                              QStringLiteral("]\n") + u.relato());
}

// The text says that nothing was saved, so it may be shown only after the rollback.
void MensagemFalha(const QString& erro) {
    Mensagem(UsuarioLogado + QStringLiteral(", a operação não foi concluída e nada foi gravado: ") + erro,
             QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha);
}

// Gives an installed hook the chance to stop the run at a named step. A stop is recorded in the
// unit like a failed statement, so callers may ignore the result: the following executa calls do
// nothing and the run is rolled back.
bool Etapa(Unidade& u, const QString& etapa) {
    if (EtapaConversaoGancho && !EtapaConversaoGancho(etapa)) {
        u.falhou(QStringLiteral("interrompida em ") + etapa);
        return false;
    }
    return u.ok();
}

// Shared by the ordinary line loop and the consignment sale. A name missing in the source row is
// skipped by ColunasLinha, and one missing in the target is dropped by Insercao when a model is
// given.
const QStringList ColunasPisCofins{
    QStringLiteral("piscst"), QStringLiteral("tipodecalculopis"), QStringLiteral("pisvbc"),
    QStringLiteral("pisppis"), QStringLiteral("pisvpis"), QStringLiteral("pisvaliqprod"),
    QStringLiteral("tipodecalculopisst"), QStringLiteral("pisstvbc"), QStringLiteral("pisstppis"),
    QStringLiteral("pisstvaliqprod"), QStringLiteral("pisstvpis"), QStringLiteral("tipodecalculocofins"),
    QStringLiteral("cofcst"), QStringLiteral("cofvbc"), QStringLiteral("cofpcofins"), QStringLiteral("cofvcofins"),
    QStringLiteral("cofvaliqprod"), QStringLiteral("tipodecalculocofinsst"), QStringLiteral("cofstvbc"),
    QStringLiteral("cofstpcofins"), QStringLiteral("cofstvcofins"), QStringLiteral("cofstvaliqprod"),
    QStringLiteral("vl_pis_ret"), QStringLiteral("vl_cofins_ret"), QStringLiteral("nat_bc_cred"),
    QStringLiteral("pis_nat_retencao"), QStringLiteral("cofins_nat_retencao")};

// An insert of the given columns and values (both already in SQL form),
// leaving out the columns the table lacks.
QString Insercao(const QString& tabela, const QList<QPair<QString, QString>>& valores, const Consulta* modelo) {
    // Names and values are gathered in step, so the two lists keep the same length even when a
    // column is left out. The values Aspas("A") for numero and 5 for total give "(numero,total)
    // values ('A',5)".
    QStringList colunas, dados;
    for (const auto& [c, v] : valores) {
        // Without a model nothing is filtered, and a column the table lacks makes the insert fail.
        if (modelo && !modelo->temCampo(c)) continue;
        colunas << c;
        dados << v;
    }
    return QStringLiteral("insert into ") + tabela + QStringLiteral(" (") + colunas.join(u',') +
           QStringLiteral(") values (") + dados.join(u',') + u')';
}

// The PIS/COFINS and plain columns of a source line, for an insert.
void ColunasLinha(const Consulta& l, QList<QPair<QString, QString>>& v, const QStringList& colunas) {
    for (const QString& c : colunas) {
        // A column the source query did not return is skipped, so the target's default applies to
        // it.
        const Campo f = l.campoSeExiste(c);
        if (!f.valido()) continue;
        // Null stays null; quoting it as text would store an empty string in its place.
        v.append({c, f.isNull() ? QStringLiteral("null") : Aspas(f.comoTextoSql())});
    }
}

// State carried from line to line of one run, so that the short lines end up in a single supplier
// order.
struct PedidoFornecedorAuto {
    // Three states: empty when no number was drawn, the plain number when it was drawn but no
    // header exists yet, and the number followed by "|" once the header has been written.
    QString numero;
    // Sum of the lines added so far; ExecutarConversao writes it to the order's header after the
    // loop.
    double total = 0;
};

// Part of the line loop: the supplier order for what a service order line
// lacks in stock.
bool PedidoFornecedorAutomatico(Unidade& u, const Consulta& linha, double saldoAntes, bool produtoExiste,
                                const QString& tipoProduto, double precoCompra, const QString& empresa,
                                const QString& numeroOs, PedidoFornecedorAuto& pf) {
    // Returning true here, as for enough stock and for services, means there is nothing to order.
    // False is kept for failures, which are also recorded in the unit.
    if (!produtoExiste) return true;
    const double qtde = N(linha, u"Qtde");
    // What the stock before this line could not cover. Qtde 10 with a balance of 4 orders 6; with
    // a balance of -2 it orders 10, not 12, since the older shortage is not this line's. A balance
    // of 12 gives -2 and no order.
    const double falta = saldoAntes >= 0 ? qtde - saldoAntes : qtde;
    if (falta <= 0 || tipoProduto.startsWith(u'S')) return true;
    if (pf.numero.isEmpty() || !pf.numero.contains(u'|')) {
        // First short line of the run: the order's header.  Its number was
        // drawn before the unit, or comes from a connection of its own so
        // the counter row is not held until the commit.
        QString numero = pf.numero;
        if (numero.isEmpty()) {
            // This fallback is reached when the draw made before the transaction brought no
            // number.
            Conexao propria(QStringLiteral("ZelvarRede"));
            propria.copiaParametrosDe(Rede());
            numero = ProximoNumero(empresa, QStringLiteral("PF"), QStringLiteral("Venda"), &propria);
        }
        if (numero.isEmpty()) {
            u.falhou(QStringLiteral("número do pedido para fornecedor"));
            return false;
        }
        CabecalhoMovimento c;
        c.Numero = numero;
        c.TipoContador = QStringLiteral("PF");
        c.Tipo = QStringLiteral("9");
        // The service order's number goes into placa, which ties the supplier order to it.
        c.placa = numeroOs;
        // The supplier is not known at this point, so the header carries a text asking the user to
        // fill it in.
        c.Cliente = QStringLiteral("Defina nome do Fornecedor");
        c.Operador = UsuarioLogado;
        c.vendedor = UsuarioLogado;
        c.observacao = QStringLiteral("Lançamento automático Pedido de Fornecedor para atender a O.S. [") + numeroOs +
                       QStringLiteral("] Empresa:") + empresa;
        if (GerarMovimento(QStringLiteral("venda"), empresa, NumeroMaquina, c).isEmpty()) {
            u.falhou(QStringLiteral("pedido para fornecedor automático"));
            return false;
        }
        // The bar is appended only after the header was generated; the next short line sees it and
        // goes straight to its item.
        pf.numero = numero + u'|';
    }
    ItemMovimento item;
    // Removes the bar again, because it is a mark of this run and not part of the stored number.
    item.Numero = pf.numero.chopped(1);
    item.Maquina = NumeroMaquina;
    item.Codigo = Bruto(linha, u"codigo");
    item.Descricao = Bruto(linha, u"descricao");
    item.CodigoFornecedor = Bruto(linha, u"codigofornecedor");
    item.Detalhada = Bruto(linha, u"detalhada");
    item.Unidade = Bruto(linha, u"unidade");
    item.Tipo = QStringLiteral("9");
    // The missing quantity is ordered, not the quantity of the service order line.
    item.Qtde = Exibe(falta);
    item.PrecoVenda = Exibe(precoCompra);
    item.Total = Exibe(precoCompra * falta);
    item.converte = tipoProduto.left(1);
    if (IncluirItemMovimento(QStringLiteral("vendadet"), QStringLiteral("N"), Bruto(linha, u"empresa"), item).isEmpty()) {
        u.falhou(QStringLiteral("linha do pedido para fornecedor automático"));
        return false;
    }
    // Added after the item was included, so the total covers just the lines that were really
    // written.
    pf.total += precoCompra * falta;
    return u.ok();
}

// Part of the line loop: a purchase updates the product's costs, supplier
// and purchase price.
bool AtualizacoesCompra(Unidade& u, const MovimentoConverter& m, Consulta& linha, const QString& tipoNovo,
                        const QString& fornecedor, const QString& hojeSql) {
    // The caller comes here for kinds 2 and 4; for the latter there is nothing to do, and true
    // lets the run go on.
    if (tipoNovo != QLatin1String("2")) return true;  // an internal entry changes no cost
    const QString empresa = Bruto(linha, u"Empresa"), codigo = Bruto(linha, u"codigo");
    if (ConfigGlobal.CustoMudaValor && N(linha, u"precovenda") > 0) {
        Consulta cab(&Rede()), prod(&Rede());
        if (Abre(cab, QStringLiteral("select recno,nf,numero,empresa,cliente,vendedor,natureza,observacao,comissao,"
                                     "vlcomissao,placa,descontototal,acrescimototal,frete,importacao from ") +
                          m.tabela + QStringLiteral(" where recno=") + Aspas(m.recno)) &&
            Abre(prod, QStringLiteral("select recno,empresa,codigo,unidade,tipoproduto,validade,precocompra,pis,"
                                      "atualizado,cofins,customedio,precocusto,saldo,precocustoantigo from estoque "
                                      "where codigo=") +
                           Aspas(codigo) + QStringLiteral(" and empresa=") + Aspas(empresa) +
                           QStringLiteral(" and tipoproduto<>'Serviço'")) &&
            !prod.vazio()) {
            // The stock cost is kept per stock unit. When the line was bought in another unit, the
            // relation from the unit table goes into the cost calculation; with equal units a null
            // pointer is passed instead.
            Consulta unidade(&Rede());
            Consulta* relacao = nullptr;
            if (Bruto(linha, u"unidade") != Bruto(prod, u"unidade")) {
                if (!Abre(unidade, QStringLiteral("select relacao from unidade where descricao=") +
                                       Aspas(Bruto(linha, u"unidade"))) ||
                    unidade.vazio())
                    return u.ok();  // no relation for the unit: no cost is worked out
                relacao = &unidade;
            }
            const double c = CustoUnitarioCompra(cab, linha, relacao, N(linha, u"mva"), N(linha, u"Qtde"),
                                                 Bruto(prod, u"cofins"), Bruto(prod, u"pis"));
            // The line loop has already moved the stock when this runs, so saldo is taken as the
            // balance with this purchase included.
            const double qtde = N(linha, u"Qtde"), saldo = N(prod, u"saldo");
            const double custo = N(prod, u"precocusto"), medio = N(prod, u"customedio");
            const QString recno = Bruto(prod, u"recno");
            // A negative value means the average cost stays as it is; the update below is skipped.
            double novoMedio = -1;
            if (ConfigGlobal.metodocalculocustomedio && saldo > 0) {
                // Weighted average of the stock held before and the quantity bought. With a
                // balance of 30 after buying 10 at 8 and an old cost of 5, it gives (20 × 5 + 10 ×
                // 8) / 30 = 6. The branch requires a positive balance, which also keeps the
                // divisor from being zero.
                novoMedio = ((saldo - qtde) * custo + qtde * c) / saldo;
            } else if (!qFuzzyCompare(custo + 1, c + 1) && medio != 0) {
                // Without the weighted method a changed cost replaces the average when the old
                // cost was zero or less or the line is dated today. Otherwise the two are halved:
                // an average of 6 and a new cost of 8 give 7. The comparison adds 1 to both sides
                // because qFuzzyCompare is not usable around zero.
                if (custo <= 0) novoMedio = c;
                else if (linha.campoSeExiste(u"data").valido() && linha.campo(u"data").comoData() == DataHoje)
                    novoMedio = c;
                else novoMedio = (medio + c) / 2;
            } else if (medio == 0) {
                // With no average recorded yet, the new cost becomes the average.
                novoMedio = c;
            }
            if (novoMedio >= 0)
                u.executa(QStringLiteral("update estoque set customedio=") + FloatSql(novoMedio) +
                          QStringLiteral(" where recno=") + Aspas(recno));
            if (u.ok() && !AtualizarCustoKit(empresa, codigo, Exibe(c))) u.falhou(QStringLiteral("custo dos kits"));
            // The old cost is left alone when one is already recorded and the cost did not change;
            // a recorded value of zero is filled even then.
            const bool mesmo = N(prod, u"precocustoantigo") != 0 && qFuzzyCompare(custo + 1, c + 1);
            // Saves the current cost before the next statement overwrites it, so the two must stay
            // in this order. A product already updated today is skipped, so a second purchase on
            // the same day does not push out the cost from before that day.
            if (!mesmo && prod.campo(u"atualizado").comoData() != DataHoje)
                u.executa(QStringLiteral("update estoque set PrecoCustoAntigo=precocusto,atualizado=") + hojeSql +
                          QStringLiteral(" where recno=") + Aspas(recno));
            u.executa(QStringLiteral("update estoque set precocusto=") + FloatSql(c) + QStringLiteral(" where recno=") +
                      Aspas(recno));
        }
    }
    // Supplier, price and dates go to the company whose stock the line moves, while the costs
    // above were written for the line's own company.
    const QString baixa = ValorPadrao(Bruto(linha, u"Empresabaixa"), empresa);
    const QString recno = ValorSql(QStringLiteral("select recno from estoque where empresa=") + Aspas(baixa) +
                                   QStringLiteral(" and codigo=") + Aspas(codigo));
    // A product without a stock row in that company is not an error; there is just nothing to
    // update.
    if (recno.isEmpty()) return u.ok();
    if (ConfigGlobal.CompraAlteraEstoqueFornecedor && !fornecedor.isEmpty())
        u.executa(QStringLiteral("update estoque set fornecedor=") + Aspas(fornecedor) + QStringLiteral(" where recno=") +
                  Aspas(recno));
    // Either way the two dates are set to today; the setting decides only whether the line's price
    // becomes the purchase price too.
    if (ConfigGlobal.compramudavalor)
        u.executa(QStringLiteral("update estoque set PrecoCompra=") + NumeroSql(linha, u"PrecoVenda") +
                  QStringLiteral(",atualizado=") + hojeSql + QStringLiteral(",validade=") + hojeSql +
                  QStringLiteral(" where recno=") + Aspas(recno));
    else
        u.executa(QStringLiteral("update estoque set atualizado=") + hojeSql + QStringLiteral(",validade=") + hojeSql +
                  QStringLiteral(" where recno=") + Aspas(recno));
    return u.ok();
}

// Part of the line loop: the serial the line leaves with is no longer in stock.
bool LiberaSerie(Unidade& u, const Consulta& linha) {
    // The kind tested here is that of the source line, not of the new document. Nothing is deleted
    // for a line without a serial or while the serial table is empty.
    const QString serie = Bruto(linha, u"CodigoFornecedor").trimmed();
    if (serie.isEmpty() || TipoEm(Bruto(linha, u"Tipo"), QStringLiteral("429")) || TabelaVazia(QStringLiteral("serie")))
        return true;
    // Without a company the bar code alone selects the rows to delete.
    const QString empresa = Bruto(linha, u"Empresa");
    return u.executa(empresa.isEmpty()
                         ? QStringLiteral("delete from serie where CodigoBarra=") + Aspas(serie)
                         : QStringLiteral("delete from serie where Empresa=") + Aspas(empresa) +
                               QStringLiteral(" and CodigoBarra=") + Aspas(serie));
}

// Part of the line loop: the size and colour rows follow the new line
// (copied when the source is kept).
bool GradeLinha(Unidade& u, const Consulta& origem, const QString& numeroNovo, const QString& recnoNovo,
                const QString& tipoNovo, bool copia) {
    Consulta g(&Rede());
    // The rows are found by number, company and code of the source line, not by its row id.
    if (!Abre(g, QStringLiteral("select recno,empresa,numero,maquina,codigo,id_vendadet,id_grade,tipo,qtde from "
                                "grademovimento where numero =") +
                     Aspas(Bruto(origem, u"numero")) + QStringLiteral(" and empresa=") + Aspas(Bruto(origem, u"empresa")) +
                     QStringLiteral(" and codigo =") + Aspas(Bruto(origem, u"codigo"))))
        return u.ok();
    // Stops at the first failed statement, since the unit will be rolled back anyway.
    for (g.primeiro(); !g.eof() && u.ok(); g.proximo()) {
        // The insert names its columns in this order and the update picks the values by position,
        // so a change of order here has to be made in both branches.
        const QStringList v{Aspas(Sql(g, u"empresa")), Aspas(numeroNovo), Aspas(NumeroMaquina), Aspas(Sql(g, u"codigo")),
                            Aspas(recnoNovo), Aspas(Sql(g, u"id_grade")), Aspas(tipoNovo), Aspas(Sql(g, u"qtde"))};
        // A copy leaves the source rows in place for the kept document; otherwise the same rows
        // are re-pointed to the new number and line.
        if (copia)
            u.executa(QStringLiteral("insert into grademovimento (empresa,numero,maquina,codigo,id_vendadet,id_grade,"
                                     "tipo,qtde) value(") +
                      v.join(u',') + u')');
        else
            u.executa(QStringLiteral("update grademovimento set empresa=") + v[0] + QStringLiteral(",numero=") + v[1] +
                      QStringLiteral(",maquina=") + v[2] + QStringLiteral(",codigo=") + v[3] +
                      QStringLiteral(",id_vendadet=") + v[4] + QStringLiteral(",id_grade=") + v[5] +
                      QStringLiteral(",tipo=") + v[6] + QStringLiteral(",qtde=") + v[7] + QStringLiteral(" where recno=") +
                      Aspas(Bruto(g, u"recno")));
    }
    return u.ok();
}

// Gives the opening words of the success message. An empty result tells ExecutarConversao to show
// none.
QString LiderMensagem(const QString& texto, const QString& tipoNome) {
    if (texto == u"Pedido Cliente -> Venda") return QStringLiteral("Pedido cliente (");
    if (texto.startsWith(u"Reserva -> ")) return QStringLiteral("Reserva (");
    if (texto == u"Pedido Cliente -> Simples Remessa") return QStringLiteral("Pedido Cliente (");
    if (texto == u"Venda -> Simples Remessa") return QStringLiteral("Venda (");
    if (texto.startsWith(u"Pedido Fornecedor -> ")) return QStringLiteral("Pedido para Fornecedor (");
    // The last case goes by the kind of the source, so it covers the various quotation conversions
    // without listing their texts.
    if (tipoNome == u"Orçamento") return QStringLiteral("Orçamento (");
    return QString();
}

}  // namespace

// Builds the dialog's list from lines that carry the kind in square brackets before the conversion
// text, and tells which "keep the source" options apply.
ListaConversoes ConversoesDoTipo(const QString& tipoNome, const QStringList& escolhidas) {
    ListaConversoes r;
    // Offered for every quotation, whatever the configured lines contain.
    if (tipoNome == u"Orçamento") r.itens << QStringLiteral("Orçamento -> Adesão");
    r.manterPrePedido = tipoNome == u"Pré-Pedido";
    r.manterPedidoFornecedor = tipoNome == u"Pedido para Fornecedor";
    // An empty choice means no restriction, so the full list of the main form is used when that
    // form exists.
    const QStringList& fonte = escolhidas.isEmpty() && FormProceda ? FormProceda->TotalConversao : escolhidas;
    const QString marca = u'[' + tipoNome + u']';
    for (const QString& linha : fonte) {
        if (!linha.contains(marca)) continue;
        const int fim = linha.indexOf(u']');
        // The text after the first closing bracket is what ExecutarConversao later compares.
        // "[Orçamento] Orçamento -> Venda" gives "Orçamento -> Venda".
        const QString texto = linha.mid(fim + 1).trimmed().left(200);
        r.itens << texto;
        if (texto.contains(u"Orçamento -")) r.manterOrcamento = true;
    }
    return r;
}

// The list held by the main form wins; the configuration text is read when that list is empty or
// the form does not exist.
QStringList ConversoesEscolhidas() {
    if (FormProceda && !FormProceda->GravaConversao.isEmpty()) return FormProceda->GravaConversao;
    QStringList r;
    // Both line-end characters split the text. A pair of them produces an empty piece in between,
    // which the next test drops.
    for (const QString& l : QString(ConfigGlobal.TipoConversao).replace(u'\r', u'\n').split(u'\n'))
        if (!l.trimmed().isEmpty()) r << l.trimmed();
    return r;
}

bool LeMovimentoConverter(MovimentoConverter& m) {
    // The table name is joined to the SQL without quoting, so just these two names are accepted.
    if (m.tabela != u"venda" && m.tabela != u"os") return false;
    Consulta q(&Rede());
    if (!Abre(q, QStringLiteral("select recno,empresa,numero from ") + m.tabela + QStringLiteral(" where recno=") +
                     Aspas(m.recno)) ||
        q.vazio())
        return false;
    // These values are what TravaOrigem later compares with the locked row, so they must be read
    // before a conversion starts.
    m.empresa = Bruto(q, u"empresa");
    m.numero = Bruto(q, u"numero");
    return true;
}

// Adds up the lines of one document plus its tax, surcharge, discount and import value. An empty
// optional means that a read or the tax calculation failed, and the caller must not store a total
// then.
std::optional<double> CalcularTotalConversao(const QString& tabela, const QString& empresa, const QString& numero,
                                             const QString& cliente, const QString& acrescimo, const QString& desconto,
                                             const QString& importacao, const QString& tipo) {
    Q_UNUSED(tipo);
    if (tabela != u"vendadet" && tabela != u"osdet") return 0;
    double s = 0, ipi = 0, st = 0;
    Consulta q(&Rede());
    if (Abre(q, QStringLiteral("select VlDesconto,mva,tipo,Total,vlipi,icmssubstituicao,valorfrete from ") + tabela +
                    QStringLiteral(" where empresa=") + Aspas(empresa) + QStringLiteral(" and numero=") + Aspas(numero))) {
        for (q.primeiro(); !q.eof(); q.proximo()) {
            // Lines of kind R are left out, as they are in the line loops of the conversions.
            if (Bruto(q, u"tipo") == QLatin1String("R")) continue;
            const double total = N(q, u"Total"), frete = N(q, u"valorfrete");
            s += total + frete;
            ipi += N(q, u"vlipi");
            // The rate is applied as a percentage to goods plus freight plus margin. A line of 100
            // with freight 10, no margin and a rate of 18 adds 18 × 110 / 100 = 19.80.
            st += N(q, u"icmssubstituicao") * (total + frete + N(q, u"mva") * total) / 100;
        }
    } else if (LeituraFalhou(q)) {
        // A failed read is kept apart from a document without lines, whose sum is a valid zero.
        return std::nullopt;
    }
    if (!CalcularIcmsItens(tabela, cliente, empresa, numero, acrescimo, importacao)) return std::nullopt;
    // The sum made from the lines is replaced when the company has the setting on and the item
    // calculation gave a positive value. TotalIcmsSt is a shared result, so it has to be read
    // after CalcularIcmsItens has run.
    if (ConfigAtiva(QStringLiteral("CalcularIcmsRetido"), empresa) && TotalIcmsSt > 0) st = TotalIcmsSt;
    // For lines worth 110 with freight, 5 of IPI, 19.80 of substitution tax and a discount of 10,
    // the result is 124.80.
    return s + ipi + st + TextoParaFloat(acrescimo) - TextoParaFloat(desconto) + TextoParaFloat(importacao);
}

// Runs in four stages: checks that write nothing, the number draw, the transaction, and the
// messages. It returns true only after a commit. The early returns give false, some after a
// message and some silently, as with an empty or unknown text.
bool ExecutarConversao(const MovimentoConverter& m, const OpcoesConversao& o, QWidget* foco) {
    const QString texto = o.conversao;
    if (texto.isEmpty()) return false;
    if (texto == u"Devolução de Venda Consignada -> Venda")
        return SigaConverterDevolucaoConsignada(m, o, QStringLiteral("1"), QStringLiteral("VN"));
    if (texto == u"Devolução de Venda Consignada -> Pedido")
        return SigaConverterDevolucaoConsignada(m, o, QStringLiteral("6"), QStringLiteral("PD"));
    if (texto == u"Venda Consignada -> Venda") return SigaConverterConsignacaoVenda(m, QStringLiteral("1"));
    if (texto == u"Venda Consignada -> Pedido") return SigaConverterConsignacaoVenda(m, QStringLiteral("6"));
    const DefConversao* def = AchaConversao(texto);
    if (!def) return false;
    const QString tipoNovo = QString::fromLatin1(def->tipo);
    const QString prefixo = QString::fromLatin1(def->prefixo);
    // Tells which column holds the quantity marked for this run: altura in a quotation,
    // qtd_cancelado in the others.
    const bool orcamento = m.tipoNome == u"Orçamento";
    const bool pedidoAutomatico = texto == u"Orçamento -> Ordem de Serviço" &&
                                  ConfigAtiva(QStringLiteral("converterorcamentopedidofornecedor"));
    Conexao& rede = Rede();

    // Credit.
    if (ChecaCredito(texto)) {
        // Three cases follow: a positive limit is compared, a negative one blocks the conversion,
        // and zero means that no limit is checked.
        const double limite =
            TextoParaFloat(ValorSql(QStringLiteral("select limitecredito from cliente where fantasia=") + Aspas(m.cliente)));
        if (limite > 0) {
            // What the customer owes in recpag rows of kind 2 plus the value of the items being
            // converted. With a limit of 1000, 800 owed and items of 300, the exposure of 1100
            // needs a supervisor's release.
            const double exposicao =
                SomaCampo(QStringLiteral("recpag"), QStringLiteral("valorprevisto"),
                          QStringLiteral(" where cliente=") + Aspas(m.cliente) + QStringLiteral(" and tipo=") +
                              Aspas(QStringLiteral("2")),
                          QStringLiteral("rede")) +
                SomaCampo(QStringLiteral("osdet"), QStringLiteral("total"), u' ' + CondicaoItens(m.sqlItens),
                          QStringLiteral("rede"));
            if (limite < exposicao &&
                !LiberacaoSupervisor(QStringLiteral("Liberação de Limite de crédito"), QStringLiteral("caixaliberalimite"),
                                     QStringLiteral("Liberada venda com limite de crédito estourado cliente ") + m.cliente,
                                     QString(), 0, Variaveis ? Variaveis->CorSolida : 0))
                return false;
        } else if (limite < 0) {
            Recusa(QStringLiteral("O cliente está com limite de crédito negativo não será possível fazer conversão !!!"),
                   foco);
            return false;
        }
    }

    // Stock, before anything is written.
    if (ChecaCredito(texto) && !texto.contains(u"Reserva") && !ConfigGlobal.EstoqueNegativo) {
        // This pass runs before the number is drawn, so a refusal here costs no number. It holds
        // no locks; the line loop reads each balance again under a row lock.
        Consulta linhas(&rede);
        if (Abre(linhas, m.sqlItens)) {
            // A first pass is needed because one marked line changes the meaning of the others:
            // they are then left out of the check.
            bool marcado = false;
            for (linhas.primeiro(); !linhas.eof(); linhas.proximo())
                if (Bruto(linhas, u"Tipo") != u"R" && LinhaMarcada(linhas, orcamento)) marcado = true;
            for (linhas.primeiro(); !linhas.eof(); linhas.proximo()) {
                if (Bruto(linhas, u"Tipo") == u"R") continue;
                if (marcado && !LinhaMarcada(linhas, orcamento)) continue;
                Consulta p(&rede);
                const bool achou = Abre(p, QStringLiteral("select recno,saldo,descricao,tipoproduto from estoque where "
                                                          "Codigo=") +
                                               Aspas(Bruto(linhas, u"codigo")) + QStringLiteral(" and Empresa=") +
                                               Aspas(Bruto(linhas, u"empresa"))) &&
                                   !p.vazio();
                if (!achou) {
                    // A product without a stock row stops the run only when the user marked lines;
                    // in an unmarked run the line is passed over here.
                    if (!marcado) continue;
                    Recusa(QStringLiteral("O ítem [") + Bruto(linhas, u"descricao") +
                               QStringLiteral("] não encontrado no arquivo de Estoque."),
                           foco);
                    return false;
                }
                // Services have no balance to compare.
                if (Bruto(p, u"tipoproduto") == QStringLiteral("Serviço")) continue;
                // A marked line takes only what it serves now.
                const double servida = marcado && QuantidadeMarcada(linhas, orcamento) != 0
                                           ? QuantidadeMarcada(linhas, orcamento)
                                           : N(linhas, u"Qtde");
                // Taking 5 from a balance of 4 is refused; taking exactly 4 passes.
                if (servida > N(p, u"saldo")) {
                    Recusa(QStringLiteral("O ítem [") + Bruto(p, u"descricao") +
                               QStringLiteral("] não tem saldo suficiente em estoque conversão abortada."),
                           foco);
                    return false;
                }
            }
        }
    }

    // Read before the transaction opens. The lock later confirms number, company and kind, not the
    // other fields taken from this row.
    Consulta origem(&rede);
    const bool paraOsDeOrcamento = texto == u"Orçamento -> Ordem de Serviço" || texto == u"Orçamento -> Adesão";
    // The longer list adds the fields that a service order made from a quotation takes over from
    // its source.
    const QString colunas =
        paraOsDeOrcamento
            ? QStringLiteral("recno,numeropaf,nf,numero,empresa,cliente,vendedor,natureza,observacao,DefeitoReclamado,"
                             "previsaoservico,comissao,data,vlcomissao,placa,descontototal,acrescimototal,tiposervico,"
                             "destinatario,km,id_cliente,id_clipot,id_Fornecedor,id_empresa,id_vendedor")
            : QStringLiteral("recno,nf,numero,empresa,cliente,vendedor,natureza,observacao,comissao,data,vlcomissao,placa,"
                             "descontototal,acrescimototal,id_cliente,id_clipot,id_Fornecedor,id_empresa,id_vendedor");
    if (!Abre(origem, QStringLiteral("select ") + colunas + QStringLiteral(" from ") + m.tabela +
                          QStringLiteral(" where recno=") + Aspas(m.recno)) ||
        origem.vazio()) {
        Recusa(UsuarioLogado + QStringLiteral(", o movimento [") + m.numero + QStringLiteral("] não foi encontrado !!!"),
               foco);
        return false;
    }
    // An nf that begins with VN marks this pre-order as already used, so it is not converted a
    // second time.
    if (texto == u"Pré-Pedido -> Venda Única" && Bruto(origem, u"nf").left(2) == QLatin1String("VN")) {
        Recusa(UsuarioLogado + QStringLiteral(" este Pré-Pedido ja foi convertido !!!"), foco, QStringLiteral("OK"),
               QStringLiteral("Atenção !!!"));
        return false;
    }

    // The number, drawn before the unit opens.
    const QString empresa = m.empresa, numero = m.numero;
    // Drawn outside the transaction so the counter is not tied to a long run. The price is a gap
    // in the sequence when the run fails, which the log then explains.
    QString novo;
    if (paraOsDeOrcamento && ConfigAtiva(QStringLiteral("NumeracaoSimilar"))) {
        // Keeps the digits of the source number: "XX-00000012345" becomes "OS-00000012345".
        novo = QStringLiteral("OS-") + numero.mid(3, 11);
        // Anything other than a clear "no" discards the number, so a failed lookup also falls back
        // to the counter and cannot lead to a duplicate.
        if (ExisteLinha(QStringLiteral("select recno from os where empresa=") + Aspas(empresa) +
                        QStringLiteral(" and numero=") + Aspas(novo)) != Existencia::Nao)
            novo.clear();
    }
    if (novo.isEmpty()) novo = ProximoNumero(empresa, prefixo, QString::fromLatin1(def->tabelaNumero));
    if (novo.isEmpty()) return false;  // the counter told why
    PedidoFornecedorAuto pf;
    // Drawn ahead like the main number, before it is known whether a line will lack stock. If the
    // draw fails, the helper tries again on its own connection.
    if (pedidoAutomatico) pf.numero = ProximoNumero(empresa, QStringLiteral("PF"), QStringLiteral("Venda"));

    // A fiscal code typed in the dialog overrides the one of the source.
    const QString natureza = o.cfop.trimmed().isEmpty() ? Bruto(origem, u"natureza") : o.cfop.trimmed();
    // Dates come from the server, so stations with different clocks write the same day.
    const QString hoje = DataServidor();
    const QString hojeSql = DataSql(hoje);
    const QString agora = DataHoraServidor(nullptr, QStringLiteral("datahora"));
    const QString tabelaNova = def->paraOs ? QStringLiteral("os") : QStringLiteral("venda");
    const QString detalheNovo = def->paraOs ? QStringLiteral("osdet") : QStringLiteral("vendadet");
    const QString detalheOrigem = m.tabela == u"os" ? QStringLiteral("osdet") : QStringLiteral("vendadet");
    // A message box inside the transaction would hold the row locks until the user closes it.
    QStringList avisos;  // told once the unit is over
    // Set when lines were marked or when one was left out for lack of stock. It decides whether
    // the source document may be deleted.
    bool parcial = false;
    QString recnoNovo;
    bool concluida = false;
    // Empty while nothing was refused. A plain text is a refusal to show as it is, and a text that
    // starts with \x01 is a technical failure.
    QString recusa;

    {
        // The order of these three matters: the unit refers to the watcher, and the transaction,
        // declared last, is destroyed first.
        VigiaFalhasSql vigia;
        Unidade u(vigia);
        Transacao t(rede);
        if (!t.iniciada()) u.falhou(QStringLiteral("START TRANSACTION"));
        // The lock comes before the first write. A second station converting the same movement
        // waits here and then finds it gone, renumbered or of another kind.
        if (u.ok() && !TravaOrigem(u, m, TipoEsperado(m), &recusa)) {
            t.desfaz();
        } else if (u.ok()) {
            if (!def->renumera) {
                // The new header.
                Consulta modeloCab(&rede);
                // Read for its column names, so that Insercao can drop what this table lacks. If
                // the read fails, a null model is passed and nothing is dropped.
                Abre(modeloCab, QStringLiteral("select * from ") + tabelaNova + QStringLiteral(" limit 0,1"));
                QList<QPair<QString, QString>> v;
                if (paraOsDeOrcamento) {
                    v.append({QStringLiteral("numeropaf"), Aspas(Bruto(origem, u"numeropaf").trimmed())});
                    for (const char16_t* c : {u"DefeitoReclamado", u"previsaoservico", u"tiposervico", u"destinatario",
                                              u"Km"})
                        v.append({QString::fromUtf16(c), Aspas(Sql(origem, QString::fromUtf16(c)))});
                }
                // The source may be deleted further down, so its number, its date and the moment
                // of conversion are kept in the note.
                const QString observacao = Bruto(origem, u"observacao") + QStringLiteral("\r\nconvertido de [") + numero +
                                           QStringLiteral("] em ") + agora +
                                           QStringLiteral("\r\n data orcamento original [") + Bruto(origem, u"data") +
                                           u']';
                v.append({QStringLiteral("Data"), hojeSql});
                // When the pre-order option is shown and the source is kept, the new document
                // starts without the fiscal number, which stays with the source.
                v.append({QStringLiteral("NF"), Aspas(o.prePedidoVisivel && o.manterPrePedido ? QString()
                                                                                              : Bruto(origem, u"nf"))});
                v.append({QStringLiteral("Tipo"), Aspas(tipoNovo)});
                v.append({QStringLiteral("Operador"), Aspas(UsuarioLogado)});
                for (const char16_t* c : {u"Empresa", u"Cliente", u"Id_Cliente", u"Id_empresa", u"Id_vendedor",
                                          u"Id_Fornecedor", u"Vendedor", u"Comissao", u"VlComissao", u"DescontoTotal",
                                          u"AcrescimoTotal"})
                    v.append({QString::fromUtf16(c), Aspas(Sql(origem, QString::fromUtf16(c)))});
                v.append({QStringLiteral("Observacao"), Aspas(observacao)});
                v.append({QStringLiteral("Maquina"), Aspas(NumeroMaquina)});
                // For this conversion placa records the number of the source; the others carry
                // over the source's own value.
                v.append({QStringLiteral("Placa"),
                          Aspas(texto == u"Pré-Pedido -> Venda" ? numero : Bruto(origem, u"placa"))});
                if (texto == u"Orçamento -> Reserva") {
                    const int dias = int(TextoParaFloat(
                        ValorSql(QStringLiteral("select diasreservacancelar from configgeral limit 0,1"))));
                    // The reservation ends the configured number of days from today: with 10 days,
                    // one made on the 5th ends on the 15th.
                    v.append({QStringLiteral("PedidoFim"),
                              DataSql(DataParaTexto((DataHoje.isValid() ? DataHoje : QDate::currentDate()).addDays(dias)))});
                }
                v.append({QStringLiteral("Natureza"), Aspas(natureza)});
                v.append({QStringLiteral("Numero"), Aspas(novo)});
                // A placeholder; the real total can be worked out only after the lines exist.
                v.append({QStringLiteral("Total"), QStringLiteral("0")});
                // The id must be taken right after this insert, since the next insert on the
                // connection replaces it. The total is later written through it.
                if (u.executa(Insercao(tabelaNova, v, modeloCab.ativo() ? &modeloCab : nullptr)))
                    recnoNovo = QString::number(rede.ultimoIdInserido());
                // A stop by the hook is remembered in the unit, so the loop below does not start.
                Etapa(u, QStringLiteral("cabecalho"));

                // The lines.
                Consulta linhas(&rede), modeloLinha(&rede);
                Abre(modeloLinha, QStringLiteral("select * from ") + detalheNovo + QStringLiteral(" limit 0,1"));
                if (u.ok() && !Abre(linhas, m.sqlItens)) u.falhou(m.sqlItens);
                int total = 0, convertidas = 0;
                if (u.ok()) {
                    // Counts the rows of the item query, kind R included. It serves to tell a
                    // document without lines from one whose lines were all passed over.
                    total = linhas.totalRegistros();
                    // One marked line is enough to make the run partial, and the source is then
                    // kept for the rest.
                    for (linhas.primeiro(); !linhas.eof(); linhas.proximo())
                        if (Bruto(linhas, u"Tipo") != u"R" && LinhaMarcada(linhas, orcamento)) parcial = true;
                }
                const bool copiaGrade = o.manterOrcamento;
                for (linhas.primeiro(); u.ok() && !linhas.eof(); linhas.proximo()) {
                    if (Bruto(linhas, u"Tipo") == u"R" || Bruto(linhas, u"Numero") != numero) continue;
                    if (parcial && !LinhaMarcada(linhas, orcamento)) continue;
                    const QString codigo = Bruto(linhas, u"codigo");
                    const QString empresaLinha = Bruto(linhas, u"Empresa");
                    // The company whose stock the line moves, with the line's own company as the
                    // fallback.
                    const QString baixa = ValorPadrao(Bruto(linhas, u"Empresabaixa"), empresaLinha);
                    double qtde = N(linhas, u"Qtde"), totalLinha = N(linhas, u"Total");
                    if (orcamento && N(linhas, u"altura") > 0) {
                        qtde = N(linhas, u"altura");
                        // The total is worked out again from the unit price: 3 pieces at 10.00
                        // give 30.00.
                        totalLinha = Arredonda2(N(linhas, u"PrecoVenda") * qtde);  // a stored total has two places
                    } else if (!orcamento && N(linhas, u"qtd_cancelado") != 0) {
                        qtde = N(linhas, u"qtd_cancelado");
                        const double preco = N(linhas, u"PrecoVenda");
                        // The surcharge is a percentage and the discount an amount per unit. For 2
                        // pieces at 100 with 10 percent and 5 off, the total is 2 × (100 + 10 - 5)
                        // = 210. An unmarked line keeps its stored total.
                        totalLinha = Arredonda2(qtde * (preco + preco * N(linhas, u"Acrescimo") / 100 -
                                                        N(linhas, u"VlDesconto")));
                    }
                    // The stock row stays locked until the transaction ends, so the balance
                    // compared below cannot be taken by another station in the meantime.
                    Consulta p(&rede);
                    const bool produto = Abre(p, QStringLiteral("select recno,precocompra,saldo,tipoproduto from "
                                                                "estoque where codigo=") +
                                                     Aspas(codigo) + QStringLiteral(" and empresa=") + Aspas(empresaLinha) +
                                                     QStringLiteral(" for update")) &&
                                         !p.vazio();
                    // Kept from before the balance update below; the supplier order needs this
                    // value to work out the shortage.
                    const double saldoAntes = produto ? N(p, u"saldo") : 0;
                    if (TipoEm(tipoNovo, QStringLiteral("160A")) && !ConfigGlobal.EstoqueNegativo &&
                        Bruto(p, u"tipoproduto") != QStringLiteral("Serviço") && saldoAntes < qtde) {
                        // Left out; the run is then partial, so the source keeps it.
                        parcial = true;
                        RegistraLog(QStringLiteral("Conversão ") + texto,
                                    u'[' + novo + QStringLiteral("] Ítem ") + codigo +
                                        QStringLiteral(" não foi convertido por falta de saldo !!!"));
                        avisos << UsuarioLogado + QStringLiteral(" não existe saldo para  [") + Bruto(linhas, u"descricao") +
                                      QStringLiteral("] nao será feita conversão desse ítem foi gerado log da ocorrência !!!");
                        continue;
                    }
                    ++convertidas;
                    QList<QPair<QString, QString>> l{{QStringLiteral("Numero"), Aspas(novo)},
                                                     {QStringLiteral("Data"), hojeSql}};
                    ColunasLinha(linhas, l,
                                 {QStringLiteral("Icms"), QStringLiteral("qtderelacionada"), QStringLiteral("Desconto"),
                                  QStringLiteral("VlDesconto"), QStringLiteral("Acrescimo"),
                                  QStringLiteral("VlAcrescimo")});
                    // Quantity and total come from the values worked out above, not from the
                    // source, so both are left out of the copied column lists.
                    l.append({QStringLiteral("Qtde"), FloatSql(qtde)});
                    l.append({QStringLiteral("Total"), FloatSql(totalLinha)});
                    ColunasLinha(linhas, l,
                                 {QStringLiteral("Codigo"), QStringLiteral("SitTrib"), QStringLiteral("Natureza"),
                                  QStringLiteral("ClassificacaoFiscal"), QStringLiteral("Empresa"),
                                  QStringLiteral("Empresabaixa"), QStringLiteral("Ipi"), QStringLiteral("PrecoVenda"),
                                  QStringLiteral("VlIpi"), QStringLiteral("ReducaoBase"), QStringLiteral("Descricao"),
                                  QStringLiteral("CodigoFornecedor"), QStringLiteral("IcmsSubstituicao"),
                                  QStringLiteral("Mva"), QStringLiteral("Unidade"), QStringLiteral("Detalhada"),
                                  QStringLiteral("Comissao"), QStringLiteral("Vendedor"), QStringLiteral("VlComissao")});
                    ColunasLinha(linhas, l, ColunasPisCofins);
                    l.append({QStringLiteral("maquina"), Aspas(NumeroMaquina)});
                    l.append({QStringLiteral("Tipo"), Aspas(tipoNovo)});
                    l.append({QStringLiteral("LucroPresumido"), QStringLiteral("''")});
                    const QString converte = Bruto(linhas, u"Converte");
                    // The star is the mark for this run and must not reach the new line, where it
                    // would select it again; other values are carried over.
                    l.append({QStringLiteral("Converte"), Aspas(converte == u"*" ? QString() : converte)});
                    // The served quantity is booked under the new kind against the company chosen
                    // above, and a false result gives up the whole unit.
                    if (!AtualizarSaldoEstoque(QString(), baixa, QStringLiteral("codigo"), codigo, Exibe(qtde), tipoNovo,
                                               QString()))
                        u.falhou(QStringLiteral("saldo do estoque de ") + codigo);
                    if (pedidoAutomatico)
                        PedidoFornecedorAutomatico(u, linhas, saldoAntes, produto, Bruto(p, u"tipoproduto"),
                                                   N(p, u"precocompra"), empresa, novo, pf);
                    // Without the new row there is no id for the steps below, so the loop ends
                    // here.
                    if (!u.executa(Insercao(detalheNovo, l, modeloLinha.ativo() ? &modeloLinha : nullptr))) break;
                    // Read before a helper can insert something else on this connection.
                    const QString recnoLinha = QString::number(rede.ultimoIdInserido());
                    // Kinds 2 and 4 bring goods in and go to the purchase updates; for the others
                    // the serial leaves the stock. The supplier name is passed for the purchase
                    // made from a supplier order.
                    if (TipoEm(tipoNovo, QStringLiteral("24")))
                        AtualizacoesCompra(u, m, linhas, tipoNovo,
                                           texto == u"Pedido Fornecedor -> Compra" ? Bruto(origem, u"cliente") : QString(),
                                           hojeSql);
                    else
                        LiberaSerie(u, linhas);
                    // What the source still has to serve.
                    if (tipoNovo != u"9") {
                        const QString rec = Aspas(Bruto(linhas, u"recno"));
                        const double q0 = N(linhas, u"Qtde");
                        // The source line keeps the rest and its mark is cleared, so the same
                        // quantity is not served twice. A quotation line of 10 with altura 3 stays
                        // with 7 and altura 0.
                        if (orcamento && N(linhas, u"altura") > 0 && N(linhas, u"altura") != q0)
                            u.executa(QStringLiteral("update ") + detalheOrigem + QStringLiteral(" set Qtde=") +
                                      FloatSql(q0 - N(linhas, u"altura")) + QStringLiteral(",altura='0' where recno=") +
                                      rec);
                        else if (!orcamento && N(linhas, u"qtd_cancelado") != 0)
                            u.executa(QStringLiteral("update ") + detalheOrigem + QStringLiteral(" set Qtde=") +
                                      FloatSql(q0 - N(linhas, u"qtd_cancelado")) +
                                      QStringLiteral(",qtd_cancelado=0 where recno=") + rec);
                    }
                    // Runs after the insert because the size and colour rows point to the new
                    // line's id.
                    GradeLinha(u, linhas, novo, recnoLinha, tipoNovo, copiaGrade);
                    // A PIS/COFINS code copied from the source is kept; the default is worked out
                    // only for a line that arrived without one.
                    if (u.ok() &&
                        ValorSql(QStringLiteral("select piscst from ") + detalheNovo + QStringLiteral(" where recno=") +
                                 Aspas(recnoLinha))
                            .trimmed()
                            .isEmpty())
                        if (!DefinirCstPisCofins(recnoLinha, tipoNovo, false))
                            u.falhou(QStringLiteral("PIS/COFINS da linha ") + recnoLinha);
                    // Added in SQL to the stored value, so earlier reservations are preserved. A
                    // line without a stock row reserves nothing.
                    if (texto == u"Orçamento -> Reserva" && produto)
                        u.executa(QStringLiteral("update estoque set reservado=reservado+") + FloatSql(qtde) +
                                  QStringLiteral(" where recno=") + Aspas(Bruto(p, u"recno")));
                }
                // The header is already inserted at this point, hence the rollback. A source that
                // had no lines at all passes this test and is converted as a header alone.
                if (u.ok() && convertidas == 0 && total > 0) {
                    recusa = UsuarioLogado + QStringLiteral(" nenhum ítem atendeu ao processo ") +
                             QStringLiteral("de conversão, operação não foi executada !!!");
                    t.desfaz();
                }
            }
            if (recusa.isEmpty() && u.ok()) {
                // Receivables and payables follow the new number.
                if (!def->renumera) {
                    // Common to both updates below: who changed the entries and when. The fiscal
                    // number on them is cleared when the source had none.
                    const QString comum = QStringLiteral(",maquina=") + Aspas(NumeroMaquina) +
                                          QStringLiteral(",operador=") + Aspas(UsuarioLogado) +
                                          QStringLiteral(",DataHoraAtualizado=") + DataHoraSql(agora) +
                                          (Bruto(origem, u"nf").trimmed().isEmpty() ? QStringLiteral(",nf=''") : QString());
                    // Instalments are named by the movement number plus a four-character ending.
                    // The number has 14 characters, so the ending starts at position 15:
                    // "PF-00000012345-F01" keeps "-F01" after the new number. The other branch
                    // looks for "-F" itself; when a document has none, MySQL returns an empty
                    // piece and the new number stands alone.
                    if (numero.contains(u"PF-"))
                        u.executa(QStringLiteral("update recpag set Documento=concat(") + Aspas(novo) +
                                  QStringLiteral(",substring(Documento,15,4))") + comum +
                                  QStringLiteral(" where Documento like ") + Aspas(numero + u'%') +
                                  QStringLiteral(" and Empresa=") + Aspas(empresa) +
                                  QStringLiteral(" and (Tipo=1 or Tipo=3)"));
                    else
                        u.executa(QStringLiteral("update recpag set Documento=concat(") + Aspas(novo) +
                                  QStringLiteral(",substring(Documento,locate('-F',Documento),4))") + comum +
                                  QStringLiteral(" where Documento like ") + Aspas(numero + u'%') +
                                  QStringLiteral(" and Empresa=") + Aspas(empresa) +
                                  QStringLiteral(" and (Tipo=0 or Tipo=2 or tipo=4)"));
                    // The source, unless kept or served only in part.
                    if (!parcial) {
                        // Quotations live in os and osdet, while supplier orders and pre-orders
                        // live in venda and vendadet, which is why the cases delete from different
                        // tables. The matching "keep" option of the dialog prevents the deletion.
                        if (texto.contains(u"Orçamento -") && !o.manterOrcamento && orcamento) {
                            u.executa(QStringLiteral("delete from osdet where empresa=") + Aspas(empresa) +
                                      QStringLiteral(" and numero=") + Aspas(numero));
                            u.executa(QStringLiteral("delete from os where empresa=") + Aspas(empresa) +
                                      QStringLiteral(" and numero=") + Aspas(numero));
                        } else if (texto.contains(u"Pedido Fornecedor -") && !o.manterPedidoFornecedor) {
                            u.executa(QStringLiteral("delete from venda where empresa=") + Aspas(empresa) +
                                      QStringLiteral(" and numero=") + Aspas(numero));
                            u.executa(QStringLiteral("delete from vendadet where empresa=") + Aspas(empresa) +
                                      QStringLiteral(" and numero=") + Aspas(numero));
                        } else if (o.prePedidoVisivel && !o.manterPrePedido) {
                            u.executa(QStringLiteral("delete from vendadet where empresa=") + Aspas(empresa) +
                                      QStringLiteral(" and numero=") + Aspas(numero));
                            u.executa(QStringLiteral("delete from venda where empresa=") + Aspas(empresa) +
                                      QStringLiteral(" and numero=") + Aspas(numero));
                        }
                    } else if (texto.contains(u"Pedido Fornecedor -") || texto.contains(u"Pré-Pedido -")) {
                        // A partial run may have lowered lines to zero; those are fully served and
                        // are removed, while the rest of the source stays open.
                        u.executa(QStringLiteral("delete from vendadet where empresa=") + Aspas(empresa) +
                                  QStringLiteral(" and numero=") + Aspas(numero) + QStringLiteral(" and qtde=0"));
                    }
                    // The total.
                    const std::optional<double> totalNovo =
                        CalcularTotalConversao(detalheNovo, empresa, novo, m.cliente, Bruto(origem, u"acrescimototal"),
                                               Bruto(origem, u"descontototal"), QString(), tipoNovo);
                    // An unknown total must not be committed as zero, so it gives up the whole
                    // conversion.
                    if (!totalNovo)
                        u.falhou(QStringLiteral("total do movimento ") + novo);
                    else
                        u.executa(QStringLiteral("update ") + tabelaNova + QStringLiteral(" set total=") +
                                  FloatSql(*totalNovo) + QStringLiteral(" where recno=") + Aspas(recnoNovo));
                    // The bar shows that a supplier order was really created; a number that was
                    // drawn but not used has no header to update.
                    if (pf.numero.endsWith(u'|'))
                        u.executa(QStringLiteral("update venda set total=") + FloatSql(pf.total) +
                                  QStringLiteral(" where numero=") + Aspas(pf.numero.chopped(1)) +
                                  QStringLiteral(" and empresa=") + Aspas(empresa));
                } else if (texto == u"Pedido Cliente -> Venda") {
                    // The order itself turns into the sale, so its lines are not written again.
                    // The old number is kept in placa, and the date is not changed.
                    u.executa(QStringLiteral("update venda set numero=") + Aspas(novo) +
                              QStringLiteral(",tipo=1,placa=") + Aspas(numero) + QStringLiteral(" where recno=") +
                              Aspas(m.recno));
                    u.executa(QStringLiteral("update vendadet set numero=") + Aspas(novo) +
                              QStringLiteral(",tipo=1 where numero=") + Aspas(numero) + QStringLiteral(" and empresa=") +
                              Aspas(empresa) + QStringLiteral(" and tipo<>") + Aspas(QStringLiteral("R")));
                    // Lines of kind R follow the new number but keep their kind, hence a statement
                    // apart from the one above.
                    u.executa(QStringLiteral("update vendadet set numero=") + Aspas(novo) +
                              QStringLiteral(" where numero=") + Aspas(numero) + QStringLiteral(" and empresa=") +
                              Aspas(empresa) + QStringLiteral(" and tipo=") + Aspas(QStringLiteral("R")));
                    // Only this company's documents: another company may use the same number.
                    u.executa(QStringLiteral("update recpag set documento = concat(") + Aspas(novo) +
                              QStringLiteral(",substring(documento,15,4)) where documento like ") +
                              Aspas(numero + u'%') + QStringLiteral(" and empresa=") + Aspas(empresa));
                } else {
                    // The reservation's rows are reused in the same way, but the date moves to
                    // today.
                    u.executa(QStringLiteral("update venda set numero=") + Aspas(novo) + QStringLiteral(",tipo=") +
                              Aspas(tipoNovo) + QStringLiteral(",placa=") + Aspas(numero) + QStringLiteral(",data=") +
                              hojeSql + QStringLiteral(" where recno=") + Aspas(m.recno));
                    u.executa(QStringLiteral("update vendadet set numero=") + Aspas(novo) + QStringLiteral(",tipo=") +
                              Aspas(tipoNovo) + QStringLiteral(" where numero=") + Aspas(numero) +
                              QStringLiteral(" and empresa=") + Aspas(empresa) + QStringLiteral(" and tipo<>") +
                              Aspas(QStringLiteral("R")));
                    u.executa(QStringLiteral("update vendadet set numero=") + Aspas(novo) +
                              QStringLiteral(" where numero=") + Aspas(numero) + QStringLiteral(" and empresa=") +
                              Aspas(empresa) + QStringLiteral(" and tipo=") + Aspas(QStringLiteral("R")));
                }
                // The last moment at which the hook can stop the run; after the commit there is no
                // way back.
                if (u.ok() && Etapa(u, QStringLiteral("fim"))) concluida = t.confirma();
                // A commit that fails leaves the unit without a recorded reason, so one is added
                // here for the log and the message.
                if (!concluida && u.ok()) u.falhou(QStringLiteral("COMMIT: ") + rede.erro().mensagem);
            }
            if (!concluida && recusa.isEmpty()) t.desfaz();
        }
        if (!concluida && recusa.isEmpty()) {
            // Taken before the log is written, so that logging cannot change the error shown to
            // the user.
            const QString erro = u.erro();
            Falhou(QStringLiteral("Conversão ") + texto.left(19), novo, u);
            t.desfaz();
            // after the guard is done the log row is written (see RegistraLog)
            recusa = QStringLiteral("\x01") + erro;
        }
    }
    if (!concluida) {
        // The control character separates a failure from a refusal; it is cut off before the text
        // is shown.
        if (recusa.startsWith(u'\x01')) {
            MensagemFalha(recusa.mid(1));
            return false;
        }
        // A refusal also leaves a drawn number unused, so it is logged too.
        RegistraLog(QStringLiteral("Conversão ") + texto.left(19),
                    QStringLiteral("Recusada; número não usado [") + novo + u']');
        Recusa(recusa, foco, QStringLiteral("OK"));
        return false;
    }
    // Shown and logged by its executors; the old figures stay until the next rebuild.
    if (texto == u"Reserva -> Pedido") (void)RecalculaReservas();
    for (const QString& a : avisos) Mensagem(a, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha);
    const QString lider = LiderMensagem(texto, m.tipoNome);
    // Pre-order conversions end without a success message and do not publish the new number in the
    // shared variable.
    if (!texto.startsWith(u"Pré-Pedido")) {
        if (Variaveis) Variaveis->NumeroMovimentoConvertido = novo;
        if (!lider.isEmpty())
            Mensagem(lider + numero + QStringLiteral(") convertido para (") + novo + u')', QStringLiteral("Sucesso !!!"),
                     QStringLiteral("OK"), 0, CorVerde);
    }
    return true;
}

namespace {

// The columns a consignment's new documents take from it.
const char16_t* const ColunasConsignacao[] = {u"nf",          u"empresa",       u"cliente",     u"Id_cliente",
                                              u"Id_clipot",   u"Id_empresa",    u"Id_vendedor", u"Id_fornecedor",
                                              u"vendedor",    u"observacao",    u"comissao",    u"vlcomissao"};

// The line of an internal entry or exit made from a consignment line.
QString LinhaDocumento(const Consulta& l, const QString& numero, const QString& tipo, const QString& hojeSql) {
    // The values are listed in exactly the order of the columns above, so both have to be changed
    // together. Text is quoted and numbers go in bare, because the line comes from an open query
    // and not from typed input.
    return QStringLiteral("insert into vendadet (numero,data,Total,codigo,qtde,empresa,tipo,descricao,codigofornecedor,"
                          "unidade,detalhada,precovenda,desconto,vldesconto,acrescimo,vlacrescimo)  values (") +
           QStringList{Aspas(numero),
                       hojeSql,
                       NumeroSql(l, u"Total"),
                       Aspas(Sql(l, u"Codigo")),
                       NumeroSql(l, u"Qtde"),
                       Aspas(Sql(l, u"Empresa")),
                       Aspas(tipo),
                       Aspas(Sql(l, u"Descricao")),
                       Aspas(Sql(l, u"CodigoFornecedor")),
                       Aspas(Sql(l, u"Unidade")),
                       Aspas(Sql(l, u"Detalhada")),
                       NumeroSql(l, u"PrecoVenda"),
                       NumeroSql(l, u"Desconto"),
                       NumeroSql(l, u"VlDesconto"),
                       NumeroSql(l, u"Acrescimo"),
                       NumeroSql(l, u"VlAcrescimo")}
               .join(u',') +
           u')';
}

QString CabecalhoDocumento(const Consulta& c, const QString& numero, const QString& tipo, const QString& natureza,
                           const QString& placa, const QString& hojeSql, const QList<QPair<QString, QString>>& extra) {
    // Writes one venda header that takes the shared columns from the consignment and the rest from
    // the arguments. The natureza is not among the shared columns, since the caller may override
    // it.
    QList<QPair<QString, QString>> v{{QStringLiteral("numero"), Aspas(numero)},
                                     {QStringLiteral("Operador"), Aspas(UsuarioLogado)}};
    for (const char16_t* col : ColunasConsignacao) v.append({QString::fromUtf16(col), Aspas(Sql(c, QString::fromUtf16(col)))});
    v.append({QStringLiteral("natureza"), Aspas(natureza)});
    v.append({QStringLiteral("maquina"), Aspas(NumeroMaquina)});
    v.append({QStringLiteral("placa"), Aspas(placa)});
    v.append({QStringLiteral("Data"), hojeSql});
    v.append({QStringLiteral("tipo"), Aspas(tipo)});
    // Holds what differs from document to document. A column already listed above must not be
    // repeated here, because MySQL rejects an insert that names a column twice.
    v += extra;
    return Insercao(QStringLiteral("venda"), v, nullptr);
}

// One consignment run as one transaction, once the source movement is
// locked: `corpo` writes through `u`, and the run commits when nothing
// failed.  True when committed; `recusa` gets the lock's refusal.
bool TransacaoConsignacao(Unidade& u, const MovimentoConverter& m, QString& recusa, const std::function<void()>& corpo) {
    Conexao& rede = Rede();
    bool concluida = false;
    Transacao t(rede);
    if (!t.iniciada()) u.falhou(QStringLiteral("START TRANSACTION"));
    // When the lock refuses, the body does not run and recusa holds the text; when the lock itself
    // fails, the unit holds the error.
    if (u.ok() && TravaOrigem(u, m, TipoEsperado(m), &recusa)) {
        corpo();
        if (u.ok() && Etapa(u, QStringLiteral("fim"))) concluida = t.confirma();
        if (!concluida && u.ok()) u.falhou(QStringLiteral("COMMIT: ") + rede.erro().mensagem);
    }
    // Covers refusal, failure and a stop by the hook alike. The transaction object ends with this
    // function, so the caller's log and messages come after it.
    if (!concluida) t.desfaz();
    return concluida;
}

// Ends a consignment run: the message after the commit, or the failure
// after the rollback.
bool FimConsignacao(bool concluida, const QString& recusa, const Unidade& u, const QString& operacao,
                    const QString& numeros, const QString& sucesso, const QString& novo) {
    if (concluida) {
        // Published only after the commit, so the screen cannot pick up a number that was rolled
        // back.
        if (Variaveis) Variaveis->NumeroMovimentoConvertido = novo;
        Mensagem(sucesso, QStringLiteral("Sucesso !!!"), QStringLiteral("OK"), 0, CorVerde);
        return true;
    }
    // A filled recusa means that the source had changed in the meantime; the remaining case is a
    // technical failure, reported from the unit.
    if (!recusa.isEmpty()) {
        RegistraLog(operacao, QStringLiteral("Recusada; números não usados [") + numeros + u']');
        Mensagem(recusa, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha);
        return false;
    }
    Falhou(operacao, numeros, u);
    MensagemFalha(u.erro());
    return false;
}

}  // namespace

// Makes two documents from one consignment: an internal entry that takes the goods back and a sale
// or order that lets them out again. For 10 consigned pieces that is 10 in and 10 out, a net of
// zero, and no stock balance is updated here.
bool SigaConverterConsignacaoVenda(const MovimentoConverter& m, const QString& tipo) {
    Conexao& rede = Rede();
    Consulta c(&rede);
    if (!Abre(c, QStringLiteral("select recno,nf,tipo,numero,empresa,cliente,vendedor,natureza,observacao,comissao,"
                                "vlcomissao,placa,descontototal,acrescimototal,total,Id_cliente,Id_clipot,Id_empresa,"
                                "Id_vendedor,Id_fornecedor from venda where recno=") +
                     Aspas(m.recno)) ||
        c.vazio())
        return false;
    const QString empresa = Bruto(c, u"empresa"), consignacao = Bruto(c, u"numero");
    // Both numbers are drawn before the transaction. If the second draw fails the run ends with
    // false, and the first number stays unused.
    const QString novo = ProximoNumero(empresa, tipo == u"1" ? QStringLiteral("VN") : QStringLiteral("PD"),
                                       QStringLiteral("Venda"));
    if (novo.isEmpty()) return false;
    const QString entrada = ProximoNumero(empresa, QStringLiteral("EI"), QStringLiteral("Venda"));
    if (entrada.isEmpty()) return false;
    const QString hojeSql = DataSql(DataServidor());
    QString recusa;
    VigiaFalhasSql vigia;
    Unidade u(vigia);
    const bool concluida = TransacaoConsignacao(u, m, recusa, [&] {
        Consulta linhas(&rede);
        if (!Abre(linhas, m.sqlItens)) u.falhou(m.sqlItens);
        bool marcado = false;
        for (linhas.primeiro(); u.ok() && !linhas.eof(); linhas.proximo())
            if (Bruto(linhas, u"Tipo") != u"R" && Bruto(linhas, u"Converte") == u"*") marcado = true;
        const QString natureza = Bruto(c, u"natureza");
        QList<QPair<QString, QString>> v{{QStringLiteral("numero"), Aspas(novo)}};
        for (const char16_t* col : ColunasConsignacao)
            v.append({QString::fromUtf16(col), Aspas(Sql(c, QString::fromUtf16(col)))});
        v.append({QStringLiteral("natureza"), Aspas(natureza)});
        v.append({QStringLiteral("descontototal"), NumeroSql(c, u"descontototal")});
        v.append({QStringLiteral("acrescimototal"), NumeroSql(c, u"acrescimototal")});
        v.append({QStringLiteral("tipo"), Aspas(tipo)});
        v.append({QStringLiteral("maquina"), Aspas(NumeroMaquina)});
        // Sale and entry both carry the consignment's number in placa, and the consignment gets
        // the sale's number at the end, so the documents can be followed in both directions.
        v.append({QStringLiteral("placa"), Aspas(consignacao)});
        v.append({QStringLiteral("Data"), hojeSql});
        u.executa(Insercao(QStringLiteral("venda"), v, nullptr));
        Etapa(u, QStringLiteral("cabecalho"));
        u.executa(CabecalhoDocumento(c, entrada, QStringLiteral("4"), natureza, consignacao, hojeSql,
                                     {{QStringLiteral("descontototal"), NumeroSql(c, u"descontototal")}}));
        // Gives the column names of vendadet for the line inserts below.
        Consulta modelo(&rede);
        Abre(modelo, QStringLiteral("select * from vendadet limit 0,1"));
        double soma = 0;
        for (linhas.primeiro(); u.ok() && !linhas.eof(); linhas.proximo()) {
            if (Bruto(linhas, u"Tipo") == u"R") continue;
            QList<QPair<QString, QString>> l{{QStringLiteral("Numero"), Aspas(novo)},
                                             {QStringLiteral("Data"), hojeSql}};
            // Quantity and total are copied as stored, since this run has no partial quantities.
            ColunasLinha(linhas, l,
                         {QStringLiteral("Icms"), QStringLiteral("Qtde"), QStringLiteral("Total"),
                          QStringLiteral("Codigo"), QStringLiteral("SitTrib"), QStringLiteral("Natureza"),
                          QStringLiteral("ClassificacaoFiscal"), QStringLiteral("Empresa"),
                          QStringLiteral("Empresabaixa"), QStringLiteral("Ipi"), QStringLiteral("PrecoVenda"),
                          QStringLiteral("VlIpi"), QStringLiteral("Descricao"), QStringLiteral("CodigoFornecedor"),
                          QStringLiteral("IcmsSubstituicao"), QStringLiteral("Desconto"), QStringLiteral("VlDesconto"),
                          QStringLiteral("Acrescimo"), QStringLiteral("VlAcrescimo"), QStringLiteral("Unidade"),
                          QStringLiteral("Detalhada"), QStringLiteral("Comissao"), QStringLiteral("Vendedor"),
                          QStringLiteral("VlComissao"), QStringLiteral("Mva")});
            ColunasLinha(linhas, l, ColunasPisCofins);
            l.append({QStringLiteral("maquina"), Aspas(NumeroMaquina)});
            l.append({QStringLiteral("Tipo"), Aspas(tipo)});
            l.append({QStringLiteral("LucroPresumido"), QStringLiteral("''")});
            l.append({QStringLiteral("Converte"), QStringLiteral("''")});
            u.executa(Insercao(QStringLiteral("vendadet"), l, modelo.ativo() ? &modelo : nullptr));
            // The same source line is written a second time, now as a line of the internal entry.
            u.executa(LinhaDocumento(linhas, entrada, QStringLiteral("4"), hojeSql));
            soma += N(linhas, u"Total");
            if (marcado && Bruto(linhas, u"convertido").isEmpty())
                u.executa(QStringLiteral("update vendadet set convertido=") + Aspas(QStringLiteral("*")) +
                          QStringLiteral(" where recno=") + Bruto(linhas, u"recno"));
        }
        // Neither header was given a total when inserted; both receive the sum of the lines, as
        // they hold the same goods.
        for (const QString& n : {entrada, novo})
            u.executa(QStringLiteral("update venda set total=") + FloatSql(soma) + QStringLiteral(" where empresa=") +
                      Aspas(empresa) + QStringLiteral(" and numero=") + Aspas(n));
        u.executa(QStringLiteral("update venda set placa=") + Aspas(novo) + QStringLiteral(" where recno=") +
                  Aspas(m.recno));
    });
    return FimConsignacao(concluida, recusa, u, QStringLiteral("Conversão Consignação"), novo + u' ' + entrada,
                          (tipo == u"1" ? QStringLiteral("Gerado Venda Número (") : QStringLiteral("Gerado Pedido Número (")) +
                              novo + QStringLiteral(") "),
                          novo);
}

// The source is the customer's return, and the consignment it belongs to is found through it.
// Three documents are made: an entry of what was consigned, an exit of what came back and a sale
// or order of what was kept. With 10 consigned and 3 returned that is +10, -3 and -7, a net of
// zero, and no balance is updated here.
bool SigaConverterDevolucaoConsignada(const MovimentoConverter& m, const OpcoesConversao& o, const QString& tipo,
                                      const QString& prefixo) {
    Conexao& rede = Rede();
    if (m.tabela != u"venda") return false;
    Consulta dev(&rede), c(&rede);
    if (!Abre(dev, QStringLiteral("select Numero,Total,placa,Empresa from venda where recno=") + Aspas(m.recno)) ||
        dev.vazio())
        return false;
    // The return stores the number of its consignment in placa.
    const QString devolucao = Bruto(dev, u"Numero"), empresa = Bruto(dev, u"Empresa"), consignacao = Bruto(dev, u"placa");
    if (!Abre(c, QStringLiteral("select recno,nf,numero,empresa,cliente,vendedor,natureza,observacao,comissao,vlcomissao,"
                                "placa,descontototal,acrescimototal,total,id_cliente,id_clipot,id_Fornecedor,id_empresa,"
                                "id_vendedor from venda where Empresa=") +
                     Aspas(empresa) + QStringLiteral(" and Numero=") + Aspas(consignacao)) ||
        c.vazio()) {
        Recusa(UsuarioLogado + QStringLiteral(", a consignação [") + consignacao +
                   QStringLiteral("] desta devolução não foi encontrada !!!"),
               nullptr);
        return false;
    }
    const QString natureza = o.cfop.trimmed().isEmpty() ? Bruto(c, u"natureza") : o.cfop.trimmed();
    // The commission typed in the dialog is stored as the discount of the new documents and taken
    // off the total of the sale or order.
    const double comissao = TextoParaFloat(o.comissao);
    const QString entrada = ProximoNumero(empresa, QStringLiteral("EI"), QStringLiteral("Venda"));
    // Each draw depends on the one before, so testing the last number covers all three.
    const QString saida = entrada.isEmpty() ? QString() : ProximoNumero(empresa, QStringLiteral("SI"), QStringLiteral("Venda"));
    const QString novo = saida.isEmpty() ? QString() : ProximoNumero(empresa, prefixo, QStringLiteral("Venda"));
    if (novo.isEmpty()) return false;
    const QString hojeSql = DataSql(DataServidor());
    QString recusa;
    VigiaFalhasSql vigia;
    Unidade u(vigia);
    const bool concluida = TransacaoConsignacao(u, m, recusa, [&] {
        // Reads the lines of one document in the order they were written and marks the unit as
        // failed when that is not possible.
        const auto linhasDe = [&](Consulta& q, const QString& numero) {
            if (!Abre(q, QStringLiteral("select * from vendadet where Empresa=") + Aspas(empresa) +
                             QStringLiteral(" and Numero=") + Aspas(numero) + QStringLiteral(" order by recno")))
                u.falhou(QStringLiteral("linhas de ") + numero);
        };
        // The entry of what was consigned; the exit of what came back.
        u.executa(CabecalhoDocumento(c, entrada, QStringLiteral("4"), natureza, consignacao, hojeSql,
                                     {{QStringLiteral("descontototal"), FloatSql(comissao)},
                                      {QStringLiteral("total"), NumeroSql(c, u"total")}}));
        Etapa(u, QStringLiteral("cabecalho"));
        Consulta lc(&rede), ld(&rede);
        linhasDe(lc, consignacao);
        for (lc.primeiro(); u.ok() && !lc.eof(); lc.proximo())
            if (Bruto(lc, u"Tipo") != u"R") u.executa(LinhaDocumento(lc, entrada, QStringLiteral("4"), hojeSql));
        // The exit carries the return's total, while the entry above carries the consignment's.
        u.executa(CabecalhoDocumento(c, saida, QStringLiteral("5"), natureza, consignacao, hojeSql,
                                     {{QStringLiteral("descontototal"), FloatSql(comissao)},
                                      {QStringLiteral("total"), NumeroSql(dev, u"Total")}}));
        linhasDe(ld, devolucao);
        for (ld.primeiro(); u.ok() && !ld.eof(); ld.proximo())
            if (Bruto(ld, u"Tipo") != u"R") u.executa(LinhaDocumento(ld, saida, QStringLiteral("5"), hojeSql));
        // The sale or order of what the customer kept.
        u.executa(CabecalhoDocumento(c, novo, tipo, natureza, Bruto(c, u"placa"), hojeSql,
                                     {{QStringLiteral("descontototal"), FloatSql(comissao)}}));
        double soma = 0;
        // A second pass over the consigned lines that were already used for the entry; primeiro()
        // goes back to the start.
        for (lc.primeiro(); u.ok() && !lc.eof(); lc.proximo()) {
            if (Bruto(lc, u"Tipo") == u"R") continue;
            // A returned line points to its consigned line by holding that line's recno in
            // classificacaofiscal.
            Consulta volta(&rede);
            Abre(volta, QStringLiteral("select qtde from vendadet where classificacaofiscal=") +
                            Aspas(Bruto(lc, u"recno")) + QStringLiteral(" and empresa=") + Aspas(empresa) +
                            QStringLiteral(" and numero=") + Aspas(devolucao));
            // With 10 consigned and 3 returned the customer keeps 7. Without a returned line the
            // full quantity stays, and equal quantities give zero.
            const double consignada = N(lc, u"Qtde");
            double fica = consignada;
            if (volta.ativo() && !volta.vazio()) {
                const double voltou = N(volta, u"qtde");
                fica = qAbs(consignada - voltou);
                if (Bruto(volta, u"qtde") == Bruto(lc, u"Qtde")) fica = 0;
            }
            // Nothing was kept of this product, so the new document gets no line for it.
            if (fica <= 0) continue;
            const bool inteira = !(volta.ativo() && !volta.vazio());
            const double preco = N(lc, u"PrecoVenda");
            // A line kept whole takes its stored total. Otherwise price and unit discount are
            // applied to what stayed: 7 pieces at 20 with 1 off each give 140 - 7 = 133.
            const double total = inteira ? N(lc, u"Total") : preco * fica - N(lc, u"VlDesconto") * fica;
            u.executa(QStringLiteral("insert into vendadet (numero,data,Total,icms,codigo,qtde,empresa,tipo,"
                                     "descricao,codigofornecedor,unidade,sittrib,detalhada,vendedor,precovenda,"
                                     "desconto,vldesconto,acrescimo,vlacrescimo,comissao,vlcomissao)  values (") +
                      QStringList{Aspas(novo), hojeSql, FloatSql(total), NumeroSql(lc, u"Icms"),
                                  Aspas(Sql(lc, u"Codigo")), FloatSql(fica), Aspas(Sql(lc, u"Empresa")), Aspas(tipo),
                                  Aspas(Sql(lc, u"Descricao")), Aspas(Sql(lc, u"CodigoFornecedor")),
                                  Aspas(Sql(lc, u"Unidade")), Aspas(Sql(lc, u"SitTrib")), Aspas(Sql(lc, u"Detalhada")),
                                  Aspas(Sql(lc, u"Vendedor")), FloatSql(preco), NumeroSql(lc, u"Desconto"),
                                  NumeroSql(lc, u"VlDesconto"), NumeroSql(lc, u"Acrescimo"),
                                  NumeroSql(lc, u"VlAcrescimo"), NumeroSql(lc, u"Comissao"),
                                  NumeroSql(lc, u"VlComissao")}
                          .join(u',') +
                      u')');
            soma += total;
        }
        // The header was inserted without a total. Lines worth 500 with a commission of 50 give
        // 450, and placa, first copied from the consignment, now names the consignment itself.
        u.executa(QStringLiteral("update venda set total=") + FloatSql(soma - comissao) + QStringLiteral(",placa=") +
                  Aspas(consignacao) + QStringLiteral("  where numero=") + Aspas(novo) +
                  QStringLiteral(" and empresa=") + Aspas(empresa));
        // The consignment's total is made again from its own lines, and its placa is pointed to
        // the new document.
        const double somaConsignacao =
            SomaCampo(QStringLiteral("vendadet"), QStringLiteral("total"),
                      QStringLiteral(" where empresa=") + Aspas(empresa) + QStringLiteral(" and numero=") +
                          Aspas(consignacao),
                      QStringLiteral("rede"));
        u.executa(QStringLiteral("update venda set total=") + FloatSql(somaConsignacao) + QStringLiteral(",placa=") +
                  Aspas(novo) + QStringLiteral("  where numero=") + Aspas(consignacao) +
                  QStringLiteral(" and empresa=") + Aspas(empresa));
        // Deletes the consignment's header only when it is certain that it has no lines; a failed
        // lookup leaves it in place.
        if (u.ok() && ExisteLinha(QStringLiteral("select recno from vendadet where empresa=") + Aspas(empresa) +
                                  QStringLiteral(" and numero=") + Aspas(consignacao)) == Existencia::Nao)
            u.executa(QStringLiteral("delete from venda where Empresa=") + Aspas(empresa) +
                      QStringLiteral(" and Numero=") + Aspas(consignacao));
        // The instalments of the consignment pass to the new document and keep their
        // four-character ending from position 15 on.
        u.executa(QStringLiteral("update recpag set documento = concat(") + Aspas(novo) +
                  QStringLiteral(",substring(documento,15,4)) where documento like ") + Aspas(consignacao + u'%') +
                  QStringLiteral(" and empresa=") + Aspas(empresa));
    });
    // Written after the commit, so the log does not report a conversion that was rolled back. The
    // amounts are those read before the run, not the totals written by it.
    if (concluida) {
        // Formats the amounts the Brazilian way whatever the system's locale: 1234.5 becomes
        // "1.234,50".
        const QLocale br(QLocale::Portuguese, QLocale::Brazil);
        RegistraLog(QStringLiteral("Conversão Dev Consignação"),
                    QStringLiteral("Convertido ") + consignacao + QStringLiteral("  R$ ") +
                        br.toString(N(c, u"total"), 'f', 2) + QStringLiteral("\r\nDevolução Associada ") + devolucao +
                        QStringLiteral("  R$ ") + br.toString(N(dev, u"Total"), 'f', 2));
    }
    // The three numbers are passed together so that a refusal or failure can name them in the log;
    // the message and the shared variable use the new document's number alone.
    return FimConsignacao(concluida, recusa, u, QStringLiteral("Conversão Dev Consignação"),
                          entrada + u' ' + saida + u' ' + novo,
                          QStringLiteral("Gerado movimento número (") + novo + QStringLiteral(") "), novo);
}
