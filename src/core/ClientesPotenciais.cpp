/*
 * Checks a prospect row, writes it as a customer, opens numbered contracts and turns unread work
 * into notices. A conversion runs in a fixed order: blank-field and duplicate checks first, then
 * one transaction that takes the number lock, adds the contract where the module asks for it,
 * inserts the customer and confirms. New numbers derive from the highest stored one, so the read
 * and the insert have to stay under the same lock. The contract routine opens its own Transacao on
 * the connection it receives, which lets it work alone or inside the customer's unit. Notices
 * follow a separate path: rows are read over ZelvarRede and checked against the table on
 * ZelvarLocal.
 */
#include "core/ClientesPotenciais.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "platform/db/BloqueioNomeado.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"

#include <QDate>
#include <QDateTime>
#include <memory>

namespace {

const int EsperaTrava = 10;  // seconds another station may hold a number lock

// A column missing from the query reads as empty text, so the checks treat it as a blank field and
// the insert stores an empty string.
QString Texto(const Consulta& p, const char* coluna) {
    const int i = p.indiceCampo(QString::fromLatin1(coluna));
    return i < 0 ? QString() : p.campo(i).comoTexto();
}

QString Sql(const QString& texto) { return CitaTextoSql(texto); }

// A missing or invalid date becomes the bare word null, outside quotes, so the column gets SQL
// NULL and not an empty string that is no date.
QString DataCampo(const Consulta& p, const char* coluna) {
    const int i = p.indiceCampo(QString::fromLatin1(coluna));
    const QDate d = i < 0 ? QDate() : p.campo(i).comoData();
    return d.isValid() ? Sql(d.toString(QStringLiteral("yyyy-MM-dd"))) : QStringLiteral("null");
}

QString DataHoraCampo(const Consulta& p, const char* coluna) {
    const int i = p.indiceCampo(QString::fromLatin1(coluna));
    const QDateTime d = i < 0 ? QDateTime() : p.campo(i).comoDataHora();
    return d.isValid() ? Sql(d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : QStringLiteral("null");
}

// The program's working date wins over the machine's clock, which serves only while DataHoje is
// not valid.
QDate Hoje() { return DataHoje.isValid() ? DataHoje : QDate::currentDate(); }

// The digits of a text, at most `largura` of them, as a number.
qint64 Digitos(const QString& texto, int largura) { return SoNumeros(texto).left(largura).toLongLong(); }

// The user's name is put directly before the text, which is why the messages passed here begin
// with a comma.
void Recusa(const QString& texto) { Mensagem(UsuarioLogado + texto, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255); }

QString Obrigatorio(const QString& rotulo) {
    return QStringLiteral(", ") + rotulo + QStringLiteral(" não pode ficar em Branco, você pode definir na configuração se este campo deve ser Obrigatório !!!");
}

// Whether a customer holds the value in the column; a failed look-up counts
// as a duplicate, so that nothing is converted over it.
bool JaCadastrado(const char* coluna, const QString& valor) {
    // The column name goes into the statement unquoted, so pass literals from the code; the value
    // is quoted by Sql.
    return ExisteLinha(QStringLiteral("select recno from cliente where %1=%2 limit 0,1").arg(QLatin1String(coluna), Sql(valor)))
           != Existencia::Nao;
}

// A number lock held until the connection's outermost transaction ends, so
// that no station reads the highest number before this one's is committed.
// The highest number itself is read with a locking read, which sees the
// latest committed rows even when the caller's unit began earlier.
bool TravaAteOFim(Conexao& conexao, const QString& nome) {
    // The lock is shared with the callback below. When this function returns, the callback's copy
    // is what keeps it alive; a plain local would release the lock here, before the new number is
    // committed.
    auto trava = std::make_shared<BloqueioNomeado>(conexao, nome, EsperaTrava);
    if (!trava->obtido()) return false;
    conexao.depoisDaTransacao([trava](bool) {});
    return true;
}

} // namespace

// Works in two stages. Blank fields are all reported before the function gives up, so the user can
// fill them in one go; the duplicate look-ups then stop at the first match.
bool VerificaClientePotencial(const Consulta& p) {
    bool ok = true;
    const QString cpf = Texto(p, "CPF"), cgc = Texto(p, "CGC");
    // One of the two numbers is enough. They are judged by numeric value, so a CPF of
    // "000.000.000-00" gives 0 and counts as missing, just like a blank one. With both options on,
    // the user gets two messages.
    if (Digitos(cpf, 13) == 0 && Digitos(cgc, 15) == 0) {
        if (ConfigAtiva(QStringLiteral("ClienteCpfObriga"))) {
            Recusa(Obrigatorio(QStringLiteral("CPF")));
            ok = false;
        }
        if (ConfigAtiva(QStringLiteral("ClienteCnpjObriga"))) {
            Recusa(Obrigatorio(QStringLiteral("CNPJ")));
            ok = false;
        }
    }
    if (Texto(p, "Empresa").trimmed().isEmpty()) {
        Recusa(QStringLiteral(", empresa não pode ficar em branco !!!"));
        ok = false;
    }
    // Here any text in CGC counts, whatever its digits; it decides whether the two registration
    // fields marked true below are demanded.
    const bool temCgc = !cgc.trimmed().isEmpty();
    const struct {
        const char* campo;
        const char* opcao;
        const char* rotulo;
        bool soComCgc;
    } obrigatorios[] = {
        {"Endereco", "ClienteEnderecoObriga", "Endereço", false},
        {"Bairro", "ClienteBairroObriga", "Bairro", false},
        {"Vendedor", "clientevendedorobriga", "Vendedor", false},
        {"Cidade", "clientecidadeobriga", "Cidade", false},
        {"Estado", "clienteestadoobriga", "Estado", false},
        {"InscricaoEstadual", "clienteinscricaoestadualobriga", "Inscrição Estadual", true},
        {"InscricaoMunicipal", "clienteinscricaomunicipalobriga", "Inscrição Municipal", true},
        {"Indicacao", "clienteindicacaoobriga", "Indicação", false},
        {"Ciente", "clienteorigemindicacaoobriga", "Origem de Indicação", false},
        {"Atividade", "clienteatividadeobriga", "Atividade", false},
    };
    for (const auto& o : obrigatorios) {
        if (o.soComCgc && !temCgc) continue;
        // The field is tested before the option, so the configuration is consulted only for blank
        // fields.
        if (!Texto(p, o.campo).trimmed().isEmpty() || !ConfigAtiva(QString::fromLatin1(o.opcao))) continue;
        // The labels carry accents and need UTF-8 decoding; the column and option names are plain
        // ASCII, so Latin-1 is enough for them.
        Recusa(Obrigatorio(QString::fromUtf8(o.rotulo)));
        ok = false;
    }
    if (!ok) return false;

    const QString fantasia = Texto(p, "Fantasia");
    // Unlike the numbers below, the fantasia has no guard for blanks: it is looked up as it
    // stands.
    if (JaCadastrado("fantasia", fantasia)) {
        Recusa(QStringLiteral(", [") + fantasia + QStringLiteral("] já cadastrado em cliente !!!"));
        return false;
    }
    // The digit test keeps blank and all-zero CPFs out of the comparison; otherwise one customer
    // without a CPF would block every prospect without one.
    if (Digitos(cpf, 13) > 0 && !ConfigModulo.clientepermitecpfigual && JaCadastrado("cpf", cpf)) {
        Recusa(QStringLiteral(", [") + cpf + QStringLiteral("] já cadastrado em cliente !!!"));
        return false;
    }
    // A company number is compared only for a prospect that also has a
    // personal one: a company prospect without a CPF converts even where
    // another customer holds its CNPJ (branches registered apart).
    if (Digitos(cpf, 13) > 0 && Digitos(cgc, 20) > 0 && !ConfigModulo.clientepermitecnpjigual &&
        JaCadastrado("cgc", cgc)) {
        Recusa(QStringLiteral(", [") + cgc + QStringLiteral("] já cadastrado em cliente !!!"));
        return false;
    }
    return true;
}

// Each early return leaves the transaction unconfirmed, so a contract inserted before a later
// failure does not stand without its customer.
bool GravaClientePotencial(const Consulta& p, Conexao& conexao, qint64* idCliente) {
    if (!conexao.conecta()) return false;
    Transacao t(conexao);
    // This lock is taken before the contract's. Keep that order in new code: two stations taking
    // them in opposite orders could each hold what the other waits for.
    if (!t.iniciada() || !TravaAteOFim(conexao, QStringLiteral("zelvar.cliente"))) return false;
    const QString fantasia = Texto(p, "Fantasia");
    if (NomeModulo == u"ZELVARCASTELLANY") {
        QString contrato;
        if (!IncluiContratoClienteEm(conexao, fantasia, Texto(p, "Empresa"), Texto(p, "Vendedor"), &contrato)) return false;
        // logged only when the customer and its contract are committed
        if (!contrato.isEmpty())
            conexao.depoisDaTransacao([fantasia](bool confirmada) {
                // The name is copied into the callback because, inside a caller's transaction, it
                // runs after this function has returned.
                if (confirmada) RegistraLog(QStringLiteral("Inclusão de Contrato"), QStringLiteral("Inclusão de Contrato = ") + fantasia);
            });
    }
    Consulta q(&conexao);
    // With a highest id of 41 this gives 42; on an empty table max is NULL, ifnull makes it 0 and
    // the first id is 1.
    q.setSql(QStringLiteral("select ifnull(max(id_cliente),0)+1 from cliente lock in share mode"));
    if (!q.abre() || q.eof()) return false;
    const qint64 id = q.campo(0).comoInteiro();
    q.fecha();
    // The 43 values are matched to the column list below by position alone, so a new field must be
    // added at the same place in both.
    QStringList v;
    v << Sql(fantasia) << QString::number(id);
    for (const char* c : {"Nome", "Atividade", "Extra1", "Extra2", "Ciente", "Empresa", "Apelido", "TipoCli", "PlanoSaude",
                          "Indicacao", "Historico", "Identidade", "CPF"})
        v << Sql(Texto(p, c));
    // The customer counts from the day of conversion, not from any date on the prospect.
    v << Sql(Hoje().toString(QStringLiteral("yyyy-MM-dd"))) << DataCampo(p, "Nascimento");
    for (const char* c : {"Aniversario", "CGC", "InscricaoEstadual", "celular", "facebook", "twitter", "whatsapp", "Endereco",
                          "numero", "Bairro", "codigo", "Cidade", "UF", "Estado", "CEP", "FoneResidencial", "FoneComercial",
                          "FAX", "Email", "EmailConfirmadoquem"})
        v << Sql(Texto(p, c));
    v << DataHoraCampo(p, "EmailConfirmadoquando") << Sql(Texto(p, "Email1")) << Sql(Texto(p, "Email1Confirmadoquem"))
      << DataHoraCampo(p, "Email1Confirmadoquando") << Sql(Texto(p, "Vendedor")) << Sql(Texto(p, "InscricaoMunicipal"));
    // The values are joined on rather than passed through arg(), so a "%1" typed in a customer's
    // text stays plain text.
    const QString sql = QStringLiteral(
        "insert into cliente (fantasia,id_cliente,nome,atividade,extra1,extra2,ciente,empresa,apelido,tipocli,planosaude,"
        "Indicacao,historico,Identidade,cpf,clientedesde,nascimento,aniversario,cgc,inscricaoestadual,celular,facebook,"
        "twitter,whatsapp,endereco,numero,bairro,codigo,cidade,uf,estado,cep,foneresidencial,fonecomercial,fax,email,"
        "EmailConfirmadoquem,EmailConfirmadoquando,email1,Email1Confirmadoquem,Email1Confirmadoquando,vendedor,"
        "inscricaomunicipal) values (") + v.join(QLatin1Char(',')) + QLatin1Char(')');
    if (!ExecutaSql(sql, &conexao, false)) return false;
    if (!t.confirma()) return false;
    // Set only after the confirmation, so on failure the caller's variable keeps its old value.
    // Inside a caller's transaction the id is still provisional until that one commits.
    if (idCliente) *idCliente = id;
    return true;
}

// Checks come before the write and run outside its transaction. A failed check has already been
// shown, so only a failed write gets a message here.
bool ValidaCliente(const Consulta& p) {
    if (!FormProceda || !VerificaClientePotencial(p)) return false;
    Conexao& rede = FormProceda->ZelvarRede;
    const QString fantasia = Texto(p, "Fantasia");
    if (!GravaClientePotencial(p, rede)) {
        Erro(UsuarioLogado + QStringLiteral(", [") + fantasia + QStringLiteral("] não foi convertido em cliente: ") + rede.erro().mensagem);
        return false;
    }
    RegistraLog(QStringLiteral("Cenversão"),
                QStringLiteral("Conversão de Cliente Potencial [") + fantasia + QStringLiteral("] em Cliente Definitivo."));
    return true;
}

// Cleared at the start, `numero` stays empty both on failure and when the customer already has a
// contract; the return value tells the two apart.
bool IncluiContratoClienteEm(Conexao& conexao, const QString& cliente, const QString& empresa, const QString& vendedor,
                             QString* numero) {
    if (numero) numero->clear();
    if (!conexao.conecta()) return false;
    Transacao t(conexao);
    if (!t.iniciada() || !TravaAteOFim(conexao, QStringLiteral("zelvar.clicont"))) return false;
    Consulta q(&conexao);
    q.setSql(QStringLiteral("select recno from clicont where cliente=") + Sql(cliente) + QStringLiteral(" limit 0,1"));
    if (!q.abre()) return false;
    // An existing contract is a success with nothing written; the transaction is still confirmed
    // so that a caller's unit can go on.
    if (!q.eof()) return t.confirma();
    q.setSql(QStringLiteral("select numerocontrato from clicont order by numerocontrato desc limit 0,1 lock in share mode"));
    if (!q.abre()) return false;
    // The sequence does not restart with the year: "0042/24" yields 42, so in 2025 the first
    // candidate is "0043/25". An empty table, or a number whose first four characters are not
    // numeric, gives 0.
    int n = q.eof() ? 0 : q.campo(0).comoTexto().left(4).toInt();
    const QDate hoje = Hoje();
    const QString ano = QString::number(hoje.year()).right(2);
    QString proximo;
    // Climbs until a number is free, which matters when the count above started from 0 although
    // some numbers are already taken.
    for (;;) {
        ++n;
        // Padding to four digits makes the text order of the query above agree with the numeric
        // order: "0009/25" sorts before "0010/25", whereas "9/25" would sort after "10/25".
        proximo = QStringLiteral("%1/").arg(n, 4, 10, QLatin1Char('0')) + ano;
        q.setSql(QStringLiteral("select recno from clicont where numerocontrato=") + Sql(proximo) + QStringLiteral(" limit 0,1"));
        if (!q.abre()) return false;
        if (q.eof()) break;
    }
    q.fecha();
    // %3 fills both the customer-since and the start date. The term is 365 days, not a calendar
    // year: from 2024-01-10 it ends on 2025-01-09. All nine values go in through one arg() call,
    // so a "%4" inside a name is not replaced.
    const QString sql = QStringLiteral("insert into clicont (empresa,cliente,clientedesde,inicio,termino,diavencimento,tipo,"
                                       "numerocontrato,vendedor,status) values (%1,%2,%3,%3,%4,%5,%6,%7,%8,%9)")
                            .arg(Sql(empresa), Sql(cliente), Sql(hoje.toString(QStringLiteral("yyyy-MM-dd"))),
                                 Sql(hoje.addDays(365).toString(QStringLiteral("yyyy-MM-dd"))), Sql(QStringLiteral("5")),
                                 Sql(QStringLiteral("Ouro")), Sql(proximo), Sql(vendedor), Sql(QStringLiteral("FECHAMENTO")));
    if (!ExecutaSql(sql, &conexao, false)) return false;
    if (!t.confirma()) return false;
    if (numero) *numero = proximo;
    return true;
}

bool IncluiContratoCliente(const QString& ocasiao, const QString& cliente, const QString& dias, const QString& empresa,
                           const QString& vendedor) {
    Q_UNUSED(ocasiao);
    Q_UNUSED(dias);
    if (!FormProceda) return false;
    QString numero;
    if (!IncluiContratoClienteEm(FormProceda->ZelvarRede, cliente, empresa, vendedor, &numero)) return false;
    // An empty number means the customer already had a contract, so there is no inclusion to log.
    if (!numero.isEmpty())
        RegistraLog(QStringLiteral("Inclusão de Contrato"), QStringLiteral("Inclusão de Contrato = ") + cliente);
    return true;
}

namespace {

// Whether this workstation already has the notice of a row of an application.
bool AvisoExiste(const QString& aplicativo, const QString& recno, const QString& responsavel) {
    Conexao& local = FormProceda->ZelvarLocal;
    // Application, row and responsible person together identify a notice; InsereAviso must receive
    // the same three values, or the next round would not find it and would add another.
    const QString sql = QStringLiteral("select recno from %1 where aplicativorelacionado=%2 and recnorelacionado=%3 and responsavel=%4 limit 0,1")
                            .arg(TabelaOndrelAlerta, Sql(aplicativo), Sql(recno), Sql(responsavel));
    Consulta q(&local);
    // a notice table that cannot be read gets no notice either
    return !AbreSql(q, local, sql) || !q.ativo() || !q.eof();
}

void InsereAviso(const QString& situacao, const QString& assunto, const QString& atividade, const QString& responsavel,
                 const QString& aplicativo, const QString& recno, const QString& documento, const QString& agora) {
    // Logged by the executor when it fails; with no notice row the next
    // round finds the notice missing and writes it again.
    (void)ExecutaSqlLocal(
        QStringLiteral(
            "insert into %1 (situacao,clienteassunto,atividade,responsavel,usuario,aplicativorelacionado,"
            "recnorelacionado,Documento,datahoraaviso,datahoracriacao) values (%2,%3,%4,%5,%6,%7,%8,%9,%10,%10)")
            .arg(TabelaOndrelAlerta, Sql(situacao), Sql(assunto), Sql(atividade), Sql(responsavel), Sql(UsuarioLogado),
                 Sql(aplicativo), Sql(recno), Sql(documento))
            .arg(agora),
        false);
}

// Copies the whole result before returning, so callers can run further queries per row with this
// one finished. Cells are addressed by their place in the select list, so reordering its columns
// shifts the indexes used by the callers. A failed query looks the same as no rows.
QList<QStringList> Linhas(const QString& sql) {
    QList<QStringList> linhas;
    Consulta q(&FormProceda->ZelvarRede);
    if (!AbreSql(q, FormProceda->ZelvarRede, sql) || !q.ativo()) return linhas;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        QStringList l;
        for (int i = 0; i < q.quantidadeCampos(); ++i) l << q.campo(i).comoTextoSql();
        linhas << l;
    }
    return linhas;
}

} // namespace

