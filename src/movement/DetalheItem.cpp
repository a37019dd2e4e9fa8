/*
 * Edits the PIS/COFINS data of one movement line together with the ICMS values of the line and its
 * header. CarregarDetalhe must come first: it chooses the tables, opens the rows and remembers the
 * stored ICMS values. ClasseInformada and TipoEscolhido then change the line in memory and set the
 * flags that tell which edits are open. Gravar posts the line and then the header; the before-save
 * handlers ask about ICMS changes, write the row themselves and end with a silent abort, leaving
 * the outcome in gravou_.
 */
#include "movement/DetalheItem.h"

#include "common/GravacaoPropria.h"
#include "common/Lancamentos.h"
#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Numeros.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "movement/CamposConsulta.h"
#include "platform/db/Conexao.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/CoresPadrao.h"

#include <cmath>

using campos::N;
using campos::T;

namespace {

Conexao& rede() { return FormProceda->ZelvarRede; }
// True needs at least one row, so a query that runs but finds nothing counts as a failure.
bool Abre(Consulta& q, const QString& sql) { return AbreSql(q, rede(), sql) && q.ativo() && !q.vazio(); }

// The position in these lists is also the position in icmsLinha_ and icmsCabecalho_. Le and Mudou
// must be given the same list for the same array, and both expect exactly four names.
const char16_t* const IcmsLinha[] = {u"ValorBCIcms", u"ValorIcms", u"ValorBCIcmsST", u"ValorIcmsST"};
const char16_t* const IcmsCabecalho[] = {u"valorbcicms", u"valoricms", u"valorbcicmsst", u"valoricmsst"};

void Le(const Consulta& q, const char16_t* const (&campos)[4], double (&destino)[4]) {
    for (int i = 0; i < 4; ++i) destino[i] = N(q, campos[i]);
}
// Compares with a tolerance, so that floating-point noise does not raise the ICMS question:
// 10.00004 against a remembered 10 is unchanged, while 10.01 differs by 0.01 and counts as a
// change.
bool Mudou(const Consulta& q, const char16_t* const (&campos)[4], const double (&antes)[4]) {
    for (int i = 0; i < 4; ++i)
        if (std::fabs(N(q, campos[i]) - antes[i]) > 0.00005) return true;
    return false;
}

// The columns of one tax.
struct ColunasImposto {
    const char16_t *tipo, *valorUnidade, *base, *aliquota, *valor;
};
const ColunasImposto Pis{u"tipodecalculopis", u"pisvaliqprod", u"pisvbc", u"pisppis", u"pisvpis"};
const ColunasImposto Cofins{u"tipodecalculocofins", u"cofvaliqprod", u"cofvbc", u"cofpcofins", u"cofvcofins"};

// Nulo and Real skip a column the row does not have, which lets the same rules run over both
// `osdet` and `vendadet`.
void Nulo(Consulta& q, const char16_t* c) {
    if (q.temCampo(c)) q.campo(c).defineNulo();
}
void Real(Consulta& q, const char16_t* c, double v) {
    if (q.temCampo(c)) q.campo(c).defineReal(v);
}

}  // namespace

