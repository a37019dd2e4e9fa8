/*
 * Turns the English errors of libxml2's schema validation into Portuguese sentences that name the
 * field, its meaning, the fault and the line. Each message is taken apart by Le into a Lido, with
 * the wording looked up in the table of Tipos, and Frase puts the pieces together again. Errors of
 * a schema that did not compile take a shorter way through LePacote and come out as a sentence of
 * their own. A message that is not recognised is handed back as it came. The tables and
 * expressions are built at first use and only read afterwards.
 */
#include "platform/fiscaldoc/MensagensSchema.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace mensagens_schema {

// "{namespace}name" of libxml2's qualified names, and the lists of them in
// "( {ns}a, {ns}b )", without the namespaces.
QString SemNamespace(QString nome) {
    // Every "{...}" group goes, not just a leading one, and the trim takes the blanks that
    // surround names in a list: " {ns}CEP " gives "CEP". The parameter is a copy, so the caller's
    // string stays whole.
    static const QRegularExpression ns(QStringLiteral("\\{[^}]*\\}"));
    return nome.remove(ns).trimmed();
}
// Takes the text between the parentheses. From " {ns}xNome, {ns}IE " it makes "xNome (nome ou
// razão social), IE (inscrição estadual)"; with soOUltimo only "IE (inscrição estadual)" is left.
QString ListaDeCampos(const QString& lista, bool soOUltimo) {
    QStringList nomes;
    QStringList itens = lista.split(u',', Qt::SkipEmptyParts);
    // The cut is made before the names are translated, since a translated name could itself hold a
    // comma.
    if (soOUltimo && !itens.isEmpty()) itens = QStringList{itens.last()};
    for (const QString& n : itens) {
        const QString t = SemNamespace(n);
        if (t.isEmpty()) continue;
        // A tag without an entry in the table is listed bare, so a new field of the layout still
        // shows up in the message.
        const QString nome = NomeCampoLeiaute(t);
        nomes << (nome.isEmpty() ? t : t + QStringLiteral(" (") + nome + u')');
    }
    return nomes.join(QStringLiteral(", "));
}

// One kind of message: the English text after "Element '...': " and the
// Portuguese that replaces it, %1.. being the English text's groups.
struct Tipo {
    // Matched against what follows the "Element '...': " header, never against the whole message.
    // Its capturing groups must agree in number and order with the places in `portugues`.
    QRegularExpression ingles;
    // Carries no full stop, because Frase adds the line number and the stop after it.
    QString portugues;
    bool lista = false;  // group 1 is a list of elements
    bool tipoDoValor = false;  // the value's type, said again after a facet
    // Of a missing child's list only the last counts: the optional elements
    // come before the required one that is missing.
    bool ultimoDaLista = false;
};

