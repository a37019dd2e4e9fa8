#pragma once
// What the logged user may do and which options are on:
//  - TemDireito: a right of the user, from the rights list loaded at login;
//  - TemConfigLocal: a per-machine option, from the option list loaded at
//    start-up;
//  - ConfigAtiva: a network-wide option of `cfblob`, or a per-company switch
//    (a column of the company's row of `empresa`);
//  - ConfiguraBotao: disables a picture button the user may not use and marks
//    it with the no-right picture and hint, or clears that mark;
//
// Keys are short words compared without regard to case ("VerCustos" finds
// "vercustos").  The two list tests run for every button of every form as it
// is created, so they only look at the lists in memory, never at the database.

#include <QString>

#include <optional>

// True when the lower-cased key is a whole entry of FormProceda->ListaDireitos.
// With `mostraRecusa` a key not held is first refused with the message
// "<user> você não tem direito a usar essa função, consulte o administrador de
// direitos do sistema." (caption "Atenção", red text).
bool TemDireito(const QString& chave, bool mostraRecusa = false);

// True when the lower-cased key is a whole entry of FormProceda->ListaConfigLocal.
bool TemConfigLocal(const QString& chave);

// Without a company: whether the `cfblob` row of that name has status "T".
// With a company: whether the column of that name in the company's row of
// `empresa` holds "T".  The name becomes a column of the statement, so it is
// accepted only when it is a plain identifier and `empresa` has that column;
// any other name answers false and is logged (the table is never altered to
// suit it).  No row or a null value answers false, and so does a read that
// failed: for a setting that decides a write, LeConfigAtiva below.
bool ConfigAtiva(const QString& nome, const QString& empresa = QString());
// The same for a setting that decides what gets written: a read that failed
// is no answer (nullopt, `erro` saying why), never "off".  Inside a unit of
// work the read neither repairs nor rebuilds nor reconnects (AbreLeitura).
std::optional<bool> LeConfigAtiva(const QString& nome, const QString& empresa = QString(), QString* erro = nullptr);

// ---- button marking ------------------------------------------------------------

// The hint suffix of a marked button, and the text looked for to tell one.
inline const QString SufixoSemDireito = QStringLiteral(" [você não tem direito]");
inline const QString MarcaSemDireito = QStringLiteral("[você não tem direito]");

// What ConfiguraBotao does to a button, decided from the key and the hint.
enum class AcaoBotao {
    Nada,         // empty key
    Marca,        // disable, load the mark, append the suffix
    Libera,       // enable, show, clear the mark, remove the suffix
    Desmarca,     // key still not held but already marked: remove suffix and mark, stay disabled
};
AcaoBotao DecideAcaoBotao(const QString& chave, const QString& dica);

// The no-right picture of the size ("80": the large one; anything else the
// small one), under the program folder.
QString ArquivoSemDireito(const QString& tamanho);

// The hint without any no-right suffix, trimmed.
QString DicaSemMarca(const QString& dica);

// Reports a failure of the marking to the activity log.
void RegistraFalhaBotao(const QString& detalhe);

// Marks or clears a picture button (TImageGen) by the key: a rights key,
// "true" (always allowed) or "false" (never allowed).  A button without a
// normal picture, or an empty key, is left alone.  The two last texts are
// not used.
//
// A template so that this folder does not depend on the shell, where the
// picture button lives: every caller has the button's class at hand.
template <class BotaoImagem>
void ConfiguraBotao(BotaoImagem* botao, const QString& chave, const QString& tamanho = QString(),
                    const QString& = QString(), const QString& = QString()) {
    if (!botao || chave.isEmpty() || botao->Picture1().isNull()) return;
    try {
        switch (DecideAcaoBotao(chave, botao->toolTip())) {
        case AcaoBotao::Nada:
            return;
        case AcaoBotao::Marca: {
            // A missing mark picture must not leave a forbidden button usable:
            // the button is disabled and hinted without the picture.
            if (!botao->carregaPicture3(ArquivoSemDireito(tamanho)))
                RegistraFalhaBotao(QStringLiteral("Figura de marca não encontrada: ") + ArquivoSemDireito(tamanho));
            // The button draws its mark when it becomes disabled; one that is
            // already disabled is switched once so that the mark shows.
            if (!botao->isEnabled()) botao->setEnabled(true);
            botao->setEnabled(false);
            botao->setToolTip(botao->toolTip() + SufixoSemDireito);
            break;
        }
        case AcaoBotao::Libera:
            botao->setToolTip(DicaSemMarca(botao->toolTip()));
            botao->setEnabled(true);
            botao->setPicture3({});
            botao->setVisible(true);
            break;
        case AcaoBotao::Desmarca:
            botao->setToolTip(DicaSemMarca(botao->toolTip()));
            botao->setEnabled(false);
            botao->setPicture3({});
            // Put the clean normal picture back on the still disabled face.
            botao->setPicture1(botao->Picture1());
            break;
        }
    } catch (...) {
        // The marking must never stop the form that is being built.
    }
}

