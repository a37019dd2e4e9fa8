/*
 * Declares the tables for customers, suppliers, resellers and their contacts in the shared
 * database, with the data steps that keep their rows usable. Monta builds the list once,
 * DeclaracoesClientes holds it, and RegistraEsquemaClientes copies it into the catalogue. Two
 * tables are registered as code instead: cliente may need a second run after the server's time is
 * read, and tipocli must know whether it was empty before its declaration ran. The data steps
 * carry on after a failed statement where they can and return the combined result. They work
 * through the shared connection, so FormProceda must exist when they run.
 */
#include "schema/EsquemaClientes.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "schema/Declaracao.h"
#include "schema/ExecutoresEsquema.h"

#include <QRandomGenerator>
#include <stdexcept>

namespace {

// DepoisCliente and ClienteSemDataHora name id_cliente, ativo, codigoparticipante, atualizado,
// celular and celularcob in their SQL, and the indexes in Monta name Fantasia, email and
// id_cliente. Renaming one of these columns means changing those places too.
const char* const Colunas_cliente =
        "Recno int, Atualizado datetime, ativo varchar(1), id_Cliente int, id_Convenio int, "
        "Fantasia varchar(60), Nome varchar(60), Empresa varchar(15), Apelido varchar(20), "
        "TipoCli varchar(10), Historico blob, Identidade varchar(20), identificaestrangeiro varchar(20), "
        "CPF varchar(14), Nascimento date, Aniversario varchar(5), CGC varchar(20), "
        "Vencimento tinyint(0), Id_vendedor int, vendedorArquivo int, Vendedor varchar(40), "
        "VendedorAdicional blob, Atividade varchar(20), FoneResidencial varchar(40), "
        "Celular varchar(30), Endereco varchar(60), Zona varchar(20), Logradouro varchar(10), "
        "Numero varchar(10), Referencia varchar(50), Bairro varchar(30), Cidade varchar(30), "
        "id_pais int, Pais varchar(30), UF varchar(2), Estado varchar(40), CEP varchar(12), "
        "FoneComercial varchar(40), EnderecoComercial varchar(60), ComplementoComercial varchar(50), "
        "BairroComercial varchar(30), CEPComercial varchar(12), CidadeComercial varchar(30), "
        "Fax varchar(20), EnderecoCob varchar(60), FoneCobranca varchar(40), "
        "ComplementoCobranca varchar(50), BairroCob varchar(30), CidadeCob varchar(30), "
        "CEPCob varchar(12), UFCob varchar(2), CelularCob varchar(30), EnderecoCobrar varchar(20), "
        "Ciente varchar(20), FormaPagamento varchar(30), ClienteDesde date, "
        "InscricaoEstadual varchar(20), InscricaoMunicipal varchar(20), Extra1 varchar(20), "
        "Extra2 varchar(20), Juros double(5,2), Multa double(5,2), DiasPagar1 smallint(0), "
        "DiasPagar2 smallint(0), DiasPagar3 smallint(0), DiasPagar4 smallint(0), DiasPagar5 smallint(0), "
        "DiasPagar6 smallint(0), DiasPagar7 smallint(0), VendaProibida char(1), Indicacao char(60), "
        "PlanoSaude varchar(20), CarteiraPlano varchar(20), CarteiraValidade date, Dentista varchar(50), "
        "Sexo varchar(1), Foto longblob, Assinatura longblob, historicocomercial longblob, "
        "LimiteCredito double(10,2), LimiteDisponivel double(10,2), Profissao varchar(20), "
        "SalarioBruto double(10,2), SalarioLiquido double(10,2), EmpresaTrabalho varchar(60), "
        "DataAdmissao date, Conta varchar(15), Agencia varchar(15), Contribuinte char(1), "
        "TabelaPreco int, facebook varchar(60), twitter varchar(60), whatsapp varchar(20), "
        "Pai varchar(60), Mae varchar(60), Credito double(10,2), Preco varchar(1), DiasBloqueio int, "
        "DiasJuros int, Civil varchar(25), Codigo varchar(10), Matriz varchar(60), digital blob, "
        "Email varchar(100), EmailConfirmadoquem varchar(40), EmailConfirmadoquando datetime, "
        "Email1 varchar(100), Email1Confirmadoquem varchar(40), Email1Confirmadoquando datetime, "
        "Email1Pergunta1 varchar(200), Email1Pergunta2 varchar(200), Email1Pergunta3 varchar(200), "
        "Email1Resposta1 varchar(50), Email1Resposta2 varchar(50), Email1Resposta3 varchar(50), "
        "suframa varchar(12), codigoparticipante varchar(60), md5 varchar(255), Precohora double(10,2)";

const char* const Colunas_contat =
        "Recno int, Setor varchar(30), Fantasia varchar(60), Cargo varchar(30), Contato varchar(50), "
        "Aniversario varchar(5), Telefone varchar(30), Email varchar(100), "
        "EmailConfirmadoquem varchar(40), EmailConfirmadoquando datetime, Endereco varchar(60), "
        "Bairro varchar(30), Cep varchar(12), inclusao datetime, msg char(1)";

const char* const Colunas_clientefidelidade =
        "Recno int, Fantasia varchar(60), Empresa varchar(15), Numero varchar(20), "
        "dataprocessado datetime, valorBonus double(10,2), dataconverssao datetime, "
        "valorutilizado double(10,2), Numeroutilizado varchar(20)";

// Tipo has the same width as TipoCli in cliente, varchar(10). AdicionaTiposEmUso copies values
// from there to here, so widen both together or a longer type will not fit.
const char* const Colunas_tipocli =
        "Recno int, Tipo varchar(10)";

// The repairs in Monta fill id_indica and Ativo where they are null, so rows inserted without them
// are completed at the next declaration.
const char* const Colunas_indica =
        "Recno int, id_indica int, Indicacao varchar(60), Comissao double(16,4), Telefone varchar(40), "
        "Celular varchar(40), Email varchar(100), EmailConfirmadoquem varchar(40), "
        "EmailConfirmadoquando datetime, Aniversario varchar(5), ContaDeposito varchar(50), "
        "Ativo varchar(1)";

const char* const Colunas_cliapoio =
        "Recno int, Fantasia varchar(60)";

// The DiasPagar columns are int here but smallint in cliente, so the two sets do not share one
// range of values.
const char* const Colunas_fornec =
        "Recno int, Ativo varchar(1), Fantasia varchar(60), id_fornecedor int, Nome varchar(60), "
        "Empresa varchar(15), Contato varchar(20), TipoCli varchar(10), Historico blob, CPF varchar(14), "
        "CGC varchar(20), identificaestrangeiro varchar(20), InscricaoEstadual varchar(20), "
        "InscricaoMunicipal varchar(20), inatividade date, Fundacao date, Endereco varchar(60), "
        "referencia varchar(50), Logradouro varchar(10), Numero varchar(10), Bairro varchar(30), "
        "Cidade varchar(30), UF varchar(2), Estado varchar(40), id_pais int, Pais varchar(30), "
        "CEP varchar(12), FoneResidencial varchar(30), FoneComercial varchar(30), Fax varchar(20), "
        "Email varchar(100), EmailConfirmadoquem varchar(40), EmailConfirmadoquando datetime, "
        "ClienteDesde date, Atividade varchar(20), DiasPagar1 int, DiasPagar2 int, DiasPagar3 int, "
        "DiasPagar4 int, DiasPagar5 int, DiasPagar6 int, DiasPagar7 int, Desconto double(8,2), "
        "ccustop varchar(30), ccustos varchar(30), DadosBancarios varchar(40), Inclusao datetime, "
        "ReterIss varchar(1), Extra1 varchar(20), Extra2 varchar(20), Contribuinte char(1), "
        "suframa varchar(12), codigoparticipante varchar(60)";

const char* const Colunas_forneccontato =
        "Recno int, Registro int, Cargo varchar(30), Contato varchar(50), Aniversario varchar(5), "
        "Telefone varchar(30), Email varchar(100), EmailConfirmadoquem varchar(40), "
        "EmailConfirmadoquando datetime, Endereco varchar(60), Bairro varchar(30), Cep varchar(12), "
        "msg char(1)";

const char* const Colunas_fornecavaliacao =
        "Recno int, Registro int, ocorrenciaquando datetime, ocorrenciaquem varchar(40), "
        "Registradoquando datetime, registroquem varchar(40), descricao varchar(150), pontuacao int";

// Aniversario is a date in this table, while cliente, contat and indica keep it as varchar(5), too
// short for a full date. A value cannot be carried from one to the other without conversion.
const char* const Colunas_revenda =
        "Recno int, Id_Revenda int, Empresa varchar(15), Fantasia varchar(60), RazaoSocial varchar(60), "
        "Nome varchar(60), Apelido varchar(20), descontopercentual double(10,2), Inclusao datetime, "
        "Email varchar(100), EmailConfirmadoquem varchar(40), EmailConfirmadoquando datetime, "
        "homepage varchar(100), Identidade varchar(20), CGC varchar(20), CPF varchar(14), "
        "InscricaoEstadual varchar(20), InscricaoMunicipal varchar(20), Endereco varchar(60), "
        "Referencia varchar(50), Bairro varchar(30), CEP varchar(12), FoneResidencial varchar(40), "
        "FoneComercial varchar(40), Celular varchar(40), Voip varchar(40), UF varchar(2), "
        "Fax varchar(20), admissao date, demissao date, id_pais int, Pais varchar(30), "
        "Cidade varchar(30), Estado varchar(40), Aniversario date, Historico blob, "
        "Profissao varchar(20), Saldo double(16,4), Login varchar(20), senha varchar(10), Foto longblob, "
        "Foto48x48 blob, Foto32x32 blob, Foto22x22 blob, id_setor int, Setor varchar(30), perfil blob, "
        "FeriasInicio date, FeriasFim date, ExibirAgendaVisita varchar(1), Percentual double(6,2), "
        "Contacorrente varchar(100), BancoNome varchar(60), Bancoagencia varchar(10), "
        "BancoConta varchar(15), Credito double(16,4), ordem int, Graduacao int, "
        "diasmaximodebito double(16,4), Atividade varchar(20), Contato varchar(20), "
        "FaturaRevenda char(1), Vendedor varchar(40), EnderecoCob varchar(60), BairroCob varchar(30), "
        "CidadeCob varchar(30), CEPCob varchar(12), UFCob varchar(2), Zona varchar(20), "
        "Logradouro varchar(10), Numero varchar(10), TipoCli varchar(10), Preco varchar(1), "
        "LimiteCredito double(10,2), Tabletsenha varchar(10), TorpedoAssinatura varchar(30), "
        "DireitoSenha varchar(20), TipoUsuario varchar(10), EmailAssinatura varchar(100), "
        "Emailusuario varchar(100), Emailsenha varchar(100), Sexo varchar(1), SetorParlex longblob";

// Column for column the same as Colunas_contat, but a separate text: a column added to one does
// not reach the other.
const char* const Colunas_revendacontato =
        "Recno int, Setor varchar(30), Fantasia varchar(60), Cargo varchar(30), Contato varchar(50), "
        "Aniversario varchar(5), Telefone varchar(30), Email varchar(100), "
        "EmailConfirmadoquem varchar(40), EmailConfirmadoquando datetime, Endereco varchar(60), "
        "Bairro varchar(30), Cep varchar(12), inclusao datetime, msg char(1)";

const char* const Colunas_revendapot =
        "Recno int, Fantasia varchar(60), RazaoSocial varchar(60), Inclusao datetime, "
        "Email varchar(100), homepage varchar(100), Identidade varchar(20), CGC varchar(20), "
        "CPF varchar(14), InscricaoEstadual varchar(20), InscricaoMunicipal varchar(20), "
        "Endereco varchar(60), Bairro varchar(30), CEP varchar(12), FoneResidencial varchar(40), "
        "FoneComercial varchar(40), Celular varchar(40), Voip varchar(40), UF varchar(2), "
        "Fax varchar(20), id_pais int, Pais varchar(30), Cidade varchar(30), Estado varchar(40), "
        "atuacao varchar(60), Contato varchar(20), obs longblob";

const char* const Colunas_transpor =
        "Recno int, Nome varchar(60), Placa varchar(15), Endereco varchar(50), Municipio varchar(30), "
        "UF varchar(2), InscricaoEstadual varchar(20), CNPJ varchar(20), UF2 varchar(2), "
        "rntc varchar(20)";

const char* const Colunas_visiemp =
        "Recno int, Descricao varchar(15), Apelido varchar(40)";

// A literal of this file as quoted SQL text. It is decoded as UTF-8, which accented seeds such as
// "Transferência entre contas" depend on.
QString Q(const char* texto) { return CitaTextoSql(QString::fromUtf8(texto)); }

// Ignores the table name it is given, because every statement here names cliente itself. Each
// result is joined with &=, which does not short-circuit, so a failed statement does not keep the
// later ones from running. The updates pick only rows that still need them, which lets the step
// run at every declaration.
bool DepoisCliente(const QString&) {
    bool ok = true;
    // The sample customer goes in before the updates below, so that they complete it in the same
    // run: its id_cliente comes from recno and its atualizado from the current time.
    if (TabelaSemLinhas(ConexaoZelvarRede(), QStringLiteral("cliente")))
        ok &= ExecutaRedeSemJournal(
            QStringLiteral(
                "insert into cliente (fantasia,nome,ativo,tipocli,cidade,id_pais,pais,uf,estado)   VALUES (") +
            QStringList{Q("MARIA"), Q("MARIA DA SILVA"), Q("S"), Q("BOM"), Q("SALVADOR"), Q("1"), Q("BRASIL"), Q("BA"),
                        Q("BAHIA")}
                .join(QLatin1Char(',')) +
            QLatin1Char(')'));
    // Null and 0 both stand for a customer without a number. A row with recno 57 and id_cliente 0
    // gets 57; a row that already has another id keeps it, whatever its recno.
    ok &= ExecutaRedeSemJournal(
        QStringLiteral("update cliente set id_cliente=recno where id_cliente is null or id_cliente=0"));
    ok &= ExecutaRedeSemJournal(QStringLiteral("update cliente set ativo=") + Q("S") + QStringLiteral(" where ativo=") +
                                Q("") + QStringLiteral(" or ativo is null"));
    ok &=
        ExecutaRedeSemJournal(QStringLiteral("update cliente set codigoparticipante=null where codigoparticipante<=0"));
    // The stamp is the global DataHoraAtual as it stands at this moment, which is why CriaCliente
    // calls DataServidor before its second run.
    ok &= ExecutaRedeSemJournal(QStringLiteral("update cliente set atualizado=") + DataHoraSql(DataHoraAtual) +
                                QStringLiteral(" where atualizado is null"));
    // Both mobile columns of the customer are reduced, each by its own read of the table.
    ok &= ReduzCelularesADigitos(QStringLiteral("cliente"), QStringLiteral("celular"));
    ok &= ReduzCelularesADigitos(QStringLiteral("cliente"), QStringLiteral("celularcob"));
    return ok;
}

// The customer types in use that the list lacks; a type of blanks is none.
// The distinct types are gathered in a temporary table of a private
// connection, which only that connection sees.
bool AdicionaTiposEmUso() {
    bool ok = true;
    // A connection of its own with the shared connection's parameters, so it sees the same cliente
    // table while its temporary table stays out of the shared session. If it cannot connect,
    // nothing has been changed yet.
    Conexao privada(QStringLiteral("zTipoCli"));
    privada.copiaParametrosDe(ConexaoZelvarRede());
    if (!privada.conecta()) return false;
    // The draw has seven digits, from 1000000 to 9999999, as bounded leaves out its upper limit.
    // User "12" with a draw of 4821930 gives "tmp12g4821930".
    const QString nome = QStringLiteral("tmp") + IdUsuarioLogado + QLatin1Char('g')
                         + QString::number(QRandomGenerator::global()->bounded(1000000, 10000000));
    // Only a table of an earlier draw of the same name: the create below
    // tells when the name is still taken.
    static_cast<void>(
        ExecutaEm(privada, QStringLiteral("drop table if exists ") + nome, QStringLiteral("Executa Sql Temporary")));
    // The group by leaves one row per type, so the loop below does one lookup per type and not one
    // per customer.
    if (!ExecutaEm(privada, QStringLiteral("create temporary table ") + nome + QStringLiteral(" ENGINE=") + QLatin1String(MotorArmazenamento)
                                + QStringLiteral(" select tipocli from cliente where tipocli<>") + Q(" ")
                                + QStringLiteral(" and tipocli is not null group by tipocli"),
                   QStringLiteral("Executa Sql Temporary")))
        return false;
    // The names must be read through the private connection, since the shared one does not see the
    // temporary table; the lookups and inserts go through the shared one.
    for (const QStringList& l : LinhasSql(privada, QStringLiteral("select tipocli from ") + nome)) {
        const QString tipo = l.value(0);
        // A type already listed is skipped, so running this again adds nothing. If customers use
        // "BOM" and "VIP" and the list has only "BOM", just "VIP" is inserted.
        if (!LinhasSql(ConexaoZelvarRede(), QStringLiteral("select recno from tipocli where tipo=") + CitaTextoSql(tipo)
                                   + QStringLiteral(" limit 0,1")).isEmpty())
            continue;
        ok &= ExecutaRedeSemJournal(QStringLiteral("insert into tipocli (tipo) VALUES (") + CitaTextoSql(tipo) +
                                    QLatin1Char(')'));
    }
    // A temporary table: it goes with the private connection in any case.
    static_cast<void>(
        ExecutaEm(privada, QStringLiteral("drop table if exists ") + nome, QStringLiteral("Executa Sql Temporary")));
    return ok;
}

bool DepoisRevenda(const QString&) {
    // The revsenblob table is run by its key in the catalogue, and only when its id_cfblob column
    // is missing. The returned value would tell only whether the catalogue knows the key, so it
    // does not enter this step's result.
    if (!ExisteColuna(ConexaoZelvarRede(), QStringLiteral("revsenblob"), QStringLiteral("id_cfblob")))
        ExecutaDeclaracaoRegistrada(QStringLiteral("revsenblob"));
    return ReduzCelularesADigitos(QStringLiteral("revenda"), QStringLiteral("celular"));
}

// The order of the list has no effect: the catalogue is a hash and DeclaracaoDaLista searches by
// key. The keys must differ, though, since a search stops at the first match while the catalogue
// keeps the last one registered.
std::vector<DeclaracaoTabela> Monta() {
    std::vector<DeclaracaoTabela> v;
    {
        // The key is the name in lower case, "cliente", and that is the form CriaCliente and
        // RegistraEsquemaClientes must look for.
        auto d = DeclaracaoRede("Cliente", Colunas_cliente,
                               {IndiceDe("clientefantasia", "Fantasia"), IndiceDe("clienteemail", "email"), IndiceDe("id_cliente", "id_cliente")});
        d.depois = DepoisCliente;
        v.push_back(std::move(d));
    }
    v.push_back(DeclaracaoRede("contat", Colunas_contat));
    v.push_back(DeclaracaoRede("Clientefidelidade", Colunas_clientefidelidade, {IndiceDe("Fantasia", "Fantasia")}));
    {
        auto d = DeclaracaoRede("tipocli", Colunas_tipocli);
        // These words are plain ASCII without quotes, so they can stand directly between the
        // quotation marks of the statement. A type with an apostrophe would have to go through Q.
        for (const char* t : {"ATRASA", "BOM", "DEVEDOR", "INTERNET", "OFICIAL", "OTIMO", "POTENCIAL", "REGULAR", "RUIM"})
            d.sementes << QStringLiteral("insert into tipocli (tipo) VALUES ('%1')").arg(QLatin1String(t));
        v.push_back(std::move(d));
    }
    {
        auto d = DeclaracaoRede("indica", Colunas_indica, {IndiceDe("Indicacao", "Indicacao"), IndiceDe("id_indica", "id_indica")});
        // Only a null id is filled here; a stored 0 stays, unlike in the repairs of fornec and
        // revenda.
        d.reparos << QStringLiteral("update indica set id_indica=recno where id_indica is null")
                  << QStringLiteral("update indica set ativo=") + Q("S") + QStringLiteral(" where ativo is null");
        v.push_back(std::move(d));
    }
    {
        auto d = DeclaracaoRede("cliapoio", Colunas_cliapoio, {IndiceDe("cliapoiofantasia", "Fantasia")});
        // These go through Q because of the accents: read as Latin-1, the UTF-8 bytes of "ê" would
        // be stored as two wrong characters.
        for (const char* nome : {"Transferência entre contas", "Saida Matéria Prima"})
            d.sementes << QStringLiteral("insert into cliapoio (fantasia) VALUES (") + Q(nome) + QLatin1Char(')');
        v.push_back(std::move(d));
    }
    {
        // The index called "cliente" is on this table's Fantasia column; the name does not refer
        // to the cliente table.
        auto d = DeclaracaoRede("fornec", Colunas_fornec, {IndiceDe("cliente", "Fantasia"), IndiceDe("Nome", "Nome")});
        // The eight values follow the order of the eight columns, so add to both lists at the same
        // place. Seeds run before repairs, so this row gets its id_fornecedor from recno in the
        // same run.
        d.sementes << QStringLiteral("insert into fornec (empresa,fantasia,nome,Contato,TipoCli,cidade,UF,Estado)   VALUES (")
                          + QStringList{Q("Empresa"), Q("Zelvar"), Q("Zelvar Software Company"), Q("Carlos"), Q("BOM"),
                                        Q("SALVADOR"), Q("BA"), Q("BAHIA")}.join(QLatin1Char(','))
                          + QLatin1Char(')');
        d.reparos << QStringLiteral("update fornec set codigoparticipante=null where codigoparticipante<=0")
                  << QStringLiteral("update fornec set id_fornecedor=recno where id_fornecedor is null or id_fornecedor=0");
        v.push_back(std::move(d));
    }
    v.push_back(DeclaracaoRede("forneccontato", Colunas_forneccontato));
    v.push_back(DeclaracaoRede("fornecavaliacao", Colunas_fornecavaliacao));
    {
        auto d = DeclaracaoRede("revenda", Colunas_revenda,
                               {IndiceDe("revendafantasiafantasia", "fantasia"), IndiceDe("revendanome", "nome"),
                                IndiceDe("revendaapelido", "apelido"), IndiceDe("revendaid", "id_revenda")});
        // Runs before DepoisRevenda, as ExecutaDeclaracao does the repairs before the later step.
        d.reparos << QStringLiteral("update revenda set id_revenda=recno where id_revenda is null or id_revenda=0");
        d.depois = DepoisRevenda;
        v.push_back(std::move(d));
    }
    v.push_back(DeclaracaoRede("revendacontato", Colunas_revendacontato));
    // MySQL keeps index names per table, so "Fantasia" can be used here and in Clientefidelidade
    // alike.
    v.push_back(DeclaracaoRede("revendapot", Colunas_revendapot, {IndiceDe("Fantasia", "Fantasia")}));
    v.push_back(DeclaracaoRede("transpor", Colunas_transpor, {IndiceDe("Nome", "Nome")}));
    v.push_back(DeclaracaoRede("visiemp", Colunas_visiemp, {IndiceDe("Descricao", "Descricao"), IndiceDe("Apelido", "Apelido")}));
    return v;
}

// One row is enough for the answer, hence the limit.
bool ClienteSemDataHora() {
    return !LinhasSql(ConexaoZelvarRede(), QStringLiteral("select recno from cliente where atualizado is null limit 0,1")).isEmpty();
}

} // namespace

