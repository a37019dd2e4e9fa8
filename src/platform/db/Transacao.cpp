#include "platform/db/Transacao.h"

#include "platform/db/Conexao.h"

Transacao::Transacao(Conexao& conexao) : conexao_(conexao) {
    if (conexao_.profundidadeTransacao_ > 0) {
        externa_ = false;
        iniciada_ = true;
        ++conexao_.profundidadeTransacao_;
        return;
    }
    externa_ = true;
    if (!conexao_.conecta()) return;
    if (conexao_.executa(QStringLiteral("START TRANSACTION"))) {
        iniciada_ = true;
        conexao_.profundidadeTransacao_ = 1;
        conexao_.transacaoFalhou_ = false;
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
    conexao_.profundidadeTransacao_ = 0;
    if (conexao_.transacaoFalhou_) {
        // an inner guard gave up: the whole unit goes
        conexao_.executa(QStringLiteral("ROLLBACK"));
        conexao_.transacaoFalhou_ = false;
        return false;
    }
    const bool ok = conexao_.executa(QStringLiteral("COMMIT"));
    if (!ok) conexao_.executa(QStringLiteral("ROLLBACK"));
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
    conexao_.transacaoFalhou_ = false;
    if (conexao_.conectado()) {
        // keep the error of the statement that made us give up
        const ErroBanco antes = conexao_.erro();
        conexao_.executa(QStringLiteral("ROLLBACK"));
        conexao_.registraErro(antes);
    }
}
