/*
 * Checks a CT-e or MDF-e already built in memory and tells the user which values the layout or the
 * authority would refuse, and on which page to find them. The small Recusa functions answer a
 * reason in words, or empty text when the value passes; the Confere and Lacunas functions hand
 * those reasons to a Coleta, which keeps the ones that are not empty. The row in danfecte or
 * danfemdfe is read beside the built document, so a message can name what was typed. A separate
 * pass looks at the certificate and the service addresses and marks its gaps as belonging to the
 * sending. MensagemLacunas then groups the gaps by page into one text.
 */
#include "fiscal/ConferenciaTransporte.h"

#include "core/Conversoes.h"
#include "core/RotinasBanco.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/fiscaldoc/Certificado.h"
#include "platform/fiscaldoc/ServicosTransporte.h"

#include <QHash>
#include <QRegularExpression>

#include <functional>

namespace fiscal {

namespace {

// Where the desks show each value.
namespace onde {
// These texts are shown to the user and also serve as keys: MensagemLacunas puts gaps with an
// equal text on one line. Two pages given the same text would be merged there.
const QString Lista = QStringLiteral("Lista de documentos");
const QString Emitente = QStringLiteral("Configurações › Dados Emitente");
const QString Geral = QStringLiteral("Configurações › Geral");
const QString Certificado = QStringLiteral("Configurações › Certificado");
// CT-e
const QString DadosCte = QStringLiteral("Dados › Dados CTe");
const QString Complementares = QStringLiteral("Dados › Dados complementares");
const QString Fluxo = QStringLiteral("Dados › Dados complementares › Previsão de fluxo de carga");
const QString Entrega = QStringLiteral("Dados › Dados complementares › Previsão de entrega");
const QString Adicionais = QStringLiteral("Dados › Dados adicionais");
const QString Partes = QStringLiteral("Dados › Tomador/Remetente/Expedidor/Recebedor/Destinatário");
const QString Gerais = QStringLiteral("Rodoviário › Dados Gerais");
const QString Carga = QStringLiteral("CTe Normal › Inf. Carga");
const QString DocumentosCte = QStringLiteral("Inf. Documentos");
const QString Observacoes = QStringLiteral("Observações");
const QString ObsContribuinte = QStringLiteral("Observações › Contribuinte");
const QString ObsFisco = QStringLiteral("Observações › Fisco");
const QString Download = QStringLiteral("Download");
// MDF-e
const QString Veiculo = QStringLiteral("Dados › Veículo de Tração");
const QString DadosMdfe = QStringLiteral("Dados › Dados MDFe");
const QString Percurso = QStringLiteral("Dados › Carregamento e percurso");
const QString Pessoas = QStringLiteral("Dados › Condutores e reboques");
const QString Pedagio = QStringLiteral("Dados › Vale pedágio");
const QString DocumentosMdfe = QStringLiteral("Informações de documentos");
const QString Totais = QStringLiteral("Totalizadores");
}  // namespace onde

// Both overloads go through the same quoting, the number as its decimal digits, so a value is not
// placed into a statement bare.
QString Q(const QString& t) { return CitaTextoSql(t); }
QString Q(qint64 n) { return CitaTextoSql(QString::number(n)); }

// The marks show where the value begins and ends, which makes a stray blank in it visible in the
// message.
QString Entre(const QString& v) { return QStringLiteral("«") + v + QStringLiteral("»"); }

// The first value of a statement; empty when it has no row.
QString Valor(Conexao& conexao, const QString& sql) {
    // A statement that does not open and one without rows both give empty text; the caller cannot
    // tell the two apart.
    Consulta c(&conexao);
    c.setSql(sql);
    if (!c.abre() || c.vazio()) return {};
    return c.campo(0).comoTextoSql();
}

// The layouts' text (TString): no blank at either end, the printable
// Latin-1 range only, and a length between the element's bounds.  Empty
// when the value passes; an optional element passes empty.
QString RecusaTexto(const QString& v, int minimo, int maximo, bool obrigatorio = true) {
    // The tests run from the coarse to the fine and the first that fails gives the reason: nothing
    // there, blanks only, a forbidden character, blanks at an end, then the length. An optional
    // value made of blanks is still refused; it has to be really empty to pass.
    if (v.isEmpty()) return obrigatorio ? QStringLiteral("em branco") : QString();
    if (v.trimmed().isEmpty()) return obrigatorio ? QStringLiteral("em branco") : QStringLiteral("só tem espaços");
    for (const QChar c : v) {
        // Line breaks lie below 0x20 too, so they are tested first: the general message would
        // quote a character that cannot be seen and would break the text in two.
        if (c == u'\n' || c == u'\r') return QStringLiteral("tem quebra de linha, que o leiaute não aceita");
        if (c.unicode() < 0x20 || c.unicode() > 0xFF)
            return QStringLiteral("tem o caractere %1, que o leiaute não aceita").arg(Entre(QString(c)));
    }
    if (v != v.trimmed()) return QStringLiteral("começa ou termina com espaço");
    // size() counts UTF-16 units, which equal characters here because the loop above has already
    // turned away everything over 0xFF. With a minimum of 2, "A" answers that it has 1 character
    // and needs 2.
    if (v.size() < minimo)
        return QStringLiteral("%1 tem %2 caractere(s), o mínimo é %3").arg(Entre(v)).arg(v.size()).arg(minimo);
    if (v.size() > maximo) return QStringLiteral("tem %1 caracteres, o máximo é %2").arg(v.size()).arg(maximo);
    return {};
}

// Takes the ASCII digits 0 to 9 and no other sign, so a number that still carries its dots or
// dashes fails. The callers here pass a minimum of at least 1, which makes an empty text fail as
// well; an optional field must be tested for empty before the call.
bool SoDigitos(const QString& v, int minimo, int maximo) {
    if (v.size() < minimo || v.size() > maximo) return false;
    for (const QChar c : v)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// A state counts when it is two capital letters that CodigoEstadoIbge answers a code for; "sp"
// fails. The flag decides whether "EX", a place abroad, is let through: the issuer's own state is
// checked without it.
bool UfValida(const QString& uf, bool aceitaExterior = true) {
    return uf.size() == 2 && uf == uf.toUpper() && !CodigoEstadoIbge(uf).isEmpty() && (aceitaExterior || uf != u"EX");
}

// Keeps a blank apart from a wrong value, so the user reads "em branco" and not a pair of empty
// marks.
QString RecusaUf(const QString& uf, bool aceitaExterior = true) {
    if (uf.trimmed().isEmpty()) return QStringLiteral("em branco");
    return UfValida(uf, aceitaExterior) ? QString() : QStringLiteral("%1 não é uma UF").arg(Entre(uf));
}

// The layouts' dates run from 2000 to 2099.
bool DataDoLeiaute(const QDate& d) { return d.isValid() && d.year() >= 2000 && d.year() <= 2099; }

// A party's CNPJ or CPF; the layout lets a party go without either.
QString RecusaDocumento(const QString& cnpj, const QString& cpf) {
    // The CNPJ goes first: when it is filled the CPF is not looked at, so a party is judged by one
    // document. With both empty the answer is empty; the demand that the taker has one of them is
    // made in ConfereParticipante.
    if (!cnpj.isEmpty())
        return SoDigitos(cnpj, 14, 14) ? QString() : QStringLiteral("CNPJ %1 não tem 14 dígitos").arg(Entre(cnpj));
    return cpf.isEmpty() || SoDigitos(cpf, 11, 11) ? QString()
                                                   : QStringLiteral("CPF %1 não tem 11 dígitos").arg(Entre(cpf));
}

// A transport unit's or cargo unit's identification (TContainer).
QString RecusaIdentificacao(const QString& v) {
    if (v.isEmpty()) return QStringLiteral("em branco");
    // Static, so the pattern is compiled once and not again for each unit. The anchors and the
    // {1,20} set the length, so a lower case letter, a dash or a 21st character is refused with
    // the value shown.
    static const QRegularExpression re(QStringLiteral("^[A-Z0-9]{1,20}$"));
    return re.match(v).hasMatch() ? QString()
                                  : QStringLiteral("%1 deve ter só letras maiúsculas e números, até 20").arg(Entre(v));
}

// qtdRat: from 0 to 999,99.
bool RateioValido(const std::optional<Decimal10>& q) {
    // A quantity left out passes. The upper end is open: 999,99 passes and 1000 does not.
    return !q || (*q >= Decimal10() && *q < Decimal10::deInteiro(1000));
}

// Gathers the gaps in the order in which they are found, which is the order the message shows the
// pages in. An empty reason adds nothing, so the answer of a Recusa function can be passed
// straight in without a test around it.
class Coleta {
public:
    // For a field that stands alone on its page: the grid name stays empty and the line is 0,
    // which LacunaTransporte::texto leaves out of the text.
    void operator()(const QString& onde, const QString& campo, const QString& motivo) {
        if (!motivo.isEmpty()) l.append({onde, QString(), 0, campo, motivo});
    }
    // For a field inside a grid. The line is counted from 1 as the user sees it; 0 means that the
    // row is told apart by the words of the reason and no number is shown.
    void linha(const QString& onde, const QString& quadro, int linha, const QString& campo, const QString& motivo) {
        if (!motivo.isEmpty()) l.append({onde, quadro, linha, campo, motivo});
    }
    void texto(const QString& onde, const QString& campo, const QString& v, int minimo, int maximo,
               bool obrigatorio = true) {
        (*this)(onde, campo, RecusaTexto(v, minimo, maximo, obrigatorio));
    }
    QVector<LacunaTransporte> l;
};

// A city the build looked up in the IBGE table: by name and state (CT-e) or
// by name alone (MDF-e, code "0" when none).
QString RecusaMunicipio(const QString& nome, const QString& codigo, const QString& uf, bool porUf) {
    // The code tells whether the table lookup worked: anything but seven digits, such as the "0"
    // of the MDF-e, means that the city was not found. The text of the name is judged last, once
    // the city is known, because a wrong name is better explained as missing from the table.
    if (nome.trimmed().isEmpty()) return QStringLiteral("em branco");
    if (!SoDigitos(codigo, 7, 7)) {
        if (!porUf) return QStringLiteral("%1 não está na tabela de cidades do IBGE").arg(Entre(nome));
        // A search by name and state cannot succeed without a state, so this message sends the
        // user to the state instead of blaming the city name.
        if (!UfValida(uf)) return QStringLiteral("%1 não pode ser procurada sem uma UF válida").arg(Entre(nome));
        return QStringLiteral("%1 não está na tabela de cidades do IBGE na UF %2").arg(Entre(nome), uf);
    }
    return RecusaTexto(nome, 2, 60);
}

// The CFOPs of a transport service the authority takes on a CT-e: the
// services to each kind of taker (x351 to x357, x359, x360), the service
// begun in a state other than the carrier's (x932) and the one that ends
// abroad (7358).  A sale of goods or any other code is refused (676).
bool CfopDeTransporte(int cfop) {
    // Splits the code into its first digit and the other three: 6353 gives group 6 and rest 353,
    // which passes, while 5358 gives rest 358, which does not. 7358 is answered before the split
    // is used because it is the one code of group 7 that is taken.
    const int resto = cfop % 1000, grupo = cfop / 1000;
    if (cfop == 7358) return true;
    if (grupo != 5 && grupo != 6) return false;
    return (resto >= 351 && resto <= 357) || resto == 359 || resto == 360 || resto == 932;
}

// What the authority asks of the CFOP of a normal, complement or substitute
// CT-e against the places of the service (rules 519 and 524): a service
// within one state takes a 5 first, between states a 6, one that ends
// abroad 7358; one begun in a state other than the issuer's, 5932 or 6932.
// Empty when it passes or when the places are themselves gaps.
QString RecusaCfopTransporte(const cte::Identificacao& i, const QString& ufEmitente) {
    if (i.tpCTe == 2) return {};  // the annulment, gone from the layout, is named on its own
    // Text that is not a number becomes 0, which CfopDeTransporte refuses. LacunasCte calls this
    // after its own four-digit pattern has matched.
    const int cfop = i.CFOP.toInt();
    if (!CfopDeTransporte(cfop))
        return QStringLiteral("%1 não é um CFOP de prestação de serviço de transporte, que o CT-e exige (de 5351 a "
                              "5360, de 6351 a 6360, 5932, 6932 ou 7358)")
            .arg(Entre(i.CFOP));
    // A wrong or blank state is reported on its own field; judging the CFOP against it would add a
    // second message about the same mistake.
    if (!UfValida(i.UFIni) || !UfValida(i.UFFim)) return {};
    // The end abroad is settled before the states are compared, since it asks for 7358 whatever
    // the start is. The other way round, 7358 with an end inside the country passes this point and
    // is refused by the group tests below, its first digit being neither 5 nor 6.
    const bool fimExterior = i.UFFim == u"EX";
    if (fimExterior)
        return cfop == 7358 ? QString()
                            : QStringLiteral("%1 não serve a um transporte que termina no exterior (UF fim EX): use 7358")
                                  .arg(Entre(i.CFOP));
    // With the start and the end both in MG the first digit must be 5, so 6353 is refused; from MG
    // to RJ it must be 6, so 5353 is refused.
    const bool interno = i.UFIni == i.UFFim;
    const int grupo = cfop / 1000;
    if (interno && grupo != 5)
        return QStringLiteral("%1 não serve a um transporte que começa e termina em %2: use um CFOP que comece por 5")
            .arg(Entre(i.CFOP), i.UFIni);
    if (!interno && grupo != 6)
        return QStringLiteral("%1 não serve a um transporte de %2 para %3: use um CFOP que comece por 6")
            .arg(Entre(i.CFOP), i.UFIni, i.UFFim);
    // Reached once the first digit is right, so the code advised keeps it. An issuer in SP with a
    // service from MG to RJ and 6353 is told to use 6932; from MG to MG with 5353, 5932. The rule
    // is skipped when the issuer's state is itself wrong, which ConfereEmitente reports, or when
    // the service starts abroad.
    if (UfValida(ufEmitente, false) && i.UFIni != u"EX" && i.UFIni != ufEmitente && cfop % 1000 != 932)
        return QStringLiteral("%1 não serve a um transporte que começa em %2, fora da UF do emitente (%3): use %4")
            .arg(Entre(i.CFOP), i.UFIni, ufEmitente, interno ? QStringLiteral("5932") : QStringLiteral("6932"));
    return {};
}

// The issuer: the company register's values, shown on the settings panel.
void ConfereEmitente(Coleta& c, const EmitenteTransporte& e, bool mdfe) {
    const QString& o = onde::Emitente;
    // The mask is taken off before the digits are counted, so 00.000.000/0000-00 is as good as the
    // bare number. The message shows the value as the register holds it, for the user to find it
    // there.
    const QString cnpj = SoNumeros(e.cnpj);
    c(o, QStringLiteral("CNPJ"),
      cnpj.isEmpty()            ? QStringLiteral("em branco no cadastro da empresa")
      : SoDigitos(cnpj, 14, 14) ? QString()
                                : QStringLiteral("%1 não tem 14 dígitos").arg(Entre(e.cnpj)));
    // The state registration is optional and loses just the blanks at its ends, unlike the CNPJ
    // above: dots or dashes inside it are refused.
    const QString ie = e.ie.trimmed();
    if (!ie.isEmpty() && !SoDigitos(ie, 2, 14))
        c(o, QStringLiteral("Inscrição estadual"), QStringLiteral("%1 deve ter de 2 a 14 dígitos").arg(Entre(e.ie)));
    c.texto(o, QStringLiteral("Razão social"), e.razaoSocial, 2, 60);
    // The trade name is optional, and its shortest length depends on the document: one character
    // for the MDF-e, two for the CT-e.
    c.texto(o, QStringLiteral("Fantasia"), e.fantasia, mdfe ? 1 : 2, 60, false);
    c.texto(o, QStringLiteral("Endereço"), e.endereco, 2, 60);
    c.texto(o, QStringLiteral("Número"), e.numero, 1, 60);
    c.texto(o, QStringLiteral("Complemento"), e.complemento, 1, 60, false);
    c.texto(o, QStringLiteral("Bairro"), e.bairro, 2, 60);
    // The code is judged, but the reason speaks of the city name and state, because those are what
    // the user can correct in the company register.
    const QString codigo = e.codigoCidade.trimmed();
    if (!SoDigitos(codigo, 7, 7))
        c(o, QStringLiteral("Código da cidade"),
          e.cidade.trimmed().isEmpty()
              ? QStringLiteral("sem cidade no cadastro da empresa")
              : QStringLiteral("a cidade %1 (UF %2) do cadastro da empresa não está na tabela de "
                               "cidades do IBGE")
                    .arg(Entre(e.cidade), e.uf));
    c.texto(o, QStringLiteral("Cidade"), e.cidade, 2, 60);
    c(o, QStringLiteral("UF"), RecusaUf(e.uf, false));
    // When both states are equal the line above has already judged the value; testing it again
    // would list the same mistake twice.
    if (e.ufWebService != e.uf) c(o, QStringLiteral("UF do web service"), RecusaUf(e.ufWebService, false));
    // The telephone is optional and its mask does not count. The two layouts differ in the length:
    // 7 to 12 digits for the MDF-e, 6 to 14 for the CT-e.
    const QString fone = SoNumeros(e.telefone);
    const bool foneValido = fone.isEmpty() || (mdfe ? SoDigitos(fone, 7, 12) : SoDigitos(fone, 6, 14));
    if (!foneValido)
        c(o, QStringLiteral("Telefone"),
          QStringLiteral("%1 deve ter de %2 dígitos")
              .arg(Entre(e.telefone), mdfe ? QStringLiteral("7 a 12") : QStringLiteral("6 a 14")));
}

// Collects what is wrong with an address into one text, such as "número em branco, bairro em
// branco", because the caller reports a party as a single gap. Empty when the whole address
// passes. The street may run to 255 characters here, against 60 for the issuer.
QString RecusaEndereco(const transporte::Endereco& e) {
    QStringList faltas;
    const auto parte = [&](const QString& nome, const QString& motivo) {
        if (!motivo.isEmpty()) faltas << nome + u' ' + motivo;
    };
    parte(QStringLiteral("endereço"), RecusaTexto(e.xLgr, 2, 255));
    parte(QStringLiteral("número"), RecusaTexto(e.nro, 1, 60));
    parte(QStringLiteral("complemento"), RecusaTexto(e.xCpl, 1, 60, false));
    parte(QStringLiteral("bairro"), RecusaTexto(e.xBairro, 2, 60));
    // A blank city and one without a seven-digit code get different words; the second also names
    // the state, since the city was searched within it.
    if (e.xMun.trimmed().isEmpty())
        faltas << QStringLiteral("cidade em branco");
    else if (!SoDigitos(e.cMun, 7, 7))
        faltas << QStringLiteral("cidade %1 (UF %2) fora da tabela de cidades do IBGE").arg(Entre(e.xMun), e.UF);
    parte(QStringLiteral("UF"), RecusaUf(e.UF));
    return faltas.join(QStringLiteral(", "));
}

// A party of the CT-e, from the customer register by its name.  The taker
// of the service must be identified: the authority takes its CNPJ or CPF
// (and the EPEC carries it).
void ConfereParticipante(Coleta& c, Conexao& conexao, const QString& rotulo, const QString& fantasia,
                         const std::optional<cte::Participante>& p, bool tomador = false) {
    // A party that was not filled in is no gap here. Whether a blank one matters depends on its
    // being the taker, and LacunasCte decides that before it calls.
    if (fantasia.trimmed().isEmpty() || !p) return;
    const QString& o = onde::Partes;
    // A name without a customer record would leave the fields below blank and produce a long row
    // of complaints. One reason takes their place, and the check stops there.
    if (Valor(conexao, QStringLiteral("select count(*) from cliente where fantasia=%1").arg(Q(fantasia))).toInt() ==
        0) {
        c(o, rotulo, QStringLiteral("%1 não está no cadastro de clientes").arg(Entre(fantasia)));
        return;
    }
    QStringList faltas;
    // A number of the wrong length is reported as such, and the demand for a document applies to a
    // taker that has neither. The two are exclusive, so a taker does not get both reasons.
    if (const QString d = RecusaDocumento(p->CNPJ, p->CPF); !d.isEmpty()) faltas << d;
    else if (tomador && p->CNPJ.isEmpty() && p->CPF.isEmpty())
        faltas << QStringLiteral("sem CNPJ nem CPF, que o tomador do serviço precisa ter");
    static const QRegularExpression ie(QStringLiteral("^([0-9]{0,14}|ISENTO)$"));
    // The pattern also matches an empty text, so a party without a state registration passes.
    // "ISENTO" must be in capitals.
    if (!ie.match(p->IE).hasMatch())
        faltas << QStringLiteral("inscrição estadual %1 (só números, ou ISENTO)").arg(Entre(p->IE));
    if (const QString n = RecusaTexto(p->xNome, 2, 60); !n.isEmpty()) faltas << QStringLiteral("nome ") + n;
    if (!p->fone.isEmpty() && !SoDigitos(p->fone, 6, 14))
        faltas << QStringLiteral("telefone %1 (de 6 a 14 dígitos)").arg(Entre(p->fone));
    if (const QString e = RecusaEndereco(p->endereco); !e.isEmpty()) faltas << e;
    // Everything found goes out as one gap under the party's label, with the customer's name at
    // the front to show which record to open.
    if (!faltas.isEmpty())
        c(o, rotulo,
          QStringLiteral("no cadastro de clientes, %1: %2").arg(Entre(fantasia), faltas.join(QStringLiteral(", "))));
}

// The transport units of a referenced document (its key named) with their
// seals and cargo units.  The chain's lists show the rows of the current
// row above them only, so a row is named by its identification, not by a
// line number.
void ConfereUnidades(Coleta& c, const QString& o, const QString& chave,
                     const QVector<transporte::UnidadeTransporte>& unidades) {
    // The units hang in a chain: document, transport unit, its seals and its cargo units, and the
    // seals of those. Each level builds an ending that names the row above, and the level below
    // appends it to its reasons, so the user can select the right parent row first.
    const QString doDocumento = QStringLiteral(" (documento %1)").arg(Entre(chave));
    for (const transporte::UnidadeTransporte& u : unidades) {
        const QString quadro = QStringLiteral("Unidades de transporte");
        if (const QString m = RecusaIdentificacao(u.idUnidTransp); !m.isEmpty())
            c.linha(o, quadro, 0, QStringLiteral("Identificação"), m + doDocumento);
        // The identification goes into this reason because the line passed is 0; without it the
        // user could not tell which unit is meant.
        if (!RateioValido(u.qtdRat))
            c.linha(o, quadro, 0, QStringLiteral("Quantidade rateada"),
                    QStringLiteral("de 0 a 999,99 na unidade %1").arg(Entre(u.idUnidTransp)) + doDocumento);
        const QString daUnidade = QStringLiteral(" (unidade de transporte %1)").arg(Entre(u.idUnidTransp));
        for (const QString& l : u.lacres)
            if (const QString m = RecusaTexto(l, 1, 20); !m.isEmpty())
                c.linha(o, QStringLiteral("Lacres da unidade de transporte"), 0, QStringLiteral("Lacre"),
                        m + daUnidade);
        for (const transporte::UnidadeCarga& uc : u.cargas) {
            const QString q = QStringLiteral("Unidades de carga");
            if (const QString m = RecusaIdentificacao(uc.idUnidCarga); !m.isEmpty())
                c.linha(o, q, 0, QStringLiteral("Identificação"), m + daUnidade);
            if (!RateioValido(uc.qtdRat))
                c.linha(o, q, 0, QStringLiteral("Quantidade rateada"),
                        QStringLiteral("de 0 a 999,99 na unidade %1").arg(Entre(uc.idUnidCarga)) + daUnidade);
            for (const QString& l : uc.lacres)
                if (const QString m = RecusaTexto(l, 1, 20); !m.isEmpty())
                    c.linha(o, QStringLiteral("Lacres da unidade de carga"), 0, QStringLiteral("Lacre"),
                            m + QStringLiteral(" (unidade de carga %1)").arg(Entre(uc.idUnidCarga)));
        }
    }
}

// The authorised readers: the company's accountant first (when it has
// one), then the rows of the tab.
void ConfereLeitores(Coleta& c, Conexao& conexao, const QString& o, const QString& empresa, const QStringList& autXML) {
    // Both documents of the accountant come in one text with a bar between them, and coalesce
    // turns a null column into empty text so that one filled column is enough. The value is not
    // used as such: any digit left after SoNumeros means that there is an accountant.
    const QString contador =
        Valor(conexao, QStringLiteral("select concat(coalesce(SpedContadorCnpj,''),'|',"
                                      "coalesce(SpedContadorCpf,'')) from empresa where descricao=%1")
                           .arg(Q(empresa)));
    const bool temContador = !SoNumeros(contador).isEmpty();
    for (int i = 0; i < autXML.size(); ++i) {
        const QString& d = autXML.at(i);
        if (SoDigitos(d, 14, 14) || SoDigitos(d, 11, 11)) continue;
        const QString motivo = QStringLiteral("%1 não é um CPF (11 dígitos) nem um CNPJ (14)").arg(Entre(d));
        const QString quadro = QStringLiteral("CPF/CNPJ autorizados a baixar o XML");
        if (temContador && i == 0)
            c(o, quadro, QStringLiteral("o do contador, no cadastro da empresa: ") + motivo);
        else
            c.linha(o, quadro, i + (temContador ? 0 : 1), QStringLiteral("CPF/CNPJ"), motivo);
    }
    // The limit of 10 counts the accountant too, so a company that has one can fill nine rows of
    // the tab.
    if (autXML.size() > 10)
        c(o, QStringLiteral("CPF/CNPJ autorizados a baixar o XML"),
          QStringLiteral("são %1 com o contador da empresa, o máximo é 10").arg(autXML.size()));
}

}  // namespace

QString LacunaTransporte::texto() const {
    QStringList partes;
    if (!quadro.isEmpty()) partes << quadro;
    if (linha > 0) partes << QStringLiteral("linha %1").arg(linha);
    partes << campo;
    return partes.join(QStringLiteral(", ")) + QStringLiteral(": ") + motivo;
}

// Goes through the CT-e page by page and answers what would be refused. The built document
// supplies the values to judge; the row of danfecte supplies the names as they were chosen,
// without which a party missing from the register could not be named.
QVector<LacunaTransporte> LacunasCte(Conexao& conexao, qint64 idCte, const cte::Documento& d,
                                     const EmitenteTransporte& emitente, const OpcoesCte& opcoes) {
    Coleta c;
    Consulta r(&conexao);
    r.setSql(QStringLiteral("select natureza,tipotomador,fantasiatomador,fantasiaremetente,fantasiaexpedidor,"
                            "fantasiarecebedor,fantasiadestinatario,empresa from danfecte where id_cte=%1")
                 .arg(Q(idCte)));
    // A row that is missing or cannot be read gives an empty list, the same answer as a document
    // without gaps, so the caller has to pass the id of an existing row.
    if (!r.abre() || r.vazio()) return {};
    // Reads from the current row of r, which has to stay open until the end of the function. The
    // lookups made meanwhile use a Consulta of their own and leave this row where it is.
    const auto col = [&r](const char* nome) { return r.campo(QString::fromLatin1(nome)).comoTextoSql(); };
    const cte::Identificacao& i = d.ide;

    // The list's own columns.
    const QString natureza = col("natureza").trimmed();
    static const QRegularExpression cfop(QStringLiteral("^[123567][0-9]([0-9][1-9]|[1-9][0-9])$"));
    // Three steps that exclude each other, so one mistake gives one reason. The pattern wants a
    // first digit other than 0, 4, 8 and 9 and last digits other than 00: 5353 passes, 5300 does
    // not. After that the transport rules and the description are looked at.
    if (natureza.isEmpty())
        c(onde::Lista, QStringLiteral("Natureza [F3]"), QStringLiteral("em branco"));
    else if (!cfop.match(i.CFOP).hasMatch())
        c(onde::Lista, QStringLiteral("Natureza [F3]"),
          QStringLiteral("%1 não é um CFOP (4 dígitos, o primeiro 1, 2, 3, 5, 6 ou 7)").arg(Entre(natureza)));
    else {
        c(onde::Lista, QStringLiteral("Natureza [F3]"), RecusaCfopTransporte(i, emitente.uf));
        // The description belongs to the register of operations and not to this page, so the
        // reason says where to correct it.
        if (const QString m = RecusaTexto(i.natOp, 1, 60); !m.isEmpty())
            c(onde::Lista, QStringLiteral("Natureza [F3]"),
              QStringLiteral("descrição da natureza %1 no cadastro de naturezas de operação: %2").arg(Entre(natureza), m));
    }
    c.texto(onde::Lista, QStringLiteral("Operador"), d.complemento.xEmi, 1, 20, false);

    // "Dados CTe"
    if (i.serie < 0 || i.serie > 999) c(onde::DadosCte, QStringLiteral("Série"), QStringLiteral("de 0 a 999"));
    if (i.tpCTe == 2)
        c(onde::DadosCte, QStringLiteral("Tipo de emissão"),
          QStringLiteral("«Anulação» não existe mais no leiaute 4.00"));
    c(onde::DadosCte, QStringLiteral("Cidade início"), RecusaMunicipio(i.xMunIni, i.cMunIni, i.UFIni, true));
    c(onde::DadosCte, QStringLiteral("UF início"), RecusaUf(i.UFIni));
    c(onde::DadosCte, QStringLiteral("Cidade fim"), RecusaMunicipio(i.xMunFim, i.cMunFim, i.UFFim, true));
    c(onde::DadosCte, QStringLiteral("UF fim"), RecusaUf(i.UFFim));
    // The layout lets the value of the service be zero only on a complement
    // of ICMS; a normal or substitute CT-e charges its service.
    if (i.tpCTe != 1 && d.vTPrest <= Dinheiro())
        c(onde::DadosCte, QStringLiteral("Valor da prestação"),
          d.vTPrest < Dinheiro() ? QStringLiteral("negativo")
                                 : QStringLiteral("em branco ou zero (só o CT-e de complemento pode ter valor zero)"));

    // "Dados complementares" and its pages.
    const cte::Complemento& co = d.complemento;
    c.texto(onde::Complementares, QStringLiteral("Característica adicional do transporte"), co.xCaracAd, 1, 15, false);
    c.texto(onde::Complementares, QStringLiteral("Característica adicional do serviço"), co.xCaracSer, 1, 30, false);
    c.texto(onde::Fluxo, QStringLiteral("Rota"), co.xRota, 1, 10, false);
    // Origin and destination go twice: in the flow (up to 60) and as the
    // calculation's places (2 to 40).
    c.texto(onde::Fluxo, QStringLiteral("Origem"), co.xOrig, 2, 40, false);
    c.texto(onde::Fluxo, QStringLiteral("Destino"), co.xDest, 2, 40, false);
    for (int n = 0; n < co.passagens.size(); ++n)
        c.linha(onde::Fluxo, QStringLiteral("Passagens"), n + 1, QStringLiteral("Passagem"),
                RecusaTexto(co.passagens.at(n), 1, 15, false));
    using D = cte::Entrega::Data;
    using H = cte::Entrega::Hora;
    const cte::Entrega& e = co.entrega;
    // The hour is looked at when the delivery has one of these three kinds of date. With any other
    // kind, a blank hour is no gap.
    const bool entregaEscrita = e.tipoData == D::SemData || e.tipoData == D::ComData || e.tipoData == D::NoPeriodo;
    const QString semData = QStringLiteral("em branco ou inválida");
    // A single date and the start of a period are reported under the same field name, though the
    // document keeps them in two fields. A date outside 2000 to 2099 is refused like a blank one.
    if (e.tipoData == D::ComData && !DataDoLeiaute(e.dProg)) c(onde::Entrega, QStringLiteral("Data início"), semData);
    if (e.tipoData == D::NoPeriodo) {
        if (!DataDoLeiaute(e.dIni)) c(onde::Entrega, QStringLiteral("Data início"), semData);
        if (!DataDoLeiaute(e.dFim)) c(onde::Entrega, QStringLiteral("Data fim"), semData);
    }
    if (entregaEscrita && e.tipoHora == H::ComHora && !e.hProg.isValid())
        c(onde::Entrega, QStringLiteral("Hora início"), semData);
    if (entregaEscrita && e.tipoHora == H::NoIntervalo) {
        if (!e.hIni.isValid()) c(onde::Entrega, QStringLiteral("Hora início"), semData);
        if (!e.hFim.isValid()) c(onde::Entrega, QStringLiteral("Hora fim"), semData);
    }
    c.texto(onde::Adicionais, QStringLiteral("Dados da retirada"), i.xDetRetira, 1, 160, false);

    // The parties.
    if (i.toma == 4 && !i.toma4)
        c(onde::Partes, QStringLiteral("Tomador"), QStringLiteral("em branco, e o tipo do tomador é «Outros»"));
    // The separate taker exists when the type is 4. For the other types the empty optional makes
    // ConfereParticipante return at once, even if an old name is still in the column.
    ConfereParticipante(c, conexao, QStringLiteral("Tomador"), col("fantasiatomador"),
                        i.toma == 4 ? i.toma4 : std::nullopt, true);
    // The taker named by its role: the authority takes its data from that
    // party's group, which must be there.
    const struct {
        const char *rotulo, *coluna;
        const std::optional<cte::Participante>& parte;
    } partes[] = {{"Remetente", "fantasiaremetente", d.rem},
                  {"Expedidor", "fantasiaexpedidor", d.exped},
                  {"Recebedor", "fantasiarecebedor", d.receb},
                  {"Destinatário", "fantasiadestinatario", d.dest}};
    // The index is also the taker's code: 0 sender, 1 dispatcher, 2 receiver, 3 addressee. The
    // rows of the table above must keep this order, or the wrong party would be held to the
    // taker's stricter rules.
    for (int n = 0; n < 4; ++n) {
        // The labels carry accents in the source text, hence fromUtf8; the column names read
        // through col are plain ASCII.
        const QString rotulo = QString::fromUtf8(partes[n].rotulo);
        const bool tomador = i.toma == n;
        // A blank party is fine unless it pays for the service. Since its name is blank, the call
        // to ConfereParticipante further down returns without adding a second reason.
        if (tomador && col(partes[n].coluna).trimmed().isEmpty()) {
            // The type as stored explains why this party counts as the taker: it may name the
            // party, be blank, or hold a text outside the list. In the last two cases the message
            // says which type it is taken for, which the user would not see on the screen.
            const QString tipo = col("tipotomador").trimmed();
            c(onde::Partes, rotulo,
              QStringLiteral("em branco, e é o tomador do serviço (Tipo do tomador %1)")
                  .arg(tipo == rotulo   ? Entre(tipo)
                       : tipo.isEmpty() ? QStringLiteral("em branco, que vale %1").arg(Entre(rotulo))
                                        : QStringLiteral("%1, fora da lista, que vale %2").arg(Entre(tipo), Entre(rotulo))));
        }
        ConfereParticipante(c, conexao, rotulo, col(partes[n].coluna), partes[n].parte, tomador);
    }

    // "Rodoviário"
    static const QRegularExpression rntrc(QStringLiteral("^([0-9]{8}|ISENTO)$"));
    // The RNTRC must be there on a CT-e, as eight digits or the word ISENTO. The manifest further
    // down treats it differently: it may be blank, and ISENTO is not taken.
    if (d.rodo.RNTRC.isEmpty())
        c(onde::Gerais, QStringLiteral("RNTRC"), QStringLiteral("em branco"));
    else if (!rntrc.match(d.rodo.RNTRC).hasMatch())
        c(onde::Gerais, QStringLiteral("RNTRC"), QStringLiteral("%1 deve ter 8 dígitos, ou ISENTO").arg(Entre(d.rodo.RNTRC)));
    const QString ordens = QStringLiteral("Ordens de coleta");
    for (int n = 0; n < d.rodo.occ.size(); ++n) {
        const cte::OrdemColeta& oc = d.rodo.occ.at(n);
        // Fixes the page, the grid and the line for the row at hand, so the checks below give just
        // the field and the reason.
        const auto linha = [&](const QString& campo, const QString& motivo) {
            c.linha(onde::Gerais, ordens, n + 1, campo, motivo);
        };
        linha(QStringLiteral("Série"), RecusaTexto(oc.serie, 1, 3, false));
        if (oc.nOcc < 1 || oc.nOcc > 999999) linha(QStringLiteral("Número"), QStringLiteral("de 1 a 999999"));
        if (!DataDoLeiaute(oc.dEmi)) linha(QStringLiteral("Emissão"), semData);
        // CNPJ, state registration and state are required in a collection order, so a blank one is
        // a gap; series, internal code and telephone are judged when filled.
        if (!SoDigitos(oc.CNPJ, 14, 14))
            linha(QStringLiteral("CNPJ"), oc.CNPJ.isEmpty() ? QStringLiteral("em branco")
                                                            : QStringLiteral("%1 deve ter 14 dígitos").arg(Entre(oc.CNPJ)));
        linha(QStringLiteral("Código interno"), RecusaTexto(oc.cInt, 1, 10, false));
        if (!SoDigitos(oc.IE, 2, 14))
            linha(QStringLiteral("IE"), oc.IE.isEmpty() ? QStringLiteral("em branco")
                                                        : QStringLiteral("%1 deve ter de 2 a 14 dígitos").arg(Entre(oc.IE)));
        linha(QStringLiteral("UF"), RecusaUf(oc.UF));
        if (!oc.fone.isEmpty() && !SoDigitos(oc.fone, 6, 14))
            linha(QStringLiteral("Telefone"), QStringLiteral("%1 deve ter de 6 a 14 dígitos").arg(Entre(oc.fone)));
    }

    // "CTe Normal"
    if (d.vCarga && *d.vCarga < Dinheiro())
        c(onde::Carga, QStringLiteral("Valor total da carga"), QStringLiteral("negativo"));
    c.texto(onde::Carga, QStringLiteral("Produto predominante"), d.proPred, 1, 60);
    c.texto(onde::Carga, QStringLiteral("Outras características"), d.xOutCat, 1, 30, false);
    const QString quantidades = QStringLiteral("Quantidades da carga");
    // The grid needs at least one row. With none, the loop below has nothing to walk through, so
    // the absence is reported here.
    if (d.infQ.isEmpty()) c(onde::Carga, quantidades, QStringLiteral("nenhuma linha (inclua ao menos uma)"));
    for (int n = 0; n < d.infQ.size(); ++n) {
        c.linha(onde::Carga, quantidades, n + 1, QStringLiteral("Tipo de medida"),
                RecusaTexto(d.infQ.at(n).tpMed, 1, 20));
        // Zero passes; a quantity below zero is what is refused.
        if (d.infQ.at(n).qCarga < Decimal10())
            c.linha(onde::Carga, quantidades, n + 1, QStringLiteral("Quantidade"), QStringLiteral("negativa"));
    }

    // "Inf. Documentos": the NF-e keys the CT-e carries.
    const QString referenciados = QStringLiteral("Documentos referenciados");
    static const QRegularExpression pin(QStringLiteral("^[1-9][0-9]{1,8}$"));
    // The keys are shown in a grid that depends on other rows, so the line is 0 and the reasons
    // name the key instead.
    for (const cte::NotaReferenciada& nota : d.notas) {
        const QString daChave = QStringLiteral(" (chave %1)").arg(Entre(nota.chave));
        if (!SoDigitos(nota.chave, 44, 44))
            c.linha(onde::DocumentosCte, referenciados, 0, QStringLiteral("Chave"),
                    QStringLiteral("%1 não tem 44 dígitos").arg(Entre(nota.chave)));
        // The PIN is optional. When filled it starts with 1 to 9 and has two to nine digits: "12"
        // passes, "012" and "7" do not.
        if (!nota.PIN.isEmpty() && !pin.match(nota.PIN).hasMatch())
            c.linha(onde::DocumentosCte, referenciados, 0, QStringLiteral("PIN"),
                    QStringLiteral("%1 deve ter de 2 a 9 dígitos, sem zero à esquerda").arg(Entre(nota.PIN)) + daChave);
        // A forecast left blank passes. A real date is refused when its year lies outside 2000 to
        // 2099.
        if (nota.dPrev.isValid() && !DataDoLeiaute(nota.dPrev))
            c.linha(onde::DocumentosCte, referenciados, 0, QStringLiteral("Previsão"),
                    QStringLiteral("inválida") + daChave);
        ConfereUnidades(c, onde::DocumentosCte, nota.chave, nota.unidades);
    }

    // "Observações"
    c.texto(onde::Observacoes, QStringLiteral("Observações gerais"), co.xObs, 1, 2000, false);
    // The tabs "Contribuinte" and "Fisco" are their grids.
    for (const auto& [o, lista, maximo] :
         {std::tuple{onde::ObsContribuinte, &co.obsCont, 160}, std::tuple{onde::ObsFisco, &co.obsFisco, 60}}) {
        // Too many rows is one gap for the whole tab; the rows are still checked one by one, so
        // their mistakes come up in the same message. The text may have 160 characters for the
        // taxpayer and 60 for the tax authority.
        if (lista->size() > 10)
            c(o, QStringLiteral("Texto"), QStringLiteral("são %1 linhas, o máximo é 10").arg(lista->size()));
        for (int n = 0; n < lista->size(); ++n) {
            c.linha(o, QString(), n + 1, QStringLiteral("Campo"), RecusaTexto(lista->at(n).xCampo, 1, 20));
            c.linha(o, QString(), n + 1, QStringLiteral("Texto"), RecusaTexto(lista->at(n).xTexto, 1, maximo));
        }
    }
    ConfereLeitores(c, conexao, onde::Download, col("empresa"), d.autXML);

    // The settings: the issuer and, in contingency, its reason and time.
    ConfereEmitente(c, emitente, false);
    // The contingency's reason goes with its time, from 15 characters on.
    if (opcoes.formaEmissao != 0 && i.dhCont.isValid())
        c.texto(onde::Geral, QStringLiteral("Motivo da contingência"), i.xJust, 15, 256);
    return c.l;
}

// The counterpart of LacunasCte for the manifest, under the layout 3.00. It works the same way:
// the row of danfemdfe gives the vehicle number and the unit of weight as typed, the built
// document gives the rest, and a row that cannot be read answers an empty list.
QVector<LacunaTransporte> LacunasMdfe(Conexao& conexao, qint64 idMdfe, const mdfe::Documento& d,
                                      const EmitenteTransporte& emitente) {
    Coleta c;
    Consulta r(&conexao);
    r.setSql(QStringLiteral("select id_veiculo,undmedidapeso,empresa from danfemdfe where id_mdfe=%1").arg(Q(idMdfe)));
    if (!r.abre() || r.vazio()) return {};
    const auto col = [&r](const char* nome) { return r.campo(QString::fromLatin1(nome)).comoTextoSql().trimmed(); };
    const mdfe::Identificacao& i = d.ide;

    const QString veiculo = col("id_veiculo");
    // A zero counts as no vehicle chosen. A number without vehicle data in the document means that
    // the register does not have it, and the message says so with the number.
    if (veiculo.isEmpty() || veiculo == u"0")
        c(onde::Lista, QStringLiteral("id_veiculo [F3]"), QStringLiteral("em branco"));
    else if (!d.rodo.tracao)
        c(onde::Lista, QStringLiteral("id_veiculo [F3]"),
          QStringLiteral("o veículo %1 não está no cadastro de veículos").arg(Entre(veiculo)));

    // The traction vehicle, as the vehicle register holds it.
    static const QRegularExpression placa(QStringLiteral("^([A-Z]{2,3}[0-9]{4}|[A-Z]{3,4}[0-9]{3}|[A-Z0-9]{7})$"));
    // Shared by the traction vehicle and the trailers. The caller passes in how a reason is
    // reported, because the first goes to a page of its own and the others to a grid with line
    // numbers.
    const auto confereVeiculo = [&](const transporte::Veiculo& v,
                                    const std::function<void(const QString&, const QString&)>& diz) {
        // Three shapes pass: two or three letters and four digits, three or four letters and three
        // digits, or seven capitals and digits in any mix. So ABC1234 and ABC1D23 pass, and
        // ABC-1234 fails because of the dash.
        if (!placa.match(v.placa).hasMatch())
            diz(QStringLiteral("Placa"), v.placa.isEmpty()
                                             ? QStringLiteral("em branco no cadastro de veículos")
                                             : QStringLiteral("%1 não é uma placa (ABC1234 ou ABC1D23, sem traço) no "
                                                              "cadastro de veículos")
                                                   .arg(Entre(v.placa)));
        if (const QString m = RecusaTexto(v.RENAVAM, 9, 11, false); !m.isEmpty()) diz(QStringLiteral("Renavam"), m);
        // Zero is accepted for the weights and the volume; the upper ends are the largest numbers
        // of six and of three digits.
        if (v.tara < 0 || v.tara > 999999) diz(QStringLiteral("Tara (kg)"), QStringLiteral("de 0 a 999999"));
        if (v.capKG < 0 || v.capKG > 999999) diz(QStringLiteral("Capacidade (kg)"), QStringLiteral("de 0 a 999999"));
        if (v.capM3 < 0 || v.capM3 > 999) diz(QStringLiteral("Capacidade (m3)"), QStringLiteral("de 0 a 999"));
        // The state of a vehicle may be blank, so RecusaUf, which refuses a blank, is not used
        // here.
        if (!v.UF.isEmpty() && !UfValida(v.UF))
            diz(QStringLiteral("UF"), QStringLiteral("%1 não é uma UF").arg(Entre(v.UF)));
    };
    // Without a vehicle there is nothing to judge; its absence was already reported on the list of
    // documents.
    if (d.rodo.tracao)
        confereVeiculo(d.rodo.tracao->veiculo,
                       [&](const QString& campo, const QString& motivo) { c(onde::Veiculo, campo, motivo); });

    // "Dados MDFe"
    if (i.serie < 0 || i.serie > 999) c(onde::DadosMdfe, QStringLiteral("Série"), QStringLiteral("de 0 a 999"));
    c(onde::DadosMdfe, QStringLiteral("UF carregamento"), RecusaUf(i.UFIni));
    c(onde::DadosMdfe, QStringLiteral("UF descarregamento"), RecusaUf(i.UFFim));
    if (!d.rodo.RNTRC.isEmpty() && !SoDigitos(d.rodo.RNTRC, 8, 8))
        c(onde::DadosMdfe, QStringLiteral("RNTRC"), QStringLiteral("%1 deve ter 8 dígitos").arg(Entre(d.rodo.RNTRC)));

    // "Carregamento e percurso"
    const QString carregamento = QStringLiteral("Local de carregamento");
    if (i.carregamento.isEmpty()) c(onde::Percurso, carregamento, QStringLiteral("nenhum (inclua ao menos um)"));
    if (i.carregamento.size() > 50)
        c(onde::Percurso, carregamento, QStringLiteral("são %1, o máximo é 50").arg(i.carregamento.size()));
    // The manifest's cities are looked up by name alone, so no state is passed and the message
    // does not speak of one.
    for (int n = 0; n < i.carregamento.size(); ++n)
        c.linha(onde::Percurso, carregamento, n + 1, QStringLiteral("Cidade"),
                RecusaMunicipio(i.carregamento.at(n).xMun, i.carregamento.at(n).cMun, QString(), false));
    if (i.percurso.size() > 25)
        c(onde::Percurso, QStringLiteral("UF percurso"),
          QStringLiteral("são %1, o máximo é 25").arg(i.percurso.size()));
    for (int n = 0; n < i.percurso.size(); ++n)
        c.linha(onde::Percurso, QStringLiteral("UF percurso"), n + 1, QStringLiteral("UF"), RecusaUf(i.percurso.at(n)));

    // "Condutores e reboques"
    const QString condutores = QStringLiteral("Condutores");
    // The drivers hang on the traction vehicle in the document. Without it their list cannot be
    // reached, and asking for a driver would add a second message to the missing vehicle.
    if (d.rodo.tracao) {
        const auto& lista = d.rodo.tracao->condutores;
        if (lista.isEmpty()) c(onde::Pessoas, condutores, QStringLiteral("nenhum (inclua ao menos um)"));
        if (lista.size() > 10) c(onde::Pessoas, condutores, QStringLiteral("são %1, o máximo é 10").arg(lista.size()));
        for (int n = 0; n < lista.size(); ++n) {
            c.linha(onde::Pessoas, condutores, n + 1, QStringLiteral("Nome"), RecusaTexto(lista.at(n).xNome, 2, 60));
            if (!SoDigitos(lista.at(n).CPF, 11, 11))
                c.linha(onde::Pessoas, condutores, n + 1, QStringLiteral("CPF"),
                        lista.at(n).CPF.isEmpty() ? QStringLiteral("em branco")
                                                  : QStringLiteral("%1 deve ter 11 dígitos").arg(Entre(lista.at(n).CPF)));
        }
    }
    const QString reboques = QStringLiteral("Veículos (tração / reboque)");
    // The grid's title covers traction and trailers, but the limit of three and the line numbers
    // count the trailers.
    if (d.rodo.reboques.size() > 3)
        c(onde::Pessoas, reboques, QStringLiteral("são %1 reboques, o máximo é 3").arg(d.rodo.reboques.size()));
    for (int n = 0; n < d.rodo.reboques.size(); ++n)
        confereVeiculo(d.rodo.reboques.at(n), [&](const QString& campo, const QString& motivo) {
            c.linha(onde::Pessoas, reboques, n + 1, campo, motivo);
        });

    // "Vale pedágio"
    const QString vales = QStringLiteral("Vale pedágio");
    for (int n = 0; n < d.rodo.valePed.size(); ++n) {
        const transporte::ValePedagio& v = d.rodo.valePed.at(n);
        if (!SoDigitos(v.CNPJForn, 14, 14))
            c.linha(onde::Pedagio, vales, n + 1, QStringLiteral("CNPJ do fornecedor"),
                    v.CNPJForn.isEmpty() ? QStringLiteral("em branco")
                                         : QStringLiteral("%1 deve ter 14 dígitos").arg(Entre(v.CNPJForn)));
        // Whoever pays for the toll voucher may be left blank or be a person, so 11 digits pass
        // here as well as 14. The supplier above must be filled and have 14.
        if (!v.CNPJPg.isEmpty() && !SoDigitos(v.CNPJPg, 11, 11) && !SoDigitos(v.CNPJPg, 14, 14))
            c.linha(onde::Pedagio, vales, n + 1, QStringLiteral("CNPJ do responsável"),
                    QStringLiteral("%1 não é um CPF nem um CNPJ").arg(Entre(v.CNPJPg)));
        if (!v.nCompra.isEmpty() && !SoDigitos(v.nCompra, 1, 20))
            c.linha(onde::Pedagio, vales, n + 1, QStringLiteral("Nº do comprovante"),
                    QStringLiteral("%1 deve ter só números, até 20").arg(Entre(v.nCompra)));
        if (v.vValePed < Dinheiro())
            c.linha(onde::Pedagio, vales, n + 1, QStringLiteral("Valor"), QStringLiteral("negativo"));
    }

    // "Informações de documentos"
    const QString descarga = QStringLiteral("Municípios de descarregamento");
    if (d.descargas.isEmpty()) c(onde::DocumentosMdfe, descarga, QStringLiteral("nenhum (inclua ao menos um)"));
    for (int n = 0; n < d.descargas.size(); ++n) {
        const mdfe::Descarga& m = d.descargas.at(n);
        c.linha(onde::DocumentosMdfe, descarga, n + 1, QStringLiteral("Cidade"),
                RecusaMunicipio(m.municipio.xMun, m.municipio.cMun, QString(), false));
        // The manifest lists what is unloaded: the authority refuses a
        // place of unloading without a document (616).
        if (m.ctes.isEmpty() && m.nfes.isEmpty())
            c.linha(onde::DocumentosMdfe, descarga, n + 1, QStringLiteral("Documentos referenciados"),
                    QStringLiteral("nenhuma chave de CT-e (modelo 57) ou NF-e (modelo 55) em %1: inclua ao menos uma")
                        .arg(Entre(m.municipio.xMun)));
        // The two lists have the same element type, so one loop serves both; taking their
        // addresses avoids copying them.
        for (const auto* lista : {&m.ctes, &m.nfes})
            for (const mdfe::DocumentoDescarga& doc : *lista) {
                if (!SoDigitos(doc.chave, 44, 44))
                    c.linha(onde::DocumentosMdfe, QStringLiteral("Documentos referenciados"), 0,
                            QStringLiteral("Chave"),
                            QStringLiteral("%1 não tem 44 dígitos (município %2)")
                                .arg(Entre(doc.chave), Entre(m.municipio.xMun)));
                // The units of an unloaded document follow the same rules as those of the CT-e;
                // the key passed on lets the reasons name the document.
                ConfereUnidades(c, onde::DocumentosMdfe, doc.chave, doc.unidades);
            }
    }

    // "Totalizadores"
    if (!d.tot.vCarga) c(onde::Totais, QStringLiteral("Valor total da carga"), QStringLiteral("em branco ou zero"));
    // The unit is taken from the row and not from the document, so the message can quote what was
    // chosen. The comparison is exact: "kg" in small letters is refused.
    const QString unidade = col("undmedidapeso");
    if (unidade != u"KG" && unidade != u"TON")
        c(onde::Totais, QStringLiteral("Unidade de peso"),
          unidade.isEmpty() ? QStringLiteral("em branco (o leiaute 3.00 aceita KG ou TON)")
                            : QStringLiteral("%1 não existe no leiaute 3.00, que aceita KG ou TON").arg(Entre(unidade)));
    if (!d.tot.qCarga) c(onde::Totais, QStringLiteral("Peso total da carga"), QStringLiteral("em branco ou zero"));
    for (int n = 0; n < d.lacres.size(); ++n)
        c.linha(onde::Totais, QStringLiteral("Lacres"), n + 1, QStringLiteral("Lacre"),
                RecusaTexto(d.lacres.at(n), 1, 60));
    // On the manifest the grid of authorised readers is on the totals page, so the reasons point
    // there instead of to the download page of the CT-e.
    ConfereLeitores(c, conexao, onde::Totais, col("empresa"), d.autXML);

    // "Observações"
    c.texto(onde::Observacoes, QStringLiteral("Observações"), d.infCpl, 1, 5000, false);
    c.texto(onde::Observacoes, QStringLiteral("Observações ao fisco"), d.infAdFisco, 1, 2000, false);

    // The flag picks the manifest's limits for the trade name and the telephone.
    ConfereEmitente(c, emitente, true);
    return c.l;
}

// Checks what signing and sending need, apart from the contents of the document. The present time
// comes in as a parameter, so the expiry test does not depend on the clock. A null client leaves
// the addresses out and checks the certificate alone.
QVector<LacunaTransporte> LacunasAssinaturaEnvio(TipoTransporte tipo, const CertificadoA1& certificado,
                                                 const EmitenteTransporte& emitente, const ClienteTransporte* cliente,
                                                 bool epec, const QDateTime& agora) {
    Coleta c;
    const QString arquivo = QStringLiteral("Arquivo do certificado (.pfx)");
    // Without an open certificate there is no expiry date or CNPJ to judge, so the two tests in
    // the other branch are skipped. The certificate's own error text tells a file that did not
    // open from none chosen.
    if (!certificado.carregado()) {
        c(onde::Certificado, arquivo,
          certificado.erro().isEmpty()
              ? QStringLiteral("nenhum certificado escolhido: escolha o arquivo A1, digite a senha e grave")
              : QStringLiteral("não pôde ser aberto (confira o arquivo e a senha): ") + certificado.erro());
    } else {
        // An unknown end date is not taken as expired. The comparison is between moments in time,
        // whatever zone they are kept in; the conversion to local time serves the date shown in
        // the message.
        if (certificado.validoAte().isValid() && certificado.validoAte() < agora)
            c(onde::Certificado, QStringLiteral("Validade"),
              QStringLiteral("o certificado venceu em %1: escolha um certificado válido")
                  .arg(certificado.validoAte().toLocalTime().toString(QStringLiteral("dd/MM/yyyy"))));
        const QString cnpjEmitente = SoNumeros(emitente.cnpj);
        if (!certificado.assinaPelo(cnpjEmitente))
            c(onde::Certificado, arquivo,
              QStringLiteral("é do CNPJ %1, de outra empresa que o emitente (%2): a SEFAZ só aceita a assinatura de um "
                             "certificado da raiz do CNPJ do emitente")
                  .arg(certificado.cnpj(), cnpjEmitente));
    }
    if (cliente) {
        const bool cte = tipo == TipoTransporte::CTe;
        // An empty address means that the client has no such service for the state, environment
        // and form of emission it was set up with, so the gap points at the environment on the
        // general settings page.
        const auto semEndereco = [&](ServicoTransporte servico, const QString& nome) {
            if (cliente->enderecoServico(servico).isEmpty())
                c(onde::Geral, QStringLiteral("Ambiente"),
                  QStringLiteral("não há endereço do serviço de %1 do %2 para a UF %3 neste ambiente e forma de emissão")
                      .arg(nome, cte ? QStringLiteral("CT-e") : QStringLiteral("MDF-e"),
                           emitente.ufWebService.isEmpty() ? QStringLiteral("(em branco)") : emitente.ufWebService));
        };
        // In the EPEC contingency an event is sent in place of the document, so the address of the
        // event service is needed and not the one for authorisation.
        if (epec) semEndereco(ServicoTransporte::EventoEpec, QStringLiteral("eventos da contingência (EPEC)"));
        else semEndereco(ServicoTransporte::Recepcao, QStringLiteral("autorização"));
        if (!cte) semEndereco(ServicoTransporte::RetRecepcao, QStringLiteral("consulta do recibo"));
    }
    // Set on the whole list at the end, so no check above has to remember it. MensagemLacunas
    // reads the mark to choose its opening sentence.
    for (LacunaTransporte& l : c.l) l.doEnvio = true;
    return c.l;
}

// Builds the text shown when a document is held back. It begins with a comma because the caller
// puts its own words in front.
QString MensagemLacunas(TipoTransporte tipo, const QVector<LacunaTransporte>& lacunas) {
    // One line a tab: the message window sizes itself by the text's length,
    // so the list stays as compact as it can be read.
    QStringList ordem;
    // A QHash keeps no order, so the list beside it remembers the pages as they first appear.
    QHash<QString, QStringList> porAba;
    for (const LacunaTransporte& l : lacunas) {
        // The test has to come before the next line: operator[] creates the entry, and after it no
        // page would look new and the message would list none.
        if (!porAba.contains(l.onde)) ordem << l.onde;
        porAba[l.onde] << l.texto();
    }
    const bool cte = tipo == TipoTransporte::CTe;
    bool doLeiaute = false, doEnvio = false;
    // The conditional picks one of the two flags and sets it, so after the loop they tell which
    // kinds of gap are present.
    for (const LacunaTransporte& l : lacunas) (l.doEnvio ? doEnvio : doLeiaute) = true;
    const QString leiaute = QStringLiteral("o leiaute ") + (cte ? QStringLiteral("4.00") : QStringLiteral("3.00"));
    // Three openings: layout gaps alone, sending gaps alone, or both.
    const QString exige = !doEnvio     ? leiaute + QStringLiteral(" exige o que falta abaixo.")
                          : !doLeiaute ? QStringLiteral("a assinatura e o envio precisam do que falta abaixo.")
                                       : leiaute + QStringLiteral(", a assinatura e o envio exigem o que falta abaixo.");
    QString r = QStringLiteral(", o %1 não foi numerado nem enviado: %2")
                    .arg(cte ? QStringLiteral("CT-e") : QStringLiteral("MDF-e"), exige);
    // A page with two gaps becomes a single line, for example "• Totalizadores › Valor total da
    // carga: em branco ou zero; Peso total da carga: em branco ou zero."
    for (const QString& aba : ordem)
        r += QStringLiteral("\n• ") + aba + QStringLiteral(" › ") + porAba.value(aba).join(QStringLiteral("; ")) + u'.';
    return r;
}

}  // namespace fiscal
