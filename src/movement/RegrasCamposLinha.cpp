// The field rules of a movement line (unit, discounts, surcharge, import
// value, IPI, seller and commission) and its calculated columns.

#include "movement/EstMovDb.h"
#include "movement/ConsignacaoMovimento.h"
#include "movement/ImpostosItens.h"
#include "movement/CamposConsulta.h"
#include "movement/RegrasLinha.h"
#include "movement/RegrasPreco.h"
#include "movement/RotinasMovimento.h"

#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Numeros.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/CoresPadrao.h"
#include "schema/CarregaConfiguracao.h"

#include <QLocale>

using campos::N;
using campos::T;

namespace {

const QString Atencao_ = QStringLiteral("Atenção");

Conexao& rede() { return FormProceda->ZelvarRede; }

// Columns missing from the open table are passed over, which lets the same rules serve both
// VendaDet and OsDet.
void define(Consulta& c, QStringView nome, double v) {
    const Campo f = c.campoSeExiste(nome);
    if (f.valido()) f.defineReal(v);
}
void esvazia(Consulta& c, QStringView nome) {
    const Campo f = c.campoSeExiste(nome);
    if (f.valido()) f.defineNulo();
}

// Method "A" rounds to two places and any other setting cuts: 10.126 becomes 10.13 or 10.12.
double aproxima(double v) {
    return ConfigGlobal.metodoaproximacao == QLatin1String("A") ? Arredonda2(v) : TruncaCasas(2, v);
}

QString digitado(const QString& texto) { return texto.trimmed().isEmpty() ? QStringLiteral("0") : texto; }

bool tipoComDescontoMaximo(const QString& nome) {
    static const QStringList tipos{
        QStringLiteral("Venda"), QStringLiteral("Reserva"), QStringLiteral("Ordem de Serviço"), QStringLiteral("Adesão"),
        QStringLiteral("Pedido Cliente"), QStringLiteral("Desenvolvimento"), QStringLiteral("Locação"),
        QStringLiteral("Pré-Pedido"), QStringLiteral("Venda Consignada"), QStringLiteral("Orçamento"),
        QStringLiteral("Nova Versão"), QStringLiteral("Saída Interna"), QStringLiteral("Transferência Saída")};
    return tipos.contains(nome);
}

void aviso(const QString& texto, const QString& titulo, long long cor) {
    Mensagem(UsuarioLogado + texto, titulo, QStringLiteral("OK"), 0, cor);
}

// A line not yet written has no company of its own: the document's.
double baseIpi(TEstoqueArq& arq, const Consulta& linha) {
    // A total of 100, 20 of import value and 10 of freight give 130 with the setting on and 120
    // without it.
    double base = N(linha, u"Total") + N(linha, u"valorimportacao");
    if (ConfigAtiva(QStringLiteral("nfebasecalculocomfrete"), ValorPadrao(T(linha, u"empresa"), T(arq.Venda, u"empresa"))))
        base += N(linha, u"valorfrete");
    return base;
}

}  // namespace

// Must run after a field it reads has been written, since it takes price, surcharge, discount,
// days and quantity from the row itself. VlDesconto is per unit and Acrescimo a percentage: price
// 100, surcharge 10, discount 5, 2 days and quantity 3 give (100 + 10 - 5) * 2 * 3 = 630.
void TotalizaLinha(Consulta& linha) {
    const double preco = N(linha, u"PrecoVenda");
    const QString dias = T(linha, u"dias");
    // An empty dias counts as one day, so lines that are not charged by time keep price times
    // quantity.
    const qint64 d = dias.isEmpty() ? 1 : TextoParaInteiro(dias);
    define(linha, u"Total",
           aproxima((preco + preco * N(linha, u"Acrescimo") / 100 - N(linha, u"VlDesconto")) * double(d) * N(linha, u"Qtde")));
}

// The unit can be typed only while the line is being inserted, and is stored in capitals.
// Afterwards the message is shown and the field keeps its value.
void VendaDetUNIDADESetText(TEstoqueArq&, Campo campo, const QString& texto) {
    if (campo.consulta().estado() == EstadoConsulta::Insercao) {
        campo.define(Maiusculo(texto));
        return;
    }
    Mensagem(UsuarioLogado + QStringLiteral(" não é permitido alterar a unidade depois do registro ter sido gravado. ") +
                 QStringLiteral("Exclua e Inclua outra Vez !!!"),
             Atencao_, QStringLiteral("Operação Incorreta !!!"), 0, CorVermelha);
}

