/*
 * Works out the unit price of a product for a customer and decides whether a discount or a payment
 * form may be used. The price is a chain in which the first source with an answer wins: hourly
 * price, dated promotion, the customer's price table, the product's own promotion window, then the
 * price level. The chain takes one combined read when its tables are there, and otherwise goes
 * step by step. The chooser hands its price over in FormProceda->PrecoEscolhido, and the
 * customer's defaults stay in FormProceda and NivelPrecoAtual.
 */
#include "movement/RegrasPreco.h"
#include "movement/ProdutoEmUso.h"

#include "common/VerificacoesNegocio.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/EscolhePreco.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Consulta.h"
#include "platform/sys/CoresPadrao.h"
#include "schema/CarregaConfiguracao.h"

#include <QLocale>

#include <optional>

namespace {

Conexao& rede() { return FormProceda->ZelvarRede; }

// True only with at least one row, so callers treat a failed read and an empty one alike: both
// mean "no answer here".
bool abre(Consulta& q, const QString& sql) { return AbreSql(q, rede(), sql) && q.ativo() && !q.vazio(); }

QDate hoje() { return DataHoje.isValid() ? DataHoje : QDate::currentDate(); }
QDateTime agora() { return DataHoraHoje.isValid() ? DataHoraHoje : QDateTime::currentDateTime(); }
QTime horaAtual() {
    const QTime h = TextoParaHora(HoraAtual);
    return h.isValid() ? h : agora().time();
}

// The product's price column of a level; empty for a level that is none.
QString colunaNivel(const QString& nivel) {
    if (nivel == QLatin1String("1")) return QStringLiteral("PrecoVenda");
    if (nivel == QLatin1String("2")) return QStringLiteral("PrecoPromocao");
    if (nivel == QLatin1String("3")) return QStringLiteral("PrecoRevenda");
    if (nivel == QLatin1String("4")) return QStringLiteral("PrecoPromocaoRevenda");
    return QString();
}

// Today's weekday as the hourly prices store it: 1 Sunday .. 7 Saturday.
int diaSemanaHoje() { return hoje().dayOfWeek() % 7 + 1; }

// The price of the hour as a scalar subquery: of the product's rows for
// today's weekday whose span holds the current minute, the last one, as the
// row-by-row reading lets the last match win; null without one.
QString PrecoPorHoraDe(const QString& idEstoque) {
    // Qt counts Monday 1 to Sunday 7, so Sunday gives 7 % 7 + 1 = 1 and Saturday 6 % 7 + 1 = 7.
    const int diaSemana = diaSemanaHoje();
    const QTime h = horaAtual();
    // The seconds are dropped: 18:00:45 is asked as 18:00:00, so a window ending at 18:00:00 still
    // covers that whole minute.
    const QString minuto = Aspas(QTime(h.hour(), h.minute()).toString(QStringLiteral("HH:mm:ss")));
    // Keeps out null times and times outside a day, as the isValid tests do in the row-by-row
    // PrecoPorHora.
    const QString dentroDoDia = QStringLiteral(" between '00:00:00' and '23:59:59'");
    // `idEstoque` goes into the statement as it stands, so the caller passes finished SQL: a
    // quoted value, a subquery in brackets or a column name.
    return QStringLiteral("(select h.PrecoVenda from precohora h where h.id_estoque=") + idEstoque +
           QStringLiteral(" and h.diasemana=") + Aspas(QString::number(diaSemana)) + QStringLiteral(" and h.horainicio") +
           dentroDoDia + QStringLiteral(" and h.horafim") + dentroDoDia + QStringLiteral(" and h.horainicio<=") + minuto +
           QStringLiteral(" and h.horafim>=") + minuto + QStringLiteral(" order by h.recno desc limit 1)");
}

QString PrecoPorHoraSql(const QString& codigo, const QString& empresa) {
    // With a product in use its recno is written in directly; otherwise the statement looks the
    // recno up itself, which still costs no extra round trip.
    const Consulta* produto = ProdutoEmUso::de(codigo, empresa);
    return PrecoPorHoraDe(produto ? Aspas(produto->campo(u"recno").comoTexto())
                                  : QStringLiteral("(select e.recno from estoque e where e.codigo=") + Aspas(codigo) +
                                        QStringLiteral(" and e.empresa=") + Aspas(empresa) + QStringLiteral(" limit 1)"));
}

// Whether the hourly prices, the promotions and the price tables are all
// there to be asked in one answer.
bool PrecosJuntos() {
    // One absent table would make the combined statement fail as a whole, so buscaPreco then asks
    // each source separately and ColunasPrecoDoProduto adds no columns.
    return ExisteCampo(rede(), QStringLiteral("promocoes"), QStringLiteral("precovenda")) &&
           ExisteCampo(rede(), QStringLiteral("estoquepreco"), QStringLiteral("recno")) &&
           ExisteCampo(rede(), QStringLiteral("precohora"), QStringLiteral("PrecoVenda"));
}

QString PromocaoVigente(const QString& empresa, const QString& codigo) {
    // The condition needs the alias `p` for promocoes, and takes `empresa` and `codigo` as
    // finished SQL: quoted values from buscaPreco, estoque's columns from ColunasPrecoDoProduto. A
    // promotion whose datafim is today's date still counts.
    const QString dia = DataSql(DataParaTexto(hoje()));
    return QStringLiteral("p.empresa=") + empresa + QStringLiteral(" and p.codigo =") + codigo +
           QStringLiteral(" and p.precovenda>0 and p.datainicio<=") + dia + QStringLiteral(" and p.datafim>=") + dia;
}

struct Busca {
    double preco = 0;
    QString texto;      // the price as the row stored it
    // True when the price stands as it is; false makes PrecoPromocao open the chooser, provided
    // the product's own steps were allowed.
    bool decidido = false;
    QString recno;      // the product's, for the chooser
};

// Steps common to both forms of the promotion price; `proprios` lets the
// product's own window and level decide.
Busca buscaPreco(const QString& clienteBruto, const QString& codigo, const QString& empresa, const QString& nivel,
                 bool proprios) {
    const QString cliente = clienteBruto.trimmed();
    Busca b;
    // The price of the hour, whether there are price tables and the
    // promotion come in one answer (one row, the promotion's columns null
    // without one), where the three tables are there to ask.
    const bool juntas = PrecosJuntos();
    if (!juntas) {
        // Separate reads keep the same precedence as the combined one: the hourly price first,
        // then the promotion.
        const QString hora = PrecoPorHora(codigo, empresa);
        if (TextoParaFloat(hora) > 0) return {TextoParaFloat(hora), hora, true, {}};
    }

    Consulta promocao(&rede());
    const QString dia = DataSql(DataParaTexto(hoje()));
    std::optional<bool> temTabelas;
    // The three answers come with the product row the entry has just read,
    // or else in a read of their own.
    const Consulta* respostas = nullptr;
    if (juntas) {
        const Consulta* lido = ProdutoEmUso::de(codigo, empresa);
        // A lent row serves only if it was read with ColunasPrecoDoProduto; lacking one of the
        // three columns, it is passed over here and the answers are read anew.
        if (lido && lido->temCampo(u"zv_hora") && lido->temCampo(u"zv_promocao") && lido->temCampo(u"zv_tabelas"))
            respostas = lido;
        else if (abre(promocao, QStringLiteral("select p.precovenda as zv_promocao,t.zv_tabelas,t.zv_hora from (select exists(select 1 "
                                               "from estoquepreco) as zv_tabelas,") + PrecoPorHoraSql(codigo, empresa) +
                                    QStringLiteral(" as zv_hora) t left join promocoes p on ") +
                                    PromocaoVigente(Aspas(empresa), Aspas(codigo)) + QStringLiteral(" limit 1")))
            respostas = &promocao;
    } else if (abre(promocao, QStringLiteral("select dataInicio,dataFim,precovenda from promocoes where empresa=") + Aspas(empresa) +
                                  QStringLiteral(" and  codigo =") + Aspas(codigo) + QStringLiteral(" and precovenda>0 and datainicio<=") +
                                  dia + QStringLiteral(" and datafim>=") + dia)) {
        return {promocao.campo(u"precovenda").comoReal(), promocao.campo(u"precovenda").comoTexto(), true, {}};
    }
    // Stays null when the combined read failed, or when the separate promotion read found nothing;
    // `temTabelas` is then unset and the price tables are checked below.
    if (respostas) {
        const Campo hora = respostas->campo(u"zv_hora");
        // Precedence decides, not the lower price: an hourly 9.50 wins over a promotion of 8.00.
        if (hora.comoReal() > 0) return {hora.comoReal(), hora.comoTexto(), true, {}};
        const Campo promocional = respostas->campo(u"zv_promocao");
        // Testing for null is enough, since PromocaoVigente lets through only prices above 0.
        if (!promocional.isNull()) return {promocional.comoReal(), promocional.comoTexto(), true, {}};
        temTabelas = respostas->campo(u"zv_tabelas").comoTexto() == QLatin1String("1");
    }

    // The condition asks whether an answer came, and only then is the answer itself used. Without
    // price tables the customer's row is not read at all.
    if (temTabelas ? *temTabelas : !TabelaVazia(QStringLiteral("estoquepreco"))) {
        Consulta c(&rede());
        if (abre(c, QStringLiteral("select tabelapreco from cliente where fantasia=") + Aspas(cliente))) {
            const QString tabela = c.campo(u"tabelapreco").comoTexto().trimmed();
            Consulta p(&rede());
            // A customer without a table, a product missing from it or a price of 0 does not end
            // the search; it goes on to the product's own prices.
            if (!tabela.isEmpty() &&
                abre(p, QStringLiteral("select preco from estoquepreco  where TabelaCodigo=") + Aspas(tabela) +
                            QStringLiteral(" and codigo=") + Aspas(codigo) + QStringLiteral(" and empresa=") + Aspas(empresa)) &&
                p.campo(u"preco").comoReal() > 0)
                return {p.campo(u"preco").comoReal(), p.campo(u"preco").comoTexto(), true, {}};
        }
    }
    // With a non-empty `pula` the search ends here at price 0, which PrecoPromocao returns without
    // opening the chooser.
    if (!proprios) return b;

    Consulta lido(&rede());
    const Consulta* emUso = ProdutoEmUso::de(codigo, empresa);
    // The columns named here are the ones a lent row must also carry, because both are read
    // through `produto` below. A column added to the steps that follow has to be in both.
    if (!emUso && !abre(lido, QStringLiteral("select recno,PromocaoInicio,PromocaoFim,PrecoPromocao,PrecoVenda,PrecoRevenda,"
                                             "PrecoPromocaoRevenda from estoque where codigo=") +
                                  Aspas(codigo) + QStringLiteral(" and empresa=") + Aspas(empresa)))
        return b;
    const Consulta& produto = emUso ? *emUso : lido;
    const QDateTime inicio = produto.campo(u"PromocaoInicio").comoDataHora();
    const QDateTime fim = produto.campo(u"PromocaoFim").comoDataHora();
    const double promocional = produto.campo(u"PrecoPromocao").comoReal();
    // The start is included and the end is not: a window ending at 18:00:00 no longer applies at
    // that moment, unlike the dated promotions, which include their last day.
    if (inicio.isValid() && fim.isValid() && promocional > 0 && agora() >= inicio && agora() < fim)
        return {promocional, produto.campo(u"PrecoPromocao").comoTexto(), true, {}};

    const QString coluna = colunaNivel(nivel);
    if (!coluna.isEmpty()) {
        // A known level settles the price even when its column holds 0: level "3" with
        // PrecoRevenda 0 and PrecoVenda 12.50 gives 12.50 from the next step, and no chooser
        // opens.
        b = {produto.campo(coluna).comoReal(), produto.campo(coluna).comoTexto(), true, {}};
    }
    // Also reached without a known level; PrecoVenda is then just the price the chooser starts
    // from.
    if (b.preco == 0) {
        b.preco = produto.campo(u"PrecoVenda").comoReal();
        b.texto = produto.campo(u"PrecoVenda").comoTexto();
    }
    // Set last because the assignment for a known level replaces the whole structure and would
    // empty it.
    b.recno = produto.campo(u"recno").comoTexto();
    return b;
}

}  // namespace

