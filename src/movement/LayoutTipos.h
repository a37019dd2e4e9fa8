#pragma once
// What the sales screen shows for each kind: the common state every kind
// starts from, then the kind's own changes to the toolbar, the panels, the
// header grid's columns and the item grid's columns; and the line-deletion
// rights checked when the item grid is entered.  Plain data: the screen
// applies it to its widgets.
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

struct ColunaLayout {
    bool visivel = false;
    QString rotulo;         // empty: the field's own name
    bool travada = false;   // entry refused with the grey-cell message, painted grey
    bool maiusculas = false;
    int largura = 0;        // characters; 0: as designed
    int posicao = -1;       // index in the grid; -1: as designed
    QString mascara, formato;
};

struct LayoutTela {
    QSet<QString> botoesVisiveis;    // buttons and panels shown (every other one hidden)
    QSet<QString> botoesDesabilitados;
    QMap<QString, QString> rotulos;  // captions of labels (LbFrete, LbIcmsFrete, LbSerieCp ...)
    // Columns by lower-case field name, in the grid's order.
    QStringList ordemCabecalho, ordemLinhas;
    QMap<QString, ColunaLayout> cabecalho, linhas;
    bool freteNoCabecalho = true;    // DbFrete bound to the header (else to the freight dataset)
    bool icmsFreteSomenteLeitura = false;
    bool recriaDetx = false;         // the consignment relation's scratch table is made again

    bool mostra(const QString& botao) const { return botoesVisiveis.contains(botao); }
    bool habilitado(const QString& botao) const { return !botoesDesabilitados.contains(botao); }
    // Shown columns, in order.
    QStringList colunasCabecalho() const;
    QStringList colunasLinhas() const;
};

// The options and rights the layout depends on; read once per kind change.
struct OpcoesLayout {
    bool UsoNaturezaProduto = false, EstoqueIcmsSubstituicao = false, visiveldestinatario = false,
         movimentoexigirlote = false, Petitemfornecedor = false, estoquereducaoicmssubstituicao = false,
         movimentovendavalorfretenoproduto = false, movimentoordemservicokm = false,
         movimentoorcamentokm = false, movimentoordemservicoipi = false;
    bool loteExiste = false;  // the lot table has a row
    // Line columns the shop turns on: extra1 to extra3 with the names it
    // gave them, the customer's order number and item, and the related
    // sale units' quantity (while any product has related units).
    bool extra[3] = {false, false, false};
    QString nomeExtra[3];
    bool pedidoCompra = false, unidadesRelacionadas = false;
    QString modulo, edicao;   // TVariaveis.NomeModulo and SistemaAtivo
    QString moeda = QStringLiteral("R$");
};
// Reads them from the option rows, the lot table and the global state.
OpcoesLayout LeOpcoesLayout();

// The layout of a kind (box text); an unknown text gets the common state.
LayoutTela LayoutDoTipo(const QString& tipo, const OpcoesLayout& opcoes);

// Entering the item grid: whether the delete button deletes lines, and the
// value PodeExcluirItem takes.  `excluirHabilitado` is the state the kind's
// delete right left the button in.
struct ExclusaoItem {
    bool habilitado = false;
    bool podeExcluirItem = false;
};
ExclusaoItem RegraExclusaoItem(const QString& tipo, bool excluirHabilitado);
// The kind's own line-deletion key (empty for the kinds without one).
QString ChaveExclusaoItem(const QString& tipo);
