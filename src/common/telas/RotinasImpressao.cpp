#include "common/telas/RotinasImpressao.h"

#include "common/Impressao.h"
#include "common/telas/Avisos.h"
#include "core/Arquivos.h"
#include "core/Impressoras.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/ListaImpressoras.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QTextStream>

namespace {

// The one text file of file mode, shared by the whole process: one file-mode
// document at a time, as the till programs always had it.
struct ArquivoDos {
    QFile arquivo;
    QString nome;
};
ArquivoDos& Dos() {
    static ArquivoDos dos;
    return dos;
}

bool ModoArquivo(const QString& modo) { return modo == u"F" || modo == u"V"; }

}  // namespace

void ImprimeDos(const QString& modo, const QString& texto, const QStringList* memo, bool mostra,
                const QString& arquivo, bool inicio, bool fim) {
    try {
        const QString nome = arquivo.trimmed().isEmpty() ? QStringLiteral("PrintDos.txt") : arquivo.trimmed();
        ArquivoDos& dos = Dos();
        TRAWPrinter* bruta = FormProceda ? &FormProceda->PrintDos : nullptr;
        if (inicio) {
            if (ModoArquivo(modo)) {
                dos.arquivo.close();
                dos.nome = nome;
                dos.arquivo.setFileName(QDir::current().filePath(nome));
                dos.arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate);
            } else if (bruta) {
                // A raw document goes to the program's printer of the moment.
                bruta->LerImpressoraPadrao();
                bruta->IniciarImpressao();
            }
        }
        if (fim) {
            if (ModoArquivo(modo)) {
                dos.arquivo.close();
                const QString local = QDir::current().filePath(nome);
                const QString pastaTxt = JuntaCaminho(PastaPrograma(), QStringLiteral("txt"));
                CriaPasta(pastaTxt);
                const QString copia = JuntaCaminho(pastaTxt, nome);
                if (QFileInfo(local).absoluteFilePath() != QFileInfo(copia).absoluteFilePath()) {
                    CopiaArquivo(local, copia);
                    QFile::remove(local);
                }
            } else if (bruta) {
                bruta->FinalizarImpressao();
            }
        }
        if (!inicio && !fim) {
            if (ModoArquivo(modo)) {
                if (dos.arquivo.isOpen()) dos.arquivo.write((texto + QStringLiteral("\r\n")).toUtf8());
            } else if (bruta) {
                bruta->ImprimirLinha(texto);
            }
        }
        if (ModoArquivo(modo) && mostra) {
            if (memo)
                MostraMemo(memo, QString(), QStringLiteral("E"), QString(), QString(), QString(), QString(), QString());
            else
                MostraMemo(nullptr, nome, QStringLiteral("E"), QString(), QString(), QString(), QString(), QString());
        }
    } catch (const std::exception&) {
        // A failed step of a receipt is dropped, as the till always did.
    }
}

