/*
 * Copies a movement of one company into another as an internal entry and, when the movement is
 * itself an entry, also writes the internal exit that takes the goods out of its own company. The
 * transfer runs in three stages: checks that may talk to the user, the drawing of the numbers, and
 * one transaction that locks the movement and writes headers, lines, grids, serials and costs.
 * Inside the transaction the UnidadeSql object carries the failure state, and loops and steps stop
 * once it is no longer ok. The link left in the movement's `placa` is also what refuses a second
 * transfer. The preset functions only propose the CFOP beforehand.
 */
#include "movement/TransferenciaMovimento.h"

#include "common/Contadores.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "movement/CamposConsulta.h"
#include "movement/CustoMedio.h"
#include "movement/ImpostosItens.h"
#include "movement/InclusaoItens.h"
#include "movement/UnidadeSql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "platform/sys/CoresPadrao.h"
#include "schema/CarregaConfiguracao.h"

#include <QDate>

namespace {

// The movement's lock, the transaction and the queries opened through Abre share this link, so
// those reads see what the unit has written but not yet committed.
Conexao& Rede() { return FormProceda->ZelvarRede; }

using campos::Bruto;
using campos::Exibe;
using campos::N;

// True means the query opened, even with no rows; callers that need a row test vazio() as well.
bool Abre(Consulta& q, const QString& sql) { return AbreSql(q, Rede(), sql) && q.ativo(); }

// The text is shown as given, so callers put the user's name in front themselves. `foco` is the
// field handed to the message along with it.
void Recusa(const QString& texto, QWidget* foco, const QString& titulo = QStringLiteral("Atenção"),
            const QString& tipo = QStringLiteral("ERRO")) {
    Mensagem(texto, titulo, tipo, 0, CorVermelha, 0, 0, foco);
}

// Ends at "recno=" so the caller adds the quoted key and, for the locked read, "for update". The
// first read and the locked one thus bring the same columns and can be compared.
const QString SelecaoCabecalho = QStringLiteral(
    "select empresa,cliente,data,nf,vendedor,placa,total,descontototal,acrescimototal,observacao,numero from venda "
    "where recno=");

// The cell of another product with the same two descriptors as `idGrade`;
// empty when that product has none.  The descriptors' texts are given back
// for the message.
QString CelulaEquivalente(const QString& idGrade, const QString& recnoProduto, QString* texto1, QString* texto2) {
    // Goes from the source cell to its two descriptors, then to the other product's cell that
    // carries them. The recno of a cell cannot be reused, because a cell belongs to one `estoque`
    // row through `id_estoque`.
    Consulta g(&Rede());
    // An unreadable query and an unknown cell both end as "none", with the two texts left as the
    // caller had them.
    if (!Abre(g, QStringLiteral("select id_estoque,id_gradedesc1,id_gradedesc2 from grade where recno=") + Aspas(idGrade)) ||
        g.vazio())
        return QString();
    const QString d1 = Bruto(g, u"id_gradedesc1"), d2 = Bruto(g, u"id_gradedesc2");
    // Looked up before the search, so the message can name the descriptors when no cell is found.
    // The copying of the lines passes null pointers and saves these two queries.
    if (texto1) *texto1 = ValorSql(QStringLiteral("select gradedesc1 from gradedesc1 where recno=") + Aspas(d1));
    if (texto2) *texto2 = ValorSql(QStringLiteral("select gradedesc2 from gradedesc2 where recno=") + Aspas(d2));
    // A cell without a second descriptor also matches: a source cell (P, Blue) is met by (P, Blue)
    // or by (P, null).
    return ValorSql(QStringLiteral("select recno from grade where id_estoque=") + Aspas(recnoProduto) +
                    QStringLiteral(" and id_gradedesc1=") + Aspas(d1) + QStringLiteral(" and (id_gradedesc2=") + Aspas(d2) +
                    QStringLiteral(" or id_gradedesc2 is null)"));
}

// The same code is a separate `estoque` row in each company, and grid cells and costs hang on that
// row. Empty when the company does not have the product.
QString RecnoProduto(const QString& codigo, const QString& empresa) {
    return ValorSql(QStringLiteral("select recno from estoque where codigo=") + Aspas(codigo) +
                    QStringLiteral(" and empresa=") + Aspas(empresa));
}

// Shared by the grid check, the balance check and the copy, so that what was checked is what gets
// copied. A null `tipo` is left out too, since SQL does not count null as different from 'R'.
// `colunas` goes in as it stands.
QString LinhasSql(const QString& colunas, const QString& numero, const QString& empresa) {
    return QStringLiteral("select ") + colunas + QStringLiteral(" from vendadet where Numero=") + Aspas(numero) +
           QStringLiteral(" and Empresa=") + Aspas(empresa) + QStringLiteral(" and tipo<>'R'");
}

// The grid rows of a new line: one per grid row of the source line, on the
// cell `celula` gives for each source cell.
void GradesLinha(UnidadeSql& u, const QString& recnoOrigem, const QString& empresa, const QString& numero,
                 const QString& codigo, const QString& recnoNovo, const QString& tipo,
                 const std::function<QString(const QString&)>& celula) {
    // A line without grid rows is normal and writes nothing. Quantities are copied unchanged; only
    // the owner of the row and its cell are new.
    Consulta g(&Rede());
    if (!Abre(g, QStringLiteral("select recno,id_grade,qtde,codigo from grademovimento where id_vendadet=") +
                     Aspas(recnoOrigem))) {
        // The function returns nothing, so a failure is known only through the unit; callers go on
        // by testing ok().
        u.falhou(QStringLiteral("grademovimento"));
        return;
    }
    for (g.primeiro(); !g.eof() && u.ok(); g.proximo())
        u.executa(QStringLiteral("insert into grademovimento (empresa,numero,maquina,codigo,id_vendadet,id_grade,tipo,qtde)"
                                 "  VALUES  (") +
                  QStringList{Aspas(empresa), Aspas(numero), Aspas(NumeroMaquina), Aspas(codigo), Aspas(recnoNovo),
                              Aspas(celula(Bruto(g, u"id_grade"))), Aspas(tipo), Aspas(FloatSql(N(g, u"qtde")))}
                      .join(u',') +
                  u')');
}

// The serial is written with the same values to both tables, under the receiving company and the
// number of its new entry.
void InsereSerie(UnidadeSql& u, const QString& empresa, const QString& codigoBarra, const QString& codigo,
                 const QString& numero) {
    const QString valores = QStringLiteral(" (empresa,maquina,codigobarra,codigo,numero)  values (") +
                            QStringList{Aspas(empresa), Aspas(NumeroMaquina), Aspas(codigoBarra), Aspas(codigo),
                                        Aspas(numero)}
                                .join(u',') +
                            u')';
    u.executa(QStringLiteral("insert into seriecp") + valores);
    u.executa(QStringLiteral("insert into serie") + valores);
}

}  // namespace

