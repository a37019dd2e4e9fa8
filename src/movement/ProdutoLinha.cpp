// The product of a movement line, found from what the user types in one of
// the three look-up columns (code, supplier's code or barcode, description),
// and the filling of the line from it: codes, price by kind and price level,
// tax codes, unit, CFOP, long description, seller and the customer's last
// price.  A saved line never changes its product: it is deleted and entered
// again.

#include "movement/RegrasLinha.h"
#include "movement/CamposConsulta.h"

#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/LeituraConfig.h"
#include "core/MudancasCadastro.h"
#include "movement/LeiturasVenda.h"
#include "core/Empresas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Numeros.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "movement/EstMovDb.h"
#include "movement/ImpostosItens.h"
#include "movement/ProdutoEmUso.h"
#include "movement/RegrasPreco.h"
#include "movement/RotinasMovimento.h"
#include "platform/db/Conexao.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/CoresPadrao.h"
#include "schema/CarregaConfiguracao.h"

#include <QLocale>

#include <cmath>

using campos::N;
using campos::T;

namespace {

const QString Atencao_ = QStringLiteral("Atenção");
const QString Ok = QStringLiteral("OK");
const QString Servico = QStringLiteral("Serviço");

Conexao& rede() { return FormProceda->ZelvarRede; }

// True only with at least one row at hand, so callers can read columns at once; a failed query
// looks the same to them as one that found nothing.
bool abre(Consulta& q, const QString& sql) { return AbreSql(q, rede(), sql) && q.ativo() && !q.vazio(); }

// Up to 15 significant digits with the Brazilian decimal comma, so 2.5 reads "2,5" in the
// messages.
QString numeroTexto(double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'g', 15); }

// Kinds the look-ups take as entries: no balance check.
const QStringList EntradasCodigo{QStringLiteral("Compra"), QStringLiteral("Frete / Remessa"), QStringLiteral("Compra Consignada"),
                                 QStringLiteral("Entrada Interna"), QStringLiteral("Transferência Entrada"),
                                 QStringLiteral("Devolução Venda Consignada"), QStringLiteral("Devolução do Cliente")};
// The supplier's code has its own list. "Frete / Remessa" is not in it, so that kind does have its
// balance checked when the product is entered this way.
const QStringList EntradasFornecedor{QStringLiteral("Compra"), QStringLiteral("Compra Consignada"),
                                     QStringLiteral("Entrada Interna"), QStringLiteral("Transferência Entrada"),
                                     QStringLiteral("Devolução Venda Consignada"), QStringLiteral("Devolução do Cliente")};
// Used twice by the description's check: to skip the balance, and to choose between the selling
// prices and the purchase price. Adding a kind here changes both.
const QStringList EntradasDescricao{QStringLiteral("Compra"), QStringLiteral("Frete / Remessa"),
                                    QStringLiteral("Compra Consignada"), QStringLiteral("Pedido para Fornecedor"),
                                    QStringLiteral("Entrada Interna"), QStringLiteral("Transferência Entrada"),
                                    QStringLiteral("Devolução para Fornecedor"), QStringLiteral("Devolução Venda Consignada"),
                                    QStringLiteral("Devolução do Cliente")};
const QStringList SaidasInternas{QStringLiteral("Saída Interna"), QStringLiteral("Perdas"), QStringLiteral("Transferência Saída")};
// Kinds that the two code entries let through without balance. "Orçamento" is among them because
// it has a test of its own, with its own option, just before this list is asked.
const QStringList SemSaldo{QStringLiteral("Orçamento"), QStringLiteral("Pré-Pedido"), QStringLiteral("Nova Versão"),
                           QStringLiteral("Pedido para Fornecedor")};
// Kinds for which the customer's last price is not offered; apart from the return from a customer,
// they deal with suppliers, freight or stock movements.
const QStringList SemUltimoPreco{QStringLiteral("Devolução do Cliente"), QStringLiteral("Frete / Remessa"), QStringLiteral("Compra"),
                                 QStringLiteral("Compra Consignada"), QStringLiteral("Entrada Interna"),
                                 QStringLiteral("Transferência Entrada"), QStringLiteral("Devolução Venda Consignada"),
                                 QStringLiteral("Devolução para Fornecedor"), QStringLiteral("Pedido para Fornecedor")};

// A column the dataset does not have is skipped without a word, so the same filling code can serve
// line datasets with different columns. A misspelt column name therefore shows no error.
void define(Consulta& linha, QStringView coluna, const QString& valor) {
    const Campo c = linha.campoSeExiste(coluna);
    if (c.valido()) c.define(valor);
}
void defineReal(Consulta& linha, QStringView coluna, double valor) {
    const Campo c = linha.campoSeExiste(coluna);
    if (c.valido()) c.defineReal(valor);
}

// Empties the supplier's code without running its check again.
void esvaziaFornecedor(Consulta& linha) {
    // The guard has to be a named variable: it must live until the write below is done, or the
    // check would run on the emptied field.
    ManipuladorSuspenso pausa(linha, QStringLiteral("codigofornecedor"), Consulta::SlotCampo::Validar);
    define(linha, u"CodigoFornecedor", QString());
}

