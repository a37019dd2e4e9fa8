/*
 * Checks whether a document may take payments, gathers the payment dialog's arguments from its
 * header, lines and configured defaults, and posts, colours and deletes rows of recpag. Freight is
 * a two-step path: ImFreteClick builds the panel's defaults, and SigaFreteClick repeats the
 * duplicate check and inserts what the user left in the panel. Both find the entry by company and
 * document number plus "-FR", the suffix PreparaPagamento uses to let it through. Receipt marks
 * live in the local TabelaMarca table, which AlternaMarcaRecibo changes, MarcasRecibo reads and
 * BtRecPagReciboClick requires to be filled before it calls the printing hook.
 */
#include "movement/FinanceiroMovimento.h"

#include "common/VerificacoesNegocio.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "movement/EstMovDb.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/CoresPadrao.h"
#include "schema/CarregaConfiguracao.h"

namespace {

const QString kAtencao = QStringLiteral("Atenção");

// The program's own date wins over the machine's clock, which is used only while DataHoje is not a
// valid date.
QDate Hoje() { return DataHoje.isValid() ? DataHoje : QDate::currentDate(); }

// The match is exact, accents and capitals included, so a kind's text must be spelled here just as
// in the configuration.
bool NaLista(const QString& tipo, std::initializer_list<const char16_t*> lista) {
    for (const char16_t* t : lista)
        if (tipo == QStringView(t)) return true;
    return false;
}

// The text follows the user's name directly, so it has to begin with its own space or comma.
void Recusa(const QString& texto, const QString& tipo = QStringLiteral("OK")) {
    Mensagem(UsuarioLogado + texto, kAtencao, tipo, 0, 255);
}

}  // namespace

bool TipoRecebimento(const QString& t) {
    return NaLista(t, {u"Venda", u"Ordem de Serviço", u"Adesão", u"Venda Consignada", u"Locação", u"Pedido Cliente",
                       u"Desenvolvimento", u"Saída Interna", u"Devolução para Fornecedor", u"Transferência Saída"});
}

