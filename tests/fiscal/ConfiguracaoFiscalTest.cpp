/*
 * Exercises the settings of the NFC-e and NF-e screens: defaults, saving and reading per company,
 * accepted emission modes, certificates and their passwords, the proxy and the schema folder. The
 * usual path fills a ConfiguracaoFiscal, saves it with GravarConfiguracao, reads it back with
 * LerConfiguracao and checks both the raw fields and the values derived from them. Every test but
 * the one on accepted modes creates a PastaTeste first, because the settings and password files
 * are looked up in that temporary folder. The user name that opens the messages comes from the
 * global UsuarioLogado, so tests that compare those texts set it beforehand.
 */
#include "core/Globais.h"
#include "core/Proceda.h"
#include "schema/CarregaConfiguracao.h"
#include "fiscal/ConfiguracaoFiscal.h"
#include "fiscal/ConfiguracaoTransporte.h"
#include "fiscal/ConfiguracaoTelaFiscal.h"
#include "platform/fiscaldoc/ServicosNfe.h"
#include "platform/sys/ArquivoIni.h"
#include "support/ApresentadorRoteirizado.h"
#include "support/AutoridadeFiscalTeste.h"
#include "support/CertificadosTeste.h"
#include "support/PastaTeste.h"
#include "support/ServidorLoopback.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>


using namespace fiscal;

