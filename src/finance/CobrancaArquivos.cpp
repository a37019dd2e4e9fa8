/*
 * Runs the collection desk for overdue receivables: it selects them, works out delay and corrected
 * value, adds them up by age, marks them for payment and records the contacts with the customer.
 * Filtra turns the screen's filter into a condition kept in the object, and Reordena builds the
 * SQL from it and opens RecPag, so a new sort order needs no new filter. The current row of RecPag
 * then drives the marks, the contact data and the occurrences, which makes its position part of
 * the input of those methods. Marks live in the workstation's temporary table, while occurrences
 * move from `ocorreu` to `ocorreuhst` through Translacao once no open receivable needs them.
 */
#include "finance/CobrancaArquivos.h"

#include "core/ConexaoBanco.h"
#include "core/ConfigModulo.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/RegistroLog.h"
#include "core/Proceda.h"
#include "core/Progresso.h"
#include "core/Sql.h"
#include "core/Validacoes.h"
#include "finance/RegrasContas.h"
#include "platform/db/Conexao.h"
#include "platform/db/Transacao.h"
#include "platform/sys/Apresentador.h"
#include "schema/CarregaConfiguracao.h"

#include <QLocale>

namespace {

Conexao& rede() { return FormProceda->ZelvarRede; }
Conexao& tmp() { return FormProceda->Tmp; }

// Every refusal of the desk starts with the user's nickname.
void Recusa(const QString& texto) {
    Mensagem(UsuarioLogado + texto, QStringLiteral("Atenção"), QStringLiteral("OK"));
}

// Goes from the SQL text straight to the money type, so the amount does not pass through a double.
// Text that does not convert counts as zero.
Dinheiro ValorDoCampo(const Consulta& q, QStringView nome) {
    return Dinheiro::deTextoSql(q.campo(nome).comoTextoSql()).value_or(Dinheiro());
}

// A column the query does not have gives empty text instead of an error. Callers rely on this: a
// missing id_cliente then reads as 0 and they look the customer up by name.
QString TextoCampo(const Consulta& q, QStringView nome) {
    const Campo c = q.campoSeExiste(nome);
    return c.valido() ? c.comoTextoSql() : QString();
}

}  // namespace

// ---- arithmetic ------------------------------------------------------------------------------

qint64 DiasAtrasoCobranca(const QDate& vencimento, const QDate& hoje) {
    // Counted from the due date to today: due on the 10th and today the 15th gives 5, due tomorrow
    // gives -1. A missing date on either side gives 0.
    return vencimento.isValid() && hoje.isValid() ? vencimento.daysTo(hoje) : 0;
}

// The customer's rates apply as soon as their sum is above zero; with both at 0 the configured
// fine and interest apply. A customer with fine 2 and interest 0 is charged 2 and 0.
Dinheiro CorrigidoCobranca(const Dinheiro& valor, const QDate& vencimento, const QDate& hoje, double multaCliente,
                           double jurosCliente) {
    // A customer's rates stand together: a fine alone brings no configured interest.
    const bool proprias = multaCliente + jurosCliente > 0;
    return Contas::CorrigeListagem(valor, vencimento, hoje, proprias ? multaCliente : ConfigGlobal.MultaAtraso,
                                   proprias ? jurosCliente : ConfigGlobal.JurosMora)
        .corrigido;
}

// Uses the configured rates whoever the customer is. For a customer with rates of its own the
// result can differ from the `corrigido` column, which goes through CorrigidoCobranca.
Dinheiro CorrigidoListagemCobranca(const Dinheiro& valor, const QDate& vencimento, const QDate& hoje) {
    return Contas::CorrigeListagem(valor, vencimento, hoje, ConfigGlobal.MultaAtraso, ConfigGlobal.JurosMora).corrigido;
}

// The first band includes its limit, the next ones do not: 30 days late is still Ate30, 31 to 59
// is Maior30, 60 to 89 is Maior60, and 90 or more is Maior90. Entries not yet due fall in Ate30.
// An empty due date sorts before valid dates and ends in Maior90.
FaixaAtraso FaixaDeAtraso(const QDate& vencimento, const QDate& hoje) {
    if (vencimento >= hoje.addDays(-30)) return FaixaAtraso::Ate30;
    if (vencimento > hoje.addDays(-60)) return FaixaAtraso::Maior30;
    if (vencimento > hoje.addDays(-90)) return FaixaAtraso::Maior60;
    return FaixaAtraso::Maior90;
}

QString TextoValorCobranca(const Dinheiro& valor) {
    // The locale is fixed, so the text does not follow the workstation's settings: 1234.5 becomes
    // "1.234,50". The value is rounded in the money type first and turned into a double just for
    // the formatting.
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    return br.toString(valor.arredondado(2).paraDouble(), 'f', 2);
}

// ---- the filter ---------------------------------------------------------------------------------

