/*
 * Records the serial numbers of one document line, moves them in and out of the serial stock, and
 * saves and filters expiry batches. abre comes first: it keeps the line, works out how many
 * serials it takes and picks the table that entrada() and the other methods rely on. grava and
 * exclui each change that table and `serie` in one transaction, then reload the list with carrega,
 * so lancado() and resta() follow the database. gera and abandona repeat those two, and podeFechar
 * sets the line's mark. The validade functions at the end share no state with the class.
 */
#include "products/SeriaisLinha.h"
#include "movement/CamposConsulta.h"

#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "schema/CarregaConfiguracao.h"

namespace {

Conexao& Rede() { return FormProceda->ZelvarRede; }

QString Texto(const Consulta& c, QStringView nome) { return campos::T(c, nome); }

}  // namespace

// With 2 to discard, "07123456" becomes "123456". The limit of 30 characters applies only when
// something is discarded. If the text is no longer than the discarded part the result is empty,
// which grava refuses as a blank code.
QString SeriaisLinha::SerialGravado(const QString& lido, int descartar) {
    if (descartar <= 0) return lido.trimmed();
    return lido.mid(descartar, 30).trimmed();
}

// Used in the text of grava's quantity message. Kinds other than these four have no name here and
// give an empty text.
QString SeriaisLinha::NomeTipo(const QString& tipo) {
    if (tipo == u"4") return QStringLiteral("Entrada Interna");
    if (tipo == u"2") return QStringLiteral("Compra");
    if (tipo == u"F") return QStringLiteral("Compra Consignada");
    if (tipo == u"7") return QStringLiteral("Devolução Cliente");
    return QString();
}

bool SeriaisLinha::abre(const LinhaSerial& linha) {
    if (linha.descricao.trimmed().isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", necessário focar o produto que irá lançar os seriais !!!"),
                 QStringLiteral("Atenção"));
        return false;
    }
    linha_ = linha;
    // A quantity that is not a whole number takes no serial at all.
    const double q = TextoParaFloat(linha.quantidade.contains(u',') ? linha.quantidade
                                                                   : QString(linha.quantidade).replace(u'.', u','));
    // "3.0" has its point turned into a comma above and gives 3. "2,5" truncates to 2, which
    // differs from 2.5, so the maximum is 0 and grava refuses the first serial, since 0 + 1 > 0.
    maximo_ = q == double(qint64(q)) ? int(q) : 0;
    // The test for an empty kind is needed because every string contains the empty one; without it
    // a line with no kind would count as an entry.
    tabela_ = QStringLiteral("247BCF").contains(linha.tipo.trimmed()) && !linha.tipo.trimmed().isEmpty()
                  ? QStringLiteral("seriecp")
                  : QStringLiteral("serievn");
    carrega();
    return true;
}

// Rows with an empty or null company or machine are accepted beside the line's own. The machine
// part is essential: grava stores maquina as '', so a line that has a machine would otherwise not
// find the serials it has just saved.
void SeriaisLinha::carrega() {
    seriais_.clear();
    Consulta q(&Rede());
    AbreSql(q, Rede(), QStringLiteral("select codigobarra from ") + tabela_ + QStringLiteral(" where (empresa=") +
                           Aspas(linha_.empresa) + QStringLiteral(" or empresa='' or empresa is null) and numero=") +
                           Aspas(linha_.numero) + QStringLiteral(" and (maquina=") + Aspas(linha_.maquina) +
                           QStringLiteral(" or maquina='' or maquina is null) and codigo=") + Aspas(linha_.codigo) +
                           QStringLiteral(" order by codigobarra"));
    if (q.ativo())
        for (q.primeiro(); !q.eof(); q.proximo()) seriais_ << Texto(q, u"codigobarra");
}

void SeriaisLinha::marcaLinha() {
    // A line without a recno has no detail row to mark yet.
    if (linha_.recnoLinha.isEmpty()) return;
    // Maps any other name to vendadet, so the text from the caller is not itself put into the
    // statement as a table name.
    const QString detalhe = linha_.tabelaDetalhe == u"osdet" ? QStringLiteral("osdet") : QStringLiteral("vendadet");
    // Shown by the executor, or counted by the watch of the unit this runs in.
    (void)ExecutaSql(QStringLiteral("update ") + detalhe + QStringLiteral(" set converte=") +
                     Aspas(resta() > 0 ? QStringLiteral("R") : QStringLiteral("G")) + QStringLiteral(" where recno=") +
                     Aspas(linha_.recnoLinha));
}

