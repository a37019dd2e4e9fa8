// The counter sale from the login to the authorised NFC-e and its printed
// receipt, driven through the real program offscreen.
#include "AmbienteVendaBalcao.h"
#include "support/CapturaTela.h"
#include "support/ImprimeQString.h"

#include "core/Globais.h"
#include "core/Proceda.h"
#include "movement/EstMovDb.h"
#include "movement/telas/EstMov.h"
#include "common/telas/ImpressaoRelatorio.h"
#include "fiscal/ConfiguracaoFiscal.h"
#include "fiscal/ContingenciaNfce.h"
#include "fiscal/NotaFiscal.h"
#include "fiscal/telas/NFCe.h"
#include "platform/db/Consulta.h"
#include "platform/report/PreImprime.h"
#include "platform/sys/ListaImpressoras.h"
#include "platform/ui/ImageGen.h"
#include "movement/telas/PagamentoVenda.h"
#include "formularios/RegistroFormularios.h"
#include "platform/ui/GradeDados.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

class VendaBalcao : public AmbienteVendaBalcao {
protected:
    // Signed in, the sales screen open, a new sale for "CLIENTE TESTE" with
    // its header written on entering the item grid.
    TEstoqueSaida* novaVenda() {
        entra();
        if (HasFatalFailure()) return nullptr;
        TEstoqueSaida* tela = abreMovimento();
        if (!tela) return nullptr;
        tela->IncluirClick();
        Consulta& v = tela->dados().Venda;
        tenta([&] { v.campo(u"cliente").defineTexto(QStringLiteral("CLIENTE TESTE")); });
        tenta([&] { v.campo(u"natureza").defineTexto(QStringLiteral("5102")); });
        entraNaGrade(tela->DbgVendaDetalhe);
        EXPECT_EQ(v.estado(), EstadoConsulta::Navegacao) << mensagens().toStdString();
        return v.estado() == EstadoConsulta::Navegacao ? tela : nullptr;
    }
    // "Forma de Pagamento": F2 cash, F7; `antesDeF8` may change the rows;
    // then F8.  False when the dialog stayed open (it is closed then).
    bool paga(TEstoqueSaida* tela, const std::function<void(QWidget*)>& antesDeF8 = {}) {
        bool fechou = false, abriu = false;
        QuandoModal([&](QWidget* janela) {
            abriu = true;
            auto* forma = janela->findChild<QComboBox*>(QStringLiteral("CbForma"));
            tecla(janela, Qt::Key_F2);
            if (forma) forma->setCurrentText(QStringLiteral("DINHEIRO"));
            tecla(janela, Qt::Key_F7);
            if (antesDeF8) antesDeF8(janela);
            tecla(janela, Qt::Key_F8);
            // Posted, the dialog closes itself; a refusal leaves it open.
            fechou = !janela->isVisible();
            if (!fechou) janela->close();
        });
        tela->BtComoPagarClick();
        EXPECT_TRUE(abriu);
        return fechou;
    }
};

