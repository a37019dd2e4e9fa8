// The print panel: its list of layouts, what is saved before printing, the
// preview, direct printing and the consignment contract.

#include "movement/telas/EstMov.h"
#include "movement/telas/EstMovApoio.h"

#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "movement/EstMovDb.h"
#include "movement/PainelImpressao.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/CoresPadrao.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/ImageGen.h"
#include "printing/DadosRelatorio.h"
#include "printing/telas/Executores.h"
#include "schema/CarregaConfiguracao.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace estoque_saida;

// Builds the hidden print panel and runs the ways of printing a document. The preview and direct
// printing both pass through preparaImpressao, which settles pending edits, fills the layout list
// and resets the contact and tax rates; when it returns false, nothing is printed. The preview
// then leaves the choice to the user, while direct printing selects the configured layout itself.
// Both lead to SigaImprimirClick, which needs ModoImpressao and the current row of the list set
// beforehand. The contract takes its own path, with its own queries and a fixed report file.
void TEstoqueSaida::montaPainelImpressao() {
    PnImprimir = new QFrame(this);
    PnImprimir->setObjectName(QStringLiteral("PnImprimir"));
    PnImprimir->setFrameShape(QFrame::Panel);
    PnImprimir->setFrameShadow(QFrame::Raised);
    PnImprimir->setAutoFillBackground(true);
    auto* caixa = new QVBoxLayout(PnImprimir);
    auto* titulo = new QLabel(QStringLiteral("  Imprimir"), PnImprimir);
    titulo->setStyleSheet(QStringLiteral("background:#000080;color:white;font-weight:bold;padding:3px"));
    caixa->addWidget(titulo);
    CbTipoListagem = new QListWidget(PnImprimir);
    CbTipoListagem->setObjectName(QStringLiteral("CbTipoListagem"));
    CbTipoListagem->setMinimumWidth(320);
    caixa->addWidget(CbTipoListagem, 1);
    auto* atencao = new QFormLayout;
    auto campo = [&](const char16_t* nome, const char16_t* rotulo) {
        auto* e = new QLineEdit(PnImprimir);
        e->setObjectName(QString::fromUtf16(nome));
        atencao->addRow(QString::fromUtf16(rotulo), e);
        // The form itself filters the events of these edits and of the list, so their keys can be
        // handled in one place.
        e->installEventFilter(this);
        return e;
    };
    Att = campo(u"Att", u"Att");
    auto* taxas = new QHBoxLayout;
    // Each entry carries the address of the member to fill, so one loop creates the three rate
    // edits and still leaves each in its own field.
    for (auto [nome, rotulo, destino] : {std::tuple{u"EdCsll", u"CSLL %", &EdCsll}, std::tuple{u"EdPis", u"PIS %", &EdPis},
                                         std::tuple{u"EdCofins", u"COFINS %", &EdCofins}}) {
        taxas->addWidget(new QLabel(QString::fromUtf16(rotulo), PnImprimir));
        auto* e = new QLineEdit(PnImprimir);
        e->setObjectName(QString::fromUtf16(nome));
        e->setMaximumWidth(60);
        e->setAlignment(Qt::AlignRight);
        e->installEventFilter(this);
        taxas->addWidget(e);
        *destino = e;
    }
    atencao->addRow(QStringLiteral("Retenções"), taxas);
    caixa->addLayout(atencao);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    auto botao = [&](const char16_t* nome, const char16_t* texto, auto acao) {
        auto* b = new QPushButton(QString::fromUtf16(texto), PnImprimir);
        b->setObjectName(QString::fromUtf16(nome));
        // The action is captured by copy because the connection outlives this method and the local
        // parameter. The inner capture by reference is enough, as it runs within the click.
        connect(b, &QPushButton::clicked, this, [this, acao] { ExecutaSemAborto([&] { acao(); }); });
        botoes->addWidget(b);
    };
    // The mode is set before the call because SigaImprimirClick takes no parameter: "V" for the
    // screen, "P" for the printer.
    botao(u"BtSigaImprimir", u"Impressão em Tela", [this] {
        ModoImpressao = QStringLiteral("V");
        SigaImprimirClick();
    });
    botao(u"BtPrint", u"Imprimir na Impressora", [this] {
        ModoImpressao = QStringLiteral("P");
        SigaImprimirClick();
    });
    botao(u"SaidaImprimir", u"Esc", [this] { SaidaImprimirClick(); });
    caixa->addLayout(botoes);
    CbTipoListagem->installEventFilter(this);
    connect(CbTipoListagem, &QListWidget::itemDoubleClicked, this, [this] { ExecutaSemAborto([&] { CbTipoListagemDblClick(); }); });
    PnImprimir->hide();
}

