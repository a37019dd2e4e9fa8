// The line rules of the movement data module: quantity entry, the save of a
// line with its effects, and the deletion of a line with its reversal.

#include "movement/RegrasLinha.h"
#include "movement/LinhaSalva.h"
#include "movement/ProdutoEmUso.h"
#include "movement/CamposConsulta.h"

#include "common/GravacaoPropria.h"
#include "common/Lancamentos.h"
#include "common/RotinasSql.h"
#include "common/VerificacoesNegocio.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Empresas.h"
#include "core/Globais.h"
#include "core/LeituraConfig.h"
#include "core/MudancasCadastro.h"
#include "movement/LeiturasVenda.h"
#include "core/Mensagem.h"
#include "core/Numeros.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "movement/CamposMovimento.h"
#include "movement/CustoMedio.h"
#include "movement/EstMovDb.h"
#include "movement/EstornoEstoque.h"
#include "movement/FormulaPreco.h"
#include "movement/ImpostosItens.h"
#include "movement/InclusaoItens.h"
#include "movement/RotinasMovimento.h"
#include "movement/SaldosEstoque.h"
#include "movement/TiposMovimento.h"
#include "movement/TotaisMovimento.h"
#include "platform/db/Conexao.h"
#include "platform/db/Transacao.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/CoresPadrao.h"
#include "schema/CarregaConfiguracao.h"

#include <QDate>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

using campos::N;
using campos::T;

namespace {

const QString Atencao_ = QStringLiteral("Atenção");
const QString Ok = QStringLiteral("OK");
const QString CrLf = QStringLiteral("\r\n");

Conexao& rede() { return FormProceda->ZelvarRede; }

bool abre(Consulta& q, const QString& sql) { return AbreSql(q, rede(), sql) && q.ativo() && !q.vazio(); }


const QStringList NomesEntrada{QStringLiteral("Compra"), QStringLiteral("Compra Consignada"),
                               QStringLiteral("Entrada Interna"), QStringLiteral("Transferência Entrada"),
                               QStringLiteral("Devolução Venda Consignada"), QStringLiteral("Devolução do Cliente")};
const QStringList NomesSaida{QStringLiteral("Venda"), QStringLiteral("Venda Consignada"), QStringLiteral("Locação"),
                             QStringLiteral("Pedido Cliente"), QStringLiteral("Desenvolvimento"), QStringLiteral("Consumo"),
                             QStringLiteral("Perdas"), QStringLiteral("Reserva"), QStringLiteral("Ordem de Serviço"),
                             QStringLiteral("Adesão"), QStringLiteral("Devolução para Fornecedor"),
                             QStringLiteral("Transferência Saída"), QStringLiteral("Saída Interna")};

// Base units per unit of the line: below 1, empty or 0 counts as 1.
double relacao(const Consulta& linha) { return std::max(N(linha, u"qtderelacionada"), 1.0); }

// A quantity as the balance routines read it: display text, sign kept.
QString quantidadeTexto(double v) { return QString::number(v, 'g', 15).replace(u'.', u','); }

// A number as the messages show it.
QString numeroTexto(double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'g', 15); }

QString empresaEstoque(const Consulta& linha) { return ValorPadrao(T(linha, u"Empresa"), T(linha, u"EmpresaBaixa")); }

QString tabelaLinhas(TEstoqueArq& arq) { return arq.tipo().TabelaDetalhe; }

bool unidadeCadastrada(const QString& unidade) {
    Consulta u(&rede());
    return abre(u, QStringLiteral("select relacao from unidade where descricao=") + Aspas(unidade));
}

}  // namespace

// ---- quantity entry -------------------------------------------------------------------

namespace {

// Kinds whose quantity adds to the balance: it is never refused by it.
const QStringList NomesSomamSaldo{QStringLiteral("Compra"), QStringLiteral("Frete / Remessa"),
                                  QStringLiteral("Compra Consignada"), QStringLiteral("Pedido para Fornecedor"),
                                  QStringLiteral("Entrada Interna"), QStringLiteral("Transferência Entrada"),
                                  QStringLiteral("Devolução Venda Consignada"), QStringLiteral("Cancelada"),
                                  QStringLiteral("Devolução do Cliente")};

bool semContaDeSaldo(const QString& nome) {
    return nome == QStringLiteral("Orçamento") || nome == QStringLiteral("Pré-Pedido") || nome == QStringLiteral("Nova Versão");
}

// What the balance says of a quantity `s` typed over `atual0` on a line of
// a kind that takes from it (not a service): taken, or refused and how.
// `atual`: what the increase is measured from (a changed line's quantity
// before the change).
enum class SaldoDiz { Aceita, OrcamentoSemSaldo, Zerado, Insuficiente };
SaldoDiz saldoDiz(const QString& nome, double saldo, double s, double atual0, double atual, bool inserindo) {
    if (saldo <= 0 && nome == QStringLiteral("Orçamento") && !ConfigGlobal.estoquenegativoorcamentomovimento)
        return SaldoDiz::OrcamentoSemSaldo;
    if (ConfigGlobal.EstoqueNegativo) return SaldoDiz::Aceita;
    const bool semConta = semContaDeSaldo(nome);
    if (saldo == 0 && !semConta && s > atual0) return SaldoDiz::Zerado;
    const double d = TruncaDecimais(s - atual);
    const bool aceita = semConta || (saldo >= d - 1e-9 && (!inserindo || saldo >= TruncaDecimais(s) - 1e-9));
    return aceita ? SaldoDiz::Aceita : SaldoDiz::Insuficiente;
}

// Whether the balance of `produto` makes the entry of `s` on a new line say
// anything: refuse it, or warn of the minimum or of the balance left.
bool saldoFalaria(const QString& nome, const Consulta& produto, double s, double atual0) {
    if (T(produto, u"tipoproduto") == QStringLiteral("Serviço")) return false;
    if (ConfigGlobal.EstoqueAvisoSaldo && nome != QLatin1String("Frete / Remessa")) return true;
    if (NomesSomamSaldo.contains(nome)) return false;
    const double saldo = N(produto, u"saldo");
    if (saldo > 0 && N(produto, u"minimo") > saldo && ConfigGlobal.EstoqueAvisoAbaixoMinimo) return true;
    return saldoDiz(nome, saldo, s, atual0, atual0, true) != SaldoDiz::Aceita;
}

QString textoRecusa(SaldoDiz d, double saldo) {
    switch (d) {
    case SaldoDiz::OrcamentoSemSaldo:
        return QStringLiteral(", produto com Saldo Insuficiente = ") + numeroTexto(saldo) + QStringLiteral(" !!!");
    case SaldoDiz::Zerado:
        return QStringLiteral(", produto com saldo zerado !!!");
    case SaldoDiz::Insuficiente:
        return QStringLiteral(", saldo de estoque insuficiente. Disponível apenas: ") + numeroTexto(saldo);
    case SaldoDiz::Aceita:
        break;
    }
    return QString();
}

}  // namespace

bool AbreProdutoDoCodigo(TEstoqueArq& arq, const QString& codigo, const QString& empresa, const QString& extras) {
    Conexao& r = rede();
    // Taken before the read: whatever is sent from here on may be in the row or not.
    TEstoqueArq::ProdutoLidoPorCodigo marcas{QString(), codigo, empresa, MarcaLeitura::de(r)};
    arq.ProdutoDoCodigo = {};
    // A product read anew: no quantity was measured against this row yet.
    arq.QuantidadePeloGuardado = {};
    // The count of what other workstations changed comes with the row.
    if (!AbreTabela(arq.Estoque, r, QStringLiteral("estoque"), QStringLiteral("*") + extras + ColunaMudancasCadastro(r),
                    QStringList{QStringLiteral("Codigo"), QStringLiteral("Empresa")}, QStringList{codigo, empresa}))
        return false;
    if (NotaMudancasCadastro(arq.Estoque)) {
        // Customers, companies or states changed, not this row: it stands.
        marcas.marca.mudancas = Conexao::mudancasExternas();
        arq.CadastroMudou();
    }
    if (!arq.Estoque.vazio()) {
        marcas.sql = arq.Estoque.sql();
        arq.ProdutoDoCodigo = std::move(marcas);
    }
    return true;
}

const Consulta* ProdutoDoCodigoGuardado(TEstoqueArq& arq, const QString& codigo, const QString& empresa) {
    const TEstoqueArq::ProdutoLidoPorCodigo& m = arq.ProdutoDoCodigo;
    const Consulta& p = arq.Estoque;
    // The same keys give the same where: the rows a new read would find.
    // Anything since that opened `Estoque` otherwise, moved it or began
    // changing it leaves the row to be read again.
    if (m.sql.isEmpty() || m.codigo != codigo || m.empresa != empresa || !m.marca.vale(rede()) || p.sql() != m.sql ||
        p.estado() != EstadoConsulta::Navegacao || p.vazio() || p.filtrado() || p.numeroRegistro() != 1)
        return nullptr;
    return &p;
}

std::optional<RecusaQuantidade> RecusaSaldoNaGravacao(TEstoqueArq& arq, const Consulta& linha, const Consulta& produto) {
    const TEstoqueArq::SaldoDaQuantidade q = std::exchange(arq.QuantidadePeloGuardado, {});
    if (q.linha != &linha || linha.estado() != EstadoConsulta::Insercao || q.codigo != T(linha, u"Codigo") ||
        q.empresa != T(arq.Venda, u"empresa") || q.qtdeLinha != T(linha, u"Qtde"))
        return std::nullopt;
    const bool servico = T(produto, u"tipoproduto") == QStringLiteral("Serviço");
    // The balance the quantity was measured against is still the product's:
    // the entry's decision stands as it was made.
    if ((T(produto, u"saldo") == q.saldo && servico == q.servico) || servico || NomesSomamSaldo.contains(arq.tipo().TextoTipo))
        return std::nullopt;
    const double saldo = N(produto, u"saldo");
    const SaldoDiz d = saldoDiz(arq.tipo().TextoTipo, saldo, q.qtde, q.anterior, q.anterior, true);
    if (d == SaldoDiz::Aceita) return std::nullopt;
    return RecusaQuantidade{textoRecusa(d, saldo), d == SaldoDiz::OrcamentoSemSaldo};
}

