/*
 * Looks up a user's allowed sites and supervisor status through the network connection, and opens
 * addresses in the system's browser while recording them in the shared EnderecosWeb.
 */
#include "maintenance/Navegador.h"

#include "core/Conversoes.h"
#include "core/Proceda.h"
#include "core/Sql.h"

#include <QDesktopServices>
#include <QUrl>

bool AbreEnderecoExterno(const QString& endereco) {
    // A hook that is set replaces the browser entirely, and its result is returned as the outcome.
    if (AbreEnderecoExternoGancho) return AbreEnderecoExternoGancho(endereco);
    return QDesktopServices::openUrl(QUrl::fromUserInput(endereco));
}

QStringList SitesDoUsuario(const QString& apelido) {
    if (!FormProceda) return {};
    const QString texto = ValorSql(QStringLiteral("select homepage from vendedor where apelido=") + Aspas(apelido),
                                   &FormProceda->ZelvarRede);
    QStringList sites;
    for (const QString& l : texto.split(u'\n'))
        if (!QString(l).remove(u'\r').trimmed().isEmpty()) sites << QString(l).remove(u'\r').trimmed();
    return sites;
}

bool UsuarioSupervisor(const QString& apelido) {
    // Without the main form there is no connection to ask, so the answer is not a supervisor.
    if (!FormProceda) return false;
    return ValorSql(QStringLiteral("select tipousuario from vendedor where apelido=") + Aspas(apelido),
                    &FormProceda->ZelvarRede)
               .trimmed()
               .compare(QLatin1String("SUPERVISOR"), Qt::CaseInsensitive) == 0;
}

QString ConsultaEmailsUsuario(const QString& apelido) {
    return QStringLiteral("select * from email where Usuario=") + Aspas(apelido) +
           QStringLiteral(" order by datahora desc limit 0,500");
}

QString NavegaPagina(int pagina, const QString& endereco) {
    // The range check comes before the array is indexed; a refused call records and opens nothing.
    if (pagina < 1 || pagina > 9 || endereco.trimmed().isEmpty()) return {};
    EnderecosPaginaWeb& e = EnderecosWeb[size_t(pagina)];
    // The first address fills only `primeiro`; `atual` stays empty until a second one is opened.
    if (e.primeiro.isEmpty()) e.primeiro = endereco;
    else e.atual = endereco;
    AbreEnderecoExterno(endereco);
    return endereco.left(30);
}
