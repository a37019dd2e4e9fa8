#include "fiscal/AmbienteNfce.h"
#include "fiscal/ContingenciaNfce.h"
#include "fiscal/NotaFiscal.h"
#include "core/Globais.h"
#include "core/PastasFiscais.h"
#include "platform/fiscaldoc/Certificado.h"
#include "platform/fiscaldoc/LeituraNfe.h"
#include "support/ConferenciaNotaTeste.h"
#include "platform/sys/Caminhos.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace fiscal;

namespace nfce_teste {

class ContingenciaNfce : public AmbienteNfce {
protected:
    void SetUp() override {
        AmbienteNfce::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The issuer as the loader reads it, so that a rebuilt note keeps the key.
        sql(QStringLiteral("update empresa set cnpj='12.345.678/0001-95', InscricaoEstadual='123456789', RazaoSocial="
                           "'EMPRESA TESTE LTDA', fantasia='LOJA TESTE', Endereco='RUA DAS FLORES', numero='100', "
                           "bairro='CENTRO', cidade='SALVADOR', cep='40000-000', telefone='(71) 3333-4444'"));
        if (valor(QStringLiteral("select count(*) from information_schema.tables where table_schema=database() and "
                                 "table_name='cidade'")) == u"0")
            sql(QStringLiteral("create table cidade (recno int not null auto_increment primary key, cidade varchar(60),"
                               " cidadecodigo varchar(10), uf varchar(2))"));
        sql(QStringLiteral("insert into cidade (cidade, cidadecodigo, uf) values ('SALVADOR', '2927408', 'BA')"));
        {
            // Simples Nacional, as the screen record of the sales says.
            ConfiguracaoFiscal c = LerConfiguracao(TelaFiscal::Nfce, QStringLiteral("LOJA"));
            c.crt = QStringLiteral("1");
            ASSERT_TRUE(GravarConfiguracao(TelaFiscal::Nfce, QStringLiteral("LOJA"), c));
        }
        nota_ = std::make_unique<NotaFiscal>(TelaFiscal::Nfce);
        nota_->r.EdtEmpresa = QStringLiteral("LOJA");
        nota_->config = LerConfiguracao(TelaFiscal::Nfce, QStringLiteral("LOJA"));
        envio_ = std::make_unique<EnvioContingenciaNfce>(*nota_);
        envio_->esperaRepeticaoMs = 0;
        sql(QStringLiteral("delete from venda"));
        sql(QStringLiteral("delete from vendadet"));
    }
    void TearDown() override {
        envio_.reset();
        nota_.reset();
        AmbienteNfce::TearDown();
    }

    static QString Numero(int i) { return QStringLiteral("VN-%1/26").arg(i, 8, 10, QChar(u'0')); }