void VendaDetQTDESetText(TEstoqueArq& arq, Campo campo, const QString& texto0) {
    Consulta& linha = campo.consulta();
    const QString nome = arq.tipo().TextoTipo;
    const bool inserindo = linha.estado() == EstadoConsulta::Insercao;
    const bool editando = linha.estado() == EstadoConsulta::Edicao;
    const auto mensagem = [](const QString& texto, long long cor) {
        Mensagem(UsuarioLogado + texto, Atencao_, Ok, 0, cor);
    };
    const auto totaliza = [&] {
        const double preco = N(linha, u"PrecoVenda");
        const double unitario = preco + preco * N(linha, u"Acrescimo") / 100 - N(linha, u"VlDesconto");
        const QString dias = T(linha, u"dias");
        const qint64 d = dias.isEmpty() ? 1 : TextoParaInteiro(dias);
        const double total = N(linha, u"Qtde") * double(d) * unitario;
        linha.campo(u"Total").defineReal(
            ConfigGlobal.metodoaproximacao == QLatin1String("A") ? Arredonda2(total) : TruncaCasas(2, total));
    };
    QString texto = texto0.trimmed();
    if (texto.startsWith(u',')) texto.prepend(u'0');
    const double s = TextoParaFloat(texto);
    const double atual0 = N(linha, u"Qtde");
    bool atribui = false;
    // Whatever this entry decides, an earlier one's decision is no longer the line's.
    arq.QuantidadePeloGuardado = {};
    TEstoqueArq::SaldoDaQuantidade peloGuardado;
    // A zero or negative quantity is not taken; the person is told, and the
    // typed text stays in the cell to be corrected.
    if (s <= 0 && !texto.isEmpty()) {
        mensagem(QStringLiteral(", o campo \"Qtde\" não aceita \"") + texto0.trimmed() +
                     QStringLiteral("\": digite uma quantidade maior que zero !!!"),
                 CorVermelha);
        totaliza();
        AbortaSilenciosamente();
    }
    [&] {
        if (s <= 0) return;
        if (nome == QStringLiteral("Devolução Venda Consignada")) {
            Consulta c(&rede());
            if (abre(c, QStringLiteral("select recno,qtde from vendadet where recno=") + Aspas(T(linha, u"classificacaofiscal"))) &&
                N(c, u"qtde") < s) {
                mensagem(QStringLiteral(", quantidade Devolvida maior que a Quantidade Consignada=") + numeroTexto(N(c, u"qtde")) +
                             QStringLiteral(" !!!"),
                         CorVermelha);
                campo.defineReal(N(c, u"qtde"));
                totaliza();
                AbortaSilenciosamente();
            }
        }
        if (!ConfigGlobal.EstoqueNegativo && TipoEm(T(arq.Venda, u"tipo"), QStringLiteral("247BF")) && atual0 > s &&
            !ValidarSaldoRestante(T(linha, u"empresa"), T(linha, u"codigo"), atual0 - s)) {
            linha.cancela();
            AbortaSilenciosamente();
        }
        // A new line's product was read by its code moments ago: that row
        // serves while nothing could have changed it, and the save's own
        // read confirms the balance it was measured against.
        const QString codigo = T(linha, u"Codigo"), empresa = T(arq.Venda, u"empresa");
        bool guardado = inserindo && ProdutoDoCodigoGuardado(arq, codigo, empresa);
        // What the kept row would refuse or warn of is told from a read of
        // its own: another workstation may have moved the balance since.
        if (guardado && saldoFalaria(nome, arq.Estoque, s, atual0)) guardado = false;
        // A read that failed ends the entry; one that found nothing checks against nothing, as ever.
        if (!guardado && !AbreProdutoDoCodigo(arq, codigo, empresa)) return;
        const Consulta& produto = arq.Estoque;
        const double saldo = N(produto, u"saldo");
        const bool servico = T(produto, u"tipoproduto") == QStringLiteral("Serviço");
        const QString precoVenda = QLocale(QLocale::Portuguese, QLocale::Brazil)
                                       .toString(N(produto, u"precovenda"), 'f', FormProceda->Decimais.toInt());
        if (guardado) peloGuardado = {&linha, codigo, empresa, T(produto, u"saldo"), QString(), s, atual0, servico};
        if (!NomesSomamSaldo.contains(nome) && !servico) {
            if (saldo > 0 && N(produto, u"minimo") > saldo && ConfigGlobal.EstoqueAvisoAbaixoMinimo)
                mensagem(QStringLiteral(", produto com saldo [") + numeroTexto(saldo) + QStringLiteral("] abaixo do mínimo definido [") +
                             numeroTexto(N(produto, u"minimo")) + QStringLiteral("] !!!"),
                         CorAmarela);
            // A changed line measures the increase from its quantity before the change.
            const bool antesEdicao = arq.QtdeAntesEdicao > 0 && editando;
            const SaldoDiz diz = saldoDiz(nome, saldo, s, atual0, antesEdicao ? arq.QtdeAntesEdicao : atual0, inserindo);
            if (diz == SaldoDiz::OrcamentoSemSaldo) {
                mensagem(textoRecusa(diz, saldo), CorVermelha);
                linha.cancela();
                AbortaSilenciosamente();
            }
            if (ConfigGlobal.EstoqueNegativo) {
                if (nome != QLatin1String("Frete / Remessa")) {
                    if (inserindo && ConfigGlobal.EstoqueAvisoSaldo)
                        mensagem(QStringLiteral(", saldo do produto ficará = ") + numeroTexto(TruncaDecimais(saldo - s)) +
                                     QStringLiteral("  (Preço de Venda: ") + precoVenda + u')',
                                 CorAmarela);
                    else if (editando && saldo < TruncaDecimais(s - atual0) && ConfigGlobal.EstoqueAvisoSaldo)
                        mensagem(QStringLiteral(", saldo do produto ficará negativo = ") +
                                     numeroTexto(TruncaDecimais(saldo - (s - atual0))),
                                 CorVermelha);
                }
                atribui = true;
                return;
            }
            // A quantity the balance cannot give is refused like a zero one:
            // the cell keeps it to be corrected, and what the person types
            // next lands there, not in the column after it.
            if (diz == SaldoDiz::Zerado) {
                mensagem(textoRecusa(diz, saldo), CorVermelha);
                totaliza();
                AbortaSilenciosamente();
            }
            if (antesEdicao) campo.defineReal(arq.QtdeAntesEdicao);
            if (diz == SaldoDiz::Insuficiente) {
                mensagem(textoRecusa(diz, saldo), CorVermelha);
                totaliza();
                AbortaSilenciosamente();
            }
            if (inserindo && ConfigGlobal.EstoqueAvisoSaldo)
                mensagem(QStringLiteral(", saldo do produto ficará = ") + numeroTexto(TruncaDecimais(saldo - s)) +
                             QStringLiteral("  (Preço de Venda: ") + precoVenda + u')',
                         CorAmarela);
            atribui = true;
            return;
        }
        if (inserindo && !servico && nome != QLatin1String("Frete / Remessa") && ConfigGlobal.EstoqueAvisoSaldo) {
            QString t = QStringLiteral(", saldo ficará = ") + numeroTexto(TruncaDecimais(saldo + s)) +
                        QStringLiteral("  (Preço de Venda: ") + precoVenda;
            if (N(produto, u"precopromocao") > 0)
                t += QStringLiteral("   Promoção: ") + numeroTexto(N(produto, u"precopromocao"));
            mensagem(t + u')', CorAmarela);
        }
        atribui = true;
    }();
    if (atribui) campo.defineReal(s);
    // Only a quantity taken is the save's to confirm.
    if (atribui && peloGuardado.linha) {
        peloGuardado.qtdeLinha = T(linha, u"Qtde");
        arq.QuantidadePeloGuardado = std::move(peloGuardado);
    }
    totaliza();
}

// ---- checks before the line is written ------------------------------------------------

namespace {

// The size/colour distribution of a grid product, asked before the line's
// unit so that no question waits inside it and a refusal leaves neither the
// line nor the stock changed.  Answers the line id the distribution was
// written under (a new line's is predicted: its recno comes only with the
// insert), empty when the product has no grid, nothing when the user did
// not complete it.
std::optional<QString> distribuicaoGrade(Consulta& linha) {
    if (!TipoEm(T(linha, u"tipo"), QStringLiteral("0158U6AP2F47MI"))) return QString();
    // The grid of the product row the line's code and company find first:
    // asked by the save's product read when it is that code and company.
    const Consulta* lida = ProdutoEmUso::de(T(linha, u"Codigo"), T(linha, u"empresa"));
    std::optional<bool> temGrade;
    if (lida && respostaJunta(*lida, u"zv_gradeempresa", T(linha, u"empresa"), u"zv_grade").has_value())
        temGrade = respostaJunta(*lida, u"zv_gradecodigo", T(linha, u"Codigo"), u"zv_grade");
    Consulta g(&rede());
    if (temGrade ? !*temGrade : !abre(g, QStringLiteral("select g.recno from grade g where g.id_estoque=(select e.recno from estoque e where e.codigo=") +
                     Aspas(T(linha, u"Codigo")) + QStringLiteral(" and e.empresa=") + Aspas(T(linha, u"empresa")) +
                     QStringLiteral(" limit 1) limit 1")))
        return QString();
    QVariant resposta;
    QWidget* janela = CriaFormulario(QStringLiteral("TGradeLancamento"));
    ChamaEntrada(janela, QStringLiteral("TGradeLancamento"),
                 PedidoEntrada{QStringLiteral("AbrirCamposGrade"),
                               QStringList{T(linha, u"recno"), T(linha, u"codigo"), T(linha, u"empresa"),
                                           T(linha, u"numero"), T(linha, u"qtde"), T(linha, u"tipo"), QString()},
                               true, 0, &resposta});
    const QString id = resposta.toString().trimmed();
    if (id == QLatin1String("0")) return std::nullopt;
    return id;
}

// Where a new line's distribution was written under a predicted id: the
// rows of the same document, code and company that carry it.
QString condicaoGradePrevista(const Consulta& linha, const QString& previsto) {
    return QStringLiteral(" where id_vendadet=") + Aspas(previsto) + QStringLiteral(" and numero=") + Aspas(T(linha, u"numero")) +
           QStringLiteral(" and codigo=") + Aspas(T(linha, u"codigo")) + QStringLiteral(" and empresa=") +
           Aspas(T(linha, u"empresa"));
}

}  // namespace

QString empresaEstoqueLinha(TEstoqueArq& arq, const Consulta& linha) {
    return ValorPadrao(empresaEstoque(linha), T(arq.Venda, u"empresa"));
}