TEST_F(VendaBalcao, FromTheLoginToTheAuthorisedNfceAndItsReceipt) {
    // ---- sign-in, then "Movimento" of the Estoque frame opens the sales screen ------------------
    const QHash<QString, int> antes = contagens();
    const QString contadorAntes = valor(QStringLiteral("select venda from contador"));
    const int logAntes = log().size();
    entra();
    ASSERT_FALSE(HasFatalFailure());
    TEstoqueSaida* tela = abreMovimento();
    ASSERT_NE(tela, nullptr);
    EXPECT_FALSE(EhFormularioProvisorio(tela));
    ASSERT_EQ(tela->CbTipo->currentText(), QStringLiteral("Venda"));
    TEstoqueArq& d = tela->dados();

    // ---- a new sale with its defaults; the customer typed ----------------------------------------
    tela->IncluirClick();
    ASSERT_EQ(d.Venda.estado(), EstadoConsulta::Insercao) << ultimaMensagem().toStdString();
    EXPECT_EQ(d.Venda.campo(u"operador").comoTexto(), QStringLiteral("CAIXA1"));
    EXPECT_EQ(d.Venda.campo(u"data").comoData(), QDate::currentDate());
    EXPECT_EQ(d.Venda.campo(u"maquina").comoTexto(), NumeroMaquina);
    EXPECT_EQ(d.Venda.campo(u"tipo").comoTexto(), QStringLiteral("1"));
    EXPECT_EQ(d.Venda.campo(u"serie").comoTexto(), UltimaSerie);
    ASSERT_TRUE(tenta([&] { d.Venda.campo(u"cliente").defineTexto(QStringLiteral("CLIENTE TESTE")); })) << mensagens().toStdString();
    ASSERT_TRUE(tenta([&] { d.Venda.campo(u"natureza").defineTexto(QStringLiteral("5102")); })) << mensagens().toStdString();

    // ---- entering the item grid writes the header with its number --------------------------------
    entraNaGrade(tela->DbgVendaDetalhe);
    ASSERT_EQ(d.Venda.estado(), EstadoConsulta::Navegacao) << ultimaMensagem().toStdString();
    const QString numero = d.Venda.campo(u"Numero").comoTexto();
    EXPECT_EQ(numero, QStringLiteral("VN-00000001/") + yy());
    EXPECT_EQ(valor(QStringLiteral("select venda from contador")).toLongLong(), contadorAntes.toLongLong() + 1);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from venda where numero='%1' and cliente='CLIENTE TESTE'").arg(numero)),
              QStringLiteral("1"));
    {
        const QStringList ops = log().mid(logAntes);
        // The log writes its operations with capitals.
        EXPECT_TRUE(ops.contains(QStringLiteral("Inclusão ") + numero, Qt::CaseInsensitive)) << ops.join(u'|').toStdString();
        EXPECT_TRUE(ops.contains(QStringLiteral("Inclusão de Movimento"))) << ops.join(u'|').toStdString();
    }

    // ---- line A x 3 ------------------------------------------------------------------------------
    Consulta& itens = *d.DetalheAtivo;
    ASSERT_TRUE(linha(itens, codigoA, QStringLiteral("3"))) << ultimaMensagem().toStdString();
    EXPECT_EQ(valor(QStringLiteral("select format(total,2,'pt_BR') from vendadet where numero='%1' and codigo='%2'").arg(numero, codigoA)),
              QStringLiteral("30,00"));
    EXPECT_EQ(saldo(codigoA), 7);
    EXPECT_EQ(valor(QStringLiteral("select format(total,2,'pt_BR') from venda where numero='%1'").arg(numero)), QStringLiteral("30,00"));
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',sittrib,ValorBCIcms,ValorIcms) from vendadet where codigo='%1'").arg(codigoA)),
              QStringLiteral("0102|0.0000|0.0000"));

    // ---- line B by the box's own code, 2 CX; then 1 CX ----------------------------------------------
    ASSERT_TRUE(linha(itens, codigoCaixaB, QStringLiteral("2"), QStringLiteral("codigofornecedor"))) << ultimaMensagem().toStdString();
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',codigo,unidade,format(total,2,'pt_BR')) from vendadet where numero='%1'"
                                   " and codigo<>'%2'").arg(numero, codigoA)),
              codigoB + QStringLiteral("|CX|10,00"));
    EXPECT_EQ(saldo(codigoB), 76);
    EXPECT_EQ(valor(QStringLiteral("select format(total,2,'pt_BR') from venda where numero='%1'").arg(numero)), QStringLiteral("40,00"));
    ASSERT_TRUE(itens.localiza(QStringLiteral("codigo"), codigoB));
    ASSERT_TRUE(tenta([&] { itens.edita(); }));
    ASSERT_TRUE(tenta([&] { itens.campo(u"Qtde").defineTexto(QStringLiteral("1")); })) << ultimaMensagem().toStdString();
    tenta([&] { itens.grava(); });
    ASSERT_EQ(itens.estado(), EstadoConsulta::Navegacao) << ultimaMensagem().toStdString();
    EXPECT_EQ(saldo(codigoB), 88);
    EXPECT_EQ(valor(QStringLiteral("select format(total,2,'pt_BR') from venda where numero='%1'").arg(numero)), QStringLiteral("35,00"));

    // ---- "Forma de Pagamento": F2 cash, F7, F8 -----------------------------------------------------
    ASSERT_TRUE(paga(tela)) << mensagens().toStdString();
    EXPECT_EQ(linhas(QStringLiteral("select concat_ws('|',documento,tipo,format(valorreal,2,'pt_BR'),tipolancamento) from recpag")),
              QStringList{numero + QStringLiteral("-F01|4|35,00|NORMAL")});
    EXPECT_EQ(linhas(QStringLiteral("select concat_ws('|',numerodocumento,format(valor,2,'pt_BR')) from caixa")),
              QStringList{QStringLiteral("PRODUTO|35,00")});

    // ---- the NFC-e button, then "Gerar NFC-e"; the receipt printed on the PDF printer -------------
    bool emitiu = false, imprimiu = false;
    QuandoModal(
        [&](QWidget* janela) {
            auto* nfce = qobject_cast<TNotaFiscalEletronicaConsumidor*>(janela);
            QuandoModal(
                [&](QWidget* previa) {
                    auto* p = qobject_cast<TPreImprime*>(previa);
                    imprimiu = true;
                    p->ImprimirPreImpressaoClick();
                    p->NomeImpressora->setCurrentText(ImpressoraPdfInterna);
                    p->SigaImpressaoClick();
                    p->close();
                },
                "TPreImprime");
            emitiu = true;
            nfce->botao(QStringLiteral("btnCriarEnviar"))->click();
            if (!PastaCapturas().isEmpty()) {
                nfce->resize(1180, 640);
                SalvaCaptura(nfce, QStringLiteral("venda-balcao-nfce"));
            }
            nfce->close();
        },
        "TNotaFiscalEletronicaConsumidor");
    tela->BtNfcClick();
    ASSERT_TRUE(emitiu);
    EXPECT_TRUE(imprimiu);
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',modelo,nf,tiponota,emissao is not null) from venda where numero='%1'").arg(numero)),
              QStringLiteral("65|000001|E|1")) << mensagens().toStdString();
    EXPECT_EQ(valor(QStringLiteral("select nf from recpag")), QStringLiteral("000001"));
    ASSERT_EQ(linhas(QStringLiteral("select concat_ws('|',autorizacao,length(xmlx)>0,datahora is not null) from danfe")),
              QStringList{QStringLiteral("Autorizado|1|1")});
    const QString chave = valor(QStringLiteral("select danfe from danfe")).section(u'-', 0, 0);
    ASSERT_EQ(chave.size(), 44) << chave.toStdString();
    EXPECT_TRUE(QFileInfo::exists(pasta->caminho(QStringLiteral("nfe/Backup/") + chave + QStringLiteral("-nfe.xml"))));
    // The document's ICMS figures on the header are the sum of its lines'.
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',format(ValorBCIcms,2),format(ValorIcms,2)) from venda where numero='%1'").arg(numero)),
              valor(QStringLiteral("select concat_ws('|',format(sum(ValorBCIcms),2),format(sum(ValorIcms),2)) from vendadet where numero='%1'")
                        .arg(numero)));
    // What reached the stand-in: valid, signed, the cash paying the whole note.
    QByteArray enviado;
    for (const auto& r : sefaz->requisicoes()) {
        if (r.mensagem != u"enviNFe") continue;
        EXPECT_TRUE(r.schemaValido) << r.errosSchema.join(u'\n').toStdString();
        EXPECT_TRUE(r.assinada && r.assinaturaValida);
        enviado = r.xml;
    }
    ASSERT_FALSE(enviado.isEmpty());
    const QString xml = QString::fromUtf8(enviado);
    auto etiqueta = [&xml](const char* nome) {
        const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(QLatin1String(nome)));
        return re.match(xml).captured(1);
    };
    EXPECT_EQ(etiqueta("tPag"), QStringLiteral("01"));
    EXPECT_EQ(etiqueta("vPag"), QStringLiteral("35.00"));
    EXPECT_EQ(etiqueta("vNF"), QStringLiteral("35.00"));

    // ---- the receipt: key in groups of four, protocol, total ----------------------------------------
    const QString pdf = UltimoPdfImpresso();
    ASSERT_TRUE(pdf.startsWith(pasta->caminho())) << pdf.toStdString();
    const QString texto = TextoPdf(pdf);
    QString agrupada;
    for (int i = 0; i < 44; i += 4) agrupada += (i ? QStringLiteral(" ") : QString()) + chave.mid(i, 4);
    EXPECT_TRUE(texto.simplified().contains(agrupada)) << texto.toStdString();
    const QString protocolo = QRegularExpression(QStringLiteral("<nProt>([^<]*)</nProt>"))
                                  .match(valor(QStringLiteral("select xmlx from danfe")))
                                  .captured(1);
    EXPECT_FALSE(protocolo.isEmpty());
    EXPECT_TRUE(texto.contains(protocolo)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("35,00")));

    // The sale with its authorised NFC-e, for the documentation.
    if (!PastaCapturas().isEmpty()) {
        tela->showNormal();
        tela->resize(1280, 720);
        tela->MontaMovimento(QStringLiteral("data"));
        SalvaCaptura(tela, QStringLiteral("venda-balcao"));
    }

    // ---- the log holds the road; nothing else was written ---------------------------------------------
    const QStringList ops = log().mid(logAntes);
    EXPECT_EQ(ops.count(QStringLiteral("Inclusão de Movimento")), 1) << ops.join(u'|').toStdString();
    EXPECT_EQ(ops.count(QStringLiteral("Inclusão de Detalhe Movimento")), 2) << ops.join(u'|').toStdString();
    EXPECT_EQ(ops.count(QStringLiteral("Nfc")), 1) << ops.join(u'|').toStdString();
    QHash<QString, int> esperado = antes;
    esperado[QStringLiteral("venda")] += 1;
    esperado[QStringLiteral("vendadet")] += 2;
    esperado[QStringLiteral("recpag")] += 1;
    esperado[QStringLiteral("caixa")] += 1;
    esperado[QStringLiteral("danfe")] += 1;
    EXPECT_EQ(contagens(), esperado);
}

