// The counter sale from the login to the authorised NFC-e and its printed
// receipt, driven through the real program offscreen.
#include "AmbienteVendaBalcao.h"
#include "support/CapturaTela.h"
#include "support/FilhoMorto.h"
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
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/report/PreImprime.h"
#include "platform/sys/ListaImpressoras.h"
#include "platform/ui/ImageGen.h"
#include "movement/telas/PagamentoVenda.h"
#include "formularios/RegistroFormularios.h"
#include "platform/ui/GradeDados.h"
#include "schema/GenericoDb.h"
#include "shell/Menu.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QRegularExpression>

#include <csignal>
#include <map>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class VendaBalcao : public AmbienteVendaBalcao {
protected:
    // Signed in, the sales screen open, a new sale for "CLIENTE TESTE" with
    // its header written on entering the item grid.
    TEstoqueSaida* novaVenda() {
        entra();
        if (HasFatalFailure()) return nullptr;
        TEstoqueSaida* tela = abreMovimento();
        return tela && novoCabecalho(tela) ? tela : nullptr;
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
    // Watches for a receipt preview while the note is issued; a later
    // test's preview is left to that test.
    auto vigia = std::make_shared<bool>(true);
    auto previas = std::make_shared<int>(0);
    QuandoModal(
        [&](QWidget* janela) {
            emitiu = true;
            auto* nfce = qobject_cast<TNotaFiscalEletronicaConsumidor*>(janela);
            QuandoModal(
                [vigia, previas](QWidget* previa) {
                    if (!*vigia) return;
                    ++*previas;
                    previa->close();
                },
                "TPreImprime");
            nfce->botao(QStringLiteral("btnCriarEnviar"))->click();
            nfce->close();
        },
        "TNotaFiscalEletronicaConsumidor");
    tela->BtNfcClick();
    *vigia = false;
    ASSERT_TRUE(emitiu);
    EXPECT_EQ(valor(QStringLiteral("select autorizacao from danfe")), QStringLiteral("Denegada")) << mensagens().toStdString();
    // The denied note's receipt is not offered as if it were authorised; the
    // user is told why.
    EXPECT_EQ(*previas, 0);
    EXPECT_TRUE(respostas.algumContem(QStringLiteral("a Sefaz denegou o uso da NFC-e 000001 (301"))) << mensagens().toStdString();
    EXPECT_TRUE(respostas.algumContem(QStringLiteral("o DANFE não será impresso"))) << mensagens().toStdString();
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
    // The run is judged by the rows and files it leaves.
    (void)envio.Executa(fiscal::ModoContingencia::Periodo, empresa, QDate::currentDate(), true, 1);
    EXPECT_EQ(linhas(QStringLiteral("select autorizacao from danfe")), QStringList{QStringLiteral("Autorizado")}) << mensagens().toStdString();
    EXPECT_EQ(valor(QStringLiteral("select danfe from danfe")).section(u'-', 0, 0), chave) << "the key printed is the key authorised";
    EXPECT_TRUE(QFileInfo::exists(pasta->caminho(QStringLiteral("nfe/Backup/") + chave + QStringLiteral("-nfe.xml"))));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from venda where numero='%1' and nf='000001'").arg(numero)), QStringLiteral("1"))
        << "no sale lost";
}

// ---- reliability: killed in the middle of a posting ---------------------------------------------

// A posting run in a child process killed with SIGKILL just before the n-th
// statement it sends inside a unit of work on the shared connection (its
// COMMIT included), for n = 1, 2, ... until a run ends before the n-th: every
// point of every unit of the posting is hit once, and the last run is the
// posting done whole.
class VendaBalcaoQueda : public VendaBalcao {
protected:
    enum class Fim { Morto, Terminou, Recusou, Demorou };