bool ValidaUnidadeLinha(TEstoqueArq& arq, Consulta& linha, const Consulta* produto) {
    const QString nome = arq.tipo().TextoTipo;
    if (!NomesEntrada.contains(nome) && !NomesSaida.contains(nome)) return true;
    if (nome == QStringLiteral("Orçamento")) return true;
    Consulta lido(&rede());
    if (!produto) {
        if (!abre(lido, QStringLiteral("select tipoproduto,unidade from estoque where codigo=") + Aspas(T(linha, u"Codigo")) +
                            QStringLiteral(" and empresa=") + Aspas(empresaEstoqueLinha(arq, linha))))
            return true;
        produto = &lido;
    }
    const Consulta& p = *produto;
    if (T(p, u"tipoproduto") == QStringLiteral("Serviço")) return true;
    const QString daLinha = T(linha, u"Unidade");
    const std::optional<bool> lida = respostaJunta(p, u"zv_unidade", daLinha, u"zv_temunidade");
    Consulta u(&rede());
    if (lida ? !*lida : !abre(u, QStringLiteral("select unidade,relacao from unidade where descricao=") + Aspas(daLinha))) {
        Mensagem(UsuarioLogado + QStringLiteral(", Unidade [") + daLinha + QStringLiteral("] não Cadastrada !!!"), Atencao_, Ok, 0,
                 CorVermelha);
        return false;
    }
    // Without related units, a line's unit other than the product's must
    // stand for the product's unit in the units table.
    const QString doProduto = T(p, u"unidade"), base = lida ? T(p, u"zv_unidadebase") : T(u, u"unidade");
    if (!ConfigGlobal.TemEstoqueUnidade && daLinha != doProduto && base != doProduto) {
        // A unit related to none has no related unit to name: the line's own
        // unit is the one in conflict.
        const QString texto =
            base.trimmed().isEmpty()
                ? QStringLiteral("A Unidade [") + daLinha +
                      QStringLiteral("] não tem Unidade Relacionada na Tabela de Unidades e está diferente da Unidade "
                                     "Padrão do Arquivo de Estoque que é [") +
                      doProduto + QStringLiteral("]: escolha a unidade [") + doProduto +
                      QStringLiteral("] ou relacione as duas na Tabela de Unidades !!!")
                : QStringLiteral("A Unidade Relacionada na Tabela de Unidades é [") + base + QStringLiteral("] e ") +
                      QStringLiteral("está diferente da Unidade Padrão do Arquivo de Estoque que é [") + doProduto +
                      QStringLiteral("] ") + QStringLiteral("Corrija este Conflito !!!");
        Mensagem(texto, QStringLiteral("Operação Incorreta !!!"), Ok, 0, CorVermelha);
        return false;
    }
    return true;
}

// ---- effects of a saved line ----------------------------------------------------------------

namespace {

// The commission the header had before any discount came off it, per data
// module: a discount reduces it once, from that value, however many lines are
// saved; a commission the user types becomes the new base.
// The statement that puts a bought serial number back in stock, when it is
// not there; empty otherwise; nothing when a read failed (a serial that
// could not be looked up is neither in stock nor missing).  `numero` empty:
// the purchase's own number.
std::optional<QString> serialDeVolta(const QString& e, const QString& codigo, const QString& serial, const QString& numero) {
    Consulta s(&rede()), cp(&rede());
    if (abre(s, QStringLiteral("select recno from serie where Empresa=") + Aspas(e) + QStringLiteral(" and Codigo=") +
                    Aspas(codigo) + QStringLiteral(" and CodigoBarra=") + Aspas(serial)))
        return QString();
    if (LeituraFalhou(s)) return std::nullopt;
    if (!abre(cp, QStringLiteral("select numero from seriecp where CodigoBarra=") + Aspas(serial) +
                      QStringLiteral(" and Empresa=") + Aspas(e)))
        return LeituraFalhou(cp) ? std::nullopt : std::optional<QString>(QString());
    return QStringLiteral("insert into serie (empresa,codigobarra,codigo,numero)  values (") + Aspas(e) + u',' +
           Aspas(serial) + u',' + Aspas(codigo) + u',' + Aspas(numero.isEmpty() ? T(cp, u"numero") : numero) + u')';
}

// The mark of the raw-material lines of a kit line (in `totalizador`, with
// `indic_producao` "K"): "K" and the kit line's recno in base 36, which
// fits the column for any recno.
QString marcaKit(const QString& recno) { return u'K' + QString::number(recno.toLongLong(), 36).toUpper(); }

// The lot a saved line could not find, told once the line's unit of work
// has ended.
QString& avisoLote() {
    static QString aviso;
    return aviso;
}

struct ComissaoBase {
    QString recno;
    double original = 0, gravada = 0;
};
QHash<const TEstoqueArq*, ComissaoBase>& comissoes() {
    static QHash<const TEstoqueArq*, ComissaoBase> h;
    return h;
}

}  // namespace

namespace {

// What the steps of a line's save share: the document and its line, the
// unit they write in with its running result, and what one step read or
// wrote for a later one.
struct LinhaEmGravacao {
    LinhaEmGravacao(TEstoqueArq& a, Consulta& l)
        : arq(a), linha(l), venda(a.Venda), nome(a.tipo().TextoTipo), tabela(tabelaLinhas(a)),
          cabecalho(a.tipo().TabelaMovimento), recno(T(l, u"recno")), codigo(T(l, u"Codigo")), tipo(T(l, u"tipo")),
          e(empresaEstoque(l)), qtde(N(l, u"Qtde")), delta(qtde * relacao(l) - a.QtdeItemAnterior) {}

    TEstoqueArq& arq;
    Consulta& linha;
    Consulta& venda;
    const QString nome, tabela, cabecalho, recno, codigo, tipo;
    const QString e;  // the line's stock company
    const double qtde, delta;

    Transacao t{rede()};
    bool ok = t.iniciada();
    void executa(const QString& sql) { ok = ExecutaSql(sql) && ok; }

    // The document's lines as the taxes read them, with the totalling's sums.
    Consulta proprias{&rede()};
    Consulta* linhasLidas = nullptr;
    LeiturasDoDocumento leituras;
    double icmsStDocumento = 0;
    Dinheiro totalDosItens;

    // The line's product, as the stock steps read it.
    QString colunasProduto;
    bool semLote = false;
    Consulta lido{&rede()};
    const Consulta* emUso = nullptr;

    // What the header's commission ends as in this unit, for its value.
    double comissaoFinal = 0;
    std::optional<double> vlComissaoGravado;
    bool kitIncluido = false;
};

void comecaGravacao(LinhaEmGravacao& g) {
    // The line's own write is done: from here on, whatever names the lines'
    // table sends the list back to the server for its rows.
    if (g.arq.LinhaSalvaAtual) g.arq.LinhaSalvaAtual->arma(g.recno);

    avisoLote().clear();
    g.arq.QtdeAntesEdicao = 0;
    UnidadeRelacionadaEscolhida.clear();
    VendedorItem = T(g.linha, u"Vendedor");
}

// Taxes.  The header totals follow the lines the engine's totalling sums.
// The document's lines are read once for the taxes, the total's sums and
// this line's tax type, PIS/COFINS and DIFAL data.
// The totalling's header row, sum and this line's row come with it too,
// kept with the line's row until the list takes it.
// A step that fails answers false: the guard gives the whole unit up.
bool impostos(LinhaEmGravacao& g) {
    Consulta& venda = g.venda;
    g.linhasLidas = g.arq.LinhaSalvaAtual ? &g.arq.LinhaSalvaAtual->documento() : &g.proprias;
    Consulta& linhasLidas = *g.linhasLidas;
    LeiturasDoDocumento& leituras = g.leituras;
    leituras.linhaPis = TabelaPisCofins(g.tipo) == g.tabela ? g.recno : QString();
    leituras.linhas = &linhasLidas;
    g.arq.JuntaLeituraTotais(T(venda, u"recno"), g.recno, leituras);
    if (!CalcularIcmsItens(g.tabela, T(venda, u"cliente"), T(venda, u"empresa"), T(venda, u"Numero"),
                           T(venda, u"ACRESCIMOTOTAL"), T(venda, u"importacao"), QString(), nullptr, &leituras))
        return false;
    g.icmsStDocumento = TotalIcmsSt;
    // The stored header total follows its lines inside the line's unit: a
    // header that says 30 over lines of 40 would be paid and invoiced wrong.
    if (!g.arq.TotalizaMovimento(T(venda, u"recno"), true, &leituras)) return false;
    // What the header holds now, stored and shown alike (the totalling
    // writes the row and takes it into the list, or reads the list again).
    g.totalDosItens = DinheiroCampo(venda, u"total");
    const bool pisLido = !leituras.linhaPis.isEmpty() && linhasLidas.ativo() && linhasLidas.temCampo(u"zv_tributo") &&
                         linhasLidas.localiza(QStringLiteral("recno"), g.recno);
    if (!DefinirCstPisCofins(g.recno, g.tipo, true, pisLido ? &linhasLidas : nullptr)) return false;
    if (g.arq.tela.Status) g.arq.tela.Status(QStringLiteral("Gravado"));
    return true;
}

void produtoDaLinha(LinhaEmGravacao& g) {
    g.colunasProduto = QStringLiteral(
        "select codigo,empresa,descricao,unidade,validade,tipoproduto,ipi,precocompra,saldo,reservado,recno from estoque "
        "where Codigo=") + Aspas(g.codigo) + QStringLiteral(" and Empresa=") + Aspas(g.e);
    // A new line was inserted just now with the dataset's lot as text (a
    // null as ''): an empty one is already what the row holds.
    const Campo loteLinha = g.linha.campoSeExiste(u"Lote");
    g.semLote = g.linha.estado() == EstadoConsulta::Insercao && loteLinha.valido() &&
                loteLinha.tipo() == TipoCampo::Texto && loteLinha.comoTexto().isEmpty();
    // The product of the line's stock company: the row the checks read when it is that one.
    g.emUso = ProdutoEmUso::de(g.codigo, g.e);
}

// A product that could not be read fails the save: "no product" would
// leave the line without its stock.
const Consulta* abreProduto(LinhaEmGravacao& g) {
    if (g.emUso) return g.emUso;
    if (abre(g.lido, g.colunasProduto)) return &g.lido;
    if (LeituraFalhou(g.lido)) g.ok = false;
    return nullptr;
}

[[nodiscard]] bool loteDaLinha(LinhaEmGravacao& g, const QString& operacao, const Consulta& produto) {
    bool falhou = false;
    if (!AtualizarSaldoValidade(operacao, g.e, g.codigo, T(g.linha, u"Lote"), QString(), T(produto, u"tipoproduto"),
                                TruncaDecimais(g.delta), &avisoLote(), &falhou)) {
        if (falhou) g.ok = false;
        else if (!g.semLote)
            g.executa(QStringLiteral("update ") + g.tabela + QStringLiteral(" set lote='' where recno=") + Aspas(g.recno));
    }
    return g.ok;
}

[[nodiscard]] bool estoqueDeEntrada(LinhaEmGravacao& g) {
    const QString& nome = g.nome;
    Consulta& venda = g.venda;
    if (nome == QLatin1String("Compra") && ConfigGlobal.CompraAlteraEstoqueFornecedor) {
        const QString visiveis = FiltroEmpresasVisiveis.trimmed().isEmpty()
                                     ? QStringLiteral("Empresa=") + Aspas(g.e) : FiltroEmpresasVisiveis;
        g.executa(QStringLiteral("update estoque set fornecedor=") + Aspas(T(venda, u"cliente")) +
                  QStringLiteral(",atualizado=") + Aspas(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))) +
                  QStringLiteral(" where codigo=") + Aspas(g.codigo) + QStringLiteral(" and ") + visiveis);
    }
    const QString serial = T(g.linha, u"CodigoFornecedor");
    if (nome == QStringLiteral("Devolução Venda Consignada") && !serial.isEmpty()) {
        const std::optional<QString> sql = serialDeVolta(g.e, g.codigo, serial, QString());
        if (!sql) g.ok = false;
        else if (!sql->isEmpty()) g.executa(*sql);
    }
    const Consulta* p = abreProduto(g);
    if (p && T(*p, u"tipoproduto") != QStringLiteral("Serviço")) {
        const Consulta& produto = *p;
        // The product row is written without the replication journal.
        QStringList mudancas;
        if (nome == QLatin1String("Compra"))
            mudancas << QStringLiteral("Validade=") + DataSql(T(venda, u"DATA"));
        if (N(g.linha, u"Ipi") > 0) mudancas << QStringLiteral("IPI=") + FloatSql(N(g.linha, u"Ipi"));
        if (ConfigGlobal.compramudavalor &&
            (nome == QLatin1String("Compra") || nome == QLatin1String("Entrada Interna") ||
             nome == QStringLiteral("Transferência Entrada"))) {
            const double preco = N(g.linha, u"PrecoVenda");
            const double liquido = preco - N(g.linha, u"Desconto") * preco / 100;
            const double rel = N(g.linha, u"qtderelacionada");
            mudancas << QStringLiteral("PrecoCompra=") + FloatSql(ArredondaModo(2, rel > 0 ? liquido / rel : liquido));
        }
        if (!mudancas.isEmpty())
            g.ok = ExecutaSqlSemReplicacao(QStringLiteral("update estoque set ") + mudancas.join(u',') +
                                               QStringLiteral(" where recno=") + Aspas(T(produto, u"recno"))) && g.ok;
        g.ok = loteDaLinha(g, QStringLiteral("+"), produto) && g.ok;
        g.ok = AtualizarSaldoEstoque(T(produto, u"recno"), QString(), QString(), QString(), quantidadeTexto(g.delta),
                                     g.tipo, QString()) && g.ok;
    }
    // The sale prices follow the cost just bought, with the line; without
    // any formula the user is told after the save (AvisosLinhaGravada).
    if (g.ok && nome == QLatin1String("Compra") && g.arq.CompraCalculaVenda && FormulaPrecoConfigurada())
        g.ok = CalcularPrecoMovimento(g.tabela, T(venda, u"empresa"), T(venda, u"Numero"));
    return g.ok;
}