    // A sale issued offline (the mode chosen on the screen).
    void offline(int i) {
        venda(Numero(i));
        sql(QStringLiteral("update venda set natureza='5102' where numero='%1'").arg(Numero(i)));
        tela_.formaEmissao = 8;
        tela_.motivoContingencia = QStringLiteral("Sem acesso a internet");
        tela_.dataHoraContingencia = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        responde(QStringLiteral("deseja continuar?"), QStringLiteral("SIM"));
        responde(QStringLiteral("deseja sair da contingência?"), QStringLiteral("NAO"));
        ASSERT_TRUE(EmitirNfce(tela_)) << Numero(i).toStdString();
    }
    // Sale i issued offline and on the list's row, as the focused way takes
    // it; its printouts counted.
    void offlineNaLista(int i) {
        offline(i);
        nota_->ganchos.imprimir = [this](const nfe::Documento&, const NotaComponente&, const QString&) {
            ++impressas_;
            return true;
        };
        nota_->r.EdtNumeroDocumento = Numero(i);
        nota_->AbreListaMovimento();
    }
    // While on, the server refuses to write a record as authorised.
    void recusaGravarAutorizada(bool recusa) {
        sql(recusa ? QStringLiteral("create trigger danfe_recusa before update on danfe for each row if "
                                    "new.autorizacao='Autorizado' then signal sqlstate '45000' set message_text='recusado'; "
                                    "end if")
                   : QStringLiteral("drop trigger danfe_recusa"));
    }
    // The stand-in back on a new port, the settings pointing at it.
    void novaSefaz() {
        sefaz_ = std::make_unique<AutoridadeFiscalTeste>();
        ASSERT_TRUE(sefaz_->ativo());
        ArquivoIni ini(ArquivoConfiguracaoFiscal());
        for (const char* doc : {"NFCe", "NFe"})
            for (ServicoNfe s : {ServicoNfe::Status, ServicoNfe::Autorizacao, ServicoNfe::Consulta, ServicoNfe::Evento})
                ini.escreve(QStringLiteral("WebServices"), ChaveEnderecoServico(QString::fromLatin1(doc), QStringLiteral("BA"), 2, s),
                            sefaz_->url());
        ASSERT_TRUE(ini.grava());
        EsqueceConexaoNfce();
    }
    bool executa() {
        return envio_->Executa(ModoContingencia::Periodo, QStringLiteral("LOJA"), QDate::currentDate(), true, 1);
    }
    QString status(int i) {
        return valor(QStringLiteral("select autorizacao from danfe where numero='%1' and tiponfcnfe='NFC'").arg(Numero(i)));
    }
    QString chave(int i) {
        return valor(QStringLiteral("select danfe from danfe where numero='%1' and tiponfcnfe='NFC'").arg(Numero(i))).left(44);
    }
    QString todas() const {
        QStringList l;
        for (const auto& p : respostas_.pedidos) l << p.texto;
        return l.join(u'\n');
    }
    bool mensagemCom(const QString& trecho) const { return respostas_.algumContem(trecho); }
    QString mensagemQueContem(const QString& trecho) const {
        for (const auto& p : respostas_.pedidos)
            if (p.texto.contains(trecho)) return p.texto;
        return {};
    }

    std::unique_ptr<NotaFiscal> nota_;
    std::unique_ptr<EnvioContingenciaNfce> envio_;
    int impressas_ = 0;
};

TEST_F(ContingenciaNfce, DiaSemNotasAvisaEDeixaOModo) {
    nota_->formaEmissao = 1;
    nota_->config.formaEmissao = 1;
    const int noArquivo = LerConfiguracao(TelaFiscal::Nfce, QStringLiteral("LOJA")).formaEmissao;
    EXPECT_FALSE(executa());
    EXPECT_TRUE(mensagemCom(QStringLiteral(", não foi encontrado notas nesse período para envio como contingência!")));
    EXPECT_EQ(nota_->formaEmissao, 1);
    EXPECT_EQ(nota_->config.formaEmissao, 1);
    EXPECT_EQ(LerConfiguracao(TelaFiscal::Nfce, QStringLiteral("LOJA")).formaEmissao, noArquivo);
    EXPECT_FALSE(envio_->EnviandoLote);
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 0);
}

TEST_F(ContingenciaNfce, EnviaODiaSemImprimirEGuardaNoBackup) {
    offline(1);
    offline(2);
    impressoes_.clear();
    const QString c1 = chave(1), c2 = chave(2);
    ASSERT_EQ(status(1), QStringLiteral("NFCEOFFLINE"));
    ASSERT_TRUE(executa());
    EXPECT_TRUE(mensagemCom(QStringLiteral(", fim de processo verifique os envios no seu arquivo de danfe!")));
    EXPECT_EQ(status(1), QStringLiteral("Autorizado"));
    EXPECT_EQ(status(2), QStringLiteral("Autorizado"));
    EXPECT_EQ(chave(1), c1);
    EXPECT_EQ(chave(2), c2);
    EXPECT_TRUE(impressoes_.isEmpty()) << "the day's batch prints nothing";
    EXPECT_TRUE(QFile::exists(JuntaCaminho(PastaPrograma(), PastaNfeBackup(), c1 + QStringLiteral("-nfe.xml"))));
    const QString xml = valor(QStringLiteral("select xmlx from danfe where numero='%1'").arg(Numero(1)));
    EXPECT_TRUE(xml.contains(QStringLiteral("<nfeProc"))) << "stored with its protocol";
    EXPECT_TRUE(xml.contains(QStringLiteral("<tpEmis>9</tpEmis>")));
}

