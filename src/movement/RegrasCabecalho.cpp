// The header field rules of the movement data module: customer, supplier,
// recipient, seller, commission and observation.

#include "movement/RegrasPreco.h"
#include "movement/EstMovDb.h"

#include "common/CreditoCliente.h"
#include "common/RotinasSql.h"
#include "common/VerificacoesNegocio.h"
#include "movement/CamposMovimento.h"
#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "movement/RotinasMovimento.h"
#include "platform/db/Conexao.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/CoresPadrao.h"
#include "schema/CarregaConfiguracao.h"

#include <QDate>

namespace {

const QString Atencao_ = QStringLiteral("Atenção");
const QString Incorreta = QStringLiteral("Operação Incorreta !!!");

// Does not return, so code after a call runs only when the check passed. Whatever must be undone,
// such as cancelling the edit or clearing the field, has to happen before it.
[[noreturn]] void Recusa(const QString& texto, const QString& titulo = Atencao_,
                         const QString& tipo = QStringLiteral("OK")) {
    Mensagem(UsuarioLogado + texto, titulo, tipo, 0, CorVermelha);
    AbortaSilenciosamente();
}

// True only while an existing row is being edited; a header still being inserted gives false, so
// the checks built on it do not stop a new document.
bool Salvo(const Consulta& c) { return c.estado() == EstadoConsulta::Edicao; }

// Opens the customer register on a new customer of that name and company.
void CadastraCliente(const QString& nome, const QString& empresa) {
    QWidget* cadastro = InstanciaFormulario(QStringLiteral("TCadastroCliente"));
    if (!cadastro) cadastro = CriaFormulario(QStringLiteral("TCadastroCliente"));
    ChamaEntrada(cadastro, QStringLiteral("TCadastroCliente"),
                 PedidoEntrada{QStringLiteral("EditarCliente"), {nome, empresa}, true});
}

// Whether one of the receivables read is written off as lost (kind 8).
bool TemPerdido(Consulta& recebiveis) {
    for (recebiveis.primeiro(); !recebiveis.eof(); recebiveis.proximo())
        if (recebiveis.campo(u"Tipo").comoTexto().trimmed() == QLatin1String("8")) return true;
    return false;
}

// Only a definite yes counts. Any other answer of ExisteLinha is treated as customer not found, so
// the caller goes on to its question or refusal.
bool ClienteExiste(const QString& nome) {
    return ExisteLinha(QStringLiteral("select fantasia from cliente where Fantasia=") + Aspas(nome)) == Existencia::Sim;
}

}  // namespace

