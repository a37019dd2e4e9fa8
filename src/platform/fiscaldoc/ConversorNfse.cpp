#include "platform/fiscaldoc/ConversorNfse.h"

#include "platform/fiscaldoc/ServicoNfseNacional.h"

#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace nfse {

// ---- code page ------------------------------------------------------------------------------

namespace {

// The characters Windows-1252 puts at 0x80-0x9F (0 where it has none).
constexpr char16_t Cp1252Alto[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

QByteArray CodificaWindows1252(const QString& texto) {
    QByteArray b;
    b.reserve(texto.size());
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            b.append(char(u));
            continue;
        }
        char saida = '?';
        for (int i = 0; i < 32; ++i)
            if (Cp1252Alto[i] == u && u != 0) saida = char(0x80 + i);
        b.append(saida);
    }
    return b;
}

QString DecodificaWindows1252(const QByteArray& bytes) {
    QString t;
    t.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b < 0xA0)
            t.append(Cp1252Alto[b - 0x80] ? QChar(Cp1252Alto[b - 0x80]) : QChar(u'?'));
        else
            t.append(QChar(char16_t(b)));
    }
    return t;
}

// ---- TX2 ----------------------------------------------------------------------------------------

QString GrupoTx2::valor(const QString& chave) const {
    for (const auto& [k, v] : campos)
        if (k.compare(chave, Qt::CaseInsensitive) == 0) return v;
    return {};
}

bool GrupoTx2::tem(const QString& chave) const {
    for (const auto& par : campos)
        if (par.first.compare(chave, Qt::CaseInsensitive) == 0) return true;
    return false;
}

DocumentoTx2 LeTx2(const QString& texto) {
    DocumentoTx2 d;
    enum { Fora, Lote, Rps } onde = Fora;
    const QStringList linhas = QString(texto).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    for (int i = 0; i < linhas.size(); ++i) {
        const QString linha = linhas.at(i);
        const QString comando = linha.trimmed().toUpper();
        auto falha = [&](const QString& m) {
            d.erro = QStringLiteral("Linha %1 do TX2: %2").arg(i + 1).arg(m);
            return d;
        };
        if (comando.isEmpty()) continue;
        if (comando == u"INCLUIR") {
            if (onde != Fora) return falha(QStringLiteral("INCLUIR dentro de outro grupo."));
            d.lotes.append(LoteTx2{});
            onde = Lote;
        } else if (comando == u"SALVAR") {
            if (onde != Lote) return falha(QStringLiteral("SALVAR sem INCLUIR."));
            onde = Fora;
        } else if (comando == u"INCLUIRRPS") {
            if (onde != Fora || d.lotes.isEmpty()) return falha(QStringLiteral("INCLUIRRPS fora de um lote."));
            d.lotes.last().rps.append(GrupoTx2{});
            onde = Rps;
        } else if (comando == u"SALVARRPS") {
            if (onde != Rps) return falha(QStringLiteral("SALVARRPS sem INCLUIRRPS."));
            onde = Fora;
        } else {
            const qsizetype igual = linha.indexOf(u'=');
            if (igual <= 0) return falha(QStringLiteral("linha sem chave: \"%1\".").arg(linha));
            const QString chave = linha.left(igual).trimmed();
            const QString valor = linha.mid(igual + 1);
            if (onde == Fora) {
                if (chave.compare(u"formato", Qt::CaseInsensitive) == 0) d.formato = valor.trimmed();
                else if (chave.compare(u"padrao", Qt::CaseInsensitive) == 0) d.padrao = valor.trimmed();
                else return falha(QStringLiteral("chave %1 fora de um grupo.").arg(chave));
            } else if (onde == Lote) {
                d.lotes.last().lote.campos.append({chave, valor});
            } else {
                d.lotes.last().rps.last().campos.append({chave, valor});
            }
        }
    }
    if (onde != Fora) {
        d.erro = QStringLiteral("TX2 terminado dentro de um grupo (falta SALVAR ou SALVARRPS).");
        return d;
    }
    if (d.formato.compare(u"tx2", Qt::CaseInsensitive) != 0) {
        d.erro = QStringLiteral("TX2 sem \"formato=tx2\".");
        return d;
    }
    if (d.lotes.isEmpty() || d.lotes.first().rps.isEmpty()) {
        d.erro = QStringLiteral("TX2 sem lote ou sem RPS.");
        return d;
    }
    d.ok = true;
    return d;
}

// ---- TX2 to DPS -------------------------------------------------------------------------------

