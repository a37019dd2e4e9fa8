// The registration window's print button: the listing types panel, the
// generic listings by key and the print dispatch by dataset or table name,
// with the small tables laid out four or two records to a line in the
// scratch table first.

#include "registry/telas/TabelasAdmin.h"

#include "common/telas/ArrastaPainel.h"
#include "common/telas/ImpressaoRelatorio.h"
#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/MascaraNumerica.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/ImageGen.h"
#include "platform/ui/NoTopo.h"
#include "printing/telas/Genericos.h"
#include "printing/telas/NotaServico.h"
#include "registry/ListagensTabelas.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QHash>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

namespace {

// Turns a layout's letter into Qt flags. A letter other than R or C, a blank included, aligns
// left; the three results are all centred vertically.
int Alinhamento(char a) {
    if (a == 'R') return Qt::AlignRight | Qt::AlignVCenter;
    if (a == 'C') return Qt::AlignCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// A computed column: the first field less the others ("a-b-c").
std::function<QString()> Formula(Consulta* dados, const QString& formula) {
    // The names are split once, but the values are read when the returned function is called, so
    // the result follows the dataset's current row. With a=100, b=30 and c=5, "a-b-c" goes 100,
    // 70, 65. A field that does not exist counts as 0. The lambda keeps the dataset's pointer, so
    // the dataset must outlive the report.
    const QStringList partes = formula.split(u'-');
    return [dados, partes] {
        if (!dados || partes.isEmpty()) return QString();
        double v = 0;
        for (int i = 0; i < partes.size(); ++i) {
            const Campo c = dados->campoSeExiste(partes[i]);
            const double x = c.valido() ? c.comoReal() : 0.0;
            v = i == 0 ? x : v - x;
        }
        return FormataValorMascara(v, QStringLiteral("#,##0.00"));
    };
}

// A null or a widget of another kind gives an empty text, so a title can be composed without
// checking the field first.
QString TextoCampo(QWidget* w) {
    auto* e = qobject_cast<QLineEdit*>(w);
    return e ? e->text() : QString();
}

}  // namespace

void TTabelasAdmin::montaPainelImpressao() {
    PnImprimir = new QFrame(this);
    PnImprimir->setObjectName(QStringLiteral("PnImprimir"));
    PnImprimir->setFrameShape(QFrame::Box);
    PnImprimir->setAutoFillBackground(true);
    auto* l = new QVBoxLayout(PnImprimir);
    l->setContentsMargins(0, 0, 0, 6);
    auto* titulo = new QLabel(QStringLiteral(" Imprimir"), PnImprimir);
    titulo->setStyleSheet(QStringLiteral("background: #14305e; color: white; font-weight: bold; padding: 3px;"));
    l->addWidget(titulo);
    ArrastaPeloTituloEFundo(titulo, PnImprimir);
    auto* botoes = new QHBoxLayout;
    botoes->setContentsMargins(6, 0, 6, 0);
    botoes->addWidget(botaoPainel(PnImprimir, "DefineImpressora", "Impressora", "Escolher Impressora",
                                  &TTabelasAdmin::DefineImpressoraClick));
    botoes->addWidget(botaoPainel(PnImprimir, "SigaImprimir", "Preview", "Impressão em Tela",
                                  &TTabelasAdmin::SigaImprimirClick));
    // Leaves through the filter's exit, which hides this panel too and gives the grid its controls
    // back.
    botoes->addWidget(botaoPainel(PnImprimir, "SaidaImprimir", "Esc", "Saída", &TTabelasAdmin::SaidaFiltrarClick));
    l->addLayout(botoes);
    CbTipoListagem = new QListWidget(PnImprimir);
    CbTipoListagem->setObjectName(QStringLiteral("CbTipoListagem"));
    // The list sorts itself by text, so a row number says nothing about the order of insertion:
    // row 0, which ImprimirClick selects by default, is the first in the alphabet.
    CbTipoListagem->setSortingEnabled(true);
    CbTipoListagem->installEventFilter(this);
    l->addWidget(CbTipoListagem);
    PnImprimir->resize(320, 220);
    PnImprimir->hide();
    // Kept in a replaceable function member that ImpressaoGenerica, ImpressaoGenericaPaisagem and
    // the intervention certificate all call, so one assignment changes how these reports are
    // shown.
    executaListagem = [](FormRelatorio* form) {
        VisualizarRelatorioFortes(form, form->relatorio, QStringLiteral("S"), true, QStringLiteral("V"), 1,
                                  QStringLiteral("N"), QString());
    };
}

void TTabelasAdmin::DefineImpressoraClick() {
    // The program's own printer; the system's default stays as it is.  The
    // window steps off the top for the choice without being hidden: hiding
    // it would end the wait of a screen that opened it modally.
    ForaDoTopo foraDoTopo(this);
    // The guard above has to be a named local: it lasts until the method returns and so covers the
    // whole printer choice.
    EscolheImpressora(this);
}

// Chooses the listing by dataset name, or by table name when the dataset is the generic one, for
// which conjunto is left empty. The chosen text is compared letter by letter with the names below,
// so an item renamed in the list must be renamed here too; an unknown text prints nothing.
void TTabelasAdmin::SigaImprimirClick() {
    if (!consulta_) return;
    const QListWidgetItem* item = CbTipoListagem->currentItem();
    const QString tipo = item ? item->text() : QString();
    const QString conjunto = consulta_ == &tabela_->TabGen ? QString() : consulta_->nome();
    const QString tabela = TabelaAtual();
    // Result centres and the chart of accounts: four to a line, or analytic.
    if (conjunto == u"ccustop" || (conjunto.isEmpty() && tabela == u"ccustos")) {
        const bool centros = conjunto == u"ccustop";
        if (tipo == (centros ? QStringLiteral("Listagem Centro de Resultados") : QStringLiteral("Listagem Plano de Contas"))) {
            QStringList valores;
            for (consulta_->primeiro(); !consulta_->eof(); consulta_->proximo()) {
                auto texto = [this](const char* c) {
                    const Campo f = consulta_->campoSeExiste(QString::fromLatin1(c));
                    return f.valido() ? f.comoTexto() : QString();
                };
                // A row with "Energia" and "D" becomes "Energia - D"; a missing column leaves its
                // side blank.
                valores << texto("descricao") + QStringLiteral(" - ") + texto("tipox");
            }
            // The scratch rows must all be in place before the report opens them. ImprimirClick
            // emptied the table earlier, before it showed the panel.
            if (preparaQuatroPorLinha(valores))
                ImpressaoGenerica(centros ? QStringLiteral("CustoPrincipal") : QStringLiteral("ccustos"));
        } else if (tipo == (centros ? QStringLiteral("Listagem Centro de Resultados(Analítica)")
                                    : QStringLiteral("Listagem Plano de Contas(Analítica)"))) {
            // The button's action ends here; a refused statement was shown.
            static_cast<void>(ListagemAnalitica(centros, tipo));
        }
        return;
    }
    // The union office: its synthetic listing or the letterhead of its text.
    static const QHash<QString, QString> sindicato{
        {QStringLiteral("SindicatoComunicacao"), QStringLiteral("SindicatoComunicacao")},
        {QStringLiteral("SindicatoLicitacao"), QStringLiteral("SindicatoLicitacao")},
        {QStringLiteral("SindicatoProcesso"), QStringLiteral("SindicatoProcesso")},
        {QStringLiteral("SindicatoDespesa"), QStringLiteral("SindicatoDespesa")},
        {QStringLiteral("SindicatoJuridico"), QStringLiteral("SindicatoJuridico")},
        {QStringLiteral("SindicatoDocumento"), QStringLiteral("SindicatoDocumentoSintetico")},
    };
    if (sindicato.contains(conjunto)) {
        if (tipo == u"Listagem Sintética") {
            // The bids listing is the one printed in landscape here. The map gives the layout key,
            // which equals the dataset name except for SindicatoDocumento.
            if (conjunto == u"SindicatoLicitacao") ImpressaoGenericaPaisagem(sindicato.value(conjunto));
            else ImpressaoGenerica(sindicato.value(conjunto));
        } else if (tipo == u"Papel Timbrado (1 folha)") {
            PapelTimbrado();
        }
        return;
    }
    // Without a listing type chosen, the supplier-code list prints its own columns.
    if (conjunto.isEmpty() && tabela == u"codorigfornec") {
        // Comes after the branches that need a type, and works with no item selected; the panel is
        // hidden in case it was open.
        PnImprimir->hide();
        ImpressaoGenerica(QStringLiteral("codorigfornec"));
    }
}

// Writes the values to imptab in groups of four texts, each quoted for the statement. It stops at
// the first insert that fails and returns false, with the rows already written left in the table;
// the caller then must not print.
bool TTabelasAdmin::preparaQuatroPorLinha(const QStringList& valores) {
    // A listing missing rows is not printed.
    for (const auto& l : LinhasQuatroPorLinha(valores))
        if (!ExecutaSqlTmpLocal(QStringLiteral("insert into imptab (custosecundario1,custosecundario2,custosecundario3,"
                                               "custosecundario4) values (") +
                                CitaTextoSql(l[0]) + u',' + CitaTextoSql(l[1]) + u',' + CitaTextoSql(l[2]) + u',' +
                                CitaTextoSql(l[3]) + u')'))
            return false;
    return true;
}

void TTabelasAdmin::ImprimirClick() {
    if (!consulta_ || !consulta_->ativo()) return;
    // The certificate has a form of its own and uses no scratch rows, so it leaves before the
    // table is emptied and the controls are disabled.
    if (consulta_ != &tabela_->TabGen && consulta_->nome() == u"Intervencao") {
        ImprimeAtestadoIntervencao();
        return;
    }
    // The scratch table is shared by the listings, so rows left from an earlier one would be
    // printed among the new.
    if (!LimpaTabelaTmp(QStringLiteral("imptab"), QStringLiteral("Tmp"))) return;  // told
    // Keeps the grid from following the loops that walk the dataset. The ways out below have to
    // undo it: the early returns do so themselves, the panel through SaidaFiltrarClick, and a
    // printed listing through ImpressaoGenerica.
    consulta_->desabilitaControles();
    if (CbTipoListagem->count() > 0) {
        // A type chosen earlier stays selected; the first row is taken when none is.
        if (!CbTipoListagem->currentItem()) CbTipoListagem->setCurrentRow(0);
        PnImprimir->move(std::max(0, (width() - PnImprimir->width()) / 2),
                         std::max(0, (height() - PnImprimir->height()) / 2));
        PnImprimir->show();
        PnImprimir->raise();
        CbTipoListagem->setFocus();
        return;
    }
    // Named datasets are looked up by their name, the generic one by the table it holds.
    const ImpressaoTabela* impressao = consulta_ != &tabela_->TabGen ? ImpressaoPorConjunto(consulta_->nome())
                                                                      : ImpressaoPorTabela(TabelaAtual());
    if (!impressao) {
        consulta_->habilitaControles();
        return;
    }
    const QString moeda = FormProceda->Moeda;
    switch (impressao->preparo) {
    case PreparoImpressao::PainelSemTipo:
        // There is no list to choose from, so the panel's action is called directly with no item
        // selected. The controls are enabled first, because that method has branches that print
        // nothing.
        consulta_->habilitaControles();
        SigaImprimirClick();
        return;
    case PreparoImpressao::QuatroPorLinha:
    case PreparoImpressao::DoisPorLinha: {
        // Both forms are gathered in one pass: the whole records for two to a line, and the first
        // value of each for four to a line. value(0) gives an empty text when a record brings no
        // values.
        std::vector<QStringList> registros;
        QStringList valores;
        for (consulta_->primeiro(); !consulta_->eof(); consulta_->proximo()) {
            const QStringList v = impressao->valores(*consulta_, moeda);
            registros.push_back(v);
            valores << v.value(0);
        }
        // Either arrangement yields lines of four texts, so one insert statement serves both.
        const auto linhas = impressao->preparo == PreparoImpressao::QuatroPorLinha ? LinhasQuatroPorLinha(valores)
                                                                                   : LinhasDoisPorLinha(registros);
        // Shown by the executor; a listing missing rows is not printed.
        for (const auto& l : linhas)
            if (!ExecutaSqlTmpLocal(
                    QStringLiteral("insert into imptab (custosecundario1,custosecundario2,custosecundario3,"
                                   "custosecundario4) values (") +
                    CitaTextoSql(l[0]) + u',' + CitaTextoSql(l[1]) + u',' + CitaTextoSql(l[2]) + u',' +
                    CitaTextoSql(l[3]) + u')')) {
                consulta_->habilitaControles();
                return;
            }
        break;
    }
    case PreparoImpressao::LinhasKit:
        if (!preparaLinhasKit()) {
            consulta_->habilitaControles();
            return;
        }
        break;
    // No scratch rows are prepared, and the listing's layout says where its data come from.
    case PreparoImpressao::Nenhum: break;
    }
    ImpressaoGenerica(impressao->listagem);
}

void TTabelasAdmin::ImprimeAtestadoIntervencao() {
    if (consulta_->vazio()) return;
    const Campo recno = consulta_->campoSeExiste(u"recno");
    // The certificate is read by record number, so a row that has none cannot be printed.
    if (!recno.valido() || recno.comoTextoSql().isEmpty()) return;
    std::unique_ptr<TImpressaoIntervencao> atestado;
    // The constructor reports a missing model by exception, which becomes a message here; a
    // failure to read the data comes later, as false from Prepara.
    try {
        atestado = std::make_unique<TImpressaoIntervencao>();
    } catch (const std::runtime_error& e) {
        Mensagem(UsuarioLogado + QStringLiteral(", o modelo do atestado de intervenção não foi encontrado !!!\n") +
                     QString::fromStdString(e.what()),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, 255);
        return;
    }
    if (!atestado->Prepara(recno.comoTextoSql())) {
        Mensagem(UsuarioLogado + QStringLiteral(", não foi possível ler a intervenção para imprimir !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, 255);
        return;
    }
    // Ownership passes to the executor; until this point an early return deletes the form.
    executaListagem(atestado.release());
}

// Writes one imptab row per kit line, with the product's description and the price to charge. It
// returns false at the first failed insert, with the dataset left on that line; after success it
// is back on its first row.
bool TTabelasAdmin::preparaLinhasKit() {
    Consulta produto(&FormProceda->ZelvarRede);
    for (consulta_->primeiro(); !consulta_->eof(); consulta_->proximo()) {
        auto texto = [this](const char* campo) {
            const Campo c = consulta_->campoSeExiste(QString::fromLatin1(campo));
            return c.valido() ? c.comoTexto() : QString();
        };
        const Campo valor = consulta_->campoSeExiste(u"valor");
        // The column may hold text or a number depending on the dataset, so its type decides how
        // it is read; without the column the line's own price is 0.
        const double proprio = !valor.valido() ? 0.0
                               : valor.tipo() == TipoCampo::Texto ? TextoParaFloat(valor.comoTexto())
                                                                   : valor.comoReal();
        // Fresh for every line, so a product that is not found leaves an empty description and
        // four zero prices, not those of the line before.
        std::array<double, 4> precos{};
        QString descricao;
        AbreSql(produto, FormProceda->ZelvarRede,
                QStringLiteral("select descricao,precovenda,precopromocao,precorevenda,precopromocaorevenda from "
                               "estoque where empresa=") +
                    CitaTextoSql(texto("empresa")) + QStringLiteral(" and codigo=") + CitaTextoSql(texto("codigoproduto")) +
                    QStringLiteral(" limit 1"));
        if (produto.ativo() && !produto.vazio()) {
            descricao = produto.campo(u"descricao").comoTexto();
            // Field 0 is the description, hence i + 1: precos[0] is precovenda, [1] precopromocao,
            // [2] precorevenda and [3] precopromocaorevenda. PrecoLinhaKit gets them in this
            // order, so the SELECT's columns must not be rearranged.
            for (int i = 0; i < 4; ++i) precos[i] = produto.campo(i + 1).comoReal();
        }
        const double preco = PrecoLinhaKit(proprio, texto("tipopreco"), precos);
        const Campo qtde = consulta_->campoSeExiste(u"KitQtde");
        if (!ExecutaSqlTmpLocal(
                QStringLiteral("insert into imptab (custosecundario1,custosecundario2,varstring1,Vardouble1,varstring2,"
                               "Vardouble2) VALUES (") +
                CitaTextoSql(texto("kitcodigo")) + u',' + CitaTextoSql(texto("CodigoProduto")) + u',' +
                CitaTextoSql(descricao) + u',' + FloatSql(qtde.valido() ? qtde.comoReal() : 0.0) + u',' +
                CitaTextoSql(texto("Descricao")) + u',' + FloatSql(preco) + u')'))
            return false;
    }
    consulta_->primeiro();
    return true;
}

// Creates the form, chooses its data, fills the columns and then lets the layout replace the
// default titles. The caller receives a raw pointer and passes it to executaListagem.
TGenerico* TTabelasAdmin::MontaListagem(const QString& chave, bool paisagem) {
    TGenerico* g = paisagem ? static_cast<TGenerico*>(new TGenerico05) : static_cast<TGenerico*>(new TGenerico01);
    const FormListagem forma = paisagem ? FormListagem::Generico05 : FormListagem::Generico01;
    g->TituloSecundario().texto = FormProceda->NomeEmpresa;
    g->TituloPrincipal().texto = TituloTabela;
    g->TituloTerciario().texto = paisagem ? QString() : DescricaoFiltro;
    if (Variaveis) g->Imagem().imagem = Variaveis->LogoEmpresa;
    Consulta* dados = consulta_;
    const LayoutListagem* layout = LayoutDeListagem(chave);
    std::array<QString, 4> quatro;
    // Tried when the key has no layout of its own; the call also fills the four headings. With
    // neither, the form keeps its titles and gets no columns from here.
    const bool quatroColunas = !layout && ListagemQuatroColunas(chave, FormProceda->Moeda, &quatro);
    if ((layout && layout->dados == DadosListagem::ImpTab) || quatroColunas) {
        dados = tabela_->conjunto(QStringLiteral("ImpTab"));
        // The scratch table lives on the temporary connection, not on that of the window's
        // dataset, so it is set before opening. The rows come ordered by their first column, not
        // by insertion.
        dados->setConexao(&FormProceda->Tmp);
        AbreSql(*dados, FormProceda->Tmp, QStringLiteral("select * from imptab order by custosecundario1"));
    }
    g->setConsulta(dados);
    std::vector<ColunaListagemTabela> colunas;
    if (layout) {
        colunas = layout->colunas;
    } else if (quatroColunas) {
        // Four nearly equal columns, 684 in total.
        const int larguras[4] = {174, 170, 170, 170};
        for (int i = 0; i < 4; ++i)
            colunas.push_back(ColunaListagemTabela{quatro[i], QStringLiteral("CustoSecundario%1").arg(i + 1), larguras[i]});
    }
    // Columns beyond those the form has are dropped. The form counts from 1, so vector index 0
    // goes to Lb(1) and Db(1).
    for (size_t i = 0; i < colunas.size() && int(i) < g->colunas(); ++i) {
        const ColunaListagemTabela& c = colunas[i];
        const int n = int(i) + 1;
        g->Lb(n).texto = c.titulo;
        g->Lb(n).area.setWidth(c.largura);
        ComponenteRelatorio& d = g->Db(n);
        d.alinhamento = Alinhamento(c.alinha);
        // The column's own size wins, then the layout's; with neither above zero the form's
        // default remains.
        if (c.fonte > 0) d.pontos = c.fonte;
        else if (layout && layout->fonteDados > 0) d.pontos = layout->fonteDados;
        d.cresce = c.cresce;
        // A cell gets its content in one of three ways: a formula becomes an expression, a column
        // the form fills itself receives the field name in Hint and the mask in HelpKeyword, and
        // the rest are bound straight to the field. The first landscape column goes the direct way
        // even when ColunaPreenchida accepts it.
        if (!c.formula.isEmpty()) {
            d.expressao = Formula(dados, c.formula);
        } else if (ColunaPreenchida(forma, n) && !(paisagem && n == 1)) {
            g->Hint(n) = c.campo;
            if (c.moeda) g->HelpKeyword(n) = QStringLiteral("#,##0.00");
        } else {
            d.campo = c.campo;
            if (c.moeda) d.mascara = QStringLiteral("#,##0.00");
        }
    }
    if (layout) {
        if (!layout->tituloPrincipal.isEmpty()) g->TituloPrincipal().texto = layout->tituloPrincipal;
        if (layout->terceiroLegenda) g->TituloTerciario().texto = windowTitle();
        // The memo is set on the concrete form, hence the casts; the picture is set on the
        // portrait form alone.
        if (auto* g1 = dynamic_cast<TGenerico01*>(g)) {
            if (!layout->memo.isEmpty()) {
                g1->MbDetalhada().campo = layout->memo;
                if (layout->memoRico) g1->MbDetalhadaHint = QStringLiteral("help");
            }
            if (!layout->imagem.isEmpty()) g1->DbImagem().campo = layout->imagem;
        } else if (auto* g5 = dynamic_cast<TGenerico05*>(g)) {
            if (!layout->memo.isEmpty()) {
                g5->MbDetalhada().campo = layout->memo;
                if (layout->memoRico) g5->MbDetalhadaHint = QStringLiteral("help");
            }
        }
    }
    g->alinhaColunas();
    // Comes after the columns are aligned, because the totals copy the position and width of the
    // headings.
    if (chave == u"Sint60A") montaTotaisSint60A(*g);
    return g;
}

void TTabelasAdmin::montaTotaisSint60A(TGenerico& g) {
    // The title takes the company typed in the filter in place of the program's company name set
    // by MontaListagem.
    g.TituloSecundario().texto = TextoCampo(campoFiltro(QStringLiteral("EdEmpresa")));
    g.TituloTerciario().texto = QStringLiteral("Período de ") + TextoCampo(campoFiltro(QStringLiteral("EdInicio"))) +
                                QStringLiteral(" até ") + TextoCampo(campoFiltro(QStringLiteral("EdFim")));
    // Columns 4 ("17 %"), 5 ("Substit") and 12 ("Bruto") get sums; the net
    // amount under "Líquido" (13) comes from the server, over the whole table
    // under the active filter, not from the rows printed.
    const struct {
        int soma, coluna;
        const char* campo;
        double desloca;
    } somas[] = {{1, 4, "Imp17", 0}, {2, 5, "ImpSubs", 0}, {3, 12, "VendaBruta", -5}};
    for (const auto& s : somas) {
        ComponenteRelatorio& c = g.Soma(s.soma);
        c.campo = QString::fromLatin1(s.campo);
        // Each sum takes the left edge and width of the heading above it; the gross total is moved
        // 5 to the left.
        c.area.moveLeft(g.Lb(s.coluna).area.left() + s.desloca);
        c.area.setWidth(g.Lb(s.coluna).area.width());
    }
    ComponenteRelatorio& total = g.SomaLabel(1);
    total.texto = QStringLiteral("Total...:");
    // The label ends where the first sum begins: with that sum at 200 and a label 60 wide it
    // starts at 140. The limit keeps it from going left of the page.
    total.area.moveLeft(std::max(0.0, g.Soma(1).area.left() - total.area.width()));
    const QString condicao = CondicaoFiltro;
    auto soma = [&condicao](const char* coluna) {
        // The condition is joined directly behind the table name, so it has to be a complete
        // clause, as it is in the SELECT that Grid1TitleClick builds.
        return TextoParaFloat(ValorSql(QStringLiteral("select sum(") + QString::fromLatin1(coluna) +
                                       QStringLiteral(") from sint60a ") + condicao))
            ;
    };
    // Gross less discounts less cancellations, in three queries: 1000, 50 and 30 give 920.
    const double liquido = soma("vendabruta") - soma("ImpDesconto") - soma("ImpCancelamento");
    ComponenteRelatorio& l = g.SomaLabel(2);
    l.texto = FormataValorMascara(liquido, FormProceda->Decimais.toInt() == 3 ? QStringLiteral("#,##0.000")
                                                                             : QStringLiteral("#,##0.00"));
    l.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
    l.area.moveLeft(g.Lb(13).area.left());
    l.area.setWidth(g.Lb(13).area.width());
}

// The layout decides the paper's direction, and a key without one prints in portrait. The controls
// are enabled and the dataset taken back to its first row before the report runs, since the
// preparing loops leave it at the end.
void TTabelasAdmin::ImpressaoGenerica(const QString& chave) {
    const LayoutListagem* layout = LayoutDeListagem(chave);
    TGenerico* g = MontaListagem(chave, layout && layout->paisagem);
    if (consulta_) {
        consulta_->habilitaControles();
        consulta_->primeiro();
    }
    executaListagem(g);
}

// For callers that want landscape whatever the layout says; the rest goes as in ImpressaoGenerica.
void TTabelasAdmin::ImpressaoGenericaPaisagem(const QString& chave) {
    TGenerico* g = MontaListagem(chave, true);
    if (consulta_) {
        consulta_->habilitaControles();
        consulta_->primeiro();
    }
    executaListagem(g);
}