// Takes a discount as a percentage and derives the amount per unit from it. Anything outside 0 to
// 100 aborts without a message; blank text counts as 0.
void VendaDetDESCONTOSetText(TEstoqueArq& arq, Campo campo, const QString& texto) {
    Consulta& l = campo.consulta();
    esvazia(l, u"VlDesconto");
    const QString t = digitado(texto);
    const double pct = TextoParaFloat(t);
    if (pct < 0 || pct > 100) AbortaSilenciosamente();
    QString desconto = t;
    // For these types the check's answer replaces the typed percentage, which is why the amount
    // below is computed from the field as stored and not from the text. The "0" fills the amount's
    // place; the rule for VlDesconto swaps the two.
    if (tipoComDescontoMaximo(arq.tipo().TextoTipo))
        desconto = ValidarDescontoMaximo(t, QStringLiteral("0"), T(arq.Venda, u"cliente"), T(arq.Venda, u"Numero"),
                                         T(l, u"empresa"), T(l, u"Codigo"), T(l, u"PrecoVenda"));
    if (desconto.isEmpty()) campo.defineNulo();
    else campo.defineReal(TextoParaFloat(desconto));
    // A price of 80 with 10 percent stores 8.00.
    define(l, u"VlDesconto", aproxima(N(l, u"PrecoVenda") * N(l, u"Desconto") / 100));
}

// The counterpart of the percentage rule: the typed amount is stored and the percentage derived
// from it. An amount outside the range tested is reported and taken as 0 rather than aborted, so
// the line is still totalled.
void VendaDetVLDESCONTOSetText(TEstoqueArq& arq, Campo campo, const QString& texto) {
    Consulta& l = campo.consulta();
    esvazia(l, u"Desconto");
    QString v = digitado(texto);
    const QString titulo = QStringLiteral("Liberação de Desconto !!!");
    if (TextoParaFloat(v) < 0) {
        aviso(QStringLiteral(" desconto não pode ser negativo. Tecle (Enter) !!!"), titulo, CorAmarela);
        v = QStringLiteral("0");
    } else if (TextoParaFloat(v) > N(l, u"precovenda") * N(l, u"qtde")) {
        aviso(QStringLiteral(" desconto não pode ser maior que o total. Tecle (Enter) !!!"), titulo, CorAmarela);
        v = QStringLiteral("0");
    }
    if (tipoComDescontoMaximo(arq.tipo().TextoTipo))
        v = ValidarDescontoMaximo(QStringLiteral("0"), v, T(arq.Venda, u"cliente"), T(arq.Venda, u"Numero"), T(l, u"empresa"),
                                  T(l, u"Codigo"), T(l, u"PrecoVenda"));
    campo.defineReal(TextoParaFloat(v));
    const double preco = N(l, u"PrecoVenda");
    // An amount of 8 on a price of 80 gives 10 percent; a price of zero or less gives 0 instead of
    // a division by it.
    define(l, u"Desconto", preco > 0 ? N(l, u"VlDesconto") * 100 / preco : 0);
    TotalizaLinha(l);
}

// The surcharge is a percentage with no upper limit; a negative one aborts before anything is
// written.
void VendaDetACRESCIMOSetText(TEstoqueArq&, Campo campo, const QString& texto) {
    const double v = TextoParaFloat(digitado(texto));
    if (v < 0) AbortaSilenciosamente();
    campo.defineReal(v);
    TotalizaLinha(campo.consulta());
}

void VendaDetvalorimportacaoSetText(TEstoqueArq&, Campo campo, const QString& texto) {
    campo.define(texto);
    TotalizaLinha(campo.consulta());
}

// The rate must be above 0 and at most 100; otherwise both rate and amount are nulled. A base of
// 1000 at 5 percent stores 50 in VlIpi.
void VendaDetIPISetText(TEstoqueArq& arq, Campo campo, const QString& texto) {
    Consulta& l = campo.consulta();
    const double taxa = TextoParaFloat(texto);
    if (taxa <= 0 || taxa > 100) {
        campo.defineNulo();
        esvazia(l, u"VlIpi");
        return;
    }
    double valor = baseIpi(arq, l) * taxa / 100;
    if (valor > 0) valor = aproxima(valor);
    define(l, u"VlIpi", valor);
    campo.defineReal(taxa);
}

