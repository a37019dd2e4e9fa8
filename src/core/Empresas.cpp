/*
 * Works out which companies the logged user may see and leaves the result in the scratch table, in
 * two lists of Variaveis and in the filter text. One query reads the companies in name order, a
 * second reads the user's own list, and a loop then keeps or drops each company. A failure on the
 * scratch table turns the result false but does not stop the run.
 */
#include "core/Empresas.h"

#include "core/Conversoes.h"
#include "core/RegistroLog.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "platform/db/Consulta.h"

#include <QStringList>

bool MontaEmpresasVisiveis() {
    if (!FormProceda) return true;
    Conexao& rede = FormProceda->ZelvarRede;

    // Empties the table, or has the registry declare it when it is missing.
    bool ok = LimpaTabelaTmp(TabelaTempEmpresaV, QStringLiteral("tmp"));

    QStringList grupo, visiveis, nomes;
    struct Empresa {
        QString id, nome, ativo;
    };
    QList<Empresa> empresas;
    Consulta q(&rede);
    if (AbreSql(q, rede, QStringLiteral("select id_empresa,descricao,ativo from empresa order by descricao")) && q.ativo())
        for (q.primeiro(); !q.eof(); q.proximo()) {
            const Empresa e{q.campo(u"id_empresa").comoTexto(), q.campo(u"descricao").comoTexto().trimmed(),
                            q.campo(u"ativo").comoTexto().trimmed().toUpper()};
            empresas << e;
            // The group list leaves out just the companies marked "N". One with another mark, say
            // "X", is in the group yet fails the stricter test of blank or "S" below.
            if (e.ativo != QLatin1String("N")) grupo << e.nome.toUpper();
        }
    q.fecha();

    QStringList doUsuario;
    if (AbreSql(q, rede, QStringLiteral("select descricao from visiemp where apelido=") + Aspas(UsuarioLogado)) &&
        q.ativo())
        for (q.primeiro(); !q.eof(); q.proximo()) doUsuario << q.campo(0).comoTexto().trimmed();
    q.fecha();

    const bool revenda = TipoUsuarioLogado.trimmed().compare(QLatin1String("Revenda"), Qt::CaseInsensitive) == 0;
    for (const Empresa& e : empresas) {
        if (!(e.ativo.isEmpty() || e.ativo == QLatin1String("S"))) continue;
        // A "Revenda" user gets the company of that name whatever visiemp holds. For other users
        // an empty list means no restriction.
        if (revenda) {
            if (e.nome.compare(QLatin1String("Revenda"), Qt::CaseInsensitive) != 0) continue;
        } else if (!doUsuario.isEmpty() && !doUsuario.contains(e.nome, Qt::CaseInsensitive)) {
            continue;
        }
        if (!ExecutaSqlTmpLocal(QStringLiteral("insert into ") + TabelaTempEmpresaV +
                                    QStringLiteral(" (id_empresa,descricao) values (") +
                                    (e.id.trimmed().isEmpty() ? QStringLiteral("null") : Aspas(e.id.trimmed())) + u',' +
                                    Aspas(e.nome) + u')',
                                false, true)) {
            ok = false;
            continue;  // logged by the executor; the company stays out
        }
        // Reached after a successful insert, so a company the table refused is in neither the
        // visible list nor the filter.
        visiveis << e.nome.toUpper();
        nomes << e.nome;
    }

    if (Variaveis) {
        Variaveis->EmpresaGrupo = grupo;
        Variaveis->EmpresaVisivel = visiveis;
    }
    QStringList partes;
    for (const QString& e : nomes) partes << QStringLiteral("Empresa=") + Aspas(e);
    // A user who sees no company gets a condition that holds for no row:
    // "()" would make every screen's query fail instead.
    if (partes.isEmpty()) partes << QStringLiteral("1=0");
    FiltroEmpresasVisiveis = u'(' + partes.join(QStringLiteral(" or ")) + u')';
    return ok;
}
