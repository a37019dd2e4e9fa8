#include "movement/ImpostosItens.h"
#include "movement/TotaisMovimento.h"
#include "movement/CamposConsulta.h"
#include "movement/ProdutoEmUso.h"
#include "movement/RateioCabecalho.h"
#include "movement/TiposMovimento.h"

#include "common/RotinasSql.h"
#include "common/VerificacoesNegocio.h"
#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/LeituraConfig.h"
#include "core/Mensagem.h"
#include "core/Numeros.h"
#include "core/PastasFiscais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "schema/CarregaConfiguracao.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

using campos::N;
using campos::T;

namespace {

Conexao& rede() { return FormProceda->ZelvarRede; }

// Opens the query on the connection; true when it gave a row.
bool abre(Consulta& q, const QString& sql, Conexao* conexao = nullptr) {
    Conexao& c = conexao ? *conexao : rede();
    return AbreSql(q, c, sql) && q.ativo() && !q.vazio();
}


// Line and document values: rounded with "A", cut otherwise.
double aproxima(double v) {
    return ConfigGlobal.metodoaproximacao == QLatin1String("A") ? Arredonda2(v) : TruncaCasas(2, v);
}

QString tabelaCabecalho(const QString& tabelaLinhas) {
    const QString t = tabelaLinhas.toLower().trimmed();
    if (t == QLatin1String("vendadet")) return QStringLiteral("venda");
    if (t == QLatin1String("dethst")) return QStringLiteral("movihst");
    if (t == QLatin1String("osdethst")) return QStringLiteral("oshst");
    if (t == QLatin1String("osdet")) return QStringLiteral("os");
    if (t == QLatin1String("produtos")) return QStringLiteral("producao");
    if (t == QLatin1String("prodthst")) return QStringLiteral("prodhst");
    if (t == QLatin1String("movdet")) return QStringLiteral("moviment");
    return QString();
}

bool nomeTabelaValido(const QString& t) {
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (!(c.isLetterOrNumber() || c == u'_') || c.unicode() > 127) return false;
    return true;
}

struct ValoresIcms {
    double base = 0, valor = 0, baseSt = 0, valorSt = 0;
};

// Whether the line row already holds these ICMS values (nullptr: four
// nulls), so that rewriting it would change nothing.  Saving one line of a
// document recomputes every line, and the others mostly come out as they
// were: their rows are then left alone.  The columns keep 4 decimals; a value
// within 1e-9 of what is stored would be stored as it is.
using QuatroValores = std::array<std::optional<double>, 4>;

bool guardados(const QuatroValores& c, const ValoresIcms* v) {
    if (!v) return !c[0] && !c[1] && !c[2] && !c[3];
    const double novos[] = {v->base, v->valor, v->baseSt, v->valorSt};
    for (int i = 0; i < 4; ++i)
        if (!c[i] || !(std::fabs(*c[i] - novos[i]) < 1e-9)) return false;
    return true;
}

QuatroValores valoresIcms(const Consulta& q, const char16_t* const (&colunas)[4]) {
    QuatroValores r;
    for (int i = 0; i < 4; ++i) {
        const Campo c = q.campo(QStringView(colunas[i]));
        if (!c.isNull()) r[i] = c.comoReal();
    }
    return r;
}

constexpr const char16_t* ColunasIcms[4] = {u"ValorBCIcms", u"ValorIcms", u"ValorBCIcmsST", u"ValorIcmsST"};

bool guardados(const Consulta& linhas, const ValoresIcms* v) { return guardados(valoresIcms(linhas, ColunasIcms), v); }

// A sale header of the document as the ICMS routine compares it.
struct CabecalhoIcms {
    QuatroValores valores;
    bool digitado = false;  // userAltBaseReg "S": the user's values stay
};

CabecalhoIcms cabecalhoIcms(const Consulta& q, const char16_t* const (&colunas)[4], QStringView colunaMarca) {
    const Campo marca = q.campo(colunaMarca);
    QString m = marca.isNull() ? QString() : marca.comoTextoSql();
    while (m.endsWith(u' ')) m.chop(1);
    return {valoresIcms(q, colunas), m.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0};
}

// What the ICMS of a sale's lines takes from its customer, read once for
// the open document: every line's save would otherwise read it again.
struct ClienteIcms {
    QString documento, cliente;
    const Conexao* conexao = nullptr;
    unsigned long long mudancas = 0;
    bool pessoaFisica = false;
    QString atividade;
    double mvaEstado = 0;
};
thread_local ClienteIcms clienteIcms;

// What the rates of a sale's line take from its customer and the customer's
// state, read once for the open document: every code typed would otherwise
// read the customer and the state again.
struct EstadoIcms {
    bool existe = false;
    QString icmsVenda, icmsCompra, icmsSt, margem;
    double nIcmsCompra = 0, nIcmsSt = 0;
};
struct ClienteVenda {
    QString documento, cliente, empresa;
    const Conexao* conexao = nullptr;
    unsigned long long mudancas = 0;
    bool achou = false, consumidorFinal = false, contribuinte = false;
    // The customer's state and the company's, by their codes: read when the
    // line may cross a state's border (a final consumer, a taxpayer, the
    // company's option of the rate by the customer's state).
    QString preco, estado, ufCliente, ufEmpresa;
    EstadoIcms uf;
};
thread_local ClienteVenda clienteVenda;

// The columns and joins of a line's tax type, PIS/COFINS and DIFAL read
// over the line table as `l`: the tax code row the line takes its type from
// (the company's first, else any row of the code) and, when it is rewritten
// anyway, the product's contribution classes.  Each is the row a look-up of
// its own key finds first.  `so` ("l.recno='7' and ") keeps the joins to one
// line of a read of several.
struct LeituraPisCofins {
    QString colunas, juncoes;
    bool difal = false;
    QString linhasDifal, cabecalhoDifal;
};

LeituraPisCofins leituraPisCofins(Conexao& r, const QString& tabela, bool sobrescreve, const QString& so);

}  // namespace

// ---- ICMS and ICMS-ST -------------------------------------------------------------

namespace {

// One line's values as its ICMS reads them, and what it works out for it.
struct LinhaIcms {
    double T = 0, p = 0, RB = 0, pST = 0, RST = 0, IPI = 0, vf = 0, vimp = 0, m = 0;
    QString sittrib, recno;
    bool destaca = false, comSt = false, digitada = false;
    ValoresIcms l;
};

// The product of a line whose fixed base and kind the own ICMS needs.
struct ProdutoIcms {
    double baseFixa = 0;
    QString tipo;
};

// What the steps of the ICMS of a document's lines share: the call's
// arguments, the company's settings, what the customer and the lines'
// reads gave, the headers as read, and the line the steps are on.
struct IcmsDoDocumento {
    IcmsDoDocumento(const QString& tabela_, const QString& cliente_, const QString& empresa_, const QString& numero_,
                    const QString& linha_, Conexao* conexao_, LeiturasDoDocumento* leituras_)
        : tabela(tabela_), cliente(cliente_), empresa(empresa_), numero(numero_), linha(linha_), conexao(conexao_),
          leituras(leituras_) {}

    const QString &tabela, &cliente, &empresa, &numero, &linha;
    Conexao* conexao;
    LeiturasDoDocumento* leituras;

    const bool simples = ConfigAtiva(QStringLiteral("empresasimplesnacional"), empresa);
    const bool reducaoCpf = ConfigAtiva(QStringLiteral("calcularreducaoicmscpf"), empresa);
    const bool comFrete = ConfigAtiva(QStringLiteral("nfebasecalculocomfrete"), empresa);
    const bool retido = ConfigAtiva(QStringLiteral("calcularicmsretido"), empresa);
    const bool importacaoAlternativa = ConfigAtiva(QStringLiteral("nfecalcimportacaoalternativo"), empresa);
    const bool comIpi = ConfigAtiva(QStringLiteral("nfebasecalculocomipi"), empresa);
    const bool comAcrescimo = ConfigAtiva(QStringLiteral("nfebasecalculocomacrescimo"), empresa);

    bool pessoaFisica = false, atividadeComIpi = false;
    double mvaEstado = 0;
    bool fornecedorExterior = false;
    double A = 0, importacaoCabecalho = 0;

    // The lines read, with the sale headers of the number.
    QString doDocumento;
    bool documentoInteiro = false, comCabecalho = false, juntas = false;
    QString cabecalho;
    Consulta proprias{conexao ? conexao : &rede()};
    Consulta* linhas = nullptr;
    QList<CabecalhoIcms> cabecalhos;
    bool cabecalhosLidos = false, juntasLidas = false;
    double F = 0, D = 0;  // the sale header's freight and discount on the total
    QHash<QString, ProdutoIcms> produtos;
    // The header's freight, discount and surcharge as each line carries
    // them, by recno: a value of the whole movement enters a line's base by
    // the line's part of it (the part its item on the note declares), never
    // whole on every line.
    struct Partes {
        double frete = 0, desconto = 0, acrescimo = 0;
    };
    QHash<QString, Partes> partes;

