// Two moments of a movement line: a new line takes its defaults from the
// header, and a saved line opened for change passes the guards that decide
// whether it may change at all, recording what the save compares later.

#include "movement/RegrasLinha.h"
#include "movement/CamposConsulta.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "movement/EstMovDb.h"
#include "movement/LeiturasVenda.h"
#include "movement/TiposMovimento.h"
#include "platform/db/Conexao.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/CoresPadrao.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cmath>

using campos::N;
using campos::T;

namespace {

const QString Atencao_ = QStringLiteral("Atenção");

// Reached through FormProceda at each call, so FormProceda must already exist when any rule here
// runs a query.
Conexao& rede() { return FormProceda->ZelvarRede; }

// A column the line's dataset doesn't have is skipped silently, so one set of defaults can serve
// detail tables with different columns.
void define(Consulta& linha, QStringView coluna, const QString& valor) {
    const Campo c = linha.campoSeExiste(coluna);
    if (c.valido()) c.define(valor);
}

// A payments dataset that isn't open counts as no payments. The open state is tested first, so
// emptiness is asked only of an active dataset.
bool temPagamentos(TEstoqueArq& arq) { return arq.RecPag.ativo() && !arq.RecPag.vazio(); }

QString textoPagamentos(TEstoqueArq& arq) {
    return UsuarioLogado + QStringLiteral(" não é possível ") +
           QStringLiteral("alterar valores de um movimento que já tenha pagamentos associados a ela, ") +
           QStringLiteral("para tal é necessário excluir todos os pagamentos referentes a [") + T(arq.Venda, u"Numero") +
           QStringLiteral("] no Módulo Financeiro.");
}

// A refusal focused on the item grid: the event ends after the message.
[[noreturn]] void recusaItem(TEstoqueArq& arq, const QString& texto, const QString& tipo = QStringLiteral("ERRO")) {
    // Message first, then focus, then the abort, which must stay last because nothing after it
    // runs. Callers rely on this function not returning: they have no return of their own after a
    // refusal.
    Mensagem(UsuarioLogado + texto, Atencao_, tipo, 0, CorVermelha);
    if (arq.tela.FocaGradeItens) arq.tela.FocaGradeItens();
    AbortaSilenciosamente();
}

// The item number of a new quotation line: the highest of the document + 1,
// or + 0,1 after a sub-item (1,1 → 1,2).
double proximoItem(TEstoqueArq& arq) {
    const QString numero = T(arq.Venda, u"Numero"), empresa = T(arq.Venda, u"empresa");
    Consulta maior(&rede());
    // Descending order with a limit of one row makes the first field the document's highest item
    // number. The filter needs both number and company.
    if (AbreSql(maior, rede(), QStringLiteral("select LucroPresumido from ") + arq.tipo().TabelaDetalhe +
                                   QStringLiteral(" where Numero=") + Aspas(numero) + QStringLiteral(" and Empresa=") +
                                   Aspas(empresa) + QStringLiteral(" order by lucropresumido desc limit 0,1")) &&
        maior.ativo() && !maior.vazio()) {
        const double ultimo = maior.campo(0).comoReal();
        if (ultimo > 0) {
            // The tolerance of 1e-9 decides whether the number is whole, as a stored real may be
            // slightly off. A highest of 3 gives 4, while 1.1 gives 1.2; rounding to four decimals
            // removes the binary residue that adding 0.1 leaves.
            const bool inteiro = std::fabs(ultimo - std::round(ultimo)) < 1e-9;
            return inteiro ? std::round(ultimo) + 1 : std::round((ultimo + 0.1) * 10000) / 10000;
        }
    }
    // Reached when the query fails, finds no line, or finds a highest number that isn't above
    // zero. A value of 0 gives item 1, and a fractional value is dropped to 0 first, so it gives 1
    // too.
    const QString primeiro = BuscaValor(arq.tipo().TabelaDetalhe, &rede(), QStringLiteral("empresa;numero"),
                                        empresa + u';' + numero, QStringLiteral("lucropresumido"));
    const double v = TextoParaFloat(primeiro);
    return (std::fabs(v - std::round(v)) < 1e-9 ? std::round(v) : 0) + 1;
}

}  // namespace

