// The document totals: the sums of the lines, the header total after a line
// save or a change of discount, the re-totalling by SQL, and the line total
// from a typed price or the price from a typed line total.

#include "movement/TotaisMovimento.h"

#include "common/RotinasSql.h"
#include "common/VerificacoesNegocio.h"
#include "movement/CamposMovimento.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "movement/TiposMovimento.h"
#include "platform/sys/Apresentador.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Numeros.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "movement/EstMovDb.h"
#include "movement/ImpostosItens.h"
#include "movement/LinhaSalva.h"
#include "movement/TiposMovimento.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"
#include "platform/db/LinhaLida.h"
#include "platform/sys/CoresPadrao.h"
#include "schema/CarregaConfiguracao.h"

namespace {

// Lines whose description holds this mark stay out of the totals, both in SomaLinha and in the SQL
// condition of LinhasSemTroca.
const QString Troca = QStringLiteral("[Troca]");

Dinheiro Din(double v) { return Dinheiro::deDouble(v); }

// Setting "A" makes TotalLinha round half up; with any other value it cuts the extra decimals off.
bool Arredonda() { return ConfigGlobal.metodoaproximacao == QLatin1String("A"); }

}  // namespace

// The flag in falhou is only ever raised, never cleared, so a caller can pass one flag through
// several reads but must start it at false. When the table does not open, the sums come back as
// zero, and only LeituraFalhou tells a failed read from one that merely gave no lines.
SomasLinhas SomaLinhasDocumento(const QString& tabelaDetalhe, const QString& empresa, const QString& numero,
                                bool* falhou) {
    SomasLinhas s;
    Conexao& rede = FormProceda->ZelvarRede;
    Consulta linhas(&rede);
    if (!AbreTabela(linhas, rede, tabelaDetalhe,
                    QStringLiteral("VlDesconto,mva,tipo,Total,vlipi,sittrib,icmssubstituicao,valorfrete,detalhada"),
                    QStringList{QStringLiteral("empresa"), QStringLiteral("numero")}, QStringList{empresa, numero})) {
        if (falhou && LeituraFalhou(linhas)) *falhou = true;
        return s;
    }
    for (linhas.primeiro(); !linhas.eof(); linhas.proximo()) SomaLinha(s, linhas);
    return s;
}

void SomaLinha(SomasLinhas& s, const Consulta& linhas) {
    if (linhas.campo(u"tipo").comoTexto() == QLatin1String("R") || linhas.campo(u"detalhada").comoTexto().contains(Troca))
        return;
    const double total = linhas.campo(u"Total").comoReal();
    const double frete = linhas.campo(u"valorfrete").comoReal();
    // The line's freight is already part of s.linhas, so a total built on it must not add the line
    // freight again.
    s.linhas += Din(total) + Din(frete);
    s.ipi += Din(linhas.campo(u"vlipi").comoReal());
    s.descontos += Din(linhas.campo(u"VlDesconto").comoReal());
    // The tax base is the line total raised by mva, plus the total and the freight; mva is used as
    // a plain factor and only the rate is divided by 100. With total 100, freight 10, mva 0.4 and
    // rate 18 the tax is 18 * (40 + 100 + 10) / 100 = 27.
    if (CstComSubstituicao(linhas.campo(u"sittrib").comoTexto()))
        s.st += Din(linhas.campo(u"icmssubstituicao").comoReal() *
                    (linhas.campo(u"mva").comoReal() * total + total + frete) / 100);
}

