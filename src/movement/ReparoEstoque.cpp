/*
 * Repairs stored stock and numbering data in bulk through SQL, with three independent entry
 * points: one normalises rows and recomputes document counters, one removes detail lines whose
 * header is gone and rebuilds the serial table, and one recomputes tank occupancy and adds it to
 * stock balances. Each opens its own connection through a local Passo, which passes progress texts
 * to the caller's callback and tallies failed statements. A failed statement does not stop the
 * run: the following ones still execute and the tally goes back to the caller. Statement order
 * matters throughout, because later statements read what earlier ones wrote.
 */
#include "movement/ReparoEstoque.h"

#include "common/RotinasSql.h"
#include "core/ConexaoBanco.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"

#include <QLocale>

namespace {

// One step's own connection: statements logged and counted when they fail
// (a missing table counts as done), look-ups read through AbreSql.
class Passo {
public:
    // A failed connection adds one to the failure count and clears conectado_. From then on
    // executa and valor return at once without counting again, so a run that never connects
    // reports one failure instead of one per statement.
    Passo(const QString& nome, const AvisoContagem& aviso) : c_(nome), aviso_(aviso) {
        CopiaConexaoRede(c_);
        if (!c_.conecta()) {
            RegistraLog(nome, c_.erro().mensagem);
            ++falhas_;
            conectado_ = false;
        }
    }
    // Ending the session also discards temporary tables still present on it, for instance when a
    // drop in ContagemFuvela did not succeed.
    ~Passo() { c_.desconecta(); }
    bool conectado() const { return conectado_; }
    int falhas() const { return falhas_; }
    // A failure of another connection's statement, already logged by its executor.
    void anotaFalha() { ++falhas_; }
    // Lent to Consulta and AbreSql for reads of several rows, which valor cannot return. Failures
    // of such reads do not enter falhas_.
    Conexao& conexao() { return c_; }

