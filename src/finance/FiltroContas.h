#pragma once
// The filter of the entries list: what the filter panel holds, turned into the
// condition, the joins and the description the list and the listings use.
// Every typed text reaches the statement through the quoting routine.

#include <QString>
#include <QStringList>

struct ControlesFiltro {
    QString principal, secundario, cliente, conta, historico, documento, cheque, atividade, vendedorVenda,
        vendedorCliente, registro, indicacao, operador, notaFiscal, docAuxiliar, lote, operadorVenda;
    bool atividadeVisivel = false;
    bool razaoSocial = false;      // CkRazao
    bool chequeBranco = false;     // CkChequeBranco
    // Dates as typed ("dd/mm/yyyy"; the update period "dd/mm/yyyy hh:mm"); a
    // text whose first character is a blank counts as empty.
    QString inicioAtualizado, fimAtualizado, inicioPrevisto, fimPrevisto, inicioRealizado, fimRealizado,
        inicioEmissao, fimEmissao;
    QString menorValor, maiorValor;  // FtMenorValor (lower), FtMaiorValor (upper)
    QStringList tiposEspeciais;      // checked items of CbTipoEspecial
    QStringList empresas;            // checked companies
    QStringList formas;              // checked payment forms
};

struct ResultadoFiltro {
    bool valido = true;
    QString erro;          // message (behind the nickname) when not valid
    QString controleErro;  // the control to focus
    QString condicao;      // CondicaoFiltro: empty or " and ..."
    QString juncao;        // JuncaoFiltro
    QString texto;         // TextoFiltro
    QString nomeRazao;     // the first legal name of the "Cliente Razão Social" search
};

struct ContextoFiltro {
    QString tipoAtual;
    bool historico = false;       // the list reads hstconta
    bool prefixoHistorico = false;  // OrdemAtual holds "hstconta"
    QString documentoAtual;       // the current entry's Documento (sale-operator table)
    int empresasVisiveis = 0, empresasGrupo = 0;
    QString moeda = QStringLiteral("R$");
};

// The three texts of a filter run.  Reads `cliente` for the legal-name search.
ResultadoFiltro MontaFiltro(const ControlesFiltro& c, const ContextoFiltro& ctx);

// The type normalisation run when the entries screen closes after a save.
// False when a step failed (logged; the user is told to look at the log).
[[nodiscard]] bool Translacao(const QString& tipoAtual);
