// The staff register's fields and their save: insert, edit, save, delete.

#include "registry/telas/CadVend.h"
#include "registry/telas/CadVendApoio.h"

#include "common/PesquisaF3.h"
#include "common/VerificacoesNegocio.h"
#include "common/telas/AcessoRegistro.h"
#include "common/telas/ArvoreOpcoes.h"
#include "common/telas/Calendario.h"
#include "common/telas/ImpressaoRelatorio.h"
#include "common/telas/PecasCadastro.h"
#include "common/telas/QxFoto.h"
#include "core/Conversoes.h"
#include "core/Dinheiro.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/RotinasTexto.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/CoresPadrao.h"
#include "platform/ui/CabecalhoColorido.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/ImageGen.h"
#include "printing/DadosRelatorio.h"
#include "printing/telas/Executores.h"
#include "printing/telas/Genericos.h"
#include "registry/DireitosUsuario.h"
#include "registry/Vendedores.h"
#include "schema/Catalogos.h"
#include "schema/CarregaConfiguracao.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>

using namespace cadastro_vendedor;
// Binds the register's controls to Vendedor and carries a staff row through insert, edit, save,
// cancel and delete. ligaCampos sets up the text conversions and dataset events, so a new row is
// filled by Inclusao and a requested post is diverted to AntesGravar. AntesGravar checks and
// writes the row, then Gravado drops the dataset's edit and reads the list again. NomeLembrado
// carries the name from before the edit to the save, and scrollLigado_ holds back Scroll while the
// list is being rewritten. Refusals leave by exception, so the steps after them do not run.
void TCadastroVendedor::ligaCampos() {
    for (auto it = Campos.cbegin(); it != Campos.cend(); ++it) {
        const QString campo = it.value()->property("campo").toString();
        // A control without a "campo" property stays unbound and gets no event filter.
        if (campo.isEmpty()) continue;
        if (auto* e = qobject_cast<EditDados*>(it.value())) {
            e->liga(&Vendedor, campo);
            // Automatic edit is off for all three kinds of control; otherwise a keystroke could
            // open the edit before the event filter has asked.
            e->ligacao().setAutoEdicao(false);
        } else if (auto* m = qobject_cast<MemoDados*>(it.value())) {
            m->liga(&Vendedor, campo);
            m->ligacao().setAutoEdicao(false);
        } else if (auto* c = qobject_cast<ComboDados*>(it.value())) {
            c->liga(&Vendedor, campo);
            c->ligacao().setAutoEdicao(false);
        }
        // Typing into a browsed row asks before the edit begins.
        it.value()->installEventFilter(this);
    }
    // DbObservacao must be in Campos and be a MemoDados, since the result of the cast is used
    // directly.
    qobject_cast<MemoDados*>(Campos.value(QStringLiteral("DbObservacao")))->ligacao().setSomenteLeitura(true);

    // Names are written as names, whatever was typed.
    for (const char* c : {"empresa", "nome", "apelido"})
        Vendedor.setAoDefinirTexto(S(c), [](Campo campo, const QString& t) { campo.define(PrimeiraMaiuscula(t).trimmed()); });
    Vendedor.setAoDefinirTexto(QStringLiteral("sexo"),
                               [](Campo campo, const QString& t) { campo.define(Maiusculo(TiraCaracteresSql(t.trimmed()))); });
    Vendedor.setAoDefinirTexto(QStringLiteral("id_vendedor"), [](Campo campo, const QString& t) {
        // A leading space counts as blank: " 12" stores null, while "12" is stored as typed.
        if (t.startsWith(u' ') || t.isEmpty()) campo.defineNulo();
        else campo.define(t);
    });
    Vendedor.setAoDefinirTexto(QStringLiteral("codigo"), [this](Campo campo, const QString& t) {
        const QString codigo = CodigoVendedor(t);
        // The code is compared in the form CodigoVendedor gives it, not as typed. An empty one
        // skips the check and is stored as null.
        if (!codigo.isEmpty() && CodigoVendedorEmUso(FormProceda->ZelvarRede, codigo, recnoAtual())) {
            // The field keeps what it had.
            Mensagem(QStringLiteral("Código já Cadastrado !!!"), QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorRecusa);
            throw AbortoSilencioso();
        }
        if (codigo.isEmpty()) campo.defineNulo();
        else campo.define(codigo);
    });
    for (const char* c : ColunasDatas)
        Vendedor.setAoDefinirTexto(S(c), [](Campo campo, const QString& t) {
            QDate d;
            // An invalid date clears the field before aborting, unlike a repeated code, which
            // leaves the old value in place.
            switch (LeDataVendedor(t, &d)) {
            case DataDigitada::Vazia:
                campo.defineNulo();
                break;
            case DataDigitada::Valida:
                campo.defineData(d);
                break;
            case DataDigitada::Invalida:
                campo.defineNulo();
                Mensagem(UsuarioLogado + QStringLiteral(", data invalida !!!"), QStringLiteral("Atenção"), QStringLiteral("OK"), 0,
                         CorRecusa);
                throw AbortoSilencioso();
            }
        });
    // Each entry of Dias is joined to the four suffixes, giving four time columns with the same
    // conversion. The entries must therefore match the beginnings of the column names exactly.
    for (const char* d : Dias)
        for (const char* sufixo : {"entradaturnoum", "saidaturnoum", "entradaturnodois", "saidaturnodois"})
            Vendedor.setAoDefinirTexto(S(d) + S(sufixo), [](Campo campo, const QString& t) {
                QString hora;
                // Unreadable text clears the field and aborts. Text that is accepted but yields an
                // empty time is stored as null without a message.
                if (!LeHoraVendedor(t, &hora)) {
                    campo.defineNulo();
                    Mensagem(QStringLiteral("Horário Invalido !!!"), QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorRecusa);
                    throw AbortoSilencioso();
                }
                if (hora.isEmpty()) campo.defineNulo();
                else campo.define(hora);
            });
    Vendedor.setAoDefinirTexto(QStringLiteral("cpf"), [this](Campo campo, const QString& t) {
        // Blank text, or text with a leading space, clears the CPF without running the check.
        if (t.startsWith(u' ') || t.trimmed().isEmpty()) {
            campo.defineNulo();
            return;
        }
        bool digito = false;
        const QString recusa = RecusaCpfVendedor(FormProceda->ZelvarRede, t, texto("empresa"), recnoAtual(), &digito);
        // Recusa is expected not to return; if it did, the refused CPF would be stored by the
        // define below. The digito flag, filled by the check, only selects the style of the
        // message.
        if (!recusa.isEmpty())
            Recusa(recusa, Campos.value(QStringLiteral("EdCpf")), digito ? QStringLiteral("OK") : QStringLiteral("ERRO"),
                   digito ? CorRecusa : CorAviso);
        campo.define(t.trimmed());
    });
    Vendedor.setAoValidar(QStringLiteral("setor"), [this](Campo campo) {
        const QString setor = campo.comoTexto().trimmed();
        // Outside an edit or insert the handler must not write id_setor, so it stops here. An
        // empty sector stops too and leaves id_setor as it was.
        if (setor.isEmpty() || Vendedor.estado() == EstadoConsulta::Navegacao) return;
        // Looks up the recno of the sector with this description, so that id_setor follows the
        // text the user chose.
        const QString id = BuscaValor(QStringLiteral("setor"), &FormProceda->ZelvarRede, QStringLiteral("descricao"), setor,
                                      QStringLiteral("recno"));
        Vendedor.campo(u"id_setor").define(id);
    });

    EventosConsulta eventos;
    eventos.novoRegistro = [this](Consulta& c) { Inclusao(c); };
    // A post asked for by a move (a click on another row of the list) is the
    // register's save, which writes the row itself and reads the list again:
    // the dataset's own write never runs.
    eventos.antesGravar = [this](Consulta&) {
        AntesGravar();
        throw AbortoSilencioso();
    };
    eventos.depoisRolar = [this](Consulta&) {
        // Scroll is skipped while scrollLigado_ is off, as it is during a save and on closing.
        if (scrollLigado_) Scroll();
    };
    Vendedor.eventos() = eventos;
    observador_ = Vendedor.adicionaObservador([this](MudancaConsulta m, int) {
        // The total is not a bound control, so it is refreshed here on a change of state or row. A
        // closed or empty list shows a blank instead of a zero amount.
        if (m != MudancaConsulta::EstadoMudou && m != MudancaConsulta::LinhaAlterada) return;
        if (auto* total = qobject_cast<QLineEdit*>(Campos.value(QStringLiteral("EdTotalDespesas"))))
            total->setText(Vendedor.ativo() && !Vendedor.vazio() ? Dinheiro::deDouble(Vendedor.campo(u"total").comoReal()).texto(2)
                                                                 : QString());
    });

    EventosConsulta atividade;
    atividade.novoRegistro = [this](Consulta& c) {
        // A new activity row belongs to the current staff member from the start, and carries
        // activity 0 until one is chosen.
        c.campo(u"id_vendedor").define(idVendedor());
        c.campo(u"id_atividade").defineInteiro(0);
    };
    VendedorAtividade.eventos() = atividade;
    // The activity's name is not stored: it is looked up from id_atividade whenever the calculated
    // fields are worked out.
    VendedorAtividade.adicionaCampoCalculado(QStringLiteral("NomeAtividade"), TipoCampo::Texto, 70);
    VendedorAtividade.setCalculaCampos([](Consulta& c) {
        c.campo(u"NomeAtividade").define(BuscaValor(QStringLiteral("icatividade"), &FormProceda->ZelvarRede,
                                                    QStringLiteral("recno"), c.campo(u"id_atividade").comoTexto(),
                                                    QStringLiteral("NomeAtividade")));
    });
    EventosConsulta empresa;
    // A new row here is tied to the staff member by apelido, not by id_vendedor.
    empresa.novoRegistro = [this](Consulta& c) { c.campo(u"apelido").define(texto("apelido")); };
    VisiEmp.eventos() = empresa;
}

