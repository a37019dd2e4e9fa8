/*
 * Keeps the mail account of configgeral, gathers recipient suggestions, builds look-up statements
 * and decides whether a message may be sent. Reads go through Linhas, which hands rows over as
 * lists of texts, so a failed query looks the same as one without rows. SugestoesEmail writes
 * entries in the form that EnderecoSugestao takes apart, and AcrescentaEndereco joins the
 * resulting address to a recipient field. VerificaEnvioEmail judges the account it is given
 * together with the globals of the logged user. SqlListaEmail and SqlContatosEmail only return
 * statement text and run nothing.
 */
#include "crm/EmailEnviar.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Servicos.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Caminhos.h"

#include <QFile>

namespace {

// The rows of a look-up on the shared connection, fields as texts.
QList<QStringList> Linhas(const QString& sql) {
    QList<QStringList> r;
    // Without the main form there is no connection to borrow, and the caller gets an empty list,
    // as it does when the query fails.
    if (!FormProceda) return r;
    Consulta q(&FormProceda->ZelvarRede);
    if (!AbreSql(q, FormProceda->ZelvarRede, sql)) return r;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        QStringList l;
        // Fields are stored by position, so the indexes used by callers follow the column order of
        // their select; changing one means changing the other.
        for (int i = 0; i < q.quantidadeCampos(); ++i) l << q.campo(i).comoTextoSql();
        r << l;
    }
    return r;
}

void Aviso(const QString& texto) { Mensagem(texto, QStringLiteral("Atenção"), QStringLiteral("OK")); }

}  // namespace

ContaEmail AssimilaConfigEmail() {
    const QString sql = QStringLiteral("select conta,senha,servidor,emailporta,emailprotocolossl from configgeral limit 0,1");
    QList<QStringList> l = Linhas(sql);
    // Only an existing row with a blank port is completed. With no row the update would have
    // nothing to change, and the empty account is returned further down.
    if (!l.isEmpty() && l[0].value(3).trimmed().isEmpty()) {
        // Shown and logged by the executor; the account is read below as it is, with the
        // default port taken from the connection settings.
        (void)ExecutaSql(QStringLiteral("update configgeral set emailporta='25'"));
        l = Linhas(sql);
    }
    ContaEmail c;
    if (l.isEmpty()) return c;
    c.conta = l[0].value(0);
    c.senha = l[0].value(1);
    c.servidor = l[0].value(2);
    // Covers the case where the update failed and the second read still brings a blank port: the
    // caller gets "25" even though the table does not hold it.
    c.porta = l[0].value(3).trimmed().isEmpty() ? QStringLiteral("25") : l[0].value(3);
    c.protocolo = l[0].value(4);
    return c;
}

// The values are written as given, a blank port included; the next AssimilaConfigEmail replaces
// such a port with "25". Each text passes through CitaTextoSql because the statement is put
// together by hand.
bool SalvaConfigEmail(const ContaEmail& c) {
    // The statement carries the mailbox password: the execution routine masks
    // it in the activity log, and the statement stays out of the replication
    // journal, which would hand the password to every peer in clear.
    return ExecutaSqlSemReplicacao(QStringLiteral("update configgeral set emailporta=") + CitaTextoSql(c.porta) +
                          QStringLiteral(",conta=") + CitaTextoSql(c.conta) + QStringLiteral(",senha=") +
                          CitaTextoSql(c.senha) + QStringLiteral(",servidor=") + CitaTextoSql(c.servidor) +
                          QStringLiteral(",emailprotocolossl=") + CitaTextoSql(c.protocolo));
}