[[nodiscard]] bool estoqueDeSaida(LinhaEmGravacao& g) {
    const Consulta* p = abreProduto(g);
    if (p && T(*p, u"tipoproduto") != QStringLiteral("Serviço")) {
        const Consulta& produto = *p;
        g.ok = loteDaLinha(g, QStringLiteral("-"), produto) && g.ok;
        // A reservation rebuilds every reserved quantity from the lines
        // (AtualizarSaldoEstoque), which this line is already one of.
        g.ok = AtualizarSaldoEstoque(T(produto, u"recno"), QString(), QString(), QString(), quantidadeTexto(g.delta),
                                     g.tipo, QString()) && g.ok;
    }
    return g.ok;
}

// The twin line of an internal transfer follows the quantity.
[[nodiscard]] bool gemeoDaTransferencia(LinhaEmGravacao& g) {
    Consulta& venda = g.venda;
    const QString& tabela = g.tabela;
    const QString& codigo = g.codigo;
    const double qtde = g.qtde;
    const QString placa = T(venda, u"placa"), numero = T(venda, u"Numero");
    if (!(g.ok && (placa.contains(QLatin1String("SI")) || placa.contains(QLatin1String("EI"))))) return g.ok;
    Consulta gemeo(&rede());
    Consulta gl(&rede());
    const bool temGemeo = abre(gemeo, QStringLiteral("select recno,numero,empresa from venda where numero=") + Aspas(placa) +
                                          QStringLiteral(" and placa=") + Aspas(numero));
    // A twin that could not be read would be left with the old quantity.
    if (!temGemeo && LeituraFalhou(gemeo)) g.ok = false;
    if (!temGemeo) return g.ok;
    const bool temLinha = abre(gl, QStringLiteral("select recno,qtde,empresa,tipo from ") + tabela +
                                       QStringLiteral(" where numero=") + Aspas(T(gemeo, u"numero")) +
                                       QStringLiteral(" and Empresa=") + Aspas(T(gemeo, u"empresa")) +
                                       QStringLiteral(" and codigo=") + Aspas(codigo) + QStringLiteral(" and qtde=") +
                                       FloatSql(g.arq.QtdeItemAnterior / relacao(g.linha)));
    if (!temLinha && LeituraFalhou(gl)) g.ok = false;
    if (!temLinha) return g.ok;
    g.executa(QStringLiteral("update ") + tabela + QStringLiteral(" set qtde=") + FloatSql(qtde) +
              QStringLiteral(",total=precovenda*") + FloatSql(qtde) + QStringLiteral(" where recno=") +
              Aspas(T(gl, u"recno")));
    g.ok = AtualizarSaldoEstoque(QString(), T(gl, u"empresa"), QStringLiteral("codigo"), codigo,
                                 quantidadeTexto(g.delta), T(gl, u"tipo"), QString()) && g.ok;
    // Summed by the server in the statement itself, so that another
    // workstation's change of the twin is not overwritten.
    g.executa(QStringLiteral("update ") + g.cabecalho + QStringLiteral(" set total=(select coalesce(sum(total),0) from ") +
              tabela + QStringLiteral(" where tipo<>'R' and Numero=") + Aspas(placa) + QStringLiteral(" and empresa=") +
              Aspas(T(gl, u"empresa")) + QStringLiteral(") where numero=") + Aspas(placa) +
              QStringLiteral(" and placa=") + Aspas(numero));
    RegistraLog(QStringLiteral("Alterando vínculo"),
                QStringLiteral("Alterando qtde produto da [Emp=") + T(venda, u"empresa") + QStringLiteral(" Num=") +
                    numero + u']' + CrLf + QStringLiteral("[Cód=") + codigo + QStringLiteral(" Descrição=") +
                    T(g.linha, u"descricao") + u']' + CrLf + QStringLiteral("[Qtde de (") + numeroTexto(N(gl, u"qtde")) +
                    QStringLiteral(") para (") + numeroTexto(qtde) + QStringLiteral(")  ]") + CrLf +
                    QStringLiteral("vinculado a [Emp=") + T(gemeo, u"empresa") + QStringLiteral(" Num=") +
                    T(gemeo, u"numero") + u']');
    return g.ok;
}

// The header commission, less the share of the header discount.
[[nodiscard]] bool comissaoDoCabecalho(LinhaEmGravacao& g) {
    Consulta& venda = g.venda;
    const double desconto = N(venda, u"DESCONTOTOTAL");
    ComissaoBase& base = comissoes()[&g.arq];
    const double comissaoAtual = N(venda, u"COMISSAO");
    g.comissaoFinal = comissaoAtual;
    // The column keeps cents: what this save wrote comes back rounded.
    if (base.recno != T(venda, u"recno") || std::fabs(comissaoAtual - base.gravada) > 0.005 + 1e-9)
        base = {T(venda, u"recno"), comissaoAtual, comissaoAtual};
    if (!(desconto > 0 && ConfigGlobal.AbateDescontoComissao && base.original > 0)) return g.ok;
    // A sum or a total that could not be read would set a wrong commission.
    Consulta ipi(&rede());
    double somaIpi = 0;
    if (abre(ipi, QStringLiteral("select sum(vlipi) from ") + g.tabela + QStringLiteral(" where tipo<>'R' and Numero=") +
                      Aspas(T(g.linha, u"Numero")) + QStringLiteral(" and tipo<>'R' and (empresa=") +
                      Aspas(T(g.linha, u"empresa")) + QStringLiteral(" or empresa is null)")))
        somaIpi = ipi.campo(0).comoReal();
    else if (LeituraFalhou(ipi))
        g.ok = false;
    Consulta total(&rede());
    double totalCabecalho = N(venda, u"TOTAL");
    if (abre(total, QStringLiteral("select total from ") + g.cabecalho + QStringLiteral(" where recno=") +
                        Aspas(T(venda, u"recno"))))
        totalCabecalho = N(total, u"total");
    else if (LeituraFalhou(total))
        g.ok = false;
    const double liquido = totalCabecalho - somaIpi;
    if (g.ok && liquido > 0) {
        const double p = desconto * 100 / liquido;
        const double comissao = base.original - base.original * p / 100;
        g.executa(QStringLiteral("update ") + g.cabecalho + QStringLiteral(" set comissao=") + FloatSql(comissao) +
                  QStringLiteral(",vlcomissao=") + FloatSql(comissao * liquido / 100) + QStringLiteral(" where recno=") +
                  Aspas(T(venda, u"recno")));
        base.gravada = comissao;
        g.comissaoFinal = comissao;
        g.vlComissaoGravado = comissao * liquido / 100;
    }
    return g.ok;
}

// A dispatch is done ("OK") once every line has gone out in full: the
// list paints it so.  Decided by the server over the lines as they are now.
[[nodiscard]] bool marcaDaExpedicao(LinhaEmGravacao& g) {
    if (g.nome == QStringLiteral("Expedição"))
        g.executa(QStringLiteral("update ") + g.cabecalho + QStringLiteral(" set serie=if(exists(select 1 from ") + g.tabela +
                  QStringLiteral(" where tipo<>'R' and Numero=") + Aspas(T(g.linha, u"Numero")) +
                  QStringLiteral(" and (empresa=") + Aspas(T(g.linha, u"empresa")) +
                  QStringLiteral(" or empresa is null) and coalesce(lucropresumido,0)<qtde),'','OK')"
                                 " where recno=") +
                  Aspas(T(g.venda, u"recno")));
    return g.ok;
}

