#include "core/Impressoras.h"

#include "common/Conversoes.h"
#include "common/RegistroLog.h"
#include "core/Proceda.h"
#include "platform/report/ListaImpressoras.h"
#include "platform/report/PreImprime.h"
#include "platform/report/Relatorio.h"
#include "platform/sys/ArquivoIni.h"
#include "platform/sys/Caminhos.h"
#include "schema/VerificacoesNegocio.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSysInfo>
#include <QVBoxLayout>

namespace {

QString impressoraCorrente;
QString ultimoPdf;

QString Normaliza(const QString& nome) { return nome.trimmed().toUpper(); }

int IndiceImpressora(const QStringList& lista, const QString& nome) {
    const QString procurado = Normaliza(nome);
    if (procurado.isEmpty())
        return -1;
    for (int i = 0; i < lista.size(); ++i)
        if (Normaliza(lista[i]) == procurado)
            return i;
    return -1;
}

// The installed spelling of a name, or empty when it is not installed.
QString Instalada(const QString& nome) {
    const QStringList lista = ImpressorasDisponiveis();
    const int i = IndiceImpressora(lista, nome);
    return i < 0 ? QString() : lista[i];
}

QString SecaoMaquina() { return QStringLiteral("Maquina ") + QSysInfo::machineHostName(); }

}  // namespace

// ---- per-machine settings -------------------------------------------------------------

QString ArquivoConfigImpressora() { return JuntaCaminho(PastaPrograma(), QStringLiteral("impressora.ini")); }

QString ImpressoraPadraoPrograma() {
    const ArquivoIni ini(ArquivoConfigImpressora());
    return ini.le(SecaoMaquina(), QStringLiteral("ImpressoraPadrao")).trimmed();
}

bool GravaImpressoraPadraoPrograma(const QString& nome) {
    ArquivoIni ini(ArquivoConfigImpressora());
    ini.escreve(SecaoMaquina(), QStringLiteral("ImpressoraPadrao"), nome.trimmed());
    return ini.grava(ArquivoConfigImpressora());
}

// ---- the printer object ----------------------------------------------------------------

QString ImpressoraCorrente() {
    QString nome = Instalada(impressoraCorrente);
    if (nome.isEmpty())
        nome = Instalada(ImpressoraPadraoPrograma());
    if (nome.isEmpty())
        nome = Instalada(ImpressoraPadraoSistema());
    if (nome.isEmpty())
        nome = ImpressoraPdfInterna;
    impressoraCorrente = nome;
    return nome;
}

bool DefineImpressoraCorrente(const QString& nome) {
    const QString instalada = Instalada(nome);
    if (instalada.isEmpty())
        return false;
    impressoraCorrente = instalada;
    return true;
}

void ReiniciaImpressoraCorrente() { impressoraCorrente.clear(); }

// ---- routines ---------------------------------------------------------------------------

void MontaImpressoras() {
    NomeImpressora.clear();
    for (const QString& nome : ImpressorasDisponiveis())
        NomeImpressora << Normaliza(nome);
}

void AtualizaNomeImpressoraPadrao() {
    const QString nome = ImpressoraCorrente();
    if (FormProceda && !nome.isEmpty())
        FormProceda->NomeImpressoraPadrao = nome;
}

QString NomeImpressoraAtual() {
    AtualizaNomeImpressoraPadrao();
    return Normaliza(ImpressoraCorrente());
}

bool DefineImpressoraPadrao() {
    if (!FormProceda)
        return true;
    const qint64 indice = TextoParaInteiro(FormProceda->ImpressoraNova);
    const QStringList lista = ImpressorasDisponiveis();
    if (indice < 0 || indice >= lista.size())
        return true;
    const QString nome = lista[int(indice)];
    impressoraCorrente = nome;
    FormProceda->NomeImpressoraPadrao = nome;
    if (!GravaImpressoraPadraoPrograma(nome)) {
        RegistraLog(QStringLiteral("Impressora Padrão"),
                    QStringLiteral("Não foi possível gravar a impressora padrão [") + nome + QStringLiteral("] em ") +
                        ArquivoConfigImpressora());
        return false;
    }
    return true;
}