CondicaoCobranca MontaCondicaoCobranca(FiltroCobranca& f, const QDate& hoje) {
    // Fills two results side by side: the SQL conditions, joined by "and" at the end, and the
    // description in words that tells the user what was applied. A new filter field normally needs
    // both.
    CondicaoCobranca c;
    c.hoje = hoje;
    // The filter is corrected in place, so the caller gets back what was really applied: with
    // neither kind chosen the overdue entries are taken, and a number of days that is blank, zero
    // or negative becomes "1".
    if (!f.perdido && !f.vencido) f.vencido = true;
    if (TextoParaInteiro(f.dias.trimmed()) <= 0) f.dias = QStringLiteral("1");
    c.dias = int(TextoParaInteiro(f.dias.trimmed()));

    QStringList cond;
    // Matches from the start of the text: "MAR" finds "MARIA" but not "ANA MARIA".
    const auto like = [](const QString& coluna, const QString& texto) {
        return coluna + QStringLiteral(" like ") + Aspas(texto + u'%');
    };
    const auto data = [](const QString& texto, const QString& rotulo) {
        ValidaData(texto, rotulo);
        return DataSql(texto);
    };
    // A date mask with nothing typed in it is not an empty string, so both forms of blank are
    // tested before a date is validated.
    const auto vazia = [](const QString& t) { return t.trimmed().isEmpty() || DataEmBranco(t); };

    // A record number wins over the customer: with both filled in, the customer's name is ignored.
    // Neither of them is added to the description.
    if (!f.registro.trimmed().isEmpty())
        cond << QStringLiteral("recpag.recno=") + Aspas(f.registro.trimmed());
    else if (!f.cliente.trimmed().isEmpty())
        cond << like(QStringLiteral("recpag.Cliente"), f.cliente.trimmed());
    if (!f.cheque.trimmed().isEmpty()) {
        cond << like(QStringLiteral("NumeroDocumento"), f.cheque.trimmed());
        c.descricao += QStringLiteral(" (Ch/Ct/Bc=") + f.cheque.trimmed() + u')';
    }
    if (!f.custoPrincipal.trimmed().isEmpty()) {
        cond << like(QStringLiteral("CustoPrincipal"), f.custoPrincipal.trimmed());
        c.descricao += QStringLiteral(" (Principal=") + f.custoPrincipal.trimmed() + u')';
    }
    if (!f.custoSecundario.trimmed().isEmpty()) {
        cond << like(QStringLiteral("CustoSecundario"), f.custoSecundario.trimmed());
        c.descricao += QStringLiteral(" (Secundario=") + f.custoSecundario.trimmed() + u')';
    }
    // One date limit: the filter text it comes from, the name a bad date is refused under, the SQL
    // comparison up to its value, and the opening of its description. The text is held by pointer
    // into the filter, so these tables must not outlive the call.
    struct Periodo {
        const QString* texto;
        const char* rotulo;
        const char* coluna;
        const char* fragmento;
    };
    const Periodo periodos1[] = {
        {&f.inicioPrevisto, "a data Início Vencimento", "recpag.DataVencimento>=", " (Vencimento>="},
        {&f.fimPrevisto, "a data Fim Vencimento", "recpag.DataVencimento<=", " (Vencimento<="},
        {&f.inicioRealizado, "a data Início Pagamento", "DataPagamento>=", " (Pagamento>="},
        {&f.fimRealizado, "a data Fim Pagamento", "DataPagamento<=", " (Pagamento<="},
    };
    for (const Periodo& p : periodos1)
        if (!vazia(*p.texto)) {
            cond << QString::fromUtf8(p.coluna) + data(*p.texto, QString::fromUtf8(p.rotulo));
            c.descricao += QString::fromUtf8(p.fragmento) + p.texto->trimmed() + u')';
        }
    if (!f.historico.trimmed().isEmpty()) {
        cond << like(QStringLiteral("Historico"), f.historico.trimmed());
        c.descricao += QStringLiteral(" (Histórico=") + f.historico.trimmed() + u')';
    }
    if (f.listaEmpresas && !f.empresas.isEmpty()) {
        // The brackets are needed because this piece is joined to the others by "and", which binds
        // tighter than "or". Without them the second company would escape the remaining
        // conditions.
        QString e = QStringLiteral("(recpag.Empresa=") + Aspas(f.empresas.first());
        for (int i = 1; i < f.empresas.size(); ++i) e += QStringLiteral(" or recpag.Empresa=") + Aspas(f.empresas[i]);
        e += u')';
        // Kept apart as well, because the not-contacted list in SqlListaCobranca builds its own
        // WHERE and adds just this piece.
        c.condicaoEmpresas = e;
        cond << e;
        for (const QString& emp : f.empresas) c.descricaoEmpresa += QStringLiteral("(Emp=") + emp.left(3) + u')';
    }
    if (!f.formaPagamento.trimmed().isEmpty()) {
        cond << QStringLiteral("FormaPagamento=") + Aspas(f.formaPagamento.trimmed());
        c.descricao += QStringLiteral("(Forma Pag=") + f.formaPagamento.trimmed() + u')';
    }
    if (!f.documento.trimmed().isEmpty()) {
        cond << like(QStringLiteral("Documento"), f.documento.trimmed());
        c.descricao += QStringLiteral(" (Documento=") + f.documento.trimmed() + u')';
    }
    const QString menor = f.menorValor.trimmed(), maior = f.maiorValor.trimmed();
    if (!menor.isEmpty()) ValidaValorPadrao(menor, QStringLiteral(", o menor Valor"), nullptr);
    if (!maior.isEmpty()) ValidaValorPadrao(maior, QStringLiteral(", o maior Valor"), nullptr);
    const double vMenor = TextoParaFloat(menor), vMaior = TextoParaFloat(maior);
    // Zero or less means no limit, so typing 0 does not restrict the list.
    if (vMenor > 0) {
        cond << QStringLiteral("ValorPrevisto>=") + FloatSql(vMenor);
        c.descricao += QStringLiteral(" (Valor R$ >=") + menor + u')';
    }
    if (vMaior > 0) {
        cond << QStringLiteral("ValorPrevisto<=") + FloatSql(vMaior);
        c.descricao += QStringLiteral(" (Valor R$ <=") + maior + u')';
    }
    const Periodo periodos2[] = {
        {&f.inicioEmissao, "a data Início da Emissão", "DataDocumento>=", " (Emissão>="},
        {&f.fimEmissao, "a data Fim da Emissão", "DataDocumento<=", " (Emissão<="},
    };
    for (const Periodo& p : periodos2)
        if (!vazia(*p.texto)) {
            cond << QString::fromUtf8(p.coluna) + data(*p.texto, QString::fromUtf8(p.rotulo));
            c.descricao += QString::fromUtf8(p.fragmento) + p.texto->trimmed() + u')';
        }
    // The comparison is strict. With 1 day and today the 31st the limit is the 30th, so entries
    // due up to the 29th are listed, those at least 2 days late, as the text "atraso>1" says.
    const QString limite = DataSql(DataParaTexto(hoje.addDays(-c.dias)));
    cond << QStringLiteral("recpag.DataVencimento<") + limite;
    c.descricao += QStringLiteral(" (atraso>") + QString::number(c.dias) + u')';
    if (f.perdido) {
        cond << QStringLiteral("Tipo=8");
        c.descricao += QStringLiteral(" (Fundos Perdidos)");
    }
    if (f.vencido) cond << QStringLiteral("recpag.tipo=2");
    QStringList joins;
    if (!f.vendedor.trimmed().isEmpty()) {
        joins << QStringLiteral(" join cliente on recpag.cliente=cliente.fantasia");
        cond << like(QStringLiteral("cliente.vendedor"), f.vendedor.trimmed());
    }
    // Limits the list to customers with an occurrence on one day, from 00:00:00 to 23:59:59. The
    // date is fetched without quotes because the time has to be added before quoting. A customer
    // with several occurrences that day matches several times, which the "distinct" of
    // SqlListaCobranca reduces to one row per entry.
    const auto dia = [&](const QString& texto, const QString& rotulo, const QString& coluna) {
        ValidaData(texto, rotulo);
        const QString d = DataSqlSemAspas(texto);
        joins << QStringLiteral(" join ocorreu on recpag.cliente=ocorreu.cliente");
        cond << coluna + QStringLiteral(">=") + Aspas(d + QStringLiteral(" 00:00:00"));
        cond << coluna + QStringLiteral("<=") + Aspas(d + QStringLiteral(" 23:59:59"));
    };
    // The three choices exclude one another in this order: return date, contact date, not
    // contacted. As one branch runs at most, `ocorreu` is not joined twice.
    if (!vazia(f.dataRetorno)) {
        dia(f.dataRetorno, QStringLiteral("a data Retorno"), QStringLiteral("ocorreu.datahoraretornar"));
        c.descricao += QStringLiteral(" (Retorno=") + f.dataRetorno.trimmed() + u')';
        c.modo = ModoCobranca::Retorno;
    } else if (!vazia(f.dataContato)) {
        dia(f.dataContato, QStringLiteral("a data Contato"), QStringLiteral("ocorreu.datahoracontato"));
        c.descricao += QStringLiteral(" (Contato=") + f.dataContato.trimmed() + u')';
        c.modo = ModoCobranca::Contato;
    } else if (f.naoCobrado) {
        // Adds no condition here; the mode alone makes SqlListaCobranca write a different query.
        c.modo = ModoCobranca::NaoCobrado;
    }
    c.joins = joins.join(QString());
    c.condicoes = cond.join(QStringLiteral(" and "));
    return c;
}

