#include "finance/Boletos.h"

#include "common/Contadores.h"
#include "core/ConexaoBanco.h"
#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "core/Progresso.h"
#include "formularios/RegistroFormularios.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Dinheiro.h"
#include "platform/boleto/Bancos.h"
#include "platform/boleto/Cnab.h"
#include "platform/sys/Caminhos.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QFile>
#include <cmath>

namespace {

Conexao& ConexaoOuRede(Conexao* c) { return c ? *c : FormProceda->ZelvarRede; }

void AvisaSemNumero(const QString& clienteConta, const QString& detalhe) {
    RegistraLog(QStringLiteral("Boleto"), QStringLiteral("Conta=") + clienteConta + QStringLiteral("  ") + detalhe);
    Mensagem(UsuarioLogado + QStringLiteral(", não foi possível obter o próximo nosso número da conta [") +
                 clienteConta + QStringLiteral("]. ") + detalhe,
             QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
}

// One boleto of the print set, from its receivable: the dates and value as
// stored, the number, customer and payer block as the caller settled them.
// Shown by the executor when refused.
bool InsereBoletoImpressao(Conexao& tmp, const Consulta& receber, const QString& numero, const QString& nf,
                           const QString& documento, const QString& cliente, const QString& conta,
                           const QString& bloco) {
    return ExecutaSql(QStringLiteral("insert into boleto (DataDocumento,NumeroDocumento,DataVencimento,nf,ValorPrevisto,"
                                     "Documento,Cliente,ClienteConta,Complemento) values(") +
                          DataSql(receber.campo(u"DataDocumento").comoTexto()) + u',' + Aspas(numero) + u',' +
                          DataSql(receber.campo(u"DataVencimento").comoTexto()) + u',' + Aspas(nf) + u',' +
                          FloatSql(receber.campo(u"ValorPrevisto").comoReal()) + u',' + Aspas(documento) + u',' +
                          Aspas(cliente) + u',' + Aspas(conta) + u',' + Aspas(bloco) + u')',
                      &tmp);
}

}  // namespace

QString ProximoNossoNumero(const QString& clienteConta, Conexao* conexao) {
    Conexao& c = ConexaoOuRede(conexao);
    ConectaSeNecessario(c);
    const QString conta = Aspas(clienteConta);
    // The row lock of the UPDATE serialises the workstations and
    // LAST_INSERT_ID(expr) hands the value to this session alone; the text
    // column is read as a number and stored back without leading zeros.
    const QString toma =
        QStringLiteral("update conta set NossoNumero=LAST_INSERT_ID(CAST(COALESCE(NULLIF(TRIM(NossoNumero),''),'0')"
                       " AS UNSIGNED)+1) where clienteconta=") +
        conta;
    for (int passagem = 0; passagem < LimitePassagensContador; ++passagem) {
        if (!ExecutaSqlSemReplicacao(toma, &c, false, true) || c.linhasAfetadas() == 0) {
            AvisaSemNumero(clienteConta, QStringLiteral("Verifique o cadastro da conta."));
            return QString();
        }
        const QString n = QString::number(c.ultimoIdInserido());
        // Outside a unit the number is taken and stands (a missing journal
        // row is logged); inside one the unit must not commit without it.
        if (ReplicacaoAtiva == QLatin1String("1") &&
            !RegistraSincronia(
                c, QStringLiteral("sql"), QStringLiteral("conta"), QString(),
                QStringLiteral("update conta set nossonumero='") + n + QStringLiteral("' where clienteconta=") + conta,
                QString()) &&
            c.profundidadeTransacao() > 0)
            return QString();
        // Compared as a number, so a title stored as "00000123" holds 123.
        Consulta q(&c);
        AbreSql(q, c,
                QStringLiteral("select recno from recpag where (tipo=2 or tipo=4) and numerodocumento=") + n +
                    QStringLiteral(" and clienteconta=") + conta,
                true);
        if (q.ativo() && q.vazio()) return n;
        if (!q.ativo()) {
            AvisaSemNumero(clienteConta, QStringLiteral("Falha ao consultar os títulos da conta."));
            return QString();
        }
    }
    AvisaSemNumero(clienteConta, QStringLiteral("Os últimos ") + QString::number(LimitePassagensContador) +
                                     QStringLiteral(" números já estão em uso; ajuste o nosso número da conta."));
    return QString();
}

// ---- the issue run ----------------------------------------------------------------

QString BlocoSacado(const ClienteBoleto& c) {
    QString primeira;
    if (!c.cgc.isEmpty()) {
        const QString cnpj = c.cgc.mid(0, 2) + u'.' + c.cgc.mid(2, 3) + u'.' + c.cgc.mid(5, 3) + c.cgc.mid(8, 8);
        primeira = c.nome != c.fantasia
                       ? c.nome + QStringLiteral(" (") + c.fantasia.left(10) + QStringLiteral(")   CNPJ:") + cnpj
                       : c.nome + QStringLiteral("  CNPJ:") + cnpj;
    } else {
        primeira = c.nome + QStringLiteral("   CPF:") + c.cpf;
    }
    primeira += QStringLiteral("\r\n");
    if (!c.enderecocob.isEmpty())
        return primeira + c.enderecocob + u' ' + c.bairrocob + QStringLiteral("\r\n") + c.cidadecob +
               QStringLiteral(" - ") + c.ufcob + QStringLiteral(" - Cep:") + c.cepcob;
    return primeira + c.endereco + u',' + c.numero + u' ' + c.bairro + QStringLiteral("\r\n") + c.cidade +
           QStringLiteral(" - ") + c.uf + QStringLiteral(" - Cep:") + c.cep;
}

void SeparaDigito(const QString& texto, QString& numero, QString& digito) {
    const int traco = texto.indexOf(u'-');
    numero = traco < 0 ? QString() : texto.left(traco);
    digito = (traco < 0 ? texto : texto.mid(traco + 1)).left(20).trimmed();
}

qint64 JurosDiaCentavos(qint64 valorCentavos, double jurosMoraMes) {
    // Rate in hundredths of a percent, so 0.033 %/month or 2 % stay exact.
    const qint64 taxa = qint64(std::llround(jurosMoraMes * 100.0));
    const qint64 divisor = 100LL * 100LL * 30LL;
    const qint64 produto = valorCentavos * taxa;
    return produto >= 0 ? (produto + divisor / 2) / divisor : -((-produto + divisor / 2) / divisor);
}

namespace {

const QString TituloAtencao = QStringLiteral("Atenção");

QDate DataDoServidor() {
    const QDate d = QDate::fromString(DataAtual, QStringLiteral("dd/MM/yyyy"));
    if (d.isValid()) return d;
    return DataHoje.isValid() ? DataHoje : QDate::currentDate();
}

qint64 Centavos(const Campo& c) {
    const Dinheiro d = Dinheiro::deTextoSql(c.comoTextoSql()).value_or(Dinheiro());
    const qint64 u = d.unidades();
    return u >= 0 ? (u + 50) / 100 : -((-u + 50) / 100);
}

QString ReaisTexto(qint64 centavos) {
    QString inteiro = QString::number(centavos / 100);
    for (int i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, u'.');
    return inteiro + u',' + QStringLiteral("%1").arg(centavos % 100, 2, 10, QLatin1Char('0'));
}

ClienteBoleto LeCliente(Conexao& rede, const QString& fantasia, QString* extra2 = nullptr) {
    ClienteBoleto c;
    Consulta q(&rede);
    AbreSql(q, rede,
            QStringLiteral("select nome,fantasia,cgc,cpf,endereco,numero,bairro,cidade,uf,cep,enderecocob,bairrocob,"
                           "cidadecob,ufcob,cepcob,Extra2 from cliente where fantasia=") +
                Aspas(fantasia),
            true);
    if (!q.ativo() || q.vazio()) return c;
    auto t = [&](const char* n) { return q.campo(QString::fromLatin1(n)).comoTextoSql(); };
    c = ClienteBoleto{t("nome"), t("fantasia"), t("cgc"), t("cpf"), t("endereco"), t("numero"), t("bairro"),
                      t("cidade"), t("uf"), t("cep"), t("enderecocob"), t("bairrocob"), t("cidadecob"), t("ufcob"),
                      t("cepcob")};
    if (extra2) *extra2 = t("Extra2");
    return c;
}

// The bank kind of an account, through `conta.NomeBanco` and `banco`.
TipoCobranca TipoDaConta(Conexao& rede, const QString& clienteConta, QString* nomeBanco = nullptr) {
    Consulta q(&rede);
    AbreSql(q, rede,
            QStringLiteral("select banco.codigo, conta.NomeBanco from conta left join banco on "
                           "banco.descricao=conta.NomeBanco where conta.clienteconta=") +
                Aspas(clienteConta),
            true);
    if (!q.ativo() || q.vazio()) return TipoCobranca::Nenhum;
    if (nomeBanco) *nomeBanco = q.campo(1).comoTextoSql();
    return TipoCobrancaDoBanco(int(TextoParaInteiro(q.campo(0).comoTextoSql())));
}

// The title characteristic of the account's collection: "1" simple to "5"
// vendor; any other value, blank included, is a discounted title, as the
// account register has always meant it.
QString CaracteristicaTitulo(const QString& modalidadeOutros) {
    const QString m = modalidadeOutros.trimmed();
    return m.size() == 1 && m.at(0) >= u'1' && m.at(0) <= u'5' ? m : QStringLiteral("4");
}

// The account's columns the run reads for its boletos and its file.
const QString ColunasConta = QStringLiteral(
    "DiasProtesto,nomecedente,cpfcnpj,agencia,numeroconta,codigocedente,convenio,empresa,especie,aceite,layoutboleto,"
    "localpagamento,Multa,jurosmora,modalidadecobrancacedente,modalidadecobrancaoutros,carteira,codinstrucao1,"
    "codinstrucao2,layoutcnab");

// The payee as the barcode and the remittance take it, and the settings of
// the account every title carries, from the account's row (ColunasConta).
struct DadosConta {
    ContaCedente cedente;
    CedenteCnab remessa;
    TituloCnab modelo;
    bool cnab400 = false;
};

DadosConta DadosDaConta(const Consulta& conta, TipoCobranca tipo, const QString& nomeBanco) {
    auto c = [&](const char* n) { return conta.campo(QString::fromLatin1(n)).comoTextoSql().trimmed(); };
    DadosConta d;
    ContaCedente& cedente = d.cedente;
    SeparaDigito(c("agencia"), cedente.agencia, cedente.agenciaDigito);
    SeparaDigito(c("numeroconta"), cedente.conta, cedente.contaDigito);
    cedente.carteira = c("carteira");
    cedente.convenio = c("convenio");
    cedente.codigoCedente = c("codigocedente");
    cedente.modalidade = c("modalidadecobrancacedente");
    cedente.posto = cedente.agenciaDigito;  // Sicredi's "posto" is kept after the agency's "-"
    // Banco do Nordeste's file takes its wallet from the collection modality
    // "outros"; the account's wallet is the operation code of its barcode.
    const QString carteiraArquivo =
        tipo == TipoCobranca::BancoDoNordeste ? c("modalidadecobrancaoutros") : cedente.carteira;
    d.remessa = CedenteCnab{c("nomecedente"), c("cpfcnpj"), cedente.agencia, cedente.agenciaDigito, cedente.conta,
                            cedente.contaDigito, cedente.convenio, cedente.codigoCedente, carteiraArquivo,
                            cedente.modalidade, nomeBanco, CaracteristicaTitulo(c("modalidadecobrancaoutros"))};
    d.cnab400 = c("layoutcnab").contains(QStringLiteral("400"));
    const double multa = conta.campo(u"Multa").comoReal();
    d.modelo.multaPercentual = multa > 0 ? multa : 0;
    d.modelo.jurosMoraPercentual = conta.campo(u"jurosmora").comoReal();
    d.modelo.diasProtesto = int(TextoParaInteiro(c("DiasProtesto")));
    d.modelo.especie = c("especie").isEmpty() ? QStringLiteral("DM") : c("especie");
    d.modelo.aceite = c("aceite") == QLatin1String("S");
    d.modelo.instrucao1 = c("codinstrucao1");
    d.modelo.instrucao2 = c("codinstrucao2");
    return d;
}

// Why an agency typed without its "-" is refused: what to type instead.
// Sicredi keeps its "posto" after the "-", the others the agency's digit.
QString AgenciaSemDigito(const QString& agencia, TipoCobranca tipo) {
    const QString depois = tipo == TipoCobranca::Sicred ? QStringLiteral("posto") : QStringLiteral("dígito");
    return QStringLiteral("a agência ") + agencia + QStringLiteral(" está sem o \"-\" e o ") + depois +
           QStringLiteral(", e sem o \"-\" o número da agência não é lido: no cadastro da conta digite ") + agencia +
           QStringLiteral("-<") + depois + QStringLiteral(">") +
           (tipo == TipoCobranca::Sicred ? QString()
                                         : QStringLiteral(", ou ") + agencia +
                                               QStringLiteral("- quando a agência não tem dígito"));
}

// Refuses, telling the user, an account the run cannot issue for: its bank,
// its wallet, the account fields the bank needs and, for a remittance, the
// layout and what the file asks of the account.  Asked of every account of
// a set before any nosso número is drawn, so that a refusal the run can know
// never comes after a number was taken.
bool RecusaBanco(Conexao& rede, const QString& clienteConta, bool remessa) {
    QString nomeBanco;
    const TipoCobranca tipo = TipoDaConta(rede, clienteConta, &nomeBanco);
    if (BancoSuportado(tipo)) {
        Consulta conta(&rede);
        // Shown by the query routine when it fails: the account is then not issued.
        if (!AbreSql(conta, rede,
                     QStringLiteral("select ") + ColunasConta + QStringLiteral(" from conta where clienteconta=") +
                         Aspas(clienteConta),
                     true) ||
            !conta.ativo() || conta.vazio())
            return true;
        DadosConta d = DadosDaConta(conta, tipo, nomeBanco);
        // A stand-in title of 100,00 with the account's interest, fine and
        // protest (as if its payer asked for one): the file must take them all.
        d.modelo.valorCentavos = 10000;
        d.modelo.jurosDiaCentavos = JurosDiaCentavos(d.modelo.valorCentavos, d.modelo.jurosMoraPercentual);
        QString recusa = ProvaContaCobranca(tipo, d.cedente, remessa ? &d.remessa : nullptr, d.cnab400, d.modelo);
        if (recusa.isEmpty()) return false;
        const QString agencia = conta.campo(u"agencia").comoTextoSql().trimmed();
        if (!agencia.isEmpty() && !agencia.contains(u'-')) {
            // The register's agency is its number, a "-" and its digit: typed
            // without the "-" it reads as no agency at all, and the bank's
            // refusal would ask for a field the person did fill in.  When the
            // agency read as typed, with a stand-in digit, changes the
            // answer, the missing "-" is the cause.
            DadosConta digitada = d;
            digitada.cedente.agencia = digitada.remessa.agencia = agencia;
            digitada.cedente.agenciaDigito = digitada.remessa.agenciaDigito = digitada.cedente.posto = QStringLiteral("0");
            if (ProvaContaCobranca(tipo, digitada.cedente, remessa ? &digitada.remessa : nullptr, digitada.cnab400,
                                   digitada.modelo) != recusa)
                recusa = AgenciaSemDigito(agencia, tipo);
        }
        Mensagem(UsuarioLogado + QStringLiteral(", ") + recusa + QStringLiteral(" (conta ") + clienteConta +
                     QStringLiteral("). Nenhum boleto foi gerado."),
                 TituloAtencao, QStringLiteral("OK"), 0, 255);
        return true;
    }
    // A receivable without its collection account, or one whose account is
    // not registered or has no bank, has no bank to name: say what to fill in.
    if (clienteConta.trimmed().isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", a conta a receber não tem Conta Depósito: escolha nela a conta "
                                                "bancária de cobrança e gere o boleto novamente. Nenhum boleto foi gerado."),
                 TituloAtencao, QStringLiteral("OK"), 0, 255);
        return true;
    }
    if (tipo == TipoCobranca::Nenhum && nomeBanco.trimmed().isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", a Conta Depósito ") + clienteConta +
                     QStringLiteral(" da conta a receber não está cadastrada ou não tem banco: informe o banco no "
                                    "cadastro da conta ou escolha outra Conta Depósito. Nenhum boleto foi gerado."),
                 TituloAtencao, QStringLiteral("OK"), 0, 255);
        return true;
    }
    const QString banco = tipo == TipoCobranca::Nenhum ? nomeBanco : NomeBancoCobranca(tipo);
    Mensagem(UsuarioLogado + QStringLiteral(", boletos do banco ") + banco + QStringLiteral(" (conta ") +
                 clienteConta + QStringLiteral(") não são emitidos por este sistema") + MotivoBancoRecusado(tipo) +
                 QStringLiteral(". Nenhum boleto foi gerado."),
             TituloAtencao, QStringLiteral("OK"), 0, 255);
    return true;
}

