/*
 * Drives the global Variaveis form through changes of active system, module name, business type
 * and company data, and checks the look that results: colours, background, button folder and
 * picture files. The helper aplica sets the fields directly, fires the change handler once and
 * returns what it left as a Visual, while other tests go through Altera, which assigns a field and
 * runs its handler. The results land in globals, so old values are cleared or overwritten with
 * markers first. The last tests cover the machine signature and the defaults set at start-up.
 */
#include "support/AmbienteEstacao.h"

#include "platform/sys/Caminhos.h"

#include <QImage>
#include <QRegularExpression>

namespace {

constexpr long long Branco = 16777215;
constexpr long long Preto = 0;
constexpr long long Sentinela = 4242;  // "unchanged" marker

// The systems a workstation can run under; each must get a look of its own.
const char* const sistemasOferecidos[] = {
    "Vorimba", "Tesquio", "Parvim", "Estoque", "Expedição", "Balcão Rápido", "Producao", "Telsu",
    "Fuvela", "Dedized", "Quenlo", "Cobrança", "Tavimax", "Erp", "Oficina", "Dental", "Sindicato",
    "Pet", "Otica", "Amarive", "Relatorio", "Frente de Caixa"};

// What one change of system leaves behind, in the order aplica fills it. The defaulted comparison
// covers all five members, so comparing two looks also compares their folders.
struct Visual {
    long long solida = 0, texto = 0, textoDegradee = 0;
    QString fundo, pasta;
    bool operator==(const Visual&) const = default;
};

// Colours are stored as 0x00BBGGRR.
double Luminancia(long long cor) {
    // The weights add up to 1, so the result runs from 0 to 255. For 20639, which is 0x00509F, red
    // is 159, green 80 and blue 0, giving about 47.5 + 47.0 = 94.5; that is below 140, so white
    // text is expected on it.
    return 0.299 * (cor & 0xFF) + 0.587 * ((cor >> 8) & 0xFF) + 0.114 * ((cor >> 16) & 0xFF);
}

class VisualModulo : public AmbienteEstacao {
protected:
    // Starts from the same state on each call, so that looks can be compared whatever ran before.
    // The values 777, 888 and Sentinela are markers: one that survives the handler shows that the
    // system did not set that colour. The business type is emptied by default because it can
    // override the system.
    Visual aplica(const QString& sistema, const QString& modulo = QStringLiteral("ZELVAR ERP"),
                  const QString& tipo = QString()) {
        PastaModulo.clear();
        NomeModulo = modulo;
        Variaveis->TipoNegocio = tipo;
        Variaveis->SistemaAtivo = sistema;
        Variaveis->CorSolida = 777;
        Variaveis->CorSolidaFonte = 888;
        Variaveis->CorLetraDegradee = Sentinela;
        Variaveis->OrigemDegradee.clear();
        Variaveis->SistemaAtivoChange();
        return {Variaveis->CorSolida, Variaveis->CorSolidaFonte, Variaveis->CorLetraDegradee,
                Variaveis->OrigemDegradee, PastaModulo};
    }
};

} // namespace

