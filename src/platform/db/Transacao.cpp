#include "platform/db/Transacao.h"

#include "platform/db/Conexao.h"

Transacao::Transacao(Conexao& conexao) : conexao_(conexao) {
    if (conexao_.profundidadeTransacao_ > 0) {
        externa_ = false;
        // Joining a unit whose link is gone, or that a deadlock ended,
        // would only pretend to work.
        if (conexao_.transacaoPerdida_ || conexao_.cedeuBloqueio_) return;
        iniciada_ = true;
        ++conexao_.profundidadeTransacao_;
        return;
    }
    externa_ = true;
    // Nothing is open yet, so a link the server dropped meanwhile may be
    // replaced; once the unit begins it may not.
    if (conexao_.conectado() && !conexao_.linkVivo()) conexao_.fechaLink();
    if (!conexao_.conecta()) return;
    if (conexao_.executa(QStringLiteral("START TRANSACTION"))) {
        iniciada_ = true;
        conexao_.serieTransacao_ = Conexao::proximaSerieTransacao();
        conexao_.profundidadeTransacao_ = 1;
        conexao_.transacaoFalhou_ = false;
        conexao_.transacaoPerdida_ = false;
    }
}

Transacao::~Transacao() {
    if (!terminada_) desfaz();
}

bool Transacao::confirma() {
    if (terminada_ || !iniciada_) return false;
    terminada_ = true;
    if (!externa_) {
        if (conexao_.profundidadeTransacao_ > 0) --conexao_.profundidadeTransacao_;
        return !conexao_.transacaoFalhou_;
    }
    if (conexao_.transacaoFalhou_) {
        // an inner guard gave up, or the link (and with it the unit) was
        // lost: the whole unit goes
        const ErroBanco antes = conexao_.erro();
        conexao_.profundidadeTransacao_ = 0;
        // A unit a deadlock ended was rolled back then.
        if (conexao_.conectado() && !conexao_.cedeuBloqueio_) conexao_.executa(QStringLiteral("ROLLBACK"));
        conexao_.erro_ = antes;
        conexao_.terminaTransacao(false);
        return false;
    }
    if (!conexao_.confirmaAcoesAntes()) {
        // what had to be committed with the unit could not be written: the
        // unit goes rather than stand without it
        const ErroBanco erro = conexao_.erro();
        conexao_.profundidadeTransacao_ = 0;
        if (conexao_.conectado()) conexao_.executa(QStringLiteral("ROLLBACK"));
        conexao_.erro_ = erro;
        conexao_.terminaTransacao(false);
        return false;
    }
    conexao_.profundidadeTransacao_ = 0;
    const bool ok = conexao_.executa(QStringLiteral("COMMIT"));
    if (!ok) {
        const ErroBanco erro = conexao_.erro();
        // A commit refused as a deadlock (a cluster's certification) ends
        // the unit as a deadlock inside it does: it may be run again.
        if (erro.cedeuBloqueio()) conexao_.cedeuBloqueio_ = true;
        if (conexao_.conectado()) conexao_.executa(QStringLiteral("ROLLBACK"));
        conexao_.erro_ = erro;
    }
    conexao_.terminaTransacao(ok);
    return ok;
}

void Transacao::desfaz() {
    if (terminada_) return;
    terminada_ = true;
    if (!iniciada_) return;
    if (!externa_) {
        if (conexao_.profundidadeTransacao_ > 0) {
            --conexao_.profundidadeTransacao_;
            conexao_.transacaoFalhou_ = true;
        }
        return;
    }
    conexao_.profundidadeTransacao_ = 0;
    if (conexao_.conectado() && !conexao_.cedeuBloqueio_) {
        // keep the error of the statement that made us give up
        const ErroBanco antes = conexao_.erro();
        conexao_.executa(QStringLiteral("ROLLBACK"));
        conexao_.erro_ = antes;
    }
    conexao_.terminaTransacao(false);
}

bool RepeteSeCedeuBloqueio(Conexao& conexao, const std::function<bool()>& unidade) {
    if (conexao.profundidadeTransacao() > 0) return unidade();
    const unsigned long long antes = conexao.unidadesQueCederam();
    if (unidade()) return true;
    if (conexao.unidadesQueCederam() == antes || !conexao.ultimaUnidadeCedeuBloqueio()) return false;
    return unidade();
}
