/*
 * Builds the queries that list promotions, checks rows before they are saved, and keeps a header
 * and its items in step when the header is saved or deleted. Both kinds of row live in `promocoes`
 * and are told apart by `codigo`; empresa and nomepromocao tie an item to its header. The two Liga
 * functions install handlers on datasets handed to them. For a header, antesGravar stamps the row
 * and opens a transaction, the dataset writes the row, and depoisGravar passes the period on and
 * commits; both handlers reach the transaction through one shared slot.
 */
#include "products/Promocoes.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "platform/sys/Apresentador.h"

#include <QCoreApplication>
#include <QTimer>
#include <memory>

namespace {

Conexao& rede() { return FormProceda->ZelvarRede; }

QString Texto(const Consulta& c, QStringView campo) { return c.campo(campo).comoTexto().trimmed(); }
// DataSql is given the day as dd/MM/yyyy text, so the date is formatted that way before it becomes
// an SQL literal.
QString Dia(const QDate& d) { return DataSql(d.toString(QStringLiteral("dd/MM/yyyy"))); }
QString Agora() { return DataHoraSql(DataHoraServidor(&rede(), QStringLiteral("datahora"))); }

// Both days belong to the period, since the tests are >= and <=. The outer parentheses and the
// trailing space let the result be joined to other conditions as it stands.
QString Periodo(const char* coluna, const QDate& de, const QDate& ate) {
    const QString c = QLatin1String(coluna);
    return QStringLiteral("(") + c + QStringLiteral(" >= ") + Dia(de) + QStringLiteral(" and ") + c + QStringLiteral(" <= ") +
           Dia(ate) + QStringLiteral(") ");
}

// The parentheses matter: this is joined to other conditions with "and", which binds tighter than
// "or", so without them a row with a null codigo would pass whatever the other conditions say.
const QString SoCabecalhos = QStringLiteral("(codigo='' or codigo is null  )");

}  // namespace

QString SqlCabecalhosPromocao() {
    return QStringLiteral("select * from promocoes where ") + SoCabecalhos + QStringLiteral(" order by dataCriacao desc limit 0,50");
}

// In SQL a null codigo compared with <> is not true, so headers stay out whether their codigo is
// empty or null.
QString SqlItensPromocao(const QString& empresa, const QString& nome) {
    return QStringLiteral("select * from promocoes where empresa=") + Aspas(empresa) +
           QStringLiteral(" and codigo<>'' and nomepromocao=") + Aspas(nome) + QStringLiteral(" and (codigo<>'')");
}

QString SqlFiltroPromocao(const FiltroPromocao& f) {
    QString w;
    if (!f.nome.trimmed().isEmpty()) w = QStringLiteral(" nomepromocao like ") + LikePrefixo(f.nome.trimmed());
    // Appends one period to w, putting "and" before it only when a condition is already there. A
    // period with a missing or invalid day is skipped whole, not treated as open-ended.
    const auto periodo = [&w](const char* coluna, const QDate& de, const QDate& ate) {
        if (!de.isValid() || !ate.isValid()) return;
        w += (w.isEmpty() ? QStringLiteral(" ") : QStringLiteral(" and ")) + Periodo(coluna, de, ate);
    };
    periodo("datainicio", f.inicioDe, f.inicioAte);
    periodo("datafim", f.fimDe, f.fimAte);
    // With no filter given the result is all headers. With a name and a start period it reads:
    // where name and (datainicio >= first day and datainicio <= last day) and the header test.
    // Unlike the opening query it sets no limit and no order.
    return QStringLiteral("select * from promocoes ") +
           (w.isEmpty() ? QStringLiteral(" where ") + SoCabecalhos
                        : QStringLiteral(" where ") + w + QStringLiteral(" and ") + SoCabecalhos + u' ');
}