// Builds the list query in one of two shapes: the filter alone, or the filter plus the entries in
// `mantidos`, which stay listed even if they no longer match. `ordem` goes into the text as it
// stands and must be a valid ORDER BY list.
QString SqlListaCobranca(const CondicaoCobranca& c, const QString& ordem, const QStringList& mantidos) {
    QString corpo;
    // This mode does not use `joins` and `condicoes`; it takes the reference day, the number of
    // days and the companies from the condition. The left join keeps entries without an
    // occurrence, and the null test further down keeps just those.
    if (c.modo == ModoCobranca::NaoCobrado) {
        corpo = QStringLiteral("  left join ocorreu on recpag.cliente=ocorreu.cliente where  tipo=2 and datavencimento<") +
                DataSql(DataParaTexto(c.hoje.addDays(-c.dias)));
        if (!c.condicaoEmpresas.isEmpty()) corpo += QStringLiteral(" and ") + c.condicaoEmpresas;
        // Only customers nobody has talked to yet.
        corpo += QStringLiteral(" and ocorreu.recno is null");
    } else {
        corpo = c.joins + QStringLiteral(" where ") + c.condicoes;
    }
    if (mantidos.isEmpty())
        return QStringLiteral("select distinct recpag.* from recpag") + corpo + QStringLiteral(" order by ") + ordem;
    // The filter is moved into a subselect so that the kept entries are added outside its joins.
    // With a plain "or" after the WHERE, a kept entry whose customer has no row in the joined
    // table would already have been dropped.
    QStringList recnos;
    for (const QString& r : mantidos) recnos << Aspas(r);
    return QStringLiteral("select distinct recpag.* from recpag where recpag.recno in (select recpag.recno from recpag") + corpo +
           QStringLiteral(") or recpag.recno in (") + recnos.join(u',') + QStringLiteral(") order by ") + ordem;
}