// The receivable a work row without a nosso número stands for: the only open
// receivable of its account with that document.  0 when none or several.
qint64 RecebivelDoDocumento(Conexao& rede, const QString& clienteConta, const QString& documento) {
    Consulta q(&rede);
    AbreSql(q, rede,
            QStringLiteral("select recno from recpag where tipo=2 and clienteconta=") + Aspas(clienteConta) +
                QStringLiteral(" and documento=") + Aspas(documento) + QStringLiteral(" limit 2"),
            true);
    if (!q.ativo() || q.vazio()) return 0;
    const qint64 recno = q.campo(0).comoInteiro();
    q.proximo();
    return q.eof() ? recno : 0;
}

// Gives a receivable the account's next nosso número; empty when none.  The
// counter and the receivable change together, so a number drawn is never
// lost to a failed write of the receivable.
QString Numera(Conexao& rede, qint64 recno, const QString& clienteConta) {
    Transacao unidade(rede);
    const QString n = ProximoNossoNumero(clienteConta, &rede);
    if (n.isEmpty()) return n;
    if (!ExecutaSql(QStringLiteral("update recpag set NumeroDocumento='") + n + QStringLiteral("' where recno=") +
                        QString::number(recno),
                    &rede) ||
        !unidade.confirma())
        return QString();
    return n;
}

