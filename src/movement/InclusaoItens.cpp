/*
 * Turns a caller's text values into movement rows. IncluirItemMovimento refuses a bad line first,
 * then fills what is blank from the product, the hour price, the tax table and the commission
 * rules, and last writes the row, its PIS/COFINS codes and the stock move in one transaction. The
 * fill-in steps build on one another: the hour price changes the total that the commission is
 * worked out from. GerarMovimento numbers and writes a header and logs it. Failure comes back as
 * an empty string or false, and all queries run on the shared connection that rede() gives.
 */
#include "movement/InclusaoItens.h"
#include "movement/CamposConsulta.h"

#include "common/Contadores.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Numeros.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "movement/ImpostosItens.h"
#include "movement/RegrasPreco.h"
#include "movement/SaldosEstoque.h"
#include "movement/TiposMovimento.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "platform/sys/CoresPadrao.h"
#include "schema/CarregaConfiguracao.h"
#include "core/RotinasTexto.h"

#include <QLocale>

#include <cmath>

using campos::N;
using campos::T;

namespace {

Conexao& rede() { return FormProceda->ZelvarRede; }

// True when the query opened and has at least one row. A failed query and an empty result look the
// same to callers, so each caller decides what "no row" means: ValidarItemEstoque refuses the
// item, ValidarQuantidadeInteira lets it through.
bool abre(Consulta& q, const QString& sql) { return AbreSql(q, rede(), sql) && q.ativo() && !q.vazio(); }


// A number as the caller's text gives it, for SQL: quoted, "0" for no number.
QString numero(const QString& texto) { return Aspas(FloatSql(TextoParaFloat(texto))); }

// Two decimals with thousands points, as computed values are handed on.
QString formata(double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2); }

// Reduces tipoproduto to the one letter kept in converte: "Serviço" gives "S", an empty type gives
// an empty text.
QString primeiraLetra(const QString& t) { return t.left(1); }

// Codes that need no product record: ValidarItemEstoque accepts them without a query, and the
// insert does not look up their description. The match is exact, capitals included.
const QStringList ServicosFixos{QStringLiteral("REPIQUE"), QStringLiteral("TXSERVICO"), QStringLiteral("COUVERT")};

}  // namespace

