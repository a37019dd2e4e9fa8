/*
 * Works out what a glass piece costs from its sizes and moves the pieces listed in the scratch
 * table `vidro` into a sale. Sizes are compared and rounded as whole millimetres, so limits such
 * as 1.91 m do not depend on binary fractions. The pricing functions keep no state; each gets the
 * product's rule and the piece. TransferirVidro reads amounts already stored in the table and does
 * not price the pieces again. With a movement number it writes item lines and stock on the network
 * database in one transaction; without one it builds one counter line per product on the local
 * database.
 */
#include "movement/Vidracaria.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Numeros.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "movement/SaldosEstoque.h"
#include "movement/UnidadeSql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "platform/sys/CoresPadrao.h"

#include <QHash>
#include <QLocale>
#include <cmath>

namespace {

// Whole millimetres of a size in metres.
qint64 Milimetros(double metros) { return qRound64(metros * 1000); }

// Rounds up to a multiple of `passo` millimetres, working on the part below one metre: 1.234 with
// 100 has the part 234, which becomes 300, so 1.3. An exact multiple stays as it is. The sign is
// set aside first and put back at the end, so -1.234 gives -1.3, away from zero.
double ArredondaPara(double metros, qint64 passo) {
    const qint64 mm = Milimetros(metros);
    const qint64 absoluto = mm < 0 ? -mm : mm;
    // These two bands return the caller's own value, not even rounded to the millimetre. Other
    // metres have no such band: 2.005 with a step of 50 becomes 2.05.
    if ((absoluto >= 1 && absoluto <= 9) || (absoluto >= 1001 && absoluto <= 1009)) return metros;
    qint64 inteiros = absoluto / 1000, parte = absoluto % 1000;
    if (parte % passo != 0) parte = (parte / passo + 1) * passo;
    // Rounding up can fill the metre: 1.95 with a step of 100 gives the part 1000, which is
    // carried over to make 2.0.
    if (parte >= 1000) {
        ++inteiros;
        parte -= 1000;
    }
    const double r = double(inteiros * 1000 + parte) / 1000.0;
    return mm < 0 ? -r : r;
}

// A size as the line's text shows it: "1,250".
QString Medida(double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 3).remove(u'.'); }

// Tx and Nr read a column that may be absent from the result: the answer is then an empty text or
// zero, not an error.
QString Tx(const Consulta& q, QStringView nome) {
    const Campo c = q.campoSeExiste(nome);
    return c.valido() ? c.comoTexto() : QString();
}
double Nr(const Consulta& q, QStringView nome) {
    const Campo c = q.campoSeExiste(nome);
    return c.valido() ? c.comoReal() : 0.0;
}

}  // namespace

// The 10 cm rule needs exactly the text "10", while the 5 cm rule goes by the converted number.
RegraCorte RegraCorteProduto(const QString& estoqueExtra3) {
    if (estoqueExtra3 == u"10") return RegraCorte::Dez;
    if (TextoParaInteiro(estoqueExtra3) == 5) return RegraCorte::Cinco;
    return RegraCorte::Nenhuma;
}

double Arredonda100(double metros) { return ArredondaPara(metros, 100); }
double Arredonda50(double metros) { return ArredondaPara(metros, 50); }

double ArredondaCorte(RegraCorte regra, double metros) {
    switch (regra) {
    case RegraCorte::Dez:
        return Arredonda100(metros);
    case RegraCorte::Cinco:
        return Arredonda50(metros);
    default:
        return metros;
    }
}

// The area to cut uses the real sizes, the area to charge uses the adjusted ones. With the 10 cm
// rule, two pieces of 1.95 by 0.83 at 100 are charged as 2.2 by 0.9: `cortar` is 3.237, `cobrar`
// 3.96 and `base` 198, which leaves the quantity out.
CalculoVidro CalculaVidro(RegraCorte regra, const PecaVidro& p) {
    CalculoVidro c;
    double altura = p.altura;
    // The minimum is set before the cutting rule rounds. A height of exactly 1.91 escapes it and
    // becomes 2.0 under the 10 cm rule, while 1.911 becomes 2.2. Above 2.2 the real height goes on
    // to the rounding.
    if (Milimetros(p.altura) > 1910) altura = Milimetros(p.altura) <= 2200 ? 2.2 : p.altura;
    c.alturaCobrada = ArredondaCorte(regra, altura);
    c.larguraCobrada = ArredondaCorte(regra, p.largura);
    c.cortar = p.altura * p.largura * p.qtde;
    c.cobrar = c.alturaCobrada * c.larguraCobrada * p.qtde;
    c.base = c.alturaCobrada * c.larguraCobrada * p.unitario;
    return c;
}

