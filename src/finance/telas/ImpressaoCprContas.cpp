// The print panel of the finance entries screen: the menu of the entry
// type, the column listings on the generic listing forms, the trade notes,
// the text export, the cross-tab of totals and the template reports.

#include "finance/telas/CprArq.h"
#include "finance/telas/CprCheque.h"

#include "common/Impressao.h"
#include "common/telas/ImpressaoRelatorio.h"
#include "core/Arquivos.h"
#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "finance/FaturasContas.h"
#include "finance/ImpressaoContas.h"
#include "finance/ListagensContas.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/Caminhos.h"
#include "formularios/RegistroFormularios.h"
#include "platform/ui/ImageGen.h"
#include "printing/DadosRelatorio.h"
#include "printing/Listagens.h"
#include "printing/telas/Executores.h"
#include "printing/telas/Genericos.h"
#include "printing/telas/NotasVenda.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Lays a listing's columns and totals on a generic listing form.
void AplicaLayout(TGenerico& g, FormListagem forma, const ListagensContas::Layout& l) {
    // The form numbers its label and field slots from 1, so the counter is raised before its first
    // use.
    int i = 0;
    for (const ListagensContas::Coluna& c : l.colunas) {
        ++i;
        // Columns beyond those the form offers are dropped.
        if (i > g.colunas()) break;
        g.Lb(i).texto = c.titulo;
        g.Lb(i).area.setWidth(c.largura);
        // Where ColunaPreenchida holds, the field name goes to the slot's hint and the bound field
        // is left alone; elsewhere it is bound directly. The first column of Generico05 is the
        // exception and is bound in any case.
        if (ColunaPreenchida(forma, i) && !(forma == FormListagem::Generico05 && i == 1)) g.Hint(i) = c.campo;
        else g.Db(i).campo = c.campo;
        // The mask is recorded twice, under the field name in Origem and on the column itself; a
        // column without a mask leaves both untouched.
        if (!c.mascara.isEmpty()) {
            g.Origem.insert(c.campo, c.mascara);
            g.Db(i).mascara = c.mascara;
        }
        g.Db(i).alinhamento = c.alinhamento | Qt::AlignVCenter;
        if (c.pequena) g.Db(i).pontos = 7;
        g.Db(i).cresce = l.quebraTexto;
    }
    const int n = int(l.totais.size());
    // The slots count from the right, so the order is turned round: with three totals the first
    // goes to slot 3, the second to slot 2 and the last to slot 1.
    for (int j = 0; j < n && j < 4; ++j) {
        const int slot = n - j;  // the last total takes the rightmost slot, which shows the band
        g.Soma(slot).campo = l.totais[j].campo;
        g.SomaLabel(slot).texto = l.totais[j].rotulo;
        // The label gets at least 7 units for each character, so a caption of 20 characters needs
        // 140; a label that is already wider keeps its width.
        g.SomaLabel(slot).area.setWidth(std::max<qreal>(g.SomaLabel(slot).area.width(), 7.0 * l.totais[j].rotulo.size()));
        // The label is placed to end where its sum begins. This uses the width just set, so the
        // two steps cannot be swapped.
        g.SomaLabel(slot).area.moveLeft(g.Soma(slot).area.left() - g.SomaLabel(slot).area.width());
    }
    g.alinhaColunas();
}

}  // namespace

