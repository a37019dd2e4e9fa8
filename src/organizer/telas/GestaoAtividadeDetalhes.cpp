// The activity register's details page: its fields typed through the
// rules, the tables' editors and the linked document.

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
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>

using namespace gestao_atividade;
// Shows the current activity's fields, filters and applies what is typed into them, and opens the
// editors and documents linked to them. A line edit's object name is also its column name in
// atividade_, which is how text and record find each other. A key first passes aceitaTeclaDetalhe;
// the changed text then goes through alteraDetalhe, which tests the rule of that field and either
// writes to the record in edit state or puts the former text back. The customer picker and the
// deadline calendar change the same record, so they share its edit state with the typed fields.
void TParlexOrganizerGestaoAtividade::mostraDetalhes() {
    // An edit whose name matches no column is emptied, so nothing from the previously shown
    // activity stays in it.
    for (QLineEdit* e : PgEsquerdo->findChildren<QLineEdit*>()) {
        const Campo c = atividade_->campoSeExiste(e->objectName());
        e->setText(c.valido() ? c.comoTexto() : QString());
    }
    // These two dates are also shown in edits named PnFim and PnRetornoCliente, whose prefix keeps
    // them from being matched by column name. Both must exist in the form, as the pointer is used
    // directly.
    for (const char* n : {"Fim", "RetornoCliente"})
        findChild<QLineEdit*>(QStringLiteral("Pn") + QLatin1String(n))->setText(atividade_->campo(QString::fromLatin1(n)).comoTexto());
    MemoDescricao->setPlainText(atividade_->campo(QStringLiteral("problema")).comoTextoSql());
    MemoSolucao->setPlainText(atividade_->campo(QStringLiteral("solucao")).comoTextoSql());
    const QString criador = atividade_->campo(QStringLiteral("atendente")).comoTextoSql();
    const QString responsavel = atividade_->campo(QStringLiteral("responsavel")).comoTextoSql();
    // Handing over is open to the creator or the person responsible, compared without regard to
    // case ("ana" matches "ANA"), and not for archived activities.
    BtResponsabilizar->setEnabled(!tabelas_.arquivo() && (criador.compare(UsuarioLogado, Qt::CaseInsensitive) == 0 ||
                                                          responsavel.compare(UsuarioLogado, Qt::CaseInsensitive) == 0));
}

void TParlexOrganizerGestaoAtividade::EscolheCliente(bool comLiberacao) {
    if (numeroAtual().isEmpty() || PgEsquerdo->isHidden()) return;
    const QString criador = atividade_->campo(QStringLiteral("atendente")).comoTextoSql();
    const QString responsavel = atividade_->campo(QStringLiteral("responsavel")).comoTextoSql();
    // The customer is the creator's field: the picker changes it as typing would.
    if (!AceitaCampoDoCriador(ContextoRegra::DoUsuarioLogado(criador, responsavel, tabelas_.arquivo()))) return;
    QVariant resposta;
    showMinimized();
    // F3 hands the customer desk the supervisor's release, F4 does not.
    if (comLiberacao) FormProceda->CampoSenhaLiberacao = QStringLiteral("blfktfqghfueenitxrb");
    // The answer is written through the pointer to the local resposta and read right after this
    // call, so the customer form has to be done with it before AbreEntrada returns.
    AbreEntrada(QStringLiteral("TVidaCliente"),
                PedidoEntrada{QStringLiteral("VidaMostrar"),
                              {atividade_->campo(QStringLiteral("cliente")).comoTextoSql(),
                               atividade_->campo(QStringLiteral("empresa")).comoTextoSql(), QString(), QString(),
                               QStringLiteral("C"), QString()},
                              true, 0, &resposta});
    if (comLiberacao) FormProceda->CampoSenhaLiberacao = QStringLiteral("Supervisor");
    showMaximized();
    const QVariantMap r = resposta.toMap();
    const QString escolhido = r.value(QStringLiteral("cliente")).toString().trimmed();
    // A form closed without an answer gives an empty map, which reads as not chosen; the record
    // then never enters edit state.
    if (!r.value(QStringLiteral("escolhido")).toBool() || escolhido.isEmpty()) return;
    // Pending until "Salvar", as a typed value is.
    atividade_->edita();
    atividade_->campo(QStringLiteral("cliente")).defineValor(escolhido);
    findChild<QLineEdit*>(QStringLiteral("Cliente"))->setText(escolhido);
}

void TParlexOrganizerGestaoAtividade::AbreDocumentoAssociado(const QPoint& onde) {
    // The field is read only when there is a current activity; having no activity and having no
    // document end in the same message.
    const QString objeto = numeroAtual().isEmpty() ? QString() : atividade_->campo(QStringLiteral("objeto")).comoTextoSql().trimmed();
    if (objeto.isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(" não existem documentos associados a esta atividade !!!"), TituloAtencao);
        return;
    }
    AbreEntrada(QStringLiteral("TQxAcessoModulo"),
                PedidoEntrada{QStringLiteral("VerificarModulos"),
                              {objeto, atividade_->campo(QStringLiteral("empresa")).comoTextoSql(), QString::number(onde.x()),
                               QString::number(onde.y())}});
}