// Works in two ways, chosen by EstoqueNegativo. With negative stock off it checks existence, the
// active flag and the balance, and may ask the user a question. With it on, the quantity is not
// looked at, and the code may also be matched as a supplier code. Each refusal shows its own
// message before returning false.
bool ValidarItemEstoque(const QString& recno, const QString& empresa, const QString& codigo,
                        const QString& quantidade) {
    if (ServicosFixos.contains(codigo)) return true;
    // A given recno wins over company and code. Both branches below append this same filter, so
    // they look for the same product.
    const QString porChave = recno.isEmpty()
        ? QStringLiteral(" where empresa=") + Aspas(empresa) + QStringLiteral(" and codigo=") + Aspas(codigo)
        : QStringLiteral(" where recno=") + Aspas(recno);
    const QString chaves = recno.isEmpty() ? empresa + u';' + codigo : recno;
    const auto mensagem = [](const QString& texto, const QString& titulo, const QString& tipo) {
        Mensagem(UsuarioLogado + texto, titulo, tipo, 0, CorVermelha);
    };
    Consulta p(&rede());
    if (!ConfigGlobal.EstoqueNegativo) {
        if (!abre(p, QStringLiteral("select recno,tipoproduto,saldo,codigo,empresa,descricao,ativo from estoque") + porChave)) {
            mensagem(QStringLiteral(", ítem [ ") + chaves +
                         QStringLiteral("] não encontrado na tabela de estoque, verifique !!!"),
                     QStringLiteral("Atenção (1)"), QStringLiteral("ERRO"));
            return false;
        }
        // Just the exact value "N" refuses the item; an empty flag passes as active.
        if (T(p, u"ativo") == QLatin1String("N")) {
            mensagem(QStringLiteral(", ítem [") + T(p, u"empresa") + u' ' + T(p, u"codigo") +
                         QStringLiteral("] Inativo. Verifique no cadastro de estoque !!!"),
                     QStringLiteral("Atenção"), QStringLiteral("OK"));
            return false;
        }
        // Services carry no balance to compare. The test stands after the active check, so an
        // inactive service is still refused.
        if (T(p, u"tipoproduto") == QStringLiteral("Serviço")) return true;
        const double pedido = TextoParaFloat(quantidade);
        double saldo = p.campo(u"saldo").comoReal();
        // The small tolerance absorbs binary rounding: a request of 2,5 against a stored
        // 2.4999999999 passes, while 2,51 against 2.5 goes on to the message.
        if (pedido <= saldo + 1e-9) return true;
        mensagem(QStringLiteral(", [") + T(p, u"descricao") + QStringLiteral("] solicitado [ ") + quantidade +
                     QStringLiteral(" ] Disponível [ ") + T(p, u"saldo") +
                     QStringLiteral(" ] , está definido na configuração não permitir venda sem saldo."),
                 QStringLiteral("Alerta Saldo"), QStringLiteral("OK"));
        // Every answer other than "SIM" ends in refusal, and the balance is not read again.
        if (Mensagem(UsuarioLogado + QStringLiteral(", deseja que reconte o código [ ") + codigo + u' ' + empresa +
                         QStringLiteral("] ?"),
                     QStringLiteral("Responda-me"), QStringLiteral("?")) != QLatin1String("SIM"))
            return false;
        FormProceda->MostrarAvisoProcesso(QStringLiteral("Recontando Produto código=") + codigo +
                                          QStringLiteral("  Empresa:") + empresa);
        // The recount from the movement history belongs to the stock count;
        // until it is there the balance is read again as it stands.
        FormProceda->MostrarAvisoProcesso(QString());
        // A second query object keeps the row in p, whose recno is needed here. If this read finds
        // nothing, saldo keeps the earlier value, which was already too small, so the refusal
        // below stands.
        Consulta de(&rede());
        if (abre(de, QStringLiteral("select saldo from estoque where recno=") + Aspas(T(p, u"recno"))))
            saldo = de.campo(u"saldo").comoReal();
        if (pedido > saldo + 1e-9) {
            mensagem(QStringLiteral(", mesmo depois da contagem o saldo não é suficiente, solicitado [ ") + quantidade +
                         QStringLiteral(" ] disponível [ ") + T(de, u"saldo") + QStringLiteral(" ] !!! você pode ") +
                         QStringLiteral(" definir em configuração se não deve vender com saldo insuficiente ou ajustar o saldo do produto."),
                     QStringLiteral("Alerta Saldo"), QStringLiteral("OK"));
            return false;
        }
        return true;
    }
    bool porFornecedor = false;
    if (!abre(p, QStringLiteral("select recno,codigo,empresa,ativo from estoque") + porChave)) {
        // The code is tried as a supplier code within the same company, but not when a recno was
        // given: a recno names one row, and a miss there is final.
        if (!recno.isEmpty() ||
            !abre(p, QStringLiteral("select recno,codigo,empresa,ativo from estoque where codigofornecedor=") + Aspas(codigo) +
                         QStringLiteral(" and empresa=") + Aspas(empresa))) {
            mensagem(QStringLiteral(", ítem [ ") + empresa + u' ' + codigo +
                         QStringLiteral(" ] não encontrado na tabela de estoque, verifique !!!"),
                     QStringLiteral("Atenção (2)"), QStringLiteral("ERRO"));
            return false;
        }
        porFornecedor = true;
    }
    if (T(p, u"ativo") == QLatin1String("N")) {
        // After a supplier-code match the message shows the company and code the caller passed,
        // not the product's own, so the user recognises what was entered.
        mensagem(QStringLiteral(", ítem [") + (porFornecedor ? empresa : T(p, u"empresa")) + u' ' +
                     (porFornecedor ? codigo : T(p, u"codigo")) +
                     QStringLiteral("] Inativo. Verifique no cadastro de estoque !!!"),
                 QStringLiteral("Atenção (3)"), QStringLiteral("OK"));
        return false;
    }
    return true;
}

bool ValidarQuantidadeInteira(const QString& empresa, const QString& codigo, const QString& quantidade) {
    // A blank setting switches the whole check off before any query.
    if (ConfigGlobal.UnidadeInteira.trimmed().isEmpty()) return true;
    Consulta p(&rede());
    // An unknown product passes: this function judges the fraction alone and leaves existence to
    // ValidarItemEstoque.
    if (!abre(p, QStringLiteral("select recno,descricao,unidade from estoque where codigo=") + Aspas(codigo) +
                     QStringLiteral(" and empresa=") + Aspas(empresa)))
        return true;
    const QString unidade = T(p, u"unidade");
    const double q = TextoParaFloat(quantidade);
    // The unit is searched as a piece of text inside UnidadeInteira, capitals mattering. If it is
    // found there, a quantity of 2,5 leaves 0.5 after truncation and is refused, while 3,00 leaves
    // 0 and passes. A product without a unit takes any quantity.
    if (unidade.isEmpty() || !ConfigGlobal.UnidadeInteira.contains(unidade) || std::fabs(q - std::trunc(q)) < 1e-9)
        return true;
    Mensagem(UsuarioLogado + QStringLiteral(" o ítem [") + T(p, u"descricao") +
                 QStringLiteral(" ] só pode ter quantidade inteira !!!"),
             QStringLiteral("Dados Incorretos !!!"), QStringLiteral("OK"), 0, CorVermelha);
    return false;
}