Dinheiro CustosImportacao(const QString& tabelaDetalhe, const QString& empresa, const QString& numero,
                          const QString& tipo, bool* falhou) {
    // Only a purchase carries import costs; for other kinds the answer is zero without a query,
    // and falhou stays as it was.
    if (tipo != QLatin1String("2")) return Dinheiro();
    const QString onde = QStringLiteral(" where tipo<>") + Aspas(QStringLiteral("R")) + QStringLiteral(" and Numero=") +
                         Aspas(numero) + QStringLiteral(" and empresa=") + Aspas(empresa);
    const auto soma = [&](const char* coluna, const QString& condicao) {
        // The separate error object tells a failed query from a sum that really is zero.
        ErroBanco erro;
        const double v = SomaCampo(tabelaDetalhe, QLatin1String(coluna), condicao, QStringLiteral("rede"), nullptr, &erro);
        if (falhou && erro.houve()) *falhou = true;
        return Din(v);
    };
    Dinheiro p = soma("despesaaduaneira", onde) + soma("valorimportacao", onde);
    // PIS and COFINS count only when there are customs expenses or import values. With 30 and 70
    // of those, COFINS 7 and PIS 2, the result is 109; with neither of the first two it stays 0,
    // whatever the taxes hold.
    if (p > Dinheiro()) {
        // These two sums also take lines without a company. The parentheses are needed because
        // "and" binds tighter than "or" in SQL: without them the null-company lines of all
        // documents would be added.
        const QString comNulas = QStringLiteral(" where tipo<>'R' and Numero=") + Aspas(numero) +
                                 QStringLiteral(" and (empresa=") + Aspas(empresa) + QStringLiteral(" or empresa is null)");
        p += soma("cofvcofins", comNulas) + soma("pisvpis", comNulas);
    }
    return p;
}

// The test goes by screen name, which works in every module because none of these three kinds has
// an alternative name.
bool TotalComFrete(const QString& textoTipo) {
    return textoTipo == QStringLiteral("Devolução para Fornecedor") || textoTipo == QStringLiteral("Venda Consignada") ||
           textoTipo == QStringLiteral("Devolução do Cliente");
}

Dinheiro TotalCabecalho(const QString& textoTipo, const QString& tipo, const ValoresCabecalho& c, const SomasLinhas& s,
                        Dinheiro p, Dinheiro icmsSt) {
    const Dinheiro base = c.acrescimo + c.importacao + s.linhas + s.ipi - c.desconto;
    // A discounted document of these kinds takes the calculated tax and leaves p and the header
    // freight out. The codes of the kinds in TotalComFrete (7, 8 and A) are not in this set, so
    // the two tests do not compete.
    if (c.desconto > Dinheiro() && TipoEm(tipo, QStringLiteral("06135BDH"))) return base + icmsSt;
    if (TotalComFrete(textoTipo)) return base + c.frete + icmsSt;
    return base + p + s.st;
}

// Both percentages are taken from the original price, not one from the result of the other. Price
// 10 with 10% discount and 5% surcharge gives 9.50 a unit; 2 days and quantity 3 make 57.00.
// Rounding comes once, at the end: 1.239 becomes 1.24 or 1.23 depending on Arredonda. With zero
// days the total is zero.
Dinheiro TotalLinha(double preco, double desconto, double acrescimo, qint64 dias, double qtde) {
    const long double vlDesconto = (long double)preco * desconto / 100;
    const long double unitario = (long double)preco * acrescimo / 100 + preco - vlDesconto;
    const Dinheiro bruto = Din(double(unitario * dias * qtde));
    return bruto.arredondado(2, Arredonda() ? Arredondamento::MeioParaCima : Arredondamento::Trunca);
}

// ---- the data module's handlers --------------------------------------------------------------

namespace {

ValoresCabecalho LeCabecalho(const Consulta& venda) {
    // The values are given by position, so their order has to follow the fields of
    // ValoresCabecalho.
    return {DinheiroCampo(venda, u"importacao"), DinheiroCampo(venda, u"acrescimototal"), DinheiroCampo(venda, u"descontototal"),
            DinheiroCampo(venda, u"frete")};
}

}  // namespace