// Authorised by the authority but its record could not be written: the run
// lists the note with the failure instead of ending in success, the record
// still waits; the next run meets the authority's duplicity, consults and
// records the note authorised under the key printed, sent once.
TEST_F(ContingenciaNfce, AutorizadaSemRegistroEListadaEGravadaNaProximaVez) {
    offline(1);
    const QString c1 = chave(1);
    recusaGravarAutorizada(true);
    respostas_.pedidos.clear();
    responde(QStringLiteral("deseja continuar tentando?"), QStringLiteral("NAO"));
    (void)executa();  // judged by what it tells and leaves
    EXPECT_FALSE(mensagemCom(QStringLiteral("fim de processo"))) << todas().toStdString();
    EXPECT_TRUE(mensagemCom(QStringLiteral("mas o registro não foi gravado"))) << todas().toStdString();
    EXPECT_EQ(status(1), QStringLiteral("NFCEOFFLINE"));
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 1);

    recusaGravarAutorizada(false);
    respostas_.pedidos.clear();
    ASSERT_TRUE(executa()) << todas().toStdString();
    EXPECT_TRUE(mensagemCom(QStringLiteral(", fim de processo verifique os envios no seu arquivo de danfe!"))) << todas().toStdString();
    EXPECT_EQ(status(1), QStringLiteral("Autorizado"));
    EXPECT_EQ(chave(1), c1);
    EXPECT_EQ(pedidosDe(QStringLiteral("consSitNFe")), 1) << "the duplicity answered by the consultation";
    EXPECT_TRUE(valor(QStringLiteral("select xmlx from danfe where numero='%1'").arg(Numero(1))).contains(QStringLiteral("<nfeProc")));
}

// The note of the list sent alone, authorised but its record not written:
// told, not printed as sent, the record still waits; sent again, the
// authority's duplicity is consulted and the note recorded authorised.
TEST_F(ContingenciaNfce, FocadaAutorizadaSemRegistroEAvisadaEGravadaNaProximaVez) {
    offlineNaLista(1);
    const QString c1 = chave(1);
    recusaGravarAutorizada(true);
    respostas_.pedidos.clear();
    EXPECT_FALSE(envio_->Executa(ModoContingencia::Focada, QString(), QDate(), false, 1));
    EXPECT_TRUE(mensagemCom(QStringLiteral("mas o registro não foi gravado"))) << todas().toStdString();
    EXPECT_EQ(status(1), QStringLiteral("NFCEOFFLINE"));
    EXPECT_EQ(impressas_, 0);

    recusaGravarAutorizada(false);
    nota_->AbreListaMovimento();
    ASSERT_TRUE(envio_->Executa(ModoContingencia::Focada, QString(), QDate(), false, 1)) << todas().toStdString();
    EXPECT_EQ(status(1), QStringLiteral("Autorizado"));
    EXPECT_EQ(chave(1), c1);
    EXPECT_EQ(impressas_, 1);
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 2);
    EXPECT_EQ(pedidosDe(QStringLiteral("consSitNFe")), 1) << "the duplicity answered by the consultation";
}

// The stop button takes effect between notes: the note under way is sent
// and recorded whole, the next is never started, and the failures so far
// are listed.
TEST_F(ContingenciaNfce, PararDepoisDeUmaFalhaListaEventoEErro) {
    offline(1);
    offline(2);
    offline(3);
    sefaz_->roteiro(QStringLiteral("enviNFe"), {0, 539, 0, QStringLiteral("Rejeicao: Duplicidade de NF-e com diferenca")});
    envio_->progresso = [this](int atual, int) {
        if (atual == 2) envio_->Para();  // pressed while the second note was under way
    };
    EXPECT_FALSE(executa());
    const QString texto = mensagemQueContem(QStringLiteral("Processo interrompido pelo usuário"));
    ASSERT_FALSE(texto.isEmpty());
    EXPECT_TRUE(texto.contains(QStringLiteral("evento: LOJA|a3|") + Numero(1)));
    EXPECT_TRUE(texto.contains(QStringLiteral("Erro: 539 - Rejeicao: Duplicidade de NF-e com diferenca")));
    EXPECT_FALSE(texto.contains(Numero(2))) << "the second note was sent";
    EXPECT_EQ(status(1), QStringLiteral("NFCEOFFLINE"));
    EXPECT_EQ(status(2), QStringLiteral("Autorizado"));
    EXPECT_EQ(status(3), QStringLiteral("NFCEOFFLINE"));
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 2) << "the third note never started";
    EXPECT_FALSE(envio_->EnviandoLote);
}

