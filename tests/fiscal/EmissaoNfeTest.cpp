#include "fiscal/AmbienteNfe.h"
#include "platform/fiscaldoc/ValidadorXsd.h"

#include <QFileInfo>

using namespace fiscal;

namespace nfe_teste {

class EmissaoNfe : public AmbienteNfe {};

// A sale issued as model 55: numbered with the header and receivables,
// recorded pending and then authorised, backed up, the movement marked;
// what the authority received is valid against the 4.00 schemas and signed.
TEST_F(EmissaoNfe, VendaAutorizadaGravaRegistroBackupEMovimento) {
    sql(QStringLiteral("insert into recpag (empresa,documento,cliente,tipolancamento,valorprevisto) values "
                       "('LOJA','VN-00000001/26-F01','CONSUMIDOR','NORMAL',100)"));
    ASSERT_TRUE(EmitirNfe(tela_)) << respostas_.pedidos.value(0).texto.toStdString();
    EXPECT_EQ(tela_.numeroNF, QStringLiteral("000001"));
    EXPECT_EQ(cabecalho(QStringLiteral("nf")), QStringLiteral("000001"));
    EXPECT_EQ(cabecalho(QStringLiteral("modelo")), QStringLiteral("55"));
    EXPECT_EQ(cabecalho(QStringLiteral("tipoemissaonota")), QStringLiteral("P"));
    EXPECT_EQ(cabecalho(QStringLiteral("tiponota")), QStringLiteral("E"));
    EXPECT_FALSE(cabecalho(QStringLiteral("emissao")).isEmpty());
    EXPECT_EQ(valor(QStringLiteral("select nf from recpag where documento='VN-00000001/26-F01'")), QStringLiteral("000001"));
    EXPECT_EQ(danfeNfe(QStringLiteral("autorizacao")), QStringLiteral("Autorizado"));
    EXPECT_EQ(danfeNfe(QStringLiteral("notafiscal")), QStringLiteral("00000001"));
    const QString chave = danfeNfe(QStringLiteral("danfe")).left(44);
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(chave.mid(20, 2), QStringLiteral("55"));
    const QString xml = danfeNfe(QStringLiteral("xmlx"));
    EXPECT_TRUE(xml.contains(QStringLiteral("<nfeProc"))) << "the processed note is stored";
    EXPECT_TRUE(xml.contains(QStringLiteral("<idDest>2</idDest>"))) << "BA to SP";
    EXPECT_TRUE(xml.contains(QStringLiteral("<vICMS>18.00</vICMS>")));
    EXPECT_TRUE(QFileInfo::exists(pasta_->caminho(QStringLiteral("nfe/Backup/") + chave + QStringLiteral("-nfe.xml"))));
    EXPECT_EQ(valor(QStringLiteral("select ValorIcms from vendadet")).toDouble(), 18.0);
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 1);
    confereRequisicoes();
    // the note inside the stored nfeProc validates on its own too
    const QByteArray guardado = xml.toUtf8();
    const qsizetype ini = guardado.indexOf("<NFe"), fim = guardado.indexOf("</NFe>") + 6;
    const ResultadoValidacao v =
        ValidaXml(guardado.mid(ini, fim - ini), QStringLiteral(ZELVAR_SCHEMAS_DIR "/nfe-4.00/nfe_v4.00.xsd"));
    EXPECT_TRUE(v.valido) << v.erros.join(u'\n').toStdString();

    // Pressing create-and-send again only prints it again.
    impressoes_.clear();
    ASSERT_TRUE(EmitirNfe(tela_));
    EXPECT_EQ(impressoes_.size(), 1);
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 1);
}

}  // namespace nfe_teste