// Checks the customer typed in the header and copies their defaults into it. The order matters:
// price level, early return for quotes and for types without credit control, credit position,
// block mark, overdue or written-off debts, and at last the fields filled from the register. A
// refusal therefore aborts before the header is filled.
void TEstoqueArq::VendaClienteValidate(Campo campo) {
    Conexao& rede = FormProceda->ZelvarRede;
    const QString& k = tipo_.TextoTipo;
    // The edit is cancelled before Recusa, which would otherwise abort with the change still
    // pending.
    if (Salvo(Venda) && !tipo_.PodeAlterar) {
        Venda.cancela();
        Recusa(QStringLiteral(" você não tem direito a alterar esta tabela ou ") +
                   QStringLiteral("está tabela não pode ser alterada por imposições fiscais, operação Abortada !!!"),
               Incorreta);
    }
    const QString cliente = campo.comoTexto();
    if (cliente.isEmpty()) return;
    // One read of the customer serves the price level, the credit position
    // and every check below, in the order they always came.
    Consulta registro(&rede);
    const bool achou =
        AbreSql(registro, rede,
                QStringLiteral("select recno,formapagamento,preco,") + QLatin1String(ColunasCreditoCliente) +
                    QStringLiteral(",Estado,zona,vendedor,historico,empresa,diasbloqueio from cliente where fantasia=") +
                    Aspas(cliente)) &&
        registro.ativo() && !registro.vazio();
    // Kept for the header being typed: its save's check and its first line
    // ask the same row.  A read that failed answers nothing.
    clienteDaVenda_.reset();
    if (registro.ativo())
        clienteDaVenda_ = ClienteDaVenda{cliente, TextoCampo(Venda, u"recno"), MarcaLeitura::de(rede), achou,
                                         achou ? registro.campo(u"preco").comoTexto() : QString()};
    // The customer's price level is the one the lines take from now on,
    // until the information panel chooses another.
    FormaPagamentoCliente(achou ? &registro : nullptr);
    // Must follow FormaPagamentoCliente: it records, next to the customer's name, the level in
    // force after that call.
    nivelDoCliente_ = NivelDoCliente{cliente, NivelPrecoAtual};
    const auto defineVendedor = [&](const QString& nome) {
        EventosSuspensos suspensos(Venda);
        Venda.campo(u"vendedor").define(nome);
    };
    // A quote takes its seller from clipot and stops here, so none of the credit and debt checks
    // below apply to it.
    if (k == QStringLiteral("Orçamento")) {
        const QString vendedor = BuscaValorAux(QStringLiteral("clipot"), &rede, QStringLiteral("fantasia"), cliente,
                                               QStringLiteral("vendedor"));
        // VendedorAtual is set before the field, so that the change rule finds no switch of seller
        // when it next compares the two.
        if (!ValoresBuscaAux[1].isEmpty() || !vendedor.isEmpty()) {
            VendedorAtual = vendedor;
            defineVendedor(PrimeiraMaiuscula(vendedor));
        }
        return;
    }
    static const QStringList semCredito = {
        QStringLiteral("Compra"), QStringLiteral("Compra Consignada"), QStringLiteral("Pedido para Fornecedor"),
        QStringLiteral("Devolução Venda Consignada"), QStringLiteral("Entrada Interna"),
        QStringLiteral("Transferência Saída"), QStringLiteral("Transferência Entrada"),
        QStringLiteral("Devolução do Cliente"), QStringLiteral("Consumo")};
    // Nothing below is checked or copied for these types. The match is on the full type text, so a
    // new type without credit control has to be added to the list.
    if (semCredito.contains(k)) return;

    // The receivables of the credit position answer the overdue and
    // written-off checks below as well: those read kinds 2 and 8 of the
    // same customer.
    Consulta recebiveis(&rede);
    const bool recebiveisLidos = AbreRecebiveisCredito(recebiveis, cliente);
    CreditoCliente credito;
    AnalisaCreditoCliente(registro, recebiveis, &credito);
    // A credit position that could not be worked out lets nobody through.
    if (!credito.falha.isEmpty())
        Recusa(QStringLiteral(", não foi possível verificar o crédito de [ ") + cliente + QStringLiteral(" ]: ") +
               credito.falha + QStringLiteral(". Operação Abortada !!!"));
    // An unset restante skips this test, and zero remaining credit passes; only an amount below
    // zero is refused. A customer already released in ClienteLiberado gets through.
    if (credito.restante && *credito.restante < Dinheiro() && FormProceda->ClienteLiberado != QLatin1String("T"))
        Recusa(QStringLiteral(", não é possível fazer Vendas ") + QStringLiteral("para [ ") + cliente +
               QStringLiteral(" ]") + QStringLiteral(" pois ele está com limite de Crédito Negativo (") +
               credito.restante->texto() + QStringLiteral(")"));

    if (!achou) {
        EstadoParticipante.clear();
        return;
    }
    EstadoParticipante = registro.campo(u"Estado").comoTexto();
    FormProceda->PrecoCliente = registro.campo(u"preco").comoTexto();
    // A negative credit limit in the register works as a block mark, and unlike the debts below it
    // has no supervisor release here.
    if (registro.campo(u"LimiteCredito").comoReal() < 0) Recusa(QStringLiteral(" Cliente bloqueado !!!"), Incorreta);

    const qint64 diasCliente = registro.campo(u"diasbloqueio").comoInteiro();
    const qint64 diasGeral = ConfigGlobal.DiasAtrasoBloqueio;
    // Either limit being positive turns the overdue check on, as long as the flag is exactly "F".
    // Otherwise only the written-off debts are looked at.
    if ((diasGeral > 0 || diasCliente > 0) && FormProceda->ClienteLiberado == QLatin1String("F")) {
        if (recebiveisLidos)
            for (recebiveis.primeiro(); !recebiveis.eof(); recebiveis.proximo()) {
                const QDate vencimento = recebiveis.campo(u"datavencimento").comoData();
                if (!vencimento.isValid()) continue;
                // Days since the due date: a bill due ten days ago gives 10, one due in five days
                // gives -5. Bills without a valid date were skipped above.
                const qint64 idade = vencimento.daysTo(QDate::currentDate());
                QString mensagem, liberacao;
                if (diasGeral > idade || diasCliente > 0) {
                    if (idade >= diasCliente) {
                        mensagem = QStringLiteral(" cliente com pendência Financeira em aberto maior que a qtde de ") +
                                   QStringLiteral("dias definido no cadastro do cliente que é = ") +
                                   QString::number(diasCliente) +
                                   QStringLiteral(". Será necessário entrar com a Senha do Supervisor ou desistir da "
                                                  "Operação. Tecle (Enter) !!!");
                        liberacao = QStringLiteral("Liberada Venda / Pedido para o cliente(a) ") + cliente;
                    }
                } else {
                    mensagem = QStringLiteral(" cliente com pendência financeira em aberto maior que a qtde de ") +
                               QStringLiteral("dias suportavel que é = ") + QString::number(diasGeral) +
                               QStringLiteral(". Será necessário entrar com a senha do Supervisor ou desistir da "
                                              "Operação. Tecle (Enter) !!!");
                    liberacao = QStringLiteral("Liberada Venda / Pedido para o cliente ") + cliente;
                }
                if (mensagem.isEmpty()) continue;
                Mensagem(UsuarioLogado + mensagem, QStringLiteral("Cliente em Débito !!!"), QStringLiteral("OK"), 0,
                         CorVermelha);
                if (!LiberacaoSupervisor(QStringLiteral("Liberação de Cliente"), QStringLiteral("Supervisor"), liberacao))
                    AbortaSilenciosamente();
                // One release is enough for the customer, so the remaining bills are not asked
                // about. While the flag stays "T", the negative credit test above lets the
                // customer pass too.
                FormProceda->ClienteLiberado = QStringLiteral("T");
                break;
            }
    } else if (recebiveisLidos && TemPerdido(recebiveis)) {
        // Reached when the day limits are off or the flag is not "F", and needs its own release.
        // On refusal the flag goes to "F" before the abort; on success it is left as it was.
        Mensagem(UsuarioLogado + QStringLiteral(" cliente com pendência financeira em Fundos Perdidos. Será necessário "
                                                "entrar com a Senha do Supervisor ou desistir da Operação. Tecle (Enter) !!!"),
                 QStringLiteral("Cliente em Débito !!!"), QStringLiteral("OK"), 0, CorVermelha);
        if (!LiberacaoSupervisor(QStringLiteral("Liberação de Cliente"), QStringLiteral("Supervisor"),
                                 QStringLiteral("Liberada Venda / Pedido para o cliente ") + cliente +
                                     QStringLiteral(" fundos perdidos !!!"))) {
            FormProceda->ClienteLiberado = QStringLiteral("F");
            AbortaSilenciosamente();
        }
    }
    // Lives until the function ends, so the plate, seller and company written below do not set off
    // the header's own field rules.
    EventosSuspensos suspensos(Venda);
    if (TextoCampo(Venda, u"placa").isEmpty() && Venda.temCampo(u"placa"))
        Venda.campo(u"placa").define(registro.campo(u"zona").comoTexto());
    const QString vendedor = PrimeiraMaiuscula(registro.campo(u"vendedor").comoTexto());
    // The customer's seller replaces whatever the header holds. With none registered, an empty
    // header gets the configured default and a filled one is left alone. Clearing VendedorAtual in
    // the default case lets the user choose another seller afterwards without the right that
    // VendaVENDEDORChange asks for.
    if (!vendedor.isEmpty()) {
        VendedorAtual = vendedor;
        Venda.campo(u"vendedor").define(vendedor);
    } else if (TextoCampo(Venda, u"vendedor").isEmpty()) {
        VendedorAtual.clear();
        Venda.campo(u"vendedor").define(ConfigGlobal.VendaVendedor);
    }
    static const QStringList comHistorico = {QStringLiteral("Venda"), QStringLiteral("Orçamento"),
                                             QStringLiteral("Pedido Cliente"), QStringLiteral("Desenvolvimento"),
                                             QStringLiteral("Locação"), QStringLiteral("Venda Consignada")};
    if (comHistorico.contains(k)) {
        const QString historico = registro.campo(u"historico").comoTexto();
        if (!historico.isEmpty()) Mensagem(historico, Atencao_, QStringLiteral("ERRO"));
        const QString empresaCliente = registro.campo(u"empresa").comoTexto();
        // The question comes last in the condition, so it only appears when the customer has a
        // company and it differs from the header's; any answer but "SIM" keeps the header's.
        if (!empresaCliente.isEmpty() && empresaCliente != TextoCampo(Venda, u"empresa") &&
            Mensagem(UsuarioLogado + QStringLiteral(" deseja alterar a empresa para ") +
                         QStringLiteral("a empresa de cadastro do cliente que é [") + empresaCliente + QStringLiteral("] ?"),
                     QStringLiteral("Atenção !!!"), QStringLiteral("?"), 0, CorAmarela) == QLatin1String("SIM"))
            Venda.campo(u"empresa").define(empresaCliente);
    }
}