    LinhaIcms atual;
    ValoresIcms soma;  // what the lines hold after this call
};

// What the ICMS takes from the customer, read once for the open document.
bool clienteDoDocumento(IcmsDoDocumento& c) {
    const QString documento = DocumentoDasLeituras();
    ClienteIcms& lido = clienteIcms;
    if (!documento.isEmpty() && lido.documento == documento && lido.cliente == c.cliente && lido.conexao == &rede() &&
        lido.mudancas == Conexao::mudancasExternas()) {
        c.pessoaFisica = lido.pessoaFisica;
        c.mvaEstado = lido.mvaEstado;
        c.atividadeComIpi = !lido.atividade.isEmpty() && ConfigGlobal.atividadenfeipibaseicms.contains(lido.atividade);
        return true;
    }
    lido = ClienteIcms{};
    bool leu = true;
    QString atividade;
    Consulta q(&rede());
    if (abre(q, QStringLiteral("select cpf,uf,atividade from cliente where fantasia=") + Aspas(c.cliente))) {
        c.pessoaFisica = !SoNumeros(campos::T(q, u"cpf")).trimmed().isEmpty();
        atividade = campos::T(q, u"atividade");
        c.atividadeComIpi = !atividade.isEmpty() && ConfigGlobal.atividadenfeipibaseicms.contains(atividade);
        const QString uf = campos::T(q, u"uf");
        if (!uf.isEmpty()) {
            Consulta e(&rede());
            if (abre(e, QStringLiteral("select mva from estado where codigo=") + Aspas(uf))) c.mvaEstado = N(e, u"mva");
            else if (LeituraFalhou(e)) return false;
            else leu = e.ativo();
        }
    } else if (LeituraFalhou(q)) {
        // A customer that could not be read is not a company without a
        // document: the values would be wrong, not missing.
        return false;
    } else {
        leu = q.ativo();
    }
    // A table that could not be read (missing) is not kept: the next line asks again.
    if (!documento.isEmpty() && leu)
        lido = ClienteIcms{documento, c.cliente, &rede(), Conexao::mudancasExternas(), c.pessoaFisica, atividade,
                           c.mvaEstado};
    return true;
}

bool fornecedorDoExterior(IcmsDoDocumento& c) {
    if (!c.importacaoAlternativa) return true;
    Consulta f(&rede());
    if (abre(f, QStringLiteral("select pais from fornec where fantasia=") + Aspas(c.cliente))) {
        const QString pais = Maiusculo(campos::T(f, u"pais"));
        c.fornecedorExterior = !pais.isEmpty() && pais != QLatin1String("BRASIL");
    } else if (LeituraFalhou(f)) {
        return false;
    }
    return true;
}

// The sale headers of the number, with what they hold: when the header
// written below is a sale's and already holds the totals, it is left
// alone.  For the whole document on the shared connection they come
// with the lines, one aggregate row joined to each (a document has one
// header of its number; more, or no line, are read on their own).
bool linhasECabecalhos(IcmsDoDocumento& c) {
    LeiturasDoDocumento* leituras = c.leituras;
    c.doDocumento = QStringLiteral("empresa=") + Aspas(c.empresa) + QStringLiteral(" and numero=") + Aspas(c.numero);
    c.documentoInteiro = c.linha.trimmed().isEmpty();
    c.comCabecalho = c.documentoInteiro && (!c.conexao || c.conexao == &rede());
    const bool comCabecalho = c.comCabecalho;
    static const char16_t* const ColunasCabecalho[4] = {u"zv_hbc", u"zv_hicms", u"zv_hbcst", u"zv_hicmsst"};
    std::optional<SomasLinhas>* somas = leituras && comCabecalho ? &leituras->somas : nullptr;
    // A line's save reads its tax type, PIS/COFINS and DIFAL data with the
    // document, joined to that one line, and keeps the rows for it.
    const bool comPis = leituras && comCabecalho && leituras->linhas && !leituras->linhaPis.isEmpty();
    const LeituraPisCofins pis =
        comPis ? leituraPisCofins(rede(), c.tabela, true, QStringLiteral("l.recno=") + Aspas(leituras->linhaPis) +
                                                             QStringLiteral(" and "))
               : LeituraPisCofins{};
    c.linhas = leituras && comCabecalho && leituras->linhas ? leituras->linhas : &c.proprias;
    Consulta& linhas = *c.linhas;
    // Another read of one line joins this one when the header it names is
    // the one this routine writes: the routine then tells what it wrote.
    c.cabecalho = tabelaCabecalho(c.tabela);
    c.juntas = leituras && comCabecalho && leituras->linhas && !leituras->colunasJuntas.isEmpty() &&
               c.cabecalho == QLatin1String("venda") &&
               leituras->cabecalhoJunto.compare(c.cabecalho, Qt::CaseInsensitive) == 0;
    const bool juntas = c.juntas;
    if (leituras) {
        leituras->juntasLidas = false;
        leituras->escritasCabecalho.clear();
    }
    const QString colunas = QStringLiteral(
        "select l.tipo,l.Total,l.Icms,l.ReducaoBase,l.IcmsSubstituicao,l.Reducaoicmssubstituicao,l.mva,l.sittrib,l.vlipi,"
        "l.valorfrete,l.valorimportacao,l.despesaaduaneira,l.pisvpis,l.cofvcofins,l.userAltBaseReg,l.Empresa,l.Codigo,"
        "l.recno,l.ValorBCIcms,l.ValorIcms,l.ValorBCIcmsST,l.ValorIcmsST") +
        (somas && c.documentoInteiro ? QStringLiteral(",l.VlDesconto,l.detalhada") : QString()) +
        (comCabecalho ? QStringLiteral(",zc.zv_cabecalhos,zc.zv_hfrete,zc.zv_hdesconto,zc.zv_hbc,zc.zv_hicms,zc.zv_hbcst,"
                                       "zc.zv_hicmsst,zc.zv_hmarca")
                      : QString()) +
        (comPis ? QStringLiteral(",l.piscst,l.cofcst,") + pis.colunas : QString()) +
        (juntas ? leituras->colunasJuntas : QString()) +
        QStringLiteral(" from ") + c.tabela + QStringLiteral(" l") +
        (comCabecalho ? QStringLiteral(" join (select count(*) as zv_cabecalhos,max(frete) as zv_hfrete,max(descontototal) as "
                                       "zv_hdesconto,max(ValorBCIcms) as "
                                       "zv_hbc,max(ValorIcms) as zv_hicms,max(ValorBCIcmsST) as zv_hbcst,max(ValorIcmsST) as "
                                       "zv_hicmsst,max(userAltBaseReg) as zv_hmarca from venda where ") + c.doDocumento +
                            QStringLiteral(") zc")
                      : QString()) +
        (comPis ? pis.juncoes : QString()) + (juntas ? leituras->juncoesJuntas : QString());
    const QString sql = c.documentoInteiro
        ? colunas + QStringLiteral(" where l.empresa=") + Aspas(c.empresa) + QStringLiteral(" and l.numero=") +
              Aspas(c.numero) + QStringLiteral(" and l.tipo<>'R'")
        : colunas + QStringLiteral(" where l.recno=") + Aspas(c.linha);
    // Without its lines the routine would write the header as if there were none.
    if (!abre(linhas, sql, c.conexao) && LeituraFalhou(linhas)) return false;
    if (comCabecalho && linhas.ativo() && !linhas.vazio() && linhas.campo(u"zv_cabecalhos").comoReal() <= 1) {
        linhas.primeiro();
        c.cabecalhosLidos = true;
        if (linhas.campo(u"zv_cabecalhos").comoReal() == 1) {
            c.F = N(linhas, u"zv_hfrete");
            c.D = N(linhas, u"zv_hdesconto");
            c.cabecalhos << cabecalhoIcms(linhas, ColunasCabecalho, u"zv_hmarca");
            // Which header of the number the joins brought, the caller sees.
            c.juntasLidas = juntas;
        }
    } else {
        Consulta vendas(&rede());
        if (abre(vendas, QStringLiteral("select frete,descontototal,ValorBCIcms,ValorIcms,ValorBCIcmsST,ValorIcmsST,"
                                        "userAltBaseReg from venda where ") + c.doDocumento)) {
            c.F = N(vendas, u"frete");
            c.D = N(vendas, u"descontototal");
        } else if (LeituraFalhou(vendas))
            return false;
        c.cabecalhosLidos = vendas.ativo();
        if (c.cabecalhosLidos)
            for (vendas.primeiro(); !vendas.eof(); vendas.proximo())
                c.cabecalhos << cabecalhoIcms(vendas, ColunasIcms, u"userAltBaseReg");
    }
    // The document's sums come from the same rows: the caller's totals need
    // not read them again.
    if (somas && c.linha.trimmed().isEmpty() && linhas.ativo()) {
        SomasLinhas s;
        for (linhas.primeiro(); !linhas.eof(); linhas.proximo()) SomaLinha(s, linhas);
        *somas = s;
    }
    return true;
}

// The products whose fixed base and kind the own ICMS needs (lines with
// a rate, neither imported nor under the alternative import rule), read
// in one statement: the row each line's company and code finds first.
bool produtosDasLinhas(IcmsDoDocumento& c) {
    Consulta& linhas = *c.linhas;
    if (!linhas.ativo()) return true;
    QStringList precisam;
    for (linhas.primeiro(); !linhas.eof(); linhas.proximo())
        if (campos::T(linhas, u"tipo") != QLatin1String("R") && !(c.importacaoAlternativa && c.fornecedorExterior) &&
            !(N(linhas, u"valorimportacao") > 0) && N(linhas, u"Icms") > 0)
            precisam << Aspas(campos::T(linhas, u"recno"));
    if (precisam.isEmpty()) return true;
    Consulta p(c.conexao ? c.conexao : &rede());
    if (abre(p, QStringLiteral("select l.recno as linha,p.BaseCalculoIcmsFixa,p.tipoproduto from ") + c.tabela +
                    QStringLiteral(" l join estoque p on p.recno=(select e.recno from estoque e where "
                                   "e.Empresa=l.Empresa and e.Codigo=l.Codigo limit 1) where l.recno in (") +
                    precisam.join(u',') + u')',
             c.conexao))
        for (p.primeiro(); !p.eof(); p.proximo())
            c.produtos.insert(campos::T(p, u"linha"), {N(p, u"BaseCalculoIcmsFixa"), campos::T(p, u"tipoproduto")});
    // Lines without their product would be written without own ICMS.
    else if (LeituraFalhou(p))
        return false;
    return true;
}

// Each line's part of the header's freight (when it goes into the bases),
// discount on the total and surcharge (when it goes into the base), spread
// over the lines the note takes as items by their totals, as the note's
// items carry them.  A header other than a sale's (a service order's) has
// its own discount; its freight is the sale's, as the note reads it.
bool partesDoCabecalho(IcmsDoDocumento& c) {
    if (c.cabecalho != QLatin1String("venda") && !c.cabecalho.isEmpty() &&
        ExisteCampo(c.conexao ? *c.conexao : rede(), c.cabecalho, QStringLiteral("descontototal"))) {
        Consulta h(c.conexao ? c.conexao : &rede());
        if (abre(h, QStringLiteral("select descontototal from ") + c.cabecalho + QStringLiteral(" where ") + c.doDocumento,
                 c.conexao))
            c.D = N(h, u"descontototal");
        else if (LeituraFalhou(h))
            return false;
    }
    const double frete = c.comFrete ? c.F : 0, acrescimo = c.comAcrescimo ? c.A : 0;
    if (frete == 0 && c.D == 0 && acrescimo == 0) return true;
    const std::optional<QList<LinhaRateio>> linhas = LinhasDoRateio(c.tabela, c.empresa, c.numero, c.conexao);
    if (!linhas) return false;
    const QList<Dinheiro> fretes = RateiaPeloValor(Dinheiro::deDouble(frete), *linhas),
                          descontos = RateiaPeloValor(Dinheiro::deDouble(c.D), *linhas),
                          acrescimos = RateiaPeloValor(Dinheiro::deDouble(acrescimo), *linhas);
    for (qsizetype i = 0; i < linhas->size(); ++i)
        c.partes.insert(linhas->at(i).recno,
                        {fretes[i].paraDouble(), descontos[i].paraDouble(), acrescimos[i].paraDouble()});
    return true;
}

LinhaIcms linhaIcms(const IcmsDoDocumento& c) {
    const Consulta& linhas = *c.linhas;
    const QString sittrib = campos::T(linhas, u"sittrib");
    return {.T = N(linhas, u"Total"), .p = N(linhas, u"Icms"), .RB = N(linhas, u"ReducaoBase"),
            .pST = N(linhas, u"IcmsSubstituicao"), .RST = N(linhas, u"Reducaoicmssubstituicao"),
            .IPI = N(linhas, u"vlipi"), .vf = N(linhas, u"valorfrete"), .vimp = N(linhas, u"valorimportacao"),
            .m = std::max(N(linhas, u"mva"), c.mvaEstado), .sittrib = sittrib, .recno = campos::T(linhas, u"recno"),
            .destaca = CstDestacaIcms(sittrib), .comSt = CstComSubstituicao(sittrib),
            .digitada = Maiusculo(campos::T(linhas, u"userAltBaseReg")) == QLatin1String("S"), .l = {}};
}

// ICMS-ST
void icmsStDaLinha(IcmsDoDocumento& c) {
    LinhaIcms& a = c.atual;
    ValoresIcms& l = a.l;
    const IcmsDoDocumento::Partes parte = c.partes.value(a.recno);
    const double T = a.T, p = a.p, RB = a.RB, pST = a.pST, RST = a.RST, m = a.m, F = parte.frete, D = parte.desconto;
    if (!(pST > 0)) return;
    const double s0 = (c.comFrete ? a.vf + T + F : T) - D;
    double B = (c.pessoaFisica && RB > 0 && c.reducaoCpf) ? s0 - s0 * RB / 100 : s0;
    if (RST > 0) {
        B = B - B * RST / 100;
        B = B + a.IPI;
        B = B * (1 + m);
        if (a.comSt) {
            TotalBaseIcmsSt += B;
            l.baseSt = B;
            if (!c.retido) {
                TotalIcmsSt = Arredonda2(TotalIcmsSt + pST * B / 100);
                l.valorSt = Arredonda2(pST * B / 100);
            } else {
                const double X = p / 100 * (T - T * RB / 100);
                l.valorSt = Absoluto(Arredonda2(pST * B / 100 - X));
                TotalIcmsSt += l.valorSt;
            }
        }
    } else {
        B = B + a.IPI;
        B = B * (1 + m);
        if (a.comSt) {
            TotalBaseIcmsSt = Arredonda4(TotalBaseIcmsSt + B);
            TotalIcmsSt += pST * B / 100;
            l.baseSt = Arredonda4(B);
            l.valorSt = pST * B / 100;
            if (c.retido) {
                const double X = c.comFrete ? p * (a.vf + T + F - D) / 100 : p * (T - D) / 100;
                TotalIcmsSt = Arredonda2(TotalIcmsSt - X);
                l.valorSt = Arredonda2(l.valorSt - X);
            }
        }
    }
}

// Own ICMS
void icmsProprioDaLinha(IcmsDoDocumento& c) {
    LinhaIcms& a = c.atual;
    ValoresIcms& l = a.l;
    const Consulta& linhas = *c.linhas;
    double T = a.T;
    const IcmsDoDocumento::Partes parte = c.partes.value(a.recno);
    const double p = a.p, RB = a.RB, RST = a.RST, IPI = a.IPI, vf = a.vf, vimp = a.vimp, m = a.m, F = parte.frete,
                 D = parte.desconto, A = parte.acrescimo;
    const bool destaca = a.destaca, comFrete = c.comFrete, comAcrescimo = c.comAcrescimo;
    const auto stImportacao = [&](double B, double V) {
        if (m <= 0) return;
        B = B * (1 + m);
        B = B - B * RST / 100;
        if (!a.comSt) return;
        TotalBaseIcmsSt += B;
        TotalIcmsSt = Arredonda2(TotalIcmsSt + p * B / 100 - V);
        l.baseSt = B;
        l.valorSt = Arredonda2(p * B / 100 - V);
    };
    const auto proprio = [&](double base, double valor) {
        TotalBaseIcms += base;
        TotalIcms += valor;
        l.base = base;
        l.valor = valor;
    };
    if (c.importacaoAlternativa && c.fornecedorExterior) {
        double B = T + vf + IPI + vimp + N(linhas, u"pisvpis") + N(linhas, u"cofvcofins") +
                   N(linhas, u"despesaaduaneira");
        B = B / (100 - p) * 100;
        const double V = p * B / 100;
        proprio(B, V);
        stImportacao(B, V);
    } else if (vimp > 0) {
        const double B = (T + vimp + IPI) / (100 - p) * 100;
        double V = 0;
        if (destaca) {
            V = p * B / 100;
            proprio(B, V);
        }
        stImportacao(B, V);
    } else if (p > 0) {
        const auto produto = c.produtos.constFind(a.recno);
        if (produto == c.produtos.cend()) return;
        const double BF = produto->baseFixa;
        if (BF > 0 && destaca) {
            const double S = comFrete ? BF + vf + F : BF;
            proprio(S, p * S / 100);
            return;
        }
        if (campos::T(linhas, u"tipo") == QLatin1String("2")) {
            if (produto->tipo == QLatin1String("Consumo") && destaca) T += IPI;
        } else if (destaca && ((c.comIpi && c.pessoaFisica) || c.atividadeComIpi)) {
            T += IPI;
        }
        if (RB > 0) {
            if (destaca) {
                double S = (comFrete ? vf + T + F : T) - D;
                if (comFrete && comAcrescimo) S += A;
                const double R = S - S * RB / 100;
                proprio(R, p / 100 * R);
            }
        } else if (a.sittrib.mid(1, 2) != QLatin1String("40") && destaca) {
            if (comFrete) {
                double S = vf + T + F - D;
                if (comAcrescimo) S += A;
                proprio(S, p / 100 * S);
            } else if (c.importacaoCabecalho == 0) {
                double S = T - D;
                if (comAcrescimo) S += A;
                proprio(S, p / 100 * S);
            }
        }
    }
}

// Writing the line.  A line the user typed keeps its values, and the
// header then carries what the line holds, so that the document totals
// and the sum of its items agree.
bool gravaIcmsDaLinha(IcmsDoDocumento& c) {
    const Consulta& linhas = *c.linhas;
    LinhaIcms& a = c.atual;
    ValoresIcms& l = a.l;
    ValoresIcms& soma = c.soma;
    if (l.base > 0 || l.baseSt > 0) {
        l = {aproxima(l.base), aproxima(l.valor), aproxima(l.baseSt), aproxima(l.valorSt)};
        if (!a.digitada) {
            soma.base += l.base;
            soma.valor += l.valor;
            soma.baseSt += l.baseSt;
            soma.valorSt += l.valorSt;
        }
    }
    if (a.digitada) {
        soma.base += N(linhas, u"ValorBCIcms");
        soma.valor += N(linhas, u"ValorIcms");
        soma.baseSt += N(linhas, u"ValorBCIcmsST");
        soma.valorSt += N(linhas, u"ValorIcmsST");
    } else if (c.simples && (l.base > 0 || l.baseSt > 0)) {
        if (!guardados(linhas, nullptr))
            if (!ExecutaSql(QStringLiteral("update ") + c.tabela +
                            QStringLiteral(" set ValorBCIcms=null,ValorIcms=null,ValorBCIcmsST=null,ValorIcmsST=null where recno=") +
                            Aspas(a.recno))) return false;
    } else if (!guardados(linhas, &l)) {
        if (!ExecutaSql(QStringLiteral("update ") + c.tabela + QStringLiteral(" set ValorBCIcms=") + FloatSql(l.base) +
                        QStringLiteral(",ValorIcms=") + FloatSql(l.valor) + QStringLiteral(",ValorBCIcmsST=") +
                        FloatSql(l.baseSt) + QStringLiteral(",ValorIcmsST=") + FloatSql(l.valorSt) +
                        QStringLiteral(" where recno=") + Aspas(a.recno))) return false;
    }
    TotalIpi += a.IPI;
    return true;
}

bool icmsDasLinhas(IcmsDoDocumento& c) {
    Consulta& linhas = *c.linhas;
    if (!linhas.ativo()) return true;
    for (linhas.primeiro(); !linhas.eof(); linhas.proximo()) {
        if (campos::T(linhas, u"tipo") == QLatin1String("R")) continue;
        c.atual = linhaIcms(c);
        icmsStDaLinha(c);
        icmsProprioDaLinha(c);
        if (!gravaIcmsDaLinha(c)) return false;
    }
    return true;
}

// The document's totals, and the headers of the number that do not hold
// them yet.
bool icmsDoCabecalho(IcmsDoDocumento& c) {
    const QString& cabecalho = c.cabecalho;
    LeiturasDoDocumento* leituras = c.leituras;
    TotalBaseIcms = std::max(TotalBaseIcms, 0.0);
    if (TotalBaseIcms == 0) TotalIcms = 0;
    if (TotalBaseIcmsSt == 0) TotalIcmsSt = 0;

    if (cabecalho.isEmpty()) return true;
    const QString onde = QStringLiteral(" where numero=") + Aspas(c.numero) + QStringLiteral(" and empresa=") +
                         Aspas(c.empresa) + QStringLiteral(" and  (userAltBaseReg<>'S' or userAltBaseReg is null)");
    const QString nulos =
        QStringLiteral(" set ValorBCIcms=null,ValorIcms=null,ValorBCIcmsST=null,ValorIcmsST=null");
    // Whether every header the statement would change already holds the
    // values (nullptr: nulls); a header the user typed is not changed by it.
    const auto cabecalhosGuardados = [&](const ValoresIcms* v) {
        if (cabecalho != QLatin1String("venda") || !c.cabecalhosLidos) return false;
        for (const CabecalhoIcms& h : c.cabecalhos)
            if (!h.digitado && !guardados(h.valores, v)) return false;
        return true;
    };
    // What the joined header holds after the statement, when it changes
    // it: the columns keep four places, as the text of a cents value has.
    const auto escritas = [&](const ValoresIcms* v) {
        if (!c.juntasLidas || c.cabecalhos.constFirst().digitado) return;
        const double valores[] = {v ? v->base : 0, v ? v->valor : 0, v ? v->baseSt : 0, v ? v->valorSt : 0};
        for (int i = 0; i < 4; ++i) {
            const Dinheiro d = Dinheiro::deDouble(valores[i]);
            if (v && !(std::fabs(d.paraDouble() - valores[i]) < 1e-9)) {
                c.juntasLidas = false;
                return;
            }
            leituras->escritasCabecalho << qMakePair(QString::fromUtf16(ColunasIcms[i]),
                                                     v ? d.textoSql().toUtf8() : QByteArray());
        }
    };
    if (TotalBaseIcms > 0 || TotalBaseIcmsSt > 0) {
        TotalBaseIcms = aproxima(c.soma.base);
        TotalIcms = aproxima(c.soma.valor);
        TotalBaseIcmsSt = aproxima(c.soma.baseSt);
        TotalIcmsSt = aproxima(c.soma.valorSt);
        const ValoresIcms totais{TotalBaseIcms, TotalIcms, TotalBaseIcmsSt, TotalIcmsSt};
        if (c.simples) {
            if (!cabecalhosGuardados(nullptr)) {
                if (!ExecutaSql(QStringLiteral("update ") + cabecalho + nulos + onde)) return false;
                escritas(nullptr);
            }
        } else if (!cabecalhosGuardados(&totais)) {
            if (!ExecutaSql(QStringLiteral("update ") + cabecalho + QStringLiteral(" set ValorBCIcms=") +
                            FloatSql(TotalBaseIcms) + QStringLiteral(",ValorIcms=") + FloatSql(TotalIcms) +
                            QStringLiteral(",ValorBCIcmsST=") + FloatSql(TotalBaseIcmsSt) + QStringLiteral(",ValorIcmsST=") +
                            FloatSql(TotalIcmsSt) + onde)) return false;
            escritas(&totais);
        }
    } else if (!cabecalhosGuardados(nullptr)) {
        if (!ExecutaSql(QStringLiteral("update ") + cabecalho + nulos + onde)) return false;
        escritas(nullptr);
    }
    if (c.juntas) leituras->juntasLidas = c.juntasLidas;
    return true;
}

}  // namespace