// Builds the print panel once and leaves it hidden; EscolheImpressao shows it and
// SaidaImprimirClick puts it away. The widgets belong to their Qt parents. The signals are
// connected last, because their handlers use the list and the check box.
void TCprContas::montaImprimir() {
    PnImprimir = new QFrame(this);
    PnImprimir->setObjectName(QStringLiteral("PnImprimir"));
    PnImprimir->setFrameShape(QFrame::Box);
    PnImprimir->setAutoFillBackground(true);
    auto* v = new QVBoxLayout(PnImprimir);
    auto* titulo = new QLabel(QStringLiteral(" Preview"), PnImprimir);
    titulo->setObjectName(QStringLiteral("LbPreview"));
    titulo->setStyleSheet(QStringLiteral("background:#000080;color:white;font-weight:bold;padding:4px"));
    v->addWidget(titulo);
    CbTipoListagem = new QListWidget(PnImprimir);
    CbTipoListagem->setObjectName(QStringLiteral("CbTipoListagem"));
    CbTipoListagem->setMinimumSize(300, 260);
    v->addWidget(CbTipoListagem);
    CkApenasSelecionado = new QCheckBox(QStringLiteral("Apenas os selecionados"), PnImprimir);
    CkApenasSelecionado->setObjectName(QStringLiteral("CkApenasSelecionado"));
    v->addWidget(CkApenasSelecionado);
    auto* h = new QHBoxLayout;
    auto* impressora = new QPushButton(QStringLiteral("Impressora"), PnImprimir);
    impressora->setObjectName(QStringLiteral("DefineImpressora1"));
    impressora->setToolTip(QStringLiteral("Escolher Impressora"));
    auto* siga = new QPushButton(QStringLiteral("Siga"), PnImprimir);
    siga->setObjectName(QStringLiteral("SigaImprimir"));
    siga->setToolTip(QStringLiteral("Executar"));
    auto* saida = new QPushButton(QStringLiteral("Esc"), PnImprimir);
    saida->setObjectName(QStringLiteral("SaidaImprimir"));
    saida->setToolTip(QStringLiteral("Saída "));
    h->addWidget(impressora);
    h->addStretch();
    h->addWidget(siga);
    h->addWidget(saida);
    v->addLayout(h);
    PnImprimir->hide();
    // AbortoSilencioso ends the print run without a message. It has to be caught here, since an
    // exception must not travel out of a slot into Qt's event loop.
    connect(siga, &QPushButton::clicked, this, [this] {
        try {
            imprimirClick();
        } catch (const AbortoSilencioso&) {
        }
    });
    connect(saida, &QPushButton::clicked, this, [this] { SaidaImprimirClick(); });
    connect(impressora, &QPushButton::clicked, this, [this] { EscolheImpressora(this); });
    // This signal can also fire while the list is being emptied, so its handler has to cope with
    // no current item.
    connect(CbTipoListagem, &QListWidget::currentRowChanged, this, [this] { CbTipoListagemClick(); });
    // Activating an item, for instance by double click, runs the same print as the Siga button and
    // needs the same guard.
    connect(CbTipoListagem, &QListWidget::itemActivated, this, [this] {
        try {
            imprimirClick();
        } catch (const AbortoSilencioso&) {
        }
    });
}

// Offers the items that fit the current entry type together with the user's own templates. It does
// nothing while the list has not been built, and it clears the check box so that an old choice
// does not narrow the next listing.
void TCprContas::PreencheImpressao() {
    if (!CbTipoListagem) return;
    CbTipoListagem->clear();
    CbTipoListagem->addItems(ListagensContas::ItensImpressao(Estado.TipoAtual, ListagensContas::ModelosUsuario()));
    CkApenasSelecionado->setChecked(false);
}

// The check box is shown for items that can be limited to the marked entries, and also when no
// item is current. MontaImpressao later reads its hidden state, so this call decides whether a
// tick counts there.
void TCprContas::CbTipoListagemClick() {
    const QListWidgetItem* i = CbTipoListagem->currentItem();
    CkApenasSelecionado->setVisible(!i || ListagensContas::OfereceApenasSelecionados(i->text(), ListagensContas::ModelosUsuario()));
}