// The screen's callbacks may be unset, in which case the focus simply stays where it is.
void foca(TEstoqueArq& arq, bool itens) {
    if (itens && arq.tela.FocaGradeItens) arq.tela.FocaGradeItens();
    if (!itens && arq.tela.FocaGradeCabecalho) arq.tela.FocaGradeCabecalho();
}

// A message after which the running entry ends; `foco` 0 none, 1 the item
// grid, 2 the header grid.
[[noreturn]] void termina(TEstoqueArq& arq, const QString& texto, long long cor, int foco,
                          const QString& titulo = Atencao_, const QString& tipo = Ok) {
    // The message comes before the change of focus, and the abort comes last because nothing after
    // it runs. Callers rely on this: they write no return after calling termina.
    Mensagem(texto, titulo, tipo, 0, cor);
    if (foco) foca(arq, foco == 1);
    AbortaSilenciosamente();
}

// The product dataset while the code entry, which has just opened the
// product into it, writes the line's description: the description's check
// then takes the product from there instead of reading it again.
const Consulta* produtoDaEntrada = nullptr;

// `chaves` names two columns parted by a semicolon; `valor` goes with the first and the header's
// company with the second. "codigofornecedor;Empresa" with "789" looks for that supplier's code in
// the company of the sale. The row lands in the shared arq.Estoque, replacing whatever product was
// there. False means either a failed read or no such product.
bool abreProduto(TEstoqueArq& arq, const QString& chaves, const QString& valor) {
    // The price rules' answers come along, read at the same moment as the row.
    const QString empresa = T(arq.Venda, u"empresa"), precos = ColunasPrecoDoProduto();
    // By code, the row is also the quantity entry's that follows.
    if (chaves == QLatin1String("Codigo;Empresa")) return AbreProdutoDoCodigo(arq, valor, empresa, precos) && !arq.Estoque.vazio();
    // The other keys reopen the same dataset, so what was kept for the last look-up by code is
    // dropped first.
    arq.ProdutoDoCodigo = {};
    if (!AbreTabela(arq.Estoque, rede(), QStringLiteral("estoque"), QStringLiteral("*") + precos + ColunaMudancasCadastro(rede()),
                    QStringList{chaves.section(u';', 0, 0), chaves.section(u';', 1, 1)}, QStringList{valor, empresa}))
        return false;
    if (NotaMudancasCadastro(arq.Estoque)) arq.CadastroMudou();
    return !arq.Estoque.vazio();
}

}  // namespace

// ---- product code typed -------------------------------------------------------------------

