/*
 * Values a company's kits for a chooser and posts a chosen kit into a document. The two halves
 * share no state in memory: CriarKitTmp refills the scratch table kittmp and KitsListados reads it
 * back, so the first has to run before the second has anything current to show. LancarProdutosKit
 * reads the kit rows again and takes nothing from kittmp. It gathers and checks the components
 * first, then opens one transaction in which lines, stock and header total are written. Both
 * halves turn a TipoPreco into a price column through colunaPreco.
 */
#include "products/KitMovimento.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "movement/InclusaoItens.h"
#include "movement/SaldosEstoque.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "schema/CarregaConfiguracao.h"

#include <QHash>
#include <cmath>

namespace {

// Looked up through FormProceda at each call, so neither connection is held from before that
// object exists.
Conexao& rede() { return FormProceda->ZelvarRede; }
Conexao& tmp() { return FormProceda->Tmp; }

// The price level a kit row's `TipoPreco` names by its first character.
const char16_t* colunaPreco(const QString& tipoPreco) {
    // Only the first character counts and it is not trimmed: "3" or "3x" gives precorevenda, while
    // an empty text, a leading blank or any other character falls to precovenda. Both callers
    // handle a blank TipoPreco themselves before coming here.
    switch (tipoPreco.isEmpty() ? u' ' : tipoPreco.at(0).unicode()) {
    case u'2': return u"precopromocao";
    case u'3': return u"precorevenda";
    case u'4': return u"precopromocaorevenda";
    default: return u"precovenda";
    }
}

// A display number ("12,5") the movement routines read back.
QString texto(double v) { return QString::number(v, 'g', 15).replace(u'.', u','); }

QString T(const Consulta& q, QStringView c) { return q.campo(c).comoTexto(); }

}  // namespace

bool CriarKitTmp(const QString& empresa) {
    Consulta kit(&rede());
    AbreSql(kit, rede(), QStringLiteral("select * from kit where empresa=") + Aspas(empresa));
    if (!kit.ativo() || kit.vazio()) {
        Mensagem(UsuarioLogado + QStringLiteral(" não existem kits definidos para a empresa [") + empresa +
                     QStringLiteral("] !!!"),
                 QStringLiteral("Atenção"));
        return false;
    }
    // Emptied only once the company is known to have kits; the early return above leaves the
    // earlier content of kittmp in place.
    if (!LimpaTabelaTmp(QStringLiteral("kittmp"), QStringLiteral("tmp"))) return false;  // told
    if (FormProceda) FormProceda->MostrarAvisoProcesso(QStringLiteral("Montando Kit"));
    // Kit codes in the order met, with the first non-blank description and the value of one kit.
    QStringList ordem;
    // A QHash keeps no order, which is why the codes are also listed in `ordem`; the inserts below
    // follow that list.
    QHash<QString, KitListado> kits;
    for (kit.primeiro(); !kit.eof(); kit.proximo()) {
        const QString codigo = T(kit, u"KitCodigo");
        if (!kits.contains(codigo)) {
            ordem << codigo;
            kits.insert(codigo, KitListado{codigo, QString(), 0});
        }
        // The reference stays valid because nothing is inserted into the hash again before the
        // next row.
        KitListado& k = kits[codigo];
        if (k.descricao.trimmed().isEmpty()) k.descricao = T(kit, u"Descricao");
        double unitario = 0;
        // A component without a price type is valued at the amount stored in the kit row;
        // otherwise the price comes from the product's current record.
        if (T(kit, u"TipoPreco").trimmed().isEmpty()) {
            unitario = kit.campo(u"Valor").comoReal();
        } else {
            Consulta p(&rede());
            // A component whose product cannot be read adds nothing to the value. Its kit is
            // already in the hash, so it is still listed, with the sum of the other components.
            if (!AbreSql(p, rede(), QStringLiteral("select precovenda,precopromocao,precorevenda,precopromocaorevenda "
                                                   "from estoque where empresa=") +
                                        Aspas(empresa) + QStringLiteral(" and codigo=") + Aspas(T(kit, u"CodigoProduto"))) ||
                !p.ativo() || p.vazio())
                continue;
            unitario = p.campo(QStringView(colunaPreco(T(kit, u"TipoPreco")))).comoReal();
        }
        // The value of one kit is the sum over its rows: 2 units at 10 and 1.5 units at 4 give 20
        // + 6 = 26.
        k.valor += kit.campo(u"KitDoubleQtde").comoReal() * unitario;
    }
    for (const QString& c : ordem) {
        const KitListado& k = kits[c];
        if (!ExecutaSqlTmpLocal(QStringLiteral("insert into kittmp (KitCodigo,Descricao,Valor) values (") + Aspas(k.codigo) + u',' +
                                    Aspas(k.descricao) + u',' + FloatSql(k.valor) + u')',
                                true, true)) {
            // The progress notice has to be cleared on this exit as well as on the normal one, or
            // it would stay on screen.
            if (FormProceda) FormProceda->MostrarAvisoProcesso(QString());
            return false;  // shown by the executor
        }
    }
    if (FormProceda) FormProceda->MostrarAvisoProcesso(QString());
    return true;
}

