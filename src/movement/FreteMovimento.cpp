// The header rules around freight, the object column's links, the change of
// company, the cost recalculation of a purchase and the corrected value of
// the financial rows.

#include "movement/EstMovDb.h"

#include "common/RotinasSql.h"
#include "common/TrocaEmpresa.h"
#include "movement/CamposMovimento.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "movement/TiposMovimento.h"
#include "platform/sys/Apresentador.h"
#include "core/Dinheiro.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "core/Validacoes.h"
#include "movement/CustoMedio.h"
#include "movement/ImpostosItens.h"
#include "movement/TotaisMovimento.h"
#include "core/RegistroLog.h"
#include "platform/db/Citacao.h"
#include "platform/db/Transacao.h"
#include "platform/sys/CoresPadrao.h"
#include "schema/CarregaConfiguracao.h"

#include <QDate>

namespace {

// Reacts to edits of a movement's header and keeps the values that hang on it in step: the
// document total, the linked sale's data and the product costs. The handlers share Venda, the open
// header, while Frete is a second query over the same stored row. A freight edit there passes
// FreteBeforeEdit and FretefreteSetText, and after the save FreteAfterPost recalculates the costs
// and reloads Venda. RecalcularCusto writes several products in one transaction and can also run
// inside a caller's. Refusals leave through AbortaSilenciosamente, so whatever must be cancelled
// or focused comes before them.
const QString Atencao_ = QStringLiteral("Atenção");

// Does not return, so callers cancel the edit and move the focus first. The text is glued straight
// to the user's name and must bring its own comma or space.
[[noreturn]] void Recusa(const QString& texto, const QString& tipo = QStringLiteral("OK")) {
    Mensagem(UsuarioLogado + texto, Atencao_, tipo, 0, CorVermelha);
    AbortaSilenciosamente();
}

Dinheiro Din(double v) { return Dinheiro::deDouble(v); }

}  // namespace

// ---- freight ----------------------------------------------------------------------------------

void TEstoqueArq::VendaFRETESetText(Campo campo, const QString& texto) {
    // Sets the typed freight and works out the header's total again from the stored lines plus the
    // header's own charges. With lines of 1000, IPI 50, surcharge 20, ICMS-ST 30, discount 100 and
    // no import value, the common part is 1000; a freight of 80 makes the total 1080 for a kind
    // whose total includes freight.
    const QString tipo = TextoCampo(Venda, u"tipo");
    const QString empresa = TextoCampo(Venda, u"empresa");
    const QString numero = TextoCampo(Venda, u"Numero");
    const Dinheiro p = CustosImportacao(tipo_.TabelaDetalhe, empresa, numero, tipo);
    if (!texto.trimmed().isEmpty()) {
        ValidaValorPadrao(texto.trimmed(), QStringLiteral("Valor Acréscimo"), nullptr);
        // A negative freight stops here, before the field or the total has changed.
        if (TextoParaFloat(texto) < 0) AbortaSilenciosamente();
    }
    const QString linhas = QStringLiteral(" where tipo<>") + Aspas(QStringLiteral("R")) + QStringLiteral(" and Numero=") +
                           Aspas(numero);
    // Lines without a company count in this sum, while the IPI sum below takes only those of the
    // header's company.
    const Dinheiro t = Din(SomaCampo(tipo_.TabelaDetalhe, QStringLiteral("total"),
                                     linhas + QStringLiteral(" and (empresa=") + Aspas(empresa) +
                                         QStringLiteral(" or empresa is null)"),
                                     QStringLiteral("rede")));
    const Dinheiro ipi = Din(SomaCampo(tipo_.TabelaDetalhe, QStringLiteral("vlipi"),
                                       linhas + QStringLiteral(" and empresa=") + Aspas(empresa), QStringLiteral("rede")));
    const Dinheiro frete = Din(TextoParaFloat(texto));
    campo.defineReal(frete.paraDouble());
    // A failed run is logged by IcmsStDocumento; the total shown here is
    // worked out again, and stored, by the next line's save.
    const Dinheiro icmsSt = Din(IcmsStDocumento(TextoCampo(Venda, u"acrescimototal")).value_or(0));
    const Dinheiro comum = DinheiroCampo(Venda, u"importacao") + t + ipi + DinheiroCampo(Venda, u"acrescimototal") + icmsSt -
                           DinheiroCampo(Venda, u"descontototal");
    // Kinds whose total leaves the freight out add the import costs of the lines instead, never
    // both.
    const Dinheiro total = TotalComFrete(tipo_.TextoTipo) ? comum + frete : comum + p;
    Venda.campo(u"total").defineReal(total.paraDouble());
}