// The sender's object name sets the output: BtImprime gives "P", any other sender or none gives
// "V". The mode is kept in ModoImpressao until MontaImpressao uses it.
void TCprContas::EscolheImpressao(QObject* remetente) {
    ModoImpressao = remetente && remetente->objectName() == u"BtImprime" ? QStringLiteral("P") : QStringLiteral("V");
    // An entry still being edited is posted first, so that the print does not work from unsaved
    // values.
    if (dados_->RecPag.estado() != EstadoConsulta::Navegacao) GravarClick();
    if (CbTipoListagem->count() > 0 && CbTipoListagem->currentRow() < 0) CbTipoListagem->setCurrentRow(0);
    // Called directly because the row signal stays silent when the current row has not changed,
    // and the check box would then keep its earlier state.
    CbTipoListagemClick();
    // The panel must have its final size before it is centred: 320 wide on a form of 800, it
    // starts at 240.
    PnImprimir->adjustSize();
    PnImprimir->move((width() - PnImprimir->width()) / 2, (height() - PnImprimir->height()) / 2);
    // Puts the panel above its sibling widgets, which would otherwise cover it.
    PnImprimir->raise();
    PnImprimir->show();
    CbTipoListagem->setFocus();
}

void TCprContas::SaidaImprimirClick() {
    PnImprimir->hide();
    DbgRecPag->setFocus();
}

// Prints a column listing. The layout says where the rows come from: straight from RecPag as the
// grid has it, or from RecPagTp, which is filled first. The columns and totals are then laid on a
// generic form and the form goes to the print routine.
void TCprContas::MontaImpressao(const QString& tipoListagem) {
    const ListagensContas::Layout l =
        ListagensContas::LayoutListagem(tipoListagem, Estado.TipoAtual, Estado.TituloListagem, FormProceda->Moeda);
    // The test is isHidden and not isVisible: imprimirClick has already hidden the panel, which
    // makes every child not visible, while isHidden still tells whether the box itself was put
    // away. A tick in a hidden box is ignored.
    const bool apenas = !CkApenasSelecionado->isHidden() && CkApenasSelecionado->isChecked();
    if (!l.doRecPag) {
        // A negative result ends the listing before a form is created. The collection list needs
        // one more step on the filled rows, the average delay, and also stops when that fails.
        if (ListagensContas::PreencheRecPagTp(dados_->RecPag, Estado.TipoAtual, apenas, ImpressaoContas::Marcas()) < 0)
            return;
        if (tipoListagem == u"Romaneio de Cobrança" && !ListagensContas::AtrasoMedioRomaneio(DataHoje)) return;
    }
    const bool analitica = tipoListagem == u"CprAnalitico";
    TGenerico* g = analitica ? static_cast<TGenerico*>(new TGenerico05) : static_cast<TGenerico*>(new TGenerico01);
    // The cast holds because a listing that is not analytic was given a TGenerico01 just above.
    if (l.historico && !analitica) {
        auto* g1 = static_cast<TGenerico01*>(g);
        g1->MbDetalhadaHint = QStringLiteral("historico");
        g1->MbDetalhada().campo = QStringLiteral("historico");
    }
    Consulta* dados = l.doRecPag ? &dados_->RecPag : &dados_->RecPagTp;
    // RecPagTp has just been refilled, so it is closed and opened again to read the new rows.
    // RecPag is not reopened and keeps its current result.
    if (!l.doRecPag) {
        dados->fecha();
        dados->abre();
    }
    dados->primeiro();
    g->TituloPrincipal().texto = l.titulo;
    g->TituloSecundario().texto = FormProceda->NomeEmpresa;
    g->TituloTerciario().texto = ListagensContas::SubtituloListagem(Estado.TextoFiltro, !CkApenasSelecionado->isHidden() && CkApenasSelecionado->isChecked());
    // The default logo goes in first; the filtered company may replace it below.
    if (Variaveis) g->Imagem().imagem = Variaveis->LogoEmpresa;
    // One company filtered: its own name and logo head the listing.
    if (const QString empresa = EmpresaSelecionada(); !empresa.isEmpty()) {
        QString nome;
        QImage logo;
        ControlesCabecalho c;
        c.rlNome = &nome;
        c.rlImagem = &logo;
        DadosEmpresaRelatorio(empresa, c);
        // Name and logo are replaced separately, so a company without a logo still shows its own
        // name beside the default picture.
        if (!nome.isEmpty()) g->TituloSecundario().texto = nome;
        if (!logo.isNull()) g->Imagem().imagem = logo;
    }
    g->relatorio.imprimeSeVazio = true;
    g->setConsulta(dados);
    // The form constant must match the class created above, as it decides which columns count as
    // filled in advance.
    AplicaLayout(*g, analitica ? FormListagem::Generico05 : FormListagem::Generico01, l);
    // The analytic listing is always previewed.
    VisualizarRelatorioFortes(g, g->relatorio, QStringLiteral("N"), true, analitica ? QStringLiteral("V") : ModoImpressao, 1,
                              QStringLiteral("N"), QString());
}