QList<KitListado> KitsListados(const QString& inicioDescricao) {
    QList<KitListado> r;
    Consulta q(&tmp());
    QString sql = QStringLiteral("select KitCodigo,Descricao,Valor from kittmp");
    if (!inicioDescricao.isEmpty()) {
        QString padrao = inicioDescricao;
        // The typed text is matched literally, so LIKE's own signs are escaped. The backslash goes
        // first; done later, it would double the ones just added for % and _. "10%" becomes
        // "10\%", and the closing % added below is then the only wildcard.
        padrao.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
        sql += QStringLiteral(" where descricao like ") + Aspas(padrao + u'%');
    }
    // A failed query gives an empty list, which the caller cannot tell from a search without
    // matches.
    if (!AbreSql(q, tmp(), sql + QStringLiteral(" order by descricao")) || !q.ativo()) return r;
    for (q.primeiro(); !q.eof(); q.proximo()) r << KitListado{T(q, u"KitCodigo"), T(q, u"Descricao"), q.campo(u"Valor").comoReal()};
    return r;
}

bool LancarProdutosKit(const QString& empresa, const QString& numero, const QString& kit, const QString& maquina,
                       const QString& tipo, double kits) {
    // Zero and negative numbers count as one kit. Fractions are kept, so half a kit of a component
    // with Kitqtde 3 posts 1.5 units.
    const double n = kits > 0 ? kits : 1;
    struct Componente {
        QString codigo, tipoPreco;
        double qtde = 0, valor = 0;
    };
    QList<Componente> componentes;
    {
        Consulta k(&rede());
        // The rows are copied into a list so that this query is closed before the checks and the
        // writing begin. Kitqtde is read as a whole number and multiplied by the kits: 2 per kit
        // and 3 kits make 6.
        AbreSql(k, rede(), QStringLiteral("select CodigoProduto,Kitqtde,TipoPreco,Valor from kit where kitcodigo=") + Aspas(kit) +
                               QStringLiteral(" and empresa=") + Aspas(empresa));
        if (k.ativo())
            for (k.primeiro(); !k.eof(); k.proximo())
                componentes << Componente{T(k, u"CodigoProduto"), T(k, u"TipoPreco"),
                                          double(k.campo(u"Kitqtde").comoInteiro()) * n, k.campo(u"Valor").comoReal()};
    }
    // An unknown kit code ends here, before the transaction and without a message from this
    // function.
    if (componentes.isEmpty()) return false;

    // The first two letters of the number choose the tables and the stock rule, in either case:
    // "or15" and "OR15" are treated alike.
    const QString prefixo = numero.left(2).toUpper();
    const bool orcamento = prefixo == u"OR";
    // Gives the message and returns false, so a caller can leave with `return recusa()`. Inside
    // the transaction the rollback comes before it, so the message is not shown with the unit
    // still open.
    const auto recusa = [&] {
        Mensagem(UsuarioLogado + QStringLiteral(" não será possível lançar os itens do kit [") + kit +
                     QStringLiteral("] corrija o problema e volte a tentar !!!"),
                 QStringLiteral("Atenção"));
        return false;
    };
    // Every component is checked before anything is written.
    if (!(orcamento && ConfigGlobal.estoquenegativoorcamentomovimento))
        for (const Componente& c : componentes)
            if (!ValidarItemEstoque(QString(), empresa, c.codigo, texto(c.qtde))) return recusa();

    // OR documents share the tables os and osdet with OS ones but do not move stock; any other
    // prefix goes to venda and vendadet.
    const bool os = prefixo == u"OS" || orcamento;
    const QString detalhe = os ? QStringLiteral("osdet") : QStringLiteral("vendadet");
    const QString cabecalho = os ? QStringLiteral("os") : QStringLiteral("venda");
    const QString movimentaEstoque = orcamento ? QStringLiteral("N") : QStringLiteral("S");

    // Without a header row the seller stays empty and the commission 0, which the commission
    // choice below takes as not given.
    QString vendedor;
    double comissaoCabecalho = 0;
    {
        Consulta h(&rede());
        if (AbreSql(h, rede(), QStringLiteral("select vendedor,comissao from ") + cabecalho + QStringLiteral(" where numero=") +
                                   Aspas(numero) + QStringLiteral(" and empresa=") + Aspas(empresa)) &&
            h.ativo() && !h.vazio()) {
            vendedor = T(h, u"vendedor");
            comissaoCabecalho = h.campo(u"comissao").comoReal();
        }
    }

    // Set up before the first write, because every `break` in the loop relies on its count: with
    // no failure counted, the code after the loop would confirm the unit.
    VigiaFalhasSql vigia;
    Transacao unidade(rede());
    for (const Componente& c : componentes) {
        Consulta p(&rede());
        // The product is read again inside the unit, for its prices and for the fields copied into
        // a new line.
        if (!AbreSql(p, rede(), QStringLiteral("select codigo,descricao,codigofornecedor,detalhada,classificacaofiscal,tributaria,"
                                               "unidade,precovenda,precopromocao,precorevenda,precopromocaorevenda,reducaobase,"
                                               "icms,iss,tipoproduto,natureza,comissaoproduto from estoque where codigo=") +
                                    Aspas(c.codigo) + QStringLiteral(" and empresa=") + Aspas(empresa)) ||
            !p.ativo() || p.vazio()) {
            unidade.desfaz();
            return recusa();
        }
        // The kit row's own amount applies when it has no price type, otherwise the product's
        // price of that type: type "3", precorevenda 8 and 6 units give a total of 48.
        const double unitario =
            c.tipoPreco.trimmed().isEmpty() ? c.valor : p.campo(QStringView(colunaPreco(c.tipoPreco))).comoReal();
        const double total = c.qtde * unitario;

        Consulta existente(&rede());
        AbreSql(existente, rede(), QStringLiteral("select recno from ") + detalhe + QStringLiteral(" where numero=") + Aspas(numero) +
                                       QStringLiteral(" and empresa=") + Aspas(empresa) + QStringLiteral(" and codigo=") +
                                       Aspas(c.codigo));
        // A product already in the document gets no second line. A line of 2 units totalling 20
        // that receives 3 more at 10 becomes 5 units totalling 50.
        if (existente.ativo() && !existente.vazio()) {
            if (!ExecutaSql(QStringLiteral("update ") + detalhe + QStringLiteral(" set qtde=qtde+") + FloatSql(c.qtde) +
                                QStringLiteral(", total=total+") + FloatSql(total) + QStringLiteral(" where recno=") +
                                Aspas(T(existente, u"recno")),
                            &rede())) break;  // the watch below gives the unit up and tells why
            // The added quantity moves the stock as a new line would.
            if (movimentaEstoque == u"S" &&
                !AtualizarSaldoEstoque(QString(), empresa, QStringLiteral("codigo"), c.codigo, texto(c.qtde), tipo, QString())) {
                unidade.desfaz();
                return recusa();
            }
        } else {
            ItemMovimento item;
            item.Numero = numero;
            item.Maquina = maquina;
            item.Codigo = c.codigo;
            item.Tipo = tipo;
            item.Descricao = T(p, u"descricao");
            item.CodigoFornecedor = T(p, u"codigofornecedor");
            item.Detalhada = T(p, u"detalhada");
            item.ClassificacaoFiscal = T(p, u"classificacaofiscal");
            item.PrecoVenda = texto(unitario);
            item.Total = texto(total);
            item.Icms = T(p, u"icms");
            item.ReducaoBase = T(p, u"reducaobase");
            item.Qtde = texto(c.qtde);
            item.SitTrib = T(p, u"tributaria");
            item.Unidade = T(p, u"unidade");
            item.Vendedor = vendedor;
            item.iss = T(p, u"iss");
            item.converte = T(p, u"tipoproduto").left(1);
            item.natureza = T(p, u"natureza");
            // No discount or surcharge, so the line total is exactly quantity times unit price.
            item.Desconto = item.Acrescimo = QStringLiteral("0");
            const double doProduto = p.campo(u"comissaoproduto").comoReal();
            double percentual = 0;
            // The product's percentage applies only when the header has no commission. A header
            // commission gives the line a commission value of 0. With neither, the seller's
            // percentage is used, or 0 if the seller is not found.
            if (doProduto > 0 && comissaoCabecalho == 0) {
                percentual = doProduto;
                item.Comissao = texto(percentual);
            } else if (comissaoCabecalho != 0) {
                item.VlComissao = QStringLiteral("0");
            } else if (!vendedor.isEmpty()) {
                Consulta v(&rede());
                if (AbreSql(v, rede(), QStringLiteral("select percentual from vendedor where nome=") + Aspas(vendedor) +
                                           QStringLiteral(" and empresa=") + Aspas(empresa)) &&
                    v.ativo() && !v.vazio())
                    percentual = v.campo(u"percentual").comoReal();
                item.Comissao = texto(percentual);
            }
            // Amount from the percentage chosen above: 5 percent of 48 is stored as "2,4".
            if (item.VlComissao.isEmpty()) item.VlComissao = texto(total * percentual / 100);
            // An empty answer means the line was not included, so the components already written
            // are undone too.
            if (IncluirItemMovimento(detalhe, movimentaEstoque, empresa, item).isEmpty()) {
                unidade.desfaz();
                return recusa();
            }
        }
        // Runs for new and enlarged lines alike, with the same total the line received, so header
        // and lines grow by equal amounts.
        if (!ExecutaSql(QStringLiteral("update ") + cabecalho + QStringLiteral(" set total=total+") + FloatSql(total) +
                            QStringLiteral(" where numero=") + Aspas(numero) + QStringLiteral(" and empresa=") + Aspas(empresa),
                        &rede())) break;  // the watch below gives the unit up and tells why
    }
    // Reached after a `break` as well as after a full pass. The unit is undone before the message,
    // which quotes the recorded error.
    if (vigia.falhas() > 0) {
        unidade.desfaz();
        Mensagem(UsuarioLogado + QStringLiteral(", o kit não foi lançado: ") + vigia.erro(), QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"));
        return false;
    }
    // The kit counts as posted only if the confirmation itself succeeds.
    return unidade.confirma();
}
