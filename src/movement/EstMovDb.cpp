/*
 * Backs the movement screen's datasets: it binds rules to the header's columns and carries out the
 * header's save and deletion itself, instead of leaving them to the dataset. Typing passes through
 * handlers bound in ligaEventos; a save runs from VendaBeforePost into gravaCabecalho, which
 * checks, numbers and writes the header under a lock and a transaction and then lets VendaGravado
 * carry the change to the linked rows. A deletion follows the same pattern in VendaBeforeDelete.
 * Values noted when an edit begins (the Anterior members) are compared after the write and then
 * cleared. Refusals leave by exception, so the code after one does not run. Small kept readings
 * spare repeated queries and hold just while their mark on the link is valid.
 */
#include "movement/EstMovDb.h"

#include "core/DataDigitada.h"
#include "movement/RegrasLinha.h"

#include "common/GravacaoPropria.h"
#include "common/Lancamentos.h"
#include "common/RotinasSql.h"
#include "common/TrocaEmpresa.h"
#include "common/VerificacoesNegocio.h"
#include "movement/CamposMovimento.h"
#include "core/Conversoes.h"
#include "core/DataDigitada.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/LeituraConfig.h"
#include "core/Mensagem.h"
#include "core/Numeros.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "common/Contadores.h"
#include "finance/LimiteCredito.h"
#include "formularios/RegistroFormularios.h"
#include "movement/EstornoEstoque.h"
#include "movement/ListaVazia.h"
#include "movement/RegrasPreco.h"
#include "movement/RotinasMovimento.h"
#include "movement/TiposMovimento.h"
#include "movement/TotaisMovimento.h"
#include "platform/db/BloqueioNomeado.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Transacao.h"
#include "platform/fiscaldoc/ChaveAcesso.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/CoresPadrao.h"
#include "schema/CarregaConfiguracao.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <stdexcept>
#include <utility>

namespace {

const QString Atencao_ = QStringLiteral("Atenção");
const QString Incorreta = QStringLiteral("Operação Incorreta !!!");
const QString Ok = QStringLiteral("OK");
const QString ErroTipo = QStringLiteral("ERRO");

// Hands out a reference to the one main link, so the named lock, the transaction, the reads and
// the writes of a save share the same connection. A lock or transaction taken on another link
// would not cover them.
Conexao& Rede() { return FormProceda->ZelvarRede; }

// A refusal: the message, then the running event ends silently.
[[noreturn]] void Recusa(const QString& texto, const QString& titulo = Atencao_, const QString& tipo = Ok,
                         bool registra = false) {
    // The user's name is glued directly in front of the text, which is why the texts passed here
    // begin with a space or a comma. Mensagem returns normally; it is the abort on the next line
    // that ends the event, and the [[noreturn]] promise rests on that abort leaving by exception.
    Mensagem(UsuarioLogado + texto, titulo, tipo, 0, CorVermelha, 0, 0, nullptr, registra);
    AbortaSilenciosamente();
}

// A refusal of the header's save: the header grid takes the focus on the
// column to correct, then the message ends the save.
[[noreturn]] void RecusaColuna(const TEstoqueArq::Tela& tela, const QString& coluna, const QString& texto,
                               const QString& titulo = Atencao_, const QString& tipo = Ok, bool registra = false) {
    // The column is selected first because Recusa does not come back. Without the callback the
    // message is still shown and the save still ends, just with the cursor left where it was.
    if (tela.SelecionaColunaCabecalho) tela.SelecionaColunaCabecalho(coluna);
    Recusa(texto, titulo, tipo, registra);
}

// Answers true for the exact reply "SIM" and false for whatever else the message returns, so a
// caller can treat false as "do not go on".
bool Pergunta_(const QString& texto, const QString& titulo = QStringLiteral("Responda-me")) {
    return Mensagem(UsuarioLogado + texto, titulo, QStringLiteral("?"), 0, CorAmarela) == QLatin1String("SIM");
}

// True for a readable date earlier than today. Today's date gives false, and so does a blank or
// unreadable text, so the retroactive checks in VendaBeforeEdit do not hold back a row without a
// date.
bool Antes(const QString& dataTexto) {
    const QDate d = TextoParaData(dataTexto);
    return d.isValid() && d < QDate::currentDate();
}

// Kinds whose save demands a supplier name in "cliente". The texts are compared whole with
// tipo_.TextoTipo, accents included, so a renamed kind has to be renamed here too or it loses the
// check without any error.
const QStringList TiposCompra = {QStringLiteral("Compra"), QStringLiteral("Frete / Remessa"),
                                 QStringLiteral("Compra Consignada"), QStringLiteral("Entrada Interna"),
                                 QStringLiteral("Transferência Entrada"), QStringLiteral("Pedido para Fornecedor")};
// Kinds whose customer must be filled in and is looked up in the register, with the offer to
// create it. A kind in neither list, such as "Devolução Venda Consignada", passes gravaCabecalho
// without either name check.
const QStringList TiposVenda = {
    QStringLiteral("Venda"),        QStringLiteral("Locação"),          QStringLiteral("Venda Consignada"),
    QStringLiteral("Saída Interna"), QStringLiteral("Transferência Saída"), QStringLiteral("Perdas"),
    QStringLiteral("Orçamento"),    QStringLiteral("Pré-Pedido"),       QStringLiteral("Nova Versão"),
    QStringLiteral("Ordem de Serviço"), QStringLiteral("Adesão"),       QStringLiteral("Desenvolvimento"),
    QStringLiteral("Pedido Cliente")};

// The header's columns the after-save work reads back, with its recno.
const QString ColunasGravado = QStringLiteral(
    "serie,nf,Vendedor,tipo,empresa,numero,cliente,frete,importacao,DescontoTotal,AcrescimoTotal,data");

// The server lock that keeps two workstations from both saving one number
// of a company: the duplicate check and the write run under it.
QString NomeTrava(const QString& empresa, const QString& numero) {
    // The unit separator between the two parts keeps company "A" with number "B1" apart from
    // company "AB" with number "1", which would otherwise share a lock. Hashing gives each name
    // the same length, 11 characters of prefix and 40 hexadecimal digits, however long the
    // company's name is.
    return QStringLiteral("zelvar.mov.") +
           QString::fromLatin1(QCryptographicHash::hash((empresa + u'\x1f' + numero).toUtf8(),
                                                        QCryptographicHash::Sha1).toHex());
}

// The log row of a number a save has drawn.  Held until the save's own row
// of the inclusion, so that both reach the log in one statement when the
// unit ends; any other way out of the save writes it on its own, before
// whatever the save logs or asks after it.
class InclusaoPendente {
public:
    InclusaoPendente() = default;
    // A copy would carry its own pending flag and write the same log row a second time from its
    // destructor.
    InclusaoPendente(const InclusaoPendente&) = delete;
    InclusaoPendente& operator=(const InclusaoPendente&) = delete;
    // Runs on normal returns and also while a refusal's exception is unwinding gravaCabecalho. An
    // exception leaving a destructor at that moment would end the program, hence the catch of
    // everything.
    ~InclusaoPendente() {
        try {
            escreve();
        } catch (...) {
            // The log's own failures are not the save's concern.
        }
    }
    // Keeps the two texts without touching the database. A second call before escreve would
    // replace the first row, so one object serves one drawn number.
    void guarda(const QString& operacao, const QString& detalhe) {
        operacao_ = operacao;
        detalhe_ = detalhe;
        pendente_ = true;
    }
    // May be called as often as the save likes: the first call after guarda writes and the others
    // find nothing pending. The flag falls before the write, so a log call that throws is not
    // tried again by the destructor.
    void escreve() {
        if (!pendente_) return;
        pendente_ = false;
        RegistraLog(operacao_, detalhe_);
    }

private:
    QString operacao_, detalhe_;
    bool pendente_ = false;
};

}  // namespace

// An empty key passes here; whether it may be empty is decided earlier in gravaCabecalho. The
// order of the tests picks the message: a 44-digit key typed with spaces is told as letters, 43
// plain digits are told as a wrong length, and the check digit is looked at only in a text of
// exactly 44 digits.
FalhaChaveNota ConfereChaveNota(const QString& chave) {
    if (chave.isEmpty()) return FalhaChaveNota::Nenhuma;
    if (SoNumeros(chave) != chave) return FalhaChaveNota::Letras;
    if (chave.size() != 44) return FalhaChaveNota::Tamanho;
    return ChaveAcessoValida(chave) ? FalhaChaveNota::Nenhuma : FalhaChaveNota::Digito;
}

TEstoqueArq::TEstoqueArq()
    : Venda(&FormProceda->ZelvarRede, QStringLiteral("Venda")),
      VendaDet(&FormProceda->ZelvarRede, QStringLiteral("VendaDet")),
      OsDet(&FormProceda->ZelvarRede, QStringLiteral("OsDet")),
      RecPag(&FormProceda->ZelvarRede, QStringLiteral("RecPag")),
      Estoque(&FormProceda->ZelvarRede, QStringLiteral("Estoque")),
      Frete(&FormProceda->ZelvarRede, QStringLiteral("Frete")) {
    // A module made at the address of one gone keeps nothing it read.
    EsqueceLeituraConfig();
    // Read right after the kept settings were dropped, so these members start from the
    // configuration as it stands now. They are copies: a setting changed later does not reach them
    // through the EsqueceLeituraConfig calls made on each scroll or insert.
    ExibirMargemAbaixo = ConfigAtiva(QStringLiteral("vendaexibirmargemabaixo"));
    ItemJaLancado = ConfigAtiva(QStringLiteral("movimentoitemjalancado"));
    LancarKitProducao = ConfigAtiva(QStringLiteral("lancarvendakitproducao"));
    IncluirFornecedorVenda = ConfigAtiva(QStringLiteral("incluirfornecedorvenda"));
    CompraCalculaVenda = ConfigAtiva(QStringLiteral("compracalculavenda"));
    MetodoIcmsSubstituicao = ConfigAtiva(QStringLiteral("metodocalculoicmssubstituicao"));
    EmissaoLivre = TemDireito(QStringLiteral("movimentoemissaoalterar"));
    ligaEventos();
    LigaRegrasLinha(*this);
    // Moving to another item clears the status text. Both line datasets get the handler because a
    // document's items may live in either of them.
    for (Consulta* linhas : {&VendaDet, &OsDet}) linhas->eventos().antesRolar = [this](Consulta&) { DetalheScroll(); };
    VendaDet.setAoDefinirTexto(QStringLiteral("motivoperda"), [this](Campo c, const QString& t) { ExigePickup(c, t); });
}

// Lets an insert go on without further tests when the screen gave no IncluirDisponivel or when
// InclusoesLiberadas is above zero. Otherwise the dataset must count exactly one record and the
// callback must agree; if not, the insert ends without a message.
void TEstoqueArq::AborteInclusao(Consulta& dados) {
    if (!tela.IncluirDisponivel || InclusoesLiberadas > 0) return;
    if (dados.totalRegistros() != 1 || !tela.IncluirDisponivel()) AbortaSilenciosamente();
}

// For columns filled from a pick list. The options are joined into one upper-case text and the
// typed text must occur in it, so case does not matter and a part of an option is enough. Without
// ListaColuna there is nothing to compare with and the text is stored as it comes. The same
// handler serves header and items, told apart by the dataset that owns the field.
void TEstoqueArq::ExigePickup(Campo campo, const QString& texto) {
    const bool cabecalho = &campo.consulta() == &Venda;
    if (tela.ListaColuna) {
        const QString lista = tela.ListaColuna(cabecalho, campo.nome()).join(QString()).toUpper();
        if (!lista.contains(texto.toUpper())) {
            Mensagem(UsuarioLogado + QStringLiteral(" [") + texto +
                         QStringLiteral("] está incorreto, esse campo só pode ser alterado clicando ") +
                         QStringLiteral("e escolhendo entre as opções disponíveis !!!"),
                     Atencao_, Ok, 0, CorVermelha);
            if (cabecalho ? bool(tela.FocaGradeCabecalho) : bool(tela.FocaGradeItens))
                cabecalho ? tela.FocaGradeCabecalho() : tela.FocaGradeItens();
            // Leaves before the define below, so a refused text does not reach the field and its
            // earlier value stays.
            AbortaSilenciosamente();
        }
    }
    campo.define(texto);
}

void TEstoqueArq::DetalheScroll() {
    if (tela.Status) tela.Status(QString());
}

TEstoqueArq::~TEstoqueArq() = default;