// The raw materials of a kit: inserted with the line and kept in step
// with its quantity (quantity × per-kit quantity), never once per save.
[[nodiscard]] bool materiasPrimasDoKit(LinhaEmGravacao& g) {
    Consulta& linha = g.linha;
    const QString& tabela = g.tabela;
    const QString& tipo = g.tipo;
    if (!(g.ok && TipoEm(tipo, TiposSubtraiEstoque()) && g.arq.LancarKitProducao &&
          !TabelaVazia(QStringLiteral("kitprima"))))
        return g.ok;
    Consulta kit(&rede());
    const bool temKit = abre(kit, QStringLiteral("select * from kitprima where codigoproduto=") + Aspas(g.codigo) +
                                      QStringLiteral(" and empresa=") + Aspas(T(linha, u"empresa")));
    if (!temKit && LeituraFalhou(kit)) g.ok = false;
    if (!temKit) return g.ok;
    const QString marca = marcaKit(g.recno);
    for (kit.primeiro(); !kit.eof() && g.ok; kit.proximo()) {
        const double porKit = N(kit, u"qtde"), custo = N(kit, u"PrecoCusto");
        const double quantidade = porKit * g.qtde;
        Consulta existente(&rede());
        const bool jaInserida =
            abre(existente, QStringLiteral("select recno,qtde from ") + tabela + QStringLiteral(" where numero=") +
                                Aspas(T(linha, u"numero")) + QStringLiteral(" and empresa=") + Aspas(T(linha, u"empresa")) +
                                QStringLiteral(" and codigo=") + Aspas(T(kit, u"codigo")) +
                                QStringLiteral(" and indic_producao='K' and totalizador=") + Aspas(marca));
        // A raw material that could not be looked up is not one still
        // to insert: it would be inserted a second time.
        if (!jaInserida && LeituraFalhou(existente)) {
            g.ok = false;
            break;
        }
        if (jaInserida) {
            const double mudanca = quantidade - N(existente, u"qtde");
            if (std::fabs(mudanca) < 1e-9) continue;
            g.executa(QStringLiteral("update ") + tabela + QStringLiteral(" set qtde=") + FloatSql(quantidade) +
                      QStringLiteral(",total=") + FloatSql(quantidade * custo) + QStringLiteral(" where recno=") +
                      Aspas(T(existente, u"recno")));
            g.ok = AtualizarSaldoEstoque(QString(), ValorPadrao(T(kit, u"empresabaixa"), T(linha, u"empresa")),
                                         QStringLiteral("codigo"), T(kit, u"codigo"), quantidadeTexto(mudanca), tipo,
                                         QString()) && g.ok;
            continue;
        }
        ItemMovimento i;
        i.Numero = T(linha, u"numero");
        i.Maquina = T(g.venda, u"maquina");
        i.Codigo = T(kit, u"codigo");
        i.Tipo = tipo;
        i.PrecoVenda = quantidadeTexto(custo);
        i.Qtde = quantidadeTexto(quantidade);
        i.Total = quantidadeTexto(quantidade * custo);
        i.Desconto = i.Acrescimo = i.VlDesconto = i.indicador_cancelado = i.qtd_cancelado = QStringLiteral("0");
        i.indic_producao = QStringLiteral("K");
        i.totalizador = marca;
        if (IncluirItemMovimento(tabela, QStringLiteral("S"), T(linha, u"empresa"), i).isEmpty()) g.ok = false;
        g.kitIncluido = true;
    }
    return g.ok;
}

// The stored total is the document's whole value, with its IPI, ICMS-ST,
// import costs, freight and discount, not only what the lines add up to:
// the payment, the ledger and the invoice read it.  Written with the line,
// so that a line never stands beside a header that does not count it.
// False when the unit has been given up here.
bool totalEDescontoDoCabecalho(LinhaEmGravacao& g, LiberacaoDescontoLinha* liberacao) {
    if (!g.ok) return true;
    Consulta& venda = g.venda;
    const bool kitIncluido = g.kitIncluido;
    const bool saida = NomesSaida.contains(g.nome);
    const QString recnoCabecalho = T(venda, u"recno");
    // The lines' sums of the tax read serve the total when nothing since
    // wrote the columns they add: on an exit kind nothing does but a
    // kit's raw materials.
    const bool somasValem = g.leituras.somas && !kitIncluido && saida;
    SomasLinhas somas;
    const std::optional<Dinheiro> recalculado =
        g.arq.TotalRecalculado(kitIncluido ? std::nullopt : std::optional<double>(g.icmsStDocumento),
                               somasValem ? &*g.leituras.somas : nullptr, &somas);
    if (!recalculado) {
        // The total could not be worked out from what was read: no total
        // is better than a wrong one beside the line.
        g.t.desfaz();
        return false;
    }
    const Dinheiro total = *recalculado;
    // The header is saved again with its line.  Its discount is held
    // against the lines as they are now: a line made cheaper raises the
    // share the same discount makes.  Above the ceiling the unit stops
    // here; the supervisor is asked once it is rolled back (no question
    // while it holds its locks), and a release runs it again.
    const double percentual = PercentualDescontoCabecalho(DinheiroCampo(venda, u"descontototal"), somas);
    if (DescontoAcimaDoMaximo(T(venda, u"tipo"), DinheiroCampo(venda, u"descontototal"), percentual) &&
        !(liberacao && liberacao->liberado)) {
        if (liberacao) liberacao->percentual = percentual;
        g.t.desfaz();
        return false;
    }
    // The commission value follows the total, net of the lines' IPI, as
    // the header's own save works it out; written only when it changes.
    Consulta& linhasLidas = *g.linhasLidas;
    double ipiLinhas = 0;
    for (linhasLidas.primeiro(); !linhasLidas.eof(); linhasLidas.proximo()) ipiLinhas += N(linhasLidas, u"vlipi");
    const double vlComissao = g.comissaoFinal == 0 ? 0 : (total.paraDouble() - ipiLinhas) * g.comissaoFinal / 100;
    const bool comissaoMuda = venda.temCampo(u"vlcomissao") &&
                              std::fabs(g.vlComissaoGravado.value_or(N(venda, u"vlcomissao")) - vlComissao) > 0.00005;
    if (comissaoMuda)
        g.executa(QStringLiteral("update ") + g.cabecalho + QStringLiteral(" set vlcomissao=") + FloatSql(vlComissao) +
                  QStringLiteral(" where recno=") + Aspas(recnoCabecalho));
    // A sale's line without kit, IPI or ICMS-ST mostly comes to what the
    // totalling has just written: the header already holds it.  Nothing
    // between the two writes changes a sale's header total.
    const bool jaGravado = !kitIncluido && saida && venda.estado() == EstadoConsulta::Navegacao &&
                           total == g.totalDosItens && DinheiroCampo(venda, u"total") == total;
    if (!jaGravado)
        g.ok = ExecutaSql(ComandoTotalCabecalho(g.cabecalho, total, recnoCabecalho)) && g.ok;
    if (g.ok && (DinheiroCampo(venda, u"total") != total || comissaoMuda) && venda.estado() == EstadoConsulta::Navegacao) {
        venda.atualiza();
        venda.localiza(QStringLiteral("recno"), recnoCabecalho);
    }
    return true;
}

}  // namespace

bool DetGravado(TEstoqueArq& arq, Consulta& linha, LiberacaoDescontoLinha* liberacao) {
    LinhaEmGravacao g(arq, linha);
    comecaGravacao(g);
    if (!impostos(g)) return false;
    produtoDaLinha(g);
    // Each step answers the unit's result so far: the steps after a failed
    // one still run as they always did (a failed read leaves them nothing to
    // write), and the unit is given up below.
    bool ok = true;
    if (NomesEntrada.contains(g.nome)) ok = estoqueDeEntrada(g) && ok;
    else if (NomesSaida.contains(g.nome)) ok = estoqueDeSaida(g) && ok;
    ok = gemeoDaTransferencia(g) && ok;
    ok = comissaoDoCabecalho(g) && ok;
    ok = marcaDaExpedicao(g) && ok;
    ok = materiasPrimasDoKit(g) && ok;
    if (!totalEDescontoDoCabecalho(g, liberacao)) return false;
    if (!ok || !g.ok) {
        g.t.desfaz();
        return false;
    }
    return g.t.confirma();
}

// After the line's unit of work: the expiry of a new lot and the margin
// warning, which open windows and so never run inside it.
void AvisosLinhaGravada(TEstoqueArq& arq, Consulta& linha) {
    if (!avisoLote().isEmpty()) {
        const QString aviso = std::exchange(avisoLote(), QString());
        MostraMensagem(aviso, {.corTexto = CorVermelha});
    }
    const QString nome = arq.tipo().TextoTipo;
    const QString lote = T(linha, u"lote");
    static const QStringList semValidade{QStringLiteral("Pré-Pedido"), QStringLiteral("Nova Versão"), QStringLiteral("Orçamento")};
    static const QStringList semJanela{QStringLiteral("Ordem de Serviço"), QStringLiteral("Adesão"), QStringLiteral("Orçamento"),
                                       QStringLiteral("Pedido para Fornecedor"), QStringLiteral("Pré-Pedido"),
                                       QStringLiteral("Nova Versão")};
    if (!lote.isEmpty() && !semValidade.contains(nome)) {
        Consulta v(&rede());
        if (abre(v, QStringLiteral("select validade from validade where empresa=") + Aspas(T(linha, u"empresa")) +
                        QStringLiteral(" and codigo=") + Aspas(T(linha, u"codigo")) + QStringLiteral(" and Lote=") + Aspas(lote)) &&
            T(v, u"validade").isEmpty() && !semJanela.contains(nome)) {
            QVariant resposta;
            QWidget* janela = CriaFormulario(QStringLiteral("TGeralValidade"));
            ChamaEntrada(janela, QStringLiteral("TGeralValidade"),
                         PedidoEntrada{QStringLiteral("ExecutarValidade"),
                                       QStringList{T(linha, u"Codigo"), T(arq.Venda, u"empresa"), lote, nome}, true, 0, &resposta});
            if (resposta.toString() == QLatin1String("LT") && arq.tela.SelecionaColuna) arq.tela.SelecionaColuna(QStringLiteral("lote"));
            if (arq.tela.FocaGradeItens) arq.tela.FocaGradeItens();
        }
    }
    if (nome == QLatin1String("Compra") && arq.CompraCalculaVenda && !FormulaPrecoConfigurada())
        Mensagem(UsuarioLogado + QStringLiteral(" essa função só pode ser executada se você definir no cadastro de Estoque a "
                                                "Fórmula de Calculo Personalizada."),
                 Atencao_, QStringLiteral("ERRO"), 0, CorVermelha);
    static const QStringList margem{QStringLiteral("Venda"), QStringLiteral("Venda Consignada"), QStringLiteral("Locação"),
                                    QStringLiteral("Orçamento"), QStringLiteral("Pedido Cliente"), QStringLiteral("Desenvolvimento"),
                                    QStringLiteral("Ordem de Serviço"), QStringLiteral("Adesão")};
    if (margem.contains(nome) && arq.ExibirMargemAbaixo && N(linha, u"Qtde") != 0)
        VerificaMargemGrupo(T(linha, u"Codigo"), T(arq.Venda, u"empresa"), N(linha, u"Total") / N(linha, u"Qtde"));
}