// Each guard that refuses aborts, so returning normally is the permission to insert.
// VendaDetAfterInsert calls this before it writes any default or resets any state, which leaves
// both untouched by a refused line.
void AntesIncluirLinha(TEstoqueArq& arq) {
    Consulta& venda = arq.Venda;
    const ConfiguracaoMovimento& k = arq.tipo();
    if (!k.IncluirVisivel) AbortaSilenciosamente();
    // The twin of an internal exit or entry mirrors this document line by
    // line: a line added here would have no counterpart there.
    const QString placa = T(venda, u"placa");
    if (placa.contains(QLatin1String("SI")) || placa.contains(QLatin1String("EI")))
        recusaItem(arq, QStringLiteral(" não é possível ") +
                            QStringLiteral("incluir itens em um movimento que tenha outro movimento vínculado ") +
                            QStringLiteral("crie outra Movimento de ") + k.TextoTipo + QStringLiteral(" e inclua o novo ") +
                            QStringLiteral("ítem !!!"));
    // The right is looked up only when payments exist; holding it lets the insertion through to
    // the remaining guards.
    if (temPagamentos(arq) && !TemDireito(QStringLiteral("VendaMudaVendaPaga")))
        recusaItem(arq, QStringLiteral(" não é possível ") +
                            QStringLiteral("incluir itens em um movimento que já tenha pagamentos associados a ele, ") +
                            QStringLiteral("para tal é necessário excluir todos os pagamentos referentes a [") +
                            T(venda, u"Numero") + QStringLiteral("] no Módulo Financeiro."));
    const QString tipo = T(venda, u"tipo");
    const QString nf = T(venda, u"nf").trimmed();
    // A blank number and "0" both mean that no fiscal document is attached. The refusal also
    // depends on the header's type being among those listed here; other types go on.
    if (!nf.isEmpty() && nf != QLatin1String("0") && !tipo.isEmpty() && TipoEm(tipo, QStringLiteral("01568A")))
        recusaItem(arq, QStringLiteral(" não é possível incluir um ítem no movimento com documento fiscal associada !!!"));
    const QDate data = TextoParaData(T(venda, u"data"));
    // Only dates strictly before today are retroactive, and an unreadable date skips the check. A
    // document dated yesterday needs vendaretroativoalterar for type 1 and osretroativoalterar for
    // type 0; other types need neither.
    if (data.isValid() && data < QDate::currentDate()) {
        if (tipo == QLatin1String("1") && !TemDireito(QStringLiteral("vendaretroativoalterar")))
            recusaItem(arq, QStringLiteral(" você não tem direito a alterar retroativo (1) !!!"), QStringLiteral("OK"));
        if (tipo == QLatin1String("0") && !TemDireito(QStringLiteral("osretroativoalterar")))
            recusaItem(arq, QStringLiteral(" você não tem direito a alterar retroativo (2) !!!"), QStringLiteral("OK"));
    }
    arq.TestaCFOP();
}

