/*
 * Holds the program-wide state behind the global Variaveis and derives the rest from it: colours
 * and background of the active system, the generated button and logo pictures, the machine
 * signature, the user lists and the update-site checks. The constructor builds the pictures kept
 * in memory and attaches the timer handlers; FormCreate then fixes the program folder, on which
 * every path from CaminhoPrograma depends, and writes the first files. Later changes go through
 * Altera, which stores a text and runs the reaction belonging to it, ending in SistemaAtivoChange
 * or TipoNegocioChange. The database parts use their own queries on the connection of FormProceda
 * and do nothing, or leave empty lists, while that form is missing.
 */
#include "core/Variaveis.h"

#include "core/Arquivos.h"
#include "core/CatalogoBackup.h"
#include "core/Conversoes.h"
#include "core/Mensagem.h"
#include "core/Datas.h"
#include "core/Figuras.h"
#include "core/RegistroLog.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Servicos.h"
#include "core/Sql.h"
#include "platform/db/Consulta.h"
#include "platform/net/ProvaTcp.h"
#include "platform/sys/ArquivoIni.h"
#include "platform/sys/ArquivoTexto.h"
#include "platform/sys/Caminhos.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <functional>

// Null while no instance is published and again once that instance is destroyed, so the timer
// handlers test it before touching a timer.
TVariaveis* Variaveis = nullptr;