// Fills the work table from the workstation's marks.  False when the run
// must stop (a refused account, a number not taken).
bool PreencheDasMarcas(Conexao& rede, Conexao& tmp, bool boletofantasia, bool remessa) {
    Consulta marcas(&tmp);
    AbreSql(marcas, tmp, QStringLiteral("select marca from ") + TabelaMarca, true);
    QStringList recnos;
    if (marcas.ativo())
        for (marcas.primeiro(); !marcas.eof(); marcas.proximo()) {
            const qint64 r = TextoParaInteiro(marcas.campo(0).comoTextoSql());
            if (r > 0) recnos << QString::number(r);
        }
    if (recnos.isEmpty()) return true;
    const QString condicao = QStringLiteral(" recno in (") + recnos.join(u',') + QStringLiteral(") ");
    Consulta contas(&rede);
    if (!AbreSql(contas, rede,
                 QStringLiteral("select clienteconta from recpag where") + condicao +
                     QStringLiteral("group by clienteconta order by clienteconta"),
                 true) ||
        !contas.ativo())
        return false;
    // Each receivable is numbered on its own account: every account of the
    // marks is asked before the first number is taken.
    for (contas.primeiro(); !contas.eof(); contas.proximo())
        if (RecusaBanco(rede, contas.campo(0).comoTextoSql(), remessa)) return false;

    Consulta rec(&rede);
    AbreSql(rec, rede,
            QStringLiteral("select recno,DataDocumento,NumeroDocumento,DataVencimento,nf,ValorPrevisto,Documento,"
                           "Cliente,ClienteConta from recpag where") +
                condicao + QStringLiteral("order by documento"),
            true);
    if (!LimpaTabelaTmp(QStringLiteral("boleto"), QStringLiteral("tmp")) || !rec.ativo()) return false;
    Q_UNUSED(boletofantasia);
    for (rec.primeiro(); !rec.eof(); rec.proximo()) {
        auto t = [&](const char* n) { return rec.campo(QString::fromLatin1(n)).comoTextoSql(); };
        const QString cliente = t("Cliente"), conta = t("ClienteConta");
        const QString bloco = BlocoSacado(LeCliente(rede, cliente));
        QString numero = t("NumeroDocumento").trimmed();
        if (numero.isEmpty()) {
            numero = Numera(rede, rec.campo(u"recno").comoInteiro(), conta);
            if (numero.isEmpty()) return false;
        }
        // Shown by the executor: a boleto missing from the set is not printed
        // as if the set were whole.
        if (!InsereBoletoImpressao(tmp, rec, numero, t("nf"), t("Documento"), cliente, conta, bloco))
            return false;
    }
    return true;
}

}  // namespace

