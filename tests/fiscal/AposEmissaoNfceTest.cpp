#include "fiscal/AmbienteNfce.h"
#include "fiscal/CartaCorrecaoNfe.h"
#include "fiscal/InutilizacaoNfce.h"

using namespace fiscal;

namespace nfce_teste {

namespace {
// A 44-digit access key whose parts must agree with the other test data: it starts with 29, the
// value expected in cOrgao, then carries 2612, the CNPJ 12345678000195, model 55, series 001 and
// number 42, which is also the notafiscal value inserted below.
const QString ChaveNfe = QStringLiteral("29261212345678000195550010000000421000000420");
}

class AposEmissaoNfce : public AmbienteNfce {
protected:
    // The base SetUp has to run first because it provides sefaz_ and the settings file used here.
    // A skip or fatal failure inside it only leaves that function, so both are tested before going
    // on.
    void SetUp() override {
        AmbienteNfce::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ArquivoIni ini(ArquivoConfiguracaoFiscal());
        for (const char* doc : {"NFCe", "NFe"})
            ini.escreve(QStringLiteral("WebServices"),
                        ChaveEnderecoServico(QString::fromLatin1(doc), QStringLiteral("BA"), 2, ServicoNfe::Inutilizacao),
                        sefaz_->url());
        // The addresses must be on disk before EsqueceConexaoNfce runs; if saving fails, the
        // assertion leaves SetUp at once.
        ASSERT_TRUE(ini.grava());
        EsqueceConexaoNfce();
    }
    // An authorised NF-e of the sale, the record the list stands on.
    void notaAutorizada() {
        // The sale itself must become model 55 too, so that it agrees with the NF-e row inserted
        // next.
        sql(QStringLiteral("update venda set modelo='55' where recno=") + tela_.recno);
        sql(QStringLiteral("insert into danfe (empresa,numero,notafiscal,danfe,tiponfcnfe,autorizacao) values "
                           "('LOJA','%1','00000042','%2-nfe','NFE','Autorizado')")
                .arg(tela_.numeroDocumento, ChaveNfe));
        // The row just inserted is found as the one with the highest recno, so nothing else may
        // insert into danfe in between. The in-memory record is then filled with the same values
        // as the row, including the "-nfe" suffix, which is the form danfecc uses to link letters
        // to their note.
        tela_.registro.recno = valor(QStringLiteral("select max(recno) from danfe"));
        tela_.registro.danfe = ChaveNfe + QStringLiteral("-nfe");
        tela_.registro.empresa = QStringLiteral("LOJA");
        tela_.registro.numero = tela_.numeroDocumento;
    }
    // Creates letters numbered 1 to quantas, and the one whose number equals falha gets a 573
    // answer instead of 135. For example, (3, 2) stores 135, 573, 135. The default 0 matches no
    // number, so every letter counts as accepted.
    void cartasAnteriores(int quantas, int falha = 0) {
        for (int i = 1; i <= quantas; ++i)
            sql(QStringLiteral("insert into danfecc (danfe, correcao, nseqevento, xmlresp) values ('%1-nfe','carta anterior "
                               "numero %2',%2,'%3')")
                    .arg(ChaveNfe)
                    .arg(i)
                    .arg(i == falha ? QStringLiteral("<cStat>573</cStat>") : QStringLiteral("<cStat>135</cStat>")));
    }
    QString ultimaMensagem() const { return respostas_.pedidos.isEmpty() ? QString() : respostas_.pedidos.last().texto; }
    // Keeps overwriting r on each match, so the latest request of that kind wins. With no match
    // the caller gets a default-constructed record.
    RequisicaoRegistrada ultimoPedido(const QString& mensagem) const {
        RequisicaoRegistrada r;
        for (const auto& p : sefaz_->requisicoes())
            if (p.mensagem == mensagem) r = p;
        return r;
    }
};

// ---- correction letters -----------------------------------------------------------------

TEST_F(AposEmissaoNfce, CartaNumeraPelasAnterioresMesmoAsQueFalharam) {
    // With no earlier letters the sequence starts at 1.
    notaAutorizada();
    tela_.cartaCorrecao = QStringLiteral("Correcao do endereco de entrega");
    ASSERT_TRUE(EnviarCartaCorrecaoNfce(tela_));
    EXPECT_EQ(valor(QStringLiteral("select max(nseqevento) from danfecc")), QStringLiteral("1"));

    sql(QStringLiteral("delete from danfecc"));
    // Three stored letters, the second one rejected, must lead to number 4. Counting only the two
    // accepted ones would give 3 and reuse a number already taken.
    cartasAnteriores(3, 2);
    ASSERT_TRUE(EnviarCartaCorrecaoNfce(tela_));
    EXPECT_EQ(valor(QStringLiteral("select max(nseqevento) from danfecc")), QStringLiteral("4"));
    // The number in the request must be the same as the one stored in the database.
    const RequisicaoRegistrada r = ultimoPedido(QStringLiteral("envEvento"));
    EXPECT_TRUE(r.xml.contains("<nSeqEvento>4</nSeqEvento>"));
    EXPECT_TRUE(r.schemaValido) << r.errosSchema.join(u'\n').toStdString();
    EXPECT_TRUE(r.assinaturaValida);
    EXPECT_TRUE(r.xml.contains("<tpEvento>110110</tpEvento>"));
    EXPECT_TRUE(r.xml.contains("<cOrgao>29</cOrgao>"));
}

// Nineteen stored letters are the limit, so the next is refused before anything leaves: no
// envEvento request is recorded and danfecc still holds 19 rows.
TEST_F(AposEmissaoNfce, VigesimaCartaRecusadaSemEnviar) {
    notaAutorizada();
    cartasAnteriores(19);
    tela_.cartaCorrecao = QStringLiteral("Correcao do endereco de entrega");
    EXPECT_FALSE(EnviarCartaCorrecaoNfce(tela_));
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("Limite de envios de Carta de Correção por Nota Fiscal alcançado: 19 envios.")));
    EXPECT_EQ(pedidosDe(QStringLiteral("envEvento")), 0);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from danfecc")), QStringLiteral("19"));
}