bool CalcularIcmsItens(const QString& tabela, const QString& cliente, const QString& empresa,
                       const QString& numero, const QString& acrescimo, const QString& importacao,
                       const QString& linha, Conexao* conexao, LeiturasDoDocumento* leituras) {
    TotalBaseIcms = TotalIcms = TotalBaseIcmsSt = TotalIcmsSt = TotalIpi = 0;
    if (!nomeTabelaValido(tabela)) return false;

    IcmsDoDocumento c(tabela, cliente, empresa, numero, linha, conexao, leituras);
    if (!clienteDoDocumento(c) || !fornecedorDoExterior(c)) return false;
    c.A = TextoParaFloat(acrescimo);
    c.importacaoCabecalho = TextoParaFloat(importacao);
    return linhasECabecalhos(c) && produtosDasLinhas(c) && partesDoCabecalho(c) && icmsDasLinhas(c) &&
           icmsDoCabecalho(c);
}

QString TextoImpostosNaoCalculados(const QString& numero) {
    return UsuarioLogado + QStringLiteral(", os impostos dos ítens do movimento [") + numero +
           QStringLiteral("] não puderam ser calculados, nada foi emitido. Verifique !!!");
}

// ---- DIFAL ----------------------------------------------------------------------------

namespace {

// The tables of a line's DIFAL (lines, header); empty for any other table.
std::pair<QString, QString> tabelasDifal(const QString& tabela) {
    QString t = tabela.toLower();
    t.remove(u' ');
    if (t == QLatin1String("vendadet") || t == QLatin1String("venda")) return {QStringLiteral("vendadet"), QStringLiteral("venda")};
    if (t == QLatin1String("osdet") || t == QLatin1String("os")) return {QStringLiteral("osdet"), QStringLiteral("os")};
    if (t == QLatin1String("movdet") || t == QLatin1String("moviment")) return {QStringLiteral("movdet"), QStringLiteral("moviment")};
    return {};
}

// What a line's DIFAL starts from, as columns and joins of a read of the
// line `l`: its header, the company's state and the customer, each the row
// a look-up of its own key finds first.  The header's recno is null when
// the line has none.
QString colunasDifal() {
    return QStringLiteral("c.recno as zv_d_recno,c.numero as zv_d_numero,c.empresa as zv_d_empresa,c.useraltbasereg as zv_d_marca,"
                          "(select e.siglaestado from empresa e where e.descricao=coalesce(c.empresa,'') limit 1) as zv_d_origem,"
                          "cl.recno as zv_d_cliente,cl.uf as zv_d_uf,cl.cpf as zv_d_cpf,cl.cgc as zv_d_cgc,"
                          "cl.contribuinte as zv_d_contribuinte,cl.inscricaoestadual as zv_d_inscricao");
}
QString juncoesDifal(const QString& cabecalho, const QString& so = QString()) {
    return QStringLiteral(" left join ") + cabecalho + QStringLiteral(" c on ") + so + QStringLiteral("c.recno=(select h.recno from ") + cabecalho +
           QStringLiteral(" h where h.empresa=coalesce(l.empresa,'') and h.numero=coalesce(l.numero,'') and "
                          "h.maquina=coalesce(l.maquina,'') limit 1)"
                          " left join cliente cl on ") + so + QStringLiteral("cl.recno=(select f.recno from cliente f where "
                          "f.fantasia=coalesce(c.cliente,'') limit 1)");
}

// Whether every column the read above names is there: where one is not,
// the line's own read asks it apart, and fails alone.
bool difalJuntavel(Conexao& r, const QString& linhas, const QString& cabecalho) {
    const auto tem = [&](const QString& tabela, std::initializer_list<const char*> colunas) {
        for (const char* c : colunas)
            if (!ExisteCampo(r, tabela, QLatin1String(c))) return false;
        return true;
    };
    return tem(linhas, {"empresa", "numero", "maquina"}) &&
           tem(cabecalho, {"recno", "numero", "empresa", "maquina", "cliente", "useraltbasereg"}) &&
           tem(QStringLiteral("empresa"), {"descricao", "siglaestado"}) &&
           tem(QStringLiteral("cliente"), {"recno", "fantasia", "uf", "cpf", "cgc", "contribuinte", "inscricaoestadual"});
}

bool difalDaLinha(const QString& linhas, const QString& cabecalho, const QString& recno, const Consulta& c,
                  const QString& crt = QString());

}  // namespace

