// The staff register's list: its opening, the filter panel, the row
// change and the tabs that follow it.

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
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace cadastro_vendedor;
// Builds the filter panel once and leaves it hidden; FiltroOffClick brings it up and
// SigaFiltrarVendedorClick reads its fields. It is a child of the register, which therefore owns
// it, but the tool flag makes it a small window of its own. Object names matter here:
// FiltroOffClick looks BtFiltrarSiga up by its name.
void TCadastroVendedor::montaFiltro() {
    PnFiltroVendedor = new QFrame(this);
    PnFiltroVendedor->setObjectName(QStringLiteral("PnFiltroVendedor"));
    PnFiltroVendedor->setWindowFlags(Qt::Tool);
    PnFiltroVendedor->setWindowTitle(QStringLiteral("Filtrar Funcionário"));
    auto* g = new QGridLayout(PnFiltroVendedor);
    int n = 0;
    // Takes the member pointer by reference, so the edit it creates is what the other methods read
    // later. The counter lays the fields out three to a line, each line using two grid rows, label
    // above edit. Função is the fifth field, n = 4: its label goes to row 2, column 1, and its
    // edit to row 3, column 1.
    const auto edit = [&](QLineEdit*& e, const char* nome, const char* rotulo, const char* mascara = nullptr) {
        e = new QLineEdit(PnFiltroVendedor);
        e->setObjectName(S(nome));
        if (mascara) e->setInputMask(S(mascara));
        g->addWidget(new QLabel(S(rotulo), PnFiltroVendedor), (n / 3) * 2, n % 3);
        g->addWidget(e, (n / 3) * 2 + 1, n % 3);
        // Without the filter, Escape pressed inside one of these edits would not reach
        // eventFilter, which closes the panel.
        e->installEventFilter(this);
        ++n;
    };
    edit(EdFtNome, "EdFtNome", "Nome");
    edit(EdFtApelido, "EdFtApelido", "Apelido");
    edit(EdFtEmpresa, "EdFtEmpresa", "Empresa");
    edit(EdFtSetor, "EdFtSetor", "Setor");
    edit(EdFtFuncao, "EdFtFuncao", "Função");
    edit(EdFtIdentidade, "EdFtIdentidade", "Identidade");
    edit(EdFtCpf, "EdFtCpf", "CPF");
    edit(AniversarioInicio, "AniversarioInicio", "Aniversário Início", "99/99;_");
    edit(AniversarioFim, "AniversarioFim", "Aniversário Fim", "99/99;_");
    edit(AdmissaoInicio, "AdmissaoInicio", "Admissão Início", "99/99/9999;_");
    edit(AdmissaoFim, "AdmissaoFim", "Admissão Fim", "99/99/9999;_");
    CbFtMesContratacao = new QComboBox(PnFiltroVendedor);
    CbFtMesContratacao->setObjectName(QStringLiteral("CbFtMesContratacao"));
    // The blank first item stands for no month, and it makes an item's index equal to its month
    // number: index 3 is "03". BtFiltrarLimparClick relies on index 0 being the blank one.
    CbFtMesContratacao->addItem(QString());
    for (int m = 1; m <= 12; ++m) CbFtMesContratacao->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    g->addWidget(new QLabel(QStringLiteral("Mês Contratação"), PnFiltroVendedor), (n / 3) * 2, n % 3);
    g->addWidget(CbFtMesContratacao, (n / 3) * 2 + 1, n % 3);
    // The combo is the twelfth field, n = 11, so it takes rows 6 and 7 and the row count is now 8.
    // The check boxes go to row 8 and the buttons to row 9, and a field added above moves both
    // down without further change.
    const int linha = g->rowCount();
    CkAtivo = new QCheckBox(QStringLiteral("Funcionário Ativo"), PnFiltroVendedor);
    CkAtivo->setObjectName(QStringLiteral("CkAtivo"));
    // Of the three boxes only this one starts ticked, so the first list, loaded by
    // EditarFuncionario, is asked with ativo true and demitido false. Limpar and Cancelar tick
    // both status boxes instead.
    CkAtivo->setChecked(true);
    CkDemitido = new QCheckBox(QStringLiteral("Funcionário Demitido"), PnFiltroVendedor);
    CkDemitido->setObjectName(QStringLiteral("CkDemitido"));
    CkSalario = new QCheckBox(QStringLiteral("Salário definido"), PnFiltroVendedor);
    CkSalario->setObjectName(QStringLiteral("CkSalario"));
    g->addWidget(CkAtivo, linha, 0);
    g->addWidget(CkDemitido, linha, 1);
    g->addWidget(CkSalario, linha, 2);
    auto* bts = new QHBoxLayout;
    const struct {
        const char *nome, *texto;
        void (TCadastroVendedor::*acao)();
    } botoes[] = {{"BtFiltrarSiga", "&Filtrar", &TCadastroVendedor::SigaFiltrarVendedorClick},
                  {"BtFiltrarLimpar", "Limpar", &TCadastroVendedor::BtFiltrarLimparClick},
                  {"CancelaFiltroVendedor", "Cancelar", &TCadastroVendedor::CancelaFiltroVendedorClick},
                  {"SaidaPesquisar", "Esc", &TCadastroVendedor::SaidaPesquisarClick}};
    for (const auto& b : botoes) {
        auto* bt = new QPushButton(S(b.texto), PnFiltroVendedor);
        bt->setObjectName(S(b.nome));
        connect(bt, &QPushButton::clicked, this, Acao(this, b.acao));
        bts->addWidget(bt);
    }
    g->addLayout(bts, linha + 1, 0, 1, 3);
    PnFiltroVendedor->hide();
}