// Checks run from the company to the quantity, each with its own message, and the database is
// changed only after the last one. The serial is cut and trimmed before it is compared, so that
// the comparison uses the text that will be stored.
bool SeriaisLinha::grava(const QString& serialLido) {
    const QString empresa = linha_.empresa;
    if (ExisteLinha(QStringLiteral("select recno from empresa where descricao=") + Aspas(empresa)) != Existencia::Sim) {
        Mensagem(QStringLiteral("Empresa [") + empresa + QStringLiteral("]  não Encontrada !!!"), QStringLiteral("Atenção"));
        return false;
    }
    const QString serial = SerialGravado(serialLido, int(ConfigGlobal.DescartarDigitos));
    if (serial.isEmpty()) {
        Mensagem(QStringLiteral("Não é possível gravar um Código em Branco !!!"), QStringLiteral("Atenção"));
        return false;
    }
    if (entrada()) {
        Consulta q(&Rede());
        AbreSql(q, Rede(), QStringLiteral("select codigo,empresa,numero from seriecp where codigobarra=") + Aspas(serial) +
                               QStringLiteral(" order by recno limit 1"));
        // The earliest entry of this barcode blocks the new one only when both document numbers
        // begin with the same two characters: "EC0040" is refused if the serial came in under
        // "EC0012", but not if it came in under "DV0005".
        if (q.ativo() && !q.vazio() && Texto(q, u"numero").left(2) == linha_.numero.left(2)) {
            Mensagem(QStringLiteral("Este Código de Barra já existe para o produto (") + Texto(q, u"codigo") + u' ' +
                         Texto(q, u"empresa") + u' ' + Texto(q, u"numero") + QStringLiteral(") !!!"),
                     QStringLiteral("Atenção"));
            return false;
        }
    } else if (ExisteLinha(QStringLiteral("select recno from serie where codigo=") + Aspas(linha_.codigo) +
                           QStringLiteral(" and codigobarra=") + Aspas(serial) + QStringLiteral(" and empresa=") +
                           Aspas(empresa)) != Existencia::Sim) {
        Mensagem(QStringLiteral("este número de série não está disponível para venda, ou não pertence a este cadastro!"),
                 QStringLiteral("Atenção"));
        return false;
    }
    // Counts the serial about to be saved: with a maximum of 3 and 3 already listed, 4 > 3 refuses
    // it and the message shows [4] and [3].
    if (lancado() + 1 > maximo_) {
        Mensagem(QStringLiteral("A quantidade de Números de Série [") + QString::number(lancado() + 1) +
                     QStringLiteral("] está maior que a quantidade da ") + NomeTipo(linha_.tipo) + QStringLiteral(" [") +
                     QString::number(maximo_) + QStringLiteral("], Inclusão Abortada !!!"),
                 QStringLiteral("Atenção"));
        return false;
    }
    // The serial row and its stock move stand or fall together.
    Transacao t(Rede());
    bool ok = ExecutaSql(QStringLiteral("insert into ") + tabela_ + QStringLiteral(" (empresa,numero,maquina,codigo,codigobarra) values (") +
                         Aspas(empresa) + u',' + Aspas(linha_.numero) + QStringLiteral(",''," ) + Aspas(linha_.codigo) + u',' +
                         Aspas(serial) + u')');
    if (entrada()) {
        // A serial already in stock for this company and product is not inserted a second time;
        // the existing stock row keeps the document number it has.
        if (ok && ExisteLinha(QStringLiteral("select recno from serie where empresa=") + Aspas(empresa) +
                              QStringLiteral(" and codigo=") + Aspas(linha_.codigo) + QStringLiteral(" and codigobarra=") +
                              Aspas(serial)) == Existencia::Nao)
            ok = ExecutaSql(QStringLiteral("insert into serie (empresa,codigo,codigobarra,numero) values (") + Aspas(empresa) +
                            u',' + Aspas(linha_.codigo) + u',' + Aspas(serial) + u',' + Aspas(linha_.numero) + u')');
    } else {
        ok = ok && ExecutaSql(QStringLiteral("delete from serie where codigo=") + Aspas(linha_.codigo) +
                              QStringLiteral(" and codigobarra=") + Aspas(serial) + QStringLiteral(" and empresa=") +
                              Aspas(empresa));
    }
    // Leaving without a successful commit lets the Transacao roll back, so the serial row does not
    // stay without its stock move.
    if (!ok || !t.confirma()) return false;
    // The reload must come before marcaLinha, which decides between "R" and "G" from the size of
    // the list. The mark is written after the commit and so is not part of the serial's
    // transaction.
    carrega();
    if (entrada()) marcaLinha();
    return true;
}

