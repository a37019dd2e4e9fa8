/*
 * Answers the questions a sale or fiscal movement raises: how an item's tax code behaves for ICMS,
 * which interstate rate applies, whether the profit is high enough, and who may release an
 * exception. The tax functions work on text alone, mostly through LeSituacao, and touch no
 * database. The others read through the connections of FormProceda and return early when it is
 * null. In the profit path, VerificaLucroVenda compares LucroVenda with LucroMinimoVenda and asks
 * LiberacaoSupervisor when the figure is too low; that request goes to an installed hook.
 * ConfereLiberacao checks a person's password and right, using CodigoSenhaRemota for people who
 * have a formula.
 */
#include "common/VerificacoesNegocio.h"

#include "core/AvaliaExpressao.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Mensagem.h"
#include "core/RegistroLog.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/RotinasTexto.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/CoresPadrao.h"

#include <QGuiApplication>
#include <QHash>
#include <QCursor>
#include <QLocale>
#include <QRandomGenerator>
#include <QStringList>

#include <array>

namespace {

const std::array<const char*, 10> CsosnConhecidos = {"101", "102", "103", "201", "202",
                                                     "203", "300", "400", "500", "900"};
// "SN" is accepted here so that LeSituacao keeps it instead of turning it into "00"; none of the
// tax tests below list it, so they all answer false for it.
const std::array<const char*, 15> CstConhecidos = {"00", "10", "20", "30", "40", "41", "50", "51",
                                                   "60", "70", "80", "81", "90", "91", "SN"};

// The comparison is exact and case-sensitive, so callers pass text already trimmed and
// upper-cased. The template parameter lets one function serve both tables, whose lengths differ.
template <size_t N>
bool Conhecido(const std::array<const char*, N>& lista, const QString& valor) {
    for (const char* v : lista)
        if (valor == QLatin1String(v))
            return true;
    return false;
}

// The code an item's tax situation carries: {is CSOSN, code}.  An unknown
// CSOSN gives an empty code; an unknown CST gives "00".
struct CodigoTributario {
    bool csosn = false;
    QString codigo;
};

// Length decides the kind: four characters or more are read as origin plus CSOSN, fewer as CST
// with or without the origin digit. "0102" gives {true, "102"}, "060" gives {false, "60"}, and an
// empty text gives {false, "00"}.
CodigoTributario LeSituacao(const QString& situacao) {
    const QString texto = situacao.trimmed().toUpper();
    if (texto.size() >= 4) {
        const QString c = texto.right(3);
        // The empty code matches no list passed to Em, so an unknown CSOSN answers false to every
        // test built on this function.
        return {true, Conhecido(CsosnConhecidos, c) ? c : QString()};
    }
    const QString c = texto.size() >= 2 ? texto.right(2) : texto;
    // Because the fallback is "00", a blank or unknown CST behaves as "00" in the callers:
    // CstDestacaIcms answers true for it, CstComSubstituicao false.
    return {false, Conhecido(CstConhecidos, c) ? c : QStringLiteral("00")};
}

bool Em(const QString& codigo, std::initializer_list<const char*> valores) {
    for (const char* v : valores)
        if (codigo == QLatin1String(v))
            return true;
    return false;
}

// Dereferences FormProceda without a test, so each function that reaches it has to check the
// pointer first.
Conexao& Rede() { return FormProceda->ZelvarRede; }

// Brazilian number text with thousands points, whatever the system locale.
QString NumeroBr(double valor, int casas) {
    // With two decimals, 1234.5 becomes "1.234,50".
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor, 'f', casas);
}

// The first column of the first row as a number; 0 when there is none.
double RealSql(const QString& sql) {
    // A query that fails also gives 0, so callers can't tell it from a stored zero and must treat
    // 0 as "not configured" or "no minimum".
    Consulta q;
    if (!AbreSql(q, Rede(), sql) || !q.ativo() || q.vazio() || q.quantidadeCampos() == 0)
        return 0.0;
    return q.campo(0).comoReal();
}