    // A table this installation does not have holds nothing to mend: that
    // statement counts as done, not as a failure.
    bool executa(const QString& sql) {
        if (!conectado_) return false;
        if (c_.executa(sql)) return true;
        const ErroBanco erro = c_.erro();
        if (erro.classe == ClasseErroBanco::TabelaAusente) return true;
        RegistraLog(c_.nome(), OcultaSenhas(sql) + QStringLiteral("\r\n") + erro.mensagem);
        ++falhas_;
        return false;
    }
    // The first row's column (the first column when not named); empty when
    // there is none.
    QString valor(const QString& sql, const QString& coluna = QString()) {
        if (!conectado_) return QString();
        Consulta q(&c_);
        // A failed query, a result without rows, an unknown column and a blank value all end as
        // the same empty string. Callers treat empty as "nothing stored", and a failed look-up
        // does not raise falhas_.
        if (!AbreSql(q, c_, sql) || !q.ativo() || q.vazio()) return QString();
        const Campo f = coluna.isEmpty() ? q.campo(0) : q.campoSeExiste(coluna);
        return f.valido() ? f.comoTexto().trimmed() : QString();
    }
    // The constant 1 comes back when the table has at least one row. An empty table, an absent one
    // and a failed query all give false, so callers can use this to skip work on tables that may
    // not be there.
    bool temLinha(const QString& tabela) {
        return !valor(QStringLiteral("select 1 from ") + tabela + QStringLiteral(" limit 1")).isEmpty();
    }
    // The callback may be unset; the progress text is then dropped.
    void avisa(const QString& texto) {
        if (aviso_) aviso_(texto);
    }

private:
    Conexao c_;
    AvisoContagem aviso_;
    int falhas_ = 0;
    bool conectado_ = true;
};

// The counter value in a document number: the characters from position 4.
QString Contador(const QString& numero, int tamanho = 8) { return numero.mid(3, tamanho); }

// One network-wide counter: coluna of contador receives the number part of the highest document of
// the given tipo in tabela. An empty rotulo means no progress text, and an empty historico means
// there is no second table to fall back on.
struct ContadorRede {
    const char* rotulo;
    const char* tabela;
    const char* historico;
    const char* tipo;
    const char* coluna;
};

// The repair's counters of `contador`, written even when no document exists.
const ContadorRede ContadoresSempre[] = {
    {"", "os", "", "3", "orcamento"},
    {"Verificando numeração de Produção", "producao", "", "3", "ProducaoOrcamento"},
    {"Verificando numeração de Orçamento Cancelado", "os", "", "C", "OrcamentoCancelado"},
    {"Verificando numeração de Ordem de Serviço", "os", "oshst", "0", "os"},
    {"Verificando numeração de Venda", "venda", "movihst", "1", "venda"},
    {"Verificando numeração de Compra", "venda", "movihst", "2", "compra"},
    {"Verificando numeração de Compra Consignada", "venda", "movihst", "F", "CompraConsignada"},
    {"Verificando numeração de Entrada Interna", "venda", "movihst", "4", "EntradaInterna"},
    {"Verificando numeração de Pedido", "venda", "movihst", "6", "Pedido"},
    {"Verificando numeração de Devolução de Cliente", "venda", "movihst", "7", "DevolucaoCliente"},
    {"Verificando numeração de Devolução pro Fornecedor", "venda", "movihst", "8", "DevolucaoFornecedor"},
    {"Verificando numeração de Pedido de Compra", "venda", "movihst", "9", "PedidoFornecedor"},
    {"Verificando numeração de Consignação", "venda", "movihst", "A", "VendaConsignada"},
    {"Verificando numeração de Devolução de Consignação", "venda", "movihst", "B", "DevolucaoConsignacao"},
    {"Verificando numeração de Nota Fiscal Cancelada", "venda", "movihst", "C", "VendaCancelada"},
    {"Verificando numeração de Pré-Pedido", "venda", "movihst", "D", "PrePedido"},
    {"Verificando numeração de Expedição", "venda", "movihst", "E", "Expedicao"},
    {"Verificando numeração de Saída Interna", "venda", "movihst", "5", "SaidaInterna"},
};

// The per-company counterpart of ContadorRede: coluna belongs to the company's own row in empresa,
// and the search is also narrowed by company. It has no label because one progress text covers the
// whole company.
struct ContadorEmpresa {
    const char* tabela;
    const char* historico;
    const char* tipo;
    const char* coluna;
};

// Types A to F have entries only in the network list; here each row must name a column that the
// reset in AjustarDados sets to zero first.
const ContadorEmpresa ContadoresEmpresa[] = {
    {"os", "", "3", "numeroorcamento"},         {"producao", "prodhst", "0", "numeroproducaoorcamento"},
    {"os", "oshst", "0", "NumeroOrdemServico"}, {"venda", "movihst", "1", "numerovenda"},
    {"venda", "movihst", "2", "NumeroCompra"},  {"venda", "movihst", "4", "NumeroEntradaInterna"},
    {"venda", "movihst", "5", "NumeroSaidaInterna"}, {"venda", "movihst", "6", "NumeroPedido"},
    {"venda", "movihst", "7", "NumeroDevolucaoCliente"}, {"venda", "movihst", "8", "NumeroDevolucaoFornecedor"},
    {"venda", "movihst", "9", "NumeroPedidoFornecedor"},
};

// Finds the highest document number that meets condicao, or an empty string when there is none.
// Numbers carry a letter prefix, so "order by numero desc" compares text: the result is the
// highest counter only among numbers with the same prefix and the same zero padding. The condition
// is spliced in as is, so its values must already be quoted.
QString UltimoNumero(Passo& p, const QString& tabela, const QString& historico, const QString& condicao) {
    const auto busca = [&](const QString& t) {
        // The query returns tipo first, so valor has to be told to read numero; its default first
        // column would give the type.
        return p.valor(QStringLiteral("select tipo,numero from ") + t + QStringLiteral(" where ") + condicao +
                           QStringLiteral(" order by numero Desc limit 0,1"),
                       QStringLiteral("numero"));
    };
    QString numero = busca(tabela);
    // The history table is a fallback only. Once the live table has a match, history is not
    // consulted and the two numbers are not compared.
    if (numero.isEmpty() && !historico.isEmpty()) numero = busca(historico);
    return numero;
}

// The outer brackets around the two authorisation states are needed because callers append further
// "and" conditions; without them the "or" would let authorised notes escape the environment test.
const QString CondicaoNfe = QStringLiteral(
    "(autorizacao='Autorizado' or autorizacao='Pendente Autorização') and  ambiente='Produção'");

}  // namespace

