#include "core/MudancasCadastro.h"

#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

namespace {

constexpr char16_t ColunaContagem[] = u"zv_mudancascadastro";

// The count last seen, and on which link and database: another database's
// count says nothing of this one's rows.
struct ContagemVista {
    const Conexao* conexao = nullptr;
    QString banco, valor;
};
thread_local ContagemVista contagemVista;

}  // namespace

void ConfiguraContagemCadastro(Conexao& conexao) {
    QStringList tabelas;
    for (const char* t : TabelasContadasCadastro) tabelas << QString::fromLatin1(t);
    // One row, created by the first unit that needs it should the seed be gone.
    conexao.defineContagemDeMudancas(tabelas, QStringLiteral("insert into mudancacadastro (recno,contador) values (1,1) "
                                                             "on duplicate key update contador=contador+1"));
}

QString ColunaMudancasCadastro(Conexao& conexao) {
    if (!ExisteCampo(conexao, QStringLiteral("mudancacadastro"), QStringLiteral("contador"))) return QString();
    return QStringLiteral(",(select m.contador from mudancacadastro m where m.recno=1) as ") +
           QString::fromUtf16(ColunaContagem);
}

bool NotaMudancasCadastro(const Consulta& lida) {
    const Campo c = lida.campoSeExiste(QStringView(ColunaContagem));
    if (!c.valido() || !lida.ativo() || lida.vazio()) return false;
    const Conexao* conexao = lida.conexao();
    const QString banco = conexao ? conexao->banco() : QString();
    // A count never raised reads as null; a database that lost its row too.
    const QString valor = c.isNull() ? QStringLiteral("-") : c.comoTexto();
    ContagemVista& vista = contagemVista;
    if (vista.conexao == conexao && vista.banco == banco && vista.valor == valor) return false;
    vista = ContagemVista{conexao, banco, valor};
    Conexao::avisaMudancaDeDados();
    return true;
}
