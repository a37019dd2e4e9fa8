/*
 * Keeps the employee table `vendedor`: builds the list and its filter, checks a row, and inserts,
 * changes, renames or deletes it, with helpers for activities and labour costs. Insert and change
 * take the same named lock, so stations cannot test a nickname or draw a number at the same
 * moment. Other tables refer to an employee by name, so a rename rewrites them and a delete first
 * searches them. The routines that return a text give an empty one when nothing stands in the way.
 */
#include "registry/Vendedores.h"

#include "registry/UnidadeSql.h"

#include "common/Comunicacao.h"
#include "customers/Cadastro.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/LeituraDireta.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Validacoes.h"
#include "core/Variaveis.h"
#include "core/RegistroLog.h"
#include "core/RotinasTexto.h"
#include "core/Sql.h"
#include "platform/db/BloqueioNomeado.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "schema/MotorTabelas.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>

#include <utility>
#include <vector>

namespace {

// `ok` tells a look-up that failed from one that found nothing; pass it wherever the difference
// matters.
QString Primeiro(Conexao& conexao, const QString& sql, bool* ok = nullptr) { return PrimeiroValorDireto(conexao, sql, ok); }

// A failed save told in Portuguese; the server's text is the log's.
QString FuncionarioNaoGravado(const QString& motivo) {
    return UsuarioLogado + QStringLiteral(", o funcionário não foi gravado, nada foi alterado: ") + motivo +
           QStringLiteral(" !!!");
}

bool TemTabela(Conexao& conexao, const QString& tabela) { return TabelaNoBanco(conexao, tabela); }

// The table's existence is asked first, so the select is not sent for a table the installation
// lacks.
bool TemLinhas(Conexao& conexao, const QString& tabela) {
    return TemTabela(conexao, tabela) &&
           !Primeiro(conexao, QStringLiteral("select 1 from ") + tabela + QStringLiteral(" limit 1")).isEmpty();
}

}  // namespace

// `recno` is the row being saved, left out so that it does not clash with itself; a new row passes
// 0. Both sides go through upper(), so "Ana" and "ANA" are the same nickname.
bool ApelidoEmUso(Conexao& conexao, const QString& apelido, qint64 recno) {
    bool ok = false;
    const QString outro = Primeiro(conexao,
                                   QStringLiteral("select recno from vendedor where upper(apelido)=upper(") +
                                       Aspas(apelido.trimmed()) + QStringLiteral(") and recno<>") +
                                       QString::number(recno) + QStringLiteral(" limit 1"),
                                   &ok);
    // A look-up that failed must not let a duplicate through.
    return !ok || !outro.isEmpty();
}

// Employees and resellers share one number sequence: with 40 as the highest in `vendedor` and 57
// in `revenda`, the next is 58. The number is not reserved, so call this while holding
// BloqueioVendedor and insert before letting go.
qint64 ProximoIdVendedor(Conexao& conexao) {
    const qint64 vendedor = TextoParaInteiro(Primeiro(conexao, QStringLiteral("select max(id_vendedor) from vendedor")));
    const qint64 revenda = TemTabela(conexao, QStringLiteral("revenda"))
                               ? TextoParaInteiro(Primeiro(conexao, QStringLiteral("select max(id_revenda) from revenda")))
                               : 0;
    return std::max(vendedor, revenda) + 1;
}

// Works on its own copy of `colunas`, which it corrects before building the insert. The order
// matters: lock, nickname test, next number, insert, and then the new recno is read back.
VendedorGravado InsereVendedor(Conexao& conexao, QMap<QString, QString> colunas, const QString& senha) {
    VendedorGravado r;
    // Finds the caller's own spelling of a column. QMap keys are case-sensitive, so writing
    // "direitosenha" beside an existing "DIREITOSENHA" would put the column twice in the insert.
    const auto coluna = [&colunas](const QString& nome) {
        for (auto it = colunas.cbegin(); it != colunas.cend(); ++it)
            if (it.key().compare(nome, Qt::CaseInsensitive) == 0) return it.key();
        return nome;
    };
    const bool modelo = colunas.value(coluna(QStringLiteral("tipousuario"))).trimmed().toUpper() == u"MODELO";
    // A rights model is a template, never someone who signs in.
    colunas[coluna(QStringLiteral("direitosenha"))] =
        modelo || senha.isEmpty() ? QString() : CodificaSenha(senha, ComprimentoCodigoSenha);
    // Both keys are decided here: id_vendedor is calculated below and recno is read back after the
    // insert, so values copied from another row must not get through.
    colunas.remove(coluna(QStringLiteral("recno")));
    colunas.remove(coluna(QStringLiteral("id_vendedor")));

    // Held until the function returns, so the nickname test, the number and the insert are one
    // step for other stations that take the same lock.
    BloqueioNomeado trava(conexao, BloqueioVendedor, 15);
    if (!trava.obtido()) {
        r.recusa = UsuarioLogado + QStringLiteral(", outra estação está gravando funcionários, tente novamente !!!");
        return r;
    }
    const QString apelido = colunas.value(coluna(QStringLiteral("apelido"))).trimmed();
    // A blank nickname is not compared, so several rows may go without one.
    if (!apelido.isEmpty() && ApelidoEmUso(conexao, apelido, 0)) {
        r.recusa = UsuarioLogado + QStringLiteral(", já existe funcionário com este apelido !!!");
        return r;
    }
    r.idVendedor = ProximoIdVendedor(conexao);
    QStringList nomes{QStringLiteral("id_vendedor")}, valores{Aspas(QString::number(r.idVendedor))};
    for (auto it = colunas.cbegin(); it != colunas.cend(); ++it) {
        nomes << it.key();
        // A null QString becomes SQL null, while an empty but non-null one is written as an empty
        // text. The column names go in unquoted, so the keys of the map must be real column names.
        valores << (it.value().isNull() ? QStringLiteral("null") : Aspas(it.value()));
    }
    const QString sql = QStringLiteral("insert into vendedor (") + nomes.join(u',') + QStringLiteral(") values (") +
                        valores.join(u',') + u')';
    QString motivo;
    if (!ExecutaUnidade(conexao, QStringLiteral("Executa Sql Rede"), {{QStringLiteral("vendedor"), sql}}, &motivo)) {
        r.recusa = FuncionarioNaoGravado(motivo);
        return r;
    }
    // The number just given identifies the new row, which is how its recno is found without asking
    // the connection for the last insert.
    r.recno = TextoParaInteiro(Primeiro(conexao, QStringLiteral("select recno from vendedor where id_vendedor=") +
                                                    QString::number(r.idVendedor)));
    r.gravado = true;
    return r;
}