void VendaDetCODIGOSetText(TEstoqueArq& arq, Campo campo, const QString& texto) {
    // The typed text is only a key here. The product is opened first, then checked for being
    // active and having balance, and only then are the code, the supplier's code and the
    // description written to the line. Writing the description starts VendaDetDESCRICAOValidate,
    // which fills in the rest. A code that is no product may still be a kit.
    Consulta& linha = campo.consulta();
    Consulta& venda = arq.Venda;
    const QString nome = arq.tipo().TextoTipo;
    if (nome == QStringLiteral("Devolução Venda Consignada")) {
        // The lines of the consigned sale are offered instead.
        if (arq.tela.AtalhoF3Itens) arq.tela.AtalhoF3Itens();
        AbortaSilenciosamente();
    }
    const QString codigo = Maiusculo(texto.trimmed());
    if (!abreProduto(arq, QStringLiteral("Codigo;Empresa"), codigo)) {
        Consulta kit(&rede());
        if (!abre(kit, QStringLiteral("select recno from kit where kitcodigo=") + Aspas(texto.trimmed()) +
                           QStringLiteral(" and empresa=") + Aspas(T(venda, u"empresa"))))
            termina(arq, UsuarioLogado + QStringLiteral(" código de produto não existe !!!"), CorVermelha, 1);
        // These kinds accept a kit's code without opening the kit form; the entry ends here and
        // nothing is written to the line.
        if (nome == QStringLiteral("Transferência Entrada") || nome == QStringLiteral("Entrada Interna") ||
            nome == QStringLiteral("Compra Consignada"))
            return;
        // The form reports back through this variable. If it stays unset, toBool gives false and
        // the entry ends as if the form had been given up, with the line untouched.
        QVariant postado;
        const QString classe = QStringLiteral("TKitTmpForm");
        AbreEntrada(classe, PedidoEntrada{QStringLiteral("MontarKit"),
                                          QStringList{T(venda, u"empresa"), T(venda, u"Numero"), texto.trimmed(),
                                                      T(venda, u"maquina"), T(venda, u"tipo")},
                                          true, 0, &postado});
        if (!postado.toBool()) return;
        // The kit's own lines replace the one being typed.
        if (arq.VendaDet.estado() != EstadoConsulta::Navegacao) arq.VendaDet.cancela();
        // The active detail may be another dataset than VendaDet, so its pending line is dropped
        // as well before the movement is totalled.
        if (arq.DetalheAtivo->estado() != EstadoConsulta::Navegacao) arq.DetalheAtivo->cancela();
        // A failure was shown; the header is read again below as stored.
        static_cast<void>(arq.TotalizaMovimento(T(venda, u"recno")));
        venda.atualiza();
        // The kit has taken the place of the typed line, so the entry is aborted instead of going
        // on to the product steps below.
        AbortaSilenciosamente();
    }
    Consulta& produto = arq.Estoque;
    if (T(produto, u"ativo") == QLatin1String("N"))
        termina(arq, UsuarioLogado + QStringLiteral(", produto [") + T(produto, u"codigo") +
                         QStringLiteral("] inativo. Verifique no cadastro de estoque !!!"),
                CorVermelha, 1);
    const bool servico = T(produto, u"tipoproduto") == Servico;
    // Take a balance of 0. An "Orçamento" is refused unless estoquenegativoorcamentomovimento is
    // on. A "Venda" is refused only when that option and EstoqueNegativo are both off and the
    // product is not a service.
    if (!EntradasCodigo.contains(nome)) {
        const double saldo = N(produto, u"saldo");
        const QString falta = QStringLiteral("Produto com Saldo Insuficiente = ") + numeroTexto(saldo) + QStringLiteral(" !!!");
        if (saldo <= 0 && nome == QStringLiteral("Orçamento") && !ConfigGlobal.estoquenegativoorcamentomovimento) {
            Mensagem(falta, Atencao_, Ok, 0, CorVermelha);
            // An estimate loses its whole line here, services included, while the refusal further
            // down leaves the line as it is being typed.
            linha.cancela();
            AbortaSilenciosamente();
        }
        if (saldo <= 0 && !ConfigGlobal.estoquenegativoorcamentomovimento && !ConfigGlobal.EstoqueNegativo &&
            !SemSaldo.contains(nome) && !servico)
            termina(arq, falta, CorVermelha, 0);
    }
    // The code must be on the line before the description is written: the description's check
    // looks for the product by description when it finds the code empty.
    define(linha, u"Codigo", codigo);
    define(linha, u"codigofornecedor", T(produto, u"codigofornecedor"));
    {
        // The local object clears the pointer however the block is left, also when the
        // description's check breaks off the entry. A pointer left set would let a later check
        // take the dataset for freshly read.
        produtoDaEntrada = &produto;
        struct Fim {
            ~Fim() { produtoDaEntrada = nullptr; }
        } fim;
        define(linha, u"Descricao", T(produto, u"descricao"));
    }
    if (servico) {
        // Three cases by sign: 5 is written as 5, 0 takes the configured default, and a negative
        // value writes 0, which is how a service is kept from getting the default.
        const double iss = N(produto, u"iss");
        if (iss > 0) defineReal(linha, u"Iss", iss);
        else if (iss == 0) define(linha, u"Iss", ConfigGlobal.IssPadrao);
        else defineReal(linha, u"Iss", 0);
    } else if (EntradasCodigo.contains(nome)) {
        define(linha, u"ipi", T(produto, u"ipi"));
    }
}

// ---- code or supplier's code written ------------------------------------------------------

void VendaDetCODIGOValidate(TEstoqueArq& arq, Campo campo) {
    // Refuses a change to a stored line and asks before the same product is entered twice. The
    // first rule holds for whichever field calls this; the second only for the code of VendaDet,
    // and only while ItemJaLancado is on.
    Consulta& linha = campo.consulta();
    if (arq.DetalheAtivo->estado() == EstadoConsulta::Edicao) {
        // The edit is undone before the message appears, so the stored line is back in place by
        // the time the entry ends.
        arq.Cancel();
        termina(arq, UsuarioLogado + QStringLiteral(", não é possível alterar um ítem já digitado será necessário excluir e depois ") +
                         QStringLiteral("incluir outra vez."),
                CorAmarela, 1, QStringLiteral("Operação Incorreta !!!"), QStringLiteral("ERRO"));
    }
    if (&linha != &arq.VendaDet || campo.nome().compare(QLatin1String("codigo"), Qt::CaseInsensitive) != 0 || !arq.ItemJaLancado)
        return;
    // Lines of type 'R' do not count as repeats. The test for null is needed because in SQL a null
    // type is not "different from 'R'", and such lines would otherwise be missed.
    Consulta repetido(&rede());
    // The question is the second half of the condition, so it is asked only when a repeat was
    // found. Any answer other than "SIM" drops the line.
    if (abre(repetido, QStringLiteral("select recno from ") + arq.tipo().TabelaDetalhe + QStringLiteral(" where numero=") +
                           Aspas(T(linha, u"numero")) + QStringLiteral(" and empresa=") + Aspas(T(linha, u"empresa")) +
                           QStringLiteral(" and codigo=") + Aspas(campo.comoTexto().trimmed()) +
                           QStringLiteral(" and (tipo<>'R' or tipo is null)")) &&
        Mensagem(UsuarioLogado + QStringLiteral(", código [") + campo.comoTexto().trimmed() +
                     QStringLiteral("] já lançado, deseja lançar outra vez ?"),
                 QStringLiteral("Responda-me"), QStringLiteral("?"), 0, CorAmarela) != QLatin1String("SIM")) {
        arq.VendaDet.cancela();
        AbortaSilenciosamente();
    }
}