QString IncluirItemMovimento(const QString& tabela, const QString& estoque, const QString& empresa,
                             const ItemMovimento& item0, bool validaSaldo) {
    ItemMovimento item = item0;
    // Taken before empresabaixa may be cleared further down, because the balance checks and the
    // stock move need the stock-bearing company even when the row stores it blank.
    const QString baixa = ValorPadrao(item.empresabaixa, empresa);
    const bool servicoFixo = ServicosFixos.contains(item.Codigo);

    // Kits are checked when the balance matters, negative stock is off and kitprima has rows. The
    // checks come before the transaction opens, so a question to the user does not hold one opened
    // here.
    if (validaSaldo && !ConfigGlobal.EstoqueNegativo && !TabelaVazia(QStringLiteral("kitprima")) &&
        !ValidarSaldoKit(baixa, item.Codigo))
        return QString();
    if (validaSaldo && TipoEm(item.Tipo, TiposSubtraiEstoque()) && !ValidarItemEstoque(QString(), baixa, item.Codigo, item.Qtde))
        return QString();
    // Runs whatever validaSaldo says, and against the line's company rather than the stock-bearing
    // one.
    if (!ValidarQuantidadeInteira(empresa, item.Codigo, item.Qtde)) return QString();

    // Shared by the two product lookups below. Product data comes from the line's company, even
    // when the stock leaves another one.
    const QString produtoSql = QStringLiteral(" from estoque where codigo=") + Aspas(item.Codigo) +
                               QStringLiteral(" and empresa=") + Aspas(empresa);
    // An empty description is the sign that the caller gave no product data, so the detailed text,
    // unit, supplier code and converte are replaced along with it.
    if (item.Descricao.isEmpty() && !servicoFixo) {
        Consulta p(&rede());
        if (abre(p, QStringLiteral("select descricao,detalhada,unidade,codigofornecedor,tipoproduto") + produtoSql)) {
            item.Descricao = T(p, u"descricao");
            item.Detalhada = p.campo(u"detalhada").comoTexto();
            item.Unidade = T(p, u"unidade");
            item.CodigoFornecedor = T(p, u"codigofornecedor");
            item.converte = primeiraLetra(T(p, u"tipoproduto"));
        }
    }

    const double porHora = TextoParaFloat(PrecoPorHora(item.Codigo, empresa));
    if (porHora > 0) {
        // Values go back as display text with a decimal comma, since numero() reads them through
        // TextoParaFloat at the insert. A price of 12.5 becomes "12,5000", and with quantity 3 the
        // total becomes "37,5".
        item.PrecoVenda = QString::number(porHora, 'f', 4).replace(u'.', u',');
        const double total = TextoParaFloat(item.Qtde) * porHora;
        item.Total = QString::number(total, 'g', 15).replace(u'.', u',');
        // The totaliser column carries a short code; the total only when it fits.
        const QString totalTexto = formata(total);
        // 999,99 takes 6 characters and is stored; 1.234,50 takes 8, so the caller's totaliser
        // stays.
        if (totalTexto.size() <= 7) item.totalizador = totalTexto;
    }

    // Tested after the hour price, so a price set there also counts. A line without a price gets
    // no tax data from the product.
    const bool completaTributos = item.SitTrib.isEmpty() && TextoParaFloat(item.PrecoVenda) > 0;
    const bool calculaComissao = !item.Vendedor.isEmpty() && item.Comissao.isEmpty();
    if (completaTributos || calculaComissao) {
        Consulta p(&rede());
        if (abre(p, QStringLiteral("select natureza,tipoproduto,icms,tributaria,reducaobase,ClassificacaoFiscal,"
                                   "comissaoproduto,comissaovalorproduto") + produtoSql)) {
            item.converte = primeiraLetra(T(p, u"tipoproduto"));
            if (completaTributos) {
                item.ClassificacaoFiscal = T(p, u"ClassificacaoFiscal");
                item.SitTrib = T(p, u"tributaria");
                item.ReducaoBase = T(p, u"reducaobase");
                item.Icms = T(p, u"icms");
                if (ConfigGlobal.usocfopitemcaixa) item.natureza = T(p, u"natureza");
                QString reducao, aliquota;
                // A rate and base reduction found for the company and tax code replace the
                // product's own, assigned just above; otherwise the product's stay.
                if (LeTributo(BuscarTributo(empresa, T(p, u"tributaria")), &reducao, &aliquota)) {
                    item.Icms = aliquota;
                    item.ReducaoBase = reducao;
                }
            }
            // The first source with a positive value wins: the product's amount per unit, then the
            // product's percentage, then the seller's percentage. If none has one, the commission
            // fields stay as the caller gave them.
            if (calculaComissao) {
                const double qtde = TextoParaFloat(item.Qtde), total = TextoParaFloat(item.Total);
                const double porUnidade = p.campo(u"comissaovalorproduto").comoReal();
                const double percentual = p.campo(u"comissaoproduto").comoReal();
                if (porUnidade > 0) {
                    // With quantity 4, 2.50 per unit and a total of 200, the amount is 10,00 and
                    // the percentage 10 / 200 * 100 = 5,00.
                    const double valor = qtde * porUnidade;
                    item.VlComissao = formata(valor);
                    // Without a total there is no percentage to give.
                    item.Comissao = total != 0 ? formata(valor / total * 100) : QStringLiteral("0");
                } else if (percentual > 0) {
                    item.Comissao = T(p, u"comissaoproduto");
                    item.VlComissao = formata(total * percentual / 100);
                } else {
                    Consulta v(&rede());
                    if (abre(v, QStringLiteral("select percentual from vendedor where empresa=") + Aspas(empresa) +
                                    QStringLiteral(" and nome=") + Aspas(item.Vendedor)) &&
                        v.campo(u"percentual").comoReal() > 0) {
                        item.Comissao = T(v, u"percentual");
                        item.VlComissao = formata(total * v.campo(u"percentual").comoReal() / 100);
                    }
                }
            }
        }
    }
    // The row names a stock-bearing company just when it differs from the line's own; the
    // comparison ignores case.
    if (Maiusculo(item.empresabaixa) == Maiusculo(empresa)) item.empresabaixa.clear();
    // A line with a rate of its own, for a partner of another state with a
    // state registration, carries the interstate rate, as a line entered on
    // the sales screen does: the product's or the source line's would go on
    // the note as a wrong tax.
    if (TextoParaFloat(item.Icms) > 0)
        if (const double entre =
                AliquotaEntreContribuintesDoMovimento(tabela, empresa, item.Numero, item.Tipo, item.SitTrib);
            entre > 0)
            item.Icms = QString::number(entre);

    const QString data = item.Data.trimmed().isEmpty() ? DataParaTexto(DataHoje.isValid() ? DataHoje : QDate::currentDate())
                                                       : item.Data;
    // An absent related quantity is stored as null, so it can be told apart from a given zero.
    const QString relacionada = item.qtderelacionada.trimmed().isEmpty()
                                    ? QStringLiteral("null") : FloatSql(TextoParaFloat(item.qtderelacionada));
    const double reducaoSt = TextoParaFloat(item.reducaoicmssubstituicao);
    // The values are matched to the insert's column list by position alone, 42 on each side. A new
    // column must go into both lists at the same place.
    const QStringList valores{
        Aspas(item.Numero), Aspas(empresa), Aspas(item.Maquina), DataSql(data), Aspas(item.Codigo), Aspas(item.Tipo),
        Aspas(SoCaracteresPermitidos(RemoveAcentos(item.Descricao))), Aspas(item.CodigoFornecedor),
        Aspas(item.Detalhada), Aspas(item.ClassificacaoFiscal), numero(item.PrecoVenda), numero(item.Total),
        numero(item.Icms), numero(item.ReducaoBase), reducaoSt > 0 ? FloatSql(reducaoSt) : QStringLiteral("null"),
        numero(item.Qtde), numero(item.Desconto), numero(item.Acrescimo), numero(item.VlDesconto),
        numero(item.VlAcrescimo), Aspas(item.SitTrib), Aspas(item.Unidade), Aspas(item.Vendedor),
        Aspas(item.totalizador), Aspas(item.indicador_cancelado), numero(item.qtd_cancelado),
        numero(item.valor_cancelado), numero(item.canc_acres_item), numero(item.iss), Aspas(item.indic_arrend_truc),
        Aspas(item.indic_producao), numero(item.Comissao), numero(item.VlComissao), Aspas(item.converte.left(1)),
        numero(item.ipi), numero(item.vlipi), DataHoraSql(item.inicioservico), Aspas(item.empresabaixa),
        Aspas(item.natureza), numero(item.IcmsSubstituicao), relacionada, numero(item.mva)};
    Conexao& c = rede();
    // From here the row, its PIS/COFINS codes and the stock change stand or fall together; each
    // return before confirma() leaves them unconfirmed.
    Transacao t(c);
    if (!ExecutaSql(QStringLiteral("insert into ") + tabela +
                    QStringLiteral(" (Numero,Empresa,Maquina,Data,Codigo,Tipo,Descricao,CodigoFornecedor,Detalhada,"
                                   "ClassificacaoFiscal,PrecoVenda,Total,Icms,ReducaoBase, reducaoicmssubstituicao, Qtde,"
                                   "Desconto,Acrescimo,VlDesconto,VlAcrescimo,SitTrib,Unidade,Vendedor,totalizador,"
                                   "indicador_cancelado,qtd_cancelado,valor_cancelado,canc_acres_item,iss,indic_arrend_truc,"
                                   "indic_producao,Comissao,VlComissao,converte,ipi,vlipi,inicioservico,empresabaixa,"
                                   "natureza,IcmsSubstituicao,qtderelacionada,mva)  VALUES (") +
                        valores.join(u',') + u')',
                    nullptr, !t.externa()))
        return QString();
    // Read straight after the insert on the same connection, before a later statement can insert
    // another row and change the last id.
    const QString recno = UltimoIdInserido(c);
    if (recno.isEmpty()) return QString();
    // The guard gives the line up on an early return (or dooms the caller's unit).
    if (!DefinirCstPisCofins(recno, item.Tipo, true)) return QString();
    if (Maiusculo(estoque) == QLatin1String("S")) {
        const double relacao = TextoParaFloat(item.qtderelacionada);
        // A related quantity multiplies the stock move: 3 units with 12 each move 36. An empty or
        // zero one counts as 1.
        const double quantidade = TextoParaFloat(item.Qtde) * (relacao > 0 ? relacao : 1);
        if (!AtualizarSaldoEstoque(QString(), baixa, QStringLiteral("codigo"), item.Codigo,
                                   QString::number(quantidade, 'g', 15).replace(u'.', u','), item.Tipo, QString()))
            return QString();
    }
    if (!t.confirma()) return QString();
    return recno;
}

