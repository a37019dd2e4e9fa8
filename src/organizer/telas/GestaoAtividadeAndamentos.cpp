// The activity register's progress rows and their comment, alert and
// conclusion panels.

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

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace gestao_atividade;
// Builds the four floating panels of the register, comments, alert, conclusion and printing, and
// wires their buttons. Each call to Painel hands back that panel's layout in `l`, so every widget
// added afterwards lands in the panel created last; `b` and `esc` are reused in the same way. Keep
// each panel's block together, because moving a line past the next Painel call would put its
// widget in another panel.
void TParlexOrganizerGestaoAtividade::montaPaineis(QWidget* pai) {
    QVBoxLayout* l;
    PnAndamento = Painel(pai, "PnAndamento", QStringLiteral("Comentários"), l);
    // The title label is looked up by object name, the panel's name plus "Titulo". It has to be
    // found here, since DuploCliqueAndamento and ComplementarDescricao write to it through this
    // pointer, and SigaComentarioClick reads it back.
    PnTitulo = PnAndamento->findChild<QLabel*>(QStringLiteral("PnAndamentoTitulo"));
    DadosAndamento = Nomeado(new QPlainTextEdit(PnAndamento), "DadosAndamento");
    l->addWidget(DadosAndamento);
    auto* np = new QHBoxLayout;
    auto* lbPrazo = new QLabel(QStringLiteral("Novo Prazo :"), PnAndamento);
    lbPrazo->setObjectName(QStringLiteral("PnPrazoComentario"));
    EdNovoPrazo = Nomeado(new QLineEdit(PnAndamento), "EdNovoPrazo");
    // A masked QLineEdit keeps its separators in text() even when nothing was typed, so an
    // untouched field is not an empty string. The value therefore goes through LeMomento instead
    // of an isEmpty test.
    EdNovoPrazo->setInputMask(QStringLiteral("99/99/9999 99:99"));
    np->addWidget(lbPrazo);
    np->addWidget(EdNovoPrazo);
    np->addWidget(ImagemCalendario(PnAndamento, EdNovoPrazo));
    l->addLayout(np);
    auto* b = new QHBoxLayout;
    SigaComentario = Botao(PnAndamento, b, "SigaComentario", QStringLiteral("Siga"));
    auto* esc = Botao(PnAndamento, b, "BtEscComentario", QStringLiteral("Esc"));
    l->addLayout(b);
    connect(SigaComentario, &QPushButton::clicked, this, &TParlexOrganizerGestaoAtividade::SigaComentarioClick);
    connect(esc, &QPushButton::clicked, this, [this] {
        PnAndamento->hide();
        DbgAcompanhamento->setFocus();
    });

    PnPrimeiroLembrete = Painel(pai, "PnPrimeiroLembrete", QStringLiteral("Data Hora do Próximo Alerta"), l);
    PnDisplayAlerta = PnPrimeiroLembrete->findChild<QLabel*>(QStringLiteral("PnPrimeiroLembreteTitulo"));
    LbAlerta = Nomeado(new QLabel(PnPrimeiroLembrete), "LbAlerta");
    l->addWidget(LbAlerta);
    auto* al = new QHBoxLayout;
    al->addWidget(new QLabel(QStringLiteral("Alerte-me na data"), PnPrimeiroLembrete));
    AlertaData = Nomeado(new QLineEdit(PnPrimeiroLembrete), "AlertaData");
    AlertaData->setInputMask(QStringLiteral("99/99/9999 99:99"));
    al->addWidget(AlertaData);
    al->addWidget(ImagemCalendario(PnPrimeiroLembrete, AlertaData));
    l->addLayout(al);
    b = new QHBoxLayout;
    SigaAlerta = Botao(PnPrimeiroLembrete, b, "SigaAlerta", QStringLiteral("&Siga"));
    // The button starts disabled and is enabled by DuploCliqueAndamento once a date has been
    // proposed. Esc and a successful pass through SigaAlertaClick disable it again, so it works
    // for one opening of the panel at a time.
    SigaAlerta->setEnabled(false);
    esc = Botao(PnPrimeiroLembrete, b, "BtEscAlerta", QStringLiteral("Esc"));
    l->addLayout(b);
    connect(SigaAlerta, &QPushButton::clicked, this, &TParlexOrganizerGestaoAtividade::SigaAlertaClick);
    connect(esc, &QPushButton::clicked, this, [this] {
        SigaAlerta->setEnabled(false);
        PnPrimeiroLembrete->hide();
    });

    PnConclusao = Painel(pai, "PnConclusao", QString(), l);
    LbConclusaoAtividade = PnConclusao->findChild<QLabel*>(QStringLiteral("PnConclusaoTitulo"));
    auto* datas = new QHBoxLayout;
    // The first text of each pair is the object name of the field, the second its caption.
    // RetornarAoCliente searches for "PnFim" by that name to place the focus, so renaming it here
    // would break that lookup. Captions go through fromUtf8 because of their accents.
    for (const auto& [nome, rotulo] : {std::pair{"PnFim", "Concluído"}, std::pair{"PnRetornoCliente", "Retorno ao Cliente"}}) {
        auto* r = new QLabel(QString::fromUtf8(rotulo), PnConclusao);
        r->setObjectName(QStringLiteral("Lb") + QLatin1String(nome));
        datas->addWidget(r);
        datas->addWidget(SoLeitura(PnConclusao, nome));
    }
    l->addLayout(datas);
    DadosConclusao = Nomeado(new QPlainTextEdit(PnConclusao), "DadosConclusao");
    l->addWidget(DadosConclusao);
    b = new QHBoxLayout;
    SigaConclusao = Botao(PnConclusao, b, "SigaConclusao", QStringLiteral("Siga"));
    esc = Botao(PnConclusao, b, "BtEscConclusao", QStringLiteral("Esc"));
    l->addLayout(b);
    connect(SigaConclusao, &QPushButton::clicked, this, &TParlexOrganizerGestaoAtividade::SigaConclusaoClick);
    connect(esc, &QPushButton::clicked, PnConclusao, &QWidget::hide);

    PnImprimir = Painel(pai, "PnImprimir", QStringLiteral("   Impressão"), l);
    CbTipoListagem = Nomeado(new QListWidget(PnImprimir), "CbTipoListagem");
    l->addWidget(CbTipoListagem);
    b = new QHBoxLayout;
    SigaImprimir = Botao(PnImprimir, b, "SigaImprimir", QStringLiteral("Siga"));
    esc = Botao(PnImprimir, b, "BtEscImprimir", QStringLiteral("Esc"));
    l->addLayout(b);
    connect(SigaImprimir, &QPushButton::clicked, this, &TParlexOrganizerGestaoAtividade::SigaImprimirClick);
    // Esc enables SigaImprimir again, so the next opening of the panel finds it usable, and it
    // also closes a comment panel that may still be open before giving the focus back to the
    // progress grid.
    connect(esc, &QPushButton::clicked, this, [this] {
        SigaImprimir->setEnabled(true);
        PnImprimir->hide();
        PnAndamento->hide();
        DbgAcompanhamento->setFocus();
    });
}

