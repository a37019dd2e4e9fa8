/*
 * These tests check how the address tables turn a document model, state, environment and service
 * into the authority that answers and its URL. The first two tests query one copy of the project's
 * own tables, loaded on first use: one goes through a list of chosen cases, the other sweeps the
 * states for gaps. The last two write small tab-separated tables into a temporary folder, to check
 * how a damaged table is reported and how an edited one is picked up. Each loads or fetches its
 * own tables, so they do not touch the shared copy.
 */
#include "platform/fiscaldoc/EnderecosServicos.h"
#include "support/PastaTeste.h"

#include <gtest/gtest.h>

#include <QFile>

namespace enderecos_servicos_teste {

// The macro must expand to a string literal, because it is joined to the path at compile time. The
// tables come from the source tree, so editing them there can change the result of the tests that
// use Tabelas().
QString PastaProjeto() { return QStringLiteral(ZELVAR_SOURCE_DIR "/resources/fiscal-webservices"); }

// Loaded on the first call and kept until the process ends. A failed load is kept as well and not
// retried, so each test that uses it asserts carregado() before asking for an address.
const EnderecosServicos& Tabelas() {
    static const EnderecosServicos t = EnderecosServicos::carrega(PastaProjeto());
    return t;
}

struct Caso {
    const char* nome;
    int modelo;
    const char* uf;
    int ambiente;
    const char* servico;
    // Asks for the contingency authority in place of the normal one. With model 55, SC and
    // NfeAutorizacao it expects SVCAN; with model 65 the same request expects no answer.
    bool contingencia;
    const char* autorizador;  // whose row answers
    const char* url;          // empty: no address
};

// One row per rule: a state on a shared authority, a state with its own, the
// state's own row ahead of its authority's, the national environment, the
// contingency authorities, and the models without one.
const Caso Casos[] = {
    {"NfceSantaCatarinaNaSvrs", 65, "SC", 2, "NfeAutorizacao", false, "SVRS",
     "https://nfce-homologacao.svrs.rs.gov.br/ws/NfeAutorizacao/NFeAutorizacao4.asmx"},
    {"NfceSaoPauloNaPropria", 65, "SP", 2, "NfeAutorizacao", false, "SP",
     "https://homologacao.nfce.fazenda.sp.gov.br/ws/NFeAutorizacao4.asmx"},
    {"QrCodeDaPropriaUfAntesDaSvrs", 65, "SC", 2, "NfeConsultaQR", false, "SC",
     "https://hom.sat.sef.sc.gov.br/nfce/consulta"},
    {"NfeMaranhaoNaSvan", 55, "MA", 1, "NfeStatusServico", false, "SVAN", ""},
    {"NfeMinasProducao", 55, "MG", 1, "NfeAutorizacao", false, "MG", ""},
    {"EventoNoAmbienteNacional", 55, "AN", 2, "RecepcaoEvento", false, "AN",
     "https://hom1.nfe.fazenda.gov.br/NFeRecepcaoEvento4/NFeRecepcaoEvento4.asmx"},
    {"ContingenciaSantaCatarinaSvcAn", 55, "SC", 2, "NfeAutorizacao", true, "SVCAN",
     "https://hom.sefazvirtual.fazenda.gov.br/NFeAutorizacao4/NFeAutorizacao4.asmx"},
    {"ContingenciaBahiaSvcRs", 55, "BA", 2, "NfeAutorizacao", true, "SVCRS",
     "https://nfe-homologacao.svrs.rs.gov.br/ws/NfeAutorizacao/NFeAutorizacao4.asmx"},
    // A service the SVC does not offer: nothing rather than the normal authority's.
    {"ContingenciaSemOServico", 55, "SC", 2, "NfeConsultaCadastro", true, "", ""},
    {"SemContingenciaOServicoDaSvrs", 55, "SC", 2, "NfeConsultaCadastro", false, "SVRS", ""},
    {"NfceSemSvc", 65, "SC", 2, "NfeAutorizacao", true, "", ""},
    {"CtePernambucoNaSvsp", 57, "PE", 2, "CteRecepcao", false, "SVSP",
     "https://homologacao.nfe.fazenda.sp.gov.br/CTeWS/WS/CTeRecepcaoSincV4.asmx"},
    {"MdfeDeQualquerUfNoRs", 58, "BA", 2, "MDFeRecepcaoSinc", false, "RS", ""},
    {"UfDesconhecida", 55, "XX", 2, "NfeAutorizacao", false, "", ""},
    {"ServicoDesconhecido", 55, "SP", 2, "NfeNaoExiste", false, "", ""},
};

// Each row is looked up and compared by authority first, then by address. For model 65 in SC,
// NfeAutorizacao must come from SVRS while NfeConsultaQR must come from SC itself, so the choice
// is made per service and not once per state.
TEST(EnderecosServicos, AnswersTheAuthorityAndAddressOfEachRule) {
    const EnderecosServicos& t = Tabelas();
    ASSERT_TRUE(t.carregado()) << t.erro().toStdString();
    for (const Caso& c : Casos) {
        SCOPED_TRACE(c.nome);
        const EnderecoServicoFiscal e =
            t.endereco(c.modelo, QString::fromLatin1(c.uf), c.ambiente, QString::fromLatin1(c.servico), c.contingencia);
        EXPECT_EQ(e.autorizador, QString::fromLatin1(c.autorizador));
        // An empty autorizador in the row means that no address may be found. Otherwise the URL
        // must at least be https, which is all that is checked of the address in rows with a blank
        // url, such as NfeMinasProducao.
        if (*c.autorizador) {
            EXPECT_TRUE(e.encontrado());
            EXPECT_TRUE(e.url.startsWith(u"https://")) << e.url.toStdString();
        } else {
            EXPECT_FALSE(e.encontrado()) << e.url.toStdString();
        }
        if (*c.url) EXPECT_EQ(e.url, QString::fromLatin1(c.url));
    }
    // The state is given in lower case here and must still find its authority.
    EXPECT_EQ(t.autorizador(65, QStringLiteral("sc")), QStringLiteral("SVRS"));
    EXPECT_EQ(t.autorizador(55, QStringLiteral("SP"), true), QStringLiteral("SVCAN"));
    // The layout version belongs to the service: events answer 1.00, whatever version the other
    // services use.
    EXPECT_EQ(t.endereco(55, QStringLiteral("SP"), 2, QStringLiteral("RecepcaoEvento")).versao, QStringLiteral("1.00"));
    EXPECT_EQ(t.urlConsultaNfce(QStringLiteral("SC"), 1), QStringLiteral("https://sat.sef.sc.gov.br/nfce/consulta"));
    // An unknown state gives an empty address, not another state's.
    EXPECT_TRUE(t.urlConsultaNfce(QStringLiteral("XX"), 1).isEmpty());
}

// Every state reaches every service the issuing screens use, in both
// environments, and the NF-e's contingency authority too: a hole in the list
// is a shop that cannot issue.
TEST(EnderecosServicos, EveryStateReachesItsServices) {
    const EnderecosServicos& t = Tabelas();
    ASSERT_TRUE(t.carregado()) << t.erro().toStdString();
    // The 27 states, split on single spaces. The space that ends the first literal matters:
    // without it SC and SE would join into one unknown code.
    const QStringList ufs = QStringLiteral("AC AL AM AP BA CE DF ES GO MA MG MS MT PA PB PE PI PR RJ RN RO RR RS SC "
                                           "SE SP TO")
                                .split(u' ');
    const QStringList servicos{QStringLiteral("NfeStatusServico"), QStringLiteral("NfeAutorizacao"),
                               QStringLiteral("NfeConsultaProtocolo"), QStringLiteral("RecepcaoEvento"),
                               QStringLiteral("NfeInutilizacao")};
    for (const QString& uf : ufs)
        for (int ambiente : {1, 2}) {
            // The five services are asked for both models, so each state and environment makes ten
            // lookups here.
            for (int modelo : {55, 65})
                for (const QString& s : servicos)
                    EXPECT_TRUE(t.endereco(modelo, uf, ambiente, s).encontrado())
                        << modelo << ' ' << uf.toStdString() << ' ' << ambiente << ' ' << s.toStdString();
            // The QR code and the public consultation page are asked for model 65 alone.
            // Contingency is asked for models 55 and 57 below, since the NfceSemSvc case expects
            // none for 65.
            EXPECT_TRUE(t.endereco(65, uf, ambiente, QStringLiteral("NfeConsultaQR")).encontrado()) << uf.toStdString();
            EXPECT_FALSE(t.urlConsultaNfce(uf, ambiente).isEmpty()) << uf.toStdString();
            EXPECT_TRUE(t.endereco(55, uf, ambiente, QStringLiteral("NfeAutorizacao"), true).encontrado())
                << uf.toStdString();
            EXPECT_TRUE(t.endereco(57, uf, ambiente, QStringLiteral("CteRecepcao")).encontrado()) << uf.toStdString();
            EXPECT_TRUE(t.endereco(57, uf, ambiente, QStringLiteral("CteRecepcao"), true).encontrado())
                << uf.toStdString();
            EXPECT_TRUE(t.endereco(58, uf, ambiente, QStringLiteral("MDFeRecepcaoSinc")).encontrado())
                << uf.toStdString();
        }
}

// Returns void because ASSERT_TRUE can only be used in such a function. Truncate makes each call
// replace the earlier content, which lets the cases below reuse the same file name.
void Grava(const QString& caminho, const QByteArray& conteudo) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
}

