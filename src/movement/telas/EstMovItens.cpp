// The tools of a line: the double click of the grids, serial numbers, kits,
// lots, size and colour, the product list, the price chooser and the margins.

#include "movement/telas/EstMov.h"
#include "movement/telas/EstMovApoio.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Numeros.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "movement/CamposConsulta.h"
#include "movement/EstMovDb.h"
#include "movement/RegrasPreco.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/CoresPadrao.h"
#include "schema/CarregaConfiguracao.h"

#include <QComboBox>
#include <QFrame>

using namespace estoque_saida;

// Serves the commands on a document's lines and the double click of both grids. A double click
// goes to a search, to the price path or to switching a mark on the line, depending on the grid,
// the column and the document type. The other tools open a window through abreTela with values of
// the current row in a fixed order. Some windows answer through a QVariant, others through fields
// of FormProceda, which are cleared before the call and read after it. Where stored data may have
// changed, the rows are read again and found by recno.
void TEstoqueSaida::DuploClick(QObject* origem) {
    const QString texto = CbTipo->currentText();
    if (origem == DbgVenda) {
        const QString c = DbgVenda->campoDaColuna(DbgVenda->currentIndex().column()).toLower();
        // Only these header columns have a search behind them; a double click on another column
        // ends here without a message. The names are compared in lower case because the field was
        // lowered above.
        if (c != u"empresa" && c != u"nomecliente" && c != u"cliente" && c != u"natureza" && c != u"vendedor") return;
        if (DbgVenda->somenteLeitura()) {
            Mensagem(UsuarioLogado + QStringLiteral(" essa tabela não pode ser alterada por imposições fiscais !!!"),
                     QStringLiteral("Atenção !!!"), QStringLiteral("ERRO"), 0, CorVermelha);
            return;
        }
        pesquisaCabecalho(c, false);
        return;
    }
    if (origem != DbgVendaDetalhe) return;
    Consulta* l = Dados->DetalheAtivo;
    const QString c = DbgVendaDetalhe->campoDaColuna(DbgVendaDetalhe->currentIndex().column()).toUpper();
    // For these types a double click on description, seller or code does not open the search. It
    // goes on to the mark below, as it does on the other columns that are not prices.
    static const QStringList seisTipos{QStringLiteral("Orçamento"), QStringLiteral("Venda Consignada"), QStringLiteral("Locação"),
                                       QStringLiteral("Pré-Pedido"), QStringLiteral("Nova Versão"),
                                       QStringLiteral("Pedido para Fornecedor")};
    if ((c == u"DESCRICAO" || c == u"VENDEDOR" || c == u"CODIGO") && !seisTipos.contains(texto)) {
        pesquisaLinha(c.toLower(), false);
        return;
    }
    if (DbgVendaDetalhe->somenteLeitura()) {
        Mensagem(UsuarioLogado + QStringLiteral(" essa tabela não pode ser alterada por imposições fiscais !!!"),
                 QStringLiteral("Atenção !!!"), QStringLiteral("ERRO"), 0, CorVermelha, 0, 0, DbgVenda);
        return;
    }
    if (!l->ativo() || l->vazio()) return;
    // Lines of type "R" are excluded but still listed, so they are stopped here before the price
    // and mark steps.
    if (Texto(*l, u"tipo") == u"R") {
        Mensagem(UsuarioLogado + QStringLiteral(" esse registro está excluído !!!"), QStringLiteral("Atenção !!!"),
                 QStringLiteral("ERRO"), 0, CorVermelha);
        return;
    }
    // The price columns leave before the line is put into edit below, since precoPorDuploClique
    // decides for itself whether editing is allowed.
    if (c == u"PRECOVENDA" || c == u"CPPRECOVENDA") {
        precoPorDuploClique(*l);
        return;
    }
    if (l->estado() == EstadoConsulta::Navegacao) l->edita();
    if (texto == u"Pedido para Fornecedor") {
        // Switches between nothing and everything cancelled. With a quantity of 10, the first
        // double click writes 10 and the next writes 0; a partial 4 also goes to 0.
        const double cancelado = campos::N(*l, u"qtd_cancelado");
        l->campo(u"qtd_cancelado").defineReal(cancelado == 0 ? campos::N(*l, u"qtde") : 0.0);
    } else if (l->temCampo(u"Converte")) {
        // The lines a conversion carries are marked "*".
        l->campo(u"Converte").define(Texto(*l, u"Converte") == u"*" ? QStringLiteral(" ") : QStringLiteral("*"));
    }
    // The mark is stored at once, so the user does not have to leave the line for it to count.
    ExecutaSemAborto([&] { l->grava(); });
}