// Reloads the progress rows of the current activity, fills the grid and joins the text of all rows
// into RicCompleto. It is called on its own after an alert is set, so it must leave the cursor on
// a sensible row for the actions that read the current one.
void TParlexOrganizerGestaoAtividade::leAndamentos() {
    // Taken before the query is reopened, because afterwards the cursor no longer tells which row
    // the user was on.
    const QString recno = recnoLinha();
    // The grid is detached while its query is reopened and attached again below, so it does not
    // read rows from a result set that is being replaced.
    DbgAcompanhamento->setConsulta(nullptr);
    AbreSql(*andamento_, FormProceda->ZelvarRede,
            QStringLiteral("select * from ") + tabelas_.andamento + QStringLiteral(" where Numero=") + CitaTextoSql(numeroAtual()) +
                QStringLiteral(" order by Lido"));
    DbgAcompanhamento->setConsulta(andamento_.get());
    DbgAcompanhamento->setColunas({QStringLiteral("atendente"), QStringLiteral("inicio"), QStringLiteral("lido"),
                                   QStringLiteral("ciente"), QStringLiteral("alerta"), QStringLiteral("fim"), QStringLiteral("prazo")});
    DbgAcompanhamento->setTitulo(QStringLiteral("atendente"), QStringLiteral("Responsável"));
    DbgAcompanhamento->setTitulo(QStringLiteral("inicio"), QStringLiteral("Início"));
    DbgAcompanhamento->setTitulo(QStringLiteral("lido"), QStringLiteral("Visto"));
    DbgAcompanhamento->setTitulo(QStringLiteral("ciente"), QStringLiteral("Ciente"));
    DbgAcompanhamento->setTitulo(QStringLiteral("alerta"), QStringLiteral("Alerta"));
    DbgAcompanhamento->setTitulo(QStringLiteral("fim"), QStringLiteral("Conclusão"));
    DbgAcompanhamento->setTitulo(QStringLiteral("prazo"), QStringLiteral("Prazo"));
    QString completo;
    // Rows are counted from 1, in the order of the query. The loop moves the cursor through to the
    // last row, which is why the position has to be restored after it.
    for (int i = 1; i <= andamento_->totalRegistros(); ++i) {
        andamento_->vaiPara(i);
        completo += andamento_->campo(QStringLiteral("andamento")).comoTextoSql() + u'\n';
    }
    RicCompleto->setPlainText(completo);
    // Back on the row it was on, else on the user's own.
    if (recno.isEmpty() || !andamento_->localiza(QStringLiteral("recno"), recno))
        andamento_->localiza(QStringLiteral("atendente"), UsuarioLogado, LocalizaSemCaixa);
}