// Binds the rules once, when the module is built. The lambdas capture this and read tipo_ at the
// moment of the event, not of the binding, so the same handlers follow the screen when it changes
// to another kind of movement.
void TEstoqueArq::ligaEventos() {
    Venda.eventos().novoRegistro = [this](Consulta& c) {
        AborteInclusao(c);
        try {
            VendaAfterInsert();
        } catch (...) {
            // When the defaults cannot be filled in, for instance because no company was chosen,
            // the half-made row is dropped before the exception goes on. Without this the dataset
            // would stay in insertion with an incomplete document.
            c.cancela();
            throw;
        }
    };
    // VendaBeforePost has already written the row by its own statements when it returns. The abort
    // after it keeps the dataset from posting the same row again.
    Venda.eventos().antesGravar = [this](Consulta& c) {
        VendaBeforePost(c);
        AbortaSilenciosamente();
    };
    // The handler does not return normally: after a refusal and after a finished deletion alike it
    // ends by aborting, so the dataset does not run a delete of its own.
    Venda.eventos().antesApagar = [this](Consulta&) { VendaBeforeDelete(); };
    Venda.eventos().antesEditar = [this](Consulta&) { VendaBeforeEdit(); };
    Venda.eventos().depoisEditar = [this](Consulta&) { VendaAfterEdit(); };
    // Stops the deletion of a financial row without a message when the current kind does not allow
    // deletions.
    RecPag.eventos().antesApagar = [this](Consulta&) {
        if (!tipo_.ExcluirHabilitado) AbortaSilenciosamente();
    };
    for (const char16_t* grey : {u"Numero", u"maquina", u"operador", u"status", u"total", u"pedidofim"})
        Venda.setAoDefinirTexto(QString::fromUtf16(grey), &TEstoqueArq::ReadOnly);
    for (const char16_t* data : {u"data", u"dataretorno"})
        Venda.setAoDefinirTexto(QString::fromUtf16(data), [this](Campo c, const QString& t) { DataValida(c, t); });
    // The right was read once in the constructor, while the choice between typing and grey is made
    // at each entry. A blank text is left to DataHoraNula to deal with.
    Venda.setAoDefinirTexto(QStringLiteral("emissao"), [this](Campo c, const QString& t) {
        if (EmissaoLivre) DataHoraNula(c, t);
        else ReadOnly(c, t);
    });
    Venda.setAoDefinirTexto(QStringLiteral("tipoemissaonota"), [this](Campo c, const QString& t) { ExigePickup(c, t); });
    for (const char16_t* maiusculas : {u"cliente", u"destinatario", u"serie"})
        Venda.setAoDefinirTexto(QString::fromUtf16(maiusculas),
                                [this](Campo c, const QString& t) { Maiusculas(c, t); });
    // A release given for one customer must not serve the next: any change of the name puts the
    // mark back to "F".
    Venda.setAoAlterar(QStringLiteral("cliente"), [](Campo) { FormProceda->ClienteLiberado = QStringLiteral("F"); });
    // The screen swaps the customer rule for the supplier's on purchase-like kinds.
    Venda.setAoValidar(QStringLiteral("cliente"), [this](Campo c) { VendaClienteValidate(c); });
    Venda.setAoValidar(QStringLiteral("destinatario"), [this](Campo c) { VendadestinatarioValidate(c); });
    Venda.setAoDefinirTexto(QStringLiteral("vendedor"), [this](Campo c, const QString& t) { VendaVendedorSetText(c, t); });
    Venda.setAoValidar(QStringLiteral("vendedor"), [this](Campo c) { VendaVendedorValidate(c); });
    Venda.setAoAlterar(QStringLiteral("vendedor"), [this](Campo c) { VendaVENDEDORChange(c); });
    Venda.setAoValidar(QStringLiteral("comissao"), [this](Campo c) { VendaComissaoValidate(c); });
    Venda.setAoDefinirTexto(QStringLiteral("vlcomissao"), [this](Campo c, const QString& t) { VendaVlComissaoSetText(c, t); });
    Venda.setAoDefinirTexto(QStringLiteral("observacao"), [this](Campo c, const QString& t) { AlteraLivre(c, t); });
    Venda.setAoAlterar(QStringLiteral("observacao"), [this](Campo c) { VendaOBSERVACAOChange(c); });
    RecPag.setAoDefinirTexto(QStringLiteral("datavencimento"), &TEstoqueArq::DataNula);

    // Totals, money entries, invoice number, object and company.
    Venda.setAoValidar(QStringLiteral("descontototal"), [this](Campo c) { VendaDESCONTOTOTALValidate(c); });
    Venda.setAoDefinirTexto(QStringLiteral("descontototal"),
                            [this](Campo c, const QString& t) { VendaDescontoTotalSetText(c, t); });
    Venda.setAoDefinirTexto(QStringLiteral("acrescimototal"),
                            [this](Campo c, const QString& t) { VendaAcrescimoTotalSetText(c, t); });
    Venda.setAoValidar(QStringLiteral("acrescimototal"), [this](Campo c) { NaoAlteraComFinanceiro(c); });
    Venda.setAoDefinirTexto(QStringLiteral("nf"), [this](Campo c, const QString& t) { VendaNFSetText(c, t); });
    Venda.setAoValidar(QStringLiteral("placa"), [this](Campo c) { VendaPlacaValidate(c); });
    Venda.setAoAlterar(QStringLiteral("placa"), [this](Campo c) { VendaPLACAChange(c); });
    Venda.setAoDefinirTexto(QStringLiteral("empresa"), [this](Campo c, const QString& t) { MudaEmpresa(c, t); });
    Venda.setCalculaCampos([this](Consulta& c) { VendaCalcFields(c); });
    for (Consulta* linhas : {&VendaDet, &OsDet}) {
        // Without the kind's value right the price is grey: a cashier cannot
        // type the price the shop charges.
        linhas->setAoDefinirTexto(QStringLiteral("PrecoVenda"), [this](Campo c, const QString& t) {
            if (tipo_.PodeAlterarValor) TotalProduto(c, t);
            else ReadOnly(c, t);
        });
        // A purchase is typed from the supplier's invoice, whose line totals
        // give the unit price; every other kind derives the total.
        linhas->setAoDefinirTexto(QStringLiteral("Total"), [this](Campo c, const QString& t) {
            if (tipo_.TextoTipo == QLatin1String("Compra")) TotalInvertido(c, t);
            else ReadOnly(c, t);
        });
    }
    // A change to any of these figures alters what the document is worth, so each is checked
    // against the financial rows before it is accepted.
    for (const char16_t* valor : {u"qtde", u"desconto", u"vldesconto", u"acrescimo", u"vlacrescimo", u"precovenda", u"total"})
        VendaDet.setAoValidar(QString::fromUtf16(valor), [this](Campo c) { NaoAlteraComFinanceiro(c); });
    OsDet.setAoValidar(QStringLiteral("qtde"), [this](Campo c) { NaoAlteraComFinanceiro(c); });
    Frete.setAoDefinirTexto(QStringLiteral("frete"), [this](Campo c, const QString& t) { FretefreteSetText(c, t); });
    Frete.eventos().antesEditar = [this](Consulta&) { FreteBeforeEdit(); };
    // The header's freight counts in the total of the kinds that carry it.
    Venda.setAoDefinirTexto(QStringLiteral("frete"), [this](Campo c, const QString& t) {
        // Kinds whose total carries the freight go through the rule that also deals with the
        // total. For the others the column is a plain number: blank text becomes null rather than
        // zero, and anything else is converted and stored.
        if (TotalComFrete(tipo_.TextoTipo)) VendaFRETESetText(c, t);
        else if (t.trimmed().isEmpty()) c.defineNulo();
        else c.defineReal(TextoParaFloat(t));
    });
    Frete.eventos().depoisGravar = [this](Consulta&) { FreteAfterPost(); };
    // The column has to exist before the calculation handler below is set, since RecPagCalcFields
    // fills fields of this dataset by name.
    RecPag.adicionaCampoCalculado(QStringLiteral("corrigido"), TipoCampo::Real);
    RecPag.setCalculaCampos([this](Consulta& c) { RecPagCalcFields(c); });
}

// ---- shared field handlers -------------------------------------------------------------

void TEstoqueArq::ReadOnly(Campo, const QString&) {
    // Tells the user and returns without storing anything, so the field keeps its value. It does
    // not abort: the edit of the row's other columns goes on.
    Mensagem(UsuarioLogado + QStringLiteral(" os Campos em Cinza não podem ser Alterados !!!"), Atencao_, Ok, 0,
             CorVermelha);
}

// One handler for both sorts of column: the field's own type decides whether the typed text is
// read as a date with time or as a date alone.
void TEstoqueArq::DataNula(Campo campo, const QString& texto) {
    if (campo.tipo() == TipoCampo::DataHora) DefineDataHoraDigitada(campo, texto);
    else DefineDataDigitada(campo, texto);
}

// The company test concerns the customer column alone; "destinatario" and "serie" share the
// handler but skip it. It is also skipped for consignment returns and for kinds that do not show
// the company, where the user would have no column to fill in. What is stored is the text trimmed
// and passed through TiraCaracteresSql.
void TEstoqueArq::Maiusculas(Campo campo, const QString& texto) {
    if (campo.nome().compare(QLatin1String("cliente"), Qt::CaseInsensitive) == 0 &&
        tipo_.TextoTipo != QStringLiteral("Devolução Venda Consignada") && tipo_.EmpresaVisivel &&
        TextoCampo(Venda, u"empresa").isEmpty())
        Recusa(QStringLiteral(" defina primeiro a Empresa !!!"), Atencao_, ErroTipo);
    campo.define(TiraCaracteresSql(texto.trimmed()));
}

// The rights matter only for the column "data" of a stored row in edit. On a new document the date
// may be typed freely, and "dataretorno" goes straight to the conversion. Either of the two rights
// is enough.
void TEstoqueArq::DataValida(Campo campo, const QString& texto) {
    if (campo.nome().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0 &&
        Venda.estado() == EstadoConsulta::Edicao && !tipo_.PodeAlterar && !tipo_.PodeMudarAntigo) {
        // The whole edit is dropped before the message, not just the date, so other columns typed
        // in the same edit are lost as well.
        Venda.cancela();
        Recusa(QStringLiteral(" você não tem direito a alterar a data neste movimento, operação Abortada !!!"),
               Incorreta);
    }
    DefineDataDigitada(campo, texto);
}

// ---- insert and edit -----------------------------------------------------------------------

