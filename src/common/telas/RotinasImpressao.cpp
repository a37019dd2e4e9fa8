#include "common/telas/RotinasImpressao.h"

#include "common/Impressao.h"
#include "common/telas/Avisos.h"
#include "core/Arquivos.h"
#include "core/Globais.h"
#include "core/Impressoras.h"
#include "core/Mensagem.h"
#include "core/RegistroLog.h"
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
#include <QPrinterInfo>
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

// A document that did not reach its printer says so: the cashier must not
// hand over a sale believing its receipt went out.
bool AvisaNaoImpresso(const QString& impressora, const QString& detalhe = QString()) {
    const QString nome = impressora.trimmed().isEmpty() ? QStringLiteral("(nenhuma)") : impressora.trimmed();
    RegistraLog(QStringLiteral("Impressão"),
                QStringLiteral("Impressora [") + nome + QStringLiteral("] não pôde ser aberta") +
                    (detalhe.isEmpty() ? QString() : QStringLiteral(": ") + detalhe));
    Mensagem(UsuarioLogado + QStringLiteral(", a impressora [") + nome +
                 QStringLiteral("] não pôde ser aberta, o documento não foi impresso !!!"),
             QStringLiteral("Atenção"), QStringLiteral("ERRO"));
    return false;
}

}  // namespace