// Takes over the responsibility for the current activity. It gives up silently with no activity,
// and with a message when the activity is concluded or the user already holds it; otherwise it
// asks first. The former responsible, read before the question, is handed to Captura, and the
// activity is then selected again to show what was stored.
void TParlexOrganizerGestaoAtividade::CapturarClick() {
    const QString n = numeroAtual();
    if (n.isEmpty()) return;
    if (!atividade_->campo(QStringLiteral("fim")).isNull()) {
        Mensagem(UsuarioLogado + QStringLiteral(" não é possível Capturar a Responsabilidade de uma Atividade Concluída !!!"), TituloAtencao);
        return;
    }
    const QString R = atividade_->campo(QStringLiteral("responsavel")).comoTextoSql();
    if (R.compare(UsuarioLogado, Qt::CaseInsensitive) == 0) {
        Mensagem(UsuarioLogado + QStringLiteral(" você já é Responsavel por essa atividade !!!"), TituloAtencao);
        return;
    }
    if (!Sim(Mensagem(UsuarioLogado + QStringLiteral(", Deseja Ficar Responsável por esta atividade [") + n + QStringLiteral("] ?"),
                      QStringLiteral("Responda-me"), QStringLiteral("?"))))
        return;
    Captura(n, R, tabelas_.arquivo());
    SelecionaAtividade(n);
}