// An empty result means the tax run failed, which callers must keep apart from a tax of zero.
// TotalIcmsSt is shared state, so it is read straight after a successful run, before another
// document's run can change it.
std::optional<double> TEstoqueArq::IcmsStDocumento(const QString& acrescimo) {
    const QString empresa = TextoCampo(Venda, u"empresa");
    if (!CalcularIcmsItens(tipo_.TabelaDetalhe, TextoCampo(Venda, u"cliente"), empresa, TextoCampo(Venda, u"Numero"),
                           acrescimo, TextoCampo(Venda, u"importacao"))) {
        RegistraLog(QStringLiteral("Impostos do movimento"),
                    QStringLiteral("ICMS dos itens não calculado: ") + TextoCampo(Venda, u"Numero") + u' ' + empresa);
        return std::nullopt;
    }
    return TotalIcmsSt;
}

// Works out the header total without storing it. A caller that already has the tax or the line
// sums passes them in, which saves the second run or read. Any failed read or tax run gives an
// empty result, so that a total made from partial sums is not taken for a real one.
std::optional<Dinheiro> TEstoqueArq::TotalRecalculado(std::optional<double> icmsStDocumento, const SomasLinhas* lidas,
                                                      SomasLinhas* usadas) {
    const QString tipo = TextoCampo(Venda, u"tipo");
    const QString empresa = TextoCampo(Venda, u"empresa");
    const QString numero = TextoCampo(Venda, u"Numero");
    bool falhou = false;
    const Dinheiro p = CustosImportacao(tipo_.TabelaDetalhe, empresa, numero, tipo, &falhou);
    SomasLinhas s = lidas ? *lidas : SomaLinhasDocumento(tipo_.TabelaDetalhe, empresa, numero, &falhou);
    if (!icmsStDocumento) icmsStDocumento = IcmsStDocumento(TextoCampo(Venda, u"acrescimototal"));
    if (falhou || !icmsStDocumento) return std::nullopt;
    // Copied before s.st may be replaced below, so the caller gets the sums as the lines gave
    // them.
    if (usadas) *usadas = s;
    const Dinheiro icmsSt = Din(*icmsStDocumento);
    // The calculated tax takes the place of the per-line figure only when it is positive and the
    // company's setting is on.
    if (icmsSt > Dinheiro() && ConfigAtiva(QStringLiteral("CalcularIcmsRetido"), empresa)) s.st = icmsSt;
    return TotalCabecalho(tipo_.TextoTipo, tipo, LeCabecalho(Venda), s, p, icmsSt);
}

// Recalculates the total shown when the header discount changes, and asks for a supervisor when
// the discount passes the configured maximum. The total is only put into the field here, not
// written to the database.
void TEstoqueArq::VendaDESCONTOTOTALValidate(Campo) {
    const QString tipo = TextoCampo(Venda, u"tipo");
    const QString empresa = TextoCampo(Venda, u"empresa");
    const QString numero = TextoCampo(Venda, u"Numero");
    const Dinheiro p = CustosImportacao(tipo_.TabelaDetalhe, empresa, numero, tipo);
    SomasLinhas s = SomaLinhasDocumento(tipo_.TabelaDetalhe, empresa, numero);
    // A failed run is logged by IcmsStDocumento; the total shown here is
    // worked out again, and stored, by the next line's save.
    const Dinheiro icmsSt = Din(IcmsStDocumento(TextoCampo(Venda, u"acrescimototal")).value_or(0));
    if (icmsSt > Dinheiro() && ConfigAtiva(QStringLiteral("CalcularIcmsRetido"), empresa)) s.st = icmsSt;
    const ValoresCabecalho c = LeCabecalho(Venda);
    Dinheiro total;
    const double percentual = PercentualDescontoCabecalho(c.desconto, s);
    if (DescontoAcimaDoMaximo(tipo, c.desconto, percentual)) {
        if (!LiberaDescontoAcimaDoMaximo(TextoCampo(Venda, u"cliente"), numero, percentual)) {
            // On refusal the pending edit is dropped first; the abort then has to leave the
            // handler, or a total would still be set below.
            Venda.cancela();
            AbortaSilenciosamente();
        }
        // An authorised discount takes the tax from s.st, where TotalCabecalho would add icmsSt
        // for the same kinds. The two are equal when s.st was replaced above.
        total = c.acrescimo + c.importacao + s.linhas + s.ipi - c.desconto + s.st;
    } else {
        total = TotalCabecalho(tipo_.TextoTipo, tipo, c, s, p, icmsSt);
    }
    Venda.campo(u"total").defineReal(total.paraDouble());
}