void TParlexOrganizerGestaoAtividade::CalendarioPrazo() {
    if (numeroAtual().isEmpty()) return;
    // When the rule refuses, the user is taken to the first lower tab, on the follow-up grid.
    if (!AceitaCalendarioPrazo(Contexto(*atividade_, tabelas_.arquivo()))) {
        PgSub->setCurrentIndex(0);
        DbgAcompanhamento->setFocus();
        return;
    }
    // The creator's pick goes to the record itself: the typing right does not apply.
    const bool editando = atividade_->estado() == EstadoConsulta::Edicao;
    // The calendar writes directly into the field, so the record must be in edit state before it
    // opens.
    if (!editando) atividade_->edita();
    const Campo prazo = atividade_->campo(QStringLiteral("prazoconclusao"));
    const QVariant antes = prazo.valor();
    QLabel* im = findChild<QLabel*>(QStringLiteral("ImPrazoConclusao"));
    // Top right corner of the picture in screen coordinates: a picture 22 wide at (500, 300) opens
    // the calendar at x 522, y 300. The call below takes y before x.
    const QPoint p = im->mapToGlobal(QPoint(im->width(), 0));
    AbreCalendario(nullptr, &prazo, p.y(), p.x());
    // An edit begun here is dropped if the date did not change. One that was already open is kept,
    // since cancelling it would lose the other pending fields.
    if (!editando && prazo.valor() == antes) atividade_->cancela();
    findChild<QLineEdit*>(QStringLiteral("PrazoConclusao"))->setText(atividade_->campo(QStringLiteral("prazoconclusao")).comoTexto());
}

// True lets the key reach the edit. Keys that change nothing, such as arrows or Ctrl+C, pass
// before any rule is asked, so even grey fields can be read and copied.
bool TParlexOrganizerGestaoAtividade::aceitaTeclaDetalhe(QLineEdit* edit, QKeyEvent* tecla) {
    if (!TeclaAltera(tecla)) return true;
    if (CamposCinza.contains(edit->objectName())) return RecusaCampoCinza();
    if (!CamposDigitaveis.contains(edit->objectName())) return true;
    if (numeroAtual().isEmpty()) return false;
    // With an edit already open the right is not asked again; otherwise AceitaEdicao decides, and
    // a refusal moves the focus to the tree.
    if (atividade_->estado() == EstadoConsulta::Edicao || AceitaEdicao(Contexto(*atividade_, tabelas_.arquivo()))) return true;
    TreeAtividade->setFocus();
    return false;
}

void TParlexOrganizerGestaoAtividade::alteraDetalhe(QLineEdit* edit) {
    // The flag turns away calls that arrive while this method is itself setting the text of the
    // edits.
    if (alterandoDetalhe_ || numeroAtual().isEmpty()) return;
    const QString nome = edit->objectName();
    if (!atividade_->campoSeExiste(nome).valido()) return;
    const QString antes = atividade_->campo(nome).comoTexto();
    QString valor = edit->text();
    // Text equal to the record's is no change, so merely passing through a field does not open an
    // edit.
    if (valor == antes) return;
    QScopedValueRollback<bool> guarda(alterandoDetalhe_, true);
    const ContextoRegra c = Contexto(*atividade_, tabelas_.arquivo());
    // Writes to each edit on the page that bears this name, not just the one typed in.
    const auto mostra = [this, &nome](const QString& texto) {
        for (QLineEdit* e : PgEsquerdo->findChildren<QLineEdit*>(nome)) e->setText(texto);
    };

    // The end date never goes through the edit below: AceitaTextoFim does its own writing. The
    // number is copied first, because the tree is rebuilt and the same activity must be selected
    // again.
    if (nome == u"Fim") {
        const QString numero = numeroAtual();
        if (!AceitaTextoFim(c, valor, atividade_->campo(QStringLiteral("recno")).comoTextoSql())) return mostra(antes);
        // The reopening is already written; whatever else was pending goes.
        atividade_->cancela();
        reconstroiArvore();
        SelecionaAtividade(numero);
        return;
    }
    bool aceito = true;
    if (nome == u"Prioridade") {
        // The creator's right is tested first; the priority itself is looked at only if that
        // passes.
        aceito = AceitaCampoDoCriador(c) && AceitaPrioridade(valor);
    } else if (nome == u"ResumoProblema") {
        QString perfil;
        // The rule also hands back a profile, which is shown only when the name is accepted.
        aceito = AceitaNomeAtividade(c, atividade_->campo(QStringLiteral("cliente")).comoTextoSql(), &perfil);
        if (aceito) findChild<QLineEdit*>(QStringLiteral("Perfil"))->setText(perfil);
    } else if (nome == u"PrazoConclusao") {
        aceito = AceitaPrazoDigitado();
    } else if (nome == u"Sistema") {
        aceito = AceitaSistema(valor);
        if (!aceito) edit->setFocus();
    } else if (nome != u"Assunto" && nome != u"RetornoCliente") {
        // Fields without a rule of their own, such as Contato or Total, belong to the creator.
        // Assunto is taken as typed, and RetornoCliente is judged further down, once the record is
        // in edit state.
        aceito = AceitaCampoDoCriador(c);
    }
    if (!aceito) return mostra(antes);

    // Whether an edit was already open decides how a later failure is undone, so it is noted
    // before edita.
    const bool editando = atividade_->estado() == EstadoConsulta::Edicao;
    if (!editando) atividade_->edita();
    const Campo campo = atividade_->campo(nome);
    const QVariant velho = campo.valor();
    bool ok = true;
    if (nome == u"RetornoCliente") {
        const FalhaRetorno f = AceitaRetornoCliente(c, campo, valor, atividade_->campo(QStringLiteral("solucao")).comoTextoSql(),
                                                    atividade_->campo(QStringLiteral("fim")).comoTextoSql());
        ok = f == FalhaRetorno::Nenhuma;
        // Each refusal leads the user to what is in the way: the tree when the right is lacking,
        // the solution's page when that is missing, or the end date when the activity is not
        // concluded.
        if (f == FalhaRetorno::SemDireito) {
            TreeAtividade->setFocus();
        } else if (f == FalhaRetorno::SemSolucao) {
            PgEsquerdo->setCurrentWidget(MemoSolucao->parentWidget());
        } else if (f == FalhaRetorno::SemConclusao) {
            QLineEdit* fim = PgEsquerdo->findChild<QLineEdit*>(QStringLiteral("Fim"));
            PgEsquerdo->setCurrentWidget(fim->parentWidget());
            fim->setFocus();
        }
    } else if (nome == u"PrazoConclusao") {
        // Text that cannot be taken as a date and time gives false and follows the same way back
        // as a refused return date.
        ok = DefineDataHoraDigitada(campo, valor);
    } else {
        campo.define(valor);
    }
    if (!ok) {
        // The record stays as it was before the typing.
        if (editando) campo.defineValor(velho);
        else atividade_->cancela();
        return mostra(antes);
    }
    // The text is read back from the field, so the edit shows the stored value in the field's own
    // format.
    mostra(campo.comoTexto());
}

