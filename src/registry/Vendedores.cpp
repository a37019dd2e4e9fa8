#include "registry/Vendedores.h"

#include "registry/UnidadeSql.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/RegistroLog.h"
#include "core/RotinasTexto.h"
#include "core/Sql.h"
#include "platform/db/BloqueioNomeado.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"

#include <QDate>
#include <QStringList>

#include <utility>
#include <vector>

namespace {

QString Primeiro(Conexao& conexao, const QString& sql, bool* ok = nullptr) {
    Consulta q(&conexao);
    q.setSql(sql);
    const bool aberto = q.abre();
    if (ok) *ok = aberto;
    if (!aberto || q.vazio()) return {};
    return q.campo(0).comoTexto();
}

bool TemTabela(Conexao& conexao, const QString& tabela) {
    return !Primeiro(conexao, QStringLiteral("select table_name from information_schema.tables where "
                                             "table_schema=database() and table_name=") + Aspas(tabela))
                .isEmpty();
}

bool TemLinhas(Conexao& conexao, const QString& tabela) {
    return TemTabela(conexao, tabela) &&
           !Primeiro(conexao, QStringLiteral("select 1 from ") + tabela + QStringLiteral(" limit 1")).isEmpty();
}

}  // namespace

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

qint64 ProximoIdVendedor(Conexao& conexao) {
    const qint64 vendedor = TextoParaInteiro(Primeiro(conexao, QStringLiteral("select max(id_vendedor) from vendedor")));
    const qint64 revenda = TemTabela(conexao, QStringLiteral("revenda"))
                               ? TextoParaInteiro(Primeiro(conexao, QStringLiteral("select max(id_revenda) from revenda")))
                               : 0;
    return std::max(vendedor, revenda) + 1;
}

VendedorGravado InsereVendedor(Conexao& conexao, QMap<QString, QString> colunas, const QString& senha) {
    VendedorGravado r;
    const auto coluna = [&colunas](const QString& nome) {
        for (auto it = colunas.cbegin(); it != colunas.cend(); ++it)
            if (it.key().compare(nome, Qt::CaseInsensitive) == 0) return it.key();
        return nome;
    };
    const bool modelo = colunas.value(coluna(QStringLiteral("tipousuario"))).trimmed().toUpper() == u"MODELO";
    // A rights model is a template, never someone who signs in.
    colunas[coluna(QStringLiteral("direitosenha"))] =
        modelo || senha.isEmpty() ? QString() : CodificaSenha(senha, ComprimentoCodigoSenha);
    colunas.remove(coluna(QStringLiteral("recno")));
    colunas.remove(coluna(QStringLiteral("id_vendedor")));

    BloqueioNomeado trava(conexao, BloqueioVendedor, 15);
    if (!trava.obtido()) {
        r.recusa = UsuarioLogado + QStringLiteral(", outra estação está gravando funcionários, tente novamente !!!");
        return r;
    }
    const QString apelido = colunas.value(coluna(QStringLiteral("apelido"))).trimmed();
    if (!apelido.isEmpty() && ApelidoEmUso(conexao, apelido, 0)) {
        r.recusa = UsuarioLogado + QStringLiteral(", já existe funcionário com este apelido !!!");
        return r;
    }
    r.idVendedor = ProximoIdVendedor(conexao);
    QStringList nomes{QStringLiteral("id_vendedor")}, valores{Aspas(QString::number(r.idVendedor))};
    for (auto it = colunas.cbegin(); it != colunas.cend(); ++it) {
        nomes << it.key();
        valores << (it.value().isNull() ? QStringLiteral("null") : Aspas(it.value()));
    }
    const QString sql = QStringLiteral("insert into vendedor (") + nomes.join(u',') + QStringLiteral(") values (") +
                        valores.join(u',') + u')';
    QString erro;
    if (!ExecutaUnidade(conexao, QStringLiteral("Executa Sql Rede"), {{QStringLiteral("vendedor"), sql}}, &erro)) {
        r.recusa = UsuarioLogado + QStringLiteral(", o funcionário não foi gravado.\n") +
                   OcultaSenhasMensagem(erro, sql);
        return r;
    }
    r.recno = TextoParaInteiro(Primeiro(conexao, QStringLiteral("select recno from vendedor where id_vendedor=") +
                                                    QString::number(r.idVendedor)));
    r.gravado = true;
    return r;
}

bool RenomeiaVendedor(Conexao& conexao, const QString& antigo, const QString& novo, QString* erro) {
    if (antigo.isEmpty() || novo.isEmpty() || antigo == novo) return true;
    const QString n = Aspas(novo), a = Aspas(antigo);
    struct Coluna {
        const char* tabela;
        const char* coluna;
        const char* cauda;
    };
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
    if (TemLinhas(conexao, QStringLiteral("producao")))
        colunas.insert(colunas.end(), {{"producao", "Vendedor", ""}, {"prodhst", "Vendedor", ""},
                                       {"produtos", "Vendedor", ""}, {"prodthst", "Vendedor", ""}});
    std::vector<std::pair<QString, QString>> comandos;
    for (const Coluna& c : colunas) {
        const QString tabela = QString::fromLatin1(c.tabela);
        // A table this installation does not have holds no name to rewrite.
        if (!TemTabela(conexao, tabela)) continue;
        const QString col = QString::fromLatin1(c.coluna);
        comandos.emplace_back(tabela, QStringLiteral("update ") + tabela + QStringLiteral(" set ") + col + u'=' + n +
                                          QStringLiteral(" where ") + col + u'=' + a + QString::fromLatin1(c.cauda));
    }
    return ExecutaUnidade(conexao, QStringLiteral("Alterando Vendedor"), comandos, erro);
}

