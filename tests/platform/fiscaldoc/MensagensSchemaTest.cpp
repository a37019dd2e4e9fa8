// The validator's messages in Portuguese: each kind of libxml2 schema error,
// raised by a document that breaks one rule of a small schema, is said again
// naming the field, with no English left; and the message an NF-e with a
// CFOP of "0" raises against the published layout.
#include "platform/fiscaldoc/MensagensSchema.h"
#include "platform/fiscaldoc/ValidadorXsd.h"
#include "support/ImprimeQString.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

const char* const Esquema = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:teste" xmlns="urn:teste"
           elementFormDefault="qualified">
  <xs:element name="doc">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="CFOP" minOccurs="0">
          <xs:simpleType><xs:restriction base="xs:string"><xs:pattern value="[1,2,3,5,6,7]{1}[0-9]{3}"/></xs:restriction></xs:simpleType>
        </xs:element>
        <xs:element name="chNFe" minOccurs="0">
          <xs:simpleType><xs:restriction base="xs:string"><xs:length value="44"/></xs:restriction></xs:simpleType>
        </xs:element>
        <xs:element name="xNome" minOccurs="0">
          <xs:simpleType><xs:restriction base="xs:string"><xs:minLength value="2"/><xs:maxLength value="60"/></xs:restriction></xs:simpleType>
        </xs:element>
        <xs:element name="UF" minOccurs="0">
          <xs:simpleType><xs:restriction base="xs:string"><xs:enumeration value="BA"/><xs:enumeration value="SP"/></xs:restriction></xs:simpleType>
        </xs:element>
        <xs:element name="qVol" minOccurs="0">
          <xs:simpleType><xs:restriction base="xs:integer"><xs:minInclusive value="1"/><xs:maxInclusive value="999"/></xs:restriction></xs:simpleType>
        </xs:element>
        <xs:element name="vPag" minOccurs="0">
          <xs:simpleType><xs:restriction base="xs:decimal"><xs:totalDigits value="5"/><xs:fractionDigits value="2"/></xs:restriction></xs:simpleType>
        </xs:element>
        <xs:element name="CEP" type="xs:string"/>
      </xs:sequence>
      <xs:attribute name="versao" type="xs:string" use="required"/>
    </xs:complexType>
  </xs:element>
</xs:schema>
)";

TEST(MensagensSchema, EachKindOfSchemaErrorIsSaidInPortugueseNamingTheField) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString xsd = pasta.filePath(QStringLiteral("teste.xsd"));
    {
        QFile f(xsd);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Esquema);
    }
    struct Caso {
        const char* corpo;             // inside <doc>, after the attributes
        const char* atributos;
        QStringList esperado;          // each in the first message
    };
    const QString cep = QStringLiteral("<CEP>40000000</CEP>");
    const Caso casos[] = {
        {"<CFOP>0</CFOP>", "versao=\"1\"",
         {QStringLiteral("Campo CFOP (CFOP do item)"), QStringLiteral("'0'"), QStringLiteral("formato")}},
        {"<chNFe>123</chNFe>", "versao=\"1\"",
         {QStringLiteral("Campo chNFe (chave da nota)"), QStringLiteral("3 caracteres"), QStringLiteral("exige 44")}},
        {"<xNome>A</xNome>", "versao=\"1\"",
         {QStringLiteral("Campo xNome (nome ou razão social)"), QStringLiteral("menos que o mínimo de 2")}},
        {"<xNome>AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA</xNome>", "versao=\"1\"",
         {QStringLiteral("61 caracteres"), QStringLiteral("máximo de 60")}},
        {"<UF>XX</UF>", "versao=\"1\"",
         {QStringLiteral("Campo UF (estado (UF))"), QStringLiteral("'XX'"), QStringLiteral("não é um dos"), QStringLiteral("BA")}},
        {"<qVol>0</qVol>", "versao=\"1\"", {QStringLiteral("Campo qVol"), QStringLiteral("menor que o mínimo de 1")}},
        {"<qVol>1000</qVol>", "versao=\"1\"", {QStringLiteral("maior que o máximo de 999")}},
        {"<qVol>abc</qVol>", "versao=\"1\"", {QStringLiteral("'abc'"), QStringLiteral("não é aceito pelo leiaute")}},
        {"<vPag>1.234</vPag>", "versao=\"1\"", {QStringLiteral("Campo vPag (valor do pagamento)"), QStringLiteral("casas decimais")}},
        {"<vPag>123456</vPag>", "versao=\"1\"", {QStringLiteral("mais dígitos")}},
        // An element out of its place names what the layout wanted there.
        {"<xNome>AB</xNome><CFOP>5102</CFOP>", "versao=\"1\"",
         {QStringLiteral("Campo CFOP"), QStringLiteral("fora do lugar"), QStringLiteral("CEP (CEP)")}},
        {"<CEP>1</CEP><CFOP>5102</CFOP>", "versao=\"1\"",
         {QStringLiteral("Campo CFOP"), QStringLiteral("não é aceito neste ponto")}},
        // The required one missing: the parent is incomplete and names it.
        {"<CFOP>5102</CFOP>", "versao=\"1\"",
         {QStringLiteral("Campo doc"), QStringLiteral("falta preencher: CEP")}},
        {"", "", {QStringLiteral("Campo doc"), QStringLiteral("atributo obrigatório versao")}},
        {"", "versao=\"1\" extra=\"x\"", {QStringLiteral("atributo extra"), QStringLiteral("não aceita")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.corpo);
        QString corpo = QString::fromUtf8(c.corpo);
        if (!corpo.contains(u"<CEP>") && !corpo.startsWith(u"<CFOP>5102")) corpo += cep;
        const QByteArray xml = (QStringLiteral("<doc xmlns=\"urn:teste\" ") + QString::fromLatin1(c.atributos) +
                                QStringLiteral(">") + corpo + QStringLiteral("</doc>"))
                                   .toUtf8();
        const ResultadoValidacao v = ValidaXml(xml, xsd);
        ASSERT_FALSE(v.valido);
        ASSERT_FALSE(v.erros.isEmpty());
        const QStringList pt = TraduzErrosSchema(v.erros);
        ASSERT_FALSE(pt.isEmpty());
        for (const QString& e : c.esperado) EXPECT_TRUE(pt.first().contains(e)) << pt.first().toStdString();
        // Nothing of the validator's English is left, and the line is told.
        for (const QString& t : pt)
            for (const char* ingles : {"Element", "facet", "expected", "The value", "not accepted", "attribute '"})
                EXPECT_FALSE(t.contains(QLatin1String(ingles))) << t.toStdString();
        EXPECT_TRUE(pt.first().contains(QStringLiteral("[linha 1 do XML]"))) << pt.first().toStdString();
        // Each message one at a time says the same.
        EXPECT_EQ(TraduzErroSchema(v.erros.first()), pt.first());
    }
}

