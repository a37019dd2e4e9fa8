// The company register's "Usar cálculo do ICMS personalizado por CFOP" is the
// switch of the custom ICMS formulas (`impostoformula`) for the NFC-e and the
// NF-e of that company; a network option row of the same name, which no
// screen writes, decides nothing.
#include "fiscal/AmbienteNfe.h"
#include "support/ConferenciaNotaTeste.h"

#include <QXmlStreamReader>

#include <utility>

using namespace fiscal;

namespace formula_icms_teste {

// The sale's line is 2 × 50 under CST 00 at 18 % (the NF-e's, to a taxpayer
// of another state, at the interstate 12 %): the rules give a base of 100
// and an ICMS of 18 (12); the formulas a base of 50 and an ICMS of 5.
struct Caso {
    const char* quem;
    const char* empresa;  // the company's column, as the register's box writes it
    const char* rede;     // a network option row, or none
    const char* base;
    const char* icms;
    const char* icmsNfe;  // the NF-e's, when it differs
};
const Caso Casos[] = {
    {"the company's box on", "T", nullptr, "<vBC>50.00</vBC>", "<vICMS>5.00</vICMS>", nullptr},
    {"the company's box on, a network row off", "T", "F", "<vBC>50.00</vBC>", "<vICMS>5.00</vICMS>", nullptr},
    {"the company's box off, a network row on", "F", "T", "<vBC>100.00</vBC>", "<vICMS>18.00</vICMS>",
     "<vICMS>12.00</vICMS>"},
};

// A layout decimal ("50.00") in cents.
qint64 Centavos(const QString& texto) {
    const QStringList partes = texto.trimmed().split(u'.');
    return partes.value(0).toLongLong() * 100 + partes.value(1).leftJustified(2, u'0').left(2).toLongLong();
}

// The ICMS figures of a note as the authority reads them, in cents: the sums
// of what the items' ICMS groups write and the note's ICMSTot.
struct IcmsDaNota {
    qint64 vBC = 0, vICMS = 0, vBCST = 0, vST = 0;
};
std::pair<IcmsDaNota, IcmsDaNota> LeIcms(const QString& xml) {
    IcmsDaNota itens, totais;
    QXmlStreamReader r(xml);
    int dentroIcms = 0;
    bool dentroTotal = false;
    while (!r.atEnd()) {
        r.readNext();
        const QString nome = r.name().toString();
        if (r.isStartElement()) {
            if (nome == u"ICMS") {
                ++dentroIcms;
            } else if (nome == u"ICMSTot") {
                dentroTotal = true;
            } else if (dentroIcms > 0 || dentroTotal) {
                IcmsDaNota& alvo = dentroTotal ? totais : itens;
                const bool st = dentroTotal ? nome == u"vST" : nome == u"vICMSST";
                qint64* campo = nome == u"vBC"     ? &alvo.vBC
                                : nome == u"vICMS" ? &alvo.vICMS
                                : nome == u"vBCST" ? &alvo.vBCST
                                : st               ? &alvo.vST
                                                   : nullptr;
                if (campo) *campo += Centavos(r.readElementText());
            }
        } else if (r.isEndElement()) {
            if (nome == u"ICMS") --dentroIcms;
            if (nome == u"ICMSTot") dentroTotal = false;
        }
    }
    return {itens, totais};
}

// The authority refuses a note whose ICMS totals are not the sums of its
// items (531 to 534).
void ConfereTotaisIcms(const QString& xml) {
    const auto [itens, totais] = LeIcms(xml);
    const qsizetype inicio = xml.indexOf(u"<ICMSTot>");
    const std::string total = xml.mid(inicio, xml.indexOf(u"</ICMSTot>") - inicio).toStdString();
    EXPECT_EQ(totais.vBC, itens.vBC) << total;
    EXPECT_EQ(totais.vICMS, itens.vICMS) << total;
    EXPECT_EQ(totais.vBCST, itens.vBCST) << total;
    EXPECT_EQ(totais.vST, itens.vST) << total;
}

template <class Ambiente>
class FormulaIcms : public Ambiente {
protected:
    void SetUp() override {
        Ambiente::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        this->sql(QStringLiteral("update vendadet set sittrib='000', icms=%1").arg(this->tela_.modelo == 55 ? 12 : 18));
        this->tela_.crt = QStringLiteral("3");
        this->sql(QStringLiteral("insert into impostoformula (recno, empresa, cfop, baseicms, valoricms, baseicmsst, "
                                 "valoricmsst) values (1, 'LOJA', '', 'total/2', 'total/20', '0', '0')"));
    }
    // The preview of the sale under each case: what the document says.
    void ConfereCasos(bool (*emite)(TelaNfce&, AcaoNfce)) {
        for (const Caso& c : Casos) {
            SCOPED_TRACE(c.quem);
            this->sql(QStringLiteral("update empresa set usarformulapersonalizadaicm='%1'").arg(QLatin1String(c.empresa)));
            this->sql(QStringLiteral("delete from cfblob where nome='usarformulapersonalizadaicm'"));
            if (c.rede)
                this->sql(QStringLiteral("insert into cfblob (nome, status) values ('usarformulapersonalizadaicm','%1')")
                              .arg(QLatin1String(c.rede)));
            this->ultimaImpressa_.clear();
            ASSERT_TRUE(emite(this->tela_, AcaoNfce::Previa)) << this->mensagens().toStdString();
            const QString xml = QString::fromUtf8(this->ultimaImpressa_);
            EXPECT_TRUE(xml.contains(QLatin1String(c.base))) << xml.toStdString();
            EXPECT_TRUE(xml.contains(QLatin1String(c.icmsNfe && this->tela_.modelo == 55 ? c.icmsNfe : c.icms)))
                << xml.toStdString();
            ConfereTotaisIcms(xml);
        }
    }
    // A note refused and sent again is the same note: each sending carries
    // the formulas' ICMS, whatever the tries before left on the movement,
    // until the person types the line's figures, which then stand.
    void ConfereReenvios(bool (*emite)(TelaNfce&, AcaoNfce)) {
        this->sql(QStringLiteral("update empresa set usarformulapersonalizadaicm='T'"));
        this->sefaz_->lembraAutorizadas(true);
        RespostaRoteiro recusada;
        recusada.cStat = 104;
        recusada.cStatProtocolo = 999;
        recusada.xMotivo = QStringLiteral("Rejeicao: Erro nao catalogado");
        this->sefaz_->roteiro(QStringLiteral("enviNFe"), recusada);
        this->sefaz_->roteiro(QStringLiteral("enviNFe"), recusada);
        (void)emite(this->tela_, AcaoNfce::Emitir);  // refused: judged by what was sent
        (void)emite(this->tela_, AcaoNfce::Emitir);
        this->sql(QStringLiteral("update vendadet set userAltBaseReg='S', ValorBCIcms=40, ValorIcms=4.8"));
        ASSERT_TRUE(emite(this->tela_, AcaoNfce::Emitir)) << this->mensagens().toStdString();
        const struct {
            const char *tentativa, *base, *icms;
        } esperado[] = {
            {"refused first", "<vBC>50.00</vBC>", "<vICMS>5.00</vICMS>"},
            {"refused again", "<vBC>50.00</vBC>", "<vICMS>5.00</vICMS>"},
            {"the person's figures typed on the line", "<vBC>40.00</vBC>", "<vICMS>4.80</vICMS>"},
        };
        QList<QString> enviadas;
        for (const auto& r : this->sefaz_->requisicoes())
            if (r.mensagem == u"enviNFe") enviadas << QString::fromUtf8(r.xml);
        ASSERT_EQ(enviadas.size(), 3);
        for (qsizetype i = 0; i < enviadas.size(); ++i) {
            SCOPED_TRACE(esperado[i].tentativa);
            // the item's ICMS group; the note's totals are its sums
            const QString& xml = enviadas[i];
            const qsizetype inicio = xml.indexOf(u"<ICMS>"), fim = xml.indexOf(u"</ICMS>");
            ASSERT_TRUE(inicio >= 0 && fim > inicio) << xml.toStdString();
            const QString icms = xml.mid(inicio, fim - inicio);
            EXPECT_TRUE(icms.contains(QLatin1String(esperado[i].base))) << icms.toStdString();
            EXPECT_TRUE(icms.contains(QLatin1String(esperado[i].icms))) << icms.toStdString();
            ConfereTotaisIcms(xml);
        }
    }
    // The line under a taxed code at rate 0, which the rules would refuse
    // before the number: with the company's formulas on, the note goes out
    // with the formulas' ICMS, at the rate they give; the network row of the
    // same name, off, decides nothing.
    void ConfereAliquotaZero(bool (*emite)(TelaNfce&, AcaoNfce)) {
        this->sql(QStringLiteral("update empresa set usarformulapersonalizadaicm='T'"));
        this->sql(QStringLiteral("delete from cfblob where nome='usarformulapersonalizadaicm'"));
        this->sql(QStringLiteral("insert into cfblob (nome, status) values ('usarformulapersonalizadaicm','F')"));
        this->sql(QStringLiteral("update vendadet set icms=0"));
        ASSERT_TRUE(emite(this->tela_, AcaoNfce::Emitir)) << this->mensagens().toStdString();
        QString xml;
        for (const auto& r : this->sefaz_->requisicoes())
            if (r.mensagem == u"enviNFe") xml = QString::fromUtf8(r.xml);
        const qsizetype inicio = xml.indexOf(u"<ICMS>"), fim = xml.indexOf(u"</ICMS>");
        ASSERT_TRUE(inicio >= 0 && fim > inicio) << xml.toStdString();
        const QString icms = xml.mid(inicio, fim - inicio);
        // the rate the formulas' base and value give: the value is the base times the rate
        EXPECT_TRUE(icms.contains(QStringLiteral("<vBC>50.00</vBC><pICMS>10.0000</pICMS><vICMS>5.00</vICMS>")))
            << icms.toStdString();
        ConfereTotaisIcms(xml);
        EXPECT_EQ(XmllintNfe(xml.toUtf8()), QString());
    }
    // The company's box on and no formula of the line's own ICMS to apply
    // (no screen types one): the CST 00 line at rate 0 would go out with base
    // and ICMS 0 on 100.  The note is refused before the number, naming the
    // box and where it is, whether the formulas' row is missing, holds none,
    // holds the substitution's alone (an older database's) or lacks the
    // ICMS value's; no number is taken and nothing is sent.
    void ConfereSemFormula(bool (*emite)(TelaNfce&, AcaoNfce), const QString& contador) {
        this->sql(QStringLiteral("update empresa set usarformulapersonalizadaicm='T'"));
        this->sql(QStringLiteral("update vendadet set icms=0"));
        const struct {
            const char* caso;
            const char* formulas;  // baseicms, valoricms, baseicmsst, valoricmsst; nullptr: no row
        } casos[] = {{"no row", nullptr},
                     {"a row without formulas", "'', '', '', ' '"},
                     {"a row of the substitution's formulas alone", "'', ' ', 'total*1.4', 'total*1.4*0.18'"},
                     {"a row without the ICMS value's formula", "'total', '', '', ''"}};
        for (const auto& [caso, formulas] : casos) {
            SCOPED_TRACE(caso);
            this->sql(QStringLiteral("delete from impostoformula"));
            if (formulas)
                this->sql(QStringLiteral("insert into impostoformula (recno, empresa, cfop, baseicms, valoricms, baseicmsst, "
                                         "valoricmsst) values (1, 'LOJA', '', %1)")
                              .arg(QLatin1String(formulas)));
            const QString antes = this->valor(QStringLiteral("select %1 from contador").arg(contador));
            this->respostas_.pedidos.clear();
            EXPECT_FALSE(emite(this->tela_, AcaoNfce::Emitir));
            const QString texto = this->respostas_.pedidos.isEmpty() ? QString() : this->respostas_.pedidos.last().texto;
            for (const QString& t : {QStringLiteral("\"Usar cálculo do ICMS personalizado por CFOP\""),
                                     QStringLiteral("não há fórmula de ICMS cadastrada"),
                                     QStringLiteral("(Tabelas Gerais › Empresas), aba \"Fiscal\""),
                                     QStringLiteral("Operação abortada!")})
                EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << this->mensagens().toStdString();
            EXPECT_EQ(this->cabecalho(QStringLiteral("nf")), QString()) << "no number taken";
            EXPECT_EQ(this->valor(QStringLiteral("select %1 from contador").arg(contador)), antes);
            EXPECT_EQ(this->pedidosDe(QStringLiteral("enviNFe")), 0);
        }
    }
};

using FormulaIcmsNfce = FormulaIcms<nfce_teste::AmbienteNfce>;
using FormulaIcmsNfe = FormulaIcms<nfe_teste::AmbienteNfe>;

TEST_F(FormulaIcmsNfce, CaixaDaEmpresaDecideAsFormulas) {
    ConfereCasos([](TelaNfce& t, AcaoNfce a) { return EmitirNfce(t, a); });
}

TEST_F(FormulaIcmsNfe, CaixaDaEmpresaDecideAsFormulas) {
    ConfereCasos([](TelaNfce& t, AcaoNfce a) { return EmitirNfe(t, a); });
}

TEST_F(FormulaIcmsNfce, FormulaValeEmCadaTentativa) {
    ConfereReenvios([](TelaNfce& t, AcaoNfce a) { return EmitirNfce(t, a); });
}

TEST_F(FormulaIcmsNfe, FormulaValeEmCadaTentativa) {
    ConfereReenvios([](TelaNfce& t, AcaoNfce a) { return EmitirNfe(t, a); });
}

TEST_F(FormulaIcmsNfce, ALineAtRateZeroGoesOutWithTheFormulasIcms) {
    ConfereAliquotaZero([](TelaNfce& t, AcaoNfce a) { return EmitirNfce(t, a); });
}

TEST_F(FormulaIcmsNfe, ALineAtRateZeroGoesOutWithTheFormulasIcms) {
    ConfereAliquotaZero([](TelaNfce& t, AcaoNfce a) { return EmitirNfe(t, a); });
}

TEST_F(FormulaIcmsNfce, TheBoxOnWithoutAFormulaIsRefusedBeforeTheNumber) {
    ConfereSemFormula([](TelaNfce& t, AcaoNfce a) { return EmitirNfce(t, a); },
                      QStringLiteral("NumNotaFiscalConsumidorEletronica"));
}

TEST_F(FormulaIcmsNfe, TheBoxOnWithoutAFormulaIsRefusedBeforeTheNumber) {
    ConfereSemFormula([](TelaNfce& t, AcaoNfce a) { return EmitirNfe(t, a); }, QStringLiteral("NumNotaFiscalEletronica"));
}

}  // namespace formula_icms_teste