void TEstoqueArq::VendaAfterInsert() {
    // A new sale reads its company's settings afresh: another workstation
    // may have changed them since the last one.
    EsqueceLeituraConfig();
    // A reservation needs a day on which it expires, so without a positive number of days in the
    // configuration the insert is refused and ligaEventos cancels the row. With 5 days, one made
    // on 10/03 expires on 15/03 at midnight. A date already in the column is left alone.
    if (tipo_.TipoMovimento == QLatin1String("H")) {
        if (ConfigGlobal.DiasReservaCancelar > 0) {
            if (TextoCampo(Venda, u"pedidofim").isEmpty())
                Venda.campo(u"pedidofim").defineDataHora(
                    QDateTime(QDate::currentDate().addDays(ConfigGlobal.DiasReservaCancelar), QTime(0, 0)));
        } else {
            Recusa(QStringLiteral(" não é possível incluir uma reserva ") +
                       QStringLiteral("sem antes definir o tempo que a mesma expira pra ser devolvido o ") +
                       QStringLiteral("produto para o estoque, entre na configuração e preencha isso !!!"),
                   Atencao_, ErroTipo);
        }
    }
    // What an earlier document kept is not this one's.
    clienteDaVenda_.reset();
    nivelDoCliente_.reset();
    grupoLido_.reset();
    QList<EmpresaDoGrupo> grupo;
    // The list read for the choice comes back in grupo, so the save can reuse the company's id. It
    // is kept just when the group has a single company and that one was chosen; with several rows
    // the save asks again.
    const QString empresa = EscolheEmpresaGrupo(FormProceda->EmpresaPadrao, FormProceda->EmpresaPadrao, QString(),
                                                QString(), QString(), &grupo);
    // One company in the group: the save's look-up of its id would find
    // this row and no other.
    if (grupo.size() == 1 && grupo.first().descricao == empresa)
        grupoLido_ = GrupoLido{empresa, grupo.first().id, MarcaLeitura::de(FormProceda->Tmp)};
    if (empresa.isEmpty())
        Recusa(QStringLiteral(", é necessário definir a empresa antes ") +
               QStringLiteral("de efetivar a solicitação !!!"), QStringLiteral("Atenção..."));
    VendedorItem.clear();
    // Lives until the end of the function, so the defaults below go in without waking the column
    // rules. The configured default customer, for example, is stored without VendaClienteValidate
    // running on it.
    EventosSuspensos suspensos(Venda);
    Venda.campo(u"empresa").define(empresa);
    if (tela.Status) tela.Status(QStringLiteral("Inclusão"));
    Venda.campo(u"operador").define(UsuarioLogado);
    Venda.campo(u"data").defineData(QDate::currentDate());
    Venda.campo(u"maquina").define(NumeroMaquina);
    Venda.campo(u"tipo").define(tipo_.TipoMovimento);
    const QString& k = tipo_.TextoTipo;
    const auto observacao = [&](const QString& texto) { Venda.campo(u"observacao").define(texto); };
    if (k == QStringLiteral("Venda") || k == QStringLiteral("Locação") || k == QStringLiteral("Venda Consignada")) {
        if (!ConfigGlobal.VendaClientePadrao.isEmpty()) Venda.campo(u"cliente").define(ConfigGlobal.VendaClientePadrao);
        observacao(ConfigGlobal.VendaMemo);
    } else if (k == QStringLiteral("Ordem de Serviço") || k == QStringLiteral("Adesão")) {
        observacao(ConfigGlobal.ServicoMemo);
    } else if (k == QStringLiteral("Orçamento")) {
        observacao(ConfigGlobal.OrcamentoMemo);
    } else if (k == QStringLiteral("Pré-Pedido") || k == QStringLiteral("Nova Versão")) {
        observacao(ConfigGlobal.PrePedidoMemo);
    } else if (k == QStringLiteral("Pedido Cliente") || k == QStringLiteral("Desenvolvimento")) {
        observacao(ConfigGlobal.PedidoMemo);
    }
    // Proposes the series of the last document saved, which VendaGravado notes in UltimaSerie. A
    // purchase is left without one, to be typed from the supplier's invoice.
    if (k != QStringLiteral("Compra")) Venda.campo(u"serie").define(UltimaSerie);
    // Where the typing starts: a consignment's return date, a purchase's
    // emission date, a consignment return's sale, else the customer.
    if (k == QStringLiteral("Venda Consignada")) ColunaNovoDocumento = QStringLiteral("dataretorno");
    else if (k == QStringLiteral("Compra")) ColunaNovoDocumento = QStringLiteral("emissao");
    else if (k == QStringLiteral("Devolução Venda Consignada")) ColunaNovoDocumento = QStringLiteral("placa");
    else ColunaNovoDocumento = QStringLiteral("cliente");
}

void TEstoqueArq::VendaBeforeEdit() {
    // A return whose "placa" already names a "VN" document has been turned into a sale, and
    // changing it would leave the two disagreeing.
    if (tipo_.TextoTipo == QStringLiteral("Devolução Venda Consignada") && TextoCampo(Venda, u"placa").contains(QStringLiteral("VN")))
        Recusa(QStringLiteral(" não é possível alterar uma devolução que já foi convertida !!!"), Atencao_, ErroTipo);
    // Any financial row on the list is enough to close the edit, paid or not. The exceptions are
    // the right VendaMudaVendaPaga and a cursor standing on a column that ColunaLivreComFinanceiro
    // leaves open. Because the cursor may move afterwards, gravaCabecalho compares the columns
    // again before writing.
    if (RecPag.ativo() && !RecPag.vazio() && !TemDireito(QStringLiteral("VendaMudaVendaPaga")) &&
        !ColunaLivreComFinanceiro(tela.ColunaCabecalho ? tela.ColunaCabecalho() : QString()))
        Recusa(QStringLiteral(" não é possível ") +
                   QStringLiteral("alterar valores de um movimento que já tenha pagamentos associados a ele, ") +
                   QStringLiteral("para tal é necessário excluir todos os pagamentos referentes a [") +
                   TextoCampo(Venda, u"Numero") + QStringLiteral("] no Módulo Financeiro."),
               Atencao_, ErroTipo);
    if (Venda.estado() != EstadoConsulta::Insercao) {
        // Noted for VendaGravado, which updates the cash rows when the saved seller differs from
        // this one. Both sides go through PrimeiraMaiuscula, so a mere difference of capitals is
        // not taken for a change.
        VendedorAnterior = PrimeiraMaiuscula(TextoCampo(Venda, u"vendedor"));
        const QString tipo = TextoCampo(Venda, u"tipo");
        if (tipo == QLatin1String("1") && Antes(TextoCampo(Venda, u"data")) && !TemDireito(QStringLiteral("vendaretroativoalterar")))
            Recusa(QStringLiteral(" você não tem direito a alterar retroativo (3) !!!"));
        if (tipo == QLatin1String("0") && Antes(TextoCampo(Venda, u"data")) && !TemDireito(QStringLiteral("osretroativoalterar")))
            Recusa(QStringLiteral(" você não tem direito a alterar retroativo (4) !!!"));
    }
    // The credit check in gravaCabecalho compares the total with this value, so that correcting
    // another column of an old sale does not bring the customer's limit up again.
    TotalAnterior = Venda.campo(u"total").comoReal();
}

// Decides which columns stay open once a document has financial rows: "placa" by its own right,
// and "observacao" on a "Venda" with the right for free changes. Both the start of the edit and
// the save ask here, so a column added here opens in both places. An empty name, as when the
// screen gives no current column, is refused.
bool TEstoqueArq::ColunaLivreComFinanceiro(const QString& coluna) const {
    if (coluna.compare(QLatin1String("placa"), Qt::CaseInsensitive) == 0)
        return TemDireito(QStringLiteral("movimentoobjetoaltera"));
    if (coluna.compare(QLatin1String("observacao"), Qt::CaseInsensitive) == 0)
        return tipo_.TextoTipo == QStringLiteral("Venda") && TemDireito(QStringLiteral("vendaalteralivre"));
    return false;
}

void TEstoqueArq::VendaAfterEdit() {
    if (tela.Status) tela.Status(QStringLiteral("Alteração"));
    // The values noted here and below are what VendaGravado later compares with the stored row to
    // find out whether the financial rows must follow the change.
    EmpresaAnterior = TextoCampo(Venda, u"empresa");
    if (DetalheAtivo->ativo() && !DetalheAtivo->vazio()) {
        const double relacionada = DetalheAtivo->campoSeExiste(u"qtderelacionada").valido()
                                       ? DetalheAtivo->campo(u"qtderelacionada").comoReal() : 0;
        // Keeps the item's quantity in base units. With a quantity of 3 and a related quantity of
        // 12 it keeps 36; a related quantity of 0, or a table without that column, counts as 1 and
        // keeps 3.
        QtdeItemAnterior = DetalheAtivo->campo(u"qtde").comoReal() * std::max(relacionada, 1.0);
    }
    if (Venda.estado() != EstadoConsulta::Insercao) {
        ClienteAnterior = TextoCampo(Venda, u"cliente");
        VendedorAtual = PrimeiraMaiuscula(TextoCampo(Venda, u"vendedor"));
        // Keeps the statement behind the current financial list. VendaGravado runs it when RecPag
        // no longer has a text of its own, to reach the rows as they were listed under the old
        // customer or company.
        SqlFinanceiroAnterior = RecPag.sql();
    }
}

// Forgets what an abandoned edit had noted. Left in place, these values would be compared with the
// next document saved and its financial rows could be updated for a change that did not happen
// there.
void TEstoqueArq::Cancel() {
    ClienteAnterior.clear();
    EmpresaAnterior.clear();
    NotaAnterior.clear();
    VendedorAnterior.clear();
    VendedorAtual.clear();
    if (tela.Status) tela.Status(QString());
}

// Moving to another document drops what belonged to the last one before anything is read: the
// settings, the customer's price level and the customer's release. The financial rows are reloaded
// for the new row, and the screen builds the items at the end.
void TEstoqueArq::ScrollVenda() {
    EsqueceLeituraConfig();
    FormProceda->PrecoCliente.clear();
    PrecoClienteLidoPara.clear();
    Debitos();
    FormProceda->ClienteLiberado = QStringLiteral("F");
    if (tela.MontaDetalhe) tela.MontaDetalhe(tipo_.OrdemDetalhe);
}

// ---- save ---------------------------------------------------------------------------------

bool TEstoqueArq::NumeroDaEmissaoPropria(Conexao& rede, bool novo, const QString& nf) const {
    // Tells whether the number in "nf" was written by the electronic issue, in which case
    // gravaCabecalho does not demand an emission date. A new document has no stored row to prove
    // it, so the answer is no.
    if (novo) return false;
    Consulta g(&rede);
    // The stored row is asked, not the one being edited, since the latter may hold a number just
    // typed. If it cannot be read the answer is false, which leads to the stricter side: the date
    // is demanded.
    if (!AbreSql(g, rede, QStringLiteral("select nf,tiponota from ") + tipo_.TabelaMovimento + QStringLiteral(" where recno=") +
                              Aspas(TextoCampo(Venda, u"recno"))) ||
        !g.ativo() || g.vazio())
        return false;
    // The same number however it is written ("1" or "000001").
    const auto numero = [](const QString& t) { return TextoParaInteiro(SoNumeros(t)); };
    // Three things must hold: the stored "tiponota" is "E", the stored number is above zero, and
    // it equals the number being saved. Without the test against zero, two texts holding no digits
    // could pass for the same number.
    return g.campo(u"tiponota").comoTexto().trimmed() == u"E" && numero(g.campo(u"nf").comoTexto()) > 0 &&
           numero(g.campo(u"nf").comoTexto()) == numero(nf);
}

// GravaPorConta runs the save and gets back the recno that gravaCabecalho returns. A refusal
// inside comes out as an exception, and ligaEventos aborts the dataset's own post after a success.
void TEstoqueArq::VendaBeforePost(Consulta&) {
    // A refused save keeps the document being typed on screen, in edit.
    GravaPorConta(Venda, [this] { return gravaCabecalho(); }, true);
}