// Compares the exact display text, accents included. True means the goods came into the movement's
// own company, so the transfer has to take them out again; any other text is treated as goods that
// already left.
bool TipoEntradaTransferencia(const QString& tipoNome) {
    return tipoNome == u"Compra" || tipoNome == u"Entrada Interna" || tipoNome == u"Transferência Entrada";
}

// Gives four entries when the configuration row can be read, blank ones among them, and an empty
// list otherwise. The column names are built from the index: TrEmpOri1, TrEmpDes1, TrNat1 and so
// on up to 4.
QList<PresetTransferencia> PresetsTransferencia() {
    QList<PresetTransferencia> r;
    Consulta c(&Rede());
    if (!Abre(c, QStringLiteral("select * from configgeral limit 0,1")) || c.vazio()) return r;
    for (int i = 1; i <= 4; ++i) {
        const QString n = QString::number(i);
        r.append({Bruto(c, QString(QStringLiteral("TrEmpOri") + n)), Bruto(c, QString(QStringLiteral("TrEmpDes") + n)),
                  Bruto(c, QString(QStringLiteral("TrNat") + n))});
    }
    return r;
}

// The first preset for the pair wins, without regard to case. One with a blank CFOP is passed
// over, so a later preset for the same two companies can still answer; empty when none does.
QString PropoeCfopTransferencia(const QList<PresetTransferencia>& presets, const QString& empresaMovimento,
                                const QString& destino) {
    for (const PresetTransferencia& p : presets)
        if (Maiusculo(p.origem) == Maiusculo(empresaMovimento) && Maiusculo(p.destino) == Maiusculo(destino) &&
            !p.cfop.trimmed().isEmpty())
            return p.cfop;
    return QString();
}