// Measures header and line discounts together against the value before line discounts. Lines of
// 180 after 20 of discount, with 10 more on the header, give 30 * 100 / 200 = 15%. A zero base
// answers 0 instead of dividing by it.
double PercentualDescontoCabecalho(const Dinheiro& desconto, const SomasLinhas& s) {
    const Dinheiro base = s.descontos + s.linhas;
    return base == Dinheiro() ? 0 : (desconto + s.descontos).paraDouble() * 100 / base.paraDouble();
}

// A maximum of zero or less turns the check off, and a discount exactly at the maximum passes:
// with 10 configured, 10% is accepted and 10.5% is not. The kinds are the same set that
// TotalCabecalho tests, so keep both in step.
bool DescontoAcimaDoMaximo(const QString& tipo, const Dinheiro& desconto, double percentual) {
    return desconto > Dinheiro() && TipoEm(tipo, QStringLiteral("06135BDH")) && ConfigGlobal.DescontoMaximo > 0 &&
           percentual > ConfigGlobal.DescontoMaximo;
}

bool LiberaDescontoAcimaDoMaximo(const QString& cliente, const QString& numero, double percentual) {
    Mensagem(UsuarioLogado + QStringLiteral(" Desconto superior ao Máximo permitido na configuração que é de (") +
                 Din(ConfigGlobal.DescontoMaximo).texto(2) +
                 QStringLiteral(" %). Será necessário entrar com a Senha do Supervisor ou desistir da Operação.") +
                 QStringLiteral(" Tecle (Enter) !!!"),
             QStringLiteral("Liberação de Desconto !!!"), QStringLiteral("OK"), 0, CorVermelha);
    // The user sees the message first and the result is the supervisor's answer. The number of
    // decimals in the text is held between 0 and 4, so a setting of 6 shows four places.
    return LiberacaoSupervisor(QStringLiteral("Liberação de Desconto"), QStringLiteral("liberadescontomovimentosuperior"),
                               QStringLiteral("Liberada Desconto superior ao Configurado o Cliente(a) ") + cliente +
                                   QStringLiteral(" Número:") + numero + QStringLiteral(" Desconto de ") +
                                   Din(percentual).texto(int(
                                       std::clamp<qint64>(TextoParaInteiro(FormProceda->Decimais), 0, 4))));
}

namespace {

// Keeps the header's columns apart from the line columns of the same name, such as recno and
// total, when both come in one row.
const QString PrefixoCabecalho = QStringLiteral("zh_");

QString LinhasDoDocumento(const QString& empresa, const QString& numero) {
    return QStringLiteral(" where tipo<>'R' and Numero=") + Aspas(numero) + QStringLiteral(" and empresa=") + Aspas(empresa);
}

// The exchange mark is looked for in the description (and a line without
// one counts): locate(description, mark) would look the other way round.
QString LinhasSemTroca(const QString& empresa, const QString& numero) {
    // In MySQL locate gives null for a null description, and null=0 is not true; without coalesce
    // such a line would drop out of the sum.
    return LinhasDoDocumento(empresa, numero) + QStringLiteral(" and locate(") + Aspas(Troca) +
           QStringLiteral(",coalesce(detalhada,''))=0");
}

}  // namespace