// Decides what a double-click on a progress row does from the column, from whether the row is the
// user's own, and from whether the user is the responsible. It either opens the comment, alert or
// conclusion panel, concludes the user's own row at once, or refuses. The panels' own buttons do
// the writing later, using the row that is still current then.
void TParlexOrganizerGestaoAtividade::DuploCliqueAndamento(const QString& campo) {
    if (recnoLinha().isEmpty()) return;
    const auto c = [this](const char* n) { return andamento_->campo(QString::fromLatin1(n)); };
    const QString criador = atividade_->campo(QStringLiteral("atendente")).comoTextoSql();
    // The creator's untouched creation row is the record of the creation.
    if (c("atendente").comoTextoSql().compare(criador, Qt::CaseInsensitive) == 0 && c("fim").comoTexto() == c("ciente").comoTexto() &&
        c("lido").comoTexto() == c("inicio").comoTexto() && c("ciente").comoTexto() == c("lido").comoTexto()) {
        Recusa(QStringLiteral(" não é possível alterar um lançamento original da criação da Atividade !!!"));
        return;
    }
    const QString responsavel = atividade_->campo(QStringLiteral("responsavel")).comoTextoSql();
    const bool propria = linhaPropria();
    const auto comentario = [&](bool novoPrazo) {
        PnTitulo->setText(QStringLiteral("Comentários para ") + c("atendente").comoTextoSql());
        DadosAndamento->clear();
        EdNovoPrazo->clear();
        // The new deadline field is shown to the creator when the deadline column was clicked, and
        // to the responsible for other columns. If ANA created the activity and BRUNO is
        // responsible, ANA gets the field from "prazo" but not from "inicio", and BRUNO the
        // reverse. With `novoPrazo` false nobody gets it.
        const bool eu = (campo == u"prazo" ? criador : responsavel).compare(UsuarioLogado, Qt::CaseInsensitive) == 0;
        EdNovoPrazo->setVisible(novoPrazo && eu);
        mostraPainel(PnAndamento, DadosAndamento);
    };
    // The alert column leads here for any row, the acknowledgement column just for the user's own
    // row not yet acknowledged. Setting the first alert is thus the way a user acknowledges a row.
    // On someone else's alert the comment panel opens instead.
    if (campo == u"alerta" || (campo == u"ciente" && propria && c("ciente").isNull())) {
        if (!propria) return comentario(true);
        PnDisplayAlerta->setText(campo == u"alerta" ? QStringLiteral("Definição do Alerta") : QStringLiteral("Data Hora do Primeiro Alerta"));
        QDateTime prazo = c("prazo").comoDataHora();
        // The row's own deadline comes first; the activity's deadline stands in when the row has
        // none.
        if (!prazo.isValid()) prazo = atividade_->campo(QStringLiteral("prazoconclusao")).comoDataHora();
        const bool vencido = !prazo.isValid() || prazo < AgoraDatas();
        LbAlerta->setText(vencido ? QStringLiteral("Prazo Vencido") : QStringLiteral("Prazo"));
        LbAlerta->setStyleSheet(vencido ? QStringLiteral("color:red") : QStringLiteral("color:rgb(0,64,0)"));
        // Proposes the deadline itself while it is still ahead, otherwise three days from now. At
        // 10/05 14:00, a deadline of 08/05 gives 13/05 14:00, and one of 12/05 09:00 is proposed
        // unchanged. The format must match the mask of AlertaData.
        AlertaData->setText((vencido ? AgoraDatas().addDays(3) : prazo).toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        SigaAlerta->setEnabled(true);
        mostraPainel(PnPrimeiroLembrete, AlertaData);
        return;
    }
    // What remains here is a row of someone else, which gets a comment, or the user's own row
    // already acknowledged, where nothing happens.
    if (campo == u"ciente") {
        if (!propria) comentario(true);
        return;
    }
    if (campo == u"fim") {
        if (c("ciente").isNull()) {
            Recusa(QStringLiteral(" só pode dar conclusão depois de dar Ciente !!!"));
            DbgAcompanhamento->selecionaColuna(QStringLiteral("ciente"));
            return;
        }
        if (!propria) return comentario(false);
        const QString n = numeroAtual();
        // A participant who is not the responsible ends just their own row, with no panel and no
        // solution asked. The responsible goes on to the conclusion panel below, since that
        // concerns the activity as a whole.
        if (responsavel.compare(UsuarioLogado, Qt::CaseInsensitive) != 0) {
            // A failure was shown by the executor; the activity is read again
            // below as it is stored.
            static_cast<void>(ConcluiAndamentoProprio(n, recnoLinha()));
            SelecionaAtividade(n);
            return;
        }
        const bool concluida = !c("fim").isNull();
        // This wording is also the panel's mode: SigaConclusaoClick looks for "Conclusão" in it to
        // tell a conclusion from a reactivation. Changing either text means changing that test
        // too.
        LbConclusaoAtividade->setText((concluida ? QStringLiteral("Reativação da Atividade ") : QStringLiteral("Conclusão da Atividade ")) + n);
        DadosConclusao->setPlainText(concluida ? atividade_->campo(QStringLiteral("solucao")).comoTextoSql().trimmed() : QString());
        mostraPainel(PnConclusao, DadosConclusao);
        return;
    }
    comentario(true);
}

// Saves the comment panel, which serves two purposes. The title tells them apart: the exact text
// set by ComplementarDescricao adds to the activity's description, and any other title stores a
// comment on the current progress row.
void TParlexOrganizerGestaoAtividade::SigaComentarioClick() {
    const QString n = numeroAtual();
    if (PnTitulo->text() == u"Complemento Atividade") {
        ComplementaDescricao(atividade_->campo(QStringLiteral("recno")).comoTextoSql(), n, DadosAndamento->toPlainText());
    } else {
        // isVisibleTo asks whether the field was hidden explicitly within the panel, whatever the
        // state of the windows around it. A hidden field yields an invalid QDateTime, so Comenta
        // receives no new deadline from a user who was not offered one.
        const QDateTime prazo = EdNovoPrazo->isVisibleTo(PnAndamento) ? LeMomento(EdNovoPrazo->text()) : QDateTime();
        Comenta(n, recnoLinha(), DadosAndamento->toPlainText(), prazo);
    }
    PnAndamento->hide();
    SelecionaAtividade(n);
    DbgAcompanhamento->setFocus();
}

// Checks the typed moment against now, the row's deadline and the activity's deadline. A refusal
// leaves the panel open with the focus on the date. After the update just the progress rows are
// read again, not the whole activity.
void TParlexOrganizerGestaoAtividade::SigaAlertaClick() {
    const QDateTime alerta = LeMomento(AlertaData->text());
    const QString falha = ValidaAlerta(alerta, AgoraDatas(), andamento_->campo(QStringLiteral("prazo")).comoDataHora(),
                                       atividade_->campo(QStringLiteral("prazoconclusao")).comoDataHora());
    if (!falha.isEmpty()) {
        Mensagem(UsuarioLogado + falha, TituloAtencao);
        AlertaData->setFocus();
        return;
    }
    PnPrimeiroLembrete->hide();
    SigaAlerta->setEnabled(false);
    // A refused update was shown by its executor; the lines show what stands.
    static_cast<void>(DefineAlerta(recnoLinha(), alerta, !andamento_->campo(QStringLiteral("ciente")).isNull()));
    leAndamentos();
}

void TParlexOrganizerGestaoAtividade::SigaConclusaoClick() {
    const QString n = numeroAtual();
    const bool conclusao = LbConclusaoAtividade->text().contains(QStringLiteral("Conclusão"));
    // An empty or blank solution is refused when the current row belongs to the responsible. A
    // reactivation skips this check.
    if (conclusao && DadosConclusao->toPlainText().trimmed().isEmpty() &&
        andamento_->campo(QStringLiteral("atendente")).comoTextoSql() == atividade_->campo(QStringLiteral("responsavel")).comoTextoSql()) {
        Recusa(QStringLiteral(" necessário preencher solução da atividade !!!"));
        DadosConclusao->setFocus();
        return;
    }
    QString erro;
    if (!ConcluiPeloPainel(n, recnoLinha(), DadosConclusao->toPlainText(), conclusao,
                           conclusao && ConfigAtiva(QStringLiteral("parlexsolucaodataretorno")), &erro))
        Mensagem(UsuarioLogado + QStringLiteral(", a conclusão não foi gravada: ") + erro, TituloAtencao, QStringLiteral("ERRO"));
    PnConclusao->hide();
    SelecionaAtividade(n);
}

// Concludes the activity from its details page, without the panel. The solution and total already
// stored in the record are validated first, and a missing solution or payment stops it with its
// own message. An activity already concluded is ignored.
void TParlexOrganizerGestaoAtividade::ConcluirPelosDetalhes() {
    if (numeroAtual().isEmpty() || !atividade_->campo(QStringLiteral("fim")).isNull()) return;
    const FalhaConclusao f = ValidaConclusao(numeroAtual(), atividade_->campo(QStringLiteral("solucao")).comoTextoSql(),
                                             atividade_->campo(QStringLiteral("total")).comoTextoSql().toDouble());
    if (f == FalhaConclusao::SemSolucao) {
        Mensagem(QStringLiteral("Não é possível concluir uma Atividade sem a descrição da Solução  !!!"), TituloAtencao, QStringLiteral("Ok"));
        return;
    }
    if (f == FalhaConclusao::SemPagamento) {
        Mensagem(QStringLiteral("é necessário lançar o Pagamento antes de concluir a Atividade  !!!"), TituloAtencao, QStringLiteral("Ok"));
        return;
    }
    atividade_->edita();
    atividade_->campo(QStringLiteral("fim")).defineDataHora(AgoraDatas());
    // A failure was shown by the executor; the activity is read again below
    // as it is stored.
    static_cast<void>(GravaAtividade(*atividade_, tabelas_));
    SelecionaAtividade(numeroAtual());
}

// Opens the comment panel to add to the description of an open activity, for its creator or its
// responsible. Names are compared without regard to case.
void TParlexOrganizerGestaoAtividade::ComplementarDescricao() {
    if (numeroAtual().isEmpty()) return;
    if (!atividade_->campo(QStringLiteral("fim")).isNull()) {
        Recusa(QStringLiteral(", Esse Atendimento já foi Concluído não é possível Alterar !!!"));
        return;
    }
    const QString responsavel = atividade_->campo(QStringLiteral("responsavel")).comoTextoSql();
    const bool eResponsavel = responsavel.compare(UsuarioLogado, Qt::CaseInsensitive) == 0;
    if (!eResponsavel && atividade_->campo(QStringLiteral("atendente")).comoTextoSql().compare(UsuarioLogado, Qt::CaseInsensitive) != 0) {
        Recusa(QStringLiteral(", Só quem pode alterar a descrição dessa atividade é o Criador ou o Responsável !!!"));
        return;
    }
    // SigaComentarioClick compares this exact text to choose the description over a progress
    // comment, so both places must change together.
    PnTitulo->setText(QStringLiteral("Complemento Atividade"));
    DadosAndamento->clear();
    EdNovoPrazo->clear();
    EdNovoPrazo->setVisible(eResponsavel);
    mostraPainel(PnAndamento, DadosAndamento);
}

void TParlexOrganizerGestaoAtividade::RetornarAoCliente(bool doPainel) {
    // The return lives beside the conclusion: without it shown there is none.
    if (numeroAtual().isEmpty() || !ConfigAtiva(QStringLiteral("parlexsolucaovisivel"))) return;
    // Gathers the user's standing towards this activity, as creator, responsible or supervisor,
    // for the rule that follows and for the choice of focus after a refusal.
    const ContextoRegra c = ContextoRegra::DoUsuarioLogado(atividade_->campo(QStringLiteral("atendente")).comoTextoSql(),
                                                           atividade_->campo(QStringLiteral("responsavel")).comoTextoSql(),
                                                           tabelas_.arquivo());
    const bool concluida = !atividade_->campo(QStringLiteral("fim")).isNull();
    const QString recusa = RecusaRetornoAoCliente(c, concluida);
    if (!recusa.isEmpty()) {
        Recusa(recusa);
        // With the activity concluded, or a user with no standing in it, there is nothing to
        // correct here, so the focus goes to the first page's progress rows. Otherwise it goes to
        // the conclusion field, in the panel or in the details, depending on where the
        // double-click came from.
        if (concluida || !(c.ehResponsavel() || c.ehCriador() || c.supervisor)) {
            PgSub->setCurrentIndex(0);
            DbgAcompanhamento->setFocus();
        } else {
            findChild<QLineEdit*>(doPainel ? QStringLiteral("PnFim") : QStringLiteral("Fim"))->setFocus();
        }
        return;
    }
    // Read before the write, so that the same activity is selected again afterwards.
    const QString n = numeroAtual();
    MarcaRetornoAoCliente(*atividade_, UsuarioLogado, AgoraDatas(), !doPainel);
    // Written at once: a pending edit the register does not show would be
    // lost by the next change of activity.  With no open row it archives.
    if (GravaAtividade(*atividade_, tabelas_) == ResultadoGravacao::Arquivada) {
        reconstroiArvore();
        PgEsquerdo->hide();
        PgSub->hide();
        return;
    }
    SelecionaAtividade(n);
}