namespace {

// A file that does not open reads as empty text, so a check that something is absent would hold
// for it as well.
QString Texto(const QString& arquivo) {
    QFile f(arquivo);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// Mode 0600: nobody but the owner reads or writes it.
bool SoDoDono(const QString& arquivo) {
    const QFileDevice::Permissions p = QFileInfo(arquivo).permissions();
    // Every bit of group and others must be off, while the owner needs both read and write. The
    // owner's execute bit is not looked at, and a missing file gives false.
    const QFileDevice::Permissions outros = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return QFileInfo::exists(arquivo) && (p & outros) == 0 && (p & QFileDevice::ReadOwner) &&
           (p & QFileDevice::WriteOwner);
}

TEST(ConfiguracaoFiscal, SemArquivoValemOsPadroes) {
    PastaTeste pasta(QStringLiteral("zvfisc-XXXXXX"));
    // An empty company name is valid input, and reading with no settings file at all still returns
    // a full set of defaults.
    const ConfiguracaoFiscal nfe = LerConfiguracao(TelaFiscal::Nfe, QString());
    // Nothing of fiscal value leaves a workstation nobody set up, and no
    // state is assumed for the issuer.
    EXPECT_EQ(nfe.ambiente, 1);
    // The setting and the code sent are different scales: ambiente 1 gives tpAmb 2, just as
    // formaEmissao 0 gives tpEmis 1 below. Comparing one with the other would confuse production
    // with homologation.
    EXPECT_EQ(nfe.tpAmb(), 2) << "homologation";
    EXPECT_EQ(nfe.formaEmissao, 0);
    EXPECT_EQ(FormasEmissao().value(nfe.formaEmissao), QStringLiteral("teNormal"));
    EXPECT_EQ(nfe.tpEmis(), 1);
    EXPECT_EQ(nfe.danfe, 0) << "portrait";
    EXPECT_EQ(nfe.uf, QString());
    EXPECT_EQ(nfe.numeroTentativas, 5);
    // Midnight of 30/12/1899 is day zero of Delphi's TDateTime; here it is what a contingency
    // start reads as when none was saved.
    EXPECT_EQ(nfe.contingenciaDataHora, QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_EQ(nfe.versaoSchemas, QStringLiteral("4.00"));
    const ConfiguracaoFiscal nfce = LerConfiguracao(TelaFiscal::Nfce, QString());
    EXPECT_EQ(nfce.larguraPagina, 280);
    EXPECT_EQ(nfce.margemEsquerda, -1.0);
    // With nothing saved, the printed quantity has no decimals and the unit value has two.
    EXPECT_EQ(nfce.casasQtdeDanfe, 0);
    EXPECT_EQ(nfce.casasVendaDanfe, 2);
}

TEST(ConfiguracaoFiscal, GravaELeNaSecaoDaEmpresaOuMonoempresa) {
    PastaTeste pasta(QStringLiteral("zvfisc-XXXXXX"));
    ConfiguracaoFiscal c;
    c.ambiente = 1;
    // Position 8 in FormasEmissao() is the offline mode of the NFC-e; read back below, it gives
    // tpEmis 9.
    c.formaEmissao = 8;
    c.danfe = 1;
    c.casasQtde = QStringLiteral("-1");
    c.casasVenda = QStringLiteral("1");
    c.crt = QStringLiteral("1");
    c.contingenciaDataHora = QDateTime(QDate(2026, 12, 1), QTime(8, 30));
    c.larguraPagina = 300;
    ASSERT_TRUE(GravarConfiguracao(TelaFiscal::Nfce, QString(), c));
    // The file is opened directly here, so the section names, keys and text formats are checked
    // apart from the code that reads them back.
    ArquivoIni ini(ArquivoConfiguracaoFiscal());
    EXPECT_TRUE(ini.existeSecao(QStringLiteral("monoempresa")));
    EXPECT_EQ(ini.le(QStringLiteral("monoempresa"), QStringLiteral("Ambiente")), QStringLiteral("1"));
    // Dates are stored as day/month/year with seconds, so 1 December 2026 at 8:30 becomes
    // 01/12/2026 08:30:00.
    EXPECT_EQ(ini.le(QStringLiteral("monoempresa"), QStringLiteral("contingenciadatahora")),
              QStringLiteral("01/12/2026 08:30:00"));
    // This test never sets such a value: a save also writes the Geral section, beside the
    // company's own.
    EXPECT_EQ(ini.le(QStringLiteral("Geral"), QStringLiteral("Salvar")), QStringLiteral("1"));

    // Saved under an empty name and read under one of three blanks: both lead to the section
    // monoempresa, so a company name of blanks does not get a section of its own.
    const ConfiguracaoFiscal lida = LerConfiguracao(TelaFiscal::Nfce, QStringLiteral("   "));
    EXPECT_EQ(lida.tpAmb(), 2);
    EXPECT_EQ(lida.tpEmis(), 9);
    EXPECT_EQ(lida.danfe, 1);
    EXPECT_EQ(lida.casasQtdeDanfe, 0) << "quantity decimals -1 show as 0";
    EXPECT_EQ(lida.casasVendaDanfe, 2) << "unit value decimals 1 show as 2";
    EXPECT_EQ(lida.larguraPagina, 300);
    EXPECT_EQ(lida.contingenciaDataHora, c.contingenciaDataHora);
    // Another company reads its own (still empty) section.
    EXPECT_EQ(LerConfiguracao(TelaFiscal::Nfce, QStringLiteral("FILIAL")).ambiente, 1);
}

// The NF-e's waits are milliseconds; a value under 1000 was typed in seconds.
TEST(ConfiguracaoFiscal, EsperasDaNfe) {
    PastaTeste pasta(QStringLiteral("zvfisc-XXXXXX"));
    // "3" is under 1000 and becomes 3 * 1000 = 3000, "1500" stays as it is, and both "0" and an
    // empty text give 0 without an error. A decimal comma or letters are reported through erro.
    const struct { const char* aguardar; int ms; bool ok; } casos[] = {
        {"3", 3000, true}, {"1500", 1500, true}, {"0", 0, true}, {"", 0, true}, {"3,5", 0, false}, {"abc", 0, false},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.aguardar);
        ConfiguracaoFiscal c;
        c.aguardar = QString::fromLatin1(k.aguardar);
        // Both waits get the same text, so each case tests the conversion of the two fields. In
        // the refused cases the error alone is checked, not what the waits then hold.
        c.intervalo = QString::fromLatin1(k.aguardar);
        c.tentativas = QStringLiteral("7");
        GravarConfiguracao(TelaFiscal::Nfe, QStringLiteral("MATRIZ"), c);
        QString erro;
        const ConfiguracaoFiscal lida = LerConfiguracao(TelaFiscal::Nfe, QStringLiteral("MATRIZ"), &erro);
        // An empty erro is how the read says that the values were accepted.
        EXPECT_EQ(erro.isEmpty(), k.ok) << erro.toStdString();
        if (k.ok) {
            EXPECT_EQ(lida.aguardarMs, k.ms);
            EXPECT_EQ(lida.intervaloMs, k.ms);
            EXPECT_EQ(lida.numeroTentativas, 7);
        }
    }
}

// RecusaFormaEmissao answers with a text: empty when the screen accepts the mode, the reason
// otherwise. The screens are asked about the same nine positions, and only normal emission is
// accepted by both.
TEST(ConfiguracaoFiscal, FormasDeEmissaoAceitasPorTela) {
    // NFC-e: normal and offline only; NF-e: normal, FS-DA and the two SVC
    // modes of layout 4.00 (teSVCSP has no tpEmis there).
    const bool nfce[] = {true, false, false, false, false, false, false, false, true};
    // Both arrays follow the order of FormasEmissao(): the NFC-e accepts positions 0 and 8, the
    // NF-e 0, 4, 5 and 6.
    const bool nfe[] = {true, false, false, false, true, true, true, false, false};
    // Asserted before the loop, which reads nine entries of each array. A mode added to the list
    // needs an entry in both.
    ASSERT_EQ(FormasEmissao().size(), 9);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(FormasEmissao().at(i).toStdString());
        EXPECT_EQ(RecusaFormaEmissao(TelaFiscal::Nfce, i).isEmpty(), nfce[i]);
        EXPECT_EQ(RecusaFormaEmissao(TelaFiscal::Nfe, i).isEmpty(), nfe[i]);
    }
    // The text starts with a comma because it is the tail of a sentence; its beginning is not part
    // of what the function returns.
    EXPECT_EQ(RecusaFormaEmissao(TelaFiscal::Nfce, 2),
              QStringLiteral(", as opções para uso disponibilizada pelo sistema é NORMAL ou OFF-Line!"));
}

// Each screen keeps its own emission mode, reason and start.  A file of the
// time when one key served both is read by each screen only where the mode
// is one of its own (an NFC-e offline mode never sends the NF-e offline, an
// NF-e contingency never the NFC-e), and a save of one screen leaves what the
// other issues in as it was.
TEST(ConfiguracaoFiscal, CadaModeloGuardaSuaFormaDeEmissao) {
    const QDateTime inicio(QDate(2026, 12, 1), QTime(8, 30));
    // Each case gives the value under the old shared key and what each screen must read from it.
    // Old value 8 gives 8 to the NFC-e and 0, normal, to the NF-e; 4 and 6 go the other way round,
    // and 0 is normal for both.
    const struct {
        const char* legado;
        int nfce, nfe;
    } casos[] = {{"8", 8, 0}, {"4", 0, 4}, {"6", 0, 6}, {"0", 0, 0}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.legado);
        PastaTeste pasta(QStringLiteral("zvfisc-XXXXXX"));
        // The old file is written key by key, since GravarConfiguracao would already store the
        // mode the way the screens keep it now.
        ArquivoIni antigo(ArquivoConfiguracaoFiscal());
        antigo.escreve(QStringLiteral("LOJA"), QStringLiteral("FormaEmissao"), QString::fromLatin1(k.legado));
        antigo.escreve(QStringLiteral("LOJA"), QStringLiteral("contingenciamotivo"), QStringLiteral("Sem acesso a internet"));
        antigo.escreve(QStringLiteral("LOJA"), QStringLiteral("contingenciadatahora"), QStringLiteral("01/12/2026 08:30:00"));
        ASSERT_TRUE(antigo.grava());
        // Both screens are read before any save, so the file still holds nothing but the old keys.
        for (const auto& [tela, forma] : {std::pair{TelaFiscal::Nfce, k.nfce}, std::pair{TelaFiscal::Nfe, k.nfe}}) {
            const ConfiguracaoFiscal c = LerConfiguracao(tela, QStringLiteral("LOJA"));
            EXPECT_EQ(c.formaEmissao, forma) << (tela == TelaFiscal::Nfe ? "NF-e" : "NFC-e");
            // A contingency taken from the old key comes with its reason and start.
            if (forma != 0) {
                EXPECT_EQ(c.contingenciaMotivo, QStringLiteral("Sem acesso a internet"));
                EXPECT_EQ(c.contingenciaDataHora, inicio);
            }
        }

        // Each screen's save leaves the other's mode, reason and start alone.
        ConfiguracaoFiscal nfce = LerConfiguracao(TelaFiscal::Nfce, QStringLiteral("LOJA"));
        // Only these three fields change on settings just read, so the rest is saved back as it
        // was found.
        nfce.formaEmissao = 8;
        nfce.contingenciaMotivo = QStringLiteral("Sem acesso a internet na loja");
        nfce.contingenciaDataHora = inicio.addDays(1);
        ASSERT_TRUE(GravarConfiguracao(TelaFiscal::Nfce, QStringLiteral("LOJA"), nfce));
        ConfiguracaoFiscal nfe = LerConfiguracao(TelaFiscal::Nfe, QStringLiteral("LOJA"));
        // The NF-e has not saved yet and still depends on the old value. With 4 as the old value
        // it must go on reading 4 with the original start, although the NFC-e has just saved 8
        // with a start one day later.
        EXPECT_EQ(nfe.formaEmissao, k.nfe) << "after the NFC-e's save";
        if (k.nfe != 0) EXPECT_EQ(nfe.contingenciaDataHora, inicio);
        nfe.formaEmissao = 6;
        nfe.contingenciaMotivo = QStringLiteral("SEFAZ autorizadora fora de operação");
        // The starts are set apart on purpose: the original day, one day later for the NFC-e and
        // two for the NF-e. A value read from the wrong screen would therefore show.
        nfe.contingenciaDataHora = inicio.addDays(2);
        ASSERT_TRUE(GravarConfiguracao(TelaFiscal::Nfe, QStringLiteral("LOJA"), nfe));
        // This read comes after both saves: the NFC-e must keep 8 and its own start even though
        // the NF-e saved 6 last.
        const ConfiguracaoFiscal nfceDepois = LerConfiguracao(TelaFiscal::Nfce, QStringLiteral("LOJA"));
        EXPECT_EQ(nfceDepois.formaEmissao, 8) << "after the NF-e's save";
        EXPECT_EQ(nfceDepois.contingenciaDataHora, inicio.addDays(1));
        EXPECT_EQ(nfceDepois.contingenciaMotivo, QStringLiteral("Sem acesso a internet na loja"));
        const ConfiguracaoFiscal nfeDepois = LerConfiguracao(TelaFiscal::Nfe, QStringLiteral("LOJA"));
        EXPECT_EQ(nfeDepois.formaEmissao, 6);
        EXPECT_EQ(nfeDepois.contingenciaDataHora, inicio.addDays(2));
    }
}