// Failed in the first pass, sent on the retry: its "evento" line goes, the
// "Erro" line stays (it does not carry the movement number).
TEST_F(ContingenciaNfce, RepeticaoTiraOEventoDaNotaEnviada) {
    offline(1);
    sefaz_->roteiro(QStringLiteral("enviNFe"), {0, 539, 0, QStringLiteral("Rejeicao: instavel")});
    sefaz_->lembraAutorizadas(true);
    responde(QStringLiteral("deseja continuar tentando?"), QStringLiteral("SIM"));
    ASSERT_TRUE(executa());
    EXPECT_EQ(status(1), QStringLiteral("Autorizado"));
    const QString texto = mensagemQueContem(QStringLiteral(", foi encontrado erros segue lista abaixo: "));
    EXPECT_TRUE(texto.contains(QStringLiteral("Erro: 539 - Rejeicao: instavel")));
    EXPECT_FALSE(texto.contains(QStringLiteral("evento:")));
    EXPECT_EQ(pedidosDe(QStringLiteral("consSitNFe")), 1) << "consulted before the second send";
}

TEST_F(ContingenciaNfce, RecusaDeCfopRemontaPelaVendaMantendoAChave) {
    struct Caso {
        const char* motivo;
        bool remonta;
    };
    const Caso casos[] = {{"Rejeicao: CFOP nao permitido para o CST informado", true},
                          {"REJEICAO: cfop NAO permitido PARA o cst INFORMADO", true},
                          {"Rejeicao: CST incompativel", false}};
    int i = 0;
    for (const Caso& caso : casos) {
        ++i;
        SCOPED_TRACE(caso.motivo);
        offline(i);
        const QString antes = chave(i);
        const QString xmlAntes = valor(QStringLiteral("select xmlx from danfe where numero='%1'").arg(Numero(i)));
        // The sale is corrected before the note is sent again.
        sql(QStringLiteral("update vendadet set descricao='PRODUTO CORRIGIDO' where numero='%1'").arg(Numero(i)));
        sefaz_->roteiro(QStringLiteral("enviNFe"), {0, 321, 0, QString::fromUtf8(caso.motivo)});
        executa();
        if (caso.remonta) {
            EXPECT_EQ(status(i), QStringLiteral("Autorizado")) << todas().toStdString();
            EXPECT_EQ(chave(i), antes) << "same number, series, emission type and code";
            const QString xml = valor(QStringLiteral("select xmlx from danfe where numero='%1'").arg(Numero(i)));
            EXPECT_TRUE(xml.contains(QStringLiteral("PRODUTO CORRIGIDO"))) << "rebuilt from the sale";
            EXPECT_TRUE(xml.contains(QStringLiteral("<tpEmis>9</tpEmis>")));
            EXPECT_TRUE(xml.contains(QStringLiteral("<autXML><CNPJ>11222333000181</CNPJ></autXML>"))) << "readers kept";
            QFile arquivada(JuntaCaminho(PastaPrograma(), PastaNfeBackup(), QStringLiteral("contingencia"),
                                         antes + QStringLiteral("-nfe.xml")));
            ASSERT_TRUE(arquivada.open(QIODevice::ReadOnly)) << "the printed note is kept";
            EXPECT_EQ(QString::fromUtf8(arquivada.readAll()), xmlAntes);
            EXPECT_EQ(valor(QStringLiteral("select count(*) from danfe where numero='%1'").arg(Numero(i))), QStringLiteral("1"));
            EXPECT_NE(valor(QStringLiteral("select count(*) from ") + TabelaLog + QStringLiteral(" where detalhe like '%chave anterior ") +
                            antes + QStringLiteral(", chave nova ") + antes + QStringLiteral("%'")),
                      QStringLiteral("0"))
                << "both keys logged";
        } else {
            EXPECT_EQ(status(i), QStringLiteral("NFCEOFFLINE"));
            EXPECT_TRUE(mensagemCom(QStringLiteral("Erro: 321 - Rejeicao: CST incompativel")));
        }
    }
}

