/*
 * Loads one movement (a row of `venda` or `os`) into the screen record `r`, checks that it may
 * become an NF-e or NFC-e, and keeps its rows in `danfe` in step with it. MostrarNotaFiscal is the
 * way in and its steps build on each other: header, parties, numbering, registers, ICMS, list.
 * RecarregarNotaFiscal runs it again and puts the user's typing back. After a send, the Gravar
 * methods turn the note in `componente` into a `danfe` row, with a status taken from the answer or
 * the emission form. The service methods build clients for the chosen state, environment and form.
 */
#include "fiscal/NotaFiscal.h"
#include "fiscal/GravacaoDanfe.h"
#include "fiscal/ReferenciasTransporte.h"
#include "fiscal/RegistroNfce.h"

#include "common/VerificacoesNegocio.h"
#include "core/Arquivos.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Impressoras.h"
#include "core/Mensagem.h"
#include "core/PastasFiscais.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/RotinasBanco.h"
#include "core/Sql.h"
#include "core/Validacoes.h"
#include "core/Variaveis.h"
#include "movement/ImpostosItens.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Transacao.h"
#include "platform/net/ProvaTcp.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/ArquivoIni.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/CoresPadrao.h"
#include "platform/sys/MascaraNumerica.h"
#include "schema/CarregaConfigLocal.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