// True only after the commit. Whatever may ask or refuse comes before the transaction, and a false
// return leaves no document behind.
bool ExecutarTransferencia(const MovimentoTransferir& m, const OpcoesTransferencia& o, const FocosTransferencia& f,
                           ResultadoTransferencia* resultado) {
    // Takes the result when the caller passes no pointer, so the code below writes to `r` without
    // testing for null. Clearing it first keeps values of an earlier call from surviving a
    // refusal.
    ResultadoTransferencia lixo;
    ResultadoTransferencia& r = resultado ? *resultado : lixo;
    r = ResultadoTransferencia{};
    const bool entrada = TipoEntradaTransferencia(m.tipoNome);
    const QString apelido = UsuarioLogado;

    // The parties.
    if (o.cliente.trimmed().isEmpty()) {
        Recusa(apelido + QStringLiteral(" cliente destino não pode ficar em branco."), f.cliente);
        return false;
    }
    // Anything other than a definite Sim refuses, so a lookup that gives no clear answer does not
    // let the transfer go on.
    if (ExisteLinha(QStringLiteral("select recno from cliente where fantasia=") + Aspas(o.cliente)) != Existencia::Sim) {
        Recusa(apelido + QStringLiteral(" cliente destino não encontrado."), f.cliente);
        return false;
    }
    // The supplier is required only for an entry, where its name goes into the `cliente` column of
    // the new entry document.
    if (entrada) {
        if (o.fornecedor.trimmed().isEmpty()) {
            Recusa(apelido + QStringLiteral(" Fornecedor destino não pode ficar em branco."), f.fornecedor);
            return false;
        }
        if (ExisteLinha(QStringLiteral("select recno from fornec where fantasia=") + Aspas(o.fornecedor)) !=
            Existencia::Sim) {
            Recusa(apelido + QStringLiteral(" Fornecedor destino não encontrado."), f.fornecedor);
            return false;
        }
    }

    // The movement as the dialog was opened on it.
    Consulta cab(&Rede());
    // Read without a lock, because messages may still stand on the screen for long. The number and
    // company taken here are compared with the locked row later.
    if (!Abre(cab, SelecaoCabecalho + Aspas(m.recno)) || cab.vazio()) {
        Recusa(apelido + QStringLiteral(", o movimento não foi encontrado !!!"), f.cliente);
        return false;
    }
    const QString empresa = Bruto(cab, u"empresa"), numero = Bruto(cab, u"numero");
    if (!entrada && Maiusculo(o.empresaDestino) == Maiusculo(empresa)) {
        Recusa(apelido + QStringLiteral(" a Empresa destino não pode ser igual a Empresa Origem."), f.destino);
        return false;
    }
    if (entrada && o.empresaEntrada.trimmed().isEmpty()) {
        Recusa(apelido + QStringLiteral(" a Empresa Entrada não pode ficar Branco."), f.entrada);
        return false;
    }
    // From here on `destino` is the receiving company in both cases, whichever of the two dialog
    // fields it came from.
    const QString destino = entrada ? o.empresaEntrada : o.empresaDestino;

    // Every product must exist in the receiving company.
    {
        Consulta itens(&Rede());
        // The caller's own query; it must bring a `codigo` column.
        if (!Abre(itens, m.sqlItens)) return false;
        for (itens.primeiro(); !itens.eof(); itens.proximo()) {
            const QString codigo = Bruto(itens, u"codigo");
            // Done ahead of the writes because the new lines, grids and costs all look for the
            // product's row in that company. The first missing product ends the check.
            if (ExisteLinha(QStringLiteral("select recno from estoque where Codigo=") + Aspas(codigo) +
                            QStringLiteral(" and Empresa=") + Aspas(destino)) != Existencia::Sim) {
                Recusa(QStringLiteral("O Produto de Código=") + codigo + QStringLiteral(" não existe para a Empresa ") +
                           destino,
                       f.cliente, QStringLiteral("Atenção !!!"), QStringLiteral("OK"));
                return false;
            }
        }
    }

    // And every grid cell.
    {
        // Reads the stored lines, not the caller's query, since grid rows hang on the recno of
        // each line.
        Consulta linhas(&Rede());
        if (!Abre(linhas, LinhasSql(QStringLiteral("recno,codigo"), numero, empresa))) return false;
        for (linhas.primeiro(); !linhas.eof(); linhas.proximo()) {
            const QString codigo = Bruto(linhas, u"codigo");
            const QString recnoDestino = RecnoProduto(codigo, destino);
            Consulta g(&Rede());
            if (!Abre(g, QStringLiteral("select recno,id_grade,qtde,codigo from grademovimento where id_vendadet=") +
                             Aspas(Bruto(linhas, u"recno"))))
                return false;
            for (g.primeiro(); !g.eof(); g.proximo()) {
                QString t1, t2;
                // The same search is repeated when the lines are copied; finding each cell now
                // keeps that later search from writing a grid row without one.
                if (!CelulaEquivalente(Bruto(g, u"id_grade"), recnoDestino, &t1, &t2).isEmpty()) continue;
                // The only outcome that sets this flag: the missing cell has to be dealt with
                // outside the dialog.
                r.fechaDialogo = true;
                Mensagem(apelido + QStringLiteral(", não foi encontrado a grade referente a  empresa destino [") + destino +
                             QStringLiteral("] produto [") + codigo + QStringLiteral("] ") + ConfigGlobal.TiTuloGrade1 +
                             QStringLiteral(" [") + t1 + QStringLiteral("] ") + ConfigGlobal.TiTuloGrade2 +
                             QStringLiteral(" [") + t2 +
                             QStringLiteral("] não será possível continuar com a transferência até ser resolvido esse "
                                            "problema !!!!"),
                         QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha);
                return false;
            }
        }
    }

    // The internal exit takes the goods out of the movement's company: the
    // balance is checked (and the user may recount) before the unit, where
    // no question may be asked.
    if (entrada && !ConfigGlobal.EstoqueNegativo) {
        Consulta linhas(&Rede());
        if (!Abre(linhas, LinhasSql(QStringLiteral("codigo,qtde,qtderelacionada"), numero, empresa))) return false;
        for (linhas.primeiro(); !linhas.eof(); linhas.proximo()) {
            const double rel = N(linhas, u"qtderelacionada");
            // The quantity is checked in stock units: `qtde` 3 with `qtderelacionada` 12 asks for
            // 36, while a factor of zero counts as 1 and asks for 3.
            if (!ValidarItemEstoque(QString(), empresa, Bruto(linhas, u"codigo"), Exibe(N(linhas, u"qtde") * (rel > 0 ? rel : 1))))
                return false;
        }
    }

    // The numbers, before the unit: the counter row is not held for its length.
    QString numeroSaida, numeroEntrada;
    // Only an entry produces an exit; in the other case this number stays empty, and the code
    // below relies on that.
    if (entrada) {
        numeroSaida = ProximoNumero(empresa, QStringLiteral("SI"), QStringLiteral("Venda"));
        if (numeroSaida.isEmpty()) return false;
    }
    // The entry is written for the receiving company: its number is that company's.
    numeroEntrada = ProximoNumero(destino, QStringLiteral("EI"), QStringLiteral("Venda"));
    if (numeroEntrada.isEmpty()) return false;
    // Kept for the log: numbers already drawn are not given back when the transfer fails, and the
    // log line explains the gap.
    const QString numerosUsados = (numeroSaida.isEmpty() ? QString() : numeroSaida + u' ') + numeroEntrada;
    // The document the movement will point to: the exit made in its own company when it is an
    // entry, otherwise the entry made in the other one.
    const QString vinculo = entrada ? numeroSaida : numeroEntrada;

    // Taken once, so the remarks on the new documents and on the movement carry the same moment.
    const QString agora = DataHoraServidor(nullptr, QStringLiteral("datahora"));
    const QString hojeSql = DataSql(DataServidor());
    // A refusal found under the lock is kept apart from an SQL failure: it has its own text and is
    // logged and shown differently at the end.
    QString recusa;
    bool concluida = false;
    QString erro, relato;
    {
        UnidadeSql u(EtapaTransferenciaGancho);
        Transacao t(Rede());
        if (!t.iniciada()) u.falhou(QStringLiteral("START TRANSACTION"));
        // The movement, locked: still the one the dialog read, and still unlinked.
        Consulta origem(&Rede());
        // The row stays locked until the transaction ends. A second station transferring the same
        // movement waits here and then reads the `placa` written by the first, which refuses it.
        if (u.ok() && (!AbreSql(origem, Rede(), SelecaoCabecalho + Aspas(m.recno) + QStringLiteral(" for update"), false) ||
                       !origem.ativo()))
            u.falhou(QStringLiteral("select ... for update"));
        if (u.ok()) {
            const QString placa = Bruto(origem, u"placa").trimmed();
            // Covers a movement that was deleted, renumbered or moved to another company between
            // the first read and the lock. A filled `placa` refuses only if some `venda` has that
            // number; any other text in the column does not block.
            if (origem.vazio() || Bruto(origem, u"numero") != numero || Bruto(origem, u"empresa") != empresa)
                recusa = apelido + QStringLiteral(", o movimento [") + numero +
                         QStringLiteral("] foi alterado em outra estação, operação não foi executada !!!");
            else if (!placa.isEmpty() && ExisteLinha(QStringLiteral("select recno from venda where numero=") +
                                                     Aspas(placa)) == Existencia::Sim)
                recusa = apelido + QStringLiteral(", este movimento já esta vinculado a outro movimento = ") + placa +
                         QStringLiteral(" !!!");
        }
        if (u.ok() && recusa.isEmpty()) {
            // The new documents take the movement's date, not today's. An invalid date turns into
            // an empty text and is written as an unquoted null.
            const QString data = origem.campo(u"data").comoData().toString(QStringLiteral("yyyy-MM-dd"));
            const QString dataSql = data.isEmpty() ? QStringLiteral("null") : Aspas(data);
            const QString obsNova = QStringLiteral("Transferido de [") + empresa + u' ' + numero +
                                    QStringLiteral("] em ") + agora;
            // The totals are taken over from the movement's header, not summed again from the
            // lines.
            const QString totais = FloatSql(N(origem, u"total"));
            const QString desconto = FloatSql(N(origem, u"descontototal"));
            const QString acrescimo = FloatSql(N(origem, u"acrescimototal"));
            const QString vendedor = Bruto(origem, u"vendedor");

            // Headers.
            if (!entrada) {
                // The goods already left with the movement, so one header is enough: the entry in
                // the receiving company, with the movement's number in `placa`. Values are matched
                // to columns by position, and the three inserts here list them in different
                // orders, so a new column needs its value at the same place of its own list.
                u.executa(QStringLiteral("insert into venda(data,tipo,numero,empresa,operador,cliente,vendedor,nf,placa,"
                                         "natureza,total,descontototal,acrescimototal,observacao,maquina) value(") +
                          QStringList{dataSql, Aspas(QStringLiteral("4")), Aspas(numeroEntrada), Aspas(destino),
                                      Aspas(apelido), Aspas(o.cliente), Aspas(vendedor), Aspas(Bruto(origem, u"nf")),
                                      Aspas(numero), Aspas(o.cfop), totais, desconto, acrescimo, Aspas(obsNova),
                                      Aspas(NumeroMaquina)}
                              .join(u',') +
                          u')');
            } else {
                // The exit stays in the movement's company and is made out to the client. In this
                // list the discount stands before the total.
                u.executa(QStringLiteral("insert into venda(data,tipo,numero,empresa,operador,cliente,vendedor,placa,"
                                         "natureza,descontototal,total,acrescimototal,observacao,maquina) value(") +
                          QStringList{dataSql, Aspas(QStringLiteral("5")), Aspas(numeroSaida), Aspas(empresa),
                                      Aspas(apelido), Aspas(o.cliente), Aspas(vendedor), Aspas(numero), Aspas(o.cfop),
                                      desconto, totais, acrescimo, Aspas(obsNova), Aspas(NumeroMaquina)}
                              .join(u',') +
                          u')');
                // The entry goes to the receiving company with the supplier in the `cliente`
                // column. Both new documents point back to the movement, not to each other.
                u.executa(QStringLiteral("insert into venda (data,tipo,numero,empresa,operador,cliente,vendedor,placa,"
                                         "total,descontototal,acrescimototal,natureza,observacao,maquina) value(") +
                          QStringList{dataSql, Aspas(QStringLiteral("4")), Aspas(numeroEntrada), Aspas(destino),
                                      Aspas(apelido), Aspas(o.fornecedor), Aspas(vendedor), Aspas(numero), totais,
                                      desconto, acrescimo, Aspas(o.cfop), Aspas(obsNova), Aspas(NumeroMaquina)}
                              .join(u',') +
                          u')');
            }
            // The movement points at what was made of it.
            const QString obsAntiga = Bruto(origem, u"observacao");
            const QString marca = QStringLiteral("Transferido Para [") + destino + u' ' + vinculo +
                                  QStringLiteral("] em ") + agora;
            // The link replaces `placa`, but the remark is added below the existing one so that
            // earlier notes are kept; with no earlier note it starts without a blank line.
            // Committed with the documents, this is what the check above finds on a second
            // attempt.
            u.executa(QStringLiteral("update venda set placa=") + Aspas(vinculo) + QStringLiteral(",") +
                      QStringLiteral("observacao=") +
                      Aspas(obsAntiga.isEmpty() ? marca : obsAntiga + QStringLiteral("\r\n") + marca) +
                      QStringLiteral(" where recno=") + Aspas(m.recno));
            u.etapa(QStringLiteral("cabecalho"));

            // Lines.
            Consulta linhas(&Rede());
            if (u.ok() &&
                !Abre(linhas, LinhasSql(QStringLiteral("recno,numero,data,Total,qtde,codigo,empresa,tipo,descricao,"
                                                       "codigofornecedor,unidade, qtderelacionada,precovenda,sittrib,icms,"
                                                       "icmssubstituicao,mva,lucropresumido,desconto,vldesconto,acrescimo,"
                                                       "vlacrescimo,detalhada"),
                                        numero, empresa)))
                u.falhou(QStringLiteral("linhas do movimento"));
            for (linhas.primeiro(); u.ok() && !linhas.eof(); linhas.proximo()) {
                if (Bruto(linhas, u"tipo") == u"R") continue;
                const QString codigo = Bruto(linhas, u"codigo");
                const QString recnoOrigem = Bruto(linhas, u"recno");
                // Holds what the entry line and the exit line have in common; each gets a copy on
                // which only number and kind are set. Amounts travel as display text because the
                // fields are strings.
                ItemMovimento item;
                item.Maquina = NumeroMaquina;
                item.Codigo = codigo;
                item.Descricao = Bruto(linhas, u"descricao");
                item.Detalhada = Bruto(linhas, u"detalhada");
                item.PrecoVenda = Exibe(N(linhas, u"precovenda"));
                item.Total = Exibe(N(linhas, u"Total"));
                item.Icms = Exibe(N(linhas, u"icms"));
                item.Qtde = Exibe(N(linhas, u"qtde"));
                item.Desconto = Exibe(N(linhas, u"desconto"));
                item.VlDesconto = Exibe(N(linhas, u"vldesconto"));
                item.SitTrib = Bruto(linhas, u"sittrib");
                item.Unidade = Bruto(linhas, u"unidade");
                item.IcmsSubstituicao = Exibe(N(linhas, u"icmssubstituicao"));
                item.mva = Exibe(N(linhas, u"mva"));
                // Left empty unless positive, in keeping with the balance check, where zero also
                // means no conversion.
                if (N(linhas, u"qtderelacionada") > 0) item.qtderelacionada = Exibe(N(linhas, u"qtderelacionada"));
                // Only marks the unit as failed and names the product for the message; the break
                // after each call is what leaves the loop. The number it quotes is the entry's,
                // also when the exit line failed.
                const auto falhaLinha = [&] {
                    u.falhou(QStringLiteral("não foi possível transferir código=") + codigo + QStringLiteral(" cód forn=") +
                             Bruto(linhas, u"codigofornecedor") + QStringLiteral(" Número=") + numeroEntrada);
                };

                // The entry in the receiving company.
                ItemMovimento e = item;
                e.Numero = numeroEntrada;
                e.Tipo = QStringLiteral("4");
                // The line goes in first because the recno it returns is needed for the tax
                // calculation and for the grid rows.
                const QString recnoEntrada = IncluirItemMovimento(QStringLiteral("vendadet"), QStringLiteral("S"), destino, e, false);
                if (recnoEntrada.isEmpty()) {
                    falhaLinha();
                    break;
                }
                if (!CalcularIcmsItens(QStringLiteral("vendadet"), entrada ? o.cliente : o.fornecedor, destino,
                                       numeroEntrada, QString(), QString(), recnoEntrada)) {
                    falhaLinha();
                    break;
                }
                // Found once per line and used twice: to translate the grid cells and, further
                // down, to update the costs.
                const QString recnoDestino = RecnoProduto(codigo, destino);
                // The receiving company's product has its own cells, so each source cell is
                // exchanged for its equivalent there.
                GradesLinha(u, recnoOrigem, destino, numeroEntrada, codigo, recnoEntrada, QStringLiteral("4"),
                            [&](const QString& idGrade) { return CelulaEquivalente(idGrade, recnoDestino, nullptr, nullptr); });
                if (!u.ok()) break;

                if (entrada) {
                    // The exit from the movement's own company.
                    ItemMovimento s = item;
                    s.Numero = numeroSaida;
                    s.Tipo = QStringLiteral("5");
                    // Written without asking about the balance, which was settled before the
                    // transaction when negative stock is not allowed.
                    const QString recnoSaida = IncluirItemMovimento(QStringLiteral("vendadet"), QStringLiteral("S"), empresa, s, false);
                    if (recnoSaida.isEmpty()) {
                        falhaLinha();
                        break;
                    }
                    if (!CalcularIcmsItens(QStringLiteral("vendadet"), o.cliente, empresa, numeroSaida, QString(),
                                           QString(), recnoSaida)) {
                        falhaLinha();
                        break;
                    }
                    // The exit concerns the same product row as the movement, so its cells are
                    // kept as they are.
                    GradesLinha(u, recnoOrigem, empresa, numeroSaida, codigo, recnoSaida, QStringLiteral("5"),
                                [](const QString& idGrade) { return idGrade; });
                } else {
                    // Serials sold with the line go into the receiving company's stock.
                    Consulta sv(&Rede());
                    // Serials are tied to the movement by company, number and product code. A line
                    // without any simply passes through.
                    if (!Abre(sv, QStringLiteral("select * from serievn where empresa=") + Aspas(Bruto(linhas, u"empresa")) +
                                      QStringLiteral(" and numero=") + Aspas(Bruto(linhas, u"numero")) +
                                      QStringLiteral(" and codigo=") + Aspas(codigo)))
                        u.falhou(QStringLiteral("serievn"));
                    for (sv.primeiro(); u.ok() && !sv.eof(); sv.proximo())
                        InsereSerie(u, destino, Bruto(sv, u"codigobarra"), Bruto(sv, u"Codigo"), numeroEntrada);
                    // `codigofornecedor` may hold a serial number. It is taken as one only when
                    // `seriecp` knows it in the movement's company; otherwise it is left alone.
                    const QString serie = Bruto(linhas, u"codigofornecedor").trimmed();
                    if (u.ok() && !serie.isEmpty() &&
                        ExisteLinha(QStringLiteral("select recno from seriecp where CodigoBarra=") + Aspas(serie) +
                                    QStringLiteral(" and Empresa=") + Aspas(empresa)) == Existencia::Sim)
                        InsereSerie(u, destino, serie, codigo, numeroEntrada);

                    // The receiving company takes over the cost.
                    Consulta custo(&Rede());
                    // The costs are read from the movement's company and written to the receiving
                    // product's row. When either row is missing, the receiving company keeps the
                    // costs it has.
                    if (u.ok() && Abre(custo, QStringLiteral("select precocusto,customedio from estoque where codigo=") +
                                                  Aspas(codigo) + QStringLiteral(" and empresa=") + Aspas(empresa)) &&
                        !custo.vazio() && !recnoDestino.isEmpty()) {
                        const double precoCusto = N(custo, u"precocusto"), medio = N(custo, u"customedio");
                        // Read before the updates below, because the old average enters the
                        // fallback calculation.
                        const double medioDestino =
                            TextoParaFloat(ValorSql(QStringLiteral("select customedio from estoque where recno=") +
                                                    Aspas(recnoDestino)));
                        u.executa(QStringLiteral("update estoque set validade=") + hojeSql + QStringLiteral(" where recno=") +
                                  Aspas(recnoDestino));
                        u.executa(QStringLiteral("update estoque set precocusto=") + FloatSql(precoCusto) +
                                  QStringLiteral(" where recno=") + Aspas(recnoDestino));
                        // The sender's average is taken over when it has one. Otherwise the new
                        // average is the plain mean of the receiver's average and the sender's
                        // cost, without regard to quantities: 8 and 10 give 9.
                        u.executa(QStringLiteral("update estoque set customedio=") +
                                  FloatSql(medio > 0 ? medio : (medioDestino + precoCusto) / 2) +
                                  QStringLiteral(" where recno=") + Aspas(recnoDestino));
                        // Hands the new cost on to the kits. A failure here gives up the whole
                        // transfer, not just this product.
                        if (u.ok() && !AtualizarCustoKit(destino, codigo, Exibe(precoCusto)))
                            u.falhou(QStringLiteral("custo dos kits"));
                    }
                }
                u.etapa(QStringLiteral("linha"));
            }
            // Reached only without a refusal. It settles whether the unit is committed, and its
            // answer decides everything that follows.
            concluida = u.conclui(t);
        }
        // Also runs after a refusal, when nothing was written, to end the transaction and release
        // the locked movement.
        if (!concluida) t.desfaz();
        // Copied out because the unit ends with this block, while the log and the message have to
        // wait until the rollback is done.
        erro = u.erro();
        relato = u.relato();
    }
    if (!concluida) {
        // Logged after the rollback, so that the row stays.
        if (!recusa.isEmpty()) {
            // A refusal also leaves drawn numbers without a document, so they are recorded here as
            // they are for a failure.
            RegistraLog(QStringLiteral("Transferencia"), QStringLiteral("Recusada; números não usados [") + numerosUsados + u']');
            Recusa(recusa, f.cliente, QStringLiteral("Atenção"), QStringLiteral("OK"));
            return false;
        }
        RegistraLog(QStringLiteral("Transferencia"), QStringLiteral("Não concluída, nada foi gravado; números não usados [") +
                                                         numerosUsados + QStringLiteral("]\n") + relato);
        Mensagem(apelido + QStringLiteral(", a transferência não foi concluída e nada foi gravado: ") + erro,
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha);
        return false;
    }
    // Handed over only after the commit, so a false return leaves both numbers empty. For a
    // movement that was not an entry, `numeroSaida` is empty here too.
    r.numeroSaida = numeroSaida;
    r.numeroEntrada = numeroEntrada;
    // Names the document the movement now points to. When both were made, the entry's number
    // reaches the caller only through the result.
    Mensagem(entrada ? QStringLiteral("Transferência Efetivada com Sucesso Saída Interna Gerada com Número (") + numeroSaida + u')'
                     : QStringLiteral("Transferência Efetivada com Sucesso entrada interna gerada com número (") +
                           numeroEntrada + u')',
             QStringLiteral("Sucesso !!!"), QStringLiteral("OK"), 0, CorVerde);
    return true;
}