namespace {

// The batch number is raised and the file written as one unit: the counter
// moves only when the whole file is on disk under its final name.  The row
// lock of the UPDATE keeps a second workstation's remittance of the account
// waiting until this one is done, so each gets its own number.
bool GravaRemessa(Conexao& rede, const QString& clienteConta, TipoCobranca tipo, bool cnab400, RemessaCnab& arquivo) {
    const QString pasta = JuntaCaminho(PastaPrograma(), QStringLiteral("txt"));
    QString falha;
    {
        Transacao unidade(rede);
        const qint64 lote = TomaNumeroLote(rede, clienteConta);
        if (lote <= 0) {
            falha = QStringLiteral("não foi possível numerar o lote da conta ") + clienteConta;
        } else {
            arquivo.numeroRemessa = lote;
            const QDate hoje = DataDoServidor();
            arquivo.geracao = QDateTime(hoje, QTime::currentTime());
            const QByteArray bytes = EscreveRemessaCnab(tipo, cnab400, arquivo, &falha);
            QString nome = JuntaCaminho(pasta, NomeArqRemessa(CodigoBancoDaConta(clienteConta), lote, hoje));
            // Banrisul takes a 240 file only with the extension ".240".
            if (tipo == TipoCobranca::Banrisul && !cnab400) nome = nome.left(nome.size() - 4) + QStringLiteral(".240");
            if (!bytes.isEmpty()) {
                QDir().mkpath(pasta);
                const QString lateral = nome + QStringLiteral(".parcial");
                QFile f(lateral);
                if (QFile::exists(nome)) {
                    falha = QStringLiteral("o arquivo ") + nome + QStringLiteral(" já existe");
                } else if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() ||
                           !f.flush()) {
                    falha = QStringLiteral("não foi possível gravar ") + lateral;
                } else {
                    f.close();
                    if (!QFile::rename(lateral, nome)) falha = QStringLiteral("não foi possível gravar ") + nome;
                }
                if (!falha.isEmpty()) QFile::remove(lateral);
            }
            if (falha.isEmpty() && !unidade.confirma()) {
                QFile::remove(nome);
                falha = QStringLiteral("o número do lote não foi gravado");
            }
        }
    }
    if (!falha.isEmpty()) {
        RegistraLog(QStringLiteral("Boleto"), QStringLiteral("Remessa da conta ") + clienteConta + QStringLiteral(": ") + falha);
        Mensagem(UsuarioLogado + QStringLiteral(", o arquivo de lote não foi gerado: ") + falha +
                     QStringLiteral(". O número do lote não foi alterado."),
                 TituloAtencao, QStringLiteral("OK"), 0, 255);
        return false;
    }
    Mensagem(UsuarioLogado + QStringLiteral(", Arquivo de Lote Gerado com Sucesso na Pasta ") + pasta + QStringLiteral(" !!!"),
             TituloAtencao, QStringLiteral("ERRO"));
    return true;
}

}  // namespace