QString ExcluiVendedor(Conexao& conexao, qint64 recno) {
    Consulta pessoa(&conexao);
    pessoa.setSql(QStringLiteral("select nome,apelido,id_vendedor from vendedor where recno=") + QString::number(recno));
    if (!pessoa.abre()) return pessoa.erro().mensagem;
    if (pessoa.vazio()) return {};
    const QString nome = pessoa.campo(u"nome").comoTexto();
    const QString apelido = pessoa.campo(u"apelido").comoTexto();
    const QString id = pessoa.campo(u"id_vendedor").comoTexto();
    bool ok = false;
    const QString documento = Primeiro(conexao,
                                       QStringLiteral("select documento from recpag where cliente=") + Aspas(nome) +
                                           QStringLiteral(" and (Tipo=5 or Tipo=6 or tipo=1 or tipo=3) limit 1"),
                                       &ok);
    if (!ok) return conexao.erro().mensagem;
    if (!documento.isEmpty() ||
        !Primeiro(conexao, QStringLiteral("select 1 from recpag where cliente=") + Aspas(nome) +
                               QStringLiteral(" and (Tipo=5 or Tipo=6 or tipo=1 or tipo=3) limit 1"))
             .isEmpty())
        return QStringLiteral("Este Registro está sendo Utilizado em Comissões Pagar / Pagas [") + documento +
               QStringLiteral("] para poder excluir apague todas os eventos associados ou envie para o historico, "
                              "ou preencha a data de demissão do Vendedor que ele nao aparecerá mais em nenhuma "
                              "parte do sistema !!!");
    const QString numero =
        Primeiro(conexao, QStringLiteral("select numero from venda where vendedor=") + Aspas(nome) + QStringLiteral(" limit 1"),
                 &ok);
    if (!ok) return conexao.erro().mensagem;
    if (!numero.isEmpty() ||
        !Primeiro(conexao, QStringLiteral("select 1 from venda where vendedor=") + Aspas(nome) + QStringLiteral(" limit 1"))
             .isEmpty())
        return QStringLiteral("Este Registro está sendo Utilizado em Movimento de Estoque [") + numero +
               QStringLiteral("] para poder excluir  apague todas os eventos associados ou envie para o historico,  "
                              "ou preencha a data de desativação da Revenda que ela não aparecerá mais em nenhuma "
                              "parte do sistema !!!");
    std::vector<std::pair<QString, QString>> comandos = {
        {QStringLiteral("vendedor"), QStringLiteral("delete from vendedor where recno=") + Aspas(QString::number(recno))}};
    if (TemTabela(conexao, QStringLiteral("visiemp")))
        comandos.emplace_back(QStringLiteral("visiemp"), QStringLiteral("delete from visiemp where Apelido=") + Aspas(apelido));
    comandos.emplace_back(QStringLiteral("vensenblob"), QStringLiteral("delete from vensenblob where id_vendedor=") + Aspas(id));
    QString erro;
    if (!ExecutaUnidade(conexao, QStringLiteral("Exclusão Vendedor"), comandos, &erro)) return erro;
    return {};
}

namespace {
// "dd/mm" as month * 100 + day; 0 when it is no day of a month.
int DiaMes(const QString& texto) {
    const QStringList partes = texto.trimmed().split(u'/');
    if (partes.size() != 2) return 0;
    bool okDia = false, okMes = false;
    const int dia = partes[0].trimmed().toInt(&okDia), mes = partes[1].trimmed().toInt(&okMes);
    if (!okDia || !okMes || !QDate::isValid(2000, mes, dia)) return 0;
    return mes * 100 + dia;
}
}  // namespace

QString CondicaoAniversario(const QString& inicio, const QString& fim) {
    const int de = DiaMes(inicio), ate = DiaMes(fim);
    if (de == 0 || ate == 0) return {};
    const QString dia = QStringLiteral("(month(aniversario)*100+dayofmonth(aniversario))");
    if (de <= ate)
        return u'(' + dia + QStringLiteral(" between ") + QString::number(de) + QStringLiteral(" and ") +
               QString::number(ate) + u')';
    return u'(' + dia + QStringLiteral(">=") + QString::number(de) + QStringLiteral(" or ") + dia + QStringLiteral("<=") +
           QString::number(ate) + u')';
}

QString CodigoVendedor(const QString& texto) {
    if (texto.trimmed().isEmpty()) return {};
    return QStringLiteral("%1").arg(TextoParaInteiro(texto), 4, 10, QLatin1Char('0'));
}
