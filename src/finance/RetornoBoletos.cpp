/*
 * Settles receivables from a bank's return file. The billing account gives the bank and the
 * layout, the whole file is parsed, and each title with a paid amount is then looked up in
 * `recpag` and marked received, with optional extra rows for the bank fee and the interest. Every
 * title has its own transaction, so a failure stops the run but leaves the earlier titles settled.
 * The lines gathered on the way go to the caller's memo and to the log. Amounts travel as whole
 * cents and are converted only at the edge of the database and of the texts.
 */
#include "finance/RetornoBoletos.h"

#include "common/Contadores.h"
#include "core/ConexaoBanco.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Dinheiro.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "finance/Boletos.h"
#include "platform/boleto/Cnab.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "platform/sys/Caminhos.h"

#include <QFile>

namespace {

// Cents to the money type and back (the database keeps four places).
QString ReaisMemo(qint64 c) { return Dinheiro::deUnidades(c * 100).texto(2); }

// Rounds to cents before dividing, so the integer division drops nothing: 123.4567 becomes 123.46,
// that is 1234600 units, and returns 12346. A field that cannot be read as money counts as zero.
qint64 CentavosDoCampo(const Campo& c) {
    return Dinheiro::deTextoSql(c.comoTextoSql()).value_or(Dinheiro()).arredondado(2).unidades() / 100;
}

QString TextoCentavos(qint64 c) { return Dinheiro::deUnidades(c * 100).arredondado(2).textoSql(); }

// The user's name is put in front, which is why the messages passed in begin in lower case.
void Aviso(const QString& texto) {
    Mensagem(UsuarioLogado + QStringLiteral(", ") + texto, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
}

// The fee or interest entry of a settled title.
bool Lanca(Conexao& rede, const Consulta& rec, qint64 valor, const QString& tipo, const QString& conta,
           const QString& centro, qint64 nosso, const QString& historico) {
    const QString empresa = rec.campo(u"empresa").comoTextoSql();
    // The number is drawn on the same connection that holds the title's transaction. Without a
    // number nothing is inserted, and the false returned here makes the caller undo the whole
    // title.
    const QString documento = ProximoNumero(empresa, QStringLiteral("DC"), QStringLiteral("recpag"), &rede);
    if (documento.isEmpty()) return false;
    // Issue, due and payment dates of this row are all the current day, not the date the file
    // gives for the title. The computer's clock is used only when the program's own date is empty.
    const QString hoje = DataSql(DataAtual.isEmpty() ? QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) : DataAtual);
    const QString agora = DataHoraSql(DataHoraAtual.isEmpty()
                                          ? QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                                          : DataHoraAtual);
    // The row is born settled and reconciled, with expected and paid values equal. It takes
    // company, customer and account from the title, and its `NumeroDocumento` repeats the title's
    // number, which ties the two together.
    return ExecutaSql(
        QStringLiteral("insert into recpag (Empresa,cliente,Documento,DataDocumento,DataVencimento,DataPagamento,"
                       "ValorPrevisto,ValorReal,Conciliado,Tipo,CustoSecundario,CustoPrincipal,FormaPagamento,operador,"
                       "datahoraatualizado,ClienteConta,TipoLancamento,NumeroDocumento,Historico)  VALUES (") +
            Aspas(empresa) + u',' + Aspas(rec.campo(u"cliente").comoTextoSql()) + u',' + Aspas(documento) + u',' + hoje +
            u',' + hoje + u',' + hoje + u',' + Aspas(TextoCentavos(valor)) + u',' + Aspas(TextoCentavos(valor)) +
            QStringLiteral(",'SIM',") + Aspas(tipo) + u',' + Aspas(conta) + u',' + Aspas(centro) +
            QStringLiteral(",'DINHEIRO',") + Aspas(UsuarioLogado) + u',' + agora + u',' +
            Aspas(rec.campo(u"clienteconta").comoTextoSql()) + QStringLiteral(",'NORMAL',") +
            Aspas(QString::number(nosso)) + u',' + Aspas(historico) + u')',
        &rede);
}

}  // namespace