// Works in a fixed order: checks that need no number, then the numbering, then checks that use the
// number, and last the lock with the write and the linked rows. Keeping cheap refusals ahead of
// the numbering avoids using up numbers for documents that are turned away. A refusal leaves by
// exception; a normal return gives the recno stored.
QString TEstoqueArq::gravaCabecalho() {
    Conexao& rede = Rede();
    const QString& k = tipo_.TextoTipo;
    // The kind stored in the row has priority over the screen's. The screen's code fills in when
    // the row has none yet.
    const QString tipo = TextoCampo(Venda, u"tipo").isEmpty() ? tipo_.TipoMovimento : TextoCampo(Venda, u"tipo");
    const bool novo = Venda.estado() == EstadoConsulta::Insercao;
    const QString nf = TextoCampo(Venda, u"nf");
    const QString modelo = TextoCampo(Venda, u"modelo");

    // A paid document: the edit began on a column the rights leave free, but
    // the grid lets the cursor move on; only those columns may be written,
    // or the customer, company and values of the ledger rows would follow.
    if (!novo && TemFinanceiro() && !TemDireito(QStringLiteral("VendaMudaVendaPaga"))) {
        Consulta guardado(&rede);
        if (AbreSql(guardado, rede, QStringLiteral("select * from ") + tipo_.TabelaMovimento + QStringLiteral(" where recno=") +
                                        Aspas(TextoCampo(Venda, u"recno"))) &&
            guardado.ativo() && !guardado.vazio()) {
            // Compares the row being saved with the stored one, column by column, as text. Fields
            // without a source column, such as calculated ones, are not written and so are passed
            // over, as are the columns the rights leave free. The first other column that differs
            // ends the save.
            for (int i = 0; i < Venda.quantidadeCampos(); ++i) {
                const Campo c = Venda.campo(i);
                const QString coluna = c.definicao().colunaOrigem;
                if (coluna.isEmpty() || ColunaLivreComFinanceiro(coluna)) continue;
                const Campo g = guardado.campoSeExiste(coluna);
                if (!g.valido() || g.comoTexto() == c.comoTexto()) continue;
                Recusa(QStringLiteral(" não é possível ") +
                           QStringLiteral("alterar valores de um movimento que já tenha pagamentos associados a ele, ") +
                           QStringLiteral("para tal é necessário excluir todos os pagamentos referentes a [") +
                           TextoCampo(Venda, u"Numero") + QStringLiteral("] no Módulo Financeiro."),
                       Atencao_, ErroTipo);
            }
        }
    }
    // Whether the customer's kept row stood when the save asked for it.
    bool clienteEmDia = false;
    // Operation nature
    if (tipo_.NaturezaVisivel && ConfigGlobal.cfopobrigatorio && TextoCampo(Venda, u"natureza").isEmpty())
        RecusaColuna(tela, QStringLiteral("natureza"), QStringLiteral(" a natureza não pode ficar em branco, ") +
                   QStringLiteral("você pode definir na configuração se esse campo deve ser obrigatório !!!"),
               Atencao_, ErroTipo);
    // Invoice model of invoices issued by others
    if ((tipo == QLatin1String("2") || tipo == QLatin1String("7")) && tipo_.ModeloVisivel && !nf.isEmpty() &&
        !ConfigGlobal.modeloNfe.isEmpty() && !ConfigGlobal.modeloNfe.contains(modelo))
        RecusaColuna(tela, QStringLiteral("modelo"), QStringLiteral(" o modelo só pode ser ") + ConfigGlobal.modeloNfe + QStringLiteral(" você pode ") +
                   QStringLiteral("definir na configuração o modelos de nota que o sistema deve exigir !!!"),
               Atencao_, ErroTipo);
    // Access key of a third party's invoice
    const QString chave = TextoCampo(Venda, u"danfe");
    // The key is demanded when all of these meet: kind "2" or "7", model 55, an invoice number, a
    // visible key column, and an issue type other than "P". The form of a key that was filled in
    // is checked further down by ConfereChaveNota.
    if (chave.isEmpty() && !nf.isEmpty() && TextoCampo(Venda, u"tipoemissaonota") != QLatin1String("P") &&
        modelo == QLatin1String("55") && tipo_.ChaveAcessoVisivel &&
        (tipo == QLatin1String("2") || tipo == QLatin1String("7")))
        RecusaColuna(tela, QStringLiteral("danfe"), QStringLiteral(", a chave da nota não pode ficar em branco quando o modelo for igual a 55 em compra ou "
                              "devolução pra cliente e emitente de Terceiros !!!"),
               Atencao_, Ok, true);
    // Series
    if (ModuloCastellany() && tipo_.SerieVisivel && TextoCampo(Venda, u"serie").isEmpty() && !nf.isEmpty())
        RecusaColuna(tela, QStringLiteral("serie"), QStringLiteral(" série da nota fiscal não pode ficar em branco !!!"), Atencao_,
                     ErroTipo);
    // History
    if (tipo_.Historico) {
        Venda.cancela();
        Recusa(QStringLiteral(" não é permitido alterar histórico !!!"), Incorreta);
    }
    // One open consignment per customer
    if (k == QStringLiteral("Venda Consignada")) {
        // With the setting off, a customer may have one consignment open at a time. Kind "A" with
        // a blank "destinatario" counts as open, and the document's own recno is excluded so that
        // saving it again does not find itself.
        if (!ConfigAtiva(QStringLiteral("estmovconsignacaopendente"))) {
            Consulta pendente(&rede);
            if (AbreSql(pendente, rede,
                        QStringLiteral("select recno,numero,empresa from venda where tipo=") + Aspas(QStringLiteral("A")) +
                            QStringLiteral(" and cliente=") + Aspas(TextoCampo(Venda, u"cliente")) +
                            QStringLiteral(" and recno<>") + Aspas(TextoCampo(Venda, u"recno")) +
                            QStringLiteral(" and (destinatario=") + Aspas(QString()) +
                            QStringLiteral(" or destinatario is null)")) &&
                pendente.ativo() && !pendente.vazio())
                Recusa(QStringLiteral(" não é possível salvar essa consignação pois existe uma pendente de conclusão [") +
                           pendente.campo(u"empresa").comoTexto() + u' ' + pendente.campo(u"numero").comoTexto() +
                           QStringLiteral("] definido em configuração !!!"),
                       Atencao_, Ok, true);
        }
        if (TextoCampo(Venda, u"dataretorno").isEmpty() && ConfigAtiva(QStringLiteral("estmovdataretornoobrigatorio")))
            RecusaColuna(tela, QStringLiteral("dataretorno"),
                         QStringLiteral(" a data de retorno para devolução de produtos em consignação não pode ficar em branco !!!"),
                         Atencao_, ErroTipo);
    }
    // Date
    if (TextoCampo(Venda, u"data").isEmpty())
        RecusaColuna(tela, QStringLiteral("data"), QStringLiteral(" a data não pode ficar em branco !!!"), Atencao_, ErroTipo);
    // The text is read once and written back as a date with the rules suspended, so that
    // DataValida does not judge again a value the user has already entered.
    const QDate data = TextoParaData(TextoCampo(Venda, u"data"));
    {
        EventosSuspensos suspensos(Venda);
        Venda.campo(u"data").defineData(data);
    }
    // Also catches a text that could not be read: an invalid QDate has the year 0, so the message
    // then shows "Ano [0]".
    if (data.year() < 1950)
        RecusaColuna(tela, QStringLiteral("data"),
                     QStringLiteral(", Ano [") + QString::number(data.year()) + QStringLiteral("] da data está incorreto !!! "));
    // Company of the group
    const QString empresa = TextoCampo(Venda, u"empresa");
    QString idEmpresa;
    // The group list the new document's company was chosen from answers,
    // while nothing was written on its link since.
    if (novo && grupoLido_ && grupoLido_->descricao == empresa && grupoLido_->marca.vale(FormProceda->Tmp)) {
        // Spares the query below. The mark was taken when the list was read, so a write on the
        // temporary link in between, or another company typed since, sends the save to the table
        // again.
        idEmpresa = grupoLido_->id;
    } else {
        Consulta grupo(&FormProceda->Tmp);
        if (!AbreSql(grupo, FormProceda->Tmp,
                     QStringLiteral("select id_empresa from ") + TabelaTempEmpresaV + QStringLiteral(" where Descricao=") +
                         Aspas(empresa)) ||
            !grupo.ativo() || grupo.vazio())
            RecusaColuna(tela, QStringLiteral("empresa"),
                         QStringLiteral(", nome da empresa [") + empresa + QStringLiteral("] ") +
                             QStringLiteral("não cadastrado na tabela de grupo de empresas."),
                         Incorreta);
        idEmpresa = grupo.campo(0).comoTexto();
    }
    {
        EventosSuspensos suspensos(Venda);
        // Not every movement table has this column, hence the test. The id follows the company's
        // name on each save, so changing the company also changes the id.
        if (Venda.temCampo(u"id_empresa")) Venda.campo(u"id_empresa").define(idEmpresa);
    }
    // Supplier or customer
    const QString cliente = TextoCampo(Venda, u"cliente");
    if (TiposCompra.contains(k) && cliente.isEmpty())
        RecusaColuna(tela, QStringLiteral("cliente"), QStringLiteral(" o nome do fornecedor não pode ficar em branco !!!"), Incorreta);
    if (tipo_.DestinatarioVisivel && tipo_.RotuloDestinatario.contains(QStringLiteral("F3")) && ModuloCastellany() &&
        TextoCampo(Venda, u"destinatario").isEmpty())
        RecusaColuna(tela, QStringLiteral("destinatario"),
                     QStringLiteral(" o nome do Cliente Cedente não ") + QStringLiteral("pode Ficar em Branco !!!"), Incorreta);
    if (TiposVenda.contains(k)) {
        if (cliente.isEmpty())
            RecusaColuna(tela, QStringLiteral("cliente"), QStringLiteral(" nome do Cliente não pode ficar em branco !!!"), Incorreta);
        // The row the entry of the customer read answers the first asking.
        const ClienteDaVenda* lido = k == QStringLiteral("Orçamento") ? nullptr : ClienteGuardado(cliente);
        // Remembered for the end of the save, where a customer row that was valid here is marked
        // valid for the stored document too.
        clienteEmDia = lido && lido->achou;
        const auto existe = [&] {
            // The kept row answers a single time: exchange empties the pointer, so the second
            // asking, after the registration form, goes to the database. Otherwise a kept "not
            // found" would hide the customer just registered.
            if (lido) return std::exchange(lido, nullptr)->achou;
            // A quotation may also be made out to a name in "clipot". If it is not there, the
            // search goes on in the customer table like any other kind.
            if (k == QStringLiteral("Orçamento") &&
                ExisteLinha(QStringLiteral("select fantasia from clipot where fantasia=") + Aspas(cliente)) == Existencia::Sim)
                return true;
            return ExisteLinha(QStringLiteral("select fantasia from cliente where fantasia=") + Aspas(cliente)) ==
                   Existencia::Sim;
        };
        if (!existe()) {
            if (Pergunta_(QStringLiteral(", Cliente [") + cliente + QStringLiteral("] não encontrado. Deseja cadastra-lo "))) {
                // Uses the registration form already open, if there is one, and creates it
                // otherwise. The name and the company go along, so the user starts from the
                // customer that was not found.
                QWidget* cadastro = InstanciaFormulario(QStringLiteral("TCadastroCliente"));
                if (!cadastro) cadastro = CriaFormulario(QStringLiteral("TCadastroCliente"));
                ChamaEntrada(cadastro, QStringLiteral("TCadastroCliente"),
                             PedidoEntrada{QStringLiteral("EditarCliente"), {cliente, empresa}, true});
                if (!existe()) {
                    EventosSuspensos suspensos(Venda);
                    // The name is cleared without waking the customer's rules, and the refusal
                    // then puts the cursor on the empty column.
                    Venda.campo(u"cliente").define(QString());
                    RecusaColuna(tela, QStringLiteral("cliente"), QStringLiteral(", cliente não cadastrado, Operacao abortada !!!"));
                }
            } else if (ConfigGlobal.clientevendaobrigacadastro) {
                RecusaColuna(tela, QStringLiteral("cliente"),
                             QStringLiteral(", cadastro do cliente é obrigatório, você pode ") +
                                 QStringLiteral("definir na configuração se deve continuar sendo obrigatório, ") +
                                 QStringLiteral("porém a operação não pode ser continuada até que você realize o cadastro do cliente !!!"));
            } else {
                // Neither registered nor required by the configuration: the sale goes on with the
                // typed name, and the log keeps that the user was asked.
                RegistraLog(QStringLiteral("Aviso"), QStringLiteral("Foi informado para o usuário que deveria ser cadastrado o cliente [") +
                                                         cliente + QStringLiteral("] porém ele não fez o cadastro !!!"));
            }
        }
    }
    // Access key format
    switch (ConfereChaveNota(chave)) {
        case FalhaChaveNota::Nenhuma:
            break;
        // The failing cases need no break: RecusaColuna does not return, so none of them runs into
        // the next.
        case FalhaChaveNota::Letras:
            RecusaColuna(tela, QStringLiteral("danfe"), QStringLiteral(", a chave da nota só pode conter números."), Atencao_, Ok, true);
        case FalhaChaveNota::Tamanho:
            RecusaColuna(tela, QStringLiteral("danfe"), QStringLiteral(", a chave da nota tem que ter 44 números."), Atencao_, Ok, true);
        case FalhaChaveNota::Digito:
            // A key typed by hand with one digit wrong names no invoice at
            // the authority: the purchase would carry a key nobody can find.
            RecusaColuna(tela, QStringLiteral("danfe"),
                         QStringLiteral(", o dígito verificador da chave da nota não confere, verifique !!!"), Atencao_, Ok,
                         true);
    }
    // Seller
    const QString vendedor = TextoCampo(Venda, u"vendedor");
    // The seller may be in either of two registers, and the second is asked when the first does
    // not have the name. Blank is accepted. Any answer other than Sim counts as not found, so a
    // search that could not be made refuses as well.
    if (!vendedor.isEmpty() &&
        ExisteLinha(QStringLiteral("select Nome from vendedor where Nome=") + Aspas(vendedor)) != Existencia::Sim &&
        ExisteLinha(QStringLiteral("select nome from revenda where nome=") + Aspas(vendedor)) != Existencia::Sim)
        RecusaColuna(tela, QStringLiteral("vendedor"), QStringLiteral(" funcionário/vendedor não cadastrado !!!"), Incorreta);
    // Operation nature
    const QString natureza = TextoCampo(Venda, u"natureza").trimmed();
    if (tipo_.NaturezaVisivel && !natureza.isEmpty()) {
        if (ExisteLinha(QStringLiteral("select codigo from natureza where codigo=") + Aspas(natureza)) != Existencia::Sim)
            RecusaColuna(tela, QStringLiteral("natureza"), QStringLiteral(", Natureza da Operação não existe, ") + QStringLiteral("verifique !!!"));
    } else if (TipoEm(tipo, QStringLiteral("12306")) && !nf.isEmpty()) {
        RecusaColuna(tela, QStringLiteral("natureza"),
                     QStringLiteral(", natureza da operação é obrigatório ") +
                         QStringLiteral("deve ser preenchido quando tiver nota fiscal associada, verifique !!!"));
    }
    // Emission date of an invoice typed by the person.  A number the
    // program's own electronic issue wrote stands as written: its date is the
    // issue's, stamped when the note is authorised or kept offline, and no
    // one can type it.
    if (!nf.isEmpty() && TextoCampo(Venda, u"emissao").isEmpty() && !NumeroDaEmissaoPropria(rede, novo, nf))
        RecusaColuna(tela, QStringLiteral("emissao"),
                     QStringLiteral(", esta movimentação tem número de ") +
                         QStringLiteral("nota fiscal portanto é obrigatório definir a data de emissão, ") +
                         QStringLiteral("verifique !!!"));
    // Numbering.  A save refused after this keeps its number: the counter
    // is not given back, and gaps are allowed.
    QString numero = TextoCampo(Venda, u"Numero");
    // Taken before the number is filled in below. After the write it tells that this save drew the
    // number itself, so no item lines can exist under it yet.
    const bool numeroDestaGravacao = numero.isEmpty();
    // Declared at this level and not inside the block below, so that its destructor covers each
    // refusal from here to the end of the save.
    InclusaoPendente inclusao;
    if (numero.isEmpty()) {
        // The definition is looked up by the kind's name and, failing that, by its code. A kind
        // without a prefix gets no number: the document goes on with it blank, and the duplicate
        // check further down is skipped.
        const TipoMovimentoDef* def = TipoPorNome(k);
        if (!def) def = TipoPorCodigo(tipo);
        if (def && !def->prefixo.isEmpty()) {
            // The counter belongs to the company as well as to the prefix, which is why the
            // company had to be checked before this point.
            numero = ProximoNumero(empresa, def->prefixo, def->tabelaNumero);
            EventosSuspensos suspensos(Venda);
            Venda.campo(u"Numero").define(numero);
            inclusao.guarda(QStringLiteral("Inclusão ") + numero, QStringLiteral("Inclusão de ") + numero +
                                                                      QStringLiteral(" Fornecedor/Cliente=") + cliente +
                                                                      QStringLiteral(" Nota Fiscal=") + nf);
        }
    }
    // Invoice number held by another movement
    if (!TipoEm(tipo, QStringLiteral("2479BCFS")) && !nf.isEmpty() &&
        (modelo == QLatin1String("55") || modelo == QLatin1String("65"))) {
        inclusao.escreve();
        // Brings the typed number to the form searched in the table, eight digits with leading
        // zeros: "1.234" becomes "00001234".
        const QString nota = QStringLiteral("%1").arg(TextoParaInteiro(SoNumeros(nf)), 8, 10, QLatin1Char('0'));
        // Digits 21 and 22 of an access key hold the invoice model, so models 55 and 65 may share
        // a number without clashing. A row without a key is counted as model 55.
        const QString condicao = modelo == QLatin1String("55")
                                     ? QStringLiteral("(danfe is null or danfe='' or SUBSTRING(danfe, 21, 2)='55')")
                                     : QStringLiteral("(SUBSTRING(danfe, 21, 2)='65')");
        Consulta fiscal(&rede);
        if (AbreTabela(fiscal, rede, QStringLiteral("danfe"), QStringLiteral("recno,numero,notafiscal"),
                       QStringList{QStringLiteral("empresa"), QStringLiteral("notafiscal")}, QStringList{empresa, nota},
                       condicao)) {
            const QString outro = fiscal.campo(u"numero").comoTexto();
            // The document's own row is not a clash. The save is refused when the number belongs
            // to another document, or when this document has no number by which to recognise its
            // own row.
            if ((!outro.isEmpty() && outro != numero) || numero.isEmpty()) {
                EventosSuspensos suspensos(Venda);
                // Emptied before the refusal, so that the grid does not keep a number that belongs
                // to another document.
                Venda.campo(u"nf").define(QString());
                RecusaColuna(tela, QStringLiteral("nf"),
                             QStringLiteral(", este número de nota fiscal [") + fiscal.campo(u"notafiscal").comoTexto() +
                                 QStringLiteral("] já existe no documento [") + outro +
                                 QStringLiteral("], no arquivo de danfe, esse número não pode ser atribuído a essa ") +
                                 QStringLiteral("movimentação !!!"),
                             QStringLiteral("Atenção !!!"), ErroTipo);
            }
        }
    }
    // Commission value, net of the lines' IPI
    if (Venda.temCampo(u"comissao") && Venda.temCampo(u"vlcomissao")) {
        if (Venda.campo(u"comissao").comoReal() != 0) inclusao.escreve();
        // Without a commission rate the value is nothing, whatever the IPI.
        const double ipi = Venda.campo(u"comissao").comoReal() == 0
                               ? 0
                               : SomaCampo(tipo_.TabelaDetalhe, QStringLiteral("vlipi"),
                                           QStringLiteral(" where numero=") + Aspas(numero) + QStringLiteral(" and (empresa=") +
                                               Aspas(empresa) + QStringLiteral(" or empresa='' or empresa is null) and tipo<>'R'"),
                                           QStringLiteral("rede"));
        EventosSuspensos suspensos(Venda);
        // The rate applies to the total less the IPI of the lines. With a total of 1,050.00, IPI
        // of 50.00 and a rate of 5, the commission is (1050 - 50) * 5 / 100 = 50.00. Lines of kind
        // "R" stay out of the IPI sum, and lines with no company are counted by their number.
        Venda.campo(u"vlcomissao").defineReal((Venda.campo(u"total").comoReal() - ipi) *
                                              Venda.campo(u"comissao").comoReal() / 100);
    }
    // A date of another year
    if (data.year() != QDate::currentDate().year()) inclusao.escreve();
    // Asked for past and future years alike, so a sale dated 31/12 and saved on 2 January brings
    // up the question. The pending log row is written just before, because the answer may end the
    // save.
    if (data.year() != QDate::currentDate().year() &&
        !Pergunta_(QStringLiteral(", o ano da data está diferente ") + QStringLiteral("do ano atual. Confirma ?"))) {
        {
            EventosSuspensos suspensos(Venda);
            // The date is emptied when the user says no, and the abort that follows has no
            // message, since the question has just told what is wrong.
            Venda.campo(u"data").defineNulo();
        }
        if (tela.SelecionaColunaCabecalho) tela.SelecionaColunaCabecalho(QStringLiteral("data"));
        AbortaSilenciosamente();
    }
    // Freight of a service order, as value or percentage
    if ((k == QStringLiteral("Ordem de Serviço") || k == QStringLiteral("Adesão")) && Venda.temCampo(u"icmsfrete")) {
        EventosSuspensos suspensos(Venda);
        const double total = Venda.campo(u"total").comoReal();
        const double icmsFrete = Venda.campo(u"icmsfrete").comoReal();
        // The two columns describe the same freight, "icmsfrete" as a value and "frete" as a
        // percentage, and a positive value takes precedence. On a total of 600, a value of 30
        // gives 30 * 100 / 600 = 5 percent; with no value, 5 percent gives 30. A total of zero
        // leaves the percentage untouched and so avoids a division by zero.
        if (icmsFrete > 0) {
            if (total != 0.0) Venda.campo(u"frete").defineReal(icmsFrete * 100 / total);
        } else {
            Venda.campo(u"icmsfrete").defineReal(ArredondaModo(2, total * Venda.campo(u"frete").comoReal() / 100));
        }
    }
    // A new document starts the hand-over of the previous one afresh.
    if (novo) {
        ClienteAnterior.clear();
        EmpresaAnterior.clear();
        VendedorAtual.clear();
        VendedorAnterior.clear();
        NotaAnterior.clear();
    }
    // Credit limit
    if (TipoEm(tipo, QStringLiteral("061D")) && Venda.campo(u"total").comoReal() != TotalAnterior &&
        LimiteCreditoSeAplica(cliente)) {
        // Reached when the kind is one of those listed, the total has changed and the customer is
        // subject to a limit. The amount judged is summed again from the stored lines, without
        // kind "R", rather than taken from the header.
        inclusao.escreve();
        const double linhas = SomaCampo(tipo_.TabelaDetalhe, QStringLiteral("total"),
                                        QStringLiteral(" where numero=") + Aspas(numero) + QStringLiteral(" and (empresa=") +
                                            Aspas(empresa) + QStringLiteral(" or empresa='' or empresa is null) and tipo<>'R'"),
                                        QStringLiteral("rede"));
        if (!VerificaLimiteCredito(cliente, linhas)) {
            // Refused, the line and the header being typed are dropped, and
            // the items are where the sale is corrected.
            if (DetalheAtivo->estado() != EstadoConsulta::Inativa) DetalheAtivo->cancela();
            // The header's edit is dropped as well, so the screen returns to the stored document
            // before the cursor goes to the items.
            Venda.cancela();
            if (tela.VaiParaItens) tela.VaiParaItens();
            AbortaSilenciosamente();
        }
    }
    // What the duplicate check and the after-save work read.
    EmpresaGravada = empresa;
    NumeroGravado = numero;

    // The duplicate check and the write run under the server lock of this
    // company and number, in one transaction with the after-save work.
    QString mensagemFalha;
    // A stored document that had no number may have drawn one in this save. Its log row goes out
    // before the transaction begins, so a rollback cannot take it away. A new document's row waits
    // for the insert.
    if (!novo) inclusao.escreve();
    {
        // Declared before the transaction, so it is destroyed after it: the lock is still held
        // while the transaction ends. With the order reversed, another workstation could check for
        // duplicates before this row became visible to it.
        BloqueioNomeado trava(rede, NomeTrava(empresa, numero), 30);
        Transacao transacao(rede);
        // Any other recno with the same company and number counts as a duplicate. The check
        // belongs inside the lock: done earlier, two workstations could both find the number free
        // and both write it. A blank number is not compared.
        if (!numero.isEmpty() &&
            ExisteLinha(QStringLiteral("select recno from ") + tipo_.TabelaMovimento + QStringLiteral(" where Empresa =") +
                        Aspas(empresa) + QStringLiteral(" and numero  =") + Aspas(numero) + QStringLiteral(" and recno <>") +
                        Aspas(TextoCampo(Venda, u"recno"))) == Existencia::Sim) {
            // The transaction is undone first, so that the log row written next is not part of it.
            // The refusal follows at once, and leaving the block releases the lock.
            transacao.desfaz();
            inclusao.escreve();
            Venda.cancela();
            RecusaColuna(tela, QStringLiteral("empresa"),
                         QStringLiteral(", já existe um lançamento com esse número e empresa, ") +
                             QStringLiteral("impossível duplicar !!!"),
                         Incorreta);
        }
        // Without the lock or the transaction nothing is written. The reason is only noted here
        // and told after the block, so that the message does not keep the lock held while it waits
        // for the user.
        if (!trava.obtido() || !transacao.iniciada()) {
            mensagemFalha = QStringLiteral(", não foi possível gravar o movimento agora, tente novamente !!!");
        } else if (novo) {
            inclusao.escreve();
            RegistraLog(QStringLiteral("Inclusão de Movimento"), QStringLiteral("Incluído ") + k + QStringLiteral(" Número=") +
                                                                     numero + QStringLiteral(" empresa=") + empresa);
            // The insert answers the row as stored: the after-save work
            // needs no read of it.
            Consulta gravado(&rede);
            // The stored columns come back in gravado, so what VendaGravado reads is the row as
            // the database holds it. A recno that is empty or "0" means that nothing was inserted.
            RecnoGravado = InsereRegistroRetornando(Venda, tipo_.TabelaMovimento, ColunasGravado, gravado);
            if (RecnoGravado == QLatin1String("0") || RecnoGravado.isEmpty()) {
                RecnoGravado = QStringLiteral("0");
                mensagemFalha = QStringLiteral(", o movimento não foi gravado !!!");
            } else {
                // A number drawn by this save was free of headers a moment
                // ago, and lines are written only under a stored header.
                if (!VendaGravado(QStringLiteral("incluir"), gravado, !(numeroDestaGravacao && !numero.isEmpty())))
                    mensagemFalha = QStringLiteral(", o movimento não foi gravado !!!");
            }
        } else {
            // Set before VendaGravado is called, because its cost recalculation reads this member.
            // The insert branch fills it before its own call for the same reason.
            RecnoGravado = TextoCampo(Venda, u"recno");
            Consulta gravado(&rede);
            // An altered row is read back after the write, so the linked rows follow the stored
            // values and not the texts of the edit. A false from VendaGravado sets the failure
            // text, and the commit below is then not attempted.
            if (!GravaAlteracoes(Venda, tipo_.TabelaMovimento, RecnoGravado))
                mensagemFalha = QStringLiteral(", o movimento não foi gravado !!!");
            else if (AbreSql(gravado, rede,
                             QStringLiteral("select recno,") + ColunasGravado + QStringLiteral(" from ") +
                                 tipo_.TabelaMovimento + QStringLiteral(" where recno=") + Aspas(RecnoGravado)) &&
                     !VendaGravado(QStringLiteral("alterar"), gravado))
                mensagemFalha = QStringLiteral(", o movimento não foi gravado !!!");
        }
        // Commits just when no step reported a failure. A commit that fails is told in the same
        // way as a write that failed.
        if (mensagemFalha.isEmpty() && !transacao.confirma())
            mensagemFalha = QStringLiteral(", o movimento não foi gravado !!!");
    }
    // After the rollback, so that the log row stays.
    if (!mensagemFalha.isEmpty()) {
        // Still pending here when a new document got neither past the lock nor into the
        // transaction: its number was drawn all the same, and the log keeps track of it.
        inclusao.escreve();
        RegistraLog(QStringLiteral("Falha Gravação Movimento"), k + u' ' + numero + u' ' + empresa);
        Recusa(mensagemFalha);
    }
    // The save's own writes (header, counter, log, the lines' date) change
    // no customer and give the header no line: what was kept of both holds
    // for the header as stored, until the next write on the link.
    if (clienteEmDia && clienteDaVenda_ && clienteDaVenda_->cliente == cliente) {
        // The row was kept for the document as it was before the save. Giving it the stored recno
        // and the link's present count of writes makes ClienteGuardado accept it again, though the
        // save itself has written on the link.
        clienteDaVenda_->recno = RecnoGravado;
        clienteDaVenda_->marca.escritas = rede.escritas();
    } else {
        clienteDaVenda_.reset();
    }
    semLinhas_.reset();
    // Kept for AbreLinhas, which can then show an empty item list without a query. It holds just
    // for a number drawn in this save: a number that came from elsewhere might already have lines.
    if (novo && numeroDestaGravacao && !numero.isEmpty())
        semLinhas_ = SemLinhas{empresa, numero, tipo_.TabelaDetalhe, MarcaLeitura::de(rede)};
    return RecnoGravado;
}