qint64 TomaNumeroLote(Conexao& conexao, const QString& clienteConta) {
    if (!ExecutaSqlSemReplicacao(QStringLiteral("update conta set numeroLote=LAST_INSERT_ID(coalesce(numeroLote,0)+1)"
                                                " where clienteconta=") +
                                     Aspas(clienteConta),
                                 &conexao, false, true) ||
        conexao.linhasAfetadas() == 0)
        return 0;
    return qint64(conexao.ultimoIdInserido());
}

QString NomeArqRemessa(const QString& codigoBanco, qint64 lote, const QDate& data) {
    const QString prefixo = PrefixoRemessa(codigoBanco);
    if (prefixo.isEmpty()) return QStringLiteral("Remessa") + QString::number(lote) + QStringLiteral(".rem");
    return prefixo + QString::number(lote) + data.toString(QStringLiteral("ddMMyy")) + QStringLiteral(".rem");
}

bool EmitirBoletos(bool visualizar, bool remessa, bool pdf, QString arquivoPdf, const QString& mensagem) {
    if (!visualizar && !remessa && !pdf) {
        Mensagem(QStringLiteral("Deve ser passado nos parâmetros como verdadeiro pelo menos uma das opções "
                                "visualizar,gerar remessa ou salvar em PDF!"),
                 TituloAtencao);
        return false;
    }
    Conexao& rede = FormProceda->ZelvarRede;
    Conexao& tmp = FormProceda->Tmp;
    ConectaSeNecessario(rede);
    ConectaSeNecessario(tmp);
    const bool boletofantasia = ConfigAtiva(QStringLiteral("boletofantasia"));

    if (TabelaLocalVazia(QStringLiteral("boleto"), QStringLiteral("tmp")) &&
        !TabelaLocalVazia(TabelaMarca, QStringLiteral("tmp"), QStringLiteral("marca"))) {
        if (arquivoPdf.trimmed().isEmpty()) {
            QString digitos = SoNumeros(DataHoraAtual);
            if (digitos.size() != 14) digitos = QDateTime::currentDateTime().toString(QStringLiteral("ddMMyyyyHHmmss"));
            arquivoPdf = JuntaCaminho(PastaPrograma(), QStringLiteral("pdf"), QStringLiteral("boleto_") + digitos +
                                                                                  QStringLiteral(".pdf"));
        }
        QFile::remove(arquivoPdf);
        if (!PreencheDasMarcas(rede, tmp, boletofantasia, remessa)) return false;
    }

    Consulta linhas(&tmp);
    AbreSql(linhas, tmp, QStringLiteral("select * from boleto order by Recno"), true);
    if (!linhas.ativo() || linhas.vazio()) {
        Mensagem(UsuarioLogado + QStringLiteral(", não exite nenhum registro marcado ou posicionado para geração!"),
                 TituloAtencao);
        return false;
    }

    // The accounts of the work set; the first one's settings serve every boleto.
    // The drop only clears the last run's table; the create tells when it is still there.
    (void)ExecutaSql(QStringLiteral("drop table if exists bltmp"), &tmp);
    if (!ExecutaSql(
            QStringLiteral("create table bltmp engine=myisam select clienteconta from boleto group by clienteconta"),
            &tmp))
        return false;
    Consulta bl(&tmp);
    if (!AbreSql(bl, tmp, QStringLiteral("select clienteconta from bltmp order by clienteconta"), true) ||
        !bl.ativo())
        return false;
    const QString clienteConta = !bl.vazio() ? bl.campo(0).comoTextoSql() : QString();
    // Every account of the set, before a number is taken for a row without one.
    for (bl.primeiro(); !bl.eof(); bl.proximo())
        if (RecusaBanco(rede, bl.campo(0).comoTextoSql(), remessa)) return false;
    QString nomeBanco;
    const TipoCobranca tipo = TipoDaConta(rede, clienteConta, &nomeBanco);

    // A row a caller left without a nosso número: its receivable must be
    // known before a number is taken for it.
    struct Linha {
        qint64 recnoBoleto;
        qint64 recnoRecebivel;
    };
    QVector<Linha> semNumero;
    for (linhas.primeiro(); !linhas.eof(); linhas.proximo()) {
        if (!linhas.campo(u"NumeroDocumento").comoTextoSql().trimmed().isEmpty()) continue;
        const QString documento = linhas.campo(u"Documento").comoTextoSql();
        const qint64 r = RecebivelDoDocumento(rede, linhas.campo(u"ClienteConta").comoTextoSql(), documento);
        if (r == 0) {
            Mensagem(UsuarioLogado + QStringLiteral(", o documento ") + documento +
                         QStringLiteral(" não tem nosso número e não corresponde a um único título em aberto da conta. "
                                        "Nenhum boleto foi gerado."),
                     TituloAtencao, QStringLiteral("OK"), 0, 255);
            return false;
        }
        semNumero.push_back({linhas.campo(u"Recno").comoInteiro(), r});
    }
    for (const Linha& l : semNumero) {
        const QString n = Numera(rede, l.recnoRecebivel, clienteConta);
        if (n.isEmpty()) return false;
        // The number is taken; a boleto printed without it would not match the bank's file.
        if (!ExecutaSql(QStringLiteral("update boleto set NumeroDocumento=") + Aspas(n) +
                            QStringLiteral(" where Recno=") + QString::number(l.recnoBoleto),
                        &tmp))
            return false;
    }
    if (!semNumero.isEmpty()) AbreSql(linhas, tmp, QStringLiteral("select * from boleto order by Recno"), true);

    Consulta conta(&rede);
    AbreSql(conta, rede,
            QStringLiteral("select ") + ColunasConta + QStringLiteral(" from conta where clienteconta=") +
                Aspas(clienteConta),
            true);
    if (!conta.ativo() || conta.vazio()) return false;
    auto c = [&](const char* n) { return conta.campo(QString::fromLatin1(n)).comoTextoSql().trimmed(); };
    const DadosConta dados = DadosDaConta(conta, tipo, nomeBanco);
    const ContaCedente& cedente = dados.cedente;
    const double multa = dados.modelo.multaPercentual;
    const double juros = dados.modelo.jurosMoraPercentual;
    const int diasProtesto = dados.modelo.diasProtesto;
    const QString especie = dados.modelo.especie;
    QString local = c("localpagamento");
    if (local.isEmpty()) local = QStringLiteral("Pagar preferêncialmente nas agências deste banco");

    QString enderecoCedente;
    {
        Consulta e(&rede);
        AbreSql(e, rede,
                QStringLiteral("select endereco,bairro,cep,siglaestado,telefone from empresa where Descricao=") +
                    Aspas(c("empresa")),
                true);
        if (e.ativo() && !e.vazio()) {
            enderecoCedente = e.campo(0).comoTextoSql() + u' ' + e.campo(1).comoTextoSql() + QStringLiteral(" - ") +
                              e.campo(3).comoTextoSql() + QStringLiteral(" - Cep:") + e.campo(2).comoTextoSql();
            const QString telefone = e.campo(4).comoTextoSql().trimmed();
            if (!telefone.isEmpty()) enderecoCedente += QStringLiteral(" - Fone:") + telefone;
        }
    }

    TrabalhoBoletos trabalho;
    RemessaCnab arquivo;
    const QString layout = c("layoutboleto");
    trabalho.layout = layout == QLatin1String("lCarne") ? layout : QStringLiteral("lPadrao");
    trabalho.visualizar = visualizar && !pdf;
    trabalho.arquivoPdf = pdf ? arquivoPdf : QString();
    trabalho.dirLogo = JuntaCaminho(PastaPrograma(), QStringLiteral("btn"), QStringLiteral("boletologo"));
    const int total = linhas.totalRegistros();
    const QDate processamento = DataHoje.isValid() ? DataHoje : QDate::currentDate();
    int parcela = 0;
    for (linhas.primeiro(); !linhas.eof(); linhas.proximo()) {
        auto l = [&](const char* n) { return linhas.campo(QString::fromLatin1(n)).comoTextoSql(); };
        BoletoImpresso b;
        b.parcela = ++parcela;
        b.totalParcelas = total;
        b.vencimento = linhas.campo(u"DataVencimento").comoData();
        b.emissao = linhas.campo(u"DataDocumento").comoData();
        b.processamento = processamento;
        b.numeroDocumento = SoNumeros(l("Documento").mid(2, 12));
        b.especie = especie;
        b.aceite = c("aceite") == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N");
        b.carteira = cedente.carteira;
        b.valorCentavos = Centavos(linhas.campo(u"ValorPrevisto"));
        b.localPagamento = local;
        b.cedente = c("nomecedente");
        b.cedenteDocumento = c("cpfcnpj");
        b.cedenteEndereco = enderecoCedente;
        b.agenciaCodigoCedente = c("agencia") + u'/' + (cedente.codigoCedente.isEmpty() ? c("numeroconta")
                                                                                       : cedente.codigoCedente);
        b.nomeBanco = nomeBanco;

        const QString numero = l("NumeroDocumento").trimmed();
        TituloCobranca titulo;
        titulo.sequencia = TextoParaInteiro(numero);
        titulo.emissao = b.emissao;
        titulo.vencimento = b.vencimento;
        titulo.valorCentavos = b.valorCentavos;
        const BoletoMontado m = MontaBoleto(tipo, cedente, titulo);
        if (!m.valido()) {
            Mensagem(UsuarioLogado + QStringLiteral(", o boleto do documento ") + l("Documento") +
                         QStringLiteral(" não pode ser gerado: ") + m.erro + u'.',
                     TituloAtencao, QStringLiteral("OK"), 0, 255);
            return false;
        }
        b.codigoBanco = CodigoBancoComDigito(tipo);
        b.nossoNumero = m.nossoNumero;
        b.codigoBarras = m.codigoBarras;
        b.linhaDigitavel = m.linhaDigitavel;

        QString nota;
        if (!l("nf").isEmpty()) nota = QStringLiteral("Nota Fiscal:") + l("nf");
        if (boletofantasia) nota = QStringLiteral("Nome Fantasia:") + l("Cliente") + QStringLiteral("\r\n") + nota;
        nota = nota.trimmed();
        const QString entrada = mensagem.isEmpty() ? nota : mensagem + QStringLiteral("\r\n") + nota;
        if (!entrada.isEmpty()) b.instrucoes << entrada.split(QStringLiteral("\r\n"));
        const qint64 jurosDia = JurosDiaCentavos(b.valorCentavos, juros);
        if (jurosDia > 0)
            b.instrucoes << QStringLiteral("Cobrar juros de R$ ") + ReaisTexto(jurosDia) +
                                QStringLiteral(" por dia de atraso a partir de ") +
                                b.vencimento.addDays(1).toString(QStringLiteral("dd/MM/yyyy"));
        if (multa > 0)
            b.instrucoes << QStringLiteral("Cobrar multa de ") + QString::number(multa, 'f', 2).replace(u'.', u',') +
                                QStringLiteral("% a partir de ") +
                                b.vencimento.addDays(1).toString(QStringLiteral("dd/MM/yyyy"));
        QString extra2;
        const ClienteBoleto sacado = LeCliente(rede, l("Cliente"), &extra2);
        // The slip names the payer at the main address, as the remittance
        // registers the title; the collection address stays in the work
        // row's payer block.  A work row whose customer is gone keeps that block.
        if (!sacado.nome.isEmpty()) {
            ClienteBoleto principal = sacado;
            principal.enderecocob.clear();
            b.sacado = BlocoSacado(principal);
        } else {
            b.sacado = l("Complemento");
        }
        const bool protesta = extra2.trimmed().toUpper() == QLatin1String("S");
        if (protesta)
            b.instrucoes << QStringLiteral("Protestar em ") +
                                b.vencimento.addDays(diasProtesto).toString(QStringLiteral("dd/MM/yyyy"));
        for (const char* ins : {"codinstrucao1", "codinstrucao2"})
            if (!c(ins).isEmpty()) b.instrucoes << QStringLiteral("Instrução ") + c(ins);
        trabalho.boletos.push_back(b);

        TituloCnab tc = dados.modelo;
        tc.sequencia = titulo.sequencia;
        tc.nossoNumero = m.nossoNumero;
        tc.documento = l("Documento");
        tc.numeroDocumento = b.numeroDocumento;
        tc.usoEmpresa = numero;
        tc.emissao = b.emissao;
        tc.vencimento = b.vencimento;
        tc.valorCentavos = b.valorCentavos;
        tc.jurosDiaCentavos = jurosDia;
        tc.dataJuros = b.vencimento.addDays(1);
        if (multa > 0) tc.dataMulta = b.vencimento.addDays(1);
        tc.diasProtesto = protesta ? diasProtesto : 0;
        tc.sacadoNome = sacado.nome;
        tc.sacadoDocumento = !sacado.cgc.trimmed().isEmpty() ? sacado.cgc : sacado.cpf;
        tc.sacadoEndereco = sacado.endereco + (sacado.numero.isEmpty() ? QString() : u',' + sacado.numero);
        tc.sacadoBairro = sacado.bairro;
        tc.sacadoCep = sacado.cep;
        tc.sacadoCidade = sacado.cidade;
        tc.sacadoUf = sacado.uf;
        arquivo.titulos << tc;
    }
    if (remessa) {
        arquivo.cedente = dados.remessa;
        return GravaRemessa(rede, clienteConta, tipo, dados.cnab400, arquivo);
    }
    if (!ImprimeBoletosGancho) {
        RegistraLog(QStringLiteral("Boleto"), QStringLiteral("Impressão de boletos indisponível"));
        return false;
    }
    return ImprimeBoletosGancho(trabalho);
}

