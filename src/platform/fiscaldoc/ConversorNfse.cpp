#include "platform/fiscaldoc/ConversorNfse.h"

#include "platform/fiscaldoc/AssinaturaXml.h"
#include "platform/fiscaldoc/LibXml.h"
#include "platform/sys/ArquivoIni.h"

#include <xmlsec/crypto.h>
#include <xmlsec/keysmngr.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmltree.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <atomic>
#include <stdexcept>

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

// ---- layout -------------------------------------------------------------------------------------

namespace {

using T = TipoCampo;

CampoLayout C(const char* chave, T tipo, int tamanho = 0, bool obrigatorio = false) {
    return {QString::fromLatin1(chave), QString::fromLatin1(chave), tipo, tamanho, obrigatorio};
}

LayoutNfse MontaLayoutZelvar() {
    LayoutNfse l;
    l.nome = QStringLiteral("ZELVAR");
    l.ns = QStringLiteral("urn:zelvar:nfse:v1");
    l.versao = QStringLiteral("1.00");
    l.lote = {
        C("IdLote", T::Id),
        C("NumeroLote", T::Inteiro, 15, true),
        C("CpfCnpjRemetente", T::Texto, 14, true),
        C("InscricaoMunicipalRemetente", T::Texto, 15),
        C("RazaoSocialRemetente", T::Texto, 115),
        C("QuantidadeRps", T::Inteiro, 4, true),
        C("CodigoCidadeRemetente", T::Texto, 7),
        C("Transacao", T::Booleano),
        C("DataInicio", T::Data),
        C("DataFim", T::Data),
        C("Versao", T::Texto, 10),
        C("MetodoEnvio", T::Texto, 10),
        C("ValorTotalServicos", T::Valor, 0, true),
        C("ValorTotalDeducoes", T::Valor),
        C("ValorTotalBaseCalculo", T::Valor),
    };
    l.rps = {
        C("IdRps", T::Id),
        C("NumeroRps", T::Inteiro, 15, true),
        C("SerieRps", T::Texto, 5, true),
        C("TipoRps", T::Inteiro, 1, true),
        C("DataEmissao", T::DataHora, 0, true),
        C("OptanteSimplesNacional", T::Inteiro, 1),
        C("IncentivadorCultural", T::Inteiro, 1),
        C("SituacaoNota", T::Inteiro, 1),
        C("TipoTributacao", T::Inteiro, 1),
        C("NaturezaTributacao", T::Inteiro, 1),
        C("RegimeEspecialTributacao", T::Inteiro, 1),
        C("CodigoTributacaoMunicipio", T::Texto, 20),
        C("ValorServicos", T::Valor, 0, true),
        C("ValorDeducoes", T::Valor),
        C("ValorPis", T::Valor),
        C("ValorCofins", T::Valor),
        C("ValorInss", T::Valor),
        C("ValorIr", T::Valor),
        C("ValorCsll", T::Valor),
        C("IssRetido", T::Inteiro, 1),
        C("ValorIss", T::Valor),
        C("ValorIssRetido", T::Valor),
        C("BaseCalculo", T::Valor),
        C("ValorLiquidoNfse", T::Valor),
        C("DescontoIncondicionado", T::Valor),
        C("DescontoCondicionado", T::Valor),
        C("AliquotaISS", T::Valor),
        C("AliquotaPIS", T::Valor),
        C("AliquotaCOFINS", T::Valor),
        C("AliquotaINSS", T::Valor),
        C("AliquotaIR", T::Valor),
        C("AliquotaCSLL", T::Valor),
        C("CodigoItemListaServico", T::Texto, 5),
        C("CodigoCnae", T::Texto, 7),
        C("DiscriminacaoServico", T::Texto, 2000),
        C("CodigoCidadePrestacao", T::Texto, 7),
        C("DescricaoCidadePrestacao", T::Texto, 60),
        C("CpfCnpjPrestador", T::Texto, 14),
        C("InscricaoMunicipalPrestador", T::Texto, 15),
        C("RazaoSocialPrestador", T::Texto, 115),
        C("DDDPrestador", T::Texto, 3),
        C("TelefonePrestador", T::Texto, 11),
        C("CpfCnpjTomador", T::Texto, 18),
        C("RazaoSocialTomador", T::Texto, 115),
        C("InscricaoMunicipalTomador", T::Texto, 15),
        C("InscricaoEstadualTomador", T::Texto, 20),
        C("TipoLogradouroTomador", T::Texto, 10),
        C("EnderecoTomador", T::Texto, 125),
        C("NumeroTomador", T::Texto, 10),
        C("ComplementoTomador", T::Texto, 60),
        C("TipoBairroTomador", T::Texto, 10),
        C("BairroTomador", T::Texto, 60),
        C("CodigoCidadeTomador", T::Texto, 7),
        C("DescricaoCidadeTomador", T::Texto, 60),
        C("UfTomador", T::Texto, 2),
        C("CepTomador", T::Texto, 8),
        C("DDDTomador", T::Texto, 3),
        C("TelefoneTomador", T::Texto, 11),
        C("EmailTomador", T::Texto, 80),
        C("RazaoSocialIntermediario", T::Texto, 115),
        C("CpfCnpjIntermediario", T::Texto, 14),
        C("InscricaoMunicipalIntermediario", T::Texto, 15),
        C("NumeroNfseSubstituida", T::Texto, 15),
        C("DataEmissaoNfseSubstituida", T::Data),
        C("SeriePrestacao", T::Texto, 5),
        C("MotCancelamento", T::Texto, 255),
        C("Operacao", T::Texto, 1),
        C("CodigoObra", T::Texto, 15),
        C("Art", T::Texto, 15),
        C("DeducaoPor", T::Texto, 20),
        C("TipoDeducao", T::Texto, 20),
        C("CPFCNPJReferencia", T::Texto, 14),
        C("NumeroNfReferencia", T::Texto, 15),
        C("ValorTotalReferencia", T::Valor),
        C("PercentualDeduzir", T::Valor),
        C("QuantidadeServicos", T::Texto, 15),
        C("ValorUnitarioServico", T::Valor),
        C("Tributavel", T::Texto, 1),
        C("IdentificadorSistemaLegado", T::Texto, 20),
        C("TipoCodificacao", T::Texto, 5),
        C("Assinatura", T::Texto, 255),
        C("NumEmissorRps", T::Texto, 10),
        C("TipoDocumentoTomador", T::Texto, 5),
        C("DescricaoDocumentoTomador", T::Texto, 60),
        C("CidadeEstrangeiraTomador", T::Texto, 60),
        C("PaisTomador", T::Texto, 4),
        C("CodigoSubItemListaServico", T::Texto, 10),
        C("JustificativaDeducao", T::Texto, 255),
        C("ValorIssServico", T::Valor),
        C("ExigibilidadeISS", T::Inteiro, 1),
        C("MunicipioIncidencia", T::Texto, 7),
        C("IncentivoFiscal", T::Inteiro, 1),
        C("Competencia", T::Data),
        C("CodigoPais", T::Texto, 4),
        C("ResponsavelRetencao", T::Inteiro, 1),
    };
    return l;
}

const QString NsDsig = QStringLiteral("http://www.w3.org/2000/09/xmldsig#");

// The fields of a note in the answers, element and CSV column.
struct CampoNota {
    const char* elemento;
    QString NotaRespostaNfse::*membro;
};
const CampoNota CamposNota[] = {
    {"Cnpj", &NotaRespostaNfse::cnpj},
    {"InscricaoMunicipal", &NotaRespostaNfse::inscricaoMunicipal},
    {"SerieRps", &NotaRespostaNfse::serieRps},
    {"NumeroRps", &NotaRespostaNfse::numeroRps},
    {"NumeroNfse", &NotaRespostaNfse::numeroNfse},
    {"DataEmissao", &NotaRespostaNfse::dataEmissao},
    {"CodigoVerificacao", &NotaRespostaNfse::codigoVerificacao},
    {"Situacao", &NotaRespostaNfse::situacao},
    {"DataCancelamento", &NotaRespostaNfse::dataCancelamento},
    {"ChaveCancelamento", &NotaRespostaNfse::chaveCancelamento},
    {"Tipo", &NotaRespostaNfse::tipo},
    {"Motivo", &NotaRespostaNfse::motivo},
    {"Xml", &NotaRespostaNfse::xml},
};

QString RaizResposta(TipoRespostaNfse tipo) {
    switch (tipo) {
    case TipoRespostaNfse::Envio: return QStringLiteral("RespostaEnviarLoteRps");
    case TipoRespostaNfse::Sincrono: return QStringLiteral("RespostaEnviarLoteRpsSincrono");
    case TipoRespostaNfse::Consulta: return QStringLiteral("RespostaConsultarLoteRps");
    }
    return {};
}

}  // namespace

