/*
 * Joins the documents of one customer into a single new pre-order. A capture step copies the
 * headers that match a filter from the network database into a scratch list; a join step reads
 * that list back, draws a new number and writes a new header and lines on the network connection.
 * Sales and production orders have separate joins, which share the number drawing, the matching of
 * equal lines and the wrapper that runs the writing as one transaction. The capture has to come
 * first, because a join over an empty list returns no number. The scratch list is the only state
 * carried between the two steps.
 */
#include "movement/UniaoMovimento.h"

#include "common/Contadores.h"
#include "common/RotinasSql.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "movement/CamposConsulta.h"
#include "movement/ImpostosItens.h"
#include "movement/InclusaoItens.h"
#include "movement/UnidadeSql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "platform/sys/CoresPadrao.h"

#include <QtMath>

namespace {

// Both connections have a table called `venda`: here it holds the real movements, on Tmp() the
// captured headers. The connection given to a query therefore decides which of the two is read or
// emptied.
Conexao& Rede() { return FormProceda->ZelvarRede; }
Conexao& Tmp() { return FormProceda->Tmp; }

using campos::Bruto;
using campos::Exibe;
using campos::N;
using campos::Sql;

// Amounts compared as the columns keep them (4 decimals), never as doubles.
bool Iguais(double a, double b) { return qRound64(a * 10000) == qRound64(b * 10000); }

// Connects the scratch database on first use. False covers a failed connection, a failed query and
// a query that is not active, so callers need just one check.
bool AbreTmp(Consulta& q, const QString& sql) {
    if (!Tmp().conectado() && !Tmp().conecta()) return false;
    return AbreSql(q, Tmp(), sql) && q.ativo();
}

// The text is appended directly to the user's name, so it has to bring its own separator; the
// callers start it with a comma or a space.
void Aviso(const QString& texto, QWidget* foco) {
    Mensagem(UsuarioLogado + texto, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha, 0, 0, foco);
}

// The copy of one captured document into the scratch list.
QString LinhaCaptura(const Consulta& q) {
    // The seven columns and the seven values are paired by position, so a change to one list needs
    // the same change in the other. Texts go through Aspas, amounts through FloatSql without
    // quotes.
    return QStringLiteral("insert into venda (Numero,data,descontototal,total,nf,empresa,cupomfiscal)  VALUES (") +
           QStringList{Aspas(Sql(q, u"numero")), Aspas(Sql(q, u"data")), FloatSql(N(q, u"descontototal")),
                       FloatSql(N(q, u"total")), Aspas(Sql(q, u"nf")), Aspas(Sql(q, u"empresa")),
                       Aspas(Sql(q, u"cupomfiscal"))}
               .join(u',') +
           u')';
}

// After a run: the log row (written after the rollback, so it stays) and the
// user told once.
void Falhou(const QString& numero, const UnidadeSql& u) {
    // The number was drawn before the transaction and is not given back, so the log names it to
    // account for the gap in the sequence.
    RegistraLog(QStringLiteral("Unir movimento"),
                QStringLiteral("Não concluída, nada foi gravado; número não usado [") + numero + QStringLiteral("]\n") +
                    u.relato());
}


// One join as one transaction: `corpo` writes the new movement's rows into
// the unit.  A failure leaves nothing written and says so; a success tells
// the number and clears the capture.  The number, or empty on failure.
QString ExecutaUniao(const QString& numero, const QString& oQue, const std::function<void(UnidadeSql&)>& corpo) {
    // Declared outside the block because the unit no longer exists when the messages are shown:
    // the outcome and the error text have to be copied out of it first.
    bool concluida = false;
    QString erro;
    {
        // The unit and the transaction live only in this block, so both are gone before a message
        // box waits for the user.
        UnidadeSql u(EtapaUniaoGancho);
        Transacao t(Rede());
        // A transaction that did not start is recorded as a failure of the unit, but `corpo` is
        // still called. That is why the bodies test u.ok() before calls that write without going
        // through the unit.
        if (!t.iniciada()) u.falhou(QStringLiteral("START TRANSACTION"));
        corpo(u);
        // The result of conclui alone decides the outcome; errors noted anywhere in `corpo` reach
        // this point through the unit.
        concluida = u.conclui(t);
        if (!concluida) {
            erro = u.erro();
            Falhou(numero, u);
        }
    }
    // The capture is left as it was on this path, so the same list can be joined again, under a
    // newly drawn number.
    if (!concluida) {
        Mensagem(UsuarioLogado + QStringLiteral(", a união não foi concluída e nada foi gravado: ") + erro,
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha);
        return QString();
    }
    Mensagem(UsuarioLogado + QStringLiteral(", União das ") + oQue +
                 QStringLiteral(" gerada com Sucesso Pré-Pedido número [") + numero + QStringLiteral("] !!!"),
             QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVerde);
    // The join stands; a list that stays has been told and is emptied with
    // the next capture.
    static_cast<void>(LimpaCapturaUniao());
    return numero;
}

// The captured documents, oldest first, and the new pre-order's number;
// false when there is nothing captured or no number.
bool PreparaUniao(Consulta& captura, const QString& empresa, QString& numero) {
    // The list is tested before the number is drawn, so an empty capture uses up no number. Sales
    // and production draw from the same "PP" counter, since both produce a pre-order in `venda`.
    if (!AbreTmp(captura, QStringLiteral("select * from venda order by recno")) || captura.vazio()) return false;
    numero = ProximoNumero(empresa, QStringLiteral("PP"), QStringLiteral("Venda"));
    return !numero.isEmpty();
}

// The new movement's line of the same product at the same price, discount
// and surcharge as `linha`, opened into `igual` with `colunas`; false when
// there is none to join it to.
bool LinhaIgual(Consulta& igual, const QString& colunas, const QString& numero, const Consulta& linha) {
    // `colunas` must include precovenda, vldesconto and vlacrescimo, which are compared here,
    // besides what the caller reads from `igual`. Prices of 10.00004 and 10.0000 both become
    // 100000 and match; 10.0001 becomes 100001 and does not. A query that cannot be opened also
    // gives false, and the caller then adds a separate line.
    return AbreSql(igual, Rede(),
                   QStringLiteral("select ") + colunas + QStringLiteral(" from vendadet where numero=") + Aspas(numero) +
                       QStringLiteral(" and empresa=") + Aspas(Sql(linha, u"empresa")) + QStringLiteral(" and codigo=") +
                       Aspas(Sql(linha, u"codigo"))) &&
           igual.ativo() && !igual.vazio() && Iguais(N(igual, u"precovenda"), N(linha, u"precovenda")) &&
           Iguais(N(igual, u"vldesconto"), N(linha, u"vldesconto")) &&
           Iguais(N(igual, u"vlacrescimo"), N(linha, u"vlacrescimo"));
}

}  // namespace

