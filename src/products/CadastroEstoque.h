#pragma once
// Rules of the product register screen that do not need a window: which tabs
// the options show, and which columns a user without the alter right may
// still type.
#include <QString>
#include <QStringList>

// The page options: the caption of each optional page and the option that shows it.
struct PaginaOpcional {
    QString pagina, opcao;
};
const QList<PaginaOpcional>& PaginasOpcionais();

// For a user without the alter right: what guards a column's typing.
enum class GuardaCampo {
    Negada,   // refused (AlteracaoValidateNegada)
    Propria,  // the price's own rule stays
    Livre,    // no validator at all
};
GuardaCampo GuardaSemAlterar(const QString& coluna, bool direitoMinimo);

// An option of `cfblob` whose catalogue default is on: on unless its row says otherwise.
bool OpcaoLigadaPorPadrao(const QString& nome);