// Gives the kept customer row or null. It must be for the same name and the same document, with no
// write on the link since it was marked; otherwise the caller has to query. The pointer leads into
// clienteDaVenda_, so it must not be used after that member is reset or replaced.
const TEstoqueArq::ClienteDaVenda* TEstoqueArq::ClienteGuardado(const QString& cliente) const {
    const Conexao& rede = Rede();
    if (!clienteDaVenda_ || clienteDaVenda_->cliente != cliente || !clienteDaVenda_->marca.vale(rede) ||
        clienteDaVenda_->recno != TextoCampo(Venda, u"recno"))
        return nullptr;
    return &*clienteDaVenda_;
}

// Called for when the customer register may have changed, so that the document being typed takes
// up the new payment form and price. It reads again just when the level kept belongs to the
// present customer and is still the one in use; a level chosen since then is not overwritten.
void TEstoqueArq::CadastroMudou() {
    // Whatever level was read empty for the document is asked again too.
    PrecoClienteLidoPara.clear();
    const QString cliente = TextoCampo(Venda, u"cliente");
    if (!nivelDoCliente_ || nivelDoCliente_->cliente != cliente || nivelDoCliente_->nivel != NivelPrecoAtual) return;
    Conexao& rede = Rede();
    Consulta c(&rede);
    // A read that failed leaves the level as it was: the next line tries again.
    if (!AbreSql(c, rede, QStringLiteral("select formapagamento,preco from cliente where fantasia=") + Aspas(cliente)) ||
        !c.ativo())
        return;
    const bool achou = !c.vazio();
    FormaPagamentoCliente(achou ? &c : nullptr);
    // Recorded after FormaPagamentoCliente, so the pair holds the level in force once that call is
    // done. The next comparison above depends on it.
    nivelDoCliente_ = NivelDoCliente{cliente, NivelPrecoAtual};
    FormProceda->PrecoCliente = achou ? c.campo(u"preco").comoTexto() : QString();
}