// Pins the minimum length at its edge: 15 characters are sent, while 14 call abreCartaCorrecao
// once, send nothing and show no message.
TEST_F(AposEmissaoNfce, CartaCurtaVoltaAPreparacao) {
    struct Caso {
        QString texto;
        bool envia;
    };
    for (const Caso& c : {Caso{QStringLiteral("123456789012345"), true}, Caso{QStringLiteral("12345678901234"), false}}) {
        SCOPED_TRACE(c.texto.toStdString());
        notaAutorizada();
        int preparacoes = 0;
        // The callback captures a counter local to this pass by reference, so it has to be set
        // again in every pass.
        ServicosNfce.abreCartaCorrecao = [&] { ++preparacoes; };
        // Requests and messages from the first case are still recorded during the second, hence
        // the counts taken before the call.
        const int antes = pedidosDe(QStringLiteral("envEvento"));
        const int mensagens = int(respostas_.pedidos.size());
        tela_.cartaCorrecao = c.texto;
        EXPECT_EQ(EnviarCartaCorrecaoNfce(tela_), c.envia);
        EXPECT_EQ(pedidosDe(QStringLiteral("envEvento")) - antes, c.envia ? 1 : 0);
        EXPECT_EQ(preparacoes, c.envia ? 0 : 1);
        if (!c.envia) EXPECT_EQ(int(respostas_.pedidos.size()), mensagens) << "no message";
    }
}

TEST_F(AposEmissaoNfce, ResultadoDaCartaEApostrofoGravadoInteiro) {
    notaAutorizada();
    // The apostrophes would end an SQL string literal early if the text were pasted in unescaped;
    // reading the letter back below proves that it was stored whole.
    tela_.cartaCorrecao = QStringLiteral("Endereco correto: Rua D'Avila, 10 - sala 'B'");
    ASSERT_TRUE(EnviarCartaCorrecaoNfce(tela_));
    // Scripted only after the first letter has gone out, so that the rejection falls on the second
    // one.
    sefaz_->roteiro(QStringLiteral("envEvento"), {0, 573});
    tela_.cartaCorrecao = QStringLiteral("Segunda carta de correcao rejeitada");
    // The authority answered, with a rejection: the letter was sent.
    EXPECT_TRUE(EnviarCartaCorrecaoNfce(tela_));
    // The lookup needs the suffixed key, as stored in danfecc. Index 0 is the rejected second
    // letter and index 1 the accepted first one.
    const QVector<CartaEnviada> cartas = CartasDoDocumento(ChaveNfe + QStringLiteral("-nfe"));
    ASSERT_EQ(cartas.size(), 2);
    EXPECT_EQ(cartas[0].nSeqEvento, 2) << "newest first";
    EXPECT_EQ(cartas[0].resultado(), QStringLiteral("Falha ao enviar"));
    EXPECT_EQ(cartas[1].correcao, QStringLiteral("Endereco correto: Rua D'Avila, 10 - sala 'B'"));
    EXPECT_EQ(cartas[1].resultado(), QStringLiteral("Enviada com sucesso"));
    // The result is found from cStat even when it is nested in unrelated elements.
    EXPECT_EQ(ResultadoCartaCorrecao("<a><b><cStat>135</cStat></b></a>"), QStringLiteral("Enviada com sucesso"));
    EXPECT_EQ(ContadorCartaCorrecao(QStringLiteral("abc")), QStringLiteral("Preenchido: 3 caraceteres."));
}