bool LimpaCapturaUniao() { return LimpaTabelaTmp(QStringLiteral("venda"), QStringLiteral("tmp")); }

// Takes one document out of the scratch list before the join; the document itself, on the network
// database, is not touched.
bool RetiraCapturaUniao(const QString& recno) {
    return ExecutaSqlTmpLocal(QStringLiteral("delete from venda where recno=") + Aspas(recno));
}

// Returns -1 when a field is refused or the old list cannot be emptied, 0 when nothing was
// captured, and otherwise the number of documents in the list. The old list is emptied only after
// the customer and company checks, so those refusals leave it as it was.
int CapturaUniao(const FiltroUniao& f, const FocosUniao& focos) {
    if (f.cliente.trimmed().isEmpty()) {
        Aviso(QStringLiteral(", Cliente não pode ficar em branco !!!"), focos.cliente);
        return -1;
    }
    // The customer is looked up by `fantasia`, not by a code. Any answer other than Sim refuses,
    // so a lookup without a clear result does not pass as found.
    if (ExisteLinha(QStringLiteral("select recno from cliente where fantasia=") + Aspas(f.cliente)) != Existencia::Sim) {
        Aviso(QStringLiteral(", Cliente não encontrado !!!"), focos.cliente);
        return -1;
    }
    ValidaData(f.inicio, QStringLiteral("a data do Início"), focos.inicio);
    ValidaData(f.fim, QStringLiteral("a data do Fim"), focos.fim);
    if (f.empresa.trimmed().isEmpty()) {
        Aviso(QStringLiteral(", empresa não pode ficar em branco !!!"), focos.empresa);
        return -1;
    }
    // Told by LimpaTabelaTmp: no join over another's capture.
    if (!LimpaCapturaUniao()) return -1;
    // Both dates belong to the period, as BETWEEN includes its limits. With neither kind chosen
    // `sql` stays empty and the run ends as nothing found; with both chosen, production wins, as
    // it does in UnirMovimentos.
    const QString periodo = QStringLiteral(" data between ") + DataSql(f.inicio) + QStringLiteral(" and ") + DataSql(f.fim);
    QString sql;
    if (f.producao)
        sql = QStringLiteral("select empresa,numero,data,total,nf,cupomfiscal,descontototal from producao where ") + periodo +
              QStringLiteral(" and empresa=") + Aspas(f.empresa) + QStringLiteral(" and tipo='Z' and cliente=") +
              Aspas(f.cliente);
    else if (f.venda)
        sql = QStringLiteral("select empresa,numero,data,total,nf,cupomfiscal,descontototal from venda where ") + periodo +
              QStringLiteral(" and tipo='1' and empresa=") + Aspas(f.empresa) + QStringLiteral(" and cliente=") +
              Aspas(f.cliente) + (f.soComCupom ? QStringLiteral(" and cupomfiscal>0") : QString()) +
              QStringLiteral(" order by data,numero");
    // Counts the rows written to the scratch list, not the documents found: five found and four
    // copied give 4.
    int capturados = 0;
    if (!sql.isEmpty()) {
        Consulta q(&Rede());
        if (AbreSql(q, Rede(), sql) && q.ativo())
            for (q.primeiro(); !q.eof(); q.proximo())
                if (ExecutaSqlTmpLocal(LinhaCaptura(q))) ++capturados;
    }
    if (capturados == 0) {
        // Nothing was captured; a list that stays has been told.
        static_cast<void>(LimpaCapturaUniao());
        Aviso(QStringLiteral(" Não foi encontrado nenhum registro com suas especificações, verifique !!!"), focos.inicio);
    }
    return capturados;
}