void TEstoqueSaida::BtSerieClick() {
    Consulta* l = Dados->DetalheAtivo;
    Consulta& v = Dados->Venda;
    const QString tipoLinha = Texto(*l, u"tipo");
    // A line still being inserted may carry its own type, which then wins; otherwise the header's
    // type is sent. A line being inserted with an empty type also takes the header's.
    const QString codigo = l->estado() == EstadoConsulta::Insercao && !tipoLinha.isEmpty() ? tipoLinha : Texto(v, u"tipo");
    abreTela(QStringLiteral("TLancSeriais"), QStringLiteral("LancamentoSerial"),
                    {tipo().TabelaMovimento, tipo().TabelaDetalhe, Texto(*l, u"numero"), Texto(v, u"maquina"),
                     Texto(*l, u"codigo"), Texto(*l, u"recno"), Texto(*l, u"descricao"), Texto(*l, u"qtde"), codigo,
                     Texto(*l, u"empresa")},
                    true);
    DbgVenda->setFocus();
    DbgVendaDetalhe->setFocus();
}

// On a document of type "2" the price belongs to the product's registration and is changed in its
// own window. On other types the chosen price goes into the line.
void TEstoqueSaida::precoPorDuploClique(Consulta& l) {
    if (Texto(Dados->Venda, u"tipo") == u"2") {
        // The registered sale price is shown on a purchase only with its right.
        if (!Dados->ColunaItemVisivel(QStringLiteral("CpPrecoVenda"))) {
            Mensagem(UsuarioLogado + QStringLiteral(" você não tem direito a alterar preço de venda !!!"), QStringLiteral("Atenção"),
                     QStringLiteral("OK"), 0, CorVermelha, 0, 0, DbgVendaDetalhe);
            return;
        }
        // The recno is kept because the refresh after the window may move the cursor; localiza
        // then returns to the same line.
        const QString recno = Texto(l, u"recno");
        abreTela(QStringLiteral("TEstoqueAlterarPreco"), QStringLiteral("Executar"),
                        {Texto(l, u"empresa"), Texto(l, u"codigo")}, true);
        l.atualiza();
        l.localiza(QStringLiteral("recno"), recno);
        return;
    }
    // The document type must allow a change of value and the price column must not be grey. Either
    // one failing gives the same message and leaves the line out of edit.
    if (!tipo().PodeAlterarValor || DbgVendaDetalhe->colunaCinza(DbgVendaDetalhe->colunaDoCampo(QStringLiteral("precovenda")))) {
        Mensagem(UsuarioLogado + QStringLiteral(" você não tem direito a alterar o preço !!!"), QStringLiteral("Atenção"),
                 QStringLiteral("OK"), 0, CorVermelha, 0, 0, DbgVendaDetalhe);
        return;
    }
    if (l.estado() == EstadoConsulta::Navegacao) l.edita();
    Consulta p(&FormProceda->ZelvarRede);
    // Going on needs a definite Sim: a product not found and a query that failed both end here
    // without a price being chosen.
    if (AbreExistencia(p, FormProceda->ZelvarRede,
                       QStringLiteral("select recno from estoque where Codigo=") + Aspas(Texto(l, u"codigo")) +
                           QStringLiteral(" and Empresa=") + Aspas(Texto(l, u"empresa"))) != Existencia::Sim)
        return;
    // The chooser answers through this shared field. Clearing it first keeps a price from an
    // earlier choice from being taken when the user picks none.
    FormProceda->PrecoEscolhido.clear();
    EscolherPreco(Texto(p, u"recno"), QString());
    const double preco = TextoParaFloat(FormProceda->PrecoEscolhido);
    // Only a price above zero replaces the line's price. The line is left in edit and is not saved
    // here.
    if (preco > 0) l.campo(u"PrecoVenda").defineReal(preco);
}