QString GerarMovimento(const QString& tabela, const QString& empresa, const QString& maquina,
                       const CabecalhoMovimento& c) {
    // A given number is used as it is and does not touch the counter; a blank one draws the next
    // for the company and the counter kind.
    const QString numeroMovimento =
        c.Numero.trimmed().isEmpty() ? ProximoNumero(empresa, c.TipoContador, tabela) : c.Numero;
    if (numeroMovimento.isEmpty()) return QString();
    const double total = TextoParaFloat(c.Total), comissao = TextoParaFloat(c.comissao);
    const QString hoje = DataParaTexto(DataHoje.isValid() ? DataHoje : QDate::currentDate());
    // 23 values in the order of the column list below. The date is today's, as the caller has no
    // field for it; the commission amount is derived, so a total of 200 at 5 percent gives 10; and
    // the reported defect is cut to 50 characters.
    const QStringList valores{
        Aspas(numeroMovimento), DataSql(hoje), Aspas(empresa), Aspas(maquina), Aspas(c.placa), Aspas(c.Cliente),
        Aspas(c.Operador), Aspas(c.Tipo), Aspas(c.vendedor), numero(c.descontototal), numero(c.acrescimototal),
        numero(c.Total), numero(c.comissao), Aspas(FloatSql(TruncaDecimais(total * comissao / 100))), numero(c.frete),
        Aspas(c.serie), Aspas(c.modelo), Aspas(c.observacao), Aspas(c.natureza), DataHoraSql(c.abertura),
        Aspas(c.destinatario), Aspas(c.defeitoreclamado.left(50)), Aspas(c.nf)};
    if (!ExecutaSql(QStringLiteral("insert into ") + tabela +
                    QStringLiteral(" (Numero,Data,Empresa,maquina,placa,Cliente,Operador,Tipo,vendedor,descontototal,"
                                   "acrescimototal,Total,comissao,vlcomissao,frete,serie,modelo,observacao,natureza,"
                                   "abertura,destinatario,defeitoreclamado,nf)  VALUES (") +
                        valores.join(u',') + u')'))
        return QString();
    // Logged after the insert has succeeded, so a refused header leaves no entry.
    RegistraLog(QStringLiteral("Gerou Movimento"),
                QStringLiteral("Gerou ") + tabela + QStringLiteral(" [") + numeroMovimento + u']');
    return numeroMovimento;
}