// Opens the item lines and skips the query for a document known to have none. The shortcut is
// taken when the mark is still valid and the text is recognised; in every other case the normal
// read runs, so a doubt costs a query and not a wrong list.
void TEstoqueArq::AbreLinhas(Consulta& linhas, const QString& sql) {
    Conexao& rede = Rede();
    const QString& tabela = tipo_.TabelaDetalhe;
    if (semLinhas_ && semLinhas_->tabela == tabela && semLinhas_->marca.vale(rede)) {
        // The screen's text of that document's lines, in any order.
        static const QRegularExpression ordem(QStringLiteral("^\\s*(order by [A-Za-z0-9_]+\\s*)?$"),
                                              QRegularExpression::CaseInsensitiveOption);
        // Has to agree character for character with the text the screen builds. What follows it
        // may be nothing or a simple order: " order by recno" passes, while a further condition
        // such as " and codigo=..." does not match and is read normally.
        const QString doDocumento = QStringLiteral("select * from ") + tabela + QStringLiteral(" where empresa=") +
                                    Aspas(semLinhas_->empresa) + QStringLiteral(" and numero=") + Aspas(semLinhas_->numero);
        if (sql.startsWith(doDocumento) && ordem.match(sql.mid(doDocumento.size())).hasMatch() &&
            AbreListaSabidaVazia(linhas, rede, sql, tabela))
            return;
    }
    AbreListaGuardandoColunas(linhas, rede, sql, tabela);
}

// Carries a stored header to what hangs on it: the cash rows' seller, the financial rows, the
// lines' date, the screen's list and, for purchases, the cost. It runs inside the transaction of
// gravaCabecalho, and false makes that transaction be undone. The statements whose result is
// discarded do not stop the save.
bool TEstoqueArq::VendaGravado(const QString& modo, Consulta& gravado, bool linhasPossiveis) {
    Conexao& rede = Rede();
    if (!gravado.ativo() || gravado.vazio()) return true;
    const QString recno = gravado.campo(u"recno").comoTexto();
    const QString empresa = gravado.campo(u"empresa").comoTexto();
    const QString numero = gravado.campo(u"numero").comoTexto();
    const QString cliente = gravado.campo(u"cliente").comoTexto();
    const QString nf = gravado.campo(u"nf").comoTexto();
    const QString tipo = gravado.campo(u"tipo").comoTexto();
    const QString item = tipo_.TabelaMovimento + QStringLiteral(".recno=") + Aspas(recno);
    if (modo == QLatin1String("incluir")) {
        // Adds the new document to a condition of the form "venda.recno='10' or venda.recno='11'",
        // so the documents included in this session can be listed together. The list's limit grows
        // by one along with it, leaving room for the new row.
        tipo_.MovimentosIncluidos = tipo_.MovimentosIncluidos.isEmpty() ? item
                                                                        : tipo_.MovimentosIncluidos + QStringLiteral(" or ") + item;
        ++tipo_.LimiteLista;
    }
    UltimaSerie = gravado.campo(u"serie").comoTexto();
    if (tela.Status) tela.Status(QStringLiteral("Gravado"));
    const QString vendedor = gravado.campo(u"Vendedor").comoTexto();
    // On a new document VendedorAnterior was cleared by the save, so any filled-in seller counts
    // as a change and is written to the cash rows.
    if (PrimeiraMaiuscula(vendedor) != VendedorAnterior && TipoEm(tipo, QStringLiteral("016")))
        // Shown and logged by the executor; the other links of the saved movement do not
        // depend on this one and still follow it.
        (void)ExecutaSql(QStringLiteral("update caixa set vendedor=") + Aspas(vendedor) + QStringLiteral(" where Empresa=") +
                         Aspas(empresa) + QStringLiteral(" and Documento like ") + Aspas(numero + u'%'));
    // The financial rows need following only after an alteration, and then when the invoice, the
    // customer or the company differs from what was noted as the edit began.
    if (modo == QLatin1String("alterar") && (nf != NotaAnterior || cliente != ClienteAnterior || empresa != EmpresaAnterior)) {
        Consulta financeiro(&rede);
        // The list's own statement has priority; the one kept by VendaAfterEdit serves when RecPag
        // has none. Debitos is called after this loop and not before, since it would replace the
        // statement with one for the new values.
        const QString sql = RecPag.sql().isEmpty() ? SqlFinanceiroAnterior : RecPag.sql();
        if (!sql.isEmpty() && AbreSql(financeiro, rede, sql) && financeiro.ativo()) {
            const QString agora = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            for (financeiro.primeiro(); !financeiro.eof(); financeiro.proximo()) {
                const QString documento = financeiro.campo(u"documento").comoTexto();
                const int f = documento.indexOf(QStringLiteral("-F"));
                // Takes the instalment mark, four characters from "-F", so that it survives the
                // renaming. "VN-12-F01" gives "-F01", and with invoice 345 the row gets document
                // "VN-12-F01" and nf "345-F01". A document without the mark gets no suffix.
                const QString sufixo = f >= 0 ? documento.mid(f, 4) : QString();
                const QString alvo = QStringLiteral(" where recno=") + Aspas(financeiro.campo(u"recno").comoTexto());
                if (!nf.isEmpty() && ConfigAtiva(QStringLiteral("movnotafiscalalterafinanceiro")))
                    // Shown and logged by the executor; the other links of the saved movement do not
                    // depend on this one and still follow it.
                    (void)ExecutaSql(QStringLiteral("update recpag set documento=") + Aspas(numero + sufixo) +
                                     QStringLiteral(",nf=") + Aspas(nf + sufixo) + QStringLiteral(",DataHoraAtualizado=") +
                                     Aspas(agora) + alvo);
                // Each row is compared by itself, so rows that already have the right customer are
                // neither written nor logged.
                if (financeiro.campo(u"cliente").comoTexto() != cliente) {
                    RegistraLog(QStringLiteral("Alteração Cliente"), QStringLiteral("Alteração de Empresa [") +
                                                                         ClienteAnterior + QStringLiteral("] para [") + cliente +
                                                                         QStringLiteral("] em ") + numero);
                    // Shown and logged by the executor; the other links of the saved movement do not
                    // depend on this one and still follow it.
                    (void)ExecutaSql(QStringLiteral("update recpag set cliente=") + Aspas(cliente) + QStringLiteral(",operador=") +
                                     Aspas(UsuarioLogado) + QStringLiteral(",DataHoraAtualizado=") + Aspas(agora) + alvo);
                }
                if (empresa != EmpresaAnterior && financeiro.campo(u"empresa").comoTexto() != empresa) {
                    RegistraLog(QStringLiteral("Alteração Empresa"), QStringLiteral("Alteração de Empresa [") +
                                                                         EmpresaAnterior + QStringLiteral("] para [") + empresa +
                                                                         QStringLiteral("] em ") + numero);
                    // Shown and logged by the executor; the other links of the saved movement do not
                    // depend on this one and still follow it.
                    (void)ExecutaSql(QStringLiteral("update recpag set empresa=") + Aspas(empresa) + QStringLiteral(",operador=") +
                                     Aspas(UsuarioLogado) + QStringLiteral(",DataHoraAtualizado=") + Aspas(agora) + alvo);
                }
            }
        }
    }
    // What the edit had noted is used up at this point. Debitos then reads the financial list
    // again with the values just saved.
    SqlFinanceiroAnterior.clear();
    NotaAnterior.clear();
    ClienteAnterior.clear();
    VendedorAnterior.clear();
    VendedorAtual.clear();
    Debitos();
    // Shown and logged by the executor; the other links of the saved movement do not
    // depend on this one and still follow it.
    if (linhasPossiveis)
        (void)ExecutaSql(QStringLiteral("update ") + tipo_.TabelaDetalhe + QStringLiteral(" set Data=") +
                         Aspas(gravado.campo(u"data").comoTextoSql()) + QStringLiteral(" where Numero=") + Aspas(numero) +
                         QStringLiteral(" and  Empresa=") + Aspas(empresa));
    // With a filter on the list, a document outside it would vanish from the screen as soon as it
    // was saved. Its recno is added to the filter and the list is built again.
    if (!tipo_.FiltroMovimento.isEmpty() && !tipo_.FiltroMovimento.contains(recno)) {
        tipo_.FiltroMovimento += QStringLiteral(" or ") + tipo_.TabelaMovimento + QStringLiteral(".Recno=") + Aspas(recno);
        if (tela.MontaMovimento) tela.MontaMovimento(QString());
    }
    if ((tipo_.TextoTipo == QStringLiteral("Venda Consignada") || tipo_.TextoTipo == QStringLiteral("Locação")) &&
        tela.CriaRelacaoDevolucaoConsignacao)
        tela.CriaRelacaoDevolucaoConsignacao(empresa, numero, QStringLiteral("x"));
    // The cost is recalculated for kind "2" alone, and only if the configuration lets the cost
    // change the price. In the other cases the answer is true; here the result of the
    // recalculation decides whether the save is committed.
    return !(ConfigGlobal.CustoMudaValor && tipo == QLatin1String("2")) ||
           RecalcularCusto(empresa, numero, RecnoGravado);
}