void TEstoqueSaida::BtKitClick() {
    CursorEspera cursor;
    Consulta& v = Dados->Venda;
    // Taken before the kit window opens, so that totals and repositioning refer to the document
    // the kit was opened for.
    const QString recno = Texto(v, u"recno");
    QVariant postado;
    abreTela(QStringLiteral("TKitTmpForm"), QStringLiteral("MontarKit"),
                    {Texto(v, u"empresa"), Texto(v, u"Numero"), QString(), Texto(v, u"maquina"), Texto(v, u"tipo")}, true,
                    &postado);
    // Totals are redone only when the window answers that it posted something; otherwise the
    // header and lines stay as they are. The total comes before the refresh so that the header is
    // read with its new values.
    if (postado.toBool() && !recno.isEmpty()) {
        // A failure was shown; the header is read again below as stored.
        static_cast<void>(Dados->TotalizaMovimento(recno));
        v.atualiza();
        v.localiza(QStringLiteral("recno"), recno);
        MontaDetalhe(tipo().OrdemDetalhe);
    }
    // Runs whether or not a kit was posted, and the pointer is tested because the filter panel may
    // not exist.
    if (PnFiltro) PnFiltro->hide();
}

void TEstoqueSaida::BtValidadeClick() {
    Consulta& l = *Dados->DetalheAtivo;
    QVariant resposta;
    abreTela(QStringLiteral("TGeralValidade"), QStringLiteral("ExecutarValidade"),
                    {Texto(l, u"Codigo"), Texto(Dados->Venda, u"empresa"), Texto(l, u"Lote"), CbTipo->currentText()}, true,
                    &resposta);
    // The answer "LT" puts the cursor on the lot column; other answers leave the column alone and
    // only return the focus to the lines.
    if (resposta.toString() == u"LT") DbgVendaDetalhe->selecionaColuna(QStringLiteral("lote"));
    DbgVendaDetalhe->setFocus();
}

void TEstoqueSaida::BtGradeClick() {
    Consulta& l = *Dados->DetalheAtivo;
    if (!l.ativo() || l.vazio()) {
        Mensagem(UsuarioLogado + QStringLiteral(" arquivo vazio !!!"), QStringLiteral("Atenção !!!"), QStringLiteral("ERRO"), 0,
                 CorAmarela, 0, 0, DbgVendaDetalhe);
        return;
    }
    // A pending line is only saved and the click ends there, so the window below opens just for a
    // line already stored.
    if (l.estado() != EstadoConsulta::Navegacao) {
        ExecutaSemAborto([&] { l.grava(); });
        return;
    }
    Consulta g(&FormProceda->ZelvarRede);
    // Only existence matters, hence the limit of one row. The search uses company, number and
    // code, not the line's recno, so lines of the same product in one document share the result.
    if (AbreExistencia(g, FormProceda->ZelvarRede,
                       QStringLiteral("select recno from grademovimento where empresa=") + Aspas(Texto(l, u"empresa")) +
                           QStringLiteral(" and numero=") + Aspas(Texto(l, u"numero")) + QStringLiteral(" and codigo=") +
                           Aspas(Texto(l, u"codigo")) + QStringLiteral(" limit 1")) != Existencia::Sim) {
        Mensagem(UsuarioLogado + QStringLiteral(" não existe movimentação de grade relacionado a esse registro !!!"),
                 QStringLiteral("Atenção !!!"), QStringLiteral("ERRO"), 0, CorAmarela, 0, 0, DbgVendaDetalhe);
        return;
    }
    // The distribution window takes the line as the line's save hands it over;
    // the mode says it was opened from the product table's button.
    QVariant resposta;
    abreTela(QStringLiteral("TGradeLancamento"), QStringLiteral("AbrirCamposGrade"),
                    {Texto(l, u"recno"), Texto(l, u"codigo"), Texto(l, u"empresa"), Texto(l, u"numero"), Texto(l, u"qtde"),
                     Texto(l, u"tipo"), QStringLiteral("estoque")},
                    true, &resposta);
}