// Shows the wait cursor for as long as the object lives; the destructor puts the former one back
// on every way out of the scope, early returns included.
class CursorOcupado {
public:
    CursorOcupado() {
        // Only a QGuiApplication has a cursor to override. Without one, ativo_ stays false and the
        // destructor leaves Qt's cursor stack alone.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor), ativo_ = true;
    }
    ~CursorOcupado() {
        if (ativo_)
            QGuiApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor twice for a single override, popping one that belongs to
    // someone else.
    CursorOcupado(const CursorOcupado&) = delete;
    CursorOcupado& operator=(const CursorOcupado&) = delete;

private:
    bool ativo_ = false;
};

}  // namespace

// ---- tax situation ------------------------------------------------------------------

bool CstDestacaIcms(const QString& situacao) {
    const CodigoTributario c = LeSituacao(situacao);
    if (c.csosn)
        return Em(c.codigo, {"101", "201", "202", "900"});
    return Em(c.codigo, {"00", "10", "20", "40", "41", "50", "51", "70", "90"});
}

bool CstComSubstituicao(const QString& situacao) {
    const CodigoTributario c = LeSituacao(situacao);
    if (c.csosn)
        return Em(c.codigo, {"201", "202", "203", "900"});
    return Em(c.codigo, {"10", "30", "70", "90"});
}

// Reads the text itself instead of calling LeSituacao, because here a blank or unknown code must
// not fall back to "00" and count as charging ICMS. "000" answers true, while "" and "0" answer
// false.
bool CstCobraIcmsProprio(const QString& situacao) {
    const QString texto = situacao.trimmed().toUpper();
    if (texto.size() >= 4) return Em(texto.right(3), {"101", "201"});
    return texto.size() >= 2 && Em(texto.right(2), {"00", "10", "20", "70"});
}

// The same question has one code in each table: 500 for CSOSN and 60 for CST.
bool CstSubstituicaoRetida(const QString& situacao) {
    const CodigoTributario c = LeSituacao(situacao);
    return c.csosn ? c.codigo == QLatin1String("500") : c.codigo == QLatin1String("60");
}

// ---- ICMS between states --------------------------------------------------------------------

int OrigemMercadoria(const QString& situacao) {
    // Three characters are the least that can hold an origin digit before a CST. "160" gives 1,
    // while "60" has no origin and gives 0. The digit isn't checked against a range.
    const QString texto = situacao.trimmed();
    if (texto.size() < 3 || !texto.at(0).isDigit()) return 0;
    return texto.at(0).digitValue();
}

namespace {
enum class Regiao { Nenhuma, Norte, Nordeste, CentroOeste, Sudeste, Sul };
Regiao RegiaoDoEstado(const QString& uf) {
    // Built once, on the first call, and only read afterwards. A state missing from the table, or
    // a blank one, gives Nenhuma, which AliquotaInterestadual turns into a rate of 0.
    static const QHash<QString, Regiao> regioes = [] {
        QHash<QString, Regiao> r;
        const auto poe = [&](Regiao g, std::initializer_list<const char*> ufs) {
            for (const char* u : ufs) r.insert(QLatin1String(u), g);
        };
        poe(Regiao::Norte, {"AC", "AM", "AP", "PA", "RO", "RR", "TO"});
        // Fernando de Noronha belongs to Pernambuco.
        poe(Regiao::Nordeste, {"AL", "BA", "CE", "MA", "PB", "PE", "PI", "RN", "SE", "FN"});
        poe(Regiao::CentroOeste, {"DF", "GO", "MS", "MT"});
        poe(Regiao::Sudeste, {"ES", "MG", "RJ", "SP"});
        poe(Regiao::Sul, {"PR", "RS", "SC"});
        return r;
    }();
    return regioes.value(uf.trimmed().toUpper(), Regiao::Nenhuma);
}
}  // namespace

