#pragma once
// The counter sale's world: the real program started on a folder of its own
// whose local server is the test server (start-up, main window, data module),
// and on its database, written through the program's own routines where they
// exist: the cashier "CAIXA1" with the sales and NFC-e rights, the customer
// "CLIENTE TESTE", the products A (10 in stock, 10,00) and B (100 in stock, a
// box CX of 12 at 5,00), the payment form "DINHEIRO" with its account and
// result centre, the start-up's company as a store of Bahia with its NFC-e CSC, the fiscal
// settings pointing every service at the tax-authority stand-in, and the
// built-in PDF printer as the NFC-e printer.
#include "support/ApresentadorPorTexto.h"
#include "support/AutoridadeFiscalTeste.h"
#include "support/PastaTeste.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

class tMenuPrincipal;
class TEstoqueSaida;
class Consulta;

class AmbienteVendaBalcao : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Signs "CAIXA1" in through the login frame.
    void entra();
    // The store's register, written before the cashier signs in as its users
    // would (SetUp runs it).
    void preparaLoja();
    // True for a store as a new installation leaves it: the tax codes, the
    // cities and countries the program ships, no regime code typed in the
    // fiscal settings (else those rows and the code are written by hand).
    virtual bool lojaComoInstalada() const { return false; }
    // Picks "Estoque" on the module list and clicks its "Movimento": the
    // sales screen that opened.
    TEstoqueSaida* abreMovimento();
    // A new sale on the open sales screen for "CLIENTE TESTE", of nature
    // 5102, its header written on entering the item grid; false when it was not.
    bool novoCabecalho(TEstoqueSaida* tela);
    // "Forma de Pagamento": F2 cash, F7; `antesDeF8` may change the rows;
    // then F8.  False when the dialog stayed open (it is closed then).
    bool paga(TEstoqueSaida* tela, const std::function<void(QWidget*)>& antesDeF8 = {});

    // A statement on the program's shared database, outside the code under test.
    void sql(const QString& s);
    QString valor(const QString& s);
    QStringList linhas(const QString& s);
    // Rows of each table the sale may write, by table.
    QHash<QString, int> contagens();
    // This month's activity-log operations and details.
    QStringList log(const QString& coluna = QStringLiteral("operacao"));
    double saldo(const QString& codigo);
    QString yy() const;

    // The last message shown, for the failure notes.
    QString ultimaMensagem() const { return respostas.pedidos.isEmpty() ? QString() : respostas.pedidos.last().texto; }
    QString mensagens() const;
    // Runs an action as a screen does: a refusal ends it silently (false).
    static bool tenta(const std::function<void()>& f);
    // The focus comes into a grid (the item grid posts the pending header,
    // once the focus event is over).
    static void entraNaGrade(QWidget* grade);
    // A new line typed on the item grid's dataset: the code (in the code
    // column, or the barcode column "codigofornecedor"), then the quantity,
    // then saved; false when a rule refused it.
    bool linha(Consulta& itens, const QString& codigo, const QString& qtde, const QString& coluna = QStringLiteral("Codigo"));
    static void tecla(QWidget* w, int tecla);
    // Every service address of the fiscal settings at the stand-in.
    void apontaServicos();
    // Prints the next previews (up to `maximo`) on the built-in PDF printer,
    // counting them; the files go to `pdfs`.
    void imprimePrevias(int* contador, int maximo);
    QStringList pdfs;
    // Runs `acao` once on the next modal window, from inside its own loop.
    static void QuandoModal(std::function<void(QWidget*)> acao, const char* classe = nullptr);

    void responde(const QString& trecho, const QString& resposta) { respostas.roteiro << qMakePair(trecho, resposta); }

    std::unique_ptr<PastaTeste> pasta;
    std::unique_ptr<AutoridadeFiscalTeste> sefaz;
    ApresentadorPorTexto respostas;
    QString empresa;  // the store: the company the start-up made
    QString codigoA, codigoB, codigoCaixaB;
    QStringList bancos;  // dropped at the end

    static const QStringList TabelasDaVenda;
};

// The program's own print of the last PDF the built-in printer wrote.
QString TextoPdf(const QString& arquivo);