// A broken table is refused whole, naming where it broke; a missing optional
// table only empties its own answers.
TEST(EnderecosServicos, BrokenTablesAreRefusedWithWhereTheyBroke) {
    PastaTeste pasta;
    const QString p = pasta.caminho();
    const QByteArray autorizadores = "model\tuf\tauthorizer\n65\tSC\tSVRS\n";
    // One header and one row, for environment 2 only. Each broken case below changes a single
    // thing in this valid pair of tables.
    const QByteArray servicos = "model\tauthorizer\tenvironment\tservice\toperation\tversion\turl\n"
                                "65\tSVRS\t2\tNfeAutorizacao\tNFeAutorizacao4\t4.00\thttps://a/\n";
    struct {
        const char* nome;
        QByteArray autorizadores, servicos;
        const char* erro;  // empty: loads
    } casos[] = {
        {"Inteiras", autorizadores, servicos, ""},
        {"SemColunaUrl", autorizadores, "model\tauthorizer\tenvironment\tservice\toperation\tversion\n", "\"url\""},
        {"LinhaCurta", autorizadores, servicos + "65\tSVRS\t1\tNfeAutorizacao\n", "Linha 3 de webservices.tsv"},
        {"ModeloNaoNumerico", "model\tuf\tauthorizer\nNFCe\tSC\tSVRS\n", servicos, "não numérico"},
        {"SemAutorizadores", QByteArray(), servicos, "authorizers.tsv"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The folder is shared by all cases, so the table left by the previous one is removed
        // first. SemAutorizadores has empty content and writes nothing, which leaves the file
        // truly absent.
        QFile::remove(p + QStringLiteral("/authorizers.tsv"));
        if (!c.autorizadores.isEmpty()) Grava(p + QStringLiteral("/authorizers.tsv"), c.autorizadores);
        Grava(p + QStringLiteral("/webservices.tsv"), c.servicos);
        const EnderecosServicos e = EnderecosServicos::carrega(p);
        // An empty erro means that the load must succeed.
        EXPECT_EQ(e.carregado(), !*c.erro);
        EXPECT_TRUE(e.erro().contains(QString::fromUtf8(c.erro))) << e.erro().toStdString();
        if (!*c.erro) {
            EXPECT_EQ(e.endereco(65, QStringLiteral("SC"), 2, QStringLiteral("NfeAutorizacao")).url,
                      QStringLiteral("https://a/"));
            // Only two tables were written, so the consultation address and the contingency
            // authority come back empty while the load still counts as good.
            EXPECT_TRUE(e.urlConsultaNfce(QStringLiteral("SC"), 2).isEmpty());
            EXPECT_TRUE(e.autorizador(55, QStringLiteral("SC"), true).isEmpty());
        }
    }
}

// The program reads the folder under its own folder and picks up an edited
// table without a restart.
TEST(EnderecosServicos, DefaultFolderIsUnderTheProgramFolderAndIsReadAgainWhenEdited) {
    PastaTeste pasta;
    // Switches to the default folder and keeps the previous setting, to be put back at the end.
    const QString anterior = DefinePastaEnderecosServicos(QString());
    const QString ws = pasta.caminho(QStringLiteral("WebServices"));
    EXPECT_EQ(PastaEnderecosServicos(), ws);
    // Nothing has been written yet, so the tables must report that they are not loaded. The next
    // call must notice the new files despite this failed attempt.
    EXPECT_FALSE(EnderecosServicosPadrao().carregado());

    pasta.escreve(QStringLiteral("WebServices/authorizers.tsv"), "model\tuf\tauthorizer\n65\tSC\tSVRS\n");
    const QByteArray cabecalho = "model\tauthorizer\tenvironment\tservice\toperation\tversion\turl\n";
    pasta.escreve(QStringLiteral("WebServices/webservices.tsv"),
                  cabecalho + "65\tSVRS\t2\tNfeAutorizacao\tNFeAutorizacao4\t4.00\thttps://velho/\n");
    // Held by value, so that the result of the second call can be assigned to it.
    EnderecosServicos e = EnderecosServicosPadrao();
    ASSERT_TRUE(e.carregado()) << e.erro().toStdString();
    EXPECT_EQ(e.endereco(65, QStringLiteral("SC"), 2, QStringLiteral("NfeAutorizacao")).url,
              QStringLiteral("https://velho/"));

    // The new address is longer than the old one, so the file changes in size as well as in
    // content, even if both writes fall within the same clock tick.
    pasta.escreve(QStringLiteral("WebServices/webservices.tsv"),
                  cabecalho + "65\tSVRS\t2\tNfeAutorizacao\tNFeAutorizacao4\t4.00\thttps://endereco-novo/\n");
    // Nothing is reset between the two calls: asking again has to be enough to see the edit.
    e = EnderecosServicosPadrao();
    EXPECT_EQ(e.endereco(65, QStringLiteral("SC"), 2, QStringLiteral("NfeAutorizacao")).url,
              QStringLiteral("https://endereco-novo/"));
    DefinePastaEnderecosServicos(anterior);
}

}  // namespace enderecos_servicos_teste