QString ColunasPrecoDoProduto() {
    // The text starts with a comma, so it goes straight after a column list, and the empty text
    // leaves that list valid. The weekday, minute and date are written into it, so it has to be
    // built anew for each read.
    if (!PrecosJuntos()) return QString();
    return QStringLiteral(",exists(select 1 from estoquepreco) as zv_tabelas,") +
           PrecoPorHoraDe(QStringLiteral("estoque.recno")) + QStringLiteral(" as zv_hora,(select p.precovenda from promocoes p where ") +
           PromocaoVigente(QStringLiteral("estoque.empresa"), QStringLiteral("estoque.codigo")) +
           QStringLiteral(" limit 1) as zv_promocao");
}

QString PrecoPorHora(const QString& codigo, const QString& empresa) {
    Consulta lido(&rede());
    const Consulta* produto = ProdutoEmUso::de(codigo, empresa);
    if (!produto) {
        // An unknown product gives "0", the same as no window, and buscaPreco moves on to the
        // promotions.
        if (!abre(lido, QStringLiteral("select recno from estoque where codigo=") + Aspas(codigo) +
                            QStringLiteral(" and empresa=") + Aspas(empresa)))
            return QStringLiteral("0");
        produto = &lido;
    }
    const int diaSemana = diaSemanaHoje();
    Consulta horas(&rede());
    QString preco = QStringLiteral("0");
    if (!abre(horas, QStringLiteral("select * from precohora where  id_estoque=") + Aspas(produto->campo(u"recno").comoTexto()) +
                         QStringLiteral(" and  diasemana=") + Aspas(QString::number(diaSemana))))
        return preco;
    const QTime agoraHora = horaAtual();
    const QTime minuto(agoraHora.hour(), agoraHora.minute());
    // The loop does not stop at a match. With 08:00 to 12:00 at 10 read first and 10:00 to 11:00
    // at 9 read after it, 10:30 gives 9.
    for (horas.primeiro(); !horas.eof(); horas.proximo()) {
        const QTime de = horas.campo(u"horainicio").comoHora(), ate = horas.campo(u"horafim").comoHora();
        if (de.isValid() && ate.isValid() && minuto >= de && minuto <= ate)
            preco = horas.campo(u"PrecoVenda").comoTexto();
    }
    return preco;
}