    Fim mataNoComando(int alvo, const std::function<bool()>& postagem) {
        // The child must not talk on the parent's links, nor the parent on
        // the child's: every link is closed before, and opened again after.
        std::vector<Conexao*> abertas;
        for (Conexao* c : {&FormProceda->ZelvarRede, &FormProceda->Tmp, &FormProceda->ZelvarLocal, &FormProceda->TmpRede,
                           &FormProceda->ZelvarCaptura, &FormProceda->zCriar, &FormProceda->ZComparador,
                           &FormProceda->ConexaoRede, &FormProceda->ConexaoLocal, &FormProceda->ConexaoOndrel})
            if (c->conectado()) {
                abertas.push_back(c);
                c->desconecta();
            }
        // The sessions on the sale's database before the child opens its own:
        // a dead child's session still holds its named locks until the server
        // has dropped it, after its unit was undone.
        const int sessoes = valor(QStringLiteral("select count(*) from information_schema.processlist where db=database()")).toInt();
        const pid_t filho = BifurcaSemPiscina();
        if (filho == 0) {
            for (Conexao* c : abertas) c->conecta();
            Conexao& rede = FormProceda->ZelvarRede;
            int enviados = 0;
            rede.setObservador([&rede, &enviados, alvo](const QString& sql) {
                if ((rede.profundidadeTransacao() > 0 || sql == QLatin1String("COMMIT")) && ++enviados == alvo)
                    ::kill(::getpid(), SIGKILL);
            });
            bool ok = false;
            try {
                ok = postagem();
            } catch (...) {
            }
            // Never back into the test: its fixture would drop the databases.
            _exit(ok ? 0 : 2);
        }
        int estado = 0;
        Fim fim = Fim::Demorou;
        if (filho > 0) {
            // Bounded: a child that hangs is killed and the run fails.
            for (int espera = 0; espera < 12000; ++espera) {
                if (waitpid(filho, &estado, WNOHANG) == filho) {
                    fim = WIFSIGNALED(estado) ? Fim::Morto
                          : WIFEXITED(estado) && WEXITSTATUS(estado) == 0 ? Fim::Terminou
                                                                           : Fim::Recusou;
                    break;
                }
                usleep(10000);
            }
            if (fim == Fim::Demorou) {
                ::kill(filho, SIGKILL);
                waitpid(filho, &estado, 0);
            }
        }
        // The server undoes the dead session's unit once it sees the link go.
        for (int i = 0; i < 1000 && valor(QStringLiteral("select count(*) from information_schema.innodb_trx")).toInt() > 0; ++i)
            usleep(10000);
        for (int i = 0; i < 1000 &&
                        valor(QStringLiteral("select count(*) from information_schema.processlist where db=database()")).toInt() > sessoes;
             ++i)
            usleep(10000);
        for (Conexao* c : abertas) c->conecta();
        return fim;
    }

    // Runs the posting killed at every point; the number of kills.
    int mataEmCadaPonto(const char* nome, const std::function<bool()>& postagem,
                        const std::function<void(int)>& confere) {
        for (int alvo = 1; alvo <= 200; ++alvo) {
            const Fim fim = mataNoComando(alvo, postagem);
            SCOPED_TRACE(std::string(nome) + " killed before statement " + std::to_string(alvo));
            EXPECT_NE(fim, Fim::Demorou) << "the child hung";
            EXPECT_NE(fim, Fim::Recusou) << "the posting was refused";
            confere(alvo);
            if (fim != Fim::Morto || HasFailure()) return alvo - 1;
        }
        ADD_FAILURE() << nome << ": more than 200 statements in its units";
        return 200;
    }

