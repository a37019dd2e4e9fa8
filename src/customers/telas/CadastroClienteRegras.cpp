// The customer register's field rules: the boxes bound to the rows, the
// typing rules of each column (upper case, dates, documents, the CEP and
// CNPJ look-ups), and the new-row and before-save hooks of the customer,
// its contacts and its animals.

#include "customers/telas/CadastroClienteApoio.h"

#include "common/Contadores.h"
#include "core/Conversoes.h"
#include "core/DataDigitada.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Servicos.h"
#include "core/Sql.h"
#include "customers/Clientes.h"
#include "customers/ContatosAnimais.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/GradeDados.h"

#include <QDateTime>

#include <algorithm>

using namespace cadastro_cliente;

namespace {

// Typed as they are stored: in upper case, or without the characters that
// would break composed text.
const char* const CamposMaiusculos[] = {"empresa", "ativo", "apelido", "atividade", "dentista", "profissao", "empresatrabalho",
                                        "enderecocomercial", "complementocomercial", "cidadecomercial", "matriz", "fantasia",
                                        "nome", "extra1", "extra2", "zona", "pai", "mae", "numero", "cidadecob",
                                        "fonecobranca", "celularcob", "identificaestrangeiro", "bairrocomercial",
                                        "cepcomercial"};
// Text for these columns passes through TiraCaracteresSql before it is stored; its case is not
// changed by this rule.
const char* const CamposSemSql[] = {"endereco", "bairro", "cidade", "referencia", "cidadecob", "complementocobranca"};
// Typed dates are read by LeDataCliente, and one that cannot be taken stops the entry.
const char* const CamposData[] = {"nascimento", "clientedesde", "carteiravalidade", "dataadmissao"};

}  // namespace