bool CalcularDifalItem(const QString& tabela, const QString& recno, const QString& crt) {
    const auto [linhas, cabecalho] = tabelasDifal(tabela);
    if (linhas.isEmpty()) return true;
    // Most lines stop at the first test: one statement.
    Consulta c(&rede());
    if (!abre(c, QStringLiteral("select ") + colunasDifal() + QStringLiteral(" from ") + linhas + QStringLiteral(" l") +
                     juncoesDifal(cabecalho) + QStringLiteral(" where l.recno=") + Aspas(recno)))
        return !LeituraFalhou(c);
    return difalDaLinha(linhas, cabecalho, recno, c, crt);
}

namespace {

bool difalDaLinha(const QString& linhas, const QString& cabecalho, const QString& recno, const Consulta& c,
                  const QString& crt) {
    if (c.campo(u"zv_d_recno").isNull()) return true;
    const QString empresa = campos::T(c, u"zv_d_empresa"), numero = campos::T(c, u"zv_d_numero"), recnoCabecalho = campos::T(c, u"zv_d_recno");

    const QString origem = campos::T(c, u"zv_d_origem").trimmed().toUpper();
    QString destino;
    bool contribuinte = true;
    if (!c.campo(u"zv_d_cliente").isNull()) {
        destino = campos::T(c, u"zv_d_uf").trimmed().toUpper();
        // A person or a company without a state registration goes on the note
        // as no taxpayer (indIEDest 9), whatever the register's box says: the
        // authority then wants the destination's share.
        const bool documento = !SoNumeros(campos::T(c, u"zv_d_cpf")).trimmed().isEmpty() ||
                               !SoNumeros(campos::T(c, u"zv_d_cgc")).trimmed().isEmpty();
        contribuinte = !documento || ContribuinteIcms(campos::T(c, u"zv_d_contribuinte"), campos::T(c, u"zv_d_cpf"),
                                                      campos::T(c, u"zv_d_inscricao"));
    }
    if (origem == destino || destino.isEmpty() || destino == u"EX" || contribuinte) return true;

    Consulta item(&rede());
    if (!abre(item, QStringLiteral("select recno,empresa,codigo,total,valorbcicms,tipo,useraltbasereg,sittrib,"
                                   "picmsinterpart,picmsufdest,picmsinter,pfcpufdest,icms from ") +
                        linhas + QStringLiteral(" where recno=") + Aspas(recno) + QStringLiteral(" and tipo<>'R'")))
        return !LeituraFalhou(item);
    double icmsVenda = 0, fundo = 0;
    {
        // A state that could not be read is not one without rates: the
        // group would be written as if the difference were nil.
        Consulta d(&rede());
        if (abre(d, QStringLiteral("select icmsvenda,pfcpufdest from estado where codigo=") + Aspas(destino)))
            icmsVenda = Arredonda4(N(d, u"icmsvenda")), fundo = Arredonda4(N(d, u"pfcpufdest"));
        else if (LeituraFalhou(d))
            return false;
    }
    // The interstate rate is the law's for the two states and the goods'
    // origin (the authority refuses another), which one rate per state in
    // the states' table cannot hold; and since 2019 the whole difference
    // goes to the state of destination.
    const double interestadual = AliquotaInterestadual(origem, destino, OrigemMercadoria(campos::T(item, u"sittrib")));
    const double partilha = 100;
    const QString marcaLinha = Maiusculo(campos::T(item, u"useraltbasereg"));
    if ((marcaLinha != QLatin1String("N") && !marcaLinha.isEmpty()) || interestadual <= 0) return true;

    const auto q = [](double v) { return Aspas(FloatSql(v)); };
    // A Simples Nacional issuer owes the destination nothing, whatever the
    // line's rate says (for CSOSN 101 it is the buyer's credit): its line is
    // written as one without ICMS, so that a share computed before goes too.
    if (N(item, u"icms") > 0 && CrtPartilhaComDestino(crt.isEmpty() ? CrtDaEmpresa(empresa) : crt)) {
        const double bc = Arredonda4(N(item, u"valorbcicms") > 0 ? N(item, u"valorbcicms") : N(item, u"total"));
        const double vFundo = Arredonda2(bc * fundo / 100);
        const double vDestino = Absoluto(Arredonda2(bc * (icmsVenda - interestadual) / 100 * partilha / 100));
        const double vOrigem = Absoluto(Arredonda2(bc * (icmsVenda - interestadual) / 100 * (100 - partilha) / 100));
        if (!ExecutaSql(QStringLiteral("update ") + linhas + QStringLiteral(" set vbcufdest=") + q(bc) +
                        QStringLiteral(",picmsinterpart=") + q(partilha) + QStringLiteral(",picmsufdest=") + q(icmsVenda) +
                        QStringLiteral(",picmsinter=") + q(interestadual) + QStringLiteral(",pfcpufdest=") + q(fundo) +
                        QStringLiteral(",vfcpufdest=") + q(vFundo) + QStringLiteral(",vicmsufdest=") + q(vDestino) +
                        QStringLiteral(",vicmsufremet=") + q(vOrigem) + QStringLiteral(" where recno=") + Aspas(recno))) return false;
    } else {
        if (!ExecutaSql(QStringLiteral("update ") + linhas + QStringLiteral(" set vbcufdest='0',picmsinterpart=") + q(partilha) +
                        QStringLiteral(",picmsufdest='0',picmsinter=") + q(interestadual) +
                        QStringLiteral(",pfcpufdest='0',vfcpufdest='0',vicmsufdest='0',vicmsufremet='0' where recno=") +
                        Aspas(recno))) return false;
    }
    const QString marcaCabecalho = Maiusculo(campos::T(c, u"zv_d_marca"));
    if (marcaCabecalho == QLatin1String("N") || marcaCabecalho.isEmpty()) {
        // Summed by the server in the statement: a sum read apart reads 0
        // when it fails, and would be written as the document's total.
        const QString onde = QStringLiteral(" where tipo<>'R' and Numero=") + Aspas(numero) +
                             QStringLiteral(" and tipo<>'R' and (empresa=") + Aspas(empresa) +
                             QStringLiteral(" or empresa is null)");
        const auto soma = [&](const char* coluna) {
            return QStringLiteral("(select coalesce(sum(") + QLatin1String(coluna) + QStringLiteral("),0) from ") + linhas +
                   onde + u')';
        };
        if (!ExecutaSql(QStringLiteral("update ") + cabecalho + QStringLiteral(" set vfcpufdest=") + soma("vfcpufdest") +
                        QStringLiteral(",vicmsufdest=") + soma("vicmsufdest") + QStringLiteral(",vicmsufremet=") +
                        soma("vicmsufremet") + QStringLiteral(" where recno=") + Aspas(recnoCabecalho))) return false;
    }
    return true;
}

}  // namespace

