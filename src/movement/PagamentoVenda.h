#pragma once
// The rules of the payment dialog: opening in receivable or payable mode, the
// four ways of preparing instalments (cash, plan, card, customer account) as
// rows of the workstation's scratch table `pagartmp`, the rules of those rows,
// the document discount with its one maximum, and the posting of the rows to
// `recpag` and `caixa`.
//
// The dialog (movement/telas/PagamentoVenda.h) is a thin window over this
// class: it copies its edits into `campos`, calls the operations and shows
// what they leave.  A refusal is a message naming a control; the operation
// then ends with the silent abort, and the control named is left in
// `ultimoFoco` (the dialog focuses it through `controle`).

#include "core/Dinheiro.h"
#include "platform/db/Consulta.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class QWidget;

// What the caller hands to the dialog, in the order of its entry routine.
struct ArgumentosPagamento {
    QString empresa, numero;
    QString principal, secundario, conta, forma;  // defaults of the document kind
    QString abas;                                  // "Vista-Pre-Cartao-Conta"; empty: all
    QString parceiro, vendedor;
    QDate emissao;
    double descontoLinhas = 0;
    QString maquina;
    // What the caller sets on the dialog before the call: the text that reads
    // the header row, and the F8 caption (it tells receivables from payables).
    QString sqlCabecalho;
    QString rotuloF8;

    // As the form registry carries them: the twelve arguments (date
    // "dd/mm/yyyy", discount "8,00"), then the header SQL and the F8 caption.
    QStringList comoLista() const;
    static ArgumentosPagamento deLista(const QStringList& lista);
};

// The edits of the dialog, as typed.
struct CamposPagamento {
    QString DataEmissao, CbPrincipal, CbSecundario, CbConta, DescontoPercentual, EdMelhorDia;
    // F2
    QString CbForma, ChequeBanco;
    // F3
    QString DataEntrada, Entrada, CbFormaEntrada, DataContagem, EdFrequencia, EdQtdeParcelas;
    bool IncrementarMes = false;
    std::array<QString, 7> P;
    QString juros, CbFormaParcela;
    // F4
    QString NomeCartaoPre, NumeroCartaoPre, DataContagemCartao;
    std::array<QString, 6> CartaoP;
    QString DataEntradaCartao, ValorEntradaCartao, CartaoPreEntrada;
    // F5
    QString CCFantasia, CCSaldo = QStringLiteral("0"), CCCredito, CCDia, CbFormaCc;
};

enum class AbaPagamento { Vista, PreDatado, Cartao, ContaCliente };

// Colours the account balance takes (0xRRGGBB).
inline constexpr int CorSaldoLimite = 0xFF0000;  // red: above the limit
inline constexpr int CorSaldoLivre = 0x00FF00;   // lime

// Called after each work row is written to the ledger, inside the posting's
// transaction (the number of rows written so far).  Tests stop the process
// there; unset, nothing happens.
inline std::function<void(int linhas)> LancamentoGravadoGancho;

class PagamentoVenda {
public:
    PagamentoVenda();
    ~PagamentoVenda();
    PagamentoVenda(const PagamentoVenda&) = delete;
    PagamentoVenda& operator=(const PagamentoVenda&) = delete;

    // Opens the header, decides the mode, fills the edits and empties the
    // work table.
    void PagamentoMostrar(const ArgumentosPagamento& argumentos);

    // --- state the dialog shows ---------------------------------------------
    CamposPagamento campos;
    bool modoReceber() const { return receber_; }
    const QString& caption() const { return caption_; }
    bool abaVisivel(AbaPagamento aba) const { return visiveis_[int(aba)]; }
    AbaPagamento aba() const { return aba_; }
    bool melhorDiaVisivel() const { return melhorDiaVisivel_; }
    bool numeroDocumentoSomenteLeitura() const { return numeroSomenteLeitura_; }
    const QString& historicoCliente() const { return historicoCliente_; }
    const QString& status() const { return status_; }
    // Whether the window was opened on a document: without one the payments
    // have no work table to go into.
    bool documentoAberto() const { return PagarTmp.ativo(); }
    // Refuses, saying so, when no document is open.
    void exigeDocumento();
    // " Total:" of the work rows (2 decimals).
    QString totalTexto() const;
    int corSaldo() const { return corSaldo_; }
    Dinheiro bruto() const { return bruto_; }
    const ArgumentosPagamento& argumentos() const { return args_; }
    // The control of the last refusal (its name: "CbForma", "DbgPagar" ...).
    const QString& ultimoFoco() const { return ultimoFoco_; }
    // The dialog's controls by name, for the focus after a message.
    std::function<QWidget*(const QString& nome)> controle;
    // The organizer fixes the first-payment date (its edit disabled).
    bool dataEntradaHabilitada = true;

    Consulta Os, Forma, PagarTmp;

