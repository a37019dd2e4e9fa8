#include "support/AmbienteEstacao.h"

#include "platform/sys/Caminhos.h"

#include <QImage>

namespace {

constexpr long long B = 16777215;  // white
constexpr long long P = 0;         // black
constexpr long long Sentinela = 4242;  // "unchanged" gradient text

struct CasoVisual {
    const char* nomeModulo;
    const char* sistemaAtivo;
    const char* tipoNegocio;
    long long solida, texto, textoDegradee;  // Sentinela: left as it was
    const char* fundo;
    const char* pasta;
};

// The look table, row by row, plus the cases that reach a row by another way.
const CasoVisual casosVisual[] = {
    {"ZELVAR ERP", "Vorimba", "", 8388608, B, P, "\\btn\\vorimba\\fundo.jpg", "vorimba"},
    {"VORIMBA", "Erp", "", 8388608, B, P, "\\btn\\vorimba\\fundo.jpg", "erp"},
    {"ZELVAR ERP", "Tesquio", "", 8388608, B, P, "\\btn\\tesquio\\fundo.jpg", "tesquio"},
    {"ZELVAR ERP", "Parvim", "", 5723991, B, P, "\\btn\\parvim\\fundo.jpg", "parvim"},
    {"ZELVAR ERP", "Erp", "Bolentra", 20639, B, P, "\\btn\\bolentra\\fundo.jpg", "bolentra"},
    {"ZELVAR ERP", "Estoque", "", 8388608, B, B, "DegradeeAzul", "frentedecaixa"},
    {"ZELVAR ERP", "Expedição", "", 179, B, Sentinela, "DegradeeVermelho", "frentedecaixa"},
    {"ZELVAR ERP", "Balcão Rápido", "", 32768, B, Sentinela, "DegradeeVerde", "frentedecaixa"},
    {"ZELVAR ERP", "Producao", "", 5723991, B, P, "\\btn\\producao\\fundo.jpg", "producao"},
    {"ZELVAR ERP", "telsu", "", 1871359, P, P, "DegradeeLaranja", "telsu"},
    {"ZELVAR ERP", "TELSU", "", 1871359, P, P, "DegradeeLaranja", "telsu"},
    {"TELSU", "", "", 1871359, P, P, "DegradeeLaranja", ""},
    {"ZELVAR ERP", "Fuvela", "", 0, B, B, "\\btn\\fuvela\\fundo.jpg", "fuvela"},
    {"ZELVAR ERP", "Dedized", "", 179, B, P, "\\btn\\dedized\\fundo.jpg", "dedized"},
    {"ZELVAR ERP", "Quenlo", "", 5876991, P, Sentinela, "DegradeeLaranja", "frentedecaixa"},
    {"ZELVAR ERP", "Cobrança", "", 8388608, B, Sentinela, "DegradeeAzul", "frentedecaixa"},
    {"ZELVAR ERP", "Tavimax", "", 8388608, B, Sentinela, "DegradeeAzul", "frentedecaixa"},
    {"ZELVAR ERP", "Erp", "", 10485760, B, B, "DegradeeAzul", "erp"},
    {"ZELVAR ERP", "Oficina", "", 20639, B, P, "DegradeeAmarelo", "oficina"},
    {"ZELVAR ERP", "Dental", "", 193, B, B, "DegradeeVermelho", "dental"},
    {"ZELVAR ERP", "Sindicato", "", 193, B, B, "DegradeeVermelho", "sindicato"},
    {"ZELVAR ERP", "Pet", "", 46003, P, P, "DegradeeMusgo", "pet"},
    {"ZELVAR ERP", "Otica", "", 8388736, B, P, "DegradeeLilaz", "otica"},
    {"ZELVAR ERP", "Amarive", "", 8388736, B, P, "DegradeeRosa", "amarive"},
    {"ZELVAR ERP", "Relatorio", "", 8421504, B, P, "\\btn\\producao\\fundo.jpg", "frentedecaixa"},
    {"ZELVAR ERP", "Frente de Caixa", "", 10485760, B, Sentinela, "DegradeeAzul", "frentedecaixa"},
    {"ZELVAR CAIXA", "", "", 10485760, B, Sentinela, "DegradeeAzul", "caixa"},
    // No row: colours and background stay.
    {"ZELVAR ERP", "Qualquer", "", 777, 888, Sentinela, "", "frentedecaixa"},
};

class VisualModulo : public AmbienteEstacao {};

} // namespace

TEST_F(VisualModulo, EveryRowOfTheLookTableGivesItsColoursBackgroundAndFolder) {
    for (const CasoVisual& c : casosVisual) {
        SCOPED_TRACE(std::string(c.nomeModulo) + " / " + c.sistemaAtivo + " / " + c.tipoNegocio);
        PastaModulo.clear();
        NomeModulo = QString::fromUtf8(c.nomeModulo);
        Variaveis->TipoNegocio = QString::fromUtf8(c.tipoNegocio);
        Variaveis->SistemaAtivo = QString::fromUtf8(c.sistemaAtivo);
        Variaveis->CorSolida = 777;
        Variaveis->CorSolidaFonte = 888;
        Variaveis->CorLetraDegradee = Sentinela;
        Variaveis->OrigemDegradee.clear();
        Variaveis->SistemaAtivoChange();
        EXPECT_EQ(Variaveis->CorSolida, c.solida);
        EXPECT_EQ(Variaveis->CorSolidaFonte, c.texto);
        EXPECT_EQ(Variaveis->CorLetraDegradee, c.textoDegradee);
        EXPECT_EQ(Variaveis->OrigemDegradee, QString::fromUtf8(c.fundo));
        EXPECT_EQ(PastaModulo, QString::fromUtf8(c.pasta));
    }
}

