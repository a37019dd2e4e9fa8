// A complementary NF-e is a note of its own beside the one it completes:
// a number from the counter, its own key and record, the completed note's
// key as its reference, its totals its item's, and every stored copy of the
// completed note (record, contingency folder, backup folder) as it was.
#include "fiscal/AmbienteNfe.h"
#include "core/Conversoes.h"
#include "fiscal/ContingenciaNfce.h"
#include "support/ConferenciaNotaTeste.h"
#include "support/RegrasAutoridadeTeste.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>

using namespace fiscal;

namespace nfe_teste {

class NotaComplementar : public AmbienteNfe {
protected:
    // Every file the issues left under the NF-e folder (contingency, backup),
    // with its bytes.
    QHash<QString, QByteArray> arquivosNfe() {
        QHash<QString, QByteArray> arquivos;
        QDirIterator it(pasta_->caminho(QStringLiteral("nfe")), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly)) arquivos.insert(f.fileName(), f.readAll());
        }
        return arquivos;
    }
    QStringList registros(const QString& colunas) {
        return banco().consulta(QStringLiteral("select concat_ws('|',%1) from danfe where numero='%2' and tiponfcnfe='NFE' "
                                               "order by recno")
                                    .arg(colunas, tela_.numeroDocumento));
    }
    // The values typed on the "Valores Complementares" page and the choice
    // in the list of the note completed.
    void complementa(const QString& chave, const char* total, const char* base, const char* icms) {
        tela_.nota = NotaNfce::Complementar;
        tela_.chaveComplementada = chave;
        tela_.complTotalNota = QString::fromLatin1(total);
        tela_.complBaseIcms = QString::fromLatin1(base);
        tela_.complValorIcms = QString::fromLatin1(icms);
    }
};

namespace {

QString Elemento(const QString& xml, const QString& caminho) {
    // "total/vNF": the first <vNF> after the first <total>.
    qsizetype i = 0;
    QString tag;
    for (const QString& parte : caminho.split(u'/')) {
        tag = parte;
        i = xml.indexOf(u'<' + parte + u'>', i);
        if (i < 0) return QStringLiteral("(sem ") + caminho + u')';
    }
    const qsizetype inicio = i + tag.size() + 2;
    return xml.mid(inicio, xml.indexOf(u'<', inicio) - inicio);
}

}  // namespace

