#pragma once
// The rules of the sales screen's document commands: what include, delete,
// history and exit decide before the data module's own rules run.  The
// texts are the messages without the user's name in front.
#include <QString>

// Include: a header or line is appended only through the include command;
// an insert by any other road (the grid's last row, a key) is dropped unless
// the dataset is empty and the include button is enabled and shown.
bool InsercaoPermitida(bool vazio, bool incluirHabilitado, bool incluirVisivel);

// Whether an electronic invoice was issued under the header's invoice
// number (the fiscal record keeps it zero-padded).
bool TemNotaEletronica(const QString& nf);

enum class PassoExclusao {
    Recusa,           // message, focus on the grid, nothing deleted
    Nada,             // the delete button is disabled
    PerguntaVinculo,  // "SIM" deletes the header and its linked movement
    Pergunta,         // "SIM" deletes
    Exclui,           // deleted at once
    Vazio,            // nothing to delete (message)
};
struct DadosExclusao {
    bool linhas = false;             // the delete button acts on lines
    bool temReceber = false;         // the movement has financial rows
    bool excluirHabilitado = true;
    bool notaEletronica = false;     // TemNotaEletronica of the header's nf
    bool gradeVazia = false;         // the grid the command acts on
    bool confirma = false;           // option "confirmaexclusao"
    QString numero, placa, descricao;
};
struct PlanoExclusao {
    PassoExclusao passo = PassoExclusao::Nada;
    QString mensagem;
    bool focoItens = false;          // the refusal's focus: item grid, else header grid
};
PlanoExclusao PlanejaExclusao(const DadosExclusao& d);

// History: refused for quotations and pre-orders (empty: allowed).
QString RecusaHistorico(const QString& tipo);

// Exit questions.
QString PerguntaSaida(const QString& usuario);
QString PerguntaSaidaEsc();
