/*
 * Lays out the printed purchase history of one customer, entirely inside the constructor of
 * TRelVidaCliente: once it returns, relatorio is filled. It reads this machine's sangria table
 * through FormProceda->Tmp and, for each document there, adds a heading line, a table of items
 * from moviment and a table of instalments from recetmp. The three tables are read here and not
 * filled, so the rows have to be in place before the object is built. The closing totals by kind
 * come ready in resumo and are printed as given.
 */
#include "customers/telas/RelVida.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "platform/db/Consulta.h"

namespace {

// Goes through Dinheiro, so the rounding is that of money and not of a raw double, with two
// decimals.
QString Valor(double v) { return Dinheiro::deDouble(v).texto(2); }

// A field that is not valid gives an empty text, which leaves the date blank on paper.
QString Data(const Campo& c) { return c.valido() ? DataParaTexto(c.comoData()) : QString(); }

}  // namespace

TRelVidaCliente::TRelVidaCliente(const Vida::ResumoHistorico& resumo, const QString& subtitulo)
    : relatorio(QStringLiteral("Histórico de Compras do Cliente")) {
    Relatorio& r = relatorio;
    r.adicionaTitulo(QStringLiteral("Histórico de Compras do Cliente"));
    // The company name needs FormProceda, as do the documents further down; the title and the
    // subtitle are printed without it.
    if (FormProceda) r.adicionaLinha(FormProceda->NomeEmpresa, Relatorio::Alinhamento::Centro, true);
    r.adicionaLinha(subtitulo, Relatorio::Alinhamento::Centro, false, 9);
    r.centralizaTitulos();
    // Without FormProceda there is no connection to read from: the report ends with its titles,
    // and the summary by kind is left out too.
    if (!FormProceda) return;
    Conexao& tmp = FormProceda->Tmp;
    Consulta documentos(&tmp);
    // Insertion order: dental records, then the archives, then the current documents.
    documentos.setSql(QStringLiteral("select * from sangria") + NumeroMaquina + QStringLiteral(" order by recno"));
    // A statement that fails to open skips the documents, but the summary at the end is still
    // printed.
    if (documentos.abre()) {
        for (documentos.primeiro(); !documentos.eof(); documentos.proximo()) {
            // The document number ties the three tables together: moviment carries it in Documento
            // and recetmp in CustoPrincipal.
            const QString numero = documentos.campo(u"documento").comoTexto();
            r.adicionaEspaco(3);
            r.adicionaLinha(QStringLiteral("Doc: ") + numero + QStringLiteral("   Data: ") + Data(documentos.campo(u"data")) +
                                QStringLiteral("   Desc: ") + Valor(documentos.campo(u"descontos").comoReal()) +
                                QStringLiteral("   Acrés: ") + Valor(documentos.campo(u"acrescimo").comoReal()) +
                                QStringLiteral("   Total: ") + Valor(documentos.campo(u"total").comoReal()) +
                                QStringLiteral("   Vend/Func: ") + documentos.campo(u"vendedor").comoTexto(),
                            Relatorio::Alinhamento::Esquerda, true);
            Consulta itens(&tmp);
            itens.setSql(QStringLiteral("select * from moviment Where Documento=") + Aspas(numero));
            // The rows are gathered first so that a document without items, or whose items could
            // not be read, gets no table at all instead of a bare header.
            QVector<QStringList> linhas;
            if (itens.abre())
                for (itens.primeiro(); !itens.eof(); itens.proximo())
                    linhas << QStringList{itens.campo(u"codigo").comoTexto(), itens.campo(u"descricao").comoTexto(),
                                          Dinheiro::deDouble(itens.campo(u"qtdeentrada").comoReal()).texto(2),
                                          Valor(itens.campo(u"valorentrada").comoReal()),
                                          Valor(itens.campo(u"valorsaida").comoReal()),
                                          Valor(itens.campo(u"desconto").comoReal()),
                                          Valor(itens.campo(u"acrescimo").comoReal())};
            if (!linhas.isEmpty())
                r.adicionaTabela({{QStringLiteral("Código"), 20},
                                  {QStringLiteral("Descrição do Produto"), 60},
                                  {QStringLiteral("Qtde"), 15, Relatorio::Alinhamento::Direita},
                                  {QStringLiteral("Preço Unitário"), 22, Relatorio::Alinhamento::Direita},
                                  {QStringLiteral("Total"), 22, Relatorio::Alinhamento::Direita},
                                  {QStringLiteral("Descontos R$"), 22, Relatorio::Alinhamento::Direita},
                                  {QStringLiteral("Acréscimos R$"), 22, Relatorio::Alinhamento::Direita}},
                                 linhas);
            Consulta parcelas(&tmp);
            parcelas.setSql(QStringLiteral("select * from recetmp where CustoPrincipal=") + Aspas(numero));
            // An instalment with a null valorreal is shown with a blank Valor Pago, which sets it
            // apart from one recorded with a paid value of zero.
            QVector<QStringList> pagamentos;
            if (parcelas.abre())
                for (parcelas.primeiro(); !parcelas.eof(); parcelas.proximo())
                    pagamentos << QStringList{parcelas.campo(u"formapagamento").comoTexto(),
                                              parcelas.campo(u"clienteconta").comoTexto(), Data(parcelas.campo(u"data")),
                                              Valor(parcelas.campo(u"valorprevisto").comoReal()),
                                              Data(parcelas.campo(u"datapagamento")),
                                              parcelas.campo(u"valorreal").isNull()
                                                  ? QString()
                                                  : Valor(parcelas.campo(u"valorreal").comoReal())};
            if (!pagamentos.isEmpty()) {
                r.adicionaTabela({{QStringLiteral("Forma de Pagamento"), 40},
                                  {QStringLiteral("Conta Corrente"), 30},
                                  {QStringLiteral("Data Vencimento"), 25},
                                  {QStringLiteral("Valor Previsto"), 25, Relatorio::Alinhamento::Direita},
                                  {QStringLiteral("Data Pagamento"), 25},
                                  {QStringLiteral("Valor Pago"), 25, Relatorio::Alinhamento::Direita}},
                                 pagamentos);
                // Both totals are read from the document's own row in sangria, not added up from
                // the instalments above; the expected one comes first, then the paid one. They are
                // printed only under a table of instalments.
                r.adicionaLinha(QStringLiteral("Total: ") +
                                    Valor(documentos.campo(u"TotalPagamentosPrevisto").comoReal()) + QStringLiteral("   ") +
                                    Valor(documentos.campo(u"TotalPagamentosRealizado").comoReal()),
                                Relatorio::Alinhamento::Direita);
            }
        }
    }
    // The summary follows the last document, and it is printed even when the list of documents was
    // empty.
    r.adicionaEspaco(5);
    r.adicionaLinha(QStringLiteral("Vendas: ") + resumo.vendas.texto(2) + QStringLiteral("   Ordem de Serviço: ") +
                        resumo.ordensServico.texto(2) + QStringLiteral("   Pedidos: ") + resumo.pedidos.texto(2),
                    Relatorio::Alinhamento::Esquerda, true);
    r.adicionaLinha(QStringLiteral("Tratamento: ") + resumo.tratamento.texto(2) + QStringLiteral("   Orçamento: ") +
                        resumo.orcamento.texto(2) + QStringLiteral("   Devolução: ") + resumo.devolucao.texto(2),
                    Relatorio::Alinhamento::Esquerda, true);
}
