/*
 * Keeps the fiscal settings of the NF-e and NFC-e screens in two ini files of the program folder,
 * one for the settings and one for the passwords, and decides which emission modes a screen may
 * use. LerConfiguracao fills a ConfiguracaoFiscal from sections shared by the machine and from the
 * company's own section, and GravarConfiguracao writes one back. An emission mode travels as its
 * position in the FormasEmissao list, and the refusal functions answer with an empty text when
 * they have nothing against it. Changes to an ArquivoIni stay in memory until grava is called.
 * Once loaded, the settings give CarregaCertificadoConfigurado its file and password, and
 * ConexaoFiscal joins them with the loaded certificate.
 */
#include "fiscal/ConfiguracaoFiscal.h"
#include "fiscal/ConfiguracaoTransporte.h"

#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/PastasFiscais.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Servicos.h"
#include "core/Sql.h"
#include "core/Validacoes.h"
#include "platform/fiscaldoc/EnderecosServicos.h"
#include "platform/sys/ArquivoIni.h"
#include "platform/sys/Caminhos.h"

#include <QFileInfo>

#include <algorithm>

namespace fiscal {

namespace {

// These sections are not keyed by company: a value saved in one of them for one company is read
// for the others too.
const QString SecaoCertificado = QStringLiteral("Certificado");
const QString SecaoGeral = QStringLiteral("Geral");
const QString SecaoProxy = QStringLiteral("Proxy");
const QString SecaoDanfe = QStringLiteral("danfe");
// Used both to write and to parse the start of the contingency. If it changes, starts already in
// the file no longer parse and are read as DataHoraZero.
const QString FormatoDataHora = QStringLiteral("dd/MM/yyyy HH:mm:ss");

// The written form of a flag, which LeBool reads back. LeBool also takes "true" in any case; other
// text, blank included, is false.
QString Bool(bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); }
bool LeBool(const ArquivoIni& ini, const QString& secao, const char* chave) {
    const QString v = ini.le(secao, QString::fromLatin1(chave)).trimmed();
    return v == u"1" || v.compare(u"true", Qt::CaseInsensitive) == 0;
}
// Gives padrao for a blank or for text that is not a whole number, such as "12a". A zero or
// negative number is returned as it is, so the caller sets its own lower limit.
int LeInt(const ArquivoIni& ini, const QString& secao, const char* chave, int padrao) {
    bool ok = false;
    const int v = ini.le(secao, QString::fromLatin1(chave)).trimmed().toInt(&ok);
    return ok ? v : padrao;
}
double LeNumero(const QString& texto, double padrao) {
    bool ok = false;
    const double v = QString(texto).replace(u',', u'.').trimmed().toDouble(&ok);
    return ok ? v : padrao;
}

// The passwords once kept in the settings file move to the secret file the
// first time the settings are read, and leave the settings file.
void MigraSenhas(ArquivoIni& ini, ArquivoIni& senhas) {
    // Set only when a key was moved, so that an ordinary read does not rewrite the files.
    bool mudou = false;
    for (const QString& secao : ini.secoes()) {
        // Both key names are looked for in every section, so the certificate passwords of the
        // companies move along with those of the machine and the proxy.
        for (const QString& chave : {QStringLiteral("Senha"), QStringLiteral("Pass")}) {
            if (!ini.existe(secao, chave)) continue;
            // A password already in the secret file wins; the copy in the settings file is then
            // just dropped.
            if (!senhas.existe(secao, chave)) senhas.escreve(secao, chave, ini.le(secao, chave));
            ini.removeChave(secao, chave);
            mudou = true;
        }
    }
    if (mudou) {
        senhas.grava(ArquivoSenhasFiscais(), SigiloArquivo::Secreto);
        ini.grava(ArquivoConfiguracaoFiscal());
    }
}

// A whole number of a retry field; empty keeps the current value.
bool LeInteiro(const QString& texto, int& destino, QString* erro) {
    const QString t = texto.trimmed();
    // A blank counts as success and leaves destino untouched, so the caller loads destino with its
    // default beforehand.
    if (t.isEmpty()) return true;
    bool ok = false;
    const int v = t.toInt(&ok);
    // On failure destino also keeps its value; erro is optional.
    if (!ok) {
        if (erro) *erro = QStringLiteral("'%1' is not a valid integer value").arg(t);
        return false;
    }
    destino = v;
    return true;
}

// The emission mode, its reason and its start, kept per screen: the NFC-e
// under the names the file always had, the NF-e under its own.
struct ChavesForma {
    QString forma, motivo, inicio;
};
// The two sets must not share a name: the presence of the NF-e's own mode key is what tells
// LeFormaGuardada whether to fall back to the NFC-e's set.
ChavesForma ChavesDaForma(TelaFiscal tela) {
    if (tela == TelaFiscal::Nfce)
        return {QStringLiteral("FormaEmissao"), QStringLiteral("contingenciamotivo"), QStringLiteral("contingenciadatahora")};
    return {QStringLiteral("FormaEmissaoNFe"), QStringLiteral("contingenciamotivoNFe"),
            QStringLiteral("contingenciadatahoraNFe")};
}

// As constructed it means normal emission: position 0, no reason and the zero date.
// LeFormaGuardada returns it in this state when the stored mode cannot be used.
struct FormaGuardada {
    int forma = 0;
    QString motivo;
    QDateTime inicio = DataHoraZero();
};

// A file of the time when both screens kept one mode holds it under the
// NFC-e's names, written by whichever screen saved last: each screen takes
// it only when it is one of its own modes, else it issues normally.
FormaGuardada LeFormaGuardada(const ArquivoIni& ini, const QString& secao, TelaFiscal tela) {
    ChavesForma chaves = ChavesDaForma(tela);
    // The mode key alone decides, and the three names change together, so that the reason and the
    // start come from the same set as the mode.
    if (!ini.existe(secao, chaves.forma)) chaves = ChavesDaForma(TelaFiscal::Nfce);
    FormaGuardada g;
    bool ok = false;
    const int forma = ini.le(secao, chaves.forma).trimmed().toInt(&ok);
    // A blank or non-numeric mode ends here too. Examples of a mode from the other screen: 8
    // (offline) read for the NF-e, or 4 (FS-DA) read for the NFC-e, is refused, and the reason and
    // start stored with it are left out as well.
    if (!ok || !RecusaFormaEmissao(tela, forma).isEmpty()) return g;
    g.forma = forma;
    g.motivo = ini.le(secao, chaves.motivo);
    const QString dh = ini.le(secao, chaves.inicio).trimmed();
    g.inicio = dh.isEmpty() ? DataHoraZero() : QDateTime::fromString(dh, FormatoDataHora);
    // Text that does not match the format gives an invalid date; it is replaced so that inicio is
    // valid for whoever receives it.
    if (!g.inicio.isValid()) g.inicio = DataHoraZero();
    return g;
}

// Writes under the screen's own names even when the mode was read from the NFC-e's, so after the
// first save the NF-e no longer depends on the fallback. An invalid start is stored as 30/12/1899
// 00:00:00.
void EscreveFormaGuardada(ArquivoIni& ini, const QString& secao, TelaFiscal tela, const FormaGuardada& g) {
    const ChavesForma chaves = ChavesDaForma(tela);
    ini.escreve(secao, chaves.forma, QString::number(g.forma));
    ini.escreve(secao, chaves.motivo, g.motivo);
    ini.escreve(secao, chaves.inicio, (g.inicio.isValid() ? g.inicio : DataHoraZero()).toString(FormatoDataHora));
}

}  // namespace