// Returns a percentage, and 0 when no interstate rate applies. With origin 0, SP to BA gives 7, BA
// to SP gives 12 and SP to RJ gives 12; with origin 1, SP to BA gives 4.
double AliquotaInterestadual(const QString& origem, const QString& destino, int origemMercadoria) {
    const QString de = origem.trimmed().toUpper(), para = destino.trimmed().toUpper();
    const Regiao a = RegiaoDoEstado(de), b = RegiaoDoEstado(para);
    // FN is compared as PE, so a movement between the two counts as internal and gives 0.
    const auto pe = [](const QString& uf) { return uf == u"FN" ? QStringLiteral("PE") : uf; };
    if (a == Regiao::Nenhuma || b == Regiao::Nenhuma || pe(de) == pe(para)) return 0;
    // Tested before the regions, so these origins give 4 between any two different known states.
    if (origemMercadoria == 1 || origemMercadoria == 2 || origemMercadoria == 3 || origemMercadoria == 8) return 4;
    // ES sits in the Sudeste table but is treated with the less developed group on both sides: SP
    // to ES gives 7, and ES to BA gives 12.
    const bool sulSudeste = (a == Regiao::Sul || a == Regiao::Sudeste) && de != u"ES";
    const bool menosDesenvolvido = b == Regiao::Norte || b == Regiao::Nordeste || b == Regiao::CentroOeste || para == u"ES";
    return sulSudeste && menosDesenvolvido ? 7 : 12;
}

// For these prefixes the goods travel from the partner to the company, which reverses origin and
// destination in AliquotaInterestadualDoMovimento.
bool OperacaoVemDoParceiro(const QString& prefixo) {
    static const QStringList doParceiro = {QStringLiteral("CP"), QStringLiteral("CC"), QStringLiteral("EI"),
                                           QStringLiteral("PF"), QStringLiteral("DF")};
    return doParceiro.contains(prefixo.trimmed().toUpper());
}

// Direction matters because the rate isn't symmetric. With the company in BA, the partner in SP
// and goods of origin 0, prefix "CP" is computed as SP to BA and gives 7; a prefix outside the
// list is computed as BA to SP and gives 12.
double AliquotaInterestadualDoMovimento(const QString& prefixo, const QString& ufEmpresa, const QString& ufParceiro,
                                        int origemMercadoria) {
    return OperacaoVemDoParceiro(prefixo) ? AliquotaInterestadual(ufParceiro, ufEmpresa, origemMercadoria)
                                          : AliquotaInterestadual(ufEmpresa, ufParceiro, origemMercadoria);
}

// A state registration without digits, such as "ISENTO", settles the answer as false. With digits,
// the answer is false only when the mark is "F" or blank and a CPF is filled in; a blank mark
// without CPF still counts as a contributor.
bool ContribuinteIcms(const QString& marcaContribuinte, const QString& cpf, const QString& inscricaoEstadual) {
    if (SoNumeros(inscricaoEstadual).trimmed().isEmpty()) return false;
    const QString marca = marcaContribuinte.trimmed().toUpper();
    const bool naoMarcado = marca == u"F" || marca.isEmpty();
    return !(naoMarcado && !SoNumeros(cpf).trimmed().isEmpty());
}

// ---- margins and profit --------------------------------------------------------------------

void VerificaMargemGrupo(const QString& codigo, const QString& empresa, double precoUnitario) {
    // Only warns: a missing product, group, cost or group margin ends the check silently, and the
    // caller gets no result either way.
    if (!FormProceda)
        return;
    Consulta produto(&Rede());
    if (!AbreSql(produto, Rede(),
                 QStringLiteral("select grupo,precocompra from estoque where Codigo=") + Aspas(codigo) +
                     QStringLiteral(" and Empresa=") + Aspas(empresa) + QStringLiteral(" limit 0,1")) ||
        !produto.ativo() || produto.vazio())
        return;
    const QString grupo = produto.campo(u"grupo").comoTexto().trimmed();
    const double p = produto.campo(u"precocompra").comoReal();
    produto.fecha();
    if (grupo.isEmpty())
        return;
    const double g = RealSql(QStringLiteral("select margemlucro from grupo where descricao=") + Aspas(grupo) +
                             QStringLiteral(" limit 0,1"));
    // Written as negated comparisons so that a NaN is turned away along with zero and negatives;
    // the cost is the divisor below.
    if (!(g > 0.0) || !(p > 0.0))
        return;
    // The margin is measured over the purchase price, not the sale price: bought at 10 and sold at
    // 12 gives 20, which warns if the group asks for 25.
    const double margem = (precoUnitario - p) / p * 100.0;
    if (margem < g)
        Mensagem(UsuarioLogado +
                     QStringLiteral(", a margem de lucro desse produto está inferior a margem definida na tabela de grupo !!!"),
                 QStringLiteral("Atenção !!!"), QStringLiteral("OK"));
}