namespace {

// The program's printer as a QPrinter; the built-in PDF printer writes a
// file under "pdf/".
void PreparaImpressora(QPrinter& impressora) {
    const QString nome = ImpressoraCorrente();
    if (EhImpressoraPdf(nome)) {
        CriaPasta(JuntaCaminho(PastaPrograma(), QStringLiteral("pdf")));
        impressora.setOutputFormat(QPrinter::PdfFormat);
        impressora.setOutputFileName(CaminhoPdfInterno(QStringLiteral("memo")));
    } else {
        impressora.setPrinterName(nome);
    }
}

// The monospaced fonts the layouts were drawn for are Windows fonts; here
// the same metrics come from DejaVu Sans Mono.
QFont FonteMonoespacada(int tamanho, bool negrito) {
    QFont fonte(QStringLiteral("DejaVu Sans Mono"));
    fonte.setStyleHint(QFont::Monospace);
    fonte.setPointSize(std::max(1, tamanho));
    fonte.setBold(negrito);
    return fonte;
}

void ImprimeLucida(const QStringList& linhas) {
    QPrinter impressora(QPrinter::HighResolution);
    PreparaImpressora(impressora);
    QPainter pintor;
    if (!pintor.begin(&impressora)) return;
    pintor.setFont(FonteMonoespacada(12, false));
    const int altura = QFontMetrics(pintor.font(), &impressora).height();
    int y = 50;
    for (const QString& linha : linhas) {
        if (impressora.height() < y) {
            impressora.newPage();
            y = 50;
        }
        pintor.drawText(30, y, linha);
        y += altura + 5;
    }
    pintor.end();
}

void ImprimeCourier(const QStringList& linhas, int tamanhoFonte, bool pausa) {
    QPrinter impressora(QPrinter::HighResolution);
    PreparaImpressora(impressora);
    // The rows are placed in the dots of a thermal roll printer (8 to the
    // millimetre); at the high resolution of a PDF or laser driver they fell
    // on top of each other and the receipt could not be read.
    impressora.setResolution(203);
    QPainter pintor;
    if (!pintor.begin(&impressora)) return;
    for (const PassoMemo& passo : LayoutMemoCourier(linhas, tamanhoFonte)) {
        switch (passo.tipo) {
        case PassoMemo::Texto:
            pintor.setFont(FonteMonoespacada(passo.fonte, true));
            pintor.drawText(passo.x, passo.y, passo.texto);
            break;
        case PassoMemo::Regua: pintor.drawLine(passo.x, passo.y, passo.x2, passo.y); break;
        case PassoMemo::NovaPagina: impressora.newPage(); break;
        }
    }
    // The card slip printers drop the last row when the job ends at once.
    if (pausa) EsperaMilissegundos(1000);
    pintor.end();
}

void ImprimeProcomp() {
    QFile arquivo(JuntaCaminho(PastaPrograma(), QStringLiteral("txt"), QStringLiteral("relg.txt")));
    QStringList linhas;
    if (arquivo.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&arquivo);
        while (!in.atEnd()) linhas << in.readLine();
    }
    QPrinter impressora(QPrinter::HighResolution);
    PreparaImpressora(impressora);
    QPainter pintor;
    if (!pintor.begin(&impressora)) return;
    pintor.setFont(FonteMonoespacada(5, true));
    pintor.drawText(0, 0, QStringLiteral("  "));
    int y = 15;
    for (const QString& linha : linhas) {
        pintor.drawText(0, y, QStringLiteral("   ") + linha);
        y += 15;
    }
    EsperaMilissegundos(1000);
    pintor.drawText(0, y, QStringLiteral("  "));
    EsperaMilissegundos(1000);
    pintor.end();
}

}  // namespace

void ImprimeMemo(const QString& tipo, int tamanhoFonte, const QStringList* memo) {
    const QStringList linhas = memo ? *memo : (FormProceda ? FormProceda->MemoApoio : QStringList());
    switch (RamoImpressaoMemo(tipo)) {
    case RamoMemo::Lucida: ImprimeLucida(linhas); break;
    case RamoMemo::Cartao: ImprimeCourier(linhas, tamanhoFonte, true); break;
    case RamoMemo::Procomp: ImprimeProcomp(); break;
    case RamoMemo::Courier: ImprimeCourier(linhas, tamanhoFonte, false); break;
    case RamoMemo::Bruta:
        if (!FormProceda) return;
        // On the raw printer's own name: the caller chose it.
        if (FormProceda->PrintDos.IniciarImpressao()) {
            for (const QString& linha : linhas) FormProceda->PrintDos.ImprimirLinha(linha);
        }
        FormProceda->PrintDos.FinalizarImpressao();
        break;
    }
}

void InstalaRotinasImpressao() {
    ImpressaoMemo& r = RotinasImpressaoMemo();
    r.imprimeMemo = [](const QStringList& linhas, const QString& tipo, int fonte) { ImprimeMemo(tipo, fonte, &linhas); };
    r.imprimeDos = [](const QStringList& linhas) {
        ImprimeDos(QStringLiteral("P"), QString(), nullptr, false, QString(), true, false);
        for (const QString& linha : linhas) ImprimeDos(QStringLiteral("P"), linha, nullptr, false, QString(), false, false);
        ImprimeDos(QStringLiteral("P"), QString(), nullptr, false, QString(), false, true);
    };
}