// A mode the NF-e does not keep is refused naming the modes it does offer
// (with the issuer's state, only the virtual contingency that serves it),
// never the refused one among them.
TEST(ConfiguracaoFiscal, RecusaDaFormaNomeiaSoAsOferecidas) {
    PastaTeste pasta(QStringLiteral("zvfisc-XXXXXX"));
    // Makes the shipped web service folder appear inside the test folder. It is done before the
    // first refusal is asked for a given state.
    ASSERT_TRUE(QFile::link(QStringLiteral(ZELVAR_SOURCE_DIR "/resources/fiscal-webservices"),
                            pasta.caminho(QStringLiteral("WebServices"))));
    // The position is found by name, so the cases do not depend on where teDPEC stands in the
    // list.
    const int dpec = int(FormasEmissao().indexOf(QStringLiteral("teDPEC")));
    // Which virtual contingency is offered depends on the state: SVC-RS for BA, SVC-AN for SP, and
    // both when the state is empty. Mode 8 belongs to the NFC-e and is refused here. Only the end
    // of the message is compared, from the word Normal on.
    const struct {
        int forma;
        const char* uf;
        const char* oferecidas;
    } casos[] = {
        {dpec, "BA", "Normal, Contingência FS-DA ou Contingência SVC-RS!"},
        {dpec, "SP", "Normal, Contingência FS-DA ou Contingência SVC-AN!"},
        {1, "", "Normal, Contingência FS-DA, Contingência SVC-AN ou Contingência SVC-RS!"},
        {8, "BA", "Normal, Contingência FS-DA ou Contingência SVC-RS!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.uf) + " " + std::to_string(c.forma));
        const QString recusa = RecusaFormaEmissao(TelaFiscal::Nfe, c.forma, QString::fromLatin1(c.uf));
        EXPECT_TRUE(recusa.endsWith(QString::fromUtf8(c.oferecidas))) << recusa.toStdString();
        // The user must not see the list's internal names or modes that are not offered. The
        // comparison is case-sensitive, which is why offline appears in two spellings.
        for (const char* nome : {"DPEC", "SCAN", "teNormal", "teFSDA", "teSVC", "OffLine", "Offline"})
            EXPECT_FALSE(recusa.contains(QString::fromLatin1(nome))) << nome << ": " << recusa.toStdString();
    }
    // The virtual contingency of another state is refused naming the state's own.
    EXPECT_TRUE(RecusaFormaEmissao(TelaFiscal::Nfe, 5, QStringLiteral("BA")).contains(QStringLiteral("Contingência SVC-RS")));
    // For BA, mode 5 is refused and mode 6 accepted, so the same mode can be right for one issuer
    // and wrong for another.
    EXPECT_TRUE(RecusaFormaEmissao(TelaFiscal::Nfe, 6, QStringLiteral("BA")).isEmpty());
}

// The NFC-e keeps a certificate per company; the NF-e one per machine.  The
// passwords stay out of the settings file, in a 0600 file of their own, and
// an old file's plain password moves there on the first read.
TEST(ConfiguracaoFiscal, CertificadosPorEmpresaESenhasProtegidas) {
    PastaTeste pasta(QStringLiteral("zvfisc-XXXXXX"));
    ConfiguracaoFiscal a;
    a.caminhoCertificado = QStringLiteral("/certs/matriz.pfx");
    a.senhaCertificado = QStringLiteral("senha-matriz");
    ConfiguracaoFiscal b;
    b.caminhoCertificado = QStringLiteral("/certs/filial.pfx");
    b.senhaCertificado = QStringLiteral("senha-filial");
    b.proxySenha = QStringLiteral("senha-proxy");
    // The order of the two saves matters: FILIAL comes last, so its path is what the NF-e screen
    // finds later, even when it asks for MATRIZ.
    ASSERT_TRUE(GravarConfiguracao(TelaFiscal::Nfce, QStringLiteral("MATRIZ"), a));
    ASSERT_TRUE(GravarConfiguracao(TelaFiscal::Nfce, QStringLiteral("FILIAL"), b));
    EXPECT_EQ(LerConfiguracao(TelaFiscal::Nfce, QStringLiteral("MATRIZ")).caminhoCertificado, a.caminhoCertificado);
    EXPECT_EQ(LerConfiguracao(TelaFiscal::Nfce, QStringLiteral("MATRIZ")).senhaCertificado, a.senhaCertificado);
    EXPECT_EQ(LerConfiguracao(TelaFiscal::Nfce, QStringLiteral("FILIAL")).caminhoCertificado, b.caminhoCertificado);
    EXPECT_EQ(LerConfiguracao(TelaFiscal::Nfce, QStringLiteral("FILIAL")).senhaCertificado, b.senhaCertificado);
    // The NF-e screen reads the one path of the machine: the last saved.
    EXPECT_EQ(LerConfiguracao(TelaFiscal::Nfe, QStringLiteral("MATRIZ")).caminhoCertificado, b.caminhoCertificado);

    // Read as plain text, because LerConfiguracao would join the passwords to the settings again
    // and hide where they are kept.
    const QString ini = Texto(ArquivoConfiguracaoFiscal());
    for (const char* segredo : {"senha-matriz", "senha-filial", "senha-proxy"})
        EXPECT_FALSE(ini.contains(QLatin1String(segredo))) << segredo;
    EXPECT_TRUE(SoDoDono(ArquivoSenhasFiscais()));
    // The proxy password was saved by the NFC-e screen under FILIAL and is read here by the NF-e
    // screen without a company, so it is shared and does not follow the company like the
    // certificate's.
    EXPECT_EQ(LerConfiguracao(TelaFiscal::Nfe, QString()).proxySenha, QStringLiteral("senha-proxy"));

    pasta.escreve(QStringLiteral("zelvarnfe.ini"), "[Certificado]\r\nCaminho=/c/velho.pfx\r\nSenha=antiga\r\n");
    // With the password file gone, the old password can come only from the plain text in the
    // settings file.
    QFile::remove(ArquivoSenhasFiscais());
    // This read also changes the files: it returns the old password and moves it out of the
    // settings. The checks that follow depend on it having run.
    EXPECT_EQ(LerConfiguracao(TelaFiscal::Nfe, QString()).senhaCertificado, QStringLiteral("antiga"));
    EXPECT_FALSE(Texto(ArquivoConfiguracaoFiscal()).contains(QStringLiteral("antiga")));
    // Only the password leaves the old file; the certificate path stays where it was.
    EXPECT_TRUE(Texto(ArquivoConfiguracaoFiscal()).contains(QStringLiteral("Caminho=/c/velho.pfx")));
    EXPECT_TRUE(SoDoDono(ArquivoSenhasFiscais()));
}

// A company renamed onto a name under which a company deleted or renamed
// before left its sections: in every fiscal file (the NF-e's settings and
// passwords, the CT-e's) the renamed company keeps its own certificate, its
// password and its regime code, and nothing of the stale section stays
// beside them; another company is untouched, and the files that hold
// passwords stay the owner's.  A file where the renamed company has no
// section keeps the stale one as it was.
TEST(ConfiguracaoFiscal, RenameOntoAStaleSectionKeepsTheRenamedCompanysCertificateAndPassword) {
    PastaTeste pasta(QStringLiteral("zvfisc-XXXXXX"));
    // VELHA carries a crt that LOJA lacks, and both have a serial number. If the rename merged the
    // sections instead of replacing the stale one, crt=3 would survive under the new name.
    pasta.escreve(QStringLiteral("zelvarnfe.ini"), "[LOJA]\nCaminho=/certs/loja.pfx\nnumeroseriecertificado=AAA\n"
                                                   "[VELHA]\nCaminho=/certs/velha.pfx\ncrt=3\nnumeroseriecertificado=ZZZ\n"
                                                   "[OUTRA]\nCaminho=/certs/outra.pfx\n");
    pasta.escreve(QStringLiteral("zelvarnfe-senhas.ini"),
                  "[LOJA]\nSenha=senha-loja\n[VELHA]\nSenha=senha-velha\n[OUTRA]\nSenha=senha-outra\n");
    // Unlike the NF-e settings, this file keeps the password beside the path. NumSerie exists only
    // in the stale section, so it must be gone after the rename.
    pasta.escreve(QStringLiteral("ZelvarCTeConfig.ini"), "[LOJA]\nCaminho=/certs/loja-cte.pfx\nSenha=cte-loja\n"
                                                         "[VELHA]\nCaminho=/certs/velha-cte.pfx\nSenha=cte-velha\nNumSerie=ZZZ\n");
    // Here LOJA has no section, so there is nothing to move and VELHA must come through unchanged.
    pasta.escreve(QStringLiteral("ZelvarMDFeConfig.ini"), "[VELHA]\nCaminho=/certs/velha-mdfe.pfx\n");
    const QString cte = pasta.caminho(QStringLiteral("ZelvarCTeConfig.ini")),
                  mdfe = pasta.caminho(QStringLiteral("ZelvarMDFeConfig.ini"));
    QString erro;
    // The arguments are the old name and then the new one; a single call covers the settings, the
    // passwords and the transport files.
    ASSERT_TRUE(RenomeiaEmpresaConfiguracaoFiscal(QStringLiteral("LOJA"), QStringLiteral("VELHA"), &erro))
        << erro.toStdString();

    // Settings and password come from two files, so reading them under the new name shows that
    // both were renamed together. A rename of the first alone would leave the new name with the
    // stale password senha-velha.
    const ConfiguracaoFiscal nfce = LerConfiguracao(TelaFiscal::Nfce, QStringLiteral("VELHA"));
    EXPECT_EQ(nfce.caminhoCertificado, QStringLiteral("/certs/loja.pfx"));
    EXPECT_EQ(nfce.senhaCertificado, QStringLiteral("senha-loja"));
    EXPECT_EQ(nfce.numeroSerie, QStringLiteral("AAA"));
    EXPECT_EQ(nfce.crt, QString()) << "no regime code of the company gone";
    // The old name must not stay behind as a copy in either file.
    EXPECT_FALSE(ArquivoIni(ArquivoConfiguracaoFiscal()).existeSecao(QStringLiteral("LOJA")));
    EXPECT_FALSE(ArquivoIni(ArquivoSenhasFiscais()).existeSecao(QStringLiteral("LOJA")));
    const ConfiguracaoFiscal outra = LerConfiguracao(TelaFiscal::Nfce, QStringLiteral("OUTRA"));
    EXPECT_EQ(outra.caminhoCertificado, QStringLiteral("/certs/outra.pfx"));
    EXPECT_EQ(outra.senhaCertificado, QStringLiteral("senha-outra"));

    const ConfiguracaoTransporte conhecimento = LeConfiguracaoTransporte(TipoTransporte::CTe, cte, QStringLiteral("VELHA"));
    EXPECT_EQ(conhecimento.caminho, QStringLiteral("/certs/loja-cte.pfx"));
    EXPECT_EQ(conhecimento.senha, QStringLiteral("cte-loja"));
    // An empty serial number shows that the stale section was dropped, not filled over.
    EXPECT_EQ(conhecimento.numSerie, QString());
    EXPECT_FALSE(ArquivoIni(cte).existeSecao(QStringLiteral("LOJA")));
    EXPECT_EQ(LeConfiguracaoTransporte(TipoTransporte::MDFe, mdfe, QStringLiteral("VELHA")).caminho,
              QStringLiteral("/certs/velha-mdfe.pfx"));
    EXPECT_TRUE(SoDoDono(ArquivoSenhasFiscais()));
    // The CT-e file holds passwords itself, so it must meet the same permission rule as the
    // password file.
    EXPECT_TRUE(SoDoDono(cte));
}

TEST(ConfiguracaoFiscal, CertificadoEscolhidoEVencimento) {
    PastaTeste pasta(QStringLiteral("zvfisc-XXXXXX"));
    const auto& certs = CertificadosTeste::padrao();
    ASSERT_TRUE(certs.ok) << certs.erro.toStdString();
    UsuarioLogado = QStringLiteral("ANA");
    // A certificate with five days left, which is still usable but close enough to its end to
    // bring the warning.
    const QString proximo = certs.geraCliente(QStringLiteral("vence"), QStringLiteral("LOJA:12345678000195"), 5, true);
    ASSERT_FALSE(proximo.isEmpty());

    // carrega is the expected result and mensagem a part of the expected text, null when nothing
    // may be shown. The two are independent: the certificate with five days left loads and still
    // warns. A serial number without a file is refused with a text that mentions .pfx.
    const struct { const char* nome; QString caminho, senha, serie; bool carrega; const char* mensagem; } casos[] = {
        {"válido", certs.pfxLegado, certs.senha, QString(), true, nullptr},
        {"vence em 5 dias", proximo, certs.senha, QString(), true,
         "ANA, Verifique o vencimento do certificado selecionado! O vencimento está para o dia "},
        {"senha errada", certs.pfxAes, QStringLiteral("x"), QString(), false, "ANA, aconteceu um erro inesperado:"},
        {"só número de série", QString(), QString(), QStringLiteral("1A2B3C"), false, ".pfx"},
        {"nada escolhido", QString(), QString(), QString(), false,
         "ANA, você deve selecionar o certificado para esta configuração."},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        // A new presenter for each case, so the messages counted below belong to this case alone.
        ApresentadorRoteirizado apresentador;
        ConfiguracaoFiscal c;
        c.caminhoCertificado = k.caminho;
        c.senhaCertificado = k.senha;
        c.numeroSerie = k.serie;
        CertificadoA1 cert;
        QDateTime validade;
        EXPECT_EQ(CarregaCertificadoConfigurado(c, cert, &validade), k.carrega);
        if (!k.mensagem) {
            EXPECT_TRUE(apresentador.pedidos().isEmpty());
            continue;
        }
        // Exactly one message is expected, and the check stops the test before the first entry of
        // an empty list could be read.
        ASSERT_EQ(apresentador.pedidos().size(), 1);
        EXPECT_TRUE(apresentador.pedidos()[0].texto.contains(QString::fromUtf8(k.mensagem)))
            << apresentador.pedidos()[0].texto.toStdString();
        EXPECT_EQ(apresentador.pedidos()[0].titulo, QStringLiteral("Atenção"));
        EXPECT_FALSE(apresentador.pedidos()[0].texto.contains(certs.senha)) << "never the password";
    }
    // The day is passed in, which fixes the edge of the warning: from 12 to 21 December is 9 days
    // and warns, while 22 December, 10 days ahead, gives an empty text. The date is shown with a
    // two-digit year.
    EXPECT_EQ(AvisoVencimentoCertificado(QDateTime(QDate(2026, 12, 21), QTime(12, 0)), QDate(2026, 12, 12)),
              QStringLiteral("ANA, Verifique o vencimento do certificado selecionado! O vencimento está para o dia "
                             "21/12/26."));
    EXPECT_TRUE(AvisoVencimentoCertificado(QDateTime(QDate(2026, 12, 22), QTime(12, 0)), QDate(2026, 12, 12)).isEmpty());
}

// The settings page refuses a certificate before it is saved: one that does
// not open with the password, an expired one, one of another company (a
// branch signs with its head office's: same CNPJ root).
TEST(ConfiguracaoFiscal, ConferenciaDoCertificadoAoSalvar) {
    PastaTeste pasta(QStringLiteral("zvfisc-XXXXXX"));
    const auto& certs = CertificadosTeste::padrao();
    ASSERT_TRUE(certs.ok) << certs.erro.toStdString();
    UsuarioLogado = QStringLiteral("ANA");
    // A certificate that opens with the usual password but carries another company's CNPJ, so the
    // company check is the only one that can refuse it.
    const QString outra = certs.geraCliente(QStringLiteral("outra"), QStringLiteral("OUTRA LTDA:11222333000181"), 30, false);
    ASSERT_FALSE(outra.isEmpty());
    const QDate hoje = QDate::currentDate();
    // The reference day is a column of its own, so an expired certificate is tried by moving the
    // day 40 years ahead. The company's CNPJ is given with its punctuation: 12.345.678/0002-76
    // shares the first eight digits with the certificate's 12345678000195 and is accepted as a
    // branch. An empty CNPJ leaves nothing to compare and is accepted too.
    const struct { const char* nome; QString caminho, senha, cnpj; QDate dia; bool ok; const char* mensagem; } casos[] = {
        {"válido, da empresa", certs.pfxAes, certs.senha, QStringLiteral("12.345.678/0001-95"), hoje, true, nullptr},
        {"filial da mesma raiz", certs.pfxAes, certs.senha, QStringLiteral("12.345.678/0002-76"), hoje, true, nullptr},
        {"empresa ainda sem CNPJ", certs.pfxAes, certs.senha, QString(), hoje, true, nullptr},
        {"senha errada", certs.pfxAes, QStringLiteral("errada"), QString(), hoje, false,
         "ANA, o certificado não abriu com a senha informada, verifique a senha e o arquivo ("},
        {"vencido", certs.pfxAes, certs.senha, QString(), hoje.addYears(40), false, "ANA, o certificado venceu em "},
        {"de outra empresa", outra, certs.senha, QStringLiteral("12.345.678/0001-95"), hoje, false,
         "ANA, o certificado é do CNPJ 11222333000181 e a empresa é do CNPJ 12345678000195, selecione o certificado da empresa!"},
        {"arquivo que não existe", pasta.caminho(QStringLiteral("nada.pfx")), certs.senha, QString(), hoje, false,
         "ANA, o arquivo do certificado não foi encontrado: "},
        {"nenhum", QString(), QString(), QString(), hoje, false,
         "ANA, você deve selecionar o certificado para esta configuração."},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        // The outcome and its message come back in the result, so no presenter is needed here.
        const ConferenciaCertificado c = ConfereCertificado(k.caminho, k.senha, k.cnpj, k.dia);
        EXPECT_EQ(c.ok, k.ok) << c.mensagem.toStdString();
        // Only the start is compared, because the rest can vary, such as the expiry date or the
        // path of the file.
        if (k.mensagem) EXPECT_TRUE(c.mensagem.startsWith(QString::fromUtf8(k.mensagem))) << c.mensagem.toStdString();
        EXPECT_FALSE(c.mensagem.contains(certs.senha)) << "never the password";
        if (k.ok) {
            // This is the CNPJ in the certificate, not the company's: the branch case also gives
            // the head office's number.
            EXPECT_EQ(c.cnpj, QStringLiteral("12345678000195"));
            EXPECT_TRUE(c.validoAte.isValid());
        }
    }
}

// The proxy of the settings is applied: a proxy that is not there stops the
// request even though the service itself is up.
TEST(ConfiguracaoFiscal, ProxyECaDaConfiguracaoChegamAoCliente) {
    PastaTeste pasta(QStringLiteral("zvfisc-XXXXXX"));
    AutoridadeFiscalTeste sefaz;
    ASSERT_TRUE(sefaz.ativo()) << sefaz.erro().toStdString();
    CertificadoA1 cert;
    ASSERT_TRUE(cert.carregaArquivo(CertificadosTeste::padrao().pfxAes, CertificadosTeste::padrao().senha));

    ConfiguracaoFiscal c;
    // The test server's certificate authority goes through the settings file, so the first request
    // succeeds only if the value survives the save, the read and ConexaoFiscal.
    c.arquivoCa = sefaz.arquivoCa();
    c.tempoLimite = 5;
    GravarConfiguracao(TelaFiscal::Nfce, QString(), c);
    ConfiguracaoFiscal lida = LerConfiguracao(TelaFiscal::Nfce, QString());
    ClienteNfe cliente(QStringLiteral("NFCe"), 29, QStringLiteral("BA"), 2);
    // Sends the status request to the test server instead of the state's real address.
    cliente.setEndereco(ServicoNfe::Status, sefaz.url());
    cliente.setConexao(ConexaoFiscal(lida, cert));
    // 107 is the authority's code for a service in operation; it is the working case the proxy
    // failure is compared with.
    EXPECT_EQ(cliente.status().cStat, 107);

    // A port nobody listens on, as the proxy.
    const int portaFechada = PortaFechada();
    c.proxyHost = QStringLiteral("127.0.0.1");
    c.proxyPorta = QString::number(portaFechada);
    GravarConfiguracao(TelaFiscal::Nfce, QString(), c);
    lida = LerConfiguracao(TelaFiscal::Nfce, QString());
    // One attempt is enough to see the failure, and the closed port would refuse the repeats as
    // well. It is set on the settings already read, not in the file.
    lida.numeroTentativas = 1;
    cliente.setConexao(ConexaoFiscal(lida, cert));
    const RetornoNfe r = cliente.status();
    EXPECT_FALSE(r.comunicou);
    // Still the one request from the first status call. A client that ignored the proxy would have
    // reached the server again and made it 2.
    EXPECT_EQ(sefaz.requisicoes().size(), 1);
}

TEST(ConfiguracaoFiscal, SchemasDoPacoteDoPrograma) {
    PastaTeste pasta(QStringLiteral("zvfisc-XXXXXX"));
    const ConfiguracaoSchemas nfce = ConfiguraSchemas(TelaFiscal::Nfce);
    // The two screens differ in the document model, 65 for the NFC-e and 55 for the NF-e.
    EXPECT_EQ(nfce.modelo, 65);
    EXPECT_EQ(ConfiguraSchemas(TelaFiscal::Nfe).modelo, 55);
    EXPECT_EQ(nfce.versaoLayout, QStringLiteral("4.00"));
    // Only the path is checked: nothing was written to the test folder, so the location is given
    // whether or not the package is there.
    EXPECT_EQ(nfce.pasta, pasta.caminho(QStringLiteral("Schemas/ve400")));
    EXPECT_TRUE(RegistraDllsCertificado());
    // The package the program ships holds what the program validates with.
    for (const char* xsd : {"nfe_v4.00.xsd", "Averb_v1.00.xsd", "envCCe_v1.00.xsd", "consStatServ_v4.00.xsd"})
        EXPECT_TRUE(QFileInfo::exists(QStringLiteral(ZELVAR_SOURCE_DIR "/resources/schemas/ve400/") +
                                      QLatin1String(xsd)))
            << xsd;
}

}  // namespace