QString TCadastroVendedor::texto(const char* campo) const { return TextoDoAtual(Vendedor, campo); }

qint64 TCadastroVendedor::recnoAtual() const { return RecnoDoAtual(Vendedor); }

// Turns the user's rights into the state of buttons and tabs. For tabs with two rights, the first
// decides whether the tab is shown and the second whether its controls respond.
void TCadastroVendedor::aplicaDireitos() {
    const struct {
        const char *botao, *chave;
    } botoes[] = {{"BtIncluir", "VendedorIncluir"}, {"BtExcluir", "VendedorExcluir"},
                  {"BtEditar", "VendedorAlterar"},  {"BtImprimir", "VendedorImprimir"}};
    for (const auto& b : botoes) {
        TImageGen* bt = Botoes.value(S(b.botao));
        ConfiguraBotao(bt, S(b.chave), QStringLiteral("40"));
        // The enabled state is more than appearance: IncluirClick, AntesEditar, ExcluirClick and
        // ImprimirClick test it as the permission. Enabling one of these buttons elsewhere would
        // grant the action.
        bt->setEnabled(TemDireito(S(b.chave)));
    }
    // Cloning rights depends on the type of user, not on a right of its own.
    Botoes.value(QStringLiteral("BtDireitosClonar"))->setEnabled(TipoUsuarioLogado == u"SUPERVISOR");
    const auto visivel = [this](const char* aba, bool v) { PgVendedor->setTabVisible(PgVendedor->indexOf(Abas.value(S(aba))), v); };
    visivel("PgSalario", TemDireito(QStringLiteral("vendedorsalariover")));
    visivel("PgComplemento", TemDireito(QStringLiteral("vendedorcomplementover")));
    // With the viewing right alone the tab can still be opened and read, but its contents are
    // disabled.
    Abas.value(QStringLiteral("PgComplemento"))->setEnabled(TemDireito(QStringLiteral("vendedorcomplementoalterar")));
    visivel("PgParlex", TemDireito(QStringLiteral("vendedorparlexver")));
    Abas.value(QStringLiteral("PgParlex"))->setEnabled(TemDireito(QStringLiteral("vendedorparlexalterar")));
    visivel("PgOperacional", TemDireito(QStringLiteral("vendedoroperacionalver")));
    Abas.value(QStringLiteral("PgOperacional"))->setEnabled(TemDireito(QStringLiteral("vendedoroperacionalalterar")));
    visivel("PgPontoEletronico", TemDireito(QStringLiteral("vendedorpontoeletronicover")));
    visivel("PgObservacao", TemDireito(QStringLiteral("vendedorobservacaover")));
    visivel("PgAtividade", TemDireito(QStringLiteral("vendedoratividadeacesso")));
    visivel("PgRotina", TemDireito(QStringLiteral("vendedorrotinaver")));
    visivel("PgInternet", TemDireito(QStringLiteral("vendedorinternetver")));
    visivel("PgEmpresa", TemDireito(QStringLiteral("vendedorempresaver")));
    visivel("PgDireito", TemDireito(QStringLiteral("utilitariodireitos")));
    const auto habilita = [this](const char* nome, bool h) {
        if (auto* b = findChild<QPushButton*>(S(nome))) b->setEnabled(h);
    };
    const bool incluir = TemDireito(QStringLiteral("vendedoratividadeincluir"));
    const bool alterar = TemDireito(QStringLiteral("vendedoratividadealterar"));
    habilita("BtAtividadeIncluir", incluir);
    habilita("BtAtividadeAlterar", alterar);
    habilita("BtAtividadeExcluir", TemDireito(QStringLiteral("vendedoratividadeexcluir")));
    // One button saves both new and changed activities, so either right is enough.
    habilita("BtAtividadeSalvar", incluir || alterar);
}