// ---- the line's save ------------------------------------------------------------------------

namespace {

bool custoELoteDaCompra(TEstoqueArq& arq, Consulta& linha);

// What a line takes from its header when left empty; before the grid's
// question, which names the document.
void chavesDoCabecalho(TEstoqueArq& arq, Consulta& linha) {
    for (const char16_t* c : {u"Numero", u"Empresa", u"Maquina"}) {
        const Campo f = linha.campoSeExiste(QStringView(c));
        if (f.valido() && f.comoTexto().trimmed().isEmpty()) f.define(T(arq.Venda, QStringView(c)));
    }
    const Campo tipo = linha.campoSeExiste(u"tipo");
    if (tipo.valido() && tipo.comoTexto().trimmed().isEmpty()) tipo.define(T(arq.Venda, u"tipo"));
}

// Writes the line and its effects as one unit; answers the recno written.
// Checks that can refuse come first, so that a refusal leaves the line in
// the grid, in edit, and nothing written.  `gradePrevista`: the id a new
// line's distribution was written under before the unit.
QString gravaLinha(TEstoqueArq& arq, Consulta& linha, const QString& gradePrevista) {
    const QString tabela = tabelaLinhas(arq);
    const bool nova = linha.estado() == EstadoConsulta::Insercao;
    QString recno;
    QString falha;
    LiberacaoDescontoLinha desconto;
    // A statement that fails inside the unit is not shown there (the user
    // would hold its locks while reading): the watch counts it and the user
    // is told once the unit is rolled back.  A unit that a deadlock or a lock
    // wait ended runs once more, whole; on the normal road this costs nothing.
    const auto unidade = [&]() -> bool {
        recno = T(linha, u"recno");
        VigiaFalhasSql vigia;
        Transacao t(rede());
        bool ok = t.iniciada();
        // The change is measured against what the stored row moved, read
        // inside the unit: the quantity the line had before this edit.
        arq.QtdeItemAnterior = 0;
        if (ok && !nova) {
            Consulta antes(&rede());
            if (abre(antes, QStringLiteral("select qtde,qtderelacionada from ") + tabela + QStringLiteral(" where recno=") +
                                Aspas(recno) + QStringLiteral(" for update")))
                arq.QtdeItemAnterior = N(antes, u"qtde") * relacao(antes);
            // Not read is not nothing: the stock would move by the whole quantity.
            else if (LeituraFalhou(antes))
                ok = false;
        }
        if (!ok || !custoELoteDaCompra(arq, linha)) {
            recno.clear();
        } else if (nova) {
            RegistraLog(QStringLiteral("Inclusão de detalhe Movimento"),
                        QStringLiteral("Incluído detalhe ") + T(linha, u"Numero") + QStringLiteral(" empresa=") +
                            T(linha, u"Empresa") + QStringLiteral(" Código=") + T(linha, u"codigo") + QStringLiteral("  Qtde=") +
                            T(linha, u"qtde"));
            recno = InsereRegistro(linha, tabela, false);
            if (recno == QLatin1String("0")) recno.clear();
            if (!recno.isEmpty()) linha.campo(u"recno").define(recno);
        } else if (!GravaAlteracoes(linha, tabela, recno)) {
            recno.clear();
        }
        // A new line has its recno only now: the distribution written under
        // the predicted id moves to it inside the unit, before the stock.
        bool grade = true;
        if (nova && !recno.isEmpty() && !gradePrevista.isEmpty() && gradePrevista != recno)
            grade = ExecutaSql(QStringLiteral("update grademovimento set id_vendadet=") + Aspas(recno) +
                               condicaoGradePrevista(linha, gradePrevista));
        ok = !recno.isEmpty() && grade && DetGravado(arq, linha, &desconto) && vigia.falhas() == 0 && t.confirma();
        if (!ok) {
            t.desfaz();
            falha = vigia.falhas() ? vigia.erro() : rede().erro().mensagem;
            // The line is new again for a second run, or for the user.
            if (nova) linha.campo(u"recno").defineNulo();
        }
        return ok;
    };
    // The distribution was kept before the unit: without its line it is
    // taken back out, so that no cell counts a line that was not written.
    const auto semGrade = [&] {
        if (nova && !gradePrevista.isEmpty() &&
            !ExecutaSql(QStringLiteral("delete from grademovimento") + condicaoGradePrevista(linha, gradePrevista)))
            RegistraLog(QStringLiteral("Inclusão de detalhe Movimento"),
                        QStringLiteral("Grade sem item não apagada: ") + T(linha, u"Numero") + QStringLiteral(" Código=") +
                            T(linha, u"codigo") + QStringLiteral(" id=") + gradePrevista);
    };
    bool gravada = RepeteSeCedeuBloqueio(rede(), unidade);
    if (!gravada && desconto.percentual) {
        // The header's discount went above the ceiling with this line: the
        // unit is rolled back by now, so the supervisor is asked with nothing
        // held.  Released, the whole unit runs again; refused, nothing of the
        // line stays.
        if (!LiberaDescontoAcimaDoMaximo(T(arq.Venda, u"cliente"), T(arq.Venda, u"Numero"), *desconto.percentual)) {
            semGrade();
            AbortaSilenciosamente();
        }
        desconto = {true, std::nullopt};
        gravada = RepeteSeCedeuBloqueio(rede(), unidade);
    }
    if (!gravada) {
        semGrade();
        RegistraLog(QStringLiteral("Falha gravação detalhe"), T(linha, u"Numero") + QStringLiteral(" Código=") +
                                                                  T(linha, u"codigo") + QStringLiteral(" ") + falha);
        Mensagem(UsuarioLogado + QStringLiteral(" o ítem não foi gravado, nada foi alterado. Verifique !!!") +
                     (falha.isEmpty() ? QString() : QStringLiteral("\n") + falha),
                 Atencao_, Ok, 0, CorVermelha);
        AbortaSilenciosamente();
    }
    AvisosLinhaGravada(arq, linha);
    return recno;
}

}  // namespace

namespace {

// What a purchase line writes to the product before the line itself: its
// cost and the registration of a new lot; inside the line's unit of work.
bool custoELoteDaCompra(TEstoqueArq& arq, Consulta& linha) {
    Consulta& venda = arq.Venda;
    bool ok = true;
    if (ConfigGlobal.CustoMudaValor && T(venda, u"tipo") == QLatin1String("2") && N(linha, u"precovenda") > 0) {
        Consulta p(&rede());
        if (abre(p, QStringLiteral("select recno,saldo,custoMedio,precocusto,PrecoCustoAntigo,Atualizado,pis,cofins from estoque "
                                   "where Codigo=") + Aspas(T(linha, u"codigo")) + QStringLiteral(" and Empresa=") +
                            Aspas(T(venda, u"empresa")))) {
            const double rel = N(linha, u"qtderelacionada");
            const double q = rel > 0 ? N(linha, u"Qtde") * rel : N(linha, u"Qtde");
            const double custo = CustoUnitarioCompra(venda, linha, nullptr, N(linha, u"mva"), q, T(p, u"cofins"), T(p, u"pis"));
            const QString recno = Aspas(T(p, u"recno"));
            const double saldo = N(p, u"saldo"), anterior = N(p, u"precocusto"), medio = N(p, u"custoMedio");
            std::optional<double> novo;
            if (ConfigGlobal.metodocustomedio == QLatin1String("Ponderada"))
                novo = RecalcularCustoMedio(T(linha, u"empresa"), T(linha, u"codigo"), &venda, &linha, false);
            else if (ConfigGlobal.metodocalculocustomedio && saldo > 0) {
                const double qb = N(linha, u"Qtde") * relacao(linha);
                novo = ((saldo - qb) * anterior + qb * custo) / saldo;
            } else if (std::fabs(anterior - custo) > 0.00005 && medio != 0) novo = anterior > 0 ? (medio + custo) / 2 : custo;
            else if (medio == 0) novo = custo;
            if (novo) ok = ExecutaSql(QStringLiteral("update estoque set customedio=") + FloatSql(*novo) +
                                      QStringLiteral(" where recno=") + recno) && ok;
            ok = AtualizarCustoKit(T(venda, u"empresa"), T(linha, u"codigo"), quantidadeTexto(custo)) && ok;
            const QDate hoje = DataHoje.isValid() ? DataHoje : QDate::currentDate();
            if (!(N(p, u"PrecoCustoAntigo") != 0 && std::fabs(anterior - custo) < 0.00005) &&
                p.campo(u"Atualizado").comoData() != hoje)
                ok = ExecutaSql(QStringLiteral("update estoque set PrecoCustoAntigo=precocusto,atualizado=") +
                                DataSql(DataParaTexto(hoje)) + QStringLiteral(" where recno=") + recno) && ok;
            ok = ExecutaSql(QStringLiteral("update estoque set precocusto=") + FloatSql(custo) + QStringLiteral(" where recno=") +
                            recno) && ok;
        } else if (LeituraFalhou(p)) {
            // The cost would stay what it was beside a purchase that changed it.
            ok = false;
        }
    }
    const QString lote = T(linha, u"Lote"), nome = arq.tipo().TextoTipo;
    if (!lote.isEmpty() && (nome == QLatin1String("Compra") || nome == QLatin1String("Compra Consignada"))) {
        const QString e = empresaEstoque(linha);
        Consulta v(&rede());
        const bool registrado = abre(v, QStringLiteral("select recno from validade where Empresa=") + Aspas(e) +
                                            QStringLiteral(" and Codigo=") + Aspas(T(linha, u"codigo")) +
                                            QStringLiteral(" and Lote=") + Aspas(lote));
        // A lot that could not be looked up is not a new one: it would be registered twice.
        if (!registrado && LeituraFalhou(v))
            ok = false;
        else if (!registrado)
            ok = ExecutaSql(QStringLiteral("insert into validade (empresa,codigo,lote,saldo)  values (") + Aspas(e) + u',' +
                            Aspas(T(linha, u"codigo")) + u',' + Aspas(lote) + QStringLiteral(",'0')")) && ok;
    }
    return ok;
}

}  // namespace