// ---- tax codes ------------------------------------------------------------------------

namespace {

// The kinds whose partner is the customer, by the name the sales screen
// gives the kind; every other kind's partner is looked up among suppliers.
bool TipoDoLadoVenda(const QString& nomeTipo) {
    static const QString ladoVenda = QStringLiteral(
        "Venda,Venda Consignada,Locação,Desenvolvimento,Pedido Cliente,Saída Interna,Devolução do Cliente,"
        "Pré-Pedido,Nova Versão,Transferência Saída,Orçamento,Perdas,Ordem de Serviço,Adesão");
    return !nomeTipo.isEmpty() && ladoVenda.contains(nomeTipo);
}

// Of the suppliers' side, the kinds whose goods go to or come from the
// supplier (by the movement's prefix): only their partner's state
// registration makes the line one between taxpayers.
bool TipoDeFornecedor(const QString& prefixo) {
    static const QStringList tipos = {QStringLiteral("CP"), QStringLiteral("CC"), QStringLiteral("EI"),
                                      QStringLiteral("PF"), QStringLiteral("DF"), QStringLiteral("FR")};
    return tipos.contains(prefixo);
}

}  // namespace

double AliquotaEntreContribuintesDoMovimento(const QString& tabelaLinhas, const QString& empresa, const QString& numero,
                                             const QString& tipo, const QString& sittrib) {
    if (sittrib.trimmed().size() >= 4 || ConfigAtiva(QStringLiteral("empresasimplesnacional"), empresa)) return 0;
    const QString cabecalho = tabelaCabecalho(tabelaLinhas);
    const TipoMovimentoDef* t = TipoPorCodigo(tipo.trimmed());
    if (cabecalho.isEmpty() || !t) return 0;
    const bool venda = TipoDoLadoVenda(t->nome);
    if (!venda && !TipoDeFornecedor(t->prefixo)) return 0;
    // The partner's state by its name in the states' table, else its code,
    // as the line's own routine reads it.
    Consulta q(&rede());
    if (!abre(q, QStringLiteral("select p.inscricaoestadual,coalesce(nullif(trim(s.codigo),''),trim(p.uf)) as zv_uf,"
                                "e.siglaestado from ") +
                     cabecalho + QStringLiteral(" h join ") + (venda ? QStringLiteral("cliente") : QStringLiteral("fornec")) +
                     QStringLiteral(" p on p.fantasia=h.cliente left join estado s on s.descricao=trim(p.Estado) join "
                                    "empresa e on e.descricao=h.empresa where h.numero=") +
                     Aspas(numero) + QStringLiteral(" and h.empresa=") + Aspas(empresa) + QStringLiteral(" limit 1")))
        return 0;
    if (SoNumeros(campos::T(q, u"inscricaoestadual")).trimmed().isEmpty()) return 0;
    return AliquotaInterestadualDoMovimento(t->prefixo, campos::T(q, u"siglaestado"), campos::T(q, u"zv_uf"),
                                            OrigemMercadoria(sittrib));
}

QString BuscarTributo(const QString& empresa, const QString& codigo) {
    Consulta t(&rede());
    if (abre(t, QStringLiteral("select reducao,icms from tributo where empresa=") + Aspas(empresa) +
                    QStringLiteral(" and codigo=") + Aspas(codigo)) ||
        abre(t, QStringLiteral("select reducao,icms from tributo where codigo=") + Aspas(codigo)))
        return u'[' + campos::T(t, u"reducao") + QStringLiteral("](") + campos::T(t, u"icms") + u')';
    return QStringLiteral("[-](-)");
}

bool LeTributo(const QString& resposta, QString* reducao, QString* aliquota) {
    if (resposta.size() < 2 || resposta.at(1) == u'-') return false;
    const auto entre = [&](QChar a, QChar b) {
        const int i = resposta.indexOf(a), j = resposta.indexOf(b, i + 1);
        return (i < 0 || j < 0) ? QString() : resposta.mid(i + 1, j - i - 1);
    };
    if (reducao) *reducao = entre(u'[', u']');
    if (aliquota) *aliquota = entre(u'(', u')');
    return true;
}

bool ProdutoCobraIcms(const QString& cobrarIcms, const QString& cobrarIcmsSN, const QString& tributariaSimples) {
    return tributariaSimples.trimmed().isEmpty() ? cobrarIcms.trimmed().toUpper() == u"T"
                                                 : cobrarIcmsSN.trimmed().toUpper() == u"T";
}

