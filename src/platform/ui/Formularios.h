#pragma once
// Helpers every form uses to prepare itself, colour its controls, move the
// focus and find the other open forms (so that a second click on a menu
// button raises the window already open instead of making another).

#include <QString>

class QDialog;
class QTableView;
class QWidget;

// How a form is scaled on a screen of this size: by 100/divisor, or not at all;
// a 640-pixel-wide screen only gets a smaller font.
struct EscalaTela {
    bool escala = false;
    int divisor = 100;
    bool fontePequena = false;
};
EscalaTela EscalaDaTela(int largura, int altura);

// Brazilian separators on the form, then scaled to the screen.
void AjustaForm(QWidget* form);
// Scales a form and its contents by multiplicador/divisor (sizes, positions of
// free-standing children, fonts).
void EscalaForm(QWidget* form, int multiplicador, int divisor);

// modo "1": the control gains the focus; anything else: it loses it.
void CorEntradaSaida(const QString& modo, QWidget* controle, long long corEditavelEntrada,
                     long long corEditavelSaida, long long corSomenteLeituraEntrada,
                     long long corSomenteLeituraSaida);
// Centred titles in the given colours; coluna >= 0 gets a green title with
// white text.
void CorTituloGrade(QTableView* grade, long long corTitulo, long long corTextoTitulo, int coluna);

// Focus on the control when it can take it; flag "S" then ends the current
// action silently.
void FocaCampo(QWidget* controle, const QString& aborta);

// Shows a dialog that frees itself: without blocking, or modally, kept alive
// through the wait so that the caller can still read its answer, and freed
// once the event loop is back.
void MostraDialogo(QDialog* janela, bool modal = true);
// Runs a dialog modally and answers exec()'s result.  exec() deletes a dialog
// that frees itself on close before it returns; this one is kept, so that
// the caller (or the dialog's own method that ran it) still reads the answer
// it left, and is freed once the event loop is back.
int ExecutaDialogo(QDialog* janela);

// Window states: 0 normal, 1 minimized, 2 maximized.
bool FormAberto(const QWidget* form, int estado, bool trazFrente, const QString& = QString());
bool FormAbertoNome(const QString& nome, int estado, bool trazFrente);
// exato "S": the whole caption, ignoring case; otherwise a case-sensitive part
// of it.  Every matching form is closed (fecha) or activated.
bool ProcuraFormTitulo(const QString& titulo, int estado, bool fecha, const QString& exato);

void MostraPainel(QWidget* painel, QWidget* foco, int larguraArea, int alturaArea, bool mostra,
                  const QString& = QString());
