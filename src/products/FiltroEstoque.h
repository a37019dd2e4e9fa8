#pragma once
// The product register's list filter: the condition built from the filter
// panel's boxes, its readable description, the cross and reference lists,
// and the one object that holds the current condition.
//
// The condition is read by the register's list, its title click and print,
// the data module's code suggestion and the screens that open the register
// filtered; all of them share one CondicaoFiltro object and change it only
// through it.
#include <QString>
#include <QStringList>

class CondicaoFiltro {
public:
    // " where " + the conditions, or empty when no filter is active.
    const QString& texto() const { return texto_; }
    // The conditions without the leading " where ".
    const QString& condicoes() const { return condicoes_; }
    const QString& titulo() const { return titulo_; }
    bool ativa() const { return !texto_.isEmpty(); }
    // Empty conditions leave the filter inactive.
    void define(const QString& condicoes, const QString& titulo);
    void limpa() { define(QString(), QString()); }

private:
    QString texto_, condicoes_, titulo_;
};

// The filter panel's boxes, as typed.
struct CaixasFiltroEstoque {
    QString codigo, codigoFabrica, descricao, grupo, subGrupo, local, extra1, extra2, extra3;
    QString fornecedor;          // the supplier box
    QStringList fornecedores;    // the supplier list ("Enter adiciona")
    QStringList empresasMarcadas;
    int totalEmpresas = 0;       // entries of the company list
    bool empresasVisiveis = true;
    QString tipoProduto, registro, pesavel;
    QString ativo = QStringLiteral("S");  // "S", "N" or "Ambos"
    QString menorVenda, maiorVenda, menorCompra, maiorCompra;  // typed numbers ("12,50")
    QString inicioAtualizado, fimAtualizado, inicioCompra, fimCompra;
    bool promocao = false;
    QString referencia;
    // "Todos os Tipos", "Saldo Positivo", "Saldo Negativo", "Saldo Zerado",
    // "Diferente de Zero", "Abaixo do Mínimo", "Saldo = Mínimo", "Código Fab cruzado"
    QString situacaoSaldo = QStringLiteral("Todos os Tipos");
    QString metodo = QStringLiteral("Começando com");
    QString nomeExtra1, nomeExtra2, nomeExtra3;  // the configured captions
};

// The register's match methods (capitalised): operator, before, after.
struct MetodoFiltro {
    QString operador, antes, depois;
};
MetodoFiltro MetodoFiltroEstoque(const QString& metodo);

struct ResultadoFiltroEstoque {
    QString condicoes;  // joined with " and ", without " where "
    QString titulo;
};
// Builds the condition and its description from the boxes, in the order
// the register has always built them.  The price bounds were checked by the
// screen (ValidaValorPadrao) before.
ResultadoFiltroEstoque MontaFiltroEstoque(const CaixasFiltroEstoque& c);

// The balance suffix of the two special lists.
QString SufixoSaldoFiltro(const QString& situacao);
// Products whose manufacturer code is also the barcode of a related unit.
QString SqlCruzadoFiltro(const QString& campos, const QString& situacao, const QString& ordem);
// Products carrying an alternate reference.
QString SqlReferenciaFiltro(const QString& campos, const QString& referencia, const QString& situacao, const QString& ordem);
// The register's list statement.
QString SqlListaEstoque(const QString& campos, const CondicaoFiltro& filtro, const QString& ordem);

inline const QString TituloCadastroEstoque = QStringLiteral("Cadastro de Estoque (Produtos, Serviços e Matéria Prima) -  ");
// "... -  5000 Registro(s) Mostrado últimos 100 - Use Filtro"
QString TituloUltimos100(int total);
// "... -  12 Itens"
QString TituloItens(int linhas);
