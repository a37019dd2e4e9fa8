/*
 * Checks, writes, renames and deletes customer rows. Many other tables refer to a customer by the
 * trade name in fantasia, so that name must stay unique and a change of it has to be carried into
 * them. ConfereCliente checks a typed row without writing. GravaCliente calls GravaClienteEm,
 * which normalises fields, lists the rename statements and passes them with RegrasCliente to the
 * shared save, where uniqueness is read under the lock. Log entries are collected there and
 * written afterwards. ExcluiCliente uses the same lock, with its own check of references.
 */
#include "customers/Clientes.h"

#include "common/BuscaDocumento.h"
#include "common/Comunicacao.h"
#include "common/Contadores.h"
#include "core/ClientesPotenciais.h"
#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/LeituraDireta.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "core/Validacoes.h"
#include "core/Variaveis.h"
#include "platform/db/BloqueioNomeado.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "schema/MotorTabelas.h"

#include <QDateTime>
#include <QRegularExpression>

#include <memory>

namespace {

QString S(const char* t) { return QString::fromUtf8(t); }

// Reads on the connection given, never through the shared routines' hooks,
// so that a thread with its own connection may call them.
QString Primeiro(Conexao& conexao, const QString& sql, bool* ok = nullptr) { return PrimeiroValorDireto(conexao, sql, ok); }

bool TemTabela(Conexao& conexao, const QString& tabela) { return TabelaNoBanco(conexao, tabela); }

bool TemLinhas(Conexao& conexao, const QString& tabela, const QString& coluna = QStringLiteral("recno")) {
    return TabelaComLinhas(conexao, tabela, coluna);
}

// A row whose first column is empty counts as absent here, so the selects passed in ask for the
// constant 1.
bool Existe(Conexao& conexao, const QString& sql) { return !Primeiro(conexao, sql).isEmpty(); }

// Keys are lower case because LinhaDoRegistro stores them so; a column missing from the row reads
// as an empty string, the same as a blank one.
QString V(const LinhaCliente& l, const char* coluna) { return l.value(QString::fromLatin1(coluna).toLower()); }

RecusaCliente Recusa(const QString& texto, const QString& aba = QString(), const QString& controle = QString(),
                     const QString& coluna = QString(), const QString& tipo = QStringLiteral("OK")) {
    return MontaRecusaCliente(texto, aba, controle, coluna, tipo);
}

const QString AbaComplemento = QStringLiteral("Dados Complementares");
const QString AbaEndereco = QStringLiteral("Endereço");
const QString AbaComercial = QStringLiteral("Condições Comerciais");
const QString AbaCobranca = QStringLiteral("Cobrança");
const QString AbaRedes = QStringLiteral("Redes Sociais");
const QString AbaClinica = QStringLiteral("Clínica");

const QString SufixoObrigatorio = QStringLiteral("você pode definir na configuração se este campo deve ser Obrigatório !!!");

bool Brasil(const QString& pais) { return pais.trimmed().toUpper() == u"BRASIL"; }

// Without FormProceda the company is taken to be in Brazil, so the CPF and CNPJ rules stay on.
QString PaisEmpresa() { return FormProceda ? FormProceda->GlobalPais : QStringLiteral("BRASIL"); }

}  // namespace

// ---- typed values ------------------------------------------------------------------------------

QString CodigoCliente(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return {};
    static const QRegularExpression numeros(QStringLiteral("^[0-9]+$"));
    // Up to 18 digits always fit a qint64, whose limit has 19 digits; a longer run of digits is
    // kept as text in upper case, like a code with letters. Going through the number drops typed
    // leading zeros first, so 7 and 007 give the same code.
    if (numeros.match(t).hasMatch() && t.size() <= 18) return ZerosEsquerda(t.toLongLong(), 10);
    return Maiusculo(t);
}

// Blank passes, and so do 1 to 31; 0, 32 and text that is not a whole number are refused.
bool VencimentoValido(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return true;
    bool ok = false;
    const int dia = t.toInt(&ok);
    return ok && dia >= 1 && dia <= 31;
}

// Hands back the stored form through guardado: blank and 0 both become an empty string, 1 to 4
// stay as they are, and a value out of range returns false with an empty string. So a 3 typed
// between spaces gives 3, and 0 gives an empty text with true.
bool PrecoClienteValido(const QString& texto, QString* guardado) {
    const QString t = texto.trimmed();
    const bool ok = t.isEmpty() || (t.size() == 1 && t[0] >= u'0' && t[0] <= u'4');
    if (guardado) *guardado = (!ok || t == u"0") ? QString() : t;
    return ok;
}

bool CodigoParticipanteValido(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return true;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok && n > 0;
}

QString AniversarioCliente(const QDate& nascimento) {
    return nascimento.isValid() ? nascimento.toString(QStringLiteral("dd/MM")) : QString();
}

// Tells a real number from an empty input mask: at least one digit other than zero is needed, so a
// mask with no digits or 000.000.000-00 counts as not filled.
bool DocumentoPreenchido(const QString& texto) {
    const QString digitos = SoNumeros(texto);
    for (QChar c : digitos)
        if (c.isDigit() && c != u'0') return true;
    return false;
}

// Returns true with a null date for a blank field, including a mask whose first place is still a
// space, and false for text that is no valid dd/MM/yyyy date: 31/02/2024 fails, 29/02/2024 gives
// the date. Callers must look at both the result and the date, since true alone does not mean a
// date was given.
bool LeDataCliente(const QString& texto, QDate* data) {
    *data = QDate();
    if (texto.isEmpty() || texto.startsWith(u' ') || SoNumeros(texto).trimmed().isEmpty()) return true;
    *data = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    return data->isValid();
}