TEST_F(VisualModulo, EveryOfferedSystemGetsAReadableLookAndAPlainFolder) {
    // Pointers to the picture members, so the loop below can ask whether the current background
    // equals one of the eight gradients. QImage compares by content, not by address.
    const QImage TVariaveis::*degradees[] = {&TVariaveis::DegradeeAzul,    &TVariaveis::DegradeeVermelho,
                                             &TVariaveis::DegradeeVerde,   &TVariaveis::DegradeeAmarelo,
                                             &TVariaveis::DegradeeLaranja, &TVariaveis::DegradeeMusgo,
                                             &TVariaveis::DegradeeLilaz,   &TVariaveis::DegradeeRosa};
    const QRegularExpression arquivoFundo(QStringLiteral(R"(^\\btn\\[a-z]+\\fundo\.jpg$)"));
    const QRegularExpression pastaSimples(QStringLiteral("^[a-z]+$"));
    for (const char* nome : sistemasOferecidos) {
        const QString sistema = QString::fromUtf8(nome);
        SCOPED_TRACE(nome);
        const Visual v = aplica(sistema);
        EXPECT_NE(v.solida, 777) << "no look for this system";
        // Menu captions are painted in the text colour on the solid colour.
        EXPECT_EQ(v.texto, Luminancia(v.solida) < 140 ? Branco : Preto) << v.solida;
        EXPECT_TRUE(v.textoDegradee == Branco || v.textoDegradee == Preto || v.textoDegradee == Sentinela);
        // The origin is either the name of a gradient member or the path of a background file, and
        // the two need different checks.
        if (v.fundo.startsWith(u"Degradee")) {
            bool conhecido = false;
            for (auto membro : degradees) conhecido = conhecido || Variaveis->DegradeePadrao == Variaveis->*membro;
            EXPECT_TRUE(conhecido) << v.fundo.toStdString();
        } else {
            EXPECT_TRUE(arquivoFundo.match(v.fundo).hasMatch()) << v.fundo.toStdString();
        }
        // The folder becomes a path of the button pictures: no blanks, accents or capitals.
        EXPECT_TRUE(pastaSimples.match(v.pasta).hasMatch()) << v.pasta.toStdString();
        // Frente de Caixa becomes frentedecaixa and matches its own folder. Balcão Rápido becomes
        // balcãorápido, which still has accents, so it can only pass by using one of the two
        // shared folders.
        const QString propria = sistema.toLower().remove(u' ');
        EXPECT_TRUE(v.pasta == propria || v.pasta == u"frentedecaixa" || v.pasta == u"caixa") << v.pasta.toStdString();
    }
}

TEST_F(VisualModulo, NamesThatReachALookAnotherWay) {
    // The module's own name picks its look whatever system is active, and the
    // system name is matched without regard to case where users type it.
    const struct {
        // Each row says that this module and system together must look like comoSistema running
        // under the ERP module.
        const char *modulo, *sistema, *comoSistema;
    } casos[] = {
        {"VORIMBA", "Erp", "Vorimba"},       {"TELSU", "", "Telsu"},           {"FUVELA", "", "Fuvela"},
        {"DEDIZED", "", "Dedized"},          {"ZELVAR CAIXA", "", "Frente de Caixa"},
        {"ZELVAR ERP", "telsu", "Telsu"},    {"ZELVAR ERP", "TELSU", "Telsu"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.modulo) + " / " + c.sistema);
        Visual esperado = aplica(QString::fromUtf8(c.comoSistema));
        Visual v = aplica(QString::fromUtf8(c.sistema), QString::fromUtf8(c.modulo));
        // Only colours and background are compared. The folder may differ for the same look: the
        // till module uses caixa where the Frente de Caixa system uses frentedecaixa.
        EXPECT_EQ(v.solida, esperado.solida);
        EXPECT_EQ(v.texto, esperado.texto);
        EXPECT_EQ(v.fundo, esperado.fundo);
    }
    // The till program keeps its own folder; the counter systems of the ERP share one.
    EXPECT_EQ(aplica(QString(), QStringLiteral("ZELVAR CAIXA")).pasta, QStringLiteral("caixa"));
    EXPECT_EQ(aplica(QStringLiteral("Frente de Caixa")).pasta, QStringLiteral("frentedecaixa"));
    EXPECT_EQ(aplica(QStringLiteral("Estoque")).pasta, QStringLiteral("frentedecaixa"));
    // The business type wins over the system for its own look.
    const Visual bolentra = aplica(QStringLiteral("Erp"), QStringLiteral("ZELVAR ERP"), QStringLiteral("Bolentra"));
    EXPECT_EQ(bolentra.pasta, QStringLiteral("bolentra"));
    EXPECT_EQ(bolentra.fundo, QStringLiteral("\\btn\\bolentra\\fundo.jpg"));
    EXPECT_NE(bolentra.solida, aplica(QStringLiteral("Erp")).solida);
    // A system without a look leaves colours and background as they were.
    const Visual nenhum = aplica(QStringLiteral("Qualquer"));
    // The three colour markers and the empty background come back untouched, but the folder,
    // emptied beforehand, is still set to the shared one. The extra parentheses keep the macro
    // from splitting the braces at their commas.
    EXPECT_EQ(nenhum, (Visual{777, 888, Sentinela, QString(), QStringLiteral("frentedecaixa")}));
}