// A supplier that is found gives the document its state and, if the seller is empty, the
// configured purchase default. One that is not has the field blanked before the refusal.
void TEstoqueArq::CompraFornecedorValidate(Campo campo) {
    const QString fornecedor = campo.comoTexto();
    if (fornecedor.isEmpty()) return;
    Consulta registro(&FormProceda->ZelvarRede);
    if (AbreTabela(registro, FormProceda->ZelvarRede, QStringLiteral("fornec"), QStringLiteral("estado"),
                   QStringLiteral("fantasia"), fornecedor)) {
        EstadoParticipante = registro.campo(u"estado").comoTexto();
        EventosSuspensos suspensos(Venda);
        if (TextoCampo(Venda, u"vendedor").isEmpty()) Venda.campo(u"vendedor").define(ConfigGlobal.CompraVendedor);
        return;
    }
    {
        EventosSuspensos suspensos(Venda);
        campo.define(QString());
    }
    Recusa(QStringLiteral(", Fornecedor não cadastrado, Verifique !!!"));
}

// Accepts an empty recipient, a registered customer, or any text when the field is labelled
// "Animal". For an unknown name the user may open the customer register; declining keeps the name
// as typed, while accepting without saving such a customer blanks the field and aborts.
void TEstoqueArq::VendadestinatarioValidate(Campo campo) {
    const QString destinatario = campo.comoTexto();
    if (destinatario.isEmpty() || tipo_.RotuloDestinatario == QLatin1String("Animal") || ClienteExiste(destinatario))
        return;
    if (Mensagem(UsuarioLogado + QStringLiteral(", cliente destinatário [") + destinatario +
                     QStringLiteral("] não encontrado. Deseja cadastra-lo ?"),
                 QStringLiteral("Responda-me"), QStringLiteral("?"), 0, CorAmarela) != QLatin1String("SIM"))
        return;
    CadastraCliente(destinatario, TextoCampo(Venda, u"empresa"));
    if (ClienteExiste(destinatario)) return;
    {
        EventosSuspensos suspensos(Venda);
        campo.define(QString());
    }
    Recusa(QStringLiteral(" cliente destinatário não cadastrado,") + QStringLiteral(" operacao abortada !!!"));
}