// The completed note issued and sent (authorised), and issued in FS-DA
// (held in the contingency folder); the complementary note of each, an ICMS
// complement and a price complement, issued the same way.
TEST_F(NotaComplementar, IsANoteOfItsOwnThatReferencesTheCompletedOneAndLeavesItAsItWas) {
    const struct {
        const char* nome;
        int forma;
        const char *total, *base, *icms;  // typed for the complementary note
        const char* status;               // of both notes' records
    } casos[] = {
        {"sent, a price complement", 0, "20,00", "20,00", "3,60", "Autorizado"},
        {"FS-DA, an ICMS complement", 4, "0,00", "100,00", "6,00", "FSDA"},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        if (n++) novaVenda(QStringLiteral("VN-0000007%1/26").arg(n));
        if (c.forma == 4) contingencia(4);
        sql(QStringLiteral("update venda set placa='PEDIDO 77' where numero='%1'").arg(tela_.numeroDocumento));
        ASSERT_TRUE(EmitirNfe(tela_)) << mensagens().toStdString();
        const QStringList antes = registros(QStringLiteral("recno,notafiscal,danfe,autorizacao,md5(xmlx)"));
        ASSERT_EQ(antes.size(), 1);
        const QString chave = danfeNfe(QStringLiteral("danfe")).left(44);
        const qint64 numero = chave.mid(25, 9).toLongLong();
        const QHash<QString, QByteArray> arquivosAntes = arquivosNfe();
        ASSERT_FALSE(arquivosAntes.isEmpty());
        const QString nf = cabecalho(QStringLiteral("nf"));

        complementa(chave, c.total, c.base, c.icms);
        ASSERT_TRUE(EmitirNfe(tela_, AcaoNfce::Complementar)) << mensagens().toStdString();

        // The completed note's record and every file of it are as they were.
        const QStringList depois = registros(QStringLiteral("recno,notafiscal,danfe,autorizacao,md5(xmlx)"));
        ASSERT_EQ(depois.size(), 2) << depois.join(u'\n').toStdString();
        EXPECT_EQ(depois[0], antes[0]);
        const QHash<QString, QByteArray> arquivosDepois = arquivosNfe();
        for (auto it = arquivosAntes.cbegin(); it != arquivosAntes.cend(); ++it)
            EXPECT_EQ(arquivosDepois.value(it.key()), it.value()) << it.key().toStdString();
        // The movement keeps its note: number, order number, the screen's number.
        EXPECT_EQ(cabecalho(QStringLiteral("nf")), nf);
        EXPECT_EQ(cabecalho(QStringLiteral("placa")), QStringLiteral("PEDIDO 77"));
        EXPECT_EQ(TextoParaInteiro(tela_.numeroNF), numero);

        // The complementary note: the next number, its own key and record.
        const QStringList proprio = registros(QStringLiteral("notafiscal,danfe,autorizacao")).value(1).split(u'|');
        ASSERT_EQ(proprio.size(), 3);
        const QString chaveComplementar = proprio[1].left(44);
        EXPECT_NE(chaveComplementar, chave);
        EXPECT_EQ(chaveComplementar.mid(25, 9).toLongLong(), numero + 1);
        EXPECT_EQ(proprio[0].toLongLong(), numero + 1);
        EXPECT_EQ(proprio[2], QLatin1String(c.status));
        const QString xml = valor(QStringLiteral("select xmlx from danfe where danfe like '%1%'").arg(chaveComplementar));
        EXPECT_TRUE(xml.contains(QStringLiteral("<finNFe>2</finNFe>")));
        EXPECT_EQ(xml.count(QStringLiteral("<refNFe>")), 1);
        EXPECT_EQ(Elemento(xml, QStringLiteral("NFref/refNFe")), chave);
        EXPECT_EQ(xml.count(QStringLiteral("<det ")), 1);
        // Its totals are its item's, and its total the authority's sum.
        const QString valor = QString::fromLatin1(c.total).replace(u',', u'.'),
                      base = QString::fromLatin1(c.base).replace(u',', u'.'),
                      icms = QString::fromLatin1(c.icms).replace(u',', u'.');
        EXPECT_EQ(Elemento(xml, QStringLiteral("prod/vProd")), valor);
        EXPECT_EQ(Elemento(xml, QStringLiteral("imposto/vBC")), base);
        EXPECT_EQ(Elemento(xml, QStringLiteral("imposto/vICMS")), icms);
        EXPECT_EQ(Elemento(xml, QStringLiteral("ICMSTot/vBC")), base);
        EXPECT_EQ(Elemento(xml, QStringLiteral("ICMSTot/vICMS")), icms);
        EXPECT_EQ(Elemento(xml, QStringLiteral("ICMSTot/vProd")), valor);
        EXPECT_EQ(Elemento(xml, QStringLiteral("ICMSTot/vNF")), valor);
        EXPECT_EQ(Elemento(xml, QStringLiteral("detPag/tPag")), QStringLiteral("90"));
        EXPECT_EQ(XmllintNfe(xml.toUtf8()), QString());
        const RejeicaoAutoridadeTeste r = ConfereRegrasNota(xml.toUtf8());
        EXPECT_TRUE(r.aceita()) << r.cStat << ' ' << r.motivo.toStdString();
        EXPECT_TRUE(arquivosDepois.contains(pasta_->caminho(
            (c.forma == 4 ? QStringLiteral("nfe/fsda/") : QStringLiteral("nfe/Backup/")) + chaveComplementar + QStringLiteral("-nfe.xml"))));
        tela_.nota = NotaNfce::Normal;
        tela_.formaEmissao = 0;
    }
    confereRequisicoes();
}