// Finds another row that holds the value and returns its trade name. The answer is empty for no
// match, a single space for a match whose own name is blank, and a question mark for a failed
// read. The uniqueness rules below test the untrimmed answer, so a nameless match and a failed
// read refuse just as a name does.
QString ClienteComValor(Conexao& conexao, const QString& coluna, const QString& valor, qint64 recno) {
    // The column name goes into the SQL unquoted, so only a valid identifier gets that far.
    if (!IdentificadorSqlValido(coluna)) return {};
    // A CPF or CNPJ is the same number masked or in bare digits.
    const QString igual = CondicaoIgualOuDocumento(coluna, valor);
    bool ok = false;
    const QString fantasia = Primeiro(conexao,
                                      QStringLiteral("select fantasia from cliente where ") + igual +
                                          QStringLiteral(" and recno<>") + QString::number(recno) +
                                          QStringLiteral(" order by recno limit 1"),
                                      &ok);
    // A look-up that failed must not let a duplicate through.
    if (!ok) return QStringLiteral("?");
    // An empty name may mean no row or a row without a name; selecting 1 tells the two apart.
    if (fantasia.isEmpty() &&
        !Primeiro(conexao, QStringLiteral("select 1 from cliente where ") + igual +
                               QStringLiteral(" and recno<>") + QString::number(recno) + QStringLiteral(" limit 1"))
             .isEmpty())
        return QStringLiteral(" ");
    return fantasia;
}

// Gives back the untouched default when the document is not filled or the company is outside
// Brazil; testado tells the caller whether the other results mean anything. The search for another
// holder runs only after the check digits pass, so a wrong number is never looked up.
DocumentoCliente ConfereDocumentoCliente(Conexao& conexao, const QString& coluna, const QString& valor, qint64 recno) {
    DocumentoCliente r;
    if (!DocumentoPreenchido(valor) || !Brasil(PaisEmpresa())) return r;
    r.testado = true;
    r.digitoValido = coluna.compare(QLatin1String("cgc"), Qt::CaseInsensitive) == 0 ? ValidaCnpj(valor) : ValidaCpf(valor);
    if (r.digitoValido) r.outroCliente = ClienteComValor(conexao, coluna.toLower(), valor, recno).trimmed();
    return r;
}

// A blank CEP, a database without the cep table, a failed query and no match all give the same
// result, with encontrado not set.
EnderecoCep ProcuraCep(Conexao& conexao, const QString& cep) {
    EnderecoCep e;
    if (cep.trimmed().isEmpty() || !TemTabela(conexao, QStringLiteral("cep"))) return e;
    Consulta q(&conexao);
    q.setSql(QStringLiteral("select bairro,tipologradouro,logradouro,uf,cidade from cep where cep=") + Aspas(cep) +
             QStringLiteral(" limit 1"));
    if (!q.abre() || q.vazio()) return e;
    // The indexes below follow the order of the select list, from 0 for bairro to 4 for cidade;
    // change both together.
    e.encontrado = true;
    e.bairro = q.campo(0).comoTexto().trimmed();
    e.tipoLogradouro = q.campo(1).comoTexto().trimmed();
    e.logradouro = q.campo(2).comoTexto().trimmed();
    e.uf = q.campo(3).comoTexto().trimmed();
    e.cidade = q.campo(4).comoTexto().trimmed();
    return e;
}

// Adds the district and the street type to their pick lists when the list table exists and does
// not hold the value yet. Table and column have the same name in both pairs, so one name builds
// the whole statement; the street type goes to the table logradouro.
void RegistraBairroLogradouro(Conexao& conexao, const EnderecoCep& e) {
    const struct {
        const char* tabela;
        QString valor;
    } pares[] = {{"bairro", e.bairro}, {"logradouro", e.tipoLogradouro}};
    for (const auto& p : pares) {
        const QString t = QString::fromLatin1(p.tabela);
        if (p.valor.isEmpty() || !TemTabela(conexao, t) ||
            Existe(conexao, QStringLiteral("select 1 from ") + t + QStringLiteral(" where ") + t + u'=' + Aspas(p.valor) +
                                QStringLiteral(" limit 1")))
            continue;
        // Logged by the executor; the district and street lists only offer names to pick,
        // the customer's own address is written apart.
        (void)ExecutaSql(QStringLiteral("insert into ") + t + u' ' + u'(' + t + QStringLiteral(") VALUES (") + Aspas(p.valor) + u')',
                         &conexao, false);
    }
}

// The estado table holds the state's name in descricao and its UF in codigo; this method and
// EstadoDaUf look it up in opposite directions. Blank input, no table and no match all give an
// empty text.
QString UfDoEstado(Conexao& conexao, const QString& estado) {
    if (estado.trimmed().isEmpty() || !TemTabela(conexao, QStringLiteral("estado"))) return {};
    return Primeiro(conexao, QStringLiteral("select codigo from estado where descricao=") + Aspas(estado.trimmed()) +
                                 QStringLiteral(" limit 1"))
        .trimmed();
}

QString EstadoDaUf(Conexao& conexao, const QString& uf) {
    if (uf.trimmed().isEmpty() || !TemTabela(conexao, QStringLiteral("estado"))) return {};
    return Primeiro(conexao, QStringLiteral("select descricao from estado where codigo=") + Aspas(uf.trimmed()) +
                                 QStringLiteral(" limit 1"))
        .trimmed();
}

// ---- the save's rules --------------------------------------------------------------------------