// Returns the number of failed statements, zero for a full success. In the first list vendadet
// lines take their header's type and are later corrected by number prefix, so the order counts: a
// line numbered CP ends as type 2 whatever its header says, while lines of type R keep theirs.
int AjustarDados(const AvisoContagem& aviso) {
    Passo p(QStringLiteral("Ajustar Dados"), aviso);
    if (!p.conectado()) return p.falhas();

    // Types, dates and serials of the lines.
    for (const char* sql : {
             "update os set Tipo=0 where numero like 'OS%'",
             "delete from seriecp where CodigoBarra='' or CodigoBarra is null",
             "delete from serievn where CodigoBarra='' or CodigoBarra is null",
             "delete from serie where CodigoBarra='' or CodigoBarra is null",
             "update estoque set Ativo='S' where (Ativo is null) or (Ativo='')",
             "update estoque set peso=0 where (peso is null)",
             "update estoque set indic_producao='T',indic_arredondamento='T' where indic_producao is null",
             "update estoque set precovenda=round(precovenda,6),precopromocao=round(precopromocao,6),"
             "precorevenda=round(precorevenda,6),precopromocaorevenda=round(precopromocaorevenda,6)",
             "update validade set Saldo=0",
             "update vendadet inner join venda on vendadet.numero=venda.numero and vendadet.empresa=venda.empresa set "
             "vendadet.tipo=venda.tipo where vendadet.tipo<>'R' and vendadet.tipo<>'X'",
             "update vendadet inner join venda on vendadet.numero=venda.numero and vendadet.empresa=venda.empresa set "
             "vendadet.data=venda.data",
             "update dethst inner join movihst on dethst.numero=movihst.numero and dethst.empresa=movihst.empresa set "
             "dethst.data=movihst.data",
             "update osdet inner join os on osdet.numero=os.numero and osdet.empresa=os.empresa set osdet.data=os.data",
             "update osdethst inner join oshst on osdethst.numero=oshst.numero and osdethst.empresa=oshst.empresa set "
             "osdethst.data=oshst.data",
             "update os set Tipo=0 where numero like 'OS%'",
             "update osdet set Tipo=0 where numero like 'OS%' and osdet.tipo<>'R'",
             "update vendadet set Tipo=1 where tipo<>'7' and tipo<>'X' and numero like 'VN%' and vendadet.tipo<>'R'",
             "update vendadet set Tipo=2 where numero like 'CP%' and vendadet.tipo<>'R'",
             "update vendadet set Tipo=4 where numero like 'EI%' and vendadet.tipo<>'R'",
             "update vendadet set Tipo=5 where numero like 'SI%' and vendadet.tipo<>'R'",
         })
        p.executa(QString::fromUtf8(sql));

    // Every value in use gets its register row, once; the values travel
    // server-side, so a job function with a quote is inserted like any other.
    const struct {
        // coluna of table origem is the source of the values, and registro is the table whose
        // descricao column must list them.
        const char *coluna, *origem, *registro;
    } registros[] = {{"estoqueextra1", "estoque", "extra1"}, {"estoqueextra2", "estoque", "extra2"},
                     {"estoqueextra3", "estoque", "extra3"}, {"tipo", "vendedor", "funcao"},
                     {"grupo", "estoque", "grupo"},         {"subgrupo", "estoque", "subgrupo"},
                     {"unidade", "estoque", "unidade"}};
    for (const auto& r : registros) {
        const QString c = QLatin1String(r.coluna), origem = QLatin1String(r.origem), registro = QLatin1String(r.registro);
        // The "descricao is not null" filter in the subquery is essential: a single null in a "not
        // in" list makes the test unknown for values that have no match, and nothing would be
        // inserted. The group by reduces repeats, so ten products sharing one new unit add one
        // row.
        p.executa(QStringLiteral("insert into ") + registro + QStringLiteral(" (descricao) select ") + c +
                  QStringLiteral(" from ") + origem + QStringLiteral(" where ") + c + QStringLiteral("<>' ' and ") + c +
                  QStringLiteral(" is not null and ") + c + QStringLiteral(" not in (select descricao from ") + registro +
                  QStringLiteral(" where descricao is not null) group by ") + c);
        // Tied to the grupo entry so that it runs once in the loop, not once per register. The
        // line cost becomes quantity times unit cost: 3 units at 2.50 store 7.50.
        if (registro == u"grupo" && (ConfigAtiva(QStringLiteral("producaoalteracustoestoque")) ||
                                     NomeModulo.toUpper() == u"DEDIZED"))
            p.executa(QStringLiteral("update kitprima inner join estoque on kitprima.empresabaixa=estoque.empresa and "
                                     "kitprima.codigo=estoque.codigo set kitprima.precocusto=kitprima.qtde*estoque.precocusto"));
    }
    p.executa(QStringLiteral("update contador set tef=0 where tef is null"));

    // Network-wide counters from the highest stored number.
    for (const ContadorRede& k : ContadoresSempre) {
        if (*k.rotulo) p.avisa(QString::fromUtf8(k.rotulo));
        // The type is passed as quoted text because the list mixes digits with letters such as 'A'
        // and 'F'.
        const QString numero = UltimoNumero(p, QLatin1String(k.tabela), QLatin1String(k.historico),
                                            QStringLiteral("Tipo=") + Aspas(QLatin1String(k.tipo)));
        // Contador drops the first three characters and keeps up to eight, so VN000000123 gives
        // 00000123. With no document found it yields an empty text, which is still written.
        p.executa(QStringLiteral("update contador set ") + QLatin1String(k.coluna) + u'=' + Aspas(Contador(numero)));
    }
    p.avisa(QStringLiteral("Verificando numeração do Varnel"));
    QString n = p.valor(QStringLiteral("select numero from selecao order by numero desc limit 0,1"));
    // Unlike the loop above, this and the following network counters are written only when a
    // number was found, so an empty source table leaves the stored counter as it was.
    if (!n.isEmpty()) p.executa(QStringLiteral("update contador set Varnel=") + Aspas(Contador(n)));
    p.avisa(QStringLiteral("Verificando numeração do Ordem de Produção"));
    n = UltimoNumero(p, QStringLiteral("producao"), QStringLiteral("prodhst"), QStringLiteral("Tipo='Z'"));
    if (!n.isEmpty()) p.executa(QStringLiteral("update contador set producao=") + Aspas(Contador(n)));
    p.executa(QStringLiteral("Delete from produtos where Numero=''"));
    p.executa(QStringLiteral("Delete from matprima where Numero=''"));
    p.avisa(QStringLiteral("Verificando numeração do Dental"));
    n = p.valor(QStringLiteral("select tipo,numero from radiog where Tipo='1' order by numero Desc limit 0,1"), QStringLiteral("numero"));
    // Runs after the loop on purpose of order: the loop has already written the orcamento column
    // from os, and SQL column names ignore case here, so a radiog document of type 1 replaces that
    // value.
    if (!n.isEmpty()) p.executa(QStringLiteral("update contador set Orcamento=") + Aspas(Contador(n)));
    n = p.valor(QStringLiteral("select tipo,numero from radiog where Tipo<>'1' order by numero Desc limit 0,1"), QStringLiteral("numero"));
    if (!n.isEmpty()) p.executa(QStringLiteral("update contador set Atendimento=") + Aspas(Contador(n)));
    n = p.valor(QStringLiteral("select numero from atendcli order by numero desc limit 0,1"));
    if (!n.isEmpty()) p.executa(QStringLiteral("update contador set ventro=") + Aspas(Contador(n)));
    n = p.valor(QStringLiteral("select numero from os where substring(numero,1,3)='DAV' and tipo=3 order by numero desc limit 0,1"));
    // DAV fills the three skipped positions exactly, and the counter may have ten digits:
    // DAV0000000042 gives 0000000042. The default of eight would cut off the last two.
    if (!n.isEmpty()) p.executa(QStringLiteral("update contador set dav=") + Aspas(Contador(n, 10)));
    // When this setting is on, the electronic note counters stay untouched, both network-wide here
    // and per company further down.
    const bool contaNotas = !ConfigAtiva(QStringLiteral("naocontarnumeracaonfenfce"));
    const QString nfe = QStringLiteral("select notafiscal from danfe where ") + CondicaoNfe;
    // Characters 21 and 22 of the access key in danfe hold the document model, 55 for NFe and 65
    // for NFCe. A note without a key is counted as NFe, so the two filters never select the same
    // row.
    const QString soNfe = QStringLiteral(" and (danfe is null or danfe='' or SUBSTRING(danfe, 21, 2)='55')");
    const QString soNfce = QStringLiteral(" and SUBSTRING(danfe, 21, 2)='65'");
    const QString ordemNota = QStringLiteral(" order by notafiscal Desc limit 0,1");
    if (contaNotas) {
        p.avisa(QStringLiteral("Verificando numeração de NFe"));
        // notafiscal is used whole, without Contador, because it is a plain note number with no
        // prefix to strip.
        n = p.valor(nfe + soNfe + ordemNota);
        if (!n.isEmpty()) p.executa(QStringLiteral("update contador set numnotafiscaleletronica=") + Aspas(n));
        p.avisa(QStringLiteral("Verificando numeração de NFCe"));
        n = p.valor(nfe + soNfce + ordemNota);
        if (!n.isEmpty()) p.executa(QStringLiteral("update contador set numnotafiscalconsumidoreletronica=") + Aspas(n));
    }
    p.avisa(QStringLiteral("Verificando numeração de NFCe"));
    n = p.valor(QStringLiteral("select numero from transito where substring(numero,1,2)='PV' order by numero Desc limit 0,1"));
    if (!n.isEmpty()) p.executa(QStringLiteral("update contador set PreVenda=") + Aspas(Contador(n, 10)));

    // Each company's counters.
    p.avisa(QStringLiteral("Verificando numeração da empresa"));
    // The companies are copied into a list and the query goes out of scope before the loop starts,
    // so the updates of empresa do not run while its own rows are still being read on the same
    // connection. If the read fails, the list is empty and no company counter is changed.
    QList<QPair<QString, QString>> empresas;
    {
        Consulta e(&p.conexao());
        if (AbreSql(e, p.conexao(), QStringLiteral("select recno,descricao from empresa")) && e.ativo())
            for (e.primeiro(); !e.eof(); e.proximo())
                empresas.append({e.campo(u"recno").comoTexto(), e.campo(u"descricao").comoTexto().trimmed()});
    }
    for (const auto& [recno, d] : empresas) {
        p.avisa(QStringLiteral("Numeração da empresa: ") + d);
        // A company is identified in two ways: its own row by recno, its documents by the trimmed
        // descricao. Documents stored under another spelling are therefore not found.
        const QString onde = QStringLiteral(" where recno=") + Aspas(recno);
        // Zeroing first makes a company without documents of some kind end at 0 rather than keep
        // an old counter. The note, DAV and pre-sale counters are not in this list and keep their
        // value when nothing is found.
        p.executa(QStringLiteral("update empresa set numeroorcamento=0,numeroproducaoorcamento=0,NumeroOrdemServico=0,"
                                 "numerovenda=0,NumeroCompra=0,NumeroEntradaInterna=0,NumeroSaidaInterna=0,NumeroPedido=0,"
                                 "NumeroDevolucaoCliente=0,NumeroPedidoFornecedor=0,NumeroDevolucaoFornecedor=0,"
                                 "NumeroPedidoFornecedor=0") + onde);
        for (const ContadorEmpresa& k : ContadoresEmpresa) {
            const QString numero = UltimoNumero(p, QLatin1String(k.tabela), QLatin1String(k.historico),
                                                QStringLiteral("Empresa=") + Aspas(d) + QStringLiteral(" and Tipo=") +
                                                    Aspas(QLatin1String(k.tipo)));
            if (numero.isEmpty()) continue;
            // The company columns are written as integers, so the padded text 00000123 is stored
            // as 123, whereas contador receives the padded text.
            const qint64 valor = TextoParaInteiro(Contador(numero));
            // The reset above has already left 0 in this column, so a zero or negative result is
            // not written.
            if (QLatin1String(k.coluna) == u"numeroproducaoorcamento" && valor <= 0) continue;
            p.executa(QStringLiteral("update empresa set ") + QLatin1String(k.coluna) + u'=' + QString::number(valor) + onde);
        }
        if (contaNotas) {
            const QString daEmpresa = QStringLiteral(" and Empresa=") + Aspas(d);
            n = p.valor(nfe + daEmpresa + soNfe + ordemNota);
            if (!n.isEmpty())
                p.executa(QStringLiteral("update empresa set numnotafiscaleletronica=") + QString::number(TextoParaInteiro(n)) + onde);
            n = p.valor(nfe + daEmpresa + soNfce + ordemNota);
            if (!n.isEmpty())
                p.executa(QStringLiteral("update empresa set numnotafiscalconsumidoreletronica=") +
                          QString::number(TextoParaInteiro(n)) + onde);
        }
        n = p.valor(QStringLiteral("select numero from os where Empresa=") + Aspas(d) +
                    QStringLiteral(" and  substring(numero,1,3)='DAV' order by numero Desc limit 0,1"));
        if (!n.isEmpty()) p.executa(QStringLiteral("update empresa set NumeroDav=") + QString::number(TextoParaInteiro(Contador(n, 10))) + onde);
        n = p.valor(QStringLiteral("select numero from transito where Empresa=") + Aspas(d) +
                    QStringLiteral(" and  substring(numero,1,2)='PV' order by numero Desc limit 0,1"));
        if (!n.isEmpty()) p.executa(QStringLiteral("update empresa set NumeroPreVenda=") + QString::number(TextoParaInteiro(Contador(n))) + onde);
    }

    p.avisa(QStringLiteral("Ajustando Parlex"));
    p.executa(QStringLiteral("update atendcli inner join vendedor on atendcli.responsavel=vendedor.apelido set "
                             "atendcli.empresa=vendedor.setor,atendcli.setor=vendedor.setor where (vendedor.setor is not null "
                             "or vendedor.setor<>'')"));
    // Years before 1900 mark a start date that was never really filled in. Both dates then take
    // the deadline; a null inicio is not matched, because year(null) is null.
    p.executa(QStringLiteral("update atendcli set inicio=prazoconclusao,previsaoconclusao=prazoconclusao where year(inicio)<1900"));
    if (p.temLinha(QStringLiteral("andamat")))
        p.executa(QStringLiteral("update andamat inner join atendcli on andamat.numero=atendcli.numero set andamat.checado='1'"));
    return p.falhas();
}