// ---- what the road refuses -------------------------------------------------------------------

TEST_F(VendaBalcao, MoreThanTheBalanceIsRefusedAndNothingIsWritten) {
    TEstoqueSaida* tela = novaVenda();
    ASSERT_NE(tela, nullptr);
    const QHash<QString, int> antes = contagens();
    respostas.pedidos.clear();
    EXPECT_FALSE(linha(*tela->dados().DetalheAtivo, codigoA, QStringLiteral("11")));
    EXPECT_TRUE(respostas.algumContem(QStringLiteral("saldo de estoque insuficiente. Disponível apenas: 10"))) << mensagens().toStdString();
    if (tela->dados().DetalheAtivo->estado() != EstadoConsulta::Navegacao) tela->dados().DetalheAtivo->cancela();
    EXPECT_EQ(contagens(), antes);
    EXPECT_EQ(saldo(codigoA), 10);
    EXPECT_EQ(valor(QStringLiteral("select format(total,2) from venda")), QStringLiteral("0.00"));
}

TEST_F(VendaBalcao, PaymentRowsBelowTheTotalAreRefusedAndNothingIsWritten) {
    TEstoqueSaida* tela = novaVenda();
    ASSERT_NE(tela, nullptr);
    ASSERT_TRUE(linha(*tela->dados().DetalheAtivo, codigoA, QStringLiteral("3"))) << mensagens().toStdString();
    const QHash<QString, int> antes = contagens();
    respostas.pedidos.clear();
    EXPECT_FALSE(paga(tela, [](QWidget* janela) {
        auto* d = qobject_cast<TPagamentoVenda*>(janela);
        Consulta* linhas = d->grade()->consulta();
        ASSERT_TRUE(linhas && !linhas->vazio());
        tenta([&] { linhas->edita(); });
        tenta([&] { linhas->campo(u"valorprevisto").defineTexto(QStringLiteral("20")); });
        tenta([&] { linhas->grava(); });
    }));
    EXPECT_TRUE(respostas.algumContem(QStringLiteral("e está menor do que o valor total da nota"))) << mensagens().toStdString();
    EXPECT_EQ(contagens(), antes);
}