// The published layout's anonymous types make libxml2 report a broken CFOP
// twice (the pattern, then the value as not of its type): the person reads it
// once.  A text that is not the validator's comes back as it was.
TEST(MensagensSchema, TheLayoutsCfopOfZeroIsOneMessageAndOwnTextsPassUnchanged) {
    const QStringList ingles = {
        QStringLiteral("linha 1: Element '{http://www.portalfiscal.inf.br/nfe}CFOP': [facet 'pattern'] The value '0' is not "
                       "accepted by the pattern '[1,2,3,5,6,7]{1}[0-9]{3}'."),
        QStringLiteral("linha 1: Element '{http://www.portalfiscal.inf.br/nfe}CFOP': '0' is not a valid value of the local "
                       "atomic type."),
        QStringLiteral("XML mal formado"),
    };
    const QStringList pt = TraduzErrosSchema(ingles);
    ASSERT_EQ(pt.size(), 2) << pt.join(u'\n').toStdString();
    EXPECT_EQ(pt[0], QStringLiteral("Campo CFOP (CFOP do item): o valor '0' não está no formato que o leiaute aceita "
                                    "([1,2,3,5,6,7]{1}[0-9]{3}) [linha 1 do XML]."));
    EXPECT_EQ(pt[1], QStringLiteral("XML mal formado"));
}

// A kind of message the translation does not know still names its field in
// Portuguese.
TEST(MensagensSchema, AnUnknownKindStillNamesItsField) {
    EXPECT_EQ(TraduzErroSchema(QStringLiteral(
                  "linha 3: Element '{http://www.portalfiscal.inf.br/cte}cMunFim': The element is not nillable.")),
              QStringLiteral("Campo cMunFim (código IBGE da cidade de fim): o leiaute não aceita o que está preenchido "
                             "[linha 3 do XML]."));
}

// A schema package that does not compile is told as the package's fault, a
// missing file once and by its path, never as a field of the document.
TEST(MensagensSchema, ASchemaThatDoesNotCompileIsToldAsThePackagesFault) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const auto escreve = [&](const QString& nome, const QByteArray& texto) {
        QFile f(pasta.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    };
    const QByteArray abre = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:teste" xmlns="urn:teste"
           elementFormDefault="qualified">
)";
    escreve(QStringLiteral("inclui.xsd"),
            abre + R"(<xs:include schemaLocation="tipos.xsd"/><xs:element name="doc" type="TDoc"/></xs:schema>)");
    escreve(QStringLiteral("quebrado.xsd"), abre + R"(<xs:element name="doc" type="TNaoExiste"/></xs:schema>)");
    const struct {
        QString xsd;
        QString esperado;
    } casos[] = {
        {pasta.filePath(QStringLiteral("inclui.xsd")),
         QStringLiteral("O pacote de schemas está incompleto: o arquivo %1 falta ou não pôde ser lido.")
             .arg(pasta.filePath(QStringLiteral("tipos.xsd")))},
        {pasta.filePath(QStringLiteral("quebrado.xsd")),
         QStringLiteral("O pacote de schemas está danificado: o schema %1 não pôde ser lido.")
             .arg(pasta.filePath(QStringLiteral("quebrado.xsd")))},
        {pasta.filePath(QStringLiteral("ausente.xsd")),
         QStringLiteral("O pacote de schemas está incompleto: o arquivo %1 falta ou não pôde ser lido.")
             .arg(pasta.filePath(QStringLiteral("ausente.xsd")))},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.xsd.toStdString());
        const ResultadoValidacao v = ValidaXml("<doc xmlns=\"urn:teste\"/>", c.xsd);
        ASSERT_FALSE(v.valido);
        EXPECT_EQ(TraduzErrosSchema(v.erros), QStringList{c.esperado}) << v.erros.join(u'\n').toStdString();
    }
}

}  // namespace
