// The dataset handed to Mensagem is closed after the answer, also when the
// message then ends the caller's action.
#include "core/Mensagem.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Apresentador.h"
#include "support/ApresentadorRoteirizado.h"
#include "support/BancoTeste.h"

#include <QLineEdit>
#include <gtest/gtest.h>

TEST(Mensagem, ClosesTheGivenDatasetAfterTheAnswer) {
    REQUER_SERVIDOR_TESTE();
    BancoTemporario banco;
    const auto e = ServidorTeste();
    Conexao conexao(QStringLiteral("ZelvarRede"));
    conexao.setHost(e.host);
    conexao.setPorta(e.port);
    conexao.setUsuario(e.usuario);
    conexao.setSenha(e.senha);
    conexao.setBanco(banco.nome());
    ASSERT_TRUE(conexao.conecta());
    ApresentadorRoteirizado roteiro;

    Consulta q(&conexao);
    // Needs no table, so the empty temporary database is enough.
    q.setSql(QStringLiteral("select 1 as um"));
    ASSERT_TRUE(q.abre());
    // Without a field to return to, the call comes back normally, and the dataset passed as the
    // last argument must be closed by then.
    Mensagem(QStringLiteral("x"), QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0, 0, 0, nullptr, false, nullptr,
             &q);
    EXPECT_FALSE(q.ativo());

    QLineEdit campo;
    // The first call closed the dataset, so it has to be opened again.
    ASSERT_TRUE(q.abre());
    // With 255 and a field given, the message ends the caller's action by throwing
    // AbortoSilencioso. The dataset must be closed before the exception leaves, because the
    // caller's next lines no longer run.
    EXPECT_THROW(Mensagem(QStringLiteral("x"), QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255, 0, 0, &campo,
                          false, nullptr, &q),
                 AbortoSilencioso);
    EXPECT_FALSE(q.ativo());
}