// ---- the data module ---------------------------------------------------------------------------------

TCobrancaArquivos::TCobrancaArquivos()
    : RecPag(&FormProceda->ZelvarRede, QStringLiteral("RecPag")), Ocorreu(&FormProceda->ZelvarRede, QStringLiteral("Ocorreu")),
      OcorreuHst(&FormProceda->ZelvarRede, QStringLiteral("OcorreuHst")),
      Cliente(&FormProceda->ZelvarRede, QStringLiteral("Cliente")) {
    ConectaSeNecessario(rede());
    ConectaSeNecessario(tmp());
    // Asks for no rows: the query has its columns from the start, and the entries come when
    // Reordena sets the real list.
    RecPag.setSql(QStringLiteral("select * from recpag limit 0,0"));
    RecPag.setTabela(QStringLiteral("recpag"));
    RecPag.adicionaCampoCalculado(QStringLiteral("nomecliente"), TipoCampo::Texto, 60);
    RecPag.adicionaCampoCalculado(QStringLiteral("diasatraso"), TipoCampo::Inteiro);
    RecPag.adicionaCampoCalculado(QStringLiteral("corrigido"), TipoCampo::Real);
    RecPag.setCalculaCampos([this](Consulta& q) { calculaRecPag(q); });
    // Blocks new entries while GuardaInclusao is on. The started row is cancelled before the
    // message, so the list is not left in the middle of an insertion, and the silent abort then
    // stops the operation without a second message.
    RecPag.eventos().novoRegistro = [this](Consulta& q) {
        if (!GuardaInclusao) return;
        q.cancela();
        Recusa(QStringLiteral(" a Inclusão de novas Cobranças só é ") +
               QStringLiteral("permitida em Contas a Receber !!! Operação Abortada Tecle (Enter) !!!"));
        AbortaSilenciosamente();
    };
    // The same guard for deletion, under its own switch. Nothing has been removed yet when it
    // runs, so there is no row to cancel.
    RecPag.eventos().antesApagar = [this](Consulta&) {
        if (!GuardaExclusao) return;
        Recusa(QStringLiteral(" os Registros de Cobrança em atraso ") +
               QStringLiteral("só podem ser Excluídos em Contas a Receber !!! Operação Abortada ") +
               QStringLiteral("Tecle (Enter) !!!"));
        AbortaSilenciosamente();
    };
    // Text entered in these two columns is stored in capitals.
    for (const char* c : {"empresa", "cliente"})
        RecPag.setAoDefinirTexto(QString::fromUtf8(c), [](Campo campo, const QString& t) { campo.define(Maiusculo(t)); });

    Ocorreu.setSql(QStringLiteral("select * from ocorreu limit 0,0"));
    Ocorreu.setTabela(QStringLiteral("ocorreu"));
    OcorreuHst.setSql(QStringLiteral("select * from ocorreuhst limit 0,0"));
    OcorreuHst.setTabela(QStringLiteral("ocorreuhst"));
    // The open and the archived occurrences get the same two calculated names, so both can be
    // shown with the same columns.
    for (Consulta* q : {&Ocorreu, &OcorreuHst}) {
        q->adicionaCampoCalculado(QStringLiteral("nomeocorrencia"), TipoCampo::Texto, 40);
        q->adicionaCampoCalculado(QStringLiteral("nomeoperador"), TipoCampo::Texto, 40);
        q->setCalculaCampos([this](Consulta& c) { calculaOcorrencia(c); });
    }
    // Copies company, document and customer from the current row of RecPag. The list must
    // therefore stand on the entry the contact is about before a new occurrence is started.
    Ocorreu.eventos().novoRegistro = [this](Consulta& q) {
        EventosSuspensos pausa(q);
        q.define(u"empresa", TextoCampo(RecPag, u"empresa"));
        q.define(u"documento", TextoCampo(RecPag, u"documento"));
        q.campo(u"DATAHORACONTATO").define(DataHoraAtual);
        q.define(u"id_cliente", idClienteAtual());
        q.define(u"id_vendedor", IdUsuarioLogado);
    };
    // The check runs on the way to the database. When it refuses, it leaves by the silent abort,
    // which GravaOcorrencia catches.
    Ocorreu.eventos().antesGravar = [this](Consulta& q) { confereOcorrencia(q); };
    Cliente.setSql(QStringLiteral("select * from cliente limit 0,0"));
}

