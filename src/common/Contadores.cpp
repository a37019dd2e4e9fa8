/*
 * Gives out document numbers and free register codes, working from counters and highest saved
 * values in the database. For a number, ProximoNumero finds the rule for the kind and table, takes
 * a counter value with TomaValor, turns it into text with TextoNumero and asks Tomado whether a
 * saved row already carries it, going round until one is free. The differences between kinds sit
 * in the rule tables, so the steps themselves are shared. The code routines reserve nothing: they
 * read the highest value and add one, which is why GravaComCodigoLivre ties CodigoLivre to the
 * save and retries on a duplicate key.
 */
#include "common/Contadores.h"
#include "core/ConexaoBanco.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Mensagem.h"
#include "core/RegistroLog.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

#include <stdexcept>

namespace {

// Which saved rows make a number count as taken.
enum class Verificacao {
    // No lookup is made: the first value taken from the counter is the number.
    Nunca,
    EmpresaNumero,        // the table, Empresa and Numero
    Numero,               // the table, Numero
    DocumentoAuxiliar,    // the table, DocumentoAuxiliar
    DocumentoAuxiliarMin, // the table, documentoauxiliar
    // danfe holds both this kind and the next; Tomado tells them apart by an extra condition.
    DanfeNfe,
    DanfeNfce,
    Mdfe,                 // danfemdfe, Empresa and nf
    Cte,                  // danfecte, Empresa and nf
    Concluid,             // concluid.Numero, else atendcli.Numero
};

// Which table argument a rule is for.
enum class Tabela { Qualquer, Pesquisa, Concluid, OutraQueConcluid, Producao, OutraQueProducao };

// One row drives the whole path of a kind: which column is incremented, how the text is built and
// where a clash is looked for. The rows below are filled by position, so a field added or moved
// here must be added or moved in each of them and in the Regra built by AchaRegra.
struct Regra {
    const char* tipo;
    Tabela tabela;
    // Incremented in contador when the numbers are not kept per company; colunaEmpresa is its
    // counterpart in empresa. Both names go straight into the SQL text, so they must be real
    // column names.
    const char* colunaContador;
    const char* colunaEmpresa;
    const char* prefixo;     // nullptr: the kind and "-"
    int digitos;
    // Width when the value came from the company's row. It can differ from digitos: for MDFE, 123
    // becomes "00000123" from contador and "000123" from empresa.
    int digitosEmpresa;
    bool ano;                // "/" + yy at the end
    qint64 limiteContador;   // counters of contador: above it (after adding) back to 1; 0 none
    qint64 limiteEmpresa;    // company counters: above it (before adding) back to 1; 0 none
    Verificacao verificacao;
};

// Wrap limits: the greatest values with eight, five and ten digits.
constexpr qint64 Oito9 = 99999999;
constexpr qint64 Cinco9 = 99999;
constexpr qint64 Dez9 = 9999999999LL;

// The kinds whose numbers differ from the common pattern.
const Regra Especiais[] = {
    {"", Tabela::Pesquisa, "pesquisa", "NumeroPesquisa", "PESQ-", 8, 8, true, 0, Oito9, Verificacao::Nunca},
    {"RPS", Tabela::Qualquer, "rps", "numerorps", "", 6, 6, false, 0, 0, Verificacao::EmpresaNumero},
    {"NFE", Tabela::Qualquer, "NumNotaFiscalEletronica", "NumNotaFiscalEletronica", "", 6, 6, false, 0, 0,
     Verificacao::DanfeNfe},
    {"NFCE", Tabela::Qualquer, "NumNotaFiscalConsumidorEletronica", "NumNotaFiscalConsumidorEletronica", "", 6, 6,
     false, 0, 0, Verificacao::DanfeNfce},
    {"NFES", Tabela::Qualquer, "NumNotaFiscalEletronicaServico", "NumNotaFiscalEletronicaServico", "", 6, 6, false, 0,
     0, Verificacao::EmpresaNumero},
    {"NFP", Tabela::Qualquer, "NumNotaFiscal", "NumNotaFiscal", "", 6, 6, false, 0, 0, Verificacao::EmpresaNumero},
    {"NFS", Tabela::Qualquer, "NumNotaFiscalServico", "NumNotaFiscalServico", "", 6, 6, false, 0, 0,
     Verificacao::EmpresaNumero},
    {"MDFE", Tabela::Qualquer, "NumMDFe", "NumMDFe", "", 8, 6, false, 0, 0, Verificacao::Mdfe},
    {"CTE", Tabela::Qualquer, "NumCTe", "NumCTe", "", 8, 6, false, 0, 0, Verificacao::Cte},
    {"PV", Tabela::Qualquer, "Prevenda", "numeroprevenda", "PV", 10, 10, false, 0, Dez9, Verificacao::EmpresaNumero},
    {"DAV", Tabela::Qualquer, "dav", "numerodav", "DAV", 10, 10, false, 0, Dez9, Verificacao::EmpresaNumero},
    {"RTA", Tabela::Qualquer, "RateioAutomatico", "numerorateioautomatico", "RTA-", 5, 5, true, Cinco9, Cinco9,
     Verificacao::Nunca},
    {"DOC", Tabela::Qualquer, "doc", "numerodoc", "DOC-", 5, 5, true, Cinco9, Cinco9, Verificacao::DocumentoAuxiliar},
    {"CO", Tabela::Qualquer, "cobranca", "numeroCobranca", "-", 8, 8, false, Oito9, Oito9, Verificacao::Nunca},
    {"DC", Tabela::Qualquer, "NumDocumento", "numeronumdocumento", nullptr, 8, 8, true, Oito9, 0, Verificacao::Nunca},
    {"RT", Tabela::Qualquer, "Rateio", "numerorateio", nullptr, 8, 8, true, Oito9, Oito9,
     Verificacao::DocumentoAuxiliarMin},
    {"DT", Tabela::Qualquer, "Distribuir", "numerodistribuir", nullptr, 8, 8, true, Oito9, Oito9,
     Verificacao::DocumentoAuxiliarMin},
    {"PR", Tabela::Qualquer, "projeto", "numeroprojeto", nullptr, 8, 8, true, Oito9, Oito9, Verificacao::Numero},
    {"SP", Tabela::Qualquer, "Varnel", "numerovarnel", nullptr, 8, 8, true, Oito9, Oito9, Verificacao::Numero},
    {"PX", Tabela::Qualquer, "Parlex", "numeroparlex", nullptr, 8, 8, true, Oito9, Oito9, Verificacao::EmpresaNumero},
    {"AT", Tabela::OutraQueConcluid, "Atendimento", "numeroatendimento", nullptr, 8, 8, true, Oito9, Oito9,
     Verificacao::Numero},
    {"AT", Tabela::Concluid, "Ventro", "numeroventro", nullptr, 8, 8, true, Oito9, Oito9, Verificacao::Concluid},
    {"OR", Tabela::OutraQueProducao, "Orcamento", "numeroorcamento", nullptr, 8, 8, true, Oito9, Oito9,
     Verificacao::EmpresaNumero},
    {"OR", Tabela::Producao, "ProducaoOrcamento", "numeroproducaoorcamento", nullptr, 8, 8, true, Oito9, Oito9,
     Verificacao::EmpresaNumero},
    {"OC", Tabela::OutraQueProducao, "orcamentocancelado", "numeroorcamentocancelado", nullptr, 8, 8, true, Oito9,
     Oito9, Verificacao::EmpresaNumero},
    {"OC", Tabela::Producao, "ProducaoOrcamentoCancelado", "numeroproducaoorcamentocancelado", nullptr, 8, 8, true,
     Oito9, Oito9, Verificacao::EmpresaNumero},
    {"RS", Tabela::Qualquer, "Reserva", "numeroreserva", nullptr, 8, 8, true, Oito9, Oito9,
     Verificacao::EmpresaNumero},
    {"RC", Tabela::Qualquer, "reservacancelada", "numeroreservacancelada", nullptr, 8, 8, true, Oito9, Oito9,
     Verificacao::EmpresaNumero},
};

// The kinds of the common pattern: kind-8 digits/yy, taken by Empresa and Numero.
const char* const Comuns[][3] = {
    {"VN", "Venda", "numerovenda"},
    {"CP", "Compra", "numerocompra"},
    {"CC", "CompraConsignada", "numeroCompraConsignada"},
    {"VC", "VendaConsignada", "numerovendaconsignada"},
    {"CD", "DevolucaoConsignacao", "numeroDevolucaoConsignacao"},
    {"CV", "VendaCancelada", "numerovendacancelada"},
    {"DV", "DevolucaoCliente", "numeroDevolucaoCliente"},
    {"DF", "DevolucaoFornecedor", "numeroDevolucaoFornecedor"},
    {"PF", "PedidoFornecedor", "numeroPedidoFornecedor"},
    {"PD", "pedido", "numeropedido"},
    {"PP", "PrePedido", "numeroPrePedido"},
    {"EI", "EntradaInterna", "numeroEntradaInterna"},
    {"SI", "SaidaInterna", "numeroSaidaInterna"},
    {"EX", "Expedicao", "numeroexpedicao"},
    {"GE", "gradeentrada", "numerogradeentrada"},
    {"GS", "gradesaida", "numerogradesaida"},
    {"LO", "Locacao", "numerolocacao"},
    {"PE", "Perda", "numeroPerda"},
    {"FR", "Frete", "numerofrete"},
    {"TR", "Transporte", "numerotransporte"},
    {"US", "Consumo", "numeroconsumo"},
    {"TE", "teste", "numeroteste"},
    {"BE", "bens", "numerobens"},
    {"OS", "Os", "numeroordemservico"},
    {"OP", "Producao", "numeroproducao"},
};

// The concluid tests ignore case while the pesquisa and Producao tests are exact, so "producao"
// counts as a table other than Producao. The two opposite pairs cover every table name between
// them, so an AT, OR or OC request fits exactly one of its two rows.
bool TabelaCombina(Tabela t, const QString& tabela) {
    switch (t) {
    case Tabela::Qualquer: return true;
    case Tabela::Pesquisa: return tabela == QLatin1String("pesquisa");
    case Tabela::Concluid: return tabela.toLower() == QLatin1String("concluid");
    case Tabela::OutraQueConcluid: return tabela.toLower() != QLatin1String("concluid");
    case Tabela::Producao: return tabela == QLatin1String("Producao");
    case Tabela::OutraQueProducao: return tabela != QLatin1String("Producao");
    }
    // Reached only with a value outside the enumerators.
    return false;
}

// The first fitting row wins and the special kinds are searched before the common ones. Kinds are
// compared exactly, case included. When nothing fits, regra keeps what the caller put in it.
bool AchaRegra(const QString& tipo, const QString& tabela, Regra& regra) {
    for (const Regra& r : Especiais) {
        if (tipo == QLatin1String(r.tipo) && TabelaCombina(r.tabela, tabela)) {
            regra = r;
            return true;
        }
    }
    for (const auto& c : Comuns) {
        if (tipo == QLatin1String(c[0])) {
            // Fills in what the common kinds share. "VN" gets Venda for contador and numerovenda
            // for empresa; the null prefix later becomes "VN-", followed by eight digits and the
            // year.
            regra = Regra{c[0], Tabela::Qualquer, c[1], c[2], nullptr, 8, 8, true, Oito9, Oito9,
                          Verificacao::EmpresaNumero};
            return true;
        }
    }
    return false;
}

// A caller's connection is used even before FormProceda exists; only the fallback needs the form,
// and asking for it too early throws instead of dereferencing null.
Conexao& ConexaoOuRede(Conexao* c) {
    if (c) return *c;
    if (!FormProceda) throw std::logic_error("FormProceda ainda não foi criado");
    return FormProceda->ZelvarRede;
}


// The first column of the first row as text; empty when nothing came back.
QString PrimeiroTexto(Conexao& c, const QString& sql) {
    // A failed query and an empty result look the same to the caller: both give empty text.
    Consulta q(&c);
    AbreSql(q, c, sql, true);
    if (!q.ativo() || q.vazio() || q.quantidadeCampos() == 0) return QString();
    return q.campo(0).comoTexto();
}

// A date in 2024 gives "24". The result is empty when DataHoje is not valid and the query brings
// nothing back, so the caller tests it before writing the year.
QString DoisDigitosAno(Conexao& c) {
    if (DataHoje.isValid()) return AnoQuatroDigitos(DataHoje).right(2);
    return PrimeiroTexto(c, QStringLiteral("select date_format(curdate(),'%Y')")).right(2);
}

// Takes the next value of the counter in one statement: the row lock of the
// UPDATE serialises the workstations, LAST_INSERT_ID(expr) hands the value
// to this session alone.  -1 when it could not be taken.
// `ano`, when given, is written to contador's anoatual by the same statement.
qint64 TomaValor(Conexao& c, const Regra& regra, bool porEmpresa, const QString& empresa, const QString& ano) {
    QString sql;
    if (porEmpresa) {
        const QString col = QLatin1String(regra.colunaEmpresa);
        // A counter that is still NULL counts as 0, so the first number taken is 1.
        const QString v = QStringLiteral("COALESCE(") + col + QStringLiteral(",0)");
        const QString proximo = regra.limiteEmpresa > 0
                                    ? QStringLiteral("IF(") + v + QStringLiteral(">") + QString::number(regra.limiteEmpresa) +
                                          QStringLiteral(",1,") + v + QStringLiteral("+1)")
                                    : v + QStringLiteral("+1");
        // GREATEST keeps the value at 1 or more even if the stored counter is negative: -5 would
        // go to -4 and is raised to 1. This also leaves -1 free as the failure result.
        sql = QStringLiteral("update empresa set ") + col + QStringLiteral("=LAST_INSERT_ID(GREATEST(") + proximo +
              QStringLiteral(",1)) where descricao=") + Aspas(empresa);
    } else {
        const QString col = QLatin1String(regra.colunaContador);
        // The sum is made before the limit test. With a limit of 99999999, a stored 99999998 gives
        // 99999999, and a stored 99999999 gives 100000000, which is over the limit and becomes 1.
        const QString n = QStringLiteral("(COALESCE(") + col + QStringLiteral(",0)+1)");
        const QString proximo = regra.limiteContador > 0
                                    ? QStringLiteral("IF(") + n + QStringLiteral(">") + QString::number(regra.limiteContador) +
                                          QStringLiteral(",1,") + n + QStringLiteral(")")
                                    : n;
        sql = QStringLiteral("update contador set ") + col + QStringLiteral("=LAST_INSERT_ID(GREATEST(") + proximo +
              QStringLiteral(",1))");
        // The year goes into the same UPDATE, so contador needs no second statement for it.
        if (!ano.isEmpty()) sql += QStringLiteral(",anoatual=") + Aspas(ano);
    }
    if (!ExecutaSqlSemReplicacao(sql, &c, false, true)) return -1;
    // No row: contador is empty, or the company has no row of its own.
    if (c.linhasAfetadas() == 0) return -1;
    // Read straight after the UPDATE and before the journal call below, because a later statement
    // on this connection could change the last insert id.
    const qint64 n = qint64(c.ultimoIdInserido());
    // Only company counters are journalled here, as a plain assignment. If 123 was taken for a
    // sale, the row carries numerovenda=123, so applying it twice still leaves 123.
    if (porEmpresa && ReplicacaoAtiva == QLatin1String("1")) {
        // The peers receive the value itself, not the increment.  Outside a
        // unit the number is taken and stands (a missing journal row is
        // logged); inside one the unit must not commit without it.
        if (!RegistraSincronia(c, QStringLiteral("sql"), QStringLiteral("empresa"), QString(),
                               QStringLiteral("update empresa set ") + QLatin1String(regra.colunaEmpresa) + u'=' +
                                   QString::number(n) + QStringLiteral(" where descricao=") + Aspas(empresa),
                               QString()) &&
            c.profundidadeTransacao() > 0)
            return -1;
    }
    return n;
}

// chaves and valores are matched by position, so both lists must have the same length and order.
// coluna is only the column read; the answer is what AbreTabela returns.
bool Existe(Conexao& c, const QString& tabela, const QString& coluna, const QStringList& chaves,
            const QStringList& valores, const QString& condicao = QString()) {
    Consulta q(&c);
    return AbreTabela(q, c, tabela, coluna, chaves, valores, condicao);
}

// numero is the finished text, with prefix and year where the rule has them. "VN-00000123/23"
// therefore does not block "VN-00000123/24", and a counter may start again in a new year. The
// danfe, danfemdfe, danfecte and concluid rules look in fixed tables and ignore the table
// argument.
bool Tomado(Conexao& c, const Regra& regra, const QString& empresa, const QString& tabela0, const QString& numero) {
    const QString tabela = tabela0.toLower();
    // A company name may hold ";": each value goes whole.
    const QStringList ev{empresa, numero};
    const QStringList empresaNumero{QStringLiteral("Empresa"), QStringLiteral("Numero")};
    const QStringList empresaNf{QStringLiteral("Empresa"), QStringLiteral("nf")};
    const QStringList so{numero};
    switch (regra.verificacao) {
    case Verificacao::Nunca: return false;
    case Verificacao::EmpresaNumero: return Existe(c, tabela, QStringLiteral("Numero"), empresaNumero, ev);
    case Verificacao::Numero:
        return Existe(c, tabela, QStringLiteral("Numero"), {QStringLiteral("Numero")}, so);
    case Verificacao::DocumentoAuxiliar:
        return Existe(c, tabela, QStringLiteral("DocumentoAuxiliar"), {QStringLiteral("DocumentoAuxiliar")}, so);
    case Verificacao::DocumentoAuxiliarMin:
        return Existe(c, tabela, QStringLiteral("documentoauxiliar"), {QStringLiteral("documentoauxiliar")}, so);
    case Verificacao::DanfeNfe:
    case Verificacao::DanfeNfce: {
        // Both kinds share the table danfe, so tiponfcnfe and the two digits of danfe from
        // position 21 separate them: the same number may exist once as NFE and once as NFC. Rows
        // whose danfe is still null count as taken on tiponfcnfe alone.
        const bool nfe = regra.verificacao == Verificacao::DanfeNfe;
        const QString condicao =
            nfe ? QStringLiteral("((danfe is null) or (SUBSTRING(danfe, 21, 2)='55')) and tiponfcnfe='NFE'")
                : QStringLiteral("((danfe is null) or (SUBSTRING(danfe, 21, 2)='65')) and tiponfcnfe='NFC'");
        // notafiscal is compared with two more leading zeros than the number handed out: 123 is
        // given as "000123" and looked up as "00000123".
        const QString nota = QStringLiteral("00") + numero;
        // With counters per company two companies can hold the same note number, so the company
        // joins the key. With one shared counter a note of any company blocks the number.
        if (NumeracaoMultiEmpresa)
            return Existe(c, QStringLiteral("danfe"), QStringLiteral("notafiscal"),
                          {QStringLiteral("Empresa"), QStringLiteral("notafiscal")}, {empresa, nota}, condicao);
        return Existe(c, QStringLiteral("danfe"), QStringLiteral("notafiscal"), {QStringLiteral("notafiscal")}, {nota},
                      condicao);
    }
    case Verificacao::Mdfe: return Existe(c, QStringLiteral("danfemdfe"), QStringLiteral("nf"), empresaNf, ev);
    case Verificacao::Cte: return Existe(c, QStringLiteral("danfecte"), QStringLiteral("nf"), empresaNf, ev);
    // atendcli is queried only when concluid has no such number. Checking both keeps an AT number
    // unique across the two tables, although they take their values from different counters.
    case Verificacao::Concluid:
        return Existe(c, QStringLiteral("concluid"), QStringLiteral("Numero"), {QStringLiteral("Numero")}, so) ||
               Existe(c, QStringLiteral("atendcli"), QStringLiteral("Numero"), {QStringLiteral("Numero")}, so);
    }
    return false;
}

// An empty prefix and a null one differ: "" puts nothing before the digits, null puts the kind and
// a dash. Value 42 with year 24 gives "RTA-00042/24" for RTA and "VN-00000042/24" for VN, while
// 123 gives "000123" for NFE.
QString TextoNumero(const Regra& regra, qint64 n, bool porEmpresa, const QString& yy) {
    const QString prefixo = regra.prefixo ? QString::fromLatin1(regra.prefixo) : QLatin1String(regra.tipo) + u'-';
    QString texto = prefixo + ZerosEsquerda(n, porEmpresa ? regra.digitosEmpresa : regra.digitos);
    if (regra.ano) texto += u'/' + yy;
    return texto;
}

// The log entry is written before the message is shown, so it does not wait for the user's answer.
void AvisaFalha(const QString& tipo, const QString& detalhe) {
    RegistraLog(QStringLiteral("Contador"), QStringLiteral("Tipo=") + tipo + QStringLiteral("  ") + detalhe);
    Mensagem(UsuarioLogado + QStringLiteral(", não foi possível obter o próximo número do documento [") + tipo +
                 QStringLiteral("]. ") + detalhe,
             QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
}

}  // namespace

// The steps run in a fixed order: rule, connection, year, then the loop of taking and checking. An
// empty result means failure, so callers must test it before saving a document.
QString ProximoNumero(const QString& empresa, const QString& tipo, const QString& tabela, Conexao* conexao) {
    Conexao& c = ConexaoOuRede(conexao);
    // Cleared before anything can fail, so after a failed call UltimoNumero is empty and does not
    // still hold the previous document's number.
    UltimoNumero.clear();
    Regra regra{};
    if (!AchaRegra(tipo, tabela, regra)) {
        RegistraLog(QStringLiteral("Contador"),
                    QStringLiteral("Tipo de documento desconhecido: Tipo=") + tipo + QStringLiteral("  Tabela=") + tabela);
        return QString();
    }
    ConectaSeNecessario(c);

    const QString yy = DoisDigitosAno(c);
    // Without a company name there is no row of empresa to update, so the number comes from
    // contador even with the option on; the loop logs each value taken that way.
    const bool porEmpresa = NumeracaoMultiEmpresa && !empresa.isEmpty();
    // Only a record of the year in use: the numbers take their year from the
    // server's date, and the next number writes it again (logged when it fails).
    // A number taken from contador writes it in the same statement.
    QString anoNoContador;
    // The year can ride along with the number only when the UPDATE goes to contador itself. A
    // company counter updates empresa, so its year needs the separate statement below.
    if (!porEmpresa && !yy.isEmpty() && ExisteCampo(c, QStringLiteral("contador"), QStringLiteral("anoatual"))) {
        anoNoContador = yy;
    } else {
        const QString anoAtual = PrimeiroTexto(c, QStringLiteral("select anoatual from contador"));
        // Written only when it changed, and never with an unknown year, which would blank the
        // stored one.
        if (!yy.isEmpty() && anoAtual != yy)
            (void)ExecutaSqlSemReplicacao(QStringLiteral("update contador set anoatual=") + Aspas(yy), &c, false, true);
    }

    // Each pass uses up a counter value, and skipped values are not given back. With the counter
    // at 122 and 123 and 124 already saved, the third pass returns the number for 125 and the
    // counter stays at 125.
    for (int passagem = 0; passagem < LimitePassagensContador; ++passagem) {
        // The year is sent on the first pass only; later passes need just the next value.
        const qint64 n = TomaValor(c, regra, porEmpresa, empresa, passagem == 0 ? anoNoContador : QString());
        // A counter that cannot be taken is not tried again: the next pass would meet the same
        // missing row or failing statement.
        if (n < 0) {
            AvisaFalha(tipo, porEmpresa ? QStringLiteral("Verifique o cadastro da empresa [") + empresa +
                                              QStringLiteral("].")
                                        : QStringLiteral("Verifique a tabela de contadores."));
            return QString();
        }
        if (NumeracaoMultiEmpresa && empresa.isEmpty())
            RegistraLog(QStringLiteral("Contador Multi Empresa"),
                        QStringLiteral("Tipo=") + tipo + QStringLiteral("  Valor=") + QString::number(n));
        const QString texto = TextoNumero(regra, n, porEmpresa, yy);
        // UltimoNumero is set only here, once the number is known to be free.
        if (!Tomado(c, regra, empresa, tabela, texto)) {
            UltimoNumero = texto;
            return texto;
        }
    }
    // The counter has moved on by the whole limit at this point, so a further call continues after
    // the values already tried instead of repeating them.
    AvisaFalha(tipo, QStringLiteral("Os últimos ") + QString::number(LimitePassagensContador) +
                         QStringLiteral(" números já estão em uso; ajuste o contador."));
    return QString();
}

// Nothing is reserved: two calls before a save give the same code, and the caller must be ready
// for the second save to clash.
QString ProximoCodigo(const QString& tabela, Conexao* conexao) {
    Conexao& c = ConexaoOuRede(conexao);
    ConectaSeNecessario(c);
    if (tabela == QLatin1String("cliente")) {
        // The cast compares codes as numbers; as text, "9" would rank above "10". A highest code
        // of 0000000041 gives "0000000042".
        const qint64 maior =
            TextoParaInteiro(PrimeiroTexto(c, QStringLiteral("select max(CAST(CODIGO AS UNSIGNED)) as codigo from cliente")));
        return ZerosEsquerda(maior + 1, 10);
    }
    if (tabela == QLatin1String("pet")) {
        const qint64 maior = TextoParaInteiro(
            PrimeiroTexto(c, QStringLiteral("select max(CAST(CODIGO AS UNSIGNED)) as codigo from petanimal")));
        // The kind is called pet but its codes live in petanimal, and they are returned without
        // leading zeros.
        return QString::number(maior + 1);
    }
    return QString();
}

qint64 ProximoCodigoParticipante(Conexao* conexao) {
    Conexao& c = ConexaoOuRede(conexao);
    ConectaSeNecessario(c);
    // This maximum follows the column's own order, while the query below compares as numbers. The
    // greater of the two is used.
    const qint64 fornecedor = UltimoValorCampo(QStringLiteral("fornec"), QStringLiteral("rede"),
                                               QStringLiteral("codigoparticipante"), QString(), &c);
    // Computed in one query: no shared work table for two workstations to
    // drop under each other.
    const qint64 ambos = TextoParaInteiro(PrimeiroTexto(
        c, QStringLiteral("select greatest(coalesce((select max(CAST(codigoparticipante AS UNSIGNED)) from cliente),0),"
                          "coalesce((select max(CAST(codigoparticipante AS UNSIGNED)) from fornec),0)) as cod")));
    // With 120 as the highest among customers and 95 among suppliers the result is 121. The inner
    // coalesce calls matter because GREATEST gives NULL as soon as one argument is NULL, so one
    // empty table would hide the other's maximum.
    return MaiorValor(ambos, fornecedor) + 1;
}

// A result of 0 means no code could be given. Otherwise, if 7 is proposed and no row has it, 7
// comes back; if it is in use and the highest is 40, 41 comes back.
qint64 CodigoLivre(const QString& tabela, const QString& tipoBanco, const QString& coluna,
                   const QString& codigoProposto, Conexao* conexao) {
    if (tipoBanco.toLower() != QLatin1String("rede")) return 0;
    // Table and column names cannot be quoted as values, so they are checked before being joined
    // into the SQL; the proposed code goes through Aspas.
    if (!IdentificadorSqlValido(tabela) || !IdentificadorSqlValido(coluna)) return 0;
    Conexao& c = ConexaoOuRede(conexao);
    ConectaSeNecessario(c);
    {
        Consulta q(&c);
        AbreSql(q, c,
                QStringLiteral("select recno from ") + tabela + QStringLiteral(" where ") + coluna + u'=' +
                    Aspas(codigoProposto),
                true);
        // Only a query that opened and found no row proves the code free. A query that failed
        // falls through to the highest value.
        if (q.ativo() && q.vazio()) return TextoParaInteiro(codigoProposto);
    }
    const QString maior = PrimeiroTexto(c, QStringLiteral("select ") + coluna + QStringLiteral(" from ") + tabela +
                                               QStringLiteral(" order by ") + coluna + QStringLiteral(" desc limit 0,1"));
    // No highest value can be read, so no code is made up.
    if (maior.isEmpty()) return 0;
    return TextoParaInteiro(maior) + 1;
}

// grava must save through the same connection, since its failure is read from c.erro() right after
// the call. It may be called several times with different codes, so a failed attempt must leave
// nothing behind that disturbs the next.
qint64 GravaComCodigoLivre(const QString& tabela, const QString& coluna, const QString& codigoProposto,
                           const std::function<bool(qint64)>& grava, Conexao* conexao, int tentativas) {
    Conexao& c = ConexaoOuRede(conexao);
    QString proposto = codigoProposto;
    for (int i = 0; i < tentativas; ++i) {
        const qint64 codigo = CodigoLivre(tabela, QStringLiteral("rede"), coluna, proposto, &c);
        if (codigo <= 0) return 0;
        if (grava(codigo)) return codigo;
        // Only a duplicate key is worth another attempt; other errors would fail the same way with
        // a new code.
        if (c.erro().classe != ClasseErroBanco::ChaveDuplicada) return 0;
        // Someone saved this code first: the next free one is beyond it.
        proposto = QString::number(codigo + 1);
    }
    return 0;
}

// The kinds "tmp" and "local" replace any connection passed in and need FormProceda to exist
// already. For other kinds the caller's connection is kept, or the shared one used when it is
// null.
qint64 UltimoValorCampo(const QString& tabela, const QString& tipoBanco, const QString& coluna0,
                        const QString& condicao, Conexao* conexao) {
    const QString tipo = tipoBanco.toLower();
    Conexao* c = conexao;
    if (tipo == QLatin1String("tmp"))
        c = &FormProceda->Tmp;
    else if (tipo == QLatin1String("local"))
        c = &FormProceda->ZelvarLocal;
    Conexao& con = ConexaoOuRede(c);
    ConectaSeNecessario(con);
    // The column, table and condition enter the SQL as written, so the caller must quote any value
    // inside condicao.
    const QString coluna = ValorPadrao(coluna0.trimmed(), QStringLiteral("recno"));
    const QString valor =
        PrimeiroTexto(con, QStringLiteral("select ") + coluna + QStringLiteral(" from ") + tabela + u' ' + condicao +
                               QStringLiteral(" order by ") + coluna + QStringLiteral(" desc limit 0,1"));
    return TextoParaInteiro(valor);
}
