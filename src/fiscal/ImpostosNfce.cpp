#include "fiscal/ImpostosNfce.h"

#include "core/Conversoes.h"
#include "core/RotinasTexto.h"

namespace fiscal {

namespace {

const Decimal10 Zero10;
const Dinheiro Zero;

// The component keeps 4 decimals; only the rules that say so round to cents.
Dinheiro Pct(Dinheiro valor, Decimal10 taxa) { return valor.percentual(taxa, 4); }
// The rate, in per cent to four places, that makes `base` give `valor`.
Decimal10 TaxaDe(Dinheiro valor, Dinheiro base) {
    const __int128 n = __int128(valor.unidades()) * 100 * 10000, d = base.unidades();
    const qint64 dezMilesimos = qint64((2 * n + d) / (2 * d));
    return Decimal10::deUnidades(dezMilesimos * 1000000);
}
Dinheiro Vezes(Dinheiro valor, Decimal10 fator) { return valor.multiplicado(fator, 4); }
Dinheiro Centavos(Dinheiro valor) { return valor.arredondado(2); }
Dinheiro Abs(Dinheiro valor) { return valor < Zero ? -valor : valor; }

bool Contem(const char* lista, const QString& codigo) {
    return !codigo.isEmpty() && QString::fromLatin1(lista).split(u',').contains(codigo);
}

QString GrupoCsosn(const QString& csosn) {
    if (csosn == u"101") return QStringLiteral("ICMSSN101");
    if (csosn == u"201") return QStringLiteral("ICMSSN201");
    if (csosn == u"202" || csosn == u"203") return QStringLiteral("ICMSSN202");
    if (csosn == u"500") return QStringLiteral("ICMSSN500");
    if (csosn == u"900") return QStringLiteral("ICMSSN900");
    return QStringLiteral("ICMSSN102");  // 102, 103, 300, 400
}

QString GrupoCst(const QString& cst) {
    if (cst == u"40" || cst == u"41" || cst == u"50") return QStringLiteral("ICMS40");
    if (Contem("00,10,20,30,51,60,70,90", cst)) return QStringLiteral("ICMS") + cst;
    return QStringLiteral("ICMS90");
}

// The group of PIS or COFINS for its code: the percentual group for 01 and
// 02, the not-taxed group for 04 to 09, the "other" group for the rest.
QString GrupoContribuicao(const QString& cst) {
    if (cst == u"01" || cst == u"02") return QStringLiteral("Aliq");
    if (Contem("04,05,06,07,08,09", cst)) return QStringLiteral("NT");
    return QStringLiteral("Outr");
}

struct DadosContribuicao {
    QString cst, tipoCalculo, tipoCalculoSt;
    Dinheiro vbc, valor, stvbc, stvalor;
    Decimal10 aliquota, valiqprod, staliquota, stvaliqprod;
};

// One of PIS or COFINS; false with the refusal when neither the line nor
// the configuration names a code.
bool Contribuicao(const DadosContribuicao& d, const QString& padrao, const Decimal10& qtde, nfe::Contribuicao& grupo,
                  Dinheiro& valorSt, bool stSempre, QString& recusa) {
    const QString cst = d.cst.trimmed();
    if (cst.isEmpty()) {
        if (padrao.trimmed().isEmpty()) {
            recusa = QStringLiteral(", defina código CST padrão para PIS e COFINS nas configurações gerais do sistema "
                                    "aba Nota Fiscal Eletrônica.");
            return false;
        }
        grupo.CST = padrao.trimmed();
        grupo.grupo = GrupoContribuicao(grupo.CST);
        grupo.vBC = grupo.valor = Zero;
        grupo.aliquota = Zero10;
        return true;
    }
    const QString tipo = d.tipoCalculo.toUpper().trimmed();
    // A code whose values are missing still goes with its own group: the
    // layout has no group without a code.
    grupo.CST = cst;
    grupo.grupo = GrupoContribuicao(cst);
    if (tipo == u"PERCENTUAL" && d.vbc > Zero && d.aliquota > Zero10 && d.valor > Zero) {
        grupo.vBC = d.vbc;
        grupo.aliquota = d.aliquota;
        grupo.valor = d.valor;
    } else if (tipo == u"EM VALOR" && qtde > Zero10 && d.valiqprod > Zero10 && d.valor > Zero) {
        grupo.valor = d.valor;
    }
    const QString tipoSt = d.tipoCalculoSt.toUpper().trimmed();
    if (stSempre || !tipoSt.isEmpty()) {
        if (tipoSt == u"PERCENTUAL" || tipoSt == u"EM VALOR") valorSt += d.stvalor;
    }
    return true;
}

}  // namespace

RegimeCrt RegimeDoCrt(const QString& crt) {
    const QString c = crt.trimmed();
    if (c == u"1") return RegimeCrt::Simples;
    if (c == u"2") return RegimeCrt::SimplesExcesso;
    return RegimeCrt::Normal;
}

bool CodigoDestacaIcms(const QString& sittrib) {
    const QString s = sittrib.trimmed();
    if (s.size() == 4) return Contem("101,201,202,900", s.mid(1));
    return Contem("00,10,20,40,41,50,51,70,90", s.mid(1, 2));
}

bool CodigoComSubstituicao(const QString& sittrib) {
    const QString s = sittrib.trimmed();
    if (s.size() == 4) return Contem("201,202,203,900", s.mid(1));
    return Contem("10,30,70,90", s.mid(1, 2));
}

ImpostoItemNfce CalculaImpostoItemNfce(const LinhaImpostoNfce& l, const ContextoImpostoNfce& k) {
    ImpostoItemNfce r;
    nfe::Icms& c = r.icms;
    const bool compra = k.tipoMovimento == u"CP" || k.tipoMovimento == u"CC" || k.tipoMovimento == u"DF";
    const bool linhaImportacao = (l.tipo == u"2" || l.tipo == u"F" || l.tipo == u"8") && k.estrangeiro;
    const auto importacao = [&] {
        if (!linhaImportacao) return;
        r.temImportacao = true;
        r.vBCImportacao = l.total - l.valorimportacao + l.valorfrete;
        r.vDespAdu = l.despesaaduaneira;
        r.vII = l.valorimportacao;
    };
    const QString sittrib = l.sittrib.trimmed();

    if (!l.codigoServico.trimmed().isEmpty()) {
        r.servico = true;
        r.vBCIss = l.total;
        r.aliquotaIss = l.iss;
        r.vISSQN = Pct(l.total, l.iss);
    } else if (sittrib.size() == 4) {
        // Simples Nacional: origin and a CSOSN.
        if (k.crt != RegimeCrt::Simples) {
            r.recusa = QStringLiteral(", o código CRT deve ser 1 para empresa for do regime simples Nacional. "
                                      "Vá na aba configuração / certificado e mude para 1!");
            return r;
        }
        importacao();
        c.orig = int(TextoParaInteiro(sittrib.left(1)));
        c.CSOSN = sittrib.mid(1, 3);
        c.grupo = GrupoCsosn(c.CSOSN);
        if (l.formula) {
            if (l.icms > Zero10) c.vBC = l.formulaBaseIcms;
            c.pICMS = l.icms;
            c.vICMS = l.formulaIcms;
            c.vBCST = l.formulaBaseIcmsSt;
            c.vICMSST = l.formulaIcmsSt;
            c.pICMSST = l.icmsSubstituicao;
        } else {
            if (Contem("101,201,203", c.CSOSN)) {
                if (l.icms > Zero10 && l.total > Zero) {
                    c.pCredSN = l.icms;
                    c.vCredICMSSN = Pct(l.total, l.icms);
                }
            } else if (Contem("202,900", c.CSOSN)) {
                Dinheiro base;
                if (l.icms > Zero10) {
                    if ((k.baseComIpi && k.clienteComCpf) || k.atividadeBaseIpi)
                        base = k.modelo == 55 ? l.vlipi + l.total : l.valorfrete + l.total + l.freteCabecalho;
                    else if (k.baseComFrete)
                        base = l.valorfrete + l.total + l.freteCabecalho;
                    else
                        base = l.total;
                    // The unconditional discount is no part of the operation's value.
                    base -= l.descontoCabecalho;
                    base -= Pct(base, l.reducaoBase);
                    c.vBC = base;
                    c.pRedBC = l.reducaoBase;
                    c.pICMS = l.icms;
                    c.modBC = 3;
                    c.vICMS = Pct(base, l.icms);
                }
            }
            if (l.icmsSubstituicao > Zero10) {
                c.pMVAST = l.mva;
                c.pICMSST = l.icmsSubstituicao;
                Dinheiro st = l.vlipi + l.total;
                // The margin is a factor (0,4 is 40%), applied before the reduction here.
                if (l.mva > Zero10) st += Vezes(st, l.mva);
                if (l.reducaoIcmsSt > Zero10) {
                    st -= Pct(st, l.reducaoIcmsSt);
                    c.pRedBCST = l.reducaoIcmsSt;
                }
                c.vBCST = st;
                c.vICMSST = Centavos(Pct(st, l.icmsSubstituicao));
            }
            if (k.calcularIcmsRetido)
                c.vICMSST = Centavos(Pct(c.vBCST, c.pICMSST) - c.vICMS - c.vCredICMSSN);
            if (k.destacarIcmsNormal) {
                c.vBC = c.vICMS = Zero;
                c.pICMS = Zero10;
            }
        }
    } else {
        // Normal regime: origin and a CST.
        importacao();
        if (k.crt != RegimeCrt::Normal) {
            r.recusa = QStringLiteral(", o código CRT deve ser 3 para empresa do Regime Normal. Vá na aba "
                                      "configuração/Certificado e mude para 3!");
            return r;
        }
        c.orig = int(TextoParaInteiro(sittrib.left(1)));
        c.CST = sittrib.mid(1, 2);
        c.grupo = GrupoCst(c.CST);
        c.modBC = 0;
        if (l.formula) {
            c.vBC = l.formulaBaseIcms;
            c.pICMS = l.icms;
            // A line without a rate of its own states the one its formulas
            // give: a taxed code's value must be its base times its rate.
            if (l.icms <= Zero10 && c.vBC > Zero && l.formulaIcms > Zero) c.pICMS = TaxaDe(l.formulaIcms, c.vBC);
            c.vICMS = l.formulaIcms;
            c.vBCST = l.formulaBaseIcmsSt;
            c.vICMSST = l.formulaIcmsSt;
            c.pICMSST = l.icmsSubstituicao;
        } else if (!compra) {
            if (l.icms > Zero10) {
                Dinheiro base;
                if ((k.baseComIpi && k.clienteComCpf) || k.atividadeBaseIpi)
                    base = l.vlipi + l.total;
                else if (k.baseComFrete)
                    base = l.valorfrete + l.total + l.freteCabecalho;
                else
                    base = l.total;
                // The unconditional discount is no part of the operation's value.
                base -= l.descontoCabecalho;
                if (k.baseComAcrescimo) base += l.acrescimoCabecalho;
                base -= Pct(base, l.reducaoBase);
                c.vBC = base;
                c.pRedBC = l.reducaoBase;
                c.pICMS = l.icms;
                c.vICMS = Pct(base, l.icms);
            }
            if (l.icmsSubstituicao > Zero10) {
                c.pMVAST = l.mva;
                Dinheiro st = l.total - l.descontoCabecalho;
                if (k.baseComFrete) st += l.valorfrete + l.freteCabecalho;
                if (l.reducaoIcmsSt > Zero10) {
                    st -= Pct(st, l.reducaoIcmsSt);
                    c.pRedBCST = l.reducaoIcmsSt;
                }
                st += l.vlipi;
                if (l.mva > Zero10) st += Vezes(st, l.mva);
                c.vBCST = st;
                c.pICMSST = l.icmsSubstituicao;
                const Dinheiro cheio = Pct(st, l.icmsSubstituicao);
                c.vICMSST = Centavos(cheio);
                if (k.calcularIcmsRetido) c.vICMSST = Centavos(Abs(cheio - c.vICMS));
                r.vBCSTRet = st;
                r.vICMSSTRet = Centavos(Abs(cheio - c.vICMS));
            }
        } else if (k.estrangeiro) {
            Dinheiro base = l.vlipi + l.total + l.valorimportacao + l.pisvpis + l.cofvcofins;
            if (k.baseComFrete) base += l.freteCabecalho;
            // ICMS inside its own base: base / (100 - rate) × 100.
            const Decimal10 resto = Decimal10::deInteiro(100) - l.icms;
            if (resto > Zero10) {
                const double fator = 100.0 / resto.paraDouble();
                c.vBC = Centavos(Dinheiro::deDouble(base.paraDouble() * fator));
            }
            c.vICMS = Centavos(Pct(c.vBC, l.icms));
            c.pICMS = l.icms;
            if (l.mva > Zero10) {
                c.pMVAST = l.mva;
                c.pICMSST = l.icmsSubstituicao;
                c.vBCST = c.vBC + Vezes(c.vBC, l.mva);
                c.vICMSST = Centavos(Pct(c.vBCST, l.icmsSubstituicao));
            }
        } else {
            if (l.icms > Zero10) {
                const Dinheiro valor = l.total - l.descontoCabecalho;
                c.vBC = valor - Pct(valor, l.reducaoBase);
                if (k.baseComFrete) c.vBC += l.freteCabecalho + l.valorfrete;
            }
            c.vICMS = Centavos(Pct(c.vBC, l.icms));
            c.pICMS = l.icms;
            if (l.icmsSubstituicao > Zero10) {
                Dinheiro st = (k.baseComFrete ? l.total + l.valorfrete + l.freteCabecalho : l.total) - l.descontoCabecalho;
                st -= Pct(st, l.reducaoIcmsSt);
                st += l.vlipi;
                st += Vezes(st, l.mva);
                c.vBCST = st;
            }
            c.pMVAST = l.mva;
            c.pRedBCST = l.reducaoIcmsSt;
            c.pICMSST = l.icmsSubstituicao;
            if (l.icmsSubstituicao > Zero10) {
                c.vICMSST = Centavos(Pct(c.vBCST, c.pICMSST));
                if (k.calcularIcmsRetido) c.vICMSST = Centavos(Abs(c.vICMSST - c.vICMS));
            }
        }
        if (k.destacarIcmsNormal && !l.formula) {
            c.vBC = c.vICMS = Zero;
            c.pICMS = Zero10;
        }
    }

    // IPI, for every item.
    if (l.ipi > Zero10 || k.tipoMovimento == u"CP") {
        r.temIpi = true;
        r.vIPI = l.vlipi;
        r.pIPI = l.ipi;
        if (l.icms > Zero10) r.vBCIpi = l.total;
    }
    if (compra && k.estrangeiro) {
        r.temImportacao = true;
        if (l.icms > Zero10) r.vBCImportacao = l.total - l.valorimportacao + l.valorfrete;
        r.vII = l.valorimportacao;
        r.vDespAdu = Zero;
    }

    DadosContribuicao pis{l.piscst, l.tipoCalculoPis, l.tipoCalculoPisSt, l.pisvbc, l.pisvpis, l.pisstvbc,
                          l.pisstvpis, l.pisppis, l.pisvaliqprod, l.pisstppis, l.pisstvaliqprod};
    if (!Contribuicao(pis, k.cstPisPadrao, l.qtde, r.pis, r.vPISST, false, r.recusa)) return r;
    DadosContribuicao cof{l.cofcst, l.tipoCalculoCofins, l.tipoCalculoCofinsSt, l.cofvbc, l.cofvcofins, l.cofstvbc,
                          l.cofstvcofins, l.cofpcofins, l.cofvaliqprod, l.cofstpcofins, l.cofstvaliqprod};
    if (!Contribuicao(cof, k.cstCofinsPadrao, l.qtde, r.cofins, r.vCOFINSST, true, r.recusa)) return r;

    if (linhaImportacao && k.importacaoAlternativa && !r.servico && k.somaTotaisLinhas != Zero) {
        // The import value and the header freight spread over the lines by
        // their share of the total; ICMS "by the inside" on the grossed-up base.
        r.importacaoAlternativa = true;
        const auto parte = [&](Dinheiro valor) {
            return Dinheiro::deDouble(valor.paraDouble() * l.total.paraDouble() / k.somaTotaisLinhas.paraDouble());
        };
        const Dinheiro parteImportacao = parte(k.valorImportacao);
        r.freteRateado = parte(k.freteCabecalho);
        Dinheiro base = l.vlipi + (l.total + r.freteRateado) + parteImportacao + l.pisvpis + l.cofvcofins + l.despesaaduaneira;
        const Decimal10 cem = Decimal10::deDouble(100);
        c.vBC = Centavos(Dinheiro::deDouble(base.paraDouble() / (cem - l.icms).paraDouble() * 100.0));
        c.vICMS = Centavos(Pct(c.vBC, l.icms));
        c.pICMS = l.icms;
        r.despesaAduaneira = l.despesaaduaneira;
        if (l.mva > Zero10) {
            base = base + Vezes(base, l.mva);
            base = base - Pct(base, l.reducaoIcmsSt);
            if (CodigoComSubstituicao(sittrib)) {
                c.vBCST = base;
                c.vICMSST = Pct(base, l.icms) - c.vICMS;
            }
        }
    }

    if (!r.servico) {
        // What the line stores wins over what the rules computed.
        if (l.valorBCIcms) c.vBC = *l.valorBCIcms;
        if (l.valorIcms) c.vICMS = *l.valorIcms;
        if (l.valorBCIcmsST) c.vBCST = *l.valorBCIcmsST;
        if (l.valorIcmsST) c.vICMSST = *l.valorIcmsST;
        r.vBCSTRet = c.vBCST;
        r.vICMSSTRet = Centavos(Abs(c.vICMSST - c.vICMS));
        c.vBCSTRet = r.vBCSTRet;
        c.vICMSSTRet = r.vICMSSTRet;
    }
    return r;
}

QString TipoPagamentoNfce(const QString& tipoPagamento) {
    const QString t = tipoPagamento.trimmed().toUpper();
    static const QList<QPair<QString, QString>> tabela = {
        {QStringLiteral("DINHEIRO"), QStringLiteral("01")},
        {QStringLiteral("CHEQUE"), QStringLiteral("02")},
        {QStringLiteral("CRÉDITO"), QStringLiteral("03")},
        {QStringLiteral("DÉBITO"), QStringLiteral("04")},
        {QStringLiteral("CRÉDITO LOJA"), QStringLiteral("05")},
        {QStringLiteral("VALE ALIMENTAÇÃO"), QStringLiteral("10")},
        {QStringLiteral("VALE REFEIÇÃO"), QStringLiteral("11")},
        {QStringLiteral("VALE PRESENTE"), QStringLiteral("12")},
        {QStringLiteral("VALE COMBUSTÍVEL"), QStringLiteral("13")},
        {QStringLiteral("DUPLICATA MERCANTIL"), QStringLiteral("14")},
        {QStringLiteral("SEM PAGAMENTO"), QStringLiteral("90")},
    };
    for (const auto& [nome, codigo] : tabela)
        if (t == nome) return codigo;
    return QStringLiteral("99");
}

QString TipoPagamentoPorNome(const QString& descricao) {
    const QString n = RemoveAcentos(descricao).toLower().trimmed();
    if (n.contains(u"dinheiro")) return QStringLiteral("01");
    if (!n.isEmpty() && QStringLiteral("consulta cheque, cheque, cheque-pre, cheque pre, chq").contains(n))
        return QStringLiteral("02");
    if (n.contains(u"alimenta")) return QStringLiteral("10");
    if (n.contains(u"refei")) return QStringLiteral("11");
    if (n.contains(u"presente")) return QStringLiteral("12");
    if (n.contains(u"combust")) return QStringLiteral("13");
    if (n.contains(u"loja")) return QStringLiteral("05");
    if (n.contains(u"duplicata")) return QStringLiteral("14");
    if (n.contains(u"sem pagamento")) return QStringLiteral("90");
    return QStringLiteral("99");
}

QString BandeiraCartao(const QString& descricao, bool semTipo) {
    const QString n = descricao.toLower();
    const QList<QPair<QString, QString>> marcas = {
        {QStringLiteral("visa"), QStringLiteral("01")},
        {semTipo ? QStringLiteral("mastercard") : QStringLiteral("master"), QStringLiteral("02")},
        {QStringLiteral("american"), QStringLiteral("03")},
        {QStringLiteral("sorocred"), QStringLiteral("04")},
        {QStringLiteral("diners"), QStringLiteral("05")},
        {QStringLiteral("elo"), QStringLiteral("06")},
        {QStringLiteral("hipercard"), QStringLiteral("07")},
        {QStringLiteral("aura"), QStringLiteral("08")},
        {QStringLiteral("cabal"), QStringLiteral("09")},
    };
    for (const auto& [marca, codigo] : marcas)
        if (n.contains(marca)) return codigo;
    return QStringLiteral("99");
}

}  // namespace fiscal