bool EmitirBoletosDasMarcas(const QString& arquivoPdf) {
    if (!LimpaTabelaTmp(QStringLiteral("boleto"), QStringLiteral("tmp"))) return false;
    return EmitirBoletos(false, false, true, arquivoPdf, QString());
}

// ---- preparation from the ledgers ---------------------------------------------------

QStringList FormasPagamentoBoleto() {
    Conexao& rede = FormProceda->ZelvarRede;
    Consulta q(&rede);
    AbreSql(q, rede, QStringLiteral("select descricao from formapag where usarboleto<>'N' and ativo<>'N'"), true);
    QStringList formas;
    if (q.ativo())
        for (q.primeiro(); !q.eof(); q.proximo()) {
            const QString f = Maiusculo(q.campo(0).comoTextoSql());
            if (!f.isEmpty()) formas << f;
        }
    return formas;
}

QStringList ContasDoTrabalho() {
    Conexao& tmp = FormProceda->Tmp;
    ConectaSeNecessario(tmp);
    Consulta q(&tmp);
    AbreSql(q, tmp, QStringLiteral("select clienteconta from boleto group by clienteconta order by clienteconta"), true);
    QStringList contas;
    if (q.ativo())
        for (q.primeiro(); !q.eof(); q.proximo()) contas << q.campo(0).comoTextoSql();
    return contas;
}