// Up to 1.91 m, and for widths, this is the same figure CalculaVidro charges. Above that the
// height shown follows its own choice: with no rule, 1.95 is shown as 1.95 although 2.2 is
// charged.
double CentroVidro(RegraCorte regra, const PecaVidro& p, bool altura) {
    if (!altura) return ArredondaCorte(regra, p.largura);
    if (Milimetros(p.altura) <= 1910) return ArredondaCorte(regra, p.altura);
    const double h = Milimetros(p.altura) <= 2200 ? 2.2 : p.altura;
    switch (regra) {
    case RegraCorte::Dez:
        return Arredonda100(h);
    case RegraCorte::Cinco:
        return h;
    default:
        return p.altura;
    }
}

// For 3.96 m² at 12.345 the product is 48.8862: method "A" gives 48.89, the others 48.88.
double TotalVidro(double cobrar, double unitario, const QString& metodo) {
    const double v = cobrar * unitario;
    return metodo == u"A" ? Arredonda2(v) : TruncaCasas(2, v);
}

// The quantity carries only the decimals it needs ("2", "2,5"), the sizes always three. The
// leading space lets the text be appended straight to a description or to another suffix.
QString SufixoVidro(double qtde, double altura, double largura) {
    return QStringLiteral(" [Q=") + QString::number(qtde, 'g', 10).replace(u'.', u',') + QStringLiteral(" A=") +
           Medida(altura) + QStringLiteral(" L=") + Medida(largura) + u']';
}

// The first failing check decides both the message and the column, in the order code, height,
// width. Sizes are tested in millimetres, so 0.0004 m counts as zero. When the row is accepted,
// `campo` is set to an empty text rather than left alone.
QString RecusaLinhaVidro(const QString& codigo, double altura, double largura, QString* campo) {
    QString c, t;
    if (codigo.trimmed().isEmpty()) {
        c = QStringLiteral("codigo");
        t = QStringLiteral(", código do produto não pode ficar em branco !!!");
    } else if (Milimetros(altura) == 0) {
        c = QStringLiteral("altura");
        t = QStringLiteral(", Altura não pode ficar zerada !!!");
    } else if (Milimetros(largura) == 0) {
        c = QStringLiteral("largura");
        t = QStringLiteral(", largura não pode ser zero !!!");
    }
    if (campo) *campo = c;
    return t;
}

QStringList LinhasCorteVidro(const QString& nomeEmpresa, const QString& cliente, const QString& vendedor,
                             const QString& previsao, const QList<LinhaCorte>& linhas, int decimais) {
    // Only the left side is padded: the 19 characters of "Medicoes para Corte" leave 60 free
    // columns, hence 30 spaces. A text longer than 79 gets no padding, since the free space is
    // held at zero.
    const auto centro = [](const QString& t) {
        const int folga = qMax(0, 79 - int(t.size()));
        return QString(folga / 2, u' ') + t;
    };
    // Gives exactly `largura` characters so that the bars of the table line up: 1.25 with 3
    // decimals in 6 places is " 1,250".
    const auto numero = [](double v, int casas, int largura) {
        return QString::number(v, 'f', casas).replace(u'.', u',').right(largura).rightJustified(largura, u' ');
    };
    QStringList r{QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "),
                  QString(QChar(15)) + centro(nomeEmpresa), QStringLiteral(" "), centro(QStringLiteral("Medicoes para Corte")),
                  QStringLiteral(" "), QStringLiteral("Cliente:") + cliente, QStringLiteral("Vendedor:") + vendedor,
                  QStringLiteral("Previsao Entrega:") + previsao, QStringLiteral(" "),
                  QStringLiteral("  Qtde  |            Descricao              | Altura | Largura | Metro | Total "),
                  QStringLiteral(" ")};
    // An empty list still prints the heading and the closing blank lines. The widths used here (8,
    // 35, 6, 6, 7, 7) have to stay in step with the column titles above.
    for (const LinhaCorte& l : linhas)
        r << QString::number(l.qtde, 'g', 10).replace(u'.', u',').left(8).rightJustified(8, u' ') + u'|' +
                 l.descricao.left(35).leftJustified(35, u' ') + u'|' + numero(l.altura, 3, 6) + QStringLiteral(" | ") +
                 numero(l.largura, 3, 6) + u'|' + numero(l.cobrar, decimais, 7) + u'|' + numero(l.total, decimais, 7);
    r << QStringLiteral(" ");
    for (int i = 0; i < 10; ++i) r << QString();
    return r;
}

