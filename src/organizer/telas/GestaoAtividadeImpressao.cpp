// The activity register's print panel: the listings over the filter and the
// service note.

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

#include <QFileInfo>

using namespace gestao_atividade;
// Offers the kinds of printout and produces the chosen one. PreviewClick fills the list, adding
// the external order only when its template file exists, and SigaImprimirClick sends the choice to
// one of three methods. Listings cover the activities selected by filtro_, while the service note
// and the external order print the one activity loaded in atividade_ and refuse to run unless its
// page is on display.
void TParlexOrganizerGestaoAtividade::PreviewClick() {
    // The external order reads the open tables only: not offered on the archive.
    const bool ordemExterna = !tabelas_.arquivo() &&
                              QFileInfo::exists(JuntaCaminho(PastaPrograma(), QStringLiteral("fastreport"), QStringLiteral("virevi.fr3")));
    CbTipoListagem->clear();
    CbTipoListagem->addItems(TiposListagemAtividade(ordemExterna));
    // Preselecting the first row lets the user confirm at once, and gives SigaImprimirClick a
    // current item to read.
    CbTipoListagem->setCurrentRow(0);
    mostraPainel(PnImprimir, CbTipoListagem);
}

void TParlexOrganizerGestaoAtividade::SigaImprimirClick() {
    // With no current row the kind is an empty text, which matches neither special case and so
    // reaches imprimeListagem.
    const QString tipo = CbTipoListagem->currentItem() ? CbTipoListagem->currentItem()->text() : QString();
    PnImprimir->hide();
    // Disabled while the report is being produced, so that a second click cannot start another; it
    // is enabled again once the call returns.
    SigaImprimir->setEnabled(false);
    if (tipo == NotaDeServico) imprimeNotaServico();
    else if (tipo == OrdemServicoExterna) imprimeOrdemExterna();
    else imprimeListagem(tipo);
    SigaImprimir->setEnabled(true);
    PnAndamento->hide();
    DbgAcompanhamento->setFocus();
}

// Builds a listing from a description: MontaListagemAtividade supplies the query, the titles and
// the columns, and this method maps them onto the generic report. When no query comes back for the
// kind, or it cannot be opened, the method returns without a report.
void TParlexOrganizerGestaoAtividade::imprimeListagem(const QString& tipo) {
    const ListagemAtividade l = MontaListagemAtividade(tipo, tabelas_.atividade, filtro_.filtro);
    if (l.sql.isEmpty() || !AbreSql(*listagem_, FormProceda->ZelvarRede, l.sql)) return;
    auto* g = new TGenerico01;
    if (Variaveis) g->Imagem().imagem = Variaveis->LogoEmpresa;
    g->TituloPrincipal().texto = l.titulo;
    g->TituloSecundario().texto = FormProceda->NomeEmpresa;
    g->TituloTerciario().texto = filtro_.descricao;
    // The report borrows the pointer and the form keeps ownership of listagem_, so the query has
    // to stay open while the report reads it.
    g->setConsulta(listagem_.get());
    // Report columns are numbered from 1: the third entry of l.colunas goes to Lb(3) and Db(3).
    int n = 1;
    for (const ColunaListagemAtividade& c : l.colunas) {
        g->Lb(n).texto = c.rotulo;
        // Where ColunaPreenchida holds for the column, the field name goes into its hint instead
        // of being bound to the data component.
        if (ColunaPreenchida(FormListagem::Generico01, n)) g->Hint(n) = c.campo;
        else g->Db(n).campo = c.campo;
        // Stored under the lower-case and the original spelling, so a lookup with either finds the
        // format: "Valor" is entered as "valor" and "Valor". The comma keeps both inserts under
        // the one condition.
        if (!c.formato.isEmpty()) g->Origem.insert(c.campo.toLower(), c.formato), g->Origem.insert(c.campo, c.formato);
        for (ComponenteRelatorio* x : {&g->Lb(n), &g->Db(n)}) {
            x->pontos = 7;
            if (c.centrada) x->alinhamento = Qt::AlignHCenter | Qt::AlignVCenter;
        }
        ++n;
    }
    if (!l.detalhe.isEmpty()) g->MbDetalhada().campo = l.detalhe;
    // Called after the loop, when the columns have their captions, fields and font size.
    g->alinhaColunas();
    VisualizarRelatorioFortes(g, g->relatorio, QStringLiteral("N"), true, QStringLiteral("V"), 1, QStringLiteral("N"), QString());
}