void DefinirIcmsCliente(const QString& empresa, const QString& codigo, bool mensagens, bool icmsVisivel,
                        Consulta& linha, const QString& nomeTipo, const QString& cliente) {
    if (!icmsVisivel) return;
    const bool venda = TipoDoLadoVenda(nomeTipo);
    const bool orcamento = nomeTipo == QStringLiteral("Orçamento");
    const bool simples = ConfigAtiva(QStringLiteral("empresasimplesnacional"), empresa);
    // "Lançar ICMS do produto da venda em função do estado do cliente": a
    // final consumer registered in another state is sold at the interstate
    // rate instead of the product's own (off, the product's rate stays, as
    // for one who takes the goods at the counter).  A taxpayer of another
    // state gets the interstate rate with or without it.  A Simples
    // Nacional line's rate is its credit, not a state's: it stays.
    const bool porEstado = venda && !simples && ConfigAtiva(QStringLiteral("icmsvendaestadocliente"), empresa);
    // The kind's prefix says which way the goods of the operation go (and,
    // for a return, of the operation it undoes); the partners of the kinds
    // of a supplier are in the suppliers' register.
    const TipoMovimentoDef* tipo = nomeTipo.isEmpty() ? nullptr : TipoPorNome(nomeTipo);
    const QString prefixo = tipo ? tipo->prefixo : QString();
    const bool doFornecedor = !venda && TipoDeFornecedor(prefixo);
    QString R, ST, LP, MVA, RB;

    const auto naoCadastrado = [&](const QString& estado) {
        if (mensagens)
            Mensagem(UsuarioLogado + QStringLiteral(" o estado [ ") + estado +
                         QStringLiteral(" ] não está cadastrado, não posso definir ICMS verifique !!!"),
                     QStringLiteral("Atenção"), QStringLiteral("OK"));
    };

    QString estado;
    bool consumidorFinal = false, contribuinte = false;
    QString ufCliente, ufEmpresa;
    EstadoIcms uf;
    const QString documento = venda ? DocumentoDasLeituras() : QString();
    ClienteVenda& guardado = clienteVenda;
    if (!documento.isEmpty() && guardado.documento == documento && guardado.cliente == cliente &&
        guardado.empresa == empresa && guardado.conexao == &rede() && guardado.mudancas == Conexao::mudancasExternas()) {
        if (guardado.achou) FormProceda->PrecoCliente = guardado.preco;
        else FormProceda->PrecoCliente.clear();
        estado = guardado.estado;
        consumidorFinal = guardado.consumidorFinal;
        contribuinte = guardado.contribuinte;
        ufCliente = guardado.ufCliente;
        ufEmpresa = guardado.ufEmpresa;
        uf = guardado.uf;
    } else {
        // Only a document's reads that all answered are kept.
        bool leu = true, achou = false;
        QString preco, ufRegistro;
        // The customer's state row (the first of its name), when it came
        // with the customer.
        Consulta c(&rede());
        bool comEstado = false;
        if (venda) {
            // What the ICMS of the lines takes from the customer (person, activity,
            // the MVA of the customer's state) and the rates of the customer's
            // state come in the same read.
            if (abre(c, QStringLiteral("select c.preco,c.Estado,c.cgc,c.cpf,c.contribuinte,c.inscricaoestadual,c.uf,c.atividade,"
                                       "case when trim(coalesce(c.uf,''))<>'' then (select e.mva from estado e where "
                                       "e.codigo=trim(c.uf) limit 1) end as zv_mvauf,s.descricao as zv_estado,s.codigo as "
                                       "zv_codigoestado,s.icmsvenda,s.icmscompra,s.IcmsSubstituicao,s.MargemLucroPresumida "
                                       "from cliente c left join estado s on s.descricao=trim(c.Estado) where c.fantasia=") +
                            Aspas(cliente))) {
                achou = true;
                comEstado = true;
                if (!documento.isEmpty())
                    clienteIcms = ClienteIcms{documento, cliente, &rede(), Conexao::mudancasExternas(),
                                              !SoNumeros(campos::T(c, u"cpf")).trimmed().isEmpty(), campos::T(c, u"atividade"),
                                              N(c, u"zv_mvauf")};
                preco = campos::T(c, u"preco");
                FormProceda->PrecoCliente = preco;
                estado = campos::T(c, u"Estado");
                QString d = SoNumeros(campos::T(c, u"cpf"));
                if (d.isEmpty()) d = SoNumeros(campos::T(c, u"cgc"));
                // A person or a company without a state registration pays no
                // ICMS, whatever the register's box says.
                consumidorFinal = (d.size() == 11 || d.size() == 14) &&
                                  !ContribuinteIcms(campos::T(c, u"contribuinte"), campos::T(c, u"cpf"),
                                                    campos::T(c, u"inscricaoestadual"));
                // A state registration puts the customer on the note as a
                // taxpayer (indIEDest 1), to whom another state's sale goes
                // at the interstate rate.
                contribuinte = !SoNumeros(campos::T(c, u"inscricaoestadual")).trimmed().isEmpty();
                ufRegistro = campos::T(c, u"uf");
            } else {
                leu = c.ativo();
                FormProceda->PrecoCliente.clear();
            }
        } else {
            Consulta f(&rede());
            if (abre(f, QStringLiteral("select estado,uf,inscricaoestadual from fornec where fantasia=") + Aspas(cliente))) {
                estado = campos::T(f, u"estado");
                ufRegistro = campos::T(f, u"uf");
                contribuinte = doFornecedor && !SoNumeros(campos::T(f, u"inscricaoestadual")).trimmed().isEmpty();
            }
        }

        if (consumidorFinal || porEstado || contribuinte) {
            Consulta e(&rede()), ee(&rede());
            ufCliente =
                comEstado ? campos::T(c, u"zv_codigoestado")
                : abre(e, QStringLiteral("select codigo from estado where descricao=") + Aspas(estado)) ? campos::T(e, u"codigo")
                                                                                                       : QString();
            // A state name left blank, or not in the states' table, still
            // leaves the state the note declares, the register's code.
            if (ufCliente.trimmed().isEmpty()) ufCliente = ufRegistro.trimmed().toUpper();
            ufEmpresa = abre(ee, QStringLiteral("select siglaestado from empresa where descricao=") + Aspas(empresa))
                            ? campos::T(ee, u"siglaestado") : QString();
            leu = leu && (comEstado || e.ativo()) && ee.ativo();
        }

        Consulta estadoLinha(&rede());
        uf.existe = comEstado ? !c.campo(u"zv_estado").isNull()
                              : abre(estadoLinha, QStringLiteral("select icmsvenda,icmscompra,IcmsSubstituicao,"
                                                                 "MargemLucroPresumida from estado where descricao=") +
                                                      Aspas(estado));
        const Consulta& linhaEstado = comEstado ? c : estadoLinha;
        if (uf.existe) {
            uf.icmsVenda = campos::T(linhaEstado, u"icmsvenda");
            uf.icmsCompra = campos::T(linhaEstado, u"icmscompra");
            uf.icmsSt = campos::T(linhaEstado, u"IcmsSubstituicao");
            uf.margem = campos::T(linhaEstado, u"MargemLucroPresumida");
            uf.nIcmsCompra = N(linhaEstado, u"icmscompra");
            uf.nIcmsSt = N(linhaEstado, u"IcmsSubstituicao");
        }
        leu = leu && (comEstado || estadoLinha.ativo());
        if (!documento.isEmpty() && leu)
            guardado = ClienteVenda{documento, cliente, empresa, &rede(), Conexao::mudancasExternas(), achou, consumidorFinal,
                                    contribuinte, preco, estado, ufCliente, ufEmpresa, uf};
    }
    const bool estadoExiste = uf.existe;
    Consulta lido(&rede());
    const Consulta* emUso = ProdutoEmUso::de(codigo, empresa);
    const bool produtoExiste =
        emUso || abre(lido, QStringLiteral("select tributariasimples,tributaria,CobrarIcmsSN,CobrarIcms,mva,CobrarIcmsSubstituicao,"
                                           "reducaoicmssubstituicao,icms,reducaobase from estoque where codigo=") +
                                Aspas(codigo) + QStringLiteral(" and empresa=") + Aspas(empresa));
    const Consulta& produto = emUso ? *emUso : lido;
    const QString simplesCodigo = campos::T(produto, u"tributariasimples");
    const QString codigoTributo = simples ? (simplesCodigo.isEmpty() ? campos::T(produto, u"tributaria") : simplesCodigo)
                                          : campos::T(produto, u"tributaria");
    // The rate of goods that cross from one of the two states to the other:
    // by the two states and the goods' origin, as the law sets it (the
    // states' table holds one rate per state, which cannot say it).
    const double interestadual =
        AliquotaInterestadualDoMovimento(prefixo, ufEmpresa, ufCliente, OrigemMercadoria(codigoTributo));
    // Between taxpayers of two states the interstate rate is the only one
    // the law allows, whatever the company's option: the note carries it.  A
    // Simples Nacional line's rate is its credit, not a state's.
    const bool entreContribuintes = !simples && contribuinte && interestadual > 0;
    if (venda) {
        const bool cobraSt = campos::T(produto, u"CobrarIcmsSubstituicao") == QLatin1String("T");
        MVA = campos::T(produto, u"mva");
        if (cobraSt) ST = campos::T(produto, u"reducaoicmssubstituicao");
        if (estadoExiste) {
            if (cobraSt && TextoParaFloat(ST) == 0 && uf.nIcmsSt == 0 && mensagens)
                Mensagem(UsuarioLogado + QStringLiteral(" o Icms substituição do estado [ ") + estado +
                             QStringLiteral(" ] está zerado verifique !!!"),
                         QStringLiteral("Atenção"), QStringLiteral("OK"));
            if (cobraSt && TextoParaFloat(ST) == 0) ST = uf.icmsSt;
            if (!orcamento) LP = uf.margem;
        }
        const bool cobraIcms =
            ProdutoCobraIcms(campos::T(produto, u"CobrarIcms"), campos::T(produto, u"CobrarIcmsSN"), simplesCodigo);
        if (produtoExiste && cobraIcms) {
            MVA = campos::T(produto, u"mva");
            R = campos::T(produto, u"icms");
            RB = campos::T(produto, u"reducaobase");
            QString reducao, aliquota;
            const bool temTributo = LeTributo(BuscarTributo(empresa, codigoTributo), &reducao, &aliquota);
            if (TextoParaFloat(RB) == 0 && temTributo) RB = reducao;
            // A Simples Nacional line's rate is the buyer's credit its tax
            // code gives, which the interstate rate does not replace.
            if (TextoParaFloat(R) == 0 && temTributo)
                R = !simples && consumidorFinal && interestadual > 0 ? QString::number(interestadual) : aliquota;
            if (porEstado && !estadoExiste) naoCadastrado(estado);
            if (!simples && TextoParaFloat(R) == 0) {
                if (estadoExiste) R = uf.icmsVenda;
                else if (!porEstado && !entreContribuintes) naoCadastrado(estado);
            }
            // Out of the company's state the interstate rate replaces the
            // product's: to a taxpayer always, to a final consumer under the
            // company's option, and the state of destination takes the
            // difference (from a final consumer, DIFAL).
            if ((porEstado || entreContribuintes) && interestadual > 0) R = QString::number(interestadual);
        }
    } else {
        // A supplier of another state with a state registration: the
        // purchase, and the return that undoes it, carry the interstate rate,
        // which the states' purchase rate and the product's cannot say.
        if (entreContribuintes) {
            R = QString::number(interestadual);
        } else if (estadoExiste) {
            if (uf.nIcmsCompra > 0) R = uf.icmsCompra;
            else if (mensagens)
                Mensagem(UsuarioLogado + QStringLiteral(" o Icms de compra do estado [ ") + estado +
                             QStringLiteral(" ] está zerado verifique !!!"),
                         QStringLiteral("Atenção"), QStringLiteral("OK"));
        } else {
            naoCadastrado(estado);
        }
        if (nomeTipo == QLatin1String("Compra") && produtoExiste) {
            MVA = campos::T(produto, u"mva");
            RB = campos::T(produto, u"reducaobase");
            // The product's own rate wins when it has one; the supplier
            // state's purchase rate stays for a product without.
            if (!entreContribuintes && TextoParaFloat(campos::T(produto, u"icms")) != 0) R = campos::T(produto, u"icms");
            QString reducao;
            if (TextoParaFloat(RB) == 0 && LeTributo(BuscarTributo(empresa, codigoTributo), &reducao, nullptr))
                RB = reducao;
        }
    }
    const auto define = [&](QStringView campo, const QString& valor) {
        const Campo c = linha.campoSeExiste(campo);
        if (c.valido()) c.defineReal(TextoParaFloat(valor));
    };
    define(u"IcmsSubstituicao", ST);
    if (!orcamento) define(u"LucroPresumido", LP);
    define(u"Icms", R);
    define(u"mva", MVA);
    define(u"ReducaoBase", RB);
}