    // Nothing half written.
    void confereInteiro() {
        // Every header's total is its lines'.
        EXPECT_EQ(valor(QStringLiteral("select count(*) from venda v where tipo='1' and abs(coalesce(total,0) - (select "
                                       "coalesce(sum(total),0) from vendadet d where d.numero=v.numero and d.empresa=v.empresa"
                                       " and d.tipo<>'R'))>0.001")),
                  QStringLiteral("0"));
        // Every line moved its stock once.
        for (const QString& codigo : {codigoA, codigoB}) {
            const double vendido = valor(QStringLiteral("select coalesce(sum(qtde*greatest(coalesce(qtderelacionada,0),1)),0) from "
                                                        "vendadet where codigo='%1' and tipo<>'R'").arg(codigo)).toDouble();
            EXPECT_DOUBLE_EQ(saldo(codigo) + vendido, codigo == codigoA ? 10 : 100) << codigo.toStdString();
        }
        // A payment's ledger and cash rows come together.
        EXPECT_EQ(valor(QStringLiteral("select count(*) from recpag r where not exists (select 1 from caixa c where "
                                       "c.documento=r.documento)")),
                  QStringLiteral("0"));
        EXPECT_EQ(valor(QStringLiteral("select count(*) from caixa c where not exists (select 1 from recpag r where "
                                       "c.documento=r.documento)")),
                  QStringLiteral("0"));
        // Sale numbers are never given twice.
        EXPECT_EQ(valor(QStringLiteral("select count(*) - count(distinct numero) from venda")), QStringLiteral("0"));
        // An authorised record only with its note number on the sale, and
        // the other way round: a numbered sale's record is authorised or
        // still waiting for the authority's answer.
        EXPECT_EQ(valor(QStringLiteral("select count(*) from danfe d where d.autorizacao='Autorizado' and not exists (select 1 "
                                       "from venda v where v.numero=d.numero and v.nf<>'' and v.modelo='65' and v.tiponota='E' and"
                                       " v.emissao is not null) ")),
                  QStringLiteral("0"));
        EXPECT_EQ(valor(QStringLiteral("select count(*) from danfe where autorizacao='Autorizado' and (xmlx is null or "
                                       "length(xmlx)=0)")),
                  QStringLiteral("0"));
        EXPECT_EQ(valor(QStringLiteral("select count(*) from venda v where v.nf<>'' and exists (select 1 from recpag r where "
                                       "r.documento like concat(v.numero,'%') and coalesce(r.nf,'')<>v.nf)")),
                  QStringLiteral("0"));
    }

    // A new sale on the screen's data module: include, customer, the save
    // that numbers it.
    static bool novoCabecalho(TEstoqueSaida* tela) {
        Consulta& v = tela->dados().Venda;
        entraNaGrade(tela->DbgVenda);
        tela->IncluirClick();
        tenta([&] { v.campo(u"cliente").defineTexto(QStringLiteral("CLIENTE TESTE")); });
        tenta([&] { v.campo(u"natureza").defineTexto(QStringLiteral("5102")); });
        tenta([&] { v.grava(); });
        return v.estado() == EstadoConsulta::Navegacao;
    }
    // The sale of the road back on the screen, as a user reopening it.
    void reabre(TEstoqueSaida* tela, const QString& numero) {
        TEstoqueArq& d = tela->dados();
        ASSERT_TRUE(d.Venda.atualiza());
        ASSERT_TRUE(d.Venda.localiza(QStringLiteral("numero"), numero));
        tela->MontaDetalhe(d.tipo().OrdemDetalhe);
    }
};