// Movement, finance and customer tables hold the employee's name as text, so each must be
// rewritten when it changes. The updates run as one unit: a failure in any table leaves the old
// name in all of them.
bool RenomeiaVendedor(Conexao& conexao, const QString& antigo, const QString& novo, QString* motivo) {
    if (antigo.isEmpty() || novo.isEmpty() || antigo == novo) return true;
    const QString n = Aspas(novo), a = Aspas(antigo);
    // One column that holds the name. `cauda` is added after the where clause, so it must be empty
    // or begin with " and".
    struct Coluna {
        const char* tabela;
        const char* coluna;
        const char* cauda;
    };
    // In `hstconta` and `recpag` the name sits in the Cliente column, so the update is limited to
    // Tipo 5 and 6; without that limit, rows of other types with an equal name would be renamed
    // too.
    std::vector<Coluna> colunas = {
        {"venda", "Vendedor", ""},     {"vendadet", "Vendedor", ""}, {"os", "Vendedor", ""},
        {"osdet", "Vendedor", ""},     {"vendedorcom", "nome", ""},  {"movihst", "Vendedor", ""},
        {"dethst", "Vendedor", ""},    {"oshst", "Vendedor", ""},    {"osdethst", "Vendedor", ""},
        {"hstconta", "Cliente", " and (Tipo=5 or Tipo=6)"},          {"recpag", "Cliente", " and (Tipo=5 or Tipo=6)"},
        {"cliente", "Vendedor", ""},   {"clipot", "Vendedor", ""},
    };
    // The questions are asked before the unit opens.
    if (TemLinhas(conexao, QStringLiteral("mesas")))
        colunas.insert(colunas.end(), {{"mesas", "Garcom", ""}, {"mesas", "GarcomPadrao", ""}});
    // Rows in `producao` stand for the whole production group: its history and the two product
    // tables are added with it.
    if (TemLinhas(conexao, QStringLiteral("producao")))
        colunas.insert(colunas.end(), {{"producao", "Vendedor", ""}, {"prodhst", "Vendedor", ""},
                                       {"produtos", "Vendedor", ""}, {"prodthst", "Vendedor", ""}});
    std::vector<std::pair<QString, QString>> comandos;
    for (const Coluna& c : colunas) {
        const QString tabela = QString::fromLatin1(c.tabela);
        const QString col = QString::fromLatin1(c.coluna);
        // A table this installation does not have, or has without the
        // column, holds no name to rewrite.
        if (!ExisteColuna(conexao, tabela, col)) continue;
        // For `recpag`, a rename from A to B gives: update recpag set Cliente='B' where
        // Cliente='A' and (Tipo=5 or Tipo=6).
        comandos.emplace_back(tabela, QStringLiteral("update ") + tabela + QStringLiteral(" set ") + col + u'=' + n +
                                          QStringLiteral(" where ") + col + u'=' + a + QString::fromLatin1(c.cauda));
    }
    return ExecutaUnidade(conexao, QStringLiteral("Alterando Vendedor"), comandos, motivo);
}

