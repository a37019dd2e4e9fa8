#include "platform/fiscaldoc/DocumentoCte.h"

#include "platform/fiscaldoc/ChaveAcesso.h"
#include "platform/fiscaldoc/DocumentoNfe.h"

namespace cte {

namespace {

const QString Ns = QStringLiteral("http://www.portalfiscal.inf.br/cte");

using Xml = transporte::EscritorXml;

// A participant's address (the issuer's is the shared enderEmit).
void EscreveEndereco(Xml& x, const QString& grupo, const Endereco& e) {
    x.abre(grupo);
    x.campo(QStringLiteral("xLgr"), e.xLgr);
    x.campo(QStringLiteral("nro"), e.nro);
    x.opcional(QStringLiteral("xCpl"), e.xCpl);
    x.campo(QStringLiteral("xBairro"), e.xBairro);
    x.campo(QStringLiteral("cMun"), e.cMun);
    x.campo(QStringLiteral("xMun"), e.xMun);
    x.opcional(QStringLiteral("CEP"), e.CEP);
    x.campo(QStringLiteral("UF"), e.UF);
    x.opcional(QStringLiteral("cPais"), e.cPais);
    x.opcional(QStringLiteral("xPais"), e.xPais);
    x.fecha();
}

void EscreveDocumentoPessoa(Xml& x, const QString& cnpj, const QString& cpf) {
    if (!cnpj.isEmpty() || cpf.isEmpty()) x.campo(QStringLiteral("CNPJ"), cnpj);
    else x.campo(QStringLiteral("CPF"), cpf);
}

// rem, exped, receb, dest and toma4 differ only in what they carry.
void EscreveParticipante(Xml& x, const QString& grupo, const QString& grupoEndereco, const Participante& p,
                         bool fantasia) {
    x.abre(grupo);
    if (grupo == u"toma4") x.campo(QStringLiteral("toma"), QStringLiteral("4"));
    EscreveDocumentoPessoa(x, p.CNPJ, p.CPF);
    x.opcional(QStringLiteral("IE"), p.IE);
    x.campo(QStringLiteral("xNome"), p.xNome);
    if (fantasia) x.opcional(QStringLiteral("xFant"), p.xFant);
    x.opcional(QStringLiteral("fone"), p.fone);
    EscreveEndereco(x, grupoEndereco, p.endereco);
    x.opcional(QStringLiteral("email"), p.email);
    x.fecha();
}

// indIEToma: 1 a taxpayer with its IE, 2 exempt, 9 not a taxpayer.
int IndicadorIeTomador(const Documento& d) {
    const Participante* t = nullptr;
    switch (d.ide.toma) {
    case 0: t = d.rem ? &*d.rem : nullptr; break;
    case 1: t = d.exped ? &*d.exped : nullptr; break;
    case 2: t = d.receb ? &*d.receb : nullptr; break;
    case 3: t = d.dest ? &*d.dest : nullptr; break;
    default: t = d.ide.toma4 ? &*d.ide.toma4 : nullptr; break;
    }
    if (!t) return 9;
    const QString ie = t->IE.trimmed().toUpper();
    if (ie == u"ISENTO") return 2;
    return ie.isEmpty() ? 9 : 1;
}

void EscreveIde(Xml& x, const Documento& d, const QString& chave) {
    const Identificacao& i = d.ide;
    x.abre(QStringLiteral("ide"));
    x.numero(QStringLiteral("cUF"), i.cUF);
    x.campo(QStringLiteral("cCT"), QString::number(i.cCT).rightJustified(8, u'0'));
    x.campo(QStringLiteral("CFOP"), i.CFOP);
    x.campo(QStringLiteral("natOp"), i.natOp);
    x.numero(QStringLiteral("mod"), i.mod);
    x.numero(QStringLiteral("serie"), i.serie);
    x.numero(QStringLiteral("nCT"), i.nCT);
    x.campo(QStringLiteral("dhEmi"), nfe::DataHoraXml(i.dhEmi));
    x.numero(QStringLiteral("tpImp"), i.tpImp);
    x.numero(QStringLiteral("tpEmis"), i.tpEmis);
    x.campo(QStringLiteral("cDV"), chave.right(1));
    x.numero(QStringLiteral("tpAmb"), i.tpAmb);
    x.numero(QStringLiteral("tpCTe"), i.tpCTe);
    x.numero(QStringLiteral("procEmi"), i.procEmi);
    x.campo(QStringLiteral("verProc"), i.verProc);
    x.campo(QStringLiteral("cMunEnv"), i.cMunEnv);
    x.campo(QStringLiteral("xMunEnv"), i.xMunEnv);
    x.campo(QStringLiteral("UFEnv"), i.UFEnv);
    x.campo(QStringLiteral("modal"), i.modal);
    x.numero(QStringLiteral("tpServ"), i.tpServ);
    x.campo(QStringLiteral("cMunIni"), i.cMunIni);
    x.campo(QStringLiteral("xMunIni"), i.xMunIni);
    x.campo(QStringLiteral("UFIni"), i.UFIni);
    x.campo(QStringLiteral("cMunFim"), i.cMunFim);
    x.campo(QStringLiteral("xMunFim"), i.xMunFim);
    x.campo(QStringLiteral("UFFim"), i.UFFim);
    x.numero(QStringLiteral("retira"), i.retira);
    x.opcional(QStringLiteral("xDetRetira"), i.xDetRetira);
    x.numero(QStringLiteral("indIEToma"), IndicadorIeTomador(d));
    if (i.toma == 4) {
        // The taker's data are required by the layout; without them the
        // group is written bare and the schema check names it.
        if (i.toma4) {
            EscreveParticipante(x, QStringLiteral("toma4"), QStringLiteral("enderToma"), *i.toma4, true);
        } else {
            x.abre(QStringLiteral("toma4"));
            x.campo(QStringLiteral("toma"), QStringLiteral("4"));
            x.fecha();
        }
    } else {
        x.abre(QStringLiteral("toma3"));
        x.numero(QStringLiteral("toma"), i.toma);
        x.fecha();
    }
    if (i.dhCont.isValid()) {
        x.campo(QStringLiteral("dhCont"), nfe::DataHoraXml(i.dhCont));
        x.campo(QStringLiteral("xJust"), i.xJust);
    }
    x.fecha();
}

void EscreveEntrega(Xml& x, const Entrega& e) {
    using D = Entrega::Data;
    using H = Entrega::Hora;
    const bool temData = e.tipoData == D::SemData || e.tipoData == D::ComData || e.tipoData == D::NoPeriodo;
    if (!temData) return;
    const auto data = [](const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); };
    const auto hora = [](const QTime& h) { return h.toString(QStringLiteral("HH:mm:ss")); };
    x.abre(QStringLiteral("Entrega"));
    if (e.tipoData == D::SemData) {
        x.abre(QStringLiteral("semData"));
        x.numero(QStringLiteral("tpPer"), 0);
    } else if (e.tipoData == D::ComData) {
        x.abre(QStringLiteral("comData"));
        x.numero(QStringLiteral("tpPer"), e.tpPer);
        x.campo(QStringLiteral("dProg"), data(e.dProg));
    } else {
        x.abre(QStringLiteral("noPeriodo"));
        x.numero(QStringLiteral("tpPer"), 4);
        x.campo(QStringLiteral("dIni"), data(e.dIni));
        x.campo(QStringLiteral("dFim"), data(e.dFim));
    }
    x.fecha();
    // The layout wants a time part once the group is there: a time "not
    // informed" goes as "no set time".
    if (e.tipoHora == H::ComHora) {
        x.abre(QStringLiteral("comHora"));
        x.numero(QStringLiteral("tpHor"), e.tpHor);
        x.campo(QStringLiteral("hProg"), hora(e.hProg));
    } else if (e.tipoHora == H::NoIntervalo) {
        x.abre(QStringLiteral("noInter"));
        x.numero(QStringLiteral("tpHor"), 4);
        x.campo(QStringLiteral("hIni"), hora(e.hIni));
        x.campo(QStringLiteral("hFim"), hora(e.hFim));
    } else {
        x.abre(QStringLiteral("semHora"));
        x.numero(QStringLiteral("tpHor"), 0);
    }
    x.fecha();
    x.fecha();
}

void EscreveCompl(Xml& x, const Complemento& c) {
    x.abre(QStringLiteral("compl"));
    x.opcional(QStringLiteral("xCaracAd"), c.xCaracAd);
    x.opcional(QStringLiteral("xCaracSer"), c.xCaracSer);
    x.opcional(QStringLiteral("xEmi"), c.xEmi);
    if (!c.xOrig.isEmpty() || !c.xDest.isEmpty() || !c.xRota.isEmpty() || !c.passagens.isEmpty()) {
        x.abre(QStringLiteral("fluxo"));
        x.opcional(QStringLiteral("xOrig"), c.xOrig);
        for (const QString& p : c.passagens) {
            x.abre(QStringLiteral("pass"));
            x.opcional(QStringLiteral("xPass"), p);
            x.fecha();
        }
        x.opcional(QStringLiteral("xDest"), c.xDest);
        x.opcional(QStringLiteral("xRota"), c.xRota);
        x.fecha();
    }
    EscreveEntrega(x, c.entrega);
    x.opcional(QStringLiteral("origCalc"), c.origCalc);
    x.opcional(QStringLiteral("destCalc"), c.destCalc);
    x.opcional(QStringLiteral("xObs"), c.xObs);
    for (const auto& [nome, lista] : {std::pair{QStringLiteral("ObsCont"), &c.obsCont},
                                      std::pair{QStringLiteral("ObsFisco"), &c.obsFisco}}) {
        for (const Observacao& o : *lista) {
            x.abre(nome);
            x.w().writeAttribute(QStringLiteral("xCampo"), o.xCampo);
            x.campo(QStringLiteral("xTexto"), o.xTexto);
            x.fecha();
        }
    }
    x.fecha();
}

void EscreveImposto(Xml& x, const Imposto& i) {
    x.abre(QStringLiteral("imp"));
    x.abre(QStringLiteral("ICMS"));
    const QString cst = i.CST.trimmed();
    if (cst == u"40" || cst == u"41" || cst == u"51") {
        x.abre(QStringLiteral("ICMS45"));
        x.campo(QStringLiteral("CST"), cst);
    } else if (cst == u"SN") {
        x.abre(QStringLiteral("ICMSSN"));
        x.campo(QStringLiteral("CST"), QStringLiteral("90"));
        x.campo(QStringLiteral("indSN"), QStringLiteral("1"));
    } else {
        x.abre(cst == u"90" ? QStringLiteral("ICMS90") : QStringLiteral("ICMS00"));
        x.campo(QStringLiteral("CST"), cst == u"90" ? cst : QStringLiteral("00"));
        x.campo(QStringLiteral("vBC"), transporte::Decimal(i.vBC));
        x.campo(QStringLiteral("pICMS"), transporte::Decimal(i.pICMS, 2));
        x.campo(QStringLiteral("vICMS"), transporte::Decimal(i.vICMS));
    }
    x.fecha();
    x.fecha();
    if (i.vTotTrib != Dinheiro()) x.campo(QStringLiteral("vTotTrib"), transporte::Decimal(i.vTotTrib));
    x.opcional(QStringLiteral("infAdFisco"), i.infAdFisco);
    x.fecha();
}

void EscreveNormal(Xml& x, const Documento& d) {
    x.abre(QStringLiteral("infCTeNorm"));
    x.abre(QStringLiteral("infCarga"));
    if (d.vCarga) x.campo(QStringLiteral("vCarga"), transporte::Decimal(*d.vCarga));
    x.campo(QStringLiteral("proPred"), d.proPred);
    x.opcional(QStringLiteral("xOutCat"), d.xOutCat);
    for (const Quantidade& q : d.infQ) {
        x.abre(QStringLiteral("infQ"));
        x.campo(QStringLiteral("cUnid"), q.cUnid);
        x.campo(QStringLiteral("tpMed"), q.tpMed);
        x.campo(QStringLiteral("qCarga"), transporte::Decimal(q.qCarga, 4));
        x.fecha();
    }
    x.fecha();
    if (!d.notas.isEmpty()) {
        x.abre(QStringLiteral("infDoc"));
        for (const NotaReferenciada& n : d.notas) {
            x.abre(QStringLiteral("infNFe"));
            x.campo(QStringLiteral("chave"), n.chave);
            x.opcional(QStringLiteral("PIN"), n.PIN);
            if (n.dPrev.isValid()) x.campo(QStringLiteral("dPrev"), n.dPrev.toString(QStringLiteral("yyyy-MM-dd")));
            for (const UnidadeTransporte& u : n.unidades) transporte::EscreveUnidadeTransporte(x, u);
            x.fecha();
        }
        x.fecha();
    }
    x.abre(QStringLiteral("infModal"));
    x.w().writeAttribute(QStringLiteral("versaoModal"), QString::fromLatin1(VersaoLeiaute));
    x.abre(QStringLiteral("rodo"));
    x.campo(QStringLiteral("RNTRC"), d.rodo.RNTRC);
    for (const OrdemColeta& o : d.rodo.occ) {
        x.abre(QStringLiteral("occ"));
        x.opcional(QStringLiteral("serie"), o.serie);
        x.numero(QStringLiteral("nOcc"), o.nOcc);
        x.campo(QStringLiteral("dEmi"), o.dEmi.toString(QStringLiteral("yyyy-MM-dd")));
        x.abre(QStringLiteral("emiOcc"));
        x.campo(QStringLiteral("CNPJ"), o.CNPJ);
        x.opcional(QStringLiteral("cInt"), o.cInt);
        x.campo(QStringLiteral("IE"), o.IE);
        x.campo(QStringLiteral("UF"), o.UF);
        x.opcional(QStringLiteral("fone"), o.fone);
        x.fecha();
        x.fecha();
    }
    x.fecha();
    x.fecha();
    x.fecha();
}

}  // namespace

