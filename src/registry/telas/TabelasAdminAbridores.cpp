// The registration window's one opener routine over the catalogue's rows,
// and the few openers whose steps a row cannot say: the lists of one
// transport document, the union office's records opened one at a time, the
// SPED IPI registers, the organizer's subjects.

#include "registry/telas/TabelasAdmin.h"

#include "common/RotinasSql.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/ImageGen.h"
#include "registry/JanelaTabelas.h"
#include "schema/CarregaConfiguracao.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>

namespace {

// Translates the action word of a rights entry into the object name of its button. The match is
// exact and case-sensitive, so "Incluir" finds nothing. An unknown word gives an empty string,
// which aplicaDireitos takes as "no button here" and skips.
QString BotaoDaAcao(const QString& acao) {
    if (acao == u"excluir") return QStringLiteral("BtExcluir");
    if (acao == u"incluir") return QStringLiteral("BtIncluir");
    if (acao == u"imprimir") return QStringLiteral("BtImprimir");
    if (acao == u"alterar") return QStringLiteral("BtEditar");
    if (acao == u"gravar") return QStringLiteral("BtGravar");
    if (acao == u"cancelar") return QStringLiteral("BtCancelar");
    if (acao == u"upload") return QStringLiteral("BtUpload");
    return QString();
}

// Compares without regard to case or outer spaces, so " supervisor" counts as well.
bool Supervisor() { return TipoUsuarioLogado.trimmed().compare(u"SUPERVISOR", Qt::CaseInsensitive) == 0; }

// Sets cells and column titles to the same point size; the header is a widget of its own and is
// given the font explicitly. The size must be greater than zero, as Qt requires.
void Fonte(QTableView* grade, int pontos) {
    QFont f = grade->font();
    f.setPointSize(pontos);
    grade->setFont(f);
    grade->horizontalHeader()->setFont(f);
}

}  // namespace

// Ties each button named in the row's rights list to its right. It runs before the binding in
// every opener here, so the buttons are already settled when the window shows its rows.
void TTabelasAdmin::aplicaDireitos(const DefinicaoAbridor& d) {
    for (const DireitoAbridor& a : DireitosAbridor(d)) {
        const QString botao = BotaoDaAcao(a.acao);
        if (botao.isEmpty()) continue;
        // "{supervisor}" is a marker rather than a right: it is resolved here, for the signed-in
        // user, into the literal "true" or "false". Any other key goes to marcaDireito unchanged.
        const QString chave = a.chave == u"{supervisor}" ? (Supervisor() ? QStringLiteral("true") : QStringLiteral("false"))
                                                         : a.chave;
        marcaDireito(botao, chave);
    }
}