// Returns an empty text when the employee was deleted, and also when no such row exists; any other
// text is the reason for the refusal. A question that fails counts as a refusal, because use in
// another table could not be ruled out.
QString ExcluiVendedor(Conexao& conexao, qint64 recno) {
    Consulta pessoa(&conexao);
    pessoa.setSql(QStringLiteral("select nome,apelido,id_vendedor from vendedor where recno=") + QString::number(recno));
    const auto falhou = [](const ErroBanco& erro, const QString& sql) {
        return ExclusaoNaoVerificada(QStringLiteral("Exclusão Vendedor"), erro, sql);
    };
    if (!pessoa.abre()) return falhou(pessoa.erro(), pessoa.sql());
    if (pessoa.vazio()) return {};
    // Read before the delete because each later step uses a different key: the name for finance
    // and sales, the nickname for `visiemp`, the id for `vensenblob`.
    const QString nome = pessoa.campo(u"nome").comoTexto();
    const QString apelido = pessoa.campo(u"apelido").comoTexto();
    const QString id = pessoa.campo(u"id_vendedor").comoTexto();
    bool ok = false;
    const QString sqlComissao = QStringLiteral("select documento from recpag where cliente=") + Aspas(nome) +
                                QStringLiteral(" and (Tipo=5 or Tipo=6 or tipo=1 or tipo=3) limit 1");
    const QString documento = Primeiro(conexao, sqlComissao, &ok);
    if (!ok) return falhou(conexao.erro(), sqlComissao);
    // An entry with an empty `documento` gives the same empty text as no entry at all, so a second
    // question asks only whether a row exists. The sales test below does the same with `numero`.
    if (!documento.isEmpty() ||
        !Primeiro(conexao, QStringLiteral("select 1 from recpag where cliente=") + Aspas(nome) +
                               QStringLiteral(" and (Tipo=5 or Tipo=6 or tipo=1 or tipo=3) limit 1"))
             .isEmpty())
        return QStringLiteral("Este Registro está sendo Utilizado em Comissões Pagar / Pagas [") + documento +
               QStringLiteral("] para poder excluir apague todas os eventos associados ou envie para o historico, "
                              "ou preencha a data de demissão do Vendedor que ele nao aparecerá mais em nenhuma "
                              "parte do sistema !!!");
    const QString sqlVenda =
        QStringLiteral("select numero from venda where vendedor=") + Aspas(nome) + QStringLiteral(" limit 1");
    const QString numero = Primeiro(conexao, sqlVenda, &ok);
    if (!ok) return falhou(conexao.erro(), sqlVenda);
    if (!numero.isEmpty() ||
        !Primeiro(conexao, QStringLiteral("select 1 from venda where vendedor=") + Aspas(nome) + QStringLiteral(" limit 1"))
             .isEmpty())
        return QStringLiteral("Este Registro está sendo Utilizado em Movimento de Estoque [") + numero +
               QStringLiteral("] para poder excluir  apague todas os eventos associados ou envie para o historico,  "
                              "ou preencha a data de desativação da Revenda que ela não aparecerá mais em nenhuma "
                              "parte do sistema !!!");
    // The employee and the rows that hang from it go in one unit, so a failure leaves all of them
    // in place.
    std::vector<std::pair<QString, QString>> comandos = {
        {QStringLiteral("vendedor"), QStringLiteral("delete from vendedor where recno=") + Aspas(QString::number(recno))}};
    if (TemTabela(conexao, QStringLiteral("visiemp")))
        comandos.emplace_back(QStringLiteral("visiemp"), QStringLiteral("delete from visiemp where Apelido=") + Aspas(apelido));
    comandos.emplace_back(QStringLiteral("vensenblob"), QStringLiteral("delete from vensenblob where id_vendedor=") + Aspas(id));
    QString motivo;
    if (!ExecutaUnidade(conexao, QStringLiteral("Exclusão Vendedor"), comandos, &motivo)) return ExclusaoNaoFeita(motivo);
    return {};
}

namespace {
// "dd/mm" as month * 100 + day; 0 when it is no day of a month.
int DiaMes(const QString& texto) {
    const QStringList partes = texto.trimmed().split(u'/');
    if (partes.size() != 2) return 0;
    bool okDia = false, okMes = false;
    const int dia = partes[0].trimmed().toInt(&okDia), mes = partes[1].trimmed().toInt(&okMes);
    // Tested against 2000, a leap year, so that 29/02 is accepted as a birthday.
    if (!okDia || !okMes || !QDate::isValid(2000, mes, dia)) return 0;
    // 25/12 gives 1225 and 10/01 gives 110, so comparing the numbers compares the days within a
    // year.
    return mes * 100 + dia;
}
}  // namespace

// Both ends must be real days; otherwise the condition is empty and the caller adds no birthday
// filter.
QString CondicaoAniversario(const QString& inicio, const QString& fim) {
    const int de = DiaMes(inicio), ate = DiaMes(fim);
    if (de == 0 || ate == 0) return {};
    const QString dia = QStringLiteral("(month(aniversario)*100+dayofmonth(aniversario))");
    // A period within one year: 01/03 to 15/04 becomes "between 301 and 415".
    if (de <= ate)
        return u'(' + dia + QStringLiteral(" between ") + QString::number(de) + QStringLiteral(" and ") +
               QString::number(ate) + u')';
    // The period crosses the new year: 20/12 to 10/01 gives 1220 and 110, so a birthday fits when
    // it is >=1220 or <=110. The outer parentheses keep the "or" together when other conditions
    // are joined with "and".
    return u'(' + dia + QStringLiteral(">=") + QString::number(de) + QStringLiteral(" or ") + dia + QStringLiteral("<=") +
           QString::number(ate) + u')';
}

// Pads the number to four digits: 37 becomes 0037 and 12345 stays as it is. Blank stays empty
// instead of becoming 0000, so the required-code check can still see it.
QString CodigoVendedor(const QString& texto) {
    if (texto.trimmed().isEmpty()) return {};
    return QStringLiteral("%1").arg(TextoParaInteiro(texto), 4, 10, QLatin1Char('0'));
}

