/*
 * Builds a scratch table of deposit slips, one row for each receivable, and hands its name to a
 * print hook. The rows are chosen by the marks when there are any, otherwise by the condition cut
 * out of the caller's list query. Values go in already corrected for delay, and company and
 * customer headings are filled in by later updates. Receivables are read on rede, while marks and
 * slips live on tmp. An empty string is returned whenever nothing goes to print.
 */
#include "finance/CompromissoDeposito.h"

#include "common/RotinasSql.h"
#include "core/ConexaoBanco.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Progresso.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "schema/CarregaConfiguracao.h"

#include <QStringList>

// A paid, undated or not yet overdue receivable keeps its value. Otherwise the fine and simple
// daily interest are both taken on the original value: 200.00 overdue by 10 days, with a fine of 2
// and 0.1 a day, gives 4.00 + 200.00 + 2.00 = 206.00.
Dinheiro ValorCorrigidoDeposito(const Dinheiro& valor, const QDate& vencimento, bool pago, const QDate& hoje,
                                double multaPercentual, double jurosDiaPercentual) {
    if (pago || !vencimento.isValid()) return valor;
    const qint64 dias = vencimento.daysTo(hoje);
    if (dias <= 0) return valor;
    const Dinheiro multa = valor.percentual(Decimal10::deDouble(multaPercentual), 4);
    const Dinheiro juros = valor.percentual(Decimal10::deDouble(jurosDiaPercentual * double(dias)), 4);
    return multa + valor + juros;
}

namespace {

// The condition of the caller's list: between its first "where" and its first "order".
QString CondicaoDaLista(const QString& sql) {
    // The search is case-sensitive, so the list must write both words in lower case. In "select *
    // from recpag where a=1 order by x" they start at 21 and 31, and the 5 characters from 26 are
    // " a=1 ". Without an "order" the rest of the text is taken.
    const int onde = sql.indexOf(QStringLiteral("where"));
    const int ordem = sql.indexOf(QStringLiteral("order"), onde < 0 ? 0 : onde);
    if (onde < 0) return QString();
    return sql.mid(onde + 5, ordem < 0 ? -1 : ordem - onde - 5);
}

}  // namespace