// Goes the other way, from amount to rate: 50 on a base of 1000 gives 5. A line without a positive
// Total gets an amount of 0 and keeps its rate, and a zero base also leaves the rate untouched.
void VendaDetVLIPISetText(TEstoqueArq& arq, Campo campo, const QString& texto) {
    Consulta& l = campo.consulta();
    double valor = 0;
    if (N(l, u"Total") > 0) {
        const double v = TextoParaFloat(texto);
        valor = v > 0 ? aproxima(v) : 0;
        const double base = baseIpi(arq, l);
        if (base != 0) define(l, u"Ipi", valor / base * 100);
    }
    campo.defineReal(valor);
}

// Looks the name up in vendedor and then in revenda. The first that has it decides, and a filled
// demissao refuses it; a refusal shows its message and leaves the field unwritten. Blank text
// nulls the seller and both commission fields.
void VendaDetVENDEDORSetText(TEstoqueArq&, Campo campo, const QString& texto) {
    Consulta& l = campo.consulta();
    const QString s = texto.trimmed();
    if (s.isEmpty()) {
        campo.defineNulo();
        esvazia(l, u"Comissao");
        esvazia(l, u"VlComissao");
        return;
    }
    const auto recusa = [](const QString& t) { aviso(t, Atencao_, CorVermelha); };
    Consulta v(&rede());
    if (AbreSql(v, rede(), QStringLiteral("select nome,demissao from vendedor where nome=") + Aspas(s)) && v.ativo() && !v.vazio()) {
        if (!T(v, u"demissao").isEmpty())
            return recusa(QStringLiteral(", Funcionário ou Vendedor foi ") + QStringLiteral("demitido não será possível usar esse nome !!!"));
        campo.define(PrimeiraMaiuscula(s));
        return;
    }
    Consulta r(&rede());
    if (AbreSql(r, rede(), QStringLiteral("select razaosocial,demissao from revenda where nome=") + Aspas(s)) && r.ativo() &&
        !r.vazio()) {
        if (!T(r, u"demissao").isEmpty())
            return recusa(QStringLiteral(", funcionário / revenda foi ") +
                          QStringLiteral("demitido ou desativada, não será possível usar esse nome !!!"));
        campo.define(PrimeiraMaiuscula(s));
        return;
    }
    recusa(QStringLiteral(", funcionário / revenda não Cadastrado !!!"));
}

// Reads BuscarComissao's answer by its mark: "0" sets a zero rate, "[" precedes a percentage, and
// "(" precedes an amount per unit, so 2 with a quantity of 3 stores 6. An answer with none of
// these changes nothing.
void VendaDetVENDEDORValidate(TEstoqueArq&, Campo campo) {
    Consulta& l = campo.consulta();
    if (campo.comoTexto().trimmed().isEmpty()) {
        esvazia(l, u"Comissao");
        esvazia(l, u"VlComissao");
        return;
    }
    const QString r = BuscarComissao(campo.comoTexto().trimmed(), T(l, u"codigo"), T(l, u"empresa"));
    if (r == QLatin1String("0")) define(l, u"Comissao", 0);
    else if (r.contains(u'[')) define(l, u"Comissao", TextoParaFloat(r.mid(1, 15)));
    else if (r.contains(u'(')) define(l, u"VlComissao", TextoParaFloat(r.mid(1, 15)) * N(l, u"Qtde"));
}

void VendaDetCOMISSAOValidate(TEstoqueArq&, Campo campo) {
    Consulta& l = campo.consulta();
    define(l, u"VlComissao", N(l, u"Total") * campo.comoReal() / 100);
}

// Derives the rate from the amount, the reverse of the rule above; with a zero Total the rate is
// left as it is.
void VendaDetVLCOMISSAOSetText(TEstoqueArq&, Campo campo, const QString& texto) {
    Consulta& l = campo.consulta();
    campo.define(texto);
    const double total = N(l, u"Total");
    if (total != 0) define(l, u"Comissao", campo.comoReal() * 100 / total);
}