// ---- financial rows and links ------------------------------------------------------------

void TEstoqueArq::Debitos(const QString& colunaOrdem0) {
    Conexao& rede = Rede();
    const QString ordem = colunaOrdem0.isEmpty() ? QStringLiteral("Documento") : colunaOrdem0;
    // The column's name goes into the statement unquoted, so it must be a plain identifier. For
    // anything else the method returns and RecPag keeps the rows it had.
    if (!IdentificadorSqlValido(ordem)) return;
    const QString tipo = TextoCampo(Venda, u"tipo");
    QString c;
    // Restricts the rows by the document's kind. For the first group, types 1 and 3 are added when
    // the header carries freight; the second group takes types 1 and 3 alone. Other kinds leave
    // the condition empty, and rows of any type are listed.
    if (TipoEm(tipo, QStringLiteral("16568ADU0")))
        c = Venda.campoSeExiste(u"frete").valido() && Venda.campo(u"frete").comoReal() > 0
                ? QStringLiteral("(tipo=1 or tipo=3 or tipo=2 or tipo=4 or tipo=8) and ")
                : QStringLiteral("(tipo=2 or tipo=4 or tipo=8) and ");
    else if (TipoEm(tipo, QStringLiteral("24F")))
        c = QStringLiteral("(tipo=1 or tipo=3) and ");
    const QString numero = Venda.ativo() && !Venda.vazio() ? TextoCampo(Venda, u"Numero") : QString();
    // Without a document the list is left empty, with the table's columns.
    // With one, every path below opens it with that document's rows.
    if (numero.isEmpty()) {
        AbreSql(RecPag, rede, QStringLiteral("select * from recpag limit 0,0"));
        return;
    }
    bool aberta = false;
    const QString empresa = TextoCampo(Venda, u"empresa");
    const QString cliente = TextoCampo(Venda, u"cliente");
    const QString objeto = TextoCampo(Venda, u"placa");
    const QString nf = TextoCampo(Venda, u"nf");
    const QString ordenado = QStringLiteral(" order by ") + ordem;
    if (ModuloCastellany()) {
        // The columns are spelled out because both sides of a union must give the same ones in the
        // same order, which "select *" on two tables would not guarantee.
        const QString colunas = QStringLiteral(
            "recno,documento,nf,datavencimento,valorprevisto,datapagamento,valorreal,numerodocumento,formapagamento,"
            "clienteconta,tipo,custosecundario,custoprincipal,historico,datadocumento,cliente,tipolancamento,"
            "conciliado,datahoraatualizado,operador,maquina,empresa");
        const QString w = QStringLiteral("where Empresa=") + Aspas(empresa) + QStringLiteral(" and ") + c +
                          QStringLiteral(" Documento like ") + Aspas(numero + u'%');
        AbreSql(RecPag, rede, QStringLiteral("select ") + colunas + QStringLiteral(" from recpag ") + w +
                                  QStringLiteral(" union select ") + colunas + QStringLiteral(" from hstconta ") + w + ordenado);
        return;
    }
    const bool historico = tipo_.Historico;
    const QString tabela = historico ? QStringLiteral("hstconta") : QStringLiteral("recpag");
    // The first attempt ties the rows to the customer as well as to the company. If it finds
    // nothing, the reads below leave the customer out.
    const QString k = QStringLiteral("select * from ") + tabela + QStringLiteral(" where Cliente=") + Aspas(cliente) +
                      QStringLiteral(" and  Empresa=") + Aspas(empresa) + QStringLiteral(" and ") + c;
    // A "placa" that starts with "OP" means the entries were made under that document's number, so
    // they are searched by it and not by this document's own.
    if (objeto.left(2) == QLatin1String("OP")) {
        AbreSql(RecPag, rede, k + QStringLiteral("Documento like ") + Aspas(objeto + u'%') + ordenado);
        aberta = true;
    } else if (!nf.isEmpty()) {
        const QString primeiro = historico ? numero : nf;
        const QString segundo = historico ? nf : numero;
        AbreSql(RecPag, rede, k + QStringLiteral("(Documento like ") + Aspas(primeiro + u'%') +
                                  QStringLiteral(" or  Documento like ") + Aspas(segundo + u'%') + QStringLiteral(")") +
                                  ordenado);
        aberta = true;
    }
    // Rows still there from another document are not this one's.
    if (aberta && RecPag.ativo() && !RecPag.vazio()) return;
    // The customer is no longer part of the condition, so entries of this document kept under
    // another customer's name are found too.
    const QString doDocumento = c + QStringLiteral("(Documento like ") + Aspas(numero + u'%') + QStringLiteral(")");
    if (historico) {
        AbreSql(RecPag, rede, QStringLiteral("select * from hstconta where Empresa=") + Aspas(empresa) + QStringLiteral(" and ") + c +
                                  QStringLiteral("Documento like ") + Aspas(numero + u'%') + ordenado);
        return;
    }
    // Without rows of the document, the customer's credit of the document's
    // value stands in for them.  Asked in the same read: the rows of one
    // part exclude those of the other, so that its order is each part's.
    AbreSql(RecPag, rede, QStringLiteral("select * from recpag where Empresa=") + Aspas(empresa) + QStringLiteral(" and (") +
                              doDocumento + QStringLiteral(" or (Cliente=") + Aspas(cliente) + QStringLiteral(" and valorprevisto=") +
                              Aspas(Venda.campo(u"total").comoTextoSql()) + QStringLiteral(" and Documento=") +
                              Aspas(QStringLiteral("C.CLIENTE")) +
                              QStringLiteral(" and not exists (select recno from recpag where Empresa=") + Aspas(empresa) +
                              QStringLiteral(" and ") + doDocumento + QStringLiteral(")))") + ordenado);
}

// True means the operation may go on: no sale of kind 1 or 6 in the company has this "placa".
// Otherwise the user is told and gets false, and the caller has to stop. VendaBeforeDelete calls
// it for kinds 4, 5, 6 and 1, so the message there names objeto.
bool TEstoqueArq::TestaVinculoConsignacao(const QString& empresa, const QString& objeto, const QString& tipo) {
    const QString achado = BuscaValorAux(QStringLiteral("venda"), &Rede(), QStringLiteral("empresa;placa"),
                                         empresa + u';' + objeto, QStringLiteral("recno,numero"),
                                         QStringLiteral("(tipo=1 or tipo=6)"));
    if (achado.isEmpty()) return true;
    const QString nome = TipoEm(tipo, QStringLiteral("1456")) ? objeto : ValoresBuscaAux[2];
    Mensagem(UsuarioLogado + QStringLiteral(" não é permitido fazer essa operação ") +
                 QStringLiteral(" pois existe uma Venda consignada efetivada [") + nome + QStringLiteral("] !!!"),
             Atencao_, Ok, 0, CorVermelha);
    return false;
}

void TEstoqueArq::ExisteExpedicao(const QString& empresa, const QString& objeto) {
    // Applies to a "placa" that names an "EX" document. If that document exists the refusal ends
    // the caller's event; if it is gone, or the link is of another sort, the method returns and
    // the deletion may go on.
    if (objeto.left(2) != QLatin1String("EX")) return;
    if (ExisteLinha(QStringLiteral("select recno from venda where empresa=") + Aspas(empresa) +
                    QStringLiteral(" and numero=") + Aspas(objeto)) == Existencia::Sim)
        Recusa(QStringLiteral(", não é possível excluir ou cancelar pois já existe a expedição de Número [") + objeto +
                   QStringLiteral("], será necessário primeiro excluir esta Expedição !!!"),
               Atencao_, ErroTipo);
}

// ---- deletion -------------------------------------------------------------------------------

bool TEstoqueArq::estornaLinhasDe(const QString& recnoCabecalho, const QString& numero, const QString& empresa,
                                  const QString& tabelaLinhas, const QString& modo) {
    // Deletes one linked document: each line is reversed first, then the header goes. It opens no
    // transaction of its own and relies on that of VendaBeforeDelete; its callers turn a false
    // into an exception, which undoes what was already reversed.
    Conexao& rede = Rede();
    Consulta linhas(&rede);
    if (AbreSql(linhas, rede, QStringLiteral("select recno,codigo from ") + tabelaLinhas + QStringLiteral(" where numero=") +
                                  Aspas(numero) + QStringLiteral(" and Empresa=") + Aspas(empresa)) &&
        linhas.ativo())
        for (linhas.primeiro(); !linhas.eof(); linhas.proximo()) {
            FormProceda->MostrarAvisoProcesso(QStringLiteral("Vínculo [") + numero + QStringLiteral("]") +
                                              QStringLiteral(" = ") + linhas.campo(u"codigo").comoTexto());
            if (!EstornarItemMovimento(tabelaLinhas, linhas.campo(u"recno").comoTexto(), modo)) return false;
        }
    return ExecutaSql(QStringLiteral("delete from venda where recno=") + Aspas(recnoCabecalho));
}

void TEstoqueArq::excluiVinculos(const QString& empresa, const QString& numero, const QString& objeto) {
    Conexao& rede = Rede();
    Consulta ligados(&rede);
    // Links can be met from either side. A document whose "placa" starts with "OR-" has its "SI"
    // and "EI" documents found by their "placa". When this document itself points to an "SI" or
    // "EI" one, that one goes only if its "placa" points back here.
    const bool interno = objeto.contains(QStringLiteral("SI")) || objeto.contains(QStringLiteral("EI"));
    if (!interno && objeto.startsWith(QStringLiteral("OR-"))) {
        if (AbreSql(ligados, rede, QStringLiteral("select recno,numero,empresa from venda where placa=") + Aspas(numero) +
                                       QStringLiteral(" and (numero like 'SI%' or numero like 'EI%')")) &&
            ligados.ativo())
            for (ligados.primeiro(); !ligados.eof(); ligados.proximo())
                if (!estornaLinhasDe(ligados.campo(u"recno").comoTexto(), ligados.campo(u"numero").comoTexto(),
                                     ligados.campo(u"empresa").comoTexto(), tipo_.TabelaDetalhe, QString()))
                    throw std::runtime_error("estorno");
    } else if (interno) {
        if (AbreSql(ligados, rede, QStringLiteral("select recno,numero,empresa from venda where numero=") + Aspas(objeto) +
                                       QStringLiteral(" and placa=") + Aspas(numero)) &&
            ligados.ativo() && !ligados.vazio())
            if (!estornaLinhasDe(ligados.campo(u"recno").comoTexto(), ligados.campo(u"numero").comoTexto(),
                                 ligados.campo(u"empresa").comoTexto(), tipo_.TabelaDetalhe, QString()))
                throw std::runtime_error("estorno");
    }
    // The company takes no part in these searches: a linked document is found by number and
    // "placa", and its own company is the one passed on to reverse its lines.
    Q_UNUSED(empresa);
}