// ---- list and filter ----------------------------------------------------------------------

QString ColunasListaVendedor() {
    // `total` is an alias calculated by the server: it can be used to sort the list but not in a
    // where condition.
    return QStringLiteral(
        "EMPRESA,NOME,CODIGO,CTPS,Sexo,APELIDO,PERCENTUAL,VALORFIXO,FONERESIDENCIAL,EMAIL,historico,IDENTIDADE,CPF,"
        "ENDERECO,BAIRRO,CEP,FONECOMERCIAL,ADMISSAO,CIDADE,ESTADO,ANIVERSARIO,ZONA,anuenio,bonustecnico,DEMISSAO,"
        "DATAPERIODICO,SITUACAOSAUDE,TIPO,setor,feriasinicio,feriasfim,exibiragendavisita,RECNO,crfnum,crfuf,"
        "observacao,dadosbancarios,profissao,emailconfirmadoquem,emailconfirmadoquando,saldo,credito,perfil,"
        "assinatura,id_vendedor,inclusao,id_setor,tipousuario,loginrede,senharede,algoritimo,emailassinatura,"
        "emailusuario,emailsenha,farmaciasenha,ramal,descontopercentual,homepage,emailempresa,fonecelular,salario,"
        "bonificacao,alimentacao,saude,dentista,parlexiniciodesativar,parlexfimdesativar,decimoterceiro,ferias,fgts,"
        "transporte,valorhora,inss,direitosenha,registrapontoeletronico,segentradaturnoum,tabletsenha,"
        "segsaidaturnoum,segentradaturnodois,segsaidaturnodois,terentradaturnoum,tersaidaturnoum,"
        "terentradaturnodois,tabletemailrelatorio,tersaidaturnodois,quaentradaturnoum,quasaidaturnoum,"
        "quaentradaturnodois,quasaidaturnodois,quientradaturnoum,quisaidaturnoum,torpedoassinatura,"
        "quientradaturnodois,quisaidaturnodois,sexentradaturnoum,sexsaidaturnoum,sexentradaturnodois,"
        "sexsaidaturnodois,sabentradaturnoum,pis,sabsaidaturnoum,sabentradaturnodois,sabsaidaturnodois,"
        "domentradaturnoum,domsaidaturnoum,domentradaturnodois,domsaidaturnodois,senha,"
        "(salario+fgts+inss+alimentacao+decimoterceiro+bonificacao+transporte+anuenio+saude+bonustecnico+dentista+"
        "ferias)as total");
}

// `condicao` is inserted as it comes, so its values must already be quoted, as MontaFiltroVendedor
// does. An empty one lists everybody.
QString SqlListaVendedor(const QString& condicao, const QString& ordem) {
    QString sql = QStringLiteral("select ") + ColunasListaVendedor() + QStringLiteral(" from vendedor");
    if (!condicao.isEmpty()) sql += QStringLiteral(" where ") + condicao;
    // The order is a column name the grid gave; nothing typed reaches it.
    const QString o = IdentificadorSqlValido(ordem) ? ordem : QStringLiteral("Nome");
    return sql + QStringLiteral(" order by ") + o;
}

// Builds two texts side by side: the SQL condition and a summary a person can read. Adding a
// filter through `junta` keeps them in step. With no filter chosen both stay empty, which
// SqlListaVendedor takes as no where clause.
CondicaoFiltroVendedor MontaFiltroVendedor(const FiltroVendedor& f) {
    CondicaoFiltroVendedor r;
    const auto junta = [&r](const QString& condicao, const QString& resumo) {
        r.condicao += (r.condicao.isEmpty() ? QString() : QStringLiteral(" and ")) + condicao;
        r.resumo += resumo;
    };
    // A typed backslash is a backslash, not the escape of what follows it.
    const auto como = [](QString texto) { return Aspas(texto.replace(u'\\', QStringLiteral("\\\\")) + u'%'); };
    // `como` adds the wildcard only at the end, so "Mar" finds names that begin with it, not those
    // that contain it.
    if (!f.nome.isEmpty())
        junta(QStringLiteral("Nome like ") + como(f.nome), QStringLiteral("(Nome=") + f.nome + u')');
    // Dismissed and active ticked together ask for everybody, the same as neither, so each
    // condition needs the other box to be off.
    if (f.demitido && !f.ativo)
        junta(QStringLiteral("(demissao is not null and demissao<>'')"), QStringLiteral("(Demitidos)"));
    if (f.salario) junta(QStringLiteral("salario>0"), QStringLiteral("(salário>0)"));
    if (f.ativo && !f.demitido) junta(CondicaoVendedoresAtivos, QStringLiteral("(Ativos)"));
    // A space inside either date means a mask not completely filled, and the birthday filter is
    // left out.
    if (!f.aniversarioInicio.contains(u' ') && !f.aniversarioFim.contains(u' ')) {
        const QString c = CondicaoAniversario(f.aniversarioInicio, f.aniversarioFim);
        if (!c.isEmpty())
            junta(c, QStringLiteral("(Aniversário>=") + f.aniversarioInicio + QStringLiteral(")(Aniversario<=") +
                         f.aniversarioFim + u')');
    }
    if (!f.setor.isEmpty()) junta(QStringLiteral("setor like ") + como(f.setor), QStringLiteral("(Setor=") + f.setor + u')');
    if (!f.funcao.isEmpty())
        junta(QStringLiteral("Tipo like ") + como(f.funcao), QStringLiteral("(Função=") + f.funcao + u')');
    if (!f.apelido.isEmpty())
        junta(QStringLiteral("apelido like ") + como(f.apelido), QStringLiteral("(Apelido=") + f.apelido + u')');
    if (!f.empresa.isEmpty())
        junta(QStringLiteral("empresa like ") + como(f.empresa), QStringLiteral("(Empresa=") + f.empresa + u')');
    // No wildcard is added here: the whole identity must match, unless the user types a wildcard.
    if (!f.identidade.isEmpty())
        junta(QStringLiteral("Identidade like ") + Aspas(f.identidade),
              QStringLiteral("(Identidade=") + f.identidade + u')');
    // A date that cannot be read is ignored rather than refused; the list is then simply not
    // limited on that side. The end date below follows the same rule.
    if (!f.admissaoInicio.isEmpty() && !f.admissaoInicio.startsWith(u' ') && TextoParaData(f.admissaoInicio).isValid())
        junta(QStringLiteral("admissao>=") + DataSql(f.admissaoInicio),
              QStringLiteral("(Admissão=") + f.admissaoInicio + u')');
    if (!f.mesContratacao.isEmpty())
        junta(QStringLiteral("month(admissao)=") + Aspas(f.mesContratacao),
              QStringLiteral("(Mês Admissão<=") + f.mesContratacao + u')');
    if (!f.admissaoFim.isEmpty() && !f.admissaoFim.startsWith(u' ') && TextoParaData(f.admissaoFim).isValid())
        junta(QStringLiteral("admissao<=") + DataSql(f.admissaoFim), QStringLiteral("(Admissão<=") + f.admissaoFim + u')');
    return r;
}