void VendaDetBeforePost(TEstoqueArq& arq, Consulta& linha) {
    if (arq.tipo().Historico) {
        Mensagem(QStringLiteral("Não é Permitido alterar Histórico !!!"), QStringLiteral("Operação Incorreta !!!"), Ok, 0,
                 CorVermelha);
        linha.cancela();
        AbortaSilenciosamente();
    }
    // The checks and the taxes of the unit ask the company's settings
    // several times; nothing in a line's save writes them, nor in the other
    // lines of the same sale.
    const MesmaLeituraConfig umaLeitura(true, ChaveLeiturasVenda(arq));
    // Refused before the unit of work and outside the save pattern, so that
    // the line stays in the grid, in edit, with what the user typed.
    Consulta produto(&rede());
    ValidaLinhaAntesGravar(arq, linha, &produto);
    // The grid check and the stock update take the product's recno, kind
    // and grid from the row the checks have just read.
    const ProdutoEmUso emUso(produto);
    chavesDoCabecalho(arq, linha);
    const std::optional<QString> grade = distribuicaoGrade(linha);
    if (!grade) AbortaSilenciosamente();
    LinhaSalva salva(rede(), linha, tabelaLinhas(arq));
    struct Solta {
        TEstoqueArq& arq;
        ~Solta() { arq.LinhaSalvaAtual = nullptr; }
    } solta{arq};
    arq.LinhaSalvaAtual = &salva;
    GravaPorConta(
        linha, [&] { return gravaLinha(arq, linha, *grade); }, false,
        [&](const QString& recno) { return salva.tomaNa(linha, recno); });
    // A typed total belongs to the line it was typed on, new or changed: the
    // next line's total is computed again.
    arq.TotalDigitado = false;
}

// ---- deletion of a line -----------------------------------------------------------------------

bool ExcluirMovimentoVinculado(const QString& tabelaCabecalho, const QString& recnoLinha) {
    Consulta c(&rede());
    if (!abre(c, QStringLiteral("select numero,empresa,recno from ") + tabelaCabecalho + QStringLiteral(" where Empresa=") +
                     Aspas(FormProceda->EmpresaPadrao) + QStringLiteral(" and placa like ") +
                     Aspas(QStringLiteral("%(") + recnoLinha + QStringLiteral(")%"))) ||
        T(c, u"numero").isEmpty())
        return true;
    bool ok = true;
    Consulta l(&rede());
    if (abre(l, QStringLiteral("select tipo,codigo,numero,empresa,qtde,recno from ") + tabelaCabecalho +
                    QStringLiteral("det where Empresa=") + Aspas(FormProceda->EmpresaPadrao) + QStringLiteral(" and numero=") +
                    Aspas(T(c, u"numero"))))
        for (l.primeiro(); !l.eof(); l.proximo())
            ok = EstornarItemMovimento(tabelaCabecalho + QStringLiteral("det"), T(l, u"recno"),
                                       QStringLiteral("matprima")) &&
                 ok;
    return ExecutaSql(QStringLiteral("delete from ") + tabelaCabecalho + QStringLiteral(" where recno=") +
                      Aspas(T(c, u"recno"))) &&
           ok;
}

void VendaDetBeforeDelete(TEstoqueArq& arq, Consulta& linha) {
    ConfiguracaoMovimento& k = arq.tipo();
    const QString nome = k.TextoTipo, tabela = k.TabelaDetalhe;
    Consulta& venda = arq.Venda;
    const QString tipoLinha = T(linha, u"tipo"), tipoCab = T(venda, u"tipo");
    const QString codigo = T(linha, u"Codigo"), numero = T(venda, u"Numero"), empresa = T(venda, u"empresa");
    const QString recno = T(linha, u"recno"), placa = T(venda, u"placa");
    const auto recusa = [](const QString& texto, const QString& tipo = QStringLiteral("ERRO"), bool registra = false,
                           const QString& titulo = Atencao_) {
        Mensagem(UsuarioLogado + texto, titulo, tipo, 0, CorVermelha, 0, 0, nullptr, registra);
        AbortaSilenciosamente();
    };
    if (arq.RecPag.ativo() && !arq.RecPag.vazio())
        recusa(QStringLiteral(" não é possível excluir itens de um movimento que já tenha pagamentos associados a ele, para tal é "
                              "necessário excluir todos os pagamentos referentes a [") + numero +
               QStringLiteral("] no Módulo Financeiro."));
    if (k.GradeItensAtiva) {
        if (tipoLinha == QLatin1String("R")) recusa(QStringLiteral(" esse ítem já foi excluído !!!"));
        if (TipoEm(tipoCab, QStringLiteral("01568A")) && !T(venda, u"nf").isEmpty())
            recusa(QStringLiteral(" não é possível excluir um ítem do movimento com nota fiscal associada !!!"));
    }
    if (placa.left(3).toUpper() == QLatin1String("VC-") && TipoEm(tipoCab, QStringLiteral("4561")) &&
        !arq.TestaVinculoConsignacao(empresa, placa, tipoCab))
        AbortaSilenciosamente();
    if (tipoCab == QLatin1String("A") && !placa.isEmpty()) {
        Consulta v(&rede());
        if (abre(v, QStringLiteral("select recno from venda where empresa=") + Aspas(empresa) + QStringLiteral(" and numero=") +
                        Aspas(placa)))
            recusa(QStringLiteral(", não é possível excluir este movimento pois existe uma movimento relacionado [") + placa +
                       QStringLiteral("] verifique !!!"),
                   QStringLiteral("ERRO"), true);
    }
    if (tipoCab == QLatin1String("B") && QStringLiteral("VN-,PD-").contains(placa.left(3)) && placa.size() >= 3) {
        Consulta v(&rede());
        if (abre(v, QStringLiteral("select recno from venda where empresa=") + Aspas(empresa) + QStringLiteral(" and placa=") +
                        Aspas(placa) + QStringLiteral(" and (tipo=1 or tipo=6)")))
            recusa(QStringLiteral(" não é possível excluir um ítem de uma devolução que já foi convertida !!!"));
    }
    if (k.Historico) recusa(QStringLiteral(" não é permitido excluir histórico !!!"), Ok, false, QStringLiteral("Operação Incorreta !!!"));
    if (!ConfigGlobal.EstoqueNegativo && TipoEm(tipoCab, QStringLiteral("247BF")) &&
        !ValidarSaldoRestante(T(linha, u"empresa"), codigo, N(linha, u"qtde") * relacao(linha)))
        AbortaSilenciosamente();
    if (tipoLinha == QLatin1String("R")) AbortaSilenciosamente();
    if (tipoCab != QLatin1String("E")) arq.ExisteExpedicao(empresa, placa);
    if (!k.ExcluirHabilitado) AbortaSilenciosamente();
    if (!TemDireito(QStringLiteral("MovimentoExcluirItem")) && !k.PodeExcluirItem &&
        !LiberacaoSupervisor(QStringLiteral("Exclusão de Ítem"), QStringLiteral("MovimentoExcluirItem"),
                             QStringLiteral("Liberada Exclusão do ítem") + codigo + QStringLiteral(" do Movimento=") + numero +
                                 QStringLiteral(" Cliente / Fornecedor = ") + T(venda, u"cliente")))
        AbortaSilenciosamente();
    {
        const QString tabelaSerie = TipoEm(tipoLinha, QStringLiteral("0,1,5,6,8,A,U,P,L,H")) ? QStringLiteral("serievn")
                                    : TipoEm(tipoLinha, QStringLiteral("2,4,7,B,C,F,J")) ? QStringLiteral("seriecp") : QString();
        Consulta s(&rede());
        if (!tabelaSerie.isEmpty() &&
            abre(s, QStringLiteral("select recno from ") + tabelaSerie + QStringLiteral(" where empresa=") +
                        Aspas(T(linha, u"empresa")) + QStringLiteral(" and numero=") + Aspas(T(linha, u"numero")) +
                        QStringLiteral(" and codigo=") + Aspas(codigo)))
            recusa(QStringLiteral(" será necessário apagar os seriais associados a ") + T(linha, u"numero") +
                   QStringLiteral(" antes de excluir o produto !!!"), Ok);
    }
    if (nome == QLatin1String("Venda Consignada") || nome == QStringLiteral("Locação")) {
        QString devolucao = T(venda, u"destinatario");
        devolucao.remove(u'[').remove(u']');
        Consulta d(&rede());
        if (abre(d, QStringLiteral("select recno from vendadet where empresa=") + Aspas(T(linha, u"empresa")) +
                        QStringLiteral(" and numero=") + Aspas(devolucao) + QStringLiteral(" and classificacaofiscal=") + Aspas(recno)))
            recusa(QStringLiteral(", não é possível excluir este ítem pois está em uso pela devolução de consignação [") + devolucao +
                       QStringLiteral("] verifique !!!"),
                   QStringLiteral("ERRO"), true);
    }
    const QString e = empresaEstoque(linha);
    Consulta produto(&rede());
    const bool existe = abre(produto, QStringLiteral("select unidade,tipoproduto,reservado,recno from estoque where Codigo=") +
                                          Aspas(codigo) + QStringLiteral(" and Empresa=") + Aspas(e));
    const bool movimenta = existe && T(produto, u"tipoproduto") != QStringLiteral("Serviço");
    const bool saida = NomesSaida.contains(nome), entrada = NomesEntrada.contains(nome);
    // Refusals end here: from now on the reversal is written, as one unit.
    if (movimenta && (saida || entrada) && !unidadeCadastrada(T(linha, u"Unidade")))
        recusa(QStringLiteral(" Unidade não Cadastrada !!!"), Ok);

    // What the routines of the unit fail to write is counted, not shown,
    // and told after the rollback.
    VigiaFalhasSql vigia;
    Transacao t(rede());
    bool ok = t.iniciada();
    const auto executa = [&](const QString& sql) { ok = ExecutaSql(sql, nullptr, false) && ok; };
    if (nome == QLatin1String("Pedido Cliente"))
        executa(QStringLiteral("update vendadet set tipo='R'  where recno=") + Aspas(recno));
    const double qtde = N(linha, u"Qtde");
    const double base = qtde * relacao(linha);
    if (movimenta && (saida || entrada)) {
        double loteQtde = qtde;
        if (T(linha, u"Unidade") != T(produto, u"unidade")) {
            Consulta u(&rede());
            if (abre(u, QStringLiteral("select relacao from unidade where descricao=") + Aspas(T(linha, u"Unidade"))))
                loteQtde = qtde * N(u, u"relacao");
        }
        if (entrada && ConfigGlobal.metodocustomedio == QLatin1String("Ponderada")) {
            // A statement refused on the way is counted here and gives the
            // removal up.
            VigiaFalhasSql vigia;
            // The average answered is the one stored: nothing to do with it.
            static_cast<void>(RecalcularCustoMedio(T(linha, u"Empresa"), codigo, &venda, &linha, true));
            ok = vigia.falhas() == 0 && ok;
        }
        avisoLote().clear();
        bool loteFalhou = false;
        if (!AtualizarSaldoValidade(saida ? QStringLiteral("+") : QStringLiteral("-"), e, codigo, T(linha, u"Lote"), QString(),
                                    T(produto, u"tipoproduto"), TruncaDecimais(loteQtde), &avisoLote(), &loteFalhou)) {
            if (loteFalhou) ok = false;
            else executa(QStringLiteral("update ") + tabela + QStringLiteral(" set lote='' where recno=") + Aspas(recno));
        }
        ok = AtualizarSaldoEstoque(T(produto, u"recno"), QString(), QString(), QString(), quantidadeTexto(base), tipoLinha,
                                   QStringLiteral("excluir")) && ok;
    }
    if (existe) {
        const QString serial = T(linha, u"CodigoFornecedor");
        if (entrada) {
            executa(QStringLiteral("delete from seriecp where numero=") + Aspas(T(linha, u"numero")) + QStringLiteral(" and codigo=") +
                    Aspas(codigo) + QStringLiteral(" and codigobarra=") + Aspas(serial) + QStringLiteral(" and empresa=") +
                    Aspas(T(linha, u"empresa")));
            executa(QStringLiteral("delete from serie where codigo=") + Aspas(codigo) + QStringLiteral(" and codigobarra=") +
                    Aspas(serial) + QStringLiteral(" and empresa=") + Aspas(T(linha, u"empresa")));
        } else if (!serial.isEmpty()) {
            const std::optional<QString> sql = serialDeVolta(e, codigo, serial, T(linha, u"numero"));
            if (!sql) ok = false;
            else if (!sql->isEmpty()) executa(*sql);
        }
    }
    // The raw materials this line's saves inserted go with it.
    {
        Consulta materias(&rede());
        if (abre(materias, QStringLiteral("select recno from ") + tabela + QStringLiteral(" where numero=") +
                               Aspas(T(linha, u"numero")) + QStringLiteral(" and empresa=") + Aspas(T(linha, u"empresa")) +
                               QStringLiteral(" and indic_producao='K' and totalizador=") + Aspas(marcaKit(recno))))
            for (materias.primeiro(); !materias.eof(); materias.proximo())
                ok = EstornarItemMovimento(tabela, T(materias, u"recno"), QStringLiteral("matprima")) && ok;
    }
    if ((tipoCab == QLatin1String("1") || tipoCab == QLatin1String("6")) && !TabelaVazia(QStringLiteral("kitprima"))) {
        Consulta v(&rede());
        if (abre(v, QStringLiteral("select recno from venda where placa=") + Aspas(numero + u'(' + recno + u')')))
            ok = ExcluirMovimentoVinculado(QStringLiteral("venda"), recno) && ok;
    }
    if (placa.contains(QLatin1String("SI")) || placa.contains(QLatin1String("EI"))) {
        Consulta gemeo(&rede());
        if (abre(gemeo, QStringLiteral("select recno,numero,empresa from venda where numero=") + Aspas(placa) +
                            QStringLiteral(" and placa=") + Aspas(numero))) {
            Consulta gl(&rede());
            if (abre(gl, QStringLiteral("select recno from ") + tabela + QStringLiteral(" where numero=") +
                             Aspas(T(gemeo, u"numero")) + QStringLiteral(" and Empresa=") + Aspas(T(gemeo, u"empresa")) +
                             QStringLiteral(" and codigo=") + Aspas(codigo) + QStringLiteral(" and qtde=") + FloatSql(qtde))) {
                ok = EstornarItemMovimento(tabela, T(gl, u"recno")) && ok;
                RegistraLog(QStringLiteral("Excluindo vínculo"),
                            QStringLiteral("Excluindo produto da [Emp=") + empresa + QStringLiteral(" Num=") + numero + u']' + CrLf +
                                QStringLiteral("[Cód=") + codigo + QStringLiteral(" Descrição=") + T(linha, u"descricao") + u']' +
                                CrLf + QStringLiteral("vinculado a [Emp=") + T(gemeo, u"empresa") + QStringLiteral(" Num=") +
                                T(gemeo, u"numero") + u']');
            }
        }
    }
    executa(QStringLiteral("delete from grademovimento where numero=") + Aspas(numero) + QStringLiteral(" and codigo=") +
            Aspas(codigo) + QStringLiteral(" and empresa=") + Aspas(T(linha, u"Empresa")));
    if (ok && placa.left(2) == QLatin1String("DV")) ok = ExcluirDevolucao(placa, empresa, numero);
    // The line row itself goes in the same unit, so that a line is never
    // gone without its reversal or reversed while still there.
    executa(QStringLiteral("delete from ") + tabela + QStringLiteral(" where recno=") + Aspas(recno));
    // Undone before the message: a window must not hold the unit's locks.
    if (!ok || vigia.falhas() > 0 || !t.confirma()) {
        t.desfaz();
        avisoLote().clear();
        const QString falha = vigia.falhas() ? vigia.erro() : rede().erro().mensagem;
        Mensagem(UsuarioLogado + QStringLiteral(" o ítem não foi excluído, nada foi alterado. Verifique !!!") +
                     (falha.isEmpty() ? QString() : QStringLiteral("\n") + falha),
                 Atencao_, Ok, 0, CorVermelha);
        AbortaSilenciosamente();
    }
    if (!avisoLote().isEmpty()) MostraMensagem(std::exchange(avisoLote(), QString()), {.corTexto = CorVermelha});
    RegistraLog(QStringLiteral("Excluir Ítem"), QStringLiteral("Número:") + numero + CrLf + QStringLiteral("Códido:") + codigo +
                                                    CrLf + QStringLiteral("Descrição:") + T(linha, u"Descricao"));
}