// The values travel as parameters, but the table name goes into the text as it stands, so it must
// be a plain identifier.
ComandoSql ComandoTotalCabecalho(const QString& tabelaCabecalho, const Dinheiro& total, const QString& recno) {
    return {QStringLiteral("update ") + tabelaCabecalho + QStringLiteral(" set total=? where recno=?"),
            {ParametroSql::numero(total.textoSql()), ParametroSql::texto(recno)}};
}

// Builds the extra columns and joins that let the read of a document's lines bring the stored
// header and the line sum along, so that TotalizaMovimento can do without its own query. The
// pieces are cleared first; each early return therefore leaves them empty and nothing is joined.
void TEstoqueArq::JuntaLeituraTotais(const QString& recnoCabecalho, const QString& recnoLinha,
                                     LeiturasDoDocumento& leituras) {
    leituras.colunasJuntas.clear();
    leituras.juncoesJuntas.clear();
    leituras.cabecalhoJunto.clear();
    if (recnoCabecalho.isEmpty() || recnoLinha.isEmpty() || !IdentificadorSqlValido(tipo_.TabelaDetalhe)) return;
    // The list takes the header row only when it reads exactly these columns.
    const QString colunasCabecalho = ColunasDaLista(Venda, tipo_.TabelaMovimento, QStringLiteral("zh"), PrefixoCabecalho);
    if (colunasCabecalho.isEmpty()) return;
    LinhaSalva* salva = LinhaSalvaAtual;
    // A saved line with no columns to add is ignored here, so its join is left out as well.
    if (salva && salva->colunasNoDocumento().isEmpty()) salva = nullptr;
    // The condition ties the header to a single line, so only that row carries the zh_ values and
    // the others hold nulls. The alias l must be the one the lines have in the query that takes
    // these pieces.
    const QString soNaLinha = QStringLiteral(" on l.recno=") + Aspas(recnoLinha) + QStringLiteral(" and ");
    leituras.colunasJuntas = QStringLiteral(",(select sum(total) from ") + tipo_.TabelaDetalhe +
                             LinhasSemTroca(TextoCampo(Venda, u"empresa"), TextoCampo(Venda, u"Numero")) +
                             QStringLiteral(") as zv_soma") + colunasCabecalho +
                             (salva ? salva->colunasNoDocumento() : QString());
    leituras.juncoesJuntas = QStringLiteral(" left join ") + tipo_.TabelaMovimento + QStringLiteral(" zh") + soNaLinha +
                             QStringLiteral("zh.recno=") + Aspas(recnoCabecalho) +
                             (salva ? salva->juncaoNoDocumento() : QString());
    leituras.cabecalhoJunto = tipo_.TabelaMovimento;
}