// An empty result means no pre-order was made, which includes the case of neither kind being
// chosen.
QString UnirMovimentos(const FiltroUniao& f, bool juntarIguais) {
    if (f.producao) return UnirProducao(f, juntarIguais);
    if (f.venda) return UnirVenda(f, juntarIguais);
    return QString();
}

// Writes the header with zero totals, then goes through the captured sales line by line, adding to
// an equal line or including a new one, and finally works out the ICMS and the header's total.
// `captura` is read from the scratch connection while the transaction runs on the network one.
QString UnirVenda(const FiltroUniao& f, bool juntarIguais) {
    Consulta captura(&Tmp());
    const QString empresa = f.empresa;
    QString numero;
    if (!PreparaUniao(captura, empresa, numero)) return QString();
    return ExecutaUniao(numero, QStringLiteral("Vendas"), [&](UnidadeSql& u) {
        CabecalhoMovimento c;
        c.Numero = numero;
        c.TipoContador = QStringLiteral("PP");
        c.Cliente = f.cliente;
        c.Operador = UsuarioLogado;
        c.vendedor = NomeUsuario;
        c.Tipo = QStringLiteral("D");
        // Zeros hold the place until the lines exist; total and descontototal are overwritten at
        // the end of the unit.
        c.Total = c.descontototal = c.acrescimototal = c.comissao = QStringLiteral("0");
        // GerarMovimento does not receive the unit, so its empty result has to be reported by
        // hand; otherwise the unit would still count as good. The u.ok() test comes first so that
        // no header is generated without a transaction.
        if (u.ok() && GerarMovimento(QStringLiteral("venda"), empresa, NumeroMaquina, c).isEmpty())
            u.falhou(QStringLiteral("cabeçalho do pré-pedido"));
        // Kept for the two closing updates, which find the header by recno.
        const QString recnoCabecalho = QString::number(
            UltimoValorCampo(QStringLiteral("venda"), QStringLiteral("rede"), QStringLiteral("recno"),
                             QStringLiteral(" where empresa=") + Aspas(empresa) + QStringLiteral(" and numero=") +
                                 Aspas(numero)));
        u.etapa(QStringLiteral("cabecalho"));
        // Sums the discounts of the captured headers, which are separate from the discounts held
        // in the lines.
        double descontos = 0;
        for (captura.primeiro(); u.ok() && !captura.eof(); captura.proximo()) {
            descontos += N(captura, u"descontototal");
            // A coupon 123 adds " Cupom Fiscal = 123" to the detail of the lines included from
            // this sale. A line joined to an existing one adds no note, as only its amounts are
            // taken over.
            const QString cupom = Bruto(captura, u"cupomfiscal").trimmed();
            const QString notaCupom = cupom.isEmpty() ? QString() : QStringLiteral(" Cupom Fiscal = ") + cupom;
            Consulta linhas(&Rede());
            if (!AbreSql(linhas, Rede(),
                         QStringLiteral("select * from vendadet where numero=") + Aspas(Sql(captura, u"numero")) +
                             QStringLiteral(" and empresa=") + Aspas(Sql(captura, u"empresa")) +
                             QStringLiteral(" order by recno")) ||
                !linhas.ativo()) {
                u.falhou(QStringLiteral("linhas de ") + Sql(captura, u"numero"));
                break;
            }
            for (linhas.primeiro(); u.ok() && !linhas.eof(); linhas.proximo()) {
                const QString codigo = Sql(linhas, u"codigo");
                bool juntou = false;
                if (juntarIguais) {
                    Consulta igual(&Rede());
                    if (LinhaIgual(igual, QStringLiteral("recno,PrecoVenda,tipo,vldesconto,vlacrescimo"), numero, linhas)) {
                        const QString recno = Sql(igual, u"recno");
                        // The database adds to the stored values: a line of 2 pieces totalling
                        // 20.00 that receives 3 pieces totalling 30.00 becomes 5 pieces and 50.00.
                        u.executa(QStringLiteral("update vendadet set qtde=qtde+") + FloatSql(N(linhas, u"qtde")) +
                                  QStringLiteral(",total=total+") + FloatSql(N(linhas, u"total")) +
                                  QStringLiteral(",vldesconto=vldesconto+") + FloatSql(N(linhas, u"vldesconto")) +
                                  QStringLiteral(",vlacrescimo=vlacrescimo+") + FloatSql(N(linhas, u"vlacrescimo")) +
                                  QStringLiteral(" where recno=") + recno);
                        u.executa(QStringLiteral("update vendadet set desconto=(vldesconto*total)/100 where vldesconto>0 "
                                                 "and recno=") +
                                  recno);
                        u.executa(QStringLiteral("update vendadet set acrescimo=(vlacrescimo*total)/100 where vlacrescimo>0 "
                                                 "and recno=") +
                                  recno);
                        juntou = true;
                    }
                }
                if (!juntou) {
                    ItemMovimento i;
                    i.Numero = numero;
                    i.Maquina = NumeroMaquina;
                    i.Codigo = codigo;
                    i.Tipo = Sql(linhas, u"tipo");
                    i.Descricao = Sql(linhas, u"descricao");
                    i.CodigoFornecedor = Sql(linhas, u"codigofornecedor");
                    i.Detalhada = Sql(linhas, u"detalhada") + u' ' + notaCupom;
                    i.ClassificacaoFiscal = Sql(linhas, u"classificacaofiscal");
                    // Pairs each item field with its source column; a further numeric field to be
                    // carried over needs a pair here, a text field one in the next list. Numbers
                    // are read with N and formatted with Exibe, texts are taken through Sql.
                    for (auto [campo, nome] : std::initializer_list<std::pair<QString*, const char16_t*>>{
                             {&i.PrecoVenda, u"precovenda"}, {&i.Total, u"total"}, {&i.Icms, u"icms"},
                             {&i.ReducaoBase, u"reducaobase"}, {&i.Qtde, u"qtde"}, {&i.Desconto, u"desconto"},
                             {&i.Acrescimo, u"acrescimo"}, {&i.VlDesconto, u"vldesconto"}, {&i.VlAcrescimo, u"vlacrescimo"},
                             {&i.qtd_cancelado, u"qtd_cancelado"}, {&i.valor_cancelado, u"valor_cancelado"},
                             {&i.canc_acres_item, u"canc_acres_item"}, {&i.iss, u"iss"}, {&i.Comissao, u"comissao"},
                             {&i.VlComissao, u"vlcomissao"}, {&i.ipi, u"ipi"}, {&i.vlipi, u"vlipi"}})
                        *campo = Exibe(N(linhas, nome));
                    for (auto [campo, nome] : std::initializer_list<std::pair<QString*, const char16_t*>>{
                             {&i.SitTrib, u"sittrib"}, {&i.Unidade, u"unidade"}, {&i.Vendedor, u"vendedor"},
                             {&i.totalizador, u"totalizador"}, {&i.indicador_cancelado, u"indicador_cancelado"},
                             {&i.indic_arrend_truc, u"indic_arrend_truc"}, {&i.indic_producao, u"indic_producao"},
                             {&i.natureza, u"natureza"}})
                        *campo = Sql(linhas, nome);
                    // As with the header, the unit does not see this call, so an empty result must
                    // be reported to it for the whole join to be given up.
                    if (IncluirItemMovimento(QStringLiteral("vendadet"), QStringLiteral("n"), empresa, i, false).isEmpty())
                        u.falhou(QStringLiteral("linha ") + codigo + QStringLiteral(" de ") + Sql(captura, u"numero"));
                }
                u.etapa(QStringLiteral("linha"));
            }
        }
        if (u.ok()) {
            // Runs once all lines are in place, since quantities and totals can still change while
            // later documents are joined.
            if (!CalcularIcmsItens(QStringLiteral("vendadet"), f.cliente, empresa, numero, QString(), QString()))
                u.falhou(QStringLiteral("ICMS dos itens de ") + numero);
            // Lines of tipo 'R' stay out of the sum. With lines of 100 and 30, an 'R' line of 20
            // and header discounts of 10, the sum is 130 and the header's total becomes 120.
            const double soma = SomaCampo(QStringLiteral("vendadet"), QStringLiteral("total"),
                                          QStringLiteral("where tipo<>'R' and Numero=") + Aspas(numero) +
                                              QStringLiteral(" and empresa=") + Aspas(empresa),
                                          QStringLiteral("rede"));
            u.executa(QStringLiteral("update venda set total=") + FloatSql(soma - descontos) +
                      QStringLiteral(" where recno=") + recnoCabecalho);
            u.executa(QStringLiteral("update venda set descontototal=") + FloatSql(descontos) +
                      QStringLiteral(" where recno=") + recnoCabecalho);
        }
    });
}

