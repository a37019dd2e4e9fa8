/*
 * Builds the customer search SQL and desk labels, works out a customer's credit figures and
 * overdue items, decides whether the customer may be handed to the calling module, and keeps the
 * marks on open receivables. The gate runs in two steps. DecideGate reads its EntradaGate, talks
 * to the user through the InterfaceGate callbacks and returns a ResultadoGate; AplicaResultado
 * then writes that result to FormProceda and the chosen-customer globals. Nothing in DecideGate
 * touches those globals, so its result has no effect on them until it is applied. MarcasRecebiveis
 * holds its marks in memory and in a scratch table, and the two must stay in step.
 */
#include "customers/ContaCliente.h"

#include "common/BuscaDocumento.h"
#include "common/CreditoCliente.h"
#include "common/RotinasSql.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RotinasTexto.h"
#include "core/Variaveis.h"
#include "platform/db/Consulta.h"
#include "platform/sys/MascaraNumerica.h"

namespace Vida {

namespace {

QString Apelido() { return UsuarioLogado; }

// A fixed colour stands in while Variaveis is null, so a release request can still be built.
long long CorModulo() { return Variaveis ? Variaveis->CorSolida : 5723991; }

}  // namespace

// ---- search ------------------------------------------------------------------------------------

QString ColunasCliente() {
    // One list serves each statement made by SqlClientes, so a table passed there must have all of
    // these columns.
    return QStringLiteral(
        "recno,tipocli,historico,nome,id_cliente,fantasia,limitecredito,formapagamento,cpf,extra1,extra2,cgc,"
        "endereco,cepcomercial,vendedor,referencia,bairro,foneresidencial,fonecomercial,planosaude,assinatura,"
        "enderecocomercial,complementocomercial,bairrocomercial,cidadecomercial,credito,foto,identidade,"
        "diasbloqueio,diasjuros,preco,vencimento,juros,multa,codigo,atividade,apelido,cidade,cep");
}

// The table and the condition go in as they stand. The condition must not be empty, as a bare
// `where` is a syntax error; any quoting has to be done by the caller, for example through
// ComecaCom.
QString SqlClientes(const QString& tabela, const QString& condicao) {
    return QStringLiteral("select ") + ColunasCliente() + QStringLiteral(" from ") + tabela +
           QStringLiteral(" where ") + condicao;
}

// The leading blank lets the condition be appended to other SQL text. An empty text leaves only
// the wildcard, which matches every non-null value of the column.
QString ComecaCom(const QString& coluna, const QString& texto) {
    return u' ' + coluna + QStringLiteral(" like ") + Aspas(texto + u'%');
}

// Turns what was typed into the stored form of a code, so that it can be compared directly: "12"
// becomes "0000000012" and "ab1" becomes "AB1". Blank input searches for ten zeros and not for an
// empty code.
QString CodigoPesquisa(const QString& texto) {
    const QString t = texto.trimmed();
    bool numero = !t.isEmpty();
    for (QChar c : t)
        if (!c.isDigit()) numero = false;
    // Tested before the number case because a blank text has no digits to convert.
    if (t.isEmpty()) return ZerosEsquerda(0, 10);
    if (numero) return ZerosEsquerda(t.toLongLong(), 10);
    return Maiusculo(t);
}

// Only the first character decides, so a number typed with punctuation still counts; the length
// test must come first because at(0) needs a character.
bool BuscaCpfNoEnter(const QString& texto) { return !texto.isEmpty() && texto.at(0).isDigit(); }

// Looks at the first four characters only, so a text beginning with "0000" does not count as a
// number to search.
bool BuscaCnpjNoEnter(const QString& texto) { return TextoParaInteiro(texto.left(4)) > 0; }

// In telephone mode the same search box looks in a phone column; ColunaCnpj does the same for the
// commercial phone.
QString ColunaCpf(bool modoTelefone) {
    return modoTelefone ? QStringLiteral("FoneResidencial") : QStringLiteral("Cpf");
}
QString ColunaCnpj(bool modoTelefone) {
    return modoTelefone ? QStringLiteral("FoneComercial") : QStringLiteral("Cgc");
}

// Picks the column first, then the way to compare. `inteiro` asks for the whole value and
// otherwise a beginning is enough: in telephone mode with `cnpj` false, "3322" gives
// FoneResidencial like '3322%'.
QString CondicaoDocumentoDesk(bool modoTelefone, bool cnpj, const QString& texto, bool inteiro) {
    const QString coluna = cnpj ? ColunaCnpj(modoTelefone) : ColunaCpf(modoTelefone);
    // The document helpers are used only for a text that TextoDeDocumento accepts and never for
    // phones; anything else is compared exactly as typed.
    if (!modoTelefone && TextoDeDocumento(texto))
        return u' ' + (inteiro ? CondicaoDocumentoIgual(coluna, texto) : CondicaoDocumentoInicio(coluna, texto));
    return inteiro ? u' ' + coluna + u'=' + Aspas(texto) : ComecaCom(coluna, texto);
}

// Tells whether a row found by the search really begins with what was typed. Accents are removed
// on both sides, so the length used for the cut is that of the unaccented text.
bool NomeComecaLinha(const QString& digitado, const QString& fantasiaLinha) {
    const QString d = RemoveAcentos(digitado.trimmed());
    const QString f = RemoveAcentos(fantasiaLinha);
    // Blank input must be refused explicitly, because an empty prefix would match every row.
    return !d.isEmpty() && f.left(d.size()) == d;
}

QString TituloDesk(const QString& tipoExibido) {
    if (tipoExibido.isEmpty()) return QStringLiteral(" Vida do Cliente com a Empresa");
    return QStringLiteral(" Vida do Cliente com a Empresa Tipo Cliente = ") + tipoExibido;
}

// Starts from the default labels and lets each variant overwrite some of them. The variants are
// independent and may add up: an Angolan installation with patients gets the tax number headings
// and the patient titles together.
RotulosDesk RotulosDaDesk(const VarianteRotulos& v) {
    RotulosDesk r;
    r.titulosGrade = {{QStringLiteral("fantasia"), QStringLiteral("Nome Fantasia")},
                      {QStringLiteral("nome"), QStringLiteral("Razão social")},
                      {QStringLiteral("identidade"), QStringLiteral("Identidade")},
                      {QStringLiteral("cpf"), QStringLiteral("CPF")},
                      {QStringLiteral("cgc"), QStringLiteral("CGC")}};
    if (v.pais.trimmed().toUpper() == u"ANGOLA") {
        // No CPF or CNPJ there: the tax number lives in the identity column.
        const QString nif = v.nif.trimmed().isEmpty() ? QStringLiteral("NIF") : v.nif.trimmed();
        r.identidade = nif;
        r.cpfCnpj = false;
        r.titulosGrade[QStringLiteral("fantasia")] = QStringLiteral("Nome Paciente");
        r.titulosGrade[QStringLiteral("identidade")] = nif;
        r.colunasOcultas = {QStringLiteral("cpf"), QStringLiteral("cgc")};
    }
    if (v.pacientes) {
        r.titulo = QStringLiteral(" Situação dos Pacientes");
        r.fantasia = QStringLiteral("Digite [Nome Paciente] + Enter");
        r.razaoSocial = QStringLiteral("Digite [Nome Titular] + Enter");
        r.titulosGrade[QStringLiteral("fantasia")] = QStringLiteral("Nome Paciente");
        r.titulosGrade[QStringLiteral("nome")] = QStringLiteral("Nome Titular");
    }
    // This comparison is exact, unlike the country test above, which ignores case and outer
    // blanks.
    if (v.sistemaAtivo == u"Dental Zelvar") {
        r.rotuloAtividade = QStringLiteral(" Plano Saúde:");
        r.campoAtividade = QStringLiteral("planosaude");
    }
    return r;
}

// ---- credit figures ---------------------------------------------------------------------------

FigurasCredito CalculaFiguras(const QString& fantasia, Dinheiro limite) {
    // The limit is passed through unchanged; the open and the corrected amounts are whatever
    // AnalisaCreditoCliente fills in for this trade name.
    CreditoCliente valores;
    AnalisaCreditoCliente(fantasia, &valores);
    return FigurasCredito{limite, valores.aberto, valores.corrigido};
}

// The trailing blank is part of the result and travels with it into LimiteRestante and
// SaldoCreditoRestante. TextoSoma gives the same format without it.
QString TextoPainel(Dinheiro valor) { return valor.texto(2) + u' '; }

// ---- the credit gate -----------------------------------------------------------------------------

Pendencia PendenciaCliente(const QString& fantasia, qint64 diasConfigurados, qint64 diasCliente,
                           const QDate& hoje) {
    Pendencia p;
    const QString base = QStringLiteral("select recno from recpag where Cliente=") + Aspas(fantasia);
    // With no days set for the installation or for the customer there is no tolerance to measure,
    // so only rows of Tipo 8 count, whatever their due date.
    if (diasConfigurados <= 0 && diasCliente <= 0) {
        p.soFundosPerdidos = true;
        p.achou = ExisteLinha(base + QStringLiteral(" and Tipo=8"));
        return p;
    }
    // The customer's own number of days takes precedence over the configured one. It is kept in
    // the result because DecideGate names it in its message.
    p.dias = diasCliente > 0 ? diasCliente : diasConfigurados;
    // The comparison is strict: with 10 days and today the 20th, the cut-off is the 10th, so an
    // item due on the 9th counts and one due on the 10th does not. Here rows of Tipo 8 must also
    // be past the cut-off.
    p.achou = ExisteLinha(base + QStringLiteral(" and (Tipo=2 or Tipo=8) and DataVencimento<") +
                          Aspas(hoje.addDays(-p.dias).toString(QStringLiteral("yyyy-MM-dd"))));
    return p;
}

// Connects the gate to the real message box and the supervisor release. `durantePedido` is not set
// here; DecideGate checks for it before each call, so a screen may add its own.
InterfaceGate InterfacePadrao() {
    InterfaceGate i;
    i.mostra = [](const QString& texto, const QString& titulo, const QString& tipo) {
        Mensagem(texto, titulo, tipo, 0, tipo == u"ERRO" ? 255 : 0);
    };
    i.libera = [](const PedidoLiberacao& p) {
        return LiberacaoSupervisor(p.titulo, p.chave, p.texto, p.texto2, p.numero, p.cor, p.motivo);
    };
    return i;
}

// Modules outside this list skip the credit limit test in DecideGate altogether. Case and outer
// blanks do not matter.
bool ModuloTestaLimite(const QString& modulo) {
    static const QStringList modulos{QStringLiteral("agenda"), QStringLiteral("movimento"), QStringLiteral("oficina"),
                                     QStringLiteral("pet")};
    return modulos.contains(modulo.trimmed().toLower());
}

// Collects the values for the caller without writing any global. The customer's id goes into
// IdClipot for a prospect and into IdCliente otherwise, and the other one keeps its initial value;
// AplicaResultado copies both.
EntregaCliente EntregaDe(const EntradaGate& e) {
    const ClienteGate& c = e.cliente;
    EntregaCliente r;
    r.VidaCliente = c.fantasia;
    r.VidaAnimal = e.animal;
    (e.prospecto ? r.IdClipot : r.IdCliente) = c.idCliente;
    r.ClienteCodigo = c.codigo;
    r.LimiteRestante = TextoPainel(e.figuras.disponivel());
    r.SaldoCreditoRestante = r.LimiteRestante;
    r.LimiteCreditoEscolhido = FormataValorMascara(c.limite.paraDouble(), QString());
    r.Contato = c.apelido;
    r.Telefone = c.foneComercial;
    r.ClienteFormaPagamento = c.formaPagamento;
    r.ClienteVendedor = c.vendedor;
    r.PrecoCliente = c.preco;
    r.AtividadeCliente = c.atividade;
    const qint64 dia = TextoParaInteiro(c.vencimento);
    // A blank due day stays empty instead of turning into "00"; "5" becomes "05".
    r.VencimentoFidelidade = c.vencimento.trimmed().isEmpty() ? QString() : ZerosEsquerda(dia, 2);
    r.ImagemCliente = c.foto;
    return r;
}

// Runs the checks in a fixed order: negative limit, pending items, exceeded limit, blocked
// activity. The first one that refuses sets `fim` and returns, so `entrega` is filled only when
// all have passed. A release granted for pending items does not cover the limit, which asks for
// its own.
ResultadoGate DecideGate(const EntradaGate& e, const InterfaceGate& ui) {
    ResultadoGate r;
    const ClienteGate& c = e.cliente;
    const auto mostra = [&](const QString& texto, const QString& titulo, const QString& tipo = QStringLiteral("OK")) {
        // The text is recorded even when no callback is set, so the result tells what was said
        // without a screen.
        r.mensagens << texto;
        if (ui.mostra) ui.mostra(texto, titulo, tipo);
    };
    // Without a `libera` callback the answer is a refusal. `durantePedido` is told true before the
    // question and false after it, whether the release was granted or not.
    const auto libera = [&](const PedidoLiberacao& p) {
        if (ui.durantePedido) ui.durantePedido(true);
        const bool ok = ui.libera && ui.libera(p);
        if (ui.durantePedido) ui.durantePedido(false);
        return ok;
    };
    const QString rotulo = u'[' + e.rotuloFantasia + u']';

    // A negative limit: no sale at all.
    if (c.limite < Dinheiro()) {
        mostra(Apelido() + QStringLiteral(", não é possível fazer Vendas para este ") + rotulo +
                   QStringLiteral(" pois ele está com limite de Crédito Negativo !!!"),
               QStringLiteral("Atenção"));
        r.fim = FimGate::LimiteNegativo;
        return r;
    }

    // Overdue or written-off items need a release.  A look-up that failed
    // tells nothing: the customer is refused, never let through.
    const Pendencia& p = e.pendencia;
    if (p.achou == Existencia::Falha) {
        mostra(Apelido() + QStringLiteral(", não foi possível verificar as pendências financeiras do ") + rotulo +
                   QStringLiteral(" !!! Tente novamente."),
               QStringLiteral("Cliente em Débito !!!"), QStringLiteral("ERRO"));
        r.fim = FimGate::PendenciaIndefinida;
        return r;
    }
    if (p.achou == Existencia::Sim) {
        PedidoLiberacao pedido;
        pedido.titulo = QStringLiteral("Liberação de Cliente");
        pedido.cor = CorModulo();
        pedido.motivo = true;  // the gate always asks, even an authorised user
        if (p.soFundosPerdidos) {
            mostra(Apelido() + u' ' + rotulo +
                       QStringLiteral(" com pendência Financeira em Fundos Perdidos . Será necessário entrar com a "
                                      "Senha do Supervisor ou desistir da Operação. Tecle (Enter) !!!"),
                   QStringLiteral("Cliente em Débito !!!"));
            pedido.chave = QStringLiteral("Supervisor");
            pedido.texto = QStringLiteral("Liberada Venda / Pedido para o Cliente(a) ") + c.fantasia +
                           QStringLiteral(" Fundos Perdidos !!!");
        } else {
            // This affects only the wording of the message; the key requested below is the
            // configured one in either case.
            const bool supervisor = e.campoSenhaLiberacao.toUpper() == u"SUPERVISOR";
            // The days named are the ones the test used.
            mostra(Apelido() + QStringLiteral(" [") + e.nomeDigitado +
                       QStringLiteral("] com pendência Financeira em aberto maior que a qtde de dias Suportavel que é = ") +
                       QString::number(p.dias) +
                       (supervisor ? QStringLiteral(". Será necessário entrar com a Senha do Supervisor ou desistir da "
                                                    "Operação. Tecle (Enter) !!!")
                                   : QStringLiteral(". Será necessário entrar com a Senha de liberação ou desistir da "
                                                    "Operação. Tecle (Enter) !!!")),
                   QStringLiteral("Cliente em Débito !!!"));
            // Ordinary overdue items are released with the configured key, while the Tipo 8 branch
            // insists on "Supervisor".
            pedido.chave = e.campoSenhaLiberacao;
            pedido.texto = QStringLiteral("Liberada Venda / Pedido para o Cliente(a) ") + c.fantasia;
        }
        if (!libera(pedido)) {
            r.fim = FimGate::LiberacaoRecusada;
            return r;
        }
    }
    // Provisional: the limit and activity checks below set it back to "F" when they refuse.
    r.clienteLiberado = QStringLiteral("T");

    // The limit, for the callers that sell on credit.
    if (ModuloTestaLimite(e.modulo) && c.limite > Dinheiro() && e.figuras.aberto > c.limite) {
        // Reached only when the limit is above zero and the open amount is greater than it. With a
        // limit of 500.00, an open 500.00 passes and 500.01 stops here; a limit of zero means that
        // no limit is tested.
        mostra(Apelido() + u' ' + rotulo +
                   QStringLiteral(" com Limite de crédito estourado !!! Para resolver proceda de uma das formas "
                                  "abaixo:\n\n"
                                  " 1 - Aumente o Limite de Crédito do cliente.\n"
                                  " 2 - Efetive algum pagamento Pendente.\n"
                                  " 3 - Entre com senha de Supervisor no Pagamento para Liberar.\n"
                                  " 4 - Se a Venda for feita com forma de Pagamento Dinheiro ou uma Forma vista ou com "
                                  "dias para receber = zero, conforme consta na tabela de Forma de Pagamento !!! "
                                  "Tecle (Enter) !!!"),
               QStringLiteral("Limite Excedido !!!"));
        bool liberado = false;
        // With `senhaCredito` set no release is requested here, so `liberado` stays false and the
        // customer is refused.
        if (!e.senhaCredito) {
            PedidoLiberacao pedido;
            pedido.titulo = QStringLiteral("Liberação de Limite de crédito");
            pedido.chave = QStringLiteral("caixaliberalimite");
            pedido.texto = QStringLiteral("Liberada venda com limite de crédito estourado cliente ") + c.fantasia;
            pedido.cor = CorModulo();
            pedido.motivo = true;
            liberado = libera(pedido);
        }
        if (!liberado) {
            r.clienteLiberado = QStringLiteral("F");
            r.fim = FimGate::LimiteExcedido;
            return r;
        }
    }

    // A blocked activity is never handed over.
    if (!e.atividadeBloqueio.isEmpty() && e.atividadeBloqueio == c.atividade) {
        // An empty configured activity switches this check off; otherwise the texts must be
        // identical. Unlike the checks for pending items and the limit, this one offers no
        // release.
        mostra(Apelido() + QStringLiteral(", este cliente está com Atividade Bloqueada na Configuração, não será "
                                          "possível efetivar Transação !!!"),
               QStringLiteral("Atenção..."), QStringLiteral("ERRO"));
        r.clienteLiberado = QStringLiteral("F");
        r.fim = FimGate::AtividadeBloqueada;
        return r;
    }

    r.entrega = EntregaDe(e);
    r.fim = FimGate::Entregue;
    return r;
}

// Clears the customer fields and both ids and marks the customer as not released. Contato,
// Telefone, ImagemCliente and the two global credit texts keep their values. Without FormProceda
// nothing is cleared, not even the ids.
void EsvaziaNomeDesconhecido() {
    if (!FormProceda) return;
    TFormProceda& f = *FormProceda;
    f.ClienteCodigo.clear();
    f.VidaAnimal.clear();
    f.VidaCliente.clear();
    IdClienteEscolhido.clear();
    IdClipotEscolhido.clear();
    f.ClienteFormaPagamento.clear();
    f.ClienteVendedor.clear();
    f.LimiteRestante.clear();
    f.PrecoCliente.clear();
    f.VencimentoFidelidade.clear();
    f.AtividadeCliente.clear();
    f.ClienteLiberado = QStringLiteral("F");
}

// `ids` false keeps the chosen customer and prospect ids while the texts are emptied.
// ClienteLiberado and the commercial terms, such as payment form and price level, are left as they
// are.
void EsvaziaSaida(bool ids) {
    if (!FormProceda) return;
    TFormProceda& f = *FormProceda;
    if (ids) {
        IdClienteEscolhido.clear();
        IdClipotEscolhido.clear();
    }
    f.VidaCliente.clear();
    f.VidaAnimal.clear();
    f.Contato.clear();
    f.Telefone.clear();
    f.ClienteCodigo.clear();
    f.LimiteRestante.clear();
}

// The second step of the gate: copies the decision into the shared state that callers read. Any
// outcome but Entregue ends with ClienteLiberado "F", even if the result carried something else.
void AplicaResultado(const ResultadoGate& r) {
    if (!FormProceda) return;
    TFormProceda& f = *FormProceda;
    f.ClienteLiberado = r.clienteLiberado;
    switch (r.fim) {
    case FimGate::LimiteNegativo:
        // A negative limit also wipes the customer chosen before, so that no caller goes on with
        // the earlier ids or terms.
        f.ClienteCodigo.clear();
        f.VidaAnimal.clear();
        f.VidaCliente.clear();
        IdClienteEscolhido.clear();
        IdClipotEscolhido.clear();
        f.LimiteRestante.clear();
        f.ClienteFormaPagamento.clear();
        f.ClienteVendedor.clear();
        f.AtividadeCliente.clear();
        f.PrecoCliente.clear();
        f.VencimentoFidelidade.clear();
        f.ClienteLiberado = QStringLiteral("F");
        return;
    case FimGate::Entregue: {
        const EntregaCliente& e = r.entrega;
        LimiteCreditoEscolhido = e.LimiteCreditoEscolhido;
        SaldoCreditoRestante = e.SaldoCreditoRestante;
        f.LimiteRestante = e.LimiteRestante;
        // An empty animal does not overwrite the one already chosen; the other fields are replaced
        // even by empty values.
        if (!e.VidaAnimal.isEmpty()) f.VidaAnimal = e.VidaAnimal;
        f.ClienteCodigo = e.ClienteCodigo;
        f.VidaCliente = e.VidaCliente;
        // Both ids are written together, so choosing a customer clears an earlier prospect and the
        // other way round.
        IdClienteEscolhido = e.IdCliente;
        IdClipotEscolhido = e.IdClipot;
        f.Contato = e.Contato;
        f.Telefone = e.Telefone;
        f.ClienteFormaPagamento = e.ClienteFormaPagamento;
        f.ClienteVendedor = e.ClienteVendedor;
        f.PrecoCliente = e.PrecoCliente;
        f.AtividadeCliente = e.AtividadeCliente;
        f.VencimentoFidelidade = e.VencimentoFidelidade;
        f.ImagemCliente = e.ImagemCliente;
        return;
    }
    default:
        // No customer handed over: whatever a caller reads, it is not released.
        f.ClienteLiberado = QStringLiteral("F");
        return;
    }
}

// ---- open receivables --------------------------------------------------------------------------

QString SituacaoRecebivel(const QString& tipo, const QDate& vencimento, const QDate& hoje) {
    // The type is tested before the dates, so a row of Tipo 8 is "Lista Negra" even when it is not
    // yet due. An invalid due date sorts before any valid day and ends as "Vencido".
    if (tipo.trimmed() == u"8") return QStringLiteral("Lista Negra");
    if (vencimento > hoje) return QStringLiteral("A Vencer");
    if (vencimento == hoje) return QStringLiteral("Vence Hoje");
    return QStringLiteral("Vencido");
}

// The keys are the exact texts returned by SituacaoRecebivel, so a text changed there must be
// changed here too. "Vence Hoje" has no line of its own and takes the final pair, as does any
// unknown text.
CoresSituacao CoresDaSituacao(const QString& situacao) {
    if (situacao == u"Vencido") return {0x00FFFFFF, 0x000000FF};
    if (situacao == u"A Vencer") return {0x00FFFFFF, 0x00008000};
    if (situacao == u"Lista Negra") return {0x000000FF, 0x0000FFFF};
    return {0x00FFFFFF, 0x00000000};
}

QString SqlRecebiveis(const QString& fantasia, const QString& documento) {
    QString sql = QStringLiteral(
                      "select recno,empresa,anexado,cliente,clienteconta,nf,historico,documento,datadocumento,"
                      "formapagamento,datavencimento,valorprevisto,valorreal,tipo,numerodocumento,datahoraatualizado,"
                      "operador from recpag where Cliente=") +
                  Aspas(fantasia) + QStringLiteral(" and (Tipo=8 or Tipo=2) ");
    // The document filter matches beginnings, and an empty one leaves the list unfiltered.
    if (!documento.isEmpty()) sql += QStringLiteral(" and Documento like ") + Aspas(documento + u'%') + u' ';
    sql += QStringLiteral(" order by DataVencimento");
    // A blank name selects the rows stored without a customer, so that list is cut to 100 rows; a
    // named customer's list is complete.
    if (fantasia.trimmed().isEmpty()) sql += QStringLiteral(" limit 0,100");
    return sql;
}

// Returns the columns without any row, to give an empty grid its structure. The columns are those
// of SqlRecebiveis but in a slightly different order, so code that serves both must read them by
// name and not by position.
QString SqlRecebiveisVazio() {
    return QStringLiteral(
        "select recno,anexado,empresa,cliente,nf,clienteconta,historico,documento,datadocumento,formapagamento,"
        "datavencimento,valorprevisto,valorreal,tipo,numerodocumento,datahoraatualizado,operador from recpag "
        "limit 0,0");
}

// Forgets the marks in memory and in the scratch table. The `anexado` value that `alterna` wrote
// to the receivables is not reset here.
void MarcasRecebiveis::limpa() {
    recnos_.clear();
    // A failure is logged by the executor; the table is emptied again before
    // every new list of marks, and a missing table has no marks to clear.
    if (FormProceda) (void)ExecutaSqlTmpLocal(QStringLiteral("delete from ") + TabelaMarca, false);
}

// Returns the state of the row after the call, not whether the call succeeded: true means marked.
// The scratch table is written first, then the receivable, and the list in memory only when both
// have worked.
bool MarcasRecebiveis::alterna(const QString& recno) {
    const bool marcar = !recnos_.contains(recno);
    // A statement that fails is shown by its executor and the row keeps the
    // mark it had, in the list, the scratch table and the receivable alike.
    const QString tira = QStringLiteral("delete from ") + TabelaMarca + QStringLiteral(" where marca=") + Aspas(recno);
    const QString poe = QStringLiteral("insert into ") + TabelaMarca + QStringLiteral(" (marca) values (") + Aspas(recno) + u')';
    // On failure the row is still in its former state, which is the opposite of the one wanted.
    if (!ExecutaSqlTmpLocal(marcar ? poe : tira)) return !marcar;
    if (!ExecutaSqlSemReplicacao(QStringLiteral("update recpag set anexado=") +
                                     (marcar ? QStringLiteral("'C'") : QStringLiteral("''")) +
                                     QStringLiteral(" where recno=") + Aspas(recno),
                                 FormProceda ? &FormProceda->ZelvarRede : nullptr)) {
        // Undoing the scratch row; should that fail too, the next list empties the table.
        (void)ExecutaSqlTmpLocal(marcar ? tira : poe);
        return !marcar;
    }
    if (marcar) recnos_.insert(recno);
    else recnos_.remove(recno);
    return marcar;
}

// Marks the rows in the scratch table and in memory only; `anexado` is not written, unlike in
// `alterna`. A failed row does not stop the rest, and false means that at least one is missing.
// Rows already marked are skipped, so repeats are not inserted twice.
bool MarcasRecebiveis::marcaTodas(const QStringList& recnos) {
    bool todas = true;
    for (const QString& r : recnos) {
        if (recnos_.contains(r)) continue;
        // Shown by the executor; the row stays unmarked.
        if (!ExecutaSqlTmpLocal(QStringLiteral("insert into ") + TabelaMarca + QStringLiteral(" (marca) values (") +
                                Aspas(r) + u')')) {
            todas = false;
            continue;
        }
        recnos_.insert(r);
    }
    return todas;
}

QStringList MarcasRecebiveis::recnos() const {
    QStringList l(recnos_.begin(), recnos_.end());
    // Gives callers a stable order. It is the order of texts, so "10" comes before "9".
    l.sort();
    return l;
}

Dinheiro MarcasRecebiveis::soma() const {
    Dinheiro total;
    // With no marks the query would end in `in ()`, which is not valid SQL, so the zero total is
    // returned at once.
    if (recnos_.isEmpty() || !FormProceda) return total;
    QStringList lista;
    for (const QString& r : recnos_) lista << Aspas(r);
    Consulta q;
    if (!AbreSql(q, FormProceda->ZelvarRede,
                 QStringLiteral("select valorprevisto from recpag where recno in (") + lista.join(u',') + u')') ||
        !q.ativo())
        return total;
    for (q.primeiro(); !q.eof(); q.proximo()) total += Dinheiro::deDouble(q.campo(0).comoReal());
    return total;
}

QString TextoSoma(Dinheiro valor) { return valor.texto(2); }

// The fine is added once, whatever the number of days, and simple interest is added for each day
// late, always on the original amount and never on the fine. For 1000.00 with a 2% fine, 0.1% a
// day and 10 days: 1000.00 + 20.00 + 10 × 1.00 = 1030.00.
Dinheiro ValorProjetado(Dinheiro valor, const Decimal10& multa, const Decimal10& juros, qint64 diasAtraso, int casas) {
    Dinheiro novo = valor + valor.percentual(multa, 4);
    if (diasAtraso > 0 && (juros > Decimal10() || multa > Decimal10())) novo += valor.percentual(juros, 4) * diasAtraso;
    // Rounded once at the end, so that the parts are added up at their finer precision.
    return novo.arredondado(casas);
}

bool MontaRecPagTp(const QString& documento, const QString& dataDocumento, const QString& dataVencimento,
                   const QString& valor, const QString& tipoLancamento) {
    // The document is cut to 20 characters, and the typed amount is converted to a number before
    // it is written in SQL form. The result tells whether the row went into the local table.
    return ExecutaSqlTmpLocal(
        QStringLiteral("insert into recpagtp (documento,datadocumento,datavencimento,valorprevisto,TipoLancamento) "
                       "VALUES (") +
            Aspas(documento.left(20)) + u',' + DataSql(dataDocumento) + u',' + DataSql(dataVencimento) + u',' +
            Aspas(FloatSql(TextoParaFloat(valor))) + u',' + Aspas(tipoLancamento) + u')',
        false);
}

// A paid amount that differs from the expected one, below or above, turns the mark into "D":
// expected 100.00 and paid 60.00 gives "D". Paid in full or not paid at all, the row keeps the
// mark it had.
QString AnexadoAntesGravar(const QString& anexado, Dinheiro previsto, Dinheiro real) {
    if (real > Dinheiro() && real != previsto) return QStringLiteral("D");
    return anexado;
}

// Builds the reason text for a changed rate, with the old and new values in the same two-decimal
// mask; `multa` chooses between the fine's wording and the interest's.
QString MotivoTaxa(bool multa, double anterior, double nova, const QString& fantasia) {
    const QString de = FormataValorMascara(anterior, QStringLiteral("0.00"));
    const QString para = FormataValorMascara(nova, QStringLiteral("0.00"));
    if (multa)
        return QStringLiteral("Alteração do % da Multa de [") + de + QStringLiteral("] para [") + para +
               QStringLiteral("] para Cliente ") + fantasia;
    return QStringLiteral("Alteração do % de Juros de [") + de + QStringLiteral("] para [") + para +
           QStringLiteral("] Cliente ") + fantasia;
}

}  // namespace Vida