// ---- supplier's code or barcode typed -----------------------------------------------------

void VendaDetCODIGOFORNECEDORSetText(TEstoqueArq& arq, Campo campo, const QString& texto) {
    // On a line without a product the text is tried as a product's own supplier's code, then as a
    // further barcode, then as the code of a related unit, and the first match fills the line. On
    // a line that already has its product it is either a serial number to check or simply the
    // supplier's code to store. The return of a consigned sale goes its own way and reads the
    // lines of that sale.
    Consulta& linha = campo.consulta();
    Consulta& venda = arq.Venda;
    const QString nome = arq.tipo().TextoTipo, empresa = T(venda, u"empresa");
    // Cleared on each entry and set again only when the product is found through a further barcode
    // or a related unit. The description's check reads it, and then leaves the supplier's code
    // column alone.
    arq.CodigoAlternativo = false;
    QString t = Maiusculo(texto.trimmed());

    if (nome == QStringLiteral("Devolução Venda Consignada")) {
        // One line per supplier's code in such a return: a second one is refused before the
        // consigned sale is even read.
        Consulta ja(&rede());
        if (abre(ja, QStringLiteral("select recno from vendadet where Numero=") + Aspas(T(venda, u"Numero")) +
                         QStringLiteral(" and Empresa=") + Aspas(empresa) + QStringLiteral(" and CodigoFornecedor=") + Aspas(t))) {
            esvaziaFornecedor(linha);
            termina(arq, UsuarioLogado + QStringLiteral(" já existe um ítem com esse código lançado !!!"), CorAmarela, 2);
        }
        Consulta consignada(&rede());
        // For this kind the header's `placa` carries the number of the consigned sale, and that
        // sale's lines are in vendafdet.
        if (!abre(consignada, QStringLiteral("select descricao,codigo,detalhada,PrecoVenda,Unidade,Qtde from vendafdet where Numero=") +
                                  Aspas(T(venda, u"placa")) + QStringLiteral(" and Empresa=") + Aspas(empresa) +
                                  QStringLiteral(" and CodigoFornecedor=") + Aspas(t))) {
            Mensagem(UsuarioLogado + QStringLiteral(" código do produto não existe na venda consignada de número [") +
                         T(venda, u"placa") + QStringLiteral("] !!!"),
                     Atencao_, Ok, 0, CorVermelha);
            return;
        }
        for (consignada.primeiro(); !consignada.eof(); consignada.proximo()) {
            // The values come from the consigned line, price and quantity included, not from the
            // product. The description's check adds only the seller for this kind, so they are not
            // overwritten.
            define(linha, u"CodigoFornecedor", t);
            for (const char16_t* c : {u"Codigo", u"Descricao", u"Detalhada", u"PrecoVenda", u"Unidade", u"Qtde"})
                define(linha, QStringView(c), consignada.campo(QStringView(c)).comoTexto());
        }
        return;
    }

    if (ConfigGlobal.DescartarDigitos > 0) {
        // Drops that many leading characters and keeps at most 30 of the rest: with 2, "20ABC"
        // becomes "ABC". When nothing is left the existence test is skipped, and the empty text
        // goes on to the look-ups.
        t = Maiusculo(texto.trimmed()).mid(int(ConfigGlobal.DescartarDigitos), 30);
        Consulta existe(&rede());
        if (!t.isEmpty() && !abre(existe, QStringLiteral("select recno from estoque where empresa=") + Aspas(empresa) +
                                              QStringLiteral(" and codigofornecedor=") + Aspas(t))) {
            esvaziaFornecedor(linha);
            termina(arq, UsuarioLogado + QStringLiteral(" código do produto do fabricante [") + t + QStringLiteral("] não existe"),
                    CorVermelha, 2);
        }
    }

    // An empty code means the line has no product yet. Once it has one, this branch is passed
    // over, so typing here cannot exchange the product.
    if (T(linha, u"Codigo").isEmpty()) {
        Consulta& produto = arq.Estoque;
        if (abreProduto(arq, QStringLiteral("codigofornecedor;Empresa"), t)) {
            if (T(produto, u"Ativo") == QLatin1String("N")) {
                // The column is emptied before each refusal, with its check paused, so that the
                // rejected text does not stay on the line.
                esvaziaFornecedor(linha);
                termina(arq, UsuarioLogado + QStringLiteral(", Produto [") + T(produto, u"CodigoFornecedor") +
                                 QStringLiteral("] Inativo. Verifique no Cadastro de Estoque !!!"),
                        CorVermelha, 2);
            }
            if (!EntradasFornecedor.contains(nome)) {
                const double saldo = N(produto, u"saldo");
                if (saldo <= 0 && nome == QStringLiteral("Orçamento") && !ConfigGlobal.estoquenegativoorcamentomovimento) {
                    Mensagem(QStringLiteral("Produto com Saldo Insuficiente = ") + numeroTexto(saldo) + QStringLiteral(" !!!"),
                             Atencao_, Ok, 0, CorVermelha);
                    linha.cancela();
                    AbortaSilenciosamente();
                }
                // Here only EstoqueNegativo lets a product without balance through; the option for
                // estimates matters solely to the "Orçamento" test above. A service passes in any
                // case.
                if (saldo <= 0 && !ConfigGlobal.EstoqueNegativo && !SemSaldo.contains(nome) &&
                    T(produto, u"TipoProduto") != Servico) {
                    esvaziaFornecedor(linha);
                    termina(arq, UsuarioLogado + QStringLiteral(" produto com saldo insuficiente = ") + T(produto, u"saldo") +
                                     QStringLiteral(" !!!"),
                            CorAmarela, 2);
                }
            }
            // Code first again, description last. Since produtoDaEntrada is not set on this path,
            // the description's check opens the product anew, this time by its code.
            define(linha, u"Codigo", T(produto, u"Codigo"));
            define(linha, u"CodigoFornecedor", t);
            define(linha, u"Descricao", T(produto, u"Descricao"));
            return;
        }
        // A further barcode of a product.
        const QString id = BuscaValor(QStringLiteral("estoquereferencia"), &rede(), QStringLiteral("Codigobarra"), t,
                                      QStringLiteral("id_estoque"));
        Consulta outro(&rede());
        if (!id.isEmpty()) {
            // A barcode that points to a missing product ends the entry here; the related units
            // are not tried after it.
            if (!abre(outro, QStringLiteral("select recno,codigo,descricao,ativo,saldo,TipoProduto from estoque where recno=") +
                                 Aspas(id))) {
                esvaziaFornecedor(linha);
                termina(arq, UsuarioLogado + QStringLiteral(" código de produto do fabricante não existe"), CorVermelha, 1);
            }
            // Must be set before the description is written, because the check started by that
            // write already reads it.
            arq.CodigoAlternativo = true;
            define(linha, u"Codigo", T(outro, u"codigo"));
            define(linha, u"CodigoFornecedor", t);
            define(linha, u"Descricao", T(outro, u"descricao"));
            // Although the product was found, the entry stops with the silent abort: the three
            // columns are already written and nothing below may touch them.
            AbortaSilenciosamente();
        }
        // The code of a related unit.
        if (ConfigGlobal.TemEstoqueUnidade) {
            // The choice comes back in the global UnidadeRelacionadaEscolhida, where an idEstoque
            // of 0 stands for no choice. It is left there on purpose for the description's check,
            // which takes the unit, quantity and price from it and does not ask again.
            AbrirUnidadeRelacionada(QString(), t, NivelPrecoAtual, empresa);
            if (UnidadeRelacionadaEscolhida.idEstoque != 0 &&
                abre(outro, QStringLiteral("select recno,codigo,descricao from estoque where recno=") +
                                Aspas(QString::number(UnidadeRelacionadaEscolhida.idEstoque)))) {
                arq.CodigoAlternativo = true;
                define(linha, u"Codigo", T(outro, u"codigo"));
                // The typed code belongs to the unit and not to the product, so the column is left
                // empty, and CodigoAlternativo keeps the description's check from filling it.
                esvaziaFornecedor(linha);
                define(linha, u"Descricao", T(outro, u"descricao"));
                AbortaSilenciosamente();
            }
        }
        esvaziaFornecedor(linha);
        termina(arq, UsuarioLogado + QStringLiteral(" código de produto do fabricante não existe"), CorVermelha, 1);
    }

    // The line has its product: a barcode read now is a serial number bought
    // of it, checked and not stored.
    if (arq.VendaDet.estado() == EstadoConsulta::Edicao && !TabelaVazia(QStringLiteral("seriecp"))) {
        // The serial number must be one of the line's own product. When found, the entry returns
        // without writing, so the supplier's code already on the line stays.
        Consulta s(&rede());
        if (abre(s, QStringLiteral("select recno from seriecp where codigobarra=") + Aspas(t) + QStringLiteral(" and Codigo=") +
                        Aspas(T(linha, u"Codigo"))))
            return;
        esvaziaFornecedor(linha);
        termina(arq, UsuarioLogado + QStringLiteral(" número de série não encontrado !!!"), CorVermelha, 2);
    }
    define(linha, u"CodigoFornecedor", t);
}