namespace {

constexpr long long Branco = 16777215;
constexpr long long Preto = 0;
// Colours run from 0 to 0xFFFFFF, so -1 cannot be one; in the table of SistemaAtivoChange it means
// that CorLetraDegradee keeps its value.
constexpr long long Inalterado = -1;

// 0x00BBGGRR → QColor.
QColor Cor(long long bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

QImage Degradee(const QColor& cor) {
    // A new QImage has undefined pixels. No white fill is needed here because the gradient covers
    // the whole rectangle; the pictures with rounded tiles or text do need it.
    QImage img(400, 60, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, img.height());
    g.setColorAt(0, cor.lighter(170));
    g.setColorAt(1, cor);
    p.fillRect(img.rect(), g);
    return img;
}

// A plain button picture of our own: a rounded square of the colour with
// the first letter of the name.
QImage Botao(const QColor& cor, int lado, const QString& letra, bool destaque) {
    QImage img(lado, lado, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, lado);
    // The highlighted variant is the same tile with a lighter gradient, so a pair of pictures
    // differs in brightness alone and can be swapped in place.
    g.setColorAt(0, destaque ? cor.lighter(150) : cor.lighter(120));
    g.setColorAt(1, destaque ? cor : cor.darker(120));
    p.setBrush(g);
    p.setPen(cor.darker(160));
    p.drawRoundedRect(QRectF(1, 1, lado - 2, lado - 2), lado / 6.0, lado / 6.0);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(lado / 2);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(img.rect(), Qt::AlignCenter, letra.left(1).toUpper());
    return img;
}

QImage Logotipo(const QString& texto, int largura, int altura, const QColor& cor) {
    QImage img(largura, altura, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(cor);
    QFont f = p.font();
    f.setBold(true);
    // The letter height is the smaller of half the height and the width per character, but at
    // least 8 pixels. "ZELVAR" on 300 x 90 gives min(45, 50) = 45; "Parceiro" on 200 x 60 gives
    // min(30, 25) = 25. Counting at least one character avoids a division by zero for an empty
    // text.
    f.setPixelSize(std::max(8, std::min(altura / 2, largura / std::max<int>(1, texto.size()))));
    p.setFont(f);
    p.drawText(img.rect(), Qt::AlignCenter, texto);
    return img;
}

// Writes a picture, making its folder first.
bool Grava(const QImage& img, const QString& relativo, const char* formato = "BMP") {
    const QString caminho = CaminhoPrograma(relativo);
    // QImage::save does not create folders, so without this step the first picture of a module
    // would not be written.
    CriaPasta(QFileInfo(caminho).absolutePath());
    return img.save(caminho, formato, 100);
}

// A touch-screen picture of our own: a tile of the colour with the name,
// the size of the pickers' image lists.
QImage FiguraFast(const QString& nome, const QColor& cor) {
    QImage img(50, 50, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 50);
    g.setColorAt(0, cor.lighter(140));
    g.setColorAt(1, cor);
    p.setBrush(g);
    p.setPen(cor.darker(150));
    p.drawRoundedRect(QRectF(1, 1, 48, 48), 8, 8);
    QFont f = p.font();
    f.setBold(true);
    // Names over 8 characters, such as "Sobremesas", get the smaller letter; together with
    // wrapping at any character this helps them fit the 46 pixels left inside the margins.
    f.setPixelSize(nome.size() > 8 ? 8 : 10);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(img.rect().adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWrapAnywhere, nome);
    return img;
}

// The position of a name in the array becomes its picture number, so the order of the arrays
// matters. The names are read as UTF-8 because some carry accents.
QList<QImage> Figuras(const char* const* nomes, int n, const QColor& cor) {
    QList<QImage> r;
    for (int i = 0; i < n; ++i) r << FiguraFast(QString::fromUtf8(nomes[i]), cor);
    return r;
}

// The user's own pictures of a table, in picture-number order.  A missing
// table adds nothing.
void AcrescentaFigurasDb(QList<QImage>& lista, const QString& tabela) {
    if (!FormProceda) return;
    Conexao& rede = FormProceda->ZelvarRede;
    // Asking for the column first lets a database without this table pass quietly instead of
    // running a select that fails.
    if (!ExisteCampo(rede, tabela, QStringLiteral("imreal"))) return;
    Consulta q(&rede);
    if (!AbreSql(q, rede,
                 QStringLiteral("select imfast,imreal from ") + tabela +
                     QStringLiteral(" where imreal<>'' order by imfast")) ||
        !q.ativo())
        return;
    // Rows are appended behind the built-in pictures already in the list, so the first row takes
    // the number equal to the list's size on entry: 20 after the food pictures, 12 after the group
    // pictures. The stored imfast decides the order of the rows, not their index, so gaps in it
    // are closed.
    for (q.primeiro(); !q.eof(); q.proximo()) {
        QImage img;
        img.loadFromData(q.campo(u"imreal").comoBytes());
        // A picture that does not decode still takes its number.
        lista << img;
    }
}

// Used with toLower to turn a system name into a folder name: "Frente de Caixa" becomes
// "frentedecaixa".
QString SemBrancos(const QString& t) {
    QString r = t;
    r.remove(u' ');
    return r;
}

} // namespace

// Reads the two globals at each call, so a path built before FormCreate has set them would point
// elsewhere. Callers should not keep the result across a change of PastaSistema.
QString CaminhoPrograma(const QString& relativo) { return JuntaCaminho(DriveSistema, PastaSistema, relativo); }

// ---- TVariaveis ---------------------------------------------------------------------------------------

TVariaveis::TVariaveis() : ArqBkp(CatalogoBackup()) {
    // Colour numbers hold blue in the high byte and red in the low one: 10485760 is 0xA00000, a
    // blue of 160, while 179 is 0x0000B3, a red of 179. The gradients are built once here;
    // aplicaFundo later copies the chosen one into DegradeePadrao.
    DegradeeAzul = Degradee(Cor(10485760));
    DegradeeVermelho = Degradee(Cor(179));
    DegradeeVerde = Degradee(Cor(32768));
    DegradeeAmarelo = Degradee(Cor(0x00D7FF));
    DegradeeLaranja = Degradee(Cor(1871359));
    DegradeeMusgo = Degradee(Cor(46003));
    DegradeeLilaz = Degradee(Cor(8388736));
    DegradeeRosa = Degradee(Cor(0xCB92FF));
    LogoEmpresa = Logotipo(QStringLiteral("ZELVAR"), 300, 90, Cor(10485760));
    SimboloDental = FiguraDoPrograma(QStringLiteral("simbolodental.bmp"), QSize(16, 16));

    // The handlers are plain functions that find their timer through the global Variaveis, not
    // through this object. Attaching them starts nothing: a Temporizador is created disabled and
    // ticks after setEnabled(true).
    TmRelogio.setTratador(TmRelogioTimer);
    BloqueioAtualizacao.setTratador(BloqueioAtualizacaoTimer);
    TempoFilme.setTratador(TempoFilmeTimer);
    TimerOndrel.setTratador(TimerOndrelTimer);
    TmDownload.setTratador(TmDownloadTimer);
}

TVariaveis::~TVariaveis() {
    // The pointer is cleared only when it names this object, so destroying a second instance
    // leaves the published one reachable.
    if (Variaveis == this) Variaveis = nullptr;
}

// The order of the steps matters: the drive and folder globals come first, since creating folders
// and writing logos both go through CaminhoPrograma.
void TVariaveis::FormCreate() {
    // The number and date texts are written by the program's own routines in
    // the Brazilian form whatever the locale: no separators to set.
    LarguraMenu = 120;
    ExisteImpressoraWindows();

    NumeroMaquina = QStringLiteral("a0");
    VersaoPrograma = QStringLiteral("490");
    UsuarioBanco = QStringLiteral("root");
    SenhaBanco.clear();
    PapelMaquina = QStringLiteral("UNICO");
    BaseRede = QStringLiteral("rede");
    VersaoSistema = PegaVersao();

    // Linux has no drive; the folder keeps its case.
    DriveSistema.clear();
    // A folder that was set beforehand is kept; only an empty one falls back to the folder of the
    // program.
    if (PastaSistema.isEmpty()) PastaSistema = QDir(PastaPrograma()).absolutePath();
    DriveLocal.clear();
    DiretorioControl = PastaSistema;

    VerificarDll();

    // The program's working folders and the pictures of its own store.
    TFrmIcones::Executa();
    for (const char* pasta : {"\\bmp", "\\btn", "\\imagem", "\\help", "\\curso", "\\curso\\wmv"})
        CriaPasta(CaminhoPrograma(QLatin1String(pasta)));
    CriarLogomarca();
    // SerialMaquina may fall back on NomeMicro, so that global has to be filled before FormCreate
    // runs, or the signature of such a machine would come from an empty name.
    DefinirHardware();
}

bool TVariaveis::ExisteImpressoraWindows() { return true; }

bool TVariaveis::VerificarDll() { return true; }

// Stands in for the change event of an edit: it stores the text in the member passed by pointer
// and then runs the matching reaction. Assigning a member directly skips the reaction, which is
// right for plain initial values but leaves colours, folder and pictures as they were.
void TVariaveis::Altera(QString TVariaveis::*edit, const QString& valor) {
    // An unchanged value ends here, so repeating a setting does not rewrite the picture files. A
    // caller that relies on the reaction must therefore really change the text.
    if (this->*edit == valor) return;
    this->*edit = valor;
    if (edit == &TVariaveis::TipoNegocio) {
        TipoNegocioChange();
        return;
    }
    // A change of any of these texts runs the whole look again, including the writing of button
    // files, even though the rules themselves read SistemaAtivo, NomeModulo and TipoNegocio.
    // Members outside this list and other than TipoNegocio are just stored.
    static const QString TVariaveis::*const comLook[] = {
        &TVariaveis::SistemaAtivo, &TVariaveis::ReplicacaoHostName, &TVariaveis::ReplicacaoDataBaseRemota,
        &TVariaveis::ReplicacaoUser, &TVariaveis::ReplicacaPassword, &TVariaveis::NfeDuplicidadeZ,
        &TVariaveis::CapturouXml, &TVariaveis::NumeroDanfeZ, &TVariaveis::NomeVariavelVersaoConfig,
        &TVariaveis::NomeVariavelVersaoRede, &TVariaveis::TipoOficina, &TVariaveis::ResultadoPagamento,
        &TVariaveis::EmpresaFantasia, &TVariaveis::EmpresaRazaoSocial, &TVariaveis::EmpresaCnpj,
        &TVariaveis::EmpresaInscricaoEstadual, &TVariaveis::EmpresaEndereco, &TVariaveis::EmpresaNumero,
        &TVariaveis::EmpresaBairro, &TVariaveis::EmpresaCep, &TVariaveis::EmpresaTelefone};
    for (auto e : comLook)
        if (e == edit) {
            SistemaAtivoChange();
            return;
        }
}

void TVariaveis::DefineTipoNegocio(const QString& valor) { Altera(&TVariaveis::TipoNegocio, valor); }

void TVariaveis::aplicaFundo(const QString& origem, bool arquivo) {
    // Recorded before the picture is looked up, so OrigemDegradee names the background asked for
    // even when DegradeePadrao could not be replaced.
    OrigemDegradee = origem;
    if (arquivo) {
        // A missing background leaves the picture as it was.
        QImage img;
        if (img.load(CaminhoPrograma(origem))) DegradeePadrao = img;
        return;
    }
    static const std::pair<const char*, QImage TVariaveis::*> degradees[] = {
        {"DegradeeAzul", &TVariaveis::DegradeeAzul},       {"DegradeeVermelho", &TVariaveis::DegradeeVermelho},
        {"DegradeeVerde", &TVariaveis::DegradeeVerde},     {"DegradeeAmarelo", &TVariaveis::DegradeeAmarelo},
        {"DegradeeLaranja", &TVariaveis::DegradeeLaranja}, {"DegradeeMusgo", &TVariaveis::DegradeeMusgo},
        {"DegradeeLilaz", &TVariaveis::DegradeeLilaz},     {"DegradeeRosa", &TVariaveis::DegradeeRosa}};
    // The names are the strings used in the look table; a name missing from this list changes
    // nothing, so a new gradient has to be entered in both places.
    for (const auto& [nome, membro] : degradees)
        if (origem == QLatin1String(nome)) DegradeePadrao = this->*membro;
}

// Chooses the look from the first matching row of a table, derives the button folder in the steps
// after it, and writes the buttons last because they depend on that folder. If no row matches,
// colours and background stay as they are, but the folder steps still run.
void TVariaveis::SistemaAtivoChange() {
    const QString& sa = SistemaAtivo;
    const QString& nm = NomeModulo;
    // One row of the look. fundo is a file below the program folder when arquivo is true and
    // otherwise the name of a gradient member; a null pasta leaves PastaModulo to the steps after
    // the table.
    struct Visual {
        std::function<bool()> teste;
        long long solida, texto, textoDegradee;
        const char* fundo;
        bool arquivo;
        const char* pasta;
    };
    // Exact and case-sensitive. Two rows differ on purpose of their test: "Telsu" ignores case and
    // "Balcão" is found anywhere in the name.
    auto saIgual = [&](const char* v) { return sa == QLatin1String(v); };
    // Order is priority. With TipoNegocio "Bolentra" and SistemaAtivo "Estoque" the Bolentra row
    // wins because it stands earlier; moving a row can change the look of such combinations.
    const Visual tabela[] = {
        {[&] { return nm == u"VORIMBA" || saIgual("Vorimba"); }, 8388608, Branco, Preto, "\\btn\\vorimba\\fundo.jpg", true, nullptr},
        {[&] { return saIgual("Tesquio"); }, 8388608, Branco, Preto, "\\btn\\tesquio\\fundo.jpg", true, nullptr},
        {[&] { return saIgual("Parvim"); }, 5723991, Branco, Preto, "\\btn\\parvim\\fundo.jpg", true, nullptr},
        {[&] { return TipoNegocio == u"Bolentra"; }, 20639, Branco, Preto, "\\btn\\bolentra\\fundo.jpg", true, "bolentra"},
        {[&] { return saIgual("Estoque"); }, 8388608, Branco, Branco, "DegradeeAzul", false, nullptr},
        {[&] { return sa == QStringLiteral("Expedição"); }, 179, Branco, Inalterado, "DegradeeVermelho", false, nullptr},
        {[&] { return sa.contains(QStringLiteral("Balcão")); }, 32768, Branco, Inalterado, "DegradeeVerde", false, nullptr},
        {[&] { return saIgual("Producao"); }, 5723991, Branco, Preto, "\\btn\\producao\\fundo.jpg", true, nullptr},
        {[&] { return sa.compare(QLatin1String("Telsu"), Qt::CaseInsensitive) == 0 || nm == u"TELSU"; }, 1871359, Preto, Preto, "DegradeeLaranja", false, nullptr},
        {[&] { return saIgual("Fuvela") || nm == u"FUVELA"; }, 0, Branco, Branco, "\\btn\\fuvela\\fundo.jpg", true, nullptr},
        {[&] { return saIgual("Dedized") || nm == u"DEDIZED"; }, 179, Branco, Preto, "\\btn\\dedized\\fundo.jpg", true, nullptr},
        {[&] { return saIgual("Quenlo"); }, 5876991, Preto, Inalterado, "DegradeeLaranja", false, nullptr},
        {[&] { return sa == QStringLiteral("Cobrança") || saIgual("Tavimax"); }, 8388608, Branco, Inalterado, "DegradeeAzul", false, nullptr},
        {[&] { return saIgual("Erp"); }, 10485760, Branco, Branco, "DegradeeAzul", false, nullptr},
        {[&] { return saIgual("Oficina"); }, 20639, Branco, Preto, "DegradeeAmarelo", false, nullptr},
        {[&] { return saIgual("Dental") || saIgual("Sindicato"); }, 193, Branco, Branco, "DegradeeVermelho", false, nullptr},
        {[&] { return saIgual("Pet"); }, 46003, Preto, Preto, "DegradeeMusgo", false, nullptr},
        {[&] { return saIgual("Otica"); }, 8388736, Branco, Preto, "DegradeeLilaz", false, nullptr},
        {[&] { return saIgual("Amarive"); }, 8388736, Branco, Preto, "DegradeeRosa", false, nullptr},
        {[&] { return saIgual("Relatorio"); }, 8421504, Branco, Preto, "\\btn\\producao\\fundo.jpg", true, nullptr},
        {[&] { return saIgual("Frente de Caixa") || nm == u"ZELVAR CAIXA"; }, 10485760, Branco, Inalterado, "DegradeeAzul", false, "caixa"},
    };
    for (const Visual& v : tabela) {
        if (!v.teste()) continue;
        CorSolida = v.solida;
        CorSolidaFonte = v.texto;
        // Rows marked Inalterado, such as "Expedição", keep the letter colour left by the system
        // active before, so the result can depend on the previous choice.
        if (v.textoDegradee != Inalterado) CorLetraDegradee = v.textoDegradee;
        aplicaFundo(QLatin1String(v.fundo), v.arquivo);
        if (v.pasta) PastaModulo = QLatin1String(v.pasta);
        break;
    }

    // The folder normally is the system name in lower case without blanks: "Otica" gives "otica".
    // The Bolentra type and a folder that already is "caixa" are left alone.
    if (TipoNegocio != QLatin1String("Bolentra") && PastaModulo != QLatin1String("caixa"))
        PastaModulo = SemBrancos(sa.toLower());
    // A system without a folder of its own shares the checkout's: "Estoque" ends as
    // "frentedecaixa". "Frente de Caixa" ends there too, because its row sets "caixa" but
    // "frentedecaixa" is not in this list. The test looks for a substring of the whole list, so a
    // new system with its own folder must be added here.
    if (!sa.isEmpty() &&
        !QStringLiteral("amarive,caixa,telsu,parvim,vorimba,tesquio,fuvela,erp,otica,sindicato,bolentra,dental,"
                        "oficina,pet,producao,dedized")
             .contains(SemBrancos(sa.toLower())))
        PastaModulo = QStringLiteral("frentedecaixa");

    escreveBotoesModulo();
}

void TVariaveis::escreveBotoesModulo() {
    const QColor azul = Cor(10485760);
    // Both checkout folders receive the same picture, so it does not matter which of the two names
    // PastaModulo holds afterwards.
    if (PastaModulo == QLatin1String("frentedecaixa") || PastaModulo == QLatin1String("caixa")) {
        const QImage caixa = Botao(Cor(32768), 64, QStringLiteral("C"), false);
        Grava(caixa, QStringLiteral("\\btn\\frentedecaixa\\frentedecaixa.bmp"));
        Grava(caixa, QStringLiteral("\\btn\\caixa\\caixa.bmp"));
    } else if (PastaModulo == QLatin1String("telsu")) {
        Grava(Botao(Cor(1871359), 64, QStringLiteral("T"), false), QStringLiteral("\\btn\\telsu\\telsu.bmp"));
    } else {
        const QString& sa = SistemaAtivo;
        const QString& nm = NomeModulo;
        struct Modulo {
            bool casa;
            const char* pasta;
            long long cor;
        };
        // The conditions are evaluated while the array is built and the first true one wins, so
        // SistemaAtivo and NomeModulo pointing at different modules resolve to the earlier row. No
        // match writes no module button.
        const Modulo modulos[] = {
            {sa == u"Dedized" || nm == u"DEDIZED", "dedized", 0x8CB4D2},
            {sa == u"Fuvela" || nm == u"FUVELA", "fuvela", 0x20A5DA},
            {sa == u"Producao", "producao", 8421504},
            {sa == u"Oficina", "oficina", 0x00D7FF},
            {sa == u"Vorimba" || nm == u"VORIMBA", "vorimba", 8388608},
            {sa == u"Otica", "otica", 8388736},
            {sa == u"Pet", "pet", 46003},
        };
        for (const Modulo& m : modulos) {
            if (!m.casa) continue;
            const QString pasta = QLatin1String(m.pasta);
            // Folder and file share the name, and Botao reduces it to its first letter: "otica"
            // gives an "O" in \btn\otica\otica.bmp.
            Grava(Botao(Cor(m.cor), 64, pasta, false),
                  QStringLiteral("\\btn\\") + pasta + u'\\' + pasta + QStringLiteral(".bmp"));
            break;
        }
    }
    // From here on the files are written whatever the module, and existing ones are replaced, on
    // each run of the look.
    Grava(Botao(azul, 64, QStringLiteral("E"), false), QStringLiteral("\\btn\\erp\\erp.bmp"));
    Grava(Logotipo(QStringLiteral("Parceiro"), 200, 60, azul), QStringLiteral("\\bmp\\LogomarcaParceiro.bmp"));
    CriarBotoesFaltantes();
}

// Translates the type of business into a system. Most branches go through Altera, so
// SistemaAtivoChange runs inside the call and finishes before the next line here; a type not named
// below changes nothing.
void TVariaveis::TipoNegocioChange() {
    if (TipoNegocio == QLatin1String("Restaurante")) {
        Altera(&TVariaveis::SistemaAtivo, QStringLiteral("Dedized"));
    } else if (TipoNegocio == QLatin1String("Bolentra")) {
        // SistemaAtivo is not touched in this branch, so SistemaAtivoChange does not run and the
        // look is set by hand. The values repeat the Bolentra row of its table and must be kept
        // equal to it.
        PastaModulo = QStringLiteral("bolentra");
        CorSolida = 20639;
        CorSolidaFonte = Branco;
        CorLetraDegradee = Preto;
        aplicaFundo(QStringLiteral("\\btn\\bolentra\\fundo.jpg"), true);
    } else if (TipoNegocio == QLatin1String("Loja")) {
        // These three systems are kept when the business is a shop; any other is replaced by the
        // checkout.
        if (SistemaAtivo != QLatin1String("Pet") && SistemaAtivo != QLatin1String("Telsu") &&
            SistemaAtivo != QLatin1String("Otica")) {
            Altera(&TVariaveis::SistemaAtivo, QStringLiteral("Frente de Caixa"));
            // Has to follow Altera: the reaction inside it leaves "frentedecaixa" in PastaModulo,
            // and this line puts "caixa" in its place. It also covers the case where the system
            // already was the checkout and Altera returned at once.
            PastaModulo = QStringLiteral("caixa");
        }
    } else if (TipoNegocio == QLatin1String("Pet shop")) {
        Altera(&TVariaveis::SistemaAtivo, QStringLiteral("Pet"));
    }
}

// Writes placeholder buttons with a question mark for each module folder, then a few fixed
// pictures. Existing files of these names are overwritten, so pictures of one's own need other
// names.
void TVariaveis::CriarBotoesFaltantes() {
    struct Variante {
        const char* pasta;
        long long cor;
        bool reduzido;  // only the 64-pixel pair and the highlighted 32-pixel picture
    };
    static const Variante variantes[] = {
        {"oficina", 0x00D7FF, false},  {"pet", 46003, false},           {"dedized", 0x8CB4D2, false},
        {"bolentra", 0x8CB4D2, false}, {"caixa", 0xD4FF7F, false},      {"frentedecaixa", 10485760, true},
        {"tesquio", 10485760, true},   {"parvim", 10485760, true},      {"zelvar", 10485760, true},
        {"control", 10485760, true},   {"erp", 10485760, true},         {"dental", 193, false},
        {"sindicato", 193, false},     {"otica", 8388736, false},       {"amarive", 8388736, false},
        {"producao", 8421504, false},  {"relatorio", 8421504, false},   {"telsu", 1871359, false},
        {"fuvela", 0x20A5DA, false},
    };
    for (const Variante& v : variantes) {
        // The suffix gives the size and then the state: 641 is the plain 64-pixel picture, 642 the
        // highlighted one, 321 and 322 the same at 32 pixels. Reduced folders lack the 321 file.
        const QString base = QStringLiteral("\\btn\\") + QLatin1String(v.pasta) + QStringLiteral("\\Indefinido");
        const QColor cor = Cor(v.cor);
        Grava(Botao(cor, 64, QStringLiteral("?"), false), base + QStringLiteral("641.bmp"));
        Grava(Botao(cor, 64, QStringLiteral("?"), true), base + QStringLiteral("642.bmp"));
        if (!v.reduzido) Grava(Botao(cor, 32, QStringLiteral("?"), false), base + QStringLiteral("321.bmp"));
        Grava(Botao(cor, 32, QStringLiteral("?"), true), base + QStringLiteral("322.bmp"));
    }
    const QColor aqua = Cor(0xD4FF7F);
    Grava(Botao(aqua, 32, QStringLiteral("E"), false), QStringLiteral("\\btn\\caixa\\peqentrega1.bmp"));
    Grava(Botao(aqua, 32, QStringLiteral("E"), true), QStringLiteral("\\btn\\caixa\\peqentrega2.bmp"));
    const QImage assistente = Botao(Cor(10485760), 64, QStringLiteral("Z"), false);
    Grava(assistente, QStringLiteral("\\btn\\zelvar\\zadudeze.bmp"));
    Grava(assistente, QStringLiteral("\\btn\\zelvar\\zadudeze.jpg"), "JPG");
    // This is the file that the Fuvela row of the look table names as its background.
    Grava(Degradee(Cor(0x20A5DA)), QStringLiteral("\\btn\\fuvela\\fundo.jpg"), "JPG");
}

// Writes the logos below the program folder. Most are replaced at each run; the dental logo and
// the logotipo pair are spared when already present, so that a picture put there by hand survives.
void TVariaveis::CriarLogomarca() {
    const QColor azul = Cor(10485760);
    static const char* const logos[] = {
        "logoservico", "logoproducao", "logobens", "logovida", "logotelemarketing", "logoquenlo",
        "logotelsu", "logofuvela", "logocobranca", "logogeral", "logovarodevero", "logofinanceiro",
        "logocaixa", "ondrel", "estoque", "dedized", "LogomarcaControl"};
    for (const char* l : logos)
        Grava(Logotipo(QString::fromLatin1(l).left(1).toUpper(), 64, 64, azul),
              QStringLiteral("\\bmp\\") + QLatin1String(l) + QStringLiteral(".bmp"));
    if (!ArquivoExiste(CaminhoPrograma(QStringLiteral("\\imagem\\logodental.bmp"))))
        Grava(LogoEmpresa, QStringLiteral("\\imagem\\logodental.bmp"));
    // The test is on the jpg although the bmp is written: a missing jpg means that the pair has to
    // be made, and the last step of this method then converts this bmp. An existing jpg leaves
    // both files untouched.
    if (!ArquivoExiste(CaminhoPrograma(QStringLiteral("\\bmp\\logotipo.jpg"))))
        Grava(LogoEmpresa, QStringLiteral("\\bmp\\logotipo.bmp"));
    Grava(Logotipo(QStringLiteral("Dedized"), 200, 60, azul), QStringLiteral("\\bmp\\logodedized.bmp"));
    Grava(Botao(Cor(0x8CB4D2), 64, QStringLiteral("D"), false), QStringLiteral("\\btn\\dedized\\dedized.bmp"));
    for (const char* l : {"parlexorganizer", "logomarcatobrix", "logozelvar", "lg", "logovertical", "logoverticalpeq",
                          "lgreg", "logorminiatura"})
        Grava(LogoEmpresa, QStringLiteral("\\bmp\\") + QLatin1String(l) + QStringLiteral(".bmp"));
    Grava(Logotipo(QStringLiteral("Z"), 40, 90, azul), QStringLiteral("\\bmp\\lgctrl.bmp"));
    const QString jpg = CaminhoPrograma(QStringLiteral("\\bmp\\logotipo.jpg"));
    // Must come after the bmp has been written above, since the jpg is made from it; if the bmp
    // cannot be loaded, no jpg appears.
    if (!ArquivoExiste(jpg)) {
        QImage bmp;
        if (bmp.load(CaminhoPrograma(QStringLiteral("\\bmp\\logotipo.bmp")))) bmp.save(jpg, "JPG", 100);
    }
}

// ---- fingerprint ------------------------------------------------------------------------------------------

QString AssinaturaDe(const QString& serial, qint64 processador) {
    // The text is followed by the decimal code of each of its characters: serial "A1" and
    // processor 5 give "A15", then 65, 49 and 53, hence "A15654953". The scheduled backup looks
    // for this signature in a stored text, so another format would no longer match the machines
    // recorded there.
    const QString s = serial + QString::number(processador);
    QString r = s;
    for (QChar c : s) r += QString::number(c.unicode());
    return r;
}

namespace {

// The device mounted on "/" (from mountinfo), or empty.
QString DispositivoRaiz() {
    QFile f(QStringLiteral("/proc/self/mountinfo"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray& linha : f.readAll().split('\n')) {
        const QList<QByteArray> campos = linha.split(' ');
        // Field 4 is the mount point. The size test comes first so that the index exists, also for
        // the empty piece after the last line break.
        if (campos.size() < 10 || campos[4] != "/") continue;
        // The number of optional fields before the dash varies, so the source is counted from the
        // dash: in "25 1 8:1 / / rw shared:1 - ext4 /dev/sda1 rw" the dash is field 7 and the
        // device field 9.
        const int traco = campos.indexOf("-");
        if (traco >= 0 && traco + 2 < campos.size()) return QString::fromUtf8(campos[traco + 2]);
    }
    return {};
}

// Keeps the hexadecimal digits, in capitals, and cuts after eight: "3f2a-9c1b-77" gives
// "3F2A9C1B". A shorter result tells the caller that the source is unusable.
QString Hex8(const QString& texto) {
    QString r;
    for (QChar c : texto)
        if (c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f')) r += c.toUpper();
    return r.left(8);
}

} // namespace

// Tries sources in a fixed order: the UUID of the root file system, the machine id, then a hash of
// the host name. Changing the order or the format would give existing machines another signature.
QString SerialMaquina() {
    const QString raiz = DispositivoRaiz();
    // A root such as an overlay has a source that is no path; it goes straight to the machine id.
    if (raiz.startsWith(u'/')) {
        const QString real = QFileInfo(raiz).canonicalFilePath();
        // The entries are links to block devices, which Qt lists as system files; with QDir::Files
        // alone they would be left out.
        QDirIterator it(QStringLiteral("/dev/disk/by-uuid"), QDir::Files | QDir::System);
        while (it.hasNext()) {
            const QString ligacao = it.next();
            // A path that does not resolve gives an empty text. Without the first test an
            // unresolved root would match a dangling link and take its UUID.
            if (!real.isEmpty() && QFileInfo(ligacao).canonicalFilePath() == real) {
                const QString h = Hex8(it.fileName());
                if (h.size() == 8) return h;
            }
        }
    }
    for (const char* arquivo : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        const QString h = Hex8(LePrimeiraLinha(QLatin1String(arquivo)).trimmed());
        if (h.size() == 8) return h;
    }
    // A machine without either: its host name, so that it is at least stable.
    return QString::fromLatin1(
               QCryptographicHash::hash(NomeMicro.toUtf8(), QCryptographicHash::Sha1).toHex().left(8))
        .toUpper();
}

qint64 NumeroProcessador() {
    qint64 familia = 0, modelo = 0, passo = 0;
    for (const QString& linha : LeLinhas(QStringLiteral("/proc/cpuinfo"))) {
        const int dp = linha.indexOf(u':');
        if (dp < 0) continue;
        const QString chave = linha.left(dp).trimmed();
        const QString valor = linha.mid(dp + 1).trimmed();
        // The tests on zero keep the values of the first processor listed. Keys are compared
        // whole, so "model name" is not taken for "model"; a processor without these keys leaves
        // the numbers at 0.
        if (chave == u"cpu family" && !familia) familia = valor.toLongLong();
        else if (chave == u"model" && !modelo) modelo = valor.toLongLong();
        else if (chave == u"stepping" && !passo) passo = valor.toLongLong();
        else if (chave.isEmpty()) break;
        if (linha.trimmed().isEmpty() && (familia || modelo)) break;
    }
    // Family 6, model 158 and stepping 10 give 158 * 256 + 10 + 6 = 40464. The number goes into
    // the machine signature, so the formula has to stay as it is.
    return modelo * 256 + passo + familia;
}

void TVariaveis::DefinirHardware() { AssinaturaMaquina = AssinaturaDe(SerialMaquina(), NumeroProcessador()); }

// ---- users lists ----------------------------------------------------------------------------------------

namespace {

// The two dates bound a period of deactivation, both days included: from the 5th to the 20th a
// user is inactive on the 20th and active on the 21st.
bool Ativo(const QString& inicio, const QString& fim, const QDate& hoje) {
    auto le = [](const QString& t) {
        const QDate d = TextoParaData(t.left(10));
        // A missing or unusable date counts as the first day of year 1. A missing end therefore
        // lies before today and leaves the user active, whatever the start; a missing start with
        // an end still to come means inactive already.
        return (t.trimmed().isEmpty() || !d.isValid() || d.year() < 1900) ? QDate(1, 1, 1) : d;
    };
    return le(inicio) > hoje || le(fim) < hoje;
}

// An invalid date becomes an empty text, which Ativo reads as a missing bound.
QString TextoData(const Campo& c) {
    const QDate d = c.comoData();
    return d.isValid() ? DataParaTexto(d) : QString();
}

} // namespace

// Rebuilds the lists from nothing: active users, all users, sectors, the display list with its
// sector headings, and the users allowed to work on projects. They are emptied before the
// connection is tested, so without one they stay empty. MontaRevenda adds to the same lists and
// must therefore run after this method.
void TVariaveis::MontaUsuarios() {
    LbxUsuarios.clear();
    LbxUsuariosAtivos.clear();
    LbxUsuariosTotal.clear();
    LbxSetor.clear();
    LbxUsuariosProjeto.clear();
    if (!FormProceda) return;
    Conexao& rede = FormProceda->ZelvarRede;
    // The server's date is preferred, so a wrong clock on this machine does not change who counts
    // as active; the local date serves until the server's is known.
    const QDate hoje = DataHoje.isValid() ? DataHoje : AgoraDatas().date();
    Consulta q(&rede);
    if (AbreSql(q, rede,
                QStringLiteral("select id_vendedor,apelido,setor,ParlexInicioDesativar,ParlexFimDesativar,Foto32x32 from "
                               "vendedor where (demissao is null or demissao=0) and (direitosenha is not null) and "
                               "direitosenha<>'' order by setor,apelido")) &&
        q.ativo()) {
        QString setor;
        for (q.primeiro(); !q.eof(); q.proximo()) {
            const QString nome = PrimeiraMaiuscula(q.campo(u"apelido").comoTexto());
            const QString s = PrimeiraMaiuscula(q.campo(u"setor").comoTexto());
            // Works because the query sorts by setor: a heading is written when the sector
            // changes. Users without a sector get no heading.
            if (!s.isEmpty() && s != setor) {
                setor = s;
                LbxUsuarios << QStringLiteral(" --- > ") + s;
                LbxSetor << s;
            }
            if (Ativo(TextoData(q.campo(u"ParlexInicioDesativar")), TextoData(q.campo(u"ParlexFimDesativar")), hoje))
                LbxUsuariosAtivos << nome;
            LbxUsuariosTotal << nome;
            LbxUsuarios << nome;
            if (q.campo(u"apelido").comoTexto().trimmed().compare(UsuarioLogado.trimmed(), Qt::CaseInsensitive) == 0) {
                const QByteArray foto = q.campo(u"Foto32x32").comoBytes();
                QImage img;
                // The picture is replaced only when the stored bytes decode, so a user without a
                // usable photo keeps the image already in Eu32.
                if (!foto.isEmpty() && img.loadFromData(foto)) Eu32 = img;
            }
        }
    }
    q.fecha();
    // A second query is needed because q is still being walked while the seller of each row is
    // looked up.
    Consulta d(&rede);
    if (AbreSql(q, rede,
                QStringLiteral("select id_vendedor from vensenblob where nome='castellanyprojetoocorrenciaincluir' and "
                               "status='T'")) &&
        q.ativo()) {
        for (q.primeiro(); !q.eof(); q.proximo()) {
            if (!AbreSql(d, rede,
                         QStringLiteral("select apelido,demissao,direitosenha,ParlexInicioDesativar,ParlexFimDesativar "
                                        "from vendedor where id_vendedor=") +
                             Aspas(q.campo(0).comoTexto())) ||
                !d.ativo() || d.vazio())
                continue;
            const QString apelido = d.campo(u"apelido").comoTexto().trimmed();
            // The conditions of the first select are repeated here on the fields: dismissed
            // sellers, and those without a nickname or password rights, are left out.
            if (d.campo(u"demissao").comoData().isValid() || apelido.isEmpty() ||
                d.campo(u"direitosenha").comoTexto().isEmpty())
                continue;
            if (Ativo(TextoData(d.campo(u"ParlexInicioDesativar")), TextoData(d.campo(u"ParlexFimDesativar")), hoje))
                LbxUsuariosProjeto << PrimeiraMaiuscula(apelido);
        }
    }
    // Only the plain name lists are sorted. LbxUsuarios has to keep the order of the query, or its
    // headings would part from their names.
    LbxUsuariosAtivos.sort(Qt::CaseInsensitive);
    LbxUsuariosTotal.sort(Qt::CaseInsensitive);
}

// Appends the resellers to the lists that MontaUsuarios has filled and clears none of them, so a
// second call without a rebuild in between would enter each reseller twice.
void TVariaveis::MontaRevenda() {
    if (!FormProceda) return;
    Conexao& rede = FormProceda->ZelvarRede;
    Consulta q(&rede);
    if (!AbreSql(q, rede,
                 QStringLiteral("select apelido,setor from revenda where (demissao is null or demissao=0) and "
                                "(direitosenha is not null) and direitosenha<>'' order by setor,apelido")) ||
        !q.ativo())
        return;
    // Starts empty, so the resellers open with a heading of their own even when their first sector
    // equals the last one of the users; LbxSetor may then hold that name twice.
    QString setor;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        const QString nome = PrimeiraMaiuscula(q.campo(u"apelido").comoTexto());
        const QString s = PrimeiraMaiuscula(q.campo(u"setor").comoTexto());
        if (!s.isEmpty() && s != setor) {
            setor = s;
            LbxUsuarios << QStringLiteral(" --- > ") + s;
            LbxSetor << s;
        }
        // This query brings no deactivation dates, so each reseller found counts as active.
        LbxUsuariosAtivos << nome;
        LbxUsuariosTotal << nome;
        LbxUsuarios << nome;
    }
    LbxUsuariosAtivos.sort(Qt::CaseInsensitive);
    LbxUsuariosTotal.sort(Qt::CaseInsensitive);
}

void TVariaveis::Cursoaudiovisual1Click(const QString& licao) {
    const QString arquivo = CaminhoPrograma(QStringLiteral("\\curso\\wmv\\") + licao + QStringLiteral(".wmv"));
    // A file under 100 bytes is taken for a failed download and removed, so that the next test
    // fetches the lesson again.
    if (ArquivoExiste(arquivo) && QFileInfo(arquivo).size() < 100) QFile::remove(arquivo);
    if (!ArquivoExiste(arquivo)) {
        // TmDownloadTimer builds the file path from this member, so it is set before the timer is
        // armed. That handler waits while the transfer window is open and then shows the lesson if
        // the file has arrived.
        LicaoBaixando = licao;
        if (BaixarCursoWmvGancho) BaixarCursoWmvGancho(licao);
        TmDownload.setEnabled(true);
        return;
    }
    if (!(ProfessorAbertoGancho && ProfessorAbertoGancho()) && MostraProfessorGancho)
        MostraProfessorGancho(QString(), QStringLiteral("wmv"), licao, QString());
}

// ---- update site and archives ----------------------------------------------------------------------

bool TVariaveis::ConexaoProvedor(const QString& host, const QString& usuario, const QString& senha) {
    // An override cursor needs a QGuiApplication; under a plain QCoreApplication the cast gives
    // null and both cursor calls are skipped. Qt stacks these cursors, so each set needs its
    // restore.
    const bool cursor = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (cursor) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    ContaAtualizacao conta = ContaServidorAtualizacao();
    // Only the host comes from the caller; the other settings of the address stay those of the
    // configured account.
    conta.host = host;
    // A blank host ends the test before any request. Of the possible answers only Respondeu counts
    // as connected; a refusal does not.
    provedorConectado_ = !host.trimmed().isEmpty() &&
                         ConsultaProvedor(UrlServidorAtualizacao(conta, QStringLiteral("/")), usuario, senha, true) ==
                             RespostaProvedor::Respondeu;
    if (cursor) QGuiApplication::restoreOverrideCursor();
    return provedorConectado_;
}

// Asks the update site for one file and connects first if needed. When the file cannot be
// confirmed it tells the user why and gives false, so the caller need not add a message.
bool TVariaveis::ExisteArquivoInternet(const QString& caminhoRemoto, bool banner) {
    // Backslashes are turned round because QFileInfo on Linux would otherwise take the whole
    // remote path for the file name shown in the notice.
    const QString arquivo = QFileInfo(QString(caminhoRemoto).replace(u'\\', u'/')).fileName();
    if (banner && FormProceda)
        FormProceda->MostrarAvisoProcesso(QStringLiteral("Verificando existência ") + arquivo +
                                          QStringLiteral(" na Internet, por favor aguarde !!!"));
    const ContaAtualizacao conta = ContaServidorAtualizacao();
    if (!provedorConectado_ && conta.valida()) ConexaoProvedor(conta.host, conta.usuario, conta.senha);
    bool existe = false;
    QString erro;
    // Starting as SemConexao sends a missing account or a failed connection to the last message
    // below, without a request being made.
    RespostaProvedor resposta = RespostaProvedor::SemConexao;
    if (provedorConectado_)
        resposta = ConsultaProvedor(UrlServidorAtualizacao(conta, caminhoRemoto), conta.usuario, conta.senha, false,
                                    &erro);
    // A connection serves one check: the flag is dropped whatever the answer, and the next call
    // tests the site anew.
    provedorConectado_ = false;
    if (banner && FormProceda) FormProceda->MostrarAvisoProcesso(QString());
    if (resposta == RespostaProvedor::Respondeu) {
        existe = true;
    } else if (resposta == RespostaProvedor::Recusou) {
        if (!erro.isEmpty()) erro[0] = erro.at(0).toUpper();
        Mensagem(erro, QStringLiteral("Atenção"), QStringLiteral("OK"));
    } else {
        Mensagem(QStringLiteral("Não foi possível conectar ao Provedor de Internet"), QStringLiteral("Atenção"),
                 QStringLiteral("OK"));
    }
    return existe;
}

bool TVariaveis::Descompactar(const QString& pasta, const QString& arquivo, const QString& destino,
                              const QString&) {
    // The states are remembered because either timer may already be off, and switching it on
    // afterwards would start something nobody had enabled. Setting them again restarts their
    // count, so the next heartbeat comes a full interval after the extraction.
    const bool ondrel = TimerOndrel.enabled(), relogio = TmRelogio.enabled();
    TimerOndrel.setEnabled(false);
    TmRelogio.setEnabled(false);
    if (FormProceda) FormProceda->MostrarAvisoProcesso(QStringLiteral("Descomprimindo ") + arquivo);
    ExtraiZip(JuntaCaminho(pasta, arquivo), destino);
    TimerOndrel.setEnabled(ondrel);
    TmRelogio.setEnabled(relogio);
    if (FormProceda) FormProceda->MostrarAvisoProcesso(QString());
    return true;
}

bool Descompactar(const QString& pasta, const QString& arquivo, const QString& destino, const QString& sinal) {
    // With the form present the work goes through its method, which holds two timers still
    // meanwhile; without it there are none to stop and the archive is extracted directly.
    if (Variaveis) return Variaveis->Descompactar(pasta, arquivo, destino, sinal);
    ExtraiZip(JuntaCaminho(pasta, arquivo), destino);
    return true;
}

bool TestaConexaoInternet() {
    // The probe's address: [internet] host and porta of atualizacao.ini; by
    // default the update site's host on port 80 (or the port its address
    // names).  With neither the program probes nothing.
    const ArquivoIni ini(JuntaCaminho(PastaPrograma(), QStringLiteral("atualizacao.ini")));
    QString host = ini.le(QStringLiteral("internet"), QStringLiteral("host")).trimmed();
    // A missing or unreadable port becomes 0, which the steps below take as not set.
    int porta = ini.le(QStringLiteral("internet"), QStringLiteral("porta")).trimmed().toInt();
    if (host.isEmpty()) host = ContaServidorAtualizacao().host.trimmed();
    // Scheme, path and port are cut off in turn, since the probe wants a bare host:
    // "site:8080/pasta" becomes "site:8080" and then host "site" with port 8080. A port given in
    // the ini file has precedence over the one in the address.
    const int esquema = host.indexOf(QStringLiteral("://"));
    if (esquema >= 0) host = host.mid(esquema + 3);
    host = host.section(u'/', 0, 0);
    const int doisPontos = host.lastIndexOf(u':');
    if (doisPontos > 0) {
        if (porta <= 0) porta = host.mid(doisPontos + 1).toInt();
        host = host.left(doisPontos);
    }
    // Nothing to ask is no evidence of a dead line: the work that needs the
    // Internet (a CNPJ look-up) goes ahead and reports its own failure.
    if (host.isEmpty()) return true;
    if (porta <= 0) porta = 80;
    return ProvaTcp(host, unsigned(porta), TempoLimiteProvedor * 1000);
}

// ---- fast-food pictures ---------------------------------------------------------------------------------

const QList<QImage>& TVariaveis::AlimentosBase() {
    // Drawn at the first request and kept, so later calls return the same list. Callers get a
    // reference into this object and must not use it after the object is gone.
    if (alimentosBase_.isEmpty()) {
        static const char* const nomes[] = {"Lanche", "Pizza",  "Pastel",       "Salgado", "Porção", "Prato", "Massa",
                                            "Carne",  "Frango", "Peixe",        "Salada",  "Sopa",   "Refri", "Suco",
                                            "Água",   "Cerveja", "Café",        "Sorvete", "Doce",   "Bolo"};
        alimentosBase_ = Figuras(nomes, int(std::size(nomes)), Cor(0x1E69D2));
    }
    return alimentosBase_;
}

const QList<QImage>& TVariaveis::GrupoBase() {
    if (grupoBase_.isEmpty()) {
        // The order is the numbering: groups refer to their picture by index, so a name inserted
        // here would shift the pictures of those after it, the stored ones included. Additions
        // change the numbers from 12 on.
        static const char* const nomes[] = {"Lanches", "Pizzas",  "Porções",    "Pratos",   "Bebidas",  "Sucos",
                                            "Cervejas", "Cafés",  "Sobremesas", "Salgados", "Saladas", "Combos"};
        grupoBase_ = Figuras(nomes, int(std::size(nomes)), Cor(0x228B22));
    }
    return grupoBase_;
}

void TVariaveis::MontaImagemFast(QList<QImage>& lista) {
    // The list is copied by value, so the pictures appended from the table do not reach the cached
    // base.
    lista = AlimentosBase();
    AcrescentaFigurasDb(lista, QStringLiteral("imgfastfood"));
}

void TVariaveis::MontaImagemGrupoFast(QList<QImage>& lista, QList<ItemImagemFast>* itens, const QString&,
                                      const QString& seletor) {
    lista = GrupoBase();
    AcrescentaFigurasDb(lista, QStringLiteral("imggrupofastfood"));
    // The items are optional; a caller that wants only the pictures passes null. They are cleared
    // before the database is needed, so a failed query leaves them empty while the pictures
    // remain.
    if (!itens) return;
    itens->clear();
    // Without a selector there is one item per picture, labelled with its number: "0", "1" and so
    // on. With one, the items are the groups of the database, each pointing at its picture in
    // lista by imfast.
    if (seletor.isEmpty()) {
        for (int i = 0; i < lista.size(); ++i) *itens << ItemImagemFast{QString::number(i), i};
        return;
    }
    if (!FormProceda) return;
    Conexao& rede = FormProceda->ZelvarRede;
    Consulta q(&rede);
    if (!AbreSql(q, rede, QStringLiteral("select descricao,imfast from grupo where imfast>=0 order by descricao")) ||
        !q.ativo())
        return;
    for (q.primeiro(); !q.eof(); q.proximo())
        *itens << ItemImagemFast{PrimeiraMaiuscula(q.campo(u"descricao").comoTexto()),
                                 std::max(0, int(q.campo(u"imfast").comoInteiro()))};
}