// ---- field rules ----------------------------------------------------------------------------

DataDigitada LeDataVendedor(const QString& texto, QDate* data) {
    // An empty mask or a zero day is "no date".
    if (TextoParaInteiro(texto.left(2).trimmed()) == 0) return DataDigitada::Vazia;
    const QString t = texto.trimmed();
    const QDate d = TextoParaData(t);
    // A day the month does not have is no date, not the next month's.
    const QStringList partes = t.split(u'/');
    // Comparing the parts with the result catches a date that the conversion moved: if 31/02 came
    // back as a day in March, neither 31 nor 02 would match. A text without two parts is judged by
    // isValid() alone.
    if (!d.isValid() ||
        (partes.size() >= 2 && (partes[0].trimmed().toInt() != d.day() || partes[1].trimmed().toInt() != d.month())))
        return DataDigitada::Invalida;
    // `data` is written only for a valid date; in the other two cases the caller's variable keeps
    // what it had.
    if (data) *data = d;
    return DataDigitada::Valida;
}

// A blank time is accepted and stored as null, including a mask of which only ":" remains. When
// the result is false, `guardado` is left untouched. It is written without a test, so it must
// point to a string.
bool LeHoraVendedor(const QString& texto, QString* guardado) {
    const QString t = texto.trimmed();
    if (t.isEmpty() || t.left(2).trimmed().isEmpty() || t == u":") {
        *guardado = QString();
        return true;
    }
    // Only the first five characters count, so 08:30:15 is kept as 08:30.
    const QTime h = QTime::fromString(t.left(5), QStringLiteral("hh:mm"));
    if (!h.isValid()) return false;
    *guardado = h.toString(QStringLiteral("hh:mm"));
    return true;
}

// An empty code is nobody's duplicate. As in ApelidoEmUso, a failed look-up counts as "in use", so
// that a repeated code cannot slip in.
bool CodigoVendedorEmUso(Conexao& conexao, const QString& codigo, qint64 recno) {
    if (codigo.isEmpty()) return false;
    bool ok = false;
    const QString outro = Primeiro(conexao,
                                   QStringLiteral("select recno from vendedor where codigo=") + Aspas(codigo) +
                                       QStringLiteral(" and recno<>") + QString::number(recno) + QStringLiteral(" limit 1"),
                                   &ok);
    return !ok || !outro.isEmpty();
}