DetalheItem::DetalheItem() : VendaDet(&rede()), Venda(&rede()), TribPisCofins(&rede()) {
    // The steps run in this order: the ICMS question, the check of both class codes, then the
    // write. Every path ends in a silent abort, and a refusal leaves gravou_ at the false that
    // Gravar set before posting.
    VendaDet.eventos().antesGravar = [this](Consulta& l) {
        if (Mudou(l, IcmsLinha, icmsLinha_)) {
            const QString r = Mensagem(UsuarioLogado + QStringLiteral(", alterando manualmente o sistema não fará mais o cáclculo "
                                                                      "automático de ICMS e ICMS-ST para este item, deseja "
                                                                      "alterar continuar ?"),
                                       QStringLiteral("Responda-me"), QStringLiteral("?"), 0, CorAmarela);
            // Any answer other than "SIM" gives up the whole edit of the line, not just its ICMS
            // values.
            if (r != u"SIM") {
                l.cancela();
                AbortaSilenciosamente();
            }
            if (!ExecutaSql(QStringLiteral("update ") + tabelaLinhas + QStringLiteral(" set useraltbasereg='S' where recno=") +
                            Aspas(recnoLinha))) {
                l.cancela();
                AbortaSilenciosamente();  // shown by the executor: the edit is given up
            }
            // The row's own write that follows must not put the old mark back.
            if (l.temCampo(u"useraltbasereg")) l.campo(u"useraltbasereg").define(QStringLiteral("S"));
        }
        // Both codes must exist in `tribpiscofins`, so an empty or unknown one stops the save.
        // Unlike the ICMS refusal, this one does not cancel the edit, so the code can be corrected
        // and saved again.
        const std::pair<const char16_t*, const char*> classes[] = {{u"piscst", "Pis"}, {u"cofcst", "cofins"}};
        for (const auto& [coluna, nome] : classes) {
            const QString codigo = T(l, coluna);
            // Despite its name, this value serves only to tell whether the code was found. The
            // description itself is read from ValoresBusca, where positions count from 1: recno is
            // 1 and descricao is 2. It has to be copied before the next turn of the loop searches
            // again.
            const QString descricao =
                BuscaValor(QStringLiteral("tribpiscofins"), &rede(), QStringLiteral("codigo"), codigo,
                           QStringLiteral("recno,descricao"));
            if (descricao.isEmpty()) {
                Mensagem(UsuarioLogado + QStringLiteral(", código tributário ") + QLatin1String(nome) + QStringLiteral(" [ ") +
                             codigo + QStringLiteral(" ] não encontrado na tabela, operação abortada!"),
                         QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha);
                AbortaSilenciosamente();
            }
            (std::u16string_view(coluna) == u"piscst" ? descricaoPis : descricaoCofins) = ValoresBusca[2];
        }
        gravou_ = !GravaPorConta(l, [&] { return GravaAlteracoes(l, tabelaLinhas, recnoLinha) ? recnoLinha : QString(); })
                       .isEmpty();
        AbortaSilenciosamente();
    };
    // The same sequence as for the line, against the header's table and recno, but without the
    // class codes, which belong to the line.
    Venda.eventos().antesGravar = [this](Consulta& v) {
        if (Mudou(v, IcmsCabecalho, icmsCabecalho_)) {
            const QString r = Mensagem(UsuarioLogado + QStringLiteral(", alterando manualmente o sistema não fará mais o cáclculo "
                                                                      "automático de ICMS e ICMS-ST para o total da nota, "
                                                                      "deseja alterar continuar ?"),
                                       QStringLiteral("Responda-me"), QStringLiteral("?"), 0, CorAmarela);
            if (r != u"SIM") {
                v.cancela();
                AbortaSilenciosamente();
            }
            if (!ExecutaSql(QStringLiteral("update ") + tabelaCabecalho + QStringLiteral(" set useraltbasereg='S' where recno=") +
                            Aspas(recnoCabecalho))) {
                v.cancela();
                AbortaSilenciosamente();  // shown by the executor: the edit is given up
            }
            if (v.temCampo(u"useraltbasereg")) v.campo(u"useraltbasereg").define(QStringLiteral("S"));
        }
        gravou_ = !GravaPorConta(v, [&] {
                       return GravaAlteracoes(v, tabelaCabecalho, recnoCabecalho) ? recnoCabecalho : QString();
                   }).isEmpty();
        AbortaSilenciosamente();
    };
}

void DetalheItem::lembraLinha() { Le(VendaDet, IcmsLinha, icmsLinha_); }
void DetalheItem::lembraCabecalho() { Le(Venda, IcmsCabecalho, icmsCabecalho_); }