void VerificaImpressoraPadrao(const QString& nome) {
    if (!FormProceda)
        return;
    FormProceda->MostrarAvisoProcesso(QStringLiteral("Verificando Impressora Padrão"));
    if (NomeImpressoraAtual() != Normaliza(nome)) {
        if (NomeImpressora.isEmpty())
            MontaImpressoras();
        const int indice = IndiceImpressora(NomeImpressora, nome);
        FormProceda->ImpressoraNova = QString::number(indice);
        if (indice >= 0)
            DefineImpressoraCorrente(nome);
        DefineImpressoraPadrao();
    }
    FormProceda->MostrarAvisoProcesso(QString());
}

void LeTamanhoPapel() {
    if (!FormProceda)
        return;
    const QSizeF papel = PapelImpressora(ImpressoraCorrente());
    FormProceda->ComprimentoPapelImpressora = QString::number(qRound(papel.width()));
    FormProceda->AlturaPapelImpressora = QString::number(qRound(papel.height()));
}

bool SelecionaImpressora(const QString& nome, const QString& tipo) {
    const QString instalada = Instalada(nome);
    if (nome.trimmed().isEmpty() || instalada.isEmpty())
        return false;
    if (tipo.trimmed().compare(QStringLiteral("laser"), Qt::CaseInsensitive) == 0)
        VerificaImpressoraPadrao(instalada);
    else
        NomeImpressoraBruta = instalada;
    return true;
}

// ---- chooser ------------------------------------------------------------------------------

namespace {

class TEscolheImpressora : public QDialog {
public:
    explicit TEscolheImpressora(QWidget* pai) : QDialog(pai) {
        setObjectName(QStringLiteral("EscolherImpressora"));
        setWindowTitle(QStringLiteral("Define Impressora"));
        setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint |
                       Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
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
        if (FormProceda)
            FormProceda->ImpressoraNova = QString::number(combo->currentIndex());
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

// ---- report printing --------------------------------------------------------------------------

QString CaminhoPdfInterno(const QString& titulo) {
    QString base = titulo;
    base.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
    base = base.left(40);
    if (base.isEmpty() || base == QStringLiteral("_"))
        base = QStringLiteral("relatorio");
    return JuntaCaminho(PastaPrograma(), QStringLiteral("pdf"),
                        base + QStringLiteral("_") +
                            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss_zzz")) +
                            QStringLiteral(".pdf"));
}

QString UltimoPdfImpresso() { return ultimoPdf; }

bool ImprimirQuickReport(QWidget* formOrigem, Relatorio& relatorio, const QString& modo) {
    try {
        const QString nome = ImpressoraCorrente();
        const QString m = modo.trimmed().toUpper();
        relatorio.setTamanhoPapel(PapelImpressora(nome));
        if (m == QStringLiteral("PNF") || m == QStringLiteral("VNF")) {
            // The note keeps the printer's orientation and sits in the middle
            // of the page, measured by its footer band.
            relatorio.setPaisagem(false);
            relatorio.centralizaNaPagina();
        } else {
            relatorio.centralizaTitulos();
        }

        if (m.startsWith(u'V')) {
            TPreImprime previa(formOrigem);
            if (EhImpressoraPdf(nome)) {
                CriaPasta(JuntaCaminho(PastaPrograma(), QStringLiteral("pdf")));
                previa.impressora().setOutputFormat(QPrinter::PdfFormat);
                previa.impressora().setOutputFileName(CaminhoPdfInterno(relatorio.titulo()));
            } else {
                previa.impressora().setPrinterName(nome);
            }
            previa.FormOrigem(formOrigem, &relatorio);
            previa.ProgressoPreview->setValue(0);
            previa.AoFechar = [] { FechaFormsMovimento(); };
            previa.exec();
            return true;
        }

        if (EhImpressoraPdf(nome)) {
            CriaPasta(JuntaCaminho(PastaPrograma(), QStringLiteral("pdf")));
            const QString caminho = CaminhoPdfInterno(relatorio.titulo());
            if (!relatorio.gravaPdf(caminho))
                return false;
            ultimoPdf = caminho;
            return true;
        }
        return relatorio.imprime(nome);
    } catch (...) {
        // A failed print must not end the screen that asked for it.
        return false;
    }
}