// Works out the total from the stored lines, writes it to the header and brings the Venda list up
// to date. With soCabecalho it tries to take header and sum from one row, so that the list need
// not be read again. The result tells whether the update went through, not which way the list was
// refreshed.
bool TEstoqueArq::TotalizaMovimento(const QString& recno, bool soCabecalho, const LeiturasDoDocumento* lidas) {
    const QString tipo = TextoCampo(Venda, u"tipo");
    const QString empresa = TextoCampo(Venda, u"empresa");
    const QString numero = TextoCampo(Venda, u"Numero");
    const QString linhas = LinhasDoDocumento(empresa, numero);
    const auto soma = [&](const char* coluna, const QString& condicao) {
        return Din(SomaCampo(tipo_.TabelaDetalhe, QLatin1String(coluna), condicao, QStringLiteral("rede")));
    };
    Dinheiro a;
    if (tipo == QLatin1String("2")) {
        a = soma("despesaaduaneira", linhas) + soma("valorimportacao", linhas);
        if (a > Dinheiro()) a += soma("cofvcofins", linhas) + soma("pisvpis", linhas);
    }
    // Stays in force until the method returns, so that moving and refreshing Venda below does not
    // set off the scroll handler.
    ManipuladorSuspenso semRolagem(Venda, &EventosConsulta::depoisRolar);
    const QString semTroca = LinhasSemTroca(empresa, numero);
    // The header row as stored comes with the sum, for the list to take it
    // instead of reading every row again; so does the row of a line being
    // saved, for the line list.  A line save's taxes have brought them
    // already when their read held this header, the document's only one:
    // the values the taxes wrote to it since then are put in.
    LinhaSalva* salva = soCabecalho ? LinhaSalvaAtual : nullptr;
    if (salva && salva->colunas().isEmpty()) salva = nullptr;
    QList<QPair<QString, QByteArray>> trocas;
    // The joined read counts only if it was really made; from here on, a null junta means that the
    // header must be queried.
    Consulta* junta = soCabecalho && lidas && lidas->juntasLidas && lidas->linhas ? lidas->linhas : nullptr;
    if (junta) {
        const auto lido = [&](const char* coluna) {
            const Campo f = junta->campoSeExiste(PrefixoCabecalho + QLatin1String(coluna));
            return f.valido() ? f.comoTexto() : QString();
        };
        // The header of the number the taxes counted and wrote, as stored.
        const QString campoRecno = PrefixoCabecalho + QStringLiteral("recno");
        // The order of the tests matters: localiza puts the read on the one row that holds the
        // header, and only then can lido compare company and number.
        const bool desteCabecalho = junta->campoSeExiste(campoRecno).valido() && junta->localiza(campoRecno, recno) &&
                                    lido("empresa") == empresa && lido("Numero") == numero;
        if (!desteCabecalho) junta = nullptr;
        for (const auto& [campo, texto] : lidas->escritasCabecalho) {
            const Campo c = Venda.campoSeExiste(campo);
            // A written value can be patched into the row only if the list has the field and,
            // unless the value is null, keeps it with four decimals; otherwise the text could
            // differ from what a new read returns. One unfit field gives up the whole joined row.
            if (!c.valido() || (!texto.isNull() && c.definicao().casasDecimais != 4)) junta = nullptr;
            trocas.append({campo, texto});
        }
    }
    Consulta proprio(&FormProceda->ZelvarRede);
    Consulta& cabecalho = junta ? *junta : salva ? salva->lida() : proprio;
    const QString prefixo = junta ? PrefixoCabecalho : QString();
    // With a usable joined row no query runs. Otherwise a single select brings the header, the sum
    // and any columns of the saved line, and table names that are not valid identifiers keep it
    // from being sent.
    const bool comCabecalho =
        junta ||
        (soCabecalho && IdentificadorSqlValido(tipo_.TabelaMovimento) && IdentificadorSqlValido(tipo_.TabelaDetalhe) &&
         AbreSql(cabecalho, FormProceda->ZelvarRede,
                 QStringLiteral("select h.*,(select sum(total) from ") + tipo_.TabelaDetalhe + semTroca +
                     QStringLiteral(") as zv_soma") + (salva ? salva->colunas() : QString()) + QStringLiteral(" from ") +
                     tipo_.TabelaMovimento + QStringLiteral(" h") + (salva ? salva->juncao() : QString()) +
                     QStringLiteral(" where h.recno=") + Aspas(recno)) &&
         cabecalho.ativo() && !cabecalho.vazio());
    // The saved line is told which read holds its row, the joined one or this select, and in the
    // second case whether it succeeded.
    if (salva && junta) salva->lidoNoDocumento(true);
    else if (salva) salva->lido(comCabecalho);
    // The patches belong to the joined row alone; a row read just now already has the values the
    // taxes wrote.
    if (!junta) trocas.clear();
    const Dinheiro t = comCabecalho ? Din(TextoParaFloat(cabecalho.campo(u"zv_soma").comoTexto())) : soma("total", semTroca);
    const ValoresCabecalho c = LeCabecalho(Venda);
    // t is the plain sum of the line totals, so IPI, substitution tax and line freight are not in
    // it, unlike in TotalCabecalho. With t 500, surcharge 20, header freight 30 and discount 50 a
    // freight kind gives 500; a sale with the same values gives 470.
    Dinheiro total = TotalComFrete(tipo_.TextoTipo) ? t + c.importacao + c.acrescimo + c.frete - c.desconto
                                                    : c.importacao + t - a - c.desconto + c.acrescimo;
    // For a foreign supplier the ICMS base replaces the whole total instead of being added to it.
    // TotalBaseIcms is not set here: it holds what the last tax run before this call left, so that
    // run must have been for this document.
    if (TipoEm(tipo, TiposSomaEstoque()) && TotalBaseIcms > 0 &&
        ConfigAtiva(QStringLiteral("nfecalcimportacaoalternativo"), empresa)) {
        const QString pais = BuscaValorAux(QStringLiteral("fornec"), &FormProceda->ZelvarRede, QStringLiteral("fantasia"),
                                           TextoCampo(Venda, u"cliente"), QStringLiteral("pais"));
        // A supplier without a country counts as a domestic one.
        if (!pais.isEmpty() && pais != QLatin1String("BRASIL")) total = Din(TotalBaseIcms);
    }
    const bool gravou = ExecutaSql(ComandoTotalCabecalho(tipo_.TabelaMovimento, total, recno));
    // The column keeps four places, as the text written has them: the row
    // read again would hold that same text.
    const Campo totalLista = Venda.campoSeExiste(u"total");
    // The row was read before the update, so the new total is patched in along with the tax
    // values. Each test must hold before the row is replaced, among them that Venda is not being
    // edited and can be moved to this record; if one fails, the full refresh below does the work.
    if (comCabecalho && gravou && totalLista.valido() && totalLista.definicao().casasDecimais == 4 &&
        Venda.estado() == EstadoConsulta::Navegacao && Venda.localiza(QStringLiteral("recno"), recno) &&
        TomaLinhaLida(Venda, cabecalho, trocas << qMakePair(QStringLiteral("total"), total.textoSql().toUtf8()), prefixo))
        return true;
    // Also reached when the update failed, so the list then shows what is really stored. The
    // refresh can lose the position, hence the second search.
    Venda.atualiza();
    Venda.localiza(QStringLiteral("recno"), recno);
    return gravou;
}