RecusaCliente ConfereUnicidadeCliente(Conexao& conexao, const LinhaCliente& linha, qint64 recno) {
    // Runs inside the save's unit, under the lock, because a name found free earlier may have been
    // taken by another station since. Each value is compared with every row except recno; the 0 of
    // a new row excludes none. The first clash is returned, and a failed read counts as a clash,
    // so the save is refused instead of risking a duplicate.
    const QString fantasia = V(linha, "fantasia").trimmed();
    if (!fantasia.isEmpty() && !ClienteComValor(conexao, QStringLiteral("fantasia"), fantasia, recno).isEmpty())
        return Recusa(QStringLiteral(", Existe cliente com esse nome fantasia !!!"), QString(), QString(),
                      QStringLiteral("fantasia"));
    const QString cpf = V(linha, "cpf");
    // The option to allow equal CPFs turns the search off. A number made of zeros is not compared
    // either, or customers without a document would clash with one another.
    if (DocumentoPreenchido(cpf) && !ConfigModulo.clientepermitecpfigual) {
        const QString outro = ClienteComValor(conexao, QStringLiteral("cpf"), cpf, recno);
        if (!outro.isEmpty())
            return Recusa(QStringLiteral(", CPF de Número [ ") + cpf + QStringLiteral(" ] já existe para o Cliente [ ") +
                              outro.trimmed() + QStringLiteral(" ] impossível duplicar !!!"),
                          AbaComplemento, QStringLiteral("cpf"), QString(), QStringLiteral("ERRO"));
    }
    const QString cgc = V(linha, "cgc");
    if (DocumentoPreenchido(cgc) && !ConfigModulo.clientepermitecnpjigual) {
        const QString outro = ClienteComValor(conexao, QStringLiteral("cgc"), cgc, recno);
        if (!outro.isEmpty())
            return Recusa(QStringLiteral(", CNPJ de Número [ ") + cgc + QStringLiteral(" ] já existe para o Cliente [ ") +
                              outro.trimmed() + QStringLiteral(" ] impossível duplicar !!!"),
                          AbaComplemento, QStringLiteral("cgc"), QString(), QStringLiteral("ERRO"));
    }
    const QString email = V(linha, "email").trimmed();
    if (!email.isEmpty() && !ConfigModulo.clienteemailigual) {
        const QString outro = ClienteComValor(conexao, QStringLiteral("email"), email, recno);
        if (!outro.isEmpty())
            return Recusa(QStringLiteral(", cliente [") + outro.trimmed() +
                              QStringLiteral("] já tem esse email cadastrado e não é permitido repetir email definido na "
                                             "configuração !!!"),
                          AbaEndereco, QStringLiteral("email"));
    }
    const QString codigo = V(linha, "codigo").trimmed();
    // Under this module name customers may share a code. ConfereCliente makes the same exception,
    // and the two must agree or the save would refuse what the earlier check accepted.
    if (!codigo.isEmpty() && NomeModulo != u"ZELVARCASTELLANY") {
        const QString outro = ClienteComValor(conexao, QStringLiteral("codigo"), codigo, recno);
        if (!outro.isEmpty())
            return Recusa(QStringLiteral(", código já Cadastrado no cliente [") + outro.trimmed() + QStringLiteral("] !!!"),
                          AbaComplemento, QStringLiteral("codigo"), QString(), QStringLiteral("ERRO"));
    }
    return {};
}