// Fails only when the line itself cannot be opened. The table names and recnos set here are used
// later by the save handlers, so they must stay in step with the rows that are open.
bool DetalheItem::CarregarDetalhe(const QString& recno, const QString& tipo, const QString& recnoCab) {
    recnoLinha = recno;
    recnoCabecalho = recnoCab;
    const bool os = tipo == u"0" || tipo == u"3";
    tabelaLinhas = os ? QStringLiteral("osdet") : QStringLiteral("vendadet");
    tabelaCabecalho = os ? QStringLiteral("os") : QStringLiteral("venda");
    if (!Abre(VendaDet, QStringLiteral("select * from ") + tabelaLinhas + QStringLiteral(" where recno=") + Aspas(recno)))
        return false;
    const QString empresa = T(VendaDet, u"empresa"), numero = T(VendaDet, u"numero");
    Consulta h(&rede());
    // The header is found through the line's empresa and numero. Its recno is taken only when the
    // caller gave none, and the fiscal status is looked up only when the header has an nf. The
    // status is upper-cased because IcmsEditavel searches it for upper-case words.
    if (Abre(h, QStringLiteral("select nf,recno from ") + tabelaCabecalho + QStringLiteral(" where empresa=") + Aspas(empresa) +
                    QStringLiteral(" and numero=") + Aspas(numero))) {
        if (recnoCabecalho.isEmpty()) recnoCabecalho = T(h, u"recno");
        const QString nf = T(h, u"nf");
        if (!nf.isEmpty()) situacaoFiscal = DanfeMovimento(empresa, numero, nf).toUpper();
    }
    // The result is not tested: the line alone is enough for the load to succeed.
    Abre(Venda, QStringLiteral("select * from ") + tabelaCabecalho + QStringLiteral(" where recno=") + Aspas(recnoCabecalho));
    AbreSqlRepetindo(TribPisCofins, rede(), QStringLiteral("select * from tribpiscofins"));
    // The ICMS values as they are stored: a post compares against them.
    lembraLinha();
    lembraCabecalho();
    // Reset before the rules run, because TipoEscolhido does not set every flag: it can close
    // `tipo` but does not open it again, so a previously loaded line would leave its state behind.
    pis = EstadoImposto{};
    cofins = EstadoImposto{};
    TipoEscolhido(QStringLiteral("pis"), T(VendaDet, u"tipodecalculopis"), false);
    TipoEscolhido(QStringLiteral("cofins"), T(VendaDet, u"tipodecalculocofins"), false);
    // A line with a class code keeps the kind its class gave.
    if (!T(VendaDet, u"piscst").isEmpty()) pis.tipo = false;
    if (!T(VendaDet, u"cofcst").isEmpty()) cofins.tipo = false;
    return true;
}

// Needs situacaoFiscal, so it belongs after CarregarDetalhe. Besides answering, it can turn
// somenteLeitura on, which makes Gravar discard both edits. It does not turn it off again, and
// with the setting off the status is not examined.
bool DetalheItem::IcmsEditavel() {
    if (!ConfigAtiva(QStringLiteral("editarbaseeicms"))) return false;
    for (const char* s : {"AUTORIZADO", "DPEC", "FSDA", "CANCELADA"})
        if (situacaoFiscal.contains(QLatin1String(s))) somenteLeitura = true;
    return true;
}