// Returns the reason to refuse the CPF, or an empty text. `digito`, when given, tells a wrong
// check digit (true) from the other refusals, so the caller can treat them differently.
QString RecusaCpfVendedor(Conexao& conexao, const QString& cpf0, const QString& empresa, qint64 recno, bool* digito) {
    const QString cpf = cpf0.trimmed();
    if (digito) *digito = false;
    QString numeros = cpf;
    numeros.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    // An untouched mask still holds its punctuation, so the digits decide whether anything was
    // typed. The check and the search below use the text as typed.
    if (numeros.isEmpty()) return {};
    // Check digits are verified only when the country is BRASIL, or when no main form exists to
    // tell the country.
    const bool brasil = !FormProceda || FormProceda->GlobalPais.compare(QLatin1String("BRASIL"), Qt::CaseInsensitive) == 0;
    if (brasil && !ValidaCpf(cpf)) {
        if (digito) *digito = true;
        return UsuarioLogado + QStringLiteral(", dígito verificador do CPF incorreto. Verifique !!!");
    }
    Consulta q(&conexao);
    q.setSql(QStringLiteral("select nome,empresa from vendedor where cpf=") + Aspas(cpf) + QStringLiteral(" and recno<>") +
             QString::number(recno));
    // A query that fails returns the server's message as the refusal, so the CPF is not accepted
    // unchecked.
    if (!q.abre()) return q.erro().mensagem;
    // The same person may work for two companies of the group.
    for (q.primeiro(); !q.eof(); q.proximo())
        if (q.campo(1).comoTexto().trimmed().compare(empresa.trimmed(), Qt::CaseInsensitive) == 0)
            return UsuarioLogado + QStringLiteral(", CPF de Número [ ") + cpf +
                   QStringLiteral(" ] já existe para o Vendedor [ ") + q.campo(0).comoTexto() +
                   QStringLiteral(" ] impossível duplicar !!!");
    return {};
}

// ---- saving -------------------------------------------------------------------------------------

namespace {

// One column that may have to be filled. With `data` true the value must read as a valid date,
// since a date mask is not an empty text even when nothing was typed. `aba` and `controle` go back
// to the caller in the refusal.
struct Obrigatorio {
    const char* opcao;  // empty: always required
    const char* coluna;
    const char* mensagem;
    const char* aba;
    const char* controle;
    bool data;
};

// The order is the order of the questions: the first missing column is the one reported.
const Obrigatorio Obrigatorios[] = {
    {"vendedorobrigaidentidade", "identidade", ", Obrigatório preencher Identidade !!!", "Complemento", "DbIdentidade", false},
    {"vendedorobrigacpf", "cpf", ", Obrigatório preencher CPF !!!", "Complemento", "EdCpf", false},
    {"vendedorobrigaendereco", "endereco", ", Obrigatório preencher Endereço !!!", "Complemento", "DbEndereco", false},
    {"vendedorobrigabairro", "bairro", ", Obrigatório preencher Bairro !!!", "Complemento", "DbBairro", false},
    {"vendedorobrigacep", "cep", ", Obrigatório preencher Cep !!!", "Complemento", "DbCep", false},
    {"vendedorobrigatelfixo", "foneresidencial", ", Obrigatório preencher Telefone Fixo !!!", "Complemento", "DbTelFixo", false},
    {"vendedorobrigatelcomercial", "fonecomercial", ", Obrigatório preencher Telefone Comercial !!!", "Complemento",
     "DbTelComercial", false},
    {"vendedorobrigatelcelular", "fonecelular", ", Obrigatório preencher Telefone Celular !!!", "Complemento",
     "DbTelCelular", false},
    {"vendedorobrigacidade", "cidade", ", Obrigatório preencher Cidade !!!", "Complemento", "DbCidade", false},
    {"vendedorobrigaestado", "estado", ", Obrigatório preencher Estado !!!", "Complemento", "DbEstado", false},
    {"vendedorobriganascimento", "aniversario", ", Obrigatório preencher Nascimento !!!", "Complemento", "DbNascimento", true},
    {"vendedorobrigaemail", "email", ", Obrigatório preencher Email !!!", "Complemento", "DbEmailVendedor", false},
    {"", "tipo", ", Defina a função !!!", "Operacional", "DbFuncao", false},
    {"vendedorobrigaprofissao", "profissao", ", defina a profissao !!!", "Operacional", "DbProfissao", false},
    {"vendedorobrigaadmissao", "admissao", ", Obrigatório preencher data de admisão !!!", "Operacional", "EdAdmissao", true},
    {"vendedorobrigasetor", "setor", ", Obrigatório preencher Setor !!!", "Operacional", "CbSetor", false},
    {"vendedorobrigaemailempresa", "emailempresa", ", Obrigatório preencher Email da empresa!!!", "Complemento",
     "DbEmailEmpresa", false},
};

// `texto` follows the user's nickname, hence its leading comma. An empty one gives a refusal
// without a message, which the caller must still recognise by `recusado`.
RecusaVendedor Recusa(const QString& texto, const QString& coluna, const QString& aba = QString(),
                      const QString& controle = QString()) {
    RecusaVendedor r;
    r.recusado = true;
    r.mensagem = texto.isEmpty() ? QString() : UsuarioLogado + texto;
    r.coluna = coluna;
    r.aba = aba;
    r.controle = controle;
    return r;
}

}  // namespace