TCobrancaArquivos::~TCobrancaArquivos() = default;

// The day used for delays, in order of preference: the program's date, the same as text, and the
// computer's own date when neither is valid.
QDate TCobrancaArquivos::hoje() const {
    if (DataHoje.isValid()) return DataHoje;
    const QDate d = TextoParaData(DataAtual);
    return d.isValid() ? d : QDate::currentDate();
}

// Fills the calculated columns with one customer query per row, by id_cliente when it is above
// zero and by name otherwise. When no customer is found both rates stay 0, so the configured ones
// apply; the name is then empty for a search by id and the entry's own `cliente` for a search by
// name.
void TCobrancaArquivos::calculaRecPag(Consulta& q) {
    const QString id = TextoCampo(q, u"id_cliente");
    double multa = 0, juros = 0;
    QString nome;
    Consulta c(&rede());
    if (TextoParaInteiro(id) > 0) {
        c.setSql(QStringLiteral("select fantasia,juros,multa from cliente where id_cliente=") + Aspas(id));
    } else {
        nome = TextoCampo(q, u"cliente");
        c.setSql(QStringLiteral("select fantasia,juros,multa from cliente where fantasia=") + Aspas(nome));
    }
    if (c.abre() && !c.vazio()) {
        if (TextoParaInteiro(id) > 0) nome = c.campo(0).comoTextoSql();
        // Read by position, interest before fine as in the two SELECTs above, while
        // CorrigidoCobranca takes the fine first. A change in the column order has to be made in
        // both queries and here.
        juros = c.campo(1).comoReal();
        multa = c.campo(2).comoReal();
    }
    q.campo(u"nomecliente").define(nome);
    const QDate venc = q.campo(u"DataVencimento").comoData();
    q.campo(u"diasatraso").defineInteiro(DiasAtrasoCobranca(venc, hoje()));
    q.campo(u"corrigido").defineReal(CorrigidoCobranca(ValorDoCampo(q, u"ValorPrevisto"), venc, hoje(), multa, juros).paraDouble());
}

// Turns the two ids into names for display. An id that is blank or zero gives an empty name
// without a query.
void TCobrancaArquivos::calculaOcorrencia(Consulta& q) {
    const QString tipo = TextoCampo(q, u"id_ocorrencia");
    const QString vend = TextoCampo(q, u"id_vendedor");
    q.campo(u"nomeocorrencia")
        .define(TextoParaInteiro(tipo) > 0
                    ? ValorSql(QStringLiteral("select Ocorrencia from taboco where recno=") + Aspas(tipo), &rede())
                    : QString());
    q.campo(u"nomeoperador")
        .define(TextoParaInteiro(vend) > 0
                    ? ValorSql(QStringLiteral("select apelido from vendedor where id_vendedor=") + Aspas(vend), &rede())
                    : QString());
}

// Refuses an occurrence without a type, or with a return time that is not in the future. Both
// refusals show their own message before aborting, so callers need not add one.
void TCobrancaArquivos::confereOcorrencia(Consulta& q) {
    if (TextoParaInteiro(TextoCampo(q, u"id_ocorrencia")) <= 0) {
        Recusa(QStringLiteral(" Ocorrência não pode ficar em branco !!!"));
        AbortaSilenciosamente();
    }
    const QDateTime retorno = q.campo(u"DATAHORARETORNAR").comoDataHora();
    if (retorno.isValid()) {
        // Compared with the server's clock, to the minute the operator can type.
        const QString agoraTexto = DataHoraServidor(&rede(), QStringLiteral("datahora"));
        QDateTime agora = TextoParaDataHora(agoraTexto);
        // If the server's time cannot be read, the program's own clock is used, so the check still
        // has something to compare with.
        if (!agora.isValid()) agora = DataHoraHoje;
        // Drops the seconds. With the server at 14:30:45 the limit is 14:30: a return at 14:30 is
        // refused, equality included, and 14:31 is accepted.
        agora.setTime(QTime(agora.time().hour(), agora.time().minute()));
        if (retorno <= agora) {
            Recusa(QStringLiteral(", a data hora retorno não pode ") +
                   QStringLiteral("ser menor que a hora atual, Verifique !!!"));
            AbortaSilenciosamente();
        }
    } else if (OpcaoRedeAtiva(QStringLiteral("cobrancaobrigadataretorno"))) {
        // A blank return time is accepted unless the network option asks for one.
        Recusa(QStringLiteral(" obrigatório preencher data hora") + QStringLiteral(" retorno, Verifique !!!"));
        AbortaSilenciosamente();
    }
}

// Entries with no customer id, or with 0, are resolved through the customer's name. The result is
// empty when the name is not found either.
QString TCobrancaArquivos::idClienteAtual() const {
    const QString id = TextoCampo(RecPag, u"id_cliente");
    if (TextoParaInteiro(id) > 0) return id;
    return ValorSql(QStringLiteral("select id_cliente from cliente where fantasia=") + Aspas(TextoCampo(RecPag, u"cliente")),
                    &rede());
}