TEST_F(ContingenciaNfce, RegistroOfflineDeModelo55EPulado) {
    offline(1);
    sql(QStringLiteral("update danfe set xmlx=replace(xmlx,'<mod>65</mod>','<mod>55</mod>')"));
    executa();
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 0);
    EXPECT_EQ(status(1), QStringLiteral("NFCEOFFLINE"));
}

// A sale numbered offline whose record was lost is issued again from the
// movement (same number, so the same key) and sent; a sale with its record
// is left alone.
TEST_F(ContingenciaNfce, RemontarEmiteDeNovoAsVendasSemRegistro) {
    offline(1);
    offline(2);
    const QString perdida = chave(1), guardada = chave(2);
    sql(QStringLiteral("delete from danfe where numero='%1'").arg(Numero(1)));
    sql(QStringLiteral("update venda set modelo='65'"));
    // The rebuilt note names the company's accountant as its reader.
    sql(QStringLiteral("update empresa set SpedContadorCnpj='11.222.333/0001-81'"));
    impressoes_.clear();
    ASSERT_TRUE(envio_->Executa(ModoContingencia::Remontar, QStringLiteral("LOJA"), QDate::currentDate(), true, 1))
        << todas().toStdString();
    EXPECT_EQ(status(1), QStringLiteral("Autorizado")) << todas().toStdString();
    EXPECT_EQ(chave(1), perdida);
    EXPECT_TRUE(valor(QStringLiteral("select xmlx from danfe where numero='%1'").arg(Numero(1)))
                    .contains(QStringLiteral("<autXML><CNPJ>11222333000181</CNPJ></autXML>")));
    EXPECT_EQ(status(2), QStringLiteral("NFCEOFFLINE")) << "it has its record";
    EXPECT_EQ(chave(2), guardada);
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 1);
    EXPECT_TRUE(impressoes_.isEmpty());
    EXPECT_TRUE(mensagemCom(QStringLiteral(", fim de processo verifique os envios no seu arquivo de danfe!")));
}

// The note the list stands on: refused unless it waits in contingency; sent
// alone, it is printed once.
TEST_F(ContingenciaNfce, FocadaEnviaANotaDaListaEImprime) {
    offlineNaLista(1);
    ASSERT_TRUE(envio_->Executa(ModoContingencia::Focada, QString(), QDate(), false, 1)) << todas().toStdString();
    EXPECT_EQ(status(1), QStringLiteral("Autorizado"));
    EXPECT_EQ(impressas_, 1);
    nota_->AbreListaMovimento();
    EXPECT_FALSE(envio_->Executa(ModoContingencia::Focada, QString(), QDate(), false, 1));
    EXPECT_TRUE(mensagemCom(QStringLiteral(", esta nota não está pendente de envio para Sefaz, as notas pendentes devem ter "
                                           "status de contingência!")));
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 1);
}

// Sending from a movement that has no note yet says so and what to do,
// never that a note is not pending.
TEST_F(ContingenciaNfce, FocadaSemNotaDizQueNaoHaNotaParaEnviar) {
    nota_->Danfe.fecha();
    EXPECT_FALSE(envio_->Executa(ModoContingencia::Focada, QString(), QDate(), false, 1));
    EXPECT_TRUE(mensagemCom(QStringLiteral(", não há nota para enviar: este movimento ainda não tem NFC-e gerada.")))
        << todas().toStdString();
    EXPECT_FALSE(mensagemCom(QStringLiteral("não está pendente"))) << todas().toStdString();
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 0);
}

TEST_F(ContingenciaNfce, IndiceErroNotaAchaAPrimeiraLinhaDoNumero) {
    const QStringList l{QStringLiteral("evento: LOJA|a3|VN-1"), QStringLiteral("Erro: x"), QStringLiteral("Erro: VN-1 de novo")};
    EXPECT_EQ(IndiceErroNota(l, QStringLiteral("VN-1")), 0);
    EXPECT_EQ(IndiceErroNota(l, QStringLiteral("de novo")), 2);
    EXPECT_EQ(IndiceErroNota(l, QStringLiteral("VN-2")), -1);
}