double LucroMinimoVenda() {
    // The hook comes before the FormProceda test, so an installed one answers even without a
    // connection.
    if (LucroMinimoVendaGancho)
        return LucroMinimoVendaGancho();
    if (!FormProceda)
        return 0.0;
    return RealSql(QStringLiteral("select lucrominimovenda from configgeral limit 0,1"));
}

// Gives the plain average of the lines' margins over cost, not weighted by value. A line of total
// 30, quantity 2 and cost 10 has unit price 15 and margin 50; with another line at 20 the result
// is 35. The number "itbalcao", in any case, selects the counter's table on the local connection
// instead of a stored sale.
double LucroVenda(const QString& numero, const QString& empresa) {
    if (!FormProceda)
        return 0.0;
    Consulta linhas;
    const bool balcao = numero.trimmed().compare(QStringLiteral("itbalcao"), Qt::CaseInsensitive) == 0;
    if (balcao)
        AbreSql(linhas, FormProceda->ZelvarLocal, QStringLiteral("select codigo,total,qtde from ") + TabelaItBalcao);
    else
        AbreSql(linhas, Rede(),
                QStringLiteral("select codigo,total,qtde from vendadet where Numero=") + Aspas(numero) +
                    QStringLiteral(" and Empresa=") + Aspas(empresa));
    double soma = 0.0;
    int contadas = 0;
    if (linhas.ativo()) {
        // The fields are taken once and read on each pass, so they follow the query's current row.
        // The query must stay open until the loop ends.
        const Campo codigo = linhas.campo(u"codigo");
        const Campo total = linhas.campo(u"total");
        const Campo qtde = linhas.campo(u"qtde");
        Consulta produto;
        for (linhas.primeiro(); !linhas.eof(); linhas.proximo()) {
            const double q = qtde.comoReal();
            // A line without quantity has no unit price to compare.
            if (q == 0.0)
                continue;
            if (!AbreSql(produto, Rede(),
                         QStringLiteral("select precocompra,grupo from estoque where Codigo=") +
                             Aspas(codigo.comoTexto()) + QStringLiteral(" and Empresa=") + Aspas(empresa) +
                             QStringLiteral(" limit 0,1")) ||
                !produto.ativo() || produto.vazio())
                continue;
            const double p = produto.campo(u"precocompra").comoReal();
            // Skipped lines enter neither the sum nor the count, so a product without a cost
            // doesn't pull the average towards zero.
            if (!(p > 0.0))
                continue;
            soma += (total.comoReal() / q - p) / p * 100.0;
            ++contadas;
        }
        produto.fecha();
    }
    linhas.fecha();
    // The divisor of 1 avoids dividing by zero; a sale with no countable line has a profit of 0.
    return soma / (contadas > 0 ? contadas : 1);
}