void TEstoqueArq::excluiConsignacao(const QString& empresa, const QString& numero, const QString& objeto) {
    Conexao& rede = Rede();
    const QString tipo = TextoCampo(Venda, u"tipo");
    // Removes the first document the statement finds and does nothing when there is none. A line
    // that cannot be reversed throws, so the whole deletion is undone and not just this document.
    const auto removePrimeiro = [&](const QString& sql) {
        Consulta ligado(&rede);
        if (AbreSql(ligado, rede, sql) && ligado.ativo() && !ligado.vazio())
            if (!estornaLinhasDe(ligado.campo(u"recno").comoTexto(), ligado.campo(u"numero").comoTexto(),
                                 ligado.campo(u"empresa").comoTexto(), QStringLiteral("vendadet"), QStringLiteral("N")))
                throw std::runtime_error("estorno");
    };
    // From a kind "A" document the related ones are found by its number; from a kind "B" one, by
    // the "placa" it carries. In the first case the kind "B" document that shares the "placa" is
    // removed beforehand.
    QString chave = numero;
    if (tipo == QLatin1String("A"))
        removePrimeiro(QStringLiteral("select recno,placa,numero,empresa from venda where placa=") + Aspas(objeto) +
                       QStringLiteral(" and Empresa=") + Aspas(empresa) + QStringLiteral("and tipo='B'"));
    else
        chave = objeto;
    // At most one document of each of these kinds is removed. The document the user chose goes
    // last, by recno, after those that refer to it, and its lines are reversed in the same way.
    for (const char* t : {"4", "5", "1", "6"})
        removePrimeiro(QStringLiteral("select recno,placa,numero,empresa from venda where placa=") + Aspas(chave) +
                       QStringLiteral(" and Empresa=") + Aspas(empresa) + QStringLiteral("and tipo=") +
                       QLatin1String(t));
    removePrimeiro(QStringLiteral("select recno,placa,numero,empresa from venda where recno=") +
                   Aspas(TextoCampo(Venda, u"recno")));
}

// Runs in three stages: refusals that change nothing, then the question and the supervisor's
// release, then one transaction that removes everything. Checks belong in the first stage, so that
// the user is not asked to confirm a deletion that would be refused afterwards.
void TEstoqueArq::VendaBeforeDelete() {
    Conexao& rede = Rede();
    const QString empresa = TextoCampo(Venda, u"empresa");
    const QString numero = TextoCampo(Venda, u"Numero");
    const QString objeto = TextoCampo(Venda, u"placa");
    const QString tipo = TextoCampo(Venda, u"tipo");
    const QString recno = TextoCampo(Venda, u"recno");
    const QString cliente = TextoCampo(Venda, u"cliente");
    const QString nf = TextoCampo(Venda, u"nf");

    if (tipo_.Historico) Recusa(QStringLiteral(", não é Permitido Excluir Histórico !!!"), Incorreta);
    if (objeto.toUpper().startsWith(QStringLiteral("VC-")) && TipoEm(tipo, QStringLiteral("4561")) &&
        !TestaVinculoConsignacao(empresa, objeto, tipo))
        AbortaSilenciosamente();
    if (tipo == QLatin1String("0") &&
        ExisteLinha(QStringLiteral("select recno from otica where id_os=") + Aspas(recno)) == Existencia::Sim)
        Recusa(QStringLiteral(", existe vínculo no Ótica para essa ") +
                   QStringLiteral("Ordem de Serviço será necessário apagar primeiro o cadasrto de ") +
                   QStringLiteral("medições oculares para este cliente !!!"),
               Incorreta);
    if (!tipo_.ExcluirHabilitado) Recusa(QStringLiteral(", você não tem direito a Excluir !!!"), Atencao_, ErroTipo);
    if (tipo != QLatin1String("E")) ExisteExpedicao(empresa, objeto);
    if (TipoEm(tipo, QStringLiteral("16D"))) {
        // Judged as a number, so a text without digits or made of zeros does not count as an
        // invoice. A sale with a real number has to be cancelled, since the invoice exists outside
        // this program too.
        if (TextoParaInteiro(SoNumeros(nf)) > 0)
            Recusa(QStringLiteral(", esta venda já tem número de nota fiscal ") +
                       QStringLiteral("e não deve ser excluída e sim cancelada !!!"),
                   Atencao_, ErroTipo);
        if (tipo == QLatin1String("1") && !objeto.isEmpty()) {
            const QString outro = BuscaValorAux(QStringLiteral("venda"), &rede, QStringLiteral("empresa;placa"),
                                                empresa + u';' + numero, QStringLiteral("numero"));
            if (!outro.isEmpty() &&
                !Pergunta_(QStringLiteral(", existe movimentação [") + outro +
                               QStringLiteral("] associado a este movimento confirma a exclusão deste tambem ?"),
                           QStringLiteral("Responda-me !!!")))
                AbortaSilenciosamente();
        }
    }
    // The financial rows: none may be paid
    Debitos();
    // Collects the document and value of each financial row for the question below, while the same
    // pass looks for a paid one. Debitos has just read the list again, so payments made since the
    // document was shown are seen.
    QString lista;
    if (RecPag.ativo())
        for (RecPag.primeiro(); !RecPag.eof(); RecPag.proximo()) {
            const int decimais = int(TextoParaInteiro(FormProceda->Decimais));
            // Shown with the configured number of decimals and a comma: with 2 decimals, 1234.5
            // becomes "1234,50", padded to ten characters.
            lista += QStringLiteral(" ( Documento:") + RecPag.campo(u"documento").comoTexto() + QStringLiteral(" Valor: ") +
                     QStringLiteral("%1").arg(RecPag.campo(u"valorprevisto").comoReal(), 10, 'f', decimais).replace(u'.', u',') +
                     QStringLiteral(" ) ");
            // A payment date is what marks a row as settled. One such row is enough to refuse the
            // whole deletion.
            if (!RecPag.campo(u"datapagamento").isNull())
                Recusa(QStringLiteral(" não é possível excluir este movimento pois existe lançamento já realizado será, ") +
                           QStringLiteral("necessário exluir primeiro no financeiro !!!"),
                       Atencao_, ErroTipo);
        }
    // A stock entry must not leave its products below zero
    if (!ConfigGlobal.EstoqueNegativo && TipoEm(tipo, QStringLiteral("247BF")) && DetalheAtivo->ativo() &&
        !ValidarSaldoRestanteItens(DetalheAtivo->sql()))
        AbortaSilenciosamente();
    // Confirmation
    const bool temLinhas = DetalheAtivo->ativo() && !DetalheAtivo->vazio();
    // The wording depends on what would be lost: financial rows, items, or both. A document with
    // neither leaves the text empty, and no question is asked.
    QString pergunta;
    if (!temLinhas && !lista.isEmpty())
        pergunta = QStringLiteral(" você está prestes a excluir um movimento de estoque, isso fará com que todos os ") +
                   QStringLiteral("lançamentos em Contas ") + lista + QStringLiteral(" referentes a este, sejam excluídos, confirma ?");
    else if (temLinhas && !lista.isEmpty())
        pergunta = QStringLiteral(" você está prestes a excluir ") +
                   QStringLiteral("um movimento de estoque, isso fará com que todos os produtos ") +
                   QStringLiteral("abaixo relacionados e os lançamentos em Contas ") + lista +
                   QStringLiteral(" referentes a este, sejam excluídos, Confirma ?");
    else if (temLinhas)
        pergunta = QStringLiteral(" você está prestes a excluir um movimento ") +
                   QStringLiteral("de estoque, isso fará com que todos os produtos abaixo relacionados ") +
                   QStringLiteral("referentes a este, sejam excluídos, Confirma ?");
    if (!pergunta.isEmpty() &&
        Mensagem(UsuarioLogado + pergunta, QStringLiteral("Operação Perigosa"), QStringLiteral("ERRO1"), 0, CorAmarela) ==
            QLatin1String("NAO"))
        AbortaSilenciosamente();
    // Supervisor release
    tipo_.PodeExcluirItem =
        LiberacaoSupervisor(QStringLiteral("Exclusão de Movimento"), tipo_.DireitoExcluir,
                            QStringLiteral("Movimento Excluído Número:") + numero + QStringLiteral(" Fornecedor/Cliente:") +
                                cliente + QStringLiteral(" Nota Fiscal:") + nf);
    // The release opens the right to delete items for this deletion. It is closed again after the
    // transaction, whether that succeeded or not, so it does not remain open for the next
    // document.
    if (!tipo_.PodeExcluirItem) AbortaSilenciosamente();

    // One transaction: the finance rows, the lines with their stock,
    // the linked documents, the cash rows and the header stand or fall together.
    bool feito = false;
    QString falha;
    {
        // A statement that fails is told after the rollback, with the refusal.
        VigiaFalhasSql vigia;
        // Declared after the watcher, so the watcher still exists while the transaction is undone
        // and its error can be read in the catch.
        Transacao transacao(rede);
        try {
            if (!transacao.iniciada()) throw std::runtime_error("begin");
            // Consignments of kind "A" and "B" have their own chain of documents and go through
            // excluiConsignacao. The other kinds remove their financial rows, lines, links, cash
            // rows and header here, with the header last.
            if (tipo != QLatin1String("A") && tipo != QLatin1String("B")) {
                if (RecPag.ativo())
                    for (RecPag.primeiro(); !RecPag.eof(); RecPag.proximo())
                        if (!ExecutaSql(QStringLiteral("delete from recpag where recno=") +
                                        Aspas(RecPag.campo(u"recno").comoTexto())))
                            throw std::runtime_error("recpag");
                // Covers rows of this customer that the list did not show. The test for a blank
                // number matters: the pattern would become "%" and match each financial row the
                // customer has in this company.
                if (!numero.isEmpty() &&
                    !ExecutaSql(QStringLiteral("delete from recpag where cliente=") + Aspas(cliente) +
                                QStringLiteral(" and empresa=") + Aspas(empresa) + QStringLiteral(" and documento like ") +
                                Aspas(numero + u'%')))
                    throw std::runtime_error("recpag");
                Consulta linhas(&rede);
                // The lines are read afresh from the table and not taken from the screen's
                // dataset, which may be filtered or out of date.
                if (AbreSql(linhas, rede, QStringLiteral("select recno,descricao from ") + tipo_.TabelaDetalhe +
                                              QStringLiteral(" where numero=") + Aspas(numero) +
                                              QStringLiteral(" and Empresa=") + Aspas(empresa)) &&
                    linhas.ativo())
                    for (linhas.primeiro(); !linhas.eof(); linhas.proximo()) {
                        FormProceda->MostrarAvisoProcesso(QStringLiteral("Excluindo... ") +
                                                          linhas.campo(u"descricao").comoTexto() + QStringLiteral("..."));
                        // Each line is reversed on its own, so that its stock goes back with it.
                        // The first failure throws and undoes the lines already done.
                        if (!EstornarItemMovimento(tipo_.TabelaDetalhe, linhas.campo(u"recno").comoTexto()))
                            throw std::runtime_error("linha");
                        if (tipo_.TextoTipo == QStringLiteral("Reserva") && !RecalculaReservas())
                            throw std::runtime_error("reservas");
                    }
                excluiVinculos(empresa, numero, objeto);
                tipo_.PodeExcluirItem = false;
                if (!ExecutaSql(QStringLiteral("delete from caixa where Empresa=") + Aspas(empresa) +
                                QStringLiteral(" and Documento like ") + Aspas(numero + u'%')) ||
                    !ExecutaSql(QStringLiteral("delete from ") + tipo_.TabelaMovimento + QStringLiteral(" where recno=") +
                                Aspas(recno)))
                    throw std::runtime_error("cabecalho");
            } else {
                excluiConsignacao(empresa, numero, objeto);
            }
            // Nothing is final until this point. A commit that fails does not throw, so its
            // message is fetched here for the refusal below.
            feito = transacao.confirma();
            if (!feito) falha = rede.erro().mensagem;
        } catch (const std::runtime_error& e) {
            transacao.desfaz();
            // Picks the most telling text at hand: the first choice is the failed statement the
            // watcher saw, then the link's own error, and last the short word thrown, such as
            // "linha", which at least names the step.
            falha = vigia.falhas() ? vigia.erro()
                                   : (rede.erro().mensagem.isEmpty() ? QString::fromUtf8(e.what()) : rede.erro().mensagem);
        }
    }
    tipo_.PodeExcluirItem = false;
    FormProceda->MostrarAvisoProcesso(QString());
    if (!feito) {
        // After the rollback, so that the row stays.
        RegistraLog(QStringLiteral("Falha Exclusão Movimento"), numero + u' ' + empresa + u' ' + falha);
        // Told after the transaction has ended, so no rows stay locked while the message waits for
        // the user. It does not return, so the refresh below belongs to a successful deletion.
        Recusa(QStringLiteral(", o movimento [") + numero + QStringLiteral("] não foi excluído, nada foi alterado !!!") +
               (falha.isEmpty() ? QString() : QStringLiteral("\n") + falha));
    }
    // Shown and logged by its executors; the old figures stay until the next rebuild.
    if (tipo_.TextoTipo == QStringLiteral("Reserva")) (void)RecalculaReservas();
    // The row was removed by statement and the dataset does not know it yet, so it is read again
    // and placed on its first row.
    Venda.atualiza();
    Venda.primeiro();
    // Ends the event after a success too: the dataset would otherwise go on to delete its current
    // row, which after the refresh is another document.
    AbortaSilenciosamente();
}