QString CompromissoDeposito(const QString& sqlLista, const QString& origem) {
    Conexao& rede = FormProceda->ZelvarRede;
    Conexao& tmp = FormProceda->Tmp;
    ConectaSeNecessario(rede);
    ConectaSeNecessario(tmp);
    const QString tabela = NomeTabelaTmp();

    QStringList marcas;
    if (!TabelaLocalVazia(TabelaMarca, QStringLiteral("tmp"), QStringLiteral("marca"))) {
        Consulta m(&tmp);
        AbreSql(m, tmp, QStringLiteral("select marca from ") + TabelaMarca, true);
        if (m.ativo())
            for (m.primeiro(); !m.eof(); m.proximo()) {
                // Marks that do not convert to a positive number are dropped; if none remains, the
                // list's condition is used as if nothing were marked.
                const qint64 r = TextoParaInteiro(m.campo(0).comoTextoSql());
                if (r > 0) marcas << QString::number(r);
            }
    }
    QString condicao;
    if (!marcas.isEmpty()) {
        // Marks 5 and 9 give " recpag.recno=5 or recpag.recno=9 ". The chain has no parentheses,
        // which works because the queries below add only group by or order by; an added "and"
        // would bind to the last mark alone.
        condicao = QStringLiteral(" recpag.recno=") + marcas.first();
        for (int i = 1; i < marcas.size(); ++i) condicao += QStringLiteral(" or recpag.recno=") + marcas[i] + u' ';
    } else {
        condicao = CondicaoDaLista(sqlLista);
    }

    // Grouping yields one row per customer, so two rows already mean a mixed selection. Other
    // origins may mix customers. The test comes before the scratch table is touched.
    if (origem == u"financeiro") {
        Consulta c(&rede);
        AbreSql(c, rede, QStringLiteral("select cliente from recpag where ") + condicao + QStringLiteral(" group by cliente"),
                true);
        if (c.ativo() && c.totalRegistros() >= 2) {
            MostraMensagem(UsuarioLogado + QStringLiteral(" o filtro ou marcação deve conter ") +
                               QStringLiteral("apenas um cliente selecionado !!!"),
                           {.tempoResposta = 2});
            return QString();
        }
    }

    // The drop only clears the last run's table; the create tells when it is still there.
    (void)ExecutaSql(QStringLiteral("DROP TABLE IF EXISTS ") + tabela, &tmp, false);
    if (!ExecutaSql(
            QStringLiteral("CREATE TABLE ") + tabela +
                QStringLiteral(" (empresa varchar(15), empresarazaosocial varchar(60), empresacnpj varchar(30),"
                               " cliente varchar(60), clifantasia varchar(60), clicgc varchar(20), clicpf varchar(20),"
                               " Documento varchar(20), DataVencimento date, ValorPrevisto double(16,4),"
                               " KEY NewIndex (cliente, empresa))"),
            &tmp))
        return QString();
    // Every failure below is shown by the executor; a slip missing a line or
    // its headings is not printed.
    bool ok = true;

    Consulta e(&rede);
    AbreSql(e, rede,
            QStringLiteral("select recno,documento,nf,datavencimento,valorprevisto,datapagamento,valorreal,numerodocumento,"
                           "formapagamento,clienteconta,tipo,custosecundario,custoprincipal,historico,datadocumento,cliente,"
                           "tipolancamento,conciliado,datahoraatualizado,operador,maquina,empresa from recpag where ") +
                condicao + QStringLiteral(" order by documento"),
            true);
    // This date decides how many days each receivable is overdue. The program's own date is
    // preferred, as text and then as DataHoje, with the system clock as last resort.
    const QDate hoje = QDate::fromString(DataAtual, QStringLiteral("dd/MM/yyyy")).isValid()
                           ? QDate::fromString(DataAtual, QStringLiteral("dd/MM/yyyy"))
                           : (DataHoje.isValid() ? DataHoje : QDate::currentDate());
    if (e.ativo()) {
        JanelaProgresso(QStringLiteral("Gerando Compromisso de Deposito"), QStringLiteral("criar"), QString(), 0,
                        e.totalRegistros());
        // After a failed insert the loop still runs to its end, with ok blocking further inserts,
        // so the progress window opened above is always closed below.
        for (e.primeiro(); !e.eof(); e.proximo()) {
            JanelaProgresso(QString(), QStringLiteral("andamento"), e.campo(u"documento").comoTextoSql(), 1, 0);
            const Dinheiro valor = Dinheiro::deTextoSql(e.campo(u"valorprevisto").comoTextoSql()).value_or(Dinheiro());
            const Dinheiro corrigido =
                ValorCorrigidoDeposito(valor, e.campo(u"datavencimento").comoData(), e.campo(u"datapagamento").comoData().isValid(),
                                       hoje, ConfigGlobal.MultaAtraso, ConfigGlobal.JurosMora);
            // The heading columns are left out here and stay null until the updates below.
            ok = ok &&
                 ExecutaSql(
                     QStringLiteral("insert into ") + tabela +
                         QStringLiteral("(empresa,cliente,Documento,DataVencimento,ValorPrevisto) VALUES (") +
                         Aspas(e.campo(u"empresa").comoTextoSql()) + u',' + Aspas(e.campo(u"cliente").comoTextoSql()) +
                         u',' + Aspas(e.campo(u"documento").comoTextoSql()) + u',' +
                         DataSql(e.campo(u"datavencimento").comoTexto()) + u',' + Aspas(corrigido.textoSql()) + u')',
                     &tmp);
        }
        JanelaProgresso(QString(), QStringLiteral("fechar"), QString(), 0, 0);
    }

    Consulta linhas(&tmp);
    // Distinct pairs mean one customer lookup per company and customer instead of one per slip.
    // The company update matches on empresa alone, so a company with several customers is simply
    // written again with the same headings.
    AbreSql(linhas, tmp, QStringLiteral("select distinct empresa, cliente from ") + tabela, true);
    if (linhas.ativo())
        for (linhas.primeiro(); !linhas.eof(); linhas.proximo()) {
            const QString empresa = linhas.campo(0).comoTextoSql(), cliente = linhas.campo(1).comoTextoSql();
            Consulta emp(&rede);
            AbreSql(emp, rede, QStringLiteral("select razaosocial,cnpj from empresa where descricao=") + Aspas(empresa), true);
            // A company without a row leaves its headings null and does not clear ok, so the slips
            // can still be printed; the customer lookup works the same way.
            if (emp.ativo() && !emp.vazio())
                ok = ok && ExecutaSql(QStringLiteral("update ") + tabela + QStringLiteral(" set empresarazaosocial=") +
                                          Aspas(emp.campo(0).comoTextoSql()) + QStringLiteral(", empresacnpj=") +
                                          Aspas(emp.campo(1).comoTextoSql()) + QStringLiteral(" where empresa=") +
                                          Aspas(empresa),
                                      &tmp);
            Consulta cli(&rede);
            AbreSql(cli, rede, QStringLiteral("select fantasia,cgc,cpf from cliente where fantasia=") + Aspas(cliente), true);
            if (cli.ativo() && !cli.vazio())
                ok = ok && ExecutaSql(QStringLiteral("update ") + tabela + QStringLiteral(" set clifantasia=") +
                                          Aspas(cli.campo(0).comoTextoSql()) + QStringLiteral(", clicgc=") +
                                          Aspas(cli.campo(1).comoTextoSql()) + QStringLiteral(", clicpf=") +
                                          Aspas(cli.campo(2).comoTextoSql()) + QStringLiteral(" where empresa=") +
                                          Aspas(empresa) + QStringLiteral(" and cliente=") + Aspas(cliente),
                                      &tmp);
        }

    // Leaving before the delete keeps the marks, so the same selection can be tried again after a
    // failure.
    if (!ok) return QString();
    // The marks served their purpose; ones left behind are only shown marked
    // again, and the next marking clears them.
    (void)ExecutaSql(QStringLiteral("delete from ") + TabelaMarca, &tmp, false);
    if (TabelaLocalVazia(tabela, QStringLiteral("tmp"), QStringLiteral("Documento"))) {
        MostraMensagem(UsuarioLogado + QStringLiteral(" não existem dados para serem ") + QStringLiteral("impressos !!!"),
                       {.tempoResposta = 2});
        return QString();
    }
    // The hook may be unset; the table is then built and its name returned without printing. The
    // table is not dropped here, so the caller can still read it.
    if (ImprimeCompromissoDepositoGancho) ImprimeCompromissoDepositoGancho(tabela);
    return tabela;
}