std::optional<ArgumentosPagamento> PreparaPagamento(TEstoqueArq& arq) {
    const ConfiguracaoMovimento& k = arq.tipo();
    Consulta& venda = arq.Venda;
    if (k.Historico) {
        Recusa(QStringLiteral(" não é possível lançar pagamento no histórico !!!  Verifique Por Favor."));
        return std::nullopt;
    }
    // A closed or empty header query is refused with the same message as a total of zero or less,
    // and the fields below are read only after this test.
    if (!venda.ativo() || venda.vazio() || venda.campo(u"TOTAL").comoReal() <= 0) {
        Recusa(QStringLiteral(" o total a pagar está zerado!!!  Verifique Por Favor."));
        return std::nullopt;
    }
    const QString numero = venda.campo(u"numero").comoTexto();
    const QString empresa = venda.campo(u"empresa").comoTexto();
    arq.Debitos();
    Consulta& recpag = arq.RecPag;
    // A finance query that reads from "hstconta" is not checked, and neither is one that is closed
    // or empty.
    if (!recpag.sql().contains(QLatin1String("hstconta"), Qt::CaseInsensitive) && recpag.ativo() && !recpag.vazio()) {
        recpag.primeiro();
        // SigaFreteClick stores the freight payable as "<numero>-FR", so a document whose only
        // finance row is that one can still be paid.
        if (!recpag.campo(u"Documento").comoTexto().contains(QLatin1String("-FR"))) {
            Recusa(QStringLiteral(" não é possível gerar pagamento pois já existem pagamentos associados a esta nota, "
                                  "será necessário excluir todos os pagamentos referentes a [") +
                       numero + QStringLiteral("] no Módulo Financeiro."),
                   QStringLiteral("ERRO"));
            return std::nullopt;
        }
    }
    if (NaLista(k.TextoTipo, {u"Venda", u"Ordem de Serviço", u"Adesão", u"Venda Consignada", u"Orçamento",
                              u"Pedido Cliente", u"Desenvolvimento", u"Locação"}) &&
        ConfigAtiva(QStringLiteral("vendapedirsenhalucroabaixo"))) {
        // AbortoSilencioso becomes a plain nullopt here; any other exception goes on to the
        // caller.
        try {
            VerificaLucroVenda(venda.campo(u"cliente").comoTexto(), numero, empresa);
        } catch (const AbortoSilencioso&) {
            return std::nullopt;
        }
    }

    // The discount already given on the lines, removed lines left out.
    double descontoLinhas = 0;
    {
        Conexao& rede = FormProceda->ZelvarRede;
        Consulta linhas(&rede);
        // The table name cannot be quoted like a value, so it must pass as an identifier before it
        // joins the query. Lines of 5.00 and 2.00 with a type "R" line of 3.00 give 7.00. If the
        // name or the query fails, the sum stays 0.
        if (IdentificadorSqlValido(k.TabelaDetalhe) &&
            AbreSql(linhas, rede, QStringLiteral("select recno,qtde,vldesconto,tipo from ") + k.TabelaDetalhe +
                                      QStringLiteral(" where empresa=") + Aspas(empresa) + QStringLiteral(" and numero=") +
                                      Aspas(numero)) &&
            linhas.ativo())
            for (linhas.primeiro(); !linhas.eof(); linhas.proximo())
                if (linhas.campo(u"tipo").comoTexto() != QLatin1String("R"))
                    descontoLinhas += linhas.campo(u"vldesconto").comoReal();
    }

    ArgumentosPagamento a;
    // Service orders, "Adesão" and quotations have their header in "os"; the other kinds are read
    // from "venda".
    const QString tabela = NaLista(k.TextoTipo, {u"Ordem de Serviço", u"Adesão", u"Orçamento"}) ? QStringLiteral("os")
                                                                                                : QStringLiteral("venda");
    a.sqlCabecalho = QStringLiteral("select * from ") + tabela + QStringLiteral(" where Numero=") + Aspas(numero) +
                     QStringLiteral(" and Empresa=") + Aspas(empresa);
    if (TipoRecebimento(k.TextoTipo)) {
        a.rotuloF8 = QStringLiteral("F8 - distribua os valores acima para contas a receber / recebidas");
        a.principal = ConfigGlobal.VendaCustoPrincipal;
        a.secundario = ConfigGlobal.VendaCustoSecundario;
        a.conta = ConfigGlobal.VendaContaCliente;
        a.forma = ConfigGlobal.VendaFormaPagamento;
        a.abas = QStringLiteral("Vista-Pre-Cartao-Conta");
    } else {
        a.rotuloF8 = QStringLiteral("F8 - distribua os valores acima para contas a pagar / pagas");
        a.principal = ConfigGlobal.CompraCustoPrincipal;
        a.secundario = ConfigGlobal.CompraCustoSecundario;
        a.conta = ConfigGlobal.CompraContaCliente;
        a.forma = ConfigGlobal.CompraFormaPagamento;
        a.abas = QStringLiteral("Vista-Pre-Cartao");  // the account tab is the customer's only
    }
    a.empresa = empresa;
    a.numero = numero;
    a.parceiro = venda.campo(u"cliente").comoTexto();
    a.vendedor = venda.campo(u"vendedor").comoTexto();
    a.emissao = Hoje();
    a.descontoLinhas = descontoLinhas;
    a.maquina = venda.campo(u"maquina").comoTexto();
    return a;
}

// The tests run from cheapest to most intrusive: no freight value, then an entry already made, and
// the question to the user last. A failed read ends it without a message, since it cannot tell
// whether the entry exists.
std::optional<PagamentoFrete> ImFreteClick(const QString& empresa, const QString& numero, double frete,
                                           const QString& transportador, bool clicado) {
    if (frete <= 0) return std::nullopt;
    // Document 1234 is looked up as "1234-FR"; SigaFreteClick must write the same key or this
    // check finds nothing.
    const Existencia existe = ExisteLinha(QStringLiteral("select recno from recpag where empresa=") + Aspas(empresa) +
                                          QStringLiteral(" and documento=") + Aspas(numero + QStringLiteral("-FR")));
    if (existe == Existencia::Falha) return std::nullopt;
    if (existe == Existencia::Sim) {
        if (clicado) Recusa(QStringLiteral(", já existe lançamento de frete para esse movimento !!!"), QStringLiteral("ERRO"));
        return std::nullopt;
    }
    if (Mensagem(UsuarioLogado + QStringLiteral(", deseja lançar o valor do frete para contas a pagar ?"),
                 QStringLiteral("Responda-me"), QStringLiteral("?")) != QLatin1String("SIM"))
        return std::nullopt;
    PagamentoFrete f;
    // Dots are taken out of the money text before it reaches the panel; SigaFreteClick turns the
    // panel's text back into a number with TextoParaFloat.
    f.valor = Dinheiro::deDouble(frete).texto(2).remove(u'.');
    f.fornecedor = transportador;
    f.vencimento = DataParaTexto(Hoje());
    f.historico = QStringLiteral("Pagamento Frete Doc.: ") + numero;
    return f;
}