// Archives in two passes. The first moves, in a single unit, the occurrences of entries of type 4
// or 8; the second goes through what remains and moves, one by one, those whose document has no
// entry of type 2. A failure in the first pass does not stop the second, and true is returned when
// nothing failed in either.
bool TCobrancaArquivos::Translacao() {
    // The columns of the archive that the open table also has; the archive's
    // own recno and kind start empty.
    static const QString colunas =
        QStringLiteral("Empresa,Documento,DataHoraContato,Contato,Observacao,id_cliente,id_ocorrencia,id_vendedor");
    bool tudo = true;
    {
        // Remembers the failed command and its error, so the log can still name them after the
        // undo.
        VigiaFalhasSql vigia;
        Transacao t(rede());
        bool ok = t.iniciada();
        // Document, customer and company must all agree, so an equal document number of another
        // customer does not pull an occurrence into the archive.
        ok = ok && ExecutaSql(QStringLiteral("update ocorreu inner join recpag on ocorreu.documento=recpag.documento and "
                                             "ocorreu.cliente=recpag.cliente and ocorreu.empresa=recpag.empresa set "
                                             "ocorreu.marca=") +
                                  Aspas(QStringLiteral("T")) + QStringLiteral(" where recpag.tipo=4 or recpag.tipo=8"),
                              &rede());
        // The same column list serves the insert and the select, which keeps the values in their
        // places.
        ok = ok && ExecutaSql(QStringLiteral("insert into ocorreuhst (") + colunas + QStringLiteral(") select ") + colunas +
                                  QStringLiteral(" from ocorreu where ocorreu.marca=") + Aspas(QStringLiteral("T")),
                              &rede());
        // Copy and delete both choose by the mark set above, not by the join again. An occurrence
        // added in the meantime has no mark and is neither copied nor deleted.
        ok = ok && ExecutaSql(QStringLiteral("delete from ocorreu where marca=") + Aspas(QStringLiteral("T")), &rede());
        if (ok && !t.confirma()) ok = false;
        if (!ok) {
            t.desfaz();
            // Logged once the unit has ended, so that the row is not undone with it.
            RegistraLog(
                QStringLiteral("Arquivando Histórico"),
                vigia.falhas() > 0 ? vigia.comando() + QStringLiteral("\r\n") + vigia.erro() : rede().erro().mensagem);
            tudo = false;
        }
    }

    // Opened after the first unit has ended, so the rows it archived are no longer in this list.
    Consulta o(&rede());
    if (!AbreSql(o, rede(), QStringLiteral("select recno,documento,cliente from ocorreu"), true) || !o.ativo())
        return false;
    const int maximo = int(TextoParaInteiro(ValorSql(QStringLiteral("select max(recno) from ocorreu"), &rede())));
    JanelaProgresso(QStringLiteral("Arquivando Histórico"), QStringLiteral("criar"), QString(), 0, maximo);
    for (o.primeiro(); !o.eof(); o.proximo()) {
        JanelaProgresso(QString(), QStringLiteral("andamento"), QString(), 1, 0);
        const QString recno = o.campo(0).comoTextoSql();
        Consulta aberto(&rede());
        aberto.setSql(QStringLiteral("select recno from recpag where documento=") + Aspas(o.campo(1).comoTextoSql()) +
                      QStringLiteral(" and tipo=2"));
        // A row is skipped when an open receivable still has its document, whichever customer or
        // company that entry belongs to. It is also skipped when the look-up itself fails: without
        // an answer the occurrence stays where it is.
        if (!aberto.abre() || !aberto.vazio()) continue;
        // Copy and delete stand or fall together, so a row is never archived twice.
        QString erro;
        {
            // Watcher and unit are created anew for each row, so one failure undoes that row alone
            // and the loop goes on with the next.
            VigiaFalhasSql vigia;
            Transacao t(rede());
            if (!t.iniciada()) {
                erro = rede().erro().mensagem;
            } else if (!ExecutaSql(QStringLiteral("insert into ocorreuhst (") + colunas + QStringLiteral(") select ") +
                                       colunas + QStringLiteral(" from ocorreu where recno=") + Aspas(recno),
                                   &rede(), false) ||
                       !ExecutaSql(QStringLiteral("delete from ocorreu where recno=") + Aspas(recno), &rede())) {
                // The copy may already have succeeded when the delete fails; undoing takes it
                // back, so the row does not end up in both tables.
                t.desfaz();
                erro = vigia.erro();
            } else if (!t.confirma()) {
                erro = rede().erro().mensagem;
            }
        }
        // Logged once the unit has ended; the row stays open and the next
        // archiving tries it again.
        if (!erro.isEmpty()) {
            RegistraLog(QStringLiteral("Arquivando Histórico"),
                        QStringLiteral("ocorrência ") + recno + QStringLiteral(" não arquivada: ") + erro);
            tudo = false;
        }
    }
    JanelaProgresso(QString(), QStringLiteral("fechar"), QString(), 0, 0);
    return tudo;
}

// ---- the list -------------------------------------------------------------------------------------