// Returns two separate figures: perdidos, the orphaned detail lines found, and falhas, the
// statements that failed. A large perdidos is therefore not an error by itself.
VerificacaoContagem ContagemEstoqueAntiga(const AvisoContagem& aviso) {
    VerificacaoContagem r;
    Passo p(QStringLiteral("Contagem"), aviso);
    // Logged before the connection test, so even a run that cannot connect leaves a trace of
    // having been started.
    RegistraLog(QStringLiteral("Contagem"), QStringLiteral("Contagem de Estoque"));
    if (!p.conectado()) {
        r.falhas = p.falhas();
        return r;
    }
    p.avisa(QStringLiteral("Analisando registros fragmentados venda"));
    p.executa(QStringLiteral("update produtos set tipo='Z' where substring(numero,1,2)='OP' and tipo='3'"));
    p.executa(QStringLiteral("update matprima set tipo='3' where substring(numero,1,2)='OR' and tipo<>'3'"));
    // Prices go to the log in Brazilian notation with six decimals: 1234.5 appears as
    // 1.234,500000.
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const struct {
        const char *linhas, *cabecalho;
    } pares[] = {{"vendadet", "venda"}, {"dethst", "movihst"}, {"osdet", "os"}, {"osdethst", "oshst"}, {"matprima", "produtos"}};
    for (const auto& par : pares) {
        const QString l = QLatin1String(par.linhas), h = QLatin1String(par.cabecalho);
        // Headers without a number go first, so that lines which matched only such a header are
        // found as orphans in the same pass.
        p.executa(QStringLiteral("delete from ") + h + QStringLiteral(" where numero is null or numero=''"));
        // Mark and sweep: all lines are marked 1, the join below clears the mark where a header
        // exists, and what is still marked is an orphan. With three lines and headers for two of
        // them, one stays marked. The clearing step must stay between the marking and the delete,
        // or lines with a valid header would go too.
        p.executa(QStringLiteral("update ") + l + QStringLiteral(" set contagem=1"));
        // matprima is tied to its parent by id_produto and recno; the other pairs match on number
        // and company together, since the same number can occur in more than one company.
        if (l == u"matprima")
            p.executa(QStringLiteral("update matprima inner join produtos on matprima.id_produto=produtos.recno set "
                                     "matprima.contagem=' '"));
        else
            p.executa(QStringLiteral("update ") + l + QStringLiteral(" inner join ") + h + QStringLiteral(" on ") + l +
                      QStringLiteral(".numero=") + h + QStringLiteral(".numero and ") + l + QStringLiteral(".empresa=") + h +
                      QStringLiteral(".empresa set ") + l + QStringLiteral(".contagem=' '"));
        Consulta q(&p.conexao());
        if (AbreSql(q, p.conexao(), QStringLiteral("select codigo,empresa,numero,qtde,precovenda from ") + l +
                                        QStringLiteral(" where contagem=1")) &&
            q.ativo()) {
            for (q.primeiro(); !q.eof(); q.proximo()) {
                // Counts lines, not documents, and adds up over all five table pairs.
                ++r.perdidos;
                const QString empresa = q.campo(u"empresa").comoTexto().trimmed();
                RegistraLog(QStringLiteral("Fragmento"),
                            QStringLiteral("Cod:") + q.campo(u"codigo").comoTexto().trimmed() +
                                (empresa.isEmpty() ? QString() : QStringLiteral("  Empresa:") + empresa) +
                                QStringLiteral("   Numero:") + q.campo(u"numero").comoTexto().trimmed() +
                                QStringLiteral("  Qtde:") + q.campo(u"qtde").comoTexto().trimmed() +
                                QStringLiteral("  Valor Unitario:") + br.toString(q.campo(u"precovenda").comoReal(), 'f', 6));
            }
        }
        // Comes after the logging loop because the log entry is what remains of a removed line's
        // code, quantity and price.
        p.executa(QStringLiteral("delete from ") + l + QStringLiteral(" where contagem=1"));
    }
    // DataHoje is preferred as the working date; the system date stands in when it is not valid.
    p.executa(QStringLiteral("update vendadet set contagem='C'where tipo=1 or tipo=6 and data=") +
              DataSql(DataParaTexto(DataHoje.isValid() ? DataHoje : QDate::currentDate())));
    // Null and blank flags become explicit values, because in SQL a null is neither equal to 'F'
    // nor different from it and such products would drop out of both kinds of filter.
    for (const char* sql : {
             "update estoque set CobrarIcms='F' where CobrarIcms='' or CobrarIcms is null",
             "update estoque set CobrarIcmsSN='F' where CobrarIcmsSN='' or CobrarIcmsSN is null",
             "update estoque set TributarApenasSaida='F' where TributarApenasSaida='' or TributarApenasSaida is null",
             "update estoque set CobrarIcmsSubstituicao='F' where CobrarIcmsSubstituicao='' or CobrarIcmsSubstituicao is null",
             "update estoque set Tributaria='000' where CobrarIcms='T' and Tributaria='' or (Tributaria is null)",
             "update estoque set Ativo='S' where (Ativo is null) or (Ativo='')",
         })
        p.executa(QString::fromLatin1(sql));
    // serie is emptied and rebuilt only when seriecp has rows; otherwise the existing serials are
    // left alone.
    if (p.temLinha(QStringLiteral("seriecp"))) {
        // seriecontagem is an ordinary table that outlives the run, so the copy from the previous
        // run must go before it can be created again.
        p.executa(QStringLiteral("drop table if exists seriecontagem"));
        p.executa(QStringLiteral("delete from serie"));
        p.executa(QStringLiteral("TRUNCATE TABLE serie"));
        // Nets serials per company, product and barcode: rows in seriecp count up, rows in serievn
        // count down, and only a positive sum is kept. Three in and two out leave 1 and the serial
        // stays; two in and two out leave 0 and it is omitted. The document number comes from the
        // seriecp side, as the serievn side supplies a blank. Columns outside the group by are
        // selected, so the server mode must permit that.
        p.executa(QStringLiteral(
            "create table seriecontagem select numerocorreto,empresa,codigo,codigobarra,sum(qtde) as qtde,tipo from "
            "(select numero as numerocorreto, empresa,codigo,codigobarra,qtde,tipo from ((select empresa,codigo,codigobarra,"
            "count(*) as qtde,'E' as tipo,numero from seriecp group by codigobarra,codigo,empresa order by recno desc)union all "
            "(select empresa,codigo,codigobarra,count(*)*-1 as qtde,'S' as tipo,'' as numero from serievn group by "
            "codigobarra,codigo,empresa ) ) as x) as x group by empresa,codigobarra,codigo having qtde > 0"));
        p.executa(QStringLiteral("ALTER TABLE seriecontagem ADD INDEX teste (empresa,codigo,codigobarra)"));
        // Each remaining group becomes one row in serie, whatever its net quantity, because qtde
        // is not carried over.
        p.executa(QStringLiteral("insert into serie (empresa,codigo,codigobarra,numero) select empresa,codigo,codigobarra,"
                                 "numerocorreto from seriecontagem"));
    }
    r.falhas = p.falhas();
    return r;
}