const std::vector<DeclaracaoTabela>& DeclaracoesClientes() {
    // Built on the first call and never changed afterwards, so references into it, such as the one
    // CriaCliente holds, stay valid while the program runs.
    static const std::vector<DeclaracaoTabela> v = Monta();
    return v;
}

// Reads only the rows whose number holds one of the listed separators and rewrites each with its
// digits, so "(71) 3-45" becomes "71345". A reduced number no longer matches, which keeps later
// runs short. Both names go into the SQL unquoted and must be plain identifiers; the table also
// needs a recno column.
bool ReduzCelularesADigitos(const QString& tabela, const QString& coluna) {
    // Without the form there is no shared connection to read from; having nothing to do counts as
    // success.
    if (!FormProceda) return true;
    // the last pattern is one backslash: like takes the backslash as its escape, so it is doubled
    static const char* const padroes[] = {"%(%", "%)%", "% %", "%-%", "%/%", "%\\\\%", "%.%"};
    QStringList condicoes;
    // One condition per separator, joined with "or" below: for celular the first is celular like
    // '%(%'.
    for (const char* p : padroes) condicoes << coluna + QStringLiteral(" like ") + Q(p);
    const auto linhas = LinhasSql(ConexaoZelvarRede(), QStringLiteral("select recno,") + coluna + QStringLiteral(" from ") + tabela
                                              + QStringLiteral(" where ") + condicoes.join(QStringLiteral(" or ")));
    // Once false it stays false, yet the loop goes on: ExecutaSql is on the left of the &&, so the
    // remaining rows are still updated after a failure.
    bool ok = true;
    for (const QStringList& l : linhas) {
        const QString digitos = Trim(SoNumeros(l.value(1), 30));
        // Spares a statement that would write back the same text.
        if (digitos == l.value(1)) continue;
        // by recno: two rows sharing an id must not take each other's number.
        // Shown by the executor when it fails; the row keeps its old text and
        // the next upgrade finds it again.
        ok = ExecutaSql(QStringLiteral("update ") + tabela + QStringLiteral(" set ") + coluna + QLatin1Char('=') +
                        CitaTextoSql(digitos) + QStringLiteral(" where recno=") + CitaTextoSql(l.value(0))) &&
             ok;
    }
    return ok;
}