// Returns false when the bank, the file or its content is refused, before anything is written, and
// also when a title fails midway, in which case earlier titles stay settled. True means that the
// file was gone through, not that a title was settled. Lines are appended to `memo`, which is not
// cleared.
bool LerRetornoBaixa(const QString& arquivo, const QString& pasta, const QString& clienteConta,
                     const ContasRetorno& contas, QStringList& memo, bool dataCredito) {
    Conexao& rede = FormProceda->ZelvarRede;
    ConectaSeNecessario(rede);
    const QString codigo = CodigoBancoDaConta(clienteConta);
    const TipoCobranca tipo = TipoCobrancaDoBanco(int(TextoParaInteiro(codigo)));
    // Checked before the file is opened, so a file of an unsupported bank is never parsed under
    // another bank's rules.
    if (!BancoSuportado(tipo)) {
        Aviso(QStringLiteral("o retorno do banco ") + (tipo == TipoCobranca::Nenhum ? codigo : NomeBancoCobranca(tipo)) +
              QStringLiteral(" (conta ") + clienteConta + QStringLiteral(") não é lido por este sistema") +
              MotivoBancoRecusado(tipo) + QStringLiteral(". Nenhum título foi baixado."));
        return false;
    }
    Consulta conta(&rede);
    AbreSql(conta, rede, QStringLiteral("select layoutcnab from conta where clienteconta=") + Aspas(clienteConta), true);
    // The 400 layout is chosen only when the account's layout text contains "400". An account not
    // found, or a query that did not open, leaves this false.
    const bool cnab400 = conta.ativo() && !conta.vazio() && conta.campo(0).comoTextoSql().contains(QStringLiteral("400"));
    const QString caminho = JuntaCaminho(pasta, arquivo);
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        Aviso(QStringLiteral("não foi possível abrir o arquivo de retorno ") + caminho + QStringLiteral("."));
        return false;
    }
    const RetornoCnab retorno = LeRetornoCnab(tipo, cnab400, f.readAll());
    if (!retorno.valido()) {
        Aviso(QStringLiteral("o arquivo de retorno ") + arquivo + QStringLiteral(" não pode ser lido (") + retorno.erro +
              QStringLiteral("). Nenhum título foi baixado."));
        return false;
    }

    // What the reader skipped or completed is told first, line by line.
    QStringList linhas;
    for (const QString& a : retorno.avisos) linhas << QStringLiteral(" Arquivo ") + a;
    if (!retorno.avisos.isEmpty()) linhas << QString();
    // An extra row needs both its account and its centre. If either is blank, no such row is
    // posted for any title of the file.
    const bool postaTarifa = !contas.tarifaConta.trimmed().isEmpty() && !contas.tarifaCentro.trimmed().isEmpty();
    const bool postaJuros = !contas.jurosConta.trimmed().isEmpty() && !contas.jurosCentro.trimmed().isEmpty();
    // Settles one title with its fee and interest rows; its memo lines are
    // added only when they stand.
    const auto baixa = [&](const TituloRetorno& t, QStringList& doTitulo) {
        const qint64 n = t.nossoNumero;
        Consulta rec(&rede);
        // The lock taken here lasts until the title's transaction ends, so the type tested below
        // cannot change before the update. A query that fails returns false and stops the run,
        // unlike an empty result.
        if (!AbreSql(rec, rede,
                     QStringLiteral("select recno,documento,conciliado,empresa,cliente,clienteconta,tipo,datapagamento,"
                                    "valorprevisto,valorreal from recpag where numerodocumento = '") +
                         QString::number(n) + QStringLiteral("' and clienteconta=") + Aspas(clienteConta) +
                         QStringLiteral(" and (tipo=2 or tipo=4) for update"),
                     false) ||
            !rec.ativo())
            return false;
        // A title that is not found is a note, not a failure: returning true keeps the line in the
        // memo and lets the next titles go on.
        if (rec.vazio()) {
            doTitulo << QStringLiteral(" Nao encontrado ") + QString::number(n);
            return true;
        }
        // Leaving before the update and the inserts is what keeps a repeated file from posting the
        // fee and the interest twice.
        if (rec.campo(u"tipo").comoTextoSql().trimmed() == u"4") {
            doTitulo << QStringLiteral(" Título encontra-se baixado :") + QString::number(n)
                     << QStringLiteral(" Documento :") + rec.campo(u"documento").comoTextoSql()
                     << QStringLiteral(" Cliente :") + rec.campo(u"cliente").comoTextoSql() << QString();
            return true;
        }
        const qint64 previsto = CentavosDoCampo(rec.campo(u"valorprevisto"));
        doTitulo << QStringLiteral(" Localizado Boleto :") + QString::number(n)
                 << QStringLiteral("    Documento: ") + rec.campo(u"documento").comoTextoSql();
        // A difference is only reported; the title is settled all the same.
        if (previsto != t.valorPagoCentavos)
            doTitulo << QStringLiteral("    Valor recebido diferente do previsto: ") + ReaisMemo(t.valorPagoCentavos);
        // A record without the credit date (some banks leave it blank on a
        // payment credited later) is settled on its occurrence date, and the
        // memo says so; a title with neither date is not settled at all.
        QDate data = dataCredito ? t.dataCredito : t.dataOcorrencia;
        if (dataCredito && !data.isValid() && t.dataOcorrencia.isValid()) {
            data = t.dataOcorrencia;
            doTitulo << QStringLiteral("    Sem data de crédito no arquivo: baixado na data da ocorrência ") +
                            data.toString(QStringLiteral("dd/MM/yyyy"));
        }
        if (!data.isValid()) {
            doTitulo << QStringLiteral("    Sem data de pagamento no arquivo (linha ") + QString::number(t.linha) +
                            QStringLiteral("): título não baixado")
                     << QString();
            return true;
        }
        doTitulo << QString();
        // When interest gets its own row, the title is valued at the expected amount so that the
        // interest is not counted twice. Expected 100.00, paid 103.00 with 3.00 interest: the
        // title takes 100.00 and the extra row 3.00. Without interest accounts the title takes the
        // full 103.00.
        const qint64 valor = postaJuros && t.jurosCentavos > 0 ? previsto : t.valorPagoCentavos;
        // The chain stops at the first step that fails, and its false undoes the steps before it.
        // The fee is posted as type "3", paid, and the interest as type "4", received; a step that
        // does not apply counts as done.
        return ExecutaSql(QStringLiteral("update recpag set tipo=4,datapagamento=") +
                              DataSql(data.toString(QStringLiteral("dd/MM/yyyy"))) +
                              QStringLiteral(",conciliado='SIM',valorreal=") + Aspas(TextoCentavos(valor)) +
                              QStringLiteral(" where recno=") + QString::number(rec.campo(u"recno").comoInteiro()),
                          &rede) &&
               (!postaTarifa || t.tarifaCentavos <= 0 ||
                Lanca(rede, rec, t.tarifaCentavos, QStringLiteral("3"), contas.tarifaConta, contas.tarifaCentro, n,
                      QStringLiteral("Tarifa Bancária lançada por Baixa Automática"))) &&
               (!postaJuros || t.jurosCentavos <= 0 ||
                Lanca(rede, rec, t.jurosCentavos, QStringLiteral("4"), contas.jurosConta, contas.jurosCentro, n,
                      QStringLiteral("Juros pago por cliente lançada por Baixa Automática")));
    };
    // Points into `retorno.titulos`, which is not changed and outlives every use of the pointer.
    const TituloRetorno* falhou = nullptr;
    for (const TituloRetorno& t : retorno.titulos) {
        // Titles without a paid amount are passed over with no memo line.
        if (t.valorPagoCentavos <= 0) continue;
        // Each title settles whole (the receivable, its fee and interest
        // rows) or not at all.  The row lock keeps a second reading of the
        // same file waiting, and it then finds the title received.
        QStringList doTitulo;
        bool ok;
        {
            Transacao unidade(rede);
            VigiaFalhasSql vigia;
            ok = unidade.iniciada() && baixa(t, doTitulo);
            // A refused commit counts as a failure like any other, so the title's lines are
            // dropped along with its rows.
            if (ok) ok = unidade.confirma();
            if (!ok) unidade.desfaz();
        }
        if (!ok) {
            falhou = &t;
            break;
        }
        linhas << doTitulo;
    }
    if (falhou) {
        // What stood is told and logged; the file can be read again once the
        // fault is mended, the titles settled already are then only listed.
        memo << linhas;
        const QString n = QString::number(falhou->nossoNumero);
        RegistraLog(QStringLiteral("Baixa Banco Automática"),
                    QStringLiteral("Arquivo:") + arquivo + QStringLiteral(" processado até o título ") + n +
                        QStringLiteral(": falha ao gravar a baixa dele\r\n") + linhas.join(QStringLiteral("\r\n")));
        Aviso(QStringLiteral("a baixa do título ") + n + QStringLiteral(" do arquivo ") + arquivo +
              QStringLiteral(" não pôde ser gravada; os títulos lidos antes dele foram baixados, ele e os seguintes não. "
                             "Leia o arquivo de novo quando o problema for resolvido."));
        return false;
    }
    memo << linhas;
    const QString texto = linhas.join(QStringLiteral("\r\n"));
    // The log gets an entry only when there is something to tell; a file without paid titles or
    // warnings leaves none.
    if (!texto.isEmpty())
        RegistraLog(QStringLiteral("Baixa Banco Automática"), QStringLiteral("Arquivo:") + arquivo + QStringLiteral("\r\n") + texto);
    return true;
}