// tabela is the stock table whose saldo is raised, and its name is spliced into the statement as
// given. The tank amounts are added to what saldo already holds, so a second run on the same
// balances would count them twice. Nothing is changed when moviment has no rows.
int ContagemFuvela(const QString& tabela, const AvisoContagem& aviso) {
    Passo p(QStringLiteral("Contagem Fuvela"), aviso);
    if (!p.conectado() || !p.temLinha(QStringLiteral("moviment"))) return p.falhas();
    p.avisa(QStringLiteral("Contagem Fuvela"));
    // movtanque is cleared through ExecutaSqlLocal and not through p, so a failure there has to be
    // added to the tally by hand.
    if (!ExecutaSqlLocal(QStringLiteral("delete from movtanque"), false)) p.anotaFalha();
    // The updates that follow add to and subtract from ocupacao, so it has to start from zero for
    // the result to depend on the movements alone.
    p.executa(QStringLiteral("update tanque set ocupacao=0"));
    p.avisa(QStringLiteral("Atualizando tanques"));
    p.executa(QStringLiteral("delete from movdet where numero='' or numero is null"));
    for (const char* c : {"total", "totallitros", "descontototal", "acrescimototal"})
        p.executa(QStringLiteral("update moviment set %1=0 where %1 is null").arg(QLatin1String(c)));
    // Work tables of this connection only; each named once per statement.
    p.executa(QStringLiteral("create temporary table fuvelam select empresa,numero,sum(totallitros) as totallitros,"
                             "sum(total) as total from movdet group by numero,empresa"));
    // Replaces the header totals with the sums of their lines, before discount and surcharge.
    // Headers without lines find no match and are not touched by this statement.
    p.executa(QStringLiteral("update moviment inner join fuvelam on moviment.numero=fuvelam.numero and "
                             "moviment.empresa=fuvelam.empresa set moviment.total=fuvelam.total,"
                             "moviment.totallitros=fuvelam.totallitros"));
    // Relies on the gross sums just written and on the nulls cleared earlier, since one null
    // operand would make the whole total null. A gross 100 with a discount of 10 and a surcharge
    // of 5 becomes 95.
    p.executa(QStringLiteral("update moviment set total=total-descontototal+acrescimototal"));
    // Lines of type 2 fill the tank. They are summed per tank first because a joined update
    // changes each target row once, even when several source rows match; joining movdet directly
    // would add a single line.
    p.executa(QStringLiteral("create temporary table fuvelae select empresa,tanque,sum(totallitros) as totallitros from "
                             "movdet where tipo=2 group by tanque,empresa,tipo"));
    p.executa(QStringLiteral("update tanque inner join fuvelae on tanque.nome=fuvelae.tanque and "
                             "tanque.empresa=fuvelae.empresa set ocupacao=tanque.ocupacao+fuvelae.totallitros"));
    p.executa(QStringLiteral("drop temporary table if exists fuvelae"));
    p.executa(QStringLiteral("update tanque inner join moviment on tanque.nome=moviment.tanque and "
                             "tanque.empresa=moviment.empresa set ocupacao=tanque.ocupacao-moviment.totallitros where "
                             "moviment.tipo=1"));
    p.executa(QStringLiteral("drop temporary table if exists fuvelam"));
    // Lines of type 1 draw from the tank. Starting with 5000 litres left by the earlier steps, a
    // sum of 1200 here brings ocupacao down to 3800.
    p.executa(QStringLiteral("create temporary table fuvelao select tanque,sum(totallitros) as totallitros from movdet "
                             "where tipo=1 group by tanque,empresa,tipo"));
    p.executa(QStringLiteral("update tanque inner join fuvelao on tanque.nome=fuvelao.tanque set "
                             "ocupacao=tanque.ocupacao-fuvelao.totallitros"));
    p.executa(QStringLiteral("drop temporary table if exists fuvelao"));
    // Must precede the next update: the pump supplies the tank name, and that name is then used to
    // look up the tank's material.
    p.executa(QStringLiteral("update encerra inner join bomba on encerra.bomba=bomba.nome and encerra.empresa=bomba.empresa "
                             "set encerra.tanque=bomba.tanque"));
    p.executa(QStringLiteral("update encerra inner join tanque on encerra.tanque=tanque.nome and "
                             "encerra.empresa=tanque.empresa set encerra.material=tanque.material"));
    Consulta t(&p.conexao());
    if (AbreSql(t, p.conexao(), QStringLiteral("select codigo,empresa,ocupacao from tanque")) && t.ativo()) {
        // The rows are copied out first so that the loop does not step through t while updates run
        // on the same connection.
        QList<std::tuple<QString, QString, double>> tanques;
        for (t.primeiro(); !t.eof(); t.proximo())
            tanques.append({t.campo(u"codigo").comoTexto().trimmed(), t.campo(u"empresa").comoTexto().trimmed(),
                            t.campo(u"ocupacao").comoReal()});
        for (const auto& [codigo, empresa, ocupacao] : tanques) {
            // A tank without a product code has no stock row to add to.
            if (codigo.isEmpty()) continue;
            // Several tanks may hold the same product and their amounts accumulate: 3000 and 2000
            // litres raise its saldo by 5000 in two updates. A negative occupancy lowers it.
            p.executa(QStringLiteral("update ") + tabela + QStringLiteral(" set saldo=saldo+") + FloatSql(ocupacao) +
                      QStringLiteral(" where codigo=") + Aspas(codigo) + QStringLiteral(" and empresa=") + Aspas(empresa));
        }
    }
    return p.falhas();
}