void TCadastroVendedor::mostraStatus(const QString& t) { Status->setText(t); }

void TCadastroVendedor::IncluirClick() {
    if (!Botoes.value(QStringLiteral("BtIncluir"))->isEnabled()) return;
    // A row already in edit or insert blocks a new one, so its typed values are not lost.
    if (Vendedor.estado() != EstadoConsulta::Navegacao) return;
    // A row can only be appended to an open dataset, so a closed list is opened first with the
    // current condition and order.
    if (!Vendedor.ativo()) abreLista(SqlListaVendedor(CondicaoLista, ColunaOrdem));
    // This raises the new-record event bound in ligaCampos, so Inclusao has filled the defaults
    // before the name gets the focus.
    Vendedor.anexa();
    PgVendedor->setCurrentIndex(0);
    if (auto* nome = Campos.value(QStringLiteral("DbNome"))) nome->setFocus();
}

void TCadastroVendedor::Inclusao(Consulta& c) {
    // A new row has no earlier name; clearing this keeps Gravado from renaming somebody else's
    // records.
    NomeLembrado.clear();
    mostraStatus(QStringLiteral("Inclusão"));
    // A proposal only: the identifier is taken again under the lock when the
    // row is written.
    c.campo(u"id_vendedor").defineInteiro(ProximoIdVendedor(FormProceda->ZelvarRede));
    c.campo(u"estado").define(FormProceda->EstadoEmpresa);
    c.campo(u"descontopercentual").define(QStringLiteral("0,01"));
    c.campo(u"empresa").define(FormProceda->EmpresaPadrao);
    c.campo(u"tipousuario").define(QStringLiteral("NORMAL"));
    // The password box is filled by hand and would otherwise still show the previous row's value.
    EditSenha->clear();
}

