// A Simples Nacional shop on a new installation, through the windows of the
// real program: nothing typed by hand in the tax codes, the cities or the
// countries, and no regime code in the fiscal settings.  The product's CSOSN
// is chosen from the list its fiscal page opens, and the first sale's NFC-e
// goes out with CRT 1 and that CSOSN.  Pictures in docs/screenshots when
// ZELVAR_CAPTURAS names a folder.
#include "AmbienteVendaBalcao.h"
#include "support/CapturaTela.h"
#include "support/ConferenciaNotaTeste.h"

#include "common/telas/AjudaSql.h"
#include "core/Proceda.h"
#include "fiscal/telas/NFCe.h"
#include "movement/telas/EstMov.h"
#include "platform/report/PreImprime.h"
#include "products/EstDb.h"
#include "products/telas/EstCad.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>

namespace {

class LojaSimplesNacional : public AmbienteVendaBalcao {
protected:
    bool lojaComoInstalada() const override { return true; }
    static void tecla(QWidget* w, int k, const QString& texto = QString()) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, texto);
        QApplication::sendEvent(w, &e);
    }
};

}  // namespace

TEST_F(LojaSimplesNacional, ChoosesTheProductsCsosnFromItsListAndTheFirstNfceGoesOutWithCrt1) {
    sql(QStringLiteral("update empresa set empresasimplesnacional='T'"));
    // Product A has no tax code yet: the one the list gives is the line's.
    sql(QStringLiteral("update estoque set tributaria=null, tributariasimples=null where codigo='%1'").arg(codigoA));
    entra();
    ASSERT_FALSE(HasFatalFailure());
    // What the installation brought.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from cidade where cidadecodigo<>''")), QStringLiteral("5571"));
    EXPECT_EQ(valor(QStringLiteral("select codigo from pais where pais='BRASIL'")), QStringLiteral("01058"));

    // ---- the product register: its fiscal page leads to the CSOSN list -------------------------
    FormProceda->ListaDireitos << QStringLiteral("estalterarestoque") << QStringLiteral("estincluirestoque");
    FormProceda->ListaDireitos.sort(Qt::CaseInsensitive);
    auto* cadastro = new TEstoqueCadastro;
    ASSERT_TRUE(cadastro->Abre());
    cadastro->resize(1366, 768);
    cadastro->show();
    QApplication::processEvents();
    Consulta& produto = cadastro->Arquivos->Estoque;
    ASSERT_TRUE(produto.localiza(QStringLiteral("codigo"), codigoA));
    responde(QStringLiteral("deseja realmente alterar este arquivo ?"), QStringLiteral("SIM"));
    QStringList listados;
    QString escolhido;
    QuandoModal(
        [&](QWidget* janela) {
            auto* lista = qobject_cast<TF3AjudaSql*>(janela);
            QAbstractItemModel* m = lista->DbgF3->model();
            for (int r = 0; r < m->rowCount(); ++r) listados << m->index(r, 0).data().toString();
            if (!PastaCapturas().isEmpty()) {
                // The register's fiscal page with the list over it, as the cashier sees them.
                QImage imagem = cadastro->grab().toImage();
                QPainter pintor(&imagem);
                pintor.drawPixmap(janela->mapToGlobal(QPoint(0, 0)) - cadastro->mapToGlobal(QPoint(0, 0)), janela->grab());
                pintor.end();
                SalvaCaptura(imagem, QStringLiteral("produto-fiscal-lista-csosn"));
            }
            // The cashier types the code, goes down to the row and takes it.
            for (const QChar c : QStringLiteral("0102")) tecla(lista->EditF2, c.unicode(), QString(c));
            QApplication::processEvents();
            tecla(lista->EditF2, Qt::Key_Down);
            escolhido = m->index(lista->DbgF3->currentIndex().row(), 0).data().toString();
            tecla(lista->DbgF3, Qt::Key_Return);
        },
        "TF3AjudaSql");
    for (int i = 0; i < cadastro->Pagina->count(); ++i)
        if (cadastro->Pagina->tabText(i) == u"2 - Fiscal") cadastro->Pagina->setCurrentIndex(i);
    QApplication::processEvents();
    QWidget* csosn = cadastro->findChild<QWidget*>(QStringLiteral("DbCodTrib"));
    ASSERT_NE(csosn, nullptr);
    csosn->setFocus();
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_FALSE(listados.isEmpty()) << "the list opened by itself" << mensagens().toStdString();
    for (const QString& c : listados) EXPECT_EQ(c.size(), 4) << "only CSOSN: " << c.toStdString();
    EXPECT_TRUE(listados.contains(QStringLiteral("0102")));
    EXPECT_EQ(escolhido, QStringLiteral("0102"));
    EXPECT_EQ(produto.campo(u"tributariasimples").comoTexto(), QStringLiteral("0102"));
    tenta([&] { cadastro->BtGravarClick(); });
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',ifnull(tributaria,''),tributariasimples) from estoque where codigo='%1'")
                        .arg(codigoA)),
              QStringLiteral("|0102"))
        << mensagens().toStdString();
    cadastro->close();
    delete cadastro;

    // ---- the first sale and its NFC-e ----------------------------------------------------------------
    TEstoqueSaida* tela = abreMovimento();
    ASSERT_NE(tela, nullptr);
    ASSERT_TRUE(novoCabecalho(tela));
    ASSERT_TRUE(linha(*tela->dados().DetalheAtivo, codigoA, QStringLiteral("2"))) << mensagens().toStdString();
    ASSERT_TRUE(paga(tela)) << mensagens().toStdString();
    const QString numero = tela->dados().Venda.campo(u"Numero").comoTexto();
    EXPECT_EQ(valor(QStringLiteral("select sittrib from vendadet where numero='%1'").arg(numero)), QStringLiteral("0102"));
    bool emitiu = false;
    QuandoModal(
        [&](QWidget* janela) {
            auto* nfce = qobject_cast<TNotaFiscalEletronicaConsumidor*>(janela);
            QuandoModal([](QWidget* previa) { previa->close(); }, "TPreImprime");
            emitiu = true;
            nfce->botao(QStringLiteral("btnCriarEnviar"))->click();
            nfce->close();
        },
        "TNotaFiscalEletronicaConsumidor");
    tela->BtNfcClick();
    ASSERT_TRUE(emitiu);
    ASSERT_EQ(linhas(QStringLiteral("select autorizacao from danfe")), QStringList{QStringLiteral("Autorizado")})
        << mensagens().toStdString();
    const QByteArray xml = valor(QStringLiteral("select xmlx from danfe")).toUtf8();
    EXPECT_EQ(XmllintNfe(xml), QString());
    for (const char* trecho : {"<CRT>1</CRT>", "<ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102>",
                               "<cMun>2927408</cMun>"})
        EXPECT_TRUE(xml.contains(trecho)) << trecho << '\n' << xml.toStdString();
}
