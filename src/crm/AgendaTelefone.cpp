/*
 * Maps each register of the phone book to its table, queries, captions and editing right, and
 * answers the questions a window over them asks. The constant table in DefinicaoRegistroAgenda is
 * the common source: the search builder takes table names from it, and the editing check takes the
 * right and the refusal text. The remaining functions choose the first register by the user's
 * rights and find a customer by e-mail.
 */
#include "crm/AgendaTelefone.h"

#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/Mensagem.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"

#include <map>

// The map is built on the first call and lives until the program ends, so the returned reference
// stays valid. The lookup uses at(), which throws for a register without an entry: a new enum
// value needs its row here.
const DefinicaoAgenda& DefinicaoRegistroAgenda(RegistroAgenda r) {
    // The values fill DefinicaoAgenda by position, so their order must follow the struct. An empty
    // right in the seventh place leaves editing open to everybody, and the refusal text after it
    // is then not used.
    static const std::map<RegistroAgenda, DefinicaoAgenda> definicoes = {
        {RegistroAgenda::Cliente,
         {QStringLiteral("cliente"), QStringLiteral("select * from cliente order by fantasia limit 0,50"),
          QStringLiteral("Fantasia"), QStringLiteral("Apelido"), QStringLiteral("Contato"), QStringLiteral(" Clientes"),
          QStringLiteral("AeiAlterarCliente"),
          QStringLiteral("Você não tem direito a Alterar Cliente. Fale com o Supervisor do Sistema !!!")}},
        {RegistroAgenda::Fornecedor,
         {QStringLiteral("fornec"), QStringLiteral("select * from fornec order by fantasia limit 0,50"),
          QStringLiteral("Fantasia"), QStringLiteral("Contato"), QStringLiteral("Contato"), QStringLiteral(" Fornecedores"),
          QStringLiteral("AeiAlterarFornec"),
          QStringLiteral("Você não tem direito a Alterar Fornecedor. Fale com o Supervisor do Sistema !!!")}},
        {RegistroAgenda::Funcionario,
         {QStringLiteral("vendedor"), QStringLiteral("select * from vendedor order by nome"), QStringLiteral("Nome"),
          QStringLiteral("Apelido"), QStringLiteral("Contato"), QStringLiteral("  Funcionários"),
          QStringLiteral("VendedorAlterar"),
          QStringLiteral("Você não tem direito a Alterar Vendedor. Fale com o Supervisor do Sistema !!!")}},
        {RegistroAgenda::Revenda,
         {QStringLiteral("revenda"), QStringLiteral("select * from revenda order by fantasia"), QStringLiteral("Fantasia"),
          QStringLiteral("Contato"), QStringLiteral("Contato"), QStringLiteral("  Revenda"), QString(), QString()}},
        {RegistroAgenda::Potencial,
         {QStringLiteral("clipot"), QStringLiteral("select * from clipot order by fantasia limit 0,50"),
          QStringLiteral("Fantasia"), QStringLiteral("Apelido"), QStringLiteral("Contato"),
          QStringLiteral(" Clientes Potenciais"), QString(), QString()}},
        {RegistroAgenda::Parceiro,
         {QStringLiteral("amigos"), QStringLiteral("select * from amigos order by nome"), QStringLiteral("Nome"),
          QStringLiteral("Nascimento"), QStringLiteral("Nascimento"), QStringLiteral(" Parceiros"), QString(), QString()}},
        {RegistroAgenda::Indicador,
         {QStringLiteral("indica"), QStringLiteral("select * from indica order by Indicacao"), QStringLiteral("Indicacao"),
          QString(), QString(), QStringLiteral(" Parceiro Indicador"), QString(), QString()}},
    };
    return definicoes.at(r);
}

// Staff is the last resort and is returned without asking for any right.
RegistroAgenda RegistroInicialAgenda() {
    if (TemDireito(QStringLiteral("AeiVerCliente"))) return RegistroAgenda::Cliente;
    if (TemDireito(QStringLiteral("FornecedorVer"))) return RegistroAgenda::Fornecedor;
    return RegistroAgenda::Funcionario;
}

QString SqlPesquisaAgenda(RegistroAgenda r, const QString& texto) {
    switch (r) {
    case RegistroAgenda::Funcionario:
    case RegistroAgenda::Parceiro: return {};
    case RegistroAgenda::Indicador:
        // This register is searched by Indicacao, the column its list shows, instead of Fantasia.
        return QStringLiteral("select * from indica where Indicacao like ") + LikePrefixo(texto) +
               QStringLiteral(" order by Indicacao");
    default: break;
    }
    // Typing "mar" for Cliente gives a query on cliente where Fantasia is like LikePrefixo("mar"),
    // without the 50 row limit of the opening query.
    return QStringLiteral("select * from ") + DefinicaoRegistroAgenda(r).tabela + QStringLiteral(" where Fantasia like ") +
           LikePrefixo(texto) + QStringLiteral(" order by fantasia");
}

QString DonoEmail(const QString& texto) {
    // Upper case only: the text is escaped, so nothing typed needs to be dropped.
    const QString t = texto.toUpper();
    // Either column may match; the limit keeps one name when several customers do.
    return ValorSql(QStringLiteral("select fantasia from cliente where email like ") + LikePrefixo(t) +
                    QStringLiteral(" or email1 like ") + LikePrefixo(t) + QStringLiteral(" limit 0,1"));
}

bool PodeEditarAgenda(RegistroAgenda r) {
    const DefinicaoAgenda& d = DefinicaoRegistroAgenda(r);
    // The empty test comes first, so a register without a right neither asks for one nor shows a
    // message.
    if (d.direito.isEmpty() || TemDireito(d.direito)) return true;
    Mensagem(d.recusa, QStringLiteral("Atenção..."), QStringLiteral("OK"), 0, 255);
    return false;
}