namespace {

QString DigitosTx2(const QString& t) {
    QString r;
    for (const QChar c : t)
        if (c.isDigit()) r += c;
    return r;
}

// The TX2 writes money as "150,00" and its fixed zeros as "0.00".
std::optional<Dinheiro> ValorTx2Dps(const QString& bruto) {
    const QString t = bruto.trimmed();
    if (t.isEmpty()) return Dinheiro();
    return t.contains(u',') ? Dinheiro::deTexto(t) : Dinheiro::deTextoSql(t);
}

// The first character of a settings item is its code.
int CodigoTx2(const QString& v) { return v.trimmed().isEmpty() ? 0 : v.trimmed().left(1).toInt(); }

}  // namespace

QString CodigoTributacaoNacional(const QString& itemLista) {
    const QString t = itemLista.trimmed();
    if (t.isEmpty()) return {};
    // "7.02" and "07.02": item and sub-item around the point.
    const qsizetype ponto = t.indexOf(u'.');
    QString d;
    if (ponto > 0) {
        const QString item = DigitosTx2(t.left(ponto)), sub = DigitosTx2(t.mid(ponto + 1));
        if (item.isEmpty() || item.size() > 2 || sub.isEmpty() || sub.size() > 4) return {};
        d = item.rightJustified(2, u'0') + sub.rightJustified(sub.size() > 2 ? 4 : 2, u'0');
    } else {
        d = DigitosTx2(t);
        if (d.size() != t.size()) return {};
        if (d.size() == 3) d.prepend(u'0');
    }
    if (d.size() == 4) d += QStringLiteral("01");
    if (d.size() != 6 || d.left(2) == u"00") return {};
    return d;
}