// Fifty counter sales while the authority is down: each printed twice and
// kept offline; the authority comes back and the day is sent.  Once more
// with a link that drops every fifth request after the authority got it.
TEST_F(ContingenciaNfce, CinquentaVendasOfflineEnviadasDepois) {
    for (const int derruba : {0, 5}) {
        SCOPED_TRACE(derruba);
        sql(QStringLiteral("delete from venda"));
        sql(QStringLiteral("delete from vendadet"));
        sql(QStringLiteral("delete from danfe"));
        QDir(JuntaCaminho(PastaPrograma(), PastaNfeBackup())).removeRecursively();
        sefaz_->para();
        impressoes_.clear();
        respostas_.roteiro.clear();
        responde(QStringLiteral("deseja entrar em contingência?"), QStringLiteral("SIM"));
        responde(QStringLiteral("deseja continuar?"), QStringLiteral("SIM"));
        const int base = derruba * 100;
        for (int i = 1; i <= 50; ++i) {
            venda(Numero(base + i));
            ASSERT_TRUE(EmitirNfce(tela_)) << i;
        }
        EXPECT_EQ(impressoes_.size(), 100) << "each printed twice";
        EXPECT_EQ(valor(QStringLiteral("select count(*) from danfe where autorizacao='NFCEOFFLINE'")), QStringLiteral("50"));
        QStringList chaves;
        for (int i = 1; i <= 50; ++i) chaves << chave(base + i);

        novaSefaz();
        sefaz_->lembraAutorizadas(true);
        sefaz_->derrubaCada(derruba);
        responde(QStringLiteral("deseja continuar tentando?"), QStringLiteral("SIM"));
        impressoes_.clear();
        executa();
        if (derruba) executa();  // the second run finds nothing left
        EXPECT_EQ(valor(QStringLiteral("select count(*) from danfe where autorizacao='Autorizado'")), QStringLiteral("50"));
        EXPECT_EQ(valor(QStringLiteral("select count(*) from venda v where nf<>'' and exists (select 1 from danfe d where "
                                       "d.numero=v.numero and d.autorizacao='Autorizado')")),
                  QStringLiteral("50"))
            << "no sale lost";
        QHash<QString, int> envios;
        for (const auto& r : sefaz_->requisicoes())
            if (r.mensagem == u"enviNFe") ++envios[QString::fromUtf8(r.xml).section(QStringLiteral("Id=\"NFe"), 1).left(44)];
        for (int i = 1; i <= 50; ++i) {
            EXPECT_EQ(chave(base + i), chaves[i - 1]) << "key kept";
            EXPECT_EQ(envios.value(chaves[i - 1]), 1) << "sent once, consulted on retry";
            EXPECT_TRUE(QFile::exists(JuntaCaminho(PastaPrograma(), PastaNfeBackup(), chaves[i - 1] + QStringLiteral("-nfe.xml"))));
        }
        EXPECT_TRUE(impressoes_.isEmpty());
    }
}