// Reverses grava for one serial: the row leaves the line's table, and the stock loses the serial
// for an entry or gets it back for any other line.
bool SeriaisLinha::exclui(const QString& serial) {
    const QString empresa = linha_.empresa;
    Transacao t(Rede());
    bool ok = ExecutaSql(QStringLiteral("delete from ") + tabela_ + QStringLiteral(" where empresa=") + Aspas(empresa) +
                         QStringLiteral(" and numero=") + Aspas(linha_.numero) + QStringLiteral(" and codigo=") +
                         Aspas(linha_.codigo) + QStringLiteral(" and codigobarra=") + Aspas(serial));
    if (entrada()) {
        // The document number is part of the condition, so a stock row that stands under another
        // document is left alone.
        ok = ok && ExecutaSql(QStringLiteral("delete from serie where empresa=") + Aspas(empresa) +
                              QStringLiteral(" and codigobarra=") + Aspas(serial) + QStringLiteral(" and numero=") +
                              Aspas(linha_.numero));
    } else {
        // A sold serial goes back into stock under the document that brought it in.
        const QString compra = ValorSql(QStringLiteral("select numero from seriecp where codigobarra=") + Aspas(serial) +
                                        QStringLiteral(" and empresa=") + Aspas(empresa) + QStringLiteral(" order by recno limit 1"));
        // With no entry document found for the serial, no stock row is made, and its removal from
        // the line is still committed.
        if (ok && !compra.isEmpty())
            ok = ExecutaSql(QStringLiteral("insert into serie (empresa,codigobarra,codigo,numero)  values (") + Aspas(empresa) +
                            u',' + Aspas(serial) + u',' + Aspas(linha_.codigo) + u',' + Aspas(compra) + u')');
    }
    if (!ok || !t.confirma()) return false;
    carrega();
    // Kind "2" gets its mark renewed at once; for the other kinds it is written again when
    // podeFechar allows the closing.
    if (linha_.tipo == u"2") marcaLinha();
    return true;
}

// The width follows the last barcode in the table's descending order: "000123" suggests "000124"
// with width 6. A barcode that is not a number counts as 0, so "AB12" suggests "0001". An empty
// table starts at "000001".
void SeriaisLinha::sugere(QString& codigoInicial, int& tamanho) const {
    const QString maior = ValorSql(QStringLiteral("select codigobarra from seriecp order by codigobarra desc limit 0,1")).trimmed();
    if (maior.isEmpty()) {
        tamanho = 6;
        codigoInicial = QStringLiteral("000001");
        return;
    }
    tamanho = int(maior.size());
    bool numero = false;
    const qint64 n = maior.toLongLong(&numero);
    // Padding does not cut: after "999" the suggestion is "1000", one digit longer than the width
    // returned.
    codigoInicial = QString::number((numero ? n : 0) + 1).rightJustified(tamanho, u'0');
}

// Start "000007", width 6 and quantity 3 give 000007, 000008 and 000009; a width of 0 leaves out
// the zeros and gives 7, 8 and 9. The result is the number actually saved, which may be less than
// asked for.
int SeriaisLinha::gera(const QString& codigoInicial, int tamanho, int quantidade) {
    const qint64 inicio = TextoParaInteiro(codigoInicial);
    int gravados = 0;
    for (int i = 0; i < quantidade; ++i) {
        const QString serial =
            tamanho > 0 ? QString::number(inicio + i).rightJustified(tamanho, u'0') : QString::number(inicio + i);
        // Stopping here keeps a full line from showing the same refusal for each remaining number.
        // Serials saved before it stay, because each was committed on its own.
        if (!grava(serial)) break;
        ++gravados;
    }
    return gravados;
}

