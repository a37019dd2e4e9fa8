/*
 * Moves a document from one company to another and finds out which company to take. The move reads
 * header and lines, checks each product against the new company's stock, and only then builds the
 * list of statements that one transaction runs, so a refusal by the checks leaves nothing to undo.
 * The choice is made by the installed hook or from the temporary list of the group, depending on
 * whether a hook exists and whether the caller wants the rows.
 */
#include "common/TrocaEmpresa.h"

#include "common/RotinasSql.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/ErroBanco.h"
#include "platform/db/Transacao.h"
#include "schema/CarregaConfiguracao.h"

#include <vector>

// The table names are later pasted into SQL without quotes, so this list is what limits them. They
// are tested as a pair: venda with vendadet passes, venda with osdet does not. Upper and lower
// case are treated alike.
bool TabelasDocumentoValidas(const QString& cabecalho, const QString& detalhe) {
    static const QStringList pares{QStringLiteral("venda|vendadet"), QStringLiteral("os|osdet"),
                                   QStringLiteral("movihst|dethst"), QStringLiteral("oshst|osdethst")};
    return pares.contains(cabecalho.toLower() + u'|' + detalhe.toLower());
}

namespace {

// One line of the document as text. A filled empresaBaixa means that its stock is carried by a
// company of its own.
struct Linha {
    QString codigo, qtde, tipo, empresaBaixa;
};

// An empty setting means the default list, not a list without types.
QString Tipos(const QString& configurado, const QString& padrao) {
    return configurado.isEmpty() ? padrao : configurado;
}

// The stock statement of one line in one company (empty: the type moves no
// stock).
QString MovimentoSaldo(const Linha& l, const QString& empresa, bool soma) {
    // The quantity is written with four decimals and a point: qtde 2.5 with soma true gives
    // saldo=ifnull(saldo,0)+2.5000. A null balance counts as 0, and a text that is not a number
    // moves 0.0000.
    return QStringLiteral("update estoque set saldo=ifnull(saldo,0)") + (soma ? u'+' : u'-') +
           QString::number(l.qtde.toDouble(), 'f', 4) + QStringLiteral(" where empresa=") + CitaTextoSql(empresa) +
           QStringLiteral(" and codigo=") + CitaTextoSql(l.codigo);
}

}  // namespace