bool AtualizarTributacaoItens(const QString& empresa, const QString& numero) {
    Consulta linhas(&rede());
    if (!abre(linhas, QStringLiteral("select recno,codigo,empresa,icms,sittrib,natureza,ClassificacaoFiscal,ReducaoBase "
                                     "from vendadet  where numero=") +
                          Aspas(numero) + QStringLiteral(" and empresa=") + Aspas(empresa)))
        return !LeituraFalhou(linhas);
    for (linhas.primeiro(); !linhas.eof(); linhas.proximo()) {
        Consulta p(&rede());
        if (!abre(p, QStringLiteral("select tributaria,tributariaconsumidor,ClassificacaoFiscal,natureza,reducaobase,icms,"
                                    "CobrarIcms,CobrarIcmsSN,tributariasimples from estoque where codigo=") +
                         Aspas(campos::T(linhas, u"codigo")) + QStringLiteral(" and empresa=") + Aspas(campos::T(linhas, u"empresa")))) {
            if (LeituraFalhou(p)) return false;
            continue;
        }
        const QString codigo = campos::T(p, u"tributariaconsumidor").isEmpty() ? campos::T(p, u"tributaria") : campos::T(p, u"tributariaconsumidor");
        const QString ncm = campos::T(p, u"ClassificacaoFiscal");
        const QString natureza = ConfigGlobal.usocfopitemcaixa ? campos::T(p, u"natureza") : QString();
        // The product's own rate stands only for a product charged ICMS, as
        // when the line was entered: a product whose switch is off is not
        // charged through the back door of this refresh.
        const bool cobra = ProdutoCobraIcms(campos::T(p, u"CobrarIcms"), campos::T(p, u"CobrarIcmsSN"),
                                            campos::T(p, u"tributariasimples"));
        double RB = N(p, u"reducaobase"), R = cobra ? N(p, u"icms") : 0;
        Consulta t(&rede());
        const bool daEmpresa = abre(t, QStringLiteral("select icms,reducao from tributo where empresa=") + Aspas(empresa) +
                                           QStringLiteral(" and codigo=") + Aspas(codigo));
        if (!daEmpresa && LeituraFalhou(t)) return false;
        if (daEmpresa || abre(t, QStringLiteral("select icms,reducao from tributo where codigo=") + Aspas(codigo))) {
            // A tax code without a rate (the shipped "000" row has none) does
            // not wipe out the product's: the line would go out "taxed in
            // full" at nothing.
            if (N(t, u"icms") > 0) R = N(t, u"icms");
            RB = N(t, u"reducao");
        } else if (LeituraFalhou(t)) {
            // The product's own rate would stand for the tax code's.
            return false;
        }
        const QString recno = Aspas(campos::T(linhas, u"recno"));
        // Compared as numbers: the stored text carries the column's decimals.
        if (std::fabs(N(linhas, u"icms") - R) > 1e-9)
            if (!ExecutaSql(QStringLiteral("update vendadet set icms=") + FloatSql(R) + QStringLiteral(" where recno=") + recno)) return false;
        if (campos::T(linhas, u"sittrib").isEmpty())
            if (!ExecutaSql(QStringLiteral("update vendadet set sittrib=") + Aspas(codigo) + QStringLiteral(" where recno=") + recno)) return false;
        if (campos::T(linhas, u"natureza").isEmpty())
            if (!ExecutaSql(QStringLiteral("update vendadet set natureza=") + Aspas(natureza) + QStringLiteral(" where recno=") + recno)) return false;
        if (campos::T(linhas, u"ClassificacaoFiscal").isEmpty())
            if (!ExecutaSql(QStringLiteral("update vendadet set ClassificacaoFiscal=") + Aspas(ncm) +
                            QStringLiteral(" where recno=") + recno)) return false;
        if (std::fabs(N(linhas, u"ReducaoBase") - RB) > 1e-9)
            if (!ExecutaSql(QStringLiteral("update vendadet set reducaobase=") + FloatSql(RB) + QStringLiteral(" where recno=") + recno)) return false;
    }
    return true;
}

// ---- PIS/COFINS -------------------------------------------------------------------------

namespace {

// One of PIS or COFINS (and its ST part) of a line from its class row.
struct ColunasContribuicao {
    const char* classeVenda;
    const char* classeCompra;
    const char* cst;
    const char* tipo;
    const char* aliquotaProduto;
    const char* base;
    const char* percentual;
    const char* valor;
    const char* tipoSt;
    const char* aliquotaProdutoSt;
    const char* baseSt;
    const char* percentualSt;
    const char* valorSt;
    const char* classeValor;
    const char* classeAliquota;
    const char* classeValorSt;
    const char* classeAliquotaSt;
};

const ColunasContribuicao Pis{"piscst", "piscstcompra", "piscst", "tipodecalculopis", "pisvaliqprod", "PisVbc", "pisppis",
                              "pisvpis", "tipodecalculopisst", "pisstvaliqprod", "pisstvbc", "pisstppis", "pisstvpis",
                              "valorpis", "aliquotapis", "valorpisst", "aliquotapisst"};
const ColunasContribuicao Cofins{"cofcst", "cofcstcompra", "cofcst", "tipodecalculocofins", "cofvaliqprod", "CofVbc",
                                 "cofpcofins", "cofvcofins", "tipodecalculocofinsst", "cofstvaliqprod", "CofstVbc",
                                 "cofstpcofins", "cofstvcofins", "valorcofins", "aliquotacofins", "valorcofinsst",
                                 "aliquotacofinsst"};

bool contribuicao(const ColunasContribuicao& c, const QString& tabela, const QString& recno, const QString& empresa,
                  const QString& classe) {
    if (classe.isEmpty()) return true;
    Consulta r(&rede());
    if (!abre(r, QStringLiteral("select * from tribpiscofins where empresa=") + Aspas(empresa) +
                     QStringLiteral(" and codigo=") + Aspas(classe))) {
        if (LeituraFalhou(r)) return false;
        if (!abre(r, QStringLiteral("select * from tribpiscofins where codigo=") + Aspas(classe))) return !LeituraFalhou(r);
    }
    const QString onde = QStringLiteral(" where recno=") + Aspas(recno);
    const QString cst = QLatin1String(c.cst) + u'=' + Aspas(classe);
    if (!ExecutaSql(QStringLiteral("update ") + tabela + QStringLiteral(" set ") + cst + onde)) return false;
    Consulta l(&rede());
    const bool linha = abre(l, QStringLiteral("select qtde,total,precovenda,vlacrescimo,vldesconto from ") + tabela + onde);
    if (!linha && LeituraFalhou(l)) return false;
    const auto partes = [&](const char* tipo, const char* aliq, const char* base, const char* perc, const char* val,
                            double valorUnidade, double aliquota) {
        if (!linha) return true;
        if (valorUnidade > 0) {
            const double v = Arredonda2(N(l, u"qtde") * valorUnidade);
            if (!ExecutaSql(QStringLiteral("update ") + tabela + QStringLiteral(" set ") + QLatin1String(tipo) +
                            QStringLiteral("='Em Valor',") + cst + u',' + QLatin1String(aliq) + u'=' + FloatSql(valorUnidade) +
                            u',' + QLatin1String(base) + QStringLiteral("=0,") + QLatin1String(perc) + QStringLiteral("=0,") +
                            QLatin1String(val) + u'=' + FloatSql(v) + onde)) return false;
        } else if (aliquota > 0) {
            const double v = Arredonda2((N(l, u"precovenda") + N(l, u"vlacrescimo") - N(l, u"vldesconto")) *
                                        aliquota / 100 * N(l, u"qtde"));
            if (!ExecutaSql(QStringLiteral("update ") + tabela + QStringLiteral(" set ") + QLatin1String(tipo) +
                            QStringLiteral("='Percentual',") + cst + u',' + QLatin1String(perc) + u'=' + FloatSql(aliquota) +
                            u',' + QLatin1String(base) + u'=' + FloatSql(N(l, u"total")) + u',' + QLatin1String(aliq) +
                            QStringLiteral("=0,") + QLatin1String(val) + u'=' + FloatSql(v) + onde)) return false;
        }
        return true;
    };
    if (Maiusculo(campos::T(r, u"isento")) == QLatin1String("S")) {
        if (!ExecutaSql(QStringLiteral("update ") + tabela + QStringLiteral(" set ") + QLatin1String(c.tipo) +
                        QStringLiteral("='Isento',") + cst + u',' + QLatin1String(c.aliquotaProduto) + QStringLiteral("=0,") +
                        QLatin1String(c.base) + QStringLiteral("=0,") + QLatin1String(c.percentual) + QStringLiteral("=0,") +
                        QLatin1String(c.valor) + QStringLiteral("=0 ") + onde)) return false;
    } else if (!partes(c.tipo, c.aliquotaProduto, c.base, c.percentual, c.valor, N(r, QString::fromLatin1(c.classeValor)),
                       N(r, QString::fromLatin1(c.classeAliquota)))) {
        return false;
    }
    return partes(c.tipoSt, c.aliquotaProdutoSt, c.baseSt, c.percentualSt, c.valorSt,
                  N(r, QString::fromLatin1(c.classeValorSt)), N(r, QString::fromLatin1(c.classeAliquotaSt)));
}

}  // namespace