// Checks the whole typed row and returns the first rule that fails, so the order of the tests
// decides which message and which control the person gets. It writes nothing. The name, email and
// code searches leave out recno, so an edited customer does not clash with itself. Some refusals
// carry an empty text, so an empty message does not mean that the row passed.
RecusaCliente ConfereCliente(Conexao& conexao, const LinhaCliente& l, qint64 recno, bool layoutRestaurante,
                             const std::function<bool(const QString&)>& pergunta) {
    const ChavesModulo& o = ConfigModulo;
    const QString empresa = V(l, "empresa").trimmed();
    if (empresa.isEmpty())
        return Recusa(QStringLiteral(",Empresa não Pode Ficar em branco !!!"), QString(), QString(), QStringLiteral("empresa"));
    const QString ativo = V(l, "ativo").trimmed();
    if (ativo != u"S" && ativo != u"N")
        return Recusa(QStringLiteral(", ativo só pode ser S=sim ou N=não !!!"), QString(), QString(), QStringLiteral("ativo"));
    // Without Variaveis there is no company list to consult and the check is left out; otherwise
    // the upper-case form of the name is looked up in it.
    if (Variaveis && !Variaveis->EmpresaVisivel.contains(Maiusculo(empresa)))
        return Recusa(QStringLiteral(", Empresa [") + empresa + QStringLiteral("] não Cadastrada na Tabela de Empresas. Verifique !!!"),
                      QString(), QString(), QStringLiteral("empresa"));
    const QString nome = V(l, "nome"), fantasia = V(l, "fantasia");
    if (ValidaCaracteresEspeciais(nome))
        return Recusa(QStringLiteral(", não é permitido apóstrofo na razão social !!!"), QString(), QString(),
                      QStringLiteral("nome"));
    if (ValidaCaracteresEspeciais(fantasia))
        return Recusa(QStringLiteral(", não é permitido Apóstrofo no nome fantasia do cliente."), QString(), QString(),
                      QStringLiteral("fantasia"));
    // A blank name is skipped here because it has its own message further down.
    if (!fantasia.trimmed().isEmpty() &&
        !ClienteComValor(conexao, QStringLiteral("fantasia"), fantasia.trimmed(), recno).isEmpty())
        return Recusa(QStringLiteral(", Existe cliente com esse nome fantasia !!!"), QString(), QString(),
                      QStringLiteral("fantasia"));
    if (nome.trimmed().isEmpty())
        return Recusa(QStringLiteral(", Razão Social do cliente não pode ficar em branco. Verifique."), QString(), QString(),
                      QStringLiteral("nome"));
    if (fantasia.trimmed().isEmpty())
        return Recusa(QStringLiteral(", nome fantasia do cliente não pode ficar em branco. Verifique !!!"), QString(),
                      QString(), QStringLiteral("fantasia"));
    const QString formaPagamento = V(l, "formapagamento").trimmed();
    const QString msgFormaPag =
        QStringLiteral(", foi definido na configuração que é obrigatório preencher a forma de pagamento !!!");
    // The restaurant layout meets these rules early, and the refusals name only the control, with
    // no tab. A filled payment form must also be found in formapag by its descricao, as one that
    // is active and may be used for sales.
    if (layoutRestaurante) {
        if (V(l, "celular").trimmed().isEmpty() && o.clientecelularobriga)
            return Recusa(QStringLiteral(", Celular não pode ficar em Branco, definido na configuração."), QString(),
                          QStringLiteral("celular"));
        if (formaPagamento.isEmpty() && o.clienteformapagobriga)
            return Recusa(msgFormaPag, QString(), QStringLiteral("formapagamento"), QString(), QStringLiteral("ERRO"));
        if (!formaPagamento.isEmpty() &&
            !Existe(conexao, QStringLiteral("select 1 from formapag where descricao=") + Aspas(formaPagamento) +
                                 QStringLiteral(" and usarvenda<>'N' and ativo<>'N' limit 1")))
            return Recusa(QStringLiteral(", forma de pagamento não autorizada para uso comercial, definido em tabela de "
                                         "forma de pagamento !!!"),
                          QString(), QStringLiteral("formapagamento"), QString(), QStringLiteral("ERRO"));
    }
    if (Brasil(PaisEmpresa())) {
        const QString pais = V(l, "pais").trimmed();
        if (o.ClientePaisObriga && pais.isEmpty())
            return Recusa(QStringLiteral(", país não pode ficar em branco, você pode definir na configuração se este campo "
                                         "deve ser obrigatório !!!"),
                          AbaEndereco, QStringLiteral("pais"));
        // One filled document is enough: a customer with only a CNPJ passes even when the CPF is
        // required. With both options on and neither filled, the CPF is the one asked for. A
        // customer whose country is blank or not Brazil skips the rule.
        if (Brasil(pais) && !DocumentoPreenchido(V(l, "cpf")) && !DocumentoPreenchido(V(l, "cgc"))) {
            if (o.ClienteCpfObriga)
                return Recusa(QStringLiteral(", CPF não pode ficar em branco, ") + SufixoObrigatorio, AbaComplemento,
                              QStringLiteral("cpf"));
            if (o.ClienteCnpjObriga)
                return Recusa(QStringLiteral(", CNPJ não pode ficar em Branco, ") + SufixoObrigatorio, AbaComplemento,
                              QStringLiteral("cgc"));
        }
    }
    // Required fields in the order they are reported. Each line holds the column, the start of the
    // message, the tab, the option that makes the field required and whether the ending uses a
    // lower-case obrigatório. atividade has no tab, which changes where its refusal points.
    const struct {
        const char *coluna, *texto, *aba;
        bool opcao;
        bool minusculo;
    } obrigatorios[] = {
        {"endereco", ", Endereço não pode ficar em branco, ", "Endereço", o.ClienteEnderecoObriga, false},
        {"codigo", ", Código não pode ficar em Branco, ", "Dados Complementares", o.clientecodigoobriga, false},
        {"bairro", ", Bairro não pode ficar em Branco, ", "Endereço", o.ClienteBairroObriga, false},
        {"vendedor", ", Vendedor não pode ficar em Branco, ", "Dados Complementares", o.clientevendedorobriga, false},
        {"cidade", ", Cidade não pode ficar em Branco, ", "Endereço", o.clientecidadeobriga, true},
        {"estado", ", Estado não pode ficar em Branco, ", "Endereço", o.clienteestadoobriga, false},
        {"indicacao", ", Indicação não pode ficar em Branco, ", "Condições Comerciais", o.clienteindicacaoobriga, false},
        {"ciente", ", Origem de Indicação não pode ficar em Branco, ", "Dados Complementares",
         o.clienteorigemindicacaoobriga, false},
        {"atividade", ", Atividade não pode ficar em Branco, ", "", o.clienteatividadeobriga, false},
    };
    for (const auto& r : obrigatorios) {
        if (!r.opcao || !V(l, r.coluna).trimmed().isEmpty()) continue;
        const QString sufixo = r.minusculo ? QString(SufixoObrigatorio).replace(QStringLiteral("Obrigatório"),
                                                                                 QStringLiteral("obrigatório"))
                                           : SufixoObrigatorio;
        const QString coluna = S(r.coluna);
        // With a tab, the field is given as the control to show; with an empty tab it is given as
        // the list column. So cidade fills aba and controle, while atividade fills only coluna.
        return Recusa(S(r.texto) + sufixo, S(r.aba), r.aba[0] ? coluna : QString(), r.aba[0] ? QString() : coluna);
    }
    const QString tabelaPreco = V(l, "tabelapreco").trimmed();
    // A value that reads as 0 means no price table and passes; any other number must have at least
    // one row in estoquepreco. The search uses the trimmed text, not the converted number.
    if (TextoParaInteiro(tabelaPreco) != 0 &&
        !Existe(conexao, QStringLiteral("select 1 from estoquepreco where tabelacodigo=") + Aspas(tabelaPreco) +
                             QStringLiteral(" limit 1")))
        return Recusa(QStringLiteral(", código de tabela de preço de estoque não encontrada !!!"), AbaComercial,
                      QStringLiteral("tabelapreco"));
    const QString cgc = V(l, "cgc").trimmed();
    // This rule, the two registration numbers and the commercial telephone are asked only of a
    // customer with something in cgc. The names are compared exactly apart from outer spaces, so a
    // difference in case is enough to pass.
    if (o.clienterazaosocialobriga && !cgc.isEmpty() && nome.trimmed() == fantasia.trimmed())
        return Recusa(QStringLiteral(", nome Fantasia não pode ser igual ao Razão Social."), QString(), QString(),
                      QStringLiteral("nome"));
    if (V(l, "cep").trimmed().isEmpty() && o.clientecepobriga)
        return Recusa(QStringLiteral(", CEP não pode ficar em Branco."), AbaEndereco, QStringLiteral("cep"));
    if (V(l, "inscricaoestadual").trimmed().isEmpty() && !cgc.isEmpty() && o.clienteinscricaoestadualobriga)
        return Recusa(QStringLiteral(", Inscrição Estadual não pode ficar em Branco."), AbaComplemento,
                      QStringLiteral("inscricaoestadual"));
    if (V(l, "inscricaomunicipal").trimmed().isEmpty() && !cgc.isEmpty() && o.clienteinscricaomunicipalobriga)
        return Recusa(QStringLiteral(", Inscrição Municipal não pode ficar em Branco."), AbaComplemento,
                      QStringLiteral("inscricaomunicipal"));
    if (V(l, "foneresidencial").trimmed().isEmpty() && o.clientetelefoneresidencialobriga)
        return Recusa(QStringLiteral(", Telefone Residêncial não pode ficar em Branco."), AbaComplemento,
                      QStringLiteral("foneresidencial"));
    if (o.clientetelefonecomercialobriga && !cgc.isEmpty() && V(l, "fonecomercial").trimmed().isEmpty())
        return Recusa(QStringLiteral(", Telefone Comercial não pode ficar em Branco."), AbaComplemento,
                      QStringLiteral("fonecomercial"));
    const struct {
        const char *coluna, *texto, *aba;
        bool opcao;
    } contatos[] = {
        {"celular", ", Celular não pode ficar ", "Dados Complementares", o.clientecelularobriga},
        {"whatsapp", ", WhatsApp não pode ficar ", "Redes Sociais", o.clientewhatsappobriga},
        {"celularcob", ", celular cobrança não pode ficar ", "Cobrança", o.clientecelularcobrancaobriga},
    };
    for (const auto& c : contatos)
        if (c.opcao && V(l, c.coluna).trimmed().isEmpty())
            return Recusa(S(c.texto) + QStringLiteral("em Branco, definido na configuração."), S(c.aba), S(c.coluna));
    const QString email1 = V(l, "email1").trimmed();
    if (email1.isEmpty() && o.clienteemailcobrancalobriga)
        return Recusa(QStringLiteral(", Email da cobrança não pode ficar em Branco, definido na configuração."), AbaCobranca,
                      QStringLiteral("email1"));
    // By the convention of MontaRecusa an empty text says that the message was already shown; the
    // refusal then only brings the person to the field.
    if (!email1.isEmpty() && !ValidaEmail(email1)) return Recusa(QString(), AbaCobranca, QStringLiteral("email1"));
    if (V(l, "fonecobranca").trimmed().isEmpty() && o.clientetelefonecobrancaobriga)
        return Recusa(QStringLiteral(", Telefone de cobrança não pode ficar em Branco, definido na configuração."),
                      AbaCobranca, QStringLiteral("fonecobranca"));
    const QString email = V(l, "email").trimmed();
    // Three cases: a filled email must be well formed and, unless repeats are allowed, not held by
    // another customer; a blank one is refused when required; otherwise the person may be asked
    // whether to fill it in.
    if (!email.isEmpty()) {
        if (!ValidaEmail(email)) return Recusa(QString(), AbaEndereco, QStringLiteral("email"));
        if (!o.clienteemailigual) {
            const QString outro = ClienteComValor(conexao, QStringLiteral("email"), email, recno);
            if (!outro.isEmpty())
                return Recusa(QStringLiteral(", cliente [") + outro.trimmed() +
                                  QStringLiteral("] já tem esse email cadastrado e não é permitido repetir email definido "
                                                 "na configuração !!!"),
                              AbaEndereco, QStringLiteral("email"));
        }
    } else if (o.clienteemailobriga) {
        return Recusa(QStringLiteral(", O email não pode ficar em branco, ") + SufixoObrigatorio, AbaEndereco,
                      QStringLiteral("email"), QString(), QStringLiteral("ERRO"));
    } else if (o.clientealertaemail && pergunta &&
               pergunta(UsuarioLogado +
                        QStringLiteral(", O email está em branco, precisamos dessa informação, gostaria de preencher ?"))) {
        // The person chose to fill in the email, so the check stops with no further message and
        // points to the field. With the answer no, or with no pergunta given, the remaining rules
        // go on.
        return Recusa(QString(), AbaEndereco, QStringLiteral("email"));
    }
    // A 0 passes here and is turned into an empty value later, by GravaClienteEm.
    if (!PrecoClienteValido(V(l, "preco")))
        return Recusa(QStringLiteral(", Tipo de Preço do Cliente só pode ser (0,1,2,3 ou 4) !!!"), AbaComercial,
                      QStringLiteral("preco"));
    const QString atividade = V(l, "atividade").trimmed();
    if (!atividade.isEmpty() &&
        !Existe(conexao, QStringLiteral("select 1 from atividad where atividade=") + Aspas(atividade) +
                             QStringLiteral(" limit 1")))
        return Recusa(QStringLiteral(", Atividade não Cadastrado na Tabela de Atividade."), QString(), QString(),
                      QStringLiteral("atividade"));
    if (V(l, "planosaude").trimmed().isEmpty() && o.clienteconvenioobriga)
        return Recusa(QStringLiteral(", o Plano de Saúde deve ser Preenchido. Verifique !!!, ") + SufixoObrigatorio,
                      AbaClinica, QStringLiteral("planosaude"));
    if (V(l, "dentista").trimmed().isEmpty() && o.clientedoutorobriga)
        return Recusa(QStringLiteral(", o Dentista / Médico deve ser Preenchido. Verifique !!!, ") + SufixoObrigatorio,
                      AbaClinica, QStringLiteral("dentista"));
    const QString codigo = V(l, "codigo").trimmed();
    if (!codigo.isEmpty() && NomeModulo != u"ZELVARCASTELLANY") {
        const QString outro = ClienteComValor(conexao, QStringLiteral("codigo"), codigo, recno);
        if (!outro.isEmpty())
            return Recusa(QStringLiteral(", código já Cadastrado no cliente [") + outro.trimmed() + QStringLiteral("] !!!"),
                          AbaComplemento, QStringLiteral("codigo"), QString(), QStringLiteral("ERRO"));
    }
    if (TextoParaFloat(V(l, "precohora")) == 0.0 && o.clientehoratecnicaobriga)
        return Recusa(QStringLiteral(", foi definido na configuração que é obrigatório preencher o valor da hora técnica !!!"),
                      AbaComercial, QStringLiteral("precohora"), QString(), QStringLiteral("ERRO"));
    // The restaurant layout has already tested a required payment form; for the others this is the
    // first test, and it names the tab. A filled form goes to the hook, which is skipped when none
    // is installed.
    if (formaPagamento.isEmpty()) {
        if (o.clienteformapagobriga)
            return Recusa(msgFormaPag, AbaComercial, QStringLiteral("formapagamento"), QString(), QStringLiteral("ERRO"));
    } else if (ValidaFormaPagamentoGancho && !ValidaFormaPagamentoGancho(formaPagamento)) {
        return Recusa(QString(), AbaComercial, QStringLiteral("formapagamento"));
    }
    const QString matriz = V(l, "matriz").trimmed();
    // matriz refers to a customer by trade name, which is why the rename cascade rewrites that
    // column as well.
    if (!matriz.isEmpty() &&
        !Existe(conexao, QStringLiteral("select 1 from cliente where fantasia=") + Aspas(matriz) + QStringLiteral(" limit 1")))
        return Recusa(QStringLiteral(", empresa matriz não existe !!!"), AbaEndereco, QStringLiteral("matriz"));
    return {};
}