// Opens the register, optionally with a name already in the filter, a field to focus and the page
// to start on. The first load goes through SigaFiltrarVendedorClick like any later one, so the
// filter panel, the stored condition and the list agree from the start.
void TCadastroVendedor::EditarFuncionario(const QString& nome, QWidget* foco, const QString& modo) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The list is closed and its order put back to Nome before the rest is prepared; the filter
    // run further down opens it again with that order.
    Vendedor.fecha();
    ColunaOrdem = QStringLiteral("Nome");
    preencheSetores();
    // Only the mode "senha" starts on PgInternet; any other value, the empty one included, starts
    // on the first page.
    PgVendedor->setCurrentWidget(modo == u"senha" ? Abas.value(QStringLiteral("PgInternet")) : PgVendedor->widget(0));
    aplicaDireitos();
    QApplication::restoreOverrideCursor();
    // The name has to be in the edit before the filter runs, because the filter reads its criteria
    // from the controls. An empty name leaves whatever the edit already holds.
    if (!nome.isEmpty()) EdFtNome->setText(nome);
    try {
        // A silent abort while filtering ends only the load: the window still opens.
        SigaFiltrarVendedorClick();
    } catch (const AbortoSilencioso&) {
    }
    // Raised only once the load is over. The call after it then fills the password box, the photos
    // and the visible tab once, for the row the list stopped on.
    scrollLigado_ = true;
    Scroll();
    // A name without a field to focus shows the window in the first way and is done. Every other
    // combination uses the second way, and the field gets the focus only after the window has been
    // shown.
    if (!nome.isEmpty() && !foco) {
        ExibeFormulario(this, true, 0);
        return;
    }
    ExibeFormulario(this, false, 2);
    if (foco) FocaCampo(foco, QString());
}

// Fills the sector combo from the distinct names in the table, after a blank item that allows no
// sector. When the query fails the combo is still set, with the blank item alone. It runs when the
// register opens and again after the sector table was opened from this screen.
void TCadastroVendedor::preencheSetores() {
    QStringList itens{QString()};
    Consulta q(&FormProceda->ZelvarRede);
    if (AbreSql(q, FormProceda->ZelvarRede, QStringLiteral("select distinct Descricao from setor order by Descricao")) &&
        q.ativo())
        for (q.primeiro(); !q.eof(); q.proximo()) itens << q.campo(0).comoTexto();
    if (auto* c = qobject_cast<ComboDados*>(CbSetor)) c->setItens(itens);
}