// A saved line's service start or end changes only with its right; the
// pending change of the line is dropped otherwise.
void VendaDetServicoValidate(TEstoqueArq& arq, Campo campo, bool inicio) {
    Consulta& l = campo.consulta();
    if (l.estado() == EstadoConsulta::Insercao) return;
    // The start and the end have separate permissions; inicio picks the one that counts.
    if (inicio ? ConfigGlobal.osalterarinicioservico : ConfigGlobal.osalterarfimservico) return;
    l.cancela();
    Mensagem(UsuarioLogado + (inicio ? QStringLiteral(", você não tem direito a alterar o ") + QStringLiteral("início do serviço !!!")
                                     : QStringLiteral(", você não tem direito a alterar o final do serviço !!!")),
             QStringLiteral("Atenção..."), QStringLiteral("OK"), 0, CorVermelha);
    if (arq.tela.FocaGradeItens) arq.tela.FocaGradeItens();
    AbortaSilenciosamente();
}

// The field holds the quantity to convert out of the quoted one. Zero and anything up to QTDE
// inclusive pass; a larger or negative value cancels the line's pending change and aborts.
void OsDetALTURAValidate(TEstoqueArq& arq, Campo campo) {
    Consulta& l = campo.consulta();
    const double v = campo.comoReal();
    if (v == 0) return;
    QString texto;
    if (v > N(l, u"QTDE")) texto = QStringLiteral(", a quantidade a ser convertida não pode ser maior que a quantidade orçada !!!");
    else if (v < 0) texto = QStringLiteral(", a quantidade a ser convertida não pode ser negativo !!!");
    else return;
    Mensagem(UsuarioLogado + texto, QStringLiteral("Atenção !!!"), QStringLiteral("ERRO"), 0, CorVermelha);
    l.cancela();
    if (arq.tela.SelecionaColuna) {
        arq.tela.SelecionaColuna(QStringLiteral("QTDE"));
        arq.tela.SelecionaColuna(QStringLiteral("ALTURA"));
    }
    if (arq.tela.FocaGradeItens) arq.tela.FocaGradeItens();
    AbortaSilenciosamente();
}

// Applies only to "Expedição", where the field holds the quantity dispatched; a value equal to
// Qtde is allowed. The cancel goes through the data module and not through the line.
void VendaDetLUCROPRESUMIDOValidate(TEstoqueArq& arq, Campo campo) {
    if (arq.tipo().TextoTipo != QStringLiteral("Expedição") || campo.comoReal() <= N(campo.consulta(), u"Qtde")) return;
    aviso(QStringLiteral(" a quantidade expedida não pode ser maior que a vendida !!!"), Atencao_, CorVermelha);
    arq.Cancel();
    AbortaSilenciosamente();
}

// Derives the minimum price from the cost: 50 with 30 percent gives 65. A percentage of zero or
// less leaves the stored minimum alone.
void EstoquePRECOCUSTOValidate(Campo campo) {
    const double pct = ConfigGlobal.PercentualMenorPreco;
    const Campo minimo = campo.consulta().campoSeExiste(u"precominimo");
    if (pct <= 0 || !minimo.valido()) return;
    const double custo = campo.comoReal();
    minimo.defineReal(custo + custo * pct / 100);
}

void UseF3(Campo, const QString&) {
    aviso(QStringLiteral(" use F3, F4 para alterar esse campo !!!"), Atencao_, CorVermelha);
}