// A profit equal to the minimum passes without asking. Below it, the sale goes on only if
// LiberacaoSupervisor answers true; a refusal reaches AbortaSilenciosamente.
void VerificaLucroVenda(const QString& cliente, const QString& numero, const QString& empresa, long long corModulo) {
    const double lucro = LucroVenda(numero, empresa);
    if (lucro >= LucroMinimoVenda())
        return;
    const QString texto = QStringLiteral("Liberada Venda com lucro abaixo da configuração.") + QStringLiteral("\n") +
                          QStringLiteral("Cliente:") + cliente + QStringLiteral("\n") + QStringLiteral("Número:") +
                          numero + QStringLiteral(" Lucro de ") + NumeroBr(lucro, 2) + QStringLiteral("%");
    if (!LiberacaoSupervisor(QStringLiteral("Liberação de Venda Lucro Baixo"), QStringLiteral("liberavendalucroabaixo"),
                             texto, QString(), 0.0, corModulo))
        AbortaSilenciosamente();
}

// ---- customers and dining tables ---------------------------------------------------------------

QString ChecaDebito(const QString& cliente) {
    // The result is the warning text itself, and an empty one means there is nothing to report. A
    // single matching row is enough, hence the limit.
    if (!FormProceda)
        return {};
    CursorOcupado cursor;
    Consulta recebimentos;
    AbreSql(recebimentos, Rede(),
            QStringLiteral("select recno from recpag where Cliente=") + Aspas(cliente) +
                QStringLiteral(" and Tipo='8' limit 0,1"));
    const bool perdido = recebimentos.ativo() && !recebimentos.vazio();
    recebimentos.fecha();
    return perdido ? QStringLiteral("Cliente encontra-se com Vencimentos em Fundos Perdidos !!!") : QString();
}

// Rebuilds the state of the dining tables from the day's sales that have items and no payment
// record. False means that the sales could not be read or that at least one table was not written.
bool RecuperaMesas() {
    if (!FormProceda) return true;
    const QString hoje = DataSqlSemAspas(DataAtual.trimmed().isEmpty() ? DataServidor() : DataAtual);
    Consulta vendas;
    if (!AbreConsulta(vendas, Rede(),
                      QStringLiteral("select numero,placa,observacao from venda where data=") + Aspas(hoje), false))
        return false;
    const QString empresa = FormProceda->EmpresaPadrao;
    const Campo numero = vendas.campo(u"numero");
    const Campo placa = vendas.campo(u"placa");
    const Campo observacao = vendas.campo(u"observacao");
    Consulta aux;
    // A table whose state could not be put back (logged by the executor)
    // would show free with a sale open on it: the user is told which.
    QStringList naoRecuperadas;
    for (vendas.primeiro(); !vendas.eof(); vendas.proximo()) {
        const QString n = numero.comoTexto();
        AbreSql(aux, Rede(), QStringLiteral("select recno from vendadet where numero=") + Aspas(n) +
                                 QStringLiteral(" limit 0,1"));
        // A sale without item lines doesn't occupy a table.
        if (!aux.ativo() || aux.vazio())
            continue;
        // Payment is recognised by a document that begins with the first 13 characters of the sale
        // number, so whatever follows that prefix in the document doesn't matter.
        AbreSql(aux, Rede(), QStringLiteral("select recno from recpag where documento like ") +
                                 LikePrefixo(n.left(13)) + QStringLiteral(" limit 0,1"));
        if (aux.ativo() && !aux.vazio())
            continue;  // paid
        const QString mesa = SoNumeros(placa.comoTexto(), 3);
        // The search is case-sensitive: only "Saida" spelled exactly so gives "C".
        const QString situacao = observacao.comoTexto().contains(QLatin1String("Saida")) ? QStringLiteral("C")
                                                                                        : QStringLiteral("F");
        // The test, the update and the insert all speak of the table of the
        // company in use, so that a table of another company (or one without
        // company) is never taken for it and the state is never dropped.
        const QString condicao = QStringLiteral(" where mesa=") + Aspas(mesa) + QStringLiteral(" and empresa=") +
                                 Aspas(empresa);
        AbreSql(aux, Rede(), QStringLiteral("select recno from mesas") + condicao + QStringLiteral(" limit 0,1"));
        // Decides between update and insert, since an update on a table with no row would change
        // nothing and lose the state.
        const bool existe = aux.ativo() && !aux.vazio();
        aux.fecha();
        const bool gravou =
            existe ? ExecutaSqlSemReplicacao(QStringLiteral("update mesas set situacao=") + Aspas(situacao) +
                                                 QStringLiteral(",numerovenda=") + Aspas(n) + condicao,
                                             &Rede(), false, true)
                   : ExecutaSqlSemReplicacao(
                         QStringLiteral("insert into mesas (mesa,situacao,numerovenda,empresa,fumante)   VALUES (") +
                             Aspas(mesa) + u',' + Aspas(situacao) + u',' + Aspas(n) + u',' + Aspas(empresa) +
                             QStringLiteral(",'N')"),
                         &Rede(), false, true);
        // A failed write doesn't stop the loop, so the remaining tables are still recovered and
        // one message names all the failures.
        if (!gravou) naoRecuperadas << mesa;
    }
    if (!naoRecuperadas.isEmpty())
        Mensagem(UsuarioLogado + QStringLiteral(", a situação das mesas ") + naoRecuperadas.join(QStringLiteral(", ")) +
                     QStringLiteral(" não pôde ser recuperada; confira-as antes de usá-las."),
                 QStringLiteral("Atenção"));
    aux.fecha();
    vendas.fecha();
    return naoRecuperadas.isEmpty();
}