TEST_F(VisualModulo, GradientBackgroundIsThePictureOfThatGradient) {
    // Altera takes the member to change and its new value, and the handler must have replaced
    // DegradeePadrao by the time it returns.
    Variaveis->Altera(&TVariaveis::SistemaAtivo, QStringLiteral("Pet"));
    EXPECT_EQ(Variaveis->DegradeePadrao, Variaveis->DegradeeMusgo);
    Variaveis->Altera(&TVariaveis::SistemaAtivo, QStringLiteral("telsu"));
    EXPECT_EQ(Variaveis->DegradeePadrao, Variaveis->DegradeeLaranja);
    // A background file that exists is loaded; one that does not leaves the picture.
    QImage fundo(10, 10, QImage::Format_RGB32);
    fundo.fill(Qt::red);
    // The folder has to exist first, as saving a QImage does not create it.
    QDir().mkpath(arquivo(QStringLiteral("btn/parvim")));
    ASSERT_TRUE(fundo.save(arquivo(QStringLiteral("btn/parvim/fundo.jpg")), "JPG"));
    Variaveis->Altera(&TVariaveis::SistemaAtivo, QStringLiteral("Parvim"));
    // Only the size is compared, because JPEG does not keep pixels exactly. The 10 by 10 size
    // tells this picture apart, and finding it again after Tesquio, which has no file here, shows
    // that the old picture stayed.
    EXPECT_EQ(Variaveis->DegradeePadrao.size(), QSize(10, 10));
    Variaveis->Altera(&TVariaveis::SistemaAtivo, QStringLiteral("Tesquio"));
    EXPECT_EQ(Variaveis->DegradeePadrao.size(), QSize(10, 10));
}

TEST_F(VisualModulo, BalcaoWritesTheTillButtonsAndTheFixedPictures) {
    Variaveis->Altera(&TVariaveis::SistemaAtivo, QStringLiteral("Balcão"));
    EXPECT_EQ(PastaModulo, QStringLiteral("frentedecaixa"));
    // Choosing one system writes pictures into the folders of several others too, so the list
    // reaches well beyond frentedecaixa.
    for (const char* f : {"btn/frentedecaixa/frentedecaixa.bmp", "btn/caixa/caixa.bmp", "btn/erp/erp.bmp",
                          "bmp/LogomarcaParceiro.bmp", "btn/oficina/Indefinido641.bmp", "btn/oficina/Indefinido321.bmp",
                          "btn/caixa/peqentrega2.bmp", "btn/zelvar/zadudeze.jpg", "btn/fuvela/fundo.jpg"})
        EXPECT_TRUE(existe(QString::fromLatin1(f))) << f;
    // The blue folders get only the 64-pixel pair and the highlighted 32-pixel picture.
    EXPECT_TRUE(existe(QStringLiteral("btn/erp/Indefinido322.bmp")));
    EXPECT_FALSE(existe(QStringLiteral("btn/erp/Indefinido321.bmp")));
    // Loading the file shows that it holds a readable picture; existing alone would not.
    EXPECT_FALSE(QImage(arquivo(QStringLiteral("btn/caixa/caixa.bmp"))).isNull());
}

TEST_F(VisualModulo, ChangingACompanyEditReappliesTheLookAndRewritesThePictures) {
    Variaveis->Altera(&TVariaveis::SistemaAtivo, QStringLiteral("Oficina"));
    // Two traces are wiped out before the edit, one picture file and the solid colour. Both coming
    // back shows that the company change ran the whole handler, though the system itself did not
    // change.
    ASSERT_TRUE(QFile::remove(arquivo(QStringLiteral("btn/erp/erp.bmp"))));
    Variaveis->CorSolida = 1;
    Variaveis->Altera(&TVariaveis::EmpresaCnpj, QStringLiteral("12.345.678/0001-90"));
    EXPECT_EQ(Variaveis->CorSolida, 20639);
    EXPECT_TRUE(existe(QStringLiteral("btn/erp/erp.bmp")));
    EXPECT_TRUE(existe(QStringLiteral("btn/oficina/oficina.bmp")));
    // The same value again is no change.
    Variaveis->CorSolida = 1;
    Variaveis->Altera(&TVariaveis::EmpresaCnpj, QStringLiteral("12.345.678/0001-90"));
    // The marker 1 survives, so assigning an equal value does not run the handler again.
    EXPECT_EQ(Variaveis->CorSolida, 1);
}