// ---- voiding ----------------------------------------------------------------------------

TEST_F(AposEmissaoNfce, InutilizacaoConfereOsCamposAntesDeEnviar) {
    // Each row spoils one field and leaves the others valid, so the message and the focused field
    // can only come from that check.
    struct Caso {
        const char *ano, *modelo, *serie, *inicio, *fim, *motivo;
        CampoInutilizacao foco;
        const char* mensagem;
    };
    const char* m = "Numeracao pulada por falha do sistema";
    // The less obvious rows: year "100" fails for its length and not its value, end "9" is a valid
    // number but lies below start "10", and a reason of four spaces counts as blank.
    const Caso casos[] = {
        {"00", "65", "1", "10", "10", m, CampoInutilizacao::Ano, ", o ano está com valor incorreto"},
        {"0", "65", "1", "10", "10", m, CampoInutilizacao::Ano, ", o ano está com valor incorreto"},
        {"100", "65", "1", "10", "10", m, CampoInutilizacao::Ano, ", o ano deve ter apenas 2 dígitos"},
        {"26", "6S", "1", "10", "10", m, CampoInutilizacao::Modelo, ", o modelo está com valor incorreto"},
        {"26", "", "1", "10", "10", m, CampoInutilizacao::Modelo, ", o modelo está com valor incorreto"},
        {"26", "65", "A", "10", "10", m, CampoInutilizacao::Serie, ", a série está com valor incorreto"},
        {"26", "65", "1", "0", "10", m, CampoInutilizacao::Inicio, ", o número inicial está com valor incorreto"},
        {"26", "65", "1", "10", "x", m, CampoInutilizacao::Fim, ", o número final está com valor incorreto"},
        {"26", "65", "1", "10", "9", m, CampoInutilizacao::Fim, ", o número final não pode ser menor que o incial"},
        {"26", "65", "1", "10", "10", "    ", CampoInutilizacao::Motivo, ", o motivo não pode ficar em branco"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.ano) + "/" + c.modelo + "/" + c.serie + "/" + c.inicio + "/" + c.fim);
        QByteArray resposta;
        // Starts as Nenhum, so a refusal that fails to report its field cannot pass by accident.
        CampoInutilizacao foco = CampoInutilizacao::Nenhum;
        const PedidoInutilizacao p{QString::fromUtf8(c.ano), QString::fromUtf8(c.modelo), QString::fromUtf8(c.serie),
                                   QString::fromUtf8(c.inicio), QString::fromUtf8(c.fim), QString::fromUtf8(c.motivo)};
        EXPECT_FALSE(InutilizarNumeracao(QStringLiteral("LOJA"), tela_.emitCNPJ, p, resposta, &foco));
        EXPECT_EQ(foco, c.foco);
        EXPECT_TRUE(ultimaMensagem().contains(QString::fromUtf8(c.mensagem))) << ultimaMensagem().toStdString();
    }
    // Checked after the loop, so one count covers all the refused rows.
    EXPECT_EQ(pedidosDe(QStringLiteral("inutNFe")), 0) << "nothing sent";
}