void TEstoqueArq::AbrirFrete() {
    const QString tipo = TextoCampo(Venda, u"tipo");
    if (tipo != QLatin1String("2") && tipo != QLatin1String("4")) return;
    // Reads just the row Venda stands on. Venda keeps its own copy of it, which is why
    // FreteAfterPost has to reload it.
    AbreSql(Frete, FormProceda->ZelvarRede,
            QStringLiteral("select recno,frete,empresa,numero,cliente from venda where recno=") +
                Aspas(TextoCampo(Venda, u"recno")));
}

void TEstoqueArq::FreteBeforeEdit() {
    // The financial entry of a freight carries the movement's number with a suffix: movement 1234
    // is looked up as document 1234-FR. While it exists the freight is locked, so that the two
    // amounts cannot drift apart.
    if (ExisteLinha(QStringLiteral("select recno from recpag where documento=") +
                    Aspas(TextoCampo(Venda, u"Numero") + QStringLiteral("-FR"))) == Existencia::Sim) {
        if (tela.FocaGradeCabecalho) tela.FocaGradeCabecalho();
        Recusa(QStringLiteral(", já existe lançamento de frete ") +
                   QStringLiteral("para esse movimento não será possível alterar esse valor, será ") +
                   QStringLiteral("necessário excluir no financeiro o Frete lançado !!!"),
               QStringLiteral("ERRO"));
    }
}

void TEstoqueArq::FretefreteSetText(Campo campo, const QString& texto) {
    const double valor = TextoParaFloat(texto);
    // Leaves before the field is written, so the old freight stays.
    if (valor < 0) AbortaSilenciosamente();
    campo.defineReal(valor);
}

void TEstoqueArq::FreteAfterPost() {
    // Kept before Venda is refreshed, to put the cursor back on the same document afterwards.
    const QString recno = TextoCampo(Frete, u"recno");
    // On its own it tells a failure after its rollback; the freight stands.
    static_cast<void>(RecalcularCusto(TextoCampo(Frete, u"empresa"), TextoCampo(Frete, u"numero"), recno));
    Venda.atualiza();
    Venda.localiza(QStringLiteral("recno"), recno);
    if (tela.ImFreteClick) tela.ImFreteClick();
}

// ---- costs of a purchase -------------------------------------------------------------------------