double PrecoPromocao(const QString& cliente, const QString& codigo, const QString& empresa, const QString& nivel,
                     const QString& pula) {
    const bool proprios = pula.isEmpty();
    Busca b = buscaPreco(cliente, codigo, empresa, nivel, proprios);
    // With `pula` filled the answer is final even when nothing was found, so the chooser opens
    // only for a call that allowed the product's own steps.
    if (!proprios || b.decidido) return b.preco;
    const QString recno = b.recno;
    // Puts the suggested price where the result is read back after the chooser, as text with four
    // decimals and a comma: 12.5 becomes "12,5000".
    FormProceda->PrecoEscolhido = QString::number(b.preco, 'f', 4).replace(u'.', u',');
    EscolhePrecoProduto(recno.toLongLong(), QStringLiteral("0"));
    return TextoParaFloat(FormProceda->PrecoEscolhido);
}

QString PrecoPromocaoTexto(const QString& cliente, const QString& codigo, const QString& empresa,
                           const QString& nivel) {
    // Gives the text as the row stored it, not a formatted number. An unknown level yields
    // PrecoVenda, and a product that was not found an empty text.
    return buscaPreco(cliente, codigo, empresa, nivel, true).texto;
}

QString ValidarDescontoMaximo(const QString& percentual, const QString& valor, const QString& cliente,
                              const QString& numero, const QString& empresa, const QString& produto,
                              const QString& valorOriginal) {
    double pct = TextoParaFloat(percentual);
    const double original = TextoParaFloat(valorOriginal);
    QString resultado = percentual;
    // A value takes precedence over the percentage and is turned into one for the check: 15 on an
    // original of 120 is 12.5 %. An original of 0 counts as 0 % instead of dividing by it.
    if (TextoParaFloat(valor) > 0) {
        resultado = valor;
        pct = original != 0 ? TextoParaFloat(valor) * 100 / original : 0;
    }
    const double maximo = ConfigGlobal.DescontoMaximo;  // already the larger of the setting and the user's
    // A maximum of 0 means no ceiling. The small margin keeps a discount exactly at the limit from
    // being stopped by rounding, such as 10.000000000000002 against 10.
    if (pct > 0 && maximo > 0 && pct > maximo + 1e-9) {
        const QLocale br(QLocale::Portuguese, QLocale::Brazil);
        Mensagem(UsuarioLogado + QStringLiteral(" Desconto superior ao Máximo permitido na ") +
                     QStringLiteral("configuração/vendedor que é de (") + br.toString(maximo, 'f', 2) +
                     QStringLiteral(" %). ") +
                     QStringLiteral("Será necessário entrar com a Senha de liberação se você não tiver direito a ") +
                     QStringLiteral("fornecer desconto acima do máximo permitido. Tecle (Enter) !!!"),
                 QStringLiteral("Liberação de Desconto !!!"), QStringLiteral("OK"), 0, CorVermelha);
        const QString detalhe = QStringLiteral("Liberado desconto superior ao configurado para Cliente(a) ") + cliente +
                                QStringLiteral(" Número:") + numero + QStringLiteral(" Empresa:") + empresa +
                                QStringLiteral(" Produto:") + produto + QStringLiteral(" valor original = ") +
                                br.toString(original, 'f', 2) + QStringLiteral(" desconto percentual de ") +
                                br.toString(pct, 'f', 2) + u'.';
        // An empty result is the refusal, but it also comes back when both texts were empty, so a
        // caller that must tell them apart has to look at what it passed in.
        if (!LiberacaoSupervisor(QStringLiteral("Liberação de Desconto"), QStringLiteral("liberadescontomovimentosuperior"),
                                 detalhe))
            resultado.clear();
    }
    return resultado;
}