ResultadoDps ConverteTx2Dps(const QString& textoTx2, const ParametrosDps& p) {
    ResultadoDps r;
    const DocumentoTx2 doc = LeTx2(textoTx2);
    if (!doc.ok) {
        r.erro = doc.erro;
        return r;
    }
    const GrupoTx2& lote = doc.lotes.first().lote;
    const GrupoTx2& g = doc.lotes.first().rps.first();
    auto v = [&](const char* chave) {
        const QString k = QString::fromLatin1(chave);
        return g.tem(k) ? g.valor(k).trimmed() : lote.valor(k).trimmed();
    };
    QStringList faltas;
    auto valor = [&](const char* chave) {
        const auto x = ValorTx2Dps(v(chave));
        if (!x) faltas << QStringLiteral("%1 \"%2\" não é um valor").arg(QLatin1String(chave), v(chave));
        return x.value_or(Dinheiro());
    };

    nfsenac::Dps& d = r.dps;
    d.tpAmb = p.tpAmb == 1 ? 1 : 2;
    d.verAplic = p.verAplic;
    QDateTime emissao = QDateTime::fromString(v("DataEmissao"), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!emissao.isValid()) emissao = QDateTime::fromString(v("DataEmissao"), QStringLiteral("yyyy-MM-dd"));
    if (!emissao.isValid()) faltas << QStringLiteral("DataEmissao \"%1\" inválida").arg(v("DataEmissao"));
    // The local wall time with its offset, as every fiscal date-time goes.
    emissao.setTimeZone(QTimeZone::systemTimeZone());
    d.dhEmi = emissao;
    d.serie = DigitosTx2(v("SerieRps")).isEmpty() ? QStringLiteral("1") : DigitosTx2(v("SerieRps"));
    d.nDPS = DigitosTx2(v("NumeroRps")).toLongLong();
    if (d.nDPS <= 0) faltas << QStringLiteral("NumeroRps \"%1\" inválido").arg(v("NumeroRps"));
    d.dCompet = QDate::fromString(v("Competencia").left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.dCompet.isValid()) d.dCompet = emissao.date();
    d.cLocEmi = DigitosTx2(v("CodigoCidadeRemetente"));
    if (d.cLocEmi.isEmpty()) d.cLocEmi = DigitosTx2(v("CodigoCidadePrestacao"));
    if (d.cLocEmi.size() != 7) faltas << QStringLiteral("código IBGE da cidade do prestador \"%1\" inválido").arg(d.cLocEmi);

    const QString docPrest = DigitosTx2(v("CpfCnpjPrestador").isEmpty() ? v("CpfCnpjRemetente") : v("CpfCnpjPrestador"));
    if (docPrest.size() == 14) d.prest.CNPJ = docPrest;
    else if (docPrest.size() == 11) d.prest.CPF = docPrest;
    else faltas << QStringLiteral("CNPJ/CPF do prestador \"%1\" inválido").arg(docPrest);
    d.prest.IM = DigitosTx2(v("InscricaoMunicipalPrestador"));
    const QString fonePrest = DigitosTx2(v("DDDPrestador") + v("TelefonePrestador"));
    if (fonePrest.size() >= 6) d.prest.fone = fonePrest.right(20);

    // Simples Nacional: the micro or small company (its MEI special regime
    // says MEI); everyone else does not opt.  The special regimes the
    // national layout knows keep their meaning, the others are none there.
    const int regime = CodigoTx2(v("RegimeEspecialTributacao"));
    if (v("OptanteSimplesNacional") == u"1") {
        d.opSimpNac = regime == 5 ? 2 : 3;
        if (d.opSimpNac == 3) d.regApTribSN = 1;
    } else {
        d.opSimpNac = 1;
    }
    switch (regime) {
    case 1: d.regEspTrib = 3; break;  // microempresa municipal
    case 2: d.regEspTrib = 2; break;  // estimativa
    case 3: d.regEspTrib = 6; break;  // sociedade de profissionais
    case 4: d.regEspTrib = 1; break;  // cooperativa: ato cooperado
    default: d.regEspTrib = 0;
    }

    const QString docToma = DigitosTx2(v("CpfCnpjTomador"));
    if (!docToma.isEmpty()) {
        nfsenac::Pessoa t;
        if (docToma.size() == 14) t.CNPJ = docToma;
        else if (docToma.size() == 11) t.CPF = docToma;
        else faltas << QStringLiteral("CNPJ/CPF do tomador \"%1\" inválido").arg(docToma);
        t.IM = DigitosTx2(v("InscricaoMunicipalTomador"));
        t.xNome = v("RazaoSocialTomador");
        if (t.xNome.isEmpty()) faltas << QStringLiteral("razão social do tomador em branco");
        const QString cMun = DigitosTx2(v("CodigoCidadeTomador")), cep = DigitosTx2(v("CepTomador"));
        // A national address needs its municipality, CEP, street and
        // district; without them the taker goes by its registration alone.
        if (cMun.size() == 7 && cep.size() == 8 && !v("EnderecoTomador").isEmpty() && !v("BairroTomador").isEmpty()) {
            const QString logradouro = (v("TipoLogradouroTomador") + u' ' + v("EnderecoTomador")).trimmed();
            t.end = nfsenac::Endereco{cMun, cep, logradouro.left(255), v("NumeroTomador").left(60),
                                      v("ComplementoTomador").left(156), v("BairroTomador").left(60)};
        }
        const QString fone = DigitosTx2(v("DDDTomador") + v("TelefoneTomador"));
        if (fone.size() >= 6) t.fone = fone.right(20);
        if (v("EmailTomador").contains(u'@')) t.email = v("EmailTomador").left(80);
        d.toma = t;
    }

    d.cLocPrestacao = DigitosTx2(v("CodigoCidadePrestacao"));
    if (d.cLocPrestacao.size() != 7) d.cLocPrestacao = d.cLocEmi;
    d.cTribNac = CodigoTributacaoNacional(v("CodigoItemListaServico"));
    if (d.cTribNac.isEmpty())
        faltas << QStringLiteral("item da lista de serviços \"%1\" do produto não dá o código de tributação nacional")
                      .arg(v("CodigoItemListaServico"));
    // The municipality's own code has three digits in the national layout;
    // a longer municipal code is the municipality's old numbering and stays out.
    const QString cTribMun = DigitosTx2(v("CodigoTributacaoMunicipio"));
    if (!cTribMun.isEmpty() && cTribMun.size() <= 3) d.cTribMun = cTribMun.rightJustified(3, u'0');
    d.xDescServ = v("DiscriminacaoServico");
    if (d.xDescServ.isEmpty()) faltas << QStringLiteral("discriminação do serviço em branco");

    // The lines' totals are what the taker pays (the TX2's net value is
    // their sum), the line discounts already out of them.  Those discounts
    // (the TX2's deductions) go into the DPS as the unconditional discount
    // they are, over the service's value before them: the note shows them,
    // and its base and net value stay the lines' totals.
    const Dinheiro deducoes = valor("ValorDeducoes");
    d.vServ = valor("ValorServicos") + (deducoes > Dinheiro() ? deducoes : Dinheiro());
    if (valor("ValorServicos") <= Dinheiro()) faltas << QStringLiteral("valor dos serviços zerado");
    d.vDescIncond = valor("DescontoIncondicionado") + (deducoes > Dinheiro() ? deducoes : Dinheiro());
    d.vDescCond = valor("DescontoCondicionado");
    const Dinheiro aliquota = valor("AliquotaISS");
    if (aliquota > Dinheiro()) d.pAliq = Decimal10::deTextoSql(aliquota.textoSql());
    d.tpRetISSQN = v("IssRetido") == u"1" ? 2 : 1;
    switch (CodigoTx2(v("TipoTributacao"))) {
    case 2: d.tribISSQN = 2; break;          // imune
    case 3: case 4: d.tribISSQN = 4; break;  // não incidência, não tributável
    default: d.tribISSQN = 1;
    }

    if (!faltas.isEmpty()) {
        r.erro = QStringLiteral("DPS não gerada: ") + faltas.join(QStringLiteral("; ")) + u'.';
        return r;
    }
    r.xml = nfsenac::GeraXmlDps(d);
    r.ok = true;
    return r;
}