QString ArquivoConfiguracaoFiscal() { return JuntaCaminho(PastaPrograma(), NomeConfiguracaoFiscal()); }
// Uses the same section names as the settings file, which is why a company's rename has to move
// its section in both.
QString ArquivoSenhasFiscais() { return JuntaCaminho(PastaPrograma(), QStringLiteral("zelvarnfe-senhas.ini")); }

// The position in this list is what the settings file stores and what the code compares with
// literal numbers (0, 4, 5, 6, 7, 8), so entries must not be moved, inserted or removed.
// RecusaContingenciaSvc also searches it by text, as "te" plus the service name.
const QStringList& FormasEmissao() {
    static const QStringList l{QStringLiteral("teNormal"), QStringLiteral("teContingencia"), QStringLiteral("teSCAN"),
                               QStringLiteral("teDPEC"),   QStringLiteral("teFSDA"),         QStringLiteral("teSVCAN"),
                               QStringLiteral("teSVCRS"),  QStringLiteral("teSVCSP"),        QStringLiteral("teOffLine")};
    return l;
}

// Runs parallel to FormasEmissao: position 5 is teSVCAN there and "Contingência SVC-AN" here. A
// change of order in one needs the same change in the other.
const QStringList& NomesFormasEmissao() {
    static const QStringList l{QStringLiteral("Normal"),
                               QStringLiteral("Contingência FS (formulário de segurança)"),
                               QStringLiteral("Contingência SCAN"),
                               QStringLiteral("Contingência DPEC"),
                               QStringLiteral("Contingência FS-DA"),
                               QStringLiteral("Contingência SVC-AN"),
                               QStringLiteral("Contingência SVC-RS"),
                               QStringLiteral("Contingência SVC-SP"),
                               QStringLiteral("Offline (NFC-e)")};
    return l;
}

// A position outside the list, such as the -1 of a failed search, gives an empty text instead of a
// failed access.
QString NomeFormaEmissao(int posicao) { return NomesFormasEmissao().value(posicao); }

// Returns positions of FormasEmissao. The NFC-e has normal and offline in any state; the NF-e has
// normal and FS-DA, plus the SVC that serves the state.
QList<int> FormasOferecidas(TelaFiscal tela, const QString& uf) {
    if (tela == TelaFiscal::Nfce) return {0, 8};
    QList<int> formas{0, 4};
    // The virtual contingency of the state; both while nobody knows the state.
    const EnderecosServicos tabela = EnderecosServicosPadrao();
    // An empty service leaves both SVC modes on offer. For a state whose service is SVCRS the
    // result is 0, 4, 6.
    const QString servico = uf.trimmed().isEmpty() || !tabela.carregado()
                                ? QString()
                                : tabela.autorizador(55, uf.trimmed().toUpper(), true);
    if (servico.isEmpty() || servico == u"SVCAN") formas << 5;
    if (servico.isEmpty() || servico == u"SVCRS") formas << 6;
    return formas;
}