void VendaDetAfterDelete(TEstoqueArq& arq, Consulta& linha) {
    ConfiguracaoMovimento& k = arq.tipo();
    Consulta& venda = arq.Venda;
    const QString numero = T(venda, u"Numero"), empresa = T(venda, u"empresa");
    const QString onde = QStringLiteral("where tipo<>'R' and Numero=") + Aspas(numero) + QStringLiteral(" and (empresa=") +
                         Aspas(empresa) + QStringLiteral(" or empresa is null)");
    Consulta resto(&rede());
    double L = 0;
    if (abre(resto, linha.sql()))
        for (resto.primeiro(); !resto.eof(); resto.proximo())
            if (T(resto, u"tipo") != QLatin1String("R"))
                L += N(resto, u"Total") + N(resto, u"VlIpi") + N(resto, u"valorfrete") +
                     TruncaDecimais(N(resto, u"Total") * N(resto, u"IcmsSubstituicao") / 100);
    const auto soma = [&](const char* coluna) { return SomaCampo(k.TabelaDetalhe, QLatin1String(coluna), onde, QStringLiteral("rede")); };
    double total;
    static const QStringList comFrete{QStringLiteral("Devolução para Fornecedor"), QStringLiteral("Venda Consignada"),
                                      QStringLiteral("Devolução do Cliente")};
    if (!comFrete.contains(k.TextoTipo)) {
        double X = 0;
        if (T(venda, u"tipo") == QLatin1String("2")) {
            X = soma("valorimportacao") + soma("despesaaduaneira");
            if (X > 0) X += soma("cofvcofins") + soma("pisvpis");
        }
        total = L + N(venda, u"Importacao") - N(venda, u"DescontoTotal") + N(venda, u"AcrescimoTotal") + X;
    } else {
        total = L + N(venda, u"Importacao") + N(venda, u"AcrescimoTotal") + N(venda, u"Frete") - N(venda, u"DescontoTotal");
    }
    // Shown by the executor (or counted by the watch of the unit this runs in); the
    // screen is refreshed below all the same, showing the stored total.
    (void)ExecutaSql(QStringLiteral("update ") + k.TabelaMovimento + QStringLiteral(" set total=") + FloatSql(total) +
                     QStringLiteral(" where recno=") + Aspas(T(venda, u"recno")));
    // Shown and logged by its executors; the old figures stay until the next rebuild.
    if (k.TextoTipo == QLatin1String("Reserva")) (void)RecalculaReservas();
    if (arq.tela.MontaDetalhe) arq.tela.MontaDetalhe(k.OrdemDetalhe);
}

// ---- wiring -------------------------------------------------------------------------------

void LigaRegrasLinha(TEstoqueArq& arq) {
    arq.Estoque.setAoValidar(QStringLiteral("precocusto"), &EstoquePRECOCUSTOValidate);
    arq.Venda.setAoDefinirTexto(QStringLiteral("nomecliente"), &UseF3);
    LigaCalculadosLinha(arq);
    for (Consulta* linha : {&arq.VendaDet, &arq.OsDet}) {
        LigaCamposLinha(arq, *linha);
        linha->setAoDefinirTexto(QStringLiteral("Qtde"), [&arq](Campo c, const QString& t) { VendaDetQTDESetText(arq, c, t); });
        linha->setAoDefinirTexto(QStringLiteral("codigo"), [&arq](Campo c, const QString& t) { VendaDetCODIGOSetText(arq, c, t); });
        linha->setAoDefinirTexto(QStringLiteral("codigofornecedor"),
                                 [&arq](Campo c, const QString& t) { VendaDetCODIGOFORNECEDORSetText(arq, c, t); });
        linha->setAoDefinirTexto(QStringLiteral("descricao"),
                                 [&arq](Campo c, const QString& t) { VendaDetDESCRICAOSetText(arq, c, t); });
        for (const char* coluna : {"codigo", "codigofornecedor"})
            linha->setAoValidar(QLatin1String(coluna), [&arq](Campo c) { VendaDetCODIGOValidate(arq, c); });
        linha->setAoValidar(QStringLiteral("descricao"), [&arq](Campo c) { VendaDetDESCRICAOValidate(arq, c); });
        linha->eventos().novoRegistro = [&arq](Consulta& l) { VendaDetAfterInsert(arq, l); };
        linha->eventos().antesEditar = [&arq](Consulta& l) { VendaDetBeforeEdit(arq, l); };
        linha->eventos().depoisEditar = [&arq](Consulta& l) { VendaDetAfterEdit(arq, l); };
        linha->eventos().antesGravar = [&arq](Consulta& l) {
            VendaDetBeforePost(arq, l);
            AbortaSilenciosamente();
        };
        // The line row is deleted with its reversal, in one unit; the
        // dataset's own delete must not run again.
        linha->eventos().antesApagar = [&arq](Consulta& l) {
            VendaDetBeforeDelete(arq, l);
            VendaDetAfterDelete(arq, l);
            l.atualiza();
            AbortaSilenciosamente();
        };
    }
}