// A complementary note held in FS-DA goes out from the list standing on it:
// its own record takes the authorisation, the completed note's stays held.
TEST_F(NotaComplementar, HeldInContingencyIsSentFromItsOwnRecord) {
    contingencia(4);
    ASSERT_TRUE(EmitirNfe(tela_)) << mensagens().toStdString();
    const QString chave = danfeNfe(QStringLiteral("danfe")).left(44);
    complementa(chave, "0,00", "100,00", "6,00");
    ASSERT_TRUE(EmitirNfe(tela_, AcaoNfce::Complementar)) << mensagens().toStdString();
    const QStringList antes = registros(QStringLiteral("recno,danfe,autorizacao,md5(xmlx)"));
    ASSERT_EQ(antes.size(), 2);

    NotaFiscal nota(TelaFiscal::Nfe);
    CarregaTela(nota, tela_);
    nota.formaEmissao = 0;
    nota.AbreListaMovimento();
    ASSERT_TRUE(nota.Danfe.localiza(QStringLiteral("recno"), antes[1].section(u'|', 0, 0)));
    EnvioContingenciaNfce envio(nota);
    ASSERT_TRUE(envio.EnviarNotaContingencia()) << mensagens().toStdString();

    const QStringList depois = registros(QStringLiteral("recno,danfe,autorizacao,md5(xmlx)"));
    ASSERT_EQ(depois.size(), 2);
    EXPECT_EQ(depois[0], antes[0]) << "the completed note stays held as it was";
    EXPECT_EQ(depois[1].section(u'|', 1, 1), antes[1].section(u'|', 1, 1));
    EXPECT_EQ(depois[1].section(u'|', 2, 2), QStringLiteral("Autorizado"));
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 1);
    EXPECT_TRUE(sefaz_->requisicoes().last().xml.contains(("<refNFe>" + chave + "</refNFe>").toUtf8()));
    confereRequisicoes();

    // Printed from the list standing on it, the DANFE is the complementary note's.
    qint64 impresso = 0;
    nota.ganchos.imprimir = [&impresso](const nfe::Documento& d, const NotaComponente&, const QString&) {
        impresso = d.ide.nNF;
        return true;
    };
    nota.AbreListaMovimento();
    ASSERT_TRUE(nota.Danfe.localiza(QStringLiteral("recno"), antes[1].section(u'|', 0, 0)));
    nota.Imprimir();
    EXPECT_EQ(impresso, antes[1].section(u'|', 1, 1).left(44).mid(25, 9).toLongLong());
}

}  // namespace nfe_teste

namespace nfe_teste {

// A complementary note sent without an answer waits on its own record; the
// next attempt asks the authority about that very note and records it: no
// second number, no second complementary note of the same note.
TEST_F(NotaComplementar, SentWithoutAnAnswerIsAskedAboutNeverMadeTwice) {
    ASSERT_TRUE(EmitirNfe(tela_)) << mensagens().toStdString();
    const QString chave = danfeNfe(QStringLiteral("danfe")).left(44);
    const QString completada = registros(QStringLiteral("recno,danfe,autorizacao,md5(xmlx)")).value(0);
    sefaz_->lembraAutorizadas(true);
    RespostaRoteiro derruba;
    derruba.derruba = true;
    sefaz_->roteiro(QStringLiteral("enviNFe"), derruba);
    complementa(chave, "20,00", "20,00", "3,60");
    EXPECT_FALSE(EmitirNfe(tela_, AcaoNfce::Complementar));
    const QStringList pendente = registros(QStringLiteral("recno,danfe,autorizacao"));
    ASSERT_EQ(pendente.size(), 2);
    EXPECT_EQ(pendente[1].section(u'|', 2, 2), QStringLiteral("Pendente Autorização"));

    ASSERT_TRUE(EmitirNfe(tela_, AcaoNfce::Complementar)) << mensagens().toStdString();
    const QStringList depois = registros(QStringLiteral("recno,danfe,autorizacao"));
    ASSERT_EQ(depois.size(), 2);
    EXPECT_EQ(depois[1].section(u'|', 0, 1), pendente[1].section(u'|', 0, 1)) << "the same note, the same key";
    EXPECT_EQ(depois[1].section(u'|', 2, 2), QStringLiteral("Autorizado"));
    EXPECT_EQ(registros(QStringLiteral("recno,danfe,autorizacao,md5(xmlx)")).value(0), completada);
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 2) << "the completed note and the complementary one, once";
    confereRequisicoes();
}

}  // namespace nfe_teste