// Checks the row and stops at the first problem; a result made without Recusa() means the row may
// be saved. `linha` is read with lower-case column names, and a key that is absent reads as blank.
RecusaVendedor ConfereVendedor(Conexao& conexao, const QHash<QString, QString>& linha, qint64 recno) {
    const auto v = [&linha](const char* coluna) { return linha.value(QString::fromLatin1(coluna)).trimmed(); };
    const QString empresa = v("empresa");
    if (empresa.isEmpty()) return Recusa(QStringLiteral(", empresa não pode ficar em branco !!!"), QStringLiteral("empresa"));
    // The typed name is put in upper case before the search, so EmpresaVisivel must hold its names
    // in upper case.
    if (Variaveis && !Variaveis->EmpresaVisivel.contains(empresa.toUpper()))
        return Recusa(QStringLiteral(", nome da empresa não encontrada na tabela de empresas visiveis por você !!!"),
                      QStringLiteral("empresa"));
    if (v("nome").contains(u'\''))
        return Recusa(QStringLiteral(", não é permitido apóstrofo no nome do funcionário !!!"), QStringLiteral("nome"));
    if (v("nome").isEmpty())
        return Recusa(QStringLiteral(", o nome do funcionário não pode ficar em branco. Verifique !!!"), QStringLiteral("nome"));
    const QString sexo = v("sexo");
    // The length is tested first because contains() alone would accept an empty text and also
    // "FM". Lower-case letters are refused.
    if (sexo.size() != 1 || !QStringLiteral("FM").contains(sexo))
        return Recusa(QStringLiteral(", o sexo deve ser (M=Masculino ou F=Feminino). Verifique !!!"), QStringLiteral("sexo"));
    const QString apelido = v("apelido");
    // Only an employee with a valid dismissal date may be without a nickname.
    if (apelido.isEmpty() && LeDataVendedor(v("demissao")) != DataDigitada::Valida)
        return Recusa(QStringLiteral(", o apelido não pode ficar em branco (utilizado para registro de ponto eletrônico "
                                     "manual e para registro de ponto Biometrico) Verifique !!!"),
                      QStringLiteral("apelido"));
    // A nickname is a login name: any other row's, dismissed or not, any case.
    if (!apelido.isEmpty() && ApelidoEmUso(conexao, apelido, recno))
        return Recusa(QStringLiteral(", já existe funcionário com este apelido !!!"), QStringLiteral("apelido"));
    if (v("codigo").isEmpty() && ConfigAtiva(QStringLiteral("vendedorobrigacodigo")))
        return Recusa(QStringLiteral(", Obrigatório preencher Código !!!"), QStringLiteral("codigo"));
    // The duplicate test depends on its own option, apart from the one that makes the code
    // mandatory: a blank code passes here.
    if (ConfigAtiva(QStringLiteral("vendedorduplicacodigo")) && CodigoVendedorEmUso(conexao, v("codigo"), recno))
        return Recusa(QStringLiteral(", código já existe, verifique !!!"), QStringLiteral("codigo"));
    if (!v("email").isEmpty() &&
        (!ValidaEmail(v("email")) ||
         !ConfereEmail(QStringLiteral("Vendedor=") + v("nome"), v("email"), QStringLiteral("S"))))
        return Recusa(QString(), QString(), QStringLiteral("Complemento"), QStringLiteral("DbEmailVendedor"));
    for (const Obrigatorio& o : Obrigatorios) {
        // The first character is enough to tell an empty option, which means the column is
        // required whatever the configuration says.
        if (*o.opcao && !ConfigAtiva(QString::fromLatin1(o.opcao))) continue;
        const QString valor = v(o.coluna);
        const bool vazio = o.data ? LeDataVendedor(valor) != DataDigitada::Valida : valor.isEmpty();
        if (vazio)
            return Recusa(QString::fromUtf8(o.mensagem), QString(), QString::fromUtf8(o.aba), QString::fromLatin1(o.controle));
    }
    return {};
}

// Saves a changed row; an empty text means success. The nickname is tested again here, under the
// lock, because another station may have taken it since the row was checked.
QString GravaVendedorAlterado(Conexao& conexao, Consulta& dados, qint64 recno) {
    BloqueioNomeado trava(conexao, BloqueioVendedor, 15);
    if (!trava.obtido())
        return UsuarioLogado + QStringLiteral(", outra estação está gravando funcionários, tente novamente !!!");
    const Campo apelido = dados.campoSeExiste(u"apelido");
    if (apelido.valido() && !apelido.comoTexto().trimmed().isEmpty() &&
        ApelidoEmUso(conexao, apelido.comoTexto(), recno))
        return UsuarioLogado + QStringLiteral(", já existe funcionário com este apelido !!!");
    const QString r = QString::number(recno);
    // A column the dataset lacks reads as an empty text, and that empty text is what the update
    // writes.
    const auto texto = [&dados](const char* nome) {
        const Campo c = dados.campoSeExiste(QString::fromLatin1(nome));
        return c.valido() ? c.comoTexto() : QString();
    };
    // Two writes in a fixed order: the mobile phone and sector by a direct update, then the
    // dataset's changes. The second is not tried when the first fails. This routine opens no
    // transaction, so a caller that needs both or neither must open one, as GravaVendedorComNome
    // does.
    if (!ExecutaSql(QStringLiteral("update vendedor set fonecelular=") + Aspas(texto("fonecelular")) +
                        QStringLiteral(",setor=") + Aspas(texto("setor")) + QStringLiteral(" where recno=") + r,
                    &conexao, false) ||
        !GravaAlteracoes(dados, QStringLiteral("vendedor"), r))
        // The executor has logged the server's text.
        return FuncionarioNaoGravado(MotivoFalhaBanco(conexao.erro()));
    return {};
}