// The one place where the list is loaded: filter, cancel, title sort and the reload after a note
// all end here. It leaves the window title alone, so a caller whose row count may have changed has
// to set the title afterwards.
void TCadastroVendedor::abreLista(const QString& sql) {
    Vendedor.setSql(sql);
    AbreSql(Vendedor, FormProceda->ZelvarRede, sql);
    DbgVendedor->resizeColumnsToContents();
    // The sorted column is looked up again after each load, so the highlighted heading follows
    // ColunaOrdem.
    CorTituloGrade(DbgVendedor, 0xA85400, 0xFFFFFF, ColunaDoCampo(modelo_, Vendedor, ColunaOrdem));
}

// A closed list counts as 0 instead of being asked for its total, so a failed load reads "0
// Funcionário(s)".
void TCadastroVendedor::tituloLista() {
    setWindowTitle(QString::number(Vendedor.ativo() ? Vendedor.totalRegistros() : 0) + QStringLiteral(" Funcionário(s)"));
}

// Sorts by the clicked heading, keeping the filter in force, since the statement is built again
// from CondicaoLista. The row count does not change, so the window title is not touched.
void TCadastroVendedor::TituloClick(int coluna) {
    const int campo = modelo_->campoDaColuna(coluna);
    // A column with no field behind it comes back negative and must be stopped before it is used
    // as an index. A row being edited or inserted also blocks the sort, because the reload would
    // take the pending typing away.
    if (campo < 0 || Vendedor.estado() != EstadoConsulta::Navegacao) return;
    ColunaOrdem = Vendedor.definicoes()[size_t(campo)].nome;
    abreLista(SqlListaVendedor(CondicaoLista, ColunaOrdem));
}

// Shows the panel with the cursor on the name. Nothing is cleared, so the criteria of the last
// search are still there to be refined.
void TCadastroVendedor::FiltroOffClick() {
    if (auto* b = PnFiltroVendedor->findChild<QPushButton*>(QStringLiteral("BtFiltrarSiga"))) b->setEnabled(true);
    MostraPainel(PnFiltroVendedor, EdFtNome, width(), height(), true);
}

// Turns the panel's fields into a condition, stores it and reloads the list. The condition and its
// summary stay in members because the title sort, among others, needs them after the panel is
// closed.
void TCadastroVendedor::SigaFiltrarVendedorClick() {
    const bool direitos = PgVendedor->currentWidget() == Abas.value(QStringLiteral("PgDireito"));
    // The rights tree is not rebuilt for every row the reload passes.
    if (direitos) PgVendedor->setCurrentIndex(0);
    FiltroVendedor f;
    f.nome = EdFtNome->text().trimmed();
    f.setor = EdFtSetor->text().trimmed();
    f.funcao = EdFtFuncao->text().trimmed();
    f.apelido = EdFtApelido->text().trimmed();
    f.empresa = EdFtEmpresa->text().trimmed();
    f.identidade = EdFtIdentidade->text().trimmed();
    f.aniversarioInicio = AniversarioInicio->text();
    f.aniversarioFim = AniversarioFim->text();
    // An untouched date mask still returns its separators, so an empty admission date reads "//".
    // It is turned into an empty string here, or the filter would receive it as a typed date.
    f.admissaoInicio = AdmissaoInicio->text() == u"//" ? QString() : AdmissaoInicio->text();
    f.admissaoFim = AdmissaoFim->text() == u"//" ? QString() : AdmissaoFim->text();
    f.mesContratacao = CbFtMesContratacao->currentText();
    f.ativo = CkAtivo->isChecked();
    f.demitido = CkDemitido->isChecked();
    f.salario = CkSalario->isChecked();
    const CondicaoFiltroVendedor c = MontaFiltroVendedor(f);
    // TituloClick builds its statement from this stored condition, so it has to be set even when
    // it is empty; otherwise a sort would bring the previous filter back.
    CondicaoLista = c.condicao;
    ResumoFiltro = c.resumo;
    TImageGen* filtro = Botoes.value(QStringLiteral("BtFiltro"));
    filtro->setToolTip(c.condicao.isEmpty() ? QStringLiteral("Filtrar") : QStringLiteral("Filtro ativo"));
    // With no criterion every row is listed, as the title sort does.
    abreLista(SqlListaVendedor(CondicaoLista, ColunaOrdem));
    tituloLista();
    PnFiltroVendedor->hide();
    // Back to the rights page only when the list has settled, so the tree is built for the row
    // finally selected.
    if (direitos) PgVendedor->setCurrentWidget(Abas.value(QStringLiteral("PgDireito")));
}