// An empty return means the mode is accepted. A refusal starts with a comma, because it is made to
// follow the user's name in a message.
QString RecusaFormaEmissao(TelaFiscal tela, int posicao, const QString& uf) {
    if (tela == TelaFiscal::Nfce) {
        // Compares the text of the mode, not its number. A position outside the list gives an
        // empty text, which contains neither word, and is refused.
        const QString modo = FormasEmissao().value(posicao).toUpper();
        if (modo.contains(u"NORMAL") || modo.contains(u"OFFLINE")) return {};
        return QStringLiteral(", as opções para uso disponibilizada pelo sistema é NORMAL ou OFF-Line!");
    }
    // teSVCSP (7) has no tpEmis in layout 4.00: a note in it fails the schema.
    if (posicao == 7) return RecusaContingenciaSvc(posicao, QString());
    // The same list that the screen offers decides here, so what can be chosen and what is
    // accepted do not drift apart.
    const QList<int> oferecidas = FormasOferecidas(tela, uf);
    if (oferecidas.contains(posicao)) return {};
    // An SVC mode that is not on offer gets the more exact refusal, which names the service the
    // state does use; the general text below is for the rest.
    if (FormaSvc(posicao))
        if (const QString svc = RecusaContingenciaSvc(posicao, uf); !svc.isEmpty()) return svc;
    // The refusal names what the screen does offer, never the refused mode.
    QStringList nomes;
    for (int f : oferecidas) nomes << NomeFormaEmissao(f);
    // takeLast needs a list that is not empty, which holds because FormasOferecidas gives at least
    // two positions. For 0, 4, 6 the text ends in "Normal, Contingência FS-DA ou Contingência
    // SVC-RS!".
    const QString ultimo = nomes.takeLast();
    return QStringLiteral(", esta forma de emissão não é emitida por este sistema: as opções para uso disponibilizadas "
                          "são ") +
           nomes.join(QStringLiteral(", ")) + QStringLiteral(" ou ") + ultimo + u'!';
}

// Position 7 is left out on purpose of this test: it has a refusal of its own, in any state.
bool FormaSvc(int posicao) { return posicao == 5 || posicao == 6; }

// Empty means no objection, which is also the answer for a mode that is not an SVC.
QString RecusaContingenciaSvc(int posicao, const QString& uf) {
    // Must come before the FormaSvc test, which is false for 7 and would let it through as a mode
    // without objection.
    if (posicao == 7)
        return QStringLiteral(", a Contingência SVC-SP não existe no leiaute 4.00 da NF-e e é recusada pela secretaria: "
                              "use a contingência SVC do seu estado. Operação abortada!");
    if (!FormaSvc(posicao)) return {};
    const QString estado = uf.trimmed().toUpper();
    const EnderecosServicos tabela = EnderecosServicosPadrao();
    // Without the table nothing is known: the send looks for the address
    // the settings give, and tells when there is none.
    if (!tabela.carregado()) return {};
    // Asks for the contingency service of the NF-e (model 55) in this state; an empty answer means
    // the table knows none.
    const QString servico = tabela.autorizador(55, estado, true);
    // Only 5 and 6 get this far, so whatever is not 5 is SVCRS. With 5 chosen in a state served by
    // SVCRS, the refusal looks up "teSVCRS", finds position 6 and names "Contingência SVC-RS" as
    // the one to use.
    const QString escolhido = posicao == 5 ? QStringLiteral("SVCAN") : QStringLiteral("SVCRS");
    if (servico == escolhido) return {};
    if (servico.isEmpty())
        return QStringLiteral(", não há contingência SVC conhecida para o estado [") + estado +
               QStringLiteral("] na tabela de endereços do sistema. Operação abortada!");
    return QStringLiteral(", o estado ") + estado + QStringLiteral(" usa a ") +
           NomeFormaEmissao(int(FormasEmissao().indexOf(QStringLiteral("te") + servico))) +
           QStringLiteral(": a forma de emissão [") + NomeFormaEmissao(posicao) +
           QStringLiteral("] seria recusada pela secretaria. Operação abortada!");
}

QString SecaoEmpresa(const QString& empresa) { return SecaoConfiguracaoFiscal(empresa); }

