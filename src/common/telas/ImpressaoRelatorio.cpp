#include "common/telas/ImpressaoRelatorio.h"

#include "common/Sessao.h"
#include "common/VerificacoesNegocio.h"
#include "core/Globais.h"
#include "core/Impressoras.h"
#include "core/Proceda.h"
#include "core/Servicos.h"
#include "core/Variaveis.h"
#include "platform/ui/Formularios.h"
#include "core/Mensagem.h"
#include "platform/report/Paginas.h"
#include "platform/report/PreImprime.h"
#include "platform/report/Relatorio.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/ListaImpressoras.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPrinter>
#include <QProgressBar>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <memory>

namespace {

QString ultimoPdf;
QPointer<QWidget> formVendaPreview;

}  // namespace

namespace {

class TEscolheImpressora : public QDialog {
public:
    explicit TEscolheImpressora(QWidget* pai) : QDialog(pai) {
        setObjectName(QStringLiteral("EscolherImpressora"));
        setWindowTitle(QStringLiteral("Define Impressora"));
        setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint);
        auto* layout = new QVBoxLayout(this);
        auto* grupo = new QGroupBox(QStringLiteral("Escolher Impressora Padrão"), this);
        auto* lg = new QVBoxLayout(grupo);
        combo = new QComboBox(grupo);
        combo->setObjectName(QStringLiteral("NomeImpressora"));
        combo->setMinimumWidth(320);
        lg->addWidget(combo);
        auto* botoes = new QHBoxLayout;
        auto* siga = new QPushButton(QStringLiteral("Siga"), grupo);
        siga->setObjectName(QStringLiteral("SigaDefineImpressora"));
        siga->setDefault(true);
        auto* esc = new QPushButton(QStringLiteral("Esc"), grupo);
        esc->setObjectName(QStringLiteral("SaidaDefineImpressora"));
        botoes->addStretch();
        botoes->addWidget(siga);
        botoes->addWidget(esc);
        lg->addLayout(botoes);
        layout->addWidget(grupo);
        connect(siga, &QPushButton::clicked, this, [this] { SigaDefineImpressoraClick(); });
        connect(esc, &QPushButton::clicked, this, &QDialog::reject);

        MontaImpressoras();
        combo->addItems(NomeImpressora);
        combo->setCurrentIndex(std::max(0, IndiceImpressora(NomeImpressora, ImpressoraCorrente())));
    }

    void SigaDefineImpressoraClick() {
        if (FormProceda) FormProceda->ImpressoraNova = QString::number(combo->currentIndex());
        DefineImpressoraPadrao();
        accept();
    }

    QComboBox* combo = nullptr;
};

}  // namespace

bool EscolheImpressora(QWidget* pai) {
    TEscolheImpressora janela(pai);
    janela.adjustSize();
    return janela.exec() == QDialog::Accepted;
}

QString UltimoPdfImpresso() { return ultimoPdf; }

bool ImprimirQuickReport(QWidget* formOrigem, Relatorio& relatorio, const QString& modo) {
    try {
        const QString nome = ImpressoraCorrente();
        const QString m = modo.trimmed().toUpper();
        if (!relatorio.papelProprio()) relatorio.setTamanhoPapel(PapelImpressora(nome));
        if (m == QStringLiteral("PNF") || m == QStringLiteral("VNF")) {
            // The note keeps the printer's orientation and sits in the middle
            // of the page, measured by its footer band.
            relatorio.setPaisagem(false);
            relatorio.centralizaNaPagina();
        } else {
            relatorio.centralizaTitulos();
        }

        if (m.startsWith(u'V')) {
            // One quick preview at a time: an open one takes this report.
            std::unique_ptr<TPreImprime> nova;
            TPreImprime* previa = PreImprimeQuickAberto();
            if (!previa) {
                nova = std::make_unique<TPreImprime>(formOrigem);
                previa = nova.get();
                previa->contexto = ContextoVisualizadorPrograma();
                previa->AoFechar = [] { FechaFormsMovimento(); };
            }
            previa->FormOrigem(formOrigem, &relatorio);
            previa->ProgressoPreview->setValue(0);
            previa->PnProgresso->show();
            return PreVisualizarQuick(relatorio);
        }
        return ImprimePaginas(nome, *relatorio.prepara(), 1, -1) > 0;
    } catch (...) {
        // A failed print must not end the screen that asked for it.
        return false;
    }
}

int ImprimePaginas(const QString& impressora, const PaginasPreparadas& paginas, int inicio, int fim, int copias) {
    if (paginas.vazio())
        return 0;
    if (EhImpressoraPdf(impressora)) {
        CriaPasta(JuntaCaminho(PastaPrograma(), QStringLiteral("pdf")));
        const QString caminho = CaminhoPdfInterno(paginas.titulo);
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(caminho);
        pdf.setCreator(QStringLiteral("Zelvar"));
        const int feitas = paginas.imprime(pdf, inicio, fim, copias);
        if (feitas > 0)
            ultimoPdf = caminho;
        return feitas;
    }
    QPrinter destino(QPrinter::HighResolution);
    destino.setPrinterName(impressora);
    if (!destino.isValid())
        return 0;
    return paginas.imprime(destino, inicio, fim, copias);
}

ContextoVisualizador ContextoVisualizadorPrograma() {
    ContextoVisualizador c;
    c.apelido = UsuarioLogado;
    c.pastaPrograma = PastaPrograma();
    c.impressoras = ImpressorasDisponiveis();
    c.impressora = ImpressoraCorrente();
    c.imprime = [](const QString& impressora, const PaginasPreparadas& paginas, int inicio, int fim) {
        return ImprimePaginas(impressora, paginas, inicio, fim);
    };
    c.aviso = [](const QString& texto, const QString& titulo) {
        Mensagem(texto, titulo, QStringLiteral("OK"));
    };
    c.ajuda = [](const QString& controle) {
        if (AbreAjudaGancho)
            AbreAjudaGancho(controle, QString());
    };
    c.atividade = [] {
        if (Variaveis)
            ReiniciaTimer(Variaveis->TempoFilme);
    };
    return c;
}

void DefineFormVendaPreview(QWidget* form) { formVendaPreview = form; }
QWidget* FormVendaPreview() { return formVendaPreview.data(); }

void FechaFormsMovimento() {
    if (formVendaPreview) {
        FormAberto(formVendaPreview.data(), 2, true);
        formVendaPreview = nullptr;
        return;
    }
    if (OndrelAtivo && FormAbertoNome(QStringLiteral("OndrelUsuario"), 0, false))
        FormAbertoNome(QStringLiteral("OndrelUsuario"), 0, true);
}