// Runs the item chosen in the panel. The shared preparation comes first, then one branch for each
// kind of item: cross-tab, text export, deposit commitment, invoices, column listings, cheque copy
// and finally templates. Most branches end through fim, which hides the panel and returns the
// focus to the grid; the column listings and a prepared cheque copy return without it.
void TCprContas::imprimirClick() {
    const QListWidgetItem* atual = CbTipoListagem->currentItem();
    if (!atual) return;
    const QString item = atual->text();
    const QString pastaTxt = JuntaCaminho(PastaPrograma(), QStringLiteral("txt"));
    // The earlier export is removed whichever item was chosen. The test for an empty name keeps
    // the joined path from naming the folder itself.
    if (!Estado.ArquivoTxt.isEmpty()) QFile::remove(JuntaCaminho(pastaTxt, Estado.ArquivoTxt));
    if (dados_->RecPag.estado() != EstadoConsulta::Navegacao) GravarClick();
    PnImprimir->hide();
    // A filter panel still open is applied first, because the branches below take their rows or
    // their SQL from the RecPag query.
    if (PnFiltro->isVisible()) FiltroSigaClick();
    Consulta& q = dados_->RecPag;
    const auto fim = [this] { SaidaImprimirClick(); };

    if (item.contains(QStringLiteral("Total por"))) {
        // The totals are built from the SQL of the current query, with the history table named in
        // place of recpag when the screen shows history.
        const auto t = ImpressaoContas::TotalPorContraparte(q.sql(), Estado.Historico ? QStringLiteral("hstconta")
                                                                                      : QStringLiteral("recpag"));
        if (t.feito) {
            // The report queries are switched on here and off again after the report or the
            // message; each branch that uses them keeps this pair.
            AtivaDbFrp(QStringLiteral("1"));
            // Both result tables live on the Tmp connection: query 1 reads the names, query 2 the
            // values in recno order.
            DbFrp()->Zq(1)->setConexao(&FormProceda->Tmp);
            DbFrp()->Zq(2)->setConexao(&FormProceda->Tmp);
            AbreSql(*DbFrp()->Zq(1), FormProceda->Tmp, QStringLiteral("select * from ") + t.nomes);
            AbreSql(*DbFrp()->Zq(2), FormProceda->Tmp, QStringLiteral("select * from ") + t.valores + QStringLiteral(" order by recno"));
            if (!DbFrp()->Zq(1)->ativo() || DbFrp()->Zq(1)->vazio())
                Mensagem(QStringLiteral("Não foi encontrado registro para os dados informados!!!)"), QStringLiteral("Atenção"),
                         QStringLiteral("ERRO"));
            else
                ImprimeFastReport(QStringLiteral("totalclifor-16012017.fr3"), FormProceda->NomeEmpresa, Estado.TextoFiltro,
                                  QStringLiteral("Totalizador financeiro (") + CbTipoConta->currentText() + u')', DbgRecPag,
                                  QString(), QString(), 1);
            AtivaDbFrp(QStringLiteral("0"));
        }
        // Runs even when no totals were made, and after the report, since the queries read these
        // tables until then.
        ImpressaoContas::DescartaTotais(t);
        return fim();
    }
    if (item == u"Gerar Arquivo TXT") {
        QDir().mkpath(pastaTxt);
        const QString arquivo = JuntaCaminho(pastaTxt, Estado.ArquivoTxt);
        // The entries are refreshed before the export reads them.
        RefreshClick();
        ImpressaoContas::GeraArquivoTxt(q, arquivo, CkApenasSelecionado->isChecked(), ImpressaoContas::Marcas());
        Mensagem(QStringLiteral("Arquivo (") + Estado.ArquivoTxt + QStringLiteral(") Gerado na pasta (") + pastaTxt + u')',
                 QStringLiteral("Sucesso"));
        return fim();
    }
    if (item == u"Compromisso de depósito") {
        // The commitment prints one customer's open entries: the current entry names it.
        FormProceda->ClienteEmail = q.ativo() && !q.vazio() ? q.campo(u"Cliente").comoTexto() : QString();
        const QString classe = QStringLiteral("TCompromissoDeposito");
        // The entries go over as SQL text, not as rows, so the commitment screen receives the same
        // selection that is shown here.
        AbreEntrada(classe, PedidoEntrada{
                                QStringLiteral("CompromissoDeposito"), {q.sql(), QStringLiteral("financeiro")}, true});
        return fim();
    }
    if (item == u"Fatura Completa") {
        const FaturasContas::Fatura f = FaturasContas::PreparaFaturaCompleta();
        // No table name means nothing was prepared and no report is opened; the discard below
        // still runs.
        if (!f.tabela.isEmpty()) {
            AtivaDbFrp(QStringLiteral("1"));
            DbFrp()->Zq(1)->setConexao(&FormProceda->Tmp);
            AbreSql(*DbFrp()->Zq(1), FormProceda->Tmp, QStringLiteral("select * from ") + f.tabela);
            AbreSql(*DbFrp()->Zq(2), FormProceda->ZelvarRede,
                    QStringLiteral("select fantasia,nome,endereco,bairro,cidade,numero,uf,cep,estado,inscricaoestadual,cgc,cpf "
                                   "from cliente where fantasia=") + Aspas(f.cliente));
            AbreSql(*DbFrp()->Zq(3), FormProceda->ZelvarRede, QStringLiteral("select substring(nomeprecovenda,1,2) moeda from configgeral"));
            AbreSql(*DbFrp()->Zq(4), FormProceda->ZelvarRede,
                    QStringLiteral("select logomarca, empresanomecompleto, vendadados, vendamensagem from empresa where descricao=") +
                        Aspas(f.empresa));
            // Falls back to the general settings when the company has no record or no logo. The
            // aliases give the columns the same names as in the first query, so the template finds
            // its fields either way. The row is tested before the logo is read.
            if (!DbFrp()->Zq(4)->ativo() || DbFrp()->Zq(4)->vazio() || DbFrp()->Zq(4)->campo(u"logomarca").isNull())
                AbreSql(*DbFrp()->Zq(4), FormProceda->ZelvarRede,
                        QStringLiteral("select logomarca, (empresa) empresanomecompleto, (enderecoempresa2) vendadados, "
                                       "(enderecoempresa1) vendamensagem, empresa from configgeral"));
            // The table can exist without rows; the queries are then switched off before the
            // message appears.
            if (f.linhas == 0) {
                AtivaDbFrp(QStringLiteral("0"));
                Mensagem(QStringLiteral("Não foi encontrado registro para gerar fatura !!!"), QStringLiteral("Atenção"),
                         QStringLiteral("ERRO"));
            } else {
                ImprimeFastReport(QStringLiteral("faturacliente-17012017.fr3"), FormProceda->NomeEmpresa, QString(), QString(),
                                  DbgRecPag, QString(), QString(), 1);
                AtivaDbFrp(QStringLiteral("0"));
            }
        }
        FaturasContas::DescartaFatura(f);
        return fim();
    }
    // The panel was hidden above, so the listing can return directly.
    if (const QString tipo = ListagensContas::TipoListagem(item); !tipo.isEmpty()) {
        MontaImpressao(tipo);
        return;
    }
    if (item == u"Fatura") {
        // A negative result means the trade note could not be prepared, and nothing is printed.
        if (MontaDuplicata() < 0) return fim();
        TQrNotaFatura nota;
        ImprimirQuickReport(this, nota.relatorio, QStringLiteral("VNF"));
        return fim();
    }
    if (item == u"Cópia de Cheque") {
        const ImpressaoContas::CopiaCheque c = ImpressaoContas::MontaLinhasCopiaCheque(q, ImpressaoContas::Marcas(), FormProceda->Moeda);
        if (!c.feita) return fim();
        // What failed has been told; nothing else to print.
        static_cast<void>(MontaCopiaCheque(c.numero, c.valor, c.favorecido, c.conta));
        return;
    }
    const bool fr3 = item == u"Listagem Fr3";
    // The fixed listing has its own file. Any other item is looked up by its title in
    // impressaotipo, which gives the template's file name; an empty name skips the printing.
    const QString modelo = fr3 ? QStringLiteral("financeiro.fr3")
                               : BuscaValorAux(QStringLiteral("impressaotipo"), &FormProceda->ZelvarRede,
                                               QStringLiteral("tituloformulario"), item, QStringLiteral("nomeformulario"));
    if (!modelo.trimmed().isEmpty()) {
        AtivaDbFrp(QStringLiteral("1"));
        // Both names come from the current entry, so it supplies the party and company data even
        // when the listing covers many entries.
        const QString cliente = q.ativo() && !q.vazio() ? q.campo(u"Cliente").comoTexto() : QString();
        const QString empresa = q.ativo() && !q.vazio() ? q.campo(u"Empresa").comoTexto() : QString();
        Conexao& rede = FormProceda->ZelvarRede;
        AbreSql(*DbFrp()->Zq(1), rede, q.sql());
        // The entry holds one name for its counterparty, so it is searched in the customer,
        // supplier, seller, reseller and referrer tables. The query numbers are the same for every
        // template: 1 for the entries, 2 to 6 for these tables, 7 for the company.
        AbreSql(*DbFrp()->Zq(2), rede, QStringLiteral("select * from cliente where fantasia=") + Aspas(cliente));
        AbreSql(*DbFrp()->Zq(3), rede, QStringLiteral("select * from fornec where fantasia=") + Aspas(cliente));
        AbreSql(*DbFrp()->Zq(4), rede, QStringLiteral("select * from vendedor where nome=") + Aspas(cliente));
        AbreSql(*DbFrp()->Zq(5), rede, QStringLiteral("select * from revenda where fantasia=") + Aspas(cliente));
        AbreSql(*DbFrp()->Zq(6), rede, QStringLiteral("select * from indica where indicacao=") + Aspas(cliente));
        AbreSql(*DbFrp()->Zq(7), rede, QStringLiteral("select * from empresa where descricao=") + Aspas(empresa));
        // The fixed listing is headed by the company's name and address lines, a user template by
        // its own title.
        if (fr3)
            ImprimeFastReport(modelo, FormProceda->NomeEmpresa, FormProceda->EnderecoEmpresa2, FormProceda->EnderecoEmpresa1,
                              DbgRecPag, QString(), QString(), 1);
        else
            ImprimeFastReport(modelo, item, QString(), QString(), DbgRecPag, QString(), QString(), 1);
        AtivaDbFrp(QStringLiteral("0"));
    }
    fim();
}