// Moves a company's sections to its new name, group by group. On a failed save it stops, returns
// false and puts the path of that file, not a message, in erro; the files saved before it keep the
// new name.
bool RenomeiaEmpresaConfiguracaoFiscal(const QString& antigo, const QString& novo, QString* erro) {
    // A name changed only in its case is the same section (names are
    // compared without case); a company without a name has none of its own.
    if (antigo.trimmed().isEmpty() || novo.trimmed().isEmpty() || antigo.compare(novo, Qt::CaseInsensitive) == 0)
        return true;
    // The secrecy goes with the path, so that each file is saved again with the protection it
    // needs.
    struct Arquivo {
        QString caminho;
        SigiloArquivo sigilo;
    };
    // The files of one group hold one company's settings together: the
    // NF-e's certificate path in the settings file and its password in the
    // passwords file; each transport document's file holds both.  The
    // passwords first: a settings file renamed without them would lose the
    // certificate's password.
    const QList<QList<Arquivo>> grupos{
        {{ArquivoSenhasFiscais(), SigiloArquivo::Secreto}, {ArquivoConfiguracaoFiscal(), SigiloArquivo::Comum}},
        {{JuntaCaminho(PastaPrograma(), NomeArquivoConfiguracaoTransporte(TipoTransporte::CTe)), SigiloArquivo::Secreto}},
        {{JuntaCaminho(PastaPrograma(), NomeArquivoConfiguracaoTransporte(TipoTransporte::MDFe)), SigiloArquivo::Secreto}}};
    for (const QList<Arquivo>& grupo : grupos) {
        QList<ArquivoIni> inis;
        // Looked for in the whole group before anything is changed: one file with the old section
        // is enough for all the files of the group to be handled.
        bool temSecao = false;
        for (const Arquivo& a : grupo) {
            inis.append(ArquivoIni(a.caminho));
            temSecao = temSecao || inis.last().existeSecao(antigo);
        }
        // A company without settings in the group leaves its files alone.
        if (!temSecao) continue;
        for (qsizetype i = 0; i < grupo.size(); ++i) {
            ArquivoIni& ini = inis[i];
            // A file holding only the new name still goes on, to be cleared. Example: the renamed
            // company has settings but no password, and an old password section bears the new
            // name; that section is removed and nothing takes its place. A file with neither
            // section is not rewritten.
            if (!ini.existeSecao(antigo) && !ini.existeSecao(novo)) continue;
            // A section already under the new name was left by a company
            // deleted or renamed before: its keys are no living company's,
            // and mixed with the renamed company's they would pair its
            // certificate with another's password or give it another regime
            // code.  The renamed company's sections take its place whole.
            ini.removeSecao(novo);
            // The order matters: the new section is emptied before the copy, or the copied keys
            // would go with it, and the old one is removed only after its keys were read.
            for (const QString& chave : ini.chaves(antigo)) ini.escreve(novo, chave, ini.le(antigo, chave));
            ini.removeSecao(antigo);
            if (!ini.grava(grupo[i].caminho, grupo[i].sigilo)) {
                if (erro) *erro = grupo[i].caminho;
                return false;
            }
        }
    }
    return true;
}

// Means that no contingency start was set. Unlike a default-constructed QDateTime it is valid, so
// it can be formatted into the file and parsed back.
QDateTime DataHoraZero() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }

// Reading can also write, since MigraSenhas saves both files when it finds old passwords. A bad
// retry field is told only through erro: the settings are returned all the same, so the caller
// must look at erro, which is cleared on success.
ConfiguracaoFiscal LerConfiguracao(TelaFiscal tela, const QString& empresa, QString* erro) {
    RegistraDllsCertificado();
    ArquivoIni ini(ArquivoConfiguracaoFiscal());
    ArquivoIni senhas(ArquivoSenhasFiscais());
    MigraSenhas(ini, senhas);
    const QString secao = SecaoEmpresa(empresa);
    const bool nfce = tela == TelaFiscal::Nfce;
    ConfiguracaoFiscal c;

    // The NFC-e keeps a certificate per company, the NF-e one per machine.
    const QString secaoCert = nfce ? secao : SecaoCertificado;
    // The path and the password have the same section name in two different files; both must use
    // secaoCert, or a certificate would be opened with another's password.
    c.caminhoCertificado = ini.le(secaoCert, QStringLiteral("Caminho"));
    c.senhaCertificado = senhas.le(secaoCert, QStringLiteral("Senha"));
    // Computed from the program folder, whatever the settings file holds.
    c.pathSalvar = JuntaCaminho(PastaPrograma(), PastaNfe());
    c.proxyHost = ini.le(SecaoProxy, QStringLiteral("Host"));
    c.proxyPorta = ini.le(SecaoProxy, QStringLiteral("Porta"));
    c.proxyUsuario = ini.le(SecaoProxy, QStringLiteral("User"));
    c.proxySenha = senhas.le(SecaoProxy, QStringLiteral("Pass"));
    c.arquivoCa = ini.le(SecaoGeral, QStringLiteral("ArquivoCA")).trimmed();
    // In seconds, and at least 1 because ConexaoFiscal turns it into the response timeout: a blank
    // gives 60, while "0" or "-5" gives 1.
    c.tempoLimite = std::max(1, LeInt(ini, SecaoGeral, "TempoLimite", 60));
    c.respTecCnpj = ini.le(SecaoResponsavelTecnico(), ChaveCnpjResponsavelTecnico()).trimmed();
    c.respTecContato = ini.le(SecaoResponsavelTecnico(), QStringLiteral("RespTecContato")).trimmed();
    c.respTecEmail = ini.le(SecaoResponsavelTecnico(), QStringLiteral("RespTecEmail")).trimmed();
    c.respTecFone = ini.le(SecaoResponsavelTecnico(), QStringLiteral("RespTecFone")).trimmed();
    if (nfce) {
        // Read as a decimal and cut to a whole number: "279,9" gives 279, and a text that is no
        // number gives 280.
        c.larguraPagina = int(LeNumero(ini.le(SecaoDanfe, QStringLiteral("largurapagina"), QStringLiteral("280")), 280));
        c.margemDireita = LeNumero(ini.le(SecaoDanfe, QStringLiteral("margemdireita"), QStringLiteral("0")), 0);
        c.margemEsquerda = LeNumero(ini.le(SecaoDanfe, QStringLiteral("margemesquerda"), QStringLiteral("-1")), -1);
    }

    c.numeroSerie = ini.le(secao, QStringLiteral("numeroseriecertificado"));
    // The authority of a note is the one of the issuer's state: the
    // company's own, from the register.  The NF-e's file value only stands
    // in for a company without one; no state is ever assumed.
    const QString ufEmpresa =
        !FormProceda ? QString()
        : empresa.trimmed().isEmpty()
            ? ValorSql(QStringLiteral("select estadoempresa from configgeral limit 0,1"))
            : ValorSql(QStringLiteral("select siglaestado from empresa where descricao = ") + Aspas(empresa));
    // A company without a name takes its state from configgeral, a named one from its own record.
    // Without FormProceda no query is made and the state is empty at this point.
    c.uf = ufEmpresa.trimmed().toUpper();
    // For the NFC-e an empty state stays empty: the file's value is not consulted.
    if (!nfce && c.uf.isEmpty()) c.uf = ini.le(secao, QStringLiteral("UF")).trimmed().toUpper();
    // A workstation nobody set up sends nothing of fiscal value: the
    // environment is production only once someone chose it.
    c.ambiente = LeInt(ini, secao, "Ambiente", 1);
    c.descricaoResumida = LeBool(ini, secao, "descricaoresumidananota");
    c.usarCamposVeiculos = LeBool(ini, secao, "usarcamposespecificosveiculos");
    c.gerarPrevia = LeBool(ini, secao, "gerarprevianfe");
    c.informarDuplicata = LeBool(ini, secao, "informarnumeroduplicata");
    c.danfe = LeInt(ini, secao, "DANFE", 0);
    // Read through the screen's own key names, so a contingency begun in the NF-e does not put the
    // NFC-e in one.
    const FormaGuardada forma = LeFormaGuardada(ini, secao, tela);
    c.formaEmissao = forma.forma;
    c.contingenciaMotivo = forma.motivo;
    c.contingenciaDataHora = forma.inicio;
    c.logoMarca = ini.le(secao, QStringLiteral("LogoMarca"));
    c.visualizar = LeBool(ini, secao, "Visualizar");
    if (nfce) c.contingenciaAuto = LeBool(ini, secao, "contingenciaauto");
    c.casasQtde = ini.le(secao, QStringLiteral("casasqtde"));
    c.casasVenda = ini.le(secao, QStringLiteral("casasvenda"));
    c.crt = ini.le(secao, QStringLiteral("crt"));
    c.enviaNumPedido = LeBool(ini, secao, "envianumpedido");
    // Each entry is cut down to its digits and dropped when none are left: "12.345-6, ,x" gives
    // the single entry "1234566" only if typed so; punctuation never reaches the list.
    for (const QString& d : ini.le(secao, QStringLiteral("autorizadosxml")).split(u',', Qt::SkipEmptyParts))
        if (!SoNumeros(d).isEmpty()) c.autorizadosXml << SoNumeros(d);
    // The texts stay as typed for the screen, and these are the numbers derived from them. A
    // quantity may have no decimals, but a price has at least 2: "1" or a blank gives 2, "4" gives
    // 4.
    c.casasQtdeDanfe = int(std::max(0.0, LeNumero(c.casasQtde, 0)));
    c.casasVendaDanfe = int(std::max(2.0, LeNumero(c.casasVenda, 0)));

    // These fields are read for the NF-e only; for the NFC-e they keep the values the structure
    // starts with.
    if (!nfce) {
        c.ajustarAut = LeBool(ini, secao, "AjustarAut");
        c.aguardar = ini.le(secao, QStringLiteral("Aguardar"), QStringLiteral("0"));
        c.tentativas = ini.le(secao, QStringLiteral("Tentativas"), QStringLiteral("5"));
        c.intervalo = ini.le(secao, QStringLiteral("Intervalo"), QStringLiteral("0"));
        c.naoPreencherQtdeTransportadora = LeBool(ini, secao, "naopreencherqtdetransportadora");
        // Started from the structure's own defaults, which LeInteiro keeps for a field saved
        // blank. A missing key is another case: it was given "0" or "5" above.
        int aguardar = c.aguardarMs, intervalo = c.intervaloMs, tentativas = c.numeroTentativas;
        // Stops at the first field that is not a whole number. The texts are already loaded, so
        // the screen can show what was typed, but none of the three numbers is changed.
        if (!LeInteiro(c.aguardar, aguardar, erro) || !LeInteiro(c.tentativas, tentativas, erro) ||
            !LeInteiro(c.intervalo, intervalo, erro))
            return c;
        // Below a second the value was typed in seconds.
        c.aguardarMs = aguardar < 1000 ? aguardar * 1000 : aguardar;
        // Example: "15" gives 15000 ms and "1500" stays 1500 ms; 0 remains 0.
        c.intervaloMs = intervalo < 1000 ? intervalo * 1000 : intervalo;
        c.numeroTentativas = tentativas;
    }
    if (erro) erro->clear();
    return c;
}