// Notes held offline and printed before their checks, which the authority
// would refuse: an item of CSOSN 101 (rule 383), or a signature by another
// company's certificate (213).  Sent alone, such a note is not sent as it
// is: it keeps waiting and the person is told why and how it goes.  The
// day's sending builds it again from the sale (corrected, for the code),
// under the same number and key, signed by the installation's certificate,
// and it is authorised; the printed note is kept.
TEST_F(ContingenciaNfce, AHeldNoteTheAuthorityWouldRefuseIsNotSentAsItIsButBuiltAgainFromTheSale) {
    const auto& certs = CertificadosTeste::padrao();
    CertificadoA1 outra, daLoja;
    ASSERT_TRUE(outra.carregaArquivo(certs.geraCliente(QStringLiteral("outracontingencia"),
                                                       QStringLiteral("OUTRA EMPRESA LTDA:44555666000181"), 30, false),
                                     certs.senha));
    ASSERT_TRUE(daLoja.carregaArquivo(certs.pfxAes, certs.senha));
    struct Caso {
        const char* nome;
        const char* de;    // in the note printed
        const char* para;  // what it was turned into
        QString trecho;    // what the person is told
    };
    const QByteArray csosn102 = "<ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102>";
    const Caso casos[] = {
        {"an item of CSOSN 101", csosn102.constData(),
         "<ICMSSN101><orig>0</orig><CSOSN>101</CSOSN><pCredSN>3.1000</pCredSN><vCredICMSSN>3.10</vCredICMSSN></ICMSSN101>",
         QStringLiteral("está com o CSOSN [101], que a secretaria rejeita na NFC-e de emitente do Simples Nacional (383")},
        {"another company's certificate", nullptr, nullptr,
         QStringLiteral("a nota foi assinada com o certificado do CNPJ 44555666000181, de outra empresa que a emitente (CNPJ "
                        "12345678000195)")},
    };
    const QRegularExpression assinante(QStringLiteral("<X509Certificate>([^<]+)</X509Certificate>"));
    QStringList chaves, impressas;
    int i = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        offlineNaLista(++i);
        chaves << chave(i);
        QByteArray xml = valor(QStringLiteral("select xmlx from danfe where numero='%1'").arg(Numero(i))).toUtf8();
        if (c.de) {
            ASSERT_TRUE(xml.contains(c.de)) << xml.toStdString();
            xml.replace(c.de, c.para);
            sql(QStringLiteral("update vendadet set sittrib='0101', icms=3.1 where numero='%1'").arg(Numero(i)));
        } else {
            QString texto = QString::fromUtf8(xml);
            ASSERT_TRUE(assinante.match(texto).hasMatch()) << xml.toStdString();
            texto.replace(assinante, QStringLiteral("<X509Certificate>") + QString::fromLatin1(outra.certificadoBase64()) +
                                         QStringLiteral("</X509Certificate>"));
            xml = texto.toUtf8();
        }
        impressas << QString::fromUtf8(xml);
        sql(QStringLiteral("update danfe set xmlx=x'%1' where numero='%2'").arg(QString::fromLatin1(xml.toHex()), Numero(i)));
        respostas_.pedidos.clear();
        EXPECT_FALSE(envio_->Executa(ModoContingencia::Focada, QString(), QDate(), false, 1));
        const QString texto = mensagemQueContem(QStringLiteral("não foi autorizada e continua pendente de envio"));
        for (const QString& t : {c.trecho, QStringLiteral("A nota não foi enviada: corrija e envie o dia da venda em \"Enviar "
                                                          "por período\"")})
            EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << todas().toStdString();
        EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 0) << "not sent as it is";
        EXPECT_EQ(status(i), QStringLiteral("NFCEOFFLINE"));
    }

    // The sale corrected, the day's sending builds both again and sends them.
    sql(QStringLiteral("update vendadet set sittrib='0102', icms=0"));
    ASSERT_TRUE(executa()) << todas().toStdString();
    for (int k = 1; k <= 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(status(k), QStringLiteral("Autorizado")) << todas().toStdString();
        EXPECT_EQ(chave(k), chaves[k - 1]) << "the same number and key";
        const QByteArray xml = valor(QStringLiteral("select xmlx from danfe where numero='%1'").arg(Numero(k))).toUtf8();
        EXPECT_TRUE(xml.contains(csosn102)) << xml.toStdString();
        EXPECT_EQ(assinante.match(QString::fromUtf8(xml)).captured(1).remove(QRegularExpression(QStringLiteral("\\s"))),
                  QString::fromLatin1(daLoja.certificadoBase64()))
            << "signed by the installation's certificate";
        EXPECT_EQ(XmllintNfe(xml), QString());
        QFile arquivada(JuntaCaminho(PastaPrograma(), PastaNfeBackup(), QStringLiteral("contingencia"),
                                     chaves[k - 1] + QStringLiteral("-nfe.xml")));
        ASSERT_TRUE(arquivada.open(QIODevice::ReadOnly)) << "the printed note is kept";
        EXPECT_EQ(QString::fromUtf8(arquivada.readAll()), impressas[k - 1]);
    }
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 2) << "only the notes built again were sent";
    for (const auto& r : sefaz_->requisicoes())
        if (r.mensagem == u"enviNFe") EXPECT_TRUE(r.schemaValido && r.assinaturaValida) << r.errosSchema.join(u'\n').toStdString();
}

}  // namespace nfce_teste
