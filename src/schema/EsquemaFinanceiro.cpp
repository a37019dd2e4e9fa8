/*
 * Declares the shared-database tables for the ledger, cash book, accounts, cost centres, payment
 * forms and banks, and says how each is filled and mended. Monta joins each column text with its
 * indexes, seed inserts, repair statements or a follow-up function. DeclaracoesFinanceiro keeps
 * the resulting list, and RegistraEsquemaFinanceiro registers it table by table; ccustos alone
 * goes through CriaCcustos, which shortens account names before its declaration runs. Rows refer
 * to one another by text as well as by id, so much of the SQL here fills a missing id from a name
 * or from recno.
 */
#include "schema/EsquemaFinanceiro.h"

#include "core/RegistroLog.h"
#include "core/Proceda.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "schema/Declaracao.h"
#include "schema/ExecutoresEsquema.h"

#include <stdexcept>

namespace {

// Two tables are built from this text, the ledger recpag and its archive hstconta, so a column
// added or widened here reaches both. recpageco has a separate text below and has to be changed by
// hand when it should follow.
const char* const Colunas_recpag =
        "Recno int, id_Empresa int, id_arquivo varchar(20), Empresa varchar(15), Maquina varchar(2), "
        "Tipo varchar(1), id_CentroResultado int, CustoPrincipal varchar(40), id_PlanoConta int, "
        "CustoSecundario varchar(40), Historico blob, id_FormaPag int, FormaPagamento varchar(30), "
        "Documento varchar(20), DataDocumento date, id_Cliente int, Cliente varchar(60), "
        "DaTaVencimento date, ValorPrevisto double(14,4), DataPagamento date, ValorReal double(14,4), "
        "id_ContaCorrente int, ClienteConta varchar(20), NumeroDocumento varchar(30), "
        "TipoLancamento varchar(15), Conciliado varchar(3), Anexado varchar(5), "
        "DataHoraAtualizado datetime, id_vendedor int, Operador varchar(40), nf varchar(10), "
        "ValorOriginal double(14,4), DataCompetencia date, DocumentoAuxiliar varchar(20), "
        "numeroprotocolo varchar(90), LoteConta varchar(20), MultaProjetada datetime";

// Compared with Colunas_recpag this lacks id_arquivo, id_FormaPag and MultaProjetada, and ends
// with four columns of its own: status, quem, quando and alteracao. Do not read the id pairing
// from the column order: id_PlanoConta stands next to CustoPrincipal, yet the repairs in Monta
// match CustoPrincipal with id_CentroResultado and CustoSecundario with id_PlanoConta.
const char* const Colunas_recpageco =
        "Recno int, Documento varchar(20), DataDocumento date, id_Empresa int, Empresa varchar(15), "
        "Maquina varchar(2), Tipo varchar(1), id_PlanoConta int, CustoPrincipal varchar(40), "
        "id_CentroResultado int, CustoSecundario varchar(40), Historico blob, "
        "FormaPagamento varchar(30), id_Cliente int, Cliente varchar(60), DaTaVencimento date, "
        "ValorPrevisto double(14,4), DataPagamento date, ValorReal double(14,4), id_ContaCorrente int, "
        "ClienteConta varchar(20), NumeroDocumento varchar(30), TipoLancamento varchar(15), "
        "Conciliado varchar(3), Anexado varchar(5), DataHoraAtualizado datetime, id_vendedor int, "
        "Operador varchar(40), nf varchar(10), ValorOriginal double(14,4), DataCompetencia date, "
        "DocumentoAuxiliar varchar(20), numeroprotocolo varchar(90), LoteConta varchar(20), "
        "status varchar(1), quem varchar(40), quando datetime, alteracao longblob";

// Shared by caixa and caixahst, which keeps the names and widths of the two tables equal; a change
// here applies to both.
const char* const Colunas_caixa =
        "Recno int, Empresa varchar(15), DataEmissao date, DataHoraEmissao datetime, "
        "Cliente varchar(60), FormaPagamento varchar(100), Documento varchar(20), "
        "NumeroDocumento varchar(30), Valor double(16,4), Vendedor varchar(40), Desconto double(16,4), "
        "Operador varchar(40), NumeroCaixa varchar(2)";

// ClienteConta is the text by which other tables name an account, and it is varchar(20) in recpag,
// recpageco and formapag too. The repair of recpageco joins on it, so widening it here alone would
// allow names that those tables cannot hold in full.
const char* const Colunas_conta =
        "Recno int, Empresa varchar(15), Ativa varchar(1), id_ContaCorrente int, "
        "ClienteConta varchar(20), NomeBanco varchar(30), NumeroConta varchar(20), Agencia varchar(20), "
        "Lastro double(16,2), Limite double(16,2), JurosChequeEspecial double(9,2), Tipo varchar(20), "
        "TipoConta varchar(2), Ativavendas varchar(1), PodeRealizar varchar(1), NomeCedente varchar(60), "
        "CodigoCedente varchar(30), DigitoCodigoCedente varchar(3), NossoNumero varchar(30), "
        "NossoNumeroProtesto varchar(30), Carteira varchar(30), CarteiraProtesto varchar(30), "
        "CarteiraProtestoCodigo varchar(1), QtdeDiasJuros int, JurosMora double(16,2), "
        "multa double(16,2), especie varchar(2), Convenio varchar(30), ConvenioProtesto varchar(30), "
        "TipoInscricao varchar(1), NumeroLote int(0), aceite varchar(1), Cip varchar(4), "
        "diasprotesto varchar(2), CpfCnpj varchar(20), SacadorAvalista varchar(60), "
        "EmpresaAvalista varchar(60), DirecionamentoCobranca varchar(1), "
        "ModalidadeCobrancaoutros varchar(3), ModalidadeCobrancaCedente varchar(3), "
        "layoutboleto varchar(20), layoutcnab varchar(10), localpagamento varchar(120), "
        "codinstrucao1 varchar(2), codinstrucao2 varchar(2), OperacaoDeposito varchar(5)";

const char* const Colunas_docconta =
        "Recno int, Ativa varchar(1), id_DocConta int, NomeConta varchar(20), NomeBanco varchar(30), "
        "NumeroConta varchar(20), Agencia varchar(20), NomeDestinatario varchar(60)";

// The repairs find id_CentroResultado by comparing descricao with prisec.Principal and
// recpageco.CustoPrincipal. After a centre is renamed, rows that still carry the old text and a
// null id no longer find it.
const char* const Colunas_ccustop =
        "Recno int, Ativo varchar(1), id_CentroResultado int, Empresa varchar(15), "
        "descricao varchar(30), Tipox varchar(1), Master varchar(30), Codigo varchar(15), DT_ALT date";

// The width of descricao, 30, is repeated as a number in CriaCcustos, which cuts longer names to
// it; the two have to change together.
const char* const Colunas_ccustos =
        "Recno int, Ativo varchar(1), id_PlanoConta int, Empresa varchar(15), descricao varchar(30), "
        "Tipox varchar(1), Codigo varchar(15), DT_ALT date, COD_NAT_CC varchar(2), IND_CTA varchar(1), "
        "Nivel varchar(5), COD_CTA varchar(60)";

// A row holds its pair twice, as texts and as ids. DepoisPriSec treats the texts as the source and
// fills the ids from them where they are null.
const char* const Colunas_prisec =
        "Recno int, Ativo varchar(1), id_CentroResultado int, Principal varchar(30), id_PlanoConta int, "
        "Secundario varchar(30)";

const char* const Colunas_rateio =
        "Recno int, EmpresaRateio varchar(15), secundario varchar(30), Empresa varchar(15), "
        "PrincipalRatiar varchar(30), SecundarioRatiar varchar(30), Percentual double(5,2)";

// The seed rows in Monta give values for ativo, descricao, administracao, tarifa and dias only.
// Its repairs then complete id_FormaPag, UsarVenda and UsarBoleto, and the other columns keep
// their default.
const char* const Colunas_formapag =
        "Recno int, Empresa varchar(15), id_FormaPag int, Ativo varchar(1), UsarVenda varchar(1), "
        "UsarBoleto varchar(1), Descricao varchar(30), Administracao double(6,2), desconto double(6,2), "
        "acrescimo double(6,2), Tarifa double(8,2), Dias int, ClienteConta varchar(20), "
        "CodigoFormaPagamento varchar(20), TefRedeCartao varchar(20), MaxDias int, "
        "PercentualPreco double(16,2), valorcontemplado double(16,2), qtdediv int, Avista varchar(1), "
        "AvistaOuParcelado varchar(1), Promocao varchar(1), Revenda varchar(1), "
        "PromocaoRevenda varchar(1), DebitarLimiteCreditoCliente varchar(1), ExibirInternet varchar(1), "
        "pagarsoweb varchar(1), comissao double(16,2), TipoPagamento varchar(30), "
        "NomeOperadora varchar(60), CGC varchar(18), Codparticipante varchar(10), Per01 double(16,4), "
        "val01 double(16,4), par01 double(16,4), Per02 double(16,4), val02 double(16,4), "
        "par02 double(16,4), Per03 double(16,4), val03 double(16,4), par03 double(16,4), "
        "Per04 double(16,4), val04 double(16,4), par04 double(16,4), Per05 double(16,4), "
        "val05 double(16,4), par05 double(16,4), Per06 double(16,4), val06 double(16,4), "
        "par06 double(16,4), Per07 double(16,4), val07 double(16,4), par07 double(16,4), "
        "Per08 double(16,4), val08 double(16,4), par08 double(16,4), Per09 double(16,4), "
        "val09 double(16,4), par09 double(16,4), Per10 double(16,4), val10 double(16,4), "
        "par10 double(16,4), Per11 double(16,4), val11 double(16,4), par11 double(16,4), "
        "Per12 double(16,4), val12 double(16,4), par12 double(16,4), p1 int, p2 int, p3 int, p4 int, "
        "p5 int, p6 int, x int";

// Both bank inserts below name the sixteen Top and Left columns but not ChequeExtensoWidth, so a
// bank added by them has only the column's default there.
const char* const Colunas_banco =
        "Recno int, codigo varchar(3), descricao varchar(30), EmitirLocal char(1), Instrucao blob, "
        "ChequeValorTop int, ChequeValorLeft int, ChequeExtensoTop int, ChequeExtensoLeft int, "
        "ChequeNominalTop int, ChequeNominalLeft int, ChequeCidadeTop int, ChequeCidadeLeft int, "
        "ChequeDiaTop int, ChequeDiaLeft int, ChequeMesTop int, ChequeMesLeft int, ChequeAnoTop int, "
        "ChequeAnoLeft int, ChequeExtenso2Top int, ChequeExtenso2Left int, ChequeExtensoWidth int";

const char* const Colunas_bordero =
        "Recno int, Empresa varchar(15), Cliente varchar(90), Documento varchar(20), DataEmissao date, "
        "DataVencimento date, ValorPrincipal double(14,4), ValorNegociado double(14,4), "
        "ValorSemEncargos double(14,4), Plano varchar(5), ValorParcela double(14,4), "
        "ValorRepasse double(14,4), DataPagamento date, Ocorrencia varchar(20)";

const char* const Colunas_dolar =
        "Recno int, Data date, Valor double(16,4), ValorOficial double(16,4)";

const char* const Colunas_hstcobra =
        "Recno int, Empresa varchar(15), Historico varchar(90), FormaPagamento varchar(30), "
        "Documento varchar(20), DataDocumento date, Cliente varchar(60), DaTaVencimento date, "
        "ValorPrevisto double(16,4), DataPagamento date, ValorReal double(16,4)";

const char* const Colunas_convenio =
        "Recno int, PlanoSaude varchar(20), Tipo varchar(20), TabelaProcedimento varchar(30), "
        "IndiceRelacionado varchar(30), RegraFaturamento varchar(20)";

const char* const Colunas_descconvenio =
        "Recno int, id_convenio int, descricao varchar(40), descontoavista double(10,4), "
        "descontoaprazo double(10,4)";

// A ledger row without a kind belongs to no list and is removed; each one is
// first written, with all of its values, to the activity log, and only the
// rows written there are deleted (a row that gains its kind meanwhile stays).
bool ExcluiLancamentosSemTipo() {
    // Only null counts as having no kind here: a row whose tipo is an empty string does not match
    // and stays in the ledger.
    return ExcluiLinhasRegistradas(QStringLiteral("recpag"), QStringLiteral("tipo is null"),
                                   QStringLiteral("Exclusão Lançamento sem Tipo"),
                                   QStringLiteral("recpag excluído por não ter tipo: "));
}

// "update <t> set <c>='<v>' where <c>='' or <c> is null"
QString Padrao(const char* tabela, const char* coluna, const char* valor) {
    // The marker %2 appears three times and is filled from one argument, so the column tested is
    // the column set. Table and column go in unquoted and must be fixed names from the code; only
    // the value is quoted. Padrao("conta", "tipo", "C") sets tipo to 'C' where it is empty or null
    // and leaves other values alone.
    return QStringLiteral("update %1 set %2=%3 where %2=%4 or %2 is null")
        .arg(QLatin1String(tabela), QLatin1String(coluna), CitaTextoSql(QLatin1String(valor)), CitaTextoSql(QString()));
}

// Runs as the follow-up of the conta declaration, and its steps depend on their order. An empty
// table first gets the CAIXA account, inserted without ativavendas, tipoinscricao or
// id_ContaCorrente; the defaults then give it 'S' and 'F', and the last step numbers it. Run
// before the insert, the later steps would find no row to complete.
bool DepoisConta(const QString&) {
    // Results are gathered with &=, which does not short-circuit: a failed statement makes the
    // result false, but the ones after it are still sent.
    bool ok = true;
    if (TabelaSemLinhas(ConexaoZelvarRede(), QStringLiteral("conta")))
        ok &= ExecutaRedeSemJournal(
            QStringLiteral("insert into conta (ativa,clienteconta,tipo,limite) VALUES (%1,%2,%3,%4)")
                .arg(CitaTextoSql(QStringLiteral("S")), CitaTextoSql(QStringLiteral("CAIXA")),
                     CitaTextoSql(QStringLiteral("C")), CitaTextoSql(QStringLiteral("0"))));
    // The defaults are completed on the first run as well, so that the cash
    // account of a new database is whole at once and a second run changes
    // nothing.
    for (const auto& p : {Padrao("conta", "ativa", "S"), Padrao("conta", "ativavendas", "S"),
                          Padrao("conta", "tipoinscricao", "F"), Padrao("conta", "tipo", "C")})
        ok &= ExecutaRedeSemJournal(p);
    // An account without an id takes its own row number: with recno 7 and id null or 0 it becomes
    // 7. An id already set is kept even when it differs from recno, because ledger rows may refer
    // to it.
    const QString ids = QStringLiteral("update conta set id_ContaCorrente=recno where id_ContaCorrente is null or id_ContaCorrente=0");
    ok &= ExecutaRedeSemJournal(ids);
    // The table is read back, and the same update goes out a second time only if some account is
    // still without an id. Repeating it is harmless, since it touches none but those rows.
    if (!LinhasSql(ConexaoZelvarRede(), QStringLiteral("select recno from conta where id_ContaCorrente is null or id_ContaCorrente=0")).isEmpty())
        ok &= ExecutaRedeSemJournal(ids);
    return ok;
}

// The nine pairs of a new database; a pair whose centre or account is
// missing is left out.
bool DepoisPriSec(const QString&) {
    bool ok = true;
    // The pairs are written only while prisec has no row at all. If every pair was skipped the
    // table is still empty and a later run tries again; once one pair is in, the skipped ones are
    // not added by this step.
    if (TabelaSemLinhas(ConexaoZelvarRede(), QStringLiteral("prisec"))) {
        // These names must be spelled exactly as in the seed lists of ccustop and ccustos in
        // Monta, since the ids are looked up by them. The centres DESPESAS and COMPRAS and the
        // accounts COMPRA and FRETE have no pair here.
        const struct { const char* centro; std::vector<const char*> contas; } pares[] = {
            {"ADMINISTRATIVO", {"ALUGUEL", "TELEFONE", "ELETRICIDADE"}},
            {"PESSOAL", {"FGTS", "INSS", "FERIAS", "SALARIO"}},
            {"VENDAS", {"VENDA DE PRODUTOS"}},
            {"COMERCIAL", {"SERVICOS PRESTADOS"}},
        };
        for (const auto& p : pares) {
            const QString centro = QString::fromLatin1(p.centro);
            // Looked up once per centre, outside the account loop. ccustop has to be filled and
            // its ids completed by then, or the centre's pairs are all skipped. With several
            // centres of one name the query takes a single row, in no stated order.
            const QString idCentro = ValorSqlEm(ConexaoZelvarRede(), QStringLiteral("select id_CentroResultado from ccustop where descricao=")
                                                            + CitaTextoSql(centro) + QStringLiteral(" limit 0,1")).trimmed();
            for (const char* contaTexto : p.contas) {
                const QString conta = QString::fromLatin1(contaTexto);
                const QString idConta = ValorSqlEm(ConexaoZelvarRede(), QStringLiteral("select id_PlanoConta from ccustos where descricao=")
                                                               + CitaTextoSql(conta) + QStringLiteral(" limit 0,1")).trimmed();
                // Skipping is not an error: ok stays as it was, so a shop that removed or renamed
                // a centre or account still gets a successful run.
                if (idCentro.isEmpty() || idConta.isEmpty()) continue;
                // ativo is not in the insert; the first update below turns its null into an empty
                // string.
                ok &= ExecutaRedeSemJournal(
                    QStringLiteral("insert into prisec (Principal,Secundario,id_CentroResultado,id_PlanoConta) VALUES "
                                   "(%1,%2,%3,%4)")
                        .arg(CitaTextoSql(centro), CitaTextoSql(conta), CitaTextoSql(idCentro), CitaTextoSql(idConta)));
            }
        }
    }
    // Sent on each run, for rows typed by users as well as for the pairs above. The two joins fill
    // only ids that are null: a row whose text matches no description keeps its null, and an id of
    // 0 is not touched, unlike in the repairs of ccustop and ccustos.
    for (const char* sql : {
             "update prisec set ativo='' where ativo is null",
             "update prisec inner join ccustop on prisec.Principal=ccustop.descricao"
             " set prisec.id_CentroResultado=ccustop.id_CentroResultado where prisec.id_CentroResultado is null",
             "update prisec inner join ccustos on prisec.Secundario=ccustos.descricao"
             " set prisec.id_PlanoConta=ccustos.id_PlanoConta where prisec.id_PlanoConta is null"})
        ok &= ExecutaRedeSemJournal(QString::fromLatin1(sql));
    return ok;
}

// Builds one insert per bank for a first fill. The statements have no check for rows already
// there, so running them twice would double the list; BancosCobrancaAusentes is the form that can
// be repeated.
QStringList SementesBanco() {
    // Codes are text so that leading zeros survive, as in 001. The code 033 stands in two rows,
    // BANESPA and SANTANDER, so codigo cannot be treated as unique in this table.
    const char* const bancos[][2] = {
        {"001", "BANCO DO BRASIL"}, {"356", "REAL"}, {"104", "CX ECONOMICA FEDERAL"}, {"422", "SAFRA"},
        {"347", "SUDAMERIS"}, {"215", "AMERICA DO SUL"}, {"399", "BAMERINDUS"}, {"008", "MERIDIONAL"},
        {"230", "BANDEIRANTES"}, {"351", "BOZZANO SIMONSEN"}, {"033", "BANESPA"}, {"028", "BANEB"},
        {"029", "BANERJ"}, {"341", "ITAÚ"}, {"282", "BBC"}, {"291", "BCN"}, {"409", "UNIBANCO"},
        {"237", "BRADESCO"}, {"453", "RURAL"}, {"033", "SANTANDER"}};
    QStringList s;
    // All twenty banks start with the same cheque positions, listed as Top then Left in column
    // order: ChequeValor gets 14 and 516, ChequeExtenso 48 and 74, and ChequeExtenso2 70 and 74.
    // The texts are read as UTF-8 because of the accent in ITAÚ.
    for (const auto& b : bancos)
        s << QStringLiteral("insert into banco (codigo,descricao,EmitirLocal,Instrucao,ChequeValorTop,ChequeValorLeft,"
                            "ChequeExtensoTop,ChequeExtensoLeft,ChequeNominalTop,ChequeNominalLeft,ChequeCidadeTop,"
                            "ChequeCidadeLeft,ChequeDiaTop,ChequeDiaLeft,ChequeMesTop,ChequeMesLeft,ChequeAnoTop,"
                            "ChequeAnoLeft,ChequeExtenso2Top,ChequeExtenso2Left) VALUES (%1,%2,'F','',"
                            "14,516,48,74,122,27,188,257,126,133,189,508,188,622,70,74)")
                 .arg(CitaTextoSql(QString::fromUtf8(b[0])), CitaTextoSql(QString::fromUtf8(b[1])));
    return s;
}

// The banks whose boletos and remittance files the program makes and the
// first list above lacks.  A database of any age gets each one it has no row
// of, by code or by name, so that an account can name it without typing the
// bank in by hand.  A row a shop typed itself keeps what it holds, but one
// typed with the bank's name and no code gets the code the run knows the
// bank by.
QStringList BancosCobrancaAusentes() {
    // The code and the name must both match what shops use: the name decides whether a hand-typed
    // row without a code is recognised, the code whether a differently named one is.
    const char* const bancos[][2] = {
        {"004", "BANCO DO NORDESTE"}, {"021", "BANESTES"}, {"041", "BANRISUL"}, {"070", "BRB"},
        {"389", "MERCANTIL DO BRASIL"}, {"748", "SICREDI"}, {"756", "SICOOB"}};
    QStringList s;
    for (const auto& b : bancos) {
        const QString codigo = CitaTextoSql(QString::fromUtf8(b[0])), descricao = CitaTextoSql(QString::fromUtf8(b[1]));
        // Selecting from dual yields one row of constants, and the not exists clause drops it when
        // the bank is there already, which makes the statement repeatable. It also means that a
        // bank deleted by a shop comes back the next time the repairs run.
        s << QStringLiteral("insert into banco (codigo,descricao,EmitirLocal,Instrucao,ChequeValorTop,ChequeValorLeft,"
                            "ChequeExtensoTop,ChequeExtensoLeft,ChequeNominalTop,ChequeNominalLeft,ChequeCidadeTop,"
                            "ChequeCidadeLeft,ChequeDiaTop,ChequeDiaLeft,ChequeMesTop,ChequeMesLeft,ChequeAnoTop,"
                            "ChequeAnoLeft,ChequeExtenso2Top,ChequeExtenso2Left) select %1,%2,'F','',"
                            "14,516,48,74,122,27,188,257,126,133,189,508,188,622,70,74 from dual where not exists "
                            "(select recno from banco where codigo=%1 or descricao=%2)")
                 .arg(codigo, descricao);
        // Completes the case the insert leaves out. A typed row BANRISUL with no code blocks the
        // insert by its name, and this gives it 041; a row with code 041 under another name blocks
        // it too and is left unchanged; a freshly inserted row already has its code and does not
        // match.
        s << QStringLiteral("update banco set codigo=%1 where descricao=%2 and (codigo is null or codigo='')")
                 .arg(codigo, descricao);
    }
    return s;
}

// Composes the declarations without running their SQL; the lambdas and function pointers put in
// depois are only stored here. The order of the list is the order of registration, with prisec
// after the ccustop and ccustos it takes its ids from.
std::vector<DeclaracaoTabela> Monta() {
    std::vector<DeclaracaoTabela> v;
    {
        // By customer too: the credit checks of every sale and payment add up
        // one customer's open rows, which without it reads the whole ledger;
        // and by customer and kind, so that those checks reach the open rows
        // alone, not every paid one of a counter customer's years of sales.
        auto d = DeclaracaoRede("recpag", Colunas_recpag,
                                {IndiceDe("Documento", "Documento"), IndiceDe("Cliente", "Cliente"),
                                 IndiceDe("ClienteTipo", "Cliente,Tipo")});
        // Rows without a kind go first, so that the update does not work on rows about to be
        // deleted. The update stands to the left of &&, so it runs even when the deletion failed,
        // and the result still reports that failure. Where valororiginal is null both fields are
        // written, so a datacompetencia already present is replaced by the due date.
        d.depois = [](const QString&) {
            const bool ok = ExcluiLancamentosSemTipo();
            return ExecutaRedeSemJournal(
                       QStringLiteral("update recpag set valororiginal=valorprevisto,datacompetencia=datavencimento"
                                      " where valororiginal is null")) &&
                   ok;
        };
        v.push_back(std::move(d));
    }
    // The archive holds every column of the ledger, `id_arquivo` included, so that
    // archiving keeps it and an entry brought back is whole.
    v.push_back(DeclaracaoRede("hstconta", Colunas_recpag,
                              {IndiceDe("DaTaVencimento", "DaTaVencimento"), IndiceDe("DataPagamento", "DataPagamento"),
                               IndiceDe("Cliente", "Cliente"), IndiceDe("Documento", "Documento"),
                               IndiceDe("NumeroDocumento", "NumeroDocumento")}));
    {
        // The five repairs fill only ids that are null and use inner joins, so an entry whose text
        // no longer matches a company, centre, account or seller keeps its null and is tried again
        // next time.
        auto d = DeclaracaoRede("recpageco", Colunas_recpageco, {IndiceDe("DocumentoAuxiliar", "DocumentoAuxiliar")});
        // ids of deleted entries, found by their description texts
        d.reparos << QStringLiteral("update recpageco inner join empresa on recpageco.empresa=empresa.descricao"
                                    " set recpageco.id_empresa=empresa.id_empresa where recpageco.id_empresa is null")
                  << QStringLiteral("update recpageco inner join ccustop on recpageco.CustoPrincipal=ccustop.descricao"
                                    " set recpageco.id_CentroResultado=ccustop.id_CentroResultado where recpageco.id_CentroResultado is null")
                  << QStringLiteral("update recpageco inner join ccustos on recpageco.CustoSecundario=ccustos.descricao"
                                    " set recpageco.id_PlanoConta=ccustos.id_PlanoConta where recpageco.id_PlanoConta is null")
                  << QStringLiteral("update recpageco inner join conta on recpageco.clienteconta=conta.clienteconta"
                                    " set recpageco.id_ContaCorrente=conta.id_ContaCorrente where recpageco.id_ContaCorrente is null")
                  << QStringLiteral("update recpageco inner join vendedor on recpageco.Operador=vendedor.apelido"
                                    " set recpageco.id_vendedor=vendedor.id_vendedor where recpageco.id_vendedor is null");
        v.push_back(std::move(d));
    }
    // With Empresa as its first column, CaixaEmpDoc also serves searches by company alone, but not
    // by Documento alone.
    v.push_back(DeclaracaoRede("caixa", Colunas_caixa, {IndiceDe("CaixaEmpDoc", "Empresa, Documento"), IndiceDe("CaixaData", "DataEmissao")}));
    // The archive takes the cash rows' columns at their full width: a narrower
    // column would cut payment forms and names when rows are archived.
    v.push_back(DeclaracaoRede("caixahst", Colunas_caixa));
    {
        // The first account comes from DepoisConta and not from sementes, so that its insert,
        // defaults and id follow one another in a fixed order.
        auto d = DeclaracaoRede("conta", Colunas_conta, {IndiceDe("ClienteConta", "ClienteConta"), IndiceDe("id_ContaCorrente", "id_ContaCorrente")});
        d.depois = DepoisConta;
        v.push_back(std::move(d));
    }
    v.push_back(DeclaracaoRede("docconta", Colunas_docconta, {IndiceDe("NomeConta", "NomeConta"), IndiceDe("id_DocConta", "id_DocConta")}));
    {
        auto d = DeclaracaoRede("ccustop", Colunas_ccustop, {IndiceDe("Descricao", "Descricao"), IndiceDe("id_CentroResultado", "id_CentroResultado")});
        // The names are set between plain quotes below without CitaTextoSql, so an entry added
        // here must not contain an apostrophe.
        const char* const centros[][2] = {{"ADMINISTRATIVO", "D"}, {"PESSOAL", "D"}, {"DESPESAS", "D"},
                                          {"COMPRAS", "D"}, {"COMERCIAL", "R"}, {"VENDAS", "R"}};
        for (const auto& c : centros)
            d.sementes << QStringLiteral("insert into ccustop (descricao,ativo,tipox) VALUES ('%1','S','%2')")
                              .arg(QLatin1String(c[0]), QLatin1String(c[1]));
        // The seeds carry no id, so the first repair gives each centre its recno. The others turn
        // null into an empty string, because in SQL a null equals nothing and a filter such as
        // empresa='' would miss those rows.
        d.reparos << QStringLiteral("update ccustop set id_CentroResultado=recno where id_CentroResultado is null or id_centroresultado=0")
                  << QStringLiteral("update ccustop set empresa='' where empresa is null")
                  << QStringLiteral("update ccustop set ativo='' where ativo is null")
                  << QStringLiteral("update ccustop set codigo='' where codigo is null");
        v.push_back(std::move(d));
    }
    {
        auto d = DeclaracaoRede("ccustos", Colunas_ccustos, {IndiceDe("Descricao", "Descricao"), IndiceDe("id_PlanoConta", "id_PlanoConta")});
        // The descriptions are unaccented and within the 30 characters of the column; DepoisPriSec
        // searches for nine of them by this exact spelling. As with the centres, they are quoted
        // by hand and must hold no apostrophe.
        const char* const contas[][2] = {{"ALUGUEL", "D"}, {"COMPRA", "D"}, {"FRETE", "D"}, {"TELEFONE", "D"},
                                         {"ELETRICIDADE", "D"}, {"FGTS", "D"}, {"INSS", "D"}, {"FERIAS", "D"},
                                         {"SALARIO", "D"}, {"VENDA DE PRODUTOS", "R"}, {"SERVICOS PRESTADOS", "A"}};
        for (const auto& c : contas)
            d.sementes << QStringLiteral("insert into ccustos (descricao,ativo,tipox) VALUES ('%1','S','%2')")
                              .arg(QLatin1String(c[0]), QLatin1String(c[1]));
        // The number copied from recno is what prisec and recpageco store as id_PlanoConta, so an
        // id that is already set must not be renumbered; only null and 0 are.
        d.reparos << QStringLiteral("update ccustos set id_PlanoConta=recno where id_PlanoConta is null or id_PlanoConta=0")
                  << QStringLiteral("update ccustos set empresa='' where empresa is null")
                  << QStringLiteral("update ccustos set ativo='' where ativo is null")
                  << QStringLiteral("update ccustos set codigo='' where codigo is null");
        v.push_back(std::move(d));
    }
    {
        auto d = DeclaracaoRede("prisec", Colunas_prisec,
                               {IndiceDe("Principal", "Principal"), IndiceDe("Secundario", "Secundario"),
                                IndiceDe("id_CentroResultado", "id_CentroResultado")});
        // The pairs need ids that exist only once centres and accounts are stored, so they are
        // looked up at run time by a function instead of being written as fixed inserts.
        d.depois = DepoisPriSec;
        v.push_back(std::move(d));
    }
    v.push_back(DeclaracaoRede("rateio", Colunas_rateio));
    {
        auto d = DeclaracaoRede("formapag", Colunas_formapag, {IndiceDe("Descricao", "Descricao"), IndiceDe("id_formapag", "id_formapag")});
        // The second text is the tail of the VALUES list, with its leading comma and closing
        // bracket: administracao, tarifa and dias. VISA thus ends as VALUES ('S','VISA',3.5,0,30),
        // and a new entry needs all three numbers.
        const char* const formas[][2] = {
            {"DINHEIRO", ",0,0,0)"}, {"VISA", ",3.5,0,30)"}, {"REDESHOP", ",2.2,0,2)"}, {"CREDICARD", ",4,0,30)"},
            {"AMERICAN", ",3,0,30)"}, {"MASTER DINNER", ",4,0,30)"}, {"BOLETO", ",0,0,0)"}, {"TROCA", ",0,0,0)"},
            {"CHEQUE", ",0,0,0)"}, {"TICKET ELETRONICO", ",0,0,0)"}};
        for (const auto& f : formas)
            d.sementes << QStringLiteral("insert into formapag (ativo,descricao,administracao,tarifa,dias) VALUES (")
                              + CitaTextoSql(QStringLiteral("S")) + QLatin1Char(',') + CitaTextoSql(QLatin1String(f[0]))
                              + QLatin1String(f[1]);
        d.reparos << QStringLiteral("update formapag set id_formapag=recno where id_formapag is null or id_formapag=0");
        // Here null and empty both become 'S', so an empty flag does not last as a way to switch a
        // payment form off; another value has to be stored. The centres and accounts differ: their
        // null ativo becomes an empty string.
        for (const char* c : {"Ativo", "usarvenda", "usarboleto"})
            d.reparos << QStringLiteral("update formapag set %1=%2 where (%1 is null) or (%1=%3)")
                             .arg(QLatin1String(c), CitaTextoSql(QStringLiteral("S")), CitaTextoSql(QString()));
        v.push_back(std::move(d));
    }
    {
        auto d = DeclaracaoRede("banco", Colunas_banco, {IndiceDe("Codigo", "Codigo"), IndiceDe("BancoDescricao", "descricao")});
        d.sementes = SementesBanco();
        // These statements go in as repairs because they test for each bank themselves and are
        // meant for tables that already have rows, unlike the plain inserts of SementesBanco.
        d.reparos = BancosCobrancaAusentes();
        v.push_back(std::move(d));
    }
    v.push_back(DeclaracaoRede("bordero", Colunas_bordero, {IndiceDe("EmpDoc", "Empresa, Documento")}));
    v.push_back(DeclaracaoRede("dolar", Colunas_dolar));
    v.push_back(DeclaracaoRede("hstcobra", Colunas_hstcobra));
    {
        auto d = DeclaracaoRede("convenio", Colunas_convenio);
        d.sementes << QStringLiteral("insert into convenio (PlanoSaude,Tipo,TabelaProcedimento,IndiceRelacionado,RegraFaturamento)   "
                                     "VALUES ('PARTICULAR','CLINICA','PARTICULAR','PARTICULAR','PAGAR REALIZADO')");
        v.push_back(std::move(d));
    }
    v.push_back(DeclaracaoRede("descconvenio", Colunas_descconvenio, {IndiceDe("id_convenio", "id_convenio"), IndiceDe("descricao", "descricao")}));
    return v;
}

} // namespace