// Both files are read before they are written, so keys this screen does not handle, and other
// companies' sections, survive the save. Returns true only when both files were saved.
bool GravarConfiguracao(TelaFiscal tela, const QString& empresa, const ConfiguracaoFiscal& c) {
    ArquivoIni ini(ArquivoConfiguracaoFiscal());
    ArquivoIni senhas(ArquivoSenhasFiscais());
    MigraSenhas(ini, senhas);
    const bool nfce = tela == TelaFiscal::Nfce;
    const QString secao = SecaoEmpresa(empresa);

    ini.escreve(SecaoCertificado, QStringLiteral("Caminho"), c.caminhoCertificado);
    senhas.escreve(SecaoCertificado, QStringLiteral("Senha"), c.senhaCertificado);
    ini.escreve(SecaoGeral, QStringLiteral("Salvar"), Bool(true));
    ini.escreve(SecaoGeral, QStringLiteral("PathSalvar"), c.pathSalvar);
    ini.escreve(SecaoGeral, QStringLiteral("ArquivoCA"), c.arquivoCa);
    ini.escreve(SecaoGeral, QStringLiteral("TempoLimite"), QString::number(c.tempoLimite));
    ini.escreve(SecaoResponsavelTecnico(), ChaveCnpjResponsavelTecnico(), c.respTecCnpj);
    ini.escreve(SecaoResponsavelTecnico(), QStringLiteral("RespTecContato"), c.respTecContato);
    ini.escreve(SecaoResponsavelTecnico(), QStringLiteral("RespTecEmail"), c.respTecEmail);
    ini.escreve(SecaoResponsavelTecnico(), QStringLiteral("RespTecFone"), c.respTecFone);
    ini.escreve(SecaoProxy, QStringLiteral("Host"), c.proxyHost);
    ini.escreve(SecaoProxy, QStringLiteral("Porta"), c.proxyPorta);
    ini.escreve(SecaoProxy, QStringLiteral("User"), c.proxyUsuario);
    senhas.escreve(SecaoProxy, QStringLiteral("Pass"), c.proxySenha);
    if (nfce) {
        ini.escreve(SecaoDanfe, QStringLiteral("largurapagina"), QString::number(c.larguraPagina));
        ini.escreve(SecaoDanfe, QStringLiteral("margemdireita"), QString::number(c.margemDireita));
        ini.escreve(SecaoDanfe, QStringLiteral("margemesquerda"), QString::number(c.margemEsquerda));
        // LerConfiguracao looks for the NFC-e's certificate in the company's section, so the path
        // and the password go there too, each to its own file.
        ini.escreve(secao, QStringLiteral("Caminho"), c.caminhoCertificado);
        senhas.escreve(secao, QStringLiteral("Senha"), c.senhaCertificado);
    }
    // Writes to the company's section of the settings file. Passwords do not go through it: they
    // are written to senhas.
    auto w = [&](const char* chave, const QString& valor) { ini.escreve(secao, QString::fromLatin1(chave), valor); };
    w("versaoschemas", c.versaoSchemas);
    w("numeroseriecertificado", c.numeroSerie);
    w("UF", c.uf);
    w("Ambiente", QString::number(c.ambiente));
    if (!nfce) {
        w("AjustarAut", Bool(c.ajustarAut));
        w("Aguardar", c.aguardar);
        w("Tentativas", c.tentativas);
        w("Intervalo", c.intervalo);
    }
    w("descricaoresumidananota", Bool(c.descricaoResumida));
    w("usarcamposespecificosveiculos", Bool(c.usarCamposVeiculos));
    w("gerarprevianfe", Bool(c.gerarPrevia));
    w("informarnumeroduplicata", Bool(c.informarDuplicata));
    w("DANFE", QString::number(c.danfe));
    // The NFC-e's names were once both screens': before the NFC-e writes
    // them, the NF-e's mode as it reads now gets names of its own, so that
    // this save never changes what the NF-e issues in.
    if (nfce && !ini.existe(secao, ChavesDaForma(TelaFiscal::Nfe).forma))
        EscreveFormaGuardada(ini, secao, TelaFiscal::Nfe, LeFormaGuardada(ini, secao, TelaFiscal::Nfe));
    // Must stay after the copy above: once the NFC-e's names hold the new mode, the NF-e's
    // fallback would read that one.
    EscreveFormaGuardada(ini, secao, tela, {c.formaEmissao, c.contingenciaMotivo, c.contingenciaDataHora});
    w("LogoMarca", c.logoMarca);
    w("CNPJ", c.CNPJ);
    w("IE", c.IE);
    w("RazaoSocial", c.razaoSocial);
    w("Fantasia", c.fantasia);
    w("Fone", c.fone);
    w("CEP", c.CEP);
    w("Logradouro", c.logradouro);
    w("Numero", c.numero);
    w("Complemento", c.complemento);
    w("Bairro", c.bairro);
    w("CodCidade", c.codCidade);
    w("Cidade", c.cidade);
    w("Visualizar", Bool(c.visualizar));
    if (nfce) w("contingenciaauto", Bool(c.contingenciaAuto));
    // The typed texts are saved, not the derived casasQtdeDanfe and casasVendaDanfe, which
    // LerConfiguracao works out again.
    w("casasqtde", c.casasQtde);
    w("casasvenda", c.casasVenda);
    w("crt", c.crt);
    w("envianumpedido", Bool(c.enviaNumPedido));
    if (!nfce) w("naopreencherqtdetransportadora", Bool(c.naoPreencherQtdeTransportadora));
    // The comma is the separator LerConfiguracao splits on, so an entry cannot contain one.
    w("autorizadosxml", c.autorizadosXml.join(u','));
    // The passwords go first, and if that save fails the settings file is not written: a new
    // certificate path is not stored without its password.
    return senhas.grava(ArquivoSenhasFiscais(), SigiloArquivo::Secreto) && ini.grava(ArquivoConfiguracaoFiscal());
}

