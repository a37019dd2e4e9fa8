/*
 * Decides whether a client's support request may go ahead, from the contract in clicont and the
 * date of the latest sale in venda, and tells the operator why. VerificaContratoCliente reads
 * both, follows either the active-contract or the no-active-contract branch, and leaves the
 * explanation in MemoDescricao. Where support would be charged, OfereceContrato asks whether the
 * client wants a contract and the answer becomes the result; a yes also opens a follow-up activity
 * numbered through ProximoNumero. Connections and settings come from FormProceda, which must exist
 * before the helpers run.
 */
#include "common/ContratoCliente.h"

#include "common/Comunicacao.h"
#include "common/Contadores.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/RotinasTexto.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"
#include "schema/CarregaConfiguracao.h"

#include <QLocale>

namespace {

// Statuses are compared without accents: the registers hold "ADESÃO" and
// "ADESAO" alike.
QString SemAcento(const QString& texto) { return RemoveAcentos(Maiusculo(texto)).trimmed(); }

// Both the free-support date and the age of the last sale are measured from this day, so they
// cannot disagree; the workstation clock serves only when DataHoje is not valid.
QDate Hoje() { return DataHoje.isValid() ? DataHoje : QDate::currentDate(); }

// Uses Brazilian separators and the configured number of decimals, with 2 in place of a negative
// setting: 1500 with 2 decimals reads 1.500,00 after the currency text.
QString Preco() {
    const TFormProceda& p = *FormProceda;
    const int casas = int(TextoParaInteiro(p.Decimais));
    return p.Moeda + u' ' +
           QLocale(QLocale::Portuguese, QLocale::Brazil).toString(ConfigGlobal.BoletoValor, 'f', casas < 0 ? 2 : casas);
}

const QString Oferta = QStringLiteral(
    "Seria Interessante fazermos o Contrato de Telesuporte gostaria que lhe enviasse via email com os preços e "
    "facilidades dos nossos Contratos ?");

void Informativo(const QString& detalhe) { RegistraLog(QStringLiteral("Informativo Recebido"), detalhe); }

// False when the activity was not written (told by IncluiAtividadeParlex).
[[nodiscard]] bool AtividadeSeguimento(const QString& cliente, const QString& titulo, const QString& descricao) {
    TFormProceda& p = *FormProceda;
    // The operator's sector serves as the company, with the default company when it is blank.
    // ProximoNumero uses this name to pick the counter when numbers are kept per company.
    QString empresa = BuscaValor(QStringLiteral("vendedor"), &p.ZelvarRede, QStringLiteral("apelido"), UsuarioLogado,
                                 QStringLiteral("setor"));
    if (empresa.trimmed().isEmpty()) empresa = p.EmpresaPadrao;
    // atendcli is not concluid, so the AT rule for other tables applies: the number comes from the
    // Atendimento counter and is checked against atendcli.
    const QString numero = ProximoNumero(empresa, QStringLiteral("AT"), QStringLiteral("atendcli"));
    // ProximoNumero has already told the user about the failure, so nothing more is shown here.
    if (numero.isEmpty()) return false;
    const QString prazo = DataHoraAtual.isEmpty() ? DataHoraParaTexto(QDateTime::currentDateTime()) : DataHoraAtual;
    return IncluiAtividadeParlex(numero, titulo, QStringLiteral("NORMAL"), QStringLiteral("ZELVAR"),
                                 QStringLiteral("9.99.999"), cliente, QStringLiteral("O MESMO"), descricao, QString(),
                                 prazo, UsuarioLogado, QString(), QString(), QString());
}

// The offer of a contract: true when the client wants one (its follow-up
// activity is opened).
bool OfereceContrato(const QString& cliente, const QString& texto) {
    // Anything but SIM counts as a no, and the caller then refuses the service.
    const bool quer = Mensagem(UsuarioLogado + QStringLiteral(", ") + texto, QStringLiteral("O Cliente Tem Interesse ?"),
                               QStringLiteral("?")) == u"SIM";
    // The answer is the client's whatever became of the follow-up, whose
    // failure has been told.
    if (quer) static_cast<void>(AtividadeSeguimento(cliente, QStringLiteral("CLIENTE QUER FECHAR CONTRATO"), texto));
    // Logged for a yes and a no alike.
    Informativo(QStringLiteral("Cliente:") + cliente + u' ' + texto);
    return quer;
}

}  // namespace