ProdutoPromocao ProdutoDaPromocao(const QString& texto, const QString& empresa) {
    ProdutoPromocao p;
    const QString codigo = texto.trimmed();
    if (codigo.isEmpty()) return p;
    // The internal code is tried first and wins: if "100" is one product's codigo and another's
    // codigofornecedor, the first product is returned and the second query does not run.
    for (const char* coluna : {"codigo", "codigofornecedor"}) {
        Consulta q(&rede());
        if (AbreSql(q, rede(), QStringLiteral("select codigo,descricao,precovenda from estoque where ") + QLatin1String(coluna) +
                                   u'=' + Aspas(codigo) + QStringLiteral(" and empresa=") + Aspas(empresa)) &&
            q.ativo() && !q.vazio()) {
            p.achado = true;
            p.codigo = Texto(q, u"codigo");
            p.descricao = Texto(q, u"descricao");
            p.precoVenda = q.campo(u"precovenda").comoReal();
            return p;
        }
    }
    Mensagem(QStringLiteral("Não foi encontrado o produto tanto pelo código interno quanto pelo de fábrica, verifique!"),
             QStringLiteral("Erro"));
    return p;
}

QString RecusaCabecalhoPromocao(const Consulta& c) {
    if (Texto(c, u"empresa").isEmpty()) return QStringLiteral("selecione antes o produto, com F3!");
    if (Texto(c, u"nomepromocao").isEmpty()) return QStringLiteral("Defina o nome da promoção!");
    // comoData gives an invalid date for a day that is not filled in, so one missing day is enough
    // to refuse. The order of the two days is not compared.
    if (!c.campo(u"datainicio").comoData().isValid() || !c.campo(u"datafim").comoData().isValid())
        return QStringLiteral("Preencha o período da promoção!");
    return QString();
}

QString RecusaItemPromocao(const Consulta& c) {
    if (Texto(c, u"codigo").isEmpty()) return QStringLiteral("Defina o produto!");
    if (Texto(c, u"descricao").isEmpty()) return QStringLiteral("Descricao não pode ficar em branco");
    // Written as a negated "greater than" so that zero, negative values and a NaN are all refused.
    if (!(c.campo(u"precovenda").comoReal() > 0)) return QStringLiteral("O valor do produto não pode ficar em branco!");
    return QString();
}

bool PromocaoTemItens(const QString& empresa, const QString& nome) {
    return ExisteLinha(QStringLiteral("select recno from promocoes where empresa=") + Aspas(empresa) +
                       QStringLiteral(" and nomepromocao=") + Aspas(nome) + QStringLiteral(" and codigo<>'' limit 1")) ==
           Existencia::Sim;
}

// There is no test on codigo here, so the header row and its items get the same stamp.
bool MarcaAlteracaoPromocao(const QString& empresa, const QString& nome) {
    return ExecutaSql(QStringLiteral("update promocoes set operadoralteracao=") + Aspas(UsuarioLogado) +
                      QStringLiteral(",dataalteracao=") + Agora() + QStringLiteral(" where empresa=") + Aspas(empresa) +
                      QStringLiteral(" and nomepromocao=") + Aspas(nome));
}