// Returns true when there is no logo or its file exists, and otherwise whether the cleared setting
// could be saved; true alone does not mean there is a logo.
bool ConfereLogoMarca(ConfiguracaoFiscal& c, const QString& empresa) {
    const QString logo = c.logoMarca.trimmed();
    if (logo.isEmpty() || QFileInfo::exists(logo)) return true;
    const QString texto = UsuarioLogado +
                          QStringLiteral(", não foi encontrado o arquivo de logo difinido na configuração para a nota "
                                         "fiscal, favor verificar!\r\nO caminho e arquivo definido é ") +
                          logo + QStringLiteral(", para evitar problemas o sistema irá deixar em branco!");
    Mensagem(texto, QStringLiteral("Atenção"));
    RegistraLog(QStringLiteral("NFE"), texto);
    // Cleared in the caller's copy as well as in the file: the copy so that this note goes without
    // the logo, the file so that the warning does not come back at the next read.
    c.logoMarca.clear();
    // The file is opened afresh and only this key is changed, so other changes the caller holds in
    // c are not saved by accident.
    ArquivoIni ini(ArquivoConfiguracaoFiscal());
    ini.escreve(SecaoEmpresa(empresa), QStringLiteral("LogoMarca"), QString());
    return ini.grava(ArquivoConfiguracaoFiscal());
}

// The screen is not used because both read the list from the same key of the company's section.
// The entries are stored as given; they are cut down to digits on reading.
bool GravarAutorizadosXml(TelaFiscal, const QString& empresa, const QStringList& autorizados) {
    ArquivoIni ini(ArquivoConfiguracaoFiscal());
    ini.escreve(SecaoEmpresa(empresa), QStringLiteral("autorizadosxml"), autorizados.join(u','));
    return ini.grava(ArquivoConfiguracaoFiscal());
}

// Without digits in the CNPJ there is no group, even if the other fields are filled.
// FaltaResponsavelTecnico is the function that tells such a half-filled group from an empty one.
std::optional<nfe::RespTecnico> ResponsavelTecnico(const ConfiguracaoFiscal& c) {
    if (SoNumeros(c.respTecCnpj).isEmpty()) return std::nullopt;
    return nfe::RespTecnico{SoNumeros(c.respTecCnpj), c.respTecContato.trimmed(), c.respTecEmail.trimmed(),
                            SoNumeros(c.respTecFone)};
}

// An empty return means that nothing is missing. A group left wholly blank is refused only for a
// state that requires it, while one begun must be complete in any state.
QString FaltaResponsavelTecnico(const ConfiguracaoFiscal& c, const QString& ufEmitente) {
    const QString cnpj = SoNumeros(c.respTecCnpj), fone = SoNumeros(c.respTecFone);
    // The CNPJ and the phone count as blank when they have no digits, so a leftover mask such as
    // "( ) -" does not make the group look begun.
    const bool vazio = cnpj.isEmpty() && c.respTecContato.trimmed().isEmpty() && c.respTecEmail.trimmed().isEmpty() &&
                       fone.isEmpty();
    if (vazio) {
        if (!UfExigeResponsavelTecnico(ufEmitente)) return {};
        return QStringLiteral(", a secretaria do estado ") + ufEmitente.trimmed().toUpper() +
               QStringLiteral(" exige na nota o responsável técnico do sistema (CNPJ, contato, e-mail e telefone): "
                              "preencha-o na aba WebService da configuração. Operação abortada!");
    }
    // The layout's own limits: a group it refuses fails the schema after the number.
    const QString contato = c.respTecContato.trimmed(), email = c.respTecEmail.trimmed();
    // The limits apply to the cleaned values: the CNPJ and the phone by their digits, the contact
    // and the e-mail without outer spaces. A phone written "(00) 0000-0000" counts as 10 and is
    // within 6 to 14; a contact of one letter is refused.
    if (cnpj.size() != 14 || !ValidaCnpj(cnpj) || contato.size() < 2 || contato.size() > 60 || email.size() < 6 ||
        email.size() > 60 || !email.contains(u'@') || fone.size() < 6 || fone.size() > 14)
        return QStringLiteral(", o responsável técnico da configuração está incompleto ou inválido (CNPJ com dígito "
                              "correto, contato, e-mail e telefone com DDD): corrija-o na aba WebService da "
                              "configuração. Operação abortada!");
    return {};
}

