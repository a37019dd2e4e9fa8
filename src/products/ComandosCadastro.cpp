#include "products/ComandosCadastro.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "movement/SaldosEstoque.h"
#include "platform/sys/Caminhos.h"

#include <QDir>
#include <QFileInfo>

QString ArquivoFotoProduto(const QString& pastaFotos, const QString& empresa, const QString& codigo) {
    const QString nome = empresa + codigo + QStringLiteral(".bmp");
    if (!pastaFotos.trimmed().isEmpty()) return JuntaCaminho(pastaFotos.trimmed(), nome);
    return JuntaCaminho(PastaPrograma(), QStringLiteral("foto"), nome);
}

QString PastaFotosEstoque() { return ValorSql(QStringLiteral("select CaminhoFotoEstoque from configgeral limit 1")); }

bool CapturaFotoArquivo(const QImage& imagem, const QString& recno, const QString& empresa, const QString& codigo) {
    if (imagem.isNull() || recno.isEmpty()) return false;
    const QString arquivo = ArquivoFotoProduto(PastaFotosEstoque(), empresa, codigo);
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    if (!imagem.save(arquivo, "BMP")) return false;
    return ExecutaSql(QStringLiteral("update estoque set localfotoproduto=") + Aspas(arquivo) +
                          QStringLiteral(", fotoproduto=null where recno=") + Aspas(recno),
                      nullptr, false);
}

bool RecontaProdutoEmFoco(const QString& codigo, const QString& empresa, const std::function<void(const QString&)>& aviso) {
    if (ReplicacaoAtiva == QLatin1String("1")) {
        Mensagem(QStringLiteral("Este ponto está configurado para fazer replicação de dados no servidor e não pode fazer "
                                "contagem de estoque !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
        return false;
    }
    SaldoEstoque(codigo, empresa, true, true, aviso);
    ExecutaSqlSemReplicacao(QStringLiteral("update estoque inner join saldoreserva on estoque.codigo=saldoreserva.codigo and "
                                           "estoque.empresa=saldoreserva.empresa set estoque.reservado=saldoreserva.qtde"),
                            &FormProceda->ZelvarRede, false, true);
    return true;
}

void LimpaTrabalhoEtiqueta() { ExecutaSqlTmpLocal(QStringLiteral("delete from detalhe"), false, true); }