bool TCobrancaArquivos::Filtra(FiltroCobranca& filtro) {
    // The caller's filter comes back with the defaults filled in. Entries kept from the previous
    // list are forgotten, while the sort order is carried over.
    Condicao = MontaCondicaoCobranca(filtro, hoje());
    Mantidos.clear();
    return Reordena(Ordem);
}

// Opens the list again with the stored condition and the entries in `Mantidos`, so changes typed
// on the screen since the last Filtra have no effect here. On success the list stands on its first
// row; on failure the new order is remembered all the same.
bool TCobrancaArquivos::Reordena(const QString& ordem) {
    Ordem = ordem;
    RecPag.setSql(SqlListaCobranca(Condicao, Ordem, Mantidos));
    const bool ok = AbreSql(RecPag, rede(), RecPag.sql(), true) && RecPag.ativo();
    if (ok) RecPag.primeiro();
    return ok;
}

// Adds up the open list by row number, so the current row, on which marks and contacts depend,
// does not move. A closed list gives zeros.
TotaisCobranca TCobrancaArquivos::Totais() const {
    TotaisCobranca t;
    if (!RecPag.ativo()) return t;
    const int col = RecPag.indiceCampo(u"ValorPrevisto"), colV = RecPag.indiceCampo(u"DataVencimento");
    const QDate h = hoje();
    for (int i = 0; i < RecPag.totalRegistros(); ++i) {
        const Dinheiro v = Dinheiro::deTextoSql(RecPag.valorNaLinha(i, col).toString()).value_or(Dinheiro());
        const QDate venc = RecPag.valorNaLinha(i, colV).toDate();
        ++t.registros;
        t.total += v;
        // An amount goes into exactly one band, so the four bands together equal the total.
        switch (FaixaDeAtraso(venc, h)) {
        case FaixaAtraso::Ate30: t.ate30 += v; break;
        case FaixaAtraso::Maior30: t.maior30 += v; break;
        case FaixaAtraso::Maior60: t.maior60 += v; break;
        case FaixaAtraso::Maior90: t.maior90 += v; break;
        }
    }
    return t;
}

QString TCobrancaArquivos::Titulo(const TotaisCobranca& t) {
    return QStringLiteral("Arquivo de Cobrança => ") + QString::number(t.registros) +
           QStringLiteral(" Registro(s) ( Total Débitos R$: ") + TextoValorCobranca(t.total) + QStringLiteral(" )");
}

// ---- marks ------------------------------------------------------------------------------------------

QStringList TCobrancaArquivos::Marcas() const {
    // Read from the temporary table at each call; no copy is kept in the object, so marks changed
    // elsewhere on the same connection are seen.
    return ValoresSql(QStringLiteral("select marca from ") + TabelaMarca, &tmp());
}

bool TCobrancaArquivos::Marcado(const QString& recno) const { return Marcas().contains(recno); }

bool TCobrancaArquivos::LimpaMarcas() {
    ClienteSelecionado.clear();
    if (ExecutaSql(QStringLiteral("delete from ") + TabelaMarca, &tmp(), false)) return true;
    // Marks left behind would pick the next settlement's entries: the user is told.
    Mensagem(UsuarioLogado + QStringLiteral(", as marcas não puderam ser apagadas."), QStringLiteral("Atenção"));
    return false;
}

// Switches the mark of the current row on or off, and keeps the marks to one customer. Example:
// marking an entry of A fixes A, an entry of B is then refused, and once A's last mark is removed
// B can be marked.
TCobrancaArquivos::Marcacao TCobrancaArquivos::MarcaAtual() {
    if (!RecPag.ativo() || RecPag.vazio()) return Marcacao::Recusado;
    const QString recno = TextoCampo(RecPag, u"recno");
    if (Marcado(recno)) {
        // Shown by the executor; the entry is then still marked.
        if (!ExecutaSql(QStringLiteral("delete from ") + TabelaMarca + QStringLiteral(" where marca=") + Aspas(recno),
                        &tmp()))
            return Marcacao::Recusado;
        // With the last mark gone the customer is released, and the next mark may be of another
        // one.
        if (Marcas().isEmpty()) ClienteSelecionado.clear();
        return Marcacao::Desmarcado;
    }
    const QString cliente = TextoCampo(RecPag, u"cliente");
    if (!ClienteSelecionado.isEmpty() && ClienteSelecionado != cliente) {
        Mensagem(UsuarioLogado + QStringLiteral(", não é possível selecionar clientes diferentes ") +
                     QStringLiteral("para pagamento de dívida !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"));
        return Marcacao::Recusado;
    }
    if (ClienteSelecionado.isEmpty()) ClienteSelecionado = cliente;
    // Shown by the executor; the entry is then not marked.
    if (!ExecutaSql(
            QStringLiteral("insert into ") + TabelaMarca + QStringLiteral(" (marca) VALUES (") + Aspas(recno) + u')',
            &tmp()))
        return Marcacao::Recusado;
    return Marcacao::Marcado;
}

// ---- contacts and occurrences -------------------------------------------------------------------------