ResultadoDps ConverteArquivoTx2Dps(const QString& arquivoTx2, const ParametrosDps& p) {
    QFile f(arquivoTx2);
    if (!f.open(QIODevice::ReadOnly)) {
        ResultadoDps r;
        r.erro = QStringLiteral("Não foi possível ler %1.").arg(arquivoTx2);
        return r;
    }
    return ConverteTx2Dps(DecodificaWindows1252(f.readAll()), p);
}

// ---- answers -----------------------------------------------------------------------------------------

namespace {

QString CampoCsv(const QString& v) {
    if (!v.contains(u';') && !v.contains(u'"') && !v.contains(u'\n') && !v.contains(u'\r')) return v;
    return u'"' + QString(v).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

}  // namespace

ResultadoNfse ResultadoNfseNacional(const nfsenac::RetornoNfseNacional& r) {
    ResultadoNfse s;
    if (!r.comunicou) {
        s.status = 2;
        s.motivo = r.erro.isEmpty() ? QStringLiteral("HTTP %1").arg(r.statusHttp) : r.erro;
        return s;
    }
    if (!r.erros.isEmpty() || r.xmlNfse.isEmpty()) {
        s.status = 2;
        s.motivo = r.erros.isEmpty() ? QStringLiteral("Resposta sem a NFS-e (HTTP %1).").arg(r.statusHttp)
                                     : r.linhasErros().join(u'\n');
        return s;
    }
    s.status = 0;
    s.protocolo = r.chaveAcesso;
    const QHash<QString, QString> f = FolhasNfse(r.xmlNfse);
    NotaRespostaNfse n;
    n.cnpj = f.value(QStringLiteral("CNPJ"));
    n.inscricaoMunicipal = f.value(QStringLiteral("IM"));
    n.serieRps = f.value(QStringLiteral("serie"));
    n.numeroRps = f.value(QStringLiteral("nDPS"));
    n.numeroNfse = r.nNFSe;
    n.dataEmissao = f.value(QStringLiteral("dhProc"), f.value(QStringLiteral("dhEmi")));
    // The national note is checked by its access key: it stands where the
    // municipal notes had their verification code.
    n.codigoVerificacao = r.chaveAcesso;
    n.chaveAcesso = r.chaveAcesso;
    n.situacao = f.value(QStringLiteral("cStat"));
    n.xml = QString::fromUtf8(r.xmlNfse);
    s.notas << n;
    return s;
}

QString CsvResultadoNfse(const ResultadoNfse& r) {
    auto linha = [](const QStringList& campos) {
        QStringList c;
        for (const QString& v : campos) c << CampoCsv(v);
        return c.join(u';') + QStringLiteral("\r\n");
    };
    QString t = linha({QStringLiteral("Status"), QStringLiteral("Motivo"), QStringLiteral("ChaveAcesso"),
                       QStringLiteral("NumeroNfse"), QStringLiteral("SerieRps"), QStringLiteral("NumeroRps"),
                       QStringLiteral("DataEmissao")});
    if (r.notas.isEmpty()) return t + linha({QString::number(r.status), r.motivo});
    for (const NotaRespostaNfse& n : r.notas)
        t += linha({QString::number(r.status), r.motivo, n.chaveAcesso, n.numeroNfse, n.serieRps, n.numeroRps,
                    n.dataEmissao});
    return t;
}

// The leaf elements of an XML, first occurrence of each name.
QHash<QString, QString> FolhasNfse(const QByteArray& xml) {
    QHash<QString, QString> f;
    QXmlStreamReader r(xml);
    QString nome, texto;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            nome = r.name().toString();
            texto.clear();
        } else if (r.isCharacters()) {
            texto += r.text();
        } else if (r.isEndElement()) {
            if (!nome.isEmpty() && !f.contains(nome)) f.insert(nome, texto.trimmed());
            nome.clear();
        }
    }
    return f;
}

QString DesescapaXmlNfse(const QString& texto) {
    QString t = texto;
    t.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return t;
}

QString FormataXmlNfse(const QString& texto) {
    QXmlStreamReader r(texto);
    QString saida;
    QXmlStreamWriter w(&saida);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isWhitespace()) continue;
        w.writeCurrentToken(r);
    }
    if (r.hasError()) return texto;
    return saida.trimmed();
}

}  // namespace nfse