TEST_F(VisualModulo, BusinessTypeSetsTheActiveSystem) {
    // Loja moves Erp to Frente de Caixa but leaves Pet alone, so the result depends on the system
    // active before. Bolentra keeps the system and changes only the folder.
    struct Caso {
        const char* antes;
        const char* tipo;
        const char* sistema;
        const char* pasta;
    } casos[] = {
        {"Erp", "Restaurante", "Dedized", "dedized"},
        {"Erp", "Loja", "Frente de Caixa", "caixa"},
        {"Pet", "Loja", "Pet", "pet"},
        {"Erp", "Pet shop", "Pet", "pet"},
        {"Erp", "Bolentra", "Erp", "bolentra"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        PastaModulo.clear();
        // Emptied without a handler, so that the type from the round before cannot override the
        // look while the starting system is being set.
        Variaveis->TipoNegocio.clear();
        Variaveis->Altera(&TVariaveis::SistemaAtivo, QString::fromUtf8(c.antes));
        Variaveis->DefineTipoNegocio(QString::fromUtf8(c.tipo));
        EXPECT_EQ(Variaveis->SistemaAtivo, QString::fromUtf8(c.sistema));
        EXPECT_EQ(PastaModulo, QString::fromUtf8(c.pasta));
    }
}

TEST(Assinatura, SerialAndProcessorFollowedByTheirCharacterCodes) {
    // After the serial and the number come the decimal codes of those same characters: 1 is 49, A
    // is 65, 2 is 50, B is 66, and so on to the final 3, which is 51.
    EXPECT_EQ(AssinaturaDe(QStringLiteral("1A2B3C4D"), 1543),
              QStringLiteral("1A2B3C4D1543") + QStringLiteral("496550665167526849535251"));
    // With no serial only the number 0 is left, followed by its code 48.
    EXPECT_EQ(AssinaturaDe(QString(), 0), QStringLiteral("048"));
}

TEST_F(VisualModulo, FingerprintOfThisMachineIsStableAndHasItsSerialInFront) {
    // Called twice with the result kept in between, because the signature must be rebuilt
    // identically and not grow or vary from call to call.
    Variaveis->DefinirHardware();
    const QString a = AssinaturaMaquina;
    Variaveis->DefinirHardware();
    EXPECT_EQ(AssinaturaMaquina, a);
    const QString serial = SerialMaquina();
    ASSERT_EQ(serial.size(), 8);
    EXPECT_TRUE(a.startsWith(serial + QString::number(NumeroProcessador())));
    EXPECT_EQ(a, AssinaturaDe(serial, NumeroProcessador()));
}

TEST_F(VisualModulo, StartUpSetsTheDefaultsAndWritesTheWorkingFoldersAndLogos) {
    // Values other than the defaults are put in first, so the checks below show that FormCreate
    // really writes them.
    NumeroMaquina = QStringLiteral("7");
    PapelMaquina = QStringLiteral("SERVIDOR");
    // The program folder and the current directory belong to the whole process. Both are saved and
    // put back right after FormCreate, so later tests do not run inside this test's folder.
    const QString programa = PastaPrograma();
    const QString atual = QDir::currentPath();
    DefinePastaPrograma(pasta_.path());
    Variaveis->FormCreate();
    DefinePastaPrograma(programa);
    QDir::setCurrent(atual);
    EXPECT_EQ(NumeroMaquina, QStringLiteral("a0"));
    EXPECT_EQ(PapelMaquina, QStringLiteral("UNICO"));
    EXPECT_EQ(VersaoPrograma, QStringLiteral("490"));
    EXPECT_EQ(BaseRede, QStringLiteral("rede"));
    EXPECT_EQ(LarguraMenu, 120);
    EXPECT_EQ(VersaoSistema, PegaVersao());
    EXPECT_FALSE(AssinaturaMaquina.isEmpty());
    for (const char* f : {"bmp/logocaixa.bmp", "bmp/lgctrl.bmp", "bmp/logotipo.jpg", "imagem/logodental.bmp",
                          "btn/dedized/dedized.bmp"})
        EXPECT_TRUE(existe(QString::fromLatin1(f))) << f;
    EXPECT_TRUE(QDir(arquivo(QStringLiteral("curso/wmv"))).exists());
    EXPECT_TRUE(Variaveis->ExisteImpressoraWindows());
}