void LigaGravacaoCabecalhoPromocao(Consulta& cabecalhos) {
    // The unit of the post under way; a post that failed before its end
    // leaves one behind, rolled back by the next post or when control
    // returns to the event loop.
    auto unidade = std::make_shared<std::unique_ptr<Transacao>>();
    cabecalhos.eventos().antesGravar = [unidade](Consulta& c) {
        // Cleared before the check, so that a refused post also ends with no transaction open: the
        // exception below leaves before a new one is made.
        unidade->reset();
        const QString recusa = RecusaCabecalhoPromocao(c);
        if (!recusa.isEmpty()) {
            Mensagem(recusa, QStringLiteral("Erro"));
            throw AbortoSilencioso();
        }
        const QString agora = DataHoraServidor(&rede(), QStringLiteral("datahora"));
        // Only a row without a valid creation time gets one; editing an old promotion keeps its
        // first value, while the change stamp is replaced at each post.
        if (!c.campo(u"datacriacao").comoDataHora().isValid()) c.campo(u"datacriacao").define(agora);
        c.campo(u"operadoralteracao").define(UsuarioLogado);
        c.campo(u"dataalteracao").define(agora);
        *unidade = std::make_unique<Transacao>(rede());
        // On the application: the unit belongs to no window, and the shared
        // pointer keeps it for the call.
        QTimer::singleShot(0, QCoreApplication::instance(), [unidade] { unidade->reset(); });
    };
    cabecalhos.eventos().depoisGravar = [unidade](Consulta& c) {
        // An empty slot means that no transaction was opened for this write or that it has already
        // been ended, so there is nothing to pass on or commit.
        if (!*unidade) return;
        QString falha;
        {
            // The watch must exist before the update runs, because its count of failures is part
            // of the condition for committing.
            VigiaFalhasSql vigia;
            // Moving the transaction out empties the shared slot, so the queued timer finds
            // nothing to reset, and the transaction ends with this block, before the reload, the
            // log entry and the message below.
            const std::unique_ptr<Transacao> t = std::move(*unidade);
            const QDate inicio = c.campo(u"datainicio").comoData(), fim = c.campo(u"datafim").comoData();
            const bool ok =
                t->iniciada() &&
                ExecutaSql(QStringLiteral("update promocoes set operadoralteracao=") + Aspas(UsuarioLogado) +
                               QStringLiteral(",datainicio=") + Dia(inicio) + QStringLiteral(",datafim=") + Dia(fim) +
                               QStringLiteral(",dataalteracao=") + Agora() + QStringLiteral(" where empresa=") +
                               Aspas(Texto(c, u"empresa")) + QStringLiteral(" and nomepromocao=") +
                               Aspas(Texto(c, u"nomepromocao")),
                           nullptr, false) &&
                vigia.falhas() == 0;
            if (ok && t->confirma()) return;
            // The watch has the text of a failed statement. When it has none, for instance because
            // the commit itself failed, the connection's last error is used.
            falha = vigia.erro().isEmpty() ? rede().erro().mensagem : vigia.erro();
            t->desfaz();
        }
        // The row on screen no longer matches the table: read it again.
        const QString recno = Texto(c, u"recno");
        // The reload can move the cursor, so recno was read beforehand and is used to return to
        // the same row.
        c.atualiza();
        if (!recno.isEmpty()) c.localiza(QStringLiteral("recno"), recno);
        RegistraLog(QStringLiteral("Promoções"), QStringLiteral("Promoção não gravada: ") + falha);
        Mensagem(UsuarioLogado + QStringLiteral(", a promoção não foi gravada: ") + falha, QStringLiteral("Erro"));
    };
}

void LigaGravacaoItemPromocao(Consulta& itens, const Consulta& cabecalhos) {
    // The header dataset is captured by reference: it must outlive this handler, and its cursor
    // must stand on the promotion the item belongs to at the moment of the post, as the six fields
    // are read then.
    itens.eventos().antesGravar = [&cabecalhos](Consulta& c) {
        const QString recusa = RecusaItemPromocao(c);
        if (!recusa.isEmpty()) {
            Mensagem(recusa, QStringLiteral("Erro"));
            throw AbortoSilencioso();
        }
        for (const char16_t* campo : {u"empresa", u"datainicio", u"datafim", u"operador", u"datacriacao", u"nomepromocao"})
            c.campo(campo).defineValor(cabecalhos.campo(campo).valor());
    };
}

bool ExcluiCabecalhoPromocao(Consulta& c) {
    // Taken before anything is deleted, because the conditions below need the values of the row at
    // the cursor.
    const QString empresa = Texto(c, u"empresa"), nome = Texto(c, u"nomepromocao");
    Transacao t(rede());
    if (!t.iniciada()) return false;
    if (PromocaoTemItens(empresa, nome) &&
        !ExecutaSql(QStringLiteral("delete from promocoes where nomepromocao=") + Aspas(nome) + QStringLiteral(" and empresa=") +
                    Aspas(empresa) + QStringLiteral(" and (codigo<>'' or codigo is null)")))
        return false;
    // The commit is tried only if the header row was deleted. On a false result the Transacao
    // leaves scope unconfirmed, which rolls back the items' deletion as well.
    return c.apaga() && t.confirma();
}