bool TEstoqueArq::RecalcularCusto(const QString& empresa, const QString& numero, const QString& recno) {
    // Finds the header by recno but the lines by number and company, so the three arguments must
    // name the same document. Returns true also when the header or its lines cannot be opened, as
    // there is then nothing to change; false means the products were not updated.
    Conexao& rede = FormProceda->ZelvarRede;
    // Must be read before the Transacao below opens, which would itself raise the depth.
    const bool propria = rede.profundidadeTransacao() == 0;
    Consulta h(&rede);
    if (!AbreSql(h, rede,
                 QStringLiteral("select recno,serie,nf,Vendedor,tipo,empresa,numero,cliente,frete,importacao,"
                                "DescontoTotal,AcrescimoTotal,data from ") +
                     tipo_.TabelaMovimento + QStringLiteral(" where recno=") + Aspas(recno)) ||
        h.vazio())
        return true;
    Consulta linhas(&rede);
    if (!AbreTabela(linhas, rede, tipo_.TabelaDetalhe,
                    QStringLiteral("precovenda,mva,unidade,codigo,empresa,icmssubstituicao,qtde,vldesconto,vlacrescimo,"
                                   "ipi,total,icms,reducaoicmssubstituicao,qtderelacionada"),
                    QStringList{QStringLiteral("numero"), QStringLiteral("empresa")}, QStringList{numero, empresa}))
        return true;
    // Quantity in stock units: 10 boxes of 12 give 120, and a line with no related quantity counts
    // 10 as 10.
    const auto base = [](const Consulta& l) {
        return l.campo(u"qtde").comoReal() * std::max(l.campo(u"qtderelacionada").comoReal(), 1.0);
    };
    double qt = 0;
    // Needs a pass of its own, because the cost of the first line already takes the quantity of
    // the whole purchase.
    for (linhas.primeiro(); !linhas.eof(); linhas.proximo()) qt += base(linhas);
    const QDate hoje = QDate::currentDate();
    // The products of one purchase change together: a failure leaves them all as they were.
    Transacao transacao(rede);
    bool feito = transacao.iniciada();
    for (linhas.primeiro(); feito && !linhas.eof(); linhas.proximo()) {
        // Borrows the shared Estoque query and reopens it for each line, so it no longer stands on
        // the caller's product afterwards.
        Consulta& p = Estoque;
        if (!AbreTabela(p, rede, QStringLiteral("estoque"),
                        QStringLiteral("recno,codigo,empresa,unidade,tipoproduto,precocompra,validade,pis,atualizado,"
                                       "cofins,customedio,precocusto,saldo,precocustoantigo,icms"),
                        QStringList{QStringLiteral("Codigo"), QStringLiteral("Empresa")},
                        QStringList{linhas.campo(u"codigo").comoTexto(), linhas.campo(u"empresa").comoTexto()},
                        QStringLiteral("tipoproduto<>'Serviço'")))
            continue;
        // With nullptr as third argument an exception inside is thrown on instead of becoming a
        // cost of 0, which would be saved here.
        const double c = CustoUnitarioCompra(h, linhas, nullptr, linhas.campo(u"mva").comoReal(), qt,
                                             p.campo(u"pis").comoTexto(), p.campo(u"cofins").comoTexto());
        // The values from before the purchase, taken before the edit: the average and the old cost
        // below both start from them.
        const double custo = p.campo(u"precocusto").comoReal();
        const double medio = p.campo(u"customedio").comoReal();
        const double saldo = p.campo(u"saldo").comoReal();
        p.edita();
        if (ConfigGlobal.metodocustomedio == QLatin1String("Ponderada")) {
            p.campo(u"customedio").defineReal(
                RecalcularCustoMedio(linhas.campo(u"empresa").comoTexto(), linhas.campo(u"codigo").comoTexto(), &Venda,
                                     &linhas, false));
        } else if (ConfigGlobal.metodocalculocustomedio && saldo > 0) {
            // Takes the balance as already holding this purchase, so its units are taken out and
            // weighed at the new cost. With a balance of 100, 20 of them bought at 13 and an old
            // cost of 10, the average is (80 * 10 + 20 * 13) / 100 = 10.6.
            const double q = base(linhas);
            p.campo(u"customedio").defineReal(((saldo - q) * custo + q * c) / saldo);
        } else if (custo != c && medio != 0 && custo > 0) {
            // The same purchase price and date mean the product already carries this purchase: the
            // average takes the new cost outright instead of being halved with it again. Otherwise
            // an average of 10 and a cost of 14 give 12. This reads the update date, so it must
            // run before that date is stamped below.
            const bool mesmaCompra =
                linhas.campo(u"precovenda").comoReal() == p.campo(u"precocompra").comoReal() &&
                TextoParaData(p.campo(u"atualizado").comoTexto()) == TextoParaData(h.campo(u"data").comoTexto());
            p.campo(u"customedio").defineReal(mesmaCompra ? c : (medio + c) / 2);
        } else if (custo != c) {
            // Without an average or a positive old cost there is nothing to blend, and the average
            // starts at the new cost.
            p.campo(u"customedio").defineReal(c);
        } else if (medio == 0) {
            // An unchanged cost fills only a missing average; one that exists is kept.
            p.campo(u"customedio").defineReal(c);
        }
        if (ConfigGlobal.CustoMudaValor) {
            // The old cost is kept once a day. A cost of 10 changed to 12 and later to 13 on the
            // same day leaves 10 as the old cost, since the second run finds today's date.
            const bool mantemAntigo = p.campo(u"precocustoantigo").comoReal() != 0 && custo == c;
            if (!mantemAntigo && p.campo(u"atualizado").comoData() != hoje) {
                p.campo(u"precocustoantigo").defineReal(custo);
                p.campo(u"atualizado").defineData(hoje);
            }
            // Comes after the old cost has been put aside.
            p.campo(u"precocusto").defineReal(c);
        }
        if (!p.grava()) {
            p.cancela();
            feito = false;
        } else {
            // Kits that use the product follow inside the same transaction, so a failure there
            // undoes the product too.
            feito = AtualizarCustoKit(p.campo(u"empresa").comoTexto(), p.campo(u"codigo").comoTexto(),
                                      Din(c).texto(4).remove(u'.'));
        }
    }
    // A commit that fails counts as a failure like any other.
    if (feito) feito = transacao.confirma();
    else transacao.desfaz();
    if (!feito) {
        // After the rollback, so that the row stays.
        RegistraLog(QStringLiteral("Recalcular Custo"), empresa + u' ' + numero + u' ' + rede.erro().mensagem);
        // Inside the caller's unit the unit fails and the caller tells.
        if (propria)
            Mensagem(UsuarioLogado + QStringLiteral(", os custos da compra [") + numero +
                         QStringLiteral("] não foram recalculados, nada foi alterado !!!"),
                     Atencao_, QStringLiteral("OK"), 0, CorVermelha);
    }
    return feito;
}

