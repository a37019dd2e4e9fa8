// The activity register's forwarding panel: the responsible and the
// followers of an activity.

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

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace gestao_atividade;
// Builds the forwarding panel and runs both uses of it: handing an activity to a new responsible
// and adding followers. montaEncaminha must run first, because the other methods use the widgets
// it stores in members. ResponsabilizarClick and AcompanhamentoClick reset those widgets and open
// the same panel; the visibility of CbResponsavel is the one mark of which use is under way.
// SigaEncaminhaClick reads that mark, checks the input, passes an Encaminhamento record to
// Encaminha and reloads the activity.
void TParlexOrganizerGestaoAtividade::montaEncaminha(QWidget* pai) {
    QVBoxLayout* l;
    PnNovoAndamento = Painel(pai, "PnNovoAndamento", QStringLiteral("Encaminhar"), l);
    auto* linha = new QHBoxLayout;
    LbResponsavel = Nomeado(new QLabel(QStringLiteral("Responsável"), PnNovoAndamento), "LbResponsavel");
    CbResponsavel = Nomeado(new QComboBox(PnNovoAndamento), "CbResponsavel");
    // Editable so that setCurrentText with an empty string really blanks the box; a combo that is
    // not editable would only select a matching entry.
    CbResponsavel->setEditable(true);
    linha->addWidget(LbResponsavel);
    linha->addWidget(CbResponsavel, 1);
    l->addLayout(linha);
    PgEncaminha = Nomeado(new QTabWidget(PnNovoAndamento), "PgEncaminha");
    EncNomes = Nomeado(new QListWidget(PgEncaminha), "EncNomes");
    EncSetores = Nomeado(new QListWidget(PgEncaminha), "EncSetores");
    PgEncaminha->addTab(EncNomes, QStringLiteral("Por Nome"));
    PgEncaminha->addTab(EncSetores, QStringLiteral("Por Setor"));
    PgEncaminha->setMaximumHeight(140);
    l->addWidget(PgEncaminha);
    auto* prazo = new QHBoxLayout;
    prazo->addWidget(new QLabel(QStringLiteral("Novo Prazo :"), PnNovoAndamento));
    PrazoAcompanhamento = Nomeado(new QLineEdit(PnNovoAndamento), "PrazoAcompanhamento");
    PrazoAcompanhamento->setInputMask(QStringLiteral("99/99/9999 99:99"));
    prazo->addWidget(PrazoAcompanhamento);
    prazo->addWidget(ImagemCalendario(PnNovoAndamento, PrazoAcompanhamento));
    l->addLayout(prazo);
    MemoAndamento = Nomeado(new QPlainTextEdit(PnNovoAndamento), "MemoAndamento");
    MemoAndamento->setMaximumHeight(100);
    l->addWidget(MemoAndamento);
    auto* b = new QHBoxLayout;
    SigaEncaminha = Botao(PnNovoAndamento, b, "SigaEncaminha", QStringLiteral("Siga"));
    auto* nenhum = Botao(PnNovoAndamento, b, "BtNenhumEnc", QStringLiteral("Nenhum"));
    auto* todos = Botao(PnNovoAndamento, b, "BtTodosEnc", QStringLiteral("Todos"));
    auto* envolvidos = Botao(PnNovoAndamento, b, "BtEnvolvidos", QStringLiteral("Envolvidos"));
    auto* esc = Botao(PnNovoAndamento, b, "BtEscEnc", QStringLiteral("Esc"));
    l->addLayout(b);
    const auto marca = [this](QListWidget* lista, bool sim) {
        for (int i = 0; i < lista->count(); ++i) {
            QListWidgetItem* it = lista->item(i);
            const bool eu = lista == EncNomes && it->text().compare(UsuarioLogado, Qt::CaseInsensitive) == 0;
            it->setCheckState(sim && !eu ? Qt::Checked : Qt::Unchecked);
        }
    };
    connect(nenhum, &QPushButton::clicked, this, [this, marca] { marca(PgEncaminha->currentIndex() ? EncSetores : EncNomes, false); });
    connect(todos, &QPushButton::clicked, this, [this, marca] { marca(PgEncaminha->currentIndex() ? EncSetores : EncNomes, true); });
    // Replaces the selection in both lists with the people who already have a progress row on this
    // activity. The attendants are collected in upper case, so the comparison with the list
    // ignores case.
    connect(envolvidos, &QPushButton::clicked, this, [this, marca] {
        marca(EncNomes, false);
        marca(EncSetores, false);
        QStringList comLinha;
        for (andamento_->primeiro(); !andamento_->eof(); andamento_->proximo())
            comLinha << andamento_->campo(QStringLiteral("atendente")).comoTextoSql().toUpper();
        for (int i = 0; i < EncNomes->count(); ++i) {
            const QString n = EncNomes->item(i)->text();
            // Names that contain this text are left out even when they have a row, and so is the
            // logged-in user.
            if (comLinha.contains(n.toUpper()) && !n.toUpper().contains(QStringLiteral("VENTRO")) &&
                n.compare(UsuarioLogado, Qt::CaseInsensitive) != 0)
                EncNomes->item(i)->setCheckState(Qt::Checked);
        }
    });
    connect(esc, &QPushButton::clicked, this, [this] {
        PnNovoAndamento->hide();
        DbgAcompanhamento->setFocus();
    });
    connect(SigaEncaminha, &QPushButton::clicked, this, &TParlexOrganizerGestaoAtividade::SigaEncaminhaClick);
}

