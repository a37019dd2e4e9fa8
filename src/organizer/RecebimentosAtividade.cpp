#include "organizer/RecebimentosAtividade.h"

#include "core/Dinheiro.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "finance/Boletos.h"
#include "organizer/MovimentoAtividade.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"

namespace {

void Recusa(const QString& texto) { Mensagem(UsuarioLogado + texto, QStringLiteral("Atenção"), QStringLiteral("ERRO")); }

Dinheiro ValorDoTexto(const QString& texto) {
    // The column's own text ("100.0000") or, typed, the Brazilian one.
    if (const auto v = Dinheiro::deTextoSql(texto.trimmed())) return *v;
    if (const auto v = Dinheiro::deTexto(texto)) return *v;
    return {};
}

}  // namespace

QString SqlRecebimentosAtividade(const QString& tabela, const QString& cliente, const QString& empresa,
                                 const QString& numero) {
    const QString t = tabela.compare(QLatin1String("hstconta"), Qt::CaseInsensitive) == 0 ? QStringLiteral("hstconta")
                                                                                           : QStringLiteral("recpag");
    return QStringLiteral("select * from ") + t + QStringLiteral(" where Cliente=") + CitaTextoSql(cliente) +
           QStringLiteral(" and Empresa=") + CitaTextoSql(empresa) + QStringLiteral(" and Documento like ") +
           LikePrefixo(numero);
}

QString SqlRecebimentosListados(const QString& cliente, const QString& empresa, const QString& numero) {
    const QString abertos = SqlRecebimentosAtividade(QStringLiteral("recpag"), cliente, empresa, numero);
    if (numero.isEmpty() || !ValorSql(abertos + QStringLiteral(" limit 1")).isEmpty()) return abertos;
    return SqlRecebimentosAtividade(QStringLiteral("hstconta"), cliente, empresa, numero);
}

bool PodeLancarPagamento(const QString& numero, bool haRecebimentos, const QString& total) {
    if (haRecebimentos) {
        Recusa(QStringLiteral(" não é possível gerar pagamento pois já existem pagamentos associados a este Atendimento, "
                            "para tal é necessário excluir todos os pagamentos referentes a [") +
             numero + QStringLiteral("] no Módulo Financeiro."));
        return false;
    }
    if (ValorDoTexto(total) == Dinheiro()) {
        Recusa(QStringLiteral(" não é possível gerar pagamento com Valor zerado !!!"));
        return false;
    }
    return true;
}

QString EmpresaDoPagamento(const QString& usuario, const QString& empresaAtividade) {
    const QString setor = SetorDoUsuario(usuario);
    return setor.trimmed().isEmpty() ? empresaAtividade : setor;
}

bool AnotaPagamentoAtividade(const QString& tabelaAtividade, const QString& numero, const QString& usuario) {
    if (!FormProceda || numero.isEmpty()) return false;
    Conexao& rede = FormProceda->ZelvarRede;
    Consulta q(&rede);
    if (!AbreSql(q, rede, QStringLiteral("select documento,valorprevisto from recpag where Documento like ") +
                              LikePrefixo(numero) + QStringLiteral(" order by recno limit 1")) ||
        q.vazio())
        return false;
    const QString texto = QStringLiteral("Pagamento ") + q.campo(0).comoTextoSql() + QStringLiteral(" R$ ") +
                          ValorDoTexto(q.campo(1).comoTextoSql()).texto(2) + QStringLiteral("  Usuário:") + usuario;
    const QString tabela = tabelaAtividade.compare(QLatin1String("concluid"), Qt::CaseInsensitive) == 0
                               ? QStringLiteral("concluid")
                               : QStringLiteral("atendcli");
    // A description never written is null: concat would make it null too.
    return ExecutaSql(QStringLiteral("update ") + tabela + QStringLiteral(" set problema=concat(ifnull(problema,''),") +
                      CitaTextoSql(texto) + QStringLiteral(") where Numero=") + CitaTextoSql(numero));
}

bool PreparaBoletosAtividade(const QString& cliente, const QString& empresa, const QString& numero) {
    if (!FormProceda) return false;
    if (ValorSql(QStringLiteral("select fantasia from cliente where fantasia=") + CitaTextoSql(cliente)).isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", Cliente [") + cliente +
                     QStringLiteral("] não encontrado no arquivo de clientes !!!"),
                 QStringLiteral("Atenção"));
        return false;
    }
    // Only open receivables: a settled one has nothing left to collect, and
    // its row is no longer in `recpag` to take a nosso número.
    return PreparaBoletos(SqlRecebimentosAtividade(QStringLiteral("recpag"), cliente, empresa, numero));
}