void GeraAvisosOrganizador() {
    if (!FormProceda) return;
    DataServidor();
    // Taken once, so the notices of one round share the same time.
    const QString agora = DataHoraSql(DataHoraAtual), usuario = Sql(UsuarioLogado);
    // the project and attendance tables are shared; only the notices are this workstation's
    for (const QStringList& anexo : Linhas(QStringLiteral("select numero,lido,ciente,fim,recno,atendente from projetoetapaanexo where atendente=")
                                           + usuario + QStringLiteral(" and (lido is null or lido='') and (ciente is null or ciente='')"
                                                                      " and (fim is null or fim='')"))) {
        const QString recno = anexo.value(4), atendente = anexo.value(5);
        if (AvisoExiste(QStringLiteral("Projeto"), recno, atendente)) continue;
        // The step supplies only the document number; if it is not found, the notice is written
        // with that field blank.
        const auto etapa = Linhas(QStringLiteral("select recno,etapa,responsavel,numero from projetoetapa where numero=") + Sql(anexo.value(0)));
        InsereAviso(QStringLiteral("Não visto"), QStringLiteral("Integração"), QString(), atendente, QStringLiteral("Projeto"), recno,
                    etapa.isEmpty() ? QString() : etapa.first().value(3), agora);
    }
    for (const QStringList& andamento : Linhas(QStringLiteral("select numero,recno from andamat where atendente=") + usuario
                                               + QStringLiteral(" and (lido is null or lido='')"))) {
        // Must come before the existence test: the responsible person is part of the notice's key
        // and comes from the attendance, not from the logged user who selected the progress row.
        const auto at = Linhas(QStringLiteral("select cliente,resumoproblema,responsavel,numero from atendcli where numero=") + Sql(andamento.value(0)));
        const QStringList a = at.isEmpty() ? QStringList() : at.first();
        const QString recno = andamento.value(1);
        if (AvisoExiste(QStringLiteral("Parlex"), recno, a.value(2))) continue;
        InsereAviso(QStringLiteral("Não Visto"), a.value(0), a.value(1), a.value(2), QStringLiteral("Parlex"), recno, a.value(3), agora);
    }
}