TEST_F(VendaBalcaoQueda, AKillInsideAnyPostingLeavesNothingHalfWrittenAndTheSaleCanBeFinished) {
    TEstoqueSaida* tela = novaVenda();
    ASSERT_NE(tela, nullptr);
    TEstoqueArq& d = tela->dados();
    const QString numero = d.Venda.campo(u"Numero").comoTexto();
    const auto confere = [this](int) { confereInteiro(); };
    std::map<std::string, int> kills;

    // The header's save: a new sale numbered and written.
    const int vendasAntes = valor(QStringLiteral("select count(*) from venda")).toInt();
    kills["header save"] = mataEmCadaPonto("header save", [tela] { return novoCabecalho(tela); }, confere);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from venda")).toInt(), vendasAntes + 1) << "only the run that ended wrote";
    ASSERT_FALSE(HasFailure());

    // A line's save on the sale of the road: line, stock, taxes, total.
    reabre(tela, numero);
    ASSERT_FALSE(HasFatalFailure());
    kills["line save"] = mataEmCadaPonto("line save", [this, &d] { return linha(*d.DetalheAtivo, codigoA, QStringLiteral("3")); },
                                         confere);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet where numero='%1'").arg(numero)), QStringLiteral("1"));
    EXPECT_EQ(saldo(codigoA), 7);
    ASSERT_FALSE(HasFailure());

    // Reopened, the sale takes another line from the user.
    reabre(tela, numero);
    ASSERT_FALSE(HasFatalFailure());
    entraNaGrade(tela->DbgVendaDetalhe);
    ASSERT_TRUE(linha(*d.DetalheAtivo, codigoCaixaB, QStringLiteral("1"), QStringLiteral("codigofornecedor"))) << mensagens().toStdString();
    EXPECT_EQ(valor(QStringLiteral("select format(total,2) from venda where numero='%1'").arg(numero)), QStringLiteral("35.00"));
    confereInteiro();

    // The payment's posting: ledger and cash.
    kills["payment posting"] = mataEmCadaPonto("payment posting", [this, tela] { return paga(tela); }, confere);
    EXPECT_EQ(linhas(QStringLiteral("select concat_ws('|',documento,format(valorreal,2)) from recpag")),
              QStringList{numero + QStringLiteral("-F01|35.00")});
    EXPECT_EQ(valor(QStringLiteral("select count(*) from caixa")), QStringLiteral("1"));
    ASSERT_FALSE(HasFailure());

    // The NFC-e: its number on the sale, then the authority's answer written back.
    reabre(tela, numero);
    ASSERT_FALSE(HasFatalFailure());
    const auto emite = [tela] {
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
        return emitiu;
    };
    // Every run starts from the paid sale without its note: a killed run
    // leaves a number taken and perhaps a note the authority knows, and the
    // next run would go the consultation's way instead of the write-back's.
    sql(QStringLiteral("create table antes_venda as select * from venda where numero='%1'").arg(numero));
    sql(QStringLiteral("create table antes_vendadet as select * from vendadet where numero='%1'").arg(numero));
    sql(QStringLiteral("create table antes_recpag as select * from recpag where documento like '%1%'").arg(numero));
    sql(QStringLiteral("create table antes_contador as select * from contador"));
    const auto semNota = [this, numero] {
        sql(QStringLiteral("delete from danfe"));
        sql(QStringLiteral("delete from venda where numero='%1'").arg(numero));
        sql(QStringLiteral("insert into venda select * from antes_venda"));
        sql(QStringLiteral("delete from vendadet where numero='%1'").arg(numero));
        sql(QStringLiteral("insert into vendadet select * from antes_vendadet"));
        sql(QStringLiteral("delete from recpag where documento like '%1%'").arg(numero));
        sql(QStringLiteral("insert into recpag select * from antes_recpag"));
        sql(QStringLiteral("delete from contador"));
        sql(QStringLiteral("insert into contador select * from antes_contador"));
    };
    const int pontosNota = mataEmCadaPonto("NFC-e write-back", [&] { semNota(); return emite(); }, confere);
    kills["NFC-e write-back"] = pontosNota;
    EXPECT_EQ(linhas(QStringLiteral("select autorizacao from danfe")), QStringList{QStringLiteral("Autorizado")});
    ASSERT_FALSE(HasFailure());
    // Killed once more at the write-back's COMMIT: the note is authorised at
    // the authority but not on the sale.  Reopened, the user's NFC-e button
    // finishes it.
    ASSERT_EQ(mataNoComando(pontosNota, [&] { semNota(); return emite(); }), Fim::Morto);
    confereInteiro();
    EXPECT_NE(linhas(QStringLiteral("select autorizacao from danfe")), QStringList{QStringLiteral("Autorizado")});
    reabre(tela, numero);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(emite()) << mensagens().toStdString();
    confereInteiro();
    reabre(tela, numero);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',modelo,nf,tiponota) from venda where numero='%1'").arg(numero)),
              QStringLiteral("65|000001|E"));
    EXPECT_EQ(linhas(QStringLiteral("select autorizacao from danfe")), QStringList{QStringLiteral("Autorizado")});
    for (const auto& [nome, n] : kills) {
        std::printf("kills inside the %s: %d\n", nome.c_str(), n);
        EXPECT_GT(n, 0) << nome;
    }
}

}  // namespace