void TParlexOrganizerGestaoAtividade::imprimeNotaServico() {
    // Both tests are needed: reconstroiArvore hides the page without closing atividade_, so a
    // number may remain from an activity no longer on display.
    if (numeroAtual().isEmpty() || PgEsquerdo->isHidden()) {
        Mensagem(UsuarioLogado + QStringLiteral(" você precisa entrar no Atendimento que quer imprimir !!!"), TituloAtencao);
        return;
    }
    // Decimais is held as text; toInt gives 0 when it is not a number.
    const NotaServicoAtividade d = DadosNotaServico(*atividade_, FormProceda->Moeda, FormProceda->Decimais.toInt());
    auto* nota = new TQxNotaServico;
    // The layout may hold the logo twice, as "Imagem" and "Imagem1". A component that is not found
    // is skipped, and so is the logo when Variaveis is null.
    for (const QString& sufixo : {QString(), QStringLiteral("1")})
        if (ComponenteRelatorio* img = nota->relatorio.componente(QStringLiteral("Imagem") + sufixo); img && Variaveis)
            img->imagem = Variaveis->LogoEmpresa;
    nota->escreve(QStringLiteral("EmpresaVenda"), FormProceda->NomeEmpresa);
    nota->escreve(QStringLiteral("QrFantasia"), d.fantasia);
    nota->escreve(QStringLiteral("QrCriador"), d.criador);
    nota->escreve(QStringLiteral("QrResponsavel"), d.responsavel);
    nota->escreve(QStringLiteral("QrDataVisita"), d.dataVisita);
    nota->escreve(QStringLiteral("QrNumero"), d.numero);
    nota->escreve(QStringLiteral("QrProblema"), d.problema);
    nota->escreve(QStringLiteral("QrValor"), d.valor);
    nota->escreve(QStringLiteral("QrSolucao"), d.solucao);
    nota->escreve(QStringLiteral("QrContato"), d.contato);
    nota->escreve(QStringLiteral("QrEndereco"), d.endereco);
    nota->escreve(QStringLiteral("QrTelefone"), d.telefones);
    VisualizarRelatorioFortes(nota, nota->relatorio, QStringLiteral("N"), true, QStringLiteral("V"), 1, QStringLiteral("N"),
                              QString());
}

// Prints the loaded activity through the external template. The order matters: the data module is
// activated, its three queries are opened, the report runs, and only then is the module switched
// off and the window restored.
void TParlexOrganizerGestaoAtividade::imprimeOrdemExterna() {
    if (numeroAtual().isEmpty() || PgEsquerdo->isHidden()) {
        Mensagem(UsuarioLogado + QStringLiteral(" você precisa entrar no Atendimento que quer imprimir !!!"), TituloAtencao);
        return;
    }
    // The template reads the customer, the activity and its progress rows as
    // the data sets "Frx01", "Frx02" and "Frx03".
    const QString sqls[] = {
        QStringLiteral("select * from cliente where fantasia=") + CitaTextoSql(atividade_->campo(QStringLiteral("cliente")).comoTextoSql()),
        QStringLiteral("select * from atendcli where recno=") + CitaTextoSql(atividade_->campo(QStringLiteral("recno")).comoTextoSql()),
        QStringLiteral("select * from andamat where numero=") + CitaTextoSql(numeroAtual())};
    showMinimized();
    AtivaDbFrp(QStringLiteral("1"));
    // The array counts from 0 and the queries from 1: sqls[0], the customer, goes into Zq(1), and
    // sqls[2], the progress rows, into Zq(3). Reordering the array would feed the template the
    // wrong data sets.
    for (int i = 0; i < 3; ++i)
        if (Consulta* q = DbFrp()->Zq(i + 1)) AbreSql(*q, FormProceda->ZelvarRede, sqls[i]);
    ImprimeFastReport(QStringLiteral("virevi.fr3"), FormProceda->NomeEmpresa, FormProceda->EnderecoEmpresa1,
                      FormProceda->EnderecoEmpresa2, DbgAcompanhamento, QString(), QString(), 1);
    AtivaDbFrp(QStringLiteral("0"));
    showMaximized();
}