bool SigaFreteClick(const QString& empresa, const QString& numero, const PagamentoFrete& f) {
    // A blank due date skips the check. No result is tested, so only an exception from ValidaData
    // can stop the posting here.
    if (!DataEmBranco(f.vencimento)) ValidaData(f.vencimento, QStringLiteral("a data do Vencimento"));
    // The payment date alone decides between a paid and an open entry; a text of spaces counts as
    // no date.
    const bool pago = !DataEmBranco(f.pagamento) && !f.pagamento.trimmed().isEmpty();
    // A second "Enter" (or another workstation) must not pay the freight twice.
    if (ExisteLinha(QStringLiteral("select recno from recpag where empresa=") + Aspas(empresa) +
                    QStringLiteral(" and documento=") + Aspas(numero + QStringLiteral("-FR"))) != Existencia::Nao) {
        // A failed read lands here as well as a found row: nothing is inserted unless the query
        // showed that no entry exists.
        Recusa(QStringLiteral(", já existe lançamento de frete para esse movimento !!!"), QStringLiteral("ERRO"));
        return false;
    }
    const QString valor = FloatSql(TextoParaFloat(f.valor));
    const QString hoje = DataSql(DataParaTexto(Hoje()));
    QString sql;
    if (pago) {
        ValidaData(f.pagamento, QStringLiteral("a data do Pagamento"));
        // The account is required only for a paid entry; an open one may be stored without it.
        if (f.conta.trimmed().isEmpty()) {
            Mensagem(QStringLiteral("A Conta de Saque não pode ficar em Branco."), kAtencao, QStringLiteral("ERRO"), 0, 255);
            return false;
        }
        // Values are matched to columns by position, so both lists must change together. A paid
        // entry has type "3" and carries the same amount as expected and real value.
        sql = QStringLiteral("insert into recpag (Empresa,documento,datavencimento,DataPagamento,valorprevisto,ValorReal,"
                             "numerodocumento,formapagamento,clienteconta,tipo,custosecundario,custoprincipal,historico,"
                             "datadocumento,cliente,tipolancamento,conciliado) VALUES (") +
              QStringList{Aspas(empresa), Aspas(numero + QStringLiteral("-FR")), DataSql(f.vencimento), DataSql(f.pagamento),
                          valor, valor, Aspas(f.cheque), Aspas(f.forma), Aspas(f.conta), Aspas(QStringLiteral("3")),
                          Aspas(f.secundario), Aspas(f.principal), Aspas(f.historico), hoje, Aspas(f.fornecedor),
                          Aspas(QStringLiteral("NORMAL")), Aspas(f.conciliado ? QStringLiteral("SIM") : QStringLiteral("NÃO"))}
                  .join(u',') +
              u')';
    } else {
        // An open entry has type "1", leaves out the payment date and the real value, and is
        // stored as not reconciled whatever the panel's flag says.
        sql = QStringLiteral("insert into recpag (Empresa,documento,datavencimento,valorprevisto,numerodocumento,"
                             "formapagamento,clienteconta,tipo,custosecundario,custoprincipal,historico,datadocumento,"
                             "cliente,tipolancamento,conciliado) VALUES (") +
              QStringList{Aspas(empresa), Aspas(numero + QStringLiteral("-FR")), DataSql(f.vencimento), valor,
                          Aspas(f.cheque), Aspas(f.forma), Aspas(f.conta), Aspas(QStringLiteral("1")), Aspas(f.secundario),
                          Aspas(f.principal), Aspas(f.historico), hoje, Aspas(f.fornecedor),
                          Aspas(QStringLiteral("NORMAL")), Aspas(QStringLiteral("NÃO"))}
                  .join(u',') +
              u')';
    }
    return ExecutaSql(sql);
}

// The mark is the mere presence of a row with this recno, so toggling is a delete or an insert.
// The entry's type is not looked at here; TipoRecibo holds that rule.
bool AlternaMarcaRecibo(const QString& recno) {
    const bool marcada = ExisteLinha(QStringLiteral("select marca from ") + TabelaMarca + QStringLiteral(" where marca=") +
                                         Aspas(recno),
                                     &FormProceda->Tmp) == Existencia::Sim;
    // A refused statement is shown by the executor and the mark stays as it was.
    if (!ExecutaSqlTmpLocal(marcada ? QStringLiteral("delete from ") + TabelaMarca + QStringLiteral(" where marca=") + Aspas(recno)
                                    : QStringLiteral("insert into ") + TabelaMarca + QStringLiteral(" (marca) VALUES (") +
                                          Aspas(recno) + u')'))
        return marcada;
    return !marcada;
}