// Lets the user pick a product from the list and copies it into the line being typed. The line is
// not saved here.
void TEstoqueSaida::VerProdutosClick() {
    Consulta& v = Dados->Venda;
    const QString texto = CbTipo->currentText();
    // These three types see the whole product list; for the others the filter leaves out products
    // of type Consumo.
    const bool todos = texto == u"Consumo" || texto == u"Pedido para Fornecedor" || texto == u"Compra";
    // The list window answers through this field. Cleared first, it stays empty when nothing is
    // picked, and the method then ends without touching the line.
    FormProceda->Produto.clear();
    abreTela(QStringLiteral("TListaProdutosCaixa"), QStringLiteral("Mostrar"),
                    {Texto(v, u"empresa"), NomeModulo, todos ? QString() : QStringLiteral("tipoproduto<>'Consumo'"),
                     QStringLiteral("N")},
                    true);
    const QString codigo = FormProceda->Produto.trimmed();
    if (codigo.isEmpty()) return;
    Consulta p(&FormProceda->ZelvarRede);
    // The code is looked up again with the document's company, since the same code may exist under
    // another company and the description must come from the right one.
    if (AbreExistencia(p, FormProceda->ZelvarRede,
                       QStringLiteral("select codigo,descricao,tipoproduto,iss from estoque where Codigo=") + Aspas(codigo) +
                           QStringLiteral(" and Empresa=") + Aspas(Texto(v, u"empresa"))) != Existencia::Sim) {
        Mensagem(UsuarioLogado + QStringLiteral(" produto [") + codigo + u' ' + Texto(v, u"empresa") +
                     QStringLiteral("] não encontrado !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha, 0, 0, DbgVendaDetalhe);
        return;
    }
    Consulta* l = Dados->DetalheAtivo;
    // A line that is only being browsed is not changed. One in edit is kept, and a new line is
    // appended for the product; one already being inserted is filled directly.
    if (l->estado() == EstadoConsulta::Navegacao) return;
    if (l->estado() == EstadoConsulta::Edicao) l->anexa();
    l->campo(u"Codigo").defineTexto(Texto(p, u"codigo"));
    l->campo(u"Descricao").defineTexto(Texto(p, u"descricao"));
    if (Texto(p, u"tipoproduto") == u"Serviço" && l->temCampo(u"Iss")) {
        // The product's rate has three cases: 5 is used as 5, a negative such as -1 means a rate
        // of 0, and 0 means none of its own, so the configured default is taken.
        const double iss = campos::N(p, u"iss");
        if (iss > 0) l->campo(u"Iss").defineReal(iss);
        else if (iss < 0) l->campo(u"Iss").defineReal(0.0);
        else l->campo(u"Iss").defineTexto(ConfigGlobal.IssPadrao);
    }
}

// Rewrites both margins in the product table for each line of the document. It returns false only
// when an update fails; a closed query counts as success.
bool TEstoqueSaida::AtualizaMargens() {
    Consulta& l = Dados->VendaDet;
    if (!l.ativo()) return true;
    bool ok = true;
    const int casas = FormProceda ? FormProceda->Decimais.toInt() : 2;
    // The loop moves the cursor of the real line query, so the line the user was on is not kept;
    // the query ends on its first row.
    for (l.primeiro(); !l.eof(); l.proximo()) {
        Consulta p(&FormProceda->ZelvarRede);
        if (AbreExistencia(p, FormProceda->ZelvarRede,
                           QStringLiteral("select recno,precocusto,precovenda,precorevenda from estoque where Codigo=") +
                               Aspas(Texto(l, u"codigo")) + QStringLiteral(" and Empresa=") + Aspas(Texto(l, u"empresa"))) !=
            Existencia::Sim)
            continue;
        const double custo = campos::N(p, u"precocusto");
        // The cost is the divisor below, so a product with zero or negative cost is skipped and
        // keeps its stored margins, as does one that is not found.
        if (custo <= 0) continue;
        // The margin is a percentage over cost: cost 80 and price 100 give 20 * 100 / 80 = 25. A
        // price below cost gives a negative margin, which is stored too.
        const double margem = TruncaCasas(casas, (campos::N(p, u"precovenda") - custo) * 100 / custo);
        const double margemRevenda = TruncaCasas(casas, (campos::N(p, u"precorevenda") - custo) * 100 / custo);
        if (!ExecutaSql(QStringLiteral("update estoque set margemlucro=") + FloatSql(margem) +
                        QStringLiteral(",margemlucrorevenda=") + FloatSql(margemRevenda) +
                        QStringLiteral(" where recno=") + Aspas(Texto(p, u"recno")))) {
            // The first failure ends the loop, so the products of the lines after it are not
            // updated in this run.
            ok = false;
            break;
        }
    }
    l.primeiro();
    return ok;
}