// The result is the engine's answer for each run. ExecutaDeclaracao does not pass on a failure in
// DepoisCliente, so a data step that failed does not make this false.
bool CriaCliente() {
    bool ok = true;
    if (!FormProceda) return ok;
    const auto& d = DeclaracaoDaLista(DeclaracoesClientes(), "cliente");
    ok &= ExecutaDeclaracao(d);
    // The first run has already tried to stamp the rows without atualizado. If some are still
    // null, DataServidor is called and the whole declaration runs again so that the update can use
    // the time it read.
    if (!ClienteSemDataHora()) return ok;
    DataServidor();
    // Repeating the declaration does no harm to the data: the sample customer is inserted only
    // into an empty table, and the updates leave completed rows alone.
    ok &= ExecutaDeclaracao(d);
    return ok;
}

bool CriaTipoCli() {
    bool ok = true;
    if (!FormProceda) return ok;
    const QString t = QStringLiteral("tipocli");
    // Must be found out before the declaration runs, because afterwards the table exists and holds
    // its seeds. The existence test comes first, so a missing table is not queried for rows.
    const bool nova = !ExisteTabelaBanco(ConexaoZelvarRede(), t) || TabelaSemLinhas(ConexaoZelvarRede(), t);
    ok &= ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesClientes(), "tipocli"));
    // A list that was missing or empty has just received its nine seeds and is left at that; types
    // in use by customers are added only to a list that had rows before.
    if (!nova) ok &= AdicionaTiposEmUso();
    return ok;
}

// Puts every table of the list into the catalogue. For cliente and tipocli BuscaDeclaracao then
// returns nullptr, as they are registered as code; their data declarations are reached through
// DeclaracoesClientes.
void RegistraEsquemaClientes() {
    for (const auto& d : DeclaracoesClientes()) {
        // The lambdas capture nothing and look the declaration up when they run, so the catalogue
        // holds no second copy of these two.
        if (d.chave == u"cliente")
            RegistraFuncaoDeclaracao(d.chave, [] { return CriaCliente(); });
        else if (d.chave == u"tipocli")
            RegistraFuncaoDeclaracao(d.chave, [] { return CriaTipoCli(); });
        else RegistraDeclaracao(d);
    }
}
