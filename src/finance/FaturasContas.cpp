/*
 * Makes two kinds of document from entries of recpag. For the invoice, the marked record numbers
 * are read from the scratch connection, checked to belong to one customer, and their entries
 * copied to a new scratch table that the caller later drops through DescartaFatura. For the
 * service order, an existing link is returned at once; otherwise the configured service is looked
 * up, the user is asked, and the installed hook writes the order in the same transaction that
 * links it to the entry. In both, an empty table name or order number means there is nothing to
 * use.
 */
#include "finance/FaturasContas.h"

#include "common/RotinasSql.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Numeros.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"

#include <QStringList>

namespace {

Conexao& Rede() { return FormProceda->ZelvarRede; }
Conexao& Tmp() {
    Conexao& t = FormProceda->Tmp;
    // Connects on first use, so each function here can be the first to touch the scratch database.
    if (!t.conectado()) t.conecta();
    return t;
}

}  // namespace

namespace FaturasContas {

Fatura PreparaFaturaCompleta() {
    Fatura f;
    QStringList marcas;
    {
        Consulta m(&Tmp());
        if (AbreSql(m, Tmp(), QStringLiteral("select marca from ") + TabelaMarca) && m.ativo())
            for (m.primeiro(); !m.eof(); m.proximo())
                if (!m.campo(0).comoTexto().trimmed().isEmpty()) marcas << m.campo(0).comoTexto().trimmed();
    }
    if (marcas.isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", selecione primeiro os lançamentos a serem impressos !!!"),
                 QStringLiteral("Atenção"));
        return f;
    }
    QStringList chaves;
    for (const QString& recno : marcas) {
        // Customers named alike but for letter case are one customer.
        const QString cliente = Maiusculo(BuscaValorAux(QStringLiteral("recpag"), &Rede(), QStringLiteral("recno"), recno,
                                                        QStringLiteral("cliente")));
        // The first pass is told by the empty key list and not by an empty name, because the first
        // customer may itself be blank; a later named one is then still refused as different. The
        // name kept is in upper case.
        if (chaves.isEmpty()) f.cliente = cliente;
        else if (cliente != f.cliente) {
            Mensagem(UsuarioLogado + QStringLiteral(", foram selecionados clientes ") +
                         QStringLiteral("diferentes para emissão da fatura, resolva isso !!!"),
                     QStringLiteral("Atenção"));
            // tabela has not been named yet at this point, so the caller gets neither a customer
            // nor a table.
            f.cliente.clear();
            return f;
        }
        chaves << Aspas(recno);
    }
    // The name is stored before the table is created, so that every later failure can drop the
    // table by it.
    f.tabela = NomeTabelaTmp();
    // Each failure is shown by the executor; an empty table name tells the
    // caller there is nothing to print.
    const auto desiste = [&f] {
        // The drop has to come before the name is cleared: with an empty name DescartaFatura does
        // nothing and the table would stay behind.
        DescartaFatura(f);
        f.tabela.clear();
        return f;
    };
    // recno in this table is its own counter and not the entry's number in recpag. Rows are
    // inserted by due date, so it also keeps that order.
    if (!ExecutaSqlTmpLocal(
            QStringLiteral("create table ") + f.tabela +
                QStringLiteral("(empresa varchar(15),nf varchar(10),documento varchar(20),datavencimento date,"
                               "valorprevisto double(14,4),valorextenso varchar(200),recno int(11) NOT NULL "
                               "auto_increment,primary key (recno),INDEX NewIndex (empresa))"),
            true, true))
        return desiste();
    Consulta q(&Rede());
    if (AbreSql(q, Rede(), QStringLiteral("select empresa, nf, valorprevisto, documento, datavencimento from recpag where "
                                          "recno in (") +
                               chaves.join(u',') + QStringLiteral(") order by datavencimento, recno")) &&
        q.ativo()) {
        for (q.primeiro(); !q.eof(); q.proximo()) {
            const double valor = q.campo(u"valorprevisto").comoReal();
            const QDate vence = q.campo(u"datavencimento").comoData();
            // The invoice takes the company of its first row in due date order, even when the
            // marked entries belong to several companies.
            if (f.linhas == 0) f.empresa = q.campo(u"empresa").comoTexto();
            if (!ExecutaSqlTmpLocal(
                    QStringLiteral("INSERT INTO ") + f.tabela +
                        QStringLiteral("(empresa, nf, documento, datavencimento, valorprevisto, valorextenso) "
                                       " VALUES (") +
                        Aspas(q.campo(u"empresa").comoTexto()) + u',' + Aspas(q.campo(u"nf").comoTexto()) + u',' +
                        Aspas(q.campo(u"documento").comoTexto()) + u',' +
                        DataSql(vence.isValid() ? DataParaTexto(vence) : QString()) + u',' + Aspas(FloatSql(valor)) +
                        u',' + Aspas(ValorPorExtenso(valor)) + u')',
                    true, true))
                return desiste();
            ++f.linhas;
        }
    }
    // When the query yields no rows, tabela is still named and linhas is 0, so the caller has an
    // empty table to drop.
    return f;
}