// Attaches the rules above to one set of lines. The handlers hold arq by reference, so the module
// must outlive them. Rules that differ by table are chosen by comparing addresses, so linha has to
// be the module's own VendaDet or OsDet, not a copy.
void LigaCamposLinha(TEstoqueArq& arq, Consulta& linha) {
    using Texto = void (*)(TEstoqueArq&, Campo, const QString&);
    const std::pair<const char*, Texto> textos[] = {
        {"unidade", &VendaDetUNIDADESetText},   {"desconto", &VendaDetDESCONTOSetText},
        {"vldesconto", &VendaDetVLDESCONTOSetText}, {"acrescimo", &VendaDetACRESCIMOSetText},
        {"ipi", &VendaDetIPISetText},           {"vlipi", &VendaDetVLIPISetText},
        {"vendedor", &VendaDetVENDEDORSetText}, {"vlcomissao", &VendaDetVLCOMISSAOSetText},
    };
    // The function pointer is copied into the handler because textos is local and gone when this
    // function returns.
    for (const auto& [coluna, f] : textos)
        linha.setAoDefinirTexto(QLatin1String(coluna), [&arq, f = f](Campo c, const QString& t) { f(arq, c, t); });
    if (&linha == &arq.VendaDet)
        linha.setAoDefinirTexto(QStringLiteral("valorimportacao"),
                                [&arq](Campo c, const QString& t) { VendaDetvalorimportacaoSetText(arq, c, t); });
    // The line's operation nature and lot are codes: kept trimmed, in
    // capitals and without the characters that would break composed text.
    for (const char* coluna : {"natureza", "lote"})
        linha.setAoDefinirTexto(QLatin1String(coluna), [&arq](Campo c, const QString& t) { arq.Maiusculas(c, t.toUpper()); });
    // A service's start and end: a blank date clears it, a text that is no
    // date is told as such and clears it too.
    for (const char* coluna : {"inicioservico", "terminoservico"})
        linha.setAoDefinirTexto(QLatin1String(coluna), &TEstoqueArq::DataHoraNula);
    linha.setAoValidar(QStringLiteral("vendedor"), [&arq](Campo c) { VendaDetVENDEDORValidate(arq, c); });
    linha.setAoValidar(QStringLiteral("comissao"), [&arq](Campo c) { VendaDetCOMISSAOValidate(arq, c); });
    linha.setAoValidar(QStringLiteral("inicioservico"), [&arq](Campo c) { VendaDetServicoValidate(arq, c, true); });
    linha.setAoValidar(QStringLiteral("terminoservico"), [&arq](Campo c) { VendaDetServicoValidate(arq, c, false); });
    // Only OsDet converts quantities through altura; other lines get the dispatch check instead.
    if (&linha == &arq.OsDet)
        linha.setAoValidar(QStringLiteral("altura"), [&arq](Campo c) { OsDetALTURAValidate(arq, c); });
    else
        linha.setAoValidar(QStringLiteral("lucropresumido"), [&arq](Campo c) { VendaDetLUCROPRESUMIDOValidate(arq, c); });
}

// ---- calculated columns ------------------------------------------------------------------

namespace {

bool consignacaoOuLocacao(TEstoqueArq& arq) {
    const QString& nome = arq.tipo().TextoTipo;
    return nome == QStringLiteral("Venda Consignada") || nome == QStringLiteral("Locação");
}

QString duasCasas(double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2); }

void defineTexto(Consulta& c, QStringView nome, const QString& v) {
    const Campo f = c.campoSeExiste(nome);
    if (f.valido()) f.define(v);
}

// What is still out of a consignment or rental: rebuilt from its returns
// once per opening of its lines, so that the rows read show it; a
// document not yet numbered has nothing out.
void reconstroiRelacao(TEstoqueArq& arq) {
    if (!consignacaoOuLocacao(arq) || !arq.Venda.ativo() || arq.Venda.vazio()) return;
    const QString empresa = T(arq.Venda, u"empresa"), numero = T(arq.Venda, u"Numero");
    if (numero.trimmed().isEmpty()) return;
    if (arq.tela.CriaRelacaoDevolucaoConsignacao) {
        arq.tela.CriaRelacaoDevolucaoConsignacao(empresa, numero, QStringLiteral("x"));
        return;
    }
    // A refused statement was shown by its executor, and the lines open as
    // stored: the next opening rebuilds the relation whole.
    static_cast<void>(CriaRelacaoDevolucaoConsignacao(empresa, numero, N(arq.Venda, u"AcrescimoTotal"),
                                                      N(arq.Venda, u"DescontoTotal"), TotalIcmsSt));
}

}  // namespace

// Whole days between the two instants, rounded up: 24 hours give 1 and one second more gives 2,
// while equal instants give 0. A result of -1 stands for an invalid date or an end before the
// start, and callers must test for it.
qint64 DiasLocacao(const QDateTime& inicio, const QDateTime& termino) {
    if (!inicio.isValid() || !termino.isValid()) return -1;
    const qint64 segundos = inicio.secsTo(termino);
    if (segundos < 0) return -1;
    // A rental of part of a day is charged as a day, never as none.
    return (segundos + 86399) / 86400;
}