// Le tries the entries from top to bottom and the first match wins, so a narrow wording has to
// stand before a wider one that would also match it. The flags an entry leaves out are false.
const QList<Tipo>& Tipos() {
    static const QList<Tipo> tipos = [] {
        const auto re = [](const char* t) {
            // Anchored at both ends, so a longer message that merely contains a known wording is
            // not taken for it. The dot also matches line breaks, because a quoted value may run
            // over several lines.
            return QRegularExpression(QStringLiteral("^") + QString::fromLatin1(t) + QStringLiteral("$"),
                                      QRegularExpression::DotMatchesEverythingOption);
        };
        // Optional or alternative parts are written as "(?:...)" so that they do not shift the
        // group numbers: in the length messages group 1 is the actual length and group 2 the
        // allowed one, whether or not the value is quoted before them.
        return QList<Tipo>{
            {re("\\[facet 'pattern'\\] The value '(.*)' is not accepted by the pattern '(.*)'\\."),
             QStringLiteral("o valor '%1' não está no formato que o leiaute aceita (%2)")},
            // libxml2 leaves the value out of the length facets' messages.
            {re("\\[facet 'length'\\] The value(?: '.*')? has a length of '(\\d+)'; this differs from the allowed "
                "length of '(\\d+)'\\."),
             QStringLiteral("o valor tem %1 caracteres e o leiaute exige %2")},
            {re("\\[facet 'minLength'\\] The value(?: '.*')? has a length of '(\\d+)'; this underruns the allowed "
                "minimum length of '(\\d+)'\\."),
             QStringLiteral("o valor tem %1 caracteres, menos que o mínimo de %2 que o leiaute exige")},
            {re("\\[facet 'maxLength'\\] The value(?: '.*')? has a length of '(\\d+)'; this exceeds the allowed "
                "maximum length of '(\\d+)'\\."),
             QStringLiteral("o valor tem %1 caracteres, mais que o máximo de %2 que o leiaute aceita")},
            {re("\\[facet 'enumeration'\\] The value '(.*)' is not an element of the set \\{(.*)\\}\\."),
             QStringLiteral("o valor '%1' não é um dos que o leiaute aceita (%2)")},
            {re("\\[facet 'minInclusive'\\] The value '(.*)' is less than the minimum value allowed \\('(.*)'\\)\\."),
             QStringLiteral("o valor %1 é menor que o mínimo de %2")},
            {re("\\[facet 'maxInclusive'\\] The value '(.*)' is greater than the maximum value allowed \\('(.*)'\\)\\."),
             QStringLiteral("o valor %1 é maior que o máximo de %2")},
            {re("\\[facet 'minExclusive'\\] The value '(.*)' must be greater than '(.*)'\\."),
             QStringLiteral("o valor %1 precisa ser maior que %2")},
            {re("\\[facet 'maxExclusive'\\] The value '(.*)' must be less than '(.*)'\\."),
             QStringLiteral("o valor %1 precisa ser menor que %2")},
            {re("\\[facet 'totalDigits'\\] The value '(.*)' has more digits than are allowed \\('(.*)'\\)\\."),
             QStringLiteral("o valor %1 tem mais dígitos que os %2 que o leiaute aceita")},
            {re("\\[facet 'fractionDigits'\\] The value '(.*)' has more fractional digits than are allowed \\('(.*)'\\)\\."),
             QStringLiteral("o valor %1 tem mais casas decimais que as %2 que o leiaute aceita")},
            {re("'(.*)' is not a valid value of the (?:local )?(?:atomic|union|list) type(?: '.*')?\\."),
             QStringLiteral("o valor '%1' não é aceito pelo leiaute"), false, true},
            {re("This element is not expected\\. Expected is (?:one of )?\\((.*)\\)\\."),
             QStringLiteral("está fora do lugar ou sobra no documento; o leiaute espera aqui: %1"), true},
            {re("This element is not expected\\."), QStringLiteral("não é aceito neste ponto do documento")},
            {re("Missing child element\\(s\\)\\. Expected is (?:one of )?\\((.*)\\)\\."),
             QStringLiteral("está incompleto; falta preencher: %1"), true, false, true},
            {re("The attribute '(.*)' is required but missing\\."), QStringLiteral("está sem o atributo obrigatório %1")},
            {re("The attribute '(.*)' is not allowed\\."), QStringLiteral("tem o atributo %1, que o leiaute não aceita")},
            {re("Character content other than whitespace is not allowed because the content type is 'element-only'\\."),
             QStringLiteral("tem um texto onde o leiaute só aceita outros campos")},
            {re("Element content is not allowed, because the content type is a simple type\\."),
             QStringLiteral("tem outros campos dentro dele, onde o leiaute só aceita um valor")},
            {re("No matching global declaration available for the validation root\\."),
             QStringLiteral("não é o documento que este leiaute descreve")},
        };
    }();
    return tipos;
}

// What one message was taken apart into. An empty `texto` is the mark of a message that was not
// recognised, and both public translators test for it; `linha` may already be filled in that case
// and must not be read as success.
struct Lido {
    QString linha, campo, atributo, texto;
    // Copied from the matching Tipo; TraduzErrosSchema may drop a message with this mark, but not
    // a facet's own message.
    bool tipoDoValor = false;
    // Group 1 of the English message, kept untranslated. It does not appear in the sentence by
    // itself and serves to recognise a repeated message.
    QString valor;
    // A fault of the schema package (a file missing or broken), not of the
    // document: `texto` is the whole sentence and no field is named.
    bool pacote = false;
};