bool ImprimeDos(const QString& modo, const QString& texto, const QStringList* memo, bool mostra,
                const QString& arquivo, bool inicio, bool fim) {
    bool ok = true;
    try {
        const QString nome = arquivo.trimmed().isEmpty() ? QStringLiteral("PrintDos.txt") : arquivo.trimmed();
        ArquivoDos& dos = Dos();
        TRAWPrinter* bruta = FormProceda ? &FormProceda->PrintDos : nullptr;
        if (inicio) {
            if (ModoArquivo(modo)) {
                dos.arquivo.close();
                dos.nome = nome;
                dos.arquivo.setFileName(QDir::current().filePath(nome));
                if (!dos.arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    ok = AvisaNaoImpresso(dos.arquivo.fileName(), dos.arquivo.errorString());
            } else if (bruta) {
                // A raw document goes to the program's printer of the moment.
                bruta->LerImpressoraPadrao();
                if (!bruta->IniciarImpressao()) ok = AvisaNaoImpresso(bruta->PrinterName);
            } else {
                ok = false;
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
                ok = bruta->FinalizarImpressao() && ok;
            }
        }
        if (!inicio && !fim) {
            if (ModoArquivo(modo)) {
                ok = dos.arquivo.isOpen() && dos.arquivo.write((texto + QStringLiteral("\r\n")).toUtf8()) >= 0;
            } else if (bruta) {
                // the opening step has told the user already
                ok = bruta->ImprimirLinha(texto);
            } else {
                ok = false;
            }
        }
        if (ModoArquivo(modo) && mostra) {
            if (memo)
                MostraMemo(memo, QString(), QStringLiteral("E"), QString(), QString(), QString(), QString(), QString());
            else
                MostraMemo(nullptr, nome, QStringLiteral("E"), QString(), QString(), QString(), QString(), QString());
        }
    } catch (const std::exception& e) {
        // A receipt never stops the sale; the failure is logged and answered.
        RegistraLog(QStringLiteral("Impressão"), QString::fromLocal8Bit(e.what()));
        return false;
    }
    return ok;
}

namespace {

// The program's printer as a QPrinter; the built-in PDF printer writes a
// file under "pdf/".
// False when the system has no printer of that name: Qt would otherwise
// quietly print on another one, or on none.
bool PreparaImpressora(QPrinter& impressora) {
    const QString nome = ImpressoraCorrente();
    if (EhImpressoraPdf(nome)) {
        CriaPasta(JuntaCaminho(PastaPrograma(), QStringLiteral("pdf")));
        impressora.setOutputFormat(QPrinter::PdfFormat);
        impressora.setOutputFileName(CaminhoPdfInterno(QStringLiteral("memo")));
        return true;
    }
    // Asked of the system itself: without the named printer Qt falls back
    // to another output and the receipt goes nowhere.
    if (QPrinterInfo::printerInfo(nome).isNull()) return false;
    impressora.setPrinterName(nome);
    return impressora.isValid();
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

bool ImprimeLucida(const QStringList& linhas) {
    QPrinter impressora(QPrinter::HighResolution);
    if (!PreparaImpressora(impressora)) return AvisaNaoImpresso(ImpressoraCorrente());
    QPainter pintor;
    if (!pintor.begin(&impressora)) return AvisaNaoImpresso(ImpressoraCorrente());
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
    return pintor.end();
}

bool ImprimeCourier(const QStringList& linhas, int tamanhoFonte, bool pausa) {
    QPrinter impressora(QPrinter::HighResolution);
    if (!PreparaImpressora(impressora)) return AvisaNaoImpresso(ImpressoraCorrente());
    // The rows are placed in the dots of a thermal roll printer (8 to the
    // millimetre); at the high resolution of a PDF or laser driver they fell
    // on top of each other and the receipt could not be read.
    impressora.setResolution(203);
    QPainter pintor;
    if (!pintor.begin(&impressora)) return AvisaNaoImpresso(ImpressoraCorrente());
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
    return pintor.end();
}

bool ImprimeProcomp() {
    QFile arquivo(JuntaCaminho(PastaPrograma(), QStringLiteral("txt"), QStringLiteral("relg.txt")));
    QStringList linhas;
    if (arquivo.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&arquivo);
        while (!in.atEnd()) linhas << in.readLine();
    }
    QPrinter impressora(QPrinter::HighResolution);
    if (!PreparaImpressora(impressora)) return AvisaNaoImpresso(ImpressoraCorrente());
    QPainter pintor;
    if (!pintor.begin(&impressora)) return AvisaNaoImpresso(ImpressoraCorrente());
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
    return pintor.end();
}

}  // namespace

bool ImprimeMemo(const QString& tipo, int tamanhoFonte, const QStringList* memo) {
    const QStringList linhas = memo ? *memo : (FormProceda ? FormProceda->MemoApoio : QStringList());
    switch (RamoImpressaoMemo(tipo)) {
    case RamoMemo::Lucida: return ImprimeLucida(linhas);
    case RamoMemo::Cartao: return ImprimeCourier(linhas, tamanhoFonte, true);
    case RamoMemo::Procomp: return ImprimeProcomp();
    case RamoMemo::Courier: return ImprimeCourier(linhas, tamanhoFonte, false);
    case RamoMemo::Bruta: {
        if (!FormProceda) return false;
        // On the raw printer's own name: the caller chose it.
        TRAWPrinter& bruta = FormProceda->PrintDos;
        if (!bruta.IniciarImpressao()) {
            const QString nome = bruta.PrinterName;
            (void)bruta.CancelarImpressao();  // only frees what the failed start left
            return AvisaNaoImpresso(nome);
        }
        bool ok = true;
        for (const QString& linha : linhas) ok = bruta.ImprimirLinha(linha) && ok;
        ok = bruta.FinalizarImpressao() && ok;
        if (!ok) return AvisaNaoImpresso(bruta.PrinterName, QStringLiteral("a impressão foi interrompida"));
        return true;
    }
    }
    return false;
}

bool ImprimeDocumentoDos(const QStringList& linhas) {
    if (!ImprimeDos(QStringLiteral("P"), QString(), nullptr, false, QString(), true, false)) return false;
    bool ok = true;
    for (const QString& linha : linhas)
        ok = ImprimeDos(QStringLiteral("P"), linha, nullptr, false, QString(), false, false) && ok;
    ok = ImprimeDos(QStringLiteral("P"), QString(), nullptr, false, QString(), false, true) && ok;
    if (!ok && FormProceda) return AvisaNaoImpresso(FormProceda->PrintDos.PrinterName, QStringLiteral("a impressão foi interrompida"));
    return ok;
}

void InstalaRotinasImpressao() {
    ImpressaoMemo& r = RotinasImpressaoMemo();
    // The viewer's button: a failure has been told to the user by the routine.
    r.imprimeMemo = [](const QStringList& linhas, const QString& tipo, int fonte) { (void)ImprimeMemo(tipo, fonte, &linhas); };
    r.imprimeDos = [](const QStringList& linhas) { (void)ImprimeDocumentoDos(linhas); };
}