void VendaDetAfterInsert(TEstoqueArq& arq, Consulta& linha) {
    AntesIncluirLinha(arq);
    Consulta& venda = arq.Venda;
    // A further barcode of the line before says nothing about this one,
    // nor does the balance its quantity was measured against.
    arq.CodigoAlternativo = false;
    arq.QuantidadePeloGuardado = {};
    // A customer without a price level answers empty, which is an answer
    // too: within the open document it is not asked again at every line.
    const QString documento = ChaveLeiturasVenda(arq), cliente = T(venda, u"cliente");
    // The customer is part of the key, so changing it on the same document causes a new look-up. A
    // header not stored yet gives an empty key, which never suppresses the look-up.
    const QString lidoPara = documento.isEmpty() ? QString() : documento + u'|' + cliente;
    if (FormProceda->PrecoCliente.isEmpty() && (lidoPara.isEmpty() || arq.PrecoClienteLidoPara != lidoPara)) {
        // The row the header's entry read answers while nothing was
        // written since, as the look-up would have: its first row's level.
        if (const TEstoqueArq::ClienteDaVenda* lido = arq.ClienteGuardado(cliente)) {
            // ValoresBusca is global, so it is refilled here to hold what a real look-up would
            // leave. Clearing it first makes a customer that wasn't found yield an empty price
            // level instead of an earlier search's value.
            for (QString& v : ValoresBusca) v.clear();
            if (lido->achou) ValoresBusca[1] = lido->preco.trimmed();
            FormProceda->PrecoCliente = ValoresBusca[1];
        } else {
            FormProceda->PrecoCliente =
                BuscaValor(QStringLiteral("cliente"), &rede(), QStringLiteral("fantasia"), cliente, QStringLiteral("preco"));
        }
        // The key is remembered only for an empty answer. The first line of a document finds no
        // level and stores the key, and the second sees the same key and skips the search. A level
        // that was found needs no key, since PrecoCliente is then no longer empty.
        arq.PrecoClienteLidoPara = FormProceda->PrecoCliente.isEmpty() ? lidoPara : QString();
    }
    if (arq.tela.Status) arq.tela.Status(QStringLiteral("Inclusão"));
    const Campo data = linha.campoSeExiste(u"Data");
    if (data.valido()) data.defineValor(venda.campo(u"DATA").valor());
    define(linha, u"Numero", T(venda, u"Numero"));
    if (arq.tela.FocaGradeItens) arq.tela.FocaGradeItens();
    // A new line has no earlier quantity; VendaDetAfterEdit puts the stored one here when an
    // existing line is opened.
    arq.QtdeItemAnterior = 0;
    define(linha, u"Vendedor", VendedorItem);
    define(linha, u"Empresa", T(venda, u"empresa"));
    define(linha, u"maquina", T(venda, u"maquina"));
    const QString nome = arq.tipo().TextoTipo;
    // The kind is recognised by its exact caption, accents included, so changing a caption in the
    // configuration would stop this default. The service start is today at midnight, not the
    // document's date.
    if (nome == QStringLiteral("Venda Consignada") || nome == QStringLiteral("Locação")) {
        const Campo inicio = linha.campoSeExiste(u"inicioservico");
        if (inicio.valido()) inicio.defineDataHora(QDateTime(QDate::currentDate(), QTime(0, 0)));
    }
    if (nome == QStringLiteral("Orçamento") || nome == QStringLiteral("Pré-Pedido") || nome == QStringLiteral("Nova Versão")) {
        const Campo item = linha.campoSeExiste(u"LucroPresumido");
        if (item.valido()) item.defineReal(proximoItem(arq));
    }
}

