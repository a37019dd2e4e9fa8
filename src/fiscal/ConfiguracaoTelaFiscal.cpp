/*
 * Backs the fiscal settings page of the two invoice screens: it loads the company's register data
 * and service addresses, checks the page as a whole and saves it. The data is split between the
 * settings file, which also holds the addresses typed over the shipped table, and the row of
 * `empresa` whose descricao is the company name. Saving runs the refusals first, then writes the
 * settings, the addresses and the register, in that order. Refusals come back as text ready to
 * show, and an empty string means success. A separate readiness check for the NFC-e reads both
 * stores again and lists what is still missing.
 */
#include "fiscal/ConfiguracaoTelaFiscal.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/PastasFiscais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Consulta.h"
#include "platform/fiscaldoc/EnderecosServicos.h"
#include "platform/fiscaldoc/ServicosNfe.h"
#include "platform/sys/ArquivoIni.h"
#include "platform/sys/Caminhos.h"

#include <QFileInfo>

namespace fiscal {

namespace {

// The columns of `empresa` behind the page's company fields, in one order.
struct ColunaEmpresaFiscal {
    // Joined into the SQL text without quotes, so it must stay a plain column name.
    const char* coluna;
    // A member pointer lets the select and the update walk the same table, so a field cannot be
    // read from one column and written to another.
    QString DadosEmpresaFiscal::*campo;
};
// A row added here is both read and written back. The order is free, because values are fetched by
// column name.
const ColunaEmpresaFiscal ColunasEmpresaFiscal[] = {
    {"NfceToken", &DadosEmpresaFiscal::idCsc},       {"NfceCSC", &DadosEmpresaFiscal::csc},
    {"CNPJ", &DadosEmpresaFiscal::cnpj},             {"InscricaoEstadual", &DadosEmpresaFiscal::inscricaoEstadual},
    {"RazaoSocial", &DadosEmpresaFiscal::razaoSocial}, {"Fantasia", &DadosEmpresaFiscal::fantasia},
    {"Endereco", &DadosEmpresaFiscal::endereco},     {"Numero", &DadosEmpresaFiscal::numero},
    {"Bairro", &DadosEmpresaFiscal::bairro},         {"Cidade", &DadosEmpresaFiscal::cidade},
    {"SiglaEstado", &DadosEmpresaFiscal::siglaEstado}, {"Cep", &DadosEmpresaFiscal::cep},
    {"Telefone", &DadosEmpresaFiscal::telefone},     {"serienotafiscal", &DadosEmpresaFiscal::serie},
};

// Keeps only the digits, so a punctuated number compares with a bare one: "12.345.678/0001-90"
// becomes "12345678000190".
QString DigitosCnpj(const QString& texto) {
    QString d;
    for (const QChar c : texto)
        if (c.isDigit()) d += c;
    return d;
}

// The addresses of the page beside the services: the QR code and the look-up
// printed on the NFC-e roll, under the keys the issue reads.
struct EnderecoExtraNfce {
    const char* rotulo;
    // Last part of the settings key, and also what EnderecosConfigurados tests to choose where the
    // default address comes from.
    const char* servico;
};
const EnderecoExtraNfce EnderecosExtrasNfce[] = {{"QR Code", "QrCode"}, {"Consulta pela chave (urlChave)", "UrlChave"}};

}  // namespace

// Looks the company up by exact descricao. Without the main form, with a blank name, on a failed
// query or when no row matches, the result has `existe` false and blank fields, so callers test
// `existe` to tell a missing company from an unfilled one.
DadosEmpresaFiscal LerDadosEmpresaFiscal(const QString& empresa) {
    DadosEmpresaFiscal d;
    if (!FormProceda || empresa.trimmed().isEmpty()) return d;
    QStringList colunas;
    for (const auto& c : ColunasEmpresaFiscal) colunas << QString::fromLatin1(c.coluna);
    Consulta q(&FormProceda->ZelvarRede);
    if (!AbreSql(q, FormProceda->ZelvarRede,
                 QStringLiteral("select ") + colunas.join(u',') + QStringLiteral(" from empresa where descricao=") +
                     Aspas(empresa)) ||
        !q.ativo() || q.vazio())
        return d;
    // Set only once a row was found; saving uses it to decide whether the register is updated at
    // all.
    d.existe = true;
    for (const auto& c : ColunasEmpresaFiscal) {
        // A column absent from the result leaves its field blank instead of failing the whole
        // read.
        const ::Campo f = q.campoSeExiste(QString::fromLatin1(c.coluna));
        d.*(c.campo) = f.valido() ? f.comoTexto().trimmed() : QString();
    }
    return d;
}

// Overwrites every column of the table above with the trimmed fields, blanks included. Pass a
// structure that started from LerDadosEmpresaFiscal, or columns the caller never filled are wiped.
bool GravarDadosEmpresaFiscal(const QString& empresa, const DadosEmpresaFiscal& d) {
    if (!FormProceda || empresa.trimmed().isEmpty()) return false;
    QStringList atribuicoes;
    for (const auto& c : ColunasEmpresaFiscal)
        atribuicoes << QString::fromLatin1(c.coluna) + u'=' + Aspas((d.*(c.campo)).trimmed());
    return ExecutaSql(QStringLiteral("update empresa set ") + atribuicoes.join(u',') + QStringLiteral(" where descricao=") +
                          Aspas(empresa),
                      &FormProceda->ZelvarRede, false);
}

// Checks run from cheapest to most specific and stop at the first failure: path given, file
// present, password opens it, not expired, belongs to the company. `ok` becomes true only at the
// end, and `mensagem` already begins with the user's nickname.
ConferenciaCertificado ConfereCertificado(const QString& caminho, const QString& senha, const QString& cnpjEmpresa,
                                          const QDate& hoje) {
    ConferenciaCertificado r;
    if (caminho.trimmed().isEmpty()) {
        r.mensagem = UsuarioLogado + QStringLiteral(", você deve selecionar o certificado para esta configuração.");
        return r;
    }
    // Tested apart from opening, so that a missing file is not reported as a wrong password.
    if (!QFileInfo::exists(caminho)) {
        r.mensagem = UsuarioLogado + QStringLiteral(", o arquivo do certificado não foi encontrado: ") + caminho;
        return r;
    }
    CertificadoA1 certificado;
    if (!certificado.carregaArquivo(caminho, senha)) {
        r.mensagem = UsuarioLogado +
                     QStringLiteral(", o certificado não abriu com a senha informada, verifique a senha e o arquivo (") +
                     certificado.erro() + QStringLiteral(").");
        return r;
    }
    // Filled in before the expiry and ownership checks, so a certificate refused by either still
    // comes back with its holder, CNPJ, serial number and expiry.
    r.titular = certificado.nomeComum();
    r.cnpj = certificado.cnpj();
    r.numeroSerie = certificado.numeroSerie();
    r.validoAte = certificado.validoAte();
    // The expiry is compared as a local calendar date: an expiry of 01:00 UTC on the 11th falls on
    // the 10th at UTC-3. The day of expiry itself still passes, and refusal starts the day after.
    const QDate vencimento = r.validoAte.toLocalTime().date();
    if (r.validoAte.isValid() && vencimento < hoje) {
        r.mensagem = UsuarioLogado + QStringLiteral(", o certificado venceu em ") +
                     vencimento.toString(QStringLiteral("dd/MM/yyyy")) +
                     QStringLiteral(", selecione um certificado dentro da validade!");
        return r;
    }
    // The register may hold the CNPJ with punctuation; the comparison and the message both use the
    // bare digits.
    const QString daEmpresa = DigitosCnpj(cnpjEmpresa);
    if (!certificado.assinaPelo(daEmpresa)) {
        r.mensagem = UsuarioLogado + QStringLiteral(", o certificado é do CNPJ ") + r.cnpj +
                     QStringLiteral(" e a empresa é do CNPJ ") + daEmpresa +
                     QStringLiteral(", selecione o certificado da empresa!");
        return r;
    }
    r.ok = true;
    return r;
}

// Builds one entry per service, pairing the shipped table's address (`padrao`) with the one typed
// for this workstation (`proprio`, blank when there is none). The NFC-e gets two more entries, for
// the QR code and the key look-up. `ambiente` goes unchanged into the keys and the table look-ups,
// so it must follow the settings' numbering, 0 for production and 1 for homologation.
QList<EnderecoConfigurado> EnderecosConfigurados(TelaFiscal tela, const QString& uf, int ambiente) {
    const bool nfce = tela == TelaFiscal::Nfce;
    const QString documento = nfce ? QStringLiteral("NFCe") : QStringLiteral("NFe");
    const int modelo = nfce ? 65 : 55;
    const EnderecosServicos tabela = EnderecosServicosPadrao();
    const ArquivoIni ini(ArquivoConfiguracaoFiscal());
    QList<EnderecoConfigurado> lista;
    const std::pair<ServicoNfe, const char*> servicos[] = {
        {ServicoNfe::Status, "Status do serviço"}, {ServicoNfe::Autorizacao, "Autorização"},
        {ServicoNfe::RetAutorizacao, "Retorno da autorização"}, {ServicoNfe::Consulta, "Consulta protocolo"},
        {ServicoNfe::Evento, "Eventos (cancelamento, carta de correção)"}, {ServicoNfe::Inutilizacao, "Inutilização"}};
    for (const auto& [servico, rotulo] : servicos) {
        EnderecoConfigurado e;
        e.rotulo = QString::fromUtf8(rotulo);
        // The key carries document, state and environment, so an address typed for one combination
        // does not leak into another. SalvarConfiguracaoTela writes back under this same key.
        e.chave = ChaveEnderecoServico(documento, uf, ambiente, servico);
        e.padrao = tabela.endereco(modelo, uf, ambiente, NomeServicoTabela(servico)).url;
        e.proprio = ini.le(QStringLiteral("WebServices"), e.chave).trimmed();
        lista << e;
    }
    if (nfce)
        for (const auto& x : EnderecosExtrasNfce) {
            EnderecoConfigurado e;
            e.rotulo = QString::fromUtf8(x.rotulo);
            // Gives, for example, "NFCe.SP.1.QrCode" for "sp" in homologation. The state is put in
            // upper case so that the key does not depend on how it was typed.
            e.chave = QStringLiteral("NFCe.%1.%2.%3").arg(uf.toUpper(), QString::number(ambiente), QString::fromLatin1(x.servico));
            e.padrao = QString::fromLatin1(x.servico) == u"UrlChave"
                           ? tabela.urlConsultaNfce(uf, ambiente)
                           : tabela.endereco(65, uf, ambiente, QStringLiteral("NfeConsultaQR")).url;
            e.proprio = ini.le(QStringLiteral("WebServices"), e.chave).trimmed();
            lista << e;
        }
    return lista;
}

// The reason is checked first, then the start. An unfilled start, invalid or equal to the zero
// date-time, is caught before the age test so that it gets its own message rather than the 30-day
// one.
QString RecusaContingenciaFsda(const QString& motivo, const QDateTime& inicio, const QDateTime& agora) {
    if (motivo.trimmed().isEmpty())
        return UsuarioLogado + QStringLiteral(", o motivo de entrar em contingência deve ser informado, verifique!");
    if (!inicio.isValid() || inicio == DataHoraZero())
        return UsuarioLogado + QStringLiteral(", a data de entrada em contingência deve ser válida, verifique!");
    if (inicio > agora)
        return UsuarioLogado + QStringLiteral(", a data de entrada em contingência é igual ou superior a atual, verifique!");
    // The limit keeps the time of day: at 10:00 on 31 March, a start at 10:00 on 1 March is
    // accepted and one at 09:59 is refused.
    if (inicio < agora.addDays(-30))
        return UsuarioLogado + QStringLiteral(", a data de entrada em contingência é superior a 30 dias, verifique!");
    return {};
}

// Returns the message of the first refusal or failed write, or an empty string when all is saved.
// `agora` serves both the contingency limits and the certificate's expiry, so one save is judged
// against a single moment.
QString SalvarConfiguracaoTela(TelaFiscal tela, const QString& empresa, const ConfiguracaoTela& c, const QDateTime& agora) {
    // Everything is checked before anything is written: a refused page
    // leaves the file and the register as they were.
    if (const QString recusa = RecusaFormaEmissao(tela, c.config.formaEmissao, c.config.uf); !recusa.isEmpty())
        return UsuarioLogado + recusa;
    // Position 4 is tpEmis 5, since tpEmis is the position plus one. Only this mode on the NF-e
    // screen has its reason and start checked here.
    if (tela == TelaFiscal::Nfe && c.config.formaEmissao == 4)
        if (const QString recusa = RecusaContingenciaFsda(c.config.contingenciaMotivo, c.config.contingenciaDataHora, agora);
            !recusa.isEmpty())
            return recusa;
    // A technical responsible filled in part would fail the schema of every
    // note; a missing one is left to the readiness check of its state.
    if (ResponsavelTecnico(c.config) || !c.config.respTecContato.trimmed().isEmpty() ||
        !c.config.respTecEmail.trimmed().isEmpty() || !c.config.respTecFone.trimmed().isEmpty())
        if (const QString recusa = FaltaResponsavelTecnico(c.config, QString()); !recusa.isEmpty())
            return UsuarioLogado + recusa;
    const ConferenciaCertificado cert = ConfereCertificado(c.config.caminhoCertificado, c.config.senhaCertificado,
                                                           c.empresa.cnpj, agora.date());
    // Returned as it is, because ConfereCertificado has already put the nickname in front.
    if (!cert.ok) return cert.mensagem;
    // The NFC-e needs the CSC and the address from the register, so a named company must exist
    // there. A blank name, the single-company setup, passes.
    if (tela == TelaFiscal::Nfce && !c.empresa.existe && !empresa.trimmed().isEmpty())
        return UsuarioLogado + QStringLiteral(", a empresa [") + empresa +
               QStringLiteral("] não está no cadastro de empresas, cadastre-a antes de configurar a NFC-e!");

    if (!GravarConfiguracao(tela, empresa, c.config))
        return UsuarioLogado + QStringLiteral(", não foi possível gravar o arquivo de configuração ") +
               ArquivoConfiguracaoFiscal() + u'.';
    // Opened only after GravarConfiguracao has written this same file, so the address changes are
    // applied on top of the settings just saved.
    ArquivoIni ini(ArquivoConfiguracaoFiscal());
    for (const EnderecoConfigurado& e : c.enderecos) {
        const QString proprio = e.proprio.trimmed();
        // An address equal to the shipped one is not stored, so the workstation goes on following
        // the table if it changes. Removing the key also undoes an address typed earlier. Keys
        // outside the list, such as those of another state, are left alone.
        if (proprio.isEmpty() || proprio == e.padrao)
            ini.removeChave(QStringLiteral("WebServices"), e.chave);
        else
            ini.escreve(QStringLiteral("WebServices"), e.chave, proprio);
    }
    if (!ini.grava())
        return UsuarioLogado + QStringLiteral(", não foi possível gravar os endereços no arquivo de configuração ") +
               ArquivoConfiguracaoFiscal() + u'.';
    // Without a register row there is nothing to update, and the settings file alone makes up the
    // save.
    if (c.empresa.existe && !GravarDadosEmpresaFiscal(empresa, c.empresa))
        return UsuarioLogado + QStringLiteral(", não foi possível gravar os dados fiscais da empresa [") + empresa +
               QStringLiteral("] no cadastro.");
    return {};
}

// Collects every shortfall, one per line, instead of stopping at the first; an empty result means
// nothing is missing. The certificate is only checked for having been chosen, not opened. Without
// a settings file, a single line replaces the certificate and technical responsible checks, while
// the register is examined either way.
QString PendenciasConfiguracaoNfce(const QString& empresa) {
    QStringList faltas;
    if (!QFileInfo::exists(ArquivoConfiguracaoFiscal())) {
        faltas << QStringLiteral("As configurações da NFC-e deste computador não foram gravadas.");
    } else {
        const ConfiguracaoFiscal c = LerConfiguracao(TelaFiscal::Nfce, empresa);
        if (c.caminhoCertificado.trimmed().isEmpty()) faltas << QStringLiteral("O certificado digital não foi selecionado.");
        // Judged with the state kept in the settings, not the register's siglaEstado. The ending
        // of the sentence tells whether that state demands the data or it is merely filled in
        // wrongly.
        if (!FaltaResponsavelTecnico(c, c.uf).isEmpty())
            faltas << QStringLiteral("O responsável técnico do sistema (CNPJ, contato, e-mail e telefone) não está "
                                     "preenchido corretamente na configuração") +
                          (UfExigeResponsavelTecnico(c.uf)
                               ? QStringLiteral(", e a secretaria do estado ") + c.uf + QStringLiteral(" o exige na nota.")
                               : QStringLiteral("."));
    }
    const DadosEmpresaFiscal d = LerDadosEmpresaFiscal(empresa);
    const std::pair<QString DadosEmpresaFiscal::*, const char*> exigidos[] = {
        {&DadosEmpresaFiscal::idCsc, "ID CSC"},     {&DadosEmpresaFiscal::csc, "CSC"},
        {&DadosEmpresaFiscal::cnpj, "CNPJ"},        {&DadosEmpresaFiscal::endereco, "Endereço"},
        {&DadosEmpresaFiscal::numero, "Número"},    {&DadosEmpresaFiscal::bairro, "Bairro"},
        {&DadosEmpresaFiscal::cidade, "Cidade"},    {&DadosEmpresaFiscal::siglaEstado, "UF"},
        {&DadosEmpresaFiscal::telefone, "Telefone"}, {&DadosEmpresaFiscal::cep, "CEP"},
        {&DadosEmpresaFiscal::serie, "Série da nota"}};
    // A company not found in the register yields one line for each of the eleven fields.
    // SemCamposDaEmpresa recognises these lines by their opening and closing words, so the wording
    // must change in both places together.
    for (const auto& [campo, nome] : exigidos)
        if (!d.existe || (d.*campo).isEmpty())
            faltas << QStringLiteral("O campo ") + QString::fromUtf8(nome) + QStringLiteral(" da empresa não está preenchido.");
    return faltas.join(u'\n');
}

// Shortens the readiness list for a caller that has already shown the company's fields. Given a
// CSC line and a certificate line, it keeps the certificate line and adds one closing sentence
// that stands for the removed ones. Empty input gives empty output.
QString SemCamposDaEmpresa(const QString& pendencias) {
    QStringList resto;
    bool tirou = false;
    for (const QString& linha : pendencias.split(u'\n', Qt::SkipEmptyParts)) {
        const bool daEmpresa = linha.startsWith(QStringLiteral("O campo ")) && linha.endsWith(QStringLiteral(" da empresa não está preenchido."));
        if (daEmpresa) tirou = true;
        else resto << linha;
    }
    if (tirou) resto << QStringLiteral("Os campos da empresa que faltam são os da lista mostrada antes.");
    return resto.join(u'\n');
}

}  // namespace fiscal