bool BtRecPagReciboClick(const QString& cliente, const QString& tipo) {
    if (TabelaLocalVazia(TabelaMarca, QStringLiteral("tmp"), QStringLiteral("marca"))) {
        Recusa(QStringLiteral(", você tem que dar duplo click sobre o Recebimento que quer emitir Recibo !!!, só é "
                              "possível emitir um recibo por vez !!!"),
               QStringLiteral("ERRO"));
        return false;
    }
    // The hook is tested first because calling an empty std::function throws; without it the
    // result is false.
    return MontaReciboGancho && MontaReciboGancho(cliente, tipo);
}

bool TipoRecibo(const QString& tipo) { return tipo == u"2" || tipo == u"4"; }

CoresFinanceiro CoresLinhaFinanceiro(const QString& tipo, const QDate& vencimento, const QDate& pagamento,
                                     bool historico, bool marcada, const QDate& hoje) {
    // Blue is the high byte and red the low one, so 0xFF0000 is blue; 12632256 is 0xC0C0C0 and
    // 32768 is 0x008000.
    constexpr long long kCinza = 12632256, kVerde = 32768, kAzul = 0xFF0000, kFucsia = 0xFF00FF;
    CoresFinanceiro c{historico ? kCinza : CorBranca, CorPreta};
    // Each test overwrites the one before, so their order is the rule. With today the 10th, an
    // entry due on the 5th turns red, then blue if it has a payment date; one due on the 10th
    // itself and unpaid stays black. Invalid dates change nothing.
    if (vencimento.isValid() && vencimento < hoje) c.texto = CorVermelha;
    if (vencimento.isValid() && vencimento > hoje) c.texto = kVerde;
    if (pagamento.isValid()) c.texto = kAzul;
    // This replaces both colours, so the history grey is lost too, while type "0" below changes
    // only the text.
    if (tipo == u"8") c = {CorPreta, CorBranca};
    if (tipo == u"0") c.texto = kFucsia;
    // TipoRecibo is tested again, so a mark on any other type of row does not show.
    if (marcada && TipoRecibo(tipo)) c = {CorAmarela, CorPreta};
    return c;
}

// An invalid table name or a failed query gives an empty set, the same result as having no marks.
QSet<QString> MarcasRecibo() {
    QSet<QString> marcas;
    Consulta q(&FormProceda->Tmp);
    if (IdentificadorSqlValido(TabelaMarca) &&
        AbreSql(q, FormProceda->Tmp, QStringLiteral("select marca from ") + TabelaMarca) && q.ativo())
        for (q.primeiro(); !q.eof(); q.proximo()) marcas.insert(q.campo(u"marca").comoTexto());
    return marcas;
}

// Only recno picks the row to delete; documento and valor just fill the question. An empty recno
// returns before anything is asked.
bool BtRecPagExcluirClick(const QString& recno, const QString& documento, double valor) {
    if (recno.isEmpty()) return false;
    if (Mensagem(UsuarioLogado + QStringLiteral(", deseja excluir o financeiro desse orçamento documento=") + documento +
                     QStringLiteral(" Valor ") + Dinheiro::deDouble(valor).texto(2) + QStringLiteral(" ?"),
                 QStringLiteral("Responda-me"), QStringLiteral("?")) == QLatin1String("NAO"))
        return false;
    return ExecutaSql(QStringLiteral("delete from recpag where recno=") + Aspas(recno));
}

// The question is put only when both tests pass. This list is not TipoRecebimento's: it adds
// incoming kinds such as "Compra" and "Entrada Interna" and leaves out "Devolução para
// Fornecedor".
bool OfereceLancarPagamento(const QString& textoTipo, bool temFinanceiro) {
    if (temFinanceiro ||
        !NaLista(textoTipo, {u"Venda", u"Venda Consignada", u"Locação", u"Saída Interna", u"Transferência Saída",
                             u"Entrada Interna", u"Transferência Entrada", u"Frete / Remessa", u"Transportes", u"Compra",
                             u"Ordem de Serviço", u"Adesão", u"Pedido Cliente", u"Desenvolvimento"}))
        return false;
    return Mensagem(UsuarioLogado + QStringLiteral(", não existem pagamentos associados, Gostaria de Lançar os Pagamentos agora ?"),
                    QStringLiteral("Responda-me"), QStringLiteral("?")) == QLatin1String("SIM");
}