// Drops the filter and lists the staff again, first 500 rows at most. The typed criteria stay in
// their edits; only the two status boxes are changed.
void TCadastroVendedor::CancelaFiltroVendedorClick() {
    CondicaoLista.clear();
    ResumoFiltro.clear();
    CkAtivo->setChecked(true);
    CkDemitido->setChecked(true);
    // The limit is part of this statement only and not of CondicaoLista. The count written in the
    // title below is that of the rows this limited statement returned.
    abreLista(SqlListaVendedor(QString(), ColunaOrdem) + QStringLiteral(" limit 0,500"));
    setWindowTitle(QString::number(Vendedor.totalRegistros()) + QStringLiteral(" Funcionários"));
    SaidaPesquisarClick();
}

// Empties the criteria without touching the list: CondicaoLista keeps the old filter until Filtrar
// or Cancelar is pressed.
void TCadastroVendedor::BtFiltrarLimparClick() {
    for (QLineEdit* e : {EdFtNome, EdFtSetor, EdFtFuncao, EdFtApelido, EdFtEmpresa, EdFtIdentidade, EdFtCpf,
                         AniversarioInicio, AniversarioFim, AdmissaoInicio, AdmissaoFim})
        e->clear();
    CbFtMesContratacao->setCurrentIndex(0);
    CkSalario->setChecked(false);
    CkAtivo->setChecked(true);
    CkDemitido->setChecked(true);
}

// Closes whichever of the three side panels is open and gives the keyboard back to the list. It
// serves the Esc button, the cancel button and the Escape key caught in eventFilter.
void TCadastroVendedor::SaidaPesquisarClick() {
    PnFiltroVendedor->hide();
    PnPesquisar->hide();
    PnImprimir->hide();
    DbgVendedor->setFocus();
}

// Brings everything outside the grid to the current row: password, photos, then the visible tab.
// EditarFuncionario also calls it by hand after the first load.
void TCadastroVendedor::Scroll() {
    EditSenha->setText(texto("direitosenha"));
    AtualizaFotos();
    PgVendedorChange();
}

// The pictures are read by a query of their own, for one row. Closing it first means that a row
// without recno leaves it closed, and mostraFotos then blanks the labels instead of keeping the
// previous person's pictures.
void TCadastroVendedor::AtualizaFotos() {
    Fotos.fecha();
    const QString recno = texto("recno");
    if (!recno.isEmpty()) {
        Fotos.setSql(QStringLiteral("select recno,foto,foto48x48,foto32x32,foto22x22 from vendedor where recno=") + Aspas(recno));
        AbreSql(Fotos, FormProceda->ZelvarRede, Fotos.sql());
    }
    mostraFotos();
}

// Paints the four photos and the signature, or clears each label whose data is absent or
// unreadable. Proportions are kept: a 100 by 50 picture in a 48 by 48 label is drawn 48 by 24.
void TCadastroVendedor::mostraFotos() {
    const struct {
        QLabel* imagem;
        const char* campo;
    } fotos[] = {{Im100, "foto"}, {Im48, "foto48x48"}, {Im32, "foto32x32"}, {Im22, "foto22x22"}};
    for (const auto& f : fotos) {
        // A new image for each label, so one that fails to load stays null and cannot show the
        // picture before it.
        QImage im;
        if (Fotos.ativo() && !Fotos.vazio()) im.loadFromData(Fotos.campo(S(f.campo)).comoBytes());
        f.imagem->setPixmap(im.isNull() ? QPixmap() : QPixmap::fromImage(im).scaled(f.imagem->size(), Qt::KeepAspectRatio));
    }
    // The signature comes from the list's own row, not from the photo query, so it needs its own
    // test for an open and non-empty list.
    QImage assinatura;
    if (Vendedor.ativo() && !Vendedor.vazio()) assinatura.loadFromData(Vendedor.campo(u"assinatura").comoBytes());
    ImAssinatura->setPixmap(assinatura.isNull() ? QPixmap()
                                                : QPixmap::fromImage(assinatura).scaled(ImAssinatura->size(), Qt::KeepAspectRatio));
}