namespace {

QStringList MarcasDaEstacao(Conexao& tmp) {
    QStringList marcas;
    if (TabelaLocalVazia(TabelaMarca, QStringLiteral("tmp"), QStringLiteral("marca"))) return marcas;
    Consulta q(&tmp);
    AbreSql(q, tmp, QStringLiteral("select marca from ") + TabelaMarca, true);
    if (q.ativo())
        for (q.primeiro(); !q.eof(); q.proximo()) {
            const qint64 r = TextoParaInteiro(q.campo(0).comoTextoSql());
            if (r > 0) marcas << QString::number(r);
        }
    return marcas;
}

// The account and payment-form checks of one row; false after telling why
// (one row may give both messages).
bool ConfereLinha(const QString& conta, const QString& forma, QString& referencia, bool& primeira,
                  const QStringList& formas) {
    if (primeira) {
        referencia = conta;
        primeira = false;
    }
    bool aceita = true;
    if (conta != referencia) {
        Mensagem(UsuarioLogado + QStringLiteral(" existem contas diferentes ") + QStringLiteral("para geração de boleto !!!"),
                 TituloAtencao);
        aceita = false;
    }
    if (Maiusculo(forma).isEmpty()) {
        // Nothing typed is not a form that was refused: say what is missing.
        Mensagem(UsuarioLogado + QStringLiteral(" a forma de pagamento da conta a receber está em branco: informe nela ") +
                     QStringLiteral("uma forma de pagamento autorizada para geração de boleto") +
                     (formas.isEmpty() ? QString() : QStringLiteral(" (") + formas.join(QStringLiteral(", ")) + u')') +
                     QStringLiteral(" !!!"),
                 TituloAtencao);
        aceita = false;
    } else if (!formas.contains(Maiusculo(forma))) {
        Mensagem(UsuarioLogado + QStringLiteral(" forma de pagamento ") + forma + QStringLiteral(" não autorizada ") +
                     QStringLiteral("para geração de boleto !!!"),
                 TituloAtencao);
        aceita = false;
    }
    return aceita;
}

}  // namespace