// Entries are appended in a fixed order: the associated seller first, then what the customer in
// focus leads to. Duplicates are not removed, so a seller who is both the associated one and the
// one on the customer's record appears twice, under different tags.
QStringList SugestoesEmail(const QString& clienteFoco, const QString& vendedorEmail) {
    QStringList r;
    // Every entry is made here, so the blank-address rule and the "< address >" form that
    // EnderecoSugestao relies on are kept in one place.
    const auto entrada = [&](const QString& nome, const QString& marca, const QString& email) {
        if (email.trimmed().isEmpty()) return;
        r << PrimeiraMaiuscula(nome) + QStringLiteral(" [") + marca + QStringLiteral("] < ") + email.toLower() +
                 QStringLiteral(" >");
    };
    // The same name is looked up among sellers and then among resellers, and can give entries from
    // both. An empty marcaRevenda turns the reseller look-up off.
    const auto vendedorERevenda = [&](const QString& nome, const QString& marcaVendedor, const QString& marcaRevenda) {
        for (const QStringList& l : Linhas(QStringLiteral("select email,nome from vendedor where nome=") + CitaTextoSql(nome)))
            entrada(l[1], marcaVendedor, l[0]);
        if (marcaRevenda.isEmpty()) return;
        for (const QStringList& l :
             Linhas(QStringLiteral("select email,fantasia from revenda where fantasia=") + CitaTextoSql(nome)))
            entrada(l[1], marcaRevenda, l[0]);
    };
    // The blank test avoids a query for records that have no referrer, which would otherwise look
    // for rows with a blank name.
    const auto indicador = [&](const QString& nome) {
        if (nome.trimmed().isEmpty()) return;
        for (const QStringList& l :
             Linhas(QStringLiteral("select email,indicacao from indica where indicacao=") + CitaTextoSql(nome)))
            entrada(l[1], QStringLiteral("Indicador"), l[0]);
    };
    if (!vendedorEmail.trimmed().isEmpty())
        vendedorERevenda(vendedorEmail, QStringLiteral("vendedor associado"), QStringLiteral("Revenda associada"));
    // With no customer in focus the list ends with the associated seller's entries, if there are
    // any.
    if (clienteFoco.trimmed().isEmpty()) return r;
    const QList<QStringList> cliente = Linhas(
        QStringLiteral("select fantasia,email,vendedor,indicacao from cliente where fantasia=") + CitaTextoSql(clienteFoco));
    if (cliente.isEmpty()) return r;
    const QStringList& c = cliente.first();
    // An e-mail or a seller is enough to settle on the customer record. With a seller but no
    // e-mail, entrada drops the main entry, while the seller, the contacts and the referrer are
    // still offered.
    if (!c[1].trimmed().isEmpty() || !c[2].trimmed().isEmpty()) {
        entrada(c[0], QStringLiteral("email principal"), c[1]);
        if (!c[2].trimmed().isEmpty()) vendedorERevenda(c[2], QStringLiteral("vendedor cad cliente"), QStringLiteral("Revenda"));
        for (const QStringList& l : Linhas(QStringLiteral("select email,contato,setor,fantasia from contat where fantasia=") +
                                           CitaTextoSql(clienteFoco)))
            entrada(l[1] + QStringLiteral(" - ") + l[2], QStringLiteral("Contato Cliente"), l[0]);
        indicador(c[3]);
        return r;
    }
    // Neither address nor seller: the prospect of that name, else the supplier.
    const QList<QStringList> potencial = Linhas(
        QStringLiteral("select email,vendedor,indicacao,fantasia from clipot where fantasia=") + CitaTextoSql(clienteFoco));
    // A prospect counts only when it has its own e-mail; otherwise its seller and referrer are
    // passed over too, and the supplier of the same name is tried.
    if (!potencial.isEmpty() && !potencial[0][0].trimmed().isEmpty()) {
        const QStringList& p = potencial.first();
        entrada(p[3], QStringLiteral("email principal"), p[0]);
        // The empty reseller tag limits this look-up to the vendedor table, unlike the customer
        // branch, which also searches revenda.
        if (!p[1].trimmed().isEmpty()) vendedorERevenda(p[1], QStringLiteral("vendedor"), QString());
        indicador(p[2]);
        return r;
    }
    for (const QStringList& l :
         Linhas(QStringLiteral("select email,fantasia from fornec where fantasia=") + CitaTextoSql(clienteFoco)))
        entrada(l[1], QStringLiteral("email principal"), l[0]);
    return r;
}

// In "Ana [X] < y >" the marks stand at 8 and 12, so the three characters from position 9, " y ",
// are taken and trimmed to "y".
QString EnderecoSugestao(const QString& sugestao) {
    const qsizetype a = sugestao.indexOf(u'<'), b = sugestao.indexOf(u'>');
    // The second test covers both a missing ">", where b is -1, and a ">" that comes before the
    // "<". Either way the result is empty instead of a wrong slice.
    if (a < 0 || b <= a) return QString();
    return sugestao.mid(a + 1, b - a - 1).trimmed();
}

// With apara a field holding only blanks counts as empty and no leading ";" is written. Without it
// the field is kept exactly, blanks included. "a" plus "b" gives "a;b".
QString AcrescentaEndereco(const QString& campo, const QString& endereco, bool apara) {
    const QString atual = apara ? campo.trimmed() : campo;
    return atual.isEmpty() ? endereco : atual + u';' + endereco;
}

// Table and column names cannot be quoted as values, so they come from the fixed list and never
// from the parameter, which only selects an entry. Typing "jo" for "cliente" searches fantasia for
// names like 'JO%'; typing nothing leaves just the "%". A new list needs its table and name column
// added here.
QString SqlListaEmail(const QString& tabela, const QString& digitado) {
    struct Lista {
        const char* tabela;
        const char* coluna;
    };
    static const Lista listas[] = {{"cliente", "fantasia"}, {"amigos", "nome"},   {"fornec", "fantasia"},
                                   {"vendedor", "nome"},    {"clipot", "fantasia"}, {"indica", "indicacao"}};
    for (const Lista& l : listas) {
        if (tabela.compare(QLatin1String(l.tabela), Qt::CaseInsensitive) != 0) continue;
        const QString coluna = QLatin1String(l.coluna);
        // What the user typed is searched for as typed ("R$ 1,50", "D'Ávila"),
        // quoted for the connection.
        return QStringLiteral("select ") + coluna + QStringLiteral(",email from ") + QLatin1String(l.tabela) +
               QStringLiteral(" where ") + coluna + QStringLiteral(" like ") + CitaTextoSql(digitado.toUpper() + u'%') +
               QStringLiteral(" order by ") + coluna;
    }
    return QString();
}