namespace {

// Nothing is fetched: a missing package is reported with its place; the
// installed package (the marker file) satisfies the check.
TEST(ConfiguracaoFiscal, VerificaSchemasSoApontaOndeDevemEstar) {
    PastaTeste pasta(QStringLiteral("zvfisc-XXXXXX"));
    TFormProceda proceda;
    // Points the global at a local object, so it is cleared again before the test ends.
    FormProceda = &proceda;
    UsuarioLogado = QStringLiteral("ANA");
    {
        // The inner block ends this presenter before the next one is created, so the second list
        // starts empty.
        ApresentadorRoteirizado apresentador;
        EXPECT_FALSE(VerificaSchemas(true));
        ASSERT_EQ(apresentador.pedidos().size(), 1);
        // The message ends with the full path, joined straight after the colon.
        EXPECT_EQ(apresentador.pedidos()[0].texto,
                  QStringLiteral("ANA, é necessário a existência da pasta de schemas atualizado no seguinte caminho:") +
                      pasta.caminho(QStringLiteral("Schemas/ve400")));
        // The check must leave no package archive behind: it reports the folder and downloads
        // nothing.
        EXPECT_FALSE(QFileInfo::exists(pasta.caminho(QStringLiteral("Schemas/ve400.zip"))));
    }
    // The content is a bare stub, so it is the presence of this file that satisfies the check, not
    // a valid schema. The same call then returns true and shows no message.
    pasta.escreve(QStringLiteral("Schemas/ve400/Averb_v1.00.xsd"), "<xs:schema/>");
    ApresentadorRoteirizado apresentador;
    EXPECT_TRUE(VerificaSchemas(true));
    EXPECT_TRUE(apresentador.pedidos().isEmpty());
    FormProceda = nullptr;
}

}  // namespace