// Returns true only when neither the line nor the header is left pending and the panel is filled.
// Callers must stop on false, without showing the panel or printing.
bool TEstoqueSaida::preparaImpressao() {
    // The layouts print what is on the server: pending edits go first, and
    // one not saved stops the printing.
    Consulta* linhas = Dados->DetalheAtivo;
    Consulta& v = Dados->Venda;
    // Each save writes its row itself and ends the post silently: a row still
    // pending afterwards was refused (and told by its save).
    if (Pendente(linhas)) {
        // A line with neither code nor description is an empty row the user never filled, so it is
        // cancelled. With either of them present it is saved, and a refusal leaves it pending.
        if (Texto(*linhas, u"Codigo").isEmpty() && Texto(*linhas, u"Descricao").isEmpty())
            linhas->cancela();
        else
            ExecutaSemAborto([linhas] { linhas->grava(); });
    }
    // The header is saved only once the line is settled; a refused line leaves the header
    // untouched and the test below ends the printing.
    if (!Pendente(linhas) && Pendente(&v)) ExecutaSemAborto([&v] { v.grava(); });
    if (Pendente(linhas) || Pendente(&v)) return false;
    MontaDetalhe(tipo().OrdemDetalhe);
    // The list is filled only while empty, so the layout picked last stays selected at the next
    // opening. The sort direction is set from the configuration in the same step, and a direction
    // chosen later is not overwritten by another print.
    if (CbTipoListagem->count() == 0) {
        CbTipoListagem->addItems(ModelosImpressaoTipo(TipoImpressaoCatalogo, CbTipo->currentText(),
                                                      FormProceda->GravaImpressao, FormProceda->TotalImpressao,
                                                      FormulariosImpressaoMovimento(), NomeModulo));
        if (CbTipoListagem->count() > 0) CbTipoListagem->setCurrentRow(0);
        const bool crescente = ConfigGlobal.TipoOrdenacao == u"Crescente";
        CkCrescente->setChecked(crescente);
        CkDecrescente->setChecked(!crescente);
        lista_.direcao = crescente ? QString() : QStringLiteral("desc");
    }
    Att->setText(v.ativo() && !v.vazio() ? ContatoImpressao(CbTipo->currentText(), Texto(v, u"cliente")) : QString());
    // The rates return to these values at each preparation, so rates typed for one document do not
    // carry over to the next.
    EdCsll->setText(QStringLiteral("1,00"));
    EdPis->setText(QStringLiteral("0,65"));
    EdCofins->setText(QStringLiteral("3,00"));
    // One row per layout, at least a hundred points of list.
    CbTipoListagem->setMinimumHeight(std::clamp(20 * CbTipoListagem->count(), 100, std::max(100, height() - 200)));
    // The list height set above decides the panel's size, so this comes after it. Three layouts
    // ask for 60 and get 100; thirty ask for 600 and, on a form 700 high, get 500. The inner max
    // keeps the upper limit from falling below 100 on a low form, which std::clamp requires.
    PnImprimir->adjustSize();
    return true;
}

void TEstoqueSaida::PreviewGeralClick() {
    if (!preparaImpressao()) return;
    MostraPainel(PnImprimir, CbTipoListagem, width(), height(), true);
}

// Prints with the configured layout without asking, provided it is among those offered for this
// document type.
void TEstoqueSaida::BtImprimirClick() {
    if (!preparaImpressao()) return;
    QStringList oferecidos;
    for (int i = 0; i < CbTipoListagem->count(); ++i) oferecidos << CbTipoListagem->item(i)->text();
    const ImpressaoDireta d = ImpressaoPadrao(ConfigGlobal.ImpressaoPadraoMovimento, oferecidos, CbTipo->currentText());
    // A refusal is not the end: the panel opens so the user can pick a layout by hand, and the
    // message then gives the reason.
    if (!d.recusa.isEmpty()) {
        MostraPainel(PnImprimir, CbTipoListagem, width(), height(), true);
        Mensagem(UsuarioLogado + d.recusa, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha);
        return;
    }
    // SigaImprimirClick works from the panel, so the chosen layout is selected there although the
    // panel is not shown. The position in oferecidos equals the row because the texts were copied
    // in row order.
    CbTipoListagem->setCurrentRow(int(oferecidos.indexOf(d.modelo)));
    ModoImpressao = QStringLiteral("V");
    SigaImprimirClick();
}

void TEstoqueSaida::SaidaImprimirClick() {
    PnImprimir->hide();
    DbgVenda->setFocus();
}

// Prints the consignment contract of the current document. With no document it returns before the
// form is minimised, so there is nothing to restore.
void TEstoqueSaida::ImprimirContrato3() {
    Consulta& v = Dados->Venda;
    if (!v.ativo() || v.vazio()) return;
    const DadosContrato d = DadosContrato3(Texto(v, u"cliente"), Texto(v, u"empresa"));
    showMinimized();
    AtivaDbFrp(QStringLiteral("1"));
    // The report's queries are numbered from 1 and the list from 0: consultas.at(0) opens in
    // Zq(1). A number with no query behind it is skipped.
    for (int i = 0; i < d.consultas.size(); ++i)
        if (Consulta* q = DbFrp()->Zq(i + 1)) AbreSql(*q, FormProceda->ZelvarRede, d.consultas.at(i));
    // DataHoje is preferred for the contract's date; the computer's date is used only when it is
    // not valid.
    const QDate hoje = DataHoje.isValid() ? DataHoje : QDate::currentDate();
    ImprimeFastReport(QStringLiteral("contrato3-17012017.fr3"), FormProceda->NomeEmpresa,
                      FormProceda->CidadePadrao + QStringLiteral(", ") + DataExtenso(hoje), d.rotuloDocumento, DbgVenda,
                      QString(), QString(), 1);
    // Closes what AtivaDbFrp("1") began before the queries were opened. It has to come after the
    // report, which prints from them.
    AtivaDbFrp(QStringLiteral("0"));
    showMaximized();
}