// Copies the layout part of a catalogue row into the window. The openers call it after Geral and
// before the binding; what has to wait for the bound rows is left to concluiAbridor.
void TTabelasAdmin::preparaAbridor(const DefinicaoAbridor& d) {
    // Complementary columns, memo and word pages, page area, filter, listing types.
    const QStringList vagas = SlotsAbridor(d);
    // The position in the list is the slot number, and an empty entry leaves its slot as it was: a
    // list of "" and "obs" sets slot 1 only. Entries beyond SlotsComplementares are ignored.
    for (int s = 0; s < SlotsComplementares && s < vagas.size(); ++s)
        if (!vagas[s].isEmpty()) CamposComplementares[s] = vagas[s];
    // The catalogue's complement rules come second, so for the same slot they replace what the row
    // gave. Slot numbers outside the array are skipped.
    if (d.opcoes & AbrComplemento)
        if (const RegrasCatalogo* r = CatalogoCamposRegistro().regrasDe(d.tabela))
            for (const auto& [slot, coluna] : r->complemento)
                if (slot >= 0 && slot < SlotsComplementares) CamposComplementares[slot] = coluna;
    // The entries hold references to the strings of the row, so this table is good only while d
    // lives, which covers this call.
    const struct {
        int pagina;
        const QString& coluna;
        const QString& legenda;
    } memos[] = {{0, d.memoColuna, d.memoLegenda}, {1, d.memo1Coluna, d.memo1Legenda}, {2, d.memo2Coluna, d.memo2Legenda}};
    for (const auto& m : memos) {
        if (m.coluna.isEmpty()) continue;
        // The tooltip carries the memo's column name. concluiAbridor later reads the one of page 0
        // to learn whether the first memo is in use, so it must stay empty when there is no
        // column.
        DbMemo[m.pagina]->setToolTip(m.coluna);
        Pg->setTabText(Pg->indexOf(PgMemo[m.pagina]), m.legenda);
    }
    for (int w = 0; w < int(ColunasWord.size()) && w < d.palavras.size(); ++w) ColunasWord[w] = d.palavras[w];
    PgDireita = d.direita;
    corpo_->setDirection(d.direita ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // A share the row gives for after the binding waits until then.
    if (!(d.opcoes & AbrPaginaBaixo)) PgTag = d.pgTag;
    PaginaFiltro = d.filtro;
    if (!d.filtro.isEmpty()) mostraBotao(QStringLiteral("BtFiltro"), true);
    if (!d.listagens.isEmpty()) {
        CbTipoListagem->addItems(d.listagens);
        // Without listagemPrimeira the current row is -1, so no listing type starts out chosen.
        if (d.listagemPrimeira) CbTipoListagem->setCurrentRow(0);
        else CbTipoListagem->setCurrentRow(-1);
    }
    if (d.opcoes & AbrLimpar) mostraBotao(QStringLiteral("BtLimpar"), true);
    ColunaDestaque = d.destaque;
}

// Finishes an opening once DefineTabela has succeeded. AbreTabela is its only caller here, so the
// options handled in this method have no effect on the document and union openers.
void TTabelasAdmin::concluiAbridor(const DefinicaoAbridor& d, const QString& modo) {
    // Steps after the binding: they show only on a window that is not modal.
    const bool modal = InterpretaModoExibicao(modo).modal;
    if (d.opcoes & AbrSoLeitura && modeloGrade()) modeloGrade()->setEditavel(false);
    if (d.opcoes & AbrPickup) MontaPickup();
    if (d.opcoes & AbrComplemento) MontaPaginaComplementar();
    // Completes what preparaAbridor held back: the share goes into PgTag only now, and the page
    // area goes below the grid even if the row had asked for the right side. Page and split are
    // touched only when the window is not modal.
    if (d.opcoes & AbrPaginaBaixo) {
        PgTag = d.pgTag;
        PgDireita = false;
        corpo_->setDirection(QBoxLayout::TopToBottom);
        if (!modal) {
            Pg->show();
            if (!DbMemo[0]->toolTip().isEmpty()) Pg->setCurrentWidget(PgMemo[0]);
            AplicaParticao();
        }
    }
    if (d.opcoes & AbrPrimeiraPagina) Pg->setCurrentIndex(0);
    // Adds the maximized flag to the present state instead of replacing it, so other state flags
    // survive.
    if (d.opcoes & AbrMaximiza && !modal && isVisible()) setWindowState(windowState() | Qt::WindowMaximized);
}

// Opens the window over one catalogue row. The order matters: Geral, then the layout, then the
// additions of particular tables, the rights and the related rows, and only then the statement and
// the binding. It returns false when DefineTabela does not open the table, and the steps after the
// binding are then left out; EditarAssunto relies on that result.
bool TTabelasAdmin::AbreTabela(const DefinicaoAbridor& d, const QString& argumento) {
    Geral();
    preparaAbridor(d);
    // What some tables add to the layout.
    const QString nome = d.nome;
    if (nome == u"EditarGrupo") {
        MostraPaginaImagemFast();
        // The tablet picture binds to the rows once they are open (before a modal window shows).
        tabletPedido_ = true;
    }
    if (nome == u"EditarUsuarios") {
        BtBloqueio->show();
        BtDesbloqueio->show();
    }
    if (nome == u"EditarSysInt") mostraBotao(QStringLiteral("BtValidar"), true);
    // The balance's fourteen columns stand side by side, with their whole
    // titles, in the window the list opens in (90 % of the screen).
    if (nome == u"EditarSaldo") Fonte(Grid1, 8);
    // The mail list starts with the confirmed box off and the pending box on. A box that the
    // filter page does not have is passed over, since the cast then gives null.
    if (nome == u"EditarCorreio")
        for (const auto& [componente, marcado] : {std::pair{"CkConfirmado", false}, std::pair{"CkPendenteConfirmacao", true}})
            if (auto* k = qobject_cast<QCheckBox*>(campoFiltro(QString::fromLatin1(componente)))) k->setChecked(marcado);
    aplicaDireitos(d);
    // Related rows in the page area: the price-table items, the accounts of
    // a result centre, the questions of a survey.
    if (nome == u"EditarEstoquePreco" || nome == u"EditarCcustoP" || nome == u"EditarPesquisaPer") {
        const bool centro = nome == u"EditarCcustoP";
        if (nome == u"EditarPesquisaPer") {
            // The survey's questions have no rights of their own: the four auxiliary buttons get
            // the literal "true".
            for (const char* b : {"BtIncluirAux", "BtExcluirAux", "BtAlterarAux", "BtSalvarAux"})
                marcaDireito(QString::fromLatin1(b), QStringLiteral("true"));
            Tabela().AuxGen.setSql(QStringLiteral("select * from pesquisaperdet"));
            // The question's text on the auxiliary page under the questions.
            MemoAux1->liga(&Tabela().AuxGen, QStringLiteral("pergunta"));
            PgAux->setTabText(PgAux->indexOf(PgAux1), QStringLiteral("Descrição da pergunta"));
        } else {
            // The two families build their keys differently. For inclusion, result centres give
            // "CprIncluirPriSec" and price tables "estoquemultiploincluir", which is why each call
            // passes the action in both spellings.
            const QString p = centro ? QStringLiteral("Cpr%1PriSec") : QStringLiteral("estoquemultiplo%1");
            auto chave = [&](const char* acao, const char* Acao) {
                return centro ? p.arg(QString::fromLatin1(Acao)) : p.arg(QString::fromLatin1(acao));
            };
            marcaDireito(QStringLiteral("BtIncluirAux"), chave("incluir", "Incluir"));
            marcaDireito(QStringLiteral("BtExcluirAux"), chave("excluir", "Excluir"));
            marcaDireito(QStringLiteral("BtAlterarAux"), chave("alterar", "Alterar"));
            // Saving has no key of its own: it follows from being able to include or alter. The
            // test asks about the buttons marked just above, so it must stay after them.
            const bool salva = botaoUsavel(QStringLiteral("BtIncluirAux")) || botaoUsavel(QStringLiteral("BtAlterarAux"));
            marcaDireito(QStringLiteral("BtSalvarAux"), salva ? QStringLiteral("true") : QStringLiteral("false"));
        }
        Pg->setTabText(Pg->indexOf(PgQuery), centro                       ? QStringLiteral("Plano de Contas")
                                             : nome == u"EditarPesquisaPer" ? QStringLiteral("Perguntas")
                                                                            : QStringLiteral("Itens relacionados"));
        if (centro) {
            // The order of the accounts, by "secundario" and column 0, is set before the detail is
            // linked.
            Tabela().OrdemPlanoContas = QStringLiteral("secundario");
            Tabela().ColunaOrdemPlanoContas = 0;
            LigaDetalhe(Tabela().conjunto(QStringLiteral("AuxPrisec")));
        } else {
            LigaDetalhe(&Tabela().AuxGen);
        }
        if (nome == u"EditarEstoquePreco") {
            // The price tools: adjustment panel, its run button and the import.
            PnAjustarPreco->show();
            BtAjusteSiga->show();
            BtImportarAux->show();
            Fonte(Grid1, 10);
            Fonte(DbgQuery, 9);
        }
    }
    // Statement and binding.
    QString legenda = LegendaAbridor(d, ConfigGlobal.NomeExtra1, ConfigGlobal.NomeExtra2, ConfigGlobal.NomeExtra3);
    QString modo = ModoDoAbridor(d, argumento);
    // Here the argument becomes the end of the title, and the mode is "M" whatever ModoDoAbridor
    // worked out from it.
    if (d.opcoes & AbrLegendaArgumento) {
        legenda += argumento;
        modo = QStringLiteral("M");
    }
    bool aberta = true;
    // A row that names a dataset uses that dataset; the others share TabGen, whose statement is
    // set anew at each opening.
    if (!d.conjunto.isEmpty()) {
        aberta = DefineTabela(Tabela().conjunto(d.conjunto), legenda, modo, QString(), false, d.janela);
        // The captions need the result centres' dataset open, so they come after the binding and
        // only if it succeeded.
        if (aberta && nome == u"EditarCcustoP") MostraTitulosCentros();
    } else {
        Consulta& q = Tabela().TabGen;
        q.setSql(SqlAbridor(d));
        // These rows are opened here, before DefineTabela, on the connection chosen below. They
        // are then bound without a table name, whereas the ordinary path passes d.tabela as the
        // last argument.
        if (d.opcoes & AbrAbreAntes) {
            Conexao* conexao = &FormProceda->ZelvarRede;
            // The approximate taxes are the workstation's own table.
            if (d.opcoes & AbrLocal) conexao = &FormProceda->ZelvarLocal;
            q.setConexao(conexao);
            AbreSql(q, *conexao, q.sql());
            // Registers outside the field catalogue take their columns by place.
            Tabela().MontaTabela(QString());
            // The page area is put away for registers opened this way; concluiAbridor may bring it
            // back if the row has AbrPaginaBaixo.
            Pg->hide();
            aberta = DefineTabela(&q, legenda, modo, QString(), false, d.janela);
        } else {
            aberta = DefineTabela(&q, legenda, modo, QString(), false, d.janela, d.tabela);
        }
    }
    if (!aberta) return false;
    // The "ativo" column can be changed only by a user holding the deactivation right. The
    // adjustment lives in the layout of the bound query, so it is made after the binding, and it
    // is skipped if there is no query or no such column.
    if (nome == u"EditarVentroPerfil")
        if (Consulta* q = consultaGrade())
            if (AjusteColuna* a = Tabela().layout(*q).coluna(QStringLiteral("ativo")))
                a->leitura = !TemDireito(QStringLiteral("ventroperfilatvdesativar"));
    if (nome == u"EditarModulos") MostraPaginasSite();
    concluiAbridor(d, modo);
    if (nome == u"EditarSysInt" && !InterpretaModoExibicao(modo).modal && isVisible()) {
        // The page area takes 30 % of the usable screen height: 1000 pixels give 300. With no
        // screen known, 768 is assumed, which gives 230 after integer division.
        const QRect tela = screen() ? screen()->availableGeometry() : QRect(0, 0, 1366, 768);
        Pg->setFixedHeight(tela.height() * 30 / 100);
    }
    return true;
}

// Lists the rows belonging to one transport document. It always binds TabGen in mode "M" and
// reports nothing back to the caller.
void TTabelasAdmin::AbreTabelaDocumento(const DefinicaoAbridor& d, const QString& chave, const QString& tipo,
                                        const QString& parte) {
    Geral();
    preparaAbridor(d);
    aplicaDireitos(d);
    // The document context of this window: its saves stamp it on every row.
    ChavePai = Tabela().ChavePai = chave;
    TipoPai = Tabela().TipoPai = tipo;
    // The part means something different per table: a loading or unloading mark for
    // "localcargadescarga", a destination unit for "unidadetransportecarga" and "lacres". The
    // field that does not apply is emptied, so a value from an earlier document does not remain in
    // the shared object.
    MarcaCargaDescarga = Tabela().MarcaCargaDescarga = d.tabela == u"localcargadescarga" ? parte : QString();
    DestinoUnidade = Tabela().DestinoUnidade =
        d.tabela == u"unidadetransportecarga" || d.tabela == u"lacres" ? parte : QString();
    Consulta& q = Tabela().TabGen;
    q.setSql(SqlDocumentoAbridor(d, chave, tipo, parte));
    DefineTabela(&q, LegendaDocumentoAbridor(d, tipo, parte), QStringLiteral("M"), QString(), false, QString(), d.tabela);
}

// Opens a single union record, found by its record number, on its own named dataset.
void TTabelasAdmin::AbreTabelaSindicato(const DefinicaoAbridor& d, const QString& modo, const QString& registro) {
    Geral();
    preparaAbridor(d);
    // The organizer's button: on documents only for who holds its right.
    const bool documento = d.conjunto == u"SindicatoDocumento";
    mostraBotao(QStringLiteral("BtParlexOrganizer"),
                !documento || TemDireito(QStringLiteral("sindicatodocumentoparlex")));
    aplicaDireitos(d);
    Consulta* q = Tabela().conjunto(d.conjunto);
    if (!q) return;
    // The table name is the dataset name in lower case: "SindicatoProcesso" reads from
    // "sindicatoprocesso". A new dataset opened here must keep to that rule.
    const QString tabela = d.conjunto.toLower();
    q->setSql(QStringLiteral("select * from ") + tabela + QStringLiteral(" where recno=") + CitaTextoSql(registro));
    AbreSql(*q, FormProceda->ZelvarRede, q->sql());
    const bool complementos = d.conjunto == u"SindicatoProcesso" || d.conjunto == u"SindicatoJuridico";
    if (!DefineTabela(q, LegendaAbridor(d, QString(), QString(), QString()), modo, QString(), false, d.janela)) return;
    // The complementary page is built for every union table, but only processes and legal records
    // open on it; the others start on the first page.
    MontaPaginaComplementar();
    if (complementos) Pg->setCurrentWidget(PgComplemento);
    else Pg->setCurrentIndex(0);
}

// Builds its catalogue row in memory and hands it to AbreTabela. Any register other than E520 or
// E530 leaves without binding anything.
void TTabelasAdmin::EditarSpedE520_E530(const QString& registro) {
    Geral();
    if (registro != u"E520" && registro != u"E530") return;
    DefinicaoAbridor d;
    d.nome = QStringLiteral("EditarSpedE520_E530");
    d.legenda = QStringLiteral("Registro ") + registro;
    d.modo = ModoAbridor::Modal;
    // Opening beforehand without AbrLocal means the rows come through the network connection,
    // ZelvarRede.
    d.opcoes = AbrAbreAntes;
    const QString p = QStringLiteral("sped") + registro;
    // Each %1 is replaced by the same prefix, so E520 gives "spedE520incluir", "spedE520imprimir"
    // and so on.
    d.chaves = QStringLiteral("incluir=%1incluir;imprimir=%1imprimir;alterar=%1alterar;excluir=%1excluir").arg(p);
    // A row is listed when its register text occurs inside "|E520|".
    d.sql = registro == u"E520"
                ? QStringLiteral("select recno,empresa,registro,data, VL_SD_ANT_IPI,VL_DEB_IPI,VL_CRED_IPI,VL_OD_IPI,"
                                 "VL_OC_IPI,VL_SC_IPI,VL_SD_IPI from spedE520_E530 where locate(registro,'|E520|')>0")
                : QStringLiteral("select recno,empresa,registro,data, IND_AJ,VL_AJ,COD_AJ,IND_DOC,NUM_DOC,DESCR_AJ from "
                                 "spedE520_E530 where locate(registro,'|E530|')>0");
    AbreTabela(d, QStringLiteral("M"));
}

// Opens the subjects, optionally narrowed to one. An empty subject leaves the full list, and a
// missing catalogue row leaves without opening anything.
void TTabelasAdmin::EditarAssunto(const QString& assunto) {
    const DefinicaoAbridor* d = ProcuraAbridor(QStringLiteral("EditarAssunto"));
    if (!d) return;
    if (!AbreTabela(*d) || assunto.isEmpty()) return;
    // The subject asked for comes already filtered.
    if (auto* e = qobject_cast<QLineEdit*>(campoFiltro(QStringLiteral("FtAssunto")))) {
        e->setText(assunto);
        SigaFiltrarClick();
    }
}

void TTabelasAdmin::EditarPerfilBase() {
    // The profile bases have a form of their own.
    close();
}

void TTabelasAdmin::EditarCursoAudioVisual() {
    // The video lessons are a catalogue of the maker's own server, which this
    // program does not reach: nothing to open, as with the family's external programs.
    Geral();
    Mensagem(UsuarioLogado + QStringLiteral(", o catálogo de cursos em vídeo fica no servidor do fabricante, "
                                            "que este programa não acessa !!!"),
             QStringLiteral("Informativo"));
    close();
}

// Renames and hides columns of the result centres, then sets up the detail grid of their accounts.
// It works on the layout of an open dataset, so AbreTabela calls it after the binding.
void TTabelasAdmin::MostraTitulosCentros() {
    // The result centres and their accounts are shown with captions; their
    // record numbers and keys are the program's business and stay hidden.
    static const std::pair<const char*, const char*> titulos[] = {
        {"ativo", "Ativo (S/N)"},
        {"empresa", "Empresa [ F3 ]"},
        {"descricao", "Descrição"},
        {"tipox", "(D)espesa (R)eceita (A)mbos"},
        {"master", "Centro Superior [ F3 ]"},
        {"codigo", "Código contábil"},
        {"dt_alt", "Data Inc/Alt"},
        {"principal", "Centro de Resultado"},
        {"secundario", "Plano de Contas [ F3 ]"},
        {"codigocontabil", "Código contábil"},
    };
    // Finds a field's caption without regard to case. An empty result means the field is not in
    // the list, and the caller then keeps the caption it has.
    auto titulo = [](const QString& campo) {
        for (const auto& [nome, texto] : titulos)
            if (campo.compare(QLatin1String(nome), Qt::CaseInsensitive) == 0) return QString::fromUtf8(texto);
        return QString();
    };
    // Tells the fields to hide: "recno" itself and names starting with "id_", in either case.
    auto chave = [](const QString& campo) {
        return campo.compare(QLatin1String("recno"), Qt::CaseInsensitive) == 0 ||
               campo.startsWith(QLatin1String("id_"), Qt::CaseInsensitive);
    };
    if (Consulta* centros = Tabela().conjunto(QStringLiteral("ccustop")); centros && centros->ativo()) {
        LayoutCampos& lay = Tabela().layout(*centros);
        // The layout must have one column per field of the query. When the counts differ it is
        // rebuilt first, so that the loop goes over the current fields.
        if (lay.colunas.size() != size_t(centros->quantidadeCampos())) lay.reinicia(*centros);
        for (AjusteColuna& c : lay.colunas) {
            if (chave(c.campo)) c.visivel = false;
            if (const QString t = titulo(c.campo); !t.isEmpty()) c.rotulo = t;
        }
        aplicaLayout();
    }
    // The detail grid exists only when one was linked. It shows just these four columns, in this
    // order; captions for names outside them are handed over as well.
    if (modeloDetalhe_) {
        modeloDetalhe_->setColunas({QStringLiteral("secundario"), QStringLiteral("codigocontabil"),
                                    QStringLiteral("principal"), QStringLiteral("ativo")});
        for (const auto& [nome, texto] : titulos) modeloDetalhe_->setTitulo(QString::fromUtf8(nome), QString::fromUtf8(texto));
    }
}