// ---- description typed --------------------------------------------------------------------

void VendaDetDESCRICAOSetText(TEstoqueArq& arq, Campo campo, const QString& texto) {
    // Only asks whether the company has a product of this description, hence the single column
    // read. If not, the field keeps its old value and no abort follows. If so, the upper-case text
    // is written, and the reading of the product is left to VendaDetDESCRICAOValidate.
    Consulta existe(&rede());
    if (!AbreTabela(existe, rede(), QStringLiteral("estoque"), QStringLiteral("recno"),
                    QStringList{QStringLiteral("Descricao"), QStringLiteral("Empresa")},
                    QStringList{texto.trimmed(), T(arq.Venda, u"empresa")}) ||
        existe.vazio()) {
        Mensagem(UsuarioLogado + QStringLiteral(", Descrição de Produto não Existe !!!"), QStringLiteral("Operação Incorreta !!!"), Ok,
                 0, CorVermelha);
        return;
    }
    campo.define(Maiusculo(texto.trimmed()));
}

// ---- description written: the line completed from the product -----------------------------

void VendaDetDESCRICAOValidate(TEstoqueArq& arq, Campo campo) {
    // The entries by code, supplier's code and description all meet here, since each ends by
    // writing the description. The product is settled first, by description if the line has no
    // code and by code otherwise. Then come balance, price, texts, tax data and totals, in an
    // order where later steps use or override earlier ones. The seller and the customer's last
    // price close the work.
    Consulta& linha = campo.consulta();
    Consulta& venda = arq.Venda;
    Consulta& produto = arq.Estoque;
    const QString nome = arq.tipo().TextoTipo, empresa = T(venda, u"empresa");
    if (produto.ativo() && !produto.vazio() && !T(produto, u"observacao").isEmpty())
        Mensagem(T(produto, u"observacao"), QStringLiteral("Informativo"), Ok, 0, CorAmarela);
    const auto vendedor = [&] { define(linha, u"Vendedor", VendedorItem); };
    // The line was copied from the consigned sale, so only the seller is missing; going on would
    // replace its price and set its quantity to 0.
    if (nome == QStringLiteral("Devolução Venda Consignada")) {
        vendedor();
        return;
    }
    if (arq.DetalheAtivo->estado() == EstadoConsulta::Edicao) {
        arq.Cancel();
        termina(arq, UsuarioLogado + QStringLiteral(" não é possível alterar um Ítem já digitado será necessário excluir e depois ") +
                         QStringLiteral("incluir outra vez."),
                CorAmarela, 0, QStringLiteral("Operação Incorreta !!!"), QStringLiteral("ERRO"));
    }

    // Only the search by code can turn this false, because a description that is not found aborts.
    // With false, the whole filling is skipped, but the seller is still written.
    bool achou = true;
    const QString descricao = T(linha, u"Descricao");
    if (!descricao.isEmpty() && T(linha, u"Codigo").isEmpty()) {
        if (!abreProduto(arq, QStringLiteral("Descricao;Empresa"), descricao)) {
            Mensagem(UsuarioLogado + QStringLiteral(" produto [") + descricao + u' ' + empresa + QStringLiteral("] não encontrado !!!"),
                     Atencao_, Ok, 0, CorVermelha);
            linha.cancela();
            AbortaSilenciosamente();
        }
        define(linha, u"Codigo", T(produto, u"codigo"));
        if (!arq.CodigoAlternativo) define(linha, u"CodigoFornecedor", T(produto, u"codigofornecedor"));
    } else {
        if (!descricao.isEmpty() && T(linha, u"CodigoFornecedor").isEmpty() && !arq.CodigoAlternativo && produto.ativo() &&
            !produto.vazio())
            define(linha, u"CodigoFornecedor", T(produto, u"codigofornecedor"));
        // The second read is saved only if the code entry is running on this very dataset and the
        // row has the line's code, case aside. In all other cases the product is opened again, as
        // the dataset may hold another one.
        const bool acabouDeAbrir = produtoDaEntrada == &produto && produto.ativo() && !produto.vazio() &&
                                   Maiusculo(T(produto, u"codigo")) == Maiusculo(T(linha, u"Codigo"));
        achou = acabouDeAbrir || abreProduto(arq, QStringLiteral("Codigo;Empresa"), T(linha, u"Codigo"));
        if (achou && descricao.isEmpty()) {
            // Without the pause, this write would start the check that is running now a second
            // time.
            ManipuladorSuspenso pausa(linha, QStringLiteral("descricao"), Consulta::SlotCampo::Validar);
            define(linha, u"Descricao", T(produto, u"descricao"));
        }
    }

    if (achou) {
        // The price and tax rules below read this product: the row just read serves them.
        const ProdutoEmUso emUso(produto);
        // ... and ask the company's settings more than once, as every other
        // line of the same sale does.
        const MesmaLeituraConfig umaLeitura(false, ChaveLeiturasVenda(arq));
        // Asked only when no unit has been chosen yet, so a choice made while entering the
        // supplier's code is not asked for twice.
        if (ConfigGlobal.TemEstoqueUnidade && UnidadeRelacionadaEscolhida.idEstoque == 0)
            AbrirUnidadeRelacionada(T(produto, u"recno"), QString(), NivelPrecoAtual, empresa);
        // A copy, so the steps below work with one and the same choice even if the global changes
        // meanwhile.
        const UnidadeRelacionada relacionada = UnidadeRelacionadaEscolhida;
        const bool servico = T(produto, u"tipoproduto") == Servico;

        // Balance.
        if (!EntradasDescricao.contains(nome)) {
            const double saldo = N(produto, u"saldo");
            const QString falta = UsuarioLogado + QStringLiteral(" produto com saldo insuficiente = ") + numeroTexto(saldo) +
                                  QStringLiteral(" !!!");
            const bool semConta = nome == QStringLiteral("Pré-Pedido") || nome == QStringLiteral("Nova Versão") ||
                                  nome == QStringLiteral("Orçamento");
            // With a balance of 0, an "Orçamento" depends on its own option alone. "Pré-Pedido"
            // and "Nova Versão" always pass this test. Any other kind checked here needs
            // EstoqueNegativo or a service.
            if (saldo <= 0 && ((nome == QStringLiteral("Orçamento") && !ConfigGlobal.estoquenegativoorcamentomovimento) ||
                               (!ConfigGlobal.EstoqueNegativo && !servico && !semConta))) {
                Mensagem(falta, Atencao_, Ok, 0, CorVermelha);
                linha.cancela();
                AbortaSilenciosamente();
            }
            // Only a warning, and the line goes on: a balance of 3 with a minimum of 5 shows it,
            // while a balance of 0 was dealt with above.
            if (saldo > 0 && N(produto, u"minimo") > saldo && ConfigGlobal.EstoqueAvisoAbaixoMinimo && !servico)
                Mensagem(UsuarioLogado + QStringLiteral(" produto com saldo [") + T(produto, u"saldo") +
                             QStringLiteral("] abaixo do mínimo definido [") + T(produto, u"minimo") + QStringLiteral("] !!!"),
                         Atencao_, Ok, 0, CorAmarela);
        }

        // Price and fiscal class by kind.
        const QString codigo = T(linha, u"Codigo");
        // Kept as a function so that the price rules run only in the branches that need them. They
        // find the product through the row lent above.
        const auto promocao = [&] { return PrecoPromocao(T(venda, u"cliente"), codigo, T(linha, u"Empresa"), NivelPrecoAtual); };
        if (!EntradasDescricao.contains(nome)) {
            if (SaidasInternas.contains(nome)) {
                double preco;
                // The cost option wins over the sale price option. With neither, the first price
                // above zero is taken from the promotion, average cost and purchase price, and the
                // sale price is the last resort: promotion 0, average cost 0 and purchase 12 give
                // 12.
                if (ConfigGlobal.saidainternaprecocusto) preco = TruncaDecimais(N(produto, u"precocusto"));
                else if (ConfigGlobal.saidainternaprecovenda) preco = TruncaDecimais(N(produto, u"precovenda"));
                else {
                    preco = promocao();
                    if (preco == 0)
                        preco = N(produto, u"customedio") > 0    ? TruncaDecimais(N(produto, u"customedio"))
                                : N(produto, u"precocompra") > 0 ? TruncaDecimais(N(produto, u"precocompra"))
                                                                 : N(produto, u"precovenda");
                }
                defineReal(linha, u"PrecoVenda", preco);
            } else if (ConfigGlobal.CotacaoDolarDia > 1) {
                defineReal(linha, u"PrecoVenda", promocao());
            } else {
                define(linha, u"PrecoVenda",
                       PrecoPromocaoTexto(T(venda, u"cliente"), codigo, T(linha, u"Empresa"), NivelPrecoAtual));
            }
            define(linha, u"ClassificacaoFiscal", T(produto, u"classificacaofiscal"));
        } else if (nome == QStringLiteral("Devolução do Cliente")) {
            // Goods coming back from a customer are valued at the selling price, unlike the other
            // entries, which take the purchase price.
            defineReal(linha, u"PrecoVenda", promocao());
        } else if (nome != QStringLiteral("Compra Consignada") && nome != QStringLiteral("Devolução Venda Consignada")) {
            // "Compra Consignada" gets no price from this step and keeps what the line already
            // has.
            define(linha, u"PrecoVenda", T(produto, u"precocompra"));
            if (nome == QStringLiteral("Compra")) define(linha, u"ClassificacaoFiscal", T(produto, u"classificacaofiscal"));
        }

        // Codes and long description.
        if (T(linha, u"Codigo").isEmpty()) define(linha, u"Codigo", T(produto, u"codigo"));
        // A related unit's own description comes before the product's long one.
        const QString base = !relacionada.vazia() && !relacionada.descricao.isEmpty() ? relacionada.descricao
                                                                                      : T(produto, u"detalhada");
        const QString fornecedor = T(linha, u"CodigoFornecedor");
        QString detalhada = !fornecedor.isEmpty() && ConfigGlobal.NotaFiscalCodigoBarra
                                ? base + QStringLiteral(" (") + fornecedor + u')' : base;
        // Built from the base text again, so the supplier's name replaces the code in brackets and
        // does not follow it: "Cabo (789)" becomes "Cabo (Silva)".
        if (arq.IncluirFornecedorVenda)
            detalhada = base + QStringLiteral(" (") + T(produto, u"fornecedor") + u')';
        define(linha, u"Detalhada", detalhada);

        // CFOP, base reduction, unit, related quantity and price.
        if (nome == QStringLiteral("Compra") || nome == QStringLiteral("Pedido para Fornecedor") ||
            nome == QStringLiteral("Entrada Interna"))
            define(linha, u"Natureza", T(produto, u"naturezaentrada"));
        else if (nome != QStringLiteral("Devolução para Fornecedor") && nome != QStringLiteral("Devolução do Cliente"))
            define(linha, u"Natureza", T(produto, u"natureza"));
        define(linha, u"ReducaoBase", T(produto, u"reducaobase"));
        define(linha, u"Unidade", relacionada.unidade.isEmpty() ? T(produto, u"unidade") : relacionada.unidade);
        if (!relacionada.unidade.isEmpty()) define(linha, u"QtdeRelacionada", relacionada.qtde);
        // Has to come after the price by kind, which it overrides. A related unit without a price
        // above zero leaves that price in force.
        if (TextoParaFloat(relacionada.preco) > 0) define(linha, u"PrecoVenda", relacionada.preco);

        // Tax situation, quantity and the line's ICMS for the customer.
        const QString empresaLinha = ValorPadrao(T(linha, u"empresa"), empresa);
        QString sitTrib = T(produto, u"tributaria");
        // Under this setting the product's separate tax situation is used, with the ordinary one
        // as its default.
        if (ConfigAtiva(QStringLiteral("empresasimplesnacional"), empresaLinha))
            sitTrib = ValorPadrao(T(produto, u"tributariasimples"), T(produto, u"tributaria"));
        define(linha, u"SitTrib", sitTrib);
        const QString tipoCab = T(venda, u"tipo");
        if (tipoCab == QLatin1String("2") || tipoCab == QLatin1String("9")) define(linha, u"IPI", T(produto, u"ipi"));
        // The quantity starts at 0 and is left for the user to enter; a related unit's quantity is
        // kept apart in QtdeRelacionada.
        defineReal(linha, u"Qtde", 0);
        // The rates come after price, tax situation and quantity, and the totals after the rates,
        // as both routines work on the line as filled so far.
        DefinirIcmsCliente(empresaLinha, T(linha, u"codigo"), true,
                           arq.ColunaItemVisivel(QStringLiteral("icmssubstituicao")) || arq.ColunaItemVisivel(QStringLiteral("icms")),
                           linha, nome, T(venda, u"cliente"));
        TotalizaLinha(linha);
        if (arq.tela.SelecionaColuna) arq.tela.SelecionaColuna(QStringLiteral("Unidade"));
        foca(arq, true);
    }
    vendedor();

    // The price this customer paid last time, offered when it differs.
    if (!ConfigGlobal.ultimoprecovenda || SemUltimoPreco.contains(nome)) return;
    const QString codigo = T(linha, u"Codigo");
    Consulta ultima(&rede());
    // Finds the customer's most recent sale, by date, that contains this product. Only its number
    // and company are taken; the price is read from its lines in a second query.
    if (!abre(ultima, QStringLiteral("select venda.numero,venda.empresa from venda inner join vendadet on "
                                     "venda.empresa=vendadet.empresa and venda.numero=vendadet.numero  where venda.Cliente=") +
                          Aspas(T(venda, u"cliente")) + QStringLiteral(" and vendadet.codigo=") + Aspas(codigo) +
                          QStringLiteral(" order by venda.data desc limit 0,1")))
        return;
    Consulta preco(&rede());
    if (!abre(preco, QStringLiteral("select precovenda from vendadet where Numero=") + Aspas(T(ultima, u"numero")) +
                         QStringLiteral(" and Empresa=") + Aspas(T(ultima, u"empresa")) + QStringLiteral(" and Codigo=") +
                         Aspas(codigo)))
        return;
    const double ultimo = N(preco, u"Precovenda");
    // The last price is compared with the product's sale price, not with the one on the line: 9.50
    // against 10.00 asks, 10.00 against 10.00 does not. The small tolerance keeps rounding noise
    // in the doubles from counting as a difference. A related unit with its own price rules the
    // question out.
    if (ultimo > 0 && std::abs(ultimo - N(produto, u"precovenda")) > 1e-9 && TextoParaFloat(UnidadeRelacionadaEscolhida.preco) <= 0 &&
        Mensagem(UsuarioLogado + QStringLiteral(", o último preço de Venda para ") + T(venda, u"cliente") + QStringLiteral(" foi ") +
                     QLocale(QLocale::Portuguese, QLocale::Brazil).toString(ultimo, 'f', 2) + QStringLiteral(" deseja usar este ?"),
                 QStringLiteral("Responda-me"), QStringLiteral("?"), 0, CorAmarela) == QLatin1String("SIM"))
        defineReal(linha, u"PrecoVenda", ultimo);
}