// Takes the typed seller only if the name is found in Vendedor or, failing that, in revenda, with
// an empty demissao. Any refusal returns without writing the field. The company must come first,
// because VendaVendedorValidate looks the commission up by it.
void TEstoqueArq::VendaVendedorSetText(Campo campo, const QString& texto) {
    if (TextoCampo(Venda, u"empresa").isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(" defina primeiro a Empresa !!!"), Atencao_, QStringLiteral("ERRO"), 0,
                 CorVermelha);
        return;
    }
    if (texto.trimmed().isEmpty()) {
        campo.define(QString());
        if (Venda.temCampo(u"comissao")) Venda.campo(u"comissao").defineNulo();
        if (Venda.temCampo(u"vlcomissao")) Venda.campo(u"vlcomissao").defineNulo();
        return;
    }
    Conexao& rede = FormProceda->ZelvarRede;
    for (const auto& [tabela, recusa] :
         {std::pair{QStringLiteral("Vendedor"), QStringLiteral(", Funcionário/Vendedor foi demitido ") +
                                                    QStringLiteral("não será possível usar esse nome !!!")},
          std::pair{QStringLiteral("revenda"), QStringLiteral(", Revenda descredenciada ") +
                                                   QStringLiteral("não será possível usar esse nome !!!")}}) {
        Consulta pessoa(&rede);
        // A table that cannot be read is passed over like one without the name, so the next is
        // tried and the final message may say the name is not registered.
        if (!AbreSql(pessoa, rede, QStringLiteral("select demissao from ") + tabela + QStringLiteral(" where nome=") +
                                       Aspas(texto.trimmed()), false) ||
            !pessoa.ativo() || pessoa.vazio())
            continue;
        if (!pessoa.campo(0).comoTexto().isEmpty()) {
            Mensagem(UsuarioLogado + recusa, Atencao_, QStringLiteral("OK"), 0, CorVermelha);
            return;
        }
        campo.define(PrimeiraMaiuscula(texto.trimmed()));
        return;
    }
    Mensagem(UsuarioLogado + QStringLiteral(", Funcionário/Vendedor não Cadastrado !!!"), Atencao_, QStringLiteral("OK"),
             0, CorVermelha);
}