// A message of a schema that did not compile (ValidaXml's "o schema X não
// compila: ..."): the file the package lacks, or the schema that is broken.
Lido LePacote(const QString& erro) {
    // Answers with `pacote` false when the text is of another sort, and Le then goes on with its
    // own analysis.
    Lido r;
    // Group 1 is the schema's file name up to ".xsd" and group 2 the reason, which may span
    // several lines.
    static const QRegularExpression schema(QStringLiteral("^o schema (.+\\.xsd) não compila: (.*)$"),
                                           QRegularExpression::DotMatchesEverythingOption);
    const auto m = schema.match(erro);
    if (!m.hasMatch()) return r;
    r.pacote = true;
    // Each wording has a group of its own for the file name. The first two are looked for anywhere
    // in the reason, while the third must begin it.
    static const QRegularExpression falta(
        QStringLiteral("failed to load external entity \"([^\"]*)\"|Failed to load the document '([^']*)'|"
                       "^arquivo de schema não encontrado: (.*)$"),
        QRegularExpression::DotMatchesEverythingOption);
    if (const auto f = falta.match(m.captured(2)); f.hasMatch()) {
        QString arquivo;
        // Only the alternative that matched fills its group and the other two are empty, so the
        // first non-empty one is the file's name.
        for (int i = 1; i <= 3 && arquivo.isEmpty(); ++i) arquivo = f.captured(i);
        r.texto =
            QStringLiteral("O pacote de schemas está incompleto: o arquivo %1 falta ou não pôde ser lido.").arg(arquivo);
    } else {
        // No missing file was named in the reason, so the blame goes to the schema itself. The
        // reason's own words are not shown in the sentence.
        r.texto = QStringLiteral("O pacote de schemas está danificado: o schema %1 não pôde ser lido.").arg(m.captured(1));
    }
    return r;
}

// The pieces of one message; `texto` empty when it is no schema message.
Lido Le(const QString& erro) {
    Lido r;
    QString resto = erro.trimmed();
    // Has to come first: these messages have no "Element '...'" header and would be given up as
    // unrecognised further down.
    if (Lido p = LePacote(resto); p.pacote) return p;
    static const QRegularExpression linha(QStringLiteral("^linha (\\d+): "));
    // The prefix is optional. Without it `linha` stays empty and Frase leaves out the bracket with
    // the line.
    if (const auto m = linha.match(resto); m.hasMatch()) {
        r.linha = m.captured(1);
        resto = resto.mid(m.capturedLength());
    }
    // The attribute part is there only when the fault lies in an attribute; otherwise group 2 is
    // empty and so is `atributo`.
    static const QRegularExpression elemento(
        QStringLiteral("^Element '([^']*)'(?:, attribute '([^']*)')?: "));
    const auto m = elemento.match(resto);
    // `texto` is still empty here, which tells the callers to keep the message as it was.
    if (!m.hasMatch()) return r;
    r.campo = SemNamespace(m.captured(1));
    r.atributo = SemNamespace(m.captured(2));
    resto = resto.mid(m.capturedLength()).trimmed();
    for (const Tipo& t : Tipos()) {
        const auto k = t.ingles.match(resto);
        if (!k.hasMatch()) continue;
        // Collects the groups in order, so that a[0] goes to %1 and a[1] to %2. For the kinds that
        // carry a list, group 1 is first turned into field names with their meanings.
        QStringList a;
        for (int i = 1; i <= k.lastCapturedIndex(); ++i)
            a << (t.lista && i == 1 ? ListaDeCampos(k.captured(i), t.ultimoDaLista) : k.captured(i));
        // In one pass: a value holding "%2" is not taken for a place.
        switch (a.size()) {
        case 0: r.texto = t.portugues; break;
        case 1: r.texto = t.portugues.arg(a[0]); break;
        case 2: r.texto = t.portugues.arg(a[0], a[1]); break;
        // No kind in the table has more than two groups. A new one with three is served here, but
        // a fourth would be lost without notice.
        default: r.texto = t.portugues.arg(a[0], a[1], a[2]); break;
        }
        r.tipoDoValor = t.tipoDoValor;
        // Taken raw from the match, not from `a`, where a list has already been translated. For a
        // kind without groups it is empty.
        r.valor = k.captured(1);
        return r;
    }
    // A kind of message this list does not know still names its field; its
    // English words stay in the activity log.
    r.texto = QStringLiteral("o leiaute não aceita o que está preenchido");
    // `tipoDoValor` stays false, so a repeated message of this sort is kept by TraduzErrosSchema.
    return r;
}