// ---- supervisor release ------------------------------------------------------------------------------

QStringList LiberadoresChave(const QString& chave) {
    // The key "supervisor" selects people by their user type; any other key selects those holding
    // it with status 'T' in vensenblob. Both branches use the same dismissal-date condition as
    // ConfereLiberacao, and the two must stay in step so that the names offered are ones it can
    // find.
    QStringList nomes;
    if (!FormProceda) return nomes;
    const QString k = chave.trimmed().toLower();
    Consulta q;
    if (k == u"supervisor") {
        AbreSql(q, Rede(),
                QStringLiteral("select apelido from vendedor where tipousuario='SUPERVISOR' and "
                               "(Demissao<'1867-10-01' or Demissao is null) order by apelido"));
    } else {
        AbreSql(q, Rede(),
                QStringLiteral("select v.apelido from vensenblob s join vendedor v on v.id_vendedor=s.id_vendedor "
                               "where s.nome=") +
                    Aspas(k) + QStringLiteral(" and s.status='T' and (v.demissao is null or v.demissao<'1867-10-01')"
                                              " order by v.apelido"));
    }
    if (q.ativo())
        for (q.primeiro(); !q.eof(); q.proximo()) {
            const QString n = q.campo(u"apelido").comoTexto().trimmed();
            // Blank nicknames are dropped and repeated ones listed once, keeping the query's
            // alphabetical order.
            if (!n.isEmpty() && !nomes.contains(n)) nomes << n;
        }
    q.fecha();
    return nomes;
}

QString NumeroRandomicoLiberacao() {
    // This starting value fails the test below, so the loop draws at least once.
    QString numero = QStringLiteral("00000");
    // Draws again until there are five digits and no zero: 4821 is too short and 10234 has a zero.
    // Zeros are excluded because CodigoSenhaRemota doesn't substitute them and would leave the
    // letter in the formula.
    while (numero.contains(u'0') || numero.size() < 5)
        numero = QString::number(QRandomGenerator::global()->bounded(99999));
    return numero;
}

// The letters A to E stand for the first to fifth digits of the number: formula "A+B*C" with
// "12345" becomes "1+2*3" before it is evaluated. An expression that can't be evaluated gives "0".
QString CodigoSenhaRemota(const QString& formula, const QString& numero) {
    QString transformado = formula;
    const QString letras = QStringLiteral("ABCDE");
    // Replacement is case-sensitive and covers every occurrence of the letter. Digits are put in
    // as text, so "AB" with "12345" reads as the number 12.
    for (int i = 0; i < letras.size() && i < numero.size(); ++i)
        if (numero.at(i).isDigit() && numero.at(i) > u'0') transformado.replace(letras.at(i), numero.at(i));
    int codigo = 0;
    const double valor = AvaliaExpressao(transformado, &codigo);
    if (codigo != 0) return QStringLiteral("0");
    return QString::number(TextoParaInteiro(FormataValorMascara(valor, QString())));
}