// May be called for a refused invoice too, since an empty name runs nothing; "if exists" covers a
// table whose creation failed.
void DescartaFatura(const Fatura& f) {
    // Clean-up: a scratch table left behind has a name no other report takes.
    if (!f.tabela.isEmpty()) (void)ExecutaSqlTmpLocal(QStringLiteral("drop table if exists ") + f.tabela, false, true);
}

QString OrdemServicoDoLancamento(const QString& recno) {
    Consulta e(&Rede());
    if (!AbreSql(e, Rede(), QStringLiteral("select recno,empresa,documento,cliente,valorreal,valorprevisto,"
                                           "documentoauxiliar from recpag where recno=") +
                                Aspas(recno)) ||
        !e.ativo() || e.vazio())
        return {};
    const QString vinculo = e.campo(u"documentoauxiliar").comoTexto().trimmed();
    // A linked entry ends here, before the configuration is read or the user asked. Text that does
    // not begin with "OS" is no link and is replaced below by the new order's number.
    if (vinculo.left(2) == u"OS") return vinculo;

    const QString codigo =
        ValorSql(QStringLiteral("select CprNfeServicoCodigoServico from configtavimax limit 1"), &Rede()).trimmed();
    if (codigo.isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", não é possível gerar Nota Fiscal Eletrônica de serviço pois não foi "
                                                "configurado qual o código do serviço que deve ") +
                     QStringLiteral("ser lançado, entre em configuração global opção Nota fiscal eletrônica de serviço e "
                                    "defina o código e a descrição padrão que deve constar no RPS."),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"));
        return {};
    }
    Consulta s(&Rede());
    if (!AbreSql(s, Rede(), QStringLiteral("select recno,descricao,detalhada,iss,unidade,tributaria,classificacaofiscal,"
                                           "tipoproduto from estoque where codigo=") +
                                Aspas(codigo)) ||
        !s.ativo() || s.vazio()) {
        Mensagem(UsuarioLogado + QStringLiteral(", não é possível gerar Nota Fiscal Eletrônica de serviço pois não foi "
                                                "encontrado o serviço configurado [") +
                     codigo + QStringLiteral("] no cadastro de estoque !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"));
        return {};
    }
    // Asked only once the service is known to exist, so a yes is not followed by a configuration
    // message. Any answer but "SIM" ends without an order.
    if (Mensagem(UsuarioLogado + QStringLiteral(", deseja gerar nota fiscal eletrônica de serviço pra esse valor financeiro ?"),
                 QStringLiteral("Responda-me"), QStringLiteral("?")) != u"SIM")
        return {};
    // The hook is empty until it is installed, and calling an empty std::function throws.
    if (!GerarOrdemServicoGancho) return {};

    PedidoOrdemServico p;
    const double real = e.campo(u"valorreal").comoReal();
    // The paid value wins over the expected one: 240 paid of 250 expected gives an order of 240,
    // and nothing paid gives 250.
    p.valor = real > 0 ? real : e.campo(u"valorprevisto").comoReal();
    p.empresa = e.campo(u"empresa").comoTexto();
    p.maquina = NumeroMaquina;
    p.documento = e.campo(u"documento").comoTexto();
    p.cliente = e.campo(u"cliente").comoTexto();
    p.operador = UsuarioLogado;
    const auto texto = [&s](const char* n) {
        const Campo f = s.campoSeExiste(QString::fromLatin1(n));
        return f.valido() ? f.comoTexto() : QString();
    };
    // The values are matched to the members of ServicoNfse by position, so a change of order there
    // must be repeated here. Only the first character of tipoproduto is passed on, into converte.
    p.servico = {codigo,         texto("descricao"), texto("detalhada"), texto("classificacaofiscal"),
                 texto("tributaria"), texto("unidade"), texto("iss"),     texto("tipoproduto").left(1)};

    // The order's header, its line and the entry's link stand or fall together.
    Transacao t(Rede());
    // From here every early return leaves the transaction unconfirmed and gives no number.
    if (!t.iniciada()) return {};
    const QString numero = GerarOrdemServicoGancho(p);
    if (numero.isEmpty()) return {};
    if (!ExecutaSql(QStringLiteral("update recpag set documentoauxiliar=") + Aspas(numero) + QStringLiteral(" where recno=") +
                        Aspas(recno),
                    &Rede(), true))
        return {};
    // The number is handed out only after the confirmation succeeds, so the caller does not open
    // an order that was not kept.
    if (!t.confirma()) return {};
    return numero;
}

}  // namespace FaturasContas