// ---- the rename cascade ---------------------------------------------------------------------------

std::vector<ComandoCascata> ComandosRenomeiaCliente(Conexao& conexao, const QString& antigo, const QString& novo) {
    // Builds the statements that carry a new trade name into the tables holding the old one; no
    // update is run here. GravaCadastroEm runs them in this order after the customer's own row is
    // written. The names are compared exactly, so a change of case alone is also a rename, while a
    // blank old or new name gives no statements.
    std::vector<ComandoCascata> comandos;
    if (antigo.trimmed().isEmpty() || novo.trimmed().isEmpty() || antigo == novo) return comandos;
    const QString n = Aspas(novo), a = Aspas(antigo);
    // Makes one update per table and column. With antigo ANA and novo ANA LIMA, the step on os
    // reads: update os set cliente='ANA LIMA' where cliente='ANA'. The tail is appended to that
    // condition, so it has to start with a space and its own connective.
    const auto atualiza = [&](const QString& tabela, const char* coluna, const QString& aviso, const char* cauda = "") {
        const QString col = QString::fromLatin1(coluna);
        // A step on a column its table lacks would undo the whole save.
        if (!ExisteColuna(conexao, tabela, col)) return;
        comandos.push_back({tabela, aviso,
                            QStringLiteral("update ") + tabela + QStringLiteral(" set ") + col + u'=' + n +
                                QStringLiteral(" where ") + col + u'=' + a + QString::fromLatin1(cauda)});
    };
    // Adds a step only for a table that exists and has a row with colunaTeste filled; recno is the
    // test column unless the step names another.
    const auto passo = [&](const char* tabela, const char* coluna, const char* aviso, const char* cauda = "",
                           const char* colunaTeste = "recno") {
        const QString t = QString::fromLatin1(tabela);
        if (TemLinhas(conexao, t, QString::fromLatin1(colunaTeste))) atualiza(t, coluna, S(aviso), cauda);
    };
    // The same filter serves venda and movihst: rows of types 2, 4, 8 and 9 are not renamed.
    const char* const tiposMovimento = " and Tipo<>'2' and Tipo<>'9' and Tipo<>'4' and Tipo<>'8'";
    // Only types 2, 3, 4 and 8 are renamed here, and hstconta below takes the first three. The
    // brackets in the tail matter: without them the or branches would stand apart from the name
    // test and rename rows of other customers.
    passo("recpag", "cliente", "[ 1 / 17 ] Alterando Cliente no Financeiro. Aguarde um Instante !!!",
          " and (Tipo='2' or tipo='3' or Tipo='4' or Tipo='8')");
    passo("hstconta", "cliente", "[ 2 / 17 ] Alterando Cliente no Histórico do Financeiro. Aguarde um Instante !!!",
          " and (Tipo='2' or tipo='3' or Tipo='4')");
    passo("venda", "cliente", "[ 3 / 17 ] Alterando Cliente em Vendas. Aguarde um Instante !!!", tiposMovimento);
    passo("os", "cliente", "[ 4 / 17 ] Alterando Cliente em Ordem de Servico. Aguarde um Instante !!!");
    passo("clientefidelidade", "fantasia", "[ 5 / 15 ] Alterando Cliente bônus fidelidade. Aguarde um Instante !!!");
    // Rows in radiog stand for the whole group: fotorad and the seven weekday tables are not
    // tested for rows themselves, only for the column. The weekday tables hold the name in
    // paciente.
    if (TemLinhas(conexao, QStringLiteral("radiog"))) {
        const QString aviso = S("[ 5 / 15 ] Alterando Cliente no Dental Zelvar. Aguarde um Instante !!!");
        for (const char* t : {"radiog", "fotorad"})
            atualiza(QString::fromLatin1(t), "cliente", aviso);
        for (const char* t : {"segunda", "terca", "quarta", "quinta", "sexta", "sabado", "domingo"})
            atualiza(QString::fromLatin1(t), "paciente", aviso);
    }
    passo("producao", "cliente", "[ 6 / 15 ] Alterando Cliente em Produção. Aguarde um Instante !!!");
    passo("prodhst", "cliente", "[ 7 / 15 ] Alterando Cliente em Histórico de Produção. Aguarde um Instante !!!");
    // veiculos is tested on placa instead of recno, so a table whose rows all lack a placa is
    // skipped.
    passo("veiculos", "cliente", "[ 8 / 15 ] Alterando Veículos em Ordem de Servico. Aguarde um Instante !!!", "", "placa");
    passo("movihst", "cliente", "[ 9 / 15 ] Alterando Cilente em Histórico de Movimento. Aguarde um Instante !!!",
          tiposMovimento);
    passo("oshst", "cliente", "[ 10 / 15 ] Alterando Cliente em Histórico Ordem de Servico. Aguarde um Instante !!!");
    // Customers name one another as father, mother or head office, so the cliente table refers to
    // itself. These steps need no row test and have no banner; the save skips an empty text.
    for (const char* c : {"pai", "mae", "matriz"}) atualiza(QStringLiteral("cliente"), c, QString());
    passo("contat", "Fantasia", "[ 11 / 15 ] Alterando Cliente em Contato Comercial. Aguarde um Instante !!!");
    // Rows in moviment also decide for preco, which is not tested for rows of its own.
    if (TemLinhas(conexao, QStringLiteral("moviment"))) {
        atualiza(QStringLiteral("moviment"), "Cliente", S("[ 12 / 15 ] Alterando Cliente em Fuvela. Aguarde um Instante !!!"));
        atualiza(QStringLiteral("preco"), "Cliente",
                 S("[ 13 / 15 ] Alterando Cliente em Preço Cliente Fuvela. Aguarde um Instante !!!"));
    }
    passo("vendedor", "Cliente", "[ 15 / 15 ] Alterando Cliente em Vendedor. Aguarde um Instante !!!");
    if (NomeModulo == u"ZELVARCASTELLANY") {
        int i = 0;
        for (const char* t : {"software", "atendcli", "concluid", "clicont"}) {
            // Raised before the test, so each table keeps its number in the banner even when an
            // earlier one is skipped: clicont shows 4.
            ++i;
            const QString tabela = QString::fromLatin1(t);
            if (TemLinhas(conexao, tabela))
                atualiza(tabela, "cliente", QStringLiteral("[ Zelvar %1 / 6 ] Aguarde um Instante !!!").arg(i));
        }
    }
    return comandos;
}

