#pragma once
// The movement list's filter panel turned into the two values the list query
// reads (plain conditions and a query over the lines), the start-date
// restriction of a user without the right to past movements, and what the
// grids paint for each movement and line.  Every typed text is matched
// literally: "%", "_" and quotes are escaped.
#include <QDate>
#include <QString>
#include <functional>

// The panel's fields as typed.
struct CamposFiltro {
    QString documento, maquina, recno, notaFiscal;
    QString inicio, fim, retornoInicio, retornoFim;  // "dd/mm/yyyy"
    QString cliFor, funcionario, empresa, placa;
    bool placaVisivel = false;
    QString observacao, operador, modelo, natureza;
    QString atividadePotencial, extra1, extra2, extra3, codigoProduto, fornecedor, descricaoProduto,
        descricaoDetalhada, codigoFabrica, serialCompra;
    QString dataDevolucaoConsignacao;  // "dd/mm/yyyy hh:mm:ss"
};

struct FiltroDaLista {
    QString movimento;  // conditions joined by " and "
    QString itens;      // a whole "select distinct" query, or empty
    // A date that does not read: the text after the user's name and the field.
    QString recusa, campoRecusado;
};

// <T> header table, <D> line table, <K> kind code; `tipoTexto` the kind's name.
FiltroDaLista MontaFiltroMovimento(const CamposFiltro& c, const QString& tabela, const QString& detalhe, const QString& codigo,
                            const QString& tipoTexto);

// The right that lets a user see the past movements of a kind; empty for the
// kinds without a restriction.
QString DireitoRetroativo(const QString& tipoTexto);
// The condition left when the filter is cancelled: "<T>.Data>='<today>'" for
// a user without the kind's right, else empty.
QString FiltroCancelado(const QString& tipoTexto, const QString& tabela, const std::function<bool(const QString&)>& temDireito,
                        const QDate& hoje);

// The start date the filter may ask for: without the kind's right to past
// movements (`livre` false) an empty start or one before today becomes today;
// a text that is not a date is kept, for the filter to refuse it.
QString InicioFiltroPermitido(const QString& inicio, bool livre, const QDate& hoje);
// The list's condition when a kind is chosen: "<T>.Data>='<today>'" without
// the right to past movements, else empty.
QString FiltroInicialMovimento(bool livre, const QString& tabela, const QDate& hoje);

// The picture in the invoice number cell of a movement with an electronic
// invoice.
enum class FiguraNota { Nenhuma, Autorizada, Pendente, Contingencia, Cancelada };
// From the fiscal record's status text (movements without "OS").
FiguraNota FiguraDoStatus(const QString& status);
// From a service order's invoice number and protocol.
FiguraNota FiguraDaOrdem(double nf, double protocolo);

// Colours of a cell: 0x00BBGGRR, -1 when the grid's own.
struct CoresCelulaMovimento {
    long long fundo = -1, texto = -1;
    bool negrito = false, italico = false, riscado = false;
};
// A header cell.
CoresCelulaMovimento CoresCabecalhoMovimento(const QString& tipoTexto, const QString& serie, bool selecionada, bool somenteLeitura,
                                    bool historico);
// A line cell.
struct LinhaPintada {
    QString tipo, converte, detalhada, lucroPresumido, qtde;
    double qtdCancelado = 0;
};
CoresCelulaMovimento CoresLinhaMovimento(const QString& tipoTexto, const LinhaPintada& l, bool selecionada, bool somenteLeitura,
                                bool historico);