// Opens the panel for a change of responsible. It does nothing when no activity is loaded or when
// the archive is on display. The responsible box is offered only to the activity's current
// responsible or its attendant; for other users it is hidden, and SigaEncaminhaClick then treats
// the entry as followers only.
void TParlexOrganizerGestaoAtividade::ResponsabilizarClick() {
    if (numeroAtual().isEmpty() || tabelas_.arquivo()) return;
    const bool dono = atividade_->campo(QStringLiteral("responsavel")).comoTextoSql().compare(UsuarioLogado, Qt::CaseInsensitive) == 0 ||
                      atividade_->campo(QStringLiteral("atendente")).comoTextoSql().compare(UsuarioLogado, Qt::CaseInsensitive) == 0;
    CbResponsavel->setVisible(dono);
    LbResponsavel->setVisible(dono);
    CbResponsavel->setCurrentText(QString());
    MemoAndamento->clear();
    for (QListWidget* l : {EncNomes, EncSetores})
        for (int i = 0; i < l->count(); ++i) l->item(i)->setCheckState(Qt::Unchecked);
    PgEncaminha->setCurrentIndex(0);
    mostraPainel(PnNovoAndamento, CbResponsavel);
}

// Opens the panel to add followers. Hiding CbResponsavel is more than appearance: it makes
// SigaEncaminhaClick leave the responsible alone and require at least one ticked follower.
void TParlexOrganizerGestaoAtividade::AcompanhamentoClick() {
    if (numeroAtual().isEmpty() || tabelas_.arquivo()) return;
    PrazoAcompanhamento->clear();
    CbResponsavel->hide();
    LbResponsavel->hide();
    CbResponsavel->setCurrentText(QString());
    MemoAndamento->clear();
    for (QListWidget* l : {EncNomes, EncSetores})
        for (int i = 0; i < l->count(); ++i) l->item(i)->setCheckState(Qt::Unchecked);
    PgEncaminha->setCurrentIndex(0);
    mostraPainel(PnNovoAndamento, MemoAndamento);
}

// Validates in a fixed order, stopping at the first failure with the panel still open: the
// responsible when one is being set, otherwise the followers, then the text.
void TParlexOrganizerGestaoAtividade::SigaEncaminhaClick() {
    // isVisibleTo reports whether the box was hidden explicitly, whatever the state of the windows
    // above it, so it gives back the choice made when the panel was opened.
    const bool encaminha = CbResponsavel->isVisibleTo(PnNovoAndamento);
    if (encaminha && CbResponsavel->currentText().trimmed().isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", defina o Responsável !!!"), TituloAtencao, QStringLiteral("Ok"));
        CbResponsavel->setFocus();
        return;
    }
    const QStringList pessoas = marcados(EncNomes, EncSetores, PgEncaminha);
    // Followers are optional when the activity changes hands and required otherwise, since the
    // entry would then be addressed to nobody.
    if (!encaminha && pessoas.isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", defina o Acompanhamento !!!"), TituloAtencao, QStringLiteral("Ok"));
        return;
    }
    if (MemoAndamento->toPlainText().trimmed().isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", defina o Descrição do Andamento !!!"), TituloAtencao, QStringLiteral("Ok"));
        MemoAndamento->setFocus();
        return;
    }
    Encaminhamento e;
    e.numero = numeroAtual();
    // Left empty for a followers-only entry, so that text left in the hidden box cannot count as a
    // new responsible.
    e.novoResponsavel = encaminha ? CbResponsavel->currentText().trimmed() : QString();
    // Taken from the loaded record before the write, because SelecionaAtividade reopens that query
    // afterwards.
    e.responsavelAnterior = atividade_->campo(QStringLiteral("responsavel")).comoTextoSql();
    // A filled "fim" marks the activity as concluded.
    e.atividadeConcluida = !atividade_->campo(QStringLiteral("fim")).isNull();
    // With an input mask the text keeps its separators even when nothing was typed, so the
    // deadline goes through LeMomento instead of a test for an empty string.
    e.prazo = LeMomento(PrazoAcompanhamento->text());
    e.texto = MemoAndamento->toPlainText();
    e.participantes = pessoas;
    QString erro;
    if (!Encaminha(e, &erro)) Mensagem(UsuarioLogado + QStringLiteral(", o andamento não foi gravado: ") + erro, TituloAtencao, QStringLiteral("ERRO"));
    PnNovoAndamento->hide();
    // Reloads by the number copied into e, which does not depend on the query being reopened. The
    // number was read from the open record, so it is not empty here.
    SelecionaAtividade(e.numero);
    TreeAtividade->setFocus();
}
