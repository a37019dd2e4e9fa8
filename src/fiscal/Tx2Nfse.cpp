/*
 * Turns the data of one service invoice into the TX2 text that the municipal converter takes.
 * LinhasTx2Nfse sums the movement's lines once, then lists a batch block and an RPS block built
 * from those same sums, so the totals of the two blocks agree. TextoTx2Nfse is the separate last
 * step, which turns that list into the bytes of the file. Nothing is kept between calls: each
 * result depends on the arguments alone, and the date and time also come from the caller.
 */
#include "fiscal/Tx2Nfse.h"

#include "core/Conversoes.h"
#include "core/RotinasTexto.h"
#include "platform/fiscaldoc/ConversorNfse.h"

namespace fiscal {

namespace {

// Used for the issuer's CNPJ, the phones and the CEP, which may arrive with punctuation; empty
// text gives an empty value after the key.
QString Digitos(const QString& texto) { return SoNumeros(texto).trimmed(); }

// The code an item text begins with ("6 - Tributável ..." gives "6").
QString Codigo(const QString& item) { return item.left(1); }

}  // namespace

// The amount is rounded first and then cut down to whole cents, so the division by 100 loses
// nothing: 150 is 1500000 units, 15000 cents, "150,00". The sign is written apart because integer
// division would drop it: -0.05 is -5 cents, and -5 / 100 is 0, yet the text must be "-0,05".
QString ValorTx2(Dinheiro valor) {
    const qint64 centavos = valor.arredondado(2).unidades() / 100;
    const qint64 absoluto = centavos < 0 ? -centavos : centavos;
    return QStringLiteral("%1%2,%3")
        .arg(centavos < 0 ? QStringLiteral("-") : QString())
        .arg(absoluto / 100)
        .arg(absoluto % 100, 2, 10, QLatin1Char('0'));
}

// Two lines of 10.10 at 2.5 % give 0.2525 each and 0.5050 together, written "0,51"; rounding each
// line to cents first would give 0.50.
SomasTx2Nfse SomaLinhasNfse(const QVector<LinhaServicoNfse>& linhas) {
    SomasTx2Nfse s;
    for (const LinhaServicoNfse& l : linhas) {
        s.servicos += l.total;
        s.deducoes += l.desconto;
        // Each line at its own rate, kept to four places: the sum is rounded
        // once, when it is written.
        s.iss += l.total.percentual(Decimal10::de(l.aliquota), 4);
    }
    return s;
}

// The separator goes in only once there is text before it, so empty descriptions at the start
// leave no "|", while later ones do: "", "A", "", "B" gives "A||B". Line breaks must go because
// each TX2 field is a single line, and the rest of a broken one would be read as another field.
QString DiscriminacaoNfse(const QVector<LinhaServicoNfse>& linhas) {
    QString d;
    for (const LinhaServicoNfse& l : linhas) {
        if (!d.isEmpty()) d += u'|';
        d += RemoveAcentos(l.detalhada);
        d.remove(u'\r');
        d.remove(u'\n');
    }
    return d;
}

QStringList LinhasTx2Nfse(const DadosTx2Nfse& d) {
    const SomasTx2Nfse s = SomaLinhasNfse(d.linhas);
    // With no lines an empty one stands in, since first() may not be called on an empty vector.
    const LinhaServicoNfse primeira = d.linhas.isEmpty() ? LinhaServicoNfse{} : d.linhas.first();
    // The first line's rate decides for the whole RPS whether the batch base, ValorIss and
    // AliquotaISS carry figures or the literal "0.00".
    const bool tributada = primeira.aliquota > Dinheiro();
    const QString hoje = d.data.toString(QStringLiteral("yyyy-MM-dd"));
    const QString agora = d.hora.toString(QStringLiteral("hh:mm:ss"));
    // The product's CNAE wins; one that is empty or all blanks falls back to the issuer's.
    const QString cnae = d.codigoCnae.trimmed().isEmpty() ? d.emitCodCnae : d.codigoCnae.trimmed();
    const QString emitCnpj = Digitos(d.emitCnpj);
    // Keys are read as Latin-1 and so must stay plain literals; a key given without a value is
    // still written, ending at its "=".
    auto L = [](const char* chave, const QString& valor = QString()) { return QString::fromLatin1(chave) + valor; };

    QStringList t;
    // The batch block runs from INCLUIR to SALVAR, with an empty entry as the blank line after it.
    // Each conditional here and below picks between two forms of one line, so the number of lines
    // does not vary with the data.
    t << L("formato=tx2") << L("padrao=TecnoNFSe") << QString() << L("INCLUIR") << L("IdLote=") << L("NumeroLote=1")
      << L("CpfCnpjRemetente=", emitCnpj) << L("InscricaoMunicipalRemetente=", d.emitInscricaoMunicipal)
      << L("RazaoSocialRemetente=", d.emitRazao) << L("QuantidadeRps=1")
      << L("CodigoCidadeRemetente=", d.emitCodCidade) << L("Transacao=true") << L("DataInicio=", hoje)
      << L("DataFim=", hoje) << L("Versao=1") << L("MetodoEnvio=WS")
      // The batch holds one RPS: its totals are that RPS's sums, not its
      // first line's.
      << L("ValorTotalServicos=", ValorTx2(s.servicos)) << L("ValorTotalDeducoes=", ValorTx2(s.deducoes))
      << (tributada ? L("ValorTotalBaseCalculo=", ValorTx2(s.servicos)) : L("ValorTotalBaseCalculo=0.00"))
      << L("SALVAR") << QString();

    // INCLUIRRPS opens a record that stays open through the next three groups until SALVARRPS.
    // Codigo keeps one character, so the codes of these settings must be one character long, and
    // an empty setting leaves its key without a value. AliquotaISS has room for one rate, the
    // first line's, while ValorIss adds up each line at its own.
    t << L("INCLUIRRPS") << L("IdRps=") << L("NumeroRps=", d.numeroRps) << L("SerieRps=1") << L("TipoRps=1")
      << L("DataEmissao=", hoje + u' ' + agora)
      << (d.simplesNacional ? L("OptanteSimplesNacional=1") : L("OptanteSimplesNacional=2"))
      << L("IncentivadorCultural=", Codigo(d.incentivoCultural)) << L("SituacaoNota=1")
      << L("TipoTributacao=", Codigo(d.tipoTributacao)) << L("NaturezaTributacao=", Codigo(d.naturezaTributacao))
      << L("RegimeEspecialTributacao=", Codigo(d.regimeEspecial))
      << L("CodigoTributacaoMunicipio=", d.codigoTributacaoMunicipio) << L("ValorServicos=", ValorTx2(s.servicos))
      << L("ValorDeducoes=", ValorTx2(s.deducoes)) << L("ValorPis=0.00") << L("ValorCofins=0.00")
      << L("ValorInss=0.00") << L("ValorIr=0.00") << L("ValorCsll=0.00") << L("IssRetido=", Codigo(d.issRetido))
      << (tributada ? L("ValorIss=", ValorTx2(s.iss)) : L("ValorIss=0.00")) << L("ValorIssRetido=0.00")
      << L("BaseCalculo=", ValorTx2(s.servicos)) << L("ValorLiquidoNfse=", ValorTx2(s.servicos))
      << L("DescontoIncondicionado=0.00") << L("DescontoCondicionado=0.00")
      << (tributada ? L("AliquotaISS=", ValorTx2(primeira.aliquota)) : L("AliquotaISS=0.00"))
      << L("AliquotaPIS=0.00") << L("AliquotaCOFINS=0.00") << L("AliquotaINSS=0.00") << L("AliquotaIR=0.00")
      << L("AliquotaCSLL=0.00") << L("CodigoItemListaServico=", d.codigoServico) << L("CodigoCnae=", cnae)
      << L("DiscriminacaoServico=", DiscriminacaoNfse(d.linhas)) << L("CodigoCidadePrestacao=", d.emitCodCidade)
      << L("DescricaoCidadePrestacao=", d.emitCidade) << QString();

    t << L("CpfCnpjPrestador=", emitCnpj) << L("InscricaoMunicipalPrestador=", d.emitInscricaoMunicipal)
      << L("RazaoSocialPrestador=", d.emitRazao) << L("DDDPrestador=") << L("TelefonePrestador=", Digitos(d.emitFone))
      << QString();

    // The taker is identified by CNPJ when there is one and by CPF otherwise.
    t << L("CpfCnpjTomador=", d.cliCnpj.isEmpty() ? d.cliCpf : d.cliCnpj) << L("RazaoSocialTomador=", d.cliRazao)
      << L("InscricaoMunicipalTomador=", d.cliInscricaoMunicipal)
      << L("InscricaoEstadualTomador=", d.cliInscricaoEstadual) << L("TipoLogradouroTomador=", d.cliTipoEndereco)
      << L("EnderecoTomador=", d.cliEndereco) << L("NumeroTomador=", d.cliNumero)
      << L("ComplementoTomador=", d.cliComplemento) << L("TipoBairroTomador=") << L("BairroTomador=", d.cliBairro)
      << L("CodigoCidadeTomador=", d.cliCodCidade) << L("DescricaoCidadeTomador=", d.cliCidade)
      << L("UfTomador=", d.cliUf) << L("CepTomador=", Digitos(d.cliCep)) << L("DDDTomador=")
      << L("TelefoneTomador=", Digitos(d.cliTelefone)) << L("EmailTomador=", d.cliEmail)
      << L("RazaoSocialIntermediario=") << QString();

    t << L("CpfCnpjIntermediario=") << L("InscricaoMunicipalIntermediario=") << L("NumeroNfseSubstituida=")
      << L("DataEmissaoNfseSubstituida=") << L("SeriePrestacao=") << L("MotCancelamento=") << L("Operacao=A")
      << L("CodigoObra=") << L("Art=") << L("DeducaoPor=") << L("TipoDeducao=") << L("CPFCNPJReferencia=")
      << L("NumeroNfReferencia=") << L("ValorTotalReferencia=") << L("PercentualDeduzir=")
      << L("QuantidadeServicos=") << L("ValorUnitarioServico=") << L("Tributavel=")
      << L("IdentificadorSistemaLegado=") << L("TipoCodificacao=") << L("Assinatura=") << L("NumEmissorRps=")
      << L("TipoDocumentoTomador=") << L("DescricaoDocumentoTomador=") << L("CidadeEstrangeiraTomador=")
      << L("PaisTomador=1058") << L("CodigoSubItemListaServico=") << L("JustificativaDeducao=")
      << L("ValorIssServico=") << L("ExigibilidadeISS=1")
      // The tax falls where the issuer is established, not in one fixed city.
      << L("MunicipioIncidencia=", d.emitCodCidade) << L("IncentivoFiscal=2") << L("Competencia=", hoje)
      << L("CodigoPais=1058") << L("ResponsavelRetencao=1") << L("SALVARRPS");
    // The list has no line ends yet; TextoTx2Nfse adds them.
    return t;
}

// An empty entry becomes a bare CR LF, which is how the blank lines between blocks reach the file.
// The last line gets its CR LF too.
QByteArray TextoTx2Nfse(const QStringList& linhas) {
    QByteArray bytes;
    for (const QString& l : linhas) bytes += nfse::CodificaWindows1252(l) + "\r\n";
    return bytes;
}

}  // namespace fiscal