// Ties the boxes to their columns and hangs the rules on the three queries. A rule set with
// setAoDefinirTexto turns typed text into the stored value, setAoValidar refuses or completes a
// value, and setAoAlterar follows a change. It walks Campos, Notas and the child widgets, so those
// must exist before the call. Rules refuse by leaving through an exception, which keeps the lines
// after the refusal from running.
void TCadastroCliente::ligaEventos() {
    for (auto it = Campos.cbegin(); it != Campos.cend(); ++it) {
        // The map key is the column name. Check boxes and edit boxes are bound by their own class,
        // and any other kind of control in Campos is passed over.
        if (auto* k = qobject_cast<MarcacaoDados*>(it.value())) {
            k->liga(&Cliente, it.key());
            // Typing must not open an edit by itself: AntesEditar first checks the right, asks the
            // user and takes the old values. The same holds for every binding below.
            k->ligacao().setAutoEdicao(false);
            k->installEventFilter(this);
            continue;
        }
        auto* e = qobject_cast<EditDados*>(it.value());
        if (!e) continue;
        e->liga(&Cliente, it.key());
        e->ligacao().setAutoEdicao(false);
        e->installEventFilter(this);
    }
    // The second box of a column shown on two tabs.
    for (EditDados* e : findChildren<EditDados*>())
        if (e->objectName().endsWith(u'2') && !e->property("campo").toString().isEmpty()) {
            // The name's final 2 marks the extra box and its "campo" property names the column, so
            // a second box with "cep" there shows and edits the same value as the first.
            e->liga(&Cliente, e->property("campo").toString());
            e->ligacao().setAutoEdicao(false);
            e->installEventFilter(this);
        }
    // Notes are keyed by column name as well, and follow the same no-automatic-edit rule.
    for (auto it = Notas.cbegin(); it != Notas.cend(); ++it) {
        it.value()->liga(&Cliente, it.key());
        it.value()->ligacao().setAutoEdicao(false);
        it.value()->installEventFilter(this);
    }
    DbPreco->liga(&Cliente, QStringLiteral("preco"));
    DbVendedorAdicional->liga(&Cliente, QStringLiteral("vendedoradicional"));
    DbPreco->ligacao().setAutoEdicao(false);
    DbVendedorAdicional->ligacao().setAutoEdicao(false);
    // The casts give the list one element type, which the loop needs to deduce it.
    // CbVendedorAdicional is only watched here; unlike the other two it is not bound to a column.
    for (QWidget* w : {static_cast<QWidget*>(DbPreco), static_cast<QWidget*>(DbVendedorAdicional),
                       static_cast<QWidget*>(CbVendedorAdicional)})
        w->installEventFilter(this);
    // These columns are shown but not typed; id_cliente, for one, is numbered by Inclusao. A box
    // that is not on the screen casts to null and is skipped.
    for (const char* c : {"atualizado", "emailconfirmadoquem", "id_cliente"})
        if (auto* e = qobject_cast<EditDados*>(Campos.value(S(c)))) e->ligacao().setSomenteLeitura(true);

    // Each rule keeps its own copy of the column name, since c changes with the loop. The right is
    // asked for only while editing, so a new customer can be named by a user without it.
    for (const char* c : CamposMaiusculos)
        Cliente.setAoDefinirTexto(S(c), [this, nome = S(c)](Campo campo, const QString& t) {
            // Trade name, company name and limit are changed only with their right.
            if ((nome == u"fantasia" || nome == u"nome") && !PodeAlterarCampos && Cliente.estado() == EstadoConsulta::Edicao)
                recusa(UsuarioLogado + QStringLiteral(", Você não direito de Alterar este campo !!!"), QString(), nome, QString(),
                       QStringLiteral("OK"));
            // The spaces around the text go too: " maria " is stored as "MARIA".
            campo.define(Maiusculo(t).trimmed());
        });
    for (const char* c : CamposSemSql)
        Cliente.setAoDefinirTexto(S(c), [](Campo campo, const QString& t) { campo.define(TiraCaracteresSql(t)); });
    for (const char* c : CamposData)
        Cliente.setAoDefinirTexto(S(c), [](Campo campo, const QString& t) {
            // False means that the text was not accepted as a date; the abort leaves the entry
            // there and adds no message of its own.
            if (!DefineDataDigitada(campo, t, AvisoDataInvalida,
                                    [](const QString& texto, QDate& d) { return LeDataCliente(texto, &d); }))
                throw AbortoSilencioso();
        });
    // Unlike the two names, the limit needs the right on a new row too. The starting limit comes
    // from Inclusao, which defines the field as a number by code.
    Cliente.setAoDefinirTexto(QStringLiteral("limitecredito"), [this](Campo campo, const QString& t) {
        if (!PodeAlterarCampos)
            recusa(UsuarioLogado + QStringLiteral(", Você não direito de Alterar este campo !!!"), QString(),
                   QStringLiteral("limitecredito"), QString(), QStringLiteral("OK"));
        campo.define(t);
    });
    Cliente.setAoDefinirTexto(QStringLiteral("codigo"), [](Campo campo, const QString& t) { campo.define(CodigoCliente(t)); });
    // A mask left without digits, such as "../-", is stored as empty, so it does not pass for a
    // document. With at least one digit the text is kept as typed, punctuation included.
    Cliente.setAoDefinirTexto(QStringLiteral("cgc"), [](Campo campo, const QString& t) {
        campo.define(SoNumeros(t).trimmed().isEmpty() ? QString() : t);
    });
    Cliente.setAoValidar(QStringLiteral("vencimento"), [this](Campo campo) {
        if (!VencimentoValido(campo.comoTexto()))
            recusa(UsuarioLogado + QStringLiteral(", dia do vencimento não pode ser menor ou igual a Zero e não pode ser maior "
                                                  "que 31, coloque branco se quizer anular o campo !!!"),
                   QStringLiteral("Condições Comerciais"), QStringLiteral("vencimento"), QString(), QStringLiteral("ERRO"));
    });
    Cliente.setAoValidar(QStringLiteral("codigoparticipante"), [this](Campo campo) {
        if (!CodigoParticipanteValido(campo.comoTexto()))
            recusa(UsuarioLogado + QStringLiteral(", o código do participante só pode ser numerico inteiro !!!"),
                   QStringLiteral("Fiscal"), QStringLiteral("codigoparticipante"), QString(), QStringLiteral("OK"));
    });
    // One rule serves both documents. Keeping the pointer coluna is sound because it points to a
    // string literal, which lives as long as the program.
    for (const char* coluna : {"cpf", "cgc"})
        Cliente.setAoValidar(S(coluna), [this, coluna](Campo campo) {
            // Going through QByteArray compares the characters; two plain pointers would compare
            // addresses.
            const bool cnpj = QByteArray(coluna) == "cgc";
            const QString valor = campo.comoTexto();
            // The current recno goes along with the number, so the check can tell this customer's
            // own row from another's.
            const DocumentoCliente d = ConfereDocumentoCliente(FormProceda->ZelvarRede, S(coluna), valor, recnoAtual());
            // When the document was not tested, neither the digit nor the duplicate means
            // anything, and the value passes.
            if (!d.testado) return;
            if (!d.digitoValido)
                recusa(UsuarioLogado + (cnpj ? QStringLiteral(", Dígito Verificador do CNPJ Incorreto. Verifique !!!")
                                             : QStringLiteral(", dígito Verificador do CPF Incorreto. Verifique !!!")),
                       QStringLiteral("Dados Complementares"), S(coluna), QString(), QStringLiteral("OK"));
            if (d.outroCliente.isEmpty()) return;
            const QString nome = cnpj ? QStringLiteral("CNPJ") : QStringLiteral("CPF");
            // Each document has its own setting. With it off a duplicate is refused outright; with
            // it on the user decides, and answering no aborts the entry.
            const bool permite = cnpj ? ConfigModulo.clientepermitecnpjigual : ConfigModulo.clientepermitecpfigual;
            if (!permite)
                recusa(UsuarioLogado + QStringLiteral(", ") + nome + QStringLiteral(" de Número [ ") + valor +
                           QStringLiteral(" ] já existe para o Cliente [ ") + d.outroCliente +
                           QStringLiteral(" ] impossível duplicar !!!"),
                       QStringLiteral("Dados Complementares"), S(coluna), QString(), QStringLiteral("ERRO"));
            if (!Pergunta(UsuarioLogado + QStringLiteral(", ") + nome + QStringLiteral(" de Número [ ") + valor +
                          QStringLiteral(" ] já existe para o Cliente [ ") + d.outroCliente +
                          (cnpj ? QStringLiteral(" ] Gostria de criar mesmo assim ?") : QStringLiteral(" ] confirma ?"))))
                throw AbortoSilencioso();
            // Only a confirmed CNPJ duplicate goes to the log; a CPF one is accepted without an
            // entry. This line is reached only after the user said yes.
            if (cnpj)
                RegistraLog(QStringLiteral("Duplicidade Cadastro"), QStringLiteral("O usuário ") + UsuarioLogado +
                                                                        QStringLiteral(" confirmou a duplicidade do CNPJ[") +
                                                                        valor + QStringLiteral("] "));
        });
    // A typed CNPJ offers the company's data from the tax authority's site.
    Cliente.setAoAlterar(QStringLiteral("cgc"), [this](Campo campo) {
        // Nothing is offered when the setting is off or the number is not filled in, so clearing
        // the field raises no question.
        if (!ConfigModulo.buscacnpjcliente || !DocumentoPreenchido(campo.comoTexto())) return;
        if (!InternetAtiva(true)) {
            Mensagem(UsuarioLogado + QStringLiteral(", podemos pesquisar no site na Receita Federal os dados desse cliente a "
                                                    "partir do CNPJ, mas você precisa estar conectado a internet, se "
                                                    "preferir pode desativar essa função na configuração em cadastro de "
                                                    "fornecedor !!!"),
                     QStringLiteral("Atenção"));
            return;
        }
        // The look-up is a hook that may be unset, so it is tested before the call. It receives
        // the Cliente query itself, along with the typed number and the table's name.
        if (Pergunta(UsuarioLogado + QStringLiteral(" deseja buscar dados deste CNPJ na Receita Federal ?"), 20) &&
            ConsultarCnpjGancho)
            ConsultarCnpjGancho(campo.comoTexto(), Cliente, QStringLiteral("cliente"));
    });
    // A state name sets its UF, a UF its state name.
    Cliente.setAoValidar(QStringLiteral("estado"), [this](Campo campo) {
        const QString uf = UfDoEstado(FormProceda->ZelvarRede, campo.comoTexto());
        if (!uf.isEmpty() && uf != texto("uf")) Cliente.campo(u"uf").define(uf);
    });
    Cliente.setAoValidar(QStringLiteral("uf"), [this](Campo campo) {
        const QString estado = EstadoDaUf(FormProceda->ZelvarRede, campo.comoTexto());
        if (!estado.isEmpty() && estado != texto("estado")) Cliente.campo(u"estado").define(estado);
    });
    // The activity is logged for changes only, not for a new customer, at the moment the field is
    // validated.
    Cliente.setAoValidar(QStringLiteral("atividade"), [this](Campo campo) {
        if (Cliente.estado() == EstadoConsulta::Edicao)
            RegistraLog(QStringLiteral("Alteração de Atividade"), QStringLiteral("Alteração de Atividade cliente ") +
                                                                      texto("fantasia") + QStringLiteral(" para ") +
                                                                      campo.comoTexto());
    });
    // Looks the typed CEP up and offers its address. The notice is raised before the search and
    // cleared right after it, so it is gone when a message or question comes up.
    Cliente.setAoDefinirTexto(QStringLiteral("cep"), [this](Campo campo, const QString& t) {
        FormProceda->MostrarAvisoProcesso(QStringLiteral("Localizando CEP"));
        const EnderecoCep e = ProcuraCep(FormProceda->ZelvarRede, t);
        FormProceda->MostrarAvisoProcesso(QString());
        // The CEP is stored whether or not it was found, so one that the table lacks can still be
        // registered.
        campo.define(t);
        if (!e.encontrado) {
            Mensagem(UsuarioLogado + QStringLiteral(", não encontrei o CEP [") + t +
                         QStringLiteral("] na tabela de CEP assim que for possível faça o cadastro desse novo CEP !!!"),
                     QStringLiteral("Atenção"));
        } else {
            RegistraBairroLogradouro(FormProceda->ZelvarRede, e);
            const QString endereco = texto("endereco").trimmed();
            // The order spares the user a question: a blank address, or one equal to the found
            // street, is filled at once, and only a different one is asked about. With "RUA A"
            // stored and "RUA B" found, the user chooses.
            const bool substitui = endereco.isEmpty() || endereco == e.logradouro ||
                                   Pergunta(UsuarioLogado + QStringLiteral(", já existe um endereço cadastrado [") + endereco +
                                            QStringLiteral("] deseja substitur por [") + e.logradouro + QStringLiteral("] ?"));
            // The address is replaced as a whole or not at all: answering no also keeps the old
            // district, UF and city, so parts of two addresses are not mixed.
            if (substitui) {
                const auto define = [this](const char* c, const QString& v) {
                    Cliente.campo(S(c)).define(v);
                };
                define("endereco", e.logradouro);
                define("bairro", e.bairro);
                define("logradouro", e.tipoLogradouro);
                define("uf", e.uf);
                define("cidade", e.cidade);
                // The country is filled only when blank, so one already chosen is kept.
                if (texto("pais").trimmed().isEmpty()) define("pais", QStringLiteral("BRASIL"));
            }
        }
        // Brings the address tab forward for the user to complete the number and the rest, except
        // on the counter page, where the user stays.
        if (Pagina->currentWidget() != PgMorneta) mostraAba(QStringLiteral("Endereço"));
    });
    // The labels show names looked up from these codes, so they are refreshed as soon as a code
    // changes and not only at the next Scroll.
    for (const char* c : {"tabelapreco", "id_convenio"})
        Cliente.setAoAlterar(S(c), [this](Campo) { mostraDescricoes(); });
    // On a new customer a blank nome takes the trade name. A nome already typed is kept, and an
    // edit never fills it.
    Cliente.setAoValidar(QStringLiteral("fantasia"), [this](Campo campo) {
        if (Cliente.estado() == EstadoConsulta::Insercao && Cliente.campo(u"nome").comoTexto().trimmed().isEmpty())
            Cliente.campo(u"nome").define(campo.comoTexto());
    });

    // Connects the query's own steps to the screen: anexa calls Inclusao, grava calls AntesGravar,
    // and a change of row calls Scroll unless it is held back.
    Cliente.eventos().novoRegistro = [this](Consulta& c) { Inclusao(c); };
    Cliente.eventos().antesGravar = [this](Consulta&) { AntesGravar(); };
    Cliente.eventos().depoisRolar = [this](Consulta&) {
        if (scrollLigado_) Scroll();
    };

    // The trade name is the link by which abreContatos selects, so without it the new contact
    // would not show under its customer.
    Contat.eventos().novoRegistro = [this](Consulta& c) {
        c.campo(u"fantasia").define(texto("fantasia"));
        c.campo(u"msg").define(QStringLiteral("N"));
    };
    Contat.setAoDefinirTexto(QStringLiteral("contato"), [](Campo campo, const QString& t) { campo.define(Maiusculo(t)); });
    // This hook only checks. When the contact is accepted it returns normally and grava writes the
    // row, unlike the customer and animal hooks, which write by themselves.
    Contat.eventos().antesGravar = [this](Consulta& c) {
        const RecusaCliente r = ConfereContato(LinhaDoCliente(c));
        if (r.recusado) {
            // Points at the column to correct before the message opens; an empty message gives
            // only the selection and the abort.
            DbgContato->selecionaColuna(r.coluna);
            if (!r.mensagem.isEmpty()) Mensagem(r.mensagem, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorRecusa);
            throw AbortoSilencioso();
        }
    };

    // These three columns are not read from petanimal but filled by the calculation below, which
    // needs them to exist.
    PetAnimal.adicionaCampoCalculado(QStringLiteral("veterinario"), TipoCampo::Texto, 50);
    PetAnimal.adicionaCampoCalculado(QStringLiteral("habitacao"), TipoCampo::Texto, 50);
    PetAnimal.adicionaCampoCalculado(QStringLiteral("idade"), TipoCampo::Texto, 15);
    // Runs for each row it is asked to calculate, with up to two queries for a row: one for the
    // veterinarian, one for the housing. A blank code skips its query and leaves the column empty.
    PetAnimal.setCalculaCampos([](Consulta& c) {
        const QString vet = c.campo(u"id_veterinario").comoTexto();
        c.campo(u"veterinario").define(vet.isEmpty() ? QString()
                                                     : ValorSql(QStringLiteral("select nome from dentista where recno=") + Aspas(vet)));
        const QString hab = c.campo(u"id_habitacao").comoTexto();
        c.campo(u"habitacao").define(hab.isEmpty() ? QString()
                                                   : ValorSql(QStringLiteral("select descricao from pethabitacao where id_habitacao=") +
                                                              Aspas(hab)));
        // Takes the date of death along with birth and today, and is worked out anew with each
        // calculation, so no age is stored that would go out of date.
        c.campo(u"idade").define(IdadeAnimal(c.campo(u"nascimento").comoData(), c.campo(u"falecimento").comoData(),
                                             QDate::currentDate()));
    });
    // Fills a new animal's defaults. id_cliente is the link that abreAnimais selects by, so the
    // animal belongs to the customer current at this moment.
    PetAnimal.eventos().novoRegistro = [this](Consulta& c) {
        mostraStatus(QStringLiteral("Inclusão"));
        c.campo(u"id_animal").defineInteiro(UltimoValorCampo(QStringLiteral("petanimal"), QStringLiteral("rede"),
                                                             QStringLiteral("id_animal")) + 1);
        c.campo(u"id_cliente").define(texto("id_cliente"));
        // Without a default veterinarian the column is left untouched.
        if (!FormProceda->IdVeterinarioPadrao.isEmpty()) c.campo(u"id_veterinario").define(FormProceda->IdVeterinarioPadrao);
        c.campo(u"inclusao").defineDataHora(QDateTime::currentDateTime());
        c.campo(u"sexo").define(QStringLiteral("M"));
        // The code is text, so it is cast before the maximum is taken: among "9" and "10" a text
        // comparison would pick "9", while the cast finds 10 and the new code is "11".
        c.campo(u"codigo").define(QString::number(
            TextoParaInteiro(ValorSql(QStringLiteral("select max(cast(codigo as unsigned)) from petanimal"))) + 1));
    };
    // AntesGravarAnimal stores the row and leaves by an exception, so the write that grava would
    // do next does not happen.
    PetAnimal.eventos().antesGravar = [this](Consulta&) { AntesGravarAnimal(); };
}