// Checks run in order: the person, the password, then the right to the key. The first failure
// fills `recusa` with the text for the user and returns false; on success `recusa` is left
// untouched.
bool ConfereLiberacao(const QString& apelido, const QString& senha, const QString& chave, const QString& numero,
                      QString* recusa) {
    // Callers may pass a null `recusa` when they only need the answer.
    const auto recusado = [recusa](const QString& motivo) {
        if (recusa)
            *recusa = motivo;
        return false;
    };
    if (!FormProceda)
        return recusado(QStringLiteral("sem conexão"));
    Consulta pessoa;
    AbreSql(pessoa, Rede(),
            QStringLiteral("select id_vendedor,algoritimo,direitosenha,tipousuario from vendedor where apelido=") +
                Aspas(apelido) + QStringLiteral(" and (demissao is null or demissao<'1867-10-01')"));
    // Two people with the same nickname are refused as well, since it would be unclear whose
    // password and rights apply.
    if (!pessoa.ativo() || pessoa.totalRegistros() != 1)
        return recusado(UsuarioLogado + QStringLiteral(", Usuário Incorreto !!! por favor verifique."));
    const QString formula = pessoa.campo(u"algoritimo").comoTexto().trimmed();
    const bool supervisor = chave.trimmed().toUpper() == u"SUPERVISOR";
    // A person with a formula is checked against the code computed from `numero`, not against the
    // stored password, so the caller must pass the same number the code was worked out from.
    if (formula.isEmpty()) {
        if (!SenhaConfere(senha.trimmed(), pessoa.campo(u"direitosenha").comoTexto().trimmed()))
            return recusado(UsuarioLogado + QStringLiteral(", senha incorreta !!! por favor verifique."));
        if (supervisor && pessoa.campo(u"tipousuario").comoTexto().trimmed().toUpper() != u"SUPERVISOR")
            return recusado(UsuarioLogado + QStringLiteral(", este usuário não é supervisor, apenas este poderá "
                                                           "liberar a função !!! por favor verifique."));
    } else if (senha.trimmed() != CodigoSenhaRemota(formula, numero)) {
        return recusado(UsuarioLogado + QStringLiteral(", senha incorreta !!! por favor verifique."));
    }
    if (supervisor)
        return true;
    const QString id = pessoa.campo(u"id_vendedor").comoTexto();
    // The key is lower-cased, as in LiberadoresChave; an empty result means there is no granted
    // row for this person.
    const QString tem = ValorSql(QStringLiteral("select recno from vensenblob where id_vendedor=") + Aspas(id) +
                                     QStringLiteral(" and nome=") + Aspas(chave.trimmed().toLower()) +
                                     QStringLiteral(" and status='T' limit 0,1"),
                                 &Rede());
    if (tem.isEmpty())
        return recusado(UsuarioLogado + QStringLiteral(", este usuário não tem direito a liberar [") + chave +
                        QStringLiteral("] !!! por favor verifique."));
    return true;
}

// Opens no window itself: the request is packed and handed to the hook, whose answer is returned
// as it is. The hook must therefore be installed before any operation that may need a release.
bool LiberacaoSupervisor(const QString& titulo, const QString& chave, const QString& texto, const QString& texto2,
                         double numero, long long cor, bool motivo) {
    const PedidoLiberacao pedido{titulo, chave, texto, texto2, numero, cor, motivo};
    if (LiberacaoSupervisorGancho)
        return LiberacaoSupervisorGancho(pedido);
    // Without a hook the answer is a refusal, and the log keeps the title and text so that the
    // blocked operation can be explained later.
    RegistraLog(titulo.trimmed(), QStringLiteral("Liberação recusada: nenhuma janela de liberação instalada.\r\n") + texto);
    return false;
}