// ---- the object column ----------------------------------------------------------------------------

void TEstoqueArq::VendaPlacaValidate(Campo campo) {
    const QString objeto = campo.comoTexto();
    if (tipo_.TextoTipo != QStringLiteral("Devolução Venda Consignada") || objeto.isEmpty()) return;
    // A line still without a product code does not block the change.
    if (!TextoCampo(Venda, u"Numero").isEmpty() && DetalheAtivo->ativo() && !DetalheAtivo->vazio() &&
        !TextoCampo(*DetalheAtivo, u"Codigo").isEmpty()) {
        if (tela.FocaGradeCabecalho) tela.FocaGradeCabecalho();
        Recusa(QStringLiteral(" não é possível alterar o número ") +
               QStringLiteral("da venda consignada com produtos lançados !!!"));
    }
    const QString empresa = TextoCampo(Venda, u"empresa");
    Conexao& rede = FormProceda->ZelvarRede;
    Consulta consignada(&rede);
    if (!AbreTabela(consignada, rede, QStringLiteral("venda"), QStringLiteral("cliente,vendedor,natureza"),
                    QStringList{QStringLiteral("empresa"), QStringLiteral("numero")}, QStringList{empresa, objeto})) {
        Mensagem(UsuarioLogado + QStringLiteral(" a Venda consignada de número [") + empresa + QStringLiteral("  ") +
                     objeto + QStringLiteral("] não existe. Verifique !!!"),
                 Atencao_, QStringLiteral("OK"), 0, CorVermelha);
        Cancel();
        Venda.cancela();
        AbortaSilenciosamente();
    }
    {
        // The return takes the sale's customer as it is: no credit check.
        ManipuladorSuspenso semValidacao(Venda, QStringLiteral("cliente"), Consulta::SlotCampo::Validar);
        Venda.campo(u"cliente").define(consignada.campo(u"cliente").comoTexto());
    }
    // Set outside the block above, so only the customer goes without its validation.
    Venda.campo(u"vendedor").define(consignada.campo(u"vendedor").comoTexto());
    if (Venda.temCampo(u"natureza")) Venda.campo(u"natureza").define(consignada.campo(u"natureza").comoTexto());
    if (tela.MontaDetalhe) tela.MontaDetalhe(tipo_.OrdemDetalhe);
}