void FormaPagamentoCliente(const QString& cliente) {
    Consulta c(&rede());
    const bool achou = abre(c, QStringLiteral("select formapagamento,preco from cliente where fantasia=") + Aspas(cliente));
    // Null stands for a customer not found or a failed read, and the other overload then clears
    // both values.
    FormaPagamentoCliente(achou ? &c : nullptr);
}

void FormaPagamentoCliente(const Consulta* registro) {
    if (registro) {
        FormProceda->ClienteFormaPagamento = registro->campo(u"formapagamento").comoTexto().trimmed();
        NivelPrecoAtual = registro->campo(u"preco").comoTexto().trimmed();
    } else {
        // Both are emptied so that the previous customer's payment form and level do not carry
        // over to this one.
        FormProceda->ClienteFormaPagamento.clear();
        NivelPrecoAtual.clear();
    }
}

bool ValidarFormaPagamento(const QString& descricao) {
    Consulta f(&rede());
    // Returns false after the message, so that each test below can refuse in a single return.
    const auto recusa = [&](const QString& motivo) {
        Mensagem(UsuarioLogado + QStringLiteral(" Forma de pagamento [ ") + descricao + QStringLiteral(" ] ") + motivo,
                 QStringLiteral("Atenção !!!"), QStringLiteral("OK"), 0, CorVermelha);
        return false;
    };
    if (!abre(f, QStringLiteral("select recno,ativo,usarvenda,usarboleto from formapag where descricao=") + Aspas(descricao)))
        return recusa(QStringLiteral("não encontrada. Verifique !!!"));
    // "Not after N": empty, "N" and anything sorting before it.
    const auto ligado = [&](QStringView coluna) { return f.campo(coluna).comoTexto().trimmed() > QLatin1String("N"); };
    // The tests run in order and the first to fail gives the message, so an inactive form is
    // reported as inactive even if it is barred from sales too. "S" passes; "N" and empty do not.
    if (!ligado(u"ativo")) return recusa(QStringLiteral("definida como inativa. Verifique !!!"));
    if (!ligado(u"usarvenda")) return recusa(QStringLiteral("definida como não pode ser usado pra venda. Verifique !!!"));
    return true;
}

void EscolherPreco(const QString& recno, const QString& texto) {
    QWidget* janela = CriaFormulario(QStringLiteral("TEstoqueEscolherPreco"));
    // The form is reached by its registered name, and its arguments go by position: recno first,
    // then the text.
    ChamaEntrada(janela, QStringLiteral("TEstoqueEscolherPreco"),
                 PedidoEntrada{QStringLiteral("Executar"), QStringList{recno, texto}, true});
}