    // --- tabs and keys -------------------------------------------------------------
    // A tab picked by the user (click): empties the work table, and on F5
    // computes the account balance.  `porTecla`: F2 to F5, which only empty
    // the table and switch.
    void MudaAba(AbaPagamento aba, bool porTecla = false);
    // F7: checks the defaults and prepares the rows of the active tab.
    void SigaPagamentoClick();
    void PagamentoAVista();
    // False when the interest could not be written on a row (shown).
    [[nodiscard]] bool PagamentoPreDatado();
    void PagamentoCartaoPre();
    void PagamentoContaCliente();
    // The account balance of F5 (CCSaldo and its colour).
    void SaldoContaCliente();

    // --- work rows -----------------------------------------------------------------
    // Ins: a new row numbered after the current one.
    void IncluirClick();
    void ExcluirPagarClick();
    void GravarPagarClick();
    // F3 on a grid column: its search window fills the current row.  False
    // for a column without one.
    bool PesquisaColunaLinha(const QString& campo);
    // The drop-down choices of a grid column: "conciliado" takes "SIM" or
    // "NÃO", "formapagamento" the registered payment forms; empty for the
    // columns typed freely or filled by their search window.
    QStringList ListaColuna(const QString& campo) const;

    // --- the defaults' drop-downs ------------------------------------------------------
    // The result centres of the mode (receivables leave out the expense ones,
    // payables the revenue ones).
    QStringList ListaPrincipal() const;
    // The chart-of-accounts entries under a result centre: the pairs of
    // `prisec` for it when it has any, else every entry of the mode.
    QStringList ListaSecundario(const QString& principal) const;
    // The current accounts open to sales.
    static QStringList ListaConta();
    // "Siga" of "Pagamento com Desconto": the current row paid less the percentage.
    void PagamentoDescontoSigaClick(const QString& percentual);

    // --- discount ------------------------------------------------------------------
    // The text typed into "Desconto em R$".
    void OSDescontoTotalSetText(const QString& texto);
    // Leaving "Desconto em R$" and "Desconto em %".
    void SaiDescontoValor();
    void SaiDescontoPercentual();
    // The largest discount in percent without a release.
    double DescontoMaximo() const;

    // --- posting ---------------------------------------------------------------------
    // F8.  True when every row was written (the dialog then closes); false
    // after a message, with nothing written and the work rows as they were.
    bool EnviarParaContasClick();

private:
    struct Linha {
        QString cliente;
        QDate vencimento;
        Dinheiro previsto;
        std::optional<QDate> pagamento;  // paid rows: valorreal = previsto
        QString forma, documento, conta, numeroDocumento, historico;
    };
    void adiciona(const Linha& linha);
    void antesGravar(Consulta& q);
    void depoisGravar(Consulta& q);
    void novoRegistro(Consulta& q);
    [[noreturn]] void recusa(const QString& texto, const QString& foco,
                             const QString& titulo = QStringLiteral("Atenção"), const QString& tipo = QStringLiteral("OK"));
    bool pergunta(const QString& texto);
    void validaData(const QString& texto, const QString& rotulo, const QString& foco);
    // False when the rows could not be emptied (told by LimpaTabelaTmp).
    [[nodiscard]] bool esvaziaTrabalho();
    QString numero() const;
    QString nf() const;
    Dinheiro total() const;
    void aplicaDesconto(Dinheiro novo);
    void gravaCabecalho(Dinheiro desconto, Dinheiro totalNovo);
    bool exigeMaximo(Dinheiro desconto);
    void focoAba();
    bool formaDe(const QString& descricao, double* administracao, int* dias = nullptr);
    bool organizador() const;
    QString condicaoTipox() const;

    ArgumentosPagamento args_;
    bool receber_ = false, melhorDiaVisivel_ = true, numeroSomenteLeitura_ = false;
    std::array<bool, 4> visiveis_{true, true, true, true};
    AbaPagamento aba_ = AbaPagamento::Vista;
    QString caption_, historicoCliente_, status_, ultimoFoco_, documentoLembrado_;
    Dinheiro bruto_;
    int corSaldo_ = CorSaldoLivre;
    QString recnoContaCliente_;
    // The header's kind and date as the window opened on it.
    QString tipoCabecalho_;
    QDate dataCabecalho_;
    // The marks of the temporary link when the held work rows were last
    // those of the table: read from it, or written to it by the dataset
    // itself with nothing else written between.
    struct MarcaTrabalho {
        unsigned long long escritas = 0, mudancas = 0;
        bool valida = false;
    };
    MarcaTrabalho marcaTrabalho_;
    bool emDiaAntesGravar_ = false;
    void marcaTrabalho();
    bool trabalhoEmDia() const;
    bool linhasComoGravadas();
    // What the opening read with the partner, for this window only: whether
    // the customer is registered, and whether the default account (the text
    // in contaPerguntada_) is open to sales.
    bool parceiroCadastrado_ = false;
    // Whether that read answered at all: without it the customer's limit is
    // unknown, and the posting reads it itself.
    bool parceiroLido_ = false;
    QString contaPerguntada_;
    bool contaAberta_ = false;
};