const QVector<LayoutNfse>& LayoutsNfse() {
    static const QVector<LayoutNfse> layouts{MontaLayoutZelvar()};
    return layouts;
}

const LayoutNfse& LayoutPadraoNfse() { return LayoutsNfse().first(); }

const LayoutNfse* LayoutNfsePorNome(const QString& nome) {
    for (const LayoutNfse& l : LayoutsNfse())
        if (l.nome.compare(nome.trimmed(), Qt::CaseInsensitive) == 0) return &l;
    return nullptr;
}

const LayoutNfse* LayoutDaCidade(const QString& arquivoLocais, const QString& cidade) {
    if (!QFileInfo::exists(arquivoLocais)) return nullptr;
    const ArquivoIni ini(arquivoLocais);
    if (!ini.existe(QStringLiteral("LOCAIS"), cidade)) return nullptr;
    const QString nome = ini.le(QStringLiteral("LOCAIS"), cidade).trimmed();
    return nome.isEmpty() ? &LayoutPadraoNfse() : LayoutNfsePorNome(nome);
}

QString ArquivoEsquemaNfse(const LayoutNfse& layout) {
    return QStringLiteral("nfse-%1-v%2.xsd").arg(layout.nome.toLower(), layout.versao.section(u'.', 0, 0));
}