// Starts an edit without asking and without testing the right. On a closed or empty list, or a row
// already in edit or insert, it does nothing.
void TCadastroVendedor::AlterarClick() {
    if (!Vendedor.ativo() || Vendedor.vazio() || Vendedor.estado() != EstadoConsulta::Navegacao) return;
    Vendedor.edita();
    // Read before typed text can reach the field, since the save compares the new name with this
    // one.
    NomeLembrado = texto("nome");
    mostraStatus(QStringLiteral("Alteração"));
}

// Asks before an edit begins. It throws on a missing right or a negative answer, so callers need
// no test of their own; on return the row is in edit.
void TCadastroVendedor::AntesEditar() {
    if (!Botoes.value(QStringLiteral("BtEditar"))->isEnabled()) {
        Mensagem(UsuarioLogado + QStringLiteral(" Você não tem Direito a Alterar este arquivo, operação Abortada !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorRecusa);
        throw AbortoSilencioso();
    }
    if (!Pergunta(UsuarioLogado + QStringLiteral(", Deseja Realmente alterar este Arquivo ?"))) throw AbortoSilencioso();
    AlterarClick();
}

void TCadastroVendedor::CancelarClick() {
    if (Vendedor.estado() == EstadoConsulta::Navegacao) return;
    Vendedor.cancela();
    NomeLembrado.clear();
    mostraStatus(QString());
    // Cancelling the dataset does not touch the password box, so the stored code is put back by
    // hand.
    EditSenha->setText(texto("direitosenha"));
}

// Text typed into a control may not have reached its field yet, for instance when the save starts
// with the focus still there. Each pending edit or memo is confirmed now, and one that refuses
// aborts the save; without this the checks would see old values.
void TCadastroVendedor::gravaLinhaPendente() {
    for (QWidget* w : Campos) {
        if (auto* e = qobject_cast<EditDados*>(w)) {
            if (e->ligacao().pendente() && !e->ligacao().confirma()) throw AbortoSilencioso();
        } else if (auto* m = qobject_cast<MemoDados*>(w)) {
            if (m->ligacao().pendente() && !m->ligacao().confirma()) throw AbortoSilencioso();
        }
    }
}

void TCadastroVendedor::selecionaColuna(const QString& coluna) {
    const int c = ColunaDoCampo(modelo_, Vendedor, coluna);
    // Record numbers start at 1 and model rows at 0, so record 5 selects row 4. An unknown column
    // or the lack of a current record leaves the selection alone.
    if (c >= 0 && Vendedor.numeroRegistro() > 0)
        DbgVendedor->setCurrentIndex(modelo_->index(Vendedor.numeroRegistro() - 1, c));
}

void TCadastroVendedor::mostraAba(const QString& aba) {
    // The tab is found by its visible caption, not by its key in Abas, so the captions must agree
    // with the aba texts that ConfereVendedor returns.
    for (auto it = Abas.cbegin(); it != Abas.cend(); ++it)
        if (PgVendedor->tabText(PgVendedor->indexOf(it.value())) == aba) PgVendedor->setCurrentWidget(it.value());
}

void TCadastroVendedor::SalvarClick() {
    if (!Vendedor.ativo()) return;
    // From browsing, an edit is opened first, so AntesGravar finds the row in edit or insert.
    if (Vendedor.estado() == EstadoConsulta::Navegacao) {
        if (Vendedor.vazio()) return;
        AlterarClick();
    }
    AntesGravar();
}

// Writes the current row in a fixed order: pending text, checks on the whole row, password, table,
// reload. A refusal by the checks leaves before the table is touched and keeps the row in edit, so
// the user can correct it.
void TCadastroVendedor::AntesGravar() {
    gravaLinhaPendente();
    FormProceda->MostrarAvisoProcesso(QStringLiteral("salvando informações..."));
    // Read before the write, because the insert or edit state decides the path here and is gone
    // after Gravado.
    const bool novo = Vendedor.estado() == EstadoConsulta::Insercao;
    const qint64 recno = recnoAtual();
    // A rights model is a template, never someone who signs in.
    const bool modelo = texto("tipousuario").trimmed().toUpper() == u"MODELO";
    if (modelo) {
        Vendedor.campo(u"direitosenha").defineNulo();
        EditSenha->clear();
    }
    // The checks receive the values now in the dataset, keyed by lower-case field name, not the
    // row as last saved.
    QHash<QString, QString> linha;
    for (int i = 0; i < Vendedor.quantidadeCampos(); ++i)
        linha.insert(Vendedor.definicoes()[size_t(i)].nome.toLower(), Vendedor.campo(i).comoTexto());
    const RecusaVendedor r = ConfereVendedor(FormProceda->ZelvarRede, linha, recno);
    // A refusal may carry a column, a tab, a control and a message, and each can be empty. Without
    // a control the focus goes to the grid; without a message the save stops silently after moving
    // the focus.
    if (r.recusado) {
        FormProceda->MostrarAvisoProcesso(QString());
        if (!r.coluna.isEmpty()) selecionaColuna(r.coluna);
        if (!r.aba.isEmpty()) mostraAba(r.aba);
        QWidget* foco = r.controle.isEmpty() ? static_cast<QWidget*>(DbgVendedor) : findChild<QWidget*>(r.controle);
        if (r.mensagem.isEmpty()) {
            FocaCampo(foco, QString());
            throw AbortoSilencioso();
        }
        Recusa(r.mensagem, foco ? foco : DbgVendedor);
    }
    // The typed password reaches the table only as its code.
    QString senhaDigitada;
    // The box shows the stored code, so a text equal to the field means the password was not
    // touched. A different text is a newly typed password.
    if (!modelo && EditSenha->text() != texto("direitosenha")) {
        senhaDigitada = EditSenha->text();
        // An existing row gets its code here, and an emptied box stores an empty value. For a new
        // row the typed text goes to InsereVendedor instead.
        if (!novo) {
            const QString codigo = senhaDigitada.isEmpty() ? QString() : CodificaSenha(senhaDigitada, ComprimentoCodigoSenha);
            Vendedor.campo(u"direitosenha").define(codigo);
            // The box now equals the field. If the write fails and the user saves again, the code
            // is not taken for a typed password and coded a second time.
            EditSenha->setText(codigo);
        }
    }
    FormProceda->MostrarAvisoProcesso(QStringLiteral("salvando informações...2"));
    // Moves caused by the write and the reload must not refresh the details each time; Gravado
    // turns this on again and calls Scroll once.
    scrollLigado_ = false;
    qint64 gravado = recno;
    if (novo) {
        QMap<QString, QString> colunas;
        for (int i = 0; i < Vendedor.quantidadeCampos(); ++i) {
            const DefinicaoCampo& d = Vendedor.definicoes()[size_t(i)];
            // Calculated fields and those without a source column have nothing to be written to.
            if (d.calculado || d.colunaOrigem.isEmpty()) continue;
            const QString nome = d.nome.toLower();
            // These three do not travel with the other columns: the identifier is taken at the
            // insert, the password is a separate argument, and the recno comes back in the result.
            if (nome == u"recno" || nome == u"id_vendedor" || nome == u"direitosenha") continue;
            const Campo c = Vendedor.campo(i);
            if (!c.isNull()) colunas.insert(nome, c.comoTextoSql());
        }
        const VendedorGravado v = InsereVendedor(FormProceda->ZelvarRede, colunas, senhaDigitada);
        if (!v.gravado) {
            FormProceda->MostrarAvisoProcesso(QString());
            // Restored before Recusa, which is not expected to return; otherwise moving through
            // the list would no longer refresh the details.
            scrollLigado_ = true;
            Recusa(v.recusa, DbgVendedor);
        }
        gravado = v.recno;
    } else {
        // The row and the cascade of a new name stand or fall together.
        const QString erro = GravaVendedorComNome(FormProceda->ZelvarRede, Vendedor, recno, NomeLembrado, texto("nome").trimmed());
        // Cleared only on success, so that Gravado does not repeat the rename. After a failure the
        // old name stays for the next attempt.
        if (erro.isEmpty()) NomeLembrado.clear();
        if (!erro.isEmpty()) {
            FormProceda->MostrarAvisoProcesso(QString());
            scrollLigado_ = true;
            Recusa(erro, DbgVendedor);
        }
    }
    Gravado(gravado);
}

void TCadastroVendedor::Gravado(qint64 recno) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Read now, because cancela below throws away the edited values.
    const QString nome = texto("nome").trimmed();
    QString motivo;
    bool renomeado = true;
    // A save through AntesGravar arrives here with NomeLembrado empty, so this runs only for an
    // edit that reached Gravado by another way.
    if (!NomeLembrado.isEmpty() && NomeLembrado != nome) {
        FormProceda->MostrarAvisoProcesso(QStringLiteral("Alterando Vendedor. Aguarde um Instante !!!"));
        renomeado = RenomeiaVendedor(FormProceda->ZelvarRede, NomeLembrado, nome, &motivo);
    }
    LimpaPresencaDemitidos(FormProceda->ZelvarRede);
    NomeLembrado.clear();
    FormProceda->MostrarAvisoProcesso(QString());
    // The row was written outside the dataset, so its pending edit is dropped, not posted, before
    // the same query is opened again.
    Vendedor.cancela();
    abreLista(Vendedor.sql());
    // Reopening loses the position, so the row is found again by recno; only then is Scroll
    // allowed to run.
    Vendedor.localiza(QStringLiteral("recno"), QString::number(recno));
    scrollLigado_ = true;
    Scroll();
    tituloLista();
    mostraStatus(QStringLiteral("Gravado"));
    QApplication::restoreOverrideCursor();
    // Told once the unit is over: the row is saved, the other tables kept
    // the old name.
    if (!renomeado)
        Mensagem(UsuarioLogado + QStringLiteral(", o nome não foi alterado no movimento, financeiro e clientes: ") + motivo +
                     QStringLiteral(" !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorRecusa);
}

void TCadastroVendedor::ExcluirClick() {
    if (!Botoes.value(QStringLiteral("BtExcluir"))->isEnabled()) return;
    if (!Vendedor.ativo() || Vendedor.vazio()) return;
    // An open edit or insert is dropped before the question, so it is lost even if the user then
    // declines.
    if (Vendedor.estado() != EstadoConsulta::Navegacao) CancelarClick();
    // The question depends on the configuration; with confirmaexclusao off the deletion goes ahead
    // at once.
    if (ConfigGlobal.confirmaexclusao && !Pergunta(UsuarioLogado + QStringLiteral(", Deseja Excluir este Registro ?"))) return;
    // An empty text means the row was deleted; otherwise it is the reason shown to the user, and
    // the list is not read again.
    const QString recusa = ExcluiVendedor(FormProceda->ZelvarRede, recnoAtual());
    if (!recusa.isEmpty()) Recusa(recusa, DbgVendedor, QStringLiteral("ERRO"));
    mostraStatus(QString());
    abreLista(Vendedor.sql());
    tituloLista();
    Scroll();
}

void TCadastroVendedor::SaidaClick() { close(); }

void TCadastroVendedor::closeEvent(QCloseEvent* evento) {
    // A pending row here is cancelled before its dataset closes, so closing the window does not
    // save it.
    if (VisiEmp.estado() != EstadoConsulta::Navegacao && VisiEmp.ativo()) VisiEmp.cancela();
    VendedorAtividade.fecha();
    Fotos.fecha();
    VisiEmp.fecha();
    VendedorRotina.fecha();
    // Turned off before Vendedor closes, because the detail datasets are already closed and Scroll
    // must not run over them.
    scrollLigado_ = false;
    Vendedor.fecha();
    for (QWidget* p : {static_cast<QWidget*>(PnFiltroVendedor), static_cast<QWidget*>(PnPesquisar),
                       static_cast<QWidget*>(PnImprimir), static_cast<QWidget*>(PnListaEmail)})
        p->hide();
    evento->accept();
}