// Looks the code up and lets the class decide the kind: an amount per unit wins over a rate, and a
// class with neither leaves the kind to be chosen by hand. An unknown code returns before the row
// is touched.
void DetalheItem::ClasseInformada(const QString& imposto, const QString& codigo) {
    const bool ehPis = imposto.compare(u"pis", Qt::CaseInsensitive) == 0;
    const ColunasImposto& c = ehPis ? Pis : Cofins;
    EstadoImposto& e = ehPis ? pis : cofins;
    const QString colunas = ehPis ? QStringLiteral("recno,valorpis,aliquotapis,descricao")
                                  : QStringLiteral("recno,valorcofins,aliquotacofins,descricao,isento");
    const QString recno = BuscaValor(QStringLiteral("tribpiscofins"), &rede(), QStringLiteral("codigo"), codigo, colunas);
    if (recno.isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(" código [") + codigo + QStringLiteral("] não encontrado verifique !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorAmarela);
        return;
    }
    // Positions follow the column list above, counted from 1: amount per unit, rate, description.
    // Both lists keep that order, so `isento` can only come after them.
    const double valor = TextoParaFloat(ValoresBusca[2]);
    const double aliquota = TextoParaFloat(ValoresBusca[3]);
    (ehPis ? descricaoPis : descricaoCofins) = ValoresBusca[4];
    Consulta& l = VendaDet;
    if (l.estado() == EstadoConsulta::Navegacao) l.edita();
    // The value is worked out from the quantity the row holds at this moment; this method must run
    // again for a later change of quantity to reach it.
    const double qtde = N(l, u"qtde");
    // Charged per unit: an amount of 0.50 with qtde 3 gives a value of 1.50. The base is zeroed,
    // since it plays no part in this kind.
    if (valor > 0) {
        l.campo(c.tipo).define(QStringLiteral("Em Valor"));
        Real(l, c.valorUnidade, valor);
        Real(l, c.base, 0);
        if (!ehPis) Real(l, c.aliquota, 0);
        Real(l, c.valor, Arredonda2(valor * qtde));
        // The flags stand in the order base, aliquota, valorUnidade, valor, tipo. Here the amount
        // per unit and the value stay open, and the kind is locked because the class decided it.
        e = EstadoImposto{false, false, true, true, false};
    } else if (aliquota > 0) {
        // The line's total becomes the base, replacing one typed earlier: a rate of 1.65 on a
        // total of 200 gives 3.30.
        const double base = N(l, u"total");
        l.campo(c.tipo).define(QStringLiteral("Percentual"));
        Real(l, c.aliquota, aliquota);
        Real(l, c.base, base);
        Real(l, c.valorUnidade, 0);
        Real(l, c.valor, Arredonda2(aliquota * base / 100));
        e = EstadoImposto{true, true, false, true, false};
    } else {
        // With neither amount nor rate the kind is emptied and its edit left open, so that
        // TipoEscolhido can take over.
        l.campo(c.tipo).define(QString());
        Real(l, c.valor, 0);
        Real(l, c.aliquota, 0);
        e = EstadoImposto{false, true, true, true, true};
    }
}

// Kinds are compared in upper case. The flags are set on every call, while the row changes only
// when `escreve` is true and the row is, or can be put, in edit.
void DetalheItem::TipoEscolhido(const QString& imposto, const QString& tipo, bool escreve) {
    const bool ehPis = imposto.compare(u"pis", Qt::CaseInsensitive) == 0;
    const ColunasImposto& c = ehPis ? Pis : Cofins;
    EstadoImposto& e = ehPis ? pis : cofins;
    Consulta& l = VendaDet;
    // Opened again first, because an earlier "Isento" closes it and the other kinds do not mention
    // it.
    e.valor = true;
    const QString t = tipo.toUpper();
    // Answers whether the row may be written. A read-only row in browse state is not put into
    // edit, so the answer is false and its columns stay as they are.
    auto edita = [&] {
        if (!escreve) return false;
        if (l.estado() == EstadoConsulta::Navegacao && !somenteLeitura) l.edita();
        return l.estado() != EstadoConsulta::Navegacao;
    };
    if (t == u"PERCENTUAL") {
        e.aliquota = e.base = true;
        e.valorUnidade = false;
        if (edita()) {
            // Only a zero base is filled from the total: with a total of 150, a base of 0 becomes
            // 150 and a typed base of 120 stays.
            if (N(l, c.base) == 0) Real(l, c.base, N(l, u"total"));
            Nulo(l, c.valorUnidade);
        }
    } else if (t == u"EM VALOR") {
        e.aliquota = e.base = false;
        e.valorUnidade = true;
        if (ehPis) e.tipo = false;
        if (edita()) {
            Nulo(l, c.base);
            Nulo(l, c.aliquota);
        }
    } else if (t == u"ISENTO") {
        e.aliquota = e.base = e.valorUnidade = e.valor = false;
        if (ehPis) e.tipo = false;
        if (edita()) {
            Nulo(l, c.base);
            Nulo(l, c.aliquota);
            Nulo(l, c.valorUnidade);
            Nulo(l, c.valor);
        }
    } else {
        // An empty or unknown kind closes these three edits, leaves the value open and writes
        // nothing to the row.
        e.aliquota = e.base = e.valorUnidade = false;
    }
}

// Depends on its argument alone and touches no row. Value and kind stay open in every case, and
// "Isento" falls into the last one, unlike in TipoEscolhido.
EstadoImposto DetalheItem::EstadoSt(const QString& tipo) {
    const QString t = tipo.toUpper();
    if (t == u"PERCENTUAL") return EstadoImposto{true, true, false, true, true};
    if (t == u"EM VALOR") return EstadoImposto{false, false, true, true, true};
    return EstadoImposto{false, false, false, true, true};
}

// A row that is not being edited is skipped, so with nothing pending the answer is true. The line
// goes first, and if it is refused the header is not posted.
bool DetalheItem::Gravar() {
    if (somenteLeitura) {
        VendaDet.cancela();
        Venda.cancela();
        return false;
    }
    // Each post ends silently once its row is written (the dataset's own post
    // must not run); whether it was written is told by gravou_.
    for (Consulta* q : {&VendaDet, &Venda}) {
        if (!q->ativo() || q->estado() == EstadoConsulta::Navegacao) continue;
        // Cleared for each row, so that the line's success cannot stand in for a header that was
        // refused.
        gravou_ = false;
        try {
            q->grava();
        } catch (const AbortoSilencioso&) {
        }
        if (!gravou_) return false;
    }
    // The values just written become the new reference. Otherwise the next save would still
    // compare with those from the load and ask the ICMS question again.
    lembraLinha();
    lembraCabecalho();
    return true;
}