// When the option allows an incomplete closing, the mark still tells the truth: with a maximum of
// 5 and 3 recorded, a kind "2" line closes and is marked "R". A refusal leaves the mark as it was.
bool SeriaisLinha::podeFechar() {
    if (resta() <= 0 ||
        (ConfigAtiva(QStringLiteral("movserieparcial")) && (linha_.tipo == u"2" || linha_.tipo == u"4"))) {
        marcaLinha();
        return true;
    }
    return false;
}

bool SeriaisLinha::abandona() {
    // A copy is needed because exclui reloads seriais_, which would change the list under the
    // loop.
    const QStringList todos = seriais_;
    bool ok = true;
    // exclui stands on the left of && so that it runs for every serial; the other way round, the
    // first failure would keep the rest from being tried. Those already deleted stay deleted.
    for (const QString& s : todos) ok = exclui(s) && ok;
    return ok;
}

// ---- expiry batches ----------------------------------------------------------------------

QString AbreValidade(const QString& codigo, const QString& empresa, const QString& lote) {
    Q_UNUSED(codigo);
    Q_UNUSED(empresa);
    // A batch of blanks counts as missing. The product and the company play no part in the answer.
    if (lote.trimmed().isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(" não é possível lançar validade sem definir o número do Lote !!!  Verifique "
                                                "Por Favor."),
                 QStringLiteral("Atenção"));
        return QStringLiteral("LT");
    }
    return QString();
}

bool GravaValidade(const QString& recno, const QString& empresa, const QString& codigo, const QString& lote,
                   const QString& numeroSerie, const QDate& validade, double saldo) {
    // Tested before any SQL is built, so a missing date touches neither an existing row nor a new
    // one.
    if (!validade.isValid()) {
        Mensagem(QStringLiteral("A Data não pode ficar em Branco !!!"), QStringLiteral("Atenção"));
        return false;
    }
    // One list of assignments serves both statements, as MySQL's insert also accepts the "set"
    // form. A column added here is therefore written for new and existing rows alike.
    const QString valores = QStringLiteral("Empresa=") + Aspas(empresa) + QStringLiteral(", Codigo=") + Aspas(codigo) +
                            QStringLiteral(", Lote=") + Aspas(lote) + QStringLiteral(", NumeroSerie=") + Aspas(numeroSerie) +
                            QStringLiteral(", Validade=") + Aspas(validade.toString(QStringLiteral("yyyy-MM-dd"))) +
                            QStringLiteral(", Saldo=") + FloatSql(saldo);
    if (recno.isEmpty()) return ExecutaSql(QStringLiteral("insert into validade set ") + valores);
    return ExecutaSql(QStringLiteral("update validade set ") + valores + QStringLiteral(" where recno=") + Aspas(recno));
}

// Blank boxes add no condition, and with all four blank the empty result leaves the list
// unfiltered. The company must match exactly, while product, serial and batch go through "like".
// Company "1" with batch "A" gives a where with Empresa and Lote joined by "and".
QString FiltroValidade(const QString& empresa, const QString& codigo, const QString& lote, const QString& numeroSerie) {
    QStringList partes;
    if (!empresa.trimmed().isEmpty()) partes << QStringLiteral("Empresa=") + Aspas(empresa.trimmed());
    if (!codigo.trimmed().isEmpty()) partes << QStringLiteral("Codigo like ") + LikePrefixo(codigo.trimmed());
    if (!numeroSerie.trimmed().isEmpty()) partes << QStringLiteral("NumeroSerie like ") + LikePrefixo(numeroSerie.trimmed());
    if (!lote.trimmed().isEmpty()) partes << QStringLiteral("Lote like ") + LikePrefixo(lote.trimmed());
    return partes.isEmpty() ? QString() : QStringLiteral(" where ") + partes.join(QStringLiteral(" and "));
}
