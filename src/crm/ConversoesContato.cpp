/*
 * Moves a contact between climkt, clipot, clistdby and cliente by writing the target row and
 * deleting the source row in one transaction. Each conversion is described by data: a column map,
 * a source and a target table, and a set of texts, all chosen by the ConversaoContato value.
 * ConverteContato drives the sequence of saving pending edits, asking, writing, deleting,
 * committing, logging and refreshing the query. PotencialParaCliente has no map and is written by
 * GravaClientePotencial instead. ApagaClientePotencial and RenomeiaClientePotencial work on the
 * connection they are given and open no transaction themselves.
 */
#include "crm/ConversoesContato.h"

#include "core/ClientesPotenciais.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"

#include <QDateTime>
#include <QStringList>

namespace {

// Where a target column takes its value from: a source column, or one of
// the computed values below.
const QString Agora = QStringLiteral("=agora");          // the workstation's clock
// The leading "=" keeps these markers apart from the column names in the maps; Valor compares
// against each marker before it treats a source as a column.
const QString Servidor = QStringLiteral("=servidor");    // the server's date and time
const QString Hoje = QStringLiteral("=hoje");            // the server's date
const QString Fones = QStringLiteral("=fones");          // FoneComercial/Celular

// One pair of the insert: the column written in the target table, and either a source column name
// or one of the markers above.
struct Coluna {
    const char* alvo;
    QString fonte;
};

QString F(const char* c) { return QString::fromLatin1(c); }

// The maps are built on the first call and shared afterwards. PotencialParaCliente gets the empty
// list, from which SqlConversao would build an insert without columns, so ConverteContato must
// keep sending that case to GravaClientePotencial.
const std::vector<Coluna>& Mapa(ConversaoContato c) {
    // The source has a single name column, so Nome fills both Fantasia and Nome of the target.
    static const std::vector<Coluna> a = {
        {"Fantasia", F("Nome")}, {"Nome", F("Nome")}, {"Inclusao", Agora}, {"Apelido", F("ContatoNome")},
        {"TipoCli", F("Tipo")}, {"Atividade", F("Atividade")}, {"Situacao", F("Situacao")}, {"Extra1", F("Extra1")},
        {"Extra2", F("Extra2")}, {"Indicacao", F("Indicacao")}, {"Historico", F("Observacao")},
        {"Endereco", F("Endereco")}, {"Bairro", F("Bairro")}, {"Cidade", F("Cidade")}, {"UF", F("UF")},
        {"Estado", F("Estado")}, {"Cep", F("Cep")}, {"FoneResidencial", F("TelefoneResidencial")},
        {"FoneComercial", F("TelefoneComercial")}, {"Celular", F("Celular")}, {"Fax", F("Fax")}, {"Email", F("Email")},
        {"Vendedor", F("Vendedor")}};
    // The same pairs as the map above, less Indicacao and Historico.
    static const std::vector<Coluna> b = {
        {"Fantasia", F("Nome")}, {"Nome", F("Nome")}, {"Inclusao", Agora}, {"Apelido", F("ContatoNome")},
        {"TipoCli", F("Tipo")}, {"Atividade", F("Atividade")}, {"Situacao", F("Situacao")}, {"Extra1", F("Extra1")},
        {"Extra2", F("Extra2")}, {"Endereco", F("Endereco")}, {"Bairro", F("Bairro")}, {"Cidade", F("Cidade")},
        {"UF", F("UF")}, {"Estado", F("Estado")}, {"Cep", F("Cep")}, {"FoneResidencial", F("TelefoneResidencial")},
        {"FoneComercial", F("TelefoneComercial")}, {"Celular", F("Celular")}, {"Fax", F("Fax")}, {"Email", F("Email")},
        {"Vendedor", F("Vendedor")}};
    // Here Inclusao comes from the server's moment, not from the workstation's clock as in the two
    // maps above, and the two phone columns are merged into FoneComercial.
    static const std::vector<Coluna> cc = {
        {"Fantasia", F("Fantasia")}, {"Nome", F("Nome")}, {"Empresa", F("Empresa")}, {"Inclusao", Servidor},
        {"Apelido", F("Apelido")}, {"TipoCli", F("TipoCli")}, {"Identidade", F("Identidade")}, {"CPF", F("CPF")},
        {"CGC", F("CGC")}, {"Nascimento", F("Nascimento")}, {"Aniversario", F("Aniversario")},
        {"InscricaoEstadual", F("InscricaoEstadual")}, {"InscricaoMunicipal", F("InscricaoMunicipal")},
        {"Endereco", F("Endereco")}, {"Bairro", F("Bairro")}, {"Cidade", F("Cidade")}, {"UF", F("UF")},
        {"Estado", F("Estado")}, {"Cep", F("Cep")}, {"FoneResidencial", F("FoneResidencial")}, {"FoneComercial", Fones},
        {"Fax", F("Fax")}, {"Email", F("Email")}, {"Vendedor", F("Vendedor")}};
    // E and F share the stand-by columns; F adds the customer's first day.
    static const std::vector<Coluna> e = {
        {"fantasia", F("Fantasia")}, {"nome", F("Nome")}, {"empresa", F("Empresa")}, {"apelido", F("Apelido")},
        {"atividade", F("Atividade")}, {"tipocli", F("TipoCli")}, {"Indicacao", F("Indicacao")},
        {"historico", F("Observacao")}, {"Identidade", F("Identidade")}, {"cpf", F("CPF")},
        {"nascimento", F("Nascimento")}, {"aniversario", F("Aniversario")}, {"cgc", F("CGC")},
        {"inscricaoestadual", F("InscricaoEstadual")}, {"endereco", F("Endereco")}, {"bairro", F("Bairro")},
        {"cidade", F("Cidade")}, {"uf", F("UF")}, {"estado", F("Estado")}, {"cep", F("Cep")},
        {"foneresidencial", F("FoneResidencial")}, {"fonecomercial", Fones}, {"fax", F("Fax")}, {"email", F("Email")},
        {"vendedor", F("Vendedor")}, {"inscricaomunicipal", F("InscricaoMunicipal")}};
    // Copies the finished list e, which must therefore be declared first; a column added to e
    // reaches both conversions.
    static const std::vector<Coluna> f = [] {
        std::vector<Coluna> v = e;
        v.push_back({"clientedesde", Hoje});
        return v;
    }();
    static const std::vector<Coluna> nenhuma;
    switch (c) {
    case ConversaoContato::MarketingParaPotencial: return a;
    case ConversaoContato::MarketingParaStandBy: return b;
    case ConversaoContato::PotencialParaStandBy: return cc;
    case ConversaoContato::StandByParaPotencial: return e;
    case ConversaoContato::StandByParaCliente: return f;
    case ConversaoContato::PotencialParaCliente: break;
    }
    return nenhuma;
}

// A column the query doesn't have gives an empty text, where ValorColuna would give an SQL null.
// That suits names and phones, which are joined into longer texts.
QString Texto(const Consulta& o, const QString& coluna) {
    const int i = o.indiceCampo(coluna);
    return i < 0 ? QString() : o.campo(i).comoTextoSql();
}

// A source column as an SQL value: null stays null, the rest is copied as
// the server keeps it.
QString ValorColuna(const Consulta& o, const QString& coluna) {
    const int i = o.indiceCampo(coluna);
    // A source column that the query lacks is written as null too, so a map may name it without
    // breaking the insert.
    if (i < 0 || o.campo(i).isNull()) return QStringLiteral("null");
    return CitaTextoSql(o.campo(i).comoTextoSql());
}

// Gives a finished SQL literal for one map entry, ready to be joined into the values list.
QString Valor(const Consulta& o, const QString& fonte) {
    if (fonte == Agora) return CitaTextoSql(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    if (fonte == Servidor) {
        // DataHoraAtual is display text and has to be parsed before it can be written the SQL way:
        // "08/04/2024 09:30:00" becomes '2024-04-08 09:30:00'. When it is blank or doesn't parse,
        // the workstation's clock stands in.
        const QDateTime d = QDateTime::fromString(DataHoraAtual, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        return CitaTextoSql((d.isValid() ? d : QDateTime::currentDateTime()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    if (fonte == Hoje)
        return CitaTextoSql((DataHoje.isValid() ? DataHoje : QDate::currentDate()).toString(QStringLiteral("yyyy-MM-dd")));
    if (fonte == Fones) return CitaTextoSql(FonesJuntos(Texto(o, QStringLiteral("FoneComercial")), Texto(o, QStringLiteral("Celular"))));
    return ValorColuna(o, fonte);
}

// The two stand-by conversions reach the return at the end, and so would any value added to the
// enum later: give a new conversion its own case here, because the row deleted after converting is
// looked up in this table.
QString TabelaOrigem(ConversaoContato c) {
    switch (c) {
    case ConversaoContato::MarketingParaPotencial:
    case ConversaoContato::MarketingParaStandBy: return QStringLiteral("climkt");
    case ConversaoContato::PotencialParaStandBy:
    case ConversaoContato::PotencialParaCliente: return QStringLiteral("clipot");
    default: break;
    }
    return QStringLiteral("clistdby");
}

// Here the fall-through covers the two conversions that end in cliente; a new enum value without a
// case would be written there as well.
QString TabelaDestino(ConversaoContato c) {
    switch (c) {
    case ConversaoContato::MarketingParaPotencial:
    case ConversaoContato::StandByParaPotencial: return QStringLiteral("clipot");
    case ConversaoContato::MarketingParaStandBy:
    case ConversaoContato::PotencialParaStandBy: return QStringLiteral("clistdby");
    default: break;
    }
    return QStringLiteral("cliente");
}

// Texts of one conversion. The question and the visit text follow the user's name, hence their
// leading comma; %1 in the log text is replaced by the contact's name.
struct Textos {
    const char* pergunta;
    const char* log;       // the activity log's detail, around the name; null: none
    const char* visita;    // the visit question; null: none
};

// StandByParaCliente leaves the switch and takes the texts after it, which also makes them the
// answer for a value without a case.
Textos TextosDe(ConversaoContato c) {
    switch (c) {
    case ConversaoContato::MarketingParaPotencial:
        return {", Deseja Converter em Cliente Potencial ?", nullptr, ", Deseja Agendar Visita ?"};
    case ConversaoContato::MarketingParaStandBy: return {", Deseja Converter em Cliente Stand-By ?", nullptr, nullptr};
    case ConversaoContato::PotencialParaStandBy:
        return {", Deseja Converter o Cliente Potencial em Cliente Stand-By ?", nullptr, nullptr};
    case ConversaoContato::PotencialParaCliente:
        return {", deseja converter o cliente potencial em cliente definitivo ?",
                "Conversão de Cliente Potencial [%1] em Cliente Definitivo.", ", deseja marcar visita ?"};
    case ConversaoContato::StandByParaPotencial:
        return {", Deseja Converter o Cliente Stand-By em Cliente Potencial ?",
                "Conversão de Cliente StandBy [%1] em Cliente Potencial.", ", Deseja Marcar Visita ?"};
    case ConversaoContato::StandByParaCliente: break;
    }
    return {", Deseja Converter o Cliente StandBy em Cliente Definitivo ?",
            "Conversão de Cliente StandBy [%1] em Cliente Definitivo.", ", Deseja Marcar Visita ?"};
}

// Takes the form instance already there and creates one only when none is returned, then asks it
// to run AgendaExecutar with the current user's name.
void AbreAgendaVisita() {
    const QString classe = QStringLiteral("TAgendaVisita");
    QWidget* f = InstanciaFormulario(classe);
    if (!f) f = CriaFormulario(classe);
    ChamaEntrada(f, classe, PedidoEntrada{QStringLiteral("AgendaExecutar"), {NomeUsuario}});
}

} // namespace

// The slash is put in even when a side is empty: "3222" without a mobile gives "3222/", and two
// empty numbers give "/".
QString FonesJuntos(const QString& comercial, const QString& celular) { return comercial + u'/' + celular; }

// Columns and values grow in the same loop, one of each per map entry, so their positions always
// agree. The query must stand on the row to convert, since the values are read from its current
// record.
QString SqlConversao(ConversaoContato c, const Consulta& o) {
    QStringList colunas, valores;
    for (const Coluna& col : Mapa(c)) {
        colunas << QString::fromLatin1(col.alvo);
        valores << Valor(o, col.fonte);
    }
    return QStringLiteral("insert into ") + TabelaDestino(c) + QStringLiteral(" (") + colunas.join(u',') +
           QStringLiteral(") values (") + valores.join(u',') + u')';
}

QString MensagemUsadoEmMovimento(const QString& numero) {
    return QStringLiteral("Impossível Excluir. Registro Usado em Movimentação de Estoque [") + numero + QStringLiteral(" !!!");
}

// Deletes one prospect, but refuses while sales or service orders depend on its name. When a
// customer with the same fantasia exists, the movement check and the contract deletion are both
// skipped, as the name still has an owner in cliente. It may already have deleted contracts when
// it returns Falhou, so the caller must run it inside a transaction and roll back on anything but
// Excluido.
ExclusaoPotencial ApagaClientePotencial(Conexao& conexao, const QString& fantasia, qint64 recno, QString* numero) {
    const QString nome = CitaTextoSql(fantasia);
    const Existencia cliente =
        ExisteLinha(QStringLiteral("select recno from cliente where fantasia=") + nome + QStringLiteral(" limit 0,1"), &conexao);
    // Without an answer it is unknown whether the name has a customer, so nothing is deleted.
    if (cliente == Existencia::Falha) return ExclusaoPotencial::Falhou;
    if (cliente == Existencia::Nao) {
        // Tables are tried in this order and the first hit ends the search, so a prospect with
        // both a sale and an order is reported with the sale's number.
        for (const auto& [tabela, coluna] : {std::pair{"venda", "Cliente"}, std::pair{"os", "Cliente"}}) {
            const QString n = ValorSql(QStringLiteral("select numero from %1 where %2=").arg(QLatin1String(tabela), QLatin1String(coluna)) +
                                           nome + QStringLiteral(" limit 0,1"),
                                       &conexao);
            if (!n.isEmpty()) {
                if (numero) *numero = n;
                return ExclusaoPotencial::UsadoEmMovimento;
            }
        }
        // Contracts kept under a prospect's name only mean something where
        // software installations are registered.
        if (ExisteLinha(QStringLiteral("select recno from software limit 0,1"), &conexao) == Existencia::Sim &&
            !ExecutaSql(QStringLiteral("delete from clicont where cliente=") + nome, &conexao, false))
            return ExclusaoPotencial::Falhou;
    }
    // Goes by recno and not by name, so another prospect with the same fantasia keeps its row.
    if (!ExecutaSql(QStringLiteral("delete from clipot where recno=") + CitaTextoSql(QString::number(recno)), &conexao, false))
        return ExclusaoPotencial::Falhou;
    return ExclusaoPotencial::Excluido;
}

// Deletes a prospect on its own, outside a conversion: supplies the transaction
// ApagaClientePotencial needs and tells the user why it was refused.
bool ExcluiClientePotencial(const QString& fantasia, qint64 recno) {
    Conexao& rede = FormProceda->ZelvarRede;
    QString numero, erro;
    ExclusaoPotencial r;
    {
        VigiaFalhasSql vigia;
        Transacao t(rede);
        r = t.iniciada() ? ApagaClientePotencial(rede, fantasia, recno, &numero) : ExclusaoPotencial::Falhou;
        // A deletion whose commit fails has not happened, so it must not be reported as Excluido.
        if (r == ExclusaoPotencial::Excluido && !t.confirma()) r = ExclusaoPotencial::Falhou;
        // Read inside the block, while vigia still exists and before the transaction object is
        // destroyed; a rollback at that point could replace the connection's last error.
        erro = vigia.falhas() ? vigia.erro() : rede.erro().mensagem;
    }
    // Messages come after the block has closed, so no transaction and its locks stay open while a
    // dialog waits for the user.
    if (r == ExclusaoPotencial::UsadoEmMovimento) Atencao(MensagemUsadoEmMovimento(numero));
    else if (r == ExclusaoPotencial::Falhou)
        Erro(UsuarioLogado + QStringLiteral(", não foi possível excluir [") + fantasia + QStringLiteral("]: ") + erro);
    return r == ExclusaoPotencial::Excluido;
}

// Carries a prospect's new name into the rows that refer to it by text. Visits with a datafim and
// orders of another tipo keep the old name. If the second update fails the first has already run,
// so both stand or fall together only within a transaction of the caller.
bool RenomeiaClientePotencial(Conexao& conexao, const QString& antigo, const QString& novo) {
    const QString a = CitaTextoSql(antigo), n = CitaTextoSql(novo);
    return ExecutaSql(QStringLiteral("update agenda set Fantasia=") + n + QStringLiteral(" where Fantasia=") + a +
                          QStringLiteral(" and datafim is null"),
                      &conexao, false) &&
           ExecutaSql(QStringLiteral("update os set Cliente=") + n + QStringLiteral(" where Cliente=") + a +
                          QStringLiteral(" and tipo='3'"),
                      &conexao, false);
}

// Returns true only after the commit. Refusals, an unanswered rule or a database failure give
// false, and in the last case the source row stays where it was.
bool ConverteContato(ConversaoContato c, Consulta& o) {
    if (!FormProceda) return false;
    // Pending edits are saved first, because the conversion copies the query's current record and
    // then deletes the stored row. If the save is refused, nothing is converted.
    if ((o.estado() == EstadoConsulta::Edicao || o.estado() == EstadoConsulta::Insercao) && !o.grava()) return false;
    if (!o.ativo() || o.vazio()) {
        Mensagem(UsuarioLogado + QStringLiteral(", não existem dados para serem convertidos !!!"), QStringLiteral("Atenção..."),
                 QStringLiteral("ERRO"));
        return false;
    }
    const Textos textos = TextosDe(c);
    if (!Pergunta(UsuarioLogado + QString::fromUtf8(textos.pergunta))) return false;

    // climkt rows are known by Nome, while the other sources have a Fantasia; this name goes into
    // the messages, the log and the movement check.
    const bool deMarketing = TabelaOrigem(c) == u"climkt";
    const QString nome = Texto(o, deMarketing ? QStringLiteral("Nome") : QStringLiteral("Fantasia"));
    // Read before the transaction, since the refresh at the end reloads the query and the
    // converted row is no longer in its table.
    const qint64 recno = o.campo(u"Recno").comoInteiro();
    // The customer rules run before anything is written; they show their
    // own messages.
    if (c == ConversaoContato::PotencialParaCliente && !VerificaClientePotencial(o)) return false;

    Conexao& rede = FormProceda->ZelvarRede;
    bool ok = false;
    QString numero, erro;
    // Starts as Excluido so that a failure before the deletion step is told as a general error and
    // not as a contact used in stock movement.
    ExclusaoPotencial exclusao = ExclusaoPotencial::Excluido;
    {
        VigiaFalhasSql vigia;
        Transacao t(rede);
        ok = t.iniciada();
        // The target row is written first, and the source is deleted only if that succeeded.
        if (ok)
            ok = c == ConversaoContato::PotencialParaCliente ? GravaClientePotencial(o, rede)
                                                             : ExecutaSql(SqlConversao(c, o), &rede, false);
        if (ok) {
            // A clipot source needs the movement check, the others a plain delete. Converting a
            // prospect to stand-by when it has a sale and no customer row gets as far as the
            // insert, then ends in UsadoEmMovimento, and the rollback removes the new stand-by
            // row.
            if (TabelaOrigem(c) == u"clipot") {
                exclusao = ApagaClientePotencial(rede, nome, recno, &numero);
                ok = exclusao == ExclusaoPotencial::Excluido;
            } else {
                ok = ExecutaSql(QStringLiteral("delete from ") + TabelaOrigem(c) + QStringLiteral(" where recno=") +
                                    QString::number(recno),
                                &rede, false);
            }
        }
        // The commit is attempted only when every step succeeded; otherwise the transaction leaves
        // the block unconfirmed and is undone.
        ok = ok && t.confirma();
        if (!ok) erro = vigia.falhas() ? vigia.erro() : rede.erro().mensagem;
    }
    if (!ok) {
        // Told after the rollback: both rows are as they were.
        if (exclusao == ExclusaoPotencial::UsadoEmMovimento) Atencao(MensagemUsadoEmMovimento(numero));
        else {
            Erro(UsuarioLogado + QStringLiteral(", não foi possível converter [") + nome + QStringLiteral("]: ") + erro);
            RegistraLog(QStringLiteral("Cenversão"), QStringLiteral("Falha ao converter [") + nome + QStringLiteral("]: ") + erro);
        }
        // The query is reloaded after a failure too, so the screen shows what the table really
        // holds.
        o.atualiza();
        return false;
    }
    // Logged only once the commit is through, so the log never records a conversion that was
    // rolled back.
    if (textos.log) RegistraLog(QStringLiteral("Cenversão"), QString::fromUtf8(textos.log).arg(nome));
    o.atualiza();
    // The visit is an extra offered after the commit: declining it changes neither the conversion
    // nor the result.
    if (textos.visita && Pergunta(UsuarioLogado + QString::fromUtf8(textos.visita))) AbreAgendaVisita();
    return true;
}