// ---- the write -------------------------------------------------------------------------------------

namespace {

const QString OcupadoCliente = QStringLiteral(", outra estação está gravando clientes, tente novamente !!!");

// The customer's part of the shared routines. GravaClienteEm and ExcluiCliente both take their
// rules from here, so a save and a deletion wait for the same lock; the deletion uses only that
// lock and its busy text.
RegrasCadastro RegrasCliente() {
    RegrasCadastro r;
    r.tabela = QStringLiteral("cliente");
    r.bloqueio = BloqueioCliente;
    r.ocupado = OcupadoCliente;
    r.unicidade = [](Conexao& c, const LinhaCadastro& l, qint64 recno) { return ConfereUnicidadeCliente(c, l, recno); };
    // Stamps the row after the uniqueness rules have passed and before it is written, so the
    // numbers given here go out with the same insert or update.
    r.prepara = [](Consulta& dados, Conexao& c, bool novo) {
        if (novo) {
            // Kept when no other row has it, else the highest + 1: taken under
            // the lock, so two stations never share it.
            const qint64 proposto = dados.campo(u"id_cliente").comoInteiro();
            qint64 id = proposto > 0 ? CodigoLivre(QStringLiteral("cliente"), QStringLiteral("rede"),
                                                   QStringLiteral("id_cliente"), QString::number(proposto), &c)
                                     : 0;
            // ifnull covers the empty table, where max gives NULL: the first customer gets 1, and
            // with a highest number of 57 the next gets 58. The read goes through c, the
            // connection that holds the unit.
            if (id <= 0) id = TextoParaInteiro(Primeiro(c, QStringLiteral("select ifnull(max(id_cliente),0)+1 from cliente")));
            dados.campo(u"id_cliente").defineInteiro(id);
        }
        // Filled only when blank, in edited rows as well as new ones, so a code once given stays.
        if (dados.campo(u"codigoparticipante").comoTexto().trimmed().isEmpty())
            dados.campo(u"codigoparticipante").define(QString::number(ProximoCodigoParticipante(&c)));
        dados.campo(u"atualizado").defineDataHora(QDateTime::currentDateTime());
        const QDate nascimento = dados.campo(u"nascimento").comoData();
        // aniversario is derived from the birth date, so it is rewritten at each save that has a
        // valid one: 5 March 1980 gives 05/03.
        if (nascimento.isValid()) dados.campo(u"aniversario").define(AniversarioCliente(nascimento));
        return true;
    };
    // For other modules this simply succeeds. In this one the contract is included in the same
    // unit after the cascade, on edits as well as inserts, and a false undoes the customer's row
    // too.
    r.complementa = [](Consulta& dados, Conexao& c) {
        return NomeModulo != u"ZELVARCASTELLANY" ||
               IncluiContratoClienteEm(c, dados.campo(u"fantasia").comoTexto(), dados.campo(u"empresa").comoTexto(),
                                       dados.campo(u"vendedor").comoTexto());
    };
    return r;
}

}  // namespace