// Saves the row and carries its new name to the other tables under one transaction, so that
// `vendedor` and the rows that cite the name do not end up with different names.
QString GravaVendedorComNome(Conexao& conexao, Consulta& dados, qint64 recno, const QString& antigo,
                             const QString& novo) {
    Transacao t(conexao);
    if (!t.iniciada()) return FuncionarioNaoGravado(MotivoFalhaRegistrada(QStringLiteral("Alterando Vendedor"), conexao.erro()));
    const QString recusa = GravaVendedorAlterado(conexao, dados, recno);
    // Returning here leaves the transaction unconfirmed, so whatever the save had written is
    // undone.
    if (!recusa.isEmpty()) return recusa;
    QString motivo;
    if (!RenomeiaVendedor(conexao, antigo, novo, &motivo)) {
        // Undone here explicitly, so the row saved above is already withdrawn when the message
        // says that nothing was stored.
        t.desfaz();
        return UsuarioLogado + QStringLiteral(", o nome não foi alterado no movimento, financeiro e clientes, "
                                              "e nada foi gravado: ") +
               motivo + QStringLiteral(" !!!");
    }
    if (!t.confirma())
        return FuncionarioNaoGravado(MotivoFalhaRegistrada(QStringLiteral("Alterando Vendedor"), conexao.erro()));
    return {};
}

void LimpaPresencaDemitidos(Conexao& conexao) {
    // An installation without this table has no presence to clear.
    if (!TemTabela(conexao, QStringLiteral("usuario"))) return;
    // Logged by the executor when it fails; the dismissed are cleared again
    // at the next pass, and their sign-in is refused by the register itself.
    (void)ExecutaSql(
        QStringLiteral("delete from usuario where Usuario in (select apelido from vendedor where demissao is not "
                       "null and apelido is not null and apelido<>'')"),
        &conexao, false);
}

// ---- side tabs -------------------------------------------------------------------------------------

int ImportaAtividadesSetor(Conexao& conexao, const QString& idVendedor, const QString& idSetor) {
    // Gives the employee the activities of a sector that are not yet linked. Returns how many were
    // added, 0 also when the query fails, and -1 when any insert was refused; the inserts that
    // succeeded before or after the refused one stay.
    Consulta q(&conexao);
    // The "is not null" in the inner select is needed: in SQL a single null in the list makes "not
    // in" true for no row, and nothing would be imported.
    q.setSql(QStringLiteral("select recno from icatividade where id_setor=") + Aspas(idSetor) +
             QStringLiteral(" and recno not in (select id_atividade from vendedoratividade where id_vendedor=") +
             Aspas(idVendedor) + QStringLiteral(" and id_atividade is not null)"));
    if (!q.abre()) return 0;
    int novas = 0;
    bool recusada = false;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        if (ExecutaSql(QStringLiteral("insert into vendedoratividade (id_vendedor,id_atividade)   VALUES (") +
                           Aspas(idVendedor) + u',' + Aspas(q.campo(0).comoTexto()) + u')',
                       &conexao, false))
            ++novas;
        else
            recusada = true;
    }
    return recusada ? -1 : novas;
}

// `recno` leaves out the row being edited, so saving it again with the same activity is not taken
// as a repetition.
bool AtividadeRepetida(Conexao& conexao, const QString& idVendedor, const QString& idAtividade, qint64 recno) {
    return !Primeiro(conexao, QStringLiteral("select recno from vendedoratividade where id_vendedor=") + Aspas(idVendedor) +
                                  QStringLiteral(" and id_atividade=") + Aspas(idAtividade) + QStringLiteral(" and recno<>") +
                                  QString::number(recno) + QStringLiteral(" limit 1"))
                .isEmpty();
}

// Builds the labour cost query for employees with a salary and no dismissal, dearest first. With
// `mensal`, yearly charges count as zero: salary 2000, fgts 160 and alimentacao 300 total 2460,
// but 2300 in the monthly view.
QString SqlDespesasTrabalhistas(bool mensal) {
    static const char* const Colunas[] = {"Salario", "fgts", "inss", "alimentacao", "decimoterceiro", "bonificacao",
                                          "transporte", "saude", "bonustecnico", "dentista", "ferias", "anuenio"};
    // Charges that fall due once a year or on dismissal.
    static const QStringList Anuais = {QStringLiteral("fgts"), QStringLiteral("inss"), QStringLiteral("decimoterceiro"),
                                       QStringLiteral("ferias"), QStringLiteral("anuenio")};
    QStringList campos{QStringLiteral("nome")}, soma;
    for (const char* c : Colunas) {
        const QString coluna = QString::fromLatin1(c);
        // The comparison is case-sensitive, so a name must be spelled the same in both lists.
        const bool fora = mensal && Anuais.contains(coluna);
        // An excluded charge is still selected, as a zero under its own name, so the result has
        // the same columns in the same order in both views. The coalesce on the others keeps one
        // null from making the whole total null.
        campos << (fora ? QStringLiteral("coalesce(0,0) as ") : QStringLiteral("coalesce(") + coluna + QStringLiteral(",0) as ")) +
                      coluna;
        if (!fora) soma << QStringLiteral("coalesce(") + coluna + QStringLiteral(",0)");
    }
    return QStringLiteral("select ") + campos.join(u',') + u',' + u'(' + soma.join(u'+') +
           QStringLiteral(") as total from vendedor where salario>0 and (demissao is null or demissao=' ') order by total desc");
}