// Expects a Lido with a non-empty `texto`. The example in Le becomes "Campo xNome (nome ou razão
// social): o valor tem 1 caracteres, menos que o mínimo de 2 que o leiaute exige [linha 12 do
// XML]."
QString Frase(const Lido& l) {
    // LePacote's sentence already has its full stop and there is no field to name, so nothing is
    // put around it.
    if (l.pacote) return l.texto;
    QString campo = QStringLiteral("Campo ") + l.campo;
    // Only the element's meaning is looked up; an attribute is shown under its own name in the
    // next step.
    if (const QString nome = NomeCampoLeiaute(l.campo); !nome.isEmpty()) campo += QStringLiteral(" (") + nome + u')';
    if (!l.atributo.isEmpty()) campo += QStringLiteral(", atributo ") + l.atributo;
    QString t = campo + QStringLiteral(": ") + l.texto;
    if (!l.linha.isEmpty()) t += QStringLiteral(" [linha ") + l.linha + QStringLiteral(" do XML]");
    return t + u'.';
}

}  // namespace mensagens_schema

// The lookup is exact, upper and lower case included, and knows nothing of the parent element. One
// entry serves every place where the tag occurs, so its words must fit them all: xNome is the name
// of an issuer as well as that of a recipient.
QString NomeCampoLeiaute(const QString& tag) {
    // Built once, at the first call. Each tag should stand here once, as a second entry for it
    // would replace the first.
    static const QHash<QString, QString> nomes = {
        {QStringLiteral("CFOP"), QStringLiteral("CFOP do item")},
        {QStringLiteral("NCM"), QStringLiteral("NCM do produto")},
        {QStringLiteral("CEST"), QStringLiteral("CEST do produto")},
        {QStringLiteral("cEAN"), QStringLiteral("código de barras (GTIN)")},
        {QStringLiteral("cEANTrib"), QStringLiteral("código de barras tributável (GTIN)")},
        {QStringLiteral("cProd"), QStringLiteral("código do produto")},
        {QStringLiteral("xProd"), QStringLiteral("descrição do produto")},
        {QStringLiteral("uCom"), QStringLiteral("unidade")},
        {QStringLiteral("uTrib"), QStringLiteral("unidade tributável")},
        {QStringLiteral("qCom"), QStringLiteral("quantidade")},
        {QStringLiteral("vUnCom"), QStringLiteral("valor unitário")},
        {QStringLiteral("vProd"), QStringLiteral("valor do produto")},
        {QStringLiteral("orig"), QStringLiteral("origem da mercadoria")},
        {QStringLiteral("CST"), QStringLiteral("situação tributária")},
        {QStringLiteral("CSOSN"), QStringLiteral("situação tributária do Simples Nacional")},
        {QStringLiteral("pICMS"), QStringLiteral("alíquota do ICMS")},
        {QStringLiteral("vICMS"), QStringLiteral("valor do ICMS")},
        {QStringLiteral("vBC"), QStringLiteral("base de cálculo")},
        {QStringLiteral("CNPJ"), QStringLiteral("CNPJ")},
        {QStringLiteral("CPF"), QStringLiteral("CPF")},
        {QStringLiteral("IE"), QStringLiteral("inscrição estadual")},
        {QStringLiteral("IEST"), QStringLiteral("inscrição estadual do substituto tributário")},
        {QStringLiteral("IM"), QStringLiteral("inscrição municipal")},
        {QStringLiteral("CNAE"), QStringLiteral("CNAE")},
        {QStringLiteral("xNome"), QStringLiteral("nome ou razão social")},
        {QStringLiteral("xFant"), QStringLiteral("nome fantasia")},
        {QStringLiteral("xLgr"), QStringLiteral("endereço")},
        {QStringLiteral("nro"), QStringLiteral("número do endereço")},
        {QStringLiteral("xCpl"), QStringLiteral("complemento do endereço")},
        {QStringLiteral("xBairro"), QStringLiteral("bairro")},
        {QStringLiteral("cMun"), QStringLiteral("código IBGE da cidade")},
        {QStringLiteral("xMun"), QStringLiteral("cidade")},
        {QStringLiteral("UF"), QStringLiteral("estado (UF)")},
        {QStringLiteral("CEP"), QStringLiteral("CEP")},
        {QStringLiteral("cPais"), QStringLiteral("código do país")},
        {QStringLiteral("xPais"), QStringLiteral("país")},
        {QStringLiteral("fone"), QStringLiteral("telefone")},
        {QStringLiteral("email"), QStringLiteral("e-mail")},
        {QStringLiteral("natOp"), QStringLiteral("natureza da operação")},
        {QStringLiteral("serie"), QStringLiteral("série")},
        {QStringLiteral("nNF"), QStringLiteral("número da nota")},
        {QStringLiteral("cNF"), QStringLiteral("código numérico da chave")},
        {QStringLiteral("cMunFG"), QStringLiteral("código IBGE da cidade do emitente")},
        {QStringLiteral("dhEmi"), QStringLiteral("data e hora de emissão")},
        {QStringLiteral("dhCont"), QStringLiteral("data e hora da contingência")},
        // The contingency's reason in the documents, the cancellation's or the
        // EPEC's in the events.
        {QStringLiteral("xJust"), QStringLiteral("motivo")},
        {QStringLiteral("infCpl"), QStringLiteral("informações complementares")},
        {QStringLiteral("infAdProd"), QStringLiteral("informação adicional do item")},
        {QStringLiteral("xPed"), QStringLiteral("número do pedido")},
        {QStringLiteral("qVol"), QStringLiteral("quantidade de volumes")},
        {QStringLiteral("tPag"), QStringLiteral("forma de pagamento")},
        {QStringLiteral("vPag"), QStringLiteral("valor do pagamento")},
        {QStringLiteral("refNFe"), QStringLiteral("chave da nota referenciada")},
        {QStringLiteral("chNFe"), QStringLiteral("chave da nota")},
        {QStringLiteral("placa"), QStringLiteral("placa do veículo")},
        {QStringLiteral("RNTRC"), QStringLiteral("RNTRC do transportador")},
        {QStringLiteral("xMunIni"), QStringLiteral("cidade de início")},
        {QStringLiteral("xMunFim"), QStringLiteral("cidade de fim")},
        {QStringLiteral("cMunIni"), QStringLiteral("código IBGE da cidade de início")},
        {QStringLiteral("cMunFim"), QStringLiteral("código IBGE da cidade de fim")},
        {QStringLiteral("vTPrest"), QStringLiteral("valor total da prestação")},
        // The CT-e and the MDF-e, and their events.
        {QStringLiteral("UFIni"), QStringLiteral("UF de início")},
        {QStringLiteral("UFFim"), QStringLiteral("UF de fim")},
        {QStringLiteral("UFPer"), QStringLiteral("UF do percurso")},
        {QStringLiteral("UFEnv"), QStringLiteral("UF de envio")},
        {QStringLiteral("cMunEnv"), QStringLiteral("código IBGE da cidade de envio")},
        {QStringLiteral("xMunEnv"), QStringLiteral("cidade de envio")},
        {QStringLiteral("cMunCarrega"), QStringLiteral("código IBGE da cidade de carregamento")},
        {QStringLiteral("xMunCarrega"), QStringLiteral("cidade de carregamento")},
        {QStringLiteral("infMunCarrega"), QStringLiteral("município de carregamento")},
        {QStringLiteral("cMunDescarga"), QStringLiteral("código IBGE da cidade de descarregamento")},
        {QStringLiteral("xMunDescarga"), QStringLiteral("cidade de descarregamento")},
        {QStringLiteral("infMunDescarga"), QStringLiteral("município de descarregamento")},
        {QStringLiteral("dhIniViagem"), QStringLiteral("data e hora de início da viagem")},
        {QStringLiteral("nCT"), QStringLiteral("número do CT-e")},
        {QStringLiteral("nMDF"), QStringLiteral("número do MDF-e")},
        {QStringLiteral("cCT"), QStringLiteral("código numérico da chave")},
        {QStringLiteral("cMDF"), QStringLiteral("código numérico da chave")},
        {QStringLiteral("chCTe"), QStringLiteral("chave do CT-e")},
        {QStringLiteral("chMDFe"), QStringLiteral("chave do MDF-e")},
        {QStringLiteral("tpAmb"), QStringLiteral("ambiente (produção ou homologação)")},
        {QStringLiteral("tpEmis"), QStringLiteral("forma de emissão")},
        {QStringLiteral("tpCTe"), QStringLiteral("tipo do CT-e")},
        {QStringLiteral("tpServ"), QStringLiteral("tipo do serviço")},
        {QStringLiteral("tpEmit"), QStringLiteral("tipo do emitente")},
        {QStringLiteral("modal"), QStringLiteral("modal de transporte")},
        {QStringLiteral("verProc"), QStringLiteral("versão do programa emissor")},
        {QStringLiteral("CRT"), QStringLiteral("regime tributário (CRT)")},
        {QStringLiteral("toma"), QStringLiteral("tomador do serviço")},
        {QStringLiteral("toma3"), QStringLiteral("tomador do serviço")},
        {QStringLiteral("toma4"), QStringLiteral("tomador do serviço (outros)")},
        {QStringLiteral("indIEToma"), QStringLiteral("indicador da inscrição estadual do tomador")},
        {QStringLiteral("rem"), QStringLiteral("remetente")},
        {QStringLiteral("exped"), QStringLiteral("expedidor")},
        {QStringLiteral("receb"), QStringLiteral("recebedor")},
        {QStringLiteral("dest"), QStringLiteral("destinatário")},
        {QStringLiteral("emit"), QStringLiteral("emitente")},
        {QStringLiteral("proPred"), QStringLiteral("produto predominante")},
        {QStringLiteral("xOutCat"), QStringLiteral("outras características da carga")},
        {QStringLiteral("vCarga"), QStringLiteral("valor total da carga")},
        {QStringLiteral("qCarga"), QStringLiteral("quantidade ou peso da carga")},
        {QStringLiteral("cUnid"), QStringLiteral("unidade de medida da carga")},
        {QStringLiteral("tpMed"), QStringLiteral("tipo de medida")},
        {QStringLiteral("infQ"), QStringLiteral("quantidades da carga")},
        {QStringLiteral("infCarga"), QStringLiteral("informações da carga")},
        {QStringLiteral("xCaracAd"), QStringLiteral("característica adicional do transporte")},
        {QStringLiteral("xCaracSer"), QStringLiteral("característica adicional do serviço")},
        {QStringLiteral("xEmi"), QStringLiteral("operador")},
        {QStringLiteral("xOrig"), QStringLiteral("origem")},
        {QStringLiteral("xDest"), QStringLiteral("destino")},
        {QStringLiteral("xRota"), QStringLiteral("rota")},
        {QStringLiteral("xPass"), QStringLiteral("passagem")},
        {QStringLiteral("xDetRetira"), QStringLiteral("dados da retirada")},
        {QStringLiteral("dProg"), QStringLiteral("data programada da entrega")},
        {QStringLiteral("dIni"), QStringLiteral("data inicial da entrega")},
        {QStringLiteral("dFim"), QStringLiteral("data final da entrega")},
        {QStringLiteral("hProg"), QStringLiteral("hora programada da entrega")},
        {QStringLiteral("hIni"), QStringLiteral("hora inicial da entrega")},
        {QStringLiteral("hFim"), QStringLiteral("hora final da entrega")},
        {QStringLiteral("xObs"), QStringLiteral("observações gerais")},
        {QStringLiteral("xCampo"), QStringLiteral("campo da observação")},
        {QStringLiteral("xTexto"), QStringLiteral("texto da observação")},
        {QStringLiteral("infAdFisco"), QStringLiteral("observações ao fisco")},
        {QStringLiteral("vRec"), QStringLiteral("valor a receber")},
        {QStringLiteral("vComp"), QStringLiteral("valor do componente da prestação")},
        {QStringLiteral("nOcc"), QStringLiteral("número da ordem de coleta")},
        {QStringLiteral("dEmi"), QStringLiteral("data de emissão")},
        {QStringLiteral("dPrev"), QStringLiteral("data prevista de entrega")},
        {QStringLiteral("PIN"), QStringLiteral("PIN SUFRAMA")},
        {QStringLiteral("qrCodCTe"), QStringLiteral("texto do QR Code do CT-e")},
        {QStringLiteral("RENAVAM"), QStringLiteral("RENAVAM do veículo")},
        {QStringLiteral("tara"), QStringLiteral("tara do veículo (kg)")},
        {QStringLiteral("capKG"), QStringLiteral("capacidade do veículo (kg)")},
        {QStringLiteral("capM3"), QStringLiteral("capacidade do veículo (m³)")},
        {QStringLiteral("tpRod"), QStringLiteral("tipo de rodado")},
        {QStringLiteral("tpCar"), QStringLiteral("tipo de carroceria")},
        {QStringLiteral("veicTracao"), QStringLiteral("veículo de tração")},
        {QStringLiteral("veicReboque"), QStringLiteral("reboque")},
        {QStringLiteral("condutor"), QStringLiteral("condutor")},
        {QStringLiteral("nLacre"), QStringLiteral("número do lacre")},
        {QStringLiteral("idUnidTransp"), QStringLiteral("identificação da unidade de transporte")},
        {QStringLiteral("idUnidCarga"), QStringLiteral("identificação da unidade de carga")},
        {QStringLiteral("qtdRat"), QStringLiteral("quantidade rateada")},
        {QStringLiteral("CNPJForn"), QStringLiteral("CNPJ do fornecedor do vale-pedágio")},
        {QStringLiteral("CNPJPg"), QStringLiteral("CNPJ do responsável pelo vale-pedágio")},
        {QStringLiteral("CPFPg"), QStringLiteral("CPF do responsável pelo vale-pedágio")},
        {QStringLiteral("nCompra"), QStringLiteral("número do comprovante do vale-pedágio")},
        {QStringLiteral("vValePed"), QStringLiteral("valor do vale-pedágio")},
        {QStringLiteral("nProt"), QStringLiteral("número do protocolo")},
        {QStringLiteral("dtEnc"), QStringLiteral("data do encerramento")},
        {QStringLiteral("dhEvento"), QStringLiteral("data e hora do evento")},
        {QStringLiteral("cUF"), QStringLiteral("código IBGE da UF")},
        {QStringLiteral("cLC116"), QStringLiteral("código do serviço (LC 116)")},
        {QStringLiteral("xDescServ"), QStringLiteral("descrição do serviço")},
        {QStringLiteral("vServ"), QStringLiteral("valor do serviço")},
    };
    // An unknown tag gives an empty string, which ListaDeCampos and Frase take as the sign to show
    // the tag alone.
    return nomes.value(tag);
}