// Prepares and runs the save without logging: the entries come back in registros, so the caller
// can write them once the outcome is known. A closed dataset, one without a connection or one not
// in insert or edit state returns the default result before any field is touched.
ClienteGravado GravaClienteEm(Consulta& dados, const ClienteAnterior& anterior,
                              const std::function<void(const QString&)>& aviso) {
    ClienteGravado r;
    if (!dados.ativo() || !dados.conexao()) return r;
    Conexao& c = *dados.conexao();
    const bool novo = dados.estado() == EstadoConsulta::Insercao;
    if (!novo && dados.estado() != EstadoConsulta::Edicao) return r;
    {
        // The stored forms: a price level "0" means none.
        EventosSuspensos pausa(dados);
        QString preco;
        PrecoClienteValido(dados.campo(u"preco").comoTexto(), &preco);
        if (preco != dados.campo(u"preco").comoTexto()) dados.campo(u"preco").define(preco);
        // Trimmed before it is read back below, so the uniqueness rule, the cascade and the log
        // entries all work with the same name.
        dados.campo(u"fantasia").define(dados.campo(u"fantasia").comoTexto().trimmed());
    }
    const QString fantasia = dados.campo(u"fantasia").comoTexto();
    // Asked before the unit opens: which tables hold the old name.
    const std::vector<ComandoCascata> cascata =
        novo ? std::vector<ComandoCascata>{} : ComandosRenomeiaCliente(c, anterior.fantasia, fantasia);
    // anterior.inicio lets the update tell the columns this edit changed; when it is empty the
    // shared save treats it as not given.
    const CadastroGravado g = GravaCadastroEm(dados, RegrasCliente(), &anterior.inicio, cascata, aviso);
    r.gravado = g.gravado;
    r.recno = g.recno;
    r.recusa = g.recusa;
    r.erro = g.erro;
    r.motivo = g.motivo;
    r.comandoFalho = g.comandoFalho;
    r.renomeado = g.renomeado;
    // A refused or failed save returns here, so registros holds entries only for a row that was
    // written.
    if (!g.gravado) return r;
    const QString limite = dados.campo(u"limitecredito").comoTexto();
    const QString vencimento = dados.campo(u"vencimento").comoTexto();
    if (novo)
        r.registros.emplace_back(QStringLiteral("Inclusão de Clientes"),
                                 QStringLiteral("Incluído cliente ") + fantasia + QStringLiteral(" Vencimento=") + vencimento +
                                     QStringLiteral(" Limite=") + limite);
    if (limite != anterior.limite)
        r.registros.emplace_back(QStringLiteral("Alteração Cliente"),
                                 QStringLiteral("Alterado Limite de Crédito do Cliente [") + fantasia +
                                     QStringLiteral("] de [") + anterior.limite + QStringLiteral("] para [") + limite +
                                     QStringLiteral("] !!!!"));
    if (vencimento != anterior.vencimento)
        r.registros.emplace_back(QStringLiteral("Alteração Cliente"),
                                 QStringLiteral("Alterado Vencimento do Cliente (") + fantasia + QStringLiteral(") de (") +
                                     anterior.vencimento + QStringLiteral(") para (") + vencimento + QStringLiteral(") !!!!"));
    if (r.renomeado)
        r.registros.emplace_back(QStringLiteral("Alteração Cliente"),
                                 QStringLiteral("Alterado Nome Fantasia de [") + anterior.fantasia +
                                     QStringLiteral("] para [") + fantasia + QStringLiteral("] !!!!"));
    return r;
}