bool PreparaBoletos(const QString& sqlLista) {
    Conexao& rede = FormProceda->ZelvarRede;
    Conexao& tmp = FormProceda->Tmp;
    ConectaSeNecessario(rede);
    ConectaSeNecessario(tmp);
    const QStringList formas = FormasPagamentoBoleto();
    const QStringList marcas = MarcasDaEstacao(tmp);

    QString referencia;
    bool primeira = true;
    int conferidas = 0;
    if (marcas.isEmpty()) {
        Consulta lista(&rede);
        if (!AbreSql(lista, rede, sqlLista, true) || !lista.ativo()) return false;
        for (lista.primeiro(); !lista.eof(); lista.proximo()) {
            ++conferidas;
            if (!ConfereLinha(lista.campo(u"clienteconta").comoTextoSql(), lista.campo(u"formapagamento").comoTextoSql(),
                              referencia, primeira, formas))
                return false;
        }
    } else {
        for (const QString& m : marcas) {
            Consulta r(&rede);
            AbreSql(r, rede, QStringLiteral("select clienteconta,formapagamento from recpag where recno=") + Aspas(m),
                    true);
            if (!r.ativo() || r.vazio()) continue;
            ++conferidas;
            if (!ConfereLinha(r.campo(0).comoTextoSql(), r.campo(1).comoTextoSql(), referencia, primeira, formas))
                return false;
        }
    }
    if (conferidas == 0) {
        Mensagem(UsuarioLogado + QStringLiteral(" não foram encontrados registros ") +
                     QStringLiteral("para gerar boleto !!!"),
                 TituloAtencao);
        return false;
    }
    // An account the system cannot issue for (its bank, wallet or data) stops
    // here, before any number.
    if (RecusaBanco(rede, referencia, false)) return false;

    Consulta lista(&rede);
    if (!AbreSql(lista, rede, sqlLista, true) || !lista.ativo()) return false;
    if (!LimpaTabelaTmp(QStringLiteral("boleto"), QStringLiteral("tmp"))) return false;
    const int total = lista.totalRegistros();
    JanelaProgresso(QStringLiteral("Gerando boletos"), QStringLiteral("criar"), QString(), 0, total);
    int passo = 0;
    for (lista.primeiro(); !lista.eof(); lista.proximo()) {
        JanelaProgresso(QString(), QStringLiteral("andamento"), QString::number(++passo), 1, 0);
        auto t = [&](const char* n) { return lista.campo(QString::fromLatin1(n)).comoTextoSql(); };
        const QString recno = QString::number(lista.campo(u"recno").comoInteiro());
        if (!marcas.isEmpty() && !marcas.contains(recno)) continue;
        QString numero = t("NUMERODOCUMENTO").trimmed();
        if (numero.isEmpty()) {
            numero = Numera(rede, recno.toLongLong(), t("clienteconta"));
            if (numero.isEmpty()) {
                JanelaProgresso(QString(), QStringLiteral("fechar"), QString(), 0, 0);
                return false;
            }
        }
        const QString bloco = BlocoSacado(LeCliente(rede, t("cliente")));
        if (!InsereBoletoImpressao(tmp, lista, numero, t("NF"), t("documento"), t("cliente"), t("clienteconta"), bloco)) {
            // Shown by the executor; the set is not handed on without this boleto.
            JanelaProgresso(QString(), QStringLiteral("fechar"), QString(), 0, 0);
            return false;
        }
    }
    JanelaProgresso(QString(), QStringLiteral("fechar"), QString(), 0, 0);
    return true;
}

void GerarBoletos(const QString& sqlLista, const QString& formulario, QString& saida) {
    saida.clear();
    Q_UNUSED(formulario);
    if (!PreparaBoletos(sqlLista)) return;
    const QString classe = QStringLiteral("TBoletoBancario");
    PedidoEntrada pedido;
    pedido.entrada = QStringLiteral("MostraBoletos");
    pedido.argumentos = {QStringLiteral("lote")};
    pedido.modal = true;
    AbreEntrada(classe, pedido);
}

QString CodigoBancoDaConta(const QString& clienteConta) {
    Conexao& rede = FormProceda->ZelvarRede;
    Consulta q(&rede);
    AbreSql(q, rede,
            QStringLiteral("select banco.codigo from conta join banco on banco.descricao=conta.NomeBanco where "
                           "conta.clienteconta=") +
                Aspas(clienteConta),
            true);
    return q.ativo() && !q.vazio() ? q.campo(0).comoTextoSql().trimmed() : QString();
}

QString PrefixoRemessa(const QString& codigoBanco) {
    static const QHash<QString, QString> prefixos{
        {QStringLiteral("453"), QStringLiteral("LOTE")}, {QStringLiteral("001"), QStringLiteral("CBB")},
        {QStringLiteral("237"), QStringLiteral("CB")},   {QStringLiteral("356"), QStringLiteral("BcoReal")},
        {QStringLiteral("341"), QStringLiteral("LT")},   {QStringLiteral("033"), QStringLiteral("LT")}};
    return prefixos.value(codigoBanco);
}

QString RecusaLoteDoDia(const QString& codigoBanco) {
    const QString prefixo = PrefixoRemessa(codigoBanco);
    if (prefixo.isEmpty()) return QString();
    // The run names its file with the batch between the prefix and the day
    // ("CB7050324.rem"): any batch of today's date counts, and so does a
    // file named without one.
    const QDir pasta(JuntaCaminho(PastaPrograma(), QStringLiteral("txt")));
    const QRegularExpression doDia(QStringLiteral("^") + QRegularExpression::escape(prefixo) + QStringLiteral("[0-9]*") +
                                   DataDoServidor().toString(QStringLiteral("ddMMyy")) + QStringLiteral("\\.rem$"));
    QString nome;
    for (const QString& arquivo : pasta.entryList(QDir::Files, QDir::Name))
        if (doDia.match(arquivo).hasMatch()) {
            nome = pasta.filePath(arquivo);
            break;
        }
    if (nome.isEmpty()) return QString();
    return QStringLiteral("Já foi gerado Lote com a data de hoje [ ") + nome +
           QStringLiteral(" ] não é possível Gerar dois lotes por dia !!!");
}