bool TransferirVidro(const MovimentoVidro& m) {
    Conexao& tmp = FormProceda->Tmp;
    if (!tmp.conectado()) tmp.conecta();
    Consulta folha(&tmp);
    // A query that fails and an empty sheet end the same way, before either database is written
    // to.
    if (!AbreSql(folha, tmp, QStringLiteral("select * from vidro order by codigo")) || !folha.ativo() || folha.vazio()) {
        Mensagem(m.usuario + QStringLiteral(", não existem produtos para Transferir !!!"), QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"), 0, CorVermelha);
        return false;
    }
    Conexao& rede = FormProceda->ZelvarRede;
    if (!m.numero.trimmed().isEmpty()) {
        // The date goes into the insert without Aspas, so DataSql has to deliver it ready for the
        // statement.
        const QString hoje = DataSql(DataAtual.trimmed().isEmpty() ? DataParaTexto(QDate::currentDate()) : DataAtual);
        bool concluida = false;
        QString erro, relato;
        {
            // `u` and `t` live only inside this block. The error texts are copied out before it
            // ends, and the log and the message come after the transaction is over.
            UnidadeSql u(EtapaVidroGancho);
            Transacao t(rede);
            if (!t.iniciada()) u.falhou(QStringLiteral("START TRANSACTION"));
            // `u.ok()` is tested before each line, so the first failure, a refused start of the
            // transaction included, stops the loop.
            for (folha.primeiro(); u.ok() && !folha.eof(); folha.proximo()) {
                const QString codigo = Tx(folha, u"codigo");
                // The answers are read from the global ValoresBusca, counted from 1 in the order
                // of this column list: 1 is the description, 4 `tributaria`, 8 `Detalhada`.
                // Changing the list shifts the indexes used in the insert.
                BuscaValor(QStringLiteral("estoque"), &rede, QStringLiteral("codigo;empresa"), codigo + u';' + m.empresa,
                           QStringLiteral("descricao,codigofornecedor,unidade,tributaria,ClassificacaoFiscal,ReducaoBase,"
                                          "icms,Detalhada"));
                const QString sufixo = SufixoVidro(Nr(folha, u"qtde"), Nr(folha, u"altura"), Nr(folha, u"largura"));
                const double cobrar = Nr(folha, u"cobrar");
                // The line's quantity is the charged area, not the number of pieces, which
                // survives only in the suffix of both descriptions.
                u.executa(
                    QStringLiteral("insert into vendadet (Numero,Empresa,maquina,Data,Codigo,Tipo,Descricao,CodigoFornecedor,"
                                   "detalhada,ClassificacaoFiscal,PrecoVenda,Total,Icms,ReducaoBase,Qtde,desconto,acrescimo,"
                                   "vldesconto,vlacrescimo,sittrib,unidade)  VALUES (") +
                    QStringList{Aspas(m.numero), Aspas(m.empresa), Aspas(m.maquina), hoje, Aspas(codigo), Aspas(m.tipo),
                                Aspas(ValoresBusca[1] + sufixo), Aspas(ValoresBusca[2]), Aspas(ValoresBusca[8] + sufixo),
                                Aspas(ValoresBusca[5]), Aspas(FloatSql(Nr(folha, u"unitario"))),
                                Aspas(FloatSql(Nr(folha, u"total"))), Aspas(FloatSql(TextoParaFloat(ValoresBusca[7]))),
                                Aspas(FloatSql(TextoParaFloat(ValoresBusca[6]))), Aspas(FloatSql(cobrar)),
                                QStringLiteral("'0'"), QStringLiteral("'0'"), QStringLiteral("'0'"), QStringLiteral("'0'"),
                                Aspas(ValoresBusca[4]), Aspas(ValoresBusca[3])}
                        .join(u',') +
                    u')');
                // Stock moves by the same area as the line's quantity, handed over as text with a
                // decimal comma: 3.96 goes as "3,9600". It is skipped when the insert failed.
                if (u.ok() && !AtualizarSaldoEstoque(QString(), m.empresa, QStringLiteral("codigo"), codigo,
                                                     QString::number(cobrar, 'f', 4).replace(u'.', u','), m.tipo, QString()))
                    u.falhou(QStringLiteral("saldo do estoque de ") + codigo);
                u.etapa(QStringLiteral("linha"));
            }
            if (u.ok()) {
                // Only a confirmed commit counts as done; a commit that fails is reported and
                // undone like a failed line.
                concluida = t.confirma();
                if (!concluida) u.falhou(QStringLiteral("COMMIT: ") + rede.erro().mensagem);
            }
            if (!concluida) t.desfaz();
            erro = u.erro();
            relato = u.relato();
        }
        if (!concluida) {
            RegistraLog(QStringLiteral("Corte de vidro"),
                        QStringLiteral("Não transferido para [") + m.numero + QStringLiteral("]\n") + relato);
            Mensagem(m.usuario + QStringLiteral(", os cortes não foram transferidos e nada foi gravado: ") + erro,
                     QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha);
            return false;
        }
        // The cuts are committed; a scratch list left behind was shown by the executor
        // and is cleared on the next "Limpar".
        (void)ExecutaSqlTmpLocal(QStringLiteral("delete from vidro"));
        return true;
    }

    // The counter: one line per product, equal codes adding up.
    Conexao& local = FormProceda->ZelvarLocal;
    struct Soma {
        double total = 0, unitario = 0;
        QString sufixos;
    };
    // The hash has no order of its own, so `ordem` keeps the codes as first met and the counter
    // lines are written in that order.
    QHash<QString, Soma> somas;
    QStringList ordem;
    for (folha.primeiro(); !folha.eof(); folha.proximo()) {
        const QString codigo = Tx(folha, u"codigo");
        // One piece without a price refuses the whole transfer. Nothing has been written to the
        // counter at this point.
        if (Nr(folha, u"unitario") <= 0) {
            Mensagem(m.usuario + QStringLiteral(", o produto [") + codigo +
                         QStringLiteral("] está sem preço, não é possível lançar no balcão !!!"),
                     QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha);
            return false;
        }
        if (!somas.contains(codigo)) ordem << codigo;
        Soma& s = somas[codigo];
        s.total += Nr(folha, u"total");
        // Totals add up, but the price is overwritten: the last piece read of a code sets the
        // price of its counter line.
        s.unitario = Nr(folha, u"unitario");
        s.sufixos += SufixoVidro(Nr(folha, u"qtde"), Nr(folha, u"altura"), Nr(folha, u"largura"));
    }
    const int decimais = FormProceda->Decimais.toInt() > 0 ? FormProceda->Decimais.toInt() : 2;
    bool ok = true;
    {
        Transacao t(local);
        // Older counter lines of these codes are removed first, so a transfer replaces them
        // instead of adding to them. Lines of other codes stay.
        for (const QString& codigo : ordem)
            ok = ok && ExecutaSql(QStringLiteral("delete from ") + TabelaItBalcao + QStringLiteral(" where codigo=") +
                                      Aspas(codigo),
                                  &local, false);
        for (const QString& codigo : ordem) {
            if (!ok) break;
            const Soma& s = somas[codigo];
            BuscaValor(QStringLiteral("estoque"), &FormProceda->ZelvarRede, QStringLiteral("codigo;empresa"),
                       codigo + u';' + FormProceda->EmpresaPadrao, QStringLiteral("descricao,codigofornecedor,unidade,tributaria"));
            const double preco = ArredondaCasas(decimais, s.unitario);
            // The quantity is worked back from the summed total, so that quantity times price
            // comes near it: totals of 30.00 and 19.50 at 12.50 give 3.96. A price that rounds to
            // zero gives quantity 0 instead of a division by zero.
            const double qtde = preco != 0 ? std::round(s.total / preco * 1000) / 1000 : 0;
            const QString descricao = ValoresBusca[1] + s.sufixos;
            // The short description is cut at 70 characters, which may drop suffixes; `detalhada`
            // gets the text uncut.
            ok = ExecutaSql(QStringLiteral("insert into ") + TabelaItBalcao +
                                QStringLiteral(" (codigo,codigofornecedor,descricao,detalhada,precovenda,sittrib,unidade,"
                                               "imprimiu,tipo,comissao,vlcomissao,vendedor,total,qtde) values (") +
                                QStringList{Aspas(codigo), Aspas(ValoresBusca[2]), Aspas(descricao.left(70)),
                                            Aspas(descricao), FloatSql(preco), Aspas(ValoresBusca[4]),
                                            Aspas(ValoresBusca[3]), QStringLiteral("' '"), Aspas(m.modo),
                                            QStringLiteral("0"), QStringLiteral("0"), Aspas(m.usuario),
                                            FloatSql(s.total), FloatSql(qtde)}
                                    .join(u',') +
                                u')',
                            &local, false);
        }
        if (ok) ok = t.confirma();
    }
    if (!ok) {
        Mensagem(m.usuario + QStringLiteral(", os cortes não foram lançados no balcão !!!"), QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"), 0, CorVermelha);
        return false;
    }
    return true;
}