// For a single message, with no check for repeats. What is not recognised comes back unchanged,
// even its surrounding blanks.
QString TraduzErroSchema(const QString& erro) {
    const mensagens_schema::Lido l = mensagens_schema::Le(erro);
    return l.texto.isEmpty() ? erro : mensagens_schema::Frase(l);
}

// Keeps the order of the errors. The result can be shorter than the input, so its positions must
// not be matched with those of `erros`.
QStringList TraduzErrosSchema(const QStringList& erros) {
    QStringList r;
    // An element of a type of its own is reported twice by libxml2: the facet
    // it broke, then its value as not of its type.  The second says nothing new.
    QSet<QString> ditos;
    for (const QString& e : erros) {
        const mensagens_schema::Lido l = mensagens_schema::Le(e);
        // Such a message is passed on untouched and not entered in `ditos`, so its repeats are all
        // kept.
        if (l.texto.isEmpty()) {
            r << e;
            continue;
        }
        // A file missing from the package is told by the loader and again by
        // the include that wanted it.
        const QString chave = l.pacote ? l.texto : l.linha + u'|' + l.campo + u'|' + l.atributo + u'|' + l.valor;
        if ((l.tipoDoValor || l.pacote) && ditos.contains(chave)) continue;
        // Entered for facets too, although they are not dropped themselves: it is their key that
        // the later type message is checked against. The check must come before this line, or
        // every type message would find its own key and vanish.
        ditos.insert(chave);
        r << mensagens_schema::Frase(l);
    }
    return r;
}