// True lets the service go on, false stops it. Several paths wait for the operator to answer a
// message before returning.
bool VerificaContratoCliente(const QString& cliente) {
    // Without the form there is no connection to check with, so the service is let through.
    if (!FormProceda) return true;
    TFormProceda& p = *FormProceda;
    Conexao& rede = p.ZelvarRede;

    // Stays invalid when no sale of the listed types is found or the query fails; further down
    // that counts as a free period that has ended.
    QDate ultimaCompra;
    {
        Consulta q(&rede);
        if (AbreSql(q, rede, QStringLiteral("select numero,data,cliente from venda where Cliente=") +
                                 CitaTextoSql(cliente) +
                                 QStringLiteral(" and (tipo=1 or tipo=0 or tipo=6) order by data desc")) &&
            !q.vazio())
            ultimaCompra = q.campo(1).comoData();
    }
    Consulta contrato(&rede);
    // A client without a contract row is let through. The memo is cleared so that the text of a
    // client checked earlier does not stay on screen.
    if (!AbreTabela(contrato, rede, QStringLiteral("clicont"),
                    QStringLiteral("cliente,tipo,status,numerocontrato,datasuportegratis"),
                    QStringList{QStringLiteral("cliente")}, QStringList{cliente})) {
        p.MemoDescricao.clear();
        return true;
    }
    // Fields are read by position, in the order of the column list above; changing that list means
    // changing these indexes.
    const QString tipo = SemAcento(contrato.campo(1).comoTextoSql());
    const QString status = SemAcento(contrato.campo(2).comoTextoSql());
    const QString numeroContrato = contrato.campo(3).comoTextoSql();
    const QDate suporteGratis = contrato.campo(4).comoData();
    contrato.fecha();

    QString texto;
    bool resultado = true;
    static const QString ativos = SemAcento(QStringLiteral("ATIVO,ADESÃO,FILIAL,ADESÃO ANO,CORTESIA,ANUAL"));
    // The list is searched for the status, not the other way round, so INATIVO does not pass
    // because of ATIVO. The empty test is needed because an empty text is contained in any text.
    if (!status.isEmpty() && ativos.contains(status)) {
        // An active PRATA contract still pays for each support call, so the client's answer to the
        // offer decides.
        if (tipo == u"PRATA") {
            texto += QStringLiteral("seu contrato de Manutenção é do tipo [PRATA] e não tem direito a TeleSuporte será "
                                    "cobrado o Valor de ") +
                     Preco() + u'.' + Oferta;
            resultado = OfereceContrato(cliente, texto);
        }
        // A branch is served only while another row with the same contract number is ATIVO or
        // ADESAO. Its own row says FILIAL and does not count. If the query fails, matriz stays
        // false and the service is refused, even after a yes to the PRATA offer.
        if (status == u"FILIAL") {
            bool matriz = false;
            Consulta q(&rede);
            if (AbreTabela(q, rede, QStringLiteral("clicont"), QStringLiteral("status"),
                           QStringList{QStringLiteral("NumeroContrato")}, QStringList{numeroContrato}))
                for (q.primeiro(); !q.eof() && !matriz; q.proximo()) {
                    const QString s = SemAcento(q.campo(0).comoTextoSql());
                    matriz = s == u"ATIVO" || s == u"ADESAO";
                }
            if (!matriz) {
                Mensagem(UsuarioLogado + QStringLiteral(", não foi encontrado Contrato ") +
                             QStringLiteral("da Empresa Matriz Para o Contrato Número  [ ") + numeroContrato +
                             QStringLiteral(" ]  portanto é impossível fazer Atendimento, Informe a Gerência !!!"),
                         QStringLiteral("Atenção"), QStringLiteral("OK"));
                resultado = false;
            }
        }
    } else {
        // A contract awaiting signature is not active: after this reminder the client still goes
        // through the date checks below, which set the result.
        if (status == u"ASSINATURA") {
            const QString pendente = QStringLiteral(
                ", o cliente está com assinatura do Contrato Pendente, peça para que ele entre em contato para "
                "regularizar a situação !!!,");
            const QString setor = QStringLiteral(" Informe tambem ao setor da Zelvar de Gerência de Contrato para "
                                                 "acompanhar a situação");
            texto += pendente + setor;
            // Asks again until the operator answers SIM, so the check cannot continue before the
            // notice is acknowledged.
            while (Mensagem(UsuarioLogado + pendente + setor +
                                QStringLiteral(", Pode Prosseguir com o Atendimento. Click em (Sim) para Continuar !!!"),
                            QStringLiteral("Informe ao Cliente !!!"), QStringLiteral("?")) != u"SIM") {
            }
            Informativo(cliente + QStringLiteral(", Contrato pendente de Assinatura"));
            // The check goes on whatever became of the reminder, whose failure
            // has been told.
            static_cast<void>(AtividadeSeguimento(
                cliente, QStringLiteral("CONTRATO PENDENTE DE ASSINATURA"),
                QStringLiteral("o cliente está com pedência de ASSINATURA do contrato e já está usando "
                               "os serviços de suporte, verifique com o técnico [") +
                    UsuarioLogado + QStringLiteral("] ") +
                    QStringLiteral("e entre em contato com o cliente para cobrar o contrato assinado.")));
        }
        // Whole days since the latest sale; the 0 for a missing sale is only a filler, as the
        // validity test below decides that case.
        const qint64 dias = ultimaCompra.isValid() ? ultimaCompra.daysTo(Hoje()) : 0;
        // Extended support is tested first and so outranks the age of the last sale. Its final day
        // is still covered.
        if (suporteGratis.isValid() && suporteGratis >= Hoje()) {
            texto += QStringLiteral("[ SUPORTE ESTENDIDO ]") +
                     QStringLiteral(" Cliente está com suporte estendido até [") + DataParaTexto(suporteGratis) + u']';
            Mensagem(texto, QStringLiteral("Atenção"), QStringLiteral("OK"));
            Informativo(QStringLiteral("Cliente:") + cliente + u' ' + texto);
            resultado = true;
        } else if (!ultimaCompra.isValid() || dias > 60) {
            // The free period lasts 60 days from the sale: after 75 days the text says it ended 15
            // days ago. With no sale on record, max turns 0 - 60 into 0.
            texto += QStringLiteral("A sua Empresa não tem Contrato de Telesuporte pois o prazo Gratuito acabou a ") +
                     QString::number(std::max<qint64>(0, dias - 60)) + QStringLiteral(" Dias, ") +
                     QStringLiteral("será cobrado o Valor de ") + Preco() + u'.' + Oferta;
            resultado = OfereceContrato(cliente, texto);
        } else {
            // Reached with a sale at most 60 days old: 45 days leave 15, and on day 60 the text
            // shows 0 but support is still free.
            texto += QStringLiteral("[ GARANTIA ]") +
                     QStringLiteral("Telesuporte Gratuito em Função de Compra Recente, este tempo termina em ") +
                     QString::number(60 - dias) + QStringLiteral(" Dias, a partir deste dia ") +
                     QStringLiteral("será cobrado o valor de ") + Preco() +
                     QStringLiteral(" para cada Solicitação, via depósito bancário.");
            Mensagem(texto, QStringLiteral("Atenção"), QStringLiteral("OK"));
            Informativo(QStringLiteral("Cliente:") + cliente + u' ' + texto);
            resultado = true;
        }
    }
    // Empty for an active contract that needed no remark, which also removes the text of the
    // client checked before.
    p.MemoDescricao = texto;
    return resultado;
}
