/*
 * Carries out the larger operations on finance entries in recpag: cloning, adding text to
 * histories, distribution, apportionment, custody, difference postings and transfers between own
 * accounts. Distribution, apportionment and custody share one path: a preparing method saves any
 * pending edit and checks the entry, scratch lines are filled in ArqDistr, and an executing method
 * turns those lines into statements written as one unit. The station's marks choose the entries
 * for distribution and custody and are cleared after success. A number kept in documentoauxiliar
 * ties the rows of a set together, and the undo methods find them again by it.
 */
#include "finance/OperacoesContas.h"

#include "common/Contadores.h"
#include "common/RotinasSql.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Numeros.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "core/Validacoes.h"
#include "finance/CprDB.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Transacao.h"
#include "schema/CarregaConfiguracao.h"

#include <cmath>
#include "platform/sys/Apresentador.h"

namespace {

const QString CRLF = QStringLiteral("\r\n");

Conexao& Rede() { return FormProceda->ZelvarRede; }

QString DataTexto(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
// DataQ, ValorQ and Agora return finished SQL literals. They go into a statement as they are and
// must not pass through Aspas again.
QString DataQ(const QDate& d) { return DataSql(DataTexto(d)); }
QString ValorQ(double v) { return Aspas(FloatSql(v)); }
// The time stamp is taken from DataHoraAtual in the program and not computed by the SQL statement.
QString Agora() { return DataHoraSql(DataHoraAtual); }

// Always returns false, so a check can show its message and leave the method in a single return.
bool Recusa(const QString& texto) {
    Mensagem(texto, QStringLiteral("Atenção"));
    return false;
}


// Writes the statements as one unit; on failure the user is told and the
// activity log keeps the statement and the server's text.
bool GravaUnidade(const QString& operacao, const QStringList& comandos) {
    // All statements have to be built before the call, so none of them can use a result of an
    // earlier one. Callers simply return their own failure value on false, because the message has
    // already been shown here.
    QString erro;
    if (ExecutaEmTransacao(Rede(), comandos, &erro)) return true;
    Mensagem(UsuarioLogado + QStringLiteral(", a operação [") + operacao +
                 QStringLiteral("] não foi gravada e nada foi alterado.\n") + erro,
             QStringLiteral("Atenção"), QStringLiteral("ERRO"));
    return false;
}

}  // namespace

namespace Contas {

// The suffix takes four of the 20 characters: "NF100" with k = 2 gives "NF100-C02". A document of
// up to 16 characters keeps the suffix whole; with a longer one the cut at 20 falls on the suffix.
QString DocumentoClone(const QString& documento, int k) {
    return (documento.trimmed() + QStringLiteral("-C") + ZerosEsquerda(k, 2)).left(20);
}

// Moves to the target month from its first day, so the length of the month cannot disturb the
// step, and then looks for the wanted day. If the month lacks it, up to three earlier days are
// tried, which is enough to get from 31 to 28. From 31 January one month ahead, 31, 30 and 29 fail
// in a common year and 28 February is returned. An invalid base gives an invalid date.
QDate AvancaMeses(const QDate& base, int dia, int meses) {
    const QDate mes = QDate(base.year(), base.month(), 1).addMonths(meses);
    for (int d = dia; d >= dia - 3 && d > 0; --d) {
        const QDate data(mes.year(), mes.month(), d);
        if (data.isValid()) return data;
    }
    return {};
}

// Always returns false, like Recusa, and also reports the name of the control the user has to
// correct. foco may be null when the caller does not need it.
bool RecusaCampo(const QString& texto, const char* campo, QString* foco) {
    Mensagem(texto, QStringLiteral("Atenção"));
    if (foco) *foco = QString::fromUtf8(campo);
    return false;
}

// The marks are read from the scratch database as texts, and the callers use them as recno values
// of recpag.
QStringList MarcasEstacao() { return ValoresSql(QStringLiteral("select marca from ") + TabelaMarca, &FormProceda->Tmp); }

// Maps the open types 1, 2 and 5 to their settled forms 3, 4 and 6. A settled type maps to itself,
// so applying it twice is harmless, and other types, such as 8, come back unchanged.
QString TipoLiquidado(const QString& tipo) {
    if (tipo == u"1" || tipo == u"3") return QStringLiteral("3");
    if (tipo == u"2" || tipo == u"4") return QStringLiteral("4");
    if (tipo == u"5" || tipo == u"6") return QStringLiteral("6");
    return tipo;
}

// The way back, used when a distribution is undone: 3, 4 and 6 return to 1, 2 and 5, and other
// types stay as they are.
QString TipoAberto(const QString& tipo) {
    if (tipo == u"1" || tipo == u"3") return QStringLiteral("1");
    if (tipo == u"2" || tipo == u"4") return QStringLiteral("2");
    if (tipo == u"5" || tipo == u"6") return QStringLiteral("5");
    return tipo;
}

}  // namespace Contas

OperacoesContas::OperacoesContas(TCprArquivos& dados) : dados_(dados) {}

// Reads the row on which RecPag stands at that moment, so moving the list's cursor changes the
// result of the next call.
QString OperacoesContas::texto(const char* campo) const {
    return dados_.RecPag.campo(QString::fromUtf8(campo)).comoTexto();
}

// ---- cloning ----------------------------------------------------------------------------------------

bool OperacoesContas::PodeClonar() {
    // An edit still open on the entry is saved first, because the operation works from the saved
    // entry; if the save is refused, nothing further happens.
    if (dados_.RecPag.estado() != EstadoConsulta::Navegacao && !dados_.Gravar()) return false;
    if (!dados_.RecPag.ativo() || dados_.RecPag.vazio())
        return Recusa(UsuarioLogado + QStringLiteral(", não existem registros para clonar !!!"));
    if (texto("TipoLancamento") == u"DISTRIBUIDOR" && !TemDireito(QStringLiteral("cprclonardistribuidor")))
        return Recusa(UsuarioLogado + QStringLiteral(", você não tem direito a clonar lançamento do tipo DISTRIBUIDOR !!!"));
    const QString doc = texto("Documento");
    // The test is purely textual: a document with "-C" anywhere in it counts as a clone, not just
    // one that ends in the suffix.
    if (doc.contains(u"-C")) return Recusa(UsuarioLogado + QStringLiteral(", não é possível fazer clone de um clone !!!"));
    // This is a question and not a refusal. With SIM the cloning goes on, and DocumentoClone cuts
    // the result to 20 characters.
    if (doc.size() > 17 &&
        Mensagem(UsuarioLogado + QStringLiteral(", Documento maior que 18 caracteres, a informação da numeração do clone não "
                                                "ficará registrada confirma ?"),
                 QStringLiteral("Atenção"), QStringLiteral("?")) != u"SIM")
        return false;
    return true;
}

bool OperacoesContas::Clonar(const PedidoClone& p) {
    if (dados_.RecPag.estado() != EstadoConsulta::Navegacao && !dados_.Gravar()) return false;
    ValidaValorInteiro(p.quantidade, QStringLiteral("O Valor da quantidade a Clonar"), nullptr);
    if (!p.juros.trimmed().isEmpty()) ValidaValorPadrao(p.juros, QStringLiteral("O Valor do Juros"), nullptr);
    if (p.modoDias) ValidaValorInteiro(p.dias, QStringLiteral("O Quantidade de Dias"), nullptr);
    const int quantidade = p.quantidade.trimmed().toInt();
    // A quantity of zero or less writes nothing and still answers true, so the caller treats the
    // request as done.
    if (quantidade <= 0) return true;

    const Consulta& q = dados_.RecPag;
    const QDate emissao = q.campo(u"DataDocumento").comoData(), vencimento = q.campo(u"DataVencimento").comoData();
    double valor = q.campo(u"ValorPrevisto").comoReal();
    const double juros = p.juros.trimmed().isEmpty() ? 0 : TextoParaFloat(p.juros);
    const QString numeroDigitos = SoNumeros(texto("NumeroDocumento"));
    // Numbering goes on from the digits of the current number: "CH-0099" leads to 100, without the
    // letters and the leading zeros. With no digits it starts at 1, and so does a run of digits
    // too long for 64 bits, because its conversion gives 0. The counter is used only when the
    // request asks for incremented documents.
    qint64 numero = numeroDigitos.isEmpty() ? 1 : numeroDigitos.toLongLong() + 1;
    QString tipo = texto("Tipo");
    if (tipo == u"1" && !q.campo(u"DataPagamento").isNull()) tipo = QStringLiteral("3");
    const bool numera = ConfigAtiva(QStringLiteral("financeironumerarclone"));
    const int dias = p.modoDias ? p.dias.trimmed().toInt() : 0;

    QStringList comandos;
    QDate emissaoK = emissao, vencimentoK = vencimento;
    for (int k = 1; k <= quantidade; ++k) {
        if (p.modoDias) {
            // In day mode the steps accumulate: a due date on the 5th with 10 days gives the 15th,
            // then the 25th. The issue date moves along only if the request says so.
            vencimentoK = vencimentoK.addDays(dias);
            if (p.incrementarEmissao) emissaoK = emissaoK.addDays(dias);
        } else {
            // In month mode each clone is counted from the original date by k months and not from
            // the previous clone. A due date of 31 January thus gives 28 February and then 31
            // March; chained steps would stay on the 28th.
            if (p.incrementarEmissao && emissao.isValid()) emissaoK = Contas::AvancaMeses(emissao, emissao.day(), k);
            if (vencimento.isValid()) vencimentoK = Contas::AvancaMeses(vencimento, vencimento.day(), k);
        }
        // Interest compounds, since valor carries over from one clone to the next. At 2 percent,
        // 100 becomes 102 for the first clone and 102 × 1.02 = 104.04 for the second, before
        // truncation. The truncated value is the base of the next step.
        if (juros != 0) valor = valor * (juros / 100 + 1);
        valor = TruncaDecimais(valor);
        QString numeroDoc = texto("NumeroDocumento");
        if (p.incrementarDocumento) numeroDoc = QString::number(numero++);
        QString historico = texto("historico") + CRLF;
        // With this setting on, the history of the second of five clones ends in 002/005.
        if (numera) historico += ZerosEsquerda(k, 3) + u'/' + ZerosEsquerda(quantidade, 3);

        QStringList colunas = {QStringLiteral("empresa"), QStringLiteral("cliente"), QStringLiteral("documento"),
                               QStringLiteral("datadocumento"), QStringLiteral("datavencimento"), QStringLiteral("valorprevisto"),
                               QStringLiteral("datacompetencia")};
        // Each value stands at the position of its column in colunas, and the two lists grow in
        // step below, so a column added to one needs its value added to the other at the same
        // place. The accrual date datacompetencia follows the due date of the clone, not that of
        // the original.
        QStringList valores = {Aspas(texto("Empresa")), Aspas(texto("Cliente")), Aspas(Contas::DocumentoClone(texto("Documento"), k)),
                               DataQ(emissaoK), DataQ(vencimentoK), ValorQ(valor), DataQ(vencimentoK)};
        if (p.modoDias) {
            colunas << QStringLiteral("datahoraatualizado") << QStringLiteral("operador") << QStringLiteral("valororiginal");
            valores << Agora() << Aspas(UsuarioLogado) << ValorQ(valor);
        }
        colunas << QStringLiteral("conciliado") << QStringLiteral("tipo") << QStringLiteral("custosecundario")
                << QStringLiteral("custoprincipal") << QStringLiteral("historico") << QStringLiteral("formapagamento")
                << QStringLiteral("clienteconta") << QStringLiteral("tipolancamento") << QStringLiteral("nf")
                << QStringLiteral("numerodocumento");
        // A clone starts out as not reconciled, whatever the state of the entry it was copied
        // from.
        valores << Aspas(QStringLiteral("NÃO")) << Aspas(tipo) << Aspas(texto("CustoSecundario")) << Aspas(texto("CustoPrincipal"))
                << Aspas(historico) << Aspas(texto("FormaPagamento")) << Aspas(texto("ClienteConta"))
                << Aspas(texto("TipoLancamento")) << Aspas(texto("Nf")) << Aspas(numeroDoc);
        comandos << QStringLiteral("insert into recpag (") + colunas.join(u',') + QStringLiteral(") values (") + valores.join(u',') +
                        u')';
    }
    return GravaUnidade(QStringLiteral("Clonar"), comandos);
}

bool OperacoesContas::MarcarHistorico(const QString& textoMarca) {
    if (textoMarca.isEmpty())
        return Recusa(QStringLiteral("Você deve definir qual o texto que deve ser adicionado ao histórico !!!"));
    // The list's condition in brackets: an " or recno=" of a saved entry in it
    // must not escape the history test of either statement.
    const QString condicao = dados_.CondicaoLista();
    // The text goes to the entries that meet the list's condition, not just to the current or the
    // marked ones. With an empty condition there is no tail, and the statements cover the whole
    // table. A history that already has text gets a line break before the addition, an empty one
    // does not.
    const QString cauda = condicao.isEmpty() ? QString() : QStringLiteral(" and (") + condicao + u')';
    // Entries with a history first: the second statement would otherwise
    // find the ones just filled and append the text to them once more.
    return GravaUnidade(QStringLiteral("Marcar"),
                        {QStringLiteral("update recpag set historico=concat(historico,") + Aspas(CRLF + textoMarca) +
                             QStringLiteral(") where historico<>") + Aspas(QString()) + cauda,
                         QStringLiteral("update recpag set historico=concat(historico,") + Aspas(textoMarca) +
                             QStringLiteral(") where historico=") + Aspas(QString()) + cauda});
}

// ---- distribution and apportionment ---------------------------------------------------------------

bool OperacoesContas::PreparaDistribuicao(bool doBotao, double& valor) {
    // Cleared before the checks, so a refusal leaves the caller with 0 and not with the amount of
    // an earlier attempt.
    valor = 0;
    const QStringList marcas = Contas::MarcasEstacao();
    if (marcas.isEmpty()) return Recusa(QStringLiteral("selecione os eventos a serem distribuidos com duplo click !!!"));
    if (dados_.RecPag.estado() != EstadoConsulta::Navegacao && !dados_.Gravar()) return false;
    // "DT" is the series ExecutaDistribuicao asks for when it draws its number, so this prefix
    // shows that the entry already belongs to a distribution. This check and the one on NORMAL
    // look at the current entry, while the total below is taken from the marked ones.
    if (texto("Documentoauxiliar").startsWith(u"DT")) return Recusa(QStringLiteral("esse documento já foi distribuído !!!"));
    if (doBotao && texto("TipoLancamento") != u"NORMAL")
        return Recusa(QStringLiteral("Só é possível Distribuir lançamentos do tipo Normal !!!"));
    Consulta q(&Rede());
    for (const QString& r : marcas) {
        if (!AbreSql(q, Rede(), QStringLiteral("select valorreal,valorprevisto from recpag where recno=") + Aspas(r), false) ||
            q.vazio())
            continue;
        // A paid entry counts with its paid value and an open one with its forecast. An entry
        // forecast at 120 and paid at 100, plus an open one of 50, give 150 to distribute. Marks
        // whose entry can no longer be read are passed over.
        const double real = q.campo(0).comoReal();
        valor += real > 0 ? real : q.campo(1).comoReal();
    }
    return true;
}

// Apportionment splits the current entry alone, so the marks are not consulted. An inactive or
// empty list gives false without a message.
bool OperacoesContas::PreparaRateio(double& valor) {
    valor = 0;
    if (dados_.RecPag.estado() != EstadoConsulta::Navegacao && !dados_.Gravar()) return false;
    if (!dados_.RecPag.ativo() || dados_.RecPag.vazio()) return false;
    if (texto("TipoLancamento") != u"NORMAL") return Recusa(QStringLiteral("Só é possível ratiar lançamentos do tipo Normal !!!"));
    const double real = dados_.RecPag.campo(u"ValorReal").comoReal();
    valor = real > 0 ? real : dados_.RecPag.campo(u"ValorPrevisto").comoReal();
    return true;
}

// Opens the scratch lines on which the dialog splits the amount. The table is emptied before it is
// opened, so lines of an abandoned attempt do not count in the remainder.
bool OperacoesContas::AbreLinhas(double restante) {
    if (!LimpaTabelaTmp(QStringLiteral("arqdistr"), QStringLiteral("tmp"))) return false;
    Consulta& d = dados_.ArqDistr;
    if (!d.abre()) return false;
    // The remainder is worked out again for each new line, from the total captured here and the
    // lines already entered. The handler holds this object and stays installed after the method
    // returns, so the object must remain alive while the lines can still be edited;
    // PreparaCustodia removes both handlers.
    d.eventos().novoRegistro = [this, restante](Consulta& q) {
        const auto t = dados_.CalculaRestanteDistribuir(Dinheiro::deDouble(restante));
        dados_.ArqDistrAfterInsert(q, Dinheiro::deTexto(t.restante).value_or(Dinheiro()));
    };
    // A line that ArqDistrBeforePost refuses must not reach the scratch table, so the write is
    // stopped from inside the event.
    d.eventos().antesGravar = [this](Consulta&) {
        if (!dados_.ArqDistrBeforePost()) AbortaSilenciosamente();
    };
    // Comes last because appending a line triggers novoRegistro: with the handler not yet
    // installed, the first line would miss its share of the amount.
    d.anexa();
    return true;
}

QString OperacoesContas::ExecutaDistribuicao() {
    Consulta& d = dados_.ArqDistr;
    // A line still being typed in the grid is posted first; otherwise the loop over the lines
    // below would not take it as it stands.
    if (d.estado() != EstadoConsulta::Navegacao) d.grava();
    const QString tipoAtual = texto("Tipo"), nf = texto("nf");
    const QStringList marcas = Contas::MarcasEstacao();
    // The number is drawn before the unit: inside it the counter row would
    // stay locked for every workstation until the commit.
    const QString numero = ProximoNumero(QString(), QStringLiteral("DT"), QStringLiteral("recpag"));
    if (numero.isEmpty()) return {};
    QStringList comandos;
    Consulta q(&Rede());
    for (const QString& r : marcas) {
        if (!AbreSql(q, Rede(), QStringLiteral("select recno,valorreal,valorprevisto,historico,tipo from recpag where recno=") + Aspas(r),
                     false) ||
            q.vazio())
            continue;
        // The marked entries are replaced by the new lines, so they are closed: settled type,
        // reconciled and DISTRIBUIDO. The new lines become DISTRIBUIDOR. ExecutaRateio assigns the
        // two words the other way round.
        const QString liquidado = Contas::TipoLiquidado(q.campo(u"tipo").comoTexto());
        QString sql = QStringLiteral("update recpag set tipolancamento=") + Aspas(QStringLiteral("DISTRIBUIDO")) + QStringLiteral(",tipo=") +
                      Aspas(liquidado) + QStringLiteral(",conciliado=") + Aspas(QStringLiteral("SIM")) +
                      QStringLiteral(",documentoauxiliar=");
        // The suffix after the number records what undoing has to restore. "{M}$" marks an entry
        // that was already paid and keeps its own payment; "{M}" marks one that is settled by this
        // distribution, whose date and value DesfazDistribuicao erases again. The new lines carry
        // the bare number without a suffix, which is how the undo tells them apart.
        if (q.campo(u"valorreal").comoReal() > 0) {
            sql += Aspas(numero + QStringLiteral("{M}$"));
        } else {
            // An open entry is settled at its forecast on the day.
            sql += Aspas(numero + QStringLiteral("{M}")) + QStringLiteral(",valorreal=") + ValorQ(q.campo(u"valorprevisto").comoReal()) +
                   QStringLiteral(",datapagamento=") + DataQ(DataHoje);
        }
        sql += QStringLiteral(",operador=") + Aspas(UsuarioLogado) + QStringLiteral(",DataHoraAtualizado=") + Agora() +
               QStringLiteral(" where recno=") + Aspas(q.campo(u"recno").comoTexto());
        comandos << sql;
    }
    for (d.primeiro(); !d.eof(); d.proximo()) {
        // The paid value of each line decides its type on the payable and receivable sides: from a
        // type 2 entry, a line with 80 paid becomes type 4, and a line with nothing paid stays
        // open as type 2.
        const double pago = d.campo(u"ValorReal").comoReal();
        QString tipo, conciliado = QStringLiteral("NÃO");
        double valorReal = pago;
        if (tipoAtual == u"1" || tipoAtual == u"3") tipo = pago > 0 ? QStringLiteral("3") : QStringLiteral("1");
        else if (tipoAtual == u"2" || tipoAtual == u"4") tipo = pago > 0 ? QStringLiteral("4") : QStringLiteral("2");
        else if (tipoAtual == u"5" || tipoAtual == u"6") {
            // Commission lines go out settled and reconciled in all cases. One without a paid
            // value takes its forecast as the paid value, so a settled line does not end up at
            // zero.
            tipo = QStringLiteral("6");
            conciliado = QStringLiteral("SIM");
            if (d.campo(u"ValorReal").isNull() || pago == 0) valorReal = d.campo(u"ValorPrevisto").comoReal();
        } else {
            tipo = tipoAtual;
        }
        const QDate pagamento = d.campo(u"DataPagamento").comoData();
        // The number goes into both Documento and DocumentoAuxiliar: the first shows it to the
        // user, the second ties the set together for the undo. The nf comes from the entry that is
        // current in the list, because the scratch lines are not asked for it.
        comandos << QStringLiteral("insert into recpag (Empresa,cliente,Documento,DataDocumento,DataVencimento,ValorPrevisto,"
                                   "DataPagamento,ValorReal,Conciliado,Tipo,CustoSecundario,CustoPrincipal,FormaPagamento,operador,"
                                   "datahoraatualizado,ClienteConta,TipoLancamento,NumeroDocumento,anexado,DocumentoAuxiliar,nf,"
                                   "Historico) VALUES (") +
                        QStringList{Aspas(d.campo(u"Empresa").comoTexto()), Aspas(d.campo(u"Cliente").comoTexto()), Aspas(numero),
                                    DataQ(d.campo(u"DataDocumento").comoData()), DataQ(d.campo(u"DaTaVencimento").comoData()),
                                    ValorQ(d.campo(u"ValorPrevisto").comoReal()), DataQ(pagamento),
                                    ValorQ(valorReal), Aspas(conciliado), Aspas(tipo),
                                    Aspas(d.campo(u"CustoSecundario").comoTexto()), Aspas(d.campo(u"CustoPrincipal").comoTexto()),
                                    Aspas(d.campo(u"FormaPagamento").comoTexto()), Aspas(UsuarioLogado), Agora(),
                                    Aspas(d.campo(u"ClienteConta").comoTexto()), Aspas(QStringLiteral("DISTRIBUIDOR")),
                                    Aspas(d.campo(u"NumeroDocumento").comoTexto()), Aspas(QString()), Aspas(numero), Aspas(nf),
                                    Aspas(d.campo(u"Historico").comoTexto())}
                            .join(u',') +
                        u')';
    }
    // The number was drawn before the unit, so a failed write can leave a gap in the series.
    if (!GravaUnidade(QStringLiteral("Distribuir"), comandos)) return {};
    // The distribution stands; marks left behind have been told.
    static_cast<void>(LimpaTabelaTmp(TabelaMarca, QStringLiteral("tmp")));
    RegistraLog(QStringLiteral("Distribuir"), QStringLiteral("Número ") + numero);
    return numero;
}

// Splits the current entry into settled shares, one for each scratch line, and returns the number
// that ties them to it. The result is empty when no number could be drawn or the unit failed.
// Unlike in a distribution, the type does not depend on whether a line has a paid value.
QString OperacoesContas::ExecutaRateio() {
    Consulta& d = dados_.ArqDistr;
    if (d.estado() != EstadoConsulta::Navegacao) d.grava();
    const QString recno = texto("Recno"), documento = texto("Documento"), nf = texto("nf");
    const QString tipo = Contas::TipoLiquidado(texto("Tipo"));
    // The due date of the entry serves as the payment date of all shares; a payment date typed on
    // a line is not used.
    const QDate vencimento = dados_.RecPag.campo(u"DataVencimento").comoData();
    const QString numero = ProximoNumero(QString(), QStringLiteral("RT"), QStringLiteral("recpag"));
    if (numero.isEmpty()) return {};
    QStringList comandos;
    for (d.primeiro(); !d.eof(); d.proximo()) {
        const double pago = d.campo(u"ValorReal").comoReal();
        // A share without a paid value counts as paid at its forecast, since all shares are
        // written as settled.
        const double valorReal = pago > 0 ? pago : d.campo(u"ValorPrevisto").comoReal();
        // The shares are written as DISTRIBUIDO, the word DesfazRateio looks for when it deletes
        // them, and they name the entry they came from as "Ref:[document]" in NumeroDocumento.
        comandos << QStringLiteral("insert into recpag (Empresa,cliente,Documento,DataDocumento,DataVencimento,ValorPrevisto,"
                                   "DataPagamento,ValorReal,Conciliado,Tipo,CustoSecundario,CustoPrincipal,FormaPagamento,operador,"
                                   "datahoraatualizado,ClienteConta,TipoLancamento,NumeroDocumento,anexado,DocumentoAuxiliar,nf,"
                                   "Historico) VALUES (") +
                        QStringList{Aspas(d.campo(u"Empresa").comoTexto()), Aspas(d.campo(u"Cliente").comoTexto()), Aspas(numero),
                                    DataQ(d.campo(u"DataDocumento").comoData()), DataQ(d.campo(u"DaTaVencimento").comoData()),
                                    ValorQ(d.campo(u"ValorPrevisto").comoReal()), DataQ(vencimento), ValorQ(valorReal),
                                    Aspas(QStringLiteral("SIM")), Aspas(tipo), Aspas(d.campo(u"CustoSecundario").comoTexto()),
                                    Aspas(d.campo(u"CustoPrincipal").comoTexto()), Aspas(d.campo(u"FormaPagamento").comoTexto()),
                                    Aspas(UsuarioLogado), Agora(), Aspas(d.campo(u"ClienteConta").comoTexto()),
                                    Aspas(QStringLiteral("DISTRIBUIDO")), Aspas(QStringLiteral("Ref:[") + documento + u']'),
                                    Aspas(QString()), Aspas(numero), Aspas(nf), Aspas(d.campo(u"Historico").comoTexto())}
                            .join(u',') +
                        u')';
    }
    // The entry itself becomes DISTRIBUIDOR and receives the number, while its type, dates and
    // values stay untouched. That is why DesfazRateio has just the posting type and the number to
    // put back.
    comandos << QStringLiteral("update recpag set tipolancamento=") + Aspas(QStringLiteral("DISTRIBUIDOR")) +
                    QStringLiteral(",operador=") + Aspas(UsuarioLogado) + QStringLiteral(",documentoauxiliar=") + Aspas(numero) +
                    QStringLiteral(",DataHoraAtualizado=") + Agora() + QStringLiteral(" where recno=") + Aspas(recno);
    // A failed share leaves nothing: the unit rolls every share back and
    // the entry stays NORMAL.
    if (!GravaUnidade(QStringLiteral("Rateio"), comandos)) return {};
    // The apportionment stands; marks left behind have been told.
    static_cast<void>(LimpaTabelaTmp(TabelaMarca, QStringLiteral("tmp")));
    RegistraLog(QStringLiteral("Rateio"), QStringLiteral("Número ") + numero);
    return numero;
}

bool OperacoesContas::DesfazDistribuicao() {
    if (Mensagem(UsuarioLogado + QStringLiteral(", Deseja desfazer distribuição ?"), QStringLiteral("Responda-me"),
                 QStringLiteral("?")) != u"SIM")
        return false;
    const QString aux = texto("Documentoauxiliar");
    if (aux.isEmpty()) return false;
    // Drops the suffix: "DT123{M}$" and "DT123{M}" both give "DT123". The undo can therefore be
    // started from a marked entry as well as from one of the lines that replaced it.
    const QString numero = aux.section(u'{', 0, 0).trimmed();
    if (numero.isEmpty()) return false;
    // The test for equality reaches the lines with the bare number and leaves alone the marked
    // entries, whose text continues with a suffix.
    QStringList comandos = {QStringLiteral("delete from recpag where documentoauxiliar=") + Aspas(numero)};
    Consulta q(&Rede());
    // Searches by prefix to find the marked entries with either suffix. The query runs before the
    // unit, so it returns the new lines too; their updates find no row, because the delete stands
    // first in the list. Keep that order.
    if (AbreSql(q, Rede(),
                QStringLiteral("select recno,historico,tipo,documentoauxiliar from recpag where documentoauxiliar like ") +
                    LikePrefixo(numero),
                false) &&
        q.ativo()) {
        for (q.primeiro(); !q.eof(); q.proximo()) {
            const QString recno = Aspas(q.campo(u"recno").comoTexto()), tipo = q.campo(u"tipo").comoTexto();
            // An entry with "$" was paid before the distribution, so its type, payment date and
            // paid value stay. The others return to the open type and lose both: a type 2 entry
            // with a forecast of 300 became type 4 with 300 paid, and here goes back to type 2
            // with no payment.
            if (q.campo(u"documentoauxiliar").comoTexto().contains(u'$'))
                comandos << QStringLiteral("update recpag set tipolancamento='NORMAL',conciliado='NÃO',tipo=") + Aspas(tipo) +
                                QStringLiteral(",DataHoraAtualizado=") + Agora() + QStringLiteral(",operador=") + Aspas(UsuarioLogado) +
                                QStringLiteral(",documentoauxiliar=null where recno=") + recno;
            else
                comandos << QStringLiteral("update recpag set tipolancamento='NORMAL',conciliado='NÃO',tipo=") +
                                Aspas(Contas::TipoAberto(tipo)) + QStringLiteral(",datapagamento=null,valorreal=null,operador=") +
                                Aspas(UsuarioLogado) + QStringLiteral(",DataHoraAtualizado=") + Agora() +
                                QStringLiteral(",documentoauxiliar=null where recno=") + recno;
        }
    }
    if (!GravaUnidade(QStringLiteral("Desfazer Distribuir"), comandos)) return false;
    RegistraLog(QStringLiteral("Desfazer Distribuir"), QStringLiteral("Número ") + numero);
    return true;
}

bool OperacoesContas::DesfazRateio() {
    if (Mensagem(UsuarioLogado + QStringLiteral(", Deseja desfazer rateio ?"), QStringLiteral("Responda-me"), QStringLiteral("?")) !=
        u"SIM")
        return false;
    const QString aux = texto("Documentoauxiliar"), recno = texto("Recno");
    // The entry gives up its number in the first statement, so the delete by that number that
    // follows cannot touch the entry; its further test on the posting type also spares it.
    QStringList comandos = {QStringLiteral("update recpag set tipolancamento='NORMAL',operador=") + Aspas(UsuarioLogado) +
                            QStringLiteral(",documentoauxiliar=") + Aspas(QString()) + QStringLiteral(",DataHoraAtualizado=") + Agora() +
                            QStringLiteral(" where recno=") + Aspas(recno)};
    // Without a number every share-less entry would match the empty text.
    if (!aux.isEmpty())
        comandos << QStringLiteral("delete from recpag where documentoauxiliar=") + Aspas(aux) +
                        QStringLiteral(" and tipolancamento=") + Aspas(QStringLiteral("distribuido"));
    if (!GravaUnidade(QStringLiteral("Desfazer Rateio"), comandos)) return false;
    RegistraLog(QStringLiteral("Desfazer Rateio"), QStringLiteral("Número ") + aux);
    return true;
}

// ---- cheque custody and card advance -------------------------------------------------------------------

Dinheiro OperacoesContas::LiquidoCustodia(Dinheiro bruto, const Decimal10& taxaMes, qint64 dias) {
    // rate / 30 a day, in percent: the factor rate × days / 3000, rounded
    // half away from zero at its tenth decimal, then once on the value.
    const qint64 produto = decimal_detalhe::Multiplica(taxaMes.unidades(), dias);
    // At 3 percent a month and -10 days the product is 30000000000 × -10 = -300000000000 units of
    // the tenth decimal; divided by 3000 that is -100000000 units, or -0.01. A gross of 1000.00
    // thus gives 990.00. The days are negative when the custody date comes before the due date,
    // which makes the net smaller than the gross; an overdue entry gets more than its gross.
    qint64 fator = produto / 3000;
    // Integer division cuts toward zero and the remainder keeps the sign of the product. Comparing
    // twice its absolute value with 3000 therefore rounds halves away from zero on both sides: a
    // remainder of -1500 takes one unit more off.
    const qint64 resto = produto % 3000;
    if (2 * (resto < 0 ? -resto : resto) >= 3000) fator += produto < 0 ? -1 : 1;
    return bruto + bruto.multiplicado(Decimal10::deUnidades(fator), 4);
}

bool OperacoesContas::PreparaCustodia(Dinheiro& bruto) {
    bruto = {};
    Consulta& q = dados_.RecPag;
    if (q.estado() != EstadoConsulta::Navegacao && !dados_.Gravar()) return false;
    if (!LimpaTabelaTmp(QStringLiteral("arqdistr"), QStringLiteral("tmp"))) return false;
    if (!q.ativo() || q.vazio()) return false;
    // The positions of the columns are looked up once, because the loops below read rows by
    // number. Reading them that way leaves the list's cursor where the user had it.
    const auto indice = [&q](const char* c) { return q.indiceCampo(QString::fromUtf8(c)); };
    const int iRecno = indice("Recno"), iDoc = indice("Documento"), iNum = indice("NumeroDocumento"), iVenc = indice("DataVencimento"),
              iPrev = indice("ValorPrevisto"), iPag = indice("DataPagamento"), iLanc = indice("TipoLancamento"),
              iConc = indice("Conciliado");
    QList<int> linhas;
    const QStringList marcas = Contas::MarcasEstacao();
    if (marcas.isEmpty()) {
        // Only the current entry is checked: the whole list is taken.
        if (texto("TipoLancamento") == u"DISTRIBUIDO")
            return Recusa(UsuarioLogado + QStringLiteral(" não é possível fazer Custódia de lançamentos do tipo Distribuído !!!"));
        for (int i = 0; i < q.totalRegistros(); ++i) linhas << i;
    } else {
        // Maps each recno to its row in the list, so that a mark is found without going through
        // the list again for each one.
        QHash<QString, int> posicao;
        for (int i = 0; i < q.totalRegistros(); ++i) posicao.insert(q.valorNaLinha(i, iRecno).toString(), i);
        for (const QString& m : marcas) {
            const int i = posicao.value(m, -1);
            if (i < 0) continue;   // marked, but not in the list shown
            if (q.valorNaLinha(i, iLanc).toString() == u"DISTRIBUIDO")
                return Recusa(UsuarioLogado + QStringLiteral(" não é possível fazer Custódia de lançamentos do tipo Distribuído !!!"));
            // Reconciled entries are refused when they are marked. Any refusal at this stage comes
            // before the first insert, so the scratch table is still empty.
            if (q.valorNaLinha(i, iConc).toString() == u"SIM")
                return Recusa(UsuarioLogado + QStringLiteral(" não é possível fazer Custódia de lançamentos Conciliados !!!"));
            linhas << i;
        }
    }
    // A value that is not a valid date is passed on in its text form, so an empty payment date
    // reaches DataSql as empty text.
    auto data = [](const QVariant& v) { return DataSql(v.toDate().isValid() ? DataTexto(v.toDate()) : v.toString()); };
    for (int i : linhas) {
        const double previsto = q.valorNaLinha(i, iPrev).toDouble();
        bruto += Dinheiro::deDouble(previsto);
        // The empresa column of arqdistr holds the recno of the recpag entry here, not a company.
        // The scratch table has a Recno of its own, which SimulaCustodia uses to update the lines;
        // ExecutaCustodia goes back to recpag through empresa. Confusing the two would settle the
        // wrong entries.
        FormProceda->Tmp.executa(QStringLiteral("insert into arqdistr (empresa,documento,numerodocumento,DaTaVencimento,valorprevisto,"
                                                "datapagamento) values (") +
                                 Aspas(q.valorNaLinha(i, iRecno).toString()) + u',' + Aspas(q.valorNaLinha(i, iDoc).toString()) + u',' +
                                 Aspas(q.valorNaLinha(i, iNum).toString()) + u',' + data(q.valorNaLinha(i, iVenc)) + u',' +
                                 ValorQ(previsto) + u',' + data(q.valorNaLinha(i, iPag)) + u')');
    }
    // The custody list is read only: the distribution lines' own rules stay out of it.
    dados_.ArqDistr.eventos().novoRegistro = nullptr;
    dados_.ArqDistr.eventos().antesGravar = nullptr;
    return dados_.ArqDistr.abre();
}

// Works out the net value of each scratch line at the given date and rate and writes it into the
// line. ExecutaCustodia copies those results and repeats none of these checks, so a successful
// simulation with the same request has to come first. It can be run again with another rate,
// because it starts from the forecast and not from an earlier net value.
bool OperacoesContas::SimulaCustodia(const PedidoCustodia& p, TotaisCustodia& totais, QString* foco) {
    auto recusa = [foco](const QString& texto, const char* campo) { return Contas::RecusaCampo(texto, campo, foco); };
    ValidaData(p.data, QStringLiteral("a Data da Custódia"), nullptr);
    const QDate data = QDate::fromString(p.data, QStringLiteral("dd/MM/yyyy"));
    if (!data.isValid()) return recusa(UsuarioLogado + QStringLiteral(" a Data da Custódia está incorreta !!!"), "DataCustodia");
    const double taxaTexto = TextoParaFloat(p.taxa);
    // The rate is in percent a month, as LiquidoCustodia expects. Zero is refused along with
    // negative rates.
    if (taxaTexto <= 0) return recusa(QStringLiteral("Taxa de Juros diária da Custódia não pode ser menor que zero !!!"), "TaxaCustodia");
    const Decimal10 taxa = Decimal10::deDouble(taxaTexto);
    if (p.conta.trimmed().isEmpty()) return recusa(QStringLiteral("Conta da Custódia não pode Ficar em Branco !!!"), "ContaCustodia");
    if (p.forma.trimmed().isEmpty())
        return recusa(QStringLiteral("Forma de Pagamento da Custódia não pode Ficar em Branco !!!"), "FormaCustodia");
    Consulta& d = dados_.ArqDistr;
    totais = {};
    QStringList comandos;
    for (d.primeiro(); !d.eof(); d.proximo()) {
        const Dinheiro bruto = Dinheiro::deDouble(d.campo(u"valorprevisto").comoReal());
        // The days run from the due date to the custody date: due on the 30th with custody on the
        // 20th gives -10, which is a discount.
        const Dinheiro liquido = LiquidoCustodia(bruto, taxa, d.campo(u"DaTaVencimento").comoData().daysTo(data));
        totais.bruto += bruto;
        totais.liquido += liquido;
        comandos << QStringLiteral("update arqdistr set datapagamento=") + DataQ(data) + QStringLiteral(",valorreal=") +
                        Aspas(liquido.textoSql()) +
                        QStringLiteral(" where recno=") + Aspas(d.campo(u"Recno").comoTexto());
    }
    // The updates wait until the loop is over, so the rows are not changed while the query is
    // still reading them; the refresh that follows brings the new values into the lines.
    for (const QString& sql : std::as_const(comandos)) FormProceda->Tmp.executa(sql);
    d.atualiza();
    // The loss is what the user sees: the displayed gross total less the net.
    totais.perda = totais.bruto.arredondado(2) - totais.liquido;
    return true;
}

bool OperacoesContas::ExecutaCustodia(const PedidoCustodia& p) {
    Consulta& d = dados_.ArqDistr;
    QStringList comandos;
    // The entries become type 4, received, with the date and net value left in the lines by
    // SimulaCustodia. The account and payment form come from the request, and the empresa column
    // supplies the recno.
    for (d.primeiro(); !d.eof(); d.proximo())
        comandos << QStringLiteral("update recpag set tipo='4',datapagamento=") + DataQ(d.campo(u"datapagamento").comoData()) +
                        QStringLiteral(",valorreal=") + ValorQ(d.campo(u"valorreal").comoReal()) + QStringLiteral(",clienteconta=") +
                        Aspas(p.conta) + QStringLiteral(",formapagamento=") + Aspas(p.forma) + QStringLiteral(",operador=") +
                        Aspas(UsuarioLogado) + QStringLiteral(",DataHoraAtualizado=") + Agora() + QStringLiteral(" where recno=") +
                        Aspas(d.campo(u"empresa").comoTexto());
    if (!GravaUnidade(QStringLiteral("Custódia"), comandos)) return false;
    // The lines are closed only after the write has succeeded; after a failure they stay open, so
    // the user can try again.
    d.fecha();
    // The custody stands; marks left behind have been told.
    static_cast<void>(LimpaTabelaTmp(TabelaMarca, QStringLiteral("tmp")));
    RegistraLog(QStringLiteral("Custódia"), QStringLiteral("Conta=") + p.conta + QStringLiteral(" Forma de Pagamento=") + p.forma +
                                                QStringLiteral(" Taxa=") + p.taxa);
    return true;
}

// ---- difference posting -----------------------------------------------------------------------------

OfertaDiferenca OperacoesContas::OfertasDiferenca() const {
    // Works out the destinations for the difference from the type of the screen in TipoAtual and
    // from the two values of the entry. SigaDiferenca calls it again to check the choice, so the
    // offer and the check cannot drift apart.
    OfertaDiferenca o;
    const QString& t = dados_.Estado.TipoAtual;
    const double previsto = dados_.RecPag.campo(u"ValorPrevisto").comoReal(), real = dados_.RecPag.campo(u"ValorReal").comoReal();
    if (t == u"1" || t == u"3") {
        o.habilitados << QStringLiteral("Pago");
        // A payable forecast at 100 with 80 paid is offered both destinations, with "A Pagar"
        // chosen. Paid at 110, nothing is left to pay and "Pago" is the only one.
        if (previsto >= real) {
            o.habilitados << QStringLiteral("A Pagar");
            o.escolhido = QStringLiteral("A Pagar");
        } else {
            o.escolhido = QStringLiteral("Pago");
        }
    } else if (t == u"5" || t == u"6") {
        // Without an amount left over, a commission is offered no destination at all, and
        // SigaDiferenca then refuses whatever is sent.
        if (previsto > real) {
            o.habilitados << QStringLiteral("Comissão Pagar") << QStringLiteral("Comissão Paga");
            o.escolhido = QStringLiteral("Comissão Pagar");
        }
    } else {
        o.habilitados << QStringLiteral("A Pagar") << QStringLiteral("Pago") << QStringLiteral("A Receber") << QStringLiteral("Recebido");
        o.escolhido = QStringLiteral("A Receber");
        // Tells the dialog to clear the due date for these types.
        o.limpaVencimento = true;
    }
    return o;
}

// Posts the difference between forecast and paid value as new entries. The checks come first and
// write nothing; then all statements are collected, and the end of the method picks one of three
// ways to write them, depending on the destination and on whether the entry is still being edited.
// The notice is shown only after a successful write.
bool OperacoesContas::SigaDiferenca(const PedidoDiferenca& p, QString* foco) {
    auto recusa = [foco](const QString& texto, const char* campo) { return Contas::RecusaCampo(texto, campo, foco); };
    const auto& cfg = ConfigGlobal;
    const QString& t = dados_.Estado.TipoAtual;
    const bool pagar = t == u"1" || t == u"3", receber = t == u"2" || t == u"4", comissao = t == u"5" || t == u"6";
    if (p.principal.isEmpty() && ((cfg.principalobrigap && (pagar || comissao)) || (cfg.PrincipalObrigaR && receber)))
        return recusa(QStringLiteral("Centro de Resultado não pode ficar em Branco !!!"), "DfPrincipal");
    if (p.secundario.isEmpty() &&
        ((cfg.secundarioobrigap && pagar) || (cfg.principalobrigap && comissao) || (cfg.SecundarioObrigaR && receber)))
        return recusa(QStringLiteral("Plano de Contas não pode ficar em Branco !!!"), "DfSecundario");
    // A posting without a destination would write an entry without a type.
    if (p.destino.isEmpty() || !OfertasDiferenca().habilitados.contains(p.destino))
        return recusa(UsuarioLogado + QStringLiteral(", indique onde lançar a diferença !!!"), "DfPagar");
    // The open destinations create an entry still to be settled, so they need a valid due date;
    // the settled ones do not ask for it.
    const bool aberto = p.destino == u"A Pagar" || p.destino == u"A Receber" || p.destino == u"Comissão Pagar";
    if (aberto) {
        ValidaData(p.vencimento, QStringLiteral("a data de Vencimento"), nullptr);
        if (!QDate::fromString(p.vencimento, QStringLiteral("dd/MM/yyyy")).isValid())
            return recusa(UsuarioLogado + QStringLiteral(" a data de Vencimento está incorreta !!!"), "DfDataVencimento");
    }

    Consulta& q = dados_.RecPag;
    // The sign is dropped: a forecast of 100 gives a difference of 20 both for 80 and for 120
    // paid. The direction is expressed by the destination.
    const double diferenca = std::abs(q.campo(u"ValorReal").comoReal() - q.campo(u"ValorPrevisto").comoReal());
    const QString recno = texto("Recno");
    // Cutting at 18 leaves room for "-D" within 20 characters, the same length DocumentoClone
    // keeps to.
    const QString documento = texto("Documento").left(18).trimmed() + QStringLiteral("-D");
    const QDate vencSource = q.campo(u"DataVencimento").comoData(), pagSource = q.campo(u"DataPagamento").comoData();
    // These fragments are shared by the inserts below, so their order is tied to the column lists:
    // comuns1 fills the first four columns, centros goes secondary before principal, formaConta is
    // payment form and then account, and carimbo is operator and then time. A column moved in a
    // list has to move in the fragment as well.
    const QString comuns1 = Aspas(texto("Empresa")) + u',' + Aspas(texto("Cliente")) + u',' + Aspas(documento) + u',' +
                            DataQ(q.campo(u"DataDocumento").comoData());
    const QString carimbo = Aspas(UsuarioLogado) + u',' + Agora();
    const QString colunasO = QStringLiteral("Empresa,cliente,Documento,DataDocumento,DataVencimento,ValorPrevisto,Conciliado,Tipo,"
                                            "CustoSecundario,CustoPrincipal,FormaPagamento,ClienteConta,TipoLancamento,Operador,"
                                            "DataHoraAtualizado,Historico");
    // The settled list has DataPagamento and ValorReal in addition to the columns of the open one.
    const QString colunasS = QStringLiteral("Empresa,cliente,Documento,DataDocumento,DataVencimento,ValorPrevisto,DataPagamento,"
                                            "ValorReal,Conciliado,Tipo,CustoSecundario,CustoPrincipal,FormaPagamento,ClienteConta,"
                                            "TipoLancamento,Operador,DataHoraAtualizado,Historico");
    const QString formaConta = Aspas(texto("FormaPagamento")) + u',' + Aspas(texto("ClienteConta"));
    const QString centros = Aspas(p.secundario) + u',' + Aspas(p.principal);

    // Adds a "D" to anexado on the source entry as a sign that a difference was posted from it. It
    // stands in the same list as the inserts, so it is written together with them or not at all.
    QStringList comandos = {QStringLiteral("update recpag set anexado=concat(") + Aspas(QString()) + QStringLiteral(",anexado,") +
                            Aspas(QStringLiteral("D")) + QStringLiteral(") where recno=") + Aspas(recno)};
    QString aviso;
    // Crossed means that the difference of a received or commission entry goes to the paying side.
    // These rows get a history that names their origin, and only this branch sets the notice.
    const bool cruzado = (p.destino == u"Pago" || p.destino == u"A Pagar" || p.destino == u"Comissão Pagar") &&
                         (t == u"2" || t == u"4" || t == u"6");
    if (cruzado) {
        const QString historico = Aspas(p.secundario + QStringLiteral(" Diferença Origem Recebido"));
        if (p.destino == u"Pago") {
            aviso = QStringLiteral("Diferença lançada em Contas Pagas !!!");
            comandos << QStringLiteral("insert into recpag (Empresa,cliente,Documento,DataDocumento,DataVencimento,datapagamento,"
                                       "ValorPrevisto,valorreal,Conciliado,Tipo,CustoSecundario,CustoPrincipal,FormaPagamento,"
                                       "ClienteConta,TipoLancamento,Operador,DataHoraAtualizado,Historico) VALUES (") +
                            comuns1 + u',' + DataQ(vencSource) + u',' + DataQ(vencSource) + u',' + ValorQ(diferenca) + u',' +
                            ValorQ(diferenca) + QStringLiteral(",'NÃO','3',") + centros + u',' + formaConta + u',' +
                            Aspas(p.tipoLancamento) + u',' + carimbo + u',' + historico + u')';
        } else if (p.destino == u"A Pagar") {
            aviso = QStringLiteral("Diferença lançada em Contas a Pagar !!!");
            comandos << QStringLiteral("insert into recpag (") + colunasO + QStringLiteral(") VALUES (") + comuns1 + u',' +
                            DataQ(vencSource) + u',' + ValorQ(diferenca) + QStringLiteral(",'NÃO','1',") + centros + u',' +
                            formaConta + u',' + Aspas(p.tipoLancamento) + u',' + carimbo + u',' + historico + u')';
        } else {
            aviso = QStringLiteral("Diferença lançada em Comissões Pagas !!!");
            comandos << QStringLiteral("insert into recpag (") + colunasS + QStringLiteral(") VALUES (") + comuns1 + u',' +
                            DataQ(vencSource) + u',' + ValorQ(diferenca) + u',' + DataQ(pagSource) + u',' + ValorQ(diferenca) +
                            QStringLiteral(",'NÃO','5',") + centros + u',' + formaConta + u',' + Aspas(p.tipoLancamento) + u',' +
                            carimbo + u',' + historico + u')';
        }
    } else if (aberto) {
        const QString tipo = p.destino == u"A Pagar" ? QStringLiteral("1") : p.destino == u"A Receber" ? QStringLiteral("2") : QStringLiteral("5");
        comandos << QStringLiteral("insert into recpag (") + colunasO + QStringLiteral(") VALUES (") + comuns1 + u',' +
                        DataSql(p.vencimento) + u',' + ValorQ(diferenca) + QStringLiteral(",'NÃO',") + Aspas(tipo) + u',' + centros + u',' +
                        formaConta + u',' + Aspas(p.tipoLancamento.isEmpty() ? QStringLiteral("NORMAL") : p.tipoLancamento) + u',' +
                        carimbo + u',' + Aspas(QStringLiteral("Lançamento Automático de Diferença")) + u')';
    } else {
        const QString tipo = p.destino == u"Pago" ? QStringLiteral("3") : p.destino == u"Recebido" ? QStringLiteral("4") : QStringLiteral("6");
        const double previsto = q.campo(u"ValorPrevisto").comoReal();
        // Builds one settled part of the entry. Two are written: the forecast amount with the
        // entry's own cost centres, and the difference with the centres given in the request. A
        // payable forecast at 100 and paid at 110 yields parts of 100 and 10, which together make
        // the amount paid.
        auto linhaS = [&](double valor, const QString& centrosLinha, const QString& historico) {
            return QStringLiteral("insert into recpag (") + colunasS + QStringLiteral(") VALUES (") + comuns1 + u',' + DataQ(vencSource) +
                   u',' + ValorQ(valor) + u',' + DataQ(pagSource) + u',' + ValorQ(valor) + QStringLiteral(",'NÃO',") + Aspas(tipo) + u',' +
                   centrosLinha + u',' + formaConta + QStringLiteral(",'DISTRIBUIDO',") + carimbo + u',' + Aspas(historico) + u')';
        };
        comandos << linhaS(previsto, Aspas(texto("CustoSecundario")) + u',' + Aspas(texto("CustoPrincipal")),
                           texto("Historico") + QStringLiteral(" ( Diferença Valor Original )"))
                 << linhaS(diferenca, centros, p.secundario + QStringLiteral(" Lanç. Autom. de Diferença "));
    }

    bool ok;
    if (p.destino == u"Pago" || p.destino == u"Recebido") {
        // The entry becomes the DISTRIBUIDOR of its parts: written as it
        // stands, without the save's checks, with the rows in one unit.
        Conexao& rede = Rede();
        QString erro;
        {
            // The transaction lives in the inner block, so it has ended before the message below
            // is shown and no lock waits for the user to answer.
            Transacao unidade(rede);
            ok = unidade.iniciada();
            if (ok && q.estado() != EstadoConsulta::Navegacao) {
                // With an edit open, the new type and posting type go into the edit itself and are
                // saved with it, inside the same transaction. Without one, the branch below does
                // the change with an update statement placed before the others.
                EventosSuspensos pausa(q);
                q.define(u"TipoLancamento", QStringLiteral("DISTRIBUIDOR"));
                q.define(u"Operador", UsuarioLogado);
                q.campo(u"datahoraatualizado").define(DataHoraAtual);
                q.define(u"Tipo", Contas::TipoLiquidado(texto("Tipo")));
                ok = q.grava();
            } else if (ok) {
                comandos.prepend(QStringLiteral("update recpag set tipolancamento=") + Aspas(QStringLiteral("DISTRIBUIDOR")) +
                                 QStringLiteral(",operador=") + Aspas(UsuarioLogado) + QStringLiteral(",datahoraatualizado=") + Agora() +
                                 QStringLiteral(" where recno=") + Aspas(recno));
            }
            for (const QString& sql : std::as_const(comandos)) {
                // The first failure stops the rest and skips the commit.
                if (!ok) break;
                ok = rede.executa(sql);
            }
            if (ok) ok = unidade.confirma();
            // The error text is taken while the unit is still open, because ending it may use the
            // same connection and replace the text.
            if (!ok) erro = rede.erro().mensagem;
        }
        if (!ok) {
            RegistraLog(QStringLiteral("Diferença"), erro);
            Mensagem(UsuarioLogado + QStringLiteral(", a diferença não foi lançada e nada foi alterado.\n") + erro, QStringLiteral("Atenção"),
                     QStringLiteral("ERRO"));
            return false;
        }
    } else if (q.estado() != EstadoConsulta::Navegacao) {
        // Here the entry has unsaved changes and goes through the normal save with all its checks.
        // The statements are handed over in EscritasAdicionais, and DiferencaEmCurso signals that
        // a difference is being posted.
        dados_.EscritasAdicionais = comandos;
        dados_.DiferencaEmCurso = true;
        // The destructor clears both members on every way out, an exception from Gravar included.
        // Statements left behind could be written once more by a later save.
        struct Fim {
            TCprArquivos& d;
            ~Fim() {
                d.DiferencaEmCurso = false;
                d.EscritasAdicionais.clear();
            }
        } fim{dados_};
        ok = dados_.Gravar();
    } else {
        ok = GravaUnidade(QStringLiteral("Diferença"), comandos);
    }
    if (ok && !aviso.isEmpty()) Mensagem(aviso, QStringLiteral("Atenção"));
    return ok;
}

// ---- transfer between own accounts ---------------------------------------------------------------------

QString OperacoesContas::ConfereValorTransferencia(const QString& valor) {
    // Returns the text of the problem, or an empty text when the value is good, and shows nothing
    // itself. The conversion and the limits are the same as in Transferir, so both must change
    // together: "12,5" is read as 12.5, and "0" is refused.
    bool ok = false;
    const double v = QString(valor.trimmed()).replace(u',', u'.').toDouble(&ok);
    if (!ok) return QStringLiteral("Valor Invalido !!!");
    if (v <= 0) return QStringLiteral("Valor não pode ser menor ou igual a Zero !!!");
    return {};
}

// Moves an amount between two own accounts by writing a payment in one and a receipt in the other.
// Returns the number shared by the two rows; an empty text means a refusal, with the control named
// in foco, or a failed write.
QString OperacoesContas::Transferir(const PedidoTransferencia& p, QString* foco) {
    auto recusa = [foco](const QString& texto, const char* campo) {
        Contas::RecusaCampo(texto, campo, foco);
        return QString();
    };
    bool ok = false;
    // "1.234,56" does not convert: the thousands point is refused rather than guessed.
    const double valor = QString(p.valor.trimmed()).replace(u',', u'.').toDouble(&ok);
    if (!ok) return recusa(QStringLiteral("Valor Invalido !!!"), "ValorTransferencia");
    // Looks at the day digits only: an empty date or an untouched mask gives 0 and is refused
    // here.
    if (p.data.left(2).trimmed().toInt() == 0) return recusa(QStringLiteral("Data Incorreta !!!"), "DataTransferencia");
    if (p.empresaOrigem.trimmed().isEmpty())
        return recusa(QStringLiteral("Nome da empresa origem não pode ficar em branco !!!"), "CbEmpresaOrigem");
    if (p.empresaDestino.trimmed().isEmpty())
        return recusa(QStringLiteral("Nome da empresa destino não pode ficar em branco !!!"), "CbEmpresaDestino");
    if (valor <= 0) return recusa(QStringLiteral("Valor não pode ser menor ou igual a Zero !!!"), "ValorTransferencia");

    // Drawn ahead of the unit for the reason given in ExecutaDistribuicao, and after the checks,
    // so a refused request uses up no number.
    const QString numero = ProximoNumero(p.empresaOrigem, QStringLiteral("DOC"), QStringLiteral("recpag"));
    if (numero.isEmpty()) return {};
    const QString cheque = p.cheque.left(30);
    // Both rows come from this one function, so number, value and date cannot differ between them;
    // only company, type, account and history change. The transfer date is written as due date and
    // as payment date, and the value as forecast and as paid value, so both rows are settled from
    // the start. The number also goes into DocumentoAuxiliar, which links the pair.
    auto linha = [&](const QString& empresa, const char* tipo, const QString& conta, const QString& historico) {
        return QStringLiteral("insert into recpag (Empresa,cliente,Documento,DataDocumento,DataVencimento,ValorPrevisto,DataPagamento,"
                              "ValorReal,Conciliado,Tipo,CustoSecundario,CustoPrincipal,FormaPagamento,operador,datahoraatualizado,"
                              "ClienteConta,TipoLancamento,NumeroDocumento,DocumentoAuxiliar,Historico)  VALUES (") +
               QStringList{Aspas(empresa), Aspas(QStringLiteral("Transferência entre contas")), Aspas(numero), DataQ(DataHoje),
                           DataSql(p.data), ValorQ(valor), DataSql(p.data), ValorQ(valor), Aspas(p.conciliado),
                           Aspas(QString::fromUtf8(tipo)), Aspas(QStringLiteral("DOC")), Aspas(QStringLiteral("DOC SAÍDA")),
                           Aspas(p.forma), Aspas(UsuarioLogado), Agora(), Aspas(conta), Aspas(QStringLiteral("DISTRIBUIDOR")),
                           Aspas(cheque), Aspas(numero), Aspas(historico)}
                   .join(u',') +
               u')';
    };
    // Both rows or neither: one without the other would unbalance the accounts.
    if (!GravaUnidade(QStringLiteral("DOC"),
                      {linha(p.empresaOrigem, "3", p.contaSaque,
                             QStringLiteral("Transferência para Conta ") + p.contaDeposito + CRLF + p.historico),
                       linha(p.empresaDestino, "4", p.contaDeposito,
                             QStringLiteral("Transferência da Conta ") + p.contaSaque + CRLF + p.historico)}))
        return {};
    RegistraLog(QStringLiteral("DOC"), QStringLiteral("Valor=") + p.valor + QStringLiteral(" Forma de Pagamento=") + p.forma +
                                           QStringLiteral(" Conta Origem=") + p.contaSaque + QStringLiteral(" Conta Depósito=") +
                                           p.contaDeposito);
    return numero;
}