namespace fiscal {

namespace {

// The network connection belongs to the main form, so FormProceda must exist before a method that
// queries is called.
Conexao& Rede() { return FormProceda->ZelvarRede; }

// Gives empty text for a query that is not open, has no row or lacks the column. The loading
// relies on this: a missing company or recipient row simply leaves its fields blank for the later
// checks to report.
QString Campo(const Consulta& c, const char16_t* nome) {
    if (!c.ativo() || c.vazio()) return QString();
    const ::Campo f = c.campoSeExiste(QString::fromUtf16(nome));
    return f.valido() ? f.comoTexto() : QString();
}

// Goes through a double, so the record holds display texts. The loading later passes these texts
// on to CalcularIcmsItens, not the stored column values.
QString Numero2(const QString& texto) {
    return FormataValorMascara(TextoParaFloat(texto), QStringLiteral("#,##0.00"));
}

// Tells by the presence of a local setting, not by its value; pastaTrabalho uses it to pick the
// NFC-e working folder.
bool Terminal() { return TemConfigLocal(QStringLiteral("poyntativo")); }

// `danfe.notafiscal` holds eight digits while the movement's `nf` holds six: note 123 is
// "00000123" in one and "000123" in the other. Comparing the two needs a conversion through an
// integer.
QString Oito(qint64 n) { return ZerosEsquerda(n, 8); }

// The digits of a document's identifier, at most 50, trimmed.
QString DigitosChave(const QString& chave) { return SoNumeros(chave.left(50)).trimmed(); }

// Empty before the global variables exist, which EmLista then treats as not listed.
QString SistemaAtivo() { return Variaveis ? Variaveis->SistemaAtivo : QString(); }

// Whole entries are compared, ignoring case but not spaces: "pet" is in "Mercado,Pet", "Pet " is
// not. The test for an empty item keeps an unknown system from matching an empty entry.
bool EmLista(const QString& item, const QString& lista) {
    return !item.isEmpty() && lista.split(u',').contains(item, Qt::CaseInsensitive);
}

// The register the loading offered could not be opened: the note screen
// stays, so the person is not sent away to correct something nothing showed.
void CadastroNaoAberto(const QString& quem) {
    MostraMensagem(UsuarioLogado + QStringLiteral(", não foi possível abrir o cadastro do ") + quem +
                       QStringLiteral(", corrija-o pelo menu e volte a abrir a nota !!!"),
                   {.titulo = QStringLiteral("Atenção")});
}

}  // namespace

// ---- the component ---------------------------------------------------------------------

bool ComponenteFiscal::carregaXml(const QByteArray& xml) {
    // A note that cannot be parsed is not added and the list stays as it was. A valid note without
    // a protocol is added but left unconfirmed.
    NotaComponente n;
    n.xml = xml;
    n.lida = LeNotaXml(xml);
    if (!n.lida.valida) return false;
    if (n.lida.protocolo) {
        n.protocolo = *n.lida.protocolo;
        // Confirmed means that the authority gave a final answer, not that it authorised: 100 and
        // 150 are authorised, 101 and 151 cancelled, 110 and 205 denied. GravarDanfeEnvio
        // therefore still reads the protocol's reason to choose the status.
        n.confirmada = n.protocolo.cStat == 100 || n.protocolo.cStat == 150 || n.protocolo.cStat == 101 ||
                       n.protocolo.cStat == 151 || n.protocolo.cStat == 110 || n.protocolo.cStat == 205;
    }
    notas.push_back(n);
    return true;
}

// ---- arguments -----------------------------------------------------------------------------

ArgumentosNota ArgumentosNota::deLista(const QStringList& a) {
    // The lambda makes a position past the end read as empty text, so callers may send lists of
    // different lengths.
    ArgumentosNota r;
    auto v = [&](int i) { return i < a.size() ? a.at(i) : QString(); };
    r.formulario = v(0);
    r.notaFiscal = v(1);
    r.empresa = v(2);
    r.numero = v(3);
    r.natureza = v(4);
    r.cliente = v(5);
    // The sales screens' buttons pass the short form: no values, the origin
    // right after the recipient, then the line order, the show flag and the
    // observation.  Read as the long form, their line order was lost.
    static const QRegularExpression numero(QStringLiteral("^\\s*-?[0-9.,]*\\s*$"));
    // The short form has 7 to 10 items and text that is not a number in position 6. The offset -6
    // then moves the tail: origin is read from 6, line order from 7, the show flag from 8 and the
    // observation from 9, instead of 12 to 15. An empty item 6 matches the pattern and so counts
    // as the long form.
    const int d = a.size() > 6 && a.size() <= 10 && !numero.match(v(6)).hasMatch() ? -6 : 0;
    // In the short form the values are not read and keep their initial contents, since those
    // positions hold other things.
    if (d == 0)
        for (int i = 0; i < 6; ++i) r.valores[i] = TextoParaFloat(v(6 + i));
    // A long list of 12 items or fewer ends with the values, so the origin keeps its initial
    // content instead of being overwritten with empty text.
    if (d != 0 || a.size() > 12) r.origem = v(12 + d);
    r.ordem = v(13 + d);
    const QString m = v(14 + d).trimmed().toUpper();
    // Any other text, or no item at all, means that the screen is not shown.
    r.mostrar = m == u"S" || m == u"SIM" || m == u"TRUE" || m == u"1";
    r.observacao = v(15 + d);
    return r;
}

// Writes the long form whatever form was read, so the result is too long for deLista's short-form
// test and the offset stays 0 on the way back.
QStringList ArgumentosNota::comoLista() const {
    QStringList l{formulario, notaFiscal, empresa, numero, natureza, cliente};
    // The values as the screens type them, so that deLista reads them back.
    for (double x : valores) l << QString::number(x, 'f', 2).replace(u'.', u',');
    l << origem << ordem << (mostrar ? QStringLiteral("S") : QStringLiteral("N")) << observacao;
    return l;
}

// ---- the screen ------------------------------------------------------------------------------

NotaFiscal::NotaFiscal(TelaFiscal tela) : Danfe(nullptr, QStringLiteral("Danfe")), tela_(tela) {
    // This dataset feeds the list and is the current record for a reload. AbreListaMovimento,
    // FiltroSiga and GravarDanfeArquivo each replace its SQL, so what a reload picks up depends on
    // which of them ran last.
    if (FormProceda) Danfe.setConexao(&FormProceda->ZelvarRede);
    Danfe.setTabela(QStringLiteral("danfe"));
}

NotaFiscal::~NotaFiscal() = default;

// The text is joined straight to the user's name, so it has to bring its own comma and space.
void NotaFiscal::mensagemNick(const QString& texto, const QString& titulo, long long cor) {
    MostraMensagem(UsuarioLogado + texto, {.titulo = titulo, .corTexto = cor});
}

QString NotaFiscal::pastaTrabalho() const {
    // Only an NFC-e on a workstation with the terminal setting uses the separate folder; the NF-e
    // stays in the normal one even there.
    return JuntaCaminho(PastaPrograma(), nfce() && Terminal() ? PastaNfeAutotemp() : PastaNfe());
}

QString NotaFiscal::ambienteTexto() const {
    // The screen's value runs opposite to the layout's code: here 1 is homologation, while the
    // services use 1 for production and 2 for homologation. clienteServicos and urlServico make
    // the conversion, so this member must not be passed to a service as it is.
    return ambiente == 1 ? QStringLiteral("Homologação") : QStringLiteral("Produção");
}

// ---- loading ---------------------------------------------------------------------------------

bool NotaFiscal::MostrarNotaFiscal(const ArgumentosNota& a) {
    // Holds the names of the fields the user has typed over. A fresh load starts with none;
    // RecarregarNotaFiscal takes its copy of the record before calling here.
    r.digitados.clear();
    // 1. the caller
    if (!a.formulario.isEmpty()) formularioChamador_ = a.formulario;
    // A reload of the NFC-e passes the NFC-e screen's own name as the caller, and without this
    // exception the screen would minimise itself.
    if (!a.formulario.isEmpty() && ganchos.minimizarChamador &&
        (!nfce() || a.formulario.compare(u"NotaFiscalEletronicaConsumidor", Qt::CaseInsensitive) != 0))
        ganchos.minimizarChamador(a.formulario);
    // 2. the movement's tables
    r.EdtArquivo = a.numero.contains(u"OS") ? QStringLiteral("os") : QStringLiteral("venda");
    // The table name steers all later reads and writes of the movement: "OS0012" gives `os` and
    // `osdet`, "FR0012" gives `venda` and `vendadet`. The search for "OS" is case-sensitive and
    // looks anywhere in the number.
    const QString cab = r.EdtArquivo;
    const QString det = cab + QStringLiteral("det");
    // A movement is identified by number and company together. The text starts with a space and
    // "where", so it can be put right after a table name and extended with further "and"
    // conditions.
    const QString chaveMov = QStringLiteral(" where numero=") + Aspas(a.numero) + QStringLiteral(" and empresa=") +
                             Aspas(a.empresa);
    // 3. NF-e: the lines' ICMS first
    if (!nfce()) {
        // Nothing is in `r` yet, so the surcharge and import amounts come straight from the
        // header. Step 17 calculates again with the values the screen then holds.
        Consulta q(&Rede());
        AbreSql(q, Rede(), QStringLiteral("select acrescimototal, importacao from ") + cab + chaveMov);
        if (!CalcularIcmsItens(det, a.cliente, a.empresa, a.numero, Campo(q, u"acrescimototal"), Campo(q, u"importacao"))) {
            Mensagem(TextoImpostosNaoCalculados(a.numero), QStringLiteral("Atenção"));
            return false;
        }
    }
    // 4. transport weights
    GravaTransporteMovimento(CalculaTransporteMovimento(det, a.numero, a.empresa));
    // 5. header
    r.NotaFiscalEmpresa = a.empresa;
    // A movement loaded anew takes its key's code from its own record, never
    // from the note the screen showed before.
    if (nfce()) r.Edt_cNF.clear();
    r.EdtOrdem = a.ordem;
    Consulta v(&Rede());
    QString colunas = QStringLiteral("recno, empresa, data, numero, natureza, nf, emissao, observacao, acrescimototal,"
                                     " maquina, importacao, modelo, vendedor");
    // The tax totals are shown on the NF-e screen alone. `total` in step 8 must not ask for them
    // on the NFC-e, where this query does not bring them.
    if (!nfce()) colunas += QStringLiteral(", ValorBCIcms, ValorIcms, ValorBCIcmsST, ValorIcmsST, total");
    const QString sqlCab = QStringLiteral("select ") + colunas + QStringLiteral(" from ") + cab + chaveMov;
    // A query that fails closes the screen through its hook. A movement that is not found does not
    // stop here: its fields read as empty text.
    if (!AbreSql(v, Rede(), sqlCab) || !v.ativo()) {
        if (ganchos.fechar) ganchos.fechar();
        return false;
    }
    // 6. dates and observations
    DataServidor();
    const QString emissao = Campo(v, u"emissao");
    // A movement not yet issued takes the current moment, to the minute for the NFC-e and to the
    // second for the NF-e. A stored emission is kept exactly as text.
    if (emissao.trimmed().isEmpty())
        r.EdtDataEmissao = nfce() ? DataAtual + u' ' + HoraMinutoTexto(DataHoraHoje)
                                  : DataHoraHoje.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    else
        r.EdtDataEmissao = emissao;
    // The exit date is the date part of the stored emission: "05/03/2024 14:20:10" gives
    // "05/03/2024".
    r.EdtDataSaida = emissao.trimmed().isEmpty() ? DataAtual : PrimeiraPalavra(emissao);
    // The NF-e takes the time from the emission text just set above, so the emission has to be
    // filled first. The NFC-e uses the workstation's clock at loading, even when an emission is
    // stored.
    r.EdtHoraSaida = nfce() ? HoraMinutoTexto(QTime::currentTime())
                            : TextoParaDataHora(r.EdtDataEmissao).time().toString(QStringLiteral("HH:mm:ss"));
    r.MemoObservacao.clear();
    QString linhaVendedor;
    // The seller's phone is looked up only when the setting is on; otherwise the line stays empty
    // and neither branch below adds it.
    if (ConfigAtiva(QStringLiteral("nfeexibirvendedorobs"))) {
        const QString vendedor = Campo(v, u"vendedor");
        const QString fone = ValorSql(QStringLiteral("select fonecomercial from vendedor where nome=") + Aspas(vendedor));
        linhaVendedor = QStringLiteral("Vendedor:") + vendedor + QStringLiteral(" Tel:") + fone;
    }
    // The order differs by screen: the NFC-e puts the movement's observation first, then the
    // seller, then the caller's text; the NF-e puts the seller first and does not use the caller's
    // text at all.
    if (nfce()) {
        if (!Campo(v, u"observacao").trimmed().isEmpty()) r.MemoObservacao << Campo(v, u"observacao");
        if (!linhaVendedor.isEmpty()) r.MemoObservacao << linhaVendedor;
        r.MemoObservacao << a.observacao;
    } else {
        if (!linhaVendedor.isEmpty()) r.MemoObservacao << linhaVendedor;
        r.MemoObservacao << Campo(v, u"observacao");
    }
    // 7. NFC-e: the header's nf follows the fiscal record
    if (nfce()) {
        Consulta d(&Rede());
        AbreSql(d, Rede(), QStringLiteral("select recno, notafiscal from danfe where empresa=") + Aspas(a.empresa) +
                               QStringLiteral(" and numero=") + Aspas(a.numero));
        if (d.ativo() && !d.vazio()) {
            // The eight digits of the fiscal record become the movement's six by way of an
            // integer: "00000123" gives 123 and then "000123". Compared as they are stored, the
            // two would differ for each note.
            const QString seis = ZerosEsquerda(TextoParaInteiro(Campo(d, u"notafiscal")), 6);
            if (Campo(v, u"nf") != seis) {
                // Shown by the executor; the header is reread and this repair
                // is tried again whenever the note is opened.
                (void)ExecutaSql(QStringLiteral("update ") + cab + QStringLiteral(" set nf=") + Aspas(seis) +
                                 QStringLiteral(" where recno=") + Aspas(Campo(v, u"recno")));
                // Step 8 takes EdtNumeroNF from this same query, so without the reread the screen
                // would show the number from before the repair.
                v.atualiza();
            }
        }
    }
    // 8. amounts and numbers
    r.EdtAcrescimoTotal = Numero2(Campo(v, u"acrescimototal"));
    r.EdtImportacao = Numero2(Campo(v, u"importacao"));
    r.EdtValorImportacao = r.EdtImportacao;
    r.EdtNumeroNF = Campo(v, u"nf");
    r.EdtCfop = Campo(v, u"natureza");
    r.EdtNumeroDocumento = Campo(v, u"numero");
    r.EdtMaquina = Campo(v, u"maquina");
    r.EdtEmpresa = Campo(v, u"empresa");
    r.EdtRecno = Campo(v, u"recno");
    if (!nfce()) {
        // A blank column leaves the field with what it already had, instead of turning it into a
        // formatted zero.
        auto total = [&](const char16_t* coluna, QString& destino) {
            if (!Campo(v, coluna).trimmed().isEmpty()) destino = Numero2(Campo(v, coluna));
        };
        total(u"ValorBCIcms", r.edtBaseCalcIcms);
        total(u"ValorIcms", r.edtValoricms);
        total(u"ValorBCIcmsST", r.EdtBaseCalcIcmsSt);
        total(u"ValorIcmsST", r.edtValoricmsSt);
        total(u"total", r.EdtTotalNota);
        // The IPI is added up from the lines, leaving out those of type 'R'. The test for null is
        // needed because in SQL null<>'R' is not true, and lines without a type would drop out of
        // the sum.
        r.EdtValorIPI = Numero2(ValorSql(QStringLiteral("select sum(vlipi) from ") + det + chaveMov +
                                         QStringLiteral(" and (tipo<>'R' or tipo is null)")));
        // A provisional code from 0 to 99999998. When the movement already has a stored XML,
        // ReconciliaNumeros replaces it with the code of that XML, which is part of the note's
        // key.
        r.Edt_cNF = QString::number(QRandomGenerator::global()->bounded(99999999));
    }
    // 9. import tab
    const QString prefixo = a.numero.left(2).toUpper();
    // These prefixes alone show the tab; the wider list in step 12 decides whether the recipient
    // is a supplier.
    r.TbImportacao = prefixo == u"CP" || prefixo == u"CC" || prefixo == u"DF";
    // 11. issuer
    Consulta e(&Rede());
    // The company is found by its description. The row stays open in `e` because step 17 takes the
    // accountant's documents from it.
    AbreSql(e, Rede(), QStringLiteral("select * from empresa where descricao=") + Aspas(a.empresa));
    r.edtEmitCNPJ = Campo(e, u"cnpj");
    r.edtEmitUF = Campo(e, u"SiglaEstado");
    r.edtEmitCEP = Campo(e, u"cep");
    r.edtEmitFone = Campo(e, u"telefone");
    r.edtEmitIE = SoNumeros(Campo(e, u"InscricaoEstadual")).trimmed();
    r.edtEmitRazao = SoCaracteresPermitidos(Campo(e, u"RazaoSocial"));
    r.edtEmitFantasia = SoCaracteresPermitidos(Campo(e, u"fantasia"));
    r.edtEmitCidade = SoCaracteresPermitidos(Campo(e, u"Cidade"));
    r.edtEmitLogradouro = SoCaracteresPermitidos(Campo(e, u"Endereco"));
    r.edtEmitNumero = SoCaracteresPermitidos(Campo(e, u"numero"));
    r.edtEmitComp = SoCaracteresPermitidos(Campo(e, u"complemento"));
    r.edtEmitBairro = SoCaracteresPermitidos(Campo(e, u"bairro"));
    // The lookup gets the city as the register has it, not the cleaned text, together with the
    // state set a few lines above; the state must be filled first.
    r.edtEmitCodCidade = CodigoCidadeIbge(Campo(e, u"Cidade"), r.edtEmitUF);
    // 12. recipient
    const bool fornecedor = QStringList{QStringLiteral("FR"), QStringLiteral("DF"), QStringLiteral("CP"), QStringLiteral("EI"), QStringLiteral("CC")}.contains(prefixo);
    Consulta c(&Rede());
    // Movements with one of the five prefixes have a supplier as recipient, all others a customer.
    // Both registers are searched by trade name, and their columns carry the same names, which
    // lets one block fill the fields from either.
    AbreSql(c, Rede(), QStringLiteral("select * from ") + (fornecedor ? QStringLiteral("fornec") : QStringLiteral("cliente")) +
                           QStringLiteral(" where fantasia=") + Aspas(a.cliente));
    const bool achou = c.ativo() && !c.vazio();
    {
        // The first "&" of the trade name becomes "%", keeping at most 200 characters after it: "A
        // & B" gives "A % B". This altered name is the one the later ICMS calculation, the `danfe`
        // record and the register window receive, while EdtClienteFantasia keeps the readable one.
        QString base = Campo(c, u"fantasia").trimmed();
        const qsizetype eComercial = base.indexOf(u'&');
        if (eComercial >= 0) base = base.left(eComercial) + u'%' + base.mid(eComercial + 1, 200);
        if (achou) r.EdtClienteBase = base;
    }
    // Fills the address, contact and registration data but not the names, CNPJ or CPF. Those are
    // set before step 13 so the counter's customer can replace them, and this call comes after
    // step 13 without undoing the replacement.
    auto preencheDestinatario = [&] {
        r.EdtClienteCep = Campo(c, u"cep");
        r.EdtClienteUf = Campo(c, u"uf");
        r.EdtClienteEmail = Campo(c, u"email");
        r.EdtClienteEndereco = SoCaracteresPermitidos(Campo(c, u"endereco"));
        r.EdtClienteNumero = SoCaracteresPermitidos(Campo(c, u"numero"));
        r.EdtClienteBairro = SoCaracteresPermitidos(Campo(c, u"bairro"));
        r.EdtClienteCidade = SoCaracteresPermitidos(Campo(c, u"cidade"));
        r.EdtClienteTelefone = SoCaracteresPermitidos(Campo(c, u"fonecomercial"));
        r.EdtClienteInscricao = SoCaracteresPermitidos(Campo(c, u"InscricaoEstadual"));
        // The code is looked up with the register's own city and state, before any cleaning.
        r.EdtClienteCodigoCidade = CodigoCidadeIbge(Campo(c, u"cidade"), Campo(c, u"uf"));
        r.EdtClientePais = SoCaracteresPermitidos(Campo(c, u"pais"));
        if (fornecedor) r.EdtClientePais = Maiusculo(r.EdtClientePais);
        r.AtividadeDestinatario = Campo(c, u"atividade");
    };
    if (achou) {
        // Names and documents come first because step 13 may overwrite them. If no row was found
        // they keep what the record held.
        r.EdtClienteRazaoSocial = SoCaracteresPermitidos(Campo(c, u"nome"));
        r.EdtClienteFantasia = SoCaracteresPermitidos(Campo(c, u"fantasia"));
        r.EdtClienteCnpj = Campo(c, u"cgc");
        r.EdtClienteCpf = Campo(c, u"cpf");
        if (!nfce()) {
            // A recipient without a state registration pays no ICMS, whatever
            // the register's box says: the note goes to a final consumer.
            r.CkConsumidorFinal = !ContribuinteIcms(Campo(c, u"contribuinte"), Campo(c, u"cpf"), Campo(c, u"InscricaoEstadual"));
            // The destination is worked out for customers only; with a supplier EdtDestIdDest is
            // left alone.
            if (!fornecedor) {
                const QString uf = Campo(c, u"uf").toUpper();
                // The layout's destination code: 3 abroad (state "EX"), 2 another state, 1 the
                // same state. With an issuer in SP, a recipient in RJ gives 2 and one in SP gives
                // 1. It needs the issuer's state from step 11.
                r.EdtDestIdDest = uf == u"EX" ? QStringLiteral("3") : uf != r.edtEmitUF.toUpper() ? QStringLiteral("2")
                                                                                                    : QStringLiteral("1");
            }
        }
    }
    // 13. NFC-e: the counter's CPF
    if (nfce() && !(achou && fornecedor)) {
        // "Oficina" is in the list only when the recipient was found in the register; for an
        // unregistered one that system does not take the counter's CPF. A supplier that was found
        // never gets here.
        const QString modulos = achou ? QStringLiteral("Mercado,Pet,Frente de Caixa,Telsu,Otica,Oficina,Dedized")
                                      : QStringLiteral("Mercado,Pet,Frente de Caixa,Telsu,Otica,Dedized");
        if (EmLista(SistemaAtivo(), modulos)) {
            // The counter's sale is in the local database, not on the network, so this is the one
            // query of the loading that uses the other connection.
            Consulta b(&FormProceda->ZelvarLocal);
            AbreSql(b, FormProceda->ZelvarLocal, QStringLiteral("select cpf, cliente from ") + TabelaCfBalcao + QStringLiteral(" limit 1"));
            const QString cpf = Campo(b, u"cpf").trimmed();
            // A CPF given at the counter takes the place of the register's document. The CNPJ is
            // cleared so that the note carries a single document, and the names change only if the
            // counter has a name too.
            if (!cpf.isEmpty()) {
                r.EdtClienteCpf = cpf;
                r.EdtClienteCnpj.clear();
                if (!Campo(b, u"cliente").trimmed().isEmpty()) {
                    r.EdtClienteRazaoSocial = Campo(b, u"cliente");
                    r.EdtClienteFantasia = Campo(b, u"cliente");
                }
                // The digits as text: a CPF that begins with 0 keeps it.  Shown
                // by the executor when it fails; the note takes the CPF above
                // either way.
                (void)ExecutaSql(QStringLiteral("update ") + cab + QStringLiteral(" set destinatario=") +
                                 Aspas(SoNumeros(cpf)) + chaveMov);
            }
        }
    }
    if (achou) preencheDestinatario();
    // 14. NF-e: the hand-over to the e-mail composer
    if (!nfce()) {
        // Uses the final names, after the counter and register steps, so the composer starts with
        // the recipient that the note shows.
        FormProceda->ClienteEmail = r.EdtClienteFantasia;
        FormProceda->VendedorEmail = Campo(v, u"vendedor");
    }
    // 15. freight; export
    {
        // Freight spread on the lines is already in the total: the field is then only shown.
        const double frete = FreteDasLinhas(det, a.numero, a.empresa);
        r.EdtFreteValor = FormataValorMascara(frete, QStringLiteral("#,##0.00"));
        r.EdtFreteSomenteLeitura = frete > 0;
    }
    // A CFOP that begins with 7 is an outgoing operation abroad, for example 7102.
    r.exportacao = r.EdtCfop.startsWith(u'7');
    // 16. numbering checks
    bool semSerie = false;
    // False stops the loading at once. A missing series is different: the call returns true and
    // sets `semSerie`, so the data and the list are still filled before step 20 refuses the note.
    if (!VerificaNumeracao(&semSerie)) return false;
    bool completo = true;
    if (!nfce()) completo = VerificaCadastros();
    // Once the register window was opened and this screen closed, nothing more may be loaded into
    // it. If the screen is still open, an incomplete register lets the loading go on and the
    // refusal comes at the end.
    if (!completo && fechouTela_) return false;
    // 17. readers of the XML, exit time, the lines' ICMS again
    {
        // The company's accountant may fetch the note's XML: the CNPJ is preferred, the CPF serves
        // when there is none, and with neither the list keeps its contents.
        QString doc = SoNumeros(Campo(e, u"SpedContadorCnpj"));
        if (doc.isEmpty()) doc = SoNumeros(Campo(e, u"SpedContadorCpf"));
        if (!doc.isEmpty()) r.LboxCpjCnpjAutXml = QStringList{doc};
    }
    // Repeats the calculation for the NF-e with the values now on the screen. For the NFC-e, which
    // skips step 3, this is the first one.
    if (!CalcularIcmsItens(det, r.EdtClienteBase, r.EdtEmpresa, r.EdtNumeroDocumento, r.EdtAcrescimoTotal,
                           r.EdtValorImportacao)) {
        Mensagem(TextoImpostosNaoCalculados(r.EdtNumeroDocumento), QStringLiteral("Atenção"));
        return false;
    }
    // 18. the list
    if (!r.EdtNumeroDocumento.trimmed().isEmpty()) r.NotaFiscalStatus.clear();
    // The list must be open before the next line, because ReconciliaNumeros reads the XML from the
    // list's current row.
    AbreListaMovimento();
    if (!nfce() && Danfe.ativo() && !Danfe.vazio()) ReconciliaNumeros();
    // 19. NFC-e: messages, printer
    if (nfce()) {
        r.MemoNfe.clear();
        AplicarImpressoraNfce();
    }
    // 20. result
    if (semSerie) {
        // VerificaNumeracao has already explained the missing series. The NFC-e adds the number of
        // the movement, since the sale exists although its note does not, and closes the screen.
        if (nfce()) {
            MostraMensagem(UsuarioLogado +
                               QStringLiteral(", foi encontrado problemas com a configuração não será possivél gerar a "
                                              "nota, verifique e volte a tentar!") +
                               QStringLiteral(" Segue número do movimento gerado: ") + r.EdtNumeroDocumento,
                           {.titulo = QStringLiteral("Atenção")});
            if (ganchos.fechar) ganchos.fechar();
        }
        return false;
    }
    // Reached with the screen open: the data and the list are there to look at, but the caller
    // learns that the note may not be issued yet.
    if (!completo) return false;
    if (nfce()) {
        // The order of the branches matters. The reload comes first, so a screen opened from
        // CxNotaFiscal does not issue again when refreshed. CxNotaFiscal issues at once,
        // EstoqueSaida does nothing here, other callers issue when both the system and the local
        // setting allow it, and the window opens only if none of these applied and the caller
        // asked for it.
        const QString f = formularioChamador_;
        if (f.compare(u"NotaFiscalEletronicaConsumidor", Qt::CaseInsensitive) == 0 || recarregando_) {
            // a reload: nothing follows
        } else if (f.compare(u"CxNotaFiscal", Qt::CaseInsensitive) == 0) {
            EmissaoImediata();
        } else if (f.compare(u"EstoqueSaida", Qt::CaseInsensitive) == 0) {
            // the sales screen shows the screen itself
        } else if (EmLista(SistemaAtivo().toUpper(), QStringLiteral("Fuvela,Pet,Frente de Caixa,Telsu,Otica,Oficina,Dedized").toUpper()) &&
                   TemConfigLocal(QStringLiteral("emitirnfcefinalvenda"))) {
            EmissaoImediata();
        } else if (a.mostrar && ganchos.mostrarModal) {
            ganchos.mostrarModal();
        }
    }
    return true;
}

void NotaFiscal::EmissaoImediata() {
    // Without the hook there is nothing to issue, and leaving before the notice is shown avoids a
    // flash of it.
    if (!ganchos.emitirImediato) return;
    FormProceda->MostrarAvisoProcesso(QStringLiteral("Gerando NFCe movimento de número: ") + r.EdtNumeroDocumento);
    // The destructor takes the notice down on every way out, including an exception thrown while
    // issuing.
    struct Fim {
        ~Fim() { FormProceda->MostrarAvisoProcesso(QString()); }
    } fim;
    ganchos.emitirImediato();
}

// Each entry ties a field name and its label to a member of the record. The first text must be
// exactly the name put into `digitados`, because RecarregarNotaFiscal uses it to decide which
// members to bring back. The list is built on first use and lives as long as the program, so the
// reference stays valid.
const QList<CampoRegistroNota>& CamposEmitenteNota() {
    using R = RegistroNotaFiscal;
    static const QList<CampoRegistroNota> l{
        {"edtEmitCNPJ", "CNPJ", &R::edtEmitCNPJ},
        {"edtEmitIE", "Inscrição Estadual", &R::edtEmitIE},
        {"edtEmitRazao", "Razão Social", &R::edtEmitRazao},
        {"edtEmitFantasia", "Fantasia", &R::edtEmitFantasia},
        {"edtEmitLogradouro", "Logradouro", &R::edtEmitLogradouro},
        {"edtEmitNumero", "Número", &R::edtEmitNumero},
        {"edtEmitComp", "Complemento", &R::edtEmitComp},
        {"edtEmitBairro", "Bairro", &R::edtEmitBairro},
        {"edtEmitCidade", "Cidade", &R::edtEmitCidade},
        {"edtEmitUF", "UF", &R::edtEmitUF},
        {"edtEmitCodCidade", "Código da cidade", &R::edtEmitCodCidade},
        {"edtEmitCEP", "CEP", &R::edtEmitCEP},
        {"edtEmitFone", "Telefone", &R::edtEmitFone}};
    return l;
}

// The recipient's part of the same table. The state registration is not here but in
// CamposOperacaoNfe, and a reload still restores it because it walks all three lists.
const QList<CampoRegistroNota>& CamposDestinatarioNota() {
    using R = RegistroNotaFiscal;
    static const QList<CampoRegistroNota> l{
        {"EdtClienteRazaoSocial", "Razão Social", &R::EdtClienteRazaoSocial},
        {"EdtClienteFantasia", "Fantasia", &R::EdtClienteFantasia},
        {"EdtClienteCnpj", "CNPJ", &R::EdtClienteCnpj},
        {"EdtClienteCpf", "CPF", &R::EdtClienteCpf},
        {"EdtClienteEndereco", "Endereço", &R::EdtClienteEndereco},
        {"EdtClienteNumero", "Número", &R::EdtClienteNumero},
        {"EdtClienteBairro", "Bairro", &R::EdtClienteBairro},
        {"EdtClienteCidade", "Cidade", &R::EdtClienteCidade},
        {"EdtClienteUf", "UF", &R::EdtClienteUf},
        {"EdtClienteCodigoCidade", "Código da cidade", &R::EdtClienteCodigoCidade},
        {"EdtClienteCep", "CEP", &R::EdtClienteCep},
        {"EdtClienteTelefone", "Telefone", &R::EdtClienteTelefone},
        {"EdtClienteEmail", "E-mail", &R::EdtClienteEmail}};
    return l;
}

// A typed field missing from all three lists is lost in a reload, unless RecarregarNotaFiscal
// handles it by name as it does the observation and the final-consumer box.
const QList<CampoRegistroNota>& CamposOperacaoNfe() {
    using R = RegistroNotaFiscal;
    static const QList<CampoRegistroNota> l{
        {"EdtDataSaida", "Data de saída", &R::EdtDataSaida},
        {"EdtHoraSaida", "Hora de saída", &R::EdtHoraSaida},
        {"EdtDestIdDest", "Destino da operação (ID Dest)", &R::EdtDestIdDest},
        {"EdtClienteInscricao", "Inscrição Estadual", &R::EdtClienteInscricao}};
    return l;
}

void NotaFiscal::RecarregarNotaFiscal() {
    // The arguments below come from the list's current record, so without a row there is nothing
    // to reload and the screen stays as it is.
    if (!Danfe.ativo() || Danfe.vazio()) return;
    // What the user corrected on the data pages is the note's, not the
    // register's: a reload of the same movement keeps it.
    const RegistroNotaFiscal antes = r;
    // VerificaCadastros adds its findings to this memo and shows whatever is in it. Without
    // clearing, a reload would report old problems again, even corrected ones. The NFC-e clears
    // its memo in step 19 of the loading.
    if (!nfce()) r.MemoNfe.clear();
    const QString notaFiscal = Campo(Danfe, u"notafiscal");
    ArgumentosNota a;
    a.formulario = nfce() ? QStringLiteral("NotaFiscalEletronicaConsumidor") : formularioChamador_;
    // The digits are brought to eight places and the rest of the text follows: "123A" gives
    // "00000123A".
    a.notaFiscal = ZerosEsquerda(TextoParaInteiro(SoNumeros(notaFiscal)), 8) + TiraNumeros(notaFiscal);
    a.empresa = Campo(Danfe, u"empresa");
    a.numero = Campo(Danfe, u"numero");
    a.natureza = Campo(Danfe, u"Natureza");
    a.cliente = Campo(Danfe, u"cliente");
    a.ordem = r.EdtOrdem;
    a.mostrar = false;
    // A reload never issues by itself, whoever called the screen first.
    recarregando_ = true;
    // Resets the flag even if the loading leaves by an exception. If it stayed set, a later
    // opening from a sales screen would be taken for a reload and would not issue.
    struct Volta {
        bool& b;
        ~Volta() { b = false; }
    } volta{recarregando_};
    // A loading that stopped told why; what the person corrected is put back
    // on what was loaded all the same.
    static_cast<void>(MostrarNotaFiscal(a));
    // What the user typed belongs to one movement. If the loading ended on another, the new data
    // stands alone and the record of typed fields stays empty.
    if (r.EdtNumeroDocumento != antes.EdtNumeroDocumento || r.EdtEmpresa != antes.EdtEmpresa) return;
    // Each member is copied through its pointer only when the user typed in it. All other fields
    // keep the freshly loaded value, so corrections made in the registers come through.
    for (const QList<CampoRegistroNota>* lista : {&CamposEmitenteNota(), &CamposDestinatarioNota(), &CamposOperacaoNfe()})
        for (const CampoRegistroNota& c : *lista)
            if (antes.digitados.contains(QString::fromLatin1(c.nome))) r.*c.membro = antes.*c.membro;
    if (antes.digitados.contains(QStringLiteral("MemoObservacao"))) r.MemoObservacao = antes.MemoObservacao;
    if (antes.digitados.contains(QStringLiteral("CkConsumidorFinal"))) r.CkConsumidorFinal = antes.CkConsumidorFinal;
    // The loading emptied this set. It is put back last so that a second reload protects the same
    // fields.
    r.digitados = antes.digitados;
}

bool NotaFiscal::VerificaNumeracao(bool* semSerie) {
    // Works on the record's table, row number, company and document number, so it can run only
    // after step 8. False means that no note may be made here; a missing series returns true and
    // is reported through the parameter.
    const QString cab = r.EdtArquivo;
    // 1. the model of the stored XML
    QString sqlXml = QStringLiteral("select xmlx from danfe where empresa=") + Aspas(r.EdtEmpresa) +
                     QStringLiteral(" and numero=") + Aspas(r.EdtNumeroDocumento);
    // The NFC-e looks at NFC-e records only. The NF-e looks at all records of the movement, so an
    // NFC-e already stored for it blocks this screen.
    if (nfce()) sqlXml += QStringLiteral(" and tiponfcnfe='NFC'");
    // The movement's own note: a complementary one's record comes after it.
    sqlXml += QStringLiteral(" order by recno limit 1");
    Consulta d(&Rede());
    AbreSql(d, Rede(), sqlXml);
    Consulta v(&Rede());
    AbreSql(v, Rede(), QStringLiteral("select serie, modelo from ") + cab + QStringLiteral(" where recno=") +
                           Aspas(r.EdtRecno));
    const QString modeloMov = Campo(v, u"modelo").trimmed();
    if (d.ativo() && !d.vazio()) {
        const QString xml = QString::fromUtf8(d.campo(u"xmlx").comoBytes());
        QString modeloXml = modeloMov;
        // A plain text search takes the first model tag without parsing the whole XML. In
        // "<mod>55</mod>" the tags start at 0 and 7, so two characters are taken from position 5:
        // "55". Without both tags in order the movement's own model is used.
        const qsizetype i = xml.indexOf(u"<mod>"), f = xml.indexOf(u"</mod>");
        if (i >= 0 && f > i) modeloXml = xml.mid(i + 5, f - i - 5);
        // A record whose XML names no model, of a movement without one, says nothing against this screen.
        if (!modeloXml.trimmed().isEmpty() && modeloXml.trimmed() != QString::number(modelo())) {
            MostraMensagem(UsuarioLogado +
                               (nfce() ? QStringLiteral(", impossivél gerar a NFCe modelo 65 pois este movimento ")
                                       : QStringLiteral(", impossivél gerar a NFe modelo 55 pois este movimento ")) +
                               QStringLiteral("está associado ao xml de modelo ") + modeloXml +
                               QStringLiteral(", impossivél gerar a nota!"),
                           {.titulo = QStringLiteral("Atenção")});
            // Only this refusal also turns off the create-and-send button, because a document of
            // the other model is already stored for the movement.
            r.btnCriarEnviar = false;
            return false;
        }
    }
    // 2. the movement's model
    if (!modeloMov.isEmpty() && modeloMov != QString::number(modelo())) {
        MostraMensagem(UsuarioLogado +
                           (nfce() ? QStringLiteral(", para esta opção somente será possível gerar notas de modelo 65, ")
                                   : QStringLiteral(", para esta opção somente será possível gerar notas de modelo 55, ")) +
                           QStringLiteral("volte ao movimento e verifique!"),
                       {.titulo = QStringLiteral("Atenção")});
        return false;
    }
    // 3. the series
    if (Campo(v, u"serie").trimmed().isEmpty()) {
        // A blank series is filled from the company and written to the movement, so the next
        // loading finds it there and skips this step.
        const QString serie = ValorSql(QStringLiteral("select serienotafiscal from empresa where descricao=") +
                                       Aspas(r.EdtEmpresa)).trimmed();
        if (!serie.isEmpty()) {
            // Shown by the executor; no note for a movement without its series.
            if (!ExecutaSql(QStringLiteral("update ") + cab + QStringLiteral(" set serie=") + Aspas(serie) +
                            QStringLiteral(" where recno=") + Aspas(r.EdtRecno)))
                return false;
        } else {
            MostraMensagem(UsuarioLogado +
                               QStringLiteral(", é necessário definir na configuração de empresa a série da nota para "
                                              "que seja preenchido automaticamente,") +
                               QStringLiteral(" caso isso não seja feito a mensagem continuará aparecendo. Ou defina a "
                                              "série antes de gerar a nota!"),
                           {.titulo = QStringLiteral("Atenção")});
            // The message has been shown; the flag lets the caller finish filling the screen
            // before it refuses.
            if (semSerie) *semSerie = true;
        }
    }
    return true;
}

bool NotaFiscal::VerificaCadastros() {
    // Tells the caller how a false result came about: true means that the screen was closed to
    // correct a register, false that it is still open.
    fechouTela_ = false;
    const bool modelo65 = false;  // the NF-e screen's loading model is 55 once rule 1 passed
    // `falha` is worked out while the table is built, so all conditions see the record as it is at
    // that moment. `bloqueia` separates what stops the note from what is only reported: the
    // issuer's district and phone are warnings.
    struct Regra {
        bool falha;
        const char16_t* linha;
        bool bloqueia, pula65;
    };
    auto digitos = [](const QString& t) { return SoNumeros(t).trimmed(); };
    auto vazio = [](const QString& t) { return t.trimmed().isEmpty(); };
    // The words "destinatário" and "EMITENTE" in these texts are also searched further down to
    // decide which register to offer, so rewording a line can change the behaviour. The issuer's
    // CNPJ has two rules, and the second first asks for digits, so an empty CNPJ gives one line
    // instead of two.
    const Regra regras[] = {
        {digitos(r.EdtClienteCnpj).isEmpty() && digitos(r.EdtClienteCpf).isEmpty(),
         u" O cadastro do destinatário está faltando CPF ou CNPJ verifique!", true, true},
        {digitos(r.EdtClienteCep).size() < 8, u" O cadastro do destinatário está faltando CEP ou está fora de padrão verifique!", true, true},
        {vazio(r.EdtClienteEndereco), u" O cadastro do destinatário está faltando o ENDEREÇO verifique!", true, true},
        {vazio(r.EdtClienteNumero), u" O cadastro do destinatário está faltando o NÚMERO verifique!", true, true},
        {vazio(r.EdtClienteBairro), u" O cadastro do destinatário está faltando o BAIRRO verifique!", true, true},
        {vazio(r.EdtClienteCidade), u" O cadastro do destinatário está faltando o CIDADE verifique!", true, true},
        {vazio(r.EdtClienteUf), u" O cadastro do destinatário está faltando a UF verifique!", true, true},
        {digitos(r.EdtClienteCodigoCidade).isEmpty(),
         u" O cadastro do destinatário está faltando a CIDADE para que seja obtido o CÓDIGO DA CIDADE verifique!", true, true},
        {digitos(r.edtEmitCNPJ).isEmpty(), u" O cadastro do EMITENTE está faltando CNPJ verifique!", true, true},
        {!digitos(r.edtEmitCNPJ).isEmpty() && !ProblemaCnpj(r.edtEmitCNPJ.trimmed()).isEmpty(),
         u" O CNPJ do EMITENTE no cadastro da empresa é inválido verifique!", true, true},
        {vazio(r.edtEmitRazao), u" O cadastro do EMITENTE está faltando RAZÃO SOCIAL verifique!", true, false},
        {vazio(r.edtEmitFantasia), u" O cadastro do EMITENTE está faltando a FANTASIA verifique!", true, true},
        {vazio(r.edtEmitCidade), u" O cadastro do EMITENTE está faltando a CIDADE verifique!", true, true},
        {vazio(r.edtEmitUF), u" O cadastro do EMITENTE está faltando a UF verifique!", true, true},
        {vazio(r.edtEmitLogradouro), u" O cadastro do EMITENTE está faltando o ENDEREÇO verifique!", true, true},
        {vazio(r.edtEmitNumero), u" O cadastro do EMITENTE está faltando o NÚMERO verifique!", true, true},
        {vazio(r.edtEmitBairro), u" O cadastro do EMITENTE está faltando o Bairro verifique!", false, true},
        {digitos(r.edtEmitCEP).size() < 8, u" O cadastro do EMITENTE está faltando o CEP ou está fora do padrão verifique!", true, true},
        {digitos(r.edtEmitFone).isEmpty(), u" O cadastro do EMITENTE está faltando o TELEFONE verifique!", false, true},
        {digitos(r.edtEmitCodCidade).isEmpty(), u" O cadastro do EMITENTE está faltando o CÓDIGO DA CIDADE verifique!", true, false},
    };
    bool ok = true;
    for (const Regra& regra : regras) {
        if (modelo65 && regra.pula65) continue;
        if (!regra.falha) continue;
        // The lines are added to what the memo already has, which is why the reload empties it
        // first.
        r.MemoNfe << QString::fromUtf16(regra.linha);
        if (regra.bloqueia) ok = false;
    }
    // No line means nothing to show. With warnings alone the message still appears, but the result
    // stays true.
    if (r.MemoNfe.isEmpty()) return ok;
    const QString memo = r.MemoNfe.join(QStringLiteral("\r\n"));
    MostraMensagem(UsuarioLogado +
                       QStringLiteral(", foi constatado a falta de dados que influênciará na geração da nota, favor "
                                      "verifique abaixo:") +
                       QStringLiteral("\r\n") + memo,
                   {.titulo = QStringLiteral("Atenção")});
    // The recipient comes before the issuer, and only one register is opened per loading.
    // Answering no goes on to the issuer's question.
    if (memo.contains(u"destinatário") &&
        Pergunta(UsuarioLogado + QStringLiteral(", foi encontrado problemas no cadastro do destinatário, ") +
                 QStringLiteral("deseja abrir o cadastro para realizar as devidas alterações ?"))) {
        // The desk takes the register kind ("C": customers) after two spare texts.
        if (!AbreCadastroGancho ||
            !AbreCadastroGancho(QStringLiteral("TVidaCliente"),
                                {r.EdtClienteBase, r.EdtEmpresa, QString(), QString(), QStringLiteral("C")})) {
            CadastroNaoAberto(QStringLiteral("destinatário"));
            return ok;
        }
        MostraMensagem(UsuarioLogado + QStringLiteral(", é necessário fechar a tela da nota e logo após volte a abrir!"),
                       {.titulo = QStringLiteral("Atenção")});
        // Once the register was opened, the record here may be out of date. The loading is
        // therefore ended, even if the findings were only warnings, and the note has to be opened
        // again.
        fechouTela_ = true;
        if (ganchos.fechar) ganchos.fechar();
        return false;
    }
    // The issuer's register is offered only to a user with the right to see companies; without it
    // the result is simply returned.
    if (memo.contains(u"EMITENTE") && TemDireito(QStringLiteral("EmpresaVer")) &&
        Pergunta(UsuarioLogado + QStringLiteral(", foi encontrado problemas no cadastro do emitente[") + r.EdtEmpresa +
                 QStringLiteral("], ") + QStringLiteral("deseja abrir o cadastro para realizar as devidas alterações ?"))) {
        if (!AbreCadastroGancho || !AbreCadastroGancho(QStringLiteral("TTabelaEmpresa"), {})) {
            CadastroNaoAberto(QStringLiteral("emitente"));
            return ok;
        }
        fechouTela_ = true;
        if (ganchos.fechar) ganchos.fechar();
        return false;
    }
    return ok;
}

void NotaFiscal::ReconciliaNumeros() {
    // A record without XML has no number to compare, so the screen keeps the movement's number and
    // the random code.
    const QByteArray xml = Danfe.campo(u"xmlx").comoBytes();
    if (QString::fromUtf8(xml).trimmed().isEmpty()) return;
    // The component serves here only as a parser. It is emptied before and after, so the stored
    // note is not taken for one just issued by the Gravar methods, which read the component's
    // first note.
    componente.limpa();
    if (componente.carregaXml(xml)) {
        const NotaLida& n = componente.notas.first().lida;
        // Code 0 is treated as not read, and then neither the code nor the number of the XML is
        // used.
        if (n.cNF > 0) {
            r.Edt_cNF = QString::number(n.cNF);
            // Compared as integers, because the screen's number is padded text: "000123" and 123
            // are the same note.
            if (n.nNF != TextoParaInteiro(r.EdtNumeroNF)) {
                // Six digits are the movement's usual form: 123 becomes "000123". A number above
                // 999999 is written in full, so 1234567 stays "1234567".
                r.EdtNumeroNF = n.nNF <= 999999 ? ZerosEsquerda(n.nNF, 6) : QString::number(n.nNF);
                // Shown by the executor; the screen shows the XML's number and
                // the movement is mended again the next time the note is read.
                (void)ExecutaSql(QStringLiteral("update ") + r.EdtArquivo + QStringLiteral(" set nf=") +
                                 Aspas(r.EdtNumeroNF) + QStringLiteral(" where recno=") + Aspas(r.EdtRecno));
            }
        }
    }
    componente.limpa();
}

// ---- printer ----------------------------------------------------------------------------------

void NotaFiscal::AplicarImpressoraNfce() {
    const QString nome = ConfigLocal.ImpressoraNotaConsumidor.trimmed();
    // With no printer configured for the NFC-e, the current one stays in use and nothing has to be
    // restored.
    if (nome.isEmpty()) return;
    // The program's current printer changes; the system's default never does.
    if (!trocouImpressora_) impressoraAnterior_ = ImpressoraCorrente();
    // The old printer is remembered only before the first successful change. Otherwise a reload
    // would store the NFC-e printer as the old one, and RestauraImpressora would bring back the
    // wrong one.
    if (DefineImpressoraCorrente(nome)) {
        trocouImpressora_ = true;
        FormProceda->ImpressoraNova = QString::number(IndiceImpressora(NomeImpressora, nome));
    }
    // Set even if the printer could not be made current, so the document keeps the configured
    // name.
    impressoraDanfe = nome;
}

void NotaFiscal::RestauraImpressora() {
    // Does nothing unless a change took place, so it can be called more than once.
    if (!trocouImpressora_) return;
    DefineImpressoraCorrente(impressoraAnterior_);
    trocouImpressora_ = false;
}

// ---- checks ------------------------------------------------------------------------------------

void NotaFiscal::ValidarCodigoTributario(const QString& aliqIcms, const QString& aliqIcmsSt, const QString&,
                                         const QString& cst, const QString& produto, const QString& cfop,
                                         const QString& tipoNota) {
    // The CFOP's first digit gives the direction: 1 to 3 are entries and expect note type "0", 5
    // to 7 are exits and expect "1". CFOP 1102 with type "1" therefore asks. An empty CFOP gives a
    // null character and passes both tests. In this method a yes aborts the process and a no goes
    // on to the next check.
    const QChar c = cfop.isEmpty() ? QChar() : cfop.at(0);
    if ((c == u'1' || c == u'2' || c == u'3') && tipoNota != u"0") {
        if (Pergunta(UsuarioLogado + QStringLiteral(", você está utilizando o código [") + cfop +
                     QStringLiteral("] que não é utilizado para documentos de saída. A CFOP ") +
                     QStringLiteral("que começam com 1,2 ou 3 é destinado a entrada de mercadorias! Deseja abortar o processo?")))
            AbortaSilenciosamente();
    } else if ((c == u'5' || c == u'6' || c == u'7') && tipoNota != u"1") {
        if (Pergunta(UsuarioLogado + QStringLiteral(", você está utilizando o código [") + cfop +
                     QStringLiteral("] que não é utilizado para documentos de Entrada. A CFOP ") +
                     QStringLiteral("que começam com 5,6 ou 7 é destinado a saída de mercadorias! Deseja abortar o processo?")))
            AbortaSilenciosamente();
    }
    // The checks below read the last two of three characters, so a code of another length ends the
    // validation here.
    if (cst.size() != 3) return;
    const double icms = TextoParaFloat(aliqIcms), st = TextoParaFloat(aliqIcmsSt);
    // The retained amount is the ST tax less the ordinary one: with 18% ICMS and 12% ST it would
    // be negative. It is asked only when both rates are present and the company has the
    // calculation turned on.
    if (icms > 0 && st > 0 && ConfigAtiva(QStringLiteral("CalcularIcmsRetido"), r.EdtEmpresa) && icms > st) {
        if (Pergunta(UsuarioLogado + QStringLiteral(", o percentual do ICMS está maior que a do ICMS-ST desta forma quando") +
                     QStringLiteral(" calcular o retido ICMS retido o valor será negativo. Deseja abortar o processo?")))
            AbortaSilenciosamente();
    }
    // The first digit is the origin of the goods and the other two the taxation: "060" gives "60".
    const QString codigo = cst.mid(1, 2);
    // Two digits cannot match across a comma, so searching the joined text finds exactly these
    // four codes. A rate of "0" counts as given, because only an empty text passes without a
    // question.
    if (QStringLiteral("30,40,50,60").contains(codigo) && !aliqIcms.isEmpty() && !nfce()) {
        if (Pergunta(UsuarioLogado + QStringLiteral(" , o produto ") + produto + QStringLiteral(" está utilizando o CST ") +
                     cst + QStringLiteral(" que não usa aliquota de ICMS. ") +
                     QStringLiteral("Em caso de dúvida consulte o seu contador para maiores informações ! Deseja abortar o processo?")))
            AbortaSilenciosamente();
    }
}

QString NotaFiscal::NumeroVN(const QString& arquivo) {
    QFile f(arquivo);
    // A file that cannot be opened gives an empty number, with no message.
    if (!f.open(QIODevice::ReadOnly)) return QString();
    const QByteArray xml = f.readAll();
    const NotaLida n = LeNotaXml(xml);
    // The recipient's document from the parsed note: a note without one
    // matches no register row instead of reading stray characters.
    QString coluna, valor;
    const QString cnpj = n.destCNPJ.trimmed(), cpf = n.destCPF.trimmed();
    if (cnpj.size() == 14) {
        coluna = QStringLiteral("cgc");
        // The register is compared as text, so the digits are put into its punctuation:
        // 12345678000199 becomes "12345678/0001-99", and the CPF below becomes "123.456.789-01".
        // Without it no row would match.
        valor = cnpj.left(8) + u'/' + cnpj.mid(8, 4) + u'-' + cnpj.mid(12, 2);
    } else if (cpf.size() == 11) {
        coluna = QStringLiteral("cpf");
        valor = cpf.left(3) + u'.' + cpf.mid(3, 3) + u'.' + cpf.mid(6, 3) + u'-' + cpf.mid(9, 2);
    }
    QString fantasia;
    if (!coluna.isEmpty()) {
        auto busca = [&](const QString& tabela) {
            return ValorSql(QStringLiteral("select fantasia from ") + tabela + QStringLiteral(" where ") + coluna +
                            u'=' + Aspas(valor) + QStringLiteral(" limit 1"))
                .trimmed();
        };
        // Type 0 is an entry, whose other party is first sought among the suppliers; any other is
        // sought among the customers. The two lines after that try both registers, so a party
        // found only in the other one is still reached, at the cost of one repeated query.
        const bool saida = n.tpNF != 0;
        fantasia = busca(saida ? QStringLiteral("cliente") : QStringLiteral("fornec"));
        if (fantasia.isEmpty()) fantasia = busca(QStringLiteral("fornec"));
        if (fantasia.isEmpty()) fantasia = busca(QStringLiteral("cliente"));
    }
    // The invoice number as the movement keeps it (six digits); the key's
    // numeric code is not the number.
    const QString nf = n.nNF > 0 ? ZerosEsquerda(n.nNF, 6) : QString();
    // Searches only the table of the movement last loaded, since the name comes from `r`. A party
    // or number that was not found goes in as empty text.
    return ValorSql(QStringLiteral("select numero from ") + r.EdtArquivo + QStringLiteral(" where cliente=") +
                    Aspas(fantasia) + QStringLiteral(" and nf=") + Aspas(nf) + QStringLiteral(" limit 1"));
}

// ---- the fiscal record -----------------------------------------------------------------------------

QString NotaFiscal::statusPorForma() const {
    // The NFC-e is judged by the name of the form and the NF-e by its position, so reordering the
    // list of forms changes what the NF-e stores. An index outside the list gives an empty name
    // and thus "Autorizado".
    const QStringList& formas = FormasEmissao();
    if (nfce()) {
        const QString t = formas.value(formaEmissao).toUpper();
        if (t.contains(u"DPEC")) return QStringLiteral("DPEC");
        if (t.contains(u"FSDA")) return QStringLiteral("FSDA");
        if (t.contains(u"OFFLINE")) return QStringLiteral("NFCEOFFLINE");
        return QStringLiteral("Autorizado");
    }
    // NotaAutorizada counts the three SVC statuses as authorised, while DPEC and FSDA stay outside
    // it. The texts here and there must agree.
    switch (formaEmissao) {
    case 3: return QStringLiteral("DPEC");
    case 4: return QStringLiteral("FSDA");
    case 5: return QStringLiteral("SVCAN");
    case 6: return QStringLiteral("SVCRS");
    case 7: return QStringLiteral("SVCSP");
    default: return QStringLiteral("Autorizado");
    }
}

void NotaFiscal::GravarDanfeEnvio() {
    NotaComponente* n = componente.primeira();
    // In the normal form only a confirmed note is recorded. In contingency the record is made
    // without waiting for the authority, but the next line still requires a note in the component.
    if ((!n || !n->confirmada) && formaEmissao == 0) return;
    if (!n) return;
    const QString digitos = DigitosChave(n->lida.chave);
    QString status;
    const QString motivo = n->protocolo.xMotivo.toUpper();
    // In contingency the form alone decides the status, whatever the answer says. In the normal
    // form the reason is searched for "AUTORIZADO" first and "CANCELAMENTO" next; any other
    // confirmed answer, a denial included, is stored as pending.
    if (motivo.contains(u"AUTORIZADO") || formaEmissao != 0)
        status = statusPorForma();
    else
        status = motivo.contains(u"CANCELAMENTO") ? QStringLiteral("Cancelada") : QStringLiteral("Pendente Autorização");
    DadosDanfe d;
    d.empresa = r.NotaFiscalEmpresa;
    d.cliente = r.EdtClienteBase;
    d.tipo = tipoDocumento();
    d.notafiscal = Oito(n->lida.nNF);
    // The suffix is "-nfe" for both models, and the digits alone are passed separately to the
    // writing routine below.
    d.danfe = digitos + QStringLiteral("-nfe");
    d.xml = n->xml;
    d.numero = r.EdtNumeroDocumento;
    d.ambiente = ambienteTexto();
    d.autorizacao = status;
    d.maquina = NumeroMaquina;
    // A failed write goes to the log under the document's type with the database's message, and
    // the list is refreshed in either case.
    if (!GravaDanfeEnvio(d, digitos))
        RegistraLog(tipoDocumento() == u"NFE" ? QStringLiteral("NFE - Erro") : QStringLiteral("NFC - Erro"),
                    QStringLiteral("Erro ao gravar o registro da nota ") + digitos + u' ' + Rede().erro().mensagem);
    if (ganchos.listaAtualizada) ganchos.listaAtualizada();
}

bool NotaFiscal::GravarDanfeMovimento() {
    // Unlike GravarDanfeEnvio this needs no confirmed note: the component may be empty, in which
    // case the record has no key and no XML and is known by movement and number.
    NotaComponente* n = componente.primeira();
    DadosDanfe d;
    d.empresa = r.NotaFiscalEmpresa;
    d.cliente = r.EdtClienteBase;
    d.tipo = tipoDocumento();
    // Here the number comes from the screen, not from the XML, because there may be no XML yet.
    d.notafiscal = Oito(TextoParaInteiro(r.EdtNumeroNF));
    if (n && !n->lida.chave.isEmpty()) d.danfe = DigitosChave(n->lida.chave) + QStringLiteral("-nfe");
    if (n) d.xml = n->xml;
    d.numero = r.EdtNumeroDocumento;
    d.ambiente = ambienteTexto();
    d.maquina = NumeroMaquina;
    d.autorizacao = QStringLiteral("Pendente Autorização");
    // Starting from pending, the NFC-e takes the status found in the service's answer, and "0"
    // means that none was found. The NF-e is not tested here because TestaXmL would abort the
    // process on a refusal and the record would not be written.
    if (nfce()) {
        const QString t = TestaXmL(QString(), r.MemoResp, true);
        if (t != u"0") d.autorizacao = t;
    }
    return GravaDanfeMovimento(d);
}

bool NotaFiscal::GravarDanfeArquivo(const QString& arquivoXml, const QString& empresa, const QString& cliente,
                                    const QString& notaFiscal, const QString& numero, const QString& maquina) {
    const QString caminho = JuntaCaminho(JuntaCaminho(PastaPrograma(), PastaNfeBackup()), arquivoXml);
    QFile f(caminho);
    QByteArray xml;
    // A file that cannot be read leaves the XML empty, and the record is written all the same with
    // the status StatusDoArquivo gives for it.
    if (f.open(QIODevice::ReadOnly)) xml = f.readAll();
    f.close();
    QString danfe = arquivoXml;
    // The record's name is the file name up to the extension in any case: "123-nfe.XML" gives
    // "123-nfe".
    const qsizetype p = danfe.indexOf(QStringLiteral(".xml"), 0, Qt::CaseInsensitive);
    if (p >= 0) danfe = danfe.left(p);
    DadosDanfe d;
    // Fills the status and the environment from the XML itself, not from what the screen has
    // selected.
    StatusDoArquivo(xml, nfce(), d.autorizacao, d.ambiente);
    d.empresa = empresa;
    d.cliente = cliente;
    d.tipo = tipoDocumento();
    d.notafiscal = Oito(TextoParaInteiro(notaFiscal));
    d.danfe = danfe;
    d.xml = xml;
    d.numero = numero;
    d.maquina = maquina;
    const bool gravou = InsereDanfe(d);
    // Leaves the list on this document alone, also when the insert failed; a caller that wants the
    // movement's list has to open it again.
    AbreSql(Danfe, Rede(), QStringLiteral("select * from danfe where danfe=") + Aspas(danfe) +
                               QStringLiteral(" and tiponfcnfe=") + Aspas(tipoDocumento()));
    if (ganchos.listaAtualizada) ganchos.listaAtualizada();
    return gravou;
}

QString NotaFiscal::TestaXmL(const QString& arquivo, const QString& resposta, bool mostra) {
    QString texto = resposta;
    if (!arquivo.isEmpty()) {
        QFile f(arquivo);
        // Only the first line of the file is read, and it replaces the answer passed in. If the
        // file cannot be opened, that answer remains in use.
        if (f.open(QIODevice::ReadOnly)) texto = QString::fromUtf8(f.readLine()).trimmed();
    }
    // The NF-e screen judges by the answer's texts alone.
    const QString status = StatusDaResposta(nfce() ? componente.cStatRetorno : 0, texto);
    // "0" is a refused or unrecognised answer. It is always logged, but shown only if a reason can
    // be found in the text. After the message the NF-e aborts and does not return to the caller,
    // while the NFC-e returns "0"; `mostra` has an effect on the NFC-e only.
    if (status == u"0") {
        RegistraLog(tipoDocumento(), texto);
        const QString motivo = MotivoDaResposta(texto);
        if (!motivo.trimmed().isEmpty()) {
            if (ganchos.status) ganchos.status(motivo);
            if (nfce()) {
                if (mostra) MostraMensagem(UsuarioLogado + QStringLiteral(", ") + motivo, {.titulo = QStringLiteral("Atenção"), .corTexto = CorAmarela});
            } else {
                MostraMensagem(UsuarioLogado + QStringLiteral(", ") + motivo, {.titulo = QStringLiteral("Atenção"), .corTexto = CorVermelha});
                AbortaSilenciosamente();
            }
        }
    }
    return status;
}

// ---- the list ------------------------------------------------------------------------------------

void NotaFiscal::AbreListaMovimento() {
    QString sql = QStringLiteral("select * from danfe where numero=") + Aspas(r.EdtNumeroDocumento);
    // Without a company the list takes the number in all companies; the document type is always
    // part of the search, so one screen does not list the other's notes.
    if (!r.NotaFiscalEmpresa.trimmed().isEmpty()) sql += QStringLiteral(" and empresa=") + Aspas(r.NotaFiscalEmpresa);
    sql += QStringLiteral(" and tiponfcnfe=") + Aspas(tipoDocumento());
    AbreSql(Danfe, Rede(), sql);
    if (ganchos.listaAtualizada) ganchos.listaAtualizada();
}

bool NotaFiscal::FiltroSiga(const FiltroDanfe& f) {
    // An unfilled date field may still hold its separators, so the day decides: "05/03/2024" gives
    // 5 and counts as filled, "  /  /    " gives 0 and counts as blank.
    auto preenchido = [](const QString& t) { return t.left(2).trimmed().toInt() > 0; };
    const bool ini = preenchido(f.inicio), fim = preenchido(f.fim);
    // One date alone is refused before any query runs, and the list stays as it was.
    if (ini != fim) {
        MostraMensagem(UsuarioLogado + QStringLiteral(", quando escolher o período defina o início e fim para prosseguir "
                                                      "ou deixe os dois campos de data em branco!"),
                       {.titulo = QStringLiteral("Atenção")});
        return false;
    }
    QStringList condicoes;
    if (!f.status.trimmed().isEmpty()) condicoes << QStringLiteral("danfe.autorizacao like ") + LikePrefixo(f.status.trimmed());
    if (!f.empresa.trimmed().isEmpty()) condicoes << QStringLiteral("danfe.empresa=") + Aspas(f.empresa.trimmed().toUpper());
    if (!f.numero.trimmed().isEmpty()) condicoes << QStringLiteral("danfe.notafiscal like ") + LikeContem(f.numero.trimmed().toUpper());
    if (!f.cliente.trimmed().isEmpty()) condicoes << QStringLiteral("danfe.cliente like ") + LikePrefixo(f.cliente.trimmed().toUpper());
    // This condition is always present, so the "where" below never stands without one.
    condicoes << QStringLiteral("danfe.tiponfcnfe=") + Aspas(tipoDocumento());
    QString sql = QStringLiteral("select danfe.* from danfe ");
    // The emission date is on the movement, not on the fiscal record, so a period needs the joins.
    // A note belongs to either `venda` or `os`; left joins keep it when one of them has no row,
    // and either date may satisfy the period.
    if (ini) {
        const QString a = DataHoraSql(f.inicio), b = DataHoraSql(f.fim);
        sql += QStringLiteral("left join venda on venda.empresa=danfe.empresa and venda.numero=danfe.numero "
                              "left join os on os.empresa=danfe.empresa and os.numero=danfe.numero ");
        condicoes.prepend(QStringLiteral("((venda.emissao between ") + a + QStringLiteral(" and ") + b +
                          QStringLiteral(") or (os.emissao between ") + a + QStringLiteral(" and ") + b + QStringLiteral("))"));
    }
    sql += QStringLiteral("where ") + condicoes.join(QStringLiteral(" and "));
    AbreSql(Danfe, Rede(), sql);
    if (ganchos.listaAtualizada) ganchos.listaAtualizada();
    return true;
}

namespace {

// A note the authority authorised, in the normal service or a virtual
// contingency one; one held in another contingency, pending, cancelled,
// denied or voided is not.
bool NotaAutorizada(const QString& status) {
    const QString s = status.trimmed().toUpper();
    return s.startsWith(QLatin1String("AUTORIZADO")) || s == QLatin1String("SVCAN") || s == QLatin1String("SVCRS") ||
           s == QLatin1String("SVCSP");
}

// Marks the movement row as electronically invoiced in a unit of its own.
// The list computes its rows as they are read: a row another workstation
// holds (a sale being saved, say) is left for the next listing instead of
// waiting for its lock, and so is any row while the connection is inside
// another routine's unit.  A failure is only logged: nothing may open a
// window while the list is drawn.  False when the mark failed (logged).
[[nodiscard]] bool MarcaNotaEletronica(const QString& tabela, const QString& recno, const QString& numero,
                                       const QString& antes) {
    Conexao& rede = Rede();
    // A list read inside another routine's unit leaves that unit alone.
    if (rede.profundidadeTransacao() > 0) return true;
    QString falha;
    bool marcado = false;
    {
        // Kept in a block of its own so that the unit is over before the result is logged.
        VigiaFalhasSql vigia;
        Transacao unidade(rede);
        Consulta livre(&rede);
        if (!unidade.iniciada()) {
            falha = rede.erro().mensagem;
        } else {
            // Takes the row only if it is free and not yet marked. A locked or already marked row
            // gives an empty result, which is not a failure. The coalesce lets a null `tiponota`
            // count as unmarked, since a comparison with null would exclude the row.
            livre.setSql(QStringLiteral("select recno from ") + tabela + QStringLiteral(" where recno=") + Aspas(recno) +
                         QStringLiteral(" and coalesce(tiponota,'')<>'E' for update skip locked"));
            if (!livre.abre()) {
                falha = livre.erro().mensagem;
            } else if (!livre.vazio()) {
                if (!ExecutaSql(QStringLiteral("update ") + tabela + QStringLiteral(" set tiponota='E' where recno=") + Aspas(recno),
                                &rede, false) ||
                    vigia.falhas() > 0)
                    falha = vigia.erro();
                else if (!unidade.confirma())
                    falha = rede.erro().mensagem;
                else
                    marcado = true;
            }
        }
    }
    if (marcado)
        RegistraLog(QStringLiteral("Danfe tiponota"), QStringLiteral("movimento ") + numero +
                                                          QStringLiteral(" marcado com nota eletrônica (") + antes +
                                                          QStringLiteral(" -> E)"));
    else if (!falha.isEmpty())
        RegistraLog(QStringLiteral("Danfe tiponota"), QStringLiteral("movimento ") + numero +
                                                          QStringLiteral(" não marcado com nota eletrônica: ") + falha);
    // True also when there was nothing to mark or the row was held elsewhere; only a real error
    // gives false.
    return falha.isEmpty();
}

}  // namespace

void NotaFiscal::DanfeCalcFields(Consulta& d) {
    const QString numero = Campo(d, u"numero"), empresa = Campo(d, u"empresa");
    // A record without a movement number has nothing to look up, and its calculated fields stay
    // empty.
    if (numero.trimmed().isEmpty()) return;
    // Sales are tried before service orders, and the first table with the movement fills the row
    // and ends the search. This runs for each list row, so it costs up to two queries per row.
    for (const QString& tabela : {QStringLiteral("venda"), QStringLiteral("os")}) {
        Consulta v(&Rede());
        AbreSql(v, Rede(), QStringLiteral("select recno, data, emissao, tiponota, natureza, cliente from ") + tabela +
                               QStringLiteral(" where empresa=") + Aspas(empresa) + QStringLiteral(" and numero=") +
                               Aspas(numero) + QStringLiteral(" limit 1"));
        if (!v.ativo() || v.vazio()) continue;
        // Each field is set only where the dataset has it, so the method also serves a query
        // without these calculated fields.
        if (d.temCampo(u"DataVenda")) d.campo(u"DataVenda").define(Campo(v, u"data"));
        if (d.temCampo(u"DataHoraEmissao")) d.campo(u"DataHoraEmissao").define(Campo(v, u"emissao"));
        if (d.temCampo(u"Natureza")) d.campo(u"Natureza").define(Campo(v, u"natureza"));
        // Other modules take 'E' as "has an electronic document": the
        // movement of an authorised note gets it, once.
        if (Campo(v, u"tiponota") != u"E" && NotaAutorizada(Campo(d, u"autorizacao")))
            // A failed mark is logged and tried again by the next listing; the
            // row is drawn as read either way.
            static_cast<void>(MarcaNotaEletronica(tabela, Campo(v, u"recno"), numero, Campo(v, u"tiponota")));
        return;
    }
}

// ---- web services ----------------------------------------------------------------------------------

std::unique_ptr<ClienteNfe> NotaFiscal::clienteServicos(QString* erro) {
    // The state comes from the fiscal settings, not from the issuer on the screen, and gives both
    // the numeric code and the services used.
    const QString uf = config.uf.trimmed().toUpper();
    // The last argument turns the screen's environment into the layout's code: 1 on the screen
    // becomes 2, homologation, and any other value becomes 1, production.
    auto cliente = std::make_unique<ClienteNfe>(nfce() ? QStringLiteral("NFCe") : QStringLiteral("NFe"),
                                                CodigoEstadoIbge(uf).toInt(), uf, ambiente == 1 ? 2 : 1);
    // The address file is read once per screen and shared with urlServico, so a change to it takes
    // effect when the screen is opened again.
    if (!configuracaoIni_) {
        configuracaoIni_ = std::make_unique<ArquivoIni>();
        configuracaoIni_->carrega(ArquivoConfiguracaoFiscal());
    }
    cliente->setEnderecos(configuracaoIni_.get());
    // SVC-AN and SVC-RS send to the state's contingency authority.
    cliente->setContingencia(!nfce() && FormaSvc(formaEmissao));
    ObservaServicos(*cliente, tela_);
    // Addresses given by the hook are set after the file's, one service at a time; an empty answer
    // leaves the file's address in place.
    if (enderecoServico)
        for (ServicoNfe s : {ServicoNfe::Status, ServicoNfe::Autorizacao, ServicoNfe::RetAutorizacao, ServicoNfe::Consulta,
                             ServicoNfe::Evento, ServicoNfe::Inutilizacao}) {
            const QString url = enderecoServico(s);
            if (!url.isEmpty()) cliente->setEndereco(s, url);
        }
    CertificadoA1 certificado;
    // A certificate set on the screen object is used before the configured one. If the configured
    // one cannot be loaded there is no client, and the caller receives the short word
    // "certificado" as the reason, not a text for the user.
    if (certificadoTeste_) {
        certificado = *certificadoTeste_;
    } else if (!CarregaCertificadoConfigurado(config, certificado)) {
        if (erro) *erro = QStringLiteral("certificado");
        return nullptr;
    }
    cliente->setConexao(ConexaoFiscal(config, certificado));
    cliente->setCertificado(certificado);
    return cliente;
}

QString NotaFiscal::urlServico(ServicoNfe servico) {
    // Repeats the address rules of clienteServicos without loading a certificate, so an address
    // can be had where none is installed. The state, environment and contingency rules of the two
    // must be changed together.
    if (enderecoServico) {
        const QString url = enderecoServico(servico);
        if (!url.isEmpty()) return url;
    }
    if (!configuracaoIni_) {
        configuracaoIni_ = std::make_unique<ArquivoIni>();
        configuracaoIni_->carrega(ArquivoConfiguracaoFiscal());
    }
    const QString uf = config.uf.trimmed().toUpper();
    ClienteNfe cliente(nfce() ? QStringLiteral("NFCe") : QStringLiteral("NFe"), CodigoEstadoIbge(uf).toInt(), uf,
                       ambiente == 1 ? 2 : 1);
    cliente.setEnderecos(configuracaoIni_.get());
    cliente.setContingencia(!nfce() && FormaSvc(formaEmissao));
    return cliente.endereco(servico);
}

bool NotaFiscal::InternetDisponivel() {
    // Tests the host that would authorise the note, in the present environment and form, instead
    // of the internet in general. A port in the address is respected; otherwise it is 80 for http
    // and 443 for the rest. An unusable address counts as no connection.
    const QUrl url(urlServico(ServicoNfe::Autorizacao));
    if (!url.isValid() || url.host().isEmpty()) return false;
    return ProvaTcp(url.host(), unsigned(url.port(url.scheme() == u"http" ? 80 : 443)), 3000);
}

// ---- shared routines -----------------------------------------------------------------------------------

QString DanfeMovimentoNfc(const QString& empresa, const QString& numero) {
    Consulta q(&Rede());
    AbreSql(q, Rede(), QStringLiteral("select danfe,autorizacao from danfe where tiponfcnfe='NFC' and empresa=") +
                           Aspas(empresa) + QStringLiteral(" and numero=") + Aspas(numero));
    // Gives the document name with its status, such as "123-nfe(AUTORIZADO)". Without a record, or
    // with a blank name, the text is empty, which tells the caller that the movement has no NFC-e
    // document yet.
    if (!q.ativo() || q.vazio()) return QString();
    const QString danfe = Campo(q, u"danfe").trimmed();
    if (danfe.isEmpty()) return QString();
    return Campo(q, u"danfe") + u'(' + Maiusculo(Campo(q, u"autorizacao")) + u')';
}

void ApagaTodosXml(const QString& pasta) {
    QDir d(JuntaCaminho(PastaPrograma(), pasta));
    if (!d.exists()) return;
    // Only files directly in the folder are deleted, not those in subfolders, and one that cannot
    // be removed is passed over without a message.
    for (const QString& nome : d.entryList({QStringLiteral("*.xml"), QStringLiteral("*.XML")}, QDir::Files))
        QFile::remove(d.filePath(nome));
}

QString FiguraStatusDanfe(const QString& autorizacao, TelaFiscal tela) {
    // The tests go from top to bottom and the first match wins. "Pendente Autorização" does not
    // contain "AUTORIZADO", so it passes the first test and gets the pending picture.
    const QString s = Maiusculo(autorizacao);
    if (s.contains(u"AUTORIZADO")) return QStringLiteral("autorizado");
    if (s.contains(u"PENDENTE")) return QStringLiteral("pendente");
    // A note issued offline waits to be sent, not to be consulted: it wears
    // the contingency picture, as the notes of DPEC and FS-DA do.  On the NF-e
    // screen a note authorised by a virtual contingency service is one too,
    // whichever service it was.
    if (s.contains(u"DPEC") || s.contains(u"FSDA") || s.contains(u"NFCEOFFLINE") ||
        (tela == TelaFiscal::Nfe && s.contains(u"SVC")))
        return QStringLiteral("contingencia");
    if (s.contains(u"CANCELADA")) return QStringLiteral("cancelada");
    // A status that none of the tests recognises, an empty one included, is shown as pending.
    return QStringLiteral("pendente");
}

}  // namespace fiscal
