#include "platform/fiscaldoc/DocumentoMdfe.h"

#include "platform/fiscaldoc/ChaveAcesso.h"
#include "platform/fiscaldoc/DocumentoNfe.h"

namespace mdfe {

namespace {

using Xml = transporte::EscritorXml;

const QString Ns = QStringLiteral("http://www.portalfiscal.inf.br/mdfe");

void EscreveIde(Xml& x, const Identificacao& i, const QString& chave) {
    x.abre(QStringLiteral("ide"));
    x.numero(QStringLiteral("cUF"), i.cUF);
    x.numero(QStringLiteral("tpAmb"), i.tpAmb);
    x.numero(QStringLiteral("tpEmit"), i.tpEmit);
    x.numero(QStringLiteral("mod"), i.mod);
    x.numero(QStringLiteral("serie"), i.serie);
    x.numero(QStringLiteral("nMDF"), i.nMDF);
    x.campo(QStringLiteral("cMDF"), QString::number(i.cMDF).rightJustified(8, u'0'));
    x.campo(QStringLiteral("cDV"), chave.right(1));
    x.numero(QStringLiteral("modal"), i.modal);
    x.campo(QStringLiteral("dhEmi"), nfe::DataHoraXml(i.dhEmi));
    x.numero(QStringLiteral("tpEmis"), i.tpEmis);
    x.numero(QStringLiteral("procEmi"), i.procEmi);
    x.campo(QStringLiteral("verProc"), i.verProc);
    x.campo(QStringLiteral("UFIni"), i.UFIni);
    x.campo(QStringLiteral("UFFim"), i.UFFim);
    for (const Municipio& m : i.carregamento) {
        x.abre(QStringLiteral("infMunCarrega"));
        x.campo(QStringLiteral("cMunCarrega"), m.cMun);
        x.campo(QStringLiteral("xMunCarrega"), m.xMun);
        x.fecha();
    }
    for (const QString& uf : i.percurso) {
        x.abre(QStringLiteral("infPercurso"));
        x.campo(QStringLiteral("UFPer"), uf);
        x.fecha();
    }
    if (i.dhIniViagem.isValid()) x.campo(QStringLiteral("dhIniViagem"), nfe::DataHoraXml(i.dhIniViagem));
    x.fecha();
}

void EscreveVeiculo(Xml& x, const QString& grupo, const transporte::Veiculo& v,
                    const QVector<transporte::Condutor>* condutores) {
    x.abre(grupo);
    x.opcional(QStringLiteral("cInt"), v.cInt);
    x.campo(QStringLiteral("placa"), v.placa);
    x.opcional(QStringLiteral("RENAVAM"), v.RENAVAM);
    x.numero(QStringLiteral("tara"), v.tara);
    // A trailer's capacity in kg is required; the traction vehicle's optional.
    if (v.capKG > 0 || !condutores) x.numero(QStringLiteral("capKG"), v.capKG);
    if (v.capM3 > 0) x.numero(QStringLiteral("capM3"), v.capM3);
    if (condutores) {
        for (const transporte::Condutor& c : *condutores) {
            x.abre(QStringLiteral("condutor"));
            x.campo(QStringLiteral("xNome"), c.xNome);
            x.campo(QStringLiteral("CPF"), c.CPF);
            x.fecha();
        }
        x.campo(QStringLiteral("tpRod"), v.tpRod);
    }
    x.campo(QStringLiteral("tpCar"), v.tpCar);
    x.opcional(QStringLiteral("UF"), v.UF);
    x.fecha();
}

void EscreveRodo(Xml& x, const Rodoviario& r) {
    x.abre(QStringLiteral("infModal"));
    x.w().writeAttribute(QStringLiteral("versaoModal"), QString::fromLatin1(VersaoLeiaute));
    x.abre(QStringLiteral("rodo"));
    if (!r.RNTRC.isEmpty() || !r.valePed.isEmpty()) {
        x.abre(QStringLiteral("infANTT"));
        x.opcional(QStringLiteral("RNTRC"), r.RNTRC);
        if (!r.valePed.isEmpty()) {
            x.abre(QStringLiteral("valePed"));
            for (const transporte::ValePedagio& v : r.valePed) {
                x.abre(QStringLiteral("disp"));
                x.campo(QStringLiteral("CNPJForn"), v.CNPJForn);
                if (!v.CNPJPg.isEmpty())
                    x.campo(v.CNPJPg.size() == 11 ? QStringLiteral("CPFPg") : QStringLiteral("CNPJPg"), v.CNPJPg);
                x.opcional(QStringLiteral("nCompra"), v.nCompra);
                x.campo(QStringLiteral("vValePed"), transporte::Decimal(v.vValePed));
                x.fecha();
            }
            x.fecha();
        }
        x.fecha();
    }
    // The layout requires the traction vehicle: without one the group is
    // written bare and the schema check names it.
    if (r.tracao) {
        EscreveVeiculo(x, QStringLiteral("veicTracao"), r.tracao->veiculo, &r.tracao->condutores);
    } else {
        x.abre(QStringLiteral("veicTracao"));
        x.fecha();
    }
    for (const transporte::Veiculo& v : r.reboques) EscreveVeiculo(x, QStringLiteral("veicReboque"), v, nullptr);
    x.fecha();
    x.fecha();
}

void EscreveDocumentos(Xml& x, const QVector<Descarga>& descargas) {
    x.abre(QStringLiteral("infDoc"));
    for (const Descarga& d : descargas) {
        x.abre(QStringLiteral("infMunDescarga"));
        x.campo(QStringLiteral("cMunDescarga"), d.municipio.cMun);
        x.campo(QStringLiteral("xMunDescarga"), d.municipio.xMun);
        for (const auto& [grupo, chave, lista] :
             {std::tuple{QStringLiteral("infCTe"), QStringLiteral("chCTe"), &d.ctes},
              std::tuple{QStringLiteral("infNFe"), QStringLiteral("chNFe"), &d.nfes}}) {
            for (const DocumentoDescarga& doc : *lista) {
                x.abre(grupo);
                x.campo(chave, doc.chave);
                for (const UnidadeTransporte& u : doc.unidades) transporte::EscreveUnidadeTransporte(x, u);
                x.fecha();
            }
        }
        x.fecha();
    }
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
    p.numero = d.ide.nMDF;
    p.tpEmis = d.ide.tpEmis;
    p.codigoNumerico = d.ide.cMDF;
    return MontaChaveAcesso(p);
}

QByteArray GeraXmlMdfe(const Documento& d, bool declaracao) {
    const QString chave = ChaveDocumento(d);
    QByteArray saida;
    Xml x(&saida);
    transporte::AbreDocumento(x, declaracao, QStringLiteral("MDFe"), Ns, QStringLiteral("infMDFe"), VersaoLeiaute,
                              QStringLiteral("MDFe") + chave);
    EscreveIde(x, d.ide, chave);

    transporte::EscreveEmitente(x, d.emitente, true);

    EscreveRodo(x, d.rodo);
    EscreveDocumentos(x, d.descargas);

    x.abre(QStringLiteral("tot"));
    if (d.tot.qCTe > 0) x.numero(QStringLiteral("qCTe"), d.tot.qCTe);
    if (d.tot.qNFe > 0) x.numero(QStringLiteral("qNFe"), d.tot.qNFe);
    if (d.tot.vCarga) x.campo(QStringLiteral("vCarga"), transporte::Decimal(*d.tot.vCarga));
    x.campo(QStringLiteral("cUnid"), d.tot.cUnid);
    if (d.tot.qCarga) x.campo(QStringLiteral("qCarga"), transporte::Decimal(*d.tot.qCarga, 4));
    x.fecha();
    for (const QString& l : d.lacres) {
        x.abre(QStringLiteral("lacres"));
        x.campo(QStringLiteral("nLacre"), l);
        x.fecha();
    }
    transporte::EscreveAutXml(x, d.autXML);
    if (!d.infAdFisco.isEmpty() || !d.infCpl.isEmpty()) {
        x.abre(QStringLiteral("infAdic"));
        x.opcional(QStringLiteral("infAdFisco"), d.infAdFisco);
        x.opcional(QStringLiteral("infCpl"), d.infCpl);
        x.fecha();
    }
    transporte::FechaDocumento(x);
    return saida;
}

transporte::ResultadoConferencia ValidaXmlMdfe(const QByteArray& xml, const QString& pastaSchemas) {
    return transporte::ConfereDocumento(xml, pastaSchemas, QStringLiteral("mdfe_v3.00.xsd"),
                                        QStringLiteral("mdfeModalRodoviario_v3.00.xsd"));
}

}  // namespace mdfe