// Runs before the line enters edit state, so an abort here keeps it closed. QtdeAntesEdicao is
// taken ahead of the guards and therefore changes even when the edit is then refused.
void VendaDetBeforeEdit(TEstoqueArq& arq, Consulta& linha) {
    arq.TestaCFOP();
    arq.QtdeAntesEdicao = N(linha, u"qtde");
    Consulta& venda = arq.Venda;
    ConfiguracaoMovimento& k = arq.tipo();
    // This is the line's own type, not the header's type tested further down.
    if (T(linha, u"tipo") == QLatin1String("R")) recusaItem(arq, QStringLiteral(" não é possível alterar uma ítem excluído !!!"));
    if (T(linha, u"detalhada").contains(QLatin1String("[Troca]")))
        recusaItem(arq, QStringLiteral(" não é possível alterar esse ítem ele é uma troca ver referência em devolução do cliente [") +
                            T(venda, u"placa") + QStringLiteral("] !!!"));
    if (temPagamentos(arq) && !TemDireito(QStringLiteral("VendaMudaVendaPaga"))) {
        Mensagem(textoPagamentos(arq), Atencao_, QStringLiteral("ERRO"), 0, CorVermelha);
        AbortaSilenciosamente();
    }
    if (!k.PodeAlterar) {
        const QString coluna = arq.tela.ColunaGradeItens ? arq.tela.ColunaGradeItens().toUpper() : QString();
        // Without the general right, PodeAlterarValor still opens the line when the grid stands on
        // the price or seller column. If the screen supplies no column callback the name is empty
        // and the edit is refused.
        if (!(k.PodeAlterarValor && (coluna == QLatin1String("PRECOVENDA") || coluna == QLatin1String("VENDEDOR")))) {
            Mensagem(UsuarioLogado + QStringLiteral(" você não tem direito a alterar os ") +
                         QStringLiteral("produtos/serviços deste movimento, operação abortada !!!"),
                     QStringLiteral("Operação Incorreta !!!"), QStringLiteral("OK"), 0, CorVermelha);
            arq.Cancel();
            AbortaSilenciosamente();
        }
    }
    if (k.TextoTipo == QStringLiteral("Devolução Venda Consignada")) {
        const QString placa = T(venda, u"placa");
        // This mark refuses everybody, supervisors included; the table check below exempts them.
        if (placa.contains(QLatin1String("VN"))) {
            Mensagem(UsuarioLogado + QStringLiteral(" não é possível alterar uma devolução que já foi convertida !!!"), Atencao_,
                     QStringLiteral("ERRO"), 0, CorVermelha);
            AbortaSilenciosamente();
        }
        // Looks for a sale of the same company carrying this return's placa; one row is enough to
        // refuse. The user type is compared first, so supervisors cost no query.
        if (TipoUsuarioLogado.trimmed().compare(QLatin1String("SUPERVISOR"), Qt::CaseInsensitive) != 0 &&
            !TabelaVazia(QStringLiteral("venda"), QStringLiteral("recno"),
                         QStringLiteral("where Empresa=") + Aspas(T(venda, u"empresa")) + QStringLiteral(" and Placa=") + Aspas(placa))) {
            Mensagem(UsuarioLogado + QStringLiteral(" Não é possível alterar mais este devolução de consignação pois a venda consignada ") +
                         QStringLiteral("já foi convertida em venda !!!"),
                     QStringLiteral("Atenção !!!"), QStringLiteral("OK"), 0, CorVermelha);
            arq.Cancel();
            AbortaSilenciosamente();
        }
    }
    const QString tipo = T(venda, u"tipo");
    const QDate data = venda.campo(u"DATA").comoData();
    const bool retroativo = data.isValid() && data < QDate::currentDate();
    // Uses the same two rights as an insertion, each tied to its own type. The date test comes
    // first, so a document of today asks for no right.
    if (retroativo && ((tipo == QLatin1String("1") && !TemDireito(QStringLiteral("vendaretroativoalterar"))) ||
                       (tipo == QLatin1String("0") && !TemDireito(QStringLiteral("osretroativoalterar")))))
        recusaItem(arq, QStringLiteral(" você não tem direito a alterar retroativo no ítem !!!"), QStringLiteral("OK"));
}

void VendaDetAfterEdit(TEstoqueArq& arq, Consulta& linha) {
    if (arq.tela.Status) arq.tela.Status(QStringLiteral("Alteração"));
    // Quantity in base units, with the related quantity never counted below 1: 3 units of 12 give
    // 36, while an empty or zero related quantity leaves 3.
    arq.QtdeItemAnterior = N(linha, u"Qtde") * std::max(N(linha, u"qtderelacionada"), 1.0);
    arq.EmpresaAnterior = T(arq.Venda, u"empresa");
    // While the header itself is being inserted, VendedorAtual keeps the value it already had.
    if (arq.Venda.estado() != EstadoConsulta::Insercao) VendedorAtual = PrimeiraMaiuscula(T(arq.Venda, u"vendedor"));
}