QString ChaveDocumento(const Documento& d) {
    PartesChaveAcesso p;
    p.cUF = d.ide.cUF;
    p.emissao = d.ide.dhEmi.date();
    p.cnpjCpf = d.emitente.CNPJ.isEmpty() ? d.emitente.CPF : d.emitente.CNPJ;
    p.modelo = d.ide.mod;
    p.serie = d.ide.serie;
    p.numero = d.ide.nCT;
    p.tpEmis = d.ide.tpEmis;
    p.codigoNumerico = d.ide.cCT;
    return MontaChaveAcesso(p);
}

QByteArray GeraXmlCte(const Documento& d, bool declaracao) {
    const QString chave = ChaveDocumento(d);
    QByteArray saida;
    Xml x(&saida);
    transporte::AbreDocumento(x, declaracao, QStringLiteral("CTe"), Ns, QStringLiteral("infCte"), VersaoLeiaute,
                              QStringLiteral("CTe") + chave);
    EscreveIde(x, d, chave);
    if (d.informaCompl) EscreveCompl(x, d.complemento);

    transporte::EscreveEmitente(x, d.emitente, false, d.CRT);

    if (d.rem) EscreveParticipante(x, QStringLiteral("rem"), QStringLiteral("enderReme"), *d.rem, true);
    if (d.exped) EscreveParticipante(x, QStringLiteral("exped"), QStringLiteral("enderExped"), *d.exped, false);
    if (d.receb) EscreveParticipante(x, QStringLiteral("receb"), QStringLiteral("enderReceb"), *d.receb, false);
    if (d.dest) EscreveParticipante(x, QStringLiteral("dest"), QStringLiteral("enderDest"), *d.dest, false);

    x.abre(QStringLiteral("vPrest"));
    x.campo(QStringLiteral("vTPrest"), transporte::Decimal(d.vTPrest));
    x.campo(QStringLiteral("vRec"), transporte::Decimal(d.vRec));
    for (const Componente& c : d.componentes) {
        x.abre(QStringLiteral("Comp"));
        x.campo(QStringLiteral("xNome"), c.xNome);
        x.campo(QStringLiteral("vComp"), transporte::Decimal(c.vComp));
        x.fecha();
    }
    x.fecha();
    EscreveImposto(x, d.imp);
    EscreveNormal(x, d);
    transporte::EscreveAutXml(x, d.autXML);
    x.fecha();  // infCte
    // The supplement sits beside infCte, outside what the signature covers;
    // the signature goes in after it, as the root's last child.
    if (!d.qrCodCTe.isEmpty()) {
        x.abre(QStringLiteral("infCTeSupl"));
        x.campo(QStringLiteral("qrCodCTe"), d.qrCodCTe);
        x.fecha();
    }
    x.fecha();  // CTe
    x.w().writeEndDocument();
    return saida;
}

transporte::ResultadoConferencia ValidaXmlCte(const QByteArray& xml, const QString& pastaSchemas) {
    return transporte::ConfereDocumento(xml, pastaSchemas, QStringLiteral("cte_v4.00.xsd"),
                                        QStringLiteral("cteModalRodoviario_v4.00.xsd"));
}

QString TextoQrCodeCte(const QString& urlQrCode, const QString& chave, int tpAmb) {
    const QString url = urlQrCode.trimmed();
    if (url.isEmpty() || chave.size() != 44) return {};
    return url + QStringLiteral("?chCTe=") + chave + QStringLiteral("&tpAmb=") + QString::number(tpAmb == 1 ? 1 : 2);
}

QString TextoQrCodeCteAssinado(const QString& textoQrCode, const QByteArray& assinaturaBase64) {
    if (textoQrCode.isEmpty() || assinaturaBase64.isEmpty()) return {};
    return textoQrCode + QStringLiteral("&sign=") + QString::fromLatin1(assinaturaBase64);
}

}  // namespace cte