// Calls GravaClienteEm and then writes the log: the entries in registros after a success, or one
// failure entry when a cascade step was at fault. A refusal by a rule is not logged here; it stays
// in recusa for the caller.
ClienteGravado GravaCliente(Consulta& dados, const ClienteAnterior& anterior,
                            const std::function<void(const QString&)>& aviso) {
    ClienteGravado r = GravaClienteEm(dados, anterior, aviso);
    // Clears the banner on every path, since the shared save clears it only after a success.
    if (aviso) aviso(QString());
    if (r.gravado) {
        for (const auto& [operacao, detalhe] : r.registros) RegistraLog(operacao, detalhe);
    } else if (!r.comandoFalho.isEmpty()) {
        // The write itself logs its own failure; the cascade's is told here,
        // after the rollback, so that it survives it.
        RegistraLog(QStringLiteral("Alteração Cliente"),
                    QStringLiteral("Falha ao alterar o nome fantasia de [") + anterior.fantasia + QStringLiteral("] para [") +
                        dados.campo(u"fantasia").comoTexto() + QStringLiteral("], nada foi gravado: ") + r.comandoFalho +
                        QStringLiteral("\r\n") + r.erro);
    }
    return r;
}

// ---- deletion ---------------------------------------------------------------------------------------

QString RecusaExclusaoCliente(Conexao& conexao, qint64 recno) {
    // Looks for records that would be left pointing at the customer, and returns the refusal text,
    // or an empty string when none is found. ExcluiCliente passes it to the shared deletion, which
    // calls it inside the lock and the unit, before the first delete.
    Consulta q(&conexao);
    q.setSql(QStringLiteral("select fantasia from cliente where recno=") + QString::number(recno));
    // A check that failed must not let the row go.
    const auto falhou = [](const ErroBanco& erro, const QString& sql) {
        return ExclusaoNaoVerificada(QStringLiteral("Exclusão Cliente"), erro, sql);
    };
    if (!q.abre()) return falhou(q.erro(), q.sql());
    // With no such row there is nothing to refuse, and a delete by this recno would find nothing
    // to remove.
    if (q.vazio()) return {};
    const QString fantasia = q.campo(0).comoTexto();
    const QString f = Aspas(fantasia);
    for (const auto& [coluna, rotulo] : {std::pair{"pai", "Pai"}, std::pair{"mae", "Mãe"}}) {
        bool ok = false;
        const QString sql = QStringLiteral("select fantasia from cliente where ") + QString::fromLatin1(coluna) + u'=' + f +
                            QStringLiteral(" order by recno limit 1");
        const QString filho = Primeiro(conexao, sql, &ok);
        if (!ok) return falhou(conexao.erro(), sql);
        // The second read catches a child whose own trade name is blank, for which the first
        // returns the same empty text as for no child.
        if (!filho.isEmpty() || Existe(conexao, QStringLiteral("select 1 from cliente where ") + QString::fromLatin1(coluna) +
                                                     u'=' + f + QStringLiteral(" limit 1")))
            return QStringLiteral("Impossível excluir. Registro usado na filiação [") + S(rotulo) + QStringLiteral("] de [") +
                   filho + QStringLiteral("] !!!");
    }
    // otica refers to the customer by recno, unlike the tables below, which hold the trade name.
    if (TemTabela(conexao, QStringLiteral("otica")) &&
        Existe(conexao, QStringLiteral("select 1 from otica where cliente=") + Aspas(QString::number(recno)) +
                            QStringLiteral(" limit 1")))
        return QStringLiteral("Impossível excluir. Registro usado em Ótica - registro de mediçoes de óculos !!!");
    for (const char* tabela : {"venda", "os"}) {
        const QString t = QString::fromLatin1(tabela);
        if (!TemTabela(conexao, t)) continue;
        Consulta d(&conexao);
        d.setSql(QStringLiteral("select numero from ") + t + QStringLiteral(" where cliente=") + f +
                 QStringLiteral(" order by recno limit 1"));
        if (!d.abre()) return falhou(d.erro(), d.sql());
        if (!d.vazio())
            return QStringLiteral("Impossível excluir. Registro usado em movimentação de estoque [") +
                   d.campo(0).comoTexto() + QStringLiteral(" !!!");
    }
    if (TemTabela(conexao, QStringLiteral("recpag"))) {
        Consulta d(&conexao);
        d.setSql(QStringLiteral("select Tipo,documento from recpag where cliente=") + f + QStringLiteral(" order by recno"));
        if (!d.abre()) return falhou(d.erro(), d.sql());
        // Indexed by the record type; place 0 is a filler because the types start at 1.
        static const char* const tipos[] = {"", "Contas a Pagar", "Contas a Receber", "Contas Pagas",
                                            "Contas Recebidas", "Comissões a Pagar", "Comissões Pagas"};
        QString lista;
        for (d.primeiro(); !d.eof(); d.proximo()) {
            const qint64 tipo = TextoParaInteiro(d.campo(0).comoTexto());
            // Keeps the index inside the array, whose last place is 6; rows of other types are not
            // listed.
            if (tipo < 1 || tipo > 6) continue;
            // Each row adds one bracketed piece, so two receivables 101 and 102 give (Contas a
            // Receber [101])(Contas a Receber [102]).
            lista += u'(' + S(tipos[tipo]) + QStringLiteral(" [") + d.campo(1).comoTexto() + QStringLiteral("])");
        }
        if (!lista.isEmpty()) return QStringLiteral("Impossível Excluir. Registro Usado em ") + lista + QStringLiteral(" !!!");
    }
    return {};
}

// Deletes the customer through the shared routine and returns its answer, empty when the row is
// gone. The trade name is read first and kept by value in the lambda, since clicont refers to the
// customer by name while the row itself is deleted by recno.
QString ExcluiCliente(Conexao& conexao, qint64 recno) {
    const QString fantasia = Primeiro(conexao, QStringLiteral("select fantasia from cliente where recno=") + QString::number(recno));
    return ExcluiCadastro(
        conexao, RegrasCliente(), [recno](Conexao& c) { return RecusaExclusaoCliente(c, recno); },
        [fantasia, recno](Conexao& c) {
            // The list is built inside the unit, after the references were checked. The contract
            // rows go first, and only when software holds rows and clicont exists with some for
            // this customer; the customer's own row is the last statement.
            std::vector<QString> comandos;
            if (TemLinhas(c, QStringLiteral("software")) && TemTabela(c, QStringLiteral("clicont")) &&
                Existe(c, QStringLiteral("select 1 from clicont where cliente=") + Aspas(fantasia) + QStringLiteral(" limit 1")))
                comandos.push_back(QStringLiteral("delete from clicont where cliente=") + Aspas(fantasia));
            comandos.push_back(QStringLiteral("delete from cliente where recno=") + Aspas(QString::number(recno)));
            return comandos;
        },
        QStringLiteral("Exclusão Cliente"));
}