void TEstoqueArq::VendaPLACAChange(Campo) {
    const QString tipo = TextoCampo(Venda, u"tipo");
    if (!TipoEm(tipo, QStringLiteral("456B1"))) return;
    // The field already holds the new text, so the old link has to come from the stored row.
    const QString anterior = ValorSql(QStringLiteral("select placa from venda where recno=") + Aspas(TextoCampo(Venda, u"recno")));
    // Compared in upper case: a stored op-15 blocks the change as OP-15 does.
    if (anterior.toUpper().startsWith(QStringLiteral("OP-"))) {
        Venda.cancela();
        if (tela.FocaGradeCabecalho) tela.FocaGradeCabecalho();
        Recusa(QStringLiteral(" não é possível alterar esse campo ") +
               QStringLiteral("pois essa venda foi convertida de uma Ordem de Produção !!!"));
    }
    // A link to a consignment sale may be changed only if the check allows it; otherwise the whole
    // edit is dropped, not just this field.
    if (anterior.toUpper().startsWith(QStringLiteral("VC-")) &&
        !TestaVinculoConsignacao(TextoCampo(Venda, u"empresa"), anterior, tipo)) {
        Venda.cancela();
        if (tela.FocaGradeCabecalho) tela.FocaGradeCabecalho();
        AbortaSilenciosamente();
    }
}

// ---- company change ------------------------------------------------------------------------------------

void TEstoqueArq::MudaEmpresa(Campo campo, const QString&) {
    const QString atual = TextoCampo(Venda, u"empresa");
    const QString recno = TextoCampo(Venda, u"recno");
    // The chooser gets both tables because it moves a stored document itself; what remains here is
    // to show the outcome.
    const QString escolhida = EscolheEmpresaGrupo(atual, atual, TextoCampo(Venda, u"Numero"), tipo_.TabelaMovimento,
                                                  tipo_.TabelaDetalhe);
    if (escolhida == atual) return;
    // A document not yet written has nothing stored to go back to: it takes
    // the chosen company, and keeps its own when nothing was chosen.
    if (Venda.estado() == EstadoConsulta::Insercao) {
        if (!escolhida.isEmpty()) campo.define(escolhida);
        return;
    }
    // Moved (or refused) by the chooser itself: show what is stored.
    Venda.cancela();
    // The pending edit is cancelled first, and the cursor then returns to the document by its
    // recno.
    Venda.atualiza();
    Venda.localiza(QStringLiteral("recno"), recno);
}

// ---- financial rows -------------------------------------------------------------------------------------

void TEstoqueArq::RecPagCalcFields(Consulta& r) {
    // Queries that do not carry the calculated column are left alone.
    if (!r.temCampo(u"corrigido")) return;
    const Dinheiro v = Din(r.campo(u"valorprevisto").comoReal());
    Dinheiro corrigido = v;
    const QDate vencimento = r.campo(u"datavencimento").comoData();
    // Paid rows and rows without a valid due date show the expected value unchanged.
    if (r.campo(u"datapagamento").isNull() && vencimento.isValid()) {
        const qint64 dias = vencimento.daysTo(QDate::currentDate());
        // A row due today has 0 days and no fine. Interest is simple, the daily rate times the
        // days: 100 with a fine of 2 and a rate of 0.1, 10 days late, gives 2 + 100 + 1 = 103.
        if (dias > 0)
            corrigido = v.percentual(Decimal10::deDouble(ConfigGlobal.MultaAtraso), 4) + v +
                        v.percentual(Decimal10::deDouble(ConfigGlobal.JurosMora * double(dias)), 4);
    }
    r.campo(u"corrigido").defineReal(corrigido.paraDouble());
}