TEST_F(VendaBalcao, ADeniedNoteIsRecordedAndTheKeepOrDeleteQuestionFollows) {
    TEstoqueSaida* tela = novaVenda();
    ASSERT_NE(tela, nullptr);
    ASSERT_TRUE(linha(*tela->dados().DetalheAtivo, codigoA, QStringLiteral("3"))) << mensagens().toStdString();
    ASSERT_TRUE(paga(tela)) << mensagens().toStdString();
    const QString numero = tela->dados().Venda.campo(u"Numero").comoTexto();
    sefaz->roteiro(QStringLiteral("enviNFe"), {104, 301, 0});
    sefaz->roteiro(QStringLiteral("consSitNFe"), {301, 0, 0});
    sefaz->roteiro(QStringLiteral("consSitNFe"), {301, 0, 0});
    responde(QStringLiteral("Manter a venda para reemitir"), QStringLiteral("SIM"));
    bool emitiu = false;
    QuandoModal(
        [&](QWidget* janela) {
            emitiu = true;
            auto* nfce = qobject_cast<TNotaFiscalEletronicaConsumidor*>(janela);
            // The denied note's DANFE is shown too.
            QuandoModal([](QWidget* previa) { previa->close(); }, "TPreImprime");
            nfce->botao(QStringLiteral("btnCriarEnviar"))->click();
            nfce->close();
        },
        "TNotaFiscalEletronicaConsumidor");
    tela->BtNfcClick();
    ASSERT_TRUE(emitiu);
    EXPECT_EQ(valor(QStringLiteral("select autorizacao from danfe")), QStringLiteral("Denegada")) << mensagens().toStdString();
    EXPECT_TRUE(respostas.algumContem(QStringLiteral("Manter a venda para reemitir"))) << mensagens().toStdString();
    // Kept: the denied note went to a cancelled copy, the sale stays to be issued again.
    const QString copia = valor(QStringLiteral("select numero from venda where placa='%1'").arg(numero));
    EXPECT_TRUE(copia.startsWith(u"CV")) << copia.toStdString();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from venda where tipo='1'")), QStringLiteral("1"));
}