ContatoCobranca TCobrancaArquivos::Contato() const {
    // Starts with no customer found and empty texts, which is what the caller gets when the list
    // has no current row or the customer is not registered.
    ContatoCobranca r;
    if (!RecPag.ativo() || RecPag.vazio()) return r;
    Consulta c(&rede());
    c.setSql(QStringLiteral("select * from cliente where fantasia=") + Aspas(TextoCampo(RecPag, u"cliente")));
    if (!c.abre() || c.vazio()) return r;
    r.clienteEncontrado = true;
    r.telefones = TextoCampo(c, u"FoneComercial") + u'/' + TextoCampo(c, u"FoneResidencial");
    r.celular = TextoCampo(c, u"celular");
    r.celularCobranca = TextoCampo(c, u"celularcob");
    r.vendedor = TextoCampo(c, u"vendedor");
    r.observacao = TextoCampo(c, u"historico");
    // The salesperson is stored by name and may be in either of two tables: `vendedor` is tried
    // first and `revenda` when it has no such name. If neither has it, the phone stays empty while
    // the name is still returned.
    if (!r.vendedor.trimmed().isEmpty()) {
        Consulta v(&rede());
        v.setSql(QStringLiteral("select * from vendedor where nome=") + Aspas(r.vendedor));
        if (v.abre() && !v.vazio()) {
            r.telefoneVendedor = TextoCampo(v, u"fonecomercial") + QStringLiteral(" / ") + TextoCampo(v, u"foneresidencial");
        } else {
            Consulta rv(&rede());
            rv.setSql(QStringLiteral("select * from revenda where nome=") + Aspas(r.vendedor));
            if (rv.abre() && !rv.vazio())
                r.telefoneVendedor = TextoCampo(rv, u"celular") + QStringLiteral(" / ") + TextoCampo(rv, u"fonecomercial") +
                                     QStringLiteral(" /  ") + TextoCampo(rv, u"foneresidencial");
        }
    }
    return r;
}

// Opens the occurrences of the current customer, latest contact first, by id when the entry has
// one and by name otherwise. It covers the customer's occurrences for all documents, not just the
// one in the current row.
void TCobrancaArquivos::AbreOcorrencias() {
    const QString id = TextoCampo(RecPag, u"id_cliente");
    const QString sql = TextoParaInteiro(id) > 0
                            ? QStringLiteral("select * from ocorreu where id_cliente=") + Aspas(id)
                            : QStringLiteral("select * from ocorreu where cliente=") + Aspas(TextoCampo(RecPag, u"cliente"));
    AbreSql(Ocorreu, rede(), sql + QStringLiteral(" order by datahoracontato desc"), true);
}

// Searches by id even when the entry has none, looking it up through the name first. The name
// itself would not do: Translacao copies id_cliente to the archive but not the `cliente` column.
void TCobrancaArquivos::AbreHistorico() {
    const QString id = TextoParaInteiro(TextoCampo(RecPag, u"id_cliente")) > 0 ? TextoCampo(RecPag, u"id_cliente")
                                                                               : idClienteAtual();
    AbreSql(OcorreuHst, rede(),
            QStringLiteral("select * from ocorreuhst where id_cliente=") + Aspas(id) +
                QStringLiteral(" order by datahoracontato desc"),
            true);
}

// Appending needs an open query, so the customer's occurrences are opened first when they are not.
// The new row then gets its defaults from the handler set in the constructor.
void TCobrancaArquivos::NovaOcorrencia() {
    if (!Ocorreu.ativo()) AbreOcorrencias();
    Ocorreu.anexa();
}

void TCobrancaArquivos::DefineTipoOcorrencia(const QString& recnoTipo) {
    // A row that is just being viewed is put into editing; one already being inserted or edited is
    // left as it is. This happens before the type is checked, so a blank type leaves the row in
    // editing with nothing changed.
    if (Ocorreu.estado() == EstadoConsulta::Navegacao) Ocorreu.edita();
    if (TextoParaInteiro(recnoTipo) <= 0) return;
    Ocorreu.define(u"id_ocorrencia", recnoTipo);
    // The calculated name comes from the customer's register and is preferred; when it is empty
    // the name written on the entry is used.
    Ocorreu.define(u"cliente", TextoCampo(RecPag, u"nomecliente").isEmpty() ? TextoCampo(RecPag, u"cliente")
                                                                             : TextoCampo(RecPag, u"nomecliente"));
    // The type's description is stored with the occurrence as well as its id, so a type renamed
    // later does not change the text saved here.
    Ocorreu.define(u"ocorrencia",
                   ValorSql(QStringLiteral("select Ocorrencia from taboco where recno=") + Aspas(recnoTipo), &rede()));
}

// Saves the pending occurrence; with nothing being edited there is nothing to save and the answer
// is true. False covers two cases: a check refused the data and has already said so, or the
// database refused it and the message is shown here.
bool TCobrancaArquivos::GravaOcorrencia() {
    if (Ocorreu.estado() == EstadoConsulta::Navegacao) return true;
    try {
        if (Ocorreu.grava()) return true;
    } catch (const AbortoSilencioso&) {
        return false;  // the checks told why
    }
    Mensagem(UsuarioLogado + QStringLiteral(", a ocorrência não foi gravada: ") + Ocorreu.erro().mensagem +
                 QStringLiteral(" !!!"),
             QStringLiteral("Atenção"));
    return false;
}