// Unlike the sales join, this one writes header and lines with its own SQL through the unit, takes
// the lines from `produtos`, and adds up the total in memory instead of summing the written rows.
// It makes no ICMS calculation; Icms is copied with the line.
QString UnirProducao(const FiltroUniao& f, bool juntarIguais) {
    Consulta captura(&Tmp());
    const QString empresa = f.empresa;
    QString numero;
    if (!PreparaUniao(captura, empresa, numero)) return QString();
    // Read once before the unit opens, so the header and the inserted lines carry the same date
    // even if the run passes midnight.
    const QString hojeSql = DataSql(DataServidor());
    return ExecutaUniao(numero, QStringLiteral("Ops"), [&](UnidadeSql& u) {
        // The header gets a fixed seller, while the inserted lines keep the Vendedor of their
        // source row.
        u.executa(QStringLiteral("insert into venda (Data,Cliente,Vendedor,Empresa,Operador,Numero,Tipo,maquina) values (") +
                  QStringList{hojeSql, Aspas(f.cliente), Aspas(QStringLiteral("Zelvar")), Aspas(empresa),
                              Aspas(UsuarioLogado), Aspas(numero), Aspas(QStringLiteral("D")), Aspas(NumeroMaquina)}
                      .join(u',') +
                  u')');
        u.etapa(QStringLiteral("cabecalho"));
        double total = 0, descontos = 0;
        for (captura.primeiro(); u.ok() && !captura.eof(); captura.proximo()) {
            Consulta linhas(&Rede());
            if (!AbreSql(linhas, Rede(),
                         QStringLiteral("select * from produtos where empresa=") + Aspas(empresa) +
                             QStringLiteral(" and numero=") + Aspas(Sql(captura, u"numero"))) ||
                !linhas.ativo()) {
                u.falhou(QStringLiteral("produtos de ") + Sql(captura, u"numero"));
                break;
            }
            for (linhas.primeiro(); u.ok() && !linhas.eof(); linhas.proximo()) {
                const QString codigo = Sql(linhas, u"codigo");
                bool juntou = false;
                if (juntarIguais) {
                    Consulta igual(&Rede());
                    if (LinhaIgual(igual, QStringLiteral("recno,precovenda,vldesconto,vlacrescimo,qtde"), numero, linhas)) {
                        // The new quantity is worked out here from the row just read, and the
                        // total again from the price: 2 pieces plus 3 at 10.00 are written as 5
                        // and 50.00. This is why `qtde` is among the columns asked for.
                        const double qtde = N(igual, u"qtde") + N(linhas, u"qtde");
                        u.executa(QStringLiteral("update vendadet set qtde=") + FloatSql(qtde) + QStringLiteral(",total=") +
                                  FloatSql(N(igual, u"precovenda") * qtde) + QStringLiteral(" where recno=") +
                                  Sql(igual, u"recno"));
                        // The header's total grows by the source line's own total, here and for
                        // inserted lines, so joining equal lines does not change that sum.
                        total += N(linhas, u"total");
                        juntou = true;
                    }
                }
                if (!juntou) {
                    // The two lists are matched by position and have to grow together; these first
                    // five columns belong to the new movement and are not taken from the source
                    // line.
                    QStringList colunas{QStringLiteral("Numero"), QStringLiteral("Empresa"), QStringLiteral("Tipo"),
                                        QStringLiteral("Data"), QStringLiteral("maquina")};
                    QStringList valores{Aspas(numero), Aspas(empresa), Aspas(QStringLiteral("D")), hojeSql,
                                        Aspas(NumeroMaquina)};
                    for (const char16_t* c : {u"Codigo", u"Descricao", u"Detalhada", u"PrecoVenda", u"CodigoFornecedor",
                                              u"Icms", u"Ipi", u"VlIpi", u"SitTrib", u"Vendedor", u"Comissao",
                                              u"VlComissao", u"Qtde", u"Total", u"Unidade"}) {
                        const QString nome = QString::fromUtf16(c);
                        // A column that `produtos` does not have is left out of both lists, so the
                        // insert leaves it to the default of `vendadet`.
                        if (!linhas.temCampo(nome)) continue;
                        colunas << nome;
                        valores << Aspas(Sql(linhas, nome));
                    }
                    u.executa(QStringLiteral("insert into vendadet (") + colunas.join(u',') + QStringLiteral(") values (") +
                              valores.join(u',') + u')');
                    total += N(linhas, u"total");
                }
                u.etapa(QStringLiteral("linha"));
            }
            descontos += N(captura, u"descontototal");
        }
        // The production join keeps the discount beside the total, as it always did.
        u.executa(QStringLiteral("update venda set Tipo='D',Total=") + FloatSql(total) + QStringLiteral(",DescontoTotal=") +
                  FloatSql(descontos) + QStringLiteral(" where numero=") + Aspas(numero) + QStringLiteral(" and empresa=") +
                  Aspas(empresa));
    });
}