// ---- the keyboard alone -------------------------------------------------------------------------

namespace {

// A key where a display sends it: the open pop-up, else the focused control,
// else the active window.
void Aperta(int k, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& texto = QString()) {
    QWidget* alvo = QApplication::activePopupWidget();
    if (alvo && alvo->focusWidget()) alvo = alvo->focusWidget();
    if (!alvo) alvo = QApplication::focusWidget();
    if (!alvo) alvo = QApplication::activeModalWidget();
    if (!alvo) alvo = QApplication::activeWindow();
    ASSERT_NE(alvo, nullptr);
    QPointer<QWidget> destino = alvo;
    QKeyEvent aperta(QEvent::KeyPress, k, m, texto);
    QApplication::sendEvent(alvo, &aperta);
    if (destino) {
        QKeyEvent solta(QEvent::KeyRelease, k, m, texto);
        QApplication::sendEvent(destino, &solta);
    }
    QCoreApplication::processEvents();
}

void Digita(const QString& texto) {
    for (const QChar c : texto) Aperta(c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

// Moves the grid's current cell with the arrows to the column, as the user does.
bool VaiParaColuna(GradeDados* grade, const QString& coluna) {
    for (int volta = 0; volta < 2; ++volta)
        for (int i = 0; i < 80; ++i) {
            if (grade->campoDaColuna(grade->currentIndex().column()).compare(coluna, Qt::CaseInsensitive) == 0)
                return true;
            const int antes = grade->currentIndex().column();
            Aperta(volta == 0 ? Qt::Key_Right : Qt::Key_Left);
            if (grade->currentIndex().column() == antes) break;
        }
    return false;
}

}  // namespace

// The counter sale with the keyboard alone: Insert starts it, F3 on the
// customer's column opens the customer desk where the name and Enter pick the
// customer, Enter on the total takes the header into the item grid, a code
// and a quantity typed make each of five lines, Alt+P pays in cash (F2, the
// form typed, F7, F8) and Alt+S saves.  The rows written are the sale's.
TEST_F(VendaBalcao, KeyboardAloneSellsFiveLinesPaysInCashAndSaves) {
    entra();
    ASSERT_FALSE(HasFatalFailure());
    TEstoqueSaida* tela = abreMovimento();
    ASSERT_NE(tela, nullptr);
    QApplication::setActiveWindow(tela);
    TEstoqueArq& d = tela->dados();
    tela->DbgVenda->setFocus();
    QCoreApplication::processEvents();

    Aperta(Qt::Key_Insert);
    ASSERT_EQ(d.Venda.estado(), EstadoConsulta::Insercao) << mensagens().toStdString();
    ASSERT_TRUE(VaiParaColuna(tela->DbgVenda, QStringLiteral("cliente")));
    bool desk = false;
    QString passos;
    QuandoModal([&](QWidget* vida) {
        desk = true;
        const auto foco = [] {
            QWidget* f = QApplication::focusWidget();
            return f ? f->objectName() + u'[' + f->property("text").toString() + u']' : QStringLiteral("-");
        };
        QCoreApplication::processEvents();
        passos = vida->objectName() + u' ' + foco();
        // The desk opens on its list of customers; Up from its first row
        // goes to the name box.
        for (int i = 0; i < 3; ++i) {
            QWidget* f = QApplication::focusWidget();
            if (f && f->objectName() == u"NomePesquisaCliente") break;
            Aperta(Qt::Key_Up);
        }
        passos += u' ' + foco();
        Digita(QStringLiteral("CLIENTE TESTE"));
        passos += u' ' + foco();
        for (int i = 0; i < 4 && vida->isVisible(); ++i) {
            Aperta(Qt::Key_Return);
            passos += QStringLiteral(" Enter:") + foco();
        }
        if (vida->isVisible()) vida->close();
    });
    Aperta(Qt::Key_F3);
    EXPECT_TRUE(desk);
    ASSERT_EQ(d.Venda.campo(u"cliente").comoTexto(), QStringLiteral("CLIENTE TESTE"))
        << passos.toStdString() << " estado=" << int(d.Venda.estado()) << " vida=" << FormProceda->VidaCliente.toStdString()
        << " liberado=" << FormProceda->ClienteLiberado.toStdString() << '\n' << mensagens().toStdString();
    if (VaiParaColuna(tela->DbgVenda, QStringLiteral("natureza"))) {
        Digita(QStringLiteral("5102"));
        Aperta(Qt::Key_Return);
    }
    ASSERT_TRUE(VaiParaColuna(tela->DbgVenda, QStringLiteral("total")));
    Aperta(Qt::Key_Return);
    ASSERT_EQ(d.Venda.estado(), EstadoConsulta::Navegacao) << mensagens().toStdString();
    ASSERT_EQ(QApplication::focusWidget(), tela->DbgVendaDetalhe);
    const QString numero = d.Venda.campo(u"Numero").comoTexto();
    ASSERT_FALSE(numero.isEmpty());

    const struct {
        QString codigo, qtde;
    } itens[] = {{codigoA, QStringLiteral("1")}, {codigoA, QStringLiteral("2")}, {codigoA, QStringLiteral("1")},
                 {codigoA, QStringLiteral("2")}, {codigoA, QStringLiteral("1")}};
    for (const auto& item : itens) {
        SCOPED_TRACE(item.codigo.toStdString());
        Aperta(Qt::Key_Insert);
        ASSERT_EQ(d.DetalheAtivo->estado(), EstadoConsulta::Insercao) << mensagens().toStdString();
        ASSERT_TRUE(VaiParaColuna(tela->DbgVendaDetalhe, QStringLiteral("codigo")));
        Digita(item.codigo);
        Aperta(Qt::Key_Return);
        ASSERT_TRUE(VaiParaColuna(tela->DbgVendaDetalhe, QStringLiteral("qtde")));
        Digita(item.qtde);
        Aperta(Qt::Key_Return);
    }
    Aperta(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(d.DetalheAtivo->estado(), EstadoConsulta::Navegacao) << mensagens().toStdString();
    EXPECT_EQ(linhas(QStringLiteral("select concat_ws('|',codigo,format(qtde,0)) from vendadet where numero='%1'"
                                    " order by recno").arg(numero)),
              (QStringList{codigoA + QStringLiteral("|1"), codigoA + QStringLiteral("|2"), codigoA + QStringLiteral("|1"),
                           codigoA + QStringLiteral("|2"), codigoA + QStringLiteral("|1")}))
        << mensagens().toStdString();
    const QString total = valor(QStringLiteral("select format(total,2,'pt_BR') from venda where numero='%1'").arg(numero));
    EXPECT_EQ(total, valor(QStringLiteral("select format(sum(total),2,'pt_BR') from vendadet where numero='%1'").arg(numero)));
    EXPECT_EQ(saldo(codigoA), 3);
    if (!PastaCapturas().isEmpty()) {
        // The shop laptop's display less a window manager's title bar.
        tela->showNormal();
        tela->resize(1366, 768 - 30);
        QCoreApplication::processEvents();
        SalvaCaptura(tela, QStringLiteral("venda-balcao-cinco-linhas"));
    }

    bool pagou = false;
    QuandoModal([&](QWidget* pagamento) {
        Aperta(Qt::Key_F2);
        for (int i = 0; i < 30; ++i) {
            QWidget* f = QApplication::focusWidget();
            if (f && (f->objectName() == u"CbForma" || (f->parentWidget() && f->parentWidget()->objectName() == u"CbForma")))
                break;
            Aperta(Qt::Key_Tab);
        }
        Digita(QStringLiteral("DINHEIRO"));
        Aperta(Qt::Key_F7);
        Aperta(Qt::Key_F8);
        pagou = !pagamento->isVisible();
        if (!pagou) pagamento->close();
    });
    Aperta(Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(pagou) << mensagens().toStdString();
    Aperta(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(linhas(QStringLiteral("select concat_ws('|',documento,tipo,format(valorreal,2,'pt_BR')) from recpag")),
              QStringList{numero + QStringLiteral("-F01|4|") + total});
    EXPECT_EQ(linhas(QStringLiteral("select format(valor,2,'pt_BR') from caixa")), QStringList{total});
    EXPECT_EQ(d.Venda.estado(), EstadoConsulta::Navegacao);
    // The cashier sees the payment under the sale.
    ASSERT_NE(tela->DbgRecPag->model(), nullptr);
    EXPECT_EQ(tela->DbgRecPag->model()->rowCount(), 1) << d.RecPag.sql().toStdString();
    // The header as the desk handed it over, with the lines' total.
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',cliente,natureza,format(total,2,'pt_BR')) from venda where numero='%1'")
                        .arg(numero)),
              QStringLiteral("CLIENTE TESTE|5102|70,00"));
}

// Started by another program with the fifteen parameters of a sale and
// "VENDA", the program opens the NFC-e screen on that sale once the cashier
// has signed in; the note issued there is authorised by the authority.
TEST_F(VendaBalcao, StartedWithASaleTheSignInOpensTheNfceScreenOnIt) {
    TEstoqueSaida* tela = novaVenda();
    ASSERT_NE(tela, nullptr);
    ASSERT_TRUE(linha(*tela->dados().DetalheAtivo, codigoA, QStringLiteral("3"))) << mensagens().toStdString();
    ASSERT_TRUE(paga(tela)) << mensagens().toStdString();
    const QString numero = tela->dados().Venda.campo(u"Numero").comoTexto();

    // The next start: the parameters as main() keeps them, then the sign-in.
    ASSERT_NE(GenericoDb, nullptr);
    const QStringList antes = GenericoDb->Parametros;
    QStringList parametros{QString(), empresa, numero, QStringLiteral("5102"), QStringLiteral("CLIENTE TESTE")};
    for (int i = 0; i < 6; ++i) parametros << QStringLiteral("0");
    parametros << QStringLiteral("ESTOQUE") << QStringLiteral("codigo") << QString() << QStringLiteral("VENDA");
    ASSERT_EQ(parametros.size(), 15);
    GenericoDb->Parametros = parametros;
    MenuPrincipal->EntradaSenha();
    QCoreApplication::processEvents();
    entra();
    GenericoDb->Parametros = antes;
    ASSERT_FALSE(HasFatalFailure());
    QCoreApplication::processEvents();
    TNotaFiscalEletronicaConsumidor* nfce = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* n = qobject_cast<TNotaFiscalEletronicaConsumidor*>(w); n && n->isVisible()) nfce = n;
    ASSERT_NE(nfce, nullptr) << mensagens().toStdString();
    EXPECT_EQ(nfce->nota().r.EdtNumeroDocumento, numero);
    EXPECT_TRUE(nfce->configuracaoLida());

    // The note issued from the screen that opened.
    QuandoModal([](QWidget* previa) { previa->close(); }, "TPreImprime");
    nfce->botao(QStringLiteral("btnCriarEnviar"))->click();
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',modelo,nf,tiponota) from venda where numero='%1'").arg(numero)),
              QStringLiteral("65|000001|E"))
        << mensagens().toStdString();
    EXPECT_EQ(linhas(QStringLiteral("select autorizacao from danfe")), QStringList{QStringLiteral("Autorizado")});
    int enviadas = 0;
    for (const auto& r : sefaz->requisicoes())
        if (r.mensagem == u"enviNFe") ++enviadas;
    EXPECT_EQ(enviadas, 1);
    nfce->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Without the action word nothing opens.
    EXPECT_FALSE(NotaNaLinhaDeComando(parametros.mid(0, 14)));
    EXPECT_TRUE(NotaNaLinhaDeComando(parametros.mid(0, 14) << QStringLiteral(" cancela ")));
}