TEST_F(VendaBalcao, APaidSaleIsNotDeleted) {
    TEstoqueSaida* tela = novaVenda();
    ASSERT_NE(tela, nullptr);
    ASSERT_TRUE(linha(*tela->dados().DetalheAtivo, codigoA, QStringLiteral("3"))) << mensagens().toStdString();
    ASSERT_TRUE(paga(tela)) << mensagens().toStdString();
    const QHash<QString, int> antes = contagens();
    respostas.pedidos.clear();
    responde(QStringLiteral("excluir"), QStringLiteral("SIM"));
    entraNaGrade(tela->DbgVenda);
    tenta([&] { tela->BtExcluirClick(); });
    EXPECT_TRUE(respostas.algumContem(QStringLiteral("existe lançamento já realizado"))) << mensagens().toStdString();
    EXPECT_EQ(contagens(), antes);
    EXPECT_EQ(saldo(codigoA), 7);
}

// ---- reliability: the authority out of reach ----------------------------------------------------

TEST_F(VendaBalcao, WithTheAuthorityDownTheSaleIsIssuedOfflineAndTheDayIsSentLaterUnderTheSameKey) {
    TEstoqueSaida* tela = novaVenda();
    ASSERT_NE(tela, nullptr);
    ASSERT_TRUE(linha(*tela->dados().DetalheAtivo, codigoA, QStringLiteral("3"))) << mensagens().toStdString();
    ASSERT_TRUE(paga(tela)) << mensagens().toStdString();
    const QString numero = tela->dados().Venda.campo(u"Numero").comoTexto();
    const QHash<QString, int> antes = contagens();

    sefaz->para();
    responde(QStringLiteral("deseja entrar em contingência?"), QStringLiteral("SIM"));
    responde(QStringLiteral("deseja continuar?"), QStringLiteral("SIM"));
    responde(QStringLiteral("deseja sair da contingência?"), QStringLiteral("NAO"));
    int impressas = 0;
    bool emitiu = false;
    QuandoModal(
        [&](QWidget* janela) {
            emitiu = true;
            auto* nfce = qobject_cast<TNotaFiscalEletronicaConsumidor*>(janela);
            imprimePrevias(&impressas, 2);
            nfce->botao(QStringLiteral("btnCriarEnviar"))->click();
            nfce->close();
        },
        "TNotaFiscalEletronicaConsumidor");
    tela->BtNfcClick();
    ASSERT_TRUE(emitiu);
    EXPECT_TRUE(respostas.algumContem(QStringLiteral("deseja entrar em contingência?"))) << mensagens().toStdString();
    EXPECT_EQ(impressas, 2) << "the offline receipt is printed twice";
    ASSERT_EQ(linhas(QStringLiteral("select autorizacao from danfe")), QStringList{QStringLiteral("NFCEOFFLINE")}) << mensagens().toStdString();
    const QString chave = valor(QStringLiteral("select danfe from danfe")).section(u'-', 0, 0);
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(chave.mid(34, 1), QStringLiteral("9")) << "the offline emission form in the key";
    for (const QString& pdf : pdfs) {
        QString agrupada;
        for (int i = 0; i < 44; i += 4) agrupada += (i ? QStringLiteral(" ") : QString()) + chave.mid(i, 4);
        EXPECT_TRUE(TextoPdf(pdf).simplified().contains(agrupada)) << pdf.toStdString();
    }
    // The sale stands whole: lines, stock, ledger and cash.
    QHash<QString, int> esperado = antes;
    esperado[QStringLiteral("danfe")] += 1;
    EXPECT_EQ(contagens(), esperado);
    EXPECT_EQ(saldo(codigoA), 7);
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',modelo,nf) from venda where numero='%1'").arg(numero)), QStringLiteral("65|000001"));

    // The authority comes back; the day's notes go through the contingency run.
    sefaz = std::make_unique<AutoridadeFiscalTeste>();
    ASSERT_TRUE(sefaz->ativo());
    apontaServicos();
    fiscal::NotaFiscal nota(fiscal::TelaFiscal::Nfce);
    nota.r.EdtEmpresa = empresa;
    nota.config = fiscal::LerConfiguracao(fiscal::TelaFiscal::Nfce, empresa);
    fiscal::EnvioContingenciaNfce envio(nota);
    envio.esperaRepeticaoMs = 0;
    responde(QStringLiteral("deseja continuar tentando?"), QStringLiteral("SIM"));
    envio.Executa(fiscal::ModoContingencia::Periodo, empresa, QDate::currentDate(), true, 1);
    EXPECT_EQ(linhas(QStringLiteral("select autorizacao from danfe")), QStringList{QStringLiteral("Autorizado")}) << mensagens().toStdString();
    EXPECT_EQ(valor(QStringLiteral("select danfe from danfe")).section(u'-', 0, 0), chave) << "the key printed is the key authorised";
    EXPECT_TRUE(QFileInfo::exists(pasta->caminho(QStringLiteral("nfe/Backup/") + chave + QStringLiteral("-nfe.xml"))));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from venda where numero='%1' and nf='000001'").arg(numero)), QStringLiteral("1"))
        << "no sale lost";
}

}  // namespace