QString TabelaPisCofins(const QString& tipo) {
    if (tipo == QLatin1String("0") || tipo == QLatin1String("3")) return QStringLiteral("osdet");
    if (tipo == QLatin1String("fuvelacompra")) return QStringLiteral("movdet");
    return QStringLiteral("vendadet");
}

namespace {

LeituraPisCofins leituraPisCofins(Conexao& r, const QString& tabela, bool sobrescreve, const QString& so) {
    LeituraPisCofins q;
    const bool temTipo = ExisteCampo(r, tabela, QStringLiteral("tipotributo"));
    const auto chave = [](const char* coluna) {
        return QStringLiteral("coalesce(l.") + QLatin1String(coluna) + QStringLiteral(",'')");
    };
    // The line's DIFAL starts from the same read.
    std::tie(q.linhasDifal, q.cabecalhoDifal) = tabelasDifal(tabela);
    q.difal = difalJuntavel(r, q.linhasDifal, q.cabecalhoDifal);
    q.colunas = (temTipo ? QStringLiteral("l.tipotributo as zv_tipolinha,") : QString()) +
                QStringLiteral("t.recno as zv_tributo,t.tipotributo") +
                (sobrescreve ? QStringLiteral(",p.recno as zv_produto,p.piscst as zv_piscst,p.cofcst as zv_cofcst,"
                                              "p.piscstcompra as zv_piscstcompra,p.cofcstcompra as zv_cofcstcompra")
                             : QString()) +
                (q.difal ? u',' + colunasDifal() : QString());
    q.juncoes = QStringLiteral(" left join tributo t on ") + so +
                QStringLiteral("t.recno=coalesce((select a.recno from tributo a where a.empresa=") + chave("empresa") +
                QStringLiteral(" and a.codigo=") + chave("sittrib") +
                QStringLiteral(" limit 1),(select b.recno from tributo b where b.codigo=") + chave("sittrib") +
                QStringLiteral(" limit 1))") +
                (sobrescreve ? QStringLiteral(" left join estoque p on ") + so +
                                   QStringLiteral("p.recno=(select e.recno from estoque e where e.codigo=") + chave("codigo") +
                                   QStringLiteral(" and e.empresa=") + chave("empresa") + QStringLiteral(" limit 1)")
                             : QString()) +
                (q.difal ? juncoesDifal(q.cabecalhoDifal, so) : QString());
    return q;
}

}  // namespace

bool DefinirCstPisCofins(const QString& recno, const QString& tipo, bool sobrescreve, const Consulta* lida) {
    const QString tabela = TabelaPisCofins(tipo);
    const bool compra = tipo == QLatin1String("2");
    Conexao& r = rede();
    const LeituraPisCofins q = leituraPisCofins(r, tabela, sobrescreve, QString());
    const QString& linhasDifal = q.linhasDifal;
    const QString& cabecalhoDifal = q.cabecalhoDifal;
    const bool difal = q.difal;
    Consulta lido(&r);
    if (!lida && !abre(lido, QStringLiteral("select l.empresa,l.codigo,l.piscst,l.cofcst,l.sittrib,") + q.colunas +
                                 QStringLiteral(" from ") + tabela + QStringLiteral(" l") + q.juncoes +
                                 QStringLiteral(" where l.recno=") + Aspas(recno)))
        return !LeituraFalhou(lido);
    const Consulta& l = lida ? *lida : lido;
    const QString empresa = campos::T(l, u"empresa"), codigo = campos::T(l, u"codigo");
    if (!l.campo(u"zv_tributo").isNull()) {
        // A line that already has the type is left alone.
        const QString tipoTributo = campos::T(l, u"tipotributo");
        const Campo daLinha = l.campoSeExiste(u"zv_tipolinha");
        if (!daLinha.valido() || daLinha.isNull() || daLinha.comoTextoSql() != tipoTributo)
            if (!ExecutaSql(QStringLiteral("update ") + tabela + QStringLiteral(" set tipotributo=") + Aspas(tipoTributo) +
                            QStringLiteral(" where recno=") + Aspas(recno))) return false;
    }
    if (!(difal ? difalDaLinha(linhasDifal, cabecalhoDifal, recno, l) : CalcularDifalItem(tabela, recno))) return false;

    if (!sobrescreve && !campos::T(l, u"piscst").isEmpty()) return true;
    const auto classe = [&](const char* coluna) { return campos::T(l, QStringLiteral("zv_") + QLatin1String(coluna)); };
    if (sobrescreve) {
        if (l.campo(u"zv_produto").isNull()) return true;
        for (const ColunasContribuicao* c : {&Pis, &Cofins})
            if (!contribuicao(*c, tabela, recno, empresa, classe(compra ? c->classeCompra : c->classeVenda))) return false;
        return true;
    }
    Consulta p(&r);
    if (!abre(p, QStringLiteral("select piscst,cofcst,piscstcompra,cofcstcompra from estoque where codigo=") +
                     Aspas(codigo) + QStringLiteral(" and empresa=") + Aspas(empresa)))
        return !LeituraFalhou(p);
    for (const ColunasContribuicao* c : {&Pis, &Cofins})
        if (!contribuicao(*c, tabela, recno, empresa,
                          campos::T(p, QString::fromLatin1(compra ? c->classeCompra : c->classeVenda))))
            return false;
    return true;
}

// ---- landed unit cost -------------------------------------------------------------------

double CustoUnitarioCompra(Consulta& cabecalho, Consulta& linha, Consulta* terceiro, double mva,
                           double quantidade, const QString& taxa1, const QString& taxa2) {
    const auto d4 = [](double v) { return Arredonda4(v); };
    try {
        const double frete = N(cabecalho, u"Frete"), acrescimoTotal = N(cabecalho, u"AcrescimoTotal");
        const double importacao = N(cabecalho, u"importacao"), descontoTotal = N(cabecalho, u"DescontoTotal");
        const double P = N(linha, u"PrecoVenda"), RQ = N(linha, u"qtderelacionada"), T = N(linha, u"Total");
        const double qtde = N(linha, u"qtde"), icms = N(linha, u"Icms");
        const double r1 = TextoParaFloat(taxa1), r2 = TextoParaFloat(taxa2);

        double M = 0;
        if (frete > 0 || acrescimoTotal > 0 || importacao > 0 || descontoTotal > 0) {
            QString tabela = linha.tabelaDeGravacao();
            if (tabela.isEmpty()) tabela = QStringLiteral("vendadet");
            M = d4(SomaCampo(tabela, QStringLiteral("coalesce(total,0)"),
                             QStringLiteral("where tipo<>'R' and Numero=") + Aspas(campos::T(cabecalho, u"Numero")) +
                                 QStringLiteral(" and empresa=") + Aspas(campos::T(cabecalho, u"Empresa")),
                             QStringLiteral("rede")));
        }

        double G = 0;
        {
            Consulta p(&rede()), e(&rede());
            const QString empresa = campos::T(linha, u"Empresa").isEmpty() ? campos::T(cabecalho, u"Empresa") : campos::T(linha, u"Empresa");
            if (icms > 0 &&
                abre(p, QStringLiteral("select dificmscusto from estoque where codigo=") + Aspas(campos::T(linha, u"Codigo")) +
                            QStringLiteral(" and empresa=") + Aspas(empresa)) &&
                campos::T(p, u"dificmscusto") == QLatin1String("T") &&
                abre(e, QStringLiteral("select e.icmsvenda from empresa m join estado e on e.codigo=m.siglaestado "
                                       "where m.descricao=") + Aspas(empresa) + QStringLiteral(" and m.siglaestado<>''"))) {
                const double interno = N(e, u"icmsvenda");
                if (interno > 0 && icms < interno) G = (interno - icms) * P / 100;
            }
        }

        // The line's share of a header charge, per stock unit.
        const auto parte = [&](double valor, double Q) {
            if (valor <= 0 || Q <= 0) return 0.0;
            if (linha.totalRegistros() == 1) return d4(valor / Q);
            if (M <= 0) return 0.0;
            const double pct = d4(T / M * 100);
            return d4(d4(valor * pct / 100) / Q);
        };

        double E = 0;
        if (mva > 0) {
            const double Q = RQ > 0 ? qtde * RQ : qtde;
            const double D = RQ > 0 ? (Q > 0 ? d4(N(linha, u"vldesconto") / Q) : 0) : d4(N(linha, u"vldesconto"));
            const double ipi = RQ > 0 ? (Q > 0 ? d4((P - D) * N(linha, u"IPI") / 100 / Q) : 0)
                                      : d4((P - D) * N(linha, u"IPI") / 100);
            if (Q > 0) {
                double U = T / Q;
                U = U * (1 + N(linha, u"mva"));
                U = U - U * N(linha, u"reducaoicmssubstituicao") / 100;
                const double S = N(linha, u"IcmsSubstituicao") * U / 100 - (T / Q) * icms / 100;
                // The header discount comes off per stock unit in both cases.
                E = T / Q + S + parte(frete, Q) + parte(acrescimoTotal, Q) + parte(importacao, Q) + ipi +
                    N(linha, u"VlAcrescimo") + (P - D) * r1 / 100 + (P - D) * r2 / 100 - descontoTotal / Q;
            }
        } else if (P > 0) {
            const double Q = quantidade;
            double c, d, t;
            if (RQ > 0) {
                c = d4(P / RQ);
                d = qtde > 0 ? d4(N(linha, u"vldesconto") / (RQ * qtde)) : 0;
                t = qtde > 0 ? d4(N(linha, u"IPI") * (c - d) / 100 / (RQ * qtde)) : 0;
            } else {
                c = d4(P);
                d = d4(N(linha, u"vldesconto"));
                t = d4(N(linha, u"IPI") * (c - d) / 100);
            }
            // The header discount is spread like the header charges: the
            // line's share of it, per stock unit.
            E = c - d + parte(frete, Q) + parte(acrescimoTotal, Q) + parte(importacao, Q) + N(linha, u"VlAcrescimo") +
                c * r1 / 100 + c * r2 / 100 + c * N(linha, u"IcmsSubstituicao") / 100 + t - parte(descontoTotal, Q);
        }
        return G > 0 ? E + G : E;
    } catch (const std::exception&) {
        if (terceiro) return 0;
        throw;
    }
}