TEST_F(VisualModulo, GradientBackgroundIsThePictureOfThatGradient) {
    Variaveis->Altera(&TVariaveis::SistemaAtivo, QStringLiteral("Pet"));
    EXPECT_EQ(Variaveis->DegradeePadrao, Variaveis->DegradeeMusgo);
    Variaveis->Altera(&TVariaveis::SistemaAtivo, QStringLiteral("telsu"));
    EXPECT_EQ(Variaveis->DegradeePadrao, Variaveis->DegradeeLaranja);
    // A background file that exists is loaded; one that does not leaves the picture.
    QImage fundo(10, 10, QImage::Format_RGB32);
    fundo.fill(Qt::red);
    QDir().mkpath(arquivo(QStringLiteral("btn/parvim")));
    ASSERT_TRUE(fundo.save(arquivo(QStringLiteral("btn/parvim/fundo.jpg")), "JPG"));
    Variaveis->Altera(&TVariaveis::SistemaAtivo, QStringLiteral("Parvim"));
    EXPECT_EQ(Variaveis->DegradeePadrao.size(), QSize(10, 10));
    Variaveis->Altera(&TVariaveis::SistemaAtivo, QStringLiteral("Tesquio"));
    EXPECT_EQ(Variaveis->DegradeePadrao.size(), QSize(10, 10));
}

TEST_F(VisualModulo, BalcaoWritesTheTillButtonsAndTheFixedPictures) {
    Variaveis->Altera(&TVariaveis::SistemaAtivo, QStringLiteral("Balcão"));
    EXPECT_EQ(PastaModulo, QStringLiteral("frentedecaixa"));
    for (const char* f : {"btn/frentedecaixa/frentedecaixa.bmp", "btn/caixa/caixa.bmp", "btn/erp/erp.bmp",
                          "bmp/LogomarcaParceiro.bmp", "btn/oficina/Indefinido641.bmp", "btn/oficina/Indefinido321.bmp",
                          "btn/caixa/peqentrega2.bmp", "btn/zelvar/zadudeze.jpg", "btn/fuvela/fundo.jpg"})
        EXPECT_TRUE(existe(QString::fromLatin1(f))) << f;
    // The blue folders get only the 64-pixel pair and the highlighted 32-pixel picture.
    EXPECT_TRUE(existe(QStringLiteral("btn/erp/Indefinido322.bmp")));
    EXPECT_FALSE(existe(QStringLiteral("btn/erp/Indefinido321.bmp")));
    EXPECT_FALSE(QImage(arquivo(QStringLiteral("btn/caixa/caixa.bmp"))).isNull());
}

TEST_F(VisualModulo, ChangingACompanyEditReappliesTheLookAndRewritesThePictures) {
    Variaveis->Altera(&TVariaveis::SistemaAtivo, QStringLiteral("Oficina"));
    ASSERT_TRUE(QFile::remove(arquivo(QStringLiteral("btn/erp/erp.bmp"))));
    Variaveis->CorSolida = 1;
    Variaveis->Altera(&TVariaveis::EmpresaCnpj, QStringLiteral("12.345.678/0001-90"));
    EXPECT_EQ(Variaveis->CorSolida, 20639);
    EXPECT_TRUE(existe(QStringLiteral("btn/erp/erp.bmp")));
    EXPECT_TRUE(existe(QStringLiteral("btn/oficina/oficina.bmp")));
    // The same value again is no change.
    Variaveis->CorSolida = 1;
    Variaveis->Altera(&TVariaveis::EmpresaCnpj, QStringLiteral("12.345.678/0001-90"));
    EXPECT_EQ(Variaveis->CorSolida, 1);
}

TEST_F(VisualModulo, BusinessTypeSetsTheActiveSystem) {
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
        Variaveis->TipoNegocio.clear();
        Variaveis->Altera(&TVariaveis::SistemaAtivo, QString::fromUtf8(c.antes));
        Variaveis->DefineTipoNegocio(QString::fromUtf8(c.tipo));
        EXPECT_EQ(Variaveis->SistemaAtivo, QString::fromUtf8(c.sistema));
        EXPECT_EQ(PastaModulo, QString::fromUtf8(c.pasta));
    }
}

TEST(Assinatura, SerialAndProcessorFollowedByTheirCharacterCodes) {
    EXPECT_EQ(AssinaturaDe(QStringLiteral("1A2B3C4D"), 1543),
              QStringLiteral("1A2B3C4D1543") + QStringLiteral("496550665167526849535251"));
    EXPECT_EQ(AssinaturaDe(QString(), 0), QStringLiteral("048"));
}

TEST_F(VisualModulo, FingerprintOfThisMachineIsStableAndHasItsSerialInFront) {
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
    NumeroMaquina = QStringLiteral("7");
    PapelMaquina = QStringLiteral("SERVIDOR");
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
