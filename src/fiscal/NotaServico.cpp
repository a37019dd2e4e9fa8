#include "fiscal/NotaServico.h"

#include "core/Arquivos.h"
#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/RotinasBanco.h"
#include "core/RotinasTexto.h"
#include "core/Sql.h"
#include "common/Contadores.h"
#include "fiscal/ConfiguracaoFiscal.h"
#include "platform/db/BloqueioNomeado.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "core/PastasFiscais.h"
#include "platform/fiscaldoc/Certificado.h"
#include "platform/fiscaldoc/ServicoNfseNacional.h"
#include "platform/sys/ArquivoIni.h"
#include "platform/sys/Caminhos.h"

#include <QFile>
#include <QRegularExpression>

namespace fiscal {

namespace {

Conexao& Rede() { return FormProceda->ZelvarRede; }

QString Texto(const Consulta& c, const char16_t* nome) {
    if (!c.ativo() || c.vazio()) return QString();
    const ::Campo f = c.campoSeExiste(QString::fromUtf16(nome));
    return f.valido() ? f.comoTextoSql() : QString();
}

QString Limpo(const Consulta& c, const char16_t* nome) { return SoCaracteresPermitidos(Texto(c, nome)); }

// A register's column shown in a field of the screen; a name or an address
// goes `limpo`, without the characters the layout refuses.
struct ColunaNoCampo {
    const char* campo;
    const char16_t* coluna;
    bool limpo;
};

void CopiaColunas(CamposNfse& f, const Consulta& c, std::initializer_list<ColunaNoCampo> colunas) {
    for (const ColunaNoCampo& k : colunas)
        f[QString::fromLatin1(k.campo)] = k.limpo ? Limpo(c, k.coluna) : Texto(c, k.coluna);
}

QString Digitos(const QString& t) { return SoNumeros(t).trimmed(); }

// The line order comes from the calling screen's layout: column names only.
bool ColunaValidaNfse(const QString& ordem) {
    static const QRegularExpression re(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*( (asc|desc))?(,[A-Za-z_][A-Za-z0-9_]*( (asc|desc))?)*$"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(ordem).hasMatch();
}

}  // namespace

TabelasNfse TabelasMovimentoNfse(const QString& numero) {
    if (numero.contains(u"OS")) return {QStringLiteral("os"), QStringLiteral("osdet")};
    if (numero.contains(u"OP")) return {QStringLiteral("producao"), QStringLiteral("produtos")};
    return {QStringLiteral("venda"), QStringLiteral("vendadet")};
}

bool TomadorFornecedorNfse(const QString& numero) {
    const QString p = numero.left(2);
    return p == u"FR" || p == u"DF" || p == u"CP" || p == u"EI" || p == u"CC";
}

QString IdDestinoNfse(const QString& uf, const QString& ufEmitente) {
    if (uf.trimmed().toUpper() == u"EX") return QStringLiteral("3");
    return uf != ufEmitente ? QStringLiteral("2") : QStringLiteral("1");
}

bool TotalRecusadoNfse(const QString& total) {
    // Read with its decimals: a total of 0,50 is a total, 0 and below are not.
    return !(TextoParaFloat(total) > 0.0);
}

QString LogoParaBancoNfse(const QString& caminho) { return QString(caminho).replace(u'\\', u'|'); }
QString LogoDoBancoNfse(const QString& guardado) { return QString(guardado).replace(u'|', u'\\'); }

ResultadoCargaNfse CarregaMovimentoNfse(const QString& ordem, const QString& tomador, const QString& numero,
                                        const QString& empresa) {
    ResultadoCargaNfse r;
    CamposNfse& f = r.campos;
    const TabelasNfse t = TabelasMovimentoNfse(numero);
    f[QStringLiteral("EdtEmpresa")] = empresa;
    f[QStringLiteral("EdtArquivo")] = t.cabecalho;
    f[QStringLiteral("EdtArquivoDet")] = t.linhas;

    Consulta e(&Rede());
    AbreSql(e, Rede(),
            QStringLiteral("select cnpj,fantasia,InscricaoMunicipal,InscricaoEstadual,RazaoSocial,Cidade,SiglaEstado,"
                           "Endereco,numero,complemento,bairro,cep,telefone,nfseNomePrestadorLogo from empresa "
                           "where descricao=") + Aspas(empresa));
    QString ufEmitente;
    if (e.ativo() && !e.vazio()) {
        CopiaColunas(f, e,
                     {{"edtEmitCNPJ", u"cnpj", false},
                      {"edtEmitRazao", u"RazaoSocial", true},
                      {"edtEmitFantasia", u"fantasia", true},
                      {"edtEmitCidade", u"Cidade", true},
                      {"edtEmitUF", u"SiglaEstado", false},
                      {"edtEmitLogradouro", u"Endereco", true},
                      {"edtEmitNumero", u"numero", true},
                      {"edtEmitComp", u"complemento", true},
                      {"edtEmitBairro", u"bairro", true},
                      {"edtEmitCEP", u"cep", false},
                      {"edtEmitFone", u"telefone", false}});
        f[QStringLiteral("edtEmitInscricaoEstadual")] = SoNumeros(Texto(e, u"InscricaoEstadual")).trimmed();
        f[QStringLiteral("edtEmitInscricaoMunicipal")] = SoNumeros(Texto(e, u"InscricaoMunicipal")).trimmed();
        ufEmitente = Texto(e, u"SiglaEstado");
        f[QStringLiteral("edtEmitCodCidade")] = CodigoCidadeIbge(Texto(e, u"Cidade"), ufEmitente);
        r.logo = LogoDoBancoNfse(Texto(e, u"nfseNomePrestadorLogo"));
    }

    if (!r.logo.trimmed().isEmpty() && !QFile::exists(JuntaCaminho(r.logo))) {
        const QString detalhe = QStringLiteral("logo difinido na configuração para a nota fiscal, favor verificar!") +
                                QStringLiteral("\r\n") + QStringLiteral("O caminho e arquivo definido é ") + r.logo;
        Mensagem(UsuarioLogado + QStringLiteral(", não foi encontrado o arquivo de ") + detalhe +
                     QStringLiteral(", para evitar problemas o sistema") + QStringLiteral(" irá deixar em branco!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
        RegistraLog(QStringLiteral("NFE"), QStringLiteral("não foi encontrado o arquivo de ") + detalhe +
                                               QStringLiteral(", para evitar ") +
                                               QStringLiteral("problemas o sistema irá deixar em branco!"));
        r.logo.clear();
        // Shown by the executor; the note goes without the logo either way,
        // and the setting is found missing again next time.
        (void)ExecutaSql(QStringLiteral("update empresa set nfseNomePrestadorLogo=") + Aspas(QString()) +
                         QStringLiteral(" where descricao=") + Aspas(empresa));
    }

    const bool fornecedor = TomadorFornecedorNfse(numero);
    Consulta c(&Rede());
    AbreSql(c, Rede(),
            // Every column: the supplier register lacks some of the customer's.
            QStringLiteral("select * from ") +
                (fornecedor ? QStringLiteral("fornec") : QStringLiteral("cliente")) +
                QStringLiteral(" where fantasia=") + Aspas(tomador));
    if (c.ativo() && !c.vazio()) {
        CopiaColunas(f, c,
                     {{"EdtClienteCnpj", u"cgc", false},
                      {"EdtClienteInscricaoEstadual", u"InscricaoEstadual", true},
                      {"EdtClienteEndereco", u"endereco", true},
                      {"EdtClienteNumero", u"numero", true},
                      {"EdtClienteRazaoSocial", u"nome", true},
                      {"EdtClienteComplemento", u"complementocomercial", true},
                      {"EdtClienteBairro", u"bairro", true},
                      {"EdtClienteFantasia", u"fantasia", true},
                      {"EdtClienteCidade", u"cidade", true},
                      {"EdtClienteTelefone", u"fonecomercial", true},
                      {"EdtClienteCep", u"cep", false},
                      {"EdtClienteUf", u"uf", false},
                      {"EdtClienteCpf", u"cpf", false},
                      {"EdtClienteEmail", u"email", false},
                      {"EdtClienteInscricaoMunicipal", u"InscricaoMunicipal", true}});
        f[QStringLiteral("EdtClienteCodigoCidade")] = CodigoCidadeIbge(Texto(c, u"cidade"), Texto(c, u"uf"));
        f[QStringLiteral("EdtClientePais")] = Maiusculo(Limpo(c, u"pais"));
        if (!fornecedor) f[QStringLiteral("EdtDestIdDest")] = IdDestinoNfse(Texto(c, u"uf"), ufEmitente);
    }

    // The weights of the lines go to the workstation's invoice-data row.
    double peso = 0.0, quantidade = 0.0;
    Consulta l(&Rede());
    AbreSql(l, Rede(),
            QStringLiteral("select codigo,descricao,qtde,unidade,empresa from ") + t.linhas +
                QStringLiteral(" where numero=") + Aspas(numero) + QStringLiteral(" and empresa=") + Aspas(empresa));
    if (l.ativo()) {
        for (l.primeiro(); !l.eof(); l.proximo()) {
            const double qtde = l.campo(u"qtde").comoReal();
            Consulta p(&Rede());
            AbreSql(p, Rede(),
                    QStringLiteral("select peso,codigo,codigocnae from estoque where empresa=") +
                        Aspas(Texto(l, u"empresa")) + QStringLiteral(" and codigo=") + Aspas(Texto(l, u"codigo")));
            if (p.ativo() && !p.vazio()) {
                peso += p.campo(u"peso").comoReal() * qtde;
                f[QStringLiteral("EdtEmitCodCNAE")] = Texto(p, u"codigocnae");
            } else {
                // A product gone from the register weighs one per unit.
                peso += qtde;
            }
            quantidade += qtde;
        }
    }
    // The machine's working copy of the note: quantities and weights the
    // screen shows and the user may still correct; a failure is logged.
    if (!TabelaDadosNf.isEmpty())
        (void)ExecutaSqlLocal(QStringLiteral("update ") + TabelaDadosNf + QStringLiteral(" set transqtde=") +
                                  FloatSql(quantidade) + QStringLiteral(",transpesobruto=") + FloatSql(peso) +
                                  QStringLiteral(",TransPesoLiquido=") + FloatSql(peso),
                              false);
    f[QStringLiteral("EdtOrdem")] = ordem;

    Consulta h(&Rede());
    if (!AbreSql(h, Rede(),
                 QStringLiteral("select recno,serie,rps,empresa,data,numero,natureza,cupomfiscal,nf,emissao,observacao,"
                                "acrescimototal,maquina,importacao,modelo ,vendedor,ValorBCIcms,ValorIcms,"
                                "ValorBCIcmsST,ValorIcmsST,total,protocolo from ") +
                     t.cabecalho + QStringLiteral(" where numero=") + Aspas(numero) +
                     QStringLiteral(" and empresa=") + Aspas(empresa)) ||
        !h.ativo() || h.vazio())
        return r;
    if (TotalRecusadoNfse(Texto(h, u"total"))) {
        Mensagem(UsuarioLogado + QStringLiteral(", o valor total do movimento está zerado.") +
                     QStringLiteral(" Favor verifique!."),
                 QStringLiteral("Atenção !!!"), QStringLiteral("OK"));
        return r;
    }
    QString emissao = Texto(h, u"emissao");
    if (emissao.isEmpty() || emissao.startsWith(u"0000"))
        emissao = (DataHoraHoje.isValid() ? DataHoraHoje : QDateTime::currentDateTime())
                      .toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    else
        emissao = QDateTime::fromString(emissao.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                      .toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    f[QStringLiteral("EdtDataEmissao")] = emissao.section(u' ', 0, 0);
    f[QStringLiteral("EdtDataSaida")] = emissao.section(u' ', 0, 0);
    f[QStringLiteral("EdtAcrescimoTotal")] = Dinheiro::deDouble(h.campo(u"acrescimototal").comoReal()).texto(2);
    CopiaColunas(f, h,
                 {{"EdtNumeroNF", u"nf", false},
                  {"EdtCfop", u"natureza", false},
                  {"EdtNumeroDocumento", u"numero", false},
                  {"EdtEmpresa", u"empresa", false},
                  {"EdtRecno", u"recno", false},
                  {"EdtSerie", u"serie", false},
                  {"EdtNumeroCupom", u"cupomfiscal", false},
                  {"EdtClienteProtocolo", u"protocolo", false}});
    f[QStringLiteral("EdtNumeroRPS")] = ValorSql(QStringLiteral("select rps from ") + t.cabecalho +
                                                 QStringLiteral(" where recno=") + Aspas(Texto(h, u"recno")));
    r.ok = true;
    return r;
}

// ---- settings ------------------------------------------------------------------------------------------

const QStringList& ItensNaturezaNfse() {
    static const QStringList l{QStringLiteral("1 - Simples Nacional"), QStringLiteral("2 - Fixo"),
                               QStringLiteral("3 - Depósito em Juízo"), QStringLiteral("4 - Exig. susp. decisão judicial"),
                               QStringLiteral("5 - Exig. susp. procedimento administrativo")};
    return l;
}
const QStringList& ItensRegimeNfse() {
    static const QStringList l{QStringLiteral("1 - Microempresa municipal "), QStringLiteral("2 - Estimativa "),
                               QStringLiteral("3 - Sociedade de profissionais "), QStringLiteral("4 - Cooperativa "),
                               QStringLiteral("5 - Microempresário Individual (MEI) "),
                               QStringLiteral("6 - Micro. e Emp. Peq. Porte, (ME EPP) "),
                               QStringLiteral("7 - Lucro Real. "), QStringLiteral("8 - Lucro Presumido.")};
    return l;
}
const QStringList& ItensTipoTributacaoNfse() {
    static const QStringList l{QStringLiteral("1 - Isenta de ISS "), QStringLiteral("2 - Imune "),
                               QStringLiteral("3 - Não Incidência no Município "), QStringLiteral("4 - Não Tributável "),
                               QStringLiteral("5 - Retida "), QStringLiteral("6 - Tributável dentro do município "),
                               QStringLiteral("7 - Tributável fora do município")};
    return l;
}
const QStringList& ItensIssRetidoNfse() {
    static const QStringList l{QStringLiteral("1 - Retido"), QStringLiteral("2 - Não retido")};
    return l;
}
const QStringList& ItensIncentivoNfse() {
    static const QStringList l{QStringLiteral("1 - Sim"), QStringLiteral("2 - Não")};
    return l;
}

int ItemGuardadoNfse(const QStringList& itens, const QString& guardado) {
    for (int i = 0; i < itens.size(); ++i)
        if (itens.at(i).compare(guardado, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

ConfiguracaoNfse LerConfiguracaoNfse(const QString& empresa) {
    ConfiguracaoNfse c;
    Consulta q(&Rede());
    AbreSql(q, Rede(),
            QStringLiteral("select cidade,nfseNatureza,nfseRegime,nfseTipo,nfseIncentivo,nfseIss,nfseRegime,nfseCodigo,"
                           "nfseEmail,nfseNomeCertificado,nfseNomePrestadorLogo,nfseAmbiente,nfseTipoEnvio,"
                           "nfseImpressao from empresa where descricao=") +
                Aspas(empresa));
    if (!q.ativo() || q.vazio()) return c;
    // The texts as stored: a trailing blank is part of an item.
    auto bruto = [&](const char16_t* nome) {
        const ::Campo f = q.campoSeExiste(QString::fromUtf16(nome));
        return f.valido() && !f.isNull() ? f.comoTextoSql() : QString();
    };
    c.cidade = bruto(u"cidade");
    c.natureza = bruto(u"nfseNatureza");
    c.regime = bruto(u"nfseRegime");
    c.tipo = bruto(u"nfseTipo");
    c.incentivo = bruto(u"nfseIncentivo");
    c.iss = bruto(u"nfseIss");
    c.codigo = bruto(u"nfseCodigo");
    c.email = bruto(u"nfseEmail");
    c.certificado = bruto(u"nfseNomeCertificado");
    c.logo = LogoDoBancoNfse(bruto(u"nfseNomePrestadorLogo"));
    c.ambiente = bruto(u"nfseAmbiente");
    c.tipoEnvio = bruto(u"nfseTipoEnvio");
    c.impressao = bruto(u"nfseImpressao");
    return c;
}

bool GravarConfiguracaoNfse(const QString& empresa, const ConfiguracaoNfse& c) {
    const QString sql =
        QStringLiteral("update empresa set nfseNatureza=") + Aspas(c.natureza) + QStringLiteral(",nfseRegime=") +
        Aspas(c.regime) + QStringLiteral(",nfseTipo=") + Aspas(c.tipo) + QStringLiteral(",nfseIncentivo=") +
        Aspas(c.incentivo) + QStringLiteral(",nfseIss=") + Aspas(c.iss) + QStringLiteral(",nfseCodigo=") +
        Aspas(c.codigo) + QStringLiteral(",nfseEmail=") + Aspas(c.email) + QStringLiteral(",nfseNomeCertificado=") +
        Aspas(c.certificado) + QStringLiteral(",nfseNomePrestadorLogo=") + Aspas(LogoParaBancoNfse(c.logo)) +
        QStringLiteral(",nfseAmbiente=") + Aspas(c.ambiente) + QStringLiteral(",nfseTipoEnvio=") +
        Aspas(c.tipoEnvio) + QStringLiteral(",nfseImpressao=") + Aspas(c.impressao) +
        QStringLiteral(" where descricao=") + Aspas(empresa);
    return ExecutaSql(sql);
}

QString PastaArquivosNfse() { return JuntaCaminho(PastaPrograma(), QStringLiteral("Arquivos")); }

bool GravarDadosComponenteNfse(const QString& cnpj, const QString& inscricaoMunicipal, int ambiente, int impressao) {
    if (!PastaExiste(PastaArquivosNfse())) return false;
    const QString arquivos = PastaArquivosNfse();
    ArquivoIni ini(JuntaCaminho(PastaPrograma(), QStringLiteral("nfseConfig.ini")));
    const QString s = QStringLiteral("NFSE");
    ini.escreve(s, QStringLiteral("CNPJ"), Digitos(cnpj));
    ini.escreve(s, QStringLiteral("InscricaoMunicipal"), inscricaoMunicipal);
    // One national service for every city: no city list, no server lists.
    // The DPS is checked against the national schemas the program ships.
    for (const char* velha : {"ArquivoLocais", "ArquivoServidoresHom", "ArquivoServidoresProd"})
        ini.removeChave(s, QString::fromLatin1(velha));
    ini.escreve(s, QStringLiteral("TipoCertificado"), QStringLiteral("File"));
    ini.escreve(s, QStringLiteral("DiretorioEsquemas"), JuntaCaminho(PastaPrograma(), PastaSchemasNfse()) + u'/');
    ini.escreve(s, QStringLiteral("DiretorioTemplates"), JuntaCaminho(arquivos, QStringLiteral("Templates/")));
    ini.escreve(s, QStringLiteral("DiretorioLog"), QStringLiteral("Log/"));
    ini.escreve(s, QStringLiteral("DiretorioXmlImpressao"), QStringLiteral("XmlImpressao/"));
    ini.escreve(s, QStringLiteral("Repositorio"), QStringLiteral("CURRENT_USER_STORE"));
    ini.escreve(s, QStringLiteral("ValidarEsquema"), QStringLiteral("1"));
    ini.escreve(s, QStringLiteral("MappingFileName"), QStringLiteral("Mapping.txt"));
    ini.escreve(s, QStringLiteral("DiretorioLogErro"), QStringLiteral("DiretorioLogErro/"));
    ini.escreve(s, QStringLiteral("Ambiente"), QString::number(ambiente + 1));
    ini.escreve(s, QStringLiteral("Impressao"), QString::number(impressao));
    return ini.grava();
}

QString UrlNfseNacional(int tpAmb) {
    const QString arquivo = JuntaCaminho(PastaPrograma(), QStringLiteral("nfseConfig.ini"));
    if (QFile::exists(arquivo)) {
        const QString dado = ArquivoIni(arquivo)
                                 .le(QStringLiteral("NFSE"), tpAmb == 1 ? QStringLiteral("UrlProducao")
                                                                        : QStringLiteral("UrlHomologacao"))
                                 .trimmed();
        if (!dado.isEmpty()) return dado;
    }
    return nfsenac::UrlPadraoNfseNacional(tpAmb);
}

QString DefinirCidadeNfse(const QString& cidade, const QString& uf, const QString& atual) {
    if (cidade.trimmed().isEmpty()) return atual;
    return RemoveAcentos(Maiusculo(QString(cidade).remove(u' ') + uf));
}

namespace {

struct CertificadoConhecido {
    QString nome, caminho, senha;
};

QVector<CertificadoConhecido> CertificadosConhecidos() {
    QVector<CertificadoConhecido> lista;
    const ArquivoIni ini(ArquivoConfiguracaoFiscal());
    const ArquivoIni senhas(ArquivoSenhasFiscais());
    for (const QString& secao : ini.secoes()) {
        const QString caminho = ini.le(secao, QStringLiteral("Caminho")).trimmed();
        if (caminho.isEmpty()) continue;
        CertificadoA1 c;
        if (!c.carregaArquivo(JuntaCaminho(caminho), senhas.le(secao, QStringLiteral("Senha")))) continue;
        const QString nome = c.nomeComum().isEmpty() ? c.titular() : c.nomeComum();
        bool repetido = false;
        for (const CertificadoConhecido& k : lista) repetido = repetido || k.nome == nome;
        if (!repetido) lista.append({nome, JuntaCaminho(caminho), senhas.le(secao, QStringLiteral("Senha"))});
    }
    return lista;
}

}  // namespace

QStringList CertificadosNfse() {
    QStringList nomes;
    for (const CertificadoConhecido& c : CertificadosConhecidos()) nomes << c.nome;
    return nomes;
}

bool CarregaCertificadoNfse(const QString& nome, CertificadoA1& certificado, QString* erro) {
    for (const CertificadoConhecido& c : CertificadosConhecidos()) {
        if (c.nome != nome) continue;
        if (certificado.carregaArquivo(c.caminho, c.senha)) return true;
        if (erro) *erro = certificado.erro();
        return false;
    }
    if (erro) *erro = QStringLiteral("Certificado \"%1\" não encontrado nas configurações fiscais.").arg(nome);
    return false;
}

// ---- generation -------------------------------------------------------------------------------------------

QString NomeTravaNfse(const QString& empresa, const QString& recno) {
    return (QStringLiteral("zelvar.nfse.") + empresa.trimmed() + u'.' + recno.trimmed()).left(64);
}

NotaMovimentoNfse NotaNfseDoMovimento(const QString& tabela, const QString& recno) {
    Consulta q(&Rede());
    if (!AbreSql(q, Rede(), QStringLiteral("select protocolo,nf from ") + tabela + QStringLiteral(" where recno=") + Aspas(recno)) ||
        !q.ativo() || q.vazio())
        return {};
    return {Texto(q, u"protocolo").trimmed(), Texto(q, u"nf").trimmed()};
}

QString NumeroRpsNfse(CamposNfse& f) {
    QString rps = f.value(QStringLiteral("EdtNumeroRPS"));
    if (!rps.isEmpty()) return rps;
    const QString tabela = f.value(QStringLiteral("EdtArquivo")), recno = f.value(QStringLiteral("EdtRecno"));
    const QString empresa = f.value(QStringLiteral("EdtEmpresa"));
    BloqueioNomeado trava(Rede(), (QStringLiteral("zelvar.rps.") + empresa.trimmed() + u'.' + recno.trimmed()).left(64), 60);
    if (!trava.obtido()) {
        Mensagem(UsuarioLogado + QStringLiteral(", outra estação está numerando o RPS deste movimento, tente novamente."),
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
        return {};
    }
    rps = ValorSql(QStringLiteral("select rps from ") + tabela + QStringLiteral(" where recno=") + Aspas(recno), &Rede()).trimmed();
    if (rps.isEmpty()) {
        // A number the movement does not keep would be taken anew on the
        // next try and the same service sent under two numbers: the counter
        // and the movement move together, or neither (the executor showed why).
        Transacao t(Rede());
        rps = ProximoNumero(empresa, QStringLiteral("RPS"), QStringLiteral("os"), &Rede());
        if (rps.isEmpty() ||
            !ExecutaSql(QStringLiteral("update ") + tabela + QStringLiteral(" set rps=") + Aspas(rps) +
                            QStringLiteral(",loterecibo=") + Aspas(rps) + QStringLiteral(" where recno=") + Aspas(recno),
                        &Rede()) ||
            !t.confirma())
            rps.clear();
    }
    f[QStringLiteral("EdtNumeroRPS")] = rps;
    return rps;
}

QString RecusaAliquotasNfse(const CamposNfse& f) {
    Consulta l(&Rede());
    if (!AbreSql(l, Rede(), QStringLiteral("select distinct round(coalesce(iss,0),2) as aliquota from ") +
                                f.value(QStringLiteral("EdtArquivoDet")) + QStringLiteral(" where numero=") +
                                Aspas(f.value(QStringLiteral("EdtNumeroDocumento"))) + QStringLiteral(" and empresa=") +
                                Aspas(f.value(QStringLiteral("EdtEmpresa"))) + QStringLiteral(" order by 1 desc")) ||
        !l.ativo())
        return {};
    QStringList aliquotas;
    for (l.primeiro(); !l.eof(); l.proximo())
        aliquotas << QString::number(l.campo(u"aliquota").comoReal(), 'f', 2).replace(u'.', u',') + u'%';
    if (aliquotas.size() < 2) return {};
    return QStringLiteral(", os itens deste movimento têm alíquotas de ISS diferentes (") + aliquotas.join(QStringLiteral(", ")) +
           QStringLiteral("): a NFS-e declara uma só alíquota. Emita uma nota para cada alíquota ou corrija a alíquota "
                          "dos itens. Operação abortada!");
}

bool DadosTx2DoMovimento(const CamposNfse& f, const ConfiguracaoNfse& c, DadosTx2Nfse& d) {
    const QString ordem = f.value(QStringLiteral("EdtOrdem")).trimmed();
    const QString empresa = f.value(QStringLiteral("EdtEmpresa"));
    Consulta l(&Rede());
    if (!AbreSql(l, Rede(),
                 QStringLiteral("select codigo,descricao,qtde,unidade,PrecoVenda,total,natureza,icms,ipi,sittrib,"
                                "vldesconto,detalhada,iss,IcmsSubstituicao,mva,vlipi,empresa from ") +
                     f.value(QStringLiteral("EdtArquivoDet")) + QStringLiteral(" where numero=") +
                     Aspas(f.value(QStringLiteral("EdtNumeroDocumento"))) + QStringLiteral(" and empresa=") +
                     Aspas(empresa) + QStringLiteral(" order by ") +
                     (ordem.isEmpty() || !ColunaValidaNfse(ordem) ? QStringLiteral("codigo") : ordem)) ||
        !l.ativo())
        return false;
    d.linhas.clear();
    for (l.primeiro(); !l.eof(); l.proximo()) {
        LinhaServicoNfse linha;
        linha.total = Dinheiro::deDouble(TextoParaFloat(l.campo(u"total").comoTexto()));
        linha.desconto = Dinheiro::deDouble(TextoParaFloat(l.campo(u"vldesconto").comoTexto()));
        linha.aliquota = Dinheiro::deDouble(TextoParaFloat(l.campo(u"iss").comoTexto()));
        linha.detalhada = QString::fromUtf8(l.campo(u"detalhada").comoBytes());
        if (d.linhas.isEmpty()) {
            Consulta p(&Rede());
            AbreSql(p, Rede(),
                    QStringLiteral("select codigoservico,codigocnae from estoque where empresa=") + Aspas(empresa) +
                        QStringLiteral(" and codigo=") + Aspas(Texto(l, u"codigo")));
            d.codigoServico = Texto(p, u"codigoservico").trimmed();
            d.codigoCnae = Texto(p, u"codigocnae");
        }
        d.linhas << linha;
    }
    static const std::pair<const char*, QString DadosTx2Nfse::*> doCampo[] = {
        {"edtEmitCNPJ", &DadosTx2Nfse::emitCnpj},
        {"edtEmitInscricaoMunicipal", &DadosTx2Nfse::emitInscricaoMunicipal},
        {"edtEmitRazao", &DadosTx2Nfse::emitRazao},
        {"edtEmitCodCidade", &DadosTx2Nfse::emitCodCidade},
        {"edtEmitCidade", &DadosTx2Nfse::emitCidade},
        {"edtEmitFone", &DadosTx2Nfse::emitFone},
        {"EdtEmitCodCNAE", &DadosTx2Nfse::emitCodCnae},
        {"EdtClienteCnpj", &DadosTx2Nfse::cliCnpj},
        {"EdtClienteCpf", &DadosTx2Nfse::cliCpf},
        {"EdtClienteRazaoSocial", &DadosTx2Nfse::cliRazao},
        {"EdtClienteInscricaoMunicipal", &DadosTx2Nfse::cliInscricaoMunicipal},
        {"EdtClienteInscricaoEstadual", &DadosTx2Nfse::cliInscricaoEstadual},
        {"EdtClienteTipoEndereco", &DadosTx2Nfse::cliTipoEndereco},
        {"EdtClienteEndereco", &DadosTx2Nfse::cliEndereco},
        {"EdtClienteNumero", &DadosTx2Nfse::cliNumero},
        {"EdtClienteComplemento", &DadosTx2Nfse::cliComplemento},
        {"EdtClienteBairro", &DadosTx2Nfse::cliBairro},
        {"EdtClienteCodigoCidade", &DadosTx2Nfse::cliCodCidade},
        {"EdtClienteCidade", &DadosTx2Nfse::cliCidade},
        {"EdtClienteUf", &DadosTx2Nfse::cliUf},
        {"EdtClienteCep", &DadosTx2Nfse::cliCep},
        {"EdtClienteTelefone", &DadosTx2Nfse::cliTelefone},
        {"EdtClienteEmail", &DadosTx2Nfse::cliEmail},
        {"EdtNumeroRPS", &DadosTx2Nfse::numeroRps},
    };
    for (const auto& [campo, membro] : doCampo) d.*membro = f.value(QString::fromLatin1(campo));
    d.simplesNacional = ConfigAtiva(QStringLiteral("empresasimplesnacional"), empresa);
    d.incentivoCultural = c.incentivo;
    d.tipoTributacao = c.tipo;
    d.naturezaTributacao = c.natureza;
    d.regimeEspecial = c.regime;
    d.codigoTributacaoMunicipio = c.codigo;
    d.issRetido = c.iss;
    d.data = QDate::currentDate();
    d.hora = QTime::currentTime();
    return true;
}

// ---- answers ------------------------------------------------------------------------------------------------

bool GravaNumeroNfse(const QString& tabela, const QString& recno, const QString& empresa, const QString& movimento,
                     const QString& numeroNfse) {
    Transacao t(Rede());
    if (!t.iniciada()) {
        Mensagem(QStringLiteral("Não foi possível gravar o número da NFS-e no movimento: ") + Rede().erro().mensagem,
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
        return false;
    }
    VigiaFalhasSql vigia;
    const bool gravou =
        ExecutaSql(QStringLiteral("update ") + tabela + QStringLiteral(" set nf=") + Aspas(numeroNfse) +
                       QStringLiteral(" where recno=") + Aspas(recno),
                   &Rede(), false) &&
        ExecutaSql(QStringLiteral("update recpag set nf=") + Aspas(numeroNfse) + QStringLiteral(" where empresa=") +
                       Aspas(empresa) + QStringLiteral(" and ") + QStringLiteral("documentoauxiliar=") +
                       Aspas(movimento) + QStringLiteral(" and documentoauxiliar is not null and documentoauxiliar<>") +
                       Aspas(QString()),
                   &Rede(), false);
    if (!gravou || vigia.falhas() > 0) {
        t.desfaz();
        Mensagem(vigia.erro(), QStringLiteral("Atenção"), QStringLiteral("OK"));
        return false;
    }
    if (!t.confirma()) {
        Mensagem(QStringLiteral("Não foi possível gravar o número da NFS-e no movimento: ") + Rede().erro().mensagem,
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
        return false;
    }
    return true;
}

bool GravaNotaNacionalNfse(const QString& tabela, const QString& recno, const QString& empresa,
                           const QString& movimento, const QString& chave, const QString& numeroNfse) {
    const QDateTime agora = DataHoraHoje.isValid() ? DataHoraHoje : QDateTime::currentDateTime();
    QString falha;
    {
        Transacao t(Rede());
        if (!t.iniciada()) {
            falha = Rede().erro().mensagem;
        } else if (const QString outra = ValorSql(QStringLiteral("select protocolo from ") + tabela +
                                                      QStringLiteral(" where recno=") + Aspas(recno) +
                                                      QStringLiteral(" for update"),
                                                  &Rede())
                                             .trimmed();
                   ChaveNacionalNfse(outra) && outra != chave.trimmed()) {
            // The movement got its note elsewhere meanwhile: this one is a
            // second note for the same service and must not hide the first.
            falha = QStringLiteral("o movimento já tem a NFS-e de chave ") + outra +
                    QStringLiteral(", gravada por outra estação; esta nota saiu em duplicidade e deve ser cancelada");
            t.desfaz();
        } else {
            VigiaFalhasSql vigia;
            const bool gravou =
                ExecutaSql(QStringLiteral("update ") + tabela + QStringLiteral(" set protocolo=") + Aspas(chave) +
                               QStringLiteral(",emissao=if(emissao is null or emissao='',") +
                               Aspas(agora.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) +
                               QStringLiteral(",emissao)") + QStringLiteral(",tiponota=") + Aspas(QStringLiteral("E")) +
                               QStringLiteral(",nf=") + Aspas(numeroNfse) + QStringLiteral(" where recno=") +
                               Aspas(recno),
                           &Rede(), false) &&
                ExecutaSql(
                    QStringLiteral("update recpag set nf=") + Aspas(numeroNfse) + QStringLiteral(" where empresa=") +
                        Aspas(empresa) + QStringLiteral(" and documentoauxiliar=") + Aspas(movimento) +
                        QStringLiteral(" and documentoauxiliar is not null and documentoauxiliar<>") + Aspas(QString()),
                    &Rede(), false);
            if (!gravou || vigia.falhas() > 0) {
                falha = vigia.erro();
                t.desfaz();
            } else if (!t.confirma()) {
                falha = Rede().erro().mensagem;
            }
        }
    }
    if (falha.isEmpty()) return true;
    // After the rollback: the log row and the message survive it.
    RegistraLog(QStringLiteral("NFSE-ERRO"), QStringLiteral("NFS-e %1 (chave %2) autorizada e não gravada no movimento %3: %4")
                                                 .arg(numeroNfse, chave, movimento, falha));
    Mensagem(QStringLiteral("A NFS-e %1 foi autorizada, mas não foi gravada no movimento: ").arg(numeroNfse) + falha +
                 QStringLiteral("\r\nChave de acesso: ") + chave,
             QStringLiteral("Atenção"), QStringLiteral("OK"));
    return false;
}

bool ChaveNacionalNfse(const QString& protocolo) {
    static const QRegularExpression re(QStringLiteral("^\\d{50}$"));
    return re.match(protocolo.trimmed()).hasMatch();
}

QStringList LinhasResultadoNotasNfse(const nfse::ResultadoNfse& r) {
    if (r.status == 1) return {QStringLiteral("Status: EMPROCESSAMENTO")};
    if (r.status == 2) return {QStringLiteral("Status: ERRO"), QStringLiteral("Motivo: ") + r.motivo};
    QStringList l;
    for (const nfse::NotaRespostaNfse& n : r.notas) {
        l << QStringLiteral("Status: SUCESSO") << QStringLiteral("CNPJ: ") + n.cnpj
          << QStringLiteral("Inscricao Municipal: ") + n.inscricaoMunicipal << QStringLiteral("Serie do RPS: ") + n.serieRps
          << QStringLiteral("Número do RPS: ") + n.numeroRps << QStringLiteral("Número da NFS-e: ") + n.numeroNfse
          << QStringLiteral("Data de Emissão: ") + n.dataEmissao
          << QStringLiteral("Código de Verificação: ") + n.codigoVerificacao << QStringLiteral("Situação: ") + n.situacao
          << QStringLiteral("Data De Cancelamento: ") + n.dataCancelamento
          << QStringLiteral("Chave de Cancelamento: ") + n.chaveCancelamento << QStringLiteral("Tipo: ") + n.tipo
          << QStringLiteral("Motivo: ") + n.motivo << QStringLiteral("XML: ") + n.xml << QString()
          << QString(48, u'=') << QString();
    }
    return l;
}

// ---- e-mail ---------------------------------------------------------------------------------------------------

QString ArquivoPaginaNfse(int pagina) {
    return QStringLiteral("p%1pdfrel.jpg").arg(pagina, 3, 10, QLatin1Char('0'));
}

void ApagaPaginasNfse(const QString& pasta) {
    for (int n = 1; QFile::exists(JuntaCaminho(pasta, ArquivoPaginaNfse(n))); ++n)
        QFile::remove(JuntaCaminho(pasta, ArquivoPaginaNfse(n)));
}

QStringList PaginasNfse(const QString& pasta) {
    QStringList l;
    for (int n = 1; QFile::exists(JuntaCaminho(pasta, ArquivoPaginaNfse(n))); ++n)
        l << JuntaCaminho(pasta, ArquivoPaginaNfse(n));
    return l;
}

namespace {

QStringList CabecalhoEmail() {
    return {QStringLiteral("<html>"), QStringLiteral("<head>"), QStringLiteral("<title>Nota Simples</title>"),
            QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">"),
            QStringLiteral("</head>"), QStringLiteral("<body bgcolor=\"#FFFFFF\" text=\"#000000\">")};
}

QStringList RodapeEmail() {
    return {QStringLiteral("    <td>"),
            QStringLiteral("<font size=\"1\" face=\"Arial\"><a href=\"https://www.zelvar.com.br\">Enviado pelo "
                           "Zelvar - gestão empresarial</a></font>"),
            QStringLiteral("    </td>"), QStringLiteral("</body>"), QStringLiteral("</html>")};
}

}  // namespace

QStringList CorpoEmailNfse(const QStringList& paginas) {
    QStringList l = CabecalhoEmail();
    for (int n = 1; n <= paginas.size(); ++n) {
        l << QStringLiteral("<p class=MsoNormal><img width=816 height=1056 id=\"Imagem_x0020_3\"");
        l << QStringLiteral("src=\"cid:IMAGE%1\" alt=%2><o:p></o:p></p>").arg(n).arg(ArquivoPaginaNfse(n));
    }
    return l + RodapeEmail();
}

QStringList PreviaEmailNfse(const QStringList& paginas) {
    QStringList l = CabecalhoEmail();
    for (const QString& p : paginas) l << QStringLiteral("<img src=\"%1\">").arg(p);
    return l + RodapeEmail();
}

}  // namespace fiscal