// Loads the page in front and no other, which keeps moving through the list cheap. It runs for
// each row through Scroll, and a page left behind keeps its old data until it is in front again.
void TCadastroVendedor::PgVendedorChange() {
    if (auto* b = findChild<QPushButton*>(QStringLiteral("BtFiltrar"))) b->setEnabled(false);
    QWidget* atual = PgVendedor->currentWidget();
    const QString id = idVendedor();
    if (atual == Abas.value(QStringLiteral("PgDireito"))) {
        // The comparison comes first, so the update and its progress bar appear only for a person
        // whose stored rights are out of date.
        if (!id.isEmpty() && DireitosDesatualizados(FormProceda->ZelvarRede, id)) {
            Progresso->show();
            // The page shows the rights as stored; a failure was logged, and
            // the next opening compares them again.
            static_cast<void>(VerificaDireitosNovos(id, QStringLiteral("vensenblob"), [this](int pos, int max) {
                // A report without a total leaves the previous maximum in place and only moves the
                // position.
                if (max > 0) Progresso->setMaximum(max);
                Progresso->setValue(pos);
            }));
            Progresso->hide();
        }
        MontaComboDireitos(QStringLiteral("Geral"));
        LbTreeClick();
    } else if (atual == Abas.value(QStringLiteral("PgTablet"))) {
        // Cleared before the id is tested, so a list without a current person shows an empty tree,
        // not the last one.
        TreeTablet->clear();
        if (!id.isEmpty())
        {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            MontaArvoreOpcoes(TreeTablet, ProTablet, PnProTablet, FormProceda->ZelvarRede, SqlArvoreTablet(id), false, false,
                              QString(), FigurasDireito());
            QApplication::restoreOverrideCursor();
        }
    } else if (atual == Abas.value(QStringLiteral("PgAtividade")) || atual == Abas.value(QStringLiteral("PgRotina"))) {
        // The activity and routine pages share this branch, and either one in front loads both
        // queries.
        VendedorAtividade.setSql(QStringLiteral("select * from vendedoratividade where id_vendedor=") + Aspas(id));
        AbreSql(VendedorAtividade, FormProceda->ZelvarRede, VendedorAtividade.sql());
        CorTituloGrade(DbgAtividade, 0xA85400, 0xFFFFFF, 0);
        // Emptied first, because a person without activities gets no description below.
        MeDescricaoAtividade->clear();
        if (VendedorAtividade.ativo() && !VendedorAtividade.vazio())
            MeDescricaoAtividade->setPlainText(BuscaValor(QStringLiteral("icatividade"), &FormProceda->ZelvarRede,
                                                          QStringLiteral("recno"),
                                                          VendedorAtividade.campo(u"id_atividade").comoTexto(),
                                                          QStringLiteral("DescricaoAtividade")));
        // The routines of the person, to read.
        VendedorRotina.setSql(QStringLiteral("select * from vendedorrotina where id_vendedor=") + Aspas(id));
        // A select that returns no rows is enough to learn whether the table exists. Where it does
        // not, the routine query is simply not opened.
        if (TabelaExiste(FormProceda->ZelvarRede, QStringLiteral("select 1 from vendedorrotina limit 0")))
            AbreSql(VendedorRotina, FormProceda->ZelvarRede, VendedorRotina.sql());
    } else if (atual == Abas.value(QStringLiteral("PgEmpresa"))) {
        // This table is tied to the person by apelido, where the other pages use id_vendedor.
        VisiEmp.setSql(QStringLiteral("select * from visiemp where apelido=") + Aspas(texto("apelido")) +
                       QStringLiteral(" order by Descricao"));
        AbreSql(VisiEmp, FormProceda->ZelvarRede, VisiEmp.sql());
    }
}