QString MensagemAjudaCertificado() {
    return UsuarioLogado + QStringLiteral(", aconteceu um erro inesperado:") + u'\n' +
           QStringLiteral("1 - Certifique que o seu certificado está instalado, caso esteje entre em contato com um "
                          "técnico em INFORMÁTICA ou o fornecedor do mesmo. ") +
           u'\n' +
           QStringLiteral("2 - Caso o certificado seja tipo A3, verifique se o driver esta adequadamente instalado ou "
                          "entre em contato com um técnico em INFORMÁTICA ou o fornecedor do certificado.") +
           u'\n' +
           QStringLiteral("3 - Certifique a existência das dll capicom.dll, msxml5.dll e msxml5r.dll na respectiva "
                          "pasta System32 ou SysWOW64 dependendo do seu Windows e seus registros. ") +
           u'\n' +
           QStringLiteral("4 - Faça um teste no site da Receita Federal para verificar a integridade de seu "
                          "certificado: ") +
           QStringLiteral("https://cav.receita.fazenda.gov.br/");
}

// Warns when the local expiry date is less than 10 days ahead, or already past. With today as 1
// March, an expiry on 10 March warns and one on 11 March does not. An invalid date gives no
// warning.
QString AvisoVencimentoCertificado(const QDateTime& validoAte, const QDate& hoje) {
    if (!validoAte.isValid() || validoAte.toLocalTime().date() >= hoje.addDays(10)) return {};
    return UsuarioLogado +
           QStringLiteral(", Verifique o vencimento do certificado selecionado! O vencimento está para o dia ") +
           validoAte.toLocalTime().date().toString(QStringLiteral("dd/MM/yy")) + u'.';
}

// Shows its own message before returning false, so the caller has only to stop. validoAte is
// optional and is filled only after the certificate has loaded.
bool CarregaCertificadoConfigurado(const ConfiguracaoFiscal& c, CertificadoA1& certificado, QDateTime* validoAte) {
    if (c.caminhoCertificado.trimmed().isEmpty()) {
        // A serial number names a certificate of the Windows store, which this
        // system does not have: the A1 file is needed.
        Atencao(c.numeroSerie.trimmed().isEmpty()
                    ? UsuarioLogado + QStringLiteral(", você deve selecionar o certificado para esta configuração.")
                    : UsuarioLogado + QStringLiteral(", o certificado de número de série ") + c.numeroSerie.trimmed() +
                          QStringLiteral(" fica no repositório do Windows, que este sistema não usa: selecione o "
                                         "arquivo .pfx do certificado A1."));
        return false;
    }
    // The general help comes first and the certificate's own error on the last line, which is
    // where the actual cause is.
    if (!certificado.carregaArquivo(c.caminhoCertificado, c.senhaCertificado)) {
        Atencao(MensagemAjudaCertificado() + u'\n' + certificado.erro());
        return false;
    }
    if (validoAte) *validoAte = certificado.validoAte();
    const QString aviso = AvisoVencimentoCertificado(certificado.validoAte());
    // The expiry warning does not stop the work: the function still returns true.
    if (!aviso.isEmpty()) {
        // A payment terminal shows nothing: its messages go to the log.
        if (TemConfigLocal(QStringLiteral("poyntativo")))
            RegistraLog(QStringLiteral("NFCe Contingência LerConfiguração"), aviso);
        else
            Atencao(aviso);
    }
    return true;
}

// Needs a certificate already loaded, since its PEM texts are taken here.
ConfiguracaoConexao ConexaoFiscal(const ConfiguracaoFiscal& c, const CertificadoA1& certificado) {
    ConfiguracaoConexao con;
    con.certificadoPem = certificado.certificadoPem();
    con.chavePem = certificado.chavePem();
    con.arquivoCa = c.arquivoCa;
    con.tempoRespostaMs = c.tempoLimite * 1000;
    // At least one attempt, even when the settings say 0 or a negative number; otherwise a saved 0
    // would ask for no attempt.
    con.tentativas = std::max(1, c.numeroTentativas);
    con.proxyHost = c.proxyHost;
    con.proxyPorta = c.proxyPorta;
    con.proxyUsuario = c.proxyUsuario;
    con.proxySenha = c.proxySenha;
    return con;
}

// The screen chooses only the model, 65 for the NFC-e and 55 for the NF-e; the schemas of both are
// in the same folder.
ConfiguracaoSchemas ConfiguraSchemas(TelaFiscal tela) {
    ConfiguracaoSchemas s;
    s.modelo = tela == TelaFiscal::Nfce ? 65 : 55;
    s.pasta = JuntaCaminho(PastaPrograma(), PastaSchemasNfe());
    return s;
}

// LerConfiguracao calls this before reading and goes on whatever the result.
bool RegistraDllsCertificado() { return RegistraDll(); }

}  // namespace fiscal