QString SqlContatosEmail(const QString& fantasia) {
    return QStringLiteral("select contato,email,fantasia from contat where fantasia=") + CitaTextoSql(fantasia);
}

// The checks stop at the first refusal, so the user sees one message at a time and true means that
// all of them passed.
bool VerificaEnvioEmail(const QString& destino, const QString& assunto, const ContaEmail& c,
                        bool configuracaoHabilitada, bool* abrePainel) {
    // Cleared before any check, so a refusal for another reason never leaves the caller with an
    // old value that would open the panel.
    if (abrePainel) *abrePainel = false;
    if (!InternetAtiva()) {
        Aviso(UsuarioLogado + QStringLiteral(", você não está conectado a Intenet !!!"));
        return false;
    }
    if (destino.trimmed().isEmpty()) {
        Aviso(QStringLiteral("o destino deve ser preenchido !!!"));
        return false;
    }
    if (assunto.trimmed().isEmpty()) {
        Aviso(QStringLiteral("O Assunto deve ser Preenchido !!!"));
        return false;
    }
    if (AssinaturaEmail.trimmed().isEmpty()) {
        Aviso(QStringLiteral("Você tem que definir em direitos do usuário o email de retorno em caso do destinatário do "
                             "email queira retornar [assinatura do email], fale com seu supervisor !!!"));
        return false;
    }
    // The account may come from either configgeral or the user's own EmailUsuario; one is enough.
    // Server, port and password have no such alternative here. The password is tested untrimmed,
    // so blanks count as characters of it.
    const bool incompleta = (c.conta.trimmed().isEmpty() && EmailUsuario.trimmed().isEmpty()) ||
                            c.senha.isEmpty() || c.servidor.trimmed().isEmpty() ||
                            AssinaturaEmail.trimmed().isEmpty() || c.porta.trimmed().isEmpty();
    if (incompleta) {
        const QString inicio = UsuarioLogado + QStringLiteral(" você tem que cadastrar os dados da configuração do email ") +
                               QStringLiteral("[servidor SMTP, conta, porta e senha de acesso ao provedor de email global ou do usuário ");
        // Only a user who can reach the settings gets the panel; the others are told to ask a
        // supervisor. Both cases refuse the send.
        if (configuracaoHabilitada) {
            if (abrePainel) *abrePainel = true;
            Aviso(inicio + QStringLiteral("em direitos] antes de Enviar !!!"));
        } else {
            Aviso(inicio + QStringLiteral("em direitos] antes de Enviar , fale com seu supervisor !!!"));
        }
        return false;
    }
    return true;
}

// The typed text stays inside a single entry even when it holds line breaks, so the number of
// entries is the same for every message.
QStringList HtmlEmailDireto(const QString& texto) {
    return {QStringLiteral("<html>"),
            QStringLiteral("<head>"),
            QStringLiteral("<title>Nota Simples</title>"),
            QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">"),
            QStringLiteral("</head>"),
            QStringLiteral("<body bgcolor=\"#FFFFFF\" text=\"#000000\">"),
            QStringLiteral("<table border=\"1\" width=\"632\">"),
            QStringLiteral("  <tr>"),
            QStringLiteral("    <td>"),
            QStringLiteral("      <font size=\"2\" face=\"Arial\"><b>--</b>") + texto + QStringLiteral("</font>"),
            QStringLiteral("    </td>"),
            QStringLiteral("</tr></table>"),
            QStringLiteral("    <td>"),
            QStringLiteral("<font size=\"1\" face=\"Arial\">Enviado pelo Zelvar - "
                           "<a href=\"https://www.zelvar.com.br\">www.zelvar.com.br</a></font>"),
            QStringLiteral("    </td>"),
            QStringLiteral("</body>"),
            QStringLiteral("</html>")};
}

// The choice is made again on every call, so an "estoque/email.htm" that appears or disappears
// while the program runs is noticed. The fallback path is returned without checking that it
// exists.
QString ArquivoCorpoEmail() {
    const QString estoque = JuntaCaminho(PastaPrograma(), QStringLiteral("estoque"), QStringLiteral("email.htm"));
    return QFile::exists(estoque) ? estoque : JuntaCaminho(PastaPrograma(), QStringLiteral("email.htm"));
}
