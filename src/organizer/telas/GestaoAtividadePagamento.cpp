// The activity register's payment page: its receivables, the payment
// dialog and the boletos.

#include "organizer/telas/GestaoAtividade.h"
#include "organizer/telas/GestaoAtividadeApoio.h"

#include "organizer/telas/QxVelocidade.h"
#include "common/PesquisaF3.h"
#include "common/telas/ArrastaPainel.h"
#include "common/telas/Calendario.h"
#include "common/telas/ConvencoesJanela.h"
#include "core/Dinheiro.h"
#include "common/Sessao.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Figuras.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Variaveis.h"
#include "core/DataDigitada.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "organizer/AnexosAtividade.h"
#include "organizer/ArvoreAtividade.h"
#include "movement/telas/PagamentoVenda.h"
#include "organizer/ListagemAtividade.h"
#include "organizer/MovimentoAtividade.h"
#include "organizer/RegrasAtividade.h"
#include "organizer/RecebimentosAtividade.h"
#include "schema/CarregaConfiguracao.h"
#include "organizer/telas/ComplementarMemo.h"
#include "organizer/telas/Compatibilidade.h"
#include "organizer/telas/QxAtividade.h"
#include "organizer/telas/QxMegafone.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"
#include "platform/sys/Caminhos.h"
#include "printing/DadosRelatorio.h"
#include "printing/Listagens.h"
#include "printing/telas/Genericos.h"
#include "printing/telas/Executores.h"
#include "printing/telas/NotaServico.h"


using namespace gestao_atividade;
// Rebuilds the receivables grid for the current activity. The grid lets go of the query before it
// is closed and gets it back only after the new SQL has been opened, so it does not stay bound to
// a result that is being replaced. With no current number the method stops halfway on purpose,
// leaving the query closed and the grid without a source.
void TParlexOrganizerGestaoAtividade::leRecebimentos() {
    DbgRecPag->setConsulta(nullptr);
    recebimento_->fecha();
    if (numeroAtual().isEmpty()) return;
    // Client and company come from the record held in atividade_, so that record must already be
    // on the same activity that numeroAtual() returns.
    const auto t = [this](const char* n) { return atividade_->campo(QString::fromLatin1(n)).comoTextoSql(); };
    AbreSql(*recebimento_, FormProceda->ZelvarRede, SqlRecebimentosListados(t("cliente"), t("empresa"), numeroAtual()));
    DbgRecPag->setConsulta(recebimento_.get());
    // These field names are the keys for the titles and decimals set below. Two columns share the
    // title "Valor R$" and differ by position: the expected amount follows the due date, the real
    // amount follows the payment date.
    DbgRecPag->setColunas({QStringLiteral("documento"), QStringLiteral("datavencimento"), QStringLiteral("valorprevisto"),
                           QStringLiteral("datapagamento"), QStringLiteral("valorreal")});
    DbgRecPag->setTitulo(QStringLiteral("documento"), QStringLiteral("Documento"));
    DbgRecPag->setTitulo(QStringLiteral("datavencimento"), QStringLiteral("Vencimento"));
    DbgRecPag->setTitulo(QStringLiteral("valorprevisto"), QStringLiteral("Valor R$"));
    DbgRecPag->setTitulo(QStringLiteral("datapagamento"), QStringLiteral("Pagou"));
    DbgRecPag->setTitulo(QStringLiteral("valorreal"), QStringLiteral("Valor R$"));
    for (const char* c : {"valorprevisto", "valorreal"}) DbgRecPag->setCasasDecimais(QLatin1String(c), 2);
}

// The number is copied into n before anything else, so the steps after the modal dialog still
// concern the activity the payment was started for.
void TParlexOrganizerGestaoAtividade::PagamentoClick() {
    const QString n = numeroAtual();
    if (n.isEmpty()) return;
    leRecebimentos();
    const auto t = [this](const char* c) { return atividade_->campo(QString::fromLatin1(c)).comoTextoSql(); };
    // The lookup by number alone runs only when the grid's query is inactive or has no rows; a
    // filled grid already answers the question.
    const bool haRecebimentos = (recebimento_->ativo() && !recebimento_->vazio()) || TemRecebimentoAtividade(n);
    if (!PodeLancarPagamento(n, haRecebimentos, t("total"))) {
        TreeAtividade->setFocus();
        return;
    }
    ArgumentosPagamento a;
    a.empresa = EmpresaDoPagamento(UsuarioLogado, t("empresa"));
    a.numero = n;
    a.conta = ConfigGlobal.VendaContaCliente;
    a.abas = QStringLiteral("Pre");  // instalments only
    a.parceiro = t("cliente");
    a.vendedor = t("atendente");
    // DataHoje is used only when it holds a valid date; otherwise the date part of AgoraDatas()
    // fills the issue date.
    a.emissao = DataHoje.isValid() ? DataHoje : AgoraDatas().date();
    a.maquina = NumeroMaquina;
    // The table name is joined as it is, while the number goes through CitaTextoSql because it
    // becomes a literal inside the statement.
    a.sqlCabecalho = QStringLiteral("select * from ") + tabelas_.atividade + QStringLiteral(" where Numero=") + CitaTextoSql(n);
    a.rotuloF8 = QStringLiteral("F8 - Distribua os Valores acima para Contas a Receber / Recebidas");
    QWidget* f = CriaFormulario(QStringLiteral("TPagamentoVenda"));
    // Two routes lead to the same payment. A form of the expected class is prepared, has some
    // controls locked and runs directly; otherwise the same arguments travel as a list to the
    // PagamentoMostrar entry, and the locking below does not take place.
    if (auto* dialogo = qobject_cast<TPagamentoVenda*>(f)) {
        dialogo->Prepara(a);
        // The account is the installation's for sales receipts, and an
        // activity is charged in instalments with no down payment.
        const QString prata = QStringLiteral("background:silver");
        for (const char* nome : {"CbConta", "DataEntrada", "Entrada"})
            if (QWidget* w = dialogo->controle(QLatin1String(nome))) {
                w->setEnabled(false);
                w->setStyleSheet(prata);
                w->setFocusPolicy(Qt::NoFocus);
            }
        dialogo->grade()->setColunaVisivel(QStringLiteral("clienteconta"), false);
        dialogo->exec();
    } else {
        ChamaEntrada(f, QStringLiteral("TPagamentoVenda"),
                     PedidoEntrada{QStringLiteral("PagamentoMostrar"), a.comoLista(), true});
    }
    // The note is an addition to the description: none when no receivable was
    // written, and a refused one was shown by its executor.
    static_cast<void>(AnotaPagamentoAtividade(tabelas_.atividade, n, UsuarioLogado));
    SelecionaAtividade(n);
}

// The window is minimised before the boletos are prepared and maximised afterwards on both
// outcomes. When the preparation returns false only the boleto screen is skipped: the window still
// comes back and the receivables are still read again.
void TParlexOrganizerGestaoAtividade::BoletoClick() {
    const QString n = numeroAtual();
    if (n.isEmpty()) return;
    const auto t = [this](const char* c) { return atividade_->campo(QString::fromLatin1(c)).comoTextoSql(); };
    showMinimized();
    if (PreparaBoletosAtividade(t("cliente"), t("empresa"), n))
        AbreEntrada(QStringLiteral("TBoletoBancario"), QStringLiteral("MostraBoletos"), {}, true);  // no batch option
    showMaximized();
    leRecebimentos();
}
