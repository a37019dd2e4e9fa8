#pragma once
// Archiving: finished rows of the busy tables of the shared database move
// into their history twins ("Enviar para Histórico") and back ("Trazer do
// Histórico"), family by family.
//
// A move reads the matching recnos in order and, for each batch of up to
// 1,000 rows, copies them into the other table and deletes them from this
// one in one transaction on the shared connection (both statements stay
// journalled).  A batch that cannot be copied (a recno already in the
// target) rolls back whole, so that a row is always in exactly one of the
// two tables; the run stops there and names the table.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

enum class DirecaoArquivo { Arquivar, Ativar };

// What the user chose.
struct FiltroArquivo {
    DirecaoArquivo direcao = DirecaoArquivo::Arquivar;
    QDate inicio, fim;
    QString empresa;  // blank: every company
    // Financeiro
    bool contasPagas = false, contasRecebidas = false, comissoesPagas = false, apenasConciliado = false;
    // Caixa
    bool movimentoCaixa = false;
    // Estoque: the items of the tab by their captions; "Todos os tipos".
    QStringList tiposMovimento;
    bool todosMovimentos = false;
    // Dental
    bool agendaConcluida = false, tratamentos = false, odontograma = false, laudo = false;
};

struct ResultadoArquivo {
    bool ok = true;
    QString mensagem;  // why it stopped (the table named), or the success text
    QString tabela;    // the table whose batch failed
    qint64 movidas = 0;
    bool movimentoEstoque = false;  // stock movements moved: the recount follows
    bool fechaForm = true;          // the appointments-only dental run keeps the form open
};

// Moves the rows of `origem` matching the condition into `destino`.
// `andamento` (may be empty) is called after each batch.
ResultadoArquivo MoveLinhas(const QString& origem, const QString& destino, const QString& condicao,
                            const std::function<void()>& andamento = {});

// The condition pieces.
QString CondicaoEmpresa(const QString& empresa);
QString CondicaoFinanceiro(const FiltroArquivo& f);  // empty: no type marked
QString CondicaoEstoque(const FiltroArquivo& f, bool* ordensServico, bool* movimentos);

// The runs of the five tabs.  A run that stops on a missing choice answers
// ok=false with the Part's message and moves nothing.
ResultadoArquivo ArquivaFinanceiro(const FiltroArquivo& f);
ResultadoArquivo ArquivaCaixa(const FiltroArquivo& f);
ResultadoArquivo ArquivaEstoque(const FiltroArquivo& f);
ResultadoArquivo ArquivaProducao(const FiltroArquivo& f);
ResultadoArquivo ArquivaDental(const FiltroArquivo& f);

// Each step of a run announces itself here ("Enviando Lançamento de Contas
// para Histórico - 1/2 ( Não Interrompa !!! )"), and after every batch with
// an empty text: the screen shows the banner and keeps the window alive.
// Unset: nothing is shown.
inline std::function<void(const QString& passo)> PassoArquivamentoGancho;

// The movement kinds of the "Estoque" tab, in the order of their conditions.
const QStringList& TiposMovimentoArquivo();