// The list is built on the first call and then lives until the program ends, so references to it
// or to its entries stay valid. CriaCcustos and RegistraEsquemaFinanceiro therefore work on the
// same declarations.
const std::vector<DeclaracaoTabela>& DeclaracoesFinanceiro() {
    static const std::vector<DeclaracaoTabela> v = Monta();
    return v;
}

// Prepares ccustos and then runs its declaration. Without FormProceda it does nothing and reports
// success. The column is looked for first because in a new database the table is not there yet and
// the update would fail; a name of 34 characters keeps its first 30, and shorter ones are
// unchanged.
bool CriaCcustos() {
    bool ok = true;
    if (!FormProceda) return ok;
    // cut before the column is narrowed, so that the cut is the rule's and not the server's
    if (ExisteColuna(ConexaoZelvarRede(), QStringLiteral("ccustos"), QStringLiteral("descricao")))
        ok &= ExecutaRedeSemJournal(QStringLiteral("update ccustos set descricao=substring(descricao,1,30)"));
    // The declaration runs even when the cut failed, and ok keeps that failure. It is fetched by
    // key from the common list, so the seeds and repairs set in Monta come with it.
    ok &= ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesFinanceiro(), "ccustos"));
    return ok;
}

void RegistraEsquemaFinanceiro() {
    for (const auto& d : DeclaracoesFinanceiro()) {
        // This key is written out here, in Monta and in CriaCcustos. If it changed in Monta alone,
        // the table would be registered directly and its names would no longer be cut beforehand.
        if (d.chave == u"ccustos")
            RegistraFuncaoDeclaracao(d.chave, [] { return CriaCcustos(); });
        else RegistraDeclaracao(d);
    }
}