QString EsquemaXsdNfse(const LayoutNfse& layout) {
    QString x;
    auto linha = [&](int nivel, const QString& t) { x += QString(nivel * 2, u' ') + t + u'\n'; };
    auto tipoSimples = [](const CampoLayout& c) {
        switch (c.tipo) {
        case T::Inteiro: return QStringLiteral("xs:integer");
        case T::Valor: return QStringLiteral("tsValor");
        case T::Data: return QStringLiteral("xs:date");
        case T::DataHora: return QStringLiteral("xs:dateTime");
        case T::Booleano: return QStringLiteral("xs:boolean");
        default: return QStringLiteral("xs:string");
        }
    };
    auto elementos = [&](int nivel, const QVector<CampoLayout>& campos) {
        for (const CampoLayout& c : campos) {
            if (c.tipo == T::Id) continue;
            const QString ocorre = c.obrigatorio ? QString() : QStringLiteral(" minOccurs=\"0\"");
            // A sized text caps its characters, a sized integer its digits.
            if ((c.tipo == T::Texto || c.tipo == T::Inteiro) && c.tamanho > 0) {
                const bool texto = c.tipo == T::Texto;
                linha(nivel, QStringLiteral("<xs:element name=\"%1\"%2>").arg(c.elemento, ocorre));
                linha(nivel + 1, QStringLiteral("<xs:simpleType>"));
                linha(nivel + 2, QStringLiteral("<xs:restriction base=\"%1\">")
                                     .arg(texto ? QStringLiteral("xs:string") : QStringLiteral("xs:integer")));
                linha(nivel + 3, QStringLiteral("<xs:%1 value=\"%2\"/>")
                                     .arg(texto ? QStringLiteral("maxLength") : QStringLiteral("totalDigits"))
                                     .arg(c.tamanho));
                linha(nivel + 2, QStringLiteral("</xs:restriction>"));
                linha(nivel + 1, QStringLiteral("</xs:simpleType>"));
                linha(nivel, QStringLiteral("</xs:element>"));
            } else {
                linha(nivel, QStringLiteral("<xs:element name=\"%1\" type=\"%2\"%3/>").arg(c.elemento, tipoSimples(c), ocorre));
            }
        }
    };
    auto assinatura = [&](int nivel) {
        linha(nivel, QStringLiteral("<xs:any namespace=\"%1\" processContents=\"skip\" minOccurs=\"0\"/>").arg(NsDsig));
    };

    linha(0, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    linha(0, QStringLiteral("<!-- Layout %1 %2 das NFS-e: escrito da tabela de campos do conversor. -->")
                 .arg(layout.nome, layout.versao));
    linha(0, QStringLiteral("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns=\"%1\" "
                            "targetNamespace=\"%1\" elementFormDefault=\"qualified\">")
                 .arg(layout.ns));
    linha(1, QStringLiteral("<xs:element name=\"EnviarLoteRpsEnvio\" type=\"tcEnvioLote\"/>"));
    linha(1, QStringLiteral("<xs:element name=\"EnviarLoteRpsSincronoEnvio\" type=\"tcEnvioLote\"/>"));
    linha(1, QStringLiteral("<xs:element name=\"ConsultarLoteRpsEnvio\" type=\"tcConsultaLote\"/>"));
    linha(1, QStringLiteral("<xs:element name=\"%1\" type=\"tcRespostaEnvio\"/>").arg(RaizResposta(TipoRespostaNfse::Envio)));
    linha(1, QStringLiteral("<xs:element name=\"%1\" type=\"tcRespostaNotas\"/>").arg(RaizResposta(TipoRespostaNfse::Sincrono)));
    linha(1, QStringLiteral("<xs:element name=\"%1\" type=\"tcRespostaNotas\"/>").arg(RaizResposta(TipoRespostaNfse::Consulta)));

    linha(1, QStringLiteral("<xs:simpleType name=\"tsValor\">"));
    linha(2, QStringLiteral("<xs:restriction base=\"xs:decimal\">"));
    linha(3, QStringLiteral("<xs:totalDigits value=\"15\"/>"));
    linha(3, QStringLiteral("<xs:fractionDigits value=\"2\"/>"));
    linha(2, QStringLiteral("</xs:restriction>"));
    linha(1, QStringLiteral("</xs:simpleType>"));

    // A named type: its sequence, then the Id the signature points at.
    auto tipoComplexo = [&](const char* nome, bool comId, const auto& corpo) {
        linha(1, QStringLiteral("<xs:complexType name=\"%1\">").arg(QLatin1String(nome)));
        linha(2, QStringLiteral("<xs:sequence>"));
        corpo(3);
        linha(2, QStringLiteral("</xs:sequence>"));
        if (comId) linha(2, QStringLiteral("<xs:attribute name=\"Id\" type=\"xs:ID\" use=\"required\"/>"));
        linha(1, QStringLiteral("</xs:complexType>"));
    };
    // An element whose type is written in place.
    auto elementoComposto = [&](int nivel, const QString& abertura, const auto& corpo) {
        linha(nivel, abertura);
        linha(nivel + 1, QStringLiteral("<xs:complexType>"));
        linha(nivel + 2, QStringLiteral("<xs:sequence>"));
        corpo(nivel + 3);
        linha(nivel + 2, QStringLiteral("</xs:sequence>"));
        linha(nivel + 1, QStringLiteral("</xs:complexType>"));
        linha(nivel, QStringLiteral("</xs:element>"));
    };

    tipoComplexo("tcEnvioLote", false, [&](int n) {
        linha(n, QStringLiteral("<xs:element name=\"LoteRps\" type=\"tcLoteRps\"/>"));
        assinatura(n);
    });
    tipoComplexo("tcLoteRps", true, [&](int n) {
        elementos(n, layout.lote);
        elementoComposto(n, QStringLiteral("<xs:element name=\"ListaRps\">"), [&](int m) {
            linha(m, QStringLiteral("<xs:element name=\"Rps\" type=\"tcRps\" maxOccurs=\"unbounded\"/>"));
        });
    });
    tipoComplexo("tcRps", false, [&](int n) {
        linha(n, QStringLiteral("<xs:element name=\"InfRps\" type=\"tcInfRps\"/>"));
        assinatura(n);
    });
    tipoComplexo("tcInfRps", true, [&](int n) { elementos(n, layout.rps); });
    tipoComplexo("tcConsultaLote", false, [&](int n) {
        elementoComposto(n, QStringLiteral("<xs:element name=\"Prestador\">"), [&](int m) {
            elementos(m, {C("Cnpj", T::Texto, 14, true), C("InscricaoMunicipal", T::Texto, 15)});
        });
        elementos(n, {C("Protocolo", T::Texto, 50, true)});
    });
    tipoComplexo("tcRespostaEnvio", false, [&](int n) {
        elementos(n, {C("Status", T::Inteiro, 0, true), C("Motivo", T::Texto), C("Protocolo", T::Texto, 50)});
    });
    tipoComplexo("tcRespostaNotas", false, [&](int n) {
        elementos(n, {C("Status", T::Inteiro, 0, true), C("Motivo", T::Texto)});
        elementoComposto(n, QStringLiteral("<xs:element name=\"ListaNfse\" minOccurs=\"0\">"), [&](int m) {
            elementoComposto(m, QStringLiteral("<xs:element name=\"Nfse\" maxOccurs=\"unbounded\">"), [&](int k) {
                QVector<CampoLayout> nota;
                for (const CampoNota& c : CamposNota) nota << C(c.elemento, T::Texto);
                elementos(k, nota);
            });
        });
    });
    linha(0, QStringLiteral("</xs:schema>"));
    return x;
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

namespace {

// The value as the XML carries it; empty with *erro on a value of the wrong
// kind or length.
QString ValorXml(const CampoLayout& c, const QString& bruto, QString* erro) {
    const QString v = bruto.trimmed();
    auto recusa = [&](const QString& m) {
        *erro = QStringLiteral("%1: %2 (\"%3\").").arg(c.chave, m, bruto);
        return QString();
    };
    switch (c.tipo) {
    case T::Inteiro: {
        static const QRegularExpression re(QStringLiteral("^-?\\d+$"));
        if (!re.match(v).hasMatch()) return recusa(QStringLiteral("não é um número inteiro"));
        if (c.tamanho > 0 && QString(v).remove(u'-').size() > c.tamanho)
            return recusa(QStringLiteral("mais de %1 dígitos").arg(c.tamanho));
        return v;
    }
    case T::Valor: {
        // "150,00" (decimal comma) or "0.00" (the fixed zeros): a comma
        // makes the points thousands separators.
        QString n = v;
        if (n.contains(u',')) n = n.remove(u'.').replace(u',', u'.');
        static const QRegularExpression re(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
        if (!re.match(n).hasMatch()) return recusa(QStringLiteral("não é um valor"));
        QString inteira = n.section(u'.', 0, 0), decimais = n.section(u'.', 1);
        while (decimais.size() > 2 && decimais.endsWith(u'0')) decimais.chop(1);
        if (decimais.size() > 2) return recusa(QStringLiteral("mais de duas casas decimais"));
        return inteira + u'.' + decimais.leftJustified(2, u'0');
    }
    case T::Data:
        if (!QDate::fromString(v, QStringLiteral("yyyy-MM-dd")).isValid()) return recusa(QStringLiteral("data inválida"));
        return v;
    case T::DataHora: {
        const QString x = QString(v).replace(u' ', u'T');
        if (!QDateTime::fromString(x, QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).isValid())
            return recusa(QStringLiteral("data e hora inválidas"));
        return x;
    }
    case T::Booleano:
        if (v.compare(u"true", Qt::CaseInsensitive) == 0 || v == u"1") return QStringLiteral("true");
        if (v.compare(u"false", Qt::CaseInsensitive) == 0 || v == u"0") return QStringLiteral("false");
        return recusa(QStringLiteral("não é verdadeiro nem falso"));
    case T::Id: {
        static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.-]*$"));
        if (!re.match(v).hasMatch()) return recusa(QStringLiteral("identificador inválido"));
        return v;
    }
    case T::Texto:
        if (c.tamanho > 0 && bruto.size() > c.tamanho)
            return recusa(QStringLiteral("mais de %1 caracteres").arg(c.tamanho));
        return bruto;
    }
    return bruto;
}

// Writes the group's fields in the layout's order; false with the errors.
bool EscreveCampos(QXmlStreamWriter& w, const QVector<CampoLayout>& campos, const GrupoTx2& g, QStringList& erros) {
    bool ok = true;
    for (const CampoLayout& c : campos) {
        if (c.tipo == T::Id) continue;
        const QString bruto = g.valor(c.chave);
        if (bruto.trimmed().isEmpty()) {
            if (c.obrigatorio) {
                erros << QStringLiteral("%1: campo obrigatório sem valor.").arg(c.chave);
                ok = false;
            }
            continue;
        }
        QString erro;
        const QString v = ValorXml(c, bruto, &erro);
        if (!erro.isEmpty()) {
            erros << erro;
            ok = false;
            continue;
        }
        w.writeTextElement(c.elemento, v);
    }
    return ok;
}

QString IdDoGrupo(const QVector<CampoLayout>& campos, const GrupoTx2& g, const QString& gerado, QStringList& erros) {
    for (const CampoLayout& c : campos) {
        if (c.tipo != T::Id) continue;
        const QString v = g.valor(c.chave).trimmed();
        if (v.isEmpty()) return gerado;
        QString erro;
        ValorXml(c, v, &erro);
        if (!erro.isEmpty()) erros << erro;
        return v;
    }
    return gerado;
}

QString SoDigitosOuLetras(const QString& t) {
    QString r;
    for (const QChar c : t)
        if (c.isLetterOrNumber() && c.unicode() < 128) r += c;
    return r;
}

}  // namespace

ResultadoNfseXml ConverteTx2(const QString& textoTx2, const QString& extras, const LayoutNfse& layout) {
    ResultadoNfseXml r;
    const DocumentoTx2 d = LeTx2(textoTx2);
    if (!d.ok) {
        r.erro = d.erro;
        return r;
    }
    if (d.lotes.size() != 1) {
        r.erro = QStringLiteral("O TX2 deve ter um lote (tem %1).").arg(d.lotes.size());
        return r;
    }
    bool sincrono = false;
    for (const QString& par : extras.split(QRegularExpression(QStringLiteral("[;\\r\\n]")), Qt::SkipEmptyParts)) {
        if (par.section(u'=', 0, 0).trimmed().compare(u"EnvioSincrono", Qt::CaseInsensitive) == 0)
            sincrono = par.section(u'=', 1).trimmed().compare(u"true", Qt::CaseInsensitive) == 0;
    }
    const LoteTx2& lote = d.lotes.first();
    QStringList erros;
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartDocument();
    w.writeStartElement(sincrono ? QStringLiteral("EnviarLoteRpsSincronoEnvio") : QStringLiteral("EnviarLoteRpsEnvio"));
    w.writeDefaultNamespace(layout.ns);
    w.writeStartElement(QStringLiteral("LoteRps"));
    const QString primeiroRps = SoDigitosOuLetras(lote.rps.first().valor(QStringLiteral("NumeroRps")));
    w.writeAttribute(QStringLiteral("Id"), IdDoGrupo(layout.lote, lote.lote, QStringLiteral("Lote") + primeiroRps, erros));
    EscreveCampos(w, layout.lote, lote.lote, erros);
    w.writeStartElement(QStringLiteral("ListaRps"));
    for (const GrupoTx2& rps : lote.rps) {
        w.writeStartElement(QStringLiteral("Rps"));
        w.writeStartElement(QStringLiteral("InfRps"));
        const QString gerado = QStringLiteral("Rps") + SoDigitosOuLetras(rps.valor(QStringLiteral("NumeroRps"))) +
                               QStringLiteral("S") + SoDigitosOuLetras(rps.valor(QStringLiteral("SerieRps")));
        w.writeAttribute(QStringLiteral("Id"), IdDoGrupo(layout.rps, rps, gerado, erros));
        EscreveCampos(w, layout.rps, rps, erros);
        w.writeEndElement();
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    if (!erros.isEmpty()) {
        r.erro = QStringLiteral("O TX2 não pôde ser convertido:\n") + erros.join(u'\n');
        return r;
    }
    r.ok = true;
    r.xml = xml;
    return r;
}

ResultadoNfseXml ConverteArquivoTx2(const QString& arquivoTx2, const QString& extras, const LayoutNfse& layout) {
    QFile f(arquivoTx2);
    if (!f.open(QIODevice::ReadOnly)) {
        ResultadoNfseXml r;
        r.erro = QStringLiteral("Não foi possível ler o arquivo %1.").arg(arquivoTx2);
        return r;
    }
    return ConverteTx2(DecodificaWindows1252(f.readAll()), extras, layout);
}

// ---- signatures ------------------------------------------------------------------------------------

ResultadoNfseXml AssinaLoteNfse(const QByteArray& xml, const CertificadoA1& certificado, bool assinaRps,
                                bool assinaLote) {
    ResultadoNfseXml r;
    if (!certificado.carregado()) {
        r.erro = QStringLiteral("Nenhum certificado carregado para assinar o lote.");
        return r;
    }
    QByteArray atual = xml;
    auto assina = [&](const QString& id) {
        const ResultadoAssinatura a = AssinaXml(atual, certificado, id);
        if (!a.ok) {
            r.erro = a.erro;
            return false;
        }
        atual = a.xml;
        return true;
    };
    if (assinaRps) {
        static const QRegularExpression re(QStringLiteral("<(?:\\w+:)?InfRps\\s+Id=\"([^\"]+)\""));
        auto it = re.globalMatch(QString::fromUtf8(xml));
        while (it.hasNext())
            if (!assina(it.next().captured(1))) return r;
    }
    if (assinaLote) {
        static const QRegularExpression re(QStringLiteral("<(?:\\w+:)?LoteRps\\s+Id=\"([^\"]+)\""));
        const auto m = re.match(QString::fromUtf8(xml));
        if (!m.hasMatch()) {
            r.erro = QStringLiteral("Lote sem Id para assinar.");
            return r;
        }
        if (!assina(m.captured(1))) return r;
    }
    r.ok = true;
    r.xml = atual;
    return r;
}

QByteArray MensagemConsultaLoteNfse(const LayoutNfse& layout, const QString& cnpj, const QString& inscricaoMunicipal,
                                    const QString& protocolo) {
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartElement(QStringLiteral("ConsultarLoteRpsEnvio"));
    w.writeDefaultNamespace(layout.ns);
    w.writeStartElement(QStringLiteral("Prestador"));
    w.writeTextElement(QStringLiteral("Cnpj"), cnpj);
    if (!inscricaoMunicipal.isEmpty()) w.writeTextElement(QStringLiteral("InscricaoMunicipal"), inscricaoMunicipal);
    w.writeEndElement();
    w.writeTextElement(QStringLiteral("Protocolo"), protocolo);
    w.writeEndElement();
    return xml;
}

// ---- answers -----------------------------------------------------------------------------------------

namespace {

// The answer element of the layout inside a text (an envelope, a wrapper);
// empty when there is none.
QByteArray ElementoResposta(const QByteArray& texto) {
    static const QRegularExpression re(QStringLiteral("<((?:[\\w.-]+:)?Resposta\\w*)[\\s>/]"));
    const QString t = QString::fromUtf8(texto);
    const auto m = re.match(t);
    if (!m.hasMatch()) return {};
    const QString nome = m.captured(1);
    const qsizetype fim = t.indexOf(QStringLiteral("</") + nome + u'>', m.capturedStart());
    if (fim < 0) return {};
    return t.mid(m.capturedStart(), fim + nome.size() + 3 - m.capturedStart()).toUtf8();
}

}  // namespace

ResultadoNfse LeRespostaNfse(const QByteArray& resposta, TipoRespostaNfse tipo) {
    ResultadoNfse r;
    QByteArray bruto = ElementoResposta(resposta);
    if (bruto.isEmpty()) bruto = ElementoResposta(DesescapaXmlNfse(QString::fromUtf8(resposta)).toUtf8());
    if (bruto.isEmpty()) {
        r.status = 2;
        r.motivo = QString::fromUtf8(resposta).trimmed();
        return r;
    }
    const QString el = QString::fromUtf8(bruto);
    QXmlStreamReader x(el);
    int nivel = 0;
    NotaRespostaNfse nota;
    bool emNota = false;
    bool leuStatus = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            ++nivel;
            const QStringView nome = x.name();
            if (nome == u"Nfse") {
                emNota = true;
                nota = {};
                continue;
            }
            if (emNota && nome == u"Xml") {
                // The note's XML: escaped text as a rule, but a server that
                // sends it as elements keeps them.
                const qint64 inicio = x.characterOffset();
                QString texto;
                bool elementos = false;
                int profundidade = 1;
                qint64 fim = inicio;
                while (!x.atEnd() && profundidade > 0) {
                    fim = x.characterOffset();
                    x.readNext();
                    if (x.isStartElement()) {
                        ++profundidade;
                        elementos = true;
                    } else if (x.isEndElement()) {
                        --profundidade;
                    } else if (x.isCharacters()) {
                        texto += x.text();
                    }
                }
                nota.xml = elementos ? el.mid(inicio, fim - inicio) : texto;
                --nivel;
                continue;
            }
            if (emNota) {
                for (const CampoNota& c : CamposNota)
                    if (nome == QLatin1String(c.elemento)) {
                        nota.*(c.membro) = x.readElementText(QXmlStreamReader::IncludeChildElements);
                        --nivel;
                        break;
                    }
                continue;
            }
            if (nivel == 2 && nome == u"Status") {
                bool ok = false;
                r.status = x.readElementText().trimmed().toInt(&ok);
                if (!ok) r.status = 2;
                leuStatus = ok;
                --nivel;
            } else if (nivel == 2 && nome == u"Motivo") {
                r.motivo = x.readElementText();
                --nivel;
            } else if (nivel == 2 && nome == u"Protocolo") {
                r.protocolo = x.readElementText().trimmed();
                --nivel;
            }
        } else if (x.isEndElement()) {
            --nivel;
            if (x.name() == u"Nfse" && emNota) {
                r.notas.append(nota);
                emNota = false;
            }
        }
    }
    if (x.hasError() || !leuStatus) {
        r = {};
        r.status = 2;
        r.motivo = x.hasError() ? QStringLiteral("Resposta ilegível: ") + x.errorString()
                                : QStringLiteral("Resposta sem Status.");
    }
    if (tipo == TipoRespostaNfse::Envio) r.notas.clear();
    return r;
}

namespace {

QString CampoCsv(const QString& v) {
    if (!v.contains(u';') && !v.contains(u'"') && !v.contains(u'\n') && !v.contains(u'\r')) return v;
    return u'"' + QString(v).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

QString LinhaCsv(const QStringList& campos) {
    QStringList c;
    for (const QString& v : campos) c << CampoCsv(v);
    return c.join(u';') + QStringLiteral("\r\n");
}

}  // namespace

QString CsvRespostaNfse(const QByteArray& resposta, TipoRespostaNfse tipo) {
    const ResultadoNfse r = LeRespostaNfse(resposta, tipo);
    if (tipo == TipoRespostaNfse::Envio)
        return LinhaCsv({QStringLiteral("Status"), QStringLiteral("Motivo"), QStringLiteral("Protocolo")}) +
               LinhaCsv({QString::number(r.status), r.motivo, r.protocolo});
    QStringList cab{QStringLiteral("Status"), QStringLiteral("Motivo")};
    for (const CampoNota& c : CamposNota)
        cab << (QLatin1String(c.elemento) == u"Motivo" ? QStringLiteral("MotivoNota") : QString::fromLatin1(c.elemento));
    QString csv = LinhaCsv(cab);
    if (r.notas.isEmpty()) {
        QStringList l{QString::number(r.status), r.motivo};
        for (size_t i = 0; i < std::size(CamposNota); ++i) l << QString();
        return csv + LinhaCsv(l);
    }
    for (const NotaRespostaNfse& n : r.notas) {
        QStringList l{QString::number(r.status), r.motivo};
        for (const CampoNota& c : CamposNota) l << n.*(c.membro);
        csv += LinhaCsv(l);
    }
    return csv;
}

QByteArray RespostaEnvioNfseXml(const LayoutNfse& layout, int status, const QString& motivo,
                                const QString& protocolo) {
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartElement(RaizResposta(TipoRespostaNfse::Envio));
    w.writeDefaultNamespace(layout.ns);
    w.writeTextElement(QStringLiteral("Status"), QString::number(status));
    if (!motivo.isEmpty()) w.writeTextElement(QStringLiteral("Motivo"), motivo);
    if (!protocolo.isEmpty()) w.writeTextElement(QStringLiteral("Protocolo"), protocolo);
    w.writeEndElement();
    return xml;
}

QByteArray RespostaNotasNfseXml(const LayoutNfse& layout, TipoRespostaNfse tipo, int status, const QString& motivo,
                                const QVector<NotaRespostaNfse>& notas) {
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartElement(RaizResposta(tipo));
    w.writeDefaultNamespace(layout.ns);
    w.writeTextElement(QStringLiteral("Status"), QString::number(status));
    if (!motivo.isEmpty()) w.writeTextElement(QStringLiteral("Motivo"), motivo);
    if (!notas.isEmpty()) {
        w.writeStartElement(QStringLiteral("ListaNfse"));
        for (const NotaRespostaNfse& n : notas) {
            w.writeStartElement(QStringLiteral("Nfse"));
            for (const CampoNota& c : CamposNota)
                if (!(n.*(c.membro)).isEmpty()) w.writeTextElement(QString::fromLatin1(c.elemento), n.*(c.membro));
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    return xml;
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

// ---- signatures, verified ---------------------------------------------------------------------------

namespace {
void RegistraIds(xmlDoc* doc, xmlNode* n) {
    using namespace fiscaldoc_detalhe;
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        if (xmlAttr* a = xmlHasProp(n, X("Id"))) {
            xmlChar* v = xmlNodeListGetString(doc, a->children, 1);
            if (!xmlGetID(doc, v)) xmlAddID(nullptr, doc, v, a);
            xmlFree(v);
        }
        RegistraIds(doc, n->children);
    }
}
}  // namespace

int VerificaAssinaturasNfse(const QByteArray& xml, QString* erro) {
    using namespace fiscaldoc_detalhe;
    IniciaXmlSec();
    Doc doc = LeDoc(xml);
    if (!doc) {
        if (erro) *erro = QStringLiteral("XML mal formado.");
        return -1;
    }
    RegistraIds(doc.get(), xmlDocGetRootElement(doc.get()));
    QVector<xmlNode*> assinaturas;
    std::function<void(xmlNode*)> procura = [&](xmlNode* n) {
        for (; n; n = n->next) {
            if (n->type != XML_ELEMENT_NODE) continue;
            if (xmlSecCheckNodeName(n, xmlSecNodeSignature, xmlSecDSigNs)) assinaturas << n;
            else procura(n->children);
        }
    };
    procura(xmlDocGetRootElement(doc.get()));
    int validas = 0;
    for (xmlNode* sig : assinaturas) {
        xmlSecKeysMngr* gerente = xmlSecKeysMngrCreate();
        xmlSecCryptoAppDefaultKeysMngrInit(gerente);
        xmlSecDSigCtx* ctx = xmlSecDSigCtxCreate(gerente);
        ctx->keyInfoReadCtx.flags |= XMLSEC_KEYINFO_FLAGS_X509DATA_DONT_VERIFY_CERTS;
        ctx->enabledReferenceUris = xmlSecTransformUriTypeSameDocument;
        const bool ok = xmlSecDSigCtxVerify(ctx, sig) >= 0 && ctx->status == xmlSecDSigStatusSucceeded;
        xmlSecDSigCtxDestroy(ctx);
        xmlSecKeysMngrDestroy(gerente);
        if (!ok) {
            if (erro) *erro = QStringLiteral("Assinatura %1 inválida.").arg(validas + 1);
            return -1;
        }
        ++validas;
    }
    return validas;
}

// ---- services --------------------------------------------------------------------------------------

QString EnderecoServidorNfse(const QString& arquivoServidores, const QString& cidade) {
    if (cidade.trimmed().isEmpty() || !QFileInfo::exists(arquivoServidores)) return {};
    return ArquivoIni(arquivoServidores).le(QStringLiteral("SERVIDORES"), cidade).trimmed();
}

ServicoNfse::ServicoNfse(ConfiguracaoServicoNfse configuracao, const LayoutNfse& layout)
    : c_(std::move(configuracao)), layout_(layout) {}

QString ServicoNfse::registra(const QString& nome, const QString& operacao, const QByteArray& conteudo) const {
    if (c_.pastaLog.isEmpty()) return {};
    QDir().mkpath(c_.pastaLog);
    static std::atomic<int> sequencia{0};
    const QString arquivo = QDir(c_.pastaLog).filePath(
        QStringLiteral("%1-%2-%3-%4.xml")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz")))
            .arg(++sequencia, 4, 10, QLatin1Char('0'))
            .arg(operacao, nome));
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    f.write(conteudo);
    f.close();
    if (c_.aoRegistrar) c_.aoRegistrar(nome, operacao, arquivo);
    return arquivo;
}

ServicoNfse::Chamada ServicoNfse::chama(const QString& operacao, const QByteArray& mensagem) const {
    Chamada ch;
    QByteArray corpo = mensagem.trimmed();
    if (corpo.startsWith("<?xml")) corpo = corpo.mid(corpo.indexOf("?>") + 2).trimmed();
    const QByteArray envelope = EnvelopeSoap12("<" + QByteArray(ElementoDadosNfse) + " xmlns=\"" + layout_.ns.toUtf8() +
                                               ":wsdl\">" + corpo + "</" + QByteArray(ElementoDadosNfse) + ">");
    registra(QStringLiteral("envio"), operacao, envelope);
    if (c_.url.trimmed().isEmpty()) {
        ch.erro = QStringLiteral("Sem endereço do servidor de NFS-e para a cidade.");
        ch.arquivoResposta = registra(QStringLiteral("resposta-falha"), operacao, ch.erro.toUtf8());
        return ch;
    }
    const RespostaSoap r = EnviaSoap(c_.url, layout_.ns + u'/' + operacao, envelope, c_.conexao);
    if (!r.ok()) {
        ch.erro = r.erro.isEmpty() ? QStringLiteral("HTTP %1").arg(r.statusHttp) : r.erro;
        ch.arquivoResposta = registra(QStringLiteral("resposta-falha"), operacao, (ch.erro + u'\n').toUtf8() + r.corpo);
        return ch;
    }
    ch.comunicou = true;
    ch.arquivoResposta = registra(QStringLiteral("resposta"), operacao, r.corpo);
    const QByteArray el = ElementoResposta(r.corpo);
    ch.resposta = el.isEmpty() ? r.corpo : el;
    return ch;
}

QString ServicoNfse::Enviar(const QByteArray& xml) const {
    const Chamada ch = chama(QStringLiteral("EnviarLoteRps"), xml);
    if (!ch.comunicou) return QStringLiteral("-1;") + ch.arquivoResposta;
    const ResultadoNfse r = LeRespostaNfse(ch.resposta, TipoRespostaNfse::Envio);
    if ((r.status == 0 || r.status == 1) && !r.protocolo.isEmpty()) return r.protocolo;
    return QStringLiteral("-1;") + ch.arquivoResposta;
}

QString ServicoNfse::EnviarSincrono(const QByteArray& xml) const {
    const Chamada ch = chama(QStringLiteral("EnviarLoteRpsSincrono"), xml);
    if (!ch.comunicou) return QStringLiteral("-1;") + ch.arquivoResposta;
    return QString::fromUtf8(ch.resposta);
}

QString ServicoNfse::ConsultarLote(const QString& protocolo) const {
    const Chamada ch =
        chama(QStringLiteral("ConsultarLoteRps"), MensagemConsultaLoteNfse(layout_, c_.cnpj, c_.inscricaoMunicipal, protocolo));
    if (!ch.comunicou) throw std::runtime_error(ch.erro.toStdString());
    const QString t = QString::fromUtf8(ch.resposta);
    if (t.contains(QStringLiteral("Fault"))) return t;
    return t.trimmed().startsWith(QStringLiteral("&lt;")) ? DesescapaXmlNfse(t) : t;
}

}  // namespace nfse