// A missing FormProceda or a refused pair of tables gives false without a message; a missing
// product or a failed transaction tells the user first.
bool TrocaEmpresaDocumento(const QString& antiga, const QString& nova, const QString& numero,
                           const QString& cabecalho, const QString& detalhe) {
    if (!FormProceda || !TabelasDocumentoValidas(cabecalho, detalhe)) return false;
    Conexao& rede = FormProceda->ZelvarRede;
    const QString onde =
        QStringLiteral(" where empresa=") + CitaTextoSql(antiga) + QStringLiteral(" and  numero=") + CitaTextoSql(numero);

    // Stays empty when no header is found; the lines are then still moved and the header's
    // statement is left out.
    QString recnoCabecalho;
    {
        Consulta q(&rede);
        if (AbreSql(q, rede, QStringLiteral("select recno from ") + cabecalho + onde) && !q.vazio())
            recnoCabecalho = q.campo(0).comoTextoSql();
    }
    std::vector<Linha> linhas;
    {
        Consulta q(&rede);
        // The fields are read by position below, so the order of these columns and the numbers
        // given to campo() must change together.
        if (AbreSql(q, rede, QStringLiteral("select recno,codigo,qtde,tipo,EmpresaBaixa from ") + detalhe + onde))
            for (q.primeiro(); !q.eof(); q.proximo())
                linhas.push_back({q.campo(1).comoTextoSql(), q.campo(2).comoTextoSql(), q.campo(3).comoTextoSql(),
                                  q.campo(4).comoTextoSql().trimmed()});
    }

    // Every product must be in the new company's stock before anything moves.
    for (const Linha& l : linhas) {
        // The check covers each line, also those whose stock will not move, because their rows go
        // to the new company as well.
        Consulta e(&rede);
        if (!AbreTabela(e, rede, QStringLiteral("estoque"), QStringLiteral("recno"),
                        QStringList{QStringLiteral("empresa"), QStringLiteral("codigo")}, QStringList{nova, l.codigo})) {
            Mensagem(UsuarioLogado + QStringLiteral(" não foi encontrado o ítem [") + l.codigo +
                         QStringLiteral("] na empresa [") + nova + QStringLiteral("] ") +
                         QStringLiteral("não vai ser possível trocar para esta empresa até que o ítem seja incluído "
                                        "no cadastro de estoque para essa empresa !!!"),
                     QStringLiteral("Atenção"), QStringLiteral("OK"));
            // The first missing product ends the move; no statement has been built yet.
            return false;
        }
    }

    const QString semEstoque = Tipos(ConfigGlobal.TiposSemEstoque, TiposSemEstoquePadrao);
    const QString saidas = Tipos(ConfigGlobal.TiposBaixaEstoque, TiposBaixaEstoquePadrao);
    QStringList comandos;
    for (const Linha& l : linhas) {
        // The balance of such a line belongs to neither side of this move; only its row changes
        // company.
        if (!l.empresaBaixa.isEmpty()) continue;
        // The type is searched for anywhere in the configured text. A line without a type moves no
        // stock.
        if (l.tipo.isEmpty() || semEstoque.contains(l.tipo)) continue;
        // A type that is neither exempt nor an exit is taken as an entry. For an exit of 3 from
        // company A to B, A gets +3 and B gets -3; for an entry of 3, A gets -3 and B gets +3.
        const bool saida = saidas.contains(l.tipo);
        // An exit goes back into the old company and out of the new one;
        // an entry the other way round.
        comandos << MovimentoSaldo(l, antiga, saida) << MovimentoSaldo(l, nova, !saida);
    }
    // One statement moves all the lines by company and number, including those skipped above.
    comandos << QStringLiteral("update ") + detalhe + QStringLiteral(" set Empresa=") + CitaTextoSql(nova) +
                    QStringLiteral(" where Empresa=") + CitaTextoSql(antiga) + QStringLiteral(" and ") +
                    QStringLiteral("Numero=") + CitaTextoSql(numero);
    if (!recnoCabecalho.isEmpty())
        comandos << QStringLiteral("update ") + cabecalho + QStringLiteral(" set Empresa=") + CitaTextoSql(nova) +
                        QStringLiteral(" where recno=") + CitaTextoSql(recnoCabecalho);

    QString erro;
    // Balances, lines and header share this transaction; erro brings back the reason for the
    // message.
    if (!ExecutaEmTransacao(rede, comandos, &erro)) {
        Mensagem(UsuarioLogado + QStringLiteral(", o documento [") + numero +
                     QStringLiteral("] não foi trocado de empresa.\n") + erro,
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
        return false;
    }
    return true;
}

// With a hook and no list wanted, the hook is asked at once. Otherwise the group's list is read,
// which needs FormProceda to exist, and a single company answers before the hook or the
// preselection is considered.
QString EscolheEmpresaGrupo(const QString& antiga, const QString& preselecionada, const QString& numero,
                            const QString& cabecalho, const QString& detalhe, QList<EmpresaDoGrupo>* lidas) {
    // Cleared first, so that rows from an earlier call do not survive on any way out.
    if (lidas) lidas->clear();
    if (EscolheEmpresaGancho && !lidas) return EscolheEmpresaGancho(antiga, preselecionada, numero, cabecalho, detalhe);
    Consulta grupo(&FormProceda->Tmp);
    QStringList empresas;
    // A caller that keeps the rows has the ids come in the same read.
    if (AbreSql(grupo, FormProceda->Tmp, (lidas ? QStringLiteral("select * from ") : QStringLiteral("select descricao from ")) +
                                             TabelaTempEmpresaV) &&
        grupo.ativo()) {
        // With select * the position of a column is not known, so it is looked up by name; the
        // short select has descricao alone, at position 0.
        const Campo descricao = lidas ? grupo.campoSeExiste(u"descricao") : grupo.campo(0);
        const Campo id = lidas ? grupo.campoSeExiste(u"id_empresa") : Campo();
        if (descricao.valido())
            for (grupo.primeiro(); !grupo.eof(); grupo.proximo()) {
                empresas << descricao.comoTexto();
                if (lidas && id.valido()) lidas->append(EmpresaDoGrupo{descricao.comoTexto(), id.comoTexto()});
            }
        // Without its ids the list is no answer to the look-up of one.
        if (lidas && !id.valido()) lidas->clear();
    }
    // The chooser answers a group of one company without showing itself, as
    // this list does; several, or a list that could not be read, are its to
    // show.
    if (EscolheEmpresaGancho && empresas.size() != 1) {
        // The hook's answer does not come from these rows, so they are not handed back with it.
        if (lidas) lidas->clear();
        return EscolheEmpresaGancho(antiga, preselecionada, numero, cabecalho, detalhe);
    }
    if (empresas.size() == 1) return empresas.first();
    // Reached only without a hook. The preselected company must be in the list that was read;
    // otherwise several companies end with the message and an empty list ends without one.
    if (!preselecionada.isEmpty() && empresas.contains(preselecionada)) return preselecionada;
    if (empresas.size() > 1)
        Mensagem(UsuarioLogado + QStringLiteral(", a escolha entre várias empresas ainda não está disponível aqui."),
                 QStringLiteral("Atenção"));
    return QString();
}