// Takes the typed text as the new price and rebuilds the dependent fields. The discount and
// surcharge amounts are for one unit: 10% on a price of 80 stores 8, whatever the quantity.
void TEstoqueArq::TotalProduto(Campo campo, const QString& texto) {
    Consulta& d = campo.consulta();
    const double preco = TextoParaFloat(texto);
    d.campo(u"PrecoVenda").defineReal(preco);
    const double desconto = d.campo(u"Desconto").comoReal();
    const double acrescimo = d.campo(u"Acrescimo").comoReal();
    d.campo(u"VlDesconto").defineReal(preco * desconto / 100);
    d.campo(u"VlAcrescimo").defineReal(preco * acrescimo / 100);
    const Campo dias = d.campoSeExiste(u"dias");
    // A missing or blank day count is one day, so that the total is not multiplied by zero; a
    // typed 0 is kept and does give zero. Price 50 and quantity 2 make 100 with blank days and 300
    // with 3.
    const qint64 n = dias.valido() && !dias.comoTexto().trimmed().isEmpty() ? TextoParaInteiro(dias.comoTexto()) : 1;
    d.campo(u"Total").defineReal(TotalLinha(preco, desconto, acrescimo, n, d.campo(u"Qtde").comoReal()).paraDouble());
}

// The reverse of TotalProduto: the user types the line total and the unit price is derived from
// it.
void TEstoqueArq::TotalInvertido(Campo campo, const QString& texto) {
    Consulta& d = campo.consulta();
    TotalDigitado = true;
    const double total = TextoParaFloat(texto);
    const double qtde = d.campo(u"Qtde").comoReal();
    const double desconto = d.campo(u"Desconto").comoReal();
    const auto precoDoTotal = [&] {
        // Undoes the discount so that TotalLinha comes back to the typed total: 180 for 2 units at
        // 10% gives 18000 / 2 / 90 = 100, and 100 less 10% times 2 is 180 again.
        const double preco = desconto > 0 ? total * 100 / qtde / (100 - desconto) : total / qtde;
        d.campo(u"PrecoVenda").defineReal(ArredondaCasas(4, preco));
    };
    // Without a quantity the price has no value: the refusal is the same
    // whether the margin column is shown or not.
    if (qtde <= 0) {
        d.campo(u"Total").defineNulo();
        Mensagem(UsuarioLogado + QStringLiteral(" é necessário definir a Quantidade Primeiro !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha);
        if (tela.SelecionaColuna) tela.SelecionaColuna(QStringLiteral("Qtde"));
        // Has to leave the handler here, since the price calculation below divides by the
        // quantity.
        AbortaSilenciosamente();
    }
    precoDoTotal();
    // The typed text is stored rather than recalculated, because the rounded price may not lead
    // back to it: 10 over 3 units gives 3.3333, which makes 9.9999.
    d.campo(u"Total").define(texto);
    if (tipo_.MargemVisivel) {
        if (tela.SelecionaColuna) tela.SelecionaColuna(QStringLiteral("PrecoVenda"));
        // Price and total are already set at this point; the abort only ends the entry, with the
        // cursor moved to the price.
        AbortaSilenciosamente();
    }
}

// Fills the columns of the list that are looked up rather than stored in it, and skips those the
// list does not have, which spares their queries on each row.
void TEstoqueArq::VendaCalcFields(Consulta& venda) {
    Conexao* rede = &FormProceda->ZelvarRede;
    if (tipo_.TabelaMovimento == QLatin1String("os") && (venda.temCampo(u"tiposervico") || venda.temCampo(u"km"))) {
        BuscaValorAux(QStringLiteral("os"), rede, QStringLiteral("recno"), TextoCampo(venda, u"recno"),
                      QStringLiteral("tiposervico,km"));
        // The positions follow the column list of the lookup, tiposervico then km. The array is
        // shared, so it must be read before the next BuscaValorAux call.
        if (venda.temCampo(u"tiposervico")) venda.campo(u"tiposervico").define(ValoresBuscaAux[1]);
        if (venda.temCampo(u"km")) venda.campo(u"km").define(ValoresBuscaAux[2]);
    }
    if (!venda.temCampo(u"nomecliente")) return;
    QString nome;
    const auto id = [&](const char16_t* campo) { return TextoParaInteiro(TextoCampo(venda, campo)); };
    // The first positive id decides, in the order client, clipot, supplier: with id_cliente 0,
    // id_clipot 7 and id_fornecedor 3 the name comes from clipot 7. That table's key column is
    // also called id_cliente. The text in cliente is used only when no id is set, not when a
    // lookup finds nothing.
    if (id(u"id_cliente") > 0)
        nome = BuscaValorAux(QStringLiteral("cliente"), rede, QStringLiteral("id_cliente"), TextoCampo(venda, u"id_cliente"),
                             QStringLiteral("fantasia"));
    else if (id(u"id_clipot") > 0)
        nome = BuscaValorAux(QStringLiteral("clipot"), rede, QStringLiteral("id_cliente"), TextoCampo(venda, u"id_clipot"),
                             QStringLiteral("fantasia"));
    else if (id(u"id_fornecedor") > 0)
        nome = BuscaValorAux(QStringLiteral("fornec"), rede, QStringLiteral("id_fornecedor"), TextoCampo(venda, u"id_fornecedor"),
                             QStringLiteral("fantasia"));
    else
        nome = TextoCampo(venda, u"cliente");
    venda.campo(u"nomecliente").define(nome);
}