// Accepted input must reach the XML unchanged: year 99 is allowed, a range may hold a single
// number (10 to 10), and the three leading spaces of the second reason are kept.
TEST_F(AposEmissaoNfce, InutilizacaoEnviaComoDigitado) {
    struct Caso {
        const char *ano, *inicio, *fim, *motivo;
    };
    const Caso casos[] = {{"99", "10", "10", "Numeracao pulada por falha do sistema"},
                          {"26", "7", "12", "   Numeracao pulada com espacos na frente"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.motivo);
        QByteArray resposta;
        const PedidoInutilizacao p{QString::fromUtf8(c.ano), QStringLiteral("65"), QStringLiteral("1"),
                                   QString::fromUtf8(c.inicio), QString::fromUtf8(c.fim), QString::fromUtf8(c.motivo)};
        ASSERT_TRUE(InutilizarNumeracao(QStringLiteral("LOJA"), tela_.emitCNPJ, p, resposta));
        const RequisicaoRegistrada r = ultimoPedido(QStringLiteral("inutNFe"));
        EXPECT_TRUE(r.xml.contains(QByteArray("<ano>") + c.ano + "</ano>"));
        // Matching both elements as one string also fixes their order and that nothing stands
        // between them.
        EXPECT_TRUE(r.xml.contains(QByteArray("<nNFIni>") + c.inicio + "</nNFIni><nNFFin>" + c.fim + "</nNFFin>"));
        EXPECT_TRUE(r.xml.contains(QByteArray("<xJust>") + c.motivo + "</xJust>")) << "the reason as typed";
        EXPECT_TRUE(r.xml.contains("<mod>65</mod><serie>1</serie>"));
        EXPECT_TRUE(r.xml.contains("<CNPJ>12345678000195</CNPJ>"));
        EXPECT_TRUE(r.assinaturaValida);
        EXPECT_FALSE(resposta.isEmpty());
    }
    // The counter text changes exactly at 15 characters: 14 is still short, 15 is enough.
    EXPECT_EQ(ContadorMotivoInutilizacao(QStringLiteral("12345678901234")),
              QStringLiteral("Caracteres digitados: 14, Não atingiu o mínimo obrigatório de 15"));
    EXPECT_EQ(ContadorMotivoInutilizacao(QStringLiteral("123456789012345")),
              QStringLiteral("Caracteres digitados: 15, mínimo obrigatório já foi atingindo"));
}

// ---- readers of the XML ----------------------------------------------------------------

TEST_F(AposEmissaoNfce, AutorizadosAteDezCnpjOuCpfValidos) {
    struct Caso {
        const char* texto;
        bool aceito;
        const char* mensagem;
    };
    // Accepted entries have 14 or 11 digits with correct check digits; 529.982.247 yields 25, so
    // ending in 24 fails. A wrong check digit gives the same text for a CPF as for a CNPJ, and 12
    // digits or none fail as neither kind.
    const Caso casos[] = {
        {"11.222.333/0001-81", true, nullptr},
        {"529.982.247-25", true, nullptr},
        {"11.222.333/0001-82", false, ", Dígito Verificador do CNPJ Incorreto. Verifique !!!"},
        {"529.982.247-24", false, ", Dígito Verificador do CNPJ Incorreto. Verifique !!!"},
        {"123456789012", false, ", somente CNPJ ou CPF devem ser informados nesse campo!"},
        {"", false, ", somente CNPJ ou CPF devem ser informados nesse campo!"},
    };
    QStringList lista;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(IncluirAutorizadoXml(lista, QString::fromUtf8(c.texto)), c.aceito);
        if (c.mensagem) EXPECT_EQ(ultimaMensagem(), QStringLiteral("ANA") + QString::fromUtf8(c.mensagem));
    }
    // Punctuation is stripped before storing, and refused entries leave the list untouched.
    EXPECT_EQ(lista, (QStringList{QStringLiteral("11222333000181"), QStringLiteral("52998224725")}));
    while (lista.size() < 10) ASSERT_TRUE(IncluirAutorizadoXml(lista, QStringLiteral("11222333000181"))) << "twice is fine";
    // Two accepted entries plus eight repeats fill the list to 10, so even a valid CPF is now
    // refused.
    EXPECT_FALSE(IncluirAutorizadoXml(lista, QStringLiteral("52998224725")));
    EXPECT_TRUE(ultimaMensagem().endsWith(QStringLiteral(", número máximo de 10 registros!")));
    // "123" is invalid as well, yet the limit message appears, which shows that the limit is
    // tested before the content.
    EXPECT_FALSE(IncluirAutorizadoXml(lista, QStringLiteral("123")));
    EXPECT_TRUE(ultimaMensagem().endsWith(QStringLiteral(", número máximo de 10 registros!")));
    EXPECT_EQ(lista.size(), 10);
}

}  // namespace nfce_teste