void VendaDetCalcFields(TEstoqueArq& arq, Consulta& linha) {
    if (consignacaoOuLocacao(arq)) {
        const double qtde = N(linha, u"Qtde"), atual = N(linha, u"reducaobase");
        const double preco = N(linha, u"PrecoVenda");
        // The value in reducaobase is taken as the quantity still out. With 10 taken, 4 out, a
        // price of 50 and 10 percent discount, QtdeDev is 6 and TotalAtual 4 * 45 = 180.
        define(linha, u"QtdeAtual", atual);
        define(linha, u"QtdeDev", qtde - atual);
        define(linha, u"TotalAtual", atual * (preco - preco * N(linha, u"Desconto") / 100));
        const Campo inicio = linha.campoSeExiste(u"inicioservico"), termino = linha.campoSeExiste(u"terminoservico");
        if (inicio.valido() && termino.valido() && !inicio.isNull() && !termino.isNull()) {
            const qint64 dias = DiasLocacao(inicio.comoDataHora(), termino.comoDataHora());
            // A result of -1 leaves dias as it was; otherwise it becomes the factor TotalizaLinha
            // multiplies by.
            if (dias >= 0) linha.campo(u"dias").defineInteiro(dias);
        }
    }
    // The price lookup costs a query per row, so it is done only for this type and while the
    // column is visible.
    if (arq.tipo().TipoMovimento == QLatin1String("2") && arq.ColunaItemVisivel(QStringLiteral("CpPrecoVenda"))) {
        Consulta p(&rede());
        double venda = 0;
        if (AbreSql(p, rede(), QStringLiteral("select precovenda from estoque where codigo=") + Aspas(T(linha, u"codigo")) +
                                   QStringLiteral(" and empresa=") + Aspas(T(linha, u"empresa"))) &&
            p.ativo() && !p.vazio()) {
            venda = Arredonda2(N(p, u"precovenda"));
            defineTexto(linha, u"CpPrecoVenda", duasCasas(venda));
        }
        // The margin compares the registered price with the net price of this line: 120 against
        // 100 shows 20,00.
        double liquido = 0;
        if (N(linha, u"PrecoVenda") > 0) {
            liquido = Arredonda2(N(linha, u"PrecoVenda") - N(linha, u"VlDesconto"));
            defineTexto(linha, u"CpPrecoLiquido", duasCasas(liquido));
        }
        // Without a registered price there is no margin to show (not −100 %).
        if (liquido > 0 && !T(linha, u"CpPrecoVenda").isEmpty())
            defineTexto(linha, u"CpMargemLucro", duasCasas((venda / liquido - 1) * 100));
    }
}

// Shows the supplier's name for the line's id; a blank id, or one not found, leaves the column
// unwritten.
void OsDetCalcFields(Consulta& linha) {
    const QString id = T(linha, u"id_fornecedor");
    if (id.isEmpty()) return;
    Consulta f(&rede());
    if (AbreSql(f, rede(), QStringLiteral("select fantasia from fornec where id_fornecedor=") + Aspas(id)) && f.ativo() &&
        !f.vazio())
        defineTexto(linha, u"fornecedor", T(f, u"fantasia"));
}

// Adds the calculated columns and the functions that fill them. The columns must exist before a
// row is calculated, because define and defineTexto silently skip a column they do not find.
void LigaCalculadosLinha(TEstoqueArq& arq) {
    Consulta& vd = arq.VendaDet;
    for (const char* nome : {"QtdeDev", "QtdeAtual", "TotalAtual"}) vd.adicionaCampoCalculado(QLatin1String(nome), TipoCampo::Real);
    for (Consulta* l : {&arq.VendaDet, &arq.OsDet}) l->adicionaCampoCalculado(QStringLiteral("dias"), TipoCampo::Inteiro);
    for (const char* nome : {"CpPrecoVenda", "CpPrecoLiquido", "CpMargemLucro"})
        vd.adicionaCampoCalculado(QLatin1String(nome), TipoCampo::Texto, 20);
    vd.setCalculaCampos([&arq](Consulta& l) { VendaDetCalcFields(arq, l); });
    // Runs before the lines open, so the rows read already carry the rebuilt quantities.
    vd.eventos().antesAbrir = [&arq](Consulta&) { reconstroiRelacao(arq); };
    arq.OsDet.adicionaCampoCalculado(QStringLiteral("fornecedor"), TipoCampo::Texto, 60);
    arq.OsDet.setCalculaCampos([](Consulta& l) { OsDetCalcFields(l); });
}