void TEstoqueArq::VendaVendedorValidate(Campo campo) {
    if (Salvo(Venda) && !tipo_.PodeAlterar) {
        Venda.cancela();
        Recusa(QStringLiteral(" você não tem direito a alterar o ") +
                   QStringLiteral("vendedor/funcionário neste tipo de movimento, operação Abortada !!!"),
               Incorreta);
    }
    if (!Venda.temCampo(u"comissao")) return;
    EventosSuspensos suspensos(Venda);
    if (campo.comoTexto().isEmpty()) {
        Venda.campo(u"comissao").defineNulo();
        if (Venda.temCampo(u"vlcomissao")) Venda.campo(u"vlcomissao").defineNulo();
        return;
    }
    const QString comissao = BuscarComissao(campo.comoTexto(), QString(), TextoCampo(Venda, u"empresa"));
    // The leading "[" is removed so that the rest reads as a number. An answer opening with "(" is
    // an amount in the line's rule, not a percentage, and leaves comissao unchanged here.
    const QString numero = comissao.contains(u'[') ? comissao.mid(1) : comissao;
    if (comissao.startsWith(u'(') ) return;
    Venda.campo(u"comissao").defineReal(numero.toDouble());
}

// Asks for a right when an already set seller is changed. Names are compared with the same
// capitals, so retyping one in another case is no change, and the first seller of a header needs
// no right.
void TEstoqueArq::VendaVENDEDORChange(Campo campo) {
    const QString novo = PrimeiraMaiuscula(campo.comoTexto());
    if (!VendedorAtual.isEmpty() && PrimeiraMaiuscula(VendedorAtual) != novo) {
        struct Regra { const char* tipo; const char* direito; const char16_t* titulo; const char16_t* texto; };
        static const Regra regras[] = {
            {"0", "osalterarvendedor", u"Alteração vendedor O.S.", u"Alteração de vendedor Ordem de serviço número:"},
            {"3", "orcamentoalterarvendedor", u"Alteração vendedor Orçamento", u"Alteração de vendedor Orçamento número:"},
            {"1", "vendaalterarvendedor", u"Alteração vendedor venda", u"Alteração de vendedor venda número:"},
            {"6", "pedidoalterarvendedor", u"Alteração vendedor pedido", u"Alteração de vendedor pedido número:"},
            {"D", "prepedidoalterarvendedor", u"Alteração vendedor pré-pedido", u"Alteração de vendedor pré-pedido número:"},
        };
        // Only the five types in the table are guarded; a type not listed accepts the new seller.
        // The right's name serves both the user's own check and the supervisor's release.
        const QString tipo = TextoCampo(Venda, u"tipo");
        for (const Regra& r : regras) {
            if (tipo != QLatin1String(r.tipo)) continue;
            const QString direito = QLatin1String(r.direito);
            if (!TemDireito(direito) &&
                !LiberacaoSupervisor(QString::fromUtf16(r.titulo), direito,
                                     QString::fromUtf16(r.texto) + TextoCampo(Venda, u"Numero"))) {
                // Drops the pending values and reopens the row for editing. The abort comes before
                // VendedorAtual is updated, so it still holds the old seller for the next attempt.
                Venda.cancela();
                Venda.edita();
                AbortaSilenciosamente();
            }
        }
    }
    VendedorAtual = novo;
}