// The label's text picks the table, tested in order: Perfil, Assunto, Prioridade. Any other label
// leads to the operational procedures.
void TParlexOrganizerGestaoAtividade::EditarTabela(const QString& rotulo) {
    if (rotulo.contains(QLatin1String("Perfil"))) {
        AbreEntrada(QStringLiteral("TTabelasAdmin"), QStringLiteral("EditarPerfilBase"), {}, true);
        return;
    }
    if (rotulo.contains(QLatin1String("Assunto"))) {
        if (!TemDireito(QStringLiteral("parlexassuntover"))) {
            Mensagem(UsuarioLogado + QStringLiteral(", você não tem direito a ver a tabela de assuntos, fale com seu SUPERVISOR !!!"),
                     TituloAtencao);
            return;
        }
        // The subject already typed is passed on from the panel in view, the inclusion panel
        // before the filter; with neither visible it is empty.
        const QString assunto = PnInclusao->isVisible() ? IncluirAssunto->text()
                                : PnFiltro->isVisible() ? FtAssunto->text()
                                                        : QString();
        AbreEntrada(QStringLiteral("TTabelasAdmin"), QStringLiteral("EditarAssunto"), {assunto}, true);
    } else if (rotulo.contains(QLatin1String("Prioridade"))) {
        if (!TemDireito(QStringLiteral("parlexprioridadever"))) {
            Mensagem(UsuarioLogado + QStringLiteral(", Você não tem Direito de Ver a Tabela de Prioridade !!!"), TituloAtencao);
            IncluirPrioridade->setFocus();
            return;
        }
        AbreEntrada(QStringLiteral("TTabelasAdmin"), QStringLiteral("EditarPriori"), {}, true);
        // The priorities may have changed in the editor, so both lists are read again once it
        // returns.
        const QStringList prioridades = ValoresSql(QStringLiteral("select prioridade from priori order by prioridade"));
        for (QComboBox* c : {IncluirPrioridade, FtPrioridade}) {
            // Clearing the list loses the choice, so it is kept and set again. In a list that is
            // not editable, a priority that no longer exists leaves the blank first item selected.
            const QString atual = c->currentText();
            c->clear();
            c->addItem(QString());
            c->addItems(prioridades);
            c->setCurrentText(atual);
        }
    } else {
        if (!TemDireito(QStringLiteral("parlexatividadever"))) {
            Mensagem(UsuarioLogado + QStringLiteral(", você não tem direito a ver a tabela de atividade, fale com seu SUPERVISOR !!!"),
                     TituloAtencao);
            return;
        }
        // A new window is opened only if FormAbertoNome does not find one.
        if (!FormAbertoNome(QStringLiteral("ProcedimentoOperacional"), 0, true))
            AbreEntrada(QStringLiteral("TProcedimentoOperacional"), QStringLiteral("Show"), {}, true);
    }
}
