/*
 * Decides whether a row of the three contact lists may be saved, saves a prospect, and fills
 * birthday and address columns. The checks read columns by name through Texto and Vazio, and a
 * refusal ends in Recusa or Foca, which hand back the column to focus through `campo`.
 * SalvaClientePotencial runs the prospect check itself and then takes number, row and rename
 * through one Transacao on the shared connection; calling the other two checks is left to the
 * screens. Their order matters, since the user sees one message per attempt.
 */
#include "crm/RegrasContatos.h"

#include "common/Comunicacao.h"
#include "common/Contadores.h"
#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "core/Validacoes.h"
#include "crm/ConversoesContato.h"
#include "customers/Clientes.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"

namespace {

// A column the query does not have reads as empty text, so Vazio takes it for blank and a
// mandatory rule on it refuses the row.
QString Texto(const Consulta& c, const char* coluna) {
    const int i = c.indiceCampo(QString::fromLatin1(coluna));
    return i < 0 ? QString() : c.campo(i).comoTexto();
}

bool Vazio(const Consulta& c, const char* coluna) { return Texto(c, coluna).trimmed().isEmpty(); }
// Tells a typed number from an empty input mask: "   .   .   -" leaves no digits, so a blank CPF
// or CNPJ is not put to the check-digit test.
bool TemDigitos(const QString& texto) { return !SoNumeros(texto).trimmed().isEmpty(); }

// Shows the refusal and names the column; always false, so that a check
// reads `return Recusa(...)`.
bool Recusa(const QString& texto, const char* coluna, QString* campo) {
    Mensagem(texto, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
    if (campo) *campo = QString::fromLatin1(coluna);
    return false;
}

// Gives the same answer as Recusa but shows no message of its own; used when ValidaValorProibido,
// ValidaEmail or ConfereEmail turned the value down.
bool Foca(const char* coluna, QString* campo) {
    if (campo) *campo = QString::fromLatin1(coluna);
    return false;
}

// Whether another row of the table (another recno) holds the value.
bool OutraLinhaCom(const Consulta& c, const QString& tabela, const char* coluna, const QString& valor) {
    // The row's own Recno is left out, so saving a row again under its unchanged name is no
    // duplicate. Table and column go in unquoted and come as literals from the callers here; the
    // value is quoted.
    return ExisteLinha(QStringLiteral("select recno from ") + tabela + QStringLiteral(" where ") + QLatin1String(coluna) +
                       u'=' + CitaTextoSql(valor) + QStringLiteral(" and recno<>") +
                       QString::number(c.campo(u"Recno").comoInteiro()) + QStringLiteral(" limit 0,1")) == Existencia::Sim;
}

} // namespace

QString AniversarioDe(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM")) : QString(); }

// An empty or invalid birth date leaves the Aniversario already in the row, so a birthday known
// without its year survives the save. Nothing happens when either column is missing from the
// query.
void AtualizaAniversario(Consulta& l) {
    const int i = l.indiceCampo(u"Nascimento");
    if (i < 0 || l.indiceCampo(u"Aniversario") < 0) return;
    const QDate d = l.campo(i).comoData();
    if (d.isValid()) l.campo(u"Aniversario").define(AniversarioDe(d));
}

// Without FormProceda there is no list to look in and the answer is false, which makes the checks
// refuse the row. The lookup goes through FormProceda->Tmp, not through the shared ZelvarRede.
bool EmpresaDisponivel(const QString& empresa) {
    if (!FormProceda) return false;
    return ExisteLinha(QStringLiteral("select Descricao from ") + TabelaTempEmpresaV + QStringLiteral(" where Descricao=") +
                           CitaTextoSql(empresa) + QStringLiteral(" limit 0,1"),
                       &FormProceda->Tmp) == Existencia::Sim;
}

// Brings its own "where", so it goes after a statement that has none yet.
QString CondicaoVendedor(const QString& nome) {
    return QStringLiteral(" where vendedor like ") + LikePrefixo(nome);
}

// Stops at the first refusal. Company, names, a unique trade name and valid check digits are asked
// for in any case; the other rules hold when their option in the configuration is on.
bool VerificaGravacaoPotencial(Consulta& p, QString* campo) {
    const QString u = UsuarioLogado;
    // Digits in CGC switch on the rules meant for companies: differing names, state and city
    // registration, business phone and the CNPJ check digits. Without them those rules are
    // skipped.
    const bool comCgc = TemDigitos(Texto(p, "CGC"));
    if (Vazio(p, "PlanoSaude") && ConfigAtiva(QStringLiteral("clipotconvenioobriga")))
        return Recusa(u + QStringLiteral(", o Plano de Saúde deve ser Preenchido. Verifique !!!"), "PlanoSaude", campo);
    const QString empresa = Texto(p, "Empresa").trimmed();
    if (empresa.isEmpty()) return Recusa(QStringLiteral("Empresa não pode ficar em branco !!!"), "Empresa", campo);
    if (!EmpresaDisponivel(empresa))
        return Recusa(QStringLiteral("Nome da empresa não cadastrado na tabela de empresas disponível para este usuário !!!"),
                      "Empresa", campo);
    // Here true means refused, the reverse of ValidaEmail further down.
    if (ValidaValorProibido(Texto(p, "Nome"), QStringLiteral("'"))) return Foca("Nome", campo);
    if (ValidaValorProibido(Texto(p, "Fantasia"), QStringLiteral("'"))) return Foca("Fantasia", campo);
    if (Vazio(p, "Nome"))
        return Recusa(u + QStringLiteral(", Razão Social do Cliente não pode Ficar em Branco. Verifique."), "Nome", campo);
    if (comCgc && ConfigAtiva(QStringLiteral("clipotrazaosocialobriga")) && Texto(p, "Fantasia") == Texto(p, "Nome"))
        return Recusa(u + QStringLiteral(", nome Fantasia não pode ser igual ao Razão Social, você pode definir na "
                                         "configuração se este campo deve ser obrigatório !!!"),
                      "Nome", campo);
    const struct {
        const char* coluna;
        const char* opcao;
        const char* rotulo;
        bool soComCgc;
    } pagina1[] = {{"Cep", "clipotcepobriga", "CEP", false},
                   {"InscricaoEstadual", "clipotinscricaoestadualobriga", "Inscrição Estadual", true},
                   {"InscricaoMunicipal", "clienteinscricaomunicipalobriga", "Inscrição Municipal", true}};
    for (const auto& o : pagina1) {
        // An entry is passed over when it needs a CNPJ the prospect lacks, when its column is
        // filled or when its option is off. Without a CNPJ a blank InscricaoEstadual passes even
        // with its option on, while a blank Cep is still refused.
        if ((o.soComCgc && !comCgc) || !Vazio(p, o.coluna) || !ConfigAtiva(QString::fromLatin1(o.opcao))) continue;
        return Recusa(u + QStringLiteral(", ") + QString::fromUtf8(o.rotulo) +
                          QStringLiteral(" não pode ficar em Branco !!!você pode definir na configuração se este campo deve ser obrigatório."),
                      o.coluna, campo);
    }
    if (comCgc && Vazio(p, "FoneComercial") && ConfigAtiva(QStringLiteral("clipottelefonecomercialobriga")))
        return Recusa(u + QStringLiteral(", Telefone Comercial não pode ficar em Branco."), "FoneComercial", campo);
    const QString email = Texto(p, "Email").trimmed();
    if (!email.isEmpty()) {
        // A typed address has to pass both tests; a blank one skips them and depends on the option
        // alone.
        if (!ValidaEmail(email) ||
            !ConfereEmail(QStringLiteral("Cliente Potencial=") + Texto(p, "Fantasia"), email))
            return Foca("Email", campo);
    } else if (ConfigAtiva(QStringLiteral("clipotemailobriga"))) {
        return Recusa(u + QStringLiteral(", Email não pode ficar em branco, você pode definir na configuração se este campo "
                                         "deve ser Obrigatório !!!"),
                      "Email", campo);
    }
    // Asked whatever the configuration says, and before the duplicate search, which would
    // otherwise look for a blank name.
    if (Vazio(p, "Fantasia"))
        return Recusa(u + QStringLiteral(", Nome Fantasia  do Cliente não pode Ficar em branco. Verifique !!!"), "Fantasia",
                      campo);
    if (OutraLinhaCom(p, QStringLiteral("clipot"), "Fantasia", Texto(p, "Fantasia")))
        return Recusa(u + QStringLiteral(", Existe cliente com esse nome Fantasia, impossível duplicar !!!"), "Fantasia", campo);
    const struct {
        const char* coluna;
        const char* opcao;
        const char* rotulo;
    } obrigatorios[] = {{"Endereco", "clipotoenderecobriga", "Endereço"}, {"Bairro", "clipotbairroobriga", "Bairro"},
                        {"Pais", "clipotpaisobriga", "País"},            {"Vendedor", "clipotvendedorobriga", "Vendedor"},
                        {"Cidade", "clipotcidadeobriga", "Cidade"},       {"Estado", "clipotestadoobriga", "Estado"},
                        {"Codigo", "clipotcodigoobriga", "Código"},       {"Indicacao", "clipotindicacaoobriga", "Indicação"},
                        {"Atividade", "clipotatividadeobriga", "Atividade"}};
    // The array order decides which of several blank columns is named in the message.
    for (const auto& o : obrigatorios) {
        if (!Vazio(p, o.coluna) || !ConfigAtiva(QString::fromLatin1(o.opcao))) continue;
        return Recusa(u + QStringLiteral(", ") + QString::fromUtf8(o.rotulo) +
                          QStringLiteral(" não pode ficar em Branco, você pode definir na configuração se este campo deve "
                                         "ser Obrigatório !!!"),
                      o.coluna, campo);
    }
    if (Vazio(p, "Ciente") && ConfigAtiva(QStringLiteral("clipotorigemindicacaoobriga")))
        return Recusa(u + QStringLiteral(", Origem de Indicação não pode ficar em Branco, você pode definir na configuração "
                                         "se este campo deve ser Obrigatório !!!"),
                      "Ciente", campo);
    if (TemDigitos(Texto(p, "CPF")) && !ValidaCpf(Texto(p, "CPF")))
        return Recusa(u + QStringLiteral(", Dígito Verificador do CPF Incorreto. Verifique !!!"), "CPF", campo);
    if (comCgc && !ValidaCnpj(Texto(p, "CGC")))
        return Recusa(u + QStringLiteral("Dígito Verificador do CNPJ Incorreto. Verifique !!!"), "CGC", campo);
    return true;
}

// Refusals passed to coleta wait until the end, each replacing the one before: blank Empresa and
// blank Estado together show the Estado message alone. A bad CPF, a bad CNPJ or a refused e-mail
// returns at once, ahead of anything collected.
bool VerificaGravacaoStandBy(Consulta& s, QString* campo) {
    const QString u = UsuarioLogado;
    QString coletada;
    // Stays null until something is collected, so it doubles as the sign of a pending refusal. The
    // pointer is kept, not the text, so coleta must be given literals.
    const char* colunaColetada = nullptr;
    auto coleta = [&](const QString& texto, const char* coluna) {
        coletada = texto;
        colunaColetada = coluna;
    };
    const QString empresa = Texto(s, "Empresa").trimmed();
    if (empresa.isEmpty()) coleta(QStringLiteral("Empresa não Pode Ficar em branco !!!"), "Empresa");
    if (Texto(s, "Nome").contains(u'\''))
        coleta(u + QStringLiteral(", não é permitido Apóstrofo na Razão Social do Cliente."), "Nome");
    if (Texto(s, "Fantasia").contains(u'\''))
        coleta(u + QStringLiteral(", não é permitido Apóstrofo no Nome Fantasia do Cliente."), "Fantasia");
    // A blank company was collected above; looking it up as well would replace that message with
    // one naming an empty company.
    if (!empresa.isEmpty() && !EmpresaDisponivel(empresa))
        coleta(u + QStringLiteral(", Empresa [") + empresa + QStringLiteral("] não Cadastrada na Tabela de Empresas. Verifique !!!"),
               "Empresa");
    if (Vazio(s, "Nome")) coleta(u + QStringLiteral(", Razão Social do Cliente não pode Ficar em Branco. Verifique."), "Nome");
    if (Vazio(s, "Fantasia"))
        coleta(u + QStringLiteral(", Nome Fantasia  do Cliente não pode Ficar em Branco. Verifique !!!"), "Fantasia");
    // A mask left empty ("   .   .   -") is no number at all.
    const QString cpf = Texto(s, "CPF");
    if (TemDigitos(cpf) && !ValidaCpf(cpf))
        return Recusa(u + QStringLiteral("Dígito Verificador do CPF Incorreto. Verifique !!!"), "CPF", campo);
    const QString cgc = Texto(s, "CGC");
    if (TemDigitos(cgc) && !ValidaCnpj(cgc))
        return Recusa(u + QStringLiteral("Dígito Verificador do CNPJ Incorreto. Verifique !!!"), "CGC", campo);
    // The trade name identifies the customer to ConfereEmail. A row without one skips the test and
    // is refused anyway by the message collected above.
    if (!Vazio(s, "Fantasia") &&
        !ConfereEmail(QStringLiteral("Cliente StandBy=") + Texto(s, "Fantasia"), Texto(s, "Email")))
        return Foca("Email", campo);
    if (Vazio(s, "Cidade")) coleta(u + QStringLiteral(", a Cidade do Cliente tem que ser preenchida."), "Cidade");
    if (Vazio(s, "Estado"))
        coleta(u + QStringLiteral(", o Estado deve ser Preenchido Para Tributação de ICMS. Verifique !!!"), "Estado");
    if (colunaColetada) return Recusa(coletada, colunaColetada, campo);
    return true;
}

// Stops at the first refusal like the prospect check, but no option plays a part, and the name
// that must be unique is Nome, not Fantasia.
bool VerificaGravacaoMarketing(Consulta& m, QString* campo) {
    const QString u = UsuarioLogado;
    const QString empresa = Texto(m, "Empresa").trimmed();
    if (empresa.isEmpty())
        return Recusa(QStringLiteral("Empresa não pode ficar em branco, você está em ambiente Multi-Empresa !!!"), "Empresa",
                      campo);
    if (!EmpresaDisponivel(empresa))
        return Recusa(QStringLiteral("Nome da empresa não cadastrado na tabela de empresas disponível para este usuário !!!"),
                      "Empresa", campo);
    if (Vazio(m, "Nome")) return Recusa(u + QStringLiteral(", Não é possível criar com Nome em Branco !!!"), "Nome", campo);
    if (OutraLinhaCom(m, QStringLiteral("climkt"), "Nome", Texto(m, "Nome")))
        return Recusa(u + QStringLiteral(", Existe cliente com esse nome !!!"), "Nome", campo);
    if (!ConfereEmail(QStringLiteral("Cliente TeleMarketing=") + Texto(m, "Nome"), Texto(m, "Email")))
        return Foca("Email", campo);
    return true;
}

// Expects a row being inserted or edited: in Navegacao there is nothing to save and the answer is
// false without a message. The check runs before the transaction opens, so none waits while the
// user reads a refusal.
bool SalvaClientePotencial(Consulta& p, const QString& fantasiaAnterior) {
    if (!FormProceda) return false;
    const bool novo = p.estado() == EstadoConsulta::Insercao;
    if (p.estado() == EstadoConsulta::Navegacao || !VerificaGravacaoPotencial(p)) return false;
    AtualizaAniversario(p);
    const QString fantasia = Texto(p, "Fantasia");
    Conexao& rede = FormProceda->ZelvarRede;
    QString erro;
    bool ok = false;
    {
        // Lives as long as this block, like the transaction, so `erro` has to be filled before the
        // closing brace.
        VigiaFalhasSql vigia;
        Transacao t(rede);
        // The checks have run already, so the event before a write is held off during grava; it is
        // resumed below on success and failure alike.
        p.suspendeEvento(&EventosConsulta::antesGravar);
        if (t.iniciada()) {
            if (novo) {
                // The lambda puts the number it is handed into the row and writes it, so both go
                // out together. A result not above 0 counts as a failed save.
                ok = GravaComCodigoLivre(QStringLiteral("clipot"), QStringLiteral("id_cliente"), Texto(p, "id_cliente"),
                                         [&p](qint64 codigo) {
                                             p.campo(u"id_cliente").defineInteiro(codigo);
                                             return p.grava();
                                         },
                                         &rede) > 0;
            } else {
                ok = p.grava();
                // The rename runs when there was an earlier name and it differs, compared exactly,
                // so a change of case counts too. If it fails, t is not confirmed, and the
                // prospect does not change its name without the records that carry it.
                if (ok && !fantasiaAnterior.trimmed().isEmpty() && fantasiaAnterior != fantasia)
                    ok = RenomeiaClientePotencial(rede, fantasiaAnterior, fantasia);
            }
        }
        p.retomaEvento(&EventosConsulta::antesGravar);
        ok = ok && t.confirma();
        if (!ok) erro = vigia.falhas() ? vigia.erro() : (p.erro().mensagem.isEmpty() ? rede.erro().mensagem : p.erro().mensagem);
    }
    if (!ok) {
        Erro(UsuarioLogado + QStringLiteral(", não foi possível gravar [") + fantasia + QStringLiteral("]: ") + erro);
        return false;
    }
    // Logged after confirma, so a failed inclusion leaves no entry.
    if (novo) RegistraLog(QStringLiteral("Inclusão de Cli Potencial"), QStringLiteral("Incluído cliente Potencial ") + fantasia);
    return true;
}

// The code is stored first and stays whatever the lookup says. The address columns change when the
// code is found, and then replace what was typed in them.
void DefineCep(Consulta& l, const QString& cep) {
    l.campo(u"Cep").define(cep);
    if (ExisteLinha(QStringLiteral("select recno from cep limit 0,1")) != Existencia::Sim) {
        Atencao(UsuarioLogado + QStringLiteral(", a Tabela de CEP está vazia, você pode fazer o download dela no site da "
                                               "Zelvar e facilitar  o cadastramento de seus clientes, não existe custo para "
                                               "o download desta Tabela !!!"));
        return;
    }
    const EnderecoCep e = ProcuraCep(FormProceda->ZelvarRede, cep);
    if (!e.encontrado) {
        Atencao(UsuarioLogado + QStringLiteral(", não encontrei o CEP [") + cep +
                QStringLiteral("] na tabela de CEP assim que puder faça o cadastro desse novo CEP !!!"));
        return;
    }
    l.campo(u"Endereco").define(e.logradouro);
    l.campo(u"Bairro").define(e.bairro);
    l.campo(u"UF").define(e.uf);
    l.campo(u"Cidade").define(e.cidade);
}