// Works the commission amount out from the percentage, leaving the IPI of the lines out of the
// base. With a total of 1100, 100 of IPI and 5 percent, it is 1000 * 5 / 100 = 50.
void TEstoqueArq::VendaComissaoValidate(Campo campo) {
    const QString numero = TextoCampo(Venda, u"Numero");
    const QString empresa = TextoCampo(Venda, u"empresa");
    const double ipi = SomaCampo(tipo_.TabelaDetalhe, QStringLiteral("vlipi"),
                                 QStringLiteral(" where numero=") + Aspas(numero) + QStringLiteral(" and (empresa=") +
                                     Aspas(empresa) + QStringLiteral(" or empresa='' or empresa is null) and tipo<>'R'"),
                                 QStringLiteral("rede"));
    EventosSuspensos suspensos(Venda);
    Venda.campo(u"vlcomissao").defineReal((Venda.campo(u"total").comoReal() - ipi) * campo.comoReal() / 100);
}

// The typed amount gives back the percentage: 50 on a total of 1000 is 5. A zero total leaves the
// percentage as it was, since there is nothing to divide by.
void TEstoqueArq::VendaVlComissaoSetText(Campo campo, const QString& texto) {
    campo.defineReal(TextoParaFloat(texto));
    const double total = Venda.campo(u"total").comoReal();
    if (total == 0.0) return;
    // Keeps the write to comissao from setting off a rule that would work vlcomissao out again.
    EventosSuspensos suspensos(Venda);
    Venda.campo(u"comissao").defineReal(campo.comoReal() * 100 / total);
}

void TEstoqueArq::AlteraLivre(Campo campo, const QString& texto) {
    if (tipo_.TextoTipo == QStringLiteral("Venda")) {
        Mensagem(QStringLiteral("você não tem direito a alterar esse campo !!!"), Atencao_, QStringLiteral("OK"));
        return;
    }
    campo.define(texto);
}

// A change to the observation of a saved sale needs the right; without it the whole pending edit
// of the header is dropped, not just this field.
void TEstoqueArq::VendaOBSERVACAOChange(Campo) {
    if (tipo_.TextoTipo == QStringLiteral("Venda") && Salvo(Venda) && !TemDireito(QStringLiteral("vendaalteralivre"))) {
        Mensagem(UsuarioLogado + QStringLiteral(", você não tem direito a alterar esse campo, a alteração será cancelada !!!"),
                 Atencao_, QStringLiteral("OK"), 0, CorVermelha);
        Venda.cancela();
        AbortaSilenciosamente();
    }
}
