#include "finance/Boletos.h"

#include "common/Contadores.h"
#include "core/ConexaoBanco.h"
#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

namespace {

Conexao& ConexaoOuRede(Conexao* c) { return c ? *c : FormProceda->ZelvarRede; }

void AvisaSemNumero(const QString& clienteConta, const QString& detalhe) {
    RegistraLog(QStringLiteral("Boleto"), QStringLiteral("Conta=") + clienteConta + QStringLiteral("  ") + detalhe);
    Mensagem(UsuarioLogado + QStringLiteral(", não foi possível obter o próximo nosso número da conta [") +
                 clienteConta + QStringLiteral("]. ") + detalhe,
             QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
}

}  // namespace

QString ProximoNossoNumero(const QString& clienteConta, Conexao* conexao) {
    Conexao& c = ConexaoOuRede(conexao);
    ConectaSeNecessario(c);
    const QString conta = Aspas(clienteConta);
    // The row lock of the UPDATE serialises the workstations and
    // LAST_INSERT_ID(expr) hands the value to this session alone; the text
    // column is read as a number and stored back without leading zeros.
    const QString toma =
        QStringLiteral("update conta set NossoNumero=LAST_INSERT_ID(CAST(COALESCE(NULLIF(TRIM(NossoNumero),''),'0')"
                       " AS UNSIGNED)+1) where clienteconta=") +
        conta;
    for (int passagem = 0; passagem < LimitePassagensContador; ++passagem) {
        if (!ExecutaSqlSemReplicacao(toma, &c, false, true) || c.linhasAfetadas() == 0) {
            AvisaSemNumero(clienteConta, QStringLiteral("Verifique o cadastro da conta."));
            return QString();
        }
        const QString n = QString::number(c.ultimoIdInserido());
        if (ReplicacaoAtiva == QLatin1String("1"))
            RegistraSincronia(c, QStringLiteral("sql"), QStringLiteral("conta"), QString(),
                              QStringLiteral("update conta set nossonumero='") + n +
                                  QStringLiteral("' where clienteconta=") + conta,
                              QString());
        // Compared as a number, so a title stored as "00000123" holds 123.
        Consulta q(&c);
        AbreSql(q, c,
                QStringLiteral("select recno from recpag where (tipo=2 or tipo=4) and numerodocumento=") + n +
                    QStringLiteral(" and clienteconta=") + conta,
                true);
        if (q.ativo() && q.vazio()) return n;
        if (!q.ativo()) {
            AvisaSemNumero(clienteConta, QStringLiteral("Falha ao consultar os títulos da conta."));
            return QString();
        }
    }
    AvisaSemNumero(clienteConta, QStringLiteral("Os últimos ") + QString::number(LimitePassagensContador) +
                                     QStringLiteral(" números já estão em uso; ajuste o nosso número da conta."));
    return QString();
}
